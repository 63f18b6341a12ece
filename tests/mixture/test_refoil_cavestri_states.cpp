// R1234YF in oil after Cavestri: density derivatives of two-phase and
// one-phase states against difference quotients, one-phase states against
// the pure refrigerant and the oil, round trips through the temperature
// searches and an evaporator sweep through the bubble point.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CavestriFixture.h"
#include "mixture/RefrigerantOilSolvers.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"

namespace test_refoil_cavestri_states {

using namespace Vedur;
using zelmo_test::MessageCapture;
using namespace cavestri_test;

namespace {

double densityAt_ph(HelmholtzCavestriSolver& s, double p, double h, const double* xi) {
    Record r = record(s);
    s.setState_phxi(p, h, xi, r.get());
    return r->d;
}

// Central differences of the density of (p, h) states on fresh records.
void centralDifferences(HelmholtzCavestriSolver& s, double p, double h, const double* xi, double* drhodh,
                        double* drhodp) {
    const double dh = 20, dp = 50;
    *drhodh = (densityAt_ph(s, p, h + dh, xi) - densityAt_ph(s, p, h - dh, xi)) / (2 * dh);
    *drhodp = (densityAt_ph(s, p + dp, h, xi) - densityAt_ph(s, p - dp, h, xi)) / (2 * dp);
}

}  // namespace

// ---------------------------------------------------------------- two-phase derivatives

TEST(CavestriDerivatives, TwoPhaseAnalyticAgreesWithDifferenceQuotients) {
    const double z = 0.2;
    const double xi[2] = {z, 1 - z};
    auto s = cavestri("", z);
    Record probe = record(*s);
    const double Tc = probe->Tc_Ref;
    // (p, T above the bubble point): below the transition band, inside it,
    // and where all refrigerant is vapour.
    const struct {
        double p, dT;
    } cases[] = {{2e5, 5}, {5e5, 15}, {1.2e6, 3}, {2e5, Tc - 12}, {2e5, Tc - 8}, {2e5, Tc - 2}, {2e5, Tc + 20}};
    for (const auto& c : cases) {
        s->setSaturationProperties_pxi(c.p, xi, probe.get());
        const double T = c.dT > 100 ? c.dT : probe->T_bubble + c.dT;
        Record r = record(*s);
        s->setState_pTxi(c.p, T, xi, r.get());
        ASSERT_TRUE(r->isTwoPhase) << c.p << " " << T;
        const double h = r->h;
        Record rh = record(*s);
        s->setState_phxi(c.p, h, xi, rh.get());
        const double analyticH = rh->drhodh_pxi, analyticP = rh->drhodp_hxi;
        // The (p, T) state carries the same derivatives.
        EXPECT_NEAR(r->drhodh_pxi, analyticH, 1e-5 * std::fabs(analyticH)) << T;
        double fdH = 0, fdP = 0;
        centralDifferences(*s, c.p, h, xi, &fdH, &fdP);
        EXPECT_NEAR(analyticH, fdH, 2e-3 * std::fabs(fdH)) << c.p << " " << T;
        EXPECT_NEAR(analyticP, fdP, 2e-3 * std::fabs(fdP)) << c.p << " " << T;
        // Both difference-quotient variants of the solver.
        s->compute2PDerivatives_phxi(c.p, h, xi, rh.get());
        EXPECT_NEAR(rh->drhodh_pxi, analyticH, 5e-3 * std::fabs(analyticH)) << c.p << " " << T;
        EXPECT_NEAR(rh->drhodp_hxi, analyticP, 5e-3 * std::fabs(analyticP)) << c.p << " " << T;
        EXPECT_NEAR(rh->TAtPlusDh, T, 1.0);
        s->compute2PDerivatives_pTxi(c.p, T, xi, r.get());
        EXPECT_NEAR(r->drhodh_pxi, analyticH, 5e-3 * std::fabs(analyticH)) << c.p << " " << T;
        EXPECT_NEAR(r->drhodp_hxi, analyticP, 5e-3 * std::fabs(analyticP)) << c.p << " " << T;
        if (T >= Tc - 5) {
            // All refrigerant is vapour around this state: q stays 1.
            Record a = record(*s), b = record(*s);
            s->setState_pTxi(c.p, T - 0.5, xi, a.get());
            s->setState_pTxi(c.p + 1e3, T + 0.5, xi, b.get());
            EXPECT_EQ(a->q, 1.0);
            EXPECT_EQ(b->q, 1.0);
        }
    }
}

TEST(CavestriDerivatives, NoRootSearchOutsideTheTransition) {
    const double z = 0.2, p = 2e5;
    const double xi[2] = {z, 1 - z};
    for (const char* options : {"", "CRITICALTRANSITION=FALSE"}) {
        auto s = cavestri(options, z);
        Record r = record(*s);
        const double Tc = r->Tc_Ref;
        for (double T : {300.0, Tc - 12, Tc - 3}) {
            s->setState_pTxi(p, T, xi, r.get());
            ASSERT_TRUE(r->isTwoPhase);
            const long before = s->compositionResidualCount;
            s->compute2PAnalyticalDerivatives_pTxi(p, T, xi, r.get());
            const bool searched = s->compositionResidualCount > before;
            EXPECT_EQ(searched, s->criticalTransition && T > Tc - 20) << options << " " << T;
        }
    }
}

// ---------------------------------------------------------------- one-phase states

TEST(CavestriOnePhase, WithoutOilThePureRefrigerantLiquid) {
    auto s = cavestri("", 0.0);
    const double xi[2] = {0, 1};
    PureFluid pure;
    Record r = record(*s);
    for (double p : {3e5, 1e6, 2.5e6}) {
        const double Tsat = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, pure.object);
        for (double T : {225.0, 250.0, 280.0, 310.0, 340.0}) {
            if (T >= Tsat - 0.5) continue;
            s->setState_pTxi(p, T, xi, r.get());
            EXPECT_FALSE(r->isTwoPhase);
            EXPECT_EQ(r->q, 0.0);
            const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, nullptr, pure.object);
            EXPECT_NEAR(r->d, d, 1e-7 * d) << p << " " << T;
            EXPECT_NEAR(r->h, Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, pure.object), 1e-3);
            EXPECT_NEAR(r->s, Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, nullptr, pure.object), 1e-6);
            const double cp = Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_pTxi(p, T, nullptr, pure.object);
            EXPECT_NEAR(r->cp, cp, 1e-7 * cp);
            // (drho/dh)_p = -d^2 (dv/dT)_p / cp with (dv/dT)_p by differences.
            const double dT = 1e-3;
            const double vPlus = 1 / Vedur_VLEFluidObjectFunctions_density_pTxi(p, T + dT, nullptr, pure.object);
            const double vMinus = 1 / Vedur_VLEFluidObjectFunctions_density_pTxi(p, T - dT, nullptr, pure.object);
            const double expected = -d * d * (vPlus - vMinus) / (2 * dT) / cp;
            EXPECT_NEAR(r->drhodh_pxi, expected, 1e-5 * std::fabs(expected)) << p << " " << T;
            const double pureDrhodp =
                Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_pTxi(p, T, nullptr, pure.object);
            EXPECT_NEAR(r->drhodp_hxi, pureDrhodp, 1e-5 * std::fabs(pureDrhodp)) << p << " " << T;
        }
    }
}

