// Pure gases of library VDI4670: the guideline's ideal-gas heat capacity,
// enthalpy and entropy, heat-atlas dilute-gas transport, and for WATER the
// guideline's saturation data.
#include "gas/Gas_VDI4670.h"

#include <cmath>
#include <cstring>

#include "framework/NameLists.h"
#include "substances/VDI4670.h"
#include "substances/NASA.h"
#include "substances/VDIWA.h"

namespace {

// Index in the guideline's tables at which the constructor adds the condensation data; it has to
// agree with what vdi4670_mediumID returns for water.
constexpr int kWater = 5;
// Reference temperature of the reduced temperature theta in hAndCp, not the freezing point of
// 273.15 K set in the constructor.
constexpr double kTheta0 = 273.16;

double molarMass(const PureGasCalculation* r) { return r->molarMass; }

double cp(const PureGasCalculation* r, double T) {
    // The guideline's value is per mole; dividing by the molar mass gives it per kilogram.
    return VDI4670Gas::molarHeatCapacity(r->index, T) / molarMass(r);
}
// No division here, as this function already answers per mass. h_offset has to be added here and
// in hAndCp alike, or the two would give different enthalpies for one T.
double h(const PureGasCalculation* r, double T) { return VDI4670Gas::specificEnthalpy(r->index, T) + r->h_offset; }
// The pressure term is inside the molar entropy; s_offset is per mass and so is added after the
// division.
double s(const PureGasCalculation* r, double p, double T) {
    return VDI4670Gas::molarEntropy(r->index, p, T) / molarMass(r) + r->s_offset;
}
void hAndCp(double* hOut, double* cpOut, const PureGasCalculation* r, double T) {
    const double theta = T / kTheta0;
    // Two square roots give theta^(1/4), and its inverse follows by one division: theta = 16 gives
    // 2 and 0.5. Both results come from one evaluation on these shared powers.
    const double theta25 = std::sqrt(std::sqrt(theta));
    const double thetaMinus25 = 1 / theta25;
    // These locals are molar values and hide the functions h and cp of this namespace within the
    // body.
    double h = 0, cp = 0;
    vdi4670_molarEnthalpyAndHeatCapacity_Tr25(r->index, theta, theta25, thetaMinus25, &h, &cp);
    *cpOut = cp / molarMass(r);
    *hOut = h / molarMass(r) + r->h_offset;
}
double eta(const PureGasCalculation* r, double T) { return HeatAtlas::gasViscosity(r->transportIndex, T); }
double lambda(const PureGasCalculation* r, double T) { return HeatAtlas::gasConductivity(r->transportIndex, T); }
// Takes the entropy from the NASA species that corresponds to this medium, looked up by name at
// each call, and adds no s_offset. PGI_UNSET means that there is no such species.
double s0(const PureGasCalculation* r, double T) {
    const int id = NASA_mediumID(_vdi4670NASA_mediumNames[r->index]);
    return id < 0 ? PGI_UNSET : NASATable::specificEntropy(id, T);
}

// Water saturation data of the guideline.
double dhVap(const PureGasCalculation*, double T) { return VDI4670Gas::evaporationEnthalpy(T); }
// The slope is a constant, so T is not read; the same holds for sublimation.
double ddhVapdT(const PureGasCalculation*, double) { return VDI4670Gas::evaporationEnthalpySlope; }
double dhSubl(const PureGasCalculation*, double T) { return VDI4670Gas::sublimationEnthalpy(T); }
double ddhSubldT(const PureGasCalculation*, double) { return VDI4670Gas::sublimationEnthalpySlope; }
double rhoLiquid(const PureGasCalculation*, double) { return 999.97; }
double zero(const PureGasCalculation*, double) { return 0; }

// Delivers the six saturation values in one call. They are water's whatever the record, so they
// mean something only where condensationKind is PGI_CAN_CONDENSE.
void condensation(double* p_sat, double* dp_satdT, double* dh_vap, double* dh_subl, double* ddh_vapdT,
                  double* ddh_subldT, double T, const PureGasCalculation* r) {
    *dh_vap = dhVap(r, T);
    *dh_subl = dhSubl(r, T);
    *ddh_vapdT = ddhVapdT(r, T);
    *ddh_subldT = ddhSubldT(r, T);
    VDI4670Gas::waterSaturationPressureAndSlope(T, p_sat, dp_satdT);
}

// Heat-atlas row of a medium; three media are spelt differently there.
int heatAtlasRow(const char* medium) {
    // The name is tried as given first, then in the other spelling: CARBON_DIOXIDE is looked up as
    // CARBON DIOXIDE. The result -1 makes the constructor refuse the medium.
    const int row = Gb_peldVDIWAMediumExists(medium);
    if (row >= 0) return row;
    static const struct {
        const char* vdi4670;
        const char* heatAtlas;
    } kSpellings[] = {{"CARBON_DIOXIDE", "CARBON DIOXIDE"},
                      {"CARBON_MONOXIDE", "CARBON MONOXIDE"},
                      {"SULPHUR_DIOXIDE", "SULFUR DIOXIDE"}};
    for (const auto& spelling : kSpellings)
        if (std::strcmp(medium, spelling.vdi4670) == 0) return Gb_peldVDIWAMediumExists(spelling.heatAtlas);
    return -1;
}

}  // namespace

