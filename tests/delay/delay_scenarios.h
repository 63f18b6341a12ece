/* Scenarios of the delay buffer: stores, queries, expected values and the
   texts reported on the way. Run by the Linux tests (linked functions) and by
   the Windows driver (functions taken from timedelay.dll). */
#ifndef DELAY_SCENARIOS_H
#define DELAY_SCENARIOS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum DelayStepKind {
    DELAY_STORE,         /* setVornDelayValue(time, value) */
    DELAY_FILL,          /* stores times time, time+1, ... (count samples), value 10*t + value */
    DELAY_QUERY,         /* getVornDelayValuesAtTimes(time, value, requested, n, results, m) */
    DELAY_QUERY_ONE,     /* getVornDelayValuesAtTime(time, value, requested[0]) == expected[0] */
    DELAY_EXPECT_STORED  /* currentVornDelayStep == count, capacity, first `slots` samples */
};

#define DELAY_MAX_POINTS 6
/* What a result slot holds before a query: expected where nothing is written. */
#define DELAY_UNTOUCHED (-777.0)

typedef struct DelayStep {
    int kind;
    int noRecord; /* call with a null record */
    double time, value;
    int n, m;
    /* queries: requested times; stored-state checks: the stored times */
    double requested[DELAY_MAX_POINTS];
    /* queries: results (m of them); stored-state checks: the stored values */
    double expected[DELAY_MAX_POINTS];
    int count, capacity, slots;
    /* Every text reported by the step, concatenated, each led by "M:" for a
       message or "E:" for an error; null for none. */
    const char* texts;
} DelayStep;

typedef struct DelayScenario {
    const char* name;
    const DelayStep* steps;
    int stepCount;
} DelayScenario;

/* The five functions of the library, and the texts reported since the last
   call of takeTexts (the same "M:"/"E:" form). */
typedef struct DelayApi {
    void* (*init)(void);
    void (*destroy)(void*);
    void (*set)(void*, double, double);
    void (*atTimes)(void*, double, double, const double*, int, double*, int);
    double (*atTime)(void*, double, double, double);
    const char* (*takeTexts)(void);
} DelayApi;

extern const DelayScenario delayScenarios[];
extern const int delayScenarioCount;

/* Runs one scenario on a fresh record; 1 when every step matched, else 0
   with a description of the first mismatch in failure. */
int runDelayScenario(const DelayApi* api, const DelayScenario* scenario, char* failure,
                     size_t size);

#ifdef __cplusplus
}
#endif

#endif
