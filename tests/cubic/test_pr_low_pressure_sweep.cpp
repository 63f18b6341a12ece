// Bubble and dew points and (p, T) states of Peng-Robinson binaries at low
// pressures (10 Pa to 20 kPa), where the liquid root of the cubic is of the
// order of the co-volume and the equilibrium ratios span many decades,
// against the independent reference (CubicEnvelopeReference.h, the solver's
// own constants and k_ij): seeded random compositions and pressures, fresh
// objects and one object in shuffled order after an unrelated state.
//
// Where the reference has a saturation point the library gives it to 1e-6
// K; where it has none the library reports a failed search and gives the
// marker. A state above the dew point is the reference's gas, one below the
// bubble point its liquid (density 1e-9), one between two-phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "CubicEnvelopeReference.h"
#include "cubic/PRSolver.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_pr_low_pressure_sweep {

using zelmo_test::MessageCapture;

namespace {

struct Case {
    double xi, p;
    double z[2];
    double bubble = -1, dew = -1;  // reference temperatures (-1: none)
};

struct Medium {
    explicit Medium(const char* name) : name(name) {
        const double half[1] = {0.5};
        probe = Vedur_VLEFluid_createExternalObject(name, 0, half, 2, "reference");
        auto* record = static_cast<Vedur::RefrigerantProperties*>(probe);
        solver = probe ? dynamic_cast<Vedur::PRSolver*>(record->vleFluidSolver()) : nullptr;
        if (!solver) return;
        Vedur_VLEFluidObjectFunctions_density_pTxi(2e6, 300, half, probe);
        kij = static_cast<Vedur::PRProperties*>(record)->cache.kij[0][1];
    }
    ~Medium() { Vedur_VLEFluid_destroyExternalObject(probe); }
    envelope_reference::Mixture reference() const {
        return envelope_reference::binaryPR({solver->Tc_c[0], solver->pc_c[0], solver->omega[0]},
                                            {solver->Tc_c[1], solver->pc_c[1], solver->omega[1]}, solver->R, kij);
    }
    double massDensity(const envelope_reference::Mixture& ref, double T, const Case& c) const {
        return ref.molarDensity(T, c.p, c.z) * (c.z[0] * solver->M_c[0] + c.z[1] * solver->M_c[1]);
    }
    const char* name;
    void* probe = nullptr;
    Vedur::PRSolver* solver = nullptr;
    double kij = 0;
};

}  // namespace

