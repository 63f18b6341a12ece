// Option words of medium names: an unknown word or an unreadable value is
// reported once when the medium is built and ignored (the medium then
// behaves as without it); a value that leaves no sound medium refuses the
// medium, which stays invalid (isValid 0, no object, -1 and a message per
// call).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "framework/Messages.h"
#include "framework/OptionParser.h"
#include "framework/SolverClassTable.h"
#include "liquid/Liquid_SimpleOil.h"
#include "libzelmo.h"
#include "base/Messages.h"
#include "framework/Globals.h"
#include "refprop/RefpropTestLibrary.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_option_words {

namespace {

using zelmo_test::MessageCapture;

struct OptionCase {
    const char* what;
    const char* name;     // with the option
    const char* plain;    // the same medium without it (null: refused)
    const char* message;  // expected once, at the first use
    int condensingIndex = 0;  // the moist-air names: 1, with nc 2
    int nc = 1;               // VLE mixtures: 2, with xi {0.3}
};

const char* const kLinear =
    "INTERPOLATION.CREATELINEAR(MEDIUMNAME=VEDUR.R134A,P=[2E5:5E6:8],H=[1E5:5E5:20],NSTEPSAT=10";

// The reported-and-ignored cases, with a value that must equal the plain
// medium's.
const OptionCase kVle[] = {
    {"unknown word", "R134A(NOSUCHWORD)", "R134A", "The option \"NOSUCHWORD\" of VEDUR.R134A is not known"},
    {"value of no reference state", "R134A(REF=NOSUCH)", "R134A",
     "The option \"REF=NOSUCH\" of VEDUR.R134A takes one of IIR|NBP|TRP|ASHRAE|OT0|OTH"},
    {"unreadable general value", "R134A(SMOOTHDENSITY=MAYBE)", "R134A",
     "The option \"SMOOTHDENSITY=MAYBE\" of VEDUR.R134A takes one of TRUE|FALSE"},
    {"real-time medium", "RUVEZOV.R134A(FAST)", "RUVEZOV.R134A", "The option \"FAST\" of RUVEZOV.R134A is not known"},
    {"cubic: unknown word", "VDIWA2006.METHANE(NOSUCH)", "VDIWA2006.METHANE",
     "The option \"NOSUCH\" of VDIWA2006.METHANE is not known"},
    {"cubic: no such equation", "VDIWA2006.METHANE(EOS=XYZ)", "VDIWA2006.METHANE",
     "The option \"EOS=XYZ\" of VDIWA2006.METHANE takes one of PR|SRK|RK|VDW"},
    // A REF= without a rule keeps the ideal-gas zero points, as REF=NONE.
    {"cubic: no such reference state", "VDIWA2006.METHANE(REF=XYZ)", "VDIWA2006.METHANE(REF=NONE)",
     "names none of IIR, NBP, SATP, STP, NONE; the ideal-gas zero points are used"},
    {"cubic: reference state out of reach", "VDIWA2006.NITROGEN(REF=IIR)", "VDIWA2006.NITROGEN(REF=NONE)",
     "cannot be reached for this medium; the ideal-gas zero points are used"},
    // A REFERENCESTATE= asks for the gas models' zero points, as REF=NONE.
    {"cubic: the gas models' reference state", "VDIWA2006.METHANE(REFERENCESTATE=ABC)", "VDIWA2006.METHANE(REF=NONE)",
     "The option REFERENCESTATE= of METHANE takes a number from 0 to 6"},
    {"cubic: equation on a later component", "VDIWA2006.METHANE|VDIWA2006.ETHANE(EOS=SRK)",
     "VDIWA2006.METHANE|VDIWA2006.ETHANE",
     "The option \"EOS=SRK\" of VDIWA2006.ETHANE is not supported on a component of the mixture", 0, 2},
    {"oil: unreadable choice", "VEDUR.OIL_THOME(SATCURVE=ABC)|VEDUR.R134A", "VEDUR.OIL_THOME|VEDUR.R134A",
     "The option \"SATCURVE=ABC\" of VEDUR.OIL_THOME takes a decimal number", 0, 2},
    {"oil: choice out of range", "VEDUR.OIL_THOME(REDUCTIONCURVE=9)|VEDUR.R134A", "VEDUR.OIL_THOME|VEDUR.R134A",
     "REDUCTIONCURVE=9 is not one of 0 to 4; 3 is used", 0, 2},
    {"oil: number option of its liquid", "VEDUR.OIL_THOME(MEDIUMNAME=VEDUR.SIMPLEOIL(RHO_EXP=NAN))|VEDUR.R134A",
     "VEDUR.OIL_THOME|VEDUR.R134A", "The option \"RHO_EXP=NAN\" of VEDUR.SIMPLEOIL takes a decimal number", 0, 2},
    {"oil: the refrigerant's options", "VEDUR.OIL_THOME|VEDUR.R134A(REF=NBP)", "VEDUR.OIL_THOME|VEDUR.R134A",
     "The option \"REF=NBP\" of VEDUR.R134A is not supported on a component of the mixture", 0, 2},
    {"Cavestri: flag value", "VEDUR.OIL_CAVESTRI(MIRROREXTRAPOLATION=MAYBE)|VEDUR.R1234YF",
     "VEDUR.OIL_CAVESTRI|VEDUR.R1234YF", "The option \"MIRROREXTRAPOLATION=MAYBE\" of VEDUR.OIL_CAVESTRI takes one of",
     0, 2},
    {"water-ammonia", "VEDUR.WATER(FAST)|VEDUR.AMMONIA", "VEDUR.WATER|VEDUR.AMMONIA",
     "The option \"FAST\" of VEDUR.WATER is not known", 0, 2},
};

// Table media: grammars that refuse unknown words check them themselves;
// the values of the general words are checked for every kind.
const std::string kTable[][3] = {
    {std::string(kLinear) + ",SMOOTHDENSITY=MAYBE)", std::string(kLinear) + ")",
     "The option \"SMOOTHDENSITY=MAYBE\" of INTERPOLATION.CREATELINEAR takes one of TRUE|FALSE"},
    {"INTERPOLATION.CREATESPLINE(P=[1E5:3E6:20],H=[1E5:5E5:30],NSTEPSAT=30,MEDIUMNAME=VEDUR.R134A,FAST)",
     "INTERPOLATION.CREATESPLINE(P=[1E5:3E6:20],H=[1E5:5E5:30],NSTEPSAT=30,MEDIUMNAME=VEDUR.R134A)",
     "The option \"FAST\" of INTERPOLATION.CREATESPLINE is not known"},
};

const OptionCase kGas[] = {
    {"exhaust-gas word", "VOVODEZO.EXHAUSTGAS(LAMBDA=1.5,NOSUCH=3)", "VOVODEZO.EXHAUSTGAS(LAMBDA=1.5)",
     "The option \"NOSUCH=3\" of VOVODEZO.EXHAUSTGAS is not known"},
    {"unreadable reference state", "VEDUR.DRYAIR(REFERENCESTATE=ABC)", "VEDUR.DRYAIR",
     "The option REFERENCESTATE= of DRYAIR takes a number from 0 to 6"},
    {"options of the moist-air name", "VOVODEZO.MOISTAIR(FAST)", "VOVODEZO.MOISTAIR",
     "The option \"FAST\" of VOVODEZO.MOISTAIR is not known", 1},
    {"unknown word of a gas", "VEDUR.DRYAIR(FAST)", "VEDUR.DRYAIR", "The option \"FAST\" of VEDUR.DRYAIR is not known"},
    {"value of the debug mask", "VDIWA2006.METHANE(VERBOSELEVEL=ABC)", "VDIWA2006.METHANE",
     "The option \"VERBOSELEVEL=ABC\" of VDIWA2006.METHANE takes an integer from 0 to 15"},
};

}  // namespace

