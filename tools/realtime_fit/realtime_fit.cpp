// Generator of the compiled-in real-time data sets (src/realtime/data/).
//
//   realtime_fit [--check] <source tree> [set ...]
//       fits the named sets (all six without names) from the library's own
//       Helmholtz fluids and writes one source per set into the tree's
//       src/realtime/data. Each header carries the fingerprint of the files
//       that determine the fit (Fingerprint.h), which the test
//       realtime_data_up_to_date compares. Every set is computed
//       before any file is written; a fit that fails stops the tool with a
//       message naming set, isobar, region and family, and writes nothing.
//       With --check nothing is written: the tool fails when a file in the
//       folder differs from the fresh fit. The output is deterministic.
//
// Per isobar and region the arctan curves (T, v, s, 1/kappa) are fitted by a
// search over the arctan scale f and the centre x0 with least squares for the
// other coefficients, refined towards the smallest largest deviation in units
// of the accuracy targets (the temperature curve together with its slope,
// 1/cp); the transport polynomials (1/nu, 1/lambda) likewise in the curve
// argument, including the tangent zone beyond the outer boundary. The
// liquid volume and temperature curves are then fitted again as chains
// (chainLiquidCurves): the kernel's (drho/dp)_h comes from the chords of the
// density between neighbouring isobars (its density is a cubic in p whose
// slopes at the isobars are means of the chords on either side), and in the
// liquid that change is about as small as a curve's deviation from its
// source; a set may have the liquid temperature curves of a band fitted
// together instead (fitTemperatureCurvesJointly). Then the compressibility
// curves are fitted again so that the combined function's identity on the
// set's own curves gives (drho/dp)_h (refitCompressibility), the curves
// that fold next to p_c are refitted (repairIsothermFolds), and last the
// upper vapour region's curves are raised where T would step down into it
// (meetVapourRegions).
//
// After the fit every set is bound to a record and compared with the source
// at random one-phase states and on a dense grid, first (10^5 states) to
// find the isobar intervals where the combined function's identity misses
// (there the combined function gives the density surface's (drho/dp)_h
// instead; the set carries them as one flag per interval), then with those
// intervals at 10^6 states (the largest deviations per zone and family go
// to the file header and give the bounds of the documentation and of the
// tests); (drho/dp)_h <= 0 anywhere, or (drho/dp)_h, w or that of the
// combined function beyond 5 % outside the band around p_c, fail the fit.
// The grid check also finds where the set's isotherms fold, (dv/dp)_T >= 0
// (the inverse from (d, T) may then find another state with the same v and
// T), where its isobars fold, cp <= 0 or a step of T down across the split
// line between the liquid and the vapour curves above p_c or across the
// boundary of the two vapour regions (the inverse from (p, T) may then find
// another state with the same p and T). Any of these on the grid fails
// every set (a step across the split line only beyond 0.04 K), and so does
// kappa <= 0 at any state checked; the failure names the count and a state
// of each. These signs are the set's own: they are checked wherever the set
// is one-phase, also where the source is two-phase (next to the critical
// point). The check reports where w lies beyond a factor 2 of the source's
// or at its floor.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Accuracy.h"
#include "Fingerprint.h"
#include "SourceFluid.h"
#include "realtime/CurveKernel.h"
#include "realtime/RTProperties.h"
#include "realtime/RTRefrigerant.h"
#include "zelmo/realtime.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

using Vedur::GeneralData;

