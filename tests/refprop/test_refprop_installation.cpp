// REFPROP media with the libraries and installations users have: a library
// without the optional PHFL1Qrndll, routine names as Fortran builds export
// them, a setup that fails, a REFPROP folder laid out as an installation,
// names that would lead out of the REFPROP folder, and the library's
// blank-padded message texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "refprop/RefpropFiles.h"
#include "refprop/RefpropMediaFixture.h"
#include "zelmo/vle_functions.h"

namespace test_refprop_installation {

using namespace Vedur;
using zelmo_test::RefpropMedia;
using zelmo_test::StandIn;
using zelmo_test::TempDir;

namespace {

// A text as a Fortran library returns it: blank-padded to the 255 characters
// of the message buffer.
const std::string kText = "[INJECTED] the library's own words";
const std::string kPadded = kText + std::string(255 - kText.size(), ' ');

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string canonical(const std::string& path) {
    std::unique_ptr<char, void (*)(void*)> resolved(realpath(path.c_str(), nullptr), std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

// A data folder whose REFPROP folder holds a build of the stand-in, the
// stand-in's fluid files and the mixing file side by side; the file of the
// library.
std::string installFlat(const TempDir& d, const char* variant) {
    const std::string file = zelmo_test::installStandIn(d, variant);
    for (const char* f : {"R134A.FLD", "PROPANE.FLD", "ISOBUTAN.FLD", "R404A.PPF"})
        d.writeFile(std::string("Refprop/") + f, "");
    d.writeFile("Refprop/DUO.MIX", "two fluids\n\n2\nPROPANE.FLD\nISOBUTAN.FLD\n0.3 0.7\n");
    return file;
}

struct Medium {
    const char* name;
    std::vector<double> xi;
    int nc;
};
const Medium kPure{"REFPROP.R134A", {}, 1};
const Medium kMixture{"REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2};

// Results of a run of (p, h) states and the routines it called.
struct StateRun {
    std::vector<double> values;
    std::string calls;
};

// Pressures of the runs and the enthalpies taken at each, relative to the
// bubble and dew enthalpies: compressed liquid, two phases, vapour.
const double kPressures[] = {3e5, 1.5e6};
const double kEnthalpyPositions[] = {-0.8, -0.01, 0.25, 0.75, 1.01, 1.6};

class RefpropBuilds : public RefpropMedia {
protected:
    // (p, h) states of a medium on one object: T, d and s of each, and the
    // routines called for them (after the object is made and the bubble and
    // dew enthalpies are known). The object is destroyed with its solver, so
    // that a medium of the same name is made anew from another library.
    StateRun phStates(const Medium& m, StandIn& hooks) {
        StateRun run;
        void* object = create(m.name, m.xi, m.nc);
        EXPECT_NE(object, nullptr) << m.name;
        if (!object) return run;
        const double* xi = m.xi.empty() ? nullptr : m.xi.data();
        std::vector<double> enthalpies;
        for (double p : kPressures) {
            const double hb = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, xi, object);
            const double hd = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, xi, object);
            for (double f : kEnthalpyPositions) enthalpies.push_back(hb + f * (hd - hb));
        }
        hooks.takeCallSequence();
        size_t k = 0;
        for (double p : kPressures) {
            for (size_t j = 0; j < std::size(kEnthalpyPositions); ++j, ++k) {
                const double h = enthalpies[k];
                run.values.push_back(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, xi, object));
                run.values.push_back(Vedur_VLEFluidObjectFunctions_density_phxi(p, h, xi, object));
                run.values.push_back(Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, xi, object));
            }
        }
        run.calls = hooks.takeCallSequence();
        destroy(object);
        return run;
    }

    // The same states with the fixture's complete stand-in.
    StateRun reference(const Medium& m) { return phStates(m, *lib); }

