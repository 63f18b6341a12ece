// Leveled state setting of the plain real-time tables: which stages a call
// recomputes, counted on the analytic test fluid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AnalyticDome.h"
#include "support/MessageCapture.h"

namespace test_vle_fluid_state {

using namespace Vedur;

namespace {

// Fixture whose c and t, the record and the table under test, come from dome::TableTest. hAt
// interpolates linearly between the liquid and vapour enthalpies at Tsat(p), so 0.5 is the middle
// of the dome and -0.1 lies a tenth of the evaporation enthalpy below the liquid line.
struct Dome : dome::TableTest {
    // Enthalpy at quality q (q < 0 or > 1: outside the dome) at p.
    static double hAt(double p, double q) {
        const double T = dome::Tsat(p);
        const double hl = dome::liquid(T, p).h, hv = dome::vapour(T, p).h;
        return hl + q * (hv - hl);
    }
};

// The counters run on through a test, so a copy taken before a call is needed to tell that call's
// work from earlier work. Saturation by pressure and by temperature share one count here.
struct Stages {
    int critical, saturation, vle, states;
};
Stages stages() {
    const auto& k = dome::counters;
    return {k.critical, k.saturationP + k.saturationT, k.vle, k.states()};
}
// Compares the growth since s, not the totals, so s has to be taken again right before each call
// under test. The checks are non-fatal, and what names the call when one of the four counts
// differs.
void expectStages(const Stages& s, int critical, int saturation, int vle, int states, const char* what) {
    const Stages now = stages();
    EXPECT_EQ(now.critical - s.critical, critical) << what;
    EXPECT_EQ(now.saturation - s.saturation, saturation) << what;
    EXPECT_EQ(now.vle - s.vle, vle) << what;
    EXPECT_EQ(now.states - s.states, states) << what;
}

TEST_F(Dome, FirstStateRunsEveryStageOnceAndAnEqualCallNothing) {
    const double p = 1e6, h = hAt(p, 0.4);
    Stages s = stages();
    t->setState_phxi(p, h, nullptr, c, t);
    expectStages(s, 1, 1, 1, 1, "first call");
    EXPECT_EQ(c->level, 4);
    EXPECT_EQ(c->twoPhase, 1);
    EXPECT_EQ(dome::counters.twoPhase[dome::PH], 1);
    EXPECT_EQ(c->p_bubble, p);
    EXPECT_EQ(c->p_l, p);
    EXPECT_EQ(c->p_v, p);
    EXPECT_NEAR(c->T, dome::Tsat(p), 1e-9 * c->T);

    s = stages();
    t->setState_phxi(p, h, nullptr, c, t);
    expectStages(s, 0, 0, 0, 0, "equal call");
    EXPECT_EQ(c->level, 4);
}

// The transitions of the level table, one row each: the stages a call runs
// after the previous call, and the level it ends at.
TEST_F(Dome, LevelTransitions) {
    const double p = 1e6, pc = dome::kPc;
    struct Step {
        const char* what;
        int pair;  // dome::PH, PT, DT, PS
        double a, b;
        int critical, saturation, vle, states;
    };
    const double Tl = dome::Tsat(5e5) - 20;
    // The rows run in order on one record, so each expectation rests on the row before it. Going
    // from 2e6 to 1.2 * pc moves the saturation input to the limit pc and costs one saturation;
    // 1.5 * pc and 2 * pc are cut to the same limit and cost none.
    const Step steps[] = {
        {"fresh (p,h)", dome::PH, p, hAt(p, -0.1), 1, 1, 1, 1},
        {"same inputs", dome::PH, p, hAt(p, -0.1), 0, 0, 0, 0},
        {"same p, h into the dome", dome::PH, p, hAt(p, 0.5), 0, 0, 0, 1},
        {"same p, vapour h", dome::PH, p, hAt(p, 1.2), 0, 0, 0, 1},
        {"other p", dome::PH, 2e6, hAt(p, 1.2), 0, 1, 1, 1},
        {"supercritical p", dome::PH, 1.2 * pc, 3.0e6, 0, 1, 1, 1},
        {"other supercritical p", dome::PH, 1.5 * pc, 3.0e6, 0, 0, 0, 1},
        {"(p,s) at the same saturation input", dome::PS, 2 * pc, 6000, 0, 0, 0, 1},
        {"(p,T) below", dome::PT, 5e5, Tl, 0, 1, 1, 1},
        {"(p,T) same p", dome::PT, 5e5, Tl - 10, 0, 0, 0, 1},
        {"(d,T)", dome::DT, 3, Tl, 0, 1, 1, 1},
        {"(d,T) same T", dome::DT, 900, Tl, 0, 0, 0, 1},
        {"(d,T) same", dome::DT, 900, Tl, 0, 0, 0, 0},
    };
    for (const Step& st : steps) {
        const Stages s = stages();
        switch (st.pair) {
            case dome::PH: t->setState_phxi(st.a, st.b, nullptr, c, t); break;
            case dome::PS: t->setState_psxi(st.a, st.b, nullptr, c, t); break;
            case dome::PT: t->setState_pTxi(st.a, st.b, nullptr, c, t); break;
            default: t->setState_dTxi(st.a, st.b, nullptr, c, t); break;
        }
        expectStages(s, st.critical, st.saturation, st.vle, st.states, st.what);
        EXPECT_EQ(c->level, 4) << st.what;
        // Supercritical pressures share the saturation state at the cricondenbar.
        if (st.pair != dome::DT && st.a >= pc) {
            EXPECT_EQ(c->p_l, pc) << st.what;
        }
    }
}

TEST_F(Dome, SaturationCallsAndTheFollowingState) {
    const double p = 8e5;
    t->setState_phxi(p, hAt(p, 0.3), nullptr, c, t);
    Stages s = stages();
    // Level 4 to 2 with another saturation input.
    t->setSaturationProperties_pxi(4e5, nullptr, c, t);
    expectStages(s, 0, 1, 0, 0, "other saturation pressure");
    EXPECT_EQ(c->level, 2);
    EXPECT_EQ(c->p, 4e5);
    s = stages();
    t->setSaturationProperties_pxi(4e5, nullptr, c, t);
    expectStages(s, 0, 0, 0, 0, "same saturation pressure");
    // A state at that pressure keeps the saturation, computes VLE and state.
    s = stages();
    t->setState_phxi(4e5, hAt(4e5, 0.3), nullptr, c, t);
    expectStages(s, 0, 0, 1, 1, "state after saturation");
    EXPECT_EQ(c->level, 4);
    // setVLE alone ends at 3 and records no state input.
    const double hBefore = c->h;
    s = stages();
    t->setVLE_phxi(6e5, 1.0, nullptr, c, t);
    expectStages(s, 0, 1, 1, 0, "VLE only");
    EXPECT_EQ(c->level, 3);
    EXPECT_EQ(c->h, hBefore);
    EXPECT_EQ(c->twoPhase, 0);
    // By temperature.
    s = stages();
    t->setSaturationProperties_Txi(400, nullptr, c, t);
    expectStages(s, 0, 1, 0, 0, "saturation temperature");
    // The given temperature is stored as it is and can be compared exactly; the pressure is
    // computed from it and needs a tolerance.
    EXPECT_EQ(c->T_bubble, 400);
    EXPECT_NEAR(c->p_bubble, dome::psat(400), 1e-9 * c->p_bubble);
    EXPECT_EQ(c->level, 2);
}

TEST_F(Dome, SaturationPressureAboveTheCricondenbarIsStoredUnchanged) {
    const double p = 1.7 * dome::kPc;
    // A full state cuts p_l to kPc at such pressures, as LevelTransitions checks; the direct
    // saturation call keeps the whole 1.7 * kPc.
    t->setSaturationProperties_pxi(p, nullptr, c, t);
    EXPECT_EQ(c->p_bubble, p);
    EXPECT_EQ(c->p_dew, p);
    EXPECT_EQ(c->p, p);
    EXPECT_EQ(c->level, 2);
}

TEST_F(Dome, SaturationByDensityStoresItOnItsSide) {
    zelmo_test::MessageCapture capture;  // the default density word only reports
    // Twice and a third of the critical density lie on opposite sides of it, so the first call
    // writes d_bubble and the second d_dew. The second leaves d_bubble alone, which is why the
    // first density is still found there at the end.
    const double liquidDensity = 2 * c->dc, vapourDensity = c->dc / 3;
    t->setSaturationProperties_dxi(liquidDensity, nullptr, c, t);
    EXPECT_EQ(c->d_bubble, liquidDensity);
    EXPECT_NE(c->d_dew, liquidDensity);
    EXPECT_EQ(c->level, 2);
    t->setSaturationProperties_dxi(vapourDensity, nullptr, c, t);
    EXPECT_EQ(c->d_dew, vapourDensity);
    EXPECT_EQ(c->d_bubble, liquidDensity);
    EXPECT_EQ(capture.count("Input choice dxi is not implemented in realtime simulation yet"), 2);
}

TEST_F(Dome, DeactivatedTwoPhaseRegion) {
    c->deactivateTwoPhaseRegion = 1;
    // Set so that the zero count of additional computations below comes from the deactivated
    // region and not from a flag left off.
    c->computeVLEAdditionalProperties = 1;
    for (double q : {0.5, 0.01, 0.99, -0.2, 1.3}) {
        const double p = 1e6;
        t->setState_phxi(p, hAt(p, q), nullptr, c, t);
        EXPECT_EQ(c->twoPhase, 0);
        EXPECT_EQ(c->level, 4);
    }
    t->setState_dTxi(50, 420, nullptr, c, t);
    t->setState_psxi(1e6, 4000, nullptr, c, t);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dome::counters.twoPhase[i], 0);
    EXPECT_EQ(dome::counters.saturationP + dome::counters.saturationT, 0);
    EXPECT_EQ(dome::counters.vle, 0);
    EXPECT_EQ(dome::counters.additional, 0);
    EXPECT_EQ(c->d_l, -1e300);

