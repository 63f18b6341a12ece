#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numerics/Bicubic.h"

namespace test_bicubic {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// p(t, u) = sum c[k][l] t^k u^l and its derivatives, written out here so the
// checks do not depend on the library's evaluation.
struct Patch {
    double c[4][4];
    double d(int dt, int du, double t, double u) const {
        double sum = 0.0;
        for (int k = dt; k < 4; ++k)
            for (int l = du; l < 4; ++l) {
                double factor = c[k][l];
                for (int r = 0; r < dt; ++r) factor *= k - r;
                for (int r = 0; r < du; ++r) factor *= l - r;
                sum += factor * std::pow(t, k - dt) * std::pow(u, l - du);
            }
        return sum;
    }
};

Patch randomPatch(unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-3.0, 3.0);
    Patch p;
    for (auto& row : p.c)
        for (double& v : row) v = dist(gen);
    return p;
}

// One cell [x1[0], x1[1]] x [x2[0], x2[1]] in a 2 x 2 grid (the builders'
// layout: the last row and column of cells exist but stay unused).
struct OneCell {
    double x1[2] = {1.5, 2.25};
    double x2[2] = {-4.0, -1.5};
    CMatrix G = NR_NewMatrix4D(2, 2);
    ~OneCell() { NR_FreeMatrix4D(G, 2, 2); }
    double d1() const { return x1[1] - x1[0]; }
    double d2() const { return x2[1] - x2[0]; }
    void set(const Patch& p) {
        for (int k = 0; k < 4; ++k)
            for (int l = 0; l < 4; ++l) G[0][0][k][l] = p.c[k][l];
    }
    double at1(double t) const { return x1[0] + t * d1(); }
    double at2(double u) const { return x2[0] + u * d2(); }
};

// Corner numbering of the two weight orders: (t end, u end).
const int kCounterClockwise[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

void expectNear(double actual, double expected, double tol, const std::string& what) {
    EXPECT_NEAR(actual, expected, tol * (1.0 + std::fabs(expected))) << what;
}

}  // namespace

TEST(BicubicWeights, RecoverEveryPatchFromItsCornerData) {
    // The weights invert the map from coefficients to corner data: corner
    // data of a known patch, in physical units, give back its coefficients.
    for (unsigned seed : {1u, 2u, 3u}) {
        const Patch p = randomPatch(seed);
        const double d1 = 0.75, d2 = 2.5;
        double y[4], y1[4], y2[4], y12[4];
        for (int q = 0; q < 4; ++q) {
            const double t = kCounterClockwise[q][0], u = kCounterClockwise[q][1];
            y[q] = p.d(0, 0, t, u);
            y1[q] = p.d(1, 0, t, u) / d1;
            y2[q] = p.d(0, 1, t, u) / d2;
            y12[q] = p.d(1, 1, t, u) / (d1 * d2);
        }
        double block[16];
        double* c[4] = {block, block + 4, block + 8, block + 12};
        NR_bcucof(y, y1, y2, y12, c, d1, d2);
        for (int k = 0; k < 4; ++k)
            for (int l = 0; l < 4; ++l) expectNear(c[k][l], p.c[k][l], 1e-12, "c" + std::to_string(10 * k + l));

        // Grid order: nodes (i, j), (i+1, j), (i, j+1), (i+1, j+1) of 2 x 2 grids.
        double gy[2][2], gy1[2][2], gy2[2][2], gy12[2][2];
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
                gy[a][b] = p.d(0, 0, a, b);
                gy1[a][b] = p.d(1, 0, a, b) / d1;
                gy2[a][b] = p.d(0, 1, a, b) / d2;
                gy12[a][b] = p.d(1, 1, a, b) / (d1 * d2);
            }
        const double* rows[4][2] = {{gy[0], gy[1]}, {gy1[0], gy1[1]}, {gy2[0], gy2[1]}, {gy12[0], gy12[1]}};
        double block2[16];
        double* c2[4] = {block2, block2 + 4, block2 + 8, block2 + 12};
        NR_bcucof_reordered(rows[0], rows[1], rows[2], rows[3], 0, 0, d1, d2, c2);
        for (int q = 0; q < 16; ++q) expectNear(block2[q], block[q], 1e-12, "grid order " + std::to_string(q));
    }
}

