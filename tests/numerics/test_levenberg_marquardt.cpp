/*
 * Checks the damped least-squares fits mrqmin_2D and mrqmin, the curvature sums of mrqcof_2D and
 * the linear solver gaussj against values worked out by hand or by separate sums. A fit is driven
 * by repeated calls that share a context and the damping alamda: a negative alamda starts it, the
 * value left by one call steers the next, and 0 finishes it, fills the covariance and ends the
 * context. Fit2D keeps this state together for the two-dimensional tests, while small model
 * functions supply values and derivatives. Arrays are indexed from 1 throughout, so entry 0 is
 * filler.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/Messages.h"
#include "numerics/IndexedArrays.h"
#include "numerics/LevenbergMarquardt.h"
#include "support/MessageCapture.h"

namespace test_levenberg_marquardt {

using namespace Vedur;
using zelmo_test::MessageCapture;

namespace {

// Square matrix [1..n][1..n], released with the test.
struct Matrix {
    // Zero-fills the block so that entries a test does not set have a defined value.
    explicit Matrix(int n) : n(n), m(nrutil::matrix(1, n, 1, n)) {
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) m[i][j] = 0.0;
    }
    ~Matrix() { nrutil::free_matrix(m, 1, n, 1, n); }
    // A copy would release the same block a second time.
    Matrix(const Matrix&) = delete;
    int n;
    double** m;
};

// Points of a two-dimensional fit, indexed from 1 (entry 0 unused).
struct Points {
    // The filler entry lets data() be passed directly as an array whose first point has index 1.
    std::vector<double> x1{0.0}, x2{0.0}, y{0.0}, sig{0.0};
    std::vector<int> flags{0};
    // Adding a point may move the vectors, so pointers from data() must be fetched again
    // afterwards, as Fit2D::step does on each call.
    void add(double a, double b, double value, double sigma, int flag = 1) {
        x1.push_back(a);
        x2.push_back(b);
        y.push_back(value);
        sig.push_back(sigma);
        flags.push_back(flag);
    }
    int count() const { return static_cast<int>(x1.size()) - 1; }
};

// The surface a1 * x1 * exp(a2 * x2).
double surface(double a1, double a2, double x1, double x2) { return a1 * x1 * std::exp(a2 * x2); }

// Derivatives are stored with the parameter index first and the point index second. All points are
// evaluated whatever their flag; leaving some out is up to the caller.
int surfaceModel(double* x1, double* x2, int ndata, double* a, int*, int*, double** ymod, double*** dyda, int, int) {
    for (int i = 1; i <= ndata; ++i) {
        const double e = std::exp(a[2] * x2[i]);
        (*ymod)[i] = a[1] * x1[i] * e;
        (*dyda)[1][i] = x1[i] * e;
        (*dyda)[2][i] = a[1] * x1[i] * x2[i] * e;
    }
    return 0;
}

// The plane a1 x1 + a2 x2 + a3 + a4 x1 x2, linear in its parameters.
int planeModel(double* x1, double* x2, int ndata, double* a, int*, int*, double** ymod, double*** dyda, int, int) {
    // None of the derivatives depends on a, so the curvature matrix is the same at any parameter
    // values.
    for (int i = 1; i <= ndata; ++i) {
        (*ymod)[i] = a[1] * x1[i] + a[2] * x2[i] + a[3] + a[4] * x1[i] * x2[i];
        (*dyda)[1][i] = x1[i];
        (*dyda)[2][i] = x2[i];
        (*dyda)[3][i] = 1.0;
        (*dyda)[4][i] = x1[i] * x2[i];
    }
    return 0;
}

// A model whose chi-square (one point at y = 0 with sigma 1) follows a script.
std::vector<double> script;
// Counts the model evaluations and picks the next script entry. It is shared between tests, so a
// test using scriptedModel must set both script and scriptCalls first.
size_t scriptCalls = 0;
int scriptedModel(double*, double*, int, double*, int*, int*, double** ymod, double*** dyda, int, int) {
    // With y = 0 and sigma 1, a model value of sqrt(c) gives chi-square c. The parameters are
    // ignored, and the constant derivative 1 keeps the gradient nonzero, so a trial step still
    // moves a[1].
    const double chisq = scriptCalls < script.size() ? script[scriptCalls] : 1.0;
    ++scriptCalls;
    (*ymod)[1] = std::sqrt(chisq);
    (*dyda)[1][1] = 1.0;
    return 0;
}

// Factors for the damping after an accepted step. The scripted test below expects 0.5 when
// chi-square halves (100 to 50) and 0.1 when it falls by just 5 %.
const double kFactorLarge = 0.5, kFactorSmall = 0.1;

// State of one two-dimensional fit, carried from step to step. p is a reference, so the points
// must outlive the fit. a must stay declared before covar and alpha, because their sizes are taken
// from it after start has been moved away.
struct Fit2D {
    Points& p;
    std::vector<double> a;
    std::vector<int> ia;
    MarquardtModel2D model;
    Matrix covar, alpha;
    MrqminContext context;
    double chisq = 0.0, alamda = -1.0;

    Fit2D(Points& points, std::vector<double> start, std::vector<int> flags, MarquardtModel2D m)
        : p(points), a(std::move(start)), ia(std::move(flags)), model(m),
          covar(static_cast<int>(a.size()) - 1), alpha(static_cast<int>(a.size()) - 1) {}
    int ma() const { return static_cast<int>(a.size()) - 1; }
    // One call of mrqmin_2D: a start, a trial step or the finish, depending on alamda, which the
    // call itself updates for the next one.
    int step() {
        return mrqmin_2D(context, p.x1.data(), p.x2.data(), p.y.data(), p.sig.data(), p.count(), a.data(),
                         kFactorLarge, kFactorSmall, ia.data(), p.flags.data(), ma(), 10, covar.m, alpha.m, &chisq,
                         model, &alamda);
    }
};

// A 5 by 5 grid with x1 from 0.5 to 2.5 and x2 from -1 to 1, lying exactly on the surface, so
// chi-square can fall to rounding level.
Points surfacePoints(double a1, double a2) {
    Points p;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const double x1 = 0.5 + 0.5 * i, x2 = -1.0 + 0.5 * j;
            p.add(x1, x2, surface(a1, a2, x1, x2), 0.1);
        }
    return p;
}

}  // namespace

// Noise-free data of a known surface, with wrong values at points that must
// not count, is fitted exactly; the covariance is the inverse of the
// curvature matrix of the counted points.
TEST(LevenbergMarquardt, RecoversAKnownTwoParameterSurface) {
    const double a1 = 2.0, a2 = -0.7;
    Points p = surfacePoints(a1, a2);
    // The surface is about 1.62 at this place, so a single one of these points, if counted, would
    // add over 200000 to chi-square. The point flagged 1000 below does count and lies on the
    // surface.
    for (int flag : {0, 2, 999}) p.add(1.0, 0.3, 50.0, 0.1, flag);
    p.add(1.7, 0.2, surface(a1, a2, 1.7, 0.2), 0.05, 1000);

    Fit2D fit(p, {0.0, 1.0, 0.0}, {0, 1, 1}, &surfaceModel);
    ASSERT_EQ(fit.step(), 0);
    // The bound of 100 ends a fit that does not converge; the threshold avoids further steps once
    // only rounding is left.
    for (int i = 0; i < 100 && fit.chisq > 1e-24; ++i) ASSERT_EQ(fit.step(), 0);
    EXPECT_LT(fit.chisq, 1e-20);
    EXPECT_NEAR(fit.a[1], a1, 1e-10);
    EXPECT_NEAR(fit.a[2], a2, 1e-10);

    // Zero asks for the finishing call, which fills covar and closes the context.
    fit.alamda = 0.0;
    ASSERT_EQ(fit.step(), 0);
    EXPECT_FALSE(fit.context.inProgress());
    // Sums for the 2 by 2 curvature matrix at the true parameters. Its inverse has s22 and s11 on
    // the diagonal and -s12 beside it, all divided by det.
    double s11 = 0, s12 = 0, s22 = 0;
    for (int i = 1; i <= p.count(); ++i) {
        if (p.flags[i] != 1 && p.flags[i] < 1000) continue;
        const double w = 1.0 / (p.sig[i] * p.sig[i]);
        const double e = std::exp(a2 * p.x2[i]);
        const double d1 = p.x1[i] * e, d2 = a1 * p.x1[i] * p.x2[i] * e;
        s11 += w * d1 * d1;
        s12 += w * d1 * d2;
        s22 += w * d2 * d2;
    }
    const double det = s11 * s22 - s12 * s12;
    EXPECT_NEAR(fit.covar.m[1][1], s22 / det, 1e-8 * s22 / det);
    EXPECT_NEAR(fit.covar.m[2][2], s11 / det, 1e-8 * s11 / det);
    EXPECT_NEAR(fit.covar.m[1][2], -s12 / det, 1e-8 * std::fabs(s12 / det));
    EXPECT_EQ(fit.covar.m[1][2], fit.covar.m[2][1]);
}

// Chi-square 100 at the start, then 95 (5 % lower), 47.5 (50 % lower), 47.5
// (unchanged), 60 (higher), not a number.
TEST(LevenbergMarquardt, DampingFactorFollowsTheOutcomeOfEachStep) {
    MessageCapture capture;
    Gb_set_debug_level(15);
    script = {100.0, 95.0, 47.5, 47.5, 60.0, std::numeric_limits<double>::quiet_NaN()};
    scriptCalls = 0;
    Points p;
    p.add(0.0, 0.0, 0.0, 1.0);
    Fit2D fit(p, {0.0, 3.0}, {0, 1}, &scriptedModel);

    struct Expected {
        double alamda, chisq;
        size_t calls;
        const char* log;
    };
    // The first call uses two script entries, the start and its trial, and later calls one each.
    // An accepted step shrinks the damping by one of the two factors. An unchanged chi-square
    // rejects the step yet lowers the damping, 50 to 5, while a higher one multiplies it by 10, 5
    // to 50. Not a number is treated like an increase, 50 to 500.
    const Expected expected[] = {
        {100.0, 95.0, 2, "step was accepted"},
        {50.0, 47.5, 3, "step was accepted"},
        {5.0, 47.5, 4, "step was rejected (residual did not change)"},
        {50.0, 47.5, 5, "step was rejected (residual increased)"},
        {500.0, 47.5, 6, "step was rejected (residual increased)"},
    };
    double accepted = fit.a[1];
    for (const Expected& e : expected) {
        capture.clear();
        const double before = fit.a[1];
        ASSERT_EQ(fit.step(), 0);
        EXPECT_DOUBLE_EQ(fit.alamda, e.alamda);
        EXPECT_DOUBLE_EQ(fit.chisq, e.chisq);
        EXPECT_EQ(scriptCalls, e.calls);
        ASSERT_EQ(capture.texts().size(), 1u);
        EXPECT_EQ(capture.texts()[0], std::string("Vedur-Log: ") + e.log + "\n");
        // Only an accepted step moves the parameters.
        if (std::string(e.log) == "step was accepted") {
            EXPECT_NE(fit.a[1], before);
            accepted = fit.a[1];
        } else {
            EXPECT_EQ(fit.a[1], accepted);
        }
    }
}

// The trial at 120 is rejected, so the start values stay: chi-square 100 and a[1] = 3. The damping
// ends ten times higher than it began, at 10000; an accepted first trial with a small gain leaves
// 100 in the test above.
TEST(LevenbergMarquardt, StartWhoseTrialRaisesChiSquare) {
    script = {100.0, 120.0};
    scriptCalls = 0;
    Points p;
    p.add(0.0, 0.0, 0.0, 1.0);
    Fit2D fit(p, {0.0, 3.0}, {0, 1}, &scriptedModel);
    ASSERT_EQ(fit.step(), 0);
    EXPECT_EQ(scriptCalls, 2u);
    EXPECT_EQ(fit.alamda, 10000.0);
    EXPECT_EQ(fit.chisq, 100.0);
    EXPECT_EQ(fit.a[1], 3.0);
}

// Only points flagged 1 or at least 1000 and parameters flagged 1 enter the
// curvature matrix, the gradient and chi-square.
TEST(LevenbergMarquardt, CurvatureCountsOnlyFlaggedPointsAndParameters) {
    Points p;
    p.add(1.0, 2.0, 5.0, 0.5, 1);
    p.add(2.0, 1.0, 100.0, 1.0, 0);
    p.add(3.0, 1.0, 100.0, 1.0, 2);
    p.add(4.0, 1.0, 100.0, 1.0, 999);
    p.add(3.0, -1.0, 1.0, 2.0, 1000);
    double a[] = {0.0, 1.0, 1.0, 1.0, 0.0};
    // Parameters 1 and 3 are fitted. They are packed without gaps, so row 2 of alpha and beta[2]
    // belong to a3.
    int ia[] = {0, 1, 0, 1, 0};
    Matrix alpha(4);
    double beta[5] = {0, 0, 0, 0, 0};
    double chisq = 0.0;
    mrqcof_2D(p.x1.data(), p.x2.data(), p.y.data(), p.sig.data(), p.count(), a, ia, p.flags.data(), 4, 10, alpha.m,
              beta, &chisq, &planeModel);
    // Point 1: model 1 + 2 + 1 = 4, dy = 1, w = 4; point 5: model 3 - 1 + 1 = 3,
    // dy = -2, w = 0.25. Fitted parameters: a1 (d = x1) and a3 (d = 1).
    EXPECT_DOUBLE_EQ(chisq, 4.0 * 1.0 + 0.25 * 4.0);
    // Each entry sums w times the product of two derivatives: 4 + 2.25 = 6.25 here and 4 + 0.75 =
    // 4.75 for the mixed one. beta sums w * dy * d, giving 4 - 1.5 = 2.5 and 4 - 0.5 = 3.5.
    EXPECT_DOUBLE_EQ(alpha.m[1][1], 4.0 * 1.0 + 0.25 * 9.0);
    EXPECT_DOUBLE_EQ(alpha.m[2][1], 4.0 * 1.0 + 0.25 * 3.0);
    EXPECT_DOUBLE_EQ(alpha.m[1][2], alpha.m[2][1]);
    EXPECT_DOUBLE_EQ(alpha.m[2][2], 4.0 + 0.25);
    EXPECT_DOUBLE_EQ(beta[1], 4.0 * 1.0 * 1.0 + 0.25 * -2.0 * 3.0);
    EXPECT_DOUBLE_EQ(beta[2], 4.0 * 1.0 + 0.25 * -2.0);
}

// Parameters flagged 0 or 2 keep their values; after the finishing call the
// covariance has zero rows and columns for them and the fitted parameters in
// their own places.
TEST(LevenbergMarquardt, FixedParametersAndCovarianceLayout) {
    const double truth[] = {0.0, 2.0, -1.0, 0.5, 0.25};
    Points p;
    for (double x1 : {-1.0, 0.0, 1.5, 3.0})
        for (double x2 : {-2.0, 1.0, 2.0})
            p.add(x1, x2, truth[1] * x1 + truth[2] * x2 + truth[3] + truth[4] * x1 * x2, x1 > 1.0 ? 0.5 : 1.0);
    // The fixed parameters a2 and a4 start at their true values, since otherwise chi-square could
    // not reach zero. Flag 2 must hold a parameter just as flag 0 does.
    Fit2D fit(p, {0.0, 0.0, -1.0, 0.0, 0.25}, {0, 1, 0, 1, 2}, &planeModel);
    ASSERT_EQ(fit.step(), 0);
    for (int i = 0; i < 60 && fit.chisq > 1e-24; ++i) {
        ASSERT_EQ(fit.step(), 0);
        EXPECT_EQ(fit.a[2], -1.0);
        EXPECT_EQ(fit.a[4], 0.25);
    }
    EXPECT_NEAR(fit.a[1], truth[1], 1e-10);
    EXPECT_NEAR(fit.a[3], truth[3], 1e-10);

    fit.alamda = 0.0;
    ASSERT_EQ(fit.step(), 0);
    // Curvature sums for the derivatives x1 and 1. The twelve points give s11 = 138, s13 = 51 and
    // s33 = 30, so det = 4140 - 2601 = 1539.
    double s11 = 0, s13 = 0, s33 = 0;
    for (int i = 1; i <= p.count(); ++i) {
        const double w = 1.0 / (p.sig[i] * p.sig[i]);
        s11 += w * p.x1[i] * p.x1[i];
        s13 += w * p.x1[i];
        s33 += w;
    }
    const double det = s11 * s33 - s13 * s13;
    // The 2 by 2 inverse is spread out to rows and columns 1 and 3, unlike the packed layout of
    // alpha from mrqcof_2D.
    const double expected[5][5] = {{0, 0, 0, 0, 0},
                                   {0, s33 / det, 0, -s13 / det, 0},
                                   {0, 0, 0, 0, 0},
                                   {0, -s13 / det, 0, s11 / det, 0},
                                   {0, 0, 0, 0, 0}};
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            EXPECT_NEAR(fit.covar.m[i][j], expected[i][j], 1e-12) << i << "," << j;
}

TEST(LevenbergMarquardt, GaussJordanInvertsAndSolves) {
    Matrix a(3);
    const double values[3][3] = {{2, 1, 1}, {1, 3, 2}, {1, 0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a.m[i + 1][j + 1] = values[i][j];
    double** b = nrutil::matrix(1, 3, 1, 2);
    // Right-hand sides of the solutions (1, 2, 3) and (0, -1, 1).
    const double rhs[3][2] = {{7, 0}, {13, -1}, {1, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) b[i + 1][j + 1] = rhs[i][j];
    // Works in place: b receives the solutions and a the inverse, which is why the product below
    // uses the untouched values.
    gaussj(a.m, 3, b, 2);
    const double solutions[3][2] = {{1, 0}, {2, -1}, {3, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_NEAR(b[i + 1][j + 1], solutions[i][j], 1e-14);
    // a now holds the inverse: a * values = identity.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            double s = 0;
            for (int k = 1; k <= 3; ++k) s += a.m[i][k] * values[k - 1][j - 1];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-14);
        }
    nrutil::free_matrix(b, 1, 3, 1, 2);
}

TEST(LevenbergMarquardt, GaussJordanLogsAZeroPivotAndGoesOn) {
    MessageCapture capture;
    Gb_set_debug_level(15);
    Matrix a(2);
    // The second row is twice the first, so the determinant is 4 - 4 = 0. The right-hand side (1,
    // 1) does not fit that ratio, so no solution exists.
    a.m[1][1] = 1;
    a.m[1][2] = 2;
    a.m[2][1] = 2;
    a.m[2][2] = 4;
    double** b = nrutil::matrix(1, 2, 1, 1);
    b[1][1] = 1;
    b[2][1] = 1;
    gaussj(a.m, 2, b, 1);
    EXPECT_EQ(capture.count("gaussj: Singular Matrix\n"), 1);
    // At least one component must be infinite or not a number; a caller can recognise the singular
    // case by that, as gaussj returns normally.
    EXPECT_FALSE(std::isfinite(b[1][1]) && std::isfinite(b[2][1]));
    nrutil::free_matrix(b, 1, 2, 1, 1);
}

// Two fits with their own contexts, stepped in turn, give exactly what each
// gives alone.
TEST(LevenbergMarquardt, FitsWithTheirOwnContextsDoNotDisturbEachOther) {
    Points first = surfacePoints(2.0, -0.7);
    Points second = surfacePoints(-1.2, 0.4);
    Fit2D aloneFirst(first, {0.0, 1.0, 0.0}, {0, 1, 1}, &surfaceModel);
    Fit2D aloneSecond(second, {0.0, 1.0, 0.0}, {0, 1, 1}, &surfaceModel);
    // Reference runs, each finished before the other begins.
    for (int i = 0; i < 8; ++i) ASSERT_EQ(aloneFirst.step(), 0);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(aloneSecond.step(), 0);

    Fit2D one(first, {0.0, 1.0, 0.0}, {0, 1, 1}, &surfaceModel);
    Fit2D two(second, {0.0, 1.0, 0.0}, {0, 1, 1}, &surfaceModel);
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(one.step(), 0);
        ASSERT_EQ(two.step(), 0);
    }
    // Compared exactly: the same arithmetic on the same data gives identical bits unless one fit
    // touches the state of the other.
    EXPECT_EQ(one.a, aloneFirst.a);
    EXPECT_EQ(one.alamda, aloneFirst.alamda);
    EXPECT_EQ(two.a, aloneSecond.a);
    EXPECT_EQ(two.chisq, aloneSecond.chisq);
}

TEST(LevenbergMarquardt, StepWithoutAStartedFitFails) {
    MessageCapture capture;
    Points p = surfacePoints(2.0, -0.7);
    Fit2D fit(p, {0.0, 1.0, 0.0}, {0, 1, 1}, &surfaceModel);
    // A positive damping asks for a further step, but this context was never started. The
    // finishing value 0 is refused in the same way, and the parameters keep their start values.
    fit.alamda = 1.0;
    EXPECT_EQ(fit.step(), -1);
    EXPECT_TRUE(capture.contains("Vedur-Error(mrqmin_2D): no fit in progress"));
    fit.alamda = 0.0;
    EXPECT_EQ(fit.step(), -1);
    EXPECT_EQ(fit.a[1], 1.0);

    // A new start while a fit is in progress begins afresh.
    fit.alamda = -1.0;
    ASSERT_EQ(fit.step(), 0);
    // The previous call replaced the negative value, so it has to be set again to request another
    // start.
    fit.alamda = -1.0;
    ASSERT_EQ(fit.step(), 0);
    EXPECT_TRUE(fit.context.inProgress());
}

// Work storage that cannot be allocated (here for a negative point count)
// fails the fit with a report; the process goes on and the next fit works.
TEST(LevenbergMarquardt, AllocationFailureFailsTheFit) {
    MessageCapture capture;
    Points p = surfacePoints(2.0, -0.7);
    double a[] = {0.0, 1.0, 0.0};
    int ia[] = {0, 1, 1};
    Matrix covar(2), alpha(2);
    MrqminContext context;
    double chisq = 0.0, alamda = -1.0;
    ::testing::internal::CaptureStderr();
    // With -5 points a column range 1..-5 has a negative length, which is the second failure of
    // matrix(). The failure also writes to standard error, hence the capture around the call.
    const int result = mrqmin_2D(context, p.x1.data(), p.x2.data(), p.y.data(), p.sig.data(), -5, a, 0.5, 0.1, ia,
                                 p.flags.data(), 2, 10, covar.m, alpha.m, &chisq, &surfaceModel, &alamda);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(context.inProgress());
    EXPECT_TRUE(capture.contains("Vedur-Error(mrqmin_2D): allocation failure 2 in matrix(); the fit is abandoned."));

    // Requests a start again whatever the failed call left in alamda; the same context must be
    // usable for it.
    alamda = -1.0;
    EXPECT_EQ(mrqmin_2D(context, p.x1.data(), p.x2.data(), p.y.data(), p.sig.data(), p.count(), a, 0.5, 0.1, ia,
                        p.flags.data(), 2, 10, covar.m, alpha.m, &chisq, &surfaceModel, &alamda),
              0);
    EXPECT_TRUE(context.inProgress());
}

namespace {
// Evaluates a single point per call, unlike the two-dimensional models, with dyda indexed by
// parameter from 1.
void exponential(double x, double* a, double* ymod, double* dyda, int) {
    const double e = std::exp(a[2] * x);
    *ymod = a[1] * e;
    dyda[1] = e;
    dyda[2] = a[1] * x * e;
}
}  // namespace

// The one-dimensional fit starts with the damping 0.001 and moves it by a
// factor 10 per step.
TEST(LevenbergMarquardt, OneDimensionalFitOfAnExponential) {
    std::vector<double> x{0.0}, y{0.0}, sig{0.0};
    for (int i = 0; i < 8; ++i) {
        x.push_back(0.25 * i);
        y.push_back(3.0 * std::exp(-0.8 * 0.25 * i));
        sig.push_back(0.01);
    }
    double a[] = {0.0, 2.5, -0.6};
    int ia[] = {0, 1, 1};
    Matrix covar(2), alpha(2);
    MrqminContext context;
    double chisq = 0.0, alamda = -1.0;
    // Captures by reference, so chisq and alamda carry over from call to call.
    auto step = [&] {
        return mrqmin(context, x.data(), y.data(), sig.data(), 8, a, ia, 2, covar.m, alpha.m, &chisq, &exponential,
                      &alamda);
    };
    ASSERT_EQ(step(), 0);
    // The first call already includes a trial step: 0.001 becomes 0.0001 if it is accepted and
    // 0.01 if not.
    EXPECT_TRUE(alamda == 0.0001 || alamda == 0.01) << alamda;
    for (int i = 0; i < 50 && chisq > 1e-24; ++i) {
        // Both values are overwritten by the step, so they are saved for the comparison. An equal
        // chi-square counts as rejected here and raises the damping.
        const double before = alamda, old = chisq;
        ASSERT_EQ(step(), 0);
        EXPECT_DOUBLE_EQ(alamda, chisq < old ? before * 0.1 : before * 10.0);
    }
    EXPECT_NEAR(a[1], 3.0, 1e-9);
    EXPECT_NEAR(a[2], -0.8, 1e-9);
    alamda = 0.0;
    ASSERT_EQ(step(), 0);
    EXPECT_FALSE(context.inProgress());
}

}  // namespace test_levenberg_marquardt
