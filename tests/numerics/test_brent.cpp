#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "libzelmo.h"
#include "numerics/Brent.h"
#include "support/MessageCapture.h"

namespace test_brent {

using Vedur::CBrent;
using zelmo_test::MessageCapture;

namespace {

constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();
// The beginnings of the failure messages of an unnamed search (the sink's
// format with the search's name, the kind of failure; its inputs follow).
const std::string bracketText = "Vedur-Error(CBrent::zbrent): A root search found no solution: its residual is ";
const std::string residualText = "Vedur-Error(CBrent::zbrent): A root search failed: its residual is not a number between ";
const std::string capText = "Vedur-Error(CBrent::zbrent): A root search did not converge in ";

// The capture holds one text, which begins with the given one.
void expectMessage(const MessageCapture& capture, const std::string& beginning) {
    const std::vector<std::string> texts = capture.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].compare(0, beginning.size(), beginning), 0) << texts[0];
}

// Owner of a residual member function; records every point it is asked for.
struct Owner {
    std::function<double(double)> f;
    std::vector<double> xs;
    std::vector<void*> data;
    double residual(void* d, double x) {
        xs.push_back(x);
        data.push_back(d);
        return f(x);
    }
};

struct Search {
    Owner owner;
    CBrent<Owner> brent;
    explicit Search(std::function<double(double)> f, double tol = 1e-10)
        : owner{std::move(f), {}, {}}, brent(&owner, &Owner::residual, tol) {}
};

double square2(double x) { return x * x - 2.0; }
// Residual of constant magnitude: every interpolation is refused.
double signStep(double x) { return x < 0.0 ? -1.0 : 1.0; }

}  // namespace

TEST(CBrent, DefaultsAfterConstruction) {
    Search s(square2, 1e-3);
    EXPECT_EQ(s.brent.maxIterations, 50);
    EXPECT_EQ(s.brent.eps, 1e-12);
    EXPECT_EQ(s.brent.tol, 1e-3);
    EXPECT_EQ(s.brent.owner, &s.owner);
}