TEST(BicubicWeights, GridOrderExchangesTheLastTwoCornersOfEachGroup) {
    for (int row = 0; row < 16; ++row)
        for (int group = 0; group < 4; ++group) {
            const int base = 4 * group;
            EXPECT_EQ(Vedur::bicubicWeightsGridOrder[row][base + 0], Vedur::bicubicWeights[row][base + 0]);
            EXPECT_EQ(Vedur::bicubicWeightsGridOrder[row][base + 1], Vedur::bicubicWeights[row][base + 1]);
            EXPECT_EQ(Vedur::bicubicWeightsGridOrder[row][base + 2], Vedur::bicubicWeights[row][base + 3]);
            EXPECT_EQ(Vedur::bicubicWeightsGridOrder[row][base + 3], Vedur::bicubicWeights[row][base + 2]);
        }
    // c_00 is the low-low value.
    for (int q = 0; q < 16; ++q) EXPECT_EQ(Vedur::bicubicWeights[0][q], q == 0 ? 1 : 0);
}

TEST(BicubicCell, ReproducesArbitraryCornerValuesAndDerivatives) {
    OneCell cell;
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(-5.0, 5.0);
    double y[2][2], y1[2][2], y2[2][2], y12[2][2];
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            y[a][b] = dist(gen);
            y1[a][b] = dist(gen);
            y2[a][b] = dist(gen);
            y12[a][b] = dist(gen);
        }
    const double* rows[4][2] = {{y[0], y[1]}, {y1[0], y1[1]}, {y2[0], y2[1]}, {y12[0], y12[1]}};
    NR_bcucof_reordered(rows[0], rows[1], rows[2], rows[3], 0, 0, cell.d1(), cell.d2(), cell.G[0][0]);
    EXPECT_EQ(cell.G[0][0][0][0], y[0][0]);
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            double f, fx1, fx2, fx1x1, fx2x2, fx1x2;
            NR_bcu_evaluate_full(cell.x1, cell.x2, cell.G, 0, 0, &f, cell.x1[a], cell.x2[b], &fx1, &fx2, &fx1x1, &fx2x2,
                                 &fx1x2);
            const std::string at = " at corner " + std::to_string(a) + std::to_string(b);
            expectNear(f, y[a][b], 1e-12, "value" + at);
            expectNear(fx1, y1[a][b], 1e-12, "d/dx1" + at);
            expectNear(fx2, y2[a][b], 1e-12, "d/dx2" + at);
            expectNear(fx1x2, y12[a][b], 1e-12, "d2/dx1dx2" + at);
        }
}

