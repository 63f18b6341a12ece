/*
 * Checks how given inputs are compared with cached ones: scalars by exact equality, compositions
 * by their first nc - 1 fractions, and dry-gas fractions against values worked out from a full
 * composition. The tables send the same pair through the plain and the combined comparisons while
 * the remaining arguments are equal, so the expected answer is the same for each. Two small
 * numeric helpers, the test for invalid numbers and the linear interpolation, are covered at the
 * end.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "framework/InputCompare.h"
#include "libzelmo.h"

namespace test_input_compare {

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(InputCompare, ExactEqualityWithoutTolerance) {
    // Neighbouring doubles count as different, while 0.0 and -0.0 are equal. NaN does not even
    // match itself, so inputs holding NaN are never taken for unchanged.
    struct Case {
        double a, b;
        bool equal;
    } cases[] = {
        {1.0, 1.0, true},
        {0.0, -0.0, true},
        {kNaN, kNaN, false},
        {kNaN, 1.0, false},
        {1.0, kNaN, false},
        {kInf, kInf, true},
        {1.0, std::nextafter(1.0, 2.0), false},
        {1e5, 1e5 * (1 + DBL_EPSILON), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Gb_inputIsEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
        // The pair is moved between argument positions, so a combined comparison that ignores one
        // of them fails here.
        EXPECT_EQ(Gb_inputsAreEqual_ab(c.a, c.b, 2.0, 2.0), c.equal) << c.a << " " << c.b;
        EXPECT_EQ(Gb_inputsAreEqual_ab(2.0, 2.0, c.a, c.b), c.equal) << c.a << " " << c.b;
        EXPECT_EQ(Gb_inputsAreEqual_abc(3.0, 3.0, 2.0, 2.0, c.a, c.b), c.equal) << c.a << " " << c.b;
        EXPECT_EQ(Gb_inputsAreEqual_abc(c.a, c.b, 2.0, 2.0, 3.0, 3.0), c.equal) << c.a << " " << c.b;
    }
}

TEST(InputCompare, CompositionsCompareTheFirstNcMinusOneFractions) {
    const double cached[] = {0.25, 0.5, 0.25};
    // With nc = 2 only the first fraction is compared, and with nc = 1 none is, so -0.0 against
    // 0.25 still counts as equal.
    struct Case {
        double given[3];
        int nc;
        bool equal;
    } cases[] = {
        {{0.25, 0.5, 0.9}, 3, true},  // the last fraction is implied, not compared
        {{0.25, 0.6, 0.25}, 3, false},
        {{0.25, kNaN, 0.25}, 3, false},
        {{-0.0, 0.0, 0.0}, 1, true},
        {{0.3, 0.0, 0.0}, 2, false},
        {{0.25, 0.0, 0.0}, 2, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Gb_inputsAreEqual_xi(c.given, cached, c.nc), c.equal) << c.nc;
        EXPECT_EQ(Gb_inputsAreEqual_axi(c.given, cached, c.nc, 1e5, 1e5), c.equal) << c.nc;
        EXPECT_EQ(Gb_inputsAreEqual_abxi(c.given, cached, c.nc, 1e5, 1e5, 300.0, 300.0), c.equal) << c.nc;
    }
    // Two entries are enough for nc = 3, because the third is implied by the other two.
    const double same[] = {0.25, 0.5};
    // The fractions match, so the result rests on the scalar alone.
    EXPECT_FALSE(Gb_inputsAreEqual_axi(same, cached, 3, kNaN, kNaN));
    EXPECT_FALSE(Gb_inputsAreEqual_abxi(same, cached, 3, 1e5, 1e5, 300.0, 301.0));
    // nc below 2 never looks at the vectors; a missing given composition
    // means "unchanged", a missing cached one never matches.
    EXPECT_TRUE(Gb_inputsAreEqual_xi(nullptr, nullptr, 1));
    EXPECT_TRUE(Gb_inputsAreEqual_xi(nullptr, cached, 3));
    EXPECT_FALSE(Gb_inputsAreEqual_xi(same, nullptr, 3));
}

TEST(InputCompare, DryGasFractionsAgainstACondensingComposition) {
    // Fractions chosen so that every division by 1 - x is exact.
    struct Case {
        // cached holds nc - 1 fractions and condensing is the index left out. For nc = 4 and index
        // 1 the divisor is 1 - 0.5, so 0.25 and 0.125 become 0.5 and 0.25. Index -1, or 3 with nc
        // = 3, lies outside the components and never matches.
        double cached[4];
        int nc, condensing;
        double dryGas[2];
        bool equal;
    } cases[] = {
        {{0.5, 0.25, 0, 0}, 3, 0, {0.5, 0}, true},  // 0.25 / (1 - 0.5)
        {{0.5, 0.25, 0, 0}, 3, 0, {0.25, 0}, false},
        {{0.25, 0.5, 0, 0}, 3, 1, {0.5, 0}, true},  // 0.25 / (1 - 0.5), index 1 skipped
        {{0.25, 0.5, 0.125, 0}, 4, 1, {0.5, 0.25}, true},
        {{0.25, 0.5, 0.125, 0}, 4, 1, {0.5, 0.3}, false},
        {{1.0, 0.25, 0, 0}, 3, 0, {0.25, 0}, false},  // no dry gas left
        {{kNaN, 0.25, 0, 0}, 3, 0, {0.25, 0}, false},
        {{0.5, kNaN, 0, 0}, 3, 0, {0.5, 0}, false},
        {{0.5, 0.25, 0, 0}, 3, -1, {0.5, 0}, false},
        {{0.5, 0.25, 0, 0}, 3, 3, {0.5, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Gb_inputsAreEqual_xidg(c.dryGas, c.cached, c.nc, c.condensing), c.equal)
            << c.nc << " " << c.condensing << " " << c.dryGas[0];
}

TEST(InputCompare, InvalidInputs) {
    // Zero of either sign counts as invalid along with NaN and infinity, while negative values and
    // the smallest subnormal are accepted.
    struct Case {
        double x;
        int invalid;
    } cases[] = {
        {kNaN, 1}, {kInf, 1}, {-kInf, 1}, {0.0, 1}, {-0.0, 1},
        {1.0, 0}, {-1e-300, 0}, {DBL_TRUE_MIN, 0}, {DBL_MAX, 0}, {-DBL_MAX, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Vedur_isInvalid(c.x), c.invalid) << c.x;
}

TEST(InputCompare, LinearInterpolationWeightsTheSecondValue) {
    EXPECT_EQ(Gb_linearInterpolation(0.0, 2.0, 6.0), 2.0);
    EXPECT_EQ(Gb_linearInterpolation(1.0, 2.0, 6.0), 6.0);
    // 2 + 0.25 * (6 - 2) = 3; with the weight on the first value it would be 5.
    EXPECT_EQ(Gb_linearInterpolation(0.25, 2.0, 6.0), 3.0);
}

}  // namespace test_input_compare
