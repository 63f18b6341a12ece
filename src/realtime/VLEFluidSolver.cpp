// The function table of a real-time pure fluid: its defaults, the words that
// only report that they are not available, the constant accessors, removal
// and the classification of medium names.
#include "realtime/VLEFluidSolver.h"

#include "realtime/SplineMediumRegistry.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>

namespace Vedur {

// Word positions: media and the adapter address the table by position.
#define VLEFLUID_WORD_AT(member, index) \
    static_assert(offsetof(VLEFluidSolver, member) == (index) * sizeof(void*), "word " #member " moved");
// The pinned words mostly open a run of members, so a member added to or dropped from the table
// moves the next pinned position and stops the build. Two members swapped inside a run still
// compile: only setState_dTxi at 8 is checked of the four setState words, so phxi and psxi could
// trade places unnoticed here.
VLEFLUID_WORD_AT(configStructure, 0)
VLEFLUID_WORD_AT(defaultCache, 1)
VLEFLUID_WORD_AT(M_xi, 2)
VLEFLUID_WORD_AT(TT_n, 5)
VLEFLUID_WORD_AT(setCriticalPoint_T_xi, 6)
VLEFLUID_WORD_AT(setState_dTxi, 8)
VLEFLUID_WORD_AT(setVLE_dTxi, 12)
VLEFLUID_WORD_AT(setSaturationProperties_Txi, 16)
VLEFLUID_WORD_AT(setSaturationProperties_dxi, 18)
VLEFLUID_WORD_AT(computeVLEAdditionalProperties_dTxi, 19)
VLEFLUID_WORD_AT(compute2PProperties_dTxi, 23)
VLEFLUID_WORD_AT(compute1PProperties_dTxi, 27)
VLEFLUID_WORD_AT(computeSaturationProperties_pxi, 31)
VLEFLUID_WORD_AT(computeSaturationProperties_Txi, 32)
VLEFLUID_WORD_AT(computeSaturationValues_hp, 34)
VLEFLUID_WORD_AT(computeVLEProperties_dTxi, 37)
VLEFLUID_WORD_AT(computeTransportProperties, 41)
VLEFLUID_WORD_AT(computeCriticalPoint_xi, 42)
VLEFLUID_WORD_AT(setCriticalPoint_xi, 43)
VLEFLUID_WORD_AT(xOnePhase_dTxi, 44)
VLEFLUID_WORD_AT(xOnePhase_pTxi, 47)
VLEFLUID_WORD_AT(constructProperties, 48)
VLEFLUID_WORD_AT(prepareProperties, 49)
VLEFLUID_WORD_AT(destroyProperties, 50)
VLEFLUID_WORD_AT(M, 51)
VLEFLUID_WORD_AT(pc, 52)
VLEFLUID_WORD_AT(Tc, 53)
VLEFLUID_WORD_AT(pT, 54)
VLEFLUID_WORD_AT(TT, 55)
VLEFLUID_WORD_AT(h_dTxi, 56)
VLEFLUID_WORD_AT(kappa_v_dTxi, 91)
VLEFLUID_WORD_AT(d_phxi, 92)
VLEFLUID_WORD_AT(d_psxi, 128)
VLEFLUID_WORD_AT(d_pTxi, 164)
VLEFLUID_WORD_AT(d_dew_Txi, 200)
VLEFLUID_WORD_AT(d_dew_pxi, 218)
VLEFLUID_WORD_AT(dc_xi, 236)
VLEFLUID_WORD_AT(T_cct_xi, 250)
#undef VLEFLUID_WORD_AT
static_assert(sizeof(VLEFluidSolver) == 251 * sizeof(void*), "the table has 251 words");
// The constants M, pc, Tc, pT and TT take words 51 to 55 one by one, which holds only where a
// pointer is as wide as a double. A build with 4-byte pointers and 8-byte doubles stops here.
static_assert(sizeof(double) == sizeof(void*), "a constant fills one word");

// freeMemoryVLEFluidSolver lowers this by one for each non-null table, with or without a
// configuration, so a table handed to it must have been counted before.
std::atomic<int> SplineCacheCounter{0};

namespace {

// Atomic, so that a removal running beside setSplineConfigRelease loads either the old or the new
// function, not a torn pointer.
std::atomic<SplineConfigRelease> gSplineConfigRelease{&removeSplineInterpolConfigStructure};

// Reports through the cache's callbacks at level 1 without a medium-pointer id.
#define VLEFLUID_REPORT(cache, functionName, ...)                                                          \
    terrInstanceClassID_c((cache) ? &(cache)->callbacks : nullptr, 1,                                      \
                          (cache) ? (cache)->callbacks.instanceName : nullptr, functionName, -2, __VA_ARGS__)

// The bubble and dew values that a saturation computation would fill.
void markSaturationUnavailable(VLEFluidCache* cache) {
    // The words that call this may run without a cache; the report that follows handles null by
    // itself.
    if (!cache) return;
    // Temperatures, the aux values and the speeds of sound of the two saturated states are not in
    // this list and keep what they held.
    for (double* v : {&cache->d_bubble, &cache->h_bubble, &cache->p_bubble, &cache->s_bubble, &cache->cp_bubble,
                      &cache->beta_bubble, &cache->kappa_bubble, &cache->d_dew, &cache->h_dew, &cache->p_dew,
                      &cache->s_dew, &cache->cp_dew, &cache->beta_dew, &cache->kappa_dew, &cache->eta_l,
                      &cache->eta_v, &cache->lambda_l, &cache->lambda_v})
        *v = -1;
}

// A missing cache and a cache without a table both give null, so the component accessors need one
// test and answer VLEFLUID_NO_CACHE for either.
const VLEFluidSolver* tableOf(const VLEFluidCache* cache) { return cache ? cache->vleFluidSolver : nullptr; }

}  // namespace

SplineConfigRelease setSplineConfigRelease(SplineConfigRelease release) {
    // Exchange swaps and reads in one step: of two callers at the same time, each gets back the
    // function it displaced and can put it back later.
    return gSplineConfigRelease.exchange(release);
}

// ---------------------------------------------------------------------------
// Words that only report.

#define VLEFLUID_ONE_PHASE_UNAVAILABLE(SUF)                                                             \
    void VLEFluidSolver_compute1PProperties_##SUF(double, double, const double*, VLEFluidCache* cache,  \
                                                  VLEFluidSolver*) {                                    \
        VLEFLUID_REPORT(cache, "VLEFluidSolver_compute1PProperties_" #SUF,                              \
                        "This function is not implemented yet\n");                                      \
    }
// These defaults ignore their inputs and leave the cache as it is, so after a call the one-phase
// values are those of the state before. A medium that has to deliver one-phase states must put its
// own functions into these words.
VLEFLUID_ONE_PHASE_UNAVAILABLE(dTxi)
VLEFLUID_ONE_PHASE_UNAVAILABLE(phxi)
VLEFLUID_ONE_PHASE_UNAVAILABLE(psxi)
VLEFLUID_ONE_PHASE_UNAVAILABLE(pTxi)
#undef VLEFLUID_ONE_PHASE_UNAVAILABLE

void VLEFluidSolver_computeSaturationProperties_pxi(double, const double*, VLEFluidCache* cache, VLEFluidSolver*) {
    // Marking comes first, so the saturated values already read -1 whatever the report does
    // afterwards.
    markSaturationUnavailable(cache);
    VLEFLUID_REPORT(cache, "VLEFluidSolver_computeSaturationProperties_pxi",
                    "Input choice pxi is not implemented in realtime simulation yet\n");
}

void VLEFluidSolver_computeSaturationProperties_Txi(double, const double*, VLEFluidCache* cache, VLEFluidSolver*) {
    markSaturationUnavailable(cache);
    VLEFLUID_REPORT(cache, "VLEFluidSolver_computeSaturationProperties_Txi",
                    "Input choice Txi is not implemented in realtime simulation yet\n");
}

void VLEFluidSolver_computeSaturationProperties_dxi(double, const double*, VLEFluidCache* cache, VLEFluidSolver*) {
    // Unlike the pxi and Txi words, this one marks nothing: bubble and dew values of an earlier
    // computation remain, and only the message tells that none were made for this density.
    VLEFLUID_REPORT(cache, "VLEFluidSolver_computeSaturationProperties_dxi",
                    "Input choice dxi is not implemented in realtime simulation yet\n");
}

// The answer of these words goes through result and not into the cache, so -1 is written there and
// the saturated values stay untouched. A null result is accepted and still reports. The inputs
// text is a separate argument because the word is named by the pair alone, hp, while the message
// speaks of hpxi.
#define VLEFLUID_SATURATION_VALUE_UNAVAILABLE(pair, inputs)                                                    \
    void VLEFluidSolver_computeSaturationValues_##pair(double, double, double, const double*,                 \
                                                       VLEFluidCache* cache, VLEFluidSolver*, double* result) { \
        if (result) *result = -1;                                                                              \
        VLEFLUID_REPORT(cache, "VLEFluidSolver_computeSaturationValues_" #pair,                                \
                        "Input choice " inputs " is not implemented in realtime simulation yet\n");            \
    }
