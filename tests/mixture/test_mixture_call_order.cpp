// Mixture and oil media through the exported functions: a state does not
// depend on the calls made before it, the input pairs of one two-phase state
// agree with each other and with differences of the density, operations a
// medium does not offer are refused, and the water-ammonia tables decide
// phases only within their pressures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/RefrigerantProperties.h"
#include "framework/SolverMap.h"
#include "framework/Messages.h"
#include "mixture/IdealBinarySolver.h"
#include "mixture/SplineMixtureSolver.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_mixture_call_order {

using namespace Vedur;
using zelmo_test::DataPathScope;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;

namespace {

const char* const kWaterAmmonia = "VEDUR.WATER|VEDUR.AMMONIA";
const char* const kThome = "VEDUR.OIL_THOME|VEDUR.R134A";
const char* const kCavestri = "VEDUR.OIL_CAVESTRI|VEDUR.R1234YF";
const char* const kMethaneEthane = "VDIWA2006.METHANE|VDIWA2006.ETHANE";

std::string dataFolder() { return std::string(ZELMO_SOURCE_DIR) + "/data"; }

double rel(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

// Objects of one medium, destroyed with the set.
struct Objects {
    Objects(const char* medium, int nc) : medium(medium), nc(nc) {}
    ~Objects() {
        for (void* o : made) Vedur_VLEFluid_destroyExternalObject(o);
    }
    void* make(const double* xi) {
        void* o = Vedur_VLEFluid_createExternalObject(medium, 0, nc > 1 ? xi : nullptr, nc, "test");
        if (o) made.push_back(o);
        return o;
    }
    const char* medium;
    int nc;
    std::vector<void*> made;
};

// The values of one state that a record holds for an input pair, read
// through the exported functions of that pair.
using PairFunction = double (*)(double, double, const double*, void*);
struct Property {
    const char* name;
    PairFunction pT, ph, ps, dT;
};
#define VEDUR_PROPERTY(word)                                                                                  \
    Property {                                                                                                \
#word, &Vedur_VLEFluidObjectFunctions_##word##_pTxi, &Vedur_VLEFluidObjectFunctions_##word##_phxi,        \
            &Vedur_VLEFluidObjectFunctions_##word##_psxi, &Vedur_VLEFluidObjectFunctions_##word##_dTxi        \
    }
const std::vector<Property>& commonProperties() {
    static const std::vector<Property> list = {
        VEDUR_PROPERTY(specificIsobaricHeatCapacity),
        VEDUR_PROPERTY(specificIsochoricHeatCapacity),
        VEDUR_PROPERTY(isobaricThermalExpansionCoefficient),
        VEDUR_PROPERTY(isothermalCompressibility),
        VEDUR_PROPERTY(heatCapacityRatio),
        VEDUR_PROPERTY(speedOfSound),
        VEDUR_PROPERTY(densityDerivativeWRTspecificEnthalpy),
        VEDUR_PROPERTY(densityDerivativeWRTpressure),
        VEDUR_PROPERTY(steamMassFraction),
        VEDUR_PROPERTY(liquidDensity),
        VEDUR_PROPERTY(vapourDensity),
    };
    return list;
}
#undef VEDUR_PROPERTY

enum class Pair { pT, ph, ps, dT };

// Every value of the pair's state on object o, inputs a and b.
std::vector<double> valuesOf(Pair pair, double a, double b, const double* xi, void* o) {
    std::vector<double> v;
    switch (pair) {
        case Pair::pT:
            v = {Vedur_VLEFluidObjectFunctions_density_pTxi(a, b, xi, o),
                 Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(a, b, xi, o),
                 Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(a, b, xi, o)};
            break;
        case Pair::ph:
            v = {Vedur_VLEFluidObjectFunctions_density_phxi(a, b, xi, o),
                 Vedur_VLEFluidObjectFunctions_temperature_phxi(a, b, xi, o),
                 Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(a, b, xi, o)};
            break;
        case Pair::ps:
            v = {Vedur_VLEFluidObjectFunctions_density_psxi(a, b, xi, o),
                 Vedur_VLEFluidObjectFunctions_temperature_psxi(a, b, xi, o),
                 Vedur_VLEFluidObjectFunctions_specificEnthalpy_psxi(a, b, xi, o)};
            break;
        case Pair::dT:
            v = {Vedur_VLEFluidObjectFunctions_pressure_dTxi(a, b, xi, o),
                 Vedur_VLEFluidObjectFunctions_specificEnthalpy_dTxi(a, b, xi, o),
                 Vedur_VLEFluidObjectFunctions_specificEntropy_dTxi(a, b, xi, o)};
            break;
    }
    for (const Property& p : commonProperties()) {
        const PairFunction f = pair == Pair::pT ? p.pT : pair == Pair::ph ? p.ph : pair == Pair::ps ? p.ps : p.dT;
        v.push_back(f(a, b, xi, o));
    }
    return v;
}

void expectSameValues(const std::vector<double>& got, const std::vector<double>& fresh, const std::string& where) {
    ASSERT_EQ(got.size(), fresh.size());
    for (size_t k = 0; k < got.size(); ++k) {
        const double scale = std::max(std::fabs(fresh[k]), 1e-12);
        EXPECT_LE(std::fabs(got[k] - fresh[k]), 1e-9 * scale)
            << where << " value " << k << ": " << got[k] << " fresh " << fresh[k];
    }
}

struct CallOrderCase {
    const char* medium;
    int nc;
    double xi;
    std::vector<std::pair<double, double>> pT;  // states, one-phase and two-phase
};

}  // namespace

// ---------------------------------------------------------------- call order

// A (p, T) call, then (p, h), (p, s) and (d, T) at its results on the same
// object give every value that fresh objects give; a hit of the record's
// state needs the same input pair.
TEST(MixtureCallOrder, StatesAtTheResultsOfAnEarlierCallEqualFreshStates) {
    MessageCapture quiet;
    DataPathScope scope(dataFolder());
    const std::vector<CallOrderCase> cases = {
        {"VEDUR.R134A", 1, 0, {{1e6, 300}, {1e6, 312.54}, {3e5, 330}}},
        {kMethaneEthane, 2, 0.5, {{2e6, 203.43}, {2e6, 170}, {2e6, 250}}},
        {kWaterAmmonia, 2, 0.5, {{1e6, 350}, {1e6, 300}, {1e6, 450}}},
        {kThome, 2, 0.05, {{1e6, 329}, {1e6, 290}, {3e5, 320}}},
        {kCavestri, 2, 0.2, {{5e5, 290}, {5e5, 260}}},
    };
    for (const CallOrderCase& c : cases) {
        Objects objects(c.medium, c.nc);
        const double xi[2] = {c.xi, 1 - c.xi};
        void* o = objects.make(xi);
        ASSERT_NE(o, nullptr) << c.medium;
        for (const auto& st : c.pT) {
            const std::string where = std::string(c.medium) + " p=" + std::to_string(st.first) +
                                      " T=" + std::to_string(st.second);
            const std::vector<double> pT = valuesOf(Pair::pT, st.first, st.second, xi, o);
            expectSameValues(pT, valuesOf(Pair::pT, st.first, st.second, xi, objects.make(xi)), where + " (p, T)");
            const double d = pT[0], h = pT[1], s = pT[2];
            const std::vector<double> ph = valuesOf(Pair::ph, st.first, h, xi, o);
            expectSameValues(ph, valuesOf(Pair::ph, st.first, h, xi, objects.make(xi)), where + " (p, h)");
            const std::vector<double> ps = valuesOf(Pair::ps, st.first, s, xi, o);
            expectSameValues(ps, valuesOf(Pair::ps, st.first, s, xi, objects.make(xi)), where + " (p, s)");
            const std::vector<double> dT = valuesOf(Pair::dT, d, st.second, xi, o);
            expectSameValues(dT, valuesOf(Pair::dT, d, st.second, xi, objects.make(xi)), where + " (d, T)");
        }
    }
}

// ---------------------------------------------------------------- two-phase input pairs

namespace {

// The density derivatives, speed of sound and gamma of one two-phase state
// through its (p, T), (p, s) and (p, h) forms agree, and equal central
// differences of the (p, h) density.
void checkTwoPhaseForms(const char* medium, double xi0, const std::vector<double>& pressures) {
    Objects objects(medium, 2);
    const double xi[2] = {xi0, 1 - xi0};
    for (double p : pressures) {
        void* sat = objects.make(xi);
        const double Tb = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi, sat);
        const double Td = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, xi, sat);
        ASSERT_GT(Td, Tb) << medium << " " << p;
        for (double f : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            const double T = Tb + f * (Td - Tb);
            const std::string where = std::string(medium) + " p=" + std::to_string(p) + " T=" + std::to_string(T);
            void* a = objects.make(xi);
            const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, xi, a);
            const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, xi, a);
            const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi, a);
            ASSERT_GT(q, 0) << where;
            ASSERT_LT(q, 1) << where;
            void* b = objects.make(xi);
            void* c = objects.make(xi);
            const PairFunction forms[4][3] = {
                {&Vedur_VLEFluidObjectFunctions_densityDerivativeWRTspecificEnthalpy_pTxi,
                 &Vedur_VLEFluidObjectFunctions_densityDerivativeWRTspecificEnthalpy_psxi,
                 &Vedur_VLEFluidObjectFunctions_densityDerivativeWRTspecificEnthalpy_phxi},
                {&Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_pTxi,
                 &Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_psxi,
                 &Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_phxi},
                {&Vedur_VLEFluidObjectFunctions_speedOfSound_pTxi, &Vedur_VLEFluidObjectFunctions_speedOfSound_psxi,
                 &Vedur_VLEFluidObjectFunctions_speedOfSound_phxi},
                {&Vedur_VLEFluidObjectFunctions_heatCapacityRatio_pTxi,
                 &Vedur_VLEFluidObjectFunctions_heatCapacityRatio_psxi,
                 &Vedur_VLEFluidObjectFunctions_heatCapacityRatio_phxi},
            };
            double values[4][3];
            for (int k = 0; k < 4; ++k) {
                values[k][0] = forms[k][0](p, T, xi, a);
                values[k][1] = forms[k][1](p, s, xi, b);
                values[k][2] = forms[k][2](p, h, xi, c);
                EXPECT_LT(rel(values[k][0], values[k][2]), 1e-6) << where << " (p, T) " << k;
                EXPECT_LT(rel(values[k][1], values[k][2]), 1e-6) << where << " (p, s) " << k;
            }
            // Central differences of the density at (p, h).
            void* f1 = objects.make(xi);
            const double dh = 1e-6 * std::fabs(h) + 1, dp = 1e-6 * p;
            const auto d = [&](double pp, double hh) { return Vedur_VLEFluidObjectFunctions_density_phxi(pp, hh, xi, f1); };
            const double byH = (d(p, h + dh) - d(p, h - dh)) / (2 * dh);
            const double byP = (d(p + dp, h) - d(p - dp, h)) / (2 * dp);
            EXPECT_LT(rel(values[0][2], byH), 1e-4) << where << " " << values[0][2] << " " << byH;
            EXPECT_LT(rel(values[1][2], byP), 1e-4) << where << " " << values[1][2] << " " << byP;
        }
    }
}

}  // namespace

