// The built-in gases of library VEDUR: closed formulas with a handful of
// constants. Each constructor returns a filled record (null only when no
// memory is left); medium name and options are not read, the callbacks only
// by SIMPLEWATER2 for its reference state.
#pragma once

#include "gas/PureGasCalculation.h"

PureGasCalculation* PGI_Vedur_Ash_Constructor(const char* medium, const char* options,
                                              const CallbackFunctions* callbacks);
PureGasCalculation* PGI_Vedur_DryAir_Constructor(const char* medium, const char* options,
                                                 const CallbackFunctions* callbacks);
PureGasCalculation* PGI_Vedur_SimpleDryAir_Constructor(const char* medium, const char* options,
                                                       const CallbackFunctions* callbacks);
PureGasCalculation* PGI_Vedur_SimpleWater_Constructor(const char* medium, const char* options,
                                                      const CallbackFunctions* callbacks);
// Ends with reference state 2 applied (h(273.15 K) = 2501130 J/kg).
PureGasCalculation* PGI_Vedur_SimpleWater2_Constructor(const char* medium, const char* options,
                                                       const CallbackFunctions* callbacks);
PureGasCalculation* PGI_Vedur_ExhaustGasLambda1_Constructor(const char* medium, const char* options,
                                                            const CallbackFunctions* callbacks);
// Diesel exhaust gas of the given air ratio: linear between the fits for the
// air ratios 1 and 2, extrapolated outside; the ratio is not range-checked.
PureGasCalculation* PGI_Vedur_DieselExhaust_Constructor(const char* medium, const char* options,
                                                        const CallbackFunctions* callbacks, double airRatio);
