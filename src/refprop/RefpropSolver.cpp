/*
 * Runs a medium through the REFPROP library, from the first check of its names to the release of
 * its records. ThisSolverMightBeApplicable checks the names and expands a mixture file, and
 * construct builds the solver and drops it when it is not usable. The constructor loads the
 * library, finds the fluid files and calls setupDynamicMixture, which puts the medium into the
 * library and fills compositions, molar masses and triple points. The library's setup belongs to
 * one solver at a time, named by ActiveRefpropSolver and claimed through checkCurrentMedium.
 * Constructor, setup and destructor hold RefpropLock while they touch this shared state.
 */
#include "refprop/RefpropSolver.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "framework/Globals.h"
#include "framework/StringUtils.h"
#include "helmholtz/HelmholtzJSON.h"
#include "refprop/RefpropCalls.h"
#include "refprop/RefpropFiles.h"
#include "refprop/RefpropLibrary.h"
#include "refprop/fld/FLDParser.h"

namespace Vedur {

LibraryMutex lock_refprop;
// Never destroyed: solvers may be deleted from exit handlers.
std::vector<RefpropSolver*>& RefpropSolverList = *new std::vector<RefpropSolver*>();
// The solver whose medium the library is set up for, or null when it is no one's. It is set after
// a successful setup and cleared when a setup fails or that solver is destroyed.
RefpropSolver* ActiveRefpropSolver = nullptr;

namespace {

constexpr const char* kClassName = "RefpropSolver";
constexpr int kMaxMixtureLine = 255;

// A text shorter than head compares as different, so no length test is needed.
bool startsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// The value of a PATH= option piece, or false.
bool pathOption(const std::string& piece, std::string& path) {
    // The quoted form is tested first because the plain test would match it too. Seven characters
    // go, the six of the opening and the closing quote: PATH="/opt/rp" has 14, so substr(6, 7)
    // gives /opt/rp. A piece that ends at the opening quote gives an empty path.
    if (startsWith(piece, "PATH=\"")) {
        path = piece.size() > 6 ? piece.substr(6, piece.size() - 7) : std::string();
        return true;
    }
    if (startsWith(piece, "PATH=")) {
        path = piece.substr(5);
        return true;
    }
    return false;
}

// REFPROP's fluid folder: the last PATH= option, else <data path>/Refprop;
// false without either.
bool fluidFolder(const std::vector<std::string>& options, std::string& path) {
    bool found = false;
    for (const std::string& text : options)
        for (const std::string& piece : split(text, ','))
            if (pathOption(piece, path)) found = true;
    if (found) return true;
    const char* dataPath = Gb_getDataPath();
    if (!dataPath) return false;
    path = std::string(dataPath) + "/Refprop";
    return true;
}

void report(const CallbackFunctions* callbacks, const char* format, ...) __attribute__((format(printf, 2, 3)));
void report(const CallbackFunctions* callbacks, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Without callbacks the three functions are null and the instance name is empty.
    vterrInstanceClassID_c(callbacks ? callbacks->messageFunction : nullptr,
                           callbacks ? callbacks->errorFunction : nullptr,
                           callbacks ? callbacks->errorLevelFunction : nullptr, 2,
                           callbacks && callbacks->instanceName ? callbacks->instanceName : "", kClassName, -2, format,
                           args);
    va_end(args);
}

// The configured library, opened for the test; closes itself.
class ProbeLibrary {
public:
    ~ProbeLibrary() { unloadDll(nullptr, handle_); }
    // Opens it once; false after reporting when it cannot be opened or lacks
    // a routine the solver needs.
    bool open(const CallbackFunctions* callbacks) {
        // The check loop calls this for each REFPROP component; after the first success the
        // library stays open and nothing is loaded again.
        if (handle_) return true;
        const std::string folder = configuredRefpropFolder();
        LoadRefpropLibrary(folder.c_str(), nullptr, &handle_);
        if (!handle_) {
            report(callbacks, "Refprop dll at \"%s\" could not be loaded.\n\n", folder.c_str());
            return false;
        }
        RefpropEntryPoints table;
        loadDll(handle_, table);
        const std::vector<std::string> missing = missingRefpropRoutines(table);
        if (!missing.empty()) {
            report(callbacks, "Refprop dll at \"%s\" lacks the routine %s.\n\n", folder.c_str(), missing[0].c_str());
            return false;
        }
        return true;
    }

private:
    void* handle_ = nullptr;
};

// Reads a mixture file: two lines skipped, the count (1 to 20) and the rest
// of its line, one component file name per line (at most 255 characters),
// then the mole fractions. False when anything is missing or out of bounds.
bool readMixtureFile(FILE* file, std::vector<std::string>& names, std::vector<double>& fractions) {
    const auto readLine = [file](std::string& line) {
        line.clear();
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') {
            // The limit is tested before the character is added, so 256 characters can collect.
            // That leaves room for the carriage return of a full line: 255 characters plus one are
            // read, the trimming takes the last off and the test at the end passes.
            if (line.size() > static_cast<size_t>(kMaxMixtureLine)) return false;
            line += static_cast<char>(c);
        }
        // The end of the file counts as a line end when something was read, so a last line without
        // a line break is accepted. A blank line in the middle also succeeds and comes back empty.
        if (c == EOF && line.empty()) return false;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        return line.size() <= static_cast<size_t>(kMaxMixtureLine);
    };
    std::string line;
    // The first two lines are read just to get past them; line then holds the third, with the
    // count.
    if (!readLine(line) || !readLine(line) || !readLine(line)) return false;
    int count = 0;
    // The scan stops behind the number, so a line such as "3 components" gives 3.
    if (std::sscanf(line.c_str(), "%d", &count) != 1 || count < 1 || count > REFPROP_MAX_COMPONENTS) return false;
    names.clear();
    for (int i = 0; i < count; ++i) {
        if (!readLine(line)) return false;
        // Trailing blanks are gone already; here the leading ones are cut, and a line without a
        // name makes the file invalid.
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) return false;
        names.push_back(line.substr(start));
    }
    fractions.assign(static_cast<size_t>(count), 0.0);
    // The scan skips blanks and line breaks, so the fractions may share a line or stand one to a
    // line.
    for (double& f : fractions)
        if (std::fscanf(file, "%lf", &f) != 1) return false;
    return true;
}

}  // namespace

