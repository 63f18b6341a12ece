// LU decomposition with implicit partial pivoting (Crout), back substitution,
// and the small 1-based matrices of the two-unknown Newton solver.
//
// Two index conventions live side by side:
//   - ludcmp / lubksb / NewMatrix / FreeMatrix work on arrays indexed from 1
//     (a[1..n][1..n], indx[1..n], b[1..n]); index 0 is allocated but unused.
//   - NR_ludcmp / NR_lubksb work on arrays indexed from 0.
#pragma once

#include <cmath>
#include <cstddef>
#include <utility>

#include "base/Messages.h"

namespace Vedur {

// Replaces a[1..n][1..n] by its LU factors; indx[1..n] receives the row
// permutation and *d the parity (+1 or -1). A row without a nonzero element
// is reported and the factorisation goes on with 1e-20 for a zero pivot.
void ludcmp(double** a, int n, int* indx, double* d);
// Solves with the factors of ludcmp; b[1..n] is the right-hand side on entry
// and the solution on return.
void lubksb(double** a, int n, int* indx, double* b);

// Matrix indexed [1..rows][1..cols], contents not initialised. On a failed
// allocation the failure is reported and null is returned (nothing leaks).
double** NewMatrix(int rows, int cols);
// Releases a matrix of NewMatrix; a null matrix is left alone.
void FreeMatrix(double** m, int rows, int cols);

// Sends the singular-matrix message of the solver's factorisations.
void reportSingularBroydenMatrix();

// The 2 x 2 case of ludcmp written out (no loops, no allocation) for the
// Newton iteration; same pivoting, same message, parity not kept.
inline void ludcmp2x2(double** a, int* indx) {
    const auto rowScale = [](double u, double v) {
        double big = 0.0;
        if (std::fabs(u) > big) big = std::fabs(u);
        if (std::fabs(v) > big) big = std::fabs(v);
        if (big == 0.0) reportSingularBroydenMatrix();
        return 1.0 / big;
    };
    const double vv1 = rowScale(a[1][1], a[1][2]);
    const double vv2 = rowScale(a[2][1], a[2][2]);
    // Column 1: the row with the larger scaled entry is the pivot row, the
    // second row winning a tie; the first row when neither test passes.
    int pivotRow = 1;
    double big = 0.0;
    const double dum1 = vv1 * std::fabs(a[1][1]);
    if (dum1 >= big) big = dum1;
    if (vv2 * std::fabs(a[2][1]) >= big) pivotRow = 2;
    if (pivotRow == 2) {
        std::swap(a[1][1], a[2][1]);
        std::swap(a[1][2], a[2][2]);
    }
    indx[1] = pivotRow;
    if (a[1][1] == 0.0) a[1][1] = 1e-20;
    a[2][1] /= a[1][1];
    // Column 2: one candidate row left.
    a[2][2] -= a[2][1] * a[1][2];
    indx[2] = 2;
    if (a[2][2] == 0.0) a[2][2] = 1e-20;
}

namespace detail {
// NewMatrix with a replaceable allocator (lets tests exercise the failure
// paths); the memory must be releasable with std::free.
double** NewMatrixUsing(int rows, int cols, void* (*allocate)(std::size_t));
}  // namespace detail

}  // namespace Vedur

extern "C" {

// 0-based LU decomposition of a[0..n-1][0..n-1] in place, row permutation in
// indx[0..n-1], parity in *d. A row without a nonzero element is reported as
// an error through the given callbacks (may be null) and the factorisation
// goes on.
void NR_ludcmp(double** a, int n, int* indx, double* d, const CallbackFunctions* callbacks);
// Solves a·x = b with the factors of NR_ludcmp; b[0..n-1] is replaced by x.
void NR_lubksb(double** a, int n, int* indx, double* b);
}
