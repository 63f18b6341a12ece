/*
 * Words and sends the messages for inputs and results that the header's inline tests have turned
 * down, describes the inputs of a call, and remembers which range warnings were given. Refusals
 * and reports share one path, report, which takes the callbacks from the route; range warnings go
 * out through twarnInstance_c. The refuse functions do not decide whether to refuse: they rely on
 * the failed test before them, pick the wording and return false.
 */
#include "base/InputCheck.h"

#include <cmath>
#include <cstdio>

namespace Vedur {

__thread int internalCallDepth __attribute__((tls_model("initial-exec"))) = 0;

namespace {

const char* requirement(InputKind kind) {
    switch (kind) {
    case InputKind::Positive: return "a finite number above 0";
    case InputKind::Finite: return "a finite number";
    case InputKind::UnitRange: return "a number from 0 to 1";
    case InputKind::Percent: return "a number from 0 to 100";
    case InputKind::NonNegative: return "a finite number not below 0";
    }
    // Reached only by a value outside the enumerators. Without a default label the compiler can
    // warn when a kind is added but has no text here.
    return "";
}

// Declared apart from the definition because GCC rejects a trailing attribute on a function
// definition. It has the arguments of each report call checked against the format.
void report(MessageRoute route, const char* functionName, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void report(MessageRoute route, const char* functionName, const char* format, ...) {
    // Stands in for a route without callbacks, such as globalRoute(). It lives in this frame, so
    // it is valid only until report returns.
    CallbackFunctions empty;
    resetCallbackFunctions(&empty);
    const CallbackFunctions* callbacks = route.callbacks ? route.callbacks : &empty;
    va_list args;
    va_start(args, format);
    vterrInstanceClassID_c(callbacks->messageFunction, callbacks->errorFunction, callbacks->errorLevelFunction, 1,
                           callbacks->instanceName, functionName, route.mediumPointerID, format, args);
    va_end(args);
}

}  // namespace

bool refuseInput(MessageRoute route, const char* functionName, const char* name, double value, InputKind kind) {
    // 17 significant digits tell any two doubles apart, so a value just past a limit does not
    // print as the limit: the next double above 1 shows as 1.0000000000000002.
    report(route, functionName, "The input %s = %.17g is not possible: it must be %s. No result is computed.\n", name,
           value, requirement(kind));
    return false;
}

bool refuseComposition(MessageRoute route, const char* functionName, const double* xi, int count, const char* name) {
    if (!xi) {
        report(route, functionName,
               "The composition %s is missing (%d mass fraction%s expected). No result is computed.\n", name, count,
               count == 1 ? "" : "s");
        return false;
    }
    // Looks for the cause in order: a single bad fraction first, then the sum. The negated compare
    // also catches NaN. If the loop finishes, every fraction is within 0 to 1, so the sum must
    // have failed the test: {0.75, 0.5} passes here and is reported as 1.25.
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        if (!(xi[i] >= 0 && xi[i] <= 1)) {
            report(route, functionName,
                   "The input %s[%d] = %.17g is not possible: a mass fraction must be a number from 0 to 1. No "
                   "result is computed.\n",
                   name, i, xi[i]);
            return false;
        }
        sum += xi[i];
    }
    report(route, functionName, "The mass fractions %s sum to %.17g, more than 1. No result is computed.\n", name,
           sum);
    return false;
}

bool refuseComponentCount(MessageRoute route, const char* functionName, int nc, int maxComponents,
                          const char* what) {
    report(route, functionName, "The input %s = %d is not possible: it must be from 1 to %d. No result is computed.\n",
           what, nc, maxComponents);
    return false;
}

bool refuseComponentIndex(MessageRoute route, const char* functionName, int n, int count, const char* what) {
    // With no entries, the range in the first text would read "0 to -1", hence the second wording.
    if (count > 0)
        report(route, functionName,
               "The input %s = %d is not possible: it must be from 0 to %d. No result is computed.\n", what, n,
               count - 1);
    else
        report(route, functionName,
               "The input %s = %d is not possible: the medium has no such entry. No result is computed.\n", what, n);
    return false;
}

bool refuseResult(MessageRoute route, const char* functionName, double result) {
    report(route, functionName, "The result %g is not a finite number; it is not returned.\n", result);
    return false;
}

void reportMissingArgument(MessageRoute route, const char* functionName, const char* argument) {
    report(route, functionName, "The argument %s is null. No result is computed.\n", argument);
}

void reportNoValue(MessageRoute route, const char* functionName, const char* medium, double result) {
    // Exact compares work because the markers are fixed constants, not computed values. The last
    // text covers the remaining markers, 1e300 and +-1e20, but would be given to an ordinary
    // number too, so callers test with isNoValueMarker first.
    const char* meaning = result == -1.0     ? "the medium cannot provide this value"
                          : result == -1e300 ? "not computed"
                          : result == 1e-20  ? "a property the model has not got"
                                             : "a value out of reach of the model";
    if (medium && *medium)
        report(route, functionName, "The medium %s gives no value here: the result is %g (%s).\n", medium, result,
               meaning);
    else
        report(route, functionName, "The medium gives no value here: the result is %g (%s).\n", result, meaning);
}

void reportPropertySwitchedOff(MessageRoute route, const char* functionName, const char* medium,
                               const char* quantity, int flag, SwitchedOff off, const char* option) {
    // Any flag other than kSurfaceTensionFlag is worded as transport properties. The remedy tells
    // the caller to OR the flag in, which keeps the other flags: an object created with 1 that
    // lacks surface tension needs 1 | 4 = 5.
    const bool surfaceTension = flag == kSurfaceTensionFlag;
    const char* what = surfaceTension ? "surface tension" : "transport properties";
    const char* them = surfaceTension ? "it" : "them";
    if (!medium) medium = "?";
    if (!option) option = "";
    switch (off) {
    case SwitchedOff::byOption:
        report(route, functionName,
               "The medium %s gives no %s here: the option %s of its name turns %s off for calls by name. Leave the "
               "option out to get %s.\n",
               medium, quantity, option, what, them);
        break;
    case SwitchedOff::objectOption:
        report(route, functionName,
               "The medium %s gives no %s here: the object computes no %s (the option %s of the medium name). Create "
               "the object with flags | %d and without that option to get %s.\n",
               medium, quantity, what, option, flag, them);
        break;
    case SwitchedOff::objectFlags:
        report(route, functionName,
               "The medium %s gives no %s here: the object computes no %s (its flags lack flag %d). Create the object "
               "with flag %d set (flags | %d) to get %s.\n",
               medium, quantity, what, flag, flag, flag, them);
        break;
    }
}

void reportMissingMediumName(MessageRoute route, const char* functionName) {
    report(route, functionName, "No medium name is given (the name is null). No result is computed.\n");
}

namespace {

// "p = 100000, h = 420000, xi = {0.5}" as the description of the call
// (formatted in place: a call refused at every step allocates nothing).
void describeValues(const char* const* names, const double* values, int n, const Composition& composition) {
    if (!currentExportedFunction || callInputsDescribed()) return;
    char text[1024];
    size_t used = 0;
    // Stops one character short of the buffer, so the closing null always has room; a longer
    // description is cut at 1023 characters.
    auto add = [&](const char* part) {
        while (*part && used + 1 < sizeof text) text[used++] = *part++;
    };
    auto number = [&](double v) {
        char digits[32];
        // 15 digits give back a decimal input as it was written, 0.1 and not 0.10000000000000001.
        snprintf(digits, sizeof digits, "%.15g", v);
        add(digits);
    };
    for (int k = 0; k < n; ++k) {
        if (used) add(", ");
        add(names[k]);
        add(" = ");
        number(values[k]);
    }
    if (composition.xi && composition.count > 0) {
        if (used) add(", ");
        add(composition.name);
        add(" = {");
        // At most eight fractions are printed; a longer composition ends in ", ...}" so that the
        // cut shows.
        for (int i = 0; i < composition.count && i < 8; ++i) {
            if (i) add(", ");
            number(composition.xi[i]);
        }
        add(composition.count > 8 ? ", ...}" : "}");
    }
    text[used] = '\0';
    if (used) describeCallInputs(text);
}

}  // namespace

void describeCallInputs(Inputs inputs, const Composition& composition) {
    // Inputs past the eighth are left out of the description.
    const char* names[8];
    double values[8];
    int n = 0;
    for (const Input& in : inputs)
        if (n < 8) names[n] = in.name, values[n++] = in.value;
    describeValues(names, values, n, composition);
}

void describeCallInputValues(const char* n0, double v0, const char* n1, double v1, const char* n2, double v2,
                             const char* n3, double v3, const double* xi, int count) {
    const char* names[4] = {n0, n1, n2, n3};
    const double values[4] = {v0, v1, v2, v3};
    // The names end at the first null, so unused pairs must come last, as describeCallInputsInLine
    // fills them.
    int n = 0;
    while (n < 4 && names[n]) ++n;
    describeValues(names, values, n, {xi, count});
}

namespace {
std::atomic<unsigned> rangeWarningGeneration{0};
}

// Flags need not be found and cleared: raising the generation makes the bits stored in every flag
// out of date, and firstTimeBeyond then treats them as unset.
void forgetRangeWarnings() { rangeWarningGeneration.fetch_add(1, std::memory_order_relaxed); }

bool firstTimeBeyond(RangeFlag& flag, bool above) {
    const unsigned bit = above ? 2u : 1u;
    const unsigned generation = rangeWarningGeneration.load(std::memory_order_relaxed) << 2;
    unsigned old = flag.load(std::memory_order_relaxed);
    for (;;) {
        // Bits of an older generation are dropped here. In generation 3 (shifted: 12) a fresh flag
        // 0 becomes 12 | 2 = 14 at the first value above; the next one above finds bit 2 set and
        // gets false, while one below makes it 15. In generation 4 (16) the 15 no longer matches
        // and counting starts anew.
        const unsigned current = (old & ~3u) == generation ? old : generation;
        if (current & bit) return false;
        // A failed exchange reloads old and the loop decides again, so of several threads at the
        // same range end only one gets true.
        if (flag.compare_exchange_weak(old, current | bit, std::memory_order_relaxed)) return true;
    }
}

void warnBeyondRange(RangeFlag& flag, MessageRoute route, const char* functionName, const char* what,
                     double value, double low, double high, const char* subject, const char* consequence,
                     int callerDepth) {
    // Tested before the flag is touched, so an internal call does not use up the warning meant for
    // a caller. NaN fails both compares and gives no warning.
    if (internalCallDepth > callerDepth || !(value < low || value > high)) return;
    const bool above = value > high;
    if (!firstTimeBeyond(flag, above)) return;
    // The object as a refusal names it: its instance name and identifier.
    twarnInstance_c(route.callbacks, functionName, route.mediumPointerID,
                    "%s = %.17g is %s the range %g to %g of %s; %s. No further warning for this end of the range.\n",
                    what, value, above ? "above" : "below", low, high, subject, consequence);
}


}  // namespace Vedur
