/* Exported functions of the gas data sets: NASA species (9-coefficient
   polynomials, transport fits, a moist-air model from them) and the VDI 4670
   ideal gases with the VDI 4670 water saturation data.

   Units: T in K, p in Pa, molar values per mol, specific values per kg. A row,
   transport row, interval or medium index out of range gives a message and
   -1e300 (NASA_mediumName: null). */
#ifndef ZELMO_GAS_DATA_H
#define ZELMO_GAS_DATA_H

#ifdef __cplusplus
extern "C" {
#endif

/* ---- NASA species ---- */

/* Number of species rows (2024). */
int NASA_numMediums(void);
/* Row of the first species whose identifier equals the text exactly (upper
   case, brackets for parentheses: H2O, H2O[L], BA[OH]2), -1 when none. */
int NASA_mediumID(const char* identifier);
/* Identifier of a row, not owned by the caller. */
const char* NASA_mediumName(int id);
/* Row of the transport fits: 0 H2, 1 N2, 2 O2, 3 H2O, else -1. */
int NASA_mediumIDTransp(const char* identifier);
double NASA_molarMass(int id);       /* g/mol */
double NASA_heatOfFormation(int id); /* J/mol at 298.15 K */
double NASA_gas(int id);             /* phase: 0 gas, 1 and higher condensed */
double NASA_numberOfIntervals(int id);
double NASA_T_min(int id);
double NASA_T_max(int id);
/* Ideal-gas density, kg/m3. */
double NASA_density(int id, double p, double T);
/* At the standard pressure of the data (100000 Pa); molar gas constant
   8.3143 J/(mol K). The _tI forms use the given 0-based interval. */
double NASA_isobaricMolarHeatCapacity(int id, double T);
double NASA_isobaricSpecificHeatCapacity(int id, double T);
double NASA_molarEnthalpy(int id, double T);
double NASA_specificEnthalpy(int id, double T);
double NASA_molarEntropy(int id, double T);
double NASA_specificEntropy(int id, double T);
double NASA_isobaricMolarHeatCapacity_tI(int id, int interval, double T);
double NASA_isobaricSpecificHeatCapacity_tI(int id, int interval, double T);
double NASA_molarEnthalpy_tI(int id, int interval, double T);
double NASA_specificEnthalpy_tI(int id, int interval, double T);
double NASA_molarEntropy_tI(int id, int interval, double T);
double NASA_specificEntropy_tI(int id, int interval, double T);
/* Dilute-gas transport of a transport row: Pa s, W/(m K). */
double NASA_dynViscosity(int transportId, double T);
double NASA_thermalConductivity(int transportId, double T);
double NASA_dynViscosity_tI(int transportId, int interval, double T);
double NASA_thermalConductivity_tI(int transportId, int interval, double T);

/* ---- Moist air from the NASA rows AIR and H2O (xi: water mass fraction,
   xis: saturation water mass fraction) ---- */

/* Ideal-gas density of unsaturated moist air, kg/m3. */
double NASA_MoistAir_density(double p, double T, double xi);
/* Partial pressure of the water vapour of unsaturated moist air, Pa. */
double NASA_MoistAir_partialWaterPressure(double p, double xi);
/* Saturation pressure over liquid water above 273.16 K, over ice below. */
double NASA_MoistAir_saturationPartialWaterPressure(double T);
/* 100 p_w / p_sat, at most 100. */
double NASA_MoistAir_relativeHumidity(double p_w, double p_sat);
/* J/kg; water beyond saturation is liquid (ice at and below 273.15 K). */
double NASA_MoistAir_specificEnthalpy_Txixis(double T, double xi, double xis);
/* The same with the saturation fraction at (p, T). */
double NASA_MoistAir_specificEnthalpy_pTxi(double p, double T, double xi);
double NASA_MoistAir_isobaricSpecificHeatCapacity_Txi(double T, double xi);
double NASA_MoistAir_specificEntropy_pTxixis(double p, double T, double xi, double xis);

/* ---- VDI 4670 gases: 0 DRYAIR, 1 NITROGEN, 2 OXYGEN, 3 ARGON, 4 NEON,
   5 WATER, 6 CARBON_DIOXIDE, 7 CARBON_MONOXIDE, 8 SULPHUR_DIOXIDE.
   theta = T / 273.16. The _mix functions take the mass fractions x1..x8 of
   the media 1..8 first. ---- */

int vdi4670_mediumID(const char* name);
/* NASA row of the medium's species. */
int vdi4670_NASAMediumID(int index);
double vdi4670_molarMass_mix(double x1, double x2, double x3, double x4, double x5, double x6, double x7,
                             double x8);
double vdi4670_specificGasConstant_mix(double x1, double x2, double x3, double x4, double x5, double x6,
                                       double x7, double x8);
double vdi4670_isobaricMolarHeatCapacity(int index, double T);
/* From the given powers theta, theta^0.25 and theta^-0.25 (T not used). */
double vdi4670_isobaricMolarHeatCapacity_Tr25(int index, double T, double theta, double theta25,
                                              double thetaMinus25);
double vdi4670_molarEnthalpy(int index, double T);
double vdi4670_molarEnthalpy_Tr25(int index, double T, double theta, double theta25, double thetaMinus25);
double vdi4670_specificEnthalpy(int index, double T);
double vdi4670_molarEntropy(int index, double p, double T);
double vdi4670_isobaricSpecificHeatCapacity_mix(double x1, double x2, double x3, double x4, double x5, double x6,
                                                double x7, double x8, double T);
double vdi4670_specificEnthalpy_mix(double x1, double x2, double x3, double x4, double x5, double x6, double x7,
                                    double x8, double T);
double vdi4670_specificEntropy_mix(double x1, double x2, double x3, double x4, double x5, double x6, double x7,
                                   double x8, double p, double T);
double vdi4670_isobaricSpecificHeatCapacity_dryAir(double T);
double vdi4670_specificEnthalpy_dryAir(double T);
double vdi4670_specificEntropy_dryAir(double p, double T);
/* Water saturation pressure: over ice at and below 273.16 K, over liquid above. */
double vdi4670_MoistAir_saturationPartialWaterPressure_T(double T);
void vdi4670_MoistAir_saturationPartialWaterPressurePlusDer(double* p_sat, double* dp_satdT, double T);
double vdi4670_MoistAir_specificEnthalpyOfEvaporation_T(double T);
double vdi4670_MoistAir_specificEnthalpyOfSublimation_T(double T);
/* Time derivatives: the rate of the input dT/dt comes last. */
double der_vdi4670_MoistAir_saturationPartialWaterPressure_TpS(double T, double p_sat, double unused, double dTdt);
double der_vdi4670_MoistAir_specificEnthalpyOfEvaporation_T(double T, double dTdt);
double der_vdi4670_MoistAir_specificEnthalpyOfSublimation_T(double T, double dTdt);

#ifdef __cplusplus
}
#endif

#endif
