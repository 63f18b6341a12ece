// The stand-in REFPROP library that the bridge's tests rely on: saturation,
// phase equilibrium, consistency of its state function, exact flashes and
// its test hooks. Every call goes through the bridge's entry table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "refprop/RefpropApi.h"
#include "refprop/RefpropTestLibrary.h"

namespace test_refprop_standin {

using zelmo_test::StandIn;

namespace {

// Molar gas constant in J/(mol K). Pressures are in kPa and densities in mol/L, and 1 kPa is 1
// J/L, so p / (D R T) needs no conversion factor. The checks of Z and Zc below hold to 1e-12 and
// 1e-15, so this value must agree with the library's to nearly all digits.
constexpr double R = 8.314462618;

// One state of THERM2dll.
struct Therm {
    // The first thirteen values are the outputs the tests compare. extra gives the nine trailing
    // outputs of THERM2dll somewhere to be written; the routine takes a pointer for each, so the
    // array cannot be shortened although nothing reads it.
    double p, e, h, s, cv, cp, w, Z, hjt, A, G, kappa, beta, extra[9];
};

// Fixture around one library object. satT and density use the member x as the composition, and
// therm falls back on it, so a test that changes x changes what the helpers compute from then on.
// GoogleTest builds a new fixture for each test, so x starts again as the pure first component.
class StandInTest : public ::testing::Test {
protected:
    // T and D are taken by value because the routine wants addresses; the caller's variables stay
    // untouched. A null composition selects the fixture's x, while phase compositions such as xl
    // and xv are passed explicitly.
    Therm therm(double T, double D, double* composition = nullptr) {
        Therm t{};
        double* x = composition ? composition : this->x;
        double* e = t.extra;
        REFPROP_ROUTINE(lib.table, THERM2dll)(&T, &D, x, &t.p, &t.e, &t.h, &t.s, &t.cv, &t.cp, &t.w, &t.Z, &t.hjt,
                                             &t.A, &t.G, &t.kappa, &t.beta, e, e + 1, e + 2, e + 3, e + 4, e + 5,
                                             e + 6, e + 7, e + 8);
        return t;
    }
    // Density of phase kph (1 liquid, 2 vapour) at T and p.
    double density(double T, double p, int kph) {
        // ierr starts at -1 so that a call which never wrote it would fail the check below.
        int kguess = 0, ierr = -1;
        double D = -1;
        // The trailing 255 is the length of the character argument, passed by value after the
        // others as Fortran expects. herr has 256 bytes, so the last one stays zero and the text
        // can be streamed as a C string.
        REFPROP_ROUTINE(lib.table, TPRHOdll)(&T, &p, x, &kph, &kguess, &D, &ierr, herr, 255);
        EXPECT_EQ(ierr, 0) << herr;
        return D;
    }
    struct Saturation {
        double p, Dl, Dv, xl[20], xv[20];
        int ierr;
    };
    // Saturation at T for the composition x: kph 1 takes x as the liquid (bubble point), kph 2 as
    // the vapour (dew point). ierr is handed back unchecked because some tests want the call to
    // fail.
    Saturation satT(double T, int kph) {
        Saturation s{};
        s.p = s.Dl = s.Dv = -1;
        REFPROP_ROUTINE(lib.table, SATTdll)(&T, x, &kph, &s.p, &s.Dl, &s.Dv, s.xl, s.xv, &s.ierr, herr, 255);
        return s;
    }
    // Leaves x holding a two-component composition that sums to 1, with the other 18 entries
    // cleared. Returns void because ASSERT_EQ needs a function without a return value.
    void setBinary(double x1) {
        ASSERT_EQ(lib.setup(2, "PROPANE.FLD|ISOBUTAN.FLD|"), 0);
        std::fill(x, x + 20, 0.0);
        x[0] = x1;
        x[1] = 1 - x1;
    }