namespace {

struct SetSpec {
    const char* name;    // data-set name
    const char* key;     // short name on the command line
    const char* prefix;  // table prefix
    const char* symbol;  // name of the RTDataSet object
    const char* medium;  // source medium
    int nSat, nP;
    bool ownL2;
    int nuRows;
    const char* kappaName;
    GeneralData general;
    double pLow, pHigh;
    int anchorIndex;  // isobar held at anchorPressure (-1: none)
    double anchorPressure;
    double transportTmin;  // lowest temperature of the transport fits (0: T_low)
    // The lowest isobars whose liquid range is narrower than the smallest fit
    // width take the next isobar's liquid curves (polynomials fitted over a
    // few kJ/kg extrapolate badly to the neighbouring isobar's range); their
    // volume curves come from the chain of metastable liquid states.
    bool copyNarrowLiquid;
    double crowd = 0.3;          // isobar density towards p_c (see fitSet)
    double lowestDensity = 1;  // isobar density at the lowest pressures
    // Sets with an upper liquid region L1 of their own: its volume curves
    // are chained (chainLiquidCurves) below this pressure and above p_c,
    // in between fitted per isobar.
    double upperLiquidChainBelow = 0;
    // Optionally, from this share of p_c up to p_c those volume curves are
    // chained again, upwards from the last curve with a fit of its own.
    double upperLiquidChainUpFrom = 0;
    // The upward chain runs on through the critical isobar to the isobars
    // below this share of p_c (0: it ends below p_c). CO2: fitted each on its
    // own, the density of the liquid next to h_c fell between the isobars at
    // 0.997 p_c and p_c by less than half the source's change, and the speed
    // of sound there came out up to twice the source's or at its floor.
    double upperLiquidChainTo = 0;
    // Above p_c the vapour temperature curves are held to the liquid curve
    // at the split line within this many kelvin (0: not held; see fitSet),
    // at the isobars from this share of p_c up.
    double splitTolerance = 0;
    double splitFrom = 1.1;
    // Isotherm folds of the liquid between these shares of p_c are searched
    // after the fit and the temperature curves refitted with the source's
    // change between neighbouring isobars where they fold (0: not; see
    // repairIsothermFolds). The check then fails on any fold of the grid.
    double foldRepairFrom = 0, foldRepairTo = 0;
    // The tolerance of the refit's chord rows as a share of the source
    // isotherm's slack (smaller: the neighbouring curves follow each other
    // more closely against their own source rows).
    double foldChordShare = 0.15;
    // The liquid temperature curves of the isobars between these shares of
    // p_c are chained too (chainLiquidCurves; 0: none), each following the
    // curve above it, the highest one the curve with a fit of its own above
    // the band.
    double temperatureChainFrom = 0, temperatureChainTo = 0;
    // Next to the critical point the source's dT/dh all but vanishes (cp
    // grows without bound towards h_c), and slope rows within 3 % of it
    // outweigh the values: the temperature curves of the isobars there
    // deviated from their source by up to 0.4 K (CO2's vapour) and 3 K
    // (WATER's liquid) while the source changes by hundredths to tenths of a
    // kelvin between neighbouring isobars, and the isotherms folded.
    // Between nearCriticalFrom and nearCriticalTo p_c (inside the band
    // without accuracy targets) the slopes count relative to at least
    // nearCriticalSlopeFloor times their mean, and the curve is held rising
    // (0: not; see fitTemperatureCurve; the check then fails on any fold of
    // the grid, as with the fold repair). With nearCriticalLiquid that holds
    // for the liquid and the vapour curves, and from p_c up the vapour
    // curves there are held to the liquid curve at the split line (the
    // critical isobar's liquid curve is then fitted first); without it, for
    // the vapour curves below p_c and those that repairIsothermFolds refits
    // from p_c up (its sweeps bring the liquid curves to their neighbours);
    // in a set without that repair, those from p_c up, fitted again once the
    // liquid curves are final and held to them at the split line.
    double nearCriticalFrom = 0, nearCriticalTo = 0, nearCriticalSlopeFloor = 0;
    bool nearCriticalLiquid = false;
    // Sweeps of repairIsothermFolds at most (CO2's reach no fold from the
    // third on, and each of its later sweeps takes minutes).
    int foldRounds = 24;
    // The liquid temperature curves of the isobars between these shares of
    // p_c are fitted together (0: not; see fitTemperatureCurvesJointly),
    // their differences within jointChordShare of the slack; those below
    // jointFormBelow p_c take the arctan form of the first isobar above.
    double jointTemperatureFrom = 0, jointTemperatureTo = 0, jointChordShare = 0.75, jointFormBelow = 0;
    // From this share of p_c up to p_c each isobar's vapour temperature
    // curve takes its dew temperature at the dew line (within
    // kSaturationHold, kSaturationMargin above it; 0: not held). Fitted
    // freely, R1234YF's lay up to 0.12 K below it at 0.99 p_c, so that a
    // vapour state a little above in pressure shared d and T with a
    // two-phase state next to the dew line.
    double dewHoldFrom = 0;
    // Likewise, from this share of p_c up to p_c, each isobar's liquid
    // temperature curve at the bubble line, in the first fit, the chain and
    // the fold repair (not in the joint fit: R1234YF's curves there then
    // fold the isotherms where the band meets the chain; 0: not held). Fitted
    // freely, R134A's lay up to 0.3 K below it at 0.97 p_c, so that a liquid
    // state a little above in pressure shared d and T with a two-phase state
    // next to the bubble line.
    double bubbleHoldFrom = 0;
    // Between these shares of p_c the vapour temperature curves are fitted
    // again so that the kernel's interpolation between two isobars meets
    // the dew temperature at the dew line (meetDewLineBetweenIsobars; 0:
    // not).
    double dewBetweenFrom = 0, dewBetweenTo = 0;
    // The supercritical isobars below the highest (n of them) lie at p_c +
    // (p_top - p_c) t^1.5 with t evenly spaced from (1 + s) / (n + s) to 1,
    // s this value. CO2 (s = 1): with s = 0 its first supercritical isobar
    // lay at 1.0034 p_c, where the source's liquid-like density next to h_c
    // differs from the critical isobar's by 0.74 kg/m3 (300 kJ/kg), while
    // the fits of the isobars just above p_c lie 0.46 kg/m3 below their
    // source there and the critical isobar's (chained from below) 0.08
    // above: the density surface kept a quarter of the source's (drho/dp)_h
    // between the two, and the speed of sound came out up to 19 times the
    // source's or at its floor (1-1.0035 p_c, 292-305 kJ/kg). At 1.0094 p_c
    // the source's change outweighs the deviations.
    double supercriticalShift = 0;
};

const SetSpec sets[] = {
    {"RARAZIRIR_R407C", "R407C", "R407C", "rtDataSetR407C", "VEDUR.R407CPPF", 98, 136, false, 6, "Kappa",
     {97, 136, 0.0862036, 0.006535947712418301, 500000, 0, 700000, 0, 700000, 0, 2, 0.5, 2, 105000},
     103664.496764116, 8914402.1181847, -1, 0, 0, false, 0.3, 1, 0, 0, 0, 0.003, 1.1, 0.93, 1.1},
    {"RARAZIRIR_CO2", "CO2", "R744", "rtDataSetR744", "VEDUR.CO2", 96, 160, true, 6, "Kappa",
     {95, 160, 0.0440098, 0, 100000, 1, 700000, 0, 700000, 0.25, 2, 0.4166666666666667, 2, 80000},
     518031.917298395, 20000000, 40, 4918229.27866546, 0, false, 0.1, 0, 7e6, 1, 1.001, 0.003, 1.1, 0.99, 1.01, 0.05,
     0, 0, 0.995, 1.005, 0.3, false, 9, 0, 0, 0.75, 0, 0, 0, 0, 0.95, 1},
    {"RARAZIRIR_R134A", "R134A", "R134a", "rtDataSetR134a", "VEDUR.R134A", 50, 70, false, 10, "kappa",
     {49, 70, 0.102032, 0.006535947712418301, 500000, 0, 850000, 0, 850000, 0, 2, 0.5, 2, 50000},
     389.607494987506, 9859280, -1, 0, 0, false, 2, 1, 0, 0, 0, 0.003, 1.3, 0.945, 1.1, 0.05, 0, 0, 0, 0, 0, false,
     24, 0, 0, 0.75, 0, 0, 0.9},
    {"RARAZIRIR_R1234YF", "R1234YF", "R1234yf", "rtDataSetR1234yf", "VEDUR.R1234YF", 50, 70, false, 10, "kappa",
     {49, 70, 0.1140415928, 0.006535947712418301, 350000, 0, 585000, 0, 585000, 0, 2, 0.5, 2, -27000},
     31507.5588478004, 9182200, -1, 0, 170, false, 2, 1, 0, 0, 0, 0.03, 1.1, 0, 0, 0.15, 0.975, 1.1, 0.999, 1, 0.3,
     false, 24, 0.5, 0.975, 0.75, 0.87, 0.5, 0.975},
    {"RARAZIRIR_R410A", "R410A", "R410A", "rtDataSetR410A", "VEDUR.R410APPF", 53, 73, false, 10, "kappa",
     {52, 73, 0.0725854, 0.006535947712418301, 440000, 0, 650000, 0, 650000, 0, 2, 0.5, 2, 100000},
     29160.3353747603, 7869425.66072085, -1, 0, 0, true, 1.0, 1, 0, 0, 0, 0.003, 1.1, 0.95, 1.1, 0.15, 0, 0, 0, 0, 0,
     false, 24, 0, 0, 0.75, 0, 0, 0.9, 0, 0.95},
    {"RARAZIRIR_WATER", "WATER", "R718", "rtDataSetR718", "VEDUR.WATER", 96, 160, true, 6, "kappa",
     {95, 160, 0.018015268, 0, 500000, 1, 4000000, 0, 4000000, 0.3333333333333333, 2, 0.3333333333333333, 2, 0},
     611.654771006898, 34649000, -1, 0, 0, false, 0.2, 1, 1e6, 0.86, 0, 0.003, 1.1, 0, 0, 0.15, 0.97, 0.98, 0.98,
     1.03, 0.3, true, 24, 0, 0, 0.75, 0, 0, 0, 0, 0.95},
};

using realtime_fit::Failure;
using realtime_fit::Source;

// ---- Least squares (Householder QR in long double on scaled columns) ----
// Minimises sum (w_i (A x - y)_i)^2; columns whose pivot vanishes are dropped.
std::vector<double> leastSquares(const std::vector<std::vector<long double>>& columns, const std::vector<double>& y,
                                 const std::vector<double>& weight) {
    const size_t m = y.size(), n = columns.size();
    std::vector<std::vector<long double>> a(n, std::vector<long double>(m));
    std::vector<long double> scale(n, 1), b(m);
    for (size_t i = 0; i < m; ++i) b[i] = y[i] * weight[i];
    for (size_t k = 0; k < n; ++k) {
        long double norm = 0;
        for (size_t i = 0; i < m; ++i) {
            a[k][i] = columns[k][i] * weight[i];
            norm += a[k][i] * a[k][i];
        }
        scale[k] = norm > 0 ? 1 / std::sqrt(norm) : 1;
        for (size_t i = 0; i < m; ++i) a[k][i] *= scale[k];
    }
    std::vector<long double> diag(n);
    for (size_t k = 0; k < n; ++k) {
        long double norm = 0;
        for (size_t i = k; i < m; ++i) norm += a[k][i] * a[k][i];
        norm = std::sqrt(norm);
        long double alpha = a[k][k] > 0 ? -norm : norm;
        diag[k] = alpha;
        if (norm == 0) continue;
        a[k][k] -= alpha;
        long double vnorm = 0;
        for (size_t i = k; i < m; ++i) vnorm += a[k][i] * a[k][i];
        if (vnorm == 0) continue;
        for (size_t j = k + 1; j < n; ++j) {
            long double dot = 0;
            for (size_t i = k; i < m; ++i) dot += a[k][i] * a[j][i];
            for (size_t i = k; i < m; ++i) a[j][i] -= 2 * dot / vnorm * a[k][i];
        }
        long double dot = 0;
        for (size_t i = k; i < m; ++i) dot += a[k][i] * b[i];
        for (size_t i = k; i < m; ++i) b[i] -= 2 * dot / vnorm * a[k][i];
    }
    std::vector<double> x(n, 0);
    std::vector<long double> xl(n, 0);
    for (size_t k = n; k-- > 0;) {
        if (std::fabs(diag[k]) < 1e-14L) continue;
        long double sum = b[k];
        for (size_t j = k + 1; j < n; ++j) sum -= a[j][k] * xl[j];
        xl[k] = sum / diag[k];
    }
    for (size_t k = 0; k < n; ++k) x[k] = static_cast<double>(xl[k] * scale[k]);
    return x;
}

// Least squares, then up to steps reweightings towards the smallest largest
// weighted deviation (Lawson). The coefficients with the smallest largest
// deviation go to *best (left as they are where no solution has a finite
// one); returns that deviation.
double minimaxLeastSquares(const std::vector<std::vector<long double>>& columns, const std::vector<double>& y,
                           const std::vector<double>& weight, int steps, std::vector<double>* best) {
    const size_t m = y.size(), n = columns.size();
    std::vector<double> extra(m, 1.0), w(m), residual(m);
    double bestWorst = INFINITY;
    for (int step = 0; step <= steps; ++step) {
        for (size_t i = 0; i < m; ++i) w[i] = weight[i] * std::sqrt(extra[i]);
        const std::vector<double> c = leastSquares(columns, y, w);
        double worst = 0, sum = 0;
        for (size_t i = 0; i < m; ++i) {
            double v = 0;
            for (size_t k = 0; k < n; ++k) v += c[k] * static_cast<double>(columns[k][i]);
            residual[i] = std::fabs(v - y[i]) * weight[i];
            worst = std::max(worst, residual[i]);
            sum += extra[i] * residual[i];
        }
        if (worst < bestWorst) bestWorst = worst, *best = c;
        if (!(sum > 0)) break;
        for (size_t i = 0; i < m; ++i) extra[i] = std::max(extra[i] * residual[i] / sum * m, 1e-12);
    }
    return bestWorst;
}

// Samples of one region: enthalpies and source values.
struct Samples {
    std::vector<double> h;
    std::vector<Source::State> state;
};

Samples sample(const Source& src, double p, double lo, double hi, int n) {
    Samples s;
    const double nudge = 1e-7 * (hi - lo);
    for (int i = 0; i < n; ++i) {
        double t = 0.5 - 0.5 * std::cos(M_PI * i / (n - 1));
        double h = lo + nudge + t * (hi - lo - 2 * nudge);
        s.h.push_back(h);
        s.state.push_back(src.at(p, h));
    }
    return s;
}

// Arctan curve y = c0 + a x + b x^2 + c x^3 + d atan(f x), x = h - x0.
struct ArctanFit {
    double coefficient[7];
    double maxError;  // absolute (relative where weighted)
    double score;     // largest deviation in units of the tolerances
};

// One condition of an arctan fit: the curve (or, with slope set, its
// derivative dy/dh) at h should be target, within 1/weight.
struct ArctanRow {
    double h, target, weight;
    bool slope;
};

double arctanValue(const double* c, double h) {
    const double x = h - c[0];
    return c[1] + x * (c[2] + x * (c[3] + x * c[4])) + c[5] * std::atan(c[6] * x);
}

double arctanSlope(const double* c, double h) {
    const double x = h - c[0], fx = c[6] * x;
    return c[2] + x * (2 * c[3] + 3 * c[4] * x) + c[5] * c[6] / (1 + fx * fx);
}

// A table of one family and region holds coefficient k of isobar j at
// k * np + j.
using Curve = std::array<double, 7>;

Curve isobarCurve(const std::vector<double>& table, int np, int j) {
    Curve c;
    for (int k = 0; k < 7; ++k) c[k] = table[k * np + j];
    return c;
}

void storeCurve(std::vector<double>& table, int np, int j, const double* c) {
    for (int k = 0; k < 7; ++k) table[k * np + j] = c[k];
}

bool finiteCurve(const double* c) {
    for (int k = 0; k < 7; ++k)
        if (!std::isfinite(c[k])) return false;
    return true;
}

// Fits the curve to the rows with x0 given: the scale f is searched (or,
// with fixedF, taken as given), the other coefficients come from weighted
// least squares, refined towards the smallest largest weighted deviation.
ArctanFit fitArctanRows(const std::vector<ArctanRow>& rows, double x0, double width, const double* fixedF = nullptr) {
    const size_t m = rows.size();
    std::vector<double> u(m), weight(m), target(m);
    for (size_t i = 0; i < m; ++i) {
        u[i] = (rows[i].h - x0) / width;
        weight[i] = rows[i].weight;
        target[i] = rows[i].slope ? rows[i].target * width : rows[i].target;
        if (rows[i].slope) weight[i] /= width;
    }
    // Least squares at scale g; with lawson > 0, that many reweighting steps
    // towards the smallest largest deviation (the best coefficients kept).
    auto solve = [&](double g, std::vector<double>* coef, int lawson = 0) {
        std::vector<std::vector<long double>> cols(5, std::vector<long double>(m));
        for (size_t i = 0; i < m; ++i) {
            const double x = u[i];
            if (rows[i].slope) {
                cols[0][i] = 0;
                cols[1][i] = 1;
                cols[2][i] = 2 * x;
                cols[3][i] = 3 * x * x;
                cols[4][i] = g / (1 + g * g * x * x);
            } else {
                cols[0][i] = 1;
                cols[1][i] = x;
                cols[2][i] = x * x;
                cols[3][i] = x * x * x;
                cols[4][i] = std::atan(g * x);
            }
        }
        return minimaxLeastSquares(cols, target, weight, lawson, coef);
    };
    std::vector<double> coef;
    double g;
    if (fixedF) {
        g = *fixedF * width;
    } else {
        // Scan of the scale, then golden section in log g around the best.
        double bestG = 1, bestErr = INFINITY;
        const int n = 64;
        const double gLo = std::log(0.05), gHi = std::log(5000.0);
        for (int k = 0; k < n; ++k) {
            double gk = std::exp(gLo + (gHi - gLo) * k / (n - 1));
            double e = solve(gk, &coef);
            if (e < bestErr) bestErr = e, bestG = gk;
        }
        double step = (gHi - gLo) / (n - 1);
        double a = std::log(bestG) - step, b = std::log(bestG) + step;
        const double r = 0.6180339887498949;
        double c = b - r * (b - a), d = a + r * (b - a);
        double fc = solve(std::exp(c), &coef), fd = solve(std::exp(d), &coef);
        for (int it = 0; it < 40; ++it) {
            if (fc < fd) {
                b = d, d = c, fd = fc;
                c = b - r * (b - a);
                fc = solve(std::exp(c), &coef);
            } else {
                a = c, c = d, fc = fd;
                d = a + r * (b - a);
                fd = solve(std::exp(d), &coef);
            }
        }
        g = fc < fd ? std::exp(c) : std::exp(d);
        if (std::min(fc, fd) > bestErr) g = bestG;
    }
    ArctanFit fit;
    fit.score = solve(g, &coef, 40);
    fit.coefficient[0] = x0;
    fit.coefficient[1] = coef[0];
    fit.coefficient[2] = coef[1] / width;
    fit.coefficient[3] = coef[2] / (width * width);
    fit.coefficient[4] = coef[3] / (width * width * width);
    fit.coefficient[5] = coef[4];
    fit.coefficient[6] = fixedF ? *fixedF : g / width;
    // Largest weighted deviation of the values alone.
    fit.maxError = 0;
    for (size_t i = 0; i < m; ++i)
        if (!rows[i].slope)
            fit.maxError = std::max(fit.maxError, std::fabs(arctanValue(fit.coefficient, rows[i].h) - rows[i].target) *
                                                      rows[i].weight);
    return fit;
}

// Refines the centre x0 and the scale f of a fit by a simplex search (in x0
// and ln f) started at the given ones; the other coefficients as in
// fitArctanRows. A steep part that moves between neighbouring isobars is a
// shift of the centre, which the curve forms with a fixed centre do not hold.
ArctanFit refineArctanRows(const std::vector<ArctanRow>& rows, double x0, double f, double width) {
    // The scale stays where the search of fitArctanRows looks (f width in
    // [0.05, 5000]): a flatter arctan is nearly the linear term, and the
    // two cancel in the evaluation.
    const double lnLow = std::log(0.05 / width), lnHigh = std::log(5000 / width);
    auto clampScale = [&](double z) { return std::min(std::max(z, lnLow), lnHigh); };
    auto score = [&](const double* z) {
        const double fz = std::exp(clampScale(z[1]));
        return fitArctanRows(rows, x0 + z[0] * width, width, &fz).score;
    };
    double simplex[3][2] = {{0, std::log(f)}, {0.02, std::log(f)}, {0, std::log(f) + 0.1}};
    double value[3];
    for (int k = 0; k < 3; ++k) value[k] = score(simplex[k]);
    for (int iteration = 0; iteration < 120; ++iteration) {
        int order[3] = {0, 1, 2};
        std::sort(order, order + 3, [&](int a, int b) { return value[a] < value[b]; });
        const int best = order[0], mid = order[1], worst = order[2];
        double centre[2], trial[2], trial2[2];
        for (int d = 0; d < 2; ++d) centre[d] = 0.5 * (simplex[best][d] + simplex[mid][d]);
        for (int d = 0; d < 2; ++d) trial[d] = centre[d] + (centre[d] - simplex[worst][d]);
        const double fr = score(trial);
        if (fr < value[best]) {
            for (int d = 0; d < 2; ++d) trial2[d] = centre[d] + 2 * (centre[d] - simplex[worst][d]);
            const double fe = score(trial2);
            if (fe < fr) std::copy(trial2, trial2 + 2, simplex[worst]), value[worst] = fe;
            else std::copy(trial, trial + 2, simplex[worst]), value[worst] = fr;
        } else if (fr < value[mid]) {
            std::copy(trial, trial + 2, simplex[worst]), value[worst] = fr;
        } else {
            for (int d = 0; d < 2; ++d) trial2[d] = centre[d] + 0.5 * (simplex[worst][d] - centre[d]);
            const double fc = score(trial2);
            if (fc < value[worst]) {
                std::copy(trial2, trial2 + 2, simplex[worst]), value[worst] = fc;
            } else {
                for (int k : {mid, worst}) {
                    for (int d = 0; d < 2; ++d) simplex[k][d] = 0.5 * (simplex[k][d] + simplex[best][d]);
                    value[k] = score(simplex[k]);
                }
            }
        }
        const double spread = std::max(std::fabs(simplex[0][0] - simplex[1][0]) + std::fabs(simplex[0][0] - simplex[2][0]),
                                       std::fabs(simplex[0][1] - simplex[1][1]) + std::fabs(simplex[0][1] - simplex[2][1]));
        if (spread < 1e-7) break;
    }
    const int best = static_cast<int>(std::min_element(value, value + 3) - value);
    const double fBest = std::exp(clampScale(simplex[best][1]));
    return fitArctanRows(rows, x0 + simplex[best][0] * width, width, &fBest);
}

// Fits the curve to the states (h, y) with x0 given. Deviations count in
// units of tolerance (relative ones where relative is set). With slopes
// (dy/dh of the states), the slope of the curve enters too, relative, in
// units of slopeTolerance: the temperature curve thus also keeps
// cp = 1/(dT/dh). maxError is the largest deviation of the values in the
// caller's units.
ArctanFit fitArctan(const std::vector<double>& h, const std::vector<double>& y, bool relative, double x0,
                    double width, double tolerance = 1, const std::vector<double>* slopes = nullptr,
                    double slopeTolerance = 1, const std::vector<ArctanRow>* extra = nullptr) {
    std::vector<ArctanRow> rows;
    if (extra) rows = *extra;
    for (size_t i = 0; i < h.size(); ++i) rows.push_back({h[i], y[i], (relative ? 1 / std::fabs(y[i]) : 1) / tolerance, false});
    if (slopes)
        for (size_t i = 0; i < h.size(); ++i)
            rows.push_back({h[i], (*slopes)[i], 1 / (slopeTolerance * std::fabs((*slopes)[i])), true});
    ArctanFit fit = fitArctanRows(rows, x0, width);
    fit.maxError *= tolerance;
    if (extra) {
        // The deviation at the states alone.
        fit.maxError = 0;
        for (size_t i = 0; i < h.size(); ++i)
            fit.maxError = std::max(fit.maxError, std::fabs(arctanValue(fit.coefficient, h[i]) - y[i]) /
                                                      (relative ? std::fabs(y[i]) : 1));
    }
    return fit;
}

// The best of the fits fitAt(x0) with the arctan centre x0 at these shares
// of the range [lo, lo + width] (the first of equal scores); its score is
// infinite where none gives a score.
template <class FitAt>
ArctanFit bestOverCentres(double lo, double width, const FitAt& fitAt) {
    ArctanFit fit{};
    fit.score = INFINITY;
    for (double at : {0.0, 1.0, -0.1, 1.1, -0.3, 1.3, 0.25, 0.5, 0.75}) {
        const ArctanFit trial = fitAt(lo + at * width);
        if (trial.score < fit.score) fit = trial;
    }
    return fit;
}

// Polynomial y = sum c_k x^k, x = h - origin, for the reciprocal y of a
// transport property. Beyond the edge he (below it when below is set, above
// it otherwise) the property is the tangent of 1/y at he, as the kernel
// evaluates it; those states enter through Gauss-Newton steps. Relative
// least squares in the property.
std::vector<double> fitPolynomial(const std::vector<double>& h, const std::vector<double>& y, double origin,
                                  double width, int count, double he, bool below, double* maxError,
                                  double beyondScale = 5, int lawson = 12) {
    const size_t m = h.size();
    std::vector<double> u(m), weight(m);
    std::vector<bool> outside(m);
    const double ue = (he - origin) / width;
    std::vector<std::vector<long double>> cols(count, std::vector<long double>(m));
    bool anyOutside = false;
    for (size_t i = 0; i < m; ++i) {
        u[i] = (h[i] - origin) / width;
        weight[i] = 1 / std::fabs(y[i]);
        outside[i] = std::isfinite(he) && (below ? h[i] <= he : h[i] >= he);
        anyOutside = anyOutside || outside[i];
    }
    auto value = [&](const std::vector<double>& c, double x, double* slope) {
        double v = 0, d = 0;
        for (int k = count; k-- > 0;) {
            d = d * x + v;
            v = v * x + c[k];
        }
        *slope = d;
        return v;
    };
    // Start: the polynomial through every state.
    std::vector<double> inWeight(weight);
    for (size_t i = 0; i < m; ++i) {
        long double power = 1;
        for (int k = 0; k < count; ++k, power *= u[i]) cols[k][i] = power;
    }
    std::vector<double> c = leastSquares(cols, y, inWeight);
    // Residual of state i relative to the property 1/y_i.
    auto residual = [&](const std::vector<double>& coef, size_t i) {
        double slope;
        if (!outside[i]) return value(coef, u[i], &slope) / y[i] - 1;
        double y0 = value(coef, ue, &slope);
        double property = 1 / y0 - (u[i] - ue) * slope / (y0 * y0);
        return property * y[i] - 1;
    };
    // Gauss-Newton steps on the weighted residuals (the tangent zone counts
    // 1/beyondScale as much), then reweighting towards the smallest largest
    // weighted deviation; the best coefficients are kept.
    std::vector<double> zoneWeight(m, 1.0), extra(m, 1.0);
    for (size_t i = 0; i < m; ++i)
        if (outside[i]) zoneWeight[i] = 1 / beyondScale;
    auto gaussNewton = [&](std::vector<double>& coef) {
        std::vector<double> r(m), w(m);
        for (size_t i = 0; i < m; ++i) w[i] = zoneWeight[i] * std::sqrt(extra[i]);
        auto cost = [&](const std::vector<double>& trial) {
            double sum = 0;
            for (size_t i = 0; i < m; ++i) {
                const double e = residual(trial, i) * w[i];
                sum += e * e;
            }
            return sum;
        };
        for (int iteration = 0; iteration < 30; ++iteration) {
            for (size_t i = 0; i < m; ++i) r[i] = -residual(coef, i);
            for (int k = 0; k < count; ++k) {
                std::vector<double> shifted(coef);
                double step = 1e-7 * std::max(std::fabs(coef[k]), 1e-3 * std::fabs(coef[0]));
                shifted[k] += step;
                for (size_t i = 0; i < m; ++i) cols[k][i] = (residual(shifted, i) + r[i]) / step;
            }
            std::vector<double> delta = leastSquares(cols, r, w);
            const double before = cost(coef);
            bool improved = false;
            for (double scale = 1; scale > 1e-3 && !improved; scale *= 0.5) {
                std::vector<double> next(coef);
                for (int k = 0; k < count; ++k) next[k] += scale * delta[k];
                if (cost(next) < before) coef = next, improved = true;
            }
            if (!improved) break;
        }
    };
    std::vector<double> best = c;
    double bestWorst = INFINITY;
    for (int round = 0; round < (anyOutside ? 12 : 1) + lawson; ++round) {
        if (anyOutside || round > 0) gaussNewton(c);
        double worst = 0, sum = 0;
        std::vector<double> e(m);
        for (size_t i = 0; i < m; ++i) {
            e[i] = std::fabs(residual(c, i)) * zoneWeight[i];
            worst = std::max(worst, e[i]);
            sum += extra[i] * e[i];
        }
        if (worst < bestWorst) bestWorst = worst, best = c;
        if (!(sum > 0)) break;
        for (size_t i = 0; i < m; ++i) extra[i] = std::max(extra[i] * e[i] / sum * m, 1e-12);
    }
    c = best;
    *maxError = 0;
    for (size_t i = 0; i < m; ++i) *maxError = std::max(*maxError, std::fabs(residual(c, i)));
    for (int k = 0; k < count; ++k) c[k] /= std::pow(width, k);
    return c;
}

bool allFinite(const Samples& s) {
    for (const Source::State& x : s.state)
        for (double v : {x.T, x.v, x.s, x.inverseKappa, x.inverseNu, x.inverseLambda})
            if (!std::isfinite(v) || (v <= 0 && &v != &x.s)) return false;
    return true;
}

const char* regionName[4] = {"R1", "R2", "L1", "L2"};
const char* familyName[6] = {"T", "v", "s", "Nu", "Kappa", "Lambda"};

struct FittedSet {
    const SetSpec* spec;
    std::vector<double> pressures, sat;
    std::vector<double> curves[6][4];
    double worst[6][4] = {};  // largest fit deviation per family and region
    double T_low = 0;
    std::string notes;  // curves taken over from a neighbouring isobar
    // Per isobar interval: 1 where the combined function gives the density
    // surface's (drho/dp)_h, and the largest miss of the identity that chose
    // it (chooseSurfaceIntervals).
    std::vector<unsigned char> surfaceDrhodp;
    std::vector<double> identityMiss;
    // The states of each liquid temperature fit of its own, per slot and
    // isobar, for the refit of repairIsothermFolds.
    struct TemperatureStates {
        std::vector<double> h, y, slopes;
        std::vector<ArctanRow> pins;
        double lo = 0, width = 0;
        bool have = false;
    };
    std::vector<TemperatureStates> temperatureStates[4];
};

// Fit range of one isobar and region: [lo, hi], the origin of the transport
// argument, and where the tangent zone of the transport curves starts.
struct FitRange {
    double lo, hi, origin;
    double edge = NAN;   // start of the tangent zone of the transport curves
    bool below = false;  // the zone lies below the edge
};

void chainLiquidCurves(FittedSet& out, const Source& src, const std::vector<FitRange>& ranges, int r, int family);
void refitCompressibility(FittedSet& out, const Source& src, int j, int r, const FitRange& range);
void repairIsothermFolds(FittedSet& out, const Source& src);
void meetUpperLiquid(FittedSet& out);
void fitTemperatureCurvesJointly(FittedSet& out, const Source& src, const std::vector<FitRange>& ranges, int r);
void meetVapourRegions(FittedSet& out);
Source::Liquid liquidAt(const FittedSet& f, const Source& src, int j, double h);
void holdLiquidTemperatureBeyondBubble(FittedSet& out, const Source& src, const std::vector<FitRange>& ranges,
                                       bool metastable);
// The sets whose liquid temperature curves are held rising beyond the
// bubble line (holdLiquidTemperatureBeyondBubble), and whether to the
// source's metastable liquid. The others have no fold
// there; held too, R134A's and R410A's curves next to p_c gave their fold
// repair 3,240 and 4,414 fold states to start from, and after 8 and 2 of
// its sweeps 2,079 and 3,873 remained. CO2's, held to its metastable
// liquid, left its vapour isotherms folded at 459 grid states at 0.997-1
// p_c, 310-314 K; held to the slope alone, none.
struct LiquidTemperatureHold {
    const char* key;
    bool metastable;
};
const LiquidTemperatureHold liquidTemperatureHeldBeyondBubble[] = {{"CO2", false}, {"R1234YF", true}, {"WATER", true}};
void holdVapourCurvesAtSplit(FittedSet& out, const Source& src, const std::vector<int>& isobars);
std::vector<ArctanRow> splitPins(const FittedSet& out, int i, int r, double tolerance, int above);
realtime_fit::SetUnderTest underTest(const FittedSet& f);

// States per isobar at which the vapour temperature curves are held to the
// liquid curve at the supercritical split line.
constexpr int kSplitPins = 9;
// The largest step of T down across the split line that a set whose folds
// are repaired may keep.
constexpr double kSplitStepLimit = 0.04;
// Tolerance of the vapour temperature curves held to a refitted liquid
// curve at the split line (holdVapourCurvesAtSplit), K.
constexpr double kVapourHold = 0.003;
// Tolerance of the temperature curves held at the dew line
// (SetSpec::dewHoldFrom) or at the bubble line (SetSpec::bubbleHoldFrom),
// and the margin above the saturation temperature that they take there, K.
// The chained liquid curves (chainLiquidCurves) follow the chords to their
// neighbours within a few 1e-4 K, so that their hold is tighter.
constexpr double kSaturationHold = 0.002, kChainedBubbleHold = 2e-5, kSaturationMargin = 0.0005;
// Rounds of meetDewLineBetweenIsobars at most.
constexpr int kDewBetweenRounds = 6;

// Whether the isobar at p lies where the set's near-critical temperature
// fits apply (see SetSpec::nearCriticalFrom).
bool nearCritical(const SetSpec& spec, double p, double p_c) {
    return spec.nearCriticalSlopeFloor > 0 && p >= spec.nearCriticalFrom * p_c && p <= spec.nearCriticalTo * p_c;
}

// The table slot of the set whose curves the kernel takes just beyond the
// saturation line at p (liquid: below h_l, vapour: above h_v).
int slotNextToLine(const SetSpec& spec, double p_c, double h_c, double h_l, double h_v, double p, bool liquid) {
    const double next = Vedur::beyondSaturationLine(liquid ? h_l : h_v, liquid);
    const int slot = Vedur::regionSlot(Vedur::selectRegion(spec.general, p_c, h_c, h_l, h_v, p, next, false).code);
    return spec.ownL2 ? slot : std::min(slot, 2);
}

// Appends to rows the pin that holds the temperature curve of isobar j in
// slot r at its saturation line (liquid: the bubble line from
// SetSpec::bubbleHoldFrom p_c up, vapour: the dew line from
// SetSpec::dewHoldFrom p_c up) within tolerance K, where the kernel takes
// that slot next to the line.
void saturationPin(const FittedSet& out, int j, int r, double tolerance, std::vector<ArctanRow>* rows) {
    const SetSpec& spec = *out.spec;
    const bool liquid = r >= 2;
    const int E = spec.nSat - 1;
    const double p = out.pressures[j], p_c = out.pressures[E], h_c = out.sat[E];
    const double from = liquid ? spec.bubbleHoldFrom : spec.dewHoldFrom;
    if (!(from > 0) || j >= E || p < from * p_c) return;
    const double h_l = out.sat[j], h_v = out.sat[spec.nSat + j];
    if (slotNextToLine(spec, p_c, h_c, h_l, h_v, p, liquid) != r) return;
    const int column = liquid ? Vedur::RT_SAT_T_L : Vedur::RT_SAT_T_V;
    rows->push_back({liquid ? h_l : h_v, out.sat[column * spec.nSat + j] + kSaturationMargin, 1 / tolerance, false});
}

// The temperature curve of an isobar at p in slot r: its states (h, y)
// within 0.1 K, their slopes (1/cp) within 3 %, and the rows in pins.
// Where the set's near-critical fit applies (for the vapour slots without
// nearCriticalLiquid: below p_c, or as refitted by repairIsothermFolds),
// the slopes count relative to at least nearCriticalSlopeFloor times their
// mean, and where the curve then falls (cp <= 0) or all but over its range,
// slope rows to the larger of the source's slope and a twentieth of the
// mean hold it up and it is fitted again (at most 16 times).
ArctanFit fitTemperatureCurve(const SetSpec& spec, const Source& src, double p, double p_c, int r,
                              const std::vector<double>& h, const std::vector<double>& y,
                              const std::vector<double>& slopes, const std::vector<ArctanRow>& pins, double lo,
                              double width, bool refit = false) {
    const bool floored = nearCritical(spec, p, p_c) && (spec.nearCriticalLiquid || (r < 2 && (p < p_c || refit)));
    std::vector<ArctanRow> rows = pins;
    double meanSlope = 0;
    if (floored) {
        for (double v : slopes) meanSlope += std::fabs(v) / slopes.size();
        for (size_t i = 0; i < h.size(); ++i)
            rows.push_back({h[i], slopes[i], 1 / (0.03 * std::max(std::fabs(slopes[i]), spec.nearCriticalSlopeFloor * meanSlope)),
                            true});
    }
    ArctanFit fit{};
    for (int attempt = 0; attempt < 16; ++attempt) {
        fit = bestOverCentres(lo, width, [&](double x0) {
            return fitArctan(h, y, false, x0, width, 0.1, floored ? nullptr : &slopes, 0.03,
                             rows.empty() ? nullptr : &rows);
        });
        if (!floored || !finiteCurve(fit.coefficient)) break;
        const double minSlope = 0.05 * meanSlope;
        int added = 0;
        for (int k = 0; k <= 4000; ++k) {
            const double at = lo + width * (-0.05 + 1.1 * k / 4000);
            if (arctanSlope(fit.coefficient, at) > 0.5 * minSlope) continue;
            const double cp = src.at(p, at).cp;
            const double target = std::isfinite(cp) && cp > 0 ? std::max(1 / cp, minSlope) : minSlope;
            rows.push_back({at, target, 1 / (0.1 * target), true});
            ++added;
        }
        if (!added) break;
    }
    return fit;
}

// Between two isobars the kernel interpolates the temperature linearly in p
// at fixed h, while next to the dew line the temperature at fixed h is
// concave in p (as the dew temperature is): with each curve following its
// source, the vapour between two isobars came out up to 0.09 K colder than
// its source, at the dew line too (WATER at 0.57 p_c), so that a vapour
// state a little above in pressure shared d and T with a two-phase state
// next to the dew line. Where both isobars of an interval lie between
// dewBetweenFrom and dewBetweenTo p_c, the vapour temperature curves of its
// isobars are fitted again to their states raised by what the interpolation
// lacks at the same enthalpy inside the interval (at seven pressures; the
// larger lack of the two intervals of an isobar), and held at the dew line
// to the dew temperature plus that raise and kSaturationMargin; then, while
// the interpolation still lacks at the dew line inside an interval, the
// isobars of the interval are raised by that lack (at most
// kDewBetweenRounds times). The error of T next to the dew line thus lies
// at the isobars instead of between them, with the same size.
void meetDewLineBetweenIsobars(FittedSet& out, const Source& src) {
    const SetSpec& spec = *out.spec;
    if (!(spec.dewBetweenTo > 0)) return;
    const int np = spec.nP, E = spec.nSat - 1, inside = 8;
    const std::vector<double>& P = out.pressures;
    const double p_c = P[E], h_c = out.sat[E];
    std::vector<double>& T1 = out.curves[Vedur::RT_FAMILY_T][Vedur::RT_SLOT_R1];
    // Interval i lies between isobars i and i + 1 (not the lowest: the kernel
    // extrapolates it from the two above).
    auto inBand = [&](int i) {
        return i >= 1 && i + 1 < E && P[i] >= spec.dewBetweenFrom * p_c && P[i + 1] <= spec.dewBetweenTo * p_c;
    };
    const realtime_fit::SetUnderTest set = underTest(out);
    RTRefrigerant* rec = Vedur::bindRTRefrigerant(set.tables);
    // The dew states inside interval i where the kernel takes the vapour
    // curves next to the line: (p, h_v, T_v, weight of the upper isobar).
    std::vector<std::vector<std::array<double, 4>>> dew(np);
    for (int i = 0; i + 1 < np; ++i) {
        if (!inBand(i)) continue;
        for (int k = 1; k < inside; ++k) {
            const double p = P[i] + (P[i + 1] - P[i]) * k / inside;
            double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
            RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, rec, p);
            if (slotNextToLine(spec, p_c, h_c, h_l, h_v, p, false) == Vedur::RT_SLOT_R1)
                dew[i].push_back({p, h_v, T_v, double(k) / inside});
        }
    }
    destroyRTRefrigerant(rec);
    auto interpolated = [&](int i, double w, double h) {
        return (1 - w) * arctanValue(isobarCurve(T1, np, i).data(), h) +
               w * arctanValue(isobarCurve(T1, np, i + 1).data(), h);
    };
    // What the interpolation lacks at h inside interval i against the source
    // (0 where h lies below the dew line).
    auto lackAt = [&](int i, double h) {
        double worst = 0;
        for (const auto& d : dew[i])
            if (h > d[1]) worst = std::max(worst, src.temperature(d[0], h) - interpolated(i, d[3], h));
        return worst;
    };
    // The raise of each isobar's states and of its dew row.
    std::vector<std::vector<double>> raise(np);
    std::vector<double> dewRaise(np, 0.0);
    auto largerLack = [&](int j, double h) {
        double lack = 0;
        for (int i : {j - 1, j})
            if (inBand(i)) lack = std::max(lack, lackAt(i, h));
        return lack;
    };
    for (int j = 1; j < E; ++j) {
        const FittedSet::TemperatureStates& ts = out.temperatureStates[Vedur::RT_SLOT_R1][j];
        if (!ts.have || !(inBand(j - 1) || inBand(j))) continue;
        for (double h : ts.h) raise[j].push_back(largerLack(j, h));
        dewRaise[j] = largerLack(j, out.sat[spec.nSat + j]);
    }
    double first = -1, left = 0, most = 0;
    for (int round = 0;; ++round) {
        std::vector<double> lacks(np, 0.0);
        left = 0;
        for (int i = 0; i + 1 < np; ++i)
            for (const auto& d : dew[i]) {
                lacks[i] = std::max(lacks[i], d[2] + kSaturationMargin - interpolated(i, d[3], d[1]));
                left = std::max(left, lacks[i]);
            }
        if (first < 0) first = left;
        if ((round > 0 && left <= 0.1 * kSaturationMargin) || round == kDewBetweenRounds) break;
        for (int j = 1; j < E; ++j) {
            if (raise[j].empty()) continue;
            const double more = round == 0 ? 0 : std::max({0.0, lacks[j - 1], lacks[j]});
            if (round > 0 && !(more > 0)) continue;
            for (double& r : raise[j]) r += more;
            dewRaise[j] += more;
            const FittedSet::TemperatureStates& ts = out.temperatureStates[Vedur::RT_SLOT_R1][j];
            std::vector<double> y = ts.y;
            for (size_t k = 0; k < y.size(); ++k) y[k] += raise[j][k];
            // In place of a dew pin of the first fit (dewHoldFrom).
            std::vector<ArctanRow> rows;
            for (const ArctanRow& row : ts.pins)
                if (row.slope || row.h != out.sat[spec.nSat + j]) rows.push_back(row);
            rows.push_back({out.sat[spec.nSat + j],
                            out.sat[Vedur::RT_SAT_T_V * spec.nSat + j] + kSaturationMargin + dewRaise[j],
                            1 / kSaturationHold, false});
            const ArctanFit fit =
                fitTemperatureCurve(spec, src, P[j], p_c, Vedur::RT_SLOT_R1, ts.h, y, ts.slopes, rows, ts.lo, ts.width);
            if (!finiteCurve(fit.coefficient))
                throw Failure(std::string(spec.name) + ": the dew line refit did not converge");
            storeCurve(T1, np, j, fit.coefficient);
            out.worst[0][0] = std::max(out.worst[0][0], fit.maxError);
            most = std::max({most, dewRaise[j], *std::max_element(raise[j].begin(), raise[j].end())});
        }
    }
    char buffer[240];
    std::snprintf(buffer, sizeof buffer,
                  "// Vapour T below the dew temperature between isobars: %.3g K; the vapour curves raised by\n"
                  "// up to %.3g K, %.3g K left.\n",
                  first, most, left);
    out.notes += buffer;
    std::fprintf(stderr, "%s", buffer);
}

