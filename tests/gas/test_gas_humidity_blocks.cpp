// Humidity block functions: saturation humidity ratio and mass fraction
// against published psychrometric values, their caching, the conversions
// between xi and (humidity ratio, dry-gas fractions) and their misuse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gas/GasModel.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_gas_humidity_blocks {

using zelmo_test::MessageCapture;

namespace {

constexpr double kP = 101325;

struct Object {
    Object(const char* name, const std::vector<double>& xi, int nc, int condensingIndex)
        : object(Vedur_Gas_createExternalObject(name, 0, xi.data(), nc, condensingIndex, "humid")) {}
    ~Object() { Vedur_Gas_destroyExternalObject(object); }
    GasCache* cache() const { return static_cast<GasCache*>(object); }
    void* object;
};

}  // namespace

// ASHRAE Handbook - Fundamentals (SI), chapter 1, table 2: saturation humidity
// ratio of moist air at 101.325 kPa. The ideal-gas models leave out the
// enhancement factor (about 0.4 %).
TEST(GasHumidityBlocks, SaturationHumidityRatioMatchesPsychrometricTables) {
    const double table[][2] = {{273.15, 0.003789}, {283.15, 0.007661}, {293.15, 0.014758}, {303.15, 0.027329}};
    for (const char* name : {"MOISTAIR", "SIMPLEMOISTAIR"}) {
        Object air(name, {0.01}, 2, 1);
        ASSERT_NE(air.object, nullptr) << name;
        for (const auto& row : table) {
            const double x_s = Vedur_Gas_saturationHumidityRatio_pTxidg(kP, row[0], nullptr, air.object);
            EXPECT_NEAR(x_s, row[1], 0.006 * row[1]) << name << " T=" << row[0];
            EXPECT_NEAR(Vedur_Gas_saturationMassFraction_pTxidg(kP, row[0], nullptr, air.object), x_s / (1 + x_s),
                        1e-15)
                << name;
        }
        // Boiling: no saturation limit.
        EXPECT_EQ(Vedur_Gas_saturationHumidityRatio_pTxidg(kP, 390, nullptr, air.object), 1e20);
        EXPECT_NEAR(Vedur_Gas_saturationMassFraction_pTxidg(kP, 390, nullptr, air.object), 1, 1e-15);
    }
}

// The saturation is computed on every call, whatever state the object holds:
// equal to a fresh object's to the last bit.
TEST(GasHumidityBlocks, SaturationEqualsAFreshObjects) {
    Object air("MOISTAIR", {0.01}, 2, 1);
    const double x_s = Vedur_Gas_saturationHumidityRatio_pTxidg(kP, 293.15, nullptr, air.object);
    const double xi[] = {0.01};
    ASSERT_GT(Vedur_GasObjectFunctions_density_pTxi(kP, 293.15, xi, air.object), 0);
    EXPECT_NEAR(air.cache()->humRatio_s, x_s, 1e-15);
    air.cache()->humRatio_s = 42;
    EXPECT_EQ(Vedur_Gas_saturationHumidityRatio_pTxidg(kP, 293.15, nullptr, air.object), x_s);
    EXPECT_NEAR(Vedur_Gas_saturationHumidityRatio_pTxidg(2 * kP, 293.15, nullptr, air.object),
                x_s * (kP - 2339) / (2 * kP - 2339), 0.01 * x_s);
    EXPECT_EQ(Vedur_Gas_saturationHumidityRatio_pTxidg(kP, 293.15, nullptr, air.object), x_s);
    MessageCapture capture;
    Object fresh("MOISTAIR", {0.01}, 2, 1);
    EXPECT_EQ(Vedur_Gas_saturationHumidityRatio_pTxidg(-5, 293.15, nullptr, fresh.object), -1);
    EXPECT_EQ(capture.count("The input p = -5 is not possible"), 1);
}

