// Small dense linear systems of the phase-equilibrium Newton iterations of
// the cubic solver (at most kCubicMaxComponents + 2 unknowns): LU
// factorisation with partial pivoting, kept for several right-hand sides.
// Nothing is reported: a singular or non-finite matrix gives false.
#pragma once

#include <cmath>
#include <utility>

#include "cubic/CubicEquationOfState.h"

namespace Vedur {

struct DenseLU {
    static constexpr int M = kCubicMaxComponents + 2;
    double a[M][M];
    int pivot[M];
    int n = 0;

    // Factorises the leading n x n block of a (row-major, filled by the caller).
    bool factor(int size) {
        n = size;
        for (int c = 0; c < n; ++c) {
            int best = c;
            for (int i = c + 1; i < n; ++i)
                if (std::fabs(a[i][c]) > std::fabs(a[best][c])) best = i;
            pivot[c] = best;
            if (!(std::fabs(a[best][c]) > 0) || !std::isfinite(a[best][c])) return false;
            if (best != c)
                for (int j = 0; j < n; ++j) std::swap(a[c][j], a[best][j]);
            const double inverse = 1 / a[c][c];
            for (int i = c + 1; i < n; ++i) {
                const double f = a[i][c] * inverse;
                a[i][c] = f;
                if (f == 0) continue;
                for (int j = c + 1; j < n; ++j) a[i][j] -= f * a[c][j];
            }
        }
        return true;
    }

    // Solves with the factors; b holds the right-hand side on entry and the
    // solution on return. False when the solution is not finite.
    bool solve(double* b) const {
        // The row exchanges of the factorisation (they moved the stored
        // multipliers too), then the two triangular solves.
        for (int c = 0; c < n; ++c)
            if (pivot[c] != c) std::swap(b[c], b[pivot[c]]);
        for (int c = 0; c < n; ++c)
            for (int i = c + 1; i < n; ++i) b[i] -= a[i][c] * b[c];
        for (int i = n - 1; i >= 0; --i) {
            double s = b[i];
            for (int j = i + 1; j < n; ++j) s -= a[i][j] * b[j];
            b[i] = s / a[i][i];
            if (!std::isfinite(b[i])) return false;
        }
        return true;
    }
};

}  // namespace Vedur