TEST(BicubicCell, EveryEvaluatorMatchesThePatchInsideAndOutsideTheCell) {
    // A bicubic polynomial is reproduced by its own corner data; every
    // evaluator must give it and its derivatives, also when extrapolating.
    const Patch p = randomPatch(11);
    OneCell cell;
    double y[4], y1[4], y2[4], y12[4];
    for (int q = 0; q < 4; ++q) {
        const double t = kCounterClockwise[q][0], u = kCounterClockwise[q][1];
        y[q] = p.d(0, 0, t, u);
        y1[q] = p.d(1, 0, t, u) / cell.d1();
        y2[q] = p.d(0, 1, t, u) / cell.d2();
        y12[q] = p.d(1, 1, t, u) / (cell.d1() * cell.d2());
    }
    NR_bcucof(y, y1, y2, y12, cell.G[0][0], cell.d1(), cell.d2());

    struct Result {
        double f = kNaN, fx1 = kNaN, fx2 = kNaN, fx1x1 = kNaN, fx2x2 = kNaN, fx1x2 = kNaN;
    };
    using Evaluator = std::function<Result(double, double)>;
    const OneCell& c = cell;
    const std::vector<std::pair<std::string, Evaluator>> evaluators = {
        {"evaluate",
         [&](double a, double b) {
             Result r;
             NR_bcu_evaluate(c.x1, c.x2, c.G, 0, 0, &r.f, a, b, &r.fx1, &r.fx2);
             return r;
         }},
        {"evaluate_",
         [&](double a, double b) {
             Result r;
             NR_bcu_evaluate_(c.x1, c.x2, c.G, 0, 0, &r.f, a, b, &r.fx1, &r.fx2);
             return r;
         }},
        {"simple",
         [&](double a, double b) {
             Result r;
             NR_bcu_evaluate_simple(c.x1, c.x2, c.G, 0, 0, &r.f, a, b);
             return r;
         }},
        {"simple_",
         [&](double a, double b) {
             Result r;
             NR_bcu_evaluate_simple_(c.x1, c.x2, c.G, 0, 0, &r.f, a, b);
             return r;
         }},
        {"full",
         [&](double a, double b) {
             Result r;
             NR_bcu_evaluate_full(c.x1, c.x2, c.G, 0, 0, &r.f, a, b, &r.fx1, &r.fx2, &r.fx1x1, &r.fx2x2, &r.fx1x2);
             return r;
         }},
        {"full_",
         [&](double a, double b) {
             Result r;
             NR_bcu_evaluate_full_(c.x1, c.x2, c.G, 0, 0, &r.f, a, b, &r.fx1, &r.fx2, &r.fx1x1, &r.fx2x2, &r.fx1x2);
             return r;
         }},
        {"evaluate2",
         [&](double a, double b) {
             Result r;
             NR_bcu_evaluate2(c.G[0][0][0], &r.f, &r.fx1, &r.fx2, c.d1(), c.d2(), (b - c.x2[0]) / c.d2(),
                              (a - c.x1[0]) / c.d1());
             return r;
         }},
        {"simple2",
         [&](double a, double b) {
             Result r;
             r.f = NR_bcu_evaluate_simple2(c.G[0][0][0], (a - c.x1[0]) / c.d1(), (b - c.x2[0]) / c.d2());
             return r;
         }},
        {"bcuint",
         [&](double a, double b) {
             Result r;
             NR_bcuint(y, y1, y2, y12, c.x1[0], c.x1[1], c.x2[0], c.x2[1], a, b, &r.f, &r.fx1, &r.fx2);
             return r;
         }},
    };
    for (double t : {0.0, 0.3, 0.77, 1.0, -0.6, 1.8})
        for (double u : {0.0, 0.45, 1.0, 1.4, -0.3}) {
            const double a = cell.at1(t), b = cell.at2(u);
            const double d1 = cell.d1(), d2 = cell.d2();
            for (const auto& [name, evaluate] : evaluators) {
                const Result r = evaluate(a, b);
                const std::string at = name + " at t=" + std::to_string(t) + " u=" + std::to_string(u);
                expectNear(r.f, p.d(0, 0, t, u), 1e-12, at + " value");
                if (!std::isnan(r.fx1)) expectNear(r.fx1, p.d(1, 0, t, u) / d1, 1e-12, at + " d/dx1");
                if (!std::isnan(r.fx2)) expectNear(r.fx2, p.d(0, 1, t, u) / d2, 1e-12, at + " d/dx2");
                if (!std::isnan(r.fx1x1)) expectNear(r.fx1x1, p.d(2, 0, t, u) / (d1 * d1), 1e-12, at + " d2/dx1^2");
                if (!std::isnan(r.fx2x2)) expectNear(r.fx2x2, p.d(0, 2, t, u) / (d2 * d2), 1e-12, at + " d2/dx2^2");
                if (!std::isnan(r.fx1x2)) expectNear(r.fx1x2, p.d(1, 1, t, u) / (d1 * d2), 1e-12, at + " d2/dx1dx2");
            }
            // The u = 0 edge along x1.
            double f, fx1;
            NR_bcu_evaluate_x1(cell.x1, cell.G, 0, &f, &fx1, a);
            expectNear(f, p.d(0, 0, t, 0.0), 1e-12, "evaluate_x1 value");
            expectNear(fx1, p.d(1, 0, t, 0.0) / d1, 1e-12, "evaluate_x1 d/dx1");
        }
}

