/*
 * Keeps the equilibrium tables of a binary mixture as splines and interpolates in them.
 * installTables takes over a table set, splines the two pure-component curves and each pressure
 * row, and hands the pressure grid to weights_. Afterwards curveTemperature answers for the
 * pure-component curves, while acrossGrid and acrossGridAtFixedArgument evaluate rows at one
 * argument and add them up with the weights. Both sums take the pressure from weights_ alone, so
 * the weights must already stand at the wanted pressure. Row values kept for repeated arguments
 * belong to one table set and are dropped whenever the tables change.
 */
#include "mixture/SplineMixtureSolver.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numerics/Spline1D.h"

namespace Vedur {

namespace {

// End slope value that selects a natural spline end.
constexpr double kNaturalEnd = 1e30;

// Slope dT/dp at knot e of the fit ln p = A - K / (T + B) through the knots
// i0, i0+1, i0+2 of a curve; kNaturalEnd when the fit is degenerate.
double threeKnotSlope(const std::vector<double>& P, const std::vector<double>& T, size_t i0, size_t e) {
    const double P0 = P[i0], P1 = P[i0 + 1], P2 = P[i0 + 2];
    const double T0 = T[i0], T1 = T[i0 + 1], T2 = T[i0 + 2];
    const double L0 = std::log(P0), L1 = std::log(P1), L2 = std::log(P2);
    // Multiplying the fit out gives L*T = A*T - B*L + const with L = ln p. Differences between
    // neighbouring knots remove the constant, and subtracting the two difference quotients removes
    // A, which leaves B.
    const double B = ((L0 * T0 - L1 * T1) / (T0 - T1) - (L1 * T1 - L2 * T2) / (T1 - T2)) /
                     (std::log(P1 / P2) / (T1 - T2) - std::log(P0 / P1) / (T0 - T1));
    const double A = (L0 * (B + T0) - L1 * (B + T1)) / (T0 - T1);
    const double K = (A - L0) * (B + T0);
    const double Pe = P[e];
    // Derivative of T = K / (A - ln p) - B. Knots of equal temperature, or with ln p linear in T,
    // divide by zero above; the result is then not finite and the natural end is chosen.
    const double slope = K / ((A - std::log(Pe)) * (A - std::log(Pe)) * Pe);
    return std::isfinite(slope) ? slope : kNaturalEnd;
}

void curveSpline(const std::vector<double>& P, const std::vector<double>& T, std::vector<double>& T2,
                 bool endSlopes) {
    const int n = static_cast<int>(P.size());
    // The zeros remain when there are fewer than two knots, so T2 matches P in size in every case.
    T2.assign(P.size(), 0.0);
    if (n < 2) return;
    double first = kNaturalEnd, last = kNaturalEnd;
    if (endSlopes && n >= 3) {
        first = threeKnotSlope(P, T, 0, 0);
        last = threeKnotSlope(P, T, P.size() - 3, P.size() - 1);
    }
    NR_spline(P.data(), T.data(), n, first, last, T2.data());
}

}  // namespace

std::vector<double>& MixtureTableData::table(int k) {
    // The order must match enum Table, since k indexes this list directly.
    std::vector<double>* tables[kTableCount] = {&xiL, &xiV, &dL, &dV, &hL, &hV, &sL, &sV, &tauL, &tauV};
    return *tables[k];
}

const std::vector<double>& MixtureTableData::table(int k) const {
    return const_cast<MixtureTableData*>(this)->table(k);
}

int MixtureTableData::axisOf(int k) {
    // Compositions and phase properties are splined over the normalised temperature of their own
    // phase, and that temperature over the composition. The default covers the four vapour tables
    // XI_V, D_V, H_V and S_V.
    switch (k) {
        case TAU_L:
            return XI_L;
        case TAU_V:
            return XI_V;
        case XI_L:
        case D_L:
        case H_L:
        case S_L:
            return TAU_L;
        default:
            return TAU_V;
    }
}

SplineMixtureSolver::SplineMixtureSolver(std::string fullMediumName, const char** libraryNames,
                                         const char** mediumNames, const char** optionTexts, const double* xi,
                                         int ncCaller, int ncIn, int fixedComposition)
    : FluidSolver(std::move(fullMediumName), libraryNames, mediumNames, optionTexts, xi, ncCaller, ncIn,
                  fixedComposition),
      SolverCallHooks(this) {
    if (optionTexts && optionTexts[0]) firstComponentOptions_ = optionTexts[0];
}

SplineMixtureSolver::~SplineMixtureSolver() = default;

void SplineMixtureSolver::allocateComponentArrays(int n) {
    // At least one entry is allocated, so element 0 exists even for n = 0.
    const size_t count = static_cast<size_t>(std::max(n, 1));
    double** arrays[4] = {&componentPressures, &componentTemperatures, &pT, &TT};
    for (double** a : arrays) {
        delete[] *a;
        *a = new double[count];
        // -1 marks a value not yet supplied; curveTemperature accepts only a positive critical
        // pressure and otherwise uses the last knot.
        std::fill(*a, *a + count, -1.0);
    }
}

void SplineMixtureSolver::releaseComponentArrays() {
    // Setting the pointers to null allows a repeated release or a later allocateComponentArrays,
    // which deletes the old arrays first.
    double** arrays[4] = {&componentPressures, &componentTemperatures, &pT, &TT};
    for (double** a : arrays) {
        delete[] *a;
        *a = nullptr;
    }
}

// ---------------------------------------------------------------- base versions of the added operations

void SplineMixtureSolver::getOuterBounds(double* pMin, double* pMax, double* TMin, double* TMax, double* xiMin,
                                         double* xiMax) {
    double v[6] = {-1, -1, -1, -1, -1, -1};
    if (hasTables()) {
        v[0] = pGrid.front();
        v[1] = pGrid.back();
        // The lower bound is the colder curve at the lowest grid pressure, the upper bound the
        // hotter curve at the highest one.
        v[2] = std::fmin(TSatMin_p(v[0]), TSatMax_p(v[0]));
        v[3] = std::fmax(TSatMin_p(v[1]), TSatMax_p(v[1]));
        v[4] = 0;
        v[5] = 1;
    }
    double* out[6] = {pMin, pMax, TMin, TMax, xiMin, xiMax};
    for (int i = 0; i < 6; ++i)
        if (out[i]) *out[i] = v[i];
}

void SplineMixtureSolver::bubblePoint_pxi(double, const double*, double*, double*, double*, double*, double*,
                                          double*, double*, double*, RefrigerantProperties*) {
    // The outputs stay untouched; the flag is the only trace that no override supplied a result.
    baseOperationCalled_ = true;
}

void SplineMixtureSolver::xiBubbleMinMax_p(double, double* xiMin, double* xiMax, RefrigerantProperties*) {
    if (xiMin) *xiMin = 0;
    if (xiMax) *xiMax = 1;
}

void SplineMixtureSolver::Tsat_pn(double, int, double*) { baseOperationCalled_ = true; }

// ---------------------------------------------------------------- curves and bounds

double SplineMixtureSolver::curveTemperature(const std::vector<double>& P, const std::vector<double>& T,
                                             const std::vector<double>& T2, int component, double p,
                                             double* slope) const {
    if (slope) *slope = -1;
    // Written as !(p > 0) so that NaN is refused too; slope already holds -1 at this point.
    if (P.empty() || !(p > 0) || !std::isfinite(p)) return -1;
    const int n = static_cast<int>(P.size());
    // The curve ends at the component's critical pressure; without that
    // value its last knot stands in.
    double pcn = P.back();
    if (componentPressures && component >= 0 && component < nc) {
        const double given = componentPressures[component];
        if (given > 0 && std::isfinite(given)) pcn = given;
    }
    double value, dTdp;
    if (p < pcn) {
        if (!slope) {
            NR_splint(P.data(), T.data(), T2.data(), n, p, &value);
            return value;
        }
        NR_splint_1st(P.data(), T.data(), T2.data(), n, p, &value, slope);
        return value;
    }
    double Tc;
    NR_splint_1st(P.data(), T.data(), T2.data(), n, pcn, &Tc, &dTdp);
    // Above pcn, T = Tc + dTdp * pcn * ln(p / pcn), so value and slope both join the spline at
    // pcn. With pcn = 4e6 Pa and dTdp = 1e-5 K/Pa, p = 8e6 Pa lies 40 * ln 2 = 27.7 K above Tc,
    // with slope 5e-6 K/Pa.
    if (slope) *slope = dTdp * pcn / p;
    return Tc + dTdp * pcn * std::log(p / pcn);
}

double SplineMixtureSolver::curveSlope(bool upper, double p) const {
    double slope;
    if (upper)
        curveTemperature(satMaxP, satMaxT, satMaxT2, satMaxComponent, p, &slope);
    else
        curveTemperature(satMinP, satMinT, satMinT2, satMinComponent, p, &slope);
    return slope;
}

double SplineMixtureSolver::TSatMax_p(double p) {
    return curveTemperature(satMaxP, satMaxT, satMaxT2, satMaxComponent, p);
}

double SplineMixtureSolver::TSatMin_p(double p) {
    return curveTemperature(satMinP, satMinT, satMinT2, satMinComponent, p);
}

bool SplineMixtureSolver::tablePressureRange(double* first, double* last) const {
    if (!hasTables()) return false;
    if (first) *first = pGrid.front();
    if (last) *last = pGrid.back();
    return true;
}

// ---------------------------------------------------------------- splines of the tables

void SplineMixtureSolver::buildCurveSplines(bool endSlopes) {
    curveSpline(satMaxP, satMaxT, satMaxT2, endSlopes);
    curveSpline(satMinP, satMinT, satMinT2, endSlopes);
}

void SplineMixtureSolver::clearTables() {
    static_cast<MixtureTableData&>(*this) = MixtureTableData();
    // The second derivatives are members of the solver, not of MixtureTableData, so the assignment
    // above does not reach them.
    satMaxT2.clear();
    satMinT2.clear();
    for (std::vector<double>& s : second_) s.clear();
    weights_.setGrid(nullptr, 0);
    forgetFixedArgumentRows();
}

void SplineMixtureSolver::installTables(MixtureTableData&& data, bool endSlopes) {
    // The move comes first because all later steps read the members, not data.
    static_cast<MixtureTableData&>(*this) = std::move(data);
    buildCurveSplines(endSlopes);
    const size_t cells = static_cast<size_t>(nP) * static_cast<size_t>(nXi);
    for (int k = 0; k < kTableCount; ++k) {
        std::vector<double>& y2 = second_[k];
        // Entries beyond a row's rowCount keep this zero, like the padding of the tables
        // themselves.
        y2.assign(cells, 0.0);
        const std::vector<double>& axis = table(axisOf(k));
        const std::vector<double>& values = table(k);
        for (int i = 0; i < nP; ++i) {
            // Offset of row i in the flat arrays: with nXi = 21, row 2 starts at entry 42.
            const size_t row = static_cast<size_t>(i) * static_cast<size_t>(nXi);
            NR_spline(axis.data() + row, values.data() + row, rowCount[static_cast<size_t>(i)], kNaturalEnd,
                      kNaturalEnd, y2.data() + row);
        }
    }
    weights_.setGrid(pGrid.data(), nP);
    // The pressure range of the tables: beyond it the saturation curves and
    // tables are extrapolated.
    if (nP > 1 && pGrid.front() > 0 && pGrid.back() > pGrid.front()) {
        range.pmin = pGrid.front();
        range.pmax = pGrid.back();
        range.consequence = "the saturation tables are extrapolated";
    }
    forgetFixedArgumentRows();
}

void SplineMixtureSolver::forgetFixedArgumentRows() {
    for (FixedArgumentRows& r : fixedRows_) {
        // No table has index -1, so a lookup can't match the entry, whatever t it still holds.
        r.k = -1;
        r.values.clear();
        r.known.clear();
    }
}

namespace {

// The interval NR_interval gives, tried first at guess and its neighbours
// (rows of neighbouring pressures place t in about the same interval).
int intervalNear(const double* x, int n, double t, int guess) {
    const bool ascending = x[1] > x[0];
    // A starting guess of -1 leaves only interval 0 to try before the full search.
    for (int k : {guess, guess + 1, guess - 1}) {
        if (k < 0 || k > n - 2) continue;
        // Interior intervals only: outside the knots the search decides.
        const bool inside = ascending ? x[k] <= t && t < x[k + 1] : x[k] > t && t >= x[k + 1];
        if (inside) return k;
    }
    return NR_interval(x, n, t);
}

// One row of count tables (starting at offset row; its axis x has n points)
// at t: the values f[m] and, when ft is given, their d/dt. Returns the
// interval of t in the row, the guess for the next row (a row of fewer than
// two points passes guess on).
int rowValuesAt(const double* x, int n, const double* const* tables, const double* const* seconds, size_t row,
                int count, double t, int guess, double* f, double* ft) {
    // A single point has no interval, and intervalNear would read x[1].
    if (n < 2) {
        for (int m = 0; m < count; ++m) {
            double value, slope;
            NR_splint_1st(x, tables[m] + row, seconds[m] + row, n, t, &value, &slope);
            f[m] = value;
            if (ft) ft[m] = slope;
        }
        return guess;
    }
    // The cubic of the interval as weights of its two values and two
    // second derivatives, shared by the tables.
    const int k = intervalNear(x, n, t, guess);
    // a and b sum to 1 also on a descending axis, where h is negative. For knots 0.2 and 0.4 and t
    // = 0.25, a = 0.75, b = 0.25, ca = -0.0021875 and cb = -0.0015625.
    const double h = x[k + 1] - x[k], a = (x[k + 1] - t) / h, b = (t - x[k]) / h;
    const double ca = (a * a * a - a) * h * h / 6.0, cb = (b * b * b - b) * h * h / 6.0;
    // Derivatives of ca and cb with respect to t, using da/dt = -1/h and db/dt = 1/h.
    const double sa = -(3.0 * a * a - 1.0) * h / 6.0, sb = (3.0 * b * b - 1.0) * h / 6.0;
    for (int m = 0; m < count; ++m) {
        // x already points at the row, whereas tables and seconds start at the whole table and
        // still need the offset.
        const double* y = tables[m] + row + k;
        const double* y2 = seconds[m] + row + k;
        f[m] = a * y[0] + b * y[1] + ca * y2[0] + cb * y2[1];
        if (ft) ft[m] = (y[1] - y[0]) / h + sa * y2[0] + sb * y2[1];
    }
    return k;
}

}  // namespace

void SplineMixtureSolver::acrossGrid(const int* ks, int count, double t, double* values, double* dp,
                                     double* dt) const {
    // The axis of ks[0] serves for all, so every table in ks must share it, and count must not
    // exceed kTableCount.
    const double* axis = table(axisOf(ks[0])).data();
    const double* tables[kTableCount];
    const double* seconds[kTableCount];
    for (int m = 0; m < count; ++m) {
        tables[m] = table(ks[m]).data();
        seconds[m] = second_[ks[m]].data();
        values[m] = 0;
        if (dp) dp[m] = 0;
        if (dt) dt[m] = 0;
    }
    int guess = -1;
    double f[kTableCount], ft[kTableCount];
    for (int j = weights_.first(); j <= weights_.last(); ++j) {
        const size_t row = static_cast<size_t>(j) * static_cast<size_t>(nXi);
        const int n = rowCount[static_cast<size_t>(j)];
        const double w = weights_.value(j), wp = weights_.slope(j);
        guess = rowValuesAt(axis + row, n, tables, seconds, row, count, t, guess, f, dt ? ft : nullptr);
        for (int m = 0; m < count; ++m) {
            values[m] += w * f[m];
            // t is held constant, so the pressure dependence lies in the weights alone and their
            // slopes give d/dp.
            if (dp) dp[m] += wp * f[m];
            if (dt) dt[m] += w * ft[m];
        }
    }
}

double SplineMixtureSolver::acrossGridAtFixedArgument(int k, double t) {
    FixedArgumentRows* rows = nullptr;
    for (FixedArgumentRows& r : fixedRows_)
        if (r.k == k && r.t == t) rows = &r;
    if (!rows) {
        // The slots are reused in turn, and a hit does not renew an entry: with four slots, the
        // fifth new pair of k and t overwrites the first.
        rows = &fixedRows_[static_cast<size_t>(nextFixedRows_)];
        nextFixedRows_ = (nextFixedRows_ + 1) % static_cast<int>(fixedRows_.size());
        rows->k = k;
        rows->t = t;
        rows->values.assign(static_cast<size_t>(nP), 0.0);
        rows->known.assign(static_cast<size_t>(nP), 0);
    }
    const double* axis = table(axisOf(k)).data();
    const double* tables[1] = {table(k).data()};
    const double* seconds[1] = {second_[k].data()};
    double value = 0;
    int guess = -1;
    for (int j = weights_.first(); j <= weights_.last(); ++j) {
        const size_t i = static_cast<size_t>(j);
        // Rows are computed only when the weights first reach them, so a later pressure nearby
        // costs little more than the weighted sum.
        if (!rows->known[i]) {
            const size_t row = i * static_cast<size_t>(nXi);
            guess = rowValuesAt(axis + row, rowCount[i], tables, seconds, row, 1, t, guess, &rows->values[i],
                                nullptr);
            rows->known[i] = 1;
        }
        value += weights_.value(j) * rows->values[i];
    }
    return value;
}

}  // namespace Vedur
