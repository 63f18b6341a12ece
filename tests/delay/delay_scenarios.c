/*
 * Tables of steps for the delay buffer, and the runner that plays them through a table of function
 * pointers. Each step either calls the buffer (store, fill, query) or compares the record's own
 * fields with expected ones. The steps of a scenario share one record, so a step's expected
 * numbers depend on those before it, and a query adds its current sample just as a store does.
 * After each step the runner also compares the reported texts, so a step without an expected text
 * must be silent. The first mismatch ends the scenario and is described in the caller's buffer.
 */
#include "delay_scenarios.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "timedelay_internal.h"

#define U DELAY_UNTOUCHED
/* These macros fill DelayStep by position, so a change in the order of its fields must be repeated
   in each of them and in the rows of noRecord. */
#define STORE(t, v, txt) {DELAY_STORE, 0, t, v, 0, 0, {0}, {0}, 0, 0, 0, txt}
#define FILL(t, v, c) {DELAY_FILL, 0, t, v, 0, 0, {0}, {0}, c, 0, 0, NULL}
/* n and m are given separately so that a table can pass array sizes that disagree. */
#define QUERY(t, v, n, m, req, exp, txt) {DELAY_QUERY, 0, t, v, n, m, req, exp, 0, 0, 0, txt}
#define QUERY_ONE(t, v, r, e, txt) {DELAY_QUERY_ONE, 0, t, v, 1, 1, {r}, {e}, 0, 0, 0, txt}
/* Reuses requested for the stored times and expected for the stored values. A count of -1 stands
   for a record in which nothing was stored yet. */
#define STORED(c, cap, s, ts, vs) {DELAY_EXPECT_STORED, 0, 0, 0, 0, 0, ts, vs, c, cap, s, NULL}
/* Braces a list so that its commas survive as one macro argument: L(0.0, 1.0) becomes {0.0, 1.0}.
   Places left over are zero, and more than DELAY_MAX_POINTS values do not fit. */
#define L(...) {__VA_ARGS__}

/* Texts are compared whole, so the "M:" or "E:" lead and the closing newline are part of the
   expectation. */
#define NO_RECORD "M:getVornDelayValuesAtTimes: Use initVornDelay function befor call getVornDelayValuesAtTimes!\n"
#define SIZE_ERROR "E:getVornDelayValuesAtTimes(): size error\n"
#define NOT_FOUND "M:findStepOfTime(): Couldn't find appropriate time. Investigated entire stored data.\n"

/* The replaced sample keeps its time 0.0. Had it moved to 5e-11, the store at 1e-10 would be
   within the tolerance of it and would replace it instead of becoming a second sample. */
static const DelayStep replaceWithinTolerance[] = {
    STORE(0.0, 1.0, NULL),
    STORED(1, 500, 1, L(0.0), L(1.0)),
    STORE(5e-11, 2.0, NULL),
    STORED(1, 500, 1, L(0.0), L(2.0)),
    /* the bounds are strict: 1e-10 later is a new sample */
    STORE(1e-10, 3.0, NULL),
    STORED(2, 500, 2, L(0.0, 1e-10), L(2.0, 3.0)),
};

/* Storing at 1.5 drops the samples at 2 and 3 and then appends: two kept plus one new gives a
   count of 3. */
static const DelayStep stepBackBetweenSamples[] = {
    STORE(0.0, 10.0, NULL), STORE(1.0, 11.0, NULL), STORE(2.0, 12.0, NULL), STORE(3.0, 13.0, NULL),
    STORE(1.5, 20.0, NULL),
    STORED(3, 500, 3, L(0.0, 1.0, 1.5), L(10.0, 11.0, 20.0)),
    STORE(2.5, 21.0, NULL),
    STORED(4, 500, 4, L(0.0, 1.0, 1.5, 2.5), L(10.0, 11.0, 20.0, 21.0)),
};

/* The store at 2.0 in the second half is needed so that 1.0 + 5e-11 is a step back. Against a
   newest sample at 1.0 it would only replace the value and keep the old time. */