TEST(MixtureTwoPhaseForms, ThomeDerivativesFollowTheBubbleCurve) {
    MessageCapture quiet;
    checkTwoPhaseForms(kThome, 0.05, {1e6, 2e6, 3.5e6});
}

TEST(MixtureTwoPhaseForms, WaterAmmoniaDerivativesFollowTheTables) {
    MessageCapture quiet;
    DataPathScope scope(dataFolder());
    checkTwoPhaseForms(kWaterAmmonia, 0.5, {1e6, 3e6, 5e6});
}

// ---------------------------------------------------------------- operations not offered

// Saturation at a given temperature of Cavestri's medium and of a cubic
// mixture, and Cavestri's (d, T) states: -1 and one message, whatever the
// record held before; the record keeps no state of the refused request.
TEST(MixtureOperations, NotOfferedGivesMinusOneAndOneMessageInAnyCallOrder) {
    MessageCapture capture;
    const double xiCavestri[2] = {0.2, 0.8}, xiMethane[2] = {0.5, 0.5};
    struct Request {
        const char* medium;
        const double* xi;
        std::function<double(void*)> object;
        std::function<double()> byName;
    };
    const std::vector<Request> requests = {
        {kCavestri, xiCavestri,
         [&](void* o) { return Vedur_VLEFluidObjectFunctions_pressure_dTxi(900, 300, xiCavestri, o); },
         [&] { return Vedur_VLEFluidFunctions_pressure_dTxi(900, 300, xiCavestri, kCavestri, 2); }},
        {kCavestri, xiCavestri,
         [&](void* o) { return Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(300, xiCavestri, o); },
         [&] { return Vedur_VLEFluidFunctions_bubblePressure_Txi(300, xiCavestri, kCavestri, 2); }},
        {kMethaneEthane, xiMethane,
         [&](void* o) { return Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(200, xiMethane, o); },
         [&] { return Vedur_VLEFluidFunctions_bubblePressure_Txi(200, xiMethane, kMethaneEthane, 2); }},
        {kMethaneEthane, xiMethane,
         [&](void* o) { return Vedur_VLEFluidObjectFunctions_dewPressure_Txi(200, xiMethane, o); },
         [&] { return Vedur_VLEFluidFunctions_dewPressure_Txi(200, xiMethane, kMethaneEthane, 2); }},
    };
    for (const Request& q : requests) {
        Objects objects(q.medium, 2);
        void* o = objects.make(q.xi);
        ASSERT_NE(o, nullptr) << q.medium;
        RefrigerantProperties* r = static_cast<RefrigerantProperties*>(o);
        for (int round = 0; round < 2; ++round) {
            // The second round follows a state the record holds.
            const double d = round == 0 ? 0 : Vedur_VLEFluidObjectFunctions_density_pTxi(5e5, 250, q.xi, o);
            if (round == 1) {
                ASSERT_GT(d, 0) << q.medium;
            }
            for (int byName = 0; byName < 2; ++byName) {
                capture.clear();
                EXPECT_EQ(byName ? q.byName() : q.object(o), -1) << q.medium << " round " << round;
                EXPECT_EQ(capture.count("does not offer"), 1) << q.medium << " round " << round;
            }
            EXPECT_EQ(r->validityLevel, 0);
            EXPECT_EQ(r->d, -1);
            EXPECT_EQ(r->p_bubble, -1);
        }
        // Afterwards the offered operations work as on a fresh object.
        const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(5e5, 250, q.xi, o);
        EXPECT_EQ(d, Vedur_VLEFluidObjectFunctions_density_pTxi(5e5, 250, q.xi, objects.make(q.xi)));
    }
}

