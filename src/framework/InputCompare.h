// Cache-hit tests of the property records and the gas and liquid objects.
// Inputs are compared for exact IEEE equality without tolerance: +0 equals
// -0, and a NaN never equals anything, so a NaN input never hits a cache.
// These run on every property call: inline, no allocation.
#pragma once

#include "framework/Export.h"

inline bool Gb_inputIsEqual(double a, double b) { return a == b; }

inline bool Gb_inputsAreEqual_ab(double a, double aCached, double b, double bCached) {
    return a == aCached && b == bCached;
}

inline bool Gb_inputsAreEqual_abc(double a, double aCached, double b, double bCached, double c, double cCached) {
    return a == aCached && b == bCached && c == cCached;
}

// Compares the first nc-1 mass fractions (nc < 2: equal by definition). A
// null given vector means "composition unchanged" (fixed-composition media
// may pass none); a null cached vector against a given one never matches.
inline bool Gb_inputsAreEqual_xi(const double* given, const double* cached, int nc) {
    if (nc < 2 || !given) return true;
    if (!cached) return false;
    for (int i = 0; i < nc - 1; ++i)
        if (!(given[i] == cached[i])) return false;
    return true;
}

inline bool Gb_inputsAreEqual_axi(const double* given, const double* cached, int nc, double a, double aCached) {
    return a == aCached && Gb_inputsAreEqual_xi(given, cached, nc);
}

inline bool Gb_inputsAreEqual_abxi(const double* given, const double* cached, int nc, double a, double aCached,
                                   double b, double bCached) {
    return a == aCached && b == bCached && Gb_inputsAreEqual_xi(given, cached, nc);
}

// Dry-gas composition against a cached composition with a condensing
// component: the cached fractions other than the condensing one, divided by
// 1 - x (x the cached condensing fraction), must equal the nc-2 given
// dry-gas fractions. No hit when x is not below 1 (or NaN) or the condensing
// index lies outside 0..nc-1.
inline bool Gb_inputsAreEqual_xidg(const double* givenDryGas, const double* cachedXi, int nc, int condensingIndex) {
    if (!cachedXi || condensingIndex < 0 || condensingIndex >= nc) return false;
    const double x = cachedXi[condensingIndex];
    if (!(x < 1)) return false;
    if (!givenDryGas) return true;
    const double dryShare = 1 - x;
    int k = 0;
    for (int i = 0; i < nc - 1 && k < nc - 2; ++i) {
        if (i == condensingIndex) continue;
        if (!(cachedXi[i] / dryShare == givenDryGas[k])) return false;
        ++k;
    }
    return true;
}

// 1 when x is NaN, plus or minus infinity, or zero (x/x is not a number for
// these); callers use it to reject inputs, so an input of 0.0 is invalid.
VEDUR_EXPORT int Vedur_isInvalid(double x);

inline double Gb_linearInterpolation(double w, double a, double b) { return w * b + (1 - w) * a; }
