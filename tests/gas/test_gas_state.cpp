// Full gas states: partial pressures, mist and ice, entropy, density, the
// inversions from (p, h), (p, s) and (p, d), and the exact derivatives
// against central differences of the state functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "gas/GasState.h"
#include "support/MessageCapture.h"

namespace test_gas_state {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

constexpr double kRu = 8.314472;

// One full state on a fresh object, from (p, T) or (p, h), with the caller's
// nc-1 mass fractions.
struct Evaluator {
    GasModel* m;
    bool derivatives = false;
    ObjectPtr fresh() const {
        ObjectPtr o = object(m);
        o->computeDerivatives = derivatives;
        return o;
    }
    ObjectPtr pT(double p, double T, const std::vector<double>& xi) const {
        ObjectPtr o = fresh();
        m->setState_pTxi(xi.empty() ? nullptr : xi.data(), o.get(), m, p, T);
        return o;
    }
    ObjectPtr ph(double p, double h, const std::vector<double>& xi) const {
        ObjectPtr o = fresh();
        m->setState_phxi(xi.empty() ? nullptr : xi.data(), o.get(), m, p, h);
        return o;
    }
};

double central(const std::function<double(double)>& f, double x, double step) {
    return (f(x + step) - f(x - step)) / (2 * step);
}

// Relative to the reference, or to scale when the reference is smaller.
void expectRelative(double value, double reference, double tolerance, const char* what, double scale = 1e-12) {
    EXPECT_NEAR(value, reference, tolerance * std::max(std::fabs(reference), scale)) << what;
}

// A medium: name, condensing index and the caller's nc-1 mass fractions.
struct MediumCase {
    const char* name;
    int ci;
    std::vector<double> xi;
};

struct StateCase {
    const char* name;
    int condensingIndex;
    std::vector<double> xi;
    double T;
    bool saturated;
};

const std::vector<StateCase>& stateTable() {
    static const std::vector<StateCase> table = {
        {"DRYAIR", 0, {}, 300, false},
        {"MOISTAIR", 1, {0.002}, 300, false},
        {"MOISTAIR", 1, {0.05}, 300, true},   // mist
        {"MOISTAIR", 1, {0.01}, 260, true},   // ice
        {"DRYAIR|SIMPLEWATER|ASH", 2, {0.7, 0.2}, 320, true},
        {"DRYAIR|SIMPLEWATER|ASH", 2, {0.7, 0.2}, 350, false},
        {"DRYAIR|SIMPLEWATER|NASA.N2", 2, {0.5, 0.03}, 300, true},
        {"DRYAIR|SIMPLEWATER|NASA.N2", 2, {0.5, 0.005}, 300, false},
    };
    return table;
}

}  // namespace

