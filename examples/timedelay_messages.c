/* The message functions of timedelay_messages.h for a C program: messages
   go to standard output, errors to standard error and end the program, as a
   simulation tool ends the evaluation of a model. */
#include "timedelay_messages.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

void ModelicaFormatMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(stdout, format, args);
    va_end(args);
    fflush(stdout);
}

void ModelicaFormatError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
    exit(EXIT_FAILURE);
}

void ModelicaError(const char* text) {
    fprintf(stderr, "%s\n", text ? text : "");
    exit(EXIT_FAILURE);
}
