/*
 * Checks the (p, h) property functions of a record against three references: closed forms of an
 * analytic set, finite differences on a smooth set, and the results of a fresh record. For the
 * closed forms, a state is first sorted into a zone, the expected properties are computed from
 * that zone's formulas, and the exported functions are compared with them within relative
 * tolerances. A record keeps the saturation state and the last results of its function families,
 * so many tests run the same calls on shared, warm and fresh records, where the order of the calls
 * is part of the test. The remaining tests cover refused inputs, range warnings, a null record and
 * repeated calls, for which the captured messages count as well as the values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "SyntheticSets.h"
#include "base/InputCheck.h"
#include "realtime/CurveKernel.h"
#include "support/MessageCapture.h"

namespace test_properties {

using namespace rt_test;
namespace ex = rt_test::exact;
using Vedur::RT_SLOT_L1;
using Vedur::RT_SLOT_L2;
using Vedur::RT_SLOT_R1;
using Vedur::RT_SLOT_R2;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double h_c = 3.1e5;  // both saturation enthalpies of the exact set at p_c

// ---- closed forms of the exact set ----

struct Zone {
    bool twoPhase;
    int slot;     // curve slot of the arctan families
    int tSlot;    // curve slot of the transport families
    bool tangent; // transport value from the tangent at the second boundary
    double x;     // transport curve argument (at the edge for the tangent)
    // Enthalpy of the second transport boundary, where the tangent touches the curve. It is set
    // together with tangent and stays 0 otherwise.
    double edge;
};

// Region of a state by the split rules of the exact set: vapour side first
// boundary 1e5 above b, the second half-way to h_max; liquid side a quarter
// of the way from b to h_min, the second half-way on.
Zone zoneOf(double p, double h) {
    // Everything starts at zero, and the two-phase return below leaves slot, tSlot and x that way.
    // They mean nothing there, so a caller has to look at twoPhase before using them as curve
    // indices or arguments.
    Zone z{};
    double b;
    bool vapour;
    if (p > ex::p_c) {
        // Above p_c there is no dome, and a single line splits liquid from vapour: it starts at
        // h_c and moves linearly with p. A state exactly on the line counts as liquid, because the
        // test is h > b.
        b = h_c + (p - ex::p_c) * ex::splitSlope;
        vapour = h > b;
    } else {
        const double h_l = ex::satColumn(0, p), h_v = ex::satColumn(1, p);
        // The test is closed in h, so the bubble and dew lines themselves are two-phase, but
        // strict in p. At p_c both saturation enthalpies coincide, and mixing between them would
        // divide by h_v - h_l = 0; that pressure therefore goes to the one-phase branch.
        if (p < ex::p_c && h_l <= h && h <= h_v) {
            z.twoPhase = true;
            return z;
        }
        vapour = h > h_v;
        b = vapour || p == ex::p_c ? h_v : h_l;
    }
    if (vapour) {
        // Suppose b = 4e5 and h_max = 7e5: hR1 is 5e5 and hR2 is 6e5. Then h = 4.3e5 lies in R1
        // with x = 3e4, h = 5.5e5 in R2 with x = 5e4, and h = 6.5e5 keeps slot R2 but takes the
        // tangent at x = 1e5 with edge 6e5. The comparisons are strict, so h = hR1 already belongs
        // to R2 with x = 0.
        const double hR1 = b + ex::vapourSplit, hR2 = hR1 + (ex::h_max - hR1) * ex::transportVapourSplit;
        z.slot = h < hR1 ? RT_SLOT_R1 : RT_SLOT_R2;
        z.tSlot = z.slot;
        if (h < hR1) {
            z.x = h - b;
        } else if (h < hR2) {
            z.x = h - hR1;
        } else {
            z.tangent = true;
            z.x = hR2 - hR1;
            z.edge = hR2;
        }
    } else {
        // The mirror image of the vapour side, with h_min - b negative, so x is zero or negative
        // here. Suppose b = 3e5 and h_min = 1e5: hL1 is 2.5e5 and hL2 is 1.75e5, and h = 2e5 lies
        // in L2 with x = -5e4. A state exactly on hL1 belongs to L2, and one exactly on hL2 takes
        // the tangent.
        const double hL1 = b + (ex::h_min - b) * ex::liquidSplit;
        const double hL2 = hL1 + (ex::h_min - hL1) * ex::transportLiquidSplit;
        z.slot = h > hL1 ? RT_SLOT_L1 : RT_SLOT_L2;
        z.tSlot = z.slot;
        if (h > hL1) {
            z.x = h - b;
        } else if (h > hL2) {
            z.x = h - hL1;
        } else {
            z.tangent = true;
            z.x = hL2 - hL1;
            z.edge = hL2;
        }
    }
    return z;
}

// The quadratics describe the reciprocal y of the transport property, hence 1 / y inside the
// boundaries. Beyond the second one the property itself, not y, is continued linearly: the slope
// of 1 / y is -d0 / y0^2, which gives the factored form below. With y0 = 10, d0 = 2e-4 and h 1e4
// beyond the edge, the value is 0.1 * (1 - 0.2) = 0.08.
double transportClosedForm(const ex::Quadratic& q, const Zone& z, double p, double h) {
    if (!z.tangent) return 1 / q.value(p, z.x);
    const double y0 = q.value(p, z.x), d0 = q.slope(p, z.x);
    return (1 / y0) * (1 - (h - z.edge) * d0 / y0);
}

// One state's properties, used both for expected and for computed values. The derivative dvdh is
// taken at constant p and dvdp at constant h; kappa is -(dv/dp)_T / v and beta is (dv/dT)_p / v.
struct Props {
    double T, cp, v, dvdh, dvdp, s, kappa, lambda, nu, beta;
};

// The expected values at (p, h). In the dome they are mixed linearly between the two saturation
// columns by the vapour mass fraction; elsewhere they come from the surfaces of the zone's slot.
// The zone is decided once, so the properties of one state cannot disagree about their region.
Props closedForm(double p, double h) {
    Props e{};
    const Zone z = zoneOf(p, h);
    if (z.twoPhase) {
        auto col = [&](int k) { return ex::satColumn(k, p); };
        const double h_l = col(0), h_v = col(1), dh = h_v - h_l;
        const double q = (h - h_l) / dh;
        auto mix = [&](double l, double v) { return l + q * (v - l); };
        e.T = mix(col(2), col(3));
        // Columns 4 and 5 hold reciprocals, as do the pairs for kappa, lambda, nu and beta below.
        // The reciprocal is taken on each line first and the results are then mixed; mixing the
        // columns and inverting afterwards would give another value between the lines.
        e.cp = mix(1 / col(4), 1 / col(5));
        e.v = mix(col(6), col(7));
        e.dvdh = (col(7) - col(6)) / dh;
        const double dhl = ex::satColumnSlope(0, p), dhv = ex::satColumnSlope(1, p);
        // The mass fraction changes with p at fixed h because both lines move: this is the
        // quotient rule on q = (h - h_l) / dh. The volume derivative below needs it as a second
        // term, next to the mixed slopes of the two volume columns.
        const double dqdp = (-dhl * dh - (h - h_l) * (dhv - dhl)) / (dh * dh);
        e.dvdp = mix(ex::satColumnSlope(6, p), ex::satColumnSlope(7, p)) + (col(7) - col(6)) * dqdp;
        e.s = mix(col(12), col(13));
        e.kappa = mix(1 / col(10), 1 / col(11));
        e.lambda = mix(1 / col(16), 1 / col(17));
        e.nu = mix(1 / col(18), 1 / col(19));
        e.beta = mix(1 / col(8), 1 / col(9));
        return e;
    }
    e.T = ex::T[z.slot].value(p, h);
    // T grows with h at the rate aAt(p), so cp = (dh/dT)_p is its reciprocal.
    e.cp = 1 / ex::T[z.slot].aAt(p);
    e.v = ex::v[z.slot].v(p, h);
    e.dvdh = ex::v[z.slot].dvdh(p);
    e.dvdp = ex::v[z.slot].dvdp(p, h);
    e.s = ex::s[z.slot].value(p, h);
    e.lambda = transportClosedForm(ex::lambdaInverse[z.tSlot], z, p, h);
    e.nu = transportClosedForm(ex::nuInverse[z.tSlot], z, p, h);
    // The chain rule turns (dv/dT)_p into (dv/dh)_p * cp. This has to follow cp, dvdh and v, and
    // the choice of kappa below uses it in turn.
    e.beta = e.cp * e.dvdh / e.v;
    // The curve's compressibility where it is positive and within a factor
    // 2 of the surfaces' own, -(dv/dp)_T / v with (dv/dp)_T = (dv/dp)_h +
    // (dv/dh)_p v (1 - beta T); else the surfaces'.
    const double curve = 1 / ex::kappaInverse[z.slot].value(p, h);
    const double surface = -e.dvdp / e.v - e.dvdh * (1 - e.beta * e.T);
    // With surface = 4e-9, a curve value from 2e-9 to 8e-9 is kept, and 1e-9 or 9e-9 is replaced
    // by the surfaces' value. If the surfaces' value is not positive it cannot serve as a
    // yardstick, and the curve is taken whatever its sign.
    e.kappa = (curve > 0 && curve <= 2 * surface && 2 * curve >= surface) || !(surface > 0) ? curve : surface;
    return e;
}

struct State {
    double p, h;
};

// States in every zone: below, inside and above the dome at subcritical
// pressures (including the lines and the split boundaries themselves), at
// p_c and above it.
std::vector<State> exactStates() {
    // The list holds 7 * 15 subcritical states and 5 * 7 at or above p_c, 140 in total. The
    // pressure 1.5e5 lies below the lowest isobar of 2e5, and some enthalpies lie beyond h_min and
    // h_max, so extrapolated states are compared too.
    std::vector<State> states;
    for (double p : {1.5e5, 3e5, 8.5e5, 1.9e6, 3.1e6, 4.2e6, 4.8e6}) {
        const double h_l = ex::satColumn(0, p), h_v = ex::satColumn(1, p);
        const double hL1 = h_l + (ex::h_min - h_l) * ex::liquidSplit;
        const double hL2 = hL1 + (ex::h_min - hL1) * ex::transportLiquidSplit;
        const double hR1 = h_v + ex::vapourSplit, hR2 = hR1 + (ex::h_max - hR1) * ex::transportVapourSplit;
        // The boundaries are computed with the same expressions as in zoneOf, so a state placed on
        // hL2, hL1, hR1 or hR2 falls on the same side there. Rewriting one of the two formulas
        // could move such a state across its boundary by rounding.
        for (double h : {ex::h_min - 2e4, hL2 - 1e3, hL2, 0.5 * (hL1 + hL2), hL1, 0.5 * (hL1 + h_l), h_l,
                         0.7 * h_l + 0.3 * h_v, h_v, h_v + 3e4, hR1, 0.5 * (hR1 + hR2), hR2, hR2 + 2e4,
                         ex::h_max + 5e4})
            states.push_back({p, h});
    }
    for (double p : {ex::p_c, 5.5e6, 7.3e6, 1.1e7, 1.3e7}) {
        const double split = p > ex::p_c ? h_c + (p - ex::p_c) * ex::splitSlope : h_c;
        // The split rules put hL1 at 0.25 and hL2 at 0.625 of the way from the split to h_min. The
        // factor 0.6 therefore gives a state still on the L2 curve, while h_min itself takes the
        // tangent.
        for (double h : {ex::h_min, split - 0.6 * (split - ex::h_min), split - 2e4, split, split + 3e4,
                         split + 1.5e5, ex::h_max + 1e4})
            states.push_back({p, h});
    }
    // Neighbouring states would otherwise share their pressure and often their region. After
    // shuffling, successive calls on a shared record jump between them, and the fixed seed repeats
    // the same order in each run.
    std::mt19937 rng(11);
    std::shuffle(states.begin(), states.end(), rng);
    return states;
}

// Calls one function per family, so afterwards the record's entries hold this state. Tests also
// use it just to bring a record into a known state, or to gather the -1 outputs of refused calls.
Props evaluate(RTRefrigerant* r, double p, double h) {
    Props a{};
    RT_Temperature_specificHeatCapacity(&a.T, &a.cp, r, p, h);
    RT_specificVolume_dvdh_dvdp(&a.v, &a.dvdh, &a.dvdp, r, p, h);
    RT_specificEntropy(&a.s, r, p, h);
    RT_compressibility(&a.kappa, r, p, h);
    RT_thermalConductivity(&a.lambda, r, p, h);
    RT_kinematicViscosity(&a.nu, r, p, h);
    RT_beta_interpolation(&a.beta, r, p, h);
    return a;
}

// The tolerance is relative to the expected value. An expected value of 0 thus demands an exact
// result, and a NaN on either side fails.
void expectClose(double actual, double expected, const char* what, const State& s, double tol = 1e-10) {
    EXPECT_NEAR(actual, expected, tol * std::fabs(expected)) << what << " at p=" << s.p << " h=" << s.h;
}

// The shared record carries entries and saturation values from the previous states, the fresh one
// has none. Both must meet the closed form, so a result that depended on leftovers would show up
// on the shared record alone.
TEST(RTProperties, ForwardFunctionsEqualTheClosedFormsInEveryZone) {
    Record shared(ex::set());
    for (const State& s : exactStates()) {
        const Props e = closedForm(s.p, s.h);
        Record fresh(ex::set());
        for (RTRefrigerant* r : {shared.r, fresh.r}) {
            const Props a = evaluate(r, s.p, s.h);
            expectClose(a.T, e.T, "T", s);
            expectClose(a.cp, e.cp, "cp", s);
            expectClose(a.v, e.v, "v", s);
            expectClose(a.dvdh, e.dvdh, "dv/dh", s);
            expectClose(a.dvdp, e.dvdp, "dv/dp", s, 1e-8);
            expectClose(a.s, e.s, "s", s);
            expectClose(a.kappa, e.kappa, "kappa", s, 1e-7);
            expectClose(a.lambda, e.lambda, "lambda", s);
            expectClose(a.nu, e.nu, "nu", s);
            // Outside the dome beta is not compared here. The test of the combined functions
            // checks their one-phase value against cp * dvdh / v instead.
            if (zoneOf(s.p, s.h).twoPhase) expectClose(a.beta, e.beta, "beta", s);
            // Exact equality: the single-value form must return the very number the two-output
            // form gave for this state.
            EXPECT_EQ(RT_Temperature(r, s.p, s.h), a.T);
        }
    }
}

// What tells the branches apart is dv/dh. Inside the dome it is the chord (v_v - v_l) / (h_v -
// h_l), the same on both lines, while a one-phase branch would give the slope of its own surface.
// Index 2 + side picks the temperature column of the line, and 4 + side its reciprocal cp.
TEST(RTProperties, BubbleAndDewLinesBelongToTheTwoPhaseBranch) {
    Record r(ex::set());
    for (double p : {4e5, 2.5e6}) {
        const double lines[2] = {ex::satColumn(0, p), ex::satColumn(1, p)};
        for (int side = 0; side < 2; ++side) {
            double T, cp;
            RT_Temperature_specificHeatCapacity(&T, &cp, r, p, lines[side]);
            EXPECT_NEAR(T, ex::satColumn(2 + side, p), 1e-10 * T);
            EXPECT_NEAR(cp, 1 / ex::satColumn(4 + side, p), 1e-10 * cp);
            double v, dvdh;
            RT_specificVolume_dvdh(&v, &dvdh, r, p, lines[side]);
            EXPECT_NEAR(dvdh, (ex::satColumn(7, p) - ex::satColumn(6, p)) / (lines[1] - lines[0]), 1e-10 * dvdh);
        }
    }
}

TEST(RTProperties, AtAndAboveTheCriticalPressureTheCriticalEnthalpyIsOnePhase) {
    Record r(ex::set());
    for (double p : {ex::p_c, 5.2e6, 9e6}) {
        // At p_c the two enthalpies are the same state. Above it the first lies off the moving
        // split line and the second on it. A formula dividing by h_v - h_l would show at p_c as a
        // value that is not finite.
        for (double h : {h_c, h_c + (p - ex::p_c) * ex::splitSlope}) {
            const Props a = evaluate(r, p, h);
            const Props e = closedForm(p, h);
            const State s{p, h};
            for (double value : {a.T, a.cp, a.v, a.dvdh, a.dvdp, a.s, a.kappa, a.lambda, a.nu, a.beta})
                EXPECT_TRUE(std::isfinite(value)) << p << " " << h;
            expectClose(a.T, e.T, "T", s);
            expectClose(a.v, e.v, "v", s);
            double w;
            RT_speedOfSound(&w, r, p, h);
            EXPECT_TRUE(std::isfinite(w));
        }
    }
}

TEST(RTProperties, EachFamilyKeepsItsOwnEntry) {
    Record r(ex::set());
    const std::vector<State> states = exactStates();
    std::mt19937 rng(5);
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6};
    for (size_t i = 0; i < states.size(); ++i) {
        // Family k evaluates state (i + k) mod n, so every call changes the
        // state of its own family while the others hold other states.
        std::shuffle(order.begin(), order.end(), rng);
        // Families 1 and 2 are the two volume functions. They run at different states in changing
        // order, so the three-output form has to cope with whatever the two-output form left
        // behind, and the other way round.
        for (int k : order) {
            const State& s = states[(i + k) % states.size()];
            const Props e = closedForm(s.p, s.h);
            double a, b, c;
            switch (k) {
            case 0: RT_Temperature_specificHeatCapacity(&a, &b, r, s.p, s.h), expectClose(a, e.T, "T", s); break;
            case 1: RT_specificVolume_dvdh(&a, &b, r, s.p, s.h), expectClose(a, e.v, "v", s); break;
            case 2: RT_specificVolume_dvdh_dvdp(&a, &b, &c, r, s.p, s.h), expectClose(c, e.dvdp, "dvdp", s, 1e-8); break;
            case 3: RT_specificEntropy(&a, r, s.p, s.h), expectClose(a, e.s, "s", s); break;
            case 4: RT_compressibility(&a, r, s.p, s.h), expectClose(a, e.kappa, "kappa", s, 1e-7); break;
            case 5: RT_thermalConductivity(&a, r, s.p, s.h), expectClose(a, e.lambda, "lambda", s); break;
            case 6: RT_kinematicViscosity(&a, r, s.p, s.h), expectClose(a, e.nu, "nu", s); break;
            }
        }
    }
    // The entries hold the states of their last calls.
    const State& last = states[(states.size() - 1 + 3) % states.size()];
    // Family 3 is entropy, and in the last round i = n - 1 it evaluated state (n + 2) mod n, which
    // is states[2]. No other family may have overwritten its key, wherever entropy stood in the
    // shuffled order.
    EXPECT_EQ(r->sEntry.keyP, last.p);
    EXPECT_EQ(r->sEntry.keyH, last.h);
}

TEST(RTProperties, RepeatedStateIsAnsweredFromTheEntry) {
    Record r(ex::set());
    const double p = 2.2e6, h = 4.9e5;
    double T1, cp1, T2, cp2;
    RT_Temperature_specificHeatCapacity(&T1, &cp1, r, p, h);
    double s;
    // This call has another pressure, so the saturation values on the record no longer belong to
    // (p, h). The temperature entry must still answer for its own key.
    RT_specificEntropy(&s, r, 4e6, 2e5);  // moves the saturation state
    // Mark the entry: a hit returns the stored outputs untouched.
    r->TEntry.out[0] = 123.0;
    RT_Temperature_specificHeatCapacity(&T2, &cp2, r, p, h);
    EXPECT_EQ(T2, 123.0);
    EXPECT_EQ(cp2, cp1);
}

// The two-output form and the combined form fill the volume entry without giving dv/dp. The
// three-output call at the same (p, h) then finds a matching key, but must not hand out a
// derivative that was not computed for this state. Each state gets new records, so no earlier call
// can have supplied it.
TEST(RTProperties, VolumeWithPressureDerivativeAfterTheTwoOutputFormIsComputedForTheState) {
    for (const State& s : exactStates()) {
        const Props e = closedForm(s.p, s.h);
        Record r(ex::set());
        double v, dvdh, dvdp;
        RT_specificVolume_dvdh(&v, &dvdh, r, s.p, s.h);
        RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, r, s.p, s.h);
        expectClose(dvdp, e.dvdp, "dv/dp after dv/dh", s, 1e-8);
        Record c(ex::set());
        double beta, T, cp;
        RT_specificVolume_beta_Temperature_specificHeatCapacity(&v, &beta, &T, &cp, c, s.p, s.h);
        RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, c, s.p, s.h);
        expectClose(dvdp, e.dvdp, "dv/dp after the combined form", s, 1e-8);
    }
}

TEST(RTProperties, SpeedOfSoundFromTheVolumeDerivativesAndNeverBelowTheFloor) {
    Record r(ex::set());
    int floored = 0;
    for (const State& s : exactStates()) {
        const Props e = closedForm(s.p, s.h);
        double w;
        RT_speedOfSound(&w, r, s.p, s.h);
        // From w^2 = -v^2 / (dv/dp)_s with dh = v dp at constant entropy, so that (dv/dp)_s = dvdp
        // + v * dvdh; dividing by v gives this form.
        const double w2 = -e.v / (e.dvdp / e.v + e.dvdh);
        EXPECT_GE(w, 1e-5);
        // The floor of 1e-5 for w corresponds to 1e-10 for its square. Negative squares, which
        // have no real root, end in this branch as well and must give the floor exactly.
        if (w2 < 1e-10) {
            EXPECT_EQ(w, 1e-5) << s.p << " " << s.h;
            ++floored;
        } else {
            expectClose(w, std::sqrt(w2), "w", s, 1e-8);
        }
    }
    EXPECT_GT(floored, 0);  // the L2 volume of the exact set grows with p
}

TEST(RTProperties, CombinedFunctionsEqualTheirSingleParts) {
    for (const State& s : exactStates()) {
        Record a(ex::set()), b(ex::set()), c(ex::set());
        double v1, beta1, T1, cp1;
        RT_specificVolume_beta_Temperature_specificHeatCapacity(&v1, &beta1, &T1, &cp1, a, s.p, s.h);
        double v2, beta2, T2, cp2, drhodp2, kappa2;
        RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&v2, &beta2, &T2, &cp2, &drhodp2,
                                                                             &kappa2, b, s.p, s.h);
        double T, cp, v, dvdh, kappa, beta, drhodp;
        RT_Temperature_specificHeatCapacity(&T, &cp, c, s.p, s.h);
        RT_specificVolume_dvdh(&v, &dvdh, c, s.p, s.h);
        RT_compressibility(&kappa, c, s.p, s.h);
        const bool twoPhase = zoneOf(s.p, s.h).twoPhase;
        if (twoPhase) {
            RT_beta_interpolation(&beta, c, s.p, s.h);
            RT_drhodp_twophase(&drhodp, c, s.p, s.h);
        } else {
            beta = cp * dvdh / v;
            // This is (d rho/dp)_h = -dvdp / v^2 written with the other properties: replacing dvdp
            // through kappa and dvdh through beta * v / cp gives kappa / v + beta * (1 - beta * T)
            // / cp. The two-phase branch has its own function instead.
            drhodp = (beta - beta * beta * T + kappa * cp / v) / cp;
        }
        // A relative 1e-14 is about 45 times the double epsilon, so the combined forms may differ
        // from the single ones by rounding only.
        for (double* pair : {&v1, &v2}) expectClose(*pair, v, "v", s, 1e-14);
        for (double* pair : {&T1, &T2}) expectClose(*pair, T, "T", s, 1e-14);
        for (double* pair : {&cp1, &cp2}) expectClose(*pair, cp, "cp", s, 1e-14);
        for (double* pair : {&beta1, &beta2}) expectClose(*pair, beta, "beta", s, 1e-14);
        expectClose(kappa2, kappa, "kappa", s, 1e-14);
        expectClose(drhodp2, drhodp, "drhodp", s, 1e-12);
        // The combined form leaves its volume in the entry.
        double vCached, dvdhCached;
        RT_specificVolume_dvdh(&vCached, &dvdhCached, a, s.p, s.h);
        EXPECT_EQ(vCached, v1);
        expectClose(dvdhCached, dvdh, "dv/dh", s, 1e-14);
    }
}

// The combined forms share the saturation state, region and stencils of
// their families: on a record whose entries hold other states (or some of
// them this state), they give a fresh record's values bit for bit.
TEST(RTProperties, CombinedFunctionsOnAWarmRecordGiveAFreshRecordsValues) {
    Record warm(ex::set());
    const std::vector<State> states = exactStates();
    std::mt19937 rng(23);
    std::uniform_int_distribution<size_t> pick(0, states.size() - 1);
    // Cases 1 and 3 both belong to the volume family. Whichever ran last decides whether its entry
    // was left by the form with dv/dp or by the one without it.
    auto single = [](RTRefrigerant* r, int k, double p, double h) {
        double a, b, c;
        switch (k) {
        case 0: RT_Temperature_specificHeatCapacity(&a, &b, r, p, h); break;
        case 1: RT_specificVolume_dvdh_dvdp(&a, &b, &c, r, p, h); break;
        case 2: RT_compressibility(&a, r, p, h); break;
        default: RT_specificVolume_dvdh(&a, &b, r, p, h); break;
        }
    };
    for (const State& s : states) {
        // Families at other states, and now and then one at this state.
        for (int k = 0; k < 4; ++k) {
            const State& other = states[pick(rng)];
            single(warm, k, other.p, other.h);
        }
        // For about a third of the states one family already holds the state when the combined
        // form is called. The combined form then meets a mixture of matching and foreign entries.
        if (pick(rng) % 3 == 0) single(warm, static_cast<int>(pick(rng) % 4), s.p, s.h);
        double w[6], f[6];
        Record fresh(ex::set());
        if (pick(rng) % 2 == 0) {
            RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&w[0], &w[1], &w[2], &w[3], &w[4],
                                                                                 &w[5], warm, s.p, s.h);
            RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&f[0], &f[1], &f[2], &f[3], &f[4],
                                                                                 &f[5], fresh, s.p, s.h);
        } else {
            RT_specificVolume_beta_Temperature_specificHeatCapacity(&w[0], &w[1], &w[2], &w[3], warm, s.p, s.h);
            RT_specificVolume_beta_Temperature_specificHeatCapacity(&f[0], &f[1], &f[2], &f[3], fresh, s.p, s.h);
            // The shorter form has four outputs. The other two places are set equal so that the
            // loop below can compare six in both cases.
            w[4] = f[4] = w[5] = f[5] = 0;
        }
        for (int i = 0; i < 6; ++i) EXPECT_EQ(w[i], f[i]) << i << " at " << s.p << " Pa, " << s.h << " J/kg";
        // The entries the combined form wrote answer the single functions as
        // a fresh evaluation would.
        double v1, dvdh1, T1, cp1, v2, dvdh2, T2, cp2;
        RT_specificVolume_dvdh(&v1, &dvdh1, warm, s.p, s.h);
        RT_Temperature_specificHeatCapacity(&T1, &cp1, warm, s.p, s.h);
        Record other(ex::set());
        RT_specificVolume_dvdh(&v2, &dvdh2, other, s.p, s.h);
        RT_Temperature_specificHeatCapacity(&T2, &cp2, other, s.p, s.h);
        EXPECT_EQ(v1, v2);
        EXPECT_EQ(dvdh1, dvdh2);
        EXPECT_EQ(T1, T2);
        EXPECT_EQ(cp1, cp2);
    }
}

TEST(RTProperties, LiquidOfASetWithoutOwnL2TablesUsesTheL1Table) {
    const SyntheticSet& set = smooth::set();
    Record r(set);
    const double p = 2.1e6;
    double h_l, h_v, q;
    // Called for its side effect: it brings the record's saturation state to p, from which h_l and
    // h_v are read. The mass fraction itself is not used.
    RT_steamMassFraction(&q, r, p, 0);
    h_l = r->h_l;
    h_v = r->h_v;
    (void)h_v;
    for (double h : {h_l - 1e3, h_l - 5e4, 9e4}) {
        double T, cp;
        RT_Temperature_specificHeatCapacity(&T, &cp, r, p, h);
        // The region is L2 even 1e3 below the bubble line, yet the values must be those of the
        // table in slot L1. The kernel is therefore called directly with that table and the
        // record's own stencil start, and equality is exact because the arithmetic is the same.
        EXPECT_EQ(r->TEntry.region, Vedur::RT_REGION_L2);
        const int j = r->TEntry.startIndex;
        double y, dydh;
        Vedur::arctanPoly3LinearPressureInterpolation(&y, &dydh, set.pressures.data() + j,
                                                      set.set.curves[Vedur::RT_FAMILY_T][RT_SLOT_L1] + j, set.np(),
                                                      p, h);
        EXPECT_EQ(T, y);
        EXPECT_EQ(cp, 1 / dydh);
    }
}

// ---- derivatives on the smooth set ----

double twoPhaseDensity(RTRefrigerant* r, double p, double h) {
    double v, dvdh;
    RT_specificVolume_dvdh(&v, &dvdh, r, p, h);
    return 1 / v;
}

TEST(RTProperties, TwoPhaseDensityDerivativeEqualsAFiniteDifference) {
    const SyntheticSet& set = smooth::set();
    Record r(set);
    for (int i = 1; i + 2 < set.E(); i += 2) {
        // The pressure lies off the nodes, and the step is a thousandth of the interval, so both
        // shifted pressures stay between the same two isobars. Between isobars at 1.0 and 1.1 MPa,
        // p is 1.055 MPa and the step 100 Pa.
        const double p = 0.45 * set.pressures[i] + 0.55 * set.pressures[i + 1];
        const double step = 1e-3 * (set.pressures[i + 1] - set.pressures[i]);
        double q;
        RT_steamMassFraction(&q, r, p, 0);
        // Copies, not references to the record: the finite differences below evaluate p + step and
        // p - step, which moves the record's saturation state away from p.
        const double h_l = r->h_l, h_v = r->h_v;
        for (double x : {0.05, 0.5, 0.95}) {
            const double h = h_l + x * (h_v - h_l);
            double drhodp;
            RT_drhodp_twophase(&drhodp, r, p, h);
            const double fd = (twoPhaseDensity(r, p + step, h) - twoPhaseDensity(r, p - step, h)) / (2 * step);
            EXPECT_NEAR(drhodp, fd, 1e-3 * std::fabs(fd)) << "p=" << p << " x=" << x;
            // The same derivative from dv/dp of the volume family.
            double v, dvdh, dvdp;
            RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, r, p, h);
            // With rho = 1 / v the derivative is -dvdp / v^2. It is held to 1e-6, much closer than
            // the 1e-3 allowed for the separate density function above.
            EXPECT_NEAR(-dvdp / (v * v), fd, 1e-6 * std::fabs(fd)) << "p=" << p << " x=" << x;
        }
    }
}

TEST(RTProperties, OnePhaseDerivativesEqualFiniteDifferences) {
    const SyntheticSet& set = smooth::set();
    Record r(set);
    for (int i : {3, 14, 27, 31, 33}) {
        const double p = 0.6 * set.pressures[i] + 0.4 * set.pressures[i + 1];
        const double stepP = 1e-4 * (set.pressures[i + 1] - set.pressures[i]);
        for (double h : {9e4, 1.6e5, 4.8e5, 5.5e5, 6.8e5}) {
            double q;
            RT_steamMassFraction(&q, r, p, h);
            // The fixed enthalpies fall inside the dome at some pressures. Those states are
            // skipped, since the two-phase derivatives have their own test.
            if (q >= 0 && q <= 1) continue;
            auto T = [&](double hh) { return RT_Temperature(r, p, hh); };
            auto v = [&](double pp, double hh) {
                double vv, dvdh;
                RT_specificVolume_dvdh(&vv, &dvdh, r, pp, hh);
                return vv;
            };
            double Tv, cp, vv, dvdh, dvdp;
            RT_Temperature_specificHeatCapacity(&Tv, &cp, r, p, h);
            RT_specificVolume_dvdh_dvdp(&vv, &dvdh, &dvdp, r, p, h);
            const double stepH = 1.0;
            const double dTdh = (T(h + stepH) - T(h - stepH)) / (2 * stepH);
            EXPECT_NEAR(1 / cp, dTdh, 1e-6 * std::fabs(dTdh)) << p << " " << h;
            const double fdH = (v(p, h + stepH) - v(p, h - stepH)) / (2 * stepH);
            EXPECT_NEAR(dvdh, fdH, 1e-6 * std::fabs(fdH)) << p << " " << h;
            const double fdP = (v(p + stepP, h) - v(p - stepP, h)) / (2 * stepP);
            EXPECT_NEAR(dvdp, fdP, 1e-6 * std::fabs(fdP)) << p << " " << h;
        }
    }
}

TEST(RTProperties, TangentBeyondTheTransportBoundariesIsContinuousInValueAndSlope) {
    const SyntheticSet& set = smooth::set();
    Record r(set);
    using Fn = void (*)(double*, RTRefrigerant*, double, double);
    for (Fn f : {Fn(RT_thermalConductivity), Fn(RT_kinematicViscosity)}) {
        for (double p : {1.3e6, 4.4e6, 9e6}) {
            double q;
            RT_steamMassFraction(&q, r, p, 0);
            // The split line for this set: the moving one above p_c, the bubble enthalpy below.
            // Here transportLiquidSplit is applied straight from b, and transportVapourSplit is
            // used as the edge enthalpy itself, unlike the fractions from the first boundary that
            // zoneOf uses for the exact set.
            const double b = p > smooth::p_c ? r->h_c + (p - smooth::p_c) * set.general.splitSlope : r->h_l;
            const double hL2 = b + (set.general.h_min - b) * set.general.transportLiquidSplit;
            // Vapour edge: the tangent holds above it; liquid edge: below it.
            const struct {
                double edge, beyond;
            } edges[] = {{set.general.transportVapourSplit, 1.0}, {hL2, -1.0}};
            for (const auto& e : edges) {
                auto at = [&](double h) {
                    double y;
                    f(&y, r, p, h);
                    return y;
                };
                const double d = 5.0, edge = e.edge;
                // One-sided slopes over 5 J/kg. One of the two lies on the curve and so carries
                // its curvature, which is why they have to agree to 1e-3 only. The slope over 1e4
                // J/kg further out is compared with the one on the tangent's own side, where
                // linearity allows 1e-9.
                const double left = (at(edge) - at(edge - d)) / d, right = (at(edge + d) - at(edge)) / d;
                const double scale = std::fabs(at(edge));
                EXPECT_NEAR(at(edge - 1e-6 * d), at(edge), 1e-9 * scale) << p << " " << edge;
                EXPECT_NEAR(at(edge + 1e-6 * d), at(edge), 1e-9 * scale) << p << " " << edge;
                EXPECT_NEAR(left, right, 1e-3 * std::fabs(right) + 1e-12 * scale) << p << " " << edge;
                // Beyond the boundary the property is linear in h.
                const double tangentSlope = e.beyond > 0 ? right : left;
                const double far = (at(edge + e.beyond * 1e4) - at(edge)) / (e.beyond * 1e4);
                EXPECT_NEAR(far, tangentSlope, 1e-9 * std::fabs(tangentSlope) + 1e-15 * scale) << p << " " << edge;
            }
        }
    }
}

// An input that is not a number is refused with a message and -1 in every
// output; the record is not touched, so a cached state never answers it.
TEST(RTProperties, NaNIsRefusedAndNeverHitsACache) {
    Record r(ex::set());
    const double p = 2e6, h = 0.5 * (ex::satColumn(0, p) + ex::satColumn(1, p));
    // Fills the entries with (p, h) first. Each bad state below keeps one of these two
    // coordinates, so a key test that looked at one of them alone would answer from the entry.
    evaluate(r, p, h);
    for (const State& s : {State{NaN, h}, State{p, NaN}}) {
        zelmo_test::MessageCapture capture;
        const Props a = evaluate(r, s.p, s.h);
        for (double value : {a.T, a.cp, a.v, a.dvdh, a.dvdp, a.s, a.kappa, a.lambda, a.nu, a.beta})
            EXPECT_EQ(value, -1);
        double w, drhodp;
        RT_speedOfSound(&w, r, s.p, s.h);
        RT_drhodp_twophase(&drhodp, r, s.p, s.h);
        EXPECT_EQ(w, -1);
        EXPECT_EQ(drhodp, -1);
        EXPECT_EQ(RT_Temperature(r, s.p, s.h), -1);
        EXPECT_GT(capture.count("is not possible"), 0);
        // The capture is new for each state, so equal counts mean that no other kind of message
        // was given.
        EXPECT_EQ(capture.count("is not possible"), static_cast<int>(capture.texts().size()));
    }
    // A valid state afterwards is computed again.
    const Props again = evaluate(r, p, h);
    expectClose(again.T, closedForm(p, h).T, "T", State{p, h});
}

// A repeated (p, h) skips the tests it passed before; every other call is
// tested as a first one: an impossible input between repeats is refused, a
// state beyond the data set's range is never taken as tested (it warns again
// once the warnings are forgotten), and a state the library computed for
// itself warns at the caller's first call.
TEST(RTProperties, RepeatedInputsSkipOnlyTheTestsTheyPassed) {
    Record r(ex::set());
    const double p = 2e6, h = 0.5 * (ex::satColumn(0, p) + ex::satColumn(1, p));
    const double pHigh = 2 * r->pressureData[r->generalData->isobarCount - 1];
    zelmo_test::MessageCapture capture;
    const double T = RT_Temperature(r, p, h);
    expectClose(T, closedForm(p, h).T, "T", State{p, h});
    // Each refused input is followed by the good state, which must give the same temperature bit
    // for bit and no message. That leaves exactly four messages, one per bad input.
    for (const State& bad : {State{-p, h}, State{0, h}, State{p, NaN}, State{-0.0, h}}) {
        EXPECT_EQ(RT_Temperature(r, bad.p, bad.h), -1) << bad.p << " " << bad.h;
        EXPECT_EQ(RT_Temperature(r, p, h), T);
    }
    EXPECT_EQ(capture.count("is not possible"), 4);
    EXPECT_EQ(static_cast<int>(capture.texts().size()), 4);

    // Within a round the second call stays silent because the range warning was already given. The
    // second round shows that forgetting the warnings is enough to bring it back, although the
    // state is by then a repeated one.
    for (int round = 0; round < 2; ++round) {
        Vedur::forgetRangeWarnings();
        capture.clear();
        RT_Temperature(r, pHigh, h);
        RT_Temperature(r, pHigh, h);
        EXPECT_EQ(capture.count("is above the range"), 1) << round;
    }

    Record other(ex::set());
    {
        Vedur::InternalCallScope internal;
        RT_Temperature(other, pHigh, h);
    }
    // Clears warnings remembered so far, so that the single message expected next can only depend
    // on how the record treats its own earlier internal call.
    Vedur::forgetRangeWarnings();
    capture.clear();
    RT_Temperature(other, pHigh, h);
    EXPECT_EQ(capture.count("is above the range"), 1);
}

// The two records differ only in their history. Had the used one answered from the saturation
// state of 2 MPa, its values would part from those of the fresh one.
TEST(RTProperties, PressureOfZeroOrBelowDoesNotReuseAnEarlierSaturationState) {
    for (double p : {0.0, -1e5}) {
        for (double h : {1e5, 3e5, 6e5}) {
            Record fresh(ex::set()), used(ex::set());
            evaluate(used, 2e6, 3e5);  // leaves the saturation state of 2 MPa
            const Props a = evaluate(fresh, p, h), b = evaluate(used, p, h);
            EXPECT_EQ(a.T, b.T) << p << " " << h;
            EXPECT_EQ(a.v, b.v) << p << " " << h;
            EXPECT_EQ(a.s, b.s) << p << " " << h;
            EXPECT_EQ(a.lambda, b.lambda) << p << " " << h;
            EXPECT_EQ(a.beta, b.beta) << p << " " << h;
        }
    }
}

TEST(RTProperties, ConstantsOfTheRecord) {
    const SyntheticSet& set = ex::set();
    Record r(set);
    EXPECT_EQ(RT_molarMass(r), 0.044);
    double d_c, hc, p_c, s_c, T_c, p_t, T_t;
    RT_criticalDataRecord_(&d_c, &hc, &p_c, &s_c, &T_c, r);
    RT_triplePoint_(&p_t, &T_t, r);
    const int E = set.E();
    // The critical density is the reciprocal of the liquid volume column at p_c. The equalities
    // are exact where the value is taken over as stored or by that one division; the critical
    // enthalpy is allowed a few units in the last place.
    EXPECT_EQ(d_c, 1 / ex::satColumn(6, ex::p_c));
    EXPECT_DOUBLE_EQ(hc, h_c);
    EXPECT_EQ(p_c, ex::p_c);
    EXPECT_EQ(s_c, set.sat_at(12, E));
    EXPECT_EQ(T_c, 305.0);  // the dew temperature of the critical row
    EXPECT_EQ(p_t, 2e5);
    EXPECT_EQ(T_t, ex::satColumn(3, 2e5));  // the dew temperature of the lowest isobar
}

TEST(RTProperties, NoRecordGivesMinusOneAndAMessage) {
    zelmo_test::MessageCapture capture;
    const Props a = evaluate(nullptr, 1e6, 3e5);
    for (double value : {a.T, a.cp, a.v, a.dvdh, a.dvdp, a.s, a.kappa, a.lambda, a.nu, a.beta}) EXPECT_EQ(value, -1);
    EXPECT_EQ(RT_molarMass(nullptr), -1);
    EXPECT_EQ(RT_Temperature(nullptr, 1e6, 3e5), -1);
    double out[6];
    RT_criticalDataRecord_(&out[0], &out[1], &out[2], &out[3], &out[4], nullptr);
    EXPECT_EQ(out[2], -1);
    RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&out[0], &out[1], &out[2], &out[3],
                                                                         &out[4], &out[5], nullptr, 1e6, 3e5);
    EXPECT_EQ(out[5], -1);
    // The message has to name the exported function that was called, not a common helper.
    EXPECT_TRUE(capture.contains("RT_kinematicViscosity"));
    EXPECT_TRUE(capture.contains("RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa"));
}

}  // namespace

namespace {

// A (p, h) function with its outputs gathered into one list; `mask` picks
// which outputs the caller asks for (a cleared bit passes a null output).
using PHCall = std::vector<double> (*)(RTRefrigerant*, double, double, unsigned mask);

// Bit i of the mask stands for output i: the mask 5 asks for outputs 0 and 2 and passes null for
// output 1. The pointer refers into the vector, which must not be resized before the call is over.
double* slot(std::vector<double>& o, size_t i, unsigned mask) { return (mask >> i) & 1 ? &o[i] : nullptr; }

const std::vector<std::pair<const char*, PHCall>>& phCalls() {
    // Outputs start at 7.0, so a place passed as null keeps that value, and an output the function
    // fails to write shows as 7.0 in the comparison. The first call returns its value and has no
    // use for the mask.
    static const std::vector<std::pair<const char*, PHCall>> calls = {
        {"T", [](RTRefrigerant* r, double p, double h, unsigned) { return std::vector<double>{RT_Temperature(r, p, h)}; }},
        {"T_cp",
         [](RTRefrigerant* r, double p, double h, unsigned m) {
             std::vector<double> o(2, 7.0);
             RT_Temperature_specificHeatCapacity(slot(o, 0, m), slot(o, 1, m), r, p, h);
             return o;
         }},
        {"v_dvdh",
         [](RTRefrigerant* r, double p, double h, unsigned m) {
             std::vector<double> o(2, 7.0);
             RT_specificVolume_dvdh(slot(o, 0, m), slot(o, 1, m), r, p, h);
             return o;
         }},
        {"v_dvdh_dvdp",
         [](RTRefrigerant* r, double p, double h, unsigned m) {
             std::vector<double> o(3, 7.0);
             RT_specificVolume_dvdh_dvdp(slot(o, 0, m), slot(o, 1, m), slot(o, 2, m), r, p, h);
             return o;
         }},
        {"s",
         [](RTRefrigerant* r, double p, double h, unsigned m) {
             std::vector<double> o(1, 7.0);
             RT_specificEntropy(slot(o, 0, m), r, p, h);
             return o;
         }},
        {"lambda",
         [](RTRefrigerant* r, double p, double h, unsigned m) {
             std::vector<double> o(1, 7.0);
             RT_thermalConductivity(slot(o, 0, m), r, p, h);
             return o;
         }},
        {"w",
         [](RTRefrigerant* r, double p, double h, unsigned m) {
             std::vector<double> o(1, 7.0);
             RT_speedOfSound(slot(o, 0, m), r, p, h);
             return o;
         }},
        {"v_beta_T_cp",
         [](RTRefrigerant* r, double p, double h, unsigned m) {
             std::vector<double> o(4, 7.0);
             RT_specificVolume_beta_Temperature_specificHeatCapacity(slot(o, 0, m), slot(o, 1, m), slot(o, 2, m),
                                                                     slot(o, 3, m), r, p, h);
             return o;
         }},
        {"all6",
         [](RTRefrigerant* r, double p, double h, unsigned m) {
             std::vector<double> o(6, 7.0);
             RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(
                 slot(o, 0, m), slot(o, 1, m), slot(o, 2, m), slot(o, 3, m), slot(o, 4, m), slot(o, 5, m), r, p, h);
             return o;
         }},
    };
    return calls;
}

// Comparing bits instead of values lets a NaN equal itself and tells -0.0 from 0.0, which == would
// not do.
uint64_t bitsOf(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

}  // namespace

// A repeated (p, h) call may be answered from the record's last answered
// call: shuffled repeated, refused, beyond-range and internal calls on one
// record give the bits of a fresh record and the messages of a record with
// the same history that forgets its last answered call before every call.
TEST(RTProperties, RepeatedCallsAnswerAsCheckedOnes) {
    Record shared(ex::set()), forgetting(ex::set());
    const double pHigh = 2 * shared->pressureData[shared->generalData->isobarCount - 1];
    const double inf = std::numeric_limits<double>::infinity();
    const double p2 = 2e6, hTwo = 0.5 * (ex::satColumn(0, p2) + ex::satColumn(1, p2));
    const double hLow = Vedur::rtLowestEnthalpy(shared, p2);  // the range's start at p2
    const std::vector<State> states = {
        {p2, hTwo},        {p2, hLow + 1e4}, {p2, ex::h_max - 1e4}, {6e6, 3e5},   {3e5, 4e5},
        {p2, -0.0 + 2e5},  {pHigh, 3e5},     {p2, hLow - 1e4},      {p2, ex::h_max + 5e4},
        {-p2, 3e5},        {0.0, 3e5},            {p2, NaN},             {NaN, 3e5},    {p2, inf}};
    std::mt19937 rng(86);
    std::uniform_int_distribution<size_t> pickCall(0, phCalls().size() - 1), pickState(0, states.size() - 1);
    std::uniform_int_distribution<int> pickRepeats(1, 4), pickEvent(0, 9);
    zelmo_test::MessageCapture capture;
    int answeredFromKept = 0;
    for (int round = 0; round < 200; ++round) {
        const int event = pickEvent(rng);
        if (event == 0) {
            Vedur::forgetRangeWarnings();
        } else if (event == 1) {
            const State s = states[pickState(rng)];
            Vedur::InternalCallScope internal;
            phCalls()[pickCall(rng)].second(shared, s.p, s.h, ~0u);
            phCalls()[pickCall(rng)].second(forgetting, s.p, s.h, ~0u);
        }
        const auto& [name, call] = phCalls()[pickCall(rng)];
        const State s = states[pickState(rng)];
        // Six bits cover the longest output list. Bit 0 is set in any case, so at least one output
        // is asked for.
        const unsigned mask = std::uniform_int_distribution<unsigned>(0, 63)(rng) | 1u;
        for (int k = pickRepeats(rng); k > 0; --k) {
            if (pickEvent(rng) < 3) Vedur::forgetRangeWarnings();  // a repeat beyond range warns again
            const Vedur::RTAnsweredCall& last = shared->lastAnswered;
            // Read before the call, which may rewrite lastAnswered. A kept call counts when its
            // stamp is still the record's current one and both inputs match to the bit, so a state
            // change in between makes it void.
            const bool kept = last.function && last.stamp == shared->stateStamp && last.pBits == bitsOf(s.p) &&
                              last.hBits == bitsOf(s.h);
            capture.clear();
            const std::vector<double> a = call(shared, s.p, s.h, mask);
            const std::vector<std::string> messagesA = capture.texts();
            capture.clear();
            // Cleared before each call, not once per round, because the call itself may leave a
            // new answered call behind.
            forgetting->lastAnswered = Vedur::RTAnsweredCall{};
            const std::vector<double> b = call(forgetting, s.p, s.h, mask);
            const std::vector<std::string> messagesB = capture.texts();
            EXPECT_EQ(messagesA, messagesB) << name << " at " << s.p << ", " << s.h << " round " << round;
            std::vector<double> c;
            {
                Record fresh(ex::set());
                c = call(fresh, s.p, s.h, mask);
            }
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(bitsOf(a[i]), bitsOf(b[i])) << name << "[" << i << "] at " << s.p << ", " << s.h;
                EXPECT_EQ(bitsOf(a[i]), bitsOf(c[i])) << name << "[" << i << "] at " << s.p << ", " << s.h;
            }
            answeredFromKept += kept;
        }
    }
    capture.clear();
    // Guards against a test that passes without touching the short path. The 200 rounds average
    // 2.5 calls, so about 300 of some 500 calls repeat the one before, but refused and
    // beyond-range states are among them; hence the modest bound.
    EXPECT_GT(answeredFromKept, 50);  // the repeated calls did take the short path
}

}  // namespace test_properties