// xi -> (x, dry fractions) -> xi on the model's default object; the object
// passed in keeps its state. The condensing component first, inside and last.
TEST(GasHumidityBlocks, HumidityRatioVectorRoundTrip) {
    struct Case {
        const char* name;
        int condensingIndex;
        std::vector<double> xi;
        std::vector<double> expected;  // x, then the first dry fractions
    };
    const Case cases[] = {
        {"VEDUR.SIMPLEWATER|VEDUR.DRYAIR|NASA.CO2", 1, {0.01, 0.9}, {0.01 / 0.99, 0.9 / 0.99}},
        {"NASA.N2|VEDUR.SIMPLEWATER|NASA.O2", 2, {0.7, 0.02}, {0.02 / 0.98, 0.7 / 0.98}},
        {"NASA.N2|NASA.O2|VEDUR.SIMPLEWATER", 3, {0.7, 0.29}, {0.01 / 0.99, 0.7 / 0.99}},
        {"MOISTAIR", 1, {0.02}, {0.02 / 0.98}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int nc = static_cast<int>(c.xi.size()) + 1;
        Object gas(c.name, c.xi, nc, c.condensingIndex);
        ASSERT_NE(gas.object, nullptr);
        const double d = Vedur_GasObjectFunctions_density_pTxi(kP, 300, c.xi.data(), gas.object);
        const int level = gas.cache()->cacheLevel;
        std::vector<double> vector(c.expected.size() + 1, 7.0), back(c.xi.size() + 1, 7.0);
        Vedur_Gas_humRatioxidg_xi(c.xi.data(), gas.object, vector.data());
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(vector[i], c.expected[i], 1e-15) << i;
        EXPECT_EQ(vector.back(), 7.0);
        Vedur_Gas_xi_humRatioxidg(vector.data(), gas.object, back.data());
        for (size_t i = 0; i < c.xi.size(); ++i) EXPECT_NEAR(back[i], c.xi[i], 1e-15) << i;
        EXPECT_EQ(back.back(), 7.0);
        EXPECT_EQ(gas.cache()->cacheLevel, level);
        EXPECT_EQ(gas.cache()->d, d);
        EXPECT_EQ(gas.cache()->T, 300);
    }
}

TEST(GasHumidityBlocks, DryGasIsRefused) {
    MessageCapture capture;
    Object dry("NASA.N2|NASA.O2", {0.77}, 2, 0);
    ASSERT_NE(dry.object, nullptr);
    EXPECT_EQ(Vedur_Gas_saturationHumidityRatio_pTxidg(kP, 300, nullptr, dry.object), -1);
    EXPECT_TRUE(capture.contains("Vedur-Error(humid, Vedur_Gas_saturationHumidityRatio_pTxidg, mediumPointerID=" +
                                 std::to_string(dry.cache()->mediumPointerID) +
                                 "): The gas has no condensing component (its condensingIndex is below 1), so it "
                                 "has no saturation humidity ratio. No result is computed.\n"));
    const double vector[] = {0.01};
    double xi[2] = {7, 7};
    capture.clear();
    Vedur_Gas_xi_humRatioxidg(vector, dry.object, xi);
    EXPECT_EQ(xi[0], -1);  // the model's one fraction refused, nothing else written
    EXPECT_EQ(xi[1], 7);
    EXPECT_EQ(capture.texts().size(), 1u);
}

TEST(GasHumidityBlocks, NullObjectGivesSentinels) {
    MessageCapture capture;
    const double in[] = {0.01, 0.5};
    double out[2] = {7, 7};
    EXPECT_EQ(Vedur_Gas_saturationMassFraction_pTxidg(kP, 300, nullptr, nullptr), -1);
    EXPECT_EQ(Vedur_Gas_saturationHumidityRatio_pTxidg(kP, 300, nullptr, nullptr), -1);
    Vedur_Gas_humRatioxidg_xi(in, nullptr, out);
    Vedur_Gas_xi_humRatioxidg(in, nullptr, out);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 7);
    EXPECT_TRUE(capture.texts().empty());
}

}  // namespace test_gas_humidity_blocks
