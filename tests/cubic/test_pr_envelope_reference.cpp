// Bubble and dew temperatures and isothermal flashes of cubic mixtures
// against the independent envelope-tracing reference (CubicEnvelopeReference.h:
// its own Peng-Robinson and Soave-Redlich-Kwong code, given only the
// library's component constants and interaction coefficients), on seeded
// random compositions and pressures from 0.3 of the mass-mean critical
// pressure up to the top of each composition's vapour-liquid envelope.
//
// Bubble and dew points, on fresh objects, by name, shuffled on one object
// and each right after a random earlier call on another: where the reference
// has a stable point of that kind the library gives it (to 1e-6 K, or, next
// to the envelope's largest pressure where T is ill-conditioned, a
// temperature at which the reference's envelope passes through the pressure
// to 1e-9), or, only where the reference's phases differ by less than 2 % in
// density (each within about 1 % of the critical density), its marker with a
// message; where the reference has none, the marker with a message. Never a
// value the reference contradicts, never a right value carrying a failure
// message. Counts are printed per mixture.
//
// Flashes at random (p, T) inside and outside the envelope, on fresh objects
// and in shuffled order on one object after other flashes: the reference's
// vapour fraction, phase densities and compositions to 1e-6, its denser
// phase the liquid; outside, q 0 or 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "CubicEnvelopeReference.h"
#include "CubicScanMedium.h"
#include "cubic/PRSolver.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_pr_envelope_reference {

using zelmo_test::MessageCapture;

