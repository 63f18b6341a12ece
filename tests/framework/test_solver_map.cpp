#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>

#include "framework/FluidSolver.h"
#include "framework/SolverClassTable.h"
#include "framework/SolverMap.h"
#include "support/MessageCapture.h"

namespace test_solver_map {

using namespace Vedur;
using zelmo_test::MessageCapture;

namespace {

std::atomic<int> alive{0}, constructed{0}, constructedKept{0}, interpolationAsked{0}, otherAsked{0};

class FakeSolver : public FluidSolver {
public:
    FakeSolver(const SolverConstruction& c, const char* kind)
        : FluidSolver(c.medium[0], c.library[0], c.options[0], c.ncOut), kind(kind) {
        defaultProperties = ConstructProperties(0, nc);
        defaultProperties->setMessageFunctions_Class(c.callbacks);
        composition = c.xi;
        ++alive;
        ++constructed;
        if (std::string(kind) != "removable") ++constructedKept;
    }
    ~FakeSolver() override {
        DestroyProperties(defaultProperties);
        --alive;
    }
    std::string kind;
    std::vector<double> composition;
};

bool pureTest(std::vector<std::string>& library, std::vector<std::string>& medium, std::vector<std::string>&,
              int& n, int& ncOut, std::vector<double>&, int& fixed, const CallbackFunctions*) {
    ++otherAsked;
    static const std::set<std::string> known{"WATER", "CO2", "PROPANE", "R134A", "R1234ZEE"};
    if (n != 1 || library[0] != "VEDUR" || !known.count(medium[0])) return false;
    ncOut = 1;
    fixed = 0;
    return true;
}
FluidSolver* pureFactory(const SolverConstruction& c) { return new FakeSolver(c, "pure"); }

bool mixTest(std::vector<std::string>& library, std::vector<std::string>&, std::vector<std::string>&, int& n,
             int& ncOut, std::vector<double>&, int& fixed, const CallbackFunctions* callbacks) {
    ++otherAsked;
    if (library[0] == "LOUD") {
        // A test that reports: the message must arrive after the registry lock is released.
        terrInstanceClassID_c(callbacks, 2, nullptr, "FakeMix", -2, "loud test\n");
        return false;
    }
    if (n != 2 || library[0] != "MIX") return false;
    ncOut = 2;
    fixed = 0;
    return true;
}
FluidSolver* mixFactory(const SolverConstruction& c) { return new FakeSolver(c, "mix"); }

// Models one component more than the name gives (as a class that adds a
// component of its own would).
bool wideTest(std::vector<std::string>& library, std::vector<std::string>&, std::vector<std::string>&, int& n,
              int& ncOut, std::vector<double>&, int& fixed, const CallbackFunctions*) {
    if (library[0] != "WIDE") return false;
    ncOut = n + 1;
    fixed = 0;
    return true;
}
FluidSolver* wideFactory(const SolverConstruction& c) { return new FakeSolver(c, "wide"); }

bool interpolationTest(std::vector<std::string>&, std::vector<std::string>& medium, std::vector<std::string>&,
                       int&, int& ncOut, std::vector<double>&, int&, const CallbackFunctions*) {
    ++interpolationAsked;
    if (medium[0].find("CREATEFAKE") == std::string::npos) return false;
    ncOut = 1;
    return true;
}
// Builds its "table" from another medium through the registry, with the
// registry lock released as table-building solvers do.
FluidSolver* interpolationFactory(const SolverConstruction& c) {
    UnlockGuard<LibraryMutex> unlocked(lock_solvermap);
    int ncOut = 0;
    SolverRef base = SolverMap::getFluidSolver("VEDUR.WATER", 7, nullptr, 1, ncOut, nullptr);
    if (!base) return nullptr;
    return new FakeSolver(c, "interpolation");
}

bool removableTest(std::vector<std::string>& library, std::vector<std::string>&, std::vector<std::string>&, int& n,
                   int& ncOut, std::vector<double>&, int&, const CallbackFunctions*) {
    if (n != 1 || library[0] != "REMOVABLE") return false;
    ncOut = 1;
    return true;
}
FluidSolver* removableFactory(const SolverConstruction& c) {
    std::this_thread::yield();
    return new FakeSolver(c, "removable");
}

struct Registry : ::testing::Test {
    std::vector<SolverClassEntry> previous;
    void SetUp() override {
        previous = replaceSolverClassTable({
            {"pure", &pureTest, &pureFactory, false, false},
            {"interpolation", &interpolationTest, &interpolationFactory, true, false},
            {"removable", &removableTest, &removableFactory, false, false},
            {"mix", &mixTest, &mixFactory, false, true},
            {"wide", &wideTest, &wideFactory, false, true},
        });
        constructed = 0;
        constructedKept = 0;
        interpolationAsked = 0;
        otherAsked = 0;
    }
    void TearDown() override {
        freeSolverMap();
        replaceSolverClassTable(previous);
        EXPECT_EQ(alive.load(), 0);
    }
    static SolverRef get(const char* name, int flags = 7, const double* xi = nullptr, int nc = 1,
                         const CallbackFunctions* cb = nullptr) {
        int ncOut = 0;
        return SolverMap::getFluidSolver(name, flags, xi, nc, ncOut, cb);
    }
    static bool hasKey(const std::string& key) {
        for (const std::string& k : SolverMap::keys())
            if (k == key) return true;
        return false;
    }
};

}  // namespace

TEST_F(Registry, KeysAndSharedSolvers) {
    SolverRef water = get("water");
    ASSERT_TRUE(water);
    EXPECT_TRUE(hasKey("VEDUR.WATER(),110"));
    SolverRef gerg = get("VEDUR.GERGCO2");
    EXPECT_TRUE(hasKey("VEDUR.CO2(EOS=FEK),110"));
    EXPECT_EQ(get("VEDUR.CO2(EOS=FEK)").get(), gerg.get());
    EXPECT_EQ(get("N-PROPANE").get(), get("PROPANE").get());
    EXPECT_EQ(get("VEDUR.WATER").get(), water.get());
    EXPECT_NE(get("WATER(REF=NBP)").get(), water.get());
    EXPECT_EQ(constructed.load(), 4);
    int ncOut = 0;
    SolverMap::getFluidSolver("WATER", 7, nullptr, 1, ncOut, nullptr);
    EXPECT_EQ(ncOut, 1);
}

TEST_F(Registry, FlagsSetTheDefaultRecordButNotTheKey) {
    SolverRef a = get("WATER", 7);
    a.applyFlags();
    RefrigerantProperties* r = a->defaultProperties;
    EXPECT_TRUE(r->computeTransportProperties);
    EXPECT_TRUE(r->interpolateTransportProperties);
    EXPECT_TRUE(r->computeSurfaceTension);
    SolverRef b = get("WATER", 1);
    EXPECT_EQ(a.get(), b.get());
    b.applyFlags();
    EXPECT_TRUE(r->computeTransportProperties);
    EXPECT_FALSE(r->interpolateTransportProperties);
    EXPECT_FALSE(r->computeSurfaceTension);
    EXPECT_FALSE(r->deactivateTwoPhaseRegion);
    get("WATER", 9).applyFlags();
    EXPECT_TRUE(r->deactivateTwoPhaseRegion);
    // Options of the first component override the flags.
    SolverRef c = get("WATER(COMPUTETRANSPORTPROPERTIES=FALSE,INTERPOLATETRANSPORTPROPERTIES=TRUE,SMOOTHDENSITY=TRUE)", 7);
    c.applyFlags();
    EXPECT_FALSE(c->defaultProperties->computeTransportProperties);
    EXPECT_TRUE(c->defaultProperties->interpolateTransportProperties);
    EXPECT_TRUE(c->defaultProperties->smoothDensity);
}

// The option words of a name hold for each call of that name, whatever name
// came before on this thread or another: names with and without words
// alternate on the same shared record, in both orders and on two threads.
TEST_F(Registry, OptionWordsFollowEachCallsOwnName) {
    const char* const plain = "WATER";
    const char* const worded = "WATER(COMPUTETRANSPORTPROPERTIES=FALSE,SMOOTHDENSITY=TRUE)";
    const char* const other = "WATER(COMPUTESURFACETENSION=FALSE)";
    auto check = [&](const char* name) {
        SolverRef ref = get(name, 7);
        ref.applyFlags();
        const RefrigerantProperties* r = ref->defaultProperties;
        const std::string n = name;
        EXPECT_EQ(r->computeTransportProperties, n != worded) << name;
        EXPECT_EQ(r->computeSurfaceTension, n != other) << name;
        if (n == worded) {
            EXPECT_TRUE(r->smoothDensity) << name;
        }
    };
    for (const char* name : {plain, worded, worded, plain, other, worded, other, other, plain, plain, worded}) check(name);
    std::thread t([&] {
        for (const char* name : {worded, plain, other, worded}) check(name);
    });
    t.join();
    for (const char* name : {worded, plain, other}) check(name);
}

TEST_F(Registry, FixedMixingRatiosAreKeyedByComposition) {
    const double x3[1] = {0.3}, x4[1] = {0.4};
    SolverRef a = get("MIX.A|MIX.B", 7, x3, 1);
    SolverRef b = get("MIX.A|MIX.B", 7, x4, 1);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(hasKey("MIX.A()MIX.B(),120,+3.000000000000000e-01"));
    // The solver gets the composition rebuilt over its two components.
    EXPECT_DOUBLE_EQ(static_cast<FakeSolver*>(a.get())->composition[1], 0.7);
    EXPECT_EQ(get("MIX.A|MIX.B", 7, x3, 1).get(), a.get());
    // With nc = 2 the composition is no part of the key.
    SolverRef c = get("MIX.A|MIX.B", 7, x3, 2);
    EXPECT_EQ(get("MIX.A|MIX.B", 7, x4, 2).get(), c.get());
    EXPECT_TRUE(hasKey("MIX.A()MIX.B(),220"));
}

// With nc = 1 the caller gives one fraction per component of the name but
// the last: exactly those are read, for the key and for a model of more
// components (fractions on the heap, so that a read beyond them is caught).
TEST_F(Registry, FixedMixturesReadOnlyTheFractionsOfTheirName) {
    std::unique_ptr<double[]> xi(new double[2]{0.2, 0.3});
    SolverRef wide = get("WIDE.A|WIDE.B|WIDE.C", 7, xi.get(), 1);
    ASSERT_TRUE(wide);
    EXPECT_TRUE(hasKey("WIDE.A()WIDE.B()WIDE.C(),130,+2.000000000000000e-01,+3.000000000000000e-01"));
    const std::vector<double>& composition = static_cast<FakeSolver*>(wide.get())->composition;
    ASSERT_GE(composition.size(), 4u);
    EXPECT_EQ(composition[0], 0.2);
    EXPECT_EQ(composition[1], 0.3);
    EXPECT_EQ(composition[2], 0.0);
    EXPECT_DOUBLE_EQ(composition[3], 0.5);
    // The same request again is found without the parse and keys on the same fractions.
    EXPECT_EQ(get("WIDE.A|WIDE.B|WIDE.C", 7, xi.get(), 1).get(), wide.get());
    xi[1] = 0.4;
    EXPECT_NE(get("WIDE.A|WIDE.B|WIDE.C", 7, xi.get(), 1).get(), wide.get());
}

TEST_F(Registry, ErrorsAndTheirMessages) {
    MessageCapture capture;
    EXPECT_FALSE(get("MIX.A|MIX.B", 7, nullptr, 1));
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{
                  "Vedur-Error(SolverMap::getFluidSolver): The medium \"MIX.A|MIX.B\" has several components: "
                  "please provide a xi vector for a mixture with fixed mixing ratio. No result is computed.\n"}));
    capture.clear();
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    cb.instanceName = const_cast<char*>("plant.pipe");
    EXPECT_FALSE(get("a||b", 7, nullptr, 1, &cb));
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{"Vedur-Error(plant.pipe, SolverMap::getFluidSolver): The medium name "
                                        "\"a||b\" is not valid. No result is computed.\n"}));
    capture.clear();
    EXPECT_FALSE(get("UNKNOWNFLUID"));
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Vedur-Error(SolverMap::getFluidSolver): The medium "
                                                        "\"UNKNOWNFLUID\" could not be instantiated: no VLE medium of "
                                                        "the name VEDUR.UNKNOWNFLUID is known. No result is "
                                                        "computed.\n"});
    EXPECT_FALSE(hasKey("VEDUR.UNKNOWNFLUID(),110"));
    // Component counts outside 1..128 and a null composition for nc > 1.
    capture.clear();
    int ncOut = 5;
    EXPECT_FALSE(SolverMap::getFluidSolver("WATER", 7, nullptr, 0, ncOut, nullptr));
    EXPECT_EQ(ncOut, -1);
    EXPECT_FALSE(get("WATER", 7, nullptr, 129));
    EXPECT_FALSE(get("WATER", 7, nullptr, 2));
    EXPECT_EQ(capture.count("it must be from 1 to 128"), 2);
    EXPECT_EQ(capture.count("please provide a xi vector"), 1);
    EXPECT_EQ(capture.texts().size(), 3u);  // one message each
    // A name too long for a message line is cut in the messages, whose ends arrive.
    capture.clear();
    const std::string longName = "A" + std::string(5000, '|');
    EXPECT_FALSE(get(longName.c_str()));
    EXPECT_EQ(capture.count("... (5001 characters)\" is not valid. No result is computed.\n"), 1);
    EXPECT_EQ(capture.texts().size(), 1u);
}

