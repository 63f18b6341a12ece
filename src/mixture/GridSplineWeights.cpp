#include "mixture/GridSplineWeights.h"

#include <algorithm>
#include <cmath>

namespace Vedur {

namespace {

// Weights smaller than this fraction of the largest one are dropped.
constexpr double kNegligibleWeight = 1e-17;

}  // namespace

void GridSplineWeights::setGrid(const double* x, int n) {
    n_ = n < 0 ? 0 : n;
    const size_t count = static_cast<size_t>(n_);
    x_.assign(x, x + count);
    h_.assign(count, 0.0);
    for (int i = 0; i + 1 < n_; ++i) h_[static_cast<size_t>(i)] = x_[static_cast<size_t>(i) + 1] - x_[static_cast<size_t>(i)];
    upper_.assign(count, 0.0);
    pivot_.assign(count, 1.0);
    // Interior rows i = 1 .. n-2: h[i-1]/6 y2[i-1] + (h[i-1]+h[i])/3 y2[i] + h[i]/6 y2[i+1].
    for (int i = 1; i + 1 < n_; ++i) {
        const size_t k = static_cast<size_t>(i);
        const double diagonal = (h_[k - 1] + h_[k]) / 3.0;
        const double lower = i > 1 ? h_[k - 1] / 6.0 : 0.0;
        pivot_[k] = diagonal - lower * upper_[k - 1];
        upper_[k] = (i + 2 < n_ ? h_[k] / 6.0 : 0.0) / pivot_[k];
    }
    for (std::vector<double>* v : {&w_, &wp_, &z_, &zp_, &r_, &rp_}) v->assign(count, 0.0);
    first_ = 0;
    last_ = -1;
}

void GridSplineWeights::solveInterior(std::vector<double>& r, std::vector<double>& z) const {
    std::fill(z.begin(), z.end(), 0.0);
    if (n_ < 3) return;
    // Forward elimination, then back substitution over the interior rows.
    for (int i = 1; i + 1 < n_; ++i) {
        const size_t k = static_cast<size_t>(i);
        const double lower = i > 1 ? h_[k - 1] / 6.0 : 0.0;
        r[k] = (r[k] - (i > 1 ? lower * r[k - 1] : 0.0)) / pivot_[k];
    }
    z[static_cast<size_t>(n_ - 2)] = r[static_cast<size_t>(n_ - 2)];
    for (int i = n_ - 3; i >= 1; --i) {
        const size_t k = static_cast<size_t>(i);
        z[k] = r[k] - upper_[k] * z[k + 1];
    }
}

void GridSplineWeights::addDifferenceTranspose(const std::vector<double>& z, std::vector<double>& w) const {
    for (int j = 0; j < n_; ++j) {
        const size_t k = static_cast<size_t>(j);
        double v = 0.0;
        if (j + 1 < n_) v += (z[k + 1] - z[k]) / h_[k];
        if (j > 0) v -= (z[k] - z[k - 1]) / h_[k - 1];
        w[k] += v;
    }
}

void GridSplineWeights::evaluateAt(double xv) {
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
    const size_t k = static_cast<size_t>(lo);
    const double h = h_[k];
    const double a = (x_[k + 1] - xv) / h;
    const double b = (xv - x_[k]) / h;
    for (std::vector<double>* v : {&w_, &wp_, &r_, &rp_}) std::fill(v->begin(), v->end(), 0.0);
    w_[k] = a;
    w_[k + 1] = b;
    wp_[k] = -1.0 / h;
    wp_[k + 1] = 1.0 / h;
    // Coefficients of the second derivatives at the two knots of the interval
    // (the end knots carry none: the spline is natural).
    const bool lowInterior = lo > 0, highInterior = lo + 1 < n_ - 1;
    if (lowInterior) {
        r_[k] = (a * a * a - a) * h * h / 6.0;
        rp_[k] = -(3.0 * a * a - 1.0) * h / 6.0;
    }
    if (highInterior) {
        r_[k + 1] = (b * b * b - b) * h * h / 6.0;
        rp_[k + 1] = (3.0 * b * b - 1.0) * h / 6.0;
    }
    solveInterior(r_, z_);
    solveInterior(rp_, zp_);
    addDifferenceTranspose(z_, w_);
    addDifferenceTranspose(zp_, wp_);

    double largest = 0.0, largestSlope = 0.0;
    for (int j = 0; j < n_; ++j) {
        largest = std::max(largest, std::fabs(w_[static_cast<size_t>(j)]));
        largestSlope = std::max(largestSlope, std::fabs(wp_[static_cast<size_t>(j)]));
    }
    const double cut = kNegligibleWeight * largest, cutSlope = kNegligibleWeight * largestSlope;
    const auto kept = [&](int j) {
        return !(std::fabs(w_[static_cast<size_t>(j)]) < cut) || !(std::fabs(wp_[static_cast<size_t>(j)]) < cutSlope);
    };
    first_ = 0;
    while (first_ < n_ - 1 && !kept(first_)) ++first_;
    last_ = n_ - 1;
    while (last_ > first_ && !kept(last_)) --last_;
}

}  // namespace Vedur