TEST(OptionWords, VleWordsAreReportedOnceAndIgnored) {
    // The water-ammonia medium reads its tables from the data folder.
    Gb_initialize();
    const std::vector<std::string> paths = Gb_getDataPathCandidates();
    Gb_setDataPathCandidates({std::string(ZELMO_SOURCE_DIR) + "/data"});
    for (const OptionCase& c : kVle) {
        SCOPED_TRACE(c.what);
        MessageCapture capture;
        const double xi[1] = {0.3};
        const double* x = c.nc == 2 ? xi : nullptr;
        const double h = Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1e6, 320, x, c.name, c.nc);
        EXPECT_EQ(capture.count(c.message), 1) << (capture.texts().empty() ? "" : capture.texts()[0]);
        EXPECT_EQ(capture.count("option"), 1);  // the Cavestri medium adds a note on its oil
        capture.clear();
        const double d = Vedur_VLEFluidFunctions_density_pTxi(1e6, 320, x, c.name, c.nc);
        EXPECT_NE(h, -1);
        EXPECT_TRUE(std::isfinite(h));
        EXPECT_EQ(h, Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1e6, 320, x, c.plain, c.nc));
        EXPECT_EQ(d, Vedur_VLEFluidFunctions_density_pTxi(1e6, 320, x, c.plain, c.nc));
        capture.clear();
        Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1e6, 330, x, c.name, c.nc);
        EXPECT_TRUE(capture.texts().empty());  // once, when the medium was built
    }
    Gb_setDataPathCandidates(paths);
}