TEST(BicubicCell, MissingCellGivesTheSentinelAndZeroDerivativesWithoutBeingRead) {
    OneCell cell;
    cell.set(randomPatch(3));
    double** kept = cell.G[0][0];
    cell.G[0][0] = nullptr;  // missing
    for (ConstCMatrix G : {static_cast<ConstCMatrix>(cell.G), static_cast<ConstCMatrix>(nullptr)}) {
        double f = 0, a = kNaN, b = kNaN, c = kNaN, d = kNaN, e = kNaN;
        NR_bcu_evaluate(cell.x1, cell.x2, G, 0, 0, &f, 1.7, -2.0, &a, &b);
        EXPECT_EQ(f, -1e20);
        EXPECT_EQ(a, 0.0);
        EXPECT_EQ(b, 0.0);
        f = 0, a = b = kNaN;
        NR_bcu_evaluate_(cell.x1, cell.x2, G, 0, 0, &f, 1.7, -2.0, &a, &b);
        EXPECT_EQ(f, -1e20);
        EXPECT_EQ(a + b, 0.0);
        f = 0;
        NR_bcu_evaluate_simple(cell.x1, cell.x2, G, 0, 0, &f, 1.7, -2.0);
        EXPECT_EQ(f, -1e20);
        f = 0;
        NR_bcu_evaluate_simple_(cell.x1, cell.x2, G, 0, 0, &f, 1.7, -2.0);
        EXPECT_EQ(f, -1e20);
        for (auto full : {NR_bcu_evaluate_full, NR_bcu_evaluate_full_}) {
            f = 0, a = b = c = d = e = kNaN;
            full(cell.x1, cell.x2, G, 0, 0, &f, 1.7, -2.0, &a, &b, &c, &d, &e);
            EXPECT_EQ(f, -1e20);
            for (double v : {a, b, c, d, e}) EXPECT_EQ(v, 0.0);
        }
        f = 0, a = kNaN;
        NR_bcu_evaluate_x1(cell.x1, G, 0, &f, &a, 1.7);
        EXPECT_EQ(f, -1e20);
        EXPECT_EQ(a, 0.0);
        double x2 = 123.0;
        EXPECT_EQ(NR_bcu_invert(cell.x1, cell.x2, G, 0, 0, &x2, 1.7, 0.5), -1);
        EXPECT_EQ(x2, 123.0);
    }
    double f = 0, a = kNaN, b = kNaN;
    NR_bcu_evaluate2(nullptr, &f, &a, &b, 1.0, 1.0, 0.5, 0.5);
    EXPECT_EQ(f, -1e20);
    EXPECT_EQ(a + b, 0.0);
    EXPECT_EQ(NR_bcu_evaluate_simple2(nullptr, 0.5, 0.5), -1e20);
    (void)kept;  // freed with the grid, although the grid no longer points to it
}

