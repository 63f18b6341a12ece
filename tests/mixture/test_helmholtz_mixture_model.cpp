// Free-energy model of the water-ammonia mixture: published check values,
// the pure-fluid limits, the evaluation cache, thermodynamic identities by
// central differences, fugacities and the fugacity-based bubble points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "helmholtz/HelmholtzEquationOfState.h"
#include "mixture/HelmholtzMixture.h"
#include "mixture/ReducedPowers.h"

namespace test_helmholtz_mixture_model {

using Vedur::HelmholtzMixture::CHelmholtzMixture;

namespace {

constexpr double kMw = 18.015268e-3;  // kg/mol
constexpr double kMa = 17.03026e-3;

// One model for the whole program: building it computes the ammonia
// saturation table.
CHelmholtzMixture& model() {
    static std::unique_ptr<CHelmholtzMixture> m(new CHelmholtzMixture("WATERAMMONIA", nullptr));
    return *m;
}

// Mass fractions (entry 1 water, entry 2 ammonia) from the ammonia mole fraction.
struct Composition {
    double x[3];
    explicit Composition(double yAmmonia) {
        const double mw = (1 - yAmmonia) * kMw, ma = yAmmonia * kMa;
        x[0] = 0;
        x[1] = mw / (mw + ma);
        x[2] = ma / (mw + ma);
    }
};

double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

}  // namespace

TEST(HelmholtzMixtureModel, ChecksFromTheIapwsGuideline) {
    // IAPWS G4-01 (2001), Table 6: T/K, ammonia mole fraction, rho/(mol/dm3),
    // p/MPa, cv/(J/(mol K)), w/(m/s).
    const double rows[][6] = {
        {600, 0.1, 35.0, 32.1221333, 53.3159544, 883.925596}, {600, 0.1, 4.0, 12.7721090, 52.7644553, 471.762394},
        {500, 0.5, 32.0, 21.3208159, 58.0077346, 830.295833}, {500, 0.5, 1.0, 3.6423080, 36.8228098, 510.258362},
        {400, 0.9, 30.0, 22.2830797, 51.8072415, 895.748711}, {400, 0.9, 0.5, 1.5499708, 32.9703870, 478.608147},
    };
    CHelmholtzMixture& m = model();
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "T " << r[0] << " x " << r[1] << " rho " << r[2]);
        Composition c(r[1]);
        const double M = (1 - r[1]) * kMw + r[1] * kMa;
        const double rho = r[2] * 1e3 * M;
        EXPECT_LT(rel(m.p(r[0], rho, c.x) / 1e6, r[3]), 1e-7);
        EXPECT_LT(rel(m.cv(r[0], rho, c.x) * M, r[4]), 1e-6);
        EXPECT_LT(rel(m.speedOfSound(r[0], rho, c.x), r[5]), 1e-7);
    }
}

TEST(HelmholtzMixtureModel, PureWaterFollowsIapws95WithTheMixtureGasConstant) {
    // IAPWS R6-95(2018) Table 7: T/K, rho/(kg/m3), p/MPa, cv/(kJ/(kg K)), w/(m/s).
    const double rows[][5] = {
        {300, 996.556, 0.0992418352, 4.13018112, 1501.51914}, {300, 1005.308, 20.0022515, 4.06798347, 1534.92501},
        {300, 1188.202, 700.004704, 3.4613558, 2443.57992},   {500, 0.435, 0.0999679423, 1.50817541, 548.314253},
        {500, 4.532, 0.999938125, 1.66991025, 535.739001},    {500, 838.025, 10.0003858, 3.22106219, 1271.28441},
        {500, 1084.564, 700.000405, 3.07437693, 2412.00877},  {647, 358.0, 22.0384756, 6.18315728, 252.145078},
        {900, 0.241, 0.100062559, 1.75890657, 724.027147},    {900, 52.615, 20.000069, 1.93510526, 698.445674},
        {900, 870.769, 700.000006, 2.6642235, 2019.33608},
    };
    const double scale = 8.314471 / 8.314371357587;
    const double water[3] = {0, 1, 0};
    CHelmholtzMixture& m = model();
    EXPECT_DOUBLE_EQ(m.Tcn(water), 647.096);
    EXPECT_NEAR(m.rhoc(water), 322.0, 1e-9);
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "T " << r[0] << " rho " << r[1]);
        EXPECT_LT(rel(m.p(r[0], r[1], water) / 1e6, r[2] * scale), 1e-8);
        EXPECT_LT(rel(m.cv(r[0], r[1], water) / 1e3, r[3] * scale), 1e-8);
        const double w = m.speedOfSound(r[0], r[1], water);
        EXPECT_LT(rel(w * w, r[4] * r[4] * scale), 2e-8);
    }
}

