// The solver classes of this library in the registry's trial order. The table
// lies above every solver folder: framework/ declares it and asks it, the
// solver folders build on framework/.
#include "framework/SolverClassTable.h"

#include <initializer_list>
#include <map>

#include "cubic/PRSolver.h"
#include "gas/PureGasCalculation.h"
#include "helmholtz/HelmholtzSolver.h"
#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "mixture/AdsorptionModel.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/SplineTables.h"
#include "mixture/HelmholtzMixtureSolver.h"
#include "mixture/RefrigerantOilSolvers.h"
#include "realtime/RTSolver.h"
#include "realtime/SplineInterpolationSolverRT.h"
#include "refprop/RefpropSolver.h"

namespace Vedur {

namespace {

// The one live table, built from the built-in list at the first call. It is allocated on the heap
// and never deleted, so it can still be read while other static objects are destroyed at exit. The
// reference is mutable because replaceSolverClassTable exchanges the contents through it.
std::vector<SolverClassEntry>& table() {
    static std::vector<SolverClassEntry>* instance = new std::vector<SolverClassEntry>(builtInSolverClassTable());
    return *instance;
}

}  // namespace

// Builds a new list at each call, so the result is the built-in set even after the live table was
// replaced. Moving an entry changes the trial order. Each class name here is also a key in
// solverClassOptions; a class added only here would get null from that function.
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

namespace {

// Concatenates the lists in the order given and keeps duplicates: {"A"} and {"B", "C"} give A, B,
// C.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The option words of the refrigerant-oil media, all written on the oil
// component; the refrigerant's own options are not read.
std::vector<std::string> oilWords(bool thome) {
    std::vector<std::string> words = {"EOS=",
                                      "RECALCULATE_EXACTLY",
                                      "RECALCULATE",
                                      "REBUILDPRECALCULATEDTABLES",
                                      "REF=IIR|NBP|TRP|ASHRAE|OT0|OTH",
                                      "MEDIUMNAME=",
                                      "MOLARMASS=#",
                                      "EXPOSECONCENTRATION=TRUE|FALSE"};
    // The eight common words are followed by twelve more with thome set (HelmholtzOilSolver) or
    // three without it (HelmholtzCavestriSolver), 20 or 11 in all. Both arms spell out the vector
    // type because a bare braced list cannot be an operand of the conditional operator.
    const std::vector<std::string> own =
        thome ? std::vector<std::string>{"EXPORTJSONFORMAT", "XI_LIQ_MAX=#0..1", "SATCURVE=#", "REDUCTIONCURVE=#",
                                         "A1_FACTOR=#", "A2_FACTOR=#", "A3_FACTOR=#", "A4_FACTOR=#",
                                         "B1_FACTOR=#", "B2_FACTOR=#", "B3_FACTOR=#", "B4_FACTOR=#"}
              : std::vector<std::string>{"MIRROREXTRAPOLATION=TRUE|FALSE", "SPINODALREDUCTION=TRUE|FALSE",
                                         "CRITICALTRANSITION=TRUE|FALSE"};
    return joined({words, own});
}

// The spline table media: grid, files, source and fit settings.
std::vector<std::string> splineWords() {
    std::vector<std::string> words = {
        "P=", "H=", "NSTEPSAT=", "MEDIUMNAME=", "FILENAME=", "NEWFILENAME=", "SPH", "SAVEFORMAT=V4",
        "EXPORT_CODE", "TABLENAME=", "NOSTATELIMITATION", "NOTRANSPORTPROPERTIES", "NOSURFACETENSION",
        "NOTWOPHASEREGIONFIX", "USENORMALSPLINES", "NOSIGFIX", "NOSIGMAFIX", "NORMALIZE", "SUPERDENSECHECKPOINTS",
        "OUTPUTDEBUGTABLES", "MINIMIZESIGNCHANGES", "STARTITER=#", "ITERMIN=#", "ITERMAX1=#", "ITERMAX2=#",
        "REGIONEXTENSION=#", "LAMBDAREDUCTION1=#", "LAMBDAREDUCTION2=#", "SIGMAFIXFACTOR=#", "EXTRAPOLATIONMODE=#",
        "TWOPHASEWEIGHT=#", "PCHECKMIN=#", "PCHECKMAX=#", "HCHECKMIN=#", "HCHECKMAX=#", "PFITMIN=#", "PFITMAX=#",
        "HFITMIN=#", "HFITMAX=#"};
    // Every stored property adds two words, its rebuild key and its optimize key. They are read
    // from splineStoredProperties, so a property added there brings its words along without a
    // change to the list above.
    for (const SplineStoredProperty& property : splineStoredProperties) {
        words.push_back(property.rebuildKey);
        words.push_back(property.optimizeKey);
    }
    return words;
}

// The grammar of the linear and bicubic table media, which refuses words it
// does not know itself; the registry checks the values of the general words.
const std::vector<std::string> kTableGrammarWords = {"P=",          "H=",  "NSTEPSAT=", "FILENAME=",
                                                     "MEDIUMNAME=", "SPH", "ID=",       "EXPORT_CODE"};

// Options of a cubic component: those its gas model reads, and ID=.
const std::vector<std::string> kCubicComponentWords = joined({PureGas_optionWords(), {"ID="}});

// The REFPROP bridge reads the options of every component.
const std::vector<std::string> kRefpropWords = {
    "PATH=", "REFPROPSATSPLINE=TRUE|FALSE", "MIXTUREDENSITYDERIVATIVE=TRUE|FALSE",
    "INTERPOLATETWOPHASEPROPERTIES=TRUE|FALSE", "HYBRIDMODE=TRUE|FALSE", "EOS=", "ETA=", "TCX=", "STN=", "EOSMIX=",
    "ETAMIX=", "TCXMIX=", "STNMIX=", "REF=", "PREOS=#", "EXPORTJSONFORMAT", "NAME="};

}  // namespace

// The map is built once, at the first call, and not changed afterwards, so a returned pointer
// stays valid for later calls. That first call copies the word lists defined above and must
// therefore come after their construction, not from a static initialiser that runs earlier. The
// second list of an entry is filled only for PRSolver and RefpropSolver, whose further components
// have options of their own that are read.
const SolverClassOptions* solverClassOptions(const std::string& className) {
    static const std::map<std::string, SolverClassOptions> table = {
        {"HelmholtzSolver",
         {{"EOS=", "REF=IIR|NBP|TRP|ASHRAE|OT0|OTH", "RECALCULATE_EXACTLY=%11..9999", "RECALCULATE_EXACTLY",
           "RECALCULATE",
           "REBUILDPRECALCULATEDTABLES", "EXPORTJSONFORMAT"},
          {}}},
        {"RTSolver", {}},
        {"SplineInterpolationSolver_RT", {{"FILENAME="}, {}}},
        {"SplineInterpolationSolver", {splineWords(), {}}},
        {"LinearInterpolationSolver", {kTableGrammarWords, {}, true}},
        {"BicubicSplineInterpolationSolver", {kTableGrammarWords, {}, true}},
        {"PRSolver",
         // REF= values are reported by the solver, which keeps the ideal-gas
         // zero points for them.
         {joined({{"EOS=PR|SRK|RK|VDW", "SPINODALS", "REF="}, kCubicComponentWords}),
          kCubicComponentWords}},
        {"RefpropSolver", {kRefpropWords, kRefpropWords}},
        {"HelmholtzOilSolver", {oilWords(true), {}}},
        {"HelmholtzCavestriSolver", {oilWords(false), {}}},
        {"HelmholtzMixtureSolver", {{"TABULATE"}, {}}},
        {"AdsorptionModel", {}},
    };
    // Null means that the class name has no entry here, as for a class brought in by
    // replaceSolverClassTable under a new name. That differs from an entry with empty lists, such
    // as RTSolver, which is known but has no option words.
    const auto it = table.find(className);
    return it == table.end() ? nullptr : &it->second;
}

// Gives the live table, not a copy. The reference itself stays valid across
// replaceSolverClassTable, but iterators and references to single entries must not be kept over
// such a call.
const std::vector<SolverClassEntry>& solverClassTable() { return table(); }

// Installs the replacement and returns the former entries, so a caller can restore them by passing
// the result back in. Passing builtInSolverClassTable() brings back the built-in set whatever was
// installed before. No lock is taken here, so no other thread may be reading the table during the
// call.
std::vector<SolverClassEntry> replaceSolverClassTable(std::vector<SolverClassEntry> replacement) {
    // The old entries are moved out before the new ones go in; between the two steps the live
    // table is empty.
    std::vector<SolverClassEntry> previous = std::move(table());
    table() = std::move(replacement);
    return previous;
}

}  // namespace Vedur
