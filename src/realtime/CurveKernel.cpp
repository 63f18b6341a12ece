#include "realtime/CurveKernel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vedur {

namespace {

// Bisection and side rule shared by both searches: lo in [1, n), values[n]
// never read.
int bisectStencil(const double* values, int n, int a, double x) {
    int lo = 1, hi = n;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (!(x - values[mid] >= 0)) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    if (lo == a - 2 || lo == a - 1) return a - 3;
    if (lo == a || lo == a + 1) return a + 1;
    int j = hi - 2;
    if (j < 0) j = 0;
    if (j >= n - 3) j = n - 4;
    return j;
}

// The seven arctan coefficients of stencil member m.
struct ArctanCurve {
    double x0, c0, a, b, c, d, f;
};

ArctanCurve member(const double* table, int np, int m) {
    return {table[m], table[np + m], table[2 * np + m], table[3 * np + m],
            table[4 * np + m], table[5 * np + m], table[6 * np + m]};
}

// Value and slope of a curve at its argument x = h - x0, given fx = f x and
// arctan(fx).
double curveValue(const ArctanCurve& k, double x, double arctan) {
    return k.c0 + x * (k.a + x * (k.b + x * k.c)) + k.d * arctan;
}

double curveSlope(const ArctanCurve& k, double x, double fx) {
    return k.a + x * (2 * k.b + 3 * k.c * x) + k.d * k.f / (1 + fx * fx);
}

double curveValue(const ArctanCurve& k, double h) {
    const double x = h - k.x0;
    return curveValue(k, x, std::atan(k.f * x));
}

double curveSlope(const ArctanCurve& k, double h) {
    const double x = h - k.x0;
    return curveSlope(k, x, k.f * x);
}

// Arguments at h of N stencil members from member first on, and the
// arctangents of the scaled arguments. The arctangents are taken in a loop
// of their own before any other value, so that nothing has to be kept
// across the calls.
template <int N>
struct MemberArguments {
    double x[N], fx[N], arctan[N];
    MemberArguments(const double* table, int np, int first, double h) {
        for (int m = 0; m < N; ++m) {
            x[m] = h - table[first + m];
            fx[m] = table[6 * np + first + m] * x[m];
        }
        for (int m = 0; m < N; ++m) arctan[m] = std::atan(fx[m]);
    }
};

// Weights of isobars j+1 and j+2 at p (extrapolating outside them).
struct Weights {
    double w1, w2;
};

Weights linearWeights(const double* pressures, double p) {
    const double P1 = pressures[1], P2 = pressures[2];
    return {(P2 - p) / (P2 - P1), (p - P1) / (P2 - P1)};
}

// Every coefficient interpolated at p by the cubic through the four isobars.
ArctanCurve fourPointCurve(const double* pressures, const double* table, int np, double p) {
    const Neville3At cubic(pressures, p);
    double c[RT_ARCTAN_COEFFICIENTS];
    for (int k = 0; k < RT_ARCTAN_COEFFICIENTS; ++k) c[k] = cubic(table + k * np);
    return {c[0], c[1], c[2], c[3], c[4], c[5], c[6]};
}

ArctanCurve entryCurve(const CurveEntry* entry) {
    const double* c = entry->coefficients;
    return {c[0], c[1], c[2], c[3], c[4], c[5], c[6]};
}

template <int N>
void polynomialMember(const double* table, int np, int m, double x, double* y, double* dydx) {
    double value = table[(N - 1) * np + m];
    double slope = 0;
    for (int k = N - 2; k >= 0; --k) {
        slope = slope * x + value;
        value = value * x + table[k * np + m];
    }
    *y = value;
    if (dydx) *dydx = slope;
}

template <int N>
void polynomialInPressure(double* y, double* dydx, const double* pressures, const double* table, int np,
                          double p, double x) {
    const Weights w = linearWeights(pressures, p);
    double y1, y2, d1 = 0, d2 = 0;
    polynomialMember<N>(table, np, 1, x, &y1, dydx ? &d1 : nullptr);
    polynomialMember<N>(table, np, 2, x, &y2, dydx ? &d2 : nullptr);
    *y = w.w1 * y1 + w.w2 * y2;
    if (dydx) *dydx = w.w1 * d1 + w.w2 * d2;
}

}  // namespace

