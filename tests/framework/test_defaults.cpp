/*
 * Runs the solver base class's default calculations and compares them with closed-form results.
 * Three kinds of solver feed the tests: a bare base solver with hand-set phase values, a toy pure
 * fluid whose state equations have simple formulas, and small local subclasses that record or
 * withhold something. State and saturation calls write their results into a property record, and
 * the later derivative, search and sound-speed calls read them back from it, so the order of calls
 * within a test matters. Failures are observed through the value left in the record or start
 * variable and through the captured messages.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/ToySolvers.h"
#include "support/MessageCapture.h"

namespace test_defaults {

using namespace Vedur;
using namespace zelmo_test;
using C = ToyConstants;

namespace {

// Gives each test its own toy solver and one prepared record. The record is handed back to the
// solver that built it in TearDown, while the solver member is still alive.
struct ToyFixture : ::testing::Test {
    ToyPureSolver solver;
    RefrigerantProperties* r = nullptr;
    void SetUp() override { r = fresh(solver); }
    void TearDown() override { solver.DestroyProperties(r); }
    // Static, so that tests with their own solver subclass can use it too. The caller owns the
    // result and must pass it to DestroyProperties of the same solver. Transport properties are
    // switched off because no test here looks at them.
    static RefrigerantProperties* fresh(FluidSolver& s) {
        RefrigerantProperties* rec = s.ConstructProperties(1, 1);
        s.prepareProperties(rec);
        rec->computeTransportProperties = false;
        return rec;
    }
};

// A two-phase record with given phase values (a pure fluid at T = 300 K).
void setPhases(RefrigerantProperties& r, double vl, double vv) {
    // Volumes are passed in because the mixture volume is linear in quality, while the density is
    // not: at q = 0.5, volumes 0.001 and 0.1 mix to 0.0505.
    r.d_l = 1 / vl, r.d_v = 1 / vv;
    r.h_l = 1e5, r.h_v = 2.1e6;
    r.s_l = 400, r.s_v = 7000;
    r.T_l = r.T_v = 300;
    r.p_l = r.p_v = 1e5;
    r.cp_l = 4000, r.cp_v = 2000;
    // The vapour values are those of an ideal gas at this state: beta = 1/T = 1/300 and kappa =
    // 1/p = 1e-5 at 1e5 Pa.
    r.beta_l = 2e-4, r.beta_v = 1 / 300.0;
    r.kappa_l = 5e-10, r.kappa_v = 1e-5;
}

// The error is measured against the second argument, so the reference value belongs there. The
// floor of 1e-300 avoids 0/0 when both values are zero, which then counts as full agreement.
double relative(double a, double b) { return std::fabs(a - b) / std::fmax(std::fabs(b), 1e-300); }

}  // namespace

TEST(Defaults, TwoPhaseMixingAtGivenVolumes) {
    FluidSolver solver("M", "L", "", 1);
    RefrigerantProperties r(0, &solver, 1);
    setPhases(r, 0.001, 0.1);
    // Halfway between 1e5 and 2.1e6, so h = 1.1e6 and the lever rule must return q = 0.5.
    const double h = 0.5 * (r.h_l + r.h_v);
    solver.compute2PProperties_phxi(1e5, h, nullptr, &r);
    EXPECT_DOUBLE_EQ(r.q, 0.5);
    EXPECT_NEAR(1 / r.d, 0.0505, 1e-15);
    // 1/0.0505 = 19.802; averaging the densities 1000 and 10 would give 505 instead.
    EXPECT_NEAR(r.d, 19.80, 0.005);
    EXPECT_EQ(r.p, 1e5);
    EXPECT_EQ(r.h, h);
    EXPECT_DOUBLE_EQ(r.s, 0.5 * (r.s_l + r.s_v));
    EXPECT_DOUBLE_EQ(r.cp, 3000);
    // This is the ratio of the isothermal to the isentropic density change with pressure. At
    // constant entropy dh = dp/d, so the isentropic change is drhodp_hxi + drhodh_pxi/d;
    // multiplying through by d gives the denominator here.
    EXPECT_DOUBLE_EQ(r.gamma, r.kappa * r.d * r.d / (r.d * r.drhodp_hxi + r.drhodh_pxi));
    // The speed of sound of model 0 from the same derivatives.
    EXPECT_DOUBLE_EQ(r.w, std::sqrt(1 / (r.drhodh_pxi / r.d + r.drhodp_hxi)));
    // (d, T) at the mixed density gives the same derivatives.
    RefrigerantProperties r2(0, &solver, 1);
    setPhases(r2, 0.001, 0.1);
    // The quality now has to come from the volume: (0.0505 - 0.001) / (0.1 - 0.001) = 0.5. A
    // second record is used so that nothing left by the first call can satisfy the checks.
    solver.compute2PProperties_dTxi(r.d, 300, nullptr, &r2);
    EXPECT_NEAR(r2.q, 0.5, 1e-12);
    EXPECT_LT(relative(r2.drhodp_hxi, r.drhodp_hxi), 1e-9);
    EXPECT_LT(relative(r2.drhodh_pxi, r.drhodh_pxi), 1e-9);
    EXPECT_LT(relative(r2.kappa, r.kappa), 1e-12);
    EXPECT_LT(relative(r2.beta, r.beta), 1e-12);
}

TEST_F(ToyFixture, TwoPhaseDerivativesAgreeAcrossInputPairs) {
    const double p = 3e5;
    solver.setSaturationProperties_pxi(p, nullptr, r);
    // Weights of 0.3 on the bubble point and 0.7 on the dew point put the state at q = 0.7, well
    // inside the two-phase region. The saturation call before it supplies both enthalpies.
    const double h = 0.3 * r->h_bubble + 0.7 * r->h_dew;
    solver.setState_phxi(p, h, nullptr, r);
    ASSERT_TRUE(r->isTwoPhase);
    // Copied now because computeDerivatives is later run on the same record and writes the
    // derivatives again; the copies let the two calculations be compared.
    const double d = r->d, T = r->T, kappa = r->kappa, beta = r->beta, dp = r->drhodp_hxi, dh = r->drhodh_pxi;

    RefrigerantProperties* byPD = fresh(solver);
    // The density found from (p, h) is fed back with p, and then with T. All three routes must
    // reach the same state, and the fresh records keep one route from borrowing another's values.
    solver.setState_pdxi(p, d, nullptr, byPD);
    RefrigerantProperties* byDT = fresh(solver);
    solver.setState_dTxi(d, T, nullptr, byDT);
    for (RefrigerantProperties* other : {byPD, byDT}) {
        EXPECT_TRUE(other->isTwoPhase);
        EXPECT_LT(relative(other->q, r->q), 1e-9);
        EXPECT_LT(relative(other->kappa, kappa), 1e-9);
        EXPECT_LT(relative(other->beta, beta), 1e-9);
        EXPECT_LT(relative(other->drhodp_hxi, dp), 1e-9);
        EXPECT_LT(relative(other->drhodh_pxi, dh), 1e-9);
    }
    // Clausius-Clapeyron slope against the toy's vapour-pressure curve.
    solver.computeDerivatives(r);
    // The toy curve has ln p falling linearly with 1/T, which gives dp/dT = p A Tc / T^2. The
    // record holds the inverse slope, hence the reciprocal.
    const double dTdpCurve = 1 / (C::psat(T) * C::A * C::Tc / (T * T));
    EXPECT_LT(relative(r->dTdp_sat, dTdpCurve), 0.05);
    // computeDerivatives gives the mixing formulas for a pure fluid.
    EXPECT_LT(relative(r->drhodp_hxi, dp), 1e-12);
    EXPECT_LT(relative(r->drhodh_pxi, dh), 1e-12);
    solver.DestroyProperties(byPD);
    solver.DestroyProperties(byDT);
}

TEST_F(ToyFixture, OnePhaseDerivativesAtQualityOne) {
    solver.setState_pTxi(1e5, 500, nullptr, r);
    // Set by hand after the state call so that the record counts as pure vapour. The saturation
    // slopes then have no meaning and are expected as exactly 0, not as an unset marker.
    r->q = 1;
    solver.computeDerivatives(r);
    EXPECT_EQ(r->dTdp_sat, 0);
    EXPECT_EQ(r->dqdp_hxi, 0);
    EXPECT_EQ(r->dh_vdp_sat, 0);
    // Ideal gas: (drho/dp)_h = rho/p, (drho/dh)_p = -rho/(T cp).
    EXPECT_LT(relative(r->drhodp_hxi, r->d / r->p), 1e-12);
    // In general (drho/dh)_p = -rho beta / cp; an ideal gas has beta = 1/T.
    EXPECT_LT(relative(r->drhodh_pxi, -r->d / (r->T * r->cp)), 1e-12);
}

TEST_F(ToyFixture, PhaseDensityDerivativesOfTheSaturatedVapour) {
    solver.setSaturationProperties_pxi(1e5, nullptr, r);
    // The two zeros stand where p and h would go. The phase derivatives have to come from the
    // bubble and dew values stored by the saturation call, which must therefore run first.
    solver.computeVLEAdditionalProperties_phxi(0, 0, nullptr, r);
    EXPECT_LT(relative(r->drhodh_pxi_v, -r->d_dew / (r->T_dew * r->cp_dew)), 1e-12);
    EXPECT_LT(relative(r->drhodp_hxi_v, r->d_dew / r->p_dew), 1e-12);
    // Same relation as for the vapour, but with the toy liquid's constant expansion coefficient
    // and heat capacity in place of 1/T and cp_dew.
    EXPECT_LT(relative(r->drhodh_pxi_l, -r->d_bubble * C::expansion / C::cpl), 1e-12);
}

TEST(Defaults, NotImplementedInputsReportAndClear) {
    MessageCapture capture;
    FluidSolver solver("M", "L", "", 1);
    // The id 9 is chosen to be recognisable in the message text below.
    RefrigerantProperties r(9, &solver, 1);
    r.computeTransportProperties = false;
    solver.compute1PProperties_phxi(1e5, 2e5, nullptr, &r);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{
                                   "Vedur-Error(FluidSolver::compute1PProperties_phxi, mediumPointerID=9): The "
                                   "medium L.M gives no state from the inputs p, h.\n"});
    for (double v : {r.d, r.h, r.p, r.s, r.T, r.cp, r.cv, r.beta, r.kappa, r.drhodp_hxi, r.drhodh_pxi, r.w})
        EXPECT_EQ(v, -1);
    // A refused call clears the fields listed above to -1 but does not touch gamma, which keeps
    // the unset value of a new record.
    EXPECT_EQ(r.gamma, -1e300);
    // The first two letters of each suffix serve twice: they pick the variant to call and they are
    // the input names expected in its message, so "dTxi" must report "d, T". The capture is
    // emptied each time so that the count covers a single call.
    for (const char* suffix : {"dTxi", "psxi", "pTxi"}) {
        capture.clear();
        if (std::string(suffix) == "dTxi") solver.compute1PProperties_dTxi(1, 2, nullptr, &r);
        if (std::string(suffix) == "psxi") solver.compute1PProperties_psxi(1, 2, nullptr, &r);
        if (std::string(suffix) == "pTxi") solver.compute1PProperties_pTxi(1, 2, nullptr, &r);
        EXPECT_EQ(capture.count(std::string("gives no state from the inputs ") + suffix[0] + ", " + suffix[1] + ".\n"), 1);
    }
}

TEST_F(ToyFixture, RoundTripsThroughTheInverseSearches) {
    struct State {
        // The pressures lie below and above the critical one (8e6 is supercritical), with cold and
        // hot temperatures, so that different search brackets are used.
        double p, T;
    } states[] = {{1e5, 320}, {1e5, 500}, {2e6, 400}, {2e6, 700}, {8e6, 400}, {8e6, 900}, {4e3, 270}};
    for (const State& st : states) {
        RefrigerantProperties* ref = fresh(solver);
        solver.setState_pTxi(st.p, st.T, nullptr, ref);
        // Copied out because the reference record is destroyed before the searches run.
        const double d = ref->d, h = ref->h, s = ref->s;
        const bool vapour = ToyPureSolver::vapourAt(st.p, st.T);
        solver.DestroyProperties(ref);

        RefrigerantProperties* x = fresh(solver);
        solver.setState_pdxi(st.p, d, nullptr, x);
        EXPECT_NEAR(x->T, st.T, 2e-3) << st.p << " " << st.T;
        EXPECT_FALSE(x->isTwoPhase);
        solver.DestroyProperties(x);

        // (T, h) and (T, s) are unique only outside the liquid: a compressed
        // liquid has the enthalpy of a two-phase state at its temperature, and
        // the toy liquid's entropy does not depend on p.
        if (vapour) {
            x = fresh(solver);
            solver.setState_Thxi(st.T, h, nullptr, x);
            // The margin combines an absolute and a relative part: at 4e3 Pa it is about 1.04e-4
            // Pa, at 2e6 Pa it is 2.1e-3 Pa.
            EXPECT_NEAR(x->p, st.p, 1e-4 + 1e-9 * st.p) << st.p << " " << st.T;
            solver.DestroyProperties(x);

            x = fresh(solver);
            solver.setState_Tsxi(st.T, s, nullptr, x);
            EXPECT_NEAR(x->p, st.p, 1e-4 + 1e-9 * st.p) << st.p << " " << st.T;
            solver.DestroyProperties(x);
        }
    }
}

TEST_F(ToyFixture, StartValueRules) {
    // Supercritical pressure with a start outside the bracket starts at T_cct + 1.
    struct Recording : ToyPureSolver {
        // Temperatures are kept in the order of evaluation, which reveals the bracket ends and the
        // start value the search picked. The override still calls the toy equation, so the search
        // itself runs normally.
        std::vector<double> temperatures;
        void compute1PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* rec) override {
            temperatures.push_back(T);
            ToyPureSolver::compute1PProperties_pTxi(p, T, xi, rec);
        }
    } rec;
    RefrigerantProperties* x = fresh(rec);
    solver.prepareProperties(x);
    // T is both start value and result. 1e5 is far beyond the upper limit of 10 Tc, so the search
    // has to replace it; the first two evaluations are the bracket ends and the third is the
    // replacement.
    double T = 1e5;
    rec.T(10, 8e6, nullptr, x, &T);
    ASSERT_GE(rec.temperatures.size(), 3u);
    EXPECT_EQ(rec.temperatures[0], 0.9 * C::Ttriple);
    EXPECT_EQ(rec.temperatures[1], 10 * C::Tc);
    EXPECT_EQ(rec.temperatures[2], C::Tc + 1);
    // Subcritical vapour side: a start on the saturation end moves one tenth in.
    rec.temperatures.clear();
    RefrigerantProperties* y = fresh(rec);
    const double p = 1e5, Tdew = C::Tsat(p);
    rec.setSaturationProperties_pxi(p, nullptr, y);  // the dew values at p, as the state step leaves them
    // The start sits exactly on the lower end of the bracket. It should move to Tdew + (10 Tc -
    // Tdew) / 10, which is the weighted mean checked below. The dew end is not evaluated before
    // that, so the upper end is the first temperature recorded.
    T = Tdew;
    rec.T(0.1, p, nullptr, y, &T);
    ASSERT_GE(rec.temperatures.size(), 2u);
    EXPECT_EQ(rec.temperatures[0], 10 * C::Tc);
    EXPECT_NEAR(rec.temperatures[1], (9 * Tdew + 10 * C::Tc) / 10, 1e-9);
    // Both records came from the local solver, so they go back to it and not to the fixture's
    // solver.
    rec.DestroyProperties(x);
    rec.DestroyProperties(y);
}

TEST_F(ToyFixture, UnbracketedSearchesReturnTheOuterLimits) {
    MessageCapture capture;
    // Denser than any liquid: the residual is largest at the bubble end.
    double T = 300;
    solver.T(5000, 1e5, nullptr, r, &T);
    EXPECT_EQ(T, 10 * C::Tc);
    EXPECT_EQ(capture.count("A root search found no solution"), 1);
    // The pressure searches return 10 pc when the lower end has the larger
    // residual, else 0.9 times the triple-point pressure.
    double p = 1e5;
    solver.setSaturationProperties_Txi(400, nullptr, r);
    solver.p_h(400, 1e9, nullptr, r, &p);  // above any vapour: vapour enthalpy falls with p
    EXPECT_EQ(p, 0.9 * C::psat(C::Ttriple));
    // The first search wrote its result into p, so the start value is restored; the saturation
    // values are set again as well, giving both searches the same beginning.
    p = 1e5;
    solver.setSaturationProperties_Txi(400, nullptr, r);
    solver.p_h(400, -1e9, nullptr, r, &p);  // below any liquid: liquid enthalpy rises with p
    EXPECT_EQ(p, 10 * C::pc);
}

TEST(Defaults, MissingTriplePointDataIsReportedOnce) {
    MessageCapture capture;
    struct NoTriple : ToyPureSolver {
        // Without these arrays the searches lose their outer limits of 0.9 times the triple-point
        // temperature or pressure, as used in the tests above.
        NoTriple() { TT = pT = nullptr; }
    } solver;
    RefrigerantProperties* r = ToyFixture::fresh(solver);
    solver.setState_pdxi(1e5, 1060, nullptr, r);  // compressed liquid
    EXPECT_EQ(r->T, -1);
    EXPECT_EQ(r->h, -1);
    // A second failure on the same solver and record, this time in the pressure search. It must
    // still leave -1, but the message count stays at one for both calls.
    solver.setState_Thxi(300, 3e6, nullptr, r);  // vapour
    EXPECT_EQ(r->p, -1);
    EXPECT_EQ(capture.count("triple-point data not available"), 1);
    solver.DestroyProperties(r);
}

TEST_F(ToyFixture, SaturationAtAGivenDensity) {
    const double T = 400;
    RefrigerantProperties vapour(0, &solver, 1);
    // Computes the vapour on the saturation curve directly, so the density passed on has 400 K as
    // its known answer.
    toyState(C::psat(T), T, true, &vapour);
    solver.setSaturationProperties_dxi(vapour.d, nullptr, r);
    EXPECT_NEAR(r->T_dew, T, 1e-4);
    EXPECT_EQ(r->T_bubble, r->T_dew);
    EXPECT_EQ(r->d_dew, vapour.d);
    EXPECT_EQ(r->validityLevel, 2);
    // The same density again is reused without computing.
    solver.calls.clear();
    solver.setSaturationProperties_dxi(vapour.d, nullptr, r);
    EXPECT_TRUE(solver.calls.empty());
    // Liquid side.
    RefrigerantProperties liquid(0, &solver, 1);
    toyState(C::psat(T), T, false, &liquid);
    solver.setSaturationProperties_dxi(liquid.d, nullptr, r);
    EXPECT_NEAR(r->T_bubble, T, 1e-3);
    EXPECT_EQ(r->T_dew, r->T_bubble);
}

TEST_F(ToyFixture, SaturationSearches) {
    const double pA = 1e4, pB = 1e6, pWanted = 2e5;
    RefrigerantProperties liquid(0, &solver, 1);
    // The target is a bubble point known beforehand: its enthalpy should lead back to 2e5 Pa, and
    // its entropy to the saturation temperature at that pressure.
    toyState(pWanted, C::Tsat(pWanted), false, &liquid);
    double p = 0;  // outside: starts at the midpoint
    solver.computeSaturationValues_hp(liquid.h, pA, pB, nullptr, r, &p);
    EXPECT_NEAR(p, pWanted, 1.0);
    const double TA = 300, TB = 500;
    // Inside the interval from 300 to 500, so unlike p above it can serve as the start value.
    double T = 350;
    solver.computeSaturationValues_sT(liquid.s, TA, TB, nullptr, r, &T);
    EXPECT_NEAR(T, C::Tsat(pWanted), 0.1);

    // Without saturation data every residual is target + 1: unbracketed, the
    // search is refused with one message and -1 (it kept its start, as if
    // solved).
    MessageCapture capture;
    FluidSolver base("M", "L", "", 1);
    RefrigerantProperties b(0, &base, 1);
    p = 5e6;
    // A missing bubble enthalpy reads as -1, so the residual is 1e5 + 1 = 100001 at both ends.
    // With no change of sign there is nothing to bracket.
    base.computeSaturationValues_hp(1e5, pA, pB, nullptr, &b, &p);
    EXPECT_EQ(p, -1);
    p = pA;
    base.computeSaturationValues_sp(1e3, pA, pB, nullptr, &b, &p);
    EXPECT_EQ(p, -1);
    EXPECT_EQ(capture.count("No bubble point with h=100000 between 10000 Pa and 1e+06 Pa"), 1);
    EXPECT_EQ(capture.count("No bubble point with s=1000 between"), 1);
    // The refusal has to come before the root finder runs, otherwise its own message would be
    // added to the one counted above.
    EXPECT_EQ(capture.count("Brent"), 0);
}

TEST(Defaults, StatesOfGivenQualityForMixturesReport) {
    MessageCapture capture;
    // The bar separates two components, and the message puts the library name before each of them.
    FluidSolver solver("A|B", "L", "", 2);
    RefrigerantProperties r(3, &solver, 2);
    solver.computeVLEProperties_pqxi(1e5, 0.5, nullptr, &r);
    EXPECT_EQ(r.h, -1);
    EXPECT_EQ(r.q, -1);
    EXPECT_EQ(capture.texts().at(0), "Vedur-Error(FluidSolver::computeVLEProperties_pqxi, mediumPointerID=3): "
                                     "The medium L.A|L.B does not offer states of a given vapour quality (p, q); "
                                     "give its states by p and h.\n");
    solver.computeVLEProperties_Tqxi(300, 0.5, nullptr, &r);
    EXPECT_EQ(capture.count("FluidSolver::computeVLEProperties_Tqxi"), 1);
}

TEST(Defaults, PhaseValuesComeThroughTheDTVariant) {
    struct Forwarding : FluidSolver {
        Forwarding() : FluidSolver("M", "L", "", 1) {}
        double x = 0, y = 0;
        // Overriding this one variant is enough to catch the (p, h) call. The inputs arrive
        // unchanged, so a is then a pressure and b an enthalpy: an override must not assume that
        // they are density and temperature.
        void computeVLEProperties_dTxi(double a, double b, const double*, RefrigerantProperties*) override {
            x = a;
            y = b;
        }
    } solver;
    RefrigerantProperties r(0, &solver, 1);
    solver.computeVLEProperties_phxi(1e5, 2e5, nullptr, &r);
    EXPECT_EQ(solver.x, 1e5);
    EXPECT_EQ(solver.y, 2e5);
    // The base dT variant copies the bubble and dew values.
    FluidSolver base("M", "L", "", 1);
    r.d_bubble = 900, r.cv_dew = 1500, r.T_dew = 310;
    base.computeVLEProperties_dTxi(0, 0, nullptr, &r);
    EXPECT_EQ(r.d_l, 900);
    EXPECT_EQ(r.cv_v, 1500);
    EXPECT_EQ(r.T_v, 310);
}

// ---------------------------------------------------------------- speed of sound

namespace {
// Returns the two-phase sound speed for one model number and quality. The number indexes the
// option texts, so their order has to match the solver's numbering.
double speed(int model, double q) {
    std::string options[] = {"", "SPEEDOFSOUNDMODEL=WOOD", "SPEEDOFSOUNDMODEL=HENRY",
                             "SPEEDOFSOUNDMODEL=RAUCHANDWOOD", "SPEEDOFSOUNDMODEL=TANGREN"};
    FluidSolver solver("M", "L", options[model], 1);
    RefrigerantProperties r(0, &solver, 1);
    setPhases(r, 0.001, 0.1);
    r.q = q;
    r.p = 1e5;
    r.d = 1 / ((1 - q) * 0.001 + q * 0.1);
    // Held fixed for every quality. With them model 0 gives at q = 0.5: -1e-3 * 0.0505 + 1e-4 =
    // 4.95e-5, so w is about 142 m/s.
    r.drhodp_hxi = 1e-4;
    r.drhodh_pxi = -1e-3;
    solver.computeTwoPhaseSpeedOfSound(&r);
    return r.w;
}
double liquidIsentropicSpeed() {
    // Isentropic compressibility is kappa - beta^2 T / (d cp): 5e-10 - 3e-12 = 4.97e-10, which
    // gives a speed of about 1418 m/s.
    const double dl = 1000, kappaS = 5e-10 - 2e-4 * 2e-4 * 300 / (4000 * dl);
    return 1 / std::sqrt(dl * kappaS);
}
}  // namespace

TEST(SpeedOfSound, RauchAndWoodFactors) {
    struct Case {
        double q, factor;
    } cases[] = {{0.01, 0.277396}, {0.3, 0.877402}, {0.9, 0.991707}, {1, 1}};
    // Dividing by the Wood speed at the same quality isolates the correction factor, which rises
    // towards 1 as the mixture becomes pure vapour.
    for (const Case& c : cases) EXPECT_NEAR(speed(3, c.q) / speed(1, c.q), c.factor, 5e-7) << c.q;
    // Where the correction is not finite and positive, the Wood value is used.
    for (double q : {0.0, 1e-6, 1.56e-4, 1.7e-4, 1.8e-4})
        EXPECT_DOUBLE_EQ(speed(3, q), speed(1, q)) << q;
    // Just above the qualities that fall back to Wood, the correction applies again and must lower
    // the speed without reaching zero.
    EXPECT_GT(speed(3, 2e-4), 0);
    EXPECT_LT(speed(3, 2e-4), speed(1, 2e-4));
}

TEST(SpeedOfSound, WoodLimitsAndCaps) {
    // Wood at q = 0 is the liquid's isentropic speed.
    EXPECT_LT(relative(speed(1, 0), liquidIsentropicSpeed()), 1e-12);
    const double wl = liquidIsentropicSpeed();
    // Geometric steps give 35 qualities from 1e-8 up to just below 1, many of them close to pure
    // liquid, where the cap matters.
    for (double q = 1e-8; q < 1; q *= 1.7) {
        EXPECT_LE(speed(2, q), wl * (1 + 1e-15)) << q;
        // The same liquid speed with the density multiplied through: 5e-7 - 3e-9 = 4.97e-7. It can
        // differ from wl by rounding, and the factor 1 + 1e-15 in the checks leaves room for such
        // last-digit differences.
        const double tangrenLiquid = 1 / std::sqrt(1000 * 5e-10 - 2e-4 * 2e-4 * 300 / 4000);
        EXPECT_LE(speed(4, q), tangrenLiquid * (1 + 1e-15)) << q;
        EXPECT_GT(speed(4, q), 0) << q;
    }
    EXPECT_DOUBLE_EQ(speed(0, 0.5), std::sqrt(1 / (-1e-3 / (1 / 0.0505) + 1e-4)));
}

}  // namespace test_defaults