FittedSet fitSet(const SetSpec& spec) {
    FittedSet out;
    out.spec = &spec;
    Source src(spec.medium);
    const GeneralData& g = spec.general;
    const int E = spec.nSat - 1, np = spec.nP;
    const double p_c = Vedur_VLEFluidFunctions_criticalPressure_xi(nullptr, spec.medium, 1);
    if (!(p_c > spec.pLow && p_c < spec.pHigh)) throw Failure(std::string(spec.name) + ": no critical pressure");

    // Isobars: subcritical in log p crowding towards p_c, supercritical
    // crowding towards p_c from above.
    std::vector<double>& P = out.pressures;
    P.resize(np);
    const double lnLo = std::log(spec.pLow), lnC = std::log(p_c);
    // Isobars equally spaced in the integral of a density in ln p:
    //   1 + crowd / (1 - p/p_c + 0.03) + lowest exp(-(ln p - ln p_0) / w),
    // crowding towards p_c and, with lowest > 0, at the lowest pressures
    // (the band below isobar 1 is extrapolated from isobars 1 and 2); w is
    // two mean spacings.
    // Isobars first..last spaced evenly in the integral of the density
    // between lnA and lnB.
    auto place = [&](double crowd, double lnA, double lnB, int first, int last) {
        const int steps = 20000;
        const double w = 2 * (lnC - lnLo) / E;
        std::vector<double> F(steps + 1, 0.0);
        auto density = [&](double u) {
            return 1 + crowd / (1 - std::exp(u - lnC) + 0.03) + spec.lowestDensity * std::exp(-(u - lnLo) / w);
        };
        const double du = (lnB - lnA) / steps;
        for (int k = 1; k <= steps; ++k)
            F[k] = F[k - 1] + 0.5 * du * (density(lnA + (k - 1) * du) + density(lnA + k * du));
        int k = 0;
        for (int i = first; i <= last; ++i) {
            const double want = F[steps] * (i - first) / (last - first);
            while (k < steps - 1 && F[k + 1] < want) ++k;
            const double t = (want - F[k]) / (F[k + 1] - F[k]);
            P[i] = std::exp(lnA + (k + t) * du);
        }
    };
    if (spec.anchorIndex > 0) {
        // CO2: the isobar at the anchor pressure; on either side of it the
        // same density (without the crowding at the lowest pressures).
        const double lnAnchor = std::log(spec.anchorPressure);
        place(spec.crowd, lnLo, lnAnchor, 0, spec.anchorIndex);
        place(spec.crowd, lnAnchor, lnC, spec.anchorIndex, E);
    } else {
        place(spec.crowd, lnLo, lnC, 0, E);
    }
    if (spec.anchorIndex > 0) P[spec.anchorIndex] = spec.anchorPressure;
    P[0] = spec.pLow;
    P[E] = p_c;
    // Supercritical isobars crowd towards p_c (as t^1.5; closer ones would
    // differ less in density than a curve deviates from its source; see
    // supercriticalShift for the first); the second-highest lies just below
    // the highest: the kernel never evaluates the highest isobar and
    // extrapolates from the two below it above the second-highest, so the
    // extrapolated band is kept thin.
    const double pTop = spec.pHigh - 0.002 * (spec.pHigh - p_c);
    for (int i = E + 1; i < np - 1; ++i) {
        double t = (i - E + spec.supercriticalShift) / (np - 2 - E + spec.supercriticalShift);
        P[i] = p_c + (pTop - p_c) * t * std::sqrt(t);
    }
    P[np - 1] = spec.pHigh;
    for (int i = 1; i < np; ++i)
        if (!(P[i] > P[i - 1])) throw Failure(std::string(spec.name) + ": isobars not increasing");

    // Saturation rows.
    std::vector<double>& S = out.sat;
    S.assign(20 * spec.nSat, 0);
    auto put = [&](int column, int row, double v) { S[column * spec.nSat + row] = v; };
    auto additional = [&](int row, double p, double h_l, double h_v) {
        double cp_l, beta_l, kappa_l, cp_v, beta_v, kappa_v, Pr_l, Pr_v, lambda_l, lambda_v, eta_l, eta_v, Pr,
            lambda, eta, sigma, d_l, d_v, x;
        double h = 0.5 * (h_l + h_v);
        Vedur_VLEFluid_VLEAdditionalProperties_phxi(p, h, nullptr, src.object, &cp_l, &beta_l, &kappa_l, &cp_v,
                                                    &beta_v, &kappa_v);
        Vedur_VLEFluid_VLETransportProperties_phxi(p, h, nullptr, src.object, &Pr_l, &Pr_v, &lambda_l, &lambda_v,
                                                   &eta_l, &eta_v);
        Vedur_VLEFluid_transportProperties_phxi(p, h, nullptr, src.object, &Pr, &lambda, &eta, &sigma);
        double hb, pb, sb, Tb, hd, pd, sd, Td;
        Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, src.object, &d_l, &hb, &pb, &sb, &Tb, &d_v, &hd, &pd,
                                                &sd, &Td);
        (void)x;
        put(4, row, 1 / cp_l), put(5, row, 1 / cp_v), put(8, row, 1 / beta_l), put(9, row, 1 / beta_v);
        put(10, row, 1 / kappa_l), put(11, row, 1 / kappa_v), put(14, row, sigma), put(15, row, sigma);
        put(16, row, 1 / lambda_l), put(17, row, 1 / lambda_v);
        put(18, row, d_l / eta_l), put(19, row, d_v / eta_v);
    };
    for (int i = 0; i < E; ++i) {
        double d_l, h_l, p_l, s_l, T_l, d_v, h_v, p_v, s_v, T_v;
        Vedur_VLEFluid_saturationProperties_pxi(P[i], nullptr, src.object, &d_l, &h_l, &p_l, &s_l, &T_l, &d_v, &h_v,
                                                &p_v, &s_v, &T_v);
        put(0, i, h_l), put(1, i, h_v), put(2, i, T_l), put(3, i, T_v), put(6, i, 1 / d_l), put(7, i, 1 / d_v);
        put(12, i, s_l), put(13, i, s_v);
        additional(i, P[i], h_l, h_v);
    }
    {
        const char* m = spec.medium;
        double h_c = Vedur_VLEFluidFunctions_criticalSpecificEnthalpy_xi(nullptr, m, 1);
        double T_c = Vedur_VLEFluidFunctions_criticalTemperature_xi(nullptr, m, 1);
        double d_c = Vedur_VLEFluidFunctions_criticalDensity_xi(nullptr, m, 1);
        double s_c = Vedur_VLEFluidFunctions_criticalSpecificEntropy_xi(nullptr, m, 1);
        put(0, E, h_c), put(1, E, h_c), put(2, E, T_c), put(3, E, T_c), put(6, E, 1 / d_c), put(7, E, 1 / d_c);
        put(12, E, s_c), put(13, E, s_c);
        double d_l, h_l, p_l, s_l, T_l, d_v, h_v, p_v, s_v, T_v;
        Vedur_VLEFluid_saturationProperties_pxi(0.9999 * p_c, nullptr, src.object, &d_l, &h_l, &p_l, &s_l, &T_l, &d_v,
                                                &h_v, &p_v, &s_v, &T_v);
        additional(E, 0.9999 * p_c, h_l, h_v);
    }
    for (double v : S)
        if (!std::isfinite(v)) throw Failure(std::string(spec.name) + ": saturation table has a non-finite value");

    // Lowest temperature of the fit region.
    out.T_low = src.temperature(P[0], g.h_min);
    {
        VLEFluidInformation info;
        Vedur_getVLEFluidInformation_name(&info, spec.medium);
        double T_min = std::max(info.EquationOfState.TemperatureMin, info.TripleTemperature);
        if (out.T_low < T_min) out.T_low = T_min;
    }
    if (!std::isfinite(out.T_low)) throw Failure(std::string(spec.name) + ": no temperature at (lowest isobar, h_min)");

    for (int f = 0; f < 6; ++f)
        for (int r = 0; r < 4; ++r)
            out.curves[f][r].assign((f == 3 ? spec.nuRows : f == 5 ? 10 : 7) * np, 0.0);

    const double h_c = S[0 * spec.nSat + E];
    const double span = g.h_max - g.h_min;
    const double margin = 0.03 * span, minWidth = 0.02 * span;
    const int n = 48;
    std::vector<int> copied[4];
    std::vector<int> collapsed;  // isobars without a liquid range
    std::vector<FitRange> liquidRanges[4];  // arctan fit ranges of the liquid slots per isobar
    for (int r = 2; r < 4; ++r) liquidRanges[r].resize(np);
    std::vector<std::pair<int, int>> fitted;  // (isobar, slot) with curves of their own
    std::vector<FitRange> fittedRanges;
    for (int j = 0; j < np; ++j) {
        const double p = P[j];
        double h_l = h_c, h_v = h_c;
        if (j < E) h_l = S[j], h_v = S[spec.nSat + j];
        // Boundaries from the kernel's own region rule.
        const double tiny = 1e-6;
        double bV = j < E ? h_v : j == E ? h_c : Vedur::supercriticalSplit(g, p_c, h_c, p);
        double bL = j < E ? h_l : bV;
        Vedur::RTRegion vap = Vedur::selectRegion(g, p_c, h_c, h_l, h_v, p, bV + tiny, true);
        Vedur::RTRegion liq = Vedur::selectRegion(g, p_c, h_c, h_l, h_v, p, bL - tiny, true);
        const double hR1 = vap.first, hR2 = vap.second, hL1 = liq.first, hL2 = liq.second;
        // At the lowest isobars the liquid range may shrink to nothing: the
        // curves then reach a little into the subcooled liquid. Where one of
        // the lowest isobars (the lowest eighth of the subcritical ones, at
        // least three) has no liquid at all (no state at T_low,
        // or it meets the bubble line at T_low or below; with
        // copyNarrowLiquid, a range narrower than minWidth), its liquid slots
        // take the curves of the next isobar that has them.
        const double hSubcooled = src.enthalpy(p, out.T_low);
        const double hLow = std::min(hSubcooled, bL - 0.005 * (g.h_max - g.h_min));
        const int lowBand = std::max(3, E / 8);
        if (!std::isfinite(hLow) && j >= lowBand)
            throw Failure(std::string(spec.name) + ": isobar " + std::to_string(j) + ": no liquid range");
        const bool noLiquid = j < lowBand && !(hSubcooled < bL - (spec.copyNarrowLiquid ? minWidth : 0.0));
        if (noLiquid) collapsed.push_back(j);
        const bool heldAtSplit = spec.nearCriticalLiquid && spec.splitTolerance > 0 && j >= E && nearCritical(spec, p, p_c);

        // Fit ranges [lo, hi] per slot for the arctan and the transport families,
        // and the origin of the transport argument.
        FitRange arc[4], tr[4];
        const double hTop = g.h_max + 0.01 * span;
        // Vapour side.
        double r1hi = std::max(hR1, bV) + margin;
        if (r1hi - bV < minWidth) r1hi = bV + minWidth;
        arc[0] = {bV, std::min(r1hi, hTop), bV};
        tr[0] = arc[0];
        double r2lo = std::max(bV, hR1 - margin);
        arc[1] = {r2lo, hTop, r2lo};
        tr[1] = {r2lo, std::max(hTop, r2lo + minWidth), hR1, hR2, false};
        // Liquid side.
        if (spec.ownL2) {
            double l1lo = std::max(hLow, std::min(hL1, bL) - margin);
            arc[2] = {l1lo, bL, l1lo};
            tr[2] = {l1lo, bL, bL};
            double l2hi = std::min(bL, hL1 + margin);
            arc[3] = {hLow, l2hi, hLow};
            tr[3] = {hLow, l2hi, hL1, hL2, true};
        } else {
            arc[2] = {hLow, bL, hLow};
            tr[2] = {hLow, bL, hL1, hL2, true};
            arc[3] = arc[2];
            tr[3] = tr[2];
        }
        const int slots = spec.ownL2 ? 4 : 3;
        for (int r = 2; r < slots; ++r) liquidRanges[r][j] = arc[r];
        // Above p_c the liquid curves first (the vapour temperature curves
        // meet them at the split line).
        const int orderAbove[4] = {2, 3, 0, 1}, orderBelow[4] = {0, 1, 2, 3};
        for (int slotIndex = 0; slotIndex < 4; ++slotIndex) {
            const int r = j > E || (j == E && heldAtSplit) ? orderAbove[slotIndex] : orderBelow[slotIndex];
            if (r >= slots) continue;
            if (noLiquid && r >= 2) {
                copied[r].push_back(j);
                continue;
            }
            auto where = [&](int family) {
                return std::string(spec.name) + ", isobar " + std::to_string(j) + ", region " + regionName[r] +
                       ", family " + familyName[family];
            };
            if (!(arc[r].hi - arc[r].lo > 1.0) || !(tr[r].hi - tr[r].lo > 1.0))
                throw Failure(where(0) + ": too few states");
            Samples sa = sample(src, p, arc[r].lo, arc[r].hi, n);
            if (!allFinite(sa)) {
                if (j >= lowBand) throw Failure(where(0) + ": the source gives no state");
                // The lowest isobars of a set whose liquid ends at its triple
                // point take the curves of the next isobar that has states.
                copied[r].push_back(j);
                continue;
            }
            fitted.emplace_back(j, r);
            fittedRanges.push_back(arc[r]);
            std::vector<double> y(n);
            const int arcFamilies[4] = {0, 1, 2, 4};
            for (int family : arcFamilies) {
                for (int i = 0; i < n; ++i) {
                    const Source::State& s = sa.state[i];
                    y[i] = family == 0 ? s.T : family == 1 ? s.v : family == 2 ? s.s : s.inverseKappa;
                }
                // Deviations in units of the accuracy targets; the arctan
                // centred where it fits best among nine places in and around
                // the range (the steep part lies at saturation or at the
                // pseudo-critical line, at either end of the range).
                const double tolerance[5] = {0.1, 0.005, 1, 0, 0.03};
                const double width = arc[r].hi - arc[r].lo;
                std::vector<double> slopes(n);
                for (int i = 0; i < n; ++i) slopes[i] = 1 / sa.state[i].cp;
                // Above p_c the liquid and the vapour temperature curves meet
                // at the split line, which the kernel crosses between
                // isobars with the curves of up to two isobars on either
                // side. Fitted each on its own, they meet with a step of up
                // to 0.19 K (R1234YF), and where T steps down across the
                // line (p, T) has two states. So the vapour curve is held to
                // the liquid curve, fitted first, where the line passes;
                // from 1.1 p_c up only (below, the curves next to the
                // critical point would fold along the isotherms; R134A's cp
                // at 1.1-1.25 p_c would move, so there from 1.3 p_c).
                std::vector<ArctanRow> pins;
                // Near-critical isobars of a set with nearCriticalLiquid are
                // held from p_c up (at p_c itself only up to where the line
                // reaches the next isobar: beyond, the critical isobar's
                // liquid curve is extrapolated far from its states).
                if (family == 0 && (p >= spec.splitFrom * p_c || heldAtSplit) && r < 2 && spec.splitTolerance > 0)
                    pins = splitPins(out, j, r, spec.splitTolerance, j == E ? 1 : 2);
                // At the dew or the bubble line.
                if (family == 0) saturationPin(out, j, r, kSaturationHold, &pins);
                const ArctanFit fit =
                    family == 0 ? fitTemperatureCurve(spec, src, p, p_c, r, sa.h, y, slopes, pins, arc[r].lo, width)
                                : bestOverCentres(arc[r].lo, width, [&](double x0) {
                                      return fitArctan(sa.h, y, family == 1 || family == 4, x0, width, tolerance[family]);
                                  });
                if (!finiteCurve(fit.coefficient)) throw Failure(where(family) + ": the fit did not converge");
                out.worst[family][r] = std::max(out.worst[family][r], fit.maxError);
                storeCurve(out.curves[family][r], np, j, fit.coefficient);
                if (family == 0) {
                    if (out.temperatureStates[r].empty()) out.temperatureStates[r].resize(np);
                    out.temperatureStates[r][j] = {sa.h, y, slopes, pins, arc[r].lo, width, true};
                }
            }
            // Below transportTmin the source's transport model is out of its
            // range (R1234YF: corresponding states beyond the triple point of
            // the reference fluid); the curves continue there.
            double trLo = tr[r].lo;
            if (spec.transportTmin > 0) trLo = std::max(trLo, std::min(src.enthalpy(p, spec.transportTmin), tr[r].hi - minWidth));
            Samples st = sample(src, p, trLo, tr[r].hi, n);
            if (!allFinite(st)) throw Failure(where(3) + ": the source gives no state");
            for (int family : {3, 5}) {
                for (int i = 0; i < n; ++i)
                    y[i] = family == 3 ? st.state[i].inverseNu : st.state[i].inverseLambda;
                const int count = family == 3 ? 6 : 10;
                double err;
                std::vector<double> c = fitPolynomial(st.h, y, tr[r].origin, tr[r].hi - tr[r].lo, count, tr[r].edge,
                                                      tr[r].below, &err, family == 3 ? 40 : 10);
                for (double v : c)
                    if (!std::isfinite(v)) throw Failure(where(family) + ": the fit did not converge");
                out.worst[family][r] = std::max(out.worst[family][r], err);
                for (int k = 0; k < count; ++k) out.curves[family][r][k * np + j] = c[k];
            }
        }
        if (!spec.ownL2)
            for (int f = 0; f < 6; ++f) out.worst[f][3] = out.worst[f][2];
    }
    for (int r = 0; r < 4; ++r)
        for (int j : copied[r]) {
            int from = j + 1;
            while (std::find(copied[r].begin(), copied[r].end(), from) != copied[r].end()) ++from;
            for (int f = 0; f < 6; ++f) {
                const int rows = static_cast<int>(out.curves[f][r].size()) / np;
                for (int k = 0; k < rows; ++k) out.curves[f][r][k * np + j] = out.curves[f][r][k * np + from];
            }
            const bool collapses = std::find(collapsed.begin(), collapsed.end(), j) != collapsed.end();
            out.notes += "// Isobar " + std::to_string(j) + ", region " + regionName[r] +
                         (collapses ? ": the source's liquid range collapses or is narrower than the smallest fit width"
                                    : ": no liquid states in the source") +
                         "; curves of isobar " + std::to_string(from) +
                         " (the volume curve from the chain of metastable liquid states).\n";
        }
    for (int r = 2; r < (spec.ownL2 ? 4 : 3); ++r)
        for (int family : {Vedur::RT_FAMILY_V, Vedur::RT_FAMILY_T}) chainLiquidCurves(out, src, liquidRanges[r], r, family);
    if (spec.jointTemperatureTo > 0) fitTemperatureCurvesJointly(out, src, liquidRanges[2], 2);
    if (spec.nearCriticalSlopeFloor > 0 && !spec.nearCriticalLiquid && !(spec.foldRepairTo > 0)) {
        // Nothing else refits the near-critical vapour curves from p_c up:
        // they are fitted again here, held to the final liquid curves.
        std::vector<int> held;
        for (int i = E; i < np - 1; ++i)
            if (nearCritical(spec, P[i], p_c)) held.push_back(i);
        holdVapourCurvesAtSplit(out, src, held);
    }
    meetDewLineBetweenIsobars(out, src);
    if (spec.ownL2) meetUpperLiquid(out);
    for (const LiquidTemperatureHold& hold : liquidTemperatureHeldBeyondBubble)
        if (std::strcmp(hold.key, spec.key) == 0)
            holdLiquidTemperatureBeyondBubble(out, src, liquidRanges[Vedur::RT_SLOT_L1], hold.metastable);
    for (size_t k = 0; k < fitted.size(); ++k)
        refitCompressibility(out, src, fitted[k].first, fitted[k].second, fittedRanges[k]);
    if (spec.foldRepairTo > 0) repairIsothermFolds(out, src);
    meetVapourRegions(out);
    return out;
}