// Takes one of two routes. A single .MIX medium is replaced by its components and their mole
// fractions; otherwise the listed media must all be REFPROP files that can be found. A list
// without any REFPROP entry is declined without a message. On the second route medium names may
// have gained an extension even when the result is false.
bool RefpropSolver::ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                                std::vector<std::string>& options, int& n, int& ncOut,
                                                std::vector<double>& xi, int& fixedComposition,
                                                const CallbackFunctions* callbacks) {
    // The shortest array sets the count, so no index below runs past one of them. A negative n is
    // raised to 0 first, since the cast would turn it into a huge number.
    const size_t count = std::min({library.size(), medium.size(), options.size(), static_cast<size_t>(std::max(n, 0))});
    if (count == 0) return false;
    std::string path;
    if (!fluidFolder(options, path)) return false;
    if (path.size() > REFPROP_PATH_LENGTH) {
        report(callbacks, "Refprop path or component list too long: %s\n\n", path.c_str());
        return false;
    }
    ProbeLibrary probe;
    // Every file of the medium must be found inside the REFPROP folder.
    const auto filesFound = [&](const std::vector<std::string>& names) {
        const std::string error = findRefpropMediumFiles(path, names).error;
        if (!error.empty()) report(callbacks, "%s", error.c_str());
        return error.empty();
    };

    if (count == 1 && library[0] == "REFPROP" && medium[0].find(".MIX") != std::string::npos) {
        if (!probe.open(callbacks)) return false;
        const std::string file = findRefpropFile(path, medium[0]);
        FILE* stream = file.empty() ? nullptr : std::fopen(file.c_str(), "r");
        if (!stream) {
            report(callbacks, "%s/%s not found.\n\n", path.c_str(), medium[0].c_str());
            return false;
        }
        std::vector<std::string> names;
        std::vector<double> fractions;
        const bool valid = readMixtureFile(stream, names, fractions);
        // Closed before the result is looked at, so an invalid file does not leave the stream
        // open.
        std::fclose(stream);
        if (!valid) {
            report(callbacks, "%s is not a valid Refprop mixture file.\n\n", file.c_str());
            return false;
        }
        if (!filesFound(names)) return false;
        // The caller's arrays change only now that the whole file was read.
        const int m = static_cast<int>(names.size());
        // The array is lengthened but not cut: entries beyond the component count keep their
        // values. A file with three components turns n from 1 into 3.
        if (xi.size() < names.size()) xi.resize(names.size());
        std::copy(fractions.begin(), fractions.end(), xi.begin());
        library.assign(names.size(), library[0]);
        options.assign(names.size(), options[0]);
        medium = std::move(names);
        n = m;
        ncOut = m;
        // construct passes the fixedComposition field on as moleFractionFlag, and the constructor
        // then stores the fractions it gets as mole fractions.
        fixedComposition = 1;
        return true;
    }

    size_t counted = 0;
    bool pseudoPure = false;
    for (size_t i = 0; i < count; ++i) {
        if (library[i] != "REFPROP") continue;
        if (!probe.open(callbacks)) return false;
        std::string& name = medium[i];
        // Changes the caller's entry in place, so R134A becomes R134A.FLD. A name with any dot in
        // it is left as it is.
        if (name.find('.') == std::string::npos) name += ".FLD";
        // A missing extension gives npos, the largest size_t, so the comparison for the first
        // extension needs no special case. For CO2.PPF, ppf is 3 and the other two are npos, which
        // marks the fluid as pseudo-pure.
        const size_t fld = name.find(".FLD"), ppf = name.find(".PPF"), mix = name.find(".MIX");
        if (isPlainRefpropName(name) && fld == std::string::npos && ppf == std::string::npos &&
            mix == std::string::npos) {
            report(callbacks, "%s not a Refprop FLD file.\n\n", name.c_str());
            return false;
        }
        if (findRefpropFile(path, name).empty()) {
            report(callbacks, "%s/%s not found.\n\n", path.c_str(), name.c_str());
            return false;
        }
        // The first of the three extensions in the name decides.
        if (ppf != std::string::npos && ppf < std::min(fld, mix)) pseudoPure = true;
        ++counted;
    }
    // No REFPROP entry at all, or a pseudo-pure fluid among several components, is declined
    // without a message.
    if (counted == 0 || (pseudoPure && count > 1)) return false;
    if (counted < count) {
        report(callbacks, "A Refprop fluid cannot be mixed with non-Refprop mediums.\n\n");
        return false;
    }
    // The range ends at count because medium may be longer than the other arrays.
    if (!filesFound(std::vector<std::string>(medium.begin(), medium.begin() + static_cast<std::ptrdiff_t>(count))))
        return false;
    ncOut = static_cast<int>(count);
    return true;
}

