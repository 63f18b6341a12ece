/*
 * Fills the library's global state, calls Vedur_freeAllMemory, and checks that nothing stays alive
 * and what comes back on a later request. The test's own gas models and solver count themselves in
 * atomic counters, so the numbers before and after the release can be compared directly. These
 * services and the solver class are installed before the first request, and the earlier ones
 * return only after the last release. Where the sanitizer is present, a leak check backs up the
 * counters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/FluidSolver.h"
#include "framework/Globals.h"
#include "framework/ModelTable.h"
#include "framework/NameLists.h"
#include "framework/SolverClassTable.h"
#include "framework/SolverMap.h"
#include "support/TempDir.h"
#include "zelmo/global.h"
#include "zelmo/lists.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
// Defined only when the compiler reports AddressSanitizer and the LeakSanitizer header can be
// found; in other builds the counters alone decide.
#define ZELMO_LEAK_CHECK 1
#endif

namespace test_free_all_memory {

using namespace Vedur;

namespace {

// The alive counters rise and fall, while gasBuilt only rises: that tells a newly built model from
// one that was kept.
std::atomic<int> gasAlive{0}, gasBuilt{0}, solversAlive{0}, helmholtzListReleased{0};

// Gas models and a real-time table entry that own heap memory, so that a
// missed removal shows up as a leak.
struct OwningModel {
    // A second allocation inside the object: releasing the object's memory without running its
    // destructor would leave these 100 bytes behind.
    char* payload = static_cast<char*>(malloc(100));
    ~OwningModel() { free(payload); }
};
// Ignores its arguments and returns an OwningModel under a foreign pointer type. The pointer may
// be stored, compared and handed to removeOwning, but never used as a real GasModel.
GasModel* owningGas(char**, char**, char**, int, int, const double*, int, int, const CallbackFunctions*) {
    ++gasAlive;
    ++gasBuilt;
    return reinterpret_cast<GasModel*>(new OwningModel);
}
// The cast back to OwningModel is what makes delete run the destructor that frees the payload.
void removeOwning(void* model) {
    --gasAlive;
    delete static_cast<OwningModel*>(model);
}
// Counterpart to the plain malloc block appended to the table in the test.
void removeMalloced(void* model) { free(model); }

class OwningSolver : public FluidSolver {
public:
    explicit OwningSolver(const SolverConstruction& c) : FluidSolver(c.medium[0], c.library[0], c.options[0], 1) {
        // Created here and destroyed in the destructor, so a solver that is never deleted loses
        // this object too.
        defaultProperties = ConstructProperties(0, 1);
        ++solversAlive;
    }
    ~OwningSolver() override {
        DestroyProperties(defaultProperties);
        --solversAlive;
    }
};
// Takes a request with exactly one component, whatever its name, and reports one component back;
// mixtures are turned down.
bool anyPure(std::vector<std::string>&, std::vector<std::string>&, std::vector<std::string>&, int& n, int& ncOut,
             std::vector<double>&, int&, const CallbackFunctions*) {
    if (n != 1) return false;
    ncOut = 1;
    return true;
}
FluidSolver* owningSolver(const SolverConstruction& c) { return new OwningSolver(c); }

void releaseHelmholtzList() { ++helmholtzListReleased; }

}  // namespace

// Everything the library holds is released; afterwards the data path is gone
// for good while tables and lists are built again on request.
TEST(FreeAllMemory, ReleasesEverythingAndBuildsAnewOnRequest) {
    zelmo_test::TempDir dir;
    Gb_initialize();
    Gb_setDataPathCandidates({dir.path()});
    const char* path = nullptr;
    // The path must be found once here, otherwise the -1 after the release would prove nothing.
    ASSERT_EQ(Vedur_getDataPath(&path), 0);

    ModelServices services = modelServices();
    services.constructGas = &owningGas;
    services.removeGas = &removeOwning;
    services.gasMediumMask = nullptr;  // the stand-in models keep no mask
    services.gasComponentCount = nullptr;
    const ModelServices previousServices = replaceModelServices(services);
    const std::vector<SolverClassEntry> previousClasses =
        replaceSolverClassTable({{"owning", &anyPure, &owningSolver, false, false}});
    registerGlobalListRelease(&releaseHelmholtzList);

    GasModel* n2 = getGasModel("NASA.N2", 7, nullptr, 1, 0, nullptr);
    ASSERT_NE(n2, nullptr);
    ASSERT_NE(getGasModel("NASA.O2", 7, nullptr, 1, 0, nullptr), nullptr);
    {
        // The test reaches into the model table directly, so it holds lock_solvermap itself, and
        // only for this block.
        std::lock_guard<LibraryMutex> guard(lock_solvermap);
        ASSERT_TRUE(modelTableAppend(kVLEFluidInterfaceEntry, "VLEFluid.X,7,1,0", malloc(64), &removeMalloced));
    }
    int ncOut = 0;
    ASSERT_TRUE(SolverMap::getFluidSolver("WATER", 7, nullptr, 1, ncOut, nullptr));
    char** names = nullptr;
    int count = 0;
    // The lists are requested to give the release something to drop. What the caller received is
    // handed back at once, so it cannot show up as a leak.
    Vedur_getAllGasNames(&names, &count);
    Vedur_getAllGasNames_freeMemory(&names, &count);
    Vedur_getAllLiquidNames(&names, &count);
    Vedur_getAllLiquidNames_freeMemory(&names, &count);
    Vedur::allCondensingGasNames();
    char** display = nullptr;
    Vedur_getAllAdsorptionAndAbsorptionNames(&names, &display, &count);
    Vedur_getAllAdsorptionAndAbsorptionNames_freeMemory(&names, &display, &count);
    // Only the N2 and O2 models count here; the malloc block in the table has no counter.
    EXPECT_EQ(gasAlive.load(), 2);
    EXPECT_EQ(solversAlive.load(), 1);

    Vedur_freeAllMemory();

    EXPECT_EQ(gasAlive.load(), 0);
    EXPECT_EQ(solversAlive.load(), 0);
    EXPECT_EQ(helmholtzListReleased.load(), 1);
    // The temporary folder still exists at this point, so the failure comes from the dropped
    // candidates and not from the disk.
    EXPECT_EQ(Vedur_getDataPath(&path), -1);
    EXPECT_TRUE(Gb_getDataPathCandidates().empty());
    // The registry keeps its keys without solvers.
    EXPECT_FALSE(SolverMap::hasSolver(SolverMap::keys().at(0)));
    {
        std::lock_guard<LibraryMutex> guard(lock_solvermap);
        EXPECT_EQ(modelTableCount(), 0);
    }
#ifdef ZELMO_LEAK_CHECK
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif

    // A new table and a new model on the next request; lists come back.
    GasModel* again = getGasModel("NASA.N2", 7, nullptr, 1, 0, nullptr);
    ASSERT_NE(again, nullptr);
    // Two models before the release plus one now give 3; a kept N2 model would have left the count
    // at 2.
    EXPECT_EQ(gasBuilt.load(), 3);
    EXPECT_EQ(gasAlive.load(), 1);
    std::vector<std::string> pairs, displayNames;
    Vedur::allAdsorptionAndAbsorptionNames(pairs, displayNames);
    EXPECT_FALSE(pairs.empty());
    EXPECT_EQ(Vedur_getDataPath(&path), -1);

    // Releases the rebuilt model while the test's services are still installed; restoring them
    // first would mix its removal with the earlier services.
    Vedur_freeAllMemory();
    replaceSolverClassTable(previousClasses);
    replaceModelServices(previousServices);
    EXPECT_EQ(gasAlive.load(), 0);
}

}  // namespace test_free_all_memory

// The file's macros end with it (the test programs compile files in batches).
#undef ZELMO_LEAK_CHECK