void SearchIndex_withCache(const double* values, int n, int a, int* start, double x) {
    int s = *start;
    // Only indices that a search can produce are trusted; any other start
    // would make the quick test below read past the array.
    if (s < 1 || s > n - 4) s = 1;
    // (Half open, as the bisection: a value on a knot has one stencil,
    // whichever the last search left.)
    if (values[s + 1] <= x && x < values[s + 2]) {
        *start = s;
        return;
    }
    *start = bisectStencil(values, n, a, x);
}

int SearchIndex(const double* values, int n, double x) {
    if (values[2] <= x && x < values[3]) return 1;
    return bisectStencil(values, n, RT_NO_SPLIT, x);
}

double Neville3(const double* xs, const double* ys, double x) { return Neville3At(xs, x)(ys); }

void arctanPoly3LinearPressureInterpolation(double* y, double* dydh, const double* pressures,
                                            const double* table, int np, double p, double h) {
    const MemberArguments<2> a(table, np, 1, h);
    const Weights w = linearWeights(pressures, p);
    const ArctanCurve k1 = member(table, np, 1), k2 = member(table, np, 2);
    *y = w.w1 * curveValue(k1, a.x[0], a.arctan[0]) + w.w2 * curveValue(k2, a.x[1], a.arctan[1]);
    *dydh = w.w1 * curveSlope(k1, a.x[0], a.fx[0]) + w.w2 * curveSlope(k2, a.x[1], a.fx[1]);
}

void arctanPoly3LinearPressureInterpolation_v(double* y, const double* pressures, const double* table,
                                              int np, double p, double h) {
    const MemberArguments<2> a(table, np, 1, h);
    const Weights w = linearWeights(pressures, p);
    *y = w.w1 * curveValue(member(table, np, 1), a.x[0], a.arctan[0]) +
         w.w2 * curveValue(member(table, np, 2), a.x[1], a.arctan[1]);
}

void arctanPoly3LinearPressureInterpolation_dp(double* y, double* dydh, double* dydp, const double* pressures,
                                               const double* table, int np, double p, double h) {
    const MemberArguments<2> a(table, np, 1, h);
    const Weights w = linearWeights(pressures, p);
    const ArctanCurve k1 = member(table, np, 1), k2 = member(table, np, 2);
    const double y1 = curveValue(k1, a.x[0], a.arctan[0]), y2 = curveValue(k2, a.x[1], a.arctan[1]);
    *y = w.w1 * y1 + w.w2 * y2;
    *dydh = w.w1 * curveSlope(k1, a.x[0], a.fx[0]) + w.w2 * curveSlope(k2, a.x[1], a.fx[1]);
    *dydp = (y2 - y1) / (pressures[2] - pressures[1]);
}

void arctanPoly3InverseLinearPressureInterpolation(double* y, double* dydh, const double* pressures,
                                                   const double* table, int np, double p, double h) {
    const Weights w = linearWeights(pressures, p);
    const ArctanCurve k1 = member(table, np, 1), k2 = member(table, np, 2);
    const double y1 = curveValue(k1, h), y2 = curveValue(k2, h);
    const double s1 = curveSlope(k1, h), s2 = curveSlope(k2, h);
    *y = 1 / (w.w1 / y1 + w.w2 / y2);
    const double den = w.w1 * y2 + w.w2 * y1;
    *dydh = (w.w1 * s1 * y2 * y2 + w.w2 * s2 * y1 * y1) / (den * den);
}

void arctanPoly3InverseLinearPressureDensityInterpolation(double* y, double* dydh, double* dydp,
                                                          const double* pressures, const double* table,
                                                          int np, double p, double h) {
    arctanPoly3InverseLinearPressureInterpolation(y, dydh, pressures, table, np, p, h);
    const double y1 = curveValue(member(table, np, 1), h), y2 = curveValue(member(table, np, 2), h);
    *dydp = -(*y) * (*y) * (1 / y2 - 1 / y1) / (pressures[2] - pressures[1]);
}

