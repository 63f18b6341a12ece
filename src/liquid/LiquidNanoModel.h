// Nanofluids: a base liquid (one or more pure liquids, built as a liquid model
// of its own and owned by the nanofluid) with suspended solid particles at a
// fixed mass fraction c. The medium name joins the particle component
// VEDUR.NANO(options) with the base liquids, for example
// "VEDUR.NANO(TYPE=AL2O3,D=3970,CP=765,LAMBDA=40,C=5)|VEDUR.WATER".
//
// From the base liquid's state at T (rho_f, cp_f, h_f, s_f):
//   phi  = c rho_f / ((1 - c) rho_p + c rho_f)     particle volume fraction
//   d    = (1 - phi) rho_f + phi rho_p
//   cp   = c cp_p + (1 - c) cp_f
//   h    = (1 - c) h_f + c cp_p (T - 273.15)
//   s    = (1 - c) s_f + c cp_p ln(T / 273.15)
//   beta from the mixture densities at T -/+ 0.01 K with phi held
// Viscosity and conductivity by one selectable method each (etaFcns,
// lambdaFcns).
#pragma once

#include "liquid/LiquidModel.h"

struct LiquidNanoModel;
struct LiquidNanoPropertyCache;

// A viscosity or conductivity method: the value for the object's last state.
using LiquidNanoMethod = double (*)(LiquidNanoPropertyCache* object, LiquidNanoModel* model);

struct LiquidNanoMethodEntry {
    const char* name;  // option value
    LiquidNanoMethod function;
};

// {EINSTEIN, WANG, VAJJHA} and {LINEAR, HAMILTON-CROSSER, KOO-KLEINSTREUER}.
extern const LiquidNanoMethodEntry etaFcns[3];
extern const LiquidNanoMethodEntry lambdaFcns[3];

struct LiquidNanoModel : LiquidModel {
    char* particleType;    // own copy, "GENERIC" unless TYPE= is given
    double rho_p;          // particle density, kg/m3
    double cp_p;           // particle heat capacity, J/(kg K)
    double lambda_p;       // particle conductivity, W/(m K)
    double concentration;  // particle mass fraction c
    double cpLnT0;         // cp_p ln 273.15
    LiquidNanoMethod etaFcn;
    LiquidNanoMethod lambdaFcn;
    // Composition and fixed flag with which objects of the base model
    // (components) are created.
    double* baseXi;  // own, or null
    int baseFixed;
};

struct LiquidNanoPropertyCache : LiquidBasePropertyCache {
    LiquidBasePropertyCache* baseObject;  // object of the base model, owned
    double phi;                           // particle volume fraction of the last state
};

// Model-table entry points (declared in MediumServices.h):
// LN_isValidNanoMixture and LiquidNanoModel_Constructor.

LiquidBasePropertyCache* LiquidNanoPropertyCache_Constructor(const CallbackFunctions* callbacks, int mediumPointerID,
                                                             const double* xi, int fixedMixingRatio,
                                                             LiquidModel* model);
void LiquidNanoPropertyCache_Destructor(LiquidBasePropertyCache* object);
void LiquidNanoModel_Destructor(LiquidModel* model);

void LN_computeSpecificEnthalpyResiduum_T(LiquidBasePropertyCache* object, double* h, double* dhdT, double T);
void LN_computeState_Txi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double T);
void LN_computeState_hxi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double h);
void LN_computeTransportProperties(LiquidBasePropertyCache* object, LiquidModel* model);

double LN_calcEta_Einstein(LiquidNanoPropertyCache* object, LiquidNanoModel* model);
double LN_calcEta_Wang(LiquidNanoPropertyCache* object, LiquidNanoModel* model);
double LN_calcEta_Vajjha(LiquidNanoPropertyCache* object, LiquidNanoModel* model);
double LN_calcLambda_Linear(LiquidNanoPropertyCache* object, LiquidNanoModel* model);
double LN_calcLambda_HamiltonCrosser(LiquidNanoPropertyCache* object, LiquidNanoModel* model);
double LN_calcLambda_KooKleinstreuer(LiquidNanoPropertyCache* object, LiquidNanoModel* model);
