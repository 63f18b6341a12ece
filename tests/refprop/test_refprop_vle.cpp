// Phase splits and two-phase states of REFPROP media against the stand-in
// library: its own flash at (T, p) is the reference of every flash member,
// finite differences of the bridge's own two-phase states the reference of
// the derivatives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "refprop/RefpropMediaFixture.h"
#include "zelmo/vle_functions.h"

namespace test_refprop_vle {

using namespace Vedur;
using zelmo_test::RefpropMedia;

namespace {

// Relative deviation of a from b, so the arguments are not interchangeable: the second is the
// reference. The floor of 1e-300 keeps a zero reference from dividing by zero; a nonzero a then
// gives a huge value and the check fails, while two zeros give 0. A NaN in either argument comes
// out as NaN and fails an EXPECT_LT as well.
double rel(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

// Kept in kg/mol so that mol/L times molar mass times 1000 is kg/m3, and J/mol divided by molar
// mass is J/kg, the units compared with the records.
constexpr double kMassPropane = 0.044096, kMassIsobutane = 0.058122;  // kg/mol of the stand-in

// The stand-in's equilibrium at (T, p) for mole fractions x, in SI units.
struct Equilibrium {
    double D, Dl, Dv, qmol, h, s;  // D mol/L, h J/mol, s J/(mol K)
    // Sized 20 because the flash routine is handed whole composition arrays; only the first two
    // entries, propane and isobutane, are read here.
    double xl[20], xv[20];
    double Ml() const { return xl[0] * kMassPropane + xl[1] * kMassIsobutane; }
    double Mv() const { return xv[0] * kMassPropane + xv[1] * kMassIsobutane; }
    // Vapour mass fraction from the molar one: each phase's amount is weighted with its own molar
    // mass. For example qmol = 0.5 with Mv = 0.046 and Ml = 0.050 gives 0.023 / 0.048 = 0.479, so
    // the two fractions must not be exchanged in a comparison.
    double qmass() const { return qmol * Mv() / (qmol * Mv() + (1 - qmol) * Ml()); }
};

// Reference equilibrium, obtained by calling the library's routine directly instead of going
// through the bridge under test. T is in K and p in Pa, and x must hold at least two mole
// fractions. A library error is recorded as a test failure, but the result is still returned.
Equilibrium flashTP(zelmo_test::StandIn& lib, double T, double p, const std::vector<double>& x) {
    Equilibrium e{};
    // The routine takes its pressure in kPa, hence the division by 1000. T and P are local copies
    // because the arguments are passed by address.
    double z[20] = {}, P = p / 1000, Tk = T, ee, cv, cp, w;
    std::copy(x.begin(), x.begin() + 2, z);
    int ierr = 0;
    char herr[256] = {};
    // The last argument is the length of the message buffer. It is one less than the array, so the
    // zeroed last byte still ends the text when it is printed below.
    REFPROP_ROUTINE(lib.table, TPFLSHdll)(&Tk, &P, z, &e.D, &e.Dl, &e.Dv, e.xl, e.xv, &e.qmol, &ee, &e.h, &e.s, &cv,
                                          &cp, &w, &ierr, herr, 255);
    EXPECT_EQ(ierr, 0) << herr;
    return e;
}

// A two-phase pair of the mixture, set through the framework's phase-split step.
using SetVLE = void (FluidSolver::*)(double, double, const double*, RefrigerantProperties*);

}  // namespace

// Takes the saturation state first, then asks for phase splits at the same pressure and compares
// the library's call counters before and after. The phase values are compared exactly, since they
// must be the saturation values themselves and not a recomputation.
TEST_F(RefpropMedia, PureFluidPhaseSplitIsTheSaturationStatesWithoutALibraryCall) {
    void* object = create("REFPROP.R134A");
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    FluidSolver* s = r->vleFluidSolver();
    const double p = 5e5;
    const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, object);
    // Read from the record only after the bubble enthalpy call above, which is what brings the
    // saturation state at p into it.
    const double hv = r->h_dew;
    // Counted after the saturation state is known, so that only calls made by the two splits below
    // could raise the numbers.
    const int therm = lib->callCount("THERM2dll"), abfl = lib->callCount("ABFL2dll");
    s->computeVLEProperties_phxi(p, 0.5 * (hl + hv), nullptr, r);
    s->computeVLEProperties_pqxi(p, 0.5, nullptr, r);
    EXPECT_EQ(lib->callCount("THERM2dll"), therm);
    EXPECT_EQ(lib->callCount("ABFL2dll"), abfl);
    EXPECT_EQ(r->d_l, r->d_bubble);
    EXPECT_EQ(r->h_v, r->h_dew);
    EXPECT_EQ(r->cv_l, r->cv_bubble);
    EXPECT_EQ(r->T_v, r->T_dew);
}

TEST_F(RefpropMedia, CriticalBranchOnlyAboveTheCricondentherm) {
    void* object = create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2);
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    FluidSolver* s = r->vleFluidSolver();
    const double xi[] = {0.4};
    // Any state of this composition has to be set before T_cct is read from the record on the next
    // line.
    s->setVLE_dTxi(30, 300, xi, r);
    const double Tcct = r->T_cct;
    // Exactly at the cricondentherm, not two-phase: the one-phase branch
    // (a density below the bubble density is on the vapour side).
    s->setSaturationProperties_Txi(Tcct, xi, r);
    // The branch at exactly T_cct depends on this flag, so it is set by hand instead of being left
    // to whatever the call before stored.
    r->isTwoPhase = false;
    s->computeVLEProperties_dTxi(1, Tcct, xi, r);
    EXPECT_EQ(r->d_v, r->d_dew);
    EXPECT_EQ(r->d_l, r->d_ldew);
    EXPECT_EQ(r->p_l, r->p_dew);
    // Above it: both phases are the critical state.
    s->computeVLEProperties_dTxi(1, Tcct + 1, xi, r);
    // Only the temperature follows the input here: density and enthalpy are the critical ones and
    // the pressure is p_cct. Both phases have the overall composition, so their molar mass and
    // mole fractions equal those of the mixture.
    EXPECT_EQ(r->d_l, r->dc);
    EXPECT_EQ(r->d_v, r->dc);
    EXPECT_EQ(r->h_l, r->hc);
    EXPECT_EQ(r->T_l, Tcct + 1);
    EXPECT_EQ(r->p_v, r->p_cct);
    EXPECT_EQ(r->M_l, r->M);
    EXPECT_EQ(r->x_v[0], r->x[0]);
    // A pressure pair above the cricondenbar.
    s->computeVLEProperties_phxi(r->p_ccb() + 1e4, 0, xi, r);
    EXPECT_EQ(r->T_l, r->T_ccb());
    EXPECT_EQ(r->p_l, r->p_ccb() + 1e4);
}