TEST(OptionWords, TableMediaWordsAreReportedOnceAndIgnored) {
    for (const auto& c : kTable) {
        SCOPED_TRACE(c[0]);
        MessageCapture capture;
        const double h = Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1e6, 320, nullptr, c[0].c_str(), 1);
        EXPECT_EQ(capture.count(c[2]), 1);
        EXPECT_EQ(capture.count("The option"), 1);
        EXPECT_GT(h, 0);
        EXPECT_EQ(h, Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1e6, 320, nullptr, c[1].c_str(), 1));
    }
}

// The general words are known to every medium kind that checks its words.
TEST(OptionWords, GeneralWordsAreKnown) {
    MessageCapture capture;
    const std::string linear = std::string(kLinear) + ",INTERPOLATETRANSPORTPROPERTIES=TRUE,VERBOSELEVEL=11)";
    for (const char* name : {"R134A(COMPUTETRANSPORTPROPERTIES=FALSE,SMOOTHDENSITY=TRUE,VERBOSELEVEL=11)",
                             "RUVEZOV.R134A(DEACTIVATETWOPHASEREGION=TRUE,SPEEDOFSOUNDMODEL=WOOD)",
                             "VDIWA2006.METHANE(EOS=SRK,REF=NBP,SMOOTHDENSITY=TRUE,VERBOSELEVEL=11)",
                             "VEDUR.OIL_THOME(SATCURVE=2,COMPUTESURFACETENSION=FALSE)|VEDUR.R134A(VERBOSELEVEL=11)",
                             linear.c_str()}) {
        const double xi[1] = {0.3};
        const int nc = std::string(name).find('|') == std::string::npos ? 1 : 2;
        EXPECT_GT(Vedur_VLEFluidFunctions_density_pTxi(1e6, 320, nc == 2 ? xi : nullptr, name, nc), 0) << name;
    }
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
}

// The debug mask on a table medium loaded from a file leaves its tables.
TEST(OptionWords, DebugMaskKeepsALoadedTable) {
    zelmo_test::TempDir dir;
    Gb_initialize();
    const std::vector<std::string> paths = Gb_getDataPathCandidates();
    Gb_setDataPathCandidates({dir.path()});
    const std::string created = std::string(kLinear) + ",FILENAME=OPTIONWORDS.LIN)";
    const double h = Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1e6, 320, nullptr, created.c_str(), 1);
    MessageCapture capture;
    for (const char* name : {"INTERPOLATION.LOADLINEAR(FILENAME=OPTIONWORDS.LIN,VERBOSELEVEL=15)",
                             "INTERPOLATION.LOADLINEAR(FILENAME=OPTIONWORDS.LIN,VERBOSELEVEL=0)"}) {
        int nc = 0;
        EXPECT_EQ(Vedur_VLEFluid_isValid(name, &nc), 1) << name;
        EXPECT_EQ(Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1e6, 320, nullptr, name, 1), h) << name;
    }
    Gb_set_debug_level(11);
    Gb_setDataPathCandidates(paths);
    EXPECT_EQ(capture.count("Vedur-Error"), 0);
}

