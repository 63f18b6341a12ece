#include "framework/NameLists.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "framework/Globals.h"
#include "framework/MediumServices.h"

namespace {

// The refrigerants of the ulmar table (R14 stands twice).
const char* const Globals_ulmarRefrigerantNames[] = {
    "R11",   "R12",   "R13",   "R14",   "R13B1", "R113",  "R114",  "R502",  "R503",  "R22",   "R14",
    "R23",   "R123",  "R125",  "R134A", "R152A", "R404A", "R407A", "R407B", "R407C", "R410A", "R507",
    "R290",  "R600",  "R600A", "R1150", "R1270", "R717",  "R718",  "R723",  "RE170",
};

// Library words of the list texts. The XTR data set is served under
// "VOVODEZO", the word the gas and liquid media accept for it.
const char* const kVedur = "Vedur.";
const char* const kXTR = "VOVODEZO.";
const char* const kVDI4670 = "VDI4670.";
const char* const kVDIWA = "VDIWA2006.";
const char* const kNASA = "NASA.";
const char* const kIIR = "IIR_SWF.";

// A list and whether it has been built since the last release.
struct CachedList {
    bool built = false;
    std::vector<std::string> names;
    std::vector<std::string> displayNames;  // sorbent list only

    void release() {
        built = false;
        std::vector<std::string>().swap(names);
        std::vector<std::string>().swap(displayNames);
    }
};

struct NameListState {
    std::mutex mutex;
    CachedList gas, condensing, liquid, sorbent;
    std::vector<Vedur::GlobalListRelease> releases;
};

NameListState& state() {
    static NameListState* instance = new NameListState();  // never destroyed: usable from exit handlers
    return *instance;
}

// The sorbent list while this thread builds it (its lock is held).
thread_local CachedList* tSorbentListInBuild = nullptr;

// Index of the first row of a table whose name equals the given one, or -1.
template <class NameOf>
int indexOf(const char* name, int rows, NameOf nameOf) {
    if (!name || strlen(name) < 2) return -1;
    for (int i = 0; i < rows; ++i) {
        const char* row = nameOf(i);
        if (row && strcmp(row, name) == 0) return i;
    }
    return -1;
}

// Appends prefix + name + suffix; rows without a name are left out.
void add(std::vector<std::string>& list, const char* prefix, const char* name, const char* suffix = "") {
    if (name && *name) list.push_back(std::string(prefix) + name + suffix);
}

// Whether the models of a kind of media are part of the library (no
// placeholder marker defined).
bool modelsExist(const bool* placeholderMarker) { return !(placeholderMarker && *placeholderMarker); }
bool gasModelsExist() { return modelsExist(&gasMediaArePlaceholders); }
bool concentrationModelsExist() { return modelsExist(&concentrationMediaArePlaceholders); }

// Whether the gas data set of a list prefix ("NASA." ...) gives models.
bool gasDataSet(const char* prefix) {
    if (!gasModelsExist()) return false;
    const std::string word(prefix, strlen(prefix) - 1);
    return PGI_dataSetAvailable(word == "Vedur" ? "VEDUR" : word.c_str()) != 0;
}

void addGasNames(std::vector<std::string>& list) {
    static const char* const builtIn[] = {"ASH",          "DRYAIR",       "SIMPLEDRYAIR",         "SIMPLEWATER",
                                          "SIMPLEWATER2", "EXHAUSTGAS_LAMBDA_1", "DIESELEXHAUSTGAS_1.5"};
    if (gasDataSet(kVedur))
        for (const char* name : builtIn) add(list, kVedur, name);
    // XTR rows without coefficient data build no model.
    if (gasDataSet(kXTR))
        for (int i = 0; i < XTR_NumberOfMediums; ++i)
            if (XTR_rowHasBlocks(i)) add(list, kXTR, XTR_mediumName(i));
    if (gasDataSet(kVDI4670))
        for (int i = 0; i < _vdi4670_n_mediumNames; ++i) add(list, kVDI4670, _vdi4670_mediumNames[i]);
    // Heat-atlas substances without ideal-gas heat capacity have no gas model.
    if (gasDataSet(kVDIWA))
        for (int i = 0; i < numberOfVDIWAMediumNames; ++i)
            if (A_isobaricSpecificHeatCapacity_gas[i] != 0) add(list, kVDIWA, capitalVDIWAMediumNames[i]);
    if (gasDataSet(kNASA))
        for (int i = 0, nasa = NASA_numMediums(); i < nasa; ++i) add(list, kNASA, NASA_gasName(i));
}

void addCondensingGasNames(std::vector<std::string>& list) {
    if (gasDataSet(kVedur)) {
        add(list, kVedur, "SIMPLEWATER");
        add(list, kVedur, "SIMPLEWATER2");
    }
    if (gasDataSet(kXTR)) add(list, kXTR, "WATER");
    if (gasDataSet(kVDI4670)) add(list, kVDI4670, "WATER");
    if (gasDataSet(kVDIWA))
        for (int i = 0; i < numberOfVDIWAMediumNames; ++i)
            if (A_enthalpyOfVaporization[i] != 0 && A_isobaricSpecificHeatCapacity_gas[i] != 0)
                add(list, kVDIWA, capitalVDIWAMediumNames[i]);
}

void addLiquidNames(std::vector<std::string>& list) {
    for (int i = 0; i < VedurLiquid_NumberOfMediums; ++i) {
        const char* name = VedurLiquid_mediumName(i);
        // SPA2 is an oil that only the refrigerant-oil solvers ask for by name;
        // rows without data name liquids that cannot be built.
        if (name && strcmp(name, "SPA2") != 0 && VedurLiquid_hasData(i)) add(list, kVedur, name);
    }
    // The XTR and heat-atlas liquids evaluate correlations of the gas data
    // sets: only rows with liquid density and heat capacity data are liquids.
    for (int i = 0; i < XTR_NumberOfMediums; ++i)
        if (Liq_XTR_hasLiquidData(i)) add(list, kXTR, XTR_mediumName(i));
    if (concentrationModelsExist()) {
        for (int i = 0; i < LCD_NumberOfRows; ++i) add(list, kVedur, LCD_mediumName(i), "_30");
        for (int i = 0; i < IIRSWF_NumberOfMixtures; ++i) add(list, kIIR, IIRSWF_mixtureName(i), "_20");
    }
    for (int i = 0; i < IIRSWF_NumberOfPureLiquids; ++i) add(list, kIIR, IIRSWF_pureLiquidName(i));
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i)
        if (Liq_VDIWA_hasLiquidData(i)) add(list, kVDIWA, capitalVDIWAMediumNames[i]);
}

