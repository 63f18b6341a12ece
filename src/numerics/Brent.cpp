// Exported Brent searches over plain function pointers. They run the same
// iteration as CBrent with a coarser relative tolerance (2e-8 * |b|), and
// report failure by a message (under the function's name, with its inputs)
// and the result 0.0.
#include "numerics/Brent.h"

#include <cstdarg>
#include <cstdio>

#include "base/Export.h"
#include "base/Messages.h"
#include "libzelmo.h"

namespace {

using Vedur::BrentOutcome;
using Vedur::BrentSignTest;
using Vedur::BrentState;

constexpr double plainEps = 1e-8;

// Failures are reported through the message sink under the exported
// function's name, with the search's inputs; the result is then 0.
double failed(const char* function, const char* format, ...) __attribute__((format(printf, 2, 3)));
double failed(const char* function, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    tdetail_c(function, "%s", text);  // an error of its own; a detail within an exported call
    return 0.0;
}

double noFunction(const char* function) { return failed(function, "No residual function is given to the root search; 0 is returned.\n"); }

double notBracketed(const char* function, double a, double fa, double b, double fb) {
    return failed(function,
                  "A root search found no solution: the function minus the target is %g at %g and %g at %g (the "
                  "same sign); 0 is returned.\n",
                  fa, a, fb, b);
}

double residualFailed(const char* function, double a, double b) {
    return failed(function,
                  "A root search failed: the function is not a number in the search between %g and %g; 0 is "
                  "returned.\n",
                  a, b);
}

// Ends without a sign change, or with a residual that is not a number, give
// no root (checked in this order, as CBrent does).
bool endsFail(const char* function, double a, double fa, double b, double fb) {
    if (fa * fb > 0.0) {
        notBracketed(function, a, fa, b, fb);
        return true;
    }
    if (std::isnan(fa) || std::isnan(fb)) {
        residualFailed(function, a, b);
        return true;
    }
    return false;
}

template <class Residual>
double plainSearch(const char* function, const BrentState& s, Residual&& residual, double tol, int cap,
                   BrentSignTest signTest) {
    double root = 0.0;
    switch (Vedur::brentIterate(s, residual, plainEps, tol, cap, signTest, &root)) {
        case BrentOutcome::converged:
            return root;
        case BrentOutcome::residualFailed:
            return residualFailed(function, s.a, s.b);
        case BrentOutcome::capReached:
            break;
    }
    return failed(function,
                  "A root search did not converge in %d steps between %g and %g; 0 is "
                  "returned.\n",
                  cap, s.a, s.b);
}

// Search on [x1, x2] after evaluating x1, then x2.
template <class Residual>
double plainBracketSearch(const char* function, Residual&& residual, double x1, double x2, double tol, int cap) {
    const double fa = residual(x1);
    const double fb = residual(x2);
    if (endsFail(function, x1, fa, x2, fb)) return 0.0;
    const BrentState s{x1, fa, x2, fb, x2, fb, x2 - x1, x2 - x1};
    return plainSearch(function, s, residual, tol, cap, BrentSignTest::bothSigns);
}

}  // namespace

VEDUR_EXPORT double zbrent(VedurZbrentFunction function, void* data, double parameter,
                           double target, double x1, double x2, double tol) {
    return Vedur::guardedCall("zbrent", 0.0, [&] {
        if (!function) return noFunction("zbrent");
        auto residual = [&](double x) { return function(data, parameter, x) - target; };
        return plainBracketSearch("zbrent", residual, x1, x2, tol, 50);
    });
}

VEDUR_EXPORT double zbrent_p(VedurZbrentPFunction function, void* data, double parameter,
                             double target, double x1, double x2, double tol) {
    return Vedur::guardedCall("zbrent_p", 0.0, [&] {
        if (!function) return noFunction("zbrent_p");
        auto residual = [&](double x) {
            double value = NAN;  // a callback that writes nothing fails the search
            double second = 0.0;
            function(&value, &second, data, x, parameter);
            return value - target;
        };
        return plainBracketSearch("zbrent_p", residual, x1, x2, tol, 200);
    });
}

VEDUR_EXPORT double zbrentStart(VedurZbrentStartFunction function, void* data, double parameter,
                                double target, double xStart, double fStart, double a, double fa,
                                double b, double fb, double tol) {
    return Vedur::guardedCall("zbrentStart", 0.0, [&] {
        if (!function) return noFunction("zbrentStart");
        if (fa * fb > 0.0) return notBracketed("zbrentStart", a, fa, b, fb);
        auto residual = [&](double x) { return function(data, x, parameter) - target; };
        return plainSearch("zbrentStart", Vedur::brentStartState(xStart, fStart, a, fa, b, fb), residual, tol,
                           50, BrentSignTest::product);
    });
}
