// Least-squares refinement of spline tables against their source medium
// (OPTIMIZE_ options) and the export of the tables as a C header
// (EXPORT_CODE): not available yet. Each request is reported, and the
// tables stay as generated or loaded.
#include "interpolation/SplineInterpolationSolver.h"

namespace Vedur {

void SplineInterpolationSolver::OptimizeSplines() {
    defaultProperties->error_Class("SplineInterpolationSolver::OptimizeSplines",
                                   "The refinement of spline tables (OPTIMIZE_ options) is not available; the tables "
                                   "are used as generated.\n");
}

void SplineInterpolationSolver::export_code_C(const std::string&, const std::string& tableName, int) {
    defaultProperties->error_Class("SplineInterpolationSolver::export_code_C",
                                   "The export of spline tables as C source (EXPORT_CODE) is not available; no code "
                                   "was written for table %s.\n",
                                   tableName.c_str());
}

}  // namespace Vedur
