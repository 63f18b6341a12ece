// Water-ammonia, cubic mixtures and sorbents beyond the range of their
// models: the value stays that of a fresh object (the warning changes no
// result), and a warning comes once per object and end of the range, none
// within it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/InputCheck.h"
#include "framework/SolverMap.h"
#include "mixture/IdealBinarySolver.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_mixture_range_warnings {

using zelmo_test::DataPathScope;
using zelmo_test::MessageCapture;

namespace {

std::string dataFolder() { return std::string(ZELMO_SOURCE_DIR) + "/data"; }

// Range warnings: on their own, or in the one message of a call that also
// refuses.
int warnings(const MessageCapture& capture) { return capture.rangeMessages(); }
std::string textOf(const MessageCapture& capture) {
    std::string all;
    for (const std::string& t : capture.texts()) all += t;
    return all;
}

struct MixtureRangeWarnings : ::testing::Test {
    void SetUp() override { Vedur::forgetRangeWarnings(); }
    ~MixtureRangeWarnings() override { Vedur::freeSolverMap(); }
    DataPathScope scope{dataFolder()};
    MessageCapture capture;
};

// A member on an object at x, with the composition of the object.
using ObjectCall = std::function<double(void* object, double x, const double* xi)>;

struct Sweep {
    const char* medium;
    double xi;
    double low, high;  // the range of x
    std::vector<double> x;
};

// The calls of a sweep in shuffled order on one object: within [low, high]
// no warning, beyond each end exactly one range message in all (a warning,
// or the refusal of an impossible extrapolated result naming the range), the
// first there; each value equal to a fresh object's.
void expectOneWarningPerEnd(const Sweep& s, const ObjectCall& call, MessageCapture& capture) {
    std::vector<double> x = s.x;
    std::mt19937 random(86);
    std::shuffle(x.begin(), x.end(), random);
    const double xi[1] = {s.xi};
    void* object = Vedur_VLEFluid_createExternalObject(s.medium, 7, xi, 2, "range test");
    ASSERT_NE(object, nullptr) << s.medium;
    int below = 0, above = 0;
    bool belowSeen = false, aboveSeen = false;
    for (double v : x) {
        capture.clear();
        const double value = call(object, v, xi);
        const int w = capture.rangeMessages();
        if (v < s.low) {
            below += w;
            if (!belowSeen) {
                EXPECT_EQ(w, 1) << s.medium << ": the first value below the range, " << v;
            }
            belowSeen = true;
        } else if (v > s.high) {
            above += w;
            if (!aboveSeen) {
                EXPECT_EQ(w, 1) << s.medium << ": the first value above the range, " << v;
            }
            aboveSeen = true;
        } else {
            EXPECT_EQ(w, 0) << s.medium << " within the range: " << v << " " << textOf(capture);
        }
        void* fresh = Vedur_VLEFluid_createExternalObject(s.medium, 7, xi, 2, "range test");
        const double expected = call(fresh, v, xi);
        Vedur_VLEFluid_destroyExternalObject(fresh);
        EXPECT_NEAR(value, expected, 1e-9 * std::fabs(expected)) << s.medium << " at " << v;
    }
    EXPECT_EQ(below, belowSeen ? 1 : 0) << s.medium;
    EXPECT_EQ(above, aboveSeen ? 1 : 0) << s.medium;
    Vedur_VLEFluid_destroyExternalObject(object);
}

std::vector<double> geometric(double from, double to, double factor) {
    std::vector<double> v;
    for (double x = from; x < to; x *= factor) v.push_back(x);
    return v;
}

}  // namespace

// Water-ammonia: from the triple point of ammonia, 195.495 K, the lowest
// temperature of its equation, to 700 K, the highest of that equation
// (Tillner-Roth, Harms-Watzenberg and Baehr, DKV-Tagungsbericht 20 (1993)
// 167), at a pressure within the tables.
TEST_F(MixtureRangeWarnings, WaterAmmoniaTemperatures) {
    Sweep s{"VEDUR.WATER|VEDUR.AMMONIA", 0.4, 195.495, 700, geometric(150, 1000, 1.06)};
    s.x.push_back(195.4);
    s.x.push_back(700.1);
    expectOneWarningPerEnd(s, [](void* o, double T, const double* xi) {
        return Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, T, xi, o);
    }, capture);
    // The phase members of a (p, T) state apply the same range.
    const double xi[1] = {0.4};
    capture.clear();
    Vedur_VLEFluidFunctions_liquidDensity_pTxi(1e6, 800, xi, "VEDUR.WATER|VEDUR.AMMONIA", 2);
    EXPECT_EQ(warnings(capture), 1);
    EXPECT_TRUE(capture.contains("T = 800 is above the range 195.495 to 700")) << textOf(capture);
}