namespace {

using envelope_reference::SaturationPoint;

const char* const kMedia[] = {
    "VDIWA2006.METHANE|VDIWA2006.ETHANE",
    "VDIWA2006.METHANE(EOS=SRK)|VDIWA2006.ETHANE",
    "VDIWA2006.METHANE|VDIWA2006.PROPANE",
    "VDIWA2006.METHANE(EOS=SRK)|VDIWA2006.PROPANE",
    "VDIWA2006.CARBON DIOXIDE|VDIWA2006.PROPANE",
    "VDIWA2006.CARBON DIOXIDE(EOS=SRK)|VDIWA2006.PROPANE",
    "VDIWA2006.CARBON DIOXIDE|VDIWA2006.METHANE",
    "VDIWA2006.CARBON DIOXIDE(EOS=SRK)|VDIWA2006.METHANE",
    "VDIWA2006.NITROGEN|VDIWA2006.METHANE",
    "VDIWA2006.NITROGEN(EOS=SRK)|VDIWA2006.METHANE",
    "VDIWA2006.CARBON DIOXIDE|VDIWA2006.NITROGEN",
    "VDIWA2006.CARBON DIOXIDE(EOS=SRK)|VDIWA2006.NITROGEN",
    "VDIWA2006.METHANE|VDIWA2006.ETHANE|VDIWA2006.PROPANE",
    "VDIWA2006.METHANE(EOS=SRK)|VDIWA2006.ETHANE|VDIWA2006.PROPANE",
};

// Compositions per medium and pressures per composition.
constexpr int kCompositions = 6, kPressures = 10;

using scan_medium::Medium;

// Random mass fractions (each at least about 0.02 of the total).
std::vector<double> randomComposition(int nc, std::mt19937& random) {
    return scan_medium::randomMassFractions(nc, 0.02, random);
}

double massMeanCriticalPressure(const Medium& m, const std::vector<double>& xi) {
    double p = 0;
    for (int i = 0; i < m.nc; ++i) p += xi[static_cast<size_t>(i)] * m.solver->pc_c[i];
    return p;
}

// A random composition with the reference's envelope and the range of the
// pressures drawn for it: 0.3 of the mass-mean critical pressure up to the
// envelope's top, or to 4 times that pressure where a line rises without end.
struct Composition {
    std::vector<double> xi, z;
    envelope_reference::Envelope e;
    double pLow, pHigh;
};

std::vector<Composition> randomCompositions(const Medium& m, const envelope_reference::Mixture& reference,
                                            std::mt19937& random) {
    std::vector<Composition> out;
    for (int k = 0; k < kCompositions; ++k) {
        Composition c;
        c.xi = randomComposition(m.nc, random);
        c.z = m.moles(c.xi);
        const double pc = massMeanCriticalPressure(m, c.xi);
        c.e = reference.envelope(c.z.data(), 1e5);
        c.pLow = 0.3 * pc;
        // Up to the top of the library's vapour-liquid envelope: this
        // reference follows a line on into the splits of two dense phases,
        // which the library gives as no bubble or dew point (the top itself
        // is checked by test_pr_envelope_independent.cpp).
        const double top = Vedur_VLEFluidObjectFunctions_cricondenbarPressure_xi(c.xi.data(), m.probe);
        c.pHigh = std::min({c.e.topPressure, 4 * pc, top});
        out.push_back(c);
    }
    return out;
}

struct Case {
    std::vector<double> xi, z;
    double p;
    std::vector<SaturationPoint> points;  // the reference's, both kinds
};

// What the searches gave against the reference, per side.
struct Tally {
    int right = 0, nearCritical = 0, none = 0;
};

bool nearCritical(const SaturationPoint& s) { return std::fabs(s.dFeed / s.dOther - 1) < 0.02; }

// Checks one bubble (dew) temperature of the library against the reference.
void judge(const envelope_reference::Mixture& reference, const Case& c, bool bubble, double T, double marker,
           const MessageCapture& capture, Tally& tally, const std::string& where) {
    std::string seen;
    bool have = false, close = false;
    for (const SaturationPoint& s : c.points) {
        if (s.bubble != bubble) continue;
        seen += " " + std::to_string(s.T) + (s.stable ? "" : " (unstable)");
        if (!s.stable) continue;
        have = true;
        close = close || nearCritical(s);
        // Close to a critical point (K -> 1) the equations are nearly
        // singular: a residual of 1e-12 moves T by about 1e-12 T / d^2, d the
        // largest |ln K|; both solvers stop at such residuals.
        double d = 0;
        for (size_t i = 0; i + 2 < s.X.size(); ++i) d = std::max(d, std::fabs(s.X[i]));
        const bool equal = std::fabs(T - s.T) <= 1e-6 + 1e-12 * s.T / (d * d) ||
                           (std::fabs(T - s.T) <= 1e-3 && std::fabs(reference.pressureAt(c.z.data(), s, T) / c.p - 1) < 1e-9);
        if (equal) {
            EXPECT_EQ(capture.count("calculation failed"), 0) << where << ": a right value with a failure message";
            ++tally.right;
            return;
        }
    }
    const std::string text = where + " T=" + std::to_string(T) + " reference:" + seen;
    EXPECT_TRUE(T == marker && capture.count("calculation failed") > 0) << text << " (a value the reference contradicts)";
    if (!have) {
        ++tally.none;
        return;
    }
    EXPECT_TRUE(close) << text << " (a failure away from the critical point)";
    ++tally.nearCritical;
}

}  // namespace

