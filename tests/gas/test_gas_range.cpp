// Gases beyond their temperature range: within the range an answer; beyond
// it the components' data extrapolated while they stay a stable state (cp
// and cv positive, h rising with T), with a warning; beyond that a refusal
// with one message. Never a value held at a range end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_gas_range {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

constexpr double kR = 8.314472;

// An external object of a gas, released at the end of scope.
struct Gas {
    Gas(const char* name, const double* xi, int nc, int condensingIndex)
        : handle(Vedur_Gas_createExternalObject(name, 1, xi, nc, condensingIndex, "range")) {}
    ~Gas() { Vedur_Gas_destroyExternalObject(handle); }
    Gas(const Gas&) = delete;
    Gas& operator=(const Gas&) = delete;
    void* handle;
};

}  // namespace

// Rows: the (p, T) density of moist air at 1000 Pa was 0.0065737554 from
// 473.15 to 1000 K (the range end's), dry air above 473.15 K likewise held
// its end's h; now the ideal-gas density of each temperature and an
// enthalpy that rises with T, one warning per object for the range end.
TEST(GasRange, StatesAboveTheRangeAreExtrapolatedNotHeld) {
    const double moist[1] = {0.01};
    const struct {
        const char* name;
        const double* xi;
        int nc, condensingIndex;
        double M;  // kg/mol of the mixture
    } media[] = {
        {"VEDUR.SIMPLEWATER|VEDUR.DRYAIR", moist, 2, 1, 1 / (0.01 / 0.0180153 + 0.99 / 0.028960195053988155)},
        {"VEDUR.DRYAIR", nullptr, 1, 0, 0.028960195053988155},
    };
    for (const auto& g : media) {
        SCOPED_TRACE(g.name);
        Gas object(g.name, g.xi, g.nc, g.condensingIndex);
        ASSERT_NE(object.handle, nullptr);
        MessageCapture capture;
        double hBefore = -1e300;
        int computed = 0;
        for (double T = 473.15; T <= 1000; T += 26.35) {
            for (const bool byName : {false, true}) {
                const double p = 1000;
                const double d = byName ? Vedur_GasFunctions_density_pTxi(p, T, g.xi, g.name, g.nc, g.condensingIndex)
                                        : Vedur_GasObjectFunctions_density_pTxi(p, T, g.xi, object.handle);
                EXPECT_NEAR(d, p * g.M / (kR * T), 1e-12 * d) << T;
                const double h = byName ? Vedur_GasFunctions_specificEnthalpy_pTxi(p, T, g.xi, g.name, g.nc,
                                                                                   g.condensingIndex)
                                        : Vedur_GasObjectFunctions_specificEnthalpy_pTxi(p, T, g.xi, object.handle);
                if (!byName) {
                    EXPECT_GT(h, hBefore) << T;
                    hBefore = h;
                    // Back from h: the same temperature.
                    EXPECT_NEAR(Vedur_GasObjectFunctions_temperature_phxi(p, h, g.xi, object.handle), T, 1e-9 * T);
                    EXPECT_GT(Vedur_GasObjectFunctions_specificIsochoricHeatCapacity_pTxi(p, T, g.xi, object.handle),
                              0);
                }
                ++computed;
            }
        }
        EXPECT_GT(computed, 30);
        // One warning for the object and one for the name-based model, each
        // for the upper end; nothing refused.
        EXPECT_EQ(capture.count("Vedur-Error"), 0);
        EXPECT_LE(capture.count("is above the range"), 3);
        EXPECT_GE(capture.count("the component data are extrapolated"), 1);
    }
}

