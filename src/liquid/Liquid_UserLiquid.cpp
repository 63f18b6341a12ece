/*
 * Turns a user's data file, JSON or key-value, into a liquid record based either on point tables
 * with cubic splines or on polynomials in temperature. The constructor locates the file, a loader
 * copies the numbers into the record in SI units and checks them, and a finishing step derives
 * splines or entropy coefficients, fixes the zero of enthalpy and entropy and installs the
 * property functions. Those functions then work from the record alone. The finishing step depends
 * on the loaded, ordered arrays, so these stages cannot be swapped. The record owns its arrays,
 * and one destructor frees them at whatever stage loading stopped.
 */
#include "liquid/Liquid_UserLiquid.h"

#include <dirent.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "framework/Globals.h"
#include "framework/JSONReader.h"
#include "liquid/KeyValueFile.h"
#include "numerics/PolynomialForms.h"
#include "numerics/Spline1D.h"

namespace {

using Record = PureLiquidCalculation_USERLIQUID;
using rapidjson::Value;
namespace poly = Vedur::poly;
using poly::Fixed;

constexpr double kNaturalEnd = 1e30;  // end slope that selects a natural spline end
constexpr double kCelsiusOffset = 273.15;
// Temperature in K at which enthalpy and entropy are zero when the file names none; key-value
// files always use it.
constexpr double kDefaultReference = 273.15;

// Valid only for records made by this file's constructor, and only while base is the first member
// of the record, since the pointer to base is reinterpreted as a pointer to the whole.
inline const Record& recordOf(const PureLiquidCalculation* liquid) {
    return *reinterpret_cast<const Record*>(liquid);
}

// NaN fails the finiteness test, so it is refused along with infinities, zero and negative
// numbers.
bool positiveFinite(double x) { return std::isfinite(x) && x > 0; }

// ---------------------------------------------------------------------------
// Table mode.

double splineValue(const double* x, const double* y, const double* y2, int n, double T) {
    double f = 0;
    NR_splint(x, y, y2, n, T, &f);
    return f;
}

double splineSlope(const double* x, const double* y, const double* y2, int n, double T) {
    double f = 0, fx = 0;
    NR_splint_1st(x, y, y2, n, T, &f, &fx);
    return fx;
}

// Interval k of T among the ascending knots x[0..n-1]; the end intervals
// outside.
int intervalOf(const double* x, int n, double T) {
    // Bisection that ends with neighbouring indices, so the result lies in 0..n-2 for n of at
    // least 2. A knot belongs to the interval above it: with knots 300, 350, 400, T = 350 gives 1.
    // The last knot and anything higher also give 1, and 200 gives 0.
    int lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (T >= x[mid])
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

double UserLiquid_rho(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    return splineValue(r.rhoT, r.rho, r.rhoSpline, r.nRho, T);
}

double UserLiquid_drhodT(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    return splineSlope(r.rhoT, r.rho, r.rhoSpline, r.nRho, T);
}

// The routine delivers value and slope along with the second derivative; only the last is kept.
double UserLiquid_d2rhodT2(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    double f = 0, fx = 0, fxx = 0;
    NR_splint_1st_and_2nd(r.rhoT, r.rho, r.rhoSpline, r.nRho, T, &f, &fx, &fxx);
    return fxx;
}

// Uses the slope of the density spline, while the caller supplies the density to divide by, which
// must not be zero.
double UserLiquid_beta(const PureLiquidCalculation* l, double T, double rho) { return -UserLiquid_drhodT(l, T) / rho; }

double UserLiquid_cp(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    return splineValue(r.cpT, r.cp, r.cpSpline, r.nCp, T);
}

double UserLiquid_dcpdT(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    return splineSlope(r.cpT, r.cp, r.cpSpline, r.nCp, T);
}

// Integrates the heat capacity spline in closed form instead of tabulating enthalpy, so the slope
// of h is exactly cp. The interval index must be the one whose constant is used, because the
// constants differ from interval to interval.
double UserLiquid_h(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    double h = 0;
    NR_splint_h_index(r.cpT, r.cp, r.cpSpline, r.hConstant, intervalOf(r.cpT, r.nCp, T), &h, T);
    return h + l->hOffset;
}

// Same scheme as the enthalpy, for the integral of cp / T; a logarithm of T is involved, so T must
// be positive.
double UserLiquid_s(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    double s = 0;
    NR_splint_s_index(r.cpT, r.cp, r.cpSpline, r.sConstant, intervalOf(r.cpT, r.nCp, T), &s, T);
    return s + l->sOffset;
}

// The tables depend on temperature alone, so the density argument is ignored.
double UserLiquid_eta(const PureLiquidCalculation* l, double T, double) {
    const Record& r = recordOf(l);
    return splineValue(r.etaT, r.eta, r.etaSpline, r.nEta, T);
}

double UserLiquid_detadT(const PureLiquidCalculation* l, double T, double, double, double) {
    const Record& r = recordOf(l);
    return splineSlope(r.etaT, r.eta, r.etaSpline, r.nEta, T);
}

double UserLiquid_lambda(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    return splineValue(r.lambdaT, r.lambda, r.lambdaSpline, r.nLambda, T);
}

double UserLiquid_dlambdadT(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    return splineSlope(r.lambdaT, r.lambda, r.lambdaSpline, r.nLambda, T);
}

// ---------------------------------------------------------------------------
// Polynomial mode: P(T) = sum c_i (T - T_base)^i.

double UserLiquid_poly_rho(const PureLiquidCalculation* l, double T) {
    // The arrays that hold table values in table mode hold coefficients here, lowest power first,
    // and the counts are numbers of coefficients.
    const Record& r = recordOf(l);
    return poly::polynomialValue(r.rho, r.nRho, T, r.T_base);
}

double UserLiquid_poly_drhodT(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    return poly::polynomialDer(r.rho, r.nRho, Fixed<1>{}, T, r.T_base);
}

double UserLiquid_poly_d2rhodT2(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    return poly::polynomialDer(r.rho, r.nRho, Fixed<2>{}, T, r.T_base);
}

double UserLiquid_poly_beta(const PureLiquidCalculation* l, double T, double rho) {
    return -UserLiquid_poly_drhodT(l, T) / rho;
}

double UserLiquid_poly_cp(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    return poly::polynomialValue(r.cp, r.nCp, T, r.T_base);
}

double UserLiquid_poly_dcpdT(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    return poly::polynomialDer(r.cp, r.nCp, Fixed<1>{}, T, r.T_base);
}

// hConstant[0] is zero while finishPolynomials evaluates this function for the first time, and
// afterwards holds the shift that makes the result zero at T_reference.
double UserLiquid_poly_h(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    return poly::polynomialInt(r.cp, r.nCp, T, r.T_base, r.hConstant[0]) + l->hOffset;
}

// sConstant + b_0 ln T + sum over i >= 1 of (b_i / i) T^i, b the heat-capacity
// coefficients in powers of T.
double UserLiquid_poly_s(const PureLiquidCalculation* l, double T) {
    // Needs sCoefficients, which finishPolynomials fills; the loader alone leaves that pointer
    // null.
    const Record& r = recordOf(l);
    return poly::polynomialIntDivXPrecalc(r.sCoefficients, r.nCp, T, r.sConstant[0]) + l->sOffset;
}

double UserLiquid_poly_eta(const PureLiquidCalculation* l, double T, double) {
    const Record& r = recordOf(l);
    return poly::polynomialValue(r.eta, r.nEta, T, r.T_base);
}

// Here the coefficients describe the natural logarithm of the viscosity. The loader has put the
// unit factor into the constant term, so no scaling is needed after the exponential.
double UserLiquid_expPoly_eta(const PureLiquidCalculation* l, double T, double) {
    const Record& r = recordOf(l);
    return std::exp(poly::polynomialValue(r.eta, r.nEta, T, r.T_base));
}

double UserLiquid_poly_lambda(const PureLiquidCalculation* l, double T) {
    const Record& r = recordOf(l);
    return poly::polynomialValue(r.lambda, r.nLambda, T, r.T_base);
}

// ---------------------------------------------------------------------------
// Checks shared by both file kinds. Each reports the broken rule and gives
// false.

// The properties of a file in checking order, with the record's arrays.
struct Property {
    const char* key;       // "rho"
    const char* tableKey;  // "rho_T"
    const char* factorKey;
    // Pointers to members let one loop handle all four properties. In polynomial mode the values
    // array holds coefficients, while the T and spline arrays stay null.
    int Record::*count;
    double* Record::*T;
    double* Record::*values;
    double* Record::*spline;
    // The values a liquid can have (SI units): at least least, at most
    // most; the text that says so. (From liquid helium and liquid metals to
    // pitch: a value outside is a unit or typing error of the file, and
    // would give enthalpies or Prandtl numbers of no liquid.)
    double least, most;
    // Printed in messages, so the text must be changed together with least and most.
    const char* bounds;
};

// The order is fixed: the enum below, the factors arrays and the count keys of the key-value
// loader all use the same positions.
const Property kProperties[] = {
    {"rho", "rho_T", "DensityFactorToSIUnit", &Record::nRho, &Record::rhoT, &Record::rho, &Record::rhoSpline, 1e-3,
     1e5, "between 0.001 and 100000 kg/m3 (the densities a liquid can have)"},
    {"cp", "cp_T", "HeatCapacityFactorToSIUnit", &Record::nCp, &Record::cpT, &Record::cp, &Record::cpSpline, 10, 1e5,
     "between 10 and 100000 J/(kg K) (the heat capacities a liquid can have)"},
    {"eta", "eta_T", "ViscosityFactorToSIUnit", &Record::nEta, &Record::etaT, &Record::eta, &Record::etaSpline, 1e-7,
     1e8, "between 1e-07 and 1e+08 Pa s (the viscosities a liquid can have)"},
    {"lambda", "lambda_T", "ConductivityFactorToSIUnit", &Record::nLambda, &Record::lambdaT, &Record::lambda,
     &Record::lambdaSpline, 1e-3, 1e3, "between 0.001 and 1000 W/(m K) (the conductivities a liquid can have)"},
};
enum { RHO, CP, ETA, LAMBDA };

// Whether a value of a property lies within its bounds.
bool physical(const Property& p, double v) { return positiveFinite(v) && v >= p.least && v <= p.most; }

// Two points are the minimum for one spline interval. The argument is long so that sizes from
// either file kind can be tested before being narrowed to int.
bool checkPointCount(const char* key, long n) {
    if (n >= 2 && n <= USER_LIQUID_MAX_POINTS) return true;
    terr_c("The table \"%s\" has %ld points; a table needs at least 2 and at most %d points.\n", key, n,
           USER_LIQUID_MAX_POINTS);
    return false;
}

// A single coefficient is allowed and means a constant property.
bool checkCoefficientCount(const char* key, long n) {
    if (n >= 1 && n <= USER_LIQUID_MAX_POINTS) return true;
    terr_c("The polynomial \"%s\" has %ld coefficients; it needs at least 1 and at most %d.\n", key, n,
           USER_LIQUID_MAX_POINTS);
    return false;
}

bool checkFactor(const char* key, double factor) {
    if (positiveFinite(factor)) return true;
    terr_c("The value of \"%s\" must be a positive finite number.\n", key);
    return false;
}

bool checkReference(double T_reference) {
    if (positiveFinite(T_reference)) return true;
    terr_c("The value of \"T_reference\" must be a positive finite temperature in K.\n");
    return false;
}

// A table written from the highest temperature down is turned around, so
// that every table runs upwards.
void orderTable(Record& r, const Property& p) {
    // Turns the table only if each step goes down: 400, 350, 300 becomes 300, 350, 400, with the
    // values reversed alongside. At the first step that does not fall the table is left as it is,
    // and checkTable judges it. Splines are not computed yet, so only two arrays need turning.
    const int n = r.*p.count;
    double* T = r.*p.T;
    if (n < 2 || !T) return;
    for (int i = 1; i < n; ++i)
        if (!(T[i] < T[i - 1])) return;
    std::reverse(T, T + n);
    std::reverse(r.*p.values, r.*p.values + n);
}

// Temperatures positive, finite and strictly ascending (a descending table
// has been turned around); values positive and finite.
bool checkTable(const Record& r, const Property& p) {
    // Expects orderTable to have run, since a descending table would be refused here.
    const int n = r.*p.count;
    if (!checkPointCount(p.key, n)) return false;
    const double* T = r.*p.T;
    const double* v = r.*p.values;
    for (int i = 0; i < n; ++i) {
        if (!positiveFinite(T[i])) {
            terr_c("The temperatures of the table \"%s\" must be positive and finite in K.\n", p.key);
            return false;
        }
        // Equal neighbours are refused too, because the spline formulas divide by the distance
        // between points.
        if (i > 0 && !(T[i] > T[i - 1])) {
            terr_c("The temperatures of the table \"%s\" are neither strictly ascending nor strictly descending.\n",
                   p.key);
            return false;
        }
    }
    for (int i = 0; i < n; ++i)
        if (!physical(p, v[i])) {
            terr_c("The values of the table \"%s\" must be %s, in SI units after the file's factor; the value at "
                   "%g K is %g.\n",
                   p.key, p.bounds, T[i], v[i]);
            return false;
        }
    return true;
}

// Orders and checks the four tables of a loaded file.
bool orderAndCheckTables(Record& r) {
    // Must run after units and factors have been applied, as the bounds are in SI units. The first
    // broken rule ends the check, so one message is reported.
    for (const Property& p : kProperties) {
        orderTable(r, p);
        if (!checkTable(r, p)) return false;
    }
    return true;
}

// Proof that a polynomial is positive: q(x) = sum c_i (x - base)^i > 0 on
// [lo, hi]. On each piece [m - r, m + r] the Taylor coefficients d_k at m
// bound q from below by d_0 - sum |d_k| r^k (less a margin for the rounding
// of the sums); a piece whose bound is not above 0 is halved. A value not
// above 0 at a piece's middle disproves it (where in *at), and so does a
// piece that is still unproven after halving down to the rounding of x (a
// zero of q there, touching or crossing).
bool provenPositive(const double* c, int n, double base, double lo, double hi, double* at) {
    std::vector<double> d(static_cast<size_t>(n));
    // Stack of pieces still to be proven; the polynomial is positive on the whole range once it is
    // empty.
    std::vector<std::pair<double, double>> pieces{{lo, hi}};
    for (int visited = 0; !pieces.empty(); ++visited) {
        const auto [a, b] = pieces.back();
        pieces.pop_back();
        const double m = 0.5 * (a + b), r = 0.5 * (b - a);
        // Taylor coefficients at m by repeated synthetic division.
        d.assign(c, c + n);
        // Example: 1 + 2x + 3x^2 with base 0 and m = 1 starts as {1, 2, 3}. The first pass gives
        // {6, 5, 3} and the second {6, 8, 3}, which are the value, the slope and half the second
        // derivative at 1.
        const double shift = m - base;
        for (int k = 0; k < n; ++k)
            for (int i = n - 2; i >= k; --i) d[i] += shift * d[i + 1];
        // Continuing with d = {6, 8, 3} and r = 0.5, the spread is 8 * 0.5 + 3 * 0.25 = 4.75. The
        // bound 6 - 4.75 = 1.25 is positive, so the piece from 0.5 to 1.5 is proven without
        // halving.
        double spread = 0, scale = std::fabs(d[0]), power = 1;
        for (int k = 1; k < n; ++k) {
            power *= r;
            spread += std::fabs(d[k]) * power;
        }
        // Sums the sizes of the terms before they cancel, since rounding errors grow with those
        // sizes and not with the possibly small result.
        for (int k = 0; k < n; ++k) scale += std::fabs(c[k]) * std::pow(std::fabs(shift) + r, k);
        const double margin = 8 * n * std::numeric_limits<double>::epsilon() * scale;
        // The negated comparison also catches NaN, and the second test catches an infinite value.
        if (!(d[0] > margin) || !std::isfinite(d[0])) {
            *at = m;
            return false;
        }
        if (d[0] - spread > margin) continue;
        // Guarantees an end: a piece as narrow as the rounding of its middle, or more than a
        // million visited pieces, counts as not proven. Doubt thus leads to refusal, never to
        // acceptance.
        if (!(r > 4 * std::numeric_limits<double>::epsilon() * std::fabs(m)) || visited > 1000000) {
            *at = m;
            return false;
        }
        // The halves share the point m, so no gap is left between them.
        pieces.push_back({a, m});
        pieces.push_back({m, b});
    }
    return true;
}

// Every polynomial positive over the validity range, proven; the viscosity of
// "expPoly" finite there (its exponent below 700).
bool checkPolynomials(const Record& r) {
    // T_min must be above zero because the entropy contains ln T.
    if (!(std::isfinite(r.T_minPoly) && std::isfinite(r.T_maxPoly) && r.T_minPoly > 0 && r.T_minPoly < r.T_maxPoly)) {
        terr_c("The range \"T_min\" = %g K to \"T_max\" = %g K is not valid: 0 < T_min < T_max is required.\n",
               r.T_minPoly, r.T_maxPoly);
        return false;
    }
    // Any finite base is allowed, including zero and negative numbers, since it only shifts the
    // variable.
    if (!std::isfinite(r.T_base)) {
        terr_c("The value of \"T_base\" must be a finite number.\n");
        return false;
    }
    for (const Property& p : kProperties) {
        const double* c = r.*p.values;
        const int n = r.*p.count;
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(c[i])) {
                terr_c("The polynomial \"%s\" has a coefficient that is not a finite number.\n", p.key);
                return false;
            }
        // Receives the temperature at which a proof failed, for use in the message.
        double at = 0;
        // The property is recognised by its address in kProperties, so the loop has to run over
        // references and not over copies.
        if (&p == &kProperties[ETA] && r.viscosityEquation == 1) {
            // exp(P) within the bounds: P - ln(least) and ln(most) - P positive.
            std::vector<double> above(c, c + n), below(c, c + n);
            // Only the constant term changes, as a bound is a constant. With 1e-7 and 1e8 Pa s the
            // exponent has to stay between about -16.12 and 18.42.
            above[0] -= std::log(p.least);
            for (double& x : below) x = -x;
            below[0] += std::log(p.most);
            // Short-circuit evaluation keeps the temperature of the first proof that fails.
            if (!provenPositive(above.data(), n, r.T_base, r.T_minPoly, r.T_maxPoly, &at) ||
                !provenPositive(below.data(), n, r.T_base, r.T_minPoly, r.T_maxPoly, &at)) {
                terr_c("The polynomial \"eta\" (the logarithm of the viscosity) must keep the viscosity %s over "
                       "\"T_min\" = %g K to \"T_max\" = %g K, in SI units after the file's factor: it reaches "
                       "exp(%g) near %g K.\n",
                       p.bounds, r.T_minPoly, r.T_maxPoly, poly::polynomialValue(c, n, at, r.T_base), at);
                return false;
            }
        } else if (!provenPositive(c, n, r.T_base, r.T_minPoly, r.T_maxPoly, &at)) {
            terr_c("The polynomial \"%s\" is not positive over \"T_min\" = %g K to \"T_max\" = %g K: it reaches "
                   "%g near %g K.\n",
                   p.key, r.T_minPoly, r.T_maxPoly, poly::polynomialValue(c, n, at, r.T_base), at);
            return false;
        } else if (p.least > 0 || std::isfinite(p.most)) {
            // Within the bounds: c - least and most - c positive.
            std::vector<double> above(c, c + n), below(c, c + n);
            // The upper bound is tested by negating all coefficients and adding the limit to the
            // constant term, which gives most - P, again a polynomial to be proven positive.
            above[0] -= p.least;
            for (double& x : below) x = -x;
            below[0] += p.most;
            if (!provenPositive(above.data(), n, r.T_base, r.T_minPoly, r.T_maxPoly, &at) ||
                !provenPositive(below.data(), n, r.T_base, r.T_minPoly, r.T_maxPoly, &at)) {
                terr_c("The polynomial \"%s\" must be %s over \"T_min\" = %g K to \"T_max\" = %g K, in SI "
                       "units after the file's factor: it reaches %g near %g K.\n",
                       p.key, p.bounds, r.T_minPoly, r.T_maxPoly, poly::polynomialValue(c, n, at, r.T_base), at);
                return false;
            }
        }
    }
    return true;
}

// Every table's spline positive between its points: on [x_k, x_k+1] the
// spline is a cubic in B = (T - x_k) / h whose ends are the table's values
// (positive, checked before); between them it can only turn at a zero of its
// derivative, a quadratic, so its least value there is the one at such a
// zero in (0, 1).
bool checkSplines(const Record& r) {
    // Needs the second derivatives from NR_spline as well as tables that have passed checkTable.
    for (const Property& p : kProperties) {
        const double* x = r.*p.T;
        const double* y = r.*p.values;
        const double* y2 = r.*p.spline;
        for (int k = 0; k + 1 < r.*p.count; ++k) {
            // Expanding (1 - B)^3 - (1 - B) to -2B + 3B^2 - B^3 and collecting powers of B gives
            // the four coefficients below. At B = 0 they return y_k and at B = 1 their sum is
            // y_k+1.
            const double h = x[k + 1] - x[k], e = h * h / 6;
            // y = (1 - B) y_k + B y_k+1 + e [((1 - B)^3 - (1 - B)) y2_k + (B^3 - B) y2_k+1]
            const double c[4] = {y[k], y[k + 1] - y[k] - e * (2 * y2[k] + y2[k + 1]), 3 * e * y2[k],
                                 e * (y2[k + 1] - y2[k])};
            const auto value = [&c](double B) { return c[0] + B * (c[1] + B * (c[2] + B * c[3])); };
            // Catches overflow, for instance from extreme second derivatives, before the
            // coefficients enter the root search, where NaN would slip through the comparisons.
            if (!(std::isfinite(c[1]) && std::isfinite(c[2]) && std::isfinite(c[3]))) {
                terr_c("The table \"%s\" has no finite spline between its points %g K and %g K.\n", p.key, x[k],
                       x[k + 1]);
                return false;
            }
            // Zeros of c1 + 2 c2 B + 3 c3 B^2.
            double turns[2];
            int n = 0;
            const double a = 3 * c[3], b = 2 * c[2];
            // Without a cubic term the derivative is linear and has at most one zero; if b is zero
            // as well, the piece is a straight line or constant and has no turning point to test.
            if (a == 0) {
                if (b != 0) turns[n++] = -c[1] / b;
            } else {
                // Example: a = 3, b = -4, c1 = 1 gives disc = 4 and q = -0.5 * (-4 - 2) = 3, hence
                // the roots 3 / 3 = 1 and 1 / 3. A negative disc means that the piece is
                // monotonic.
                const double disc = b * b - 4 * a * c[1];
                if (disc >= 0) {
                    // The root away from cancellation first, the other from the product of the roots.
                    const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
                    // q is zero only when b and disc both are, which leaves a double root at 0;
                    // dividing by q would then fail.
                    if (q != 0) {
                        turns[n++] = q / a;
                        turns[n++] = c[1] / q;
                    } else {
                        turns[n++] = 0;
                    }
                }
            }
            for (int i = 0; i < n; ++i) {
                const double B = turns[i];
                // Turning points at or beyond the ends do not matter, as the end values are table
                // values that were already checked.
                if (!(B > 0 && B < 1)) continue;
                const double v = value(B);
                // Tests both bounds, so an overshoot above the highest permitted value is refused
                // just like a dip below the lowest.
                if (!physical(p, v)) {
                    terr_c("The table \"%s\" must be %s between its points %g K and %g K: its spline reaches %g "
                           "near %g K.\n",
                           p.key, p.bounds, x[k], x[k + 1], v, x[k] + B * h);
                    return false;
                }
            }
        }
    }
    return true;
}

// A file that opens for reading, is a regular file and not larger than the
// limit.
bool checkFile(const char* path) {
    // Directories, pipes and devices are refused before anything opens them. Permission to read is
    // not tested here; it shows when the file is opened.
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
        terr_c("The file %s is not a readable regular file.\n", path);
        return false;
    }
    // The limit belongs to the key-value reader but is applied to JSON files as well, before their
    // content is loaded.
    if (info.st_size > Vedur::CBuilderStructure::MAX_FILE_SIZE) {
        terr_c("The file %s is larger than 16 MiB and is not read.\n", path);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// JSON file.

const Value* member(const Value& object, const char* key) {
    // The pointer refers into the parsed document and is valid only as long as that document lives
    // and is not changed.
    const Value::ConstMemberIterator it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// An optional number member: the default when absent, false after a report
// when it is not a number.
bool optionalNumber(const Value& root, const char* key, double& value, double defaultValue) {
    // Integers count as numbers and are converted. A member that is present with the value null is
    // not absent, so it is refused.
    const Value* v = member(root, key);
    if (!v) {
        value = defaultValue;
        return true;
    }
    if (!v->IsNumber()) {
        terr_c("The value of \"%s\" is not a number.\n", key);
        return false;
    }
    value = v->GetDouble();
    return true;
}

// An optional string member; false after a report when it is not a string.
bool optionalString(const Value& root, const char* key, std::string& value) {
    const Value* v = member(root, key);
    // Clearing first makes an absent member look the same as an empty string; callers take both as
    // the default.
    value.clear();
    if (!v) return true;
    if (!v->IsString()) {
        terr_c("The value of \"%s\" is not a string.\n", key);
        return false;
    }
    value.assign(v->GetString(), v->GetStringLength());
    return true;
}

// A value of a fixed list, compared without regard to case: the index of the
// accepted value, or -1 after a report naming the file, the member, the value
// and the accepted values.
int acceptedValue(const char* path, const char* member, const std::string& value,
                  std::initializer_list<const char*> accepted) {
    // The index is the position in the accepted list and callers give it a meaning, so the order
    // of those lists matters.
    int index = 0;
    for (const char* a : accepted) {
        if (strcasecmp(a, value.c_str()) == 0) return index;
        ++index;
    }
    std::string list;
    for (const char* a : accepted) list += std::string(list.empty() ? "\"" : ", \"") + a + "\"";
    terr_c("The file %s gives \"%s\" the value \"%s\", which is not known; it takes %s (in any case).\n", path, member,
           value.c_str(), list.c_str());
    return -1;
}

// The members a JSON file may have (those of its mode) and no member twice.
bool checkMembers(const char* path, const Value& root, bool polynomial) {
    using Keys = std::vector<const char*>;
    // Each member name must appear in exactly the list of the mode that reads it. A misspelt name
    // is refused instead of silently leaving its default in force.
    static const Keys common = {"Mode", "T_reference", "rho", "T", "cp", "eta", "lambda",
                                "DensityFactorToSIUnit", "HeatCapacityFactorToSIUnit",
                                "ViscosityFactorToSIUnit", "ConductivityFactorToSIUnit"};
    static const Keys polynomialOnly = {"ViscosityEquation", "T_min", "T_max", "T_base"};
    static const Keys tableOnly = {"rho_T", "cp_T", "eta_T", "lambda_T", "TemperatureUnit", "Viscosity"};
    const auto in = [](const char* key, const Keys& list) {
        for (const char* k : list)
            if (std::strcmp(k, key) == 0) return true;
        return false;
    };
    std::vector<std::string> seen;
    for (auto m = root.MemberBegin(); m != root.MemberEnd(); ++m) {
        const std::string key(m->name.GetString(), m->name.GetStringLength());
        // A lookup by name yields only one of two equal members, so a duplicate would otherwise
        // hide a value from the user.
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            terr_c("The file %s has the member \"%s\" twice.\n", path, key.c_str());
            return false;
        }
        seen.push_back(key);
        if (in(key.c_str(), common) || in(key.c_str(), polynomial ? polynomialOnly : tableOnly)) continue;
        // A name that belongs to the other mode gets its own message, which points to a wrong Mode
        // rather than to a typing error.
        if (in(key.c_str(), polynomial ? tableOnly : polynomialOnly)) {
            terr_c("The file %s has the member \"%s\", which the %s mode does not read.\n", path, key.c_str(),
                   polynomial ? "polynomial" : "table");
            return false;
        }
        terr_c("The file %s has the member \"%s\", which is not known.\n", path, key.c_str());
        return false;
    }
    return true;
}

// Copies a JSON array of numbers into a new array.
bool copyNumbers(const Value& array, const char* key, double*& destination) {
    // The new array is stored directly in the record, which frees it in its destructor.
    if (!Vedur::copyFloatTypeArray(destination, array.GetArray())) {
        terr_c("The array \"%s\" holds an element that is not a number.\n", key);
        return false;
    }
    return true;
}

// The checks of the required members and of the temperature arrays of the
// table mode, in the order and with the texts users know.
bool checkRequiredMembers(const Value& root, bool polynomial) {
    // Presence is settled before any type is looked at, because the square-bracket lookups below
    // require the member to exist. The array "T" is demanded in polynomial mode too, although its
    // contents are not read there.
    static const char* const required[] = {"rho", "T", "cp", "eta", "lambda"};
    for (const char* key : required)
        if (!member(root, key)) {
            terr_c("The key \"%s\" is missing", key);
            return false;
        }
    static const char* const arrays[] = {"T", "rho", "cp", "eta", "lambda"};
    for (const char* key : arrays)
        if (!root[key].IsArray()) {
            terr_c("The value of \"%s\" is not an array", key);
            return false;
        }
    // Coefficient arrays may have any lengths of their own, so the comparison with temperatures
    // applies to tables only.
    if (polynomial) return true;
    // A property either matches the shared "T" in length or brings its own temperatures of equal
    // length. With 5 entries in "T" and 3 in "eta", an "eta_T" of 3 entries is needed.
    const rapidjson::SizeType nT = root["T"].Size();
    for (const Property& p : kProperties) {
        const Value* table = member(root, p.tableKey);
        const rapidjson::SizeType n = root[p.key].Size();
        if (n == nT && !table) continue;
        if (!table) {
            terr_c("The length of the \"%s\" array must be equal to the length of the \"T\" array or a separate "
                   "\"%s\" array must be provided.",
                   p.key, p.tableKey);
            return false;
        }
        if (!table->IsArray()) {
            terr_c("The length of the \"%s\" array is not equal to the length of the \"T\" array and the \"%s\" is "
                   "not an array.",
                   p.key, p.tableKey);
            return false;
        }
        if (table->Size() != n) {
            terr_c("The length of \"%s\" is not equal to the length of \"%s\"", p.tableKey, p.key);
            return false;
        }
    }
    return true;
}

// The values of the enumerations of both file kinds.
#define USER_LIQUID_TEMPERATURE_UNITS {"K", "degC"}
// In both lists the loaders test for index 1, which is degC or Kinematic, and index 0 is the
// default. They are macros because a braced list can then be passed straight to acceptedValue.
#define USER_LIQUID_VISCOSITY_KINDS {"Dynamic", "Kinematic"}

bool loadJSONTables(const char* path, const Value& root, Record& r, const double (&factors)[4]) {
    std::string unit, viscosity;
    if (!optionalString(root, "TemperatureUnit", unit) || !optionalString(root, "Viscosity", viscosity)) return false;
    // An empty text, from a missing or an empty member, selects index 0: temperatures in K and
    // dynamic viscosity.
    const int unitIndex = unit.empty() ? 0 : acceptedValue(path, "TemperatureUnit", unit, USER_LIQUID_TEMPERATURE_UNITS);
    const int viscosityIndex =
        viscosity.empty() ? 0 : acceptedValue(path, "Viscosity", viscosity, USER_LIQUID_VISCOSITY_KINDS);
    if (unitIndex < 0 || viscosityIndex < 0) return false;
    const double offset = unitIndex == 1 ? kCelsiusOffset : 0.0;
    for (int k = 0; k < 4; ++k) {
        const Property& p = kProperties[k];
        const Value& values = root[p.key];
        // Tested before copying, so an oversized array is refused without being allocated a second
        // time.
        if (!checkPointCount(p.key, static_cast<long>(values.Size()))) return false;
        const Value* table = member(root, p.tableKey);
        // A property's own temperatures take precedence over the shared "T". The shared array is
        // copied once per property, so each table can be shifted, reversed and freed
        // independently.
        if (!copyNumbers(values, p.key, r.*p.values) ||
            !copyNumbers(table ? *table : root["T"], table ? p.tableKey : "T", r.*p.T))
            return false;
        const int n = static_cast<int>(values.Size());
        r.*p.count = n;
        // Shift and factor are applied once, here; everything after this loop works in K and SI
        // units.
        for (int i = 0; i < n; ++i) {
            (r.*p.T)[i] += offset;
            (r.*p.values)[i] *= factors[k];
        }
    }
    // Kinematic viscosity: the points are taken to coincide with the density
    // points when both tables have the same length.
    if (viscosityIndex == 1 && r.nRho == r.nEta)
        for (int i = 0; i < r.nEta; ++i) r.eta[i] *= r.rho[i];
    // The kinematic product above comes first, so the bounds are applied to dynamic viscosity. For
    // example, 1e-5 m2/s at 900 kg/m3 is checked as 0.009 Pa s.
    return orderAndCheckTables(r);
}

bool loadJSONPolynomials(const char* path, const Value& root, Record& r, const double (&factors)[4]) {
    std::string equation;
    // Without these members the polynomials have to hold from 1 K to 800 K in plain powers of T.
    if (!optionalString(root, "ViscosityEquation", equation) ||
        !optionalNumber(root, "T_min", r.T_minPoly, 1.0) || !optionalNumber(root, "T_max", r.T_maxPoly, 800.0) ||
        !optionalNumber(root, "T_base", r.T_base, 0.0))
        return false;
    const int equationIndex =
        equation.empty() ? 0 : acceptedValue(path, "ViscosityEquation", equation, {"Polynomial", "expPoly"});
    if (equationIndex < 0) return false;
    r.viscosityEquation = equationIndex;
    for (int k = 0; k < 4; ++k) {
        const Property& p = kProperties[k];
        const Value& values = root[p.key];
        if (!checkCoefficientCount(p.key, static_cast<long>(values.Size())) || !copyNumbers(values, p.key, r.*p.values))
            return false;
        const int n = static_cast<int>(values.Size());
        r.*p.count = n;
        double* c = r.*p.values;
        // Since exp(P) * f = exp(P + ln f), only the constant term takes the factor: 0.001 adds
        // about -6.908. The factor was checked to be positive, so the logarithm exists.
        if (k == ETA && r.viscosityEquation == 1) {
            c[0] += std::log(factors[k]);
        } else {
            // A plain polynomial is linear in its coefficients, so scaling all of them scales the
            // result.
            for (int i = 0; i < n; ++i) c[i] *= factors[k];
        }
    }
    // One constant each is enough here, as there are no intervals. They must start at zero,
    // because finishPolynomials evaluates h and s with them to find the shift.
    r.hConstant = new double[1]();
    r.sConstant = new double[1]();
    return checkPolynomials(r);
}

// ---------------------------------------------------------------------------
// Key-value file.

bool linked(const Vedur::CBuilderStructure& file) {
    short flag = 0;
    file.GetFlagLink(flag);
    return flag != 0;
}

// A required value: false after a report when it is missing, empty, linked
// or no formula that evaluates.
bool readRequired(Vedur::CBuilderStructure& file, const char* name, int index, double& value) {
    // Reset first, so that an error left by an earlier read is not blamed on this key.
    file.errorFlag = 0;
    // A negative index reads the plain key; otherwise the number belongs to the key, as in rho3.
    const bool found = index < 0 ? file.SetFloat(name, value) : file.SetFloat(name, index, value);
    if (found && !file.errorFlag && !linked(file) && file.GetCheckFlag()) return true;
    if (index < 0)
        terr_c("The key \"%s\" is missing or its value cannot be read.\n", name);
    else
        terr_c("The key \"%s%d\" is missing or its value cannot be read.\n", name, index);
    return false;
}

bool present(Vedur::CBuilderStructure& file, const char* name, int index) {
    return (index < 0 ? file.CheckString(name) : file.CheckString(name, index)) != 0;
}

bool readCount(Vedur::CBuilderStructure& file, const char* key, const char* table, int& n) {
    // The flag is cleared for the same reason as in readRequired. The count must then fit the
    // table limits, which bounds the later allocations and key lists.
    file.errorFlag = 0;
    n = 0;
    if (!file.SetInteger(key, n) || file.errorFlag || linked(file)) {
        terr_c("The key \"%s\" is missing or its value cannot be read.\n", key);
        return false;
    }
    return checkPointCount(table, n);
}

// A unit factor: 1 when the key is missing or its value is 0.
bool readFactor(Vedur::CBuilderStructure& file, const char* key, double& factor) {
    factor = 1;
    // A missing key is fine, but one that is present and unreadable is an error and does not fall
    // back to 1.
    if (!present(file, key, -1)) return true;
    double value = 0;
    if (!readRequired(file, key, -1, value)) return false;
    // Zero keeps the factor at 1, while a negative value is passed on and refused by checkFactor.
    if (value != 0) factor = value;
    return checkFactor(key, factor);
}

// The keys a key-value file may have (the counts, units, factors and the
// indexed values and temperatures up to the counts) and no key twice.
bool checkKeys(const char* path, const Vedur::CBuilderStructure& file, const char* const (&countKeys)[4],
               const int (&counts)[4]) {
    // The counts must already be read and checked, since they decide which numbered keys exist.
    // With 3 density points rho1 to rho3 and rho_T1 to rho_T3 are known, and rho4 is refused.
    std::unordered_set<std::string> known(std::begin(countKeys), std::end(countKeys));
    for (const char* key : {"TemperatureUnit", "Viscosity"}) known.emplace(key);
    int most = 0;
    for (int k = 0; k < 4; ++k) {
        const Property& p = kProperties[k];
        known.emplace(p.factorKey);
        for (int i = 1; i <= counts[k]; ++i) {
            known.emplace(p.key + std::to_string(i));
            known.emplace(p.tableKey + std::to_string(i));
        }
        // The shared temperatures T1, T2 and so on may run up to the longest table.
        most = std::max(most, counts[k]);
    }
    for (int i = 1; i <= most; ++i) known.emplace("T" + std::to_string(i));
    std::unordered_map<std::string, int> seen;  // key: its line
    for (const Vedur::CBuilderStructure::KeyLine& k : file.KeyLines()) {
        // emplace leaves an existing entry alone and returns it, so on a duplicate the stored line
        // is that of the first occurrence.
        const auto before = seen.emplace(k.key, k.line);
        if (!before.second) {
            terr_c("The file %s has the key \"%s\" twice, in lines %d and %d.\n", path, k.key.c_str(),
                   before.first->second, k.line);
            return false;
        }
        if (!known.count(k.key)) {
            terr_c("The file %s has the key \"%s\" in line %d, which is not known (or lies beyond its table's "
                   "count).\n",
                   path, k.key.c_str(), k.line);
            return false;
        }
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------

void NR_splint_h_index(const double* xa, const double* ya, const double* y2a, const double* c, int k, double* out,
                       double x) {
    // Integral of one cubic spline piece, so k must be at most n - 2. A null c leaves out the
    // integration constant; finishTables uses that to compute the constants. Differentiating the
    // result gives the spline value again.
    const double xl = xa[k], xh = xa[k + 1], d = xh - xl;
    const double a = (xh * x - 0.5 * x * x) / d;  // antiderivative of (xh - x)/d
    const double b = (0.5 * x * x - xl * x) / d;  // antiderivative of (x - xl)/d
    // The factor 4 comes from integrating the cubes of the two weights: the integral of ((xh - x)
    // / d)^3 is -(xh - x)^4 / (4 d^3).
    const double d3 = 4 * d * d * d;
    const double up = xh - x, down = x - xl;
    *out = (c ? c[k] : 0.0) + ya[k] * a + ya[k + 1] * b +
           d * d / 6 * (y2a[k] * (-up * up * up * up / d3 - a) + y2a[k + 1] * (down * down * down * down / d3 - b));
}

void NR_splint_s_index(const double* xa, const double* ya, const double* y2a, const double* c, int k, double* out,
                       double x) {
    // Integral of the same spline piece divided by x. The logarithm requires x to be positive.
    const double xl = xa[k], xh = xa[k + 1], d = xh - xl;
    const double lx = std::log(x);
    const double a = (xh * lx - x) / d;  // antiderivative of (xh - x)/(d x)
    const double b = (x - xl * lx) / d;  // antiderivative of (x - xl)/(d x)
    const double d3 = d * d * d;
    // Obtained by expanding (xh - x)^3 / x to xh^3 / x - 3 xh^2 + 3 xh x - x^2 and integrating
    // each term; b3 below follows in the same way from (x - xl)^3 / x. Here d3 has no factor 4.
    const double a3 = (xh * xh * xh * lx - 3 * xh * xh * x + 1.5 * xh * x * x - x * x * x / 3) / d3;
    const double b3 = (3 * xl * xl * x - xl * xl * xl * lx - 1.5 * xl * x * x + x * x * x / 3) / d3;
    *out = (c ? c[k] : 0.0) + ya[k] * a + ya[k + 1] * b + d * d / 6 * (y2a[k] * (a3 - a) + y2a[k + 1] * (b3 - b));
}

// Expects a zeroed record from createRecord. On false the record may be partly filled, and the
// caller still has to release it with UserLiquid_Destructor.
bool UserLiquid_loadJSON(const char* path, Record* record) {
    if (!path || !record || !checkFile(path)) return false;
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        terr_c("The file %s is not a readable regular file.\n", path);
        return false;
    }
    rapidjson::Document document;
    Vedur::JSONReadError error;
    if (!Vedur::parseJSONFile(file, document, error)) {
        // Separates bad JSON, reported with its position in the file, from a failure to read the
        // file at all.
        if (error.code != rapidjson::kParseErrorNone)
            terr_c("JSON parse error: %s (%u)", rapidjson::GetParseError_En(error.code),
                   static_cast<unsigned>(error.offset));
        else
            terr_c("Failed to read %s: %s.\n", path, error.describe().c_str());
        return false;
    }
    if (!document.IsObject()) {
        terr_c("The file does not hold a JSON object.\n");
        return false;
    }
    const Value& root = document;
    std::string modeText;
    // The mode is settled first because it decides which other members are allowed; without it the
    // file is taken as tables.
    if (!optionalString(root, "Mode", modeText)) return false;
    const int modeIndex = modeText.empty() ? 0 : acceptedValue(path, "Mode", modeText, {"Table", "Polynomial"});
    if (modeIndex < 0) return false;
    const bool polynomial = modeIndex == 1;
    if (!checkMembers(path, root, polynomial) || !checkRequiredMembers(root, polynomial)) return false;

    Record& r = *record;
    if (!optionalNumber(root, "T_reference", r.T_reference, kDefaultReference) || !checkReference(r.T_reference))
        return false;
    double factors[4];
    // A missing factor is 1. Unlike in key-value files, an explicit 0 is refused here.
    for (int k = 0; k < 4; ++k)
        if (!optionalNumber(root, kProperties[k].factorKey, factors[k], 1.0) ||
            !checkFactor(kProperties[k].factorKey, factors[k]))
            return false;
    // Tells construct which of the two finishing steps applies.
    r.polynomialMode = polynomial ? 1 : 0;
    return polynomial ? loadJSONPolynomials(path, root, r, factors) : loadJSONTables(path, root, r, factors);
}

// Covers tables only: polynomialMode stays 0 from the zeroed record. The same rule as for JSON
// holds after a failure, as the caller releases what has been filled so far.
bool UserLiquid_loadCFG(const char* path, Record* record) {
    if (!path || !record || !checkFile(path)) return false;
    Vedur::CBuilderStructure file(path);
    if (file.errorFlag) return false;  // too large, reported by the reader
    Record& r = *record;
    // Listed in the order of kProperties, since both are indexed with the same k.
    static const char* const countKeys[] = {"NumberOfPointsForDensity", "NumberOfPointsForHeatCapacity",
                                            "NumberOfPointsForViscosity", "NumberOfPointsForConductivity"};
    int counts[4];
    // All counts are needed before checkKeys can tell a known numbered key from one beyond its
    // table.
    for (int k = 0; k < 4; ++k)
        if (!readCount(file, countKeys[k], kProperties[k].key, counts[k])) return false;
    if (!checkKeys(path, file, countKeys, counts)) return false;

    double offset = 0;
    bool kinematic = false;
    char* text = nullptr;
    // A missing key leaves the offset at 0, so temperatures are read as K.
    if (file.SetString("TemperatureUnit", text)) {
        const int unit = acceptedValue(path, "TemperatureUnit", text, USER_LIQUID_TEMPERATURE_UNITS);
        offset = unit == 1 ? kCelsiusOffset : 0.0;
        if (unit < 0) {
            // The text belongs to this function, so the early exits have to free it too.
            delete[] text;
            return false;
        }
    }
    if (file.SetString("Viscosity", text)) {
        const int kind = acceptedValue(path, "Viscosity", text, USER_LIQUID_VISCOSITY_KINDS);
        kinematic = kind == 1;
        if (kind < 0) {
            delete[] text;
            return false;
        }
    }
    // With neither key in the file there is nothing to free, and delete[] accepts a null pointer.
    delete[] text;

    double factors[4];
    for (int k = 0; k < 4; ++k)
        if (!readFactor(file, kProperties[k].factorKey, factors[k])) return false;

    // Records which tables use temperatures of their own instead of the shared T1, T2 and so on.
    bool ownTemperatures[4] = {false, false, false, false};
    for (int k = 0; k < 4; ++k) {
        const Property& p = kProperties[k];
        const int n = counts[k];
        r.*p.count = n;
        // The arrays are attached to the record before any value is read, so the destructor finds
        // them if a read below fails.
        r.*p.values = new double[n]();
        r.*p.T = new double[n]();
        // Keys count from 1 and the arrays from 0, hence the i - 1 when storing.
        for (int i = 1; i <= n; ++i) {
            double value = 0, T = 0;
            if (!readRequired(file, p.key, i, value)) return false;
            // A temperature key that is present but unreadable stops loading; it is not replaced
            // by the shared temperature.
            if (present(file, p.tableKey, i) && !readRequired(file, p.tableKey, i, T)) return false;
            if (T == 0) {
                if (!readRequired(file, "T", i, T)) return false;
            } else {
                ownTemperatures[k] = true;
            }
            (r.*p.values)[i - 1] = value * factors[k];
            (r.*p.T)[i - 1] = T + offset;
        }
    }
    // Point i of both tables lies at the same temperature only if both use the shared ones and
    // have equal length; only then is the product of kinematic viscosity and density formed. Both
    // factors are in SI units by now.
    if (kinematic && r.nRho == r.nEta && !ownTemperatures[RHO] && !ownTemperatures[ETA])
        for (int i = 0; i < r.nEta; ++i) r.eta[i] *= r.rho[i];
    // This file kind has no key for the reference temperature; checkKeys would refuse one.
    r.T_reference = kDefaultReference;
    return orderAndCheckTables(r);
}

// Works on a partly filled record as well, because arrays that were never allocated are null. It
// must only be given records from createRecord, as it casts back to the larger type.
void UserLiquid_Destructor(PureLiquidCalculation* liquid) {
    if (!liquid) return;
    Record* r = reinterpret_cast<Record*>(liquid);
    for (const Property& p : kProperties) {
        delete[] (r->*p.T);
        delete[] (r->*p.values);
        delete[] (r->*p.spline);
    }
    delete[] r->hConstant;
    delete[] r->sConstant;
    delete[] r->sCoefficients;
    // The record comes from calloc, unlike its arrays, which come from new[], so the two need
    // different ways of freeing.
    std::free(r);
}

namespace {

// Lets a unique_ptr free the record with its arrays on any early return or exception.
struct RecordRelease {
    void operator()(Record* r) const { UserLiquid_Destructor(&r->base); }
};
using RecordPtr = std::unique_ptr<Record, RecordRelease>;

// A zeroed record with the pure-liquid defaults, named "UserLiquid".
RecordPtr createRecord() {
    // Zeroed memory gives null arrays and zero counts, which the destructor and the loaders rely
    // on.
    RecordPtr r(static_cast<Record*>(std::calloc(1, sizeof(Record))));
    if (!r) throw std::bad_alloc();
    PureLiquidCalculation* defaults = createPureLiquid();
    if (!defaults) throw std::bad_alloc();
    r->base = *defaults;
    // The contents were copied by value, so only the emptied shell is freed and not what it may
    // point to.
    std::free(defaults);
    r->base.name = "UserLiquid";
    r->base.index = -1;
    r->base.reserved2 = -1;
    r->base.hf = 0;
    r->base.M = 0;
    r->base.reserved1 = 0;
    // Stays empty until the finishing step sets the range from the data.
    r->base.T_min = r->base.T_max = 0;
    // Stored in the record so that a release through the base type can also reach the arrays.
    r->base.destructor = UserLiquid_Destructor;
    return r;
}

// Splines and integration constants of the table mode; h and s are zero at
// T_reference. False after a report when they cannot be computed.
bool finishTables(Record& r) {
    // Splines need strictly ascending temperatures, which the loader has ensured.
    for (const Property& p : kProperties) {
        const int n = r.*p.count;
        r.*p.spline = new double[n]();
        NR_spline(r.*p.T, r.*p.values, n, kNaturalEnd, kNaturalEnd, r.*p.spline);
    }
    // Comes before the integrals, so enthalpy and entropy are built only from a heat capacity
    // curve that stays within its bounds.
    if (!checkSplines(r)) return false;
    const int n = r.nCp;
    // There are n - 1 intervals, so the last entry stays unused at zero.
    r.hConstant = new double[n]();
    r.sConstant = new double[n]();
    // Chooses the constants so that h and s are continuous at the knots. Take a constant cp of
    // 2000 at 300, 350 and 400 K: the raw integral is 2000 T, so the first constant is -600000. At
    // 350 K the lower piece gives 100000 and the raw upper one 700000, so the second is -600000
    // too.
    for (int k = 0; k + 1 < n; ++k) {
        double hHere = 0, sHere = 0;
        NR_splint_h_index(r.cpT, r.cp, r.cpSpline, nullptr, k, &hHere, r.cpT[k]);
        NR_splint_s_index(r.cpT, r.cp, r.cpSpline, nullptr, k, &sHere, r.cpT[k]);
        if (k == 0) {
            r.hConstant[0] = -hHere;
            r.sConstant[0] = -sHere;
        } else {
            double hBelow = 0, sBelow = 0;
            NR_splint_h_index(r.cpT, r.cp, r.cpSpline, r.hConstant, k - 1, &hBelow, r.cpT[k]);
            NR_splint_s_index(r.cpT, r.cp, r.cpSpline, r.sConstant, k - 1, &sBelow, r.cpT[k]);
            r.hConstant[k] = hBelow - hHere;
            r.sConstant[k] = sBelow - sHere;
        }
    }
    // A reference outside the table uses the nearest end interval and extends its cubic. In the
    // example above, a reference of 350 K gives hRef = 100000, so both constants become -700000
    // and h(400 K) is 100000 J/kg.
    const int k = intervalOf(r.cpT, n, r.T_reference);
    double hRef = 0, sRef = 0;
    NR_splint_h_index(r.cpT, r.cp, r.cpSpline, r.hConstant, k, &hRef, r.T_reference);
    NR_splint_s_index(r.cpT, r.cp, r.cpSpline, r.sConstant, k, &sRef, r.T_reference);
    bool finite = true;
    for (int i = 0; i + 1 < n; ++i) {
        r.hConstant[i] -= hRef;
        r.sConstant[i] -= sRef;
        // Extending the cubic far beyond the table can overflow, so the shifted constants are
        // tested before the record is accepted.
        finite = finite && std::isfinite(r.hConstant[i]) && std::isfinite(r.sConstant[i]);
    }
    if (!finite) {
        terr_c("The enthalpy and entropy of the table \"cp\" cannot be computed at \"T_reference\" = %g K.\n",
               r.T_reference);
        return false;
    }
    // The range comes from the heat capacity table alone, whatever temperatures the other three
    // cover. The table ascends by now, so its ends are the limits.
    r.base.T_min = r.cpT[0];
    r.base.T_max = r.cpT[n - 1];

    PureLiquidCalculation& l = r.base;
    // The functions are installed last, when all the arrays they read are in place.
    l.rho = UserLiquid_rho;
    l.cp = UserLiquid_cp;
    l.dcpdT = UserLiquid_dcpdT;
    l.h = UserLiquid_h;
    l.s = UserLiquid_s;
    l.eta = UserLiquid_eta;
    l.detadT = UserLiquid_detadT;
    l.lambda = UserLiquid_lambda;
    l.dlambdadT = UserLiquid_dlambdadT;
    l.beta = UserLiquid_beta;
    l.drhodT = UserLiquid_drhodT;
    l.d2rhodT2 = UserLiquid_d2rhodT2;
    return true;
}

// Entropy coefficients and constants of the polynomial mode; h and s are
// zero at T_reference. False after a report when they cannot be computed.
bool finishPolynomials(Record& r) {
    r.sCoefficients = new double[r.nCp]();
    // Dividing cp by T needs powers of T itself and not of T - T_base. For instance 2000 + 3 (T -
    // 300) is 1100 + 3 T, and its entropy integral is 1100 ln T + 3 T.
    poly::polynomialIntDivXBaseCoefficients(r.cp, r.sCoefficients, r.nCp, r.T_base);
    PureLiquidCalculation& l = r.base;
    l.T_min = r.T_minPoly;
    l.T_max = r.T_maxPoly;
    // Both constants are still zero here, so these are the raw values that have to be subtracted.
    // They are called directly because the function pointers are not set yet.
    const double hRef = UserLiquid_poly_h(&l, r.T_reference);
    const double sRef = UserLiquid_poly_s(&l, r.T_reference);
    if (!std::isfinite(hRef) || !std::isfinite(sRef)) {
        terr_c("The enthalpy and entropy of the polynomial \"cp\" cannot be computed at \"T_reference\" = %g K.\n",
               r.T_reference);
        return false;
    }
    r.hConstant[0] -= hRef;
    r.sConstant[0] -= sRef;
    // A finite reference value does not rule out overflow elsewhere, so both ends of the range are
    // tested with the final constants.
    for (double T : {l.T_min, l.T_max})
        if (!std::isfinite(UserLiquid_poly_h(&l, T)) || !std::isfinite(UserLiquid_poly_s(&l, T))) {
            terr_c("The enthalpy and entropy of the polynomial \"cp\" cannot be computed at %g K.\n", T);
            return false;
        }

    // Unlike table mode, this one does not set detadT and dlambdadT; they keep what
    // createPureLiquid put there.
    l.rho = UserLiquid_poly_rho;
    l.cp = UserLiquid_poly_cp;
    l.dcpdT = UserLiquid_poly_dcpdT;
    l.h = UserLiquid_poly_h;
    l.s = UserLiquid_poly_s;
    // Chosen once here, so the property call itself needs no test of the equation kind.
    l.eta = r.viscosityEquation == 1 ? UserLiquid_expPoly_eta : UserLiquid_poly_eta;
    l.lambda = UserLiquid_poly_lambda;
    l.beta = UserLiquid_poly_beta;
    l.drhodT = UserLiquid_poly_drhodT;
    l.d2rhodT2 = UserLiquid_poly_d2rhodT2;
    return true;
}

const char* const kConstructor = "UserLiquid_Constructor";

// The regular files in dir named (without regard to case: the medium name
// comes upper-cased) "Liquid_" + medium + suffix, in name order. More than
// one is a clash that no name resolves.
std::vector<std::string> findInDirectory(const std::string& dir, const std::string& medium, const char* suffix) {
    const std::string wanted = "Liquid_" + medium + suffix;
    std::vector<std::string> matches;
    // A folder that cannot be opened yields an empty list, and the search simply goes on with the
    // next one.
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(d)) {
            // The medium MYOIL therefore finds Liquid_MyOil.json. The whole name must match, so
            // longer names with the same beginning are passed over.
            if (strcasecmp(entry->d_name, wanted.c_str()) != 0) continue;
            struct stat info;
            const std::string path = dir + "/" + entry->d_name;
            // Uses stat and not the directory entry, so a link to a regular file counts while a
            // directory of that name does not.
            if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) matches.push_back(path);
        }
        closedir(d);
    }
    // readdir gives no particular order; sorting makes the message about clashing names the same
    // on each run.
    std::sort(matches.begin(), matches.end());
    return matches;
}

bool opens(const std::string& path, const char* mode) {
    FILE* file = std::fopen(path.c_str(), mode);
    if (!file) return false;
    std::fclose(file);
    return true;
}

Record* construct(const char* medium, const char* options, const CallbackFunctions* callbacks) {
    // Reports under the instance and constructor name. Passing the text through "%s" keeps percent
    // signs in file names from being read as format codes.
    const auto report = [callbacks](const char* text) {
        terrInstanceClassID_c(callbacks, 2, callbacks ? callbacks->instanceName : nullptr, kConstructor, -2, "%s",
                              text);
    };
    const char* const fileKey = "FILENAME=";
    const std::string optionText = options ? options : "";
    std::string path;
    bool keyValueFile = false;
    // The key has 9 characters, so at least 3 must follow it, and it has to stand at the very
    // start of the options. Anything else is handled as a file of the data folders.
    if (optionText.size() > 11 && optionText.compare(0, std::strlen(fileKey), fileKey) == 0) {
        // The user's explicit path, on the medium PATH only.
        if (!medium || std::strcmp(medium, "PATH") != 0) {
            report("File can't be opened\n");
            return nullptr;
        }
        // Everything behind the key is the path, so no further option can follow it. A file given
        // this way is read as JSON whatever its ending, because keyValueFile stays false.
        path = optionText.substr(std::strlen(fileKey));
        // Drops the first and the last character, taking the last to be the closing quote. A lone
        // quote leaves an empty path, which is refused below.
        if (path[0] == '"') path = path.size() >= 2 ? path.substr(1, path.size() - 2) : std::string();
        if (path.empty() || !opens(path, "rb")) {
            report("File can't be opened\n");
            return nullptr;
        }
    } else {
        // A file of the data directory; the medium is a name, never a path.
        if (!medium || !*medium || !Vedur::isSafeCoefficientFileName(medium)) {
            report("File can't be opened\n");
            return nullptr;
        }
        // The data folders in search order; the first that holds the liquid
        // gives it, a JSON file before a key-value file. Files whose names
        // differ in case only are refused: the medium name cannot tell them
        // apart.
        for (const std::string& dir : Gb_dataFolders()) {
            for (const char* suffix : {".json", ".cfg"}) {
                const std::vector<std::string> files = findInDirectory(dir, medium, suffix);
                // Two candidates end the whole search, even if a later folder holds a single
                // match.
                if (files.size() > 1) {
                    std::string names;
                    // Joins the names as in "a, b and c".
                    for (size_t i = 0; i < files.size(); ++i)
                        names += (i == 0 ? "" : i + 1 < files.size() ? ", " : " and ") + files[i];
                    report(("The user liquid " + std::string(medium) + " has files whose names differ only in case: " +
                            names + "; the medium name cannot tell them apart, rename all but one.\n")
                               .c_str());
                    return nullptr;
                }
                if (files.size() == 1) {
                    path = files[0];
                    keyValueFile = std::strcmp(suffix, ".cfg") == 0;
                    break;
                }
            }
            // The break above leaves only the loop over suffixes; this one ends the loop over
            // folders, so the first folder with a match wins.
            if (!path.empty()) break;
        }
        if (path.empty()) {
            const std::string text = "No file Liquid_" + std::string(medium) + ".json or Liquid_" + medium +
                                     ".cfg is in the data folders; folders tried: " + Gb_dataPathsTried() + ".\n";
            report(text.c_str());
            return nullptr;
        }
    }

    // From here on the unique_ptr owns the record, so the returns below need no cleanup of their
    // own.
    RecordPtr record = createRecord();
    if (keyValueFile) {
        if (!UserLiquid_loadCFG(path.c_str(), record.get())) {
            // The detailed reason has already been reported while loading; this message adds which
            // instance failed.
            report("Failed to read the key-value file.\n");
            return nullptr;
        }
    } else if (!UserLiquid_loadJSON(path.c_str(), record.get())) {
        report("Failed to parse the json file.\n");
        return nullptr;
    }
    // Runs only after a successful load, and a failure here is handled in the same way as an
    // unreadable file.
    if (!(record->polynomialMode ? finishPolynomials(*record) : finishTables(*record))) {
        report(keyValueFile ? "Failed to read the key-value file.\n" : "Failed to parse the json file.\n");
        return nullptr;
    }
    // Ownership passes to the caller, who has to free the record with UserLiquid_Destructor.
    return record.release();
}

}  // namespace

// Keeps exceptions such as a failed allocation from reaching the caller: they become one message
// and a null result. The partly built record has been freed by then, while the stack was unwound.
Record* UserLiquid_Constructor(const char* medium, const char* options, const CallbackFunctions* callbacks) {
    try {
        return construct(medium, options, callbacks);
    } catch (...) {
        terrInstanceClassID_c(callbacks, 2, callbacks ? callbacks->instanceName : nullptr, kConstructor, -2,
                              "Failed to read the user liquid file.\n");
        return nullptr;
    }
}
