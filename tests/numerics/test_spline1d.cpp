/*
 * Checks the one-dimensional cubic spline routines against functions whose spline is known in
 * advance: cubics, a hand-solved natural spline, a sine table and two cubics joined with a step. A
 * building routine first fills the second derivatives y2, and in some variants the knot slopes,
 * from x and y. The evaluators then read those same arrays, so a wrong y2 shows up in both the
 * knot checks and the probe checks. The tests share only constants and helpers, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "numerics/Spline1D.h"

namespace test_spline1d {

namespace {

using Vec = std::vector<double>;
// As an end slope this lies above the 9.9e29 cutoff and so selects a natural end, with zero
// curvature. NR_spline_newBoundary also receives it as the point position or the start curvature
// to mean that the condition is not given.
const double kNatural = 1e30;

// A cubic with its derivatives.
struct Cubic {
    // Coefficients of powers of (x - origin). With origin at a knot, c0 is the value there, c1 the
    // slope and 2 * c2 the second derivative, which the step and start-condition tests rely on.
    double c0, c1, c2, c3, origin;
    double operator()(double x) const {
        const double u = x - origin;
        return c0 + u * (c1 + u * (c2 + u * c3));
    }
    double d1(double x) const {
        const double u = x - origin;
        return c1 + u * (2 * c2 + 3 * c3 * u);
    }
    double d2(double x) const { return 2 * c2 + 6 * c3 * (x - origin); }
};

// Its curvature is not zero at the end knots (1.4 - 1.95 = -0.55 at -1.3), so natural ends would
// not reproduce it; the tests pass its exact end slopes.
const Cubic kP{0.3, -1.2, 0.7, 0.25, 0.0};
// Spacing runs from 0.1 to 1.5. The knots must stay strictly monotonic, and the probes and extra
// points below are placed relative to these values.
const Vec kKnots = {-1.3, -0.4, 0.1, 0.9, 1.0, 2.2, 3.7};  // irregular spacing
// Inside, on and outside the knot range.
const Vec kProbes = {-2.5, -1.3, -1.0, -0.4, 0.0, 0.5, 0.95, 1.7, 3.0, 3.7, 5.0};

Vec valuesOf(const Cubic& p, const Vec& x) {
    Vec y;
    for (double v : x) y.push_back(p(v));
    return y;
}

int size(const Vec& v) { return static_cast<int>(v.size()); }

// Tolerance relative to the magnitude of the expected value.
void expectClose(double actual, double expected, double relative, const char* what, double at) {
    // The added 1 keeps an absolute tolerance when the expected value is near 0. With relative =
    // 1e-12, an expected 0 allows 1e-12 and an expected 43.05 allows about 4.4e-11.
    EXPECT_NEAR(actual, expected, relative * (1.0 + std::fabs(expected))) << what << " at " << at;
}

// Checks every evaluator that searches against the cubic p at the probes.
void expectReproduces(const Vec& x, const Vec& y, const Vec& y2, const Cubic& p, double tol) {
    const int n = size(x);
    // Probes outside the knots must also match p, because the cubic of the nearest end interval is
    // continued there. For the two-knot table, which ends at -0.4, every probe above -0.4 is such
    // a continuation.
    for (double t : kProbes) {
        double f, fx, fxx;
        NR_splint(x.data(), y.data(), y2.data(), n, t, &f);
        expectClose(f, p(t), tol, "NR_splint", t);
        NR_splint_1st(x.data(), y.data(), y2.data(), n, t, &f, &fx);
        expectClose(f, p(t), tol, "NR_splint_1st value", t);
        expectClose(fx, p.d1(t), tol, "NR_splint_1st slope", t);
        NR_splint_1st_and_2nd(x.data(), y.data(), y2.data(), n, t, &f, &fx, &fxx);
        expectClose(f, p(t), tol, "NR_splint_1st_and_2nd value", t);
        expectClose(fx, p.d1(t), tol, "NR_splint_1st_and_2nd slope", t);
        expectClose(fxx, p.d2(t), tol, "NR_splint_1st_and_2nd curvature", t);
    }
}

}  // namespace

TEST(Spline1D, ClampedSplineReproducesACubicAndExtrapolatesIt) {
    // With the exact end slopes the cubic itself is the spline; two knots
    // give the single cubic fixed by the two end conditions.
    for (const Vec& x : {kKnots, Vec{kKnots[0], kKnots[1]}}) {
        const int n = size(x);
        const Vec y = valuesOf(kP, x);
        Vec y2(n), yp(n), y2b(n);
        NR_spline(x.data(), y.data(), n, kP.d1(x.front()), kP.d1(x.back()), y2.data());
        // The end slopes come last here, after both output arrays, whereas NR_spline takes them
        // before y2. Swapping arguments between the two calls would still compile in part, so keep
        // the orders apart.
        NR_spline_1st_and_2nd(x.data(), y.data(), n, yp.data(), y2b.data(), kP.d1(x.front()), kP.d1(x.back()));
        for (int i = 0; i < n; ++i) {
            expectClose(y2[i], kP.d2(x[i]), 1e-12, "y2", x[i]);
            // Exact on purpose: both builders must give bit-equal second derivatives, so the probe
            // check on y2 below also holds for y2b.
            EXPECT_EQ(y2b[i], y2[i]);
            expectClose(yp[i], kP.d1(x[i]), 1e-12, "yp", x[i]);
        }
        expectReproduces(x, y, y2, kP, 1e-12);
    }
}

// With unit spacing and zero end curvatures, the equation at the middle knot is (2/3) y2[1] = (0 -
// 1) - (1 - 0) = -2, hence y2[1] = -3.
TEST(Spline1D, NaturalSplineMatchesTheHandSolution) {
    // Through (0,0), (1,1), (2,0) with natural ends: the piece on [0, 1] is
    // 1.5 x - 0.5 x^3, so y2 = (0, -3, 0), S(0.5) = 0.6875, slopes 1.5, 0, -1.5.
    const Vec x = {0, 1, 2}, y = {0, 1, 0};
    Vec y2(3), yp(3);
    NR_spline_1st_and_2nd(x.data(), y.data(), 3, yp.data(), y2.data(), kNatural, kNatural);
    EXPECT_EQ(y2[0], 0.0);
    EXPECT_DOUBLE_EQ(y2[1], -3.0);
    EXPECT_EQ(y2[2], 0.0);
    EXPECT_DOUBLE_EQ(yp[0], 1.5);
    // An absolute bound is needed because the expected slope is 0, where a comparison in units of
    // the last place leaves practically no room for rounding.
    EXPECT_NEAR(yp[1], 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(yp[2], -1.5);
    // The data are symmetric about x = 1, so 0.5 and 1.5 share the value 0.75 - 0.0625 = 0.6875.
    for (double t : {0.5, 1.5}) {
        double f;
        NR_splint(x.data(), y.data(), y2.data(), 3, t, &f);
        EXPECT_DOUBLE_EQ(f, 0.6875) << t;
    }
    // Two knots with natural ends: the straight line.
    Vec line2(2);
    // A count of 2 uses just (0,0) and (1,1), the line y = x. Evaluated at 3.0, outside both
    // knots, it must give 3 with slope 1.
    NR_spline(x.data(), y.data(), 2, kNatural, kNatural, line2.data());
    EXPECT_EQ(line2[0], 0.0);
    EXPECT_EQ(line2[1], 0.0);
    double f, fx;
    NR_splint_1st(x.data(), y.data(), line2.data(), 2, 3.0, &f, &fx);
    EXPECT_DOUBLE_EQ(f, 3.0);
    EXPECT_DOUBLE_EQ(fx, 1.0);
}

TEST(Spline1D, SplineHasItsDefiningProperties) {
    // Continuity of slope and curvature at the interior knots and the end
    // conditions characterise the spline uniquely; checked from both sides of
    // every knot with the interval evaluators.
    const Vec x = kKnots;
    const Vec y = {0.2, -1.0, 0.4, 0.45, 0.3, 2.0, -0.5};
    const int n = size(x);
    const struct {
        double yp1, ypn;
    } ends[] = {{kNatural, kNatural}, {2.0, -3.0}, {kNatural, 0.5}, {-1.0, kNatural}};
    for (const auto& end : ends) {
        Vec y2(n);
        NR_spline(x.data(), y.data(), n, end.yp1, end.ypn, y2.data());
        for (int k = 1; k < n - 1; ++k) {
            double fl, fxl, fxxl, fu, fxu, fxxu;
            // The index evaluators take the interval from the caller instead of searching.
            // Interval k - 1 ends at x[k] and interval k starts there, so the two calls see the
            // knot from its lower and upper side.
            NR_splint_index_1st_and_2nd(x.data(), y.data(), y2.data(), k - 1, x[k], &fl, &fxl, &fxxl);
            NR_splint_index_1st_and_2nd(x.data(), y.data(), y2.data(), k, x[k], &fu, &fxu, &fxxu);
            EXPECT_NEAR(fl, y[k], 1e-13);
            EXPECT_NEAR(fu, y[k], 1e-13);
            EXPECT_NEAR(fxl, fxu, 1e-12) << "slope at knot " << k;
            EXPECT_NEAR(fxxl, fxxu, 1e-12) << "curvature at knot " << k;
        }
        double f, fx, fxx;
        NR_splint_index_1st_and_2nd(x.data(), y.data(), y2.data(), 0, x[0], &f, &fx, &fxx);
        // A natural end prescribes no slope, so its curvature is checked instead; a clamped end is
        // checked by its slope.
        if (end.yp1 > 9.9e29)
            EXPECT_EQ(y2[0], 0.0);
        else
            EXPECT_NEAR(fx, end.yp1, 1e-12);
        // n knots have n - 1 intervals, so n - 2 is the last index: 5 for the seven knots here.
        NR_splint_index_1st(x.data(), y.data(), y2.data(), n - 2, x[n - 1], &f, &fx);
        if (end.ypn > 9.9e29)
            EXPECT_EQ(y2[n - 1], 0.0);
        else
            EXPECT_NEAR(fx, end.ypn, 1e-12);
    }
}

// The cutoff is strict: 9.9e29 itself still counts as a slope. Zero curvature can serve as the
// sign of a natural end because these data give a nonzero one at a clamped end; start slope 0 and
// end slope 6 reproduce x^2, with y2 = 2.
TEST(Spline1D, OnlySlopesAbove9_9e29SelectANaturalEnd) {
    const Vec x = {0, 1, 2, 3}, y = {0, 1, 4, 9};
    const struct {
        double slope;
        bool natural;
    } cases[] = {{1e30, true}, {9.90000000001e29, true}, {9.9e29, false}, {0.0, false}};
    for (const auto& c : cases) {
        Vec start(4), finish(4);
        NR_spline(x.data(), y.data(), 4, c.slope, 6.0, start.data());
        NR_spline(x.data(), y.data(), 4, 0.0, c.slope, finish.data());
        EXPECT_EQ(start[0] == 0.0, c.natural) << c.slope;
        EXPECT_EQ(finish[3] == 0.0, c.natural) << c.slope;
    }
}

TEST(Spline1D, SineTableStaysWithinTheInterpolationErrorBound) {
    // Clamped spline with the exact end slopes: |S - f| <= 5/384 h^4 max|f''''|
    // and |S' - f'| <= 1/24 h^3 max|f''''| (Hall and Meyer), here max|f''''| = 1.
    const int n = 11;
    // Ten intervals give h of about 0.314, so the bounds are about 1.27e-4 for the value and
    // 1.29e-3 for the slope.
    const double pi = std::acos(-1.0), h = pi / (n - 1);
    Vec x(n), y(n), y2(n);
    for (int i = 0; i < n; ++i) {
        x[i] = i * h;
        y[i] = std::sin(x[i]);
    }
    // The end slopes are cos(0) = 1 and cos(pi) = -1. The error bounds hold for this clamped
    // spline; natural ends are a different spline.
    NR_spline(x.data(), y.data(), n, 1.0, -1.0, y2.data());
    double worstValue = 0, worstSlope = 0;
    for (int j = 0; j <= 1000; ++j) {
        const double t = pi * j / 1000;
        double f, fx;
        NR_splint_1st(x.data(), y.data(), y2.data(), n, t, &f, &fx);
        worstValue = std::max(worstValue, std::fabs(f - std::sin(t)));
        worstSlope = std::max(worstSlope, std::fabs(fx - std::cos(t)));
    }
    EXPECT_LE(worstValue, 5.0 / 384.0 * std::pow(h, 4));
    EXPECT_LE(worstSlope, 1.0 / 24.0 * std::pow(h, 3));
    // std::max(worst, NaN) keeps worst, so a table of NaN results would leave 0 and pass the upper
    // bounds. This line makes that case fail.
    EXPECT_GT(worstValue, 0.0);
}

TEST(Spline1D, DescendingKnotsGiveTheSameSpline) {
    // The same points in reverse order (end slopes swapped) describe the same
    // spline; the search must find the matching interval, also outside.
    const Vec x = kKnots;
    const Vec y = {0.2, -1.0, 0.4, 0.45, 0.3, 2.0, -0.5};
    const int n = size(x);
    const Vec xr(x.rbegin(), x.rend()), yr(y.rbegin(), y.rend());
    for (const auto& ends : {std::pair<double, double>{kNatural, kNatural}, {0.7, -2.0}}) {
        Vec y2(n), y2r(n);
        NR_spline(x.data(), y.data(), n, ends.first, ends.second, y2.data());
        NR_spline(xr.data(), yr.data(), n, ends.second, ends.first, y2r.data());
        // Entry i of the reversed table belongs to knot n - 1 - i. Reversing the order changes no
        // derivative with respect to x, so the end slopes swap places but keep their signs, and
        // curvatures compare directly.
        for (int i = 0; i < n; ++i) EXPECT_NEAR(y2r[i], y2[n - 1 - i], 1e-12);
        for (double t : kProbes) {
            double f, fx, fr, fxr, only;
            NR_splint_1st(x.data(), y.data(), y2.data(), n, t, &f, &fx);
            NR_splint_1st(xr.data(), yr.data(), y2r.data(), n, t, &fr, &fxr);
            NR_splint(xr.data(), yr.data(), y2r.data(), n, t, &only);
            expectClose(fr, f, 1e-12, "value", t);
            expectClose(fxr, fx, 1e-12, "slope", t);
            EXPECT_EQ(only, fr);
        }
    }
}

TEST(Spline1D, StepSplineWithoutStepEqualsThePlainSpline) {
    const Vec x = kKnots;
    const Vec y = {0.2, -1.0, 0.4, 0.45, 0.3, 2.0, -0.5};
    const int n = size(x);
    // With both steps 0 the index must have no effect wherever it points: -1 is no knot, 0 and n -
    // 1 are the end knots, and 3 is an interior one.
    for (int k : {-1, 0, 3, n - 1}) {
        Vec yp(n), y2(n), ypU(n), ypL(n), y2s(n);
        NR_spline_1st_and_2nd(x.data(), y.data(), n, yp.data(), y2.data(), kNatural, 1.5);
        NR_spline_1st_and_2nd_withStep(x.data(), y.data(), n, k, ypU.data(), ypL.data(), kNatural, 1.5, 0.0, 0.0,
                                       y2s.data());
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(y2s[i], y2[i]) << k << " " << i;
            EXPECT_EQ(ypL[i], yp[i]) << k << " " << i;
            // from the interval above the knot: equal up to rounding
            EXPECT_NEAR(ypU[i], yp[i], 1e-13) << k << " " << i;
        }
    }
}

TEST(Spline1D, StepSplineReproducesTwoCubicsJoinedWithAStep) {
    // Below knot k the cubic p, above it q with q = p, q' = p' - c and
    // q'' = p'' - e at the knot. With the exact end slopes this piecewise
    // function is the stepped spline.
    const Vec x = kKnots;
    const int n = size(x), k = 3;
    const double xk = x[k], c = 0.8, e = -2.5;
    const Cubic p{0.5, 1.0, -0.3, 0.2, xk};
    // The second derivative at the origin is 2 * c2, hence e / 2. Here the slope falls from 1.0 to
    // 0.2 and the curvature goes from -0.6 to 1.9, while the shared c0 keeps the value continuous.
    const Cubic q{p.c0, p.c1 - c, p.c2 - e / 2, -0.6, xk};
    Vec y(n);
    for (int i = 0; i < n; ++i) y[i] = i <= k ? p(x[i]) : q(x[i]);
    Vec ypU(n), ypL(n), y2(n);
    NR_spline_1st_and_2nd_withStep(x.data(), y.data(), n, k, ypU.data(), ypL.data(), p.d1(x[0]), q.d1(x[n - 1]), c, e,
                                   y2.data());
    for (int i = 0; i < n; ++i) {
        const Cubic& below = i <= k ? p : q;  // the piece ending at knot i
        const Cubic& above = i < k ? p : q;   // the piece starting at knot i
        // The two pieces differ only at i = k. There y2 holds the upper curvature, 1.9, and the
        // lower one is y2[k] + e = 1.9 - 2.5 = -0.6.
        expectClose(y2[i], above.d2(x[i]), 1e-12, "y2 (upper side)", x[i]);
        expectClose(ypL[i], below.d1(x[i]), 1e-12, "lower-side slope", x[i]);
        expectClose(ypU[i], above.d1(x[i]), 1e-12, "upper-side slope", x[i]);
    }
    // c is the lower slope minus the upper one, so the difference taken this way round is -0.8.
    EXPECT_NEAR(ypU[k] - ypL[k], -c, 1e-12);
}

TEST(Spline1D, NewBoundaryStartConditionsEachReproduceACubic) {
    // q has zero curvature at the first knot, so every start condition below
    // is satisfied by q itself, with the clamped end slope.
    const Vec x = kKnots;
    const int n = size(x);
    const Cubic q{1.0, 2.0, 0.0, 0.5, x[0]};
    const Vec y = valuesOf(q, x);
    // The 99.0 entries are wrong for q and must be ignored, which fixes the precedence: a given
    // point wins over curvature and slope, and a given curvature wins over the slope. Only when
    // all three are 1e30 is the start natural.
    const struct {
        const char* name;
        double xa, yp1, y2first;
    } starts[] = {
        {"point inside interval 0", -0.9, 99.0, 99.0},
        {"point below the knots", -2.0, 99.0, 99.0},
        {"given curvature", kNatural, 99.0, 0.0},
        {"natural", kNatural, kNatural, kNatural},
        {"given slope", kNatural, q.d1(x[0]), kNatural},
    };
    for (const auto& s : starts) {
        Vec yp(n), y2(n);
        // When no point is given, q(0.0) merely fills the value argument; the result must not
        // depend on it.
        NR_spline_newBoundary(x.data(), y.data(), n, yp.data(), y2.data(), s.xa, q(s.xa < 1e30 ? s.xa : 0.0), s.yp1,
                              s.y2first, q.d1(x[n - 1]));
        for (int i = 0; i < n; ++i) {
            expectClose(y2[i], q.d2(x[i]), 1e-11, s.name, x[i]);
            expectClose(yp[i], q.d1(x[i]), 1e-11, s.name, x[i]);
        }
    }
}

TEST(Spline1D, NewBoundaryPassesThroughTheExtraPoint) {
    const Vec x = kKnots;
    const Vec y = {0.2, -1.0, 0.4, 0.45, 0.3, 2.0, -0.5};
    const int n = size(x);
    // The first interval is [-1.3, -0.4], so -1.0 and -0.5 lie inside it and -1.6 lies below all
    // knots. The point replaces the start condition and does not become a knot.
    for (double xa : {-1.0, -0.5, -1.6}) {
        Vec yp(n), y2(n);
        NR_spline_newBoundary(x.data(), y.data(), n, yp.data(), y2.data(), xa, 3.0, 0.0, 0.0, kNatural);
        double f, fx;
        // Interval 0 is named explicitly, since it is its cubic, continued below the knots for
        // -1.6, that has to pass through the point.
        NR_splint_index_1st(x.data(), y.data(), y2.data(), 0, xa, &f, &fx);
        EXPECT_NEAR(f, 3.0, 1e-12) << xa;
        EXPECT_EQ(y2[n - 1], 0.0);
    }
}

TEST(Spline1D, ForwardMarchReproducesACubic) {
    const Vec x = kKnots;
    const int n = size(x);
    const Vec y = valuesOf(kP, x);
    Vec yp(n), y2(n);
    // Slope and curvature at the first knot, with the two knot values, fix the first cubic; its
    // end state then starts the next interval. That leaves no condition to set at the far end.
    // Errors are carried along, hence the looser 1e-11.
    NR_spline_forward(x.data(), y.data(), n, yp.data(), y2.data(), kP.d1(x[0]), kP.d2(x[0]));
    for (int i = 0; i < n; ++i) {
        expectClose(yp[i], kP.d1(x[i]), 1e-11, "yp", x[i]);
        expectClose(y2[i], kP.d2(x[i]), 1e-11, "y2", x[i]);
    }
    expectReproduces(x, y, y2, kP, 1e-11);
}

TEST(Spline1D, UnitGridEvaluatorReproducesACubic) {
    // Knot i at i - 1.
    const int n = 7;
    Vec x(n);
    for (int i = 0; i < n; ++i) x[i] = i - 1.0;
    const Vec y = valuesOf(kP, x);
    Vec y2(n);
    NR_spline(x.data(), y.data(), n, kP.d1(x[0]), kP.d1(x[n - 1]), y2.data());
    // Interval i covers [i - 1, i], so 2.3 falls in interval 3. The value 5.0 is the last knot,
    // and 6.5 and -2.0 lie outside the grid, where the end cubics continue.
    for (double t : {-1.0, -0.5, 0.0, 2.3, 4.99, 5.0, 6.5, -2.0}) {
        double f, fx;
        NR_splint_equi(x.data(), y.data(), y2.data(), n, t, &f, &fx);
        expectClose(f, kP(t), 1e-12, "value", t);
        expectClose(fx, kP.d1(t), 1e-12, "slope", t);
    }
    double f, fx;
    NR_splint_equi(x.data(), y.data(), y2.data(), n, -1.0, &f, &fx);
    EXPECT_EQ(f, y[0]);  // interval 0 with B = 0
    // NaN belongs to no interval, and converting it to an integer index is undefined in C++. The
    // evaluator must still return NaN.
    NR_splint_equi(x.data(), y.data(), y2.data(), n, std::nan(""), &f, &fx);
    EXPECT_TRUE(std::isnan(f));
}

TEST(Spline1D, FewerThanTwoKnotsStayInBoundsAndGiveAConstant) {
    // Arrays of exactly n elements on the heap, so that the sanitizer sees
    // every access past them.
    for (int n : {0, 1}) {
        auto x = std::make_unique<double[]>(n), y = std::make_unique<double[]>(n);
        auto y2 = std::make_unique<double[]>(n), yp = std::make_unique<double[]>(n);
        auto ypL = std::make_unique<double[]>(n);
        if (n == 1) {
            x[0] = 2.0;
            y[0] = 5.0;
        }
        NR_spline(x.get(), y.get(), n, 1.0, 1.0, y2.get());
        NR_spline_1st_and_2nd(x.get(), y.get(), n, yp.get(), y2.get(), 1.0, 1.0);
        NR_spline_1st_and_2nd_withStep(x.get(), y.get(), n, 0, yp.get(), ypL.get(), 1.0, 1.0, 0.5, 0.5, y2.get());
        NR_spline_newBoundary(x.get(), y.get(), n, yp.get(), y2.get(), 2.5, 1.0, 1.0, 1.0, 1.0);
        if (n == 1) {
            EXPECT_EQ(y2[0], 0.0);
            EXPECT_EQ(yp[0], 0.0);
            EXPECT_EQ(ypL[0], 0.0);
        }
        NR_spline_forward(x.get(), y.get(), n, yp.get(), y2.get(), 0.0, 0.0);

        // -1 matches none of the expected results for f, so a value that the first evaluator
        // leaves unwritten is noticed.
        double f = -1, fx = -1, fxx = -1;
        // One knot gives the constant y[0] = 5 with slope 0 at any position; no knots give NaN for
        // both.
        const double expectedValue = n == 1 ? 5.0 : std::nan("");
        const double expectedSlope = n == 1 ? 0.0 : std::nan("");
        // Captures by reference, so each call sees the latest f and fx. NaN never equals itself,
        // hence the separate isnan branch for n = 0.
        const auto check = [&](const char* what) {
            if (n == 1) {
                EXPECT_EQ(f, expectedValue) << what;
                EXPECT_EQ(fx, expectedSlope) << what;
            } else {
                EXPECT_TRUE(std::isnan(f) && std::isnan(fx)) << what;
            }
        };
        NR_splint(x.get(), y.get(), y2.get(), n, 7.0, &f);
        // NR_splint returns no slope; filling in the expected one lets the shared check judge the
        // value alone.
        fx = expectedSlope;
        check("NR_splint");
        NR_splint_1st(x.get(), y.get(), y2.get(), n, 7.0, &f, &fx);
        check("NR_splint_1st");
        NR_splint_1st_and_2nd(x.get(), y.get(), y2.get(), n, 7.0, &f, &fx, &fxx);
        check("NR_splint_1st_and_2nd");
        // For one knot the curvature must be 0; for none it must not be, which NaN satisfies
        // because NaN == 0.0 is false.
        EXPECT_EQ(fxx == 0.0, n == 1);
        NR_splint_equi(x.get(), y.get(), y2.get(), n, 7.0, &f, &fx);
        check("NR_splint_equi");
    }
}

// Two splines on the same knots evaluated at one interval position give the
// numbers of evaluating each on its own, bit for bit.
TEST(Spline1D, PairEvaluationEqualsTwoEvaluations) {
    const int n = 40;
    std::vector<double> x(n), y(n), z(n), y2(n), z2(n);
    for (int i = 0; i < n; ++i) {
        // Cosine spacing crowds the knots at both ends: the intervals grow from about 3.6e4 at the
        // ends to about 8.9e5 in the middle.
        x[i] = 1e4 + 2.2e7 * 0.5 * (1 - std::cos(3.141592653589793 * i / (n - 1)));
        y[i] = 4e5 + 1e6 * std::sqrt(x[i] / 2.2e7);
        z[i] = 2.8e6 - 6e5 * std::pow(x[i] / 2.2e7, 1.5);
    }
    NR_spline(x.data(), y.data(), n, 1e30, 1e30, y2.data());
    NR_spline(x.data(), z.data(), n, 1e30, 1e30, z2.data());
    // The fixed seed repeats the same positions on each run with a given standard library, so a
    // reported k and x can be reproduced.
    std::mt19937 rng(90);
    // Shares below 0 or above 1 put the position up to a fifth of an interval outside interval k,
    // so continuation beyond the interval is compared too.
    std::uniform_real_distribution<double> share(-0.2, 1.2);
    for (int trial = 0; trial < 2000; ++trial) {
        // Cycles through all 39 intervals, visiting each at least 51 times in 2000 trials.
        const int k = trial % (n - 1);
        const double xv = x[k] + share(rng) * (x[k + 1] - x[k]);
        double f, fx, fxx, g, gx, gxx, F, Fx, Fxx, G, Gx, Gxx, f0, g0;
        NR_splint_index_1st_and_2nd(x.data(), y.data(), y2.data(), k, xv, &f, &fx, &fxx);
        NR_splint_index_1st_and_2nd(x.data(), z.data(), z2.data(), k, xv, &g, &gx, &gxx);
        NR_splint_index_1st_and_2nd_pair(x.data(), y.data(), y2.data(), z.data(), z2.data(), k, xv, &F, &Fx, &Fxx, &G,
                                         &Gx, &Gxx);
        NR_splint_index_pair(x.data(), y.data(), y2.data(), z.data(), z2.data(), k, xv, &f0, &g0);
        // Comparing bytes tells 0.0 from -0.0, which == does not. The pair routines therefore have
        // to round exactly like the single one, and reordering their arithmetic can fail here. The
        // last two pairs check the value-only routine.
        for (const auto& [a, b] : {std::pair{f, F}, {fx, Fx}, {fxx, Fxx}, {g, G}, {gx, Gx}, {gxx, Gxx}, {f, f0}, {g, g0}})
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "k=" << k << " x=" << xv;
    }
}

}  // namespace test_spline1d
