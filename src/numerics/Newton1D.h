// Safeguarded Newton searches for one unknown. Each keeps a bracket that it
// narrows by the sign of residual times derivative after every step, and
// replaces a step that would leave the bracket by a point inside it.
//
// - CNewton2 / GetRoot2: callback gives value and derivative together; solves
//   f(x) = target with tolerances relative to the solution; reports success.
// - InternalSolver / GetRoot (exported, declared in libzelmo.h): separate
//   residual and derivative, absolute tolerances, returns the root only.
// - CNewNewton<T>::GetRoot: residual and derivative are member functions of
//   an owner class; relative bracket test, minimum step, residual scale.
//
// The searches are meant for positive unknowns: the tests relative to the
// iterate divide by the iterate itself.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "libzelmo.h"

namespace Vedur {

// Writes the function value and its derivative at x.
typedef void (*CNewton2Function)(double x, void* data, double* f, double* dfdx);

struct CNewton2 {
    double tolF;  // residual tolerance relative to (|f| + 1)
    double tolX;  // bracket tolerance relative to the bracket midpoint
    CNewton2Function callback;
};

// Note the order: tolX first, then tolF.
void setupCNewton2Solver(CNewton2* record, CNewton2Function callback, double tolX, double tolF);

// Solves callback(x) = target on [lower, upper] from start (clamped into the
// bounds). Writes the last iterate to *x and returns 1 when converged, 0 when
// not; data is handed to the callback. A residual that is not a finite
// number never counts as converged.
int GetRoot2(CNewton2* record, void* data, double* x, double target, double lower, double upper,
             double start);

// Releases a record made with new; null is ignored.
void destructCNewton2Solver(CNewton2* record);

// Sends the "Newton Counter:" line of an unconverged or slow CNewNewton
// search to the message sink as a log line (shown at debug level "log").
void reportNewtonCounter(int steps, double residual);

template <class T>
class CNewNewton {
public:
    using Function = double (T::*)(CNewNewton<T>* solver, double x);

    double tolF = 0.0;  // tolerance on |f| / |residualScale|
    double tolX = 0.0;  // relative bracket width and minimum step
    double xStart = 0.0;
    // Eight words of the residual's own inputs; the search reads none.
    double target = 0.0;     // value the residual aims at
    double parameter = 0.0;  // a further input, e.g. the temperature
    void* data = nullptr;    // further inputs, e.g. a composition
    double value = 0.0;      // the owner's last root (the search does not write it)
    VedurSolverWord words[4] = {};
    double upper = 0.0;  // narrowed in place
    double lower = 0.0;  // narrowed in place
    VedurSolverWord extra = {};
    double residualScale = 1.0;
    T* owner = nullptr;
    Function residual = nullptr;
    Function derivative = nullptr;  // d residual / dx
    VedurSolverWord ownerWords[8] = {};

    // Takes at least one step. Returns the last iterate, or NaN when the
    // residual there is not a number.
    double GetRoot() {
        double x = std::min(upper, std::max(lower, xStart));
        double f = (owner->*residual)(this, x);
        double df = (owner->*derivative)(this, x);
        int n = 0;
        for (;;) {
            double dx = f / df;
            ++n;
            if (std::fabs(dx) < tolX) dx = dx > 0.0 ? 0.5 * tolX : -0.5 * tolX;
            double xn = x - dx;
            if (dx > 0.0 && xn < lower)
                xn = 0.5 * (x + lower);
            else if (dx < 0.0 && xn > upper)
                xn = 0.5 * (x + upper);
            x = xn;
            f = (owner->*residual)(this, x);
            df = (owner->*derivative)(this, x);
            if (df * f > 0.0)
                upper = x;
            else
                lower = x;
            if ((upper - lower) / x <= tolX) break;
            if (std::fabs(f) / std::fabs(residualScale) <= tolF) break;
            if (n == 1000) break;
        }
        if (n > 100 || !(std::fabs(f) / std::fabs(residualScale) <= tolF))
            reportNewtonCounter(n, f);
        return std::isnan(f) ? std::numeric_limits<double>::quiet_NaN() : x;
    }
};

}  // namespace Vedur
