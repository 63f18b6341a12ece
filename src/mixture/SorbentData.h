// The solid sorbents of the adsorption model: names, display names, the
// range of the adsorption potential over which each characteristic curve is
// used, and the curves W(A) themselves (adsorbed water volume per kg of dry
// sorbent over the adsorption potential). Also two plain water correlations
// (vapour pressure, liquid density and expansion) offered beside the model.
#pragma once

namespace Vedur {

constexpr int kNumberOfSorbents = 18;

// Medium names (the text after "VEDUR." in a medium name), display names and
// the smallest and largest adsorption potential (J/kg) of each sorbent; the
// index into these tables is the sorbent index.
extern const char* const sorbentNames[kNumberOfSorbents];
extern const char* const cleanSorbentNames[kNumberOfSorbents];
extern const double sorbent_Amin[kNumberOfSorbents];
extern const double sorbent_Amax[kNumberOfSorbents];

// Molar mass of every sorbent as the model uses it, kg/mol.
constexpr double kSorbentMolarMass = 0.06008;

// Index of a sorbent medium name (exact, upper case); -1 when unknown.
int sorbentIndex(const char* name);

// Characteristic curve of sorbent `index` at the adsorption potential A
// (J/kg): W in m3/kg and its slope dW/dA in (m3/kg)/(J/kg). Both -1 for an
// index outside the table. Below the curves' own floors (A <= 0 for the
// square-root and logarithmic forms) W stays at its floor value and the
// slope is 0.
void sorbentCharacteristicCurve(int index, double A, double* W, double* dWdA);

// Whether the curve of sorbent `index` may be used at the potential A
// (J/kg): within the sorbent's range, or beyond it (A not below 0) where the
// curve stays a positive number that does not rise with A all the way from
// the range end to A (an extrapolation that keeps the loading physical).
bool sorbentCurveHolds(int index, double A);

// Vapour pressure of water (Pa) at T (K), after Grigull.
double p_S_Grigull(double T);
// Density (kg/m3) and isobaric expansion coefficient (1/K) of liquid water at
// T (K), after Grigull; returns the expansion coefficient. Either output may
// be null.
double rhobeta_liq_Grigull(double T, double* rho, double* beta);

}  // namespace Vedur
