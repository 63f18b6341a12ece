// Rows of faults once seen, each with its sound answer: option values read
// alike whatever their spelling, a saturation table checked against the
// equation of state when an option sets its points, no result written for a
// (T, q) that no state has, one lower temperature for every
// input pair, and mixture states and phase members that do not depend on
// the call before.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_checked_options_and_results {

using zelmo_test::MessageCapture;

namespace {

void useSourceData() {
    static const std::string data = std::string(ZELMO_SOURCE_DIR) + "/data";
    const char* paths[1] = {data.c_str()};
    Vedur_redirectModelicaFormatMessage_wrapper();
    Vedur_setDataPaths(paths, 1);
}

// The debug mask of VERBOSELEVEL= is applied whatever the blanks and quotes
// around it; a value that is no whole number from 0 to 15 is reported once
// and ignored (the refused call after it is reported); a number followed by
// other text is no number: reported once, and the default level is kept.
TEST(CheckedOptions, VerboseLevelIsReadAlikeOnVleAndLiquidMedia) {
    struct Row {
        const char* options;
        bool silenced;
        int optionReports;
    };
    const Row rows[] = {
        {"VERBOSELEVEL= 0", true, 0},  {"VERBOSELEVEL=0 ", true, 0},    {"VERBOSELEVEL =0", true, 0},
        {"VERBOSELEVEL=\"0\"", true, 0}, {"VERBOSELEVEL=1e300", false, 1}, {"VERBOSELEVEL=3.5", false, 1},
        {"VERBOSELEVEL=2e0", false, 0},
        // Not a decimal number: reported, and the default level is kept.
        {"VERBOSELEVEL=0x0", false, 1},  {"VERBOSELEVEL=0x5", false, 1},   {"VERBOSELEVEL=0x15", false, 1},
    };
    for (const Row& row : rows)
        for (int liquid = 0; liquid < 2; ++liquid) {
            const std::string name =
                std::string(liquid ? "IIR_SWF.ETHYLENEGLYCOL-WATER_30(" : "VEDUR.R134A(") + row.options + ")";
            MessageCapture capture;
            void* object = liquid ? Vedur_Liquid_createExternalObject(name.c_str(), 0, nullptr, 1, "row")
                                  : Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "row");
            ASSERT_NE(object, nullptr) << name;
            EXPECT_EQ(capture.count("VERBOSELEVEL"), row.optionReports) << name;
            capture.clear();
            const double refused = liquid ? Vedur_LiquidObjectFunctions_density_Txi(-1, nullptr, object)
                                          : Vedur_VLEFluidObjectFunctions_temperature_phxi(-1, 3e5, nullptr, object);
            EXPECT_EQ(refused, -1) << name;
            EXPECT_EQ(capture.texts().empty(), row.silenced) << name;
            if (liquid)
                Vedur_Liquid_destroyExternalObject(object);
            else
                Vedur_VLEFluid_destroyExternalObject(object);
        }
}

// A quoted number and a number with blanks are the number, for the exhaust
// gas as for every medium.
TEST(CheckedOptions, ExhaustGasReadsQuotedAndBlankNumbers) {
    MessageCapture capture;
    void* plain = Vedur_Gas_createExternalObject("VOVODEZO.EXHAUSTGAS(LAMBDA=1.5)", 0, nullptr, 1, 0, "row");
    ASSERT_NE(plain, nullptr);
    const double reference = Vedur_GasObjectFunctions_density_pTxi(1e5, 500, nullptr, plain);
    for (const char* name : {"VOVODEZO.EXHAUSTGAS(LAMBDA=\"1.5\")", "VOVODEZO.EXHAUSTGAS(LAMBDA = 1.5 )",
                             "VOVODEZO.EXHAUSTGAS(LAMBDA=15e-1)"}) {
        void* object = Vedur_Gas_createExternalObject(name, 0, nullptr, 1, 0, "row");
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(Vedur_GasObjectFunctions_density_pTxi(1e5, 500, nullptr, object), reference) << name;
        Vedur_Gas_destroyExternalObject(object);
    }
    // (LAMBDA=2 moves the composition: the reading above is not the default.)
    void* two = Vedur_Gas_createExternalObject("VOVODEZO.EXHAUSTGAS(LAMBDA=2)", 0, nullptr, 1, 0, "row");
    EXPECT_NE(Vedur_GasObjectFunctions_density_pTxi(1e5, 500, nullptr, two), reference);
    Vedur_Gas_destroyExternalObject(two);
    Vedur_Gas_destroyExternalObject(plain);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts().front();
}

