// Concentration mixtures GLYSANTIN and PROPYLENGLYKOL: the name grammar, the
// node interpolation against the published node polynomials, the zero of h and
// s, thermodynamic consistency, the concentration range and round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "framework/MediumServices.h"
#include "libzelmo.h"
#include "liquid/LiquidTestSupport.h"
#include "liquid/LiquidModel.h"
#include "support/MessageCapture.h"

namespace test_concentration_mixtures {

using zelmo_test::MessageCapture;

namespace {

// The -1 defaults cannot be mistaken for an output: fixed and given are expected as 0 or 1 and c
// as a positive fraction, so a value the checked function leaves alone stays visible in a failed
// comparison.
struct TestResult {
    int accepted = 0, count = 0, fixed = -1, given = -1;
    double c = -1;
};

// Checks a single medium of the library word VEDUR and collects the outputs in one record. xi may
// be null, for names that carry their concentration themselves; nc is passed on unchanged, because
// the outcome depends on it as well as on the name.
TestResult runTest(const char* medium, const double* xi, int nc) {
    std::string m = medium, l = "VEDUR", o;
    // The interface takes arrays of writable char pointers, so they point into the local strings,
    // which have to live until the call has returned.
    char* media[] = {&m[0]};
    char* libraries[] = {&l[0]};
    char* options[] = {&o[0]};
    TestResult r;
    double* completed = nullptr;
    char* buffer = nullptr;
    r.accepted = isValidLiquidConcentrationMedium(media, libraries, options, xi, 1, nc, &r.count, &r.fixed, &completed,
                                                  &r.given, &buffer, nullptr);
    // The pointer starts as null and c keeps its -1 when no fractions are handed back. Only the
    // first fraction is kept, the one that the tests call the concentration.
    if (completed) r.c = completed[0];
    // Both buffers belong to the caller after the call and are released with free, which accepts
    // null, so a refused medium needs no separate path.
    std::free(completed);
    std::free(buffer);
    return r;
}

// The published node polynomials of propylene glycol-water at 0.4 and 0.5,
// x = T - 273.15.
double pgDensity(int node, double x) {
    // Node 4 stands for 0.4 and every other argument for 0.5, so only 4 and 5 make sense here. At
    // 293.15 K x is 20: node 4 gives 1047.5 - 7.6554 - 1.20536 = 1038.639 and node 5 gives 1055.1
    // - 9.3518 - 0.9732 = 1044.775 kg/m3.
    return node == 4 ? 1047.5 - 0.38277 * x - 0.0030134 * x * x : 1055.1 - 0.46759 * x - 0.002433 * x * x;
}
// At x = 20 node 4 gives 3666 + 56 = 3722 and node 5 gives 3465.6 + 67.2 + 1.6 = 3534.4.
double pgHeatCapacity(int node, double x) { return node == 4 ? 3666.0 + 2.8 * x : 3465.6 + 3.36 * x + 0.004 * x * x; }
// The polynomial describes the logarithm of the kinematic viscosity in mm2/s; the exponential
// undoes the logarithm and 1e-6 converts to m2/s. A comparison with a dynamic viscosity needs the
// density as a further factor.
double pgViscosity(int node, double x) {  // m2/s
    return 1e-6 * (node == 4 ? std::exp(2.532 - 0.05507 * x + 0.00030005 * x * x)
                             : std::exp(3.0784 - 0.06087 * x + 0.0002958 * x * x));
}

}  // namespace

// Each row is one call of runTest. Accepted rows state the outputs expected; in refused rows the
// -1 entries are placeholders that the loop does not compare.
TEST(ConcentrationNames, GrammarOfTheConcentrationSuffix) {
    // The fraction 0.45 differs from every suffix it is paired with, so a row shows which source
    // won: PROPYLENGLYKOL_60 called with this array must still give 0.6.
    const double xi[] = {0.45, 0.55};
    struct Row {
        const char* name;
        const double* xi;
        int nc;
        int accepted, fixed, given;
        double c;
        const char* message;
    };
    // A suffix is read as percent and divided by 100, so 45.5 becomes 0.455. The column fixed says
    // that the concentration does not vary from call to call, given that it came from the name.
    // The plain name PROPYLENGLYKOL separates the two: with nc 1 the caller's 0.45 is fixed but
    // not given by the name, with nc 2 it is neither.
    const Row rows[] = {
        {"GLYSANTIN_30", nullptr, 1, 1, 1, 1, 0.3, nullptr},
        {"GLYSANTIN_45.5", nullptr, 1, 1, 1, 1, 0.455, nullptr},
        {"PROPYLENGLYKOL_60", xi, 2, 1, 1, 1, 0.6, nullptr},
        {"GLYSANTIN_", nullptr, 1, 0, -1, -1, -1, "Concentration length must be >=2 chars!"},
        {"GLYSANTIN_X", nullptr, 1, 0, -1, -1, -1,
         "Could not read concentration: \"X\" of GLYSANTIN_X is not a decimal number of percent such as 45 or 45.5."},
        {"GLYSANTIN_0", nullptr, 1, 0, -1, -1, -1, "Could not read concentration: GLYSANTIN_0 gives 0 %."},
        // A whole decimal number, nothing else: no comma, no second point,
        // no trailing characters, no exponent or sign.
        {"GLYSANTIN_45,5", nullptr, 1, 0, -1, -1, -1, "\"45,5\" of GLYSANTIN_45,5 is not a decimal number"},
        {"GLYSANTIN_45.5.5", nullptr, 1, 0, -1, -1, -1, "\"45.5.5\" of GLYSANTIN_45.5.5 is not a decimal number"},
        {"GLYSANTIN_45X", nullptr, 1, 0, -1, -1, -1, "is not a decimal number"},
        {"GLYSANTIN_45.", nullptr, 1, 0, -1, -1, -1, "is not a decimal number"},
        {"GLYSANTIN_.5", nullptr, 1, 0, -1, -1, -1, "is not a decimal number"},
        {"GLYSANTIN_4e1", nullptr, 1, 0, -1, -1, -1, "is not a decimal number"},
        {"GLYSANTIN_+45", nullptr, 1, 0, -1, -1, -1, "is not a decimal number"},
        {"GLYSANTIN_045", nullptr, 1, 1, 1, 1, 0.45, nullptr},
        {"GLYSANTINX", nullptr, 1, 0, -1, -1, -1, nullptr},
        {"WATER", nullptr, 1, 0, -1, -1, -1, nullptr},
        {"PROPYLENGLYKOL", nullptr, 1, 0, -1, -1, -1, "Concentration was not provided."},
        // A variable concentration: the shared model starts at the lowest
        // admissible one, whatever its first caller gives.
        {"PROPYLENGLYKOL", xi, 2, 1, 0, 0, 0.3, nullptr},
        {"PROPYLENGLYKOL", xi, 1, 1, 1, 0, 0.45, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " nc " + std::to_string(row.nc));
        // A new capture for each row keeps the messages of earlier rows out of the counts below.
        MessageCapture capture;
        const TestResult r = runTest(row.name, row.xi, row.nc);
        EXPECT_EQ(r.accepted, row.accepted);
        if (row.accepted) {
            EXPECT_EQ(r.count, 2);
            EXPECT_EQ(r.fixed, row.fixed);
            EXPECT_EQ(r.given, row.given);
            EXPECT_DOUBLE_EQ(r.c, row.c);
        }
        // A row with a text expects it in exactly one message, and may quote just a part of it. A
        // row without one demands silence, which also covers refusals such as WATER and
        // GLYSANTINX: these names are turned down without being reported as errors.
        if (row.message)
            EXPECT_EQ(capture.count(row.message), 1);
        else
            EXPECT_TRUE(capture.texts().empty());
    }
}

// The concentration of a name: a suffix of 45 and of 45.5 percent give the
// liquid of that composition; a concentration mixture cannot be a component
// of a mixture named with "|" (refused with the reason, whatever nc).
TEST(ConcentrationNames, SuffixAndMixturesThroughTheExports) {
    const double T = 300;
    const double at45[] = {0.45}, at455[] = {0.455};
    // The calls with nc 2 take the concentration from the array and serve as the reference for the
    // names with a suffix below.
    const double variable45 = Vedur_LiquidFunctions_density_Txi(T, at45, "GLYSANTIN", 2);
    const double variable455 = Vedur_LiquidFunctions_density_Txi(T, at455, "GLYSANTIN", 2);
    ASSERT_GT(variable45, 0);
    // The two compositions must differ in density; otherwise the equalities below would also hold
    // if the decimals of 45.5 were dropped.
    EXPECT_NE(variable45, variable455);
    // Exact equality is intended: a concentration from the suffix has to arrive as the same double
    // as the literal 0.45, and the same computation has to follow.
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(T, nullptr, "GLYSANTIN_45", 1), variable45);
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(T, nullptr, "GLYSANTIN_45.5", 1), variable455);
    struct Row {
        const char* name;
        int nc;
        const char* reason;
    };
    // The rows put the concentration mixture first and second, with and without a suffix, and from
    // both libraries. The refusal quotes the component without its library word, as in
    // GLYSANTIN_45|WATER for GLYSANTIN_45|VEDUR.WATER.
    const Row rows[] = {
        {"GLYSANTIN_45,5", 1, "\"45,5\" of GLYSANTIN_45,5 is not a decimal number of percent"},
        {"GLYSANTIN_45.5.5", 1, "\"45.5.5\" of GLYSANTIN_45.5.5 is not a decimal number of percent"},
        {"GLYSANTIN_45|VEDUR.WATER", 2,
         "GLYSANTIN_45 is a mixture of water and its additive; it cannot be a component of the mixture "
         "GLYSANTIN_45|WATER."},
        {"GLYSANTIN_45|FOO", 1, "GLYSANTIN_45 is a mixture of water and its additive; it cannot be a component"},
        {"VEDUR.WATER|GLYSANTIN_45", 2, "GLYSANTIN_45 is a mixture of water and its additive; it cannot be a component"},
        {"IIR_SWF.ETHYLENEGLYCOL-WATER_30|IIR_SWF.THERMINOL66", 2,
         "ETHYLENEGLYCOL-WATER_30 is a mixture of water and its additive; it cannot be a component"},
        {"IIR_SWF.ETHYLENEGLYCOL-WATER|VEDUR.WATER", 2,
         "ETHYLENEGLYCOL-WATER is a mixture of water and its additive; it cannot be a component"},
    };
    const double xi[] = {0.5};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MessageCapture capture;
        // The error result is -1, which no density can be. With nc 2 a fraction is supplied, so a
        // missing composition cannot be the cause of the refusal.
        EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(T, row.nc == 2 ? xi : nullptr, row.name, row.nc), -1);
        EXPECT_EQ(capture.count(row.reason), 1);
    }
}

