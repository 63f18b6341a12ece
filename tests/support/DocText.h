// Reading the project's documents in tests: a whole file, and the fenced
// blocks of one "## " section of a markdown text.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zelmo_test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fenced blocks of one section of a markdown text: (info string, text).
inline std::vector<std::pair<std::string, std::string>> blocksOfSection(const std::string& text,
                                                                        const std::string& heading) {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(text);
    std::string line;
    bool inSection = false, fenced = false;
    while (std::getline(in, line)) {
        if (!fenced && line.compare(0, 3, "## ") == 0) inSection = line == "## " + heading;
        if (!inSection) continue;
        if (line.compare(0, 3, "```") == 0) {
            if (!fenced) out.emplace_back(line.substr(3), "");
            fenced = !fenced;
            continue;
        }
        if (fenced) out.back().second += line + "\n";
    }
    return out;
}

}  // namespace zelmo_test