static const DelayStep stepBackOntoStoredTime[] = {
    STORE(0.0, 10.0, NULL), STORE(1.0, 11.0, NULL), STORE(2.0, 12.0, NULL), STORE(3.0, 13.0, NULL),
    STORE(1.0, 30.0, NULL),
    STORED(2, 500, 2, L(0.0, 1.0), L(10.0, 30.0)),
    /* within the tolerance of a stored time: that slot, with the new time */
    STORE(2.0, 12.0, NULL),
    STORE(1.0 + 5e-11, 31.0, NULL),
    STORED(2, 500, 2, L(0.0, 1.0 + 5e-11), L(10.0, 31.0)),
};

/* With no sample at or before 2.0 the record starts over with the new one. The query at 3.0 then
   interpolates 2.5 between (2, 3) and (3, 5), giving 4, while 1.0 gets the first stored value, 3. */
static const DelayStep stepBackBeforeEverySample[] = {
    STORE(5.0, 1.0, NULL), STORE(6.0, 2.0, NULL),
    STORE(2.0, 3.0, NOT_FOUND),
    STORED(1, 500, 1, L(2.0), L(3.0)),
    QUERY(3.0, 5.0, 2, 2, L(2.5, 1.0), L(4.0, 3.0), NULL),
};

/* The arrays double when a store finds ten or fewer free slots: 490 samples still fit in 500, and
   the next store makes it 1000. The query at 491 stores too, so 491 + 1 + 498 = 990 samples come
   before the second doubling. */
static const DelayStep growth[] = {
    FILL(0.0, 1.0, 490),
    STORED(490, 500, 3, L(0.0, 1.0, 2.0), L(1.0, 11.0, 21.0)),
    STORE(490.0, 4901.0, NULL),
    STORED(491, 1000, 3, L(0.0, 1.0, 2.0), L(1.0, 11.0, 21.0)),
    QUERY(491.0, 4911.0, 3, 3, L(489.5, 250.25, 0.5), L(4896.0, 2503.5, 6.0), NULL),
    FILL(492.0, 1.0, 498),
    STORED(990, 1000, 0, L(0), L(0)),
    STORE(990.0, 9901.0, NULL),
    STORED(991, 2000, 0, L(0), L(0)),
    QUERY_ONE(991.0, 9911.0, 700.5, 7006.0, NULL),
};

/* The values are 10*t*t, so each interval has its own slope and a wrong interval shows in the
   result: 2.5 gives 65, halfway between 40 and 90. Four stores plus queries at the new times 4, 5,
   6 and 6.5 make 8 samples; the repeated queries at 6 add none. */
static const DelayStep queries[] = {
    STORE(0.0, 0.0, NULL), STORE(1.0, 10.0, NULL), STORE(2.0, 40.0, NULL), STORE(3.0, 90.0, NULL),
    /* decreasing order: each request walks on from the previous one */
    QUERY(4.0, 160.0, 5, 5, L(4.0, 3.5, 2.5, 1.25, 0.5), L(160.0, 125.0, 65.0, 17.5, 5.0), NULL),
    /* increasing order: each request still gets its own interval */
    QUERY(5.0, 250.0, 3, 3, L(1.5, 3.5, 4.5), L(25.0, 125.0, 205.0), NULL),
    /* at the current time (within the tolerance), between, later */
    QUERY(6.0, 360.0, 4, 4, L(6.0 - 5e-11, 5.5, 7.0, 6.0 + 5e-11), L(360.0, 305.0, 360.0, 360.0), NULL),
    /* exactly on stored samples, in mixed order */
    QUERY(6.0, 360.0, 4, 4, L(2.0, 0.0, 5.0, 1.0), L(40.0, 0.0, 250.0, 10.0), NULL),
    QUERY_ONE(6.0, 360.0, 1e6, 360.0, NULL),
    QUERY_ONE(6.5, 400.0, 3.25, 107.5, NULL),
    STORED(8, 500, 6, L(0.0, 1.0, 2.0, 3.0, 4.0, 5.0), L(0.0, 10.0, 40.0, 90.0, 160.0, 250.0)),
};

/* Before the first sample its value is held, not extrapolated: 1.0 and 0.0 both give 7. */
static const DelayStep requestBeforeFirstSample[] = {
    STORE(2.0, 7.0, NULL), STORE(3.0, 9.0, NULL),
    QUERY(4.0, 11.0, 3, 3, L(1.0, 0.0, 2.5), L(7.0, 7.0, 8.0), NULL),
    QUERY_ONE(4.0, 11.0, 2.0 - 5e-11, 7.0, NULL),
};

