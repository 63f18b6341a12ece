/* The delay buffer: stores a time series sample by sample and returns it,
   linearly interpolated, at earlier times.

   The simulation tool's error functions may or may not return to us; every
   error report is therefore followed by an immediate return that leaves the
   record consistent. */
#include "timedelay_internal.h"

#include <limits.h>
#include <math.h>
#include <stdlib.h>

/* The simulation tool's Modelica utility functions. */
extern void ModelicaFormatMessage(const char* format, ...);
extern void ModelicaFormatError(const char* format, ...);
extern void ModelicaError(const char* string);

#define NO_RECORD_MESSAGE \
    "getVornDelayValuesAtTimes: Use initVornDelay function befor call getVornDelayValuesAtTimes!\n"

static int sameTime(double t, double u) {
    return u - VORN_DELAY_TIME_TOLERANCE < t && t < u + VORN_DELAY_TIME_TOLERANCE;
}

void* initVornDelay(void) {
    VornDelay* delay = (VornDelay*)malloc(sizeof *delay);
    if (!delay) return NULL;
    delay->values = (double*)malloc(VORN_DELAY_INITIAL_CAPACITY * sizeof(double));
    delay->times = (double*)malloc(VORN_DELAY_INITIAL_CAPACITY * sizeof(double));
    if (!delay->values || !delay->times) {
        free(delay->values);
        free(delay->times);
        free(delay);
        return NULL;
    }
    delay->currentVornDelayStep = -1;
    delay->capacity = VORN_DELAY_INITIAL_CAPACITY;
    delay->lastIndex = -1;
    return delay;
}

void deleteVornDelay(void* record) {
    VornDelay* delay = (VornDelay*)record;
    if (!delay) return;
    free(delay->values);
    free(delay->times);
    free(delay);
}

/* Doubles both arrays (up to INT_MAX slots), so that a long simulation
   copies each stored sample a bounded number of times on average; capacity
   counts only slots that both arrays have. Returns 0 after reporting a
   failure. */
static int grow(VornDelay* delay) {
    double* times;
    double* values;
    size_t slots;
    if (delay->capacity == INT_MAX) {
        ModelicaFormatError("getVornDelayID(): out of memory error.\nPossible Solution:\tTry bigger step size, shorter simulation time, bigger interval length or lesser number of intervals!\n");
        return 0;
    }
    slots = delay->capacity > INT_MAX / 2 ? (size_t)INT_MAX : 2 * (size_t)delay->capacity;
    times = (double*)realloc(delay->times, slots * sizeof(double));
    if (!times) {
        ModelicaFormatError("getVornDelayID(): out of memory error.\nPossible Solution:\tTry bigger step size, shorter simulation time, bigger interval length or lesser number of intervals!\n");
        return 0;
    }
    delay->times = times;
    values = (double*)realloc(delay->values, slots * sizeof(double));
    if (!values) {
        ModelicaFormatError("getVornDelayID(): out of memory error.");
        return 0;
    }
    delay->values = values;
    delay->capacity = (int)slots;
    return 1;
}

/* After a step back has discarded samples: halves both arrays while fewer
   than a quarter of their slots are in use (never below the initial size),
   so that they hold at most four times the stored samples. A halving that
   cannot be had keeps the arrays as they are. */
static void shrink(VornDelay* delay) {
    const int used = delay->currentVornDelayStep;
    while (delay->capacity > VORN_DELAY_INITIAL_CAPACITY && used < delay->capacity / 4) {
        const int slots = delay->capacity / 2 < VORN_DELAY_INITIAL_CAPACITY ? VORN_DELAY_INITIAL_CAPACITY
                                                                              : delay->capacity / 2;
        double* times = (double*)realloc(delay->times, (size_t)slots * sizeof(double));
        double* values;
        if (!times) return;
        delay->times = times;
        values = (double*)realloc(delay->values, (size_t)slots * sizeof(double));
        /* capacity counts only slots that both arrays have: the smaller times */
        delay->capacity = slots;
        if (!values) return;
        delay->values = values;
    }
}

/* Stores one sample; returns 0 when an error was reported. */
static int store(VornDelay* delay, double time, double value) {
    int slot, stored;
    if (isnan(time)) {
        ModelicaError("ERROR: time is not a number");
        return 0;
    }
    if (isinf(time)) {
        ModelicaError("ERROR: time is infinite");
        return 0;
    }
    if (time < 0) {
        ModelicaError("ERROR: time<0");
        return 0;
    }
    /* A value that is not finite would spoil every interpolation across it:
       refused, nothing stored. */
    if (!isfinite(value)) {
        ModelicaFormatError("ERROR: value %s at time %g\n", isnan(value) ? "is not a number" : "is infinite", time);
        return 0;
    }
    if (delay->currentVornDelayStep < 0) delay->currentVornDelayStep = 0;
    if (delay->capacity - delay->currentVornDelayStep <= VORN_DELAY_FREE_SLOTS && !grow(delay))
        return 0;
    if (delay->lastIndex >= 0 && sameTime(time, delay->times[delay->lastIndex])) {
        delay->values[delay->lastIndex] = value;
        return 1;
    }
    stored = delay->currentVornDelayStep;
    if (stored == 0 || time > delay->times[delay->lastIndex])
        slot = stored;
    else
        slot = findStepOfTime(delay, time, delay->lastIndex);
    delay->times[slot] = time;
    delay->values[slot] = value;
    delay->lastIndex = slot;
    delay->currentVornDelayStep = slot + 1;
    if (slot < stored) shrink(delay); /* a step back discarded samples */
    return 1;
}

