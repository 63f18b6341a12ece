// Medium-name lists offered to users, membership tests of the built-in medium
// tables, and the release of the library's global lists.
#pragma once

#include <string>
#include <vector>

// Membership tests (exact, case-sensitive). Each returns the index of the name
// in its table, or -1 when it is absent, null or at most one character long.

// 1 when the name is one of the refrigerants of the ulmar table, else 0.
int Gb_ulmarRefrigerantExists(const char* name);
int Gb_VedurLiquidExists(const char* name);
int Gb_IIRSWF_LiquidExists(const char* name);
int Gb_XTRExixts(const char* name);
int Gb_peldVDIWAMediumExists(const char* name);
// The heat-atlas medium a medium name of library VDIWA or VDIWA2006 finds: by
// its name, or by its chemical formula (upper case, as a medium name is
// parsed: "CCL2F2") where no other row has that formula; else -1.
int Gb_peldVDIWAMediumOrFormulaExists(const char* name);
// The names of the heat-atlas rows that share the formula a name spells,
// separated by ", ", when two or more do (the name then finds none of them);
// else empty.
std::string Gb_peldVDIWAFormulaOwners(const char* name);
// Heat-atlas medium name of an index, or null outside the table.
const char* Gb_peldVDIWA_MediumName(int index);

// Frees the cached name lists, the data-path candidates (which are not built
// again) and every list registered with registerGlobalListRelease.
void freeMemoryGlobal();

// Appends one sorbent pair and its display name to the sorbent list; for
// appendAdsorptionNamesToGlobalList, which runs while that list is built.
void Gb_appendAdsorptionAndAbsorptionName(const std::string& name, const std::string& displayName);

namespace Vedur {

// Whether the gas models and the concentration-mixture models are part of the
// library; the lists offer the names of those media only then.
bool gasMediaInLibrary();
bool concentrationMediaInLibrary();

// The cached lists, built on first request (copies): only media the library
// can compute.
std::vector<std::string> allGasNames();
std::vector<std::string> allCondensingGasNames();
std::vector<std::string> allLiquidNames();
// Sorbent pairs and their display names, at the same positions.
void allAdsorptionAndAbsorptionNames(std::vector<std::string>& names, std::vector<std::string>& displayNames);

// Process-wide lists that other subsystems build (such as the visible
// Helmholtz fluid names) register the function that frees them here;
// freeMemoryGlobal calls each registered function once per call, in
// registration order. Registering a function again has no effect.
using GlobalListRelease = void (*)();
void registerGlobalListRelease(GlobalListRelease release);

}  // namespace Vedur