TEST(GasState, FirstDerivativesAgainstDifferences) {
    MessageCapture capture;
    for (const StateCase& c : stateTable()) {
        SCOPED_TRACE(std::string(c.name) + " T=" + std::to_string(c.T));
        ModelPtr m = model(c.name, c.condensingIndex, c.xi);
        ASSERT_TRUE(m);
        const Evaluator e{m.get()};
        const double p = kP;
        ObjectPtr o = e.pT(p, c.T, c.xi);
        ASSERT_EQ(o->cacheLevel, 3);
        EXPECT_EQ(o->humRatio > o->humRatio_s, c.saturated);
        const double h = o->h;
        const double dT = 1e-3, dp = 1, dh = 5, dxi = 1e-6;
        auto dAtT = [&](double T) { return e.pT(p, T, c.xi)->d; };
        auto dAtP = [&](double pp) { return e.pT(pp, c.T, c.xi)->d; };
        auto hAtP = [&](double pp) { return e.pT(pp, c.T, c.xi)->h; };
        auto dAtH = [&](double hh) { return e.ph(p, hh, c.xi)->d; };
        auto dAtPh = [&](double pp) { return e.ph(pp, h, c.xi)->d; };
        auto TAtH = [&](double hh) { return e.ph(p, hh, c.xi)->T; };
        expectRelative(o->drhodT_pxi, central(dAtT, c.T, dT), 1e-6, "drhodT_pxi");
        expectRelative(o->drhodp_Txi, central(dAtP, p, dp), 1e-6, "drhodp_Txi");
        expectRelative(o->drhodh_pxi, central(dAtH, h, dh), 1e-6, "drhodh_pxi");
        expectRelative(o->drhodp_hxi, central(dAtPh, p, dp), 1e-6, "drhodp_hxi");
        expectRelative(o->dTdh_pxi, central(TAtH, h, dh), 1e-6, "dTdh_pxi");
        if (c.saturated)
            expectRelative(o->dhdp_Txi, central(hAtP, p, dp), 1e-5, "dhdp_Txi");
        else
            EXPECT_EQ(o->dhdp_Txi, 0);

        // Composition: entry i moves xi_i with the last component taking up
        // the change; the enthalpy and temperature arrays hold the derivative
        // of xi_i alone, so their differences to the last entry are compared.
        const int last = m->nc - 1;
        for (int i = 0; i < last; ++i) {
            SCOPED_TRACE(i);
            auto moved = [&](double value) {
                std::vector<double> xi = c.xi;
                xi[i] = value;
                return xi;
            };
            const double x0 = c.xi[i];
            expectRelative(o->drhodxi_pTxi[i], central([&](double v) { return e.pT(p, c.T, moved(v))->d; }, x0, dxi),
                           1e-6, "drhodxi_pTxi", o->d);
            expectRelative(o->drhodxi_phxi[i], central([&](double v) { return e.ph(p, h, moved(v))->d; }, x0, dxi),
                           1e-6, "drhodxi_phxi", o->d);
            expectRelative(o->dhdxi_pTxi[i] - o->dhdxi_pTxi[last],
                           central([&](double v) { return e.pT(p, c.T, moved(v))->h; }, x0, dxi), 1e-6, "dhdxi_pTxi");
            expectRelative(o->dTdxi_phxi[i] - o->dTdxi_phxi[last],
                           central([&](double v) { return e.ph(p, h, moved(v))->T; }, x0, dxi), 1e-5, "dTdxi_phxi");
        }
    }
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
}

TEST(GasState, SecondDerivativesAgainstDifferences) {
    // The closed forms hold for the gas without condensate or solids; the
    // components need their heat-capacity slopes.
    const StateCase cases[] = {
        {"DRYAIR", 0, {}, 300, false},
        {"DRYAIR", 0, {}, 450, false},
        {"SIMPLEWATER|DRYAIR", 1, {0.002}, 300, false},
        {"SIMPLEWATER|DRYAIR", 1, {0.1}, 400, false},
    };
    MessageCapture capture;
    for (const StateCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " T=" + std::to_string(c.T));
        ModelPtr m = model(c.name, c.condensingIndex, c.xi);
        ASSERT_TRUE(m);
        Evaluator e{m.get()};
        e.derivatives = true;
        const double p = kP;
        ObjectPtr o = e.pT(p, c.T, c.xi);
        const double h = o->h;
        expectRelative(o->d2rhodh2_pxi, central([&](double hh) { return e.ph(p, hh, c.xi)->drhodh_pxi; }, h, 5),
                       1e-6, "d2rhodh2_pxi");
        expectRelative(o->d2rhodhdp_xi, central([&](double pp) { return e.ph(pp, h, c.xi)->drhodh_pxi; }, p, 1),
                       1e-6, "d2rhodhdp_xi");
        expectRelative(o->d2rhodp2_hxi, central([&](double pp) { return e.ph(pp, h, c.xi)->drhodp_hxi; }, p, 1),
                       1e-6, "d2rhodp2_hxi");
    }
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
}

