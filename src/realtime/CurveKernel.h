// Numerical kernel of the real-time data sets: isobar stencil search,
// four-point interpolation, evaluation of the per-isobar curves with
// interpolation in pressure, and the choice of the enthalpy region.
//
// Curve functions receive pointers to element j (the stencil start) of the
// pressure array and of a curve table and the row stride n_p; coefficient k
// of stencil member m is read at k*n_p + m. The two-isobar forms use members
// 1 and 2, the four-point forms all four.
#pragma once

#include <cmath>

#include "realtime/RTRefrigerant.h"

namespace Vedur {

// Split index of the searches that keep no side of a critical row.
constexpr int RT_NO_SPLIT = 99999;

// Start index j of the four-value stencil around x in the ascending values
// [0, n); the incoming *start is kept when its middle interval holds x. With
// split index a, the stencil stays on one side of a (it ends at a or starts
// at a + 1).
void SearchIndex_withCache(const double* values, int n, int a, int* start, double x);
int SearchIndex(const double* values, int n, double x);

// Value at x of the cubic through (xs[i], ys[i]), i = 0..3.
double Neville3(const double* xs, const double* ys, double x);

// The same for several ordinate columns over one set of abscissae: the
// differences of Neville's scheme are taken once, each column costs only its
// own steps (the values are those of Neville3, bit for bit).
class Neville3At {
public:
    Neville3At(const double* xs, double x) {
        int step = 0;
        for (int level = 1; level < 4; ++level)
            for (int i = 0; i + level < 4; ++i, ++step) {
                const int k = i + level;
                toUpper_[step] = x - xs[k];
                toLower_[step] = xs[i] - x;
                span_[step] = xs[i] - xs[k];
            }
    }
    double operator()(const double* ys) const {
        double P[4] = {ys[0], ys[1], ys[2], ys[3]};
        int step = 0;
        for (int level = 1; level < 4; ++level)
            for (int i = 0; i + level < 4; ++i, ++step)
                P[i] = (toUpper_[step] * P[i] + toLower_[step] * P[i + 1]) / span_[step];
        return P[0];
    }

private:
    double toUpper_[6], toLower_[6], span_[6];
};

// Arctan-polynomial curves, linear in p between isobars j+1 and j+2.
void arctanPoly3LinearPressureInterpolation(double* y, double* dydh, const double* pressures,
                                            const double* table, int np, double p, double h);
void arctanPoly3LinearPressureInterpolation_v(double* y, const double* pressures, const double* table,
                                              int np, double p, double h);
// With dy/dp, the chord between the two isobars (the same doubles as the
// function above at either isobar give).
void arctanPoly3LinearPressureInterpolation_dp(double* y, double* dydh, double* dydp, const double* pressures,
                                               const double* table, int np, double p, double h);
// As above with 1/y linear in p.
void arctanPoly3InverseLinearPressureInterpolation(double* y, double* dydh, const double* pressures,
                                                   const double* table, int np, double p, double h);
void arctanPoly3InverseLinearPressureDensityInterpolation(double* y, double* dydh, double* dydp,
                                                          const double* pressures, const double* table,
                                                          int np, double p, double h);
// As above with the density a cubic Hermite in p between isobars j+1 and j+2
// (slopes at the isobars from the neighbouring chords, rising wherever the
// chords are positive), and beyond them (the end bands) the tangent at the
// nearer of the two.
void arctanPoly3DensityHermitePressureInterpolation(double* y, double* dydh, double* dydp, const double* pressures,
                                                    const double* table, int np, double p, double h);
// The value a cubic Hermite in p between isobars j+1 and j+2 whose slopes at
// the isobars keep its shape (a monotone stretch stays monotone, an extremum
// at an isobar stays there); beyond them (the end bands) the chord. The
// slope at j+1 moves towards the interval's chord by the share chordBelow
// (0 to 1); with chordAbove the slope at j+2 is the chord.
void arctanPoly3HermitePressureInterpolation_v(double* y, const double* pressures, const double* table, int np,
                                               double p, double h, double chordBelow, bool chordAbove);

// 1/kappa of a record's set at (p, h) in the region of the given code with
// stencil start j: the cubic above, whose slopes in the liquid give way to
// the chord next to the critical isobar and beyond the bubble line of the
// isobar below the interval.
double inverseCompressibility(const RTRefrigerant* r, int regionCode, int j, double p, double h);

// The isobar interval of p among n isobars: i with pressures[i] <= p <
// pressures[i + 1], 0 below the lowest isobar, n - 2 from the second-highest
// isobar up. hint is tried first.
int isobarInterval(const double* pressures, int n, int hint, double p);

// True where the combined function of a record's set gives the density
// surface's (drho/dp)_h at a one-phase state at p (stencil start j) instead
// of the identity beta (1 - beta T) / cp + kappa / v on the set's curves:
// in the isobar intervals that the set flags. Next to the pseudo-critical
// line the two terms of the identity nearly cancel, so that small errors of
// kappa and beta there become large errors of (drho/dp)_h.
bool surfaceDrhodpAt(const RTRefrigerant* r, int j, double p);

// Arctan-polynomial curves whose coefficients are interpolated at p by the
// cubic through the four stencil isobars.
void arctanPoly3(double* y, double* dydh, const double* pressures, const double* table, int np, double p,
                 double h);
void arctanPoly3_v(double* y, const double* pressures, const double* table, int np, double p, double h);
void arctanPoly3_d(double* dydh, const double* pressures, const double* table, int np, double p, double h);
// Stores the four-point coefficients at p in entry->coefficients, unless the
// entry already holds them for p (keyP == p, p > 0, region > 0).
void arctanPoly3_coeff(const double* pressures, const double* table, int np, CurveEntry* entry, double p);
void arctanPoly3_calc(double* y, double* dydh, const CurveEntry* entry, double h);
void arctanPoly3_calc_der(double* dydh, const CurveEntry* entry, double h);

// Transport polynomials in the curve argument x (6 resp. 10 coefficients),
// linear in p between isobars j+1 and j+2.
void polyNu(double* y, const double* pressures, const double* table, int np, double p, double x);
void valuederivative_polyNu(double* y, double* dydx, const double* pressures, const double* table, int np,
                            double p, double x);
void polyLambda(double* y, const double* pressures, const double* table, int np, double p, double x);
void valuederivative_polyLambda(double* y, double* dydx, const double* pressures, const double* table,
                                int np, double p, double x);

// Enthalpy region of a state.
struct RTRegion {
    int code;         // RTRegionCode
    double boundary;  // b: saturation enthalpy of the side, or the supercritical split
    double first;     // hR1 (vapour side) or hL1 (liquid side)
    double second;    // hR2 or hL2 (transport families only, else NaN)
    double x;         // curve argument of the transport families (at the second
                      // boundary in the zones beyond it)
};

// Enthalpy of the supercritical split line at p (above p_c): the boundary
// between the liquid and the vapour curves.
inline double supercriticalSplit(const GeneralData& general, double p_c, double h_c, double p) {
    return h_c + (p - p_c) * general.splitSlope;
}

// Enthalpy just beyond the saturation line at enthalpy `line` on one side
// (liquid: below it, vapour: above it), where a set gives that side's
// one-phase curves instead of the saturation state of the line itself.
inline double beyondSaturationLine(double line, bool liquid) {
    return line + (liquid ? -1 : 1) * (1e-9 * std::fabs(line) + 1e-6);
}

// Region of (p, h) given the saturation enthalpies at p and the critical
// point; transport selects the families with a second boundary per side.
RTRegion selectRegion(const GeneralData& general, double p_c, double h_c, double h_l, double h_v, double p,
                      double h, bool transport);
// Region of h on one side (vapour or liquid) whose splits start at base b
// (the side's saturation enthalpy, or the supercritical split).
RTRegion selectRegionOnSide(const GeneralData& general, bool vapour, double b, double h, bool transport);

// Table slot (R1, R2, L1, L2) of a region code.
inline int regionSlot(int code) {
    switch (code) {
    case RT_REGION_R1: return RT_SLOT_R1;
    case RT_REGION_R2:
    case RT_REGION_ABOVE_R2: return RT_SLOT_R2;
    case RT_REGION_L1: return RT_SLOT_L1;
    default: return RT_SLOT_L2;
    }
}

}  // namespace Vedur
