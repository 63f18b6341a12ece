// Cache steps of FluidSolver: the state steps, the phase-split steps, the
// critical-point steps and the saturation steps, plus the small helpers that
// solver classes use while computing a state.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/FluidSolver.h"
#include "base/InputCheck.h"
#include "framework/InputCompare.h"

namespace Vedur {

namespace {

using Field = double RefrigerantProperties::*;
using Step = void (FluidSolver::*)(double, double, const double*, RefrigerantProperties*);

// Which side of the two-phase range is which for the inputs of a pair.
enum class TwoPhaseTest {
    BubbleBelowDew,  // Z_bubble < Z < Z_dew (enthalpy, entropy)
    DewBelowBubble,  // Z_dew < Z < Z_bubble (density)
    EitherOrder,     // (Z_dew - Z)(Z_bubble - Z) < 0 (temperature in the state step)
    Quality,         // 0 < q < 1
};

// Everything the generic steps need to know about one input pair.
struct PairSpec {
    int id;                 // the record's stateInputs after a state of this pair
    bool temperatureBased;  // saturation input T (limit T_cct) or p (limit pc)
    bool saturationFirst;   // the saturation input is the first argument
    Field sField, zField, zBubble, zDew;
    TwoPhaseTest stateTest, vleTest;
    Step setVLE, compute, computeAdditional, computeTransport;
    void (FluidSolver::*computeSaturation)(double, const double*, RefrigerantProperties*);
    void (FluidSolver::*setCritical)(const double*, RefrigerantProperties*);
};

using RP = RefrigerantProperties;
using FS = FluidSolver;

#define VEDUR_STEPS(SUF)                                                                                 \
    &FS::setVLE_##SUF, &FS::computeProperties_##SUF, &FS::computeVLEAdditionalProperties_##SUF,          \
        &FS::computeVLETransportProperties_##SUF
#define VEDUR_P_BASED &FS::computeSaturationProperties_pxi, &FS::setCriticalPoint_p_xi
#define VEDUR_T_BASED &FS::computeSaturationProperties_Txi, &FS::setCriticalPoint_T_xi

const PairSpec kDT{1, true,  false, &RP::T, &RP::d, &RP::d_bubble, &RP::d_dew, TwoPhaseTest::DewBelowBubble,
                   TwoPhaseTest::DewBelowBubble, VEDUR_STEPS(dTxi), VEDUR_T_BASED};
const PairSpec kPH{FS::kStateInputs_ph, false, true, &RP::p, &RP::h, &RP::h_bubble, &RP::h_dew, TwoPhaseTest::BubbleBelowDew,
                   TwoPhaseTest::BubbleBelowDew, VEDUR_STEPS(phxi), VEDUR_P_BASED};
const PairSpec kPS{3, false, true, &RP::p, &RP::s, &RP::s_bubble, &RP::s_dew, TwoPhaseTest::BubbleBelowDew,
                   TwoPhaseTest::BubbleBelowDew, VEDUR_STEPS(psxi), VEDUR_P_BASED};
const PairSpec kPT{4, false, true, &RP::p, &RP::T, &RP::T_bubble, &RP::T_dew, TwoPhaseTest::EitherOrder,
                   TwoPhaseTest::BubbleBelowDew, VEDUR_STEPS(pTxi), VEDUR_P_BASED};
const PairSpec kTH{5, true,  true, &RP::T, &RP::h, &RP::h_bubble, &RP::h_dew, TwoPhaseTest::BubbleBelowDew,
                   TwoPhaseTest::BubbleBelowDew, VEDUR_STEPS(Thxi), VEDUR_T_BASED};
const PairSpec kTS{6, true,  true, &RP::T, &RP::s, &RP::s_bubble, &RP::s_dew, TwoPhaseTest::BubbleBelowDew,
                   TwoPhaseTest::BubbleBelowDew, VEDUR_STEPS(Tsxi), VEDUR_T_BASED};
const PairSpec kPD{7, false, true, &RP::p, &RP::d, &RP::d_bubble, &RP::d_dew, TwoPhaseTest::DewBelowBubble,
                   TwoPhaseTest::DewBelowBubble, VEDUR_STEPS(pdxi), VEDUR_P_BASED};
const PairSpec kPQ{8, false, true, &RP::p, &RP::q, nullptr, nullptr, TwoPhaseTest::Quality, TwoPhaseTest::Quality,
                   &FS::setVLE_pqxi, nullptr, nullptr, nullptr, VEDUR_P_BASED};
const PairSpec kTQ{9, true,  true, &RP::T, &RP::q, nullptr, nullptr, TwoPhaseTest::Quality, TwoPhaseTest::Quality,
                   &FS::setVLE_Tqxi, nullptr, nullptr, nullptr, VEDUR_T_BASED};

#undef VEDUR_STEPS
#undef VEDUR_P_BASED
#undef VEDUR_T_BASED

inline double limitOf(const PairSpec& spec, const RP* r) {
    return spec.temperatureBased ? r->T_cct : r->saturationPressureLimit();
}
inline double& cachedSaturationInput(const PairSpec& spec, RP* r) {
    return spec.temperatureBased ? r->T_bubble : r->p_bubble;
}
inline double& cachedSaturationInputDew(const PairSpec& spec, RP* r) {
    return spec.temperatureBased ? r->T_dew : r->p_dew;
}
inline double& phaseInputLiquid(const PairSpec& spec, RP* r) { return spec.temperatureBased ? r->T_l : r->p_l; }
inline double& phaseInputVapour(const PairSpec& spec, RP* r) { return spec.temperatureBased ? r->T_v : r->p_v; }

// Z strictly inside the two-phase range of the record's bubble and dew values.
inline bool strictlyInside(const PairSpec& spec, const RP* r, double z) {
    if (spec.vleTest == TwoPhaseTest::Quality) return z * (1 - z) > 0;
    return (r->*spec.zDew - z) * (z - r->*spec.zBubble) > 0;
}

inline bool twoPhase(TwoPhaseTest test, const PairSpec& spec, const RP* r, double z) {
    switch (test) {
    case TwoPhaseTest::BubbleBelowDew: return r->*spec.zBubble < z && z < r->*spec.zDew;
    case TwoPhaseTest::DewBelowBubble: return r->*spec.zDew < z && z < r->*spec.zBubble;
    case TwoPhaseTest::EitherOrder: return (r->*spec.zDew - z) * (r->*spec.zBubble - z) < 0;
    case TwoPhaseTest::Quality: return 0 < z && z < 1;
    }
    return false;
}

// The composition given is the record's (a null composition keeps the record's).
// (Inlined: it sits in the cache check of every accessor.)
inline __attribute__((always_inline)) bool sameComposition(const double* xi, const RP* r) {
    return r->nc < 2 || !xi || Gb_inputsAreEqual_xi(xi, r->xi.data(), r->nc);
}

inline void lowerLevel(RP* r, int level) { r->validityLevel = std::min(r->validityLevel, level); }

// An object without a two-phase region has no saturated states and no
// phase split: every such value reads -1, whatever a state before left in
// the record (the dome test of a (T, h) state computes saturated states),
// with the reason for a call that asks for one.
inline void noteDeactivatedTwoPhaseRegion(RP* r) {
    if (r->unavailableReason.empty())
        r->unavailableReason = "the two-phase region of this object is deactivated (flag 8): it has no saturated "
                               "states and no phase split";
    FS::clearSaturationFields(r);
    for (double* f : {&r->T_bubble, &r->T_dew, &r->s_bubble, &r->s_dew, &r->w_bubble, &r->w_dew, &r->d_l, &r->d_v,
                      &r->h_l, &r->h_v, &r->p_l, &r->p_v, &r->s_l, &r->s_v, &r->T_l, &r->T_v, &r->cp_l, &r->cp_v,
                      &r->beta_l, &r->beta_v, &r->kappa_l, &r->kappa_v})
        *f = -1;
    for (std::vector<double>* v : {&r->xi_l, &r->xi_v, &r->xi_vbubble, &r->xi_ldew}) std::fill(v->begin(), v->end(), -1.0);
}

// Step 1 of the state steps: lowers the level; true when the record already
// holds the whole state (nothing to do). Inlined, as finishState: both sit on
// the path of every state.
inline __attribute__((always_inline)) bool stateCacheHit(const PairSpec& spec, double S, double Z, const double* xi,
                                                          RP* r, bool qualityRules) {
    const double limited = std::min(S, limitOf(spec, r));
    if (!sameComposition(xi, r)) {
        r->validityLevel = 0;
    } else if (!Gb_inputIsEqual(limited, cachedSaturationInput(spec, r))) {
        lowerLevel(r, 1);
    } else if (Gb_inputIsEqual(Z, r->*spec.zField) && Gb_inputIsEqual(S, r->*spec.sField) &&
               r->stateInputs == spec.id) {
        if (r->validityLevel == 4) return true;
    } else if (qualityRules) {
        // A new quality always needs the phase-split step, which computes the
        // state of that quality; the record's old quality must never be used.
        lowerLevel(r, 2);
    } else {
        int valid = 3;
        if (r->nc > 1 && S < limitOf(spec, r)) {
            const double zOld = r->*spec.zField;
            if (zOld == kUnset || strictlyInside(spec, r, zOld) || strictlyInside(spec, r, Z)) valid = 2;
        }
        lowerLevel(r, valid);
    }
    return false;
}

// True when the record already holds the whole state of these inputs: the
// case in which stateCacheHit returns true, checked without its side effects
// so that it can be inlined into every accessor. (Repeated requests for
// further properties of one state are the most frequent calls of all.)
inline bool holdsState(const PairSpec& spec, double x, double y, const double* xi, const RP* r) {
    // (p, h): the test a later reader of the object functions makes itself.
    if (&spec == &kPH)
        return Gb_inputIsEqual(y, r->h) && Gb_inputIsEqual(x, r->p) && FS::holdsOwnState_ph(r) &&
               sameComposition(xi, r);
    const double S = spec.saturationFirst ? x : y;
    const double Z = spec.saturationFirst ? y : x;
    const double cached = spec.temperatureBased ? r->T_bubble : r->p_bubble;
    return r->validityLevel == 4 && r->stateInputs == spec.id && Gb_inputIsEqual(Z, r->*spec.zField) &&
           Gb_inputIsEqual(S, r->*spec.sField) &&
           Gb_inputIsEqual(std::min(S, limitOf(spec, r)), cached) && sameComposition(xi, r);
}

// The transport values of a state are marked not available (-1) before the
// state is computed: a solver that has none for it (a two-phase state of a
// table medium without mixing, a refused input) leaves the mark, never the
// values of the record's previous state.
inline void unsetTransportValues(RP* r) { r->eta = r->nu = r->lambda = r->Pr = -1; }

// Steps 5 and 6 of the state steps: phase-split extras and transport.
inline __attribute__((always_inline)) void finishState(FS* solver, Step additional, Step transport, double x,
                                                       double y, const double* xi, RP* r) {
    if (!r->deactivateTwoPhaseRegion) {
        if (r->computeVLEAdditionalProperties) (solver->*additional)(x, y, xi, r);
        if (!r->deactivateTwoPhaseRegion && r->computeVLETransportProperties) (solver->*transport)(x, y, xi, r);
    }
    if (r->computeTransportProperties)
        solver->computeTransportProperties(r);
    else if (r->computeSurfaceTension)
        solver->computeSurfaceTension(r);
}

// The operation a pair of temperature-based inputs needs of the medium.
inline SolverOperation operationOf(const PairSpec& spec) {
    return spec.id == kDT.id ? SolverOperation::statesFromDensity : SolverOperation::saturationAtTemperature;
}

// Inputs of a pair that are possible numbers (the first a temperature,
// pressure or density above 0; the second likewise, or any finite h or s).
inline bool possibleInputs(const PairSpec& spec, double x, double y) {
    const bool secondPositive = !(spec.id == kPH.id || spec.id == kPS.id || spec.id == kTH.id || spec.id == kTS.id);
    return std::isfinite(x) && x > 0 && std::isfinite(y) && (!secondPositive || y > 0);
}

// The state just computed from (x, y) of the pair refused where it is no
// stable state (see FluidSolver::refuseUnstableState).
inline __attribute__((always_inline)) void checkStability(FS* solver, const PairSpec& spec, double x, double y,
                                                          RP* r) {
    if (!solver->defersSaturatedStates() &&
        __builtin_expect(!r->isTwoPhase && (r->deactivateTwoPhaseRegion || !(r->p > 0 && r->p < HUGE_VAL) ||
                                            std::isnan(r->cp + r->cv + r->kappa + r->w) ||
                                            solver->beyondRange(r->T, r->p)),
                         false) &&
        possibleInputs(spec, x, y))
        solver->refuseUnstableState(spec.id == kDT.id, r);
}

template <const PairSpec& spec, bool deferring, bool afterStateCheck = false>
void vleStepBody(FS* solver, double x, double y, const double* xi, RP* r,
                 void (FS::*computeVLE)(double, double, const double*, RP*));

// One instance per pair (as vleStep): the pair's fields and tests are
// constants there. (The body inlined into stateStep and into the step of
// a reader of the leading fields.) With leadingOnly (that step), the caller
// has found computeTransportProperties, computeVLEAdditionalProperties,
// computeVLETransportProperties and derivativesRequested clear and set the
// record's stateFieldsMayDefer: they are the caller's settings, which no
// step changes, so they are not read again here.
template <const PairSpec& spec, bool leadingOnly = false>
inline __attribute__((always_inline)) void stateStepBody(FS* solver, double x, double y, const double* xi, RP* r) {
    const double S = spec.saturationFirst ? x : y;
    const double Z = spec.saturationFirst ? y : x;
    // Only (p, h) states may leave the saturated states for a later reader.
    const bool deferring = spec.id == kPH.id && solver->defersSaturatedStates();
    if (!deferring) solver->completeDeferred(r);
    if (spec.temperatureBased && solver->refusesOperation(operationOf(spec), "FluidSolver::setState", r)) return;
    if (stateCacheHit(spec, S, Z, xi, r, false)) {
        solver->completeDeferred(r);
        return;
    }
    // Every field a state step may leave for later is written anew below.
    r->stateFieldsDeferred = false;
    if (deferring)
        vleStepBody<kPH, true, true>(solver, x, y, xi, r, &FS::computeVLEProperties_phxi);
    else
        (solver->*spec.setVLE)(x, y, xi, r);
    r->isTwoPhase = !r->deactivateTwoPhaseRegion && twoPhase(spec.stateTest, spec, r, Z);
    // A two-phase state and the phase-split extras read the saturated states:
    // for a reader of T, d, s or q alone those of the saturated states, when
    // the solver gives them alone, and the rest when read.
    bool leadingTwoPhase = false;
    const bool extrasAsked = !leadingOnly && (r->computeVLEAdditionalProperties || r->computeVLETransportProperties);
    if (deferring && (r->isTwoPhase || extrasAsked)) {
        leadingTwoPhase = r->isTwoPhase && (leadingOnly || (r->stateFieldsMayDefer && !extrasAsked)) &&
                          solver->computeSaturatedLeadingValues(r);
        if (!leadingTwoPhase) solver->completeDeferred(r);
    }
    if (solver->unsetsDerivedValues()) FS::clearDerivedFields(r);
    unsetTransportValues(r);
    if (leadingTwoPhase) {
        FS::mixTwoPhaseLeadingFields_ph(x, y, r);
        r->stateFieldsDeferred = true;
    } else if (deferring) {
        // Such a solver keeps the default phase dispatch (see
        // FluidSolver::completeDeferred): its steps at once.
        if (r->isTwoPhase)
            solver->compute2PProperties_phxi(x, y, xi, r);
        else
            solver->compute1PProperties_phxi(x, y, xi, r);
    } else {
        (solver->*spec.compute)(x, y, xi, r);
    }
    // A one-phase state beyond the range, or where the two-phase region is
    // deactivated, is a state of the model only where it is stable. (With
    // leadingOnly the heat capacities may not be written yet: the tabulating
    // media that leave them are held to their tables.)
    // (Also within the range a state whose pressure the model gave as no
    // positive number, or whose cp, cv, kappa or w is no number. Inputs the
    // exported functions refuse never come this far from them; the table
    // media, which leave fields of a (p, h) state for later readers, hold
    // their states to their tables and are not tested here, so that every
    // reader of a state finds the same.)
    if (!leadingOnly) checkStability(solver, spec, x, y, r);
    // (With leadingOnly none of the extras is asked; the surface tension of
    // a medium that defers follows from the temperature it has written.)
    if (!leadingOnly)
        finishState(solver, spec.computeAdditional, spec.computeTransport, x, y, xi, r);
    else if (r->computeSurfaceTension)
        solver->computeSurfaceTension(r);
    r->stateInputs = spec.id;
    r->validityLevel = 4;
}

template <const PairSpec& spec>
__attribute__((noinline)) void stateStep(FS* solver, double x, double y, const double* xi, RP* r) {
    stateStepBody<spec>(solver, x, y, xi, r);
}

// With deferring (the (p, h) state step of a solver that defers), the
// saturation step at a new pressure may leave the saturated states for later;
// any other call completes those of an earlier state first. (Inlined into
// that state step, which runs at every new state; vleStep for the others.)
// With afterStateCheck the state step's cache check (stateCacheHit) has just
// compared the composition and the saturation input with the record's and
// lowered the level to 0 or 1 where they differ: those tests are not made
// again (they would lower nothing more).
template <const PairSpec& spec, bool deferring, bool afterStateCheck>
inline __attribute__((always_inline)) void vleStepBody(FS* solver, double x, double y, const double* xi, RP* r,
                                                       void (FS::*computeVLE)(double, double, const double*, RP*)) {
    if (!deferring) solver->completeDeferred(r);
    if (spec.temperatureBased && solver->refusesOperation(operationOf(spec), "FluidSolver::setVLE", r)) return;
    const bool quality = spec.vleTest == TwoPhaseTest::Quality;
    const double S = spec.saturationFirst ? x : y;
    const double Z = spec.saturationFirst ? y : x;
    double limited = std::min(S, limitOf(spec, r));
    if (!afterStateCheck && !sameComposition(xi, r)) {
        r->validityLevel = 0;
    } else if ((!afterStateCheck && !Gb_inputIsEqual(limited, cachedSaturationInput(spec, r))) ||
               r->saturationFromTemperature != spec.temperatureBased) {
        lowerLevel(r, 1);
    } else if (r->nc > 1 && r->splitInputs != spec.id) {
        lowerLevel(r, 2);  // the split of another input pair
    } else if (r->nc > 1 && !Gb_inputIsEqual(Z, r->splitZ)) {
        const double zOld = r->splitZ;
        // A quality of 0 takes the liquid side, any other the vapour side.
        // An input on the bubble line itself may belong to either side, as
        // the medium decides: the split is computed again then.
        bool mayChange = (!quality && zOld == kUnset) || strictlyInside(spec, r, zOld) || strictlyInside(spec, r, Z) ||
                         (!quality && (zOld - r->*spec.zBubble) * (Z - r->*spec.zBubble) <= 0) ||
                         (quality && (zOld > 0) != (Z > 0));
        if (mayChange) lowerLevel(r, 2);
    }
    if (r->validityLevel >= 3) return;
    if (r->validityLevel == 0) {
        (solver->*spec.setCritical)(xi, r);
        limited = std::min(S, limitOf(spec, r));  // the critical step may move the limit
    }
    if (r->deactivateTwoPhaseRegion) {
        noteDeactivatedTwoPhaseRegion(r);
        return;
    }
    if (r->validityLevel <= 1) {
        cachedSaturationInput(spec, r) = limited;
        cachedSaturationInputDew(spec, r) = limited;
        r->saturationFromTemperature = spec.temperatureBased;
        r->unavailableReason.clear();
        if (deferring) {
            r->saturatedStatesDeferred = false;
            solver->computeSaturationEnthalpies_pxi(limited, xi, r);
        } else {
            (solver->*spec.computeSaturation)(limited, xi, r);
        }
    }
    r->isTwoPhase = twoPhase(spec.vleTest, spec, r, Z);
    r->splitInputs = spec.id;
    r->splitZ = Z;
    phaseInputLiquid(spec, r) = limited;
    phaseInputVapour(spec, r) = limited;
    if (r->saturatedStatesDeferred) {
        // The values of the phase split known already; the rest is copied
        // when the saturated states are completed.
        r->h_l = r->h_bubble;
        r->h_v = r->h_dew;
        r->p_l = r->p_bubble;
        r->p_v = r->p_dew;
    } else if (spec.saturationFirst) {
        (solver->*computeVLE)(limited, y, xi, r);
    } else {
        (solver->*computeVLE)(x, limited, xi, r);
    }
    r->validityLevel = 3;
}

template <const PairSpec& spec>
void vleStep(FS* solver, double x, double y, const double* xi, RP* r,
             void (FS::*computeVLE)(double, double, const double*, RP*)) {
    vleStepBody<spec, false>(solver, x, y, xi, r, computeVLE);
}

// Dew and bubble values asked above the critical limit of their pair (those
// of the critical point are given) or below the medium's range (the
// saturation line extrapolated as far as the solver reaches, -1 beyond): a
// warning once per record and end. Runs inside the bracket of the exported
// function, whose depth is the caller's.
__attribute__((noinline)) void warnSaturationRange(const PairSpec& spec, double S, RP* r, const char* functionName) {
    const FluidSolver::Range& range = r->solver()->range;
    const double limit = limitOf(spec, r), low = spec.temperatureBased ? range.Tmin : range.pmin;
    const MessageRoute route{&r->functions, r->instanceID};
    const char* what = spec.temperatureBased ? "T" : "p";
    const char* medium = r->solver()->mediumName.c_str();
    if (S > limit)
        warnBeyondRange(r->criticalValuesWarned, route, functionName, what, S, 0, limit, medium,
                        "the dew and bubble values of the critical point are given", 1);
    else
        warnBeyondRange(spec.temperatureBased ? r->temperatureRangeWarned : r->pressureRangeWarned, route,
                        functionName, what, S, low, HUGE_VAL, medium,
                        "the saturation line is extrapolated as far as it reaches, -1 beyond", 1);
}
inline void noteSaturationRange(const PairSpec& spec, double x, double y, RP* r, const char* functionName) {
    const double S = spec.saturationFirst ? x : y;
    const FluidSolver::Range& range = r->solver()->range;
    const double low = spec.temperatureBased ? range.Tmin : range.pmin;
    if (__builtin_expect((S > limitOf(spec, r) && limitOf(spec, r) > 0) || S < low, false))
        warnSaturationRange(spec, S, r, functionName);
}

}  // namespace

// ---------------------------------------------------------------- state steps

// The record's state is kept when it holds these inputs already (checked
// inline; the fields a step left for later are completed then); any other
// request runs the state step.
#define VEDUR_DEFINE_SET_STATE(SUF, SPEC)                                                               \
    void FluidSolver::setState_##SUF(double x, double y, const double* xi, RefrigerantProperties* r) { \
        if (!holdsState(SPEC, x, y, xi, r))                                                             \
            stateStep<SPEC>(this, x, y, xi, r);                                                         \
        else                                                                                            \
            completeDeferred(r);                                                                        \
    }
