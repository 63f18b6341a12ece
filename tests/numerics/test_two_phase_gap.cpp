#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "numerics/BicubicGrid.h"
#include "numerics/Spline1D.h"
#include "numerics/TwoPhaseGap.h"
#include "support/MessageCapture.h"

namespace test_two_phase_gap {

using zelmo_test::MessageCapture;

namespace {

using Vec = std::vector<double>;

// The eight index arrays, released at the end.
struct IndexArrays {
    int *bubbleRow = nullptr, *dewRow = nullptr, *bubble = nullptr, *dew = nullptr;
    int *outerBubbleRow = nullptr, *outerDewRow = nullptr, *outerBubble = nullptr, *outerDew = nullptr;
    void compute(const Vec& x1, const Vec& x2, int m, int n, int kMax, const Vec& hB, const Vec& hD, const Vec& pB,
                 const Vec& pD) {
        NR_splin2_coefficients_getIndexInformation(x1.data(), x2.data(), m, n, kMax, hB.data(), hD.data(), pB.data(),
                                                   pD.data(), &bubbleRow, &dewRow, &bubble, &dew, &outerBubbleRow,
                                                   &outerDewRow, &outerBubble, &outerDew);
    }
    ~IndexArrays() {
        for (int* a : {bubbleRow, dewRow, bubble, dew, outerBubbleRow, outerDewRow, outerBubble, outerDew})
            std::free(a);
    }
};

std::vector<int> head(const int* a, int count) { return std::vector<int>(a, a + count); }

// Column knots with the extrapolated knot behind the last one.
Vec columnKnots(double first, double step, int n) {
    Vec x2(static_cast<std::size_t>(n + 1));
    for (int j = 0; j < n; ++j) x2[static_cast<std::size_t>(j)] = first + step * j;
    x2[static_cast<std::size_t>(n)] = x2[n - 1] + (x2[n - 1] - x2[n - 2]);
    return x2;
}

}  // namespace

TEST(TwoPhaseGapIndex, SmallHandCheckedGrid) {
    // Rows p = 1..5, columns h = 0..7; the dome closes at row 3 (h = 4),
    // the dew enthalpy peaks at row 1.
    const Vec x1 = {1, 2, 3, 4, 5};
    const Vec x2 = columnKnots(0.0, 1.0, 8);
    const Vec hB = {1.5, 2.5, 3.2, 4.0, 4.0};
    const Vec hD = {4.8, 5.8, 5.3, 4.0, 4.0};
    // Upper gap ends: the bubble line for h < 4, the dew line above its peak
    // for h > 4; the lower gap end: the dew line below its peak (h = 5 only).
    const double p3 = 2.0 + 0.5 / 0.7, p5 = 3.0 + 0.3 / 1.3;
    const Vec pB = {-1, -1, 1.5, p3, 4.0, p5, -1, -1};
    const Vec pD = {-1, -1, -1, -1, -1, 1.2, -1, -1};
    IndexArrays a;
    a.compute(x1, x2, 5, 8, 1, hB, hD, pB, pD);

    // Rows: first knot at or above hB; first knot at or above the next row's
    // hB; last knot (from iBubble on) at or below hD; at or below the lower
    // of the neighbours' hD (row 1: iBubble = iDew, a gap narrower than the
    // pieces). Row 0 takes row 1's iDew, the last row copies the row below.
    EXPECT_EQ(head(a.outerBubble, 5), (std::vector<int>{2, 3, 4, 4, 4}));
    EXPECT_EQ(head(a.bubble, 5), (std::vector<int>{3, 4, 4, 4, 4}));
    EXPECT_EQ(head(a.outerDew, 5), (std::vector<int>{4, 5, 5, 4, 4}));
    EXPECT_EQ(head(a.dew, 5), (std::vector<int>{4, 4, 4, 4, 4}));
    // Columns: one below the first row at or above pB (-1 when that is row
    // 0); one below the lowest row beyond the neighbours' crossings or the
    // previous column's bubble enthalpy; the first row at or above the next
    // column's pD (the last row when only this column has one); the first
    // row at or above pD (0 when none).
    EXPECT_EQ(head(a.outerBubbleRow, 8), (std::vector<int>{-1, -1, 0, 1, 2, 2, -1, -1}));
    EXPECT_EQ(head(a.bubbleRow, 8), (std::vector<int>{-1, 0, 0, 0, 1, -1, -1, -1}));
    EXPECT_EQ(head(a.dewRow, 8), (std::vector<int>{-1, -1, -1, -1, 1, 4, -1, -1}));
    EXPECT_EQ(head(a.outerDewRow, 8), (std::vector<int>{0, 0, 0, 0, 0, 1, 0, 0}));
    // Arrays have max(m, n) entries; row arrays are zero beyond the rows.
    for (int i = 5; i < 8; ++i) EXPECT_EQ(a.bubble[i] + a.dew[i] + a.outerBubble[i] + a.outerDew[i], 0);
}

#ifndef NDEBUG
TEST(TwoPhaseGapIndexDeathTest, MissingExtrapolatedKnotIsCaught) {
    const Vec x1 = {1, 2, 3};
    Vec x2 = columnKnots(0.0, 1.0, 4);
    x2[4] = 123.0;  // not the continued spacing
    const Vec h = {1.5, 2.0, 2.5}, p = {-1, -1, -1, -1};
    EXPECT_DEATH(
        {
            IndexArrays a;
            a.compute(x1, x2, 3, 4, 0, h, h, p, p);
        },
        "");
}
#endif

namespace {

// A synthetic dome over p in [0.5, 12] and h in [0, 10]: critical point
// (pc, hc); with s = sqrt(1 - p/pc), hB = hc - 3 s and hD = hc + 8 s - 7 s^2
// (peak at s = 4/7); a smooth property f defined everywhere.
struct Dome {
    static constexpr double pc = 8.0, hc = 4.4;
    int m, n, kMax = 0;
    Vec x1, x2, hB, hD, yB, yD, sB, sD, pB, pD, yBc, yDc, sBc, sDc, unused;
    Vedur::WorkGrid y, y1, y2, y12;
    std::vector<std::vector<bool>> gap;
    IndexArrays index;
    CMatrix G = nullptr;

