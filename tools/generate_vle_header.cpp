// Writes include/zelmo/vle_functions.h (path given as argument).
#include <fstream>
#include <iostream>

#include "VleHeaderText.h"

// Puts the generated text into the file named by the only argument.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: generate_vle_header <output file>\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << zelmo_tools::vleFunctionsHeader();
    // The failbit of a failed open is still set here.
    return out ? 0 : 1;
}
