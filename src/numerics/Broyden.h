// Globally convergent Newton method for two equations in two unknowns.
//
// Each iteration takes the full Newton step from the owner's analytic
// Jacobian, limits its length and backtracks along it (quadratic, then cubic
// model) until half the sum of squared scaled residuals has decreased
// enough. Residual i counts as solved when |f_i| <= fScale[i]. Despite the
// class name no secant updates are made.
#pragma once

#include <cmath>
#include <cstddef>

#include "base/Messages.h"
#include "numerics/LU.h"

namespace Vedur {

template <class T, int N>
class CBroyden {
    static_assert(N == 2, "the iteration is written out for two unknowns");

public:
    // Residuals f[1..N] at x[1..N].
    using Function = void (T::*)(void* data, double* x, double* f);
    // Jacobian fjac[i][j] = d f_i / d x_j at x (f: the current scaled residuals).
    using Jacobian = void (T::*)(void* data, double* x, double* f, double** fjac);
    using ScaledFunction = void (CBroyden::*)(void* data, double* x, double* f);

    static constexpr int maxIterations = 200;

    int n;
    Function function;
    Jacobian jacobian;
    ScaledFunction scaledFunction;
    double fScale[N + 1];  // [1..N]
    T* owner;              // not owned
    double* xScale;        // [1..N] or null; not owned

    CBroyden(int n, Function function, Jacobian jacobian, ScaledFunction scaledFunction, double fScale1,
             double fScale2, T* owner, double* xScale = nullptr)
        : n(n),
          function(function),
          jacobian(jacobian),
          scaledFunction(scaledFunction ? scaledFunction : &CBroyden::NonScaledOAE),
          fScale{0.0, fScale1, fScale2},
          owner(owner),
          xScale(xScale) {}

    // Solves from the start x[0..N-1] and leaves the result in x. data is
    // the owner's work record; it is handed to the owner's functions
    // unchanged, and its member J (double**, a 2 x 2 matrix indexed
    // [1..2][1..2], e.g. from NewMatrix) receives the scaled Jacobian and its
    // LU factors. Returns 0 when converged, 1 when the line search made no
    // further progress (x is the last accepted point), the gradient became
    // non-finite or there is no Jacobian matrix (no record, or J null), -1
    // after maxIterations iterations.
    //
    // With stopStep > 0 the iteration also ends (returning 0) at a point
    // whose full Newton step is at most stopStep of each coordinate, without
    // taking that step: for a caller that finishes the root itself from the
    // Newton step at the last point (whose evaluation the owner's record
    // holds). Up to that point the iterates are those of stopStep = 0.
    template <class Data>
    int GetRoot(Data* data, double* x, double stopStep = 0) {
        return solve(data, data ? data->J : nullptr, x, stopStep);
    }
    int GetRoot(std::nullptr_t, double* x) { return solve(nullptr, nullptr, x, 0); }

