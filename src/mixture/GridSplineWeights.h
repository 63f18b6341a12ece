// The natural cubic spline through values y[0..n-1] over a fixed ascending
// grid x[0..n-1], written as weighted sums: f(xv) = sum w[j] y[j] and
// f'(xv) = sum wp[j] y[j]. The weights depend on xv only, so one set serves
// every quantity tabulated over the same grid. The tridiagonal system of the
// natural spline is factorised once per grid; a set of weights then costs two
// sweeps over the grid and no allocation. Outside the grid the end
// interval's cubic continues, as NR_splint does.
#pragma once

#include <cstddef>
#include <vector>

namespace Vedur {

class GridSplineWeights {
public:
    // Stores and factorises the grid (n >= 2, strictly ascending); the
    // buffers are sized here once.
    void setGrid(const double* x, int n);
    int size() const { return n_; }

    // Weights of value and first derivative at xv. Inside the grid, weights
    // below 1e-13 of the largest of their kind are dropped; first() .. last() is the index
    // range that remains. A second call at the same xv keeps the weights.
    void evaluateAt(double xv);
    int first() const { return first_; }
    int last() const { return last_; }
    double value(int j) const { return w_[static_cast<std::size_t>(j)]; }
    double slope(int j) const { return wp_[static_cast<std::size_t>(j)]; }

private:
    // Grids up to this size keep the response of the weights to each
    // knot's second derivative (n^2 values), so that a set of weights costs
    // one sweep; larger ones solve the system per set.
    static constexpr int kMaxPrecomputedKnots = 256;
    // Solves the interior system for the sources in z (zero below row
    // from), in place.
    void solveInterior(std::vector<double>& z, size_t from) const;
    // out[j] = (D^T z)[j] for every knot.
    void differences(const std::vector<double>& z, double* out) const;
    int n_ = 0;
    std::vector<double> x_, inverseH_;
    std::vector<double> lower_, upper_, inversePivot_;  // Thomas factors of the interior system
    std::vector<double> w_, wp_, z_, zp_;
    std::vector<double> responses_;  // row i: D^T of the solution for a unit source at knot i
    int first_ = 0, last_ = -1;
    double evaluatedAt_ = 0;  // xv of the current weights (NaN after setGrid)
};

}  // namespace Vedur