// Fits rows to an arctan curve of the form of `own` over a range from lo of
// this width; where the fit's slope between `from` and `to` lies below half
// of floor(h), slope rows of floor(h) within 10 % are added there and it is
// fitted again (at most 16 times).
template <class Floor>
ArctanFit fitRising(std::vector<ArctanRow>& rows, const Curve& own, double lo, double width, double from, double to,
                    const Floor& floor) {
    ArctanFit fit{};
    for (int attempt = 0; attempt < 16; ++attempt) {
        fit = refineArctanRows(rows, own[0], std::min(std::max(own[6], 0.05 / width), 5000 / width), width);
        const ArctanFit best = bestOverCentres(lo, width, [&](double x0) { return fitArctanRows(rows, x0, width); });
        if (best.score < fit.score) fit = best;
        if (!finiteCurve(fit.coefficient)) break;
        int added = 0;
        for (int k = 0; k <= 400; ++k) {
            const double h = from + (to - from) * k / 400, want = floor(h);
            if (arctanSlope(fit.coefficient, h) >= 0.5 * want) continue;
            rows.push_back({h, want, 1 / (0.1 * want), true});
            ++added;
        }
        if (!added) break;
    }
    return fit;
}

// Between two subcritical isobars the kernel takes the liquid temperature
// curve of the lower one beyond its own bubble line, up to the bubble line
// at the state's pressure (the next isobar's bubble enthalpy; h_c next to
// p_c). Fitted to its own range, a curve may fall there (WATER's at 0.976
// p_c from 28 kJ/kg beyond its bubble line on, R1234YF's at 0.993 p_c from
// 3 kJ/kg beyond it): T between the two isobars then falls with h (cp <= 0)
// and the isotherms fold. Each such curve is fitted again: within 0.2 mK of
// itself over its own range (so that its chords to its neighbours stay;
// 0.02 mK at the bubble line), and beyond its bubble line rising: where
// `metastable`, to the source's metastable liquid where that exists and
// rises (T within 10 mK, 1/cp within 30 %); elsewhere its slope from its
// slope at the bubble line down to the slope of the isobar above at that
// isobar's bubble line (or a tenth of its own, whichever is larger), within
// 30 %. (Held to the slope alone, WATER's cp at 0.989 p_c, 2.0 MJ/kg came
// out four times the source's, R1234YF's liquid T at 0.99 p_c 5 mK from
// its bubble temperature.)
// Between the highest subcritical isobar and p_c the kernel also takes the
// critical isobar's liquid curve, up to the bubble line at the state's
// pressure. Where that curve rises too little for T to rise with h at
// every such state (the interpolation's weight of the curve below, whose
// slope may be negative beyond its bubble line, times its slope, with a
// margin of 25 %; at least 2 % of the slope below at its bubble line), it
// is fitted again: within 0.2 mK of itself up to there, rising at least
// that much beyond, held by further slope rows where a fit falls short
// (fitRising). (R1234YF's chained critical curve rose to 35 mK above T_c by
// 369.5 kJ/kg and fell slightly from there to h_c: at 0.9997 p_c, 369.1
// kJ/kg T fell with h, cp, kappa and (dv/dp)_T had the wrong sign.)
void holdLiquidTemperatureBeyondBubble(FittedSet& out, const Source& src, const std::vector<FitRange>& ranges,
                                       bool metastable) {
    const SetSpec& spec = *out.spec;
    const int np = spec.nP, E = spec.nSat - 1, r = Vedur::RT_SLOT_L1;
    std::vector<double>& table = out.curves[Vedur::RT_FAMILY_T][r];
    constexpr int n = 64;
    char note[200];
    for (int j = 1; j < E; ++j) {
        const double bubble = out.sat[j], end = j + 1 < E ? out.sat[j + 1] : out.sat[E];
        const double lo = std::min(ranges[j].lo, bubble - 1e-3 * (bubble - ranges[j].lo));
        if (!(end > bubble && bubble > lo)) continue;
        const Curve own = isobarCurve(table, np, j), above = isobarCurve(table, np, j + 1);
        const double slopeBubble = arctanSlope(own.data(), bubble);
        if (!(slopeBubble > 0)) continue;
        const double slopeEnd = std::max(arctanSlope(above.data(), end), 0.1 * slopeBubble);
        auto wanted = [&](double t) { return slopeBubble + t * (slopeEnd - slopeBubble); };
        bool falls = false;
        for (int k = 0; k <= n && !falls; ++k) {
            const double t = double(k) / n;
            falls = arctanSlope(own.data(), bubble + t * (end - bubble)) < 0.5 * wanted(t);
        }
        if (!falls) continue;
        std::vector<ArctanRow> rows;
        for (int k = 0; k <= n; ++k) {
            const double h = lo + (bubble - lo) * k / n;
            rows.push_back({h, arctanValue(own.data(), h), 1 / (k == n ? 2e-5 : 2e-4), false});
        }
        for (int k = 1; k <= n; ++k) {
            const double t = double(k) / n, h = bubble + t * (end - bubble);
            const Source::Liquid at = metastable ? liquidAt(out, src, j, h) : Source::noLiquid();
            if (std::isfinite(at.T) && at.dTdh > 0) {
                rows.push_back({h, at.T, 1 / 0.01, false});
                rows.push_back({h, at.dTdh, 1 / (0.3 * at.dTdh), true});
            } else {
                rows.push_back({h, wanted(t), 1 / (0.3 * wanted(t)), true});
            }
        }
        const double width = end - lo;
        ArctanFit fit = refineArctanRows(rows, own[0], std::min(std::max(own[6], 0.05 / width), 5000 / width), width);
        const ArctanFit best = bestOverCentres(lo, width, [&](double x0) { return fitArctanRows(rows, x0, width); });
        if (best.score < fit.score) fit = best;
        if (!finiteCurve(fit.coefficient))
            throw Failure(std::string(spec.name) + ", isobar " + std::to_string(j) +
                          ": the liquid temperature curve beyond the bubble line did not converge");
        storeCurve(table, np, j, fit.coefficient);
        std::snprintf(note, sizeof note,
                      "// Isobar %d: liquid temperature curve held rising beyond its bubble line (score %.3g).\n", j,
                      fit.score);
        out.notes += note;
    }
    // The critical isobar up to h_c.
    const double h_c = out.sat[E], lo = ranges[E].lo, bubbleBelow = out.sat[E - 1];
    const Curve own = isobarCurve(table, np, E), below = isobarCurve(table, np, E - 1);
    const double least = 0.02 * arctanSlope(below.data(), bubbleBelow);
    if (!(least > 0 && h_c > bubbleBelow && bubbleBelow > lo)) return;
    // The slope the curve needs at h: at the liquid states between the two
    // isobars (weights w of this curve from (h - bubbleBelow) / (h_c -
    // bubbleBelow) up to 1) T rises with h.
    const auto floor = [&](double h) {
        const double w = (h - bubbleBelow) / (h_c - bubbleBelow);
        return w > 0 ? std::max(least, -1.25 * (1 - w) / w * arctanSlope(below.data(), h)) : least;
    };
    double flat = h_c;  // where the curve first rises less than that
    for (int k = 0; k <= 2000; ++k) {
        const double h = bubbleBelow + (h_c - bubbleBelow) * k / 2000;
        if (arctanSlope(own.data(), h) < 0.5 * floor(h)) {
            flat = h;
            break;
        }
    }
    if (!(flat < h_c)) return;
    std::vector<ArctanRow> rows;
    for (int k = 0; k <= n; ++k) {
        const double h = lo + (flat - lo) * k / n;
        rows.push_back({h, arctanValue(own.data(), h), 1 / 2e-4, false});
    }
    for (int k = 1; k <= n; ++k) {
        const double h = flat + (h_c - flat) * k / n, want = std::max(arctanSlope(own.data(), h), floor(h));
        rows.push_back({h, want, 1 / (0.3 * want), true});
    }
    const ArctanFit fit = fitRising(rows, own, lo, h_c - lo, bubbleBelow, h_c, floor);
    if (!finiteCurve(fit.coefficient))
        throw Failure(std::string(spec.name) + ": the critical isobar's liquid temperature curve did not converge");
    storeCurve(table, np, E, fit.coefficient);
    std::snprintf(note, sizeof note,
                  "// Isobar %d: liquid temperature curve held rising up to h_c from %.6g J/kg on (score %.3g).\n", E,
                  flat, fit.score);
    out.notes += note;
}