    // Curved along both coordinates, with no curvature at the table edges
    // (where the splines have natural ends).
    static constexpr double pi = 3.14159265358979323846, wp = pi / 11.5, wh = pi / 10.0;
    static double f(double p, double h) {
        return 2.0 + 0.8 * h + 0.5 * std::sin(wh * h) + 0.3 * p + 2.0 * std::sin(wp * (p - 0.5)) + 0.05 * p * h;
    }
    static double fp(double p, double h) { return 0.3 + 2.0 * wp * std::cos(wp * (p - 0.5)) + 0.05 * h; }
    static double fh(double p, double h) { return 0.8 + 0.5 * wh * std::cos(wh * h) + 0.05 * p; }
    static double sOf(double p) { return p < pc ? std::sqrt(1.0 - p / pc) : 0.0; }
    static double bubbleH(double p) { return hc - 3.0 * sOf(p); }
    static double dewH(double p) {
        const double s = sOf(p);
        return hc + 8.0 * s - 7.0 * s * s;
    }

    Dome(double dp = 0.5, double dh = 0.2)
        : m(static_cast<int>(std::lround(11.5 / dp)) + 1),
          n(static_cast<int>(std::lround(10.0 / dh)) + 1),
          y(m, n),
          y1(m, n),
          y2(m, n),
          y12(m, n) {
        for (int i = 0; i < m; ++i) x1.push_back(0.5 + dp * i);
        x2 = columnKnots(0.0137, dh, n);  // offset: no crossing falls on a row knot
        for (int i = 0; i < m; ++i) {
            const double p = x1[i];
            hB.push_back(bubbleH(p));
            hD.push_back(dewH(p));
            yB.push_back(f(p, hB[i]));
            yD.push_back(f(p, hD[i]));
            sB.push_back(fh(p, hB[i]));
            sD.push_back(fh(p, hD[i]));
            if (i > 0 && hD[i] > hD[i - 1]) kMax = i;
        }
        for (int j = 0; j < n; ++j) {
            const double h = x2[j];
            double upper = -1, lower = -1;
            if (h <= hc) {
                const double s = (hc - h) / 3.0;
                upper = pc * (1.0 - s * s);
            } else if (h - hc < 64.0 / 28.0) {
                // 7 s^2 - 8 s + (h - hc) = 0: the smaller root is the upper crossing.
                const double root = std::sqrt(64.0 - 28.0 * (h - hc));
                const double sUpper = (8.0 - root) / 14.0, sLower = (8.0 + root) / 14.0;
                upper = pc * (1.0 - sUpper * sUpper);
                if (sLower < 1.0) lower = pc * (1.0 - sLower * sLower);
            }
            if (upper < x1.front() || upper > x1.back()) upper = -1;
            if (lower < x1.front() || lower > x1.back()) lower = -1;
            pB.push_back(upper);
            pD.push_back(lower);
            yBc.push_back(upper > 0 ? f(upper, h) : -1);
            sBc.push_back(upper > 0 ? fp(upper, h) : 0);
            yDc.push_back(lower > 0 ? f(lower, h) : -1);
            sDc.push_back(lower > 0 ? fp(lower, h) : 0);
        }
        unused.assign(static_cast<std::size_t>(std::max(m, n)), 0.0);
        gap.assign(static_cast<std::size_t>(m), std::vector<bool>(static_cast<std::size_t>(n)));
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) {
                gap[i][j] = hB[i] < x2[j] && x2[j] < hD[i];
                y[i][j] = gap[i][j] ? -1.0 : f(x1[i], x2[j]);
            }
        index.compute(x1, x2, m, n, kMax, hB, hD, pB, pD);
    }
    ~Dome() { NR_FreeMatrix4D(G, m, n); }

