/* The message functions that timedelay calls and that its caller supplies.

   A simulation tool supplies them to every external library of a Modelica
   model: ModelicaFormatMessage shows a message and returns;
   ModelicaFormatError and ModelicaError report an error and do not return
   (the tool ends the current evaluation of the model). A C program that
   links libtimedelay supplies them itself: timedelay_messages.c, which ships
   beside this header, is a small version that prints messages to standard
   output and errors to standard error and ends the program on an error. */
#ifndef TIMEDELAY_MESSAGES_H
#define TIMEDELAY_MESSAGES_H

#ifdef __cplusplus
extern "C" {
#endif

/* Visible to libtimedelay also in a program built with hidden symbols. */
#define TIMEDELAY_MESSAGE_FUNCTION __attribute__((visibility("default")))

TIMEDELAY_MESSAGE_FUNCTION void ModelicaFormatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
TIMEDELAY_MESSAGE_FUNCTION void ModelicaFormatError(const char* format, ...) __attribute__((format(printf, 1, 2)));
TIMEDELAY_MESSAGE_FUNCTION void ModelicaError(const char* text);

#ifdef __cplusplus
}
#endif

#endif
