// BicubicSplineInterpolationSolver: registry test, construction from the
// options and the critical data of its own.
#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/TableFileReader.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "framework/Globals.h"
#include "framework/MatrixFile.h"
#include "framework/OptionParser.h"
#include "framework/SolverMap.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/TableMediumShared.h"

namespace Vedur {

// Decides whether a bicubic table medium can serve a request, and builds it. The registry test
// looks at the medium word and, for a loading word, probes the table file; construct passes the
// first medium, library and option texts to the constructor. That makes the default record, then
// tabulates a source medium (saving it when a file name is given) or reads a file, and ends with
// the critical data and the table range. A failed step leaves hasTables() false instead of ending
// construction early. The array here ties each property's value tables to their coefficient grids
// through member pointers, so one loop can serve all nine.
const BicubicTablePair bicubicTablePairs[kBicubicTableCount] = {
    {"temperature", &BicubicTableSet::leftT, &BicubicTableSet::rightT, &BicubicTableSet::leftTCMatrix,
     &BicubicTableSet::rightTCMatrix},
    {"specific volume", &BicubicTableSet::leftV, &BicubicTableSet::rightV, &BicubicTableSet::leftVCMatrix,
     &BicubicTableSet::rightVCMatrix},
    {"specific entropy", &BicubicTableSet::leftS, &BicubicTableSet::rightS, &BicubicTableSet::leftSCMatrix,
     &BicubicTableSet::rightSCMatrix},
    {"1/cp", &BicubicTableSet::leftCpInv, &BicubicTableSet::rightCpInv, &BicubicTableSet::leftCpInvCMatrix,
     &BicubicTableSet::rightCpInvCMatrix},
    {"beta", &BicubicTableSet::leftBeta, &BicubicTableSet::rightBeta, &BicubicTableSet::leftBetaCMatrix,
     &BicubicTableSet::rightBetaCMatrix},
    {"1/kappa", &BicubicTableSet::leftKappaInv, &BicubicTableSet::rightKappaInv,
     &BicubicTableSet::leftKappaInvCMatrix, &BicubicTableSet::rightKappaInvCMatrix},
    {"speed of sound", &BicubicTableSet::leftW, &BicubicTableSet::rightW, &BicubicTableSet::leftWCMatrix,
     &BicubicTableSet::rightWCMatrix},
    {"dynamic viscosity", &BicubicTableSet::leftEta, &BicubicTableSet::rightEta, &BicubicTableSet::leftEtaCMatrix,
     &BicubicTableSet::rightEtaCMatrix},
    {"thermal conductivity", &BicubicTableSet::leftLambda, &BicubicTableSet::rightLambda,
     &BicubicTableSet::leftLambdaCMatrix, &BicubicTableSet::rightLambdaCMatrix},
};

// Hides the two-argument function of the base set, hence the qualified call. The right beta and
// eta tables must be filled and criticalRow must be a row of them, as both are indexed directly.
CriticalPointData BicubicTableSet::criticalRowPoint() const {
    const int r = criticalRow;
    // Column 0 is the saturation-line end of a row. Beta goes in unchanged because this set stores
    // beta itself, not its reciprocal.
    return SplitTableSet::criticalRowPoint(rightBeta.get()[r][0], rightEta.get()[r][0]);
}

namespace {

const char* const kClassName = "BicubicSplineInterpolationSolver";

// A regular file that can be opened for reading (a folder or a pipe is not
// one; nothing waits on a pipe).
bool readableFile(const std::string& path) {
    // The reason for a failed open is dropped here; the registry test reports the missing file in
    // its own words.
    std::string problem;
    FILE* f = openRegularTableFile(path, problem);
    if (!f) return false;
    closeFile(f);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- registry

bool BicubicSplineInterpolationSolver::ThisSolverMightBeApplicable(std::vector<std::string>& library,
                                                                   std::vector<std::string>& medium,
                                                                   std::vector<std::string>& options, int& n,
                                                                   int& ncOut, std::vector<double>&,
                                                                   int& fixedComposition,
                                                                   const CallbackFunctions* callbacks) {
    // A creating word is accepted without a look at the options. For any word that is neither load
    // nor create the && stops before acceptOneComponent, so ncOut and fixedComposition are not
    // handed on.
    const RegistryWord word = registryWord(library, medium, n, "CREATEBICUBICSPLINE", "LOADBICUBICSPLINE");
    if (word != RegistryWord::load) return word == RegistryWord::create && acceptOneComponent(ncOut, fixedComposition);
    // The file name is the text after the ninth character of the option
    // text, "FILENAME=" put in front when a loading word's options lack it;
    // it names a file as saving does: a bare name in the data path (none
    // without one), any other as written.
    std::string text = options.empty() ? std::string() : options[0];
    // "water.tab" becomes "FILENAME=water.tab". Empty options become the bare nine-character
    // prefix, which fails the size test below and leaves the name empty.
    if (medium[0].compare(0, 4, "LOAD") == 0 && text.find("FILENAME=") == std::string::npos)
        text = "FILENAME=" + text;
    std::string name;
    if (text.size() > 9) {
        name = text.substr(9);
        // Further options after the name are cut off: "FILENAME=water.tab,X=1" gives "water.tab".
        const size_t comma = name.find(',');
        if (comma != std::string::npos) name.resize(comma);
    }
    // Quotes are removed for this test only; name itself goes to tableFilePath as written.
    const bool bare = isBareName(unquotedTableName(name));
    const char* dataPath = Gb_cachedDataPath() ? Gb_cachedDataPath() : Gb_getDataPath();
    // This refusal is silent, unlike an unreadable file, which is reported below.
    if (bare && !dataPath) return false;
    const std::string path = tableFilePath(name);
    if (!path.empty() && readableFile(path)) return acceptOneComponent(ncOut, fixedComposition);
    reportMissingFile(callbacks, kClassName, path.empty() ? std::string(dataPath) + "/" + name : path);
    return false;
}

// The caller owns the returned object. Medium and library need at least one entry each; an empty
// option list becomes an empty text.
FluidSolver* BicubicSplineInterpolationSolver::construct(const SolverConstruction& c) {
    return new BicubicSplineInterpolationSolver(c.medium[0], c.library[0],
                                                c.options.empty() ? std::string() : c.options[0], c.ncOut,
                                                c.callbacks);
}

// ---------------------------------------------------------------- construction

BicubicSplineInterpolationSolver::BicubicSplineInterpolationSolver(std::string mediumWord, std::string libraryWord,
                                                                   std::string optionText, int ncIn,
                                                                   const CallbackFunctions* callbacks)
    : SplitTableSolver(kClassName, std::move(mediumWord), std::move(libraryWord), std::move(optionText), ncIn) {
    defersSaturatedStates_ = true;
    // Comes first because tabulateData is handed defaultProperties and the critical data is copied
    // into that record at the end; the destructor releases it.
    makeDefaultRecord(callbacks);
    const bool create = mediumName == "CREATEBICUBICSPLINE";
    // Only creation is tested for grid options. A refusal skips both branches, so the closing
    // steps run without tables.
    if (create && refusesGridOptions(callbacks, TableKind::bicubic)) {
        // no tables
    } else if (create || mediumName == "LOADBICUBICSPLINE") {
        const TableOptions o = parseTableOptions(callbacks);
        if (o.parsed && !create) {
            const std::string path = loadPath(o.fileName, "LOADBICUBICSPLINE");
            if (!path.empty()) loadData(path);
        } else if (o.parsed && takeCreationRanges(o, callbacks, "a bicubic spline interpolation table")) {
            // A count of zero or below keeps the saturationSamples already set.
            if (o.nSat > 0) saturationSamples = o.nSat;
            tabulateData(o.sourceName, options, defaultProperties);
            // The source name is recorded only once tables exist, so a failed tabulation leaves
            // tableSource as it was.
            if (hasTables()) tableSource = o.sourceName;
            if (hasTables() && !o.fileName.empty()) {
                // Saving is an extra: without a usable target path the problem is reported and the
                // tables stay in use.
                const TableSaveTarget target = tableSaveTarget(o.fileName);
                if (!target.path.empty())
                    saveData(target.path);
                else
                    reportFile(false, kClassName,
                               "Cannot save the bicubic spline table file " + unquotedTableName(o.fileName) + ": " + target.problem + ".\n");
            }
        }
    } else {
        noteConstructionProblem("the medium word " + mediumName + " is neither CREATEBICUBICSPLINE nor "
                                "LOADBICUBICSPLINE");
    }
    copyCriticalDataToDefaultRecord();
    // Without tables the pressure and enthalpy limits are left as they were.
    if (hasTables()) takeTableRange(*this, pMin, pMax, hMin, hMax, kBeyondTheTable);
    finishConstruction(hasTables(), "it holds no tables");
}

}  // namespace Vedur
