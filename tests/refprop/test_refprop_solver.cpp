// REFPROP media through the exported object functions, with the stand-in
// library at the configured place and empty fluid files beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/Globals.h"
#include "framework/SolverMap.h"
#include "libzelmo.h"
#include "refprop/RefpropSolver.h"
#include "refprop/RefpropMediaFixture.h"
#include "refprop/RefpropTestLibrary.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_refprop_solver {

using namespace Vedur;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;
using zelmo_test::RefpropMedia;


// Runs a table of names through create(). The message field has three states: null means accepted,
// a text means refused with that message, and an empty string means refused without any message
// containing "Refprop".
TEST_F(RefpropMedia, AcceptedAndRefusedNames) {
    struct Case {
        const char* name;
        int nc;
        const char* message;  // null: accepted
    };
    // Kept in a named string because the table stores only its c_str() pointer, which must stay
    // valid through the loop.
    const std::string notFound = folder() + "/NOSUCH.FLD not found.";
    const Case cases[] = {
        {"REFPROP.R134A", 1, nullptr},
        {"refprop.r134a", 1, nullptr},  // the name parser upper-cases library and medium
        {"REFPROP.R404A.PPF", 1, nullptr},
        {"REFPROP.NOSUCH", 1, notFound.c_str()},
        {"REFPROP.R134A.TXT", 1, "R134A.TXT not a Refprop FLD file."},
        {"REFPROP.R134A|VEDUR.WATER", 2, "A Refprop fluid cannot be mixed with non-Refprop mediums."},
        {"VEDUR.WATER|REFPROP.R134A", 2, "A Refprop fluid cannot be mixed with non-Refprop mediums."},
        {"REFPROPX.R134A", 1, ""},              // only the exact word
        {"REFPROP.R404A.PPF|REFPROP.R134A", 2, ""},  // a pseudo-pure fluid in a mixture: no REFPROP message
    };
    // One fraction is enough for two components; the second is the remainder, here 1 - 0.5 = 0.5.
    const std::vector<double> xi{0.5};
    for (const Case& c : cases) {
        // Messages accumulate in the capture, so the text of an earlier case could otherwise
        // satisfy or spoil this one.
        capture.clear();
        void* object = create(c.name, xi, c.nc);
        EXPECT_EQ(object != nullptr, c.message == nullptr) << c.name;
        if (c.message && *c.message) {
            EXPECT_TRUE(capture.contains(c.message)) << c.name;
        }
        if (c.message && !*c.message) {
            EXPECT_FALSE(capture.contains("Refprop")) << c.name;
        }
        if (object) destroy(object);
    }
    int nc = 0;
    EXPECT_EQ(Vedur_VLEFluid_isValid("REFPROP.R134A", &nc), 1);
    EXPECT_EQ(nc, 1);
    EXPECT_EQ(Vedur_VLEFluid_isValid("REFPROP.NOSUCH", &nc), 0);
}

TEST_F(RefpropMedia, NoLibraryOrALibraryLackingARoutine) {
    if (zelmo_test::standInOnSearchPath()) GTEST_SKIP();
    TempDir empty;
    // The fluid file is present, so the refusal below can only come from the library that cannot
    // be loaded.
    empty.writeFile("Refprop/R134A.FLD", "");
    Gb_setDataPathCandidates({empty.path()});
    EXPECT_EQ(create("REFPROP.R134A"), nullptr);
    EXPECT_TRUE(capture.contains("Refprop dll at \"" + empty.path() + "/Refprop\" could not be loaded."));

    // The same folder now gets a library that opens but lacks TRNPRPdll. The different message
    // shows that the earlier failed load does not decide this attempt.
    zelmo_test::installStandIn(empty, "notrnprp");
    capture.clear();
    EXPECT_EQ(create("REFPROP.R134A"), nullptr);
    EXPECT_TRUE(capture.contains("Refprop dll at \"" + empty.path() + "/Refprop\" lacks the routine TRNPRPdll."));
}

