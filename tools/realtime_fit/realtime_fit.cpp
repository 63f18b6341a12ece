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
// argument, including the tangent zone beyond the outer boundary.
//
// After the fit every set is bound to a record and checked against the source
// at the states of the accuracy check; the largest deviations per zone and
// family go to the file header, the zones that miss a target are reported.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Fingerprint.h"
#include "realtime/CurveKernel.h"
#include "realtime/RTRefrigerant.h"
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
    // few kJ/kg extrapolate badly to the neighbouring isobar's range).
    bool copyNarrowLiquid;
    double crowd = 0.3;          // isobar density towards p_c (see fitSet)
    double lowestDensity = 1;  // isobar density at the lowest pressures
};

const SetSpec sets[] = {
    {"RARAZIRIR_R407C", "R407C", "R407C", "rtDataSetR407C", "VEDUR.R407CPPF", 98, 136, false, 6, "Kappa",
     {97, 136, 0.0862036, 0.006535947712418301, 500000, 0, 700000, 0, 700000, 0, 2, 0.5, 2, 105000},
     103664.496764116, 8914402.1181847, -1, 0, 0, false},
    {"RARAZIRIR_CO2", "CO2", "R744", "rtDataSetR744", "VEDUR.CO2", 96, 160, true, 6, "Kappa",
     {95, 160, 0.0440098, 0, 100000, 1, 700000, 0, 700000, 0.25, 2, 0.4166666666666667, 2, 80000},
     518031.917298395, 20000000, 40, 4918229.27866546, 0, false, 0, 0},
    {"RARAZIRIR_R134A", "R134A", "R134a", "rtDataSetR134a", "VEDUR.R134A", 50, 70, false, 10, "kappa",
     {49, 70, 0.102032, 0.006535947712418301, 500000, 0, 850000, 0, 850000, 0, 2, 0.5, 2, 50000},
     389.607494987506, 9859280, -1, 0, 0, false, 2, 1},
    {"RARAZIRIR_R1234YF", "R1234YF", "R1234yf", "rtDataSetR1234yf", "VEDUR.R1234YF", 50, 70, false, 10, "kappa",
     {49, 70, 0.1140415928, 0.006535947712418301, 350000, 0, 585000, 0, 585000, 0, 2, 0.5, 2, -27000},
     31507.5588478004, 9182200, -1, 0, 170, false, 2, 1},
    {"RARAZIRIR_R410A", "R410A", "R410A", "rtDataSetR410A", "VEDUR.R410APPF", 53, 73, false, 10, "kappa",
     {52, 73, 0.0725854, 0.006535947712418301, 440000, 0, 650000, 0, 650000, 0, 2, 0.5, 2, 100000},
     29160.3353747603, 7869425.66072085, -1, 0, 0, true},
    {"RARAZIRIR_WATER", "WATER", "R718", "rtDataSetR718", "VEDUR.WATER", 96, 160, true, 6, "kappa",
     {95, 160, 0.018015268, 0, 500000, 1, 4000000, 0, 4000000, 0.3333333333333333, 2, 0.3333333333333333, 2, 0},
     611.654771006898, 34649000, -1, 0, 0, false, 0.2, 1},
};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- Source medium ----
struct Source {
    void* object = nullptr;
    std::string medium;
    explicit Source(const char* name) : medium(name) {
        object = Vedur_VLEFluid_createExternalObject(name, 1 | 4, nullptr, 1, nullptr);
        if (!object) throw Failure(std::string("the source medium ") + name + " cannot be created");
    }
    ~Source() { Vedur_VLEFluid_destroyExternalObject(object); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    struct State {
        double T, v, s, inverseKappa, inverseNu, inverseLambda, cp;
    };
    State at(double p, double h) const {
        double d, s, T, q, cp, cv, beta, kappa, drhodp, drhodh, drhodxi[2] = {0, 0}, w, gamma, Pr, lambda, eta, sigma;
        Vedur_VLEFluid_properties_phxi(p, h, nullptr, object, &d, &s, &T);
        Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, object, &q, &cp, &cv, &beta, &kappa, &drhodp, &drhodh,
                                                 drhodxi, &w, &gamma);
        Vedur_VLEFluid_transportProperties_phxi(p, h, nullptr, object, &Pr, &lambda, &eta, &sigma);
        return {T, 1 / d, s, 1 / kappa, d / eta, 1 / lambda, cp};
    }
    double enthalpy(double p, double T) const {
        double d, h, s;
        Vedur_VLEFluid_properties_pTxi(p, T, nullptr, object, &d, &h, &s);
        return h;
    }
    double temperature(double p, double h) const {
        double d, s, T;
        Vedur_VLEFluid_properties_phxi(p, h, nullptr, object, &d, &s, &T);
        return T;
    }
};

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