VEDUR_DEFINE_SET_STATE(dTxi, kDT)
VEDUR_DEFINE_SET_STATE(phxi, kPH)
VEDUR_DEFINE_SET_STATE(psxi, kPS)
VEDUR_DEFINE_SET_STATE(pTxi, kPT)
VEDUR_DEFINE_SET_STATE(Thxi, kTH)
VEDUR_DEFINE_SET_STATE(Tsxi, kTS)
VEDUR_DEFINE_SET_STATE(pdxi, kPD)
#undef VEDUR_DEFINE_SET_STATE

// A vapour quality exists on the saturation lines and between them, which
// end at the critical point (of a mixture: its highest temperature or
// pressure of two phases). Above it no state of that quality exists: one
// message, and the state cleared as a refused one.
bool FluidSolver::refusesQualityAboveTwoPhaseRegion(bool temperatureBased, double S, double q, const double* xi,
                                                    RefrigerantProperties* r, const char* functionName) {
    if (r->deactivateTwoPhaseRegion) {
        // No phase split at all on such an object.
        r->error_Class(functionName,
                       "The two-phase region of this object is deactivated (flag 8): there is no state of vapour "
                       "quality %g.\n",
                       q);
        r->q = -1;
        return refusedPhaseSplitOfQuality(r);
    }
    if (temperatureBased)
        setCriticalPoint_T_xi(xi, r);
    else
        setCriticalPoint_p_xi(xi, r);
    const double limit = temperatureBased ? r->T_cct : r->saturationPressureLimit();
    if (!(limit > 0 && S > limit)) return false;
    r->error_Class(functionName,
                   "%s = %g %s lies above the two-phase region of %s, which ends at %s = %g %s: there is no state "
                   "of vapour quality %g.\n",
                   temperatureBased ? "T" : "p", S, temperatureBased ? "K" : "Pa", displayName().c_str(),
                   temperatureBased ? "T" : "p", limit, temperatureBased ? "K" : "Pa", q);
    r->q = -1;
    return refusedPhaseSplitOfQuality(r);
}

