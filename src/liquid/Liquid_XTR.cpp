#include "liquid/Liquid_XTR.h"

#include <algorithm>
#include <string>

#include "substances/NASA.h"
#include "substances/XTR.h"
#include "substances/XTRData.h"
#include "zelmo/gas_xtr.h"

namespace {

bool blockPresent(const XTRBlock& block) {
    for (double c : block.c)
        if (c != 0) return true;
    return false;
}

bool blockPresent(int row, int block) { return blockPresent(SKS[row].block[block]); }

// Liquid transport needs the dilute-gas block and the residual block.
bool hasConductivity(int row) {
    return blockPresent(row, XTR_BLOCK_LAMBDA_GAS) && blockPresent(row, XTR_BLOCK_LAMBDA_LIQ);
}
bool hasViscosity(int row) { return blockPresent(row, XTR_BLOCK_ETA_GAS) && blockPresent(row, XTR_BLOCK_ETA_LIQ); }

// The liquid blocks that bound the range: density and heat capacity always,
// conductivity and viscosity when the row has them.
template <class Limit>
void forRangeBlocks(int row, Limit limit) {
    limit(SKS[row].block[XTR_BLOCK_RHO_LIQ]);
    limit(SKS[row].block[XTR_BLOCK_CP_LIQ]);
    if (hasConductivity(row)) limit(SKS[row].block[XTR_BLOCK_LAMBDA_LIQ]);
    if (hasViscosity(row)) limit(SKS[row].block[XTR_BLOCK_ETA_LIQ]);
}

double noData(const PureLiquidCalculation*, double) { return -1; }
double noDerivative(const PureLiquidCalculation*, double) { return 0; }
double noViscosity(const PureLiquidCalculation*, double, double) { return -1; }
double noViscosityDerivative(const PureLiquidCalculation*, double, double, double, double) { return 0; }
double viscosity(const PureLiquidCalculation* l, double T, double) { return XTR_dynamicViscosity_L(l, T); }
double viscosityDerivative(const PureLiquidCalculation* l, double T, double, double, double) {
    return XTR_der_dynamicViscosity_L(l, T);
}

}  // namespace

bool Liq_XTR_hasLiquidData(int row) {
    return row >= 0 && row < XTR_NumberOfMediums && XTR_rowHasBlocks(row) && blockPresent(row, XTR_BLOCK_RHO_LIQ) &&
           blockPresent(row, XTR_BLOCK_CP_LIQ);
}

double Liq_XTR_density_L(const PureLiquidCalculation* l, double T) { return XTR_density_L(l->index, T); }
double Liq_XTR_der_density_L(const PureLiquidCalculation* l, double T) { return XTR_der_density_L(l->index, T); }
double Liq_XTR_der2_density_L(const PureLiquidCalculation* l, double T) { return XTR_der2_density_L(l->index, T); }
double Liq_XTR_beta(const PureLiquidCalculation* l, double T, double) {
    return -XTR_der_density_L(l->index, T) / XTR_density_L(l->index, T);
}
double Liq_XTR_s0_ref(const PureLiquidCalculation* l, double T) {
    const int species = NASA_mediumID(SKS[l->index].nasaSpecies);
    return species < 0 ? PURE_LIQUID_UNSET : NASATable::specificEntropy(species, T);
}