TEST(BicubicCell, InversionCases) {
    // Patches that depend on u only: A_l = c_0l; the cell spans x2 in
    // [8, 10] so u maps to x2 = 8 + 2u.
    struct Case {
        const char* what;
        double A[4];  // c_00 .. c_03
        double target;
        int status;
        double x2;  // expected output (NaN: unchanged)
        double tol = 1e-9;
    };
    const double unchanged = kNaN;
    const Case cases[] = {
        // (u - 2)(u^2 + 1): one real root, outside the cell, still accepted.
        {"single root outside", {-2, 1, -2, 1}, 0.0, 1, 8 + 2 * 2.0},
        // (u - 0.3)(u^2 + 1) + 5 with target 5: single root inside.
        {"single root inside", {4.7, 1, -0.3, 1}, 5.0, 1, 8 + 2 * 0.3},
        // (u - 0.3)(u - 2)(u + 1): three roots, one inside.
        {"three roots, one inside", {0.6, -1.7, -1.3, 1}, 0.0, 1, 8 + 2 * 0.3},
        // (u + 1)(u - 1.5)(u - 3): none inside; 1.5 is nearest 0.5.
        {"three roots, none inside", {4.5, 0, -3.5, 1}, 0.0, -1, 8 + 2 * 1.5},
        // (u + 1)(u - 1)(u - 2): the root on the upper edge counts as outside.
        {"root on the edge", {2, -1, -2, 1}, 0.0, -1, 8 + 2 * 1.0},
        // (u - 0.5)^3: p = q = 0 exactly, the trigonometric form degenerates.
        {"exact triple root", {-0.125, 0.75, -1.5, 1}, 0.0, 1, 9.0, 0.0},
        // (u - 0.4)^3: a triple root up to rounding, which the coefficients
        // fix only to about the cube root of the rounding error.
        {"triple root", {-0.064, 0.48, -1.2, 1}, 0.0, 1, 8 + 2 * 0.4, 1e-5},
        // Not cubic in u: quadratic u^2 - 0.25 (roots -0.5, 0.5).
        {"quadratic", {-0.25, 0, 1, 0}, 0.0, 1, 8 + 2 * 0.5},
        // Quadratic without a root inside: (u - 2)(u - 3), nearest middle 2.
        {"quadratic outside", {6, -5, 1, 0}, 0.0, -1, 8 + 2 * 2.0},
        // Quadratic without a real root.
        {"quadratic, no real root", {1, 0, 1, 0}, 0.0, -1, unchanged},
        // Linear 2u - 1 and a line whose root lies outside.
        {"linear", {-1, 2, 0, 0}, 0.0, 1, 8 + 2 * 0.5},
        {"linear outside", {-3, 2, 0, 0}, 0.0, 1, 8 + 2 * 1.5},
        // Constant: no root at all.
        {"constant", {1, 0, 0, 0}, 0.0, -1, unchanged},
        // NaN target: never a success, output untouched.
        {"NaN target", {0.6, -1.7, -1.3, 1}, kNaN, -1, unchanged},
    };
    double x1[2] = {0.0, 1.0}, x2[2] = {8.0, 10.0};
    CMatrix G = NR_NewMatrix4D(1, 1);
    for (const Case& c : cases) {
        for (int l = 0; l < 4; ++l) G[0][0][0][l] = c.A[l];
        double out = -777.0;
        EXPECT_EQ(NR_bcu_invert(x1, x2, G, 0, 0, &out, 0.37, c.target), c.status) << c.what;
        if (std::isnan(c.x2))
            EXPECT_EQ(out, -777.0) << c.what;
        else
            EXPECT_NEAR(out, c.x2, c.tol) << c.what;
    }
    NR_FreeMatrix4D(G, 1, 1);
}

TEST(BicubicCell, InversionOfAGeneralPatchHitsTheTarget) {
    // A patch monotonic in u: invert at several x1 and check by evaluation.
    OneCell cell;
    Patch p = randomPatch(5);
    p.c[0][1] = 20.0;  // dominant slope along u
    cell.set(p);
    for (double t : {0.0, 0.4, 0.9})
        for (double u : {0.1, 0.5, 0.85}) {
            const double a = cell.at1(t);
            double target, dummy1, dummy2;
            NR_bcu_evaluate(cell.x1, cell.x2, cell.G, 0, 0, &target, a, cell.at2(u), &dummy1, &dummy2);
            double x2 = 0.0;
            ASSERT_EQ(NR_bcu_invert(cell.x1, cell.x2, cell.G, 0, 0, &x2, a, target), 1);
            EXPECT_NEAR(x2, cell.at2(u), 1e-9);
        }
}