    // Makes the folder d, with a build of the stand-in, the data path.
    std::unique_ptr<StandIn> useVariant(const TempDir& d, const char* variant) {
        const std::string file = installFlat(d, variant);
        Gb_setDataPathCandidates({d.path()});
        return std::make_unique<StandIn>(file);
    }
};

void expectSameValues(const StateRun& a, const StateRun& b, double tolerance, const char* what) {
    ASSERT_EQ(a.values.size(), b.values.size()) << what;
    for (size_t i = 0; i < a.values.size(); ++i) {
        EXPECT_GT(std::fabs(b.values[i]), 0) << what << " " << i;
        EXPECT_LE(std::fabs(a.values[i] - b.values[i]), tolerance * std::fabs(b.values[i]))
            << what << " " << i << ": " << a.values[i] << " against " << b.values[i];
    }
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
    return s;
}

}  // namespace

// Without PHFL1Qrndll the (p, h) chain starts with PHFL1dll: the same states,
// and PHFL1dll wherever the complete library is asked for PHFL1Qrndll.
TEST_F(RefpropBuilds, WithoutTheOptionalRoutine) {
    for (const Medium* m : {&kPure, &kMixture}) {
        const StateRun complete = reference(*m);
        ASSERT_NE(complete.calls.find("PHFL1Qrndll"), std::string::npos) << m->name;
        TempDir other;
        std::unique_ptr<StandIn> hooks = useVariant(other, "noqrn");
        ASSERT_EQ(hooks->table[RefpropRoutine::PHFL1Qrndll], nullptr);
        const StateRun without = phStates(*m, *hooks);
        expectSameValues(without, complete, 1e-10, m->name);
        EXPECT_EQ(without.calls, replaceAll(complete.calls, "PHFL1Qrndll", "PHFL1dll")) << m->name;
        Gb_setDataPathCandidates({dir.path()});
    }
}

// Routine names as Fortran builds export them: the same results, and one log
// line per load of the library naming the spelling. A library lacking a
// required routine in every spelling is refused, naming it.
TEST_F(RefpropBuilds, RoutineNamesOfFortranBuilds) {
    Gb_set_debug_level(15);
    const StateRun pure = reference(kPure), mixture = reference(kMixture);
    const struct {
        const char* variant;
        const char* spelling;
    } builds[] = {{"lowerunderscore", "setupdll_"}, {"upper", "SETUPDLL"}};
    for (const auto& build : builds) {
        SCOPED_TRACE(build.variant);
        TempDir other;
        std::unique_ptr<StandIn> hooks = useVariant(other, build.variant);
        ASSERT_NE(hooks->table[RefpropRoutine::SETUPdll], nullptr);
        EXPECT_EQ(hooks->table.spellings[0], build.variant[0] == 'l' ? RefpropSpelling::LowerUnderscore
                                                                     : RefpropSpelling::Upper);
        capture.clear();
        expectSameValues(phStates(kPure, *hooks), pure, 1e-12, "pure");
        expectSameValues(phStates(kMixture, *hooks), mixture, 1e-12, "mixture");
        const std::string line = "routines found as " + std::string(build.spelling) + "\n";
        // Each medium was made after the other was gone: two loads.
        EXPECT_EQ(capture.count(line), 2);
        EXPECT_EQ(capture.count("routines found as"), 2);
        // Two media at once share one load.
        capture.clear();
        void* a = create(kPure.name);
        void* b = create(kMixture.name, kMixture.xi, kMixture.nc);
        EXPECT_NE(a, nullptr);
        EXPECT_NE(b, nullptr);
        EXPECT_EQ(capture.count(line), 1);
        destroy(a);
        destroy(b);
        Gb_setDataPathCandidates({dir.path()});
    }

    TempDir lacking;
    useVariant(lacking, "lowernotrnprp");
    capture.clear();
    EXPECT_EQ(create(kPure.name), nullptr);
    // (The refusal's message; with log lines on, the construction's own line too.)
    EXPECT_EQ(capture.count("could not be instantiated: Refprop dll at \"" + lacking.path() +
                            "/Refprop\" lacks the routine TRNPRPdll."),
              1);
    Gb_set_debug_level(11);
}

