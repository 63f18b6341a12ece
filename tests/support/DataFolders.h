// The data-path candidates of the test process replaced by given folders
// while alive, and restored afterwards.
#pragma once

#include <string>
#include <vector>

#include "framework/Globals.h"

namespace zelmo_test {

class DataFolders {
public:
    explicit DataFolders(const std::vector<std::string>& folders) {
        Gb_initialize();
        previous_ = Gb_getDataPathCandidates();
        Gb_setDataPathCandidates(folders);
    }
    ~DataFolders() { Gb_setDataPathCandidates(previous_); }
    DataFolders(const DataFolders&) = delete;
    DataFolders& operator=(const DataFolders&) = delete;

private:
    std::vector<std::string> previous_;
};

// The source tree's data folder (the water-ammonia table, the liquids).
inline std::string sourceDataFolder() { return std::string(ZELMO_SOURCE_DIR) + "/data"; }

}  // namespace zelmo_test