TEST(GasState, MistIceAndTheFreezingPoint) {
    ModelPtr m = model("MOISTAIR", 1, {0.05});
    ASSERT_TRUE(m);
    const PureGasCalculation* water = m->pureGases[0];
    const double Rw = kRu / 0.0180153, Ra = kRu / 0.028960195053988155;
    for (double T : {300.0, 260.0}) {
        SCOPED_TRACE(T);
        const double xi = 0.03;
        ObjectPtr o = object(m.get());
        const double xiv[] = {xi};
        m->setState_pTxi(xiv, o.get(), m.get(), kP, T);
        const double ps = simpleWaterPressure(T);
        const double x = xi / (1 - xi), x_s = (Ra / Rw) * ps / (kP - ps);
        ASSERT_GT(x, x_s);
        const double vapour = x_s * (1 - xi), condensate = xi - vapour;
        EXPECT_NEAR(o->phi, 100, 1e-9);
        EXPECT_NEAR(o->xi_vapour, vapour, 1e-12);
        EXPECT_NEAR(o->p_i[0], ps, 1e-9 * ps);
        EXPECT_NEAR(o->p_i[0] + o->p_i[1], kP, 1e-8);
        EXPECT_EQ(o->fractionSolid, T < 273.15 ? 1 : 0);
        const double v = T / kP * (Ra * (1 - xi) + Rw * vapour) + condensate / water->densityLiquid(water, T);
        EXPECT_NEAR(1 / o->d, v, 1e-12 * v);
    }
    // Exactly at the freezing point: the sublimation enthalpy, and a flat T(h).
    ObjectPtr o = object(m.get());
    const double xiv[] = {0.02};
    m->setState_pTxi(xiv, o.get(), m.get(), kP, 273.15);
    const double ps = simpleWaterPressure(273.15);
    const double x = 0.02 / 0.98, x_s = (Ra / Rw) * ps / (kP - ps);
    const double mixed = 0.02 * water->specificEnthalpy(water, 273.15) +
                         0.98 * m->pureGases[1]->specificEnthalpy(m->pureGases[1], 273.15);
    EXPECT_NEAR(o->h, mixed - (x - x_s) * water->enthalpyOfDesublimation(water, 273.15) / (1 + x), 1e-6);
    EXPECT_EQ(o->dTdh_pxi, 0);
    EXPECT_EQ(o->fractionSolid, 1);
}

TEST(GasState, EntropyOfMixturesAndItsSlope) {
    ModelPtr m = model("NASA.N2|NASA.O2|NASA.AR", 0, {0.755, 0.232});
    ASSERT_TRUE(m);
    ObjectPtr o = object(m.get());
    const std::vector<double> xi = {0.755, 0.232, 0.013};
    for (double T : {250.0, 300.0, 800.0}) {
        for (double p : {2e4, 1e5, 3e6}) {
            m->setState_pTxi(xi.data(), o.get(), m.get(), p, T);
            double s = 0, R = 0, moles = 0;
            for (int i = 0; i < 3; ++i) moles += xi[i] / m->M_i[i];
            for (int i = 0; i < 3; ++i) {
                const PureGasCalculation* g = m->pureGases[i];
                R += xi[i] * kRu / m->M_i[i];
                s += xi[i] * g->specificEntropy(g, p, T);
            }
            for (int i = 0; i < 3; ++i) {
                const double y = xi[i] / m->M_i[i] / moles;
                s -= R * y * std::log(y);
            }
            EXPECT_NEAR(o->s, s, 1e-9 * std::fabs(s)) << T << " " << p;
        }
    }
    // Unsaturated simple moist air: (ds/dT)_p = cp / T.
    ModelPtr moist = model("SIMPLEMOISTAIR", 1, {0.005});
    ASSERT_TRUE(moist);
    const Evaluator e{moist.get()};
    for (double T : {290.0, 320.0, 400.0}) {
        ObjectPtr state = e.pT(kP, T, {0.005});
        ASSERT_LT(state->humRatio, state->humRatio_s);
        const double slope = central([&](double t) { return e.pT(kP, t, {0.005})->s; }, T, 1e-3);
        EXPECT_NEAR(slope, state->cp / T, 1e-7 * slope) << T;
    }
}

