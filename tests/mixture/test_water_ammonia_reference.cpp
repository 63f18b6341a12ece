// The zero of h and s of the water-ammonia mixture: its pure ends are the
// pure media VEDUR.WATER and VEDUR.AMMONIA, so that a cycle model that hands
// the rectified ammonia (or the water) to the pure medium keeps its energy
// balance. The stated offsets between them are 0 J/kg and 0 J/(kg K); the
// mixture's water end carries the mixture model's gas constant
// 8.314471 J/(mol K) against IAPWS-95's 8.314371357587, 12 parts per
// million of h and s.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "framework/Globals.h"
#include "libzelmo.h"

namespace test_water_ammonia_reference {

namespace {

const char* const kMixture = "VEDUR.WATER|VEDUR.AMMONIA";

// The data folder of the source tree holds the mixture's table file; the
// process's candidates are restored afterwards.
struct WaterAmmoniaReference : ::testing::Test {
    std::vector<std::string> previous;
    void SetUp() override {
        Gb_initialize();
        previous = Gb_getDataPathCandidates();
        Gb_setDataPathCandidates({ZELMO_SOURCE_DIR "/data"});
    }
    void TearDown() override { Gb_setDataPathCandidates(previous); }
};

}  // namespace

TEST_F(WaterAmmoniaReference, PureEndsHaveThePureMediasEnthalpyAndEntropy) {
    struct Row {
        const char* pure;
        double waterFraction;
        double p, T;
        double tolerance;  // relative
    };
    const Row rows[] = {
        {"VEDUR.WATER", 1, 1e5, 300, 2e-5},     {"VEDUR.WATER", 1, 1e5, 450, 2e-5},
        {"VEDUR.WATER", 1, 5e6, 500, 2e-5},     {"VEDUR.AMMONIA", 0, 1e6, 280, 1e-6},
        {"VEDUR.AMMONIA", 0, 3e5, 300, 1e-6},   {"VEDUR.AMMONIA", 0, 5e6, 330, 1e-6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.pure << " at " << r.p << " Pa, " << r.T << " K");
        const double xi[1] = {r.waterFraction};
        const double hMix = Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(r.p, r.T, xi, kMixture, 2);
        const double sMix = Vedur_VLEFluidFunctions_specificEntropy_pTxi(r.p, r.T, xi, kMixture, 2);
        const double h = Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(r.p, r.T, nullptr, r.pure, 1);
        const double s = Vedur_VLEFluidFunctions_specificEntropy_pTxi(r.p, r.T, nullptr, r.pure, 1);
        // The stated offsets: 0 J/kg and 0 J/(kg K).
        EXPECT_NEAR(hMix - h, 0.0, r.tolerance * std::fabs(h) + 1e-3) << hMix << " " << h;
        EXPECT_NEAR(sMix - s, 0.0, r.tolerance * std::fabs(s) + 1e-6) << sMix << " " << s;
    }
}

// The rows: pure water in the mixture, saturated liquid at 1 atm, and
// pure ammonia vapour at 3 bar, as the pure media give them (419.06 kJ/kg
// and 1594.81 kJ/kg there).
TEST_F(WaterAmmoniaReference, SaturatedStatesOfThePureEnds) {
    const double water[1] = {1}, ammonia[1] = {0};
    const double hl = Vedur_VLEFluidFunctions_bubbleSpecificEnthalpy_pxi(101325, water, kMixture, 2);
    EXPECT_NEAR(hl, Vedur_VLEFluidFunctions_bubbleSpecificEnthalpy_pxi(101325, nullptr, "VEDUR.WATER", 1), 100);
    EXPECT_NEAR(hl, 419.06e3, 150);
    const double hv = Vedur_VLEFluidFunctions_dewSpecificEnthalpy_pxi(3e5, ammonia, kMixture, 2);
    EXPECT_NEAR(hv, Vedur_VLEFluidFunctions_dewSpecificEnthalpy_pxi(3e5, nullptr, "VEDUR.AMMONIA", 1), 100);
    EXPECT_NEAR(hv, 1594.81e3, 150);
}

}  // namespace test_water_ammonia_reference
