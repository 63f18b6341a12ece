/*
 * Checks the Helmholtz equation of state against published IAPWS-95 tables, against stored
 * reference rows for five fluids and against its own finite differences. Most tests build an
 * equation-of-state object by fluid and set name, collect the outputs of getState in one
 * StateValues and compare them in SI units. The tests that need each kind of term first write the
 * sample record into a temporary data directory, which has to exist before an object with the name
 * USER_SAMPLE is built. Every object has its own coefficients, so shifts and resets applied to one
 * must not reach another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FluidTesting.h"
#include "SampleFluid.h"
#include "framework/Globals.h"
#include "helmholtz/HelmholtzEquationOfState.h"
#include "helmholtz/HelmholtzJSON.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_equation_of_state {

using namespace Vedur::Helmholtz;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;
using sample::ReferenceRow;
using sample::referenceRows;
using sample::noCallbacks;
using sample::relative;

namespace {

// The members follow the order of getState's output pointers, which makes the long call below easy
// to check against this list.
struct StateValues {
    double p, h, s, cp, beta, kappa, jt, drhodh, drhodp, cv, cp0R, dhdT, dhdd, dsdT, dsdd, dpdT, dpdd;
};

// Takes density before temperature, as getState does, while the tables below list temperature
// first. The struct starts zeroed because getState leaves its outputs alone for a state it
// rejects; such a state then reads as zeros, not as garbage.
StateValues state(const HelmholtzEquationOfState& eos, double d, double T) {
    StateValues v{};
    eos.getState(d, T, &v.p, &v.h, &v.s, &v.cp, &v.beta, &v.kappa, &v.jt, &v.drhodh, &v.drhodp, &v.cv, &v.cp0R,
                 &v.dhdT, &v.dhdd, &v.dsdT, &v.dsdd, &v.dpdT, &v.dpdd);
    return v;
}

// Uses w^2 = (cp/cv) (dp/drho)_T, which turns the isothermal derivative into the isentropic one.
double speedOfSound(const StateValues& v) { return std::sqrt(v.cp / v.cv * v.dpdd); }

}  // namespace

// Compares the dimensionless free energy and its derivatives directly, so an error shows in its
// own term before it is mixed into p, cv or w.
TEST(EquationOfState, IAPWS95FreeEnergyAt500K) {
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfState water("WATER", "", false, 150, &cb);
    ASSERT_TRUE(water.valid());
    const double delta = 838.025 / 322.0, tau = 647.096 / 500.0;
    // The table's ideal part carries the release's integration constants
    // n1 and n2 (the reference state of the release); the built-in row leaves
    // them to the reference-state setting, so they are applied as shifts.
    water.coefficients.IdealPartConstantShift = -8.3204464837497;
    // The constant shift adds to a alone. The tau shift adds n2 tau to a and n2 to a_tau; the
    // second derivatives and the delta derivatives do not depend on either.
    water.coefficients.IdealPartTauShift = 6.6832105275932;
    const FreeEnergyPart i = water.idealPart(delta, tau), r = water.residualPart(delta, tau);
    // IAPWS R6-95(2018), Table 6 (nine significant digits).
    struct Case {
        double computed, published;
    } cases[] = {
        {i.a, 0.204797733e1},        {i.a_delta, 0.384236747},     {i.a_deltadelta, -0.147637878},
        {i.a_tau, 0.904611106e1},    {i.a_tautau, -0.193249185e1}, {r.a, -0.342693206e1},
        {r.a_delta, -0.364366650},   {r.a_deltadelta, 0.856063701}, {r.a_tau, -0.581403435e1},
        {r.a_tautau, -0.223440737e1}, {r.a_deltatau, -0.112176915e1},
    };
    // Nine printed digits leave half a unit in the last place: 5e-9 for 2.04797733 and 5e-10 for
    // 0.384236747. The two summands cover both sizes.
    for (const Case& c : cases) EXPECT_NEAR(c.computed, c.published, 5e-9 * std::fabs(c.published) + 5e-10);
    // The ideal part is ln(delta) plus a function of tau alone, so the mixed derivative is exactly
    // zero, not just small.
    EXPECT_EQ(i.a_deltatau, 0);
}

// These are measurable properties, so the test also covers the way getState combines the two
// free-energy parts.
TEST(EquationOfState, IAPWS95SinglePhaseStates) {
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfState water("WATER", "", false, 150, &cb);
    // IAPWS R6-95(2018), Table 7: T, rho, p (MPa), cv (kJ/(kg K)), w (m/s).
    const double rows[][5] = {
        {300, 0.9965560e3, 0.992418352e-1, 0.413018112e1, 0.150151914e4},
        {300, 0.1005308e4, 0.200022515e2, 0.406798347e1, 0.153492501e4},
        {300, 0.1188202e4, 0.700004704e3, 0.346135580e1, 0.244357992e4},
        {500, 0.4350000, 0.999679423e-1, 0.150817541e1, 0.548314253e3},
        {500, 0.4532000e1, 0.999938125, 0.166991025e1, 0.535739001e3},
        {500, 0.8380250e3, 0.100003858e2, 0.322106219e1, 0.127128441e4},
        {500, 0.1084564e4, 0.700000405e3, 0.307437693e1, 0.241200877e4},
        {647, 0.3580000e3, 0.220384756e2, 0.618315728e1, 0.252145078e3},
        {900, 0.2410000, 0.100062559, 0.175890657e1, 0.724027147e3},
        {900, 0.5261500e2, 0.200000690e2, 0.193510526e1, 0.698445674e3},
        {900, 0.8707690e3, 0.700000006e3, 0.266422350e1, 0.201933608e4},
    };
    for (const auto& row : rows) {
        const StateValues v = state(water, row[1], row[0]);
        // The worst case of nine-digit rounding is a mantissa just above 0.1, where 5e-10 is a
        // relative 5e-9; 6e-9 leaves a little room. The table's MPa and kJ are reached by dividing
        // the SI results.
        EXPECT_LT(relative(v.p / 1e6, row[2]), 6e-9) << row[0] << " " << row[1];
        EXPECT_LT(relative(v.cv / 1e3, row[3]), 6e-9) << row[0] << " " << row[1];
        EXPECT_LT(relative(speedOfSound(v), row[4]), 6e-9) << row[0] << " " << row[1];
    }
}

TEST(EquationOfState, ReferenceStatesOfFiveFluids) {
    CallbackFunctions cb = noCallbacks();
    std::vector<ReferenceRow> rows = referenceRows();
    // Guards against an empty or shortened table, with which the loops below would pass without
    // comparing anything.
    ASSERT_EQ(rows.size(), 65u);
    for (const char* fluid : {"WATER", "CO2", "R134A", "PROPANE", "NITROGEN"}) {
        HelmholtzEquationOfState eos(fluid, "", false, 150, &cb);
        ASSERT_TRUE(eos.valid()) << fluid;
        for (const ReferenceRow& r : rows) {
            if (r.fluid != fluid) continue;
            const StateValues v = state(eos, r.rho, r.T);
            // In a dense liquid near the triple point p is a small difference of
            // terms of the size rho R T (single terms ten times larger), so rounding
            // alone reaches 1e-9 of p there.
            const double pScale = r.rho * eos.coefficients.SpecificGasConstant * r.T;
            // Example: liquid water at 300 K and 1000 kg/m3 has rho R T of about 1.4e8 Pa, so the
            // second limit is about 1.4e-5 Pa. With a saturation pressure near 3500 Pa the first
            // limit would be only 3.5e-6 Pa.
            EXPECT_LT(std::fabs(v.p - r.p), std::max(1e-9 * r.p, 1e-13 * pScale)) << fluid << " " << r.kind << " " << r.T;
            EXPECT_LT(relative(v.cv, r.cv), 1e-9) << fluid << " " << r.kind << " " << r.T;
            EXPECT_LT(relative(v.cp, r.cp), 1e-9) << fluid << " " << r.kind << " " << r.T;
            EXPECT_LT(relative(speedOfSound(v), r.w), 1e-9) << fluid << " " << r.kind << " " << r.T;
        }
    }
}

namespace {
// The sample record as a coefficient file, loaded as "USER_SAMPLE".
struct SampleFile {
    // The directory lives as long as this object, so a test declares its SampleFile before the
    // equations of state that read from it.
    TempDir dir;
    SampleFile() {
        Gb_initialize();
        const char* paths[] = {dir.path().c_str()};
        Gb_setDataPathCandidates({dir.path()});
        (void)paths;
        HelmholtzCoefficients c = sample::fluid();
        writeCoefficientsFromJSONFile("SAMPLE", c, nullptr);
    }
};

// Central differences of a part of the free energy.
void checkPartDerivatives(const char* label, const std::function<FreeEnergyPart(double, double)>& part, double delta,
                          double tau) {
    // The steps scale with the point, for example 3e-7 at delta 0.3, so they stay well above the
    // spacing of doubles and small against the point itself.
    const double hd = 1e-6 * delta, ht = 1e-6 * tau;
    const FreeEnergyPart f = part(delta, tau);
    const FreeEnergyPart dp = part(delta + hd, tau), dm = part(delta - hd, tau);
    const FreeEnergyPart tp = part(delta, tau + ht), tm = part(delta, tau - ht);
    auto near = [&](double exact, double numeric, const char* what) {
        // The added 1 keeps the tolerance above zero when the exact derivative is zero, as the
        // ideal part's mixed derivative is. The size of a enters because its rounding error is
        // magnified by the division by the step.
        EXPECT_NEAR(exact, numeric, 2e-6 * (std::fabs(exact) + std::fabs(f.a) + 1)) << label << " " << what;
    };
    near(f.a_delta, (dp.a - dm.a) / (2 * hd), "delta");
    near(f.a_tau, (tp.a - tm.a) / (2 * ht), "tau");
    // Second derivatives are checked by differencing the analytic first derivatives, not a twice,
    // which would lose far more digits. An error in a first derivative is therefore reported by
    // its own check above.
    near(f.a_deltadelta, (dp.a_delta - dm.a_delta) / (2 * hd), "deltadelta");
    near(f.a_tautau, (tp.a_tau - tm.a_tau) / (2 * ht), "tautau");
    near(f.a_deltatau, (tp.a_delta - tm.a_delta) / (2 * ht), "deltatau");
    // The mixed derivative is reached along both paths, which ties a_delta and a_tau to the same
    // function.
    near(f.a_deltatau, (dp.a_tau - dm.a_tau) / (2 * hd), "taudelta");
}
}  // namespace

TEST(EquationOfState, DerivativesOfEveryTermTypeAgreeWithDifferences) {
    SampleFile file;
    CallbackFunctions cb = noCallbacks();
    for (const char* set : {"FEQ", "FEK"}) {  // CPP and PH0 ideal parts, all residual term types
        HelmholtzEquationOfState eos("USER_SAMPLE", set, false, 150, &cb);
        ASSERT_TRUE(eos.valid()) << set;
        // The points lie on both sides of delta = 1 and tau = 1 and include one close to both,
        // where critical-region terms matter most.
        for (double delta : {0.3, 0.97, 1.4, 2.5}) {
            for (double tau : {0.6, 1.05, 1.9}) {
                checkPartDerivatives(set, [&](double d, double t) { return eos.idealPart(d, t); }, delta, tau);
                checkPartDerivatives(set, [&](double d, double t) { return eos.residualPart(d, t); }, delta, tau);
            }
        }
        // Property derivatives against differences of h, s and p.
        const double d = 300, T = 600, hdd = 1e-5 * d, hT = 1e-5 * T;
        const StateValues v = state(eos, d, T);
        // The steps are 0.003 kg/m3 and 0.006 K around the state.
        const StateValues dP = state(eos, d + hdd, T), dM = state(eos, d - hdd, T);
        const StateValues TP = state(eos, d, T + hT), TM = state(eos, d, T - hT);
        EXPECT_LT(relative(v.dhdT, (TP.h - TM.h) / (2 * hT)), 1e-6) << set;
        EXPECT_LT(relative(v.dhdd, (dP.h - dM.h) / (2 * hdd)), 1e-6) << set;
        EXPECT_LT(relative(v.dsdT, (TP.s - TM.s) / (2 * hT)), 1e-6) << set;
        EXPECT_LT(relative(v.dsdd, (dP.s - dM.s) / (2 * hdd)), 1e-6) << set;
        EXPECT_LT(relative(v.dpdT, (TP.p - TM.p) / (2 * hT)), 1e-6) << set;
        EXPECT_LT(relative(v.dpdd, (dP.p - dM.p) / (2 * hdd)), 1e-6) << set;
        // Follows from u = h - p/rho, differentiated by T at constant density.
        EXPECT_LT(relative(v.cv, v.dhdT - v.dpdT / d), 1e-9) << set;  // cv = (du/dT)_rho
        // beta, kappa and the density derivatives from the same differences.
        EXPECT_LT(relative(v.kappa, 1 / (d * v.dpdd)), 1e-12) << set;
        EXPECT_LT(relative(v.beta, v.dpdT / (d * v.dpdd)), 1e-12) << set;
        // Change of variables from (rho, T) to (p, T): along an isotherm dh/dp is the ratio of the
        // density derivatives, and at constant pressure the density moves by -(dp/dT)/(dp/drho)
        // per kelvin.
        const double dhdp_T = (v.dhdd) / v.dpdd, dhdT_p = v.dhdT - v.dhdd * v.dpdT / v.dpdd;
        EXPECT_LT(relative(v.cp, dhdT_p), 1e-9) << set;
        // At constant pressure drho/dh is (drho/dT)/(dh/dT), that is -beta rho / cp.
        EXPECT_LT(relative(v.drhodh, -v.beta * d / v.cp), 1e-9) << set;
        // At constant enthalpy the isothermal drho/dp is corrected by the enthalpy change that
        // comes with the pressure step.
        EXPECT_LT(relative(v.drhodp, 1 / v.dpdd - v.drhodh * dhdp_T), 1e-9) << set;
        EXPECT_LT(relative(v.jt, (v.beta * T - 1) / (v.cp * d)), 1e-12) << set;
        // Exactly at the reducing density the non-analytic terms stay finite.
        const double rhoReducing = eos.coefficients.SelectedEOS->ReducingParameterForDensity_SI;
        // At delta = 1 the distance from the critical density is zero, so a term that divides by
        // it or takes its logarithm would give infinity or NaN.
        const FreeEnergyPart atOne = eos.residualPart(1.0, 1.1);
        for (double x : {atOne.a, atOne.a_delta, atOne.a_deltadelta, atOne.a_tau, atOne.a_tautau, atOne.a_deltatau})
            EXPECT_TRUE(std::isfinite(x)) << set;
        EXPECT_TRUE(std::isfinite(state(eos, rhoReducing, T).cp)) << set;
    }
}

TEST(EquationOfState, ReferenceStateResets) {
    SampleFile file;
    CallbackFunctions cb = noCallbacks();
    for (const char* set : {"FEQ", "FEK"}) {
        HelmholtzEquationOfState eos("USER_SAMPLE", set, false, 150, &cb);
        const double T = 400, d = 900, h0 = 123456.0, s0 = 789.0;
        // The reset methods take temperature first and density second, the reverse of getState.
        eos.h_resetCoefficient(T, d, h0);
        eos.s_resetCoefficient(T, d, s0);
        const StateValues v = state(eos, d, T);
        EXPECT_NEAR(v.h, h0, 1e-6) << set;
        EXPECT_NEAR(v.s, s0, 1e-9) << set;
    }
    // The database row is never changed by a reset of one object.
    HelmholtzEquationOfState a("WATER", "", false, 150, &cb), b("WATER", "", false, 150, &cb);
    // Object b exists before the reset and c is built after it. A change in b would mean that
    // objects share coefficients; a change in c would mean that the reset wrote into the table
    // row.
    const double before = state(b, 1000, 300).h;
    a.h_resetCoefficient(300, 1000, 5e5);
    HelmholtzEquationOfState c("WATER", "", false, 150, &cb);
    EXPECT_EQ(state(c, 1000, 300).h, before);
    EXPECT_EQ(state(b, 1000, 300).h, before);
}

// The capture comes first because the constructor itself reports the unknown set.
TEST(EquationOfState, SetSelectionAndBadInputs) {
    MessageCapture capture;
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfState unknownSet("WATER", "XYZ", false, 150, &cb);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Vedur-Error(HelmholtzEquationOfState::HelmholtzEquationOfState): "
                                                        "Unknown equation of state \"XYZ\", using \"FEQ\" instead\n"});
    HelmholtzEquationOfState plain("WATER", "", false, 150, &cb);
    // Exact equality is right: the fallback must load the same FEQ coefficients and so run the
    // same arithmetic.
    EXPECT_EQ(state(unknownSet, 500, 600).p, state(plain, 500, 600).p);
    HelmholtzEquationOfState r125("R125", "", false, 150, &cb);
    ASSERT_TRUE(r125.valid());
    // FE4 is this fluid's default set, so a constructor that always took FEQ would fail here.
    EXPECT_STREQ(r125.coefficients.SelectedEOS->BaseModel, "FE4");
    HelmholtzEquationOfState none("NOSUCHFLUID", "", false, 150, &cb);
    EXPECT_FALSE(none.valid());
    // T <= 0 or d <= 0: outputs keep their values.
    double p = 7, cp = 8;
    // Null pointers stand for outputs the caller does not want. The start values 7 and 8 act as
    // markers that must survive the rejected calls.
    plain.getState(1000, 0, &p, nullptr, nullptr, &cp, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    plain.getState(-1, 300, &p, nullptr, nullptr, &cp, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(p, 7);
    EXPECT_EQ(cp, 8);
    // An object whose fluid was not found can still be asked for a state, and it leaves the
    // outputs alone too.
    none.getState(1000, 300, &p, nullptr, nullptr, &cp, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(p, 7);
    // nSat 150 keeps a fluid's own count; others replace it.
    HelmholtzEquationOfState other("WATER", "", false, 300, &cb);
    // Water's row has its own count of 700, so 300 can only have come from the argument.
    EXPECT_EQ(other.coefficients.NumberOfSatTablePoints, 300);
}

}  // namespace test_equation_of_state
