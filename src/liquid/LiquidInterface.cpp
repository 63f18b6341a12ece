/*
 * Keeps the register of live liquid objects, finds the model behind a name-based call, and checks
 * counts, compositions and results, with a message for what it refuses. A name-based request looks
 * in a per-thread memory, has its count and fractions checked and only then asks the model table;
 * the model found is afterwards compared with the call's count and composition. The register is
 * shared by all threads and touched only under lock_liq, while the memory needs no lock. The two
 * switch functions drop the remembered input, so they belong before the state setter.
 */
#include "liquid/LiquidInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "framework/RecentModels.h"
#include "liquid/ConcentrationMixture.h"

namespace Vedur {

// Guards the register of live objects below; whoever uses liveObjects() has to hold it.
LibraryMutex lock_liq;

namespace {

// What messages need to know of an object's creation and cannot always read from the object
// itself.
struct ObjectOrigin {
    // An own copy, so it stays valid whatever the caller does with its string.
    std::string mediumName;
    // The count given at creation, which can differ from the model's; the message on a missing
    // composition prints both.
    int nc;
};

// Keyed by address. The reference is to shared data, so it must not be used after lock_liq is
// released.
std::unordered_map<const LiquidBasePropertyCache*, ObjectOrigin>& liveObjects() {
    // Left on the heap so that objects released while the process is shutting down still find a
    // usable map, whatever the order of static destruction.
    static auto* objects = new std::unordered_map<const LiquidBasePropertyCache*, ObjectOrigin>();  // never destroyed
    return *objects;
}

// The medium name and creation count of an object, for messages.
ObjectOrigin originOf(const LiquidBasePropertyCache* object) {
    // The entry is returned as a copy, so the message can be built after the lock is released,
    // even if another thread then removes the object.
    std::lock_guard<LibraryMutex> guard(lock_liq);
    auto it = liveObjects().find(object);
    if (it == liveObjects().end()) return {"(medium of an unregistered object)", object->nc};
    return it->second;
}

int componentsInName(const char* name) { return liquidNameComponents(name); }

// The per-thread memory of the last name-based requests, with the
// component count of each name.
RecentModels<LiquidModel>& recentLiquidModels() {
    // One instance per thread, created at the thread's first request.
    static thread_local RecentModels<LiquidModel> recent;
    return recent;
}

}  // namespace

// One plus the number of '|' and ';' characters: "A" gives 1 and "A|B" gives 2. A null name gives
// 1, and an empty part still counts, so "A||B" gives 3.
int liquidNameComponents(const char* name) {
    int n = 1;
    for (const char* c = name ? std::strpbrk(name, "|;") : nullptr; c; c = std::strpbrk(c + 1, "|;")) ++n;
    return n;
}

void registerLiquidObject(LiquidBasePropertyCache* object, const char* mediumName, int nc) {
    std::lock_guard<LibraryMutex> guard(lock_liq);
    // Assignment replaces an older entry, so an address that is used again gets the origin of its
    // new object.
    liveObjects()[object] = ObjectOrigin{mediumName ? mediumName : "", nc};
}

bool unregisterLiquidObject(LiquidBasePropertyCache* object) {
    std::lock_guard<LibraryMutex> guard(lock_liq);
    // True only if the object was registered; a second call for the same object gives false.
    return liveObjects().erase(object) > 0;
}

// Tells two refusals apart: a T that is not a number means the inputs fit no state, otherwise the
// state exists and only this value is impossible.
double refuseLiquidResult(const char* functionName, LiquidBasePropertyCache* o, double result) {
    if (std::isnan(o->T)) {
        terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, functionName, o->mediumPointerID,
                              "The inputs give no possible state of the liquid: no temperature above 0 K has this "
                              "enthalpy (the range is %g to %g K). No result is computed.\n",
                              o->T_min, o->T_max);
        // Only the impossible state is dropped, and only after the message has used the object; in
        // the other branch the state is kept.
        LiquidBase_forgetState(o);
    } else {
        refuseResult(routeOf(o), functionName, result);
    }
    return kLiquidNoResult;
}