TEST(GasState, RoundTripsFromEntropyAndDensity) {
    MessageCapture capture;
    const MediumCase cases[] = {
        {"DRYAIR", 0, {}},
        {"MOISTAIR", 1, {0.002}},
        {"MOISTAIR", 1, {0.05}},
        {"SIMPLEMOISTAIR", 1, {0.0005}},
        {"DRYAIR|SIMPLEWATER|NASA.N2", 2, {0.5, 0.01}},
    };
    for (const MediumCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.xi.empty() ? "" : " " + std::to_string(c.xi[0])));
        ModelPtr m = model(c.name, c.ci, c.xi);
        ASSERT_TRUE(m);
        const double* xi = c.xi.empty() ? nullptr : c.xi.data();
        std::vector<double> temperatures;
        const double low = std::max(m->T_min, 200.0) + 0.5, high = std::min(m->T_max, 900.0) - 0.5;
        for (int k = 0; k <= 40; ++k) temperatures.push_back(low + (high - low) * k / 40);
        for (double t : {272.9, 273.1, 273.2, 273.4}) temperatures.push_back(t);
        std::shuffle(temperatures.begin(), temperatures.end(), std::mt19937(7));
        ObjectPtr shared = object(m.get());
        for (double T : temperatures) {
            SCOPED_TRACE(T);
            ObjectPtr reference = object(m.get());
            m->setState_pTxi(xi, reference.get(), m.get(), kP, T);
            const double s = reference->s, d = reference->d;
            const bool saturated = reference->humRatio > reference->humRatio_s;
            ObjectPtr fresh = object(m.get());
            for (GasCache* o : {shared.get(), fresh.get()}) {
                m->setState_psxi(xi, o, m.get(), kP, s);
                EXPECT_NEAR(o->T, T, 1e-9 * T);
                EXPECT_EQ(o->s, s);
                EXPECT_EQ(o->cacheLevel, 3);
                if (!saturated) {  // (p, d) is refused for saturated states
                    m->setState_pdxi(xi, o, m.get(), kP, d);
                    EXPECT_NEAR(o->T, T, 1e-9 * T);
                }
            }
        }
    }
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
}

TEST(GasState, FreezingBandFromEntropy) {
    ModelPtr m = model("MOISTAIR", 1, {0.02});
    ASSERT_TRUE(m);
    const PureGasCalculation* water = m->pureGases[0];
    const double Tf = 273.15, xiv[] = {0.02};
    ObjectPtr ice = object(m.get());
    m->setState_pTxi(xiv, ice.get(), m.get(), kP, Tf);
    const double s_ice = ice->s, h_ice = ice->h;
    // The liquid end from the published pressure and the record's enthalpies.
    const double Rw = kRu / 0.0180153, Ra = kRu / 0.028960195053988155;
    const double ps = simpleWaterPressure(Tf);
    const double condensate = 0.02 - (Ra / Rw) * ps / (kP - ps) * 0.98;
    const double melt = water->enthalpyOfDesublimation(water, Tf) - water->enthalpyOfVaporization(water, Tf);
    const double s_liquid = s_ice + melt / Tf * condensate, h_liquid = h_ice + melt * condensate;
    for (double fraction : {0.1, 0.5, 0.9}) {
        SCOPED_TRACE(fraction);
        ObjectPtr o = object(m.get());
        m->setState_psxi(xiv, o.get(), m.get(), kP, s_liquid + (s_ice - s_liquid) * fraction);
        EXPECT_EQ(o->T, Tf);
        EXPECT_NEAR(o->fractionSolid, fraction, 1e-9);
        const double h = h_liquid + (h_ice - h_liquid) * fraction;
        EXPECT_NEAR(o->h, h, 1e-6);
        // The same state from (p, h).
        ObjectPtr viaH = object(m.get());
        m->setState_phxi(xiv, viaH.get(), m.get(), kP, h);
        EXPECT_EQ(viaH->T, Tf);
        EXPECT_NEAR(viaH->fractionSolid, fraction, 1e-9);
        EXPECT_NEAR(viaH->s, o->s, 1e-9 * std::fabs(o->s));
    }
}