TEST_F(Registry, InterpolationNamesAskOnlyTheInterpolationClasses) {
    MessageCapture capture;
    EXPECT_FALSE(get("INTERPOLATION.SOMETHING"));
    EXPECT_EQ(interpolationAsked.load(), 1);
    EXPECT_EQ(otherAsked.load(), 0);
    EXPECT_EQ(capture.count("could not be instantiated"), 1);
    // The interpolation constructor releases the lock and uses the registry itself.
    SolverRef s = get("INTERPOLATION.CREATEFAKE");
    ASSERT_TRUE(s);
    EXPECT_TRUE(SolverMap::hasSolver("VEDUR.WATER(),110"));
}

// The debug mask of VERBOSELEVEL= is the medium's own: the solver keeps it,
// the process-wide mask stays.
TEST_F(Registry, VerboseLevelIsTheMediumsOwn) {
    MessageCapture capture;
    SolverRef quiet = get("WATER(VERBOSELEVEL=0)");
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->mediumMask, 0 + 1);
    EXPECT_EQ(Gb_get_debug_level(0xff), 11);
    terr_c("heard");
    EXPECT_EQ(capture.messages().size(), 1u);
    SolverRef loud = get("CO2(X=1,VERBOSELEVEL=15,Y=2)");
    ASSERT_TRUE(loud);
    EXPECT_EQ(loud->mediumMask, 15 + 1);
    EXPECT_EQ(Gb_get_debug_level(0xff), 11);
}