    StandIn lib;
    double x[20] = {1};
    char herr[256] = {};
};

// Deviation of a from the reference b. The floor of 1e-300 avoids a division by zero: relative(0,
// 0) is 0, while any noticeable a against b = 0 gives a huge number and fails the tolerance.
double relative(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

}  // namespace

TEST_F(StandInTest, PureVapourPressureThroughTheNominalPoints) {
    ASSERT_EQ(lib.setup(1, "R134A.FLD|"), 0);
    // Normal boiling point and critical point of the fluid's nominal data.
    EXPECT_NEAR(satT(247.08, 1).p, 101.325, 1e-9);
    // The critical temperature itself still has a saturation state; the refusal tested at the end
    // of this test begins above it.
    EXPECT_NEAR(satT(374.21, 2).p, 4059.28, 1e-7);
    // ln p is linear in 1/T.
    const double T[3] = {200, 260, 330};
    double lnp[3];
    for (int i = 0; i < 3; ++i) {
        const Saturation s = satT(T[i], 1);
        ASSERT_EQ(s.ierr, 0);
        EXPECT_EQ(satT(T[i], 2).p, s.p);  // bubble = dew for a pure fluid
        lnp[i] = std::log(s.p);
    }
    // Both chords must have the same slope, -B of ln p = A - B/T. From the two nominal points B =
    // ln(4059.28 / 101.325) / (1/247.08 - 1/374.21), about 2684 K, so each side is about -2684.
    EXPECT_NEAR((lnp[1] - lnp[0]) / (1 / T[1] - 1 / T[0]), (lnp[2] - lnp[1]) / (1 / T[2] - 1 / T[1]), 1e-7);

    // Equal Gibbs energies and pressures of the saturated phases.
    for (double t : {180.0, 250.0, 300.0, 370.0}) {
        const Saturation s = satT(t, 1);
        const Therm l = therm(t, s.Dl), v = therm(t, s.Dv);
        // The liquid gets a looser tolerance than the vapour: its pressure is steep in density, so
        // a tiny relative error of Dl comes back magnified in p.
        EXPECT_LT(relative(l.p, s.p), 1e-9) << t;
        EXPECT_LT(relative(v.p, s.p), 1e-12) << t;
        // The tolerance is scaled by the heat of vaporisation because the zero of G depends on the
        // reference state, and G itself could lie near zero.
        EXPECT_NEAR(l.G, v.G, 1e-9 * std::fabs(v.h - l.h)) << t;
        EXPECT_GT(v.h - l.h, 0);
        // Clausius-Clapeyron: dp/dT = (h_v - h_l) / (T (v_v - v_l)).
        const double dT = 1e-3;
        // Central difference over 2 mK. Its error falls with the square of dT, which leaves room
        // for the 1e-6 tolerance.
        const double slope = (satT(t + dT, 1).p - satT(t - dT, 1).p) / (2 * dT);
        EXPECT_LT(relative(slope, (v.h - l.h) / (t * (1 / s.Dv - 1 / s.Dl))), 1e-6) << t;
    }

    // Above the nominal critical temperature there is no saturation.
    const Saturation above = satT(380, 1);
    EXPECT_NE(above.ierr, 0);
    EXPECT_NE(std::string(herr), "");
}

TEST_F(StandInTest, BinaryPhasesHaveEqualChemicalPotentials) {
    setBinary(0.4);
    for (int kph : {1, 2}) {
        for (double T : {250.0, 300.0}) {
            const Saturation s = satT(T, kph);
            ASSERT_EQ(s.ierr, 0);
            // The given composition is the liquid at the bubble point, the
            // vapour at the dew point; the other phase differs.
            const double* given = kph == 1 ? s.xl : s.xv;
            EXPECT_NEAR(given[0], 0.4, 1e-15);
            EXPECT_GT(std::fabs(s.xl[0] - s.xv[0]), 0.05);
            EXPECT_NEAR(s.xl[0] + s.xl[1], 1, 1e-14);
            EXPECT_NEAR(s.xv[0] + s.xv[1], 1, 1e-14);

            // mu_1 = G + x2 dG/dx1, mu_2 = G - x1 dG/dx1 at constant T and p.
            const auto potentials = [&](const double* composition, int phase, double mu[2]) {
                const double h = 1e-6;
                double G[3];
                for (int k = 0; k < 3; ++k) {
                    // k = 0, 1, 2 gives x1 - h, x1 and x1 + h, so for x1 = 0.4 the points are
                    // 0.399999, 0.4 and 0.400001. G[1] is therefore the value at the phase's own
                    // composition. Solving the density again at s.p for each point keeps the
                    // derivative at constant pressure.
                    x[0] = composition[0] + (k - 1) * h;
                    x[1] = 1 - x[0];
                    G[k] = therm(T, density(T, s.p, phase)).G;
                }
                const double slope = (G[2] - G[0]) / (2 * h);
                mu[0] = G[1] + composition[1] * slope;
                mu[1] = G[1] - composition[0] * slope;
            };
            double liquid[2], vapour[2];
            potentials(s.xl, 1, liquid);
            potentials(s.xv, 2, vapour);
            // An absolute tolerance in J/mol. Dividing by 2h = 2e-6 magnifies the rounding of G by
            // 5e5, so these values cannot agree as closely as the directly computed ones.
            for (int i = 0; i < 2; ++i) EXPECT_NEAR(liquid[i], vapour[i], 2e-3) << "T " << T << " kph " << kph;
            // Restores the composition that potentials overwrote; otherwise the next satT of the
            // loop would start from a phase composition instead of 0.4 / 0.6.
            x[0] = 0.4;
            x[1] = 0.6;
        }
    }
}

TEST_F(StandInTest, StateFunctionAgreesWithFiniteDifferences) {
    struct Case {
        const char* files;
        int nc;
        double x1, T, p;
        int phase;
    };
    // p is in kPa, and phase is the kph handed to density. The third case asks for the liquid at
    // 400 K, above the critical temperature of 374.21 K, so the state function is also checked
    // beyond the saturation range.
    const Case cases[] = {
        {"R134A.FLD|", 1, 1, 250, 2000, 1},  {"R134A.FLD|", 1, 1, 320, 300, 2},
        {"R134A.FLD|", 1, 1, 400, 8000, 1},  {"PROPANE.FLD|ISOBUTAN.FLD|", 2, 0.3, 280, 3000, 1},
        {"PROPANE.FLD|ISOBUTAN.FLD|", 2, 0.3, 330, 200, 2},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(lib.setup(c.nc, c.files), 0);
        std::fill(x, x + 20, 0.0);
        x[0] = c.x1;
        x[1] = c.nc > 1 ? 1 - c.x1 : 0;
        double wmix = 0;
        REFPROP_ROUTINE(lib.table, WMOLdll)(x, &wmix);
        const double T = c.T, p = c.p, D = density(T, p, c.phase);
        const Therm t = therm(T, D);
        EXPECT_LT(relative(t.p, p), 1e-10) << c.files << T;

        // Steps scale with the state: at 250 K and 2000 kPa they are 0.025 K and 2 kPa. The
        // pressure step is relatively larger because a liquid's density hardly changes with p, and
        // a small step would drown the difference in rounding.
        const double dT = 1e-4 * T, dp = 1e-3 * p, dD = 1e-4 * D;
        // The density is solved again at T + dT and T - dT, so the entropy difference runs along
        // the isobar and gives cp. The cv line keeps D fixed instead, which gives the derivative
        // at constant volume.
        const Therm tPlus = therm(T + dT, density(T + dT, p, c.phase));
        const Therm tMinus = therm(T - dT, density(T - dT, p, c.phase));
        const double cp = T * (tPlus.s - tMinus.s) / (2 * dT);
        const double beta = -(density(T + dT, p, c.phase) - density(T - dT, p, c.phase)) / (2 * dT) / D;
        const double cv = T * (therm(T + dT, D).s - therm(T - dT, D).s) / (2 * dT);
        const double kappa = (density(T, p + dp, c.phase) - density(T, p - dp, c.phase)) / (2 * dp) / D;
        const double dpdD = (therm(T, D + dD).p - therm(T, D - dD).p) / (2 * dD);
        // w^2 = (cp/cv) (dp/dD at constant T) / M. dp/dD in kPa per mol/L equals J/mol, and M is
        // in g/mol, so the factor 1e3 turns grams into kilograms and w comes out in m/s.
        const double w = std::sqrt(cp / cv * dpdD / wmix * 1e3);
        const double dhdp = (therm(T, density(T, p + dp, c.phase)).h - therm(T, density(T, p - dp, c.phase)).h) /
                            (2 * dp);
        // Joule-Thomson coefficient dT/dp at constant h, from the identity -(dh/dp at constant T)
        // / cp.
        const double hjt = -dhdp / cp;

        EXPECT_LT(relative(t.cp, cp), 1e-6) << c.files << " T " << T;
        EXPECT_LT(relative(t.cv, cv), 1e-6) << c.files << " T " << T;
        EXPECT_LT(relative(t.beta, beta), 1e-5) << c.files << " T " << T;
        EXPECT_LT(relative(t.kappa, kappa), 1e-5) << c.files << " T " << T;
        EXPECT_LT(relative(t.w, w), 1e-5) << c.files << " T " << T;
        // For an ideal-gas vapour h does not depend on p and hjt is zero, where a purely relative
        // tolerance would shrink to nothing; the 1e-12 covers that case.
        EXPECT_NEAR(t.hjt, hjt, 1e-6 * std::fabs(hjt) + 1e-12) << c.files << " T " << T;
        // h = e + p/D, G = h - T s, A = e - T s.
        EXPECT_NEAR(t.h, t.e + t.p / D, 1e-9 * std::fabs(t.h) + 1e-9);
        EXPECT_NEAR(t.G, t.h - T * t.s, 1e-9 * std::fabs(t.h) + 1e-9);
        EXPECT_NEAR(t.A, t.e - T * t.s, 1e-9 * std::fabs(t.h) + 1e-9);
        EXPECT_NEAR(t.Z, t.p / (D * R * T), 1e-12);
    }
}

namespace {

// Outputs of the full flashes.
struct Flash {
    double T = -1, p = -1, D = -1, Dl = -1, Dv = -1, xl[20] = {}, xv[20] = {}, q = -9, e = 0, h = 0, s = 0, cv = 0,
           cp = 0, w = 0;
    int ierr = -1;
};

}  // namespace

// States of every kind, each reached by every flash that can reach it.
TEST_F(StandInTest, FlashesInvertTheStateFunction) {
    struct Case {
        const char* files;
        int nc;
        double x1, T, D;  // D < 0: two-phase with molar vapour fraction -D
    };
    const Case cases[] = {
        {"R134A.FLD|", 1, 1, 250, 15.62},      {"R134A.FLD|", 1, 1, 330, 0.2},
        {"R134A.FLD|", 1, 1, 280, -0.35},     {"PROPANE.FLD|ISOBUTAN.FLD|", 2, 0.3, 270, 11.6},
        {"PROPANE.FLD|ISOBUTAN.FLD|", 2, 0.3, 320, 0.05}, {"PROPANE.FLD|ISOBUTAN.FLD|", 2, 0.3, 290, -0.6},
    };
    auto& t = lib.table;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.files) + " T " + std::to_string(c.T) + " D " + std::to_string(c.D));
        ASSERT_EQ(lib.setup(c.nc, c.files), 0);
        std::fill(x, x + 20, 0.0);
        x[0] = c.x1;
        x[1] = c.nc > 1 ? 1 - c.x1 : 0;
        // q has a meaning only in the two-phase cases, where D = -0.35 encodes q = 0.35. For
        // those, D is replaced by the real overall density from the TQ flash below.
        double T = c.T, D = c.D, p, h, s, q = -c.D;
        const bool twoPhase = c.D < 0;
        if (twoPhase) {
            Flash f;
            // kq = 1 takes q as a molar vapour fraction, matching the coding of the cases.
            int kq = 1;
            REFPROP_ROUTINE(t, TQFLSHdll)(&T, &q, x, &kq, &f.p, &f.D, &f.Dl, &f.Dv, f.xl, f.xv, &f.e, &f.h, &f.s,
                                          &f.cv, &f.cp, &f.w, &f.ierr, herr, 255);
            ASSERT_EQ(f.ierr, 0) << herr;
            // This flash supplies the reference state of a two-phase case. The flashes below
            // receive pairs of these values and must return to the same T and D.
            D = f.D, p = f.p, h = f.h, s = f.s;
            // The phases are THERM2 states at the same T and p.
            EXPECT_LT(relative(therm(T, f.Dl, f.xl).p, p), 1e-9);
            EXPECT_LT(relative(therm(T, f.Dv, f.xv).p, p), 1e-12);
        } else {
            const Therm state = therm(T, D);
            p = state.p, h = state.h, s = state.s;
        }
        // A flash that takes T or D as an input passes that input back in here, which makes that
        // half trivially true; only the computed quantity is really tested.
        const auto expectState = [&](const char* name, double gotT, double gotD) {
            EXPECT_LT(relative(gotT, T), 1e-10) << name;
            EXPECT_LT(relative(gotD, D), 1e-10) << name;
        };

