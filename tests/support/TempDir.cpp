/*
 * Makes a uniquely named folder under the system's temporary directory, fills it on request and
 * deletes the tree on destruction.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace zelmo_test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelmo-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Passing ec keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::makeDir(const std::string& relative) const {
    std::filesystem::path p = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(p);
    return p.string();
}

std::string TempDir::writeFile(const std::string& relative, const std::string& content) const {
    std::filesystem::path p = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps line ends as given; an existing file is overwritten.
    std::ofstream out(p, std::ios::binary);
    out << content;
    return p.string();
}

}  // namespace zelmo_test
