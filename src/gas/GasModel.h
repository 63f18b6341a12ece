// The ideal-gas mixture model: its pure gases, the shared temperature range,
// the condensing and the non-gaseous component, precomputed saturation data,
// Newton solvers and the table of operation slots through which every state
// computation on a gas object (GasCache) is reached.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gas/GasCache.h"
#include "gas/PureGasCalculation.h"
#include "numerics/Newton1D.h"

struct GasModel;

// Slot forms: composition vector first where there is one, then the object,
// the model and the doubles.
using GasSlot_xi = void (*)(const double* xi, GasCache* object, GasModel* model);
using GasSlot_a = void (*)(GasCache* object, GasModel* model, double a);
using GasSlot_ab = void (*)(GasCache* object, GasModel* model, double a, double b);
using GasSlot_xi_ab = void (*)(const double* xi, GasCache* object, GasModel* model, double a, double b);
using GasSlot_xi_abc = void (*)(const double* xi, GasCache* object, GasModel* model, double a, double b, double c);
using GasValue_a = double (*)(GasCache* object, GasModel* model, double a);
using GasValue_xi_a = double (*)(const double* xi, GasCache* object, GasModel* model, double a);
using GasValue_xi_ab = double (*)(const double* xi, GasCache* object, GasModel* model, double a, double b);
using GasValue_xi_abc = double (*)(const double* xi, GasCache* object, GasModel* model, double a, double b, double c);
using GasSlot_xi_out = void (*)(const double* xi, GasCache* object, GasModel* model, double* out);
using GasSlot_object = void (*)(GasCache* object, GasModel* model);

struct GasModel {
    double* xi_default;  // nc: default composition
    double* M_i;         // nc: molar masses, kg/mol
    double T_min;        // largest T_min of the components
    double T_max;        // smallest T_max of the components
    double T_freeze;     // of the condensing component, -1 without one
    double* h_freeze_i;  // nc: h_i(T_freeze), -1 without condensing component
    double* h_Tmin_i;    // nc: h_i(T_min)
    double* h_Tmax_i;    // nc: h_i(T_max)
    int32_t nc;

    // The 47 operation slots; null until the part of the model that fills
    // them is built.
    GasSlot_xi setMixtureProperties_xi;
    GasSlot_a setPureComponentProperties_T;
    GasSlot_ab setPureComponentProperties_pT;
    GasSlot_xi_ab setSimpleCondensingProperties_pTxi;
    GasSlot_xi_ab setSimpleCondensingProperties_phxi;
    GasSlot_xi_ab setSaturationHumRatio_pTxidg;
    GasSlot_xi_ab setSaturationWaterMassFraction_pTxidg;
    GasSlot_a setYReference;
    GasValue_xi_ab wetBulbTemperatureLiq_pTxi;
    GasValue_xi_ab wetBulbTemperatureSolid_pTxi;
    GasValue_xi_ab wetBulbTemperatureLiq_phxi;
    GasValue_xi_ab wetBulbTemperatureSolid_phxi;
    GasValue_xi_ab wetBulbTemperatureLiq_psxi;
    GasValue_xi_ab wetBulbTemperatureSolid_psxi;
    GasValue_xi_ab dewTemperature_phxi;
    GasValue_xi_abc dewTemperature_pTphixidg;
    GasValue_xi_abc computeY_pTwetBulbhumRatioxidg;
    GasValue_a liquidDensity_T;
    GasSlot_xi_ab setState_pdxi;
    GasSlot_xi_ab setState_pTxi;
    GasSlot_xi_ab setState_phxi;
    GasSlot_xi_ab setState_psxi;
    GasSlot_xi_abc setState_pTphixidg;
    GasSlot_xi_abc setState_pYphixidg;
    GasSlot_xi_abc setState_pYhumRatioxidg;
    GasSlot_xi_abc setState_phumRatiophixidg;
    GasSlot_xi_abc setState_pThumRatioxidg;
    GasSlot_xi_abc setState_pTxiVaporxidg;
    GasSlot_xi_abc setState_phxiVaporxidg;
    GasValue_xi_ab specificEnthalpy_pTxi;
    GasSlot_xi_out massFractionDryGas_xi;
    GasValue_xi_abc computeHumidityRatio_pTphixidg;
    GasValue_xi_ab computeSaturationHumRatio_pTxidg;
    GasValue_xi_ab computeSaturationWaterMassFraction_pTxidg;
    GasSlot_xi_abc computeMassFraction_pTphixidg;
    GasValue_xi_a computeMassFraction_humRatioxidg;
    GasSlot_xi_abc computeState_pYphixidg;
    GasSlot_xi_abc computeState_phumRatiophixidg;
    GasSlot_object computeTransportProperties;
    GasSlot_xi computeMixtureProperties_xi;
    GasSlot_a computePureComponentProperties_T;
    GasSlot_ab computePureComponentProperties_pT;
    GasSlot_xi_ab computeSimpleCondensingProperties_pTxi;
    GasSlot_xi_ab computeSimpleCondensingProperties_phxi;
    GasSlot_xi_ab computeState_pTxi;
    GasSlot_xi_ab computeState_phxi;
    GasSlot_xi_ab computeState_psxi;