TEST_F(RefpropMedia, ExtensionAndMixtureFiles) {
    std::vector<std::string> library{"REFPROP"}, medium{"R134A"}, options{""};
    std::vector<double> xi(20, 0.0);
    int n = 1, ncOut = 0, fixed = 0;
    // The name, option, count and fraction arguments are both input and output: on success the
    // call rewrites them for the solver that is built afterwards. Here it only appends the
    // extension.
    ASSERT_TRUE(RefpropSolver::ThisSolverMightBeApplicable(library, medium, options, n, ncOut, xi, fixed, nullptr));
    EXPECT_EQ(medium[0], "R134A.FLD");
    EXPECT_EQ(ncOut, 1);
    EXPECT_EQ(fixed, 0);

    // The layout is two lines of text, a line that starts with the component count, one file name
    // per line, then the fractions. These may be spread over several lines, and words after the
    // count are ignored.
    dir.writeFile("Refprop/TRIO.MIX", "a three-component mixture\nsecond line\n3 components\nPROPANE.FLD\n"
                                      "ISOBUTAN.FLD\nR134A.FLD\n0.2 0.3\n0.5\n");
    medium = {"TRIO.MIX"};
    ASSERT_TRUE(RefpropSolver::ThisSolverMightBeApplicable(library, medium, options, n, ncOut, xi, fixed, nullptr));
    // One medium grows into three. Library names and options grow with it, so that one index still
    // addresses the same component in the three vectors.
    EXPECT_EQ(medium, (std::vector<std::string>{"PROPANE.FLD", "ISOBUTAN.FLD", "R134A.FLD"}));
    EXPECT_EQ(library, (std::vector<std::string>(3, "REFPROP")));
    EXPECT_EQ(options.size(), 3u);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(ncOut, 3);
    // The flag turns to 1 because the composition now comes from the file and not from the caller.
    EXPECT_EQ(fixed, 1);
    // The fractions are written into the caller's array, which has room for 20 components, the
    // largest count a mixture file may give.
    EXPECT_EQ(xi[0], 0.2);
    EXPECT_EQ(xi[1], 0.3);
    EXPECT_EQ(xi[2], 0.5);

    // Through an object: three components in mole fractions.
    void* object = create("REFPROP.TRIO.MIX");
    ASSERT_NE(object, nullptr);
    RefpropSolver* solver = solverOf(object);
    ASSERT_NE(solver, nullptr);
    EXPECT_EQ(solver->nc, 3);
    EXPECT_TRUE(solver->compositionInMoleFractions);
    EXPECT_NEAR(solver->moleFractions[2], 0.5, 1e-15);
    // The components reach SETUPdll in the order of the mixture file, which is also the order of
    // the fractions.
    EXPECT_EQ(std::string(lib->lastArguments("SETUPdll")),
              setupList({"PROPANE.FLD", "ISOBUTAN.FLD", "R134A.FLD"}));

    // Damaged files are refused with the caller's arrays intact.
    const std::string longName(300, 'A');
    const char* damaged[] = {
        "x\ny\n0\n",                                         // no component
        "x\ny\n21\n",                                        // more than 20
        "x\ny\n2\nPROPANE.FLD\nISOBUTAN.FLD\n0.5\n",         // a fraction missing
        "x\ny\n2\nPROPANE.FLD\n",                            // a name missing
        "x\ny\n",                                            // no count
        "",
    };
    std::vector<std::string> files(std::begin(damaged), std::end(damaged));
    // Count and fraction are valid in this file, so only the name of 300 characters can cause the
    // refusal.
    files.push_back("x\ny\n1\n" + longName + "\n1\n");
    for (const std::string& content : files) {
        dir.writeFile("Refprop/BAD.MIX", content);
        library = {"REFPROP"};
        medium = {"BAD.MIX"};
        // The values set here and below differ from what a successful call would write, so even a
        // partly completed update would be noticed.
        options = {"X"};
        std::fill(xi.begin(), xi.end(), 0.125);
        n = 1, ncOut = -7, fixed = 0;
        capture.clear();
        EXPECT_FALSE(RefpropSolver::ThisSolverMightBeApplicable(library, medium, options, n, ncOut, xi, fixed, nullptr));
        EXPECT_TRUE(capture.contains(folder() + "/BAD.MIX is not a valid Refprop mixture file.")) << content;
        EXPECT_EQ(medium, std::vector<std::string>{"BAD.MIX"});
        EXPECT_EQ(options, std::vector<std::string>{"X"});
        EXPECT_EQ(n, 1);
        EXPECT_EQ(ncOut, -7);
        EXPECT_EQ(fixed, 0);
        EXPECT_EQ(xi[0], 0.125);
    }
}

