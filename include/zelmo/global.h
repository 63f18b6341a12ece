/* Global functions: version, data paths, medium names, message redirection. */
#ifndef ZELMO_GLOBAL_H
#define ZELMO_GLOBAL_H

#ifdef __cplusplus
extern "C" {
#endif

/* printf-like message or error function of the simulation tool */
typedef void (*VedurFormatFunction)(const char* format, ...);
/* error-level function: finished text and level (1 message, 2 error) */
typedef void (*VedurErrorLevelFunction)(const char* text, int level);

const char* Vedur_version(void);
void Vedur_setDataPaths(const char** paths, int n);
int Vedur_getDataPath(const char** path);
int Vedur_numMediumsInArray(const char* mediumName);

int Vedur_redirectModelicaFormatMessage(VedurFormatFunction messageFunction);
int Vedur_redirectModelicaFormatError(VedurFormatFunction errorFunction);
int Vedur_redirectDymolaErrorFunction(VedurErrorLevelFunction errorLevelFunction);
int Vedur_redirectModelicaFormatMessage_wrapper(void);
int Messenger_C_createMessage(void);

/* 1 when x is NaN, plus or minus infinity, or 0.0 (rejected as an input) */
int Vedur_isInvalid(double x);

#ifdef __cplusplus
}
#endif

#endif
