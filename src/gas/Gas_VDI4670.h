// Pure gases of library VDI4670.
#pragma once

#include "gas/PureGasCalculation.h"

// Record of the VDI 4670 medium with this name (its transport from the
// heat-atlas row of the same substance), null when the name is none.
PureGasCalculation* PGI_VDI4670_Constructor(const char* medium, const char* options,
                                            const CallbackFunctions* callbacks);

// Information record of a VDI 4670 gas.
GasInfoStruct* PGI_VDI4670_getInfoStruct(GasInfoStruct* out, const PureGasCalculation* record);

// Vapour-pressure members of every water record whose saturation data are
// the guideline's: p_sat(T) and dp_sat/dT.
double PGI_VDI4670_waterVaporPressure(const PureGasCalculation* record, double T);
double PGI_VDI4670_dWaterVaporPressuredT(const PureGasCalculation* record, double T);
