// NTU models and objects: the process-wide table of models (one per pair of
// media), the objects handed to simulation models and the exported
// functions.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/InputCheck.h"
#include "framework/Export.h"
#include "libzelmo.h"
#include "ntu/NTU.h"

namespace Vedur {

// Guards the model table. It stays held while a model is being built, so that two requests for one
// key cannot build it twice.
LibraryMutex lock_solvermap_ntu;
// Held by createObject while it reads and advances the object number, which makes the two steps
// one.
LibraryMutex lock_ntu;
// Guards the number itself. It is taken inside lock_ntu, so code holding it must not ask for
// lock_ntu.
LibraryMutex lock_NTU_ID;

namespace {

constexpr int kDefaultCapacity = 65535;
// One more than the stored fractions: a medium of nc components is described by nc - 1 of them, so
// 21 components need 20 values.
constexpr int kMaxComponents = kNTUMaxFractions + 1;

// Filled by position: the order must follow the members of NTUMediaFunctions. Several neighbours
// have the same signature, so a swapped pair would still compile.
const NTUMediaFunctions kExportedMedia = {
    Vedur_Gas_createExternalObject,
    Vedur_Gas_destroyExternalObject,
    Vedur_VLEFluid_createExternalObject,
    Vedur_VLEFluid_destroyExternalObject,
    Vedur_VLEFluidObjectFunctions_criticalPressure_xi,
    Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi,
    Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi,
    Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi,
    Vedur_VLEFluidObjectFunctions_dewTemperature_pxi,
    Vedur_VLEFluidObjectFunctions_temperature_phxi,
    Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi,
    Vedur_GasObjectFunctions_temperature_phxi,
    Vedur_GasObjectFunctions_specificIsobaricHeatCapacity_phxi,
    Vedur_GasObjectFunctions_specificEnthalpy_pTxi,
    Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_phxi,
};
// The working copy that models and tests use; kExportedMedia stays unchanged so that resetNTUMedia
// can restore it.
NTUMediaFunctions gMedia = kExportedMedia;

// One model of the table with its key and the function that releases it.
struct NTUMapEntry {
    int kind;
    NTUModel* model;
    std::string key;
    void (*destroy)(NTUModel*);
};
// Created at the first request and null again after free_SolverMap_NTU, so the table can be built
// anew afterwards.
std::vector<NTUMapEntry>* _NTUmap = nullptr;
int gCapacity = kDefaultCapacity;
int ntuPointerID = 0;

// Takes no lock itself; getNTUModel calls it with lock_solvermap_ntu held.
std::vector<NTUMapEntry>& createSolverMap_NTU() {
    if (!_NTUmap) _NTUmap = new std::vector<NTUMapEntry>();
    return *_NTUmap;
}

}  // namespace

NTUMediaFunctions& ntuMedia() { return gMedia; }
void resetNTUMedia() { gMedia = kExportedMedia; }
// A capacity below the current size removes nothing; it only refuses further models.
void setNTUMapCapacity(int capacity) { gCapacity = capacity; }

// Reading and advancing are separate calls, each with its own lock. Unique numbers therefore
// depend on the caller holding lock_ntu across both.
int get_ntuPointer_ID() {
    std::lock_guard<LibraryMutex> lock(lock_NTU_ID);
    return ntuPointerID;
}
void inc_ntuPointer_ID() {
    std::lock_guard<LibraryMutex> lock(lock_NTU_ID);
    ++ntuPointerID;
}
void reset_ntuPointer_ID() {
    std::lock_guard<LibraryMutex> lock(lock_NTU_ID);
    ntuPointerID = 0;
}

// Builds the text by which models are shared. A gas "A" with 2 components, flags 0 and condensing
// index 1 and a VLE fluid "B" with 1 component and flags 0 give "Gas.A.2.0.1;VLE.B.1.0". The
// fractions are not part of it, so requests that differ only in xi share a model; the operations
// receive the fractions as arguments. The names must not be null, which createObject checks
// beforehand.
std::string mixtureKey_NTU(const char* firstWord, const char* secondWord, const NTUMediumDescription& first,
                           const NTUMediumDescription& second) {
    // The gas stream's condensing index is part of the key: a model built
    // for another condensing component is another model.
    return std::string(firstWord) + "." + first.name + "." + std::to_string(first.nc) + "." +
           std::to_string(first.flags) + "." + std::to_string(first.condensingIndex) + ";" + secondWord + "." +
           second.name + "." + std::to_string(second.nc) + "." + std::to_string(second.flags);
}

// Builds a model with three gas and three VLE objects, or none at all. The loop runs to its end
// even after a failure, and the destructor then releases whichever objects were created.
NTUModel* NTUModel_Constructor(const char* instanceName, NTUMediumDescription gas, NTUMediumDescription vle) {
    std::unique_ptr<NTUModel> model(new NTUModel());
    bool complete = true;
    for (int i = 0; i < 3; ++i) {
        model->gas[i] = gMedia.createGas(gas.name, gas.flags, gas.xi, gas.nc, gas.condensingIndex, instanceName);
        model->vle[i] = gMedia.createVLE(vle.name, vle.flags, vle.xi, vle.nc, instanceName);
        complete = complete && model->gas[i] && model->vle[i];
    }
    if (!complete) {
        // Without all six objects the model would compute with -1 values.
        NTUModel_Destructor(model.release());
        return nullptr;
    }
    // The exported object functions call through these pointers and also compare them to recognise
    // the split search, so each one must keep its own function.
    model->counterFlowGasVLE = NTU_HX_GeneralHX_Functions_counterFlowGasVLE;
    model->parallelFlowGasVLE = NTU_HX_GeneralHX_Functions_parallelFlowGasVLE;
    model->combinedGasVLE = NTU_HX_GeneralHX_Functions_combinedGasVLE;
    model->computeGasVLE = NTU_HX_GeneralHX_Functions_computeGasVLE;
    model->ncGas = gas.nc;
    model->ncVLE = vle.nc;
    model->gasName = gas.name;
    model->vleName = vle.name;
    return model.release();
}

// Accepts a partly built model, since objects that were not created are null. The objects are
// released through gMedia, so replaced media functions must stay in place until the models created
// with them are gone.
void NTUModel_Destructor(NTUModel* model) {
    if (!model) return;
    for (int i = 0; i < 3; ++i) {
        if (model->gas[i]) gMedia.destroyGas(model->gas[i]);
        if (model->vle[i]) gMedia.destroyVLE(model->vle[i]);
        model->gas[i] = model->vle[i] = nullptr;
    }
    delete model;
}

// Gives the destructor the form stored in a table entry.
void removeNTUSolver(NTUModel* model) { NTUModel_Destructor(model); }

// Returns the shared model of a pair of media, building it at the first request. The table owns
// the model; callers only borrow the pointer and must not delete it.
NTUModel* getNTUModel(const char* instanceName, const CallbackFunctions* callbacks, NTUMediumDescription gas,
                      NTUMediumDescription vle) {
    std::lock_guard<LibraryMutex> lock(lock_solvermap_ntu);
    std::vector<NTUMapEntry>& map = createSolverMap_NTU();
    const std::string key = mixtureKey_NTU("Gas", "VLE", gas, vle);
    // Searched before the capacity is tested, so a full table still serves the pairs it already
    // holds.
    for (const NTUMapEntry& entry : map)
        if (entry.key == key) return entry.model;
    if (static_cast<int>(map.size()) >= gCapacity) {
        terrInstanceClassID_c(callbacks, 2, callbacks ? callbacks->instanceName : nullptr, "getNTUModel", -2,
                              "The maximum number of NTU model instances is reached.\n");
        return nullptr;
    }
    NTUModel* model = NTUModel_Constructor(instanceName, gas, vle);
    // Only complete models are stored. After a failure the next request for the same key tries
    // again.
    if (model) map.push_back({0, model, key, removeNTUSolver});
    return model;
}

// Creates an object around an existing model, which must not be null as its component counts are
// read here.
NTUCache* NTUCache_Constructor(int id, NTUModel* model) {
    NTUCache* cache = new NTUCache();
    cache->model = model;
    cache->id = id;
    // Always the full 20 values, whatever the medium's count. The unset marker fills them until an
    // evaluation stores real fractions.
    cache->xiGas = new double[kNTUMaxFractions];
    cache->xiVLE = new double[kNTUMaxFractions];
    std::fill(cache->xiGas, cache->xiGas + kNTUMaxFractions, kNTUUnset);
    std::fill(cache->xiVLE, cache->xiVLE + kNTUMaxFractions, kNTUUnset);
    cache->ncGas = model->ncGas;
    cache->ncVLE = model->ncVLE;
    return cache;
}

// Releases what the object owns: its route and the two fraction arrays. The model belongs to the
// table and stays there for other objects.
void NTUCache_Destructor(NTUCache* cache) {
    if (!cache) return;
    destroyCallbackFunctions(&cache->route);
    delete[] cache->xiGas;
    delete[] cache->xiVLE;
    delete cache;
}

// Empties the table from the back. The entry is a reference into the vector, so the model is
// destroyed before pop_back ends that entry. Objects created earlier still point to their models
// and must not be evaluated afterwards.
void free_SolverMap_NTU() {
    if (!_NTUmap) return;
    while (!_NTUmap->empty()) {
        NTUMapEntry& entry = _NTUmap->back();
        entry.destroy(entry.model);
        _NTUmap->pop_back();
    }
    delete _NTUmap;
    _NTUmap = nullptr;
}

namespace {

// Common body of both creation functions. It works with two routes: callbacks, completed with the
// current sinks, for messages during creation, and own, holding just what the caller gave, for the
// object. Getting the model comes before lock_ntu is taken, so the table's lock and this one are
// not held together.
NTUCache* createObject(const char* gasName, int gasFlags, const double* gasXi, int gasNc, int gasCondensingIndex,
                       const char* vleName, int vleFlags, const double* vleXi, int vleNc, int reserved,
                       const char* instanceName, ModelicaFormatFunction messageFunction,
                       ModelicaFormatFunction errorFunction, ErrorLevelFunction errorLevelFunction,
                       const char* function) {
    // The caller's route, else the current sinks; the sinks stay as they are.
    std::string name = instanceName ? instanceName : "";
    CallbackFunctions callbacks;
    resetCallbackFunctions(&callbacks);
    callbacks.messageFunction = messageFunction ? messageFunction : Gb_getModelicaFormatMessage();
    callbacks.errorFunction = errorFunction ? errorFunction : Gb_getModelicaFormatError();
    callbacks.errorLevelFunction = errorLevelFunction ? errorLevelFunction : Gb_getDymosimErrorLevWrapper();
    // Points into the local string name, so callbacks must not outlive this call.
    callbacks.instanceName = instanceName ? &name[0] : nullptr;
    const auto fail = [&](const char* text) {
        // The text is passed as an argument of "%s", so a percent sign in it would not be read as
        // a format.
        terrInstanceClassID_c(&callbacks, 2, callbacks.instanceName, function, -2, "%s", text);
        return nullptr;
    };
    // The names are tested before the key is built, because the key makes strings from them and a
    // null pointer cannot become one.
    if (!gasName) return fail("The name -string- of medium A is empty!\n");
    if (!vleName) return fail("The name -string- of medium B is empty!\n");
    if (gasNc > kMaxComponents || vleNc > kMaxComponents)
        return fail("The number of components of an NTU medium is limited to 21.\n");
    // What building the media reports is kept: a refusal is one message with
    // the first reason (the rest go to the log).
    MessageCollector collected;
    NTUModel* model = getNTUModel(callbacks.instanceName, &callbacks,
                                  {gasName, gasFlags, gasXi, gasNc, gasCondensingIndex},
                                  {vleName, vleFlags, vleXi, vleNc, reserved});
    if (!model) {
        // The first reason is copied before the collected messages are passed on to the log, as it
        // is needed in the message below.
        const std::string reason = asSentence(collected.reason());
        collected.releaseAsLog();
        terrInstanceClassID_c(&callbacks, 1, callbacks.instanceName, function, -2,
                              "The NTU solver cannot be created!%s%s No object is created.\n",
                              reason.empty() ? "" : " ", reason.c_str());
        return nullptr;
    }
    // With a model in hand, the messages collected while building it are passed on as they were.
    collected.release();
    std::lock_guard<LibraryMutex> lock(lock_ntu);
    NTUCache* cache = NTUCache_Constructor(get_ntuPointer_ID(), model);
    inc_ntuPointer_ID();
    // Functions the caller did not give stay null here instead of being fixed to today's sinks, so
    // the object follows the sinks that are current when it reports.
    CallbackFunctions own;
    resetCallbackFunctions(&own);
    own.messageFunction = messageFunction;
    own.errorFunction = errorFunction;
    own.errorLevelFunction = errorLevelFunction;
    own.instanceName = callbacks.instanceName;
    // Copied by function and not by assignment: the instance name points into a string that ends
    // with this call, while the route lives as long as the object.
    copyCallbackFunctions(&cache->route, &own);
    return cache;
}

// Every double output and the zone code -1 (no object, refused inputs).
void writeMissing(double** outputs, int count, int* zone) {
    for (int i = 0; i < count; ++i)
        if (outputs[i]) *outputs[i] = -1;
    if (zone) *zone = -1;
}

// True when the result and the enthalpy changes and kA shares of an
// evaluation are finite numbers.
bool ntuOutputsFinite(const NTUCache* c) {
    // The unset marker -1e300 is itself finite, so values an evaluation left unset pass; the test
    // finds only NaN and infinities. The zone values are included even for functions that have no
    // zone outputs.
    bool finite = std::isfinite(c->result) && std::isfinite(c->dhGas) && std::isfinite(c->dhVLE) &&
                  std::isfinite(c->kAFractionZone1) && std::isfinite(c->kAFractionZone2);
    for (int k = 0; k < 3; ++k) finite = finite && std::isfinite(c->dhGasZone[k]) && std::isfinite(c->dhVLEZone[k]);
    return finite;
}

// Entry check of an object function: the doubles, and the given fractions of
// both media (nc-1 each).
bool ntuCallPossible(const char* function, const NTUCache* c, const double* gasXi, const double* vleXi, double kA,
                     double kAFraction, double pGas, double hGas, double mGas, double pVLE, double hVLE, double mVLE) {
    // Calls made from within another evaluation skip the checks, which were made at the outer
    // entry.
    if (insideInternalCall()) return true;
    const MessageRoute route{&c->route, c->id};
    // The checks are joined by &&, so the first one that refuses ends the entry check. Mass flows
    // only have to be finite: a negative one is left to the operation, which can answer with
    // kNTUNegativeFlow. A missing composition counts as zero fractions and passes; a given one is
    // read for nc - 1 values, 2 for a medium of three components.
    return inputsPossible(route, function,
                          {nonNegativeInput("kA", kA), unitRangeInput("kAFraction", kAFraction),
                           positiveInput("pGas", pGas), finiteInput("hGas", hGas), finiteInput("mGas", mGas),
                           positiveInput("pVLE", pVLE), finiteInput("hVLE", hVLE), finiteInput("mVLE", mVLE)}) &&
           compositionPossible(route, function, {gasXi, gasXi ? c->model->ncGas - 1 : 0, "gasXi"}) &&
           compositionPossible(route, function, {vleXi, vleXi ? c->model->ncVLE - 1 : 0, "vleXi"});
}

}  // namespace

}  // namespace Vedur

