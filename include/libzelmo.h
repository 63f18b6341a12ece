/* Public C interface of libzelmo. */
#ifndef LIBZELMO_H
#define LIBZELMO_H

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

/* Derived transport properties: eta/d (0 when d is 0) and eta*cp/lambda
   (0 when lambda is 0). */
double kinematicViscosity(double eta, double d);
double prandtl(double eta, double cp, double lambda);

#ifdef __cplusplus
}
#endif

#endif