TEST(CBrent, CodesMessagesAndRootWrittenOnlyOnSuccess) {
    struct Case {
        const char* name;
        std::function<double(double)> f;
        double x1, x2;
        int maxIterations;
        int code;
        std::string message;  // empty: none
        int evaluations;      // -1: not checked
    };
    const std::vector<Case> cases = {
        {"root", square2, 0.0, 2.0, 50, 0, "", -1},
        {"same signs", [](double x) { return x * x + 1.0; }, -1.0, 2.0, 50, 2, bracketText, 2},
        {"NaN at x1", [](double x) { return x < 0.5 ? nan_ : x - 1.0; }, 0.0, 2.0, 50, 1,
         residualText, 2},
        {"NaN at x2, x1 positive", [](double x) { return x > 1.5 ? nan_ : 5.0; }, 0.0, 2.0, 50, 1,
         residualText, 2},
        {"NaN at both ends", [](double) { return nan_; }, 0.0, 2.0, 50, 1, residualText, 2},
        {"maxIterations 0", square2, 0.0, 2.0, 0, 3, capText, 2},
        {"maxIterations negative", square2, 0.0, 2.0, -4, 3, capText, 2},
        {"cap reached", signStep, -1.0, 3.0, 5, 3, capText, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageCapture capture;
        Search s(c.f);
        s.brent.maxIterations = c.maxIterations;
        double root = -77.0;
        int value = 1234;
        EXPECT_EQ(s.brent.zbrent(&value, c.x1, c.x2, &root), c.code);
        if (c.code == 0) {
            EXPECT_NEAR(root, std::sqrt(2.0), 1e-10);
            EXPECT_TRUE(capture.texts().empty());
        } else {
            EXPECT_EQ(root, -77.0);
            expectMessage(capture, c.message);
        }
        if (c.evaluations >= 0) {
            EXPECT_EQ(static_cast<int>(s.owner.xs.size()), c.evaluations);
        }
        ASSERT_GE(s.owner.xs.size(), 2u);
        EXPECT_EQ(s.owner.xs[0], c.x1);  // x1 first, then x2
        EXPECT_EQ(s.owner.xs[1], c.x2);
        for (void* d : s.owner.data) EXPECT_EQ(d, &value);
    }
}

TEST(CBrent, BracketInEitherOrder) {
    for (auto ends : {std::pair<double, double>{0.0, 10.0}, {10.0, 0.0}}) {
        Search s(square2, 1e-12);
        double root = 0.0;
        ASSERT_EQ(s.brent.zbrent(nullptr, ends.first, ends.second, &root), 0);
        EXPECT_NEAR(root, std::sqrt(2.0), 2e-12);
        EXPECT_LE(static_cast<int>(s.owner.xs.size()), 52);
    }
}

TEST(CBrent, ZeroResidualAtAnEndIsTheRootWithoutFurtherEvaluation) {
    for (double zeroAt : {2.0, 0.0}) {
        SCOPED_TRACE(zeroAt);
        Search s([zeroAt](double x) { return x - zeroAt; });
        double root = -1.0;
        ASSERT_EQ(s.brent.zbrent(nullptr, 0.0, 2.0, &root), 0);
        EXPECT_EQ(root, zeroAt);
        EXPECT_EQ(s.owner.xs.size(), 2u);
    }
}

// The cap-th evaluation ends the search even when it hits the root: its
// value is not tested for convergence.
TEST(CBrent, LastEvaluationIsNotTested) {
    auto line = [](double x) { return x - 0.5; };  // first step bisects to 0.5 exactly
    Search capped(line);
    capped.brent.maxIterations = 1;
    double root = -1.0;
    MessageCapture capture;
    EXPECT_EQ(capped.brent.zbrent(nullptr, 0.0, 1.0, &root), 3);
    EXPECT_EQ(capped.owner.xs, (std::vector<double>{0.0, 1.0, 0.5}));
    EXPECT_EQ(root, -1.0);

    Search enough(line);
    enough.brent.maxIterations = 2;
    EXPECT_EQ(enough.brent.zbrent(nullptr, 0.0, 1.0, &root), 0);
    EXPECT_EQ(root, 0.5);
    EXPECT_EQ(enough.owner.xs.size(), 3u);
}

// Near a root of 1e5 with tol 1e-9 the step tolerance is 2e-7 + 5e-10: a
// bracket whose half-width is just inside it is accepted at once.
TEST(CBrent, ToleranceAtLargeRoot) {
    const double tolStep = 2e-12 * 1e5 + 0.5e-9;
    for (double factor : {0.99, 1.01}) {
        SCOPED_TRACE(factor);
        const double w = tolStep * factor;
        Search s([w](double x) { return x - (1e5 + 0.5 * w); }, 1e-9);
        double root = 0.0;
        ASSERT_EQ(s.brent.zbrent(nullptr, 1e5 - w, 1e5 + w, &root), 0);
        if (factor < 1.0) {
            EXPECT_EQ(s.owner.xs.size(), 2u);
            EXPECT_EQ(root, 1e5 + w);
        } else {
            EXPECT_GT(s.owner.xs.size(), 2u);
            EXPECT_NEAR(root, 1e5 + 0.5 * w, 2.0 * tolStep);
        }
    }
}

// A residual that underflows: the product sign test of CBrent sees no sign
// in fb * fc and takes x2 at once.
TEST(CBrent, ProductSignTestOnTinyResiduals) {
    Search s([](double x) { return 1e-200 * (x - 1.0); });
    double root = 0.0;
    ASSERT_EQ(s.brent.zbrent(nullptr, 0.0, 3.0, &root), 0);
    EXPECT_EQ(root, 3.0);
    EXPECT_EQ(s.owner.xs.size(), 2u);
}

// A residual that fails inside the bracket: the search may bisect past the
// failed points and still find a real root, but it never reports a point
// as root when the bracket around it rests on a failed residual.
TEST(CBrent, InteriorNaNNeverGivesSuccess) {
    auto holed = [](double root) {
        return [root](double x) { return x > 5.0 && x < 6.0 ? nan_ : x - root; };
    };
    {
        MessageCapture capture;
        Search s(holed(5.5));  // the root lies in the failing region
        double root = -1.0;
        EXPECT_EQ(s.brent.zbrent(nullptr, 0.0, 10.0, &root), 1);
        EXPECT_EQ(root, -1.0);
        expectMessage(capture, residualText);
    }
    {
        Search s(holed(2.0));
        double root = -1.0;
        EXPECT_EQ(s.brent.zbrent(nullptr, 0.0, 10.0, &root), 0);
        EXPECT_NEAR(root, 2.0, 1e-9);
    }
}

// ---- zbrentStart ----

namespace {
// Ends and start of the restarted searches on x^2 - 2.
const double A = 0.0, FA = -2.0, B = 10.0, FB = 98.0;
}  // namespace

TEST(CBrentStart, StartOutsideRunsLikeZbrentWithoutEndEvaluations) {
    Search plain(square2, 1e-12);
    double expected = 0.0;
    ASSERT_EQ(plain.brent.zbrent(nullptr, A, B, &expected), 0);
    const std::vector<double> loopPoints(plain.owner.xs.begin() + 2, plain.owner.xs.end());

    for (double xStart : {-3.0, 12.0, nan_}) {
        SCOPED_TRACE(xStart);
        Search s(square2, 1e-12);
        double root = 0.0;
        ASSERT_EQ(s.brent.zbrentStart(nullptr, xStart, 17.0, A, FA, B, FB, &root), 0);
        EXPECT_EQ(root, expected);
        EXPECT_EQ(s.owner.xs, loopPoints);
    }
    // a start equal to b is no better than the plain bracket
    Search s(square2, 1e-12);
    double root = 0.0;
    ASSERT_EQ(s.brent.zbrentStart(nullptr, B, FB, A, FA, B, FB, &root), 0);
    EXPECT_EQ(s.owner.xs, loopPoints);
}

TEST(CBrentStart, StartOnBsSideShrinksBracketAndTakesSecantFirst) {
    const double xs = 5.0, fs = square2(xs);  // same sign as FB
    Search s(square2, 1e-12);
    double root = 0.0;
    ASSERT_EQ(s.brent.zbrentStart(nullptr, xs, fs, A, FA, B, FB, &root), 0);
    EXPECT_NEAR(root, std::sqrt(2.0), 2e-12);
    const double secant = A - FA * (xs - A) / (fs - FA);
    ASSERT_FALSE(s.owner.xs.empty());
    EXPECT_DOUBLE_EQ(s.owner.xs[0], secant);
    for (double x : s.owner.xs) EXPECT_LE(x, xs);
}

TEST(CBrentStart, StartOnAsSideSearchesBetweenStartAndB) {
    const double xs = 1.0, fs = square2(xs);  // root lies in [1, 10]
    Search s(square2, 1e-12);
    double root = 0.0;
    ASSERT_EQ(s.brent.zbrentStart(nullptr, xs, fs, A, FA, B, FB, &root), 0);
    EXPECT_NEAR(root, std::sqrt(2.0), 2e-12);
    for (double x : s.owner.xs) {
        EXPECT_GE(x, xs);
        EXPECT_LE(x, B);
    }
    EXPECT_LE(s.owner.xs.size(), 50u);
}

TEST(CBrentStart, FailuresEvaluateNothing) {
    {
        MessageCapture capture;
        Search s(square2);
        double root = -1.0;
        EXPECT_EQ(s.brent.zbrentStart(nullptr, 1.0, -1.0, 2.0, 2.0, 3.0, 7.0, &root), 2);
        expectMessage(capture, bracketText);
        EXPECT_TRUE(s.owner.xs.empty());
        EXPECT_EQ(root, -1.0);
    }
    {
        MessageCapture capture;
        Search s(square2);
        s.brent.maxIterations = 0;
        double root = -1.0;
        EXPECT_EQ(s.brent.zbrentStart(nullptr, 1.0, -1.0, A, FA, B, FB, &root), 3);
        expectMessage(capture, capText);
        EXPECT_TRUE(s.owner.xs.empty());
        EXPECT_EQ(root, -1.0);
    }
}

TEST(CBrentStart, EvaluatesAtMostMaxIterations) {
    MessageCapture capture;
    Search s(signStep);
    s.brent.maxIterations = 6;
    double root = -1.0;
    EXPECT_EQ(s.brent.zbrentStart(nullptr, 0.5, 1.0, -1.0, -1.0, 3.0, 1.0, &root), 3);
    EXPECT_EQ(s.owner.xs.size(), 6u);
    expectMessage(capture, capText);
}

// A failed end residual: no success unless the start gives a bracket of
// numbers of its own.
TEST(CBrentStart, NaNEnd) {
    {
        MessageCapture capture;
        Search s(square2);
        double root = -1.0;
        EXPECT_EQ(s.brent.zbrentStart(nullptr, -5.0, 23.0, A, nan_, B, FB, &root), 1);
        EXPECT_EQ(root, -1.0);
        expectMessage(capture, residualText);
    }
    {
        Search s(square2, 1e-12);
        double root = -1.0;
        EXPECT_EQ(s.brent.zbrentStart(nullptr, 1.0, -1.0, A, nan_, B, FB, &root), 0);
        EXPECT_NEAR(root, std::sqrt(2.0), 2e-12);
    }
}

// ---- exported plain functions ----

namespace {

// The failure messages of the exported searches after "Vedur-Error(<name>): ".
const std::string plainCapText = "A root search did not converge in ";
const std::string plainBracketText = "A root search found no solution: the function minus the target is ";
const std::string plainResidualText = "A root search failed: the function is not a number in the search between ";

void expectPlainMessage(const MessageCapture& capture, const std::string& function, const std::string& text) {
    expectMessage(capture, "Vedur-Error(" + function + "): " + text);
}

// Calls as the callbacks saw them.
struct Calls {
    std::vector<double> xs, parameters;
    std::function<double(double)> f;
};

double zbrentCallback(void* data, double parameter, double x) {
    auto* calls = static_cast<Calls*>(data);
    calls->xs.push_back(x);
    calls->parameters.push_back(parameter);
    return calls->f(x) + parameter;
}

void zbrentPCallback(double* value, double* second, void* data, double x, double parameter) {
    auto* calls = static_cast<Calls*>(data);
    calls->xs.push_back(x);
    calls->parameters.push_back(parameter);
    *value = calls->f(x) + parameter;
    *second = 1e300;  // scratch, never read
}

double zbrentStartCallback(void* data, double x, double parameter) {
    auto* calls = static_cast<Calls*>(data);
    calls->xs.push_back(x);
    calls->parameters.push_back(parameter);
    return calls->f(x) + parameter;
}

// The exported functions as a C caller binds them.
using ZbrentFn = double (*)(VedurZbrentFunction, void*, double, double, double, double, double);
using ZbrentPFn = double (*)(VedurZbrentPFunction, void*, double, double, double, double, double);
using ZbrentStartFn = double (*)(VedurZbrentStartFunction, void*, double, double, double, double,
                                 double, double, double, double, double);
const ZbrentFn zbrentC = &zbrent;
const ZbrentPFn zbrentPC = &zbrent_p;
const ZbrentStartFn zbrentStartC = &zbrentStart;

// Runs the bracketed plain function selected by kind (0 zbrent, 1 zbrent_p)
// for callback f(x) + parameter = target.
double runPlain(int kind, Calls& calls, double parameter, double target, double x1, double x2,
                double tol) {
    return kind == 0 ? zbrentC(&zbrentCallback, &calls, parameter, target, x1, x2, tol)
                     : zbrentPC(&zbrentPCallback, &calls, parameter, target, x1, x2, tol);
}

}  // namespace

TEST(PlainBrent, CallbackArgumentOrderAndResult) {
    // f(x) + parameter = target with parameter 7 and target 7: root sqrt(2),
    // found to within twice the step tolerance 2e-8 * |b| + tol / 2
    const double accuracy = 2.0 * (2e-8 * std::sqrt(2.0) + 0.5e-12);
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        Calls calls{{}, {}, square2};
        const double root = runPlain(kind, calls, 7.0, 7.0, 0.0, 10.0, 1e-12);
        EXPECT_NEAR(root, std::sqrt(2.0), accuracy);
        ASSERT_GE(calls.xs.size(), 3u);
        EXPECT_EQ(calls.xs[0], 0.0);
        EXPECT_EQ(calls.xs[1], 10.0);
        for (double p : calls.parameters) EXPECT_EQ(p, 7.0);
    }
    Calls calls{{}, {}, square2};
    const double root = zbrentStartC(&zbrentStartCallback, &calls, 7.0, 7.0, 1.0, -1.0, 0.0, -2.0,
                                     10.0, 98.0, 1e-12);
    EXPECT_NEAR(root, std::sqrt(2.0), accuracy);
    for (double p : calls.parameters) EXPECT_EQ(p, 7.0);
    for (double x : calls.xs) EXPECT_GE(x, 1.0);  // the start narrowed the bracket
}