// Builds one two-phase state with the library's (T, p) flash, converts it to the bridge's units
// and feeds it back through each pair of inputs. All seven pairs describe the same state, so every
// one must return the same phases.
TEST_F(RefpropMedia, EveryFlashMemberGivesTheLibrarysEquilibrium) {
    void* object = create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2);
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    FluidSolver* s = r->vleFluidSolver();
    const double xi[] = {0.4};
    const double T = 290;
    s->setSaturationProperties_Txi(T, xi, r);
    // Midway between dew and bubble pressure at T, which lies inside the two-phase region; the
    // quality check below confirms that the state is well away from both edges.
    const double p = 0.5 * (r->p_bubble + r->p_dew);
    const std::vector<double> x = r->x;
    const double M = r->M;
    const Equilibrium e = flashTP(*lib, T, p, x);
    ASSERT_GT(e.qmol, 0.1);
    ASSERT_LT(e.qmol, 0.9);
    // From molar to mass units with the overall molar mass: 2 mol/L at 0.05 kg/mol would be 2 *
    // 0.05 * 1000 = 100 kg/m3.
    const double d = e.D * M * 1000, h = e.h / M, sm = e.s / M;

    // The inputs a and b stand in the order the setter takes them, so density or pressure comes
    // before temperature but temperature before enthalpy or entropy.
    struct Case {
        const char* name;
        SetVLE set;
        double a, b;
    };
    const Case cases[] = {
        {"dT", &FluidSolver::setVLE_dTxi, d, T},   {"ph", &FluidSolver::setVLE_phxi, p, h},
        {"ps", &FluidSolver::setVLE_psxi, p, sm},  {"pT", &FluidSolver::setVLE_pTxi, p, T},
        {"Th", &FluidSolver::setVLE_Thxi, T, h},   {"Ts", &FluidSolver::setVLE_Tsxi, T, sm},
        {"pd", &FluidSolver::setVLE_pdxi, p, d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each pair, so that no split left by the pair before can stand in for
        // the result. The solver stays the one of the first object.
        void* fresh = create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2);
        RefrigerantProperties* f = record(fresh);
        (s->*c.set)(c.a, c.b, xi, f);
        ASSERT_TRUE(f->isTwoPhase);
        EXPECT_LT(rel(f->T_l, T), 1e-6);
        EXPECT_LT(rel(f->p_v, p), 1e-5);
        EXPECT_LT(rel(f->q, e.qmass()), 1e-5);
        // Mole fractions are compared by absolute difference, as they are already of order one;
        // the other quantities are compared relative to the reference.
        EXPECT_LT(std::fabs(f->x_l[0] - e.xl[0]), 1e-6);
        EXPECT_LT(std::fabs(f->x_v[0] - e.xv[0]), 1e-6);
        EXPECT_LT(rel(f->M_l, e.Ml()), 1e-6);
        EXPECT_LT(rel(f->d_l, e.Dl * e.Ml() * 1000), 1e-5);
        EXPECT_LT(rel(f->d_v, e.Dv * e.Mv() * 1000), 1e-5);
        EXPECT_LT(rel(f->xi_v[0], e.xv[0] * kMassPropane / e.Mv()), 1e-6);
        EXPECT_GT(f->h_v, f->h_l);
    }
    // Quality members: the library's state of that quality.
    for (double q : {0.3, 0.7}) {
        void* fresh = create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2);
        RefrigerantProperties* f = record(fresh);
        s->setVLE_pqxi(p, q, xi, f);
        EXPECT_GT(f->T_l, r->T_bubble - 20);
        EXPECT_EQ(f->p_l, p);
        s->setVLE_Tqxi(T, q, xi, f);
        EXPECT_EQ(f->T_l, T);
        // At fixed T a quality strictly between 0 and 1 puts the pressure strictly between the dew
        // and the bubble pressure that r still holds for this temperature.
        EXPECT_GT(f->p_l, r->p_dew);
        EXPECT_LT(f->p_l, r->p_bubble);
        EXPECT_GT(f->x_v[0], f->x_l[0]);  // propane is the lighter component
    }
    EXPECT_FALSE(capture.contains("Refprop Error Message"));
}

