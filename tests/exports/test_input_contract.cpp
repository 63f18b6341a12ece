// The input contract across medium kinds, case by case: option words that
// are never dropped silently, debug masks that stay with their medium, one
// range rule per medium whatever the input pair, no impossible result, no
// state left behind by a refused call, and one message per refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/InputCheck.h"
#include "framework/Globals.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_input_contract {

namespace {

using zelmo_test::MessageCapture;

std::string allTexts(const MessageCapture& capture) {
    std::string all;
    for (const std::string& t : capture.texts()) all += t + " | ";
    return all;
}

double densityPH(const char* name) { return Vedur_VLEFluidFunctions_density_phxi(1e6, 4.2e5, nullptr, name, 1); }

// The one message of a state above the equation's highest temperature: far
// above it the refusal alone (the result -1, an error naming the object),
// within ten times it the extrapolation warning beside a value.
void expectFarAboveAnswer(double result, const MessageCapture& capture, bool refused, const std::string& object) {
    const std::vector<std::string> texts = capture.texts();
    ASSERT_EQ(texts.size(), 1u) << allTexts(capture);
    if (refused) {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(texts[0].rfind("Vedur-Error(" + object + ", ", 0), 0u) << texts[0];
        // (Or, before that, where the extrapolated model has no stable state.)
        const bool unstable = texts[0].find("No stable state at") != std::string::npos;
        EXPECT_TRUE(texts[0].find("above ten times the highest temperature") != std::string::npos || unstable)
            << texts[0];
        if (!unstable) {
            EXPECT_EQ(texts[0].find("extrapolated"), std::string::npos) << texts[0];
        }
    } else {
        EXPECT_GT(result, 0);
        EXPECT_EQ(texts[0].rfind("Vedur-Warning: ", 0), 0u) << texts[0];
        EXPECT_NE(texts[0].find("extrapolated"), std::string::npos) << texts[0];
    }
}

}  // namespace

// ---------------------------------------------------------------- option words

// A quoted value is the value, for a word that takes one of several values.
TEST(InputContract, QuotedOptionValueIsTheValue) {
    MessageCapture capture;
    const double quoted = densityPH("R134A(REF=\"NBP\")");
    const double plain = densityPH("R134A(REF=NBP)");
    const double lowerCase = densityPH("R134A(REF=\"nbp\")");
    EXPECT_NEAR(plain, 27.2947, 1e-3);
    EXPECT_EQ(quoted, plain);
    EXPECT_EQ(lowerCase, plain);
    EXPECT_EQ(capture.count("option"), 0) << allTexts(capture);
}

// Every word a medium does not take, quoted or not, and every value outside
// a word's range is reported once, naming the item and what the word takes,
// and the medium is the one without it.
TEST(InputContract, OptionItemsNotTakenAreReportedOnceAndIgnored) {
    const double plain = densityPH("R134A");
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"R134A(FOO=\"x\")", "The option \"FOO=\"x\"\" of VEDUR.R134A is not known"},
        {"R134A(REF=\"NOSUCH)", "The option \"REF=\"NOSUCH\" of VEDUR.R134A takes one of IIR|NBP|TRP|ASHRAE|OT0|OTH"},
        {"R134A(\"FOO)", "is not known"},
        {"R134A(RECALCULATE_EXACTLY=5)", "\"RECALCULATE_EXACTLY=5\" of VEDUR.R134A takes an integer from 11 to 9999"},
        {"R134A(RECALCULATE_EXACTLY=-5)", "\"RECALCULATE_EXACTLY=-5\" of VEDUR.R134A takes an integer from 11 to 9999"},
        {"R134A(RECALCULATE_EXACTLY=1e300)", "takes an integer from 11 to 9999"},
        {"R134A(RECALCULATE_EXACTLY=12000)", "\"RECALCULATE_EXACTLY=12000\" of VEDUR.R134A takes an integer from 11"},
        {"R134A(RECALCULATE_EXACTLY=NAN)", "\"RECALCULATE_EXACTLY=NAN\" of VEDUR.R134A takes an integer from 11"},
        // (Options are upper case outside double quotes.)
        {"R134A(RECALCULATE_EXACTLY=abc)", "\"RECALCULATE_EXACTLY=ABC\" of VEDUR.R134A takes an integer from 11"},
        {"R134A(VERBOSELEVEL=abc)", "\"VERBOSELEVEL=ABC\" of VEDUR.R134A takes an integer from 0 to 15"},
        {"R134A(VERBOSELEVEL=16)", "\"VERBOSELEVEL=16\" of VEDUR.R134A takes an integer from 0 to 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageCapture capture;
        EXPECT_EQ(densityPH(c.name), plain);
        EXPECT_EQ(capture.texts().size(), 1u) << allTexts(capture);
        EXPECT_EQ(capture.count(c.message), 1) << allTexts(capture);
        // Said once, when the medium was built.
        capture.clear();
        EXPECT_EQ(densityPH(c.name), plain);
        EXPECT_TRUE(capture.texts().empty()) << allTexts(capture);
    }
}

