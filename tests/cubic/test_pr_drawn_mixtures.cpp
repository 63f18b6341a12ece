// Cubic mixtures drawn at random (2 to 4 components of the heat-atlas and XTR
// data sets, Peng-Robinson or Soave-Redlich-Kwong, random compositions) with
// states over their whole temperature range and beyond it, a new seed on
// every run (printed; ZELMO_CUBIC_SEED repeats one, ZELMO_CUBIC_DRAWN_MIXTURES
// and ZELMO_CUBIC_DRAWN_STATES set the counts):
// - the answers of a (p, T) state (q, d, h, a phase member) are the same bits
//   on a fresh object, on an object after one earlier call at the same
//   pressure, on one after a call at another pressure, and by name;
// - (p, h) and (p, s) of the state give its temperature back on a fresh
//   object, wherever it lies (one or two phases, beyond the range);
// - where the stability-scan reference (CubicScanMedium.h: its own
//   stability test and split) finds a split, the state is that split; where
//   it finds none, the state is one phase of the reference's density.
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
#include "framework/MediumServices.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

const char* Gb_peldVDIWA_MediumName(int index);

namespace test_pr_drawn_mixtures {

using scan_medium::Medium;
using zelmo_test::MessageCapture;

namespace {

using cubic_sweep::seed;

int count(const char* variable, int fallback) {
    const char* n = std::getenv(variable);
    return n ? std::max(1, std::atoi(n)) : fallback;
}

// Every component name the cubic solver takes, and the gases mixtures are
// usually made of (drawn more often).
std::vector<std::string> allComponents() {
    std::vector<std::string> names;
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i)
        if (const char* n = Gb_peldVDIWA_MediumName(i)) names.push_back(std::string("VDIWA2006.") + n);
    for (int i = 0; i < XTR_NumberOfMediums; ++i)
        if (const char* n = XTR_mediumName(i)) names.push_back(std::string("VOVODEZO.") + n);
    return names;
}

const std::vector<std::string> kCommon = {
    "VDIWA2006.METHANE",         "VDIWA2006.ETHANE",   "VDIWA2006.PROPANE",  "VDIWA2006.BUTANE",
    "VDIWA2006.NITROGEN",        "VDIWA2006.ARGON",    "VDIWA2006.CARBON DIOXIDE",
    "VDIWA2006.HYDROGEN SULFIDE", "VDIWA2006.WATER",   "VDIWA2006.DECANE",   "VDIWA2006.HYDROGEN",
    "VDIWA2006.OXYGEN",          "VOVODEZO.NITROGEN",  "VOVODEZO.CARBON_DIOXIDE", "VOVODEZO.METHANE",
    "VOVODEZO.ARGON"};

struct Drawn {
    std::string name;
    int nc = 2;
    std::vector<double> xi;  // nc - 1 mass fractions
};

// A mixture the library builds: components of one data set (heat atlas or
// XTR), now and then of both, mostly common gases, PR or SRK.
Drawn draw(std::mt19937& random, const std::vector<std::string>& all) {
    std::uniform_real_distribution<double> u(0, 1);
    for (;;) {
        Drawn m;
        m.nc = u(random) < 0.6 ? 2 : u(random) < 0.75 ? 3 : 4;
        std::vector<std::string> parts;
        while (static_cast<int>(parts.size()) < m.nc) {
            const std::vector<std::string>& from = u(random) < 0.75 ? kCommon : all;
            const std::string c = from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
            if (std::find(parts.begin(), parts.end(), c) == parts.end()) parts.push_back(c);
        }
        const bool srk = u(random) < 0.5;
        for (size_t i = 0; i < parts.size(); ++i) m.name += (i ? "|" : "") + parts[i] + (i == 0 && srk ? "(EOS=SRK)" : "");
        std::vector<double> xi = scan_medium::randomMassFractions(m.nc, 0.02, random);
        xi.pop_back();
        m.xi = xi;
        int nc = 0;
        if (Vedur_VLEFluid_isValid(m.name.c_str(), &nc) && nc == m.nc) return m;
    }
}

struct Answers {
    double q, d, h, dl;
    bool same(const Answers& o) const { return q == o.q && d == o.d && h == o.h && dl == o.dl; }
};

Answers onObject(void* o, double p, double T, const double* xi) {
    return {Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi, o),
            Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, xi, o),
            Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, xi, o),
            Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(p, T, xi, o)};
}

