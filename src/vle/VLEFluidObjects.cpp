// VLE external objects: creation, destruction, the medium check, the fluid
// information record and the helpers shared by the exported VLE functions.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/Globals.h"
#include "framework/StringUtils.h"
#include "vle/VLEFluidInterface.h"
#include "zelmo/global.h"
#include "zelmo/vle.h"

namespace Vedur {

const double* constantComposition() {
    static const std::vector<double> values = [] {
        std::vector<double> v(static_cast<size_t>(kMaxRequestComponents));
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<double>(i + 1);
        return v;
    }();
    return values.data();
}

bool refuseMissingComposition(const RefrigerantProperties* record, const char* functionName) {
    record->error_Class(functionName, "the composition xi is missing for a medium of %d components\n", record->nc);
    return false;
}

namespace {
bool refusedResult(double result, ResultKind kind) {
    if (!std::isfinite(result) || markerResult(result)) return true;
    // A marker of no value that the call gave without an error of its own is
    // refused by reviewResult, whose message carries the note.
    if (result == -1.0 || result == -1e300) return !callReportsFailure();
    return kind == ResultKind::Positive || kind == ResultKind::Fraction;
}
}  // namespace

std::string rangeNoteOfResult(MessageCollector& note, double result, ResultKind kind) {
    if (note.empty()) return std::string();
    if (!refusedResult(result, kind)) {
        note.release();
        return std::string();
    }
    // "<function> (<object>): T = ... is below the range ...": the part
    // behind the function and object, without its full stop.
    std::string text = note.reason();
    const std::string::size_type at = text.find("): ");
    if (at != std::string::npos) text.erase(0, at + 3);
    while (!text.empty() && text.back() == '.') text.pop_back();
    note.releaseAsLog();
    return text;
}

bool callSentError() {
    static thread_local std::string errors;
    errors.clear();
    callErrors(errors);
    return !errors.empty();
}

void noteRefusal(RefrigerantProperties* record, const char* functionName, bool said) {
    const std::string& inputs = callInputs();
    if (inputs.empty()) return;
    if (said) {
        // (Into the record's own strings: a refusal repeated at every step
        // reuses their storage.)
        callErrors(record->refusalReason);
        if (record->refusalReason.empty()) return;
        record->refusedInputs.assign(inputs);
    } else if (record->refusedInputs == inputs && !record->refusalReason.empty()) {
        record->error_Class(functionName, "%s\n", record->refusalReason.c_str());
    }
}

namespace {

// Whether text holds word, with blanks ignored.
bool holdsWord(const std::string& text, const char* word) {
    std::string compact;
    for (char c : text)
        if (c != ' ') compact += c;
    return compact.find(word) != std::string::npos;
}

// The quantity a transport or surface-tension function gives, by its name
// (null for any other function).
const char* switchedQuantity(const char* functionName, bool& surfaceTension) {
    struct Word {
        const char* part;
        const char* quantity;
        bool surfaceTension;
    };
    static const Word words[] = {{"urfaceTension", "surface tension", true},
                                 {"ynamicViscosity", "dynamic viscosity", false},
                                 {"hermalConductivity", "thermal conductivity", false},
                                 {"prandtlNumber", "Prandtl number", false}};
    for (const Word& w : words)
        if (std::strstr(functionName, w.part)) {
            surfaceTension = w.surfaceTension;
            return w.quantity;
        }
    return nullptr;
}

}  // namespace

bool reportSwitchedOff(RefrigerantProperties* record, const FluidSolver* solver, const char* functionName,
                       const std::string& medium) {
    bool surfaceTension = false;
    const char* quantity = switchedQuantity(functionName, surfaceTension);
    if (!quantity || !solver) return false;
    // (The surface tension comes with the transport properties as well.)
    const bool on = record->computeTransportProperties || (surfaceTension && record->computeSurfaceTension);
    if (on) return false;
    const char* option = surfaceTension ? "COMPUTESURFACETENSION=FALSE" : "COMPUTETRANSPORTPROPERTIES=FALSE";
    // Calls by name compute everything unless the name turns it off.
    const SwitchedOff off = record == solver->defaultProperties ? SwitchedOff::byOption
                            : holdsWord(solver->options, option) ? SwitchedOff::objectOption
                                                                 : SwitchedOff::objectFlags;
    reportPropertySwitchedOff(routeOf(record), functionName, medium.c_str(), quantity,
                              surfaceTension ? kSurfaceTensionFlag : kTransportFlag, off, option);
    return true;
}

namespace {
// A function that returns a transport value (or a block of them).
bool transportFunction(const char* functionName) {
    for (const char* word : {"Viscosity", "Conductivity", "prandtl", "surfaceTension", "ransportProperties"})
        if (std::strstr(functionName, word)) return true;
    return false;
}
}  // namespace

double reviewResult(RefrigerantProperties* record, const char* functionName, double result, ResultKind kind,
                    unsigned messagesBefore, const std::string& rangeNote) {
    const MessageRoute route = routeOf(record);
    if (!std::isfinite(result)) {
        refuseResult(route, functionName, result);
        return -1.0;
    }
    if (result == -1.0 || result == -1e300) {
        // A marker: said by the call when the call gave no reason itself (a
        // range warning is no reason: the call says both, the warning part of
        // the error).
        if (messagesSent == messagesBefore || !callReportsFailure()) {
            const FluidSolver* solver = record->vleFluidSolver();
            static const std::string unknown = "?";
            const std::string& medium = solver ? solver->displayName() : unknown;
            if (!reportSwitchedOff(record, solver, functionName, medium)) {
                // The reason the record keeps for the kind of value asked.
                const std::string& reason =
                    transportFunction(functionName) ? record->transportReason : record->unavailableReason;
                // (A range warning of the call is carried by the message.)
                const char* gap = rangeNote.empty() ? "" : " ";
                const std::string note = rangeNote.empty() ? std::string() : asSentence(rangeNote);
                if (!reason.empty())
                    terrInstanceClassID_c(route.callbacks, 1, route.callbacks->instanceName, functionName,
                                          route.mediumPointerID, "The medium %s gives no value here: %s%s%s\n",
                                          medium.c_str(), asSentence(reason).c_str(), gap, note.c_str());
                else
                    terrInstanceClassID_c(route.callbacks, 1, route.callbacks->instanceName, functionName,
                                          route.mediumPointerID,
                                          "The medium %s gives no value here: the result is %g (%s).%s%s\n",
                                          medium.c_str(), result,
                                          result == -1.0 ? "the medium cannot provide this value" : "not computed",
                                          gap, note.c_str());
            }
        }
        return result;
    }
    if (markerResult(result)) {
        // A model's mark of a value it has not got (a placeholder of a dew
        // side, a transport value beyond its model): refused, with the
        // reason the record keeps where there is one.
        const FluidSolver* solver = record->vleFluidSolver();
        static const std::string unknown = "?";
        const std::string& medium = solver ? solver->displayName() : unknown;
        const std::string& reason =
            transportFunction(functionName) ? record->transportReason : record->unavailableReason;
        terrInstanceClassID_c(route.callbacks, 1, route.callbacks->instanceName, functionName, route.mediumPointerID,
                              "The medium %s gives no value here: %s%s%s\n", medium.c_str(),
                              reason.empty() ? "the model marks it as not available (no such state or quantity)."
                                             : asSentence(reason).c_str(),
                              rangeNote.empty() ? "" : " ", rangeNote.empty() ? "" : asSentence(rangeNote).c_str());
        return -1.0;
    }
    if (kind == ResultKind::Positive || kind == ResultKind::Fraction) {
        terrInstanceClassID_c(route.callbacks, 1, route.callbacks->instanceName, functionName, route.mediumPointerID,
                              "The result %.17g is not possible: it must be %s%s%s. No result is computed.\n",
                              result, kind == ResultKind::Positive ? "a finite number above 0" : "a number from 0 to 1",
                              rangeNote.empty() ? "" : "; ", rangeNote.c_str());
        return -1.0;
    }
    return result;
}

bool nameBasedArgumentsPossible(const char* functionName, const VleArguments& arguments, const double* xi, int nc,
                                MessageRoute route) {
    if (!componentCountPossible(route, functionName, nc, kMaxRequestComponents)) return false;
    // The fractions of a mixing ratio fixed by nc = 1 are checked by the
    // registry once the name has parsed (only then is their count known).
    if (!arguments.composition || nc == 1) return true;
    return compositionPossible(route, functionName, {xi, nc - 1});
}

namespace {

// Keeps the solver of every live object alive (guarded by lock_vle), so an
// object never outlives its solver even when the registry drops it.
std::unordered_map<RefrigerantProperties*, SolverRef>& liveObjects() {
    static auto* objects = new std::unordered_map<RefrigerantProperties*, SolverRef>();
    return *objects;
}

// The lock of a medium's calls by name, held while alive, unless this thread
// holds it already (an object made or destroyed inside such a call).
class MediumLock {
public:
    explicit MediumLock(const SolverRef& ref) : lock_(ref.callLock(), std::defer_lock) {
        if (!ref.callLock().heldByCurrentThread()) lock_.lock();
    }

private:
    std::unique_lock<LibraryMutex> lock_;
};

void applyCreationOptions(RefrigerantProperties* r, int flags, const std::string& options) {
    r->setComputeTransportProperties((flags & 1) != 0);
    r->setInterpolateTransportProperties((flags & 2) != 0);
    r->setComputeSurfaceTension((flags & 4) != 0);
    r->deactivateTwoPhaseRegion = (flags & 8) != 0;
    applyRecordOptionWords(r, options, true);
}

// functionName: the create function the caller called.
void* createObject(const char* functionName, const char* mediumName, int flags, const double* xi, int nc,
                   const char* instanceName, ModelicaFormatFunction messageFunction,
                   ModelicaFormatFunction errorFunction, ErrorLevelFunction errorLevelFunction) {
    // The record copies the instance name; this one lives for the call only.
    std::string name = instanceName ? instanceName : "";
    CallbackFunctions callbacks;
    CreationSinks sinks(&callbacks, instanceName ? &name[0] : nullptr, messageFunction, errorFunction,
                        errorLevelFunction);
    CallScope call(functionName, mediumName, &callbacks);

    if (mediumName && !nameBasedCallPossible(functionName, {}, kWithComposition, xi, nc, {&callbacks, -2}))
        return nullptr;
    int ncOut = 0;
    SolverRef ref = SolverMap::getFluidSolver(mediumName, flags, xi, nc, ncOut, &callbacks);
    std::lock_guard<LibraryMutex> guard(lock_vle);
    if (!ref) return nullptr;
    // The solver's default record and its counts are those of the medium's
    // calls by name as well.
    MediumLock mediumLock(ref);
    ref.applyFlags();
    FluidSolver* solver = ref.get();
    call.use(&solver->mediumMask);
    SolverCallScope scope(solver);
    RefrigerantProperties* record = solver->ConstructProperties(Gb_takeMediumPointerID(), nc);
    if (record) {
        applyCreationOptions(record, flags, ref.options0());
        record->setMessageFunctions_Class(&callbacks);
        solver->prepareProperties(record);
        ++solver->useCount;
        liveObjects().emplace(record, ref);
        sinks.keepFor(record);
    }
    return record;
}

}  // namespace

}  // namespace Vedur

