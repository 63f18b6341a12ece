// The plain function table of a real-time pure fluid (VLEFluidSolver) and
// its per-instance state record (VLEFluidCache) with the leveled state
// setting. A medium fills a fresh table with the defaults of
// initVLEFluidSolver and puts its own functions into some words; callers
// reach every property through the words. Internal: nothing here is exported.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "framework/Messages.h"
#include "realtime/VLEFluidGetterList.h"

// Configuration of a compiled-in spline medium, owned by that medium's
// registry and shared by every table made for the medium.
struct SplineInterpolConfigStructure;

namespace Vedur {

// Marker of a double that was never computed.
constexpr double VLEFLUID_UNSET = -1e300;
// Result of a getter whose property the table does not provide.
constexpr double VLEFLUID_UNPROVIDED = -1e-30;
// Result of a getter (and of the constant accessors) without a cache.
constexpr double VLEFLUID_NO_CACHE = -1;

struct VLEFluidSolver;

// Validity levels of a cache.
enum VLEFluidLevel : int32_t {
    VLEFLUID_LEVEL_NONE = 0,        // nothing valid (fresh cache or changed composition)
    VLEFLUID_LEVEL_CRITICAL = 1,    // composition and critical data
    VLEFLUID_LEVEL_SATURATION = 2,  // bubble and dew states for the stored saturation input
    VLEFLUID_LEVEL_VLE = 3,         // VLE values
    VLEFLUID_LEVEL_STATE = 4,       // the whole state for the stored inputs
};

constexpr int VLEFLUID_SPLINE_CELL_INDICES = 6;
constexpr int VLEFLUID_SPLINE_VALUES = 60;

// State record of one medium instance (field order is the record layout).
struct VLEFluidCache {
    int32_t cacheType;  // 0 plain, 1 built by Spline_VLEFluidCacheConstructor
    VLEFluidSolver* vleFluidSolver;
    int32_t nc;
    int32_t level;
    // state
    double d, h, p, s, T, q;
    double cp, cv, beta, kappa;
    double drhodp_hxi, drhodh_pxi, w, gamma;
    double M;
    double xi[1];
    double drhodxi_ph[1];
    double eta, nu, sigma, lambda, Pr;
    // VLE values: liquid (l) and vapour (v)
    double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v, cp_l, cp_v, aux_l, aux_v, beta_l, beta_v, kappa_l,
        kappa_v;
    double eta_l, eta_v;
    double reserved1, reserved2;  // written by nothing
    double lambda_l, lambda_v;
    double drhodh_pxi_l, drhodh_pxi_v, drhodp_hxi_l, drhodp_hxi_v;
    double xi_l[1], xi_v[1];
    // critical data (cricondentherm and cricondenbar equal the critical point of a pure fluid)
    double dc, hc, pc, sc, Tc, cpc, betac, kappac, etac, lambdac, sigmac;
    double T_cct, T_ccb, p_cct, p_ccb;
    // saturated liquid and vapour
    double d_bubble, h_bubble, p_bubble, s_bubble, T_bubble, cp_bubble, aux_bubble, beta_bubble, kappa_bubble,
        w_bubble;
    double d_dew, h_dew, p_dew, s_dew, T_dew, cp_dew, aux_dew, beta_dew, kappa_dew, w_dew;
    double dhdp_bubble, dhdp_dew;
    // flags
    int32_t deactivateTwoPhaseRegion;
    int32_t twoPhase;
    int32_t computeTransportProperties;
    int32_t computeVLEAdditionalProperties;
    int32_t interpolateTransportProperties;
    int32_t spareFlag;
    // messages
    CallbackFunctions callbacks;
    int32_t mediumPointerID;
    // search indices and cached values of the compiled-in spline medium
    int32_t splineSatIndex;
    int32_t splineCellIndex[VLEFLUID_SPLINE_CELL_INDICES];
    double splineValues[VLEFLUID_SPLINE_VALUES];
};

// Word types of the table.
using VLEFluidMolarMassWord = double (*)(const double* xi, VLEFluidCache* cache, VLEFluidSolver* table);
using VLEFluidComponentWord = double (*)(int n, VLEFluidCache* cache);
using VLEFluidCompositionWord = void (*)(const double* xi, VLEFluidCache* cache, VLEFluidSolver* table);
using VLEFluidPairWord = void (*)(double a, double b, const double* xi, VLEFluidCache* cache, VLEFluidSolver* table);
using VLEFluidAdditionalWord = void (*)(double a, double b, const double* xi, VLEFluidCache* cache);
using VLEFluidSaturationWord = void (*)(double a, const double* xi, VLEFluidCache* cache, VLEFluidSolver* table);
using VLEFluidSaturationValueWord = void (*)(double a, double b, double c, const double* xi, VLEFluidCache* cache,
                                             VLEFluidSolver* table, double* result);
using VLEFluidCacheWord = void (*)(VLEFluidCache* cache, VLEFluidSolver* table);
using VLEFluidQualityWord = double (*)(VLEFluidCache* cache);
using VLEFluidConstructWord = VLEFluidCache* (*)(int nc, const char* mediumName, VLEFluidSolver* table);
using VLEFluidDestroyWord = void (*)(VLEFluidCache* cache);

// Getter word types, by form (see VLEFluidGetterList.h).
using VLEFluidGetter_PAIR = double (*)(double a, double b, const double* xi, VLEFluidCache* cache,
                                       VLEFluidSolver* table);
using VLEFluidGetter_PAIRN = double (*)(double a, double b, const double* xi, int n, VLEFluidCache* cache,
                                        VLEFluidSolver* table);
using VLEFluidGetter_SAT = double (*)(double a, const double* xi, VLEFluidCache* cache, VLEFluidSolver* table);
using VLEFluidGetter_SATN = double (*)(double a, const double* xi, int n, VLEFluidCache* cache,
                                       VLEFluidSolver* table);
using VLEFluidGetter_CRIT = double (*)(const double* xi, VLEFluidCache* cache, VLEFluidSolver* table);

// The function table: 251 machine words in a fixed order (media and the
// adapter address the words by position).
struct VLEFluidSolver {
    SplineInterpolConfigStructure* configStructure;
    VLEFluidCache* defaultCache;  // owned: destroyed with the table
    VLEFluidMolarMassWord M_xi;
    VLEFluidComponentWord M_i_n, pT_n, TT_n;
    VLEFluidCompositionWord setCriticalPoint_T_xi, setCriticalPoint_p_xi;
    VLEFluidPairWord setState_dTxi, setState_phxi, setState_psxi, setState_pTxi;
    VLEFluidPairWord setVLE_dTxi, setVLE_phxi, setVLE_psxi, setVLE_pTxi;
    VLEFluidSaturationWord setSaturationProperties_Txi, setSaturationProperties_pxi, setSaturationProperties_dxi;
    VLEFluidAdditionalWord computeVLEAdditionalProperties_dTxi, computeVLEAdditionalProperties_phxi,
        computeVLEAdditionalProperties_psxi, computeVLEAdditionalProperties_pTxi;
    VLEFluidPairWord compute2PProperties_dTxi, compute2PProperties_phxi, compute2PProperties_psxi,
        compute2PProperties_pTxi;
    VLEFluidPairWord compute1PProperties_dTxi, compute1PProperties_phxi, compute1PProperties_psxi,
        compute1PProperties_pTxi;
    VLEFluidSaturationWord computeSaturationProperties_pxi, computeSaturationProperties_Txi,
        computeSaturationProperties_dxi;
    VLEFluidSaturationValueWord computeSaturationValues_hp, computeSaturationValues_sp, computeSaturationValues_sT;
    VLEFluidPairWord computeVLEProperties_dTxi, computeVLEProperties_phxi, computeVLEProperties_psxi,
        computeVLEProperties_pTxi;
    VLEFluidCacheWord computeTransportProperties;
    VLEFluidCompositionWord computeCriticalPoint_xi;
    VLEFluidCompositionWord setCriticalPoint_xi;
    VLEFluidQualityWord xOnePhase_dTxi, xOnePhase_phxi, xOnePhase_psxi, xOnePhase_pTxi;
    VLEFluidConstructWord constructProperties;
    VLEFluidCacheWord prepareProperties;
    VLEFluidDestroyWord destroyProperties;
    // molar mass, critical pressure and temperature, triple-point pressure and temperature
    double M, pc, Tc, pT, TT;
#define VLEFLUID_GETTER_MEMBER(prop, SUF, form, word, field, rule) \
    VLEFluidGetter_##form VLEFLUID_GETTER_WORD(prop, SUF, form);
    VLEFLUID_GETTERS(VLEFLUID_GETTER_MEMBER)
#undef VLEFLUID_GETTER_MEMBER
};

// Number of live tables of compiled-in spline media.
extern std::atomic<int> SplineCacheCounter;

// Releases the configuration of a compiled-in spline medium when its last
// table goes (the registry's cube release unless replaced; null: nothing).
using SplineConfigRelease = void (*)(SplineInterpolConfigStructure* configStructure);
// Installs the release function; returns the previous one.
SplineConfigRelease setSplineConfigRelease(SplineConfigRelease release);

// Table: defaults, removal, classification.
void initVLEFluidSolver(VLEFluidSolver* table);
void freeMemoryVLEFluidSolver(VLEFluidSolver* table);
// Codes: "RUVEZOV" media 1 WATER, 2 R410A, 3 R407C, 4 CO2, 5 R134A, 6 R1234YF;
// 7 a compiled-in spline medium ("INTERPOLATION" library, "LOADSPLINE"
// medium); 0 with a message for anything else. found receives the position
// of the last name test (may be null).
int isValidPureVLEFluid(const char* library, const char* medium, const char** found);

// Constant accessors.
double VLEFluidSolver_M_xi(const double* xi, VLEFluidCache* cache, VLEFluidSolver* table);
double VLEFluidSolver_M_i_n(int n, VLEFluidCache* cache);
double VLEFluidSolver_pT_n(int n, VLEFluidCache* cache);
double VLEFluidSolver_TT_n(int n, VLEFluidCache* cache);

// Cache construction.
void initVLEFluidCache(int nc, VLEFluidSolver* table, VLEFluidCache* cache);
VLEFluidCache* Spline_VLEFluidCacheConstructor(int nc, VLEFluidSolver* table);
void Spline_VLEFluidCacheDestructor(VLEFluidCache* cache);

// Leveled state setting.
#define VLEFLUID_DECLARE_PAIR_WORD(stem, SUF) \
    void VLEFluidSolver_##stem##_##SUF(double a, double b, const double* xi, VLEFluidCache* cache, VLEFluidSolver* table);
#define VLEFLUID_DECLARE_PAIR_WORDS(stem) \
    VLEFLUID_DECLARE_PAIR_WORD(stem, dTxi) VLEFLUID_DECLARE_PAIR_WORD(stem, phxi) \
    VLEFLUID_DECLARE_PAIR_WORD(stem, psxi) VLEFLUID_DECLARE_PAIR_WORD(stem, pTxi)
VLEFLUID_DECLARE_PAIR_WORDS(setState)
VLEFLUID_DECLARE_PAIR_WORDS(setVLE)
void VLEFluidSolver_setSaturationProperties_Txi(double T, const double* xi, VLEFluidCache* cache,
                                                VLEFluidSolver* table);
void VLEFluidSolver_setSaturationProperties_pxi(double p, const double* xi, VLEFluidCache* cache,
                                                VLEFluidSolver* table);
void VLEFluidSolver_setSaturationProperties_dxi(double d, const double* xi, VLEFluidCache* cache,
                                                VLEFluidSolver* table);
void VLEFluidSolver_setCriticalPoint_T_xi(const double* xi, VLEFluidCache* cache, VLEFluidSolver* table);
void VLEFluidSolver_setCriticalPoint_p_xi(const double* xi, VLEFluidCache* cache, VLEFluidSolver* table);
void VLEFluidSolver_setCriticalPoint_xi(const double* xi, VLEFluidCache* cache, VLEFluidSolver* table);

// Default computations from the values already in the cache.
VLEFLUID_DECLARE_PAIR_WORDS(compute2PProperties)
void VLEFluidSolver_computeVLEProperties(double a, double b, const double* xi, VLEFluidCache* cache,
                                         VLEFluidSolver* table);
#define VLEFLUID_DECLARE_ADDITIONAL_WORD(SUF) \
    void VLEFluidSolver_computeVLEAdditionalProperties_##SUF(double a, double b, const double* xi, VLEFluidCache* cache);
VLEFLUID_DECLARE_ADDITIONAL_WORD(dTxi)
VLEFLUID_DECLARE_ADDITIONAL_WORD(phxi)
VLEFLUID_DECLARE_ADDITIONAL_WORD(psxi)
VLEFLUID_DECLARE_ADDITIONAL_WORD(pTxi)
#undef VLEFLUID_DECLARE_ADDITIONAL_WORD
double VLEFluidSolver_xOnePhase_dTxi(VLEFluidCache* cache);
double VLEFluidSolver_xOnePhase_phxi(VLEFluidCache* cache);
double VLEFluidSolver_xOnePhase_psxi(VLEFluidCache* cache);
double VLEFluidSolver_xOnePhase_pTxi(VLEFluidCache* cache);

// Default words that only report that they are not available.
VLEFLUID_DECLARE_PAIR_WORDS(compute1PProperties)
void VLEFluidSolver_computeSaturationProperties_pxi(double p, const double* xi, VLEFluidCache* cache,
                                                    VLEFluidSolver* table);
void VLEFluidSolver_computeSaturationProperties_Txi(double T, const double* xi, VLEFluidCache* cache,
                                                    VLEFluidSolver* table);
void VLEFluidSolver_computeSaturationProperties_dxi(double d, const double* xi, VLEFluidCache* cache,
                                                    VLEFluidSolver* table);
#define VLEFLUID_DECLARE_SATURATION_VALUE_WORD(pair)                                                      \
    void VLEFluidSolver_computeSaturationValues_##pair(double a, double b, double c, const double* xi,   \
                                                       VLEFluidCache* cache, VLEFluidSolver* table, double* result);
