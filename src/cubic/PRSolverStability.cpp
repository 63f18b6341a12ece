// Phase stability of the cubic solver (Michelsen's tangent-plane test): a
// phase z at (T, p) is stable when no other composition w has a negative
// tangent-plane distance
//   tm(W) = 1 + sum_i W_i (ln W_i + ln phi_i(w) - ln z_i - ln phi_i(z) - 1),
// w = W / sum W, which successive substitution ln W_i = ln z_i + ln phi_i(z)
// - ln phi_i(w) lowers at every step (at a stationary point tm = 1 - sum W).
// Trial phases take the root of the cubic with the lower Gibbs energy.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "cubic/DenseSolve.h"
#include "cubic/PRSolver.h"
#include "cubic/Substitution.h"

namespace Vedur {

namespace {

constexpr int N = kCubicMaxComponents;

// Tangent-plane distances below this count as negative: at a saturation
// point the incipient phase is a stationary point with tm = 0, which
// rounding moves by far less.
constexpr double kUnstable = -1e-8;

}  // namespace

double PRSolver::stableRootLnPhi(double T, double p, const double* x, double* lnPhi, PR_EOS_cache& c,
                                 bool* liquidRoot) {
    const int n = nc;
    double xi[N], scratch[N], d;
    Mass(x, xi);
    double TT = T;
    calc_values(TT, xi, false, scratch, &c);
    rhov(T, p, &d, false, &c);
    const double Zv = c.Z;
    lnFugacity(p, T, nullptr, false, false, false, lnPhi, nullptr, nullptr, nullptr, &c);
    double g = 0;
    for (int i = 0; i < n; ++i) g += x[i] * lnPhi[i];
    if (liquidRoot) *liquidRoot = false;
    rhol(T, p, R / c.M, &d, false, &c);
    if (c.Z < Zv * (1 - 1e-12)) {
        double other[N], gl = 0;
        lnFugacity(p, T, nullptr, false, false, false, other, nullptr, nullptr, nullptr, &c);
        for (int i = 0; i < n; ++i) gl += x[i] * other[i];
        if (gl < g) {
            std::copy(other, other + n, lnPhi);
            if (liquidRoot) *liquidRoot = true;
            return gl;
        }
    }
    c.Z = Zv;
    return g;
}

void PRSolver::lnPhiOnRoot(double T, double p, const double* x, bool liquidRoot, double* xi, double* lnPhi,
                           double (*D)[N], PR_EOS_cache& c) {
    // The liquid or the vapour root of mole fractions x at (T, p), not the
    // one of lower Gibbs energy; with D, the slopes of ln phi by composition.
    const bool slopes = D != nullptr;
    double scratch[N], dd, TT = T;
    Mass(x, xi);
    calc_values(TT, xi, slopes, scratch, &c);
    if (liquidRoot)
        rhol(T, p, R / c.M, &dd, slopes, &c);
    else
        rhov(T, p, &dd, slopes, &c);
    lnFugacity(p, T, nullptr, false, false, slopes, lnPhi, nullptr, nullptr, D, &c);
}

double PRSolver::tangentPlaneDistance(double T, double p, const double* W, const double* d, double* h,
                                      double (*A)[N], PR_EOS_cache& c) {
    const int n = nc;
    double sum = 0, w[N], lnPhi[N];
    for (int i = 0; i < n; ++i) sum += W[i];
    if (!(sum > 0) || !std::isfinite(sum)) return NAN;
    for (int i = 0; i < n; ++i) w[i] = W[i] / sum;
    bool liquidRoot = false;
    stableRootLnPhi(T, p, w, lnPhi, c, &liquidRoot);
    if (A) {
        // The same root again, with the slopes by composition.
        double xi[N], D[N][N], massSum = 0;
        lnPhiOnRoot(T, p, w, liquidRoot, xi, lnPhi, D, c);
        for (int i = 0; i < n; ++i) massSum += M_c[static_cast<size_t>(i)] * w[i];
        moleFractionSlopes(D, xi, massSum, A);
    }
    double tm = 1;
    for (int i = 0; i < n; ++i) {
        h[i] = W[i] > 0 ? std::log(W[i]) + lnPhi[i] - d[i] : 0;
        tm += W[i] * (h[i] - 1);
    }
    return tm;
}

double PRSolver::tangentPlaneNewton(double T, double p, const double* z, const double* d, double* W,
                                    bool stopWhenNegative, PR_EOS_cache& c) {
    const int n = nc;
    double h[N], A[N][N], trialH[N];
    double tm = tangentPlaneDistance(T, p, W, d, h, A, c);
    for (int iteration = 0; iteration < 30 && std::isfinite(tm) && !(stopWhenNegative && tm < kUnstable);
         ++iteration) {
        double sum = 0, alpha[N], g[N], largest = 0, away = 0, descent = 0;
        for (int i = 0; i < n; ++i) sum += W[i];
        for (int i = 0; i < n; ++i) {
            alpha[i] = 2 * std::sqrt(W[i]);
            g[i] = 0.5 * alpha[i] * h[i];
            largest = std::max(largest, std::fabs(g[i]));
            away = std::max(away, std::fabs(W[i] / sum - z[i]));
        }
        if (largest < 1e-10 || away < 1e-7) break;
        DenseLU H;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                H.a[i][j] = (i == j ? 1 + 0.5 * h[i] : 0) + 0.25 * alpha[i] * alpha[j] * A[j][i] / sum;
        double step[N];
        std::copy(g, g + n, step);
        const bool solved = H.factor(n) && H.solve(step);
        for (int i = 0; solved && i < n; ++i) descent += g[i] * step[i];
        // Where the Newton step does not go downhill, the gradient.
        if (!solved || !(descent > 0)) std::copy(g, g + n, step);
        bool lowered = false;
        double trial[N];
        for (double length = 1; length > 1e-4 && !lowered; length *= 0.5) {
            for (int i = 0; i < n; ++i) {
                const double a = z[i] > 0 ? alpha[i] - length * step[i] : 0;
                trial[i] = 0.25 * a * a;
            }
            const double next = tangentPlaneDistance(T, p, trial, d, trialH, nullptr, c);
            lowered = next < tm;
        }
        if (!lowered) break;
        std::copy(trial, trial + n, W);
        tm = tangentPlaneDistance(T, p, W, d, h, A, c);
    }
    return tm;
}

double PRSolver::stationaryPoint(double T, double p, const double* z, const double* d, double* W,
                                 bool stopWhenNegative, PR_EOS_cache& c, const double* known) {
    const int n = nc;
    // Successive substitution, ln W_i -= h_i, accelerated; where it has not
    // settled after a few dozen passes (close to a critical point it
    // creeps), Newton.
    SubstitutionHistory history;
    double tm = NAN, h[N];
    for (int it = 0; it < 40; ++it) {
        tm = tangentPlaneDistance(T, p, W, d, h, nullptr, c);
        if (!std::isfinite(tm)) return tm;
        double sum = 0, change = 0, away = 0, atKnown = known ? 0 : HUGE_VAL, lnW[N];
        for (int i = 0; i < n; ++i) sum += W[i];
        for (int i = 0; i < n; ++i) {
            away = std::max(away, std::fabs(W[i] / sum - z[i]));
            if (known) atKnown = std::max(atKnown, std::fabs(W[i] / sum - known[i]));
            change = std::max(change, std::fabs(h[i]));
            lnW[i] = W[i] > 0 ? std::log(W[i]) - h[i] : 0;
        }
        // Negative, converged, or fallen onto the feed itself or the known
        // stationary point (tm = 0 there).
        if ((stopWhenNegative && tm < kUnstable) || change < 1e-10 || away < 1e-7 || atKnown < 1e-7) return tm;
        history.push(lnW, n);
        if (it >= 2 && it % 3 == 2) history.extrapolate(lnW, n);
        for (int i = 0; i < n; ++i)
            if (W[i] > 0) W[i] = std::exp(lnW[i]);
    }
    return tangentPlaneNewton(T, p, z, d, W, stopWhenNegative, c);
}

void PRSolver::wilsonTrial(double T, double p, const double* z, bool vapourLike, double* W) const {
    for (int i = 0; i < nc; ++i) {
        const double K = wilsonRatio(i, T, p);
        W[i] = vapourLike ? z[i] * K : z[i] / K;
        // A component absent from the feed stays absent from the trial.
        if (!(W[i] > 0)) W[i] = z[i] > 0 ? 1e-300 : 0;
    }
}

double PRSolver::tangentPlaneMinimum(double T, double p, const double* z, const double* lnPhiZ,
                                     const double* const* trials, int trialCount, double* trialOut,
                                     const double* known) {
    const int n = nc;
    double d[N], largest = 0;
    for (int i = 0; i < n; ++i) {
        d[i] = std::log(z[i]) + lnPhiZ[i];
        largest = std::max(largest, std::fabs(lnPhiZ[i]));
    }
    // Far above any physical pressure ln phi is so large that its rounding
    // alone makes tm of a trial next to the feed negative: a distance counts
    // as negative only beyond that noise.
    const double threshold = std::min(kUnstable, -1e3 * DBL_EPSILON * largest);
    double minimum = HUGE_VAL;
    marginalDistance_ = 0;
    PR_EOS_cache c;
    // Wilson's two estimates, the given trials, then a phase rich in each
    // component of a mixture in turn (the component with a tenth of the
    // feed: from a purer start the substitution may settle on the pure
    // component). These find a liquid of the light component that separates
    // from a heavy one, which neither estimate reaches when the light
    // component lies near its own saturation line.
    const int pure = n > 1 ? (purerTrials_ ? 2 * n : n) : 0;
    for (int t = 0; t < 2 + trialCount + pure; ++t) {
        double W[N];
        if (t < 2) {
            wilsonTrial(T, p, z, t == 0, W);
        } else if (t < 2 + trialCount) {
            for (int i = 0; i < n; ++i) W[i] = trials[t - 2][i] > 0 ? trials[t - 2][i] : (z[i] > 0 ? 1e-300 : 0);
        } else {
            const int k = (t - 2 - trialCount) % n;
            const double others = t - 2 - trialCount < n ? 0.1 : 0.01;
            if (!(z[k] > 0)) continue;
            for (int i = 0; i < n; ++i) W[i] = i == k ? 1 : (z[i] > 0 ? others * z[i] : 0);
        }
        const double tm = stationaryPoint(T, p, z, d, W, true, c, known);
        // A negative distance within the margin at a phase away from the
        // feed: the split may lie that close (next to a near-critical end).
        if (tm < marginalDistance_) {
            double sum = 0, away = 0;
            for (int i = 0; i < n; ++i) sum += W[i];
            for (int i = 0; i < n; ++i) away = std::max(away, std::fabs(W[i] / sum - z[i]));
            if (away > 1e-6) {
                marginalDistance_ = tm;
                for (int i = 0; i < n; ++i) marginalTrial_[i] = W[i] / sum;
            }
        }
        if (tm < minimum) {
            minimum = tm;
            if (trialOut) {
                double sum = 0;
                for (int i = 0; i < n; ++i) sum += W[i];
                for (int i = 0; i < n; ++i) trialOut[i] = W[i] / sum;
            }
        }
        if (minimum < threshold) break;
    }
    return minimum < threshold ? minimum : std::max(minimum, 0.0);
}

bool PRSolver::stationaryPair(double T, double p, const double* z, double* lnK) {
    const int n = nc;
    double lnPhiZ[N], d[N], W[2][N];
    PR_EOS_cache c;
    stableRootLnPhi(T, p, z, lnPhiZ, c, nullptr);
    for (int i = 0; i < n; ++i) d[i] = std::log(z[i]) + lnPhiZ[i];
    double distance = 0;
    for (int side = 0; side < 2; ++side) {
        wilsonTrial(T, p, z, side == 0, W[side]);
        // Any negative distance: next to a near-critical end of the range
        // the split's phases lie within kUnstable of the feed's plane, and
        // the flash checks what this start leads to.
        if (!(stationaryPoint(T, p, z, d, W[side], false, c) < 0)) return false;
    }
    double sum[2] = {0, 0};
    for (int i = 0; i < n; ++i)
        for (int side = 0; side < 2; ++side) sum[side] += W[side][i];
    for (int i = 0; i < n; ++i) {
        const double y = W[0][i] / sum[0], x = W[1][i] / sum[1];
        distance = std::max(distance, std::fabs(y - x));
        lnK[i] = z[i] > 0 ? std::log(y / x) : 0;
    }
    return distance > 1e-6;
}

bool PRSolver::isStablePhase(double T, double p, const double* z, bool liquidRoot, const double* trial,
                             double* trialOut, const double* known) {
    const int n = nc;
    double lnPhiZ[N], other[N];
    PR_EOS_cache c;
    bool stableIsLiquid = false;
    stableRootLnPhi(T, p, z, lnPhiZ, c, &stableIsLiquid);
    // The phase on a root of higher Gibbs energy than the other one: not stable.
    if (stableIsLiquid != liquidRoot) {
        double xi[N];
        lnPhiOnRoot(T, p, z, liquidRoot, xi, other, nullptr, c);
        double g = 0, gStable = 0;
        for (int i = 0; i < n; ++i) {
            g += z[i] * other[i];
            gStable += z[i] * lnPhiZ[i];
        }
        if (g > gStable - kUnstable) return false;
        std::copy(other, other + n, lnPhiZ);
    }
    const double* trials[1] = {trial};
    return !(tangentPlaneMinimum(T, p, z, lnPhiZ, trials, trial ? 1 : 0, trialOut, known) < kUnstable);
}

}  // namespace Vedur