// Liquid of the source at isobar j and enthalpy h: the source's own liquid,
// or where the fluid is two-phase at that pressure the metastable liquid
// from the bubble state; NaN values where neither exists.
Source::Liquid liquidAt(const FittedSet& f, const Source& src, int j, double h) {
    const int nSat = f.spec->nSat, E = nSat - 1;
    const double p = f.pressures[j];
    if (j >= E || h <= f.sat[j]) {
        const Source::Thermo t = src.thermo(p, h);
        if (j >= E || t.q <= 0) return Source::liquidOf(t.d, t.T, t.cp, t.drhodp, t.drhodh, t.kappa, t.beta);
    }
    return src.liquid(p, h, 1 / f.sat[Vedur::RT_SAT_V_L * nSat + j], f.sat[Vedur::RT_SAT_T_L * nSat + j]);
}

// Below the upward chain of a sliding upper liquid region (chainLiquidCurves)
// the kernel evaluates the last two volume curves with fits of their own
// beyond their bubble enthalpy: the curve of isobar j takes part in the
// density surface up to the liquid range of isobar j + 2, and its chord to
// j - 1 gives the slope at j there. Fitted only up to their own bubble line,
// the two curves run apart from the metastable liquid there, and the first
// chained curve, which follows the one below it, inherits the deviation
// (WATER: 6 % in (drho/dp)_h next to the bubble line at 0.87 p_c). So both
// are fitted again: within their own range to their own curve (2e-6, so
// that the chords to the curves below them stay as they were), beyond it
// up to where the kernel evaluates them the upper one (the pivot) to the
// metastable liquid, value and slope, and the lower one to the pivot minus
// the source's change between the two (2 % of it) and to its own metastable
// liquid.
void extendBelowUpwardChain(FittedSet& out, const Source& src, const std::vector<FitRange>& ranges, int r, int first,
                            int seam) {
    const SetSpec& spec = *out.spec;
    const int np = spec.nP, n = 64, E = spec.nSat - 1;
    std::vector<double>& table = out.curves[Vedur::RT_FAMILY_V][r];
    if (first - 2 <= seam + 1 || first > E) return;
    for (int j = first - 1; j >= first - 2; --j) {
        const bool pivot = j == first - 1;
        const double lo = ranges[j].lo, own = ranges[j].hi, hi = ranges[std::min(j + 2, E)].hi;
        const Curve before = isobarCurve(table, np, j), above = isobarCurve(table, np, j + 1);
        std::vector<ArctanRow> rows;
        for (int i = 0; i < n; ++i) {
            const double t = 0.5 - 0.5 * std::cos(M_PI * i / (n - 1));
            const double h = lo + 1e-7 * (hi - lo) + t * (hi - lo) * (1 - 2e-7);
            if (h <= own) {
                const double y = arctanValue(before.data(), h);
                rows.push_back({h, y, 1 / (2e-6 * y), false});
                continue;
            }
            const Source::Liquid at = liquidAt(out, src, j, h);
            if (!std::isfinite(at.v)) continue;
            rows.push_back({h, at.v, 1 / (0.001 * at.v), false});
            rows.push_back({h, at.dvdh, 1 / (0.005 * (std::fabs(at.dvdh) + at.v * at.inverseSquareW)), true});
            if (pivot) continue;
            const Source::Liquid atAbove = liquidAt(out, src, j + 1, h);
            if (!std::isfinite(atAbove.v)) continue;
            const double change = atAbove.v - at.v;
            rows.push_back({h, arctanValue(above.data(), h) - change,
                            1 / (0.02 * std::max(std::fabs(change), 1e-7 * at.v)), false});
        }
        const double width = hi - lo;
        const double startScale = std::min(std::max(before[6], 0.05 / width), 5000 / width);
        ArctanFit fit = refineArctanRows(rows, before[0], startScale, width);
        const ArctanFit best = bestOverCentres(lo, width, [&](double x0) { return fitArctanRows(rows, x0, width); });
        if (best.score < fit.score) fit = best;
        if (!finiteCurve(fit.coefficient))
            throw Failure(std::string(spec.name) + ", isobar " + std::to_string(j) + ", region " + regionName[r] +
                          ": the volume curve below the upward chain did not converge");
        storeCurve(table, np, j, fit.coefficient);
    }
}

// Enthalpy of the boundary between the two liquid regions at isobar k.
double liquidSplitAt(const FittedSet& f, int k) {
    const SetSpec& spec = *f.spec;
    const GeneralData& g = spec.general;
    const int E = spec.nSat - 1;
    const double p = f.pressures[k], p_c = f.pressures[E], h_c = f.sat[E];
    const double bL = k < E ? f.sat[k] : k == E ? h_c : Vedur::supercriticalSplit(g, p_c, h_c, p);
    const double h_v = k < E ? f.sat[spec.nSat + k] : h_c;
    return Vedur::selectRegion(g, p_c, h_c, bL, h_v, p, bL - 1e-6 * std::fabs(bL) - 1e-6, false).first;
}

// The liquid curves of one family (specific volume or temperature) and
// region as a chain from the second-highest isobar down. The kernel's
// (drho/dp)_h is built from the chords between the densities of neighbouring
// isobars, its (dT/dp)_h (and with it the isothermal compressibility that the
// inverse from (d, T) relies on) the chord of the temperatures, and in the
// liquid these changes are about as small as the deviation of a curve from
// its source. So each curve is fitted to its source (value and slope) over
// its own fit range and those of both neighbours (the kernel evaluates it
// there between the isobars), and, more tightly, to the curve above it minus
// the source's change between the two isobars (within chordTolerance of that
// change) over the fit ranges of the two; where the fluid is two-phase at
// an isobar, the metastable liquid stands in. A curve keeps the centre and
// scale of the curve above it (so that the difference lies in the curve
// forms), else they are refined from there, or searched afresh where that
// meets the tolerances better. The highest isobar, which the kernel never
// evaluates, keeps its own fit. Next to p_c in a sliding upper liquid region
// (below) the chain runs upwards instead, each curve following the one
// below it.
void chainLiquidCurves(FittedSet& out, const Source& src, const std::vector<FitRange>& ranges, int r, int family) {
    const SetSpec& spec = *out.spec;
    const int np = spec.nP, n = 64, E = spec.nSat - 1;
    const bool volume = family == Vedur::RT_FAMILY_V;
    const double volumeTolerance = 0.003, slopeTolerance = 0.02, temperatureTolerance = 0.05, cpTolerance = 0.03;
    std::vector<double>& table = out.curves[family][r];
    // The chain needs nested ranges: a curve is fitted where the kernel
    // evaluates it (its own range and those of both neighbours), so that the
    // curve above covers every state of the curve below. Only the upper
    // liquid region of the sets with two (L1 of CO2 and WATER) moves its
    // lower end up with the pressure. There the volume curves keep their
    // own fits from upperLiquidChainBelow up to p_c (their density changes
    // enough between neighbouring isobars for the chord; a curve over the
    // whole liquid range would not follow the steep rise of the volume
    // towards saturation next to p_c), and below it the chain takes curves
    // over the whole liquid range, from the lowest liquid state of the set
    // up. The temperature curves are chained below 0.5 p_c only (further up
    // the temperature changes enough between neighbouring isobars, and
    // towards saturation next to p_c, where cp rises steeply, a chained curve
    // would not follow it): the kernel's isothermal compressibility takes
    // the temperature's chord too, and the inverse from (d, T) needs it
    // positive. With temperatureChainFrom/To the temperature curves of a
    // band next to p_c are chained as well (R1234YF: their own fits, of
    // different arctan forms, fold the isotherms of the compressed liquid;
    // from 0.975 p_c up the chained curves keep the accuracy figures, from
    // 0.95 p_c the lowest of them folds against the own fit below it).
    // Where the density changes little between the isobars below
    // p_c (WATER), curves of their own differ from the source's change
    // between neighbours by more than 10 % of it; with upperLiquidChainUpFrom
    // the volume curves from there up to p_c follow the curve below them
    // (ranges rise with p there, so the curve below covers the states of the
    // pair, and the highest pair lies in the band next to p_c, which has no
    // targets; chained downwards from p_c the lowest pair would be the one
    // left unmatched). The last two curves with fits of their own below that
    // chain are first carried on into the metastable liquid
    // (extendBelowUpwardChain).
    const double p_c = out.pressures[E];
    const bool sliding = r == Vedur::RT_SLOT_L1 && spec.ownL2;
    double chainBelow = INFINITY;  // subcritical isobars from here up keep their own fits
    if (!volume) chainBelow = 0.5 * p_c;
    if (sliding) chainBelow = std::min(chainBelow, spec.upperLiquidChainBelow);
    int seam = -1;  // the highest chained isobar below chainBelow
    while (seam + 1 < E && out.pressures[seam + 1] < chainBelow) ++seam;
    if (!sliding && volume) seam = -1;
    double lowestLiquid = ranges[0].lo;
    for (const FitRange& range : ranges) lowestLiquid = std::min(lowestLiquid, range.lo);
    std::vector<double> lowest(np), highest(np);
    for (int j = 0; j < np; ++j) {
        lowest[j] = sliding && j <= seam ? lowestLiquid : ranges[j].lo, highest[j] = ranges[j].hi;
        for (int k : {j - 1, j + 1})
            if (k >= 0 && k < np) lowest[j] = std::min(lowest[j], ranges[k].lo), highest[j] = std::max(highest[j], ranges[k].hi);
    }
    auto inTemperatureBand = [&](int j) {
        return out.pressures[j] >= spec.temperatureChainFrom * p_c && out.pressures[j] < spec.temperatureChainTo * p_c;
    };
    // The isobars in the order of the chain, each with the neighbour its
    // curve follows.
    std::vector<std::pair<int, int>> order;
    for (int j = np - 2; j >= 0; --j) {
        // Curves with fits of their own: subcritical ones above the seam, and
        // for the temperature also the supercritical ones.
        if (seam >= 0 && j > seam && (j < E || !volume) && !(!volume && inTemperatureBand(j))) continue;
        order.emplace_back(j, j + 1);
    }
    if (sliding && volume && spec.upperLiquidChainUpFrom > 0) {
        int first = seam + 2;  // the lowest curve of the upward chain
        while (first < E && out.pressures[first] < spec.upperLiquidChainUpFrom * p_c) ++first;
        for (int j = first; j < E || (j < np - 2 && out.pressures[j] < spec.upperLiquidChainTo * p_c); ++j)
            order.emplace_back(j, j - 1);
        extendBelowUpwardChain(out, src, ranges, r, first, seam);
    }
    for (const auto& [j, ref] : order) {
        const bool chord = ref < j || j + 2 < np;
        // The chord where the kernel takes it and the neighbour's curve was fitted.
        const double pairLo = std::max(std::min(ranges[j].lo, ranges[ref].lo), lowest[ref]);
        const double pairHi = std::min(std::max(ranges[j].hi, ranges[ref].hi), highest[ref]);
        const double lo = lowest[j], hi = highest[j];
        // Between isobars in the band 0.95-1.1 p_c, which has no accuracy
        // targets, the chord is held more loosely, and so at the seam to the
        // temperature curves with fits of their own.
        // A band of chained temperature curves (temperatureChainFrom/To) keeps
        // the tight chord: there the chain is what holds the isotherms.
        const bool band = std::min(out.pressures[j], out.pressures[ref]) >= 0.95 * p_c && std::max(out.pressures[j], out.pressures[ref]) <= 1.1 * p_c &&
                          (volume || !inTemperatureBand(j));
        // The upward chain next to p_c holds the curves closer to their
        // source (their slopes give beta, and through the identity the
        // compressibility refitted last) and the chord a little more loosely.
        const bool up = ref < j;
        const bool belowOwnFit = !volume && (j == seam || (inTemperatureBand(j) && !inTemperatureBand(ref)));
        const double chordTolerance = belowOwnFit ? 0.2 : band ? 0.05 : up ? 0.015 : 0.01;
        const double vTol = up ? 0.001 : volumeTolerance, sTol = up ? 0.005 : slopeTolerance;
        const Curve next = isobarCurve(table, np, ref), own = isobarCurve(table, np, j);
        std::vector<ArctanRow> rows;
        const double nudge = 1e-7 * (hi - lo);
        for (int i = 0; i < n; ++i) {
            const double t = 0.5 - 0.5 * std::cos(M_PI * i / (n - 1));
            const double h = lo + nudge + t * (hi - lo - 2 * nudge);
            const bool inPair = chord && h >= pairLo && h <= pairHi;
            const Source::Liquid at = liquidAt(out, src, j, h);
            const Source::Liquid atNext = inPair ? liquidAt(out, src, ref, h) : Source::noLiquid();
            const double dp = out.pressures[ref] - out.pressures[j];
            double y = volume ? at.v : at.T;
            if (std::isfinite(y)) {
                if (volume) {
                    rows.push_back({h, y, 1 / (vTol * y), false});
                    // The slope within a share of itself or of v / w^2,
                    // whichever is larger (w depends on v^2 (drho/dh)_p / d =
                    // -dv/dh / v, measured against 1/w^2 = (drho/dp)_h +
                    // (drho/dh)_p / d; the slope of water passes zero at the
                    // density maximum).
                    rows.push_back(
                        {h, at.dvdh, 1 / (sTol * (std::fabs(at.dvdh) + y * at.inverseSquareW)), true});
                } else {
                    rows.push_back({h, y, 1 / temperatureTolerance, false});
                    rows.push_back({h, at.dTdh, 1 / (cpTolerance * at.dTdh), true});
                }
            } else if (std::isfinite(atNext.v)) {
                // No liquid at this isobar, not even a metastable one (beyond
                // the spinodal next to the critical point): the value from
                // the neighbour by its derivative in p at constant h, which
                // keeps the chord of the density positive.
                y = volume ? atNext.v * (1 + dp * atNext.drhodp * atNext.v)
                           : atNext.T - dp * atNext.v * (atNext.beta * atNext.T - 1) * atNext.dTdh;
            }
            const double yNext = volume ? atNext.v : atNext.T;
            if (!inPair || !std::isfinite(y) || !std::isfinite(yNext)) continue;
            const double change = yNext - y;
            // The temperature's chord within a share of the change, or of
            // kappa dp / beta, the change that moves the isothermal
            // compressibility of the kernel by as much.
            const double scale = volume ? std::max(std::fabs(change), 1e-7 * y)
                                        : std::fabs(change) + std::min(atNext.kappa * dp / std::fabs(atNext.beta), 0.01);
            rows.push_back({h, arctanValue(next.data(), h) - change, 1 / (chordTolerance * scale), false});
        }
        if (!volume) saturationPin(out, j, r, kChainedBubbleHold, &rows);
        if (rows.size() < 12)
            throw Failure(std::string(spec.name) + ", isobar " + std::to_string(j) + ", region " + regionName[r] +
                          ": too few liquid states for the chain of family " + familyName[family]);
        const double width = hi - lo;
        const Curve& start = chord ? next : own;
        const double startScale = std::min(std::max(start[6], 0.05 / width), 5000 / width);
        ArctanFit fit = fitArctanRows(rows, start[0], width, &startScale);
        if (fit.score > 1) {
            const ArctanFit refined = refineArctanRows(rows, start[0], startScale, width);
            if (refined.score < fit.score) fit = refined;
        }
        if (fit.score > 1) {
            const ArctanFit best = bestOverCentres(lo, width, [&](double x0) { return fitArctanRows(rows, x0, width); });
            if (best.score < fit.score) fit = best;
        }
        if (!finiteCurve(fit.coefficient))
            throw Failure(std::string(spec.name) + ", isobar " + std::to_string(j) + ", region " + regionName[r] +
                          ", family " + familyName[family] + ": the chain fit did not converge");
        storeCurve(table, np, j, fit.coefficient);
    }
}