TEST(BicubicCell, ColumnSearchOnAscendingAndDescendingRowsAndAcrossMissingCells) {
    // Row 0 of a 1 x 8 grid; the low-x2 edge of cell j at x1 has the value
    // v_j + s_j t, with t = 0.5 at the x1 used.
    const int n = 8;
    double x1[2] = {2.0, 4.0};
    const double x1v = 3.0;
    for (int direction : {1, -1}) {
        CMatrix G = NR_NewMatrix4D(1, n);
        std::vector<double> edge(n);
        for (int j = 0; j < n; ++j) {
            G[0][j][0][0] = direction * 10.0 * j;
            G[0][j][1][0] = direction * 2.0;  // c_10
            edge[j] = G[0][j][0][0] + 0.5 * G[0][j][1][0];
        }
        for (double target : {-5.0, 3.0, 11.0, 26.0, 41.0, 69.0, 80.0, -3.0, -29.0, -80.0}) {
            // Expected: the last column whose edge lies on the near side of
            // the target (the row runs up for direction 1, down for -1).
            int expected = 0;
            for (int j = 0; j < n - 1; ++j)
                if (direction * edge[j] <= direction * target) expected = j;
            int j = -1;
            NR_getIndexAtX1(x1, nullptr, G, 1, n, 0, x1v, target, n - 1, 0, &j);
            EXPECT_EQ(j, expected) << "direction " << direction << " target " << target;
        }
        NR_FreeMatrix4D(G, 1, n);
    }
    // A missing cell counts as lying below every target: on an ascending row
    // the search passes it.
    CMatrix G = NR_NewMatrix4D(1, n);
    for (int j = 0; j < n; ++j) G[0][j][0][0] = 10.0 * j;
    G[0][3] = nullptr;
    int j = -1;
    NR_getIndexAtX1(x1, nullptr, G, 1, n, 0, x1v, 25.0, n - 1, 0, &j);
    EXPECT_EQ(j, 3);  // mid 3 (missing) moves lo up; mid 5 (50) moves hi down; then 4 (40)
    NR_getIndexAtX1(x1, nullptr, nullptr, 1, n, 2, x1v, 25.0, 6, 0, &j);
    EXPECT_EQ(j, 2);  // no grid: nothing is read, the lower bound comes back
    NR_FreeMatrix4D(G, 1, n);
}

TEST(BicubicStorage, MatricesAreZeroFilledAndFreedWhateverCellsAreMissing) {
    double** m = NR_NewMatrix2D(3, 4);
    ASSERT_NE(m, nullptr);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m[r][c], 0.0);
    EXPECT_EQ(m[1], m[0] + 4);  // one block
    NR_FreeMatrix2D(&m);
    EXPECT_EQ(m, nullptr);
    NR_FreeMatrix2D(&m);  // null: left alone
    EXPECT_EQ(NR_NewMatrix2D(0, 4), nullptr);
    EXPECT_EQ(NR_NewMatrix2D(3, -1), nullptr);

    CMatrix G = NR_NewMatrix4D(3, 5);
    ASSERT_NE(G, nullptr);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(G[i][j][1], G[i][j][0] + 4);  // 16 contiguous coefficients
            EXPECT_EQ(G[i][j][3], G[i][j][0] + 12);
            for (int q = 0; q < 16; ++q) EXPECT_EQ(G[i][j][0][q], 0.0);
        }
    G[0][0] = nullptr;  // the cell through which a naive free would reach the block
    G[2][4] = nullptr;
    NR_FreeMatrix4D(G, 3, 5);  // the sanitizer build checks for leaks and bad frees
    NR_FreeMatrix4D(nullptr, 3, 5);
    EXPECT_EQ(NR_NewMatrix4D(0, 5), nullptr);
}

}  // namespace test_bicubic