// Pure ammonia is the database equation; h and s differ from the equation's
// raw zero by the constants of the reference state (u = s = 0 for the
// saturated liquid at the triple point).
TEST(HelmholtzMixtureModel, PureAmmoniaFollowsTheDatabaseEquation) {
    Vedur::Helmholtz::HelmholtzEquationOfState eos("AMMONIA", "", false, 300, nullptr);
    ASSERT_TRUE(eos.valid());
    const double ammonia[3] = {0, 0, 1};
    CHelmholtzMixture& m = model();
    EXPECT_DOUBLE_EQ(m.Tcn(ammonia), eos.coefficients.SelectedEOS->ReducingParameterForTemperature);
    double h0, s0;
    eos.getState(1.0, 300.0, nullptr, &h0, &s0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const double dh = m.h(300.0, 1.0, ammonia) - h0, ds = m.s(300.0, 1.0, ammonia) - s0;
    EXPECT_GT(std::fabs(dh), 1e5) << "the raw zero of the equation is not the reference state";
    for (double T : {220.0, 300.0, 405.0, 500.0, 650.0})
        for (double d : {0.05, 3.0, 60.0, 235.0, 500.0, 690.0}) {
            SCOPED_TRACE(testing::Message() << "T " << T << " d " << d);
            double p, h, s, cp, cv, beta, kappa;
            eos.getState(d, T, &p, &h, &s, &cp, &beta, &kappa, nullptr, nullptr, nullptr, &cv, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr);
            EXPECT_LT(rel(m.p(T, d, ammonia), p), 1e-12);
            EXPECT_LT(std::fabs(m.h(T, d, ammonia) - h - dh), 1e-9 * (std::fabs(h) + std::fabs(dh) + 1e3));
            EXPECT_LT(std::fabs(m.s(T, d, ammonia) - s - ds), 1e-9 * (std::fabs(s) + std::fabs(ds) + 10));
            EXPECT_LT(rel(m.cp(T, d, ammonia), cp), 1e-11);
            EXPECT_LT(rel(m.cv(T, d, ammonia), cv), 1e-11);
            EXPECT_LT(rel(m.beta(T, d, ammonia), beta), 1e-11);
            EXPECT_LT(rel(m.kappa(T, d, ammonia), kappa), 1e-11);
        }
}

TEST(HelmholtzMixtureModel, EvaluatesOncePerStateAndAgainForANewComposition) {
    CHelmholtzMixture& m = model();
    double x[3] = {0, 0.4, 0.6};
    m.p(350, 500, x);
    const long n = m.evaluationCount();
    m.h(350, 500, x);
    m.s(350, 500, x);
    m.cp(350, 500, x);
    m.speedOfSound(350, 500, x);
    EXPECT_EQ(m.evaluationCount(), n);
    const double p1 = m.p(350, 500, x);
    double y[3] = {0, 0.45, 0.55};
    const double p2 = m.p(350, 500, y);
    EXPECT_EQ(m.evaluationCount(), n + 1);
    EXPECT_NE(p1, p2);
    // Back to the first composition: recomputed, same value.
    EXPECT_EQ(m.p(350, 500, x), p1);
    EXPECT_EQ(m.evaluationCount(), n + 2);
}

TEST(HelmholtzMixtureModel, MassFractionsNotSummingToOneGiveMoleFractionsSummingToOne) {
    CHelmholtzMixture& m = model();
    double x[3] = {0, 0.3, 0.5}, y[3];
    m.Mole(x, y);
    EXPECT_NEAR(y[1] + y[2], 1.0, 1e-15);
    double back[3];
    m.Mass(y, back);
    EXPECT_NEAR(back[1] / back[2], 0.3 / 0.5, 1e-14);
}

TEST(HelmholtzMixtureModel, DerivedPropertiesAgreeWithCentralDifferences) {
    CHelmholtzMixture& m = model();
    struct State {
        double T, d, xw;
    } states[] = {{300, 850, 0.5}, {450, 15, 0.2}, {550, 500, 0.8}, {380, 3, 0.95}, {600, 200, 0.5}};
    for (const State& st : states) {
        SCOPED_TRACE(testing::Message() << "T " << st.T << " d " << st.d << " xi " << st.xw);
        const double x[3] = {0, st.xw, 1 - st.xw};
        const double T = st.T, d = st.d, dT = 1e-3 * T * 1e-2, dd = 1e-5 * d;
        auto P = [&](double t, double r) { return m.p(t, r, x); };
        auto H = [&](double t, double r) { return m.h(t, r, x); };
        const double pT = (P(T + dT, d) - P(T - dT, d)) / (2 * dT);
        const double pd = (P(T, d + dd) - P(T, d - dd)) / (2 * dd);
        const double hT = (H(T + dT, d) - H(T - dT, d)) / (2 * dT);
        const double hd = (H(T, d + dd) - H(T, d - dd)) / (2 * dd);
        const double cp = hT - hd * pT / pd;
        const double kappa = 1 / (d * pd);
        const double beta = pT / (d * pd);
        const double cv = hT - pT / d;  // du/dT at constant density
        const double w2 = pd + T * pT * pT / (d * d * cv);
        EXPECT_LT(rel(m.cp(T, d, x), cp), 1e-6);
        EXPECT_LT(rel(m.cv(T, d, x), cv), 1e-6);
        EXPECT_LT(rel(m.kappa(T, d, x), kappa), 1e-6);
        EXPECT_LT(rel(m.beta(T, d, x), beta), 1e-6);
        const double w = m.speedOfSound(T, d, x);
        EXPECT_LT(rel(w * w, w2), 1e-6);
        EXPECT_LT(rel(m.JouleThomsonCoefficient(T, d, x), (T * beta - 1) / (d * cp)), 1e-6);
        // s from the Gibbs relation: T ds = dh - dp / d along an isochore.
        const double sT = (m.s(T + dT, d, x) - m.s(T - dT, d, x)) / (2 * dT);
        EXPECT_LT(rel(T * sT, cv), 1e-6);
    }
}

// The composition slopes of p and h at constant T and density against
// differences of the model, one-sided at pure ammonia. Towards pure water the
// departure function goes with y^1.52 in the ammonia mole fraction y, so
// differences lose accuracy there; pure water's slopes are the limit of
// those just inside.
TEST(HelmholtzMixtureModel, CompositionSlopesAgreeWithDifferencesAtConstantTemperatureAndDensity) {
    CHelmholtzMixture& m = model();
    const double step = 1e-6;
    for (double T : {300.0, 420.0, 600.0}) {
        for (double d : {2.0, 30.0, 400.0, 900.0}) {
            double inside[2];
            m.compositionSlopes(T, d, std::vector<double>{0, 1 - 1e-10, 1e-10}.data(), &inside[0], &inside[1]);
            double end[2];
            m.compositionSlopes(T, d, std::vector<double>{0, 1, 0}.data(), &end[0], &end[1]);
            EXPECT_LT(rel(end[0], inside[0]), 1e-4) << T << " " << d;
            // (dh/dxi holds the difference of the pure ends' enthalpies,
            // which the reference states move; measured on their scale.)
            const double hScale = std::fabs(m.h(T, d, std::vector<double>{0, 1, 0}.data())) +
                                  std::fabs(m.h(T, d, std::vector<double>{0, 0, 1}.data()));
            EXPECT_LT(std::fabs(end[1] - inside[1]), 1e-4 * std::max(std::fabs(inside[1]), hScale)) << T << " " << d;
            for (double xw : {0.0, 1e-9, 0.1, 0.37, 0.5, 0.82, 0.999}) {
                SCOPED_TRACE(testing::Message() << "T " << T << " d " << d << " xi " << xw);
                const double x[3] = {0, xw, 1 - xw};
                double pXi, hXi;
                m.compositionSlopes(T, d, x, &pXi, &hXi);
                const double lo = std::max(0.0, xw - step), hi = std::min(1.0, xw + step);
                const double xl[3] = {0, lo, 1 - lo}, xh[3] = {0, hi, 1 - hi};
                // Central inside, one-sided (second order) at the ends.
                double pFd, hFd;
                if (hi - lo > 1.5 * step) {
                    pFd = (m.p(T, d, xh) - m.p(T, d, xl)) / (hi - lo);
                    hFd = (m.h(T, d, xh) - m.h(T, d, xl)) / (hi - lo);
                } else {
                    const double x1[3] = {0, xw + step, 1 - xw - step}, x2[3] = {0, xw + 2 * step, 1 - xw - 2 * step};
                    pFd = (-3 * m.p(T, d, x) + 4 * m.p(T, d, x1) - m.p(T, d, x2)) / (2 * step);
                    hFd = (-3 * m.h(T, d, x) + 4 * m.h(T, d, x1) - m.h(T, d, x2)) / (2 * step);
                }
                EXPECT_NEAR(pXi, pFd, 1e-6 * std::fabs(pFd) + 1e-9 * std::fabs(m.p(T, d, x)) / step);
                EXPECT_NEAR(hXi, hFd, 1e-6 * std::fabs(hFd) + 1e-9 * std::fabs(m.h(T, d, x)) / step);
            }
        }
    }
}

TEST(HelmholtzMixtureModel, ZeroTemperatureGivesZeroCompressibilityJouleThomsonAndSpeedOfSound) {
    CHelmholtzMixture& m = model();
    const double x[3] = {0, 0.5, 0.5};
    EXPECT_EQ(m.kappa(0, 500, x), 0.0);
    EXPECT_EQ(m.JouleThomsonCoefficient(0, 500, x), 0.0);
    EXPECT_EQ(m.speedOfSound(0, 500, x), 0.0);
}

TEST(HelmholtzMixtureModel, FugacityCoefficientsAreMoleNumberDerivativesOfTheResidualEnergy) {
    CHelmholtzMixture& m = model();
    const double R = 8.314471;
    struct State {
        double T, d, xw;
    } states[] = {{330, 820, 0.5}, {330, 6.5, 0.01}, {400, 600, 0.3}, {450, 20, 0.7}, {500, 300, 0.5}};
    for (const State& st : states) {
        SCOPED_TRACE(testing::Message() << "T " << st.T << " d " << st.d << " xi " << st.xw);
        const double x[3] = {0, st.xw, 1 - st.xw};
        double phi[3];
        m.Fugacity(st.T, st.d, x, phi);
        const double Z = m.p(st.T, st.d, x) / (st.d * m.Rs * st.T);
        // n Fr(T, V, n1, n2) with V the volume of one mole of the state.
        double y[3];
        m.Mole(x, y);
        const double V = m.MM(x) / st.d;
        auto nFr = [&](double n1, double n2) {
            double yy[3] = {0, n1 / (n1 + n2), n2 / (n1 + n2)}, xx[3];
            m.Mass(yy, xx);
            const double M = n1 * kMw + n2 * kMa;
            return (n1 + n2) * m.residualFreeEnergy(st.T, M / V, xx);
        };
        (void)R;
        const double e = 1e-6;
        const double d1 = (nFr(y[1] + e, y[2]) - nFr(y[1] - e, y[2])) / (2 * e);
        const double d2 = (nFr(y[1], y[2] + e) - nFr(y[1], y[2] - e)) / (2 * e);
        EXPECT_NEAR(std::log(phi[1]) + std::log(Z), d1, 1e-7 * (1 + std::fabs(d1)));
        EXPECT_NEAR(std::log(phi[2]) + std::log(Z), d2, 1e-7 * (1 + std::fabs(d2)));
    }
}

TEST(HelmholtzMixtureModel, FugacityCoefficientsSatisfyGibbsDuhemAtConstantTemperatureAndPressure) {
    CHelmholtzMixture& m = model();
    for (double T : {350.0, 450.0})
        for (double p : {2e5, 5e6})
            for (double xw : {0.2, 0.5, 0.8}) {
                SCOPED_TRACE(testing::Message() << "T " << T << " p " << p << " xi " << xw);
                const double h = 1e-5;
                double lnphi[2][3], y[2][3];
                for (int k = 0; k < 2; ++k) {
                    const double xk = xw + (k == 0 ? -h : h);
                    const double x[3] = {0, xk, 1 - xk};
                    double d = p > 1e6 ? 700.0 : 1.0;
                    m.rho(T, p, x, &d);
                    ASSERT_LT(rel(m.p(T, d, x), p), 1e-8);
                    double phi[3];
                    m.Fugacity(T, d, x, phi);
                    m.Mole(x, y[k]);
                    lnphi[k][1] = std::log(phi[1]);
                    lnphi[k][2] = std::log(phi[2]);
                }
                const double y1 = 0.5 * (y[0][1] + y[1][1]), y2 = 0.5 * (y[0][2] + y[1][2]);
                const double g1 = lnphi[1][1] - lnphi[0][1], g2 = lnphi[1][2] - lnphi[0][2];
                EXPECT_NEAR(y1 * g1 + y2 * g2, 0.0, 1e-4 * (std::fabs(g1) + std::fabs(g2)) + 1e-13);
            }
}

TEST(HelmholtzMixtureModel, BubblePointsFromEqualFugacities) {
    // Reference values from an independent extended-precision evaluation of
    // the same model: p/Pa, water mass fraction of the liquid, T/K, liquid
    // and incipient-vapour density (kg/m3), water mass fraction of the vapour.
    const double rows[][6] = {
        {1e6, 0.5, 335.71374, 785.9408, 6.567182, 0.0081442},
        {1e5, 0.7, 300.47495, 889.3185, 0.6897640, 0.0210995},
        {5e6, 0.3, 385.37554, 624.4459, 35.12991, 0.0125419},
    };
    CHelmholtzMixture& m = model();
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "p " << r[0] << " xi " << r[1]);
        const double x[3] = {0, r[1], 1 - r[1]};
        double dL = -1e300, dV = std::nan(""), xV[3];
        const double T = m.TBubble_xi(r[0], x, &dL, &dV, xV, nullptr);
        EXPECT_LT(rel(T, r[2]), 1e-6);
        EXPECT_LT(rel(dL, r[3]), 1e-6);
        EXPECT_LT(rel(dV, r[4]), 1e-6);
        EXPECT_LT(rel(xV[1], r[5]), 1e-5);
        // The result is an equilibrium: equal pressures and fugacities.
        EXPECT_LT(rel(m.p(T, dL, x), r[0]), 1e-6);
        EXPECT_LT(rel(m.p(T, dV, xV), r[0]), 1e-6);
        double K[3];
        m.Fugacity_(T, dL, dV, x, xV, K);
        double yL[3], yV[3];
        m.Mole(x, yL);
        m.Mole(xV, yV);
        EXPECT_NEAR(yL[1] * K[1], yV[1], 1e-8);
        EXPECT_NEAR(yL[2] * K[2], yV[2], 1e-8);

        // The bubble pressure at that temperature is the pressure again.
        double dL2 = -1e300, dV2 = -1e300, xV2[3];
        const double p = m.pBubble_xi(T, x, &dL2, &dV2, xV2, nullptr);
        EXPECT_LT(rel(p, r[0]), 1e-5);

    }
}