// The REFPROP bridge reads the options of every component.
TEST(OptionWords, RefpropWordsAreReported) {
    zelmo_test::TempDir dir;
    Gb_initialize();
    const std::vector<std::string> paths = Gb_getDataPathCandidates();
    Gb_setDataPathCandidates({dir.path()});
    zelmo_test::installStandIn(dir, "full");
    dir.writeFile("Refprop/R134A.FLD", "");
    MessageCapture capture;
    const double plain = Vedur_VLEFluidFunctions_density_pTxi(1e6, 320, nullptr, "REFPROP.R134A", 1);
    EXPECT_GT(plain, 0);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
    const std::string path = "PATH=\"" + dir.path() + "/Refprop\"";
    for (const std::string& options : {std::string("FAST"), std::string("HYBRIDMODE=MAYBE"), "FAST," + path}) {
        const std::string name = "REFPROP.R134A(" + options + ",MIXTUREDENSITYDERIVATIVE=FALSE)";
        SCOPED_TRACE(name);
        capture.clear();
        EXPECT_EQ(Vedur_VLEFluidFunctions_density_pTxi(1e6, 320, nullptr, name.c_str(), 1), plain);
        EXPECT_EQ(capture.count("of REFPROP.R134A.FLD"), 1) << (capture.texts().empty() ? "" : capture.texts()[0]);
        EXPECT_EQ(capture.texts().size(), 1u);
    }
    Vedur_freeAllMemory();
    Gb_setDataPathCandidates(paths);
}

TEST(OptionWords, DebugMaskOutsideItsRangeLeavesTheLevel) {
    MessageCapture capture;
    for (const char* name : {"R134A(VERBOSELEVEL=X1)", "PROPANE(VERBOSELEVEL=99)"}) {
        capture.clear();
        EXPECT_GT(Vedur_VLEFluidFunctions_density_pTxi(1e6, 300, nullptr, name, 1), 0) << name;
        EXPECT_EQ(capture.count("takes an integer from 0 to 15; it is ignored"), 1) << name;
        EXPECT_EQ(capture.texts().size(), 1u) << name;
        EXPECT_EQ(Gb_get_debug_level(~0), 11);
    }
}

namespace {

// One word of a vocabulary as the test reads it: "WORD=A|B" (choices),
// "WORD=#low..high" or "WORD=%low..high" (numbers within a range), "WORD=#"
// (any number); flags and texts have nothing to check here.
struct CheckedWord {
    std::string word;
    std::vector<std::string> choices;
    bool number = false, integer = false, ranged = false;
    double low = 0, high = 0;
};

std::vector<CheckedWord> checkedWords(const std::vector<std::string>& entries) {
    std::vector<CheckedWord> words;
    for (const std::string& entry : entries) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos || equals + 1 == entry.size()) continue;
        CheckedWord w;
        w.word = entry.substr(0, equals);
        const std::string values = entry.substr(equals + 1);
        if (values[0] == '#' || values[0] == '%') {
            w.number = true;
            w.integer = values[0] == '%';
            const size_t dots = values.find("..");
            if (dots != std::string::npos) {
                w.ranged = true;
                w.low = std::stod(values.substr(1, dots - 1));
                w.high = std::stod(values.substr(dots + 2));
            }
        } else {
            size_t start = 0;
            for (size_t bar = values.find('|'); ; bar = values.find('|', start)) {
                w.choices.push_back(values.substr(start, bar == std::string::npos ? bar : bar - start));
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
        }
        words.push_back(w);
    }
    return words;
}

std::string numberText(double v) {
    char text[64];
    snprintf(text, sizeof text, "%.10g", v);
    return text;
}

struct WordMedium {
    const char* what;
    std::string library, medium;  // the name is library.medium(options)
    std::vector<std::string> vocabulary;
    double (*value)(const char* name);  // a property of the medium, -1 when refused
    std::vector<std::string> skipped;   // words whose values build no medium here (slow tables)
};

double vleValue(const char* name) { return Vedur_VLEFluidFunctions_density_pTxi(1e6, 320, nullptr, name, 1); }
double liquidValue(const char* name) { return Vedur_LiquidFunctions_density_Txi(320, nullptr, name, 1); }
double gasValue(const char* name) { return Vedur_GasFunctions_density_pTxi(1e5, 320, nullptr, name, 1, 0); }

std::vector<std::string> joined(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

}  // namespace

