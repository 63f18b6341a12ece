// The entry check shared by the exported functions: the kinds of doubles,
// compositions, counts and indices, the one message of a refusal, range
// warnings and the internal-call scope.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/InputCheck.h"
#include "support/MessageCapture.h"

namespace test_input_check {

using namespace Vedur;
using zelmo_test::MessageCapture;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// Rounds to the smallest positive double, the closest neighbour of zero on the positive side.
const double kDenormal = 4.9e-324;

}  // namespace

// Every kind against the values the export test uses: which are possible.
TEST(InputCheck, KindsAcceptExactlyTheirRange) {
    struct Case {
        InputKind kind;
        double value;
        bool possible;
    };
    // The rows sit on the edges of each kind: both zeros fail Positive, the smallest subnormal
    // passes it, and a negative subnormal already fails UnitRange and NonNegative. 1 + 1e-15 is a
    // few steps of double precision above 1, so the upper limit has no tolerance.
    const Case cases[] = {
        {InputKind::Positive, 300, true},       {InputKind::Positive, kDenormal, true},
        {InputKind::Positive, 1e300, true},     {InputKind::Positive, 0, false},
        {InputKind::Positive, -0.0, false},     {InputKind::Positive, -1, false},
        {InputKind::Positive, -1e300, false},   {InputKind::Positive, kNaN, false},
        {InputKind::Positive, kInf, false},     {InputKind::Positive, -kInf, false},
        {InputKind::Finite, -1e300, true},      {InputKind::Finite, 0, true},
        {InputKind::Finite, kNaN, false},       {InputKind::Finite, -kInf, false},
        {InputKind::UnitRange, 0, true},        {InputKind::UnitRange, 1, true},
        {InputKind::UnitRange, 1 + 1e-15, false}, {InputKind::UnitRange, -kDenormal, false},
        {InputKind::UnitRange, kNaN, false},    {InputKind::Percent, 100, true},
        {InputKind::Percent, 100.5, false},     {InputKind::Percent, -1, false},
        {InputKind::NonNegative, 0, true},      {InputKind::NonNegative, 1e300, true},
        {InputKind::NonNegative, -kDenormal, false}, {InputKind::NonNegative, kInf, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inputPossible({"x", c.value, c.kind}), c.possible)
            << static_cast<int>(c.kind) << " " << c.value;
}

// The positive and finite kinds are tested on the bits of the value: they
// agree with the floating-point definitions on the special values and their
// neighbours, and on random bit patterns over every exponent and both signs
// (quiet and signalling NaN of either sign included).
TEST(InputCheck, BitTestsAgreeWithTheFloatingPointDefinitions) {
    const double max = std::numeric_limits<double>::max();
    std::vector<double> values = {0.0, -0.0, kDenormal, -kDenormal, std::numeric_limits<double>::min(), max, -max,
                                  kInf, -kInf, kNaN, -kNaN, 1.0, -1.0};
    const unsigned long long specialBits[] = {0x7ff0000000000001ULL, 0xfff0000000000001ULL, 0x7fefffffffffffffULL,
                                              0x0000000000000001ULL, 0x8000000000000001ULL, 0x7ff8000000000000ULL};
    for (unsigned long long bits : specialBits) {
        double v;
        // Copied byte by byte because a pointer cast between the two types would break the
        // aliasing rules.
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    // A fixed seed, so a failing pattern appears again in the next run.
    std::mt19937_64 random(86);
    // Raw 64-bit patterns spread evenly over the exponents, whereas random numbers from an
    // ordinary range would hardly reach the extremes. With 4096 pairs of sign and exponent, 20000
    // draws give about five for each.
    for (int i = 0; i < 20000; ++i) {
        const unsigned long long bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    for (double v : values) {
        // The expected value needs no special case for NaN, since v > 0 is false for it, and v <=
        // max shuts out infinity.
        EXPECT_EQ(inputPossible({"x", v, InputKind::Positive}), v > 0 && v <= max) << v;
        EXPECT_EQ(inputPossible({"x", v, InputKind::Finite}), std::isfinite(v)) << v;
    }
}

// One message naming the function, the argument and its value; the first
// impossible input of a list is the one reported.
TEST(InputCheck, RefusalSendsOneMessageWithFunctionArgumentAndValue) {
    MessageCapture capture;
    // Possible inputs send nothing, so a message in the capture is itself a sign of refusal.
    EXPECT_TRUE(inputsPossible(globalRoute(), "f", {positiveInput("p", 1e5), finiteInput("h", -2e5)}));
    EXPECT_TRUE(capture.texts().empty());
    // Both inputs are impossible, yet only p, the first in the list, is reported.
    EXPECT_FALSE(inputsPossible(globalRoute(), "f", {positiveInput("p", -5), finiteInput("h", kNaN)}));
    ASSERT_EQ(capture.texts().size(), 1u);
    const std::string text = capture.texts()[0];
    EXPECT_NE(text.find("Vedur-Error(f)"), std::string::npos) << text;
    EXPECT_NE(text.find("The input p = -5 is not possible"), std::string::npos) << text;
    EXPECT_EQ(capture.messages()[0].level, 1);
    // The first impossible one wherever it stands, whatever follows it.
    const auto reported = [&](Inputs inputs, const char* message) {
        // Emptied before each call, so the counts below belong to that call alone.
        capture.clear();
        EXPECT_FALSE(inputsPossible(globalRoute(), "f", inputs));
        EXPECT_EQ(capture.count(message), 1) << message;
        EXPECT_EQ(capture.texts().size(), 1u) << message;
    };
    // T is impossible as well but comes after h, so it must not be mentioned.
    reported({positiveInput("p", 1e5), finiteInput("h", kNaN), positiveInput("T", -1)}, "The input h = nan");
    reported({positiveInput("p", 1e5), finiteInput("h", 0), positiveInput("T", 0)}, "The input T = 0 is");
    // Seven possible inputs stand before the bad one, which shows that a longer list is checked to
    // its end.
    reported({finiteInput("a", 1), finiteInput("b", 2), finiteInput("c", 3), finiteInput("d", 4), finiteInput("e", 5),
              finiteInput("f", 6), finiteInput("g", 7), unitRangeInput("q", 2)},
             "The input q = 2 is");
}

TEST(InputCheck, CompositionsAreCheckedEntryByEntryAndBySum) {
    MessageCapture capture;
    const std::vector<double> good{0.2, 0.3, 0.5};
    EXPECT_TRUE(compositionPossible(globalRoute(), "f", {good.data(), 3}));
    EXPECT_TRUE(compositionPossible(globalRoute(), "f", {nullptr, 0}));  // a pure medium needs none
    // The sum misses 1 by about 5e-11, which is accepted as round-off.
    const double roundOff[] = {0.7, 0.3 + 5e-11};
    EXPECT_TRUE(compositionPossible(globalRoute(), "f", {roundOff, 2}));
    EXPECT_TRUE(capture.texts().empty());
    struct Case {
        std::vector<double> xi;
        const char* message;
    };
    // Single entries are tested before the sum: 0.1 and -0.5 are reported for xi[1], not for
    // adding up to -0.4. In the last row both fractions lie between 0 and 1 and only their sum is
    // wrong.
    const Case cases[] = {{{kNaN}, "xi[0] = nan"},
                          {{0.1, -0.5}, "xi[1] = -0.5"},
                          {{1.5}, "xi[0] = 1.5"},
                          {{1 + 1e-12}, "xi[0] = 1.000000000001"},  // a single fraction has no round-off margin
                          {{0.5, kInf}, "xi[1] = inf"},
                          {{0.75, 0.75}, "sum to 1.5"}};
    for (const Case& c : cases) {
        capture.clear();
        EXPECT_FALSE(compositionPossible(globalRoute(), "f", {c.xi.data(), static_cast<int>(c.xi.size())}));
        EXPECT_EQ(capture.count(c.message), 1) << c.message;
        EXPECT_EQ(capture.texts().size(), 1u);
    }
    capture.clear();
    // A null pointer with a count above zero is refused. The third member is the name shown in the
    // message; left out, it reads xi, as in the call below, where a count of 1 also gives the
    // singular "fraction".
    EXPECT_FALSE(compositionPossible(globalRoute(), "f", {nullptr, 2, "xi_dg"}));
    EXPECT_EQ(capture.count("The composition xi_dg is missing (2 mass fractions expected)"), 1);
    capture.clear();
    EXPECT_FALSE(compositionPossible(globalRoute(), "f", {nullptr, 1}));
    EXPECT_EQ(capture.count("The composition xi is missing (1 mass fraction expected)"), 1);
}

TEST(InputCheck, CountsAndIndices) {
    MessageCapture capture;
    // The last argument is the largest count allowed, so 1 to 128 pass and 129 fails.
    EXPECT_TRUE(componentCountPossible(globalRoute(), "f", 1, 128));
    // Here the last argument is the number of components, and indices start at 0: with 3
    // components, 2 is the last possible index.
    EXPECT_TRUE(componentIndexPossible(globalRoute(), "f", 2, 3));
    EXPECT_TRUE(capture.texts().empty());
    for (int nc : {0, -1, 129, std::numeric_limits<int>::max()})
        EXPECT_FALSE(componentCountPossible(globalRoute(), "f", nc, 128)) << nc;
    for (int n : {-1, 3, std::numeric_limits<int>::max()})
        EXPECT_FALSE(componentIndexPossible(globalRoute(), "f", n, 3)) << n;
    // Four refused counts and three refused indices, with one message each, make 7.
    EXPECT_EQ(capture.count("is not possible"), 7);
    EXPECT_EQ(capture.count("The input n = 3 is not possible: it must be from 0 to 2"), 1);
}

TEST(InputCheck, ResultsThatAreNotNumbersAreRefused) {
    MessageCapture capture;
    // Sign and size do not matter for a result; it only has to be finite.
    EXPECT_TRUE(resultPossible(globalRoute(), "f", -1e300));
    EXPECT_FALSE(resultPossible(globalRoute(), "f", kNaN));
    EXPECT_FALSE(resultPossible(globalRoute(), "f", -kInf));
    EXPECT_EQ(capture.count("is not a finite number; it is not returned"), 2);
}

// Inside an internal call the data-set checks pass everything through.
TEST(InputCheck, InternalCallsSkipTheDataChecks) {
    MessageCapture capture;
    EXPECT_FALSE(dataCallPossible("g", {positiveInput("T", -1)}));
    // The value in the second place is not finite, so the third argument is returned instead.
    EXPECT_EQ(dataResult("g", kNaN, -1e300), -1e300);
    // One message from the refused input and one from the replaced result.
    EXPECT_EQ(capture.texts().size(), 2u);
    capture.clear();
    {
        // The scope works through the object's lifetime, so the checks are skipped until the
        // closing brace.
        InternalCallScope internal;
        EXPECT_TRUE(insideInternalCall());
        EXPECT_TRUE(dataCallPossible("g", {positiveInput("T", -1)}));
        // The NaN comes back as it is; inside an internal call it is not replaced by the third
        // argument.
        EXPECT_TRUE(std::isnan(dataResult("g", kNaN, -1e300)));
    }
    EXPECT_FALSE(insideInternalCall());
    EXPECT_TRUE(capture.texts().empty());
}

// A value beyond a range warns once per flag and end, never for a value
// inside it or for an internal call.
TEST(InputCheck, RangeWarningsComeOncePerEnd) {
    MessageCapture capture;
    RangeFlag flag{0};
    // With limits 100 and 6000, 7000 warns at the upper end and 50 at the lower. 20 is also too
    // low but stays silent because the flag has already recorded that end, which leaves two
    // messages.
    for (double T : {100.0, 5000.0, 7000.0, 150.0, 50.0, 20.0})
        warnBeyondRange(flag, globalRoute(), "NASA_x", "T", T, 100, 6000, "N2", "extrapolated");
    EXPECT_EQ(capture.texts().size(), 2u);
    EXPECT_EQ(capture.count("Vedur-Warning: NASA_x: T = 7000 is above the range 100 to 6000 of N2"), 1);
    EXPECT_EQ(capture.count("T = 50 is below the range"), 1);
    // A fresh flag, because with the used one the silence below could come from the earlier
    // warnings.
    RangeFlag other{0};
    capture.clear();
    {
        InternalCallScope internal;
        warnBeyondRange(other, globalRoute(), "NASA_x", "T", 1e4, 100, 6000, "N2", "extrapolated");
    }
    EXPECT_TRUE(capture.texts().empty());
}

}  // namespace test_input_check
