// Pure gases of libraries VDIWA and VDIWA2006: ideal gas with the heat-atlas
// heat capacity, dilute-gas transport, and the vapour pressure, enthalpy of
// vaporization and liquid density of the heat-atlas correlations.
#include "gas/Gas_VDIWA.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/ModelTable.h"
#include "framework/NameLists.h"
#include "substances/NASA.h"
#include "substances/PureLiquidCalculation.h"
#include "substances/VDIWA.h"

namespace {

// Fills gas records whose property functions evaluate heat-atlas correlations for the table row
// stored in index. The constructor resolves the medium to a row, refuses substances without the
// needed data, copies the constants and installs the function pointers through which callers later
// reach the correlations. With USELIQUIDMODEL a liquid record is attached last and replaces the
// vaporization members, so that latent heat becomes a difference of gas and liquid enthalpies. The
// gas record then owns that liquid: its destructor releases it, and a change of reference state is
// passed on to both.
constexpr const char* kConstructor = "PGI_VDIWA_Constructor";

double cp(const PureGasCalculation* r, double T) { return HeatAtlas::gasHeatCapacity(r->index, T); }
double h(const PureGasCalculation* r, double T) { return HeatAtlas::gasEnthalpy(r->index, T) + r->h_offset; }
// The record's offset is added here, not in the correlation, so a change of reference state only
// has to alter s_offset; h works the same way with h_offset.
double s(const PureGasCalculation* r, double p, double T) {
    return HeatAtlas::gasEntropy(r->index, p, T) + r->s_offset;
}
double eta(const PureGasCalculation* r, double T) { return HeatAtlas::gasViscosity(r->index, T); }
double lambda(const PureGasCalculation* r, double T) { return HeatAtlas::gasConductivity(r->index, T); }
// Finds the NASA species through a name table that shares the row index. The result carries no
// s_offset, and PGI_UNSET stands for an unknown species, so a caller must test for it before
// calculating.
double s0(const PureGasCalculation* r, double T) {
    const int id = NASA_mediumID(VDIWANASAMediumNames[r->index]);
    return id < 0 ? PGI_UNSET : NASATable::specificEntropy(id, T);
}
double pSat(const PureGasCalculation* r, double T) { return HeatAtlas::vaporPressure(r->index, T); }
double dpSatdT(const PureGasCalculation* r, double T) { return HeatAtlas::vaporPressureSlope(r->index, T); }
double rhoLiquid(const PureGasCalculation* r, double T) { return HeatAtlas::liquidDensity(r->index, T); }
double drhoLiquiddT(const PureGasCalculation* r, double T) { return HeatAtlas::liquidDensitySlope(r->index, T); }
double dhVap(const PureGasCalculation* r, double T) { return HeatAtlas::enthalpyOfVaporization(r->index, T); }
double ddhVapdT(const PureGasCalculation* r, double T) {
    return HeatAtlas::enthalpyOfVaporizationSlope(r->index, T);
}

// One correlation serves both phase changes: desublimation gets the same enthalpy and slope as
// vaporization, also below the melting point.
void condensation(double* p_sat, double* dp_satdT, double* dh_vap, double* dh_subl, double* ddh_vapdT,
                  double* ddh_subldT, double T, const PureGasCalculation* r) {
    *dh_vap = *dh_subl = dhVap(r, T);
    *ddh_vapdT = *ddh_subldT = ddhVapdT(r, T);
    HeatAtlas::vaporPressureAndSlope(r->index, T, p_sat, dp_satdT);
}

// Condensate with a liquid model (USELIQUIDMODEL) ------------------------------

const PureLiquidCalculation* liquidOf(const PureGasCalculation* r) { return r->liquidModel; }

// Enthalpy of vaporization as the difference of the gas and liquid
// enthalpies (both without their reference offsets), anchored to the
// correlation's value at the melting point by parameters[4]; T is clamped
// into the range both records share.
double liquidModelDhVap(const PureGasCalculation* r, double T) {
    const PureLiquidCalculation* l = liquidOf(r);
    // With a gas range of 200 to 1500 K and a liquid range of 280 to 600 K, T = 1000 gives Tc =
    // 600 and T = 250 gives Tc = 280. The lower limits are applied last, so they win if the two
    // ranges do not overlap.
    const double Tc = std::max(r->T_min, std::max(l->T_min, std::min(r->T_max, std::min(l->T_max, T))));
    return HeatAtlas::gasEnthalpy(r->index, Tc) - (l->h(l, Tc) - l->hOffset) + r->parameters[4];
}

// Slope of liquidModelDhVap. Outside the shared range that function is held constant by its clamp,
// hence the slope of 0; both limits themselves still count as inside.
double liquidModelDdhVapdT(const PureGasCalculation* r, double T) {
    const PureLiquidCalculation* l = liquidOf(r);
    if (!(T >= r->T_min && T <= r->T_max && T >= l->T_min && T <= l->T_max)) return 0;
    return cp(r, T) - l->cp(l, T);
}

// Same argument order as condensation, since either one is stored in condensationProperties_T.
// Only the enthalpies come from the liquid model; pressure and slope stay with the correlation.
void liquidModelCondensation(double* p_sat, double* dp_satdT, double* dh_vap, double* dh_subl, double* ddh_vapdT,
                             double* ddh_subldT, double T, const PureGasCalculation* r) {
    *dh_vap = *dh_subl = liquidModelDhVap(r, T);
    *ddh_vapdT = *ddh_subldT = liquidModelDdhVapdT(r, T);
    HeatAtlas::vaporPressureAndSlope(r->index, T, p_sat, dp_satdT);
}

// The gas record owns its liquid. Clearing the pointer keeps the released liquid from being
// reached again through the record.
void liquidModelDestructor(PureGasCalculation* r) {
    PureLiquidCalculation_Release(r->liquidModel);
    r->liquidModel = nullptr;
}

// Replaces the plain gas version so that gas and liquid are put on the same reference state. The
// vaporization enthalpy does not move with it, because liquidModelDhVap works without either
// offset.
void liquidModelReferenceState(int state, PureGasCalculation* r, const CallbackFunctions* callbacks) {
    PLI_SetReferenceState(state, r->liquidModel, callbacks);
    PGI_SetReferenceState(state, r, callbacks);
}

// Gives the record the liquid model of its condensate and the members that
// use it; false (record unchanged) when the medium has no liquid data.
bool useLiquidModel(PureGasCalculation* r, const char* medium, const char* options,
                    const CallbackFunctions* callbacks) {
    // The heat-atlas liquid of the medium, built by the liquid media with the
    // record's option text (reference state and verbosity options apply to it).
    const auto condensateLiquid = Vedur::modelServices().condensateLiquid;
    // The liquid builder is a service that may not be installed; a null service ends the same way
    // as a failed construction.
    PureLiquidCalculation* liquid =
        condensateLiquid ? condensateLiquid("VDIWA2006", medium, options, true, callbacks) : nullptr;
    // Nothing has been written to the record yet, which is what lets the caller release it as an
    // ordinary gas record.
    if (!liquid) return false;
    const int i = r->index;
    r->liquidModel = liquid;
    // The anchor: the melting point, or the liquid's lowest temperature when
    // the melting point is not known.
    const double Tf = r->T_freeze > 0 ? r->T_freeze : liquid->T_min;
    const double hv0 = HeatAtlas::enthalpyOfVaporization(i, Tf);
    const double hg = HeatAtlas::gasEnthalpy(i, Tf);
    const double hl = liquid->h(liquid, Tf) - liquid->hOffset;
    // Example: hv0 = 2500, hg = 100 and hl = 20 give an anchor of 2420, and liquidModelDhVap at Tf
    // returns 100 - 20 + 2420 = 2500 again. The value is kept twice because h_offset may change
    // with the reference state, while parameters[4] has to keep the anchor.
    r->parameters[4] = r->h_offset = hv0 - (hg - hl);
    r->enthalpyOfVaporization = liquidModelDhVap;
    r->enthalpyOfDesublimation = liquidModelDhVap;
    r->dEnthalpyOfVaporizationdT = liquidModelDdhVapdT;
    r->dEnthalpyOfDesublimationdT = liquidModelDdhVapdT;
    r->condensationProperties_T = liquidModelCondensation;
    // Set only after liquidModel is filled, since both this destructor and the reference-state
    // function below use that pointer.
    r->Destructor = liquidModelDestructor;
    r->SetReferenceState = liquidModelReferenceState;
    return true;
}

}  // namespace