TEST(HelmholtzMixtureModel, SaturatedDensitySearchesStartAndStayWithinThePureFluidBounds) {
    CHelmholtzMixture& m = model();
    const double p = 1e6;
    double Tsat[2];
    m.GetTSat(p, Tsat, nullptr);
    EXPECT_NEAR(Tsat[0], 453.03, 0.05);  // water at 1 MPa
    EXPECT_NEAR(Tsat[1], 298.05, 0.05);  // ammonia at 1 MPa
    const double x[3] = {0, 0.5, 0.5};
    // Ordinary roots from the pure-fluid start values.
    double dL = -1e300;
    m.rhoBubble(335.7, p, x, &dL, nullptr);
    EXPECT_LT(rel(m.p(335.7, dL, x), p), 1e-6);
    EXPECT_GT(dL, 700);
    double dV = -1e300;
    const double xv[3] = {0, 0.01, 0.99};
    m.rhoDew(335.7, p, xv, &dV, nullptr);
    EXPECT_LT(rel(m.p(335.7, dV, xv), p), 1e-6);
    EXPECT_LT(dV, 10);
    // A hot gas has no liquid root: the liquid search ends on its lower
    // bound, 0.7 times the smaller pure liquid density (ammonia, ~600).
    double dLgas = -1e300;
    m.rhoBubble(700, p, x, &dLgas, nullptr);
    EXPECT_GT(dLgas, 0.7 * 590);
    EXPECT_LT(dLgas, 0.7 * 620);
    // A cold liquid: the vapour search never leaves its bounds, at most 1.2
    // times the larger pure vapour density (water ~5.1, ammonia ~7.8).
    for (double T : {250.0, 280.0, 300.0}) {
        double dVliq = -1e300;
        m.rhoDew(T, p, x, &dVliq, nullptr);
        EXPECT_LE(dVliq, 1.2 * 8.0);
        EXPECT_GE(dVliq, 0.1);
    }
}


