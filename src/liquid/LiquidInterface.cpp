#include "liquid/LiquidInterface.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "framework/RecentModels.h"

namespace Vedur {

LibraryMutex lock_liq;

namespace {

struct ObjectOrigin {
    std::string mediumName;
    int nc;
};

std::unordered_map<LiquidBasePropertyCache*, ObjectOrigin>& liveObjects() {
    static auto* objects = new std::unordered_map<LiquidBasePropertyCache*, ObjectOrigin>();  // never destroyed
    return *objects;
}

// The medium name and creation count of an object, for messages.
ObjectOrigin originOf(LiquidBasePropertyCache* object) {
    std::lock_guard<LibraryMutex> guard(lock_liq);
    auto it = liveObjects().find(object);
    if (it == liveObjects().end()) return {"(medium of an unregistered object)", object->nc};
    return it->second;
}

// The first input that is not a finite number, or null.
const double* firstNonFinite(std::initializer_list<double> inputs) {
    for (const double& v : inputs)
        if (!std::isfinite(v)) return &v;
    return nullptr;
}

}  // namespace

LiquidModel* nameBasedLiquidModel(const char* mediumName, const double* xi, int nc,
                                  const CallbackFunctions* callbacks) {
    static thread_local RecentModels<LiquidModel> recent;
    if (!mediumName) return getLiquidModel(mediumName, kLiquidNameBasedFlags, xi, nc, nullptr, nullptr, callbacks);
    if (LiquidModel* model = recent.find(mediumName, nc, 0)) return model;
    LiquidModel* model = getLiquidModel(mediumName, kLiquidNameBasedFlags, xi, nc, nullptr, nullptr, callbacks);
    if (model) recent.remember(mediumName, nc, 0, model);
    return model;
}

void registerLiquidObject(LiquidBasePropertyCache* object, const char* mediumName, int nc) {
    std::lock_guard<LibraryMutex> guard(lock_liq);
    liveObjects()[object] = ObjectOrigin{mediumName ? mediumName : "", nc};
}

bool unregisterLiquidObject(LiquidBasePropertyCache* object) {
    std::lock_guard<LibraryMutex> guard(lock_liq);
    return liveObjects().erase(object) > 0;
}

bool liquidObjectInputsUsable(const char* functionName, LiquidBasePropertyCache* o, const double* xi,
                              std::initializer_list<double> inputs) {
    if (const double* bad = firstNonFinite(inputs)) {
        const ObjectOrigin origin = originOf(o);
        terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, functionName, o->mediumPointerID,
                              "The input %g is not a finite number; the state of %s is left unchanged.\n", *bad,
                              origin.mediumName.c_str());
        return false;
    }
    if (!xi && !o->fixedMixingRatio && o->model->nc >= 2) {
        const ObjectOrigin origin = originOf(o);
        terrInstanceClassID_c(&o->callbacks, 2, o->callbacks.instanceName, functionName, o->mediumPointerID,
                              "The composition xi is missing: %s has %d components and the object was created "
                              "with nc = %d.\n",
                              origin.mediumName.c_str(), o->model->nc, origin.nc);
        return false;
    }
    return true;
}

bool liquidNameInputsFinite(const char* functionName, const char* mediumName, const CallbackFunctions* callbacks,
                            std::initializer_list<double> inputs) {
    const double* bad = firstNonFinite(inputs);
    if (!bad) return true;
    terrInstanceClassID_c(callbacks, 1, callbacks->instanceName, functionName, -2,
                          "The input %g is not a finite number; no state of %s is computed.\n", *bad, mediumName);
    return false;
}

bool liquidDefaultCompositionUsable(const char* functionName, const char* mediumName, LiquidModel* model,
                                    const double* xi, int nc, const CallbackFunctions* callbacks) {
    const LiquidBasePropertyCache* o = model->defaultObject;
    if (model->nc < 2) return true;
    if (!o->fixedMixingRatio) {
        if (xi && nc >= model->nc) return true;
        terrInstanceClassID_c(callbacks, 2, callbacks->instanceName, functionName, -2,
                              "%s has %d components with a variable composition, but the call gives nc = %d%s.\n",
                              mediumName, model->nc, nc, xi ? "" : " and no composition xi");
        return false;
    }
    // Fixed at first use from that caller's fractions (a composition fixed by
    // the medium name itself is not the caller's to give).
    if (!xi || model->fixedConcentration) return true;
    const int count = nc >= 2 ? std::min(nc, model->nc) - 1 : model->nc - 1;
    bool same = true;
    for (int i = 0; i < count; ++i) same = same && xi[i] == o->xi[i];
    if (!same && !model->compositionConflictReported) {
        model->compositionConflictReported = 1;
        terrInstanceClassID_c(callbacks, 1, callbacks->instanceName, functionName, -2,
                              "The composition of %s was fixed by its first use; the fractions given now are "
                              "ignored (an external object takes its own composition).\n",
                              mediumName);
    }
    return true;
}

LiquidBasePropertyCache* usableLiquidObject(const char* functionName, void* object, const double* xi,
                                            std::initializer_list<double> inputs) {
    auto* o = static_cast<LiquidBasePropertyCache*>(object);
    if (!o || !o->model) return nullptr;
    return liquidObjectInputsUsable(functionName, o, xi, inputs) ? o : nullptr;
}

void switchOnLiquidTransport(LiquidBasePropertyCache* object) {
    if (object->computeTransportProperties) return;
    object->computeTransportProperties = 1;
    object->T = LIQUID_UNSET;
}

void switchOnLiquidDerivatives(LiquidBasePropertyCache* object, char byInput) {
    if (object->computeDerivatives) return;
    object->computeDerivatives = 1;
    object->state = 0;
    if (byInput == 'h')
        object->h = LIQUID_UNSET;
    else
        object->T = LIQUID_UNSET;
}

}  // namespace Vedur
