/*
 * Checks how a saturation table stores, searches and interpolates bubble and dew states, and where
 * it switches from splines to one-phase functions. One helper table is filled from the CO2 phase
 * equilibrium, which also serves as the reference; the other holds simple formulas and returns
 * recognisable markers from its one-phase functions. Both go through the same order of calls:
 * allocate, copy column by column, set the indices, read back the two top states, then prepare the
 * splines. Only after that are states queried by temperature or pressure. The tests address the
 * array as at(row, column), with temperature in row 0, bubble and dew pressure in rows 1 and 2,
 * and bubble and dew density in rows 5 and 6.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "FluidTesting.h"
#include "framework/RefrigerantProperties.h"
#include "helmholtz/HelmholtzEquationOfStateVLE.h"
#include "helmholtz/SplineInterpolationForSaturationProperties.h"
#include "support/MessageCapture.h"

namespace test_saturation_table {

using namespace Vedur;
using namespace Vedur::Helmholtz;
using zelmo_test::MessageCapture;

using sample::noCallbacks;
using sample::relative;

namespace {

// A table filled column by column from a fluid's own phase equilibrium, with
// the critical point as the last column (both sides equal), as a computed
// table has it. No transport model: lambda = eta = 1e-20.
class FluidTable : public SplineInterpolationForSaturationProperties {
public:
    // Keeps only a reference to eos, which must therefore outlive the table. The limits handed to
    // the base class come from the same coefficients, so the table's top matches the fluid's
    // critical point.
    explicit FluidTable(HelmholtzEquationOfStateVLE& eos)
        : SplineInterpolationForSaturationProperties(eos.coefficients.CriticalTemperatureCalc_SI,
                                                     eos.coefficients.TripleTemperature,
                                                     eos.coefficients.CriticalDensityCalc_SI,
                                                     eos.coefficients.CriticalPressureCalc_SI),
          eos_(eos) {}

    void getOnePhaseState_dT(double d, double T, double* p, double* h, double* s, double* cp, double* beta,
                             double* kappa) override {
        // Lets a test prove that a query was answered from the splines alone: the count then stays
        // at zero.
        ++onePhaseCalls;
        eos_.getState(d, T, p, h, s, cp, beta, kappa, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr);
    }
    void getOnePhaseTransportProperties_dT(double d, double T, StatePointData* state) override {
        state->d = d;
        state->T = T;
        state->lambda = state->eta = 1e-20;
    }
    // The densities in bubble and dew are input as well as output: the solver takes them as start
    // values. The transport values are set whether or not the solve succeeded, so callers must
    // look at the returned flag.
    bool CalculateSaturationProperties(double T, StatePointData* bubble, StatePointData* dew) override {
        const bool ok = eos_.CalculateSaturationProperties(T, bubble, dew);
        bubble->lambda = bubble->eta = dew->lambda = dew->eta = 1e-20;
        return ok;
    }
    void ReferenceState(ReferenceStates, double, double, double, double, RefrigerantProperties*) override {}

    // N columns on a cosine distribution from the lowest to the critical
    // temperature; the last one is the critical point.
    void fill(int N) {
        // ASSERT macros return from the enclosing function and so need a void one; this work could
        // not sit in a constructor.
        allocateTable(N);
        const double Tlow = LowestTemperature, Ttop = CricondenthermState.T;
        StatePointData bubble, dew;
        bubble.d = dew.d = 0;
        int column = 0;
        const int steps = 20;  // intermediate solves keep the start densities close
        // With N = 150 this makes 149 * 20 = 2980 solves and stores every twentieth, i = 0, 20,
        // ..., 2960, as columns 0 to 148. The end point i = 2980 would be the critical temperature
        // itself, which is left out and added below without a phase equilibrium.
        for (int i = 0; i < (N - 1) * steps; ++i) {
            // The cosine packs the columns at both ends. For N = 150 the first and last intervals
            // are each about 0.00011 of the temperature span, those in the middle about 0.0105.
            const double T = Tlow + (Ttop - Tlow) * (1 - std::cos(i * M_PI / ((N - 1) * steps))) / 2;
            const bool ok = CalculateSaturationProperties(T, &bubble, &dew);
            ASSERT_TRUE(ok) << T;
            // Advances column itself, so the next stored state lands one column further on.
            if (i % steps == 0) CopySaturationDataToArray(&column, &bubble, &dew);
        }
        StatePointData top;
        top.T = Ttop;
        top.d = CriticalPointDensity;
        getOnePhaseState_dT(top.d, Ttop, &top.p, &top.h, &top.s, &top.cp, &top.beta, &top.kappa);
        getOnePhaseTransportProperties_dT(top.d, Ttop, &top);
        // The one-phase functions give no slope of the saturation line, so the slope of the last
        // solve, just below the critical temperature, is used.
        top.dpdT = dew.dpdT;
        CopySaturationDataToArray(&column, &top, &top);
        ASSERT_EQ(column, N);
        // For this fluid the highest pressure and the highest temperature of the line fall on the
        // same, last column.
        IndexOfCricondenbar = IndexOfCricondentherm = IndexOfLastEntry = N - 1;
        IndexOfTriplePoint = 0;
        // The top states are read back from the stored column, so they went through the same
        // storage conversion as the values later queries compare with.
        SetSaturationProperties(N - 1, &CricondenbarState, nullptr);
        SetSaturationProperties(N - 1, &CricondenthermState, nullptr);
        PrepareSaturationSplines();
    }

    // fill() raises this too, through the critical column; reset it before counting the calls of a
    // query.
    int onePhaseCalls = 0;

private:
    HelmholtzEquationOfStateVLE& eos_;
};

// Smooth made-up columns (T = 100 + i K) whose one-phase operations return
// markers, so that a query shows which of its two ways it took.
class MarkerTable : public SplineInterpolationForSaturationProperties {
public:
    // Neither value can come from the columns: their enthalpies are zero or more and their
    // conductivity is 0.1.
    static constexpr double markerH = -777, markerLambda = 0.5;

    // Column i lies at 100 + i K, so expected indices can be read off the temperature: 130.2 K
    // belongs to interval 30. The last column sits at the critical temperature given to the base
    // class.
    explicit MarkerTable(int N) : SplineInterpolationForSaturationProperties(100 + N - 1, 100, 500, -1) {
        allocateTable(N);
        int column = 0;
        for (int i = 0; i < N; ++i) {
            const double T = 100 + i;
            StatePointData b, d;
            b.T = d.T = T;
            b.p = 1e3 * std::exp(0.02 * i);
            // Dew pressures lie 10 % under the bubble pressures, so one pressure falls into
            // different intervals of the two rows, about 5.3 columns apart (ln(1/0.9) / 0.02).
            d.p = 0.9 * b.p;
            // Derivative of the bubble pressure: 0.02 * 1000 * exp(0.02 i).
            b.dpdT = d.dpdT = 20 * std::exp(0.02 * i);
            // The bubble density falls but stays above 750 and the dew density rises but stays
            // below 201, so the two sides remain distinct for any N, even in the last column.
            b.d = 1000 - 0.5 * i * 500.0 / N;
            d.d = 1 + 0.5 * i * 400.0 / N;
            b.h = 1e3 * i;
            d.h = 2e5 + 50 * i;
            b.s = d.s = 10 * i;
            b.cp = d.cp = 1000 + i;
            b.kappa = d.kappa = 1e-9;
            b.beta = d.beta = 1e-3;
            b.lambda = d.lambda = 0.1;
            b.eta = d.eta = 1e-4;
            CopySaturationDataToArray(&column, &b, &d);
        }
        IndexOfCricondenbar = IndexOfCricondentherm = IndexOfLastEntry = N - 1;
        SetSaturationProperties(N - 1, &CricondenbarState, nullptr);
        SetSaturationProperties(N - 1, &CricondenthermState, nullptr);
        PrepareSaturationSplines();
    }
    void getOnePhaseState_dT(double, double, double* p, double* h, double* s, double* cp, double* beta,
                             double* kappa) override {
        *p = -1;
        *h = markerH;
        *s = -888;
        *cp = 1;
        *beta = 1e-3;
        *kappa = 1e-9;
    }
    void getOnePhaseTransportProperties_dT(double d, double T, StatePointData* state) override {
        state->d = d;
        state->T = T;
        state->lambda = markerLambda;
        state->eta = 2e-3;
    }
    // There is no phase equilibrium behind this table; what a query returns has to come from the
    // columns or the markers.
    bool CalculateSaturationProperties(double, StatePointData*, StatePointData*) override { return false; }
    void ReferenceState(ReferenceStates, double, double, double, double, RefrigerantProperties*) override {}
    using SplineInterpolationForSaturationProperties::allocateTable;
};

struct Saturation {
    bool ok;
    StatePointData bubble, dew;
};
// Solves the phase equilibrium apart from the table, starting from the given densities, which
// should be near the solution. Check ok before using the states.
Saturation direct(HelmholtzEquationOfStateVLE& eos, double T, double liquid, double vapour) {
    Saturation s{};
    s.bubble.d = liquid;
    s.dew.d = vapour;
    s.ok = eos.CalculateSaturationProperties(T, &s.bubble, &s.dew);
    return s;
}

}  // namespace

TEST(SaturationTable, QueriesInsideTheTableAgreeWithThePhaseEquilibrium) {
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfStateVLE eos("CO2", "", false, 150, &cb);
    FluidTable table(eos);
    table.fill(150);
    ASSERT_TRUE(table.splinesReady());
    // Both values are derived from the first column when the table is prepared, hence the exact
    // comparison.
    EXPECT_EQ(table.TriplePointPressure, table.at(1, 0));
    EXPECT_EQ(table.MaximumDensity, 1.2 * table.at(5, 0));
    // Drops the call made while filling the critical column.
    table.onePhaseCalls = 0;
    const int c = table.IndexOfCricondentherm;
    // From the second interval on (the first ends in the natural spline end
    // and is where pressures below the second column are mapped).
    for (int k = 1; k < c - 3; k += 7) {
        // The middle of an interval, away from the columns where a spline reproduces the stored
        // values. The loop stops before the last three intervals, which are answered in another
        // way.
        const double T = 0.5 * (table.at(0, k) + table.at(0, k + 1));
        StatePointData b, d;
        table.SetSaturationProperties_T(T, &b, &d, nullptr);
        // From the second pass on this also covers the pressure query at the end of the previous
        // pass.
        EXPECT_EQ(table.onePhaseCalls, 0);  // inside: splines only
        const Saturation ref = direct(eos, T, b.d, d.d);
        ASSERT_TRUE(ref.ok) << T;
        EXPECT_EQ(b.T, T);
        EXPECT_EQ(d.T, T);
        // With c = 149, intervals 1 to 127 get the tight bound and only 134 and 141 the loose one.
        const double tol = k < c - 20 ? 2e-7 : 1e-4;  // the line steepens towards the top
        EXPECT_LT(relative(b.p, ref.dew.p), tol) << T;
        EXPECT_LT(relative(d.p, ref.dew.p), tol) << T;
        EXPECT_LT(relative(b.d, ref.bubble.d), tol) << T;
        EXPECT_LT(relative(d.d, ref.dew.d), tol) << T;
        // Enthalpy and entropy have an arbitrary zero, so the error is measured against the
        // difference between vapour and liquid and not against the value itself.
        EXPECT_NEAR(b.h, ref.bubble.h, tol * std::fabs(ref.dew.h - ref.bubble.h)) << T;
        EXPECT_NEAR(d.s, ref.dew.s, tol * std::fabs(ref.dew.s - ref.bubble.s)) << T;
        EXPECT_LT(relative(b.cp, ref.bubble.cp), 100 * tol) << T;
        EXPECT_LT(relative(d.kappa, ref.dew.kappa), 100 * tol) << T;
        EXPECT_LT(relative(b.beta, ref.bubble.beta), 100 * tol) << T;
        EXPECT_DOUBLE_EQ(b.lambda, 1e-20);
        EXPECT_DOUBLE_EQ(d.eta, 1e-20);
        // Slopes along the line against differences of the phase equilibrium.
        const double dT = 1e-3;
        // Central differences over 2 mK, with the solves started from the reference densities so
        // that both stay on the same solution.
        const Saturation up = direct(eos, T + dT, ref.bubble.d, ref.dew.d);
        const Saturation down = direct(eos, T - dT, ref.bubble.d, ref.dew.d);
        const double dp = up.dew.p - down.dew.p;
        EXPECT_LT(relative(b.dpdT, dp / (2 * dT)), 100 * tol) << T;
        EXPECT_LT(relative(b.dddp, (up.bubble.d - down.bubble.d) / dp), 1e3 * tol) << T;
        EXPECT_LT(relative(d.dhdp, (up.dew.h - down.dew.h) / dp), 1e3 * tol) << T;

        // The same state by its pressure.
        StatePointData bp, dp2;
        table.SetSaturationProperties_p(ref.dew.p, &bp, &dp2, nullptr);
        // The pressure is handed back unchanged; only the temperature and the other properties are
        // interpolated.
        EXPECT_EQ(bp.p, ref.dew.p);
        EXPECT_NEAR(bp.T, T, 1e-5) << T;
        EXPECT_NEAR(dp2.T, T, 1e-5) << T;
        EXPECT_LT(relative(bp.d, ref.bubble.d), 100 * tol) << T;
        EXPECT_LT(relative(dp2.d, ref.dew.d), 100 * tol) << T;
        EXPECT_NEAR(dp2.h, ref.dew.h, 100 * tol * std::fabs(ref.dew.h - ref.bubble.h)) << T;
    }
}

TEST(SaturationTable, NearTheTopTheDensitiesFollowAPowerLaw) {
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfStateVLE eos("CO2", "", false, 150, &cb);
    FluidTable table(eos);
    table.fill(150);
    const int c = table.IndexOfCricondentherm;
    for (int k = c - 3; k < c; ++k) {
        // With 150 columns, k runs over 146, 147 and 148, the three intervals up to the critical
        // point.
        const double T = table.at(0, k) + 0.4 * (table.at(0, k + 1) - table.at(0, k));
        StatePointData b, d;
        table.SetSaturationProperties_T(T, &b, &d, nullptr);
        // The one-phase values belong to the power-law density.
        double h = 0, cp = 0;
        eos.getState(b.d, T, nullptr, &h, nullptr, &cp, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Exact equality holds because the query evaluates the same equation of state at the
        // density it returns; an interpolated enthalpy would differ in the last digits.
        EXPECT_EQ(b.h, h);
        EXPECT_EQ(b.cp, cp);
        // Close to the equilibrium densities, between the neighbouring columns.
        const Saturation ref = direct(eos, T, b.d, d.d);
        ASSERT_TRUE(ref.ok) << T;
        // The power law only approximates the equilibrium here, so 2 % is allowed, against 2e-7
        // further down the table.
        EXPECT_LT(relative(b.d, ref.bubble.d), 2e-2) << T;
        EXPECT_LT(relative(d.d, ref.dew.d), 2e-2) << T;
        EXPECT_LT(b.d, table.at(5, k));
        EXPECT_GT(b.d, table.at(5, k + 1));
        EXPECT_GT(d.d, table.at(6, k));
        EXPECT_LT(d.d, table.at(6, k + 1));
        // Slopes consistent with the query's own values.
        const double dT = 1e-4;
        // The differences are taken from the table and not from the equilibrium: the slopes must
        // fit the densities the table itself returns, which may be off by up to the 2 % above.
        StatePointData bu, du, bd, dd;
        table.SetSaturationProperties_T(T + dT, &bu, &du, nullptr);
        table.SetSaturationProperties_T(T - dT, &bd, &dd, nullptr);
        EXPECT_LT(relative(b.dddp, (bu.d - bd.d) / (bu.p - bd.p)), 1e-4) << T;
        EXPECT_LT(relative(d.dddp, (du.d - dd.d) / (du.p - dd.p)), 1e-4) << T;
        EXPECT_LT(relative(b.dhdp, (bu.h - bd.h) / (bu.p - bd.p)), 1e-4) << T;
        EXPECT_LT(relative(d.dhdp, (du.h - dd.h) / (du.p - dd.p)), 1e-4) << T;
    }
}

TEST(SaturationTable, AboveTheTopBothStatesAreTheTopColumn) {
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfStateVLE eos("CO2", "", false, 150, &cb);
    FluidTable table(eos);
    table.fill(150);
    const int top = table.IndexOfCricondenbar;
    StatePointData column;
    table.SetSaturationProperties(top, &column, nullptr);
    StatePointData b, d;
    // Queries beyond the top are not extrapolated; both sides get the last column.
    table.SetSaturationProperties_T(table.CricondenthermState.T + 1, &b, &d, nullptr);
    for (const StatePointData* st : {&b, &d}) {
        EXPECT_EQ(st->T, column.T);  // the column's temperature, not the argument
        EXPECT_EQ(st->p, column.p);
        EXPECT_EQ(st->d, column.d);
        EXPECT_EQ(st->h, column.h);
        EXPECT_EQ(st->kappa, column.kappa);
    }
    StatePointData bp, dp;
    // The top pressure itself already counts as beyond the table.
    table.SetSaturationProperties_p(table.CricondenbarState.p, &bp, &dp, nullptr);
    EXPECT_EQ(bp.p, column.p);
    EXPECT_EQ(dp.d, column.d);
    table.SetSaturationProperties_p(2 * table.CricondenbarState.p, &bp, &dp, nullptr);
    EXPECT_EQ(bp.p, column.p);
    EXPECT_EQ(dp.T, column.T);
}

TEST(SaturationTable, PressuresBelowTheSecondColumnAreMappedIntoTheFirstInterval) {
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfStateVLE eos("CO2", "", false, 150, &cb);
    FluidTable table(eos);
    table.fill(150);
    const double p0 = table.at(1, 0), p1 = table.at(1, 1), T0 = table.at(0, 0), T1 = table.at(0, 1);
    // Zero, half the first pressure, the first column and a point between the first two columns;
    // the last shows that the mapping also applies inside the first interval.
    for (double p : {0.0, 0.5 * p0, p0, 0.5 * (p0 + p1)}) {
        StatePointData b, d;
        table.SetSaturationProperties_p(p, &b, &d, nullptr);
        // The requested pressure is returned, although the properties belong to the mapped one.
        EXPECT_EQ(b.p, p);
        EXPECT_EQ(d.p, p);
        // p* = p1 + (p1 - p0) (2/pi) atan((pi/2) (p - p1)/(p1 - p0)) lies in (p0, p1).
        const double mapped = p1 + (p1 - p0) * (2 / M_PI) * std::atan((M_PI / 2) * (p - p1) / (p1 - p0));
        // For p = 0 the mapped value can come very close to p0, so rounding needs a little room.
        EXPECT_GT(mapped, p0 - 1e-9 * p0);
        EXPECT_GE(b.T, T0 - 1e-9) << p;
        EXPECT_LE(b.T, T1) << p;
        EXPECT_GE(d.T, T0 - 1e-9) << p;
        EXPECT_LE(d.T, T1) << p;
        EXPECT_GT(b.d, d.d);
    }
    // Slope 1 at the second column: nearly the unmapped values just below it.
    StatePointData below, b1, d1, dummy;
    // At p1 the atan is zero and the mapping returns p1, so the two branches must meet there
    // without a jump in temperature.
    table.SetSaturationProperties_p(p1 * (1 - 1e-9), &below, &dummy, nullptr);
    table.SetSaturationProperties_p(p1, &b1, &d1, nullptr);
    EXPECT_NEAR(below.T, b1.T, 1e-6);
}

TEST(SaturationTable, ReciprocalRowsStoreMissingValuesAsTheirMarkers) {
    MarkerTable table(10);
    struct Case {
        double cp, lambda;
        // A reciprocal below 1e-20, or one of a negative input, is stored as 1e-20 and reads back
        // as 1e20, so an unset -1 does not survive the round trip. There is no upper cap: 1e-21 is
        // stored as 1e21.
        double storedCp, readCp, storedLambda, readLambda;
    } cases[] = {
        {-1, 1e-20, 1e-20, 1e20, 1e20, 1e-20},  // unset cp; no transport model
        {2e20, 0.02, 1e-20, 1e20, 50, 0.02},    // beyond 1e20
        {1e-21, 4, 1e21, 1e-21, 0.25, 4},       // a large reciprocal is kept
        {1000, -1, 1e-3, 1000, 1e-20, 1e20},
    };
    for (const Case& c : cases) {
        StatePointData b, d;
        b.T = d.T = 100;
        b.cp = d.cp = c.cp;
        b.lambda = d.lambda = c.lambda;
        b.kappa = d.kappa = 1e-9;
        b.beta = -0.01;  // beta + 0.01 = 0 is stored as its reciprocal
        d.beta = 2e-3;
        int column = 3;
        table.CopySaturationDataToArray(&column, &b, &d);
        EXPECT_EQ(column, 4);
        EXPECT_DOUBLE_EQ(table.at(11, 3), c.storedCp);
        EXPECT_DOUBLE_EQ(table.at(12, 3), c.storedCp);
        EXPECT_DOUBLE_EQ(table.at(17, 3), c.storedLambda);
        StatePointData rb, rd;
        // Reads the column directly, so the splines need not be prepared again after the
        // overwrite.
        table.SetSaturationProperties(3, &rb, &rd);
        EXPECT_DOUBLE_EQ(rb.cp, c.readCp);
        EXPECT_DOUBLE_EQ(rd.lambda, c.readLambda);
        EXPECT_DOUBLE_EQ(rd.beta, 2e-3);
        EXPECT_DOUBLE_EQ(rb.beta, -0.01);
        EXPECT_EQ(rb.cp0R, -1);  // not part of the table
    }
    // Writing past the last column writes nothing.
    int column = 10;
    StatePointData b, d;
    table.CopySaturationDataToArray(&column, &b, &d);
    // Ten columns have indices 0 to 9, so 10 is the first one outside; the index must not advance
    // either.
    EXPECT_EQ(column, 10);
}

TEST(SaturationTable, NumberOfColumnsTreatedAsTheTop) {
    // Temperature queries: the last three intervals for N = 181 and N = 731;
    // pressure queries: the last two for N = 181, the last three for N = 731.
    struct Case {
        int N;
        int fromTopT, fromTopP;  // interval = index - fromTop
        bool topT, topP;
    } cases[] = {
        {181, 3, 3, true, false}, {181, 4, 2, false, true}, {731, 3, 3, true, true}, {731, 4, 4, false, false},
    };
    for (const Case& c : cases) {
        MarkerTable table(c.N);
        const int last = c.N - 1;
        // For N = 181 and fromTopT = 3 this is 277.5 K, the middle of interval 177, the lowest of
        // the last three; fromTopT = 4 gives 276.5 K, just outside them.
        const double T = 100 + last - c.fromTopT + 0.5;
        StatePointData b, d;
        table.SetSaturationProperties_T(T, &b, &d, nullptr);
        EXPECT_EQ(b.h == MarkerTable::markerH, c.topT) << c.N << " T " << c.fromTopT;
        EXPECT_EQ(d.lambda == MarkerTable::markerLambda, c.topT) << c.N;
        const int k = last - c.fromTopP;
        // The midpoint is taken in the bubble row, so k is the interval of the bubble side only;
        // the dew side falls several columns higher.
        const double p = 0.5 * (table.at(1, k) + table.at(1, k + 1));
        table.SetSaturationProperties_p(p, &b, &d, nullptr);
        EXPECT_EQ(b.h == MarkerTable::markerH, c.topP) << c.N << " p " << c.fromTopP;
        // Pressure queries do not take the conductivity from the one-phase functions even at the
        // top, where the marker would be 0.5. The row is constant, so the interpolated value is
        // exact.
        EXPECT_EQ(b.lambda, 1 / table.reciprocal(0.1));  // from the splines on both ways
    }
}

TEST(SaturationTable, IntervalOfZeroWidthIsReportedAndAnsweredFromItsColumn) {
    MessageCapture capture;
    RefrigerantProperties record(0, nullptr, 1);
    {
        // The first two columns share their temperature; below the table
        // the search ends in that interval.
        MarkerTable table(20);
        // Makes the first interval zero wide, which a spline evaluation would have to divide by.
        // The splines are prepared again since the row has changed.
        table.ArraySaturation[1] = table.ArraySaturation[0];
        table.PrepareSaturationSplines();
        StatePointData b, d;
        table.SetSaturationProperties_T(99, &b, &d, &record);
        // One message per query, although many rows are read in that interval.
        EXPECT_EQ(capture.count("Bad xa input to routine splint"), 1);
        EXPECT_EQ(b.T, 99);
        EXPECT_EQ(d.T, 99);
        EXPECT_EQ(b.p, table.at(1, 0));
        EXPECT_EQ(d.h, table.at(8, 0));
    }
    {
        // The last two dew pressures are equal; a pressure above them ends
        // the dew search in that interval.
        MarkerTable table(20);
        const int N = table.DimArraySaturation, L = table.IndexOfLastEntry;
        // Row 2, columns 18 and 19 of 20: array entries 58 and 59.
        table.ArraySaturation[2 * N + L - 1] = table.ArraySaturation[2 * N + L];
        table.PrepareSaturationSplines();
        capture.clear();
        // Must lie above the last dew pressure yet below the top pressure, or the query would
        // return the top column without a search. Here these are about 1316 and 1462, so p is
        // about 1389.
        const double p = 0.5 * (table.at(2, L) + table.CricondenbarState.p);
        StatePointData b, d;
        table.SetSaturationProperties_p(p, &b, &d, &record);
        EXPECT_EQ(capture.count("Bad xa input to routine splint"), 1);
        EXPECT_EQ(d.p, p);
        EXPECT_EQ(d.T, table.at(0, L - 1));
        EXPECT_EQ(d.d, table.at(6, L - 1));
        // The bubble side searches its own row, where the same pressure falls into interval 16,
        // and is not affected.
        EXPECT_TRUE(std::isfinite(b.d));
        // Without a record the query goes on silently.
        capture.clear();
        table.SetSaturationProperties_p(p, &b, &d, nullptr);
        EXPECT_EQ(capture.count("Bad xa"), 0);
    }
}

TEST(SaturationTable, SearchesKeepAValidHintAndBisectOtherwise) {
    MarkerTable table(50);
    int index = 7;
    // The index is both hint and result: 107.5 K already lies in interval 7, so it is left alone.
    table.SearchSaturationIndex(107.5, &index);
    EXPECT_EQ(index, 7);
    table.SearchSaturationIndex(130.2, &index);
    EXPECT_EQ(index, 30);
    table.SearchSaturationIndex(50, &index);  // below the first entry
    EXPECT_EQ(index, 0);
    table.SearchSaturationIndex(500, &index);  // above the last
    // The result names an interval, not a column: 50 columns have 49 intervals, the last being 48.
    EXPECT_EQ(index, 48);
    index = -3;  // a hint outside the table is not used
    table.SearchSaturationIndex(120, &index);
    // A value equal to a column's entry belongs to the interval that starts there.
    EXPECT_EQ(index, 20);
    // Neighbouring pressures differ by a factor of exp(0.02) = 1.020, so 0.1 % more stays in
    // interval 12.
    const double p = table.at(1, 12) * 1.001;
    index = 0;
    table.SearchBubblePressureIndex(p, &index);
    EXPECT_EQ(index, 12);
    index = 0;
    table.SearchDewPressureIndex(table.at(2, 40), &index);
    EXPECT_EQ(index, 40);
}

TEST(SaturationTable, TableWithoutColumnsAnswersNothing) {
    // One column has no interval to interpolate in. A query then sets only its own argument and
    // leaves the other properties at their unset value of -1.
    MarkerTable table(1);
    EXPECT_FALSE(table.splinesReady());
    StatePointData b, d;
    table.SetSaturationProperties_T(100.5, &b, &d, nullptr);
    EXPECT_EQ(b.T, 100.5);
    EXPECT_EQ(b.p, -1);
    table.SetSaturationProperties_p(1e3, &b, &d, nullptr);
    EXPECT_EQ(d.p, 1e3);
    EXPECT_EQ(d.d, -1);
    // An empty table must pass through the preparation as well, without being marked as ready.
    table.allocateTable(0);
    table.PrepareSaturationSplines();
    EXPECT_FALSE(table.splinesReady());
    // Two columns: one interval, natural ends.
    MarkerTable two(2);
    EXPECT_TRUE(two.splinesReady());
    two.SetSaturationProperties_T(100.5, &b, &d, nullptr);
    EXPECT_EQ(b.h, MarkerTable::markerH);  // the whole table is its top
}

}  // namespace test_saturation_table