// (Runs in a process of its own: each medium name must be new to the
// registries, which report option words once, when a medium is built.)
// For every word of a medium's vocabulary that takes one of several values
// or a number: a quoted value is the value (a choice in any letter case), a
// number outside the word's range and a value of the wrong kind are reported
// once, naming the item and what the word takes, and leave the medium as
// without the item.
TEST(OptionWords, QuotedAndOutOfRangeValuesOfEveryWord) {
    const std::vector<WordMedium> media = {
        {"Helmholtz", "VEDUR", "R134A",
         joined(generalVleOptions(), Vedur::solverClassOptions("HelmholtzSolver")->first), vleValue,
         {"RECALCULATE_EXACTLY"}},
        {"cubic", "VDIWA2006", "METHANE",
         joined(generalVleOptions(), Vedur::solverClassOptions("PRSolver")->first), vleValue, {}},
        {"real-time", "RUVEZOV", "R134A", generalVleOptions(), vleValue, {}},
        {"SIMPLEOIL", "VEDUR", "SIMPLEOIL", SimpleOil_optionWords(), liquidValue, {}},
        {"pure liquid", "VEDUR", "THERMINOL66", {"REFERENCESTATE=%0..6", "VERBOSELEVEL=%0..15"}, liquidValue, {}},
        {"gas", "NASA", "N2", {"VERBOSELEVEL=%0..15", "MIX=NASA"}, gasValue, {}},
    };
    int checked = 0;
    for (const WordMedium& m : media) {
        const std::string base = m.library + "." + m.medium;
        const double plain = m.value(base.c_str());
        ASSERT_GT(plain, 0) << m.what;
        for (const CheckedWord& w : checkedWords(m.vocabulary)) {
            if (std::find(m.skipped.begin(), m.skipped.end(), w.word) != m.skipped.end()) continue;
            SCOPED_TRACE(std::string(m.what) + ": " + w.word);
            auto name = [&](const std::string& item) { return base + "(" + item + ")"; };
            struct Probe {
                std::string item;  // as written in the name
                std::string same;  // the name that must give the same value, empty: the plain one
                const char* report;  // expected once, empty: none
            };
            std::vector<Probe> probes;
            if (!w.choices.empty()) {
                std::string lower = w.choices[0];
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                probes.push_back({w.word + "=\"" + lower + "\"", name(w.word + "=" + w.choices[0]), ""});
                probes.push_back({w.word + "=NOSUCHCHOICE", "", "takes one of"});
            } else {
                const double inside = w.ranged ? w.low : 1;
                probes.push_back({w.word + "=\"" + numberText(inside) + "\"", name(w.word + "=" + numberText(inside)),
                                  ""});
                probes.push_back({w.word + "=ABC", "", w.integer ? "takes an integer" : "takes a decimal number"});
                if (w.ranged) {
                    probes.push_back({w.word + "=" + numberText(w.high + std::max(1.0, std::fabs(w.high))), "",
                                      w.integer ? "takes an integer from" : "takes a decimal number from"});
                    probes.push_back({w.word + "=" + numberText(w.low - std::max(1.0, std::fabs(w.low))), "",
                                      w.integer ? "takes an integer from" : "takes a decimal number from"});
                }
            }
            for (const Probe& p : probes) {
                SCOPED_TRACE(p.item);
                const std::string tried = name(p.item);
                MessageCapture capture;
                const double value = m.value(tried.c_str());
                const double expected = p.same.empty() ? plain : m.value(p.same.c_str());
                EXPECT_EQ(value, expected);
                if (*p.report) {
                    EXPECT_EQ(capture.count(p.report), 1) << (capture.texts().empty() ? "" : capture.texts()[0]);
                    EXPECT_EQ(capture.count("\"" + p.item + "\" of " + base), 1);
                } else {
                    EXPECT_EQ(capture.count("The option"), 0) << capture.texts()[0];
                }
                ++checked;
            }
        }
    }
    printf("%d option values checked\n", checked);
}

