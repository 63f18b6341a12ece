// XTR correlations by row (library word "VOVODEZO"): the liquid formulas of
// the rows of the XTR table (XTRData.h). The XTR liquids use them as their
// slots, the XTR gases for the liquid of their condensate; the gas formulas of
// a row belong to the gas records (gas/Gas_XTR.h).
#pragma once

#include "substances/PureLiquidCalculation.h"
#include "zelmo/gas_xtr.h"

// Saturated-liquid density of a row and its k-th T-derivative (k = 1, 2),
// without the checks of the exported XTR_density_L and its derivatives.
double XTR_rhoL(int row, double T);
double XTR_rhoLDer(int row, int k, double T);

// Liquid correlations of a liquid record (its index is the row; hOffset and
// sOffset added to h and s). The enthalpy of vaporization is -1e300 for a row
// without one.
double XTR_specificIsobaricHeatCapacity_L(const PureLiquidCalculation* liquid, double T);
double XTR_der_specificIsobaricHeatCapacity_L(const PureLiquidCalculation* liquid, double T);
double XTR_der2_specificIsobaricHeatCapacity_L(const PureLiquidCalculation* liquid, double T);
double XTR_specificEnthalpy_L(const PureLiquidCalculation* liquid, double T);
double XTR_specificEntropy_L(const PureLiquidCalculation* liquid, double T);
double XTR_thermalConductivity_L(const PureLiquidCalculation* liquid, double T);
double XTR_der_thermalConductivity_L(const PureLiquidCalculation* liquid, double T);
double XTR_dynamicViscosity_L(const PureLiquidCalculation* liquid, double T);
double XTR_der_dynamicViscosity_L(const PureLiquidCalculation* liquid, double T);
double XTR_specificEnthalpyOfEvaporation_L(const PureLiquidCalculation* liquid, double T);
