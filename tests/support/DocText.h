// Reading the project's documents in tests: a whole file, and the fenced
// blocks of a markdown text (all of them, or those of one "## " section).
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

// The fenced blocks of a markdown text, (info string, text); with a heading,
// only those of the "## " section of that name.
inline std::vector<std::pair<std::string, std::string>> blocksOfSection(const std::string& text,
                                                                        const std::string& heading) {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(text);
    std::string line;
    bool inSection = heading.empty(), fenced = false;
    while (std::getline(in, line)) {
        if (!fenced && !heading.empty() && line.compare(0, 3, "## ") == 0) inSection = line == "## " + heading;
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

inline std::vector<std::pair<std::string, std::string>> blocksOf(const std::string& text) {
    return blocksOfSection(text, "");
}

}  // namespace zelmo_test
