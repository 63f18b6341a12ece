// Safeguarded Newton searches: GetRoot2 and the exported InternalSolver
// functions.
#include "numerics/Newton1D.h"

#include <cstdio>

#include "base/Export.h"
#include "base/Messages.h"

namespace Vedur {

void setupCNewton2Solver(CNewton2* record, CNewton2Function callback, double tolX, double tolF) {
    record->callback = callback;
    record->tolX = tolX;
    record->tolF = tolF;
}

// Each pass tests the current point before stepping, so a start that already meets a tolerance
// comes back without a step. At most 100 steps are taken.
int GetRoot2(CNewton2* record, void* data, double* x, double target, double lower, double upper,
             double start) {
    const double tolX = record->tolX;
    const double tolF = record->tolF;
    double xv = std::min(upper, std::max(lower, start));
    double f, df;
    record->callback(xv, data, &f, &df);
    double r = f - target;
    double lo = lower, hi = upper, dx = 0.001;
    for (int n = 0;; ++n) {
        if (hi - lo <= tolX * std::fabs(hi + lo) / 2.0) break;
        if (std::fabs(r) <= tolF * (std::fabs(f) + 1.0)) break;
        if (std::fabs(dx) / xv <= 1e-14) break;
        if (n == 100) break;
        dx = -r / df;
        double xn = xv + dx;
        // Example: bracket 0 to 10, xv = 1 and dx = -3 would land on -2, so the search moves to 5.
        // dx keeps the Newton step, which the relative step test then sees.
        if ((dx < 0.0 && xn < lo) || (dx > 0.0 && xn > hi)) xn = (lo + hi) / 2.0;
        xv = xn;
        record->callback(xv, data, &f, &df);
        r = f - target;
        // A positive product puts the root below xv for rising and falling functions alike: for f
        // = 10 - x and target 4, x = 8 gives (-1)(-2) = 2, so hi becomes 8. A zero or NaN product
        // leaves the bracket alone.
        if (df * r > 0.0)
            hi = xv;
        else if (df * r < 0.0)
            lo = xv;
    }
    *x = xv;
    const double relativeStep = std::fabs(dx) / xv;
    // A narrow bracket alone is not success; the residual must also be below 1% of |f| + 1.
    const bool converged =
        (tolX * std::fabs(hi + lo) / 2.0 > hi - lo && std::fabs(r) < 0.01 * (std::fabs(f) + 1.0)) ||
        std::fabs(r) < tolF * (std::fabs(f) + 1.0) || (relativeStep > 0.0 && relativeStep < 1e-14);
    return converged && std::isfinite(r) ? 1 : 0;
}

void destructCNewton2Solver(CNewton2* record) { delete record; }

void reportNewtonCounter(int steps, double residual) {
    tlog_c("Newton Counter:%d, Residual: %g\n", steps, residual);
}

}  // namespace Vedur

// Only xStart is set here; GetRoot also reads the bounds, tolerances and both functions from the
// record.
VEDUR_EXPORT InternalSolver* constructInternalSolver(double xStart) {
    InternalSolver* none = nullptr;
    return Vedur::guardedCall("constructInternalSolver", none, [&] {
        InternalSolver* record = new InternalSolver();
        record->xStart = xStart;
        return record;
    });
}

VEDUR_EXPORT void destructInternalSolver(InternalSolver* record) { delete record; }

// Narrows lower and upper in the record itself, so reset them before solving another problem with
// it.
VEDUR_EXPORT double GetRoot(InternalSolver* record) {
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    return Vedur::guardedCall("GetRoot", notANumber, [&] {
        if (!record || !record->residual || !record->derivative) {
            terrClass_c("GetRoot", "the solver record or its functions are missing\n");
            return notANumber;
        }
        double x = std::min(record->upper, std::max(record->lower, record->xStart));
        double f = record->residual(x, record);
        // Any nonzero value lets the loop start.
        double dx = 0.001;
        int n = 0;
        while (record->upper - record->lower > record->tolX && std::fabs(f) > record->tolF &&
               n <= 99 && dx != 0.0) {
            ++n;
            const double df = record->derivative(x, record);
            dx = f / df;
            double xn = x - dx;
            if ((dx > 0.0 && xn < record->lower) || (dx < 0.0 && xn > record->upper))
                xn = 0.5 * (record->lower + record->upper);
            x = xn;
            f = record->residual(x, record);
            // df is still the slope at the previous x, which saves a second derivative call per
            // step.
            if (df * f > 0.0)
                record->upper = x;
            else
                record->lower = x;
        }
        // Running out of steps still returns the last x; only a NaN residual is signalled.
        return std::isnan(f) ? notANumber : x;
    });
}
