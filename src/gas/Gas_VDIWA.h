// Pure gases of libraries VDIWA and VDIWA2006 (heat-atlas correlations).
#pragma once

#include "gas/PureGasCalculation.h"

// Record of the heat-atlas substance with this name, null when the name is
// none or the substance has no ideal-gas heat capacity (reported). With the
// option word USELIQUIDMODEL the condensate is the substance's heat-atlas
// liquid, and the enthalpy of vaporization is the difference of the gas and
// liquid enthalpies, equal to the correlation's value at the melting point; a
// substance without liquid data then gives null (reported).
PureGasCalculation* PGI_VDIWA_Constructor(const char* medium, const char* options, const CallbackFunctions* callbacks);

// Enthalpy and heat capacity of a heat-atlas record at T; the cubic solver
// recognises heat-atlas records by this member.
void PGI_VDIWA_temperatureDependentProperties_T(double* h, double* cp, const PureGasCalculation* record, double T);

// Information record of a heat-atlas gas.
GasInfoStruct* PGI_VDIWA_getInfoStruct(GasInfoStruct* out, const PureGasCalculation* record);