void Liq_XTR_getInfoStruct(LiquidInfoStruct* info, const PureLiquidCalculation* l) {
    if (!info) return;
    *info = LiquidInfoStruct_default();
    if (!l || !Liq_XTR_hasLiquidData(l->index)) return;
    const XTRRow& row = SKS[l->index];
    LiquidInfoStruct_setText(info->name, row.name);
    LiquidInfoStruct_setText(info->library, "VedurXTR for properties with eXtended Temperature Range (XTR)");
    LiquidInfoStruct_setText(info->reference, "unpublished");
    LiquidInfoStruct_setText(info->description, row.displayName);
    const std::string note =
        std::string("The reference data are REFPROP bubble-line properties, fitted by the data set's authors. ") +
        row.reference;
    LiquidInfoStruct_setText(info->note, note.c_str());
    info->T_min = l->T_min;
    info->T_max = l->T_max;
    double lo = -1e300, hi = 1e300;
    forRangeBlocks(l->index, [&](const XTRBlock& b) {
        lo = std::max(lo, b.T_minData);
        hi = std::min(hi, b.T_maxData);
    });
    info->T_data_min = lo;
    info->T_data_max = hi;
    info->xi_min = 0.0;
    info->xi_max = 1.0;
}

PureLiquidCalculation* Liq_XTR_ConstructorAtDataZero(int index) {
    if (!Liq_XTR_hasLiquidData(index)) return nullptr;
    PureLiquidCalculation* l = createPureLiquid();
    if (!l) return nullptr;
    const XTRRow& row = SKS[index];
    l->index = index;
    l->name = row.displayName;
    // The validity limits of the liquid blocks, up to the highest
    // temperature of their data: above it the fits approach the critical
    // point unchecked (WATER's blocks are valid to 647.096 K, fitted to
    // 577.5 K). (The low end stays: the condensate of the XTR gases is
    // taken down to the freezing point.)
    double lo = -1e300, hi = 1e300;
    forRangeBlocks(index, [&](const XTRBlock& b) {
        lo = std::max(lo, b.T_minValid);
        hi = std::min({hi, b.T_maxValid, b.T_maxData});
    });
    l->T_min = lo;
    l->T_max = hi;
    l->hf = row.h_formation;
    l->reserved2 = -1;
    l->rho = Liq_XTR_density_L;
    l->cp = XTR_specificIsobaricHeatCapacity_L;
    l->h = XTR_specificEnthalpy_L;
    l->s = XTR_specificEntropy_L;
    const bool conductivity = hasConductivity(index), viscous = hasViscosity(index);
    l->eta = viscous ? viscosity : noViscosity;
    l->detadT = viscous ? viscosityDerivative : noViscosityDerivative;
    l->lambda = conductivity ? XTR_thermalConductivity_L : noData;
    l->dlambdadT = conductivity ? XTR_der_thermalConductivity_L : noDerivative;
    l->dcpdT = XTR_der_specificIsobaricHeatCapacity_L;
    l->beta = Liq_XTR_beta;
    l->drhodT = Liq_XTR_der_density_L;
    l->d2rhodT2 = Liq_XTR_der2_density_L;
    l->delta_hv = XTR_specificEnthalpyOfEvaporation_L;
    l->s0_ref = Liq_XTR_s0_ref;
    l->getInfoStruct = Liq_XTR_getInfoStruct;
    return l;
}

PureLiquidCalculation* Liq_XTR_Constructor(int index, const char*, const char*, const CallbackFunctions* callbacks) {
    PureLiquidCalculation* l = Liq_XTR_ConstructorAtDataZero(index);
    if (!l) return nullptr;
    // Vapour zero at 298.15 K. Nobody asked for it, so a row that cannot
    // take it (a cryogenic liquid whose range ends below 298.15 K) keeps the
    // data set's zero point with a warning, not an error (the call that
    // builds the liquid still answers).
    constexpr double kReferenceTemperature = 298.15;
    if (!(kReferenceTemperature >= l->T_min - 1 && kReferenceTemperature <= l->T_max + 1)) {
        l->referenceState = 5;
        twarnInstance_c(callbacks, Vedur::reportingFunction("PLI_SetReferenceState"), -2,
                        "The reference point temperature of %s is not within the range of validity [%f, %f]; the "
                        "liquid keeps the zero point of its data.\n",
                        l->name, l->T_min, l->T_max);
        return l;
    }
    PLI_SetReferenceStateAtLevel(5, l, callbacks, 1);
    return l;
}
