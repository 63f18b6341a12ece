// The process-wide table of gas models, liquid models and real-time VLE
// interfaces: every user of the same medium name, flags and (for gases)
// condensing component shares one model, built on first request and kept
// until the library frees all its memory. Guarded by lock_solvermap.
#pragma once

#include <string>

#include "framework/MediumServices.h"
#include "framework/Messages.h"

namespace Vedur {

// Kinds of table entries.
enum ModelKind : int {
    kGasModelEntry = 0,
    kLiquidModelEntry = 1,
    kVLEFluidInterfaceEntry = 2,
};

// Largest number of entries of the table.
constexpr int kModelTableCapacity = 65535;

// Called with the entry's model when the table is freed.
using ModelRemoval = void (*)(void* model);

// The media functions the table builds models with. The library's own set
// calls the gas and liquid media; tests install fakes.
struct ModelServices {
    using GasConstructor = GasModel* (*)(char** medium, char** library, char** options, int n, int flags,
                                         const double* xi, int nc, int condensingIndex,
                                         const CallbackFunctions* callbacks);
    struct LiquidKind {
        LiquidModelTest test;
        LiquidModelConstructor construct;
    };

    GasConstructor constructGas;
    ModelRemoval removeGas;
    // In trial order: concentration mixture, mixture of pure liquids, nanofluid.
    LiquidKind liquidKinds[3];
    ModelRemoval removeLiquid;
    LiquidModelComposition (*liquidComposition)(const LiquidModel* model);
    // The fractions of xi that a request with nc = 1 fixes the composition
    // with (see LiquidModel_fractionsOfName); null: none.
    int (*liquidNameFractions)(const char* mediumName);
    // The liquid of a gas's condensate: the gas media get it here, not from
    // the liquid media directly.
    PureLiquidCondensate condensateLiquid;
    // Where a model keeps the debug mask of its messages (see CallScope);
    // null: the model keeps none.
    int* (*gasMediumMask)(GasModel* model);
    int* (*liquidMediumMask)(LiquidModel* model);
    // The number of components of a gas model; null: not known.
    int (*gasComponentCount)(const GasModel* model);
};

ModelServices builtInModelServices();
const ModelServices& modelServices();
// Replaces the media functions; returns the previous set. Entries keep the
// removal function they were registered with.
ModelServices replaceModelServices(const ModelServices& services);

// Entry access for other registries that keep plain records in the table
// (the real-time VLE interfaces). The caller holds lock_solvermap; the table
// is created when needed.

// Model of the first entry with this key (of any kind), or null.
void* modelTableFind(const std::string& key);
// Number of entries of one kind, or of all kinds for kind < 0.
int modelTableCount(int kind = -1);
bool modelTableIsFull();
// Appends an entry; false (nothing appended) when the table is full.
bool modelTableAppend(int kind, std::string key, void* model, ModelRemoval remove);

}  // namespace Vedur

// Key of a table entry: "<kind>.<name>,<flags>,<count>,<extra>" and, when xi is
// given and count > 1, ",%+.15e" for each of the first count-1 fractions. The
// name is taken as the caller wrote it.
std::string mixtureKey(const char* kind, const char* mediumName, int flags, const double* xi, int count, int extra);

// Creates the empty table unless it exists (caller holds lock_solvermap).
void createSolverMap();
// Calls the removal function of every entry, last to first, and frees the
// table; the next request creates a new one. For teardown only.
void free_C_SolverMap();
// Advances each time the table is freed: a model found under an earlier
// value may be gone.
unsigned modelTableGeneration();

// The shared gas model of a medium name, built on first request; null after a
// message when none can be made.
GasModel* getGasModel(const char* mediumName, int flags, const double* xi, int nc, int condensingIndex,
                      const CallbackFunctions* callbacks);
// The shared liquid model of a medium name and the caller's nc (which decides
// whether the composition is fixed or given by each call), built on first
// request; null after a message when none can be made. When xiOut is given it
// receives a complete composition of the model's component count (allocated
// with malloc, owned by the caller); when fixedOut is given, whether the
// medium fixes it.
LiquidModel* getLiquidModel(const char* mediumName, int flags, const double* xi, int nc, double** xiOut,
                            int* fixedOut, const CallbackFunctions* callbacks);

// A new gas model (not registered).
GasModel* createGasModel(char** medium, char** library, char** options, int n, int flags, const double* xi, int nc,
                         int condensingIndex, const CallbackFunctions* callbacks);
// A new liquid model (not registered) of the first kind whose test accepts
// the name, or null.
LiquidModel* createLiquidModel(char** medium, char** library, char** options, const double* xi, int n, int nc,
                               int* a, int* fixedOut, double** xiOut, int* b, const CallbackFunctions* callbacks);