void setVornDelayValue(void* record, double time, double value) {
    if (!record) {
        ModelicaFormatMessage(NO_RECORD_MESSAGE);
        return;
    }
    store((VornDelay*)record, time, value);
}

int findStepOfTime(VornDelay* delay, double time, int startSlot) {
    int i;
    for (i = startSlot; i >= 0; --i) {
        if (sameTime(time, delay->times[i])) return i;
        if (time > delay->times[i]) return i + 1;
    }
    ModelicaFormatMessage(
        "findStepOfTime(): Couldn't find appropriate time. Investigated entire stored data.\n");
    return 0;
}

/* The interpolation with its range check; returns 0 when an error was
   reported. */
static int interpolate(double t1, double y1, double t2, double y2, double t, double* y) {
    if (!(t1 <= t && t <= t2)) {
        ModelicaFormatError("ERROR: time1<=getValueAtTime AND time2>=getValueAtTime is NOT true\n"
                            " time1=%f\n value1=%f\n time2=%f\n value2=%f\n getValueAtTime=%f",
                            t1, y1, t2, y2, t);
        return 0;
    }
    if (sameTime(t2, t1) || sameTime(t, t1))
        *y = y1;
    else
        *y = y1 + (y2 - y1) / (t2 - t1) * (t - t1);
    return 1;
}

double interpolateDelayValue(double t1, double y1, double t2, double y2, double t) {
    double y = NAN;
    interpolate(t1, y1, t2, y2, t, &y);
    return y;
}

/* The highest slot j, 1 <= j <= start, whose time is at or below t, or 0 when
   there is none: the slot a walk down from start would stop at. Searches back
   from start in doubling steps, then halves the bracket, so a request far
   back costs a few dozen comparisons instead of one per sample. */
static int slotAtOrBelow(const VornDelay* delay, double t, int start) {
    int hi = start, lo, step = 1;
    if (start < 1) return 0;
    if (t >= delay->times[start]) return start;
    /* From here on times[hi] > t, and lo is 0 or a slot with times[lo] <= t. */
    for (;;) {
        lo = hi - step;
        if (lo < 1) {
            lo = 0;
            break;
        }
        if (t >= delay->times[lo]) break;
        hi = lo;
        step *= 2;
    }
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (t >= delay->times[mid])
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

/* The signal at requested time t after the store of (time, value); *prev is
   the slot found for the previous request of the same call (-1 for none).
   Returns 0 when an error was reported. */
static int valueAt(const VornDelay* delay, double time, double value, double t, int* prev,
                   double* result) {
    const int last = delay->lastIndex;
    int start, k;
    double rightTime, rightValue;
    if (sameTime(t, time) || t > time) {
        *result = value;
        return 1;
    }
    if (t < delay->times[0]) {
        *result = delay->values[0];
        return 1;
    }
    start = *prev > 0 ? *prev : last;
    /* A request above the interval of the previous one walks from the top. */
    if (start < last && t > delay->times[start + 1]) start = last;
    k = slotAtOrBelow(delay, t, start);
    *prev = k;
    if (k == last) {
        rightTime = time;
        rightValue = value;
    } else {
        rightTime = delay->times[k + 1];
        rightValue = delay->values[k + 1];
    }
    if (delay->times[k] <= t && t <= rightTime)
        return interpolate(delay->times[k], delay->values[k], rightTime, rightValue, t, result);
    if (delay->times[k] >= time) {
        *result = delay->values[last];
        return 1;
    }
    return interpolate(0.0, delay->values[0], time, delay->values[last], t, result);
}

/* The query; returns 0 when nothing was computed. */
static int query(VornDelay* delay, double time, double value, const double* requestedTimes,
                 int n, double* results, int m) {
    int i, prev = -1;
    if (n <= 0 || n != m || !requestedTimes || !results) {
        ModelicaFormatError("getVornDelayValuesAtTimes(): size error\n");
        return 0;
    }
    /* A requested time that is not finite stops the call before anything
       is stored or written. */
    for (i = 0; i < n; ++i) {
        if (!isfinite(requestedTimes[i])) {
            ModelicaFormatError("ERROR: requested time %d is not finite\n", i + 1);
            return 0;
        }
    }
    if (!store(delay, time, value)) return 0;
    for (i = 0; i < n; ++i) {
        if (!valueAt(delay, time, value, requestedTimes[i], &prev, &results[i])) return 0;
    }
    return 1;
}

void getVornDelayValuesAtTimes(void* record, double time, double value,
                               const double* requestedTimes, int n, double* results, int m) {
    if (!record) {
        ModelicaFormatMessage(NO_RECORD_MESSAGE);
        return;
    }
    query((VornDelay*)record, time, value, requestedTimes, n, results, m);
}

double getVornDelayValuesAtTime(void* record, double time, double value, double requestedTime) {
    double result = NAN;
    if (!record) {
        ModelicaFormatMessage(NO_RECORD_MESSAGE);
        return value;
    }
    query((VornDelay*)record, time, value, &requestedTime, 1, &result, 1);
    return result;
}
