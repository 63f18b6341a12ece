// Stages of the gas state computation on a GasCache of a GasModel, and the
// caching setters that drive them.
#pragma once

#include "framework/InputCompare.h"
#include "gas/GasModel.h"

// The composition a state of the object is computed for: the object's fixed
// composition for an object of fewer than two components, the model's
// default for a null vector, else the caller's vector (its first nc-1
// entries are read).
inline const double* Gas_resolvedComposition(const double* xi, const GasCache* object, const GasModel* model) {
    if (object->nc < 2) return object->xi_fixed ? object->xi_fixed : model->xi_default;
    return xi ? xi : model->xi_default;
}
// True when that composition is the one the object holds.
inline bool Gas_compositionIsStored(const double* xi, const GasCache* object, const GasModel* model) {
    return Gb_inputsAreEqual_xi(Gas_resolvedComposition(xi, object, model), object->xi, model->nc);
}

// Mixture quantities: composition, molar mass, mole fractions, R_dry,
// humidity ratio, non-gaseous ratio, psi.
void Gas_computeMixtureProperties_xi(const double* xi, GasCache* object, GasModel* model);
// Pure-gas data and saturation data at T, clamped silently to the model's range.
void Gas_computePureComponentProperties_T(GasCache* object, GasModel* model, double T);
void Gas_computePureComponentProperties_pT(GasCache* object, GasModel* model, double p, double T);
// Saturation, gas constant, enthalpy with the condensate, cv and speed of
// sound at (p, T) for the object's composition (xi is not read).
void Gas_computeSimpleCondensingProperties_pTxi(const double* xi, GasCache* object, GasModel* model, double p,
                                                double T);
// Temperature from (p, h) (freezing band, range limits with a message, Newton
// search), then the saturation stage; h is kept.
void Gas_computeSimpleCondensingProperties_phxi(const double* xi, GasCache* object, GasModel* model, double p,
                                                double h);
// Enthalpy and dT/dh at (p, T), as the Newton search on h needs them.
double Gas_specificEnthalpy_pTxi(const double* xi, GasCache* object, GasModel* model, double p, double T);
// Residual of newton_h: the enthalpy at T of the object's p and xi and its slope.
void Gas_specificEnthalpyResiduum_Newton2(double T, void* object, double* f, double* dfdT);

// Full state at (p, T) after the pure-gas and saturation stages at the same
// p and T: partial pressures, mist or ice, entropy, density and derivatives.
void Gas_computeState_pTxi(const double* xi, GasCache* object, GasModel* model, double p, double T);
// Stages 2 (when level <= 0), 3 (when level <= 1) and 4 at (p, T) on the
// composition stage 1 has filled in; at T_freeze the condensate is ice.
void Gas_computeStateFrom_pT(int level, const double* xi, GasCache* object, GasModel* model, double p, double T);
void Gas_computeState_phxi(const double* xi, GasCache* object, GasModel* model, double p, double h);
// Temperature from (p, s) with the freezing band and range limits, then the full state; s is kept.
void Gas_computeState_psxi(const double* xi, GasCache* object, GasModel* model, double p, double s);
// Residual of newton_s: the entropy of the full state at T and cp / T.
void Gas_specificEntropyResiduum_Newton2(double T, void* object, double* f, double* dfdT);

// Density of the condensed phase of the condensing component at T; -1e30
// without a condensing component or liquid density.
double Gas_liquidDensity_T(GasCache* object, GasModel* model, double T);

// Cached drivers.
void Gas_setMixtureProperties_xi(const double* xi, GasCache* object, GasModel* model);
void Gas_setPureComponentProperties_T(GasCache* object, GasModel* model, double T);
void Gas_setPureComponentProperties_pT(GasCache* object, GasModel* model, double p, double T);
void Gas_setSimpleCondensingProperties_pTxi(const double* xi, GasCache* object, GasModel* model, double p, double T);
void Gas_setSimpleCondensingProperties_phxi(const double* xi, GasCache* object, GasModel* model, double p, double h);
void Gas_setState_pTxi(const double* xi, GasCache* object, GasModel* model, double p, double T);
void Gas_setState_pdxi(const double* xi, GasCache* object, GasModel* model, double p, double d);
void Gas_setState_phxi(const double* xi, GasCache* object, GasModel* model, double p, double h);
void Gas_setState_psxi(const double* xi, GasCache* object, GasModel* model, double p, double s);

// Refuses the object's state (its message; the call's result is the
// sentinel) when its density is no positive number (a condensate whose data
// give no density, an extreme pressure) or it is no stable state (its
// enthalpy falls as T rises, or cv is not positive: a condensate whose data
// go astray, above its critical temperature or below its melting point):
// the full-state setters end with it. True when refused.
bool Gas_refuseStateWithoutDensity(GasCache* object);

// Refuses the state of the current call: its message (once per call), the
// call's result the sentinel (GasCache::stateRefused), nothing of it cached.
void Gas_refuseState(GasCache* object, const char* function, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