// Rows: the exhaust gas's T(p, h) was 1323.15 K for any h above its range;
// now the temperature of the extrapolated data, rising with h, until the
// data's extrapolation ends, beyond which the state is refused.
TEST(GasRange, TemperatureOfAnEnthalpyAboveTheRange) {
    const char* name = "VEDUR.EXHAUSTGAS_LAMBDA_1";
    Gas object(name, nullptr, 1, 0);
    ASSERT_NE(object.handle, nullptr);
    const double T_max = Vedur_Gas_maximalTemperature(object.handle);
    EXPECT_EQ(T_max, 1323.15);
    const double h_max = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(1e5, T_max, nullptr, object.handle);
    MessageCapture capture;
    double TBefore = T_max;
    for (double h = h_max + 1e5; h <= h_max + 2e6; h += 1e5) {
        const double T = Vedur_GasObjectFunctions_temperature_phxi(1e5, h, nullptr, object.handle);
        ASSERT_GT(T, TBefore) << h;
        TBefore = T;
        EXPECT_NEAR(Vedur_GasObjectFunctions_specificEnthalpy_pTxi(1e5, T, nullptr, object.handle), h, 1e-9 * h);
        EXPECT_EQ(Vedur_GasFunctions_temperature_phxi(1e5, h, nullptr, name, 1, 0), T);
    }
    EXPECT_EQ(capture.count("Vedur-Error"), 0);
    EXPECT_GE(capture.count("h = "), 1);
    // Far beyond: refused at every call, with the enthalpy the states reach.
    for (int k = 0; k < 2; ++k) {
        capture.clear();
        EXPECT_EQ(Vedur_GasObjectFunctions_temperature_phxi(1e5, 1e12, nullptr, object.handle), -1);
        EXPECT_EQ(Vedur_GasFunctions_temperature_phxi(1e5, 1e12, nullptr, name, 1, 0), -1);
        ASSERT_EQ(capture.texts().size(), 2u);
        EXPECT_EQ(capture.count("h = 1000000000000 J/kg lies above "), 2) << capture.texts()[0];
        EXPECT_EQ(capture.count("the highest enthalpy of the gas model's states at p = 100000 Pa"), 2);
    }
}

// Temperatures far beyond the range, 1e300 included, and the other input
// pairs: one message, the sentinel; the limits themselves answer.
TEST(GasRange, BeyondTheExtrapolationEveryInputIsRefused) {
    const char* name = "VEDUR.DRYAIR";
    Gas object(name, nullptr, 1, 0);
    ASSERT_NE(object.handle, nullptr);
    for (double T : {1e300, 1e6, 1.0, 1e-300}) {
        SCOPED_TRACE(T);
        for (int k = 0; k < 2; ++k) {
            MessageCapture capture;
            EXPECT_EQ(Vedur_GasObjectFunctions_density_pTxi(1e5, T, nullptr, object.handle), -1);
            EXPECT_EQ(Vedur_GasFunctions_specificEnthalpy_pTxi(1e5, T, nullptr, name, 1, 0), -1);
            EXPECT_EQ(Vedur_GasFunctions_specificEnthalpyOfPureGas_Tn(T, 0, name, 1, 0), -1);
            ASSERT_EQ(capture.texts().size(), 3u);
            EXPECT_EQ(capture.count(T > 1000 ? "K, the highest temperature of the gas model's states: its range is "
                                               "213.13 to 473.15 K"
                                             : "K, the lowest temperature of the gas model's states: its range is "
                                               "213.13 to 473.15 K"),
                      3)
                << capture.texts()[0];
        }
    }
    MessageCapture capture;
    // (p, s) and (p, d) beyond it.
    EXPECT_EQ(Vedur_GasObjectFunctions_temperature_psxi(1e5, 1e7, nullptr, object.handle), -1);
    EXPECT_EQ(capture.count("J/(kg K) lies above"), 1);
    EXPECT_EQ(Vedur_GasObjectFunctions_specificEnthalpy_pTxi(1e5, 1e6, nullptr, object.handle), -1);
    const double d = 1e5 * 0.028960195053988155 / (kR * 1e5);  // the density of 100000 K
    EXPECT_EQ(Vedur_GasObjectFunctions_specificEnthalpy_pTxi(1e5, 1e5, nullptr, object.handle), -1);
    EXPECT_EQ(Vedur_GasMixture_temperature_pdxi(1e5, d, nullptr, object.handle), -1e30);  // its sentinel
    EXPECT_EQ(capture.texts().size(), 4u);
}

// The same object answers within the range after a refusal exactly as a
// fresh object (a refused state is never kept).
TEST(GasRange, ARefusalLeavesNothingBehind) {
    const double xi[1] = {0.02};
    Gas used("MOISTAIR", xi, 2, 1), fresh("MOISTAIR", xi, 2, 1);
    MessageCapture capture;
    EXPECT_EQ(Vedur_GasObjectFunctions_density_pTxi(1e5, 1e9, xi, used.handle), -1);
    EXPECT_EQ(Vedur_GasObjectFunctions_temperature_phxi(1e5, 1e15, xi, used.handle), -1);
    for (double T : {300.0, 1e9, 300.0}) {
        const double a = Vedur_GasObjectFunctions_specificEntropy_pTxi(1e5, T, xi, used.handle);
        const double b = Vedur_GasObjectFunctions_specificEntropy_pTxi(1e5, T, xi, fresh.handle);
        EXPECT_EQ(a, b) << T;
    }
}

}  // namespace test_gas_range
