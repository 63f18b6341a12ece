// Liquid models and their objects. A model (one per medium name, shared by all
// callers through the framework's model table) holds the function slots of its
// kind, the temperature limits and its components; an object holds the last
// state, the composition and the caller's message route. The setters compare
// their inputs with the object's last ones and compute only when one changed.
//
// This file has the mixture of pure liquids (a single pure liquid is its
// one-component case): its test and constructor for the model table, its
// objects, the four shared setters and the computation of a state by ideal
// mixing on a mass basis, with linear extrapolation outside the range.
#pragma once

#include "framework/MediumServices.h"
#include "framework/Messages.h"
#include "liquid/LiquidInfoStruct.h"
#include "liquid/PureLiquid.h"
#include "numerics/Newton1D.h"

struct LiquidBasePropertyCache;

using LiquidSetState = void (*)(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double a,
                                double b);
using LiquidSetState1 = void (*)(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double a);
using LiquidEnthalpyResidual = void (*)(LiquidBasePropertyCache* object, double* h, double* dhdT, double T);
using LiquidComputeState = void (*)(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model,
                                    double value);
using LiquidComputeTransport = void (*)(LiquidBasePropertyCache* object, LiquidModel* model);
using LiquidCreateCache = LiquidBasePropertyCache* (*)(const CallbackFunctions* callbacks, int mediumPointerID,
                                                       const double* xi, int fixedMixingRatio, LiquidModel* model);
using LiquidModelDestructor = void (*)(LiquidModel* model);
using LiquidModelInfoFunction = void (*)(LiquidInfoStruct* info, LiquidModel* model, LiquidBasePropertyCache* object);

// Reference pressure of the entropy correction of mixtures, Pa.
constexpr double LIQUID_MIXTURE_P_REF = 500000.0;
// Marker of a value not computed.
constexpr double LIQUID_UNSET = -1e300;

struct LiquidModel {
    // K: the largest and the smallest component limit; every component is
    // within its own range between the two (the range of every object too).
    double T_min;
    double T_max;
    double p_ref;  // Pa
    LiquidSetState setState_pTxi;  // (xi, object, model, p, T)
    LiquidSetState setState_phxi;  // (xi, object, model, p, h)
    LiquidSetState1 setState_hxi;  // (xi, object, model, h)
    LiquidSetState1 setState_Txi;  // (xi, object, model, T)
    LiquidEnthalpyResidual computeSpecificEnthalpyResiduum_T;
    LiquidComputeState computeState_hxi;
    LiquidComputeState computeState_Txi;
    LiquidComputeTransport computeTransportProperties;
    LiquidBasePropertyCache* defaultObject;
    int nc;  // components of the medium name
    LiquidCreateCache createCache;
    LiquidModelDestructor destructor;
    LiquidModelInfoFunction getInfoStruct;  // or null
    double fixedXi[2];       // {c, 1 - c} when the name fixes the concentration, else -1e300 twice
    int fixedConcentration;  // 1 when fixedXi holds the composition
    void* components;        // mixture: the PureLiquids array
    // 1 after the name-based functions reported fractions that differ from a
    // default object's composition fixed at its first use.
    int compositionConflictReported;
    // The debug mask of the medium's messages (VERBOSELEVEL= of its name) + 1,
    // 0 for the process-wide one; set by the model table.
    int mediumMask;
    // The admissible composition of a model whose data hold for a range of
    // concentrations only (concentration mixtures), or null: false when xi's
    // first fraction is outside [*cMin, *cMax] (both written).
    bool (*concentrationAdmissible)(const LiquidModel* model, const double* xi, double* cMin, double* cMax);
};

// Head of every liquid object. State values start at -1e300.
struct LiquidBasePropertyCache {
    int state;  // -1 after creation
    double d, h, p, s, T, cp, beta, eta, nu, lambda, Pr, M;
    double h_Tmin, h_Tmax;  // enthalpy of the object's composition at its limits
    double T_min, T_max;    // limits for the object's composition
    double* xi;             // composition, the model's nc entries
    double dcpdT, drhodT, d2rhodT2, detadT, dlambdadT;
    int mediumPointerID;
    int nc;  // 1 when the composition is fixed, else the model's nc
    int fixedMixingRatio;
    unsigned char computeTransportProperties;  // 1: every state also computes transport properties
    unsigned char computeDerivatives;          // 1: every state also computes the derivative fields
    unsigned char quietRange;                  // 1: states are not noted against the range (a helper state)
    // The input the state was computed from: 'T' or 'h', 0 for none. A state
    // answers again only an input of its own kind: the h of a T state (and
    // the T of an h state) is a computed value, and the other inversion of it
    // need not give back the same double.
    unsigned char stateInput;
    // 1 for the default object of a model (and the objects it owns): the
    // state of every name-based caller of the medium. Its range warnings
    // depend on no other caller's call: each end of the range is reported
    // at the first state beyond it, and no return into the range is.
    unsigned char sharedByName;
    // The component and datum that left the transport properties of the last
    // state without a value (-1), for the call that asks for them: the
    // component's name (owned by its record) and 'e' viscosity, 'l'
    // conductivity, 'b' both; 0 when nothing is missing.
    unsigned char transportGap;
    const char* transportGapComponent;
    // Fractions a call's xi gives on an external object (checked as the
    // name-based call checks them): the model's nc - 1 for a variable
    // composition, the medium name's component count - 1 for a fixed one.
    int givenFractions;
    Vedur::CNewton2* newton;
    void (*destructor)(LiquidBasePropertyCache* object);
    CallbackFunctions callbacks;  // own copy
    LiquidModel* model;
};

