// Cubic media drawn from the catalogue sampler (support/Catalogue.h: pure
// components and mixtures of 2 to 4 random heat-atlas and XTR components,
// each cubic equation, random compositions) with states of its regions
// (inside, next to and beyond the range ends, saturation lines, two phases,
// critical points), a new seed on every run (printed; ZELMO_CUBIC_SEED
// repeats one, ZELMO_CUBIC_DRAWN_MIXTURES and ZELMO_CUBIC_DRAWN_STATES set
// the counts):
// - the answers of a (p, T) state (q, d, h, a phase member) are the same bits
//   on a fresh object, on an object after one earlier call at the same
//   pressure, on one after a call at another pressure, and by name;
// - (p, h) and (p, s) of the state give its temperature back on a fresh
//   object, wherever it lies (one or two phases, beyond the range);
// - where the stability-scan reference (CubicScanMedium.h: its own
//   stability test and split; Peng-Robinson and Soave-Redlich-Kwong
//   mixtures of two and three components) finds a split of two phases, the state is that split, and
//   each phase of a split the library gives is stable; where it finds
//   none, the state is one phase of the reference's density.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CubicScanMedium.h"
#include "CubicSweepSeed.h"
#include "support/Catalogue.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_pr_drawn_mixtures {

using scan_medium::Medium;
using zelmo_test::MessageCapture;

namespace {

using cubic_sweep::seed;

int count(const char* variable, int fallback) {
    const char* n = std::getenv(variable);
    return n ? std::max(1, std::atoi(n)) : fallback;
}

struct Answers {
    double q, d, h, dl;
    bool same(const Answers& o) const { return q == o.q && d == o.d && h == o.h && dl == o.dl; }
    std::string text() const {
        char t[160];
        std::snprintf(t, sizeof t, "q %.17g d %.17g h %.17g dl %.17g", q, d, h, dl);
        return t;
    }
};

Answers onObject(void* o, double p, double T, const double* xi) {
    return {Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi, o),
            Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, xi, o),
            Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, xi, o),
            Vedur_VLEFluidObjectFunctions_liquidDensity_pTxi(p, T, xi, o)};
}

Answers byName(const zelmo_test::Medium& m, double p, double T) {
    const char* n = m.name.c_str();
    const double* xi = m.xiData();
    return {Vedur_VLEFluidFunctions_steamMassFraction_pTxi(p, T, xi, n, m.nc),
            Vedur_VLEFluidFunctions_density_pTxi(p, T, xi, n, m.nc),
            Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(p, T, xi, n, m.nc),
            Vedur_VLEFluidFunctions_liquidDensity_pTxi(p, T, xi, n, m.nc)};
}

}  // namespace

TEST(CubicDrawnMixtures, AnswersFromTheirInputsAloneAndTheirRoundTrips) {
    MessageCapture capture;  // (the messages of the states beyond the range)
    zelmo_test::Catalogue cat(seed(0));
    const int mixtures = count("ZELMO_CUBIC_DRAWN_MIXTURES", 6), states = count("ZELMO_CUBIC_DRAWN_STATES", 12);
    int drawn = 0, pure = 0, checked = 0, twoPhase = 0, refused = 0, roundTrips = 0, referenced = 0;
    for (int k = 0; k < mixtures; ++k) {
        const zelmo_test::Medium m = cat.draw(zelmo_test::Family::Cubic);
        if (!m.valid) continue;
        ++drawn;
        if (m.nc == 1) ++pure;
        // The reference takes mixtures of Peng-Robinson and Soave-Redlich-Kwong
        // (of up to three components here: its pattern search over four takes
        // seconds a state).
        const bool referable = m.nc > 1 && m.nc < 4 && m.name.find("EOS=RK") == std::string::npos &&
                               m.name.find("EOS=VDW") == std::string::npos;
        const Medium reference(m.name.c_str());
        ASSERT_NE(reference.solver, nullptr) << m.description();
        const Vedur::PRSolver& s = *reference.solver;
        const std::vector<double> z =
            reference.moles(m.nc > 1 ? reference.full(m.xi) : std::vector<double>{1.0});
        for (int j = 0; j < states; ++j) {
            zelmo_test::State state = cat.state(m);
            if (state.region == zelmo_test::Region::Impossible) state = cat.state(m, zelmo_test::Region::Inside);
            const double p = state.p, T = state.T;
            if (!(p > 0 && T > 0 && std::isfinite(p) && std::isfinite(T))) continue;
            const double other = cat.state(m, zelmo_test::Region::Inside).T;
            const std::string where = m.description() + " at " + state.description();
            const double* xi = m.xiData();
            void* fresh = m.create("fresh");
            const Answers a = onObject(fresh, p, T, xi);
            ++checked;
            if (a.d == -1) ++refused;
            if (a.q > 0 && a.q < 1) ++twoPhase;
            // The same bits after one earlier call at the same pressure, at
            // another one, and by name.
            void* after = m.create("after");
            Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, other, xi, after);
            const Answers later = onObject(after, p, T, xi);
            EXPECT_TRUE(later.same(a)) << "after a call at T=" << other << ": " << where << "\n  fresh " << a.text()
                                       << "\n  after " << later.text();
            Vedur_VLEFluidObjectFunctions_density_pTxi(0.5 * p, other, xi, after);
            const Answers again = onObject(after, p, T, xi);
            EXPECT_TRUE(again.same(a)) << "after a call at 0.5 p: " << where << "\n  fresh " << a.text()
                                       << "\n  after " << again.text();
            Vedur_VLEFluidFunctions_density_pTxi(p, other, xi, m.name.c_str(), m.nc);
            const Answers named = byName(m, p, T);
            EXPECT_TRUE(named.same(a)) << "by name after a call at T=" << other << ": " << where << "\n  object "
                                       << a.text() << "\n  by name " << named.text();
            // Round trips through (p, h) and (p, s) on a fresh object.
            if (a.d != -1) {
                const double sp = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, xi, fresh);
                void* back = m.create("back");
                const double Th = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, a.h, xi, back);
                const double qh = Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, a.h, xi, back);
                const double Ts = Vedur_VLEFluidObjectFunctions_temperature_psxi(p, sp, xi, back);
                EXPECT_NEAR(Th, T, 1e-6 * T) << "(p, h): " << where;
                EXPECT_NEAR(Ts, T, 1e-6 * T) << "(p, s): " << where;
                // (At a critical point either label is the state's.)
                if (state.region != zelmo_test::Region::Critical) {
                    EXPECT_NEAR(qh, a.q, 1e-6) << "(p, h) q: " << where;
                }
                ++roundTrips;
                Vedur_VLEFluid_destroyExternalObject(back);
            }
            // The reference where its stability test is clear (not within
            // its margin of a split) and its split is one of two phases
            // (each stable: where a third phase appears no split of two is
            // the equilibrium, and the library says so).
            // (On a saturation line or at a critical point either answer
            // lies within rounding of the other.)
            const bool boundary =
                state.region == zelmo_test::Region::Saturation || state.region == zelmo_test::Region::Critical;
            if (referable && !boundary && a.d != -1 && j % 4 == 0 && T >= s.TMin && T <= s.TMax) {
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
            m.destroy(after);
            m.destroy(fresh);
        }
    }
    std::printf("%d cubic media drawn (%d pure), %d states (%d two-phase, %d refused), %d round trips, %d against "
                "the reference\n",
                drawn, pure, checked, twoPhase, refused, roundTrips, referenced);
}

}  // namespace test_pr_drawn_mixtures
