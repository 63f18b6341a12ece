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
// The same for a library file and a value of VedurDataPath (either may be
// null): the candidates of the library's own place are the library's, the
// one of the variable is the user's.
void Gb_setStandardPathsFor(const char* ownLibraryFile, const char* environmentValue);
// The library file a loader named (dladdr) with every symbolic link
// resolved, as an absolute path; the text itself when it cannot be resolved,
// empty for null or an empty text.
std::string Gb_resolveLibraryFile(const char* path);
// The library's own file, resolved when the library was loaded (so that a
// change of folder before the first call loses nothing).
std::string Gb_ownLibraryFile();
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
// 1 when this process may write the file or folder, else 0.
int Gb_isWritable(const char* path);
// Replaces the first n (at most 20) candidates by the given texts, skipping
// null entries; slots beyond the count in use are added to the search.
void Gb_setDataPaths(const char* const* paths, int n);
// Frees every candidate; the set-up is not run again afterwards.
void Gb_freeDataPaths();

// The folders searched for a data file, in order: the existing candidates in
// slot order, then the library's own standard candidates that a slot no
// longer holds (so that a folder of the user's adds to the library's data).
std::vector<std::string> Gb_dataFolders();
// The path of the first "<folder>/<fileName>" that exists; empty when none.
std::string Gb_findDataFile(const std::string& fileName);
// The first writable folder of the user's (a slot set by Vedur_setDataPaths
// or the candidate of VedurDataPath); empty when there is none. Files the
// library writes under a bare name go there, never into its own data.
std::string Gb_userDataFolder();
// The candidates searched, quoted and joined by ", ", for messages.
std::string Gb_dataPathsTried();

int get_mediumPointer_ID();
void inc_mediumPointer_ID();
void reset_mediumPointer_ID();
// Reads and advances the instance counter in one step.
int Gb_takeMediumPointerID();

// Renames legacy medium names in place (one component of library "VEDUR").
int Gb_vleFluidShortNameRenaming(std::vector<std::string>& medium, std::vector<std::string>& library,
                                 std::vector<std::string>& options);
