// Writes include/zelmo/gas_moistair.h (path given as argument).
#include <fstream>
#include <iostream>

#include "MoistAirHeaderText.h"

// Saves the generated text under the path argument, with exit code 2 for a wrong argument count.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: generate_moistair_header <output file>\n";
        return 2;
    }
    // Binary mode keeps line ends identical across platforms.
    std::ofstream out(argv[1], std::ios::binary);
    out << zelmo_tools::moistAirHeader();
    return out ? 0 : 1;
}