// Liquids and gases check their words as the VLE media do.
TEST(InputContract, LiquidAndGasOptionWordsAreChecked) {
    struct Case {
        const char* name;
        const char* plain;
        int messages;
        const char* message;
        bool gas;
    } cases[] = {
        {"VEDUR.THERMINOL66(FOO=1)", "VEDUR.THERMINOL66", 1, "The option \"FOO=1\" of VEDUR.THERMINOL66 is not known",
         false},
        // (Several reports of one call are its one message.)
        {"VEDUR.THERMINOL66(,,,,=,=)", "VEDUR.THERMINOL66", 1, "The option \"=\" of VEDUR.THERMINOL66 is not known",
         false},
        {"VEDUR.SIMPLEOIL(RHO_MAN=1e300)", "VEDUR.SIMPLEOIL", 1,
         "The option \"RHO_MAN=1E300\" of VEDUR.SIMPLEOIL takes a decimal number from 100 to 3000", false},
        {"VEDUR.SIMPLEOIL(RHO_MAN=\"1030\")", "VEDUR.SIMPLEOIL(RHO_MAN=1030)", 0, "", false},
        {"VEDUR.THERMINOL66(FOO=2,REFERENCESTATE=9)", "VEDUR.THERMINOL66", 1, "The option \"REFERENCESTATE=9\" of",
         false},
        {"NASA.N2(FOO=\"x\")", "NASA.N2", 1, "The option \"FOO=\"x\"\" of NASA.N2 is not known", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageCapture capture;
        const double d = c.gas ? Vedur_GasFunctions_density_pTxi(1e5, 320, nullptr, c.name, 1, 0)
                               : Vedur_LiquidFunctions_density_Txi(320, nullptr, c.name, 1);
        EXPECT_EQ(static_cast<int>(capture.texts().size()), c.messages) << allTexts(capture);
        if (c.messages) {
            EXPECT_EQ(capture.count(c.message), c.messages) << allTexts(capture);
        }
        const double plain = c.gas ? Vedur_GasFunctions_density_pTxi(1e5, 320, nullptr, c.plain, 1, 0)
                                   : Vedur_LiquidFunctions_density_Txi(320, nullptr, c.plain, 1);
        EXPECT_GT(d, 0);
        EXPECT_EQ(d, plain);
    }
}

// A saturation table that an option asks for and that cannot be computed
// refuses the medium: no curve past the critical point is served.
TEST(InputContract, FailedSaturationTableRefusesTheMedium) {
    MessageCapture capture;
    const char* name = "R134A(RECALCULATE_EXACTLY=11)";
    EXPECT_EQ(Vedur_VLEFluidFunctions_dewTemperature_pxi(3.7e6, nullptr, name, 1), -1);
    EXPECT_EQ(capture.texts().size(), 1u) << allTexts(capture);
    EXPECT_EQ(capture.count("could not be instantiated"), 1) << allTexts(capture);
    capture.clear();
    EXPECT_EQ(Vedur_VLEFluidFunctions_dewTemperature_pxi(1e6, nullptr, name, 1), -1);
    EXPECT_EQ(capture.texts().size(), 1u) << allTexts(capture);
    EXPECT_EQ(Vedur_VLEFluid_createExternalObject(name, 7, nullptr, 1, "contract"), nullptr);
}

// ---------------------------------------------------------------- debug masks

// VERBOSELEVEL= acts on the medium that names it: its own refusals are
// silent, every other medium keeps its messages.
TEST(InputContract, VerboseLevelStaysWithItsMedium) {
    MessageCapture capture;
    const char* quiet = "R134A(VERBOSELEVEL=0)";
    EXPECT_GT(densityPH(quiet), 0);
    const double nan = std::nan("");
    EXPECT_EQ(Vedur_VLEFluidFunctions_density_pTxi(nan, 300, nullptr, quiet, 1), -1);
    void* object = Vedur_VLEFluid_createExternalObject(quiet, 7, nullptr, 1, "quiet");  // after the capture
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_density_pTxi(nan, 300, nullptr, object), -1);
    EXPECT_TRUE(capture.texts().empty()) << allTexts(capture);

    struct Other {
        const char* what;
        double result;
    } others[] = {
        {"R134A", Vedur_VLEFluidFunctions_density_pTxi(nan, 300, nullptr, "R134A", 1)},
        {"CO2", Vedur_VLEFluidFunctions_density_pTxi(nan, 300, nullptr, "CO2", 1)},
        {"MOISTAIR", Vedur_GasFunctions_density_pTxi(1e5, -5, nullptr, "MOISTAIR", 1, 0)},
        {"THERMINOL66", Vedur_LiquidFunctions_density_Txi(-5, nullptr, "THERMINOL66", 1)},
        {"unknown medium", Vedur_VLEFluidFunctions_density_pTxi(1e6, 300, nullptr, "NOSUCH.MEDIUM", 1)},
    };
    const std::vector<std::string> texts = capture.texts();
    ASSERT_EQ(texts.size(), 5u) << allTexts(capture);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(others[i].result, -1) << others[i].what;
        EXPECT_NE(texts[i].find("Vedur-Error("), std::string::npos) << others[i].what << ": " << texts[i];
    }
    // The process-wide mask is untouched.
    EXPECT_EQ(Gb_get_debug_level(~0), 11);
    // A medium that asks for more than the process gives gets it: log lines.
    Vedur_VLEFluid_destroyExternalObject(object);
}

