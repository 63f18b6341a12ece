// Humid gases: conversions between the composition and the psychrometric
// terms (humidity ratio, dry-gas vector, relative humidity), saturation
// humidity ratio and mass fraction. xi_dg is the caller's dry-gas vector:
// the mass fractions of the components other than the condensing one, in
// component order, the last one left out (null: the single dry component, or
// the object's current dry composition). Misuse (no condensing component, a
// fixed composition) is reported at level 2 through the object's callbacks.
#pragma once

#include "gas/GasModel.h"

// The rule of humid inputs, asked by every humid function of (p, T, phi) or
// (p, T, x) before it sets a state. A relative humidity phi (percent) puts
// the condensing component at the partial pressure phi p_s(T) / 100 (p_s at
// T clamped into the model's range, as the state takes it), which must stay
// below p. A humidity ratio x puts it at p x / (x + M_c / M_dry), below p for
// every finite x: only an infinite one (a vapour mass fraction of 1: the gas
// would be vapour alone) is impossible. True for a model without condensing
// component or of one component (the computation reports those itself).
// vapourPressure receives the partial pressure of a relative humidity.
enum class HumidInput { RelativeHumidity, HumidityRatio };
bool Gas_humidInputPossible(const GasModel* model, double p, double T, HumidInput kind, double value,
                            double* vapourPressure = nullptr);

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

// Full states of a humid gas (level 3, with transport when switched on) from
// (p, T, phi), (p, T, x), (p, T, vapour mass fraction), (p, h, vapour mass
// fraction) and (p, Y, x); nothing when the object holds that state.
void Gas_setState_pTphixidg(const double* xi_dg, GasCache* object, GasModel* model, double p, double T, double phi);
void Gas_setState_pThumRatioxidg(const double* xi_dg, GasCache* object, GasModel* model, double p, double T,
                                 double x);
void Gas_setState_pTxiVaporxidg(const double* xi_dg, GasCache* object, GasModel* model, double p, double T,
                                double xi_v);
void Gas_setState_phxiVaporxidg(const double* xi_dg, GasCache* object, GasModel* model, double p, double h,
                                double xi_v);
void Gas_setState_pYhumRatioxidg(const double* xi_dg, GasCache* object, GasModel* model, double p, double Y,
                                 double x);
void Gas_setState_pYphixidg(const double* xi_dg, GasCache* object, GasModel* model, double p, double Y, double phi);
void Gas_setState_phumRatiophixidg(const double* xi_dg, GasCache* object, GasModel* model, double p, double x,
                                   double phi);
// The two inversions behind them: T from the Mollier ordinate at relative
// humidity phi, and T where humidity ratio x has relative humidity phi (the
// dew point at phi = 100).
void Gas_computeState_pYphixidg(const double* xi_dg, GasCache* object, GasModel* model, double p, double Y,
                                double phi);
void Gas_computeState_phumRatiophixidg(const double* xi_dg, GasCache* object, GasModel* model, double p, double x,
                                       double phi);

// Dew temperature of the (p, h, xi) state and of (p, T, phi); -1 without a
// condensing component (or above 40 components). The object ends at the dew point.
double Gas_dewTemperature_phxi(const double* xi, GasCache* object, GasModel* model, double p, double h);
double Gas_dewTemperature_pTphixidg(const double* xi_dg, GasCache* object, GasModel* model, double p, double T,
                                    double phi);
// Thermodynamic wet-bulb temperature over liquid water or over ice of the
// (p, T), (p, h) or (p, s) state; -1e30 without a condensing component.
double Gas_wetBulbTemperatureLiq_pTxi(const double* xi, GasCache* object, GasModel* model, double p, double T);
double Gas_wetBulbTemperatureSolid_pTxi(const double* xi, GasCache* object, GasModel* model, double p, double T);
double Gas_wetBulbTemperatureLiq_phxi(const double* xi, GasCache* object, GasModel* model, double p, double h);
double Gas_wetBulbTemperatureSolid_phxi(const double* xi, GasCache* object, GasModel* model, double p, double h);
double Gas_wetBulbTemperatureLiq_psxi(const double* xi, GasCache* object, GasModel* model, double p, double s);
double Gas_wetBulbTemperatureSolid_psxi(const double* xi, GasCache* object, GasModel* model, double p, double s);
// Mollier ordinate of wet-bulb temperature T_wb and humidity ratio x, with the
// object's pressure and composition (p and xi_dg are not read); -1e30 without
// a condensing component or without saturation at T_wb.
double Gas_computeY_pTwetBulbhumRatioxidg(const double* xi_dg, GasCache* object, GasModel* model, double p,
                                         double T_wb, double x);

// Newton residuals of the four humid-gas searches (object as data).
void Gas_phihumRatioxidgResiduum(double T, void* data, double* f, double* dfdT);
void Gas_YMollierxidgResiduum(double T, void* data, double* f, double* dfdT);
void Gas_wetBulbLiqResiduum(double T, void* data, double* f, double* dfdT);
void Gas_wetBulbSolidResiduum(double T, void* data, double* f, double* dfdT);
