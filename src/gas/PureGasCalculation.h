// One pure gas as the gas model and the cubic solver see it: a record of
// function pointers and data, filled by the constructor of one data set, and
// the selection of that constructor from a library word and a medium name.
//
// Temperatures in K, pressures in Pa, specific quantities per kg. Every
// operation takes the record first unless its signature says otherwise. The
// unset marker of doubles is -1e300.
#pragma once

#include <climits>

#include <string>
#include <vector>

#include "framework/Messages.h"
#include "gas/GasInfoStruct.h"

struct PureLiquidCalculation;  // liquid model of a condensate (liquid media)

// Unset marker of the gas data sets.
constexpr double PGI_UNSET = -1e300;
// Universal gas constant of every pure-gas record, J/(mol K).
constexpr double PGI_GAS_CONSTANT = 8.314472;

// Condensation kinds.
enum : int {
    PGI_IDEAL_GAS_ONLY = 1,   // never condenses
    PGI_CAN_CONDENSE = 2,     // saturation operations filled
    PGI_CONDENSED_SOLID = 3,  // solid carried with the gas (own density, no vapour pressure)
};

struct PureGasCalculation;

using PGI_Function_T = double (*)(const PureGasCalculation* record, double T);
using PGI_Function_pT = double (*)(const PureGasCalculation* record, double p, double T);

struct PureGasCalculation {
    double (*p_rhoT)(const PureGasCalculation* record, double d, double T);
    PGI_Function_pT rho_pT;
    double (*kappa_p)(const PureGasCalculation* record, double p);
    PGI_Function_T beta_T;
    PGI_Function_T specificEnthalpy;  // reference offset included
    PGI_Function_T specificIsobaricHeatCapacity;
    PGI_Function_T der_specificIsobaricHeatCapacity;  // optional
    PGI_Function_pT specificEntropy;
    PGI_Function_T s0_ref;            // absolute entropy at the NASA standard pressure, -1e300 when unknown; optional
    PGI_Function_T dynamicViscosity;  // optional
    PGI_Function_T thermalConductivity;  // optional
    void (*SetReferenceState)(int state, PureGasCalculation* record, const CallbackFunctions* callbacks);
    void (*temperatureDependentProperties_T)(double* h, double* cp, const PureGasCalculation* record, double T);
    void (*der_temperatureDependentProperties_T)(double* dcpdT, const PureGasCalculation* record,
                                                 double T);  // optional
    void (*condensationProperties_T)(double* p_sat, double* dp_satdT, double* dh_vap, double* dh_subl,
                                     double* ddh_vapdT, double* ddh_subldT, double T, const PureGasCalculation* record);
    double molarMass;    // kg/mol
    double gasConstant;  // J/(kg K)
    double T_min, T_max;
    double T_freeze;  // below it the condensate is solid
    double T_crit, p_crit, T_triple, p_triple, acentricFactor;
    double h_offset;     // added to the enthalpy of the data set
    double s_offset;     // added to the entropy where the data set applies it
    double h_formation;  // J/kg
    int referenceState;  // last reference state applied
    int condensationKind;
    double newtonToleranceF, newtonToleranceX;
    int index, transportIndex, liquidIndex, solidIndex;  // rows in the data set's tables
    const char* name;                                    // constant text, not owned
    PureLiquidCalculation* liquidModel;                  // owned; released by Destructor
    double parameters[20];
    PGI_Function_T vaporPressure;
    PGI_Function_T dVaporPressuredT;
    PGI_Function_T enthalpyOfVaporization;
    PGI_Function_T dEnthalpyOfVaporizationdT;
    PGI_Function_T enthalpyOfDesublimation;  // solid to vapour
    PGI_Function_T dEnthalpyOfDesublimationdT;
    PGI_Function_T densityLiquid;
    PGI_Function_T ddensityLiquiddT;
    PGI_Function_T densitySolid;
    PGI_Function_T ddensitySoliddT;
    GasInfoStruct* (*getInfoStruct)(GasInfoStruct* out, const PureGasCalculation* record);
    void (*Destructor)(PureGasCalculation* record);  // releases what the record owns, not the record
};

// The nc records of a mixture.
typedef PureGasCalculation** PureGases;

// A new record with every default: operations none except SetReferenceState
// (PGI_SetReferenceState), doubles -1e300 except the offsets (0) and the
// Newton tolerances (1e-13), ints 0 except the table rows (INT_MIN). Null
// when no memory is left.
PureGasCalculation* PureGasCalculation_BaseConstructor();

// Calls the record's Destructor when it has one, then frees the record (made
// by PureGasCalculation_BaseConstructor). Null is ignored.
void PureGasCalculation_Release(PureGasCalculation* record);
// Releases the first nc records of the array (null entries skipped) and the
// array itself. A null array is ignored.
void PureGases_Destructor(PureGases gases, int nc);

// 1 when the data set of a library word is part of the library (its names can
// be built), else 0.
int PGI_dataSetAvailable(const char* library);

// Builds one record per component: libraries, media and options are arrays of
// nc texts (an option text may be null). condensingIndex is the 0-based
// component that must be able to condense, -1 for none. Returns the array, an
// empty one for nc <= 0, or null after a message; never a partial array.
// The option words a pure gas reads (its data set and its condensate
// liquid); the value of REFERENCESTATE= is checked where it is read.
const std::vector<std::string>& PureGas_optionWords();

PureGases PureGases_Constructor(const char* const* libraries, const char* const* media, const char* const* options,
                                int nc, int condensingIndex, const CallbackFunctions* callbacks);

// The medium of the component being built as the caller wrote it: medium
// names reach the data sets upper-cased, and a data set whose names differ
// in letter case only (the NASA formulas CO and Co) needs the spelling. It
// is the component's medium in the name of the exported call in progress
// when that component is this medium (any letter case), else medium itself.
std::string PGI_componentAsWritten(const char* medium);

// The saturation data of a condensing gas at T as the gas model takes them
// (the record's condensationProperties_T): above the component's critical
// temperature, where it is known, nothing condenses, so the saturation
// pressure is +infinity and its slope 0 (a correlation continued there would
// condense the gas at pressures above its critical one).
inline void PGI_saturationAt(const PureGasCalculation* g, double T, double* p_s, double* dp_sdT, double* dh_vap,
                             double* dh_subl, double* ddh_vapdT, double* ddh_subldT) {
    g->condensationProperties_T(p_s, dp_sdT, dh_vap, dh_subl, ddh_vapdT, ddh_subldT, T, g);
    if (g->T_crit > 0 && T > g->T_crit) {
        *p_s = __builtin_inf();
        *dp_sdT = 0;
    }
}

// Applies reference state 0 to 6 by moving h_offset and s_offset.
void PGI_SetReferenceState(int state, PureGasCalculation* record, const CallbackFunctions* callbacks);

// Ideal-gas kernels of every data set.
double IdealGas_p_rhoT(const PureGasCalculation* record, double d, double T);
double IdealGas_rho_pT(const PureGasCalculation* record, double p, double T);  // -9.9 when T <= 0
double IdealGas_kappa_p(const PureGasCalculation* record, double p);
double IdealGas_beta_T(const PureGasCalculation* record, double T);  // -9.9 when T <= 0

// Sets the four ideal-gas kernels into a record.
void PGI_setIdealGasKernels(PureGasCalculation* record);

// Constructor of one data set: (medium name, option text, callbacks).
using PGI_Constructor = PureGasCalculation* (*)(const char* medium, const char* options,
                                                const CallbackFunctions* callbacks);
