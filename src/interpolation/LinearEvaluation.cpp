// Evaluation of a linear table medium: pressure limitation and row lookup,
// the closed-form triangle search in a sheared table, triangle
// interpolation, single-phase states for (p,h), (p,s) and (p,T), the bubble
// and dew getters, saturation blocks and transport properties. Nothing here
// allocates, calls another medium or takes a lock; the only shared value
// written is the row hint cachedRow.
#include <algorithm>
#include <cmath>
#include <limits>

#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/TableMediumShared.h"
#include "numerics/Spline1D.h"

namespace Vedur {

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// floor of x as an int, clamped while still a double (NaN gives the low end).
int floorToInt(double x) {
    if (!(x > -1e9)) return -1000000000;
    if (x > 1e9) return 1000000000;
    return static_cast<int>(std::floor(x));
}

// Smooth limitation of x beyond limit: slope 1 at the limit, never reaching
// limit + D (D may be negative).
double softLimit(double x, double limit, double D) { return limit + D * std::atan((x - limit) / D * kHalfPi) / kHalfPi; }

}  // namespace

double limitBeyondLastNode(double x, double o, double a, int m) { return softLimit(x, m * a + o, a); }


namespace {

// A strip the triangle search does not enter: no step, rows running in
// opposite directions, an origin or step not finite, or fewer than two
// columns.
bool degenerateStrip(double oL, double aL, double oU, double aU, int m) {
    return !(aL != 0) || !(aU != 0) || (aL > 0) != (aU > 0) || !std::isfinite(oL) || !std::isfinite(oU) ||
           !std::isfinite(aL) || !std::isfinite(aU) || m < 0;
}

// The strip between rows i and i + 1 of a sheared table, mirrored so that
// the steps are positive, and its triangulation: the cells of both rows in
// the order of their middles (a tie puts the cell of row i + 1 first); each
// cell of row i is the base of a lower triangle whose apex in row i + 1 is
// the number of row-(i+1) cells before it, and the other way round.
struct Strip {
    double OL, AL, OU, AU;
    int N;
    Strip(const double* o, const double* a, int i, int columns) : N(columns) {
        const double sg = a[i] > 0 ? 1.0 : -1.0;
        OL = sg * o[i];
        AL = sg * a[i];
        OU = sg * o[i + 1];
        AU = sg * a[i + 1];
    }
    int clampColumn(int k) const { return std::min(N - 1, std::max(0, k)); }
    // Cell middles, computed in one way only, so that the two apex counts
    // below use complementary tests on the same numbers.
    double middleLow(int j) const { return OL + (j + 0.5) * AL; }
    double middleUp(int k) const { return OU + (k + 0.5) * AU; }
    // Number of row-(i+1) cells whose middle is not after the middle of
    // row-i cell j (estimate, then corrected by the tests themselves).
    int apexOfLower(int j) const {
        const double mj = middleLow(j);
        int k = clampColumn(floorToInt((mj - OU) / AU - 0.5) + 1);
        while (k > 0 && !(middleUp(k - 1) <= mj)) --k;
        while (k < N - 1 && middleUp(k) <= mj) ++k;
        return k;
    }
    // Number of row-i cells whose middle is before the middle of row-(i+1) cell k.
    int apexOfUpper(int k) const {
        const double mk = middleUp(k);
        int j = clampColumn(floorToInt((mk - OL) / AL - 0.5) + 1);
        while (j > 0 && !(middleLow(j - 1) < mk)) --j;
        while (j < N - 1 && middleLow(j) < mk) ++j;
        return j;
    }
};

// The apexes as the strip computes them, or as tabulated from it.
struct ComputedApexes {
    const Strip& s;
    int lower(int j) const { return s.apexOfLower(j); }
    int upper(int k) const { return s.apexOfUpper(k); }
};
struct TabulatedApexes {
    const int* low;
    const int* up;
    int lower(int j) const { return low[j]; }
    int upper(int k) const { return up[k]; }
};

double below(double x) { return std::nextafter(x, -std::numeric_limits<double>::infinity()); }
double above(double x) { return std::nextafter(x, std::numeric_limits<double>::infinity()); }

// The triangle of x (mirrored: X) on the strip s (Strip or LinearStrip: the
// mirrored origins and steps OL, AL, OU, AU and N) between rows with origins
// and steps oL, aL (row i) and oU, aU (row i + 1). With kRange also the
// range [range[0], range[1]] of mirrored points that take every comparison
// of the search the way X takes it, and so the same triangle, and in
// range[2] the base point that v is measured from.
template <bool kRange, class S, class Apexes>
void findTriangle(const S& s, double x, double X, double u, const Apexes& apex, double oL, double aL, double oU,
                  double aU, TriangleIndexes* t, double* range = nullptr) {
    const int N = s.N, m = N - 2;
    const double F = 1 - u;
    const auto edge = [&](int j, int k) { return (s.OL + j * s.AL) * F + (s.OU + k * s.AU) * u; };
    // The edge from node j of row i ends within half a row-(i+1) step of the
    // middle of cell j, so at height u it lies within half a step of
    // OL + (j + u / 2) AL; likewise the edge from node k of row i + 1 lies
    // near OU + (k + F / 2) AU. These first guesses are at most about one
    // cell off even where the two rows' steps differ; the walks below make
    // the result the same for any guess (the edges along each row are
    // non-decreasing in floating point, every operation being monotone).
    const auto startAt = [m](double cell) { return cell > 0 ? (cell < m ? static_cast<int>(cell) : m) : 0; };
    double low = -std::numeric_limits<double>::infinity(), high = std::numeric_limits<double>::infinity();
    // What X > e (true) or X < e (false) adds to the range.
    const auto after = [&](double e) { low = std::max(low, above(e)); };
    const auto before = [&](double e) { high = std::min(high, below(e)); };
    // A walk that ended on cell c (the last whose edge start is at or before
    // X), then the test of its triangle from start to end: the edge start
    // of c and that of the next cell (nextStart()) bound the walk, and the
    // test's outcome the triangle.
    const auto walked = [&](int c, double start, double end, bool inside, const auto& nextStart) {
        if (c > 0) low = std::max(low, start);
        if (c < m) before(nextStart());
        if (inside) {
            low = std::max(low, start);
            high = std::min(high, end);
        } else if (!(start <= X)) {
            before(start);
        } else {
            after(end);
        }
    };
    // Lower triangle of row-i cell j: between the edges (j, apex) and (j + 1, apex).
    int j = startAt((X - s.OL) / s.AL - 0.5 * u);
    while (j < m && edge(j + 1, apex.lower(j + 1)) <= X) ++j;
    while (j > 0 && edge(j, apex.lower(j)) > X) --j;
    const int kj = apex.lower(j);
    const double lowerStart = edge(j, kj), lowerEnd = edge(j + 1, kj);
    bool lower = lowerStart <= X && X <= lowerEnd;
    if (kRange) walked(j, lowerStart, lowerEnd, lower, [&] { return edge(j + 1, apex.lower(j + 1)); });
    int kL = j, kU = kj;
    if (!lower) {
        int k = startAt((X - s.OU) / s.AU - 0.5 * F);
        while (k < m && edge(apex.upper(k + 1), k + 1) <= X) ++k;
        while (k > 0 && edge(apex.upper(k), k) > X) --k;
        const int jk = apex.upper(k);
        const double upperStart = edge(jk, k), upperEnd = edge(jk, k + 1);
        const bool upper = upperStart <= X && X <= upperEnd;
        if (kRange) walked(k, upperStart, upperEnd, upper, [&] { return edge(apex.upper(k + 1), k + 1); });
        if (upper) {
            kL = jk;
            kU = k;
        } else if (X < edge(0, 0)) {
            // Before the strip: its first triangle, extended.
            if (kRange) before(edge(0, 0));
            lower = apex.lower(0) == 0;
            kL = lower ? 0 : apex.upper(0);
            kU = lower ? apex.lower(0) : 0;
        } else {
            // Beyond the strip: its last triangle, extended.
            if (kRange) low = std::max(low, edge(0, 0));
            lower = apex.lower(m) == N - 1;
            kL = lower ? m : apex.upper(m);
            kU = lower ? apex.lower(m) : m;
        }
    }
    const double base = (kU * aU + oU) * u + (kL * aL + oL) * F;
    t->kL = kL;
    t->kU = kU;
    t->lowerEdge = lower;
    t->v = (x - base) / (lower ? aL : aU);
    if (kRange) {
        range[0] = low;
        range[1] = high;
        range[2] = base;
    }
}

}  // namespace

