// Synthetic real-time data sets in the stored layout (saturation table
// column-major, curve tables coefficient-major), sampled at their isobars
// from closed forms that the tests evaluate directly.
//
// Set "exact": every saturation column is a cubic in p (the temperatures
// linear in p, with a glide of 5 K between bubble and dew line), the arctan
// curves are straight lines in h whose coefficients are linear in p (the
// volume curves have 1/v linear in p) and the transport polynomials are
// quadratics with coefficients linear in p, so that every interpolation of
// the kernel reproduces the closed forms to rounding.
//
// Set "smooth": a pure fluid whose saturation columns obey the Clapeyron
// equation and the saturation-line identities, with arctan curves whose d and
// f are not zero and transport polynomials of full degree; its liquid side
// has no own L2 tables.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "realtime/RTRefrigerant.h"

namespace rt_test {

// A data set and the storage of its tables.
struct SyntheticSet {
    SyntheticSet() = default;
    SyntheticSet(const SyntheticSet&) = delete;
    SyntheticSet& operator=(const SyntheticSet&) = delete;
    Vedur::GeneralData general{};
    std::vector<double> pressures;
    std::vector<double> sat;
    std::vector<double> curves[6][4];
    Vedur::RTDataSet set{};

    int E() const { return general.criticalRow; }
    int np() const { return general.isobarCount; }
    double sat_at(int column, int row) const { return sat[column * (E() + 1) + row]; }
    // Records on the table's own saturation state: the closed forms hold
    // there (the sets' curves do not meet their tables; the phase boundary is
    // tested on the real sets).
    RTRefrigerant* create() const { return Vedur::bindRTRefrigerantOnItsTable(set); }
};

// ---- Closed forms of the exact set ----
namespace exact {

constexpr double p_c = 5e6;
inline double pi(double p) { return p / p_c; }

// Saturation columns as cubics in p.
double satColumn(int column, double p);
// d/dp of the saturation columns 0, 1, 6 and 7.
double satColumnSlope(int column, double p);

// Straight line in h with coefficients linear in p: y = c0(p) + a(p)(h - x0).
struct Line {
    double x0, c0, c1, a0, a1;
    double c0At(double p) const { return c0 + c1 * pi(p); }
    double aAt(double p) const { return a0 + a1 * pi(p); }
    double value(double p, double h) const { return c0At(p) + aAt(p) * (h - x0); }
};
// Volume line: v = (g0 + g1 (h - x0)) / (A + B pi).
struct VolumeLine {
    double x0, g0, g1, A, B;
    double den(double p) const { return A + B * pi(p); }
    double v(double p, double h) const { return (g0 + g1 * (h - x0)) / den(p); }
    double dvdh(double p) const { return g1 / den(p); }
    double dvdp(double p, double h) const { return -(g0 + g1 * (h - x0)) * (B / p_c) / (den(p) * den(p)); }
};
// Transport quadratic y = sum_k (c_k + d_k pi) x^k, k = 0..2.
struct Quadratic {
    double c[3], d[3];
    double value(double p, double x) const {
        double y = 0;
        for (int k = 2; k >= 0; --k) y = y * x + c[k] + d[k] * pi(p);
        return y;
    }
    double slope(double p, double x) const {
        return (c[1] + d[1] * pi(p)) + 2 * (c[2] + d[2] * pi(p)) * x;
    }
};

// Per region slot R1, R2, L1, L2.
extern const std::array<Line, 4> T, s, kappaInverse;
extern const std::array<VolumeLine, 4> v;
extern const std::array<Quadratic, 4> nuInverse, lambdaInverse;

// Split constants of the exact set.
constexpr double h_min = 5e4, h_max = 7e5, splitSlope = 0.01;
constexpr double vapourSplit = 1e5;           // mode 1
constexpr double transportVapourSplit = 0.5;  // mode 2
constexpr double liquidSplit = 0.25;          // mode 2
constexpr double transportLiquidSplit = 0.5;  // mode 2

const SyntheticSet& set();

}  // namespace exact

// ---- The smooth, thermodynamically consistent set ----
namespace smooth {

constexpr double p_c = 7e6;
const SyntheticSet& set();

}  // namespace smooth

// Owns a record for the duration of a test.
struct Record {
    RTRefrigerant* r;
    explicit Record(const SyntheticSet& s) : r(s.create()) {}
    ~Record() { destroyRTRefrigerant(r); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    operator RTRefrigerant*() const { return r; }
    RTRefrigerant* operator->() const { return r; }
};

}  // namespace rt_test
