// States of the oil mixture after Thome: one-phase states from (d, T) and
// (p, T), saturation at p and at T, checked against the pure refrigerant
// (no oil), the oil's liquid model (mixing rule) and difference quotients.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "helmholtz/HelmholtzSolver.h"
#include "mixture/RefrigerantOilBubbleCurve.h"
#include "mixture/ThomeTestSupport.h"
#include "support/MessageCapture.h"

namespace test_refoil_thome_states {

using namespace Vedur;
using zelmo_test::MessageCapture;

namespace {

using Record = zelmo_test::OilTestRecord;
using PT = zelmo_test::PressureTemperature;
using zelmo_test::onePhasePoints;
std::unique_ptr<HelmholtzOilSolver> thome(double xi, const std::string& options = "") {
    return zelmo_test::thomeR134a(xi, options);
}
double rel(double a, double b) { return zelmo_test::relativeDifference(a, b); }

Record record(FluidSolver& s, int nc = 2) { return zelmo_test::newRecord(s, nc, 0); }
Record oilRecordWith(HelmholtzOilSolver& s, double xi) { return zelmo_test::newRecord(s, 2, xi); }

RefrigerantOilProperties& oilRecord(const Record& r) { return *static_cast<RefrigerantOilProperties*>(r.get()); }

// Refrigerant states of R134A on both sides of its saturation line and above
// its critical point (Tc 374.21 K, pc 4.059 MPa).
const PT kOnePhaseGrid[] = {{2e5, 230},  {2e5, 300},  {5e5, 270},   {5e5, 330}, {1e6, 290},  {1e6, 360},
                            {2e6, 320},  {2e6, 400},  {3.5e6, 360}, {3.5e6, 420}, {5e6, 380}, {6e6, 450},
                            {1e5, 250},  {3e4, 200},  {8e6, 300}};

}  // namespace

TEST(ThomeStates, WithoutOilTheMixtureIsTheRefrigerant) {
    MessageCapture quiet;
    auto oil = thome(0.0);
    ASSERT_TRUE(oil->usable());
    HelmholtzSolver pure("R134A", "VEDUR", "", 1, nullptr);
    const double xi[2] = {0, 1};
    auto ro = record(*oil);
    auto rp = record(pure, 1);
    for (const PT& s : kOnePhaseGrid) {
        auto fresh = record(*oil);
        for (RefrigerantProperties* r : {ro.get(), fresh.get()}) {
            oil->setState_pTxi(s.p, s.T, xi, r);
            pure.setState_pTxi(s.p, s.T, nullptr, rp.get());
            EXPECT_LT(rel(r->d, rp->d), 1e-9) << s.p << " " << s.T;
            EXPECT_LT(rel(r->h, rp->h), 1e-9) << s.p << " " << s.T;
            EXPECT_LT(rel(r->s, rp->s), 1e-9) << s.p << " " << s.T;
            EXPECT_LT(rel(r->cp, rp->cp), 1e-9) << s.p << " " << s.T;
            EXPECT_LT(rel(r->kappa, rp->kappa), 1e-8) << s.p << " " << s.T;
            EXPECT_LT(rel(r->beta, rp->beta), 1e-8) << s.p << " " << s.T;
            EXPECT_LT(rel(r->w, rp->w), 1e-8) << s.p << " " << s.T;
            // The same state from density and temperature.
            auto byDensity = record(*oil);
            oil->setState_dTxi(rp->d, s.T, xi, byDensity.get());
            EXPECT_LT(rel(byDensity->p, s.p), 1e-8) << s.p << " " << s.T;
            EXPECT_LT(rel(byDensity->h, rp->h), 1e-9) << s.p << " " << s.T;
        }
    }
    // Saturation at p and at T: both ends at the refrigerant's saturation.
    for (double p : {1e5, 5e5, 1.5e6, 3e6}) {
        oil->setSaturationProperties_pxi(p, xi, ro.get());
        pure.setSaturationProperties_pxi(p, nullptr, rp.get());
        EXPECT_EQ(ro->T_bubble, ro->T_dew);
        EXPECT_LT(rel(ro->T_bubble, rp->T_bubble), 1e-10) << p;
        EXPECT_LT(rel(ro->d_bubble, rp->d_bubble), 1e-5) << p;
        EXPECT_LT(rel(ro->d_dew, rp->d_dew), 1e-5) << p;
        EXPECT_LT(rel(ro->h_bubble, rp->h_bubble), 1e-5) << p;
        EXPECT_LT(rel(ro->h_dew, rp->h_dew), 1e-5) << p;
        EXPECT_NEAR(oilRecord(ro).fracD, 1, 1e-12);
        EXPECT_NEAR(oilRecord(ro).fracH, 1, 1e-12);
        EXPECT_NEAR(oilRecord(ro).fracS, 1, 1e-12);
        const double T = rp->T_bubble;
        oil->setSaturationProperties_Txi(T, xi, ro.get());
        EXPECT_LT(rel(ro->p_bubble, p), 1e-7) << p;
        EXPECT_LT(rel(ro->p_dew, p), 1e-7) << p;
    }
}

TEST(ThomeStates, OnePhaseMixingRuleWithTheOilModel) {
    MessageCapture quiet;
    HelmholtzSolver pure("R134A", "VEDUR", "", 1, nullptr);
    auto rp = record(pure, 1);
    for (double xi0 : {0.01, 0.05, 0.2}) {
        auto oil = thome(xi0);
        const double xi[2] = {xi0, 1 - xi0};
        auto r = oilRecordWith(*oil, xi0);
        for (const PT& s : onePhasePoints(*oil, xi0)) {
            oil->setState_pTxi(s.p, s.T, xi, r.get());
            if (!(r->d > 0)) {
                ADD_FAILURE() << "no state at " << s.p << " " << s.T;
                continue;
            }
            // The refrigerant at its own (p, T), the oil from its liquid model.
            pure.setState_pTxi(s.p, s.T, nullptr, rp.get());
            const PureLiquidCalculation* o = oil->oil;
            const double rhoOil = o->rho(o, s.T);
            const double hOil = o->h(o, s.T) + oil->oilEnthalpyOffset;
            const double sOil = o->s(o, s.T) + oil->oilEntropyOffset -
                                (s.p - oil->oilReferencePressure) * o->drhodT(o, s.T) / (rhoOil * rhoOil);
            EXPECT_LT(rel(1 / r->d, xi0 / rhoOil + (1 - xi0) / rp->d), 1e-9) << s.p << " " << s.T;
            EXPECT_LT(rel(r->h, xi0 * hOil + (1 - xi0) * rp->h), 1e-9) << s.p << " " << s.T;
            EXPECT_NEAR(r->s, xi0 * sOil + (1 - xi0) * rp->s, 1e-6) << s.p << " " << s.T;
            // gamma = kappa rho w^2.
            EXPECT_LT(rel(r->gamma, r->kappa * r->d * r->w * r->w), 1e-9) << s.p << " " << s.T;
        }
    }
}

TEST(ThomeStates, DensityDerivativesMatchCentralDifferences) {
    MessageCapture quiet;
    for (double xi0 : {0.0, 0.05, 0.2}) {
        auto oil = thome(xi0);
        const double xi[2] = {xi0, 1 - xi0};
        for (const PT& s : onePhasePoints(*oil, xi0)) {
            auto r = oilRecordWith(*oil, xi0);
            oil->setState_pTxi(s.p, s.T, xi, r.get());
            const double drhodh = r->drhodh_pxi, drhodp = r->drhodp_hxi;
            // Density and enthalpy over T at constant p and over p at
            // constant T from independent (p, T) states.
            auto at = [&](double p, double T, double* d, double* h) {
                auto q = oilRecordWith(*oil, xi0);
                oil->setState_pTxi(p, T, xi, q.get());
                *d = q->d;
                *h = q->h;
            };
            const double dT = 1e-3, dp = 1e-4 * s.p;
            double d1, h1, d2, h2, d3, h3, d4, h4;
            at(s.p, s.T + dT, &d1, &h1);
            at(s.p, s.T - dT, &d2, &h2);
            at(s.p + dp, s.T, &d3, &h3);
            at(s.p - dp, s.T, &d4, &h4);
            const double rhoT = (d1 - d2) / (2 * dT), hT = (h1 - h2) / (2 * dT);
            const double rhoP = (d3 - d4) / (2 * dp), hP = (h3 - h4) / (2 * dp);
            const double fdDrhodh = rhoT / hT;
            const double fdDrhodp = rhoP - fdDrhodh * hP;
            EXPECT_LT(rel(drhodh, fdDrhodh), 1e-5) << xi0 << " " << s.p << " " << s.T;
            EXPECT_LT(rel(drhodp, fdDrhodp), 1e-4) << xi0 << " " << s.p << " " << s.T;
            EXPECT_LT(rel(r->cp, hT), 1e-5) << xi0 << " " << s.p << " " << s.T;
        }
    }
}

TEST(ThomeStates, DensityFromPressureAndTemperature) {
    auto oil = thome(0.05);
    auto r = oilRecordWith(*oil, 0.05);
    {
        MessageCapture capture;
        const double xi[2] = {0.05, 0.95};
        oil->compute1PProperties_pTxi(0, 300, xi, r.get());
        EXPECT_TRUE(capture.contains("Pressure p=0 <= 0"));
        EXPECT_EQ(r->d, -1);
        EXPECT_EQ(r->h, -1);
        EXPECT_EQ(r->s, -1);
    }
    MessageCapture quiet;
    // Between the refrigerant's saturation temperature at p and the
    // mixture's bubble temperature the liquid branch is searched.
    const double p = 5e5;
    StatePointData bubble, dew;
    oil->satTable->SetSaturationProperties_p(p, &bubble, &dew, nullptr);
    const double T = bubble.T + 2;
    double liquid = kUnset, vapour = kUnset;
    oil->rho(T, p, T + 1, &liquid, r.get());
    oil->rho(T, p, T - 1, &vapour, r.get());
    EXPECT_GT(liquid, 0.9 * bubble.d);
    EXPECT_LT(liquid, bubble.d);
    EXPECT_GT(vapour, 0.8 * dew.d);
    EXPECT_LT(vapour, dew.d);
    // Both are roots of the equation of state at (p, T).
    for (double d : {liquid, vapour}) {
        double pEOS = 0;
        oil->eos->getState(d, T, &pEOS, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NEAR(pEOS, p, 1e-6 * p);
    }
    // A mixture density beyond what the oil alone fills is refused.
    {
        MessageCapture capture;
        const double xi[2] = {0.05, 0.95};
        const double rhoOil = oil->oil->rho(oil->oil, 300);
        oil->compute1PProperties_dTxi(rhoOil / 0.05 * 1.01, 300, xi, r.get());
        EXPECT_EQ(r->p, -1);
        EXPECT_EQ(r->h, -1);
        EXPECT_FALSE(capture.texts().empty());
    }
}

TEST(ThomeStates, SaturationAtPressure) {
    MessageCapture quiet;
    for (double xi0 : {0.01, 0.05, 0.2}) {
        auto oil = thome(xi0);
        const double xi[2] = {xi0, 1 - xi0};
        auto r = oilRecordWith(*oil, xi0);
        RefrigerantOilProperties& o = oilRecord(r);
        // (At low pressures and little oil the published correlation puts
        // the dew point below the bubble point; not tested here.)
        for (double p : {2e5, 6e5, 1.2e6, 2.5e6}) {
            oil->setSaturationProperties_pxi(p, xi, r.get());
            StatePointData bubble, dew;
            oil->satTable->SetSaturationProperties_p(p, &bubble, &dew, nullptr);
            EXPECT_GE(r->T_bubble, bubble.T - 0.01) << xi0 << " " << p;
            EXPECT_GT(r->T_dew, r->T_bubble + 0.5) << xi0 << " " << p;
            // The bubble temperature is the curve's at q = 0, the dew
            // temperature at q = 1 - xi, with the solver's own line and r.
            double A, B;
            oil->setAB(p, &A, &B, r.get());
            EXPECT_NEAR(r->T_bubble, oilSatTemperature_pq(3, p, xi0, o.reductionFactor, 0.99, 0, A, B,
                                                          oil->defaultProperties->pc, oil->satCurveFactorA,
                                                          oil->satCurveFactorB),
                        1e-9);
            // Matched densities: vapour at (p, T_dew), liquid at (p, T_bubble).
            for (int k : {0, 3}) {
                const double T = k == 0 ? r->T_bubble : r->T_dew;
                double pEOS = 0;
                oil->eos->getState(o.matchedDensity[k], T, &pEOS, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
                EXPECT_NEAR(pEOS, p, 1e-6 * p) << xi0 << " " << p << " " << k;
            }
            EXPECT_GT(o.matchedDensity[0], 0.8 * bubble.d);
            EXPECT_LT(o.matchedDensity[3], dew.d);
            // The bubble block is the one-phase mixture at T_bubble.
            auto q = oilRecordWith(*oil, xi0);
            oil->compute1PProperties_dTxi(r->d_bubble, r->T_bubble, xi, q.get());
            EXPECT_NEAR(q->p, p, 1e-6 * p);
            EXPECT_NEAR(q->h, r->h_bubble, 1e-6);
        }
    }
}

TEST(ThomeStates, SaturationNearTheTopAndAboveTheCriticalPressure) {
    MessageCapture quiet;
    auto oil = thome(0.05);
    const double xi[2] = {0.05, 0.95};
    auto r = oilRecordWith(*oil, 0.05);
    RefrigerantOilProperties& o = oilRecord(r);
    const double pTop = oil->satTable->CricondenbarState.p;
    // Within one bar below the table's top the oil is faded out: no glide,
    // the saturated densities stay unmatched.
    const double p = pTop - 5e4;
    oil->setSaturationProperties_pxi(p, xi, r.get());
    StatePointData bubble, dew;
    oil->satTable->SetSaturationProperties_p(p, &bubble, &dew, nullptr);
    EXPECT_EQ(o.reductionFactor, 0);
    EXPECT_EQ(r->T_bubble, r->T_dew);
    EXPECT_EQ(o.matchedDensity[0], bubble.d);
    EXPECT_EQ(o.matchedDensity[3], dew.d);
    // At and above the critical pressure both blocks hold the critical point.
    for (double pc : {r->pc, r->pc * 1.5}) {
        oil->setSaturationProperties_pxi(pc, xi, r.get());
        EXPECT_EQ(r->T_bubble, r->Tc);
        EXPECT_EQ(r->T_dew, r->Tc);
        EXPECT_EQ(r->d_bubble, r->dc);
        EXPECT_EQ(r->h_dew, r->hc);
    }
}

TEST(ThomeStates, SaturationAtTemperature) {
    MessageCapture quiet;
    for (double xi0 : {0.01, 0.2}) {
        auto oil = thome(xi0);
        const double xi[2] = {xi0, 1 - xi0};
        auto used = oilRecordWith(*oil, xi0);
        oil->setSaturationProperties_pxi(1e6, xi, used.get());
        for (double T : {250.0, 280.0, 320.0, 350.0}) {
            auto fresh = oilRecordWith(*oil, xi0);
            oil->computeSaturationProperties_Txi(T, xi, fresh.get());
            oil->computeSaturationProperties_Txi(T, xi, used.get());
            EXPECT_NEAR(fresh->p_bubble, used->p_bubble, 1e-6 * fresh->p_bubble) << T;
            EXPECT_NEAR(fresh->p_dew, used->p_dew, 1e-6 * fresh->p_dew) << T;
            EXPECT_NEAR(fresh->d_bubble, used->d_bubble, 1e-6 * fresh->d_bubble) << T;
            EXPECT_LT(fresh->p_dew, fresh->p_bubble) << T;
            // The residual vanishes at both pressures.
            OilSolverUserData u(2);
            u.xi[0] = xi0;
            u.T = T;
            EXPECT_NEAR(oil->temperatureResiduum(&u, fresh->p_bubble), 0, 1e-6) << T;
            u.q = 1 - xi0;
            EXPECT_NEAR(oil->temperatureResiduum(&u, fresh->p_dew), 0, 1e-6) << T;
            // The pressure form at p_bubble gives back T as bubble temperature.
            auto back = oilRecordWith(*oil, xi0);
            oil->computeSaturationProperties_pxi(fresh->p_bubble, xi, back.get());
            EXPECT_NEAR(back->T_bubble, T, 1e-6) << T;
        }
    }
}

}  // namespace test_refoil_thome_states
