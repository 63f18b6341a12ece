// Finishing a root so that the double returned depends only on the
// equation, not on where the search that found it started.
//
// A search stopped by a tolerance returns some point near the root, and
// Newton steps from two such points can end on different doubles: near the
// root the residual is rounding noise. Here the result is one Newton step
// from a fixed point instead: the largest point of a fine grid (kGridBits
// significant bits) that lies below the root. The Newton step from a grid
// point also tells in which grid cell the root lies; when that is the
// point's own cell, the step is the result. So an estimate that already lies
// in the root's cell costs one evaluation, and every estimate ends on the
// same double. Only when the root lies within a margin of a grid line is the
// side of the line decided by an evaluation on the line itself.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Vedur {

namespace gridnewton {

// 27 significant bits: grid spacing between 0.75e-8 and 1.5e-8 of the
// value. A Newton step from a grid point then lands within about 2e-16 C of
// the root (C the residual's relative curvature, of order one for the
// smooth residuals of an equation of state), and a first-order estimate from
// a state 1e-5 away already lies in the root's cell as a rule.
constexpr int kGridBits = 27;
// Relative distance to a grid line within which the Newton step does not
// tell the side of the line: well above the error of that step and above
// the rounding noise of a liquid's pressure residual (about 5e-14 of its
// density).
constexpr double kMargin = 1e-12;

// Both on the bits of a positive normal double (the common case, where the
// library calls cost more than a Newton step of a liquid): the spacing is
// 2^(e - kGridBits) for x in [2^(e-1), 2^e), i.e. the biased exponent less
// kGridBits - 1; the grid point below x is x with the 53 - kGridBits lowest
// significand bits cleared. Other values by the library functions.
constexpr int kLowBits = 53 - kGridBits;

inline std::uint64_t bitsOf(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
inline double fromBits(std::uint64_t b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}
inline int biasedExponent(std::uint64_t b) { return static_cast<int>((b >> 52) & 0x7ff); }
inline bool gridBitsApply(std::uint64_t b) {
    const int e = biasedExponent(b);
    return (b >> 63) == 0 && e > kGridBits - 1 && e < 0x7ff;
}

inline double spacing(double x) {
    const std::uint64_t b = bitsOf(x);
    if (gridBitsApply(b)) return fromBits(static_cast<std::uint64_t>(biasedExponent(b) - (kGridBits - 1)) << 52);
    int e = 0;
    std::frexp(x, &e);
    return std::ldexp(1.0, e - kGridBits);
}

// The largest grid point not above x (x > 0; exact: a power-of-two scale).
inline double floorGrid(double x) {
    const std::uint64_t b = bitsOf(x);
    if (gridBitsApply(b)) return fromBits(b & ~((std::uint64_t{1} << kLowBits) - 1));
    const double s = spacing(x);
    return std::floor(x / s) * s;
}

inline double nextGrid(double c) { return c + spacing(c); }
inline double previousGrid(double c) { return floorGrid(std::nextafter(c, 0.0)); }

inline bool usable(double x) { return x > 1e-290 && std::isfinite(x); }

}  // namespace gridnewton

// One unknown: eval(x, &f, &dfdx) gives the residual and its derivative, or
// false outside the residual's domain. From an estimate of the root, writes
// the root and returns true, or returns false (root untouched) when a
// residual fails, the derivative vanishes or eight grid points do not find
// the root's cell: the caller then keeps its own value.
template <class Eval>
bool settleOnGrid(double estimate, Eval&& eval, double* root) {
    using namespace gridnewton;
    // The Newton step from x, false when it cannot be taken; below: x lies
    // below the root (the residual still moves towards zero).
    auto stepFrom = [&](double x, double* next, bool* below) {
        double f = 0, dfdx = 0;
        if (!eval(x, &f, &dfdx) || !(dfdx != 0)) return false;
        *next = x - f / dfdx;
        *below = f * dfdx < 0;
        return std::isfinite(*next);
    };
    double x = estimate;
    for (int i = 0; i < 8; ++i) {
        if (!usable(x)) return false;
        const double c = floorGrid(x), up = nextGrid(c), margin = kMargin * c;
        double next = 0, atUp = 0;
        bool below = false, upBelow = false;
        if (!stepFrom(c, &next, &below)) return false;
        if (std::fabs(next - c) <= margin) {
            // At the line c: its own residual tells the side.
            if (below) return *root = next, true;
            const double lower = previousGrid(c);
            if (!stepFrom(lower, &next, &below)) return false;
            return *root = next, true;
        }
        if (std::fabs(next - up) <= margin) {
            if (!stepFrom(up, &atUp, &upBelow)) return false;
            return *root = upBelow ? atUp : next, true;
        }
        if (next > c && next < up) return *root = next, true;
        x = next;
    }
    return false;
}

// Two unknowns x = (x[0], x[1]), both positive: eval(x, f, J) gives the
// residuals f[2] and their Jacobian J[i][k] = d f[i] / d x[k], or false
// outside the domain. Near a grid line of coordinate k, sideOf(k, line)
// tells whether the root lies above the line (1), on or below it (-1), or
// cannot be told (0), from evaluations that depend on the line alone.
// Writes root and returns true, or returns false with root untouched.
template <class Eval, class Side>
bool settleOnGrid2(const double estimate[2], Eval&& eval, Side&& sideOf, double root[2]) {
    using namespace gridnewton;
    double x[2] = {estimate[0], estimate[1]}, c[2] = {0, 0};
    bool decided[2] = {false, false};
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 2; ++k) {
            if (decided[k]) continue;
            if (!usable(x[k])) return false;
            c[k] = floorGrid(x[k]);
        }
        double f[2], J[2][2];
        if (!eval(c, f, J)) return false;
        const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
        if (!(det != 0) || !std::isfinite(det)) return false;
        const double next[2] = {c[0] - (f[0] * J[1][1] - J[0][1] * f[1]) / det,
                                c[1] - (J[0][0] * f[1] - J[1][0] * f[0]) / det};
        if (!std::isfinite(next[0]) || !std::isfinite(next[1])) return false;
        bool done = true;
        for (int k = 0; k < 2; ++k) {
            if (decided[k]) continue;
            const double up = nextGrid(c[k]), margin = kMargin * c[k];
            const bool atLower = std::fabs(next[k] - c[k]) <= margin, atUpper = std::fabs(next[k] - up) <= margin;
            if (atLower || atUpper) {
                const double line = atLower ? c[k] : up;
                const int side = sideOf(k, line);
                if (side == 0) return false;
                const double cell = side > 0 ? line : previousGrid(line);
                decided[k] = true;
                if (cell != c[k]) {
                    c[k] = cell;
                    done = false;
                }
            } else if (!(next[k] > c[k] && next[k] < up)) {
                x[k] = next[k];
                done = false;
            }
        }
        if (done) {
            root[0] = next[0];
            root[1] = next[1];
            return true;
        }
    }
    return false;
}