// The information functions take a concentration mixture without its
// suffix: its admissible concentrations, no error.
TEST(ConcentrationNames, InformationWithoutTheSuffix) {
    for (const char* name : {"IIR_SWF.MAGNESIUMCHLORIDE-WATER", "GLYSANTIN", "PROPYLENGLYKOL"}) {
        SCOPED_TRACE(name);
        MessageCapture capture;
        // The record starts zeroed, so a field that is never filled fails the checks below: 0 is
        // not above 0, and two equal limits do not satisfy the strict comparison.
        LiquidInfoRecord info{};
        ASSERT_NE(Vedur_getLiquidInformation_name(&info, name), nullptr);
        EXPECT_TRUE(capture.texts().empty());
        EXPECT_NE(info.name[0], 0);
        EXPECT_GT(info.T_max, info.T_min);
        EXPECT_GT(info.T_min, 0);
        EXPECT_GT(info.xi_max, info.xi_min);
    }
}

// At 0.4 the result must be the node polynomial itself, and at 0.45, halfway to the next node, the
// plain mean of both. The temperatures include 263.15 K, where x is -10 and the odd terms change
// sign.
TEST(ConcentrationMixtures, PropyleneGlycolInterpolatesLinearlyBetweenNodes) {
    const double at40[] = {0.4, 0.6}, at45[] = {0.45, 0.55};
    for (double T : {263.15, 293.15, 340.0}) {
        const double x = T - 273.15;
        EXPECT_NEAR(Vedur_LiquidFunctions_density_Txi(T, at40, "PROPYLENGLYKOL", 2), pgDensity(4, x), 1e-9);
        EXPECT_NEAR(Vedur_LiquidFunctions_specificIsobaricHeatCapacity_Txi(T, at40, "PROPYLENGLYKOL", 2),
                    pgHeatCapacity(4, x), 1e-9);
        const double d45 = Vedur_LiquidFunctions_density_Txi(T, at45, "PROPYLENGLYKOL", 2);
        // At 293.15 K this is the mean of 1038.639 and 1044.775, about 1041.707 kg/m3.
        EXPECT_NEAR(d45, 0.5 * (pgDensity(4, x) + pgDensity(5, x)), 1e-9);
        EXPECT_NEAR(Vedur_LiquidFunctions_specificIsobaricHeatCapacity_Txi(T, at45, "PROPYLENGLYKOL", 2),
                    0.5 * (pgHeatCapacity(4, x) + pgHeatCapacity(5, x)), 1e-9);
        // The kinematic viscosity is interpolated first and then multiplied by the interpolated
        // density. Interpolating the products of the two nodes instead would give a slightly
        // different number, which the relative tolerance of 1e-12 does not let pass.
        const double nu = 0.5 * (pgViscosity(4, x) + pgViscosity(5, x));
        EXPECT_NEAR(Vedur_LiquidFunctions_dynamicViscosity_Txi(T, at45, "PROPYLENGLYKOL", 2), nu * d45, 1e-12 * nu * d45);
    }
}

