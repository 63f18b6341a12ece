// Pieces shared by the table media: file names of the options, and the
// once-per-record refusal of density-temperature inputs.
#pragma once

#include <string>

#include "framework/RefrigerantProperties.h"
#include "framework/SolverMap.h"

namespace Vedur {

// A name without a folder, which lies under the data path.
inline bool isBareName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

// The file name with which a loading option text begins: FILENAME="..." up to
// the closing quote, or FILENAME=... up to the first ',' at or after index
// 10; empty when the text does not begin with FILENAME=.
inline std::string leadingFileName(const std::string& text) {
    if (text.compare(0, 10, "FILENAME=\"") == 0) {
        const size_t end = text.find('"', 10);
        return text.substr(10, end == std::string::npos ? std::string::npos : end - 10);
    }
    if (text.compare(0, 9, "FILENAME=") == 0) {
        const size_t comma = text.size() > 10 ? text.find(',', 10) : std::string::npos;
        return text.substr(9, comma == std::string::npos ? std::string::npos : comma - 9);
    }
    return std::string();
}

// Stores d and T in the record and reports once per record that the solver
// cannot take them, with lock_vle released around the report when this
// thread holds it.
inline void refuseDensityTemperature(double d, double T, RefrigerantProperties* r, const char* function,
                                     const char* text) {
    r->d = d;
    r->T = T;
    if (r->messageReported) return;
    if (lock_vle.heldByCurrentThread()) {
        UnlockGuard<LibraryMutex> unlocked(lock_vle);
        r->fatalError_Class(function, "%s", text);
    } else {
        r->fatalError_Class(function, "%s", text);
    }
    r->messageReported = 1;
}

}  // namespace Vedur
