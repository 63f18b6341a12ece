// Common steps of the exported gas functions: the lock of the name-based
// calls, the model of a name-based call, the checks of component counts and
// indices, and the brackets of name-based and object calls.
#pragma once

#include <cmath>
#include <initializer_list>
#include <mutex>

#include "base/InputCheck.h"
#include "framework/Export.h"
#include "framework/LibraryLock.h"
#include "framework/InputCompare.h"
#include "gas/GasModel.h"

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
// is clamped to the range end): a warning once per object (the default object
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
        if (!checked) return op(model->defaultCache, model);
        const unsigned messagesBefore = messagesSent;
        const double result = asOutermostInternalCall([&] { return op(model->defaultCache, model); });
        // A call that its model refused (the sentinel, after saying why) has
        // said its one thing: no range note.
        if (result == kGasNoResult && messagesSent != messagesBefore && callReportsFailure()) return kGasNoResult;
        noteGasRange(functionName, model->defaultCache, model, inputs);
        if (!resultPossible(routeOf(model->defaultCache), functionName, result)) return kGasNoResult;
        // A marker that the call gave without saying why (a range warning is
        // no reason) says so.
        return noValueSaid(routeOf(model->defaultCache), functionName, mediumName, result);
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
        if (insideInternalCall()) return op(o, o->model);
        if (!gasObjectCallPossible(functionName, o, inputs, xi, kind)) return sentinel;
        const unsigned messagesBefore = messagesSent;
        const double result = asOutermostInternalCall([&] { return op(o, o->model); });
        // A call that its model refused (the sentinel, after saying why) has
        // said its one thing: no range note.
        if (result == sentinel && messagesSent != messagesBefore && callReportsFailure()) return sentinel;
        const bool within = noteGasRange(functionName, o, o->model, inputs);
        if (checkedWithinRange) *checkedWithinRange = within;
        if (!resultPossible(routeOf(o), functionName, result)) return sentinel;
        // A marker that the call gave without saying why (a range warning is
        // no reason) says so.
        return noValueSaid(routeOf(o), functionName, nullptr, result);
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
// message.
template <class Body>
void onGasObjectBlock(const char* functionName, void* object, std::initializer_list<double*> outputs,
                      double sentinel, Inputs inputs, const double* xi, Body&& body, bool nullWrites = true,
                      GasVector kind = GasVector::Mixture) {
    if (!object) {
        if (nullWrites)
            for (double* out : outputs) putGasOutput(out, sentinel);
        return;
    }
    guardedCall(functionName, [&] {
        auto* o = static_cast<GasCache*>(object);
        if (!o->model) return;
        CallScope call(functionName, &o->model->mediumMask, &o->callbacks, o->mediumPointerID);
        if (insideInternalCall()) return body(o, o->model);
        if (!gasObjectCallPossible(functionName, o, inputs, xi, kind)) {
            for (double* out : outputs) putGasOutput(out, sentinel);
            return;
        }
        asOutermostInternalCall([&] { body(o, o->model); });
        noteGasRange(functionName, o, o->model, inputs);
        bool finite = true;
        for (double* out : outputs)
            if (out && !std::isfinite(*out)) finite = false, *out = sentinel;
        if (!finite) resultPossible(routeOf(o), functionName, std::nan(""));
    });
}

// Turns on the transport properties of an object; when they were off, the
// cached state is lowered so that the next state computes them.
void switchOnGasTransport(GasCache* object);
// Turns on the derivative fields of an object; when they were off, nothing
// cached stays valid, so the next state computes them.
void switchOnGasDerivatives(GasCache* object);

}  // namespace Vedur
