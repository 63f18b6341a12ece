// Opening the REFPROP library at run time and binding its routines.
#pragma once

#include <string>
#include <vector>

#include "refprop/RefpropApi.h"

namespace Vedur {

// Opens "<path>/linux64/librefprop.so" with lazy binding and local symbols;
// when that fails (or the path is empty), "librefprop.so" through the
// loader's search path. Stores the handle, or null, in *handle; the loader's
// error state is cleared. With a null path nothing happens. secondHandle is
// left alone.
void LoadRefpropLibrary(const char* path, void** secondHandle, void** handle);

// The folder of the library configured for this installation:
// "<data path>/Refprop", or empty without a data path. The library is never
// taken from a medium name or an option.
std::string configuredRefpropFolder();

// Looks up every name of the entry table in the library, in order; names
// the library lacks stay null. A null handle leaves the whole table null
// (the loader's global scope is never searched).
void loadDll(void* handle, RefpropEntryPoints& entries);

// Closes the library handle when it is not null; the first argument is not
// used.
void unloadDll(void* unused, void* handle);

// Names of the called routines that the table lacks, in the order of the
// entry table; empty when every routine the bridge calls is present.
std::vector<std::string> missingRefpropRoutines(const RefpropEntryPoints& entries);

}  // namespace Vedur