// An estimate of the root of two residuals to settle from: the Newton step
// from a start x (residuals f, Jacobian J[i][k] = d f[i] / d x[k] there),
// whose error is of second order in the step (for a step of 1e-4 of x about
// one grid cell, so the settle needs a second grid point), with a
// second-order term when the Jacobian Jb at an earlier point xb is known
// (xb[0] > 0 and xb[1] > 0; e.g. the start of the step before on a walk).
// When xb lies close to x (1 % relative) and the step runs along the line
// from xb to x (within about 25 degrees, relative coordinates), the change
// J - Jb is the Jacobian's derivative along that line times (x - xb), so
// the residuals' curvature along the step is a (J - Jb) step / 2, a the
// step's share of x - xb. Used only as a correction smaller than half the
// Newton step. Only where the settle starts depends on it, not its result.
inline void newtonEstimate2(const double x[2], const double f[2], const double J[2][2], const double xb[2],
                            const double Jb[2][2], double estimate[2]) {
    const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
    auto solve = [&](const double* g, double* y) {
        y[0] = (g[0] * J[1][1] - J[0][1] * g[1]) / det;
        y[1] = (J[0][0] * g[1] - J[1][0] * g[0]) / det;
    };
    double step[2];  // x minus the Newton estimate
    solve(f, step);
    estimate[0] = x[0] - step[0];
    estimate[1] = x[1] - step[1];
    if (!(xb[0] > 0) || !(xb[1] > 0)) return;
    const double line[2] = {(x[0] - xb[0]) / x[0], (x[1] - xb[1]) / x[1]};
    const double move[2] = {-step[0] / x[0], -step[1] / x[1]};
    const double lineSq = line[0] * line[0] + line[1] * line[1], moveSq = move[0] * move[0] + move[1] * move[1];
    if (!(lineSq > 0) || !(lineSq < 1e-4) || !(moveSq < 1e-4)) return;
    const double along = line[0] * move[0] + line[1] * move[1];
    if (!(along * along > 0.81 * lineSq * moveSq)) return;
    const double share = along / lineSq;
    double curvature[2], correction[2];
    for (int i = 0; i < 2; ++i)
        curvature[i] = -0.5 * share * ((J[i][0] - Jb[i][0]) * step[0] + (J[i][1] - Jb[i][1]) * step[1]);
    solve(curvature, correction);
    if (!(std::fabs(correction[0]) <= 0.5 * std::fabs(step[0])) ||
        !(std::fabs(correction[1]) <= 0.5 * std::fabs(step[1])))
        return;
    estimate[0] -= correction[0];
    estimate[1] -= correction[1];
}

}  // namespace Vedur