TEST(GasState, LimitsAndRefusedInputs) {
    ModelPtr m = model("MOISTAIR", 1, {0.01});
    ASSERT_TRUE(m);
    const double xi[] = {0.01};
    {
        MessageCapture capture;
        ObjectPtr o = object(m.get());
        m->setState_pTxi(xi, o.get(), m.get(), kP, 300);
        const double T = o->T, d = o->d;
        for (GasSlot_xi_ab setter : {m->setState_pTxi, m->setState_phxi, m->setState_psxi, m->setState_pdxi}) {
            setter(xi, o.get(), m.get(), 0, 250);
            setter(xi, o.get(), m.get(), -3, 250);
        }
        EXPECT_EQ(capture.texts().size(), 8u);
        EXPECT_TRUE(capture.contains("negative pressure (p=-3.000000)! Stopping property calculation!\n"));
        EXPECT_EQ(o->T, T);
        EXPECT_EQ(o->d, d);
        EXPECT_EQ(o->cacheLevel, 3);
    }
    {
        // p = 0 inside the full-state stage is limited.
        MessageCapture capture;
        ObjectPtr o = object(m.get());
        Gas_computeState_pTxi(xi, o.get(), m.get(), 0, 300);
        EXPECT_EQ(o->p, 1e-20);
        EXPECT_TRUE(capture.contains("p = 0 Pa is below 1e-20 Pa; the state is taken at 1e-20 Pa.\n"));
    }
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        for (GasSlot_xi_ab setter : {m->setState_pTxi, m->setState_phxi, m->setState_psxi, m->setState_pdxi}) {
            MessageCapture capture;
            ObjectPtr o = object(m.get());
            m->setState_pTxi(xi, o.get(), m.get(), kP, 300);
            setter(xi, o.get(), m.get(), kP, bad);
            EXPECT_EQ(capture.texts().size(), 1u);
            EXPECT_EQ(o->T, -1e300);
            EXPECT_EQ(o->d, -1e300);
            EXPECT_EQ(o->cacheLevel, 0);
        }
    }
    {
        // (p, d) of a supersaturated state is refused with -1e30.
        MessageCapture capture;
        ObjectPtr o = object(m.get());
        const double wet[] = {0.05};
        ObjectPtr reference = object(m.get());
        m->setState_pTxi(wet, reference.get(), m.get(), kP, 290);
        m->setState_pdxi(wet, o.get(), m.get(), kP, reference->d);
        EXPECT_EQ(o->T, -1e30);
        EXPECT_EQ(o->d, -1e30);
        EXPECT_EQ(o->p, -1e30);
        EXPECT_EQ(o->s, -1e30);
        EXPECT_TRUE(capture.contains("the gas would hold condensate (at T = "));
        EXPECT_TRUE(capture.contains("a state from pressure and density is given for a gas without condensate only. "
                                     "No result is computed.\n"));
    }
    {
        // Only the condensing component: a message and still a finite state.
        MessageCapture capture;
        ObjectPtr o = object(m.get());
        const double pure[] = {1};
        m->setState_pTxi(pure, o.get(), m.get(), 1000, 350);
        EXPECT_TRUE(capture.contains("only condensing component in mixture is not allowed"));
        EXPECT_TRUE(std::isfinite(o->d) && o->d > 0);
        // Below the saturation pressure nothing can condense.
        EXPECT_EQ(o->humRatio_s, 1e300);
        EXPECT_EQ(o->xi_s, 1);
    }
    {
        // Temperatures beyond the range: the data extrapolated while they
        // stay a stable state (T kept), beyond that refused with a message.
        MessageCapture capture;
        ObjectPtr o = object(m.get());
        m->setState_pTxi(xi, o.get(), m.get(), kP, 900);
        EXPECT_EQ(o->T, 900);
        EXPECT_FALSE(o->stateRefused);
        const double s900 = o->s;
        ObjectPtr back = object(m.get());
        m->setState_psxi(xi, back.get(), m.get(), kP, s900);
        EXPECT_NEAR(back->T, 900, 1e-9 * 900);
        EXPECT_TRUE(capture.contains("Gas_computeState_psxi (mediumPointerID=" +
                                     std::to_string(back->mediumPointerID) + "): s = "));
        EXPECT_TRUE(capture.contains("T lies beyond the range, where the component data are extrapolated."));
        m->setState_psxi(xi, o.get(), m.get(), kP, 1e6);
        EXPECT_TRUE(o->stateRefused);
        EXPECT_TRUE(capture.contains("s = 1000000 J/(kg K) lies above "));
        o->stateRefused = false;
        m->setState_psxi(xi, o.get(), m.get(), kP, -1e6);
        EXPECT_TRUE(o->stateRefused);
        EXPECT_TRUE(capture.contains("s = -1000000 J/(kg K) lies below "));
        EXPECT_TRUE(capture.contains("No result is computed."));
    }
}

