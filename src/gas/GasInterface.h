// Common steps of the exported gas functions: the lock of the name-based
// calls, the model of a name-based call, the checks of component counts and
// indices, and the brackets of name-based and object calls.
#pragma once

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <utility>

#include "base/InputCheck.h"
#include "framework/Export.h"
#include "framework/LibraryLock.h"
#include "framework/InputCompare.h"
#include "gas/GasModel.h"
#include "gas/GasTransport.h"

namespace Vedur {

// The lock of the name-based gas functions (they compute on a model's default
// object) and of object creation. Messages raised under it are delivered after
// its release, so no error function runs under it.
extern LibraryMutex lock_gas;

// Flags of the model requests: name-based functions and information by name.
constexpr int kGasNameBasedFlags = 5;
constexpr int kGasInformationFlags = 7;

// Sentinel of every result without a model or object, or for refused input.
constexpr double kGasNoResult = -1.0;

// Largest component count a call may give.
constexpr int kMaxGasComponents = 128;

// Live external objects (guarded by lock_gas).
void registerGasObject(GasCache* object);
// Forgets the object; false when it is not a live object of this library.
bool unregisterGasObject(GasCache* object);

// True when the caller's component count fits the model: 1 (a fixed
// composition) or the model's count; otherwise one message and false.
// (Tested in line, the report out of line.)
VEDUR_CHECK_COLD bool refuseGasComponentCount(const char* functionName, const char* mediumName, const GasModel* model,
                                              int nc, const CallbackFunctions* callbacks, int mediumPointerID);
inline bool gasComponentCountUsable(const char* functionName, const char* mediumName, const GasModel* model, int nc,
                                    const CallbackFunctions* callbacks, int mediumPointerID) {
    return nc == 1 || nc == model->nc ||
           refuseGasComponentCount(functionName, mediumName, model, nc, callbacks, mediumPointerID);
}

// True when n is a component index below `count`; otherwise one message
// through the object's callbacks and false.
bool gasIndexUsable(const char* functionName, const GasCache* object, int n, int count);

inline MessageRoute routeOf(const GasCache* object) { return {&object->callbacks, object->mediumPointerID}; }

// A checked call's temperature input beyond the model's range (where the gas
// extrapolates its data): a warning once per object (the default object
// of a name-based call: per model) and range end. The temperature is picked
// from the call's inputs by name in line (the names are constants there) and
// handed on as a value, so that the input list is never kept in memory.
VEDUR_CHECK_COLD void warnGasBeyondRange(const char* functionName, GasCache* object, double T, int callerDepth = 0);
// A temperature within rounding of a range end (relative 1e-12) lies at the
// end, inside the range.
inline bool gasTemperatureBeyondRange(double T, const GasModel* model) {
    return T < model->T_min * (1 - 1e-12) || T > model->T_max * (1 + 1e-12);
}
// True when no temperature among the inputs lies beyond the range.
VEDUR_CHECK_INLINE bool noteGasRange(const char* functionName, GasCache* object, const GasModel* model,
                                     Inputs inputs) {
    bool within = true;
#pragma GCC unroll 8
    for (const Input& in : inputs)
        if (in.name[0] == 'T' && (in.name[1] == 0 || __builtin_strcmp(in.name, "TwetBulb") == 0) &&
            __builtin_expect(gasTemperatureBeyondRange(in.value, model), false)) {
            warnGasBeyondRange(functionName, object, in.value);
            within = false;
        }
    return within;
}

// A checked call whose state temperature follows from its inputs (p, d):
// the same warning when the state lies beyond the range (called inside the
// call's bracket).
inline void noteGasStateTemperature(const char* functionName, GasCache* object) {
    const GasModel* m = object->model;
    if (__builtin_expect(gasTemperatureBeyondRange(object->T, m), false) && object->T != -1e30)
        warnGasBeyondRange(functionName, object, object->T, 1);
}

// The model of the name-based functions for a medium name, nc and condensing
// index: from a small per-thread memory of the last requests while the model
// table has not been freed since, else from the model table.
GasModel* nameBasedGasModel(const char* mediumName, const double* xi, int nc, int condensingIndex,
                            const CallbackFunctions* callbacks);

// Entry check of a name-based call before the model is asked: the doubles,
// nc from 1 to the registry's limit and, when xi is given for nc >= 2, its
// nc-1 fractions (a gas without xi takes its default composition).
VEDUR_CHECK_INLINE bool gasNameCallPossible(const char* functionName, Inputs inputs, const double* xi,
                                            int nc) {
    const MessageRoute route = globalRoute();
    return inputsPossible(route, functionName, inputs) &&
           componentCountPossible(route, functionName, nc, kMaxGasComponents) &&
           compositionPossible(route, functionName, {xi, xi ? nc - 1 : 0});
}
// What a vector argument of an object call holds: the object's nc-1 mass
// fractions, the model's nc-1 (whatever the object's count), the model's
// nc-2 fractions of the dry gas (all components but the condensing one), or
// a humidity ratio followed by those.
enum class GasVector { Mixture, ModelMixture, DryGas, HumidityRatioDryGas };

// Entry check of a call on an object: the doubles and, when the vector is
// given, its fractions.
bool gasVectorPossible(const char* functionName, const GasCache* object, const double* xi, GasVector kind);
VEDUR_CHECK_INLINE bool gasObjectCallPossible(const char* functionName, const GasCache* object, Inputs inputs,
                                              const double* xi, GasVector kind = GasVector::Mixture) {
    if (!inputsPossible(routeOf(object), functionName, inputs)) return false;
    if (!xi) return true;
    // The object's own fractions, the common case, are tested in line.
    if (kind == GasVector::Mixture) return compositionPossible(routeOf(object), functionName, {xi, object->nc - 1});
    return gasVectorPossible(functionName, object, xi, kind);
}

// The humid-input rule (Gas_humidInputPossible) with its message: a relative
// humidity whose vapour partial pressure phi p_s(T) / 100 reaches the
// pressure, or a vapour mass fraction of 1, is impossible: one message
// through the route and false (true for a model without condensing
// component, which reports itself).
bool humidStatePossible(const char* functionName, const MessageRoute& route, const GasModel* model, double p,
                        double T, double phi);
bool humidVapourPossible(const char* functionName, const MessageRoute& route, const GasModel* model, double p,
                         double T, double xiVapor);

// A question about the condensing component (its saturation, dew and wet
// bulb, freezing point, the humid inputs) asked of a gas without one: true
// when the model has one; otherwise one message through the route and false.
VEDUR_CHECK_COLD bool refuseWithoutCondensing(const char* functionName, const MessageRoute& route,
                                              const char* quantity);
inline bool gasHasCondensing(const char* functionName, const MessageRoute& route, const GasModel* model,
                             const char* quantity) {
    return model->condensingIndex >= 0 || refuseWithoutCondensing(functionName, route, quantity);
}
// The same for a result already read from the object: the value, or the
// sentinel after the message.
inline double condensingResult(const char* functionName, const GasCache* o, const GasModel* model, double value,
                               const char* quantity, double sentinel = kGasNoResult) {
    return gasHasCondensing(functionName, routeOf(o), model, quantity) ? value : sentinel;
}

// The saturation pressure of the condensing component at the object's
// temperature: refused without a condensing component, and above its
// critical temperature, where it has none (with a message saying so).
VEDUR_CHECK_COLD double refuseSaturationAboveCritical(const char* functionName, const GasCache* o,
                                                      const GasModel* model);
inline double saturationPressureResult(const char* functionName, const GasCache* o, const GasModel* model) {
    if (!gasHasCondensing(functionName, routeOf(o), model, "saturation pressure")) return kGasNoResult;
    return std::isfinite(o->p_s) ? o->p_s : refuseSaturationAboveCritical(functionName, o, model);
}

// The enthalpy of formation of component n: -1e300 with a message where its
// data set gives none.
VEDUR_CHECK_COLD double refuseFormationEnthalpy(const char* functionName, const GasCache* o, const GasModel* model,
                                                int n);
inline double formationEnthalpyResult(const char* functionName, const GasCache* o, const GasModel* model, int n) {
    const double h = model->pureGases[n]->h_formation;
    return h != PGI_UNSET ? h : refuseFormationEnthalpy(functionName, o, model, n);
}

// A marker that a call gave without saying why says so (see noValueSaid),
// except where the number is a value: the saturation humidity ratio's 1e20
// (a gas whose pressure is not above the saturation pressure: saturation
// does not bound its humidity), and a result equal to one of the call's
// inputs (the partial pressure of a pure gas is its pressure, also at 1e300).
inline bool markerIsAValue(const char* functionName, Inputs inputs, double result) {
    for (const Input& in : inputs)
        if (in.value == result) return true;
    return result == 1e20 && std::strstr(functionName, "saturationHumidityRatio") != nullptr;
}
inline double gasNoValueSaid(MessageRoute route, const char* functionName, const char* medium, Inputs inputs,
                             double result) {
    if (__builtin_expect(isNoValueMarker(result), false) && !markerIsAValue(functionName, inputs, result))
        return noValueSaid(route, functionName, medium, result);
    return result;
}

// Runs op(o, model) for a call: the sentinel when a state of the call was
// refused (it said why), else op's result.
template <class Op>
inline double runRefusable(GasCache* o, GasModel* model, Op& op, double sentinel) {
    o->stateRefused = false;
    const double result = op(o, model);
    return __builtin_expect(o->stateRefused, false) ? sentinel : result;
}

// Runs op(object, model) on the default object of the medium's model under
// lock_gas; -1 for refused inputs, without a model or default object, for a
// component count that does not fit, or for a result that is not a finite
// number.
template <class Op>
double onGasDefaultObject(const char* functionName, const char* mediumName, const double* xi, int nc,
                          int condensingIndex, Inputs inputs, Op&& op) {
    // Messages take the medium's debug mask; those of the model table name
    // this function.
    CallScope call(functionName, mediumName);
    return guardedCall(functionName, kGasNoResult, [&]() -> double {
        const bool checked = !insideInternalCall();
        if (checked && !gasNameCallPossible(functionName, inputs, xi, nc)) return kGasNoResult;
        CallbackFunctions callbacks;
        resetCallbackFunctions(&callbacks);
        GasModel* model = nameBasedGasModel(mediumName, xi, nc, condensingIndex, &callbacks);
        if (!model || !model->defaultCache) return kGasNoResult;
        call.use(&model->mediumMask);
        if (!gasComponentCountUsable(functionName, mediumName, model, nc, &callbacks, -2)) return kGasNoResult;
        // A composition fixed by nc = 1 holds the model's fractions.
        if (checked && nc == 1 && xi && !compositionPossible(globalRoute(), functionName, {xi, model->nc - 1}))
            return kGasNoResult;
        std::lock_guard<LibraryMutex> guard(lock_gas);
        GasCache* const o = model->defaultCache;
        if (!checked) return runRefusable(o, model, op, kGasNoResult);
        const unsigned messagesBefore = messagesSent;
        const double result = asOutermostInternalCall([&] { return runRefusable(o, model, op, kGasNoResult); });
        // A call that its model refused (the sentinel, after saying why) has
        // said its one thing: no range note.
        if (result == kGasNoResult && messagesSent != messagesBefore && callReportsFailure()) return kGasNoResult;
        noteGasRange(functionName, model->defaultCache, model, inputs);
        if (!resultPossible(routeOf(model->defaultCache), functionName, result)) return kGasNoResult;
        // A marker that the call gave without saying why (a range warning is
        // no reason) says so.
        return gasNoValueSaid(routeOf(model->defaultCache), functionName, mediumName, inputs, result);
    });
}

// Runs op(object, model) on an external object (no lock: an object belongs to
// one caller); -1 for a null object, refused inputs or a result that is not a
// finite number. A checked call that passed its checks tells through a
// non-null checkedWithinRange whether its temperature inputs lay within the
// model's range (internal and refused calls leave it alone).
template <class Op>
double onGasObject(const char* functionName, void* object, Inputs inputs, const double* xi, Op&& op,
                   double sentinel = kGasNoResult, GasVector kind = GasVector::Mixture,
                   bool* checkedWithinRange = nullptr) {
    if (!object) return sentinel;
    return guardedCall(functionName, sentinel, [&]() -> double {
        auto* o = static_cast<GasCache*>(object);
        if (!o->model) return sentinel;
        CallScope call(functionName, &o->model->mediumMask, &o->callbacks, o->mediumPointerID);
        if (insideInternalCall()) return runRefusable(o, o->model, op, sentinel);
        if (!gasObjectCallPossible(functionName, o, inputs, xi, kind)) return sentinel;
        const unsigned messagesBefore = messagesSent;
        const double result = asOutermostInternalCall([&] { return runRefusable(o, o->model, op, sentinel); });
        // A call that its model refused (the sentinel, after saying why) has
        // said its one thing: no range note.
        if (result == sentinel && messagesSent != messagesBefore && callReportsFailure()) return sentinel;
        const bool within = noteGasRange(functionName, o, o->model, inputs);
        if (checkedWithinRange) *checkedWithinRange = within;
        if (!resultPossible(routeOf(o), functionName, result)) return sentinel;
        // A marker that the call gave without saying why (a range warning is
        // no reason) says so.
        return gasNoValueSaid(routeOf(o), functionName, nullptr, inputs, result);
    });
}

// A state member on an object (two doubles a and b, the composition vector,
// a result read from the state) remembers its last answer: the object keeps
// its last call that passed every check, lay within the range (so it warned
// of nothing) and found its state cached (the stamp did not move). The same
// member with the same bits of both doubles and the same composition
// (pointer, and the values the object holds) on an object whose state has
// not changed since would take the same path again, so the exported function
// answers it first, before any check (gasAnsweredBefore). Refused calls,
// calls beyond the range, internal calls and calls that computed never become
// the kept call.
VEDUR_CHECK_INLINE bool gasAnsweredBefore(const char* functionName, void* object, double a, double b,
                                          const double* xi, double* result) {
    if (!object) return false;
    const auto* o = static_cast<const GasCache*>(object);
    const GasAnsweredCall& last = o->lastAnswered;
    // The object holds the composition of the kept call (with nc < 2 or a
    // null vector not the caller's, and then not read).
    if (last.function == functionName && last.stamp == o->stateStamp && last.a == doubleBits(a) &&
        last.b == doubleBits(b) && last.xi == xi && (o->nc < 2 || !xi || Gb_inputsAreEqual_xi(xi, o->xi, o->nc))) {
        *result = last.result;
        return true;
    }
    return false;
}
// The call of such a member: onGasObject, and a checked call that passed,
// lay within the range, gave its computed value and found its state cached
// becomes the kept call. The exported function calls it through an
// out-of-line lambda that holds the input list (so that a repeated call needs
// no frame, while the kinds and names of the inputs stay constants here and
// the checks and range tests fold to a few compares).
template <class Op>
VEDUR_CHECK_INLINE double onGasObjectState(const char* functionName, void* object, Inputs inputs,
                                           const double* xi, Op&& op) {
    GasCache* o = nullptr;
    uint32_t stamp = 0;
    double computed = 0;
    bool checkedWithinRange = false;
    const double result = onGasObject(
        functionName, object, inputs, xi,
        [&](GasCache* c, GasModel* m) {
            o = c;
            stamp = c->stateStamp;
            return computed = op(c, m);
        },
        kGasNoResult, GasVector::Mixture, &checkedWithinRange);
    // (A refused or non-finite result is the sentinel, never the computed
    // value; a marker of no value said so, and says so again.)
    if (checkedWithinRange && doubleBits(result) == doubleBits(computed) && o->stateStamp == stamp &&
        !isNoValueMarker(result))
        o->lastAnswered = {functionName, doubleBits(inputs.begin()[0].value), doubleBits(inputs.begin()[1].value),
                           xi, stamp, result};
    return result;
}

// Writes value to a non-null output.
inline void putGasOutput(double* out, double value) {
    if (out) *out = value;
}

// Block function with outputs on an object: a null object writes the
// sentinel to the outputs when nullWrites is set; refused inputs write it to
// every non-null output; body(object, model) runs only on an object with a
// model, and an output it leaves not finite gets the sentinel after one
// message. A block with vector outputs hands a writer of its vectors,
// vectors(object, model, value), that puts the sentinel into every entry
// its model has whenever the block is refused (a null object leaves them
// untouched).
template <class Body, class Vectors>
void onGasObjectBlockWithVectors(const char* functionName, void* object, std::initializer_list<double*> outputs,
                                 Vectors&& vectors, double sentinel, Inputs inputs, const double* xi, Body&& body,
                                 bool nullWrites = true, GasVector kind = GasVector::Mixture) {
    if (!object) {
        if (nullWrites)
            for (double* out : outputs) putGasOutput(out, sentinel);
        return;
    }
    guardedCall(functionName, [&] {
        auto* o = static_cast<GasCache*>(object);
        if (!o->model) return;
        CallScope call(functionName, &o->model->mediumMask, &o->callbacks, o->mediumPointerID);
        auto refuse = [&] {
            for (double* out : outputs) putGasOutput(out, sentinel);
            vectors(o, o->model, sentinel);
        };
        auto refused = [&] {
            if (!o->stateRefused) return false;
            refuse();
            return true;
        };
        if (insideInternalCall()) {
            o->stateRefused = false;
            body(o, o->model);
            refused();
            return;
        }
        if (!gasObjectCallPossible(functionName, o, inputs, xi, kind)) {
            refuse();
            return;
        }
        o->stateRefused = false;
        asOutermostInternalCall([&] { body(o, o->model); });
        if (refused()) return;
        // An output that is not a finite number refuses the block: one
        // message and the sentinel in every output.
        bool finite = true;
        for (double* out : outputs)
            if (out && !std::isfinite(*out)) finite = false;
        if (!finite) {
            resultPossible(routeOf(o), functionName, std::nan(""));
            refuse();
            return;
        }
        noteGasRange(functionName, o, o->model, inputs);
    });
}

template <class Body>
void onGasObjectBlock(const char* functionName, void* object, std::initializer_list<double*> outputs,
                      double sentinel, Inputs inputs, const double* xi, Body&& body, bool nullWrites = true,
                      GasVector kind = GasVector::Mixture) {
    onGasObjectBlockWithVectors(
        functionName, object, outputs, [](GasCache*, GasModel*, double) {}, sentinel, inputs, xi,
        std::forward<Body>(body), nullWrites, kind);
}

// Turns on the transport properties of an object; when they were off, the
// cached state is lowered so that the next state computes them.
void switchOnGasTransport(GasCache* object);
// Turns on the derivative fields of an object; when they were off, nothing
// cached stays valid, so the next state computes them.
void switchOnGasDerivatives(GasCache* object);

}  // namespace Vedur

// The saturation members of a state: refused without a condensing
// component; a humidity ratio that saturation does not bound (p not above
// the saturation pressure) is 1e20, as the (p, T, xi_dg) forms give it.
template <>
inline double gasStateField<&GasCache::xi_s>(const char* fn, GasCache* o, const GasModel* m) {
    return Vedur::condensingResult(fn, o, m, o->xi_s, "saturation mass fraction");
}
template <>
inline double gasStateField<&GasCache::humRatio_s>(const char* fn, GasCache* o, const GasModel* m) {
    return Vedur::condensingResult(fn, o, m, o->humRatio_s < 1e20 ? o->humRatio_s : 1e20, "saturation humidity ratio");
}