// A call the mask silences leaves nothing behind: the next call's message
// names that call's own inputs, whichever kind of call it is.
TEST(InputContract, ASilencedCallLeavesNoInputsForTheNextCall) {
    MessageCapture capture;
    void* quiet = Vedur_VLEFluid_createExternalObject("R134A(VERBOSELEVEL=0)", 7, nullptr, 1, "quiet");
    ASSERT_NE(quiet, nullptr);
    struct Next {
        const char* what;
        std::function<double()> call;
        const char* ownInputs;
    } next[] = {
        {"VLE by name", [] { return Vedur_VLEFluidFunctions_density_pTxi(1e5, 100, nullptr, "WATER", 1); }, "100"},
        {"gas by name", [] { return Vedur_GasFunctions_density_pTxi(1e5, -5, nullptr, "MOISTAIR", 1, 0); }, "-5"},
        {"liquid by name", [] { return Vedur_LiquidFunctions_density_Txi(-5, nullptr, "THERMINOL66", 1); }, "-5"},
        {"VLE on the quiet object's neighbour",
         [] {
             void* loud = Vedur_VLEFluid_createExternalObject("R134A", 7, nullptr, 1, "loud");
             const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, -5, nullptr, loud);
             Vedur_VLEFluid_destroyExternalObject(loud);
             return d;
         },
         "-5"},
    };
    for (const Next& n : next) {
        capture.clear();
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_temperature_phxi(1e5, 1e9, nullptr, quiet), -1);
        EXPECT_TRUE(capture.texts().empty()) << allTexts(capture);
        EXPECT_EQ(n.call(), -1) << n.what;
        const std::vector<std::string> texts = capture.texts();
        ASSERT_EQ(texts.size(), 1u) << n.what << ": " << allTexts(capture);
        EXPECT_EQ(texts[0].find("h = 1000000000"), std::string::npos) << n.what << ": " << texts[0];
        EXPECT_NE(texts[0].find(n.ownInputs), std::string::npos) << n.what << ": " << texts[0];
    }
    Vedur_VLEFluid_destroyExternalObject(quiet);
}

