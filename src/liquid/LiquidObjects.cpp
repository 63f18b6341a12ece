// Exported liquid objects: creation and destruction, the medium check and the
// information record.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "framework/StringUtils.h"
#include "liquid/ConcentrationMixture.h"
#include "liquid/LiquidInterface.h"
#include "zelmo/liquid.h"

using namespace Vedur;

// The record crosses the exported interface, so its layout is pinned at compile time. The text
// fields end at byte 3072 and six doubles follow, the last at 3112, which makes 3120 bytes. A
// changed field width or order stops the build here.
static_assert(sizeof(LiquidInfoRecord) == 3120, "LiquidInfoRecord is 390 doubles");
static_assert(offsetof(LiquidInfoRecord, library) == 256, "LiquidInfoRecord layout");
static_assert(offsetof(LiquidInfoRecord, reference) == 512, "LiquidInfoRecord layout");
static_assert(offsetof(LiquidInfoRecord, description) == 2560, "LiquidInfoRecord layout");
static_assert(offsetof(LiquidInfoRecord, note) == 2816, "LiquidInfoRecord layout");
static_assert(offsetof(LiquidInfoRecord, T_min) == 3072, "LiquidInfoRecord layout");
static_assert(offsetof(LiquidInfoRecord, xi_max) == 3112, "LiquidInfoRecord layout");

