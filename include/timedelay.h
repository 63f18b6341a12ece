/* timedelay: a variable time delay for simulation models.

   A model keeps one delay record as an external object: initVornDelay
   creates it, deleteVornDelay releases it. On every evaluation the model
   hands over the current time and value; the record stores the sample and
   returns the signal at earlier times, interpolated linearly between the
   stored samples. The time may step back: a sample at or before the latest
   stored time replaces the stored sample there and discards every later one.
   A record must not be used by two threads at once.

   Messages and errors go to the Modelica utility functions
   ModelicaFormatMessage, ModelicaFormatError and ModelicaError, which the
   simulation tool supplies; a C program supplies them itself (see
   timedelay_messages.h). */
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

#ifdef __cplusplus
}
#endif

#endif