TEST_F(RefpropMedia, PathOptionNamesTheFluidFolderNeverTheLibrary) {
    // Another folder with fluid files and a library of its own.
    TempDir other;
    other.writeFile("R134A.FLD", "");
    other.writeFile("HMX.BNC", "");
    const std::string otherLibrary = other.makeDir("linux64") + "/librefprop.so";
    // This library lacks TRNPRPdll. If PATH decided which library is opened, create() would fail
    // as it does for an incomplete library at the configured place.
    std::filesystem::copy_file(zelmo_test::standInFile("notrnprp"), otherLibrary);

    void* quoted = create("REFPROP.R134A(PATH=\"" + other.path() + "\")");
    ASSERT_NE(quoted, nullptr);
    RefpropSolver* solver = solverOf(quoted);
    EXPECT_EQ(solver->refpropPath, other.path());
    // The solver reads its fluids from the PATH folder while its routines still come from the file
    // under the data path.
    EXPECT_EQ(zelmo_test::fileOf(solver->libraryHandle), library);  // the configured library
    EXPECT_EQ(std::string(lib->lastArguments("SETPATHdll")), other.path());

    // Quoted and unquoted give the same folder (options as the registry
    // hands them over).
    for (const std::string& option : {"PATH=" + other.path(), "PATH=\"" + other.path() + "\""}) {
        const char* libraries[] = {"REFPROP"};
        const char* media[] = {"R134A.FLD"};
        const char* optionTexts[] = {option.c_str()};
        const double xi[] = {1};
        // Building the solver directly bypasses ThisSolverMightBeApplicable, which is why the
        // medium is given with its extension already attached.
        RefpropSolver direct("REFPROP.R134A", libraries, media, optionTexts, xi, 1, 1, 0, nullptr);
        EXPECT_TRUE(direct.usable());
        EXPECT_EQ(direct.refpropPath, other.path()) << option;
    }

    // Without PATH: <data path>/Refprop.
    void* plain = create("REFPROP.R134A");
    EXPECT_EQ(solverOf(plain)->refpropPath, folder());
}