// The lower temperature limit belongs to the concentration: 259.15 K at 30 % and 233.15 K at 60 %.
// The second half checks that h and s are zero at 273.15 K for each composition separately, so
// their values at different concentrations do not share a common reference.
TEST(ConcentrationMixtures, LimitsAndZeroOfEnthalpyAndEntropy) {
    void* g30 = Vedur_Liquid_createExternalObject("GLYSANTIN_30", 1, nullptr, 1, "g");
    void* g60 = Vedur_Liquid_createExternalObject("GLYSANTIN_60", 1, nullptr, 1, "g");
    ASSERT_NE(g30, nullptr);
    // Each object is evaluated once at its own concentration before its limits are read.
    Vedur_LiquidObjectFunctions_density_Txi(300, nullptr, g30);
    Vedur_LiquidObjectFunctions_density_Txi(300, nullptr, g60);
    EXPECT_NEAR(Vedur_Liquid_minimalTemperature(g30), 259.15, 1e-9);
    EXPECT_NEAR(Vedur_Liquid_minimalTemperature(g60), 233.15, 1e-9);
    EXPECT_NEAR(Vedur_Liquid_maximalTemperature(g30), 393.15, 1e-9);
    Vedur_Liquid_destroyExternalObject(g30);
    Vedur_Liquid_destroyExternalObject(g60);
    for (const char* name : {"GLYSANTIN", "PROPYLENGLYKOL"})
        for (double c : {0.3, 0.45, 0.6}) {
            // The two fractions sum to 1. Of the three concentrations 0.45 lies between the
            // propylene glycol nodes, so the zero is checked for an interpolated composition too.
            const double xi[] = {c, 1 - c};
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c));
            EXPECT_NEAR(Vedur_LiquidFunctions_specificEnthalpy_Txi(273.15, xi, name, 2), 0, 1e-9);
            EXPECT_NEAR(Vedur_LiquidFunctions_specificEntropy_pTxi(101300, 273.15, xi, name, 2), 0, 1e-9);
        }
}

