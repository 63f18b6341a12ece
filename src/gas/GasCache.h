// One gas state: the record every gas operation slot reads its inputs from
// and writes its results into, with the last inputs and a cache level.
// Doubles start at -1e300 (not computed); arrays have the model's nc entries.
#pragma once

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
    double* xi_fixed;             // composition of an object with nc < 2 instead of the model's default, or null
};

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
