// Newton steps from the grid point below a root: every estimate of the root
// ends on the same double, also when the root lies next to a grid point or
// a power of two, for rising and falling residuals.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "numerics/GridNewton.h"

namespace test_grid_newton {

using Vedur::settleOnGrid;

namespace {

// f(x) = sign * (x^3 - a): a root at cbrt(a) whose rounding noise spans a
// few units in the last place.
struct Cubic {
    double a, sign;
    int evaluations = 0;
    bool operator()(double x, double* f, double* dfdx) {
        ++evaluations;
        *f = sign * (x * x * x - a);
        *dfdx = sign * 3 * x * x;
        return true;
    }
};

}  // namespace

// The grid taken from a double's bits is the grid of its definition: the
// spacing 2^(e - kGridBits) of x = m 2^e (m in [0.5, 1)) and the multiple of
// it below x, from the library's frexp, ldexp and floor; at powers of two,
// their neighbours and random values over the whole usable range.
TEST(GridNewton, GridFromBitsIsTheGridOfItsDefinition) {
    using namespace Vedur::gridnewton;
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> exponent(-960, 1020), unit(0.5, 1);
    std::vector<double> values;
    for (int e = -960; e <= 1020; e += 7) {
        const double p = std::ldexp(1.0, e);
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p)});
    }
    for (int i = 0; i < 20000; ++i) values.push_back(std::ldexp(unit(random), static_cast<int>(exponent(random))));
    for (double x : values) {
        if (!usable(x)) continue;
        int e = 0;
        std::frexp(x, &e);
        const double s = std::ldexp(1.0, e - kGridBits);
        ASSERT_EQ(spacing(x), s) << x;
        ASSERT_EQ(floorGrid(x), std::floor(x / s) * s) << x;
    }
}

TEST(GridNewton, EveryEstimateGivesTheSameDouble) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> share(-1, 1);
    for (double sign : {1.0, -1.0}) {
        // Roots anywhere, next to grid points (inside and just outside the
        // margin within which the Newton step cannot tell the side) and next
        // to powers of two.
        std::vector<double> roots;
        for (int i = 0; i < 200; ++i) roots.push_back(std::exp(8 * share(random)));
        for (int i = 0; i < 200; ++i) {
            const double grid = Vedur::gridnewton::floorGrid(std::exp(8 * share(random)));
            roots.push_back(grid * (1 + 3e-12 * share(random)));
            roots.push_back(grid * (1 + 1e-13 * share(random)));
        }
        for (int e = -10; e <= 10; ++e) roots.push_back(std::ldexp(1.0, e) * (1 + 1e-13 * share(random)));
        for (double r : roots) {
            Cubic f{r * r * r, sign};
            double first = 0;
            for (int k = 0; k < 40; ++k) {
                // Estimates in the root's cell, a few cells away, and 1e-6 away.
                const double spread = k < 20 ? 1e-10 : k < 30 ? 1e-8 : 1e-6;
                const double estimate = r * (1 + spread * share(random));
                const int before = f.evaluations;
                double root = 0;
                ASSERT_TRUE(settleOnGrid(estimate, f, &root)) << r;
                if (k == 0) {
                    first = root;
                    EXPECT_LE(std::fabs(root - r), 1e-15 * r) << r;
                }
                EXPECT_EQ(root, first) << "root " << r << " from " << estimate;
                // One evaluation from the root's cell, one more next to a line.
                if (k < 20) {
                    EXPECT_LE(f.evaluations - before, 2) << r;
                }
            }
        }
    }
}

// Two unknowns: f = (x0^2 + x1 - a, x0 - b x1^2) around roots placed on
// and next to grid lines of either coordinate; the side of a grid line comes
// from the root itself.
TEST(GridNewton, TwoUnknownsGiveTheSameDoublesFromEveryApproximation) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> share(-1, 1);
    for (int n = 0; n < 300; ++n) {
        double r[2] = {std::exp(3 * share(random)), std::exp(3 * share(random))};
        if (n % 3 > 0) {
            const int k = n % 3 - 1;  // next to a grid line of coordinate k
            r[k] = Vedur::gridnewton::floorGrid(r[k]) * (1 + 1e-13 * share(random));
        }
        const double a = r[0] * r[0] + r[1], b = r[0] / (r[1] * r[1]);
        auto eval = [&](const double* x, double* f, double (*J)[2]) {
            f[0] = x[0] * x[0] + x[1] - a;
            f[1] = x[0] - b * x[1] * x[1];
            J[0][0] = 2 * x[0];
            J[0][1] = 1;
            J[1][0] = 1;
            J[1][1] = -2 * b * x[1];
            return true;
        };
        int sides = 0;
        auto sideOf = [&](int k, double line) {
            ++sides;
            return r[k] > line ? 1 : -1;
        };
        double first[2] = {0, 0};
        for (int i = 0; i < 20; ++i) {
            const double spread = i < 10 ? 1e-10 : 1e-7;
            const double approx[2] = {r[0] * (1 + spread * share(random)), r[1] * (1 + spread * share(random))};
            double root[2] = {0, 0};
            ASSERT_TRUE(Vedur::settleOnGrid2(approx, eval, sideOf, root)) << r[0] << " " << r[1];
            if (i == 0) {
                first[0] = root[0];
                first[1] = root[1];
                EXPECT_LE(std::fabs(root[0] - r[0]), 1e-14 * r[0]);
                EXPECT_LE(std::fabs(root[1] - r[1]), 1e-14 * r[1]);
            }
            EXPECT_EQ(root[0], first[0]) << r[0] << " " << r[1];
            EXPECT_EQ(root[1], first[1]) << r[0] << " " << r[1];
        }
        // Next to a grid line the side was asked for.
        if (n % 3 > 0) {
            EXPECT_GT(sides, 0);
        }
    }
}