// Outside the dome the split shows the existing phase's side of the envelope together with the
// first trace of the other phase: the dew point and its first liquid for vapour, the bubble point
// and its first vapour for liquid.
TEST_F(RefpropMedia, OnePhaseStatesCarryTheIncipientPhase) {
    void* object = create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2);
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    FluidSolver* s = r->vleFluidSolver();
    const double xi[] = {0.4}, p = 3e5;
    s->setSaturationProperties_pxi(p, xi, r);
    // Both enthalpies are 20 kJ/kg outside the dome and are computed now, because the setters
    // below write to the same record.
    const double hv = r->h_dew + 2e4, hl = r->h_bubble - 2e4;
    s->setVLE_phxi(p, hv, xi, r);
    ASSERT_FALSE(r->isTwoPhase);
    EXPECT_EQ(r->T_l, r->T_dew);
    EXPECT_EQ(r->d_l, r->d_ldew);
    EXPECT_EQ(r->x_l[0], r->x_ldew[0]);
    EXPECT_EQ(r->d_v, r->d_dew);
    // The first liquid to form from the vapour is poorer in propane, the more volatile component,
    // than the mixture as a whole.
    EXPECT_LT(r->x_l[0], r->x[0]);
    s->setVLE_phxi(p, hl, xi, r);
    EXPECT_EQ(r->T_v, r->T_bubble);
    EXPECT_EQ(r->d_v, r->d_vbubble);
    EXPECT_EQ(r->x_v[0], r->x_vbubble[0]);
    EXPECT_EQ(r->d_l, r->d_bubble);
    // Quality members outside (0, 1): q = 0 the liquid side, q > 0 the vapour side.
    r->isTwoPhase = false;
    s->computeVLEProperties_pqxi(p, 0, xi, r);
    EXPECT_EQ(r->d_l, r->d_bubble);
    EXPECT_EQ(r->x_v[0], r->x_vbubble[0]);
    s->computeVLEProperties_pqxi(p, 1, xi, r);
    EXPECT_EQ(r->d_v, r->d_dew);
    EXPECT_EQ(r->x_l[0], r->x_ldew[0]);
    // Through the phase-split step: a change of side is a new split.
    RefrigerantProperties* f = record(create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2));
    s->setVLE_pqxi(p, 0, xi, f);
    EXPECT_EQ(f->x_v[0], f->x_vbubble[0]);
    s->setVLE_pqxi(p, 1, xi, f);
    EXPECT_EQ(f->x_l[0], f->x_ldew[0]);
    s->setSaturationProperties_Txi(300, xi, r);
    r->isTwoPhase = false;
    s->computeVLEProperties_Tqxi(300, 0, xi, r);
    EXPECT_EQ(r->p_l, r->p_bubble);
    // With the two-phase flag off even a quality of 1e-3 selects the vapour side, so the pressure
    // jumps from the bubble to the dew value: the choice is made at zero and not at one half.
    s->computeVLEProperties_Tqxi(300, 1e-3, xi, r);
    EXPECT_EQ(r->p_l, r->p_dew);
}