// The liquid temperature curves of the isobars between jointTemperatureFrom
// and jointTemperatureTo p_c, fitted together: each to its source over its
// own range (value within 0.1 K, slope within 3 %), and the difference
// between neighbouring curves, where the kernel takes it, to the source's
// change between them within jointChordShare of the slack kappa dp / beta
// (the change of T that moves the kernel's isothermal compressibility by as
// much); the curves just outside the band are held as they are. Each curve
// keeps its arctan centre and scale, those below jointFormBelow p_c the
// ones of the first isobar above it; the curves are then linear in their
// other coefficients, and the whole band is one least-squares problem,
// brought towards the smallest largest deviation by reweighting.
// Fitted one by one, the curves of neighbouring isobars take different
// arctan forms (R1234YF: a broad arctan up to 0.83 p_c, a step beyond the
// liquid range from 0.886 p_c up, another form in between), their
// difference follows the fits' deviations (a tenth of a kelvin) instead of
// the source's change (a hundredth), and the isotherms of the compressed
// liquid fold; a chain (each curve following the next) carries the
// deviation of its first curve down the band.
void fitTemperatureCurvesJointly(FittedSet& out, const Source& src, const std::vector<FitRange>& ranges, int r) {
    const SetSpec& spec = *out.spec;
    const int np = spec.nP, E = spec.nSat - 1, n = 64;
    const std::vector<double>& P = out.pressures;
    const double p_c = P[E];
    std::vector<int> band;
    for (int j = 1; j < np - 2; ++j)
        if (P[j] >= spec.jointTemperatureFrom * p_c && P[j] < spec.jointTemperatureTo * p_c) band.push_back(j);
    if (band.size() < 2) return;
    const int first = band.front(), last = band.back(), K = static_cast<int>(band.size());
    std::vector<double>& table = out.curves[Vedur::RT_FAMILY_T][r];
    constexpr double valueTolerance = 0.1, slopeTolerance = 0.03;
    const double chordShare = spec.jointChordShare;
    // Where the kernel evaluates curve j: its own range and its neighbours'.
    auto lowest = [&](int j) { return std::min({ranges[j - 1].lo, ranges[j].lo, ranges[j + 1].lo}); };
    auto highest = [&](int j) { return std::max({ranges[j - 1].hi, ranges[j].hi, ranges[j + 1].hi}); };
    std::vector<Curve> form(K);
    std::vector<double> width(K);
    for (int k = 0; k < K; ++k) form[k] = isobarCurve(table, np, band[k]), width[k] = highest(band[k]) - lowest(band[k]);
    int formFrom = first;  // the lowest isobar from jointFormBelow up
    while (formFrom < last && P[formFrom] < spec.jointFormBelow * p_c) ++formFrom;
    for (int k = 0; k < K; ++k)
        if (band[k] < formFrom) form[k] = isobarCurve(table, np, formFrom);
    // Rows: coefficients of the five unknowns of up to two curves.
    const size_t unknowns = 5 * static_cast<size_t>(K);
    std::vector<std::vector<long double>> cols(unknowns);
    std::vector<double> target, weight;
    auto addRow = [&](double y, double w) {
        for (auto& c : cols) c.push_back(0);
        target.push_back(y), weight.push_back(w);
    };
    // Adds sign times curve k's value (or slope) at h to the last row.
    auto addCurve = [&](int k, double h, bool slope, double sign) {
        const double g = form[k][6] * width[k], u = (h - form[k][0]) / width[k];
        const size_t row = target.size() - 1;
        long double* c[5];
        for (int q = 0; q < 5; ++q) c[q] = &cols[5 * k + q][row];
        if (slope) {
            *c[1] += sign / width[k], *c[2] += sign * 2 * u / width[k], *c[3] += sign * 3 * u * u / width[k];
            *c[4] += sign * g / (1 + g * g * u * u) / width[k];
        } else {
            *c[0] += sign, *c[1] += sign * u, *c[2] += sign * u * u, *c[3] += sign * u * u * u;
            *c[4] += sign * std::atan(g * u);
        }
    };
    for (int k = 0; k < K; ++k) {
        const int j = band[k];
        const double lo = ranges[j].lo, hi = ranges[j].hi;
        for (int i = 0; i < n; ++i) {
            const double h = lo + (0.5 - 0.5 * std::cos(M_PI * i / (n - 1))) * (hi - lo);
            const Source::Liquid at = liquidAt(out, src, j, h);
            if (!std::isfinite(at.T) || !(at.dTdh > 0)) continue;
            addRow(at.T, 1 / valueTolerance), addCurve(k, h, false, 1);
            addRow(at.dTdh, 1 / (slopeTolerance * at.dTdh)), addCurve(k, h, true, 1);
        }
    }
    for (int j = first - 1; j <= last; ++j) {
        const int a = j - first, b = j + 1 - first;  // indices in the band (outside: held)
        const double lo = std::max(std::min(ranges[j].lo, ranges[j + 1].lo), std::max(lowest(j), lowest(j + 1)));
        const double hi = std::min(std::max(ranges[j].hi, ranges[j + 1].hi), std::min(highest(j), highest(j + 1)));
        for (int i = 0; i < n; ++i) {
            const double h = lo + (0.5 - 0.5 * std::cos(M_PI * i / (n - 1))) * (hi - lo);
            const Source::Liquid below = liquidAt(out, src, j, h), above = liquidAt(out, src, j + 1, h);
            if (!std::isfinite(below.T) || !std::isfinite(above.T) || !(above.kappa > 0)) continue;
            const double slack = above.kappa * (P[j + 1] - P[j]) / std::fabs(above.beta);
            double y = above.T - below.T;
            if (a < 0) y += arctanValue(isobarCurve(table, np, j).data(), h);
            if (b >= K) y -= arctanValue(isobarCurve(table, np, j + 1).data(), h);
            addRow(y, 1 / (chordShare * slack));
            if (b < K) addCurve(b, h, false, 1);
            if (a >= 0) addCurve(a, h, false, -1);
        }
    }
    std::vector<double> best;
    const double bestWorst = minimaxLeastSquares(cols, target, weight, 40, &best);
    std::fprintf(stderr, "%s: joint temperature fit of isobars %d-%d: largest deviation %.3g of the tolerances\n",
                 spec.name, first, last, bestWorst);
    for (int k = 0; k < K; ++k) {
        const double wd = width[k];
        double c[7] = {form[k][0], best[5 * k], best[5 * k + 1] / wd, best[5 * k + 2] / (wd * wd),
                       best[5 * k + 3] / (wd * wd * wd), best[5 * k + 4], form[k][6]};
        if (!finiteCurve(c))
            throw Failure(std::string(spec.name) + ", isobar " + std::to_string(band[k]) +
                          ": the joint temperature fit did not converge");
        storeCurve(table, np, band[k], c);
    }
}

// Where the two liquid regions of a set meet (hL1(p), the upper region above
// it), the kernel switches from the one's curves to the other's. The
// isotherms cross that boundary from the upper region at the lower
// pressures into the lower one, and fitted each to its source, the two
// surfaces differ there by up to 0.1 % in v and 0.035 K in T (CO2, WATER),
// while the liquid's volume changes by only kappa dp. Where the lower
// region's volume lies above the upper one's, the isotherm steps back to a
// larger volume: over a pressure range of up to 85 % of p another state has
// the same v and T (the inverse from (d, T) may find it). Where its
// temperature lies above the upper one's, T falls across the boundary along
// the isobar, and next to it (p, T) has two states. So the lower region's
// curves of every isobar are shifted by one cubic in the enthalpy each: the
// temperature by the upper envelope of its step at the boundary enthalpy of
// each isobar up to kMeetUpTo p_c (plus kMeetTemperatureMargin, where it is
// not below the upper one's already), then the volume likewise by that of
// its step along the isotherm there (including the step that the
// temperatures still make, (dv/dT)_p (T_L1 - T_L2), plus kMeetVolumeMargin
// v): T then rises across the boundary, and every isotherm steps down where
// it enters the lower region. The curve form holds a cubic exactly (its
// coefficients c1-c4 take it up), and one shift at all isobars leaves the
// differences between neighbouring isobars, and with them the kernel's
// (dT/dp)_h and (drho/dp)_h, as they were.
constexpr double kMeetUpTo = 0.95;
constexpr double kMeetTemperatureMargin = 2e-4;  // K
constexpr double kMeetVolumeMargin = 2e-5;       // relative

// The smallest cubic in h (near the smallest largest deviation from the
// steps where they are positive, raised to their upper envelope) that is at
// least step[i] at hb[i]; subtracted from the curves of the given table.
// Returns the largest step and the largest shift at the hb[i].
std::pair<double, double> shiftByUpperEnvelope(FittedSet& out, std::vector<double>& table,
                                               const std::vector<double>& hb, const std::vector<double>& step) {
    const int np = out.spec->nP;
    const size_t m = hb.size();
    const double lo = *std::min_element(hb.begin(), hb.end()), hi = *std::max_element(hb.begin(), hb.end());
    const double mid = 0.5 * (lo + hi), half = 0.5 * (hi - lo);
    std::vector<std::vector<long double>> cols(4, std::vector<long double>(m));
    for (size_t i = 0; i < m; ++i)
        for (int k = 0; k < 4; ++k) cols[k][i] = std::pow((hb[i] - mid) / half, k);
    auto cubic = [&](const std::vector<double>& c, size_t i) {
        double y = 0;
        for (int k = 0; k < 4; ++k) y += c[k] * static_cast<double>(cols[k][i]);
        return y;
    };
    // Where the step is negative already, the shift need not go below 0.
    std::vector<double> target(m);
    for (size_t i = 0; i < m; ++i) target[i] = std::max(step[i], 0.0);
    std::vector<double> best;
    minimaxLeastSquares(cols, target, std::vector<double>(m, 1.0), 29, &best);
    double raise = 0;
    for (size_t i = 0; i < m; ++i) raise = std::max(raise, step[i] - cubic(best, i));
    best[0] += raise;
    double largest = 0;
    for (size_t i = 0; i < m; ++i) largest = std::max(largest, std::fabs(cubic(best, i)));
    // C(h) = sum b_k ((h - mid) / half)^k; on a curve with centre x0 it is a
    // cubic in x = h - x0 with the coefficients of the shifted argument.
    const double b0 = best[0], b1 = best[1], b2 = best[2], b3 = best[3];
    for (int j = 0; j < np; ++j) {
        double* c[5];
        for (int k = 0; k < 5; ++k) c[k] = &table[k * np + j];
        const double s = (*c[0] - mid) / half;  // u = s + x / half
        *c[1] -= b0 + s * (b1 + s * (b2 + s * b3));
        *c[2] -= (b1 + s * (2 * b2 + 3 * s * b3)) / half;
        *c[3] -= (b2 + 3 * s * b3) / (half * half);
        *c[4] -= b3 / (half * half * half);
    }
    return {*std::max_element(step.begin(), step.end()), largest};
}

void meetUpperLiquid(FittedSet& out) {
    const SetSpec& spec = *out.spec;
    const int np = spec.nP, E = spec.nSat - 1;
    const double p_c = out.pressures[E];
    using Vedur::RT_FAMILY_T;
    using Vedur::RT_FAMILY_V;
    using Vedur::RT_SLOT_L1;
    using Vedur::RT_SLOT_L2;
    auto curve = [&](int family, int slot, int j) { return isobarCurve(out.curves[family][slot], np, j); };
    auto value = [](const Curve& c, double h) { return arctanValue(c.data(), h); };
    auto slope = [](const Curve& c, double h) { return arctanSlope(c.data(), h); };
    std::vector<double> hb;
    for (int j = 0; j < E && out.pressures[j] <= kMeetUpTo * p_c; ++j) hb.push_back(liquidSplitAt(out, j));
    const size_t m = hb.size();
    if (m < 8) throw Failure(std::string(spec.name) + ": too few isobars where the liquid regions meet");
    std::vector<double> step(m);
    for (size_t j = 0; j < m; ++j)
        step[j] = value(curve(RT_FAMILY_T, RT_SLOT_L2, j), hb[j]) - value(curve(RT_FAMILY_T, RT_SLOT_L1, j), hb[j]) +
                  kMeetTemperatureMargin;
    const auto temperature = shiftByUpperEnvelope(out, out.curves[RT_FAMILY_T][RT_SLOT_L2], hb, step);
    for (size_t j = 0; j < m; ++j) {
        const auto v1 = curve(RT_FAMILY_V, RT_SLOT_L1, j), T1 = curve(RT_FAMILY_T, RT_SLOT_L1, j);
        const double v = value(v1, hb[j]), dvdT = slope(v1, hb[j]) / slope(T1, hb[j]);
        step[j] = value(curve(RT_FAMILY_V, RT_SLOT_L2, j), hb[j]) - v +
                  dvdT * (value(T1, hb[j]) - value(curve(RT_FAMILY_T, RT_SLOT_L2, j), hb[j])) + kMeetVolumeMargin * v;
    }
    const auto volume = shiftByUpperEnvelope(out, out.curves[RT_FAMILY_V][RT_SLOT_L2], hb, step);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer,
                  "// Where the liquid regions meet (up to %.2f p_c), the lower one's curves are shifted by a cubic\n"
                  "// in h: T by up to %.3g K (largest step %.3g K), v by up to %.3g m3/kg (largest step %.3g m3/kg).\n",
                  kMeetUpTo, temperature.second, temperature.first, volume.second, volume.first);
    out.notes += buffer;
}

// Where the two vapour regions meet (hR1: a fixed enthalpy, or the dew or
// split line plus a fixed amount), the kernel switches from R1's curves to
// R2's. Fitted each to its source (with ranges that overlap by a margin),
// the two temperature curves differ there by their deviations, and where
// R2's lies below R1's, T steps down across the boundary along the isobar
// (by up to 0.06 K: WATER at 1.13 p_c, R407C at 1.11 p_c): next to it
// (p, T) has three states, and (d, T) may have two. So, outside the isobar
// intervals that reach into the band 0.95-1.1 p_c (next to p_c the two fits
// differ by tenths of a kelvin, and raising WATER's R2 there moved its T at
// 0.85-0.95 p_c to 1.1 K and folded its isotherms at p_c), each isobar's R2
// curves are shifted by a constant: the temperature up by the largest
// amount by which it lies below R1's at the boundary enthalpies where the
// kernel evaluates the isobar (those of the pressures out to its second
// neighbours on either side), plus kMeetTemperatureMargin; then the volume
// up by the largest amount by which R1's volume there lies above R2's,
// plus kMeetVolumeMargin v. An isotherm enters R1 from R2 as p rises; with
// T rising across the boundary it leaves R2 at a lower pressure than it
// enters R1 (T rises with p at constant h), and v, which falls with p at
// constant h and is not larger in R1 at the boundary, steps down. R1
// meets the saturation line and stays as it is; a constant leaves cp and
// the isobar's derivatives in h as they were (the chords between isobars
// change by the difference of two neighbours' constants). Then raised
// again where the kernel still steps down (its curve between isobars is
// the cubic through four, which weighs them with weights of either sign),
// until it nowhere does.
void meetVapourRegions(FittedSet& out) {
    const SetSpec& spec = *out.spec;
    const int np = spec.nP, E = spec.nSat - 1, perSide = 24;
    const std::vector<double>& P = out.pressures;
    const double p_c = P[E];
    using Vedur::RT_FAMILY_T;
    using Vedur::RT_FAMILY_V;
    using Vedur::RT_SLOT_R1;
    using Vedur::RT_SLOT_R2;
    std::vector<double>&T1 = out.curves[RT_FAMILY_T][RT_SLOT_R1], &T2 = out.curves[RT_FAMILY_T][RT_SLOT_R2];
    std::vector<double>&v1 = out.curves[RT_FAMILY_V][RT_SLOT_R1], &v2 = out.curves[RT_FAMILY_V][RT_SLOT_R2];
    std::vector<double> raised(np, 0.0), lifted(np, 0.0);
    int round = 0;
    for (;; ++round) {
        // The boundary enthalpies per isobar interval (i: P[i] to P[i + 1])
        // and the kernel's step down there.
        const realtime_fit::SetUnderTest set = underTest(out);
        RTRefrigerant* rec = Vedur::bindRTRefrigerant(set.tables);
        std::vector<std::vector<double>> hb(np - 1);
        std::vector<double> deficit(np - 1, 0.0);
        bool any = false;
        for (int i = 0; i + 1 < np; ++i)
            for (int k = 0; k <= perSide; ++k) {
                const double p = P[i] + (P[i + 1] - P[i]) * k / perSide;
                const double h = realtime_fit::vapourRegionBoundary(set.tables, rec, p);
                if (!std::isfinite(h)) continue;
                hb[i].push_back(h);
                const double step = realtime_fit::temperatureStep(rec, p, h);
                if (step < 0.5 * kMeetTemperatureMargin) deficit[i] = std::max(deficit[i], kMeetTemperatureMargin - step), any = true;
            }
        destroyRTRefrigerant(rec);
        if (round > 0 && !any) break;
        if (round == 8) throw Failure(std::string(spec.name) + ": T still steps down where the vapour regions meet");
        for (int j = 0; j < np; ++j) {
            if (P[j] > 0.95 * p_c && P[j] < 1.1 * p_c) continue;
            const Curve t1 = isobarCurve(T1, np, j), t2 = isobarCurve(T2, np, j);
            // First by the isobar's own curves, then by the kernel's steps.
            double raise = 0;
            for (int i = std::max(0, j - 2); i <= std::min(np - 2, j + 1); ++i) {
                if (round > 0) raise = std::max(raise, deficit[i]);
                else
                    for (double h : hb[i])
                        raise = std::max(raise, arctanValue(t1.data(), h) - arctanValue(t2.data(), h) + kMeetTemperatureMargin);
            }
            T2[1 * np + j] += raise;
            raised[j] += raise;
            const Curve w1 = isobarCurve(v1, np, j), w2 = isobarCurve(v2, np, j);
            double lift = 0;
            for (int i = std::max(0, j - 2); i <= std::min(np - 2, j + 1); ++i)
                for (double h : hb[i]) {
                    const double v = arctanValue(w1.data(), h);
                    lift = std::max(lift, v - arctanValue(w2.data(), h) + kMeetVolumeMargin * v);
                }
            v2[1 * np + j] += lift;
            lifted[j] += lift;
        }
    }
    char buffer[300];
    std::snprintf(buffer, sizeof buffer,
                  "// Where the vapour regions meet, the upper one's curves are raised per isobar: T by up to %.3g K, v by up\n"
                  "// to %.3g m3/kg (%d rounds).\n",
                  *std::max_element(raised.begin(), raised.end()), *std::max_element(lifted.begin(), lifted.end()), round);
    out.notes += buffer;
}

// The reciprocal compressibility of isobar j in slot r, fitted again once
// the temperature and volume curves are final: besides its source (within
// 3 %), the value kappa* that makes the identity of the combined function,
// (drho/dp)_h = d kappa + beta (1 - beta T) / cp on the set's own T, cp, v
// and beta = cp (dv/dh) / v, give the source's (drho/dp)_h, within 3 % of
// that derivative. Next to the pseudo-critical line, where d kappa and
// beta^2 T / cp nearly cancel, the two cannot both hold; kappa then gives
// way to the identity.
void refitCompressibility(FittedSet& out, const Source& src, int j, int r, const FitRange& range) {
    const SetSpec& spec = *out.spec;
    const int np = spec.nP, n = 48;
    const double p = out.pressures[j];
    const Curve Tc = isobarCurve(out.curves[Vedur::RT_FAMILY_T][r], np, j),
                vc = isobarCurve(out.curves[Vedur::RT_FAMILY_V][r], np, j);
    Samples sa = sample(src, p, range.lo, range.hi, n);
    std::vector<ArctanRow> rows;
    for (int i = 0; i < n; ++i) {
        const Source::State& st = sa.state[i];
        const double h = sa.h[i];
        rows.push_back({h, st.inverseKappa, 1 / (0.03 * st.inverseKappa), false});
        const double T = arctanValue(Tc.data(), h), cp = 1 / arctanSlope(Tc.data(), h);
        const double v = arctanValue(vc.data(), h), beta = cp * arctanSlope(vc.data(), h) / v;
        const double kappaStar = (st.drhodp - beta * (1 - beta * T) / cp) * v;
        if (!(kappaStar > 0) || !(st.drhodp > 0)) continue;
        rows.push_back({h, 1 / kappaStar, kappaStar * kappaStar / (0.03 * st.drhodp * v), false});
    }
    const double width = range.hi - range.lo;
    const ArctanFit fit = bestOverCentres(range.lo, width, [&](double x0) { return fitArctanRows(rows, x0, width); });
    if (finiteCurve(fit.coefficient))  // else the first fit stays
        storeCurve(out.curves[Vedur::RT_FAMILY_KAPPA][r], np, j, fit.coefficient);
}

