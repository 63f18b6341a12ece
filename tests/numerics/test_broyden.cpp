#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "numerics/Broyden.h"
#include "support/MessageCapture.h"

namespace test_broyden {

using zelmo_test::MessageCapture;
using namespace Vedur;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Owner with configurable residuals and Jacobian that records its calls.
struct Owner {
    std::function<void(const double* x, double* f)> residual;  // x, f indexed from 1
    std::function<void(const double* x, double** J)> jacobi;
    int jacobianCalls = 0;
    std::vector<std::array<double, 2>> evaluated;  // x of every residual call
    void* lastData = nullptr;

    void OAE(void* data, double* x, double* f) {
        lastData = data;
        evaluated.push_back({x[1], x[2]});
        residual(x, f);
    }
    void JacobiMatrix(void* data, double* x, double* /*f*/, double** J) {
        lastData = data;
        ++jacobianCalls;
        jacobi(x, J);
    }
    int functionCalls() const { return static_cast<int>(evaluated.size()); }
};

// Data record laid out like the owners' work records: dimension, matrix,
// then the owner's own members.
struct UserData {
    int n = 2;
    double** J = NewMatrix(2, 2);
    double ownerValue = 0.0;
    ~UserData() { FreeMatrix(J, 2, 2); }
};

using Solver = CBroyden<Owner, 2>;

Solver makeSolver(Owner& owner, double scale1, double scale2, double* xScale = nullptr) {
    return Solver(2, &Owner::OAE, &Owner::JacobiMatrix, &Solver::NonScaledOAE, scale1, scale2, &owner, xScale);
}

// A constant Jacobian.
void setJacobian(Owner& owner, double a11, double a12, double a21, double a22) {
    owner.jacobi = [=](const double*, double** J) {
        J[1][1] = a11;
        J[1][2] = a12;
        J[2][1] = a21;
        J[2][2] = a22;
    };
}

// f = x - target, Jacobian the identity.
void shiftedIdentity(Owner& owner, double t1, double t2) {
    owner.residual = [t1, t2](const double* x, double* f) {
        f[1] = x[1] - t1;
        f[2] = x[2] - t2;
    };
    setJacobian(owner, 1, 0, 0, 1);
}

// 2 x1 + x2 = 5, x1 - 3 x2 = -1: root (2, 1) by hand.
void linearSystem(Owner& owner) {
    owner.residual = [](const double* x, double* f) {
        f[1] = 2 * x[1] + x[2] - 5;
        f[2] = x[1] - 3 * x[2] + 1;
    };
    setJacobian(owner, 2, 1, 1, -3);
}

}  // namespace

TEST(Broyden, ConvergenceAtTheStartIsJudgedOnTheScaledResiduals) {
    const double s1 = 1e-7, s2 = 1e-11;
    const struct {
        double f1, f2;
        bool converged;
    } cases[] = {
        {0.5e-7, -1e-11, true},  // exactly at the scale counts as solved
        {-1e-7, 0.0, true},
        {1.0000001e-7, 0.0, false},
        {0.0, -1.0000001e-11, false},
        {kNaN, 0.0, false},  // not a number is never solved
        {0.0, kNaN, false},
    };
    for (const auto& c : cases) {
        Owner owner;
        owner.residual = [&c](const double*, double* f) {
            f[1] = c.f1;
            f[2] = c.f2;
        };
        setJacobian(owner, 1, 0, 0, 1);
        UserData data;
        Solver solver = makeSolver(owner, s1, s2);
        double x[2] = {3.0, 4.0};
        const int check = solver.GetRoot(&data, x);
        if (c.converged) {
            EXPECT_EQ(check, 0);
            EXPECT_EQ(owner.jacobianCalls, 0);
            EXPECT_EQ(owner.functionCalls(), 1);
            EXPECT_EQ(x[0], 3.0);
            EXPECT_EQ(x[1], 4.0);
        } else {
            EXPECT_NE(check, 0) << c.f1 << " " << c.f2;
            EXPECT_GE(owner.jacobianCalls, 1);
        }
    }
}

TEST(Broyden, LinearSystemIsSolvedByOneFullStep) {
    Owner owner;
    linearSystem(owner);
    UserData data;
    Solver solver = makeSolver(owner, 1e-9, 1e-9);
    double x[2] = {1.9, 1.05};  // within the step limit of 0.2 of the root
    EXPECT_EQ(solver.GetRoot(&data, x), 0);
    EXPECT_EQ(owner.jacobianCalls, 1);
    EXPECT_EQ(owner.functionCalls(), 2);
    EXPECT_NEAR(x[0], 2.0, 1e-12);
    EXPECT_NEAR(x[1], 1.0, 1e-12);
    EXPECT_EQ(owner.lastData, &data);  // the record is passed through
}