Answers byName(const Drawn& m, double p, double T) {
    const char* n = m.name.c_str();
    const double* xi = m.xi.data();
    return {Vedur_VLEFluidFunctions_steamMassFraction_pTxi(p, T, xi, n, m.nc),
            Vedur_VLEFluidFunctions_density_pTxi(p, T, xi, n, m.nc),
            Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(p, T, xi, n, m.nc),
            Vedur_VLEFluidFunctions_liquidDensity_pTxi(p, T, xi, n, m.nc)};
}

std::string describe(const Drawn& m, double p, double T) {
    std::string xi;
    char text[64];
    for (double v : m.xi) {
        std::snprintf(text, sizeof text, "%s%.17g", xi.empty() ? "" : ", ", v);
        xi += text;
    }
    std::snprintf(text, sizeof text, " p=%.17g T=%.17g", p, T);
    return m.name + " xi={" + xi + "}" + text;
}

}  // namespace

TEST(CubicDrawnMixtures, AnswersFromTheirInputsAloneAndTheirRoundTrips) {
    MessageCapture capture;  // (the messages of the states beyond the range)
    std::mt19937 random(seed(0));
    const std::vector<std::string> all = allComponents();
    const int mixtures = count("ZELMO_CUBIC_DRAWN_MIXTURES", 6), states = count("ZELMO_CUBIC_DRAWN_STATES", 12);
    std::uniform_real_distribution<double> u(0, 1);
    int checked = 0, twoPhase = 0, refused = 0, roundTrips = 0, referenced = 0;
    for (int k = 0; k < mixtures; ++k) {
        const Drawn m = draw(random, all);
        const Medium reference(m.name.c_str());
        ASSERT_NE(reference.solver, nullptr) << m.name;
        const Vedur::PRSolver& s = *reference.solver;
        double TcMax = 0;
        for (int i = 0; i < m.nc; ++i) TcMax = std::max(TcMax, s.Tc_c[i]);
        const std::vector<double> z = reference.moles(reference.full(m.xi));
        for (int j = 0; j < states; ++j) {
            // Mostly where the phases are (up to 1.6 times the largest critical
            // temperature), else anywhere in the range or just beyond it.
            const double p = std::exp(std::log(1e4) + u(random) * (std::log(3e7) - std::log(1e4)));
            const double high = u(random) < 0.7 ? std::min(s.TMax, 1.6 * TcMax) : 1.3 * s.TMax;
            const double T = s.TMin + u(random) * (high - s.TMin);
            const double other = s.TMin + u(random) * (high - s.TMin);
            const std::string where = describe(m, p, T);
            const double* xi = m.xi.data();
            void* fresh = Vedur_VLEFluid_createExternalObject(m.name.c_str(), 0, xi, m.nc, "fresh");
            const Answers a = onObject(fresh, p, T, xi);
            ++checked;
            if (a.d == -1) ++refused;
            if (a.q > 0 && a.q < 1) ++twoPhase;
            // The same bits after one earlier call at the same pressure, at
            // another one, and by name.
            void* after = Vedur_VLEFluid_createExternalObject(m.name.c_str(), 0, xi, m.nc, "after");
            Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, other, xi, after);
            EXPECT_TRUE(onObject(after, p, T, xi).same(a)) << "after a call at T=" << other << ": " << where;
            Vedur_VLEFluidObjectFunctions_density_pTxi(0.5 * p, other, xi, after);
            EXPECT_TRUE(onObject(after, p, T, xi).same(a)) << "after a call at 0.5 p: " << where;
            Vedur_VLEFluidFunctions_density_pTxi(p, other, xi, m.name.c_str(), m.nc);
            EXPECT_TRUE(byName(m, p, T).same(a)) << "by name: " << where;
            // Round trips through (p, h) and (p, s) on a fresh object.
            if (a.d != -1) {
                const double sp = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, xi, fresh);
                void* back = Vedur_VLEFluid_createExternalObject(m.name.c_str(), 0, xi, m.nc, "back");
                const double Th = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, a.h, xi, back);
                const double qh = Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, a.h, xi, back);
                const double Ts = Vedur_VLEFluidObjectFunctions_temperature_psxi(p, sp, xi, back);
                EXPECT_NEAR(Th, T, 1e-6 * T) << "(p, h): " << where;
                EXPECT_NEAR(Ts, T, 1e-6 * T) << "(p, s): " << where;
                EXPECT_NEAR(qh, a.q, 1e-6) << "(p, h) q: " << where;
                ++roundTrips;
                Vedur_VLEFluid_destroyExternalObject(back);
            }
            // The reference where its stability test is clear (not within
            // its margin of a split) and its split is one of two phases
            // (each stable: where a third phase appears no split of two is
            // the equilibrium, and the library says so).
            if (j % 4 == 0 && T >= s.TMin && T <= s.TMax) {
                const double tm = reference.scanner->minimum(T, p, z.data()).tm;
                std::vector<double> x, y;
                double beta = 0, Q = 0, dl = 0, dv = 0;
                // (A split of the reference counts where its phases lie on
                // the tangent plane to its own precision.)
                const auto onPlane = [&](const std::vector<double>& w) {
                    const double t = reference.scanner->minimum(T, p, w.data()).tm;
                    return t > -1e-8 && t < 1e-9;
                };
                if (a.q > 0 && a.q < 1) {
                    // Each phase of the library's split is stable (no third phase).
                    std::vector<double> xl, xv;
                    for (int i = 0; i < m.nc; ++i) {
                        xl.push_back(Vedur_VLEFluidObjectFunctions_liquidMassFraction_pTxin(p, T, xi, i, fresh));
                        xv.push_back(Vedur_VLEFluidObjectFunctions_vapourMassFraction_pTxin(p, T, xi, i, fresh));
                    }
                    const std::vector<double> zl = reference.moles(xl), zv = reference.moles(xv);
                    EXPECT_GT(reference.scanner->minimum(T, p, zl.data()).tm, -1e-8) << "liquid: " << where;
                    EXPECT_GT(reference.scanner->minimum(T, p, zv.data()).tm, -1e-8) << "vapour: " << where;
                }
                if (tm < -1e-6 && reference.scanner->split(T, p, z.data(), x, y, beta) && onPlane(x) && onPlane(y) &&
                    reference.split(T, p, z, Q, dl, dv) && std::fabs(dl / dv - 1) > 0.01) {
                    EXPECT_NEAR(a.q, Q, 1e-4) << "reference split: " << where;
                    ++referenced;
                } else if (tm > -1e-12) {
                    EXPECT_TRUE(a.q == 0 || a.q == 1) << "reference: one phase: " << where;
                    EXPECT_NEAR(a.d, reference.scanner->density(T, p, z.data()) * reference.molarMass(z), 1e-8 * a.d)
                        << "reference density: " << where;
                    ++referenced;
                }
            }
            Vedur_VLEFluid_destroyExternalObject(after);
            Vedur_VLEFluid_destroyExternalObject(fresh);
        }
    }
    std::printf("%d mixtures drawn, %d states (%d two-phase, %d refused), %d round trips, %d against the reference\n",
                mixtures, checked, twoPhase, refused, roundTrips, referenced);
}

}  // namespace test_pr_drawn_mixtures
