// The phase envelope and the ends of the two-phase range of cubic mixtures
// against the stability-scan reference (CubicStabilityScan.h: its own start
// (a grid over trial compositions), steps (T stepped down and bisected at
// each change of the stability test) and stability logic (a pattern search
// of the tangent-plane distance), no envelope tracing, no equilibrium
// ratios), on random compositions of eight mixtures and of mixtures drawn
// from the catalogue sampler (two or three components, Peng-Robinson or
// Soave-Redlich-Kwong), with a new seed on every run (printed; set
// ZELMO_CUBIC_SEED to repeat one, ZELMO_CUBIC_ENVELOPE_SAMPLES for more
// compositions per mixture, ZELMO_CUBIC_ENVELOPE_DRAWN for more drawn
// mixtures).
//
// - The envelope is whole: the reference finds a vapour-liquid range (gas-like
//   lighter phase at its upper end) just below the library's cricondenbar and
//   none just above it; at the cricondentherm's pressure its upper end lies at
//   the cricondentherm.
// - At random pressures below the top the ends of the library's saturation
//   block are the reference's ends of the hottest range (its lower end where
//   the reference has one), on fresh objects, by name, shuffled on one object
//   and after random earlier calls, the same every time.
// - (p, h) and (p, s) of random two-phase (p, T) states give that T and q.
// - Water with hydrocarbons (three-phase points): the envelope follows the
//   stable range or is refused with a message, the block's upper end is the
//   scan's, and the split is the lowest one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "CubicScanMedium.h"
#include "CubicSweepSeed.h"
#include "support/Catalogue.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_pr_envelope_independent {

using scan_medium::Medium;
using zelmo_test::MessageCapture;

namespace {

const char* const kMedia[] = {
    "VDIWA2006.HYDROGEN SULFIDE(EOS=SRK)|VDIWA2006.METHANE|VDIWA2006.PROPANE",
    "VDIWA2006.HYDROGEN SULFIDE|VDIWA2006.PROPANE",
    "VDIWA2006.CARBON DIOXIDE|VDIWA2006.ETHANE",              // near-azeotropic
    "VDIWA2006.METHANE(EOS=SRK)|VDIWA2006.DECANE",            // wide-boiling
    "VDIWA2006.CARBON DIOXIDE|VDIWA2006.ARGON",
    "VDIWA2006.NITROGEN(EOS=SRK)|VDIWA2006.ETHANE",           // liquid-liquid splits
    "VDIWA2006.METHANE(EOS=SRK)|VDIWA2006.ETHANE",
    "VDIWA2006.CARBON DIOXIDE(EOS=SRK)|VDIWA2006.NITROGEN",
};

// A new seed on every run (ZELMO_CUBIC_SEED fixes it), plus the test's
// offset, printed with the variable's value that repeats it.
using cubic_sweep::seed;

int samples() {
    const char* n = std::getenv("ZELMO_CUBIC_ENVELOPE_SAMPLES");
    return n ? std::max(1, std::atoi(n)) : 1;
}

// Mass fractions (nc - 1) each component at least 0.05 of the total.
std::vector<double> randomComposition(int nc, std::mt19937& random) {
    std::vector<double> xi = scan_medium::randomMassFractions(nc, 0.05, random);
    xi.pop_back();
    return xi;
}

// The hottest two-phase range of the reference at p below Thigh: its upper
// end (-1: none) and lower end (-1: none above Tlow), the phase that splits
// off at the upper end, whether its lighter phase is gas-like, and whether
// its phases there differ by less than 2 % in density (next to a critical
// point, where neither side is asked for an end).
struct Range {
    double upper = -1, lower = -1;
    bool gasLike = false, nearCritical = false;
};

// A range narrower than the scan's step (a near-azeotrope) is looked for
// at the hint too (a temperature where the library has the feed split, above
// the hottest range the scan found).
Range hottestRange(const Medium& m, const std::vector<double>& z, double p, double Tlow, double Thigh, double step,
                   double hint = -1) {
    Range r;
    const std::vector<stability_scan::End> ends = m.scanner->ends(p, z.data(), Tlow, Thigh, step);
    std::vector<double> w;
    for (size_t k = 0; k < ends.size(); ++k) {
        if (ends[k].lower) continue;
        r.upper = ends[k].T;
        w = ends[k].w;
        if (k + 1 < ends.size() && ends[k + 1].lower) r.lower = ends[k + 1].T;
        break;
    }
    if (hint > r.upper && m.scanner->splits(hint, p, z.data())) {
        r.lower = -1;
        m.scanner->rangeAround(p, z.data(), hint, Tlow, Thigh, 1e-3, r.lower, r.upper);
        if (r.upper > 0) w = m.scanner->minimum(r.upper * (1 - 1e-9), p, z.data()).w;
    }
    if (r.upper < 0) return r;
    const double dz = m.scanner->density(r.upper, p, z.data()) * m.molarMass(z.data());
    const double dw = m.scanner->density(r.upper, p, w.data()) * m.molarMass(w.data());
    r.gasLike = dz < dw ? m.scanner->gasLike(r.upper, p, z.data()) : m.scanner->gasLike(r.upper, p, w.data());
    r.nearCritical = std::fabs(dz / dw - 1) < 0.02;
    return r;
}

// Where the library's block at p has the feed split: between its ends, or
// just below its upper end.
double hintOf(void* o, double p, const double* xi) {
    Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi, o);
    const auto* r = static_cast<const Vedur::PRProperties*>(static_cast<Vedur::RefrigerantProperties*>(o));
    if (!r->dewFound) return -1;
    return r->bubbleFound ? 0.5 * (r->T_bubble + r->T_dew) : r->T_dew * (1 - 1e-6);
}