/* Requests later than the current time get the current value. The one at 1.5 shows that the
   replaced value also enters interpolation: (10 + 21) / 2 = 15.5. */
static const DelayStep laterAfterValueReplace[] = {
    STORE(0.0, 0.0, NULL), STORE(1.0, 10.0, NULL), STORE(2.0, 20.0, NULL),
    /* replaces the value at 2; the stored time stays 2 */
    QUERY(2.0 + 5e-11, 21.0, 3, 3, L(3.0, 2.5, 1.5), L(21.0, 21.0, 15.5), NULL),
    QUERY_ONE(2.0 - 5e-11, 22.0, 2.75, 22.0, NULL),
    STORED(3, 500, 3, L(0.0, 1.0, 2.0), L(0.0, 10.0, 22.0)),
};

/* Sizes that differ, are zero or are negative must be refused before the current sample is stored,
   which the count of -1 confirms. */
static const DelayStep sizeErrors[] = {
    QUERY(1.0, 5.0, 0, 0, L(0), L(0), SIZE_ERROR),
    QUERY(1.0, 5.0, 2, 1, L(0.5, 0.25), L(U), SIZE_ERROR),
    QUERY(1.0, 5.0, 1, 2, L(0.5), L(U, U), SIZE_ERROR),
    QUERY(1.0, 5.0, -1, -1, L(0), L(0), SIZE_ERROR),
    /* nothing was stored */
    STORED(-1, 500, 0, L(0), L(0)),
    QUERY_ONE(1.0, 5.0, 0.5, 5.0, NULL),
    STORED(1, 500, 1, L(1.0), L(5.0)),
};

/* Minus infinity is reported as infinite, not as negative, and -1e-300 shows that zero has no
   tolerance. A refused single query returns NaN, while a refused array query leaves its results
   alone. */
static const DelayStep badTimes[] = {
    STORE(-1.0, 5.0, "E:ERROR: time<0"),
    STORE(NAN, 5.0, "E:ERROR: time is not a number"),
    STORE(INFINITY, 5.0, "E:ERROR: time is infinite"),
    STORE(-INFINITY, 5.0, "E:ERROR: time is infinite"),
    STORED(-1, 500, 0, L(0), L(0)),
    STORE(1.0, 2.0, NULL),
    QUERY(NAN, 3.0, 1, 1, L(0.5), L(U), "E:ERROR: time is not a number"),
    QUERY(INFINITY, 3.0, 1, 1, L(0.5), L(U), "E:ERROR: time is infinite"),
    QUERY(-1e-300, 3.0, 1, 1, L(0.5), L(U), "E:ERROR: time<0"),
    QUERY_ONE(-0.5, 3.0, 0.5, NAN, "E:ERROR: time<0"),
    QUERY_ONE(INFINITY, 3.0, 0.5, NAN, "E:ERROR: time is infinite"),
    STORED(1, 500, 1, L(1.0), L(2.0)),
};

/* Requested times that are not finite: an error before anything is stored
   or written, the record unchanged. */
static const DelayStep badRequestedTimes[] = {
    STORE(1.0, 2.0, NULL),
    QUERY(2.0, 3.0, 2, 2, L(0.5, INFINITY), L(U, U), "E:ERROR: requested time 2 is not finite\n"),
    QUERY(2.0, 3.0, 2, 2, L(-INFINITY, 0.5), L(U, U), "E:ERROR: requested time 1 is not finite\n"),
    QUERY(2.0, 3.0, 1, 1, L(NAN), L(U), "E:ERROR: requested time 1 is not finite\n"),
    QUERY_ONE(2.0, 3.0, INFINITY, NAN, "E:ERROR: requested time 1 is not finite\n"),
    QUERY_ONE(2.0, 3.0, -INFINITY, NAN, "E:ERROR: requested time 1 is not finite\n"),
    STORED(1, 500, 1, L(1.0), L(2.0)),
    /* A finite request afterwards works as before. */
    QUERY(2.0, 4.0, 1, 1, L(1.5), L(3.0), NULL),
    STORED(2, 500, 2, L(1.0, 2.0), L(2.0, 4.0)),
};

/* Values that are not finite: an error, nothing stored or written, the
   stored value at the same time kept. */
