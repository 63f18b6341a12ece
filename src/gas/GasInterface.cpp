/*
 * Keeps the set of live gas objects and supplies the out-of-line parts of the checks that surround
 * gas calls. A refusal sends one message and hands back false or a sentinel, which the caller
 * passes straight on as its own result. The humid checks turn their input into the form
 * Gas_humidInputPossible takes and word the message when it says no. Name-based calls get their
 * model from a per-thread memory before the model table is asked. The two switches at the end
 * change an object's flag and lower its cache level together, since a cached state computed
 * without the new quantities must not be taken as complete.
 */
#include "gas/GasInterface.h"

#include <algorithm>
#include <cstdarg>
#include <limits>
#include <unordered_set>

#include "framework/ModelTable.h"
#include "framework/RecentModels.h"
#include "gas/GasHumidity.h"

namespace Vedur {

LibraryMutex lock_gas;

namespace {

// The reference is to shared state, so callers hold lock_gas for as long as they use it.
std::unordered_set<GasCache*>& liveObjects() {
    static auto* objects = new std::unordered_set<GasCache*>();  // never destroyed: usable from exit handlers
    return *objects;
}

}  // namespace

void registerGasObject(GasCache* object) {
    std::lock_guard<LibraryMutex> guard(lock_gas);
    liveObjects().insert(object);
}

// The pointer is only looked up, not dereferenced, so one already forgotten can be passed again:
// the second call erases nothing and gives false.
bool unregisterGasObject(GasCache* object) {
    std::lock_guard<LibraryMutex> guard(lock_gas);
    return liveObjects().erase(object) > 0;
}

// The constant false lets the inline test end its || chain with this call. For a model of 3
// components and nc = 2 the message says "nc must be 1 or 3"; for a single-component model it says
// "nc must be 1".
bool refuseGasComponentCount(const char* functionName, const char* mediumName, const GasModel* model, int nc,
                             const CallbackFunctions* callbacks, int mediumPointerID) {
    terrInstanceClassID_c(callbacks, 1, callbacks ? callbacks->instanceName : nullptr, functionName, mediumPointerID,
                          "The input nc = %d does not fit %s: it has %d component%s (nc must be %s%d). No result "
                          "is computed.\n",
                          nc, mediumName ? mediumName : "(null)", model->nc, model->nc == 1 ? "" : "s",
                          model->nc == 1 ? "" : "1 or ", model->nc);
    return false;
}

void warnGasBeyondRange(const char* functionName, GasCache* object, double T, int callerDepth) {
    const GasModel* m = object->model;
    warnBeyondRange(object->temperatureRangeWarned, routeOf(object), functionName, "T", T, m->T_min, m->T_max,
                    "the gas model", "the component data are extrapolated", callerDepth);
}

bool gasIndexUsable(const char* functionName, const GasCache* object, int n, int count) {
    return componentIndexPossible(routeOf(object), functionName, n, count);
}

// The kind decides how many entries are read from xi. With a model of 4 components, ModelMixture
// reads 3, DryGas 2, and HumidityRatioDryGas the ratio plus 2; Mixture follows the object's own
// count, so an object with nc = 1 has none to read.
bool gasVectorPossible(const char* functionName, const GasCache* object, const double* xi, GasVector kind) {
    const MessageRoute route = routeOf(object);
    const int nc = object->model->nc;
    switch (kind) {
    case GasVector::Mixture: return compositionPossible(route, functionName, {xi, object->nc - 1});
    case GasVector::ModelMixture: return compositionPossible(route, functionName, {xi, nc - 1});
    case GasVector::DryGas: return compositionPossible(route, functionName, {xi, nc - 2, "xi_dg"});
    case GasVector::HumidityRatioDryGas:
        // The ratio has no upper bound of 1, so it is tested apart from the fractions. This kind
        // dereferences xi, which must not be null here.
        return inputsPossible(route, functionName, {nonNegativeInput("humRatioxidg[0]", xi[0])}) &&
               compositionPossible(route, functionName, {xi + 1, nc - 2, "humRatioxidg[1..]"});
    }
    return true;
}

namespace {

// Declared separately because GCC does not accept the attribute in this position on a definition;
// it makes the compiler check the arguments against the format.
void reportHumidRefusal(const char* functionName, const MessageRoute& route, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void reportHumidRefusal(const char* functionName, const MessageRoute& route, const char* format, ...) {
    // A route may carry no callbacks; the reset set then stands in, so the fields read below
    // exist.
    CallbackFunctions empty;
    resetCallbackFunctions(&empty);
    const CallbackFunctions* cb = route.callbacks ? route.callbacks : &empty;
    va_list args;
    va_start(args, format);
    vterrInstanceClassID_c(cb->messageFunction, cb->errorFunction, cb->errorLevelFunction, 1, cb->instanceName,
                           functionName, route.mediumPointerID, format, args);
    va_end(args);
}

}  // namespace

bool humidStatePossible(const char* functionName, const MessageRoute& route, const GasModel* model, double p, double T,
                        double phi) {
    // Filled by the rule for the message. With p_s = 120000 Pa, phi = 50 gives 60000 Pa and passes
    // at p = 100000 Pa, while phi = 100 gives 120000 Pa and is refused.
    double p_vapour = 0;
    if (Gas_humidInputPossible(model, p, T, HumidInput::RelativeHumidity, phi, &p_vapour)) return true;
    reportHumidRefusal(functionName, route,
                       "The input phi = %.17g is not possible at T = %.17g K and p = %.17g Pa: its vapour partial "
                       "pressure %.17g Pa reaches the pressure. No result is computed.\n",
                       phi, T, p, p_vapour);
    return false;
}

bool humidVapourPossible(const char* functionName, const MessageRoute& route, const GasModel* model, double p,
                         double T, double xiVapor) {
    // Vapour mass per dry mass: 0.2 becomes 0.2 / 0.8 = 0.25. From 1 upwards the quotient would
    // divide by zero or turn negative, so infinity is given instead, the one ratio the rule
    // refuses.
    const double x = xiVapor < 1 ? xiVapor / (1 - xiVapor) : std::numeric_limits<double>::infinity();
    if (Gas_humidInputPossible(model, p, T, HumidInput::HumidityRatio, x)) return true;
    reportHumidRefusal(functionName, route,
                       "The input xiVapor = %.17g is not possible: the gas would be vapour alone, at the partial "
                       "pressure p = %.17g Pa, and have no humidity ratio. No result is computed.\n",
                       xiVapor, p);
    return false;
}

bool refuseWithoutCondensing(const char* functionName, const MessageRoute& route, const char* quantity) {
    reportHumidRefusal(functionName, route,
                       "The gas has no condensing component (its condensingIndex is below 1), so it has no %s. No "
                       "result is computed.\n",
                       quantity);
    return false;
}

// Indexes pureGases by condensingIndex unchecked, so the caller must first have established that a
// condensing component exists, as saturationPressureResult does.
double refuseSaturationAboveCritical(const char* functionName, const GasCache* o, const GasModel* model) {
    const PureGasCalculation* c = model->pureGases[model->condensingIndex];
    reportHumidRefusal(functionName, routeOf(o),
                       "T = %.17g K lies above the critical temperature %.17g K of the condensing component %s: it "
                       "has no saturation pressure there. No result is computed.\n",
                       o->T, c->T_crit, c->name ? c->name : "");
    return kGasNoResult;
}

double refuseFormationEnthalpy(const char* functionName, const GasCache* o, const GasModel* model, int n) {
    const PureGasCalculation* g = model->pureGases[n];
    reportHumidRefusal(functionName, routeOf(o),
                       "The data set of component %d (%s) gives no enthalpy of formation. No result is computed.\n",
                       n + 1, g->name ? g->name : "");
    // An enthalpy of formation can be negative, so the unset marker is returned rather than -1.
    return PGI_UNSET;
}

GasModel* nameBasedGasModel(const char* mediumName, const double* xi, int nc, int condensingIndex,
                            const CallbackFunctions* callbacks) {
    // One memory per thread, so the lookup needs no lock of its own. The key is name, nc and
    // condensingIndex; xi reaches getGasModel only on a miss.
    static thread_local RecentModels<GasModel> recent;
    if (!mediumName) return getGasModel(mediumName, kGasNameBasedFlags, xi, nc, condensingIndex, callbacks);
    if (GasModel* model = recent.find(mediumName, nc, condensingIndex)) return model;
    GasModel* model = getGasModel(mediumName, kGasNameBasedFlags, xi, nc, condensingIndex, callbacks);
    // A failed request is not remembered, so the next call asks the table again.
    if (model) recent.remember(mediumName, nc, condensingIndex, model);
    return model;
}

void switchOnGasTransport(GasCache* object) {
    if (object->computeTransport) return;
    object->computeTransport = 1;
    // The minimum only ever lowers the level: an object already below saturation stays where it
    // is, and one above keeps its results up to saturation.
    Gas_setCacheLevel(object, std::min(object->cacheLevel, static_cast<int32_t>(GAS_CACHE_SATURATION)));
}

void switchOnGasDerivatives(GasCache* object) {
    if (object->computeDerivatives) return;
    object->computeDerivatives = 1;
    Gas_setCacheLevel(object, std::min(object->cacheLevel, static_cast<int32_t>(GAS_CACHE_NOTHING)));
}

}  // namespace Vedur