TEST(CavestriOnePhase, OilAlone) {
    auto s = cavestri("", 1.0);
    const double xi[2] = {1, 0};
    Record r = record(*s);
    MessageCapture capture;
    for (double p : {1e5, 1e6, 5e6}) {
        for (double T : {240.0, 300.0, 380.0, 500.0}) {
            s->setState_pTxi(p, T, xi, r.get());
            EXPECT_FALSE(r->isTwoPhase);
            EXPECT_NEAR(r->d, s->oil->rho(s->oil, T), 1e-12 * r->d);
            EXPECT_NEAR(r->h, s->h_oil(T), 1e-9);
            EXPECT_NEAR(r->cp, s->oil->cp(s->oil, T), 1e-9);
        }
    }
    EXPECT_TRUE(capture.texts().empty());
}

TEST(CavestriOnePhase, LiquidBelowTheRefrigerantsSaturationPressure) {
    const double z = 0.4, p = 3e5;
    const double xi[2] = {z, 1 - z};
    auto s = cavestri("", z);
    PureFluid pure;
    Record r = record(*s);
    s->setSaturationProperties_pxi(p, xi, r.get());
    const double Tsat = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, pure.object);
    ASSERT_GT(r->T_bubble, Tsat + 2);
    const double T = (Tsat + r->T_bubble) / 2;
    s->setState_pTxi(p, T, xi, r.get());
    EXPECT_FALSE(r->isTwoPhase);
    EXPECT_EQ(r->q, 0.0);
    // The refrigerant part lies on the extended liquid: below the saturated
    // liquid at T, at a pressure the equation gives between p and p_s(T).
    const double rhoBubble = Vedur_VLEFluidObjectFunctions_bubbleDensity_Txi(T, nullptr, pure.object);
    const double ps = Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, nullptr, pure.object);
    EXPECT_LT(r->rho_Ref, rhoBubble);
    EXPECT_GT(r->rho_Ref, 0.9 * rhoBubble);
    double pRef = 0;
    s->eos->getState(r->rho_Ref, T, &pRef, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(pRef, p, 0.05 * (ps - p));
    const double rhoOil = s->oil->rho(s->oil, T);
    EXPECT_NEAR(r->d, 1 / (z / rhoOil + (1 - z) / r->rho_Ref), 1e-12 * r->d);
}

