// A temporary folder that is removed with everything in it.
#pragma once

#include <string>

namespace zelmo_test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Creates a sub-folder (with parents) and returns its path.
    std::string makeDir(const std::string& relative) const;
    // Writes a file (creating its folder) and returns its path.
    std::string writeFile(const std::string& relative, const std::string& content) const;

private:
    std::string path_;
};

}  // namespace zelmo_test
