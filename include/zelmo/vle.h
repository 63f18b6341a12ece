/* Exported VLE-fluid objects and the fluid information record. */
#ifndef ZELMO_VLE_H
#define ZELMO_VLE_H

#include "global.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Model blocks of the fluid information. */
typedef struct VedurIdealGasModelBlock {
    char ModelName[256];
    char LiteratureReference[4096];
    char PrecisionComment[4096];
    double TemperatureMin;
    double TemperatureMax;
} VedurIdealGasModelBlock;

typedef struct VedurEOSModelBlock {
    char ModelName[256];
    char LiteratureReference[4096];
    char PrecisionComment[4096];
    double TemperatureMin;
    double TemperatureMax;
    double PressureMax;
    double DensityMax;
} VedurEOSModelBlock;

typedef struct VedurTransportModelBlock {
    char ModelName[256];
    char ModelType[256];
    char LiteratureReference[4096];
    char PrecisionComment[4096];
    double Limits[4];
} VedurTransportModelBlock;

/* Fluid information, filled by the library (41,680 bytes; texts are
   zero-terminated, numbers -1 when unknown). */
typedef struct VLEFluidInformation {
    char ShortName[256];
    char ModelName[256];
    char LiteratureReference[4096];
    char Description[256];
    char EOSVariants[256];
    char CASnumber[256];
    char Fullname[256];
    char ChemicalFormula[256];
    char Synonym[256];
    double MolarMass;
    double TripleTemperature;
    double NormalBoilingPoint;
    double CriticalTemperatureCalc;
    double CriticalPressureCalc;
    double CriticalDensityCalc;
    double AcentricFactor;
    double DipoleMoment;
    char DefaultReferenceState[256];
    char UNNumber[256];
    char Family[256];
    double HeatingValue;
    double GWP;
    double ODP;
    double RCL;
    char SafetyGroup[256];
    VedurIdealGasModelBlock IdealGasHeatCapacity;
    VedurEOSModelBlock EquationOfState;
    VedurTransportModelBlock ThermalConductivity;
    VedurTransportModelBlock Viscosity;
} VLEFluidInformation;

/* Creates an object of the medium (flags: 1 transport properties,
   2 interpolated transport properties, 4 surface tension, 8 no two-phase
   region); NULL when the medium cannot be served. xi holds the first nc-1
   mass fractions (may be NULL for one component). */
void* Vedur_VLEFluid_createExternalObject(const char* mediumName, int flags, const double* xi, int nc,
                                          const char* instanceName);
void* Vedur_VLEFluid_createExternalObject_errorInterface(const char* mediumName, int flags, const double* xi,
                                                         int nc, const char* instanceName,
                                                         VedurFormatFunction messageFunction,
                                                         VedurFormatFunction errorFunction,
                                                         VedurErrorLevelFunction errorLevelFunction);
void Vedur_VLEFluid_destroyExternalObject(void* object);
/* 1 and the component count when the medium can be served, else 0. */
int Vedur_VLEFluid_isValid(const char* mediumName, int* nc);
VLEFluidInformation* Vedur_getVLEFluidInformation_pointer(VLEFluidInformation* info, void* object);
VLEFluidInformation* Vedur_getVLEFluidInformation_name(VLEFluidInformation* info, const char* mediumName);
void Vedur_VLEFluid_useSolverMutex(int flag);

#ifdef __cplusplus
}
#endif

#endif