// The four moist-air models over their whole range, mist and ice included:
// (p, T) on one object gives h and s, which a fresh object turns back into
// T. Temperatures on a logarithmic grid from T_min + 0.5 K and around the
// freezing point.
TEST(GasState, MoistAirInversionsOverTheWholeRange) {
    MessageCapture capture;
    for (const char* name : {"MOISTAIR", "VDI4670.MOISTAIR", "VOVODEZO.MOISTAIR", "SIMPLEMOISTAIR"}) {
        SCOPED_TRACE(name);
        ModelPtr m = model(name, 1, {0.01});
        ASSERT_TRUE(m);
        std::vector<double> temperatures;
        const double low = m->T_min + 0.5, high = m->T_max;
        for (int k = 0; k <= 60; ++k) temperatures.push_back(low * std::pow(high / low, k / 60.0));
        for (double dT : {-1.0, -1e-3, 0.0, 1e-3, 1.0}) temperatures.push_back(m->T_freeze + dT);
        double worst = 0;
        ObjectPtr shared = object(m.get());
        for (double xi_w : {0.0, 0.005, 0.02, 0.05, 0.1, 0.2}) {
            const double xi[] = {xi_w};
            for (double p : {1e4, 1e5, 1e6}) {
                for (double T : temperatures) {
                    SCOPED_TRACE("xi_w=" + std::to_string(xi_w) + " p=" + std::to_string(p) +
                                 " T=" + std::to_string(T));
                    m->setState_pTxi(xi, shared.get(), m.get(), p, T);
                    ASSERT_EQ(shared->T, T);
                    const double h = shared->h, s = shared->s, fraction = shared->fractionSolid;
                    const bool condensate = shared->humRatio > shared->humRatio_s;
                    ObjectPtr fromH = object(m.get()), fromS = object(m.get());
                    m->setState_phxi(xi, fromH.get(), m.get(), p, h);
                    m->setState_psxi(xi, fromS.get(), m.get(), p, s);
                    for (const GasCache* o : {fromH.get(), fromS.get()}) {
                        SCOPED_TRACE(o == fromH.get() ? "from h" : "from s");
                        EXPECT_NEAR(o->T, T, 1e-6);
                        worst = std::max(worst, std::fabs(o->T - T));
                        if (T == m->T_freeze && condensate) {
                            EXPECT_NEAR(o->fractionSolid, fraction, 1e-9);
                        }
                    }
                }
            }
        }
        std::printf("%s: T_min %.6g K, largest round-trip error %.3g K\n", name, m->T_min, worst);
    }
    EXPECT_EQ(capture.count("h_min"), 0);
    EXPECT_EQ(capture.count("sMin"), 0);
    EXPECT_EQ(capture.count("h_max"), 0);
    EXPECT_EQ(capture.count("sMax"), 0);

    // The enthalpy of a new user's state.
    ModelPtr simple = model("SIMPLEMOISTAIR", 1, {0.2});
    ObjectPtr o = object(simple.get());
    const double xi[] = {0.2};
    simple->setState_phxi(xi, o.get(), simple.get(), 1e5, 88825.65);
    EXPECT_NEAR(o->T, 300, 1e-4);
}