TEST(CubicEnvelopeReference, BubbleAndDewPointsUpToTheTopOfTheEnvelope) {
    MessageCapture capture;
    std::mt19937 random(114);
    for (const char* name : kMedia) {
        const Medium m(name);
        ASSERT_NE(m.solver, nullptr) << name;
        const envelope_reference::Mixture reference = m.reference();
        const int nc = m.nc;
        std::vector<Case> cases;
        for (const Composition& k : randomCompositions(m, reference, random)) {
            std::uniform_real_distribution<double> pressure(k.pLow, k.pHigh);
            for (int j = 0; j < kPressures; ++j) {
                Case c{k.xi, k.z, pressure(random), {}};
                c.points = reference.saturationPoints(k.z.data(), c.p, k.e);
                cases.push_back(c);
            }
        }
        const char* const modes[] = {"fresh", "by name", "shuffled", "after an earlier call"};
        Tally tally[4][2];
        std::vector<size_t> order(cases.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        const std::vector<double> even(static_cast<size_t>(nc), 1.0 / nc);
        void* shuffled = Vedur_VLEFluid_createExternalObject(name, 0, even.data(), nc, "shuffled");
        void* after = Vedur_VLEFluid_createExternalObject(name, 0, even.data(), nc, "after");
        for (int mode = 0; mode < 4; ++mode)
            for (size_t k = 0; k < cases.size(); ++k) {
                const Case& c = cases[mode == 2 ? order[k] : k];
                const double* xi = c.xi.data();
                for (bool bubble : {true, false}) {
                    void* o = mode == 0 ? Vedur_VLEFluid_createExternalObject(name, 0, xi, nc, "fresh")
                                        : (mode == 2 ? shuffled : after);
                    if (mode == 3) {
                        // A random earlier call: a saturation point or a (p, T)
                        // state of another case.
                        const Case& e = cases[order[(k + 17) % cases.size()]];
                        const int kind = static_cast<int>(random() % 3);
                        if (kind == 0) Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(e.p, e.xi.data(), o);
                        if (kind == 1) Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(e.p, e.xi.data(), o);
                        if (kind == 2) Vedur_VLEFluidObjectFunctions_density_pTxi(e.p, 250, e.xi.data(), o);
                    }
                    capture.clear();
                    double T;
                    if (mode == 1)
                        T = bubble ? Vedur_VLEFluidFunctions_bubbleTemperature_pxi(c.p, xi, name, nc)
                                   : Vedur_VLEFluidFunctions_dewTemperature_pxi(c.p, xi, name, nc);
                    else
                        T = bubble ? Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(c.p, xi, o)
                                   : Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(c.p, xi, o);
                    char where[256];
                    std::snprintf(where, sizeof where, "%s %s %s xi0=%.17g p=%.17g", name, modes[mode],
                                  bubble ? "bubble" : "dew", xi[0], c.p);
                    judge(reference, c, bubble, T, -1.0, capture, tally[mode][bubble ? 0 : 1], where);
                    if (mode == 0) Vedur_VLEFluid_destroyExternalObject(o);
                }
            }
        Vedur_VLEFluid_destroyExternalObject(shuffled);
        Vedur_VLEFluid_destroyExternalObject(after);
        for (int mode = 0; mode < 4; ++mode)
            for (int side = 0; side < 2; ++side) {
                const Tally& t = tally[mode][side];
                std::printf("%s %s %s: %zu points, right %d, near-critical failures %d, no solution %d\n", name,
                            modes[mode], side == 0 ? "bubble" : "dew", cases.size(), t.right, t.nearCritical, t.none);
            }
    }
}

TEST(CubicEnvelopeReference, FlashesInsideAndOutsideTheEnvelope) {
    MessageCapture capture;
    std::mt19937 random(1140);
    for (const char* name : kMedia) {
        const Medium m(name);
        ASSERT_NE(m.solver, nullptr) << name;
        const envelope_reference::Mixture reference = m.reference();
        const int nc = m.nc;
        struct Flash {
            std::vector<double> xi, z;
            double p, T;
            bool split, threePhase;
            bool severalRanges;  // more than two stable saturation points at p
            envelope_reference::Split s;
        };
        std::vector<Flash> cases;
        for (const Composition& k : randomCompositions(m, reference, random)) {
            std::uniform_real_distribution<double> pressure(k.pLow, k.pHigh);
            for (int j = 0; j < kPressures; ++j) {
                const double p = pressure(random);
                // Temperatures from 10 K below the coldest to 10 K above the
                // hottest saturation point at p.
                double lo = HUGE_VAL, hi = -HUGE_VAL;
                int stable = 0;
                for (const SaturationPoint& s : reference.saturationPoints(k.z.data(), p, k.e)) {
                    lo = std::min(lo, s.T);
                    hi = std::max(hi, s.T);
                    stable += s.stable;
                }
                if (!(lo <= hi)) continue;
                std::uniform_real_distribution<double> temperature(lo - 10, hi + 10);
                Flash f{k.xi, k.z, p, temperature(random), false, false, stable > 2, {}};
                f.split = reference.flash(f.T, p, k.z.data(), f.s, &f.threePhase);
                cases.push_back(f);
            }
        }
        std::vector<size_t> order(cases.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        const std::vector<double> even(static_cast<size_t>(nc), 1.0 / nc);
        void* shared = Vedur_VLEFluid_createExternalObject(name, 0, even.data(), nc, "shared");
        int splits = 0, onePhase = 0, threePhase = 0, severalRanges = 0, nearCriticalFailures = 0;
        for (int mode = 0; mode < 2; ++mode)
            for (size_t k = 0; k < cases.size(); ++k) {
                const Flash& f = cases[mode == 1 ? order[k] : k];
                const double* xi = f.xi.data();
                void* o = mode == 0 ? Vedur_VLEFluid_createExternalObject(name, 0, xi, nc, "fresh") : shared;
                char where[256];
                std::snprintf(where, sizeof where, "%s %s xi0=%.17g p=%.17g T=%.17g", name,
                              mode == 0 ? "fresh" : "after earlier flashes", xi[0], f.p, f.T);
                capture.clear();
                const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(f.p, f.T, xi, o);
                if (f.threePhase) {
                    ++threePhase;
                } else if (f.severalRanges && f.split && (q == 0 || q == 1)) {
                    // The solver takes the two-phase range whose ends its
                    // searches find; a second range at the same pressure (a
                    // nitrogen-rich vapour out of liquid CO2 far below CO2's
                    // triple point) is not looked for.
                    ++severalRanges;
                } else if (!f.split) {
                    EXPECT_TRUE(q == 0 || q == 1) << where << " q=" << q;
                    ++onePhase;
                } else {
                    const double ML = m.molarMass(f.s.x), MV = m.molarMass(f.s.y), MZ = m.molarMass(f.z);
                    const double Q = f.s.beta * MV / MZ;
                    if (q == -1) {
                        EXPECT_GT(capture.count("failed"), 0) << where;
                        EXPECT_LT(std::fabs(f.s.dL / f.s.dV * ML / MV - 1), 0.02) << where << " (a failure away from the critical point)";
                        ++nearCriticalFailures;
                    } else {
                        EXPECT_NEAR(q, Q, 1e-6) << where;
                        const double dl = Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(f.p, f.T, xi, o);
                        const double dv = Vedur_VLEFluidObjectFunctions_vapourDensity_pTxi(f.p, f.T, xi, o);
                        EXPECT_NEAR(dl, f.s.dL * ML, 1e-6 * dl) << where;
                        EXPECT_NEAR(dv, f.s.dV * MV, 1e-6 * dv) << where;
                        for (int i = 0; i < nc; ++i) {
                            const double Mi = m.solver->M_c[i];
                            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_liquidMassFraction_pTxin(f.p, f.T, xi, i, o),
                                        f.s.x[static_cast<size_t>(i)] * Mi / ML, 1e-6)
                                << where << " liquid " << i;
                            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_vapourMassFraction_pTxin(f.p, f.T, xi, i, o),
                                        f.s.y[static_cast<size_t>(i)] * Mi / MV, 1e-6)
                                << where << " vapour " << i;
                        }
                        ++splits;
                    }
                }
                if (mode == 0) Vedur_VLEFluid_destroyExternalObject(o);
            }
        Vedur_VLEFluid_destroyExternalObject(shared);
        std::printf("%s: %d flashes with two phases, %d one-phase, %d near-critical failures, %d three-phase (not "
                    "judged), %d one-phase in a second two-phase range at the pressure (not judged)\n",
                    name, splits, onePhase, nearCriticalFailures, threePhase, severalRanges);
    }
}