static const DelayStep badValues[] = {
    STORE(1.0, NAN, "E:ERROR: value is not a number at time 1\n"),
    STORE(1.0, INFINITY, "E:ERROR: value is infinite at time 1\n"),
    STORED(-1, 500, 0, L(0), L(0)),
    STORE(1.0, 2.0, NULL),
    STORE(1.0 + 5e-11, -INFINITY, "E:ERROR: value is infinite at time 1\n"),
    QUERY(2.5, NAN, 2, 2, L(1.5, 0.5), L(U, U), "E:ERROR: value is not a number at time 2.5\n"),
    QUERY_ONE(2.0, INFINITY, 1.5, NAN, "E:ERROR: value is infinite at time 2\n"),
    STORED(1, 500, 1, L(1.0), L(2.0)),
    /* interpolation across the refused samples is unharmed */
    QUERY(3.0, 4.0, 1, 1, L(2.0), L(3.0), NULL),
};

/* A step back that leaves fewer than a quarter of the slots in use halves
   the arrays (down to the first 500 slots) and keeps every stored sample. */
static const DelayStep shrinkAfterStepBack[] = {
    FILL(0.0, 1.0, 3000),
    STORED(3000, 4000, 2, L(0.0, 1.0), L(1.0, 11.0)),
    /* 1201 samples left: more than a quarter */
    STORE(1199.5, 7.0, NULL),
    STORED(1201, 4000, 2, L(0.0, 1.0), L(1.0, 11.0)),
    /* 601 left: halved once */
    STORE(599.5, 8.0, NULL),
    STORED(601, 2000, 2, L(0.0, 1.0), L(1.0, 11.0)),
    /* 12 left: down to the first 500 slots */
    STORE(10.5, 9.0, NULL),
    STORED(12, 500, 3, L(0.0, 1.0, 2.0), L(1.0, 11.0, 21.0)),
    QUERY(11.0, 10.0, 3, 3, L(10.75, 5.5, 10.0), L(9.5, 56.0, 101.0), NULL),
    /* and grows again */
    FILL(12.0, 1.0, 1000),
    STORED(1013, 2000, 0, L(0), L(0)),
};

/* Written out because the macros set noRecord to 0. Without a record the single query returns the
   current value, 42, and the array query writes nothing. */
static const DelayStep noRecord[] = {
    {DELAY_STORE, 1, 1.0, 2.0, 0, 0, {0}, {0}, 0, 0, 0, NO_RECORD},
    {DELAY_QUERY, 1, 1.0, 2.0, 1, 1, {0.5}, {U}, 0, 0, 0, NO_RECORD},
    {DELAY_QUERY_ONE, 1, 1.0, 42.0, 1, 1, {0.5}, {42.0}, 0, 0, 0, NO_RECORD},
    STORED(-1, 500, 0, L(0), L(0)),
};

/* The steps argument must be the array itself, since sizeof on a pointer would give a wrong count.
   Its name also becomes the scenario's name. */
#define SCENARIO(steps) {#steps, steps, (int)(sizeof steps / sizeof steps[0])}
/* A step table runs only if it is listed here. */
const DelayScenario delayScenarios[] = {
    SCENARIO(replaceWithinTolerance),
    SCENARIO(stepBackBetweenSamples),
    SCENARIO(stepBackOntoStoredTime),
    SCENARIO(stepBackBeforeEverySample),
    SCENARIO(growth),
    SCENARIO(queries),
    SCENARIO(requestBeforeFirstSample),
    SCENARIO(laterAfterValueReplace),
    SCENARIO(sizeErrors),
    SCENARIO(badTimes),
    SCENARIO(badRequestedTimes),
    SCENARIO(badValues),
    SCENARIO(shrinkAfterStepBack),
    SCENARIO(noRecord),
};
const int delayScenarioCount = (int)(sizeof delayScenarios / sizeof delayScenarios[0]);

static int same(double a, double b) {
    double scale;
    /* NaN never compares equal to itself, so an expected NaN needs its own rule. */
    if (isnan(a) || isnan(b)) return isnan(a) && isnan(b);
    scale = fabs(a) > fabs(b) ? fabs(a) : fabs(b);
    /* The tolerance is relative above magnitude 1 and 1e-12 below it. That is fine enough to tell
       stored times 5e-11 apart. */
    return fabs(a - b) <= 1e-12 * (scale > 1.0 ? scale : 1.0);
}

/* The constant 0 lets callers write the description and report failure in one return statement.
   Long texts are cut to size. */