// ---- Accuracy of a fitted set ----

// The identity of the combined function, (drho/dp)_h = beta (1 - beta T) /
// cp + kappa / v on the set's curves, follows the source within 5 % almost
// everywhere, but next to the pseudo-critical line its two terms nearly
// cancel and small errors of kappa and beta become large errors of the sum.
// In the isobar intervals where it misses the source or the density
// surface's (drho/dp)_h by more than this at a state of the random or grid
// check, the combined function gives the surface's (drho/dp)_h (that of
// RT_specificVolume_dvdh_dvdp) instead; the margin below 5 % keeps the
// choice valid for states between those checked. Next to p_c the identity
// misses by up to 10^4 times, the surface by far less.
constexpr double kIdentityLimit = 0.045;

void chooseSurfaceIntervals(FittedSet& f, const realtime_fit::Deviations& d) {
    f.identityMiss = d.intervalMiss;
    f.identityMiss.resize(f.spec->nP - 1, 0.0);
    f.surfaceDrhodp.assign(f.identityMiss.size(), 0);
    for (size_t i = 0; i < f.identityMiss.size(); ++i) f.surfaceDrhodp[i] = f.identityMiss[i] > kIdentityLimit;
}

// The chosen intervals, one line each, with the largest miss of the
// identity there (for the documentation).
std::string surfaceIntervals(const FittedSet& f) {
    std::string o;
    char buffer[200];
    const double p_c = f.pressures[f.spec->general.criticalRow];
    for (size_t i = 0; i < f.surfaceDrhodp.size(); ++i)
        if (f.surfaceDrhodp[i]) {
            std::snprintf(buffer, sizeof buffer,
                          "//   isobars %zu-%zu, %.8g-%.8g Pa (%.3f-%.3f p_c): identity off by up to %.2g %%\n", i,
                          i + 1, f.pressures[i], f.pressures[i + 1], f.pressures[i] / p_c, f.pressures[i + 1] / p_c,
                          100 * f.identityMiss[i]);
            o += buffer;
        }
    return o.empty() ? "//   none\n" : o;
}

// What the check does not accept: (drho/dp)_h <= 0 anywhere in one phase;
// (drho/dp)_h, w and that of the combined function beyond 5 % outside the
// band around p_c.
std::string derivativeFailures(const SetSpec& s, const realtime_fit::Deviations& d) {
    using namespace realtime_fit;
    std::string o;
    char buffer[256];
    if (d.nonPositive) {
        std::snprintf(buffer, sizeof buffer, "%s: (drho/dp)_h <= 0 at %ld states (first at p %.8g Pa, h %.8g J/kg); ",
                      s.name, d.nonPositive, d.nonPositiveP, d.nonPositiveH);
        o += buffer;
    }
    for (int z = 0; z < ZONE_BAND; ++z)
        for (int f : {FAMILY_DRHODP, FAMILY_W, FAMILY_IDENTITY}) {
            if (!d.seen[z][f]) continue;
            const double bound = familyTarget[f];
            if (d.worst[z][f] <= bound) continue;
            std::snprintf(buffer, sizeof buffer, "%s, zone %s: %s %.3g beyond %g (p %.8g Pa, h %.8g J/kg); ", s.name,
                          zoneName[z], realtime_fit::familyName[f], d.worst[z][f], bound, d.whereP[z][f],
                          d.whereH[z][f]);
            o += buffer;
        }
    return o;
}
// The sign checks that fail a set, each with its count and a state: on the
// grid, isotherms that fold ((dv/dp)_T >= 0, the state where the set's
// kappa_T lies furthest below zero), isobars that fold (cp <= 0, the first)
// and T stepping down across the split line beyond kSplitStepLimit; at
// every state checked, kappa <= 0 (the first). Empty where none. (The
// speed of sound beyond a factor 2 of the source's or at its floor is
// reported by foldSummary.)
std::string signFailures(const SetSpec& s, const realtime_fit::Deviations& grid, const realtime_fit::Deviations& checked) {
    using namespace realtime_fit;
    long folds = 0, isobarFolds = 0;
    for (int z = 0; z < ZONES; ++z) folds += grid.folds[z], isobarFolds += grid.isobarFolds[z];
    std::string o;
    char buffer[256];
    if (folds) {
        std::snprintf(buffer, sizeof buffer, "%s: (dv/dp)_T >= 0 at %ld grid states (worst at p %.8g Pa, h %.8g J/kg); ",
                      s.name, folds, grid.foldP, grid.foldH);
        o += buffer;
    }
    if (isobarFolds) {
        std::snprintf(buffer, sizeof buffer, "%s: cp <= 0 at %ld grid states (first at p %.8g Pa, h %.8g J/kg); ",
                      s.name, isobarFolds, grid.isobarFoldP, grid.isobarFoldH);
        o += buffer;
    }
    if (grid.splitStepWorst > kSplitStepLimit) {
        std::snprintf(buffer, sizeof buffer, "%s: T steps down across the split line by %.3g K at p %.8g Pa; ", s.name,
                      grid.splitStepWorst, grid.splitStepP);
        o += buffer;
    }
    if (grid.saturationMisses) {
        std::snprintf(buffer, sizeof buffer,
                      "%s: liquid hotter than T_bubble or vapour colder than T_dew at %ld grid states (largest %.3g K "
                      "at p %.8g Pa, h %.8g J/kg); ",
                      s.name, grid.saturationMisses, grid.saturationMissWorst, grid.saturationMissP,
                      grid.saturationMissH);
        o += buffer;
    }
    if (checked.kappaNonPositive) {
        std::snprintf(buffer, sizeof buffer, "%s: kappa <= 0 at %ld states checked (first at p %.8g Pa, h %.8g J/kg); ",
                      s.name, checked.kappaNonPositive, checked.kappaNonPositiveP, checked.kappaNonPositiveH);
        o += buffer;
    }
    return o;
}

using realtime_fit::Deviations;
using realtime_fit::FAMILIES;
using realtime_fit::ZONES;

// The tables of a fitted set as the kernel reads them.
realtime_fit::SetUnderTest underTest(const FittedSet& f) {
    const SetSpec& spec = *f.spec;
    realtime_fit::SetUnderTest t{spec.name, {&spec.general, f.pressures.data(), f.sat.data(), {}}, spec.transportTmin};
    if (!f.surfaceDrhodp.empty()) t.tables.surfaceDrhodp = f.surfaceDrhodp.data();
    for (int fam = 0; fam < 6; ++fam)
        for (int r = 0; r < 4; ++r) t.tables.curves[fam][r] = f.curves[fam][spec.ownL2 ? r : std::min(r, 2)].data();
    return t;
}

// Where the liquid's isotherms of a fitted set fold ((dv/dp)_T >= 0: the
// inverse from (d, T) then finds another state with the same v and T), the
// chord of the temperature between the two isobars at fixed h has fallen
// below the change that the chord of the volume allows: next to p_c the
// source's change between neighbouring isobars (a few hundredths of a
// kelvin) is smaller than a curve's deviation. So, after the fit, the
// states with (dv/dp)_T under a tenth of -v kappa are searched on a grid
// between foldRepairFrom and foldRepairTo p_c, and the liquid temperature
// curves of the isobars inside that band that weigh little outside it are
// fitted again, one at a time in sweeps alternately down and up: to their
// source states; to the curves of both neighbours minus the source's change
// between the two at those states and at the marked enthalpies (within a
// share of kappa dp / beta, the slack of the source's isotherm); held at
// the liquid end (bubble or split line); and held rising (cp > 0) next to
// h_c. Repeated until no such state is left or `rounds` passed; the curves
// of the round with the fewest folds are kept. Then the
// vapour curves from p_c up are held to the new liquid curves at the split
// line, so that T keeps stepping up there.
void repairIsothermFolds(FittedSet& out, const Source& src) {
    const SetSpec& spec = *out.spec;
    const GeneralData& g = spec.general;
    const int np = spec.nP, E = spec.nSat - 1;
    const std::vector<double>& P = out.pressures;
    const double p_c = P[E], h_c = out.sat[E];
    // The search grid: pressures per isobar interval, enthalpies per
    // pressure, and the grid steps marked on either side of a fold.
    constexpr int perInterval = 8, enthalpies = 240, dilate = 3;
    const int rounds = spec.foldRounds;
    // Value rows: innerValueShare of the slack, at most valueCap K. Slope
    // rows of isobars that weigh nowhere outside the band: within
    // innerSlopeTolerance of max(|dT/dh|, slopeFloor times its mean); of
    // those that weigh outside it: 3 % of the source's slope.
    constexpr double innerValueShare = 0.25, valueCap = 0.1, innerSlopeTolerance = 0.3, slopeFloor = 0.3;
    // Chord rows: the set's foldChordShare of the slack. A curve is movable
    // when it weighs at most maxWeight at any state outside the band.
    const double chordShare = spec.foldChordShare;
    constexpr double maxWeight = 0.25;
    // The liquid end is held within holdTolerance K (to the source below p_c,
    // to the vapour curve above).
    constexpr double holdTolerance = 0.03;
    // Where a refitted curve's slope falls below half of cpSlopeShare times
    // its mean slope (at cpChecks states over its range), slope rows to the
    // larger of the source's slope and that share, within cpTolerance of it,
    // and a refit, at most cpAttempts times.
    constexpr double cpSlopeShare = 0.05, cpTolerance = 0.1;
    constexpr int cpChecks = 20000, cpAttempts = 16;
    // Rows per slot and isobar: grid enthalpy indices per pressure of the grid.
    std::vector<std::vector<std::vector<char>>> marked(4, std::vector<std::vector<char>>(np));
    std::vector<std::vector<std::vector<double>>> markedH(4, std::vector<std::vector<double>>(np));
    const std::vector<double> original[4] = {{}, {}, out.curves[0][2], out.curves[0][3]};
    // Liquid end of the kernel's liquid range at p: the bubble line below p_c
    // (linear between the isobars' saturation rows), the split line above.
    auto liquidEnd = [&](double p) {
        if (p >= p_c) return Vedur::supercriticalSplit(g, p_c, h_c, p);
        int j = 0;
        while (j + 1 < E && P[j + 1] <= p) ++j;
        const double a = out.sat[j], b = j + 1 < E ? out.sat[j + 1] : h_c;
        return a + (b - a) * (p - P[j]) / (P[j + 1] - P[j]);
    };
    int rejected = 0;
    // The sweeps need not settle: the curves of the round with the fewest
    // folds on the search grid (the later one of equals) are kept.
    long fewest = -1;
    std::vector<double> kept[4];
    for (int round = 0; round <= rounds; ++round) {
        const realtime_fit::SetUnderTest set = underTest(out);
        RTRefrigerant* rec = Vedur::bindRTRefrigerant(set.tables);
        long folds = 0;
        std::vector<std::vector<char>> foldAt(4, std::vector<char>(np, 0));
        for (int i = 0; i + 1 < np - 1; ++i) {
            if (!(P[i + 1] > spec.foldRepairFrom * p_c && P[i] < spec.foldRepairTo * p_c)) continue;
            for (int k = 0; k < perInterval; ++k) {
                const double p = P[i] + (k + 0.5) / perInterval * (P[i + 1] - P[i]);
                double h_l = h_c, h_v = h_c;
                if (p < p_c) {
                    double p_l, p_v, T_l, T_v, d_l, d_v, s_l, s_v;
                    RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, rec, p);
                }
                const double hHigh = p < p_c ? h_l : Vedur::supercriticalSplit(g, p_c, h_c, p);
                const double hLow = src.enthalpy(p, out.T_low + 2);
                if (!(hHigh > hLow)) continue;
                for (int m = 0; m < enthalpies; ++m) {
                    const double h = hLow + (m + 0.5) / enthalpies * (hHigh - hLow);
                    const int slot = Vedur::regionSlot(Vedur::rtRegionOf(rec, p, h, false).code);
                    if (slot < 2) continue;
                    const int r = spec.ownL2 ? slot : 2;
                    double T, cp, v, dvdh, dvdp, kappa;
                    RT_Temperature_specificHeatCapacity(&T, &cp, rec, p, h);
                    RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, rec, p, h);
                    RT_compressibility(&kappa, rec, p, h);
                    const double dp = 1e-6 * p;
                    const double dTdp = (RT_Temperature(rec, p + dp, h) - RT_Temperature(rec, p - dp, h)) / (2 * dp);
                    const double kappaT = -(dvdp - dvdh * dTdp * cp) / v;
                    if (kappaT > 0.1 * kappa) continue;
                    folds += kappaT <= 0;
                    foldAt[r][i] = 1;
                    if (marked[r][i].empty()) marked[r][i].assign(enthalpies, 0), markedH[r][i].assign(enthalpies, NAN);
                    for (int q = std::max(0, m - dilate); q <= std::min(enthalpies - 1, m + dilate); ++q) {
                        const double hq = hLow + (q + 0.5) / enthalpies * (hHigh - hLow);
                        if (!marked[r][i][q] || std::isnan(markedH[r][i][q])) markedH[r][i][q] = hq;
                        marked[r][i][q] = 1;
                    }
                }
            }
        }
        destroyRTRefrigerant(rec);
        long marks = 0;
        for (int r = 2; r < 4; ++r)
            for (int i = 0; i < np; ++i)
                for (char c : marked[r][i]) marks += c;
        std::fprintf(stderr, "%s: isotherm fold repair, round %d: %ld fold states, %ld chord rows, %d fits kept back\n",
                     spec.name, round, folds, marks, rejected);
        if (fewest < 0 || folds <= fewest) {
            fewest = folds;
            for (int r = 2; r < 4; ++r) kept[r] = out.curves[0][r];
        }
        if (round == rounds) break;
        bool any = round == 0;
        for (int r = 2; r < 4; ++r)
            for (int i = 0; i < np; ++i) any = any || foldAt[r][i];
        if (!any) break;
        // Each movable curve is refitted with rows that give its chords to
        // both neighbours the source's change (at the neighbours' curves of
        // the last round).
        // Movable: isobars in the band whose curve weighs at most a quarter
        // in the kernel's linear interpolation at any state outside it;
        // those that weigh at all keep their slope tolerance.
        const double lowEdge = spec.foldRepairFrom * p_c, highEdge = spec.foldRepairTo * p_c;
        for (int r = 2; r < 4; ++r) {
            if (out.temperatureStates[r].empty()) continue;
            std::vector<int> which;
            std::vector<double> slopeTolerances;
            for (int i = 1; i < np - 1; ++i) {
                if (!(P[i] > lowEdge && P[i] < highEdge) || !out.temperatureStates[r][i].have) continue;
                const double below = P[i - 1] < lowEdge ? (std::min(lowEdge, P[i]) - P[i - 1]) / (P[i] - P[i - 1]) : 0;
                const double above = P[i + 1] > highEdge ? (P[i + 1] - std::max(highEdge, P[i])) / (P[i + 1] - P[i]) : 0;
                if (below > maxWeight || above > maxWeight) continue;
                which.push_back(i);
                slopeTolerances.push_back(below > 0 || above > 0 ? 0.03 : innerSlopeTolerance);
            }
            if (which.empty()) continue;
            for (size_t m = 1; m < which.size(); ++m)
                if (which[m] != which[m - 1] + 1) throw Failure(std::string(spec.name) + ": isobars of the fold repair not contiguous");
            std::vector<std::vector<double>> extraH(np);
            for (int i = 0; i < np; ++i)
                for (int q = 0; q < (int)marked[r][i].size(); ++q)
                    if (marked[r][i][q]) extraH[i].push_back(markedH[r][i][q]);
            // One curve at a time, each to its source and its chords to the
            // neighbours as they stand (sweeps alternately down and up).
            std::vector<int> sweep = which;
            if (round % 2 == 0) std::reverse(sweep.begin(), sweep.end());
            for (size_t n = 0; n < sweep.size(); ++n) {
                const int i = sweep[n];
                const size_t m = std::find(which.begin(), which.end(), i) - which.begin();
                const FittedSet::TemperatureStates& ts = out.temperatureStates[r][i];
                std::vector<ArctanRow> rows = ts.pins;
                std::vector<double>& table = out.curves[0][r];
                for (int other : {i - 1, i + 1}) {
                    const int interval = std::min(i, other);
                    const Curve neighbour = isobarCurve(table, np, other);
                    std::vector<double> hs = extraH[interval];
                    hs.insert(hs.end(), ts.h.begin(), ts.h.end());
                    for (double h : hs) {
                        const Source::Liquid own = liquidAt(out, src, i, h), at = liquidAt(out, src, other, h);
                        const Source::Liquid& upper = other > i ? at : own;
                        if (!std::isfinite(own.T) || !std::isfinite(at.T) || !(upper.kappa > 0)) continue;
                        const double slack = upper.kappa * std::fabs(P[other] - P[i]) / std::fabs(upper.beta);
                        rows.push_back({h, arctanValue(neighbour.data(), h) - (at.T - own.T), 1 / (chordShare * slack), false});
                    }
                }
                // Where the liquid range ends (bubble or split line) the
                // curve keeps its value, so that the steps there stay.
                for (int k = 0; k < 9; ++k) {
                    const double p = P[i - 1] + (P[i + 1] - P[i - 1]) * k / 8;
                    const double h = liquidEnd(p);
                    double y = liquidAt(out, src, i, h).T;
                    if (p >= p_c) {
                        // The vapour curve of the isobar just above the split line.
                        const double pLine = g.splitSlope != 0 ? p_c + (h - h_c) / g.splitSlope : p;
                        const int vs = Vedur::regionSlot(
                            Vedur::selectRegion(g, p_c, h_c, h_c, h_c, pLine, h + 1e-6 * std::fabs(h), false).code);
                        y = arctanValue(isobarCurve(out.curves[0][vs], np, i).data(), h);
                    }
                    if (std::isfinite(y)) rows.push_back({h, y, 1 / holdTolerance, false});
                }
                const double dpMin = std::min(P[i + 1] - P[i], P[i] - P[i - 1]);
                double meanSlope = 0;
                for (double v : ts.slopes) meanSlope += std::fabs(v) / ts.slopes.size();
                const bool weighs = slopeTolerances[m] < innerSlopeTolerance;
                for (size_t k = 0; k < ts.h.size(); ++k) {
                    double tol = 0.1;
                    const Source::Liquid at = liquidAt(out, src, i, ts.h[k]);
                    if (at.kappa > 0 && std::isfinite(at.beta))
                        tol = std::max(0.002, std::min(weighs ? 0.1 : valueCap, innerValueShare * at.kappa * dpMin / std::fabs(at.beta)));
                    rows.push_back({ts.h[k], ts.y[k], 1 / tol, false});
                    const double slopeScale = weighs ? std::fabs(ts.slopes[k]) : std::max(std::fabs(ts.slopes[k]), slopeFloor * meanSlope);
                    rows.push_back({ts.h[k], ts.slopes[k], 1 / (slopeTolerances[m] * slopeScale), true});
                }
                // Where the fit falls along the isobar (cp <= 0) or all but
                // (next to h_c the source's dT/dh nearly vanishes) over the
                // kernel's range, slope rows hold it up there and the curve
                // is fitted again.
                const double from = std::min(ts.lo, liquidEnd(P[i - 1])), to = std::max(liquidEnd(P[i + 1]), ts.lo + ts.width);
                ArctanFit fit{};
                for (int attempt = 0; attempt < cpAttempts; ++attempt) {
                    fit = bestOverCentres(ts.lo, ts.width, [&](double x0) { return fitArctanRows(rows, x0, ts.width); });
                    for (int ref : {i - 1, i, i + 1}) {
                        const double x0 = table[ref], f = table[6 * np + ref];
                        const ArctanFit trial = fitArctanRows(rows, x0, ts.width, &f);
                        if (trial.score < fit.score) fit = trial;
                    }
                    int added = 0;
                    const double minSlope = cpSlopeShare * meanSlope;
                    for (int k = 0; k <= cpChecks; ++k) {
                        const double h = from + (to - from) * k / cpChecks, d = std::min(1e-4, 0.25 / cpChecks) * (to - from);
                        const double fitSlope = (arctanValue(fit.coefficient, h + d) - arctanValue(fit.coefficient, h - d)) / (2 * d);
                        if (fitSlope > 0.5 * minSlope) continue;
                        const Source::Liquid at = liquidAt(out, src, i, h);
                        double target = std::isfinite(at.dTdh) ? std::max(at.dTdh, minSlope) : minSlope;
                        if (!(target > 0)) continue;
                        rows.push_back({h, target, 1 / (cpTolerance * target), true});
                        ++added;
                    }
                    if (!added) break;
                }
                if (!finiteCurve(fit.coefficient)) {
                    ++rejected;
                    continue;
                }
                storeCurve(table, np, i, fit.coefficient);
            }
        }
    }
    for (int r = 2; r < 4; ++r) out.curves[0][r] = kept[r];
    // From p_c up the vapour temperature curves of the refitted isobars are
    // fitted again, held to the new liquid curve where the split line passes.
    std::vector<int> refitted;
    for (int i = E; i < np - 1; ++i)
        for (int r = 2; r < 4; ++r)
            if (!original[r].empty() && isobarCurve(original[r], np, i) != isobarCurve(out.curves[0][r], np, i)) {
                refitted.push_back(i);
                break;
            }
    holdVapourCurvesAtSplit(out, src, refitted);
}