TEST(PlainBrent, CapGivesZeroAndMessage) {
    const struct {
        int kind;
        size_t evaluations;
    } cases[] = {{0, 52}, {1, 202}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        MessageCapture capture;
        Calls calls{{}, {}, signStep};
        EXPECT_EQ(runPlain(c.kind, calls, 0.0, 0.0, -1.0, 3.0, 0.0), 0.0);
        EXPECT_EQ(calls.xs.size(), c.evaluations);
        expectPlainMessage(capture, c.kind == 0 ? "zbrent" : "zbrent_p", plainCapText);
    }
    MessageCapture capture;
    Calls calls{{}, {}, signStep};
    EXPECT_EQ(zbrentStartC(&zbrentStartCallback, &calls, 0.0, 0.0, 0.5, 1.0, -1.0, -1.0, 3.0, 1.0,
                           0.0),
              0.0);
    EXPECT_EQ(calls.xs.size(), 50u);
    expectPlainMessage(capture, "zbrentStart", plainCapText);
}

// Near a root of 1e5 with tol 1e-9 the plain step tolerance is 2e-3 + 5e-10.
TEST(PlainBrent, ToleranceAtLargeRoot) {
    const double tolStep = 2e-8 * 1e5 + 0.5e-9;
    for (int kind : {0, 1}) {
        for (double factor : {0.99, 1.01}) {
            SCOPED_TRACE(kind * 10 + factor);
            const double w = tolStep * factor;
            Calls calls{{}, {}, [w](double x) { return x - (1e5 + 0.5 * w); }};
            const double root = runPlain(kind, calls, 0.0, 0.0, 1e5 - w, 1e5 + w, 1e-9);
            if (factor < 1.0) {
                EXPECT_EQ(calls.xs.size(), 2u);
                EXPECT_EQ(root, 1e5 + w);
            } else {
                EXPECT_GT(calls.xs.size(), 2u);
                EXPECT_NEAR(root, 1e5 + 0.5 * w, 2.0 * tolStep);
            }
        }
    }
}

