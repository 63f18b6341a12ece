// Bicubic patches and grids of patches (all indices from 0).
//
// A patch over the cell [x1[i], x1[i+1]] x [x2[j], x2[j+1]] is the polynomial
//   P(t, u) = sum_{k,l = 0..3} c_kl t^k u^l,
//   t = (x1 - x1[i]) / d1, u = (x2 - x2[j]) / d2,
// with the cell widths d1 = x1[i+1] - x1[i], d2 = x2[j+1] - x2[j]; the first
// coefficient index belongs to the first coordinate.
//
// A CMatrix G is a grid of such cells: G[i][j] is cell (i, j), an array of
// four row pointers, or null when the cell is missing; G[i][j][k][l] = c_kl.
// The 16 coefficients of a cell are contiguous (c_00, c_01, ..., c_33), so
// G[i][j][0] is the cell block taken by the routines that work on one cell.
//
// A missing cell evaluates to MISSING_CELL_VALUE with zero derivatives; no
// routine dereferences a missing cell. Evaluation, inversion and the column
// search allocate nothing.
#pragma once

typedef double**** CMatrix;
// Read-only view of a grid; a CMatrix converts to it implicitly.
typedef const double* const* const* const* ConstCMatrix;

// Value that evaluation gives for a missing cell.
constexpr double MISSING_CELL_VALUE = -1e20;

namespace Vedur {

// Weights of bicubic interpolation: coefficient 4k + l (c_kl) is the sum over
// q of weight[4k + l][q] * x[q], where x holds the 16 corner quantities in
// four groups (values, d1 * df/dx1, d2 * df/dx2, d1 * d2 * d2f/dx1dx2). Within
// each group the corners are numbered counter-clockwise from the low-low
// corner: (low, low), (high, low), (high, high), (low, high).
extern const int (&bicubicWeights)[16][16];
// The same weights for corners in grid order within each group:
// (i, j), (i+1, j), (i, j+1), (i+1, j+1).
extern const int (&bicubicWeightsGridOrder)[16][16];

// Value of one cell's polynomial (16 coefficients, row k = power k of t) at
// the cell coordinates (t, u), in Horner form. Inline so that a caller that
// evaluates several surfaces of one cell lets them overlap.
inline double bicubicCellValue(const double* c, double t, double u) {
    double f = ((c[15] * u + c[14]) * u + c[13]) * u + c[12];
    for (int k = 2; k >= 0; --k) {
        const double* r = c + 4 * k;
        f = f * t + (((r[3] * u + r[2]) * u + r[1]) * u + r[0]);
    }
    return f;
}

}  // namespace Vedur

extern "C" {

// rows x cols matrix of zeros: one block of doubles and an array of row
// pointers into it. Null when a size is not positive or memory runs out.
double** NR_NewMatrix2D(int rows, int cols);
// Frees a matrix of NR_NewMatrix2D and sets *matrix to null; null is left alone.
void NR_FreeMatrix2D(double*** matrix);

// Grid of rows x cols cells, all present and zero. Null when a size is not
// positive or memory runs out.
CMatrix NR_NewMatrix4D(int rows, int cols);
// Frees a grid of NR_NewMatrix4D, whichever of its cells were set to null;
// a null grid is left alone. rows and cols are those given at allocation.
void NR_FreeMatrix4D(CMatrix G, int rows, int cols);

// Coefficients c[k][l] of the patch through corner data given
// counter-clockwise (see bicubicWeights); d1, d2 are the cell widths.
void NR_bcucof(const double y[4], const double y1[4], const double y2[4], const double y12[4], double** c, double d1,
               double d2);
// Coefficients of cell (i, j) from the node grids (value, d/dx1, d/dx2,
// d2/dx1dx2) at the nodes (i, j), (i+1, j), (i, j+1), (i+1, j+1).
void NR_bcucof_reordered(const double* const* y, const double* const* y1, const double* const* y2,
                         const double* const* y12, int i, int j, double d1, double d2, double** c);
// Value and first derivatives at (x1, x2) of the patch through the corner
// data of the cell [x1l, x1u] x [x2l, x2u] (corners counter-clockwise).
void NR_bcuint(const double y[4], const double y1[4], const double y2[4], const double y12[4], double x1l, double x1u,
               double x2l, double x2u, double x1, double x2, double* f, double* fx1, double* fx2);

// Evaluation of cell (i, j) at (x1, x2); points outside the cell extrapolate
// its polynomial. A missing cell or a null grid gives MISSING_CELL_VALUE and
// zero derivatives.
void NR_bcu_evaluate(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double* f, double x1,
                     double x2, double* fx1, double* fx2);
void NR_bcu_evaluate_simple(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double* f,
                            double x1, double x2);
void NR_bcu_evaluate_full(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double* f,
                          double x1, double x2, double* fx1, double* fx2, double* fx1x1, double* fx2x2, double* fx1x2);
// The cubic along x1 of cell (i, 0) on its edge x2 = x2Knots[0] (u = 0).
void NR_bcu_evaluate_x1(const double* x1Knots, ConstCMatrix G, int i, double* f, double* fx1, double x1);
// One cell block at normalised (t, u); the derivatives are divided by the
// widths d1, d2. A null block gives MISSING_CELL_VALUE and zero derivatives.
void NR_bcu_evaluate2(const double* cell, double* f, double* fx1, double* fx2, double d1, double d2, double u,
                      double t);
double NR_bcu_evaluate_simple2(const double* cell, double t, double u);
// The three evaluations above written as plain double sums over k and l.
void NR_bcu_evaluate_(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double* f, double x1,
                      double x2, double* fx1, double* fx2);
void NR_bcu_evaluate_simple_(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double* f,
                             double x1, double x2);
void NR_bcu_evaluate_full_(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double* f,
                           double x1, double x2, double* fx1, double* fx2, double* fx1x1, double* fx2x2, double* fx1x2);

// Finds x2 in cell (i, j) at which the patch at x1 takes the value target,
// by the closed-form roots of the cubic in u with one Newton correction.
// Returns 1 when a root is accepted (the only real root, wherever it lies, or
// a root strictly inside the cell); -1 when none of three real roots lies
// strictly inside (then *x2 is the root nearest the middle of the cell), when
// the cell is missing, or when no finite root exists (then *x2 is unchanged).
// A patch that is not cubic in u (or whose cubic term is no more than
// rounding noise beside the lower terms) is solved as the quadratic or line
// it is, the root then corrected once by Newton on the whole cubic.
int NR_bcu_invert(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int i, int j, double* x2, double x1,
                  double target);

// Column of row i whose cell's low-x2 edge value at x1 brackets target, by
// bisection between columns lo and hi; the row's direction comes from cells
// (i, 0) and (i, 1). A missing cell counts as MISSING_CELL_VALUE. x2Knots,
// m and n are not read.
void NR_getIndexAtX1(const double* x1Knots, const double* x2Knots, ConstCMatrix G, int m, int n, int lo, double x1,
                     double target, int hi, int i, int* j);
}
