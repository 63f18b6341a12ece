// A cubic N2/CO2 mixture at pressures below the triple-point pressure of
// CO2, where the component estimates of the dew search lie far from the dew
// point: the dew temperature against the independent fugacity-equality
// reference (CubicEnvelopeReference.h, the solver's own constants), and the
// one-phase gas at 1 bar against the ideal-gas limit, on fresh objects and
// on one object in shuffled order after states at higher pressures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "CubicEnvelopeReference.h"
#include "cubic/PRSolver.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_pr_low_pressure {

using zelmo_test::MessageCapture;

namespace {

const char* const kMedium = "VOVODEZO.NITROGEN|VOVODEZO.CARBON_DIOXIDE";

struct Probe {
    Probe() {
        const double xi[1] = {0.7};
        object = Vedur_VLEFluid_createExternalObject(kMedium, 0, xi, 2, "probe");
        record = static_cast<Vedur::RefrigerantProperties*>(object);
        solver = object ? dynamic_cast<Vedur::PRSolver*>(record->vleFluidSolver()) : nullptr;
    }
    ~Probe() { Vedur_VLEFluid_destroyExternalObject(object); }
    void* object = nullptr;
    Vedur::RefrigerantProperties* record = nullptr;
    Vedur::PRSolver* solver = nullptr;
};

struct Case {
    double xi, p;  // mass fraction of N2, Pa
    double T = 0;  // reference dew temperature
};

}  // namespace

TEST(CubicLowPressure, DewTemperatureBelowTheTriplePressureOfAComponentMatchesTheReference) {
    MessageCapture capture;
    Probe probe;
    ASSERT_NE(probe.solver, nullptr);
    Vedur::PRSolver& s = *probe.solver;
    // The pair's interaction parameter as the solver uses it.
    Vedur_VLEFluidObjectFunctions_density_pTxi(2e6, 300, nullptr, probe.object);
    const double kij = static_cast<Vedur::PRProperties*>(probe.record)->cache.kij[0][1];
    const envelope_reference::Mixture reference = envelope_reference::binaryPR(
        {s.Tc_c[0], s.pc_c[0], s.omega[0]}, {s.Tc_c[1], s.pc_c[1], s.omega[1]}, s.R, kij);
    std::vector<Case> cases;
    for (double xi : {0.5, 0.7, 0.9})
        for (double p : {3e4, 1e5, 2e5, 4e5}) {
            Case c{xi, p};
            const double n0 = xi / s.M_c[0], n1 = (1 - xi) / s.M_c[1];
            const double z[2] = {n0 / (n0 + n1), n1 / (n0 + n1)};
            for (const envelope_reference::SaturationPoint& point : reference.saturationPoints(z, p, 0.5 * p))
                if (!point.bubble) c.T = point.T;
            ASSERT_GT(c.T, 0) << "reference has no dew point at xi=" << xi << " p=" << p;
            cases.push_back(c);
        }
    std::vector<Case> shuffled = cases;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(86));
    const double start[1] = {0.3};
    void* shared = Vedur_VLEFluid_createExternalObject(kMedium, 0, start, 2, "shuffled");
    // An unrelated state first: the searches start warm from it.
    Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(2e6, start, shared);
    for (bool fresh : {true, false})
        for (const Case& c : fresh ? cases : shuffled) {
            const double xi[1] = {c.xi};
            void* o = fresh ? Vedur_VLEFluid_createExternalObject(kMedium, 0, xi, 2, "fresh") : shared;
            capture.clear();
            const double T = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(c.p, xi, o);
            EXPECT_NEAR(T, c.T, 1e-6) << (fresh ? "fresh" : "shuffled") << " xi=" << c.xi << " p=" << c.p;
            EXPECT_EQ(capture.count("failed"), 0) << "xi=" << c.xi << " p=" << c.p;
            if (fresh) Vedur_VLEFluid_destroyExternalObject(o);
        }
    Vedur_VLEFluid_destroyExternalObject(shared);
}

