/*
 * Checks the saturation functions of a refrigerant record at two levels: the table layer, compared
 * with closed forms or table rows, and the exported RT_ calls built on top of it. Small wrappers
 * turn the long output lists into structs, which the expect helpers then compare exactly or within
 * a relative tolerance. A record keeps state between calls, so several tests reuse one record in
 * mixed order and require the answers of a fresh one, or of its own earlier call. The rest cover
 * critical and supercritical input, slopes along the line, unlimited quality, and refusal of NaN
 * or a null record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "SyntheticSets.h"
#include "realtime/RTSaturation.h"
#include "support/MessageCapture.h"

namespace test_saturation {

using namespace rt_test;
namespace ex = rt_test::exact;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Saturation state with liquid (_l) and vapour (_v) sides. tableByP and tableByT fill it by
// position, so the field order p, T, d, h, s must stay in step with their initializer lists.
struct Sat {
    double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
};

// Passes the record straight through, null included, and leaves the struct uninitialized, so what
// a test reads from it must have been written by the call, also when the input is refused.
Sat satByP(RTRefrigerant* r, double p) {
    Sat s;
    RT_saturationProperties_p(&s.p_l, &s.p_v, &s.T_l, &s.T_v, &s.d_l, &s.d_v, &s.h_l, &s.h_v, &s.s_l, &s.s_v, r, p);
    return s;
}

Sat satByT(RTRefrigerant* r, double T) {
    Sat s;
    RT_saturationProperties_T(&s.p_l, &s.p_v, &s.T_l, &s.T_v, &s.d_l, &s.d_v, &s.h_l, &s.h_v, &s.s_l, &s.s_v, r, T);
    return s;
}

struct Additional {
    double cp_l, cp_v, cv_l, cv_v, beta_l, beta_v, kappa_l, kappa_v, lambda_l, lambda_v, nu_l, nu_v;
};

Additional additionalByP(RTRefrigerant* r, double p) {
    Additional a;
    RT_additionalSaturationProperties_p(&a.cp_l, &a.cp_v, &a.cv_l, &a.cv_v, &a.beta_l, &a.beta_v, &a.kappa_l,
                                        &a.kappa_v, &a.lambda_l, &a.lambda_v, &a.nu_l, &a.nu_v, r, p);
    return a;
}

Additional additionalByT(RTRefrigerant* r, double T) {
    Additional a;
    RT_additionalSaturationProperties_T(&a.cp_l, &a.cp_v, &a.cv_l, &a.cv_v, &a.beta_l, &a.beta_v, &a.kappa_l,
                                        &a.kappa_v, &a.lambda_l, &a.lambda_v, &a.nu_l, &a.nu_v, r, T);
    return a;
}

// The saturation table's own state (the layer below the phase boundary),
// in the form of the exported functions' outputs.
Sat tableByP(RTRefrigerant* r, double p) {
    Vedur::RTTableSaturation t;
    Vedur::tableSaturationByPressure(r, p, &t);
    // The table state carries specific volumes while the exported functions return densities,
    // hence the reciprocals.
    return {t.p_l, t.p_v, t.T_l, t.T_v, 1 / t.v_l, 1 / t.v_v, t.h_l, t.h_v, t.s_l, t.s_v};
}

Sat tableByT(RTRefrigerant* r, double T) {
    Vedur::RTTableSaturation t;
    Vedur::tableSaturationByTemperature(r, T, &t);
    return {t.p_l, t.p_v, t.T_l, t.T_v, 1 / t.v_l, 1 / t.v_v, t.h_l, t.h_v, t.s_l, t.s_v};
}

// Exact comparison, because both states should come from the same arithmetic on the same input. A
// NaN on either side fails, since NaN is unequal to itself.
void expectSameSat(const Sat& a, const Sat& b, double at) {
    EXPECT_EQ(a.p_l, b.p_l) << at;
    EXPECT_EQ(a.p_v, b.p_v) << at;
    EXPECT_EQ(a.T_l, b.T_l) << at;
    EXPECT_EQ(a.T_v, b.T_v) << at;
    EXPECT_EQ(a.h_l, b.h_l) << at;
    EXPECT_EQ(a.h_v, b.h_v) << at;
    EXPECT_EQ(a.d_l, b.d_l) << at;
    EXPECT_EQ(a.d_v, b.d_v) << at;
    EXPECT_EQ(a.s_l, b.s_l) << at;
    EXPECT_EQ(a.s_v, b.s_v) << at;
}

// The allowed error scales with the expected value: 4e5 at a tolerance of 1e-11 leaves 4e-6. An
// expected value of zero would therefore demand an exact match.
void expectRel(double actual, double expected, double tol, const char* what, double at) {
    EXPECT_NEAR(actual, expected, tol * std::fabs(expected)) << what << " at " << at;
}

// Closed-form saturation state of the exact set at the bubble pressure p_l
// and the dew pressure p_v.
void expectExactSat(const Sat& s, double p_l, double p_v, double at) {
    // Even columns belong to the liquid side and take p_l, odd ones to the vapour side and take
    // p_v. Columns 6 and 7 hold specific volumes, so they are inverted before being compared with
    // densities.
    const double tol = 1e-11;
    expectRel(s.h_l, ex::satColumn(0, p_l), tol, "h_l", at);
    expectRel(s.h_v, ex::satColumn(1, p_v), tol, "h_v", at);
    expectRel(s.d_l, 1 / ex::satColumn(6, p_l), tol, "d_l", at);
    expectRel(s.d_v, 1 / ex::satColumn(7, p_v), tol, "d_v", at);
    expectRel(s.s_l, ex::satColumn(12, p_l), tol, "s_l", at);
    expectRel(s.s_v, ex::satColumn(13, p_v), tol, "s_v", at);
}

std::vector<double> shuffledPressures() {
    std::vector<double> ps;
    // Geometric steps spread the points evenly over the logarithm of pressure and stop below p_c.
    // The list that follows adds round values and some that crowd towards the upper end.
    for (double p = 1.5e5; p < ex::p_c; p *= 1.13) ps.push_back(p);
    for (double p : {2e5, 4e5, 4.5e6, 4.9e6, 4.999e6, 4.99999e6}) ps.push_back(p);
    // The fixed seed repeats the same order on every run with a given standard library, so a
    // failure that depends on call history can be reproduced.
    std::mt19937 rng(7);
    std::shuffle(ps.begin(), ps.end(), rng);
    return ps;
}

// The table layer reproduces the closed forms; the exported state (the
// phase boundary on top of it) is the same on one record in shuffled order
// and on fresh records, with the table's pressures and temperatures.
TEST(RTSaturation, ByPressureEqualsTheClosedFormsOnOneAndOnFreshRecords) {
    // This record lives through the whole loop and carries state from one pressure to the next,
    // while the fresh one sees just the current pressure.
    Record shared(ex::set());
    for (double p : shuffledPressures()) {
        Record fresh(ex::set());
        const Sat t = tableByP(fresh.r, p);
        EXPECT_EQ(t.p_l, p);
        EXPECT_EQ(t.p_v, p);
        expectRel(t.T_l, ex::satColumn(2, p), 1e-12, "T_l", p);
        expectRel(t.T_v, ex::satColumn(3, p), 1e-12, "T_v", p);
        expectExactSat(t, p, p, p);
        // Enthalpy, density and entropy of the exported state are compared between the two records
        // and not with the table, because the phase boundary layer sits in between. Pressure and
        // temperature must pass through that layer unchanged.
        const Sat s = satByP(fresh.r, p);
        expectSameSat(satByP(shared.r, p), s, p);
        EXPECT_EQ(s.p_l, p);
        EXPECT_EQ(s.p_v, p);
        EXPECT_EQ(s.T_l, t.T_l);
        EXPECT_EQ(s.T_v, t.T_v);
    }
}

TEST(RTSaturation, AtAnIsobarPressureTheRowItself) {
    const SyntheticSet& set = smooth::set();
    Record r(set);
    // Stops before row E, the critical row, which the tests for critical input cover. At a row's
    // own pressure, interpolation has to collapse to the stored values, so the tolerance is close
    // to rounding error.
    for (int i = 0; i < set.E(); ++i) {
        const double p = set.pressures[i];
        const Sat s = tableByP(r, p);
        const double tol = 1e-14;
        expectRel(s.h_l, set.sat_at(0, i), tol, "h_l", p);
        expectRel(s.h_v, set.sat_at(1, i), tol, "h_v", p);
        expectRel(s.T_l, set.sat_at(2, i), tol, "T_l", p);
        expectRel(s.T_v, set.sat_at(3, i), tol, "T_v", p);
        expectRel(1 / s.d_l, set.sat_at(6, i), tol, "v_l", p);
        expectRel(1 / s.d_v, set.sat_at(7, i), tol, "v_v", p);
        expectRel(s.s_l, set.sat_at(12, i), tol, "s_l", p);
        expectRel(s.s_v, set.sat_at(13, i), tol, "s_v", p);
        Vedur::RTTableSaturation a;
        Vedur::tableSaturationByPressure(r, p, &a);
        // Columns 4 and 19 store reciprocals of cp and nu, and Sat has no field for either, so the
        // table state is read directly.
        expectRel(1 / a.cp_l, set.sat_at(4, i), tol, "1/cp_l", p);
        expectRel(1 / a.nu_v, set.sat_at(19, i), tol, "1/nu_v", p);
    }
}

TEST(RTSaturation, CriticalStateAtAndAboveTheCriticalPressure) {
    const SyntheticSet& set = ex::set();
    const int E = set.E();
    // The second value lies just a few representable steps above p_c, which tests the switch to
    // the critical state right at its edge.
    for (double p : {ex::p_c, ex::p_c * (1 + 1e-15), 6e6, 1e8}) {
        Record r(set);
        const Sat s = satByP(r, p);
        EXPECT_EQ(s.p_l, p);
        EXPECT_EQ(s.p_v, p);
        // Both sides take one shared value from row E: temperature from the dew column 3,
        // enthalpy, volume and entropy from the liquid columns 0, 6 and 12. The pressure, in
        // contrast, is echoed from the input and not held at p_c.
        EXPECT_EQ(s.T_l, set.sat_at(3, E));
        EXPECT_EQ(s.T_v, set.sat_at(3, E));
        EXPECT_EQ(s.h_l, set.sat_at(0, E));
        EXPECT_EQ(s.h_v, set.sat_at(0, E));
        EXPECT_EQ(s.d_l, 1 / set.sat_at(6, E));
        EXPECT_EQ(s.d_v, 1 / set.sat_at(6, E));
        EXPECT_EQ(s.s_l, set.sat_at(12, E));
        EXPECT_EQ(s.s_v, set.sat_at(12, E));
        // With h_l equal to h_v here, the quality (h - h_l) / (h_v - h_l) has no defined value, so
        // -1 is expected for any of these enthalpies. Starting q at 0 shows that the call wrote
        // it.
        for (double h : {1e5, set.sat_at(0, E), 6e5}) {
            double q = 0;
            RT_steamMassFraction(&q, r, p, h);
            EXPECT_EQ(q, -1);
        }
        const Additional a = additionalByP(r, p);
        // Unlike the main state, the additional values keep separate liquid and vapour columns at
        // the critical row, for example 4 for cp_l and 5 for cp_v.
        EXPECT_EQ(a.cp_l, 1 / set.sat_at(4, E));
        EXPECT_EQ(a.cp_v, 1 / set.sat_at(5, E));
        EXPECT_EQ(a.beta_v, 1 / set.sat_at(9, E));
        EXPECT_EQ(a.kappa_l, 1 / set.sat_at(10, E));
        EXPECT_EQ(a.lambda_v, 1 / set.sat_at(17, E));
        EXPECT_EQ(a.nu_l, 1 / set.sat_at(18, E));
    }
}

TEST(RTSaturation, ByTemperatureWithAGlideEachSideFromItsOwnStencil) {
    // Bubble line T = 250 + 50 p/p_c, dew line 5 K above it.
    Record shared(ex::set());
    for (double T : {262.0, 275.3, 281.0, 290.0, 297.5, 299.9, 302.0}) {
        Record fresh(ex::set());
        // Inverts the two lines above. T = 290 gives p_l = 0.8 p_c and p_v = 0.7 p_c; T = 302
        // gives 1.04 p_c and 0.94 p_c, so there the bubble side lies beyond p_c while the dew side
        // is still below it.
        const double p_l = ex::p_c * (T - 250) / 50, p_v = ex::p_c * (T - 255) / 50;
        const Sat t = tableByT(fresh.r, T);
        EXPECT_EQ(t.T_l, T);
        EXPECT_EQ(t.T_v, T);
        expectRel(t.p_l, p_l, 1e-11, "p_l", T);
        expectRel(t.p_v, p_v, 1e-11, "p_v", T);
        EXPECT_GT(t.p_l, t.p_v);
        expectExactSat(t, p_l, p_v, T);
        const Sat s = satByT(fresh.r, T);
        expectSameSat(satByT(shared.r, T), s, T);
        EXPECT_EQ(s.T_l, T);
        EXPECT_EQ(s.T_v, T);
        EXPECT_EQ(s.p_l, t.p_l);
        EXPECT_EQ(s.p_v, t.p_v);
    }
}

TEST(RTSaturation, ByTemperatureAtAndAboveTheCriticalTemperature) {
    const SyntheticSet& set = ex::set();
    const int E = set.E();
    // The dew column of the last row sets the critical temperature. From there on the roles are
    // reversed compared with pressure input: T is echoed and the pressure stays at p_c.
    const double T_c = set.sat_at(3, E);
    for (double T : {T_c, T_c + 10}) {
        Record r(set);
        const Sat s = satByT(r, T);
        EXPECT_EQ(s.T_l, T);
        EXPECT_EQ(s.T_v, T);
        EXPECT_EQ(s.p_l, ex::p_c);
        EXPECT_EQ(s.p_v, ex::p_c);
        EXPECT_EQ(s.h_l, set.sat_at(0, E));
        EXPECT_EQ(s.h_v, set.sat_at(0, E));
        const Additional a = additionalByT(r, T);
        // Uses cv = cp - beta² T / (kappa d) with T_c and the critical density, also for the input
        // T_c + 10. The comparison below allows a few units in the last place, as the order of
        // operations may differ.
        const double cv = a.cp_l - a.beta_l * a.beta_l * T_c / (a.kappa_l * (1 / set.sat_at(6, E)));
        EXPECT_EQ(a.cp_l, 1 / set.sat_at(4, E));
        EXPECT_DOUBLE_EQ(a.cv_l, cv);
    }
}

TEST(RTSaturation, AdditionalValuesByPressureAndTemperature) {
    Record r(ex::set());
    // An offset of 0 picks the liquid columns and 1 the vapour column next to each. The columns
    // hold reciprocals. The pressure p selects the closed-form value, while at just labels a
    // failure.
    auto expectSide = [](double cp, double beta, double kappa, double lambda, double nu, int offset, double p,
                         double at) {
        const double tol = 1e-11;
        expectRel(cp, 1 / ex::satColumn(4 + offset, p), tol, "cp", at);
        expectRel(beta, 1 / ex::satColumn(8 + offset, p), tol, "beta", at);
        expectRel(kappa, 1 / ex::satColumn(10 + offset, p), tol, "kappa", at);
        expectRel(lambda, 1 / ex::satColumn(16 + offset, p), tol, "lambda", at);
        expectRel(nu, 1 / ex::satColumn(18 + offset, p), tol, "nu", at);
    };
    // The exported cv of each side from that side's cp, beta, kappa and
    // density at its saturation temperature.
    auto expectCv = [](const Additional& a, const Sat& s, double at) {
        expectRel(a.cv_l, a.cp_l - a.beta_l * a.beta_l * s.T_l / (a.kappa_l * s.d_l), 1e-10, "cv_l", at);
        expectRel(a.cv_v, a.cp_v - a.beta_v * a.beta_v * s.T_v / (a.kappa_v * s.d_v), 1e-10, "cv_v", at);
    };
    for (double p : shuffledPressures()) {
        Vedur::RTTableSaturation t;
        Vedur::tableSaturationByPressure(r, p, &t);
        expectSide(t.cp_l, t.beta_l, t.kappa_l, t.lambda_l, t.nu_l, 0, p, p);
        expectSide(t.cp_v, t.beta_v, t.kappa_v, t.lambda_v, t.nu_v, 1, p, p);
        // The two argument calls may run in either order on the shared record, so neither result
        // may depend on which came first.
        expectCv(additionalByP(r, p), satByP(r, p), p);
    }
    for (double T : {270.0, 283.0, 296.0}) {
        Vedur::RTTableSaturation t;
        Vedur::tableSaturationByTemperature(r, T, &t);
        const double p_l = ex::p_c * (T - 250) / 50, p_v = ex::p_c * (T - 255) / 50;
        expectSide(t.cp_l, t.beta_l, t.kappa_l, t.lambda_l, t.nu_l, 0, p_l, T);
        expectSide(t.cp_v, t.beta_v, t.kappa_v, t.lambda_v, t.nu_v, 1, p_v, T);
        // The state must come from the same T as the additional values, because expectCv combines
        // temperature and density from one with cp, beta and kappa from the other.
        expectCv(additionalByT(r, T), satByT(r, T), T);
    }
}

TEST(RTSaturation, SlopesAlongTheSaturationLine) {
    {
        Record r(ex::set());
        for (double p : shuffledPressures()) {
            double dhl, dhv, dvl, dvv;
            Vedur::computeDerivativeSat_p(&dhl, &dhv, &dvl, &dvv, r, p);
            expectRel(dhl, ex::satColumnSlope(0, p), 1e-8, "dh_l/dp", p);
            expectRel(dhv, ex::satColumnSlope(1, p), 1e-8, "dh_v/dp", p);
            expectRel(dvl, ex::satColumnSlope(6, p), 1e-8, "dv_l/dp", p);
            expectRel(dvv, ex::satColumnSlope(7, p), 1e-8, "dv_v/dp", p);
        }
    }
    // On the smooth set against differences of the table's interpolated state.
    const SyntheticSet& set = smooth::set();
    Record r(set);
    // The bounds keep the interval from i to i + 1 away from the first row and from the critical
    // row E.
    for (int i = 1; i + 2 < set.E(); i += 3) {
        const double p = 0.37 * set.pressures[i] + 0.63 * set.pressures[i + 1];
        // The point lies 63 % into its interval and the step is 0.01 % of the width, so p - step
        // and p + step stay between the same two rows and the central difference does not straddle
        // a row.
        const double step = 1e-4 * (set.pressures[i + 1] - set.pressures[i]);
        double dhl, dhv, dvl, dvv;
        Vedur::computeDerivativeSat_p(&dhl, &dhv, &dvl, &dvv, r, p);
        const Sat up = tableByP(r, p + step), down = tableByP(r, p - step);
        expectRel(dhl, (up.h_l - down.h_l) / (2 * step), 1e-6, "dh_l/dp", p);
        expectRel(dhv, (up.h_v - down.h_v) / (2 * step), 1e-6, "dh_v/dp", p);
        expectRel(dvl, (1 / up.d_l - 1 / down.d_l) / (2 * step), 1e-6, "dv_l/dp", p);
        expectRel(dvv, (1 / up.d_v - 1 / down.d_v) / (2 * step), 1e-6, "dv_v/dp", p);
    }
}

TEST(RTSaturation, RepeatedInputLeavesTheRecordUnchanged) {
    Record r(ex::set());
    std::vector<unsigned char> before(sizeof(RTRefrigerant)), after(sizeof(RTRefrigerant));
    // Copies the record's own bytes, not memory it may point to. Comparing bytes also catches
    // changes in fields that no output shows.
    auto snapshot = [&](std::vector<unsigned char>& into) { std::memcpy(into.data(), r.r, sizeof(RTRefrigerant)); };
    // Lambdas without captures convert to this plain function pointer, which lets calls with
    // different result types share one list.
    struct Step {
        void (*call)(RTRefrigerant*, double);
        double input;
    };
    const Step steps[] = {
        {[](RTRefrigerant* x, double p) { satByP(x, p); }, 1.7e6},
        {[](RTRefrigerant* x, double T) { satByT(x, T); }, 281.0},
        {[](RTRefrigerant* x, double p) { additionalByP(x, p); }, 2.2e6},
        {[](RTRefrigerant* x, double T) { additionalByT(x, T); }, 277.0},
        {[](RTRefrigerant* x, double p) { satByP(x, p); }, 7e6},
    };
    for (const Step& step : steps) {
        // The first call moves the record from the previous step's input to this one. The second
        // repeats the input and must leave each byte as it was.
        step.call(r, step.input);
        snapshot(before);
        step.call(r, step.input);
        snapshot(after);
        EXPECT_EQ(before, after) << step.input;
    }
}

TEST(RTSaturation, PressureUsedBeforeASupercriticalTemperatureIsRecomputed) {
    Record r(ex::set());
    const double p = 2.3e6, T = 400;
    const Sat first = satByP(r, p);
    const Additional firstAdd = additionalByP(r, p);
    // Puts a supercritical temperature between two uses of the same p. If the record still took p
    // as current afterwards, the repeat could return values left by the temperature call.
    satByT(r, T);
    additionalByT(r, T);
    const Sat again = satByP(r, p);
    const Additional againAdd = additionalByP(r, p);
    EXPECT_EQ(again.h_l, first.h_l);
    EXPECT_EQ(again.h_v, first.h_v);
    EXPECT_EQ(again.T_v, first.T_v);
    EXPECT_EQ(againAdd.cp_v, firstAdd.cp_v);
    EXPECT_EQ(againAdd.cv_l, firstAdd.cv_l);
    // And a temperature after a pressure.
    const Sat byT = satByT(r, 280.0);
    satByP(r, 9e6);
    EXPECT_EQ(satByT(r, 280.0).h_v, byT.h_v);
}

TEST(RTSaturation, QualityIsNotLimited) {
    Record r(ex::set());
    for (double p : {3e5, 1.9e6, 4.7e6}) {
        const Sat s = satByP(r, p);
        const double h_l = s.h_l, h_v = s.h_v;
        // Expected qualities include 0 at h_l, 0.7 at the mixture and 1 at h_v, with values below
        // 0 and above 1 at the ends. The tolerance is absolute because a relative one would vanish
        // at 0.
        for (double h : {h_l - 5e4, h_l, 0.3 * h_l + 0.7 * h_v, h_v, h_v + 1e5}) {
            double q;
            RT_steamMassFraction(&q, r, p, h);
            EXPECT_NEAR(q, (h - h_l) / (h_v - h_l), 1e-10) << p << " " << h;
        }
        double below, above;
        RT_steamMassFraction(&below, r, p, h_l - 1);
        RT_steamMassFraction(&above, r, p, h_v + 1);
        EXPECT_LT(below, 0);
        EXPECT_GT(above, 1);
    }
}

// Inputs that are not numbers are refused: -1 and one message per call.
TEST(RTSaturation, NaNInputsAreRefused) {
    Record r(ex::set());
    double q;
    RT_steamMassFraction(&q, r, 2e6, 3e5);  // leaves a valid saturation state
    zelmo_test::MessageCapture capture;
    RT_steamMassFraction(&q, r, NaN, 3e5);
    EXPECT_EQ(q, -1);
    RT_steamMassFraction(&q, r, 2e6, NaN);
    EXPECT_EQ(q, -1);
    const Sat s = satByP(r, NaN);
    EXPECT_EQ(s.h_l, -1);
    EXPECT_EQ(s.T_v, -1);
    const Sat t = satByT(r, NaN);
    EXPECT_EQ(t.p_l, -1);
    EXPECT_EQ(t.h_v, -1);
    EXPECT_EQ(additionalByP(r, NaN).cp_l, -1);
    // Five calls were refused since the capture began: two for quality, two for saturation state
    // and one for additional values. Matching the total as well rules out any further message.
    EXPECT_EQ(capture.count("is not possible"), 5);
    EXPECT_EQ(capture.texts().size(), 5u);
}

TEST(RTSaturation, NoRecordGivesMinusOneAndAMessage) {
    zelmo_test::MessageCapture capture;
    // The wrappers hand the null record on, so the exported functions themselves must detect it,
    // fill the outputs with -1 and name themselves in the message.
    const Sat s = satByP(nullptr, 1e6);
    EXPECT_EQ(s.h_l, -1);
    EXPECT_EQ(s.s_v, -1);
    const Additional a = additionalByT(nullptr, 280);
    EXPECT_EQ(a.nu_v, -1);
    double q = 0;
    RT_steamMassFraction(&q, nullptr, 1e6, 2e5);
    EXPECT_EQ(q, -1);
    EXPECT_TRUE(capture.contains("RT_saturationProperties_p"));
    EXPECT_TRUE(capture.contains("RT_steamMassFraction"));
}

}  // namespace

}  // namespace test_saturation