// A phase split of a quality that the medium refused (it said why): the
// state is refused as well, no state is mixed from the -1 values.
bool FluidSolver::refusedPhaseSplitOfQuality(RefrigerantProperties* r) {
    if (r->q != -1) return false;
    clearSinglePhaseFields(r);
    clearDerivedFields(r);
    r->isTwoPhase = false;
    r->stateInputs = 0;
    r->validityLevel = std::min(r->validityLevel, 1);
    return true;
}

void FluidSolver::setState_pqxi(double p, double q, const double* xi, RefrigerantProperties* r) {
    completeDeferred(r);
    if (refusesQualityAboveTwoPhaseRegion(false, p, q, xi, r, "FluidSolver::setState_pqxi")) return;
    if (q <= 0 || q >= 1) lowerLevel(r, 2);
    if (stateCacheHit(kPQ, p, q, xi, r, true)) return;
    const double qc = q > 0 ? std::min(q, 1.0) : 0.0;
    setVLE_pqxi(p, qc, xi, r);
    completeDeferred(r);  // the phase split may end in a (p, h) state step
    if (refusedPhaseSplitOfQuality(r)) return;
    const double qr = r->q;
    const double hm = (1 - qr) * r->h_l + qr * r->h_v;
    r->h = hm;
    r->isTwoPhase = !r->deactivateTwoPhaseRegion && (qr > 0 || qr < 1);
    if (derivedValuesUnsetBeforeState) clearDerivedFields(r);
    unsetTransportValues(r);
    computeProperties_phxi(p, hm, xi, r);
    finishState(this, &FluidSolver::computeVLEAdditionalProperties_phxi,
                &FluidSolver::computeVLETransportProperties_phxi, p, hm, xi, r);
    r->q = qc;
    r->stateInputs = kPQ.id;
    r->validityLevel = 4;
}