// A (d, T) phase split the medium refuses leaves no phase composition of an
// earlier two-phase state readable: the members of the component group give
// after such a state what they give on a fresh object, name-based and object.
TEST(MixtureOperations, RefusedDensityTemperatureSplitLeavesNoPhaseComposition) {
    DataPathScope scope(dataFolder());
    MessageCapture capture;
    struct Case {
        const char* medium;
        double xi0, p, T;  // a two-phase (p, T) state held before
    };
    const Case cases[] = {{kCavestri, 0.05, 5e5, 280}, {kWaterAmmonia, 0.4, 1e6, 400}};
    using Member = double (*)(double, double, const double*, int, void*);
    using NamedMember = double (*)(double, double, const double*, int, const char*, int);
    const Member members[] = {Vedur_VLEFluidObjectFunctions_liquidMassFraction_dTxin,
                              Vedur_VLEFluidObjectFunctions_vapourMassFraction_dTxin};
    const NamedMember named[] = {Vedur_VLEFluidFunctions_liquidMassFraction_dTxin,
                                 Vedur_VLEFluidFunctions_vapourMassFraction_dTxin};
    for (const Case& c : cases) {
        const double xi[2] = {c.xi0, 1 - c.xi0};
        for (int i = 0; i < 2; ++i) {
            for (int n = 0; n < 2; ++n) {
                Objects fresh(c.medium, 2), used(c.medium, 2);
                const double expected = members[i](5, 300, xi, n, fresh.make(xi));
                // A split that is refused gives no number a caller could take for one.
                EXPECT_TRUE(expected == -1 || expected == kUnset) << c.medium << " " << expected;
                void* o = used.make(xi);
                ASSERT_GT(Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(c.p, c.T, xi, o), 0) << c.medium;
                EXPECT_EQ(members[i](5, 300, xi, n, o), expected) << c.medium << " member " << i << " n " << n;
                ASSERT_GT(Vedur_VLEFluidFunctions_liquidDensity_pTxi(c.p, c.T, xi, c.medium, 2), 0) << c.medium;
                EXPECT_EQ(named[i](5, 300, xi, n, c.medium, 2), expected) << c.medium << " member " << i;
            }
        }
    }
    freeSolverMap();
}