    void extrapolate() {
        NR_splin2_coefficients_extrapolateMissing(
            x1.data(), x2.data(), y.get(), m, n, kMax, hB.data(), hD.data(), yB.data(), yD.data(), sB.data(), sD.data(),
            unused.data(), unused.data(), pB.data(), pD.data(), yBc.data(), yDc.data(), unused.data(), unused.data(),
            sBc.data(), sDc.data(), &index.bubbleRow, &index.dewRow, &index.bubble, &index.dew, &index.outerBubbleRow,
            &index.outerDewRow, &index.outerBubble, &index.outerDew, y1.get(), y2.get(), y12.get(), 1, &G);
    }
};

}  // namespace

class TwoPhaseGapFillGrid : public ::testing::TestWithParam<std::pair<double, double>> {};

TEST_P(TwoPhaseGapFillGrid, FilledNodesAndOneSidedPatchesFollowTheSurface) {
    MessageCapture capture;
    Dome d(GetParam().first, GetParam().second);
    d.extrapolate();
    EXPECT_EQ(capture.count("Warning during spline generation"), 0);

    // Gap nodes next to the dome are filled with values of the surface
    // continued into the dome; nodes deep inside keep the caller's -1.
    int filled = 0, deep = 0;
    for (int i = 0; i < d.m; ++i)
        for (int j = 0; j < d.n; ++j) {
            if (!d.gap[i][j]) {
                EXPECT_EQ(d.y[i][j], Dome::f(d.x1[i], d.x2[j])) << "one-phase node " << i << "," << j;
                continue;
            }
            if (d.y[i][j] == -1.0) {
                ++deep;
                continue;
            }
            ++filled;
            EXPECT_NEAR(d.y[i][j], Dome::f(d.x1[i], d.x2[j]), 2e-3) << "gap node " << i << "," << j;
        }
    EXPECT_GT(filled, 40);
    EXPECT_GT(deep, 100);

    // Every one-phase point of every cell, also in cells cut by the dome,
    // lies on the surface.
    int points = 0;
    for (int i = 0; i + 1 < d.m; ++i)
        for (int j = 0; j + 1 < d.n; ++j)
            for (double t : {0.0, 0.25, 0.5, 0.75})
                for (double u : {0.0, 0.25, 0.5, 0.75}) {
                    const double p = d.x1[i] + t * (d.x1[i + 1] - d.x1[i]), h = d.x2[j] + u * (d.x2[j + 1] - d.x2[j]);
                    if (Dome::bubbleH(p) < h && h < Dome::dewH(p)) continue;
                    double v, vp, vh;
                    NR_bcu_evaluate(d.x1.data(), d.x2.data(), d.G, i, j, &v, p, h, &vp, &vh);
                    ++points;
                    const double err[3] = {std::fabs(v - Dome::f(p, h)), std::fabs(vp - Dome::fp(p, h)),
                                           std::fabs(vh - Dome::fh(p, h))};
                    // Looser next to the critical point, where the dome
                    // closes with infinite slope.
                    const double scale = std::fabs(p - Dome::pc) < 1.5 ? 3.0 : 1.0;
                    EXPECT_LT(err[0], 1e-3 * scale) << "value in cell " << i << "," << j << " t=" << t << " u=" << u;
                    EXPECT_LT(err[1], 3e-2 * scale) << "d/dp in cell " << i << "," << j << " t=" << t << " u=" << u;
                    EXPECT_LT(err[2], 3e-2 * scale) << "d/dh in cell " << i << "," << j << " t=" << t << " u=" << u;
                }
    EXPECT_GT(points, 10000);
}