void PGI_VDIWA_temperatureDependentProperties_T(double* hOut, double* cpOut, const PureGasCalculation* r, double T) {
    *hOut = h(r, T);
    *cpOut = cp(r, T);
}

// A null target is handed back untouched. Otherwise the struct is cleared first, so fields not set
// here hold their defaults and no earlier content.
GasInfoStruct* PGI_VDIWA_getInfoStruct(GasInfoStruct* out, const PureGasCalculation* r) {
    if (!out) return out;
    *out = GasInfoStruct{};
    GasInfoStruct_setText(out->name, sizeof out->name, r->name);
    GasInfoStruct_setText(out->description, sizeof out->description, "Ideal gas properties from VDIWA2006");
    std::string literature =
        "VDI Heat Atlas, 2nd ed., Springer 2010, chapter D3.1 (coefficients refitted to these forms); "
        "ideal-gas heat capacity: ";
    literature += VDIWA_cpGasSource[r->index];
    GasInfoStruct_setText(out->literature, sizeof out->literature, literature.c_str());
    GasInfoStruct_setText(out->shortName, sizeof out->shortName, VDIWAMediumNamesShort[r->index]);
    out->T_min = r->T_min;
    out->T_max = r->T_max;
    // The data limits are the raw table values, whereas T_min and T_max are the record's bounded
    // ones: a table minimum of 0 shows as 0 here but as 1e-10 in T_min.
    out->T_min_data = VDIWA_Tmin_gas[r->index];
    out->T_max_data = VDIWA_Tmax_gas[r->index];
    return out;
}

