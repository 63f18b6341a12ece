// Bubble and dew points of the cubic solver that the damped-Newton searches
// do not find: the branch of the phase envelope of the record's composition
// traced in pressure from a point at a lower pressure (where Wilson's
// K-values start a Newton iteration that converges) up to the requested
// pressure, with Newton steps on ln K_i, ln T, ln p and the fastest-changing
// variable held. The branch ends at the critical point of the composition
// (where it meets the trivial solution K = 1) or at its largest pressure;
// a pressure it does not reach has no saturation point on that side.
#include <algorithm>
#include <cmath>

#include "cubic/DenseSolve.h"
#include "cubic/PRSolver.h"

namespace Vedur {

namespace {

constexpr int N = kCubicMaxComponents;

// Distance of a branch point from the critical point below which the trace
// stops: there the phases differ by less than the searches can tell.
constexpr double kCriticalDistance = 1e-3;

}  // namespace

void PRSolver::moleFractionSlopes(const double (*D)[N], const double* xiPhase, double massSum, double (*A)[N]) const {
    const int n = nc;
    for (int i = 0; i < n; ++i) {
        double mean = 0;
        for (int k = 0; k < n; ++k) mean += xiPhase[k] * D[k][i];
        for (int j = 0; j < n; ++j) A[j][i] = M_c[static_cast<size_t>(j)] / massSum * (D[j][i] - mean);
    }
}

bool PRSolver::saturationEquations(bool bubble, const double* z, const double* X, double* F, DenseLU* J, int spec,
                                   PRProperties* r, SaturationPoint* point) {
    const int n = nc;
    const double T = std::exp(X[n]), p = std::exp(X[n + 1]);
    if (!std::isfinite(T) || !std::isfinite(p) || T <= 0 || p <= 0) return false;
    PR_EOS_cache& feed = bubble ? r->bubbleLiquidCache : r->dewVapourCache;
    PR_EOS_cache& incipient = bubble ? r->bubbleVapourCache : r->dewLiquidCache;
    double y[N], xiIncipient[N], scratch[N], massSum = 0;
    for (int i = 0; i < n; ++i) {
        y[i] = std::exp(X[i]) * z[i];
        massSum += y[i] * M_c[static_cast<size_t>(i)];
    }
    Mass(y, xiIncipient);
    double TT = T, dFeed = 0, dIncipient = 0;
    calc_values(TT, r->xi.data(), true, scratch, &feed);
    TT = T;
    calc_values(TT, xiIncipient, true, scratch, &incipient);
    if (bubble) {
        rhol(T, p, R / feed.M, &dFeed, true, &feed);
        rhov(T, p, &dIncipient, true, &incipient);
    } else {
        rhov(T, p, &dFeed, true, &feed);
        rhol(T, p, R / incipient.M, &dIncipient, true, &incipient);
    }
    double lf[N], li[N], fT[N], iT[N], fp[N], ip[N], D[N][N];
    const bool jacobian = J != nullptr;
    lnFugacity(p, T, nullptr, jacobian, jacobian, false, lf, fp, fT, nullptr, &feed);
    lnFugacity(p, T, nullptr, jacobian, jacobian, jacobian, li, ip, iT, D, &incipient);
    double sum = -1;
    for (int i = 0; i < n; ++i) {
        F[i] = X[i] + li[i] - lf[i];
        sum += y[i];
    }
    F[n] = sum;
    if (point) {
        point->T = T;
        point->dFeed = dFeed;
        point->dIncipient = dIncipient;
        for (int i = 0; i < n; ++i) {
            point->xiIncipient[i] = xiIncipient[i];
            point->xIncipient[i] = y[i] / (sum + 1);
        }
    }
    for (int i = 0; i <= n; ++i)
        if (!std::isfinite(F[i])) return false;
    if (!jacobian) return true;
    double A[N][N];
    moleFractionSlopes(D, xiIncipient, massSum, A);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) J->a[i][j] = (i == j ? 1 : 0) + A[j][i] * y[j];
        J->a[i][n] = T * (iT[i] - fT[i]);
        J->a[i][n + 1] = p * (ip[i] - fp[i]);
    }
    for (int j = 0; j < n; ++j) J->a[n][j] = y[j];
    J->a[n][n] = J->a[n][n + 1] = 0;
    for (int j = 0; j < n + 2; ++j) J->a[n + 1][j] = j == spec ? 1 : 0;
    return true;
}

