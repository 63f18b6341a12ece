// Pure gases of library NASA: every species of the NASA table, condensing
// where the table has the liquid of the species, with transport for the four
// species that have transport fits.
#include "gas/Gas_NASA.h"

#include <cmath>
#include <string>

#include "gas/Gas_VDI4670.h"
#include "substances/NASA.h"
#include "substances/VDI4670.h"

namespace {

constexpr double kStandardPressure = 100000;  // Pa, of the NASA data

double cp(const PureGasCalculation* r, double T) { return NASATable::isobaricSpecificHeatCapacity(r->index, T); }
double h(const PureGasCalculation* r, double T) { return NASATable::specificEnthalpy(r->index, T) + r->h_offset; }
void hAndCp(double* hOut, double* cpOut, const PureGasCalculation* r, double T) {
    *hOut = h(r, T);
    *cpOut = cp(r, T);
}
double s(const PureGasCalculation* r, double p, double T) {
    return NASATable::specificEntropy(r->index, T) + r->s_offset - r->gasConstant * std::log(p / 101325);
}
double s0(const PureGasCalculation* r, double T) { return NASATable::specificEntropy(r->index, T); }
double eta(const PureGasCalculation* r, double T) { return NASATable::dynViscosity(r->transportIndex, T); }
double lambda(const PureGasCalculation* r, double T) { return NASATable::thermalConductivity(r->transportIndex, T); }

// Phase change from the gas row to the liquid row, and to the solid row (the
// liquid row when the species has no solid one).
double dhVap(const PureGasCalculation* r, double T) {
    return NASATable::specificEnthalpy(r->index, T) - NASATable::specificEnthalpy(r->liquidIndex, T);
}
double ddhVapdT(const PureGasCalculation* r, double T) {
    return NASATable::isobaricSpecificHeatCapacity(r->index, T) - NASATable::isobaricSpecificHeatCapacity(r->liquidIndex, T);
}
double dhSubl(const PureGasCalculation* r, double T) {
    return NASATable::specificEnthalpy(r->index, T) - NASATable::specificEnthalpy(r->solidIndex, T);
}
double ddhSubldT(const PureGasCalculation* r, double T) {
    return NASATable::isobaricSpecificHeatCapacity(r->index, T) - NASATable::isobaricSpecificHeatCapacity(r->solidIndex, T);
}
double rhoLiquid(const PureGasCalculation*, double) { return 1000; }
double zero(const PureGasCalculation*, double) { return 0; }

// Water: the VDI 4670 saturation pressure.
void waterPressure(double* p_sat, double* dp_satdT, double T, const PureGasCalculation*) {
    VDI4670Gas::waterSaturationPressureAndSlope(T, p_sat, dp_satdT);
}

// Other species: equal molar Gibbs energies of gas at p_sat and liquid at the
// standard pressure, ln(p_sat / p0) = -(g_gas - g_liquid) / (R T).
void ownPressure(double* p_sat, double* dp_satdT, double T, const PureGasCalculation* r) {
    const double R = NASA_GAS_CONSTANT;
    const double dh = NASATable::molarEnthalpy(r->index, T) - NASATable::molarEnthalpy(r->liquidIndex, T);
    const double ds = NASATable::molarEntropy(r->index, T) - NASATable::molarEntropy(r->liquidIndex, T);
    const double p = kStandardPressure * std::exp(-(dh - T * ds) / (R * T));
    *p_sat = p;
    *dp_satdT = p * dh / (R * T * T);
}
double ownPSat(const PureGasCalculation* r, double T) {
    double p = 0, dp = 0;
    ownPressure(&p, &dp, T, r);
    return p;
}
double ownDPSatdT(const PureGasCalculation* r, double T) {
    double p = 0, dp = 0;
    ownPressure(&p, &dp, T, r);
    return dp;
}

template <void (*Pressure)(double*, double*, double, const PureGasCalculation*)>
void condensation(double* p_sat, double* dp_satdT, double* dh_vap, double* dh_subl, double* ddh_vapdT,
                  double* ddh_subldT, double T, const PureGasCalculation* r) {
    *dh_vap = dhVap(r, T);
    *ddh_vapdT = ddhVapdT(r, T);
    *dh_subl = r->enthalpyOfDesublimation(r, T);
    *ddh_subldT = r->dEnthalpyOfDesublimationdT(r, T);
    Pressure(p_sat, dp_satdT, T, r);
}

GasInfoStruct* info(GasInfoStruct* out, const PureGasCalculation* r) {
    if (!out) return out;
    *out = GasInfoStruct{};
    GasInfoStruct_setText(out->name, sizeof out->name, r->name);
    GasInfoStruct_setText(out->description, sizeof out->description, "NASA coefficients and calculation rules");
    GasInfoStruct_setText(out->literature, sizeof out->literature,
                          "McBride, B.J., Zehe, M.J., Gordon, S.: NASA Glenn Coefficients for Calculating "
                          "Thermodynamic Properties of Individual Species. NASA/TP-2002-211556, 2002. "
                          "Svehla, R.A.: Transport Coefficients for the NASA Lewis Chemical Equilibrium Program. "
                          "NASA TM-4647, 1995.");
    out->T_min = r->T_min;
    out->T_max = r->T_max;
    out->T_min_data = r->T_min;
    out->T_max_data = r->T_max;
    return out;
}

}  // namespace

