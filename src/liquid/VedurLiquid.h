// Liquids whose properties are temperature polynomials stored in the two
// compiled-in tables LD (library word VEDUR) and IIRSWF_pureCoeffs (IIR_SWF).
// Both tables share one row layout; VedurLiquid_Constructor turns a row into
// a PureLiquidCalculation whose slots are fixed-size evaluation kernels chosen
// once from the row's coefficient counts and viscosity form.
//
// With P_c(T) = sum over i < N of c_i (T - T0)^i:
//   rho = P_r, cp = P_a, lambda = P_l,
//   h = hOffset + integral of cp, s = sOffset + integral of cp/T,
//   viscosity form 1:  P_v^(v_Neta)
//              3:      exp(P_v)
//              other:  exp(sum over i < N of v_i (T - T0)^-i),
// times rho when the row gives kinematic viscosity.
#pragma once

#include "liquid/LiquidInfoStruct.h"
#include "substances/PureLiquidCalculation.h"

// Capacity of the coefficient arrays of a row.
constexpr int VEDUR_LIQUID_MAX_COEFFICIENTS = 6;

struct VedurLiquidRow {
    const char* name;         // medium name after the library word, upper case
    const char* code;         // short code ("" in LD)
    const char* description;  // product and supplier
    const char* reference;    // source of the data and of the fit
    int hasData;              // 0: only name, ranges, counts and form are known
    double T_min, T_max;      // validity range, K
    double T_data_min, T_data_max;  // range of the underlying data, K; -1 when not given
    double T0;                      // base temperature of every polynomial, K
    double cpCoefficients[VEDUR_LIQUID_MAX_COEFFICIENTS];
    double rhoCoefficients[VEDUR_LIQUID_MAX_COEFFICIENTS];
    double sOffset;
    double hOffset;
    // v_0 .. v_(Neta-1); the power form's exponent follows as v_Neta.
    double etaCoefficients[VEDUR_LIQUID_MAX_COEFFICIENTS + 1];
    double lambdaCoefficients[VEDUR_LIQUID_MAX_COEFFICIENTS];
    int viscosityModel;  // 1 power, 3 exponential polynomial, else exponential inverse polynomial
    int Ncp, Nrho, Neta, Nlambda;
    int dynamicViscosity;  // 0: the viscosity correlation gives kinematic viscosity
};

// The built-in liquid table and the pure IIR secondary fluids (generated).
extern const VedurLiquidRow LD[];
extern const int VedurLiquid_NumberOfMediums;
extern const VedurLiquidRow IIRSWF_pureCoeffs[];
extern const int IIRSWF_NumberOfPureLiquids;

// A record for one row (the caller guarantees a valid index; owned by the
// caller, released with PureLiquidCalculation_Release). No reference state is
// applied.
PureLiquidCalculation* VedurLiquid_Constructor(const VedurLiquidRow* table, int index);

// Information record of a liquid of these tables.
void VedurLiquid_getInfoStruct(LiquidInfoStruct* info, const PureLiquidCalculation* liquid);