namespace {

// Slope of the density in p at the middle of three isobars from the chords
// on either side (left over hl, right over hr) and its h-derivative from
// theirs: the weighted harmonic mean of the two chords. It lies between zero
// and 3 (hl + hr) / (2 hl + hr) times the right chord (and likewise the
// left), at most 2.75 times where the other interval is at least a tenth as
// long, so that the cubic between two isobars rises wherever its chord does.
// Where a neighbouring chord is not positive the middle isobar takes the
// chord of the interval (center): the cubic falls back towards the straight
// line.
void isobarSlope(double left, double dleft, double right, double dright, double hl, double hr, double center,
                 double dcenter, double* m, double* dm) {
    if (!(left > 0 && right > 0)) {
        *m = center;
        *dm = dcenter;
        return;
    }
    const double w1 = 2 * hr + hl, w2 = hr + 2 * hl;
    const double den = w1 * right + w2 * left, q = (w1 + w2) / den;
    *m = q * left * right;
    *dm = q * (w1 * right * right * dleft + w2 * left * left * dright) / den;
}

// Slope at an end of an interval with chord c from the parabola through it
// and the neighbouring interval on the other side (chord other):
// c + weight (other - c), kept at most 2.75 c like the harmonic mean; where
// it is not positive, the chord itself.
void endSlope(double c, double dc, double other, double dother, double weight, double* m, double* dm) {
    *m = c + weight * (other - c);
    *dm = dc + weight * (dother - dc);
    if (!(*m > 0)) {
        *m = c;
        *dm = dc;
    } else if (*m > 2.75 * c) {
        *m = 2.75 * c;
        *dm = 2.75 * dc;
    }
}

}  // namespace

void arctanPoly3DensityHermitePressureInterpolation(double* y, double* dydh, double* dydp, const double* pressures,
                                                    const double* table, int np, double p, double h) {
    // Densities of the four stencil isobars at h and their h-derivatives.
    const MemberArguments<4> a(table, np, 0, h);
    double rho[4], drho[4];
    for (int m = 0; m < 4; ++m) {
        const ArctanCurve k = member(table, np, m);
        rho[m] = 1 / curveValue(k, a.x[m], a.arctan[m]);
        drho[m] = -curveSlope(k, a.x[m], a.fx[m]) * rho[m] * rho[m];
    }
    const double h0 = pressures[1] - pressures[0], h1 = pressures[2] - pressures[1],
                 h2 = pressures[3] - pressures[2];
    const double c0 = (rho[1] - rho[0]) / h0, c1 = (rho[2] - rho[1]) / h1, c2 = (rho[3] - rho[2]) / h2;
    const double dc0 = (drho[1] - drho[0]) / h0, dc1 = (drho[2] - drho[1]) / h1, dc2 = (drho[3] - drho[2]) / h2;
    double m1, dm1, m2, dm2;
    // A neighbouring interval shorter than a tenth of this one (the band
    // below the highest isobar) carries the curves' noise over a short step:
    // the slope at its end comes from the parabola through this interval and
    // the one on the other side instead.
    if (h0 < 0.1 * h1)
        endSlope(c1, dc1, c2, dc2, -h1 / (h1 + h2), &m1, &dm1);
    else
        isobarSlope(c0, dc0, c1, dc1, h0, h1, c1, dc1, &m1, &dm1);
    if (h2 < 0.1 * h1)
        endSlope(c1, dc1, c0, dc0, -h1 / (h0 + h1), &m2, &dm2);
    else
        isobarSlope(c1, dc1, c2, dc2, h1, h2, c1, dc1, &m2, &dm2);
    double r, drdh, drdp;
    if (p < pressures[1] || p > pressures[2]) {
        // Beyond the stencil's interval (only in the end bands): the tangent
        // at the nearer isobar.
        const bool below = p < pressures[1];
        const double dp = p - pressures[below ? 1 : 2];
        r = (below ? rho[1] : rho[2]) + (below ? m1 : m2) * dp;
        drdh = (below ? drho[1] : drho[2]) + (below ? dm1 : dm2) * dp;
        drdp = below ? m1 : m2;
    } else {
        const double t = (p - pressures[1]) / h1, s = 1 - t;
        const double a00 = s * s * (1 + 2 * t), a01 = t * t * (3 - 2 * t);
        const double a10 = t * s * s * h1, a11 = -t * t * s * h1;
        r = a00 * rho[1] + a01 * rho[2] + a10 * m1 + a11 * m2;
        drdh = a00 * drho[1] + a01 * drho[2] + a10 * dm1 + a11 * dm2;
        drdp = 6 * t * s * c1 + s * (1 - 3 * t) * m1 + t * (3 * t - 2) * m2;
    }
    const double v = 1 / r;
    *y = v;
    *dydh = -drdh * v * v;
    *dydp = -drdp * v * v;
}

