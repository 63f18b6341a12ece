// The oil mixture after Thome from (p, h) and (p, s): one-phase searches
// (round trips through (p, T) states, failures, the cached first
// evaluation) and two-phase states (the pure refrigerant without oil, the
// glide, difference quotients, an evaporator sweep).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "helmholtz/HelmholtzSolver.h"
#include "mixture/ThomeTestSupport.h"
#include "support/MessageCapture.h"

namespace test_refoil_thome_inverse {

using namespace Vedur;
using zelmo_test::MessageCapture;

namespace {
using Record = zelmo_test::OilTestRecord;
using PT = zelmo_test::PressureTemperature;
using zelmo_test::newRecord;
using zelmo_test::onePhasePoints;
std::unique_ptr<HelmholtzOilSolver> thome(double xi, const std::string& options = "") {
    return zelmo_test::thomeR134a(xi, options);
}
double rel(double a, double b) { return zelmo_test::relativeDifference(a, b); }
}  // namespace

// Each (p, T) state supplies the h and s that the (p, h) and (p, s) searches must turn back into
// the same temperature and density, to 1e-8 relative.
TEST(ThomeInverse, RoundTripsThroughPressureAndTemperature) {
    MessageCapture capture;
    for (double xi0 : {0.01, 0.05, 0.2}) {
        auto oil = thome(xi0);
        const double xi[2] = {xi0, 1 - xi0};
        std::vector<PT> points = onePhasePoints(*oil, xi0);
        // One record walked through the points in shuffled order, and a
        // fresh record per point.
        std::mt19937 shuffle(7);
        // The generator has a fixed seed, so a failing order comes back on the next run. Shuffling
        // makes neighbouring calls jump between distant states instead of creeping along a line.
        std::shuffle(points.begin(), points.end(), shuffle);
        auto walked = newRecord(*oil, 2, xi0);
        // The walked record enters each search with the state of an unrelated point, the fresh one
        // with no state at all. Both must reach the same root, so the result may not depend on
        // what a record held before.
        for (const PT& s : points) {
            auto ref = newRecord(*oil, 2, xi0);
            oil->setState_pTxi(s.p, s.T, xi, ref.get());
            // A failed state carries a density of -1, and its h and s would be useless as targets,
            // so the test stops here instead of reporting a string of follow-up errors.
            ASSERT_GT(ref->d, 0) << s.p << " " << s.T;
            const double h = ref->h, entropy = ref->s, d = ref->d;
            auto fresh = newRecord(*oil, 2, xi0);
            for (RefrigerantProperties* r : {fresh.get(), walked.get()}) {
                oil->setState_phxi(s.p, h, xi, r);
                EXPECT_LT(rel(r->T, s.T), 1e-8) << xi0 << " ph " << s.p << " " << s.T;
                EXPECT_LT(rel(r->d, d), 1e-8) << xi0 << " ph " << s.p << " " << s.T;
                EXPECT_LT(rel(r->s, entropy), 1e-8) << xi0 << " ph " << s.p << " " << s.T;
                // By now the record holds the (p, h) solution of the same point, so this search
                // starts close to its answer. Swapping the two calls would change which search
                // gets the cold start.
                oil->setState_psxi(s.p, entropy, xi, r);
                EXPECT_LT(rel(r->T, s.T), 1e-8) << xi0 << " ps " << s.p << " " << s.T;
                EXPECT_LT(rel(r->d, d), 1e-8) << xi0 << " ps " << s.p << " " << s.T;
                EXPECT_LT(rel(r->h, h), 1e-8) << xi0 << " ps " << s.p << " " << s.T;
            }
        }
    }
    // The capture was opened before the loops, so this covers the searches of all three
    // compositions, including any that reported a failure and still left plausible numbers.
    EXPECT_EQ(capture.count("Could not find"), 0);
}

TEST(ThomeInverse, CachedFirstEvaluationAndWarmStart) {
    MessageCapture quiet;
    auto oil = thome(0.05);
    const double xi[2] = {0.05, 0.95};
    auto r = newRecord(*oil, 2, 0.05);
    const double p = 1e6;
    oil->setState_pTxi(p, 300, xi, r.get());
    const double h = r->h;
    // The one-phase search is called directly, on a record that setState_pTxi has already filled.
    // Its T and d become the values that the repeated call has to hit exactly.
    oil->compute1PProperties_phxi(p, h, xi, r.get());
    const double T = r->T, d = r->d;
    // Exactly the record's previous state: the search starts converged on
    // the cached values, and the root, settled on the grid, is the same
    // double as from any other start (the fields of the state evaluated
    // anew, not the cache's).
    r->dhdT_d = 12345.0;
    oil->compute1PProperties_phxi(p, h, xi, r.get());
    // The marker 12345 can only vanish if the call writes dhdT_d again, which tells a fresh
    // evaluation from a mere return of the stored fields.
    EXPECT_NE(r->dhdT_d, 12345.0);
    EXPECT_EQ(r->T, T);
    EXPECT_EQ(r->d, d);
    // A pressure 3 % away still starts from the record and converges.
    oil->compute1PProperties_phxi(p * 1.03, h, xi, r.get());
    EXPECT_NE(r->dhdT_d, 12345.0);
    // The cold record gets nothing but the saturation data at 1.03 MPa before its search, while r
    // starts from its solution at 1 MPa. Comparing with EXPECT_EQ demands the same double from
    // both starts, not just agreement within a tolerance.
    auto cold = newRecord(*oil, 2, 0.05);
    oil->setSaturationProperties_pxi(p * 1.03, xi, cold.get());
    oil->compute1PProperties_phxi(p * 1.03, h, xi, cold.get());
    EXPECT_EQ(r->T, cold->T);
    EXPECT_EQ(r->d, cold->d);
}

TEST(ThomeInverse, FailuresGiveTheMessageAndMinusOne) {
    auto oil = thome(0.05);
    const double xi[2] = {0.05, 0.95};
    auto r = newRecord(*oil, 2, 0.05);
    // The saturation call has to come first, because h_bubble and h_dew are read from the record
    // to place the enthalpy halfway between them.
    oil->setSaturationProperties_pxi(5e5, xi, r.get());
    const double hInside = 0.5 * (r->h_bubble + r->h_dew);
    {
        // Inside the two-phase dome no one-phase state is accepted.
        MessageCapture capture;
        // setState_phxi would answer this enthalpy with a two-phase state, so the one-phase search
        // is called directly to force the failure.
        oil->compute1PProperties_phxi(5e5, hInside, xi, r.get());
        EXPECT_TRUE(capture.contains("Could not find T and rho. p=500000 h=")) << capture.texts().size();
        EXPECT_EQ(r->T, -1);
        EXPECT_EQ(r->d, -1);
        EXPECT_EQ(r->h, -1);
    }
    // A new record for each pressure ensures that the -1 values after the (p, h) call come from
    // this failure and not from the previous pass.
    for (double p : {0.0, -1e5}) {
        MessageCapture capture;
        auto q = newRecord(*oil, 2, 0.05);
        oil->compute1PProperties_phxi(p, 3e5, xi, q.get());
        EXPECT_TRUE(capture.contains("Could not find T and rho.")) << p;
        EXPECT_EQ(q->d, -1);
        EXPECT_EQ(q->T, -1);
        // Clearing drops the message of the (p, h) call, so the count of exactly one below belongs
        // to the (p, s) search alone.
        capture.clear();
        oil->compute1PProperties_psxi(p, 1500, xi, q.get());
        EXPECT_EQ(capture.count("Could not find T and rho. p="), 1) << p;
        EXPECT_EQ(q->d, -1);
    }
}

// With an oil fraction of 0 the mixture solver must agree with the pure refrigerant solver inside
// the dome, for (p, h) as well as for (p, s).
TEST(ThomeTwoPhase, WithoutOilTheStatesAreTheRefrigerants) {
    MessageCapture quiet;
    auto oil = thome(0.0);
    HelmholtzSolver pure("R134A", "VEDUR", "", 1, nullptr);
    const double xi[2] = {0, 1};
    for (double p : {1e5, 6e5, 2e6}) {
        auto rp = newRecord(pure, 1, 0);
        pure.setSaturationProperties_pxi(p, nullptr, rp.get());
        // Both ends are copied because rp is reused for the states in the inner loop. They make q
        // the vapour mass fraction: q = 0.5 lies halfway between hl and hv.
        const double hl = rp->h_bubble, hv = rp->h_dew;
        for (double q : {0.1, 0.5, 0.9}) {
            const double h = hl + q * (hv - hl);
            auto ro = newRecord(*oil, 2, 0);
            pure.setState_phxi(p, h, nullptr, rp.get());
            oil->setState_phxi(p, h, xi, ro.get());
            EXPECT_TRUE(ro->isTwoPhase);
            EXPECT_LT(rel(ro->T, rp->T), 1e-9) << p << " " << q;
            EXPECT_LT(rel(ro->d, rp->d), 1e-5) << p << " " << q;
            EXPECT_LT(rel(ro->q, rp->q), 1e-5) << p << " " << q;
            EXPECT_LT(rel(ro->s, rp->s), 1e-5) << p << " " << q;
            // The entropy comes from the pure solver, so the (p, s) search is tested against an
            // independent value and has to lead back to the h that produced it.
            const double s = rp->s;
            auto rs = newRecord(*oil, 2, 0);
            oil->setState_psxi(p, s, xi, rs.get());
            EXPECT_LT(rel(rs->h, h), 1e-5) << p << " " << q;
            EXPECT_LT(rel(rs->d, rp->d), 1e-5) << p << " " << q;
        }
    }
}

// At constant pressure the oil makes the temperature climb during evaporation, so T and q must
// both rise strictly from the bubble point towards the dew point.
TEST(ThomeTwoPhase, GlideAndVapourFraction) {
    MessageCapture quiet;
    for (double xi0 : {0.05, 0.2}) {
        auto oil = thome(xi0);
        const double xi[2] = {xi0, 1 - xi0};
        const double p = 6e5;
        auto r = newRecord(*oil, 2, xi0);
        oil->setSaturationProperties_pxi(p, xi, r.get());
        const double hb = r->h_bubble, hd = r->h_dew, Tb = r->T_bubble, Td = r->T_dew;
        double lastT = Tb, lastQ = 0;
        // k runs from 1 to 19, which places the states at 5 % to 95 % of the enthalpy span and
        // leaves out both end points.
        for (int k = 1; k < 20; ++k) {
            const double h = hb + k / 20.0 * (hd - hb);
            oil->setState_phxi(p, h, xi, r.get());
            EXPECT_TRUE(r->isTwoPhase);
            EXPECT_GT(r->T, lastT) << k;
            EXPECT_GT(r->q, lastQ) << k;
            // The oil does not evaporate, so the vapour fraction is bounded by the refrigerant's
            // share: below 0.95 for xi0 = 0.05 and below 0.8 for xi0 = 0.2.
            EXPECT_LT(r->q, 1 - xi0);
            EXPECT_LT(r->T, Td);
            lastT = r->T;
            lastQ = r->q;
            // Without the option both phases report the overall oil fraction.
            EXPECT_EQ(r->xi_l[0], xi0);
            EXPECT_EQ(r->xi_v[0], xi0);
        }
        // The (p, T) state at the temperature found gives back h and q.
        auto back = newRecord(*oil, 2, xi0);
        // After the loop lastT and lastQ belong to k = 19, which is why the expected enthalpy
        // below uses 19 / 20 of the span.
        oil->setState_pTxi(p, lastT, xi, back.get());
        EXPECT_NEAR(back->q, lastQ, 1e-6);
        EXPECT_NEAR(back->h, hb + 19 / 20.0 * (hd - hb), 1e-3 * (hd - hb));
        // The exact bubble enthalpy goes to the search and gives q = 0.
        auto atBubble = newRecord(*oil, 2, xi0);
        oil->setSaturationProperties_pxi(p, xi, atBubble.get());
        oil->computeVLEProperties_phxi(p, hb, xi, atBubble.get());
        EXPECT_NEAR(atBubble->q, 0, 1e-9);
        EXPECT_NEAR(atBubble->T_l, Tb, 1e-6);
    }
}

TEST(ThomeTwoPhase, ExposedConcentrationAndCriticalCopy) {
    MessageCapture quiet;
    auto oil = thome(0.05, "EXPOSECONCENTRATION=TRUE");
    const double xi[2] = {0.05, 0.95};
    auto r = newRecord(*oil, 2, 0.05);
    const double p = 6e5;
    oil->setSaturationProperties_pxi(p, xi, r.get());
    oil->setState_phxi(p, 0.5 * (r->h_bubble + r->h_dew), xi, r.get());
    // All oil stays in the liquid, so its fraction there grows as liquid evaporates. With q = 0.5
    // and a reduction factor of 1 it is 0.05 / (1 - 0.495) = 0.099. The factor 0.99 keeps the
    // denominator above zero even at q = 1. The cast is unchecked and relies on the record having
    // been created for the oil solver.
    const double w = 0.05 / (1 - r->q * 0.99 * static_cast<RefrigerantOilProperties*>(r.get())->reductionFactor);
    EXPECT_NEAR(r->xi_l[0], w, 1e-12);
    EXPECT_EQ(r->xi_v[0], 0);
    // At and above the critical pressure the phases are the critical point.
    auto c = newRecord(*oil, 2, 0.05);
    // pc is read from a record on which no state has been set yet, so creating the record must
    // already fill in the critical data.
    oil->setSaturationProperties_pxi(c->pc * 1.1, xi, c.get());
    oil->computeVLEProperties_phxi(c->pc * 1.1, c->hc, xi, c.get());
    EXPECT_EQ(c->d_l, c->dc);
    EXPECT_EQ(c->d_v, c->dc);
    EXPECT_EQ(c->T_l, c->Tc);
}

// The derivatives stored with a two-phase state must agree to 0.2 % with central differences of
// density taken from separately solved states.
TEST(ThomeTwoPhase, DensityDerivativesMatchWiderDifferences) {
    MessageCapture quiet;
    for (double xi0 : {0.0, 0.05, 0.2}) {
        auto oil = thome(xi0);
        const double xi[2] = {xi0, 1 - xi0};
        for (double p : {2e5, 1e6}) {
            auto r = newRecord(*oil, 2, xi0);
            oil->setSaturationProperties_pxi(p, xi, r.get());
            for (double f : {0.2, 0.6}) {
                const double h = r->h_bubble + f * (r->h_dew - r->h_bubble);
                // Every neighbouring state gets its own record, so no search starts from the
                // result of another and the differences carry no trace of the call order.
                auto at = [&](double pp, double hh) {
                    auto q = newRecord(*oil, 2, xi0);
                    oil->setState_phxi(pp, hh, xi, q.get());
                    return q->d;
                };
                auto s = newRecord(*oil, 2, xi0);
                oil->setState_phxi(p, h, xi, s.get());
                // Steps of 50 J/kg and 50 Pa are tiny beside the distance from f = 0.2 or 0.6 to
                // the dome's edges. All neighbours therefore stay two-phase, clear of the kinks in
                // density at the bubble and dew points.
                const double dh = 50, dp = 50;
                const double drhodh = (at(p, h + dh) - at(p, h - dh)) / (2 * dh);
                const double drhodp = (at(p + dp, h) - at(p - dp, h)) / (2 * dp);
                EXPECT_LT(rel(s->drhodh_pxi, drhodh), 2e-3) << xi0 << " " << p << " " << f;
                EXPECT_LT(rel(s->drhodp_hxi, drhodp), 2e-3) << xi0 << " " << p << " " << f;
            }
        }
    }
}

TEST(ThomeTwoPhase, EvaporatorSweepHasNoJumps) {
    MessageCapture capture;
    for (double xi0 : {0.01, 0.05}) {
        auto oil = thome(xi0);
        const double xi[2] = {xi0, 1 - xi0};
        const double p = 3e5;
        auto r = newRecord(*oil, 2, xi0);
        oil->setSaturationProperties_pxi(p, xi, r.get());
        // Starting 20 kJ/kg below the bubble point and ending 20 kJ/kg above the dew point makes
        // the sweep pass through liquid, two-phase and vapour, hence the two phase changes
        // expected below.
        const double hStart = r->h_bubble - 20000, hEnd = r->h_dew + 20000;
        double lastT = 0, lastD = 0;
        std::vector<double> stepsT, stepsD;
        int phaseChanges = 0;
        bool lastTwoPhase = false;
        for (double h = hStart; h <= hEnd; h += 1000) {
            oil->setState_phxi(p, h, xi, r.get());
            ASSERT_GT(r->d, 0) << h;
            ASSERT_GT(r->T, 0) << h;
            // lastT is 0 only before the first point, which has no predecessor to form a step
            // with.
            if (lastT > 0) {
                stepsT.push_back(r->T - lastT);
                // The logarithm measures relative change, so a fall from 1000 to 500 counts as
                // much as one from 10 to 5, both 0.693. Plain differences would let the liquid end
                // drown the vapour end.
                stepsD.push_back(std::fabs(std::log(r->d / lastD)));
                if (r->isTwoPhase != lastTwoPhase) ++phaseChanges;
            }
            EXPECT_GE(r->T, lastT - 1e-9) << h;
            lastT = r->T;
            lastD = r->d;
            lastTwoPhase = r->isTwoPhase;
        }
        EXPECT_EQ(phaseChanges, 2) << xi0;
        // No step, in particular none across the bubble or dew point, is
        // more than twice as large as the larger of its neighbours.
        for (size_t k = 1; k + 1 < stepsT.size(); ++k) {
            // The added 1e-3 keeps nearly flat stretches from failing on rounding. Neighbours of
            // 0.1 K and 0.2 K allow a step of up to 0.401 K. The loop condition adds to k instead
            // of subtracting from the unsigned size, which would wrap around for an empty vector.
            EXPECT_LE(stepsT[k], 2 * std::max(stepsT[k - 1], stepsT[k + 1]) + 1e-3) << xi0 << " " << k;
            EXPECT_LE(stepsD[k], 2 * std::max(stepsD[k - 1], stepsD[k + 1]) + 1e-3) << xi0 << " " << k;
        }
    }
    EXPECT_EQ(capture.count("Could not find"), 0);
}

TEST(ThomeTwoPhase, FixedCompositionRecordGivesTheSameStates) {
    MessageCapture quiet;
    auto oil = thome(0.05);  // the solver's fixed composition {0.05, 0.95}
    const double xi[2] = {0.05, 0.95};
    auto fixed = newRecord(*oil, 1, 0);
    auto full = newRecord(*oil, 2, 0.05);
    // The record was requested with one component and a fraction of 0, so a value of 0.05 proves
    // that the composition came from the solver.
    ASSERT_EQ(fixed->xi[0], 0.05);
    auto sat = newRecord(*oil, 2, 0.05);
    oil->setSaturationProperties_pxi(4e5, xi, sat.get());
    // The factors -0.1 and 1.1 lie outside the dome on the liquid and vapour sides, the other
    // three inside, so every region is compared.
    for (double f : {-0.1, 0.1, 0.5, 0.9, 1.1}) {
        const double h = sat->h_bubble + f * (sat->h_dew - sat->h_bubble);
        oil->setState_phxi(4e5, h, nullptr, fixed.get());
        oil->setState_phxi(4e5, h, xi, full.get());
        EXPECT_LT(rel(fixed->T, full->T), 1e-10) << f;
        EXPECT_LT(rel(fixed->d, full->d), 1e-9) << f;
        EXPECT_LT(rel(fixed->s, full->s), 1e-9) << f;
        oil->setState_psxi(4e5, full->s, nullptr, fixed.get());
        EXPECT_LT(rel(fixed->h, h), 1e-8) << f;
        oil->setState_pTxi(4e5, full->T, nullptr, fixed.get());
        EXPECT_LT(rel(fixed->h, h), 1e-6) << f;
    }
}

TEST(ThomeInverse, BadInputsNeverCrashOrHang) {
    MessageCapture quiet;
    auto oil = thome(0.05);
    const double xi[2] = {0.05, 0.95};
    const double nan = std::nan(""), inf = HUGE_VAL;
    // Each of the 81 pairs mixes NaN, infinities, negative, zero, tiny and huge values with a few
    // ordinary ones. The second value serves in turn as enthalpy, entropy, temperature and, by its
    // magnitude, density.
    const double pressures[] = {nan, -inf, -1e5, 0, 1e-300, 1, 4e5, 1e9, inf};
    const double second[] = {nan, -inf, -1e9, -1, 0, 300, 2e5, 1e9, inf};
    auto r = newRecord(*oil, 2, 0.05);
    for (double p : pressures)
        for (double z : second) {
            auto fresh = newRecord(*oil, 2, 0.05);
            // The shared record drags the leftovers of every earlier failure into the next pair,
            // while the fresh one shows the same input without any history.
            for (RefrigerantProperties* q : {r.get(), fresh.get()}) {
                oil->setState_phxi(p, z, xi, q);
                oil->setState_psxi(p, z, xi, q);
                oil->setState_pTxi(p, z, xi, q);
                // This call takes density before temperature, so here p plays the part of the
                // temperature.
                oil->setState_dTxi(std::fabs(z), p, xi, q);
                // Whatever the answer, it is no silent garbage: a valid state
                // has a positive density and temperature.
                EXPECT_TRUE(!(q->d > 0) || q->T > 0) << p << " " << z;
            }
        }
    // The record is still usable afterwards.
    oil->setState_pTxi(4e5, 250, xi, r.get());
    // At 250 K and 0.4 MPa the mixture is liquid. Vapour would have a density of only about 20
    // kg/m3, so the limit of 1000 also confirms the right branch.
    EXPECT_GT(r->d, 1000);
}

}  // namespace test_refoil_thome_inverse
