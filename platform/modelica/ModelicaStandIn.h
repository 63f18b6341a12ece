/* Stand-in for the message utilities that a Modelica simulation tool offers
   to external functions. It prints, or hands every text to a hook so that
   tests can capture what a library sends. */
#ifndef MODELICA_STANDIN_H
#define MODELICA_STANDIN_H

#ifdef __cplusplus
extern "C" {
#endif

void ModelicaMessage(const char* string);
void ModelicaFormatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ModelicaError(const char* string);
void ModelicaFormatError(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* The tool's error-level function: a finished text and its level. */
void ModelicaStandIn_errorLevel(const char* text, int level);

enum ModelicaStandInKind {
    MODELICA_STANDIN_MESSAGE = 0,
    MODELICA_STANDIN_ERROR = 1,
    MODELICA_STANDIN_ERROR_LEVEL = 2
};
/* Receives every text instead of the standard streams; null restores printing. */
typedef void (*ModelicaStandInHook)(int kind, const char* text, int level);
void ModelicaStandIn_setHook(ModelicaStandInHook hook);

#ifdef __cplusplus
}
#endif

#endif
