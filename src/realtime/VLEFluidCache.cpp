// The state record of a real-time fluid instance and its leveled state
// setting: each family compares its inputs with the record, lowers the level
// as far as the change demands and recomputes only the missing stages
// through the table's words.
#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "framework/Globals.h"
#include "framework/InputCompare.h"
#include "realtime/VLEFluidSolver.h"

namespace Vedur {

// initVLEFluidCache marks the doubles from d to dhdp_dew as one run.
static_assert(offsetof(VLEFluidCache, dhdp_dew) - offsetof(VLEFluidCache, d) == 88 * sizeof(double),
              "the state, VLE, critical, saturation and slope doubles are one run of 89");

namespace {

using CacheValue = double VLEFluidCache::*;
using PairWordOf = VLEFluidPairWord VLEFluidSolver::*;
using AdditionalWordOf = VLEFluidAdditionalWord VLEFluidSolver::*;
using SaturationWordOf = VLEFluidSaturationWord VLEFluidSolver::*;

// How one input pair meets the saturation state. X fixes the saturation
// state (capped by the cricondenbar pressure or cricondentherm temperature),
// Y is the other input; the dome is the range of Y between lower and upper.
struct InputPair {
    bool yFirst;         // the word's first input is Y (d, T)
    CacheValue x, y;     // state fields of X and Y
    CacheValue limit;    // p_ccb or T_cct
    // Only satBubble is compared with a new input; setVLE writes the same value to satDew beside
    // it.
    CacheValue satBubble, satDew;  // stored saturation input
    CacheValue vleL, vleV;         // saturation input of the VLE values
    CacheValue lower, upper;       // dome range of Y
    // These members select slots of the table, not fixed functions, so a table that fills a slot
    // with its own function has that one called.
    PairWordOf setVLE, compute1P, compute2P, computeVLE;
    AdditionalWordOf computeAdditional;
    SaturationWordOf computeSaturation;
};

// Y is pasted into the field names, so h as Y gives a dome from h_bubble to h_dew. The pressure
// pairs share one saturation word because their saturation state follows from p and the
// composition, whatever Y is.
#define VLEFLUID_PRESSURE_PAIR(SUF, Y)                                                                          \
    {false, &VLEFluidCache::p, &VLEFluidCache::Y, &VLEFluidCache::p_ccb, &VLEFluidCache::p_bubble,             \
     &VLEFluidCache::p_dew, &VLEFluidCache::p_l, &VLEFluidCache::p_v, &VLEFluidCache::Y##_bubble,              \
     &VLEFluidCache::Y##_dew, &VLEFluidSolver::setVLE_##SUF, &VLEFluidSolver::compute1PProperties_##SUF,      \
     &VLEFluidSolver::compute2PProperties_##SUF, &VLEFluidSolver::computeVLEProperties_##SUF,                 \
     &VLEFluidSolver::computeVLEAdditionalProperties_##SUF, &VLEFluidSolver::computeSaturationProperties_pxi}

const InputPair kPair_phxi = VLEFLUID_PRESSURE_PAIR(phxi, h);
const InputPair kPair_psxi = VLEFLUID_PRESSURE_PAIR(psxi, s);
const InputPair kPair_pTxi = VLEFLUID_PRESSURE_PAIR(pTxi, T);
#undef VLEFLUID_PRESSURE_PAIR
// Density falls from bubble to dew.
const InputPair kPair_dTxi = {true,
                              &VLEFluidCache::T,
                              &VLEFluidCache::d,
                              &VLEFluidCache::T_cct,
                              &VLEFluidCache::T_bubble,
                              &VLEFluidCache::T_dew,
                              &VLEFluidCache::T_l,
                              &VLEFluidCache::T_v,
                              &VLEFluidCache::d_dew,
                              &VLEFluidCache::d_bubble,
                              &VLEFluidSolver::setVLE_dTxi,
                              &VLEFluidSolver::compute1PProperties_dTxi,
                              &VLEFluidSolver::compute2PProperties_dTxi,
                              &VLEFluidSolver::computeVLEProperties_dTxi,
                              &VLEFluidSolver::computeVLEAdditionalProperties_dTxi,
                              &VLEFluidSolver::computeSaturationProperties_Txi};

// min(x, limit), taking the limit when x is not a number.
double capped(double x, double limit) { return x < limit ? x : limit; }

// The product is positive only when y lies between the bounds: for 200 and 400, y = 300 gives 100
// * 100, y = 400 gives 0 and y = 500 gives -100 * 300. A point on the bubble or dew line therefore
// counts as single phase, equal bounds enclose nothing, and a y that is not a number is outside.
bool strictlyInside(const VLEFluidCache* c, const InputPair& r, double y) {
    return (c->*r.upper - y) * (y - c->*r.lower) > 0;
}

// The cache holds one composition entry, so at most one fraction is compared.
bool sameComposition(const double* xi, const VLEFluidCache* c) {
    return Gb_inputsAreEqual_xi(xi, c->xi, std::min(c->nc, 2));
}

// Never raises the level: a record at the critical level that is asked to drop to the saturation
// level stays critical, so a stage that has not run yet is not taken for done.
void lowerLevel(VLEFluidCache* c, int level) { c->level = std::min(c->level, level); }

// Brings the record up to the VLE level. The chain of tests finds the deepest stage the new inputs
// invalidate, and the steps after it run from there upwards; with nothing changed and the level
// high enough it returns without computing.
void setVLE(const InputPair& r, double a, double b, const double* xi, VLEFluidCache* c, VLEFluidSolver* t) {
    // For the (d, T) pair a call with (800, 300) gives y = 800 and x = 300.
    const double x = r.yFirst ? b : a, y = r.yFirst ? a : b;
    // Above the limit the saturation state is frozen at the limit: with p_ccb = 40, a pressure of
    // 50 gives sat = 40.
    const double sat = capped(x, c->*r.limit);
    // The tests run from the deepest change to the shallowest, since a new composition invalidates
    // more than a new saturation input does. A changed Y matters only to a mixture with the old or
    // the new Y inside the dome; otherwise the VLE values depend on sat alone.
    if (!sameComposition(xi, c))
        c->level = VLEFLUID_LEVEL_NONE;
    else if (!Gb_inputIsEqual(sat, c->*r.satBubble))
        lowerLevel(c, VLEFLUID_LEVEL_CRITICAL);
    else if (c->nc >= 2 && !Gb_inputIsEqual(y, c->*r.y) && (strictlyInside(c, r, c->*r.y) || strictlyInside(c, r, y)))
        lowerLevel(c, VLEFLUID_LEVEL_SATURATION);
    else if (c->level >= VLEFLUID_LEVEL_VLE)
        return;
    if (c->level == VLEFLUID_LEVEL_NONE) t->setCriticalPoint_xi(xi, c, t);
    if (c->deactivateTwoPhaseRegion) return;
    // The test includes the level below critical because the critical word defined in this file
    // leaves a pure fluid at VLEFLUID_LEVEL_NONE.
    if (c->level <= VLEFLUID_LEVEL_CRITICAL) {
        // The capped value is the key that the next call compares with its own capped input.
        c->*r.satBubble = sat;
        c->*r.satDew = sat;
        (t->*r.computeSaturation)(sat, xi, c, t);
    }
    // Has to follow the saturation stage, because the dome bounds are fields of the saturation
    // state.
    c->twoPhase = strictlyInside(c, r, y);
    c->*r.vleL = sat;
    c->*r.vleV = sat;
    // The word receives the capped value in the place of X, in its own argument order: (d, sat)
    // for the (d, T) pair and (sat, Y) for the pressure pairs.
    if (r.yFirst)
        (t->*r.computeVLE)(y, sat, xi, c, t);
    else
        (t->*r.computeVLE)(sat, y, xi, c, t);
    c->level = VLEFLUID_LEVEL_VLE;
}

// Brings the record to a full state: it lowers the level as the inputs demand, lets the table's
// setVLE word rebuild what lies below, then runs the one-phase or two-phase word. The getters call
// this through the table, so repeated reads at equal inputs cost only the comparisons.
void setState(const InputPair& r, double a, double b, const double* xi, VLEFluidCache* c, VLEFluidSolver* t) {
    const double x = r.yFirst ? b : a, y = r.yFirst ? a : b;
    const double limit = c->*r.limit;
    if (!sameComposition(xi, c)) {
        c->level = VLEFLUID_LEVEL_NONE;
    } else if (!Gb_inputIsEqual(capped(x, limit), c->*r.satBubble)) {
        // Capped values are compared here, so moving p from 50 to 60 with p_ccb = 40 keeps the
        // saturation state and takes the next branch instead.
        lowerLevel(c, VLEFLUID_LEVEL_CRITICAL);
    } else if (!Gb_inputIsEqual(y, c->*r.y) || !Gb_inputIsEqual(x, c->*r.x)) {
        int target = VLEFLUID_LEVEL_VLE;
        // Inside the dome the phase compositions of a mixture move with Y, so its VLE values have
        // to be redone when either the old or the new Y lies there. At or above the limit they are
        // kept.
        if (c->nc >= 2 && !(x >= limit) && (strictlyInside(c, r, c->*r.y) || strictlyInside(c, r, y)))
            target = VLEFLUID_LEVEL_SATURATION;
        lowerLevel(c, target);
    } else if (c->level == VLEFLUID_LEVEL_STATE) {
        return;
    }
    // Y is stored before the setVLE word runs, so that the test in setVLE sees an unchanged Y and
    // does not lower the level again after the decision made above.
    c->*r.y = y;
    (t->*r.setVLE)(a, b, xi, c, t);
    // The phase is decided again here because setVLE may have returned early. When a pure fluid
    // with a dome from 200 to 400 moves from h = 300 to h = 500 at the same p, the level stays at
    // VLE and only this test turns twoPhase from 1 to 0.
    if (c->deactivateTwoPhaseRegion || !strictlyInside(c, r, y)) {
        c->twoPhase = 0;
        (t->*r.compute1P)(a, b, xi, c, t);
    } else {
        c->twoPhase = 1;
        (t->*r.compute2P)(a, b, xi, c, t);
    }
    if (!c->deactivateTwoPhaseRegion && c->computeVLEAdditionalProperties) (t->*r.computeAdditional)(a, b, xi, c);
    if (c->computeTransportProperties) t->computeTransportProperties(c, t);
    // Raised only after the last stage, since this level is what lets the next call return at
    // once.
    c->level = VLEFLUID_LEVEL_STATE;
}

// Saturation by pressure or temperature: the input is stored uncapped.
void setSaturation(CacheValue state, CacheValue bubble, CacheValue dew, SaturationWordOf compute, double in,
                   const double* xi, VLEFluidCache* c, VLEFluidSolver* t) {
    // With the two-phase region switched off the call changes nothing, so the saturation fields
    // keep their former values.
    if (c->deactivateTwoPhaseRegion) return;
    if (!sameComposition(xi, c))
        c->level = VLEFLUID_LEVEL_NONE;
    else if (!Gb_inputIsEqual(in, c->*bubble))
        lowerLevel(c, VLEFLUID_LEVEL_CRITICAL);
    else if (c->level >= VLEFLUID_LEVEL_SATURATION)
        return;
    // This overwrites the p or T of the current state, which is why the level ends at saturation
    // and a later setState computes its upper stages again.
    c->*state = in;
    // An input above the limit makes the next setState start over: with p = 50 stored and p_ccb =
    // 40, it compares 40 with 50 and drops to the critical level.
    c->*bubble = in;
    c->*dew = in;
    if (c->level == VLEFLUID_LEVEL_NONE) t->setCriticalPoint_xi(xi, c, t);
    (t->*compute)(in, xi, c, t);
    c->level = VLEFLUID_LEVEL_SATURATION;
}

// A pure fluid's critical data are set once by the medium's preparation; a
// mixture records its composition.
void setCriticalPoint(const double* xi, VLEFluidCache* c) {
    // Keeps a higher level intact, so that reading a critical value does not discard a computed
    // state.
    if (c->level > VLEFLUID_LEVEL_NONE && sameComposition(xi, c)) return;
    if (c->nc < 2) return;
    if (xi) c->xi[0] = xi[0];
    // Reached at the lowest level or with a new composition, so a higher level is lowered here on
    // purpose: its values belong to the former composition.
    c->level = VLEFLUID_LEVEL_CRITICAL;
}

}  // namespace

// ---------------------------------------------------------------------------

void initVLEFluidCache(int nc, VLEFluidSolver* table, VLEFluidCache* cache) {
    if (!cache) return;
    cache->nc = nc;
    cache->cacheType = 0;
    cache->vleFluidSolver = table;
    // The lowest level makes the first setter run through the stages whatever its inputs are.
    cache->level = VLEFLUID_LEVEL_NONE;
    cache->mediumPointerID = get_mediumPointer_ID();
    inc_mediumPointer_ID();
    // Every double up to the flags starts unset, but for the two reserved ones.
    for (double* v = &cache->d; v <= &cache->dhdp_dew; ++v) *v = VLEFLUID_UNSET;
    cache->reserved1 = 0;
    cache->reserved2 = 0;
    cache->deactivateTwoPhaseRegion = 0;
    cache->twoPhase = 0;
    cache->computeTransportProperties = 0;
    cache->computeVLEAdditionalProperties = 0;
    cache->interpolateTransportProperties = 0;
    cache->spareFlag = 0;
    resetCallbackFunctions(&cache->callbacks);
}

// The cache comes from calloc and has to be released with Spline_VLEFluidCacheDestructor, which
// ends in free. It keeps a pointer to the table without owning it. A null result means an unusable
// table or no memory.
VLEFluidCache* Spline_VLEFluidCacheConstructor(int nc, VLEFluidSolver* table) {
    if (!table || !table->configStructure) return nullptr;
    auto* cache = static_cast<VLEFluidCache*>(calloc(1, sizeof(VLEFluidCache)));
    if (!cache) return nullptr;
    initVLEFluidCache(nc, table, cache);
    // Set after initVLEFluidCache, which writes 0 here.
    cache->cacheType = 1;
    cache->splineSatIndex = -1;
    for (int& i : cache->splineCellIndex) i = 0;
    for (double& v : cache->splineValues) v = VLEFLUID_UNSET;
    return cache;
}

void Spline_VLEFluidCacheDestructor(VLEFluidCache* cache) {
    if (!cache) return;
    // The callbacks live inside the cache, so they are released before its memory.
    destroyCallbackFunctions(&cache->callbacks);
    free(cache);
}

// Each expansion binds one InputPair to the two functions with the table's word signature; a null
// cache or table makes them do nothing.
#define VLEFLUID_PAIR_STATE_WORDS(SUF)                                                                          \
    void VLEFluidSolver_setState_##SUF(double a, double b, const double* xi, VLEFluidCache* cache,             \
                                       VLEFluidSolver* table) {                                                \
        if (cache && table) setState(kPair_##SUF, a, b, xi, cache, table);                                     \
    }                                                                                                          \
    void VLEFluidSolver_setVLE_##SUF(double a, double b, const double* xi, VLEFluidCache* cache,               \
                                     VLEFluidSolver* table) {                                                  \
        if (cache && table) setVLE(kPair_##SUF, a, b, xi, cache, table);                                       \
    }
VLEFLUID_PAIR_STATE_WORDS(dTxi)
VLEFLUID_PAIR_STATE_WORDS(phxi)
VLEFLUID_PAIR_STATE_WORDS(psxi)
VLEFLUID_PAIR_STATE_WORDS(pTxi)
#undef VLEFLUID_PAIR_STATE_WORDS

void VLEFluidSolver_setSaturationProperties_Txi(double T, const double* xi, VLEFluidCache* cache,
                                                VLEFluidSolver* table) {
    if (cache && table)
        setSaturation(&VLEFluidCache::T, &VLEFluidCache::T_bubble, &VLEFluidCache::T_dew,
                      &VLEFluidSolver::computeSaturationProperties_Txi, T, xi, cache, table);
}

void VLEFluidSolver_setSaturationProperties_pxi(double p, const double* xi, VLEFluidCache* cache,
                                                VLEFluidSolver* table) {
    if (cache && table)
        setSaturation(&VLEFluidCache::p, &VLEFluidCache::p_bubble, &VLEFluidCache::p_dew,
                      &VLEFluidSolver::computeSaturationProperties_pxi, p, xi, cache, table);
}

// Saturation through a density on one side of the dome: the density lands
// in d_bubble (liquid, above the critical density) or d_dew (vapour).
void VLEFluidSolver_setSaturationProperties_dxi(double d, const double* xi, VLEFluidCache* cache,
                                                VLEFluidSolver* table) {
    if (!cache || !table || cache->deactivateTwoPhaseRegion) return;
    if (!sameComposition(xi, cache))
        cache->level = VLEFLUID_LEVEL_NONE;
    else if (!Gb_inputIsEqual(d, cache->d_bubble) || !Gb_inputIsEqual(d, cache->d_dew))
        lowerLevel(cache, VLEFLUID_LEVEL_CRITICAL);
    else if (cache->level >= VLEFLUID_LEVEL_SATURATION)
        return;
    cache->d = d;
    if (cache->level == VLEFLUID_LEVEL_NONE) table->computeCriticalPoint_xi(xi, cache, table);
    if (cache->level <= VLEFLUID_LEVEL_CRITICAL) table->computeSaturationProperties_dxi(d, xi, cache, table);
    cache->level = VLEFLUID_LEVEL_SATURATION;
    // The input replaces the value on its own side only after the saturation word has run, and the
    // choice needs dc from the critical stage. With dc = 500, a density of 800 goes to d_bubble,
    // while 500 or 100 goes to d_dew.
    if (cache->d > cache->dc)
        cache->d_bubble = d;
    else
        cache->d_dew = d;
}

// The critical getters arrive through the T and p words and the state setters through the xi word;
// all share one helper, so the order in which they are called does not matter.
void VLEFluidSolver_setCriticalPoint_T_xi(const double* xi, VLEFluidCache* cache, VLEFluidSolver*) {
    if (cache) setCriticalPoint(xi, cache);
}

void VLEFluidSolver_setCriticalPoint_p_xi(const double* xi, VLEFluidCache* cache, VLEFluidSolver*) {
    if (cache) setCriticalPoint(xi, cache);
}

void VLEFluidSolver_setCriticalPoint_xi(const double* xi, VLEFluidCache* cache, VLEFluidSolver*) {
    if (cache) setCriticalPoint(xi, cache);
}

}  // namespace Vedur