// A REFPROP setup that fails refuses the medium: no object, no valid medium,
// one message with the medium's name and the library's text without its
// padding, no solver left active; a medium made afterwards works.
TEST_F(RefpropBuilds, AMediumREFPROPCannotSetUpIsRefused) {
    void* before = create("REFPROP.PROPANE");
    ASSERT_NE(before, nullptr);
    const size_t solvers = RefpropSolverList.size();
    const auto expectRefused = [&](const std::string& text) {
        capture.clear();
        EXPECT_EQ(create(kPure.name), nullptr);
        int nc = -1;
        EXPECT_EQ(Vedur_VLEFluid_isValid(kPure.name, &nc), 0);
        EXPECT_EQ(ActiveRefpropSolver, nullptr);
        EXPECT_EQ(RefpropSolverList.size(), solvers);
        int messages = 0;
        for (const std::string& m : capture.texts()) {
            if (m.find(text) == std::string::npos) continue;
            ++messages;
            EXPECT_NE(m.find(kPure.name), std::string::npos) << m;
            EXPECT_TRUE(endsWith(m, text + ". No result is computed.\n")) << m;
        }
        EXPECT_EQ(messages, 2);  // one each for the object and the medium check
    };

    // Injected at construction, into the complete library.
    lib->failNext("SETUPdll", 2, 101, kPadded.c_str());
    expectRefused(kText);
    void* after = create(kPure.name);
    ASSERT_NE(after, nullptr);
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_temperature_phxi(1e6, 4e5, nullptr, after), 0);

    // A library whose SETUP always fails.
    destroy(after);
    TempDir other;
    useVariant(other, "setupfails");
    expectRefused("[SETUP error 199] this build of the stand-in sets nothing up");
    Gb_setDataPathCandidates({dir.path()});
    after = create(kPure.name);
    ASSERT_NE(after, nullptr);
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_temperature_phxi(1e6, 4e5, nullptr, after), 0);
}

// A setup that fails on a switch between media makes that call -1 with one
// message; the next call sets REFPROP up again and gives the right values.
TEST_F(RefpropBuilds, ASetupFailingOnASwitchFailsThatCallOnly) {
    void* other = create("REFPROP.PROPANE");
    ASSERT_NE(other, nullptr);
    const auto activateOther = [&] { ASSERT_TRUE(solverOf(other)->checkCurrentMedium(record(other))); };
    struct Case {
        Medium medium;
        double p, h;
    };
    const Case cases[] = {{kPure, 1e6, 4.1e5}, {kPure, 2e5, 2e5}, {kMixture, 1e6, 5e5}, {kMixture, 5e5, 1e5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.medium.name) + " at " + std::to_string(c.h));
        const double* xi = c.medium.xi.empty() ? nullptr : c.medium.xi.data();
        // Expected values from an object that never met a failure.
        void* fresh = create(c.medium.name, c.medium.xi, c.medium.nc);
        ASSERT_NE(fresh, nullptr);
        const double T = Vedur_VLEFluidObjectFunctions_temperature_phxi(c.p, c.h, xi, fresh);
        const double d = Vedur_VLEFluidObjectFunctions_density_phxi(c.p, c.h, xi, fresh);
        const double Tb = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(c.p, xi, fresh);
        destroy(fresh);

        // An object used before, and one made while the setup fails.
        void* used = create(c.medium.name, c.medium.xi, c.medium.nc);
        ASSERT_NE(used, nullptr);
        EXPECT_GT(Vedur_VLEFluidObjectFunctions_temperature_phxi(3e5, 3e5, xi, used), 0);
        activateOther();
        capture.clear();
        lib->failNext("SETUPdll", 1, 101, kPadded.c_str());
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_temperature_phxi(c.p, c.h, xi, used), -1);
        EXPECT_EQ(capture.count(kText), 1);
        EXPECT_EQ(ActiveRefpropSolver, nullptr);
        activateOther();
        lib->failNext("SETUPdll", 1, 101, kPadded.c_str());
        void* made = create(c.medium.name, c.medium.xi, c.medium.nc);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(capture.count(kText), 2);
        for (void* object : {used, made}) {
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_phxi(c.p, c.h, xi, object), T, 1e-9 * T);
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_density_phxi(c.p, c.h, xi, object), d, 1e-9 * d);
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(c.p, xi, object), Tb, 1e-9 * Tb);
            activateOther();
        }
        EXPECT_EQ(capture.count(kText), 2);
        destroy(used);
        destroy(made);
    }

    // A name-based call likewise.
    const double T = Vedur_VLEFluidFunctions_temperature_phxi(1e6, 4.1e5, nullptr, kPure.name, 1);
    ASSERT_GT(T, 0);
    activateOther();
    lib->failNext("SETUPdll", 1, 101, kPadded.c_str());
    EXPECT_EQ(Vedur_VLEFluidFunctions_temperature_phxi(1e6, 4.2e5, nullptr, kPure.name, 1), -1);
    EXPECT_NEAR(Vedur_VLEFluidFunctions_temperature_phxi(1e6, 4.1e5, nullptr, kPure.name, 1), T, 1e-9 * T);
}

