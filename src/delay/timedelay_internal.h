/* The delay buffer's record and internal functions, beside the public
   declarations of timedelay.h. */
#ifndef TIMEDELAY_INTERNAL_H
#define TIMEDELAY_INTERNAL_H

#include "timedelay.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Two times are equal when they differ by less than this (strictly). */
#define VORN_DELAY_TIME_TOLERANCE 1e-10
/* Slots at creation; each growth doubles them. */
#define VORN_DELAY_INITIAL_CAPACITY 500
/* Growth happens before a store when no more than this many slots are free. */
#define VORN_DELAY_FREE_SLOTS 10

typedef struct VornDelay {
    double* values;           /* stored signal values, capacity slots */
    double* times;            /* stored sample times, capacity slots */
    int currentVornDelayStep; /* next slot to fill; -1 before the first sample */
    int capacity;             /* slots of both arrays */
    int lastIndex;            /* slot of the most recent sample; -1 before the first */
} VornDelay;

/* Internal, reachable by the tests. */
/* The slot for a time at or before the latest stored one, walking down from
   startSlot; 0 (with a message) when the time precedes every stored time. */
int findStepOfTime(VornDelay* delay, double time, int startSlot);
/* y on the line through (t1, y1) and (t2, y2) at t, for t1 <= t <= t2;
   otherwise an error is reported and NaN returned. */
double interpolateDelayValue(double t1, double y1, double t2, double y2, double t);

#ifdef __cplusplus
}
#endif

#endif
