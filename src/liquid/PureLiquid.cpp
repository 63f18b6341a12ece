/*
 * Finds the data set that holds a pure liquid, builds its record and applies the reference state
 * asked for in the options. A constant table pairs library words with functions that look up and
 * build a liquid. The lookup turns a library word and a medium into a kind and a row, and
 * construction takes that pair back to pick the table entry, so the lookup has to come first. The
 * constructor for several components works on top of the one for a single liquid and adds the
 * handling of reference states. Finished records belong to the caller.
 */
#include "liquid/PureLiquid.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/MediumServices.h"
#include "framework/NameLists.h"
#include "framework/OptionParser.h"
#include "framework/StringUtils.h"
#include "liquid/Liquid_SimpleOil.h"
#include "liquid/Liquid_UserLiquid.h"
#include "liquid/Liquid_VDIWA.h"
#include "liquid/Liquid_XTR.h"
#include "liquid/VedurLiquid.h"
#include "substances/VDIWA.h"

namespace {

const char* instanceOf(const CallbackFunctions* callbacks) { return callbacks ? callbacks->instanceName : nullptr; }

// A null text must not reach a %s of the messages below, so it becomes an empty one.
const char* textOf(const char* text) { return text ? text : ""; }

// The search is case-sensitive and allows no blank before the equals sign.
const char* const kReferenceStateKey = "REFERENCESTATE=";

// Position of the value of REFERENCESTATE= when a digit follows the key,
// else npos.
size_t referenceStateValue(const char* options) {
    if (!options) return std::string::npos;
    const char* key = std::strstr(options, kReferenceStateKey);
    if (!key) return std::string::npos;
    const size_t at = static_cast<size_t>(key - options) + std::strlen(kReferenceStateKey);
    // With nothing after the key this reads the terminating zero, which is no digit. A sign, a
    // blank or a letter there also counts as no request at all, so no message follows from it.
    return options[at] >= '0' && options[at] <= '9' ? at : std::string::npos;
}

// The state given after REFERENCESTATE= (a decimal number, truncated), or -1
// when it is not a state 0 .. 6.
int readReferenceState(const char* options) {
    // The number is read only after the position is known, so callers can tell two cases apart:
    // "REFERENCESTATE=9" has a position but gives -1 here, an invalid request, while options
    // without the key have no position, no request.
    const size_t at = referenceStateValue(options);
    if (at == std::string::npos) return -1;
    double value = 0.0;
    if (Gb_readDecimal(std::string(options + at), value) == 0) return -1;
    // Written as a negated range so that a NaN is refused too. 6.9 passes and is truncated to 6; 7
    // is refused.
    if (!(value >= 0.0 && value < 7.0)) return -1;
    return static_cast<int>(value);
}

bool isLibrary(const char* library, const char* word) { return std::strcmp(library, word) == 0; }

}  // namespace

// Frees the n records and then the array, which must come from calloc. Entries may be null: the
// array can be partly filled when a construction fails, or have had its record taken out.
void PureLiquids_Release(PureLiquids liquids, int n) {
    if (!liquids) return;
    for (int i = 0; i < n; ++i) PureLiquidCalculation_Release(liquids[i]);
    std::free(liquids);
}

