// SplineInterpolationSolver: registry test, construction from the options
// (range checks, loading, saving), information record, critical data and
// the property records.
#include "interpolation/SplineInterpolationSolver.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "framework/Globals.h"
#include "framework/OptionParser.h"
#include "framework/SolverMap.h"
#include "interpolation/TableGridOptions.h"
#include "interpolation/TableMediumShared.h"

namespace Vedur {

namespace {

// Every message sent through reportConstructionError carries this name as its function.
const char* const kConstructorName = "SplineInterpolationSolver::SplineInterpolationSolver";

// A step count from an option value: truncated toward zero, and clamped
// while it is a double so that no value reaches the int conversion unchecked.
int countOf(double value) {
    // The negated comparison is also true for NaN, which therefore becomes -1000000000 like a
    // value far below zero. For example 50.9 gives 50, -2.7 gives -2 and 3e9 gives 1000000000.
    if (!(value > -1e9)) return -1000000000;
    if (value > 1e9) return 1000000000;
    return static_cast<int>(value);
}

// Formats a refusal into buffer; always true (for chains of checks).
__attribute__((format(printf, 2, 3))) bool refusal(char (&buffer)[512], const char* format, ...) {
    // A text longer than 511 characters is cut to fit, and the buffer stays null-terminated.
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return true;
}

const char* instanceNameOf(const CallbackFunctions* callbacks) { return callbacks ? callbacks->instanceName : nullptr; }

}  // namespace

// ---------------------------------------------------------------- registry

bool SplineInterpolationSolver::ThisSolverMightBeApplicable(std::vector<std::string>& library,
                                                            std::vector<std::string>& medium,
                                                            std::vector<std::string>& options, int& n, int& ncOut,
                                                            std::vector<double>&, int& fixedComposition,
                                                            const CallbackFunctions* callbacks) {
    // The medium needs exactly one component, and the two empty() tests must come before the [0]
    // accesses in this function and in construct.
    if (n != 1 || library.empty() || medium.empty() || library[0] != "INTERPOLATION") return false;
    // The outputs are written on acceptance alone; a refusal leaves ncOut and fixedComposition as
    // the caller had them.
    const auto accept = [&] {
        ncOut = 1;
        fixedComposition = 0;
        return true;
    };
    if (medium[0].find("CREATESPLINE") != std::string::npos) return accept();
    if (medium[0].find("LOADSPLINE") == std::string::npos) return false;
    // An empty options list is read as an empty text. Without a file name the request is refused
    // silently; the message below is for a name whose file does not exist.
    const std::string leading = leadingFileName(options.empty() ? std::string() : options[0]);
    if (leading.empty()) return false;
    // When no path can be formed, the name itself is tested, so a refusal still rests on a file
    // check.
    const std::string path = tableFilePath(leading);
    const std::string name = path.empty() ? leading : path;
    if (Gb_FileExists(name.c_str())) return accept();
    // The message function belongs to the caller and may run for long or call back, so this thread
    // gives up the registry lock while it runs.
    outsideRegistryLock([&] {
        terrInstanceClassID_c(callbacks, 2, instanceNameOf(callbacks),
                              "SplineInterpolationSolver::ThisSolverMightBeApplicable", -2,
                              "%s.\n", missingTableFileText(leading).c_str());
    });
    return false;
}

// Relies on the registry test having found medium and library non-empty; the options may be empty.
// The new solver passes to the caller.
FluidSolver* SplineInterpolationSolver::construct(const SolverConstruction& c) {
    return new SplineInterpolationSolver(c.medium[0], c.library[0], c.options.empty() ? std::string() : c.options[0],
                                         c.ncOut, c.callbacks);
}

// The text is formatted first, while args is still valid, and then handed on through "%s" so that
// a percent sign in it is not read as a format again. The caller still has to call va_end on args.
// Both the reported and the returned text end after 1023 characters.
std::string fatalErrorOutsideRegistryLock(const RefrigerantProperties* record, const char* function,
                                          const char* format, va_list args) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    outsideRegistryLock([&] { record->fatalError_Class(function, "%s", text); });
    return text;
}