// Makes the first flash routine fail once on purpose and checks through the call counter that the
// second one takes over without a message. Only when both fail in the same call may a message
// appear.
TEST_F(RefpropMedia, FailingEntropyFlashFallsBackSilently) {
    void* object = create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2);
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    FluidSolver* s = r->vleFluidSolver();
    const double xi[] = {0.4}, p = 3e5;
    s->setSaturationProperties_pxi(p, xi, r);
    const double sm = 0.5 * (r->s_bubble + r->s_dew);
    capture.clear();
    // Taken before the failure is armed, so the count after the call shows exactly one use of the
    // fallback routine.
    const int fallbacks = lib->callCount("PSFLSHdll");
    lib->failNext("ABFL2dll", 1, 248, "[ABFL2 error 248] no convergence");
    s->setVLE_psxi(p, sm, xi, r);
    EXPECT_EQ(lib->callCount("PSFLSHdll"), fallbacks + 1);
    EXPECT_FALSE(capture.contains("Refprop Error Message"));
    EXPECT_GT(r->q, 0);
    EXPECT_LT(r->q, 1);
    EXPECT_GT(r->x_v[0], r->x_l[0]);
    // Both failing: one message with the inputs.
    lib->failNext("ABFL2dll", 1, 248, "[ABFL2 error 248] no convergence");
    lib->failNext("PSFLSHdll", 1, 249, "[PSFLSH error 249] no convergence");
    // The entropy is moved by 1 J/(kg K) so that this is a new input and not the state just
    // computed, which would leave the armed failures unused.
    s->setVLE_psxi(p, sm + 1, xi, r);
    EXPECT_TRUE(capture.contains("Refprop Error Message (p=300000, s="));
}