    // setVLE alone leaves the level where it is.
    VLEFluidCache* fresh = dome::newCache(t);
    fresh->deactivateTwoPhaseRegion = 1;
    t->setVLE_phxi(1e6, hAt(1e6, 0.5), nullptr, fresh, t);
    EXPECT_EQ(fresh->level, 0);
    EXPECT_EQ(fresh->twoPhase, 0);
    // Set by hand to give the next call a level it can lower: its 2e6 differs from the 1e6 before.
    fresh->level = 3;
    t->setVLE_phxi(2e6, hAt(2e6, 0.5), nullptr, fresh, t);
    EXPECT_EQ(fresh->level, 1);  // lowered by the new saturation input, not raised
    t->setSaturationProperties_pxi(1e6, nullptr, fresh, t);
    EXPECT_EQ(fresh->level, 1);
    EXPECT_EQ(dome::counters.saturationP, 0);
    t->destroyProperties(fresh);
}

TEST_F(Dome, PureTemperaturePairsAreAlwaysOnePhase) {
    for (double p : {2e4, 1e5, 1e6, 2.9e6, 3e6, 4e6}) {
        const double Ts = dome::Tsat(std::min(p, dome::kPc));
        // Six pressures times five temperatures give the 30 one-phase states counted below.
        // Neighbouring calls differ in at least one input, so none is skipped as equal. Ts itself
        // is included, where the temperature sits right on the saturation line.
        for (double T : {Ts - 30, Ts - 1e-9, Ts, Ts + 1e-9, Ts + 30}) t->setState_pTxi(p, T, nullptr, c, t);
    }
    EXPECT_EQ(dome::counters.twoPhase[dome::PT], 0);
    EXPECT_EQ(dome::counters.onePhase[dome::PT], 30);
}

// Flags: transport after every state, VLE derivatives only with the flag.
TEST_F(Dome, TransportAndAdditionalFlags) {
    t->setState_phxi(1e6, hAt(1e6, 0.5), nullptr, c, t);
    EXPECT_EQ(dome::counters.transport, 0);
    EXPECT_EQ(dome::counters.additional, 0);
    c->computeTransportProperties = 1;
    c->computeVLEAdditionalProperties = 1;
    // The quality moves from 0.5 to 0.6 because a call with equal inputs would run no stage, and
    // the new flags would have no effect.
    t->setState_phxi(1e6, hAt(1e6, 0.6), nullptr, c, t);
    EXPECT_EQ(dome::counters.transport, 1);
    EXPECT_EQ(dome::counters.additional, 1);
    EXPECT_EQ(c->eta, 1e-4);
}

// A number that is not one never matches the record: every call recomputes
// and the saturation input falls back to the cricondenbar.
TEST_F(Dome, NotANumberRecomputesEveryTime) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    t->setState_phxi(nan, 1e5, nullptr, c, t);
    EXPECT_EQ(c->p_bubble, dome::kPc);
    const int states = dome::counters.states();
    t->setState_phxi(nan, 1e5, nullptr, c, t);
    t->setState_phxi(1e6, nan, nullptr, c, t);
    t->setState_phxi(1e6, nan, nullptr, c, t);
    // All three calls count: the first repeats nan as the pressure, the second changes the
    // pressure, and the third repeats the second exactly, but nan compares unequal to itself.
    EXPECT_EQ(dome::counters.states(), states + 3);
    EXPECT_EQ(c->twoPhase, 0);
}