namespace {

// Water mole fraction of a composition given as mass fractions.
double waterMole(CHelmholtzMixture& m, const double* x) {
    double y[3];
    m.Mole(x, y);
    return y[1];
}

}  // namespace

TEST(HelmholtzMixtureModel, FlashSplitsBalanceMassAndEqualiseFugacitiesAcrossTheDome) {
    CHelmholtzMixture& m = model();
    // The state of a first attempt that missed the split: 360 K, 1 MPa, 0.5.
    struct Case {
        double p, xi, t;  // t: position between bubble (0) and dew (1) temperature
    };
    const Case cases[] = {{1e6, 0.5, -1}, {1e5, 0.3, 0.1}, {1e5, 0.8, 0.5}, {1e6, 0.2, 0.9},
                          {1e6, 0.8, 0.3}, {5e6, 0.5, 0.5}, {5e6, 0.9, 0.05}, {2e6, 0.05, 0.95}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p " << c.p << " xi " << c.xi << " t " << c.t);
        const double x[3] = {0, c.xi, 1 - c.xi};
        double dL = -1e300, dV = -1e300, xo[3];
        const double Tb = m.TBubble_xi(c.p, x, &dL, &dV, xo, nullptr);
        dL = dV = -1e300;
        const double Td = m.TDew_xi(c.p, x, &dL, &dV, xo, nullptr);
        ASSERT_LT(Tb, Td);
        const double T = c.t < 0 ? 360.0 : Tb + c.t * (Td - Tb);
        ASSERT_GT(T, Tb);
        ASSERT_LT(T, Td);
        double q, xiL[3], xiV[3];
        dL = dV = NAN;
        ASSERT_EQ(m.flash(c.p, T, x, &q, xiL, xiV, &dL, &dV, nullptr), q);
        EXPECT_GT(q, 0);
        EXPECT_LT(q, 1);
        // The liquid is richer in water than the feed, the vapour poorer.
        EXPECT_GT(xiL[1], c.xi);
        EXPECT_LT(xiV[1], c.xi);
        EXPECT_NEAR(xiL[1] + xiL[2], 1, 1e-14);
        // Mass balance of water.
        EXPECT_NEAR((1 - q) * xiL[1] + q * xiV[1], c.xi, 1e-10);
        // Both phases at p, with equal fugacities of both components.
        EXPECT_LT(rel(m.p(T, dL, xiL), c.p), 1e-9);
        EXPECT_LT(rel(m.p(T, dV, xiV), c.p), 1e-9);
        EXPECT_GT(dL, 5 * dV);
        double K[3], yL[3], yV[3];
        m.Fugacity_(T, dL, dV, xiL, xiV, K);
        m.Mole(xiL, yL);
        m.Mole(xiV, yV);
        for (int i = 1; i <= 2; ++i) EXPECT_LT(rel(yL[i] * K[i], yV[i]), 1e-9) << "component " << i;
    }
}

