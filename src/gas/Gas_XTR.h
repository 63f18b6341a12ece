// XTR gases (library word "VOVODEZO"): ideal gas with wide-range heat
// capacity and dilute-gas transport fits, and the saturation data of WATER in
// a simple and a detailed form. The liquid correlations of the same rows:
// substances/XTR.h.
#pragma once

#include "gas/PureGasCalculation.h"

// Record of the row with this name; null for an unknown name (no message),
// a row whose coefficient blocks are not in the table (reported), or WATER
// with the option word USELIQUIDMODEL when the liquid subsystem cannot build
// the liquid model of VOVODEZO.WATER (reported).
PureGasCalculation* PGI_XTR_Constructor(const char* medium, const char* options, const CallbackFunctions* callbacks);

// Gas correlations of a record (row = index).
double XTR_specificIsobaricHeatCapacity_G(const PureGasCalculation* record, double T);
double XTR_der1_specificIsobaricHeatCapacity_G(const PureGasCalculation* record, double T);
double XTR_der2_specificIsobaricHeatCapacity_G(const PureGasCalculation* record, double T);
double XTR_specificEnthalpy_G(const PureGasCalculation* record, double T);  // h_offset included
double XTR_specificEntropy_G(const PureGasCalculation* record, double p, double T);  // s_offset included
double XTR_thermalConductivity_G(const PureGasCalculation* record, double T);
double XTR_dynamicViscosity_G(const PureGasCalculation* record, double T);

// Ideal-gas fits of the REFPROPCPPMODEL option (no offsets added).
double REFPROPCPPModel_cp(const PureGasCalculation* record, double T);
double REFPROPCPPModel_h(const PureGasCalculation* record, double T);
double REFPROPCPPModel_s(const PureGasCalculation* record, double p, double T);
void REFPROPCPPModel_h_cp(double* h, double* cp, const PureGasCalculation* record, double T);

// Absolute entropy of the row's NASA species at T, -1e300 when unknown.
double PGI_XTR_s0_ref(const PureGasCalculation* record, double T);

// Heat capacity, then enthalpy, through the record's own members.
void PGI_XTR_temperatureDependentProperties_T(double* h, double* cp, const PureGasCalculation* record, double T);

GasInfoStruct* Gas_XTR_getInfoStruct(GasInfoStruct* out, const PureGasCalculation* record);

// Water saturation data: simple variant and detailed variant (published
// IAPWS saturation and sublimation pressure equations).
double PGI_XTR_Water_vaporPressure(const PureGasCalculation* record, double T);
double PGI_XTR_Water_dVaporPressuredT(const PureGasCalculation* record, double T);
double PGI_XTR_DetailedWater_vaporPressure(const PureGasCalculation* record, double T);
double PGI_XTR_DetailedWater_dVaporPressuredT(const PureGasCalculation* record, double T);
double PGI_XTR_DetailedWater_dvapourPressuredTLiq(const PureGasCalculation* record, double T);
// Water with the liquid model of the liquid subsystem (option USELIQUIDMODEL):
// the enthalpy of vaporization of the table at 273.15 K, elsewhere the
// difference of the gas and liquid enthalpies at T clamped into both ranges
// (its T-derivative 0 outside them); reference states move the liquid model
// first; the destructor releases it. PGI_XTR_useLiquidModel gives a WATER
// record its liquid model (owned from then on) and these members.
double PGI_XTR_LiquidModelWater_specificEnthalpyOfEvaporation(const PureGasCalculation* record, double T);
double PGI_XTR_LiquidModelWater_dspecificEnthalpyOfEvaporationdT(const PureGasCalculation* record, double T);
void PGI_XTR_SetReferenceState(int state, PureGasCalculation* record, const CallbackFunctions* callbacks);
void PGI_XTR_Destructor(PureGasCalculation* record);
void PGI_XTR_useLiquidModel(PureGasCalculation* record, PureLiquidCalculation* liquid);

void PGI_XTR_condensationProperties_T(double* p_sat, double* dp_satdT, double* dh_vap, double* dh_subl,
                                      double* ddh_vapdT, double* ddh_subldT, double T,
                                      const PureGasCalculation* record);
void PGI_XTR_Detailed_condensationProperties_T(double* p_sat, double* dp_satdT, double* dh_vap, double* dh_subl,
                                               double* ddh_vapdT, double* ddh_subldT, double T,
                                               const PureGasCalculation* record);
