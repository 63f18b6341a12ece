/*
 * Turns a table of node values into a grid of bicubic cells. One-dimensional splines along the
 * rows and columns give the node slopes, splining the x1 slopes along x2 gives the cross
 * derivatives, and each cell's four corner nodes then yield its coefficients. The stepped variant
 * keeps two sets of x1 slopes, one for the cells on each side of row k. The last two functions
 * interpolate without a cell grid: NR_splie2 prepares the row second derivatives that NR_splin2
 * takes.
 */
#include "numerics/BicubicGrid.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "numerics/Spline1D.h"

namespace {

// Passed in place of an end slope to request a natural end; it is a flag, not a slope.
constexpr double naturalEnd = 1e30;

// Natural splines along every row of `grid`; their slopes go to `slopes`.
void rowSlopes(const double* x2, const double* const* grid, int m, int n, double** slopes) {
    for (int i = 0; i < m; ++i) Vedur::splineSlopes(x2, grid[i], n, slopes[i], naturalEnd, naturalEnd);
}

}  // namespace

namespace Vedur {

// Row r starts at element r * cols of one block: with cols = 3, row 2 starts at element 6. A
// negative size counts as zero. The row pointers hold only while values_ keeps its storage.
WorkGrid::WorkGrid(int rows, int cols)
    : values_(static_cast<std::size_t>(std::max(rows, 0)) * static_cast<std::size_t>(std::max(cols, 0))),
      rowPointers_(static_cast<std::size_t>(std::max(rows, 0))) {
    for (std::size_t r = 0; r < rowPointers_.size(); ++r)
        rowPointers_[r] = values_.data() + r * static_cast<std::size_t>(std::max(cols, 0));
}

// Cell (i, j) reads node row i + 1 and column j + 1, so rowEnd may be at most the node row count
// minus one. A null grid, as left by a failed allocation, is skipped.
void fillPatchRows(const double* x1, const double* x2, CMatrix G, int rowBegin, int rowEnd, int n,
                   const double* const* y, const double* const* y1, const double* const* y2, const double* const* y12) {
    if (!G) return;
    for (int i = rowBegin; i < rowEnd; ++i)
        for (int j = 0; j <= n - 2; ++j)
            if (G[i][j]) NR_bcucof_reordered(y, y1, y2, y12, i, j, x1[i + 1] - x1[i], x2[j + 1] - x2[j], G[i][j]);
}

// The second derivatives are scratch here. With n <= 0, yp is left untouched.
void splineSlopes(const double* x, const double* y, int n, double* yp, double startSlope, double endSlope) {
    if (n <= 0) return;
    std::vector<double> second(static_cast<std::size_t>(n));
    NR_spline_1st_and_2nd(x, y, n, yp, second.data(), startSlope, endSlope);
}

std::vector<double> gridColumn(const double* const* grid, int m, int j) {
    std::vector<double> column(static_cast<std::size_t>(std::max(m, 0)));
    for (int i = 0; i < m; ++i) column[static_cast<std::size_t>(i)] = grid[i][j];
    return column;
}

void setGridColumn(double** grid, const std::vector<double>& values, int j) {
    for (std::size_t i = 0; i < values.size(); ++i) grid[i][j] = values[i];
}

}  // namespace Vedur

extern "C" {

void NR_GetCoefficientsForData(const double* x1, const double* x2, CMatrix* G, int m, int n, const double* const* y) {
    if (m <= 0 || n <= 0) {
        *G = nullptr;
        return;
    }
    Vedur::WorkGrid y1(m, n), y2(m, n), y12(m, n);
    rowSlopes(x2, y, m, n, y2.get());
    for (int j = 0; j < n; ++j) {
        const std::vector<double> column = Vedur::gridColumn(y, m, j);
        std::vector<double> slopes(column.size());
        Vedur::splineSlopes(x1, column.data(), m, slopes.data(), naturalEnd, naturalEnd);
        Vedur::setGridColumn(y1.get(), slopes, j);
    }
    // Needs the finished y1 from the column loop: the cross derivative is the x2 slope of the x1
    // slopes.
    rowSlopes(x2, y1.get(), m, n, y12.get());
    NR_generateCoefficients(x1, x2, G, m, n, y, y1.get(), y2.get(), y12.get());
}

// The grid has m x n cells, but only (m-1) x (n-1) have four corners; the last row and column stay
// zero. It must be freed with the same m and n.
void NR_generateCoefficients(const double* x1, const double* x2, CMatrix* G, int m, int n, const double* const* y,
                             const double* const* y1, const double* const* y2, const double* const* y12) {
    *G = NR_NewMatrix4D(m, n);
    Vedur::fillPatchRows(x1, x2, *G, 0, m - 1, n, y, y1, y2, y12);
}

// Recovers node values and derivatives from the coefficients into m x n matrices the caller has
// already allocated. With m = 5, node row 4 is read from cell row 3 at t = 1.
void NR_getRelevantData(const double* x1, const double* x2, ConstCMatrix G, int m, int n, double*** y, double*** y1,
                        double*** y2, double*** y12) {
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            double* const outputs[4] = {&(*y)[i][j], &(*y1)[i][j], &(*y2)[i][j], &(*y12)[i][j]};
            if (m < 2 || n < 2) {
                // No cell covers a node of a single row or column.
                *outputs[0] = MISSING_CELL_VALUE;
                *outputs[1] = *outputs[2] = *outputs[3] = 0.0;
                continue;
            }
            // A node is the low corner of its cell; nodes of the last row
            // and column are the far corners of the last cells.
            const int ci = std::min(i, m - 2), cj = std::min(j, n - 2);
            double fx1x1, fx2x2;
            NR_bcu_evaluate_full(x1, x2, G, ci, cj, outputs[0], x1[i], x2[j], outputs[1], outputs[2], &fx1x1, &fx2x2,
                                 outputs[3]);
        }
}