TEST(HelmholtzMixtureModel, FlashEndsOnTheBubbleAndDewPointsOfTheSameModel) {
    CHelmholtzMixture& m = model();
    for (double xi : {0.3, 0.7}) {
        for (double T : {330.0, 420.0}) {
            SCOPED_TRACE(testing::Message() << "xi " << xi << " T " << T);
            const double x[3] = {0, xi, 1 - xi};
            double dL = -1e300, dV = -1e300, xVb[3], xLd[3];
            const double pb = m.pBubble_xi(T, x, &dL, &dV, xVb, nullptr);
            const double dVb = dV;
            dL = dV = -1e300;
            const double pd = m.pDew_xi(T, x, &dL, &dV, xLd, nullptr);
            const double dLd = dL;
            ASSERT_GT(pb, pd);
            double q, xiL[3], xiV[3];
            // Just inside the bubble line: almost no vapour, and that vapour
            // is the incipient vapour of the bubble point.
            dL = dV = -1e300;
            m.flash(pb * (1 - 1e-7), T, x, &q, xiL, xiV, &dL, &dV, nullptr);
            EXPECT_GE(q, 0);
            EXPECT_LT(q, 1e-4);
            EXPECT_NEAR(xiV[1], xVb[1], 1e-5);
            EXPECT_LT(rel(dV, dVb), 1e-4);
            // Just inside the dew line: almost all vapour.
            dL = dV = -1e300;
            m.flash(pd * (1 + 1e-7), T, x, &q, xiL, xiV, &dL, &dV, nullptr);
            EXPECT_LE(q, 1);
            EXPECT_GT(q, 1 - 1e-4);
            EXPECT_NEAR(xiL[1], xLd[1], 1e-5);
            EXPECT_LT(rel(dL, dLd), 1e-4);
            // At the bubble and dew pressures themselves: vapour fraction 0 and 1.
            dL = dV = -1e300;
            EXPECT_NEAR(m.flash(pb, T, x, &q, xiL, xiV, &dL, &dV, nullptr), 0, 1e-6);
            dL = dV = -1e300;
            EXPECT_NEAR(m.flash(pd, T, x, &q, xiL, xiV, &dL, &dV, nullptr), 1, 1e-6);
            // The vapour fraction falls with pressure across the dome.
            double qPrev = 1.0 + 1e-12;
            for (int k = 1; k < 6; ++k) {
                const double p = pd * std::pow(pb / pd, k / 6.0);
                dL = dV = -1e300;
                m.flash(p, T, x, &q, xiL, xiV, &dL, &dV, nullptr);
                EXPECT_LT(q, qPrev) << "p " << p;
                qPrev = q;
            }
        }
    }
}