namespace {

const char* const kCreateFunction = "Vedur_Liquid_createExternalObject_errorInterface";

// Shared body of both exported creation functions. It checks the call, gets the model by name,
// settles the starting composition, creates the object under the library lock and registers it. A
// null result means that no object was created.
void* createObject(const char* functionName, const char* mediumName, int flags, const double* xi, int nc,
                   const char* instanceName, ModelicaFormatFunction messageFunction,
                   ModelicaFormatFunction errorFunction, ErrorLevelFunction errorLevelFunction) {
    // The object copies the instance name; this one lives for the call only.
    std::string name = instanceName ? instanceName : "";
    CallbackFunctions callbacks;
    CreationSinks sinks(&callbacks, instanceName ? &name[0] : nullptr, messageFunction, errorFunction,
                        errorLevelFunction);
    CallScope call(functionName, mediumName, &callbacks);

    if (!liquidNameCallPossible(functionName, mediumName, {}, xi, nc, {&callbacks, -2})) return nullptr;
    double* composition = nullptr;
    int fixed = 0;
    LiquidModel* model = getLiquidModel(mediumName, flags, xi, nc, &composition, &fixed, &callbacks);
    if (!model) return nullptr;  // the model table said why
    call.use(&model->mediumMask);
    // This check comes before the caller's xi is read below, where the model's count decides how
    // many fractions are taken from the array.
    if (!liquidCountFitsModel(functionName, mediumName, model, nc, &callbacks)) {
        std::free(composition);
        return nullptr;
    }
    // A model of several components shared with callers of another count:
    // fixing the composition needs the caller's fractions.
    if (fixed && !model->fixedConcentration && model->nc >= 2 && !xi) {
        std::free(composition);
        terrInstanceClassID_c(&callbacks, 1, callbacks.instanceName, functionName, -2,
                              "The concentration of %s was not provided: the call gives no composition xi. No object "
                              "is created.\n",
                              mediumName);
        return nullptr;
    }
    // A variable composition starts at the caller's fractions, whether the
    // model was built by this call or before.
    std::vector<double> given;
    // xi holds one fraction fewer than the model has components, and the last is the rest: for two
    // components, 0.3 becomes {0.3, 0.7}. A fixed composition skips this and uses the one that
    // came with the model.
    if (!fixed && xi && model->nc >= 2) {
        given.assign(xi, xi + model->nc - 1);
        double sum = 0;
        for (double x : given) sum += x;
        given.push_back(1 - sum);
    }
    LiquidBasePropertyCache* object = nullptr;
    {
        // Models are shared between calls, so the object is created and its first fields are set
        // while the library lock is held. The composition is freed and the object registered after
        // the lock is released.
        std::lock_guard<LibraryMutex> guard(lock_liq);
        // Both possible composition arrays end with this function, so createCache has to copy the
        // fractions and must not keep the pointer.
        object = model->createCache(&callbacks, Gb_takeMediumPointerID(), given.empty() ? composition : given.data(),
                                    fixed, model);
        if (object) {
            // Bit 0 of flags asks for transport properties with every state; the other bits do not
            // matter here.
            object->computeTransportProperties = (flags & 1) ? 1 : 0;
            // The number of fractions a caller has to give: the components counted in the name for
            // a fixed composition, otherwise those of the model, less one for the rest.
            object->givenFractions = fixed ? liquidNameComponents(mediumName) - 1 : model->nc - 1;
        }
    }
    std::free(composition);
    if (object) {
        // Registration is what lets the object be destroyed later, because the destroy function
        // ignores pointers it cannot unregister.
        registerLiquidObject(object, mediumName, nc);
        // The message sinks were set up for this call; here they are handed over to the object,
        // which outlives it. If creation failed they are not kept.
        sinks.keepFor(object);
    }
    return object;
}

// The default image: every text empty, the six numbers -1.
void fillEmpty(LiquidInfoRecord* record) {
    std::memset(record, 0, sizeof *record);
    // -1 tells a caller that a number is not known, as 0 could be taken for a real limit or
    // concentration.
    record->T_min = record->T_max = record->T_data_min = record->T_data_max = -1;
    record->xi_min = record->xi_max = -1;
}

// Copies a text field, cut to the target and always terminated.
template <std::size_t N, std::size_t M>
void copyText(char (&to)[N], const char (&from)[M]) {
    static_assert(N == M, "text fields of equal width");
    // strnlen stops at the field width, so a source without a terminator is not read past its end.
    // A text filling all 256 characters is cut to 255.
    std::size_t n = strnlen(from, M);
    if (n > N - 1) n = N - 1;
    std::memcpy(to, from, n);
    // Clears the whole rest of the field and not just one byte; since n is at most N - 1, at least
    // the terminator is written.
    std::memset(to + n, 0, N - n);
}

void copyInformation(LiquidInfoRecord* record, const LiquidInfoStruct& info) {
    copyText(record->name, info.name);
    copyText(record->library, info.library);
    copyText(record->reference, info.reference);
    copyText(record->description, info.description);
    copyText(record->note, info.note);
    record->T_min = info.T_min;
    record->T_max = info.T_max;
    record->T_data_min = info.T_data_min;
    record->T_data_max = info.T_data_max;
    record->xi_min = info.xi_min;
    record->xi_max = info.xi_max;
}

void fillInformation(LiquidInfoRecord* record, LiquidBasePropertyCache* object) {
    LiquidModel* model = object ? object->model : nullptr;
    // Models without an information function, such as nanofluids, leave the record as fillEmpty
    // set it.
    if (!model || !model->getInfoStruct) return;
    LiquidInfoStruct info = LiquidInfoStruct_default();
    model->getInfoStruct(&info, model, object);
    // The range is the object's own (a brine's starts at the freezing point
    // of its concentration, not at the lowest of the data set; one of
    // variable concentration has the medium's over all of them).
    const bool varies = liquidConcentrationVaries(object);
    // The object's limits replace those of the model's record only if both are set; otherwise the
    // values from getInfoStruct stay.
    if (varies || (object->T_min > LIQUID_UNSET && object->T_max > LIQUID_UNSET)) {
        info.T_min = varies ? model->T_min : object->T_min;
        info.T_max = varies ? model->T_max : object->T_max;
    }
    copyInformation(record, info);
}

}  // namespace