void GetIndexes(int i, double u, double x, const double* o, const double* a, int N, TriangleIndexes* t,
                bool limitFarEnd, const int* apexLow, const int* apexUp) {
    t->row = i;
    t->u = u;
    const double oL = o[i], aL = a[i], oU = o[i + 1], aU = a[i + 1];
    const int m = N - 2;
    if (degenerateStrip(oL, aL, oU, aU, m) || !std::isfinite(x)) {
        // A degenerate strip (no step, or rows running in opposite
        // directions): the first node of row i.
        t->kL = t->kU = 0;
        t->lowerEdge = true;
        t->v = 0;
        return;
    }
    // Far-end limitation: beyond node m of row i the point is drawn back so
    // that it stays before node m + 1.
    if (limitFarEnd && (x - oL) / aL > m) x = limitBeyondLastNode(x, oL, aL, m);
    const Strip strip(o, a, i, N);
    const double X = (aL > 0 ? 1.0 : -1.0) * x;
    if (apexLow && apexUp)
        findTriangle<false>(strip, x, X, u, TabulatedApexes{apexLow, apexUp}, oL, aL, oU, aU, t);
    else
        findTriangle<false>(strip, x, X, u, ComputedApexes{strip}, oL, aL, oU, aU, t);
}

void prepareStrip(int i, double u, const double* o, const double* a, int N, const int* apexLow, const int* apexUp,
                  LinearStrip* s) {
    s->row = i;
    s->N = N;
    s->m = N - 2;
    s->u = u;
    s->oL = o[i];
    s->aL = a[i];
    s->oU = o[i + 1];
    s->aU = a[i + 1];
    s->regular = !degenerateStrip(s->oL, s->aL, s->oU, s->aU, s->m);
    const Strip strip(o, a, i, N);
    s->sign = a[i] > 0 ? 1.0 : -1.0;
    s->OL = strip.OL;
    s->AL = strip.AL;
    s->OU = strip.OU;
    s->AU = strip.AU;
    s->apexLow = apexLow;
    s->apexUp = apexUp;
    s->lastLow = 1;
    s->lastHigh = 0;
}