// Thome's (d, T) states take their phases from the saturation at T: the
// transport of a two-phase state mixes the bubble liquid's and the dew
// vapour's values at T (never values of the object's previous state, never
// the not-available mark 1e20), and both phase compositions are the overall
// one. States one- and two-phase, in shuffled order on one object after
// unrelated states, equal those of fresh objects.
TEST(MixtureCallOrder, ThomeDensityTemperatureStatesDoNotDependOnEarlierStates) {
    MessageCapture quiet;
    const double xi[2] = {0.05, 0.95};
    Objects objects(kThome, 2);
    const auto make = [&] {
        void* o = Vedur_VLEFluid_createExternalObject(kThome, 3, xi, 2, "test");  // transport, interpolated
        if (o) objects.made.push_back(o);
        return o;
    };
    struct State {
        double d, T;
    };
    std::vector<State> states;
    for (double T : {265.0, 290.0, 320.0, 345.0})
        for (double d : {3.0, 15.0, 45.0, 200.0, 700.0, 1250.0}) states.push_back({d, T});
    std::mt19937 rng(86);
    std::shuffle(states.begin(), states.end(), rng);
    using F = double (*)(double, double, const double*, void*);
    const F values[] = {Vedur_VLEFluidObjectFunctions_pressure_dTxi,
                        Vedur_VLEFluidObjectFunctions_steamMassFraction_dTxi,
                        Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_dTxi,
                        Vedur_VLEFluidObjectFunctions_dynamicViscosity_dTxi,
                        Vedur_VLEFluidObjectFunctions_thermalConductivity_dTxi,
                        Vedur_VLEFluidObjectFunctions_prandtlNumber_dTxi};
    void* used = make();
    ASSERT_NE(used, nullptr);
    int twoPhase = 0;
    for (const State& st : states) {
        const std::string where = "d=" + std::to_string(st.d) + " T=" + std::to_string(st.T);
        void* fresh = make();
        std::vector<double> expected;
        for (F f : values) expected.push_back(f(st.d, st.T, xi, fresh));
        // Unrelated states first: two-phase at (p, T), liquid at (p, h).
        ASSERT_GT(Vedur_VLEFluidObjectFunctions_density_pTxi(1e6, st.T + 7, xi, used), 0);
        ASSERT_GT(Vedur_VLEFluidObjectFunctions_density_phxi(3e6, 2.2e5, xi, used), 0);
        for (size_t k = 0; k < expected.size(); ++k)
            EXPECT_NEAR(values[k](st.d, st.T, xi, used), expected[k], 1e-9 * std::fabs(expected[k]))
                << where << " value " << k;
        const double q = expected[1], cp = expected[2], eta = expected[3], lambda = expected[4], Pr = expected[5];
        EXPECT_GT(eta, 5e-6) << where;
        EXPECT_LT(eta, 1e-2) << where;
        EXPECT_GT(lambda, 5e-3) << where;
        EXPECT_LT(lambda, 0.2) << where;
        EXPECT_NEAR(Pr, eta * cp / lambda, 1e-12 * Pr) << where;
        if (q > 0 && q < 1) {
            ++twoPhase;
            for (void* o : {fresh, used}) {
                EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidMassFraction_dTxin(st.d, st.T, xi, 0, o), xi[0]) << where;
                EXPECT_EQ(Vedur_VLEFluidObjectFunctions_vapourMassFraction_dTxin(st.d, st.T, xi, 0, o), xi[0]) << where;
            }
        }
    }
    EXPECT_GE(twoPhase, 6);
}