// A table of too few points is refused with one message naming where it
// misses; one of enough points is built and agrees with the default table.
TEST(CheckedOptions, SaturationTableOfTooFewPointsIsRefused) {
    useSourceData();
    for (const char* name : {"VEDUR.PROPANE(RECALCULATE_EXACTLY=21)", "VEDUR.PROPANE(RECALCULATE_EXACTLY=25)",
                             "VEDUR.PROPANE(RECALCULATE_EXACTLY=31)"}) {
        MessageCapture capture;
        EXPECT_EQ(Vedur_VLEFluid_createExternalObject(name, 0, nullptr, 1, "row"), nullptr) << name;
        EXPECT_EQ(capture.count("misses the equation of state"), 1) << name;
    }
    void* coarse = Vedur_VLEFluid_createExternalObject("VEDUR.PROPANE(RECALCULATE_EXACTLY=200)", 0, nullptr, 1, "row");
    void* standard = Vedur_VLEFluid_createExternalObject("VEDUR.PROPANE", 0, nullptr, 1, "row");
    ASSERT_NE(coarse, nullptr);
    for (double p : {2e5, 1e6, 3e6})
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, coarse),
                    Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, standard), 0.01)
            << p;
    Vedur_VLEFluid_destroyExternalObject(coarse);
    Vedur_VLEFluid_destroyExternalObject(standard);
}

// The documented default count in its explicit form builds the table for
// every fluid, also where the finest points lie within millikelvin of the
// critical temperature (toluene, ethanol), and agrees with the default table.
TEST(CheckedOptions, ExplicitDefaultPointCountBuildsTheTable) {
    useSourceData();
    for (const char* fluid : {"TOLUENE", "ETHANOL", "PROPANE"}) {
        const std::string exact = std::string("VEDUR.") + fluid + "(RECALCULATE_EXACTLY=2500)";
        MessageCapture capture;
        void* fine = Vedur_VLEFluid_createExternalObject(exact.c_str(), 0, nullptr, 1, "row");
        void* standard = Vedur_VLEFluid_createExternalObject((std::string("VEDUR.") + fluid).c_str(), 0, nullptr, 1, "row");
        ASSERT_NE(fine, nullptr) << exact;
        ASSERT_NE(standard, nullptr) << fluid;
        EXPECT_TRUE(capture.texts().empty()) << capture.texts().front();
        const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, standard);
        for (double f : {0.6, 0.8, 0.95, 0.999})
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(f * Tc, nullptr, fine),
                        Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(f * Tc, nullptr, standard),
                        1e-5 * Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(f * Tc, nullptr, standard))
                << exact << " at " << f << " Tc";
        Vedur_VLEFluid_destroyExternalObject(fine);
        Vedur_VLEFluid_destroyExternalObject(standard);
    }
}

// (T, q) far above the fluid's temperatures: refused (above the two-phase
// region), -1 written, never an infinite or extrapolated enthalpy.
TEST(CheckedResults, EnthalpyOfQualityFarAboveTheRangeIsNeverWritten) {
    MessageCapture capture;
    void* object = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 0, nullptr, 1, "row");
    for (double T : {1e300, 1e5}) {
        capture.clear();
        double h = 0;
        Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(T, 0.5, nullptr, object, &h);
        EXPECT_EQ(h, -1) << T;
        EXPECT_EQ(capture.count("lies above the two-phase region of VEDUR.R134A"), 1) << T;
    }
    double h = 0;
    Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(300, 0.5, nullptr, object, &h);
    EXPECT_GT(h, 0);
    Vedur_VLEFluid_destroyExternalObject(object);
}

