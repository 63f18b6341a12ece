// The route of plain real-time tables through the model table.
#include "realtime/VLEFluidRoute.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "framework/ModelTable.h"
#include "framework/SolverMap.h"
#include "framework/StringUtils.h"
#include "realtime/SplineMedium.h"

namespace Vedur {

namespace {

const char* const kFunction = "createVLEFluidMixtureSolver";

const char* instanceOf(const CallbackFunctions* callbacks) { return callbacks ? callbacks->instanceName : nullptr; }

}  // namespace

// Takes void* to match the remover type that the model table stores beside each entry.
void removeVLEFluidMixtureInterface_C(void* table) { freeMemoryVLEFluidSolver(static_cast<VLEFluidSolver*>(table)); }

// Returns the table for a name, flags and composition, building it only if the model table has no
// entry under that key. The model table owns the result, so callers with equal keys share one
// table and must not free it.
VLEFluidSolver* getVLEFluidMixtureInterface(const char* name, int flags, const double* xi, int nc,
                                            const CallbackFunctions* callbacks) {
    // A nested call from the thread that already holds the lock gets null instead of locking
    // again.
    if (!name || lock_solvermap.heldByCurrentThread()) return nullptr;
    // Messages raised under the lock are delivered after it is released.
    std::lock_guard<LibraryMutex> guard(lock_solvermap);
    std::vector<std::string> medium, library, options;
    int n = 0;
    if (!Gb_parseCompleteMediumNameArray(name, medium, library, options, n, "|;")) return nullptr;
    createSolverMap();
    // A pure fluid's key never holds fractions.
    const std::string key = mixtureKey("VLEFluid", name, flags, n > 1 ? xi : nullptr, nc, 0);
    // The lookup comes before the capacity test, so entries already present are still served when
    // the model table is full.
    if (void* found = modelTableFind(key)) return static_cast<VLEFluidSolver*>(found);
    if (modelTableIsFull()) return nullptr;
    if (n > 1) {
        terrInstanceClassID_c(callbacks, 1, instanceOf(callbacks), kFunction, -2,
                              "Only pure fluids can be simulated.\n");
        return nullptr;
    }
    VLEFluidSolver* table = nullptr;
    const int code = isValidPureVLEFluid(library[0].c_str(), medium[0].c_str(), nullptr);
    // Code 7 selects the spline media and code 0 raises the message below; another code returns
    // null without a message from here.
    if (code == 7) {
        table = SplineInterpolation_InterfaceConstructor(nc, options[0].c_str(), callbacks);
    } else if (code == 0) {
        terrInstanceClassID_c(callbacks, 1, instanceOf(callbacks), kFunction, -2,
                              "The selected medium is not available in Vedur real-time. Choose a medium from library "
                              "'RUVEZOV'(see documentation for a list of available media)\n");
    }
    if (!table) return nullptr;
    if (VLEFluidCache* c = table->defaultCache) {
        // Flags of 5, which is 4 + 1, switch transport properties on and leave interpolation off
        // and the two-phase region active; bit 4 is not read here.
        c->computeTransportProperties = (flags & 1) ? 1 : 0;
        c->interpolateTransportProperties = (flags & 2) ? 1 : 0;
        c->deactivateTwoPhaseRegion = (flags & 8) ? 1 : 0;
        // The option text is searched after the flags are applied, so it overrides them; the match
        // is exact, including case.
        if (options[0].find("COMPUTETRANSPORTPROPERTIES=FALSE") != std::string::npos) c->computeTransportProperties = 0;
        if (options[0].find("INTERPOLATETRANSPORTPROPERTIES=TRUE") != std::string::npos)
            c->interpolateTransportProperties = 1;
    }
    // A successful append hands the table over together with its remover. After a failed one it
    // still belongs to this function and is freed here.
    if (!modelTableAppend(kVLEFluidInterfaceEntry, key, table, &removeVLEFluidMixtureInterface_C)) {
        freeMemoryVLEFluidSolver(table);
        return nullptr;
    }
    return table;
}

// Tests a name by really requesting its table, so a valid name leaves an entry in the model table
// that a later request with the same key finds.
int is_VLEFluid_Valid(const char* name, int* ncOut) {
    std::vector<std::string> medium, library, options;
    int count = 0;
    Gb_parseCompleteMediumNameArray(name, medium, library, options, count, "|");
    static const double composition[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    CallbackFunctions none;
    resetCallbackFunctions(&none);
    const bool yields = getVLEFluidMixtureInterface(name, 5, composition, count, &none) != nullptr;
    destroyCallbackFunctions(&none);
    // The count is reported only when a table came back; otherwise the caller reads 0.
    if (ncOut) *ncOut = yields ? count : 0;
    return yields ? 1 : 0;
}

}  // namespace Vedur
