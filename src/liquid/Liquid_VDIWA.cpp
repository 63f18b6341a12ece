#include "liquid/Liquid_VDIWA.h"

#include <cmath>

#include "substances/NASA.h"
#include "substances/VDIWA.h"

namespace {
constexpr int kWater = 19;

// The highest temperature of a heat-atlas liquid, as a fraction of the
// critical temperature. Above it the saturated liquid's heat capacity rises
// steeply towards the critical point and its density falls, which neither
// an incompressible liquid nor the correlations (fits of the saturated
// liquid) follow: against the reference equations WATER's density is 37 %
// low and its heat capacity 31.5 % at 617 K (0.95 Tc), METHANE's heat
// capacity 33 % at 0.91 Tc, and no reference of the data set reaches there
// for the other rows. Beyond it the liquid is extrapolated with its warning.
constexpr double kHighestReducedTemperature = 0.8;

// The range of a heat-atlas liquid: the row's liquid range, up to the
// highest reduced temperature.
double highestTemperature(int index) {
    const double highest = kHighestReducedTemperature * _criticalTemperature[index];
    return highest > VDIWA_Tmin_liq[index] ? std::fmin(VDIWA_Tmax_liq[index], highest) : VDIWA_Tmax_liq[index];
}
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
    // The liquid's range, and the range of the row's correlations.
    info->T_min = l->T_min;
    info->T_max = l->T_max;
    info->T_data_min = VDIWA_Tmin_liq[l->index];
    info->T_data_max = VDIWA_Tmax_liq[l->index];
    info->xi_min = 0.0;
    info->xi_max = 1.0;
}

namespace {

// The zero point of a reference state is set where the row's correlations
// hold, the whole liquid range of the row (a state at 298.15 K is still a
// point of its correlations where the liquid's range ends at 0.8 Tc below
// it, as for PROPANE).
void setReferenceState(int state, PureLiquidCalculation* l, const CallbackFunctions* callbacks) {
    const double T_max = l->T_max;
    l->T_max = VDIWA_Tmax_liq[l->index];
    PLI_SetReferenceState(state, l, callbacks);
    l->T_max = T_max;
}

}  // namespace

PureLiquidCalculation* Liq_VDIWA_Constructor(int index) {
    if (!Liq_VDIWA_hasLiquidData(index)) return nullptr;
    PureLiquidCalculation* l = createPureLiquid();
    if (!l) return nullptr;
    l->index = index;
    l->name = capitalVDIWAMediumNames[index];
    l->T_min = VDIWA_Tmin_liq[index];
    l->T_max = highestTemperature(index);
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
    l->SetReferenceState = setReferenceState;
    return l;
}