namespace {

// The data sets of pure liquids in the order in which a medium is looked for.
// Each names its library word, finds the row of a medium (kNoLiquid when the
// data set has no such liquid) and builds the liquid of a row; the
// constructors know nothing of this table.
constexpr int kNoLiquid = -2;

// The row from find is what construct later receives. Data sets without rows answer -1, which
// counts as found; kNoLiquid is -2 to stay distinct from it.
struct PureLiquidDataSet {
    int kind;
    const char* library;
    int (*find)(const char* medium);
    PureLiquidCalculation* (*construct)(const char* medium, const char* options, int row,
                                        const CallbackFunctions* callbacks);
    bool reportsFailures;  // the constructor reports its own refusals
};

int findVDIWA(const char* medium) {
    // A medium can be in the heat-atlas table without liquid data, so a row alone is not enough.
    const int row = Gb_peldVDIWAMediumOrFormulaExists(medium);
    return Liq_VDIWA_hasLiquidData(row) ? row : kNoLiquid;
}
int findXTR(const char* medium) {
    const int row = Gb_XTRExixts(medium);
    return Liq_XTR_hasLiquidData(row) ? row : kNoLiquid;
}
// Every medium name is accepted, so a missing file shows up as a null record at construction and
// not in the lookup.
int anyFile(const char*) { return -1; }  // the file is looked for only at construction
int findIIR(const char* medium) {
    const int row = Gb_IIRSWF_LiquidExists(medium);
    return row >= 0 ? row : kNoLiquid;
}
int findTable(const char* medium) {
    const int row = Gb_VedurLiquidExists(medium);
    return row >= 0 ? row : kNoLiquid;
}
int findSimpleOil(const char* medium) { return std::strcmp(medium, "SIMPLEOIL") == 0 ? -1 : kNoLiquid; }

// The data sets check the row again: a bad one is no liquid.
PureLiquidCalculation* buildVDIWA(const char*, const char*, int row, const CallbackFunctions*) {
    return Liq_VDIWA_Constructor(row);
}
PureLiquidCalculation* buildXTR(const char* medium, const char* options, int row,
                                const CallbackFunctions* callbacks) {
    return Liq_XTR_Constructor(row, medium, options, callbacks);
}
PureLiquidCalculation* buildUser(const char* medium, const char* options, int, const CallbackFunctions* callbacks) {
    // The base record is the first member of the user liquid's record, so both share one address.
    // Moving that member would break this cast.
    return reinterpret_cast<PureLiquidCalculation*>(UserLiquid_Constructor(medium, options, callbacks));
}
PureLiquidCalculation* buildIIR(const char*, const char*, int row, const CallbackFunctions*) {
    // The bounds are tested before the row is used as an index into the coefficients.
    if (row >= 0 && row < IIRSWF_NumberOfPureLiquids && IIRSWF_pureCoeffs[row].hasData)
        return VedurLiquid_Constructor(IIRSWF_pureCoeffs, row);
    return nullptr;
}
PureLiquidCalculation* buildTable(const char*, const char*, int row, const CallbackFunctions*) {
    return VedurLiquid_hasData(row) ? VedurLiquid_Constructor(LD, row) : nullptr;
}
PureLiquidCalculation* buildSimpleOil(const char* medium, const char* options, int,
                                      const CallbackFunctions* callbacks) {
    return SimpleOil_Constructor(medium, options, callbacks);
}

// Order matters where a library word occurs twice. For VEDUR the table is searched first and
// SIMPLEOIL after it, with different kinds so that construction can tell them apart. The two VDIWA
// words share kind and functions, so it makes no difference which of them construction meets
// first.
const PureLiquidDataSet kDataSets[] = {
    {PURE_LIQUID_VDIWA, "VDIWA2006", findVDIWA, buildVDIWA, false},
    {PURE_LIQUID_VDIWA, "VDIWA", findVDIWA, buildVDIWA, false},
    {PURE_LIQUID_XTR, "VOVODEZO", findXTR, buildXTR, false},
    {PURE_LIQUID_USER, "RERUDEDER", anyFile, buildUser, true},
    {PURE_LIQUID_IIR, "IIR_SWF", findIIR, buildIIR, false},
    {PURE_LIQUID_TABLE, "VEDUR", findTable, buildTable, false},
    {PURE_LIQUID_SIMPLEOIL, "VEDUR", findSimpleOil, buildSimpleOil, true},
};

}  // namespace