        Flash f;
        REFPROP_ROUTINE(t, TPFLSHdll)(&T, &p, x, &f.D, &f.Dl, &f.Dv, f.xl, f.xv, &f.q, &f.e, &f.h, &f.s, &f.cv,
                                      &f.cp, &f.w, &f.ierr, herr, 255);
        EXPECT_EQ(f.ierr, 0) << herr;
        if (!twoPhase || c.nc > 1) expectState("TPFLSH", T, f.D);  // a pure fluid's p alone fixes no split
        if (twoPhase && c.nc > 1) {
            EXPECT_NEAR(f.q, q, 1e-9);
        }

        f = Flash();
        REFPROP_ROUTINE(t, PHFLSHdll)(&p, &h, x, &f.T, &f.D, &f.Dl, &f.Dv, f.xl, f.xv, &f.q, &f.e, &f.s, &f.cv,
                                      &f.cp, &f.w, &f.ierr, herr, 255);
        EXPECT_EQ(f.ierr, 0) << herr;
        expectState("PHFLSH", f.T, f.D);
        EXPECT_LT(relative(f.s, s), 1e-9);

        f = Flash();
        REFPROP_ROUTINE(t, PSFLSHdll)(&p, &s, x, &f.T, &f.D, &f.Dl, &f.Dv, f.xl, f.xv, &f.q, &f.e, &f.h, &f.cv,
                                      &f.cp, &f.w, &f.ierr, herr, 255);
        EXPECT_EQ(f.ierr, 0) << herr;
        expectState("PSFLSH", f.T, f.D);

