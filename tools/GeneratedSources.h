// Helpers of the generators whose C++ sources are committed: number and text
// literals, and writing or checking a set of generated files in one folder.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace zelmo_tools {

[[noreturn]] inline void fail(const std::string& text) { throw std::runtime_error(text); }

// Shortest text that reads back as the same double, always with a point or
// an exponent.
inline std::string number(double v) {
    if (!std::isfinite(v)) fail("a coefficient is not a finite number");
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

// C++ string literal of a text (octal escapes outside printable ASCII);
// nullptr for a null text.
inline std::string literal(const char* text) {
    if (!text) return "nullptr";
    std::string out = "\"";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p == '"' || *p == '\\') {
            out += '\\';
            out += static_cast<char>(*p);
        } else if (*p < 0x20 || *p >= 0x7f) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", *p);
            out += octal;
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out + "\"";
}

// Content of a file; a marker text that no file holds when it cannot be read.
inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string("\x01missing");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) fail("cannot write " + path.string());
}

// Writes the files (name -> text) whose content differs into the folder and
// removes every other file of the folder.
inline void writeGeneratedSources(const std::map<std::string, std::string>& files,
                                  const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& [name, text] : files)
        if (fileText(folder / name) != text) writeFile(folder / name, text);
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(folder))
        if (!files.count(e.path().filename().string())) std::filesystem::remove(e.path());
}

// Number of files of the folder that differ from the generated ones, missing
// or are not generated; each is named on stderr.
inline int countSourceDifferences(const std::map<std::string, std::string>& files,
                                  const std::filesystem::path& folder) {
    int differences = 0;
    for (const auto& [name, text] : files)
        if (fileText(folder / name) != text) {
            std::fprintf(stderr, "%s differs from the generated source\n", (folder / name).c_str());
            ++differences;
        }
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(folder))
        if (!files.count(e.path().filename().string())) {
            std::fprintf(stderr, "%s is not a generated source\n", e.path().c_str());
            ++differences;
        }
    return differences;
}

}  // namespace zelmo_tools