TEST(Broyden, StepLengthIsLimitedByTheDistanceOfTheStartFromTheOrigin) {
    // The Newton step towards a far root is cut to 0.1 max(|x0|, 2).
    const struct {
        double x1, x2, limit;
    } cases[] = {{3, 4, 0.5}, {0.1, 0.1, 0.2}, {30, -40, 5.0}, {0, 0, 0.2}};
    for (const auto& c : cases) {
        Owner owner;
        shiftedIdentity(owner, 1000, 1000);
        UserData data;
        Solver solver = makeSolver(owner, 1e-6, 1e-6);
        double x[2] = {c.x1, c.x2};
        solver.GetRoot(&data, x);
        ASSERT_GE(owner.functionCalls(), 2);
        const auto& first = owner.evaluated[1];  // first trial point
        const double d1 = first[0] - c.x1, d2 = first[1] - c.x2;
        EXPECT_NEAR(std::hypot(d1, d2), c.limit, 1e-12 * c.limit);
        // along the Newton direction, towards the root
        const double n1 = 1000 - c.x1, n2 = 1000 - c.x2;
        EXPECT_NEAR((d1 * n2 - d2 * n1) / (c.limit * std::hypot(n1, n2)), 0.0, 1e-12);
        EXPECT_GT(d1 * n1 + d2 * n2, 0.0);
    }
}

TEST(Broyden, LimitedStepsStillReachTheRoot) {
    Owner owner;
    linearSystem(owner);
    UserData data;
    Solver solver = makeSolver(owner, 1e-9, 1e-9);
    double x[2] = {3.0, 4.0};  // 3.16 from the root, steps of at most 0.5
    EXPECT_EQ(solver.GetRoot(&data, x), 0);
    EXPECT_EQ(owner.jacobianCalls, 7);  // six limited steps, then the full one
    EXPECT_NEAR(x[0], 2.0, 1e-12);
    EXPECT_NEAR(x[1], 1.0, 1e-12);
}

TEST(Broyden, FailedLineSearchRestoresTheLastAcceptedPoint) {
    // A Jacobian of the wrong sign points uphill: every trial is rejected
    // until the step factor falls below its minimum.
    Owner owner;
    shiftedIdentity(owner, 1, 1);
    setJacobian(owner, -1, 0, 0, -1);
    UserData data;
    Solver solver = makeSolver(owner, 1e-3, 1e-3);
    double x[2] = {3.0, 2.0};
    EXPECT_EQ(solver.GetRoot(&data, x), 1);
    EXPECT_EQ(x[0], 3.0);
    EXPECT_EQ(x[1], 2.0);
    EXPECT_EQ(owner.jacobianCalls, 1);
    EXPECT_GT(owner.functionCalls(), 10);  // it did backtrack
    const auto& last = owner.evaluated.back();
    EXPECT_NE(last[0], 3.0);  // the last trial was not the restored point
    EXPECT_LT(std::fabs(last[0] - 3.0), 1e-12);
}

TEST(Broyden, FailedLineSearchWhoseLastTrialIsWithinScaleCountsAsConverged) {
    // The start is just outside the scales; every other point is on the
    // boundary but has a larger merit, so no trial is accepted.
    const double start[2] = {0.5, 0.5};
    Owner owner;
    owner.residual = [&start](const double* x, double* f) {
        const bool atStart = x[1] == start[0] && x[2] == start[1];
        f[1] = atStart ? 1.1 : 1.0;
        f[2] = atStart ? 0.0 : 1.0;
    };
    setJacobian(owner, 1, 0, 0, 1);
    UserData data;
    Solver solver = makeSolver(owner, 1.0, 1.0);
    double x[2] = {start[0], start[1]};
    EXPECT_EQ(solver.GetRoot(&data, x), 0);
    EXPECT_EQ(x[0], start[0]);
    EXPECT_EQ(x[1], start[1]);
}

TEST(Broyden, NaNAtTheLastTrialIsNotConverged) {
    Owner owner;
    owner.residual = [](const double* x, double* f) {
        const bool atStart = x[1] == 1.0 && x[2] == 1.0;
        f[1] = atStart ? 10.0 : kNaN;
        f[2] = atStart ? 0.0 : kNaN;
    };
    setJacobian(owner, 1, 0, 0, 1);
    UserData data;
    Solver solver = makeSolver(owner, 1.0, 1.0);
    double x[2] = {1.0, 1.0};
    EXPECT_EQ(solver.GetRoot(&data, x), 1);
    EXPECT_EQ(x[0], 1.0);
    EXPECT_EQ(x[1], 1.0);
}