namespace {

// A medium of each family with its by-name value and an impossible call.
struct FamilyMedium {
    const char* what;
    const char* name;  // "(" + options + ")" is appended
    double (*value)(const std::string& name);
    double (*impossible)(const std::string& name);  // -1 and an error where errors are shown
};

double vleFamilyValue(const std::string& n) { return Vedur_VLEFluidFunctions_density_pTxi(1e6, 320, nullptr, n.c_str(), 1); }
double vleFamilyImpossible(const std::string& n) {
    return Vedur_VLEFluidFunctions_density_pTxi(1e6, -1, nullptr, n.c_str(), 1);
}
double gasFamilyValue(const std::string& n) { return Vedur_GasFunctions_density_pTxi(1e5, 320, nullptr, n.c_str(), 1, 0); }
double gasFamilyImpossible(const std::string& n) {
    return Vedur_GasFunctions_density_pTxi(1e5, -1, nullptr, n.c_str(), 1, 0);
}
const double kMoist[1] = {0.01};
double moistFamilyValue(const std::string& n) { return Vedur_GasFunctions_density_pTxi(1e5, 320, kMoist, n.c_str(), 2, 1); }
double moistFamilyImpossible(const std::string& n) {
    return Vedur_GasFunctions_density_pTxi(1e5, -1, kMoist, n.c_str(), 2, 1);
}
double liquidFamilyValue(const std::string& n) { return Vedur_LiquidFunctions_density_Txi(320, nullptr, n.c_str(), 1); }
double liquidFamilyImpossible(const std::string& n) {
    return Vedur_LiquidFunctions_density_Txi(-1, nullptr, n.c_str(), 1);
}

}  // namespace

// VERBOSELEVEL= is read by one rule in every family: the whole value is the
// mask ("1E1" is 10, "0E0" is 0; "0X5" is no number and is refused with one
// message, the process-wide mask then holds), and a word given twice is
// refused with one message whatever the family (the mask too).
TEST(OptionWords, OneReaderForEveryFamily) {
    const FamilyMedium media[] = {
        {"Helmholtz", "VEDUR.R134A", vleFamilyValue, vleFamilyImpossible},
        {"cubic", "VDIWA2006.METHANE", vleFamilyValue, vleFamilyImpossible},
        {"real-time", "RUVEZOV.R134A", vleFamilyValue, vleFamilyImpossible},
        {"gas", "VEDUR.DRYAIR", gasFamilyValue, gasFamilyImpossible},
        {"NASA gas", "NASA.N2", gasFamilyValue, gasFamilyImpossible},
        {"moist air", "VEDUR.MOISTAIR", moistFamilyValue, moistFamilyImpossible},
        {"simple moist air", "VEDUR.SIMPLEMOISTAIR", moistFamilyValue, moistFamilyImpossible},
        {"VDI 4670 moist air", "VDI4670.MOISTAIR", moistFamilyValue, moistFamilyImpossible},
        {"exhaust gas", "VOVODEZO.EXHAUSTGAS", gasFamilyValue, gasFamilyImpossible},
        {"pure liquid", "VEDUR.THERMINOL66", liquidFamilyValue, liquidFamilyImpossible},
        {"simple oil", "VEDUR.SIMPLEOIL", liquidFamilyValue, liquidFamilyImpossible},
    };
    const struct {
        const char* options;
        const char* report;  // once at the first use, empty: none
        bool errorsShown;    // the impossible call says why
    } rows[] = {
        {"VERBOSELEVEL=1E1", "", true},   // 10: errors and plain text
        {"VERBOSELEVEL=0E0", "", false},  // 0: nothing
        {"VERBOSELEVEL=+2.0", "", true},  // 2: errors
        {"VERBOSELEVEL=0X5", "takes an integer from 0 to 15; it is ignored and the default is used", true},
        {"VERBOSELEVEL=5X", "takes an integer from 0 to 15; it is ignored and the default is used", true},
        {"VERBOSELEVEL=0,VERBOSELEVEL=0", "The option word VERBOSELEVEL of", true},
        {"VERBOSELEVEL=3,VERBOSELEVEL=11", "is given 2 times (\"VERBOSELEVEL=3\", \"VERBOSELEVEL=11\")", true},
    };
    for (const FamilyMedium& m : media) {
        const double plain = m.value(m.name);
        ASSERT_GT(plain, 0) << m.what;
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(m.what) + ": " + row.options);
            const std::string name = std::string(m.name) + "(" + row.options + ")";
            MessageCapture capture;
            EXPECT_EQ(m.value(name), plain);
            if (*row.report) {
                EXPECT_EQ(capture.count(row.report), 1) << (capture.texts().empty() ? "" : capture.texts()[0]);
                EXPECT_EQ(capture.texts().size(), 1u);
            } else {
                EXPECT_EQ(capture.texts().size(), 0u) << capture.texts()[0];
            }
            capture.clear();
            EXPECT_EQ(m.impossible(name), -1);
            EXPECT_EQ(capture.texts().size(), row.errorsShown ? 1u : 0u);
            EXPECT_EQ(Gb_get_debug_level(~0), 11);  // the process-wide mask is left alone
        }
    }
}

