#include "mixture/GridSplineWeights.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vedur {

namespace {

// Inside the grid, weights smaller than this fraction of the largest one are
// dropped (the weights of a natural spline fall by about 0.27 per interval,
// so on a long grid some 23 knots on either side remain; what is dropped
// changes a value by less than 1e-12 of the largest tabulated one).
constexpr double kNegligibleWeight = 1e-13;

}  // namespace

void GridSplineWeights::setGrid(const double* x, int n) {
    n_ = n < 0 ? 0 : n;
    const size_t count = static_cast<size_t>(n_);
    x_.assign(x, x + count);
    inverseH_.assign(count, 0.0);
    for (size_t k = 0; k + 1 < count; ++k) inverseH_[k] = 1.0 / (x_[k + 1] - x_[k]);
    lower_.assign(count, 0.0);
    upper_.assign(count, 0.0);
    inversePivot_.assign(count, 1.0);
    // Interior rows i = 1 .. n-2: h[i-1]/6 y2[i-1] + (h[i-1]+h[i])/3 y2[i] + h[i]/6 y2[i+1],
    // factorised by the Thomas algorithm.
    for (size_t k = 1; k + 1 < count; ++k) {
        const double below = x_[k] - x_[k - 1], above = x_[k + 1] - x_[k];
        lower_[k] = k > 1 ? below / 6.0 : 0.0;
        const double pivot = (below + above) / 3.0 - lower_[k] * upper_[k - 1];
        inversePivot_[k] = 1.0 / pivot;
        upper_[k] = (k + 2 < count ? above / 6.0 : 0.0) / pivot;
    }
    for (std::vector<double>* v : {&w_, &wp_, &z_, &zp_}) v->assign(count, 0.0);
    first_ = 0;
    last_ = -1;
    evaluatedAt_ = std::numeric_limits<double>::quiet_NaN();
    // On a grid of moderate size, the response of the weights to a unit
    // second-derivative source at each knot, once: a set of weights is then
    // a combination of two of them.
    responses_.clear();
    if (n_ >= 3 && n_ <= kMaxPrecomputedKnots) {
        responses_.assign(count * count, 0.0);
        for (size_t i = 1; i + 1 < count; ++i) {
            std::fill(z_.begin(), z_.end(), 0.0);
            z_[i] = 1;
            solveInterior(z_, i);
            differences(z_, responses_.data() + i * count);
        }
    }
}

void GridSplineWeights::solveInterior(std::vector<double>& z, size_t from) const {
    const size_t n = static_cast<size_t>(n_);
    // Forward elimination from the first non-zero row, back substitution.
    for (size_t i = std::max<size_t>(from, 1); i + 1 < n; ++i) z[i] = (z[i] - lower_[i] * z[i - 1]) * inversePivot_[i];
    for (size_t i = n - 2; i-- > 1;) z[i] -= upper_[i] * z[i + 1];
}

void GridSplineWeights::differences(const std::vector<double>& z, double* out) const {
    const size_t n = static_cast<size_t>(n_);
    for (size_t j = 0; j < n; ++j) {
        double v = 0.0;
        if (j + 1 < n) v += (z[j + 1] - z[j]) * inverseH_[j];
        if (j > 0) v -= (z[j] - z[j - 1]) * inverseH_[j - 1];
        out[j] = v;
    }
}

void GridSplineWeights::evaluateAt(double xv) {
    if (xv == evaluatedAt_ && n_ >= 2) return;
    evaluatedAt_ = xv;
    first_ = 0;
    last_ = -1;
    if (n_ < 2) return;
    int lo = 0, hi = n_ - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (xv < x_[static_cast<size_t>(mid)])
            hi = mid;
        else
            lo = mid;
    }
    const size_t k = static_cast<size_t>(lo), n = static_cast<size_t>(n_);
    const double h = x_[k + 1] - x_[k];
    const double a = (x_[k + 1] - xv) / h;
    const double b = (xv - x_[k]) / h;
    // The linear part; the second derivatives of the natural spline enter
    // through sources at the interior knots of the interval only: value
    // (ca, cb) and slope (sa, sb) at knots k and k + 1. The weights are the
    // linear ones plus D^T z, z the solution of the interior system for the
    // sources and D the difference operator of the system.
    const double ca = k > 0 ? (a * a * a - a) * h * h / 6.0 : 0.0;
    const double sa = k > 0 ? -(3.0 * a * a - 1.0) * h / 6.0 : 0.0;
    const double cb = k + 2 < n ? (b * b * b - b) * h * h / 6.0 : 0.0;
    const double sb = k + 2 < n ? (3.0 * b * b - 1.0) * h / 6.0 : 0.0;
    if (!responses_.empty()) {
        // The stored responses to unit sources at k and k + 1 (zero at the
        // end knots).
        const double* atK = responses_.data() + k * n;
        const double* atK1 = responses_.data() + (k + 1) * n;
        for (size_t j = 0; j < n; ++j) {
            w_[j] = ca * atK[j] + cb * atK1[j];
            wp_[j] = sa * atK[j] + sb * atK1[j];
        }
    } else {
        std::fill(z_.begin(), z_.end(), 0.0);
        std::fill(zp_.begin(), zp_.end(), 0.0);
        if (k > 0) {
            z_[k] = ca;
            zp_[k] = sa;
        }
        if (k + 2 < n) {
            z_[k + 1] = cb;
            zp_[k + 1] = sb;
        }
        if (n >= 3) {
            solveInterior(z_, k);
            solveInterior(zp_, k);
        }
        differences(z_, w_.data());
        differences(zp_, wp_.data());
    }
    double largest = 0.0, largestSlope = 0.0;
    w_[k] += a;
    w_[k + 1] += b;
    wp_[k] -= 1.0 / h;
    wp_[k + 1] += 1.0 / h;
    for (size_t j = 0; j < n; ++j) {
        largest = std::max(largest, std::fabs(w_[j]));
        largestSlope = std::max(largestSlope, std::fabs(wp_[j]));
    }
    // Outside the grid the end cubic's weights grow and every knot is kept.
    const bool inside = xv >= x_.front() && xv <= x_.back();
    const double negligible = inside ? kNegligibleWeight : 0.0;
    const double cut = negligible * largest, cutSlope = negligible * largestSlope;
    const auto kept = [&](int j) {
        return !(std::fabs(w_[static_cast<size_t>(j)]) < cut) || !(std::fabs(wp_[static_cast<size_t>(j)]) < cutSlope);
    };
    first_ = 0;
    while (first_ < n_ - 1 && !kept(first_)) ++first_;
    last_ = n_ - 1;
    while (last_ > first_ && !kept(last_)) --last_;
}

}  // namespace Vedur