void searchStripTriangle(LinearStrip& s, double x, double X, TriangleIndexes* t) {
    double range[3];
    findTriangle<true>(s, x, X, s.u, TabulatedApexes{s.apexLow, s.apexUp}, s.oL, s.aL, s.oU, s.aU, t, range);
    s.lastLow = range[0];
    s.lastHigh = range[1];
    s.lastBase = range[2];
    s.lastKL = t->kL;
    s.lastKU = t->kU;
    s.lastLower = t->lowerEdge;
}

void stripApexes(const double* o, const double* a, int N, int i, int* apexLow, int* apexUp) {
    const Strip strip(o, a, i, N);
    for (int k = 0; k < N; ++k) {
        apexLow[k] = strip.apexOfLower(k);
        apexUp[k] = strip.apexOfUpper(k);
    }
}

double triangleValue(double** M, const TriangleIndexes& t) {
    const int i = t.row;
    if (t.lowerEdge) {
        const double base = M[i][t.kL];
        return base + (M[i][t.kL + 1] - base) * t.v + (M[i + 1][t.kU] - base) * t.u;
    }
    const double base = M[i + 1][t.kU];
    return base + (M[i + 1][t.kU + 1] - base) * t.v + (M[i][t.kL] - base) * (1 - t.u);
}

