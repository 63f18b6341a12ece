/* A simulation model as a host loads it: a shared object of its own that
 * links libzelmo, with its own message functions (as a tool compiles
 * ModelicaFormatMessage and ModelicaFormatError into each model). Built
 * twice, as model A and model B (MODEL is "A" or "B"). Its messages go to
 * the log file given at its start, one line per text. */
#include <stdarg.h>
#include <stdio.h>

#include "libzelmo.h"

#ifndef MODEL
#error "MODEL names the model"
#endif

static FILE* logFile = NULL;
static void* routed = NULL; /* created with this model's functions */
static void* plain = NULL;  /* created without */

static void logText(const char* kind, const char* format, va_list args) {
    if (!logFile) return;
    fputs(kind, logFile);
    vfprintf(logFile, format, args);
    fputc('\n', logFile);
    fflush(logFile);
}

static void modelMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logText("message: ", format, args);
    va_end(args);
}

static void modelError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logText("error: ", format, args);
    va_end(args);
}

/* Opens the log; with redirect, installs the model's functions as the
 * process's sinks (the guide's routeMessages); creates a routed and a
 * plain object of R134A. 1 when both exist. */
int model_start(const char* logPath, int redirect) {
    logFile = fopen(logPath, "w");
    if (!logFile) return 0;
    if (redirect) {
        Vedur_redirectModelicaFormatMessage(modelMessage);
        Vedur_redirectModelicaFormatError(modelError);
    }
    routed = Vedur_VLEFluid_createExternalObject_errorInterface("VEDUR.R134A", 7, NULL, 1, MODEL ".routed",
                                                                modelMessage, modelError, NULL);
    plain = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 7, NULL, 1, MODEL ".plain");
    return routed && plain;
}

/* A plain object of this model, created now. */
void* model_plainObject(const char* instanceName) {
    return Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 7, NULL, 1, instanceName);
}

/* Refused calls (a temperature of -5 K): one by name, one on each object of
 * the model and one on extra (when given). The number of results that are
 * the sentinel -1. */
int model_refusedCalls(void* extra) {
    int refused = 0;
    refused += Vedur_VLEFluidFunctions_density_pTxi(1e5, -5, NULL, "VEDUR.R134A", 1) == -1;
    refused += Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, -5, NULL, routed) == -1;
    refused += Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, -5, NULL, plain) == -1;
    if (extra) refused += Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, -5, NULL, extra) == -1;
    return refused;
}

void model_destroy(void* object) { Vedur_VLEFluid_destroyExternalObject(object); }

/* Destroys the model's objects and closes its log. */
void model_stop(void) {
    Vedur_VLEFluid_destroyExternalObject(routed);
    Vedur_VLEFluid_destroyExternalObject(plain);
    routed = plain = NULL;
    if (logFile) fclose(logFile);
    logFile = NULL;
}
