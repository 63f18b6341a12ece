// The interval searches of KnotSearch.h against a bisection written here:
// uniform, geometric and cosine-spaced knots and knots with repeated
// values; points on the knots, next to them, between them, beyond both ends,
// NaN and infinite; every start guess.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "numerics/KnotSearch.h"

namespace test_knot_search {

namespace {

// Bisection over knots[0 .. n-1] as the table media search: lo moves up
// while x - knots[mid] >= 0.
int bisection(const std::vector<double>& knots, double x) {
    int lo = 0, hi = static_cast<int>(knots.size()) - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (x - knots[static_cast<size_t>(mid)] >= 0)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

std::vector<std::vector<double>> knotSets() {
    std::vector<std::vector<double>> sets;
    std::vector<double> uniform, geometric, cosine, repeated{0, 1, 1, 2, 3, 3, 3, 4, 5};
    for (int k = 0; k < 40; ++k) uniform.push_back(-3 + 0.25 * k);
    for (int k = 0; k < 100; ++k) geometric.push_back(1e4 * std::pow(1.5, 0.21 * k));
    for (int k = 0; k < 500; ++k) cosine.push_back(1e4 + 2.2e7 * 0.5 * (1 - std::cos(3.141592653589793 * k / 499)));
    // Positive knots with repeats, over many octaves, and crowded in one place.
    std::vector<double> wide, crowded{1e-3, 0.5, 1, 1 + 1e-12, 1 + 2e-12, 1 + 3e-12, 2, 1e6};
    for (int k = 0; k < 61; ++k) wide.push_back(std::pow(10.0, -300 + 10 * k));
    sets = {uniform, geometric, cosine, repeated, {1, 2}, {1, 2, 3}, {1, 1, 2, 2, 2, 3, 1e3}, wide, crowded};
    return sets;
}

std::vector<double> points(const std::vector<double>& knots) {
    std::vector<double> x;
    for (double k : knots) {
        x.push_back(k);
        x.push_back(std::nextafter(k, -HUGE_VAL));
        x.push_back(std::nextafter(k, HUGE_VAL));
    }
    std::mt19937 rng(90);
    const double lo = knots.front(), hi = knots.back(), w = hi - lo;
    std::uniform_real_distribution<double> in(lo - 0.1 * w, hi + 0.1 * w);
    for (int k = 0; k < 2000; ++k) x.push_back(in(rng));
    for (double v : {-HUGE_VAL, HUGE_VAL, std::numeric_limits<double>::quiet_NaN(), lo - 1e300, hi + 1e300})
        x.push_back(v);
    return x;
}

TEST(KnotSearch, IntervalFromAnyGuessIsTheBisectionInterval) {
    for (const auto& knots : knotSets()) {
        const int n = static_cast<int>(knots.size());
        for (double x : points(knots))
            for (int guess : {-5, 0, 1, n / 3, n / 2, n - 3, n - 2, n - 1, n + 7})
                ASSERT_EQ(Vedur::intervalFrom(knots.data(), n, x, guess), bisection(knots, x))
                    << "x=" << x << " guess=" << guess << " n=" << n;
    }
}

TEST(KnotSearch, BucketsGiveTheBisectionInterval) {
    for (const auto& knots : knotSets()) {
        const int n = static_cast<int>(knots.size());
        for (int perKnot : {1, 4})
            for (bool logarithmic : {false, true}) {
                Vedur::KnotBuckets buckets;
                buckets.build(knots.data(), n, logarithmic, perKnot);
                EXPECT_EQ(buckets.empty(), n < 3);
                for (double x : points(knots))
                    ASSERT_EQ(buckets.interval(knots.data(), n, x), bisection(knots, x)) << "x=" << x << " n=" << n;
            }
    }
}

// Buckets of other knots only cost steps: the interval stays right.
TEST(KnotSearch, BucketsOfOtherKnotsStillGiveTheInterval) {
    const auto sets = knotSets();
    Vedur::KnotBuckets buckets;
    buckets.build(sets[2].data(), static_cast<int>(sets[2].size()), false);
    Vedur::KnotBuckets ratio;
    ratio.build(sets[1].data(), static_cast<int>(sets[1].size()), true);
    for (const auto& knots : sets)
        for (double x : points(knots)) {
            ASSERT_EQ(buckets.interval(knots.data(), static_cast<int>(knots.size()), x), bisection(knots, x));
            ASSERT_EQ(ratio.interval(knots.data(), static_cast<int>(knots.size()), x), bisection(knots, x));
        }
}

}  // namespace

}  // namespace test_knot_search
