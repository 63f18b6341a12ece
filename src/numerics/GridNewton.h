// Finishing a one-dimensional root so that the double returned depends only
// on the equation, not on where the search that found it started.
//
// A search stopped by a tolerance returns some point near the root, and
// Newton steps from two such points can end on different doubles: within a
// few units in the last place of the root the residual is rounding noise.
// Here the root is finished by Newton steps from a fixed point instead: the
// largest point of a coarse grid (kGridBits significant bits) that still lies
// below the root. Which grid point that is follows from the residual at grid
// points alone, so every approximation within the stated accuracy of the
// root yields the same sequence of Newton iterates and the same result.
//
// The residual at the grid point is evaluated in any case (it is the first
// Newton step); a second grid point is evaluated only when the approximation
// lies within its accuracy of a grid point, where the side of the root is
// not known from the approximation.
#pragma once

#include <cmath>

namespace Vedur {

namespace gridnewton {

// 21 significant bits: grid spacing between 4.8e-7 and 9.5e-7 of the value,
// two Newton steps from a grid point reach rounding level for the smooth
// residuals of an equation of state.
constexpr int kGridBits = 21;

inline double spacing(double x) {
    int e = 0;
    std::frexp(x, &e);
    return std::ldexp(1.0, e - kGridBits);
}

// The largest grid point not above x (x > 0; exact: a power-of-two scale).
inline double floorGrid(double x) {
    const double s = spacing(x);
    return std::floor(x / s) * s;
}

inline double nextGrid(double c) { return c + spacing(c); }
inline double previousGrid(double c) { return floorGrid(std::nextafter(c, 0.0)); }

}  // namespace gridnewton

// Newton iterates from the grid point below the root. approx > 0 is the
// root to within relative accuracy (at most 1e-8); eval(x, &f, &dfdx)
// returns false when x is outside the residual's domain. Writes the root and
// returns true, or returns false (root untouched) when a residual fails, the
// derivative vanishes or the iterates leave the grid cells next to approx:
// the caller then keeps its own approximation.
template <class Eval>
bool newtonFromGridPoint(double approx, double accuracy, Eval&& eval, double* root) {
    using namespace gridnewton;
    if (!(approx > 1e-290) || !std::isfinite(approx) || !(accuracy >= 0 && accuracy <= 1e-8)) return false;
    const double margin = accuracy * approx;
    // Below the root: the residual is still moving towards zero there.
    auto below = [](double f, double dfdx) { return f * dfdx < 0; };
    double x = floorGrid(approx), f = 0, dfdx = 0;
    bool evaluated = false;
    if (nextGrid(x) - approx <= margin) {
        const double up = nextGrid(x);
        if (!eval(up, &f, &dfdx)) return false;
        if (below(f, dfdx)) {
            x = up;
            evaluated = true;
        }
    }
    if (!evaluated) {
        if (!eval(x, &f, &dfdx)) return false;
        if (approx - x <= margin && !below(f, dfdx)) {
            x = previousGrid(x);
            if (!eval(x, &f, &dfdx)) return false;
        }
    }
    const double reach = 4 * spacing(approx);
    for (int i = 0; i < 40; ++i) {
        if (!(dfdx != 0) || !std::isfinite(f) || !std::isfinite(dfdx)) return false;
        const double step = f / dfdx;
        x -= step;
        if (!(std::fabs(x - approx) <= reach)) return false;
        // The error after a step is of the order of the step squared.
        if (std::fabs(step) <= 1e-10 * x) {
            *root = x;
            return true;
        }
        if (!eval(x, &f, &dfdx)) return false;
    }
    return false;
}

// The same for two unknowns x = (x[0], x[1]), both positive: eval(x, f, J)
// gives the residuals f[2] and their Jacobian J[i][k] = d f[i] / d x[k], or
// false outside the domain. Where the side of the root is not known from
// the approximation, sideOf(k, line) tells whether the root's coordinate k
// lies above the grid line (1), on or below it (-1), or cannot be told (0),
// from evaluations that depend on the line alone. Writes root and returns
// true, or returns false with root untouched.
template <class Eval, class Side>
bool newtonFromGridPoint2(const double approx[2], double accuracy, Eval&& eval, Side&& sideOf, double root[2]) {
    using namespace gridnewton;
    double x[2];
    for (int k = 0; k < 2; ++k) {
        if (!(approx[k] > 1e-290) || !std::isfinite(approx[k]) || !(accuracy >= 0 && accuracy <= 1e-8))
            return false;
        const double margin = accuracy * approx[k];
        x[k] = floorGrid(approx[k]);
        if (nextGrid(x[k]) - approx[k] <= margin) {
            const int side = sideOf(k, nextGrid(x[k]));
            if (side == 0) return false;
            if (side > 0) x[k] = nextGrid(x[k]);
        } else if (approx[k] - x[k] <= margin) {
            const int side = sideOf(k, x[k]);
            if (side == 0) return false;
            if (side < 0) x[k] = previousGrid(x[k]);
        }
    }
    const double reach[2] = {4 * spacing(approx[0]), 4 * spacing(approx[1])};
    double f[2], J[2][2];
    for (int i = 0; i < 40; ++i) {
        if (!eval(x, f, J)) return false;
        const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
        if (!(det != 0) || !std::isfinite(det) || !std::isfinite(f[0]) || !std::isfinite(f[1])) return false;
        const double step[2] = {(f[0] * J[1][1] - J[0][1] * f[1]) / det, (J[0][0] * f[1] - J[1][0] * f[0]) / det};
        bool small = true;
        for (int k = 0; k < 2; ++k) {
            x[k] -= step[k];
            if (!(std::fabs(x[k] - approx[k]) <= reach[k])) return false;
            small = small && std::fabs(step[k]) <= 1e-10 * x[k];
        }
        if (small) {
            root[0] = x[0];
            root[1] = x[1];
            return true;
        }
    }
    return false;
}

}  // namespace Vedur