// The vapour temperature curves of the given isobars (from p_c up) fitted
// again as the near-critical fits refit them (fitTemperatureCurve), held
// within kVapourHold K to the isobar's liquid curve where the split line
// passes (between the isobars two below and two above).
void holdVapourCurvesAtSplit(FittedSet& out, const Source& src, const std::vector<int>& isobars) {
    const SetSpec& spec = *out.spec;
    const int np = spec.nP;
    const std::vector<double>& P = out.pressures;
    const double p_c = P[spec.nSat - 1];
    for (int i : isobars) {
        for (int r = 0; r < 2; ++r) {
            if (out.temperatureStates[r].empty() || !out.temperatureStates[r][i].have) continue;
            const FittedSet::TemperatureStates& ts = out.temperatureStates[r][i];
            const std::vector<ArctanRow> pins = splitPins(out, i, r, kVapourHold, 2);
            if (pins.empty()) continue;
            const ArctanFit fit = fitTemperatureCurve(spec, src, P[i], p_c, r, ts.h, ts.y, ts.slopes, pins, ts.lo, ts.width, true);
            if (!finiteCurve(fit.coefficient)) continue;
            storeCurve(out.curves[0][r], np, i, fit.coefficient);
            out.worst[0][r] = std::max(out.worst[0][r], fit.maxError);
        }
    }
}

// Rows that hold the vapour temperature curve of isobar i in slot r within
// tolerance K to the isobar's liquid curve where the split line passes, from
// the isobar two below (p_c at least) to the one `above` isobars above, at
// the states whose vapour side the kernel takes from slot r.
std::vector<ArctanRow> splitPins(const FittedSet& out, int i, int r, double tolerance, int above) {
    const GeneralData& g = out.spec->general;
    const int np = out.spec->nP, E = out.spec->nSat - 1;
    const std::vector<double>& P = out.pressures;
    const double p_c = P[E], h_c = out.sat[E];
    const double a = Vedur::supercriticalSplit(g, p_c, h_c, P[std::max(i - 2, E)]);
    const double b = Vedur::supercriticalSplit(g, p_c, h_c, P[std::min(i + above, np - 1)]);
    std::vector<ArctanRow> pins;
    for (int k = 0; k < kSplitPins; ++k) {
        const double h = a + (b - a) * k / (kSplitPins - 1);
        // The vapour curve the kernel takes just above the line where it
        // passes h.
        const double pLine = g.splitSlope != 0 ? p_c + (h - h_c) / g.splitSlope : P[i];
        const int slot = Vedur::regionSlot(
            Vedur::selectRegion(g, p_c, h_c, h_c, h_c, pLine, h + 1e-6 * std::fabs(h), false).code);
        if (slot == r) pins.push_back({h, arctanValue(isobarCurve(out.curves[0][2], np, i).data(), h), 1 / tolerance, false});
    }
    return pins;
}

// The bounds as a table of the check (one row per zone) and as the rows of
// the documentation's table.
std::string boundTables(const SetSpec& s, const Deviations& d) {
    using realtime_fit::familyTarget;
    std::string o = std::string("bounds of ") + s.name + ":\n";
    char buffer[96];
    for (int z = 0; z < realtime_fit::ZONE_BAND; ++z) {
        o += "    {";
        for (int fam = 0; fam < FAMILIES; ++fam) {
            std::snprintf(buffer, sizeof buffer, "%s%.2g", fam ? ", " : "", realtime_fit::boundOf(d, z, fam));
            o += buffer;
        }
        o += std::string("},  // ") + realtime_fit::zoneName[z] + "\n";
    }
    for (int z = 0; z < realtime_fit::ZONE_BAND; ++z) {
        o += std::string("| ") + realtime_fit::zoneName[z];
        for (int fam = 0; fam < FAMILIES; ++fam) {
            const double b = realtime_fit::boundOf(d, z, fam);
            if (!d.seen[z][fam])
                o += " | -";
            else if (b == familyTarget[fam])
                o += " | ok";
            else {
                const bool absolute = fam == realtime_fit::FAMILY_T || fam == realtime_fit::FAMILY_S;
                std::snprintf(buffer, sizeof buffer, " | %.2g%s", absolute ? b : 100 * b,
                              fam == realtime_fit::FAMILY_T ? " K" : absolute ? "" : " %");
                o += buffer;
            }
        }
        o += " |\n";
    }
    return o;
}

// Every miss of a target outside the band around p_c, with its state.
std::string misses(const SetSpec& s, const Deviations& d) {
    std::string o;
    char buffer[256];
    for (int z = 0; z < realtime_fit::ZONE_BAND; ++z)
        for (int fam = 0; fam < FAMILIES; ++fam)
            if (d.seen[z][fam] && d.worst[z][fam] > realtime_fit::familyTarget[fam]) {
                std::snprintf(buffer, sizeof buffer,
                              "  %s, zone %s, family %s: %.3g beyond the target %g (p %.8g Pa, h %.8g J/kg)\n",
                              s.name, realtime_fit::zoneName[z], realtime_fit::familyName[fam], d.worst[z][fam],
                              realtime_fit::familyTarget[fam], d.whereP[z][fam], d.whereH[z][fam]);
                o += buffer;
            }
    return o;
}

void writeArray(std::ostream& o, const std::string& name, const std::vector<double>& v, int perLine = 4) {
    o << "const double " << name << "[" << v.size() << "] = {";
    char buffer[40];
    for (size_t i = 0; i < v.size(); ++i) {
        if (i % perLine == 0) o << "\n   ";
        std::snprintf(buffer, sizeof buffer, " %.17g,", v[i]);
        o << buffer;
    }
    o << "\n};\n";
}

std::string render(const FittedSet& f, const Deviations& d, const std::string& fingerprint) {
    using realtime_fit::zoneTable;
    const SetSpec& s = *f.spec;
    const GeneralData& g = s.general;
    VLEFluidInformation info;
    Vedur_getVLEFluidInformation_name(&info, s.medium);
    std::ostringstream o;
    o << "// Generated by tools/realtime_fit/realtime_fit; do not edit.\n"
      << "// Real-time data set \"" << s.name << "\", fitted from the library's medium " << s.medium << ".\n"
      << realtime_fit::fingerprintLabel << fingerprint << "\n"
      << "// Equation of state: " << info.EquationOfState.LiteratureReference << "\n"
      << "// Thermal conductivity: " << info.ThermalConductivity.LiteratureReference << "\n"
      << "// Viscosity: " << info.Viscosity.LiteratureReference << "\n"
      << "// Lowest fit temperature " << f.T_low << " K.\n"
      << "// Largest deviation of the curves from the source at the fitted states of\n"
      << "// each isobar (T and s absolute, K and J/(kg K); the others relative):\n";
    for (int fam : {0, 1, 2, 4, 3, 5}) {
        o << "//   " << familyName[fam] << ":";
        char buffer[64];
        for (int r = 0; r < (s.ownL2 ? 4 : 3); ++r) {
            std::snprintf(buffer, sizeof buffer, " %s %.3g", regionName[r], f.worst[fam][r]);
            o << buffer;
        }
        o << "\n";
    }
    o << "// Largest deviations from the source at " << d.states << " random one-phase states per zone\n"
      << "// (T in K, s in J/(kg K), the others in %; * misses the target; drhodp of\n"
      << "// RT_specificVolume_dvdh_dvdp, w of RT_speedOfSound, identity the combined function):\n"
      << "//                              T   density         s        cp     kappa    lambda        nu    drhodp         w  identity\n"
      << zoneTable(d, "//   ");
    o << f.notes;
    o << "// (drho/dp)_h of the combined function from the density surface instead of\n"
      << "// its identity in the isobar intervals where the identity is off by more\n"
      << "// than " << 100 * kIdentityLimit << " % from the source or the surface at a checked state:\n"
      << surfaceIntervals(f);
    o << "#include \"realtime/RTRefrigerant.h\"\n\nnamespace Vedur {\n\nnamespace {\n\n";
    char buffer[512];
    std::snprintf(buffer, sizeof buffer,
                  "const GeneralData %sGeneralData = {%d, %d, %.17g, %.17g, %.17g, %d, %.17g, %d, %.17g, %.17g, %d, "
                  "%.17g, %d, %.17g};\n\n",
                  s.prefix, g.criticalRow, g.isobarCount, g.molarMass, g.splitSlope, g.vapourSplit,
                  g.vapourSplitMode, g.transportVapourSplit, g.transportVapourSplitMode, g.h_max, g.liquidSplit,
                  g.liquidSplitMode, g.transportLiquidSplit, g.transportLiquidSplitMode, g.h_min);
    o << buffer;
    writeArray(o, std::string(s.prefix) + "PressureData", f.pressures);
    writeArray(o, std::string(s.prefix) + "SatData", f.sat);
    const int slots = s.ownL2 ? 4 : 3;
    auto tableName = [&](int fam, int r) {
        std::string family = fam == 4 ? s.kappaName : familyName[fam];
        return std::string(s.prefix) + family + regionName[r] + "Data";
    };
    for (int fam = 0; fam < 6; ++fam)
        for (int r = 0; r < slots; ++r) writeArray(o, tableName(fam, r), f.curves[fam][r]);
    o << "const unsigned char " << s.prefix << "SurfaceDrhodpData[" << f.surfaceDrhodp.size() << "] = {";
    for (size_t i = 0; i < f.surfaceDrhodp.size(); ++i)
        o << (i % 24 ? " " : "\n    ") << int(f.surfaceDrhodp[i]) << ",";
    o << "\n};\n";
    o << "}  // namespace\n\nextern const RTDataSet " << s.symbol << ";\nconst RTDataSet " << s.symbol << " = {\n    &"
      << s.prefix << "GeneralData, " << s.prefix << "PressureData, " << s.prefix << "SatData,\n    {\n";
    for (int fam = 0; fam < 6; ++fam) {
        o << "        {";
        for (int r = 0; r < 4; ++r) o << (r ? ", " : "") << tableName(fam, r < slots ? r : 2);
        o << "},\n";
    }
    o << "    },\n    " << s.prefix << "SurfaceDrhodpData};\n\n}  // namespace Vedur\n";
    return o.str();
}

}  // namespace

// The accuracy the documentation states: random states of this seed.
constexpr std::uint64_t kAccuracySeed = 20240611;
constexpr long kAccuracyStates = 100000;
// Random states of the final check, whose largest deviations the header,
// the documentation and the tests state.
constexpr long kFinalAccuracyStates = 1000000;
// Enthalpies per pressure of the grid check.
constexpr int kGridEnthalpies = 120;

// The checks of a set, fitted or committed: the accuracy at the random
// states (returned in *random) and on the grid within the bounds of the
// documentation and the test, the signs, the folds, the steps where the
// vapour regions meet, and the one-phase curves against the saturation
// temperatures. Throws Failure with every check that fails.
void checkSet(const SetSpec& s, const realtime_fit::SetUnderTest& set, const Source& src, Deviations* random) {
    const Deviations d = realtime_fit::randomAccuracy(set, src, kAccuracySeed, kFinalAccuracyStates);
    std::fprintf(stderr, "random states:\n%s%s", realtime_fit::zoneTable(d, "  ").c_str(), misses(s, d).c_str());
    Deviations checked = realtime_fit::gridAccuracy(set, src, kGridEnthalpies);
    std::fprintf(stderr, "grid:\n%s%s%s", realtime_fit::zoneTable(checked, "  ").c_str(), misses(s, checked).c_str(),
                 realtime_fit::foldSummary(checked, set.tables.pressureData[s.nSat - 1]).c_str());
    const Deviations grid = checked;
    realtime_fit::merge(checked, d);
    // The bounds of the documentation and of the test: random states and
    // grid together.
    std::fprintf(stderr, "%s", boundTables(s, checked).c_str());
    const std::string failed = derivativeFailures(s, checked);
    if (!failed.empty()) throw Failure(failed);
    // Every set: on the grid no fold of the isotherms or isobars, at every
    // state checked a positive compressibility.
    const std::string broken = signFailures(s, grid, checked);
    if (!broken.empty()) throw Failure(broken);
    if (grid.vapourSteps > 0)
        throw Failure(std::string(s.name) + ": T steps down where the vapour regions meet at " +
                      std::to_string(grid.vapourSteps) + " grid pressures");
    *random = d;
}

int main(int argc, char** argv) {
    int first = 1;
    const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    const bool verify = argc > 1 && std::strcmp(argv[1], "--verify") == 0;
    if (check || verify) ++first;
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s [--check | --verify] <source tree> [set ...]\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[first]) + "/src/realtime/data";
    std::string fingerprint, error;
    if (!realtime_fit::fingerprint(argv[first], fingerprint, error)) {
        std::fprintf(stderr, "realtime_fit: %s; no file written\n", error.c_str());
        return 1;
    }
    std::vector<const SetSpec*> chosen;
    for (const SetSpec& s : sets) {
        bool take = argc == first + 1;
        for (int i = first + 1; i < argc; ++i) take = take || std::strcmp(argv[i], s.key) == 0;
        if (take) chosen.push_back(&s);
    }
    if (verify) {
        // The checks of the fit on the compiled-in sets, without fitting.
        int count = 0;
        const Vedur::RTDataSetName* compiled = Vedur::rtDataSetNames(&count);
        int failed = 0;
        for (const SetSpec* s : chosen) {
            const Vedur::RTDataSet* tables = nullptr;
            for (int i = 0; i < count; ++i)
                if (std::strcmp(compiled[i].name, s->name) == 0) tables = compiled[i].set;
            std::fprintf(stderr, "checking the compiled-in %s against %s\n", s->name, s->medium);
            try {
                if (!tables) throw Failure(std::string(s->name) + ": no compiled-in set");
                Deviations d;
                checkSet(*s, {s->name, *tables, s->transportTmin}, Source(s->medium), &d);
            } catch (const Failure& e) {
                std::fprintf(stderr, "realtime_fit: %s\n", e.what());
                ++failed;
            }
        }
        return failed ? 1 : 0;
    }
    std::vector<std::pair<std::string, std::string>> files;
    try {
        for (const SetSpec* s : chosen) {
            std::fprintf(stderr, "fitting %s from %s\n", s->name, s->medium);
            FittedSet fitted = fitSet(*s);
            Source src(s->medium);
            {
                // The identity by itself on both checks chooses the
                // intervals of the surface's (drho/dp)_h.
                const realtime_fit::SetUnderTest first = underTest(fitted);
                Deviations alone = realtime_fit::randomAccuracy(first, src, kAccuracySeed, kAccuracyStates);
                realtime_fit::merge(alone, realtime_fit::gridAccuracy(first, src, kGridEnthalpies));
                chooseSurfaceIntervals(fitted, alone);
                std::fprintf(stderr, "identity by itself and surface (drho/dp)_h, random states and grid:\n%s"
                             "surface (drho/dp)_h in the combined function:\n%s",
                             realtime_fit::identityTable(alone, "  ").c_str(), surfaceIntervals(fitted).c_str());
            }
            const realtime_fit::SetUnderTest set = underTest(fitted);
            Deviations d;
            checkSet(*s, set, src, &d);
            files.emplace_back(folder + "/" + s->prefix + "Data.cpp", render(fitted, d, fingerprint));
        }
    } catch (const Failure& e) {
        std::fprintf(stderr, "realtime_fit: %s; no file written\n", e.what());
        return 1;
    }
    if (check) {
        // Compares the fresh sets with the files in the folder.
        int differ = 0;
        for (const auto& file : files) {
            std::ifstream in(file.first, std::ios::binary);
            std::ostringstream old;
            old << in.rdbuf();
            if (!in || old.str() != file.second) {
                std::fprintf(stderr, "%s differs from a fresh fit\n", file.first.c_str());
                ++differ;
            }
        }
        return differ ? 1 : 0;
    }
    for (const auto& file : files) {
        std::ofstream out(file.first);
        out << file.second;
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.first.c_str());
            return 1;
        }
    }
    return 0;
}
