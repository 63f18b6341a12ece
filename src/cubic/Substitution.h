// Acceleration of a successive substitution (the phase-equilibrium
// iterations of the cubic solver): from the last three iterates, the
// dominant eigenvalue lambda of the iteration, and the extrapolation x +
// lambda / (1 - lambda) (x - x_previous) as for a geometric series.
#pragma once

#include <algorithm>

#include "cubic/CubicEquationOfState.h"

namespace Vedur {

struct SubstitutionHistory {
    double v[3][kCubicMaxComponents] = {};

    void push(const double* x, int n) {
        for (int k = 0; k < 2; ++k) std::copy(v[k + 1], v[k + 1] + n, v[k]);
        std::copy(x, x + n, v[2]);
    }
    // The extrapolated last iterate into x; false (x untouched) without an
    // eigenvalue in (0, 0.95).
    bool extrapolate(double* x, int n) const {
        double num = 0, den = 0;
        for (int i = 0; i < n; ++i) {
            const double d1 = v[1][i] - v[0][i], d2 = v[2][i] - v[1][i];
            num += d2 * d1;
            den += d1 * d1;
        }
        const double lambda = den > 0 ? num / den : 0;
        if (!(lambda > 0 && lambda < 0.95)) return false;
        for (int i = 0; i < n; ++i) x[i] = v[2][i] + lambda / (1 - lambda) * (v[2][i] - v[1][i]);
        return true;
    }
};

}  // namespace Vedur
