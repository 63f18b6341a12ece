// Process-wide state outside the solver registry: data-path candidates, the
// medium instance counter, the version text and legacy name renaming.
#pragma once

#include <string>
#include <vector>

extern const char* const _version_str;

constexpr int GB_MAX_DATA_PATHS = 20;

// Runs the message set-up and builds the standard data-path candidates once
// (thread-safe).
void Gb_initialize();
bool Gb_isInitialized();
// Fills the candidate list with the standard candidates.
void Gb_setStandardPaths();
// The standard candidates for a library file (or null when unknown) and a
// value of the environment variable VedurDataPath (or null), in search order.
std::vector<std::string> Gb_buildStandardPaths(const char* ownLibraryFile, const char* environmentValue);
// Replaces the whole candidate list (the library does this at set-up; tests
// use it to inject candidates).
void Gb_setDataPathCandidates(const std::vector<std::string>& candidates);
std::vector<std::string> Gb_getDataPathCandidates();

// First candidate that exists, searched anew at each call; null when none.
const char* Gb_getDataPath();
// Caches the first existing candidate (once) and tells whether
// "<candidate>/<fileName>" exists.
int Gb_dataPathexists(const char* fileName);
// The cached data path of Gb_dataPathexists (null before it found one).
const char* Gb_cachedDataPath();
int Gb_FileExists(const char* path);
// Replaces the first n (at most 20) candidates by the given texts, skipping
// null entries; slots beyond the count in use are added to the search.
void Gb_setDataPaths(const char* const* paths, int n);
// Frees every candidate; the set-up is not run again afterwards.
void Gb_freeDataPaths();

int get_mediumPointer_ID();
void inc_mediumPointer_ID();
void reset_mediumPointer_ID();
// Reads and advances the instance counter in one step.
int Gb_takeMediumPointerID();

// Renames legacy medium names in place (one component of library "VEDUR").
int Gb_vleFluidShortNameRenaming(std::vector<std::string>& medium, std::vector<std::string>& library,
                                 std::vector<std::string>& options);
