// Exported medium-name lists with their release functions, and the release of
// all memory of the library.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/Export.h"
#include "framework/ModelTable.h"
#include "framework/NameLists.h"
#include "framework/SolverMap.h"
#include "ntu/NTU.h"

namespace {

// A malloc'ed array of malloc'ed copies (null for an empty list).
char** copyList(const std::vector<std::string>& list) {
    if (list.empty()) return nullptr;
    char** copy = static_cast<char**>(calloc(list.size(), sizeof(char*)));
    if (!copy) throw std::bad_alloc();
    for (size_t i = 0; i < list.size(); ++i) {
        copy[i] = strdup(list[i].c_str());
        if (!copy[i]) {
            for (size_t j = 0; j < i; ++j) free(copy[j]);
            free(copy);
            throw std::bad_alloc();
        }
    }
    return copy;
}

void freeList(char*** names, int count) {
    if (!names || !*names) return;
    for (int i = 0; i < count; ++i) free((*names)[i]);
    free(*names);
    *names = nullptr;
}

void handOut(const char* function, std::vector<std::string> (*list)(), char*** names, int* count) {
    if (!names || !count) return;
    *names = nullptr;
    *count = 0;
    Vedur::guardedCall(function, [&] {
        const std::vector<std::string> all = list();
        *names = copyList(all);
        *count = static_cast<int>(all.size());
    });
}

void release(char*** names, int* count) {
    freeList(names, count ? *count : 0);
    if (count) *count = 0;
}

}  // namespace

VEDUR_EXPORT void Vedur_getAllGasNames(char*** names, int* count) {
    handOut("Vedur_getAllGasNames", &Vedur::allGasNames, names, count);
}

VEDUR_EXPORT void Vedur_getAllCondensingGasNames(char*** names, int* count) {
    handOut("Vedur_getAllCondensingGasNames", &Vedur::allCondensingGasNames, names, count);
}

VEDUR_EXPORT void Vedur_getAllLiquidNames(char*** names, int* count) {
    handOut("Vedur_getAllLiquidNames", &Vedur::allLiquidNames, names, count);
}

VEDUR_EXPORT void Vedur_getAllAdsorptionAndAbsorptionNames(char*** names, char*** displayNames, int* count) {
    if (!names || !displayNames || !count) return;
    *names = nullptr;
    *displayNames = nullptr;
    *count = 0;
    Vedur::guardedCall("Vedur_getAllAdsorptionAndAbsorptionNames", [&] {
        std::vector<std::string> all, display;
        Vedur::allAdsorptionAndAbsorptionNames(all, display);
        char** copy = copyList(all);
        try {
            *displayNames = copyList(display);
        } catch (...) {
            freeList(&copy, static_cast<int>(all.size()));
            throw;
        }
        *names = copy;
        *count = static_cast<int>(all.size());
    });
}

VEDUR_EXPORT void Vedur_getAllGasNames_freeMemory(char*** names, int* count) { release(names, count); }

VEDUR_EXPORT void Vedur_getAllCondensingGasNames_freeMemory(char*** names, int* count) { release(names, count); }

VEDUR_EXPORT void Vedur_getAllLiquidNames_freeMemory(char*** names, int* count) { release(names, count); }

VEDUR_EXPORT void Vedur_getAllAdsorptionAndAbsorptionNames_freeMemory(char*** names, char*** displayNames,
                                                                      int* count) {
    const int n = count ? *count : 0;
    freeList(names, n);
    freeList(displayNames, n);
    if (count) *count = 0;
}

VEDUR_EXPORT void Vedur_freeAllMemory() {
    Vedur::guardedCall("Vedur_freeAllMemory", [] {
        // NTU models hold gas and VLE objects: they go before the registries.
        Vedur::free_SolverMap_NTU();
        freeMemoryGlobal();
        Vedur::freeSolverMap();
        free_C_SolverMap();
    });
}

// Exported for callers that reference it. The library keeps its exported
// functions by their visibility, so this function needs to call none of them;
// its result is that of the NTU validity test, which is 0 for every name.
VEDUR_EXPORT int dummy4Export() { return 0; }