TEST(CavestriOnePhase, AboveTheCriticalPressure) {
    const double z = 0.3;
    const double xi[2] = {z, 1 - z};
    auto s = cavestri("", z);
    Record r = record(*s);
    const double p = 1.3 * r->pc_Ref;
    for (double T : {300.0, r->Tc_Ref - 1, r->Tc_Ref + 1, 450.0}) {
        s->setState_pTxi(p, T, xi, r.get());
        EXPECT_FALSE(r->isTwoPhase);
        EXPECT_EQ(r->refrigerantSatPressure, r->pc_Ref);
        EXPECT_EQ(r->q, T > r->Tc_Ref ? 1.0 : 0.0) << T;
        // The phase members are those of the phase split (the critical
        // values at this pressure), whether or not the state was computed:
        // the same a phase member asked alone gives.
        EXPECT_EQ(r->d_v, r->d_dew);
        EXPECT_EQ(r->h_v, r->h_dew);
        EXPECT_EQ(r->d_l, r->d_bubble);
        EXPECT_GT(r->d, 0);
    }
}

TEST(CavestriOnePhase, DerivativesAgreeWithDifferenceQuotients) {
    for (double z : {0.1, 0.4, 0.8}) {
        const double xi[2] = {z, 1 - z};
        auto s = cavestri("", z);
        for (double p : {3e5, 1.5e6, 4.5e6}) {
            Record r = record(*s);
            s->setSaturationProperties_pxi(p, xi, r.get());
            const double top = p < r->pc_Ref ? r->T_bubble - 3 : 420.0;
            for (double T : {230.0, (230 + top) / 2, top}) {
                s->setState_pTxi(p, T, xi, r.get());
                ASSERT_FALSE(r->isTwoPhase) << z << " " << p << " " << T;
                double fdH = 0, fdP = 0;
                centralDifferences(*s, p, r->h, xi, &fdH, &fdP);
                EXPECT_NEAR(r->drhodh_pxi, fdH, 2e-3 * std::fabs(fdH)) << z << " " << p << " " << T;
                EXPECT_NEAR(r->drhodp_hxi, fdP, 2e-2 * std::fabs(fdP) + 1e-9) << z << " " << p << " " << T;
            }
        }
    }
}

// ---------------------------------------------------------------- searches

TEST(CavestriSearches, RoundTripsThroughEnthalpyAndEntropy) {
    for (double z : {0.05, 0.3, 0.7}) {
        const double xi[2] = {z, 1 - z};
        auto s = cavestri("", z);
        Record shared = record(*s);
        for (double p : {1.5e5, 6e5, 2e6}) {
            s->setSaturationProperties_pxi(p, xi, shared.get());
            const double Tb = shared->T_bubble;
            for (double T : {Tb - 30, Tb - 2, Tb + 0.5, Tb + 8, Tb + 40}) {
                if (T < 225 || T > 540) continue;
                Record r = record(*s);
                s->setState_pTxi(p, T, xi, r.get());
                const double h = r->h, entropy = r->s;
                // Fresh records and one shared record in changing order.
                Record rh = record(*s), rs = record(*s);
                s->setState_phxi(p, h, xi, rh.get());
                s->setState_psxi(p, entropy, xi, rs.get());
                s->setState_phxi(p, h, xi, shared.get());
                EXPECT_NEAR(rh->T, T, 1e-6) << z << " " << p << " " << T;
                EXPECT_NEAR(shared->T, T, 1e-6) << z << " " << p << " " << T;
                EXPECT_NEAR(rs->T, T, 1e-5) << z << " " << p << " " << T;
                EXPECT_NEAR(rh->d, r->d, 1e-6 * r->d) << z << " " << p << " " << T;
            }
        }
    }
}