// Does not read the record, which lets the NASA library put this function and its slope into its
// own water record.
double PGI_VDI4670_waterVaporPressure(const PureGasCalculation*, double T) {
    return VDI4670Gas::waterSaturationPressure(T);
}

double PGI_VDI4670_dWaterVaporPressuredT(const PureGasCalculation*, double T) {
    double p_sat = 0, dp_satdT = 0;
    VDI4670Gas::waterSaturationPressureAndSlope(T, &p_sat, &dp_satdT);
    return dp_satdT;
}

GasInfoStruct* PGI_VDI4670_getInfoStruct(GasInfoStruct* out, const PureGasCalculation* r) {
    if (!out) return out;
    *out = GasInfoStruct{};
    GasInfoStruct_setText(out->name, sizeof out->name, r->name);
    GasInfoStruct_setText(out->description, sizeof out->description, "Ideal gas properties from VDI4670");
    GasInfoStruct_setText(out->literature, sizeof out->literature,
                          "VDI 4670 Blatt 1: Thermodynamische Stoffwerte von feuchter Luft und Verbrennungsgasen, "
                          "2003; dissociation effects are not implemented.");
    out->T_min = r->T_min;
    out->T_max = r->T_max;
    return out;
}

PureGasCalculation* PGI_VDI4670_Constructor(const char* medium, const char*, const CallbackFunctions*) {
    if (!medium) return nullptr;
    const int index = vdi4670_mediumID(medium);
    const int row = heatAtlasRow(medium);
    // The medium must be in both tables. The test comes before the allocation, so a refusal leaves
    // nothing to free.
    if (index < 0 || row < 0) return nullptr;
    PureGasCalculation* r = PureGasCalculation_BaseConstructor();
    if (!r) return nullptr;
    PGI_setIdealGasKernels(r);
    r->name = Gb_peldVDIWA_MediumName(row);
    // Two indices that must not be swapped: index addresses the guideline's tables, row those of
    // the heat atlas, including the formation enthalpy below.
    r->index = index;
    r->transportIndex = row;
    r->T_min = VDI4670_T_MIN;
    r->T_max = VDI4670_T_MAX;
    r->newtonToleranceF = r->newtonToleranceX = 1e-9;
    r->molarMass = _vdi4670_molarMass[index];
    r->h_formation = VDIWA_h_F[row];
    r->condensationKind = PGI_IDEAL_GAS_ONLY;
    r->gasConstant = PGI_GAS_CONSTANT / r->molarMass;
    r->specificIsobaricHeatCapacity = cp;
    r->specificEnthalpy = h;
    r->specificEntropy = s;
    r->temperatureDependentProperties_T = hAndCp;
    r->condensationProperties_T = condensation;
    // A probe at 300 K, where -1 stands for no data. Without the function set,
    // Gas_hasTransportData turns down a mixture with this gas, and its transport results are -1.
    if (HeatAtlas::gasViscosity(row, 300) != -1) r->dynamicViscosity = eta;
    if (HeatAtlas::gasConductivity(row, 300) != -1) r->thermalConductivity = lambda;
    r->s0_ref = s0;
    r->getInfoStruct = PGI_VDI4670_getInfoStruct;
    // Only water gets the separate saturation functions, the freezing and critical temperatures
    // and a liquid density; the other media stay PGI_IDEAL_GAS_ONLY.
    if (index == kWater) {
        r->condensationKind = PGI_CAN_CONDENSE;
        r->T_freeze = 273.15;
        r->T_crit = VDI4670_WATER_T_CRIT;
        r->vaporPressure = PGI_VDI4670_waterVaporPressure;
        r->dVaporPressuredT = PGI_VDI4670_dWaterVaporPressuredT;
        r->enthalpyOfVaporization = dhVap;
        r->dEnthalpyOfVaporizationdT = ddhVapdT;
        r->enthalpyOfDesublimation = dhSubl;
        r->dEnthalpyOfDesublimationdT = ddhSubldT;
        r->densityLiquid = rhoLiquid;
        r->ddensityLiquiddT = zero;
    }
    return r;
}