    // The iteration on x[1..N]; func gives the scaled residuals, fjac is the
    // work matrix (null: the solve fails unless the start is converged).
    void newt(void* data, double** fjac, double* x, int /*n*/, int* check, ScaledFunction func,
              double stopStep = 0) {
        double F[N + 1];
        double f = merit(func, data, x, F);
        if (withinScale(F)) {
            *check = 0;
            return;
        }
        if (!fjac) {  // no matrix (its allocation failed): the solve fails
            *check = 1;
            return;
        }
        const double length = std::sqrt(x[1] * x[1] + x[2] * x[2]);
        const double maxStep = 0.1 * (length > 2.0 ? length : 2.0);

        for (int iteration = 0; iteration < maxIterations; ++iteration) {
            if (jacobian) {
                (owner->*jacobian)(data, x, F, fjac);
                for (int i = 1; i <= N; ++i) {
                    fjac[i][1] /= fScale[i];
                    fjac[i][2] /= fScale[i];
                }
            }
            // Gradient of the merit function.
            const double g1 = fjac[1][1] * F[1] + fjac[2][1] * F[2];
            const double g2 = fjac[1][2] * F[1] + fjac[2][2] * F[2];
            if (!std::isfinite(g2)) {
                *check = 1;
                return;
            }
            const double xold1 = x[1], xold2 = x[2];
            const double f0 = f;
            // Newton step: fjac * p = -F.
            double p[N + 1] = {0.0, -F[1], -F[2]};
            int indx[N + 1];
            ludcmp2x2(fjac, indx);
            lubksb(fjac, N, indx, p);

            *check = 0;
            if (stopStep > 0 && std::fabs(p[1]) <= stopStep * std::fabs(x[1]) &&
                std::fabs(p[2]) <= stopStep * std::fabs(x[2]))
                return;
            const double stepLength = std::sqrt(p[1] * p[1] + p[2] * p[2]);
            if (stepLength > maxStep) {
                p[1] *= maxStep / stepLength;
                p[2] *= maxStep / stepLength;
            }
            const double slope = g1 * p[1] + g2 * p[2];
            const double test = relativeStep(p[1], xold1, relativeStep(p[2], xold2, 0.0));
            const double tMin = 1e-13 / test;
            if (tMin == 0.0 || std::isnan(tMin)) {
                *check = 1;
            } else {
                double t = 1.0, tNew = 0.0, tPrev = 0.0, fPrev = 0.0;
                bool firstBacktrack = true;
                for (;;) {
                    x[1] = xold1 + t * p[1];
                    x[2] = xold2 + t * p[2];
                    f = merit(func, data, x, F);
                    if (t < tMin) {  // no further progress along p
                        x[1] = xold1;
                        x[2] = xold2;
                        *check = 1;
                        break;
                    }
                    if (f <= f0 + 1e-4 * t * slope) break;  // sufficient decrease
                    if (firstBacktrack) {
                        tNew = -slope / (2.0 * (f - f0 - slope));
                        firstBacktrack = false;
                    } else {
                        const double r1 = f - f0 - t * slope;
                        const double r2 = fPrev - f0 - tPrev * slope;
                        const double a = (r1 / (t * t) - r2 / (tPrev * tPrev)) / (t - tPrev);
                        const double b = (-tPrev * r1 / (t * t) + t * r2 / (tPrev * tPrev)) / (t - tPrev);
                        if (a == 0.0) {
                            tNew = -slope / (2.0 * b);
                        } else {
                            const double disc = b * b - 3.0 * a * slope;
                            if (disc >= 0.0)
                                tNew = (std::sqrt(disc) - b) / (3.0 * a);
                            else if (tNew > tPrev)  // keep the previous proposal
                                tNew = tPrev;
                        }
                        if (tNew > 0.5 * t) tNew = 0.5 * t;
                    }
                    tPrev = t;
                    fPrev = f;
                    // max(min(tNew, t), t / 10); a proposal that is not a
                    // number gives t / 10, so the factor keeps shrinking.
                    const double limited = tNew > t ? t : tNew;
                    t = limited > 0.1 * t ? limited : 0.1 * t;
                }
            }
            // F belongs to the last evaluated point. A residual that is not a
            // number never counts as converged.
            if (withinScale(F)) {
                *check = 0;
                return;
            }
            if (*check == 1) return;
        }
        *check = -1;
    }

    // The owner's residuals divided by their scales.
    void NonScaledOAE(void* data, double* x, double* f) {
        (owner->*function)(data, x, f);
        for (int i = 1; i <= N; ++i) f[i] /= fScale[i];
    }

    // Half the sum of the squared scaled residuals at x; f receives them.
    double fmin(void* data, double* x, double* f) { return merit(scaledFunction, data, x, f); }

private:
    int solve(void* data, double** fjac, double* x, double stopStep) {
        double xs[N + 1] = {0.0, x[0], x[1]};  // the owner's functions index from 1
        if (xScale) {
            for (int i = 1; i <= N; ++i) {
                if (xScale[i] < 0.0) xScale[i] = -xScale[i];
                if (xScale[i] == 0.0) tdetail_c("CBroyden", "A two-unknown search has a scale of 0 for an unknown.\n");
                xs[i] /= xScale[i];
            }
        }
        int check = 0;
        newt(data, fjac, xs, N, &check, scaledFunction, stopStep);
        if (xScale) {
            for (int i = 1; i <= N; ++i) xs[i] *= xScale[i];
        }
        x[0] = xs[1];
        x[1] = xs[2];
        return check;
    }

    double merit(ScaledFunction func, void* data, double* x, double* f) {
        (this->*func)(data, x, f);
        return 0.5 * (f[1] * f[1] + f[2] * f[2]);
    }

    static bool withinScale(const double* F) { return std::fabs(F[1]) <= 1.0 && std::fabs(F[2]) <= 1.0; }

    // max(current, |p| / max(|xold|, 1))
    static double relativeStep(double p, double xold, double current) {
        const double denominator = std::fabs(xold) > 1.0 ? std::fabs(xold) : 1.0;
        const double r = std::fabs(p) / denominator;
        return r > current ? r : current;
    }

};

}  // namespace Vedur