// Row and column spacings.
INSTANTIATE_TEST_SUITE_P(Spacings, TwoPhaseGapFillGrid,
                         ::testing::Values(std::make_pair(0.5, 0.2), std::make_pair(0.25, 0.1)));

TEST(TwoPhaseGapFill, BubblePointCloseAboveAKnotIsLeftOutButItsSlopeStays) {
    // With a one-phase top row the liquid list of a row holds the knots at or
    // below hB, then the bubble point only when it lies more than a tenth of
    // a cell above the knot below; the bubble slope is the end condition.
    Dome d;
    d.extrapolate();
    int omitted = 0, added = 0;
    for (int i = 0; i < d.m; ++i) {
        if (d.hB[i] == d.hD[i]) continue;
        Vec x, yv;
        int below = -1;
        for (int k = 0; k < d.n; ++k)
            if (d.x2[k] <= d.hB[i]) {
                below = k;
                x.push_back(d.x2[k]);
                yv.push_back(d.y[i][k]);
            }
        if (below < 1) continue;
        const double fraction = (d.hB[i] - d.x2[below]) / (d.x2[below + 1] - d.x2[below]);
        const bool withPoint = fraction > 0.1;
        (withPoint ? added : omitted) += 1;
        if (withPoint) {
            x.push_back(d.hB[i]);
            yv.push_back(d.yB[i]);
        }
        Vec yp(x.size()), second(x.size());
        NR_spline_1st_and_2nd(x.data(), yv.data(), static_cast<int>(x.size()), yp.data(), second.data(), 1e30, d.sB[i]);
        for (int k = 0; k <= below; ++k)
            EXPECT_NEAR(d.y2[i][k], yp[k], 1e-12) << "row " << i << " knot " << k << (withPoint ? " with" : " without");
    }
    EXPECT_GT(omitted, 0);
    EXPECT_GT(added, 0);
}

TEST(TwoPhaseGapFill, InconsistentColumnExtrapolationIsReportedOnceAndRepaired) {
    Dome d;
    // A liquid-side column whose crossing opens its list and whose list
    // spline is checked against the node below the crossing.
    int column = -1, e = -1;
    for (int j = 0; j < d.n && column < 0; ++j) {
        const int r = d.index.outerBubbleRow[j];
        if (!(d.pB[j] > 0) || r < 1 || d.x2[j] >= Dome::hc) continue;
        const bool checked = (r > d.index.bubbleRow[j] || d.hB[r] == d.hD[r]) && j != d.index.dew[r];
        const double fraction = (d.pB[j] - d.x1[r]) / (d.x1[r + 1] - d.x1[r]);
        if (checked && fraction < 0.9) column = j, e = r;
    }
    ASSERT_GE(column, 0);
    d.yBc[column] += 3.0;  // a saturation value far off the surface
    MessageCapture capture;
    d.extrapolate();
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "Vedur-Warning: Spline generation: at the filled two-phase node p=%g Pa, h=%g J/kg the enthalpy "
                  "column's spline from the rows above missed the node's value by ",
                  d.x1[e], d.x2[column]);
    EXPECT_EQ(capture.count("the column now passes through the node. The table is complete"), 1);
    EXPECT_EQ(capture.count(expected), 1);

    // Repaired: the column's slopes from row e up come from the natural
    // spline whose first point is the node of row e instead of the crossing.
    Vec x, yv;
    for (int r = e; r < d.m; ++r) {
        x.push_back(d.x1[r]);
        yv.push_back(d.y[r][column]);
    }
    Vec yp(x.size()), second(x.size());
    NR_spline_1st_and_2nd(x.data(), yv.data(), static_cast<int>(x.size()), yp.data(), second.data(), 1e30, 1e30);
    for (int r = e; r < d.m; ++r) {
        EXPECT_NEAR(d.y1[r][column], yp[r - e], 1e-9) << "row " << r;
        EXPECT_NEAR(d.y1[r][column], Dome::fp(d.x1[r], d.x2[column]), 0.05) << "row " << r;
    }
}