VLEFLUID_DECLARE_SATURATION_VALUE_WORD(hp)
VLEFLUID_DECLARE_SATURATION_VALUE_WORD(sp)
VLEFLUID_DECLARE_SATURATION_VALUE_WORD(sT)
#undef VLEFLUID_DECLARE_SATURATION_VALUE_WORD
void VLEFluidSolver_computeTransportProperties(VLEFluidCache* cache, VLEFluidSolver* table);
void VLEFluidSolver_computeCriticalPoint_xi(const double* xi, VLEFluidCache* cache, VLEFluidSolver* table);
#undef VLEFLUID_DECLARE_PAIR_WORDS
#undef VLEFLUID_DECLARE_PAIR_WORD

// The 195 property getters.
#define VLEFLUID_GETTER_PARAMS_PAIR double a, double b, const double *xi, VLEFluidCache *cache, VLEFluidSolver *table
#define VLEFLUID_GETTER_PARAMS_PAIRN \
    double a, double b, const double *xi, int n, VLEFluidCache *cache, VLEFluidSolver *table
#define VLEFLUID_GETTER_PARAMS_SAT double a, const double *xi, VLEFluidCache *cache, VLEFluidSolver *table
#define VLEFLUID_GETTER_PARAMS_SATN double a, const double *xi, int n, VLEFluidCache *cache, VLEFluidSolver *table
#define VLEFLUID_GETTER_PARAMS_CRIT const double *xi, VLEFluidCache *cache, VLEFluidSolver *table
#define VLEFLUID_DECLARE_GETTER(prop, SUF, form, word, field, rule) \
    double VLEFLUID_GETTER_NAME(prop, SUF, form)(VLEFLUID_GETTER_PARAMS_##form);
VLEFLUID_GETTERS(VLEFLUID_DECLARE_GETTER)
#undef VLEFLUID_DECLARE_GETTER

}  // namespace Vedur