// The medium list sets the number of components; shorter library and option lists are filled up
// with empty texts. The pointers refer to strings inside c, which must stay unchanged until the
// constructor has returned. A solver that is not usable is deleted by the unique_ptr, and the
// caller gets null.
FluidSolver* RefpropSolver::construct(const SolverConstruction& c) {
    std::vector<const char*> libraries, media, options;
    for (size_t i = 0; i < c.medium.size(); ++i) {
        libraries.push_back(i < c.library.size() ? c.library[i].c_str() : "");
        media.push_back(c.medium[i].c_str());
        options.push_back(i < c.options.size() ? c.options[i].c_str() : "");
    }
    std::unique_ptr<RefpropSolver> solver(new RefpropSolver(c.fullMediumName, libraries.data(), media.data(),
                                                            options.data(), c.xi.data(), c.ncCaller, c.ncOut,
                                                            c.fixedComposition, c.callbacks));
    if (!solver->usable()) return nullptr;
    return solver.release();
}

// A return before usable_ is set makes construct discard the object. The return after a failed
// saturation table comes later, so that solver stays in use without hybrid mode. The destructor
// also runs for a discarded solver, which is why the members it frees are handled at any stage of
// the construction.
RefpropSolver::RefpropSolver(std::string key, const char** libraryNames, const char** mediumNames,
                             const char** optionTexts, const double* xi, int ncCaller, int ncIn, int moleFractionFlag,
                             const CallbackFunctions* callbacks)
    : FluidSolver(std::move(key), libraryNames, mediumNames, optionTexts, xi, ncCaller, ncIn, moleFractionFlag),
      SolverCallHooks(this) {
    failedCallsGiveNoValue = true;
    // Held to the end of the constructor. setupDynamicMixture takes the lock again meanwhile, so
    // it must allow nesting within one thread.
    RefpropLock lock;
    pT = new double[REFPROP_MAX_COMPONENTS]();
    TT = new double[REFPROP_MAX_COMPONENTS]();
    defaultProperties = ConstructProperties(0, ncCaller);
    if (defaultProperties && callbacks) defaultProperties->setMessageFunctions_Class(callbacks);
    // Entered before the first early return; the destructor takes the solver out again whether it
    // became usable or not.
    RefpropSolverList.push_back(this);

    transportPropertiesAvailable = true;
    surfaceTensionAvailable = true;
    if (!componentNames.empty() && componentNames[0].find(".PPF") != std::string::npos) {
        isPseudoPureFluid = true;
        transportPropertiesAvailable = false;
        surfaceTensionAvailable = false;
    }
    compositionInMoleFractions = moleFractionFlag != 0;

    // The request is kept apart from hybridMode, which must stay off until the table is filled:
    // building it needs the library's setup and the critical point first.
    bool hasPath = false, hybridRequested = false;
    for (const std::vector<std::string>& list : componentOptions) {
        for (const std::string& option : list) {
            if (option == "REFPROPSATSPLINE=TRUE") useRefpropInternalSplines = true;
            else if (option == "MIXTUREDENSITYDERIVATIVE=FALSE") calculateMixtureDensityDerivative = false;
            else if (option == "INTERPOLATETWOPHASEPROPERTIES=TRUE") interpolateTwoPhaseProperties = true;
            else if (option == "HYBRIDMODE=TRUE") hybridRequested = true;
            else if (pathOption(option, refpropPath)) hasPath = true;
        }
    }
    if (!hasPath) {
        const char* dataPath = Gb_getDataPath();
        refpropPath = std::string(dataPath ? dataPath : "") + "/Refprop";
    }

    // The library comes from the configured place only; the solver uses it
    // only when it has every routine the solver calls.
    LoadRefpropLibrary(configuredRefpropFolder().c_str(), nullptr, &libraryHandle);
    loadDll(libraryHandle, RefpropEntryPoints);
    // The default record is tested here too, because the setup below writes into it.
    if (!libraryHandle || !missingRefpropRoutines(RefpropEntryPoints).empty() || !defaultProperties) return;
    reportRefpropSpellings(libraryHandle, RefpropEntryPoints);
    const RefpropMediumFiles files = findRefpropMediumFiles(refpropPath, componentNames);
    if (!files.error.empty()) {
        report(callbacks, "%s", files.error.c_str());
        return;
    }
    componentFiles = files.components;
    mixingFile = files.mixing;

    const int count = std::min(nc, REFPROP_MAX_COMPONENTS);
    // Just the form that was given is filled here; setupDynamicMixture derives the other one from
    // it.
    double* fractions = compositionInMoleFractions ? moleFractions : massFractions;
    double last = 1;
    for (int i = 0; i + 1 < count; ++i) {
        // The last fraction is what the others leave of 1: for three components, 0.2 and 0.3 give
        // 0.5. A pure fluid skips the loop and gets 1. With xi null the leading fractions are 0
        // and the last component gets 1.
        fractions[i] = xi ? xi[i] : 0;
        last -= fractions[i];
    }
    if (count > 0) fractions[count - 1] = last;

    // A medium REFPROP cannot be set up for is refused; the library's setup
    // is then no one's.
    if (!setupDynamicMixture(defaultProperties)) {
        ActiveRefpropSolver = nullptr;
        return;
    }
    ActiveRefpropSolver = this;
    // Must follow the setup, which clears transportPropertiesAvailable when a component has no
    // transport model.
    defaultProperties->setComputeTransportProperties(transportPropertiesAvailable);
    defaultProperties->setComputeSurfaceTension(surfaceTensionAvailable);
    if (callbacks) defaultProperties->setMessageFunctions_Class(callbacks);
    prepareProperties(defaultProperties);
    // The setup fills molarMasses in its branch for several components; for a record with one, the
    // molar mass is taken over here.
    if (defaultProperties->nc == 1) molarMasses[0] = defaultProperties->M;
    vleFromTwoPhaseEnabled = true;
    usable_ = true;
    // The limits of the medium's equation of state (pressure in kPa).
    {
        auto& t = RefpropEntryPoints;
        double Tmin = 0, Tmax = 0, Dmax = 0, pmax = 0;
        // The library takes its text arguments as writable characters, with their lengths as extra
        // values at the end of the call, hence the array and the final 3.
        char eos[4] = "EOS";
        REFPROP_ROUTINE(t, LIMITSdll)(eos, moleFractions, &Tmin, &Tmax, &Dmax, &pmax, 3);
        // Limits that make no sense leave the range as it was; the pressure limit below is judged
        // on its own.
        if (Tmin > 0 && Tmax > Tmin) {
            range.Tmin = Tmin;
            range.Tmax = Tmax;
        }
        if (pmax > 0) range.pmax = pmax * 1000;
        range.consequence = "the equation of state is extrapolated";
    }

    // EXPORTJSONFORMAT: the fluid file as a JSON fluid description, named
    // NAME= or after the fluid file.
    bool exportJSON = false;
    std::string exportName;
    for (const std::vector<std::string>& list : componentOptions)
        for (const std::string& option : list) {
            if (option == "EXPORTJSONFORMAT") exportJSON = true;
            else if (option.compare(0, 5, "NAME=") == 0) exportName = option.substr(5);
        }
    if (exportJSON && nc == 1 && !componentNames.empty()) {
        // Cuts at the last dot, so CO2.FLD gives CO2. Without a dot rfind returns npos and the
        // whole name is kept.
        if (exportName.empty()) exportName = componentNames[0].substr(0, componentNames[0].rfind('.'));
        exportFLDToVedurFileFormat(true, exportName, callbacks);
    }

    if (hybridRequested) {
        // The saturation table from the critical block of the medium's own
        // composition; afterwards every saturation state comes from it.
        if (!hybridMode) setCriticalPoint_T_xi(massFractions, defaultProperties);
        // The unique_ptr frees the table if its splines do not become ready. After release it
        // belongs to the solver, whose destructor deletes it.
        std::unique_ptr<RefpropSplineInterpolationForSaturationProperties> table(
            new RefpropSplineInterpolationForSaturationProperties(this));
        table->TableSaturationProperties(1400.0, 0.01, 2, 500, 1, defaultProperties);
        // The splines are built from the points of the table run, so the order of these two calls
        // matters; splinesReady then decides whether the result is used.
        table->PrepareSaturationSplines();
        if (!table->splinesReady()) {
            defaultProperties->error_Class("RefpropSolver::RefpropSolver",
                                           "The saturation table of %s could not be computed; HYBRIDMODE is off.\n",
                                           mediumName.c_str());
            return;
        }
        saturationTable = table.release();
        // Switched on once saturationTable is set. The default record is then prepared a second
        // time, now with the table in place.
        hybridMode = true;
        if (callbacks) defaultProperties->setMessageFunctions_Class(callbacks);
        prepareProperties(defaultProperties);
    }
}