PureGasCalculation* PGI_NASA_Constructor(const char* medium, const char*, const CallbackFunctions*) {
    const int transportId = NASA_mediumIDTransp(medium);
    // The gas the name selects (the letter case as written tells CO from Co);
    // a condensed phase and a spelling that two gases share are refused.
    std::string why;
    const int id = NASA_gasRowOfName(medium, PGI_componentAsWritten(medium).c_str(), &why);
    if (id < 0) {
        if (!why.empty()) terrClass_c("PGI_NASA_Constructor", "%s", why.c_str());
        return nullptr;
    }
    PureGasCalculation* r = PureGasCalculation_BaseConstructor();
    if (!r) return nullptr;
    const NASASpecies& species = nasaData[id];
    PGI_setIdealGasKernels(r);
    r->index = id;
    r->transportIndex = transportId;
    r->molarMass = 0.001 * species.molarMass;
    r->T_min = NASA_T_min(id);
    r->T_max = NASA_T_max(id);
    r->condensationKind = PGI_IDEAL_GAS_ONLY;
    r->h_formation = species.heatOfFormation / r->molarMass;
    r->name = NASA_gasName(id);
    r->gasConstant = PGI_GAS_CONSTANT / r->molarMass;
    r->specificIsobaricHeatCapacity = cp;
    r->specificEnthalpy = h;
    r->temperatureDependentProperties_T = hAndCp;
    r->specificEntropy = s;
    r->s0_ref = s0;
    r->getInfoStruct = info;
    if (transportId >= 0) {
        r->dynamicViscosity = eta;
        r->thermalConductivity = lambda;
    }

    // The condensed rows by the published name of the species (case matters:
    // CO(L) would be carbon monoxide, Co(L) is cobalt).
    const std::string display = species.displayName;
    const int liquid = NASA_displayNameID((display + "(L)").c_str());
    if (liquid < 0) return r;
    const bool water = display == "H2O";
    r->liquidIndex = liquid;
    r->condensationKind = PGI_CAN_CONDENSE;
    r->vaporPressure = water ? PGI_VDI4670_waterVaporPressure : ownPSat;
    r->dVaporPressuredT = water ? PGI_VDI4670_dWaterVaporPressuredT : ownDPSatdT;
    r->enthalpyOfVaporization = dhVap;
    r->dEnthalpyOfVaporizationdT = ddhVapdT;
    r->enthalpyOfDesublimation = dhVap;
    r->dEnthalpyOfDesublimationdT = ddhVapdT;
    r->condensationProperties_T = water ? condensation<waterPressure> : condensation<ownPressure>;
    r->densityLiquid = rhoLiquid;
    r->ddensityLiquiddT = zero;
    const int solid = NASA_displayNameID((display + "(cr)").c_str());
    if (solid >= 0) {
        r->solidIndex = solid;
        r->enthalpyOfDesublimation = dhSubl;
        r->dEnthalpyOfDesublimationdT = ddhSubldT;
        r->T_freeze = NASA_T_max(solid);
    }
    return r;
}