TEST_F(RefpropMedia, SetupOfModelsReferenceStatesAndTriplePoints) {
    void* mixture = create("REFPROP.PROPANE(ETA=VS1)|REFPROP.ISOBUTAN", {0.4}, 2);
    ASSERT_NE(mixture, nullptr);
    EXPECT_EQ(std::string(lib->lastArguments("SETUPdll")), setupList({"PROPANE.FLD", "ISOBUTAN.FLD"}));
    // The model string has one three-letter entry per component: VS1 from the option of propane,
    // then NBS for isobutane, which has no option.
    EXPECT_EQ(std::string(lib->lastArguments("SETMODdll")), "ETA NBS VS1NBS");
    EXPECT_EQ(lib->callCount("SETMODdll"), 1);
    // Per-component triple points and molar masses of a varied composition.
    RefpropSolver* m = solverOf(mixture);
    // In a mixture TT holds the triple point of the single component, so propane shows 85.53 here
    // and not the 90 that the pure fluid gives below.
    EXPECT_EQ(m->TT[0], 85.53);
    EXPECT_EQ(m->TT[1], 113.73);
    EXPECT_NEAR(m->molarMasses[0], 0.044096, 1e-15);
    EXPECT_GT(m->pT[0], 0);
    EXPECT_LT(m->pT[0], 1);  // Pa, far below the triple point of water's pressure
    // Mass fractions 0.4/0.6 in mole fractions.
    const double n1 = 0.4 / 44.096, n2 = 0.6 / 58.122;
    EXPECT_NEAR(m->moleFractions[0], n1 / (n1 + n2), 1e-12);
    EXPECT_NEAR(m->defaultProperties->x[0], n1 / (n1 + n2), 1e-12);

    // The call counter runs on across media, so the check below compares against the count before
    // the pure fluid is created.
    const int setmods = lib->callCount("SETMODdll");
    void* pure = create("REFPROP.PROPANE(REF=NBP,PREOS=1)");
    ASSERT_NE(pure, nullptr);
    EXPECT_EQ(lib->callCount("SETMODdll"), setmods);  // no model option, no SETMOD
    char expected[200];
    // Seventeen significant digits identify a double uniquely, so equal texts mean that the values
    // arrived at SETREFdll unchanged.
    std::snprintf(expected, sizeof expected, "NBP 1 %.17g %.17g %.17g %.17g", -13500.992478319631,
                  -76.43654326603222, 273.15, -1.0);
    EXPECT_EQ(std::string(lib->lastArguments("SETREFdll")), expected);
    EXPECT_EQ(std::string(lib->lastArguments("PREOSdll")), "1");
    // A pure fluid: TT = max(triple point, lower limit of the equation of
    // state), pT the saturation pressure there in Pa.
    RefpropSolver* p = solverOf(pure);
    // Propane's triple point is 85.53, as seen in the mixture, and the lower limit is 90, so the
    // larger value wins.
    EXPECT_EQ(p->TT[0], 90.0);
    double T = 90, pressure = 0, Dl, Dv, xl[20], xv[20], x[20] = {1};
    int kph = 1, ierr = -1;
    char herr[256] = {};
    // Called straight through the table, so it answers for whichever medium was set up last. That
    // is still the pure propane; creating another medium before this line would change the result.
    REFPROP_ROUTINE(lib->table, SATTdll)(&T, x, &kph, &pressure, &Dl, &Dv, xl, xv, &ierr, herr, 255);
    ASSERT_EQ(ierr, 0);
    // The routine returns kPa and the solver keeps Pa, hence the factor 1000. The tolerance is
    // relative, one part in 10^9.
    EXPECT_NEAR(p->pT[0], pressure * 1000, 1e-9 * pressure * 1000);
    EXPECT_NEAR(p->defaultProperties->M, 0.044096, 1e-15);
    EXPECT_TRUE(p->transportPropertiesAvailable);

    // "NUL" conductivity, and pseudo-pure fluids without transport.
    void* notcx = create("REFPROP.NOTCX");
    ASSERT_NE(notcx, nullptr);
    // The object is still created; only its transport properties are marked as unavailable.
    EXPECT_FALSE(solverOf(notcx)->transportPropertiesAvailable);
    void* ppf = create("REFPROP.R404A.PPF");
    ASSERT_NE(ppf, nullptr);
    EXPECT_TRUE(solverOf(ppf)->isPseudoPureFluid);
    EXPECT_FALSE(solverOf(ppf)->transportPropertiesAvailable);
    EXPECT_FALSE(solverOf(ppf)->surfaceTensionAvailable);
    // The flag in the property record has to follow the solver's, so that surface tension is not
    // requested for this fluid.
    EXPECT_FALSE(solverOf(ppf)->defaultProperties->computeSurfaceTension);
}

TEST_F(RefpropMedia, SwitchingBetweenMediaSetsREFPROPUpOncePerSwitch) {
    void* a = create("REFPROP.R134A");
    ASSERT_NE(a, nullptr);
    RefpropSolver* solverA = solverOf(a);
    EXPECT_EQ(ActiveRefpropSolver, solverA);
    RefrigerantProperties* recordA = solverA->defaultProperties;
    // Copies, not references: the record itself passes through the switch below and is compared
    // with these values afterwards.
    const std::vector<double> xBefore = recordA->x;
    const double MBefore = recordA->M;
    EXPECT_EQ(xBefore[0], 1);
    EXPECT_NEAR(MBefore, 0.102032, 1e-15);
    // Taken after the first medium is set up, so the checks below count only the switches: one for
    // creating the second medium and one for returning to the first.
    const int setups = lib->callCount("SETUPdll");

    void* b = create("REFPROP.PROPANE");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ActiveRefpropSolver, solverOf(b));
    EXPECT_EQ(lib->callCount("SETUPdll"), setups + 1);
    // Asking for the first medium while the second is active forces a new setup with the first
    // medium's files.
    solverA->checkCurrentMedium(recordA);
    EXPECT_EQ(lib->callCount("SETUPdll"), setups + 2);
    EXPECT_EQ(std::string(lib->lastArguments("SETUPdll")), setupList({"R134A.FLD"}));
    // Exact equality is intended: switching back must not renormalise or recompute the stored
    // composition and molar mass.
    EXPECT_EQ(recordA->x, xBefore);
    EXPECT_EQ(recordA->M, MBefore);
    EXPECT_EQ(RefpropSolverList.size(), 2u);

    // Destroying the last object of the active medium deletes its solver.
    destroy(a);
    EXPECT_EQ(ActiveRefpropSolver, nullptr);
    EXPECT_EQ(RefpropSolverList.size(), 1u);
    RefpropSolver* survivor = solverOf(b);
    // With no active solver the library still holds the setup of the deleted medium, so the
    // survivor must set it up again before use.
    survivor->checkCurrentMedium(survivor->defaultProperties);
    EXPECT_EQ(ActiveRefpropSolver, survivor);
    EXPECT_EQ(std::string(lib->lastArguments("SETUPdll")), setupList({"PROPANE.FLD"}));
}

