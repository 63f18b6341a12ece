// R1234YF in oil after Cavestri: the liquid spinodal table, the refrigerant
// liquid below its saturation pressure, the solubility correlation, the
// mixture's bubble point and the phase split at (p, T), (p, h) and (p, s).
//
// The oil is the default SIMPLEOIL (SPA2 has no density or heat capacity
// data): the solver reports that and goes on. Expected values come from the
// pure R1234YF fluid of the library (another solver), from the equation of
// state at the densities found (identities), and from published check values
// of the correlation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mixture/R1234yfSpinodalTable.h"
#include "CavestriFixture.h"
#include "mixture/RefrigerantOilSolvers.h"
#include "numerics/Spline1D.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"

namespace test_refoil_cavestri {

using namespace Vedur;
using zelmo_test::MessageCapture;
using namespace cavestri_test;

namespace {

double pressure(const HelmholtzCavestriSolver& s, double rho, double T, double* dpdd = nullptr) {
    double p = 0;
    s.eos->getState(rho, T, &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, dpdd);
    return p;
}

}  // namespace

// ---------------------------------------------------------------- spinodal table

TEST(CavestriSpinodal, TableEndsAtTheCriticalPointAnd220K) {
    auto s = cavestri("");
    ASSERT_TRUE(s->usable());
    Record r = record(*s);
    const int n = RefOilProperties::kSpinodalPoints;
    ASSERT_EQ(r->nSpinodal, n);
    EXPECT_EQ(r->spinodalT[0], r->Tc_Ref);
    EXPECT_EQ(r->spinodalP[0], r->pc_Ref);
    EXPECT_EQ(r->spinodalRho[0], s->satTable->CriticalPointDensity);
    EXPECT_EQ(r->spinodalT[n - 1], 220.0);
    EXPECT_EQ(r->spinodalRho2[0], 0.0);
    EXPECT_EQ(r->spinodalRho2[n - 1], 0.0);
    // Every other row is the liquid spinodal of its isotherm: (dp/drho)_T
    // vanishes there (relative to its value at the saturated liquid), the
    // density lies between the critical and the saturated-liquid density,
    // and the pressure is the equation's at that density.
    PureFluid pure;
    for (int i = 1; i < n; ++i) {
        const double T = r->spinodalT[i], rho = r->spinodalRho[i];
        ASSERT_LT(T, r->spinodalT[i - 1]) << i;
        const double rhoBubble = pure.rhoBubble(T);
        double slopeSpinodal = 0, slopeBubble = 0;
        const double p = pressure(*s, rho, T, &slopeSpinodal);
        pressure(*s, rhoBubble, T, &slopeBubble);
        EXPECT_LT(std::fabs(slopeSpinodal), 1e-6 * slopeBubble) << i;
        EXPECT_GT(rho, s->satTable->CriticalPointDensity) << i;
        EXPECT_LT(rho, rhoBubble) << i;
        EXPECT_NEAR(r->spinodalP[i], p, 1e-9 * std::fabs(r->pc_Ref)) << i;
        // A minimum of the pressure along the isotherm: the liquid spinodal.
        const double dr = 1e-3 * rho;
        EXPECT_GT(pressure(*s, rho + dr, T), p) << i;
        EXPECT_GT(pressure(*s, rho - dr, T), p) << i;
    }
}

TEST(CavestriSpinodal, TellingRows) {
    auto s = cavestri("");
    Record r = record(*s);
    // An extended-precision evaluation of the library's R1234YF equation.
    const struct {
        int row;
        double T, rho, p;
    } independent[] = {{150, 293.5366, 944.26, -9.272e6}, {298, 220.0041, 1139.76, -35.153e6}};
    for (const auto& c : independent) {
        EXPECT_NEAR(r->spinodalT[c.row], c.T, 1e-4) << c.row;
        EXPECT_NEAR(r->spinodalRho[c.row], c.rho, 1e-3 * c.rho) << c.row;
        EXPECT_NEAR(r->spinodalP[c.row], c.p, 1e-3 * std::fabs(c.p)) << c.row;
    }
    // Rows of a slightly different R1234YF equation (critical density
    // 475.55 kg/m3): close, not equal.
    const struct {
        int row;
        double T, rho, p;
    } published[] = {{0, 367.85002, 475.553441976, 3382247.075184923},
                     {1, 367.84593948696414, 483.2640795153001, 3381965.429333512},
                     {2, 367.833698398329, 490.73531413878464, 3381110.550975714},
                     {150, 293.5366467892168, 950.7660922046516, -9512039.845930481},
                     {298, 220.00408051303583, 1131.202548919199, -35403962.3411179},
                     {299, 220.0, 1131.2126428221018, -35405854.51310501}};
    for (const auto& c : published) {
        EXPECT_NEAR(r->spinodalT[c.row], c.T, 1e-3) << c.row;
        EXPECT_NEAR(r->spinodalRho[c.row], c.rho, 0.015 * c.rho) << c.row;
        EXPECT_NEAR(r->spinodalP[c.row], c.p, 0.05 * std::fabs(c.p)) << c.row;
    }
    // The spinodal pressure turns negative near 338 K.
    int first = -1;
    for (int i = 0; i < r->nSpinodal && first < 0; ++i)
        if (r->spinodalP[i] < 0) first = i;
    ASSERT_GT(first, 0);
    const double T0 = r->spinodalT[first - 1], T1 = r->spinodalT[first];
    const double p0 = r->spinodalP[first - 1], p1 = r->spinodalP[first];
    EXPECT_NEAR(T0 + (T1 - T0) * p0 / (p0 - p1), 338, 2.0);
}

TEST(CavestriSpinodal, CommittedTableEqualsAFreshComputation) {
    auto s = cavestri("");
    Record r = record(*s);
    for (std::vector<double>* v : {&r->spinodalT, &r->spinodalRho, &r->spinodalRho2, &r->spinodalP})
        v->assign(v->size(), kUnset);
    s->spinodalSplinePreparation(r.get());
    const double* committed[] = {R1234yfSpinodalT, R1234yfSpinodalRho, R1234yfSpinodalRho2, R1234yfSpinodalP};
    const std::vector<double>* fresh[] = {&r->spinodalT, &r->spinodalRho, &r->spinodalRho2, &r->spinodalP};
    for (int a = 0; a < 4; ++a) {
        // The second derivatives are compared against the column's scale.
        double scale = 0;
        for (double v : *fresh[a]) scale = std::max(scale, std::fabs(v));
        for (int i = 0; i < RefOilProperties::kSpinodalPoints; ++i) {
            const double tolerance = a == 2 ? 1e-10 * scale : 1e-10 * std::fabs((*fresh[a])[i]) + 1e-300;
            EXPECT_NEAR(committed[a][i], (*fresh[a])[i], tolerance) << a << " " << i;
        }
    }
}

TEST(CavestriSpinodal, SurveyFindsTheSpinodalAndItsFit) {
    // A short grid keeps the survey quick; the rows it finds are spinodal
    // points as in the table.
    auto s = cavestri("");
    Record r = record(*s);
    r->nSpinodal = 25;
    for (std::vector<double>* v : {&r->spinodalT, &r->spinodalRho, &r->spinodalP}) v->assign(v->size(), kUnset);
    s->spinodalCaclulation(r.get());
    // The grid of the spinodal points starts where the survey found the
    // sign-change count of the isotherms rising.
    EXPECT_LT(r->TSpinodalCountChange, r->Tc_Ref);
    EXPECT_GT(r->TSpinodalCountChange, 300);
    EXPECT_EQ(r->spinodalT[0], r->TSpinodalCountChange);
    EXPECT_NEAR(r->TSpinodalNegativePressure, 338, 3);
    for (int i = 0; i < r->nSpinodal; ++i) {
        const double T = r->spinodalT[i], rho = r->spinodalRho[i];
        ASSERT_NE(T, kUnset) << i;
        double slope = 0;
        EXPECT_NEAR(pressure(*s, rho, T, &slope), r->spinodalP[i], 1e-6 * r->pc_Ref) << i;
        EXPECT_LT(std::fabs(slope), 1e-3) << i;
        // The fit stays close to every point.
        const double fitted = r->spinodalFit[0] + r->spinodalFit[1] * T + r->spinodalFit[2] * T * T;
        EXPECT_NEAR(fitted, rho, 0.1 * rho) << i;
    }
    EXPECT_GT(r->spinodalFitR2, 0.9);
    EXPECT_LE(r->spinodalFitR2, 1.0 + 1e-12);
}

// ---------------------------------------------------------------- liquid below saturation

TEST(CavestriExtrapolation, JustBelowSaturationAllModesStayNearTheSaturatedLiquid) {
    PureFluid pure;
    const char* modes[] = {"", "MIRROREXTRAPOLATION=TRUE", "SPINODALREDUCTION=FALSE"};
    for (const char* mode : modes) {
        auto s = cavestri(mode);
        for (double T : {240.0, 300.0, 350.0}) {
            Record r = record(*s);
            const double ps = pure.pSat(T), rhoB = pure.rhoBubble(T);
            const double p = ps - 1e-4 * ps;
            s->extrapolateLiquidProperties_pTxi(p, T, nullptr, r.get());
            EXPECT_LT(r->rho_Ref, rhoB) << mode << " " << T;
            EXPECT_GT(r->rho_Ref, rhoB - 0.01 * rhoB) << mode << " " << T;
            // The compressibility of the saturated liquid gives the step.
            double slope = 0;
            pressure(*s, rhoB, T, &slope);
            EXPECT_NEAR(rhoB - r->rho_Ref, (ps - p) / slope, 0.2 * (ps - p) / slope) << mode << " " << T;
            // The caloric values belong to the state next to saturation.
            EXPECT_NEAR(r->h_Ref, Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_Txi(T, nullptr, pure.object),
                        50.0)
                << mode << " " << T;
            // The derivative fields describe the density found.
            EXPECT_NEAR(r->dpdrho_T_Ref, slope, 0.05 * slope) << mode << " " << T;
        }
    }
}

TEST(CavestriExtrapolation, SpinodalReductionStaysBetweenSpinodalAndSaturation) {
    auto s = cavestri("");
    PureFluid pure;
    Record r = record(*s);
    for (double T : {225.0, 260.0, 300.0, 330.0, 345.0, 360.0, 366.0}) {
        const double ps = pure.pSat(T), rhoB = pure.rhoBubble(T);
        double rhoSpinodal = 0;
        NR_splint(r->spinodalT.data(), r->spinodalRho.data(), r->spinodalRho2.data(), r->nSpinodal, T, &rhoSpinodal);
        double previous = rhoB;
        for (double fraction : {0.9, 0.5, 1e-2, 1e-4, 1e-6}) {
            const double p = fraction * ps;
            s->extrapolateLiquidProperties_pTxi(p, T, nullptr, r.get());
            EXPECT_GT(r->rho_Ref, rhoSpinodal) << T << " " << p;
            EXPECT_LT(r->rho_Ref, previous) << T << " " << p;
            EXPECT_GT(pressure(*s, r->rho_Ref, T), r->lastSpinodalP) << T << " " << p;
            previous = r->rho_Ref;
        }
    }
}

TEST(CavestriExtrapolation, RepeatedStateChangesNothing) {
    auto s = cavestri("");
    Record r = record(*s);
    s->extrapolateLiquidProperties_pTxi(2e5, 300, nullptr, r.get());
    const double rho = r->rho_Ref, h = r->h_Ref;
    EXPECT_EQ(r->lastExtrapolationP, 2e5);
    EXPECT_EQ(r->lastSpinodalT, 300);
    s->extrapolateLiquidProperties_pTxi(2e5, 300, nullptr, r.get());
    EXPECT_EQ(r->rho_Ref, rho);
    EXPECT_EQ(r->h_Ref, h);
    // Another pressure at the same temperature reuses the spinodal point.
    const double spinodal = r->lastSpinodalRho;
    s->extrapolateLiquidProperties_pTxi(3e5, 300, nullptr, r.get());
    EXPECT_EQ(r->lastSpinodalRho, spinodal);
    EXPECT_GT(r->rho_Ref, rho);
}

TEST(CavestriExtrapolation, ScanPastTheSpinodalTakesTheCriticalIsotherm) {
    // Near the critical point the spinodal pressure is positive: a pressure
    // below it is reached only on the critical isotherm.
    auto s = cavestri("SPINODALREDUCTION=FALSE");
    Record r = record(*s);
    const double T = 360;
    double pSpinodal = 0;
    {
        auto d = cavestri("");
        Record table = record(*d);
        double rho = 0;
        NR_splint(table->spinodalT.data(), table->spinodalRho.data(), table->spinodalRho2.data(), table->nSpinodal, T,
                  &rho);
        pSpinodal = pressure(*s, rho, T);
    }
    ASSERT_GT(pSpinodal, 1e6);
    const double p = pSpinodal - 5e5;
    MessageCapture capture;
    s->extrapolateLiquidProperties_pTxi(p, T, nullptr, r.get());
    EXPECT_TRUE(capture.texts().empty());
    EXPECT_NEAR(pressure(*s, r->rho_Ref, r->Tc_Ref), r->pc_Ref - 5e5, 1e3);
    double slope = 0;
    pressure(*s, r->rho_Ref, r->Tc_Ref, &slope);
    EXPECT_NEAR(r->dpdrho_T_Ref, slope, 1e-9 * std::fabs(slope) + 1e-9);
}

// ---------------------------------------------------------------- correlation

TEST(CavestriCorrelation, PublishedCheckValues) {
    auto s = cavestri("");
    Record r = record(*s);
    PureFluid pure;
    CavestriSolverUserData u(2);
    u.TLimit = r->Tc_Ref;
    u.record = r.get();
    const struct {
        double T, w, K, ratio;
    } cases[] = {{300, 0.5, 1.65654, 0.914135}, {250, 0.2, 0.9615275, 0.9538444}};
    for (const auto& c : cases) {
        EXPECT_NEAR(HelmholtzCavestriSolver::cavestriK(c.T, c.w), c.K, 1e-9);
        EXPECT_NEAR(s->pCavestri(c.T, c.w, u) / pure.pSat(c.T), c.ratio, 1e-6);
    }
    for (double T : {230.0, 300.0, 360.0, 400.0, 500.0}) {
        u.satA = -2500, u.satB = 22;
        EXPECT_EQ(s->pCavestri(T, 1.0, u), 0.0) << T;
        if (T < r->Tc_Ref) {
            EXPECT_NEAR(s->pCavestri(T, 0.0, u), pure.pSat(T), 1e-6 * pure.pSat(T)) << T;
        }
    }
    // Above the table the bubble line ln p = A / T + B continues p_s.
    EXPECT_NEAR(s->refrigerantSaturationPressure(400, u), std::exp(-2500.0 / 400 + 22), 1e-6);
}

// ---------------------------------------------------------------- bubble point

TEST(CavestriBubblePoint, PureRefrigerantBoilsAtItsSaturationTemperature) {
    auto s = cavestri("", 0.0);
    PureFluid pure;
    for (double p : {1e5, 3e5, 1e6, 2e6}) {
        Record r = record(*s);
        const double xi[2] = {0, 1};
        s->setSaturationProperties_pxi(p, xi, r.get());
        EXPECT_NEAR(r->T_bubble, pure.TSat(p), 1e-5) << p;
        EXPECT_EQ(r->T_dew, 1000.0);
        EXPECT_NEAR(r->d_bubble, pure.rhoBubble(pure.TSat(p)), 1e-3 * r->d_bubble) << p;
    }
}

TEST(CavestriBubblePoint, BlendEndsInTheCriticalPoint) {
    auto s = cavestri("", 0.3);
    PureFluid pure;
    const double xi[2] = {0.3, 0.7};
    Record r = record(*s);
    const double Tc = r->Tc_Ref, pc = r->pc_Ref;
    const double Tx = Tc - (Tc - r->fluidLimit2) / 10;
    // The blend's start: p_x = p_Cav(T_x, z).
    const double px = pure.pSat(Tx) * 0.7 * (1 + 0.3 * HelmholtzCavestriSolver::cavestriK(Tx, 0.3));
    // Slope of the refrigerant's bubble line at T_x (central difference).
    const double sx = (pure.pSat(Tx + 1e-3) - pure.pSat(Tx - 1e-3)) / 2e-3;
    std::vector<double> pressures;
    for (double f : {0.0, 1e-4, 1e-3, 0.1, 0.5, 0.9, 0.999, 1 - 1e-9}) pressures.push_back(px + f * (pc - px));
    double previous = 0;
    for (double p : pressures) {
        s->setSaturationProperties_pxi(p, xi, r.get());
        ASSERT_GT(r->T_bubble, previous) << p;
        previous = r->T_bubble;
        if (r->TBlend != kUnset) {
            EXPECT_EQ(r->TBlend, Tx);
        }
    }
    // Close to p_x the blend leaves T_x with the slope 1/s_x.
    s->setSaturationProperties_pxi(px + 1e3, xi, r.get());
    ASSERT_NE(r->TBlend, kUnset);
    EXPECT_NEAR(r->pBlend, px, 1e-6 * px);
    EXPECT_NEAR((r->T_bubble - Tx) / 1e3, 1 / sx, 2e-3 / sx);
    // At pc it reaches Tc.
    MessageCapture capture;
    s->setSaturationProperties_pxi(pc * (1 - 1e-12), xi, r.get());
    EXPECT_NEAR(r->T_bubble, Tc, 1e-6);
    EXPECT_TRUE(capture.texts().empty());
    // At and above pc the critical values.
    for (double p : {pc, 1.2 * pc}) {
        s->setSaturationProperties_pxi(p, xi, r.get());
        EXPECT_EQ(r->T_bubble, r->Tc) << p;
        EXPECT_EQ(r->T_dew, r->Tc) << p;
        EXPECT_EQ(r->d_bubble, r->dc) << p;
        EXPECT_EQ(r->h_dew, r->hc) << p;
    }
}

TEST(CavestriBubblePoint, OilRaisesTheBubbleTemperature) {
    PureFluid pure;
    const double p = 5e5;
    double previous = pure.TSat(p) - 1e-9;
    for (double z : {0.05, 0.2, 0.4, 0.6}) {
        auto s = cavestri("", z);
        Record r = record(*s);
        const double xi[2] = {z, 1 - z};
        s->setSaturationProperties_pxi(p, xi, r.get());
        EXPECT_GT(r->T_bubble, previous) << z;
        previous = r->T_bubble;
        // The liquid at the bubble point satisfies the correlation with w = z.
        CavestriSolverUserData u(2);
        u.TLimit = r->Tc_Ref, u.satA = r->satLineA, u.satB = r->satLineB, u.record = r.get();
        EXPECT_NEAR(s->pCavestri(r->T_bubble, z, u), p, 1e-6 * p) << z;
        // Bubble density: ideal mixing of the extrapolated refrigerant and the oil.
        const double rhoOil = s->oil->rho(s->oil, r->T_bubble);
        EXPECT_NEAR(r->d_bubble, 1 / ((1 - z) / r->rho_Ref + z / rhoOil), 1e-9 * r->d_bubble) << z;
    }
}

// ---------------------------------------------------------------- phase split

TEST(CavestriPhaseSplit, LiquidFollowsTheCorrelation) {
    const double z = 0.2, p = 5e5;
    auto s = cavestri("EXPOSECONCENTRATION=TRUE", z);
    const double xi[2] = {z, 1 - z};
    Record r = record(*s);
    s->setSaturationProperties_pxi(p, xi, r.get());
    const double Tb = r->T_bubble;
    CavestriSolverUserData u(2);
    u.TLimit = r->Tc_Ref, u.satA = r->satLineA, u.satB = r->satLineB, u.record = r.get();
    double previousW = z;
    for (double T = Tb + 1; T < r->Tc_Ref - 20; T += 7) {
        s->setState_pTxi(p, T, xi, r.get());
        ASSERT_TRUE(r->isTwoPhase) << T;
        const double w = r->xiOilLiquid;
        EXPECT_NEAR(s->pCavestri(T, w, u), p, 1e-3) << T;
        EXPECT_GT(w, previousW) << T;
        previousW = w;
        EXPECT_EQ(r->xi_l[0], w) << T;
        EXPECT_EQ(r->xi_v[0], 0.0) << T;
        EXPECT_NEAR(r->q, (1 - z / w) / (1 - z), 1e-12) << T;
        // Lever rule on the specific volume.
        const double qm = (1 - z) * r->q;
        EXPECT_NEAR(1 / r->d, qm / r->d_v + (1 - qm) / r->d_l, 1e-12 / r->d) << T;
        EXPECT_NEAR(r->h, qm * r->h_v + (1 - qm) * r->h_l, 1e-6) << T;
        EXPECT_NEAR(r->d_v, PureFluid().rho(p, T), 1e-6 * r->d_v) << T;
    }
}

TEST(CavestriPhaseSplit, CriticalTransitionDrawsTheLiquidTowardsOil) {
    const double z = 0.2, p = 2e5;
    const double xi[2] = {z, 1 - z};
    auto blended = cavestri("EXPOSECONCENTRATION=TRUE", z);
    auto plain = cavestri("EXPOSECONCENTRATION=TRUE,CRITICALTRANSITION=FALSE", z);
    Record rb = record(*blended), rp = record(*plain);
    const double Tc = rb->Tc_Ref;
    double previous = 0;
    for (double T = Tc - 25; T < Tc + 10; T += 1.25) {
        blended->setState_pTxi(p, T, xi, rb.get());
        plain->setState_pTxi(p, T, xi, rp.get());
        ASSERT_TRUE(rb->isTwoPhase) << T;
        // Without the transition the liquid is the correlation's root.
        EXPECT_EQ(rp->xi_l[0], rp->xiOilLiquid) << T;
        EXPECT_EQ(rb->xiOilLiquid, rp->xiOilLiquid) << T;
        const double w = rb->xi_l[0];
        if (T <= Tc - 20) {
            EXPECT_EQ(w, rb->xiOilLiquid) << T;
        } else if (T < Tc - 5) {
            EXPECT_GT(w, rb->xiOilLiquid) << T;
            EXPECT_LT(w, 1.0) << T;
        } else {
            EXPECT_EQ(w, 1.0) << T;
            EXPECT_NEAR(rb->q, 1.0, 1e-15) << T;
        }
        EXPECT_GE(w, previous) << T;
        previous = w;
    }
}

TEST(CavestriPhaseSplit, ReportedCompositionWithoutExposure) {
    const double z = 0.3, p = 4e5;
    const double xi[2] = {z, 1 - z};
    auto s = cavestri("", z);
    Record r = record(*s);
    s->setSaturationProperties_pxi(p, xi, r.get());
    s->setState_pTxi(p, r->T_bubble + 10, xi, r.get());
    ASSERT_TRUE(r->isTwoPhase);
    EXPECT_EQ(r->xi_l[0], z);
    EXPECT_EQ(r->xi_v[0], 0.0);
    EXPECT_GT(r->xiOilLiquid, z);
}

TEST(CavestriPhaseSplit, EnthalpyAndEntropySearchesEndOnTheGivenState) {
    const double z = 0.25;
    const double xi[2] = {z, 1 - z};
    auto s = cavestri("", z);
    for (double p : {2e5, 8e5, 2e6}) {
        Record ref = record(*s);
        s->setSaturationProperties_pxi(p, xi, ref.get());
        const double Tb = ref->T_bubble;
        for (double dT : {0.5, 5.0, 20.0, 60.0}) {
            const double T = Tb + dT;
            s->setState_pTxi(p, T, xi, ref.get());
            const double h = ref->h, sEntropy = ref->s, d = ref->d;
            Record rh = record(*s), rs = record(*s);
            s->setState_phxi(p, h, xi, rh.get());
            EXPECT_NEAR(rh->T, T, 1e-6) << p << " " << T;
            EXPECT_NEAR(rh->d, d, 1e-6 * d) << p << " " << T;
            EXPECT_EQ(rh->h, h);
            s->setState_psxi(p, sEntropy, xi, rs.get());
            EXPECT_NEAR(rs->T, T, 1e-5) << p << " " << T;
            EXPECT_NEAR(rs->h, h, 1e-2) << p << " " << T;
        }
    }
}

TEST(CavestriPhaseSplit, FailedSearchesReportAndGoOn) {
    const double z = 0.25;
    const double xi[2] = {z, 1 - z};
    auto s = cavestri("", z);
    Record r = record(*s);
    MessageCapture capture;
    // An enthalpy above every state below 550 K, an entropy above every
    // state too: -1 and one message each, not the search's start.
    s->setState_phxi(5e5, 5e6, xi, r.get());
    EXPECT_EQ(capture.count("No two-phase state with p = 500000 Pa and h = 5e+06"), 1);
    EXPECT_EQ(r->T, -1);
    EXPECT_EQ(r->d, -1);
    capture.clear();
    s->setState_psxi(5e5, 1e5, xi, r.get());
    EXPECT_EQ(capture.count("No two-phase state with p = 500000 Pa and s = 100000"), 1);
    EXPECT_EQ(r->T, -1);
    EXPECT_EQ(r->h, -1);
    // The record serves the next state normally.
    capture.clear();
    s->setState_pTxi(5e5, 300, xi, r.get());
    EXPECT_TRUE(capture.texts().empty());
    EXPECT_GT(r->d, 0);
}

TEST(CavestriPhaseSplit, RepeatedSearchesReturnTheSameState) {
    const double z = 0.2;
    const double xi[2] = {z, 1 - z};
    auto s = cavestri("", z);
    Record r = record(*s);
    const double p = 6e5;
    s->setSaturationProperties_pxi(p, xi, r.get());
    const double hs[] = {r->h_bubble - 2e4, r->h_bubble + 1e4, r->h_bubble + 8e4};
    for (double h : hs) {
        s->setState_phxi(p, h, xi, r.get());
        const double T = r->T, d = r->d, q = r->q, dd = r->drhodh_pxi;
        s->setState_phxi(p, h, xi, r.get());
        EXPECT_EQ(r->T, T) << h;
        EXPECT_EQ(r->d, d) << h;
        EXPECT_EQ(r->q, q) << h;
        EXPECT_EQ(r->drhodh_pxi, dd) << h;
        EXPECT_EQ(r->h, h);
        // Another state in between, then the same inputs again.
        s->setState_pTxi(p, 300, xi, r.get());
        s->setState_phxi(p, h, xi, r.get());
        EXPECT_NEAR(r->T, T, 1e-6) << h;
        EXPECT_NEAR(r->d, d, 1e-6 * d) << h;
    }
}

TEST(CavestriBubblePoint, NoBubbleTemperatureIsReportedAndTheStartKept) {
    // Almost pure oil: the correlation's pressure stays below p up to 550 K.
    const double z = 0.9999, p = 5e5;
    const double xi[2] = {z, 1 - z};
    auto s = cavestri("", z);
    Record r = record(*s);
    PureFluid pure;
    MessageCapture capture;
    s->setSaturationProperties_pxi(p, xi, r.get());
    EXPECT_EQ(capture.count("The search of the bubble temperature failed at p = 500000, xi[0] = 0.9999."), 1);
    // The start temperature lies above the blend's start: the blend gives it.
    EXPECT_GT(r->T_bubble, pure.TSat(p));
    EXPECT_LE(r->T_bubble, r->Tc_Ref);
    // Without refrigerant there is no bubble point and nothing to report.
    capture.clear();
    auto oil = cavestri("", 1.0);
    Record ro = record(*oil);
    const double pureOil[2] = {1, 0};
    oil->setSaturationProperties_pxi(p, pureOil, ro.get());
    EXPECT_TRUE(capture.texts().empty());
    EXPECT_EQ(ro->T_bubble, ro->T_dew);
}

TEST(CavestriStates, BadInputsGiveSentinelsNotCrashes) {
    const double z = 0.2;
    const double xi[2] = {z, 1 - z};
    auto s = cavestri("", z);
    const double nan = std::nan("");
    const double pressures[] = {nan, -1e5, 0.0, 5e5};
    const double others[] = {nan, -10.0, 0.0, 1e-3, 150.0, 300.0, 1e4};
    MessageCapture quiet;
    for (double p : pressures) {
        for (double x : others) {
            Record r = record(*s);
            s->setState_pTxi(p, x, xi, r.get());
            const bool valid = p > 0 && x > 0;
            if (!valid) {
                EXPECT_FALSE(r->d > 0) << p << " " << x;
            }
            Record rh = record(*s);
            s->setState_phxi(p, x * 1e3, xi, rh.get());
            if (!(p > 0) || std::isnan(x)) {
                EXPECT_FALSE(rh->d > 0) << p << " " << x;
            }
            Record rs = record(*s);
            s->setState_psxi(p, x, xi, rs.get());
            if (!(p > 0) || std::isnan(x)) {
                EXPECT_FALSE(rs->d > 0) << p << " " << x;
            }
        }
    }
}

TEST(CavestriExtrapolation, CacheNeverReturnsAnotherStatesRefrigerant) {
    // An extended liquid, a state with the refrigerant's own liquid on the
    // same record, then the first state again.
    const double z = 0.4, p = 3e5;
    const double xi[2] = {z, 1 - z};
    auto s = cavestri("", z);
    PureFluid pure;
    Record r = record(*s);
    s->setSaturationProperties_pxi(p, xi, r.get());
    const double T = (pure.TSat(p) + r->T_bubble) / 2;
    s->setState_pTxi(p, T, xi, r.get());
    const double d = r->d, rhoRef = r->rho_Ref;
    s->setState_pTxi(p, 240, xi, r.get());
    ASSERT_NE(r->rho_Ref, rhoRef);
    s->setState_pTxi(p, T, xi, r.get());
    // The same state again (its density search starts elsewhere).
    EXPECT_NEAR(r->rho_Ref, rhoRef, 1e-7 * rhoRef);
    EXPECT_NEAR(r->d, d, 1e-7 * d);
}

}  // namespace test_refoil_cavestri