TEST(HelmholtzMixtureModel, FlashOutsideTheDomeGivesOnePhaseAndRefusesBadInput) {
    CHelmholtzMixture& m = model();
    const double p = 1e6, x[3] = {0, 0.5, 0.5};
    double q, xiL[3], xiV[3], dL = -1e300, dV = -1e300;
    // Liquid well below the bubble temperature (335.7 K), vapour well above
    // the dew temperature (about 440 K).
    EXPECT_EQ(m.flash(p, 300, x, &q, xiL, xiV, &dL, &dV, nullptr), 0);
    EXPECT_EQ(xiL[1], 0.5);
    EXPECT_LT(rel(m.p(300, dL, x), p), 1e-9);
    EXPECT_GT(dL, 700);
    EXPECT_EQ(dV, -1);
    dL = dV = -1e300;
    EXPECT_EQ(m.flash(p, 480, x, &q, xiL, xiV, &dL, &dV, nullptr), 1);
    EXPECT_EQ(xiV[1], 0.5);
    EXPECT_LT(rel(m.p(480, dV, x), p), 1e-9);
    EXPECT_LT(dV, 10);
    EXPECT_EQ(dL, -1);
    // Pure fluids have no dome: either side of the saturation temperature.
    const double water[3] = {0, 1, 0};
    EXPECT_EQ(m.flash(p, 450, water, &q, xiL, xiV, &dL, &dV, nullptr), 0);
    EXPECT_EQ(m.flash(p, 456, water, &q, xiL, xiV, &dL, &dV, nullptr), 1);
    EXPECT_NEAR(waterMole(m, xiV), 1, 0);
    // Unusable input: -1 everywhere.
    const double bad[][3] = {{NAN, 350, 0.5}, {-1e5, 350, 0.5}, {1e6, 0, 0.5}, {1e6, INFINITY, 0.5},
                             {1e6, 350, 1.5}, {1e6, 350, NAN}};
    for (const auto& b : bad) {
        const double xb[3] = {0, b[2], 1 - b[2]};
        EXPECT_EQ(m.flash(b[0], b[1], xb, &q, xiL, xiV, &dL, &dV, nullptr), -1);
        EXPECT_EQ(q, -1);
        EXPECT_EQ(xiL[1], -1);
        EXPECT_EQ(dV, -1);
    }
}

TEST(HelmholtzMixtureModel, DewPointsAreEquilibriaBetweenThePureSaturationTemperatures) {
    CHelmholtzMixture& m = model();
    // Dew temperatures and dew pressures over a grid, including states
    // whose first searches ended below the bubble point (1 MPa, 0.5) or at a
    // negative pressure (420 K, above the critical temperature of ammonia).
    for (double p : {1e5, 1e6, 5e6}) {
        double Tsat[2];
        m.GetTSat(p, Tsat, nullptr);
        for (double xi : {0.05, 0.5, 0.95}) {
            SCOPED_TRACE(testing::Message() << "p " << p << " xi " << xi);
            const double x[3] = {0, xi, 1 - xi};
            double dL = -1e300, dV = -1e300, xL[3], xV[3];
            const double Tb = m.TBubble_xi(p, x, &dL, &dV, xV, nullptr);
            dL = dV = -1e300;
            const double Td = m.TDew_xi(p, x, &dL, &dV, xL, nullptr);
            EXPECT_GT(Tb, Tsat[1]);
            EXPECT_GT(Td, Tb);
            EXPECT_LT(Td, Tsat[0]);
            EXPECT_GT(xL[1], xi);
            EXPECT_LT(rel(m.p(Td, dL, xL), p), 1e-8);
            EXPECT_LT(rel(m.p(Td, dV, x), p), 1e-8);
            double K[3], yL[3], yV[3];
            m.Fugacity_(Td, dL, dV, xL, x, K);
            m.Mole(xL, yL);
            m.Mole(x, yV);
            for (int i = 1; i <= 2; ++i) EXPECT_LT(rel(yL[i] * K[i], yV[i]), 1e-8);
        }
    }
    for (double T : {330.0, 420.0}) {
        for (double xi : {0.3, 0.7}) {
            SCOPED_TRACE(testing::Message() << "T " << T << " xi " << xi);
            const double x[3] = {0, xi, 1 - xi};
            double psat[2];
            m.GetpSat(T, psat, nullptr);
            double dL = -1e300, dV = -1e300, xo[3];
            const double pb = m.pBubble_xi(T, x, &dL, &dV, xo, nullptr);
            EXPECT_LT(rel(m.p(T, dL, x), pb), 1e-8);
            EXPECT_LT(rel(m.p(T, dV, xo), pb), 1e-8);
            dL = dV = -1e300;
            const double pd = m.pDew_xi(T, x, &dL, &dV, xo, nullptr);
            EXPECT_GT(pd, psat[0]);
            EXPECT_GT(pb, pd);
            EXPECT_LT(rel(m.p(T, dL, xo), pd), 1e-8);
            EXPECT_LT(rel(m.p(T, dV, x), pd), 1e-8);
        }
    }
}