TEST_F(Registry, IsValidVLEFluid) {
    MessageCapture capture;
    int nc = 7;
    EXPECT_EQ(SolverMap::isValidVLEFluid("NOTAFLUID", &nc), 0);
    EXPECT_EQ(nc, 0);
    EXPECT_EQ(capture.count("could not be instantiated"), 1);
    EXPECT_EQ(SolverMap::isValidVLEFluid("R134A", &nc), 1);
    EXPECT_EQ(nc, 1);
    EXPECT_TRUE(SolverMap::hasSolver("VEDUR.R134A(),110"));
    EXPECT_EQ(SolverMap::isValidVLEFluid("MIX.A|MIX.B", &nc), 1);
    EXPECT_EQ(nc, 2);
    // Names with many components get a dummy fraction for every one.
    std::string many = "MIX.A";
    for (int i = 0; i < 15; ++i) many += "|MIX.B";
    EXPECT_EQ(SolverMap::isValidVLEFluid(many.c_str(), &nc), 0);
}

TEST_F(Registry, FreeAndDelete) {
    FluidSolver* first = get("WATER").get();
    freeSolverMap();
    EXPECT_EQ(alive.load(), 0);
    EXPECT_TRUE(hasKey("VEDUR.WATER(),110"));
    EXPECT_FALSE(SolverMap::hasSolver("VEDUR.WATER(),110"));
    SolverRef again = get("WATER");
    ASSERT_TRUE(again);
    EXPECT_EQ(constructed.load(), 2);
    (void)first;
    // Deleting an unknown solver changes nothing; deleting a registered one
    // removes its key, and the solver lives while a reference holds it.
    FakeSolver stray(SolverConstruction{"X", {"L"}, {"M"}, {""}, {}, 1, 1, 0, nullptr}, "stray");
    SolverMap::deleteFluidSolver(&stray);
    EXPECT_TRUE(hasKey("VEDUR.WATER(),110"));
    SolverMap::deleteFluidSolver(again.get());
    EXPECT_FALSE(hasKey("VEDUR.WATER(),110"));
    EXPECT_EQ(alive.load(), 2);  // stray and the still referenced solver
    again = SolverRef();
    EXPECT_EQ(alive.load(), 1);
    EXPECT_NE(get("WATER").get(), nullptr);
}

