#include "gas/GasInterface.h"

#include <algorithm>
#include <unordered_set>

#include "framework/ModelTable.h"
#include "framework/RecentModels.h"

namespace Vedur {

LibraryMutex lock_gas;

namespace {

std::unordered_set<GasCache*>& liveObjects() {
    static auto* objects = new std::unordered_set<GasCache*>();  // never destroyed: usable from exit handlers
    return *objects;
}

}  // namespace

void registerGasObject(GasCache* object) {
    std::lock_guard<LibraryMutex> guard(lock_gas);
    liveObjects().insert(object);
}

bool unregisterGasObject(GasCache* object) {
    std::lock_guard<LibraryMutex> guard(lock_gas);
    return liveObjects().erase(object) > 0;
}

bool gasComponentCountUsable(const char* functionName, const char* mediumName, const GasModel* model, int nc,
                             const CallbackFunctions* callbacks, int mediumPointerID) {
    if (nc == 1 || nc == model->nc) return true;
    terrInstanceClassID_c(callbacks, 2, callbacks ? callbacks->instanceName : nullptr, functionName, mediumPointerID,
                          "%s has %d components, but the call gives nc = %d (1 or %d expected).\n",
                          mediumName ? mediumName : "(null)", model->nc, nc, model->nc);
    return false;
}

bool gasIndexUsable(const char* functionName, const GasCache* object, int n, int count) {
    if (n >= 0 && n < count) return true;
    terrInstanceClassID_c(&object->callbacks, 2, object->callbacks.instanceName, functionName,
                          object->mediumPointerID,
                          count > 0 ? "The component index %d is outside 0 to %d.\n"
                                    : "The component index %d is not valid: the medium has no such component (%d).\n",
                          n, count - 1);
    return false;
}

GasModel* nameBasedGasModel(const char* mediumName, const double* xi, int nc, int condensingIndex,
                            const CallbackFunctions* callbacks) {
    static thread_local RecentModels<GasModel> recent;
    if (!mediumName) return getGasModel(mediumName, kGasNameBasedFlags, xi, nc, condensingIndex, callbacks);
    if (GasModel* model = recent.find(mediumName, nc, condensingIndex)) return model;
    GasModel* model = getGasModel(mediumName, kGasNameBasedFlags, xi, nc, condensingIndex, callbacks);
    if (model) recent.remember(mediumName, nc, condensingIndex, model);
    return model;
}

void switchOnGasTransport(GasCache* object) {
    if (object->computeTransport) return;
    object->computeTransport = 1;
    object->cacheLevel = std::min(object->cacheLevel, static_cast<int32_t>(GAS_CACHE_SATURATION));
}

void switchOnGasDerivatives(GasCache* object) {
    if (object->computeDerivatives) return;
    object->computeDerivatives = 1;
    object->cacheLevel = std::min(object->cacheLevel, static_cast<int32_t>(GAS_CACHE_NOTHING));
}

}  // namespace Vedur
