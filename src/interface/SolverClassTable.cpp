// The solver classes of this library in the registry's trial order. The table
// lies above every solver folder: framework/ declares it and asks it, the
// solver folders build on framework/.
#include "framework/SolverClassTable.h"

#include "cubic/PRSolver.h"
#include "helmholtz/HelmholtzSolver.h"
#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "mixture/AdsorptionModel.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "mixture/HelmholtzMixtureSolver.h"
#include "mixture/RefrigerantOilSolvers.h"
#include "realtime/RTSolver.h"
#include "realtime/SplineInterpolationSolverRT.h"
#include "refprop/RefpropSolver.h"

namespace Vedur {

namespace {

std::vector<SolverClassEntry>& table() {
    static std::vector<SolverClassEntry>* instance = new std::vector<SolverClassEntry>(builtInSolverClassTable());
    return *instance;
}

}  // namespace

std::vector<SolverClassEntry> builtInSolverClassTable() {
    return {
        {"AdsorptionModel", &AdsorptionModel::ThisSolverMightBeApplicable, &AdsorptionModel::construct, false, true},
        {"HelmholtzSolver", &HelmholtzSolver::ThisSolverMightBeApplicable, &HelmholtzSolver::construct, false, false},
        {"SplineInterpolationSolver_RT", &SplineInterpolationSolver_RT::ThisSolverMightBeApplicable,
         &SplineInterpolationSolver_RT::construct, true, false},
        {"SplineInterpolationSolver", &SplineInterpolationSolver::ThisSolverMightBeApplicable,
         &SplineInterpolationSolver::construct, true, false},
        {"LinearInterpolationSolver", &LinearInterpolationSolver::ThisSolverMightBeApplicable,
         &LinearInterpolationSolver::construct, true, false},
        {"BicubicSplineInterpolationSolver", &BicubicSplineInterpolationSolver::ThisSolverMightBeApplicable,
         &BicubicSplineInterpolationSolver::construct, true, false},
        {"RTSolver", &RTSolver::ThisSolverMightBeApplicable, &RTSolver::construct, false, false},
        {"PRSolver", &PRSolver::ThisSolverMightBeApplicable, &PRSolver::construct, false, true},
        {"RefpropSolver", &RefpropSolver::ThisSolverMightBeApplicable, &RefpropSolver::construct, false, true},
        {"HelmholtzOilSolver", &HelmholtzOilSolver::ThisSolverMightBeApplicable, &HelmholtzOilSolver::construct, false,
         true},
        {"HelmholtzCavestriSolver", &HelmholtzCavestriSolver::ThisSolverMightBeApplicable,
         &HelmholtzCavestriSolver::construct, false, true},
        {"HelmholtzMixtureSolver", &HelmholtzMixture::HelmholtzMixtureSolver::ThisSolverMightBeApplicable,
         &HelmholtzMixture::HelmholtzMixtureSolver::construct, false, true},
    };
}

const std::vector<std::string>* solverClassOptions(const std::string& className) {
    static const std::vector<std::string> helmholtz = {
        "EOS=", "REF=IIR|NBP|TRP|ASHRAE|OT0|OTH", "RECALCULATE_EXACTLY=#", "RECALCULATE_EXACTLY", "RECALCULATE",
        "REBUILDPRECALCULATEDTABLES", "EXPORTJSONFORMAT"};
    static const std::vector<std::string> none;
    if (className == "HelmholtzSolver") return &helmholtz;
    if (className == "RTSolver") return &none;
    return nullptr;
}

const std::vector<SolverClassEntry>& solverClassTable() { return table(); }

std::vector<SolverClassEntry> replaceSolverClassTable(std::vector<SolverClassEntry> replacement) {
    std::vector<SolverClassEntry> previous = std::move(table());
    table() = std::move(replacement);
    return previous;
}

}  // namespace Vedur