// ---------------------------------------------------------------- water-ammonia tables

namespace {

// A one-phase water-ammonia state at (p, T) and its h.
struct WaterAmmoniaFixture : ::testing::Test {
    ~WaterAmmoniaFixture() override { freeSolverMap(); }
    DataPathScope scope{dataFolder()};
};

}  // namespace

// Below the first and above the last table pressure (and below the critical
// pressure of the composition) the tables decide no phase: saturation,
// two-phase and (p, .) states are -1 with one message naming the pressure
// and the range; at and above the critical pressure the supercritical
// states stay.
TEST_F(WaterAmmoniaFixture, PressuresOutsideTheTablesAreRefused) {
    MessageCapture capture;
    const double xi[2] = {0.5, 0.5};
    Objects objects(kWaterAmmonia, 2);
    void* o = objects.make(xi);
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(xi, o);
    ASSERT_GT(pc, 1.2e7);
    using Call = std::function<double(double)>;
    const std::vector<std::pair<const char*, Call>> calls = {
        {"bubble T", [&](double p) { return Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi, o); }},
        {"dew T", [&](double p) { return Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, xi, o); }},
        {"dew density", [&](double p) { return Vedur_VLEFluidObjectFunctions_dewDensity_pxi(p, xi, o); }},
        {"d(p, T)", [&](double p) { return Vedur_VLEFluidObjectFunctions_density_pTxi(p, 400, xi, o); }},
        {"q(p, T)", [&](double p) { return Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, 400, xi, o); }},
        {"T(p, h)", [&](double p) { return Vedur_VLEFluidObjectFunctions_temperature_phxi(p, 5e5, xi, o); }},
        {"T(p, s)", [&](double p) { return Vedur_VLEFluidObjectFunctions_temperature_psxi(p, 2000, xi, o); }},
    };
    for (double p : {5e4, 9.99e4, 1.0001e7, 1.5e7}) {
        for (const auto& call : calls) {
            capture.clear();
            EXPECT_EQ(call.second(p), -1) << call.first << " at " << p;
            EXPECT_EQ(capture.count("outside the pressures of the equilibrium tables (100000 to 1e+07 Pa)"), 1)
                << call.first << " at " << p;
        }
    }
    // At the table ends and above the critical pressure: values, no message.
    capture.clear();
    for (double p : {1e5, 1e7, 1.1 * pc}) {
        for (const auto& call : calls) {
            if (std::string(call.first) != "q(p, T)") {
                EXPECT_GT(call.second(p), 0) << call.first << " at " << p;
            }
        }
    }
    EXPECT_EQ(capture.count("outside the pressures"), 0);
    // The same through the name-based functions.
    capture.clear();
    EXPECT_EQ(Vedur_VLEFluidFunctions_bubbleTemperature_pxi(5e4, xi, kWaterAmmonia, 2), -1);
    EXPECT_EQ(capture.count("outside the pressures"), 1);
    // What used to come out of the clamped tables at 12.11 MPa.
    const double x2[2] = {0.8199, 0.1801};
    EXPECT_EQ(Vedur_VLEFluidFunctions_steamMassFraction_pTxi(12.11e6, 539.9, x2, kWaterAmmonia, 2), -1);
}