TEST(PlainBrent, ZeroResidualAtAnEnd) {
    for (int kind : {0, 1}) {
        for (double zeroAt : {2.0, 0.0}) {
            Calls calls{{}, {}, [zeroAt](double x) { return x - zeroAt; }};
            EXPECT_EQ(runPlain(kind, calls, 0.0, 0.0, 0.0, 2.0, 1e-9), zeroAt);
            EXPECT_EQ(calls.xs.size(), 2u);
        }
    }
}

// The plain functions test "same sign" on each residual, not on the
// product: tiny residuals do not end the search at x2.
TEST(PlainBrent, SignTestOnTinyResiduals) {
    Calls calls{{}, {}, [](double x) { return 1e-200 * (x - 1.0); }};
    EXPECT_NEAR(runPlain(0, calls, 0.0, 0.0, 0.0, 3.0, 1e-12), 1.0, 1e-11);
}

// Ends without a sign change, or a residual that is not a number, give the
// failure value 0.0 with a message instead of a point that is no root.
TEST(PlainBrent, NoRootGivesZeroAndMessage) {
    struct Case {
        const char* name;
        std::function<double(double)> f;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"same signs", [](double x) { return x * x + 1.0; }, plainBracketText},
        {"NaN at x1", [](double x) { return x < 1.0 ? nan_ : x - 3.0; }, plainResidualText},
        {"NaN at x2", [](double x) { return x > 4.0 ? nan_ : x - 3.0; }, plainResidualText},
        {"NaN around the root", [](double x) { return x > 5.0 && x < 6.0 ? nan_ : x - 5.5; },
         plainResidualText},
    };
    for (int kind : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (kind ? " zbrent_p" : " zbrent"));
            MessageCapture capture;
            Calls calls{{}, {}, c.f};
            EXPECT_EQ(runPlain(kind, calls, 0.0, 0.0, 0.0, 10.0, 1e-9), 0.0);
            expectPlainMessage(capture, kind == 0 ? "zbrent" : "zbrent_p", c.message);
        }
    }
    MessageCapture capture;
    Calls calls{{}, {}, square2};
    EXPECT_EQ(zbrentStartC(&zbrentStartCallback, &calls, 0.0, 0.0, 1.0, -1.0, 2.0, 2.0, 3.0, 7.0,
                           1e-9),
              0.0);
    EXPECT_TRUE(calls.xs.empty());
    expectPlainMessage(capture, "zbrentStart", plainBracketText);
}

