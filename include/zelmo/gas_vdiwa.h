/* Exported functions of the heat-atlas correlations: 275 pure substances,
   addressed by their row 0..274 (the row of a name: Gb_peldVDIWAMediumExists).

   Units: T in K, p in Pa, specific values per kg, molar mass in g/mol. A row
   outside 0..274 or a temperature that is not positive gives a message and
   -1e300. A correlation without data gives a message and -1 (liquid and gas
   viscosity and conductivity, liquid density) or -1e300 (heat capacity,
   enthalpy, entropy, a constant the row lacks), or 0 (surface tension,
   enthalpy of vaporization); above the critical temperature the vapour
   pressure is the critical pressure with derivative 0, and above its upper
   temperature the liquid density is -1 with a message, its derivatives 0. The der_ functions take the rates of their inputs last; with
   rate 1 they are temperature derivatives. */
#ifndef ZELMO_GAS_VDIWA_H
#define ZELMO_GAS_VDIWA_H

#ifdef __cplusplus
extern "C" {
#endif

double VDIWA_density_liq(int i, double T);
double VDIWA_density_gas_ideal(int i, double p, double T);
double VDIWA_density_gas_real(int i, double p, double T, double Z);
double VDIWA_alpha_SRK(int i, double T);
double VDIWA_alpha_PR(int i, double T);
double VDIWA_dynViscosity_liq(int i, double T);
double VDIWA_dynViscosity_gas(int i, double T);
double VDIWA_thermalConductivity_liq(int i, double T);
double VDIWA_thermalConductivity_gas(int i, double T);
double VDIWA_surfaceTension(int i, double T);
double VDIWA_vaporPressure(int i, double T);
/* Writes p_sat and dp_sat/dT, returns p_sat. */
double VDIWA_vaporPressurePlusDer(int i, double* p_sat, double* dp_satdT, double T);
double VDIWA_isobaricSpecificHeatCapacity_gas_ideal(int i, double T);
double VDIWA_isobaricSpecificHeatCapacity_liq(int i, double T);
double VDIWA_specificEnthalpy_gas_ideal(int i, double T);
double VDIWA_specificEnthalpy_liq(int i, double T);
double VDIWA_specificEntropy_gas_ideal(int i, double p, double T);
double VDIWA_specificEntropy_liq(int i, double T);
double VDIWA_enthalpyOfVaporization(int i, double T);
double VDIWA_criticalTemperature(int i);
double VDIWA_criticalPressure(int i);
double VDIWA_acentricFactor(int i);
double VDIWA_molarMass(int i);
double VDIWA_normalBoilingPoint(int i);
double VDIWA_tripleTemperature(int i);
double VDIWA_specificEnthalpyOfFormation(int i);
double VDIWA_specificGasConstant(int i);
double VDIWA_gasConstant(void);
double VDIWA_ddensitydT_liq(int i, double T);
double VDIWA_beta_liq(int i, double T);
double VDIWA_d2densitydT2_liq(int i, double T);

double der_VDIWA_density_liq(int i, double T, double dTdt);
double der_VDIWA_density_liq_(int i, double T, double rho, double dTdt);
double der_VDIWA_density_gas_ideal(int i, double p, double T, double dpdt, double dTdt);
double der_VDIWA_dynViscosity_liq(int i, double T, double dTdt);
double der_VDIWA_dynViscosity_gas(int i, double T, double dTdt);
double der_VDIWA_thermalConductivity_gas(int i, double T, double dTdt);
double der_VDIWA_thermalConductivity_liq(int i, double T, double dTdt);
double der_VDIWA_isobaricSpecificHeatCapacity_gas_ideal(int i, double T, double dTdt);
double der_VDIWA_isobaricSpecificHeatCapacity_liq(int i, double T, double dTdt);
double der_VDIWA_specificEnthalpy_gas_ideal(int i, double T, double dTdt);
double der_VDIWA_specificEnthalpy_liq(int i, double T, double dTdt);
double der_VDIWA_specificEntropy_gas_ideal(int i, double p, double T, double dpdt, double dTdt);
double der_VDIWA_vaporPressure(int i, double T, double dTdt);
/* -(d dh_v/dT) / dh_v; the rate is not used. */
double der_VDIWA_enthalpyOfVaporization(int i, double T, double rate);

#ifdef __cplusplus
}
#endif

#endif
