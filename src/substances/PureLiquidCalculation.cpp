// The pure-liquid record: defaults, release and reference states.
#include "substances/PureLiquidCalculation.h"

#include <cmath>
#include <cstdlib>

namespace {

// Creates, shifts and releases the record through which a pure liquid is used. A new record is
// mostly empty; its data set fills it before a reference state is applied, because the shift reads
// h, s, the temperature limits and, for some states, hf, delta_hv and s0_ref. The state takes
// effect through hOffset and sOffset alone, which the h and s slots must include in their results.
const char* instanceOf(const CallbackFunctions* callbacks) { return callbacks ? callbacks->instanceName : nullptr; }

const char* textOf(const char* text) { return text ? text : ""; }

// NaN needs its own test because it fails the comparison; <= also catches minus infinity.
bool unknown(double value) { return std::isnan(value) || value <= PURE_LIQUID_UNSET; }

// Value of an optional slot, -1e300 when the slot is empty.
double optional(PureLiquidProperty_T slot, const PureLiquidCalculation* liquid, double T) {
    return slot ? slot(liquid, T) : PURE_LIQUID_UNSET;
}

}  // namespace

PureLiquidCalculation* createPureLiquid() {
    // Zeroed memory makes each function slot null and both offsets 0. It comes from calloc, so a
    // record without a destructor can go to free.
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
    // The destructor replaces free, so it has to release the record itself as well as what it
    // owns.
    if (liquid->destructor)
        liquid->destructor(liquid);
    else
        std::free(liquid);
}

void PLI_SetReferenceState(int state, PureLiquidCalculation* liquid, const CallbackFunctions* callbacks) {
    PLI_SetReferenceStateAtLevel(state, liquid, callbacks, 2);
}

void PLI_SetReferenceStateAtLevel(int state, PureLiquidCalculation* liquid, const CallbackFunctions* callbacks,
                                  int level) {
    if (!liquid) return;
    // Stored before the checks, so it holds the requested number even when no shift follows.
    liquid->referenceState = state;
    if (state < 1 || state > 6 || !liquid->h || !liquid->s) return;
    const char* name = textOf(liquid->name);
    // Data the state needs: "The <what> of <name> is unknown."
    const auto report = [callbacks, name, level](const char* what) {
        terrInstanceClassID_c(callbacks, level, instanceOf(callbacks), "PLI_SetReferenceState", -2,
                              "The %s of %s is unknown.\n", what, name);
    };

    const double T = state == 2 || state == 3 ? 273.15 : 298.15;
    // Limits have 1 K of slack: a T_min of 273.16 still admits 273.15. The negated form also
    // refuses NaN limits.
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
    // Data are fetched and tested before either offset changes, so a refusal leaves the old zero
    // intact.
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
    // s already contains sOffset, so the difference is added, not assigned: offset 100, s 400 and
    // target 0 give offset -300. Applying the same state again then adds about 0.
    liquid->sOffset += sTarget - liquid->s(liquid, T);
    if (state != 6) liquid->hOffset += hTarget - liquid->h(liquid, T);
}
