// LinearInterpolationSolver: registry test, construction from the options,
// information record, the critical data of its own and the table descriptor.
#include "interpolation/LinearInterpolationSolver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/Globals.h"
#include "framework/OptionParser.h"
#include "framework/SolverMap.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/TableMediumShared.h"

namespace Vedur {

// Provides the set-up side of a one-component medium whose properties are interpolated from
// tables. ThisSolverMightBeApplicable decides whether a request fits, construct then builds the
// solver, and the constructor either tabulates another medium or loads a file. Critical data, the
// lowest-pressure state and the table range are filled in afterwards, because they draw on the
// default record and the tables. The array here pairs the liquid-side and vapour-side grids; its
// order is also that of the data file and the packed nodes, so entries cannot be moved on their
// own.
const LinearTablePair linearTablePairs[kLinearTableCount] = {
    {"temperature", &LinearTableSet::leftT, &LinearTableSet::rightT},
    {"specific volume", &LinearTableSet::leftV, &LinearTableSet::rightV},
    {"specific entropy", &LinearTableSet::leftS, &LinearTableSet::rightS},
    {"1/cp", &LinearTableSet::leftCpInv, &LinearTableSet::rightCpInv},
    {"1/beta", &LinearTableSet::leftBetaInv, &LinearTableSet::rightBetaInv},
    {"1/kappa", &LinearTableSet::leftKappaInv, &LinearTableSet::rightKappaInv},
    {"speed of sound", &LinearTableSet::leftW, &LinearTableSet::rightW},
    {"dynamic viscosity", &LinearTableSet::leftEta, &LinearTableSet::rightEta},
    {"thermal conductivity", &LinearTableSet::leftLambda, &LinearTableSet::rightLambda},
};

CriticalPointData LinearTableSet::criticalRowPoint() const {
    const int r = criticalRow;
    // Column 0 of a row lies on its saturation line, here the vapour side. The table holds 1/beta,
    // so it is inverted: a stored 250 gives beta 0.004. A viscosity of 0 or NaN becomes 1e-20.
    return SplitTableSet::criticalRowPoint(1 / rightBetaInv.get()[r][0], std::max(1e-20, rightEta.get()[r][0]));
}

namespace {

const char* const kClassName = "LinearInterpolationSolver";

}  // namespace

// ---------------------------------------------------------------- registry

bool LinearInterpolationSolver::ThisSolverMightBeApplicable(std::vector<std::string>& library,
                                                            std::vector<std::string>& medium,
                                                            std::vector<std::string>& options, int& n, int& ncOut,
                                                            std::vector<double>&, int& fixedComposition,
                                                            const CallbackFunctions* callbacks) {
    const RegistryWord word = registryWord(library, medium, n, "CREATELINEAR", "LOADLINEAR");
    // A create word needs only the one-component check, while any other word except load is
    // rejected without a message.
    if (word != RegistryWord::load) return word == RegistryWord::create && acceptOneComponent(ncOut, fixedComposition);
    const std::string name = leadingFileName(options.empty() ? std::string() : options[0]);
    if (name.empty()) return false;
    const std::string path = tableFilePath(name);
    // Loading also requires the file to exist now; otherwise the path, or the bare name when no
    // path results, is reported and the request is declined.
    if (!path.empty() && Gb_FileExists(path.c_str())) return acceptOneComponent(ncOut, fixedComposition);
    reportMissingFile(callbacks, kClassName, path.empty() ? name : path);
    return false;
}

FluidSolver* LinearInterpolationSolver::construct(const SolverConstruction& c) {
    // The first medium and library entries are read unchecked, so both lists must be non-empty;
    // only the options may be missing.
    return new LinearInterpolationSolver(c.medium[0], c.library[0], c.options.empty() ? std::string() : c.options[0],
                                         c.ncOut, c.callbacks);
}

// ---------------------------------------------------------------- construction

LinearInterpolationSolver::LinearInterpolationSolver(std::string mediumWord, std::string libraryWord,
                                                     std::string optionText, int ncIn,
                                                     const CallbackFunctions* callbacks)
    : SplitTableSolver(kClassName, std::move(mediumWord), std::move(libraryWord), std::move(optionText), ncIn) {
    defersSaturatedStates_ = true;
    // The record must exist before the steps below, which pass defaultProperties to T_bubble_pxi
    // and fill in its critical data.
    makeDefaultRecord(callbacks);
    const bool create = mediumName == "CREATELINEAR";
    // Refused grid options leave the solver without tables, yet construction still runs to the end
    // and finishConstruction is told so.
    if (create && refusesGridOptions(callbacks, TableKind::linear)) {
        // no tables
    } else if (create || mediumName == "LOADLINEAR") {
        const TableOptions o = parseTableOptions(callbacks);
        if (o.sph == 1) numericDensityDerivatives = true;
        if (o.parsed && !create) {
            const std::string path = loadPath(o.fileName, "LOADLINEAR");
            if (!path.empty()) loadData(path);
        }
        if (o.parsed && create && takeCreationRanges(o, callbacks, "a linear interpolation table")) {
            // The sample count has to be set before tabulateData runs; zero or a negative number
            // keeps the present value.
            if (o.nSat > 0) saturationSamples = o.nSat;
            tabulateData(o.sourceName, options);
            if (hasTables()) tableSource = o.sourceName;
            // Saving is optional and comes last: if no target path can be formed, the problem is
            // reported and the tables stay usable in memory.
            if (hasTables() && !o.fileName.empty()) {
                const TableSaveTarget target = tableSaveTarget(o.fileName);
                if (!target.path.empty())
                    saveData(target.path);
                else
                    reportFile(false, kClassName,
                               "Cannot save the linear interpolation file " + unquotedTableName(o.fileName) + ": " + target.problem + ".\n");
            }
        }
    } else {
        noteConstructionProblem("the medium word " + mediumName + " is neither CREATELINEAR nor LOADLINEAR");
    }
    copyCriticalDataToDefaultRecord();
    // The lowest table pressure and its bubble temperature serve as the triple point, with -1 as
    // the temperature when there are no tables.
    tripleData_[0] = pMin;
    tripleData_[1] = hasTables() ? T_bubble_pxi(pMin, nullptr, defaultProperties) : -1;
    // These pointers refer to this object's own array, so they are valid only as long as the
    // solver lives.
    pT = &tripleData_[0];
    TT = &tripleData_[1];
    if (hasTables())
        takeTableRange(*this, pMin, pMax, hMin, hMax, kBeyondTheTable);
    finishConstruction(hasTables(), "it holds no tables");
}

// ---------------------------------------------------------------- information record

VLEFluidInfoStruct LinearInterpolationSolver::getVLEFluidInfoStruct() {
    VLEFluidInfoStruct info = emptyVLEFluidInfoStruct();
    copyInfoText(info.ModelName, "Vedur Linear Interpolation Model v1.0.2");
    copyInfoText(info.LiteratureReference,
                 "Every property is interpolated linearly on triangles between pressure rows (logarithmic pressure "
                 "axis); each row has its own enthalpy axes that start on the bubble and dew lines, tabulated from "
                 "another medium.");
    // For other component counts only the model name and literature reference are filled in.
    if (nc != 1) return info;
    copyInfoText(info.ShortName, mediumName.c_str());
    copyInfoText(info.Description, "Interpolation based method");
    VLEFluidEOSBlock& eos = info.EquationOfState;
    copyInfoText(eos.ModelName, "Linear interpolation of each property");
    copyInfoText(eos.LiteratureReference,
                 "Each property has its own liquid-side and vapour-side table; a value between two pressure rows is "
                 "the linear interpolation on the triangle of the sheared grid that holds the state.");
    // The region printed leaves out the outermost rows: with 10 pressure steps it runs from row 1
    // to row 8. The checks keep both row indexes from being negative or reading an empty list.
    if (hasTables() && pressureSteps >= 2 && rowPressure.size() > 1) {
        std::snprintf(eos.PrecisionComment, sizeof eos.PrecisionComment,
                      "Actual region: p_min = %g, p_steps = %d, p_max = %g, h_min = %g, h_steps = %d, h_max = %g.",
                      rowPressure[1], pressureSteps, rowPressure[static_cast<size_t>(pressureSteps - 2)], hMin,
                      enthalpySteps, hMax);
    }
    eos.TemperatureMin = -1;
    eos.TemperatureMax = -1;
    info.MolarMass = molarMass;
    info.CriticalTemperatureCalc = defaultProperties->Tc;
    info.CriticalPressureCalc = defaultProperties->pc;
    // Reported as -1 even with tables; the bubble temperature held in tripleData_ is not passed on
    // here.
    info.TripleTemperature = -1;
    return info;
}

}  // namespace Vedur