bool PRSolver::saturationNewton(bool bubble, const double* z, double* X, int spec, PRProperties* r,
                                SaturationPoint* point) {
    const int n = nc;
    double F[N + 2];
    DenseLU J;
    // At low pressures the liquid's fugacities carry rounding noise above
    // 1e-11 and the iteration wanders there: the iterate of the smallest
    // residual is kept, a solution when its Newton correction is negligible.
    double best[N + 2], bestResidual = HUGE_VAL, bestStep = HUGE_VAL;
    for (int iteration = 0; iteration < 30; ++iteration) {
        if (!saturationEquations(bubble, z, X, F, &J, spec, r, point)) return false;
        double residual = 0;
        for (int i = 0; i <= n; ++i) residual = std::max(residual, std::fabs(F[i]));
        if (residual < 1e-13) return true;
        const bool better = residual < bestResidual;
        if (better) {
            bestResidual = residual;
            std::copy(X, X + n + 2, best);
        }
        F[n + 1] = 0;
        if (!J.factor(n + 2) || !J.solve(F)) return false;
        double step = 0;
        for (int i = 0; i < n + 2; ++i) step = std::max(step, std::fabs(F[i]));
        if (better) bestStep = step;
        // Long steps leave the branch: at most 1 in any logarithm.
        const double scale = step > 1 ? 1 / step : 1;
        for (int i = 0; i < n + 2; ++i) X[i] -= scale * F[i];
        if (step < 1e-14) break;
    }
    const bool pinned = bestStep < 1e-10;
    if (pinned) std::copy(best, best + n + 2, X);
    if (!saturationEquations(bubble, z, X, F, nullptr, spec, r, point)) return false;
    double residual = 0;
    for (int i = 0; i <= n; ++i) residual = std::max(residual, std::fabs(F[i]));
    return residual < 1e-11 || (pinned && residual < 1e-8);
}

bool PRSolver::saturationByContinuation(bool bubble, double p, PRProperties* r, SaturationPoint* point) {
    const int n = nc;
    if (n < 2 || !(p > 0)) return false;
    double z[N];
    Mole(r->xi.data(), z);
    const double lnTarget = std::log(p);
    double X[N + 2];
    // Start: the branch point at a lower pressure from Wilson's K-values at
    // the temperature where sum z K = 1 (bubble) or sum z / K = 1 (dew). A
    // start that is no vapour-liquid point (liquid-liquid splits at low
    // temperatures) moves to a higher pressure.
    bool started = false;
    for (double factor : {0.25, 0.5, 0.1, 0.75, 0.03}) {
        const double p0 = factor * p;
        const double T0 = wilsonTemperature(bubble, p0, z);
        for (int i = 0; i < n; ++i) X[i] = (bubble ? 1 : -1) * std::log(wilsonRatio(i, T0, p0));
        X[n] = std::log(T0);
        X[n + 1] = std::log(p0);
        if (!saturationNewton(bubble, z, X, n + 1, r, point)) continue;
        const double denser = bubble ? point->dFeed : point->dIncipient;
        const double lighter = bubble ? point->dIncipient : point->dFeed;
        if (denser > 3 * lighter) {
            started = true;
            break;
        }
    }
    if (!started) return false;
    double previous[N + 2], Y[N + 2];
    bool havePrevious = false;
    double step = 0.05;
    for (int k = 0; k < 1000; ++k) {
        double distance = 0;
        for (int i = 0; i < n; ++i) distance = std::max(distance, std::fabs(X[i]));
        if (distance < kCriticalDistance) return false;
        // Direction: the secant of the last two points (first step: up in
        // ln p). Near the critical point a K-value is held, with steps of at
        // most half its distance from 0: the trivial solution would attract
        // any other choice.
        double dX[N + 2] = {};
        dX[n + 1] = 1;
        int spec = n + 1;
        const bool nearCritical = distance < 0.1;
        double target = X[n + 1] + step;
        if (havePrevious) {
            for (int i = 0; i < n + 2; ++i) dX[i] = X[i] - previous[i];
            spec = 0;
            for (int i = 1; i < n; ++i)
                if (nearCritical ? std::fabs(X[i]) > std::fabs(X[spec]) : std::fabs(dX[i]) > std::fabs(dX[spec]))
                    spec = i;
            if (!nearCritical)
                for (int i = n; i < n + 2; ++i)
                    if (std::fabs(dX[i]) > std::fabs(dX[spec])) spec = i;
            const double sign = dX[spec] > 0 ? 1 : -1, norm = std::fabs(dX[spec]);
            if (!(norm > 0)) return false;
            for (int i = 0; i < n + 2; ++i) dX[i] /= norm;
            double length = step;
            if (nearCritical && X[spec] * sign < 0) length = std::min(step, 0.5 * std::fabs(X[spec]));
            target = X[spec] + sign * length;
        }
        const double delta = std::fabs(target - X[spec]);
        for (int i = 0; i < n + 2; ++i) Y[i] = X[i] + dX[i] * delta;
        Y[spec] = target;
        double distanceY = 0;
        const bool converged = saturationNewton(bubble, z, Y, spec, r, point);
        for (int i = 0; i < n; ++i) distanceY = std::max(distanceY, std::fabs(Y[i]));
        if (!converged || distanceY < 1e-7) {
            step *= 0.5;
            if (step < 1e-8) return false;
            continue;
        }
        // The requested pressure between this point and the last: the
        // saturation point there, from the interpolated start.
        if ((Y[n + 1] - lnTarget) * (X[n + 1] - lnTarget) <= 0) {
            const double f = (lnTarget - X[n + 1]) / (Y[n + 1] - X[n + 1]);
            double Z[N + 2];
            for (int i = 0; i < n + 2; ++i) Z[i] = X[i] + f * (Y[i] - X[i]);
            Z[n + 1] = lnTarget;
            if (saturationNewton(bubble, z, Z, n + 1, r, point)) return true;
            step *= 0.5;
            if (step < 1e-8) return false;
            continue;
        }
        for (int i = 0; i < n + 2; ++i) {
            previous[i] = X[i];
            X[i] = Y[i];
        }
        havePrevious = true;
        step = std::min(step * 1.3, 0.1);
    }
    return false;
}

}  // namespace Vedur
