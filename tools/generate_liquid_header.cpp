// Writes include/zelmo/liquid.h (path given as argument).
#include <fstream>
#include <iostream>

#include "LiquidHeaderText.h"

// Passes the generated text straight to the output file and turns the stream's state into the exit
// code.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: generate_liquid_header <output file>\n";
        return 2;
    }
    // Binary mode keeps "\n" from becoming "\r\n" on Windows.
    std::ofstream out(argv[1], std::ios::binary);
    out << zelmo_tools::liquidHeader();
    return out ? 0 : 1;
}
