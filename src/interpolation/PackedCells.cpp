// Evaluation of packed cells (layout in PackedCells.h). This file is
// compiled without contraction into fused multiply-adds, whatever the
// targets of its vector clones.
#include "interpolation/PackedCells.h"

#include <atomic>
#include <cmath>

#include "numerics/VectorClones.h"

namespace Vedur {

namespace {
std::atomic<unsigned long> lastPackedGeneration{0};
}  // namespace

unsigned long nextPackedGeneration() { return ++lastPackedGeneration; }

namespace {

// The values of the S slots of one part of a cell (coefficient q of slot m
// at q * S + m), each in the order of bicubicCellValue, into v[0 .. S - 1];
// with rows, the row polynomials in u of every slot as well (rows[k * S + m]
// for power k of t); with nested, every slot's value in the nested Horner
// form of laneSlopes as well (the sum over t starting at zero).
template <int S>
inline __attribute__((always_inline)) void partValues(const double* __restrict c, double t, double u,
                                                      double* __restrict v, double* __restrict rows = nullptr,
                                                      double* __restrict nested = nullptr) {
    for (int m = 0; m < S; ++m) {
        const double* q = c + m;
        const double r3 = ((q[15 * S] * u + q[14 * S]) * u + q[13 * S]) * u + q[12 * S];
        const double r2 = ((q[11 * S] * u + q[10 * S]) * u + q[9 * S]) * u + q[8 * S];
        const double r1 = ((q[7 * S] * u + q[6 * S]) * u + q[5 * S]) * u + q[4 * S];
        const double r0 = ((q[3 * S] * u + q[2 * S]) * u + q[S]) * u + q[0];
        v[m] = ((r3 * t + r2) * t + r1) * t + r0;
        if (nested) nested[m] = (((0.0 * t + r3) * t + r2) * t + r1) * t + r0;
        if (rows) {
            rows[m] = r0;
            rows[S + m] = r1;
            rows[2 * S + m] = r2;
            rows[3 * S + m] = r3;
        }
    }
}

// The leading part (the leading properties into v[0 .. kPackedLeading - 1];
// the mark's value into *mark when given), its rows and nested values as
// partValues gives them.
inline __attribute__((always_inline)) void leadingValues(const double* __restrict c, double t, double u,
                                                         double* __restrict v, double* __restrict mark = nullptr,
                                                         double* __restrict rows = nullptr,
                                                         double* __restrict nested = nullptr) {
    double part[kPackedLeadingPart];
    partValues<kPackedLeadingPart>(c, t, u, part, rows, nested);
    for (int m = 0; m < kPackedLeading; ++m) v[m] = part[m];
    if (mark) *mark = part[kPackedLeading];
}

// All values of a cell into v[0 .. kPackedStride - 1], with the leading
// part's rows.
inline __attribute__((always_inline)) void cellValues(const double* __restrict c, double t, double u,
                                                      double* __restrict v, double* __restrict rows = nullptr) {
    leadingValues(c, t, u, v, &v[kPackedMark], rows);
    partValues<kPackedRestPart>(c + kPackedRestOffset, t, u, v + kPackedLeading);
}

// The nested Horner form with first derivatives of one leading property
// (the sums start at zero, as in NR_bcu_evaluate2), from the leading part's
// rows: its value into v[lane].
inline __attribute__((always_inline)) void laneSlopes(const double* __restrict c, const double* __restrict rows,
                                                      double t, double u, int lane, double* __restrict v,
                                                      double* __restrict ft, double* __restrict fu) {
    constexpr int S = kPackedLeadingPart;
    double f = 0.0, dt = 0.0, du = 0.0;
    for (int k = 3; k >= 0; --k) {
        const double* r = c + lane + 4 * k * S;
        const double a = rows[k * S + lane];
        const double au = (3.0 * r[3 * S] * u + 2.0 * r[2 * S]) * u + r[S];
        dt = dt * t + f;
        f = f * t + a;
        du = du * t + au;
    }
    v[lane] = f;
    *ft = dt;
    *fu = du;
}

}  // namespace

// The passes are what the vector clones run four lanes wide.
ZELMO_VECTOR_CLONES void packedCellValues(const double* __restrict block, double t, double u, double* __restrict v) {
    cellValues(block, t, u, v);
}

ZELMO_VECTOR_CLONES void packedCellLeadingValues(const double* __restrict block, double t, double u,
                                                 double* __restrict v) {
    leadingValues(block, t, u, v);
}

ZELMO_VECTOR_CLONES void packedCellLeadingValuesNestedLane(const double* __restrict block, double t, double u,
                                                           int lane, double* __restrict v) {
    leadingValues(block, t, u, v);
    // The nested form (f = 0, then f t + r_k) starts from a zero the plain
    // one lacks; the two differ only where a zero's sign carries through to
    // the result, so only when that is a zero (or not a number).
    if (__builtin_expect(!(std::fabs(v[lane]) > 0), false)) {
        double nested[kPackedLeadingPart], mark;
        leadingValues(block, t, u, v, &mark, nullptr, nested);
        v[lane] = nested[lane];
    }
}

ZELMO_VECTOR_CLONES void packedCellValuesAndSlopes(const double* __restrict block, double t, double u, int lane,
                                                   double* __restrict v, double* __restrict ft,
                                                   double* __restrict fu) {
    double rows[4 * kPackedLeadingPart];
    cellValues(block, t, u, v, rows);
    laneSlopes(block, rows, t, u, lane, v, ft, fu);
}

ZELMO_VECTOR_CLONES void packedCellPairValues(const double* __restrict a, double ta, double ua,
                                              const double* __restrict b, double tb, double ub, double* __restrict va,
                                              double* __restrict vb) {
    cellValues(a, ta, ua, va);
    cellValues(b, tb, ub, vb);
}

ZELMO_VECTOR_CLONES void packedCellPairLeadingValues(const double* __restrict a, double ta, double ua,
                                                     const double* __restrict b, double tb, double ub,
                                                     double* __restrict va, double* __restrict vb) {
    leadingValues(a, ta, ua, va);
    leadingValues(b, tb, ub, vb);
}

ZELMO_VECTOR_CLONES void packedCellPairValuesAndSlopes(const double* __restrict a, double ta, double ua,
                                                       const double* __restrict b, double tb, double ub, int lane,
                                                       double* __restrict va, double* __restrict vb,
                                                       double* __restrict ft, double* __restrict fu) {
    double rowsA[4 * kPackedLeadingPart], rowsB[4 * kPackedLeadingPart];
    cellValues(a, ta, ua, va, rowsA);
    cellValues(b, tb, ub, vb, rowsB);
    laneSlopes(a, rowsA, ta, ua, lane, va, &ft[0], &fu[0]);
    laneSlopes(b, rowsB, tb, ub, lane, vb, &ft[1], &fu[1]);
}

ZELMO_VECTOR_CLONES void splinePairPairValues(const double* __restrict first, const double* __restrict second,
                                              double x, double* __restrict out) {
    // Lanes gathered so that the knots' lanes follow the splines' lanes.
    double x0[4], x1[4], y0[4], y1[4], s0[4], s1[4];
    for (int side = 0; side < 2; ++side) {
        const double* b = side == 0 ? first : second;
        for (int l = 0; l < 2; ++l) {
            const int m = 2 * side + l;
            x0[m] = b[0];
            x1[m] = b[1];
            y0[m] = b[2 + l];
            y1[m] = b[4 + l];
            s0[m] = b[6 + l];
            s1[m] = b[8 + l];
        }
    }
    for (int m = 0; m < 4; ++m) {
        const double h = x1[m] - x0[m];
        const double a = (x1[m] - x) / h;
        const double b = (x - x0[m]) / h;
        out[m] = a * y0[m] + b * y1[m] + ((a * a * a - a) * s0[m] + (b * b * b - b) * s1[m]) * (h * h) / 6.0;
    }
}

ZELMO_VECTOR_CLONES void packedTriangleValues(const double* __restrict base, const double* __restrict next,
                                              const double* __restrict apex, double v, double w, int count,
                                              double* __restrict out) {
    for (int m = 0; m < count; ++m) out[m] = base[m] + (next[m] - base[m]) * v + (apex[m] - base[m]) * w;
}

ZELMO_VECTOR_CLONES void packedRowValues(const double* __restrict low, const double* __restrict high, double u,
                                         int count, double* __restrict out) {
    for (int m = 0; m < count; ++m) out[m] = low[m] + (high[m] - low[m]) * u;
}

}  // namespace Vedur