// Messages of failed routines end with the library's text, cut at its first
// zero and without its padding.
TEST_F(RefpropBuilds, LibraryTextsWithoutTheirPadding) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> failures;  // routine, calls to fail
        std::function<double(void*)> call;
    };
    const std::vector<Case> cases = {
        {"saturation at p", {{"SATPdll", 1}},
         [](void* o) { return Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(1.1e6, nullptr, o); }},
        {"(p, T)", {{"TPRHOdll", 2}},
         [](void* o) { return Vedur_VLEFluidObjectFunctions_density_pTxi(1.2e6, 250, nullptr, o); }},
        // (The saturated phases' calls and the state's own.)
        {"transport", {{"TRNPRPdll", 3}},
         [](void* o) { return Vedur_VLEFluidObjectFunctions_thermalConductivity_pTxi(1.3e5, 300, nullptr, o); }},
        {"(p, h) flashes", {{"PHFL1Qrndll", 1}, {"PHFL1dll", 2}, {"PHFLSHdll", 1}},
         [](void* o) { return Vedur_VLEFluidObjectFunctions_temperature_phxi(1.4e5, 2e4, nullptr, o); }},
    };
    void* object = create(kPure.name, {}, 1, 1);
    ASSERT_NE(object, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& f : c.failures) lib->failNext(f.first, f.second, 3, kPadded.c_str());
        capture.clear();
        c.call(object);
        EXPECT_EQ(capture.count(kText), 1);
        // (A reason kept for a value the call asks for holds the text in
        // parentheses; the error of a failed call ends with its inputs.)
        for (const std::string& m : capture.texts())
            if (m.find(kText) != std::string::npos) {
                EXPECT_TRUE(endsWith(m, kText + "\n") || m.find(kText + ")") != std::string::npos ||
                            m.find(kText + ". Inputs: ") != std::string::npos)
                    << m;
            }
        for (const auto& f : c.failures) lib->failNext(f.first, 0, 0, "");
    }
}

namespace {

// The REFPROP folder of d laid out as an installation: the library in
// linux64, fluid files and the mixing file in a fluids folder, mixture files
// in a mixtures folder, folder names in upper or lower case and file names
// in either.
void installLayout(const TempDir& d, bool upperFolders) {
    zelmo_test::installStandIn(d, "full", false);
    const std::string fluids = upperFolders ? "Refprop/FLUIDS/" : "Refprop/fluids/";
    for (const char* f : {"r134a.fld", "PROPANE.FLD", "Isobutan.Fld", "r404a.ppf"}) d.writeFile(fluids + f, "");
    d.writeFile(fluids + (upperFolders ? "HMX.BNC" : "hmx.bnc"), "");
    d.writeFile(upperFolders ? "Refprop/MIXTURES/duo.mix" : "Refprop/mixtures/DUO.MIX",
                "two fluids\n\n2\npropane.fld\nISOBUTAN.FLD\n0.3 0.7\n");
}

// Every entry of a SETUP file list and the mixing file lie inside folder.
void expectInside(const std::string& folder, const std::string& list, const std::string& mixing) {
    const std::string root = canonical(folder) + "/";
    std::vector<std::string> files{mixing.substr(0, mixing.find(' '))};
    std::istringstream entries(list);
    for (std::string entry; std::getline(entries, entry, '|');) files.push_back(entry);
    EXPECT_GE(files.size(), 2u);
    for (const std::string& file : files) {
        EXPECT_EQ(file.compare(0, root.size(), root), 0) << file;
        EXPECT_EQ(canonical(file), file);
    }
}

}  // namespace