// On entry the first and last columns of y2 hold the end slopes of each row; on return y2 holds
// the slopes at all nodes. y1 and y12 return the upper side only.
void NR_splin2_coefficients_withStep(const double* x1, const double* x2, const double* const* y, int m, int n, int k,
                                     double a, double b, double** y1, double** y2, double** y12, CMatrix* G) {
    if (m <= 0 || n <= 0) {
        *G = nullptr;
        return;
    }
    // Rows: clamped splines with the caller's end slopes; the second
    // derivatives of row k feed the curvature jump.
    std::vector<double> rowSecond(static_cast<std::size_t>(n)), kinkSecond(static_cast<std::size_t>(n));
    for (int r = 0; r < m; ++r) {
        const double startSlope = y2[r][0], endSlope = y2[r][n - 1];
        NR_spline_1st_and_2nd(x2, y[r], n, y2[r], rowSecond.data(), startSlope, endSlope);
        // rowSecond is overwritten by the next row, so row k is copied out.
        if (r == k) kinkSecond = rowSecond;
    }
    // Columns: stepped splines across row k; upper-side slopes go to y1,
    // lower-side slopes to y1L.
    Vedur::WorkGrid y1L(m, n), y12L(m, n);
    std::vector<double> upper(static_cast<std::size_t>(m)), lower(static_cast<std::size_t>(m)),
        second(static_cast<std::size_t>(m));
    // With k outside the table both jumps are zero.
    const bool kinkInTable = k >= 0 && k < m;
    for (int j = 0; j < n; ++j) {
        const double s = kinkInTable ? y2[k][j] : 0.0;
        const double q = kinkInTable ? kinkSecond[static_cast<std::size_t>(j)] : 0.0;
        // The weight falls linearly with the column index, not with x2: n = 5 gives 1, 0.75, 0.5,
        // 0.25, 0, so the last column has no jump.
        const double w = n > 1 ? 1.0 - static_cast<double>(j) / (n - 1) : 1.0;
        // The chain rule through the shear below row k.
        const double slopeJump = a * s * w;
        // For a shift of x2 by (a * h + b * h * h / 2) * w at distance h, the second derivative at
        // h = 0 is this sum. With a = 2, b = 4, s = 3, q = 1, w = 0.5 the slope jump is 3 and the
        // curvature jump 6 + 1 = 7.
        const double curvatureJump = b * s * w + a * a * q * w * w;
        const std::vector<double> column = Vedur::gridColumn(y, m, j);
        NR_spline_1st_and_2nd_withStep(x1, column.data(), m, k, upper.data(), lower.data(), naturalEnd, naturalEnd,
                                       slopeJump, curvatureJump, second.data());
        Vedur::setGridColumn(y1, upper, j);
        Vedur::setGridColumn(y1L.get(), lower, j);
    }
    rowSlopes(x2, y1, m, n, y12);
    rowSlopes(x2, y1L.get(), m, n, y12L.get());
    // Cells below row k take the lower-side derivatives, cells from row k up
    // the upper-side ones.
    *G = NR_NewMatrix4D(m, n);
    // With m = 5 and k = 2, cell rows 0 and 1 are lower and 2 and 3 upper. A negative k makes all
    // cells upper, k >= m - 1 all lower.
    const int split = std::clamp(k, 0, m - 1);
    // Both sides share y and y2, so the value and x2 slope agree along row k while the x1 slope
    // may jump.
    Vedur::fillPatchRows(x1, x2, *G, 0, split, n, y, y1L.get(), y2, y12L.get());
    Vedur::fillPatchRows(x1, x2, *G, split, m - 1, n, y, y1, y2, y12);
}

void NR_splie2(const double* /*x1*/, const double* x2, const double* const* y, int m, int n, double** y2a) {
    for (int i = 0; i < m; ++i) NR_spline(x2, y[i], n, naturalEnd, naturalEnd, y2a[i]);
}

// y2a must come from NR_splie2 for the same x2 and y. The spline over x1 depends on x2v, so it is
// rebuilt on each call.
void NR_splin2(const double* x1, const double* x2, const double* const* y, const double* const* y2a, int m, int n,
               double x1v, double x2v, double* f) {
    if (m <= 0) {
        *f = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    // Every row at x2v, then a natural spline of those values over x1.
    std::vector<double> z(static_cast<std::size_t>(m)), z2(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) {
        double slope;
        NR_splint_equi(x2, y[i], y2a[i], n, x2v, &z[static_cast<std::size_t>(i)], &slope);
    }
    NR_spline(x1, z.data(), m, naturalEnd, naturalEnd, z2.data());
    NR_splint(x1, z.data(), z2.data(), m, x1v, f);
}
}
