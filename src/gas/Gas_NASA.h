// Pure gases of library NASA.
#pragma once

#include "gas/PureGasCalculation.h"

// Record of the NASA species with this identifier, null when there is none;
// options and callbacks are not read.
PureGasCalculation* PGI_NASA_Constructor(const char* medium, const char* options, const CallbackFunctions* callbacks);