// Compares the analytic two-phase derivatives with central differences of density and internal
// energy. The differences come from states set through the same solver, so the test checks the
// derivatives for consistency with the states, not the states themselves.
TEST_F(RefpropMedia, PureTwoPhaseDerivativesMatchDifferencesOfTheBridgesStates) {
    void* object = create("REFPROP.R134A");
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    FluidSolver* s = r->vleFluidSolver();
    for (double p : {2e5, 1.5e6}) {
        SCOPED_TRACE(p);
        s->setSaturationProperties_pxi(p, nullptr, r);
        // Weights of 0.6 and 0.4 on the bubble and dew enthalpy give a quality of 0.4.
        const double h = 0.6 * r->h_bubble + 0.4 * r->h_dew;
        s->setState_phxi(p, h, nullptr, r);
        ASSERT_TRUE(r->isTwoPhase);
        // Copied out of the record, because the two lambdas below overwrite it with the shifted
        // states.
        const double T = r->T, d = r->d, sm = r->s;
        EXPECT_EQ(r->T, r->T_l);
        EXPECT_LT(rel(r->q, (h - r->h_l) / (r->h_v - r->h_l)), 1e-12);
        EXPECT_LT(rel(d, 1 / ((1 - r->q) / r->d_l + r->q / r->d_v)), 1e-12);

        const auto density_ph = [&](double pp, double hh) {
            s->setState_phxi(pp, hh, nullptr, r);
            return r->d;
        };
        // Internal energy as h - p/rho. Its temperature slope at constant density is cv, which is
        // why density and temperature are the inputs here.
        const auto energy_dT = [&](double dd, double TT) {
            s->setState_dTxi(dd, TT, nullptr, r);
            return r->h - r->p / dd;
        };
        // Small steps keep the shifted states in the dome and the truncation error low, yet large
        // enough that rounding does not swamp the 1e-5 tolerance.
        const double dh = 20, dp = 1e-4 * p, dT = 1e-3;
        const double drhodh = (density_ph(p, h + dh) - density_ph(p, h - dh)) / (2 * dh);
        const double drhodp = (density_ph(p + dp, h) - density_ph(p - dp, h)) / (2 * dp);
        const double cv = (energy_dT(d, T + dT) - energy_dT(d, T - dT)) / (2 * dT);

        using Setter = void (FluidSolver::*)(double, double, const double*, RefrigerantProperties*);
        struct Case {
            const char* name;
            Setter set;
            double a, b;
        };
        const Case cases[] = {
            {"dT", &FluidSolver::setState_dTxi, d, T}, {"ph", &FluidSolver::setState_phxi, p, h},
            {"ps", &FluidSolver::setState_psxi, p, sm}, {"Th", &FluidSolver::setState_Thxi, T, h},
            {"Ts", &FluidSolver::setState_Tsxi, T, sm}, {"pd", &FluidSolver::setState_pdxi, p, d},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            void* fresh = create("REFPROP.R134A");
            RefrigerantProperties* f = record(fresh);
            (s->*c.set)(c.a, c.b, nullptr, f);
            ASSERT_TRUE(f->isTwoPhase);
            EXPECT_LT(rel(f->drhodh_pxi, drhodh), 1e-5);
            EXPECT_LT(rel(f->drhodp_hxi, drhodp), 1e-5);
            EXPECT_LT(rel(f->cv, cv), 1e-5);
            EXPECT_GT(f->w, 0);
        }
    }
    // A density whose volume is below 1e-12: v = 1e-12, F = -1e24.
    s->setVLE_dTxi(100, 260, nullptr, r);
    s->compute2PProperties_dTxi(1e13, 260, nullptr, r);
    // The expected value is -(1/v^2) times the change of volume over the change of enthalpy
    // between the phases. With v held at 1e-12 the factor is 1e24; the unlimited density of 1e13
    // would give 1e26.
    EXPECT_LT(rel(r->drhodh_pxi, -1e24 * (1 / r->d_v - 1 / r->d_l) / (r->h_v - r->h_l)), 1e-12);
}

// Rebuilds the expected difference quotients from densities of separate objects, near each edge of
// the dome and in its middle. Near an edge the quotient must use the saturation density as one
// end, because a point beyond it would mix in the one-phase slope.
TEST_F(RefpropMedia, MixtureEnthalpyDerivativeStencilStaysInsideTheTwoPhaseRegion) {
    void* object = create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2);
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    FluidSolver* s = r->vleFluidSolver();
    const double xi[] = {0.4}, p = 3e5;
    s->setSaturationProperties_pxi(p, xi, r);
    const double hb = r->h_bubble, db = r->d_bubble, hd = r->h_dew, dd = r->d_dew;

    // Density of a two-phase state of a fresh object.
    const auto density = [&](double h) {
        // The density derivative option is off for these reference objects, so they deliver a
        // plain density without running the stencil that is being tested.
        void* fresh = create("REFPROP.PROPANE(MIXTUREDENSITYDERIVATIVE=FALSE)|REFPROP.ISOBUTAN", {0.4}, 2);
        return Vedur_VLEFluidObjectFunctions_density_phxi(p, h, xi, fresh);
    };
    s->setState_phxi(p, hb + 2, xi, r);
    ASSERT_TRUE(r->isTwoPhase);
    // At hb + 2 a point 5 J/kg lower would be outside the dome, so the quotient runs from the
    // bubble point to hb + 10 and is divided by 10.
    EXPECT_LT(rel(r->drhodh_pxi, (density(hb + 10) - db) / 10), 1e-9);
    s->setState_phxi(p, hd - 3, xi, r);
    // At hd - 3 the lower point is 5 J/kg below, at hd - 8, and the upper one is the dew point,
    // which makes the width 8.
    EXPECT_LT(rel(r->drhodh_pxi, (dd - density(hd - 8)) / 8), 1e-9);
    // In the middle: central quotients, the composition quotient against a
    // state of the shifted composition.
    const double h = 0.5 * (hb + hd);
    s->setState_phxi(p, h, xi, r);
    EXPECT_LT(rel(r->drhodh_pxi, (density(h + 5) - density(h - 5)) / 10), 1e-9);
    const double shifted[] = {0.4 + 1e-4};
    void* other = create("REFPROP.PROPANE(MIXTUREDENSITYDERIVATIVE=FALSE)|REFPROP.ISOBUTAN", {0.4}, 2);
    const double dShifted = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, shifted, other);
    // A one-sided quotient: the propane mass fraction is raised by 1e-4 at the same pressure and
    // enthalpy, and the density change is divided by that step.
    EXPECT_LT(rel(r->drhodxi_ph[0], (dShifted - r->d) / 1e-4), 1e-9);
    EXPECT_LT(r->drhodh_pxi, 0);
    EXPECT_GT(r->drhodp_hxi, 0);

    // Without the option: no auxiliary evaluation, one flash per state.
    void* off = create("REFPROP.PROPANE(MIXTUREDENSITYDERIVATIVE=FALSE)|REFPROP.ISOBUTAN", {0.4}, 2);
    // A first state at the same pressure gets the saturation work done, so that the counter below
    // sees only the flash of the second state. Its enthalpy differs, which makes the second call a
    // real evaluation.
    Vedur_VLEFluidObjectFunctions_density_phxi(p, h - 100, xi, off);
    const int flashes = lib->callCount("ABFL2dll");
    Vedur_VLEFluidObjectFunctions_density_phxi(p, h, xi, off);
    EXPECT_EQ(lib->callCount("ABFL2dll"), flashes + 1);
    // The composition derivative reads -1 when it has not been computed.
    EXPECT_EQ(record(off)->drhodxi_ph[0], -1);
}