// A residual that fails, a vanishing derivative, no root or an unusable
// estimate leave the caller's value untouched.
TEST(GridNewton, FailuresLeaveTheRootUntouched) {
    double root = -7;
    EXPECT_FALSE(settleOnGrid(1.0, [](double, double*, double*) { return false; }, &root));
    // No root: the Newton steps wander.
    EXPECT_FALSE(settleOnGrid(
        1.0, [](double x, double* f, double* d) { return *f = x * x + 1, *d = 2 * x, true; }, &root));
    EXPECT_FALSE(settleOnGrid(
        1.0, [](double, double* f, double* d) { return *f = 1, *d = 0, true; }, &root));
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        EXPECT_FALSE(settleOnGrid(
            bad, [](double x, double* f, double* d) { return *f = x - 1, *d = 1, true; }, &root));
    }
    EXPECT_EQ(root, -7);
}

// The estimate of a walk's next root from the start of the step and the
// Jacobian at the start before: residuals F(x) = (x0^2 x1 + x1^3, exp(x0) x1)
// minus their values at the root, the three points on one curve with steps
// h of 1e-3 and 1e-4 of x. Along the walk (forward and back) the
// second-order term takes the error from order h^2 to order h^3; a start
// before off the line, too far away, or missing gives the Newton step itself.
TEST(GridNewton, SecondOrderEstimateOfAWalk) {
    auto F = [](const double* x, double* f) {
        f[0] = x[0] * x[0] * x[1] + x[1] * x[1] * x[1];
        f[1] = std::exp(x[0]) * x[1];
    };
    auto J = [](const double* x, double (*j)[2]) {
        j[0][0] = 2 * x[0] * x[1];
        j[0][1] = x[0] * x[0] + 3 * x[1] * x[1];
        j[1][0] = std::exp(x[0]) * x[1];
        j[1][1] = std::exp(x[0]);
    };
    // A point of the curve at parameter t (x0 rises, x1 falls: a bent line).
    auto curve = [](double t, double* x) {
        x[0] = 1.3 + 0.8 * t + 0.5 * t * t;
        x[1] = 0.7 - 0.4 * t + 0.3 * t * t;
    };
    const double none[2] = {-1, -1};
    for (double h : {1e-3, 1e-4}) {
        for (double direction : {1.0, -1.0}) {
            SCOPED_TRACE(testing::Message() << "h " << h << " direction " << direction);
            double xb[2], x[2], root[2], fRoot[2], fx[2], Jb[2][2], Jx[2][2];
            curve(-direction * h, xb);
            curve(0, x);
            curve(direction * h, root);
            F(root, fRoot);
            F(x, fx);
            const double f[2] = {fx[0] - fRoot[0], fx[1] - fRoot[1]};
            J(xb, Jb);
            J(x, Jx);
            double newton[2], second[2];
            Vedur::newtonEstimate2(x, f, Jx, none, Jb, newton);
            Vedur::newtonEstimate2(x, f, Jx, xb, Jb, second);
            const double errorNewton = std::hypot(newton[0] - root[0], newton[1] - root[1]);
            const double errorSecond = std::hypot(second[0] - root[0], second[1] - root[1]);
            EXPECT_GT(errorNewton, 0.1 * h * h);
            EXPECT_LT(errorSecond, 20 * h * h * h);
            // The start before twice as far back (a walk that sped up): still
            // of third order.
            double xFar[2], JFar[2][2], third[2];
            curve(-2 * direction * h, xFar);
            J(xFar, JFar);
            Vedur::newtonEstimate2(x, f, Jx, xFar, JFar, third);
            EXPECT_LT(std::hypot(third[0] - root[0], third[1] - root[1]), 40 * h * h * h);
            // Off the line (at right angles in relative coordinates), beyond
            // 1 % of x: the Newton step alone.
            const double offLine[2] = {x[0] * (1 + h * 0.4 / x[1]), x[1] * (1 + h * 0.8 / x[0])};
            const double farAway[2] = {x[0] * 0.98, x[1] * 0.98};
            for (const double* other : {offLine, farAway}) {
                double Jo[2][2], estimate[2];
                J(other, Jo);
                Vedur::newtonEstimate2(x, f, Jx, other, Jo, estimate);
                EXPECT_EQ(estimate[0], newton[0]);
                EXPECT_EQ(estimate[1], newton[1]);
            }
        }
    }
}

}  // namespace test_grid_newton