// ---------------------------------------------------------------- construction

void SplineInterpolationSolver::reportConstructionError(const CallbackFunctions* callbacks, const char* format,
                                                        ...) const {
    // Goes to the callbacks directly instead of through defaultProperties, with the text passed as
    // an argument of "%s" for the same reason as above.
    char text[GB_MESSAGE_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    outsideRegistryLock(
        [&] { terrInstanceClassID_c(callbacks, 2, instanceNameOf(callbacks), kConstructorName, -2, "%s", text); });
}

// The order matters: the default record comes first because table building reports through it;
// then the tables are generated or loaded, then saved and exported, and last the critical data,
// the lowest saturation point and the table range are taken from the finished tables. The failures
// found here do not throw: they are noted, the table counts are 0, and the later steps test for
// that.
SplineInterpolationSolver::SplineInterpolationSolver(std::string mediumWord, std::string libraryWord,
                                                     std::string optionText, int ncIn,
                                                     const CallbackFunctions* callbacks)
    : FluidSolver(std::move(mediumWord), std::move(libraryWord), std::move(optionText), ncIn) {
    limitiationInPropertyPreconditioning = 1;
    defersSaturatedStates_ = true;
    // A virtual call inside a constructor reaches this class's own override, so the record is a
    // SplineVLEFluidCache. The destructor releases it.
    defaultProperties = ConstructProperties(0, nc);
    defaultProperties->setMessageFunctions_Class(callbacks);
    defaultProperties->setComputeTransportProperties(true);
    defaultProperties->setInterpolateTransportProperties(true);

    // The vector options are needed just for the two ranges below, while the numeric and text
    // options are members.
    std::map<std::string, std::vector<double>> vectorOptions;
    if (mediumName == "CREATESPLINE") {
        // These values stand in while the checks below run. If P is missing, 1e5 < 2e7 keeps it
        // from being reported as a reversed range; the request still counts as incomplete and its
        // counts return to 0.
        nStepp = 50;
        nSteph = 100;
        pMin = 1e5;
        pMax = 2e7;
        hMin = 5e4;
        hMax = 8e5;
        nStepSat = 300;
        ParseString2(options, numericOptions, vectorOptions, textOptions);
        bool complete = true;
        // Takes an option of exactly three numbers: P=[1e5:2e7:50] sets low 1e5, high 2e7 and 50
        // steps. With another length or no option at all, the outputs keep their values and the
        // request becomes incomplete.
        const auto range = [&](const char* key, double& low, double& high, int& steps) {
            auto it = vectorOptions.find(key);
            if (it == vectorOptions.end() || it->second.size() != 3) {
                complete = false;
                return;
            }
            low = it->second[0];
            high = it->second[1];
            steps = countOf(it->second[2]);
        };
        range("P", pMin, pMax, nStepp);
        range("H", hMin, hMax, nSteph);
        auto sat = numericOptions.find("NSTEPSAT");
        if (sat != numericOptions.end())
            nStepSat = countOf(sat->second);
        else
            complete = false;
        // The presence of the key decides; its value is not read.
        if (textOptions.count("SPH")) sphFundamental = 1;
        auto file = textOptions.find("FILENAME");
        if (file != textOptions.end()) saveFileName = file->second;
        auto source = textOptions.find("MEDIUMNAME");
        if (source != textOptions.end())
            sourceMediumName = source->second;
        else
            complete = false;

        // The grid options (read by the one reader of every table medium:
        // values, ranges and counts), then reversed ranges; the first failure
        // leaves an empty solver.
        char failure[512] = "";
        const std::string gridRefusal = gridOptionRefusal(options, TableKind::spline);
#define fail(...) refusal(failure, __VA_ARGS__)
        // Since refusal returns true, the first test that applies writes its message and ends the
        // chain, so failure holds one message. Equal limits are refused as well, for example 1e5
        // and 1e5.
        const bool failed =
            (!gridRefusal.empty() && fail("%s", gridRefusal.c_str())) ||
            // Descending knots would break every search of the grid.
            (pMin >= pMax && fail("low pressure = %g >= high pressure = %g\n", pMin, pMax)) ||
            (hMin >= hMax && fail("low enthalpy = %g >= high enthalpy = %g\n", hMin, hMax));
#undef fail
        // A refused value takes precedence over a missing option. It is both reported and noted,
        // whereas an incomplete request is noted alone.
        if (failed) {
            reportConstructionError(callbacks, "%s", failure);
            noteConstructionProblem(failure);
        } else if (!complete) {
            noteConstructionProblem("CREATESPLINE needs the options P=[pMin:pMax:n], H=[hMin:hMax:n], NSTEPSAT=n "
                                    "and MEDIUMNAME=<medium>");
        }
        // Zero counts mark the solver as empty: hasTables() is then false, and the save and export
        // block is skipped.
        if (failed || !complete) {
            nStepp = nSteph = nStepSat = 0;
        } else {
            // A failed generation leaves an empty grid, which the nStepp test on the next line
            // detects. The grid check comes last because it judges the tables as they will be
            // used.
            tabulateData(sourceMediumName, options, defaultProperties);
            if (nStepp > 0 && options.find("OPTIMIZE_") != std::string::npos) OptimizeSplines();
            refusesGeneratedGrid();
        }
    } else if (mediumName == "LOADSPLINE") {
        ParseString2(options, numericOptions, vectorOptions, textOptions);
        auto file = textOptions.find("FILENAME");
        if (file != textOptions.end()) loadFileName = unquotedTableName(file->second);
        std::string path = tableFilePath(loadFileName);
        // From here an empty path is the one sign that there is nothing to load, whether the name
        // was missing or the file does not exist.
        if (!path.empty() && !Gb_FileExists(path.c_str())) path.clear();
        if (path.empty())
            noteConstructionProblem(loadFileName.empty() ? std::string("LOADSPLINE needs the option FILENAME=<file>")
                                                         : "File " + loadFileName + " not found");
        if (!path.empty()) {
            // A loaded table is written again only under a NEWFILENAME; FILENAME names the input
            // here, not a save target.
            loadData(path);
            auto target = textOptions.find("NEWFILENAME");
            if (target != textOptions.end()) saveFileName = target->second;
        }
        auto source = textOptions.find("MEDIUMNAME");
        if (source != textOptions.end()) {
            sourceMediumName = source->second;
            // Regenerate from the source, then read the file again: it keeps
            // the fresh tables named by REBUILD_ options.
            if (!path.empty() && (options.find("OPTIMIZE_") != std::string::npos ||
                                  options.find("REBUILD_") != std::string::npos)) {
                // The flag is true only during the second loadData, and only if generation
                // succeeded. After a failed generation, which empties the grid, that call reads
                // the file's tables back in whole.
                generatedForRebuild_ = tabulateData(sourceMediumName, options, defaultProperties);
                loadData(path);
                generatedForRebuild_ = false;
                OptimizeSplines();
                refusesGeneratedGrid();
            }
        }
    } else {
        noteConstructionProblem("the medium word " + mediumName + " is neither CREATESPLINE nor LOADSPLINE");
    }

    // Save and export.
    if (nStepp > 0) {
        // Serves both medium words: generated tables with FILENAME, loaded ones with NEWFILENAME.
        if (!saveFileName.empty()) {
            const TableSaveTarget target = tableSaveTarget(saveFileName);
            if (target.path.empty())
                defaultProperties->error_Class("SplineInterpolationSolver",
                                               "Cannot save the spline interpolation file %s: %s.\n",
                                               unquotedTableName(saveFileName).c_str(), target.problem.c_str());
            else if (textOptions.count("SAVEFORMAT") && textOptions["SAVEFORMAT"] == "V4")
                saveData_v4(target.path);
            else
                saveData(target.path);
        }
        // count() is asked before any [] access, because [] would insert an empty entry for a
        // missing key.
        if (textOptions.count("EXPORT_CODE")) {
            const std::string folder = Gb_userDataFolder();
            if (!textOptions.count("TABLENAME"))
                reportConstructionError(
                    callbacks, "To export source code, a table name (TableName=...) has to be given as parameter.\n\n");
            else if (folder.empty())
                defaultProperties->error_Class(
                    "SplineInterpolationSolver",
                    "Cannot export the source code: no writable data folder of the user's is set (name one with "
                    "Vedur_setDataPaths or the environment variable VedurDataPath).\n");
            else
                export_code_C(folder, textOptions["TABLENAME"], 5);
        }
    }
    // Read after the tables are complete. Without the limitation getEnthalpyIndex leaves h as
    // given, but the cell number is still clamped to 0 to nSteph - 2.
    if (textOptions.count("NOSTATELIMITATION")) stateLimitation = false;
    // The default record was made before any table existed, so it must take the critical data now.
    copyCriticalDataToDefaultRecord();
    // The first pressure knot and the lowest saturation temperature serve as the triple point. pT
    // and TT point into this object and must not be freed.
    tripleData_[0] = pKnotFirst;
    tripleData_[1] = TSatLow;
    pT = &tripleData_[0];
    TT = &tripleData_[1];
    // tableBounds() reads the first and last knots, which an empty solver does not have.
    if (hasTables()) {
        const TableBounds b = tableBounds();
        takeTableRange(*this, b.pLow, b.pHigh, b.hLow, b.hHigh, kBeyondTheTable);
    }
    // For SPH tables the entropy surface decides whether there are tables, otherwise the
    // temperature surface does.
    finishConstruction(hasTables(), "it holds no tables");
}

// The base destructor runs after this body and so finds null pointers instead of a deleted record
// and addresses inside this object.
SplineInterpolationSolver::~SplineInterpolationSolver() {
    DestroyProperties(defaultProperties);
    defaultProperties = nullptr;
    pT = TT = nullptr;
}

// Goes through prepareProperties so that the default record gets the same critical data as any
// other prepared record.
void SplineInterpolationSolver::copyCriticalDataToDefaultRecord() { prepareProperties(defaultProperties); }

// Keeps the point twice: whole in critical, which the critical-value functions below return, and
// split into the fields used in evaluation. The pressure goes into critical.p alone; pCrit is left
// as it is.
void SplineInterpolationSolver::useCriticalPoint(const CriticalPointData& c) {
    critical = c;
    TCrit = c.T;
    hCrit = c.h;
    dCrit = c.d;
    sCrit = c.s;
    cpCrit = c.cp;
    betaCrit = c.beta;
    kappaCrit = c.kappa;
    lambdaCrit = c.lambda;
    etaCrit = c.eta;
}

// ---------------------------------------------------------------- records

RefrigerantProperties* SplineInterpolationSolver::ConstructProperties(int uniqueID, int ncRecord) {
    // The record needs this derived type because the evaluations keep search hints, pressure
    // quantities and partial derivatives in it. Component counts outside 0 to kMaxComponents are
    // left to the base class.
    if (ncRecord < 0 || ncRecord > kMaxComponents) return FluidSolver::ConstructProperties(uniqueID, ncRecord);
    return new SplineVLEFluidCache(uniqueID, this, ncRecord);
}

void SplineInterpolationSolver::DestroyProperties(RefrigerantProperties* props) {
    // The cast is unchecked, so props must be null or a SplineVLEFluidCache.
    delete static_cast<SplineVLEFluidCache*>(props);
}

void SplineInterpolationSolver::prepareProperties(RefrigerantProperties* r) {
    takeCriticalData(r, molarMass);
}

// Composition and record are ignored in these critical functions: a table describes one fixed
// composition, so its critical point is constant.
double SplineInterpolationSolver::dc_xi(const double*, RefrigerantProperties*) { return critical.d; }
double SplineInterpolationSolver::hc_xi(const double*, RefrigerantProperties*) { return critical.h; }
double SplineInterpolationSolver::pc_xi(const double*, RefrigerantProperties*) { return critical.p; }
double SplineInterpolationSolver::sc_xi(const double*, RefrigerantProperties*) { return critical.s; }
double SplineInterpolationSolver::Tc_xi(const double*, RefrigerantProperties*) { return critical.T; }
double SplineInterpolationSolver::cpc_xi(const double*, RefrigerantProperties*) { return critical.cp; }
double SplineInterpolationSolver::betac_xi(const double*, RefrigerantProperties*) { return critical.beta; }
double SplineInterpolationSolver::kappac_xi(const double*, RefrigerantProperties*) { return critical.kappa; }
double SplineInterpolationSolver::lambdac_xi(const double*, RefrigerantProperties*) { return critical.lambda; }
double SplineInterpolationSolver::etac_xi(const double*, RefrigerantProperties*) { return critical.eta; }
// Surface tension vanishes at the critical point, where liquid and vapour become the same.
double SplineInterpolationSolver::sigmac_xi(const double*, RefrigerantProperties*) { return 0; }

VLEFluidInfoStruct SplineInterpolationSolver::getVLEFluidInfoStruct() {
    // Fields that are not set below keep the values of the empty structure.
    VLEFluidInfoStruct info = emptyVLEFluidInfoStruct();
    copyInfoText(info.ModelName, "Vedur Bicubic Spline Interpolation Model v1.0.6");
    copyInfoText(info.LiteratureReference,
                 "Every property is interpolated by bicubic splines over pressure (logarithmic knots) and specific "
                 "enthalpy (uniform knots), tabulated from another medium; saturation lines are separate cubic "
                 "splines.");
    // With another component count the information ends at the model name and literature
    // reference.
    if (nc != 1) return info;
    copyInfoText(info.ShortName, mediumName.c_str());
    copyInfoText(info.Description, "Interpolation based method");
    VLEFluidEOSBlock& eos = info.EquationOfState;
    if (sphFundamental) {
        copyInfoText(eos.ModelName, "Bicubic spline interpolation of a fundamental equation s(p,h)");
        copyInfoText(eos.LiteratureReference,
                     "Only the specific entropy s(p,h) is tabulated; temperature, density, heat capacity, expansion "
                     "coefficient, compressibility and speed of sound follow from its partial derivatives.");
    } else {
        copyInfoText(eos.ModelName, "Bicubic spline interpolation of each property");
        copyInfoText(eos.LiteratureReference,
                     "Each property has its own bicubic spline surface over pressure and specific enthalpy; some are "
                     "stored as reciprocals to make them smoother.");
    }
    // The region is given from the second to the last but one knot, leaving out the outermost cell
    // on each side: with 50 pressure knots these are Knotsp[1] and Knotsp[48]. Three knots are the
    // least for which both indices are valid, and both are then 1.
    if (nStepp >= 3 && nSteph >= 3) {
        std::snprintf(eos.PrecisionComment, sizeof eos.PrecisionComment,
                      "Actual region: p_min = %g, p_steps = %d, p_max = %g, h_min = %g, h_steps = %d, h_max = %g, "
                      "nStepsSat = %d. The two phase region fix for a temperature glide is %s.",
                      Knotsp[1], nStepp, Knotsp[static_cast<size_t>(nStepp) - 2], Knotsh[1], nSteph,
                      Knotsh[static_cast<size_t>(nSteph) - 2], nStepSat, twoPhaseRegionFix ? "active" : "not active");
    }
    // No temperature limits are derived from the table; -1 stands in their place, as for the
    // triple temperature below.
    eos.TemperatureMin = -1;
    eos.TemperatureMax = -1;
    info.MolarMass = molarMass;
    // Read from the default record, so these are right only after copyCriticalDataToDefaultRecord
    // has run.
    info.CriticalTemperatureCalc = defaultProperties->Tc;
    info.CriticalPressureCalc = defaultProperties->pc;
    info.TripleTemperature = -1;
    return info;
}

}  // namespace Vedur