VLEFLUID_SATURATION_VALUE_UNAVAILABLE(hp, "hpxi")
VLEFLUID_SATURATION_VALUE_UNAVAILABLE(sp, "spxi")
VLEFLUID_SATURATION_VALUE_UNAVAILABLE(sT, "sTxi")
#undef VLEFLUID_SATURATION_VALUE_UNAVAILABLE

void VLEFluidSolver_computeTransportProperties(VLEFluidCache* cache, VLEFluidSolver*) {
    VLEFLUID_REPORT(cache, "VLEFluidSolver_computeTransportProperties",
                    "VLEFluidSolver_computeTransportProperties is not implemented in realtime simulation yet\n");
}

// Silent, unlike the words above: calling the default changes no critical data and gives no
// message, so a table that keeps it must get its critical values in another way.
void VLEFluidSolver_computeCriticalPoint_xi(const double*, VLEFluidCache*, VLEFluidSolver*) {}

#undef VLEFLUID_REPORT

// ---------------------------------------------------------------------------
// Constants. A table describes one pure fluid: component 0 only.

double VLEFluidSolver_M_xi(const double*, VLEFluidCache* cache, VLEFluidSolver*) {
    // Taken from the cache, while M_i_n reads the table. The composition plays no part, since
    // there is one component.
    return cache ? cache->M : VLEFLUID_NO_CACHE;
}

