// Default two-phase mixing, VLE copy, saturated density derivatives and the
// one-phase quality of the plain real-time tables, checked against the
// analytic test fluid: finite differences of its mixed states and of its
// liquid and vapour, and the exact saturated values at the dome's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AnalyticDome.h"

namespace test_vle_fluid_two_phase {

using namespace Vedur;

namespace {

struct TwoPhase : dome::TableTest {};

double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

TEST_F(TwoPhase, DomeEdgesGiveTheSaturatedPhases) {
    for (double p : {3e4, 1e6, 2.9e6}) {
        t->setVLE_phxi(p, 0, nullptr, c, t);
        const double hl = c->h_l, hv = c->h_v, sl = c->s_l, sv = c->s_v;
        VLEFluidSolver_compute2PProperties_phxi(p, hl, nullptr, c, t);
        EXPECT_EQ(c->q, 0);
        EXPECT_DOUBLE_EQ(c->d, c->d_l);
        EXPECT_EQ(c->s, c->s_l);
        EXPECT_EQ(c->T, c->T_l);
        EXPECT_EQ(c->cp, c->cp_l);
        VLEFluidSolver_compute2PProperties_phxi(p, hv, nullptr, c, t);
        EXPECT_EQ(c->q, 1);
        EXPECT_DOUBLE_EQ(c->d, c->d_v);
        EXPECT_EQ(c->s, c->s_v);
        EXPECT_EQ(c->T, c->T_v);
        VLEFluidSolver_compute2PProperties_psxi(p, sl, nullptr, c, t);
        EXPECT_EQ(c->q, 0);
        EXPECT_EQ(c->h, hl);
        VLEFluidSolver_compute2PProperties_psxi(p, sv, nullptr, c, t);
        EXPECT_EQ(c->q, 1);
        EXPECT_EQ(c->h, hv);

        const double T = dome::Tsat(p);
        t->setVLE_dTxi(1, T, nullptr, c, t);
        VLEFluidSolver_compute2PProperties_dTxi(c->d_v, T, nullptr, c, t);
        EXPECT_DOUBLE_EQ(c->q, 1);
        EXPECT_DOUBLE_EQ(c->p, c->p_v);
        EXPECT_EQ(c->d, c->d_v);
        VLEFluidSolver_compute2PProperties_dTxi(c->d_l, T, nullptr, c, t);
        EXPECT_EQ(c->q, 0);
        EXPECT_EQ(c->h, c->h_l);
    }
}

// (p, T) mixing needs a glide; a pure fluid never reaches it through the
// state setting, so the glide is put into the VLE values by hand.
TEST_F(TwoPhase, TemperaturePairMixesAcrossAGlide) {
    t->setVLE_phxi(1e6, 0, nullptr, c, t);
    c->T_v = c->T_l + 4;
    VLEFluidSolver_compute2PProperties_pTxi(1e6, c->T_l + 1, nullptr, c, t);
    EXPECT_DOUBLE_EQ(c->q, 0.25);
    EXPECT_DOUBLE_EQ(c->h, 0.75 * c->h_l + 0.25 * c->h_v);
    EXPECT_DOUBLE_EQ(c->s, 0.75 * c->s_l + 0.25 * c->s_v);
    EXPECT_DOUBLE_EQ(1 / c->d, 0.75 / c->d_l + 0.25 / c->d_v);
}

// Derivatives of the mixed state against central differences of the test
// fluid's own two-phase density, energy and entropy, over the dome.
TEST_F(TwoPhase, DerivativesMatchFiniteDifferencesOfTheMixedState) {
    for (double p : {2e4, 1e5, 5e5, 1e6, 2e6, 2.8e6}) {
        for (double q : {0.02, 0.3, 0.7, 0.98}) {
            SCOPED_TRACE(::testing::Message() << "p=" << p << " q=" << q);
            const dome::Mixed m = dome::mixed(p, q);
            t->setState_phxi(p, m.h, nullptr, c, t);
            ASSERT_EQ(c->twoPhase, 1);
            EXPECT_LT(relative(c->d, 1 / m.v), 1e-12);
            EXPECT_LT(relative(c->T, m.T), 1e-12);
            EXPECT_LT(relative(c->s, m.s), 1e-12);
            EXPECT_NEAR(c->q, q, 1e-12);

            const double dp = 1e-5 * p, dh = 1e-5 * std::fabs(m.h);
            const double drhodp = (dome::mixedDensity_ph(p + dp, m.h) - dome::mixedDensity_ph(p - dp, m.h)) / (2 * dp);
            const double drhodh = (dome::mixedDensity_ph(p, m.h + dh) - dome::mixedDensity_ph(p, m.h - dh)) / (2 * dh);
            EXPECT_LT(relative(c->drhodp_hxi, drhodp), 1e-6);
            EXPECT_LT(relative(c->drhodh_pxi, drhodh), 1e-6);

            const double dT = 1e-3;
            const double cv = (dome::mixedEnergy_Tv(m.T + dT, m.v) - dome::mixedEnergy_Tv(m.T - dT, m.v)) / (2 * dT);
            EXPECT_LT(relative(c->cv, cv), 1e-5);

            // Speed of sound: w^2 = (dp/drho) along the isentrope.
            const double drhodp_s =
                (dome::mixedDensity_ps(p + dp, m.s) - dome::mixedDensity_ps(p - dp, m.s)) / (2 * dp);
            EXPECT_LT(relative(c->w, std::sqrt(1 / drhodp_s)), 1e-6);

            // The same state through the other pairs gives the same values.
            const double ph[4] = {c->drhodp_hxi, c->drhodh_pxi, c->cv, c->w};
            t->setState_psxi(p, m.s, nullptr, c, t);
            ASSERT_EQ(c->twoPhase, 1);
            EXPECT_LT(relative(c->h, m.h), 1e-12);
            EXPECT_LT(relative(c->drhodp_hxi, ph[0]), 1e-9);
            EXPECT_LT(relative(c->cv, ph[2]), 1e-9);
            EXPECT_LT(relative(c->w, ph[3]), 1e-9);
            t->setState_dTxi(1 / m.v, m.T, nullptr, c, t);
            ASSERT_EQ(c->twoPhase, 1);
            EXPECT_LT(relative(c->p, p), 1e-9);
            EXPECT_NEAR(c->q, q, 1e-9);
            EXPECT_LT(relative(c->h, m.h), 1e-9);
            EXPECT_LT(relative(c->drhodp_hxi, ph[0]), 1e-7);
            EXPECT_LT(relative(c->drhodh_pxi, ph[1]), 1e-7);
            EXPECT_LT(relative(c->cv, ph[2]), 1e-7);
        }
    }
}

TEST_F(TwoPhase, TinyPhaseVolumesAreBounded) {
    t->setVLE_phxi(1e6, 0, nullptr, c, t);
    c->h_l = 0;
    c->h_v = 1;
    // A liquid volume below the bound counts with the bound.
    c->d_l = 1e15;
    c->d_v = 10;
    VLEFluidSolver_compute2PProperties_phxi(1e6, 0.5, nullptr, c, t);
    EXPECT_DOUBLE_EQ(c->d, 1 / (0.5 * 1e-12 + 0.5 * 0.1));
    // Both below: the density is capped.
    c->d_v = 1e14;
    VLEFluidSolver_compute2PProperties_phxi(1e6, 0.5, nullptr, c, t);
    EXPECT_EQ(c->d, 1e12);
    // A bound that is not a number counts with the bound.
    c->d_l = std::numeric_limits<double>::quiet_NaN();
    c->d_v = 10;
    VLEFluidSolver_compute2PProperties_phxi(1e6, 0.5, nullptr, c, t);
    EXPECT_DOUBLE_EQ(c->d, 1 / (0.5 * 1e-12 + 0.5 * 0.1));
    // (d, T): the given density is kept.
    t->setVLE_dTxi(1, 400, nullptr, c, t);
    VLEFluidSolver_compute2PProperties_dTxi(1e13, 400, nullptr, c, t);
    EXPECT_EQ(c->d, 1e13);
    EXPECT_TRUE(std::isfinite(c->drhodh_pxi));
}

TEST_F(TwoPhase, CompositionDerivativeOnlyForMixtures) {
    const double p = 1e6, h = dome::mixed(p, 0.5).h;
    t->setState_phxi(p, h, nullptr, c, t);
    EXPECT_EQ(c->drhodxi_ph[0], -1e300);
    VLEFluidCache* m = dome::newCache(t, 2);
    const double xi[1] = {0.5};
    t->setState_phxi(p, h, xi, m, t);
    EXPECT_EQ(m->drhodxi_ph[0], -1);
    t->destroyProperties(m);
}

TEST_F(TwoPhase, VLECopyTakesTheBubbleAndDewStates) {
    t->setSaturationProperties_pxi(7e5, nullptr, c, t);
    c->aux_bubble = 11;
    c->aux_dew = 12;
    c->eta_l = 3;
    c->drhodh_pxi_l = 4;
    VLEFluidSolver_computeVLEProperties(0, 0, nullptr, c, t);
    const double l[] = {c->d_l, c->h_l, c->p_l, c->s_l, c->T_l, c->cp_l, c->aux_l, c->beta_l, c->kappa_l};
    const double b[] = {c->d_bubble, c->h_bubble, c->p_bubble, c->s_bubble, c->T_bubble,
                        c->cp_bubble, 11, c->beta_bubble, c->kappa_bubble};
    const double v[] = {c->d_v, c->h_v, c->p_v, c->s_v, c->T_v, c->cp_v, c->aux_v, c->beta_v, c->kappa_v};
    const double d[] = {c->d_dew, c->h_dew, c->p_dew, c->s_dew, c->T_dew, c->cp_dew, 12, c->beta_dew, c->kappa_dew};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(l[i], b[i]) << i;
        EXPECT_EQ(v[i], d[i]) << i;
    }
    EXPECT_EQ(c->eta_l, 3);
    EXPECT_EQ(c->drhodh_pxi_l, 4);
}

// Saturated-phase derivatives against central differences of the test
// fluid's liquid and vapour density at constant h and at constant p.
TEST_F(TwoPhase, SaturatedDensityDerivatives) {
    using dome::liquid;
    using dome::vapour;
    // Temperature of each phase at (p, h).
    auto TL = [](double p, double h) {
        const double dp = p - dome::p0;
        return dome::T0 +
               (h - dome::hL0 - dome::v0 * ((1 - dome::beta0 * dome::T0) * dp - dome::kappa0 * dp * dp / 2)) /
                   dome::cpL;
    };
    auto TV = [](double, double h) { return dome::T0 + (h - dome::hV0) / dome::cpV; };
    auto rhoL = [&](double p, double h) { return liquid(TL(p, h), p).d(); };
    auto rhoV = [&](double p, double h) { return vapour(TV(p, h), p).d(); };
    for (double p : {5e4, 1e6, 2.5e6}) {
        t->setSaturationProperties_pxi(p, nullptr, c, t);
        VLEFluidSolver_computeVLEAdditionalProperties_phxi(0, 0, nullptr, c);
        const double hl = c->h_bubble, hv = c->h_dew, dp = 1e-4 * p, dh = 10;
        EXPECT_LT(relative(c->drhodp_hxi_l, (rhoL(p + dp, hl) - rhoL(p - dp, hl)) / (2 * dp)), 1e-6);
        EXPECT_LT(relative(c->drhodh_pxi_l, (rhoL(p, hl + dh) - rhoL(p, hl - dh)) / (2 * dh)), 1e-6);
        EXPECT_LT(relative(c->drhodp_hxi_v, (rhoV(p + dp, hv) - rhoV(p - dp, hv)) / (2 * dp)), 1e-6);
        EXPECT_LT(relative(c->drhodh_pxi_v, (rhoV(p, hv + dh) - rhoV(p, hv - dh)) / (2 * dh)), 1e-6);
    }
}

TEST_F(TwoPhase, OnePhaseQuality) {
    const double pc = c->p_ccb, Tc = c->T_ccb;
    c->p = pc;
    c->T = Tc - 1e-7;
    EXPECT_EQ(VLEFluidSolver_xOnePhase_phxi(c), 1);
    EXPECT_EQ(VLEFluidSolver_xOnePhase_psxi(c), 1);
    EXPECT_EQ(VLEFluidSolver_xOnePhase_pTxi(c), 1);
    c->T = Tc - 1e-5;
    EXPECT_EQ(VLEFluidSolver_xOnePhase_phxi(c), 0);
    EXPECT_EQ(VLEFluidSolver_xOnePhase_pTxi(c), 0);
    // Below the cricondenbar: the side of the saturated liquid value.
    t->setVLE_phxi(1e6, 0, nullptr, c, t);
    c->p = 1e6;
    struct Case {
        double offset;
        double expected;
    };
    for (const Case& k : {Case{-1, 0}, Case{0, 0}, Case{1e-6, 1}, Case{5e5, 1}}) {
        c->h = c->h_l + k.offset;
        c->s = c->s_l + k.offset * 1e-3;
        c->T = c->T_l + k.offset * 1e-3;
        EXPECT_EQ(VLEFluidSolver_xOnePhase_phxi(c), k.expected) << k.offset;
        EXPECT_EQ(VLEFluidSolver_xOnePhase_psxi(c), k.expected) << k.offset;
        EXPECT_EQ(VLEFluidSolver_xOnePhase_pTxi(c), k.expected) << k.offset;
    }
    // (d, T): liquid-like only below the cricondentherm at liquid density.
    c->T = c->T_cct;
    for (double d : {0.1, c->d_l, 1e5}) {
        c->d = d;
        EXPECT_EQ(VLEFluidSolver_xOnePhase_dTxi(c), 1) << d;
    }
    c->T = c->T_cct - 1;
    c->d = c->d_l;
    EXPECT_EQ(VLEFluidSolver_xOnePhase_dTxi(c), 0);
    c->d = c->d_l * 0.999;
    EXPECT_EQ(VLEFluidSolver_xOnePhase_dTxi(c), 1);
}

// One-phase states of the test fluid carry the quality substitute.
TEST_F(TwoPhase, OnePhaseStatesThroughTheStateSetting) {
    const double p = 1e6;
    const double T = dome::Tsat(p);
    t->setState_pTxi(p, T - 10, nullptr, c, t);
    EXPECT_EQ(c->q, 0);
    t->setState_pTxi(p, T + 10, nullptr, c, t);
    EXPECT_EQ(c->q, 1);
    t->setState_phxi(p, dome::mixed(p, 1).h + 1e4, nullptr, c, t);
    EXPECT_EQ(c->twoPhase, 0);
    EXPECT_EQ(c->q, 1);
}

}  // namespace

}  // namespace test_vle_fluid_two_phase