namespace {

// The reference's stable point of a kind closest to T at (xi, p).
double referencePoint(const Medium& m, const std::vector<double>& xi, double p, bool bubble, double T) {
    const std::vector<double> z = m.moles(xi);
    double best = -1;
    for (const SaturationPoint& s : m.reference().saturationPoints(z.data(), p, 1e5))
        if (s.bubble == bubble && s.stable && (best < 0 || std::fabs(s.T - T) < std::fabs(best - T))) best = s.T;
    return best;
}

}  // namespace

// The cases of the report that led to these checks: bubble points near
// trivial roots or liquid-liquid splits on fresh objects, a dew point inside
// the two-phase range, a bubble point after one earlier call, a flash whose
// phases an earlier flash swapped, a right dew point that carried the other
// side's failure, the marker that came without a message on its second call.
TEST(CubicEnvelopeReference, CasesOfTheReport) {
    MessageCapture capture;
    const char* const M = "VDIWA2006.METHANE|VDIWA2006.ETHANE";
    struct Row {
        const char* name;
        bool bubble;
        double p, xi, expected;  // expected: the report's value (3 decimals)
    };
    const Row rows[] = {
        {M, true, 4392702.685664566, 0.3385128077119892, 226.851},
        {M, true, 4600720.3180311555, 0.3558170783056332, 227.587},
        {"VDIWA2006.METHANE(EOS=SRK)|VDIWA2006.ETHANE", true, 4611669.908696819, 0.321986682690299, 231.501},
        {"VDIWA2006.NITROGEN|VDIWA2006.METHANE", true, 3949018.291465802, 0.35494440937304306, 166.711},
        {"VDIWA2006.METHANE|VDIWA2006.PROPANE", true, 3998036.584239876, 0.3743494800814447, 206.741},
        {M, false, 4716114.044203372, 0.4955896310415433, 249.406},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.bubble ? " bubble" : " dew") + " p=" + std::to_string(row.p));
        const Medium m(row.name);
        const std::vector<double> xi = {row.xi, 1 - row.xi};
        void* o = Vedur_VLEFluid_createExternalObject(row.name, 0, xi.data(), 2, "report");
        capture.clear();
        const double T = row.bubble ? Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(row.p, xi.data(), o)
                                    : Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(row.p, xi.data(), o);
        EXPECT_NEAR(T, referencePoint(m, xi, row.p, row.bubble, row.expected), 1e-6);
        EXPECT_NEAR(T, row.expected, 1e-3);
        EXPECT_EQ(capture.messages().size(), 0u);
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    // After one earlier call on the same object.
    {
        const char* name = "VDIWA2006.CARBON DIOXIDE|VDIWA2006.PROPANE";
        const Medium m(name);
        const std::vector<double> first = {0.37764345704319835, 0.62235654295680165};
        const std::vector<double> xi = {0.4776975150773268, 0.5223024849226732};
        void* o = Vedur_VLEFluid_createExternalObject(name, 0, first.data(), 2, "report");
        Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(1423672.9802864883, first.data(), o);
        const double T = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(5667965.773257627, xi.data(), o);
        EXPECT_NEAR(T, referencePoint(m, xi, 5667965.773257627, true, 336.093), 1e-6);
        EXPECT_NEAR(T, 336.093, 1e-3);
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    // A flash after an earlier flash on the same object: the denser phase
    // is the liquid, q the mass fraction of the other.
    {
        const char* name = "VDIWA2006.METHANE|VDIWA2006.PROPANE";
        const Medium m(name);
        const std::vector<double> xi = {0.4157641251170292, 0.5842358748829708};
        const std::vector<double> z = m.moles(xi);
        void* o = Vedur_VLEFluid_createExternalObject(name, 0, xi.data(), 2, "report");
        Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(1631956.143959922, 191.2132775609042, xi.data(), o);
        const double p = 3634791.749177622, T = 279.07382469676077;
        const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi.data(), o);
        envelope_reference::Split s;
        ASSERT_TRUE(m.reference().flash(T, p, z.data(), s));
        EXPECT_NEAR(q, s.beta * m.molarMass(s.y) / m.molarMass(z), 1e-6);
        EXPECT_NEAR(q, 0.69639, 1e-5);
        EXPECT_GT(Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(p, T, xi.data(), o),
                  Vedur_VLEFluidObjectFunctions_vapourDensity_pTxi(p, T, xi.data(), o));
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    // A dew point with no bubble point at the pressure: the dew point alone,
    // the bubble member's marker with its message on every call.
    {
        const char* name = "VDIWA2006.CARBON DIOXIDE|VDIWA2006.NITROGEN";
        const Medium m(name);
        const std::vector<double> xi = {0.6511736025509651, 0.3488263974490349};
        const double p = 3934568.0056800763;
        void* o = Vedur_VLEFluid_createExternalObject(name, 0, xi.data(), 2, "report");
        capture.clear();
        const double Td = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, xi.data(), o);
        EXPECT_NEAR(Td, referencePoint(m, xi, p, false, 249.3635), 1e-6);
        EXPECT_NEAR(Td, 249.3635, 1e-4);
        EXPECT_EQ(capture.messages().size(), 0u);
        EXPECT_LT(referencePoint(m, xi, p, true, 200), 0);  // the reference has no bubble point there
        for (int call = 0; call < 2; ++call) {
            capture.clear();
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi.data(), o), -1.0);
            EXPECT_EQ(capture.count("Bubble temperature calculation failed"), 1) << call;
        }
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    // (p, h) of a liquid below the medium's lower temperature: the state
    // (p, T) computes, with the range warning and no failure.
    {
        const double xi[1] = {0.5};
        void* o = Vedur_VLEFluid_createExternalObject(M, 0, xi, 2, "report");
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e5, 110, xi, o);
        void* back = Vedur_VLEFluid_createExternalObject(M, 0, xi, 2, "report");
        capture.clear();
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_phxi(1e5, h, xi, back), 110, 1e-6);
        EXPECT_EQ(capture.count("is below the range"), 1);
        EXPECT_EQ(capture.count("Error"), 0);
        Vedur_VLEFluid_destroyExternalObject(back);
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// Above the mass-mean critical pressure (the critical members' pressure):
// within the true envelope the bubble and dew points and the split; above
// it the critical copy with a warning that the pressure lies above the
// envelope, once per object and for the name-based calls; the cricondenbar
// members give the envelope's top.
TEST(CubicEnvelopeReference, AboveTheMassMeanCriticalPressure) {
    MessageCapture capture;
    const char* const name = "VDIWA2006.METHANE|VDIWA2006.ETHANE";
    const Medium m(name);
    const std::vector<double> xi = {0.5, 0.5};
    const std::vector<double> z = m.moles(xi);
    const envelope_reference::Mixture reference = m.reference();
    const envelope_reference::Envelope e = reference.envelope(z.data(), 1e5);
    void* o = Vedur_VLEFluid_createExternalObject(name, 0, xi.data(), 2, "above");
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(xi.data(), o);
    const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(xi.data(), o);
    EXPECT_DOUBLE_EQ(pc, 0.5 * (m.solver->pc_c[0] + m.solver->pc_c[1]));
    EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_cricondenbarPressure_xi(xi.data(), o), e.topPressure,
                1e-7 * e.topPressure);
    ASSERT_GT(e.topPressure, 1.4 * pc);
    // Inside: the reference's points and a split between them.
    const double p = 0.5 * (pc + e.topPressure);
    double Tb = -1, Td = -1;
    for (const SaturationPoint& s : reference.saturationPoints(z.data(), p, e)) (s.bubble ? Tb : Td) = s.T;
    ASSERT_GT(Tb, 0);
    ASSERT_GT(Td, Tb);
    capture.clear();
    EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi.data(), o), Tb, 1e-6);
    EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, xi.data(), o), Td, 1e-6);
    const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, 0.5 * (Tb + Td), xi.data(), o);
    EXPECT_GT(q, 0);
    EXPECT_LT(q, 1);
    EXPECT_EQ(capture.messages().size(), 0u);
    // Above: the critical copy with one warning per object, and one for the
    // name-based calls.
    const double above = 1.05 * e.topPressure;
    void* other = Vedur_VLEFluid_createExternalObject(name, 0, xi.data(), 2, "above 2");
    for (void* object : {o, other, static_cast<void*>(nullptr)})
        for (int call = 0; call < 2; ++call) {
            capture.clear();
            const double pressure = above * (1 + 0.01 * call);
            const double Tbubble = object ? Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(pressure, xi.data(), object)
                                          : Vedur_VLEFluidFunctions_bubbleTemperature_pxi(pressure, xi.data(), name, 2);
            const double Tdew = object ? Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(pressure, xi.data(), object)
                                       : Vedur_VLEFluidFunctions_dewTemperature_pxi(pressure, xi.data(), name, 2);
            EXPECT_EQ(Tbubble, Tc);
            EXPECT_EQ(Tdew, Tc);
            EXPECT_EQ(capture.count("lies above the phase envelope of this composition"), call == 0 ? 1 : 0)
                << (object ? "object" : "by name") << " call " << call;
            EXPECT_EQ(capture.count("Error"), 0);
            // One phase there.
            const double qAbove = object ? Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(pressure, 250, xi.data(), object)
                                         : Vedur_VLEFluidFunctions_steamMassFraction_pTxi(pressure, 250, xi.data(), name, 2);
            EXPECT_TRUE(qAbove == 0 || qAbove == 1) << qAbove;
        }
    Vedur_VLEFluid_destroyExternalObject(other);
    Vedur_VLEFluid_destroyExternalObject(o);
}