// The derivative of h with respect to T must be cp, and that of s at constant pressure cp / T. Any
// change to the heat capacity that is not carried into both integrals breaks this test.
TEST(ConcentrationMixtures, EnthalpyAndEntropyAreIntegralsOfTheHeatCapacity) {
    // The concentrations 0.37 and 0.58 give unequal weights to the neighbouring nodes of propylene
    // glycol, which 0.45 would not.
    for (const char* name : {"GLYSANTIN", "PROPYLENGLYKOL"})
        for (double c : {0.3, 0.37, 0.5, 0.58}) {
            const double xi[] = {c, 1 - c};
            // The grid runs from 275 K to 360.5 K in ten steps of the loop; 370 K itself is
            // excluded.
            for (double T = 275; T < 370; T += 9.5) {
                SCOPED_TRACE(std::string(name) + " c " + std::to_string(c) + " T " + std::to_string(T));
                // This is the half width of a central difference, whose error falls with the
                // square of dT. A much smaller value would let the rounding of two nearly equal
                // enthalpies dominate the quotient.
                const double dT = 1e-3;
                const double cp = Vedur_LiquidFunctions_specificIsobaricHeatCapacity_Txi(T, xi, name, 2);
                const double dh = (Vedur_LiquidFunctions_specificEnthalpy_Txi(T + dT, xi, name, 2) -
                                   Vedur_LiquidFunctions_specificEnthalpy_Txi(T - dT, xi, name, 2)) /
                                  (2 * dT);
                const double ds = (Vedur_LiquidFunctions_specificEntropy_pTxi(101300, T + dT, xi, name, 2) -
                                   Vedur_LiquidFunctions_specificEntropy_pTxi(101300, T - dT, xi, name, 2)) /
                                  (2 * dT);
                // The tolerance is relative to cp, so it stays equally strict for every liquid and
                // temperature.
                EXPECT_NEAR(dh, cp, 1e-6 * cp);
                EXPECT_NEAR(ds, cp / T, 1e-6 * cp / T);
            }
        }
}

// A concentration outside the data's range is refused before anything is
// computed: -1 with one message, by name and on an object, and the object
// keeps its state (no number of another concentration under the message).
TEST(ConcentrationMixtures, ConcentrationOutOfRangeIsRefused) {
    struct Case {
        const char* name;
        double good, bad;
        const char* text;
    };
    // The texts show the input with 17 significant digits, enough to identify a double: 0.65
    // appears as 0.65000000000000002, while 0.25 is exact in binary and stays short. They must
    // match the library's wording character by character.
    const Case cases[] = {
        {"PROPYLENGLYKOL", 0.45, 0.65, "The input xi[0] = 0.65000000000000002 is outside the concentrations 0.3 "
                                       "to 0.6 of PROPYLENGLYKOL: its data hold there only. No result is computed."},
        {"GLYSANTIN", 0.45, 0.25, "The input xi[0] = 0.25 is outside the concentrations 0.3 to 0.6 of GLYSANTIN: "
                                  "its data hold there only. No result is computed."},
        {"IIR_SWF.POTASSIUMACETATE-WATER", 0.3, 0.4986,
         "The input xi[0] = 0.49859999999999999 is outside the concentrations 0 to 0.45 of "
         "POTASSIUMACETATE-WATER: its data hold there only. No result is computed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageCapture capture;
        const double good[] = {c.good, 1 - c.good}, bad[] = {c.bad, 1 - c.bad};
        // The object is made with an admissible concentration, so the refusals below come from the
        // calls and not from its creation.
        void* object = Vedur_Liquid_createExternalObject(c.name, 1, good, 2, "range");
        ASSERT_NE(object, nullptr);
        // This value is the reference for the rest of the case; later results must equal it
        // exactly, not just closely.
        const double h = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(300, good, object);
        EXPECT_EQ(Vedur_LiquidFunctions_specificEnthalpy_Txi(300, good, c.name, 2), h);
        capture.clear();
        EXPECT_EQ(Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(300, bad, object), -1.0);
        EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(310, bad, object), -1.0);
        EXPECT_EQ(Vedur_LiquidFunctions_specificEnthalpy_Txi(300, bad, c.name, 2), -1.0);
        // Three refused calls give three messages with this text, and the total of three shows
        // that no other message accompanies them.
        EXPECT_EQ(capture.count(c.text), 3);
        EXPECT_EQ(capture.texts().size(), 3u);
        // Nothing of the refused calls stays: the state at 300 K is the one before.
        capture.clear();
        // The handle is read as the library's own property cache to see the stored fraction
        // directly. If the refused 0.65 had been written there, the next call could compare
        // against a wrong state.
        EXPECT_EQ(static_cast<LiquidBasePropertyCache*>(object)->xi[0], c.good);
        EXPECT_EQ(Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(300, good, object), h);
        EXPECT_EQ(Vedur_LiquidFunctions_specificEnthalpy_Txi(300, good, c.name, 2), h);
        EXPECT_TRUE(capture.texts().empty());
        // An object created with such a c (its concentration comes with each
        // call) is made; its calls at that c are refused, at another answered.
        void* other = Vedur_Liquid_createExternalObject(c.name, 1, bad, 2, "range");
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(300, bad, other), -1.0);
        // The capture was empty before this object was made, so the single message belongs to the
        // refused call and creation stayed silent.
        EXPECT_EQ(capture.count(c.text), 1);
        EXPECT_EQ(Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(300, good, other), h);
        // Still one message: the admissible call after the refusal succeeded without adding
        // another.
        EXPECT_EQ(capture.texts().size(), 1u);
        Vedur_Liquid_destroyExternalObject(other);
        Vedur_Liquid_destroyExternalObject(object);
    }
}