void FluidSolver::setState_Tqxi(double T, double q, const double* xi, RefrigerantProperties* r) {
    completeDeferred(r);
    if (refusesOperation(SolverOperation::saturationAtTemperature, "FluidSolver::setState_Tqxi", r)) return;
    if (refusesQualityAboveTwoPhaseRegion(true, T, q, xi, r, "FluidSolver::setState_Tqxi")) return;
    if (stateCacheHit(kTQ, T, q, xi, r, true)) return;
    setVLE_Tqxi(T, q, xi, r);
    if (refusedPhaseSplitOfQuality(r)) return;
    const double qr = r->q;
    if (derivedValuesUnsetBeforeState) clearDerivedFields(r);
    unsetTransportValues(r);
    if (qr <= 0 || qr >= 1) {
        // On a saturation line: the saturated phase itself, the one-phase
        // state of its density at T (the inversion of its entropy at T
        // would search along an isotherm that has the saturation pressure
        // on both branches).
        const double d = qr <= 0 ? r->d_l : r->d_v;
        r->isTwoPhase = false;
        computeProperties_dTxi(d, T, xi, r);
        checkStability(this, kDT, d, T, r);
        finishState(this, &FluidSolver::computeVLEAdditionalProperties_dTxi,
                    &FluidSolver::computeVLETransportProperties_dTxi, d, T, xi, r);
        if (r->d > 0) r->q = qr;
    } else {
        r->isTwoPhase = true;
        const double sm = (1 - qr) * r->s_l + qr * r->s_v;
        r->s = sm;
        computeProperties_Tsxi(T, sm, xi, r);
        finishState(this, &FluidSolver::computeVLEAdditionalProperties_Tsxi,
                    &FluidSolver::computeVLETransportProperties_Tsxi, T, sm, xi, r);
    }
    r->stateInputs = kTQ.id;
    r->validityLevel = 4;
}