namespace {

// Slope at the middle of three isobars for a value that may rise or fall
// with p: the weighted harmonic mean of the chords where both have one sign,
// else zero (the middle isobar's value is an extremum and stays one).
double shapeSlope(double left, double right, double hl, double hr) {
    if (!(left * right > 0)) return 0;
    const double w1 = 2 * hr + hl, w2 = hr + 2 * hl;
    return (w1 + w2) * left * right / (w1 * right + w2 * left);
}

}  // namespace

void arctanPoly3HermitePressureInterpolation_v(double* y, const double* pressures, const double* table, int np,
                                               double p, double h, double chordBelow, bool chordAbove) {
    const MemberArguments<4> a(table, np, 0, h);
    double value[4];
    for (int m = 0; m < 4; ++m) value[m] = curveValue(member(table, np, m), a.x[m], a.arctan[m]);
    const double h0 = pressures[1] - pressures[0], h1 = pressures[2] - pressures[1],
                 h2 = pressures[3] - pressures[2];
    const double c1 = (value[2] - value[1]) / h1;
    if (p < pressures[1] || p > pressures[2]) {
        // Beyond the stencil's interval (only in the end bands): the chord.
        *y = value[1] + c1 * (p - pressures[1]);
        return;
    }
    // As for the density, a neighbouring interval shorter than a tenth of
    // this one gives no slope: the chord stands in.
    double m1 = h0 < 0.1 * h1 ? c1 : shapeSlope((value[1] - value[0]) / h0, c1, h0, h1);
    m1 += chordBelow * (c1 - m1);
    const double m2 = chordAbove || h2 < 0.1 * h1 ? c1 : shapeSlope(c1, (value[3] - value[2]) / h2, h1, h2);
    const double t = (p - pressures[1]) / h1, s = 1 - t;
    *y = s * s * (1 + 2 * t) * value[1] + t * t * (3 - 2 * t) * value[2] + t * s * h1 * (s * m1 - t * m2);
}

// In the liquid two neighbouring isobars give 1/kappa no slope and the chord
// of the interval stands in for it: the critical isobar above the interval,
// where 1/kappa falls steeply towards zero, and the isobar below it once the
// state lies beyond that isobar's bubble line, where its curve is
// extrapolated; the chord takes over gradually between the bubble
// enthalpies of the two lower isobars, so that kappa stays continuous in h.
double inverseCompressibility(const RTRefrigerant* r, int regionCode, int j, double p, double h) {
    const int E = r->generalData->criticalRow;
    bool chordAbove = false;
    double chordBelow = 0;
    if (regionCode == RT_REGION_L1 || regionCode == RT_REGION_L2 || regionCode == RT_REGION_BELOW_L2) {
        chordAbove = j + 3 == E;
        if (j < E) {
            const double* bubble = r->satData + RT_SAT_H_L * (E + 1);
            if (h > bubble[j]) chordBelow = h >= bubble[j + 1] ? 1 : (h - bubble[j]) / (bubble[j + 1] - bubble[j]);
        }
    }
    double y;
    arctanPoly3HermitePressureInterpolation_v(&y, r->pressureData + j, r->KappaData[regionSlot(regionCode)] + j,
                                              r->generalData->isobarCount, p, h, chordBelow, chordAbove);
    return y;
}

int isobarInterval(const double* pressures, int n, int hint, double p) {
    int i = hint < 0 ? 0 : hint > n - 2 ? n - 2 : hint;
    if ((i > 0 && !(p >= pressures[i])) || (i < n - 2 && !(p < pressures[i + 1])))
        i = static_cast<int>(std::upper_bound(pressures + 1, pressures + n - 1, p) - pressures) - 1;
    return i;
}

bool surfaceDrhodpAt(const RTRefrigerant* r, int j, double p) {
    // The interval follows from p alone (the stencil only gives the first
    // guess), so that the answer at an isobar does not depend on the
    // stencil an earlier state left.
    return r->surfaceDrhodp &&
           r->surfaceDrhodp[isobarInterval(r->pressureData, r->generalData->isobarCount, j + 1, p)] != 0;
}

void arctanPoly3(double* y, double* dydh, const double* pressures, const double* table, int np, double p,
                 double h) {
    const ArctanCurve k = fourPointCurve(pressures, table, np, p);
    *y = curveValue(k, h);
    *dydh = curveSlope(k, h);
}

