// Releases what earlier tests of the same process left in the library.
#pragma once

#include <string>
#include <vector>

#include "framework/Globals.h"
#include "zelmo/lists.h"

namespace zelmo_test {

// While alive: the library holds none of the solvers, models and lists made
// before it (a cached name-based solver keeps the message functions of its
// creation), with the data-path candidates of before; on destruction the
// solvers made meanwhile are released and the candidates restored again.
class ReleasedLibrary {
public:
    ReleasedLibrary() : paths_(Gb_getDataPathCandidates()) { release(); }
    ~ReleasedLibrary() { release(); }
    ReleasedLibrary(const ReleasedLibrary&) = delete;
    ReleasedLibrary& operator=(const ReleasedLibrary&) = delete;

private:
    void release() {
        Vedur_freeAllMemory();
        Gb_setDataPathCandidates(paths_);
    }
    std::vector<std::string> paths_;
};

}  // namespace zelmo_test
