/*
 * Exercises the table that holds one shared model per gas or liquid request: its keys, lookup,
 * capacity, messages, completion of compositions, removal order and use from several threads. The
 * fixture replaces the model services by fakes that build plain records, so a test can cast a
 * returned pointer back and read what the table passed to the constructor. Global counters and a
 * removal list record what the fakes did. Each fixture test starts and ends with an emptied table.
 * Tests take lock_solvermap before they touch the table directly, but call getGasModel and
 * getLiquidModel without it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/Globals.h"
#include "framework/ModelTable.h"
#include "framework/SolverMap.h"
#include "support/MessageCapture.h"

namespace test_model_table {

using namespace Vedur;
using zelmo_test::MessageCapture;

namespace {

// One record type stands in for gas and liquid models.
struct FakeModel {
    // Unique over the whole run, because gNextId is not reset between tests. A rebuilt model can
    // therefore be told from a removed one even if it gets the same address.
    int id;
    // Parallel lists with one element per component. The strings are copied, so they stay readable
    // after the constructor call has ended.
    std::vector<std::string> medium, library, options;
    // Only fakeGas sets flags and condensingIndex; for liquid models they stay 0.
    int flags = 0, nc = 0, condensingIndex = 0;
    // Component count, fixed flag, then the leading fractions. With the flag at 0 the fractions
    // carry no composition, and -1e300 would spoil any result that used them by mistake.
    LiquidModelComposition composition{1, 0, {-1e300, -1e300}};
};

// Guards gRemoved. The counters below are atomic instead, since models are requested from several
// threads in the concurrency test.
std::mutex gMutex;
// SetUp resets only the two construction counters. gAlive has to return to 0 by itself, which is
// how TearDown notices a model that was never removed.
std::atomic<int> gNextId{0}, gAlive{0}, gGasConstructed{0}, gLiquidConstructed{0};
std::vector<int> gRemoved;  // ids in removal order

// Builds the record shared by gas and liquid fakes and counts it as alive. The caller fills in the
// remaining fields; the record lives until removeFake deletes it.
FakeModel* newModel(char** medium, char** library, char** options, int n) {
    auto* m = new FakeModel{++gNextId, {}, {}, {}};
    for (int i = 0; i < n; ++i) {
        m->medium.push_back(medium[i]);
        m->library.push_back(library[i]);
        m->options.push_back(options[i]);
    }
    ++gAlive;
    return m;
}

// Serves as remover for both gas and liquid models, which works because either pointer is a cast
// FakeModel. The id is noted before the delete, as the removal order is checked after the models
// are gone.
void removeFake(void* model) {
    auto* m = static_cast<FakeModel*>(model);
    {
        std::lock_guard<std::mutex> guard(gMutex);
        gRemoved.push_back(m->id);
    }
    --gAlive;
    delete m;
}

// The first component alone decides the outcome. The composition and the callbacks are ignored, so
// a test cannot see them through the record.
GasModel* fakeGas(char** medium, char** library, char** options, int n, int flags, const double*, int nc,
                  int condensingIndex, const CallbackFunctions*) {
    // Stands for a failed construction. It returns before gGasConstructed is raised, so that
    // counter shows successful constructions only.
    if (strcmp(library[0], "BAD") == 0) return nullptr;
    // The inner request must come back with null instead of waiting for the lock that its own
    // thread holds. The outer construction then carries on and succeeds.
    if (strcmp(medium[0], "NESTED") == 0) {
        // A constructor that asks the table for another model while it is locked.
        EXPECT_EQ(getGasModel("N2", 7, nullptr, 1, 0, nullptr), nullptr);
    }
    FakeModel* m = newModel(medium, library, options, n);
    m->flags = flags;
    m->nc = nc;
    m->condensingIndex = condensingIndex;
    ++gGasConstructed;
    return reinterpret_cast<GasModel*>(m);
}

// Liquid kinds, chosen by the library of the first component: CONC (a
// concentration mixture with the fixed composition 0.3/0.7), CONC4 (fixed, four
// components), LIQ (a mixture of pure liquids), NANO (a nanofluid). Every
// test leaves a work buffer behind, as the real tests do.
int kindTest(const char* word, char** library, int n, int nc, int* a, int* fixedOut, double** xiOut, const double* xi,
             char** buffer) {
    // The tests of one request hand the same buffer on, so each frees what its predecessor left.
    // The pointer must be null or come from malloc.
    free(*buffer);
    *buffer = static_cast<char*>(malloc(8));
    // A kind that does not match leaves the count, the fixed flag and the composition untouched;
    // only the buffer has changed by then.
    if (strcmp(library[0], word) != 0) return 0;
    *a = n;
    // Only LIQ produces a composition here, and only if the caller's nc differs from the number of
    // components. With n = 3, nc = 1 and xi = {0.2, 0.3} the result is {0.2, 0.3, 0.5}.
    if (strcmp(word, "LIQ") == 0 && n != nc) {
        // The caller treats the mixture as one substance: complete its ratio.
        if (fixedOut) *fixedOut = 1;
        // An earlier composition is released before the new one replaces it. The new array comes
        // from malloc, so whoever takes it over must release it with free.
        free(*xiOut);
        *xiOut = static_cast<double*>(malloc(sizeof(double) * static_cast<size_t>(n)));
        // Starts at 1 and loses each fraction as it is stored, so the last entry closes the sum.
        // Without xi the others are 0 and the last is 1. If xi is given it must hold n - 1 values,
        // even when nc is 1.
        double last = 1;
        for (int i = 0; i + 1 < n; ++i) last -= ((*xiOut)[i] = xi ? xi[i] : 0);
        (*xiOut)[n - 1] = last;
    }
    return 1;
}
int concTest(char**, char** library, char**, const double* xi, int n, int nc, int* a, int* fixedOut, double** xiOut,
             int*, char** buffer, const CallbackFunctions*) {
    // The whole library word is compared, so CONC4 does not match CONC and gets its turn in the
    // second call.
    return kindTest("CONC", library, n, nc, a, fixedOut, xiOut, xi, buffer) ||
           kindTest("CONC4", library, n, nc, a, fixedOut, xiOut, xi, buffer);
}
int mixTest(char**, char** library, char**, const double* xi, int n, int nc, int* a, int* fixedOut, double** xiOut,
            int*, char** buffer, const CallbackFunctions*) {
    return kindTest("LIQ", library, n, nc, a, fixedOut, xiOut, xi, buffer);
}
int nanoTest(char**, char** library, char**, const double* xi, int n, int nc, int* a, int* fixedOut, double** xiOut,
             int*, char** buffer, const CallbackFunctions*) {
    // Never writes a composition, because kindTest does that for LIQ only. This lets a test reach
    // the path where the table itself has to complete the composition of a new model.
    return kindTest("NANO", library, n, nc, a, fixedOut, xiOut, xi, buffer);
}
// Common end of the liquid constructors. The composition stored here is what fakeComposition later
// reports to the table.
LiquidModel* liquidModel(char** medium, char** library, char** options, int n, int nc, LiquidModelComposition c) {
    FakeModel* m = newModel(medium, library, options, n);
    m->nc = nc;
    m->composition = c;
    ++gLiquidConstructed;
    return reinterpret_cast<LiquidModel*>(m);
}
LiquidModel* concModel(char** medium, char** library, char** options, int n, int nc, int*, int*, double**, int*,
                       char**, const CallbackFunctions*) {
    // Gives only two fractions for four components. The remaining ones have to be completed: 0.1,
    // 0.2, 0 and 1 - 0.3 = 0.7.
    if (strcmp(library[0], "CONC4") == 0) return liquidModel(medium, library, options, n, nc, {4, 1, {0.1, 0.2}});
    return liquidModel(medium, library, options, n, nc, {2, 1, {0.3, 0.7}});
}
LiquidModel* mixModel(char** medium, char** library, char** options, int n, int nc, int*, int*, double**, int*,
                      char**, const CallbackFunctions*) {
    // The fixed flag is 0, so the fractions must come from the caller's xi and not from the model.
    return liquidModel(medium, library, options, n, nc, {n, 0, {-1e300, -1e300}});
}
LiquidModelComposition fakeComposition(const LiquidModel* model) {
    return reinterpret_cast<const FakeModel*>(model)->composition;
}

// The order of liquidKinds matters: a request goes through the slots in turn, concentration
// mixtures first and nanofluids last. The nanofluid slot borrows mixModel, since only its test
// needs to differ.
ModelServices fakeServices() {
    ModelServices s{};
    s.constructGas = &fakeGas;
    s.removeGas = &removeFake;
    s.liquidKinds[0] = {&concTest, &concModel};
    s.liquidKinds[1] = {&mixTest, &mixModel};
    s.liquidKinds[2] = {&nanoTest, &mixModel};
    s.removeLiquid = &removeFake;
    s.liquidComposition = &fakeComposition;
    return s;
}

// Takes a const void pointer so that gas and liquid model pointers both convert to it. A null
// pointer stays null and can still be asserted on.
const FakeModel* fake(const void* model) { return static_cast<const FakeModel*>(model); }

struct ModelTableTest : ::testing::Test {
    ModelServices previous{};
    void SetUp() override {
        // Empties the table before the swap, so models built by the previous services are not
        // handed to removeFake, which would delete them as the wrong type.
        free_C_SolverMap();
        previous = replaceModelServices(fakeServices());
        gGasConstructed = 0;
        gLiquidConstructed = 0;
        std::lock_guard<std::mutex> guard(gMutex);
        // Cleared after the table was emptied, so the list holds only removals made by the test
        // itself.
        gRemoved.clear();
    }
    void TearDown() override {
        // The reverse order of SetUp: the fakes must be removed while removeFake is still
        // installed. Afterwards no fake may be left alive.
        free_C_SolverMap();
        replaceModelServices(previous);
        EXPECT_EQ(gAlive.load(), 0);
    }
    // Takes lock_solvermap itself; tests that already hold the lock call modelTableCount directly.
    // The default -1 counts entries of every kind.
    static int entries(int kind = -1) {
        std::lock_guard<LibraryMutex> guard(lock_solvermap);
        return modelTableCount(kind);
    }
};

}  // namespace

TEST(ModelKeys, Format) {
    EXPECT_EQ(mixtureKey("Gas", "NASA.N2|nasa.o2", 7, nullptr, 0, 2), "Gas.NASA.N2|nasa.o2,7,0,2");
    // The third value is there to be left out: a count of 3 writes only the first two fractions,
    // because the last follows from the others.
    const double xi[3] = {0.25, -0.5, 1e-20};
    EXPECT_EQ(mixtureKey("Gas", "A", 7, xi, 0, 0), "Gas.A,7,0,0");  // count 0: no fractions
    EXPECT_EQ(mixtureKey("VLEFluid", "A|B|C", 5, xi, 3, 0),
              "VLEFluid.A|B|C,5,3,0,+2.500000000000000e-01,-5.000000000000000e-01");
    // Without a composition no fractions are written, although the count of 2 still appears in the
    // key.
    EXPECT_EQ(mixtureKey("VLEFluid", "A", 5, nullptr, 2, 0), "VLEFluid.A,5,2,0");
    const std::string longName(5000, 'X');
    // The 13 extra characters are "Liquid." (7) and ",1,0,0" (6), so a long name must enter the
    // key uncut.
    EXPECT_EQ(mixtureKey("Liquid", longName.c_str(), 1, nullptr, 0, 0).size(), longName.size() + 13);
}

// One model per (name as written, flags, normalised condensing index); the
// composition never matters.
TEST_F(ModelTableTest, OneGasModelPerNameFlagsAndCondensingIndex) {
    // Two values are enough for three components, as the last fraction is implied.
    const double xa[2] = {0.1, 0.2}, xb[2] = {0.5, 0.4};
    struct Request {
        const char* name;
        int flags;
        const double* xi;
        int nc;
        int condensing;
        int sameAs;  // index of an earlier request that must give the same model, or -1
    };
    const Request requests[] = {
        {"NASA.N2|NASA.O2|NASA.H2O", 7, xa, 3, 3, -1},  // 0
        {"NASA.N2|NASA.O2|NASA.H2O", 7, xb, 3, 3, 0},   // other composition
        {"NASA.N2|NASA.O2|NASA.H2O", 5, xa, 3, 3, -1},  // 2: other flags
        {"nasa.n2|nasa.o2|nasa.h2o", 7, xa, 3, 3, -1},  // 3: other spelling
        {"NASA.N2|NASA.O2|NASA.H2O", 7, xa, 3, 0, -1},  // 4: index 0
        {"NASA.N2|NASA.O2|NASA.H2O", 7, xa, 3, 9, 4},   // index above nc counts as 0
        {"NASA.N2|NASA.O2|NASA.H2O", 7, xa, 3, -2, 4},  // negative index counts as 0
        {"NASA.N2|NASA.O2|NASA.H2O", 7, xa, 1, 3, 4},   // nc 1 (a fixed mixture): index 0
        {"NASA.N2|NASA.O2|NASA.H2O", 7, xa, 3, 1, -1},  // 8: another valid index
    };
    std::vector<GasModel*> models;
    for (const Request& r : requests) {
        GasModel* m = getGasModel(r.name, r.flags, r.xi, r.nc, r.condensing, nullptr);
        ASSERT_NE(m, nullptr) << r.name;
        if (r.sameAs >= 0) {
            EXPECT_EQ(m, models[static_cast<size_t>(r.sameAs)]) << "request " << models.size();
        } else {
            // A request marked -1 is compared with every earlier model, not just with the previous
            // one.
            for (GasModel* earlier : models) EXPECT_NE(m, earlier) << "request " << models.size();
        }
        models.push_back(m);
    }
    // Nine requests, but only rows 0, 2, 3, 4 and 8 ask for something new.
    EXPECT_EQ(gGasConstructed.load(), 5);
    EXPECT_EQ(entries(kGasModelEntry), 5);
    // The constructor gets the parsed components, the flags and the normalised index.
    const FakeModel* first = fake(models[0]);
    EXPECT_EQ(first->medium, (std::vector<std::string>{"N2", "O2", "H2O"}));
    EXPECT_EQ(first->library, (std::vector<std::string>{"NASA", "NASA", "NASA"}));
    EXPECT_EQ(first->condensingIndex, 3);
    // Row 5 asked for index 9 of 3 components. It shares the model of row 4, which was built with
    // index 0.
    EXPECT_EQ(fake(models[5])->condensingIndex, 0);
    EXPECT_EQ(fake(models[2])->flags, 5);
    // Gas names may also be joined by ";".
    const FakeModel* semicolon = fake(getGasModel("VDI4670.WATER;VDI4670.DRYAIR(X=1)", 7, xa, 2, 1, nullptr));
    ASSERT_NE(semicolon, nullptr);
    EXPECT_EQ(semicolon->medium, (std::vector<std::string>{"WATER", "DRYAIR"}));
    // The text in parentheses becomes the option, without the parentheses. A component without
    // options gets an empty string, which keeps the three lists equally long.
    EXPECT_EQ(semicolon->options, (std::vector<std::string>{"", "X=1"}));
}

TEST_F(ModelTableTest, GasErrorsGiveOneMessageAndNoEntry) {
    MessageCapture capture;
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    // The instance name appears in the message prefix ahead of the function name, as the second
    // case expects.
    cb.instanceName = const_cast<char*>("plant.duct");
    struct Case {
        const char* name;
        const CallbackFunctions* callbacks;
        const char* text;
    };
    // (Called from an exported function, the message names that function.)
    const Case cases[] = {
        {nullptr, nullptr,
         "Vedur-Error(CSolverMap::getGasModel): No medium name is given (the name is null). No result is "
         "computed.\n"},
        {"N2||O2", &cb,
         "Vedur-Error(plant.duct, CSolverMap::getGasModel): The medium \"N2||O2\" could not be instantiated: the "
         "medium name is not valid. No result is computed.\n"},
        {"", nullptr,
         "Vedur-Error(CSolverMap::getGasModel): The medium \"\" could not be instantiated: the medium name is not "
         "valid. No result is computed.\n"},
        {"BAD.GAS", nullptr,
         "Vedur-Error(CSolverMap::getGasModel): The medium \"BAD.GAS\" could not be instantiated. No result is "
         "computed.\n"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the size check below proves exactly one message per refused
        // request.
        capture.clear();
        EXPECT_EQ(getGasModel(c.name, 7, nullptr, 1, 0, c.callbacks), nullptr);
        ASSERT_EQ(capture.messages().size(), 1u);
        EXPECT_EQ(capture.messages()[0].text, c.text);
        EXPECT_EQ(capture.messages()[0].level, 1);  // a refusal, as of any impossible input
    }
    EXPECT_EQ(entries(), 0);
    // A failed construction is tried again at the next request.
    const int before = gGasConstructed.load();
    EXPECT_EQ(getGasModel("BAD.GAS", 7, nullptr, 1, 0, nullptr), nullptr);
    EXPECT_EQ(getGasModel("N2", 7, nullptr, 1, 0, nullptr), getGasModel("N2", 7, nullptr, 1, 0, nullptr));
    // The refused BAD.GAS does not count, and the two N2 requests share one construction, hence a
    // rise of exactly 1.
    EXPECT_EQ(gGasConstructed.load(), before + 1);
}

TEST_F(ModelTableTest, NestedRequestFromAConstructorIsRefusedInsteadOfDeadlocking) {
    MessageCapture capture;
    GasModel* outer = getGasModel("NESTED", 7, nullptr, 1, 0, nullptr);
    EXPECT_NE(outer, nullptr);
    EXPECT_EQ(capture.count("The medium \"N2\" could not be instantiated: it is requested while the model table is in "
                            "use by the same call."),
              1);
    // Only the outer model is registered; the refused inner request leaves no entry.
    EXPECT_EQ(entries(), 1);
    // Without the lock held the same request works.
    EXPECT_NE(getGasModel("N2", 7, nullptr, 1, 0, nullptr), nullptr);
}

TEST_F(ModelTableTest, FullTableGivesItsMessageAndKeepsServingRegisteredModels) {
    // Registered before the table is filled, to show later that a lookup still succeeds when
    // nothing can be added.
    GasModel* n2 = getGasModel("N2", 7, nullptr, 1, 0, nullptr);
    ASSERT_NE(n2, nullptr);
    {
        // The guard ends with this block, because the requests further down take the lock
        // themselves.
        std::lock_guard<LibraryMutex> guard(lock_solvermap);
        // The loop index goes into the count field of the key, so each filler entry has a key of
        // its own: "VLEFluid.T,1,1,0", "VLEFluid.T,1,2,0" and so on.
        for (int i = modelTableCount(); i < kModelTableCapacity; ++i)
            ASSERT_TRUE(modelTableAppend(kVLEFluidInterfaceEntry, mixtureKey("VLEFluid", "T", 1, nullptr, i, 0),
                                         nullptr, nullptr));
        EXPECT_TRUE(modelTableIsFull());
        EXPECT_FALSE(modelTableAppend(kVLEFluidInterfaceEntry, "VLEFluid.extra", nullptr, nullptr));
        // One place is taken by the N2 gas entry, and the refused extra entry must not be counted.
        EXPECT_EQ(modelTableCount(kVLEFluidInterfaceEntry), kModelTableCapacity - 1);
    }
    MessageCapture capture;
    EXPECT_EQ(getGasModel("O2", 7, nullptr, 1, 0, nullptr), nullptr);
    EXPECT_EQ(getLiquidModel("LIQ.WATER", 7, nullptr, 1, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{
                  "Vedur-Error(CSolverMap::getGasModel): The medium \"O2\" could not be instantiated: the maximum "
                  "number of gas model instances is reached. No result is computed.\n",
                  "Vedur-Error(CSolverMap::getLiquidModel): The medium \"LIQ.WATER\" could not be instantiated: the "
                  "maximum number of liquid model instances is reached. No result is computed.\n"}));
    EXPECT_EQ(getGasModel("N2", 7, nullptr, 1, 0, nullptr), n2);
    // The single construction is that of N2. A full table has to be noticed before a constructor
    // is called, otherwise the O2 model would have been built with no place to keep it.
    EXPECT_EQ(gGasConstructed.load(), 1);
    EXPECT_EQ(gLiquidConstructed.load(), 0);
}

TEST_F(ModelTableTest, EntriesOfOtherRegistriesShareTheTable) {
    std::lock_guard<LibraryMutex> guard(lock_solvermap);
    // Plain integers on the stack serve as entries. They are gone when TearDown empties the table,
    // so the table must not follow these pointers then.
    int a = 1, b = 2;
    const std::string key = mixtureKey("VLEFluid", "INTERPOLATION.LOADSPLINE_C", 7, nullptr, 1, 0);
    EXPECT_EQ(modelTableFind(key), nullptr);
    EXPECT_TRUE(modelTableAppend(kVLEFluidInterfaceEntry, key, &a, nullptr));
    EXPECT_TRUE(modelTableAppend(kVLEFluidInterfaceEntry, key, &b, nullptr));  // never found: the first wins
    EXPECT_EQ(modelTableFind(key), &a);
    // The second entry under the same key is hidden from the lookup but still occupies a place and
    // is counted.
    EXPECT_EQ(modelTableCount(kVLEFluidInterfaceEntry), 2);
    EXPECT_EQ(modelTableCount(kGasModelEntry), 0);
}

// Completion of the composition for a registered liquid model: fixed models
// give their fractions, others the caller's; the last entry is 1 minus the
// others, every entry is written.
TEST_F(ModelTableTest, RegisteredLiquidModelGivesACompleteComposition) {
    const double xi3[2] = {0.2, 0.3};
    struct Case {
        const char* name;
        const double* xi;
        int nc;
        // Its length is the number of components, which may exceed nc: the second case passes nc =
        // 1 and still expects three values.
        std::vector<double> expected;
        int fixed;
    };
    const Case cases[] = {
        {"LIQ.A|LIQ.B|LIQ.C", xi3, 3, {0.2, 0.3, 0.5}, 0},
        {"LIQ.A|LIQ.B|LIQ.C", xi3, 1, {0.2, 0.3, 0.5}, 1},  // one substance for the caller
        {"LIQ.A|LIQ.B|LIQ.C", nullptr, 3, {0, 0, 1}, 0},    // no composition given
        {"CONC.GLYSANTIN", xi3, 2, {0.3, 0.7}, 1},
        {"CONC4.X", nullptr, 4, {0.1, 0.2, 0, 0.7}, 1},
        {"LIQ.WATER", xi3, 1, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // First request registers, the second finds the model.
        double* first = nullptr;
        int firstFixed = 0;
        LiquidModel* model = getLiquidModel(c.name, 7, c.xi, c.nc, &first, &firstFixed, nullptr);
        ASSERT_NE(model, nullptr);
        // The caller owns the returned array, so each of the two requests needs its own free.
        free(first);
        double* composition = nullptr;
        // Starts at a value that is neither 0 nor 1, so a flag that was not written would fail the
        // comparison.
        int fixed = -1;
        EXPECT_EQ(getLiquidModel(c.name, 7, c.xi, c.nc, &composition, &fixed, nullptr), model);
        ASSERT_NE(composition, nullptr);
        // Compared exactly, without a tolerance, so rounding in the completion matters as well.
        EXPECT_EQ(std::vector<double>(composition, composition + c.expected.size()), c.expected);
        EXPECT_EQ(fixed, c.fixed);
        free(composition);
    }
}

TEST_F(ModelTableTest, NewLiquidModelHandsOverTheCompositionOfItsTest) {
    // One fraction for two components, with nc = 1. The test of the LIQ kind then completes the
    // ratio to 0.25 and 1 - 0.25 = 0.75 and sets the fixed flag.
    const double xi[1] = {0.25};
    double* composition = nullptr;
    int fixed = 0;
    LiquidModel* model = getLiquidModel("LIQ.A|LIQ.B", 7, xi, 1, &composition, &fixed, nullptr);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(composition, nullptr);
    EXPECT_EQ(composition[0], 0.25);
    EXPECT_EQ(composition[1], 0.75);
    EXPECT_EQ(fixed, 1);
    free(composition);
    // Without outputs the composition of the test is freed (checked by the leak checker).
    EXPECT_NE(getLiquidModel("LIQ.C|LIQ.D", 7, xi, 1, nullptr, nullptr, nullptr), nullptr);
    // A test that leaves no composition: completed as for a registered model.
    composition = nullptr;
    // Here nc equals the number of components, and the nanofluid test writes no composition. The
    // fixed-flag output is left out to show that it is optional.
    EXPECT_NE(getLiquidModel("NANO.WATER|NANO.CU", 7, xi, 2, &composition, nullptr, nullptr), nullptr);
    ASSERT_NE(composition, nullptr);
    EXPECT_EQ(composition[0], 0.25);
    EXPECT_EQ(composition[1], 0.75);
    free(composition);
}

TEST_F(ModelTableTest, LiquidKindsAreTriedInOrder) {
    MessageCapture capture;
    // A concentration mixture needs a composition or the fixed-flag output.
    EXPECT_EQ(getLiquidModel("CONC.GLYSANTIN", 7, nullptr, 2, nullptr, nullptr, nullptr), nullptr);
    // One message, with the reason the kind gave.
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0].text,
              "Vedur-Error(CSolverMap::getLiquidModel): The medium \"CONC.GLYSANTIN\" could not be instantiated: The "
              "concentration was not given by the medium name or the xi vector. No result is computed.\n");
    EXPECT_EQ(capture.messages()[0].level, 1);
    int fixed = 0;
    // The same request as above, except that the caller now offers the fixed-flag output. That is
    // enough for the mixture to be accepted without any xi.
    LiquidModel* conc = getLiquidModel("CONC.GLYSANTIN", 7, nullptr, 2, nullptr, &fixed, nullptr);
    ASSERT_NE(conc, nullptr);
    EXPECT_EQ(fake(conc)->composition.fixedConcentration, 1);
    // Reached only after the concentration and the mixture test have both declined the name.
    EXPECT_NE(getLiquidModel("NANO.WATER|NANO.CU", 7, nullptr, 2, nullptr, nullptr, nullptr), nullptr);
    capture.clear();
    EXPECT_EQ(getLiquidModel("OTHER.X", 7, nullptr, 1, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(getLiquidModel(nullptr, 7, nullptr, 1, nullptr, nullptr, nullptr), nullptr);
    // The trailing separator leaves an empty second component, which makes the whole name invalid.
    EXPECT_EQ(getLiquidModel("LIQ.A|", 7, nullptr, 1, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{
                  "Vedur-Error(CSolverMap::getLiquidModel): The medium \"OTHER.X\" could not be instantiated: no "
                  "liquid, liquid mixture or nanofluid of this name is known (a liquid of one's own, "
                  "RERUDEDER.<name>, is read from Liquid_<name>.json or .cfg in the data folders; folders tried: " +
                      Gb_dataPathsTried() + "). No result is computed.\n",
                  "Vedur-Error(CSolverMap::getLiquidModel): No medium name is given (the name is null). No result "
                  "is computed.\n",
                  "Vedur-Error(CSolverMap::getLiquidModel): The medium \"LIQ.A|\" could not be instantiated: the "
                  "medium name is not valid. No result is computed.\n"}));
    // The accepted CONC and NANO requests; the four refused ones left nothing behind.
    EXPECT_EQ(entries(kLiquidModelEntry), 2);
    // Liquid and gas entries of one name are distinct.
    EXPECT_NE(static_cast<void*>(getGasModel("LIQ.WATER", 7, nullptr, 1, 0, nullptr)),
              static_cast<void*>(getLiquidModel("LIQ.WATER", 7, nullptr, 1, nullptr, nullptr, nullptr)));
}

TEST_F(ModelTableTest, FreeingRemovesLastToFirstAndANewTableFollows) {
    // The ids are copied out because the records no longer exist once the table is freed.
    std::vector<int> ids;
    ids.push_back(fake(getGasModel("N2", 7, nullptr, 1, 0, nullptr))->id);
    ids.push_back(fake(getLiquidModel("LIQ.A", 7, nullptr, 1, nullptr, nullptr, nullptr))->id);
    ids.push_back(fake(getGasModel("O2", 7, nullptr, 1, 0, nullptr))->id);
    free_C_SolverMap();
    // Gas and liquid models share one sequence, so the removal order runs backwards across both
    // kinds and not kind by kind.
    EXPECT_EQ(gRemoved, (std::vector<int>{ids[2], ids[1], ids[0]}));
    EXPECT_EQ(entries(), 0);
    // The next request builds a new table and a new model.
    const FakeModel* again = fake(getGasModel("N2", 7, nullptr, 1, 0, nullptr));
    ASSERT_NE(again, nullptr);
    // Ids are compared instead of addresses, since the allocator may hand out the same address
    // again.
    EXPECT_NE(again->id, ids[0]);
    EXPECT_EQ(entries(), 1);
    free_C_SolverMap();
    free_C_SolverMap();  // nothing left: no effect
    // Three removals from the first table and one from the second; the repeated call adds none.
    EXPECT_EQ(gRemoved.size(), 4u);
}

TEST_F(ModelTableTest, ConcurrentRequestsBuildEachModelOnce) {
    const char* names[] = {"N2", "O2", "NASA.H2O|NASA.N2", "AR", "CO2"};
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    // One row per thread and one column per name. The rows are created before the threads start
    // and each thread writes only its own, so no lock is needed.
    std::vector<std::vector<GasModel*>> seen(8, std::vector<GasModel*>(5));
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Shifts the starting name per thread. Threads 0 and 5 both begin with the first
                // name and so compete to build it, while others begin elsewhere. Each thread asks
                // for each name 100 times.
                const int k = (t + i) % 5;
                GasModel* m = getGasModel(names[k], 7, nullptr, 1, 0, nullptr);
                // A null slot means this thread has not asked for the name before; from then on
                // the pointer must stay the same.
                if (!m || (seen[static_cast<size_t>(t)][static_cast<size_t>(k)] &&
                           seen[static_cast<size_t>(t)][static_cast<size_t>(k)] != m))
                    ++failures;
                seen[static_cast<size_t>(t)][static_cast<size_t>(k)] = m;
            }
        });
    // Joining comes first, as the rows may be read from this thread only when the writers have
    // finished.
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(gGasConstructed.load(), 5);
    // Within a thread the loop has checked that pointers are stable; this compares the threads
    // with each other.
    for (int t = 1; t < 8; ++t) EXPECT_EQ(seen[static_cast<size_t>(t)], seen[0]);
}

}  // namespace test_model_table
