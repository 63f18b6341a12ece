/*
 * Creates, releases and invalidates the record that holds one gas state. Construction marks every
 * number as not computed, allocates the owned arrays, optionally stores a fixed composition, lets
 * the model fill in its default mixture and takes over the callbacks last. One table of member
 * pointers drives both allocation and release, so the two cannot drift apart. Cache level changes
 * go through Gas_setCacheLevel, which also advances the stamp that reveals a changed state.
 */
#include "gas/GasCache.h"

#include <new>

#include "framework/Globals.h"
#include "gas/GasModel.h"

namespace {

constexpr double kUnset = -1e300;

// Every double of the record and every owned array.
constexpr double GasCache::*kDoubles[] = {
    &GasCache::R,
    &GasCache::M,
    &GasCache::d,
    &GasCache::h,
    &GasCache::p,
    &GasCache::s,
    &GasCache::T,
    &GasCache::cp,
    &GasCache::dcpdT,
    &GasCache::cv,
    &GasCache::beta,
    &GasCache::kappa,
    &GasCache::w,
    &GasCache::dTdp_hxi,
    &GasCache::eta,
    &GasCache::nu,
    &GasCache::lambda,
    &GasCache::Pr,
    &GasCache::drhodp_hxi,
    &GasCache::drhodh_pxi,
    &GasCache::d2rhodh2_pxi,
    &GasCache::d2rhodhdp_xi,
    &GasCache::d2rhodp2_hxi,
    &GasCache::drhodp_Txi,
    &GasCache::drhodT_pxi,
    &GasCache::phi,
    &GasCache::p_s,
    &GasCache::xi_s,
    &GasCache::xi_gas,
    &GasCache::xi_vapour,
    &GasCache::psi,
    &GasCache::humRatio_s,
    &GasCache::humRatio,
    &GasCache::nonGaseousRatio,
    &GasCache::h1px,
    &GasCache::Y_reference,
    &GasCache::T_wetBulb,
    &GasCache::dh_vap,
    &GasCache::dh_subl,
    &GasCache::ddh_vapdT,
    &GasCache::ddh_subldT,
    &GasCache::fractionSolid,
    &GasCache::dhumRatio_sdT,
    &GasCache::dhumRatio_sdp,
    &GasCache::dRdT,
    &GasCache::dRdp,
    &GasCache::dRdxi,
    &GasCache::v_condensate,
    &GasCache::dv_condensatedT,
    &GasCache::dxi_conddT,
    &GasCache::dxi_conddp,
    &GasCache::dxi_conddxi,
    &GasCache::dTdh_pxi,
    &GasCache::dhdp_Txi,
    &GasCache::dp_sdT,
    &GasCache::ddh_dT,
    &GasCache::v_nonGaseous,
    &GasCache::R_dry,
    &GasCache::Y,
};

// An owned array added to the record must be listed here, or it stays null and is never freed.
// xi_dg is absent because it is borrowed, xi_fixed because it is allocated only on demand.
constexpr double* GasCache::*kArrays[] = {
    &GasCache::drhodxi_phxi,
    &GasCache::drhodxi_pTxi,
    &GasCache::h_i,
    &GasCache::cp_i,
    &GasCache::dcpdT_i,
    &GasCache::s_i,
    &GasCache::p_i,
    &GasCache::xi,
    &GasCache::y_i,
    &GasCache::y_gas_i,
    &GasCache::xi_gas_i,
    &GasCache::dTdxi_phxi,
    &GasCache::dvdxi_pT,
    &GasCache::dRdxi_i,
    &GasCache::dhdxi_pTxi,
    &GasCache::dxi_conddxi_i,
    &GasCache::dhumRatiodxi_i,
    &GasCache::dvdxi_ph,
    &GasCache::dcpdxi_i,
};

}  // namespace

GasCache* GasCache_Constructor(int nc, GasModel* model, const CallbackFunctions* callbacks, const double* fixedXi) {
    auto* object = new (std::nothrow) GasCache();
    // The parentheses zero the record, so arrays not yet allocated are null and the destructor can
    // run after a failure halfway.
    if (!object || !model) {
        delete object;
        return nullptr;
    }
    object->computeTransport = 1;
    object->computeDerivatives = 0;
    for (double GasCache::*field : kDoubles) object->*field = kUnset;
    object->xi_s = 0;
    object->mediumPointerID = get_mediumPointer_ID();
    inc_mediumPointer_ID();
    object->model = model;
    object->nc = nc;
    // The length follows the model's nc, not the argument nc, and is at least 1.
    const int n = model->nc > 0 ? model->nc : 1;
    for (double* GasCache::*array : kArrays) {
        object->*array = new (std::nothrow) double[n];
        if (!(object->*array)) {
            GasCache_Destructor(object);
            return nullptr;
        }
        for (int i = 0; i < n; ++i) (object->*array)[i] = kUnset;
    }
    if (fixedXi && model->nc > 0) {
        object->xi_fixed = new (std::nothrow) double[n];
        if (!object->xi_fixed) {
            GasCache_Destructor(object);
            return nullptr;
        }
        // The last fraction closes the sum to 1: with three components, 0.2 and 0.3 give 0.5. With
        // one component fixedXi is not read and the entry is 1.
        double sum = 0;
        for (int i = 0; i < model->nc - 1; ++i) sum += object->xi_fixed[i] = fixedXi[i];
        object->xi_fixed[model->nc - 1] = 1 - sum;
    }
    // This raises the stamp from 0 to 1, so it differs from the zeroed stamp in lastAnswered.
    Gas_setCacheLevel(object, GAS_CACHE_NEW);
    object->stateKind = GAS_STATE_NONE;
    if (model->computeMixtureProperties_xi) model->computeMixtureProperties_xi(model->xi_default, object, model);
    object->Y_reference =
        model->condensingIndex >= 0 && model->h_freeze_i ? model->h_freeze_i[model->condensingIndex] : -1;
    resetCallbackFunctions(&object->callbacks);
    copyCallbackFunctions(&object->callbacks, callbacks);
    return object;
}

void GasCache_Destructor(GasCache* object) {
    if (!object) return;
    destroyCallbackFunctions(&object->callbacks);
    for (double* GasCache::*array : kArrays) delete[](object->*array);
    delete[] object->xi_fixed;
    delete object;
}

// The stored numbers stay, only their validity is withdrawn. While stateRefused is set, the level
// becomes -1 instead of 0.
void Gas_Caching_reset_T(GasCache* object) { Gas_setCacheLevel(object, GAS_CACHE_NOTHING); }
void Gas_Caching_reset_p(GasCache* object) { Gas_setCacheLevel(object, GAS_CACHE_NOTHING); }
void Gas_Caching_reset_xiDryGas(GasCache* object) { Gas_setCacheLevel(object, GAS_CACHE_NOTHING); }