int isValidPureLiquid(const char* library, const char* medium, PureLiquidKind* kind) {
    // Reset first, so that every failing return leaves {-1, -1} behind.
    if (kind) *kind = {-1, -1};
    if (!library || !medium) return 0;
    bool knownLibrary = false;
    for (const PureLiquidDataSet& set : kDataSets) {
        if (!isLibrary(library, set.library)) continue;
        knownLibrary = true;
        const int row = set.find(medium);
        // The search goes on because a later entry can have the same library word; SIMPLEOIL is
        // reached this way.
        if (row == kNoLiquid) continue;
        if (kind) *kind = {set.kind, row};
        return 1;
    }
    // Only an unknown library is reported. A medium missing from a known library gives 0 silently.
    if (!knownLibrary) terrClass_c("isValidPureLiquid", "The library %s is unknown.\n", library);
    return 0;
}

// Answers only for the heat-atlas library words; null for any other library.
const char* pureLiquidMissingData(const char* library, const char* medium) {
    if (!library || !medium) return nullptr;
    for (const PureLiquidDataSet& set : kDataSets)
        if (set.kind == PURE_LIQUID_VDIWA && isLibrary(library, set.library))
            return Liq_VDIWA_missingLiquidData(Gb_peldVDIWAMediumOrFormulaExists(medium));
    return nullptr;
}

std::string pureLiquidFormulaOwners(const char* library, const char* medium) {
    if (!library || !medium) return {};
    for (const PureLiquidDataSet& set : kDataSets)
        if (set.kind == PURE_LIQUID_VDIWA && isLibrary(library, set.library)) return Gb_peldVDIWAFormulaOwners(medium);
    return {};
}

namespace {

// transportOnly: the XTR liquid without its default reference state.
PureLiquidCalculation* constructLiquid(const char* medium, const char* options, const PureLiquidKind* kind,
                                       const CallbackFunctions* callbacks, bool transportOnly) {
    PureLiquidCalculation* liquid = nullptr;
    for (const PureLiquidDataSet& set : kDataSets) {
        // With a null kind no entry matches, and the general message below is given.
        if (!kind || kind->kind != set.kind) continue;
        liquid = transportOnly && set.kind == PURE_LIQUID_XTR ? Liq_XTR_ConstructorAtDataZero(kind->index)
                                                              : set.construct(medium, options, kind->index, callbacks);
        // Leaves before the general message, since a null from these constructors has already been
        // reported.
        if (set.reportsFailures) return liquid;
        break;
    }
    if (!liquid)
        terrInstanceClassID_c(callbacks, 2, instanceOf(callbacks), "PureLiquidCalculation_Constructor", -2,
                              "The pure liquid %s is not available.\n", textOf(medium));
    return liquid;
}

}  // namespace

PureLiquidCalculation* PureLiquidCalculation_Constructor(const char* medium, const char* options,
                                                         const PureLiquidKind* kind,
                                                         const CallbackFunctions* callbacks) {
    return constructLiquid(medium, options, kind, callbacks, false);
}

// Differs from the plain constructor for XTR liquids only, which stay at the zero point of their
// data.
PureLiquidCalculation* PureLiquidCalculation_TransportConstructor(const char* medium, const char* options,
                                                                  const PureLiquidKind* kind,
                                                                  const CallbackFunctions* callbacks) {
    return constructLiquid(medium, options, kind, callbacks, true);
}

