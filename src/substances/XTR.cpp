// XTR correlations by row (library word "VOVODEZO"): the liquid formulas of
// the table's rows, for the XTR liquids and the condensate of the XTR gases.
#include "substances/XTR.h"

#include <cmath>

#include "framework/Export.h"
#include "numerics/PolynomialForms.h"
#include "substances/XTRData.h"

namespace {

using Vedur::poly::Fixed;

const XTRRow& rowOf(int row) { return SKS[row]; }
// Points at all 12 coefficient places of the block. The callers here read them as Fixed<6>, which
// fits every block except the gas heat capacity, whose fit has 8 coefficients.
const double* coef(int row, int block) { return SKS[row].block[block].c; }
double Tc(int row) { return SKS[row].T_crit; }

// Liquid correlations by row.
double cpLDer(int row, int k, double T) {
    // Order k = 0 yields the heat capacity itself, k = 1 and 2 its T-derivatives, so the three
    // heat capacity slots share this one call.
    return Vedur::poly::xtrDer(coef(row, XTR_BLOCK_CP_LIQ), Fixed<6>{}, k, T, Tc(row));
}
// Gas transport block plus exp of the residual polynomial, and its T-derivative.
double transportL(int row, int gasBlock, int residualBlock, double T) {
    // The exponential is positive, so the result lies above the gas polynomial at the same T,
    // whatever the residual coefficients are.
    return Vedur::poly::xtrValue(coef(row, gasBlock), Fixed<6>{}, T, Tc(row)) +
           std::exp(Vedur::poly::relativeValue(coef(row, residualBlock), Fixed<6>{}, T, Tc(row)));
}
double transportLDer(int row, int gasBlock, int residualBlock, double T) {
    // Chain rule on transportL: the derivative of exp(f) is exp(f) times f'. A change to the form
    // of transportL must be repeated here, or value and slope no longer agree.
    const double* f = coef(row, residualBlock);
    return Vedur::poly::xtrDer(coef(row, gasBlock), Fixed<6>{}, 1, T, Tc(row)) +
           std::exp(Vedur::poly::relativeValue(f, Fixed<6>{}, T, Tc(row))) *
               Vedur::poly::relativeDer(f, Fixed<6>{}, 1, T, Tc(row));
}

// Exported row-based functions: a row without blocks or a temperature outside
// the validity range of the liquid density (0.1 Tc to Tc; beyond it the fit
// has no meaning and may reach its pole) gives a message and -1e300.
bool validRowState(int row, double T, const char* function) {
    // Has to come before the limits are read below, because row is used there as an index into
    // SKS.
    if (!XTR_rowHasBlocks(row)) {
        terrClass_c(function, "Row %d is not a row of the XTR table with coefficient data (rows 0 to %d).\n", row,
                    XTR_NumberOfMediums - 1);
        return false;
    }
    const XTRBlock& b = SKS[row].block[XTR_BLOCK_RHO_LIQ];
    // Both limits are inclusive. A NaN temperature fails both comparisons and therefore ends in
    // the message too.
    if (T >= b.T_minValid && T <= b.T_maxValid) return true;
    terrClass_c(function, "The temperature %g K is outside the liquid range of %s (%g K to %g K).\n", T,
                SKS[row].name, b.T_minValid, b.T_maxValid);
    return false;
}

}  // namespace

double XTR_rhoL(int row, double T) {
    return Vedur::poly::xtrValue(coef(row, XTR_BLOCK_RHO_LIQ), Fixed<6>{}, T, Tc(row));
}
double XTR_rhoLDer(int row, int k, double T) {
    return Vedur::poly::xtrDer(coef(row, XTR_BLOCK_RHO_LIQ), Fixed<6>{}, k, T, Tc(row));
}

VEDUR_EXPORT double XTR_density_L(int row, double T) {
    return validRowState(row, T, "XTR_density_L") ? XTR_rhoL(row, T) : PURE_LIQUID_UNSET;
}
VEDUR_EXPORT double XTR_der_density_L(int row, double T) {
    return validRowState(row, T, "XTR_der_density_L") ? XTR_rhoLDer(row, 1, T) : PURE_LIQUID_UNSET;
}
VEDUR_EXPORT double XTR_der2_density_L(int row, double T) {
    return validRowState(row, T, "XTR_der2_density_L") ? XTR_rhoLDer(row, 2, T) : PURE_LIQUID_UNSET;
}

double XTR_specificIsobaricHeatCapacity_L(const PureLiquidCalculation* l, double T) { return cpLDer(l->index, 0, T); }
double XTR_der_specificIsobaricHeatCapacity_L(const PureLiquidCalculation* l, double T) { return cpLDer(l->index, 1, T); }
double XTR_der2_specificIsobaricHeatCapacity_L(const PureLiquidCalculation* l, double T) { return cpLDer(l->index, 2, T); }
double XTR_specificEnthalpy_L(const PureLiquidCalculation* l, double T) {
    // Integrates the same coefficients that give the heat capacity, so h stays consistent with cp;
    // hOffset fixes the zero point.
    return Vedur::poly::xtrInt(coef(l->index, XTR_BLOCK_CP_LIQ), Fixed<6>{}, T, Tc(l->index), l->hOffset);
}
double XTR_specificEntropy_L(const PureLiquidCalculation* l, double T) {
    // Integral of cp/T over the same block, with sOffset as its constant.
    return Vedur::poly::xtrIntDivX(coef(l->index, XTR_BLOCK_CP_LIQ), Fixed<6>{}, T, Tc(l->index), l->sOffset);
}
double XTR_thermalConductivity_L(const PureLiquidCalculation* l, double T) {
    // Gas block first, residual block second: both are plain ints, so a swap would compile and
    // exponentiate the wrong polynomial.
    return transportL(l->index, XTR_BLOCK_LAMBDA_GAS, XTR_BLOCK_LAMBDA_LIQ, T);
}
double XTR_der_thermalConductivity_L(const PureLiquidCalculation* l, double T) {
    return transportLDer(l->index, XTR_BLOCK_LAMBDA_GAS, XTR_BLOCK_LAMBDA_LIQ, T);
}
double XTR_dynamicViscosity_L(const PureLiquidCalculation* l, double T) {
    return transportL(l->index, XTR_BLOCK_ETA_GAS, XTR_BLOCK_ETA_LIQ, T);
}
double XTR_der_dynamicViscosity_L(const PureLiquidCalculation* l, double T) {
    return transportLDer(l->index, XTR_BLOCK_ETA_GAS, XTR_BLOCK_ETA_LIQ, T);
}
double XTR_specificEnthalpyOfEvaporation_L(const PureLiquidCalculation* l, double T) {
    const XTRRow& row = rowOf(l->index);
    // Only the 273 K value is tested; a zero there marks a medium without this quantity.
    if (row.dh_vap_273 == 0) return PURE_LIQUID_UNSET;
    // Straight line through the values at 273.15 K and 298.15 K, continued beyond both without a
    // limit. At 285.65 K the factor is 12.5 / 25 = 0.5, the mean of the two; at 323.15 K it is 2.
    return row.dh_vap_273 + (row.dh_vap_298 - row.dh_vap_273) * (T - 273.15) / 25;
}
