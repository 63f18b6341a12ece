#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/ToySolvers.h"
#include "support/MessageCapture.h"

namespace test_state_cache {

using namespace Vedur;
using namespace zelmo_test;

namespace {
struct PureFixture : ::testing::Test {
    ToyPureSolver solver;
    RefrigerantProperties* r = nullptr;
    void SetUp() override {
        r = solver.ConstructProperties(1, 1);
        solver.prepareProperties(r);
        r->computeTransportProperties = false;
    }
    void TearDown() override { solver.DestroyProperties(r); }
};
using C = ToyConstants;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TEST_F(PureFixture, IdenticalRepeatComputesNothing) {
    const double p = 1e5, h = 3e6;
    double d = solver.d_phxi(p, h, nullptr, r);
    EXPECT_EQ(r->validityLevel, 4);
    EXPECT_EQ(solver.count("saturation_p"), 1);
    EXPECT_EQ(solver.count("1P_ph"), 1);
    solver.calls.clear();
    EXPECT_EQ(solver.T_phxi(p, h, nullptr, r), r->T);
    EXPECT_EQ(solver.d_phxi(p, h, nullptr, r), d);
    EXPECT_TRUE(solver.calls.empty());
}

// A state holds the values of the pair it was computed from (a (p, T) state
// has no (p, h) derivatives of its own): another pair at the same values
// computes the state again, the same pair afterwards reuses it.
TEST_F(PureFixture, AStateIsReusedOnlyForItsOwnInputPair) {
    const double p = 1e5, T = 500;
    solver.d_pTxi(p, T, nullptr, r);
    const double h = r->h;
    solver.calls.clear();
    solver.d_phxi(p, h, nullptr, r);
    EXPECT_EQ(solver.count("1P_ph"), 1);
    solver.d_phxi(p, h, nullptr, r);
    EXPECT_EQ(solver.count("1P_ph"), 1);
    solver.d_pTxi(p, r->T, nullptr, r);
    EXPECT_EQ(solver.count("1P_pT"), 1);
    EXPECT_EQ(solver.count("saturation_p"), 0);  // the saturation at p stays valid
    EXPECT_EQ(r->validityLevel, 4);
}

TEST_F(PureFixture, ChangingOnlyEnthalpyReusesTheSaturation) {
    solver.d_phxi(1e5, 3e6, nullptr, r);
    solver.calls.clear();
    solver.d_phxi(1e5, 3.1e6, nullptr, r);
    EXPECT_EQ(solver.count("saturation_p"), 0);
    EXPECT_EQ(solver.count("1P_ph"), 1);
    EXPECT_EQ(r->validityLevel, 4);
    // A new pressure recomputes the saturation.
    solver.d_phxi(2e5, 3.1e6, nullptr, r);
    EXPECT_EQ(solver.count("saturation_p"), 1);
    EXPECT_EQ(r->p_bubble, 2e5);
}

TEST_F(PureFixture, SupercriticalPressuresShareTheSaturationAtTheLimit) {
    solver.d_phxi(6e6, 4e6, nullptr, r);
    EXPECT_EQ(r->p_bubble, C::pc);
    EXPECT_EQ(r->p_l, C::pc);
    EXPECT_EQ(r->p_v, C::pc);
    EXPECT_EQ(solver.count("saturation_p"), 1);
    solver.d_phxi(8e6, 4e6, nullptr, r);
    EXPECT_EQ(solver.count("saturation_p"), 1);
    EXPECT_EQ(solver.count("1P_ph"), 2);
    // setVLE_dTxi above T_cct stores T_cct as saturation and phase input.
    RefrigerantProperties* fresh = solver.ConstructProperties(2, 1);
    solver.prepareProperties(fresh);
    solver.d_l_dTxi(100, 700, nullptr, fresh);
    EXPECT_EQ(fresh->T_bubble, C::Tc);
    EXPECT_EQ(fresh->T_dew, C::Tc);
    EXPECT_EQ(fresh->T_l, C::Tc);
    EXPECT_EQ(fresh->T_v, C::Tc);
    EXPECT_EQ(solver.count("saturation_T"), 1);
    solver.d_l_dTxi(100, 800, nullptr, fresh);
    EXPECT_EQ(solver.count("saturation_T"), 1);
    solver.DestroyProperties(fresh);
}

TEST_F(PureFixture, NaNInputsNeverHitTheCache) {
    solver.d_phxi(1e5, 3e6, nullptr, r);
    solver.calls.clear();
    solver.d_phxi(1e5, kNaN, nullptr, r);
    solver.d_phxi(1e5, kNaN, nullptr, r);
    EXPECT_EQ(solver.count("1P_ph"), 2);
}

TEST_F(PureFixture, TwoPhaseStateAndDeactivatedTwoPhase) {
    const double p = 1e5;
    solver.setSaturationProperties_pxi(p, nullptr, r);
    const double hMid = 0.5 * (r->h_bubble + r->h_dew);
    r->computeVLEAdditionalProperties = true;
    r->computeVLETransportProperties = true;
    solver.setState_phxi(p, hMid, nullptr, r);
    EXPECT_TRUE(r->isTwoPhase);
    EXPECT_EQ(solver.count("2P_ph"), 1);
    EXPECT_EQ(solver.count("vleAdditional"), 1);
    EXPECT_EQ(solver.count("vleTransport"), 1);
    EXPECT_NEAR(r->q, 0.5, 1e-12);

    RefrigerantProperties* off = solver.ConstructProperties(2, 1);
    solver.prepareProperties(off);
    off->deactivateTwoPhaseRegion = true;
    off->computeVLEAdditionalProperties = true;
    off->computeVLETransportProperties = true;
    off->computeTransportProperties = false;
    solver.calls.clear();
    EXPECT_EQ(solver.d_l_phxi(p, hMid, nullptr, off), -1);  // no phase split, nothing computed
    solver.setState_phxi(p, hMid, nullptr, off);
    EXPECT_FALSE(off->isTwoPhase);
    EXPECT_EQ(solver.count("saturation_p"), 0);
    EXPECT_EQ(solver.count("vleAdditional"), 0);
    EXPECT_EQ(solver.count("vleTransport"), 0);
    EXPECT_EQ(solver.count("1P_ph"), 1);
    solver.DestroyProperties(off);
}

TEST_F(PureFixture, TransportFollowsItsSwitch) {
    r->computeSurfaceTension = false;
    solver.d_phxi(1e5, 3e6, nullptr, r);
    EXPECT_EQ(solver.count("transport"), 0);
    r->computeTransportProperties = true;
    solver.d_phxi(1e5, 3.2e6, nullptr, r);
    EXPECT_EQ(solver.count("transport"), 1);
    EXPECT_EQ(r->eta, 1e-3);
}

// A record that asks for the surface tension without the transport
// properties gets the surface tension alone (the default step computes the
// transport values and sets all but sigma back to -1).
TEST_F(PureFixture, SurfaceTensionWithoutTransport) {
    r->computeSurfaceTension = true;
    solver.d_phxi(1e5, 3e6, nullptr, r);
    EXPECT_EQ(solver.count("transport"), 1);
    EXPECT_EQ(r->eta, -1);
    EXPECT_EQ(r->lambda, -1);
    EXPECT_EQ(r->Pr, -1);
    EXPECT_EQ(r->sigma, 0.05);
}

TEST_F(PureFixture, StatesOfGivenQuality) {
    const double p = 2e5;
    struct Case {
        double q, stored;
        bool vapourSide;
    } cases[] = {{1.5, 1, true}, {-0.2, 0, false}, {kNaN, 0, false}, {1, 1, true}, {0, 0, false}};
    for (const Case& c : cases) {
        solver.setState_pqxi(p, c.q, nullptr, r);
        EXPECT_EQ(r->q, c.stored) << c.q;
        EXPECT_NEAR(r->h, c.vapourSide ? r->h_v : r->h_l, 1e-6) << c.q;
        EXPECT_EQ(r->validityLevel, 4);
    }
    solver.setState_pqxi(p, 0.25, nullptr, r);
    EXPECT_NEAR(r->h, 0.75 * r->h_l + 0.25 * r->h_v, 1e-6);
    EXPECT_NEAR(r->q, 0.25, 1e-12);

    // States of given quality at T, against the toy's saturated phases at T
    // (the searches of the (T, s) step leave other saturation data in the
    // record, so the expected values are computed independently).
    const double T = 350;
    RefrigerantProperties liquid(0, &solver, 1), vapour(0, &solver, 1);
    toyState(C::psat(T), T, false, &liquid);
    toyState(C::psat(T), T, true, &vapour);
    solver.setState_Tqxi(T, 0, nullptr, r);
    EXPECT_NEAR(r->s, liquid.s, 1e-6);
    EXPECT_NEAR(r->q, 0, 1e-12);
    // A new quality at the same temperature is computed, not taken from the record.
    solver.setState_Tqxi(T, 0.5, nullptr, r);
    EXPECT_NEAR(r->s, 0.5 * (liquid.s + vapour.s), 1e-6);
    EXPECT_NEAR(r->q, 0.5, 1e-9);
    EXPECT_NEAR(r->h, 0.5 * (liquid.h + vapour.h), 1e-3);
    EXPECT_NEAR(r->p, C::psat(T), 1e-6 * C::psat(T));
}

TEST_F(PureFixture, SaturationAccessorsCache) {
    const double T = 320;
    const double pd = solver.p_dew_Txi(T, nullptr, r);
    EXPECT_NEAR(pd, C::psat(T), 1e-9 * pd);
    solver.h_dew_Txi(T, nullptr, r);
    EXPECT_EQ(solver.count("saturation_T"), 1);
    EXPECT_EQ(r->validityLevel, 2);
    solver.h_dew_Txi(330, nullptr, r);
    EXPECT_EQ(solver.count("saturation_T"), 2);
    EXPECT_EQ(r->T_bubble, 330);
    EXPECT_EQ(r->T_dew, 330);
    // Deactivated: -1 (no saturated states), never the field a call before
    // left, and nothing computed.
    r->deactivateTwoPhaseRegion = true;
    EXPECT_EQ(solver.T_bubble_pxi(1e5, nullptr, r), -1);
    EXPECT_EQ(solver.h_dew_Txi(330, nullptr, r), -1);
    EXPECT_EQ(solver.count("saturation_p"), 0);
}

TEST(StateCache, BaseSolverSaturationIsUnavailableAndCached) {
    CountingSolver solver("M", "L", "", 1);
    RefrigerantProperties r(0, &solver, 1);
    EXPECT_EQ(solver.p_dew_Txi(300, nullptr, &r), -1);
    EXPECT_EQ(r.validityLevel, 2);
    EXPECT_EQ(r.T_bubble, 300);
    // Two-phase tests on -1 values fail: the state counts as one phase.
    MessageCapture capture;
    solver.d_phxi(1e5, 1e5, nullptr, &r);
    EXPECT_FALSE(r.isTwoPhase);
    EXPECT_EQ(capture.count("gives no state from the inputs p, h.\n"), 1);
}

TEST(StateCache, SaturationAtPressureAndTemperatureAlwaysComputesWhenNew) {
    struct PTSolver : CountingSolver {
        PTSolver() : CountingSolver("M", "L", "", 2) {}
        void computeSaturationProperties_pT(double, double, RefrigerantProperties*) override { tally("pT"); }
    } solver;
    RefrigerantProperties r(0, &solver, 2);
    solver.setSaturationProperties_pT(1e5, 300, &r);
    solver.setSaturationProperties_pT(1e5, 300, &r);
    EXPECT_EQ(solver.count("pT"), 2);
    EXPECT_EQ(r.validityLevel, 0);
}

// ---------------------------------------------------------------- mixtures

namespace {
struct BinaryFixture : ::testing::Test {
    ToyBinarySolver solver;
    RefrigerantProperties* r = nullptr;
    double xi[1] = {0.3};
    void SetUp() override {
        r = solver.ConstructProperties(1, 2);
        solver.prepareProperties(r);
        r->computeTransportProperties = false;
    }
    void TearDown() override { solver.DestroyProperties(r); }
};
}  // namespace

TEST_F(BinaryFixture, CompositionAndCriticalPoint) {
    solver.setState_phxi(1e5, 1e5, xi, r);
    EXPECT_EQ(r->xi[0], 0.3);
    EXPECT_EQ(r->xi[1], 0.7);
    EXPECT_EQ(solver.count("critical_p"), 1);
    EXPECT_EQ(r->validityLevel, 4);
    // Same composition: no critical point work.
    EXPECT_EQ(solver.pc_xi(xi, r), ToyBinarySolver::criticalPressure(0.3));
    EXPECT_EQ(solver.count("critical_p"), 1);
    EXPECT_EQ(solver.p_ccb_xi(xi, r), solver.pc_xi(xi, r));
    EXPECT_EQ(solver.T_ccb_xi(xi, r), solver.Tc_xi(xi, r));
    // A new composition drops the level-4 record to 1.
    double other[1] = {0.6};
    EXPECT_EQ(solver.pc_xi(other, r), ToyBinarySolver::criticalPressure(0.6));
    EXPECT_EQ(r->validityLevel, 1);
    EXPECT_EQ(r->xi[0], 0.6);
    EXPECT_EQ(solver.count("critical_p"), 2);
    // The next state step recomputes the saturation although p is unchanged.
    solver.calls.clear();
    solver.setState_phxi(1e5, 1e5, other, r);
    EXPECT_EQ(solver.count("saturation_p"), 1);
    EXPECT_EQ(solver.count("critical_p"), 0);
}

TEST_F(BinaryFixture, LevelTwoOnlyAroundTheTwoPhaseBand) {
    const double p = 1e5;
    solver.setState_phxi(p, 1e5, xi, r);  // subcooled liquid
    const double hb = r->h_bubble, hd = r->h_dew;
    ASSERT_LT(1e5, hb);
    auto step = [&](double h) {
        solver.calls.clear();
        solver.setState_phxi(p, h, xi, r);
        return solver.count("saturation_p");
    };
    // Liquid to liquid: level 3, the phase split is not recomputed either.
    EXPECT_EQ(step(1.1e5), 0);
    EXPECT_EQ(solver.count("2P_ph") + solver.count("1P_ph"), 1);
    // Into the band and out again: each drop is to level 2 (phase split),
    // never to the saturation.
    EXPECT_EQ(step(0.5 * (hb + hd)), 0);
    EXPECT_TRUE(r->isTwoPhase);
    EXPECT_EQ(step(hd + 1e5), 0);
    EXPECT_FALSE(r->isTwoPhase);
    // Copying the composition vector.
    RefrigerantProperties three(0, &solver, 3);
    const double x3[2] = {0.2, 0.3};
    solver.copyMassFaction_xi(x3, &three);
    EXPECT_EQ(three.xi, (std::vector<double>{0.2, 0.3, 0.5}));
}

TEST_F(BinaryFixture, PhaseSplitStepLevels) {
    const double p = 1e5;
    solver.setVLE_phxi(p, 1e5, xi, r);
    EXPECT_EQ(r->validityLevel, 3);
    // Setting h by the state step, then moving h across the bubble value drops to 2.
    solver.setState_phxi(p, r->h_bubble - 1000, xi, r);
    r->validityLevel = 3;
    const double hAcross = r->h_dew + 1000;
    solver.setVLE_phxi(p, hAcross, xi, r);
    EXPECT_EQ(r->validityLevel, 3);  // recomputed up to 3
    EXPECT_EQ(solver.count("saturation_p"), 1);
    // A null composition keeps the record's composition (fixed mixtures).
    solver.calls.clear();
    solver.setState_phxi(p, r->h_bubble - 1000, nullptr, r);
    EXPECT_EQ(solver.count("critical_p"), 0);
    EXPECT_EQ(r->xi[0], 0.3);
}

TEST(StateCache, QualitySubstitutes) {
    CountingSolver solver("M", "L", "", 1);
    RefrigerantProperties r(0, &solver, 1);
    r.pc = 5e6;
    r.Tc = 600;
    r.T_cct = 600;
    r.p_cct = 5e6;
    r.h_l = 1e5;
    r.s_l = 1e3;
    r.T_l = 300;
    r.d_l = 900;
    struct Case {
        double p, T, h, s, d;
        double ph, ps, pT, Th, Ts, dT;
    } cases[] = {
        // at the critical pressure: by T against Tc - 1e-6; below T_cct by the liquid values
        {5e6, 600 - 1e-7, 0, 0, 0, 1, 1, 1, 0, 0, 1},
        {5e6, 599, 2e5, 2e3, 1000, 0, 0, 0, 1, 1, 0},
        // subcritical: by the liquid values
        {1e5, 310, 2e5, 2e3, 10, 1, 1, 1, 1, 1, 1},
        {1e5, 290, 5e4, 5e2, 950, 0, 0, 0, 0, 0, 0},
        // above T_cct: by p against p_cct - 1e-6
        {5e6 - 1e-7, 650, 0, 0, 950, 0, 0, 1, 1, 1, 1},
        {5e6 - 1e-5, 650, 2e5, 2e3, 950, 1, 1, 1, 0, 0, 1},
        // a NaN in the liquid test gives 1
        {1e5, 290, kNaN, kNaN, kNaN, 1, 1, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        r.p = c.p, r.T = c.T, r.h = c.h, r.s = c.s, r.d = c.d;
        EXPECT_EQ(solver.xOnePhase_phxi(&r), c.ph) << c.p << " " << c.T;
        EXPECT_EQ(solver.xOnePhase_psxi(&r), c.ps) << c.p << " " << c.T;
        EXPECT_EQ(solver.xOnePhase_pTxi(&r), c.pT) << c.p << " " << c.T;
        EXPECT_EQ(solver.xOnePhase_Thxi(&r), c.Th) << c.p << " " << c.T;
        EXPECT_EQ(solver.xOnePhase_Tsxi(&r), c.Ts) << c.p << " " << c.T;
        EXPECT_EQ(solver.xOnePhase_dTxi(&r), c.dT) << c.p << " " << c.T;
    }
}

namespace {
// Writes a distinct value into every field, so accessors can be matched to
// the field they return.
struct FillingSolver : FluidSolver {
    FillingSolver() : FluidSolver("M", "L", "", 2) {}
    static void fill(RefrigerantProperties* r) {
        double v = 1;
        for (double* f : {&r->d, &r->h, &r->p, &r->s, &r->T, &r->q, &r->cp, &r->cv, &r->beta, &r->kappa, &r->gamma,
                          &r->w, &r->drhodh_pxi, &r->drhodp_hxi, &r->Pr, &r->lambda, &r->eta, &r->sigma})
            *f = v++;
        v = 101;
        for (double* f : {&r->d_l, &r->d_v, &r->h_l, &r->h_v, &r->p_l, &r->p_v, &r->s_l, &r->s_v, &r->T_l,
                          &r->T_v, &r->cp_l, &r->cp_v, &r->beta_l, &r->beta_v, &r->kappa_l, &r->kappa_v})
            *f = v++;
        r->x = {201, 202};
        r->drhodxi_ph = {211, 212};
        r->xi_l = {221, 222};
        r->xi_v = {231, 232};
    }
    void compute1PProperties_dTxi(double, double, const double*, RefrigerantProperties* r) override { fill(r); }
    void compute1PProperties_phxi(double, double, const double*, RefrigerantProperties* r) override { fill(r); }
    void compute1PProperties_psxi(double, double, const double*, RefrigerantProperties* r) override { fill(r); }
    void compute1PProperties_pTxi(double, double, const double*, RefrigerantProperties* r) override { fill(r); }
    void computeVLEProperties_dTxi(double, double, const double*, RefrigerantProperties* r) override { fill(r); }
};
}  // namespace

TEST(StateCache, AccessorsReturnTheirFields) {
    FillingSolver solver;
    RefrigerantProperties r(0, &solver, 2);
    r.computeTransportProperties = false;
    r.computeSurfaceTension = false;
    const double xi[1] = {0.5};
    using Acc = double (FluidSolver::*)(double, double, const double*, RefrigerantProperties*);
    using AccN = double (FluidSolver::*)(double, double, const double*, int, RefrigerantProperties*);
    struct Case {
        Acc a;
        double expected;
    } cases[] = {
        {&FluidSolver::d_phxi, 1},        {&FluidSolver::s_phxi, 4},          {&FluidSolver::T_phxi, 5},
        {&FluidSolver::q_phxi, 6},        {&FluidSolver::cp_phxi, 7},         {&FluidSolver::cv_phxi, 8},
        {&FluidSolver::beta_phxi, 9},     {&FluidSolver::kappa_phxi, 10},     {&FluidSolver::gamma_phxi, 11},
        {&FluidSolver::w_phxi, 12},       {&FluidSolver::drhodh_pxi_phxi, 13}, {&FluidSolver::drhodp_hxi_phxi, 14},
        {&FluidSolver::Pr_phxi, 15},      {&FluidSolver::lambda_phxi, 16},    {&FluidSolver::eta_phxi, 17},
        {&FluidSolver::sigma_phxi, 18},   {&FluidSolver::d_l_phxi, 101},      {&FluidSolver::d_v_phxi, 102},
        {&FluidSolver::h_l_phxi, 103},    {&FluidSolver::h_v_phxi, 104},      {&FluidSolver::p_l_phxi, 105},
        {&FluidSolver::p_v_phxi, 106},    {&FluidSolver::s_l_phxi, 107},      {&FluidSolver::s_v_phxi, 108},
        {&FluidSolver::T_l_phxi, 109},    {&FluidSolver::T_v_phxi, 110},      {&FluidSolver::cp_l_phxi, 111},
        {&FluidSolver::cp_v_phxi, 112},   {&FluidSolver::beta_l_phxi, 113},   {&FluidSolver::beta_v_phxi, 114},
        {&FluidSolver::kappa_l_phxi, 115}, {&FluidSolver::kappa_v_phxi, 116},
        // The three leading accessors of the other pairs, and a sample of the rest.
        {&FluidSolver::h_dTxi, 2},        {&FluidSolver::p_dTxi, 3},          {&FluidSolver::s_dTxi, 4},
        {&FluidSolver::d_psxi, 1},        {&FluidSolver::h_psxi, 2},          {&FluidSolver::T_psxi, 5},
        {&FluidSolver::d_pTxi, 1},        {&FluidSolver::h_pTxi, 2},          {&FluidSolver::s_pTxi, 4},
        {&FluidSolver::w_dTxi, 12},       {&FluidSolver::sigma_psxi, 18},     {&FluidSolver::q_pTxi, 6},
        {&FluidSolver::p_l_dTxi, 105},    {&FluidSolver::T_v_psxi, 110},      {&FluidSolver::cp_l_pTxi, 111},
    };
    for (const Case& c : cases) {
        r.validityLevel = 0;  // every accessor computes afresh
        EXPECT_EQ((solver.*c.a)(1e5, 2e5, xi, &r), c.expected) << c.expected;
    }
    struct CaseN {
        AccN a;
        int n;
        double expected;
    } casesN[] = {{&FluidSolver::x_phxin, 1, 202},
                  {&FluidSolver::drhodxi_ph_phxin, 0, 211},
                  {&FluidSolver::xi_l_phxin, 1, 222},
                  {&FluidSolver::xi_v_phxin, 0, 231}};
    for (const CaseN& c : casesN) {
        r.validityLevel = 0;
        EXPECT_EQ((solver.*c.a)(1e5, 2e5, xi, c.n, &r), c.expected) << c.expected;
    }
    // An index outside the record gives -1 and one message, never a read beyond it.
    MessageCapture capture;
    EXPECT_EQ(solver.x_phxin(1e5, 2e5, xi, 2, &r), -1);
    EXPECT_EQ(solver.xi_ldew_pxin(1e5, xi, -1, &r), -1);
    EXPECT_EQ(capture.count("component index"), 2);
}

}  // namespace test_state_cache
