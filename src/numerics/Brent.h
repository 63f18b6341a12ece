// Brent's method (bisection, secant and inverse quadratic interpolation
// inside a guaranteed bracket) for one unknown.
//
// CBrent<T> binds the search to a residual member function of an owner
// class; every solver object keeps one CBrent per residual. The iteration
// itself is shared with the exported plain functions (Brent.cpp) through
// brentIterate, which is inlined into each user: a search allocates nothing.
#pragma once

#include <cmath>

#include "base/Messages.h"

namespace Vedur {

// Iteration state: b is the best estimate, a the previous one, c the
// contrapoint (the root lies between b and c), d the last step and e the
// step before it.
struct BrentState {
    double a, fa;
    double b, fb;
    double c, fc;
    double d, e;
};

enum class BrentOutcome {
    converged,       // root written
    residualFailed,  // the bracket rests on a residual that is not a number
    capReached,      // the evaluation cap was used up
};

// How the contrapoint test decides "same sign": the product test, or both
// residuals strictly positive / strictly negative (they differ only when the
// product underflows).
enum class BrentSignTest { product, bothSigns };

// Setup of a search restarted from an inner point xStart whose residual is
// known, with the residuals fa at a and fb at b already evaluated.
inline BrentState brentStartState(double xStart, double fStart, double a, double fa, double b,
                                  double fb) {
    BrentState s{a, fa, b, fb, b, fb, b - a, b - a};
    bool inside;
    if (a == b)
        inside = true;
    else if (a < b)
        inside = xStart >= a && xStart <= b;
    else
        inside = xStart >= b && xStart <= a;
    if (!inside) return s;  // start outside (or not a number): plain bracket
    if (xStart == b) {
        s.c = xStart;
        s.fc = fStart;
    } else if (fb * fStart > 0) {
        // the start lies on b's side: the bracket shrinks to [a, xStart]
        s.b = xStart;
        s.fb = fStart;
        s.c = a;
        s.fc = fa;
        s.d = s.e = xStart - a;
    } else {
        // the root lies between xStart and b; a stays as previous estimate
        s.c = xStart;
        s.fc = fStart;
    }
    return s;
}

// Runs the loop from the given state. Every pass costs one residual call;
// after the cap-th call the search ends without testing that last value.
// tolStep = 2 * eps * |b| + tol / 2. A point whose residual (or whose
// contrapoint's residual) is not a number is never accepted as a root.
template <class Residual>
inline BrentOutcome brentIterate(const BrentState& s, Residual&& residual, double eps, double tol,
                                 int cap, BrentSignTest signTest, double* root) {
    double a = s.a, fa = s.fa, b = s.b, fb = s.fb, c = s.c, fc = s.fc, d = s.d, e = s.e;
    for (int evaluation = 1;; ++evaluation) {
        const bool sameSign = signTest == BrentSignTest::product
                                  ? fb * fc > 0.0
                                  : (fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0);
        if (sameSign) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tolStep = 2.0 * eps * std::fabs(b) + 0.5 * tol;
        const double m = 0.5 * (c - b);
        if (fb == 0.0 || std::fabs(m) <= tolStep) {
            if (fb != 0.0 && (std::isnan(fb) || std::isnan(fc))) {
                return BrentOutcome::residualFailed;
            }
            *root = b;
            return BrentOutcome::converged;
        }
        if (std::fabs(e) >= tolStep && std::fabs(fa) > std::fabs(fb)) {
            const double sRatio = fb / fa;
            double p, q;
            if (a == c) {
                p = 2.0 * m * sRatio;  // secant
                q = 1.0 - sRatio;
            } else {
                q = fa / fc;  // inverse quadratic
                const double r = fb / fc;
                p = sRatio * (2.0 * m * q * (q - r) - (b - a) * (r - 1.0));
                q = (q - 1.0) * (r - 1.0) * (sRatio - 1.0);
            }
            if (p > 0.0) q = -q;
            p = std::fabs(p);
            const double min1 = 3.0 * m * q - std::fabs(tolStep * q);
            const double min2 = std::fabs(e * q);
            if (2.0 * p < (min1 < min2 ? min1 : min2)) {
                e = d;
                d = p / q;
            } else {
                d = m;
                e = d;
            }
        } else {
            d = m;
            e = d;
        }
        a = b;
        fa = fb;
        if (std::fabs(d) > tolStep)
            b += d;
        else
            b += m > 0.0 ? std::fabs(tolStep) : -std::fabs(tolStep);
        fb = residual(b);
        if (evaluation >= cap) return BrentOutcome::capReached;
    }
}

// Brent search over a residual member function of T. Result codes: 0 root
// written to *root; 1 a residual could not be calculated; 2 the ends do not
// bracket a root; 3 maxIterations evaluations without convergence. *root is
// written only with code 0.
template <class T>
class CBrent {
public:
    using Residual = double (T::*)(void* data, double x);

    CBrent(T* owner, Residual residual, double tol)
        : owner(owner), residual(residual), maxIterations(50), eps(1e-12), tol(tol) {}

    // Searches [x1, x2] (either order); evaluates x1 first, then x2.
    int zbrent(void* data, double x1, double x2, double* root) {
        const double fa = (owner->*residual)(data, x1);
        const double fb = (owner->*residual)(data, x2);
        if (fa * fb > 0.0) return notBracketed(x1, fa, x2, fb);
        if (std::isnan(fa) || std::isnan(fb)) return residualFailed(x1, x2);
        if (maxIterations <= 0) return capReached(x1, x2);
        BrentState s{x1, fa, x2, fb, x2, fb, x2 - x1, x2 - x1};
        return run(s, data, root);
    }

    // The same search when fa at a, fb at b and fStart at the first guess
    // xStart are already known; evaluates no end again.
    int zbrentStart(void* data, double xStart, double fStart, double a, double fa, double b,
                    double fb, double* root) {
        if (fa * fb > 0.0) return notBracketed(a, fa, b, fb);
        BrentState s = brentStartState(xStart, fStart, a, fa, b, fb);
        if (maxIterations <= 0) return capReached(a, b);
        return run(s, data, root);
    }

    T* owner;
    Residual residual;
    int maxIterations;
    double eps;
    double tol;
    // The search's name in its failure messages (set by the owner to the
    // function the search serves), and whether the owner reports failures
    // itself (no message here then).
    const char* name = "CBrent::zbrent";
    bool quiet = false;

private:
    int run(const BrentState& s, void* data, double* root) {
        const BrentOutcome outcome = brentIterate(
            s, [this, data](double x) { return (owner->*residual)(data, x); }, eps, tol,
            maxIterations, BrentSignTest::product, root);
        switch (outcome) {
            case BrentOutcome::converged:
                return 0;
            case BrentOutcome::residualFailed:
                return residualFailed(s.a, s.b);
            case BrentOutcome::capReached:
                break;
        }
        return capReached(s.a, s.b);
    }
    // (Reported as details: a call that says nothing else says this.)
    int residualFailed(double a, double b) const {
        if (!quiet)
            tdetail_c(name, "A root search failed: its residual is not a number between %g and %g.\n", a, b);
        return 1;
    }
    int notBracketed(double a, double fa, double b, double fb) const {
        if (!quiet)
            tdetail_c(name,
                      "A root search found no solution: its residual is %g at %g and %g at %g, of the same sign.\n",
                      fa, a, fb, b);
        return 2;
    }
    int capReached(double a, double b) const {
        if (!quiet)
            tdetail_c(name, "A root search did not converge in %d steps between %g and %g.\n", maxIterations, a, b);
        return 3;
    }
};

}  // namespace Vedur