// Fits the curve to the states (h, y) with x0 given; the scale f is searched,
// the other coefficients come from weighted least squares, refined towards
// the smallest largest deviation. Deviations count in units of tolerance
// (relative ones where relative is set). With slopes (dy/dh of the states),
// the slope of the curve enters too, relative, in units of slopeTolerance:
// the temperature curve thus also keeps cp = 1/(dT/dh).
ArctanFit fitArctan(const std::vector<double>& h, const std::vector<double>& y, bool relative, double x0,
                    double width, double tolerance = 1, const std::vector<double>* slopes = nullptr,
                    double slopeTolerance = 1) {
    const size_t m = h.size();
    const size_t rows = slopes ? 2 * m : m;
    std::vector<double> u(m), weight(rows), target(rows);
    for (size_t i = 0; i < m; ++i) {
        u[i] = (h[i] - x0) / width;
        weight[i] = (relative ? 1 / std::fabs(y[i]) : 1) / tolerance;
        target[i] = y[i];
        if (slopes) {
            target[m + i] = (*slopes)[i] * width;
            weight[m + i] = 1 / (slopeTolerance * std::fabs(target[m + i]));
        }
    }
    // Least squares at scale g; with lawson > 0, that many reweighting steps
    // towards the smallest largest deviation (the best coefficients kept).
    auto solve = [&](double g, std::vector<double>* coef, int lawson = 0) {
        std::vector<std::vector<long double>> cols(5, std::vector<long double>(rows));
        for (size_t i = 0; i < m; ++i) {
            const double x = u[i];
            cols[0][i] = 1;
            cols[1][i] = x;
            cols[2][i] = x * x;
            cols[3][i] = x * x * x;
            cols[4][i] = std::atan(g * x);
            if (slopes) {
                cols[0][m + i] = 0;
                cols[1][m + i] = 1;
                cols[2][m + i] = 2 * x;
                cols[3][m + i] = 3 * x * x;
                cols[4][m + i] = g / (1 + g * g * x * x);
            }
        }
        std::vector<double> extra(rows, 1.0), w(weight), residual(rows);
        double best = INFINITY;
        for (int step = 0; step <= lawson; ++step) {
            for (size_t i = 0; i < rows; ++i) w[i] = weight[i] * std::sqrt(extra[i]);
            std::vector<double> c = leastSquares(cols, target, w);
            double worst = 0, sum = 0;
            for (size_t i = 0; i < rows; ++i) {
                double v = 0;
                for (int k = 0; k < 5; ++k) v += c[k] * static_cast<double>(cols[k][i]);
                residual[i] = std::fabs(v - target[i]) * weight[i];
                worst = std::max(worst, residual[i]);
                sum += extra[i] * residual[i];
            }
            if (worst < best) best = worst, *coef = c;
            if (!(sum > 0)) break;
            for (size_t i = 0; i < rows; ++i) extra[i] = std::max(extra[i] * residual[i] / sum * rows, 1e-12);
        }
        return best;
    };
    // Scan of the scale, then golden section in log g around the best.
    double bestG = 1, bestErr = INFINITY;
    std::vector<double> coef;
    const int n = 64;
    const double gLo = std::log(0.05), gHi = std::log(5000.0);
    for (int k = 0; k < n; ++k) {
        double g = std::exp(gLo + (gHi - gLo) * k / (n - 1));
        double e = solve(g, &coef);
        if (e < bestErr) bestErr = e, bestG = g;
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
    double g = fc < fd ? std::exp(c) : std::exp(d);
    if (std::min(fc, fd) > bestErr) g = bestG;
    ArctanFit fit;
    fit.score = solve(g, &coef, 40);
    // Largest deviation of the values alone, in the caller's units.
    double worstValue = 0;
    for (size_t i = 0; i < m; ++i) {
        const double x = u[i];
        const double v = coef[0] + x * (coef[1] + x * (coef[2] + x * coef[3])) + coef[4] * std::atan(g * x);
        worstValue = std::max(worstValue, std::fabs(v - y[i]) * weight[i] * tolerance);
    }
    fit.maxError = worstValue;
    fit.coefficient[0] = x0;
    fit.coefficient[1] = coef[0];
    fit.coefficient[2] = coef[1] / width;
    fit.coefficient[3] = coef[2] / (width * width);
    fit.coefficient[4] = coef[3] / (width * width * width);
    fit.coefficient[5] = coef[4];
    fit.coefficient[6] = g / width;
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
};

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
    auto place = [&](double crowd) {
        const int steps = 20000;
        const double w = 2 * (lnC - lnLo) / E;
        std::vector<double> F(steps + 1, 0.0);
        auto density = [&](double u) {
            return 1 + crowd / (1 - std::exp(u - lnC) + 0.03) + spec.lowestDensity * std::exp(-(u - lnLo) / w);
        };
        const double du = (lnC - lnLo) / steps;
        for (int k = 1; k <= steps; ++k)
            F[k] = F[k - 1] + 0.5 * du * (density(lnLo + (k - 1) * du) + density(lnLo + k * du));
        std::vector<double> out(E + 1);
        int k = 0;
        for (int i = 0; i <= E; ++i) {
            const double want = F[steps] * i / E;
            while (k < steps - 1 && F[k + 1] < want) ++k;
            const double t = (want - F[k]) / (F[k + 1] - F[k]);
            out[i] = std::exp(lnLo + (k + t) * du);
        }
        return out;
    };
    double crowd = spec.crowd;
    if (spec.anchorIndex > 0) {
        // ln p = lnLo + (lnC - lnLo) (1 - (1 - i/E)^k), k from the anchor.
        const double t = double(spec.anchorIndex) / E;
        const double target = (std::log(spec.anchorPressure) - lnLo) / (lnC - lnLo);
        const double k = std::log(1 - target) / std::log(1 - t);
        for (int i = 0; i <= E; ++i) P[i] = std::exp(lnLo + (lnC - lnLo) * (1 - std::pow(1 - double(i) / E, k)));
    } else {
        std::vector<double> sub = place(crowd);
        for (int i = 0; i <= E; ++i) P[i] = sub[i];
    }
    if (spec.anchorIndex > 0) P[spec.anchorIndex] = spec.anchorPressure;
    P[0] = spec.pLow;
    P[E] = p_c;
    for (int i = E + 1; i < np; ++i) {
        double t = double(i - E) / (np - 1 - E);
        P[i] = p_c + (spec.pHigh - p_c) * t * t;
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
    for (int j = 0; j < np; ++j) {
        const double p = P[j];
        double h_l = h_c, h_v = h_c;
        if (j < E) h_l = S[j], h_v = S[spec.nSat + j];
        // Boundaries from the kernel's own region rule.
        const double tiny = 1e-6;
        double bV = j < E ? h_v : j == E ? h_c : h_c + (p - p_c) * g.splitSlope;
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

        // Fit ranges [lo, hi] per slot for the arctan and the transport families,
        // and the origin of the transport argument.
        struct Range {
            double lo, hi, origin;
            double edge = NAN;   // start of the tangent zone of the transport curves
            bool below = false;  // the zone lies below the edge
        };
        Range arc[4], tr[4];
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
        for (int r = 0; r < slots; ++r) {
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
                ArctanFit fit{};
                fit.score = INFINITY;
                for (double at : {0.0, 1.0, -0.1, 1.1, -0.3, 1.3, 0.25, 0.5, 0.75}) {
                    const double x0 = arc[r].lo + at * width;
                    ArctanFit trial = fitArctan(sa.h, y, family == 1 || family == 4, x0, width, tolerance[family],
                                                family == 0 ? &slopes : nullptr, 0.03);
                    if (trial.score < fit.score) fit = trial;
                }
                for (double c : fit.coefficient)
                    if (!std::isfinite(c)) throw Failure(where(family) + ": the fit did not converge");
                out.worst[family][r] = std::max(out.worst[family][r], fit.maxError);
                for (int k = 0; k < 7; ++k) out.curves[family][r][k * np + j] = fit.coefficient[k];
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
                         "; curves of isobar " + std::to_string(from) + ".\n";
        }
    return out;
}


// ---- Deviations of a fitted set from its source, per zone ----
// The states are those of the accuracy check: the midpoints between
// neighbouring isobars outside 0.95 p_c < p < 1.1 p_c, ten enthalpies per
// side from T_triple + 2 K to h_max, at least 1 kJ/kg from saturation.
// Zones, first match wins: beyond the outer transport boundaries (the two
// transport families only), the band extrapolated from isobars 1 and 2
// (p below isobar 1), the edges of the left-out band around p_c
// (edgeLow p_c <= p < p_c, p_c < p <= edgeHigh p_c), then liquid, vapour and
// supercritical.
enum Zone { ZONE_LIQUID, ZONE_VAPOUR, ZONE_SUPERCRITICAL, ZONE_BELOW_PC, ZONE_ABOVE_PC, ZONE_LOWEST, ZONE_BEYOND, ZONES };
const char* zoneName[ZONES] = {"liquid", "vapour", "supercritical", "0.85-0.95 p_c", "1.1-1.25 p_c", "lowest isobars",
                               "beyond transport boundary"};
const double edgeLow = 0.85, edgeHigh = 1.25;
// Measured families: T (K), density, s (J/(kg K)), cp, kappa, lambda, nu.
const int MEASURED = 7;
const char* measuredName[MEASURED] = {"T", "density", "s", "cp", "kappa", "lambda", "nu"};
const double target[MEASURED] = {0.1, 0.005, 1, 0.03, 0.03, 0.02, 0.02};

struct Deviations {
    double worst[ZONES][MEASURED] = {};
    double whereP[ZONES][MEASURED] = {}, whereH[ZONES][MEASURED] = {};
    bool seen[ZONES][MEASURED] = {};
};

// Outer transport boundary of the side of (p, h), NaN in the two-phase region.
bool beyondTransportBoundary(const GeneralData& g, double p_c, double h_c, double h_l, double h_v, double p, double h) {
    const Vedur::RTRegion r = Vedur::selectRegion(g, p_c, h_c, h_l, h_v, p, h, true);
    return r.code == Vedur::RT_REGION_BELOW_L2 || r.code == Vedur::RT_REGION_ABOVE_R2;
}

Deviations measure(const FittedSet& f, const Source& src) {
    const SetSpec& spec = *f.spec;
    const GeneralData& g = spec.general;
    Vedur::RTDataSet set{&g, f.pressures.data(), f.sat.data(), {}};
    for (int fam = 0; fam < 6; ++fam)
        for (int r = 0; r < 4; ++r) set.curves[fam][r] = f.curves[fam][spec.ownL2 ? r : std::min(r, 2)].data();
    RTRefrigerant* rec = Vedur::bindRTRefrigerant(set);
    if (!rec) throw Failure(std::string(spec.name) + ": no record for the check");
    const int E = spec.nSat - 1;
    const double p_c = f.pressures[E], h_c = f.sat[E];
    double p_t, T_t;
    RT_triplePoint_(&p_t, &T_t, rec);
    Deviations dev;
    for (int j = 0; j + 1 < spec.nP; ++j) {
        const double p = 0.5 * (f.pressures[j] + f.pressures[j + 1]);
        if (p > 0.95 * p_c && p < 1.1 * p_c) continue;
        const double hLow = src.enthalpy(p, T_t + 2);
        double sides[2][2];
        int nSides = 0;
        double h_l = h_c, h_v = h_c;
        if (p < p_c) {
            double p_l, p_v, T_l, T_v, d_l, d_v, s_l, s_v;
            RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, rec, p);
            if (h_l - 1000 > hLow) sides[nSides][0] = hLow, sides[nSides++][1] = h_l - 1000;
            sides[nSides][0] = h_v + 1000, sides[nSides++][1] = g.h_max;
        } else {
            sides[nSides][0] = hLow, sides[nSides++][1] = g.h_max;
        }
        for (int side = 0; side < nSides; ++side)
            for (int k = 0; k < 10; ++k) {
                const double h = sides[side][0] + (sides[side][1] - sides[side][0]) * k / 9.0;
                double d, s, T, q, cp, cv, beta, kappa, drhodp, drhodh, dxi[2] = {0, 0}, w, gamma, Pr, lambda, eta,
                    sigma;
                Vedur_VLEFluid_properties_phxi(p, h, nullptr, src.object, &d, &s, &T);
                Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, src.object, &q, &cp, &cv, &beta, &kappa,
                                                         &drhodp, &drhodh, dxi, &w, &gamma);
                Vedur_VLEFluid_transportProperties_phxi(p, h, nullptr, src.object, &Pr, &lambda, &eta, &sigma);
                double rT, rcp, rv, rdvdh, rs, rkappa, rlambda, rnu;
                RT_Temperature_specificHeatCapacity(&rT, &rcp, rec, p, h);
                RT_specificVolume_dvdh(&rv, &rdvdh, rec, p, h);
                RT_specificEntropy(&rs, rec, p, h);
                RT_compressibility(&rkappa, rec, p, h);
                RT_thermalConductivity(&rlambda, rec, p, h);
                RT_kinematicViscosity(&rnu, rec, p, h);
                const double e[MEASURED] = {std::fabs(rT - T),       std::fabs(1 / (rv * d) - 1),
                                            std::fabs(rs - s),       std::fabs(rcp / cp - 1),
                                            std::fabs(rkappa / kappa - 1), std::fabs(rlambda / lambda - 1),
                                            std::fabs(rnu * d / eta - 1)};
                Zone zone = p < f.pressures[1]        ? ZONE_LOWEST
                            : p < p_c && p >= edgeLow * p_c ? ZONE_BELOW_PC
                            : p > p_c && p <= edgeHigh * p_c ? ZONE_ABOVE_PC
                            : p > p_c                  ? ZONE_SUPERCRITICAL
                            : h < h_l                  ? ZONE_LIQUID
                                                       : ZONE_VAPOUR;
                const bool beyond = beyondTransportBoundary(g, p_c, h_c, h_l, h_v, p, h);
                const int families = T < spec.transportTmin ? 5 : MEASURED;
                for (int fam = 0; fam < families; ++fam) {
                    const int z = fam >= 5 && beyond ? ZONE_BEYOND : zone;
                    dev.seen[z][fam] = true;
                    if (!(e[fam] <= dev.worst[z][fam]))
                        dev.worst[z][fam] = e[fam], dev.whereP[z][fam] = p, dev.whereH[z][fam] = h;
                }
            }
    }
    destroyRTRefrigerant(rec);
    return dev;
}