bool liquidConcentrationAdmissible(const char* functionName, const LiquidModel* model, const double* xi,
                                   MessageRoute route) {
    double cMin = 0, cMax = 0;
    // A model without this function accepts any concentration. The two limits are read only after
    // a refusal, for the message.
    if (!model->concentrationAdmissible || model->concentrationAdmissible(model, xi, &cMin, &cMax)) return true;
    // An unchecked cast: it holds only as long as models that set concentrationAdmissible are
    // concentration mixtures. Another kind of model that sets it would need its own branch.
    const LiquidConcentrationMixtureModel* m = static_cast<const LiquidConcentrationMixtureModel*>(model);
    terrInstanceClassID_c(route.callbacks, 1, route.callbacks ? route.callbacks->instanceName : nullptr,
                          functionName, route.mediumPointerID,
                          "The input xi[0] = %.17g is outside the concentrations %g to %g of %s: its data hold "
                          "there only. No result is computed.\n",
                          xi[0], cMin, cMax, m->mediumName ? m->mediumName : "the medium");
    return false;
}

namespace {

// The liquid named in a message about a field: the name of the call, else
// the one the object was created with.
std::string liquidNameOf(const LiquidBasePropertyCache* o, const char* mediumName) {
    if (mediumName) return mediumName;
    return originOf(o).mediumName;
}

// Anything but the three named fields is called the Prandtl number, so a new reviewed field needs
// a line here.
const char* fieldWord(LiquidField field) {
    if (field == &LiquidBasePropertyCache::eta) return "viscosity";
    if (field == &LiquidBasePropertyCache::nu) return "kinematic viscosity";
    if (field == &LiquidBasePropertyCache::lambda) return "thermal conductivity";
    return "Prandtl number";
}

}  // namespace

// The tests run from the general to the particular: a pressure is refused outright, then an object
// without transport properties, then a missing datum. Only a value that passes all three goes on
// to the ordinary result check.
double reviewLiquidField(const char* functionName, LiquidBasePropertyCache* o, LiquidField field, double value,
                         const char* mediumName) {
#define VEDUR_FIELD_REPORT(...) \
    terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, functionName, o->mediumPointerID, __VA_ARGS__)
    if (field == &LiquidBasePropertyCache::p) {
        VEDUR_FIELD_REPORT("The liquid %s gives no pressure: its state is set by T or h alone, and a pressure enters "
                           "only its entropy (specificEntropy_pTxi, specificEntropy_phxi). No result is computed.\n",
                           liquidNameOf(o, mediumName).c_str());
        return kLiquidNoResult;
    }
    // Must precede the gap test, which says something only about an object that computes transport
    // properties.
    if (!o->computeTransportProperties) {
        VEDUR_FIELD_REPORT("The object computes no transport properties: it was created without their flag (bit 0 of "
                           "flags, value 1). Create it with flags 1, or call Vedur_Liquid_transportProperties_Txi "
                           "once, which turns them on for the object. No result is computed.\n");
        return kLiquidNoResult;
    }
    const char gap = o->transportGap;
    const bool viscosityField = field == &LiquidBasePropertyCache::eta || field == &LiquidBasePropertyCache::nu;
    // Pr needs both data, so any gap hits it. With gap 'e' the fields eta, nu and Pr are missing,
    // while lambda goes on to the ordinary check.
    const bool missing = field == &LiquidBasePropertyCache::Pr ? gap != 0
                         : viscosityField                      ? gap == 'e' || gap == 'b'
                                                               : gap == 'l' || gap == 'b';
    if (!missing) return liquidResult(functionName, o, value);
    // Names the datum behind the gap, not the field asked for: Pr with gap 'l' is reported as a
    // missing conductivity.
    const char* datum = field == &LiquidBasePropertyCache::Pr && gap == 'b' ? "viscosity and conductivity"
                        : field == &LiquidBasePropertyCache::Pr ? (gap == 'e' ? "viscosity" : "conductivity")
                        : viscosityField                        ? "viscosity"
                                                                : "conductivity";
    // The temperature printed is held within the object's range: T = 200 with limits 250 and 400
    // is shown as 250.
    VEDUR_FIELD_REPORT("The liquid %s gives no %s at T = %g K: %s has no liquid %s there. The result is -1 (the "
                       "medium cannot provide this value).\n",
                       liquidNameOf(o, mediumName).c_str(), fieldWord(field),
                       std::fmin(std::fmax(o->T, o->T_min), o->T_max),
                       o->transportGapComponent ? o->transportGapComponent : "a component", datum);
    return -1.0;