        f = Flash();
        REFPROP_ROUTINE(t, PDFLSHdll)(&p, &D, x, &f.T, &f.Dl, &f.Dv, f.xl, f.xv, &f.q, &f.e, &f.h, &f.s, &f.cv,
                                      &f.cp, &f.w, &f.ierr, herr, 255);
        EXPECT_EQ(f.ierr, 0) << herr;
        expectState("PDFLSH", f.T, D);

        f = Flash();
        int kr = 1;
        REFPROP_ROUTINE(t, TSFLSHdll)(&T, &s, x, &kr, &f.p, &f.D, &f.Dl, &f.Dv, f.xl, f.xv, &f.q, &f.e, &f.h, &f.cv,
                                      &f.cp, &f.w, &f.ierr, herr, 255);
        EXPECT_EQ(f.ierr, 0) << herr;
        expectState("TSFLSH", T, f.D);
        EXPECT_LT(relative(f.p, p), 1e-10);

        // TH: the liquid (kr 1) or the two-phase region (kr 2); an ideal-gas
        // vapour's enthalpy does not fix its pressure.
        if (twoPhase || D > 5) {
            f = Flash();
            kr = twoPhase ? 2 : 1;
            REFPROP_ROUTINE(t, THFLSHdll)(&T, &h, x, &kr, &f.p, &f.D, &f.Dl, &f.Dv, f.xl, f.xv, &f.q, &f.e, &f.s,
                                          &f.cv, &f.cp, &f.w, &f.ierr, herr, 255);
            EXPECT_EQ(f.ierr, 0) << herr;
            expectState("THFLSH", T, f.D);
        }