// The range message names the exported function called, whatever data set
// checked the concentration.
TEST(ConcentrationMixtures, RangeMessageNamesTheFunctionCalled) {
    const char* const cases[] = {"GLYSANTIN", "PROPYLENGLYKOL", "IIR_SWF.ETHYLENEGLYCOL-WATER"};
    const double good[] = {0.45, 0.55}, bad[] = {0.65, 0.35};
    for (const char* name : cases) {
        MessageCapture capture;
        void* object = Vedur_Liquid_createExternalObject(name, 1, good, 2, "check");
        ASSERT_NE(object, nullptr) << name;
        // Only messages of the following call may count, because the check below looks at the
        // first text.
        capture.clear();
        Vedur_LiquidObjectFunctions_density_Txi(300, bad, object);
        ASSERT_EQ(capture.texts().size(), 1u) << name;
        // A search with rfind from position 0 can match only at the very start, so this tests a
        // prefix. It ends at the pointer ID, whose value differs from object to object. The word
        // check is the instance name given at creation.
        EXPECT_EQ(capture.texts()[0].rfind("Vedur-Error(check, Vedur_LiquidObjectFunctions_density_Txi, mediumPointerID=", 0),
                  0u)
            << capture.texts()[0];
        Vedur_Liquid_destroyExternalObject(object);
    }
}

// Enthalpy is computed from T and inverted again, once through the object and once by name. The
// inversion must therefore also work where the properties are extrapolated beyond the data.
TEST(ConcentrationMixtures, TemperatureFromEnthalpyRoundTrips) {
    for (const char* name : {"GLYSANTIN_40", "PROPYLENGLYKOL_55"}) {
        void* object = Vedur_Liquid_createExternalObject(name, 1, nullptr, 1, "trip");
        ASSERT_NE(object, nullptr) << name;
        // Inside the range and in both extrapolated regions.
        for (double T : {300.0, 340.0, 262.0, 200.0, 390.0, 420.0}) {
            const double h = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(T, nullptr, object);
            EXPECT_NEAR(Vedur_LiquidObjectFunctions_temperature_hxi(h, nullptr, object), T, 1e-8) << name << T;
            EXPECT_NEAR(Vedur_LiquidFunctions_temperature_hxi(h, nullptr, name, 1), T, 1e-8) << name << T;
            // By name and through the object the same density is expected to the last bit, also
            // outside the range.
            EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(T, nullptr, object),
                      Vedur_LiquidFunctions_density_Txi(T, nullptr, name, 1));
        }
        Vedur_Liquid_destroyExternalObject(object);
    }
}

// The name in the record drops the suffix. The suffix narrows the temperature range but not the
// concentrations, which remain the full 0.3 to 0.6 of the medium.
TEST(ConcentrationMixtures, InformationRecords) {
    LiquidInfoRecord record;
    Vedur_getLiquidInformation_name(&record, "GLYSANTIN_30");
    EXPECT_STREQ(record.name, "GLYSANTIN");
    EXPECT_STREQ(record.description, "BASF Glysantin G 48");
    EXPECT_NEAR(record.T_min, 259.15, 1e-12);  // the range of 30 %, from its lowest temperature
    EXPECT_EQ(record.T_max, 393.15);
    EXPECT_EQ(record.xi_min, 0.3);
    EXPECT_EQ(record.xi_max, 0.6);
    Vedur_getLiquidInformation_name(&record, "PROPYLENGLYKOL_40");
    EXPECT_STREQ(record.name, "PROPYLENGLYKOL");
    EXPECT_STREQ(record.library, "Vedur");
    EXPECT_EQ(record.T_max, 373.1499);
    EXPECT_EQ(record.T_data_min, -1.0);
    EXPECT_EQ(Vedur_Liquid_isValid("GLYSANTIN_30"), 1);
}

// The suffix 70 is well formed, so the grammar accepts it as 0.7; the refusal comes from the range
// check, as 0.7 exceeds 0.6. The wording differs from the one for a fraction passed with a call.
TEST(ConcentrationMixtures, DefaultConcentrationOutOfRangeBuildsNoModel) {
    MessageCapture capture;
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(300, nullptr, "GLYSANTIN_70", 1), -1.0);
    EXPECT_TRUE(capture.contains("Concentration out of range (c=0.7; cmin=0.3, cmax=0.6)!"));
}

// ---------------------------------------------------------------------------
// IIR aqueous mixtures.

namespace {

// cMax is a fraction, not percent (26.5 % is 0.265), and TMax is in K. The tests compare both
// exactly with the information records and take their grids from them.
struct MixtureRow {
    const char* name;
    double cMax, TMax;
};
// Names, upper concentration and temperature limits of the 13 mixtures as the
// publication gives them (lower limits 0 and 173.15 K for all), except
// magnesium chloride, whose correlations hold only up to 26.5 % (published:
// 30 %).
const MixtureRow kMixtureRows[] = {
    {"AMMONIA-WATER", 0.3, 303.15},           {"CALCIUMCHLORIDE-WATER", 0.3, 313.15},
    {"ETHYLALCOHOL-WATER", 0.6, 313.15},      {"ETHYLENEGLYCOL-WATER", 0.6, 373.15},
    {"GLYCEROL-WATER", 0.6, 313.15},          {"POTASSIUMACETATE-WATER", 0.45, 313.15},
    {"POTASSIUMCARBONATE-WATER", 0.4, 313.15}, {"POTASSIUMFORMATE-WATER", 0.48, 313.15},
    {"LITHIUMCHLORIDE-WATER", 0.24, 313.15},  {"METHYLALCOHOL-WATER", 0.6, 313.15},
    {"MAGNESIUMCHLORIDE-WATER", 0.265, 313.15}, {"SODIUMCHLORIDE-WATER", 0.23, 313.15},
    {"PROPYLENEGLYCOL-WATER", 0.6, 373.15},
};

}  // namespace