TEST(CubicLowPressureSweep, SaturationPointsAndStatesOfSixBinariesMatchTheReference) {
    MessageCapture capture;
    const char* const media[] = {"VOVODEZO.NITROGEN|VOVODEZO.CARBON_DIOXIDE", "VOVODEZO.METHANE|VOVODEZO.CARBON_DIOXIDE",
                                 "VOVODEZO.HYDROGEN|VOVODEZO.METHANE",        "VDIWA2006.METHANE|VDIWA2006.ETHANE",
                                 "VDIWA2006.METHANE|VDIWA2006.BUTANE",        "VDIWA2006.HYDROGEN|VDIWA2006.PROPANE"};
    std::mt19937 random(8617);
    int points = 0, absent = 0, states = 0;
    for (const char* name : media) {
        const Medium m(name);
        ASSERT_NE(m.solver, nullptr) << name;
        const envelope_reference::Mixture reference = m.reference();
        const std::vector<double>& M = m.solver->M_c;
        std::vector<Case> cases;
        std::uniform_real_distribution<double> fraction(0.02, 0.98), decades(1, std::log10(2e4));
        for (int c = 0; c < 4; ++c) {
            const double xi = fraction(random);
            const double n0 = xi / M[0], n1 = (1 - xi) / M[1];
            for (int k = 0; k < 4; ++k) {
                // The lowest pressure of the sweep once per composition.
                Case cs{xi, k == 0 ? 10 : std::pow(10.0, decades(random)), {n0 / (n0 + n1), n1 / (n0 + n1)}};
                // The reference's branches from half the pressure, else from
                // the pressure itself (a start far below may not converge).
                for (double f : {0.5, 1.0})
                    if (cs.bubble < 0 || cs.dew < 0)
                        for (const envelope_reference::SaturationPoint& s : reference.saturationPoints(cs.z, cs.p, f * cs.p))
                            if (s.stable) (s.bubble ? cs.bubble : cs.dew) = s.T;
                cases.push_back(cs);
            }
        }
        std::vector<Case> shuffled = cases;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        const double start[1] = {0.5};
        void* shared = Vedur_VLEFluid_createExternalObject(name, 0, start, 2, "shared");
        Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(2e6, start, shared);  // unrelated earlier state
        for (bool fresh : {true, false})
            for (const Case& c : fresh ? cases : shuffled) {
                const double xi[1] = {c.xi};
                const std::string where = std::string(name) + (fresh ? " fresh" : " shared") +
                                          " xi=" + std::to_string(c.xi) + " p=" + std::to_string(c.p);
                // Saturation points.
                for (bool bubble : {true, false}) {
                    void* o = fresh ? Vedur_VLEFluid_createExternalObject(name, 0, xi, 2, "fresh") : shared;
                    capture.clear();
                    const double T = bubble ? Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(c.p, xi, o)
                                            : Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(c.p, xi, o);
                    const double expected = bubble ? c.bubble : c.dew;
                    const std::string what = where + (bubble ? " bubble" : " dew");
                    if (expected > 0) {
                        EXPECT_NEAR(T, expected, 1e-6) << what;
                        EXPECT_EQ(capture.count(bubble ? "Bubble temperature calculation failed"
                                                       : "Dew temperature calculation failed"),
                                  0)
                            << what;
                        ++points;
                    } else {
                        // No point of the reference (whose branches keep to
                        // the roots of lowest Gibbs energy; a bubble point
                        // whose incipient vapour is metastable, nearly the
                        // pure light component below its boiling
                        // temperature, is no stable equilibrium): -1 with a
                        // message.
                        EXPECT_EQ(T, -1.0) << what;
                        EXPECT_EQ(capture.count(bubble ? "Bubble temperature calculation failed"
                                                       : "Dew temperature calculation failed"),
                                  1)
                            << what;
                        ++absent;
                    }
                    if (fresh) Vedur_VLEFluid_destroyExternalObject(o);
                }
                // (p, T) states: gas above the dew point, liquid below the
                // bubble point, two-phase between.
                ASSERT_GT(c.dew, 0) << where << ": the reference has no dew point";
                std::vector<double> temperatures = {c.dew + 0.5, c.dew + 30, 2 * c.dew};
                if (c.bubble > 0) {
                    temperatures.push_back(0.5 * (c.bubble + c.dew));
                    temperatures.push_back(c.bubble - 0.5);
                }
                for (double T : temperatures) {
                    void* o = fresh ? Vedur_VLEFluid_createExternalObject(name, 0, xi, 2, "fresh") : shared;
                    capture.clear();
                    const std::string at = where + " T=" + std::to_string(T);
                    if (c.bubble > 0 && T > c.bubble && T < c.dew) {
                        const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(c.p, T, xi, o);
                        EXPECT_GT(q, 0) << at;
                        EXPECT_LT(q, 1) << at;
                    } else {
                        const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(c.p, T, xi, o);
                        EXPECT_NEAR(d, m.massDensity(reference, T, c), 1e-9 * d) << at;
                    }
                    // (A side the reference does not have is reported as a
                    // failed search.)
                    EXPECT_EQ(capture.count("No state") + capture.count("Dew temperature calculation failed") +
                                  (c.bubble > 0 ? capture.count("Bubble temperature calculation failed") : 0),
                              0)
                        << at;
                    ++states;
                    if (fresh) Vedur_VLEFluid_destroyExternalObject(o);
                }
            }
        Vedur_VLEFluid_destroyExternalObject(shared);
    }
    std::printf("%d saturation points as the reference's, %d without a point, %d states\n", points, absent, states);
}

}  // namespace test_pr_low_pressure_sweep