        // The two letters tell ABFL2 what its first two arguments are, so the call takes T and D
        // now and p and h after the buffer is rewritten. The length passed for it is 3, without
        // the terminator.
        char inputs[4] = "TD";
        int kq = 1, ksat = 0;
        double Tbub, Tdew, pbub, pdew, Dlbub, Dvdew, ybub[20], xdew[20];
        f = Flash();
        REFPROP_ROUTINE(t, ABFL2dll)(&T, &D, x, &kq, &ksat, inputs, &Tbub, &Tdew, &pbub, &pdew, &Dlbub, &Dvdew, ybub,
                                     xdew, &f.T, &f.p, &f.Dl, &f.Dv, f.xl, f.xv, &f.q, &f.ierr, herr, 3, 255);
        EXPECT_EQ(f.ierr, 0) << herr;
        EXPECT_LT(relative(f.p, p), 1e-10) << "ABFL2 TD";
        std::strcpy(inputs, "PH");
        f = Flash();
        REFPROP_ROUTINE(t, ABFL2dll)(&p, &h, x, &kq, &ksat, inputs, &Tbub, &Tdew, &pbub, &pdew, &Dlbub, &Dvdew, ybub,
                                     xdew, &f.T, &f.p, &f.Dl, &f.Dv, f.xl, f.xv, &f.q, &f.ierr, herr, 3, 255);
        EXPECT_LT(relative(f.T, T), 1e-10) << "ABFL2 PH";

        if (twoPhase) {
            f = Flash();
            REFPROP_ROUTINE(t, PQFLSHdll)(&p, &q, x, &kq, &f.T, &f.D, &f.Dl, &f.Dv, f.xl, f.xv, &f.e, &f.h, &f.s,
                                          &f.cv, &f.cp, &f.w, &f.ierr, herr, 255);
            EXPECT_EQ(f.ierr, 0) << herr;
            expectState("PQFLSH", f.T, f.D);
            continue;
        }
        // One-phase flashes with the phase given.
        const int kph = D > 5 ? 1 : 2;
        int k = kph;
        // -1 means no start value. T1 and D1 are both input and output, so they are set back
        // before the next flash; otherwise it would start from the solution just found and prove
        // little.
        double T1 = -1, D1 = -1;
        f.ierr = -1;
        REFPROP_ROUTINE(t, PHFL1dll)(&p, &h, x, &k, &T1, &D1, &f.ierr, herr, 255);
        expectState("PHFL1", T1, D1);
        T1 = D1 = -1;
        REFPROP_ROUTINE(t, PHFL1Qrndll)(&p, &h, x, &k, &T1, &D1, &f.ierr, herr, 255);
        expectState("PHFL1Qrn", T1, D1);
        T1 = D1 = -1;
        REFPROP_ROUTINE(t, PSFL1dll)(&p, &s, x, &k, &T1, &D1, &f.ierr, herr, 255);
        expectState("PSFL1", T1, D1);
        T1 = -1;
        REFPROP_ROUTINE(t, PDFL1dll)(&p, &D, x, &T1, &f.ierr, herr, 255);
        expectState("PDFL1", T1, D);
        expectState("TPRHO", T, density(T, p, kph));
    }
}

