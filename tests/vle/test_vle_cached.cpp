/*
 * Checks the cached property functions against finite differences of their own values and against
 * the object-based family evaluated on a second object. Reference requests go to a separate object
 * because an object keeps its last state and could otherwise answer from it. One table of value
 * and rate functions serves both the derivative test and the test without an object; other tests
 * look at the record, the solver's call counts and the exact phase limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "VleBlockFakes.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_vle_cached {

using namespace zelmo_test;
using Vedur::RefrigerantProperties;

namespace {

const double kXi[1] = {0.4};
// The handle of the C interface is the address of the record itself, so a plain cast reaches its
// fields.
RefrigerantProperties* record(void* object) { return static_cast<RefrigerantProperties*>(object); }

// The destructor body runs before the members are destroyed, so the objects are released while the
// media fixture still exists. Tests must not destroy what make returns.
struct Cached : ::testing::Test {
    ToyMediaFixture media;
    std::vector<void*> objects;
    Cached() { registerBlockMedia(); }
    ~Cached() override {
        for (void* o : objects) Vedur_VLEFluid_destroyExternalObject(o);
    }
    void* make(const std::string& name) {
        const bool mixture = name.find('|') != std::string::npos;
        void* o = Vedur_VLEFluid_createExternalObject(name.c_str(), 7, mixture ? kXi : nullptr, mixture ? 2 : 1,
                                                      nullptr);
        EXPECT_NE(o, nullptr) << name;
        objects.push_back(o);
        return o;
    }
};

using Value = double (*)(double, double, const double*, void*);
using Rate = double (*)(double, double, double, double, const double*, const double*, void*);

// A cached value, its time derivative and the states to check them at.
struct ChainCase {
    const char* name;
    Value value;
    Rate rate;
    std::vector<std::pair<double, double>> states;
    double a, b;  // time derivatives of the two inputs
};

// Fills the first three fields of a ChainCase: CHAIN(density, phxi) gives the text density_phxi,
// the cached density function and its der_ counterpart.
#define CHAIN(word, SUF) \
    #word "_" #SUF, &Vedur_VLEFluid_Cached_##word##_##SUF, &Vedur_VLEFluid_Cached_der_##word##_##SUF

// Liquid and vapour states of the toy at 3 bar (saturation near 407 K), and
// two-phase states for the pairs that describe them uniquely.
std::vector<ChainCase> chainCases() {
    const std::pair<double, double> liquidPT{3e5, 380}, vapourPT{3e5, 450};
    const std::pair<double, double> liquidPH{3e5, 3e5}, vapourPH{3e5, 2.8e6}, twoPhasePH{3e5, 1.5e6};
    const std::pair<double, double> liquidPS{3e5, 1200}, vapourPS{3e5, 7300}, twoPhasePS{3e5, 4000};
    const std::pair<double, double> liquidDT{976, 350}, vapourDT{1.2, 450};
    // The last two numbers set the difference steps too: at 2e4 Pa/s and 1e-3 s the pressure moves
    // 20 Pa to either side.
    return {
        {CHAIN(specificEnthalpy, pTxi), {liquidPT, vapourPT}, 2e4, 3},
        {CHAIN(density, pTxi), {liquidPT, vapourPT}, 2e4, 3},
        {CHAIN(specificEntropy, pTxi), {liquidPT, vapourPT}, 2e4, 3},
        {CHAIN(density, phxi), {liquidPH, vapourPH, twoPhasePH}, 2e4, -5e3},
        {CHAIN(specificEntropy, phxi), {liquidPH, vapourPH, twoPhasePH}, 2e4, -5e3},
        {CHAIN(temperature, phxi), {liquidPH, vapourPH, twoPhasePH}, 2e4, -5e3},
        {CHAIN(specificEnthalpy, psxi), {liquidPS, vapourPS, twoPhasePS}, 2e4, 7},
        {CHAIN(density, psxi), {liquidPS, vapourPS, twoPhasePS}, 2e4, 7},
        {CHAIN(temperature, psxi), {liquidPS, vapourPS, twoPhasePS}, 2e4, 7},
        {CHAIN(pressure, dTxi), {liquidDT, vapourDT}, -0.1, 2},
        {CHAIN(specificEnthalpy, dTxi), {liquidDT, vapourDT}, -0.1, 2},
        {CHAIN(specificEntropy, dTxi), {liquidDT, vapourDT}, -0.1, 2},
    };
}

}  // namespace

TEST_F(Cached, TimeDerivativesAreTheRatesOfTheCachedValues) {
    void* o = make("VEDUR.GIBBSTOY");
    // Takes the shifted inputs, so that they do not replace the state held by o.
    void* scan = make("VEDUR.GIBBSTOY");
    const std::vector<ChainCase> cases = chainCases();
    EXPECT_EQ(cases.size(), 12u);
    for (const ChainCase& c : cases) {
        for (const auto& state : c.states) {
            const double x = state.first, y = state.second, dt = 1e-3;
            // Central difference along (a, b), which approximates the chain rule a * dv/dx + b *
            // dv/dy. For density_phxi at (3e5, 3e5) the points are (300020, 299995) and (299980,
            // 300005).
            const double fd = (c.value(x + c.a * dt, y + c.b * dt, nullptr, scan) -
                               c.value(x - c.a * dt, y - c.b * dt, nullptr, scan)) /
                              (2 * dt);
            const double rate = c.rate(x, y, c.a, c.b, nullptr, nullptr, o);
            EXPECT_NEAR(rate, fd, 1e-6 * std::fabs(fd)) << c.name << " at (" << x << ", " << y << ")";
            // With a zero difference the tolerance would be zero too, and a rate function that
            // returns 0 would pass.
            EXPECT_NE(fd, 0) << c.name;
        }
    }
}

// In the two-phase region of a pure fluid the pressure fixes the temperature, so the enthalpy or
// entropy rate must add exactly nothing, hence the checks without tolerance.
TEST_F(Cached, TwoPhaseTemperatureFollowsThePressureAlone) {
    void* o = make("VEDUR.GIBBSTOY");
    const double a = Vedur_VLEFluid_Cached_der_temperature_phxi(3e5, 1.5e6, 2e4, 0, nullptr, nullptr, o);
    EXPECT_GT(a, 0);
    EXPECT_EQ(Vedur_VLEFluid_Cached_der_temperature_phxi(3e5, 1.5e6, 2e4, 1e6, nullptr, nullptr, o), a);
    EXPECT_EQ(Vedur_VLEFluid_Cached_der_temperature_psxi(3e5, 4000, 2e4, 50, nullptr, nullptr, o), a);
}

// The expected rate is the total differential 7 * dp - 3 * dh, at a liquid, a two-phase and a
// vapour enthalpy.
TEST_F(Cached, DensityRateUsesTheObjectDerivatives) {
    void* o = make("VEDUR.GIBBSTOY");
    void* other = make("VEDUR.GIBBSTOY");
    for (double h : {3e5, 1.5e6, 2.8e6}) {
        const double dp = Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_phxi(3e5, h, nullptr, other);
        const double dh = Vedur_VLEFluidObjectFunctions_densityDerivativeWRTspecificEnthalpy_phxi(3e5, h, nullptr, other);
        EXPECT_DOUBLE_EQ(Vedur_VLEFluid_Cached_der_density_phxi(3e5, h, 7, -3, nullptr, nullptr, o), dp * 7 - 3 * dh);
    }
}

TEST_F(Cached, RepeatedInputsComputeOnceAndDerivativesKeepTheCache) {
    void* o = make("VEDUR.GIBBSTOY");
    GibbsToySolver* solver = solverOf<GibbsToySolver>(o);
    // Must be on before the first request, or the counts below would miss its work.
    solver->counting = true;
    const double d = Vedur_VLEFluid_Cached_density_pTxi(3e5, 380, nullptr, o);
    EXPECT_EQ(Vedur_VLEFluid_Cached_density_pTxi(3e5, 380, nullptr, o), d);
    EXPECT_EQ(solver->count("1P_pT"), 1);
    EXPECT_EQ(solver->count("saturation_p"), 1);
    // A derivative at the cached state asks for derivatives but keeps the level.
    EXPECT_FALSE(record(o)->derivativesRequested);
    // The returned rate is dropped; what counts is the record. The flag turns on while the level
    // stays 4 and the solver count 1, so the state was not computed anew.
    Vedur_VLEFluid_Cached_der_density_pTxi(3e5, 380, 1, 1, nullptr, nullptr, o);
    EXPECT_TRUE(record(o)->derivativesRequested);
    EXPECT_EQ(record(o)->validityLevel, 4);
    EXPECT_EQ(solver->count("1P_pT"), 1);
    double h;
    void* fresh = make("VEDUR.GIBBSTOY");
    Vedur_VLEFluid_Cached_specificEnthalpy_pqxi(3e5, 0.5, nullptr, fresh, &h);
    EXPECT_TRUE(record(fresh)->derivativesRequested);
}

// Codes are 0 for liquid, 1 for two-phase and 2 for vapour. Each limit belongs to the denser side:
// exactly hl or dl is still 0, exactly hv or dv still 1.
TEST_F(Cached, PhaseCodesAreStrictAtTheSaturatedStates) {
    void* o = make("VEDUR.GIBBSTOY");
    void* other = make("VEDUR.GIBBSTOY");
    const double p = 3e5;
    const double hl = Vedur_VLEFluidObjectFunctions_liquidSpecificEnthalpy_phxi(p, 1e6, nullptr, other);
    const double hv = Vedur_VLEFluidObjectFunctions_vapourSpecificEnthalpy_phxi(p, 1e6, nullptr, other);
    struct Row {
        double h;
        int phase;
    };
    for (const Row& row : {Row{hl - 1, 0}, Row{hl, 0}, Row{hl + 1, 1}, Row{hv - 1, 1}, Row{hv, 1}, Row{hv + 1, 2}}) {
        // No phase code, so a call that leaves its output unwritten fails.
        int phase = -7;
        Vedur_VLEFluid_Cached_phase_phxi(p, row.h, nullptr, o, &phase);
        EXPECT_EQ(phase, row.phase) << row.h - hl;
    }
    const double T = 400;
    const double dl = Vedur_VLEFluidObjectFunctions_liquidDensity_dTxi(50, T, nullptr, other);
    const double dv = Vedur_VLEFluidObjectFunctions_vapourDensity_dTxi(50, T, nullptr, other);
    struct DRow {
        double d;
        int phase;
    };
    // Density falls from liquid to vapour, so these rows step down where the enthalpy rows step
    // up.
    for (const DRow& row : {DRow{dl + 1, 0}, DRow{dl, 0}, DRow{dl - 1, 1}, DRow{dv + 0.01, 1}, DRow{dv, 1},
                            DRow{dv - 0.01, 2}}) {
        int phase = -7;
        Vedur_VLEFluid_Cached_phase_dTxi(row.d, T, nullptr, o, &phase);
        EXPECT_EQ(phase, row.phase) << row.d;
    }
}

TEST_F(Cached, ValuesOfStatesAndConstantData) {
    void* o = make("VEDUR.GIBBSTOY");
    void* other = make("VEDUR.GIBBSTOY");
    using M = GibbsToyModel;
    EXPECT_EQ(Vedur_VLEFluid_Cached_tripleTemperature_n(0, o), GibbsToyConstants::Ttriple);
    EXPECT_EQ(Vedur_VLEFluid_Cached_triplePressure_n(0, o), M::psat(GibbsToyConstants::Ttriple));
    EXPECT_EQ(Vedur_VLEFluid_Cached_molarMass_xi(nullptr, o), 0.018);

    // Each single value against the state of the object-based family.
    struct Row {
        const char* name;
        double value, expected;
    };
    const double p = 3e5;
// Both calls run while the array is filled, the cached one on o and the object-based one on other,
// with equal inputs.
#define ROW(word, SUF, x, y)                                                      \
    {#word "_" #SUF, Vedur_VLEFluid_Cached_##word##_##SUF(x, y, nullptr, o),      \
     Vedur_VLEFluidObjectFunctions_##word##_##SUF(x, y, nullptr, other)}
    const Row rows[] = {
        ROW(specificEnthalpy, pTxi, p, 380), ROW(density, pTxi, p, 380),    ROW(specificEntropy, pTxi, p, 380),
        ROW(density, phxi, p, 1.5e6),        ROW(specificEntropy, phxi, p, 1.5e6), ROW(temperature, phxi, p, 1.5e6),
        ROW(specificEnthalpy, psxi, p, 7300), ROW(density, psxi, p, 7300),  ROW(temperature, psxi, p, 7300),
        ROW(pressure, dTxi, 976, 350),       ROW(specificEnthalpy, dTxi, 976, 350), ROW(specificEntropy, dTxi, 976, 350),
    };
#undef ROW
    for (const Row& row : rows) EXPECT_EQ(row.value, row.expected) << row.name;

    // States of given quality.
    const double hl = Vedur_VLEFluidObjectFunctions_liquidSpecificEnthalpy_phxi(p, 1e6, nullptr, other);
    const double hv = Vedur_VLEFluidObjectFunctions_vapourSpecificEnthalpy_phxi(p, 1e6, nullptr, other);
    double h = 0;
    Vedur_VLEFluid_Cached_specificEnthalpy_pqxi(p, 0.3, nullptr, o, &h);
    // Enthalpy is linear in quality: 0.3 lies 30 percent of the way from hl to hv. The sum may
    // round differently, so 1e-9 of hv is allowed.
    EXPECT_NEAR(h, hl + 0.3 * (hv - hl), 1e-9 * hv);
    const double T = 400;
    const double hlT = Vedur_VLEFluidObjectFunctions_liquidSpecificEnthalpy_dTxi(50, T, nullptr, other);
    const double hvT = Vedur_VLEFluidObjectFunctions_vapourSpecificEnthalpy_dTxi(50, T, nullptr, other);
    Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(T, 0.6, nullptr, o, &h);
    EXPECT_NEAR(h, hlT + 0.6 * (hvT - hlT), 1e-9 * hvT);
}

TEST_F(Cached, MolarMassOfEachComponent) {
    void* mix = make("FAKEMIX.A|FAKEMIX.B");
    // The third element stands behind the mixture's two components and must keep its -7; for the
    // pure fluid the second takes that role.
    double M[3] = {-7, -7, -7};
    Vedur_VLEFluid_Cached_molarMass(mix, M);
    EXPECT_EQ(M[0], 0.017);
    EXPECT_EQ(M[1], 0.044);
    EXPECT_EQ(M[2], -7);
    void* pure = make("VEDUR.GIBBSTOY");
    M[0] = M[1] = -7;
    Vedur_VLEFluid_Cached_molarMass(pure, M);
    EXPECT_EQ(M[0], 0.018);
    EXPECT_EQ(M[1], -7);
}

// Single results become -1, while the molar mass array keeps its 5s, since the number of
// components could only come from the object.
TEST(CachedFunctions, NoObjectGivesMinusOneAndTouchesNothingElse) {
    MessageCapture capture;
    EXPECT_EQ(Vedur_VLEFluid_Cached_triplePressure_n(0, nullptr), -1);
    EXPECT_EQ(Vedur_VLEFluid_Cached_tripleTemperature_n(0, nullptr), -1);
    EXPECT_EQ(Vedur_VLEFluid_Cached_molarMass_xi(kXi, nullptr), -1);
    double M[2] = {5, 5};
    Vedur_VLEFluid_Cached_molarMass(nullptr, M);
    EXPECT_EQ(M[0], 5);
    EXPECT_EQ(M[1], 5);
    int phase = 5;
    Vedur_VLEFluid_Cached_phase_dTxi(1, 2, kXi, nullptr, &phase);
    EXPECT_EQ(phase, -1);
    phase = 5;
    Vedur_VLEFluid_Cached_phase_phxi(1, 2, kXi, nullptr, &phase);
    EXPECT_EQ(phase, -1);
    double h = 5;
    Vedur_VLEFluid_Cached_specificEnthalpy_pqxi(1, 0.5, kXi, nullptr, &h);
    EXPECT_EQ(h, -1);
    h = 5;
    Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(1, 0.5, kXi, nullptr, &h);
    EXPECT_EQ(h, -1);
    // The inputs are arbitrary numbers, so the null object has to be noticed before they are used.
    for (const ChainCase& c : chainCases()) {
        EXPECT_EQ(c.value(1, 2, kXi, nullptr), -1) << c.name;
        EXPECT_EQ(c.rate(1, 2, 3, 4, kXi, kXi, nullptr), -1) << c.name;
    }
    EXPECT_TRUE(capture.messages().empty());
}

}  // namespace test_vle_cached

// The file's macros end with it (the test programs compile files in batches).
#undef CHAIN
#undef ROW