    PureGases pureGases;        // nc, owned
    int32_t condensingIndex;    // 0-based, -1 for none
    GasCache* defaultCache;     // owned; used by name-based calls
    Vedur::CNewton2* newton_h;  // T(h)
    Vedur::CNewton2* newton_s;  // T(s)
    Vedur::CNewton2* newton_phiHumRatio;
    Vedur::CNewton2* newton_Y;
    Vedur::CNewton2* newton_wetBulbLiq;
    Vedur::CNewton2* newton_wetBulbSolid;
    double dh_vap_Tfreeze;  // the condensing component at T_freeze (fields -1 without one)
    double dh_subl_Tfreeze;
    double p_s_Tfreeze;
    double dh_Tmin;  // phase change at T_min: sublimation below T_freeze, evaporation above, 0 at it
    double p_s_Tmin;
    double dh_Tmax;
    double p_s_Tmax;
    // Enthalpy nodes of the start of the (p, h) temperature search: node
    // temperatures over [T_min, T_max] about 10 K apart (T_freeze twice when it
    // lies inside: first as ice, then as liquid), and per node each component's
    // h_i and cp_i (node-major, nc per node) and the condensing component's
    // saturation pressure, its slope, the phase change enthalpy (sublimation
    // below T_freeze and at its ice node, evaporation above and at its liquid
    // node) and that enthalpy's slope.
    std::vector<double> hNode_T, hNode_h_i, hNode_cp_i, hNode_p_s, hNode_dp_s, hNode_dh, hNode_ddh;
    double newtonTolF;          // largest residual tolerance of the components
    double newtonTolX;          // largest bracket tolerance of the components
    int32_t nonGaseousIndex;    // component of condensation kind 3, -1 for none
    int32_t** nasaMixingIndex;  // nc x nc pair rows of the NASA transport rule, or null
    GasInfoStruct* (*getInfoStruct)(GasInfoStruct* destination, GasModel* model);
    void (*destructor)(GasModel* model);
    // The debug mask of the medium's messages (VERBOSELEVEL= of its name) + 1,
    // 0 for the process-wide one; set by the model table.
    int32_t mediumMask;
    // The temperatures of the model's states: its range [T_min, T_max] and
    // beyond it the components' data extrapolated, down to T_lowest and up
    // to T_highest, as far as every component stays a stable ideal gas (its
    // heat capacity above its gas constant, so that cv > 0 and h rises with
    // T; a condensing component's saturation pressure a number and its
    // phase change enthalpy positive), and no further than a factor 10
    // beyond each end. Beyond them a state is refused; *Reason says why
    // there (for the message).
    double T_lowest, T_highest;
    std::string lowestReason, highestReason;
    // The transport properties likewise, as far as every component's
    // viscosity and conductivity stay positive and rise with T (a dilute
    // gas's do); beyond them they are refused while the state is given.
    double T_transportLowest, T_transportHighest;
};

// Whether T lies within the temperatures the model gives states for.
inline bool Gas_temperatureWithinExtrapolation(const GasModel* m, double T) {
    return T >= m->T_lowest && T <= m->T_highest;
}

// Builds the model of a parsed medium name (parallel arrays of n components).
// condensingIndex is 1-based (below 1: none). The caller's composition xi and
// count nc are not read: the model's default composition is its data's (every
// fraction but the last 0, e.g. dry air for moist air; the exhaust gas's from
// its options), the same for every caller of a shared model. flags is not
// read either: the objects carry the transport flag, and a gas without
// transport data says so when an object is asked for a transport property.
// Null after a message when no model can be made.
GasModel* GasModel_Constructor(char** medium, char** library, char** options, int n, int flags, const double* xi,
                               int nc, int condensingIndex, const CallbackFunctions* callbacks);
void GasModel_Destructor(GasModel* model);

// Expands the composite names MOISTAIR, SIMPLEMOISTAIR and EXHAUSTGAS, builds
// the pure gases and the default composition. condensingIndex0 is 0-based.
// Returns 1, or 0 with *nc = 0, *pureGases null and *xi_default freed.
int evaluateGasMixtureName(const char* const* media, const char* const* libraries, const char* const* options,
                           int count, int condensingIndex0, const double* xi, int* nc, PureGases* pureGases,
                           double** xi_default, const CallbackFunctions* callbacks);

// Non-zero when a gas model can be assembled from the name with that 1-based
// condensing index; writes the number of components.
int isValidGas(const char* name, int condensingIndex, int* nc, const CallbackFunctions* callbacks);

// Information record of a one-component model whose gas has one, else the
// all-zero record.
GasInfoStruct* GasModel_getInfoStruct(GasInfoStruct* destination, GasModel* model);