// Above the equation's highest temperature the state is extrapolated with
// one warning (no error) up to ten times that temperature; beyond, the call
// is refused: -1 and one message, the refusal alone.
TEST(InputContract, FarAboveTheRangeRefusedWithinTheBandExtrapolated) {
    MessageCapture capture;
    struct Row {
        double T;
        bool refused;
    } rows[] = {{1000, false}, {4000, false}, {1e5, true}, {1e300, true}};
    for (const Row& row : rows) {
        void* o = Vedur_VLEFluid_createExternalObject("R134A", 7, nullptr, 1, "hot");
        ASSERT_NE(o, nullptr);
        SCOPED_TRACE(row.T);
        capture.clear();
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, row.T, nullptr, o);
        expectFarAboveAnswer(h, capture, row.refused, "hot");
        if (!row.refused) {
            EXPECT_GT(h, 4e5);
        }
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// The refrigerant-oil media refuse as the Helmholtz fluids do, on every input
// pair that takes the refrigerant there: -1 and one message above ten times
// the refrigerant equation's highest temperature, the extrapolated value
// below. The object first holds a state, so that a refused call starting
// from it is seen too.
TEST(InputContract, OilMediaRefuseFarAboveTheRefrigerantsRange) {
    MessageCapture capture;
    const double xi[] = {0.05, 0.95};
    using Call = double (*)(double, double, const double*, void*);
    struct Row {
        const char* medium;
        const char* pair;
        Call call;
        double first;  // p or d
        double T;
        bool refused;
    } rows[] = {
        // (The highest temperature of R134A's equation is 455 K, of R1234YF's
        // 410 K. With the default oil the Thome mixture has no stable state
        // above about 800 K: its speed of sound is no real number there.)
        {"VEDUR.OIL_THOME|VEDUR.R134A", "(p, T)", Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi, 1e6, 600, false},
        {"VEDUR.OIL_THOME|VEDUR.R134A", "(p, T)", Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi, 1e6, 2000, true},
        {"VEDUR.OIL_THOME|VEDUR.R134A", "(p, T)", Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi, 1e6, 4549, true},
        {"VEDUR.OIL_THOME|VEDUR.R134A", "(p, T)", Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi, 1e6, 4551, true},
        {"VEDUR.OIL_THOME|VEDUR.R134A", "(p, T)", Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi, 1e6, 1e5, true},
        {"VEDUR.OIL_THOME|VEDUR.R134A", "(p, T)", Vedur_VLEFluidObjectFunctions_density_pTxi, 1e5, 1e300, true},
        {"VEDUR.OIL_THOME|VEDUR.R134A", "(d, T)", Vedur_VLEFluidObjectFunctions_pressure_dTxi, 10, 600, false},
        {"VEDUR.OIL_THOME|VEDUR.R134A", "(d, T)", Vedur_VLEFluidObjectFunctions_pressure_dTxi, 10, 1e5, true},
        {"VEDUR.OIL_CAVESTRI|VEDUR.R1234YF", "(p, T)", Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi, 1e6,
         2000, false},
        {"VEDUR.OIL_CAVESTRI|VEDUR.R1234YF", "(p, T)", Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi, 1e6,
         4099, false},
        {"VEDUR.OIL_CAVESTRI|VEDUR.R1234YF", "(p, T)", Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi, 1e6,
         4101, true},
        {"VEDUR.OIL_CAVESTRI|VEDUR.R1234YF", "(p, T)", Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi, 1e6,
         1e5, true},
        {"VEDUR.OIL_CAVESTRI|VEDUR.R1234YF", "(p, T)", Vedur_VLEFluidObjectFunctions_density_pTxi, 5e6, 1e300,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.medium) + " " + row.pair + " T=" + std::to_string(row.T));
        void* o = Vedur_VLEFluid_createExternalObject(row.medium, 7, xi, 2, "oil");
        ASSERT_NE(o, nullptr);
        EXPECT_GT(Vedur_VLEFluidObjectFunctions_density_pTxi(1e6, 400, xi, o), 0);
        capture.clear();
        expectFarAboveAnswer(row.call(row.first, row.T, xi, o), capture, row.refused, "oil");
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// A refused call leaves nothing for the next one: the same states asked
// with and without a refusal in between give the same answers, bit for bit.
TEST(InputContract, OilMediaRefusalLeavesTheNextAnswerUnchanged) {
    MessageCapture capture;
    const double xi[] = {0.05, 0.95};
    for (const char* medium : {"VEDUR.OIL_THOME|VEDUR.R134A", "VEDUR.OIL_CAVESTRI|VEDUR.R1234YF"}) {
        SCOPED_TRACE(medium);
        const bool thome = std::string(medium).find("THOME") != std::string::npos;
        auto answers = [&](bool refuseBetween) {
            void* o = Vedur_VLEFluid_createExternalObject(medium, 7, xi, 2, "oil");
            std::vector<double> out;
            const double states[][2] = {{1e6, 400}, {2e6, 600}, {3e5, 320}};
            for (const auto& s : states) {
                if (refuseBetween) {
                    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(s[0], 1e5, xi, o), -1);
                    if (thome) {
                        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_pressure_dTxi(30, 1e5, xi, o), -1);
                    }
                }
                out.push_back(Vedur_VLEFluidObjectFunctions_density_pTxi(s[0], s[1], xi, o));
                out.push_back(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(s[0], s[1], xi, o));
                out.push_back(Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(s[0], s[1], xi, o));
                if (thome) out.push_back(Vedur_VLEFluidObjectFunctions_pressure_dTxi(30, s[1], xi, o));
            }
            Vedur_VLEFluid_destroyExternalObject(o);
            return out;
        };
        const std::vector<double> plain = answers(false), between = answers(true);
        ASSERT_EQ(plain.size(), between.size());
        for (size_t i = 0; i < plain.size(); ++i) {
            EXPECT_GT(plain[i], 0) << i;
            EXPECT_EQ(between[i], plain[i]) << i;
        }
    }
}

