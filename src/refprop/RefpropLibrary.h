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

// Looks up every name of the entry table in the library, in order, under
// each spelling of RefpropSpelling in turn; names the library lacks in
// every spelling stay null. A null handle leaves the whole table null (the
// loader's global scope is never searched).
void loadDll(void* handle, RefpropEntryPoints& entries);

// Closes the library handle when it is not null; the first argument is not
// used.
void unloadDll(void* unused, void* handle);

// A routine's name in a spelling: "SETUPdll", "setupdll_", "setupdll",
// "SETUPDLL".
std::string refpropSpelledName(const char* name, RefpropSpelling spelling);

// Names of the required routines that the table lacks, in the order of the
// entry table; empty when the bridge can work with the library.
std::vector<std::string> missingRefpropRoutines(const RefpropEntryPoints& entries);

// Reports as a log line how the library behind handle spells its routines
// ("... found as setupdll_"), once per load of that library by the bridge
// (a library closed by every user and opened again is a new load).
void reportRefpropSpellings(void* handle, const RefpropEntryPoints& entries);

}  // namespace Vedur