// Asks for the models of component 1, which is enough for its two callers, as they use the result
// for pure fluids.
std::map<std::string, std::string> RefpropSolver::modelCodes() {
    std::map<std::string, std::string> models;
    auto& t = RefpropEntryPoints;
    for (const char* kind : {"EOS", "CP0", "TCX", "ETA", "MLT", "DL", "DV", "STN", "PS", "SBL"}) {
        int component = 1;
        // The kind is padded with blanks to three characters, so DL is passed as "DL ". The fourth
        // character stays zero as the terminator.
        char type[4] = "   ", model[4] = {}, reference[REFPROP_MESSAGE_LENGTH + 1] = {};
        std::memcpy(type, kind, std::strlen(kind));
        if (t[RefpropRoutine::GETMODdll]) REFPROP_ROUTINE(t, GETMODdll)(&component, type, model, reference, 3, 3, REFPROP_MESSAGE_LENGTH);
        // Takes exactly three characters, since the library pads its texts with blanks and writes
        // no terminator. Without the GETMOD routine the entry holds three zero characters.
        models[kind] = std::string(model, 3);
    }
    return models;
}

// Parses the fluid file of a pure fluid into JSON and, when write is set, stores it in the data
// folder: the name CO2 gives VLEFluid_CO2.json. Mixtures return before the parsing. Without a data
// folder nothing is written, and no message is given for that.
void RefpropSolver::exportFLDToVedurFileFormat(bool write, std::string name, const CallbackFunctions* callbacks) {
    VLEFluidInfoStruct info = emptyVLEFluidInfoStruct();
    const std::map<std::string, std::string> models = modelCodes();
    const char* dataPath = Gb_getDataPath();
    const std::string folder = dataPath ? dataPath : "";
    if (nc > 1 || componentNames.empty() || componentFiles.empty()) return;
    std::string json;
    parseFLD(componentNames[0], models, info, &json, name, refpropPath, callbacks, componentFiles[0]);
    if (!write || json.empty() || folder.empty()) return;
    const char* instance = callbacks ? callbacks->instanceName : nullptr;
    // The name becomes part of a path, so it is checked before the file is opened.
    if (name.empty() || !Helmholtz::isSafeCoefficientFileName(name.c_str())) {
        terrInstanceClassID_c(callbacks, 1, instance, "exportFLDToVedurFileFormat", -2,
                              "The fluid name \"%s\" is refused: a coefficient file name must not be empty or "
                              "contain \"/\", \"\\\" or \"..\".\n",
                              name.c_str());
        return;
    }
    const std::string path = folder + "/VLEFluid_" + name + ".json";
    FILE* file = std::fopen(path.c_str(), "w");
    bool ok = file != nullptr;
    if (file) {
        ok = std::fwrite(json.data(), 1, json.size(), file) == json.size();
        // fclose stands first so that it runs after a short write too. Its result counts because
        // buffered data may reach the disk only at closing.
        ok = std::fclose(file) == 0 && ok;
    }
    if (!ok)
        terrInstanceClassID_c(callbacks, 1, instance, "exportFLDToVedurFileFormat", -2, "Could not write %s\n",
                              path.c_str());
}

