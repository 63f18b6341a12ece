// Helpers of the liquid tests: owned pure-liquid records and the published
// data tables of the repository.
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "liquid/PureLiquid.h"
#include "zelmo/lists.h"

namespace zelmo_test {

struct PureLiquidRelease {
    void operator()(PureLiquidCalculation* liquid) const { PureLiquidCalculation_Release(liquid); }
};
using PureLiquidPtr = std::unique_ptr<PureLiquidCalculation, PureLiquidRelease>;

// A comma-separated table with a header line (LF or CRLF line ends): one map per data line from
// the column name to its text.
inline std::vector<std::map<std::string, std::string>> readCsv(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::map<std::string, std::string>> rows;
    std::string line;
    std::vector<std::string> header;
    const auto cells = [](std::string text) {
        if (!text.empty() && text.back() == '\r') text.pop_back();  // CRLF files
        std::vector<std::string> out;
        std::stringstream s(text);
        std::string cell;
        while (std::getline(s, cell, ',')) out.push_back(cell);
        if (!text.empty() && text.back() == ',') out.emplace_back();
        return out;
    };
    if (!std::getline(in, line)) return rows;
    header = cells(line);
    while (std::getline(in, line)) {
        if (line.empty() || line == "\r") continue;
        const std::vector<std::string> values = cells(line);
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < header.size() && i < values.size(); ++i) row[header[i]] = values[i];
        rows.push_back(row);
    }
    return rows;
}

// The library's list of liquid names.
inline std::vector<std::string> liquidNames() {
    char** names = nullptr;
    int count = 0;
    Vedur_getAllLiquidNames(&names, &count);
    std::vector<std::string> out(names, names + count);
    Vedur_getAllLiquidNames_freeMemory(&names, &count);
    return out;
}

inline std::string publishedLiquidData(const std::string& file) {
    return std::string(ZELMO_SOURCE_DIR) + "/data/published/liquid/" + file;
}

}  // namespace zelmo_test