// A water-ammonia state asked again after a phase member of another state
// is the state itself (once a liquid density leaked into it).
TEST(CheckedResults, MixtureStateAfterAPhaseMemberIsUnchanged) {
    useSourceData();
    const char* medium = "VEDUR.WATER|VEDUR.AMMONIA";
    const double xi[1] = {0.5};
    void* object = Vedur_VLEFluid_createExternalObject(medium, 0, xi, 2, "row");
    ASSERT_NE(object, nullptr);
    const double first = Vedur_VLEFluidObjectFunctions_density_pTxi(1e6, 400, xi, object);
    const double byNameFirst = Vedur_VLEFluidFunctions_density_pTxi(1e6, 400, xi, medium, 2);
    Vedur_VLEFluidObjectFunctions_vapourDensity_phxi(1e6, -194016, xi, object);
    Vedur_VLEFluidFunctions_vapourDensity_phxi(1e6, -194016, xi, medium, 2);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_density_pTxi(1e6, 400, xi, object), first);
    EXPECT_EQ(Vedur_VLEFluidFunctions_density_pTxi(1e6, 400, xi, medium, 2), byNameFirst);
    EXPECT_LT(first, 100);  // two-phase at 400 K: mostly vapour by volume
    Vedur_VLEFluid_destroyExternalObject(object);
}

// One lower temperature for every input pair: a (p, T) state between half
// the equation's lowest temperature and its lowest is found again from its
// (p, d) (once refused below 0.9 of the lowest temperature), and a (p, d)
// whose temperature lies below half the lowest is refused with one message,
// as (p, T) is.
TEST(CheckedResults, PressureAndDensityShareTheLowerTemperatureOfTheOtherPairs) {
    useSourceData();
    struct Row {
        const char* medium;
        double Tmin, p, T;
    };
    const Row rows[] = {
        {"VEDUR.R134A", 169.85, 1e7, 100},     // the row: 1777.18 kg/m3
        {"VEDUR.R134A", 169.85, 1e5, 120},     // below the saturation pressure's liquid side
        {"VEDUR.R134A", 169.85, 1e7, 90},      // near half the lowest temperature
        {"VEDUR.PROPANE", 85.525, 5e6, 50},
        {"VEDUR.CO2", 216.592, 3e7, 150},
    };
    for (const Row& row : rows) {
        MessageCapture capture;  // (an object sends to the message function it was created with)
        void* object = Vedur_VLEFluid_createExternalObject(row.medium, 0, nullptr, 1, "row");
        ASSERT_NE(object, nullptr) << row.medium;
        const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(row.p, row.T, nullptr, object);
        ASSERT_GT(d, 0) << row.medium << " " << row.T;
        void* fresh = Vedur_VLEFluid_createExternalObject(row.medium, 0, nullptr, 1, "row");
        double h = 0, s = 0, T = 0;
        Vedur_VLEFluid_properties_pdxi(row.p, d, nullptr, fresh, &h, &s, &T);
        EXPECT_NEAR(T, row.T, 1e-6 * row.T) << row.medium << " " << row.T;
        EXPECT_EQ(capture.count("Vedur-Error"), 0) << row.medium << " " << row.T;  // (range warnings aside)
        // Denser than the liquid at half the lowest temperature: the state lies below it.
        const double floorDensity = Vedur_VLEFluidObjectFunctions_density_pTxi(row.p, 0.5 * row.Tmin * 1.001, nullptr, object);
        ASSERT_GT(floorDensity, d) << row.medium;
        capture.clear();
        Vedur_VLEFluid_properties_pdxi(row.p, 1.02 * floorDensity, nullptr, fresh, &h, &s, &T);
        EXPECT_EQ(T, -1) << row.medium;
        EXPECT_EQ(capture.count("Vedur-Error"), 1) << row.medium;
        Vedur_VLEFluid_destroyExternalObject(fresh);
        Vedur_VLEFluid_destroyExternalObject(object);
    }
}

