// Least-squares refinement of spline tables against their source medium
// (OPTIMIZE_ options): not available yet. Each request is reported, and the
// tables stay as generated or loaded.
#include "interpolation/SplineInterpolationSolver.h"

namespace Vedur {

void SplineInterpolationSolver::OptimizeSplines() {
    defaultProperties->error_Class("SplineInterpolationSolver::OptimizeSplines",
                                   "The refinement of spline tables (OPTIMIZE_ options) is not available; the tables "
                                   "are used as generated.\n");
}

}  // namespace Vedur
