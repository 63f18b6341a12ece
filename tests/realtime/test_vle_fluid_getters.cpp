// The property getters of the plain real-time tables on the analytic test
// fluid: sentinels, the rows outside the rule, the work a getter causes, and
// values over the fluid's range against the fluid's closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "AnalyticDome.h"

namespace test_vle_fluid_getters {

using namespace Vedur;

namespace {

struct Getters : dome::TableTest {};

// One call of a getter word of each form with the given cache and table.
double call(VLEFluidGetter_PAIR g, VLEFluidCache* c, VLEFluidSolver* t) { return g(1e6, 1e6, nullptr, c, t); }
double call(VLEFluidGetter_PAIRN g, VLEFluidCache* c, VLEFluidSolver* t) { return g(1e6, 1e6, nullptr, 0, c, t); }
double call(VLEFluidGetter_SAT g, VLEFluidCache* c, VLEFluidSolver* t) { return g(1e6, nullptr, c, t); }
double call(VLEFluidGetter_SATN g, VLEFluidCache* c, VLEFluidSolver* t) { return g(1e6, nullptr, 0, c, t); }
double call(VLEFluidGetter_CRIT g, VLEFluidCache* c, VLEFluidSolver* t) { return g(nullptr, c, t); }

TEST_F(Getters, EveryGetterReturnsMinusOneWithoutCache) {
    int rows = 0;
#define NO_CACHE(prop, SUF, form, word, field, rule)                                        \
    ++rows;                                                                                 \
    EXPECT_EQ(call(t->VLEFLUID_GETTER_WORD(prop, SUF, form), nullptr, t), -1) << #prop "_" #SUF; \
    EXPECT_EQ(call(t->VLEFLUID_GETTER_WORD(prop, SUF, form), c, nullptr), -1) << #prop "_" #SUF;
    VLEFLUID_GETTERS(NO_CACHE)
#undef NO_CACHE
    EXPECT_EQ(rows, 195);
    EXPECT_EQ(dome::counters.states() + dome::counters.vle + dome::counters.saturationP, 0);
    EXPECT_EQ(c->level, 0);
}

TEST_F(Getters, PropertiesTheTableDoesNotProvide) {
    const double p = 1e6, h = dome::mixed(p, 0.5).h, T = 400;
    // Without a state call: the record is left exactly as it was.
    std::vector<unsigned char> before(sizeof(VLEFluidCache));
    memcpy(before.data(), c, sizeof(VLEFluidCache));
    for (int n : {0, 1}) {
        EXPECT_EQ(t->x_phxin(p, h, nullptr, n, c, t), -1e-30);
        EXPECT_EQ(t->x_psxin(p, 3000, nullptr, n, c, t), -1e-30);
        EXPECT_EQ(t->x_pTxin(p, T, nullptr, n, c, t), -1e-30);
        EXPECT_EQ(t->xil_dew_Txin(T, nullptr, n, c, t), -1e-30);
        EXPECT_EQ(t->xiv_bubble_Txin(T, nullptr, n, c, t), -1e-30);
        EXPECT_EQ(t->xil_dew_pxin(p, nullptr, n, c, t), -1e-30);
        EXPECT_EQ(t->xiv_bubble_pxin(p, nullptr, n, c, t), -1e-30);
    }
    EXPECT_EQ(t->w_dew_Txi(T, nullptr, c, t), -1e-30);
    EXPECT_EQ(t->w_bubble_Txi(T, nullptr, c, t), -1e-30);
    EXPECT_EQ(t->w_dew_pxi(p, nullptr, c, t), -1e-30);
    EXPECT_EQ(t->w_bubble_pxi(p, nullptr, c, t), -1e-30);
    EXPECT_EQ(memcmp(before.data(), c, sizeof(VLEFluidCache)), 0);
    EXPECT_EQ(dome::counters.states() + dome::counters.saturationP + dome::counters.saturationT, 0);

    // The speeds of sound stay unprovided after a saturation that filled them.
    t->setSaturationProperties_pxi(p, nullptr, c, t);
    ASSERT_EQ(c->w_dew, 450);
    EXPECT_EQ(t->w_dew_pxi(p, nullptr, c, t), -1e-30);
    EXPECT_EQ(t->w_bubble_pxi(p, nullptr, c, t), -1e-30);

    // The (d, T) mass fraction sets the state first.
    EXPECT_EQ(t->x_dTxin(50, T, nullptr, 0, c, t), -1e-30);
    EXPECT_EQ(dome::counters.states(), 1);
    EXPECT_EQ(c->level, 4);
    EXPECT_EQ(c->d, 50);
}

// One entry per component array: other indices are not read.
TEST_F(Getters, ComponentIndexOtherThanZero) {
    const double p = 1e6, h = dome::mixed(p, 0.5).h;
    c->xi_l[0] = 0.25;
    c->xi_v[0] = 0.75;
    EXPECT_EQ(t->drhodxi_ph_phxin(p, h, nullptr, 0, c, t), -1e300);  // a pure fluid leaves it unset
    for (int n : {1, -1, 19}) {
        EXPECT_EQ(t->drhodxi_ph_phxin(p, h, nullptr, n, c, t), -1e-30) << n;
        EXPECT_EQ(t->xi_l_phxin(p, h, nullptr, n, c, t), -1e-30) << n;
        EXPECT_EQ(t->xi_v_dTxin(50, 400, nullptr, n, c, t), -1e-30) << n;
    }
    t->setState_phxi(p, h, nullptr, c, t);
    EXPECT_EQ(t->xi_l_phxin(p, h, nullptr, 0, c, t), 0.25);
    EXPECT_EQ(t->xi_v_phxin(p, h, nullptr, 0, c, t), 0.75);
}

TEST_F(Getters, WorkPerGetter) {
    const double p = 1e6, h = dome::mixed(p, 0.3).h;
    // Twice the same inputs: one state computation.
    const double T1 = t->T_phxi(p, h, nullptr, c, t);
    const double T2 = t->T_phxi(p, h, nullptr, c, t);
    EXPECT_EQ(T1, T2);
    EXPECT_EQ(dome::counters.states(), 1);
    // A VLE value after a state at the same pressure computes nothing.
    dome::resetCounters();
    t->d_phxi(p, h + 100, nullptr, c, t);
    const int states = dome::counters.states();
    const int vle = dome::counters.vle, saturation = dome::counters.saturationP;
    EXPECT_EQ(t->d_l_phxi(p, h + 100, nullptr, c, t), c->d_bubble);
    EXPECT_EQ(dome::counters.states(), states);
    EXPECT_EQ(dome::counters.vle, vle);
    EXPECT_EQ(dome::counters.saturationP, saturation);
    EXPECT_EQ(t->s_v_phxi(p, h + 100, nullptr, c, t), c->s_dew);
    EXPECT_EQ(dome::counters.states() + dome::counters.vle, states + vle);

    // The vapour pressure by (p, s) is the one VLE getter with a full state.
    VLEFluidCache* other = dome::newCache(t);
    dome::resetCounters();
    const double s = dome::mixed(2e6, 0.5).s;
    EXPECT_EQ(t->p_l_psxi(2e6, s, nullptr, other, t), 2e6);
    EXPECT_EQ(dome::counters.states(), 0);
    EXPECT_EQ(other->level, 3);
    EXPECT_EQ(t->p_v_psxi(2e6, s, nullptr, other, t), 2e6);
    EXPECT_EQ(dome::counters.twoPhase[dome::PS], 1);
    EXPECT_EQ(other->level, 4);
    t->destroyProperties(other);

    // Critical getters: the block the preparation filled, no work.
    dome::resetCounters();
    EXPECT_EQ(t->pc_xi(nullptr, c, t), dome::kPc);
    EXPECT_EQ(t->p_cct_xi(nullptr, c, t), dome::kPc);
    EXPECT_EQ(t->T_ccb_xi(nullptr, c, t), dome::Tc());
    EXPECT_EQ(t->T_cct_xi(nullptr, c, t), dome::Tc());
    EXPECT_EQ(t->dc_xi(nullptr, c, t), c->dc);
    EXPECT_EQ(dome::counters.critical + dome::counters.states() + dome::counters.saturationP, 0);
}

// A table hands out the medium's own state word, not the default.
int gOwnStateCalls = 0;
void ownState(double a, double b, const double* xi, VLEFluidCache* c, VLEFluidSolver* t) {
    ++gOwnStateCalls;
    VLEFluidSolver_setState_pTxi(a, b, xi, c, t);
}

TEST_F(Getters, GettersCallTheTablesWords) {
    t->setState_pTxi = ownState;
    gOwnStateCalls = 0;
    t->h_pTxi(1e6, 400, nullptr, c, t);
    t->cp_pTxi(1e6, 400, nullptr, c, t);
    EXPECT_EQ(gOwnStateCalls, 2);
    EXPECT_EQ(dome::counters.states(), 1);
}

// Reference values of the test fluid at (p, h), independent of the table.
struct Reference {
    double T, d, s, q;
    bool twoPhase;
};
Reference reference_ph(double p, double h) {
    const double ps = std::min(p, dome::kPc);
    const dome::Mixed l = dome::mixed(ps, 0), v = dome::mixed(ps, 1);
    if (p < dome::kPc && h > l.h && h < v.h) {
        const double q = (h - l.h) / (v.h - l.h);
        const dome::Mixed m = dome::mixed(p, q);
        return {m.T, 1 / m.v, m.s, q, true};
    }
    const double dp = p - dome::p0;
    const double TL =
        dome::T0 + (h - dome::hL0 - dome::v0 * ((1 - dome::beta0 * dome::T0) * dp - dome::kappa0 * dp * dp / 2)) /
                       dome::cpL;
    if (TL <= l.T) {
        const dome::Phase L = dome::liquid(TL, p);
        return {TL, L.d(), L.s, p >= dome::kPc ? (TL >= dome::Tc() - 1e-6 ? 1.0 : 0.0) : 0.0, false};
    }
    const double TV = dome::T0 + (h - dome::hV0) / dome::cpV;
    const dome::Phase V = dome::vapour(TV, p);
    return {TV, V.d(), V.s, 1, false};
}

// A grid over the fluid's range (liquid, dome, vapour, near and above the
// cut), in shuffled order on one record and each on a fresh record.
TEST_F(Getters, SweepOnOneRecordAndOnFreshRecords) {
    struct Point {
        double p, h;
    };
    std::vector<Point> points;
    for (double p : {1.2e4, 1e5, 7e5, 2e6, 2.999e6, 3e6, 4.5e6}) {
        const double ps = std::min(p, dome::kPc);
        const double hl = dome::mixed(ps, 0).h, hv = dome::mixed(ps, 1).h;
        // The test fluid's dome does not close at its cut: above it only
        // enthalpies outside the cut dome are one-phase states.
        for (double f : {-0.3, -0.01, 0.001, 0.25, 0.5, 0.9, 0.999, 1.02, 1.4})
            if (p < dome::kPc || f < 0 || f > 1) points.push_back({p, hl + f * (hv - hl)});
        points.push_back({p, hl});
        points.push_back({p, hv});
    }
    std::mt19937 rng(76);
    for (int round = 0; round < 2; ++round) {
        std::shuffle(points.begin(), points.end(), rng);
        for (const Point& pt : points) {
            SCOPED_TRACE(::testing::Message() << "p=" << pt.p << " h=" << pt.h);
            const Reference r = reference_ph(pt.p, pt.h);
            VLEFluidCache* fresh = dome::newCache(t);
            for (VLEFluidCache* rec : {c, fresh}) {
                const double T = t->T_phxi(pt.p, pt.h, nullptr, rec, t);
                EXPECT_LT(std::fabs(T - r.T), 1e-9 * r.T);
                EXPECT_LT(std::fabs(t->d_phxi(pt.p, pt.h, nullptr, rec, t) - r.d), 1e-9 * r.d);
                EXPECT_LT(std::fabs(t->s_phxi(pt.p, pt.h, nullptr, rec, t) - r.s), 1e-9 * std::fabs(r.s));
                EXPECT_NEAR(t->q_phxi(pt.p, pt.h, nullptr, rec, t), r.q, 1e-9);
                EXPECT_EQ(rec->twoPhase, r.twoPhase ? 1 : 0);
                const double ps = std::min(pt.p, dome::kPc);
                EXPECT_NEAR(t->T_l_phxi(pt.p, pt.h, nullptr, rec, t), dome::Tsat(ps), 1e-9 * r.T);
                EXPECT_EQ(t->p_v_phxi(pt.p, pt.h, nullptr, rec, t), ps);
            }
            EXPECT_EQ(t->cp_phxi(pt.p, pt.h, nullptr, c, t), t->cp_phxi(pt.p, pt.h, nullptr, fresh, t));
            EXPECT_EQ(t->drhodp_hxi_phxi(pt.p, pt.h, nullptr, c, t), t->drhodp_hxi_phxi(pt.p, pt.h, nullptr, fresh, t));
            t->destroyProperties(fresh);
        }
    }
}

TEST_F(Getters, SaturationGettersAgainstTheClosedForms) {
    for (double p : {1.5e4, 2e5, 1e6, 2.5e6}) {
        const double T = dome::Tsat(p);
        const dome::Phase L = dome::liquid(T, p), V = dome::vapour(T, p);
        EXPECT_NEAR(t->T_dew_pxi(p, nullptr, c, t), T, 1e-9 * T);
        EXPECT_NEAR(t->T_bubble_pxi(p, nullptr, c, t), T, 1e-9 * T);
        EXPECT_NEAR(t->d_dew_pxi(p, nullptr, c, t), V.d(), 1e-9 * V.d());
        EXPECT_NEAR(t->d_bubble_pxi(p, nullptr, c, t), L.d(), 1e-9 * L.d());
        EXPECT_NEAR(t->h_dew_pxi(p, nullptr, c, t) - t->h_bubble_pxi(p, nullptr, c, t), V.h - L.h, 1e-6 * V.h);
        EXPECT_NEAR(t->s_dew_pxi(p, nullptr, c, t), V.s, 1e-9 * V.s);
        EXPECT_EQ(t->cp_dew_pxi(p, nullptr, c, t), dome::cpV);
        EXPECT_NEAR(t->kappa_dew_pxi(p, nullptr, c, t), 1 / p, 1e-12 / p);
        EXPECT_NEAR(t->beta_dew_pxi(p, nullptr, c, t), 1 / T, 1e-9 / T);

        EXPECT_NEAR(t->p_dew_Txi(T, nullptr, c, t), p, 1e-9 * p);
        EXPECT_NEAR(t->p_bubble_Txi(T, nullptr, c, t), p, 1e-9 * p);
        EXPECT_NEAR(t->d_dew_Txi(T, nullptr, c, t), V.d(), 1e-8 * V.d());
        EXPECT_NEAR(t->h_bubble_Txi(T, nullptr, c, t), L.h, 1e-9 * L.h);
        EXPECT_NEAR(t->kappa_bubble_Txi(T, nullptr, c, t), L.kappa, 1e-9 * L.kappa);
        // Clapeyron: the test fluid's saturation line and its phases agree.
        const double dT = 1e-3;
        const double slope = (dome::psat(T + dT) - dome::psat(T - dT)) / (2 * dT);
        EXPECT_NEAR(slope, (V.h - L.h) / (T * (V.v - L.v)), 1e-6 * slope);
    }
}

}  // namespace

}  // namespace test_vle_fluid_getters

// The file's macros end with it (the test programs compile files in batches).
#undef NO_CACHE