static int fail(char* failure, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(failure, size, format, args);
    va_end(args);
    return 0;
}

static int checkStored(const VornDelay* d, const DelayStep* s, int i, char* failure, size_t size) {
    int k;
    if (d->currentVornDelayStep != s->count)
        return fail(failure, size, "step %d: currentVornDelayStep %d, expected %d", i,
                    d->currentVornDelayStep, s->count);
    /* lastIndex trails the count by one, except that both are -1 before the first store. */
    if (d->lastIndex != (s->count < 0 ? -1 : s->count - 1))
        return fail(failure, size, "step %d: lastIndex %d with currentVornDelayStep %d", i,
                    d->lastIndex, d->currentVornDelayStep);
    if (d->capacity != s->capacity)
        return fail(failure, size, "step %d: capacity %d, expected %d", i, d->capacity, s->capacity);
    /* Compares only the first slots samples, so long fills can be checked by count and capacity
       alone. */
    for (k = 0; k < s->slots; ++k) {
        if (!same(d->times[k], s->requested[k]) || !same(d->values[k], s->expected[k]))
            return fail(failure, size, "step %d: slot %d holds (%.17g, %.17g), expected (%.17g, %.17g)",
                        i, k, d->times[k], d->values[k], s->requested[k], s->expected[k]);
    }
    return 1;
}

/* A return of 1 covers results and stored state only; the caller judges the texts. */
static int runStep(const DelayApi* api, void* record, const DelayStep* s, int i, char* failure,
                   size_t size) {
    /* Only the library calls get the null; a stored-state check still reads the real record. */
    void* target = s->noRecord ? NULL : record;
    double results[DELAY_MAX_POINTS];
    double result;
    int k;
    switch (s->kind) {
    case DELAY_STORE:
        api->set(target, s->time, s->value);
        return 1;
    case DELAY_FILL:
        for (k = 0; k < s->count; ++k) api->set(target, s->time + k, 10.0 * (s->time + k) + s->value);
        return 1;
    case DELAY_QUERY:
        /* Marks every slot first, so that a slot the call leaves alone can be recognised. */
        for (k = 0; k < DELAY_MAX_POINTS; ++k) results[k] = DELAY_UNTOUCHED;
        api->atTimes(target, s->time, s->value, s->requested, s->n, results, s->m);
        /* A negative or zero m compares nothing, which leaves such steps to the text check. */
        for (k = 0; k < s->m && k < DELAY_MAX_POINTS; ++k) {
            if (!same(results[k], s->expected[k]))
                return fail(failure, size, "step %d: result %d is %.17g, expected %.17g", i, k,
                            results[k], s->expected[k]);
        }
        return 1;
    case DELAY_QUERY_ONE:
        result = api->atTime(target, s->time, s->value, s->requested[0]);
        if (!same(result, s->expected[0]))
            return fail(failure, size, "step %d: result %.17g, expected %.17g", i, result,
                        s->expected[0]);
        return 1;
    case DELAY_EXPECT_STORED:
        return checkStored((const VornDelay*)record, s, i, failure, size);
    default:
        return fail(failure, size, "step %d: unknown kind %d", i, s->kind);
    }
}

int runDelayScenario(const DelayApi* api, const DelayScenario* scenario, char* failure,
                     size_t size) {
    int i, ok = 1;
    void* record = api->init();
    if (!record) return fail(failure, size, "initVornDelay returned null");
    /* Drops texts left over from earlier or from init, so that step 0 is judged on its own. */
    api->takeTexts();
    for (i = 0; ok && i < scenario->stepCount; ++i) {
        const DelayStep* s = &scenario->steps[i];
        const char* expected = s->texts ? s->texts : "";
        const char* texts;
        ok = runStep(api, record, s, i, failure, size);
        /* Taken after a failed step too, so its texts do not linger. The pointer is used before
           the next call, which may overwrite what it points to. */
        texts = api->takeTexts();
        /* A mismatch already described is not overwritten by one in the texts. */
        if (ok && strcmp(texts, expected) != 0)
            ok = fail(failure, size, "step %d: reported \"%s\", expected \"%s\"", i, texts, expected);
    }
    api->destroy(record);
    /* Deleting a null record has to be accepted as well. */
    api->destroy(NULL);
    if (ok && failure && size) failure[0] = '\0';
    return ok;
}