// The bound a check asserts: the target where it is met, else the measured
// deviation with a 10 % margin, rounded up to two significant digits.
double boundOf(const Deviations& d, int z, int fam) {
    if (!d.seen[z][fam] || d.worst[z][fam] <= target[fam]) return target[fam];
    const double x = 1.1 * d.worst[z][fam];
    const double unit = std::pow(10.0, std::floor(std::log10(x)) - 1);
    return std::ceil(x / unit) * unit;
}

// The bounds as a table of the check (one row per zone) and as the rows of
// the documentation's table.
std::string boundTables(const SetSpec& s, const Deviations& d) {
    std::string o = std::string("bounds of ") + s.name + ":\n";
    char buffer[96];
    for (int z = 0; z < ZONES; ++z) {
        o += "    {";
        for (int fam = 0; fam < MEASURED; ++fam) {
            std::snprintf(buffer, sizeof buffer, "%s%.2g", fam ? ", " : "", boundOf(d, z, fam));
            o += buffer;
        }
        o += std::string("},  // ") + zoneName[z] + "\n";
    }
    for (int z = 0; z < ZONES; ++z) {
        o += std::string("| ") + zoneName[z];
        for (int fam = 0; fam < MEASURED; ++fam) {
            const double b = boundOf(d, z, fam);
            if (!d.seen[z][fam])
                o += " | -";
            else if (b == target[fam])
                o += " | ok";
            else {
                std::snprintf(buffer, sizeof buffer, " | %.2g%s", fam == 0 || fam == 2 ? b : 100 * b,
                              fam == 0 ? " K" : fam == 2 ? "" : " %");
                o += buffer;
            }
        }
        o += " |\n";
    }
    return o;
}