VEDUR_EXPORT void* Vedur_Liquid_createExternalObject_errorInterface(
    const char* mediumName, int flags, const double* xi, int nc, const char* instanceName,
    VedurFormatFunction messageFunction, VedurFormatFunction errorFunction,
    VedurErrorLevelFunction errorLevelFunction) {
    return guardedCall(kCreateFunction, static_cast<void*>(nullptr), [&] {
        return createObject(kCreateFunction, mediumName, flags, xi, nc, instanceName, messageFunction,
                            errorFunction, errorLevelFunction);
    });
}

VEDUR_EXPORT void* Vedur_Liquid_createExternalObject(const char* mediumName, int flags, const double* xi, int nc,
                                                     const char* instanceName) {
    return guardedCall("Vedur_Liquid_createExternalObject", static_cast<void*>(nullptr), [&] {
        // This variant takes no message functions and passes null for all three, after
        // initializing the library's own settings.
        Gb_initialize();
        return createObject("Vedur_Liquid_createExternalObject", mediumName, flags, xi, nc, instanceName, nullptr,
                            nullptr, nullptr);
    });
}

VEDUR_EXPORT void Vedur_Liquid_destroyExternalObject(void* object) {
    if (!object) return;
    guardedCall("Vedur_Liquid_destroyExternalObject", [&] {
        auto* o = static_cast<LiquidBasePropertyCache*>(object);
        // Only live objects of this library; a second destruction does nothing.
        if (!unregisterLiquidObject(o)) return;
        if (o->destructor) o->destructor(o);
        // The sinks kept for the object at creation are released last, after its destructor has
        // run.
        releaseObjectSinks(o);
    });
}

VEDUR_EXPORT int Vedur_Liquid_isValid(const char* mediumName) {
    return guardedCall("Vedur_Liquid_isValid", 0, [&] {
        CallScope call("Vedur_Liquid_isValid", mediumName);
        return isLiquidBaseModelValid(mediumName);
    });
}

VEDUR_EXPORT LiquidInfoRecord* Vedur_getLiquidInformation_pointer(LiquidInfoRecord* record, void* object) {
    if (!record) return record;
    // The record is filled with defaults before anything can fail, so the caller finds defined
    // contents even for a null object.
    fillEmpty(record);
    if (!object) return record;
    guardedCall("Vedur_getLiquidInformation_pointer",
                [&] { fillInformation(record, static_cast<LiquidBasePropertyCache*>(object)); });
    return record;
}

VEDUR_EXPORT LiquidInfoRecord* Vedur_getLiquidInformation_name(LiquidInfoRecord* record, const char* mediumName) {
    if (!record) return record;
    fillEmpty(record);
    guardedCall("Vedur_getLiquidInformation_name", [&] {
        CallScope call("Vedur_getLiquidInformation_name", mediumName);
        CallbackFunctions callbacks;
        resetCallbackFunctions(&callbacks);
        // A concentration mixture named without its concentration is one of
        // variable concentration (nc = 2); its record gives the admissible
        // concentrations.
        std::vector<std::string> media, libraries, options;
        int count = 0;
        double start = 0;
        // Three things must hold: the name can be parsed, it has a single component, and that
        // component is a concentration mixture named without its concentration. The last test also
        // supplies a starting concentration in start.
        const bool variable =
            mediumName && Gb_parseCompleteMediumNameArray(mediumName, media, libraries, options, count, "|;") &&
            count == 1 && LCM_nameWithoutConcentration(libraries[0].c_str(), media[0].c_str(), &start);
        // For such a mixture the model is requested with two components and start as its one
        // fraction; other names are requested with a count of 1 and no composition. The
        // composition outputs are null because no object is created here.
        LiquidModel* model = getLiquidModel(mediumName, kLiquidInformationFlags, variable ? &start : nullptr,
                                            variable ? 2 : 1, nullptr, nullptr, &callbacks);
        if (!model || !model->defaultObject) return;
        // The default object belongs to the model and is shared by callers using the same name, so
        // it is read under the library lock.
        std::lock_guard<LibraryMutex> guard(lock_liq);
        fillInformation(record, model->defaultObject);
    });
    return record;
}