// A medium that was not built has no debug mask of its own: its refusal is
// sent whatever VERBOSELEVEL= its name gives, and says why.
TEST(InputContract, ARefusedCreationSaysWhyWhateverItsVerboseLevel) {
    MessageCapture capture;
    struct Row {
        int kind;  // 0 VLE, 1 gas, 2 liquid
        const char* name;
        const char* why;
    } rows[] = {
        {0, "NOSUCH.THING(VERBOSELEVEL=0)", "the library word NOSUCH names no VLE media"},
        {0, "RERUDEDER.WATER(VERBOSELEVEL= 0)", "the library word RERUDEDER names no VLE media"},
        {0, "RERUDEDER.WATER", "the library word RERUDEDER names no VLE media"},
        {0, "INTERPOLATION.CREATEBICUBIC(P=[1E5:1E6:3],H=[2E5:4E5:3],MEDIUMNAME=VEDUR.R134A)",
         "the table command CREATEBICUBIC is not known"},
        {0, "VEDUR.NOSUCHFLUID(VERBOSELEVEL=0)", "VEDUR.NOSUCHFLUID"},
        {1, "NOSUCH.GAS(VERBOSELEVEL=0)", "could not be instantiated"},
        {2, "NOSUCH.LIQUID(VERBOSELEVEL=0)", "could not be instantiated"},
    };
    for (const Row& row : rows) {
        capture.clear();
        void* o = row.kind == 0   ? Vedur_VLEFluid_createExternalObject(row.name, 7, nullptr, 1, "c")
                  : row.kind == 1 ? Vedur_Gas_createExternalObject(row.name, 7, nullptr, 1, 0, "c")
                                  : Vedur_Liquid_createExternalObject(row.name, 7, nullptr, 1, "c");
        EXPECT_EQ(o, nullptr) << row.name;
        const std::vector<std::string> texts = capture.texts();
        ASSERT_EQ(texts.size(), 1u) << row.name << ": " << allTexts(capture);
        EXPECT_NE(texts[0].find(row.why), std::string::npos) << texts[0];
    }
}