TEST(Broyden, NonFiniteGradientStopsTheIteration) {
    Owner owner;
    shiftedIdentity(owner, 5, 5);
    setJacobian(owner, 1, std::numeric_limits<double>::infinity(), 0, 1);
    UserData data;
    Solver solver = makeSolver(owner, 1.0, 1.0);
    double x[2] = {0.0, 0.0};
    EXPECT_EQ(solver.GetRoot(&data, x), 1);
    EXPECT_EQ(owner.functionCalls(), 1);
    EXPECT_EQ(x[0], 0.0);
}

TEST(Broyden, TwoHundredIterationsWithoutConvergenceGiveMinusOne) {
    // Every step towards the far root is accepted but limited to 0.2 (the
    // limit is fixed by the start at the origin): after 200 steps the point
    // lies 40 from the origin on the diagonal.
    Owner owner;
    shiftedIdentity(owner, 1e12, 1e12);
    UserData data;
    Solver solver = makeSolver(owner, 1.0, 1.0);
    double x[2] = {0.0, 0.0};
    EXPECT_EQ(solver.GetRoot(&data, x), -1);
    EXPECT_EQ(owner.jacobianCalls, 200);
    EXPECT_NEAR(x[0], 20 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(x[1], 20 * std::sqrt(2.0), 1e-9);
}

TEST(Broyden, SingularJacobianIsReportedOncePerFactorisation) {
    MessageCapture capture;
    Owner owner;
    owner.residual = [](const double* x, double* f) {
        f[1] = x[1] + x[2] - 2;
        f[2] = 5;  // does not depend on x: a zero row of the Jacobian
    };
    setJacobian(owner, 1, 1, 0, 0);  // zero second row
    UserData data;
    Solver solver = makeSolver(owner, 1.0, 1.0);
    double x[2] = {0.0, 0.0};
    EXPECT_NE(solver.GetRoot(&data, x), 0);
    EXPECT_GE(owner.jacobianCalls, 1);
    EXPECT_EQ(capture.count("A two-unknown search met a singular matrix.\n"), owner.jacobianCalls);
    EXPECT_EQ(static_cast<int>(capture.texts().size()), owner.jacobianCalls);
    // The 1e-20 pivot makes the step run along the null direction (1, -1).
    const auto& first = owner.evaluated[1];
    EXPECT_NEAR(first[0], 0.2 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(first[1], -0.2 / std::sqrt(2.0), 1e-12);
}

TEST(Broyden, MissingJacobianMatrixFailsTheSolveUnlessTheStartIsConverged) {
    struct NoMatrix {
        int n = 2;
        double** J = nullptr;  // as left by a failed NewMatrix
    } noMatrix;
    auto check = [](auto data) {
        Owner owner;
        linearSystem(owner);
        Solver solver = makeSolver(owner, 1e-9, 1e-9);
        double x[2] = {3.0, 4.0};
        EXPECT_EQ(solver.GetRoot(data, x), 1);
        EXPECT_EQ(owner.jacobianCalls, 0);
        EXPECT_EQ(x[0], 3.0);
        double root[2] = {2.0, 1.0};
        EXPECT_EQ(solver.GetRoot(data, root), 0);
    };
    check(&noMatrix);
    check(nullptr);
}

TEST(Broyden, MatrixIsFoundByNameWhateverTheRecordLayout) {
    // The owner's record need not begin with the dimension: the matrix is
    // the member J wherever it lies.
    struct Reordered {
        double ownerValue = 7.0;
        char flag = 1;
        double** J = NewMatrix(2, 2);
        ~Reordered() { FreeMatrix(J, 2, 2); }
    } data;
    Owner owner;
    linearSystem(owner);
    Solver solver = makeSolver(owner, 1e-9, 1e-9);
    double x[2] = {1.9, 1.05};
    EXPECT_EQ(solver.GetRoot(&data, x), 0);
    EXPECT_NEAR(x[0], 2.0, 1e-9);
    EXPECT_NEAR(x[1], 1.0, 1e-9);
    EXPECT_EQ(owner.lastData, static_cast<void*>(&data));
    EXPECT_EQ(data.ownerValue, 7.0);
}

TEST(Broyden, VariableScalesAreMadePositiveAndUndoneOnReturn) {
    // The owner works in the scaled variables u = x1 / 2, v = x2 / 4.
    double xScale[3] = {0.0, -2.0, 4.0};
    Owner owner;
    owner.residual = [](const double* x, double* f) {
        const double x1 = 2 * x[1], x2 = 4 * x[2];
        f[1] = 2 * x1 + x2 - 5;
        f[2] = x1 - 3 * x2 + 1;
    };
    setJacobian(owner, 4, 4, 2, -12);
    UserData data;
    MessageCapture capture;
    Solver solver = makeSolver(owner, 1e-9, 1e-9, xScale);
    double x[2] = {2.1, 0.9};
    EXPECT_EQ(solver.GetRoot(&data, x), 0);
    EXPECT_EQ(xScale[1], 2.0);
    EXPECT_NEAR(owner.evaluated[0][0], 1.05, 1e-15);  // the owner saw x1 / 2
    EXPECT_NEAR(x[0], 2.0, 1e-12);
    EXPECT_NEAR(x[1], 1.0, 1e-12);
    EXPECT_TRUE(capture.texts().empty());

    xScale[2] = 0.0;  // reported; the call goes on and returns
    Owner other;
    linearSystem(other);
    Solver zeroScale = makeSolver(other, 1e-9, 1e-9, xScale);
    double y[2] = {2.1, 0.9};
    zeroScale.GetRoot(&data, y);
    EXPECT_EQ(capture.count("A two-unknown search has a scale of 0 for an unknown.\n"), 1);
}

TEST(Broyden, OvershootingStepsAreCutBackUntilTheRootIsReached) {
    // atan(k (x1 - r)) is steep at its root and flat away from it: the
    // limited Newton step jumps far past the root and the line search has to
    // shorten it several times (quadratic, then cubic model).
    const double k = 1e4, r = 0.09;
    Owner owner;
    owner.residual = [=](const double* x, double* f) {
        f[1] = std::atan(k * (x[1] - r));
        f[2] = x[2] - 0.5;
    };
    owner.jacobi = [=](const double* x, double** J) {
        const double u = k * (x[1] - r);
        J[1][1] = k / (1 + u * u);
        J[1][2] = 0;
        J[2][1] = 0;
        J[2][2] = 1;
    };
    UserData data;
    Solver solver = makeSolver(owner, 1e-12, 1e-12);
    for (double start : {0.1, 0.2, -0.05}) {
        owner.evaluated.clear();
        owner.jacobianCalls = 0;
        double x[2] = {start, 0.4};
        EXPECT_EQ(solver.GetRoot(&data, x), 0) << start;
        EXPECT_NEAR(x[0], r, 1e-15);
        EXPECT_NEAR(x[1], 0.5, 1e-12);
        EXPECT_GT(owner.functionCalls(), owner.jacobianCalls + 2) << "backtracking at " << start;
    }
}

TEST(Broyden, StopStepEndsAtThePointWhoseNewtonStepIsSmall) {
    // x1^2 = 4, x2^3 = 8 (root (2, 2)) from (3, 5): the points tried with a
    // stop step are the first ones of the full solve, and the iteration
    // ends at the first accepted point (one where the Jacobian is taken)
    // whose full Newton step, by hand from the diagonal Jacobian, is at most
    // the stop step of each coordinate.
    std::vector<std::array<double, 2>> accepted;
    auto system = [&accepted](Owner& owner) {
        owner.residual = [](const double* x, double* f) {
            f[1] = x[1] * x[1] - 4;
            f[2] = x[2] * x[2] * x[2] - 8;
        };
        owner.jacobi = [&accepted](const double* x, double** J) {
            accepted.push_back({x[1], x[2]});
            J[1][1] = 2 * x[1];
            J[1][2] = J[2][1] = 0;
            J[2][2] = 3 * x[2] * x[2];
        };
    };
    auto smallStep = [](const std::array<double, 2>& y, double stop) {
        const double s1 = std::fabs((y[0] * y[0] - 4) / (2 * y[0])) / y[0];
        const double s2 = std::fabs((y[1] * y[1] * y[1] - 8) / (3 * y[1] * y[1])) / y[1];
        return s1 <= stop && s2 <= stop;
    };
    Owner full;
    system(full);
    UserData fullData;
    Solver fullSolver = makeSolver(full, 1e-12, 1e-12);
    double root[2] = {3, 5};
    ASSERT_EQ(fullSolver.GetRoot(&fullData, root), 0);
    EXPECT_NEAR(root[0], 2, 1e-12);
    EXPECT_NEAR(root[1], 2, 1e-12);
    for (double stop : {1e-1, 1e-3, 1e-6}) {
        accepted.clear();
        Owner owner;
        system(owner);
        UserData data;
        Solver solver = makeSolver(owner, 1e-12, 1e-12);
        double x[2] = {3, 5};
        ASSERT_EQ(solver.GetRoot(&data, x, stop), 0) << stop;
        const int n = owner.functionCalls();
        ASSERT_LT(n, full.functionCalls()) << stop;
        for (int i = 0; i < n; ++i) EXPECT_EQ(owner.evaluated[i], full.evaluated[i]) << stop << " point " << i;
        ASSERT_FALSE(accepted.empty());
        for (std::size_t i = 0; i + 1 < accepted.size(); ++i) EXPECT_FALSE(smallStep(accepted[i], stop)) << stop;
        EXPECT_TRUE(smallStep(accepted.back(), stop)) << stop;
        EXPECT_EQ(x[0], accepted.back()[0]) << stop;
        EXPECT_EQ(x[1], accepted.back()[1]) << stop;
    }
}

}  // namespace test_broyden