TEST_F(StandInTest, NegatedTemperatureStartsFromTheGivenValues) {
    ASSERT_EQ(lib.setup(1, "R134A.FLD|"), 0);
    const Saturation plain = satT(260, 1);
    // The negative sign tells SATT to read p, Dl and Dv as start values. The ones given are only
    // rough, yet the results must equal those of the plain call exactly.
    double T = -260, p = 150, Dl = 14, Dv = 0.1, xl[20], xv[20];
    int kph = 1, ierr = -1;
    REFPROP_ROUTINE(lib.table, SATTdll)(&T, x, &kph, &p, &Dl, &Dv, xl, xv, &ierr, herr, 255);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(T, 260);  // comes back positive
    EXPECT_EQ(p, plain.p);
    EXPECT_EQ(Dl, plain.Dl);
    // The log prints 17 significant digits, which is why 0.1 appears as 0.10000000000000001 while
    // 150 and 14 stay short.
    EXPECT_EQ(std::string(lib.lastArguments("SATTdll")), "- p=150 Dl=14 Dv=0.10000000000000001");
    satT(260, 1);
    EXPECT_EQ(std::string(lib.lastArguments("SATTdll")), "+");

    // -1 marks a missing start value; the flashes log what they were given.
    double h = therm(250, 15.62).h, T1 = -1, D1 = -1;
    REFPROP_ROUTINE(lib.table, PHFL1dll)(&p, &h, x, &kph, &T1, &D1, &ierr, herr, 255);
    EXPECT_EQ(std::string(lib.lastArguments("PHFL1dll")), "T=-1 D=-1");
}

TEST_F(StandInTest, InjectedFailuresKeepTheOutputs) {
    ASSERT_EQ(lib.setup(1, "R134A.FLD|"), 0);
    const Saturation plain = satT(260, 1);
    // Arms the next two calls with this code and message; the third succeeds again and clears
    // herr.
    lib.failNext("SATTdll", 2, 123, "injected failure");
    for (int i = 0; i < 2; ++i) {
        const Saturation failed = satT(260, 1);
        EXPECT_EQ(failed.ierr, 123);
        EXPECT_STREQ(herr, "injected failure");
        EXPECT_EQ(failed.p, plain.p);  // the outputs are as computed
        EXPECT_EQ(failed.Dv, plain.Dv);
    }
    EXPECT_EQ(satT(260, 1).ierr, 0);
    EXPECT_STREQ(herr, "");
    // One plain call, two failed ones and one after them: failed calls are counted too.
    EXPECT_EQ(lib.callCount("SATTdll"), 4);

    lib.failNext("SETUPdll", 1, 101, "no file");
    EXPECT_EQ(lib.setup(1, "PROPANE.FLD|"), 101);
    EXPECT_EQ(lib.setup(1, "PROPANE.FLD|"), 0);

    // Names relative to the folder of SETPATH. Every fluid file and the
    // mixing file must exist; an unknown fluid's file is a default fluid. A
    // failed setup leaves no fluid and a blank-padded message.
    zelmo_test::TempDir dir;
    char path[256] = {};
    std::strncpy(path, dir.path().c_str(), 255);
    REFPROP_ROUTINE(lib.table, SETPATHdll)(path, 255);
    // Calls SETUPdll directly so that the raw message buffer can be compared. The four trailing
    // numbers are the lengths of list, mixing, reference and herr, in that order.
    const auto setupFails = [&](const std::string& files, const std::string& message) {
        int nc = 1, ierr = 0;
        char list[10001] = {}, mixing[256] = "HMX.BNC", reference[4] = "DEF";
        std::strncpy(list, files.c_str(), 10000);
        REFPROP_ROUTINE(lib.table, SETUPdll)(&nc, list, mixing, reference, &ierr, herr, 10000, 255, 3, 255);
        EXPECT_EQ(ierr, 101) << files;
        // Compares all 255 characters. The first message below has 56, so 199 blanks must follow
        // it. ierr is 101 for both failures, although the text about the mixing file carries 117.
        EXPECT_EQ(std::string(herr, 255), message + std::string(255 - message.size(), ' ')) << files;
        EXPECT_EQ(lib.componentCount(), 0);
    };
    setupFails("MYFLUID.FLD|", "[SETUP error 101] cannot open the fluid file MYFLUID.FLD");
    // An empty file is enough, as its existence is what counts. Adding the fluid file first moves
    // the failure on to the mixing file, and adding that one lets the setup succeed.
    dir.writeFile("MYFLUID.FLD", "");
    setupFails("MYFLUID.FLD|", "[SETUP error 117] cannot open the mixing-parameter file HMX.BNC");
    dir.writeFile("HMX.BNC", "");
    EXPECT_EQ(lib.setupAsGiven(1, "MYFLUID.FLD|", "HMX.BNC"), 0);
    EXPECT_EQ(std::string(lib.lastArguments("SETUPdll")), "MYFLUID.FLD|");
    EXPECT_EQ(std::string(lib.lastArguments("SETUPdll/mixing")), "HMX.BNC DEF");
    dir.writeFile("R134A.FLD", "");
    EXPECT_EQ(lib.setupAsGiven(2, "MYFLUID.FLD|" + dir.path() + "/R134A.FLD|", dir.path() + "/HMX.BNC"), 0);
    EXPECT_EQ(lib.componentCount(), 2);
    double wmm = 0, scratch[10];
    int second = 2;
    REFPROP_ROUTINE(lib.table, INFOdll)(&second, &wmm, scratch, scratch + 1, scratch + 2, scratch + 3, scratch + 4,
                                        scratch + 5, scratch + 6, scratch + 7, scratch + 8);
    EXPECT_EQ(wmm, 102.032);  // R134A by its file name

    // GETMOD: the fluid without a conductivity model answers "NUL"; the
    // answers can be set.
    ASSERT_EQ(lib.setup(2, "R134A.FLD|NOTCX.FLD|"), 0);
    // The routine exchanges codes of exactly three characters, so the answer is built from three
    // characters instead of relying on a terminator.
    const auto model = [&](int icomp, const char* type) {
        char code[4] = {}, answer[4] = {}, reference[256] = {};
        std::strcpy(code, type);
        REFPROP_ROUTINE(lib.table, GETMODdll)(&icomp, code, answer, reference, 3, 3, 255);
        return std::string(answer, 3);
    };
    EXPECT_EQ(model(1, "TCX"), "TC1");
    EXPECT_EQ(model(2, "TCX"), "NUL");
    EXPECT_EQ(model(2, "ETA"), "VS1");
    lib.setModel(1, "ETA", "NUL");
    EXPECT_EQ(model(1, "ETA"), "NUL");
    lib.reset();
    EXPECT_EQ(lib.componentCount(), 0);
    EXPECT_EQ(lib.callCount("SATTdll"), 0);
}

