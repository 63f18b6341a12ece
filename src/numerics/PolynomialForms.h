// Evaluation kernels of the polynomial correlation forms used by the gas and
// liquid models: value, derivatives, antiderivatives and antiderivatives of
// f/x, each with an optional set of coefficients prepared once.
//
// Every kernel takes its coefficient count either as a run-time int or as a
// compile-time constant (Fixed<N>). With a constant count the Horner sum is
// expanded into a fixed sequence of multiply-adds, so the named fixed-count
// members of PolynomialFamily.h contain no loop. Nothing here allocates.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

// x^n by repeated squaring over the bits of |n|, lowest bit first.
inline double Vedur_pow(double x, int n) {
    unsigned int m = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
    double result = 1.0;
    double square = x;
    while (m != 0u) {
        if (m & 1u) result *= square;
        m >>= 1;
        if (m != 0u) square *= square;
    }
    return n < 0 ? 1.0 / result : result;
}

namespace Vedur {
namespace poly {

template <int N>
using Fixed = std::integral_constant<int, N>;

template <class T>
struct IsFixed : std::false_type {};
template <int N>
struct IsFixed<std::integral_constant<int, N>> : std::true_type {};

// n - D, still a compile-time constant when n is one.
template <int D, class Count>
constexpr auto minus(Count n) {
    if constexpr (IsFixed<Count>::value) {
        return Fixed<Count::value - D>{};
    } else {
        return static_cast<int>(n) - D;
    }
}

template <int Top, class Coef, int... J>
inline double hornerUnrolled(double t, const Coef& coef, std::integer_sequence<int, J...>) {
    double s = coef(Top);
    ((s = s * t + coef(Top - 1 - J)), ...);
    return s;
}

// Sum of coef(i) * t^(i - lo) for lo <= i < hi, by Horner's scheme from the
// highest term down; 0 when there is no term.
template <class Lo, class Hi, class Coef>
inline double horner(Lo lo, Hi hi, double t, const Coef& coef) {
    if constexpr (IsFixed<Lo>::value && IsFixed<Hi>::value) {
        (void)lo;
        (void)hi;
        if constexpr (Hi::value <= Lo::value) {
            (void)t;
            (void)coef;
            return 0.0;
        } else {
            return hornerUnrolled<Hi::value - 1>(
                t, coef, std::make_integer_sequence<int, Hi::value - Lo::value - 1>{});
        }
    } else {
        const int l = lo;
        const int h = hi;
        if (h <= l) return 0.0;
        double s = coef(h - 1);
        for (int i = h - 2; i >= l; --i) s = s * t + coef(i);
        return s;
    }
}

// x^n for a small non-negative n (a constant count is multiplied out).
template <class Count>
inline double power(double x, Count n) {
    if constexpr (IsFixed<Count>::value) {
        double p = 1.0;
        for (int i = 0; i < Count::value; ++i) p *= x;
        return p;
    } else {
        return Vedur_pow(x, n);
    }
}

// i (i-1) ... (i-k+1): the factor of c_i in the k-th derivative of c_i t^i.
constexpr double falling(int i, int k) {
    double f = 1.0;
    for (int j = 0; j < k; ++j) f *= i - j;
    return f;
}

// (-i)(-i-1) ... (-i-k+1): the factor of c_i w^(i+k) in the k-th derivative
// of c_i w^i with w = 1/(x - x0).
constexpr double inverseFactor(int i, int k) {
    double f = 1.0;
    for (int j = 0; j < k; ++j) f *= -i - j;
    return f;
}

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------
// Polynomial in t = x - x0.

template <class Count>
inline double polynomialValue(const double* c, Count n, double x, double x0) {
    return horner(Fixed<0>{}, n, x - x0, [c](int i) { return c[i]; });
}

template <class Count, class Order>
inline double polynomialDer(const double* c, Count n, Order k, double x, double x0) {
    if (k < 0) return notANumber;
    return horner(k, n, x - x0, [c, k](int i) { return c[i] * falling(i, k); });
}

// A negative order prepares nothing (its precalc member gives NaN).
inline void polynomialDerCoefficients(const double* c, double* out, int n, int k) {
    if (k < 0) return;
    for (int i = k; i < n; ++i) out[i] = c[i] * falling(i, k);
}

template <class Count, class Order>
inline double polynomialDerPrecalc(const double* d, Count n, Order k, double x, double x0) {
    if (k < 0) return notANumber;
    return horner(k, n, x - x0, [d](int i) { return d[i]; });
}

template <class Count>
inline double polynomialInt(const double* c, Count n, double x, double x0, double K) {
    const double t = x - x0;
    return t * horner(Fixed<0>{}, n, t, [c](int i) { return c[i] / (i + 1); }) + K;
}

// c_i / (i + 1): coefficients of the antiderivative (polynomial and relative forms).
inline void integralCoefficients(const double* c, double* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = c[i] / (i + 1);
}

template <class Count>
inline double polynomialIntPrecalc(const double* d, Count n, double x, double x0, double K) {
    const double t = x - x0;
    return t * horner(Fixed<0>{}, n, t, [d](int i) { return d[i]; }) + K;
}

// d_0 ln(x) + x * sum_{i>=1} d_i x^(i-1) + K with d_i = coef(i); K alone
// without coefficients.
template <class Count, class Coef>
inline double logPlusPowers(Count n, double x, double K, const Coef& coef) {
    if (n < 1) return K;
    return coef(0) * std::log(x) + x * horner(Fixed<1>{}, n, x, coef) + K;
}

template <class Count>
inline double polynomialIntDivX(const double* c, Count n, double x, double K) {
    return logPlusPowers(n, x, K, [c](int i) { return i == 0 ? c[0] : c[i] / i; });
}

// c_0, then c_i / i: coefficients of the antiderivative of f/x.
inline void intDivXCoefficients(const double* c, double* out, int n) {
    if (n >= 1) out[0] = c[0];
    for (int i = 1; i < n; ++i) out[i] = c[i] / i;
}

template <class Count>
inline double polynomialIntDivXPrecalc(const double* d, Count n, double x, double K) {
    return logPlusPowers(n, x, K, [d](int i) { return d[i]; });
}

// Coefficient a_i of x^i of sum_m c_m (x - x0)^m, m = i .. n-1. The binomial
// coefficient is carried along exactly (integer products and quotients), so
// no work storage is needed whatever the count.
inline double reexpandedCoefficient(const double* c, int n, int i, double x0) {
    double sum = 0.0;
    double binomial = 1.0;
    double shift = 1.0;
    for (int m = i; m < n; ++m) {
        sum += c[m] * binomial * shift;
        binomial = binomial * (m + 1) / (m + 1 - i);
        shift *= -x0;
    }
    return sum;
}

// e_0 = a_0, e_i = a_i / i: the antiderivative of f/x in powers of x.
inline double intDivXBaseCoefficient(const double* c, int n, int i, double x0) {
    const double a = reexpandedCoefficient(c, n, i, x0);
    return i == 0 ? a : a / i;
}

template <class Count>
inline double polynomialIntDivXBase(const double* c, Count n, double x, double x0, double K) {
    return logPlusPowers(n, x, K, [c, n, x0](int i) { return intDivXBaseCoefficient(c, n, i, x0); });
}

inline void polynomialIntDivXBaseCoefficients(const double* c, double* out, int n, double x0) {
    for (int i = 0; i < n; ++i) out[i] = intDivXBaseCoefficient(c, n, i, x0);
}

// The run-time count form takes the logarithm of x/x0, the fixed-count forms
// that of x: the two differ by e_0 ln(x0), and the integration constants that
// the liquid models store belong to the form their coefficient count selects.
template <class Count>
inline double polynomialIntDivXBasePrecalc(const double* e, Count n, double x, double x0, double K) {
    if constexpr (IsFixed<Count>::value) {
        (void)x0;
        return logPlusPowers(n, x, K, [e](int i) { return e[i]; });
    } else {
        if (n < 1) return K;
        return e[0] * std::log(x / x0) + x * horner(Fixed<1>{}, n, x, [e](int i) { return e[i]; }) + K;
    }
}

// ---------------------------------------------------------------------------
// Polynomial in w = 1/(x - x0).

template <class Count>
inline double inverseValue(const double* c, Count n, double x, double x0) {
    return horner(Fixed<0>{}, n, 1.0 / (x - x0), [c](int i) { return c[i]; });
}

template <class Count, class Order>
inline double inverseDer(const double* c, Count n, Order k, double x, double x0) {
    if (k < 0) return notANumber;
    if (k == 0) return inverseValue(c, n, x, x0);
    const double w = 1.0 / (x - x0);
    return power(w, k) * w * horner(Fixed<1>{}, n, w, [c, k](int i) { return c[i] * inverseFactor(i, k); });
}

// ---------------------------------------------------------------------------
// Polynomial in r = x/x0.

template <class Count>
inline double relativeValue(const double* c, Count n, double x, double x0) {
    return horner(Fixed<0>{}, n, x / x0, [c](int i) { return c[i]; });
}

template <class Count, class Order>
inline double relativeDer(const double* c, Count n, Order k, double x, double x0) {
    if (k < 0) return notANumber;
    return horner(k, n, x / x0, [c, k](int i) { return c[i] * falling(i, k); }) / power(x0, k);
}

inline void relativeDerCoefficients(const double* c, double* out, int n, int k, double x0) {
    if (k < 0) return;
    const double scale = Vedur_pow(x0, k);
    for (int i = k; i < n; ++i) out[i] = c[i] * falling(i, k) / scale;
}

template <class Count, class Order>
inline double relativeDerPrecalc(const double* d, Count n, Order k, double x, double x0) {
    if (k < 0) return notANumber;
    return horner(k, n, x / x0, [d](int i) { return d[i]; });
}

template <class Count>
inline double relativeInt(const double* c, Count n, double x, double x0, double K) {
    return x * horner(Fixed<0>{}, n, x / x0, [c](int i) { return c[i] / (i + 1); }) + K;
}

template <class Count>
inline double relativeIntPrecalc(const double* d, Count n, double x, double x0, double K) {
    return x * horner(Fixed<0>{}, n, x / x0, [d](int i) { return d[i]; }) + K;
}

// d_0 ln(x) + r * sum_{i>=1} d_i r^(i-1) + K with r = x/x0 and d_i = coef(i).
template <class Count, class Coef>
inline double logPlusRelativePowers(Count n, double x, double x0, double K, const Coef& coef) {
    if (n < 1) return K;
    const double r = x / x0;
    return coef(0) * std::log(x) + r * horner(Fixed<1>{}, n, r, coef) + K;
}

template <class Count>
inline double relativeIntDivX(const double* c, Count n, double x, double x0, double K) {
    return logPlusRelativePowers(n, x, x0, K, [c](int i) { return i == 0 ? c[0] : c[i] / i; });
}

template <class Count>
inline double relativeIntDivXPrecalc(const double* d, Count n, double x, double x0, double K) {
    return logPlusRelativePowers(n, x, x0, K, [d](int i) { return d[i]; });
}

// ---------------------------------------------------------------------------
// Relative polynomial over c_0 .. c_{n-3} plus the rational term
// c_{n-2} / (r + c_{n-1}). Fewer than two coefficients make the zero function.

template <class Count>
inline double xtrValue(const double* c, Count n, double x, double x0) {
    if (n < 2) return 0.0;
    const double p = c[n - 2];
    const double q = c[n - 1];
    const double r = x / x0;
    return horner(Fixed<0>{}, minus<2>(n), r, [c](int i) { return c[i]; }) + p / (r + q);
}

template <class Count, class Order>
inline double xtrDer(const double* c, Count n, Order k, double x, double x0) {
    if (n < 2) return 0.0;
    if (k < 0) return notANumber;
    if (k == 0) return xtrValue(c, n, x, x0);
    const double p = c[n - 2];
    const double q = c[n - 1];
    const double r = x / x0;
    const double scale = power(x0, k);
    const double polynomialPart =
        horner(k, minus<2>(n), r, [c, k](int i) { return c[i] * falling(i, k); }) / scale;
    const double sign = (k % 2 == 0) ? 1.0 : -1.0;
    return polynomialPart + p * sign * falling(k, k) / (scale * power(r + q, k) * (r + q));
}

template <class Count>
inline double xtrInt(const double* c, Count n, double x, double x0, double K) {
    if (n < 2) return K;
    const double p = c[n - 2];
    const double q = c[n - 1];
    const double r = x / x0;
    return x * horner(Fixed<0>{}, minus<2>(n), r, [c](int i) { return c[i] / (i + 1); }) +
           x0 * p * std::log(-r - q) + K;
}

template <class Count>
inline double xtrIntDivX(const double* c, Count n, double x, double x0, double K) {
    if (n < 2) return K;
    const double p = c[n - 2];
    const double q = c[n - 1];
    const double rational = -(p / q) * std::log(-q / (x / x0) - 1.0);
    return relativeIntDivX(c, minus<2>(n), x, x0, K) + rational;
}

// ---------------------------------------------------------------------------
// Real exponents, summed from the first term upward.

inline double flexibleValue(const double* c, const double* e, int n, double x, double x0) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += c[i] * std::pow(x - x0, e[i]);
    return sum;
}

inline double flexibleRelativeValue(const double* c, const double* e, int n, double x, double x0) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += c[i] * std::pow(x / x0, e[i]);
    return sum;
}

}  // namespace poly
}  // namespace Vedur
