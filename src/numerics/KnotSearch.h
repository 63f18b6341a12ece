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
#include <limits>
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

// Start intervals of a search over buckets between the first and the last
// knot: per bucket the interval of its lowest point. Buckets are of equal
// width in x, or, for positive knots spaced by ratio (logarithmic), ranges
// of equal width of the bit pattern of x (which grows with x, by about the
// same amount per octave), found by an integer subtraction and shift.
class KnotBuckets {
public:
    // perKnot buckets per knot interval (at least one bucket).
    void build(const double* knots, int n, bool logarithmic, int perKnot = 4) {
        start_.clear();
        bits_ = false;
        if (n < 3) return;
        const std::size_t wanted = static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(std::max(perKnot, 1));
        if (logarithmic && knots[0] > 0) {
            const std::uint64_t first = bitsOf(knots[0]), last = bitsOf(knots[n - 1]);
            if (!(last > first) || !(knots[n - 1] <= std::numeric_limits<double>::max())) return;
            const std::uint64_t range = last - first;
            unsigned shift = 0;
            while (shift < 63 && (range >> (shift + 1)) >= wanted) ++shift;
            first_ = first;
            shift_ = shift;
            count_ = (range >> shift) + 1;
            fill(knots, n, static_cast<std::size_t>(count_),
                 [&](double x) { return static_cast<std::size_t>((bitsOf(x) - first) >> shift); });
            bits_ = true;
            return;
        }
        if (!(knots[n - 1] > knots[0])) return;
        low_ = knots[0];
        scale_ = static_cast<double>(wanted) / (knots[n - 1] - low_);
        size_ = static_cast<double>(wanted);
        fill(knots, n, wanted, [&](double x) {
            const double b = (x - low_) * scale_;
            return b > 0 ? static_cast<std::size_t>(std::min(b, size_)) : 0;
        });
    }
    bool empty() const { return start_.empty(); }
    // The interval of x on the knots the buckets were built from: from the
    // bucket's start interval (which never lies above x's on those knots)
    // up; on other knots down as well.
    int interval(const double* knots, int n, double x) const {
        if (start_.empty()) return intervalFrom(knots, n, x, 0);
        if (n < 3 || !(x >= knots[1])) return 0;
        int i = n - 2;
        if (bits_) {
            const std::uint64_t k = (bitsOf(x) - first_) >> shift_;
            if (k < count_) i = std::min(start_[static_cast<std::size_t>(k)], n - 2);
        } else {
            const double b = (x - low_) * scale_;
            if (b < size_) i = b > 0 ? std::min(start_[static_cast<std::size_t>(b)], n - 2) : 0;
        }
        while (x < knots[i]) --i;
        while (i < n - 2 && x >= knots[i + 1]) ++i;
        return i;
    }

private:
    static std::uint64_t bitsOf(double x) {
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
    }
    // A bucket starts at the interval of the knots before it: the number of
    // inner knots in the buckets below.
    template <class Bucket>
    void fill(const double* knots, int n, std::size_t count, Bucket bucket) {
        start_.assign(count, 0);
        std::vector<int> inBucket(count + 1, 0);
        for (int i = 1; i < n - 1; ++i) ++inBucket[std::min(bucket(knots[i]), count)];
        int before = 0;
        for (std::size_t b = 0; b < count; ++b) {
            start_[b] = before;
            before += inBucket[b];
        }
    }
    bool bits_ = false;
    std::uint64_t first_ = 0, count_ = 0;
    unsigned shift_ = 0;
    double low_ = 0, scale_ = 0, size_ = 0;
    std::vector<int> start_;
};

}  // namespace Vedur