// ---------------------------------------------------------------- pressure lookup

void LinearInterpolationSolver::getPressureIndex(double p, int* row, double* weight) const {
    if (std::isnan(p) || p == HUGE_VAL) p = 2 * pMax;
    if (p == -HUGE_VAL) p = 0.5 * pMin;
    p = limitLinearPressure(p, pMin, pMax);
    const double* rp = rowPressure.data();
    const int last = pressureSteps - 1;
    if (!rowBuckets_.empty()) {
        // Between two row pressures the row is the one p lies in, which the
        // buckets find without the logarithm; on a row pressure the search
        // below decides.
        const int k = rowBuckets_.interval(rp, pressureSteps + 1, p);
        if (rp[k] < p && p < rp[k + 1]) {
            *row = k;
            *weight = (p - rp[k]) / (rp[k + 1] - rp[k]);
            return;
        }
    }
    int i = cachedRow.load(std::memory_order_relaxed);
    if (!(i >= 0 && i <= last && rp[i] < p && p < rp[i + 1])) {
        double r = (std::log(p) - logPMin) / logPressureStep;
        r = std::min(r, static_cast<double>(last));
        i = r > 0 ? floorToInt(r) : 0;
        // Rounding of the logarithm may miss by one row at a row pressure.
        if (i > 0 && p < rp[i]) --i;
        if (i < last && p > rp[i + 1]) ++i;
        cachedRow.store(i, std::memory_order_relaxed);
    }
    *row = i;
    *weight = (p - rp[i]) / (rp[i + 1] - rp[i]);
}

// ---------------------------------------------------------------- single phase

