/*
 * Keeps a medium's names, options and component data, and answers property requests by filling the
 * caller's record and reading the result back from it. Both constructors set up the per-component
 * lists and the options text, then run initialiseCommon, which reads that text.
 * noteConstructionProblem and finishConstruction settle whether the solver is usable and, if not,
 * why. The saturation and critical accessors are generated by macros, each running a setter on the
 * record before it returns a field. The range warnings keep their flags in the record too.
 */
#include "framework/FluidSolver.h"

#include "framework/StringUtils.h"

#include <cstring>

namespace Vedur {

bool FluidSolver::_useMutex = false;

namespace {

// Matches a keyword only at the very start of the options, case-sensitively, and ignores what
// follows it: "SPEEDOFSOUNDMODEL=WOOD,X" gives 1, while "X,SPEEDOFSOUNDMODEL=WOOD" gives 0, as
// does an empty text.
int speedOfSoundModelOf(const std::string& options) {
    struct Keyword {
        const char* text;
        int model;
    };
    static const Keyword keywords[] = {{"SPEEDOFSOUNDMODEL=WOOD", 1},
                                       {"SPEEDOFSOUNDMODEL=RAUCHANDWOOD", 3},
                                       {"SPEEDOFSOUNDMODEL=TANGREN", 4},
                                       {"SPEEDOFSOUNDMODEL=HENRY", 2}};
    for (const Keyword& k : keywords)
        if (options.compare(0, strlen(k.text), k.text) == 0) return k.model;
    return 0;
}

// A negative count becomes 0 here, because cast directly to size_t it would turn into an enormous
// vector size.
size_t componentCount(int nc) { return nc > 0 ? static_cast<size_t>(nc) : 0; }

}  // namespace

// The image is built once, on the first call, and every caller gets its own copy to change freely.
VLEFluidInfoStruct emptyVLEFluidInfoStruct() {
    static const VLEFluidInfoStruct image = [] {
        VLEFluidInfoStruct info;
        // Zeroing has to come first: it covers the whole struct, and the loops below then put -1
        // into the chosen numeric fields.
        memset(&info, 0, sizeof info);
        for (double* v : {&info.MolarMass, &info.TripleTemperature, &info.NormalBoilingPoint,
                          &info.CriticalTemperatureCalc, &info.CriticalPressureCalc, &info.CriticalDensityCalc,
                          &info.AcentricFactor, &info.DipoleMoment, &info.HeatingValue, &info.GWP, &info.ODP,
                          &info.RCL, &info.T_reference, &info.p_reference, &info.h_reference, &info.s_reference,
                          &info.IdealGasHeatCapacity.TemperatureMin, &info.IdealGasHeatCapacity.TemperatureMax,
                          &info.EquationOfState.TemperatureMin, &info.EquationOfState.TemperatureMax,
                          &info.EquationOfState.PressureMax, &info.EquationOfState.DensityMax})
            *v = -1;
        for (double& v : info.ThermalConductivity.Limits) v = -1;
        for (double& v : info.Viscosity.Limits) v = -1;
        return info;
    }();
    return image;
}

FluidSolver::FluidSolver(std::string medium, std::string library, std::string opts, int ncIn)
    : nc(ncIn), libraryName(std::move(library)), mediumName(std::move(medium)), options(std::move(opts)) {
    // The parameters were moved into the members by the initialiser list, so the body must read
    // mediumName and options. Only component 0 receives a name and options; with a larger nc the
    // other entries stay empty.
    componentNames.resize(componentCount(nc));
    componentOptions.resize(componentCount(nc));
    if (!componentNames.empty()) {
        componentNames[0] = mediumName;
        componentOptions[0] = split(options, ',');
    }
    initialiseCommon();
}

// Null arrays and null entries are tolerated, but an array that is given must have ncIn readable
// entries. Only the first library name is used.
FluidSolver::FluidSolver(std::string fullMediumName, const char** libraryNames, const char** mediumNames,
                         const char** optionTexts, const double* /*xi*/, int /*ncCaller*/, int ncIn,
                         int /*fixedComposition*/)
    : nc(ncIn), mediumName(std::move(fullMediumName)) {
    if (libraryNames && libraryNames[0]) libraryName = libraryNames[0];
    componentNames.resize(componentCount(nc));
    componentOptions.resize(componentCount(nc));
    for (size_t i = 0; i < componentNames.size(); ++i) {
        if (mediumNames && mediumNames[i]) componentNames[i] = mediumNames[i];
        std::string text = optionTexts && optionTexts[i] ? optionTexts[i] : "";
        componentOptions[i] = split(text, ',');
        // Every component adds its place even when its text is empty, so "A=1" followed by a null
        // entry gives "A=1,". The speed of sound keyword is therefore found only if the first
        // component's options begin with it.
        if (i > 0) options += ",";
        options += text;
    }
    initialiseCommon();
}

const std::string& FluidSolver::displayName() const {
    // The name is built on first use and exactly once, even with several threads asking; later
    // changes to mediumName or libraryName would not show in it.
    std::call_once(displayNameMade_, [this] {
        // A name given whole (the multi-component form) carries its libraries.
        if (mediumName.find('.') != std::string::npos || libraryName.empty()) {
            displayName_ = mediumName;
            return;
        }
        // The library is put before each part: medium "A|B" of library "L" becomes "L.A|L.B".
        for (const std::string& component : split(mediumName, '|')) {
            if (!displayName_.empty()) displayName_ += "|";
            displayName_ += libraryName + "." + component;
        }
    });
    return displayName_;
}

// Must run after options is complete, since the speed of sound model is chosen from it. The molar
// masses start at zero with at least 20 entries, so their size may exceed nc and is no measure of
// the component count.
void FluidSolver::initialiseCommon() {
    speedOfSoundModel = speedOfSoundModelOf(options);
    molarMasses.assign(std::max<size_t>(20, componentCount(nc)), 0.0);
}

FluidSolver::~FluidSolver() = default;

// Trailing newlines and spaces are cut off, and a later reason replaces an earlier one.
void FluidSolver::noteConstructionProblem(std::string reason) {
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    constructionProblem_ = std::move(reason);
}

// On success any noted reason is dropped. On failure a noted reason wins over the fallback, and a
// null fallback gives way to a general text, so a failed solver always has a reason.
void FluidSolver::finishConstruction(bool usable, const char* fallback) {
    constructionFailed_ = !usable;
    if (usable)
        constructionProblem_.clear();
    else if (constructionProblem_.empty())
        constructionProblem_ = fallback ? fallback : "its construction failed";
}

VLEFluidInfoStruct FluidSolver::getVLEFluidInfoStruct() { return emptyVLEFluidInfoStruct(); }

// The count is checked before anything is allocated, and a refused one yields null. A record
// obtained here is released through DestroyProperties, which deletes it.
RefrigerantProperties* FluidSolver::ConstructProperties(int uniqueID, int ncRecord) {
    if (ncRecord < 0 || ncRecord > kMaxComponents) {
        terrInstanceClassID_c(nullptr, 2, nullptr, "FluidSolver::ConstructProperties", uniqueID,
                              "invalid number of components %d (allowed 0 to %d)\n", ncRecord, kMaxComponents);
        return nullptr;
    }
    return new RefrigerantProperties(uniqueID, this, ncRecord);
}

void FluidSolver::DestroyProperties(RefrigerantProperties* props) { delete props; }

void FluidSolver::prepareProperties(RefrigerantProperties* props) {
    for (double* v : {&props->dc, &props->hc, &props->sc, &props->cpc, &props->cvc, &props->betac,
                      &props->kappac, &props->lambdac, &props->etac, &props->T_cct, &props->Tc, &props->p_cct,
                      &props->pc})
        *v = -1;
}

// M comes from the caller and is stored before the accessors run on the same record. The critical
// pressure and temperature each go into two fields, so pc equals p_cct and Tc equals T_cct
// afterwards.
void FluidSolver::takeCriticalData(RefrigerantProperties* r, double M) {
    r->M = M;
    r->pc = r->p_cct = pc_xi(nullptr, r);
    r->Tc = r->T_cct = Tc_xi(nullptr, r);
    r->dc = dc_xi(nullptr, r);
    r->hc = hc_xi(nullptr, r);
    r->sc = sc_xi(nullptr, r);
    r->cpc = cpc_xi(nullptr, r);
    r->betac = betac_xi(nullptr, r);
    r->kappac = kappac_xi(nullptr, r);
    r->lambdac = lambdac_xi(nullptr, r);
    r->etac = etac_xi(nullptr, r);
    r->sigmac = sigmac_xi(nullptr, r);
}

double FluidSolver::componentValue(const std::vector<double>& field, int n, const RefrigerantProperties* props,
                                   const char* functionName) {
    // The sign is tested before the cast, which would make a negative index huge. With three
    // entries, n = 3 reports "outside 0 to 2" and returns -1.
    if (n < 0 || static_cast<size_t>(n) >= field.size()) {
        props->error_Class(functionName, "component index %d outside 0 to %d\n", n,
                           static_cast<int>(field.size()) - 1);
        return -1;
    }
    return field[static_cast<size_t>(n)];
}

// ---------------------------------------------------------------- accessors

// The accessors of the state pairs are defined with their cache steps.

#define VEDUR_DEFINE_SAT_S(stem, word, kind, exp, SUF)                                            \
    double FluidSolver::stem##_##SUF(double x, const double* xi, RefrigerantProperties* props) {   \
        setSaturationProperties_##SUF(x, xi, props);                                               \
        return props->stem;                                                                        \
    }
