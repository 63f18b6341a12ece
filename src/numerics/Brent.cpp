// Exported Brent searches over plain function pointers. They run the same
// iteration as CBrent with a coarser relative tolerance (2e-8 * |b|), and
// report failure by a message and the result 0.0.
#include "numerics/Brent.h"

#include "base/Export.h"
#include "base/Messages.h"
#include "libzelmo.h"

namespace {

using Vedur::BrentOutcome;
using Vedur::BrentSignTest;
using Vedur::BrentState;

constexpr double plainEps = 1e-8;

constexpr const char* capText = "Error, Maximum number of iterations exceeded in ZBRENT \n";
constexpr const char* bracketText = "Error, Root must be bracketed in ZBRENT \n";
constexpr const char* residualText = "Error, Residual could not be calculated in ZBRENT \n";

double failed(const char* text) {
    TM_printf("%s", text);
    return 0.0;
}

double noFunction() { return failed("Error, No residual function given to ZBRENT \n"); }

// Ends without a sign change, or with a residual that is not a number, give
// no root (checked in this order, as CBrent does).
bool endsFail(double fa, double fb) {
    if (fa * fb > 0.0) {
        failed(bracketText);
        return true;
    }
    if (std::isnan(fa) || std::isnan(fb)) {
        failed(residualText);
        return true;
    }
    return false;
}

template <class Residual>
double plainSearch(const BrentState& s, Residual&& residual, double tol, int cap,
                   BrentSignTest signTest) {
    double root = 0.0;
    switch (Vedur::brentIterate(s, residual, plainEps, tol, cap, signTest, &root)) {
        case BrentOutcome::converged:
            return root;
        case BrentOutcome::residualFailed:
            return failed(residualText);
        case BrentOutcome::capReached:
            break;
    }
    return failed(capText);
}

// Search on [x1, x2] after evaluating x1, then x2.
template <class Residual>
double plainBracketSearch(Residual&& residual, double x1, double x2, double tol, int cap) {
    const double fa = residual(x1);
    const double fb = residual(x2);
    if (endsFail(fa, fb)) return 0.0;
    const BrentState s{x1, fa, x2, fb, x2, fb, x2 - x1, x2 - x1};
    return plainSearch(s, residual, tol, cap, BrentSignTest::bothSigns);
}

}  // namespace

VEDUR_EXPORT double zbrent(VedurZbrentFunction function, void* data, double parameter,
                           double target, double x1, double x2, double tol) {
    return Vedur::guardedCall("zbrent", 0.0, [&] {
        if (!function) return noFunction();
        auto residual = [&](double x) { return function(data, parameter, x) - target; };
        return plainBracketSearch(residual, x1, x2, tol, 50);
    });
}

VEDUR_EXPORT double zbrent_p(VedurZbrentPFunction function, void* data, double parameter,
                             double target, double x1, double x2, double tol) {
    return Vedur::guardedCall("zbrent_p", 0.0, [&] {
        if (!function) return noFunction();
        auto residual = [&](double x) {
            double value = NAN;  // a callback that writes nothing fails the search
            double second = 0.0;
            function(&value, &second, data, x, parameter);
            return value - target;
        };
        return plainBracketSearch(residual, x1, x2, tol, 200);
    });
}

VEDUR_EXPORT double zbrentStart(VedurZbrentStartFunction function, void* data, double parameter,
                                double target, double xStart, double fStart, double a, double fa,
                                double b, double fb, double tol) {
    return Vedur::guardedCall("zbrentStart", 0.0, [&] {
        if (!function) return noFunction();
        if (fa * fb > 0.0) return failed(bracketText);
        auto residual = [&](double x) { return function(data, x, parameter) - target; };
        return plainSearch(Vedur::brentStartState(xStart, fStart, a, fa, b, fb), residual, tol,
                           50, BrentSignTest::product);
    });
}