using namespace Vedur;

VEDUR_EXPORT void* Vedur_VLEFluid_createExternalObject_errorInterface(
    const char* mediumName, int flags, const double* xi, int nc, const char* instanceName,
    VedurFormatFunction messageFunction, VedurFormatFunction errorFunction,
    VedurErrorLevelFunction errorLevelFunction) {
    return guardedCall("Vedur_VLEFluid_createExternalObject_errorInterface", static_cast<void*>(nullptr), [&] {
        return createObject("Vedur_VLEFluid_createExternalObject_errorInterface", mediumName, flags, xi, nc,
                            instanceName, messageFunction, errorFunction, errorLevelFunction);
    });
}

VEDUR_EXPORT void* Vedur_VLEFluid_createExternalObject(const char* mediumName, int flags, const double* xi, int nc,
                                                       const char* instanceName) {
    return guardedCall("Vedur_VLEFluid_createExternalObject", static_cast<void*>(nullptr), [&] {
        Gb_initialize();
        return createObject("Vedur_VLEFluid_createExternalObject", mediumName, flags, xi, nc, instanceName, nullptr,
                            nullptr, nullptr);
    });
}

VEDUR_EXPORT void Vedur_VLEFluid_destroyExternalObject(void* object) {
    if (!object) return;
    guardedCall("Vedur_VLEFluid_destroyExternalObject", [&] {
        SolverRef released;  // the solver reference is dropped after the unlock
        {
            std::lock_guard<LibraryMutex> guard(lock_vle);
            RefrigerantProperties* record = static_cast<RefrigerantProperties*>(object);
            auto it = liveObjects().find(record);
            if (it == liveObjects().end()) return;  // not a live object of this library
            released = it->second;
            liveObjects().erase(it);
            MediumLock mediumLock(released);
            FluidSolver* solver = record->vleFluidSolver();
            --solver->useCount;
            solver->DestroyProperties(record);
            if (solver->useCount == 0 && solver->deletedWithLastObject()) SolverMap::deleteFluidSolver(solver);
        }
        releaseObjectSinks(object);
    });
}