// States of one composition at ever other pressures on one object (whose
// ends then come from the traced envelope of the composition) against the
// same states on fresh objects (whose ends come from the searches): (p, h)
// gives back T, and q is the same, on one phase and two.
TEST(CubicEnvelopeReference, StatesOfOneCompositionOnOneObjectAsOnFreshObjects) {
    MessageCapture capture;
    std::mt19937 random(1141);
    for (const char* name : {"VDIWA2006.METHANE|VDIWA2006.ETHANE", "VDIWA2006.CARBON DIOXIDE|VDIWA2006.PROPANE",
                             "VDIWA2006.NITROGEN(EOS=SRK)|VDIWA2006.METHANE",
                             "VDIWA2006.METHANE|VDIWA2006.ETHANE|VDIWA2006.PROPANE"}) {
        const Medium m(name);
        const std::vector<double> xi = randomComposition(m.nc, random);
        const envelope_reference::Mixture reference = m.reference();
        const std::vector<double> z = m.moles(xi);
        const envelope_reference::Envelope e = reference.envelope(z.data(), 1e5);
        std::uniform_real_distribution<double> pressure(0.3 * massMeanCriticalPressure(m, xi), e.topPressure);
        void* shared = Vedur_VLEFluid_createExternalObject(name, 0, xi.data(), m.nc, "shared");
        int twoPhase = 0;
        for (int k = 0; k < 40; ++k) {
            const double p = pressure(random);
            double lo = HUGE_VAL, hi = -HUGE_VAL;
            for (const SaturationPoint& s : reference.saturationPoints(z.data(), p, e)) {
                lo = std::min(lo, s.T);
                hi = std::max(hi, s.T);
            }
            if (!(lo <= hi)) continue;
            const double T = std::uniform_real_distribution<double>(lo - 10, hi + 10)(random);
            void* fresh = Vedur_VLEFluid_createExternalObject(name, 0, xi.data(), m.nc, "fresh");
            const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi.data(), fresh);
            const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, xi.data(), fresh);
            Vedur_VLEFluid_destroyExternalObject(fresh);
            if (q < 0) continue;  // (a near-critical failure, judged above)
            twoPhase += q > 0 && q < 1;
            capture.clear();
            SCOPED_TRACE(std::string(name) + " p=" + std::to_string(p) + " T=" + std::to_string(T));
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, xi.data(), shared), T, 1e-7 * T);
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, h, xi.data(), shared), q, 1e-7);
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi.data(), shared), q, 1e-9);
            EXPECT_EQ(capture.count("Error"), 0);
        }
        EXPECT_GT(twoPhase, 5) << name;
        Vedur_VLEFluid_destroyExternalObject(shared);
    }
}