TEST_F(StandInTest, FluidDataCompositionAndSaturationAtPressure) {
    ASSERT_EQ(lib.setup(2, "PROPANE.FLD|ISOBUTAN.FLD|"), 0);
    auto& t = lib.table;
    // Component data.
    int icomp = 1;
    double M, Ttrp, Tnbp, Tc, pc, Dc, Zc, acf, dip, Rgas;
    REFPROP_ROUTINE(t, INFOdll)(&icomp, &M, &Ttrp, &Tnbp, &Tc, &pc, &Dc, &Zc, &acf, &dip, &Rgas);
    EXPECT_EQ(M, 44.096);
    EXPECT_EQ(Ttrp, 85.53);
    EXPECT_NEAR(Zc, pc / (Dc * R * Tc), 1e-15);
    // The equation of state starts above the triple point; the transport
    // models have limits of their own.
    double limits[4][4];
    const char* codes[4] = {"EOS", "ETA", "TCX", "STN"};
    double pure[20] = {1};
    for (int i = 0; i < 4; ++i) {
        char code[4] = {};
        std::strcpy(code, codes[i]);
        REFPROP_ROUTINE(t, LIMITSdll)(code, pure, &limits[i][0], &limits[i][1], &limits[i][2], &limits[i][3], 3);
    }
    // 113.73 is expected even though the composition passed is pure first component, whose triple
    // point is 85.53; the limit covers all components of the setup.
    EXPECT_EQ(limits[0][0], 113.73);  // the larger lower limit of the two components
    EXPECT_GT(limits[1][0], limits[0][0]);
    EXPECT_GT(limits[2][0], limits[1][0]);
    EXPECT_GT(limits[3][0], limits[2][0]);
    EXPECT_LT(limits[1][2], limits[0][2]);

    // Mole and mass fractions convert both ways with the mixture's molar mass.
    double xmole[20] = {0.3, 0.7}, xmass[20], back[20], wmass, wmole, wmol;
    REFPROP_ROUTINE(t, XMASSdll)(xmole, xmass, &wmass);
    REFPROP_ROUTINE(t, XMOLEdll)(xmass, back, &wmole);
    REFPROP_ROUTINE(t, WMOLdll)(xmole, &wmol);
    // 0.3 * 44.096 + 0.7 * 58.122 = 53.9142 g/mol, so the mass fraction of the first component is
    // 13.2288 / 53.9142, about 0.2454.
    EXPECT_NEAR(wmass, 0.3 * 44.096 + 0.7 * 58.122, 1e-12);
    EXPECT_NEAR(wmole, wmass, 1e-12);
    EXPECT_EQ(wmol, wmass);
    EXPECT_NEAR(xmass[0], 0.3 * 44.096 / wmass, 1e-15);
    EXPECT_NEAR(back[0], 0.3, 1e-15);

    // SATP inverts SATT at the bubble and the dew point.
    x[0] = 0.3;
    x[1] = 0.7;
    for (int kph : {1, 2}) {
        const Saturation s = satT(300, kph);
        double p = s.p, T = -1, Dl, Dv, xl[20], xv[20];
        int ierr = -1, k = kph;
        REFPROP_ROUTINE(t, SATPdll)(&p, x, &k, &T, &Dl, &Dv, xl, xv, &ierr, herr, 255);
        EXPECT_EQ(ierr, 0);
        EXPECT_NEAR(T, 300, 1e-9) << kph;
        EXPECT_LT(relative(Dl, s.Dl), 1e-9);
        EXPECT_LT(relative(xv[0], s.xv[0]), 1e-9);
    }
    EXPECT_GT(satT(300, 1).p, satT(300, 2).p);  // a glide: bubble above dew pressure

    // Critical data are the mole-fraction averages of the nominal ones; no
    // saturation above them.
    double Tcm, pcm, Dcm;
    int ierr = -1;
    REFPROP_ROUTINE(t, CRITPdll)(x, &Tcm, &pcm, &Dcm, &ierr, herr, 255);
    // For 0.3 / 0.7 this is 396.434 K, and the pressure below is 3815.66 kPa. The refused calls
    // that follow lie 1 % above that pressure and 1 K above that temperature.
    EXPECT_NEAR(Tcm, 0.3 * 369.89 + 0.7 * 407.81, 1e-12);
    EXPECT_NEAR(pcm, 0.3 * 4251.2 + 0.7 * 3629, 1e-9);
    double p = pcm * 1.01, T, Dl, Dv, xl[20], xv[20];
    int kph = 1;
    REFPROP_ROUTINE(t, SATPdll)(&p, x, &kph, &T, &Dl, &Dv, xl, xv, &ierr, herr, 255);
    EXPECT_NE(ierr, 0);
    EXPECT_NE(satT(Tcm + 1, 1).ierr, 0);

    // Pure-component vapour pressure.
    icomp = 2;
    double Tn = 261.4, pn = 0;
    REFPROP_ROUTINE(t, PSATKdll)(&icomp, &Tn, &pn, &ierr, herr, 255);
    EXPECT_NEAR(pn, 101.325, 1e-9);

    // Mass quality and phase compositions.
    double qmol = 0.5, xlm[20] = {0.2, 0.8}, xvm[20] = {0.6, 0.4}, qkg, xlkg[20], xvkg[20], wl, wv;
    REFPROP_ROUTINE(t, QMASSdll)(&qmol, xlm, xvm, &qkg, xlkg, xvkg, &wl, &wv, &ierr, herr, 255);
    EXPECT_NEAR(wl, 0.2 * 44.096 + 0.8 * 58.122, 1e-12);
    // wl is 55.3168 and wv 49.7064, so a molar quality of 0.5 becomes about 0.4733 by mass: the
    // vapour holds more of the lighter component.
    EXPECT_NEAR(qkg, 0.5 * wv / (0.5 * wv + 0.5 * wl), 1e-15);
    EXPECT_NEAR(xvkg[0], 0.6 * 44.096 / wv, 1e-15);

    // Transport and surface tension: positive, and none above the critical point.
    double Tt = 280, D = density(280, 2000, 1), eta, tcx, sigma;
    REFPROP_ROUTINE(t, TRNPRPdll)(&Tt, &D, x, &eta, &tcx, &ierr, herr, 255);
    EXPECT_EQ(ierr, 0);
    EXPECT_GT(eta, 0);
    EXPECT_GT(tcx, 0);
    // One density and one composition serve for both phases, as only the sign of the result and
    // the error code are checked.
    REFPROP_ROUTINE(t, SURTENdll)(&Tt, &D, &D, x, x, &sigma, &ierr, herr, 255);
    EXPECT_EQ(ierr, 0);
    EXPECT_GT(sigma, 0);
    // 400 K is above the mixture's critical temperature of 396.434 K, so the same call must now
    // fail.
    Tt = 400;
    REFPROP_ROUTINE(t, SURTENdll)(&Tt, &D, &D, x, x, &sigma, &ierr, herr, 255);
    EXPECT_NE(ierr, 0);

    // Setup records for the bridge's tests.
    char type[4] = "ETA", mix[4] = "NBS", models[7] = "VS1NBS", path[256] = "/some/folder", ref[4] = "NBP";
    int nc = 2, flag = 1, preos = 2;
    double h0 = -1, s0 = -2, T0 = 273.15, p0 = -1;
    REFPROP_ROUTINE(t, SETMODdll)(&nc, type, mix, models, &ierr, herr, 3, 3, 3, 255);
    REFPROP_ROUTINE(t, SETPATHdll)(path, 255);
    REFPROP_ROUTINE(t, SETREFdll)(ref, &flag, x, &h0, &s0, &T0, &p0, &ierr, herr, 3, 255);
    REFPROP_ROUTINE(t, PREOSdll)(&preos);
    EXPECT_EQ(std::string(lib.lastArguments("SETMODdll")), "ETA NBS VS1NBS");
    EXPECT_EQ(std::string(lib.lastArguments("SETPATHdll")), "/some/folder");
    EXPECT_EQ(std::string(lib.lastArguments("SETREFdll")), "NBP 1 -1 -2 273.14999999999998 -1");
    EXPECT_EQ(std::string(lib.lastArguments("PREOSdll")), "2");
    EXPECT_EQ(std::string(lib.lastArguments("never")), "");
}

}  // namespace test_refprop_standin