VEDUR_EXPORT int Vedur_VLEFluid_isValid(const char* mediumName, int* nc) {
    if (!mediumName) {
        if (nc) *nc = 0;
        reportMissingArgument(globalRoute(), "Vedur_VLEFluid_isValid", "mediumName");
        return 0;
    }
    return guardedCall("Vedur_VLEFluid_isValid", 0, [&] {
        CallScope call("Vedur_VLEFluid_isValid", mediumName);
        return SolverMap::isValidVLEFluid(mediumName, nc);
    });
}

namespace {

static_assert(sizeof(VLEFluidInformation) == 41680, "layout of the exported information record");

template <unsigned N, unsigned M>
void copyText(char (&to)[N], const char (&from)[M]) {
    static_assert(N == M, "text fields of equal width");
    copyInfoText(to, from);
}

void copyInformation(VLEFluidInformation* o, const VLEFluidInfoStruct& i) {
    copyText(o->ShortName, i.ShortName);
    copyText(o->ModelName, i.ModelName);
    copyText(o->LiteratureReference, i.LiteratureReference);
    copyText(o->Description, i.Description);
    copyText(o->EOSVariants, i.EOSVariants);
    copyText(o->CASnumber, i.CASnumber);
    copyText(o->Fullname, i.Fullname);
    copyText(o->ChemicalFormula, i.ChemicalFormula);
    copyText(o->Synonym, i.Synonym);
    o->MolarMass = i.MolarMass;
    o->TripleTemperature = i.TripleTemperature;
    o->NormalBoilingPoint = i.NormalBoilingPoint;
    o->CriticalTemperatureCalc = i.CriticalTemperatureCalc;
    o->CriticalPressureCalc = i.CriticalPressureCalc;
    o->CriticalDensityCalc = i.CriticalDensityCalc;
    o->AcentricFactor = i.AcentricFactor;
    o->DipoleMoment = i.DipoleMoment;
    copyText(o->DefaultReferenceState, i.DefaultReferenceState);
    copyText(o->UNNumber, i.UNNumber);
    copyText(o->Family, i.Family);
    o->HeatingValue = i.HeatingValue;
    o->GWP = i.GWP;
    o->ODP = i.ODP;
    o->RCL = i.RCL;
    copyText(o->SafetyGroup, i.SafetyGroup);
    o->IdealGasHeatCapacity = i.IdealGasHeatCapacity;
    o->EquationOfState = i.EquationOfState;
    o->ThermalConductivity = i.ThermalConductivity;
    o->Viscosity = i.Viscosity;
}

// Every text empty, every number -1.
void fillEmpty(VLEFluidInformation* info) { copyInformation(info, emptyVLEFluidInfoStruct()); }

}  // namespace