// Two components behind a record that counts as one substance, so the composition is not an input.
// The state must still come from a real flash with temperature glide, not from mixing the bubble
// and dew states as for a pure fluid.
TEST_F(RefpropMedia, SingleSubstanceRecordOfAMixtureIsMixedFromFlashPhases) {
    void* object = create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 1);
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    ASSERT_EQ(r->nc, 1);
    FluidSolver* s = r->vleFluidSolver();
    const double p = 3e5;
    s->setSaturationProperties_pxi(p, nullptr, r);
    const double h = 0.5 * (r->h_bubble + r->h_dew);
    const int flashes = lib->callCount("ABFL2dll");
    s->setState_phxi(p, h, nullptr, r);
    ASSERT_TRUE(r->isTwoPhase);
    EXPECT_EQ(lib->callCount("ABFL2dll"), flashes + 1);
    // The state lies between the saturation temperatures and is the
    // library's equilibrium at (p, h); afterwards the split shows the
    // bubble and dew states.
    EXPECT_GT(r->T, r->T_bubble);
    EXPECT_LT(r->T, r->T_dew);
    // The temperature found from (p, h) is handed to the library's own (T, p) flash, whose quality
    // and density must then agree with the record.
    const Equilibrium e = flashTP(*lib, r->T, p, r->x);
    EXPECT_LT(rel(r->q, e.qmass()), 1e-6);
    EXPECT_LT(rel(r->d, 1 / ((1 - e.qmass()) / (e.Dl * e.Ml() * 1000) + e.qmass() / (e.Dv * e.Mv() * 1000))), 1e-6);
    EXPECT_EQ(r->d_l, r->d_bubble);
    EXPECT_EQ(r->d_v, r->d_dew);
}