PureGasCalculation* PGI_VDIWA_Constructor(const char* medium, const char* options, const CallbackFunctions* callbacks) {
    const int i = medium ? Gb_peldVDIWAMediumOrFormulaExists(medium) : -1;
    if (i < 0) {
        // A formula shared by several substances is reported with its owners, so the user can pick
        // one. A name that is simply unknown returns null without a message from here.
        const std::string owners = Gb_peldVDIWAFormulaOwners(medium);
        if (!owners.empty())
            terrClass_c(kConstructor, "%s is the formula of several heat-atlas substances (%s): name the substance.\n",
                        medium, owners.c_str());
        return nullptr;
    }
    // A zero leading coefficient marks a row without heat-capacity data; enthalpy and entropy
    // could not be formed for it either.
    if (A_isobaricSpecificHeatCapacity_gas[i] == 0) {
        terrClass_c(kConstructor, "%s has no ideal-gas heat capacity data, so it cannot be a gas.\n",
                    capitalVDIWAMediumNames[i]);
        return nullptr;
    }
    // The word is found anywhere in the option text, in capitals only.
    const bool withLiquid = options && std::strstr(options, "USELIQUIDMODEL");
    // Checked before the record is allocated, so this exit has nothing to release.
    if (withLiquid && !Liq_VDIWA_hasLiquidData(i)) {
        terrClass_c(kConstructor,
                    "USELIQUIDMODEL: %s has no heat-atlas liquid data, so no liquid model can be built.\n",
                    capitalVDIWAMediumNames[i]);
        return nullptr;
    }
    PureGasCalculation* r = PureGasCalculation_BaseConstructor();
    if (!r) return nullptr;
    // The general ideal-gas functions go in first; the assignments below then override them with
    // the heat-atlas ones. In the reverse order they could overwrite the specific members.
    PGI_setIdealGasKernels(r);
    r->index = i;
    // The floor keeps the lower limit above zero kelvin even when the table holds 0.
    r->T_min = std::max(VDIWA_Tmin_gas[i], 1e-10);
    r->T_max = std::min(VDIWA_Tmax_gas[i], 1e10);
    r->acentricFactor = _acentricFactor[i];
    r->T_freeze = _meltingPoint[i];
    // An unknown triple point: 1 K and no pressure (the correlation is not
    // meant for temperatures that far below its range).
    r->T_triple = VDIWA_TTriple[i] > 1 ? VDIWA_TTriple[i] : 1;
    r->p_triple = VDIWA_TTriple[i] > 1 ? HeatAtlas::vaporPressure(i, r->T_triple) : 0;
    r->p_crit = _criticalPressure[i];
    r->T_crit = _criticalTemperature[i];
    r->h_formation = VDIWA_h_F[i];
    // A zero coefficient means no vaporization data, and the substance is then treated as a gas
    // that cannot condense.
    r->condensationKind = A_enthalpyOfVaporization[i] != 0 ? PGI_CAN_CONDENSE : PGI_IDEAL_GAS_ONLY;
    // The table is in g/mol and the record in kg/mol: 18.015 becomes 0.018015. The gas constant
    // below divides by this value, so it must be set first.
    r->molarMass = _molarMass[i] / 1000;
    r->name = capitalVDIWAMediumNames[i];
    r->gasConstant = PGI_GAS_CONSTANT / r->molarMass;

    r->specificIsobaricHeatCapacity = cp;
    r->specificEnthalpy = h;
    r->specificEntropy = s;
    r->temperatureDependentProperties_T = PGI_VDIWA_temperatureDependentProperties_T;
    // The correlation answers -1 for a substance without data. A probe at 300 K decides whether
    // the member is replaced or keeps what the base setup gave it.
    if (HeatAtlas::gasViscosity(i, 300) != -1) r->dynamicViscosity = eta;
    if (HeatAtlas::gasConductivity(i, 300) != -1) r->thermalConductivity = lambda;
    r->s0_ref = s0;
    r->vaporPressure = pSat;
    r->dVaporPressuredT = dpSatdT;
    r->densityLiquid = rhoLiquid;
    r->ddensityLiquiddT = drhoLiquiddT;
    r->getInfoStruct = PGI_VDIWA_getInfoStruct;
    r->enthalpyOfVaporization = dhVap;
    r->enthalpyOfDesublimation = dhVap;
    r->dEnthalpyOfVaporizationdT = ddhVapdT;
    r->dEnthalpyOfDesublimationdT = ddhVapdT;
    r->condensationProperties_T = condensation;
    // Has to follow the assignments above, because it replaces several of them; placed earlier,
    // its vaporization members would be overwritten by the plain correlation.
    if (withLiquid && !useLiquidModel(r, medium, options, callbacks)) {
        terrClass_c(kConstructor, "USELIQUIDMODEL: the liquid model of %s could not be built.\n",
                    capitalVDIWAMediumNames[i]);
        PureGasCalculation_Release(r);
        return nullptr;
    }
    return r;
}