// A table file of fewer pressures moves the limits with it.
TEST_F(WaterAmmoniaFixture, ANarrowerTableFileMovesTheLimits) {
    MixtureTableData full;
    ASSERT_TRUE(SplineMixtureSolver::readTableFile(dataFolder() + "/AmWa.dat", full, nullptr, nullptr));
    // Rows 20 to 80 of the committed file.
    MixtureTableData narrow = full;
    const int first = 20, count = 61;
    narrow.nP = count;
    narrow.rowCount.assign(full.rowCount.begin() + first, full.rowCount.begin() + first + count);
    narrow.pGrid.assign(full.pGrid.begin() + first, full.pGrid.begin() + first + count);
    for (int k = 0; k < MixtureTableData::kTableCount; ++k) {
        const std::vector<double>& from = full.table(k);
        const size_t row = static_cast<size_t>(full.nXi);
        narrow.table(k).assign(from.begin() + first * row, from.begin() + (first + count) * row);
    }
    TempDir dir;
    ASSERT_TRUE(SplineMixtureSolver::writeTableFile(dir.path() + "/AmWa.dat", narrow));
    freeSolverMap();
    DataPathScope narrowScope(dir.path());
    MessageCapture capture;
    const double xi[2] = {0.5, 0.5};
    Objects objects(kWaterAmmonia, 2);
    void* o = objects.make(xi);
    ASSERT_NE(o, nullptr);
    const double lo = narrow.pGrid.front(), hi = narrow.pGrid.back();
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(lo, xi, o), 0);
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(hi, xi, o), 0);
    EXPECT_EQ(capture.count("outside"), 0);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(0.99 * lo, xi, o), -1);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(1.01 * hi, xi, o), -1);
    EXPECT_EQ(capture.count("outside the pressures of the equilibrium tables"), 2);
    freeSolverMap();
}

