// One gas state: the record every gas operation slot reads its inputs from
// and writes its results into, with the last inputs and a cache level.
// Doubles start at -1e300 (not computed); arrays have the model's nc entries.
#pragma once

#include "base/InputCheck.h"

#include <cstdint>

#include "framework/Messages.h"

struct GasModel;

// Cache levels.
enum : int32_t {
    GAS_CACHE_NEW = -1,
    GAS_CACHE_NOTHING = 0,
    GAS_CACHE_PURE = 1,        // temperature-dependent pure-gas data valid
    GAS_CACHE_SATURATION = 2,  // saturation and mixing data valid
    GAS_CACHE_STATE = 3,       // full state valid
};

// The inputs that made a stored state of level 2 or 3. A setter reuses the
// state only when its own kind of input made it: an inversion keeps the
// given h, s or Y beside the found temperature, and a humid-gas setter
// fills the composition its own way, so a state of equal numbers but other
// origin differs from what the setter computes in the last digits. States
// of the (p, T) kinds hold exactly the stages at (p, T, xi).
enum : int32_t {
    GAS_STATE_NONE = 0,
    GAS_STATE_PT,              // (p, T, xi)
    GAS_STATE_PD,              // (p, d, xi): the (p, T, xi) state holding the given d
    GAS_STATE_PH,              // (p, h, xi)
    GAS_STATE_PS,              // (p, s, xi)
    GAS_STATE_PT_PHI,          // (p, T, phi, xi_dg), ends at (p, T, xi)
    GAS_STATE_PT_HUMRATIO,     // (p, T, x or xi_vapour, xi_dg), ends at (p, T, xi)
    GAS_STATE_PH_HUMRATIO,     // (p, h, xi_vapour, xi_dg)
    GAS_STATE_PY_HUMRATIO,     // (p, Y, x, xi_dg)
    GAS_STATE_PY_PHI,          // (p, Y, phi, xi_dg), ends at (p, T, xi)
    GAS_STATE_P_HUMRATIO_PHI,  // (p, x, phi, xi_dg), ends at (p, T, xi)
};

// True for a kind whose stored state is the (p, T, xi) state itself.
inline bool Gas_isTemperatureState(int32_t kind) {
    return kind == GAS_STATE_PT || kind == GAS_STATE_PT_PHI || kind == GAS_STATE_PT_HUMRATIO ||
           kind == GAS_STATE_PY_PHI || kind == GAS_STATE_P_HUMRATIO_PHI;
}

// The last call of a state member on an object that passed every check,
// lay within the model's range and found its state cached: the member, the
// bits of its two doubles, its composition vector and the object's stamp.
struct GasAnsweredCall {
    const char* function;
    unsigned long long a, b;
    const double* xi;
    uint32_t stamp;
    double result;
};

struct GasCache {
    GasModel* model;  // first field: an object leads to its slots
    int32_t mediumPointerID;
    unsigned char computeTransport;
    unsigned char computeDerivatives;
    int32_t nc;  // entries of the caller's composition handled by this object
    int32_t cacheLevel;
    double R, M, d, h, p, s, T, cp, dcpdT, cv, beta, kappa, w;
    double dTdp_hxi;
    double eta, nu, lambda, Pr;
    double drhodp_hxi, drhodh_pxi;
    double* drhodxi_phxi;
    double d2rhodh2_pxi, d2rhodhdp_xi, d2rhodp2_hxi;
    double drhodp_Txi, drhodT_pxi;
    double* drhodxi_pTxi;
    double *h_i, *cp_i, *dcpdT_i, *s_i;
    double phi;
    double p_s;
    double* p_i;
    double xi_s;
    double* xi;
    const double* xi_dg;  // borrowed during humid-gas solves
    double* y_i;
    double* y_gas_i;
    double* xi_gas_i;
    double xi_gas;
    double xi_vapour;
    double psi;
    double humRatio_s;
    double humRatio;
    double nonGaseousRatio;
    double h1px;
    double Y_reference;
    double T_wetBulb;
    double dh_vap, dh_subl;
    double ddh_vapdT, ddh_subldT;
    double fractionSolid;
    // Intermediates of the state computation.
    double dhumRatio_sdT, dhumRatio_sdp, dRdT, dRdp, dRdxi, v_condensate, dv_condensatedT, dxi_conddT, dxi_conddp,
        dxi_conddxi;
    double dTdh_pxi;
    double dhdp_Txi;
    double* dTdxi_phxi;
    double dp_sdT;
    double ddh_dT;
    double *dvdxi_pT, *dRdxi_i, *dhdxi_pTxi, *dxi_conddxi_i, *dhumRatiodxi_i;
    double *dvdxi_ph, *dcpdxi_i;
    double v_nonGaseous;
    double R_dry;
    double Y;
    CallbackFunctions callbacks;  // owned copy
    Vedur::RangeFlag temperatureRangeWarned{0};  // range warnings given for this object
    double* xi_fixed;             // composition of an object with nc < 2 instead of the model's default, or null
    int32_t stateKind;            // GAS_STATE_*: what made the state of level 2 or 3
    uint32_t stateStamp;          // counts the changes of the cached state (Gas_setCacheLevel)
    GasAnsweredCall lastAnswered;  // see gasAnsweredBefore
    // Set when a state of the current call was refused (with its message):
    // the call's result is the sentinel, and nothing it computed is cached.
    // Cleared by the exported functions at the start of each call.
    bool stateRefused;
    // The transport properties of the state lie beyond the temperatures to
    // which the components' transport data are extrapolated (they are -1).
    bool transportBeyond;
};

// Every change of the object's cache level, and so of its cached state, goes
// through here: an unchanged stamp tells that nothing was computed since. A
// refused state is never kept.
inline void Gas_setCacheLevel(GasCache* object, int32_t level) {
    object->cacheLevel = object->stateRefused ? -1 : level;
    ++object->stateStamp;
}

// A new object of the model at level -1 with the default composition (or
// fixedXi, the first nc-1 mass fractions of the model's components, for an
// object with nc < 2; may be null).
GasCache* GasCache_Constructor(int nc, GasModel* model, const CallbackFunctions* callbacks,
                               const double* fixedXi = nullptr);
// Null is ignored.
void GasCache_Destructor(GasCache* object);

// Each sets the cache level to 0.
void Gas_Caching_reset_T(GasCache* object);
void Gas_Caching_reset_p(GasCache* object);
void Gas_Caching_reset_xiDryGas(GasCache* object);
