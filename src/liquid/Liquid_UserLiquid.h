// Pure liquids defined by the user in a file: library word RERUDEDER.
//
// RERUDEDER.<name> reads "Liquid_<name>.json", else "Liquid_<name>.cfg", from
// the data directory. The entry is found by listing the directory and
// comparing without regard to case (the name parser upper-cases the medium);
// a name with '/', '\' or ".." matches nothing. RERUDEDER.PATH(FILENAME="...")
// reads the JSON file named in the option instead.
//
// Two modes:
// - Table mode: points of density, heat capacity, dynamic (or kinematic)
//   viscosity and conductivity over temperature, interpolated by natural
//   cubic splines. h and s are the exact antiderivatives of the cp spline and
//   of cp/T, chained across the heat-capacity nodes and zero at T_reference.
// - Polynomial mode (JSON only): P(T) = sum c_i (T - T_base)^i for every
//   property; viscosity optionally exp(P).
//
// Files are refused, with a message naming the key and the rule and without
// a record, when a member has the wrong type, a table has fewer than 2 or more
// than 10000 points, temperatures are not positive, finite and strictly
// ascending, a property value or a unit factor is not positive and finite, or
// a polynomial density or heat capacity is not positive and finite across
// [T_min, T_max]. Files above 16 MiB are not read.
#pragma once

#include "substances/PureLiquidCalculation.h"

// Largest number of points of a table or coefficients of a polynomial.
constexpr int USER_LIQUID_MAX_POINTS = 10000;

// The pure-liquid record followed by the user liquid's data. Every array is
// owned by the record (new[]), null when not used.
struct PureLiquidCalculation_USERLIQUID {
    PureLiquidCalculation base;
    int nRho;  // points or coefficients
    double *rhoT, *rho, *rhoSpline;
    int nCp;
    double *cpT, *cp, *cpSpline;
    // Integration constants: one per heat-capacity interval (table mode) or a
    // single one (polynomial mode).
    double *hConstant, *sConstant;
    int nEta;
    double *etaT, *eta, *etaSpline;
    int nLambda;
    double *lambdaT, *lambda, *lambdaSpline;
    double T_reference;  // K, h = s = 0 here
    double T_base;       // K, base temperature of the polynomials
    int polynomialMode;
    double T_minPoly, T_maxPoly;  // K
    int viscosityEquation;        // 1: viscosity = exp(polynomial)
    // Polynomial mode: the heat-capacity coefficients rewritten in powers of
    // T and prepared for the entropy integral (b_0, b_i / i).
    double* sCoefficients;
};

// Reads the liquid's file (see above); null after a message when there is
// no usable file. The record is released with its destructor slot.
PureLiquidCalculation_USERLIQUID* UserLiquid_Constructor(const char* medium, const char* options,
                                                         const CallbackFunctions* callbacks);

// Loaders: fill the record's arrays from a file; false after a message when
// the file is refused. The record must be fresh (all arrays null).
bool UserLiquid_loadJSON(const char* path, PureLiquidCalculation_USERLIQUID* record);
bool UserLiquid_loadCFG(const char* path, PureLiquidCalculation_USERLIQUID* record);

// Frees every array and the record.
void UserLiquid_Destructor(PureLiquidCalculation* liquid);

// Antiderivative at x of the cubic spline (xa, ya, y2a) on interval k =
// [xa[k], xa[k+1]], plus c[k]; the second form integrates the spline divided
// by x (x > 0).
void NR_splint_h_index(const double* xa, const double* ya, const double* y2a, const double* c, int k, double* out,
                       double x);
void NR_splint_s_index(const double* xa, const double* ya, const double* y2a, const double* c, int k, double* out,
                       double x);
