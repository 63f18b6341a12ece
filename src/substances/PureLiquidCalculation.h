// One pure liquid as every user sees it: a record of property functions and
// data that the data set of the medium fills, and the shift of its enthalpy
// and entropy zero to one of six reference states. The liquid media build
// such records (liquid/PureLiquid.h); the liquid of a gas's condensate and the
// liquid correlations of the pure-substance data sets use them too.
//
// Reference states (REFERENCESTATE=<n>), T_ref 273.15 K for 2 and 3, else
// 298.15 K:
//   1  liquid h = hf - dhv and s = s0 - dhv/T_ref (formation reference)
//   2  liquid h = s = 0 at 273.15 K
//   3  liquid h = -dhv and s = -dhv/T_ref (vapour zero at 273.15 K)
//   4  liquid h = s = 0 at 298.15 K
//   5  as 3 at 298.15 K
//   6  liquid s = s0 - dhv/T_ref (absolute entropy), h unchanged
// where dhv is the enthalpy of evaporation and s0 the absolute entropy of the
// ideal gas at T_ref. 0 and every other number shift nothing.
#pragma once

#include "framework/Messages.h"

struct LiquidInfoStruct;  // information record of the liquid media
struct PureLiquidCalculation;

using PureLiquidProperty_T = double (*)(const PureLiquidCalculation* liquid, double T);
using PureLiquidProperty_Trho = double (*)(const PureLiquidCalculation* liquid, double T, double rho);
// (liquid, T, rho, drho/dT, eta) -> deta/dT
using PureLiquidViscosityDerivative = double (*)(const PureLiquidCalculation* liquid, double T, double rho,
                                                 double drhodT, double eta);
using PureLiquidSetReferenceState = void (*)(int state, PureLiquidCalculation* liquid,
                                             const CallbackFunctions* callbacks);
using PureLiquidDestructor = void (*)(PureLiquidCalculation* liquid);
using PureLiquidInfoFunction = void (*)(LiquidInfoStruct* info, const PureLiquidCalculation* liquid);

// Number of doubles of the coefficient space a data set may use.
constexpr int PURE_LIQUID_COEFFICIENTS = 140;

// Markers.
constexpr double PURE_LIQUID_UNSET = -1e300;  // value unknown or not computed

struct PureLiquidCalculation {
    PureLiquidProperty_T rho;            // density, kg/m3
    PureLiquidProperty_T cp;             // J/(kg K)
    PureLiquidProperty_T h;              // J/kg, hOffset included
    PureLiquidProperty_T s;              // J/(kg K), sOffset included
    PureLiquidProperty_Trho eta;         // dynamic viscosity, Pa s
    PureLiquidViscosityDerivative detadT;
    PureLiquidProperty_T lambda;         // W/(m K)
    PureLiquidProperty_T dlambdadT;
    PureLiquidProperty_Trho beta;        // isobaric expansion coefficient, 1/K
    PureLiquidProperty_T drhodT;
    PureLiquidProperty_T d2rhodT2;
    PureLiquidProperty_T dcpdT;
    PureLiquidProperty_T delta_hv;       // enthalpy of evaporation, or null; -1e300 when unknown
    PureLiquidProperty_T s0_ref;         // absolute entropy of the ideal gas, or null; -1e300 when unknown
    double T_max;                        // K; -1
    double T_min;                        // K; -1
    int index;                           // row or medium index in the data set; -1
    double M;                            // kg/mol; -1 (no data set knows it)
    double reserved1;                    // -1, read by nobody
    double reserved2;                    // -1, read by nobody
    double hOffset;                      // added to the data set's enthalpy
    double sOffset;                      // added to the data set's entropy
    const void* data;                    // the data set's row
    const char* name;                    // medium name (not owned)
    double hf;                           // enthalpy of formation at 298.15 K, J/kg; -1e300
    double coefficients[PURE_LIQUID_COEFFICIENTS];
    int referenceState;                  // last state applied
    PureLiquidSetReferenceState SetReferenceState;
    PureLiquidDestructor destructor;     // null: the record is released with free
    PureLiquidInfoFunction getInfoStruct;
};

// A new record with every slot empty, ranges, molar mass and reserved values
// -1, the enthalpy of formation unknown and PLI_SetReferenceState as its
// reference-state operation. Null when memory is short.
PureLiquidCalculation* createPureLiquid();

// The release every owner uses: the record's destructor when it has one,
// else free. Null does nothing.
void PureLiquidCalculation_Release(PureLiquidCalculation* liquid);

// Shifts hOffset and sOffset to the reference state (see above).
void PLI_SetReferenceState(int state, PureLiquidCalculation* liquid, const CallbackFunctions* callbacks);
// The same, reporting a failure at the given message level: a data set that
// applies a state nobody asked for reports at level 1, since a level-2 report
// may end the simulation.
void PLI_SetReferenceStateAtLevel(int state, PureLiquidCalculation* liquid, const CallbackFunctions* callbacks,
                                  int level);