using namespace Vedur;

VEDUR_EXPORT void* Vedur_NTU_createExternalObject_errorInterface(
    const char* gasName, int gasFlags, const double* gasXi, int gasNc, int gasCondensingIndex, const char* vleName,
    int vleFlags, const double* vleXi, int vleNc, int reserved, const char* instanceName,
    VedurFormatFunction messageFunction, VedurFormatFunction errorFunction, VedurErrorLevelFunction errorLevelFunction) {
    const char* function = "Vedur_NTU_createExternalObject_errorInterface";
    return guardedCall(function, static_cast<void*>(nullptr), [&]() -> void* {
        return createObject(gasName, gasFlags, gasXi, gasNc, gasCondensingIndex, vleName, vleFlags, vleXi, vleNc,
                            reserved, instanceName, messageFunction, errorFunction, errorLevelFunction, function);
    });
}

// Without functions of its own, the object reports through the process's sinks; the instance name
// is still kept.
VEDUR_EXPORT void* Vedur_NTU_createExternalObject(const char* gasName, int gasFlags, const double* gasXi, int gasNc,
                                                  int gasCondensingIndex, const char* vleName, int vleFlags,
                                                  const double* vleXi, int vleNc, int reserved,
                                                  const char* instanceName) {
    const char* function = "Vedur_NTU_createExternalObject";
    return guardedCall(function, static_cast<void*>(nullptr), [&]() -> void* {
        return createObject(gasName, gasFlags, gasXi, gasNc, gasCondensingIndex, vleName, vleFlags, vleXi, vleNc,
                            reserved, instanceName, nullptr, nullptr, nullptr, function);
    });
}