// Whether the feed splits at (p, T) by the scan's own tangent-plane distance
// of a phase of the library's split there. Next to a cricondentherm the
// scan's search may miss a shallow minimum (hydrogen sulfide(SRK)-methane-
// propane, 0.019 K below one: the scan's distance of the library's liquid
// -3.7e-6, its search ending at +3.5e-9).
bool splitsAtLibraryPhase(const Medium& m, const char* name, const std::vector<double>& xi,
                          const std::vector<double>& z, double p, double T) {
    void* o = Vedur_VLEFluid_createExternalObject(name, 0, xi.data(), m.nc, "phase");
    const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi.data(), o);
    const auto* r = static_cast<const Vedur::PRProperties*>(static_cast<Vedur::RefrigerantProperties*>(o));
    double least = 0;
    if (q > 0 && q < 1) {
        std::vector<double> lz(z.size()), lw(z.size());
        m.mixture->lnPhi(T, p, z.data(), lz.data());
        for (const double* w : {r->x_l.data(), r->x_v.data()}) {
            m.mixture->lnPhi(T, p, w, lw.data());
            double tm = 1;
            for (size_t i = 0; i < z.size(); ++i)
                if (w[i] > 0) tm += w[i] * (std::log(w[i]) + lw[i] - std::log(z[i]) - lz[i] - 1);
            least = std::min(least, tm);
        }
    }
    Vedur_VLEFluid_destroyExternalObject(o);
    return least < -1e-10;
}

// Whether the library's end `lib` of a range at p is the end the reference
// put at `ref`, more than 1e-6 away. The scan counts a split from a
// tangent-plane distance of -1e-10 on; where that distance grows only
// quadratically from the end (seen at a methane-decane lower dew point), the
// scan's end lies up to a few mK inside the range. Then the library's end is
// the true one if the scan's own distance is negative halfway between them
// and not below -1e-12 (its rounding) a fifth of their distance outside.
bool sameEnd(const Medium& m, const std::vector<double>& z, double p, double lib, double ref) {
    if (std::fabs(lib - ref) <= 1e-6 * ref) return true;
    if (std::fabs(lib - ref) > 1e-4 * ref) return false;
    return m.scanner->minimum(0.5 * (lib + ref), p, z.data()).tm < 0 &&
           m.scanner->minimum(lib - 0.2 * (ref - lib), p, z.data()).tm >= -1e-12;
}

