// Common steps of the exported gas functions: the lock of the name-based
// calls, the model of a name-based call, the checks of component counts and
// indices, and the brackets of name-based and object calls.
#pragma once

#include <initializer_list>
#include <mutex>

#include "framework/Export.h"
#include "framework/LibraryLock.h"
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

// Live external objects (guarded by lock_gas).
void registerGasObject(GasCache* object);
// Forgets the object; false when it is not a live object of this library.
bool unregisterGasObject(GasCache* object);

// True when the caller's component count fits the model: 1 (a fixed
// composition) or the model's count; otherwise one message and false.
bool gasComponentCountUsable(const char* functionName, const char* mediumName, const GasModel* model, int nc,
                             const CallbackFunctions* callbacks, int mediumPointerID);

// True when n is a component index below `count`; otherwise one message
// through the object's callbacks and false.
bool gasIndexUsable(const char* functionName, const GasCache* object, int n, int count);

// The model of the name-based functions for a medium name, nc and condensing
// index: from a small per-thread memory of the last requests while the model
// table has not been freed since, else from the model table.
GasModel* nameBasedGasModel(const char* mediumName, const double* xi, int nc, int condensingIndex,
                            const CallbackFunctions* callbacks);

// Runs op(object, model) on the default object of the medium's model under
// lock_gas; -1 without a model or default object, or for a component count
// that does not fit.
template <class Op>
double onGasDefaultObject(const char* functionName, const char* mediumName, const double* xi, int nc,
                          int condensingIndex, Op&& op) {
    return guardedCall(functionName, kGasNoResult, [&]() -> double {
        CallbackFunctions callbacks;
        resetCallbackFunctions(&callbacks);
        GasModel* model = nameBasedGasModel(mediumName, xi, nc, condensingIndex, &callbacks);
        if (!model || !model->defaultCache) return kGasNoResult;
        if (!gasComponentCountUsable(functionName, mediumName, model, nc, &callbacks, -2)) return kGasNoResult;
        std::lock_guard<LibraryMutex> guard(lock_gas);
        return op(model->defaultCache, model);
    });
}

// Runs op(object, model) on an external object (no lock: an object belongs to
// one caller); -1 for a null object.
template <class Op>
double onGasObject(const char* functionName, void* object, Op&& op) {
    if (!object) return kGasNoResult;
    return guardedCall(functionName, kGasNoResult, [&]() -> double {
        auto* o = static_cast<GasCache*>(object);
        return o->model ? op(o, o->model) : kGasNoResult;
    });
}

// Writes value to a non-null output.
inline void putGasOutput(double* out, double value) {
    if (out) *out = value;
}

// Block function with outputs on an object: writes the sentinel to every
// non-null output for a null object; runs body(object, model) only on an
// object with a model.
template <class Body>
void onGasObjectBlock(const char* functionName, void* object, std::initializer_list<double*> sentinelOutputs,
                      double sentinel, Body&& body) {
    if (!object) {
        for (double* out : sentinelOutputs) putGasOutput(out, sentinel);
        return;
    }
    guardedCall(functionName, [&] {
        auto* o = static_cast<GasCache*>(object);
        if (o->model) body(o, o->model);
    });
}

// Turns on the transport properties of an object; when they were off, the
// cached state is lowered so that the next state computes them.
void switchOnGasTransport(GasCache* object);
// Turns on the derivative fields of an object; when they were off, nothing
// cached stays valid, so the next state computes them.
void switchOnGasDerivatives(GasCache* object);

}  // namespace Vedur
