#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <algorithm>
#include <vector>

#include "SyntheticSets.h"
#include "realtime/CurveKernel.h"

namespace test_curve_kernel {

using namespace Vedur;

namespace {

const std::vector<double> kOneToTen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

int searchFrom(int start, int a, double x) {
    // A vector of exactly n values, so that a read past its end is caught.
    std::vector<double> values = kOneToTen;
    SearchIndex_withCache(values.data(), static_cast<int>(values.size()), a, &start, x);
    return start;
}

TEST(RTStencilSearch, WorkedTableWithAndWithoutSplit) {
    struct Case {
        int a;
        double x;
        int expected;
    };
    const Case cases[] = {
        {RT_NO_SPLIT, 0.5, 0}, {RT_NO_SPLIT, 1.5, 0}, {RT_NO_SPLIT, 5.5, 3}, {RT_NO_SPLIT, 9.5, 6},
        {RT_NO_SPLIT, 20, 6},  {5, 3.5, 1},           {5, 4.5, 2},           {5, 5.5, 2},
        {5, 6.5, 6},           {5, 7.5, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(searchFrom(0, c.a, c.x), c.expected) << "a=" << c.a << " x=" << c.x;
}

TEST(RTStencilSearch, StencilHoldsXInItsMiddleInterval) {
    for (double x = 2.0; x <= 9.0; x += 0.125) {
        const int j = searchFrom(0, RT_NO_SPLIT, x);
        EXPECT_LE(kOneToTen[j + 1], x);
        EXPECT_LE(x, kOneToTen[j + 2]);
    }
}

TEST(RTStencilSearch, KeepsAValidStartWhoseMiddleIntervalHoldsX) {
    EXPECT_EQ(searchFrom(4, RT_NO_SPLIT, 6.5), 4);
    // x = 7 is the upper end of the middle interval of start 4: a value on
    // a knot takes the interval above it, as a fresh search does, whatever
    // the start (before, start 4 was kept there).
    EXPECT_EQ(searchFrom(4, RT_NO_SPLIT, 7.0), 5);
    EXPECT_EQ(searchFrom(0, RT_NO_SPLIT, 7.0), 5);
    // A start whose middle interval does not hold x is replaced.
    EXPECT_EQ(searchFrom(4, RT_NO_SPLIT, 2.5), 0);
}

TEST(RTStencilSearch, StartOutsideTheValidRangeIsTreatedAsOne) {
    for (int start : {-3, 7, 8, 9, 10, 50}) {
        EXPECT_EQ(searchFrom(start, RT_NO_SPLIT, 3.5), 1) << start;
        EXPECT_EQ(searchFrom(start, RT_NO_SPLIT, 9.5), 6) << start;
    }
}

TEST(RTStencilSearch, NaNGivesTheFirstStencil) {
    EXPECT_EQ(searchFrom(3, RT_NO_SPLIT, std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(RTStencilSearch, PlainSearch) {
    std::vector<double> values = kOneToTen;
    EXPECT_EQ(SearchIndex(values.data(), 10, 3.5), 1);
    EXPECT_EQ(SearchIndex(values.data(), 10, 4.0), 2);  // a knot: the interval above it
    EXPECT_EQ(SearchIndex(values.data(), 10, 0.5), 0);
    EXPECT_EQ(SearchIndex(values.data(), 10, 5.5), 3);
    EXPECT_EQ(SearchIndex(values.data(), 10, 20), 6);
}

TEST(RTNeville, ReproducesACubic) {
    auto cubic = [](double x) { return 2 - 3 * x + 0.5 * x * x + 0.25 * x * x * x; };
    const double xs[4] = {-1.0, 0.3, 1.7, 4.0};
    const double ys[4] = {cubic(xs[0]), cubic(xs[1]), cubic(xs[2]), cubic(xs[3])};
    for (double x : {-3.0, -1.0, 0.0, 0.3, 1.0, 2.5, 4.0, 6.0})
        EXPECT_NEAR(Neville3(xs, ys, x), cubic(x), 1e-12 * (1 + std::fabs(cubic(x)))) << x;
}

// ---- curve evaluation on the smooth set (d, f not zero) ----

const rt_test::SyntheticSet& smoothSet() { return rt_test::smooth::set(); }

const double* table(const rt_test::SyntheticSet& s, int family, int slot) { return s.set.curves[family][slot]; }

// Value of one isobar's arctan curve from its stored coefficients.
double isobarCurve(const rt_test::SyntheticSet& s, const double* t, int j, double h) {
    const int np = s.np();
    const double x = h - t[j];
    return t[np + j] + t[2 * np + j] * x + t[3 * np + j] * x * x + t[4 * np + j] * x * x * x +
           t[5 * np + j] * std::atan(t[6 * np + j] * x);
}

TEST(RTCurves, TwoIsobarFormsAtAnIsobarPressureGiveThatIsobar) {
    const auto& s = smoothSet();
    const double* P = s.pressures.data();
    const double* t = table(s, RT_FAMILY_T, RT_SLOT_R1);
    for (int j = 0; j + 4 < s.np(); ++j) {
        for (double h : {3.5e5, 4.4e5, 5.2e5}) {
            // Isobar j+2 is member 2 of stencil j and member 1 of stencil j+1.
            const double pIsobar = P[j + 2];
            double yA, dA, yB, dB, vA;
            arctanPoly3LinearPressureInterpolation(&yA, &dA, P + j, t + j, s.np(), pIsobar, h);
            arctanPoly3LinearPressureInterpolation(&yB, &dB, P + j + 1, t + j + 1, s.np(), pIsobar, h);
            arctanPoly3LinearPressureInterpolation_v(&vA, P + j + 1, t + j + 1, s.np(), pIsobar, h);
            EXPECT_EQ(yA, yB);
            EXPECT_EQ(dA, dB);
            EXPECT_EQ(vA, yB);
            EXPECT_NEAR(yB, isobarCurve(s, t, j + 2, h), 1e-12 * std::fabs(yB));
            const double* tv = table(s, RT_FAMILY_V, RT_SLOT_R1);
            double v, dvdh;
            arctanPoly3InverseLinearPressureInterpolation(&v, &dvdh, P + j + 1, tv + j + 1, s.np(), pIsobar, h);
            EXPECT_NEAR(v, isobarCurve(s, tv, j + 2, h), 1e-14 * std::fabs(v));
        }
    }
}

double centralDifference(double (*f)(double, void*), void* data, double x, double step) {
    return (f(x + step, data) - f(x - step, data)) / (2 * step);
}

struct CurveCall {
    const double* P;
    const double* t;
    int np;
    double p, h;
};

TEST(RTCurves, ReciprocalFormIsLinearInPressureWithMatchingDerivatives) {
    const auto& s = smoothSet();
    const int j = 12;
    const double* P = s.pressures.data() + j;
    const double* t = table(s, RT_FAMILY_V, RT_SLOT_R1) + j;
    const double h = 4.5e5;
    double y1, y2, d;
    arctanPoly3InverseLinearPressureInterpolation(&y1, &d, P, t, s.np(), P[1], h);
    arctanPoly3InverseLinearPressureInterpolation(&y2, &d, P, t, s.np(), P[2], h);
    for (double w : {-0.3, 0.1, 0.5, 0.9, 1.4}) {
        const double p = P[1] + w * (P[2] - P[1]);
        CurveCall call{P, t, s.np(), p, h};
        double y, dydh, dydp;
        arctanPoly3InverseLinearPressureDensityInterpolation(&y, &dydh, &dydp, P, t, s.np(), p, h);
        EXPECT_NEAR(1 / y, (1 - w) / y1 + w / y2, 1e-12 / y) << w;
        auto ofP = [](double x, void* c) {
            auto* k = static_cast<CurveCall*>(c);
            double v, dv;
            arctanPoly3InverseLinearPressureInterpolation(&v, &dv, k->P, k->t, k->np, x, k->h);
            return v;
        };
        auto ofH = [](double x, void* c) {
            auto* k = static_cast<CurveCall*>(c);
            double v, dv;
            arctanPoly3InverseLinearPressureInterpolation(&v, &dv, k->P, k->t, k->np, k->p, x);
            return v;
        };
        EXPECT_NEAR(dydp, centralDifference(ofP, &call, p, 10.0), 1e-7 * std::fabs(dydp)) << w;
        EXPECT_NEAR(dydh, centralDifference(ofH, &call, h, 1.0), 1e-6 * std::fabs(dydh)) << w;
    }
}

// Volume tables whose curves are constants: isobar i holds v = 1 / rho[i] at
// every h (coefficient rows x0, c0, a, b, c, d, f).
std::vector<double> constantVolumeTable(const std::vector<double>& rho) {
    const int np = static_cast<int>(rho.size());
    std::vector<double> t(RT_ARCTAN_COEFFICIENTS * np, 0.0);
    for (int i = 0; i < np; ++i) t[np + i] = 1 / rho[i];
    return t;
}

struct Surface {
    double rho, drhodp;
};

// The density surface at p on the stencil whose interval holds p.
Surface surfaceAt(const std::vector<double>& P, const std::vector<double>& t, double p, int stencil = -1) {
    const int np = static_cast<int>(P.size());
    int j = stencil;
    if (j < 0) SearchIndex_withCache(P.data(), np, RT_NO_SPLIT, &j, p);
    double v, dvdh, dvdp;
    arctanPoly3DensityHermitePressureInterpolation(&v, &dvdh, &dvdp, P.data() + j, t.data() + j, np, p, 1e5);
    return {1 / v, -dvdp / (v * v)};
}

// A dense fluid's density along an isenthalp, steepening towards 6 MPa as
// next to a pseudo-critical line: rho = 500 + 300 tanh((p - 6 MPa) / 1.5 MPa).
double smoothDensity(double p) { return 500 + 300 * std::tanh((p - 6e6) / 1.5e6); }
double smoothDensitySlope(double p) {
    const double c = std::cosh((p - 6e6) / 1.5e6);
    return 300 / (1.5e6 * c * c);
}

// Isobars from 1 to 11 MPa, spaced unevenly (steps growing by 20 % from one
// to the next), with n intervals.
std::vector<double> unevenIsobars(int n) {
    std::vector<double> P(n + 1);
    double sum = 0, step = 1;
    for (int i = 0; i < n; ++i) sum += step, step *= std::pow(1.2, 8.0 / n);
    step = 1e7 / sum;
    P[0] = 1e6;
    for (int i = 0; i < n; ++i) P[i + 1] = P[i] + step, step *= std::pow(1.2, 8.0 / n);
    return P;
}

// The uneven isobars with n intervals and their tables of smoothDensity.
struct SmoothIsobars {
    std::vector<double> P, rho, t;
    explicit SmoothIsobars(int n) : P(unevenIsobars(n)) {
        for (double p : P) rho.push_back(smoothDensity(p));
        t = constantVolumeTable(rho);
    }
};

// The largest relative deviation of (drho/dp)_h from the closed form over
// the inner intervals (the two end bands left out), with the surface or with
// the chord of the interval.
void slopeDeviations(int n, double* surface, double* chord) {
    const SmoothIsobars set(n);
    const std::vector<double>& P = set.P;
    const std::vector<double>& rho = set.rho;
    const std::vector<double>& t = set.t;
    *surface = *chord = 0;
    for (int i = 1; i + 2 < static_cast<int>(P.size()); ++i)
        for (double w : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const double p = P[i] + w * (P[i + 1] - P[i]);
            const double exact = smoothDensitySlope(p);
            *surface = std::max(*surface, std::fabs(surfaceAt(P, t, p).drhodp / exact - 1));
            *chord = std::max(*chord, std::fabs((rho[i + 1] - rho[i]) / (P[i + 1] - P[i]) / exact - 1));
        }
}

TEST(RTDensitySurface, SlopeIsSecondOrderWhereTheChordIsFirstOrder) {
    double surface10, chord10, surface20, chord20, surface40, chord40;
    slopeDeviations(10, &surface10, &chord10);
    slopeDeviations(20, &surface20, &chord20);
    slopeDeviations(40, &surface40, &chord40);
    // Halving the steps quarters the deviation of the surface and halves
    // that of the chord.
    EXPECT_GT(surface20 / surface40, 3.3) << surface20 << " " << surface40;
    EXPECT_LT(chord20 / chord40, 2.5) << chord20 << " " << chord40;
    EXPECT_LT(surface10, 0.5 * chord10);
    EXPECT_LT(surface40, 0.1 * chord40);
}

TEST(RTDensitySurface, PassesThroughTheIsobarsWithOneSlopeOnEitherSide) {
    const SmoothIsobars s(12);
    const int np = static_cast<int>(s.P.size());
    for (int i = 2; i + 2 < np; ++i) {
        // Isobar i is the upper end of stencil i - 2 and the lower end of
        // stencil i - 1.
        const Surface below = surfaceAt(s.P, s.t, s.P[i], i - 2), above = surfaceAt(s.P, s.t, s.P[i], i - 1);
        EXPECT_NEAR(below.rho, s.rho[i], 1e-12 * s.rho[i]) << i;
        EXPECT_NEAR(above.rho, s.rho[i], 1e-12 * s.rho[i]) << i;
        EXPECT_NEAR(below.drhodp, above.drhodp, 1e-12 * above.drhodp) << i;
    }
}

TEST(RTDensitySurface, EndBandsContinueAlongTheTangentAtTheNearerIsobar) {
    const SmoothIsobars s(12);
    const int np = static_cast<int>(s.P.size());
    for (int band : {0, 1}) {
        // The isobar the band starts from, and the stencil of the interval
        // next to it (inside it holds the isobar too).
        const int isobar = band ? np - 2 : 1, stencil = band ? np - 4 : 0;
        const double a = band ? s.P[np - 2] : s.P[0], b = band ? s.P[np - 1] : s.P[1];
        const Surface inside = surfaceAt(s.P, s.t, s.P[isobar], stencil);
        EXPECT_NEAR(inside.rho, s.rho[isobar], 1e-12 * inside.rho) << band;
        for (double w : {0.0, 0.001, 0.5, 0.999}) {
            const double p = a + w * (b - a);
            const Surface at = surfaceAt(s.P, s.t, p, stencil);
            EXPECT_NEAR(at.drhodp, inside.drhodp, 1e-12 * inside.drhodp) << band << " " << w;
            EXPECT_NEAR(at.rho, s.rho[isobar] + inside.drhodp * (p - s.P[isobar]), 1e-12 * at.rho) << band << " " << w;
        }
        // In both bands of this smooth density the tangent lies closer to it
        // than the values of the outer isobar differ from the line through
        // the two inner ones.
        const double outer = band ? s.P[np - 1] : s.P[0];
        const Surface end = surfaceAt(s.P, s.t, outer, stencil);
        const int far = band ? np - 3 : 2;
        const double line = s.rho[isobar] + (s.rho[far] - s.rho[isobar]) / (s.P[far] - s.P[isobar]) * (outer - s.P[isobar]);
        EXPECT_LT(std::fabs(end.rho - smoothDensity(outer)), std::fabs(line - smoothDensity(outer))) << band;
    }
}

TEST(RTDensitySurface, PositiveChordsGivePositiveSlopesEverywhere) {
    // Isobar densities rising by steps of many magnitudes, spacings from a
    // hundredth to a hundred times their neighbours, and a few isobars whose
    // neighbouring chord is zero or negative (as fit noise can make them
    // outside the isobars' fitted ranges).
    std::mt19937_64 rng(4711);
    std::uniform_real_distribution<double> u(0, 1);
    for (int trial = 0; trial < 200; ++trial) {
        const int np = 8;
        std::vector<double> P(np), rho(np);
        P[0] = 1e5;
        rho[0] = 1;
        for (int i = 1; i < np; ++i) {
            P[i] = P[i - 1] + 1e5 * std::pow(10.0, 4 * u(rng) - 2);
            const double chord = std::pow(10.0, 8 * u(rng) - 12);
            rho[i] = rho[i - 1] + chord * (P[i] - P[i - 1]);
        }
        // One outer chord made non-positive on some trials.
        const int bad = trial % 3 == 0 ? 1 : trial % 3 == 1 ? np - 2 : -1;
        if (bad == 1) rho[0] = rho[1] * (1 + 1e-3 * u(rng));
        if (bad == np - 2) rho[np - 1] = rho[np - 2] * (1 - 1e-3 * u(rng));
        const std::vector<double> t = constantVolumeTable(rho);
        for (int k = 0; k <= 100; ++k) {
            const double p = P[0] + (P[np - 1] - P[0]) * k / 100.0;
            EXPECT_GT(surfaceAt(P, t, p).drhodp, 0) << "trial " << trial << " p " << p;
        }
    }
}

// With both neighbours' slopes replaced by the chord the cubic is the
// straight line between the two isobars; a share of the chord lies between.
TEST(RTValueSurface, ChordSlopesGiveTheStraightLine) {
    const std::vector<double> P = unevenIsobars(12);
    const int np = static_cast<int>(P.size());
    std::vector<double> inverse;
    for (double p : P) inverse.push_back(smoothDensity(p));
    const std::vector<double> table = constantVolumeTable(inverse);
    for (int j = 0; j + 3 < np; ++j)
        for (double w : {0.1, 0.5, 0.9}) {
            const double p = P[j + 1] + w * (P[j + 2] - P[j + 1]);
            const double straight = (1 - w) / inverse[j + 1] + w / inverse[j + 2];
            double line, cubic, half;
            arctanPoly3HermitePressureInterpolation_v(&line, P.data() + j, table.data() + j, np, p, 1e5, 1, true);
            arctanPoly3HermitePressureInterpolation_v(&cubic, P.data() + j, table.data() + j, np, p, 1e5, 0, true);
            arctanPoly3HermitePressureInterpolation_v(&half, P.data() + j, table.data() + j, np, p, 1e5, 0.5, true);
            EXPECT_NEAR(line, straight, 1e-12 * std::fabs(straight)) << p;
            EXPECT_NEAR(half, 0.5 * (line + cubic), 1e-12 * std::fabs(straight)) << p;
        }
}

// A family interpolated by its value (1/kappa): the cubic keeps the shape
// of the isobar values, falling or with an extremum at an isobar, and lies
// closer to a smooth function than the straight line between the isobars.
TEST(RTValueSurface, KeepsTheShapeOfTheIsobarValues) {
    const std::vector<double> P = unevenIsobars(12);
    const int np = static_cast<int>(P.size());
    auto valueAt = [&](const std::vector<double>& table, double p) {
        int j = -1;
        SearchIndex_withCache(P.data(), np, RT_NO_SPLIT, &j, p);
        double y;
        arctanPoly3HermitePressureInterpolation_v(&y, P.data() + j, table.data() + j, np, p, 1e5, 0, false);
        return y;
    };
    // Falling: 1 / smoothDensity.
    std::vector<double> inverse;
    for (double p : P) inverse.push_back(smoothDensity(p));  // stored as 1 / value
    const std::vector<double> falling = constantVolumeTable(inverse);
    double cubic = 0, line = 0, previous = HUGE_VAL;
    for (int k = 0; k <= 400; ++k) {
        const double p = P[1] + (P[np - 2] - P[1]) * k / 400.0;
        const double y = valueAt(falling, p);
        EXPECT_LE(y, previous) << p;
        previous = y;
        int j = -1;
        SearchIndex_withCache(P.data(), np, RT_NO_SPLIT, &j, p);
        const double w = (p - P[j + 1]) / (P[j + 2] - P[j + 1]);
        const double straight = (1 - w) / inverse[j + 1] + w / inverse[j + 2];
        cubic = std::max(cubic, std::fabs(y * smoothDensity(p) - 1));
        line = std::max(line, std::fabs(straight * smoothDensity(p) - 1));
    }
    EXPECT_LT(cubic, 0.25 * line) << cubic << " " << line;
    // A peak at isobar 6: no value between the isobars rises above it, and
    // none next to it falls below the lower of the two ends of its interval.
    std::vector<double> peaked;
    for (int i = 0; i < np; ++i) peaked.push_back(1 / (10.0 - std::fabs(i - 6.0)));
    const std::vector<double> peak = constantVolumeTable(peaked);
    for (int i = 4; i < 8; ++i)
        for (double w : {0.1, 0.5, 0.9}) {
            const double y = valueAt(peak, P[i] + w * (P[i + 1] - P[i]));
            EXPECT_LE(y, 10.0) << i << " " << w;
            EXPECT_GE(y, std::min(1 / peaked[i], 1 / peaked[i + 1])) << i << " " << w;
        }
}

TEST(RTCurves, ArctanSlopesEqualFiniteDifferences) {
    const auto& s = smoothSet();
    for (int family : {RT_FAMILY_T, RT_FAMILY_S, RT_FAMILY_KAPPA}) {
        for (int slot : {RT_SLOT_R1, RT_SLOT_R2, RT_SLOT_L1}) {
            for (int j : {0, 10, 25, 31}) {
                const double* P = s.pressures.data() + j;
                const double* t = table(s, family, slot) + j;
                const double p = 0.3 * P[1] + 0.7 * P[2];
                for (double h : {1.5e5, 3e5, 4.3e5, 6.5e5}) {
                    CurveCall call{P, t, s.np(), p, h};
                    auto linear = [](double x, void* c) {
                        auto* k = static_cast<CurveCall*>(c);
                        double v, dv;
                        arctanPoly3LinearPressureInterpolation(&v, &dv, k->P, k->t, k->np, k->p, x);
                        return v;
                    };
                    auto fourPoint = [](double x, void* c) {
                        auto* k = static_cast<CurveCall*>(c);
                        double v;
                        arctanPoly3_v(&v, k->P, k->t, k->np, k->p, x);
                        return v;
                    };
                    double y, dydh, y4, d4, d4only;
                    arctanPoly3LinearPressureInterpolation(&y, &dydh, P, t, s.np(), p, h);
                    arctanPoly3(&y4, &d4, P, t, s.np(), p, h);
                    arctanPoly3_d(&d4only, P, t, s.np(), p, h);
                    const double scale = std::fabs(y) / 1e5;
                    EXPECT_NEAR(dydh, centralDifference(linear, &call, h, 1.0), 1e-6 * scale);
                    EXPECT_NEAR(d4, centralDifference(fourPoint, &call, h, 1.0), 1e-6 * scale);
                    EXPECT_EQ(d4only, d4);
                }
            }
        }
    }
}

TEST(RTCurves, FourPointFormsReproduceCoefficientsLinearInPressure) {
    // In the exact set every coefficient is linear in p, so the cubic through
    // four isobars gives the closed form at any pressure.
    const auto& s = rt_test::exact::set();
    const auto& line = rt_test::exact::T[RT_SLOT_R1];
    for (double p : {2.5e5, 1.2e6, 3.9e6, 6e6}) {
        const int j = SearchIndex(s.pressures.data(), s.np(), p);
        const double* P = s.pressures.data() + j;
        const double* t = table(s, RT_FAMILY_T, RT_SLOT_R1) + j;
        for (double h : {3.5e5, 4.6e5}) {
            double y, dydh;
            arctanPoly3(&y, &dydh, P, t, s.np(), p, h);
            EXPECT_NEAR(y, line.value(p, h), 1e-11 * y);
            EXPECT_NEAR(dydh, line.aAt(p), 1e-11 * dydh);
        }
    }
}

TEST(RTCurves, CachedCoefficientsAreKeptForTheirPressure) {
    const auto& s = smoothSet();
    const int j = 8;
    const double* P = s.pressures.data() + j;
    const double* tT = table(s, RT_FAMILY_T, RT_SLOT_R1) + j;
    const double* tS = table(s, RT_FAMILY_S, RT_SLOT_R1) + j;
    const double p = 0.5 * (P[1] + P[2]);
    CurveEntry entry{};
    entry.keyP = RT_UNSET;
    arctanPoly3_coeff(P, tT, s.np(), &entry, p);
    for (double h : {3.5e5, 4.5e5}) {
        double y, dydh, yRef, dRef, dOnly;
        arctanPoly3_calc(&y, &dydh, &entry, h);
        arctanPoly3_calc_der(&dOnly, &entry, h);
        arctanPoly3(&yRef, &dRef, P, tT, s.np(), p, h);
        EXPECT_EQ(y, yRef);
        EXPECT_EQ(dydh, dRef);
        EXPECT_EQ(dOnly, dRef);
    }
    const std::vector<double> kept(entry.coefficients, entry.coefficients + 7);
    // The caller marks the entry as holding p: another table is not read.
    entry.keyP = p;
    entry.region = RT_REGION_R1;
    arctanPoly3_coeff(P, tS, s.np(), &entry, p);
    EXPECT_EQ(std::vector<double>(entry.coefficients, entry.coefficients + 7), kept);
    // Without a region the coefficients are interpolated again.
    entry.region = RT_REGION_NONE;
    arctanPoly3_coeff(P, tS, s.np(), &entry, p);
    EXPECT_NE(std::vector<double>(entry.coefficients, entry.coefficients + 7), kept);
}

TEST(RTCurves, TransportPolynomialsAreLinearInPressureWithMatchingSlopes) {
    const auto& s = smoothSet();
    const int np = s.np();
    for (int j : {2, 20}) {
        const double* P = s.pressures.data() + j;
        for (double w : {0.0, 0.4, 1.0, 1.3}) {
            const double p = P[1] + w * (P[2] - P[1]);
            for (double x : {-4e4, 0.0, 3e4, 1.2e5}) {
                // Direct sums over the stored coefficients of both isobars.
                auto direct = [&](const double* t, int n, double at) {
                    double y[2] = {0, 0};
                    for (int m = 1; m <= 2; ++m)
                        for (int k = 0; k < n; ++k) y[m - 1] += t[k * np + m] * std::pow(at, k);
                    return (1 - w) * y[0] + w * y[1];
                };
                const double* tn = table(s, RT_FAMILY_NU, RT_SLOT_R1) + j;
                const double* tl = table(s, RT_FAMILY_LAMBDA, RT_SLOT_L1) + j;
                double yn, dn, yn2, yl, dl, yl2;
                polyNu(&yn, P, tn, np, p, x);
                valuederivative_polyNu(&yn2, &dn, P, tn, np, p, x);
                polyLambda(&yl, P, tl, np, p, x);
                valuederivative_polyLambda(&yl2, &dl, P, tl, np, p, x);
                EXPECT_NEAR(yn, direct(tn, 6, x), 1e-12 * std::fabs(yn));
                EXPECT_NEAR(yl, direct(tl, 10, x), 1e-12 * std::fabs(yl));
                EXPECT_EQ(yn2, yn);
                EXPECT_EQ(yl2, yl);
                const double step = 10.0;
                EXPECT_NEAR(dn, (direct(tn, 6, x + step) - direct(tn, 6, x - step)) / (2 * step),
                            1e-7 * std::fabs(yn) / 1e4);
                EXPECT_NEAR(dl, (direct(tl, 10, x + step) - direct(tl, 10, x - step)) / (2 * step),
                            1e-7 * std::fabs(yl) / 1e4);
            }
        }
    }
}

// ---- region selection ----

TEST(RTRegionSelection, SplitModesSidesAndSupercriticalBoundary) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int vMode;
        double vSplit;
        int tvMode;
        double tvSplit;
        int lMode;
        double lSplit;
        int tlMode;
        double tlSplit;
        double p, h_l, h_v, h;
        bool transport;
        int code;
        double b, first, second, x;
    };
    // p_c = 5e6, h_c = 3e5, splitSlope 0.01, h_min = 1e5, h_max = 7e5.
    const Case cases[] = {
        {"vapour mode 0, R1", 0, 5e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 4.5e5, false, 5, 4e5, 5e5, NaN, 5e4},
        {"vapour mode 0, at hR1", 0, 5e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 5e5, false, 6, 4e5, 5e5, NaN, 1e5},
        {"vapour mode 1, R1", 1, 1e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 4.9e5, false, 5, 4e5, 5e5, NaN, 9e4},
        {"vapour mode 1, R2", 1, 1e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 5.1e5, false, 6, 4e5, 5e5, NaN, 1.1e5},
        {"vapour mode 2, R1", 2, 0.25, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 4.7e5, false, 5, 4e5, 4.75e5, NaN,
         7e4},
        {"vapour mode 2, at hR1", 7, 0.25, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 4.75e5, false, 6, 4e5, 4.75e5,
         NaN, 7.5e4},
        {"liquid mode 0, L1", 0, 5e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 1.6e5, false, 1, 2e5, 1.5e5, NaN, -4e4},
        {"liquid mode 0, at hL1", 0, 5e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 1.5e5, false, 2, 2e5, 1.5e5, NaN,
         -5e4},
        {"liquid mode 1, L2", 0, 5e5, 0, 6e5, 1, -5e4, 0, 1.2e5, 3e6, 2e5, 4e5, 1.4e5, false, 2, 2e5, 1.5e5, NaN, -6e4},
        {"liquid mode 2, L1", 0, 5e5, 0, 6e5, 2, 0.5, 0, 1.2e5, 3e6, 2e5, 4e5, 1.7e5, false, 1, 2e5, 1.5e5, NaN, -3e4},
        {"liquid mode 2, split 0", 0, 5e5, 0, 6e5, 2, 0.0, 0, 1.2e5, 3e6, 2e5, 4e5, 1.99e5, false, 2, 2e5, 2e5, NaN,
         -1e3},
        {"two-phase enthalpy counts as liquid", 0, 5e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 3e5, false, 1, 2e5,
         1.5e5, NaN, 1e5},
        {"above p_c, vapour", 1, 1e5, 0, 6e5, 2, 0.5, 0, 1.2e5, 6e6, 3e5, 3e5, 3.2e5, false, 5, 3.1e5, 4.1e5, NaN, 1e4},
        {"above p_c, at the split", 1, 1e5, 0, 6e5, 2, 0.5, 0, 1.2e5, 6e6, 3e5, 3e5, 3.1e5, false, 1, 3.1e5, 2.05e5,
         NaN, 0},
        {"at p_c the boundary is h_v", 1, 1e5, 0, 6e5, 2, 0.5, 0, 1.2e5, 5e6, 2.9e5, 3e5, 2.95e5, false, 1, 3e5, 2e5,
         NaN, -5e3},
        {"at p_c, vapour", 1, 1e5, 0, 6e5, 2, 0.5, 0, 1.2e5, 5e6, 2.9e5, 3e5, 3.05e5, false, 5, 3e5, 4e5, NaN, 5e3},
        // transport families
        {"transport R1", 1, 1e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 4.5e5, true, 5, 4e5, 5e5, 6e5, 5e4},
        {"transport at hR1", 1, 1e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 5e5, true, 6, 4e5, 5e5, 6e5, 0},
        {"transport R2, mode 0", 1, 1e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 5.5e5, true, 6, 4e5, 5e5, 6e5, 5e4},
        {"transport at hR2, mode 0", 1, 1e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 6e5, true, 7, 4e5, 5e5, 6e5,
         1e5},
        {"transport above R2, mode 1", 1, 1e5, 1, 5e4, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 6e5, true, 7, 4e5, 5e5,
         5.5e5, 5e4},
        {"transport R2, mode 2", 1, 1e5, 2, 0.5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 5.9e5, true, 6, 4e5, 5e5, 6e5,
         9e4},
        {"transport L1", 0, 5e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 1.8e5, true, 1, 2e5, 1.5e5, 1.2e5, -2e4},
        {"transport at hL1", 0, 5e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 1.5e5, true, 2, 2e5, 1.5e5, 1.2e5, 0},
        {"transport L2, mode 0", 0, 5e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 1.3e5, true, 2, 2e5, 1.5e5, 1.2e5,
         -2e4},
        {"transport at hL2, mode 0", 0, 5e5, 0, 6e5, 0, 1.5e5, 0, 1.2e5, 3e6, 2e5, 4e5, 1.2e5, true, 3, 2e5, 1.5e5,
         1.2e5, -3e4},
        {"transport below L2, mode 1", 0, 5e5, 0, 6e5, 0, 1.5e5, 1, -1e4, 3e6, 2e5, 4e5, 1.3e5, true, 3, 2e5, 1.5e5,
         1.4e5, -1e4},
        {"transport L2, mode 2", 0, 5e5, 0, 6e5, 0, 1.5e5, 2, 0.5, 3e6, 2e5, 4e5, 1.3e5, true, 2, 2e5, 1.5e5, 1.25e5,
         -2e4},
    };
    for (const Case& c : cases) {
        GeneralData g{};
        g.splitSlope = 0.01;
        g.h_min = 1e5;
        g.h_max = 7e5;
        g.vapourSplitMode = c.vMode;
        g.vapourSplit = c.vSplit;
        g.transportVapourSplitMode = c.tvMode;
        g.transportVapourSplit = c.tvSplit;
        g.liquidSplitMode = c.lMode;
        g.liquidSplit = c.lSplit;
        g.transportLiquidSplitMode = c.tlMode;
        g.transportLiquidSplit = c.tlSplit;
        const RTRegion r = selectRegion(g, 5e6, 3e5, c.h_l, c.h_v, c.p, c.h, c.transport);
        EXPECT_EQ(r.code, c.code) << c.what;
        EXPECT_DOUBLE_EQ(r.boundary, c.b) << c.what;
        EXPECT_DOUBLE_EQ(r.first, c.first) << c.what;
        if (std::isnan(c.second)) {
            EXPECT_TRUE(std::isnan(r.second)) << c.what;
        } else {
            EXPECT_DOUBLE_EQ(r.second, c.second) << c.what;
        }
        if (c.transport) {
            EXPECT_NEAR(r.x, c.x, 1e-9) << c.what;
        }
    }
}

}  // namespace

}  // namespace test_curve_kernel
