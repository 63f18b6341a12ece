// Evaluation of a bicubic table medium: single-phase states for (p,h), (p,s)
// and (p,T), the bubble and dew getters along the column-0 edges, saturation
// blocks and transport properties. Nothing here allocates, calls another
// medium, takes a lock or writes to the solver.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "interpolation/BicubicPackedCells.h"
#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/TableMediumShared.h"
#include "numerics/DoublePair.h"
#include "numerics/Spline1D.h"

namespace Vedur {

namespace {

// Keeps a branch a branch: an arm with it is not turned into a conditional
// move, whose result would wait for the slower operand.
#if defined(__GNUC__)
#define VEDUR_KEEP_BRANCH() __asm__ volatile("")
#else
#define VEDUR_KEEP_BRANCH() ((void)0)
#endif

// Non-finite pressures replaced, and every pressure kept within [0, 10 pMax]
// (the edge cells are extended up to there).
double usablePressure(double p, double pMin, double pMax) {
    if (std::isnan(p) || p == HUGE_VAL) return 2 * pMax;
    if (p == -HUGE_VAL) return 0.5 * pMin;
    return std::min(std::max(p, 0.0), 10 * pMax);
}

double usableValue(double x) {
    if (std::abs(x) < HUGE_VAL) return x;  // (one test for every finite x)
    if (std::isnan(x) || x == HUGE_VAL) return 1e200;
    if (x == -HUGE_VAL) return -1e200;
    return x;
}

// Fractional row of a pressure.
double fractionalRow(const BicubicTableSet& s, double p) { return (std::log(p) - s.logPMin) / s.logPressureStep; }

// Row of a fractional row E: its floor, clamped to 0 .. pressureSteps - 1
// while still a double (the conversion truncates, which is the floor of a
// positive E).
int rowOfFraction(const BicubicTableSet& s, double E) {
    if (!(E > 0)) return 0;
    if (E >= s.pressureSteps - 1) return s.pressureSteps - 1;
    return static_cast<int>(E);
}
int rowOf(const BicubicTableSet& s, double p) { return rowOfFraction(s, fractionalRow(s, p)); }

// Pressure weight t of p in the cell row.
double rowWeight(const BicubicTableSet& s, int row, double p) {
    const double* rp = s.rowPressure.data();
    return (p - rp[row]) / (rp[row + 1] - rp[row]);
}

// Mean of two row arrays interpolated at the fractional row E of a pressure:
// rows k, k + 1 and weight f of m = min(E, pressureSteps), k = ceil(m) - 1
// (a whole m takes the row below it with f = 1).
double meanOrigin(const BicubicTableSet& s, const std::vector<double>& a, const std::vector<double>& b, double E) {
    const double m = std::min(E, static_cast<double>(s.pressureSteps));
    size_t k = 0;
    double f = 0;
    if (m > 0) {
        k = static_cast<size_t>(m);  // the floor of a positive m
        if (static_cast<double>(k) == m) --k;
        f = m - static_cast<double>(k);
    }
    return 0.5 * ((a[k] + (a[k + 1] - a[k]) * f) + (b[k] + (b[k + 1] - b[k]) * f));
}

// Column coordinate of x on a row running from x0 (column 0) to xEnd
// (column n - 1): never inside the dome (below 0), and extended beyond the
// end by at most the table's width.
double clampedColumn(double c, int n) {
    if (!(c > 0)) return 0;
    return std::min(c, 2.0 * (n - 1));
}
double columnCoordinate(double x, double x0, double xEnd, int n) {
    return clampedColumn((x - x0) * (n - 1) / (xEnd - x0), n);
}

// Cell of a column coordinate: the first cell below column 0 (where the
// saturation line may lie a little before the grid's column 0), the last
// beyond the end.
// (cellOf: the same from the last cell n - 2.)
int cellOf(double c, int lastCell) { return c < 0 ? 0 : std::min(static_cast<int>(c), lastCell); }
int cellColumn(double c, int n) { return cellOf(c, n - 2); }

}  // namespace

// ---------------------------------------------------------------- bubble and dew getters

double BicubicSplineInterpolationSolver::columnZeroValue(const NodeGrid& M, const CellGrid& G, double p) const {
    if (p >= pCrit) return M.get()[criticalRow][0];
    const int row = rowOf(*this, limitLinearPressure(p, pMin, pMax));
    return bicubicCellValue(G.cell(row, 0), rowWeight(*this, row, p), 0.0);
}

double BicubicSplineInterpolationSolver::edgeValue(const NodeGrid& M, const CellGrid& G, bool right, int property,
                                                   double p) const {
    if (!M || !G) return -1;
    p = std::max(usablePressure(p, pMin, pMax), pMin);  // the lines end at the first row
    if (p >= pCrit) return M.get()[criticalRow][0];
    const int row = rowOf(*this, limitLinearPressure(p, pMin, pMax));
    BicubicPressureRow at;
    fillPressureRow(at, p, row, rowWeight(*this, row, p));
    if (at.bridge) {
        double v[kPackedStride];
        bridgedOrEdgeValues(at, right, v);
        return v[property];
    }
    const double c = at.edge[right];
    const int col = cellColumn(c, right ? rightColumnCount : leftColumnCount);
    return bicubicCellValue(G.cell(row, col), at.weight, c - col);
}

double BicubicSplineInterpolationSolver::rowArrayValue(const std::vector<double>& A, double p) const {
    if (A.empty() || rowPressure.empty()) return -1;
    p = std::max(usablePressure(p, pMin, pMax), pMin);  // the rows end at the first one
    if (p >= pCrit) return A[static_cast<size_t>(criticalRow)];
    const size_t k = static_cast<size_t>(rowOf(*this, limitLinearPressure(p, pMin, pMax)));
    const double w = (p / rowPressure[k] - 1) / (std::exp(logPressureStep) - 1);
    return A[k] + (A[k + 1] - A[k]) * w;
}

namespace {
double inverse(double x) { return 1 / x; }
double asStored(double x) { return x; }
}  // namespace

// The getters on the saturation lines: getter, table and grid, side,
// transform of the stored value, and the table's place among the nine.
#define VEDUR_BICUBIC_EDGE_GETTERS(X)                                         \
    X(d_bubble_pxi, leftV, leftVCMatrix, false, inverse, 1)                   \
    X(d_dew_pxi, rightV, rightVCMatrix, true, inverse, 1)                     \
    X(s_bubble_pxi, leftS, leftSCMatrix, false, asStored, 2)                  \
    X(s_dew_pxi, rightS, rightSCMatrix, true, asStored, 2)                    \
    X(cp_bubble_pxi, leftCpInv, leftCpInvCMatrix, false, inverse, 3)          \
    X(cp_dew_pxi, rightCpInv, rightCpInvCMatrix, true, inverse, 3)            \
    X(beta_bubble_pxi, leftBeta, leftBetaCMatrix, false, asStored, 4)         \
    X(beta_dew_pxi, rightBeta, rightBetaCMatrix, true, asStored, 4)           \
    X(kappa_bubble_pxi, leftKappaInv, leftKappaInvCMatrix, false, inverse, 5) \
    X(kappa_dew_pxi, rightKappaInv, rightKappaInvCMatrix, true, inverse, 5)   \
    X(w_bubble_pxi, leftW, leftWCMatrix, false, asStored, 6)                  \
    X(w_dew_pxi, rightW, rightWCMatrix, true, asStored, 6)                    \
    X(eta_bubble_pxi, leftEta, leftEtaCMatrix, false, asStored, 7)            \
    X(eta_dew_pxi, rightEta, rightEtaCMatrix, true, asStored, 7)              \
    X(lambda_bubble_pxi, leftLambda, leftLambdaCMatrix, false, asStored, 8)   \
    X(lambda_dew_pxi, rightLambda, rightLambdaCMatrix, true, asStored, 8)
#define VEDUR_BICUBIC_DEFINE_GETTER(getter, table, grid, right, transform, property)                    \
    double BicubicSplineInterpolationSolver::getter(double p, const double*, RefrigerantProperties* r) { \
        if (refusedGetterPressure(p, r, #getter)) return -1;                                             \
        return table && grid ? transform(edgeValue(table, grid, right, property, p)) : -1;               \
    }
VEDUR_BICUBIC_EDGE_GETTERS(VEDUR_BICUBIC_DEFINE_GETTER)
#undef VEDUR_BICUBIC_DEFINE_GETTER
#undef VEDUR_BICUBIC_EDGE_GETTERS

// The saturation temperatures meet at the table's critical temperature.
double BicubicSplineInterpolationSolver::T_bubble_pxi(double p, const double*, RefrigerantProperties* r) {
    if (refusedGetterPressure(p, r, "T_bubble_pxi") || !leftT || !leftTCMatrix) return -1;
    return usablePressure(p, pMin, pMax) >= pCrit ? TCritTable : edgeValue(leftT, leftTCMatrix, false, 0, p);
}
double BicubicSplineInterpolationSolver::T_dew_pxi(double p, const double*, RefrigerantProperties* r) {
    if (refusedGetterPressure(p, r, "T_dew_pxi") || !rightT || !rightTCMatrix) return -1;
    return usablePressure(p, pMin, pMax) >= pCrit ? TCritTable : edgeValue(rightT, rightTCMatrix, true, 0, p);
}

double BicubicSplineInterpolationSolver::h_bubble_pxi(double p, const double*, RefrigerantProperties* r) {
    if (refusedGetterPressure(p, r, "h_bubble_pxi")) return -1;
    return saturationEnthalpy(false, usablePressure(p, pMin, pMax));
}
double BicubicSplineInterpolationSolver::h_dew_pxi(double p, const double*, RefrigerantProperties* r) {
    if (refusedGetterPressure(p, r, "h_dew_pxi")) return -1;
    return saturationEnthalpy(true, usablePressure(p, pMin, pMax));
}
double BicubicSplineInterpolationSolver::sigma_bubble_pxi(double p, const double*, RefrigerantProperties* r) {
    if (refusedGetterPressure(p, r, "sigma_bubble_pxi")) return -1;
    return rowArrayValue(leftSigma, p);
}
double BicubicSplineInterpolationSolver::sigma_dew_pxi(double p, const double*, RefrigerantProperties* r) {
    if (refusedGetterPressure(p, r, "sigma_dew_pxi")) return -1;
    return rowArrayValue(rightSigma, p);
}

double BicubicSplineInterpolationSolver::s_LEnd_p(double p) const {
    if (leftEntropyEnd.empty() || leftEntropyEnd_2.empty()) return -1;
    double s = -1;
    NR_splint(rowPressure.data(), leftEntropyEnd.data(), leftEntropyEnd_2.data(), rowCount,
              usablePressure(p, pMin, pMax), &s);
    return s;
}
double BicubicSplineInterpolationSolver::s_REnd_p(double p) const {
    if (rightEntropyEnd.empty() || rightEntropyEnd_2.empty()) return -1;
    double s = -1;
    NR_splint(rowPressure.data(), rightEntropyEnd.data(), rightEntropyEnd_2.data(), rowCount,
              usablePressure(p, pMin, pMax), &s);
    return s;
}

// ---------------------------------------------------------------- single phase

double BicubicSplineInterpolationSolver::originValueInRow(const std::vector<double>& origin,
                                                          const std::vector<double>& second, double p,
                                                          int row) const {
    if (p >= pCrit || criticalRow == 0) return origin[static_cast<size_t>(criticalRow)];
    // The spline's interval of p is the one the search would find: the
    // highest row at or below p among rows 0 .. criticalRow - 1.
    const int k = std::min(row, criticalRow - 1);
    const double* x = rowPressure.data();
    double h = origin[static_cast<size_t>(criticalRow)];
    if ((k > 0 && p < x[k]) || (k + 1 < criticalRow && !(p < x[k + 1])))
        NR_splint(x, origin.data(), second.data(), criticalRow + 1, p, &h);
    else
        NR_splint_index(x, origin.data(), second.data(), k, p, &h);
    return h;
}

// (Inlined: newPressureRow runs it at every new pressure.)
inline __attribute__((always_inline)) void BicubicSplineInterpolationSolver::fillPressureRow(BicubicPressureRow& kept,
                                                                                            double pe, int row,
                                                                                            double t) const {
    kept.pressure = pe;
    kept.row = row;
    kept.weight = t;
    kept.offFastPath = !(pe >= pMin && pe <= pMax);
    // The grid's column 0 follows the spline of the rows' saturation
    // enthalpies, on which the nodes of every column lie; the dense
    // saturation lines give h' and h'' and, as a column coordinate, the edge
    // of each side.
    double h0[2], saturation[2];
    const size_t n = saturationPressure.size();
    const double* x = rowPressure.data();
    const int k = std::min(row, criticalRow - 1);
    if (!originBlocks_.empty() && pe > fastRowLow_ && pe < fastRowHigh_ && !(k > 0 && pe < x[k]) &&
        !(k + 1 < criticalRow && !(pe < x[k + 1]))) {
        // The common case with packed tables: both sides' origins share
        // their knots and interval (the row's), both saturation lines theirs
        // (the one of the buckets, which their search finds).
        rowSplines(kept, pe, k,
                   static_cast<size_t>(saturationBuckets_.interval(saturationPressure.data(), static_cast<int>(n), pe)),
                   h0, saturation);
    } else {
        kept.splitLow = -HUGE_VAL;
        kept.splitHigh = HUGE_VAL;
        for (int side = 0; side < 2; ++side) {
            const bool right = side == 1;
            h0[side] = originValueInRow(right ? rightEnthalpyOrigin : leftEnthalpyOrigin,
                                        right ? rightEnthalpyOrigin_2 : leftEnthalpyOrigin_2, pe, row);
            saturation[side] = saturationEnthalpy(right, pe);
        }
    }
    finishPressureRow(kept, row, h0, saturation, true);
}

// The four splines in one pass.
inline __attribute__((always_inline)) void BicubicSplineInterpolationSolver::rowSplines(
    BicubicPressureRow& kept, double pe, int k, size_t interval, double h0[2], double saturation[2]) const {
    double lanes[4];
    splinePairPairValues(&originBlocks_[static_cast<size_t>(k) * kSplinePairBlock],
                         &saturationBlocks_[interval * kSplinePairBlock], pe, lanes);
    h0[0] = lanes[0];
    h0[1] = lanes[1];
    saturation[0] = lanes[2];
    saturation[1] = lanes[3];
    kept.splitLow = splitBounds_[2 * interval];
    kept.splitHigh = splitBounds_[2 * interval + 1];
}

inline __attribute__((always_inline)) void BicubicSplineInterpolationSolver::finishPressureRow(
    BicubicPressureRow& kept, int row, const double h0[2], const double saturation[2], bool mayBridge) const {
    // Columns per unit of enthalpy of both sides (two divisions at once).
    const DoublePair scale = DoublePair{double(leftColumnCount - 1), double(rightColumnCount - 1)} /
                             DoublePair{hMin - h0[0], hMax - h0[1]};
    for (int side = 0; side < 2; ++side) {
        kept.origin[side] = h0[side];
        kept.columnScale[side] = scale[side];
        kept.saturation[side] = saturation[side];
        kept.edge[side] = (saturation[side] - h0[side]) * kept.columnScale[side];
    }
    kept.split = 0.5 * (kept.saturation[0] + kept.saturation[1]);
    kept.bridge = mayBridge && kept.pressure >= bridgeLow_ && kept.pressure < pCrit && h0[0] < h0[1];
    // (Null + 0 without packed tables.)
    for (int side = 0; side < 2; ++side)
        kept.rowCells[side] = packedSides_[side].cells + static_cast<size_t>(row) * packedSides_[side].rowStride;
    if (kept.bridge) {
        // The packed paths leave such rows to the general one.
        kept.offFastPath = true;
        kept.rowCells[0] = kept.rowCells[1] = nullptr;
    }
}

inline __attribute__((always_inline)) bool BicubicSplineInterpolationSolver::fastPressureRow(BicubicPressureRow& kept,
                                                                                            double p) const {
    // The searches of newPressureRow from the bucket's start intervals (at
    // or below those of p); the thresholds and the saturation knots both end
    // above the range, so neither search runs past its last knot.
    std::uint64_t bits;
    std::memcpy(&bits, &p, sizeof bits);
    const FastBucket& bucket = fastBuckets_[static_cast<size_t>((bits - fastBucketFirst_) >> fastBucketShift_)];
    const double* thresholds = rowThresholds_.data();
    int row = bucket.row;
    while (p >= thresholds[row + 1]) ++row;
    const double* knots = saturationPressure.data();
    int interval = bucket.interval;
    while (p >= knots[interval + 1]) ++interval;
    // The row's origin interval is the one the spline's search finds (as in
    // fillPressureRow), else the general step.
    const double* x = rowPressure.data();
    const int k = std::min(row, criticalRow - 1);
    if ((k > 0 && p < x[k]) || (k + 1 < criticalRow && !(p < x[k + 1]))) return false;
    kept.pressure = p;
    kept.row = row;
    kept.weight = rowWeight(*this, row, p);
    kept.offFastPath = !(p >= pMin && p <= pMax);
    double h0[2], saturation[2];
    rowSplines(kept, p, k, static_cast<size_t>(interval), h0, saturation);
    finishPressureRow(kept, row, h0, saturation, false);
    return true;
}

// (Only this file asks for rows: the test of the kept row inline, the
// search out of line.)
inline BicubicPressureRow& BicubicSplineInterpolationSolver::pressureRow(RefrigerantProperties* r, double pe,
                                                                         BicubicPressureRow& scratch) const {
    // Records are those of ConstructProperties; with packed tables they keep
    // the quantities of their last pressure.
    BicubicPressureRow& kept = packedGeneration_ != 0 ? static_cast<BicubicTableRecord*>(r)->kept : scratch;
    if (packedGeneration_ != 0 && kept.generation == packedGeneration_ && kept.pressure == pe) return kept;
    newPressureRow(kept, pe);
    return kept;
}

void BicubicSplineInterpolationSolver::newPressureRow(BicubicPressureRow& kept, double pe) const {
    kept.generation = packedGeneration_;
    if (pe > fastSaturationLow_ && pe < fastSaturationHigh_ && !fastBuckets_.empty() && fastPressureRow(kept, pe))
        return;
    const int row = rowOfPressure(pe);
    fillPressureRow(kept, pe, row, rowWeight(*this, row, pe));
}

void BicubicSplineInterpolationSolver::packFastBuckets() {
    std::vector<FastBucket>().swap(fastBuckets_);
    const double low = std::nextafter(fastSaturationLow_, HUGE_VAL), high = std::nextafter(fastSaturationHigh_, 0.0);
    const size_t n = saturationPressure.size();
    if (!(low > 0 && low <= high && std::isfinite(high)) || originBlocks_.empty() || rowThresholds_.size() < 2 ||
        n < 2 || !(rowThresholds_.back() > high) || !(saturationPressure.back() > high))
        return;
    const auto bitsOf = [](double v) {
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    const std::uint64_t first = bitsOf(low), range = bitsOf(high) - first;
    // About four buckets per knot of either search.
    const std::uint64_t wanted = 4 * (static_cast<std::uint64_t>(rowThresholds_.size()) + n);
    unsigned shift = 0;
    while (shift < 63 && (range >> shift) >= wanted) ++shift;
    std::vector<FastBucket> buckets(static_cast<size_t>((range >> shift) + 1));
    for (size_t b = 0; b < buckets.size(); ++b) {
        double p;
        const std::uint64_t pb = first + (static_cast<std::uint64_t>(b) << shift);
        std::memcpy(&p, &pb, sizeof p);
        buckets[b] = {rowOfPressure(p), saturationBuckets_.interval(saturationPressure.data(), static_cast<int>(n), p)};
    }
    fastBuckets_.swap(buckets);
    fastBucketFirst_ = first;
    fastBucketShift_ = shift;
}

int BicubicSplineInterpolationSolver::rowOfPressure(double pe) const {
    if (rowThresholds_.empty()) return rowOf(*this, pe);
    return rowBuckets_.interval(rowThresholds_.data(), static_cast<int>(rowThresholds_.size()), pe);
}

void BicubicSplineInterpolationSolver::packPressureRows() {
    rowThresholds_.clear();
    originBlocks_.clear();
    saturationBlocks_.clear();
    splitBounds_.clear();
    rowBuckets_ = KnotBuckets();
    // The row changes where the logarithm's fractional row reaches a whole
    // number: at the smallest pressure whose row is r or above, found by
    // bisection over the bit patterns of the positive doubles (which grow
    // with the value). The search over these thresholds gives the row of the
    // logarithm for every pressure from 0 up; the outer knots only bound the
    // buckets.
    const int steps = pressureSteps;
    const auto bits = [](double x) {
        std::uint64_t b;
        std::memcpy(&b, &x, sizeof b);
        return b;
    };
    const auto ofBits = [](std::uint64_t b) {
        double x;
        std::memcpy(&x, &b, sizeof x);
        return x;
    };
    std::vector<double> thresholds(static_cast<size_t>(std::max(steps, 0)) + 1, 0.0);
    bool usable = steps >= 2 && std::isfinite(logPMin) && logPressureStep > 0 &&
                  rowOf(*this, std::numeric_limits<double>::max()) == steps - 1;
    for (int r = 1; usable && r < steps; ++r) {
        std::uint64_t below = 0, at = bits(std::numeric_limits<double>::max());
        while (at - below > 1) {
            const std::uint64_t mid = below + (at - below) / 2;
            (rowOf(*this, ofBits(mid)) >= r ? at : below) = mid;
        }
        thresholds[static_cast<size_t>(r)] = ofBits(at);
    }
    if (usable) {
        thresholds.front() = 0.5 * thresholds[1];
        thresholds.back() = 2 * thresholds[static_cast<size_t>(steps - 1)];
        for (size_t i = 1; i < thresholds.size(); ++i)
            usable = usable && std::isfinite(thresholds[i]) && thresholds[i] > thresholds[i - 1];
    }
    if (usable && thresholds.front() > 0) {
        rowBuckets_.build(thresholds.data(), static_cast<int>(thresholds.size()), true);
        rowThresholds_.swap(thresholds);
    }
    // The spline blocks of the pressure quantities.
    const size_t top = static_cast<size_t>(criticalRow), n = saturationPressure.size();
    const auto has = [](const std::vector<double>& v, size_t count) { return v.size() >= count; };
    if (saturationBuckets_.empty() || criticalRow <= 0 || n < 2 || !has(rowPressure, top + 1) ||
        !has(leftEnthalpyOrigin, top + 1) || !has(rightEnthalpyOrigin, top + 1) ||
        !has(leftEnthalpyOrigin_2, top + 1) || !has(rightEnthalpyOrigin_2, top + 1) || !has(saturationBubble, n) ||
        !has(saturationDew, n) || !has(saturationBubble_2, n) || !has(saturationDew_2, n))
        return;
    const auto blocks = [](std::vector<double>& out, const std::vector<double>& x, const std::vector<double>& y,
                           const std::vector<double>& z, const std::vector<double>& y2, const std::vector<double>& z2,
                           size_t intervals) {
        out.reserve(intervals * kSplinePairBlock);
        for (size_t k = 0; k < intervals; ++k)
            out.insert(out.end(), {x[k], x[k + 1], y[k], z[k], y[k + 1], z[k + 1], y2[k], z2[k], y2[k + 1], z2[k + 1]});
    };
    blocks(originBlocks_, rowPressure, leftEnthalpyOrigin, rightEnthalpyOrigin, leftEnthalpyOrigin_2,
           rightEnthalpyOrigin_2, top);
    blocks(saturationBlocks_, saturationPressure, saturationBubble, saturationDew, saturationBubble_2,
           saturationDew_2, n - 1);
    // Bounds of the split in each interval: on [x_k, x_k+1] a line's
    // spline is a y_k + b y_k+1 + ((a^3 - a) y2_k + (b^3 - b) y2_k+1) h^2 / 6
    // with a, b in [0, 1], so it lies within the knot values widened by
    // (|y2_k| + |y2_k+1|) h^2 / 6 times max |a^3 - a| = 2 / (3 sqrt 3) <
    // 0.385; the rounding of its evaluation lies far inside the relative
    // margin. The split, half the sum of both lines' values, lies within
    // half the sums of their bounds (rounding keeps the order of sums).
    splitBounds_.assign(2 * (n - 1), 0.0);
    for (size_t k = 0; k + 1 < n; ++k) {
        const double h = saturationPressure[k + 1] - saturationPressure[k];
        double low = 0, high = 0;
        for (int side = 0; side < 2; ++side) {
            const std::vector<double>& y = side == 0 ? saturationBubble : saturationDew;
            const std::vector<double>& y2 = side == 0 ? saturationBubble_2 : saturationDew_2;
            const double bend = (std::abs(y2[k]) + std::abs(y2[k + 1])) * h * h * (0.385 / 6);
            const double margin = 1e-9 * (std::abs(y[k]) + std::abs(y[k + 1]) + bend) + 1e-300;
            low += std::min(y[k], y[k + 1]) - bend - margin;
            high += std::max(y[k], y[k + 1]) + bend + margin;
        }
        const bool finite = std::isfinite(low) && std::isfinite(high);
        splitBounds_[2 * k] = finite ? 0.5 * low : -HUGE_VAL;
        splitBounds_[2 * k + 1] = finite ? 0.5 * high : HUGE_VAL;
    }
    fastRowLow_ = saturationPressure[0];
    fastRowHigh_ = std::min(pCrit, saturationPressure[n - 1]);
}

const double* BicubicSplineInterpolationSolver::packedBlock(bool right, int row, double c) const {
    const std::vector<double>& packed = right ? packedRight_ : packedLeft_;
    if (packed.empty()) return nullptr;
    const int n = right ? rightColumnCount : leftColumnCount;
    const size_t cell = static_cast<size_t>(row) * static_cast<size_t>(n - 1) + static_cast<size_t>(cellColumn(c, n));
    return packed.data() + cell * kPackedCell;
}

void BicubicSplineInterpolationSolver::sideValues(bool right, int row, double t, double c, double* v) const {
    const int n = right ? rightColumnCount : leftColumnCount;
    const int col = cellColumn(c, n);
    const double u = c - col;
    if (const double* block = packedBlock(right, row, c)) {
        packedCellValues(block, t, u, v);
        return;
    }
    for (int k = 0; k < kBicubicTableCount; ++k) {
        const BicubicTablePair& pair = bicubicTablePairs[k];
        v[k] = bicubicCellValue((this->*(right ? pair.rightGrid : pair.leftGrid)).cell(row, col), t, u);
    }
}

namespace {

// Side of enthalpy he at the pressure of a row: from the bounds of the split
// when they decide (nearly every one-phase state lies well away from the
// dome's middle), so that branch is settled before the split itself is
// known and a wrong guess costs little.
inline __attribute__((always_inline)) bool rightSideOf(const BicubicPressureRow& kept, double he) {
    if (he > kept.splitHigh) return true;
    if (he < kept.splitLow) {
        VEDUR_KEEP_BRANCH();
        return false;
    }
    return he > kept.split;
}

// Whether enthalpy he of a pressure row is bridged: it lies in the gap
// between the two sides' column 0 next to the critical point, where a state
// inside the saturation lines takes the nearer line's values; *hb the
// enthalpy whose values it takes.
inline bool bridgedEnthalpy(const BicubicPressureRow& kept, double he, double* hb) {
    if (!kept.bridge) return false;
    if (he > kept.saturation[0] && he < kept.saturation[1]) he = kept.saturation[he > kept.split];
    *hb = he;
    return he > kept.origin[0] && he < kept.origin[1];
}

}  // namespace

void BicubicSplineInterpolationSolver::bridgeValues(const BicubicPressureRow& kept, double he, double* v) const {
    // Value and slope along the column coordinate of each side's column-0
    // edge at the row's pressure weight; the slope in h is the latter times
    // the side's columns per unit of enthalpy.
    const double t = kept.weight;
    const double hLow = kept.origin[0], width = kept.origin[1] - hLow;
    const double x = (he - hLow) / width;
    // Cubic Hermite basis on [0, 1].
    const double a = (1 + 2 * x) * (1 - x) * (1 - x), b = x * (1 - x) * (1 - x), c = x * x * (3 - 2 * x),
                 d = x * x * (x - 1);
    for (int k = 0; k < kBicubicTableCount; ++k) {
        double f[2], g[2];
        for (int side = 0; side < 2; ++side) {
            const BicubicTablePair& pair = bicubicTablePairs[k];
            const double* cell = (this->*(side == 1 ? pair.rightGrid : pair.leftGrid)).cell(kept.row, 0);
            // The cell polynomial sum c[4 i + j] t^i u^j and its u-derivative at u = 0.
            f[side] = ((cell[12] * t + cell[8]) * t + cell[4]) * t + cell[0];
            g[side] = (((cell[13] * t + cell[9]) * t + cell[5]) * t + cell[1]) * kept.columnScale[side] * width;
        }
        v[k] = a * f[0] + b * g[0] + c * f[1] + d * g[1];
    }
    v[kPackedMark] = 1;
}

void BicubicSplineInterpolationSolver::bridgedOrEdgeValues(const BicubicPressureRow& kept, bool right,
                                                           double* v) const {
    double hb;
    if (bridgedEnthalpy(kept, kept.saturation[right], &hb))
        bridgeValues(kept, hb, v);
    else
        sideValues(right, kept.row, kept.weight, kept.edge[right], v);
}

// The packed block of the cell of enthalpy he on a side of a row with packed
// cells, its column coordinate c and column weight u.
inline __attribute__((always_inline)) const double* BicubicSplineInterpolationSolver::packedCellOf(
    const BicubicPressureRow& kept, bool right, double he, double& c, double& u) const {
    const PackedSide& side = packedSides_[right];
    c = std::max(std::min((he - kept.origin[right]) * kept.columnScale[right], side.columnEnd), kept.edge[right]);
    const int col = cellOf(c, side.lastCell);
    u = c - col;
    return kept.rowCells[right] + static_cast<size_t>(col) * kPackedCell;
}

void BicubicSplineInterpolationSolver::compute1PProperties_phxi(double p, double h, const double* xi,
                                                                RefrigerantProperties* r) {
    // The common case first: a reader of T, d, s or q alone at the pressure
    // the record keeps with packed tables (the pressures a record keeps are
    // usable ones, which usablePressure leaves as they are). The cell's
    // leading values give those; the others follow from the cell when read.
    if (hasTables() &&
        refusedStateBeyondTable(r, p, h, tableBounds(), "BicubicSplineInterpolationSolver::compute1PProperties_phxi")) {
        r->p = p;
        r->h = h;
        return;
    }
    auto* record = static_cast<BicubicTableRecord*>(r);
    const BicubicPressureRow& kept = record->kept;
    if (r->stateFieldsMayDefer && packedGeneration_ != 0 && kept.generation == packedGeneration_ &&
        kept.pressure == p && !kept.offFastPath && h >= hMin && h <= hMax && hasTables()) {
        r->p = p;
        r->h = h;
        const double he = usableValue(h);
        const bool right = rightSideOf(kept, he);
        double c, u, v[kPackedLeading];
        const double* block = packedCellOf(kept, right, he, c, u);
        packedCellLeadingValues(block, kept.weight, u, v);
        storeLeadingFields(v, r);
        record->deferredCell = {right, kept.row, kept.weight, c};
        r->stateFieldsDeferred = true;
        return;
    }
    onePhaseState(p, h, xi, r);
}

void BicubicSplineInterpolationSolver::onePhaseState(double p, double h, const double* xi, RefrigerantProperties* r) {
    onePhaseValues(p, h, xi, r);
    // Beyond the table the edge cells are extended: values that are not
    // physical are refused.
    if (hasTables() && !(p >= pMin && p <= pMax && h >= hMin && h <= hMax))
        refusedNonPhysicalState(r, static_cast<BicubicTableRecord*>(r)->nonPhysicalReported,
                                "BicubicSplineInterpolationSolver::compute1PProperties_phxi");
}

void BicubicSplineInterpolationSolver::onePhaseValues(double p, double h, const double*, RefrigerantProperties* r) {
    r->p = p;
    r->h = h;
    if (!hasTables()) {
        // No tables: every interpolated field says so.
        r->T = r->d = r->s = r->cp = r->cv = r->beta = r->kappa = r->w = r->eta = r->lambda = -1;
        r->nu = r->drhodp_hxi = r->drhodh_pxi = r->gamma = -1;
        r->q = xOnePhase_phxi(r);
        return;
    }
    // The logarithm of the pressure gives the row and its weight, the side
    // split, the grid's column-0 enthalpy and the saturation line's column;
    // one cell search serves all properties. With packed tables the record
    // keeps these for its pressure. A state on the dome's side of the
    // saturation line (two phases treated as one) takes the line's values.
    const double he = usableValue(h);
    BicubicPressureRow scratch;
    auto* record = static_cast<BicubicTableRecord*>(r);
    const bool keptForP =
        packedGeneration_ != 0 && record->kept.generation == packedGeneration_ && record->kept.pressure == p;
    BicubicPressureRow& kept = keptForP ? record->kept : pressureRow(r, usablePressure(p, pMin, pMax), scratch);
    double v[kPackedStride], hb;
    if (bridgedEnthalpy(kept, he, &hb)) {
        bridgeValues(kept, hb, v);
        storeLeadingFields(v, r);
        storeOtherFields(v, r);
        return;
    }
    const bool right = rightSideOf(kept, he);
    if (kept.rowCells[right]) {
        double c, u;
        const double* block = packedCellOf(kept, right, he, c, u);
        if (r->stateFieldsMayDefer) {
            packedCellLeadingValues(block, kept.weight, u, v);
            storeLeadingFields(v, r);
            record->deferredCell = {right, kept.row, kept.weight, c};
            r->stateFieldsDeferred = true;
            return;
        }
        packedCellValues(block, kept.weight, u, v);
    } else {
        const int n = right ? rightColumnCount : leftColumnCount;
        const double c =
            std::max(std::min((he - kept.origin[right]) * kept.columnScale[right], 2.0 * (n - 1)), kept.edge[right]);
        sideValues(right, kept.row, kept.weight, c, v);
    }
    storeLeadingFields(v, r);
    storeOtherFields(v, r);
}

// T, q, d and s of a one-phase state from the cell values v.
void BicubicSplineInterpolationSolver::storeLeadingFields(const double* v, RefrigerantProperties* r) const {
    r->T = v[0];
    r->q = xOnePhase_phxi(r);  // above the critical pressure by this state's T
    r->d = 1 / v[1];
    r->s = v[2];
}

// The other fields of a one-phase state from the cell values v (its T and d
// stored).
void BicubicSplineInterpolationSolver::storeOtherFields(const double* v, RefrigerantProperties* r) const {
    // The stored v, 1/cp and 1/kappa serve directly where their inverses
    // would be divided by: the divisions left (cp, kappa, gamma) depend on
    // table values only, so that none waits for another.
    const double T = v[0], d = r->d, cpInv = v[3], cp = 1 / cpInv, beta = v[4], kappaInv = v[5], kappa = 1 / kappaInv;
    r->cp = cp;
    r->beta = beta;
    r->kappa = kappa;
    r->w = v[6];
    r->eta = v[7];
    r->lambda = v[8];
    r->nu = v[7] * v[1];
    const double vol = d > 1e-12 ? v[1] : 1e12;
    r->drhodp_hxi = d * d * (vol * kappa * cp + beta * vol * vol - T * beta * beta * vol * vol) * cpInv;
    r->drhodh_pxi = -d * d * beta * vol * cpInv;
    // cv = cp - T v beta^2 / kappa, and gamma = cp / cv in the form
    // 1 / (1 - T v beta^2 / (kappa cp)), so that no field keeps the previous
    // state's value.
    const double cvShare = T * vol * beta * beta * kappaInv;
    r->cv = cp - cvShare;
    r->gamma = 1 / (1 - cvShare * cpInv);
    if (r->computeTransportProperties && (r->nu < 0 || r->lambda < 0))
        r->error_Class("BicubicSplineInterpolationSolver::compute1PProperties_phxi",
                       "For inputs p=%g, h=%g: lambda=%g, nu=%g\n", r->p, r->h, r->lambda, r->nu);
}

void BicubicSplineInterpolationSolver::computeDeferredStateFields(RefrigerantProperties* r) {
    const BicubicDeferredCell& cell = static_cast<BicubicTableRecord*>(r)->deferredCell;
    double v[kPackedStride];
    sideValues(cell.right, cell.row, cell.weight, cell.column, v);
    storeOtherFields(v, r);
}

bool BicubicSplineInterpolationSolver::refusedInputBeyondTable(RefrigerantProperties* r, double p, char input,
                                                               double x, const double* xi, const char* function) {
    if (!hasTables()) return false;
    const TableBounds b = tableBounds();
    return refusedPressureOrInputBeyondTable(
        r, p, input, x, b,
        [&](double* low, double* high) {
            onePhaseValues(p, b.hLow, xi, r);
            *low = input == 's' ? r->s : r->T;
            onePhaseValues(p, b.hHigh, xi, r);
            *high = input == 's' ? r->s : r->T;
        },
        function);
}

void BicubicSplineInterpolationSolver::compute1PProperties_psxi(double p, double s, const double* xi,
                                                                RefrigerantProperties* r) {
    if (refusedInputBeyondTable(r, p, 's', s, xi, "BicubicSplineInterpolationSolver::compute1PProperties_psxi")) {
        r->s = s;
        return;
    }
    double h = 0;
    double hSat = NAN;
    const int side = r->deactivateTwoPhaseRegion ? continuedSide(*this, p, 's', s, r, &hSat) : -1;
    if (std::isfinite(hSat)) {
        h = hSat;
    } else if (!leftEntropyOrigin.empty() && leftHofSCMatrix && rightHofSCMatrix && leftS && rightS) {
        const double pe = usablePressure(p, pMin, pMax);
        const double se = usableValue(s);
        // The entropy tables start at the grids' column 0 (the rows'
        // saturation entropies).
        const double sDew = columnZeroValue(rightS, rightSCMatrix, pe);
        const double sBubble = columnZeroValue(leftS, leftSCMatrix, pe);
        const bool right = side < 0 ? se > 0.5 * (sDew + sBubble) : side == 1;
        const int n = right ? rightEntropyColumnCount : leftEntropyColumnCount;
        const double c = right ? columnCoordinate(se, sDew, s_REnd_p(pe), n)
                               : columnCoordinate(se, sBubble, s_LEnd_p(pe), n);
        const int col = cellColumn(c, n);
        const int row = rowOf(*this, pe);
        h = bicubicCellValue((right ? rightHofSCMatrix : leftHofSCMatrix).cell(row, col), rowWeight(*this, row, pe),
                             c - col);
    }
    compute1PProperties_phxi(p, h, xi, r);
    r->p = p;
    r->s = s;
}

double BicubicSplineInterpolationSolver::enthalpyFromTemperature(double p, double T, int side) const {
    if (leftTemperatureOrigin.empty() || rightTemperatureOrigin.empty() || !leftHofT || !rightHofT) return 0;
    p = usablePressure(p, pMin, pMax);
    // The strip of rows m, m + 1 that holds p; a pressure on a row belongs to
    // the strip below it.
    const double E = fractionalRow(*this, p);
    int m = rowOfFraction(*this, E);
    if (E == m && m > 0) --m;
    const double Y = (p / rowPressure[static_cast<size_t>(m)] - 1) / (std::exp(logPressureStep) - 1);
    const bool right = side < 0 ? T > meanOrigin(*this, leftTemperatureOrigin, rightTemperatureOrigin, E) : side == 1;
    TriangleIndexes tri;
    if (right) {
        GetIndexes(m, Y, T, rightTemperatureOrigin.data(), rightTemperatureStep.data(), rightTemperatureColumnCount,
                   &tri, false);
        return triangleValue(rightHofT.get(), tri);
    }
    GetIndexes(m, Y, T, leftTemperatureOrigin.data(), leftTemperatureStep.data(), leftTemperatureColumnCount, &tri,
               false);
    return triangleValue(leftHofT.get(), tri);
}

void BicubicSplineInterpolationSolver::compute1PProperties_pTxi(double p, double T, const double* xi,
                                                                RefrigerantProperties* r) {
    if (refusedInputBeyondTable(r, p, 'T', T, xi, "BicubicSplineInterpolationSolver::compute1PProperties_pTxi")) {
        r->T = T;
        return;
    }
    double hSat = NAN;
    const int phase = sideByTemperatureCurve(p, T, temperatureSide(p, T, r));
    const int side = r->deactivateTwoPhaseRegion ? continuedSide(*this, p, 'T', T, r, &hSat) : phase;
    double h = hSat;
    if (!std::isfinite(hSat)) {
        // The h(p, T) table's estimate, then the enthalpy of the table's
        // own T(p, h) on the state's side.
        const double lo = phase == 1 ? r->h_dew : hMin - (hMax - hMin);
        const double hi = phase == 0 ? r->h_bubble : hMax + (hMax - hMin);
        h = enthalpyOnSide(enthalpyFromTemperature(p, T, side), phase, r);
        if (hasTables())
            h = enthalpyOfTemperature(T, h, lo, hi, [&](double x) {
                onePhaseValues(p, x, xi, r);
                return r->T;
            });
    }
    compute1PProperties_phxi(p, h, xi, r);
    r->p = p;
    r->T = T;
}

// ---------------------------------------------------------------- saturation and transport

void BicubicSplineInterpolationSolver::computeSaturationProperties_pxi(double p, const double* xi,
                                                                       RefrigerantProperties* r) {
    saturationAtPressure(p, xi, r, false);
}

void BicubicSplineInterpolationSolver::computeSaturationEnthalpies_pxi(double p, const double* xi,
                                                                       RefrigerantProperties* r) {
    // The common case first: with packed tables a pressure inside the inner
    // pressures (not limited, not replaced) and below the critical pressure
    // of the tables and of the record, whose row the record keeps (the
    // deferred branch of saturationAtPressure).
    if (p > fastSaturationLow_ && p < fastSaturationHigh_ && r->pc > p) {
        r->p_bubble = r->p_dew = p;
        BicubicPressureRow& kept = static_cast<BicubicTableRecord*>(r)->kept;
        if (kept.generation != packedGeneration_ || kept.pressure != p) newPressureRow(kept, p);
        r->h_bubble = kept.saturation[0];
        r->h_dew = kept.saturation[1];
        r->saturatedStatesDeferred = true;
        static_cast<BicubicTableRecord*>(r)->saturatedLeadingKnown = false;
        return;
    }
    saturationAtPressure(p, xi, r, true);
}

void BicubicSplineInterpolationSolver::computeDeferredSaturatedStates(RefrigerantProperties* r) {
    // Deferred only with the row kept by the record (found again at once).
    BicubicPressureRow scratch;
    saturatedStatesOfRow(pressureRow(r, std::max(usablePressure(r->p_bubble, pMin, pMax), pMin), scratch), r);
}

inline __attribute__((always_inline)) bool BicubicSplineInterpolationSolver::saturatedCells(
    const BicubicPressureRow& row, const double* block[2], double u[2]) const {
    for (int side = 0; side < 2; ++side) {
        const double c = row.edge[side];
        if (!row.rowCells[side]) return false;
        const int col = cellOf(c, packedSides_[side].lastCell);
        block[side] = row.rowCells[side] + static_cast<size_t>(col) * kPackedCell;
        u[side] = c - col;
    }
    return true;
}

bool BicubicSplineInterpolationSolver::computeSaturatedLeadingValues(RefrigerantProperties* r) {
    if (!r->saturatedStatesDeferred) return true;  // the record holds them
    // Deferred only with the row kept by the record, which still holds it;
    // an earlier two-phase state of the deferral may have left the values.
    auto* record = static_cast<BicubicTableRecord*>(r);
    if (record->saturatedLeadingKnown) return true;
    const BicubicPressureRow& kept = record->kept;
    const double* block[2];
    double u[2];
    // (A kept pressure is usable: one from pMin on equal to p_bubble is the
    // usable pressure of p_bubble.)
    const double pb = r->p_bubble;
    if (packedGeneration_ == 0 || kept.generation != packedGeneration_ ||
        !((kept.pressure == pb && pb >= pMin) || kept.pressure == std::max(usablePressure(pb, pMin, pMax), pMin)) ||
        !saturatedCells(kept, block, u))
        return false;
    double values[2][kPackedLeading];
    packedCellPairLeadingValues(block[0], kept.weight, u[0], block[1], kept.weight, u[1], values[0], values[1]);
    const DoublePair d = DoublePair{1.0, 1.0} / DoublePair{values[0][1], values[1][1]};
    r->T_bubble = values[0][0];
    r->d_bubble = d[0];
    r->s_bubble = values[0][2];
    r->T_dew = values[1][0];
    r->d_dew = d[1];
    r->s_dew = values[1][2];
    record->saturatedLeadingKnown = true;
    return true;
}

void BicubicSplineInterpolationSolver::saturationAtPressure(double p, const double* xi, RefrigerantProperties* r,
                                                            bool defer) {
    const TableBounds b = tableBounds();
    if (refusedSaturationBlock(p, "pressure", r, saturationFunction(false), b.pLow, b.pHigh)) return;
    // Below the first row the saturation lines end there.
    const double pe = std::max(usablePressure(p, pMin, pMax), pMin);
    if (!hasTables() || !(r->pc > p) || !(pe < pCrit)) {
        splitTableSaturation_p(*this, p, xi, r);
        return;
    }
    // Below the critical row: the values of the getters, the row, pressure
    // weight and saturation lines found once for both sides.
    r->p_bubble = r->p_dew = p;
    // Inside the inner pressures the row is that of the state at p: the
    // record keeps the pressure quantities for the states that follow.
    const double limited = limitLinearPressure(pe, pMin, pMax);
    BicubicPressureRow scratch;
    BicubicPressureRow* kept = &scratch;
    if (limited == pe) {
        kept = &pressureRow(r, pe, scratch);
        if (defer && kept != &scratch) {
            // The record keeps the row: the states follow from it when read.
            r->h_bubble = kept->saturation[0];
            r->h_dew = kept->saturation[1];
            r->saturatedStatesDeferred = true;
            static_cast<BicubicTableRecord*>(r)->saturatedLeadingKnown = false;
            return;
        }
    } else {
        const int row = rowOf(*this, limited);
        fillPressureRow(scratch, pe, row, rowWeight(*this, row, pe));
    }
    saturatedStatesOfRow(*kept, r);
}

void BicubicSplineInterpolationSolver::saturatedStatesOfRow(const BicubicPressureRow& row,
                                                             RefrigerantProperties* r) const {
    const BicubicPressureRow* kept = &row;
    // The saturated state of each side: its ten properties on the
    // saturation line.
    struct SideFields {
        double RefrigerantProperties::*T, RefrigerantProperties::*d, RefrigerantProperties::*s,
            RefrigerantProperties::*cp, RefrigerantProperties::*beta, RefrigerantProperties::*kappa,
            RefrigerantProperties::*eta, RefrigerantProperties::*lambda, RefrigerantProperties::*h,
            RefrigerantProperties::*w;
    };
    using RP = RefrigerantProperties;
    static constexpr SideFields sides[2] = {
        {&RP::T_bubble, &RP::d_bubble, &RP::s_bubble, &RP::cp_bubble, &RP::beta_bubble, &RP::kappa_bubble, &RP::eta_l,
         &RP::lambda_l, &RP::h_bubble, &RP::w_bubble},
        {&RP::T_dew, &RP::d_dew, &RP::s_dew, &RP::cp_dew, &RP::beta_dew, &RP::kappa_dew, &RP::eta_v, &RP::lambda_v,
         &RP::h_dew, &RP::w_dew}};
    // Both cells in one pass (both on their way from memory at once).
    double values[2][kPackedStride];
    const double* block[2];
    double u[2];
    if (kept->bridge) {
        for (int side = 0; side < 2; ++side) bridgedOrEdgeValues(*kept, side == 1, values[side]);
    } else if (saturatedCells(*kept, block, u)) {
        const double t = kept->weight;
        packedCellPairValues(block[0], t, u[0], block[1], t, u[1], values[0], values[1]);
    } else {
        for (int side = 0; side < 2; ++side)
            sideValues(side == 1, kept->row, kept->weight, kept->edge[side], values[side]);
    }
    // The reciprocals of both sides, two at a time.
    const DoublePair one = {1.0, 1.0};
    const DoublePair d = one / DoublePair{values[0][1], values[1][1]};
    const DoublePair cp = one / DoublePair{values[0][3], values[1][3]};
    const DoublePair kappa = one / DoublePair{values[0][5], values[1][5]};
    for (int side = 0; side < 2; ++side) {
        const SideFields& f = sides[side];
        const double* edge = values[side];
        r->*f.T = edge[0];
        r->*f.d = d[side];
        r->*f.s = edge[2];
        r->*f.cp = cp[side];
        r->*f.beta = edge[4];
        r->*f.kappa = kappa[side];
        r->*f.eta = edge[7];
        r->*f.lambda = edge[8];
        r->*f.h = kept->saturation[side];
        r->*f.w = edge[6];
    }
}

void BicubicSplineInterpolationSolver::computeSaturationProperties_Txi(double T, const double* xi,
                                                                       RefrigerantProperties* r) {
    splitTableSaturation_T(*this, T, xi, r, pressureSteps - 2);
}

void BicubicSplineInterpolationSolver::compute1PProperties_pdxi(double p, double d, const double* xi,
                                                                RefrigerantProperties* r) {
    splitTableStateAtDensity(*this, p, d, xi, r, "BicubicSplineInterpolationSolver::compute1PProperties_pdxi");
}

void BicubicSplineInterpolationSolver::computeSaturationProperties_dxi(double d, const double* xi,
                                                                       RefrigerantProperties* r) {
    tableSaturationAtDensity(*this, d, xi, r, lowestSaturationTemperature(),
                             "BicubicSplineInterpolationSolver::computeSaturationProperties_dxi");
}

void BicubicSplineInterpolationSolver::computeTransportProperties(RefrigerantProperties* r) {
    splitTableTransport(*this, r);
}

void BicubicSplineInterpolationSolver::computeSurfaceTension(RefrigerantProperties* r) {
    splitTableSurfaceTension(*this, r);
}

}  // namespace Vedur