// Pure, pseudo-pure, listed-mixture and mixture-file media from a REFPROP
// folder laid out as an installation, as the data path's and through PATH=.
TEST_F(RefpropBuilds, AnInstallationsLayout) {
    struct Case {
        const char* name;
        std::vector<double> xi;
        int nc;
    };
    const Case media[] = {{"REFPROP.R134A", {}, 1},
                          {"REFPROP.R404A.PPF", {}, 1},
                          {"REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2},
                          {"REFPROP.DUO.MIX", {}, 1}};
    // Reference densities from the fixture's flat folder.
    dir.writeFile("Refprop/DUO.MIX", "two fluids\n\n2\nPROPANE.FLD\nISOBUTAN.FLD\n0.3 0.7\n");
    std::vector<double> expected;
    for (const Case& m : media) {
        void* object = create(m.name, m.xi, m.nc);
        ASSERT_NE(object, nullptr) << m.name;
        expected.push_back(Vedur_VLEFluidObjectFunctions_density_pTxi(2e5, 330, m.xi.data(), object));
        destroy(object);
    }
    for (bool upperFolders : {true, false}) {
        for (bool pathOption : {false, true}) {
            SCOPED_TRACE(std::string(upperFolders ? "FLUIDS" : "fluids") + (pathOption ? " through PATH=" : ""));
            TempDir installation;
            installLayout(installation, upperFolders);
            const std::string folder = installation.path() + "/Refprop";
            // Through PATH= the library is still the data path's.
            std::unique_ptr<StandIn> own;
            StandIn* hooks = lib.get();
            if (!pathOption) {
                Gb_setDataPathCandidates({installation.path()});
                own = std::make_unique<StandIn>(folder + "/linux64/librefprop.so");
                hooks = own.get();
            }
            for (size_t i = 0; i < std::size(media); ++i) {
                std::string name = media[i].name;
                // The option on the first component.
                if (pathOption) name.insert(std::min(name.find('|'), name.size()), "(PATH=\"" + folder + "\")");
                SCOPED_TRACE(name);
                void* object = create(name, media[i].xi, media[i].nc);
                ASSERT_NE(object, nullptr);
                EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_density_pTxi(2e5, 330, media[i].xi.data(), object),
                            expected[i], 1e-12 * expected[i]);
                const std::string files = hooks->lastArguments("SETUPdll");
                expectInside(folder, files, hooks->lastArguments("SETUPdll/mixing"));
                destroy(object);
            }
            Gb_setDataPathCandidates({dir.path()});
        }
    }
}

