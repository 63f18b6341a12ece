#include "numerics/LU.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Crout decomposition with implicit partial pivoting over the index range
// Base..Base+n-1. vv holds the inverse row scales and needs Base+n entries.
template <int Base, class ReportSingularRow>
void croutDecompose(double** a, int n, int* indx, double* d, double* vv, ReportSingularRow reportSingularRow) {
    const int last = Base + n - 1;
    *d = 1.0;
    for (int i = Base; i <= last; ++i) {
        double big = 0.0;
        for (int j = Base; j <= last; ++j) {
            const double t = std::fabs(a[i][j]);
            if (t > big) big = t;
        }
        if (big == 0.0) reportSingularRow();
        vv[i] = 1.0 / big;  // infinite for a zero row
    }
    for (int j = Base; j <= last; ++j) {
        for (int i = Base; i < j; ++i) {
            double sum = a[i][j];
            for (int k = Base; k < i; ++k) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        // The later row wins a tie. When no row passes the test (a scale of
        // infinity times a zero entry, or non-finite entries) the diagonal row
        // stays the pivot, so finished rows are never exchanged.
        double big = 0.0;
        int imax = j;
        for (int i = j; i <= last; ++i) {
            double sum = a[i][j];
            for (int k = Base; k < j; ++k) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            const double dum = vv[i] * std::fabs(sum);
            if (dum >= big) {
                big = dum;
                imax = i;
            }
        }
        if (imax != j) {
            for (int k = Base; k <= last; ++k) std::swap(a[imax][k], a[j][k]);
            *d = -*d;
            vv[imax] = vv[j];
        }
        indx[j] = imax;
        if (a[j][j] == 0.0) a[j][j] = 1e-20;
        if (j != last) {
            const double pivot = a[j][j];
            for (int i = j + 1; i <= last; ++i) a[i][j] /= pivot;
        }
    }
}

// Forward substitution in the order of indx (starting at the first nonzero
// element of b), then back substitution.
template <int Base>
void backSubstitute(double** a, int n, const int* indx, double* b) {
    const int last = Base + n - 1;
    int first = Base - 1;  // index of the first nonzero element once found
    for (int i = Base; i <= last; ++i) {
        const int ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        if (first >= Base) {
            for (int j = first; j < i; ++j) sum -= a[i][j] * b[j];
        } else if (sum != 0.0) {
            first = i;
        }
        b[i] = sum;
    }
    for (int i = last; i >= Base; --i) {
        double sum = b[i];
        for (int j = i + 1; j <= last; ++j) sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
}

}  // namespace

namespace Vedur {

void reportSingularBroydenMatrix() { tdetail_c("CBroyden", "A two-unknown search met a singular matrix.\n"); }

void ludcmp(double** a, int n, int* indx, double* d) {
    if (n <= 0) {
        *d = 1.0;
        return;
    }
    std::vector<double> vv(static_cast<std::size_t>(n) + 1);
    croutDecompose<1>(a, n, indx, d, vv.data(), reportSingularBroydenMatrix);
}

void lubksb(double** a, int n, int* indx, double* b) {
    if (n > 0) backSubstitute<1>(a, n, indx, b);
}

namespace detail {

double** NewMatrixUsing(int rows, int cols, void* (*allocate)(std::size_t)) {
    double** m = rows < 0 || cols < 0
                     ? nullptr
                     : static_cast<double**>(allocate((static_cast<std::size_t>(rows) + 1) * sizeof(double*)));
    if (!m) {
        terr_c("Allocation failure 1 in matrix()\n");
        return nullptr;
    }
    m[0] = nullptr;
    for (int i = 1; i <= rows; ++i) {
        m[i] = static_cast<double*>(allocate((static_cast<std::size_t>(cols) + 1) * sizeof(double)));
        if (!m[i]) {
            terr_c("Allocation failure 2 in matrix()\n");
            FreeMatrix(m, i - 1, cols);
            return nullptr;
        }
    }
    return m;
}

}  // namespace detail

double** NewMatrix(int rows, int cols) { return detail::NewMatrixUsing(rows, cols, std::malloc); }

void FreeMatrix(double** m, int rows, int /*cols*/) {
    if (!m) return;
    for (int i = rows; i >= 1; --i) std::free(m[i]);
    std::free(m);
}

}  // namespace Vedur

extern "C" {

void NR_ludcmp(double** a, int n, int* indx, double* d, const CallbackFunctions* callbacks) {
    if (n <= 0) {
        *d = 1.0;
        return;
    }
    std::vector<double> vv(static_cast<std::size_t>(n));
    croutDecompose<0>(a, n, indx, d, vv.data(), [callbacks] {
        terrInstanceClassID_c(callbacks, 2, callbacks ? callbacks->instanceName : nullptr, "NR_ludcmp", -2, "%s",
                              "Singular matrix in routine NR_ludcmp\n");
    });
}

void NR_lubksb(double** a, int n, int* indx, double* b) {
    if (n > 0) backSubstitute<0>(a, n, indx, b);
}
}