// The indexed form gains a trailing n in its name; its index is checked only after the setter has
// run, against the vector's size at that moment.
#define VEDUR_DEFINE_SAT_N(stem, word, kind, exp, SUF)                                                   \
    double FluidSolver::stem##_##SUF##n(double x, const double* xi, int n, RefrigerantProperties* props) { \
        setSaturationProperties_##SUF(x, xi, props);                                                      \
        return componentValue(props->stem, n, props, "FluidSolver::" #stem "_" #SUF "n");                \
    }
// The kind, S or N, is pasted into the macro name and so selects the scalar or the indexed form.
#define VEDUR_DEFINE_SAT(stem, word, kind, exp, SUF) VEDUR_DEFINE_SAT_##kind(stem, word, kind, exp, SUF)
#define VEDUR_DEFINE_SAT_INPUT(SUF) VEDUR_SATURATION_ACCESSORS(VEDUR_DEFINE_SAT, SUF)
// Expands the whole accessor list once for each saturation suffix.
VEDUR_SATURATION_SUFFIXES(VEDUR_DEFINE_SAT_INPUT)

#define VEDUR_DEFINE_CRITICAL(op, word, field, setter)                        \
    double FluidSolver::op(const double* xi, RefrigerantProperties* props) {  \
        setCriticalPoint_##setter##_xi(xi, props);                            \
        return props->field;                                                  \
    }
