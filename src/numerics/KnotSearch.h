// Interval searches on ascending knots that give the interval a bisection
// gives, without bisecting: the largest k in 0 .. n - 2 with knots[k] <= x
// (0 for x below knots[1] and for NaN, n - 2 at and beyond knots[n - 2]).
// A search starts from a guess (a closed form of the axis, or a bucket of
// KnotBuckets) and steps to that interval; on ascending knots the result
// does not depend on the guess.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Vedur {

// The interval of x on knots[0 .. n-1], stepping from guess k.
inline int intervalFrom(const double* knots, int n, double x, int k) {
    if (n < 3 || !(x >= knots[1])) return 0;
    if (x >= knots[n - 2]) return n - 2;
    // Now knots[1] <= x < knots[n - 2]: the interval lies in 1 .. n - 3.
    k = std::min(std::max(k, 1), n - 3);
    while (x < knots[k]) --k;
    while (x >= knots[k + 1]) ++k;
    return k;
}

// Start intervals of a search over buckets of equal width between the
// first and the last knot: per bucket the interval of its lowest point.
// Buckets are of equal width in x, or, for positive knots spaced by ratio
// (logarithmic), in the bit pattern of x, which grows with x and by about
// the same amount per octave.
class KnotBuckets {
public:
    // perKnot buckets per knot interval (at least one bucket).
    void build(const double* knots, int n, bool logarithmic, int perKnot = 4) {
        start_.clear();
        if (n < 3) return;
        logarithmic_ = logarithmic && knots[0] > 0;
        if (!(key(knots[n - 1]) > key(knots[0]))) return;
        const std::size_t count = static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(std::max(perKnot, 1));
        first_ = key(knots[0]);
        scale_ = static_cast<double>(count) / (key(knots[n - 1]) - first_);
        // A bucket starts at the interval of the knots before it: the number
        // of inner knots in the buckets below.
        start_.assign(count, 0);
        std::vector<int> inBucket(count + 1, 0);
        for (int i = 1; i < n - 1; ++i) ++inBucket[bucket(knots[i])];
        int before = 0;
        for (std::size_t b = 0; b < count; ++b) {
            start_[b] = before;
            before += inBucket[b];
        }
    }
    bool empty() const { return start_.empty(); }
    // The interval of x on the knots the buckets were built from.
    int interval(const double* knots, int n, double x) const {
        int guess = 0;
        if (!start_.empty()) {
            const double b = (key(x) - first_) * scale_;
            if (b > 0) guess = b < static_cast<double>(start_.size()) ? start_[static_cast<std::size_t>(b)] : n - 2;
        }
        return intervalFrom(knots, n, x, guess);
    }

private:
    double key(double x) const {
        if (!logarithmic_) return x;
        if (!(x > 0)) return 0;
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return static_cast<double>(bits);
    }
    std::size_t bucket(double x) const {
        const double b = (key(x) - first_) * scale_;
        return b > 0 ? static_cast<std::size_t>(std::min(b, static_cast<double>(start_.size()))) : 0;
    }
    bool logarithmic_ = false;
    double first_ = 0, scale_ = 0;
    std::vector<int> start_;
};

}  // namespace Vedur