std::vector<std::string> cached(CachedList NameListState::*member, void (*build)(std::vector<std::string>&)) {
    NameListState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    CachedList& list = s.*member;
    if (!list.built) {
        std::vector<std::string> names;
        build(names);
        list.names = std::move(names);
        list.built = true;
    }
    return list.names;
}

}  // namespace

int Gb_ulmarRefrigerantExists(const char* name) {
    if (!name) return 0;
    for (const char* refrigerant : Globals_ulmarRefrigerantNames)
        if (strcmp(refrigerant, name) == 0) return 1;
    return 0;
}

int Gb_VedurLiquidExists(const char* name) {
    return indexOf(name, VedurLiquid_NumberOfMediums, VedurLiquid_mediumName);
}

int Gb_IIRSWF_LiquidExists(const char* name) {
    return indexOf(name, IIRSWF_NumberOfPureLiquids, IIRSWF_pureLiquidName);
}

int Gb_XTRExixts(const char* name) { return indexOf(name, XTR_NumberOfMediums, XTR_mediumName); }

namespace {

// The rows whose formula is the name.
std::vector<int> heatAtlasRowsOfFormula(const char* name) {
    std::vector<int> rows;
    if (!name || !*name) return rows;
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i)
        if (strcmp(VDIWANASAMediumNames[i], name) == 0) rows.push_back(i);
    return rows;
}

}  // namespace

int Gb_peldVDIWAMediumExists(const char* name) {
    return indexOf(name, numberOfVDIWAMediumNames, [](int i) { return capitalVDIWAMediumNames[i]; });
}

int Gb_peldVDIWAMediumOrFormulaExists(const char* name) {
    const int row = Gb_peldVDIWAMediumExists(name);
    if (row >= 0 || !name || strlen(name) < 2) return row;
    const std::vector<int> rows = heatAtlasRowsOfFormula(name);
    return rows.size() == 1 ? rows[0] : -1;
}

std::string Gb_peldVDIWAFormulaOwners(const char* name) {
    const std::vector<int> rows = heatAtlasRowsOfFormula(name);
    std::string owners;
    if (rows.size() < 2) return owners;
    for (int i : rows) owners += (owners.empty() ? "" : ", ") + std::string(capitalVDIWAMediumNames[i]);
    return owners;
}

const char* Gb_peldVDIWA_MediumName(int index) {
    return index >= 0 && index < numberOfVDIWAMediumNames ? capitalVDIWAMediumNames[index] : nullptr;
}

void Gb_appendAdsorptionAndAbsorptionName(const std::string& name, const std::string& displayName) {
    if (CachedList* list = tSorbentListInBuild) {
        list->names.push_back(name);
        list->displayNames.push_back(displayName);
        return;
    }
    NameListState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.sorbent.names.push_back(name);
    s.sorbent.displayNames.push_back(displayName);
}

void freeMemoryGlobal() {
    NameListState& s = state();
    std::vector<Vedur::GlobalListRelease> releases;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        s.gas.release();
        s.condensing.release();
        s.liquid.release();
        s.sorbent.release();
        releases = s.releases;
    }
    Gb_freeDataPaths();
    for (Vedur::GlobalListRelease release : releases) release();
}

namespace Vedur {

bool gasMediaInLibrary() { return gasModelsExist(); }
bool concentrationMediaInLibrary() { return concentrationModelsExist(); }

std::vector<std::string> allGasNames() { return cached(&NameListState::gas, &addGasNames); }
std::vector<std::string> allCondensingGasNames() {
    return cached(&NameListState::condensing, &addCondensingGasNames);
}
std::vector<std::string> allLiquidNames() { return cached(&NameListState::liquid, &addLiquidNames); }

void allAdsorptionAndAbsorptionNames(std::vector<std::string>& names, std::vector<std::string>& displayNames) {
    NameListState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (!s.sorbent.built) {
        CachedList building;
        building.names.push_back("VEDUR.WATER|VEDUR.AMMONIA");
        building.displayNames.push_back("Water & Ammonia");
        tSorbentListInBuild = &building;
        struct Reset {
            ~Reset() { tSorbentListInBuild = nullptr; }
        } reset;
        appendAdsorptionNamesToGlobalList();
        building.built = true;
        s.sorbent = std::move(building);
    }
    names = s.sorbent.names;
    displayNames = s.sorbent.displayNames;
}

void registerGlobalListRelease(GlobalListRelease release) {
    if (!release) return;
    NameListState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (std::find(s.releases.begin(), s.releases.end(), release) == s.releases.end()) s.releases.push_back(release);
}

}  // namespace Vedur
