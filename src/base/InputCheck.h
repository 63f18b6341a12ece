// The entry check of the exported functions: every family hands the inputs
// of a call, each with its kind, to these tests before it builds, looks up or
// changes anything with them. An impossible input gets one message naming
// the function, the argument and its value, and the family's sentinel.
#pragma once

#include <atomic>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "base/Messages.h"

// The entry checks are always inlined into the exported function: the kinds
// of its inputs are constants there, and the tests fold to a few compares.
#define VEDUR_CHECK_INLINE __attribute__((always_inline)) inline

namespace Vedur {

// Depth of the library's own calls into its exported functions on this
// thread (a plain initial-exec thread variable: one load, no wrapper call,
// on every exported call).
extern __thread int internalCallDepth __attribute__((tls_model("initial-exec")));
inline bool insideInternalCall() { return internalCallDepth != 0; }

// What a double input may be.
enum class InputKind : unsigned char {
    Positive,     // temperature, pressure, density, specific volume: finite, above 0
    Finite,       // specific enthalpy, entropy, rates, targets: any finite number
    UnitRange,    // vapour quality, a single mass fraction: finite, within [0, 1]
    Percent,      // relative humidity in per cent: finite, within [0, 100]
    NonNegative,  // humidity ratio, kA: finite, not below 0
};

struct Input {
    const char* name;
    double value;
    InputKind kind;
};

// Shorthands of the kinds, by the quantity an argument holds.
inline Input positiveInput(const char* name, double v) { return {name, v, InputKind::Positive}; }
inline Input finiteInput(const char* name, double v) { return {name, v, InputKind::Finite}; }
inline Input unitRangeInput(const char* name, double v) { return {name, v, InputKind::UnitRange}; }
inline Input percentInput(const char* name, double v) { return {name, v, InputKind::Percent}; }
inline Input nonNegativeInput(const char* name, double v) { return {name, v, InputKind::NonNegative}; }

// The bits of a double as an unsigned integer: a positive finite number is
// 1 .. the bits of the largest double, a finite number has its exponent bits
// not all set. One subtraction or mask and one compare each, without a
// floating-point compare (NaN, inf, 0, -0 and every negative fail).
VEDUR_CHECK_INLINE unsigned long long doubleBits(double v) {
    unsigned long long bits;
    __builtin_memcpy(&bits, &v, sizeof bits);
    return bits;
}
constexpr unsigned long long kInfinityBits = 0x7ff0000000000000ULL;

VEDUR_CHECK_INLINE bool inputPossible(const Input& in) {
    const double v = in.value;
    switch (in.kind) {
    case InputKind::Positive: return doubleBits(v) - 1 < kInfinityBits - 1;
    case InputKind::Finite: return (doubleBits(v) & ~(1ULL << 63)) < kInfinityBits;
    case InputKind::UnitRange: return v >= 0 && v <= 1;
    case InputKind::Percent: return v >= 0 && v <= 100;
    case InputKind::NonNegative: return v >= 0 && v <= std::numeric_limits<double>::max();
    }
    return false;
}

using Inputs = std::initializer_list<Input>;

// A composition argument: `count` mass fractions (the first nc-1 of a medium,
// or the dry-gas fractions of a humid gas). A null vector with count > 0 is a
// missing composition.
struct Composition {
    const double* xi;
    int count;
    const char* name = "xi";
};

// Sum of several fractions above this counts as above 1.
constexpr double kFractionSumTolerance = 1e-10;

// Where a refusal is reported: the callbacks and medium pointer id of an
// object, or of a name-based call (all-null callbacks, id -2).
struct MessageRoute {
    const CallbackFunctions* callbacks;
    int mediumPointerID;
};
inline MessageRoute globalRoute() { return {nullptr, -2}; }

// The reports of the tests below: out of line and cold, with scalar
// arguments, so that the tests stay a few compares on the path of possible
// input and nothing of a call is kept in memory for them. Each returns
// false; the tests below return false themselves after the report, so that
// no input has to outlive the report's call.
#define VEDUR_CHECK_COLD __attribute__((cold, noinline))
VEDUR_CHECK_COLD bool refuseInput(MessageRoute route, const char* functionName, const char* name, double value,
                                  InputKind kind);
VEDUR_CHECK_COLD bool refuseComposition(MessageRoute route, const char* functionName, const double* xi, int count,
                                        const char* name);
VEDUR_CHECK_COLD bool refuseComponentCount(MessageRoute route, const char* functionName, int nc, int maxComponents,
                                           const char* what);
VEDUR_CHECK_COLD bool refuseComponentIndex(MessageRoute route, const char* functionName, int n, int count,
                                           const char* what);
VEDUR_CHECK_COLD bool refuseResult(MessageRoute route, const char* functionName, double result);

// Each test below returns true when the inputs are possible; otherwise it
// sends one message (level 1) through the route and returns false.
// (The inputs are tested together without a branch each, unrolled so that
// the kinds fold; the first impossible one is looked for on refusal only, out
// of line.)
VEDUR_CHECK_INLINE bool inputsPossible(MessageRoute route, const char* functionName, Inputs inputs) {
    bool possible = true;
#pragma GCC unroll 8
    for (const Input& in : inputs) possible &= inputPossible(in);
    if (__builtin_expect(possible, true)) return true;
    // The first impossible input, picked without leaving the loop, so that
    // it unrolls like the test above and its entries stay constants and
    // registers (a list read after the test would be kept in memory).
    Input first{nullptr, 0, InputKind::Finite};
    bool found = false;
#pragma GCC unroll 8
    for (const Input& in : inputs)
        if (!found && !inputPossible(in)) first = in, found = true;
    refuseInput(route, functionName, first.name, first.value, first.kind);
    return false;
}
VEDUR_CHECK_INLINE bool compositionPossible(MessageRoute route, const char* functionName,
                                            const Composition& composition) {
    const int count = composition.count;
    if (count <= 0) return true;
    const double* xi = composition.xi;
    bool possible;
    if (__builtin_expect(count == 1, true)) {
        // A single fraction (a binary medium, the common case): within [0, 1].
        possible = xi && xi[0] >= 0 && xi[0] <= 1;
    } else {
        // Every fraction not below 0 and their sum not above 1 (which
        // bounds each fraction too).
        possible = xi != nullptr;
        if (possible) {
            double sum = 0;
            for (int i = 0; i < count; ++i) {
                possible &= xi[i] >= 0;
                sum += xi[i];
            }
            possible &= sum <= 1 + kFractionSumTolerance;
        }
    }
    if (__builtin_expect(possible, true)) return true;
    refuseComposition(route, functionName, xi, count, composition.name);
    return false;
}
// nc of a call: 1 to maxComponents (the registry's limit before a medium is
// known, or the medium's count once it is).
inline bool componentCountPossible(MessageRoute route, const char* functionName, int nc, int maxComponents,
                                   const char* what = "nc") {
    if (__builtin_expect(nc >= 1 && nc <= maxComponents, true)) return true;
    refuseComponentCount(route, functionName, nc, maxComponents, what);
    return false;
}
// Component index n within 0 .. count-1.
inline bool componentIndexPossible(MessageRoute route, const char* functionName, int n, int count,
                                   const char* what = "n") {
    if (__builtin_expect(n >= 0 && n < count, true)) return true;
    refuseComponentIndex(route, functionName, n, count, what);
    return false;
}
// A result that is not a finite number is refused in the same way.
inline bool resultPossible(MessageRoute route, const char* functionName, double result) {
    if (__builtin_expect(std::isfinite(result), true)) return true;
    refuseResult(route, functionName, result);
    return false;
}
// Names the inputs of the current call for its message (see
// Vedur::describeCallInputs): "p = 100000, h = 420000, xi = {0.5}".
VEDUR_CHECK_COLD void describeCallInputs(Inputs inputs, const Composition& composition = {nullptr, 0});
// The same from a bracket whose inputs stay constants and registers: they
// are handed on as single values (at most four), so that no list of them is
// kept in memory on the path of every call.
VEDUR_CHECK_COLD void describeCallInputValues(const char* n0, double v0, const char* n1, double v1, const char* n2,
                                              double v2, const char* n3, double v3, const double* xi, int count);
VEDUR_CHECK_INLINE void describeCallInputsInLine(Inputs inputs, const double* xi, int count) {
    const char* n[4] = {nullptr, nullptr, nullptr, nullptr};
    double v[4] = {0, 0, 0, 0};
    int k = 0;
#pragma GCC unroll 8
    for (const Input& in : inputs)
        if (k < 4) n[k] = in.name, v[k] = in.value, ++k;
    describeCallInputValues(n[0], v[0], n[1], v[1], n[2], v[2], n[3], v[3], xi, count);
}

// A marker of "no value" as a result: -1 (the medium cannot provide the
// value), -1e300 (not computed), +-1e20 and 1e300 (a value out of reach),
// 1e-20 (a property the model has not got).
VEDUR_CHECK_INLINE bool isNoValueMarker(double r) {
    return (r == -1.0) | (r == -1e300) | (r == 1e300) | (r == 1e20) | (r == -1e20) | (r == 1e-20);
}
// The one error of a call whose result is such a marker: "The medium <medium>
// gives no value here: the result is <marker> (<what it means>)." (medium may
// be null).
VEDUR_CHECK_COLD void reportNoValue(MessageRoute route, const char* functionName, const char* medium, double result);
// A checked call's result: a marker of a call that has not said why it gives
// no value (a range warning is no reason) gets that error; the result is
// returned as it is.
VEDUR_CHECK_INLINE double noValueSaid(MessageRoute route, const char* functionName, const char* medium, double result) {
    if (__builtin_expect(isNoValueMarker(result), false) && !callReportsFailure())
        reportNoValue(route, functionName, medium, result);
    return result;
}

// A property that the object (or the calls by name) computes without: the
// transport properties (flag 1 of an object's flags) or the surface tension
// (flag 4). The refusal names what gives the value: the flag to set, or the
// option of the medium name to leave out.
constexpr int kTransportFlag = 1;
constexpr int kSurfaceTensionFlag = 4;
enum class SwitchedOff {
    objectFlags,   // the object was created without the flag
    objectOption,  // the medium name's option turns it off for the object
    byOption,      // the medium name's option turns it off for calls by name
};
// "The medium <medium> gives no <quantity> here: ..." with the remedy; option
// is the option word that turns it off (for the two option cases).
VEDUR_CHECK_COLD void reportPropertySwitchedOff(MessageRoute route, const char* functionName, const char* medium,
                                                const char* quantity, int flag, SwitchedOff off, const char* option);

// A required pointer argument (an output, a record) that is null.
VEDUR_CHECK_COLD void reportMissingArgument(MessageRoute route, const char* functionName, const char* argument);
// A call by name given a null medium name (the same text in every family).
VEDUR_CHECK_COLD void reportMissingMediumName(MessageRoute route, const char* functionName);

// The checks of a data-set function (a correlation of one row, no object):
// its doubles, and its result, which is returned, or the sentinel after a
// message when it is not a finite number. Calls made by the library itself
// skip both.
// The call's range warnings are held between the two, so that the call
// says one thing (see beginDataCall).
inline bool dataCallPossible(const char* functionName, Inputs inputs) {
    if (insideInternalCall()) return true;
    beginDataCall(functionName);
    return inputsPossible(globalRoute(), functionName, inputs);
}
inline double dataResult(const char* functionName, double value, double sentinel) {
    if (insideInternalCall()) return value;
    // (A refusal ended the call at once: it said why.)
    const bool open = dataCallFunction != nullptr;
    const bool possible = resultPossible(globalRoute(), functionName, value);
    if (possible && open) noValueSaid(globalRoute(), functionName, nullptr, value);
    endDataCall();
    return possible ? value : sentinel;
}

// Range warnings: a possible input beyond the range of a medium or row keeps
// the documented behaviour (extrapolation, clamping) and is reported once
// per flag and range end. flag is the memory of one quantity of a medium,
// object or row (bits 0 and 1: below, above; the bits above them: the
// generation of the warnings in which they were set).
using RangeFlag = std::atomic<unsigned>;
// True the first time for this end (below or above) of this flag.
bool firstTimeBeyond(RangeFlag& flag, bool above);
// Checks value against [low, high]; beyond it, the first time per end, a
// warning "<function>: <what> = value is below/above the range low to high of
// <subject>; <consequence>." through the route. Internal calls do not warn
// (callerDepth 1: the test runs inside the bracket of an exported function,
// whose own depth is the caller's).
void warnBeyondRange(RangeFlag& flag, MessageRoute route, const char* functionName, const char* what,
                     double value, double low, double high, const char* subject, const char* consequence,
                     int callerDepth = 0);
// The in-line test in front of it: nothing but two compares within range.
inline void checkRange(RangeFlag& flag, MessageRoute route, const char* functionName, const char* what,
                       double value, double low, double high, const char* subject, const char* consequence) {
    if (__builtin_expect(value < low || value > high, false))
        warnBeyondRange(flag, route, functionName, what, value, low, high, subject, consequence);
}
// Every flag forgets its warnings (each range end warns once more); for
// tests that expect the warning of each call.
void forgetRangeWarnings();

// While alive on a thread, the entry checks of the exported functions are
// skipped there: the library's own calls into its exported functions (table
// builders tabulating a base medium) are not a caller's input.
class InternalCallScope {
public:
    InternalCallScope() { ++internalCallDepth; }
    ~InternalCallScope() { --internalCallDepth; }
    InternalCallScope(const InternalCallScope&) = delete;
    InternalCallScope& operator=(const InternalCallScope&) = delete;
};

// Runs f() as the library's own call, from an exported function that found
// no such call open on its thread (it ran its checks): the depth is set to 1
// and back to 0, two plain stores on the path of every checked call.
template <class F>
VEDUR_CHECK_INLINE decltype(auto) asOutermostInternalCall(F&& f) {
    struct Scope {
        Scope() { internalCallDepth = 1; }
        ~Scope() { internalCallDepth = 0; }
    } scope;
    return f();
}

}  // namespace Vedur