// The (p, h) search over random states of every kind of medium: the answer
// meets the search's tolerance on the enthalpy of an independent (p, T) state,
// and it is the same bits on a fresh object, on one object in shuffled order
// and after an unrelated state.
TEST(GasState, TemperatureFromEnthalpyMeetsTheToleranceWhateverCameBefore) {
    MessageCapture capture;
    const MediumCase cases[] = {
        {"DRYAIR", 0, {}},
        {"MOISTAIR", 1, {0.008}},
        {"MOISTAIR", 1, {0.15}},
        {"VDI4670.MOISTAIR", 1, {0.03}},
        {"VOVODEZO.MOISTAIR", 1, {0.002}},
        {"SIMPLEMOISTAIR", 1, {0.01}},
        {"NASA.N2|NASA.O2|NASA.H2O", 3, {0.7, 0.2}},
        {"NASA.N2|NASA.CO2", 0, {0.85}},
        {"DRYAIR|SIMPLEWATER|ASH", 2, {0.7, 0.2}},
        {"DRYAIR|SIMPLEWATER|NASA.N2", 2, {0.5, 0.03}},
    };
    std::mt19937 random(86);
    // The search also stops at a relative step of 1e-14 and with a residual
    // of the mixture's own slope; over this sweep the largest error was 9.6
    // times the bound below with a start on the straight line between the
    // range ends and 8.9 with the node start (both N2/O2/H2O).
    constexpr double kTimesTolerance = 30;
    for (const MediumCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.xi.empty() ? "" : " " + std::to_string(c.xi[0])));
        ModelPtr m = model(c.name, c.ci, c.xi);
        ASSERT_TRUE(m);
        const double* xi = c.xi.empty() ? nullptr : c.xi.data();
        // Random states over the range (log-uniform T) and near its ends and
        // the freezing point, at three pressures.
        std::vector<std::pair<double, double>> states;
        std::uniform_real_distribution<double> unit(0, 1);
        const double low = m->T_min * (1 + 1e-9), high = m->T_max * (1 - 1e-9);
        std::vector<double> temperatures = {low, low + 0.3, high - 0.3, high};
        if (m->T_freeze > low) temperatures.insert(temperatures.end(), {m->T_freeze - 0.2, m->T_freeze + 0.2});
        for (int k = 0; k < 60; ++k) temperatures.push_back(low * std::pow(high / low, unit(random)));
        for (double T : temperatures)
            for (double p : {2e4, 101325.0, 3e6}) states.emplace_back(p, T);
        std::shuffle(states.begin(), states.end(), random);
        ObjectPtr shared = object(m.get()), warm = object(m.get());
        double worst = 0;
        for (const auto& [p, T] : states) {
            SCOPED_TRACE("p=" + std::to_string(p) + " T=" + std::to_string(T));
            ObjectPtr reference = object(m.get());
            m->setState_pTxi(xi, reference.get(), m.get(), p, T);
            const double h = reference->h;
            ObjectPtr fresh = object(m.get());
            m->setState_phxi(xi, fresh.get(), m.get(), p, h);
            m->setState_phxi(xi, shared.get(), m.get(), p, h);
            // An unrelated state first: the other end of the range.
            m->setState_pTxi(xi, warm.get(), m.get(), p, T < 0.5 * (low + high) ? high : low);
            m->setState_phxi(xi, warm.get(), m.get(), p, h);
            EXPECT_EQ(shared->T, fresh->T);
            EXPECT_EQ(warm->T, fresh->T);
            EXPECT_EQ(shared->h, h);
            const double found = fresh->T;
            if (found == m->T_freeze) continue;  // within the freezing band: T_freeze for a range of h
            ObjectPtr check = object(m.get());
            m->setState_pTxi(xi, check.get(), m.get(), p, found);
            // The search stops at a residual of tolF (|h| + 1) or at a relative
            // step of 1e-14 (about cp T 1e-14 of enthalpy), then takes one more
            // Newton step.
            const double tolerance = m->newtonTolF * (std::fabs(h) + 1) + 1e-14 * reference->cp * T;
            worst = std::max(worst, std::fabs(check->h - h) / tolerance);
            EXPECT_LE(std::fabs(check->h - h), kTimesTolerance * tolerance) << "T found " << found;
            EXPECT_NEAR(found, T, 1e-6);
        }
        std::printf("%s: largest enthalpy error %.3g times the tolerance\n", c.name, worst);
    }
    // (Correlations of the condensing component beyond their own range warn.)
    EXPECT_EQ(capture.count("h_min"), 0);
    EXPECT_EQ(capture.count("h_max"), 0);
}

}  // namespace test_gas_state