int LinearInterpolationSolver::Values(double p, double h, LinearPointValues* o) const {
    if (!leftT || leftEnthalpyOrigin.empty() || rightEnthalpyOrigin.empty()) {
        *o = LinearPointValues{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        return -1;
    }
    if (std::isnan(h) || h == HUGE_VAL) h = 1e200;
    if (h == -HUGE_VAL) h = -1e200;
    int i = 0;
    double u = 0;
    getPressureIndex(p, &i, &u);
    const double* hR = rightEnthalpyOrigin.data();
    const double* hL = leftEnthalpyOrigin.data();
    const double hMid = 0.5 * ((hR[i] + (hR[i + 1] - hR[i]) * u) + (hL[i] + (hL[i + 1] - hL[i]) * u));
    const bool right = h > hMid;
    TriangleIndexes t;
    if (right)
        GetIndexes(i, u, h, hR, rightEnthalpyStep.data(), rightColumnCount, &t);
    else
        GetIndexes(i, u, h, hL, leftEnthalpyStep.data(), leftColumnCount, &t);
    const auto table = [&](int k) { return linearTable(*this, k, right); };
    double** T = table(0);
    double** V = table(1);
    double** CpInv = table(3);
    double** BetaInv = table(4);
    double** KappaInv = table(5);
    o->T = triangleValue(T, t);
    o->s = triangleValue(table(2), t);
    o->d = 1 / triangleValue(V, t);
    const double cpInv = triangleValue(CpInv, t);
    o->cp = cpInv < 1e-20 ? 1e20 : 1 / cpInv;
    o->beta = 1 / triangleValue(BetaInv, t);
    o->kappa = 1 / triangleValue(KappaInv, t);
    o->w = triangleValue(table(6), t);
    o->eta = std::max(1e-20, triangleValue(table(7), t));
    o->lambda = std::max(1e-20, triangleValue(table(8), t));
    // cv = cp - T v beta^2 / kappa at each node of the triangle, interpolated.
    const int i2 = t.lowerEdge ? i : i + 1, j2 = t.lowerEdge ? t.kL : t.kU;
    const int i3 = t.lowerEdge ? i + 1 : i, j3 = t.lowerEdge ? t.kU : t.kL;
    const auto cvAt = [&](int r, int c) {
        const double beta = 1 / BetaInv[r][c];
        return 1 / CpInv[r][c] - beta * beta * T[r][c] / ((1 / KappaInv[r][c]) / V[r][c]);
    };
    const double c0 = cvAt(i2, j2);
    o->cv = c0 + (cvAt(i2, j2 + 1) - c0) * t.v + (cvAt(i3, j3) - c0) * (t.lowerEdge ? t.u : 1 - t.u);
    return 0;
}

void LinearInterpolationSolver::computeWholeState(double p, double h, RefrigerantProperties* r) {
    r->p = p;
    r->h = h;
    LinearPointValues x{};
    double dhm = 0, dhp = 0, dpm = 0, dpp = 0;
    if (numericDensityDerivatives) {
        Values(p, h - 1000, &x);
        dhm = x.d;
        Values(p, h + 1000, &x);
        dhp = x.d;
        Values(p - 1000, h, &x);
        dpm = x.d;
        Values(p + 1000, h, &x);
        dpp = x.d;
    }
    bool tables = true;
    if (hasPackedNodes())
        packedValues(r, p, h, &x);
    else
        tables = Values(p, h, &x) == 0;
    r->d = x.d;
    r->s = x.s;
    r->T = x.T;
    r->q = xOnePhase_phxi(r);  // above the critical pressure by this state's T
    storeOtherFields(x, r, tables);
    if (!tables) return;
    if (numericDensityDerivatives) {
        r->drhodp_hxi = (dpp - dpm) * 0.0005;
        r->drhodh_pxi = (dhp - dhm) * 0.0005;
        r->gamma = x.kappa * x.d * x.d / (r->drhodp_hxi * x.d + r->drhodh_pxi);
    }
    reportTransport(r);
}

void LinearInterpolationSolver::computeDeferredStateFields(RefrigerantProperties* r) {
    const auto* record = static_cast<LinearTableRecord*>(r);
    LinearPointValues x{};
    bool tables = true;
    if (hasPackedNodes())
        packedValues(r, record->deferredPressure, record->deferredEnthalpy, &x);
    else  // the packed copy dropped since
        tables = Values(record->deferredPressure, record->deferredEnthalpy, &x) == 0;
    storeOtherFields(x, r, tables);
}

void LinearInterpolationSolver::storeOtherFields(const LinearPointValues& x, RefrigerantProperties* r,
                                                 bool tables) const {
    r->cp = x.cp;
    r->cv = x.cv;
    r->beta = x.beta;
    r->kappa = x.kappa;
    r->w = x.w;
    r->eta = x.eta;
    r->lambda = x.lambda;
    if (!tables) {
        // No tables: every interpolated field says so.
        r->nu = r->drhodp_hxi = r->drhodh_pxi = r->gamma = -1;
        return;
    }
    const double d = x.d, cp = x.cp, beta = x.beta, kappa = x.kappa, T = x.T;
    r->nu = x.eta / d;
    const double v = d > 1e-12 ? 1 / d : 1e12;
    r->drhodp_hxi = (T * beta * beta * v * v - beta * v * v - v * kappa * cp) * d * d / (-cp);
    r->drhodh_pxi = beta * v * (-d * d) / cp;
    r->gamma = kappa * d * d / (r->drhodp_hxi * d + r->drhodh_pxi);
}

void LinearInterpolationSolver::reportTransport(const RefrigerantProperties* r) const {
    if (leftLambda && r->computeTransportProperties && (r->nu < 0 || r->lambda < 0))
        r->error_Class("LinearInterpolationSolver::compute1PProperties_phxi",
                       "LinearInterpolationSolver::compute1PProperties_phxi:For inputs p=%g, h=%g: lambda=%g, nu=%g\n",
                       r->p, r->h, r->lambda, r->nu);
}

double LinearInterpolationSolver::enthalpyFromInverse(double p, double x, bool entropy, int side) const {
    const std::vector<double>& oL = entropy ? leftEntropyOrigin : leftTemperatureOrigin;
    const std::vector<double>& oR = entropy ? rightEntropyOrigin : rightTemperatureOrigin;
    const NodeGrid& hL = entropy ? leftHofS : leftHofT;
    const NodeGrid& hR = entropy ? rightHofS : rightHofT;
    if (oL.empty() || oR.empty() || !hL || !hR || rowPressure.empty()) return 0;
    if (std::isnan(x) || x == HUGE_VAL) x = 1e200;
    if (x == -HUGE_VAL) x = -1e200;
    int i = 0;
    double u = 0;
    getPressureIndex(p, &i, &u);
    const double xMid = 0.5 * ((oR[i] + (oR[i + 1] - oR[i]) * u) + (oL[i] + (oL[i + 1] - oL[i]) * u));
    TriangleIndexes t;
    if (side == 1 || (side < 0 && x > xMid)) {
        GetIndexes(i, u, x, oR.data(), (entropy ? rightEntropyStep : rightTemperatureStep).data(),
                   entropy ? rightEntropyColumnCount : rightTemperatureColumnCount, &t);
        return triangleValue(hR.get(), t);
    }
    GetIndexes(i, u, x, oL.data(), (entropy ? leftEntropyStep : leftTemperatureStep).data(),
               entropy ? leftEntropyColumnCount : leftTemperatureColumnCount, &t);
    return triangleValue(hL.get(), t);
}

double LinearInterpolationSolver::enthalpyOf(double p, char input, double x, RefrigerantProperties* r) {
    double hSat = NAN;
    const int phase = input == 'T' ? sideByTemperatureCurve(p, x, temperatureSide(p, x, r)) : -1;
    const int side = r->deactivateTwoPhaseRegion ? continuedSide(*this, p, input, x, r, &hSat) : phase;
    if (std::isfinite(hSat)) return hSat;
    const double h = enthalpyOnSide(enthalpyFromInverse(p, x, input == 's', side), phase, r);
    if (input != 'T' || !leftT) return h;
    // The h(p, T) table's estimate (first order), then the enthalpy of the
    // table's own T(p, h) on the state's side.
    const double lo = phase == 1 ? r->h_dew : hMin - (hMax - hMin);
    const double hi = phase == 0 ? r->h_bubble : hMax + (hMax - hMin);
    return enthalpyOfTemperature(x, h, lo, hi, [&](double y) {
        LinearPointValues v{};
        Values(p, y, &v);
        return v.T;
    });
}

bool LinearInterpolationSolver::refusedInputBeyondTable(RefrigerantProperties* r, double p, char input, double x,
                                                        const char* function) {
    if (!hasTables()) return false;
    const TableBounds b = tableBounds();
    return refusedPressureOrInputBeyondTable(
        r, p, input, x, b,
        [&](double* low, double* high) {
            LinearPointValues a{}, c{};
            Values(p, b.hLow, &a);
            Values(p, b.hHigh, &c);
            *low = input == 's' ? a.s : a.T;
            *high = input == 's' ? c.s : c.T;
        },
        function);
}

void LinearInterpolationSolver::compute1PProperties_psxi(double p, double s, const double* xi,
                                                         RefrigerantProperties* r) {
    if (refusedInputBeyondTable(r, p, 's', s, "LinearInterpolationSolver::compute1PProperties_psxi")) {
        r->s = s;
        return;
    }
    compute1PProperties_phxi(p, enthalpyOf(p, 's', s, r), xi, r);
    r->p = p;
    r->s = s;
}

void LinearInterpolationSolver::compute1PProperties_pTxi(double p, double T, const double* xi,
                                                         RefrigerantProperties* r) {
    if (refusedInputBeyondTable(r, p, 'T', T, "LinearInterpolationSolver::compute1PProperties_pTxi")) {
        r->T = T;
        return;
    }
    compute1PProperties_phxi(p, enthalpyOf(p, 'T', T, r), xi, r);
    r->p = p;
    r->T = T;
}

// ---------------------------------------------------------------- saturation

double LinearInterpolationSolver::saturationValue(const NodeGrid& M, double p) const {
    if (!M || rowPressure.empty()) return -1;
    double** m = M.get();
    if (!(p < pCrit)) {
        if (std::isnan(p)) p = 2 * pMax;
        if (!(p < pCrit)) return m[criticalRow][0];
    }
    int i = 0;
    double u = 0;
    getPressureIndex(p, &i, &u);
    return m[i][0] + (m[i + 1][0] - m[i][0]) * u;
}

double LinearInterpolationSolver::saturationRowValue(const std::vector<double>& A, double p) const {
    if (A.empty() || rowPressure.empty()) return -1;
    if (std::isnan(p)) p = 2 * pMax;
    if (!(p < pCrit)) return A[static_cast<size_t>(criticalRow)];
    int i = 0;
    double u = 0;
    getPressureIndex(p, &i, &u);
    return A[static_cast<size_t>(i)] + (A[static_cast<size_t>(i) + 1] - A[static_cast<size_t>(i)]) * u;
}

namespace {
double asStored(double x) { return x; }
double inverse(double x) { return 1 / x; }
double cpFromInverse(double x) { return x < 1e-20 ? 1e20 : 1 / x; }
double atLeastTiny(double x) { return std::max(1e-20, x); }
}  // namespace

// The bubble and dew getters: getter, column-0 table, transform of the
// stored value; -1 without the table.
#define VEDUR_LINEAR_SATURATION_GETTERS(X) \
    X(s_bubble_pxi, leftS, asStored)        \
    X(s_dew_pxi, rightS, asStored)          \
    X(d_bubble_pxi, leftV, inverse)         \
    X(d_dew_pxi, rightV, inverse)           \
    X(cp_bubble_pxi, leftCpInv, cpFromInverse) \
    X(cp_dew_pxi, rightCpInv, cpFromInverse)   \
    X(beta_bubble_pxi, leftBetaInv, inverse)   \
    X(beta_dew_pxi, rightBetaInv, inverse)     \
    X(kappa_bubble_pxi, leftKappaInv, inverse) \
    X(kappa_dew_pxi, rightKappaInv, inverse)   \
    X(w_bubble_pxi, leftW, asStored)           \
    X(w_dew_pxi, rightW, asStored)             \
    X(eta_bubble_pxi, leftEta, atLeastTiny)    \
    X(eta_dew_pxi, rightEta, atLeastTiny)      \
    X(lambda_bubble_pxi, leftLambda, atLeastTiny) \
    X(lambda_dew_pxi, rightLambda, atLeastTiny)
#define VEDUR_LINEAR_DEFINE_GETTER(getter, table, transform)                                     \
    double LinearInterpolationSolver::getter(double p, const double*, RefrigerantProperties* r) { \
        if (refusedGetterPressure(p, r, #getter)) return -1;                                      \
        return table ? transform(saturationValue(table, p)) : -1;                                 \
    }
VEDUR_LINEAR_SATURATION_GETTERS(VEDUR_LINEAR_DEFINE_GETTER)
#undef VEDUR_LINEAR_DEFINE_GETTER
#undef VEDUR_LINEAR_SATURATION_GETTERS

// Row-array getters (enthalpy origins and surface tension).
#define VEDUR_LINEAR_ROW_GETTER(getter, array)                                                    \
    double LinearInterpolationSolver::getter(double p, const double*, RefrigerantProperties* r) { \
        if (refusedGetterPressure(p, r, #getter)) return -1;                                      \
        return saturationRowValue(array, p);                                                      \
    }
VEDUR_LINEAR_ROW_GETTER(sigma_bubble_pxi, leftSigma)
VEDUR_LINEAR_ROW_GETTER(sigma_dew_pxi, rightSigma)
#undef VEDUR_LINEAR_ROW_GETTER

void LinearInterpolationSolver::lineEnthalpies(double p, double* hBubble, double* hDew) const {
    const int n = static_cast<int>(saturationPressure.size());
    const double* x = saturationPressure.data();
    if (n < 2 || !(p >= x[0] && p <= x[n - 1] && p < pCrit) || saturationBubble_2.size() != saturationPressure.size())
        return;
    const int k = saturationBuckets_.interval(x, n, p);
    NR_splint_index(x, saturationBubble.data(), saturationBubble_2.data(), k, p, hBubble);
    NR_splint_index(x, saturationDew.data(), saturationDew_2.data(), k, p, hDew);
}
double LinearInterpolationSolver::h_bubble_pxi(double p, const double*, RefrigerantProperties* r) {
    if (refusedGetterPressure(p, r, "h_bubble_pxi")) return -1;
    double h = saturationRowValue(leftEnthalpyOrigin, p), unused = 0;
    lineEnthalpies(p, &h, &unused);
    return h;
}
double LinearInterpolationSolver::h_dew_pxi(double p, const double*, RefrigerantProperties* r) {
    if (refusedGetterPressure(p, r, "h_dew_pxi")) return -1;
    double h = saturationRowValue(rightEnthalpyOrigin, p), unused = 0;
    lineEnthalpies(p, &unused, &h);
    return h;
}

// The saturation temperatures meet at the table's critical temperature.
double LinearInterpolationSolver::T_bubble_pxi(double p, const double*, RefrigerantProperties* r) {
    if (refusedGetterPressure(p, r, "T_bubble_pxi") || !leftT) return -1;
    return p >= pCrit ? TCritTable : saturationValue(leftT, p);
}
double LinearInterpolationSolver::T_dew_pxi(double p, const double*, RefrigerantProperties* r) {
    if (refusedGetterPressure(p, r, "T_dew_pxi") || !rightT) return -1;
    return p >= pCrit ? TCritTable : saturationValue(rightT, p);
}

void LinearInterpolationSolver::computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* r) {
    if (packedSaturation(p, r)) return;
    splitTableSaturation_p(*this, p, xi, r);
}

void LinearInterpolationSolver::computeSaturationEnthalpies_pxi(double p, const double* xi, RefrigerantProperties* r) {
    if (packedSaturation(p, r, true)) return;
    splitTableSaturation_p(*this, p, xi, r);
}

void LinearInterpolationSolver::computeDeferredSaturatedStates(RefrigerantProperties* r) {
    packedSaturation(r->p_bubble, r);
}

// The saturation states of a temperature: the pressure of the table's curve
// over temperature and the states of that pressure (h' and h'' from the
// saturation lines over pressure, see lineEnthalpies).
void LinearInterpolationSolver::computeSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* r) {
    splitTableSaturation_T(*this, T, xi, r, pressureSteps - 1);
}

void LinearInterpolationSolver::compute1PProperties_pdxi(double p, double d, const double* xi, RefrigerantProperties* r) {
    splitTableStateAtDensity(*this, p, d, xi, r, "LinearInterpolationSolver::compute1PProperties_pdxi");
}

void LinearInterpolationSolver::computeSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* r) {
    tableSaturationAtDensity(*this, d, xi, r, lowestSaturationTemperature(),
                             "LinearInterpolationSolver::computeSaturationProperties_dxi");
}

void LinearInterpolationSolver::computeTransportProperties(RefrigerantProperties* r) { splitTableTransport(*this, r); }
void LinearInterpolationSolver::computeSurfaceTension(RefrigerantProperties* r) { splitTableSurfaceTension(*this, r); }

}  // namespace Vedur