// The composition derivative of the density steps into [0, 1] at both ends.
TEST_F(WaterAmmoniaFixture, CompositionDerivativeAtTheEndsOfTheCompositionRange) {
    MessageCapture quiet;
    const double p = 5e6, T = 400;
    for (double x0 : {0.0, 1e-6, 1 - 1e-6, 1.0}) {
        SCOPED_TRACE(x0);
        Objects objects(kWaterAmmonia, 2);
        const double xi[2] = {x0, 1 - x0};
        void* o = objects.make(xi);
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, xi, o);
        const double derivative = Vedur_VLEFluidObjectFunctions_densityDerivativeWRTmassFraction_phxin(p, h, xi, 0, o);
        ASSERT_TRUE(std::isfinite(derivative));
        // A difference quotient of the density at (p, h) towards the inside
        // (near pure water the departure function goes with the ammonia mole
        // fraction to the power 1.52, so the quotient agrees to some 1e-3).
        const double step = x0 > 0.5 ? -2e-5 : 2e-5;
        const double other[2] = {x0 + step, 1 - x0 - step};
        const double d0 = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, xi, objects.make(xi));
        const double d1 = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, other, objects.make(other));
        EXPECT_LT(rel(derivative, (d1 - d0) / step), 5e-3) << derivative << " " << (d1 - d0) / step;
    }
}

// Nothing of a grid of water-ammonia states reaches standard output, with the
// log lines switched on.
TEST_F(WaterAmmoniaFixture, NothingReachesStandardOutput) {
    MessageCapture capture;
    Gb_set_debug_level(15);
    testing::internal::CaptureStdout();
    {
        Objects objects(kWaterAmmonia, 2);
        for (double x0 : {0.1, 0.5, 0.9}) {
            const double xi[2] = {x0, 1 - x0};
            void* o = objects.make(xi);
            for (double p : {2e5, 1e6, 5e6}) {
                for (double T = 280; T <= 600; T += 40) {
                    const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, xi, o);
                    const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, xi, o);
                    Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, xi, o);
                    Vedur_VLEFluidObjectFunctions_temperature_psxi(p, s, xi, o);
                    Vedur_VLEFluidObjectFunctions_densityDerivativeWRTmassFraction_phxin(p, h, xi, 0, o);
                }
            }
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace test_mixture_call_order

// The file's macros end with it (the test programs compile files in batches).
#undef VEDUR_PROPERTY