// Names that would lead out of the REFPROP folder are refused as not found,
// and never reach the library.
TEST_F(RefpropBuilds, NamesLeadingOutOfTheFolder) {
    TempDir outside;
    const std::string target = outside.writeFile("LINKED.FLD", "");
    dir.makeDir("Refprop/FLUIDS");
    ASSERT_EQ(symlink(target.c_str(), (folder() + "/FLUIDS/LINKED.FLD").c_str()), 0);
    dir.writeFile("Refprop/EVIL.MIX", "escapes\n\n2\nR134A.FLD\n../../etc/passwd\n0.5 0.5\n");
    dir.writeFile("Refprop/ABSOLUTE.MIX", "escapes\n\n1\n/etc/passwd\n1\n");

    // The test itself, with the names as they reach it.
    const char* names[] = {"../R134A.FLD", "/etc/passwd", "A/B.FLD",  "A\\B.FLD",
                           "..",           "LINKED.FLD",  "EVIL.MIX", "ABSOLUTE.MIX"};
    for (const char* name : names) {
        std::vector<std::string> library{"REFPROP"}, medium{name}, options{""};
        std::vector<double> xi(20, 0.0);
        int n = 1, ncOut = 0, fixed = 0;
        capture.clear();
        EXPECT_FALSE(RefpropSolver::ThisSolverMightBeApplicable(library, medium, options, n, ncOut, xi, fixed, nullptr))
            << name;
        EXPECT_EQ(capture.count(" not found.\n"), 1) << name;
        if (std::string(name) == "EVIL.MIX") {
            EXPECT_TRUE(capture.contains(folder() + "/../../etc/passwd not found."));
        }
    }

    // Medium names: a message, no medium, no setup.
    const int setups = lib->callCount("SETUPdll");
    for (const char* name : {"REFPROP.../R134A", "REFPROP./etc/passwd", "REFPROP.A/B.FLD", "REFPROP.LINKED",
                             "REFPROP.EVIL.MIX", "REFPROP.ABSOLUTE.MIX"}) {
        capture.clear();
        EXPECT_EQ(create(name), nullptr) << name;
        EXPECT_FALSE(capture.texts().empty()) << name;
    }
    EXPECT_EQ(lib->callCount("SETUPdll"), setups);
    EXPECT_EQ(lib->callCount("SETPATHdll"), 0);
}

// Random names against a folder with links out of it: whatever is found is a
// regular file inside the folder, reached by a plain name.
TEST(RefpropFiles, RandomNamesFindOnlyFilesInsideTheFolder) {
    TempDir d, outside;
    const std::string folder = d.makeDir("Refprop");
    d.writeFile("Refprop/A.FLD", "");
    d.writeFile("Refprop/fluids/b.fld", "");
    d.writeFile("Refprop/MIXTURES/A.MIX", "");
    d.makeDir("Refprop/fluids/A.PPF");  // a folder, not a file
    outside.writeFile("C.FLD", "");
    outside.writeFile("FLUIDS/D.FLD", "");
    ASSERT_EQ(symlink((outside.path() + "/C.FLD").c_str(), (folder + "/fluids/C.FLD").c_str()), 0);
    ASSERT_EQ(symlink((folder + "/A.FLD").c_str(), (folder + "/fluids/E.FLD").c_str()), 0);
    ASSERT_EQ(symlink(outside.path().c_str(), (folder + "/OUT").c_str()), 0);
    const std::string root = canonical(folder) + "/";
    const char* const pieces[] = {"A", "a", "b", "C", "D", "E", ".FLD", ".fld", ".MIX", ".mix", ".PPF", "/",
                                  "\\", "..", ".", "fluids/", "OUT/", "MIXTURES/"};
    std::srand(92);
    int found = 0;
    for (int k = 0; k < 3000; ++k) {
        std::string name;
        const int length = std::rand() % 5;
        for (int i = 0; i < length; ++i) name += pieces[std::rand() % std::size(pieces)];
        const std::string file = findRefpropFile(folder, name);
        if (file.empty()) continue;
        ++found;
        EXPECT_TRUE(isPlainRefpropName(name)) << name;
        EXPECT_EQ(file.compare(0, root.size(), root), 0) << name << " -> " << file;
        EXPECT_EQ(canonical(file), file) << name;
    }
    EXPECT_GT(found, 0);
    // Exact and case-blind names, links inside the folder; not folders or links out of it.
    EXPECT_EQ(findRefpropFile(folder, "a.fld"), root + "A.FLD");
    EXPECT_EQ(findRefpropFile(folder, "B.FLD"), root + "fluids/b.fld");
    EXPECT_EQ(findRefpropFile(folder, "E.FLD"), root + "A.FLD");
    EXPECT_EQ(findRefpropFile(folder, "a.mix"), root + "MIXTURES/A.MIX");
    for (const char* refused : {"A.PPF", "C.FLD", "D.FLD", "OUT/C.FLD", "", "fluids", "A.MIX/.."})
        EXPECT_EQ(findRefpropFile(folder, refused), "") << refused;
}

}  // namespace test_refprop_installation