VEDUR_EXPORT VLEFluidInformation* Vedur_getVLEFluidInformation_pointer(VLEFluidInformation* info, void* object) {
    if (!info) return info;
    fillEmpty(info);
    if (!object) return info;
    guardedCall("Vedur_getVLEFluidInformation_pointer", [&] {
        RefrigerantProperties* record = static_cast<RefrigerantProperties*>(object);
        if (FluidSolver* solver = record->vleFluidSolver()) copyInformation(info, solver->getVLEFluidInfoStruct());
    });
    return info;
}

VEDUR_EXPORT VLEFluidInformation* Vedur_getVLEFluidInformation_name(VLEFluidInformation* info,
                                                                    const char* mediumName) {
    if (!info) return info;
    fillEmpty(info);
    if (!mediumName) {
        reportMissingArgument(globalRoute(), "Vedur_getVLEFluidInformation_name", "mediumName");
        return info;
    }
    guardedCall("Vedur_getVLEFluidInformation_name", [&] {
        CallScope call("Vedur_getVLEFluidInformation_name", mediumName);
        int ncOut = 0;
        SolverRef ref = SolverMap::getFluidSolver(mediumName, kNameBasedFlags, nullptr, 1, ncOut, nullptr);
        if (!ref) return;
        ref.applyFlagsLocked();
        copyInformation(info, ref->getVLEFluidInfoStruct());
    });
    return info;
}

VEDUR_EXPORT void Vedur_VLEFluid_useSolverMutex(int flag) { FluidSolver::useMutex(flag > 0); }
