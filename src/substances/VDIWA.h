// Heat-atlas correlations: tables (VDIWAData.h), exported functions
// (zelmo/gas_vdiwa.h) and the saturation temperature for the gas records.
#pragma once

#include "numerics/Newton1D.h"
#include "substances/VDIWAData.h"
#include "zelmo/gas_vdiwa.h"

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