TEST(CavestriSearches, BracketsOfTheEnthalpySearch) {
    const double z = 0.3, p = 4e5;
    const double xi[2] = {z, 1 - z};
    auto s = cavestri("", z);
    Record reference = record(*s);
    s->setSaturationProperties_pxi(p, xi, reference.get());
    const double T = reference->T_bubble - 20;  // liquid
    s->setState_pTxi(p, T, xi, reference.get());
    const double h = reference->h;
    MessageCapture capture;
    // A record far from the target: the local bracket holds no root and the
    // search takes the whole range, without a message.
    Record r = record(*s);
    s->setState_pTxi(p, T - 60, xi, r.get());
    s->setState_phxi(p, h, xi, r.get());
    EXPECT_NEAR(r->T, T, 1e-6);
    // A record whose temperature lies outside 220 .. 550 K starts at 385 K.
    for (double Tr : {200.0, 600.0}) {
        Record outside = record(*s);
        outside->T = Tr;
        s->setState_phxi(p, h, xi, outside.get());
        EXPECT_NEAR(outside->T, T, 1e-6) << Tr;
    }
    EXPECT_TRUE(capture.texts().empty());
    // A record next to the target finds it within its local bracket: fewer
    // residuals than the whole range needs.
    Record near = record(*s);
    s->setState_pTxi(p, T + 2, xi, near.get());
    const long before = s->enthalpyResidualCount;
    s->setState_phxi(p, h, xi, near.get());
    EXPECT_NEAR(near->T, T, 1e-6);
    const long local = s->enthalpyResidualCount - before;
    Record far = record(*s);
    far->T = 600;
    const long beforeFar = s->enthalpyResidualCount;
    s->setState_phxi(p, h, xi, far.get());
    EXPECT_LE(local, s->enthalpyResidualCount - beforeFar);
}

TEST(CavestriSearches, EvaporatorSweepThroughTheBubblePoint) {
    const double z = 0.1, p = 3e5;
    const double xi[2] = {z, 1 - z};
    auto s = cavestri("", z);
    Record r = record(*s);
    s->setSaturationProperties_pxi(p, xi, r.get());
    const double hBubble = r->h_bubble;
    MessageCapture capture;
    std::vector<double> T, d;
    for (double h = hBubble - 30e3; h <= hBubble + 120e3; h += 1e3) {
        s->setState_phxi(p, h, xi, r.get());
        T.push_back(r->T);
        d.push_back(r->d);
    }
    EXPECT_TRUE(capture.texts().empty());
    for (size_t i = 1; i < T.size(); ++i) {
        EXPECT_GT(T[i], T[i - 1]) << i;
        EXPECT_LT(d[i], d[i - 1]) << i;
        // No jump: a step moves T and d no more than three times as far as
        // its two neighbouring steps together (the vapour appearing at the
        // bubble point bends the curves, it does not break them).
        if (i + 1 < T.size() && i > 1) {
            EXPECT_LT(T[i] - T[i - 1], 3 * ((T[i + 1] - T[i]) + (T[i - 1] - T[i - 2]))) << i;
            EXPECT_LT(d[i - 1] - d[i], 3 * ((d[i] - d[i + 1]) + (d[i - 2] - d[i - 1]))) << i;
        }
        EXPECT_LT(T[i] - T[i - 1], 1.0) << i;
    }
}

TEST(CavestriSearches, ObjectFunctionsOfTheMedium) {
    // The medium through the library's object functions (registry, per-solver
    // lock, the state steps of the base class).
    const double xi[1] = {0.2};
    MessageCapture quiet;
    void* o = Vedur_VLEFluid_createExternalObject("VEDUR.OIL_CAVESTRI|VEDUR.R1234YF", 0, xi, 2, "test");
    ASSERT_NE(o, nullptr);
    quiet.clear();  // the oil message of a new solver
    for (double p : {2e5, 7e5}) {
        const double Tb = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi, o);
        for (double T : {Tb - 15, Tb + 3, Tb + 25}) {
            const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, xi, o);
            const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, xi, o);
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, xi, o), T, 1e-6) << p << " " << T;
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_density_phxi(p, h, xi, o), d, 1e-6 * d) << p << " " << T;
        }
    }
    for (const std::string& text : quiet.texts()) ADD_FAILURE() << text;
    Vedur_VLEFluid_destroyExternalObject(o);
}

}  // namespace test_refoil_cavestri_states