// One line per zone: the largest deviation of each family ("-" where the
// zone has no state), a star where it misses the target.
std::string zoneTable(const Deviations& d, const char* lead) {
    std::string o;
    char buffer[64];
    for (int z = 0; z < ZONES; ++z) {
        std::snprintf(buffer, sizeof buffer, "%s%-26s", lead, zoneName[z]);
        o += buffer;
        for (int fam = 0; fam < MEASURED; ++fam) {
            if (!d.seen[z][fam])
                std::snprintf(buffer, sizeof buffer, " %9s", "-");
            else
                std::snprintf(buffer, sizeof buffer, " %8.2g%c", d.worst[z][fam] * (fam == 0 || fam == 2 ? 1 : 100),
                              d.worst[z][fam] > target[fam] ? '*' : ' ');
            o += buffer;
        }
        o += "\n";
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
    o << "// Largest deviations from the source at the check states per zone (T in K,\n"
      << "// s in J/(kg K), the others in %; * misses the target):\n"
      << "//                              T   density         s        cp     kappa    lambda        nu\n"
      << zoneTable(d, "//   ");
    o << f.notes;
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
    o << "}  // namespace\n\nextern const RTDataSet " << s.symbol << ";\nconst RTDataSet " << s.symbol << " = {\n    &"
      << s.prefix << "GeneralData, " << s.prefix << "PressureData, " << s.prefix << "SatData,\n    {\n";
    for (int fam = 0; fam < 6; ++fam) {
        o << "        {";
        for (int r = 0; r < 4; ++r) o << (r ? ", " : "") << tableName(fam, r < slots ? r : 2);
        o << "},\n";
    }
    o << "    }};\n\n}  // namespace Vedur\n";
    return o.str();
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    if (check) ++first;
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s [--check] <source tree> [set ...]\n", argv[0]);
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
    std::vector<std::pair<std::string, std::string>> files;
    try {
        for (const SetSpec* s : chosen) {
            std::fprintf(stderr, "fitting %s from %s\n", s->name, s->medium);
            FittedSet fitted = fitSet(*s);
            Source src(s->medium);
            const Deviations d = measure(fitted, src);
            std::fprintf(stderr, "%s", zoneTable(d, "  ").c_str());
            for (int z = 0; z < ZONES; ++z)
                for (int fam = 0; fam < MEASURED; ++fam)
                    if (d.seen[z][fam] && d.worst[z][fam] > target[fam])
                        std::fprintf(stderr, "  %s, zone %s, family %s: %.3g beyond the target %g (p %.8g Pa, h %.8g J/kg)\n",
                                     s->name, zoneName[z], measuredName[fam], d.worst[z][fam], target[fam],
                                     d.whereP[z][fam], d.whereH[z][fam]);
            std::fprintf(stderr, "%s", boundTables(*s, d).c_str());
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