// The same name is checked with both counts. With nc 1 its suffix fixes 0.3; with nc 2 the
// concentration stays variable, so fixed and given are both 0.
TEST(IIRMixtures, NamesFixOrTakeTheConcentration) {
    std::string m = "ETHYLENEGLYCOL-WATER_30", l = "IIR_SWF", o;
    char* media[] = {&m[0]};
    char* libraries[] = {&l[0]};
    char* options[] = {&o[0]};
    const double xi[] = {0.45, 0.55};
    for (int nc : {1, 2}) {
        int count = 0, fixed = -1, given = -1;
        // The pointers are declared inside the loop, so each pass starts with null and frees what
        // it received itself.
        double* completed = nullptr;
        char* buffer = nullptr;
        EXPECT_EQ(isValidLiquidConcentrationMedium(media, libraries, options, xi, 1, nc, &count, &fixed, &completed,
                                                   &given, &buffer, nullptr),
                  1);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(fixed, nc == 1 ? 1 : 0);
        EXPECT_EQ(given, nc == 1 ? 1 : 0);
        ASSERT_NE(completed, nullptr);
        // With nc 2 the suffix is not read, nor the first caller's fractions:
        // the model starts at the row's mean concentration.
        EXPECT_DOUBLE_EQ(completed[0], nc == 1 ? 0.3 : 0.308462);
        std::free(completed);
        std::free(buffer);
    }
    // Another library word is no IIR mixture.
    l = "VEDUR";
    // Here only the return value matters, so null is passed for all the outputs.
    EXPECT_EQ(isValidLiquidConcentrationMedium(media, libraries, options, xi, 1, 1, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr),
              0);
}

// The tolerances are half a unit of the last printed digit of the table, for example 0.05 for
// 1038.0 and 0.5 for 3718. The library must therefore round to the published figures.
TEST(IIRMixtures, EthyleneGlycolAtThirtyPercentMatchesThePublishedTable) {
    const double xi[] = {0.30, 0.70};
    const char* name = "IIR_SWF.ETHYLENEGLYCOL-WATER";
    void* object = Vedur_Liquid_createExternalObject(name, 1, xi, 2, "meg");
    ASSERT_NE(object, nullptr);
    EXPECT_NEAR(Vedur_LiquidObjectFunctions_density_Txi(293.15, xi, object), 1038.0, 0.05);
    // The freezing point of 30 %: the lowest temperature of an object of
    // that concentration (one of variable concentration has the medium's,
    // over every concentration).
    void* fixed = Vedur_Liquid_createExternalObject("IIR_SWF.ETHYLENEGLYCOL-WATER_30", 1, nullptr, 1, "meg30");
    EXPECT_NEAR(Vedur_Liquid_minimalTemperature(fixed), 258.57, 0.005);
    Vedur_Liquid_destroyExternalObject(fixed);
    // Higher concentrations freeze at lower temperatures, so the limit over all of them lies well
    // below that of 30 %: it must be under 238.57 K.
    EXPECT_LT(Vedur_Liquid_minimalTemperature(object), 258.57 - 20);
    EXPECT_NEAR(Vedur_LiquidObjectFunctions_specificIsobaricHeatCapacity_Txi(293.15, xi, object), 3718, 0.5);
    EXPECT_NEAR(Vedur_LiquidObjectFunctions_thermalConductivity_Txi(293.15, xi, object), 0.4649, 0.00005);
    EXPECT_NEAR(Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(293.15, xi, object), 2.17e-3, 0.005e-3);
    // Name-based results are the object's.
    for (double T : {270.0, 293.15, 350.0})
        for (const double* f : {xi}) {
            // Equality is exact, since both ways have to evaluate the same correlation at the same
            // state.
            EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(T, f, name, 2), Vedur_LiquidObjectFunctions_density_Txi(T, f, object));
            EXPECT_EQ(Vedur_LiquidFunctions_dynamicViscosity_Txi(T, f, name, 2),
                      Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(T, f, object));
        }
    Vedur_Liquid_destroyExternalObject(object);
}

TEST(IIRMixtures, EveryRowIsThermodynamicallyConsistentAndDescribed) {
    for (const MixtureRow& row : kMixtureRows) {
        const std::string name = std::string("IIR_SWF.") + row.name;
        SCOPED_TRACE(name);
        LiquidInfoRecord info;
        Vedur_getLiquidInformation_name(&info, (name + "_10").c_str());
        EXPECT_STREQ(info.name, row.name);
        EXPECT_STREQ(info.library, "IIRSWF");
        // The range of the medium's own concentration: from its freezing point.
        void* fixed = Vedur_Liquid_createExternalObject((name + "_10").c_str(), 0, nullptr, 1, "fixed");
        ASSERT_NE(fixed, nullptr);
        // The information record and an object of the same name must agree exactly on the lower
        // limit, which for 10 % is above the general 173.15 K.
        EXPECT_EQ(info.T_min, Vedur_Liquid_minimalTemperature(fixed));
        EXPECT_GT(info.T_min, 173.15);
        Vedur_Liquid_destroyExternalObject(fixed);
        EXPECT_EQ(info.T_max, row.TMax);
        EXPECT_EQ(info.xi_min, 0.0);
        EXPECT_EQ(info.xi_max, row.cMax);
        const double xi0[] = {0.5 * row.cMax, 0.5};
        void* object = Vedur_Liquid_createExternalObject(name.c_str(), 0, xi0, 2, "grid");
        ASSERT_NE(object, nullptr);
        for (double f : {0.1, 0.5, 0.9}) {
            const double c = f * row.cMax;
            const double xi[] = {c, 1 - c};
            // This evaluation comes first because the cache holds the limits of the concentration
            // last computed. Without it the next line would read the T_min of the previous c.
            Vedur_LiquidObjectFunctions_density_Txi(300, xi, object);
            const double Tmin = static_cast<LiquidBasePropertyCache*>(object)->T_min;  // of this c
            // The margin of 1 K at both ends keeps T - dT and T + dT inside the range. A range of
            // 55 K gives steps of about 10.4 K and six temperatures.
            for (double T = Tmin + 1; T < row.TMax - 1; T += (row.TMax - Tmin) / 5.3) {
                const double dT = 1e-3;
                const double cp = Vedur_LiquidObjectFunctions_specificIsobaricHeatCapacity_Txi(T, xi, object);
                // Both properties are taken at T + dT before the object moves to T - dT. A value
                // left over from the other temperature would show up as a wrong slope below.
                const double h1 = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(T + dT, xi, object);
                const double s1 = Vedur_LiquidObjectFunctions_specificEntropy_pTxi(101300, T + dT, xi, object);
                const double h0 = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(T - dT, xi, object);
                const double s0 = Vedur_LiquidObjectFunctions_specificEntropy_pTxi(101300, T - dT, xi, object);
                EXPECT_NEAR((h1 - h0) / (2 * dT), cp, 1e-5 * cp) << c << " " << T;
                EXPECT_NEAR((s1 - s0) / (2 * dT), cp / T, 1e-5 * cp / T) << c << " " << T;
                // Temperature from enthalpy returns T.
                const double h = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(T, xi, object);
                // The inversion runs right after calls at other temperatures on the same object,
                // so it must depend on h and xi alone.
                EXPECT_NEAR(Vedur_LiquidObjectFunctions_temperature_hxi(h, xi, object), T, 1e-7) << c << " " << T;
            }
        }
        Vedur_Liquid_destroyExternalObject(object);
    }
}