// A call at a pressure far below any line of the envelope (down to a
// denormal) leaves the envelope of the composition as a fresh object traces
// it: the later states, ends and extremes at ordinary pressures are those of
// a fresh object, on the object and by name.
TEST(CubicEnvelopeReference, ACallAtATinyPressureLeavesTheEnvelopeAsAFreshObjectTracesIt) {
    MessageCapture capture;
    struct Row {
        const char* name;
        double xi, p, h;  // the later (p, h) state
    };
    // CO2-N2 at 2 MPa: a dew point and no lower end (the feed splits down
    // to the lowest temperatures), so (p, h) inside the range has no state.
    const Row rows[] = {{"VOVODEZO.NITROGEN|VOVODEZO.CARBON_DIOXIDE", 0.7, 2e6, 1e4},
                        {"VDIWA2006.METHANE|VDIWA2006.ETHANE", 0.5, 3e6, 1e5}};
    for (const Row& row : rows)
        for (const double tiny : {4.9406564584124654e-324, 1e-300, 1e-3, 1.0}) {
            SCOPED_TRACE(std::string(row.name) + " after p=" + std::to_string(tiny));
            const double xi[] = {row.xi};
            const auto answers = [&](void* o) {
                return std::vector<double>{Vedur_VLEFluidObjectFunctions_temperature_phxi(row.p, row.h, xi, o),
                                           Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(row.p, row.h, xi, o),
                                           Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(row.p, xi, o),
                                           Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(row.p, xi, o),
                                           Vedur_VLEFluidObjectFunctions_cricondenbarPressure_xi(xi, o),
                                           Vedur_VLEFluidObjectFunctions_cricondenthermTemperature_xi(xi, o)};
            };
            void* fresh = Vedur_VLEFluid_createExternalObject(row.name, 0, xi, 2, "fresh");
            capture.clear();
            const std::vector<double> expected = answers(fresh);
            const int expectedErrors = capture.count("Error");
            Vedur_VLEFluid_destroyExternalObject(fresh);
            void* o = Vedur_VLEFluid_createExternalObject(row.name, 0, xi, 2, "after");
            for (const double T : {150.0, 300.0}) {
                Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(tiny, T, xi, o);
                Vedur_VLEFluidFunctions_steamMassFraction_pTxi(tiny, T, xi, row.name, 2);
            }
            Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(tiny, xi, o);
            Vedur_VLEFluidFunctions_dewTemperature_pxi(tiny, xi, row.name, 2);
            capture.clear();
            const std::vector<double> after = answers(o);
            EXPECT_EQ(capture.count("Error"), expectedErrors);
            for (size_t k = 0; k < expected.size(); ++k)
                EXPECT_NEAR(after[k], expected[k], 1e-9 * std::fabs(expected[k])) << "answer " << k;
            // By name (the medium's shared record met the tiny pressure too).
            EXPECT_NEAR(Vedur_VLEFluidFunctions_temperature_phxi(row.p, row.h, xi, row.name, 2), expected[0],
                        1e-9 * std::fabs(expected[0]));
            EXPECT_NEAR(Vedur_VLEFluidFunctions_dewTemperature_pxi(row.p, xi, row.name, 2), expected[2],
                        1e-9 * std::fabs(expected[2]));
            Vedur_VLEFluid_destroyExternalObject(o);
        }
}

}  // namespace test_pr_envelope_reference
