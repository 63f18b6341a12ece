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

// Rows of what the catalogue sweep found: each a state that answered a
// value under an error, an unstable state or a value that depended on the
// way of the call; now an answer without a message or a refusal with one.
TEST(GasRange, StatesTheCatalogueSweepFound) {
    MessageCapture capture;
    {
        // A condensing mixture at 1e300 Pa and 1200 K, above the critical
        // temperature of its condensing component: its condensate (whose
        // data give the density -1 there) made the density 1e-20, under
        // "Density is negative!"; now it holds no condensate, and its density
        // is the ideal gas's.
        const double xi[1] = {0.0282};
        Gas g("VDIWA2006.2-METHYLPROPAN-1-OL|NASA.NAO", xi, 2, 1);
        capture.clear();
        const double d = Vedur_GasObjectFunctions_density_pTxi(1e300, 1200, xi, g.handle);
        const double d1 = Vedur_GasObjectFunctions_density_pTxi(1e5, 1200, xi, g.handle);
        EXPECT_NEAR(d / d1, 1e295, 1e283);
        EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
        // Its entropy at 307.3 K, taken back (the search's bracket ended
        // where the density was refused, and so refused the call).
        const double s = Vedur_GasObjectFunctions_specificEntropy_pTxi(1e300, 307.3, xi, g.handle);
        EXPECT_NEAR(Vedur_GasObjectFunctions_temperature_psxi(1e300, s, xi, g.handle), 307.3, 1e-7);
    }
    {
        // Moist air of the XTR data far below its range: T(p, s) answered
        // 6.47 K under "The density is not a number"; now an answer or a
        // refusal, never both.
        const double xi[1] = {0.00158557};
        Gas g("VOVODEZO.MOISTAIR", xi, 2, 1);
        for (double s : {-1e300, -194836.0}) {
            capture.clear();
            const double T = Vedur_GasObjectFunctions_temperature_psxi(28503.7, s, xi, g.handle);
            ASSERT_EQ(capture.texts().size(), 1u);
            EXPECT_EQ(T == -1, capture.count("Vedur-Error") == 1) << T << capture.texts()[0];
        }
    }
    {
        // A pressure below 1e-20 Pa was raised to 1e-20 Pa (the state of
        // another pressure, and T(p, s) missed by 0.4 K); now the state of
        // the pressure given.
        const double xi[1] = {0.0272};
        Gas g("VOVODEZO.MOISTAIR", xi, 2, 1);
        capture.clear();
        const double s = Vedur_GasObjectFunctions_specificEntropy_pTxi(1e-300, 77.46, xi, g.handle);
        EXPECT_NEAR(Vedur_GasObjectFunctions_temperature_psxi(1e-300, s, xi, g.handle), 77.46, 1e-9);
        EXPECT_NEAR(Vedur_GasObjectFunctions_density_pTxi(1e-300, 77.46, xi, g.handle) /
                        Vedur_GasObjectFunctions_density_pTxi(1e-280, 77.46, xi, g.handle),
                    1e-20, 1e-32);
        EXPECT_EQ(capture.count("is below 1e-20 Pa"), 0);
    }
    {
        // Water above its critical temperature condensed at pressures above
        // its critical one (the XTR saturation pressure stays at p_c): h fell
        // with T and (p, h) found no state; now the gas holds no condensate
        // there and h, s lead back to T.
        const double xi[1] = {0.363};
        Gas g("VOVODEZO.MOISTAIR", xi, 2, 1);
        capture.clear();
        for (double T : {700.0, 1390.29, 2642.7}) {
            const double h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(1e8, T, xi, g.handle);
            const double s = Vedur_GasObjectFunctions_specificEntropy_pTxi(1e8, T, xi, g.handle);
            EXPECT_GT(Vedur_GasObjectFunctions_specificEnthalpy_pTxi(1e8, T * (1 + 1e-6), xi, g.handle), h);
            EXPECT_NEAR(Vedur_GasObjectFunctions_temperature_phxi(1e8, h, xi, g.handle), T, 1e-9 * T);
            EXPECT_NEAR(Vedur_GasObjectFunctions_temperature_psxi(1e8, s, xi, g.handle), T, 1e-9 * T);
            EXPECT_EQ(Vedur_GasObjectFunctions_gaseousMassFraction_pTxi(1e8, T, xi, g.handle), 0.363) << T;
        }
        EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
    }
    {
        // A condensing mixture whose condensate's data make h fall as T rises
        // (acetonitrile below its melting point): an unstable state answered;
        // now refused, at the lowest temperature of the model's states (its
        // condensate's heat capacity falls to 0 there) or as an unstable
        // state.
        const double xi[2] = {0.419365, 0.215145};
        Gas g("VDIWA2006.ACETONITRILE|NASA.CHBR3|NASA.CH4", xi, 3, 1);
        capture.clear();
        const double h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(399468, 199.9998, xi, g.handle);
        const double hAbove = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(399468, 199.9998 * (1 + 1e-6), xi, g.handle);
        if (h != -1 && hAbove != -1) {
            EXPECT_GT(hAbove, h);
        } else {
            EXPECT_GE(capture.count("the gas model gives no stable state: its enthalpy falls as T rises") +
                          capture.count("the heat capacity of the condensate of ACETONITRILE"),
                      1)
                << (capture.texts().empty() ? "" : capture.texts()[0]);
        }
    }
    {
        // The condensate of a humid mixture whose phase change enthalpy
        // rises with T faster than its vapour's heat capacity (the heat-atlas
        // row of dichloroacetic acid near 298 K): below the range its
        // extrapolated enthalpy rose as T fell, so the state just below the
        // range had an enthalpy no (p, h) state gave back. The range now ends
        // where the condensate's heat capacity falls to 0: both refused.
        const double xi[2] = {0.41170118020483354, 0.072916228376444819};
        Gas g("VDIWA2006.DICHLOROACETIC ACID|NASA.GA2O|NASA.CABR2", xi, 3, 1);
        capture.clear();
        EXPECT_EQ(Vedur_GasObjectFunctions_specificEnthalpy_pTxi(674193.58152269397, 297.999702, xi, g.handle), -1);
        EXPECT_TRUE(capture.contains("the heat capacity of the condensate of DICHLOROACETIC ACID"));
        const double h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(674193.58152269397, 298.5, xi, g.handle);
        EXPECT_NEAR(Vedur_GasObjectFunctions_temperature_phxi(674193.58152269397, h, xi, g.handle), 298.5, 1e-9 * 298.5);
    }
    {
        // The same within the range (acetonitrile's condensate below 211 K):
        // h(T) has a minimum inside the range, and the enthalpy of a stable
        // state just above it lies below the enthalpy at the range's lower
        // end. (p, h) refused it as below the lowest enthalpy; now it finds
        // the stable state, also where a falling piece holds the same h.
        const double xi[2] = {0.21387368264475459, 0.21279957900451119};
        Gas g("VDIWA2006.ACETONITRILE|VDIWA2006.ETHYLACETYLENE|NASA.BEBR", xi, 3, 1);
        const double p = 1307.5783487865517;
        capture.clear();
        for (double T : {210.83222819683928, 212.0, 216.0}) {
            const double h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(p, T, xi, g.handle);
            Gas fresh("VDIWA2006.ACETONITRILE|VDIWA2006.ETHYLACETYLENE|NASA.BEBR", xi, 3, 1);
            EXPECT_NEAR(Vedur_GasObjectFunctions_temperature_phxi(p, h, xi, fresh.handle), T, 1e-9 * T);
        }
        EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
    }
    {
        // A condensate whose phase change enthalpy, extrapolated up to its
        // critical temperature, grows without bound there (the heat-atlas fit
        // of dichloroacetic acid beyond 630 K): h(T) falls towards it and
        // jumps at it. (p, h) ended at the jump (686.05 K) with another
        // state's enthalpy; now it finds the stable state, and an enthalpy
        // that only the jump passes over is refused.
        const double xi[2] = {0.010628739058645037, 0.17242549029078585};
        Gas g("VDIWA2006.DICHLOROACETIC ACID|NASA.BF2|NASA.CU3CL3", xi, 3, 1);
        capture.clear();
        const double p = 1e300, T = 677.70950345303788;
        const double h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(p, T, xi, g.handle);
        EXPECT_NEAR(Vedur_GasObjectFunctions_temperature_phxi(p, h, xi, g.handle), T, 1e-9 * T);
        EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
        EXPECT_EQ(Vedur_GasObjectFunctions_temperature_phxi(p, -2272000, xi, g.handle), -1);
        EXPECT_TRUE(capture.contains("no state of the gas model has h = -2272000 J/kg"));
    }
    {
        // The water's viscosity data fall below 1e-15 near the lowest
        // temperature of simple moist air, where all its water is ice: every
        // state call sent "has been limited to 1e-15" with its value; now the
        // state answers silently, and the transport is that of the gas phase
        // (the dry air: the ice takes no part). A gas phase whose component
        // has no such value refuses its transport when asked.
        const double xi[1] = {0.0384};
        Gas g("SIMPLEMOISTAIR", xi, 2, 1);
        capture.clear();
        EXPECT_GT(Vedur_GasObjectFunctions_density_pTxi(11214.8, 1.50735213, xi, g.handle), 0);
        EXPECT_GT(Vedur_GasObjectFunctions_dynamicViscosity_pTxi(11214.8, 1.50735213, xi, g.handle), 0);
        EXPECT_EQ(Vedur_GasObjectFunctions_gaseousMassFraction_pTxi(11214.8, 1.50735213, xi, g.handle), 0);
        EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
        Gas water("VEDUR.SIMPLEWATER2", nullptr, 1, 0);
        EXPECT_GT(Vedur_GasObjectFunctions_density_pTxi(1e-3, 1.6, nullptr, water.handle), 0);
        EXPECT_EQ(Vedur_GasObjectFunctions_dynamicViscosity_pTxi(1e-3, 1.6, nullptr, water.handle), -1);
        EXPECT_EQ(capture.count("is not a positive number, so the gas has no transport properties there"), 1);
    }
    {
        // The exhaust gas of a fixed composition: (p, h) on an object of nc 1
        // and by name differed in the last bit (the last fraction copied or
        // taken as 1 minus the others).
        const char* name = "VOVODEZO.EXHAUSTGAS(LAMBDA=1.239308076943511)";
        Gas one(name, nullptr, 1, 0), all(name, nullptr, 4, 0);
        const double p = 494506.95204396668, h = 2997268.0086711338;
        const double d = Vedur_GasObjectFunctions_density_phxi(p, h, nullptr, one.handle);
        EXPECT_EQ(d, Vedur_GasObjectFunctions_density_phxi(p, h, nullptr, all.handle));
        EXPECT_EQ(d, Vedur_GasFunctions_density_phxi(p, h, nullptr, name, 1, 0));
    }
}

}  // namespace test_gas_range