// ---------------------------------------------------------------- stability of a one-phase state

namespace {
// A field the medium gave (not one of the markers -1 and -1e300) that is not
// a finite number above 0.
inline bool givenAndNotPositive(double v) { return v != -1 && v != kUnset && !(v > 0 && v < HUGE_VAL); }
}  // namespace

bool FluidSolver::refuseUnstableState(bool fromDensity, RefrigerantProperties* r) {
    // (A state the medium could not find is refused already.)
    if (!(r->T > 0) || !(r->d > 0)) return false;
    struct Check {
        const char* name;
        double value;
    };
    const Check checks[] = {{"p", r->p}, {"cp", r->cp}, {"cv", r->cv}, {"kappa", r->kappa}, {"w", r->w}};
    const Check* failed = nullptr;
    for (const Check& c : checks)
        if (!failed && givenAndNotPositive(c.value)) failed = &c;
    if (!failed) return false;
    // Where the state lies: in the deactivated two-phase region, or beyond
    // the range, which the refusal names in place of the range warning, as
    // that once per record and end of the range (the flag of the warning).
    char where[512] = "";
    const bool insideDome = r->deactivateTwoPhaseRegion && r->T < r->T_cct;
    const bool temperatureBeyond = r->T < range.Tmin || r->T > range.Tmax;
    const bool densityBeyond = fromDensity && inputBeyondRange('d', r->d, r);
    const bool beyond = !insideDome && (densityBeyond || temperatureBeyond || beyondRange(0, r->p));
    if (insideDome) {
        snprintf(where, sizeof where, "the state lies in the two-phase region, which is deactivated for this object");
    } else if (densityBeyond) {
        const double high = densityLimit(r);
        if (firstTimeBeyond(r->densityRangeWarned, r->d > high))
            snprintf(where, sizeof where, "d = %.17g is %s the range %g to %g of %s", r->d,
                     r->d > high ? "above" : "below", range.dmin, high, mediumName.c_str());
    } else if (temperatureBeyond || beyondRange(0, r->p)) {
        const double value = temperatureBeyond ? r->T : r->p;
        const double low = temperatureBeyond ? range.Tmin : range.pmin, high = temperatureBeyond ? range.Tmax : range.pmax;
        if (firstTimeBeyond(temperatureBeyond ? r->temperatureRangeWarned : r->pressureRangeWarned, value > high))
            snprintf(where, sizeof where, "%s = %.17g is %s the range %g to %g of %s", temperatureBeyond ? "T" : "p",
                     value, value > high ? "above" : "below", low, high, mediumName.c_str());
    }
    r->error_Class("FluidSolver::setState",
                   "No stable state at %s = %g %s, T = %g K: %s%sthe %smodel gives %s = %g there, which is not "
                   "possible: it must be a finite number above 0 (a state needs p, cp, cv, the compressibility kappa "
                   "and the speed of sound w above 0). No result is computed.\n",
                   fromDensity ? "d" : "p", fromDensity ? r->d : r->p, fromDensity ? "kg/m3" : "Pa", r->T, where,
                   where[0] ? ", and " : "", beyond ? "extrapolated " : "", failed->name, failed->value);
    clearSinglePhaseFields(r);
    clearDerivedFields(r);
    r->q = -1;
    return true;
}

// ---------------------------------------------------------------- accessors of the state pairs

