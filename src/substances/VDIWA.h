// Heat-atlas correlations: tables (VDIWAData.h), exported functions
// (zelmo/gas_vdiwa.h) and the saturation temperature for the gas records.
#pragma once

#include "numerics/Newton1D.h"
#include "substances/VDIWAData.h"
#include "zelmo/gas_vdiwa.h"

// The correlations of a row for the library's own calls (the heat-atlas and
// VDI 4670 gas records, the heat-atlas liquids, and through the gas records
// the cubic equations of state): no entry check, no range note and no test of
// the result; the row is one a look-up returned. The exported VDIWA_*
// functions check their inputs and then evaluate these. Markers of missing
// data as the exported functions give them (zelmo/gas_vdiwa.h); a Slope is the
// temperature derivative.
namespace HeatAtlas {
double liquidDensity(int i, double T);
double liquidDensitySlope(int i, double T);
double liquidDensityCurvature(int i, double T);
double liquidExpansion(int i, double T);
double liquidViscosity(int i, double T);
double liquidViscositySlope(int i, double T);
double liquidConductivity(int i, double T);
double liquidConductivitySlope(int i, double T);
double gasViscosity(int i, double T);
double gasViscositySlope(int i, double T);
double gasConductivity(int i, double T);
double gasConductivitySlope(int i, double T);
double gasHeatCapacity(int i, double T);
double gasHeatCapacitySlope(int i, double T);
double gasEnthalpy(int i, double T);
double gasEntropy(int i, double p, double T);
double liquidHeatCapacity(int i, double T);
double liquidHeatCapacitySlope(int i, double T);
double liquidEnthalpy(int i, double T);
double liquidEntropy(int i, double T);
double vaporPressure(int i, double T);
double vaporPressureSlope(int i, double T);
void vaporPressureAndSlope(int i, double T, double* p_sat, double* dp_satdT);
double enthalpyOfVaporization(int i, double T);
// -(d dh_v/dT) / dh_v (the exported der_VDIWA_enthalpyOfVaporization) and
// d dh_v/dT; 0 at and above the critical temperature or without data.
double enthalpyOfVaporizationLogSlope(int i, double T);
double enthalpyOfVaporizationSlope(int i, double T);
double surfaceTension(int i, double T);
}  // namespace HeatAtlas

// Residual of the saturation search in the form GetRoot2 calls: data points
// at the int row; writes p_sat(T) and dp_sat/dT.
void VDIWA_residual_saturationpPressure_p(double T, void* data, double* p_sat, double* dp_satdT);

// Temperature at which the vapour pressure of row *i is p, searched by the
// caller's solver (set up with the residual above) on [T_lower, T_upper] from
// T_start; the last iterate when the search does not converge. Above the
// critical pressure the curve is continued with its slope at the critical
// temperature, so the result lies above Tc. A bad row, a missing solver, a
// pressure that is not positive or a row without vapour-pressure data give a
// message and -1e300.
double VDIWA_saturationTemperature_p(int* i, Vedur::CNewton2* solver, double p, double T_lower, double T_upper,
                                     double T_start);

// Whether a heat-atlas row is a liquid: its liquid density and liquid heat
// capacity correlations both have data (without a heat capacity the
// temperature of an enthalpy could not be found). False outside the table.
bool Liq_VDIWA_hasLiquidData(int index);
// For a row that is no liquid, what it lacks ("liquid heat capacity", ...);
// null for a liquid or an index outside the table.
const char* Liq_VDIWA_missingLiquidData(int index);
