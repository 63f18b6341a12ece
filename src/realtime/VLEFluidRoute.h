// The real-time VLE tables of the model table: found or built by medium
// name, flags and component count, kept until the library frees its memory.
#pragma once

#include "framework/Messages.h"
#include "realtime/VLEFluidSolver.h"

namespace Vedur {

// The shared table of a medium name, built on first request; null when the
// name yields none (after the messages of the failure). Flags: 1 compute
// transport properties, 2 interpolate transport properties, 8 deactivate the
// two-phase region (other bits enter only the key).
VLEFluidSolver* getVLEFluidMixtureInterface(const char* name, int flags, const double* xi, int nc,
                                            const CallbackFunctions* callbacks);
// 1 when the name yields a table (ncOut: its component count), else 0.
int is_VLEFluid_Valid(const char* name, int* ncOut);
// Removal function of the table entries.
void removeVLEFluidMixtureInterface_C(void* table);

}  // namespace Vedur