// Three negative results have to be told apart: -1 when there is no cache or no table, -1e-30 for
// an index other than 0, and -1e300 for index 0 when the medium has not filled the constant. So n
// = 1 gives -1e-30 even on a complete table.
#define VLEFLUID_COMPONENT_CONSTANT(name, member)                     \
    double VLEFluidSolver_##name(int n, VLEFluidCache* cache) {       \
        const VLEFluidSolver* table = tableOf(cache);                 \
        if (!table) return VLEFLUID_NO_CACHE;                         \
        return n == 0 ? table->member : VLEFLUID_UNPROVIDED;          \
    }
VLEFLUID_COMPONENT_CONSTANT(M_i_n, M)
VLEFLUID_COMPONENT_CONSTANT(pT_n, pT)
VLEFLUID_COMPONENT_CONSTANT(TT_n, TT)
#undef VLEFLUID_COMPONENT_CONSTANT

// ---------------------------------------------------------------------------

void initVLEFluidSolver(VLEFluidSolver* table) {
    // Writes all 251 words, so the memory may hold anything on entry. It has to run before the
    // medium puts in its own functions and constants, because a later call would replace them with
    // the defaults again.
    if (!table) return;
    // Both pointers are overwritten without being released; on a table already in use this would
    // lose the default cache it owns.
    table->configStructure = nullptr;
    table->defaultCache = nullptr;
    table->M_xi = VLEFluidSolver_M_xi;
    table->M_i_n = VLEFluidSolver_M_i_n;
    table->pT_n = VLEFluidSolver_pT_n;
    table->TT_n = VLEFluidSolver_TT_n;
    table->setCriticalPoint_T_xi = VLEFluidSolver_setCriticalPoint_T_xi;
    table->setCriticalPoint_p_xi = VLEFluidSolver_setCriticalPoint_p_xi;
// Member and default function share stem and suffix, so one use fills the four words of a stem. It
// works only as long as both sides keep the same spelling.
#define VLEFLUID_SET_PAIR_WORDS(stem)                                   \
    table->stem##_dTxi = VLEFluidSolver_##stem##_dTxi;                  \
    table->stem##_phxi = VLEFluidSolver_##stem##_phxi;                  \
    table->stem##_psxi = VLEFluidSolver_##stem##_psxi;                  \
    table->stem##_pTxi = VLEFluidSolver_##stem##_pTxi;
    VLEFLUID_SET_PAIR_WORDS(setState)
    VLEFLUID_SET_PAIR_WORDS(setVLE)
    table->setSaturationProperties_Txi = VLEFluidSolver_setSaturationProperties_Txi;
    table->setSaturationProperties_pxi = VLEFluidSolver_setSaturationProperties_pxi;
    table->setSaturationProperties_dxi = VLEFluidSolver_setSaturationProperties_dxi;
    VLEFLUID_SET_PAIR_WORDS(computeVLEAdditionalProperties)
    VLEFLUID_SET_PAIR_WORDS(compute2PProperties)
    VLEFLUID_SET_PAIR_WORDS(compute1PProperties)
#undef VLEFLUID_SET_PAIR_WORDS
    table->computeSaturationProperties_pxi = VLEFluidSolver_computeSaturationProperties_pxi;
    table->computeSaturationProperties_Txi = VLEFluidSolver_computeSaturationProperties_Txi;
    table->computeSaturationProperties_dxi = VLEFluidSolver_computeSaturationProperties_dxi;
    table->computeSaturationValues_hp = VLEFluidSolver_computeSaturationValues_hp;
    table->computeSaturationValues_sp = VLEFluidSolver_computeSaturationValues_sp;
    table->computeSaturationValues_sT = VLEFluidSolver_computeSaturationValues_sT;
    // One function serves the four input pairs, because it ignores the inputs and only copies the
    // bubble and dew states already in the cache.
    table->computeVLEProperties_dTxi = VLEFluidSolver_computeVLEProperties;
    table->computeVLEProperties_phxi = VLEFluidSolver_computeVLEProperties;
    table->computeVLEProperties_psxi = VLEFluidSolver_computeVLEProperties;
    table->computeVLEProperties_pTxi = VLEFluidSolver_computeVLEProperties;
    table->computeTransportProperties = VLEFluidSolver_computeTransportProperties;
    table->computeCriticalPoint_xi = VLEFluidSolver_computeCriticalPoint_xi;
    table->setCriticalPoint_xi = VLEFluidSolver_setCriticalPoint_xi;
    table->xOnePhase_dTxi = VLEFluidSolver_xOnePhase_dTxi;
    table->xOnePhase_phxi = VLEFluidSolver_xOnePhase_phxi;
    table->xOnePhase_psxi = VLEFluidSolver_xOnePhase_psxi;
    table->xOnePhase_pTxi = VLEFluidSolver_xOnePhase_pTxi;
    // These three have no default, so a caller must expect null until the medium sets them.
    // Without destroyProperties, the default cache outlives the table on removal.
    table->constructProperties = nullptr;
    table->prepareProperties = nullptr;
    table->destroyProperties = nullptr;
    // Filled with the marker and not with zero, so a constant the medium forgot shows up as -1e300
    // instead of passing for a value.
    table->M = VLEFLUID_UNSET;
    table->pc = VLEFLUID_UNSET;
    table->Tc = VLEFLUID_UNSET;
    table->pT = VLEFLUID_UNSET;
    table->TT = VLEFLUID_UNSET;
#define VLEFLUID_SET_GETTER(prop, SUF, form, word, field, rule) \
    table->VLEFLUID_GETTER_WORD(prop, SUF, form) = VLEFLUID_GETTER_NAME(prop, SUF, form);
    // Expands the same list that declares the getter members, so a property added to the list gets
    // its member and its default together and no getter word stays unset.
    VLEFLUID_GETTERS(VLEFLUID_SET_GETTER)
#undef VLEFLUID_SET_GETTER
}