// A two-component record: a new composition restarts at level 0, a second
// input entering or leaving the dome recomputes the saturation-based VLE.
TEST_F(Dome, CompositionAndDomeChangesOfAMixtureRecord) {
    VLEFluidCache* m = dome::newCache(t, 2);
    const double xiA[1] = {0.3}, xiB[1] = {0.4};
    const double p = 1e6;
    Stages s = stages();
    t->setState_phxi(p, hAt(p, 0.5), xiA, m, t);
    expectStages(s, 1, 1, 1, 1, "first mixture state");
    EXPECT_EQ(m->xi[0], 0.3);
    EXPECT_EQ(m->level, 4);
    s = stages();
    t->setState_phxi(p, hAt(p, 0.5), xiA, m, t);
    expectStages(s, 0, 0, 0, 0, "same");
    s = stages();
    t->setState_phxi(p, hAt(p, 0.5), xiB, m, t);
    expectStages(s, 1, 1, 1, 1, "new composition");
    EXPECT_EQ(m->xi[0], 0.4);
    s = stages();
    t->setState_phxi(p, hAt(p, 1.5), xiB, m, t);
    // The pressure is unchanged, so the saturation stays, but going from q = 0.5 to 1.5 crosses
    // the dome's edge and costs a VLE computation. A pure fluid does without it, as the vapour row
    // in LevelTransitions shows. From 1.5 to 1.6 no edge is crossed.
    expectStages(s, 0, 0, 1, 1, "leaving the dome");
    s = stages();
    t->setState_phxi(p, hAt(p, 1.6), xiB, m, t);
    expectStages(s, 0, 0, 0, 1, "outside the dome");
    t->destroyProperties(m);
}

}  // namespace

}  // namespace test_vle_fluid_state