// Parses the same file as the export but asks for no JSON. A mixture gets the empty structure
// back.
VLEFluidInfoStruct RefpropSolver::getVLEFluidInfoStruct(const CallbackFunctions* callbacks) {
    VLEFluidInfoStruct info = emptyVLEFluidInfoStruct();
    const std::map<std::string, std::string> models = modelCodes();
    if (nc == 1 && !componentNames.empty() && !componentFiles.empty())
        parseFLD(componentNames[0], models, info, nullptr, std::string(), refpropPath, callbacks, componentFiles[0]);
    return info;
}

// The lock covers the whole release, so no other holder of it sees the solver list and
// ActiveRefpropSolver half changed.
RefpropSolver::~RefpropSolver() {
    RefpropLock lock;
    RefpropSolverList.erase(std::remove(RefpropSolverList.begin(), RefpropSolverList.end(), this),
                            RefpropSolverList.end());
    unloadDll(nullptr, libraryHandle);
    libraryHandle = nullptr;
    // Without this the pointer would go on naming a deleted solver.
    if (ActiveRefpropSolver == this) ActiveRefpropSolver = nullptr;
    if (defaultProperties) DestroyProperties(defaultProperties);
    defaultProperties = nullptr;
    delete saturationTable;
    saturationTable = nullptr;
    delete[] pT;
    delete[] TT;
    pT = TT = nullptr;
}