// Above the dew point at 1 bar the mixture is a gas whose density lies
// within the cubic's second-virial deviation of p M / (R T).
TEST(CubicLowPressure, GasAtOneBarIsNearlyIdeal) {
    MessageCapture capture;
    Probe probe;
    ASSERT_NE(probe.solver, nullptr);
    const double xi[1] = {0.7};
    const double M = 1 / (0.7 / probe.solver->M_c[0] + 0.3 / probe.solver->M_c[1]);
    std::vector<double> temperatures = {170, 200, 250, 300, 400, 600, 1000, 2000};
    std::shuffle(temperatures.begin(), temperatures.end(), std::mt19937(7));
    void* shared = Vedur_VLEFluid_createExternalObject(kMedium, 0, xi, 2, "shared");
    Vedur_VLEFluidObjectFunctions_density_pTxi(3e6, 220, xi, shared);  // unrelated earlier state
    for (double T : temperatures)
        for (bool fresh : {true, false}) {
            void* o = fresh ? Vedur_VLEFluid_createExternalObject(kMedium, 0, xi, 2, "fresh") : shared;
            capture.clear();
            const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, T, xi, o);
            const double ideal = 1e5 * M / (probe.solver->R * T);
            EXPECT_NEAR(d / ideal, 1, 1e-2) << "T=" << T << (fresh ? " fresh" : " shared");
            EXPECT_EQ(capture.count("failed") + capture.count("No state"), 0) << "T=" << T;
            if (fresh) Vedur_VLEFluid_destroyExternalObject(o);
        }
    Vedur_VLEFluid_destroyExternalObject(shared);
}

// Far above the critical pressure: the compressed one-phase density tends to
// the co-volume limit M / b (never 0, never a non-finite value) up to the
// highest pressure a state may have, beyond which none is given (its h would
// be p v to rounding, no function of T), and the bubble and dew members give
// the critical point's values with a warning.
TEST(CubicHighPressure, DensityTendsToTheCoVolumeLimitAndSaturationWarns) {
    MessageCapture capture;
    Probe probe;
    ASSERT_NE(probe.solver, nullptr);
    const double xi[1] = {0.7};
    // The co-volume limit from the component constants (Peng-Robinson b_i
    // = 0.0778 R Tc / pc, linear mixing in mole fractions).
    const Vedur::PRSolver& s = *probe.solver;
    const double n0 = 0.7 / s.M_c[0], n1 = 0.3 / s.M_c[1];
    const double b = (n0 * 0.07780 * s.R * s.Tc_c[0] / s.pc_c[0] + n1 * 0.07780 * s.R * s.Tc_c[1] / s.pc_c[1]) /
                     (n0 + n1);
    const double limit = 1 / ((n0 + n1) * b);
    // Up to the highest pressure a state may have (10000 times the largest
    // critical pressure, 7.38 MPa of carbon dioxide) the density rises
    // towards the limit; beyond it no state is given.
    double previous = 0;
    for (double p : {1e9, 1e10, 5e10, 7e10, 1e12, 1e20, 1e300}) {
        void* o = Vedur_VLEFluid_createExternalObject(kMedium, 0, xi, 2, "fresh");
        capture.clear();
        const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(p, 300, xi, o);
        if (p < 1e11) {
            EXPECT_GE(d, previous) << "p=" << p;
            EXPECT_LE(d, limit) << "p=" << p;
            if (p == 7e10) {
                EXPECT_NEAR(d / limit, 1, 2e-3);
            }
        } else {
            EXPECT_EQ(d, -1) << "p=" << p;
            EXPECT_EQ(capture.texts().size(), 1u) << "p=" << p;
            EXPECT_EQ(capture.count("gives states up to"), 1) << "p=" << p;
        }
        previous = d;
        const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(xi, o);
        const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(xi, o);
        ASSERT_LT(pc, p);
        capture.clear();
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi, o), Tc) << "p=" << p;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, xi, o), Tc) << "p=" << p;
        EXPECT_GE(capture.count("critical point"), 1) << "p=" << p;
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// Saturation at a given (p, T) is not offered: one message per call and the
// block's markers, within and outside the envelope, fresh or after other
// states.
TEST(CubicSaturationAtPressureAndTemperature, RefusedWithOneMessagePerCall) {
    MessageCapture capture;
    const double xi[1] = {0.7};
    void* shared = Vedur_VLEFluid_createExternalObject(kMedium, 0, xi, 2, "shared");
    ASSERT_NE(shared, nullptr);
    for (double p : {1e5, 2e6, 1e8})
        for (double T : {150.0, 200.0, 300.0})
            for (bool fresh : {true, false}) {
                void* o = fresh ? Vedur_VLEFluid_createExternalObject(kMedium, 0, xi, 2, "fresh") : shared;
                Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, xi, o);
                for (int call = 0; call < 2; ++call) {
                    double out[12];
                    std::fill(out, out + 12, 123.0);
                    capture.clear();
                    Vedur_VLEFluid_saturationProperties_pT(p, T, o, &out[0], &out[1], &out[2], &out[3], &out[4],
                                                           &out[5], &out[6], &out[7], &out[8], &out[9], &out[10],
                                                           &out[11]);
                    EXPECT_EQ(capture.count("does not offer saturation states at a given pressure and temperature"),
                              1)
                        << "p=" << p << " T=" << T << " call " << call;
                    for (double v : out) EXPECT_TRUE(v == -1 || v == -1e300) << v << " p=" << p << " T=" << T;
                }
                if (fresh) Vedur_VLEFluid_destroyExternalObject(o);
            }
    Vedur_VLEFluid_destroyExternalObject(shared);
}

