#include "numerics/Spline1D.h"

#include <cmath>
#include <limits>
#include <vector>

#include "numerics/DoublePair.h"

namespace {

// End slopes above this select a natural end.
constexpr double naturalEnd = 9.9e29;

// First row of the tridiagonal system in solved form:
// y2[0] = coefficient * y2[1] + constant.
struct StartRow {
    double coefficient;
    double constant;
};

// Natural start (second derivative 0) or prescribed first derivative yp1.
StartRow slopeStart(const double* x, const double* y, double yp1) {
    if (yp1 > naturalEnd) return {0.0, 0.0};
    const double h = x[1] - x[0];
    return {-0.5, (3.0 / h) * ((y[1] - y[0]) / h - yp1)};
}

// Second derivatives y2[0..n-1] (n >= 2) by elimination from the start row
// and back substitution. With a step at knot `stepKnot` the row of that knot
// and the row above it carry the jumps c (first derivative) and e (second
// derivative); stepKnot outside 1..n-2 adds nothing to those rows.
void solveSecondDerivatives(const double* x, const double* y, int n, StartRow start, double ypn, int stepKnot,
                            double c, double e, double* y2) {
    std::vector<double> u(static_cast<std::size_t>(n));
    y2[0] = start.coefficient;
    u[0] = start.constant;
    for (int i = 1; i < n - 1; ++i) {
        const double hLow = x[i] - x[i - 1];
        const double hHigh = x[i + 1] - x[i];
        const double sig = hLow / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        double r = (y[i + 1] - y[i]) / hHigh - (y[i] - y[i - 1]) / hLow;
        if (i == stepKnot) r += c + hHigh * e / 3.0;
        if (i - 1 == stepKnot) r += e * hLow / 6.0;
        u[i] = (6.0 * r / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    double qn = 0.0, un = 0.0;
    if (!(ypn > naturalEnd)) {
        const double h = x[n - 1] - x[n - 2];
        qn = 0.5;
        un = (3.0 / h) * (ypn - (y[n - 1] - y[n - 2]) / h);
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);
    for (int k = n - 2; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
}

// First derivative at the lower and at the upper end of interval k.
double slopeAtLowerEnd(const double* x, const double* y, const double* y2, int k) {
    const double h = x[k + 1] - x[k];
    return (y[k + 1] - y[k]) / h - h * (2.0 * y2[k] + y2[k + 1]) / 6.0;
}
double slopeAtUpperEnd(const double* x, const double* y, const double* y2, int k) {
    const double h = x[k + 1] - x[k];
    return (y[k + 1] - y[k]) / h + h * (2.0 * y2[k + 1] + y2[k]) / 6.0;
}

// The position of xv in interval k: the width h and the weights a, b.
struct IntervalPoint {
    double h, a, b;
};
inline IntervalPoint intervalPoint(const double* x, int k, double xv) {
    const double h = x[k + 1] - x[k];
    return {h, (x[k + 1] - xv) / h, (xv - x[k]) / h};
}

// The cubic of interval k at that position.
inline void cubicAt(const IntervalPoint& w, const double* y, const double* y2, int k, double* f, double* fx,
                    double* fxx) {
    const double h = w.h, a = w.a, b = w.b;
    *f = a * y[k] + b * y[k + 1] + ((a * a * a - a) * y2[k] + (b * b * b - b) * y2[k + 1]) * (h * h) / 6.0;
    if (fx) *fx = (y[k + 1] - y[k]) / h + h * ((3.0 * b * b - 1.0) * y2[k + 1] - (3.0 * a * a - 1.0) * y2[k]) / 6.0;
    if (fxx) *fxx = a * y2[k] + b * y2[k + 1];
}

// Two splines on the same knots side by side (lane 0 and lane 1): each lane
// performs the operations of cubicAt in the same order, so the numbers are
// those of two separate evaluations, and the divisions go two at a time.
using Lanes = Vedur::DoublePair;

inline IntervalPoint intervalPointPair(const double* x, int k, double xv) {
    const double h = x[k + 1] - x[k];
    const Lanes ab = Lanes{x[k + 1] - xv, xv - x[k]} / Lanes{h, h};
    return {h, ab[0], ab[1]};
}

inline Lanes pairAt(const IntervalPoint& w, const double* y, const double* y2, const double* z, const double* z2, int k,
                    Lanes* slope, Lanes* curvature) {
    const double h = w.h, a = w.a, b = w.b;
    const Lanes Y0 = {y[k], z[k]}, Y1 = {y[k + 1], z[k + 1]}, S0 = {y2[k], z2[k]}, S1 = {y2[k + 1], z2[k + 1]};
    const Lanes hh = {h * h, h * h}, six = {6.0, 6.0}, hv = {h, h};
    // The value's and the slope's divisions by 6 together.
    const Lanes top = ((a * a * a - a) * S0 + (b * b * b - b) * S1) * hh;
    if (!slope) return (a * Y0 + b * Y1) + top / six;
    const Lanes slopeTop = hv * ((3.0 * b * b - 1.0) * S1 - (3.0 * a * a - 1.0) * S0);
    const Lanes q0 = top / six, q1 = slopeTop / six;
    *slope = (Y1 - Y0) / hv + q1;
    *curvature = a * S0 + b * S1;
    return (a * Y0 + b * Y1) + q0;
}

// The cubic of interval k at xv.
void evaluateInterval(const double* x, const double* y, const double* y2, int k, double xv, double* f, double* fx,
                      double* fxx) {
    cubicAt(intervalPoint(x, k, xv), y, y2, k, f, fx, fxx);
}

// Interval of xv by bisection; outside the knots the end interval (n >= 2).
int findInterval(const double* x, int n, double xv, bool mayDescend) {
    const bool ascending = !mayDescend || x[1] - x[0] > 0.0;
    int lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if ((xv < x[mid]) == ascending)
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

// Evaluation with fewer than two knots: the constant y[0], or NaN without
// knots. Returns false when there are enough knots for a cubic.
bool evaluateFewKnots(const double* y, int n, double* f, double* fx, double* fxx) {
    if (n >= 2) return false;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    *f = n == 1 ? y[0] : nan;
    if (fx) *fx = n == 1 ? 0.0 : nan;
    if (fxx) *fxx = n == 1 ? 0.0 : nan;
    return true;
}

void searchAndEvaluate(const double* x, const double* y, const double* y2, int n, double xv, bool mayDescend,
                       double* f, double* fx, double* fxx) {
    if (evaluateFewKnots(y, n, f, fx, fxx)) return;
    evaluateInterval(x, y, y2, findInterval(x, n, xv, mayDescend), xv, f, fx, fxx);
}

}  // namespace

extern "C" {

void NR_spline(const double x[], const double y[], int n, double yp1, double ypn, double y2[]) {
    if (n == 1) y2[0] = 0.0;
    if (n < 2) return;
    solveSecondDerivatives(x, y, n, slopeStart(x, y, yp1), ypn, -1, 0.0, 0.0, y2);
}

void NR_spline_1st_and_2nd(const double x[], const double y[], int n, double yp[], double y2[], double yp1,
                           double ypn) {
    if (n == 1) y2[0] = yp[0] = 0.0;
    if (n < 2) return;
    solveSecondDerivatives(x, y, n, slopeStart(x, y, yp1), ypn, -1, 0.0, 0.0, y2);
    for (int i = n - 1; i >= 1; --i) yp[i] = slopeAtUpperEnd(x, y, y2, i - 1);
    yp[0] = slopeAtLowerEnd(x, y, y2, 0);
}

void NR_spline_1st_and_2nd_withStep(const double x[], const double y[], int n, int k, double ypU[], double ypL[],
                                    double yp1, double ypn, double c, double e, double y2[]) {
    if (n == 1) y2[0] = ypU[0] = ypL[0] = 0.0;
    if (n < 2) return;
    // y2[k] is solved as the lower-side value; the interval above knot k
    // starts with y2[k] - e.
    solveSecondDerivatives(x, y, n, slopeStart(x, y, yp1), ypn, k, c, e, y2);
    for (int i = 0; i < n - 1; ++i) {
        if (i == k) y2[k] -= e;
        ypL[i + 1] = slopeAtUpperEnd(x, y, y2, i);
        ypU[i] = slopeAtLowerEnd(x, y, y2, i);
    }
    ypL[0] = ypU[0];
    ypU[n - 1] = ypL[n - 1];
}

void NR_spline_newBoundary(const double x[], const double y[], int n, double yp[], double y2[], double xa,
                           double ya, double yp1, double y2first, double ypn) {
    if (n == 1) y2[0] = yp[0] = 0.0;
    if (n < 2) return;
    StartRow start;
    if (xa < 1e30) {
        // The cubic of interval 0 takes the value ya at xa.
        const double h = x[1] - x[0];
        const double a = (x[1] - xa) / h;
        const double b = (xa - x[0]) / h;
        const double o = (a * a * a - a) * h * h / 6.0;
        start = {-((b * b * b - b) * h * h / 6.0) / o, (ya - a * y[0] - b * y[1]) / o};
    } else if (y2first < naturalEnd) {
        start = {0.0, y2first};
    } else {
        start = slopeStart(x, y, yp1);
    }
    solveSecondDerivatives(x, y, n, start, ypn, -1, 0.0, 0.0, y2);
    for (int i = 0; i < n - 1; ++i) yp[i] = slopeAtLowerEnd(x, y, y2, i);
    yp[n - 1] = slopeAtUpperEnd(x, y, y2, n - 2);
}

void NR_spline_forward(const double x[], const double y[], int n, double yp[], double y2[], double yp0,
                       double y2first) {
    if (n < 1) return;
    yp[0] = yp0;
    y2[0] = y2first;
    // Each piece is fixed by value, slope and curvature at its lower end and
    // the value at its upper end.
    for (int i = 0; i < n - 1; ++i) {
        const double h = x[i + 1] - x[i];
        const double s = y2[i] / 2.0;
        const double d = (((y[i + 1] - y[i]) / h - yp[i]) / h - s) / h;
        yp[i + 1] = yp[i] + 2.0 * s * h + 3.0 * d * h * h;
        y2[i + 1] = 6.0 * d * h + 2.0 * s;
    }
}

void NR_splint(const double x[], const double y[], const double y2[], int n, double xv, double* f) {
    searchAndEvaluate(x, y, y2, n, xv, true, f, nullptr, nullptr);
}

void NR_splint_1st(const double x[], const double y[], const double y2[], int n, double xv, double* f,
                   double* fx) {
    searchAndEvaluate(x, y, y2, n, xv, true, f, fx, nullptr);
}

void NR_splint_1st_and_2nd(const double x[], const double y[], const double y2[], int n, double xv, double* f,
                           double* fx, double* fxx) {
    searchAndEvaluate(x, y, y2, n, xv, false, f, fx, fxx);
}

int NR_interval(const double x[], int n, double xv) { return findInterval(x, n, xv, true); }

void NR_splint_index(const double x[], const double y[], const double y2[], int k, double xv, double* f) {
    evaluateInterval(x, y, y2, k, xv, f, nullptr, nullptr);
}

void NR_splint_index_1st(const double x[], const double y[], const double y2[], int k, double xv, double* f,
                         double* fx) {
    evaluateInterval(x, y, y2, k, xv, f, fx, nullptr);
}

void NR_splint_index_1st_and_2nd(const double x[], const double y[], const double y2[], int k, double xv,
                                 double* f, double* fx, double* fxx) {
    evaluateInterval(x, y, y2, k, xv, f, fx, fxx);
}

void NR_splint_index_pair(const double x[], const double y[], const double y2[], const double z[], const double z2[],
                          int k, double xv, double* f, double* g) {
    const Lanes value = pairAt(intervalPointPair(x, k, xv), y, y2, z, z2, k, nullptr, nullptr);
    *f = value[0];
    *g = value[1];
}

void NR_splint_index_1st_and_2nd_pair(const double x[], const double y[], const double y2[], const double z[],
                                      const double z2[], int k, double xv, double* f, double* fx, double* fxx,
                                      double* g, double* gx, double* gxx) {
    Lanes slope, curvature;
    const Lanes value = pairAt(intervalPointPair(x, k, xv), y, y2, z, z2, k, &slope, &curvature);
    *f = value[0];
    *g = value[1];
    *fx = slope[0];
    *gx = slope[1];
    *fxx = curvature[0];
    *gxx = curvature[1];
}

void NR_splint_equi(const double x[], const double y[], const double y2[], int n, double xv, double* f,
                    double* fx) {
    if (evaluateFewKnots(y, n, f, fx, nullptr)) return;
    // Knot i lies at i - 1; clamp before converting (NaN gives interval 0).
    double lower = std::floor(xv) + 1.0;
    if (!(lower >= 0.0)) lower = 0.0;
    if (lower > n - 2) lower = n - 2;
    const int klo = static_cast<int>(lower), khi = klo + 1;
    const double a = x[khi] - xv;
    const double b = xv - x[klo];
    *f = a * y[klo] + b * y[khi] + ((a * a * a - a) * y2[klo] + (b * b * b - b) * y2[khi]) / 6.0;
    *fx = (y[khi] - y[klo]) + ((1.0 - 3.0 * a * a) * y2[klo] + (3.0 * b * b - 1.0) * y2[khi]) / 6.0;
}
}
