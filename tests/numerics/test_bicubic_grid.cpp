/*
 * Checks the bicubic patch routines by building coefficient grids from node data and comparing
 * what they evaluate to with surfaces whose derivatives are known in closed form. A Surface gives
 * the expected numbers, Nodes or a WorkGrid samples it at the knots, a generating routine fills
 * the matrix held by Grid, and the evaluators read it back cell by cell. Further tests read node
 * grids back out of a generated matrix, put a slope and curvature jump across one x1 row, and run
 * the row splines without patches. First indices go with x1 and second ones with x2 throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "numerics/BicubicGrid.h"

namespace test_bicubic_grid {

namespace {

using Vec = std::vector<double>;

// Irregular ascending knots.
const Vec kX1 = {0.5, 0.9, 1.6, 2.0, 3.1};
const Vec kX2 = {-1.0, -0.2, 0.7, 1.5, 2.2, 3.0};
// 5 by 6 knots bound 4 by 5 cells, which is why cell loops stop one short of the node loops.
const int kM = static_cast<int>(kX1.size());
const int kN = static_cast<int>(kX2.size());

// f and its partial derivatives at (a, b); dx1, dx2 count the orders.
using Surface = std::function<double(int dx1, int dx2, double a, double b)>;

// sum c[k][l] a^k b^l with k, l <= 3.
Surface bicubicPolynomial(unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<Vec> c(4, Vec(4));
    for (auto& row : c)
        for (double& v : row) v = dist(gen);
    // The coefficients are captured by value, since the returned function outlives the local c.
    return [c](int dx1, int dx2, double a, double b) {
        double sum = 0.0;
        // Powers below the derivative order differentiate to zero, so starting at dx1 and dx2
        // drops them and also keeps the exponents passed to pow from going negative.
        for (int k = dx1; k < 4; ++k)
            for (int l = dx2; l < 4; ++l) {
                double factor = c[k][l];
                // Builds the falling factorial that differentiation brings down: for k = 3 and dx1
                // = 2 the factor is 3 * 2 = 6 and the remaining power is a^1.
                for (int r = 0; r < dx1; ++r) factor *= k - r;
                for (int r = 0; r < dx2; ++r) factor *= l - r;
                sum += factor * std::pow(a, k - dx1) * std::pow(b, l - dx2);
            }
        return sum;
    };
}

// Node grids of f over the knots.
struct Nodes {
    Vedur::WorkGrid y{kM, kN}, y1{kM, kN}, y2{kM, kN}, y12{kM, kN};
    explicit Nodes(const Surface& f) {
        for (int i = 0; i < kM; ++i)
            for (int j = 0; j < kN; ++j) {
                y[i][j] = f(0, 0, kX1[i], kX2[j]);
                y1[i][j] = f(1, 0, kX1[i], kX2[j]);
                y2[i][j] = f(0, 1, kX1[i], kX2[j]);
                y12[i][j] = f(1, 1, kX1[i], kX2[j]);
            }
    }
};

// Owns one coefficient matrix. G stays null until a generating routine receives its address, and m
// and n must be the node counts given to that routine because the destructor frees with them.
struct Grid {
    CMatrix G = nullptr;
    int m, n;
    Grid(int m_, int n_) : m(m_), n(n_) {}
    ~Grid() { NR_FreeMatrix4D(G, m, n); }
};

// The tolerance is absolute near zero and relative for large values: an expected 0 allows tol, an
// expected 9 allows 10 * tol.
void expectNear(double actual, double expected, double tol, const std::string& what) {
    EXPECT_NEAR(actual, expected, tol * (1.0 + std::fabs(expected))) << what;
}

// Evaluates every cell at interior, edge and outside points against f.
void expectGridMatches(const Vec& x1, const Vec& x2, ConstCMatrix G, const Surface& f, double tol,
                       bool secondDerivatives = true) {
    const int m = static_cast<int>(x1.size()), n = static_cast<int>(x2.size());
    for (int i = 0; i + 1 < m; ++i)
        for (int j = 0; j + 1 < n; ++j)
            for (double t : {0.0, 0.25, 0.6, 1.0, i == 0 ? -0.4 : 0.5})
                for (double u : {0.0, 0.5, 0.9, 1.0, j == n - 2 ? 1.3 : 0.1}) {
                    const double a = x1[i] + t * (x1[i + 1] - x1[i]);
                    const double b = x2[j] + u * (x2[j + 1] - x2[j]);
                    double v, v1, v2, v11, v22, v12;
                    // The value pointer stands before the point and the derivative pointers after
                    // it, with both pure second derivatives ahead of the mixed one. The cell is
                    // given by i and j, so points outside it still use its coefficients.
                    NR_bcu_evaluate_full(x1.data(), x2.data(), G, i, j, &v, a, b, &v1, &v2, &v11, &v22, &v12);
                    const std::string at = "cell " + std::to_string(i) + "," + std::to_string(j) +
                                           " t=" + std::to_string(t) + " u=" + std::to_string(u);
                    expectNear(v, f(0, 0, a, b), tol, at + " value");
                    expectNear(v1, f(1, 0, a, b), tol, at + " d/dx1");
                    expectNear(v2, f(0, 1, a, b), tol, at + " d/dx2");
                    expectNear(v12, f(1, 1, a, b), tol, at + " d2/dx1dx2");
                    if (secondDerivatives) {
                        expectNear(v11, f(2, 0, a, b), tol, at + " d2/dx1^2");
                        expectNear(v22, f(0, 2, a, b), tol, at + " d2/dx2^2");
                    }
                }
}

}  // namespace

// Value, two slopes and cross derivative at four corners make 16 conditions, as many as a bicubic
// cell has coefficients. The interpolant is therefore unique and must equal f, also in its second
// derivatives and outside the grid.
TEST(BicubicGrid, GridFromExactDerivativesReproducesABicubicPolynomialEverywhere) {
    const Surface f = bicubicPolynomial(21);
    Nodes nodes(f);
    Grid grid(kM, kN);
    NR_generateCoefficients(kX1.data(), kX2.data(), &grid.G, kM, kN, nodes.y.get(), nodes.y1.get(), nodes.y2.get(),
                            nodes.y12.get());
    expectGridMatches(kX1, kX2, grid.G, f, 1e-11);
}

TEST(BicubicGrid, RelevantDataOfAGeneratedGridGivesBackItsNodeGrids) {
    // Arbitrary node data, including the last row and column.
    std::mt19937 gen(4);
    std::uniform_real_distribution<double> dist(-10.0, 10.0);
    // The order is value, d/dx1, d/dx2, cross derivative, the same as in the out array, so index g
    // compares like with like.
    Vedur::WorkGrid in[4] = {{kM, kN}, {kM, kN}, {kM, kN}, {kM, kN}};
    for (auto& g : in)
        for (int i = 0; i < kM; ++i)
            for (int j = 0; j < kN; ++j) g[i][j] = dist(gen);
    Grid grid(kM, kN);
    NR_generateCoefficients(kX1.data(), kX2.data(), &grid.G, kM, kN, in[0].get(), in[1].get(), in[2].get(),
                            in[3].get());
    double** out[4];
    // The test allocates these matrices, both extraction calls below write into them, and they are
    // freed at the end.
    for (auto& o : out) o = NR_NewMatrix2D(kM, kN);
    NR_getRelevantData(kX1.data(), kX2.data(), grid.G, kM, kN, &out[0], &out[1], &out[2], &out[3]);
    for (int g = 0; g < 4; ++g)
        for (int i = 0; i < kM; ++i)
            for (int j = 0; j < kN; ++j)
                expectNear(out[g][i][j], in[g][i][j], 1e-12,
                           "grid " + std::to_string(g) + " node " + std::to_string(i) + "," + std::to_string(j));

    // A missing cell gives its node the sentinel instead of being read.
    grid.G[1][2] = nullptr;
    NR_getRelevantData(kX1.data(), kX2.data(), grid.G, kM, kN, &out[0], &out[1], &out[2], &out[3]);
    // Other cells also touch node (1,2), but its own cell, the one starting there, decides: the
    // value becomes exactly -1e20 and the x1-slope 0.
    EXPECT_EQ(out[0][1][2], -1e20);
    EXPECT_EQ(out[1][1][2], 0.0);
    // Node (1,3) starts cell (1,3), which is still present, so its data must be unaffected.
    expectNear(out[0][1][3], in[0][1][3], 1e-12, "neighbour of the missing cell");
    for (auto& o : out) NR_FreeMatrix2D(&o);
}

TEST(BicubicGrid, GridFromValuesReproducesBilinearSurfacesAndIsSmooth) {
    // Natural splines are exact for data linear along each grid line, so a
    // bilinear surface comes back with all its derivatives.
    const Surface bilinear = [](int dx1, int dx2, double a, double b) {
        const double c0 = 1.5, c1 = -2.0, c2 = 0.75, c3 = 0.4;
        if (dx1 == 0 && dx2 == 0) return c0 + c1 * a + c2 * b + c3 * a * b;
        if (dx1 == 1 && dx2 == 0) return c1 + c3 * b;
        if (dx1 == 0 && dx2 == 1) return c2 + c3 * a;
        if (dx1 == 1 && dx2 == 1) return c3;
        return 0.0;
    };
    {
        Nodes nodes(bilinear);
        Grid grid(kM, kN);
        // Only the values go in; the derivative grids of nodes are not passed, so the slopes
        // compared below come from the routine's own splines.
        NR_GetCoefficientsForData(kX1.data(), kX2.data(), &grid.G, kM, kN, nodes.y.get());
        expectGridMatches(kX1, kX2, grid.G, bilinear, 1e-12);
    }
    // A smooth surface: nodes are interpolated, neighbouring cells join with
    // equal values and slopes, and mid-cell values are close on a fine grid.
    const Surface smooth = [](int dx1, int dx2, double a, double b) {
        return (dx1 ? std::cos(a) : std::sin(a)) * std::pow(0.3, dx2) * std::exp(0.3 * b);
    };
    Vec x1, x2;
    // The knots are 0, 0.11, 0.22, 0.30, 0.41 and so on: ascending but unevenly spaced, with steps
    // of 0.11, 0.11 and 0.08.
    for (int i = 0; i <= 20; ++i) x1.push_back(0.1 * i + 0.01 * (i % 3));
    for (int j = 0; j <= 16; ++j) x2.push_back(-1.0 + 0.15 * j);
    const int m = static_cast<int>(x1.size()), n = static_cast<int>(x2.size());
    Vedur::WorkGrid y(m, n);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) y[i][j] = smooth(0, 0, x1[i], x2[j]);
    Grid grid(m, n);
    NR_GetCoefficientsForData(x1.data(), x2.data(), &grid.G, m, n, y.get());
    for (int i = 0; i + 1 < m; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            double f, f1, f2;
            NR_bcu_evaluate(x1.data(), x2.data(), grid.G, i, j, &f, x1[i], x2[j], &f1, &f2);
            EXPECT_NEAR(f, y[i][j], 1e-13);
            const double a = 0.5 * (x1[i] + x1[i + 1]), b = 0.5 * (x2[j] + x2[j + 1]);
            // Natural ends force a zero second derivative that the smooth surface does not have in
            // general, and this error fades inwards. Two cells along each border are therefore
            // left out of the accuracy check; with m = 21 it covers i = 2 to 17 of the cells 0 to
            // 19.
            if (i >= 2 && i + 3 < m && j >= 2 && j + 3 < n) {
                NR_bcu_evaluate(x1.data(), x2.data(), grid.G, i, j, &f, a, b, &f1, &f2);
                EXPECT_NEAR(f, smooth(0, 0, a, b), 1e-4);
                EXPECT_NEAR(f1, smooth(1, 0, a, b), 2e-3);
                EXPECT_NEAR(f2, smooth(0, 1, a, b), 2e-3);
            }
            // Continuity across the upper x1 edge and the upper x2 edge.
            double g, g1, g2;
            // The last cell has no upper neighbour to compare with. The same edge point is
            // evaluated once as the end of cell i and once as the start of cell i + 1.
            if (i + 2 < m) {
                NR_bcu_evaluate(x1.data(), x2.data(), grid.G, i, j, &f, x1[i + 1], b, &f1, &f2);
                NR_bcu_evaluate(x1.data(), x2.data(), grid.G, i + 1, j, &g, x1[i + 1], b, &g1, &g2);
                EXPECT_NEAR(f, g, 1e-12);
                EXPECT_NEAR(f1, g1, 1e-10);
                EXPECT_NEAR(f2, g2, 1e-10);
            }
            if (j + 2 < n) {
                NR_bcu_evaluate(x1.data(), x2.data(), grid.G, i, j, &f, a, x2[j + 1], &f1, &f2);
                NR_bcu_evaluate(x1.data(), x2.data(), grid.G, i, j + 1, &g, a, x2[j + 1], &g1, &g2);
                EXPECT_NEAR(f, g, 1e-12);
                EXPECT_NEAR(f1, g1, 1e-10);
                EXPECT_NEAR(f2, g2, 1e-10);
            }
        }
}

namespace {

// g(b) + a (alpha + beta b) with a cubic g: clamped rows with the exact end
// slopes, and natural splines of lines along the columns, are both exact.
double cubicG(int d, double b) {
    // The branches are derivatives worked out by hand from 0.2 - 0.7 b + 0.35 b^2 + 0.1 b^3, so a
    // changed coefficient must be carried through all of them.
    switch (d) {
        case 0:
            return 0.2 + b * (-0.7 + b * (0.35 + 0.1 * b));
        case 1:
            return -0.7 + b * (0.7 + 0.3 * b);
        case 2:
            return 0.7 + 0.6 * b;
        default:
            return 0.6;
    }
}
const double kAlpha = 1.3, kBeta = -0.45;
double stepSurface(int dx1, int dx2, double a, double b) {
    // The term linear in b vanishes from the second x2 derivative on, which leaves only the cubic
    // there.
    if (dx1 == 0) return cubicG(dx2, b) + (dx2 == 0 ? a * (kAlpha + kBeta * b) : dx2 == 1 ? a * kBeta : 0.0);
    if (dx1 == 1) return dx2 == 0 ? kAlpha + kBeta * b : dx2 == 1 ? kBeta : 0.0;
    return 0.0;
}

// Samples stepSurface and runs the stepped generator with the kink at row k and step parameters a
// and b. The node grids stay available as members, so tests can compare them with the patches.
struct StepGrids {
    Vedur::WorkGrid y{kM, kN}, y1{kM, kN}, y2{kM, kN}, y12{kM, kN};
    Grid grid{kM, kN};
    StepGrids(int k, double a, double b) {
        for (int i = 0; i < kM; ++i) {
            for (int j = 0; j < kN; ++j) y[i][j] = stepSurface(0, 0, kX1[i], kX2[j]);
            // y2 is input and output: its first and last columns must hold the end slopes of the
            // rows before the call, and the call fills in the rest along with y1 and y12.
            y2[i][0] = stepSurface(0, 1, kX1[i], kX2[0]);
            y2[i][kN - 1] = stepSurface(0, 1, kX1[i], kX2[kN - 1]);
        }
        NR_splin2_coefficients_withStep(kX1.data(), kX2.data(), y.get(), kM, kN, k, a, b, y1.get(), y2.get(), y12.get(),
                                        &grid.G);
    }
};

}  // namespace

TEST(BicubicGrid, SteppedGridWithoutStepIsThePlainClampedGrid) {
    // With a = b = 0 both jumps vanish whatever the row, so the result has to be smooth across row
    // 2 as well.
    StepGrids s(2, 0.0, 0.0);
    expectGridMatches(kX1, kX2, s.grid.G, stepSurface, 1e-12);
    for (int i = 0; i < kM; ++i)
        for (int j = 0; j < kN; ++j) {
            expectNear(s.y1[i][j], stepSurface(1, 0, kX1[i], kX2[j]), 1e-12, "y1");
            expectNear(s.y2[i][j], stepSurface(0, 1, kX1[i], kX2[j]), 1e-12, "y2");
            expectNear(s.y12[i][j], stepSurface(1, 1, kX1[i], kX2[j]), 1e-12, "y12");
        }
}

TEST(BicubicGrid, SteppedGridJumpsAcrossTheKinkRow) {
    // Across row k the slope along x1 drops by c_j = a s w and the curvature
    // by e_j = b s w + (a w)^2 q, with s and q the first and second
    // derivative along x2 at the node and w = 1 - j/(n-1).
    const int k = 2;
    // Worked through for column 0, where w = 1: s = -1.1 - 0.45 * 1.6 = -1.82 and q = 0.7 - 0.6 =
    // 0.1. The slope jump is 0.8 * -1.82 = -1.456 and the curvature jump 0.3 * 1.82 + 0.64 * 0.1 =
    // 0.61.
    const double a = 0.8, b = -0.3;
    StepGrids s(k, a, b);
    for (int j = 0; j + 1 < kN; ++j) {
        // The weight falls from 1 in the first column to 0 in the last, so the kink fades out
        // along the row; column 1 has 0.8.
        const double w = 1.0 - static_cast<double>(j) / (kN - 1);
        const double sj = stepSurface(0, 1, kX1[k], kX2[j]);
        const double qj = stepSurface(0, 2, kX1[k], kX2[j]);
        double lo[6], up[6];
        // Cells k - 1 and k are evaluated at the very same node, which gives the limits from below
        // and from above. Index 1 holds the x1-slope and index 3 the x1-curvature.
        NR_bcu_evaluate_full(kX1.data(), kX2.data(), s.grid.G, k - 1, j, &lo[0], kX1[k], kX2[j], &lo[1], &lo[2], &lo[3],
                             &lo[4], &lo[5]);
        NR_bcu_evaluate_full(kX1.data(), kX2.data(), s.grid.G, k, j, &up[0], kX1[k], kX2[j], &up[1], &up[2], &up[3],
                             &up[4], &up[5]);
        const std::string at = "column " + std::to_string(j);
        expectNear(lo[0], up[0], 1e-12, at + " value is continuous");
        expectNear(lo[1] - up[1], a * sj * w, 1e-10, at + " slope jump");
        expectNear(lo[3] - up[3], b * sj * w + a * a * qj * w * w, 1e-9, at + " curvature jump");
        // A node has room for one x1-slope but the kink has two. The lower one is not in y1 and
        // has to be obtained by adding the jump.
        expectNear(up[1], s.y1[k][j], 1e-12, at + " y1 holds the upper side");
    }
}

TEST(BicubicGrid, SteppedGridTakesTheJumpsOfAShearedSurface) {
    // f(x1, v) = 0.4 x1 + 1.1 v - 0.35 v^2 sampled at v = x2 + lambda(x1) w_j,
    // where lambda = a (x1 - x1[k]) below row k and 0 from row k up: across
    // the row the x1-slope of the samples drops by f_v a w and their
    // x1-curvature by f_vv (a w)^2.
    const int k = 2;
    const double a = 0.7;
    const auto fv = [](double v) { return 1.1 - 0.7 * v; };
    Vedur::WorkGrid y(kM, kN), y1(kM, kN), y2(kM, kN), y12(kM, kN);
    for (int i = 0; i < kM; ++i)
        for (int j = 0; j < kN; ++j) {
            const double w = 1.0 - static_cast<double>(j) / (kN - 1);
            // For i = 0 and j = 0 the shift is 0.7 * (0.5 - 1.6) = -0.77, so v = -1.77. Row k
            // itself is unshifted, which makes v equal to x2 there.
            const double v = kX2[j] + (i < k ? a * (kX1[i] - kX1[k]) * w : 0.0);
            y[i][j] = 0.4 * kX1[i] + 1.1 * v - 0.35 * v * v;
            // By the Numerical Recipes convention an end slope this large asks for a natural end
            // instead of a clamped one.
            y2[i][0] = y2[i][kN - 1] = 1e30;
        }
    // Row k is a quadratic in x2: clamped with its exact end slopes.
    y2[k][0] = fv(kX2[0]);
    y2[k][kN - 1] = fv(kX2[kN - 1]);
    Grid grid(kM, kN);
    // b is 0 because the shift is linear in x1, leaving only the squared term in the curvature
    // jump. In column 0 the slope jump is 1.8 * 0.7 = 1.26 and the curvature jump -0.7 * 0.49 =
    // -0.343.
    NR_splin2_coefficients_withStep(kX1.data(), kX2.data(), y.get(), kM, kN, k, a, 0.0, y1.get(), y2.get(), y12.get(),
                                    &grid.G);
    for (int j = 0; j + 1 < kN; ++j) {
        const double w = 1.0 - static_cast<double>(j) / (kN - 1);
        double lo[6], up[6];
        NR_bcu_evaluate_full(kX1.data(), kX2.data(), grid.G, k - 1, j, &lo[0], kX1[k], kX2[j], &lo[1], &lo[2], &lo[3],
                             &lo[4], &lo[5]);
        NR_bcu_evaluate_full(kX1.data(), kX2.data(), grid.G, k, j, &up[0], kX1[k], kX2[j], &up[1], &up[2], &up[3],
                             &up[4], &up[5]);
        const std::string at = "column " + std::to_string(j);
        expectNear(lo[1] - up[1], fv(kX2[j]) * a * w, 1e-10, at + " slope jump");
        expectNear(lo[3] - up[3], -0.7 * a * a * w * w, 1e-9, at + " curvature jump");
    }
}

TEST(BicubicGrid, SteppedGridOnTheFirstRowUsesOnlyTheUpperSide) {
    // No cell lies below row 0, so the nonzero step parameters have no lower side to act on, and
    // the patches must give back the stored node grids.
    StepGrids s(0, 0.8, -0.3);
    double** out[4];
    for (auto& o : out) o = NR_NewMatrix2D(kM, kN);
    NR_getRelevantData(kX1.data(), kX2.data(), s.grid.G, kM, kN, &out[0], &out[1], &out[2], &out[3]);
    // These pointers are borrowed from s, which keeps ownership; only the out matrices are freed
    // here.
    double** in[4] = {s.y.get(), s.y1.get(), s.y2.get(), s.y12.get()};
    for (int g = 0; g < 4; ++g)
        for (int i = 0; i < kM; ++i)
            for (int j = 0; j < kN; ++j) expectNear(out[g][i][j], in[g][i][j], 1e-12, "grid " + std::to_string(g));
    for (auto& o : out) NR_FreeMatrix2D(&o);
}

TEST(BicubicGrid, SplineOnRowsOverAUnitGrid) {
    // Column knot k lies at k - 1.
    const int m = 5, n = 7;
    Vec x2(n);
    for (int k = 0; k < n; ++k) x2[k] = k - 1.0;
    // The derivative orders are ignored, so this surface serves for values only.
    const Surface bilinear = [](int, int, double a, double b) { return 2.0 - 0.5 * a + 1.25 * b + 0.3 * a * b; };
    std::mt19937 gen(9);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    // The bilinear pass has known values between the nodes. The random pass has none, so it checks
    // interpolation at the nodes alone.
    for (bool random : {false, true}) {
        Vedur::WorkGrid y(m, n), y2a(m, n);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) y[i][j] = random ? dist(gen) : bilinear(0, 0, kX1[i], x2[j]);
        // The splines run along x2 within each row, so the x1 knots are not needed and null is
        // passed; NR_splin2 below does receive them.
        NR_splie2(nullptr, x2.data(), y.get(), m, n, y2a.get());
        for (int i = 0; i < m; ++i) {
            EXPECT_EQ(y2a[i][0], 0.0);  // natural ends
            EXPECT_EQ(y2a[i][n - 1], 0.0);
        }
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) {
                double f;
                NR_splin2(kX1.data(), x2.data(), y.get(), y2a.get(), m, n, kX1[i], x2[j], &f);
                EXPECT_NEAR(f, y[i][j], 1e-12) << "node " << i << "," << j;
                if (!random) {
                    // In the last row and column these offsets leave the grid, for example a = 3.1
                    // + 0.3 = 3.4, so linear data must also be continued correctly beyond the end
                    // knots.
                    const double a = kX1[i] + 0.3, b = x2[j] + 0.45;
                    NR_splin2(kX1.data(), x2.data(), y.get(), y2a.get(), m, n, a, b, &f);
                    EXPECT_NEAR(f, bilinear(0, 0, a, b), 1e-12);
                }
            }
    }
}

}  // namespace test_bicubic_grid