// The Gibbs energy (g/RT per mole of feed, the scan's fugacities) of the
// split of feed z at (p, T): the library's (its phases from a fresh object)
// and the scan's.
double splitGibbs(const Medium& m, const double* x, const double* y, double beta, double p, double T) {
    return (1 - beta) * m.scanner->gibbs(T, p, x) + beta * m.scanner->gibbs(T, p, y);
}

double libraryGibbs(const Medium& m, const char* name, const std::vector<double>& xi, double p, double T) {
    void* o = Vedur_VLEFluid_createExternalObject(name, 0, xi.data(), m.nc, "gibbs");
    Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi.data(), o);
    const auto* r = static_cast<const Vedur::PRProperties*>(static_cast<Vedur::RefrigerantProperties*>(o));
    const std::vector<double> z = m.moles(m.full(xi));
    // The amount of the vapour from the lever rule of the phase compositions.
    double num = 0, den = 0;
    for (int i = 0; i < m.nc; ++i) {
        const double d = r->x_v[static_cast<size_t>(i)] - r->x_l[static_cast<size_t>(i)];
        num += (z[static_cast<size_t>(i)] - r->x_l[static_cast<size_t>(i)]) * d;
        den += d * d;
    }
    const double g = splitGibbs(m, r->x_l.data(), r->x_v.data(), num / den, p, T);
    Vedur_VLEFluid_destroyExternalObject(o);
    return g;
}

double referenceGibbs(const Medium& m, const std::vector<double>& z, double p, double T) {
    std::vector<double> x, y;
    double beta = 0;
    if (!m.scanner->split(T, p, z.data(), x, y, beta)) return m.scanner->gibbs(T, p, z.data());
    return splitGibbs(m, x.data(), y.data(), beta, p, T);
}

struct Block {
    double lower, upper;
    bool lowerFound, upperFound, above;
    bool operator==(const Block& o) const {
        return lower == o.lower && upper == o.upper && lowerFound == o.lowerFound && upperFound == o.upperFound &&
               above == o.above;
    }
};

Block blockOf(void* o, double p, const double* xi) {
    Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi, o);
    const auto* r = static_cast<const Vedur::PRProperties*>(static_cast<Vedur::RefrigerantProperties*>(o));
    return {r->T_bubble, r->T_dew, r->bubbleFound, r->dewFound, r->aboveEnvelope};
}

}  // namespace