namespace {

// The magnitude of the terms behind each of the six values of a pure
// residual part at (delta, tau): the sums of their absolute values (the
// scale of the rounding in any evaluation of the sums).
Vedur::Helmholtz::FreeEnergyPart termMagnitudes(const Vedur::Helmholtz::HelmholtzEquationOfState& eos, double delta,
                                                double tau) {
    const Vedur::Helmholtz::EquationOfStateCoefficients& set = *eos.coefficients.SelectedEOS;
    Vedur::Helmholtz::FreeEnergyPart m;
    const auto add = [&](double V, double ft, double fd, double ftt, double fdd, double fdt) {
        m.a += std::fabs(V);
        m.a_tau += std::fabs(V * ft);
        m.a_delta += std::fabs(V * fd);
        m.a_tautau += std::fabs(V * ftt);
        m.a_deltadelta += std::fabs(V * fdd);
        m.a_deltatau += std::fabs(V * fdt);
    };
    for (int i = 0; i < set.RealPart.N2; ++i) {
        const double t = set.RealPart.t[i], d = set.RealPart.d[i], e = set.RealPart.e[i];
        const double de = e > 0 ? std::pow(delta, e) : 0;
        const double V = set.RealPart.a[i] * std::pow(tau, t) * std::pow(delta, d) * std::exp(-de);
        const double kd = d - e * de;
        add(V, t / tau, kd / delta, t * (t - 1) / (tau * tau),
            (d * (d - 1) - e * de * (e + 2 * d - 1 - e * de)) / (delta * delta), t * kd / (tau * delta));
    }
    const Vedur::Helmholtz::CriticalPartCoefficients& c = set.CriticalPart;
    for (int i = 0; i < c.N1; ++i) {
        const double dd = delta - c.Epsilon[i], dt = tau - c.Gamma[i];
        const double G = c.n[i] * std::pow(tau, c.t[i]) * std::pow(delta, c.d[i]) *
                         std::exp(c.Alpha[i] * dd * dd + c.Beta[i] * dt * dt);
        const double Q = c.d[i] / delta + 2 * c.Alpha[i] * dd, P = c.t[i] / tau + 2 * c.Beta[i] * dt;
        add(G, P, Q, std::fabs(2 * c.Beta[i]) + P * P + std::fabs(c.t[i]) / (tau * tau),
            std::fabs(2 * c.Alpha[i]) + Q * Q + std::fabs(c.d[i]) / (delta * delta), P * Q);
    }
    const Vedur::Helmholtz::FreeEnergyPart n = eos.nonAnalyticPart(delta, tau);
    add(1, 0, 0, 0, 0, 0);  // and a floor of 1 for every value
    m.a += std::fabs(n.a);
    m.a_tau += std::fabs(n.a_tau) + 1;
    m.a_delta += std::fabs(n.a_delta) + 1;
    m.a_tautau += std::fabs(n.a_tautau) + 1;
    m.a_deltadelta += std::fabs(n.a_deltadelta) + 1;
    m.a_deltatau += std::fabs(n.a_deltatau) + 1;
    return m;
}

}  // namespace