// The phase members of a one-phase refrigerant-oil liquid are the same
// whether or not the state itself was computed before (once the state's own
// density and enthalpy after it, the bubble values without it).
TEST(CheckedResults, OilMixturePhaseMembersDoNotFollowTheStateBefore) {
    useSourceData();
    MessageCapture capture;  // (the default oil is reported as not the correlation's)
    const char* medium = "VEDUR.OIL_CAVESTRI|VEDUR.R1234YF";
    const double xi[1] = {0.05};
    const double p = 905665.19518310588, T = 287.93054589161522;
    void* fresh = Vedur_VLEFluid_createExternalObject(medium, 0, xi, 2, "row");
    ASSERT_NE(fresh, nullptr);
    const double liquid = Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(p, T, xi, fresh);
    const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, xi, fresh);
    void* used = Vedur_VLEFluid_createExternalObject(medium, 0, xi, 2, "row");
    const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, xi, used);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(p, T, xi, used), liquid);
    EXPECT_NE(liquid, d);  // a one-phase liquid below its bubble point
    void* other = Vedur_VLEFluid_createExternalObject(medium, 0, xi, 2, "row");
    const double hLiquidFresh = Vedur_VLEFluidObjectFunctions_liquidSpecificEnthalpy_psxi(p, s, xi, other);
    Vedur_VLEFluidObjectFunctions_temperature_psxi(p, s, xi, used);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidSpecificEnthalpy_psxi(p, s, xi, used), hLiquidFresh);
    for (void* o : {fresh, used, other}) Vedur_VLEFluid_destroyExternalObject(o);
}

// With the two-phase region deactivated, T(h) and T(s) at fixed p are one
// rising function where a one-phase state exists: the stable states of the
// medium with its two-phase region (they do not depend on the switch), and
// between the saturated liquid and vapour of a subcritical pressure no
// state, refused with one message (once the metastable branches and a search
// across them gave T falling as h rose). Above the critical pressure nothing
// is refused.
TEST(CheckedResults, DeactivatedTwoPhaseRegionGivesOneRisingStateFunction) {
    useSourceData();
    MessageCapture capture;
    void* normal = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 7, nullptr, 1, "row");
    void* onephase = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 15, nullptr, 1, "row");
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(onephase, nullptr);
    for (int entropy = 0; entropy < 2; ++entropy)
        for (double p : {1e5, 1e6, 3.5e6, 5e6}) {
            const bool subcritical = p < 4.0593e6;
            const double low = entropy ? Vedur_VLEFluidObjectFunctions_bubbleSpecificEntropy_pxi(p, nullptr, normal)
                                       : Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, normal);
            const double high = entropy ? Vedur_VLEFluidObjectFunctions_dewSpecificEntropy_pxi(p, nullptr, normal)
                                        : Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, normal);
            const double margin = entropy ? 400 : 1.2e5;
            double previous = 0;
            for (int i = 0; i <= 80; ++i) {
                const double v = low - margin + (high - low + 2 * margin) * (i + 0.37) / 81;
                capture.clear();
                const double T = entropy ? Vedur_VLEFluidObjectFunctions_temperature_psxi(p, v, nullptr, onephase)
                                         : Vedur_VLEFluidObjectFunctions_temperature_phxi(p, v, nullptr, onephase);
                if (subcritical && v > low && v < high) {
                    EXPECT_EQ(T, -1) << p << " " << v;
                    EXPECT_EQ(capture.count("deactivated"), 1) << p << " " << v;
                    continue;
                }
                const double reference = entropy ? Vedur_VLEFluidObjectFunctions_temperature_psxi(p, v, nullptr, normal)
                                                 : Vedur_VLEFluidObjectFunctions_temperature_phxi(p, v, nullptr, normal);
                EXPECT_NEAR(T, reference, 1e-9 * reference) << p << " " << v;
                EXPECT_GT(T, previous) << p << " " << v;
                EXPECT_EQ(capture.count("Vedur-Error"), 0) << p << " " << v;  // (range warnings aside)
                previous = T;
            }
        }
    Vedur_VLEFluid_destroyExternalObject(onephase);
    Vedur_VLEFluid_destroyExternalObject(normal);
}

}  // namespace

}  // namespace test_checked_options_and_results