namespace {

// Clears the record's stateFieldsMayDefer when the state step ends.
struct MayDeferScope {
    RP* r;
    explicit MayDeferScope(RP* record) : r(record) { r->stateFieldsMayDefer = true; }
    ~MayDeferScope() { r->stateFieldsMayDefer = false; }
    MayDeferScope(const MayDeferScope&) = delete;
    MayDeferScope& operator=(const MayDeferScope&) = delete;
};

// The state step for a reader of T, d, s or q alone: the medium may leave
// the other fields for later unless a switch asks for more than the state.
// (Out of line, so that the accessors' cache check stays as short as the
// others'.)
template <const PairSpec& spec>
__attribute__((noinline)) void leadingFieldsStep(FS* solver, double x, double y, const double* xi, RP* r) {
    if (!r->computeTransportProperties && !r->computeVLEAdditionalProperties && !r->computeVLETransportProperties &&
        !r->derivativesRequested) {
        MayDeferScope scope(r);
        stateStepBody<spec, true>(solver, x, y, xi, r);
    } else {
        stateStep<spec>(solver, x, y, xi, r);
    }
}

// The state of (x, y) for a reader of one field: a reader of T, d, s or q of
// a (p, h) state lets the medium leave the other fields for later; any other
// completes them.
template <const PairSpec& spec, Field field>
inline __attribute__((always_inline)) void stateForField(FS* solver, double x, double y, const double* xi, RP* r) {
    const bool mayDefer = spec.id == kPH.id && FS::writtenAtOnce_ph(field);
    if (holdsState(spec, x, y, xi, r)) {
        if (!mayDefer) solver->completeDeferred(r);
    } else if (mayDefer) {
        leadingFieldsStep<spec>(solver, x, y, xi, r);
    } else {
        stateStep<spec>(solver, x, y, xi, r);
    }
}

}  // namespace

// In this file, so that the cache check of setState is inlined into them.
#define VEDUR_DEFINE_ACCESSOR_S(step, stem, SUF)                                                          \
    double FluidSolver::stem##_##SUF(double x, double y, const double* xi, RefrigerantProperties* props) { \
        stateForField<VEDUR_SPEC_##SUF, &RP::stem>(this, x, y, xi, props);                                 \
        return props->stem;                                                                                \
    }
#define VEDUR_DEFINE_ACCESSOR_N(step, stem, SUF)                                                           \
    double FluidSolver::stem##_##SUF##n(double x, double y, const double* xi, int n,                        \
                                        RefrigerantProperties* props) {                                     \
        step##_##SUF(x, y, xi, props);                                                                      \
        return componentValue(props->stem, n, props, "FluidSolver::" #stem "_" #SUF "n");                  \
    }
#define VEDUR_DEFINE_STATE_ACCESSOR(stem, word, kind, exp, SUF) VEDUR_DEFINE_ACCESSOR_##kind(setState, stem, SUF)
#define VEDUR_SPEC_dTxi kDT
#define VEDUR_SPEC_phxi kPH
#define VEDUR_SPEC_psxi kPS
#define VEDUR_SPEC_pTxi kPT
// The dew and bubble values of a pair beyond the saturation range: reported
// once per record (noteSaturationRange).
#define VEDUR_SET_VLE_NOTED(SUF)                                                                              \
    setVLE_##SUF(x, y, xi, props);                                                                            \
    noteSaturationRange(VEDUR_SPEC_##SUF, x, y, props, "FluidSolver::setVLE_" #SUF);
#define VEDUR_DEFINE_PHASE_ACCESSOR_S(stem, SUF)                                                          \
    double FluidSolver::stem##_##SUF(double x, double y, const double* xi, RefrigerantProperties* props) { \
        VEDUR_SET_VLE_NOTED(SUF)                                                                           \
        return props->stem;                                                                                \
    }
#define VEDUR_DEFINE_PHASE_ACCESSOR_N(stem, SUF)                                                           \
    double FluidSolver::stem##_##SUF##n(double x, double y, const double* xi, int n,                        \
                                        RefrigerantProperties* props) {                                     \
        VEDUR_SET_VLE_NOTED(SUF)                                                                            \
        return componentValue(props->stem, n, props, "FluidSolver::" #stem "_" #SUF "n");                  \
    }
#define VEDUR_DEFINE_PHASE_ACCESSOR(stem, word, kind, exp, SUF) VEDUR_DEFINE_PHASE_ACCESSOR_##kind(stem, SUF)
#define VEDUR_DEFINE_PAIR(SUF)                                     \
    VEDUR_STATE_ACCESSORS(VEDUR_DEFINE_STATE_ACCESSOR, SUF)        \
    VEDUR_PHASE_ACCESSORS(VEDUR_DEFINE_PHASE_ACCESSOR, SUF)
VEDUR_TWO_INPUT_SUFFIXES(VEDUR_DEFINE_PAIR)
#undef VEDUR_DEFINE_PAIR
#undef VEDUR_DEFINE_PHASE_ACCESSOR
#undef VEDUR_DEFINE_PHASE_ACCESSOR_N
#undef VEDUR_DEFINE_PHASE_ACCESSOR_S
#undef VEDUR_SET_VLE_NOTED
#undef VEDUR_SPEC_dTxi
#undef VEDUR_SPEC_phxi
#undef VEDUR_SPEC_psxi
#undef VEDUR_SPEC_pTxi
#undef VEDUR_DEFINE_STATE_ACCESSOR
#undef VEDUR_DEFINE_ACCESSOR_N
#undef VEDUR_DEFINE_ACCESSOR_S

// ---------------------------------------------------------------- phase-split steps

void FluidSolver::setVLE_dTxi(double d, double T, const double* xi, RefrigerantProperties* r) { vleStep<kDT>(this, d, T, xi, r, &FluidSolver::computeVLEProperties_dTxi); }
void FluidSolver::setVLE_phxi(double p, double h, const double* xi, RefrigerantProperties* r) { vleStep<kPH>(this, p, h, xi, r, &FluidSolver::computeVLEProperties_phxi); }
void FluidSolver::setVLE_psxi(double p, double s, const double* xi, RefrigerantProperties* r) { vleStep<kPS>(this, p, s, xi, r, &FluidSolver::computeVLEProperties_psxi); }
void FluidSolver::setVLE_pTxi(double p, double T, const double* xi, RefrigerantProperties* r) { vleStep<kPT>(this, p, T, xi, r, &FluidSolver::computeVLEProperties_pTxi); }
void FluidSolver::setVLE_Thxi(double T, double h, const double* xi, RefrigerantProperties* r) { vleStep<kTH>(this, T, h, xi, r, &FluidSolver::computeVLEProperties_Thxi); }
void FluidSolver::setVLE_Tsxi(double T, double s, const double* xi, RefrigerantProperties* r) { vleStep<kTS>(this, T, s, xi, r, &FluidSolver::computeVLEProperties_Tsxi); }
void FluidSolver::setVLE_pdxi(double p, double d, const double* xi, RefrigerantProperties* r) { vleStep<kPD>(this, p, d, xi, r, &FluidSolver::computeVLEProperties_pdxi); }
void FluidSolver::setVLE_pqxi(double p, double q, const double* xi, RefrigerantProperties* r) { vleStep<kPQ>(this, p, q, xi, r, &FluidSolver::computeVLEProperties_pqxi); }
void FluidSolver::setVLE_Tqxi(double T, double q, const double* xi, RefrigerantProperties* r) { vleStep<kTQ>(this, T, q, xi, r, &FluidSolver::computeVLEProperties_Tqxi); }

// ---------------------------------------------------------------- critical point

namespace {
void criticalStep(FluidSolver* solver, const double* xi, RefrigerantProperties* r,
                  void (FluidSolver::*compute)(const double*, RefrigerantProperties*)) {
    if (r->validityLevel > 0 && sameComposition(xi, r)) return;
    if (r->nc <= 1) return;
    solver->copyMassFaction_xi(xi, r);
    solver->M_xi(r->xi.data(), r);
    (solver->*compute)(r->xi.data(), r);
    r->validityLevel = 1;
}
}  // namespace

void FluidSolver::setCriticalPoint_T_xi(const double* xi, RefrigerantProperties* r) {
    criticalStep(this, xi, r, &FluidSolver::computeCriticalPoint_T_xi);
}

void FluidSolver::setCriticalPoint_p_xi(const double* xi, RefrigerantProperties* r) {
    criticalStep(this, xi, r, &FluidSolver::computeCriticalPoint_p_xi);
}

// ---------------------------------------------------------------- saturation steps

namespace {
void saturationStep(FluidSolver* solver, double S, bool atTemperature, const double* xi, RefrigerantProperties* r,
                    double& bubbleInput, double& dewInput,
                    void (FluidSolver::*setCritical)(const double*, RefrigerantProperties*),
                    void (FluidSolver::*compute)(double, const double*, RefrigerantProperties*)) {
    solver->completeDeferred(r);
    if (r->deactivateTwoPhaseRegion) {
        noteDeactivatedTwoPhaseRegion(r);
        return;
    }
    bool skipCritical = false;
    if (!sameComposition(xi, r)) {
        bubbleInput = dewInput = S;
        r->validityLevel = 0;
    } else {
        if (Gb_inputsAreEqual_ab(S, bubbleInput, S, dewInput) && r->saturationFromTemperature == atTemperature) {
            if (r->validityLevel > 1) return;
        } else {
            lowerLevel(r, 1);
        }
        bubbleInput = dewInput = S;
        skipCritical = r->validityLevel == 1;
    }
    r->saturationFromTemperature = atTemperature;
    if (!skipCritical) {
        (solver->*setCritical)(xi, r);
        if (r->validityLevel > 1) {
            r->validityLevel = 2;
            return;
        }
    }
    r->unavailableReason.clear();
    (solver->*compute)(S, xi, r);
    r->validityLevel = 2;
}
}  // namespace

void FluidSolver::setSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* r) {
    if (refusesOperation(SolverOperation::saturationAtTemperature, "FluidSolver::setSaturationProperties_Txi", r)) return;
    saturationStep(this, T, true, xi, r, r->T_bubble, r->T_dew, &FluidSolver::setCriticalPoint_T_xi,
                   &FluidSolver::computeSaturationProperties_Txi);
}