// Builds a main record with two auxiliary ones and, for mixtures, one derivative record per
// independent fraction: three components need two, as the last fraction follows from the others.
// Transport values are switched off in these helper records. Each record has room for the largest
// component number, while nc holds the requested one. A count out of range goes to the base class
// as -1.
RefrigerantProperties* RefpropSolver::ConstructProperties(int uniqueID, int ncRecord) {
    if (ncRecord < 0 || ncRecord > REFPROP_MAX_COMPONENTS) return FluidSolver::ConstructProperties(uniqueID, -1);
    const auto make = [this, ncRecord](int id) {
        RefrigerantProperties* r = new RefrigerantProperties(id, this, REFPROP_MAX_COMPONENTS);
        r->nc = ncRecord;
        return r;
    };
    RefrigerantProperties* record = make(uniqueID);
    record->auxRecord1 = make(uniqueID);
    record->auxRecord2 = make(uniqueID);
    record->auxRecord1->setComputeTransportProperties(false);
    record->auxRecord2->setComputeTransportProperties(false);
    if (ncRecord > 1) {
        record->derivativeRecords = new RefrigerantProperties*[static_cast<size_t>(ncRecord - 1)];
        for (int i = 0; i < ncRecord - 1; ++i) {
            record->derivativeRecords[i] = make(uniqueID);
            record->derivativeRecords[i]->setComputeTransportProperties(false);
        }
    }
    return record;
}

// Counterpart of ConstructProperties. The loop relies on nc still having the value the record was
// built with; a changed nc would skip records or run past the array. The helper records have no
// helpers of their own, so a plain delete is enough for them.
void RefpropSolver::DestroyProperties(RefrigerantProperties* props) {
    if (!props) return;
    if (props->derivativeRecords) {
        for (int i = 0; i < props->nc - 1; ++i) delete props->derivativeRecords[i];
        delete[] props->derivativeRecords;
    }
    delete props->auxRecord1;
    delete props->auxRecord2;
    delete props;
}

// Returns the higher of the component's triple temperature and the lower limit of the equation of
// state: 216.6 K and 220 K give 220 K. It also stores the limits of the viscosity, conductivity
// and surface tension models in the members. LIMITS is asked at the medium's moleFractions, not
// for component i alone, so these must be set before the call.
double RefpropSolver::componentLowerLimit(int i) {
    auto& t = RefpropEntryPoints;
    double wmm, Ttrp = 0, Tnbp, Tc, pc, Dc, Zc, acf, dip, Rgas;
    REFPROP_ROUTINE(t, INFOdll)(&i, &wmm, &Ttrp, &Tnbp, &Tc, &pc, &Dc, &Zc, &acf, &dip, &Rgas);
    double Tmin = 0, Tmax, Dmax, pmax, unused;
    char eos[4] = "EOS", eta[4] = "ETA", tcx[4] = "TCX", stn[4] = "STN";
    REFPROP_ROUTINE(t, LIMITSdll)(eos, moleFractions, &Tmin, &Tmax, &Dmax, &pmax, 3);
    REFPROP_ROUTINE(t, LIMITSdll)(eta, moleFractions, &minTemperatureViscosity, &Tmax, &maxDensityViscosity, &pmax, 3);
    REFPROP_ROUTINE(t, LIMITSdll)(tcx, moleFractions, &minTemperatureThermalConductivity, &Tmax,
                                  &maxDensityThermalConductivity, &pmax, 3);
    REFPROP_ROUTINE(t, LIMITSdll)(stn, moleFractions, &minTemperatureSurfaceTension, &Tmax, &unused, &pmax, 3);
    return std::max(Ttrp, Tmin);
}

bool RefpropSolver::hasFixedComposition() const { return compositionInMoleFractions && nc > 1; }

// Entries of xi past the solver's own array are left untouched when n is larger.
void RefpropSolver::fixedMassFractions(double* xi, int n) const {
    for (int i = 0; i < n && i < REFPROP_MAX_COMPONENTS; ++i) xi[i] = massFractions[i];
}

// Repeats the whole setup without asking whether this solver is already the active one, and writes
// mole fractions and molar mass into props. On failure no solver is active any more, because the
// library may be left half set up.
bool RefpropSolver::checkCurrentMedium(RefrigerantProperties* props) {
    RefpropLock lock;
    const bool ready = setupDynamicMixture(props);
    ActiveRefpropSolver = ready ? this : nullptr;
    return ready;
}

namespace {

// A model value of 3 characters from the text after a key, blank-padded.
std::string modelCode(const std::string& option, size_t from) {
    // The start is limited to the text's length because substr throws beyond it. ETA=V from
    // position 4 gives "V  ".
    std::string code = option.substr(std::min(from, option.size()), 3);
    code.resize(3, ' ');
    return code;
}

}  // namespace

