#include "refprop/RefpropLibrary.h"

#include <dlfcn.h>

#include <cstring>

#include "framework/Globals.h"

namespace Vedur {

const char* const refpropEntryNames[REFPROP_ENTRY_COUNT] = {
#define X(name) #name,
    REFPROP_ENTRY_NAMES(X)
#undef X
};

const char* const refpropUsedRoutineNames[] = {
#define X(name, arguments) #name,
    REFPROP_USED_ROUTINES(X)
#undef X
};

const int refpropUsedRoutineCount = sizeof refpropUsedRoutineNames / sizeof refpropUsedRoutineNames[0];

namespace {

void* openLibrary(const std::string& file) {
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    dlerror();  // clear the loader's error state
    return handle;
}

bool isUsed(const char* name) {
    for (int i = 0; i < refpropUsedRoutineCount; ++i)
        if (std::strcmp(name, refpropUsedRoutineNames[i]) == 0) return true;
    return false;
}

}  // namespace

void LoadRefpropLibrary(const char* path, void** /*secondHandle*/, void** handle) {
    if (!path || !handle) return;
    void* library = nullptr;
    if (*path) library = openLibrary(std::string(path) + "/linux64/librefprop.so");
    if (!library) library = openLibrary("librefprop.so");
    *handle = library;
}

std::string configuredRefpropFolder() {
    const char* dataPath = Gb_getDataPath();
    return dataPath ? std::string(dataPath) + "/Refprop" : std::string();
}

void loadDll(void* handle, RefpropEntryPoints& entries) {
    for (int i = 0; i < REFPROP_ENTRY_COUNT; ++i) {
        entries.entries[i] = handle ? dlsym(handle, refpropEntryNames[i]) : nullptr;
    }
    dlerror();
}

void unloadDll(void* /*unused*/, void* handle) {
    if (handle) dlclose(handle);
    dlerror();
}

std::vector<std::string> missingRefpropRoutines(const RefpropEntryPoints& entries) {
    std::vector<std::string> missing;
    for (int i = 0; i < REFPROP_ENTRY_COUNT; ++i)
        if (!entries.entries[i] && isUsed(refpropEntryNames[i])) missing.emplace_back(refpropEntryNames[i]);
    return missing;
}

}  // namespace Vedur