// The terms of the pure residual parts from shared powers of delta and tau
// give what each equation's own term-by-term evaluation gives, to rounding
// (1e-13 of the magnitude of the terms): across the fluid range, next to
// water's critical point (where its non-analytic terms count) and far from
// it (where they are left out).
TEST(HelmholtzMixtureModel, PureResidualTermsEqualTheEquationsOwnEvaluation) {
    using Vedur::Helmholtz::FreeEnergyPart;
    using Vedur::Helmholtz::HelmholtzEquationOfState;
    using Vedur::HelmholtzMixture::PureResidualTerms;
    using Vedur::HelmholtzMixture::ReducedPowers;
    for (const char* name : {"WATER", "AMMONIA"}) {
        SCOPED_TRACE(name);
        HelmholtzEquationOfState eos(name, "", false, 300, nullptr);
        ASSERT_TRUE(eos.valid());
        ReducedPowers powers;
        PureResidualTerms terms(eos, powers);
        ASSERT_TRUE(powers.usable());
        std::vector<std::pair<double, double>> states;
        for (double delta = 1e-4; delta < 4; delta *= 1.6)
            for (double tau = 0.3; tau < 3.2; tau *= 1.12) states.push_back({delta, tau});
        for (double delta = 0.8; delta < 1.2; delta += 0.021)
            for (double tau = 0.97; tau < 1.03; tau += 0.0031) states.push_back({delta, tau});
        states.push_back({1.0, 1.0});
        double worst = 0;
        for (const auto& [delta, tau] : states) {
            powers.at(delta, tau);
            const FreeEnergyPart fast = terms.at(powers, delta, tau), own = eos.residualPart(delta, tau);
            const FreeEnergyPart scale = termMagnitudes(eos, delta, tau);
            const double values[6][3] = {{fast.a, own.a, scale.a},
                                         {fast.a_tau, own.a_tau, scale.a_tau},
                                         {fast.a_delta, own.a_delta, scale.a_delta},
                                         {fast.a_tautau, own.a_tautau, scale.a_tautau},
                                         {fast.a_deltadelta, own.a_deltadelta, scale.a_deltadelta},
                                         {fast.a_deltatau, own.a_deltatau, scale.a_deltatau}};
            for (const auto& v : values) {
                const double difference = std::fabs(v[0] - v[1]) / v[2];
                worst = std::max(worst, difference);
                EXPECT_LT(difference, 1e-13) << "delta " << delta << " tau " << tau;
            }
        }
        std::printf("%s: largest difference of the residual part %.1e of its terms\n", name, worst);
    }
}

// The model from shared powers against the model with every term through
// an exponential of its own, at stable states (liquid and vapour along
// isobars, the critical points of the compositions): properties,
// composition slopes and fugacity coefficients, to 1e-10 of their scale
// (they differ by rounding only: at most some 2e-11, in cold liquid water,
// whose terms reach some 1e4 and cancel).
TEST(HelmholtzMixtureModel, SharedPowersGiveTheValuesOfTheTermByTermEvaluation) {
    CHelmholtzMixture& m = model();
    struct Values {
        double v[12];
    };
    const auto valuesAt = [&](double T, double d, const double* x) {
        Values out;
        double dp, dh, phi[3];
        m.compositionSlopes(T, d, x, &dp, &dh);
        m.Fugacity(T, d, x, phi);
        const double list[12] = {m.p(T, d, x),     m.h(T, d, x),     m.s(T, d, x),    m.cp(T, d, x),
                                 m.cv(T, d, x),    m.beta(T, d, x),  m.kappa(T, d, x), m.speedOfSound(T, d, x),
                                 dp,               dh,               phi[1],          phi[2]};
        std::copy(list, list + 12, out.v);
        return out;
    };
    // The natural scale of each value, that of its rounding in any
    // evaluation: the ideal-gas pressure for p (the residual part cancels
    // most of it in a liquid), R T for enthalpies, R for entropies and heat
    // capacities, 1/T for beta, and for the fugacity coefficients their
    // size over the compressibility factor Z they are divided by.
    const auto scaleOf = [](int k, double T, double d, const Values& v) {
        const double R = 8.314471 / 0.0175;
        const double Z = v.v[0] / (d * R * T);
        switch (k) {
        case 0: case 8: return d * R * T;
        case 1: case 9: return R * T;
        case 2: case 3: case 4: return R;
        case 5: return 1 / T;
        case 10: case 11: return std::fabs(v.v[k]) / std::min(std::fabs(Z), 1.0);
        default: return std::fabs(v.v[k]);
        }
    };
    double worst = 0;
    int states = 0;
    for (double yAmmonia : {0.0, 0.05, 0.3, 0.5, 0.8, 0.97, 1.0}) {
        Composition c(yAmmonia);
        std::vector<std::pair<double, double>> Td = {{m.Tcn(c.x), m.rhoc(c.x)}};
        for (double T : {230.0, 280.0, 350.0, 420.0, 500.0, 600.0, 700.0})
            for (double p : {1e4, 1e5, 1e6, 5e6, 2e7})
                for (bool liquid : {true, false}) {
                    const double d = m.phaseDensity(liquid, T, p, c.x);
                    if (d > 0) Td.push_back({T, d});
                }
        for (const auto& [T, d] : Td) {
            SCOPED_TRACE(testing::Message() << "y " << yAmmonia << " T " << T << " d " << d);
            const Values fast = valuesAt(T, d, c.x);
            m.useReferenceEvaluation(true);
            const Values reference = valuesAt(T, d, c.x);
            m.useReferenceEvaluation(false);
            ++states;
            for (int k = 0; k < 12; ++k) {
                const double difference = std::fabs(fast.v[k] - reference.v[k]) / scaleOf(k, T, d, reference);
                worst = std::max(worst, difference);
                EXPECT_LT(difference, 1e-10) << k;
            }
        }
    }
    EXPECT_GT(states, 300);
    std::printf("%d states: largest difference of the model's values %.1e\n", states, worst);
}

}  // namespace test_helmholtz_mixture_model