void freeMemoryVLEFluidSolver(VLEFluidSolver* table) {
    if (!table) return;
    // The configuration is shared between tables, so it may go only with the last one. The table
    // being removed is still counted here: at 2 the configuration stays for the other table, at 1
    // it is released.
    if (table->configStructure && SplineCacheCounter.load() == 1) {
        // Loaded once into a local, so the pointer tested for null is the one called, even if
        // another thread installs a new function in between.
        if (SplineConfigRelease release = gSplineConfigRelease.load()) release(table->configStructure);
        table->configStructure = nullptr;
    }
    // A table without its destroy word cannot release its cache; it is then
    // left behind rather than freed with the wrong function.
    if (table->destroyProperties) table->destroyProperties(table->defaultCache);
    table->defaultCache = nullptr;
    // The memory goes back through free, so a table must come from malloc or calloc and not from
    // new.
    free(table);
    // Lowered last, because the test above relies on this table still being counted.
    --SplineCacheCounter;
}

int isValidPureVLEFluid(const char* library, const char* medium, const char** found) {
    // Names are compared whole and with case: "CO2" gives 4, "co2" gives 0.
    static const struct {
        const char* name;
        int code;
    } kRealTimeMedia[] = {{"WATER", 1}, {"R410A", 2}, {"R407C", 3}, {"CO2", 4}, {"R134A", 5}, {"R1234YF", 6}};
    // Stays null for the media of the list below, so found is non-null exactly when the code is 7.
    const char* position = nullptr;
    int code = 0;
    if (library && medium) {
        if (strcmp(library, "RUVEZOV") == 0) {
            for (const auto& m : kRealTimeMedia)
                if (strcmp(medium, m.name) == 0) code = m.code;
        } else {
            // A substring is enough here, in contrast to the whole-name comparison of the other
            // branch, so text may stand before or after the word.
            position = strstr(library, "INTERPOLATION");
            if (position) {
                // The position in the library name has served its purpose and is replaced by the
                // one in the medium name. For a medium "X_LOADSPLINE", found points two characters
                // into the caller's string, so it is valid only as long as that string.
                position = strstr(medium, "LOADSPLINE");
                if (position) code = 7;
            }
        }
    }
    if (found) *found = position;
    // A null library or medium also ends here with code 0, and found, if given, has been set to
    // null.
    if (code == 0) terrClass_c("FluidSolver::isValidPureVLEFluid", "Solver invalid!\n");
    return code;
}

}  // namespace Vedur
