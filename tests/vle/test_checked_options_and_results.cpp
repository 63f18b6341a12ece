// Rows of faults once seen, each with its sound answer: option values read
// alike whatever their spelling, a saturation table checked against the
// equation of state when an option sets its points, results of a (T, q)
// state that no state has never written, and a mixture state that a phase
// member asked in between leaves as it was.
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
// and ignored (the refused call after it is reported).
TEST(CheckedOptions, VerboseLevelIsReadAlikeOnVleAndLiquidMedia) {
    struct Row {
        const char* options;
        bool silenced;
        int optionReports;
    };
    const Row rows[] = {
        {"VERBOSELEVEL= 0", true, 0},  {"VERBOSELEVEL=0 ", true, 0},    {"VERBOSELEVEL =0", true, 0},
        {"VERBOSELEVEL=\"0\"", true, 0}, {"VERBOSELEVEL=0x0", true, 0}, {"VERBOSELEVEL=1e300", false, 1},
        {"VERBOSELEVEL=3.5", false, 1},  {"VERBOSELEVEL=2e0", false, 0},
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

// (T, q) far above the fluid's temperatures: refused, -1 written, never an
// infinite or extrapolated enthalpy.
TEST(CheckedResults, EnthalpyOfQualityFarAboveTheRangeIsNeverWritten) {
    MessageCapture capture;
    void* object = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 0, nullptr, 1, "row");
    for (double T : {1e300, 1e5}) {
        capture.clear();
        double h = 0;
        Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(T, 0.5, nullptr, object, &h);
        EXPECT_EQ(h, -1) << T;
        EXPECT_EQ(capture.count("above ten times the highest temperature"), 1) << T;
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

}  // namespace

}  // namespace test_checked_options_and_results
