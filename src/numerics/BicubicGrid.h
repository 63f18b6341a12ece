// Grids of bicubic patches built from tabulated node data, and the
// two-dimensional spline on rows (all indices from 0).
//
// Node grids are m x n matrices (NR_NewMatrix2D) over the row knots x1[0..m-1]
// and the column knots x2[0..n-1], both ascending: the value y[i][j] and the
// derivatives y1 = df/dx1, y2 = df/dx2, y12 = d2f/dx1dx2 at (x1[i], x2[j]).
// The builders allocate an m x n CMatrix whose cells i <= m-2, j <= n-2 hold
// the patches (the last row and column of cells stay zero); the caller frees
// it with NR_FreeMatrix4D(G, m, n).
#pragma once

#include <vector>

#include "numerics/Bicubic.h"

extern "C" {

// Complete grid from node values alone: derivatives from natural splines
// along the rows (df/dx2), the columns (df/dx1) and the rows of df/dx1.
void NR_GetCoefficientsForData(const double* x1, const double* x2, CMatrix* G, int m, int n, const double* const* y);
// Complete grid from node values and derivative grids.
void NR_generateCoefficients(const double* x1, const double* x2, CMatrix* G, int m, int n, const double* const* y,
                             const double* const* y1, const double* const* y2, const double* const* y12);
// Node values and derivatives recovered from a complete grid into the
// caller's m x n grids. A node whose cell is missing gets MISSING_CELL_VALUE
// and zero derivatives.
void NR_getRelevantData(const double* x1, const double* x2, ConstCMatrix G, int m, int n, double*** y, double*** y1,
                        double*** y2, double*** y12);
// Grid whose derivative across row k jumps (a kink line of the table). On
// entry y2[r][0] and y2[r][n-1] are the end slopes of row r (above 9.9e29: a
// natural end); on return y1, y2, y12 hold the derivatives, y1 and y12 on
// the upper side of row k. The kink is that of a sheared grid: along x1 at
// a fixed column j, the underlying variable moves below row k by a w column
// steps per unit of x1 more than above it (and that rate by b w per unit of
// x1), w = 1 - j/(n-1); with s and q the first and second x2-derivatives at
// node (k, j), the x1-slope drops by a s w and the x1-curvature by
// b s w + (a w)^2 q across the row.
void NR_splin2_coefficients_withStep(const double* x1, const double* x2, const double* const* y, int m, int n, int k,
                                     double a, double b, double** y1, double** y2, double** y12, CMatrix* G);

// Second derivatives of natural splines along every row (x1 is not read).
void NR_splie2(const double* x1, const double* x2, const double* const* y, int m, int n, double** y2a);
// Value at (x1v, x2v) of the two-dimensional spline on rows, for column knots
// of unit spacing whose knot k lies at k - 1.
void NR_splin2(const double* x1, const double* x2, const double* const* y, const double* const* y2a, int m, int n,
               double x1v, double x2v, double* f);
}

namespace Vedur {

// A rows x cols matrix of zeros addressed like NR_NewMatrix2D, owned here.
class WorkGrid {
public:
    WorkGrid(int rows, int cols);
    double** get() { return rowPointers_.data(); }
    double* operator[](int row) { return rowPointers_[static_cast<std::size_t>(row)]; }

private:
    std::vector<double> values_;
    std::vector<double*> rowPointers_;
};

// Patches of the cells (i, j), rowBegin <= i < rowEnd, j <= n - 2, from the
// node grids; the cell widths come from the knots.
void fillPatchRows(const double* x1, const double* x2, CMatrix G, int rowBegin, int rowEnd, int n,
                   const double* const* y, const double* const* y1, const double* const* y2, const double* const* y12);

// First derivatives yp[0..n-1] at the knots of the spline through (x, y)
// with the given end slopes (above 9.9e29: natural end).
void splineSlopes(const double* x, const double* y, int n, double* yp, double startSlope, double endSlope);

// Column j of a grid of m rows, and its inverse.
std::vector<double> gridColumn(const double* const* grid, int m, int j);
void setGridColumn(double** grid, const std::vector<double>& values, int j);

}  // namespace Vedur