TEST_F(RefpropMedia, ModelSetupFailuresAreReportedWithTheLibrarysText) {
    lib->failNext("SETMODdll", 1, 5, "model refused");
    // The TCX option is needed because SETMODdll is not called without a model option. The refused
    // model is reported as a message, yet the object is still created.
    void* modelled = create("REFPROP.PROPANE(TCX=TC1)");
    ASSERT_NE(modelled, nullptr);
    EXPECT_TRUE(capture.contains("Refprop Error Message:\nmodel refused"));
}

TEST_F(RefpropMedia, OverlongPathsAreRefusedNotCut) {
    // The path has 301 characters counting the slash. A silently shortened one would name a
    // different folder, so the call has to fail instead.
    std::vector<std::string> library{"REFPROP"}, medium{"R134A"}, options{"PATH=/" + std::string(300, 'A')};
    std::vector<double> xi(20, 0.0);
    int n = 1, ncOut = 0, fixed = 0;
    EXPECT_FALSE(RefpropSolver::ThisSolverMightBeApplicable(library, medium, options, n, ncOut, xi, fixed, nullptr));
    EXPECT_TRUE(capture.contains("Refprop path or component list too long: /AAAA"));
    // The name has not gained its .FLD extension, so the refusal leaves the caller's medium as it
    // was.
    EXPECT_EQ(medium[0], "R134A");
}

// Two threads switch between two media; inside the lock each one always sees
// the library set up for its own medium.
TEST_F(RefpropMedia, TheLockKeepsASetupWithItsSolver) {
    void* a = create("REFPROP.R134A");
    void* b = create("REFPROP.PROPANE");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Atomic because both threads may increment it. The threads only count, and the result is
    // checked once after both have joined.
    std::atomic<int> mismatches{0};
    const auto work = [&](RefpropSolver* solver, const std::string& files) {
        for (int i = 0; i < 200; ++i) {
            // The lock is held to the end of the iteration, so the switch and the comparison after
            // it form one unit. Released in between, it would let the other thread set up its own
            // medium before the comparison.
            RefpropLock lock;
            if (ActiveRefpropSolver != solver) solver->checkCurrentMedium(solver->defaultProperties);
            // Both the files last passed to SETUPdll and the active pointer are compared, since
            // either could be right while the other belongs to the other medium.
            if (lib->lastArguments("SETUPdll") != files || ActiveRefpropSolver != solver) ++mismatches;
        }
    };
    std::thread first(work, solverOf(a), setupList({"R134A.FLD"}));
    std::thread second(work, solverOf(b), setupList({"PROPANE.FLD"}));
    first.join();
    second.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST_F(RefpropMedia, TheExtensionIsPartOfTheRegistryKey) {
    void* bare = create("REFPROP.R134A");
    void* full = create("REFPROP.R134A.FLD");
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(full, nullptr);
    // The bare name gains .FLD before the lookup, so both spellings lead to the same key and share
    // a solver.
    EXPECT_EQ(solverOf(bare), solverOf(full));  // one solver for both names
    EXPECT_EQ(RefpropSolverList.size(), 1u);
    bool found = false;
    // A result of 0 means the key starts with this text. The opening parenthesis right after .FLD
    // rules out a longer medium name.
    for (const std::string& key : SolverMap::keys()) found = found || key.find("REFPROP.R134A.FLD(") == 0;
    EXPECT_TRUE(found);
}

}  // namespace test_refprop_solver