void arctanPoly3_v(double* y, const double* pressures, const double* table, int np, double p, double h) {
    *y = curveValue(fourPointCurve(pressures, table, np, p), h);
}

void arctanPoly3_d(double* dydh, const double* pressures, const double* table, int np, double p, double h) {
    *dydh = curveSlope(fourPointCurve(pressures, table, np, p), h);
}

void arctanPoly3_coeff(const double* pressures, const double* table, int np, CurveEntry* entry, double p) {
    if (entry->keyP == p && p > 0 && entry->region > 0) return;
    const Neville3At cubic(pressures, p);
    for (int k = 0; k < RT_ARCTAN_COEFFICIENTS; ++k) entry->coefficients[k] = cubic(table + k * np);
}

void arctanPoly3_calc(double* y, double* dydh, const CurveEntry* entry, double h) {
    const ArctanCurve k = entryCurve(entry);
    *y = curveValue(k, h);
    *dydh = curveSlope(k, h);
}

void arctanPoly3_calc_der(double* dydh, const CurveEntry* entry, double h) {
    *dydh = curveSlope(entryCurve(entry), h);
}

void polyNu(double* y, const double* pressures, const double* table, int np, double p, double x) {
    polynomialInPressure<RT_NU_COEFFICIENTS>(y, nullptr, pressures, table, np, p, x);
}

void valuederivative_polyNu(double* y, double* dydx, const double* pressures, const double* table, int np,
                            double p, double x) {
    polynomialInPressure<RT_NU_COEFFICIENTS>(y, dydx, pressures, table, np, p, x);
}

void polyLambda(double* y, const double* pressures, const double* table, int np, double p, double x) {
    polynomialInPressure<RT_LAMBDA_COEFFICIENTS>(y, nullptr, pressures, table, np, p, x);
}

void valuederivative_polyLambda(double* y, double* dydx, const double* pressures, const double* table,
                                int np, double p, double x) {
    polynomialInPressure<RT_LAMBDA_COEFFICIENTS>(y, dydx, pressures, table, np, p, x);
}

namespace {

// Boundary from a split parameter and its mode: 0 absolute, 1 offset from
// the base, any other value a fraction of the way from the base to the limit.
double splitBoundary(int mode, double parameter, double base, double limit) {
    if (mode == 0) return parameter;
    if (mode == 1) return base + parameter;
    return base + (limit - base) * parameter;
}

}  // namespace

RTRegion selectRegion(const GeneralData& g, double p_c, double h_c, double h_l, double h_v, double p, double h,
                      bool transport) {
    if (p > p_c) {
        const double split = supercriticalSplit(g, p_c, h_c, p);
        return selectRegionOnSide(g, h > split, split, h, transport);
    }
    if (h > h_v) return selectRegionOnSide(g, true, h_v, h, transport);
    return selectRegionOnSide(g, false, p == p_c ? h_v : h_l, h, transport);
}

RTRegion selectRegionOnSide(const GeneralData& g, bool vapour, double b, double h, bool transport) {
    RTRegion r;
    r.second = std::numeric_limits<double>::quiet_NaN();
    r.boundary = b;
    if (vapour) {
        r.first = splitBoundary(g.vapourSplitMode, g.vapourSplit, b, g.h_max);
        r.code = h < r.first ? RT_REGION_R1 : RT_REGION_R2;
        r.x = h - b;
        if (transport) {
            r.second = splitBoundary(g.transportVapourSplitMode, g.transportVapourSplit, r.first, g.h_max);
            if (r.code == RT_REGION_R2) {
                if (h < r.second) {
                    r.x = h - r.first;
                } else {
                    r.code = RT_REGION_ABOVE_R2;
                    r.x = r.second - r.first;
                }
            }
        }
    } else {
        r.first = splitBoundary(g.liquidSplitMode, g.liquidSplit, b, g.h_min);
        r.code = h > r.first ? RT_REGION_L1 : RT_REGION_L2;
        r.x = h - b;
        if (transport) {
            r.second = splitBoundary(g.transportLiquidSplitMode, g.transportLiquidSplit, r.first, g.h_min);
            if (r.code == RT_REGION_L2) {
                if (r.second < h) {
                    r.x = h - r.first;
                } else {
                    r.code = RT_REGION_BELOW_L2;
                    r.x = r.second - r.first;
                }
            }
        }
    }
    return r;
}

}  // namespace Vedur