VEDUR_EXPORT void Vedur_NTU_destroyExternalObject(void* object) {
    guardedCall("Vedur_NTU_destroyExternalObject", [&] {
        // A null object is reported as a warning and nothing is released.
        if (!object) {
            twarn_c("ntuPointer = 0.\n");
            return;
        }
        NTUCache_Destructor(static_cast<NTUCache*>(object));
    });
}

VEDUR_EXPORT int Vedur_NTU_isValid(const char*, int, void*) { return 0; }

// The four object functions from the table of the public header: the
// model's operation under the model's lock, then the outputs.
#define VEDUR_NTU_ZONE_COPY_0
// Variant for functions with zone outputs. The digit in the header's table is pasted onto the
// macro name and selects this or the empty one. The array holds the gas zones first, then the VLE
// zones, so k + 3 is the VLE output of zone k.
#define VEDUR_NTU_ZONE_COPY_1                                                                  \
    double* zones[6] = {dhGasZone1, dhGasZone2, dhGasZone3, dhVLEZone1, dhVLEZone2, dhVLEZone3}; \
    for (int k = 0; k < 3; ++k) {                                                                \
        if (zones[k]) *zones[k] = c->dhGasZone[k];                                               \
        if (zones[k + 3]) *zones[k + 3] = c->dhVLEZone[k];                                       \
    }
