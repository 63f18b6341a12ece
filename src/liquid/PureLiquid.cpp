#include "liquid/PureLiquid.h"

#include <cmath>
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

namespace {

const char* instanceOf(const CallbackFunctions* callbacks) { return callbacks ? callbacks->instanceName : nullptr; }

const char* textOf(const char* text) { return text ? text : ""; }

bool unknown(double value) { return std::isnan(value) || value <= PURE_LIQUID_UNSET; }

// Value of an optional slot, -1e300 when the slot is empty.
double optional(PureLiquidProperty_T slot, const PureLiquidCalculation* liquid, double T) {
    return slot ? slot(liquid, T) : PURE_LIQUID_UNSET;
}

const char* const kReferenceStateKey = "REFERENCESTATE=";

// Position of the value of REFERENCESTATE= when a digit follows the key,
// else npos.
size_t referenceStateValue(const char* options) {
    if (!options) return std::string::npos;
    const char* key = std::strstr(options, kReferenceStateKey);
    if (!key) return std::string::npos;
    const size_t at = static_cast<size_t>(key - options) + std::strlen(kReferenceStateKey);
    return options[at] >= '0' && options[at] <= '9' ? at : std::string::npos;
}

// The state given after REFERENCESTATE= (a decimal number, truncated), or -1
// when it is not a state 0 .. 6.
int readReferenceState(const char* options) {
    const size_t at = referenceStateValue(options);
    if (at == std::string::npos) return -1;
    double value = 0.0;
    if (Gb_readDecimal(std::string(options + at), value) == 0) return -1;
    if (!(value >= 0.0 && value < 7.0)) return -1;
    return static_cast<int>(value);
}

void applyVerboseLevel(const char* options) {
    if (!options) return;
    for (const Vedur::KeyValueRecord& item : Gb_separateString(options, ",")) {
        int level = 0;
        if (item.key == "VERBOSELEVEL" && Gb_readDecimal(item.value, level) > 0) Gb_set_debug_level(level);
    }
}

bool isLibrary(const char* library, const char* word) { return std::strcmp(library, word) == 0; }

}  // namespace

PureLiquidCalculation* createPureLiquid() {
    auto* liquid = static_cast<PureLiquidCalculation*>(std::calloc(1, sizeof(PureLiquidCalculation)));
    if (!liquid) return nullptr;
    liquid->T_max = -1;
    liquid->T_min = -1;
    liquid->index = -1;
    liquid->M = -1;
    liquid->reserved1 = -1;
    liquid->reserved2 = -1;
    liquid->hf = PURE_LIQUID_UNSET;
    liquid->SetReferenceState = PLI_SetReferenceState;
    return liquid;
}

void PureLiquidCalculation_Release(PureLiquidCalculation* liquid) {
    if (!liquid) return;
    if (liquid->destructor)
        liquid->destructor(liquid);
    else
        std::free(liquid);
}

void PureLiquids_Release(PureLiquids liquids, int n) {
    if (!liquids) return;
    for (int i = 0; i < n; ++i) PureLiquidCalculation_Release(liquids[i]);
    std::free(liquids);
}

int isValidPureLiquid(const char* library, const char* medium, PureLiquidKind* kind) {
    PureLiquidKind found = {-1, -1};
    if (kind) *kind = found;
    if (!library || !medium) return 0;

    const int vdiwa = Gb_peldVDIWAMediumExists(medium);
    if (isLibrary(library, "VDIWA2006") || isLibrary(library, "VDIWA")) {
        if (!Liq_VDIWA_hasLiquidData(vdiwa)) return 0;
        found = {PURE_LIQUID_VDIWA, vdiwa};
    } else if (isLibrary(library, "VOVODEZO")) {
        const int xtr = Gb_XTRExixts(medium);
        if (!Liq_XTR_hasLiquidData(xtr)) return 0;
        found = {PURE_LIQUID_XTR, xtr};
    } else if (isLibrary(library, "RERUDEDER")) {
        found = {PURE_LIQUID_USER, -1};
    } else if (isLibrary(library, "IIR_SWF")) {
        const int iir = Gb_IIRSWF_LiquidExists(medium);
        if (iir < 0) return 0;
        found = {PURE_LIQUID_IIR, iir};
    } else if (!isLibrary(library, "VEDUR")) {
        terrClass_c("isValidPureLiquid", "The library %s is unknown.\n", library);
        return 0;
    } else {
        const int row = Gb_VedurLiquidExists(medium);
        if (row >= 0)
            found = {PURE_LIQUID_TABLE, row};
        else if (std::strcmp(medium, "SIMPLEOIL") == 0)
            found = {PURE_LIQUID_SIMPLEOIL, -1};
        else
            return 0;
    }
    if (kind) *kind = found;
    return 1;
}

