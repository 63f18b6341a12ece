/* NTU heat exchanger between a gas stream and a VLE-fluid stream. */
#ifndef ZELMO_NTU_H
#define ZELMO_NTU_H

#include "global.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Objects: the gas medium (name, flags, default mass fractions, component
   count, condensing index) and the VLE medium (name, flags, mass fractions,
   component count, a reserved int). NULL when the media cannot be created. */
void* Vedur_NTU_createExternalObject_errorInterface(const char* gasName, int gasFlags, const double* gasXi,
                                                    int gasNc, int gasCondensingIndex, const char* vleName,
                                                    int vleFlags, const double* vleXi, int vleNc, int reserved,
                                                    const char* instanceName, VedurFormatFunction messageFunction,
                                                    VedurFormatFunction errorFunction,
                                                    VedurErrorLevelFunction errorLevelFunction);
void* Vedur_NTU_createExternalObject(const char* gasName, int gasFlags, const double* gasXi, int gasNc,
                                     int gasCondensingIndex, const char* vleName, int vleFlags, const double* vleXi,
                                     int vleNc, int reserved, const char* instanceName);
void Vedur_NTU_destroyExternalObject(void* object);
/* Always 0. */
int Vedur_NTU_isValid(const char* name, int value, void* pointer);

/* The object functions, one row each: its name and whether it also writes
   the enthalpy changes of the three zones. Inputs: kA (W/K), the kA
   fraction, gas inlet pressure (Pa), specific enthalpy (J/kg) and mass flow
   rate (kg/s), VLE inlet pressure, specific enthalpy and mass flow rate.
   Outputs: total gas and VLE enthalpy change (outlet minus inlet, J/kg),
   the kA shares of zones 1 and 2 and the zone code. */
#define VEDUR_NTU_OBJECT_FUNCTIONS(X) \
    X(counterFlowGasVLE, 0)           \
    X(parallelFlowGasVLE, 0)          \
    X(combinedGasVLE, 0)              \
    X(computeGasVLE, 1)

#define VEDUR_NTU_ZONE_OUTPUTS_0
#define VEDUR_NTU_ZONE_OUTPUTS_1                                                                           \
    , double *dhGasZone1, double *dhGasZone2, double *dhGasZone3, double *dhVLEZone1, double *dhVLEZone2, \
        double *dhVLEZone3
#define VEDUR_NTU_DECLARE(name, zones)                                                                          \
    double Vedur_NTUObjectFunctions_##name(const double* gasXi, const double* vleXi, void* object, double kA,      \
                                           double kAFraction, double pGas, double hGas, double mGas, double pVLE, \
                                           double hVLE, double mVLE, double* dhGas, double* dhVLE,                \
                                           double* kAFractionZone1, double* kAFractionZone2,                      \
                                           int* zone VEDUR_NTU_ZONE_OUTPUTS_##zones);
VEDUR_NTU_OBJECT_FUNCTIONS(VEDUR_NTU_DECLARE)
#undef VEDUR_NTU_DECLARE

#ifdef __cplusplus
}
#endif

#endif