#define VEDUR_NTU_ZONE_MISSING_0
// Starts with a comma because it continues an initialiser list: with it the list of outputs has 10
// entries, without it 4. The count is taken by sizeof, so both fit.
#define VEDUR_NTU_ZONE_MISSING_1 \
    , dhGasZone1, dhGasZone2, dhGasZone3, dhVLEZone1, dhVLEZone2, dhVLEZone3
// Order matters here. Inputs are checked before the lock, as a null object has no model to lock.
// The lock then stays held until the outputs are copied. InternalCallScope covers only the
// operation, so nested calls skip their checks while the result is still judged as an outer call.
// After any operation but computeGasVLE, kA is unset, so that a later split search does not take
// overwritten outputs for its own. The negative-flow value is finite and would pass the last
// check, so it is tested first. Refused inputs and impossible results return kNTUUnset with
// outputs of -1.
#define VEDUR_NTU_DEFINE(name, zones)                                                                              \
    VEDUR_EXPORT double Vedur_NTUObjectFunctions_##name(                                                           \
        const double* gasXi, const double* vleXi, void* object, double kA, double kAFraction, double pGas,         \
        double hGas, double mGas, double pVLE, double hVLE, double mVLE, double* dhGas, double* dhVLE,             \
        double* kAFractionZone1, double* kAFractionZone2, int* zone VEDUR_NTU_ZONE_OUTPUTS_##zones) {              \
        static const char* const fn = "Vedur_NTUObjectFunctions_" #name;                                           \
        const NTUCache* named = static_cast<const NTUCache*>(object); /* the call says one thing */              \
        const CallScope call(fn, static_cast<const int*>(nullptr), named ? &named->route : nullptr,                \
                             named ? named->id : -2);                                                              \
        return guardedCall(fn, kNTUUnset, [&]() -> double {                                                        \
            double* outputs[] = {dhGas, dhVLE, kAFractionZone1, kAFractionZone2 VEDUR_NTU_ZONE_MISSING_##zones};   \
            NTUCache* c = static_cast<NTUCache*>(object);                                                          \
            if (!c || !ntuCallPossible(fn, c, gasXi, vleXi, kA, kAFraction, pGas, hGas, mGas, pVLE, hVLE, mVLE)) { \
                writeMissing(outputs, static_cast<int>(sizeof outputs / sizeof outputs[0]), zone);                 \
                return kNTUUnset;                                                                                  \
            }                                                                                                      \
            std::lock_guard<LibraryMutex> lock(c->model->evaluation);                                              \
            {                                                                                                      \
                InternalCallScope internal;                                                                        \
                c->result =                                                                                        \
                    c->model->name(gasXi, vleXi, c, c->model, kA, kAFraction, pGas, hGas, mGas, pVLE, hVLE, mVLE); \
                /* other evaluations overwrite what a split search left */                                         \
                if (c->model->name != c->model->computeGasVLE) c->kA = kNTUUnset;                                  \
            }                                                                                                      \
            /* a negative flow given to one arrangement: its failure outputs */                                 \
            if (c->result == kNTUNegativeFlow) {                                                                   \
                writeMissing(outputs, static_cast<int>(sizeof outputs / sizeof outputs[0]), zone);                 \
                return kNTUNegativeFlow;                                                                           \
            }                                                                                                      \
            if (!insideInternalCall() &&                                                                           \
                !resultPossible({&c->route, c->id}, fn, ntuOutputsFinite(c) ? c->result : std::nan(""))) {          \
                writeMissing(outputs, static_cast<int>(sizeof outputs / sizeof outputs[0]), zone);                 \
                return kNTUUnset;                                                                                  \
            }                                                                                                      \
            if (dhGas) *dhGas = c->dhGas;                                                                          \
            if (dhVLE) *dhVLE = c->dhVLE;                                                                          \
            if (kAFractionZone1) *kAFractionZone1 = c->kAFractionZone1;                                            \
            if (kAFractionZone2) *kAFractionZone2 = c->kAFractionZone2;                                            \
            if (zone) *zone = c->zone;                                                                             \
            VEDUR_NTU_ZONE_COPY_##zones return c->result;                                                          \
        });                                                                                                        \
    }
// Expands the definition once per entry of the header's table. An entry's name must also be a
// member of NTUModel, because the macro uses it both for the exported name and for the operation
// pointer.
VEDUR_NTU_OBJECT_FUNCTIONS(VEDUR_NTU_DEFINE)
#undef VEDUR_NTU_DEFINE