// Any other word given twice is refused the same way: neither value is
// taken, one message, the medium as without the word.
TEST(OptionWords, AWordGivenTwiceIsRefused) {
    const OptionCase cases[] = {
        {"Helmholtz reference state", "R134A(REF=NBP,REF=IIR)", "R134A",
         "The option word REF of VEDUR.R134A is given 2 times (\"REF=NBP\", \"REF=IIR\"); it is ignored and the "
         "default is used."},
        {"Helmholtz equation", "R134A(EOS=FE2,EOS=FEQ)", "R134A", "The option word EOS of VEDUR.R134A is given 2 times"},
        {"record switch", "R134A(SMOOTHDENSITY=TRUE,SMOOTHDENSITY=FALSE)", "R134A",
         "The option word SMOOTHDENSITY of VEDUR.R134A is given 2 times"},
        {"cubic equation", "VDIWA2006.METHANE(EOS=SRK,EOS=PR)", "VDIWA2006.METHANE",
         "The option word EOS of VDIWA2006.METHANE is given 2 times"},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.what);
        MessageCapture capture;
        const double h = Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1e6, 320, nullptr, c.name, 1);
        EXPECT_EQ(capture.count(c.message), 1) << (capture.texts().empty() ? "" : capture.texts()[0]);
        EXPECT_EQ(capture.texts().size(), 1u);
        EXPECT_EQ(h, Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1e6, 320, nullptr, c.plain, 1));
    }
    const struct {
        const char* name;
        const char* message;
    } gases[] = {
        {"VEDUR.DRYAIR(REFERENCESTATE=3,REFERENCESTATE=5)", "The option word REFERENCESTATE of VEDUR.DRYAIR is given 2"},
        {"NASA.N2(MIX=NASA,MIX=NASA)", "The option word MIX of NASA.N2 is given 2 times"},
    };
    for (const auto& c : gases) {
        SCOPED_TRACE(c.name);
        MessageCapture capture;
        const double h = Vedur_GasFunctions_specificEnthalpy_pTxi(1e5, 320, nullptr, c.name, 1, 0);
        EXPECT_EQ(capture.count(c.message), 1) << (capture.texts().empty() ? "" : capture.texts()[0]);
        EXPECT_EQ(capture.texts().size(), 1u);
        const std::string plain = std::string(c.name).substr(0, std::string(c.name).find('('));
        EXPECT_EQ(h, Vedur_GasFunctions_specificEnthalpy_pTxi(1e5, 320, nullptr, plain.c_str(), 1, 0));
    }
    // The exhaust gas refuses a word given twice (which air ratio is meant
    // is not known): no medium, a message at each use.
    for (const char* name : {"VOVODEZO.EXHAUSTGAS(LAMBDA=2,LAMBDA=1.5)", "VOVODEZO.EXHAUSTGAS(LAMBDA=0X2)"}) {
        SCOPED_TRACE(name);
        for (int k = 0; k < 2; ++k) {
            MessageCapture capture;
            EXPECT_EQ(Vedur_GasFunctions_density_pTxi(1e5, 600, nullptr, name, 1, 0), -1);
            EXPECT_EQ(capture.texts().size(), 1u);
            EXPECT_EQ(capture.count("the text after the number is ignored"), 0);
        }
    }
}