#undef VEDUR_FIELD_REPORT
}

// The result is always false, so a checking caller can report and refuse in one return statement.
bool refuseMissingLiquidComposition(const char* functionName, const LiquidBasePropertyCache* o) {
    const ObjectOrigin origin = originOf(o);
    terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, functionName, o->mediumPointerID,
                          "The composition xi is missing: %s has %d components and the object was created "
                          "with nc = %d. No result is computed.\n",
                          origin.mediumName.c_str(), o->model->nc, origin.nc);
    return false;
}

namespace {

// The report of a count above what a liquid of the name can have; false.
VEDUR_CHECK_COLD bool refuseNameCount(const char* functionName, const char* mediumName, int nc, int most,
                                      MessageRoute route) {
    terrInstanceClassID_c(route.callbacks, 1, route.callbacks ? route.callbacks->instanceName : nullptr,
                          functionName, route.mediumPointerID,
                          "The input nc = %d does not fit %s: a liquid of this name has at most %d components. No "
                          "result is computed.\n",
                          nc, mediumName, most);
    return false;
}

// liquidNameCountPossible for a given name and its component count, in line
// (the reports out of line).
VEDUR_CHECK_INLINE bool nameCountPossible(const char* functionName, const char* mediumName, const double* xi,
                                          int nc, MessageRoute route, int named) {
    // The general range check comes first, so the later steps work with a count that is already
    // plausible.
    if (!componentCountPossible(route, functionName, nc, kMaxLiquidComponents)) return false;
    // A liquid has as many components as its name, or two (a concentration
    // mixture or a nanofluid): a larger count fits no liquid.
    const int most = named > 2 ? named : 2;
    // A name with one part may have nc = 2 but not 3; a name with four parts may have up to 4.
    if (nc > most) return refuseNameCount(functionName, mediumName, nc, most, route);
    // nc >= 2 gives its nc-1 fractions, nc = 1 may give one fewer than the
    // name's components (a mixing ratio fixed at first use) or none.
    if (!xi && nc < 2) return true;
    // With nc = 1 and fractions given, the name decides: three parts mean that two fractions are
    // read from xi.
    const int components = nc >= 2 ? nc : named;
    if (components > kMaxLiquidComponents) return true;  // the model table refuses such a name
    // One fraction fewer than components, as the last one follows from the others.
    return compositionPossible(route, functionName, {xi, components - 1});
}

}  // namespace

bool liquidNameCountPossible(const char* functionName, const char* mediumName, const double* xi, int nc,
                             MessageRoute route) {
    // Without a name there is no component count to compare with, so only the range of nc is
    // checked.
    if (!mediumName) return componentCountPossible(route, functionName, nc, kMaxLiquidComponents);
    return nameCountPossible(functionName, mediumName, xi, nc, route, componentsInName(mediumName));
}

LiquidModel* nameBasedLiquidModel(const char* functionName, const char* mediumName, const double* xi, int nc,
                                  bool checked, const CallbackFunctions* callbacks) {
    if (!mediumName) {
        if (checked && !componentCountPossible(globalRoute(), functionName, nc, kMaxLiquidComponents))
            return nullptr;
        // A null name skips the memory, which is keyed by name, and is left to the model table.
        return getLiquidModel(mediumName, kLiquidNameBasedFlags, xi, nc, nullptr, nullptr, callbacks);
    }
    // A remembered name brings its component count: the name is not parsed
    // again for the checks. The memory is the caller's thread's own; nothing
    // shared is asked or changed before the checks.
    RecentModels<LiquidModel>& recent = recentLiquidModels();
    int named = 0;
    LiquidModel* model = recent.find(mediumName, nc, 0, &named);
    if (!model) named = componentsInName(mediumName);
    // Also runs for a remembered model, because the fractions can differ from call to call while
    // name and nc stay the same.
    if (checked && !nameCountPossible(functionName, mediumName, xi, nc, globalRoute(), named)) return nullptr;
    if (model) return model;
    model = getLiquidModel(mediumName, kLiquidNameBasedFlags, xi, nc, nullptr, nullptr, callbacks);
    // A model whose mixing ratio is the caller's (nc 1 with fractions) is
    // one per ratio: the model table finds it by the fractions each time.
    if (model && !(nc == 1 && xi && LiquidModel_fractionsOfName(mediumName) > 0))
        recent.remember(mediumName, nc, 0, model, named);
    return model;
}