TEST_F(Registry, LongNamesHaveTheirOwnKeys) {
    std::string a = "WATER(" + std::string(3000, 'A') + "1)";
    std::string b = "WATER(" + std::string(3000, 'A') + "2)";
    SolverRef sa = get(a.c_str()), sb = get(b.c_str());
    ASSERT_TRUE(sa);
    ASSERT_TRUE(sb);
    EXPECT_NE(sa.get(), sb.get());
}

namespace {
std::atomic<int> reentered{0};
void reenteringSink(const char*, int) {
    int ncOut = 0;
    if (SolverMap::getFluidSolver("WATER", 7, nullptr, 1, ncOut, nullptr)) ++reentered;
}
}  // namespace

TEST_F(Registry, MessageCallbackMayUseTheRegistry) {
    MessageCapture capture;
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    cb.errorLevelFunction = &reenteringSink;
    // A test that reports and an unknown medium: one message (the test's
    // reason in it), delivered with the registry unlocked.
    EXPECT_FALSE(get("LOUD.A|LOUD.B", 7, std::vector<double>{0.5}.data(), 2, &cb));
    EXPECT_EQ(reentered.load(), 1);
}

TEST_F(Registry, ConcurrentRequestsConstructEachKeyOnce) {
    const char* names[] = {"WATER", "CO2", "PROPANE", "R134A", "INTERPOLATION.CREATEFAKE", "R1234ZEE"};
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                SolverRef s = get(names[(t + i) % 6]);
                if (!s) ++failures;
                // A removable solver deleted while others still use it.
                SolverRef r = get("REMOVABLE.X");
                if (!r) {
                    ++failures;
                    continue;
                }
                if (i % 7 == t) SolverMap::deleteFluidSolver(r.get());
                if (r->nc != 1) ++failures;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    // Six media constructed once each; the removable one possibly many times.
    EXPECT_EQ(constructedKept.load(), 6);
    std::set<std::string> keys;
    for (const std::string& k : SolverMap::keys()) keys.insert(k);
    for (const char* k : {"VEDUR.WATER(),110", "VEDUR.CO2(),110", "VEDUR.PROPANE(),110", "VEDUR.R134A(),110",
                          "INTERPOLATION.CREATEFAKE(),110", "VEDUR.R1234ZEE(),110"})
        EXPECT_TRUE(keys.count(k)) << k;
}

// A caller's count of several components must be the medium's; the solver
// is not built for another count.
TEST_F(Registry, ComponentCountOtherThanTheMediumsIsRefusedBeforeConstruction) {
    MessageCapture capture;
    const double xi[3] = {0.2, 0.3, 0.1};
    constructed = 0;
    EXPECT_FALSE(get("WATER", 7, xi, 2));
    EXPECT_FALSE(get("MIX.A|MIX.B", 7, xi, 3));
    EXPECT_EQ(constructed.load(), 0);
    EXPECT_EQ(capture.count("does not fit the medium"), 2);
    EXPECT_EQ(capture.texts().size(), 2u);
    EXPECT_TRUE(get("MIX.A|MIX.B", 7, xi, 2));
    EXPECT_TRUE(get("MIX.A|MIX.B", 7, xi, 1));  // a fixed mixing ratio
}

}  // namespace test_solver_map