// Object of a mixture of pure liquids.
struct LiquidPropertyCache : LiquidBasePropertyCache {
    double* x_i;       // mole fractions (-1: unknown)
    double* M_i;       // component molar masses
    double* rho_i;     // component densities of the last state
    double* drhodT_i;  // their temperature derivatives
    double* eta_i;     // component viscosities of the last transport computation
    double* phi_i;     // volume fractions
    double* v_i;       // xi_i / rho_i
    // 0 in range, -1 after a reported excursion below T_min, 1 above T_max
    // (a default object: the ends reported so far, see sharedByName)
    int rangeState;
    int compositionReported;  // 1 after "no composition" was reported
};

// The framework's model table entry points (MediumServices.h) for mixtures of
// pure liquids: LM_isValidMixture, LiquidModel_Constructor, removeLiquidSolver
// and LiquidModel_composition are declared there.

// The four setters every model uses.
void LiquidBase_setState_pTxi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double p,
                              double T);
void LiquidBase_setState_phxi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double p,
                              double h);
void LiquidBase_setState_hxi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double h);
void LiquidBase_setState_Txi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double T);

// Temperature of the object's composition at h: linear with the heat capacity
// of the nearest limit outside [h_Tmin, h_Tmax], else the root of the model's
// enthalpy residual settled on the grid (numerics/GridNewton.h), searched from
// the last temperature (from the midpoint when that is outside or unset): the
// same double whatever the object computed before. NaN for a NaN h and where
// the line gives no temperature above 0 (no state has that enthalpy).
double LiquidBase_temperatureFromEnthalpy(LiquidBasePropertyCache* object, double h);
// The state of an enthalpy that no state has (see above): every state value
// of the object becomes NaN, so that nothing is read from it as a result or
// taken as a cached state.
void LiquidBase_noState(LiquidBasePropertyCache* object);
// Every state value back to a fresh object's (-1e300): after a refused call.
void LiquidBase_forgetState(LiquidBasePropertyCache* object);
// Marks a model's default object (see sharedByName).
void LiquidBase_markSharedByName(LiquidBasePropertyCache* object);

// The range note of a liquid state at T, for the objects that keep a
// rangeState (0 within the range, -1 below, 1 above): a temperature within
// rounding of an end (relative 1e-12) lies at the end, inside. A warning
// ("Vedur-Warning: <function> (mediumPointerID=<id>): T = ... is above the
// range ... of <subject>; the properties are extrapolated from the range
// end.") when the state leaves the range, and one when it comes back; a
// temperature below half the lower end or above twice the upper end is
// reported at every state. A model's default object (sharedByName) reports
// each end once, at the first state beyond it, and no return. Returns the
// new range state; an object with quietRange set gets no note and keeps its
// rangeState. subject() gives the name of the liquid for the text; it is
// called only for a note.
// The common case (inside the range as before) is decided inline with two
// compares, since this runs on every state of every liquid object; the
// rounding of the ends, the subject and the note are out of the common path.
int LiquidBase_noteTemperatureRangeChange(const LiquidBasePropertyCache* object, int* rangeState, int state,
                                          const char* function, const char* subject, double T);
template <class Subject>
inline int LiquidBase_noteTemperatureRange(const LiquidBasePropertyCache* object, int* rangeState,
                                           const char* function, Subject&& subject, double T) {
    int state = 0;  // also for a temperature that is not a number
    if (__builtin_expect(T < object->T_min || T > object->T_max, false))
        state = T < object->T_min * (1 - 1e-12) ? -1 : T > object->T_max * (1 + 1e-12) ? 1 : 0;
    if (__builtin_expect(state == 0 && *rangeState == 0, true)) return 0;
    return LiquidBase_noteTemperatureRangeChange(object, rangeState, state, function, subject(), T);
}

// Object head set-up shared by the object kinds; false when memory is short.
bool LiquidBasePropertyCache_Initialization(LiquidBasePropertyCache* object, const CallbackFunctions* callbacks,
                                            int mediumPointerID, int fixedMixingRatio, LiquidModel* model);
void LiquidBasePropertyCache_Destructor(LiquidBasePropertyCache* object);
// Frees the parts the head owns (callbacks' copy, newton, xi), not the record.
void LiquidBasePropertyCache_ReleaseHead(LiquidBasePropertyCache* object);

// Objects of a mixture model.
LiquidBasePropertyCache* LiquidPropertyCache_Constructor(const CallbackFunctions* callbacks, int mediumPointerID,
                                                         const double* xi, int fixedMixingRatio, LiquidModel* model);
void LiquidPropertyCache_Destructor(LiquidBasePropertyCache* object);

void LiquidModel_Destructor(LiquidModel* model);
// A single component's own record; the default image otherwise.
void LiquidModel_getInfoStruct(LiquidInfoStruct* info, LiquidModel* model, LiquidBasePropertyCache* object);

// 1 when the framework's model table gives a model for the name (flags 5,
// no composition, nc 1), else 0.
int isLiquidBaseModelValid(const char* name);

// The mixture computation (ideal mixing on a mass basis).
void LM_copyXiVector(const double* xi, int nc, LiquidBasePropertyCache* object, LiquidModel* model);
void LM_computeSpecificEnthalpyResiduum_T(LiquidBasePropertyCache* object, double* h, double* dhdT, double T);
void LM_computeState_Txi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double T);
void LM_computeState_hxi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double h);
void LM_computeTransportProperties(LiquidBasePropertyCache* object, LiquidModel* model);