// ---------------------------------------------------------------------------
// Composition mode by the caller's nc.

namespace {

// Density of an IIR mixture from the published coefficient file.
double publishedIIRDensity(const std::string& code, double c, double T) {
    double rho = 0;
    for (const auto& row : zelmo_test::readCsv(zelmo_test::publishedLiquidData("iir-swf-melinder/mixtures.csv"))) {
        if (row.at("code") != code) continue;
        const double X = 100 * (c - std::stod(row.at("c_m"))), y = T - std::stod(row.at("T_m_K"));
        // The exponents may be 0, and pow returns 1 for them even when X or y is 0, so the
        // constant term is kept at the mean point.
        rho += std::stod(row.at("R_density_kg_m3")) * std::pow(X, std::stoi(row.at("i_conc"))) *
               std::pow(y, std::stoi(row.at("j_temp")));
    }
    return rho;
}

}  // namespace

// nc 1 gives the composition fixed by the name (or by the first call with
// nc 1), nc 2 the caller's on every call, whichever count comes first, by
// name and through objects, without an error.
TEST(LiquidCompositionMode, EachCountKeepsItsModeInEitherOrder) {
    const double T = 300;
    // Ethylene glycol at 300 K: 1035.13 kg/m3 at 30 %, 1054.93 at 45 %.
    ASSERT_NEAR(publishedIIRDensity("MEG", 0.30, T), 1035.13, 0.005);
    // These two checks tie the helper to known numbers before it is used to judge the library.
    ASSERT_NEAR(publishedIIRDensity("MEG", 0.45, T), 1054.93, 0.005);
    const auto pure = [T](const char* name) {
        const double one[] = {1.0};
        return Vedur_LiquidFunctions_density_Txi(T, one, name, 1);
    };
    // Specific volumes add up weighted by the fractions, with x belonging to the first component,
    // water. With densities of 1000 and 800 and x = 0.3 this is 1 / (0.0003 + 0.000875), about
    // 851.
    const auto mixture = [&](double x) { return 1 / (x / pure("VEDUR.WATER") + (1 - x) / pure("VEDUR.ADDINOLXW15")); };
    struct Case {
        const char* name;
        double fixedC;  // the name's concentration, or the first nc-1 call's fraction
        std::function<double(double)> density;
    };
    const Case cases[] = {
        {"IIR_SWF.ETHYLENEGLYCOL-WATER_30", 0.30, [T](double c) { return publishedIIRDensity("MEG", c, T); }},
        {"IIR_SWF.PROPYLENEGLYCOL-WATER_30", 0.30, [T](double c) { return publishedIIRDensity("MPG", c, T); }},
        {"VEDUR.WATER|VEDUR.ADDINOLXW15", 0.30, mixture},
    };
    const double given[] = {0.45, 0.55};
    const double fixedXi[] = {0.30, 0.70};
    for (const Case& k : cases) {
        const double fixed = k.density(k.fixedC), variable = k.density(given[0]);
        // The two modes must lie more than 1 kg/m3 apart; otherwise a mix-up of the counts could
        // pass unnoticed.
        ASSERT_GT(std::fabs(fixed - variable), 1) << k.name;
        for (bool fixedFirst : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (fixedFirst ? ", nc 1 first" : ", nc 2 first"));
            // Clearing the library's memory makes each order start anew. Models kept from the
            // previous order would otherwise decide the result, and the order would no longer be
            // tested.
            Vedur_freeAllMemory();
            MessageCapture capture;
            for (int step = 0; step < 2; ++step) {
                // With fixedFirst true the steps use nc 1, then 2; with false, nc 2, then 1.
                const int nc = (step == 0) == fixedFirst ? 1 : 2;
                const double expected = nc == 1 ? fixed : variable;
                // The first nc-1 call fixes a mixture's fractions.
                const double* xi = nc == 1 ? fixedXi : given;
                EXPECT_NEAR(Vedur_LiquidFunctions_density_Txi(T, xi, k.name, nc), expected, 1e-9 * expected) << nc;
                void* object = Vedur_Liquid_createExternalObject(k.name, 1, xi, nc, "mode");
                ASSERT_NE(object, nullptr) << nc;
                EXPECT_NEAR(Vedur_LiquidObjectFunctions_density_Txi(T, xi, object), expected, 1e-9 * expected) << nc;
                Vedur_Liquid_destroyExternalObject(object);
                // Later calls of the other count change nothing.
                EXPECT_NEAR(Vedur_LiquidFunctions_density_Txi(T, xi, k.name, nc), expected, 1e-9 * expected) << nc;
            }
            // A variable model follows each call's fractions.
            const double other[] = {0.2, 0.8};
            // With nc 2 the fraction 0.2 applies even to the names ending in _30, and a
            // composition kept from the calls with 0.45 would be noticed here.
            EXPECT_NEAR(Vedur_LiquidFunctions_density_Txi(T, other, k.name, 2), k.density(0.2),
                        1e-9 * k.density(0.2));
            // The streamed text is evaluated only if the check fails, so element 0 is not touched
            // while the list is empty.
            EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
        }
    }
    // The compositions fixed by the first calls with nc 1 must not carry over into tests that run
    // later.
    Vedur_freeAllMemory();
}