TEST(PlainBrent, ResidualThatWritesNothingFails) {
    MessageCapture capture;
    auto silent = [](double*, double*, void*, double, double) {};
    EXPECT_EQ(zbrentPC(silent, nullptr, 0.0, 0.0, 0.0, 1.0, 1e-9), 0.0);
    expectPlainMessage(capture, "zbrent_p", plainResidualText);
}

TEST(PlainBrent, NullFunction) {
    MessageCapture capture;
    EXPECT_EQ(zbrentC(nullptr, nullptr, 0.0, 0.0, 0.0, 1.0, 1e-9), 0.0);
    EXPECT_EQ(zbrentPC(nullptr, nullptr, 0.0, 0.0, 0.0, 1.0, 1e-9), 0.0);
    EXPECT_EQ(zbrentStartC(nullptr, nullptr, 0.0, 0.0, 0.5, 1.0, 0.0, -1.0, 1.0, 1.0, 1e-9), 0.0);
    EXPECT_EQ(capture.count("No residual function is given to the root search"), 3);
}

// A failure names the search (the owner's name for a CBrent, the exported
// function otherwise) and its inputs, through the message sink; an owner
// that reports its failures itself silences the search.
TEST(BrentMessages, NameAndInputs) {
    {
        MessageCapture capture;
        Search s([](double x) { return x * x + 1.0; });
        s.brent.name = "Owner::search";
        double root = 0;
        EXPECT_EQ(s.brent.zbrent(nullptr, -1.0, 2.0, &root), 2);
        EXPECT_EQ(capture.texts(),
                  std::vector<std::string>{"Vedur-Error(Owner::search): A root search found no solution: its residual "
                                           "is 2 at -1 and 5 at 2, of the same sign.\n"});
        capture.clear();
        s.brent.quiet = true;
        EXPECT_EQ(s.brent.zbrent(nullptr, -1.0, 2.0, &root), 2);
        EXPECT_TRUE(capture.texts().empty());
    }
    MessageCapture capture;
    Calls calls{{}, {}, [](double x) { return x * x + 1.0; }};
    EXPECT_EQ(zbrentC(&zbrentCallback, &calls, 0.0, 0.0, 0.0, 10.0, 1e-9), 0.0);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Vedur-Error(zbrent): A root search found no solution: the "
                                                        "function minus the target is 1 at 0 and 101 at 10 (the "
                                                        "same sign); 0 is returned.\n"});
}

}  // namespace test_brent