// Checks the table's own consistency first, then that saturation calls bypass the library, and
// last that the values match a solver without the table.
TEST_F(RefpropMedia, HybridModeTakesSaturationFromItsTable) {
    void* object = create("REFPROP.R134A(HYBRIDMODE=TRUE)", {}, 1, 1);
    ASSERT_NE(object, nullptr);
    RefpropSolver* solver = solverOf(object);
    ASSERT_TRUE(solver->hybridMode);
    const RefpropSplineInterpolationForSaturationProperties* table = solver->saturationTable;
    ASSERT_NE(table, nullptr);
    RefrigerantProperties* r = record(object);
    EXPECT_EQ(r->T_cct, table->CricondenthermState.T);
    EXPECT_EQ(r->p_ccb(), table->CricondenbarState.p);
    EXPECT_EQ(r->dc, table->CricondenthermState.d);

    // Clapeyron's slope at the table points.
    for (int i = 0; i < table->IndexOfCricondentherm; i += 37) {
        // Clapeyron's relation: entropy difference of the phases, from rows 9 and 10, over their
        // volume difference, from the densities in rows 5 and 6. Row 3 must hold this slope.
        const double dpdT = (table->at(10, i) - table->at(9, i)) / (1 / table->at(6, i) - 1 / table->at(5, i));
        EXPECT_LT(rel(table->at(3, i), dpdT), 1e-12) << i;
    }

    // Saturation states make no library saturation call and agree with a
    // solver without the table within the splines' accuracy (1e-6 below
    // 0.97 Tc).
    const int satt = lib->callCount("SATTdll"), satp = lib->callCount("SATPdll");
    std::vector<double> pressures, densities, enthalpies;
    // The limit is 0.97 * 374.21 = 362.98 K, so steps of 7.3 K from 180 K give 26 temperatures,
    // the last at 362.5 K.
    for (double T = 180; T < 0.97 * 374.21; T += 7.3) {
        pressures.push_back(Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, nullptr, object));
        densities.push_back(r->d_bubble);
        enthalpies.push_back(r->h_dew);
        // Exercises the pressure route as well, so that both counters are tested. It comes last in
        // the loop because it rewrites the record the two lines above read.
        Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(pressures.back(), nullptr, object);
    }
    EXPECT_EQ(lib->callCount("SATTdll"), satt);
    EXPECT_EQ(lib->callCount("SATPdll"), satp);
    // Created only after the counters have been compared, since this object has to use the library
    // for its saturation states.
    void* plain = create("REFPROP.R134A", {}, 1, 1);
    size_t i = 0;
    // Must step exactly like the loop above, because i pairs each temperature with the stored
    // values.
    for (double T = 180; T < 0.97 * 374.21; T += 7.3, ++i) {
        EXPECT_LT(rel(pressures[i], Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, nullptr, plain)), 1e-6) << T;
        EXPECT_LT(rel(densities[i], record(plain)->d_bubble), 1e-6) << T;
        EXPECT_LT(rel(enthalpies[i], record(plain)->h_dew), 1e-6) << T;
    }
}

TEST_F(RefpropMedia, HybridModeWithInterpolationTakesTheSaturationSlopesFromTheTable) {
    void* clapeyron = create("REFPROP.R134A(HYBRIDMODE=TRUE)");
    void* table = create("REFPROP.R134A(HYBRIDMODE=TRUE,INTERPOLATETWOPHASEPROPERTIES=TRUE)");
    ASSERT_NE(clapeyron, nullptr);
    ASSERT_NE(table, nullptr);
    const double p = 8e5;
    const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, table);
    const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, table);
    const double h = 0.7 * hl + 0.3 * hv;
    const double a = Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_phxi(p, h, nullptr, clapeyron);
    const double b = Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_phxi(p, h, nullptr, table);
    // The two values must differ, which shows that the option really takes another route, and yet
    // agree within 1e-3.
    EXPECT_NE(a, b);
    EXPECT_LT(rel(b, a), 1e-3);
    // The slopes the state used are the table's at p.
    StatePointData bubble, dew;
    // Asks the table directly at the same pressure; exact equality then shows that the record's
    // slopes were taken over unchanged.
    solverOf(table)->saturationTable->SetSaturationProperties_p(p, &bubble, &dew, nullptr);
    EXPECT_EQ(record(table)->dd_ldp_sat, bubble.dddp);
    EXPECT_EQ(record(table)->dh_vdp_sat, dew.dhdp);
}

TEST_F(RefpropMedia, EqualPhasesGiveTheCriticalStateInsteadOfADivisionByZero) {
    void* object = create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2);
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    FluidSolver* s = r->vleFluidSolver();
    const double xi[] = {0.4};
    // Fills the record first, so that p_ccb() and the critical values read below are available.
    s->setVLE_phxi(3e5, 0, xi, r);
    // Both phases the critical state (as the critical branch leaves them).
    s->computeVLEProperties_phxi(r->p_ccb() + 1, 0, xi, r);
    // With both phases equal, h_v - h_l is zero and the quality would be 0/0. The state must then
    // be the critical one, with finite values in the derived quantities too.
    s->compute2PProperties_phxi(r->p_ccb(), r->hc, xi, r);
    EXPECT_EQ(r->d, r->dc);
    EXPECT_EQ(r->T, r->T_ccb());
    for (double v : {r->q, r->cv, r->drhodh_pxi, r->drhodp_hxi, r->w, r->gamma}) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace test_refprop_vle