// Every mixture at every concentration of its range (0.5 % steps) from its
// freezing temperature to its upper limit: conductivity and heat capacity
// positive, viscosity falling with temperature and below 10 Pa s. Beyond
// magnesium chloride's limit the range message.
TEST(IIRMixtures, PhysicalOverTheWholeRange) {
    MessageCapture capture;
    for (const MixtureRow& row : kMixtureRows) {
        const std::string name = std::string("IIR_SWF.") + row.name;
        SCOPED_TRACE(name);
        const double start[] = {0.0, 1.0};
        void* object = Vedur_Liquid_createExternalObject(name.c_str(), 1, start, 2, "sweep");
        ASSERT_NE(object, nullptr);
        // Rounding is needed because the quotient of two decimals may fall just below a whole
        // number, and a plain cast would then lose the last concentration. For 0.265 the result is
        // 53.
        const int steps = static_cast<int>(std::lround(row.cMax / 0.005));
        for (int k = 0; k <= steps; ++k) {
            // Each c is computed from k instead of by repeated addition, so rounding errors do not
            // build up over the sweep.
            const double c = k * 0.005;
            const double xi[] = {c, 1 - c};
            // One object serves all concentrations; this call moves it to the current c, and only
            // then does its T_min belong to that c.
            Vedur_LiquidObjectFunctions_density_Txi(300, xi, object);
            // (The freezing point of this concentration: the object's own
            // lower end; the exported one is the medium's, over every c.)
            const double Tfreeze = static_cast<LiquidBasePropertyCache*>(object)->T_min;
            EXPECT_LE(Vedur_Liquid_minimalTemperature(object), Tfreeze);
            ASSERT_LT(Tfreeze, row.TMax) << c;
            // The first viscosity of each concentration has no predecessor, and an infinite start
            // lets it pass the comparison.
            double previous = HUGE_VAL;
            // The step is 1 K but is cut off at the upper limit, so from 312.6 K it goes to
            // exactly 313.15 K. This makes the equality that ends the loop reliable and includes
            // the limit itself.
            for (double T = Tfreeze;; T = std::fmin(T + 1.0, row.TMax)) {
                const double lambda = Vedur_LiquidObjectFunctions_thermalConductivity_Txi(T, xi, object);
                const double cp = Vedur_LiquidObjectFunctions_specificIsobaricHeatCapacity_Txi(T, xi, object);
                const double eta = Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(T, xi, object);
                // The fatal form ends the test at the first bad point instead of reporting every
                // later one of a long sweep.
                ASSERT_GT(lambda, 0) << c << " " << T;
                ASSERT_GT(cp, 0) << c << " " << T;
                ASSERT_LT(eta, 10) << c << " " << T;
                ASSERT_LT(eta, previous) << c << " " << T;
                previous = eta;
                if (T == row.TMax) break;
            }
        }
        Vedur_Liquid_destroyExternalObject(object);
    }
    // The whole sweep must stay silent, including its end points at the freezing temperature and
    // at the upper limits.
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
    const double xi[] = {0.27, 0.73};
    // The limit is reported in two ways: a concentration fixed by the name is refused when the
    // model is built, one passed with nc 2 when the call is checked. Here 0.27 lies just above
    // 0.265.
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(300, nullptr, "IIR_SWF.MAGNESIUMCHLORIDE-WATER_27", 1), -1.0);
    EXPECT_TRUE(capture.contains("Concentration out of range (c=0.27; cmin=0, cmax=0.265)!"));
    capture.clear();
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(300, xi, "IIR_SWF.MAGNESIUMCHLORIDE-WATER", 2), -1.0);
    ASSERT_EQ(capture.texts().size(), 1u);
    // (A call by name names no instance.)
    EXPECT_EQ(capture.texts()[0].find("Vedur-Error(Vedur_LiquidFunctions_density_Txi): "), 0u) << capture.texts()[0];
    EXPECT_EQ(capture.count("The input xi[0] = 0.27000000000000002 is outside the concentrations 0 to 0.265 of "
                            "MAGNESIUMCHLORIDE-WATER: its data hold there only. No result is computed."),
              1);
}

}  // namespace test_concentration_mixtures
