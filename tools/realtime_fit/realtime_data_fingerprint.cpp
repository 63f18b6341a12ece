// Check that the compiled-in real-time data sets are in step with their
// generator and its inputs, without fitting anything.
//
//   realtime_data_fingerprint <source tree>
//       recomputes the fingerprint of the files that determine the fit (see
//       Fingerprint.h) in the source tree and compares it with the one in the
//       header of every set (*.cpp) in the tree's src/realtime/data. Fails,
//       naming each stale file, when one differs or has none.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Fingerprint.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source tree>\n", argv[0]);
        return 2;
    }
    const std::string tree = argv[1];
    const std::filesystem::path folder = tree + "/src/realtime/data";
    std::string expected, error;
    if (!realtime_fit::fingerprint(tree, expected, error)) {
        std::fprintf(stderr, "realtime_data_fingerprint: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".cpp") files.push_back(it->path());
    if (ec || files.empty()) {
        std::fprintf(stderr, "realtime_data_fingerprint: no data set in %s\n", folder.string().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    const std::string label = realtime_fit::fingerprintLabel;
    int stale = 0;
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string line, found;
        // The fingerprint stands in the comment header, before the code.
        while (std::getline(in, line) && line.rfind("//", 0) == 0)
            if (line.rfind(label, 0) == 0) {
                found = line.substr(label.size());
                if (!found.empty() && found.back() == '\r') found.pop_back();
                break;
            }
        if (found != expected) {
            std::fprintf(stderr,
                         "%s is stale (fingerprint %s, the generator and its inputs give %s): "
                         "run the target regenerate_realtime_data with a Release build\n",
                         file.string().c_str(), found.empty() ? "missing" : found.c_str(), expected.c_str());
            ++stale;
        }
    }
    if (stale == 0) std::printf("%zu data sets in step (fingerprint %s)\n", files.size(), expected.c_str());
    return stale ? 1 : 0;
}
