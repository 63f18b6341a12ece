// Writes include/zelmo/gas.h (path given as argument).
#include <fstream>
#include <iostream>

#include "GasHeaderText.h"

// Streams the generated text to the given path; a failed open leaves the stream bad and gives exit
// code 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: generate_gas_header <output file>\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << zelmo_tools::gasHeader();
    return out ? 0 : 1;
}