// ---------------------------------------------------------------- range rule

// The temperature range holds on the state's T whatever the input pair: the
// (p, T) refusal below half the lowest temperature applies to (p, h), (p, s)
// and (p, d) as well.
TEST(InputContract, OneTemperatureRuleForEveryInputPair) {
    MessageCapture capture;
    struct Case {
        const char* what;
        double result;
    } cases[] = {
        {"(p, T) at 80 K", Vedur_VLEFluidFunctions_density_pTxi(1e6, 80, nullptr, "R134A", 1)},
        {"(d, T) at 80 K", Vedur_VLEFluidFunctions_pressure_dTxi(1600, 80, nullptr, "R134A", 1)},
        {"(p, h) at 67 K", Vedur_VLEFluidFunctions_temperature_phxi(1e6, -2e5, nullptr, "R134A", 1)},
        {"(p, h) at 61 K", Vedur_VLEFluidFunctions_temperature_phxi(1e6, -3e5, nullptr, "R134A", 1)},
        {"(p, s) at 76 K", Vedur_VLEFluidFunctions_temperature_psxi(1e6, -1500, nullptr, "R134A", 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, -1) << c.what;
    EXPECT_EQ(capture.count("below minimum Tmin=84.925"), 5) << allTexts(capture);
}

// Saturation from a pressure below the triple-point pressure is warned of
// as saturation from a temperature below the triple point is.
TEST(InputContract, SaturationBelowTheTriplePointWarnsFromEitherInput) {
    struct Case {
        const char* what;
        double (*call)();
        double value;
    } cases[] = {
        {"CO2 dew T at 1 bar", [] { return Vedur_VLEFluidFunctions_dewTemperature_pxi(1e5, nullptr, "CO2", 1); },
         185.13},
        {"CO2 bubble d at 1 bar", [] { return Vedur_VLEFluidFunctions_bubbleDensity_pxi(1e5, nullptr, "CO2", 1); },
         1284.7},
        {"CO2 dew p at 185 K", [] { return Vedur_VLEFluidFunctions_dewPressure_Txi(185, nullptr, "CO2", 1); }, 99158},
        {"WATER dew T at 100 Pa",
         [] { return Vedur_VLEFluidFunctions_dewTemperature_pxi(100, nullptr, "WATER", 1); }, 250.55},
        {"R134A dew T at 100 Pa",
         [] { return Vedur_VLEFluidFunctions_dewTemperature_pxi(100, nullptr, "R134A", 1); }, 158.67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vedur::forgetRangeWarnings();
        MessageCapture capture;
        EXPECT_NEAR(c.call(), c.value, 1e-4 * c.value);
        EXPECT_EQ(capture.texts().size(), 1u) << allTexts(capture);
        EXPECT_EQ(capture.count("Vedur-Warning:"), 1) << allTexts(capture);
        EXPECT_EQ(capture.count("is below the range"), 1) << allTexts(capture);
    }
}

// ---------------------------------------------------------------- results

// A result that the entry check would refuse as an input is refused with
// one message and the sentinel.
TEST(InputContract, ImpossibleResultsAreRefused) {
    struct Case {
        const char* what;
        double (*call)();
        double sentinel;
    } cases[] = {
        {"liquid T from h", [] { return Vedur_LiquidFunctions_temperature_hxi(-6e5, nullptr, "ADDINOLXW15", 1); }, -1},
        {"liquid T from h", [] { return Vedur_LiquidFunctions_temperature_hxi(-1e6, nullptr, "THERMINOL66", 1); }, -1},
        {"liquid T from h", [] { return Vedur_LiquidFunctions_temperature_hxi(-1e300, nullptr, "THERMINOL66", 1); },
         -1},
        {"VLE p from (d, T)", [] { return Vedur_VLEFluidFunctions_pressure_dTxi(1600, 100, nullptr, "R134A", 1); },
         -1},
        {"heat capacity of a series far below its range",
         [] {
             const double r = 300 / 273.16;
             return vdi4670_isobaricMolarHeatCapacity_Tr25(1, 300, 4.9e-324, std::pow(r, 0.25), std::pow(r, -0.25));
         },
         -1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageCapture capture;
        EXPECT_EQ(c.call(), c.sentinel);
        EXPECT_EQ(capture.texts().size(), 1u) << allTexts(capture);
        EXPECT_EQ(capture.count("No result is computed"), 1) << allTexts(capture);
    }
}

// The wet-bulb temperature of a Mollier ordinate needs a saturation pressure
// below the pressure; the sentinel is the function's documented -1e300.
TEST(InputContract, WetBulbAboveBoilingIsRefused) {
    MessageCapture sinks;  // (objects keep the sinks of their creation)
    void* air = Vedur_Gas_createExternalObject("MOISTAIR", 7, nullptr, 2, 1, "contract");
    ASSERT_NE(air, nullptr);
    const double dry[1] = {0};
    struct Input {
        double p, TwetBulb;
    } inputs[] = {{1e5, 1000}, {1e-3, 300}};
    for (const Input& in : inputs) {
        MessageCapture capture;
        EXPECT_EQ(Vedur_MoistAir_Y_pTwetBulbhumRatioxidg(in.p, in.TwetBulb, 0.005, dry, air), -1e300);
        EXPECT_EQ(capture.texts().size(), 1u) << allTexts(capture);
        EXPECT_EQ(capture.count("The input TwetBulb ="), 1) << allTexts(capture);
    }
    Vedur_Gas_destroyExternalObject(air);
}

// ---------------------------------------------------------------- state left behind

// A call refused for an enthalpy that no state has leaves the object as it
// was: the next call answers as on a fresh object.
TEST(InputContract, RefusedLiquidStateLeavesNothingBehind) {
    for (const char* name : {"THERMINOL66", "GLYSANTIN_45"}) {
        SCOPED_TRACE(name);
        MessageCapture sinks;  // (objects keep the sinks of their creation)
        void* used = Vedur_Liquid_createExternalObject(name, 7, nullptr, 1, "contract");
        void* fresh = Vedur_Liquid_createExternalObject(name, 7, nullptr, 1, "contract");
        ASSERT_NE(used, nullptr);
        const double h = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(320, nullptr, used);
        MessageCapture capture;
        EXPECT_EQ(Vedur_LiquidObjectFunctions_der_temperature_hxi(-1e300, 1, nullptr, nullptr, used), -1);
        EXPECT_EQ(capture.texts().size(), 1u) << allTexts(capture);
        EXPECT_EQ(Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(320, nullptr, used), h);
        EXPECT_EQ(Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(320, nullptr, fresh), h);
        Vedur_Liquid_destroyExternalObject(used);
        Vedur_Liquid_destroyExternalObject(fresh);
    }
}

// ---------------------------------------------------------------- one message per refusal

// A refused construction says so once, naming the exported function.
TEST(InputContract, RefusedConstructionIsOneMessage) {
    struct Case {
        const char* what;
        void (*call)();
        const char* function;
        const char* fragment;
    } cases[] = {
        {"moist air with nc = 1",
         [] { Vedur_GasFunctions_density_pTxi(1e5, 300, nullptr, "MOISTAIR", 1, 1); },
         "Vedur_GasFunctions_density_pTxi", "nc = 2 or more"},
        {"moist air with condensing index 2",
         [] {
             const double xi[1] = {0.01};
             Vedur_GasFunctions_density_pTxi(1e5, 300, xi, "MOISTAIR", 2, 2);
         },
         "Vedur_GasFunctions_density_pTxi", "MoistAir"},
        {"exhaust gas without composition",
         [] { Vedur_GasFunctions_density_pTxi(1e5, 600, nullptr, "VOVODEZO.EXHAUSTGAS(LAMBDA=0.5)", 1, 0); },
         "Vedur_GasFunctions_density_pTxi", "could not be instantiated"},
        {"gas object with a bad condensing index",
         [] { Vedur_Gas_createExternalObject("MOISTAIR", 7, nullptr, 2, 2, "contract"); },
         "Vedur_Gas_createExternalObject", "MoistAir"},
        {"NTU object with a bad gas", [] {
             Vedur_NTU_createExternalObject("MOISTAIR", 0, nullptr, 2, 5, "R134A", 0, nullptr, 1, 0, "contract");
         },
         "", "could not be instantiated"},
        {"pure fluid with nc = 2",
         [] {
             const double xi[1] = {0.5};
             Vedur_VLEFluidFunctions_density_pTxi(1e6, 300, xi, "R134A", 2);
         },
         "Vedur_VLEFluidFunctions_density_pTxi", "(nc must be 1)"},
        {"unknown VLE medium", [] { Vedur_VLEFluidFunctions_density_pTxi(1e6, 300, nullptr, "NOSUCH.FLUID", 1); },
         "Vedur_VLEFluidFunctions_density_pTxi", "could not be instantiated"},
        {"unknown real-time set", [] { createRTRefrigerant("NOSUCHSET"); }, "createRTRefrigerant",
         "no real-time data set named \"NOSUCHSET\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageCapture capture;
        c.call();
        ASSERT_EQ(capture.texts().size(), 1u) << allTexts(capture);
        const std::string text = capture.texts()[0];
        EXPECT_NE(text.find(c.fragment), std::string::npos) << text;
        if (*c.function) {
            EXPECT_NE(text.find(c.function), std::string::npos) << text;
        }
        EXPECT_EQ(text.find("::"), std::string::npos) << text;  // no internal function names
    }
}

// A function a medium can never answer says so at every call (one message
// each) and returns its marker.
TEST(InputContract, UnansweredFunctionSaysSoAtEveryCall) {
    MessageCapture capture;  // (objects keep the sinks of their creation)
    void* a = Vedur_VLEFluid_createExternalObject("R134A", 7, nullptr, 1, "contract");
    void* b = Vedur_VLEFluid_createExternalObject("R134A", 7, nullptr, 1, "contract");
    ASSERT_NE(a, nullptr);
    const double first = Vedur_VLEFluidObjectFunctions_moleFraction_phxin(1e6, 4.2e5, nullptr, 0, a);
    const double again = Vedur_VLEFluidObjectFunctions_moleFraction_phxin(1e6, 4.3e5, nullptr, 0, a);
    EXPECT_EQ(first, again);
    EXPECT_TRUE(first == -1 || first == -1e300) << first;
    EXPECT_EQ(capture.texts().size(), 2u) << allTexts(capture);
    Vedur_VLEFluidObjectFunctions_moleFraction_phxin(1e6, 4.2e5, nullptr, 0, b);
    EXPECT_EQ(capture.texts().size(), 3u) << allTexts(capture);
    Vedur_VLEFluid_destroyExternalObject(a);
    Vedur_VLEFluid_destroyExternalObject(b);
}

}  // namespace test_input_contract
