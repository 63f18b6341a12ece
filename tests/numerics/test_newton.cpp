/*
 * Checks three Newton root searches: the callback-driven GetRoot2, the exported GetRoot on an
 * InternalSolver record, and the CNewNewton template that calls back into an owner object. Test
 * functions are closures whose evaluation points are stored in xs, so a test can check the path of
 * a search as well as its result. Small helpers fill the solver records, run one search and hand
 * back the outcome. Shared settings need care: derivativeCalls is a global reset for each Record,
 * and a search narrows the bounds kept in an InternalSolver or CNewNewton, so a second run needs
 * them set again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "libzelmo.h"
#include "framework/Messages.h"
#include "numerics/Newton1D.h"
#include "support/MessageCapture.h"

namespace test_newton {

using zelmo_test::MessageCapture;

namespace {

constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_ = std::numeric_limits<double>::infinity();

// A function with its derivative; records the points of every call.
struct Curve {
    std::function<double(double)> f;
    std::function<double(double)> df;
    std::vector<double> xs;
};

// The data argument is the pointer that solve2 passed to GetRoot2. The callback returns the bare
// function value; the target is a separate argument of GetRoot2, which is why square() can serve a
// target of 2 without subtracting it here.
void curveCallback(double x, void* data, double* f, double* dfdx) {
    auto* c = static_cast<Curve*>(data);
    c->xs.push_back(x);
    *f = c->f(x);
    *dfdx = c->df(x);
}

Curve square() {
    return {[](double x) { return x * x; }, [](double x) { return 2.0 * x; }, {}};
}

struct Newton2Result {
    int status;
    double x;
};

Newton2Result solve2(Curve& c, double target, double lower, double upper, double start,
                     double tolX = 1e-13, double tolF = 1e-13) {
    // The record lives on the stack, so it is not handed to destructCNewton2Solver.
    Vedur::CNewton2 record;
    Vedur::setupCNewton2Solver(&record, &curveCallback, tolX, tolF);
    // -99 lies outside all brackets used below, so a search that left x unwritten would fail the
    // checks on the result.
    double x = -99.0;
    const int status = Vedur::GetRoot2(&record, &c, &x, target, lower, upper, start);
    return {status, x};
}

}  // namespace

// The two tolerances differ by a factor of 100, so swapped arguments would show.
TEST(GetRoot2, SetupStoresTolXThenTolF) {
    Vedur::CNewton2 record;
    Vedur::setupCNewton2Solver(&record, &curveCallback, 1e-9, 1e-7);
    EXPECT_EQ(record.tolX, 1e-9);
    EXPECT_EQ(record.tolF, 1e-7);
    EXPECT_EQ(record.callback, &curveCallback);
}

TEST(GetRoot2, SquareRootOfTwo) {
    Curve c = square();
    const Newton2Result r = solve2(c, 2.0, 0.0, 10.0, 1.0);
    EXPECT_EQ(r.status, 1);
    EXPECT_NEAR(r.x, std::sqrt(2.0), 2e-13 * std::sqrt(2.0));
    ASSERT_GE(c.xs.size(), 2u);
    EXPECT_EQ(c.xs[0], 1.0);
    // At 1 the residual is 1 - 2 = -1 and the slope is 2, so the step leads to 1 + 0.5.
    EXPECT_EQ(c.xs[1], 1.5);  // first Newton step
    // One evaluation at the start plus at most one for each of 100 steps.
    EXPECT_LE(c.xs.size(), 101u);
}

// The lower bound is 0.5 and not 0 because the slope 2x vanishes at 0 and a clamped start there
// would have no Newton step. NaN fails every ordered comparison, so it needs a defined landing
// place: the lower bound.
TEST(GetRoot2, StartIsClampedIntoBounds) {
    const struct {
        double start, first;
    } cases[] = {{-5.0, 0.5}, {50.0, 10.0}, {nan_, 0.5}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.start);
        Curve c = square();
        const Newton2Result r = solve2(c, 2.0, 0.5, 10.0, k.start);
        EXPECT_EQ(r.status, 1);
        EXPECT_NEAR(r.x, std::sqrt(2.0), 1e-12);
        EXPECT_EQ(c.xs[0], k.first);
    }
}

// The start 20 is first clamped to 10, where the residual is 100 - 2 = 98. The search is expected
// to accept this with tolF = 1, so tolF is not a plain bound on the residual.
TEST(GetRoot2, StartAlreadyWithinTolFTakesNoStep) {
    Curve c = square();
    const Newton2Result r = solve2(c, 2.0, 0.0, 10.0, 20.0, 1e-13, 1.0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.x, 10.0);
    EXPECT_EQ(c.xs.size(), 1u);
}

TEST(GetRoot2, StepLeavingTheBracketGoesToItsMidpoint) {
    // from 10 the Newton step of atan(x - 3) lands far below 2
    Curve c{[](double x) { return std::atan(x - 3.0); },
            [](double x) { return 1.0 / (1.0 + (x - 3.0) * (x - 3.0)); },
            {}};
    const Newton2Result r = solve2(c, 0.0, 2.0, 10.0, 10.0);
    ASSERT_GE(c.xs.size(), 2u);
    // At 10 the value is atan(7), about 1.43, and the slope is 1/50, so the full step would land
    // near -61. The middle of 2 and 10 is taken instead.
    EXPECT_EQ(c.xs[1], 6.0);
    EXPECT_EQ(r.status, 1);
    EXPECT_NEAR(r.x, 3.0, 1e-12);
}

// The function is linear, so one Newton step would reach the root at 1. The single evaluation
// shows that no step is taken from 1e11, and status 0 tells the caller that the returned start is
// not a root.
TEST(GetRoot2, LargeStartStopsAtOnce) {
    Curve c{[](double x) { return x - 1.0; }, [](double) { return 1.0; }, {}};
    const Newton2Result r = solve2(c, 0.0, 0.0, 1e12, 1e11);
    EXPECT_EQ(c.xs.size(), 1u);
    EXPECT_EQ(r.x, 1e11);
    EXPECT_EQ(r.status, 0);
}

// With target -1 the residual is x * x + 1, at least 1.25 in this bracket. The search has to give
// up with status 0 and still respect the evaluation limit.
TEST(GetRoot2, NoRootInBracketIsNotConverged) {
    Curve c = square();
    const Newton2Result r = solve2(c, -1.0, 0.5, 10.0, 1.0);
    EXPECT_EQ(r.status, 0);
    EXPECT_LE(c.xs.size(), 101u);
}

// A tiny step whose new point has no valid residual satisfies the step test;
// it must not be reported as converged.
TEST(GetRoot2, ResidualThatIsNotFiniteIsNeverConverged) {
    for (double bad : {nan_, inf_}) {
        SCOPED_TRACE(bad);
        // At 1 the residual 1e-15 and slope 1 give a step of 1e-15, far below tolX = 1e-13.
        // Doubles just below 1 are about 1.1e-16 apart, so the new point really differs from 1 and
        // gets the bad value. tolF = 0 keeps the start itself from being accepted.
        Curve c{[bad](double x) { return x == 1.0 ? 1e-15 : bad; }, [](double) { return 1.0; }, {}};
        const Newton2Result r = solve2(c, 0.0, 0.5, 2.0, 1.0, 1e-13, 0.0);
        ASSERT_EQ(c.xs.size(), 2u);
        EXPECT_EQ(r.status, 0);
    }
}

TEST(GetRoot2, DestructIgnoresNull) {
    Vedur::destructCNewton2Solver(nullptr);
    // Nothing here deletes the heap record, so releasing it is left to the function.
    Vedur::destructCNewton2Solver(new Vedur::CNewton2{});
}

// ---- InternalSolver and the exported GetRoot ----

namespace {

// The exported functions as a C caller binds them.
using ConstructFn = InternalSolver* (*)(double);
using DestructFn = void (*)(InternalSolver*);
using GetRootFn = double (*)(InternalSolver*);
// Binding to exact pointer types makes a changed signature fail to compile.
const ConstructFn constructC = &constructInternalSolver;
const DestructFn destructC = &destructInternalSolver;
const GetRootFn getRootC = &GetRoot;

// The curve travels in the first parameter word.
Curve& curveOf(InternalSolver* r) { return *static_cast<Curve*>(r->parameters[0].pointer); }
// GetRoot has no target argument, so the curve must already be zero at the root. The point is
// stored before the evaluation, and derivative calls are left out, so xs.size() is the number of
// residual evaluations.
double residualOf(double x, InternalSolver* r) {
    Curve& c = curveOf(r);
    c.xs.push_back(x);
    return c.f(x);
}
int derivativeCalls = 0;
double derivativeOf(double x, InternalSolver* r) {
    ++derivativeCalls;
    return curveOf(r).df(x);
}

// Owns the solver record and the curve it points to. The record holds the address of this object's
// curve, so a copied Record would refer to the old curve and both objects would destruct the same
// solver.
struct Record {
    InternalSolver* r;
    Curve curve;
    Record(Curve c, double xStart, double lower, double upper, double tolX, double tolF)
        : r(constructC(xStart)), curve(std::move(c)) {
        r->lower = lower;
        r->upper = upper;
        r->tolX = tolX;
        r->tolF = tolF;
        // Must be the member and not the parameter c, which dies with the constructor. It also
        // lets a test change curve.f after construction and have the solver see it.
        r->parameters[0].pointer = &curve;
        r->residual = &residualOf;
        r->derivative = &derivativeOf;
        derivativeCalls = 0;
    }
    ~Record() { destructC(r); }
};

}  // namespace

TEST(InternalSolver, ConstructGivesZeroedRecordWithStart) {
    InternalSolver* r = constructC(3.5);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->xStart, 3.5);
    EXPECT_EQ(r->tolF, 0.0);
    EXPECT_EQ(r->upper, 0.0);
    EXPECT_EQ(r->residual, nullptr);
    destructC(r);
    destructC(nullptr);
}

TEST(InternalSolver, SquareRootOfTwoNarrowsTheBounds) {
    Record rec(square(), 1.0, 0.0, 10.0, 1e-12, 1e-12);
    // Moves the target 2 into the function, which works because the solver reads this same curve
    // object.
    rec.curve.f = [](double x) { return x * x - 2.0; };
    const double x = getRootC(rec.r);
    EXPECT_NEAR(x, std::sqrt(2.0), 1e-12);
    ASSERT_GE(rec.curve.xs.size(), 2u);
    EXPECT_EQ(rec.curve.xs[0], 1.0);
    EXPECT_EQ(rec.curve.xs[1], 1.5);
    // every step lands above the root, so only the upper bound moves
    EXPECT_EQ(rec.r->lower, 0.0);
    // The start 1 lies below the root and yet lower stays 0, so bounds follow the points reached
    // by steps and not the start. The last such point is both the result and the final upper
    // bound.
    EXPECT_EQ(rec.r->upper, x);
}

// The start 7 is clamped to the upper bound, and the bracket width 1e-10 is already below tolX =
// 1e-9. The residual there is about 4 and tolF is 0, so the width alone ends the search before a
// derivative is needed.
TEST(InternalSolver, ClosedBracketEvaluatesOnce) {
    Record rec(square(), 7.0, 2.0, 2.0 + 1e-10, 1e-9, 0.0);
    EXPECT_EQ(getRootC(rec.r), 2.0 + 1e-10);
    EXPECT_EQ(rec.curve.xs.size(), 1u);
    EXPECT_EQ(derivativeCalls, 0);
}

// No magnitude is below -1, so both tolerance tests fail at each point. The residual is evaluated
// once at the start and once after each step, hence 101 against 100 derivatives, and the last
// point is returned without a message.
TEST(InternalSolver, AtMostOneHundredSteps) {
    // never converges: constant residual, tolerances that never hold
    Curve c{[](double) { return 1.0; }, [](double) { return 1.0; }, {}};
    MessageCapture capture;
    Record rec(c, 5.0, 0.0, 10.0, -1.0, -1.0);
    const double x = getRootC(rec.r);
    EXPECT_EQ(derivativeCalls, 100);
    EXPECT_EQ(rec.curve.xs.size(), 101u);
    EXPECT_EQ(x, rec.curve.xs.back());
    EXPECT_TRUE(capture.texts().empty());
}

TEST(InternalSolver, StepOutOfBracketGoesToMidpoint) {
    Curve c{[](double x) { return std::atan(x - 3.0); },
            [](double x) { return 1.0 / (1.0 + (x - 3.0) * (x - 3.0)); },
            {}};
    Record rec(c, 10.0, 2.0, 10.0, 1e-12, 1e-12);
    EXPECT_NEAR(getRootC(rec.r), 3.0, 1e-12);
    EXPECT_EQ(rec.curve.xs[1], 6.0);
}

// The first step goes from 1 to 1.5, where the curve returns NaN. Two evaluations show that the
// search ends there instead of running through its 100 steps.
TEST(InternalSolver, ResidualThatIsNotANumberGivesNaN) {
    Curve c{[](double x) { return x < 1.2 ? x * x - 2.0 : nan_; }, [](double x) { return 2.0 * x; },
            {}};
    Record rec(c, 1.0, 0.0, 10.0, 1e-12, 1e-12);
    EXPECT_TRUE(std::isnan(getRootC(rec.r)));
    EXPECT_EQ(rec.curve.xs.size(), 2u);
}

TEST(InternalSolver, IncompleteRecordGivesNaNAndMessage) {
    MessageCapture capture;
    EXPECT_TRUE(std::isnan(getRootC(nullptr)));
    // A new record is zeroed, so its function pointers are null and the search has nothing to
    // call.
    InternalSolver* r = constructC(1.0);
    EXPECT_TRUE(std::isnan(getRootC(r)));
    destructC(r);
    EXPECT_EQ(capture.count("Vedur-Error(GetRoot): "), 2);
}

// ---- CNewNewton ----

namespace {

// Stands in for the class that owns a CNewNewton. The solver reaches these methods through member
// pointers and passes itself as the first argument, which is not needed here.
struct MixtureLike {
    std::function<double(double)> f, df;
    std::vector<double> xs;
    double residual(Vedur::CNewNewton<MixtureLike>*, double x) {
        xs.push_back(x);
        return f(x);
    }
    double derivative(Vedur::CNewNewton<MixtureLike>*, double x) { return df(x); }
};

// The solver stores the address of the owner beside it, so a copied run would still call the first
// object's functions.
struct NewNewtonRun {
    MixtureLike owner;
    Vedur::CNewNewton<MixtureLike> solver;
    NewNewtonRun(std::function<double(double)> f, std::function<double(double)> df, double xStart,
                 double lower, double upper, double tolX, double tolF, double scale = 1.0) {
        owner.f = std::move(f);
        owner.df = std::move(df);
        solver.owner = &owner;
        solver.residual = &MixtureLike::residual;
        solver.derivative = &MixtureLike::derivative;
        solver.xStart = xStart;
        solver.lower = lower;
        solver.upper = upper;
        solver.tolX = tolX;
        solver.tolF = tolF;
        solver.residualScale = scale;
    }
};

double quadratic(double x) { return x * x - 2.0; }
double quadraticSlope(double x) { return 2.0 * x; }

}  // namespace

TEST(CNewNewton, SquareRootOfTwoQuietly) {
    NewNewtonRun run(quadratic, quadraticSlope, 1.0, 0.0, 10.0, 1e-14, 1e-12, 2.0);
    testing::internal::CaptureStdout();
    const double x = run.solver.GetRoot();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NEAR(x, std::sqrt(2.0), 1e-12);
    EXPECT_EQ(run.owner.xs[1], 1.5);
}

TEST(CNewNewton, AlwaysStepsAndStepsAtLeastHalfTolX) {
    // start exactly at the root: the zero step becomes -tolX/2
    NewNewtonRun atRoot([](double x) { return x - 4.0; }, [](double) { return 1.0; }, 4.0, 0.0,
                        10.0, 1e-3, 1e-9);
    testing::internal::CaptureStdout();
    const double x = atRoot.solver.GetRoot();
    testing::internal::GetCapturedStdout();
    // The forced step leads to 4.0005, where the residual 5e-4 gives a step of the same size back
    // to 4.
    EXPECT_DOUBLE_EQ(x, 4.0);
    ASSERT_GE(atRoot.owner.xs.size(), 2u);
    EXPECT_DOUBLE_EQ(atRoot.owner.xs[1], 4.0 + 0.5e-3);

    // a positive step below tolX becomes +tolX/2
    NewNewtonRun small([](double x) { return x - 3.9999; }, [](double) { return 1.0; }, 4.0, 0.0,
                       10.0, 1e-3, 1e-12);
    testing::internal::CaptureStdout();
    small.solver.GetRoot();
    testing::internal::GetCapturedStdout();
    ASSERT_GE(small.owner.xs.size(), 2u);
    // The residual 1e-4 would give a step of 1e-4; it is raised to 5e-4 and subtracted, so the
    // search goes to 3.9995.
    EXPECT_DOUBLE_EQ(small.owner.xs[1], 4.0 - 0.5e-3);
}

TEST(CNewNewton, StepOutOfBracketGoesHalfwayToTheBound) {
    NewNewtonRun run([](double x) { return std::atan(x - 3.0); },
                     [](double x) { return 1.0 / (1.0 + (x - 3.0) * (x - 3.0)); }, 10.0, 2.0, 10.0,
                     1e-14, 1e-14);
    testing::internal::CaptureStdout();
    const double x = run.solver.GetRoot();
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(x, 3.0, 1e-12);
    // The start is also the upper bound, so the middle of the bracket is the same point.
    EXPECT_EQ(run.owner.xs[1], 6.0);  // halfway from 10 to the lower bound 2
}

namespace {
// Runs a search with the log lines switched on; returns the texts that reached
// the message sink, and checks that nothing went to standard output.
std::vector<std::string> logOf(const std::function<void()>& search) {
    // The capture must exist before the search so that it receives the lines. This function does
    // not lower the debug level again, while the quiet search in CounterLineWhenNotConverged
    // expects it to be down, so that reset rests with MessageCapture.
    MessageCapture capture;
    Gb_set_debug_level(11 | GB_DEBUG_LOG);
    testing::internal::CaptureStdout();
    search();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    return capture.texts();
}
// Matches two fixed pieces of the line and leaves the numbers between them open.
int counterLines(const std::vector<std::string>& texts) {
    int n = 0;
    for (const std::string& t : texts)
        if (t.find("Vedur-Log: Newton Counter:") != std::string::npos && t.find(", Residual: ") != std::string::npos)
            ++n;
    return n;
}
}  // namespace

TEST(CNewNewton, CounterLineWhenNotConverged) {
    // the bracket closes on a pole: the residual test never holds
    NewNewtonRun pole([](double x) { return 1.0 / (x - 3.0); },
                      [](double x) { return -1.0 / ((x - 3.0) * (x - 3.0)); }, 2.0, 1.0, 5.0, 1e-6,
                      1e-9);
    const std::vector<std::string> texts = logOf([&] { pole.solver.GetRoot(); });
    EXPECT_EQ(counterLines(texts), 1);
    EXPECT_EQ(texts.size(), 1u);
    // Below the log level the line is not shown.
    MessageCapture quiet;
    // The first search narrowed the bounds around the pole at 3, so they are opened again to give
    // the second one the same work.
    pole.solver.lower = 1.0;
    pole.solver.upper = 5.0;
    pole.solver.GetRoot();
    EXPECT_TRUE(quiet.texts().empty());
}

// At 1.2 the raw step is 2e5 / 1e12 = 2e-7, below tolX, so it is raised to 5e-4. Covering the
// distance 0.2 then takes about 400 steps, which also shows that this search does not stop after
// 100.
TEST(CNewNewton, CounterLineAfterManySteps) {
    // constant slope far too steep: every step is the minimum step tolX/2
    NewNewtonRun slow([](double x) { return 1e6 * (x - 1.0); }, [](double) { return 1e12; }, 1.2,
                      0.0, 10.0, 1e-3, 1e-9, 1e6);
    double x = 0;
    EXPECT_EQ(counterLines(logOf([&] { x = slow.solver.GetRoot(); })), 1);
    EXPECT_GT(slow.owner.xs.size(), 102u);
    EXPECT_NEAR(x, 1.0, 1e-3);
}

// The point 1.5 after the first step gives NaN. Unlike a converged search, this one must leave a
// log line along with the NaN result.
TEST(CNewNewton, ResidualThatIsNotANumberGivesNaNAndCounterLine) {
    NewNewtonRun run([](double x) { return x < 1.2 ? x * x - 2.0 : nan_; }, quadraticSlope, 1.0,
                     0.0, 10.0, 1e-12, 1e-12);
    double x = 0;
    EXPECT_EQ(counterLines(logOf([&] { x = run.solver.GetRoot(); })), 1);
    EXPECT_TRUE(std::isnan(x));
}

}  // namespace test_newton
