/*
 * Opens the REFPROP shared library, fills a table of routine addresses by name and closes the
 * library again. LoadRefpropLibrary yields the handle, loadDll fills the table from it, and
 * missingRefpropRoutines and reportRefpropSpellings then read that table; unloadDll comes last, as
 * the addresses are valid only while the library stays loaded. Opening, closing and reporting
 * share one record per handle, guarded by loadsMutex.
 */
#include "refprop/RefpropLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <cctype>
#include <map>
#include <mutex>

#include "framework/Globals.h"
#include "framework/Messages.h"

namespace Vedur {

// Built from the same list as RefpropRoutine, so an enumerator's value is also the index of its
// name here.
const char* const refpropEntryNames[REFPROP_ENTRY_COUNT] = {
#define X(name) #name,
    REFPROP_ENTRY_NAMES(X)
#undef X
};

namespace {
// The routine list's words "required" and "optional" resolve to these constants when the table
// below expands them as its last initializer.
constexpr bool required = true, optional = false;
}  // namespace

const RefpropUsedRoutine refpropUsedRoutines[] = {
#define X(name, kind, arguments) {#name, RefpropRoutine::name, kind},
    REFPROP_USED_ROUTINES(X)
#undef X
};

const int refpropUsedRoutineCount = sizeof refpropUsedRoutines / sizeof refpropUsedRoutines[0];

namespace {

// The bridge's opens of each library it holds, and whether its spellings
// were reported since it was first opened.
struct LoadRecord {
    // dlopen returns the same handle when a loaded library is opened again, so opens are counted
    // per handle.
    int opens = 0;
    bool reported = false;
};
std::mutex loadsMutex;
std::map<void*, LoadRecord>& loads() {
    static auto* records = new std::map<void*, LoadRecord>();  // never destroyed: used from exit handlers
    return *records;
}

void* openLibrary(const std::string& file) {
    // With lazy binding, a function the library itself cannot resolve fails at its first call, not
    // here.
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    dlerror();  // clear the loader's error state
    return handle;
}

}  // namespace

void LoadRefpropLibrary(const char* path, void** /*secondHandle*/, void** handle) {
    if (!path || !handle) return;
    void* library = nullptr;
    if (*path) library = openLibrary(std::string(path) + "/linux64/librefprop.so");
    if (!library) library = openLibrary("librefprop.so");
    if (library) {
        std::lock_guard<std::mutex> guard(loadsMutex);
        ++loads()[library].opens;
    }
    *handle = library;
}

std::string configuredRefpropFolder() {
    const char* dataPath = Gb_getDataPath();
    return dataPath ? std::string(dataPath) + "/Refprop" : std::string();
}

std::string refpropSpelledName(const char* name, RefpropSpelling spelling) {
    std::string spelled(name);
    for (char& c : spelled)
        c = static_cast<char>(spelling == RefpropSpelling::Upper ? std::toupper(static_cast<unsigned char>(c))
                                                                 : std::tolower(static_cast<unsigned char>(c)));
    switch (spelling) {
    case RefpropSpelling::Documented: return name;
    case RefpropSpelling::LowerUnderscore: return spelled + "_";
    default: return spelled;
    }
}

void loadDll(void* handle, RefpropEntryPoints& entries) {
    for (int i = 0; i < REFPROP_ENTRY_COUNT; ++i) {
        // Cleared first, so a reused table keeps no address from an earlier library.
        entries.entries[i] = nullptr;
        entries.spellings[i] = RefpropSpelling::Documented;
        // Stops at the first spelling that yields an address. For a routine not found at all, the
        // spelling is left at the last one tried, so it means something only where the address is
        // not null.
        for (int s = 0; handle && !entries.entries[i] && s < static_cast<int>(RefpropSpelling::Count); ++s) {
            const auto spelling = static_cast<RefpropSpelling>(s);
            entries.entries[i] = dlsym(handle, refpropSpelledName(refpropEntryNames[i], spelling).c_str());
            entries.spellings[i] = spelling;
        }
    }
    dlerror();
}

void unloadDll(void* /*unused*/, void* handle) {
    if (!handle) return;
    {
        std::lock_guard<std::mutex> guard(loadsMutex);
        auto it = loads().find(handle);
        // After two opens, the first close leaves the record with a count of 1 and the second
        // erases it, so a later open starts unreported. The lock is released before dlclose, which
        // may run the library's own exit code.
        if (it != loads().end() && --it->second.opens <= 0) loads().erase(it);
    }
    dlclose(handle);
    dlerror();
}

std::vector<std::string> missingRefpropRoutines(const RefpropEntryPoints& entries) {
    std::vector<std::string> missing;
    for (int i = 0; i < REFPROP_ENTRY_COUNT; ++i) {
        if (entries.entries[i]) continue;
        // A missing optional routine, such as PHFL1Qrndll, is passed over, as are table entries
        // that the bridge does not call.
        for (const RefpropUsedRoutine& used : refpropUsedRoutines)
            if (used.required && static_cast<int>(used.routine) == i) missing.emplace_back(used.name);
    }
    return missing;
}

void reportRefpropSpellings(void* handle, const RefpropEntryPoints& entries) {
    if (!handle) return;
    {
        std::lock_guard<std::mutex> guard(loadsMutex);
        auto it = loads().find(handle);
        // The mark is set under the lock before anything is logged, so two threads cannot both
        // report one load. A handle without a record is reported at every call.
        if (it != loads().end()) {
            if (it->second.reported) return;
            it->second.reported = true;
        }
    }
    // One example per spelling in use (the first routine of the table found
    // under it), in the order of the spellings.
    std::string found;
    // If only SETREFdll is found in plain lower case and the rest with an underscore, the text is
    // "setupdll_, setrefdll".
    for (int s = 0; s < static_cast<int>(RefpropSpelling::Count); ++s) {
        for (int i = 0; i < REFPROP_ENTRY_COUNT; ++i) {
            if (!entries.entries[i] || static_cast<int>(entries.spellings[i]) != s) continue;
            found += (found.empty() ? "" : ", ") + refpropSpelledName(refpropEntryNames[i], entries.spellings[i]);
            break;
        }
    }
    // The loader's link map gives the path it really opened, which the handle alone does not show;
    // without one the log line carries an empty name.
    struct link_map* map = nullptr;
    const char* file = dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name ? map->l_name : "";
    dlerror();
    tlog_c("Refprop dll \"%s\": routines found as %s\n", file, found.c_str());
}

}  // namespace Vedur
