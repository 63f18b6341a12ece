/*
 * Keeps saturation states in a table, one column per state and one row per property, and answers
 * queries by temperature or by pressure from splines over it. The table is filled by copyTable, or
 * by allocateTable and then CopySaturationDataToArray column by column. PrepareSaturationSplines
 * must run after that, because the queries read the second derivatives it fits. A query bisects
 * for its interval and evaluates the splines there; close to the top column the density follows a
 * power law instead, and the caloric values come from the fluid at that density.
 */
#include "helmholtz/SplineInterpolationForSaturationProperties.h"

#include <algorithm>
#include <cmath>

#include "framework/RefrigerantProperties.h"
#include "numerics/Spline1D.h"

namespace Vedur {

namespace {

// End slope that selects a natural spline end.
constexpr double kNaturalEnd = 1e30;
constexpr double kPi = 3.14159265358979323846;

// Rows of the table; the dew row of a property follows its bubble row.
enum Row : int {
    ROW_T = 0,
    ROW_P = 1,
    ROW_DPDT = 3,
    ROW_D = 5,
    ROW_H = 7,
    ROW_S = 9,
    // The cp, kappa, beta and lambda rows hold reciprocals: cp and kappa grow without bound
    // towards a critical point, while their reciprocals fall to zero and can be splined.
    ROW_CP = 11,
    ROW_KAPPA = 13,
    ROW_BETA = 15,
    ROW_LAMBDA = 17,
    ROW_ETA = 19,
};

// Enthalpy slope along the saturation line from the one-phase values and the
// density slope: (dh/dT)_d / (dp/dT) + (dh/dd)_T dd/dp.
double enthalpySlope(const StatePointData& st) {
    // Follows from dh = cp dT + (1 - T beta)/d dp with (dp/dT)_d = beta/kappa and (dp/dd)_T = 1/(d
    // kappa). T, d, dpdT, dddp, cp, beta and kappa must be set in st beforehand.
    const double a = 1 - st.T * st.beta;
    return (st.cp + a * st.beta / (st.d * st.kappa)) / st.dpdT + a / (st.d * st.d * st.kappa) * st.dddp;
}

}  // namespace

SplineInterpolationForSaturationProperties::SplineInterpolationForSaturationProperties(double upperTemperature,
                                                                                       double lowestTemperature,
                                                                                       double criticalPointDensity,
                                                                                       double criticalPointPressure)
    : CriticalPointDensity(criticalPointDensity),
      LowestTemperature(lowestTemperature),
      CriticalPointPressure(criticalPointPressure) {
    // Only the temperature of the upper point is known here; TableSaturationProperties computes
    // its other values.
    CricondenthermState.T = upperTemperature;
}

SplineInterpolationForSaturationProperties::~SplineInterpolationForSaturationProperties() = default;

// The zeroed array replaces the old one, so pointers into the old one end here; rebuildTable
// copies its values out first. A negative N counts as 0 and gives a null ArraySaturation. Second
// derivatives are not touched, so the splines must be prepared again once the columns are filled.
double* SplineInterpolationForSaturationProperties::allocateTable(int N) {
    ownedArray_.assign(static_cast<size_t>(AllocatedRows) * static_cast<size_t>(std::max(N, 0)), 0.0);
    ArraySaturation = ownedArray_.empty() ? nullptr : ownedArray_.data();
    OwnsArraySaturation = true;
    DimArraySaturation = std::max(N, 0);
    return ArraySaturation;
}

void SplineInterpolationForSaturationProperties::copyTable(const double* data, int N) {
    allocateTable(N);
    // The data must lie row after row with N values each, the layout CopySaturationDataToArray
    // writes.
    if (ArraySaturation) std::copy(data, data + static_cast<size_t>(NumberOfRows) * N, ArraySaturation);
}

// ---------------------------------------------------------------- columns

void SplineInterpolationForSaturationProperties::SetSaturationProperties(int column, StatePointData* bubble,
                                                                         StatePointData* dew) const {
    // A column out of range leaves the states as they were, and a null pointer skips its side. The
    // slopes dddp and dhdp are not in the table and are not set here.
    if (!ArraySaturation || column < 0 || column >= DimArraySaturation) return;
    StatePointData* states[2] = {bubble, dew};
    for (int side = 0; side < 2; ++side) {
        StatePointData* st = states[side];
        if (!st) continue;
        st->T = at(ROW_T, column);
        st->p = at(ROW_P + side, column);
        st->dpdT = at(ROW_DPDT + side, column);
        st->d = at(ROW_D + side, column);
        st->h = at(ROW_H + side, column);
        st->s = at(ROW_S + side, column);
        st->cp = 1 / at(ROW_CP + side, column);
        st->kappa = 1 / at(ROW_KAPPA + side, column);
        // Undoes the shift applied before the reciprocal was stored: 100 reads back as 0.01 - 0.01
        // = 0. Without the shift a beta of zero would have no finite reciprocal.
        st->beta = 1 / at(ROW_BETA + side, column) - 0.01;
        st->lambda = 1 / at(ROW_LAMBDA + side, column);
        st->eta = at(ROW_ETA + side, column);
    }
}

void SplineInterpolationForSaturationProperties::CopySaturationDataToArray(int* column, const StatePointData* bubble,
                                                                           const StatePointData* dew) {
    const int i = *column;
    // A column that does not fit is dropped and the counter stays put. It advances only after a
    // complete write, so the table builders can use it as the number of stored columns.
    if (!ArraySaturation || i < 0 || i >= DimArraySaturation) return;
    const int N = DimArraySaturation;
    double* a = ArraySaturation;
    // Both sides share the temperature of the column, so that of the dew state is ignored.
    a[ROW_T * N + i] = bubble->T;
    const StatePointData* states[2] = {bubble, dew};
    for (int side = 0; side < 2; ++side) {
        const StatePointData& st = *states[side];
        a[(ROW_P + side) * N + i] = st.p;
        a[(ROW_DPDT + side) * N + i] = st.dpdT;
        a[(ROW_D + side) * N + i] = st.d;
        a[(ROW_H + side) * N + i] = st.h;
        a[(ROW_S + side) * N + i] = st.s;
        a[(ROW_CP + side) * N + i] = reciprocal(st.cp);
        a[(ROW_KAPPA + side) * N + i] = reciprocal(st.kappa);
        a[(ROW_BETA + side) * N + i] = reciprocal(st.beta + 0.01);
        a[(ROW_LAMBDA + side) * N + i] = reciprocal(st.lambda);
        a[(ROW_ETA + side) * N + i] = st.eta;
    }
    *column = i + 1;
}

// ---------------------------------------------------------------- searches

int SplineInterpolationForSaturationProperties::bisect(int row, int last, double x) const {
    // The row must rise from column 0 to last. The result is at most last - 1, so column lo + 1
    // exists when last is at least 1; x below the row gives 0 and x above it gives last - 1. With
    // 10, 20, 30, 40, 50 and x = 35, lo goes to 2, hi to 3, and 2 is returned.
    int lo = 0, hi = last;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (x >= at(row, mid))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

void SplineInterpolationForSaturationProperties::SearchSaturationIndex(double T, int* index) const {
    // The incoming index is a hint: if its interval still holds T it is kept, which spares
    // neighbouring queries the bisection.
    const int i = *index, last = IndexOfCricondentherm;
    if (i >= 0 && i < last && at(ROW_T, i) <= T && T <= at(ROW_T, i + 1)) return;
    *index = bisect(ROW_T, last, T);
}

void SplineInterpolationForSaturationProperties::SearchBubblePressureIndex(double p, int* index) const {
    // The search ends at the column of the highest bubble pressure, beyond which the row no longer
    // rises.
    const int i = *index, last = IndexOfCricondenbar;
    if (i >= 0 && i < last && at(ROW_P, i) <= p && p <= at(ROW_P, i + 1)) return;
    *index = bisect(ROW_P, last, p);
}

void SplineInterpolationForSaturationProperties::SearchDewPressureIndex(double p, int* index) const {
    // The dew pressure is searched to the last column, since the mirrored branch of rebuildTable
    // carries it on up to the highest bubble pressure.
    const int i = *index, last = IndexOfLastEntry;
    if (i >= 0 && i < last && at(ROW_P + 1, i) <= p && p <= at(ROW_P + 1, i + 1)) return;
    *index = bisect(ROW_P + 1, last, p);
}

// ---------------------------------------------------------------- splines

void SplineInterpolationForSaturationProperties::fitAll(int knots, int last, std::vector<double>& y2,
                                                        bool naturalFallback) {
    const int N = DimArraySaturation;
    // Row k of y2 belongs to row k of the table. The row of the knots is skipped, so its second
    // derivatives stay zero.
    const double* x = ArraySaturation + knots * N;
    for (int k = 0; k < NumberOfRows; ++k) {
        if (k == knots) continue;
        const double* y = ArraySaturation + k * N;
        // Two knots give a single chord, so both ends stay natural and the spline is a straight
        // line.
        double ypn = kNaturalEnd;
        if (last >= 2) {
            // Slope at the last knot extrapolated from the last two chords.
            const int n = last;
            const double s1 = (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]);
            const double s2 = (y[n] - y[n - 1]) / (x[n] - x[n - 1]);
            if (!(naturalFallback && (s2 == s1 || x[n] == x[n - 2]))) {
                ypn = s1 + (s2 - s1) * (1 + 4 * (x[n - 1] - x[n]) / (x[n - 2] - x[n]));
                // Coincident knots can make the slope infinite or NaN, which would spread through
                // the second derivatives of the row.
                if (!std::isfinite(ypn)) ypn = kNaturalEnd;
            }
        }
        NR_spline(x, y, last + 1, kNaturalEnd, ypn, y2.data() + k * N);
    }
}

void SplineInterpolationForSaturationProperties::PrepareSaturationSplines() {
    // Cleared before the checks, so that an early return leaves no fit of an earlier table behind.
    SecondDerivativesT.clear();
    SecondDerivativesBubblePressure.clear();
    SecondDerivativesDewPressure.clear();
    // A table needs two columns for a spline; with fewer (nothing could be
    // computed) it stays without splines and the queries answer nothing.
    if (!ArraySaturation || DimArraySaturation < 2) return;
    const int N = DimArraySaturation;
    // Two columns form one interval, so each range has to end at column 1.
    if (N == 2) IndexOfCricondenbar = IndexOfCricondentherm = IndexOfLastEntry = 1;
    // Each of these is the last knot of a fit and needs at least one column before it.
    for (int index : {IndexOfCricondenbar, IndexOfCricondentherm, IndexOfLastEntry})
        if (index < 1 || index >= N) return;
    if (IndexOfTriplePoint < 0 || IndexOfTriplePoint >= N) return;
    const size_t size = static_cast<size_t>(AllocatedRows) * N;
    SecondDerivativesT.assign(size, 0.0);
    SecondDerivativesBubblePressure.assign(size, 0.0);
    SecondDerivativesDewPressure.assign(size, 0.0);
    // Each fit stops where its knots stop rising: temperature at the cricondentherm, bubble
    // pressure at the cricondenbar, dew pressure at the last column.
    fitAll(ROW_T, IndexOfCricondentherm, SecondDerivativesT, true);
    fitAll(ROW_P, IndexOfCricondenbar, SecondDerivativesBubblePressure, true);
    fitAll(ROW_P + 1, IndexOfLastEntry, SecondDerivativesDewPressure, false);
    // Columns of the extension lie before this index, so this is not necessarily the lowest
    // pressure in the table.
    TriplePointPressure = at(ROW_P, IndexOfTriplePoint);
    MaximumDensity = 1.2 * at(ROW_D, IndexOfTriplePoint);
}

void SplineInterpolationForSaturationProperties::splineAt(int knots, int row, const std::vector<double>& y2, int k,
                                                          double x, double* f, double* fx) const {
    // y2 must come from the fit over the same knots row, and k is the left column of the interval.
    const int N = DimArraySaturation;
    NR_splint_index_1st(ArraySaturation + knots * N, ArraySaturation + row * N, y2.data() + row * N, k, x, f, fx);
}

void SplineInterpolationForSaturationProperties::reportBadInterval(RefrigerantProperties* properties) const {
    if (properties)
        properties->error_Class("SplineInterpolationForSaturationProperties::splint", "Bad xa input to routine splint");
}

// ---------------------------------------------------------------- queries

void SplineInterpolationForSaturationProperties::SetSaturationProperties_T(double T, StatePointData* bubble,
                                                                           StatePointData* dew,
                                                                           RefrigerantProperties* properties) {
    // Set first, so that without splines the states still carry the requested T and nothing else
    // changes.
    bubble->T = dew->T = T;
    if (!splinesReady()) return;
    if (T > CricondenthermState.T) {
        // Both states take the bubble side of the top column.
        SetSaturationProperties(IndexOfCricondenbar, bubble, nullptr);
        // The temperature of the column replaces the requested T here, unlike in the zero-width
        // case below.
        SetSaturationProperties(IndexOfCricondenbar, dew, nullptr);
        return;
    }
    const int N = DimArraySaturation;
    const int c = IndexOfCricondentherm;
    const int k = bisect(ROW_T, c, T);
    // A spline cannot be evaluated over an interval of zero width, so the stored column k is
    // returned with the requested T.
    if (at(ROW_T, k + 1) - at(ROW_T, k) == 0) {
        reportBadInterval(properties);
        SetSaturationProperties(k, bubble, dew);
        bubble->T = dew->T = T;
        return;
    }
    // Number of intervals below the top that use the power law: 5 for N = 1000, and 3 for N = 400,
    // where N / 200 is only 2.
    const int nc = std::max(N / 200, 3);
    const std::vector<double>& y2 = SecondDerivativesT;
    StatePointData* states[2] = {bubble, dew};
    if (k < c - nc) {
        for (int side = 0; side < 2; ++side) {
            StatePointData& st = *states[side];
            double dddT, dhdT;
            splineAt(ROW_T, ROW_P + side, y2, k, T, &st.p, &st.dpdT);
            splineAt(ROW_T, ROW_D + side, y2, k, T, &st.d, &dddT);
            splineAt(ROW_T, ROW_H + side, y2, k, T, &st.h, &dhdT);
            splinedCaloricValues(ROW_T, side, y2, k, T, st);
            splinedTransportValues(ROW_T, side, y2, k, T, st);
            // Slopes along the saturation line, by the chain rule from the slopes in T.
            st.dddp = dddT / st.dpdT;
            st.dhdp = dhdT / st.dpdT;
        }
        return;
    }
    // Near the top: the densities follow a power law towards the last
    // column, the other values come from the fluid at that density.
    const int m = std::max(c - nc, 0);
    const double Tc = at(ROW_T, c), Tm = at(ROW_T, m);
    // Runs from 1 at column m to 0 at the top column, so the density meets the table at both ends.
    const double theta = (Tc - T) / (Tc - Tm);
    for (int side = 0; side < 2; ++side) {
        StatePointData& st = *states[side];
        splineAt(ROW_T, ROW_P + side, y2, k, T, &st.p, &st.dpdT);
        const double dc = at(ROW_D + side, c), dm = at(ROW_D + side, m);
        double value, sigma;
        splineAt(ROW_T, ROW_D + side, y2, m, Tm, &value, &sigma);
        // This exponent gives the power law the spline's slope at column m, so the two parts join
        // smoothly. With dm = 600, dc = 500, Tc - Tm = 2 and sigma = -20, e = 20 * 2 / 100 = 0.4,
        // and halfway up d = 500 + 100 * 0.5^0.4, about 575.8.
        const double e = std::fabs(sigma) * (Tc - Tm) / (side == 0 ? dm - dc : dc - dm);
        st.d = dc + (dm - dc) * std::pow(theta, e);
        const double dddT = e * (dc - dm) * std::pow(theta, e - 1) / (Tc - Tm);
        st.dddp = dddT / st.dpdT;
        // The splined pressure is kept; the one the fluid gives at this density is dropped.
        double pUnused;
        getOnePhaseState_dT(st.d, T, &pUnused, &st.h, &st.s, &st.cp, &st.beta, &st.kappa);
        // Must follow the fluid call and the line for dddp, whose results it uses.
        st.dhdp = enthalpySlope(st);
        getOnePhaseTransportProperties_dT(st.d, T, &st);
    }
}

void SplineInterpolationForSaturationProperties::SetSaturationProperties_p(double p, StatePointData* bubble,
                                                                           StatePointData* dew,
                                                                           RefrigerantProperties* properties) {
    bubble->p = dew->p = p;
    if (!splinesReady()) return;
    const int N = DimArraySaturation;
    const int nc = std::max(N / 200, 2);
    const int ccb = IndexOfCricondenbar, L = IndexOfLastEntry;
    // Both states take the bubble side of the cricondenbar column, including its pressure instead
    // of p.
    if (p >= CricondenbarState.p) {
        SetSaturationProperties(ccb, bubble, nullptr);
        SetSaturationProperties(ccb, dew, nullptr);
        return;
    }
    // Below the second column the pressure is mapped into the first interval
    // (slope 1 at the second column), so that p -> 0 stays inside the table.
    const double p0 = at(ROW_P, 0), p1 = at(ROW_P, 1);
    // With p0 = 1 and p1 = 2, p = 0 maps to about 1.196, and no p, however low, gets below p0.
    // Pressures between p0 and p1 are shifted too: p = 1 maps to about 1.361. The states keep p
    // itself while their other values belong to ps.
    const double ps = p < p1 ? p1 + (p1 - p0) * (2 / kPi) * std::atan((kPi / 2) * (p - p1) / (p1 - p0)) : p;

    // Bubble side, splines over the bubble pressure.
    const int k = bisect(ROW_P, ccb, ps);
    if (at(ROW_P, k + 1) - at(ROW_P, k) == 0) {
        reportBadInterval(properties);
        SetSaturationProperties(k, bubble, nullptr);
        bubble->p = p;
    } else {
        pressureQuerySide(0, k, ccb, nc, ps, CricondenbarState.p, CricondenbarState.d, *bubble);
    }

    // Dew side, splines over the dew pressure, up to the last column.
    const int P = ROW_P + 1;
    // The bubble interval is tried first, since the dew pressure often lies in the same one; kd <
    // L keeps column kd + 1 inside the table.
    int kd = k;
    if (!(kd < L && at(P, kd) <= ps && ps <= at(P, kd + 1))) kd = bisect(P, L, ps);
    if (at(P, kd + 1) - at(P, kd) == 0) {
        reportBadInterval(properties);
        SetSaturationProperties(kd, nullptr, dew);
        dew->p = p;
        return;
    }
    // The dew branch runs on to column L, so its end values come from there and not from
    // CricondenbarState.
    pressureQuerySide(1, kd, L, nc, ps, at(P, L), at(ROW_D + 1, L), *dew);
}

void SplineInterpolationForSaturationProperties::splinedCaloricValues(int knots, int side, const std::vector<double>& y2,
                                                                      int k, double x, StatePointData& st) const {
    double v;
    // The splines run over the stored reciprocals, and each value is inverted only after
    // interpolation.
    splineAt(knots, ROW_S + side, y2, k, x, &st.s);
    splineAt(knots, ROW_CP + side, y2, k, x, &v);
    st.cp = 1 / v;
    splineAt(knots, ROW_KAPPA + side, y2, k, x, &v);
    st.kappa = 1 / v;
    splineAt(knots, ROW_BETA + side, y2, k, x, &v);
    st.beta = 1 / v - 0.01;
}

void SplineInterpolationForSaturationProperties::splinedTransportValues(int knots, int side,
                                                                        const std::vector<double>& y2, int k, double x,
                                                                        StatePointData& st) const {
    double v;
    splineAt(knots, ROW_LAMBDA + side, y2, k, x, &v);
    st.lambda = 1 / v;
    // Viscosity is stored as it is, so it needs no inversion.
    splineAt(knots, ROW_ETA + side, y2, k, x, &st.eta);
}

void SplineInterpolationForSaturationProperties::pressureQuerySide(int side, int k, int last, int nc, double ps,
                                                                   double pTop, double dTop, StatePointData& st) {
    const int knots = ROW_P + side;
    const std::vector<double>& y2 = side == 0 ? SecondDerivativesBubblePressure : SecondDerivativesDewPressure;
    // Same split as in the temperature query, with the pressure as variable and the end column of
    // this side.
    if (k < last - nc) {
        splineAt(knots, ROW_T, y2, k, ps, &st.T);
        splineAt(knots, ROW_DPDT + side, y2, k, ps, &st.dpdT);
        splineAt(knots, ROW_D + side, y2, k, ps, &st.d, &st.dddp);
        splineAt(knots, ROW_H + side, y2, k, ps, &st.h, &st.dhdp);
        splinedCaloricValues(knots, side, y2, k, ps, st);
    } else {
        // Near the end column the density follows a power law in the
        // pressure; the other values come from the fluid at that density.
        double dTdp;
        splineAt(knots, ROW_T, y2, k, ps, &st.T, &dTdp);
        // Taken from the slope of the temperature spline, not from the stored slope row, so that T
        // and dpdT agree.
        st.dpdT = 1 / dTdp;
        const int m = std::max(last - nc, 0);
        const double pm = at(knots, m), dm = at(ROW_D + side, m);
        double value, sigma;
        splineAt(knots, ROW_D + side, y2, m, pm, &value, &sigma);
        const double theta = (pTop - ps) / (pTop - pm);
        // Matches the slope of the density spline at column m, as in the temperature query. The
        // divisor is positive when the bubble density falls and the dew density rises towards the
        // end column.
        const double e = std::fabs(sigma) * (pTop - pm) / (side == 0 ? dm - dTop : dTop - dm);
        st.d = dTop + (dm - dTop) * std::pow(theta, e);
        st.dddp = e * (dTop - dm) * std::pow(theta, e - 1) / (pTop - pm);
        double pUnused;
        getOnePhaseState_dT(st.d, st.T, &pUnused, &st.h, &st.s, &st.cp, &st.beta, &st.kappa);
        st.dhdp = enthalpySlope(st);
    }
    // Transport values come from the splines in both branches, whereas the temperature query asks
    // the fluid for them near the top.
    splinedTransportValues(knots, side, y2, k, ps, st);
}

}  // namespace Vedur