bool liquidCountFitsModel(const char* functionName, const char* mediumName, const LiquidModel* model, int nc,
                          const CallbackFunctions* callbacks) {
    // nc = 1 fits any model. For a model with 3 components 1 and 3 pass, while 2 is refused.
    if (nc == 1 || nc == model->nc) return true;
    terrInstanceClassID_c(callbacks, 1, callbacks->instanceName, functionName, -2,
                          "The input nc = %d does not fit %s: it has %d component%s (nc must be %s%d). No result "
                          "is computed.\n",
                          nc, mediumName, model->nc, model->nc == 1 ? "" : "s", model->nc == 1 ? "" : "1 or ",
                          model->nc);
    return false;
}

bool liquidDefaultCompositionUsable(const char* functionName, const char* mediumName, LiquidModel* model,
                                    const double* xi, int nc, const CallbackFunctions* callbacks) {
    const LiquidBasePropertyCache* o = model->defaultObject;
    // A single component has no fractions, so there is nothing to compare.
    if (model->nc < 2) return true;
    if (!o->fixedMixingRatio) {
        // A free composition needs both the pointer and a count that covers the model's
        // components. Only then are the fractions read and held against the concentration limits.
        if (xi && nc >= model->nc)
            return !model->concentrationAdmissible ||
                   liquidConcentrationAdmissible(functionName, model, xi, {callbacks, -2});
        terrInstanceClassID_c(callbacks, 1, callbacks->instanceName, functionName, -2,
                              "%s has %d components with a variable composition, but the call gives nc = %d%s. No "
                              "result is computed.\n",
                              mediumName, model->nc, nc, xi ? "" : " and no composition xi");
        return false;
    }
    // Fixed at first use from that caller's fractions (a composition fixed by
    // the medium name itself is not the caller's to give).
    if (!xi || model->fixedConcentration) return true;
    // The number of fractions to compare: nc - 1, at most the model's. With nc = 1 the full set is
    // assumed, so a model with 3 components compares 2.
    const int count = nc >= 2 ? std::min(nc, model->nc) - 1 : model->nc - 1;
    bool same = true;
    // An exact comparison, so even a rounding difference counts as another composition.
    for (int i = 0; i < count; ++i) same = same && xi[i] == o->xi[i];
    // The flag sits on the model, so this message comes once per model and not once per call. The
    // call still goes on, with the composition fixed earlier.
    if (!same && !model->compositionConflictReported) {
        model->compositionConflictReported = 1;
        terrInstanceClassID_c(callbacks, 1, callbacks->instanceName, functionName, -2,
                              "The composition of %s was fixed by its first use; the fractions given now are "
                              "ignored (an external object takes its own composition).\n",
                              mediumName);
    }
    return true;
}

// Does nothing if already on, so repeated calls keep the held state.
void switchOnLiquidTransport(LiquidBasePropertyCache* object) {
    if (object->computeTransportProperties) return;
    object->computeTransportProperties = 1;
    // Without this a following call with the same T could be taken for a repeat, and the transport
    // fields would stay unset.
    object->T = LIQUID_UNSET;
    object->stateInput = 0;
}

void switchOnLiquidDerivatives(LiquidBasePropertyCache* object, char byInput) {
    if (object->computeDerivatives) return;
    object->computeDerivatives = 1;
    // The state is marked as not set, because its derivative fields were not computed.
    object->state = 0;
    // Only the input the next setter will be given is cleared, so the letter must match that
    // setter: 'h' before setState_hxi, 'T' before setState_Txi.
    if (byInput == 'h')
        object->h = LIQUID_UNSET;
    else
        object->T = LIQUID_UNSET;
}

}  // namespace Vedur
