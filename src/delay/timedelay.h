/* timedelay: a variable time delay for simulation models.

   A model keeps one VornDelay record as an external object. On every
   evaluation it hands over the current time and value; the record stores the
   sample and returns the signal at earlier times, interpolated linearly
   between the stored samples. The time may step back: a sample at or before
   the latest stored time replaces the stored sample there and discards every
   later one. Messages and errors go to the simulation tool's Modelica utility
   functions. A record must not be used by two threads at once. */
#ifndef TIMEDELAY_H
#define TIMEDELAY_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define TIMEDELAY_EXPORT
#else
#define TIMEDELAY_EXPORT __attribute__((visibility("default")))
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

/* A new, empty record, or null when memory cannot be had. */
TIMEDELAY_EXPORT void* initVornDelay(void);
/* Releases the record; null does nothing. */
TIMEDELAY_EXPORT void deleteVornDelay(void* delay);
/* Stores the sample (time, value). */
TIMEDELAY_EXPORT void setVornDelayValue(void* delay, double time, double value);
/* Stores (time, value), then writes the signal at each of the n requested
   times into results (m slots, m must equal n). */
TIMEDELAY_EXPORT void getVornDelayValuesAtTimes(void* delay, double time, double value,
                                                const double* requestedTimes, int n,
                                                double* results, int m);
/* Stores (time, value) and returns the signal at the requested time. */
TIMEDELAY_EXPORT double getVornDelayValuesAtTime(void* delay, double time, double value,
                                                 double requestedTime);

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