VEDUR_CRITICAL_ACCESSORS(VEDUR_DEFINE_CRITICAL)

double FluidSolver::M_xi(const double*, RefrigerantProperties* props) { return props->M; }

double FluidSolver::M_i_n(int n, RefrigerantProperties* props) {
    // A record with fewer components than the solver gets its own M for whatever n is asked, even
    // one out of range.
    if (props->nc < nc) return props->M;
    // With nc = 3, n = 2 is read and n = 3 gives -1, although the vector has at least 20 entries.
    if (n < 0 || n >= nc || static_cast<size_t>(n) >= molarMasses.size()) return -1;
    return molarMasses[static_cast<size_t>(n)];
}

double FluidSolver::pT_n(int n, RefrigerantProperties*) {
    // A missing array is answered with -1 just like an index outside the components.
    if (!pT || n < 0 || n >= nc) return -1;
    return pT[n];
}

double FluidSolver::TT_n(int n, RefrigerantProperties*) {
    if (!TT || n < 0 || n >= nc) return -1;
    return TT[n];
}

// A caller with only one of the two quantities passes zero or a negative number for the other,
// which skips its check. Temperature and pressure have separate flags in the record. The Vedur::
// prefix is needed because this member hides the free function of the same name.
void FluidSolver::warnBeyondRange(const char* functionName, RefrigerantProperties* record, double T,
                                  double p) const {
    const MessageRoute route{&record->functions, record->instanceID};
    const char* subject = mediumName.c_str();
    if (T > 0)
        Vedur::warnBeyondRange(record->temperatureRangeWarned, route, functionName, "T", T, range.Tmin, range.Tmax,
                               subject, range.consequence);
    if (p > 0)
        Vedur::warnBeyondRange(record->pressureRangeWarned, route, functionName, "p", p, range.pmin, range.pmax,
                               subject, range.consequence);
}

// Any quantity other than 'h' or 's' is treated as density. The value is not filtered by sign, as
// enthalpy and entropy can be negative depending on their reference point. The upper density limit
// is asked from densityLimit for this record, unlike the other bounds, which come from range.
void FluidSolver::warnInputBeyondRange(const char* functionName, RefrigerantProperties* record, char quantity,
                                       double value) const {
    const MessageRoute route{&record->functions, record->instanceID};
    const char* subject = mediumName.c_str();
    if (quantity == 'h')
        Vedur::warnBeyondRange(record->enthalpyRangeWarned, route, functionName, "h", value, range.hmin, range.hmax,
                               subject, range.consequence);
    else if (quantity == 's')
        Vedur::warnBeyondRange(record->entropyRangeWarned, route, functionName, "s", value, range.smin, range.smax,
                               subject, range.consequence);
    else
        Vedur::warnBeyondRange(record->densityRangeWarned, route, functionName, "d", value, range.dmin,
                               densityLimit(record), subject, range.consequence);
}

}  // namespace Vedur