void FluidSolver::setSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* r) {
    saturationStep(this, p, false, xi, r, r->p_bubble, r->p_dew, &FluidSolver::setCriticalPoint_p_xi,
                   &FluidSolver::computeSaturationProperties_pxi);
}

void FluidSolver::setSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* r) {
    completeDeferred(r);
    if (r->deactivateTwoPhaseRegion) {
        noteDeactivatedTwoPhaseRegion(r);
        return;
    }
    if (!sameComposition(xi, r)) {
        r->validityLevel = 0;
        // Brings the critical point of the new composition up to date without
        // taking the composition into the record (empty for pure fluids).
        computeCriticalPoint_T_xi(xi, r);
    } else {
        // Reuse: the stored saturation state is the one this density's step
        // found (not the same density of another step: the searched
        // temperature differs from that state's in its last digits).
        const double& stored = d > r->dc ? r->d_bubble : r->d_dew;
        if (r->validityLevel > 1 && Gb_inputIsEqual(d, stored) && Gb_inputIsEqual(d, r->saturationDensityInput) &&
            r->T_bubble == r->saturationDensityFound && r->T_dew == r->saturationDensityFound)
            return;
        lowerLevel(r, 1);
        if (r->validityLevel != 1) computeCriticalPoint_T_xi(xi, r);
    }
    computeSaturationProperties_dxi(d, xi, r);
    r->saturationFromTemperature = true;  // the temperature found
    r->validityLevel = 2;
    if (d > r->dc)
        r->d_bubble = d;
    else
        r->d_dew = d;
    r->saturationDensityInput = d;
    r->saturationDensityFound = r->T_bubble;
}

void FluidSolver::setSaturationProperties_pT(double p, double T, RefrigerantProperties* r) {
    completeDeferred(r);
    if (r->deactivateTwoPhaseRegion) {
        noteDeactivatedTwoPhaseRegion(r);
        return;
    }
    // Reuse: the solver stored these inputs with the phase compositions.
    const bool recognised = Gb_inputsAreEqual_ab(p, r->p_bubble, p, r->p_dew) &&
                            Gb_inputsAreEqual_ab(T, r->T_bubble, T, r->T_dew);
    if (recognised && r->validityLevel > 1) return;
    if (!recognised) lowerLevel(r, 0);
    computeSaturationProperties_pT(p, T, r);
}

// ---------------------------------------------------------------- operations not offered

bool FluidSolver::refusesOperation(SolverOperation operation, const char* functionName, RefrigerantProperties* r) const {
    if (offers(operation, r)) return false;
    r->error_Class(functionName, "The medium %s does not offer %s.\n", mediumName.c_str(),
                   operation == SolverOperation::statesFromDensity ? "states from density and temperature"
                                                                  : "saturation states at a given temperature");
    clearSinglePhaseFields(r);
    clearSaturationFields(r);
    for (double* f : {&r->q, &r->T_bubble, &r->T_dew, &r->s_bubble, &r->s_dew, &r->cv_bubble, &r->cv_dew,
                      &r->d_vbubble, &r->d_ldew, &r->d_l, &r->d_v, &r->h_l, &r->h_v, &r->p_l, &r->p_v, &r->s_l,
                      &r->s_v, &r->T_l, &r->T_v, &r->cp_l, &r->cp_v, &r->cv_l, &r->cv_v, &r->beta_l, &r->beta_v,
                      &r->kappa_l, &r->kappa_v, &r->gamma, &r->eta, &r->lambda, &r->Pr, &r->nu, &r->sigma})
        *f = -1;
    clearPhaseCompositions(r);
    r->isTwoPhase = false;
    r->saturatedStatesDeferred = false;
    r->stateFieldsDeferred = false;
    r->stateInputs = 0;
    r->validityLevel = 0;
    return true;
}