TEST(TwoPhaseGapCoefficients, SupercriticalTableIsThePlainClampedGrid) {
    // Every row above the critical pressure: no gap in any row or column, so
    // rows and columns are single clamped splines, exact for a surface cubic
    // along both coordinates with exact end slopes.
    const auto g = [](int d, double h) {
        return d == 0   ? 1.0 + h * (0.3 + h * (-0.05 + 0.01 * h))
               : d == 1 ? 0.3 + h * (-0.1 + 0.03 * h)
                        : -0.1 + 0.06 * h;
    };
    const auto q = [](int d, double p) {
        return d == 0 ? p * (0.7 + p * (0.02 - 0.003 * p)) : d == 1 ? 0.7 + p * (0.04 - 0.009 * p) : 0.04 - 0.018 * p;
    };
    const double gamma = 0.015;
    const auto surface = [&](int dp, int dh, double p, double h) {
        if (dp == 0 && dh == 0) return g(0, h) + q(0, p) + gamma * p * h;
        if (dp == 1 && dh == 0) return q(1, p) + gamma * h;
        if (dp == 0 && dh == 1) return g(1, h) + gamma * p;
        if (dp == 1 && dh == 1) return gamma;
        if (dp == 2 && dh == 0) return q(2, p);
        if (dp == 0 && dh == 2) return g(2, h);
        return 0.0;
    };
    const Vec x1 = {9, 9.7, 10.5, 12, 13, 15};
    const Vec x2 = columnKnots(0.0, 0.5, 12);
    const int m = 6, n = 12;
    const Vec hcRow(m, 2.6), none(n, -1.0);
    IndexArrays a;
    a.compute(x1, x2, m, n, 0, hcRow, hcRow, none, none);
    for (int i = 0; i < m; ++i) ASSERT_EQ(a.bubble[i], a.dew[i]) << "row " << i;

    Vedur::WorkGrid y(m, n), y1(m, n), y2(m, n), y12(m, n);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            y[i][j] = surface(0, 0, x1[i], x2[j]);
            // Only the ends of every grid line are read (end slopes); the
            // rest must be overwritten.
            y1[i][j] = (i == 0 || i == m - 1) ? surface(1, 0, x1[i], x2[j]) : 99.0;
            y2[i][j] = (j == 0 || j == n - 1) ? surface(0, 1, x1[i], x2[j]) : 99.0;
            y12[i][j] = 99.0;
        }
    CMatrix G = nullptr;
    NR_splin2_coefficients(x1.data(), x2.data(), y.get(), m, n, 0, none.data(), none.data(), a.bubbleRow, a.dewRow,
                           a.bubble, a.dew, y1.get(), y2.get(), y12.get(), 1, &G);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            EXPECT_NEAR(y1[i][j], surface(1, 0, x1[i], x2[j]), 1e-12);
            EXPECT_NEAR(y2[i][j], surface(0, 1, x1[i], x2[j]), 1e-12);
            EXPECT_NEAR(y12[i][j], gamma, 1e-12);
        }
    for (int i = 0; i + 1 < m; ++i)
        for (int j = 0; j + 1 < n; ++j)
            for (double t : {0.0, 0.3, 0.8})
                for (double u : {0.1, 0.5, 1.0}) {
                    const double p = x1[i] + t * (x1[i + 1] - x1[i]), h = x2[j] + u * (x2[j + 1] - x2[j]);
                    double v, vp, vh;
                    NR_bcu_evaluate(x1.data(), x2.data(), G, i, j, &v, p, h, &vp, &vh);
                    EXPECT_NEAR(v, surface(0, 0, p, h), 1e-12);
                    EXPECT_NEAR(vp, surface(1, 0, p, h), 1e-11);
                    EXPECT_NEAR(vh, surface(0, 1, p, h), 1e-11);
                }
    NR_FreeMatrix4D(G, m, n);
}

}  // namespace test_two_phase_gap
