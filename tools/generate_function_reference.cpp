// Writes docs/functions.md:
//   generate_function_reference <source folder> <output file> [<C check file>]
// Fails, naming them, when an exported function has no meaning in
// tools/FunctionMeanings.h or a name of the index by task
// (tools/FunctionTasks.h) matches no exported function. The C check file declares every documented
// function again after the public headers (the build compiles it).
#include <iostream>

#include "FunctionReferenceText.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: generate_function_reference <source folder> <output file> [<C check file>]\n";
        return 2;
    }
    try {
        const std::string source = argv[1];
        std::vector<std::string> missing, unmatched;
        const auto sections = zelmo_tools::referenceSections(source + "/include", source + "/include/timedelay.h");
        const std::string text = zelmo_tools::functionReference(sections, &missing, &unmatched);
        for (const std::string& name : missing) std::cerr << "no meaning for " << name << "\n";
        for (const std::string& name : unmatched)
            std::cerr << "tools/FunctionTasks.h: " << name << " matches no exported function\n";
        if (!missing.empty() || !unmatched.empty()) return 1;
        zelmo_tools::writeFile(argv[2], text);
        if (argc == 4) zelmo_tools::writeFile(argv[3], zelmo_tools::declarationCheck(sections));
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