namespace {

// The envelope and the ends of random compositions of one mixture against
// the scan (see above).
void envelopeAndEnds(const char* name, std::mt19937& random) {
    {
        const Medium m(name);
        ASSERT_NE(m.solver, nullptr) << name;
        const int nc = m.nc;
        const double step = 0.01;
        MessageCapture capture;
        int tops = 0, ends = 0, lowerEnds = 0, nearCritical = 0, states = 0, untraced = 0;
        void* shuffled = Vedur_VLEFluid_createExternalObject(name, 0, m.full(randomComposition(nc, random)).data(),
                                                             nc, "shuffled");
        struct Case {
            std::vector<double> xi;
            double p;
            Block block;
        };
        std::vector<Case> cases;
        for (int sample = 0; sample < samples(); ++sample) {
            const std::vector<double> xi = randomComposition(nc, random);
            const std::vector<double> z = m.moles(m.full(xi));
            char where[256];
            std::snprintf(where, sizeof where, "%s xi=%.17g %.17g", name, xi[0], nc > 2 ? xi[1] : 1 - xi[0]);
            SCOPED_TRACE(where);
            void* o = Vedur_VLEFluid_createExternalObject(name, 0, xi.data(), nc, "fresh");
            capture.clear();
            const double top = Vedur_VLEFluidObjectFunctions_cricondenbarPressure_xi(xi.data(), o);
            const double Ttop = Vedur_VLEFluidObjectFunctions_cricondenbarTemperature_xi(xi.data(), o);
            const double Tcct = Vedur_VLEFluidObjectFunctions_cricondenthermTemperature_xi(xi.data(), o);
            const double pcct = Vedur_VLEFluidObjectFunctions_cricondenthermPressure_xi(xi.data(), o);
            if (top < 0) {
                // An envelope the trace could not follow (drawn mixtures: a
                // three-phase point no stable range goes on from, two data
                // sets of one substance) is said so, and not judged here.
                EXPECT_EQ(capture.count("could not be traced beyond"), 4);
                ++untraced;
                Vedur_VLEFluid_destroyExternalObject(o);
                continue;
            }
            // Below the top a vapour-liquid range next to its temperature,
            // above it none.
            const Range below =
                hottestRange(m, z, 0.98 * top, 0.7 * Ttop, 1.1 * Tcct, 0.002, hintOf(o, 0.98 * top, xi.data()));
            EXPECT_GT(below.upper, 0) << "no range below the top " << top;
            EXPECT_TRUE(below.gasLike || below.nearCritical) << "top " << top;
            const Range above = hottestRange(m, z, 1.02 * top, 0.7 * Ttop, 1.1 * Tcct, 0.002);
            EXPECT_TRUE(above.upper < 0 || !above.gasLike) << "a vapour-liquid range above the top " << top << " at "
                                                            << above.upper;
            const Range hottest =
                hottestRange(m, z, pcct, 0.98 * Tcct, 1.02 * Tcct, 0.0005, hintOf(o, pcct, xi.data()));
            // (Unless its phases differ by less than 2 % in density there. The
            // trace resolves the hottest point of a loop narrower than 0.1 K,
            // as of a near-azeotrope next to its top, only to 0.01 K.)
            const auto* rec = static_cast<const Vedur::PRProperties*>(static_cast<Vedur::RefrigerantProperties*>(o));
            const bool narrow = rec->bubbleFound && rec->T_dew - rec->T_bubble < 0.1;
            if (std::fabs(rec->d_dew / rec->d_ldew - 1) < 0.02 || hottest.nearCritical)
                ++nearCritical;
            else {
                // (Or the scan's end lies inside the library's range, where
                // the scan's own distance of the library's phase is negative
                // at a tenth, half and nine tenths of the way, and the scan
                // sees one phase a fifth of their distance above the
                // library's. Its search missed a minimum 0.11 K wide below
                // one: hydrogen sulfide(SRK)-methane-propane at 7.27 MPa,
                // the distance of the library's phase -5.6e-6 where the
                // search ended at +2.5e-9.)
                const double within = narrow ? 0.01 : 1e-5 * Tcct, gap = Tcct - hottest.upper;
                const bool missed = gap > within && gap < 1e-3 * Tcct &&
                                    splitsAtLibraryPhase(m, name, xi, z, pcct, Tcct - 0.1 * gap) &&
                                    splitsAtLibraryPhase(m, name, xi, z, pcct, Tcct - 0.5 * gap) &&
                                    splitsAtLibraryPhase(m, name, xi, z, pcct, Tcct - 0.9 * gap) &&
                                    !m.scanner->splits(Tcct + 0.2 * gap, pcct, z.data());
                if (!missed) {
                    EXPECT_NEAR(hottest.upper, Tcct, within);
                }
            }
            ++tops;
            // Ends at random pressures below the top.
            std::uniform_real_distribution<double> pressure(std::log(0.05 * top), std::log(0.97 * top));
            for (int j = 0; j < 1 + samples() / 2; ++j) {
                const double p = std::exp(pressure(random));
                const Block b = blockOf(o, p, xi.data());
                cases.push_back({xi, p, b});
                const double hint = hintOf(o, p, xi.data());
                const Range r = hottestRange(m, z, p, 0.3 * Tcct, 1.05 * Tcct, step, hint);
                SCOPED_TRACE("p=" + std::to_string(p));
                if (r.nearCritical) {
                    ++nearCritical;
                    continue;
                }
                EXPECT_FALSE(b.above);
                ASSERT_GT(r.upper, 0);
                EXPECT_TRUE(b.upperFound);
                EXPECT_TRUE(sameEnd(m, z, p, b.upper, r.upper)) << b.upper << " reference " << r.upper;
                ++ends;
                if (r.lower > 0) {
                    EXPECT_TRUE(b.lowerFound);
                    EXPECT_TRUE(sameEnd(m, z, p, b.lower, r.lower)) << b.lower << " reference " << r.lower;
                    ++lowerEnds;
                } else if (b.lowerFound && b.lower > 0.3 * Tcct * 1.01) {
                    // A one-phase gap narrower than the scan's step between
                    // the range and a liquid-liquid split below it (seen:
                    // tetramethylbenzene(SRK)-water-biphenyl at 5.37 MPa, one
                    // phase from 536.1 K to the bubble point 537.55 K): the
                    // scan's range around the library's split, in steps of
                    // 0.02 %, has the library's lower end.
                    double lo = -1, up = -1;
                    m.scanner->rangeAround(p, z.data(), hint, 0.3 * Tcct, 1.05 * Tcct, 2e-4, lo, up);
                    EXPECT_TRUE(lo > 0 && sameEnd(m, z, p, b.lower, lo)) << b.lower << " reference " << lo;
                    ++lowerEnds;
                }
            }
            Vedur_VLEFluid_destroyExternalObject(o);
        }
        // The same blocks by name, shuffled on one object and after random
        // earlier calls on another.
        if (cases.empty()) {
            Vedur_VLEFluid_destroyExternalObject(shuffled);
            std::printf("%s: %d envelopes not traced (said so)\n", name, untraced);
            return;
        }
        std::vector<size_t> order(cases.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        void* after = Vedur_VLEFluid_createExternalObject(name, 0, cases[0].xi.data(), nc, "after");
        for (size_t k = 0; k < cases.size(); ++k) {
            const Case& c = cases[order[k]];
            SCOPED_TRACE(std::string(name) + " p=" + std::to_string(c.p));
            EXPECT_TRUE(blockOf(shuffled, c.p, c.xi.data()) == c.block);
            const Case& e = cases[order[(k + 1) % cases.size()]];
            switch (random() % 3) {
                case 0: Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(e.p, e.xi.data(), after); break;
                case 1: Vedur_VLEFluidObjectFunctions_density_pTxi(e.p, c.block.upper, e.xi.data(), after); break;
                default: Vedur_VLEFluidObjectFunctions_cricondenbarPressure_xi(e.xi.data(), after); break;
            }
            EXPECT_TRUE(blockOf(after, c.p, c.xi.data()) == c.block);
            if (c.block.upperFound) {
                EXPECT_EQ(Vedur_VLEFluidFunctions_dewTemperature_pxi(c.p, c.xi.data(), name, nc),
                          Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(c.p, c.xi.data(), after));
            }
            ++states;
        }
        Vedur_VLEFluid_destroyExternalObject(after);
        Vedur_VLEFluid_destroyExternalObject(shuffled);
        std::printf("%s: %d envelopes (top, cricondentherm), %d upper ends, %d lower ends, %d next to a critical "
                    "point (not judged), %d blocks repeated shuffled and after earlier calls, %d envelopes not "
                    "traced (said so)\n",
                    name, tops, ends, lowerEnds, nearCritical, states, untraced);
    }
}

// Mixtures of two or three components drawn from the catalogue sampler,
// Peng-Robinson or Soave-Redlich-Kwong (the scan's variants).
std::vector<std::string> drawnMixtures(unsigned s, int count) {
    zelmo_test::Catalogue cat(s);
    std::vector<std::string> names;
    for (int k = 0; k < 200 && static_cast<int>(names.size()) < count; ++k) {
        const zelmo_test::Medium m = cat.draw(zelmo_test::Family::Cubic);
        if (!m.valid || m.nc < 2 || m.nc > 3 || m.name.find("EOS=RK") != std::string::npos ||
            m.name.find("EOS=VDW") != std::string::npos)
            continue;
        names.push_back(m.name);
    }
    return names;
}

int drawnCount() {
    const char* n = std::getenv("ZELMO_CUBIC_ENVELOPE_DRAWN");
    return n ? std::max(0, std::atoi(n)) : 2;
}

}  // namespace

TEST(CubicEnvelopeIndependent, EnvelopeAndEndsAgainstTheStabilityScan) {
    MessageCapture capture;
    const unsigned s = seed(0);
    SCOPED_TRACE("seed " + std::to_string(s));
    std::mt19937 random(s);
    for (const char* name : kMedia) envelopeAndEnds(name, random);
    for (const std::string& name : drawnMixtures(s, drawnCount())) {
        SCOPED_TRACE(name);
        envelopeAndEnds(name.c_str(), random);
    }
}

// Water with hydrocarbons: the dew line of a hydrocarbon liquid meets the
// line where water condenses first at a three-phase point and goes on as a
// metastable branch (folding back far inside the two-phase range); the
// envelope follows the stable range instead, and where no stable range goes
// on from a three-phase point (decane-water: below the bubble line of the
// decane-rich loop water condenses at every temperature) the extremes are
// refused with a message. At every pressure the upper end of the block is
// the scan's and the block is never above the envelope; just above a traced
// top the scan finds no vapour-liquid range.
TEST(CubicEnvelopeIndependent, WaterWithHydrocarbonsFollowsTheStableRange) {
    MessageCapture capture;
    const struct {
        const char* name;
        int nc;
        double xi[2];
        bool traced;
        std::vector<double> pressures;  // (traced: 0.9 of the top too)
    } cases[] = {
        {"VDIWA2006.WATER(REF=STP)|VDIWA2006.PROPANE|VDIWA2006.BUTYLBENZENE", 3,
         {0.37361363921340446, 0.45234933084050655}, true, {1e5, 1e6, 5e6, 7.4e6, 1e7}},
        {"VDIWA2006.PROPANE|VDIWA2006.WATER|VDIWA.PROPYLBENZENE", 3, {0.36895840314105172, 0.40146444662595021},
         true, {1e5, 5e6, 1e7}},
        {"VDIWA2006.DECANE|VDIWA2006.WATER", 2, {0.72946101583522838, 0}, false, {6e6, 7.3e6, 8e6, 1e7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Medium m(c.name);
        ASSERT_NE(m.solver, nullptr);
        const std::vector<double> xi(c.xi, c.xi + c.nc - 1);
        const std::vector<double> z = m.moles(m.full(xi));
        capture.clear();
        const double top = Vedur_VLEFluidFunctions_cricondenbarPressure_xi(xi.data(), c.name, c.nc);
        std::vector<double> pressures = c.pressures;
        if (c.traced) {
            ASSERT_GT(top, 1.2e7);
            pressures.push_back(0.9 * top);
        } else {
            EXPECT_EQ(top, -1);
            EXPECT_EQ(capture.count("could not be traced beyond"), 1);
            EXPECT_EQ(capture.texts().size(), 1u);
        }
        for (const double p : pressures) {
            SCOPED_TRACE("p=" + std::to_string(p));
            void* o = Vedur_VLEFluid_createExternalObject(c.name, 0, xi.data(), c.nc, "fresh");
            const Block b = blockOf(o, p, xi.data());
            Vedur_VLEFluid_destroyExternalObject(o);
            EXPECT_FALSE(b.above);
            ASSERT_TRUE(b.upperFound);
            const Range r = hottestRange(m, z, p, 0.9 * b.upper, 1.05 * b.upper, 0.002);
            EXPECT_TRUE(r.gasLike);
            EXPECT_TRUE(sameEnd(m, z, p, b.upper, r.upper)) << b.upper << " reference " << r.upper;
        }
        if (!c.traced) continue;
        const double Tcct = Vedur_VLEFluidFunctions_cricondenthermTemperature_xi(xi.data(), c.name, c.nc);
        const Range above = hottestRange(m, z, 1.02 * top, 0.8 * Tcct, 1.1 * Tcct, 0.002);
        EXPECT_TRUE(above.upper < 0 || !above.gasLike) << "a vapour-liquid range above the top " << top << " at "
                                                        << above.upper;
    }
}

// Where water splits off as a liquid, the split of lowest Gibbs energy may
// be two liquids: the split of a phase that a water liquid undercuts is
// none (decane-dibromoethane-water at 2.92 MPa, 486.85 K: the vapour-liquid
// split, both phases 0.2 above the water liquid's plane, was taken for the
// two liquids of the scan).
TEST(CubicEnvelopeIndependent, SplitWhereWaterSplitsOffIsTheLowest) {
    MessageCapture capture;
    const char* name = "VDIWA2006.DECANE(EOS=PR,REF=STP)|VDIWA2006.1,2-DIBROMOETHANE|VDIWA.WATER";
    const Medium m(name);
    ASSERT_NE(m.solver, nullptr);
    const std::vector<double> xi = {0.48498510422124425, 0.16704084459251647};
    const std::vector<double> z = m.moles(m.full(xi));
    const double p = 2919029.599382489, T = 486.84917912108142;
    double Q = 0, dl = 0, dv = 0;
    ASSERT_TRUE(m.split(T, p, z, Q, dl, dv));
    EXPECT_NEAR(Vedur_VLEFluidFunctions_steamMassFraction_pTxi(p, T, xi.data(), name, 3), Q, 1e-5);
    EXPECT_LE(libraryGibbs(m, name, xi, p, T), referenceGibbs(m, z, p, T) + 1e-13);
    EXPECT_EQ(capture.count("Error"), 0);
}

namespace {

// The (p, h) and (p, s) states of random two-phase (p, T) states of one
// mixture (see below).
void pressureEnthalpyStates(const char* name, std::mt19937& random) {
    {
        MessageCapture capture;
        const Medium m(name);
        ASSERT_NE(m.solver, nullptr) << name;
        const int nc = m.nc;
        struct State {
            std::vector<double> xi;
            double p, T, q, h, s;
        };
        std::vector<State> states;
        int tries = 0, missedByScan = 0;
        while (states.size() < static_cast<size_t>(6 * samples()) && ++tries < std::max(400, 20 * samples())) {
            const std::vector<double> xi = randomComposition(nc, random);
            const double top = Vedur_VLEFluidFunctions_cricondenbarPressure_xi(xi.data(), name, nc);
            const double Tcct = Vedur_VLEFluidFunctions_cricondenthermTemperature_xi(xi.data(), name, nc);
            if (!(top > 0)) continue;
            std::uniform_real_distribution<double> pressure(std::log(0.05 * top), std::log(1.3 * top));
            const double p = std::exp(pressure(random));
            // Every other try between the ends the library reports at p, where
            // they are found: a near-azeotrope's range is too narrow to be hit
            // from the whole temperature range.
            double Tlow = 0.4 * Tcct, Thigh = Tcct;
            if (tries % 2 == 0) {
                const double Tb = Vedur_VLEFluidFunctions_bubbleTemperature_pxi(p, xi.data(), name, nc);
                const double Td = Vedur_VLEFluidFunctions_dewTemperature_pxi(p, xi.data(), name, nc);
                if (Tb > 0 && Td > Tb) Tlow = Tb, Thigh = Td;
            }
            const double T = std::uniform_real_distribution<double>(Tlow, Thigh)(random);
            const double q = Vedur_VLEFluidFunctions_steamMassFraction_pTxi(p, T, xi.data(), name, nc);
            if (!(q > 1e-6 && q < 1 - 1e-6)) continue;
            // A two-phase state of the reference too, with its vapour fraction.
            double Q = 0, dl = 0, dv = 0;
            const std::vector<double> z = m.moles(m.full(xi));
            // (Where the scan's search finds no split, the scan's own
            // distance of a phase of the library's split must be negative:
            // seen next to a cricondentherm and at 9.2 MPa, 317.6 K of
            // hydrogen sulfide(SRK)-methane-propane, -4.5e-5 where the
            // search ended at +1e-11.)
            const bool split = m.split(T, p, z, Q, dl, dv);
            if (!split && splitsAtLibraryPhase(m, name, xi, z, p, T)) {
                ++missedByScan;
            } else if (!split) {
                char where[256];
                std::snprintf(where, sizeof where, "%s xi=%.17g %.17g p=%.17g T=%.17g q=%g", name, xi[0],
                              nc > 2 ? xi[1] : 1 - xi[0], p, T, q);
                ADD_FAILURE() << where << ": the reference does not split";
                continue;
            }
            if (std::fabs(q - Q) > 1e-5) {
                // The scan's split is a pattern search on the Gibbs energy,
                // flat at its minimum: where the phases lie close (a
                // near-azeotrope) its amount may be off by more. The
                // library's split is the true one if the scan's own Gibbs
                // energy is no higher there.
                char where[256];
                std::snprintf(where, sizeof where, "%s xi=%.17g %.17g p=%.17g T=%.17g q=%.9g reference %.9g", name,
                              xi[0], nc > 2 ? xi[1] : 1 - xi[0], p, T, q, Q);
                EXPECT_LE(libraryGibbs(m, name, xi, p, T), referenceGibbs(m, z, p, T) + 1e-13) << where;
            }
            states.push_back({xi, p, T, q, Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(p, T, xi.data(), name, nc),
                              Vedur_VLEFluidFunctions_specificEntropy_pTxi(p, T, xi.data(), name, nc)});
        }
        std::vector<size_t> order(states.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        void* shuffled = Vedur_VLEFluid_createExternalObject(name, 0, states.empty() ? nullptr : states[0].xi.data(),
                                                             nc, "shuffled");
        for (int mode = 0; mode < 2; ++mode)
            for (size_t k = 0; k < states.size(); ++k) {
                const State& st = states[mode == 1 ? order[k] : k];
                char where[256];
                std::snprintf(where, sizeof where, "%s %s xi=%.17g %.17g p=%.17g T=%.17g", name,
                              mode == 0 ? "fresh" : "shuffled", st.xi[0], nc > 2 ? st.xi[1] : 1 - st.xi[0], st.p,
                              st.T);
                void* o = mode == 0 ? Vedur_VLEFluid_createExternalObject(name, 0, st.xi.data(), nc, "fresh")
                                    : shuffled;
                capture.clear();
                EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_phxi(st.p, st.h, st.xi.data(), o), st.T,
                            1e-7 * st.T)
                    << where;
                EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(st.p, st.h, st.xi.data(), o), st.q,
                            1e-7)
                    << where;
                EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_temperature_psxi(st.p, st.s, st.xi.data(), o), st.T,
                            1e-7 * st.T)
                    << where;
                if (capture.count("Error") > 0)
                    for (const std::string& t : capture.texts()) ADD_FAILURE() << where << ": " << t;
                if (mode == 0) Vedur_VLEFluid_destroyExternalObject(o);
            }
        Vedur_VLEFluid_destroyExternalObject(shuffled);
        std::printf("%s: %zu two-phase (p, T) states equal to the reference's split (%d of them split by the scan's "
                    "distance of the library's phase only), each by (p, h) and (p, s), fresh and shuffled\n",
                    name, states.size(), missedByScan);
    }
}

}  // namespace

TEST(CubicEnvelopeIndependent, PressureEnthalpyStatesEqualTheFlash) {
    MessageCapture capture;
    const unsigned s = seed(1);
    SCOPED_TRACE("seed " + std::to_string(s));
    std::mt19937 random(s);
    for (const char* name : kMedia) pressureEnthalpyStates(name, random);
    for (const std::string& name : drawnMixtures(s, drawnCount())) {
        SCOPED_TRACE(name);
        pressureEnthalpyStates(name.c_str(), random);
    }
}

}  // namespace test_pr_envelope_independent