PureLiquids PureLiquids_Constructor(char** medium, char**, char** options, const double*, int n, int, int*, int*,
                                    double**, int*, const PureLiquidKind* kinds,
                                    const CallbackFunctions* callbacks) {
    if (n < 1 || !medium || !kinds) return nullptr;
    // Zeroed memory lets a failure halfway release the whole array, with the slots not yet reached
    // still null.
    auto liquids = static_cast<PureLiquids>(std::calloc(static_cast<size_t>(n), sizeof(PureLiquidCalculation*)));
    if (!liquids) return nullptr;
    const auto optionsOf = [options](int j) -> const char* { return options ? options[j] : nullptr; };

    // Reference-state mode: every component its own, one given for all, or none.
    int asking = 0, lastAsking = -1;
    for (int j = 0; j < n; ++j)
        if (referenceStateValue(optionsOf(j)) != std::string::npos) {
            ++asking;
            lastAsking = j;
        }
    // Tested before the common case, so a single component with a state counts as having its own.
    const bool eachOwn = asking == n;
    int common = -1;
    // One request among several components holds for all of them: with n = 3 and a state on the
    // second only, asking is 1, lastAsking is 1 and all three liquids get that state.
    if (!eachOwn && asking == 1) {
        common = readReferenceState(optionsOf(lastAsking));
        if (common < 0)
            terrInstanceClassID_c(callbacks, 2, instanceOf(callbacks), "PureLiquids_Constructor", -2,
                                  "An invalid reference state was given\n");
    } else if (!eachOwn && asking > 1) {
        // For example two requests among three components. common stays -1, so the liquids are
        // still built, without any requested state.
        terrInstanceClassID_c(callbacks, 2, instanceOf(callbacks), "PureLiquids_Constructor", -2,
                              "You either have to give the reference state for each component, or you have to "
                              "give one for all. The given settings were ignored\n");
    }

    for (int j = 0; j < n; ++j) {
        PureLiquidCalculation* liquid = PureLiquidCalculation_Constructor(medium[j], optionsOf(j), &kinds[j], callbacks);
        if (!liquid) {
            // One missing liquid fails the whole set; those already built are released with the
            // array.
            PureLiquids_Release(liquids, n);
            return nullptr;
        }
        liquids[j] = liquid;
        if (eachOwn) {
            const int state = readReferenceState(optionsOf(j));
            if (state >= 0)
                liquid->SetReferenceState(state, liquid, callbacks);
            else
                terrInstanceClassID_c(callbacks, 2, instanceOf(callbacks), "PureLiquids_Constructor", -2,
                                      "An invalid reference state was given for %s. Settings were ignored.\n",
                                      textOf(medium[j]));
        } else if (common >= 0) {
            // Applied after construction, so it follows the default state that an XTR liquid has
            // already taken.
            liquid->SetReferenceState(common, liquid, callbacks);
        }
    }
    return liquids;
}

// With componentOptions the liquid goes through the constructor for several components as a set of
// one, which is what applies a REFERENCESTATE option. Otherwise the options go only to the data
// set's own constructor. Null without a message here when the medium is not found in a known
// library.
PureLiquidCalculation* PureLiquid_condensate(const char* library, const char* medium, const char* options,
                                             bool componentOptions, const CallbackFunctions* callbacks) {
    PureLiquidKind kind{-1, -1};
    if (!isValidPureLiquid(library, medium, &kind)) return nullptr;
    if (!componentOptions) return PureLiquidCalculation_Constructor(medium, options, &kind, callbacks);
    char* media[] = {const_cast<char*>(medium)};
    char* libraries[] = {const_cast<char*>(library)};
    char* optionTexts[] = {const_cast<char*>(options ? options : "")};
    PureLiquids liquids =
        PureLiquids_Constructor(media, libraries, optionTexts, nullptr, 1, 1, nullptr, nullptr, nullptr, nullptr,
                                &kind, callbacks);
    if (!liquids) return nullptr;
    PureLiquidCalculation* liquid = liquids[0];
    // Taking the record out of the array first means the release frees only the array, and the
    // caller owns the record.
    liquids[0] = nullptr;
    PureLiquids_Release(liquids, 1);
    return liquid;
}

LiquidInfoStruct LiquidInfoStruct_default() {
    LiquidInfoStruct info;
    // Clearing raw bytes requires the struct to stay plain data without constructors. The limits
    // are then set to -1, since 0 could be a real value, as xi_min is for the pure liquids.
    std::memset(&info, 0, sizeof info);
    info.T_min = info.T_max = info.T_data_min = info.T_data_max = info.xi_min = info.xi_max = -1;
    return info;
}