// At 5 to 10 kPa the dew searches of N2-rich feeds used to fail (the
// liquid root of the cubic lost its digits there), and every (p, T) state
// below the largest critical temperature was refused. The dew point now
// equals the reference's, and the states at and above it, below and above
// every component's critical temperature, are the stable gas: its density
// the reference's stable root, the feed stable against every trial phase
// (tangent-plane distance >= 0), on fresh objects and on one object after
// an unrelated state.
TEST(CubicLowPressure, FormerlyFailedDewSearchesAndTheirGasStatesMatchTheReference) {
    MessageCapture capture;
    Probe probe;
    ASSERT_NE(probe.solver, nullptr);
    const Vedur::PRSolver& s = *probe.solver;
    Vedur_VLEFluidObjectFunctions_density_pTxi(2e6, 300, nullptr, probe.object);
    const double kij = static_cast<Vedur::PRProperties*>(probe.record)->cache.kij[0][1];
    const envelope_reference::Mixture reference = envelope_reference::binaryPR(
        {s.Tc_c[0], s.pc_c[0], s.omega[0]}, {s.Tc_c[1], s.pc_c[1], s.omega[1]}, s.R, kij);
    const double TcMax = std::max(s.Tc_c[0], s.Tc_c[1]);
    struct State {
        double xi, p, T, dew;
    };
    std::vector<State> states;
    for (double xi : {0.8, 0.85, 0.9})
        for (double p : {5e3, 8e3, 1e4}) {
            const double n0 = xi / s.M_c[0], n1 = (1 - xi) / s.M_c[1];
            const double z[2] = {n0 / (n0 + n1), n1 / (n0 + n1)};
            double dew = -1;
            for (const envelope_reference::SaturationPoint& point : reference.saturationPoints(z, p, 0.5 * p))
                if (!point.bubble) dew = point.T;
            ASSERT_GT(dew, 0) << "reference has no dew point at xi=" << xi << " p=" << p;
            for (double T : {dew + 0.01, dew + 1, 250.0, 300.0, TcMax + 1, 700.0, 2500.0}) states.push_back({xi, p, T, dew});
        }
    std::vector<State> shuffled = states;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(86));
    const double start[1] = {0.5};
    void* shared = Vedur_VLEFluid_createExternalObject(kMedium, 0, start, 2, "shared");
    Vedur_VLEFluidObjectFunctions_density_pTxi(2e6, 250, start, shared);  // unrelated earlier state
    for (bool fresh : {true, false})
        for (const State& c : fresh ? states : shuffled) {
            const double xi[1] = {c.xi};
            void* o = fresh ? Vedur_VLEFluid_createExternalObject(kMedium, 0, xi, 2, "fresh") : shared;
            const auto* r = static_cast<const Vedur::PRProperties*>(o);
            capture.clear();
            const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(c.p, c.T, xi, o);
            const std::string where = std::string(fresh ? "fresh" : "shared") + " xi=" + std::to_string(c.xi) +
                                      " p=" + std::to_string(c.p) + " T=" + std::to_string(c.T);
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(c.p, xi, o), c.dew, 1e-6) << where;
            EXPECT_TRUE(r->dewFound) << where;
            EXPECT_EQ(capture.count("No state") + capture.count("Dew temperature calculation failed"), 0) << where;
            const double n0 = c.xi / s.M_c[0], n1 = (1 - c.xi) / s.M_c[1];
            const double z[2] = {n0 / (n0 + n1), n1 / (n0 + n1)};
            EXPECT_NEAR(d, reference.molarDensity(c.T, c.p, z) / (n0 + n1), 1e-9 * d) << where;
            // Tangent-plane distance of trial phases w against the feed.
            double lnPhiFeed[2];
            reference.lnPhi(c.T, c.p, z, lnPhiFeed);
            for (int k = 1; k < 400; ++k) {
                const double w[2] = {k / 400.0, 1 - k / 400.0};
                double lnPhiTrial[2];
                reference.lnPhi(c.T, c.p, w, lnPhiTrial);
                double tpd = 0;
                for (int i = 0; i < 2; ++i)
                    tpd += w[i] * (std::log(w[i]) + lnPhiTrial[i] - std::log(z[i]) - lnPhiFeed[i]);
                ASSERT_GE(tpd, -1e-12) << where << " trial " << w[0];
            }
            if (fresh) Vedur_VLEFluid_destroyExternalObject(o);
        }
    Vedur_VLEFluid_destroyExternalObject(shared);
}

}  // namespace test_pr_low_pressure