// The order follows the library's rules: models are chosen before SETUP, while reference state,
// compositions and triple points need the fluids loaded. Texts that are too long and a failed
// SETUP give false. An error from SETMOD or SETREF is reported and the setup goes on.
bool RefpropSolver::setupDynamicMixture(RefrigerantProperties* props) {
    RefpropLock lock;
    auto& t = RefpropEntryPoints;
    const char* function = "RefpropSolver::setupDynamicMixture";
    int count = std::min(nc, REFPROP_MAX_COMPONENTS);
    LibraryStatus st;
    int& ierr = st.ierr;
    char* herr = st.herr;
    const auto check = [&]() { st.report(props, function, "Refprop Error Message:\n%s\n", st.text()); };

    char path[REFPROP_PATH_LENGTH + 1] = {};
    // The files are joined with a bar after each one, as in a.FLD|b.FLD|.
    std::string list;
    for (int i = 0; i < count && static_cast<size_t>(i) < componentFiles.size(); ++i)
        list += componentFiles[static_cast<size_t>(i)] + "|";
    // These tests guard the copies into fixed buffers below. A text of exactly the limit still
    // fits, as the buffers have one character more.
    if (refpropPath.size() > REFPROP_PATH_LENGTH || list.size() > REFPROP_FILE_LIST_LENGTH ||
        mixingFile.size() > REFPROP_PATH_LENGTH) {
        props->error_Class(function, "Refprop path or component list too long: %s\n\n",
                           refpropPath.size() > REFPROP_PATH_LENGTH ? refpropPath.c_str() : list.c_str());
        return false;
    }
    std::memcpy(path, refpropPath.data(), refpropPath.size());
    std::vector<char> files(REFPROP_FILE_LIST_LENGTH + 1, '\0');
    std::memcpy(files.data(), list.data(), list.size());

    // Transport and mixing models given by options such as ETA=VS1 and ETAMIX=XYZ.
    for (const char* code : {"EOS", "ETA", "TCX", "STN"}) {
        // Without an option a component gets NBS, and so does the mixing model. The codes are
        // strung together in component order: ETA=VS1 on the first of two gives VS1NBS. If a
        // component repeats an option, the later one wins.
        std::string mixing = "NBS", models;
        bool found = false;
        for (int i = 0; i < count; ++i) {
            std::string model = "NBS";
            for (const std::string& option : componentOptions[static_cast<size_t>(i)]) {
                if (startsWith(option, std::string(code) + "=")) {
                    model = modelCode(option, 4);
                    found = true;
                } else if (startsWith(option, std::string(code) + "MIX=")) {
                    mixing = modelCode(option, 7);
                    found = true;
                }
            }
            models += model;
        }
        // A kind no option mentions is not passed on, which leaves the library's own choice in
        // place.
        if (!found) continue;
        char type[4] = {}, mix[4] = {};
        std::memcpy(type, code, 3);
        std::memcpy(mix, mixing.data(), 3);
        std::vector<char> components(models.begin(), models.end());
        components.push_back('\0');
        // The third 3 is the length of one component code, not of the whole list; the library
        // takes the list as an array of such texts.
        REFPROP_ROUTINE(t, SETMODdll)(&count, type, mix, components.data(), &ierr, herr, 3, 3, 3,
                                      REFPROP_MESSAGE_LENGTH);
        check();
    }

    if (path[0]) REFPROP_ROUTINE(t, SETPATHdll)(path, REFPROP_PATH_LENGTH);
    // DEF asks for the library's default reference state; a REF= option can replace it after the
    // setup.
    char mixing[REFPROP_PATH_LENGTH + 1] = {}, reference[4] = "DEF";
    std::memcpy(mixing, mixingFile.data(), mixingFile.size());
    REFPROP_ROUTINE(t, SETUPdll)(&count, files.data(), mixing, reference, &ierr, herr, REFPROP_FILE_LIST_LENGTH,
                                 REFPROP_PATH_LENGTH, 3, REFPROP_MESSAGE_LENGTH);
    // Nothing else can be set up without the fluids.
    if (st.report(props, function, "Refprop could not set up %s - Refprop Error Message:\n%s\n", mediumName.c_str(),
                  st.text()))
        return false;

    for (const std::vector<std::string>& list2 : componentOptions) {
        for (const std::string& option : list2) {
            if (startsWith(option, "REF=")) {
                char code[4] = {};
                const std::string value = modelCode(option, 4);
                std::memcpy(code, value.data(), 3);
                int flag = 1;
                double h0 = -13500.992478319631, s0 = -76.43654326603222, T0 = 273.15, p0 = -1.0;
                REFPROP_ROUTINE(t, SETREFdll)(code, &flag, moleFractions, &h0, &s0, &T0, &p0, &ierr, herr, 3,
                                              REFPROP_MESSAGE_LENGTH);
                check();
            } else if (startsWith(option, "PREOS=") && option.size() > 6 && option[6] >= '0' && option[6] <= '9') {
                // One digit is read: PREOS=2 passes 2. An option without a digit there is ignored.
                int value = option[6] - '0';
                REFPROP_ROUTINE(t, PREOSdll)(&value);
            }
        }
    }

    // Composition: both forms of the medium's own fractions, and the
    // record's mole fractions and molar mass.
    double wmix = 0;
    // The library needs a full-size array, while the record's own may be shorter, so the values
    // are copied over with a bound.
    double recordFractions[REFPROP_MAX_COMPONENTS] = {};
    if (compositionInMoleFractions) {
        // The mole fractions are the given ones here. Converting to mass fractions and back brings
        // both arrays to the same basis.
        REFPROP_ROUTINE(t, XMASSdll)(moleFractions, massFractions, &wmix);
        REFPROP_ROUTINE(t, XMOLEdll)(massFractions, moleFractions, &wmix);
    } else {
        // Also for a pure fluid, whose mole fraction 1 weights its triple point.
        REFPROP_ROUTINE(t, XMOLEdll)(massFractions, moleFractions, &wmix);
    }
    REFPROP_ROUTINE(t, XMOLEdll)(massFractions, recordFractions, &wmix);
    for (size_t i = 0; i < props->x.size() && i < static_cast<size_t>(REFPROP_MAX_COMPONENTS); ++i)
        props->x[i] = recordFractions[i];
    // From g/mol to kg/mol: 44.01 becomes 0.04401.
    props->M = wmix / 1000;

    // Wide limits as a start. The branch for one component overwrites them through
    // componentLowerLimit; the other branch leaves them as they are.
    minTemperatureSurfaceTension = minTemperatureViscosity = minTemperatureThermalConductivity = 0;
    maxDensityViscosity = maxDensityThermalConductivity = 999999;

    // Triple points.
    if (props->nc == 1) {
        // props->nc is the caller's count and may be 1 for a mixture of fixed composition, while
        // count covers all library components. Slot 0 then gets the mean of the lower limits
        // weighted by mole fraction: 200 K and 100 K at 0.4 and 0.6 give 140 K.
        TT[0] = pT[0] = 0;
        for (int i = 1; i <= count; ++i) {
            double Ti = componentLowerLimit(i), pi = 0;
            REFPROP_ROUTINE(t, PSATKdll)(&i, &Ti, &pi, &ierr, herr, REFPROP_MESSAGE_LENGTH);
            ierr = 0;
            const double x = moleFractions[i - 1];
            TT[0] += x * Ti;
            pT[0] += x * pi;
        }
        double T = TT[0], p = 0, Dl, Dv, xl[REFPROP_MAX_COMPONENTS], xv[REFPROP_MAX_COMPONENTS];
        int kph = 1;
        REFPROP_ROUTINE(t, SATTdll)(&T, moleFractions, &kph, &p, &Dl, &Dv, xl, xv, &ierr, herr,
                                    REFPROP_MESSAGE_LENGTH);
        // The bubble pressure of the medium itself replaces the weighted mean, which remains as
        // the fallback when SATT fails. The factor 1000 below turns either one from kPa into Pa.
        if (ierr == 0) pT[0] = p;
        ierr = 0;
        pT[0] *= 1000;
    } else {
        for (int i = 1; i <= count; ++i) {
            double wmm = 0, Ttrp = 0, Tnbp, Tc, pc, Dc, Zc, acf, dip, Rgas;
            REFPROP_ROUTINE(t, INFOdll)(&i, &wmm, &Ttrp, &Tnbp, &Tc, &pc, &Dc, &Zc, &acf, &dip, &Rgas);
            molarMasses[static_cast<size_t>(i - 1)] = wmm;
            TT[i - 1] = Ttrp;
            // A fraction of 1 for component i and 0 for the rest makes SATT treat it as a pure
            // fluid, though the whole mixture is loaded.
            double pure[REFPROP_MAX_COMPONENTS] = {};
            pure[i - 1] = 1;
            double T = TT[i - 1], p = 0, Dl, Dv, xl[REFPROP_MAX_COMPONENTS], xv[REFPROP_MAX_COMPONENTS];
            int kph = 1;
            REFPROP_ROUTINE(t, SATTdll)(&T, pure, &kph, &p, &Dl, &Dv, xl, xv, &ierr, herr, REFPROP_MESSAGE_LENGTH);
            // When SATT fails at the triple temperature, the component's vapour pressure equation
            // supplies the value. The error is cleared so that it does not count against the next
            // call.
            if (ierr != 0) {
                ierr = 0;
                REFPROP_ROUTINE(t, PSATKdll)(&i, &T, &p, &ierr, herr, REFPROP_MESSAGE_LENGTH);
                ierr = 0;
            }
            pT[i - 1] = p * 1000;
            molarMasses[static_cast<size_t>(i - 1)] /= 1000;
        }
    }
    // Errors met at the triple points are dropped here and do not affect the result.
    st.clear();

    // Transport models.
    for (int i = 1; i <= count; ++i) {
        for (const char* code : {"TCX", "ETA"}) {
            char type[4] = {}, model[4] = {}, cite[REFPROP_MESSAGE_LENGTH + 1] = {};
            std::memcpy(type, code, 3);
            REFPROP_ROUTINE(t, GETMODdll)(&i, type, model, cite, 3, 3, REFPROP_MESSAGE_LENGTH);
            // NUL means the fluid has no such model. One component without it is enough to switch
            // transport values off for the whole medium.
            if (std::strncmp(model, "NUL", 3) == 0) transportPropertiesAvailable = false;
        }
    }
    return true;
}

}  // namespace Vedur
