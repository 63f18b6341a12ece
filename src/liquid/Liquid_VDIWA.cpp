#include "liquid/Liquid_VDIWA.h"

#include "substances/NASA.h"
#include "substances/VDIWA.h"

namespace {
constexpr int kWater = 19;
}  // namespace

double Liq_VDIWA_rho(const PureLiquidCalculation* l, double T) { return HeatAtlas::liquidDensity(l->index, T); }
double Liq_VDIWA_cp(const PureLiquidCalculation* l, double T) {
    return HeatAtlas::liquidHeatCapacity(l->index, T);
}
double Liq_VDIWA_h(const PureLiquidCalculation* l, double T) {
    return HeatAtlas::liquidEnthalpy(l->index, T) + l->hOffset;
}
double Liq_VDIWA_s(const PureLiquidCalculation* l, double T) {
    return HeatAtlas::liquidEntropy(l->index, T) + l->sOffset;
}
double Liq_VDIWA_eta(const PureLiquidCalculation* l, double T, double) { return HeatAtlas::liquidViscosity(l->index, T); }
double Liq_VDIWA_detadT(const PureLiquidCalculation* l, double T, double, double, double) {
    return HeatAtlas::liquidViscositySlope(l->index, T);
}
double Liq_VDIWA_lambda(const PureLiquidCalculation* l, double T) {
    return HeatAtlas::liquidConductivity(l->index, T);
}
double Liq_VDIWA_dlambdadT(const PureLiquidCalculation* l, double T) {
    return HeatAtlas::liquidConductivitySlope(l->index, T);
}
double Liq_VDIWA_dcpdT(const PureLiquidCalculation* l, double T) {
    return HeatAtlas::liquidHeatCapacitySlope(l->index, T);
}
double Liq_VDIWA_beta(const PureLiquidCalculation* l, double T, double) { return HeatAtlas::liquidExpansion(l->index, T); }
double Liq_VDIWA_drhodT(const PureLiquidCalculation* l, double T) { return HeatAtlas::liquidDensitySlope(l->index, T); }
double Liq_VDIWA_d2rhodT2(const PureLiquidCalculation* l, double T) { return HeatAtlas::liquidDensityCurvature(l->index, T); }
double Liq_VDIWA_delta_hv(const PureLiquidCalculation* l, double T) {
    // A medium without vaporization data has no evaporation enthalpy (not 0).
    return A_enthalpyOfVaporization[l->index] != 0 ? HeatAtlas::enthalpyOfVaporization(l->index, T) : PURE_LIQUID_UNSET;
}
double Liq_VDIWA_s0_ref(const PureLiquidCalculation* l, double T) {
    const int species = NASA_mediumID(VDIWANASAMediumNames[l->index]);
    return species < 0 ? PURE_LIQUID_UNSET : NASATable::specificEntropy(species, T);
}

void Liq_VDIWA_getInfoStruct(LiquidInfoStruct* info, const PureLiquidCalculation* l) {
    if (!info) return;
    *info = LiquidInfoStruct_default();
    if (!l || !Liq_VDIWA_hasLiquidData(l->index)) return;
    LiquidInfoStruct_setText(info->name, capitalVDIWAMediumNames[l->index]);
    LiquidInfoStruct_setText(info->library, "Incompressible liquid properties from the heat-atlas correlations");
    // WATER keeps the coefficients of the 2006 edition; the other rows were
    // refitted to these forms from the 2010 edition and other compilations.
    LiquidInfoStruct_setText(info->reference,
                             l->index == kWater
                                 ? "VDI-Waermeatlas, 10th ed., Springer 2006 (substance property tables)"
                                 : "VDI Heat Atlas, 2nd ed., Springer 2010, chapter D3.1, and the compilations "
                                   "named in the data set's sources (coefficients refitted to these forms)");
    LiquidInfoStruct_setText(info->description, VDIWAMediumNamesShort[l->index]);
    info->T_min = l->T_min;
    info->T_max = l->T_max;
    info->T_data_min = l->T_min;
    info->T_data_max = l->T_max;
    info->xi_min = 0.0;
    info->xi_max = 1.0;
}

PureLiquidCalculation* Liq_VDIWA_Constructor(int index) {
    if (!Liq_VDIWA_hasLiquidData(index)) return nullptr;
    PureLiquidCalculation* l = createPureLiquid();
    if (!l) return nullptr;
    l->index = index;
    l->name = capitalVDIWAMediumNames[index];
    l->T_min = VDIWA_Tmin_liq[index];
    l->T_max = VDIWA_Tmax_liq[index];
    l->hf = VDIWA_h_F[index];
    l->reserved2 = -1;
    l->rho = Liq_VDIWA_rho;
    l->cp = Liq_VDIWA_cp;
    l->h = Liq_VDIWA_h;
    l->s = Liq_VDIWA_s;
    l->eta = Liq_VDIWA_eta;
    l->detadT = Liq_VDIWA_detadT;
    l->lambda = Liq_VDIWA_lambda;
    l->dlambdadT = Liq_VDIWA_dlambdadT;
    l->dcpdT = Liq_VDIWA_dcpdT;
    l->beta = Liq_VDIWA_beta;
    l->drhodT = Liq_VDIWA_drhodT;
    l->d2rhodT2 = Liq_VDIWA_d2rhodT2;
    l->delta_hv = Liq_VDIWA_delta_hv;
    l->s0_ref = Liq_VDIWA_s0_ref;
    l->getInfoStruct = Liq_VDIWA_getInfoStruct;
    return l;
}