PureLiquidCalculation* PureLiquidCalculation_Constructor(const char* medium, const char* options,
                                                         const PureLiquidKind* kind,
                                                         const CallbackFunctions* callbacks) {
    PureLiquidCalculation* liquid = nullptr;
    // The oil reports its own refusal.
    if (kind && kind->kind == PURE_LIQUID_SIMPLEOIL) return SimpleOil_Constructor(medium, options, callbacks);
    if (kind) {
        const int row = kind->index;
        // The data sets check the row again: a bad one is no liquid.
        if (kind->kind == PURE_LIQUID_VDIWA)
            liquid = Liq_VDIWA_Constructor(row);
        else if (kind->kind == PURE_LIQUID_XTR)
            liquid = Liq_XTR_Constructor(row, medium, options, callbacks);
        else if (kind->kind == PURE_LIQUID_TABLE && VedurLiquid_hasData(row))
            liquid = VedurLiquid_Constructor(LD, row);
        else if (kind->kind == PURE_LIQUID_IIR && row >= 0 && row < IIRSWF_NumberOfPureLiquids &&
                 IIRSWF_pureCoeffs[row].hasData)
            liquid = VedurLiquid_Constructor(IIRSWF_pureCoeffs, row);
        else if (kind->kind == PURE_LIQUID_USER)  // reports its own failures
            return reinterpret_cast<PureLiquidCalculation*>(UserLiquid_Constructor(medium, options, callbacks));
    }
    if (!liquid)
        terrInstanceClassID_c(callbacks, 2, instanceOf(callbacks), "PureLiquidCalculation_Constructor", -2,
                              "The pure liquid %s is not available.\n", textOf(medium));
    return liquid;
}

PureLiquids PureLiquids_Constructor(char** medium, char**, char** options, const double*, int n, int, int*, int*,
                                    double**, int*, const PureLiquidKind* kinds,
                                    const CallbackFunctions* callbacks) {
    if (n < 1 || !medium || !kinds) return nullptr;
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
    const bool eachOwn = asking == n;
    int common = -1;
    if (!eachOwn && asking == 1) {
        common = readReferenceState(optionsOf(lastAsking));
        if (common < 0)
            terrInstanceClassID_c(callbacks, 2, instanceOf(callbacks), "PureLiquids_Constructor", -2,
                                  "An invalid reference state was given\n");
    } else if (!eachOwn && asking > 1) {
        terrInstanceClassID_c(callbacks, 2, instanceOf(callbacks), "PureLiquids_Constructor", -2,
                              "You either have to give the reference state for each component, or you have to "
                              "give one for all. The given settings were ignored\n");
    }

    for (int j = 0; j < n; ++j) {
        PureLiquidCalculation* liquid = PureLiquidCalculation_Constructor(medium[j], optionsOf(j), &kinds[j], callbacks);
        if (!liquid) {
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
            liquid->SetReferenceState(common, liquid, callbacks);
        }
        applyVerboseLevel(optionsOf(j));
    }
    return liquids;
}

void PLI_SetReferenceState(int state, PureLiquidCalculation* liquid, const CallbackFunctions* callbacks) {
    PLI_SetReferenceStateAtLevel(state, liquid, callbacks, 2);
}

void PLI_SetReferenceStateAtLevel(int state, PureLiquidCalculation* liquid, const CallbackFunctions* callbacks,
                                  int level) {
    if (!liquid) return;
    liquid->referenceState = state;
    if (state < 1 || state > 6 || !liquid->h || !liquid->s) return;
    const char* name = textOf(liquid->name);
    // Data the state needs: "The <what> of <name> is unknown."
    const auto report = [callbacks, name, level](const char* what) {
        terrInstanceClassID_c(callbacks, level, instanceOf(callbacks), "PLI_SetReferenceState", -2,
                              "The %s of %s is unknown.\n", what, name);
    };

    const double T = state == 2 || state == 3 ? 273.15 : 298.15;
    if (!(T >= liquid->T_min - 1 && T <= liquid->T_max + 1)) {
        terrInstanceClassID_c(callbacks, level, instanceOf(callbacks), "PLI_SetReferenceState", -2,
                              "The reference point temperature of %s is not within the range of validity "
                              "[%f, %f].\n",
                              name, liquid->T_min, liquid->T_max);
        return;
    }
    if (state == 1 && unknown(liquid->hf)) {
        report("specific enthalpy of formation");
        return;
    }
    double dhv = 0.0, s0 = 0.0;
    if (state == 1 || state == 3 || state == 5 || state == 6) {
        dhv = optional(liquid->delta_hv, liquid, T);
        if (unknown(dhv)) {
            report("specific enthalpy of evaporation");
            return;
        }
    }
    if (state == 1 || state == 6) {
        s0 = optional(liquid->s0_ref, liquid, T);
        if (unknown(s0)) {
            report("absolute specific entropy");
            return;
        }
    }

    // Targets of the liquid's entropy and enthalpy at T (state 6 keeps h).
    double hTarget = 0.0, sTarget = 0.0;
    switch (state) {
        case 1:
            hTarget = liquid->hf - dhv;
            sTarget = s0 - dhv / T;
            break;
        case 3:
        case 5:
            hTarget = -dhv;
            sTarget = -dhv / T;
            break;
        case 6:
            sTarget = s0 - dhv / T;
            break;
        default:  // 2 and 4
            break;
    }
    liquid->sOffset += sTarget - liquid->s(liquid, T);
    if (state != 6) liquid->hOffset += hTarget - liquid->h(liquid, T);
}

LiquidInfoStruct LiquidInfoStruct_default() {
    LiquidInfoStruct info;
    std::memset(&info, 0, sizeof info);
    info.T_min = info.T_max = info.T_data_min = info.T_data_max = info.xi_min = info.xi_max = -1;
    return info;
}
