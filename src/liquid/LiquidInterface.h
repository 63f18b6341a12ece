// Common steps of the exported liquid functions: the name-based bracket
// (model table request, input and composition checks, lock_liq around the
// state set and read on the model's default object) and the object bracket.
#pragma once

#include <cmath>
#include <initializer_list>

#include "base/InputCheck.h"
#include "framework/Export.h"
#include "framework/InputCompare.h"
#include "framework/LibraryLock.h"
#include "framework/ModelTable.h"
#include "liquid/LiquidModel.h"

namespace Vedur {

// The lock of the name-based liquid functions and of object creation. Messages
// raised under it are delivered after its release.
extern LibraryMutex lock_liq;

// Flags of the model requests of the name-based functions, the medium check
// and the information function (separate model instances of one medium).
constexpr int kLiquidNameBasedFlags = 1;
constexpr int kLiquidValidityFlags = 5;
constexpr int kLiquidInformationFlags = 7;

// Sentinel of every result when there is no model or object, or the input is
// refused.
constexpr double kLiquidNoResult = -1.0;

// Live external objects: the medium name and component count they were
// created with (for messages). Guarded by lock_liq.
void registerLiquidObject(LiquidBasePropertyCache* object, const char* mediumName, int nc);
// Forgets the object; false when it is not a live object of this library.
bool unregisterLiquidObject(LiquidBasePropertyCache* object);

// Largest component count a call may give.
constexpr int kMaxLiquidComponents = 128;

inline MessageRoute routeOf(const LiquidBasePropertyCache* o) { return {&o->callbacks, o->mediumPointerID}; }

// The message of a variable composition called without xi; false.
bool refuseMissingLiquidComposition(const char* functionName, const LiquidBasePropertyCache* object);

// False after one message when the model admits a range of concentrations
// only and xi's is outside it (checked before anything is computed: the
// state stays as it was).
bool liquidConcentrationAdmissible(const char* functionName, const LiquidModel* model, const double* xi,
                                   MessageRoute route);

// Number of components of a liquid medium name (its "|" and ";" count plus
// one).
int liquidNameComponents(const char* name);

// Whether an object's concentration comes with each call from a range of
// admissible ones (a brine of variable concentration): its range, read
// without a state, is then the medium's over all of them (the model's),
// not that of whichever concentration came last.
inline bool liquidConcentrationVaries(const LiquidBasePropertyCache* o) {
    return o->model && o->model->concentrationAdmissible && !o->fixedMixingRatio;
}

// Checks the inputs of a call on an external object: false after one message
// when a double is impossible, or when a variable composition gets no xi or
// impossible fractions (a fixed mixing ratio ignores the caller's fractions).
// A given xi of a fixed composition is checked as a name-based call checks
// it (its fractions are not read, but impossible ones are refused all the
// same); a variable one's concentration must be within the model's
// admissible range (concentration mixtures).
VEDUR_CHECK_INLINE bool liquidObjectInputsUsable(const char* functionName, const LiquidBasePropertyCache* object,
                                                 const double* xi, Inputs inputs) {
    const MessageRoute route = routeOf(object);
    if (!inputsPossible(route, functionName, inputs)) return false;
    if (object->fixedMixingRatio || object->model->nc < 2)
        return !xi || object->givenFractions < 1 ||
               compositionPossible(route, functionName, {xi, object->givenFractions});
    if (!xi) return refuseMissingLiquidComposition(functionName, object);
    return compositionPossible(route, functionName, {xi, object->model->nc - 1}) &&
           (!object->model->concentrationAdmissible ||
            liquidConcentrationAdmissible(functionName, object->model, xi, route));
}

// Checks the inputs of a name-based call before the model is asked: false
// after one message when a double, nc or a given fraction is impossible.
// (The doubles are tested in line, nc and xi out of line.)
bool liquidNameCountPossible(const char* functionName, const char* mediumName, const double* xi, int nc,
                             MessageRoute route);
VEDUR_CHECK_INLINE bool liquidNameCallPossible(const char* functionName, const char* mediumName, Inputs inputs,
                                               const double* xi, int nc, MessageRoute route = globalRoute()) {
    return inputsPossible(route, functionName, inputs) &&
           liquidNameCountPossible(functionName, mediumName, xi, nc, route);
}

// False after one message when nc is neither 1 nor the model's count.
bool liquidCountFitsModel(const char* functionName, const char* mediumName, const LiquidModel* model, int nc,
                          const CallbackFunctions* callbacks);

// The report of a result that is not a finite number, through the object's
// callbacks: an object left without a state (its inputs give no possible
// state) says so and is set back to a fresh object's state, so that nothing
// of the refused call stays behind; -1.
VEDUR_CHECK_COLD double refuseLiquidResult(const char* functionName, LiquidBasePropertyCache* object,
                                           double result);
// A field of a liquid object as the result of a function.
using LiquidField = double LiquidBasePropertyCache::*;

// Whether a field's value needs a look before it is returned: the pressure
// of a state from T or h (a liquid has none), and the transport properties
// (an object that does not compute them, or a component without the datum).
constexpr bool liquidFieldReviewed(LiquidField field) {
    return field == &LiquidBasePropertyCache::p || field == &LiquidBasePropertyCache::eta ||
           field == &LiquidBasePropertyCache::lambda || field == &LiquidBasePropertyCache::Pr ||
           field == &LiquidBasePropertyCache::nu;
}
// -1 for a reviewed field that is no value, with one message saying why and
// what would give one: the pressure, transport properties an object does
// not compute (the flag that turns them on), a viscosity or conductivity a
// component has no data for. The value otherwise.
// mediumName: the name of a name-based call (objects: the one they were
// created with).
double reviewLiquidField(const char* functionName, LiquidBasePropertyCache* object, LiquidField field, double value,
                         const char* mediumName);

// A checked call's result, or -1 after one message when it is not a finite
// number or the inputs gave no state (T NaN: a pressure or other value kept
// from before is no result of these inputs).
inline double liquidResult(const char* functionName, LiquidBasePropertyCache* object, double result) {
    return __builtin_expect(std::isfinite(result) & !std::isnan(object->T), true)
               ? result
               : refuseLiquidResult(functionName, object, result);
}
// The same for a result that is the field Field of the object (null: none
// in particular); a reviewed field is looked at first (decided when
// compiled, so the other fields pay nothing).
template <LiquidField Field>
inline double liquidResult(const char* functionName, LiquidBasePropertyCache* object, double result,
                           const char* mediumName) {
    if constexpr (Field != nullptr && liquidFieldReviewed(Field))
        if (!std::isnan(object->T)) return reviewLiquidField(functionName, object, Field, result, mediumName);
    return liquidResult(functionName, object, result);
}
// False after one message for a result that is not a finite number; the
// library's own calls are not checked.
inline bool liquidResultPossible(const char* functionName, LiquidBasePropertyCache* object, double result) {
    return insideInternalCall() || std::isfinite(result) || (refuseLiquidResult(functionName, object, result), false);
}

// Checks the composition of a name-based call on the default object, under
// lock_liq: false after one message when a variable composition gets no xi or
// fewer components than the model has; a default object whose composition was
// fixed at its first use keeps it, and different fractions are reported once
// per model.
bool liquidDefaultCompositionUsable(const char* functionName, const char* mediumName, LiquidModel* model,
                                    const double* xi, int nc, const CallbackFunctions* callbacks);

// The model of the name-based functions (flags 1) for a medium name: from a
// small per-thread memory of the last names while the model table has not
// been freed since, else from the model table. A checked call's nc and
// fractions are tested first (liquidNameCountPossible, with the name's
// component count from that memory): null after one message.
LiquidModel* nameBasedLiquidModel(const char* functionName, const char* mediumName, const double* xi, int nc,
                                  bool checked, const CallbackFunctions* callbacks);

// Runs op(object, model) on the default object of the medium's model under
// lock_liq; -1 without a model or default object, or when the inputs are
// refused.
template <LiquidField Field = nullptr, class Op>
double onLiquidDefaultObject(const char* functionName, const char* mediumName, const double* xi, int nc,
                             Inputs inputs, Op&& op) {
    // Messages take the medium's debug mask; those of the model table name
    // this function.
    CallScope call(functionName, mediumName);
    return guardedCall(functionName, kLiquidNoResult, [&]() -> double {
        const bool checked = !insideInternalCall();
        if (checked && !inputsPossible(globalRoute(), functionName, inputs)) return kLiquidNoResult;
        CallbackFunctions callbacks;
        resetCallbackFunctions(&callbacks);
        LiquidModel* model = nameBasedLiquidModel(functionName, mediumName, xi, nc, checked, &callbacks);
        if (!model || !model->defaultObject) return kLiquidNoResult;
        call.use(&model->mediumMask);
        if (checked && !liquidCountFitsModel(functionName, mediumName, model, nc, &callbacks)) return kLiquidNoResult;
        std::lock_guard<LibraryMutex> guard(lock_liq);
        if (!liquidDefaultCompositionUsable(functionName, mediumName, model, xi, nc, &callbacks))
            return kLiquidNoResult;
        if (!checked) return op(model->defaultObject, model);
        const double result = asOutermostInternalCall([&] { return op(model->defaultObject, model); });
        // (A marker given without saying why says so.)
        return noValueSaid(routeOf(model->defaultObject), functionName, mediumName,
                           liquidResult<Field>(functionName, model->defaultObject, result, mediumName));
    });
}

// The object of an exported call with its model, or null (no object, no
// model, or inputs refused after a message).
inline LiquidBasePropertyCache* usableLiquidObject(const char* functionName, void* object, const double* xi,
                                                   Inputs inputs) {
    auto* o = static_cast<LiquidBasePropertyCache*>(object);
    if (!o || !o->model) return nullptr;
    return insideInternalCall() || liquidObjectInputsUsable(functionName, o, xi, inputs) ? o : nullptr;
}

// Whether a call on object o with input value (of the field cached, T or
// h; input 'T' or 'h') and fractions xi repeats the input the state o holds
// was computed from (a T state's h is not its input): the state's
// setter would keep it (same input, same composition), and the entry's
// checks passed for that input and composition before, so the call can
// answer from the state without them. (Fractions are compared only for a
// variable composition, where they must be given.)
inline bool liquidInputRepeated(const LiquidBasePropertyCache* o, double value,
                                double LiquidBasePropertyCache::*cached, unsigned char input, const double* xi) {
    // (Fractions given to a fixed composition are not read, but checked: one
    // plainly within [0, 1] needs no check; others take the full path.)
    return o && value == o->*cached && value > LIQUID_UNSET && o->stateInput == input && o->model &&
           !std::isnan(o->T) &&
           (o->fixedMixingRatio || o->model->nc < 2
                ? !xi || o->givenFractions < 1 || (o->givenFractions == 1 && xi[0] >= 0 && xi[0] <= 1)
                : xi && Gb_inputsAreEqual_xi(xi, o->xi, o->nc));
}

// Runs op(object, model) on an external object (no lock: an object belongs to
// one caller); -1 when usableLiquidObject refuses.
template <LiquidField Field = nullptr, class Op>
double onLiquidObject(const char* functionName, void* object, const double* xi, Inputs inputs, Op&& op) {
    if (!object) return kLiquidNoResult;
    return guardedCall(functionName, kLiquidNoResult, [&]() -> double {
        auto* o = static_cast<LiquidBasePropertyCache*>(object);
        if (!o->model) return kLiquidNoResult;
        CallScope call(functionName, &o->model->mediumMask, &o->callbacks, o->mediumPointerID);
        if (insideInternalCall()) return op(o, o->model);
        if (!liquidObjectInputsUsable(functionName, o, xi, inputs)) return kLiquidNoResult;
        const double result = asOutermostInternalCall([&] { return op(o, o->model); });
        // (A marker given without saying why says so.)
        return noValueSaid(routeOf(o), functionName, nullptr, liquidResult<Field>(functionName, o, result, nullptr));
    });
}

// Mode switches of the block functions. Transport: from now on every state
// also computes the transport properties (the cached T is dropped so the
// next Txi state is computed anew). Derivatives: likewise for the derivative
// fields; the cached T (byInput 'T') or h ('h') is dropped.
void switchOnLiquidTransport(LiquidBasePropertyCache* object);
void switchOnLiquidDerivatives(LiquidBasePropertyCache* object, char byInput);

}  // namespace Vedur