// Water-ammonia saturation at a temperature at or above the critical
// temperature of the composition: the critical state (its pressure as bubble
// and dew pressure) with a warning, and no failed pressure search.
TEST_F(MixtureRangeWarnings, WaterAmmoniaSaturationAboveTheCriticalTemperature) {
    const char* medium = "VEDUR.WATER|VEDUR.AMMONIA";
    const double xi[1] = {0.5};
    void* object = Vedur_VLEFluid_createExternalObject(medium, 7, xi, 2, "range test");
    ASSERT_NE(object, nullptr);
    const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(xi, object);
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(xi, object);
    ASSERT_LT(Tc, 600);
    for (int call = 0; call < 2; ++call) {
        capture.clear();
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewPressure_Txi(600 + call, xi, object), pc);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(600 + call, xi, object), pc);
        EXPECT_EQ(capture.count("Error"), 0) << textOf(capture);
        EXPECT_EQ(warnings(capture), call == 0 ? 1 : 0) << textOf(capture);
    }
    Vedur_VLEFluid_destroyExternalObject(object);
    capture.clear();
    EXPECT_EQ(Vedur_VLEFluidFunctions_dewPressure_Txi(600, xi, medium, 2), pc);
    EXPECT_EQ(capture.count("Error"), 0) << textOf(capture);
}

// A cubic mixture: densities below the co-volume density of its
// composition in the Peng-Robinson equation, 1 / sum xi_i b_i / M_i with
// b_i = 0.0777960739 R Tc_i / pc_i, R = 8.314 J/(mol K) and the critical
// points of Span et al. (nitrogen, J. Phys. Chem. Ref. Data 29 (2000) 1361)
// and Span and Wagner (carbon dioxide, J. Phys. Chem. Ref. Data 25 (1996)
// 1509). Temperatures beyond the components' data, within the continuation
// (a quarter of the lowest to ten times the highest, 7.6 K to 30000 K here),
// warn once per object and end; beyond it a state is refused with -1 and one
// message each, the ends counting as warned.
TEST_F(MixtureRangeWarnings, CubicMixtureDensitiesAndTemperatures) {
    const auto coVolumePerKilogram = [](double M, double Tc, double pc) { return 0.0777960739 * 8.314 * Tc / pc / M; };
    const double dmax = 1 / (0.7 * coVolumePerKilogram(0.02801348, 126.192, 3.3958e6) +
                             0.3 * coVolumePerKilogram(0.0440098, 304.1282, 7.3773e6));
    const char* medium = "VOVODEZO.NITROGEN|VOVODEZO.CARBON_DIOXIDE";
    std::vector<double> d = geometric(1, 2e4, 1.25);
    d.push_back(0.999 * dmax);
    d.push_back(1.001 * dmax);
    expectOneWarningPerEnd({medium, 0.7, 0, dmax, d}, [](void* o, double v, const double* xi) {
        return Vedur_VLEFluidObjectFunctions_pressure_dTxi(v, 300, xi, o);
    }, capture);
    const double xi[1] = {0.7};
    void* object = Vedur_VLEFluid_createExternalObject(medium, 7, xi, 2, "range test");
    capture.clear();
    for (double T : {250.0, 1000.0, 2000.0}) Vedur_VLEFluidObjectFunctions_density_pTxi(2e6, T, xi, object);
    EXPECT_EQ(warnings(capture), 0) << textOf(capture);
    for (double T : {2e4, 2.5e4, 20.0, 10.0})
        EXPECT_GT(Vedur_VLEFluidObjectFunctions_density_pTxi(2e6, T, xi, object), 0) << T;
    EXPECT_EQ(warnings(capture), 2) << textOf(capture);
    EXPECT_EQ(capture.count("Error"), 0) << textOf(capture);
    capture.clear();
    for (double T : {5e4, 3.0}) EXPECT_EQ(Vedur_VLEFluidObjectFunctions_density_pTxi(2e6, T, xi, object), -1) << T;
    EXPECT_EQ(warnings(capture), 0) << textOf(capture);
    EXPECT_EQ(capture.count("Error"), 2) << textOf(capture);
    EXPECT_TRUE(capture.contains("only down to")) << textOf(capture);
    Vedur_VLEFluid_destroyExternalObject(object);
}

// A sorbent: its model is defined from 263.16 K to 647.3 K and between the
// pressures its bound lines reach there; beyond them it refuses with its
// reason, and names the range once per object and end.
TEST_F(MixtureRangeWarnings, SorbentTemperaturesAndPressures) {
    const char* medium = "VEDUR.WATER|VEDUR.SILIKAGELGRACE125";
    Sweep s{medium, 0.1, 263.16, 647.3, geometric(200, 800, 1.05)};
    expectOneWarningPerEnd(s, [](void* o, double T, const double* xi) {
        return Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, xi, o);
    }, capture);
    const double xi[1] = {0.1};
    void* object = Vedur_VLEFluid_createExternalObject(medium, 7, xi, 2, "range test");
    capture.clear();
    // Far below the lowest pressure of the Amax line at 263.16 K (below
    // 1e-3 Pa) and above the highest of the Amin line at 647.3 K (below the
    // critical pressure of water).
    for (double p : {1e-9, 1e-8, 1e8, 1e9})
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi, object), -1) << p;
    EXPECT_EQ(capture.rangeMessages(), 2) << textOf(capture);
    EXPECT_EQ(capture.count("its states lie between"), 4) << textOf(capture);
    EXPECT_TRUE(capture.contains("beyond it a state is refused")) << textOf(capture);
    Vedur_VLEFluid_destroyExternalObject(object);
}

}  // namespace test_mixture_range_warnings
