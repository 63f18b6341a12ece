// Humid gases: conversions between the composition and the psychrometric
// terms (humidity ratio, dry-gas vector, relative humidity), saturation
// humidity ratio and mass fraction. xi_dg is the caller's dry-gas vector:
// the mass fractions of the components other than the condensing one, in
// component order, the last one left out (null: the single dry component, or
// the object's current dry composition). Misuse (no condensing component, a
// fixed composition) is reported at level 2 through the object's callbacks.
#pragma once

#include "gas/GasModel.h"

// Fills the object's composition for humidity ratio x; returns the
// condensing mass fraction, -1 without a condensing component.
double Gas_computeMassFraction_humRatioxidg(const double* xi_dg, GasCache* object, GasModel* model, double x);
// Writes the dry-gas vector (first ndg-1 entries) of a composition.
void Gas_massFractionDryGas_xi(const double* xi, GasCache* object, GasModel* model, double* xi_dg);
// Saturation humidity ratio at (p, T) (1e20 when p <= p_s), stored in humRatio_s.
double Gas_computeSaturationHumRatio_pTxidg(const double* xi_dg, GasCache* object, GasModel* model, double p,
                                           double T);
// Saturation mass fraction at (p, T), stored in xi_s.
double Gas_computeSaturationWaterMassFraction_pTxidg(const double* xi_dg, GasCache* object, GasModel* model, double p,
                                                    double T);
// Humidity ratio of relative humidity phi (percent) at (p, T).
double Gas_computeHumidityRatio_pTphixidg(const double* xi_dg, GasCache* object, GasModel* model, double p, double T,
                                         double phi);
// Fills the object's composition for relative humidity phi at (p, T).
void Gas_computeMassFraction_pTphixidg(const double* xi_dg, GasCache* object, GasModel* model, double p, double T,
                                       double phi);
// Cached forms of the two saturation computations.
void Gas_setSaturationHumRatio_pTxidg(const double* xi_dg, GasCache* object, GasModel* model, double p, double T);
void Gas_setSaturationWaterMassFraction_pTxidg(const double* xi_dg, GasCache* object, GasModel* model, double p,
                                               double T);
// Reference enthalpy of the Mollier ordinate: the condensing gas's enthalpy at T.
void Gas_setYReference(GasCache* object, GasModel* model, double T);