TEST(OptionWords, GasWordsAreReportedAndIgnored) {
    for (const OptionCase& c : kGas) {
        SCOPED_TRACE(c.what);
        MessageCapture capture;
        const double moist[1] = {0.01};
        const int nc = c.condensingIndex ? 2 : 1;
        const double* xi = c.condensingIndex ? moist : nullptr;
        const double d = Vedur_GasFunctions_density_pTxi(1e5, 600, xi, c.name, nc, c.condensingIndex);
        EXPECT_GE(capture.count(c.message), 1) << (capture.texts().empty() ? "" : capture.texts()[0]);
        EXPECT_GT(d, 0);
        EXPECT_EQ(d, Vedur_GasFunctions_density_pTxi(1e5, 600, xi, c.plain, nc, c.condensingIndex));
    }
}

// Options that leave no sound exhaust gas refuse the medium: no object, an
// invalid medium, and -1 with a message at every call.
TEST(OptionWords, ExhaustGasWithoutACompositionIsRefused) {
    for (const char* name : {"VOVODEZO.EXHAUSTGAS(LAMBDA=1e308)", "VOVODEZO.EXHAUSTGAS(LAMBDA=ABC)",
                             "VOVODEZO.EXHAUSTGAS(LAMBDA=0.5)"}) {
        SCOPED_TRACE(name);
        MessageCapture capture;
        int nc = 7;
        EXPECT_EQ(Vedur_Gas_isValid(name, 0, &nc), 0);
        EXPECT_EQ(Vedur_Gas_createExternalObject(name, 0, nullptr, 1, 0, "refused"), nullptr);
        for (int k = 0; k < 3; ++k) {
            capture.clear();
            EXPECT_EQ(Vedur_GasFunctions_density_pTxi(1e5, 600, nullptr, name, 1, 0), -1);
            EXPECT_GE(capture.texts().size(), 1u);
        }
    }
}

// Liquids: number options that are no number keep the parameter's default;
// a particle without a usable datum leaves no nanofluid.
TEST(OptionWords, LiquidNumbersThatAreNoNumber) {
    const OptionCase cases[] = {
        {"oil density exponent", "VEDUR.SIMPLEOIL(RHO_EXP=NAN)", "VEDUR.SIMPLEOIL",
         "The option \"RHO_EXP=NAN\" of VEDUR.SIMPLEOIL takes a decimal number"},
        {"oil: unknown word", "VEDUR.SIMPLEOIL(CONFIG=ETHANOL,THIN)", "VEDUR.SIMPLEOIL(CONFIG=ETHANOL)",
         "The option \"THIN\" of VEDUR.SIMPLEOIL is not known"},
        {"nanofluid: no such viscosity method", "VEDUR.NANO(D=3970,CP=765,LAMBDA=40,C=5,ETAMETHOD=STOKES)|VEDUR.WATER",
         "VEDUR.NANO(D=3970,CP=765,LAMBDA=40,C=5)|VEDUR.WATER",
         "The option \"ETAMETHOD=STOKES\" of VEDUR.NANO takes one of EINSTEIN|WANG|VAJJHA"},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.what);
        MessageCapture capture;
        const double d = Vedur_LiquidFunctions_density_Txi(300, nullptr, c.name, 1);
        EXPECT_EQ(capture.count(c.message), 1) << (capture.texts().empty() ? "" : capture.texts()[0]);
        EXPECT_EQ(capture.texts().size(), 1u);
        EXPECT_GT(d, 0);
        EXPECT_EQ(d, Vedur_LiquidFunctions_density_Txi(300, nullptr, c.plain, 1));
    }
    for (const char* name : {"VEDUR.NANO(D=3970,CP=NAN,LAMBDA=40,C=5)|VEDUR.WATER",
                             "VEDUR.NANO(D=3970,CP=765,LAMBDA=40,C=NAN)|VEDUR.WATER"}) {
        SCOPED_TRACE(name);
        MessageCapture capture;
        EXPECT_EQ(Vedur_Liquid_isValid(name), 0);
        EXPECT_EQ(capture.count("takes a decimal number"), 1);
        EXPECT_EQ(Vedur_Liquid_createExternalObject(name, 0, nullptr, 1, "refused"), nullptr);
        for (int k = 0; k < 2; ++k) {
            capture.clear();
            EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(300, nullptr, name, 1), -1);
            EXPECT_GE(capture.texts().size(), 1u);
        }
    }
}

}  // namespace test_option_words