void FluidSolver::clearPhaseCompositions(RefrigerantProperties* r) {
    // Unset as on a new record: no composition of an earlier phase split stays readable.
    for (std::vector<double>* v : {&r->xi_l, &r->xi_v, &r->x_l, &r->x_v}) std::fill(v->begin(), v->end(), kUnset);
}

// ---------------------------------------------------------------- deferred saturated states

void FluidSolver::completeDeferredFields(RefrigerantProperties* r) {
    // A two-phase state's fields follow from the saturated states, a
    // one-phase state's from its own cell.
    const bool twoPhaseFields = r->stateFieldsDeferred && r->isTwoPhase;
    if (r->stateFieldsDeferred && !twoPhaseFields) {
        r->stateFieldsDeferred = false;
        computeDeferredStateFields(r);
    }
    if (r->saturatedStatesDeferred) {
        r->saturatedStatesDeferred = false;
        computeDeferredSaturatedStates(r);
        computeVLEProperties_phxi(r->p_bubble, r->h, r->xi.data(), r);
    }
    if (twoPhaseFields) {
        r->stateFieldsDeferred = false;
        compute2PProperties_phxi(r->p, r->h, r->xi.data(), r);
    }
}

// ---------------------------------------------------------------- helpers

void FluidSolver::copyMassFaction_xi(const double* xi, RefrigerantProperties* r) const {
    if (r->nc < 2 || !xi) return;
    double last = 1;
    for (int i = 0; i < r->nc - 1; ++i) {
        r->xi[static_cast<size_t>(i)] = xi[i];
        last -= xi[i];
    }
    r->xi[static_cast<size_t>(r->nc - 1)] = last;
}

double FluidSolver::xOnePhase_dTxi(const RefrigerantProperties* r) const {
    return (r->T >= r->T_cct || r->d < r->d_l || r->d != r->d) ? 1 : 0;
}

namespace {
// Above the temperature limit decide by the pressure limit, else by the
// liquid value of the row's variable (a NaN there gives 1).
double onePhaseByTemperature(const RefrigerantProperties* r, double value, double liquidValue) {
    if (r->T >= r->T_cct) return r->p >= r->p_cct - 1e-6 ? 1 : 0;
    return value <= liquidValue ? 0 : 1;
}
}  // namespace

double FluidSolver::xOnePhase_psxi(const RefrigerantProperties* r) const { return onePhaseByPressure(r, r->s, r->s_l); }
double FluidSolver::xOnePhase_pTxi(const RefrigerantProperties* r) const { return onePhaseByPressure(r, r->T, r->T_l); }
double FluidSolver::xOnePhase_Thxi(const RefrigerantProperties* r) const { return onePhaseByTemperature(r, r->h, r->h_l); }
double FluidSolver::xOnePhase_Tsxi(const RefrigerantProperties* r) const { return onePhaseByTemperature(r, r->s, r->s_l); }

void FluidSolver::copyCriticalProperties(const RefrigerantProperties* from, RefrigerantProperties* to) const {
    if (from->nc < 2) return;
    to->dc = from->dc;
    to->hc = from->hc;
    to->pc = from->pc;
    to->pSaturationTop = from->pSaturationTop;
    to->p_cct = from->p_cct;
    to->sc = from->sc;
    to->Tc = from->Tc;
    to->T_cct = from->T_cct;
    to->cpc = from->cpc;
    to->cvc = from->cvc;
    to->betac = from->betac;
    to->kappac = from->kappac;
    to->lambdac = from->lambdac;
    to->etac = from->etac;
}

namespace {
void copyFirst(const std::vector<double>& from, std::vector<double>& to, int count) {
    for (int i = 0; i < count && static_cast<size_t>(i) < from.size() && static_cast<size_t>(i) < to.size(); ++i)
        to[static_cast<size_t>(i)] = from[static_cast<size_t>(i)];
}
}  // namespace

void FluidSolver::copyDewAndBubbleProperties(const RefrigerantProperties* f, RefrigerantProperties* t) const {
    t->M_ldew = f->M_ldew;
    t->d_dew = f->d_dew;
    t->d_ldew = f->d_ldew;
    t->h_dew = f->h_dew;
    t->p_dew = f->p_dew;
    t->s_dew = f->s_dew;
    t->T_dew = f->T_dew;
    t->cp_dew = f->cp_dew;
    t->cv_dew = f->cv_dew;
    t->beta_dew = f->beta_dew;
    t->kappa_dew = f->kappa_dew;
    t->lambda_v = f->lambda_v;
    t->eta_v = f->eta_v;
    t->M_vbubble = f->M_vbubble;
    t->d_bubble = f->d_bubble;
    t->d_vbubble = f->d_vbubble;
    t->h_bubble = f->h_bubble;
    t->p_bubble = f->p_bubble;
    t->s_bubble = f->s_bubble;
    t->T_bubble = f->T_bubble;
    t->cp_bubble = f->cp_bubble;
    t->cv_bubble = f->cv_bubble;
    t->beta_bubble = f->beta_bubble;
    t->kappa_bubble = f->kappa_bubble;
    t->lambda_l = f->lambda_l;
    t->eta_l = f->eta_l;
    const int n = t->nc - 1;
    copyFirst(f->x_ldew, t->x_ldew, n);
    copyFirst(f->xi_ldew, t->xi_ldew, n);
    copyFirst(f->x_vbubble, t->x_vbubble, n);
    copyFirst(f->xi_vbubble, t->xi_vbubble, n);
}

void FluidSolver::copyVLEProperties(const RefrigerantProperties* f, RefrigerantProperties* t) const {
    t->q = f->q;
    t->d_l = f->d_l;
    t->h_l = f->h_l;
    t->p_l = f->p_l;
    t->s_l = f->s_l;
    t->T_l = f->T_l;
    t->cp_l = f->cp_l;
    t->cv_l = f->cv_l;
    t->beta_l = f->beta_l;
    t->kappa_l = f->kappa_l;
    t->M_l = f->M_l;
    t->d_v = f->d_v;
    t->h_v = f->h_v;
    t->p_v = f->p_v;
    t->s_v = f->s_v;
    t->T_v = f->T_v;
    t->cp_v = f->cp_v;
    t->cv_v = f->cv_v;
    t->beta_v = f->beta_v;
    t->kappa_v = f->kappa_v;
    t->M_v = f->M_v;
    const int n = f->nc - 1;
    copyFirst(f->x_l, t->x_l, n);
    copyFirst(f->x_v, t->x_v, n);
    copyFirst(f->xi_l, t->xi_l, n);
    copyFirst(f->xi_v, t->xi_v, n);
}

void FluidSolver::copyAllProperties(const RefrigerantProperties*, RefrigerantProperties*) const {}

}  // namespace Vedur
