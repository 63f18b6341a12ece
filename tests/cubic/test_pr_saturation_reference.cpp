// Bubble and dew temperatures, flashes and (p, h) round trips of cubic
// mixtures against an independent fugacity-equality reference
// (CubicEnvelopeReference.h, the same component constants) on seeded random
// compositions and pressures of 0.3 to 0.95 of the mass-mean critical
// pressure: on fresh objects, by name and shuffled on one object.
//
// Where the reference has a saturation point the library gives it to 1e-6 K
// or reports a failure with its marker, and a failure counts only where the
// reference's phase densities differ by less than 1 %; where the reference
// has none the library reports that and gives the marker. No silent value.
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

namespace test_pr_saturation_reference {

using zelmo_test::MessageCapture;

namespace {

struct Mixture {
    const char* name;
    int compositions;  // each at kPressures pressures
};
constexpr int kPressures = 4;

struct Case {
    double xi, p;
    double z[2];  // mole fractions
    std::vector<envelope_reference::SaturationPoint> bubble, dew;
};

// What the searches gave against the reference, per side.
struct Tally {
    int right = 0, nearCritical = 0, none = 0;
};

// The solver of a medium and the reference with its constants.
struct Medium {
    explicit Medium(const char* name) : name(name) {
        const double half[1] = {0.5};
        probe = Vedur_VLEFluid_createExternalObject(name, 0, half, 2, "reference");
        solver = probe ? dynamic_cast<Vedur::PRSolver*>(static_cast<Vedur::RefrigerantProperties*>(probe)->vleFluidSolver())
                       : nullptr;
    }
    ~Medium() { Vedur_VLEFluid_destroyExternalObject(probe); }
    envelope_reference::Mixture reference() const {
        return envelope_reference::binaryPR({solver->Tc_c[0], solver->pc_c[0], solver->omega[0]},
                                            {solver->Tc_c[1], solver->pc_c[1], solver->omega[1]}, solver->R, 0);
    }
    double massDensity(double molar, const double* x) const { return molar * (x[0] * solver->M_c[0] + x[1] * solver->M_c[1]); }
    const char* name;
    void* probe = nullptr;
    Vedur::PRSolver* solver = nullptr;
};

// The reference's phase densities differ by less than 1 %.
bool nearCritical(const Medium& m, const Case& c, const std::vector<envelope_reference::SaturationPoint>& points) {
    for (const envelope_reference::SaturationPoint& s : points) {
        const double d1 = m.massDensity(s.dFeed, c.z), d2 = m.massDensity(s.dOther, s.incipient.data());
        if (std::fabs(d1 - d2) < 0.01 * std::max(d1, d2)) return true;
    }
    return false;
}

// Checks one search result against the reference and counts it.
void judge(const Medium& m, const Case& c, bool bubble, double T, int messages, Tally& t, const char* mode) {
    const std::vector<envelope_reference::SaturationPoint>& ref = bubble ? c.bubble : c.dew;
    const bool marker = bubble ? T == m.solver->TMin : T == 1.0;
    bool matches = false;
    for (const envelope_reference::SaturationPoint& s : ref) matches = matches || std::fabs(T - s.T) <= 1e-6;
    std::string where = std::string(m.name) + " " + mode + (bubble ? " bubble" : " dew") +
                        " xi=" + std::to_string(c.xi) + " p=" + std::to_string(c.p) + " T=" + std::to_string(T) +
                        " reference:";
    for (const envelope_reference::SaturationPoint& s : ref) where += " " + std::to_string(s.T);
    if (matches) {
        ++t.right;
        return;
    }
    EXPECT_TRUE(marker && messages > 0) << where << " (a value the reference contradicts)";
    if (ref.empty()) {
        ++t.none;
        return;
    }
    EXPECT_TRUE(nearCritical(m, c, ref)) << where << " (a failure away from the critical point)";
    ++t.nearCritical;
}

}  // namespace

TEST(CubicSaturationReference, BubbleAndDewTemperaturesFlashesAndRoundTripsOfThreeBinaries) {
    MessageCapture capture;
    const Mixture mixtures[] = {{"VDIWA2006.METHANE|VDIWA2006.ETHANE", 50},
                                {"VDIWA2006.PROPANE|VDIWA2006.BUTANE", 50},
                                {"VDIWA2006.CARBON DIOXIDE|VDIWA2006.METHANE", 50}};
    std::mt19937 random(91);
    for (const Mixture& mixture : mixtures) {
        const Medium m(mixture.name);
        ASSERT_NE(m.solver, nullptr) << mixture.name;
        const envelope_reference::Mixture reference = m.reference();
        const std::vector<double>& M = m.solver->M_c;
        std::vector<Case> cases;
        std::uniform_real_distribution<double> fraction(0.02, 0.98), level(0.3, 0.95);
        for (int c = 0; c < mixture.compositions; ++c) {
            const double xi = fraction(random);
            const double n0 = xi / M[0], n1 = (1 - xi) / M[1];
            const double pcMean = xi * m.solver->pc_c[0] + (1 - xi) * m.solver->pc_c[1];
            for (int k = 0; k < kPressures; ++k) {
                Case cs{xi, level(random) * pcMean, {n0 / (n0 + n1), n1 / (n0 + n1)}, {}, {}};
                for (const envelope_reference::SaturationPoint& s : reference.saturationPoints(cs.z, cs.p, 1e5))
                    if (s.stable) (s.bubble ? cs.bubble : cs.dew).push_back(s);
                cases.push_back(cs);
            }
        }
        // Fresh objects, name-based calls in order, one object in shuffled order.
        Tally tally[3][2];
        const char* const modes[] = {"fresh", "by name", "shuffled"};
        std::vector<size_t> order(cases.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        const double start[1] = {0.5};
        void* shared = Vedur_VLEFluid_createExternalObject(mixture.name, 0, start, 2, "shuffled");
        for (int mode = 0; mode < 3; ++mode) {
            for (size_t k = 0; k < cases.size(); ++k) {
                const Case& cs = cases[mode == 2 ? order[k] : k];
                const double xi[1] = {cs.xi};
                for (int side = 0; side < 2; ++side) {
                    const bool bubble = side == 0;
                    void* o = mode == 0 ? Vedur_VLEFluid_createExternalObject(mixture.name, 0, xi, 2, "fresh") : shared;
                    capture.clear();
                    double T;
                    if (mode == 1)
                        T = bubble ? Vedur_VLEFluidFunctions_bubbleTemperature_pxi(cs.p, xi, mixture.name, 2)
                                   : Vedur_VLEFluidFunctions_dewTemperature_pxi(cs.p, xi, mixture.name, 2);
                    else
                        T = bubble ? Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(cs.p, xi, o)
                                   : Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(cs.p, xi, o);
                    judge(m, cs, bubble, T, static_cast<int>(capture.messages().size()), tally[mode][side], modes[mode]);
                    if (mode == 0) Vedur_VLEFluid_destroyExternalObject(o);
                }
            }
        }
        Vedur_VLEFluid_destroyExternalObject(shared);
        for (int mode = 0; mode < 3; ++mode)
            for (int side = 0; side < 2; ++side) {
                const Tally& t = tally[mode][side];
                std::printf("%s %s %s: %zu cases, right %d, near-critical failures %d, no solution %d\n", mixture.name,
                            modes[mode], side == 0 ? "bubble" : "dew", cases.size(), t.right, t.nearCritical, t.none);
            }

        // Flashes and (p, h) round trips on one object per case: between the
        // reference's bubble and dew points the vapour fraction of the
        // reference's tie line, outside 0 or 1.
        int flashes = 0, roundTrips = 0, reportedFailures = 0;
        for (const Case& cs : cases) {
            if (cs.bubble.size() != 1 || cs.dew.size() != 1) continue;
            const double Tb = cs.bubble[0].T, Td = cs.dew[0].T;
            const double xi[1] = {cs.xi};
            void* o = Vedur_VLEFluid_createExternalObject(mixture.name, 0, xi, 2, "flash");
            for (double f : {-0.1, 0.2, 0.5, 0.8, 1.1}) {
                const double T = Tb + f * (Td - Tb);
                const std::string where = std::string(mixture.name) + " xi=" + std::to_string(cs.xi) +
                                          " p=" + std::to_string(cs.p) + " T=" + std::to_string(T);
                capture.clear();
                const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(cs.p, T, xi, o);
                if (f < 0 || f > 1) {
                    EXPECT_EQ(q, f < 0 ? 0 : 1) << where;
                } else {
                    // The reference's split (its stability test and flash).
                    envelope_reference::Split split;
                    ASSERT_TRUE(reference.flash(T, cs.p, cs.z, split)) << where;
                    const double beta = split.beta;
                    const double* y = split.y.data();
                    const double Q = beta * (y[0] * M[0] + y[1] * M[1]) / (cs.z[0] * M[0] + cs.z[1] * M[1]);
                    if (q == -1) {
                        EXPECT_GT(capture.messages().size(), 0u) << where;
                        EXPECT_TRUE(nearCritical(m, cs, cs.bubble)) << where;
                        ++reportedFailures;
                    } else {
                        EXPECT_NEAR(q, Q, 1e-6) << where;
                    }
                    ++flashes;
                }
                // (p, h) of the state gives T back.
                const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(cs.p, T, xi, o);
                void* back = Vedur_VLEFluid_createExternalObject(mixture.name, 0, xi, 2, "round trip");
                capture.clear();
                const double Th = Vedur_VLEFluidObjectFunctions_temperature_phxi(cs.p, h, xi, back);
                Vedur_VLEFluid_destroyExternalObject(back);
                if (Th == -1) {
                    EXPECT_GT(capture.messages().size(), 0u) << where;
                    EXPECT_TRUE(nearCritical(m, cs, cs.bubble)) << where;
                    ++reportedFailures;
                } else {
                    EXPECT_NEAR(Th, T, 1e-6) << where << " (p, h)";
                }
                ++roundTrips;
            }
            Vedur_VLEFluid_destroyExternalObject(o);
        }
        std::printf("%s: %d flashes, %d (p, h) round trips, %d near-critical failures\n", mixture.name, flashes,
                    roundTrips, reportedFailures);
    }
}

// Cases of the report that led to these checks: the values the reference
// gives, and at 4.135 MPa a compressed liquid with vapour fraction 0.
TEST(CubicSaturationReference, CasesFormerlyWrong) {
    MessageCapture capture;
    const char* const name = "VDIWA2006.METHANE|VDIWA2006.ETHANE";
    const Medium m(name);
    ASSERT_NE(m.solver, nullptr);
    const envelope_reference::Mixture reference = m.reference();
    struct Search {
        bool bubble;
        double p, xi;
    };
    for (const Search& s : {Search{true, 4.5e6, 0.8}, Search{false, 4.589e6, 0.045}, Search{false, 2e6, 0.95},
                            Search{true, 2.116e6, 0.708}}) {
        const double xi[1] = {s.xi};
        const double n0 = s.xi / m.solver->M_c[0], n1 = (1 - s.xi) / m.solver->M_c[1];
        const double z[2] = {n0 / (n0 + n1), n1 / (n0 + n1)};
        double expected = -1;
        for (const envelope_reference::SaturationPoint& p : reference.saturationPoints(z, s.p, 1e5))
            if (p.bubble == s.bubble) expected = p.T;
        ASSERT_GT(expected, 0);
        const double T = s.bubble ? Vedur_VLEFluidFunctions_bubbleTemperature_pxi(s.p, xi, name, 2)
                                  : Vedur_VLEFluidFunctions_dewTemperature_pxi(s.p, xi, name, 2);
        EXPECT_NEAR(T, expected, 1e-6) << s.p << " " << s.xi;
    }
    const double half[1] = {0.5};
    EXPECT_EQ(Vedur_VLEFluidFunctions_steamMassFraction_pTxi(4.135e6, 200, half, name, 2), 0);
}

// An end of the two-phase range that the searches did not find decides
// nothing beyond its own point: a (p, T) state there is decided by the
// stability test of the mixture at (p, T), as a fresh object finds it; a
// (p, h) state that would rest on the missing end is found by the search on
// the equilibrium states at p, as a fresh object finds it.
TEST(CubicSaturationReference, StatesWhereAnEndWasNotFound) {
    MessageCapture capture;
    const char* const name = "VDIWA2006.METHANE|VDIWA2006.ETHANE";
    const double xi[1] = {0.5}, p = 2e6;
    void* o = Vedur_VLEFluid_createExternalObject(name, 0, xi, 2, "missing end");
    auto* r = static_cast<Vedur::PRProperties*>(o);
    auto* solver = dynamic_cast<Vedur::PRSolver*>(r->vleFluidSolver());
    const double Tb = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi, o);
    const double Td = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, xi, o);
    const double temperatures[] = {Tb - 10, 0.5 * (Tb + Td), Td + 10};
    double expected[3];
    void* fresh = Vedur_VLEFluid_createExternalObject(name, 0, xi, 2, "fresh");
    for (int k = 0; k < 3; ++k) expected[k] = Vedur_VLEFluidObjectFunctions_density_pTxi(p, temperatures[k], xi, fresh);
    const double hVapour = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, Td + 10, xi, fresh);
    Vedur_VLEFluid_destroyExternalObject(fresh);
    Vedur_VLEFluidObjectFunctions_density_pTxi(p, 0.5 * (Tb + Td), xi, o);
    // The upper end as a failed search leaves it (the saturation block at p
    // stays the record's), then neither end.
    for (bool neither : {false, true}) {
        SCOPED_TRACE(neither ? "neither end" : "no upper end");
        r->dewFound = false;
        r->T_dew = 1.0;
        r->d_dew = r->h_dew = r->s_dew = -1;
        if (neither) {
            r->bubbleFound = false;
            r->T_bubble = solver->TMin;
            r->d_bubble = r->h_bubble = r->s_bubble = -1;
        }
        capture.clear();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_density_pTxi(p, temperatures[k], xi, o), expected[k],
                        1e-9 * expected[k])
                << temperatures[k];
        EXPECT_EQ(capture.messages().size(), 0u);
        capture.clear();
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, hVapour, xi, o), Td + 10, 1e-6 * Td);
        EXPECT_EQ(capture.messages().size(), 0u);
    }
    Vedur_VLEFluid_destroyExternalObject(o);
}

}  // namespace test_pr_saturation_reference
