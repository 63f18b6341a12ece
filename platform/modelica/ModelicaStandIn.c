/*
 * Sends each text of the Modelica message calls through emit, which hands it to the hook if one is
 * set and otherwise prints it, plain messages to stdout and both error kinds to stderr. The
 * printf-style calls format their text in vemit first. The error calls return to their caller.
 */
#include "ModelicaStandIn.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

static ModelicaStandInHook standInHook = NULL;

void ModelicaStandIn_setHook(ModelicaStandInHook hook) { standInHook = hook; }

static void emit(int kind, const char* text, int level) {
    if (standInHook) {
        standInHook(kind, text, level);
        return;
    }
    FILE* stream = kind == MODELICA_STANDIN_MESSAGE ? stdout : stderr;
    fputs(text, stream);
    fflush(stream);
}

static void vemit(int kind, const char* format, va_list args) {
    char buffer[8192];
    /* A text beyond 8191 characters is cut to fit the buffer, and a formatting failure sends an
       empty text. */
    if (vsnprintf(buffer, sizeof buffer, format, args) < 0) buffer[0] = '\0';
    emit(kind, buffer, kind == MODELICA_STANDIN_MESSAGE ? 1 : 2);
}

void ModelicaMessage(const char* string) { emit(MODELICA_STANDIN_MESSAGE, string ? string : "", 1); }

void ModelicaFormatMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vemit(MODELICA_STANDIN_MESSAGE, format, args);
    va_end(args);
}

void ModelicaError(const char* string) { emit(MODELICA_STANDIN_ERROR, string ? string : "", 2); }

void ModelicaFormatError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vemit(MODELICA_STANDIN_ERROR, format, args);
    va_end(args);
}

void ModelicaStandIn_errorLevel(const char* text, int level) {
    emit(MODELICA_STANDIN_ERROR_LEVEL, text ? text : "", level);
}
