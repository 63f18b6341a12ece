// Bubble-point curve of a refrigerant with dissolved oil (Thome's method): a
// published refrigerant-oil correlation T = A(w) / (ln p - B(w)), fitted for
// one reference refrigerant (R22 in a naphthenic oil), transferred onto the
// actual refrigerant's saturation line ln p = bRef + aRef / T, and a
// reduction factor that fades the oil's influence out towards the top of the
// refrigerant's saturation table. Pure arithmetic: no state, no allocation.
#pragma once

namespace Vedur {

// The reference refrigerant's saturation line T = A / (ln p - B), p in Pa,
// and its critical pressure.
constexpr double kOilReferenceLineA = -2394.5;               // K
constexpr double kOilReferenceLineB = 21.889110557964273;    // 8.0736 + ln 1e6
constexpr double kOilReferenceCriticalPressure = 4990000.0;  // Pa

// A(w) and B(w) of the reference correlation with the factor arrays fA, fB
// (5 entries each; entry 0 scales the pure refrigerant's coefficient).
double oilCurveA(double w, const double* fA);
double oilCurveB(double w, const double* fB);

// Transfer of the evaluated coefficients: method 0 scales the reference
// coefficients by the ratio of the two refrigerants' lines, 1 shifts them by
// the difference, 2 multiplies the refrigerant's own saturation temperature
// by the ratio bubble / saturation temperature of the reference system at the
// same pressure, 3 takes that ratio at the same reduced pressure (pCrit the
// refrigerant's critical pressure). NaN for another method.
double oilSatTemperature(int method, double p, double aRef, double bRef, double aMix, double bMix, double aR,
                         double bR, double pCrit);
// Bubble temperature of the liquid left when the vapour fraction q of a
// mixture of oil fraction xi has evaporated: w = r xi / (1 - xiLiqMax q).
double oilSatTemperature_pq(int method, double p, double xi, double r, double xiLiqMax, double q, double aRef,
                            double bRef, double pCrit, const double* fA, const double* fB);
// dT/dp of oilSatTemperature at fixed coefficients.
double oilSatdTemperaturedp(int method, double p, double aRef, double bRef, double aMix, double bMix, double aR,
                            double bR, double pCrit);
// Reduction factor in [0, 1]: 1 up to 10 % of the way from pMin to 1 bar
// below pMax, falling to 0 at 1 bar below pMax along the shape of `type`
// (0 sine of the linear ratio, 1 sine of the logarithmic ratio, 2 sine of its
// square, which rises again above that pressure, 3 sine of a rational
// blend, 4 a rational blend without sine).
double satCurveReductionFunction(int type, double pMax, double pMin, double p);

}  // namespace Vedur
