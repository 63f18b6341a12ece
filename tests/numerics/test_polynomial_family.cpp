// The polynomial correlation family, member by member: every named function
// is listed in the tables below (by its own name, so a missing member fails
// to compile) and checked against direct power sums, finite differences of
// the function it derives or integrates, and its precalculated counterpart.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "numerics/PolynomialFamily.h"

namespace test_polynomial_family {

namespace {

// The form fixes the variable of the powers: x - x0, its reciprocal, or x/x0. Xtr uses x/x0 as
// well, but its last two coefficients p and q form the term p / (x/x0 + q).
enum class Form { Polynomial, Inverse, Relative, Xtr };
// Der takes its order at run time, while Der1 and Der2 have it in the function name. Int
// integrates the value and the two IntDiv operations integrate the value divided by x. For
// Polynomial these two differ: IntDivX reads the coefficients as powers of x, IntDivXBase as
// powers of x - x0.
enum class Op { Value, Der, Der1, Der2, Int, IntDivX, IntDivXBase };

// Holds the arguments of all signatures in the tables, so that members with different parameter
// lists fit one function pointer type. Each wrapper picks the fields it needs. The coefficients
// are borrowed and must outlive the call.
struct Call {
    const double* c;
    int n;
    int k;
    double x;
    double x0;
    double K;
};
using Fn = double (*)(const Call&);

// A member evaluated from the coefficients themselves. fixedN is 0 for the
// members that take the count.
struct Member {
    const char* name;
    Form form;
    Op op;
    int fixedN;
    Fn fn;
};

// The name is used twice, as text for the table and as the function called, so the two cannot
// drift apart. args is a parenthesised list placed right behind the function name, and it must use
// the lambda's parameter name a. The lambda captures nothing, which is what lets it convert to Fn.
#define GEN(name, form, op, args) \
    Member { "Vedur_Math_Equation_" #name, Form::form, Op::op, 0, [](const Call& a) { return Vedur_Math_Equation_##name args; } }
// For example, FIX(polynomial, 3, ...) calls Vedur_Math_Equation_polynomial_3. The count is part
// of the name and is not passed on, so the coefficient vector must hold at least N entries;
// countsFor sees to that.
#define FIX(name, N, form, op, args)                                                  \
    Member {                                                                          \
        "Vedur_Math_Equation_" #name "_" #N, Form::form, Op::op, N, [](const Call& a) { \
            return Vedur_Math_Equation_##name##_##N args;                             \
        }                                                                             \
    }
// Seven entries, for the counts 2 to 8.
#define FIX_ALL(name, form, op, args)                                                                  \
    FIX(name, 2, form, op, args), FIX(name, 3, form, op, args), FIX(name, 4, form, op, args),          \
        FIX(name, 5, form, op, args), FIX(name, 6, form, op, args), FIX(name, 7, form, op, args),      \
        FIX(name, 8, form, op, args)

// The run-time member takes a.n and the fixed ones do not; this is the sole difference between the
// two argument lists.
#define VALUE_MEMBERS(name, form) \
    GEN(name, form, Value, (a.c, a.n, a.x, a.x0)), FIX_ALL(name, form, Value, (a.c, a.x, a.x0))
#define INT_MEMBERS(name, form, op) \
    GEN(name, form, op, (a.c, a.n, a.x, a.x0, a.K)), FIX_ALL(name, form, op, (a.c, a.x, a.x0, a.K))
// Makes 15 entries: one with run-time count and order, seven first derivatives and seven second
// derivatives. The fixed-order names exist here with fixed counts alone, so a search for a generic
// Der1 or Der2 finds nothing.
#define DER_MEMBERS(form, der, der1, der2)                                                \
    GEN(der, form, Der, (a.c, a.n, a.k, a.x, a.x0)), FIX_ALL(der1, form, Der1, (a.c, a.x, a.x0)), \
        FIX_ALL(der2, form, Der2, (a.c, a.x, a.x0))

// Built on the first call and kept until the program ends, so the references that generic returns
// stay valid. The Polynomial IntDivX rows are written out because those functions take no x0 and
// INT_MEMBERS would pass one.
const std::vector<Member>& directMembers() {
    static const std::vector<Member> members = {
        VALUE_MEMBERS(polynomial, Polynomial),
        INT_MEMBERS(polynomial_int, Polynomial, Int),
        GEN(polynomial_intDivX, Polynomial, IntDivX, (a.c, a.n, a.x, a.K)),
        FIX_ALL(polynomial_intDivX, Polynomial, IntDivX, (a.c, a.x, a.K)),
        GEN(polynomial_intDivXBase, Polynomial, IntDivXBase, (a.c, a.n, a.x, a.x0, a.K)),
        DER_MEMBERS(Polynomial, polynomial_der, polynomial_der1, polynomial_der2),

        VALUE_MEMBERS(inversePolynomial, Inverse),
        DER_MEMBERS(Inverse, inversePolynomial_der, inversePolynomial_der1, inversePolynomial_der2),

        VALUE_MEMBERS(relativePolynomial, Relative),
        INT_MEMBERS(relativePolynomial_int, Relative, Int),
        INT_MEMBERS(relativePolynomial_intDivX, Relative, IntDivX),
        GEN(relativePolynomial_intDivXBase, Relative, IntDivXBase, (a.c, a.n, a.x, a.x0, a.K)),
        DER_MEMBERS(Relative, relativePolynomial_der, relativePolynomial_der1, relativePolynomial_der2),

        VALUE_MEMBERS(relativePolynomialXTR, Xtr),
        DER_MEMBERS(Xtr, relativePolynomialXTR_der, relativePolynomialXTR_der1, relativePolynomialXTR_der2),
        INT_MEMBERS(relativePolynomialXTR_int, Xtr, Int),
        INT_MEMBERS(relativePolynomialXTR_intDivX, Xtr, IntDivX),
    };
    return members;
}

// A precalc member with the getCoefficients member that prepares its vector.
// k is the derivative order the vector is prepared for (-1: the order of the
// call). logOffset marks the run-time count form of the base-x integral of
// f/x, which takes ln(x/x0) where the direct form takes ln(x).
struct Prep {
    // Input of a preparation: n coefficients are read from c and the result goes to out, which the
    // caller must size for n entries. k and x0 matter to the preparations that ask for them.
    const double* c;
    double* out;
    int n;
    int k;
    double x0;
};
using PrepFn = void (*)(const Prep&);
struct Precalc {
    const char* prepareName;
    const char* name;
    Form form;
    Op op;
    int fixedN;
    int k;
    bool logOffset;
    PrepFn prepare;
    Fn fn;
};

// The two argument lists belong to different lambdas: prepArgs must use the name p and args the
// name a.
#define PRE_GEN(prep, prepArgs, name, form, op, k, offset, args)                                  \
    Precalc {                                                                                     \
        "Vedur_Math_Equation_" #prep, "Vedur_Math_Equation_" #name, Form::form, Op::op, 0, k, offset, \
            [](const Prep& p) { Vedur_Math_Equation_##prep prepArgs; },                            \
            [](const Call& a) { return Vedur_Math_Equation_##name args; }                          \
    }
// logOffset is fixed to false, because the fixed-count forms are compared with the direct form
// without a correction.
#define PRE_FIX(prep, prepArgs, name, N, form, op, k, args)                                            \
    Precalc {                                                                                          \
        "Vedur_Math_Equation_" #prep, "Vedur_Math_Equation_" #name "_" #N, Form::form, Op::op, N, k, false, \
            [](const Prep& p) { Vedur_Math_Equation_##prep prepArgs; },                                 \
            [](const Call& a) { return Vedur_Math_Equation_##name##_##N args; }                         \
    }
#define PRE_FIX_ALL(prep, prepArgs, name, form, op, k, args)                                      \
    PRE_FIX(prep, prepArgs, name, 2, form, op, k, args), PRE_FIX(prep, prepArgs, name, 3, form, op, k, args), \
        PRE_FIX(prep, prepArgs, name, 4, form, op, k, args),                                      \
        PRE_FIX(prep, prepArgs, name, 5, form, op, k, args),                                      \
        PRE_FIX(prep, prepArgs, name, 6, form, op, k, args),                                      \
        PRE_FIX(prep, prepArgs, name, 7, form, op, k, args), PRE_FIX(prep, prepArgs, name, 8, form, op, k, args)
#define PRE_INT(prep, prepArgs, name, form, op, offset)                                       \
    PRE_GEN(prep, prepArgs, name, form, op, -1, offset, (a.c, a.n, a.x, a.x0, a.K)),          \
        PRE_FIX_ALL(prep, prepArgs, name, form, op, -1, (a.c, a.x, a.x0, a.K))
// A vector prepared for one order cannot serve another, so the rows of der1 and der2 pin the order
// to 1 and 2. The run-time member gets -1 and is tried with several orders.
#define PRE_DER(prep, prepArgs, der, der1, der2, form)                                 \
    PRE_GEN(prep, prepArgs, der, form, Der, -1, false, (a.c, a.n, a.k, a.x, a.x0)),    \
        PRE_FIX_ALL(prep, prepArgs, der1, form, Der1, 1, (a.c, a.x, a.x0)),            \
        PRE_FIX_ALL(prep, prepArgs, der2, form, Der2, 2, (a.c, a.x, a.x0))

// One preparation serves the run-time member and the seven fixed ones of its operation. The
// relative derivative needs x0 in its preparation because each differentiation of a power of x/x0
// brings out a factor 1/x0. The one row with logOffset true is the run-time base-x integral of the
// Polynomial form.
const std::vector<Precalc>& precalcMembers() {
    static const std::vector<Precalc> members = {
        PRE_INT(polynomial_int_getCoefficients, (p.c, p.out, p.n), polynomial_int_precalc, Polynomial, Int, false),
        PRE_GEN(polynomial_intDivX_getCoefficients, (p.c, p.out, p.n), polynomial_intDivX_precalc, Polynomial,
                IntDivX, -1, false, (a.c, a.n, a.x, a.K)),
        PRE_FIX_ALL(polynomial_intDivX_getCoefficients, (p.c, p.out, p.n), polynomial_intDivX_precalc, Polynomial,
                    IntDivX, -1, (a.c, a.x, a.K)),
        PRE_GEN(polynomial_intDivXBase_getCoefficients, (p.c, p.out, p.n, p.x0), polynomial_intDivXBase_precalc,
                Polynomial, IntDivXBase, -1, true, (a.c, a.n, a.x, a.x0, a.K)),
        PRE_FIX_ALL(polynomial_intDivXBase_getCoefficients, (p.c, p.out, p.n, p.x0),
                    polynomial_intDivXBase_precalc, Polynomial, IntDivXBase, -1, (a.c, a.x, a.x0, a.K)),
        PRE_DER(polynomial_der_getCoefficients, (p.c, p.out, p.n, p.k), polynomial_der_precalc,
                polynomial_der1_precalc, polynomial_der2_precalc, Polynomial),

        PRE_INT(relativePolynomial_int_getCoefficients, (p.c, p.out, p.n), relativePolynomial_int_precalc, Relative,
                Int, false),
        PRE_INT(relativePolynomial_intDivX_getCoefficients, (p.c, p.out, p.n), relativePolynomial_intDivX_precalc,
                Relative, IntDivX, false),
        PRE_INT(relativePolynomial_intDivXBase_getCoefficients, (p.c, p.out, p.n),
                relativePolynomial_intDivXBase_precalc, Relative, IntDivXBase, false),
        PRE_DER(relativePolynomial_der_getCoefficients, (p.c, p.out, p.n, p.k, p.x0), relativePolynomial_der_precalc,
                relativePolynomial_der1_precalc, relativePolynomial_der2_precalc, Relative),
    };
    return members;
}

// The two real-exponent forms.
const char* const flexibleNames[] = {"Vedur_Math_Equation_flexiblePolynomial",
                                     "Vedur_Math_Equation_flexibleRelativePolynomial"};

// ---------------------------------------------------------------------------
// Test data and independent references (plain power sums in long double).

// Base of the coefficients; the rational-term form replaces the last two
// entries so that r + q stays negative on the test points.
const double kBase[] = {1.3,   -0.7,  0.45,  0.21,  -0.11, 0.06,  0.03,  -0.017, 0.011, -0.006,
                        0.004, 0.003, -0.002, 0.0015, 0.001, -8e-4, 6e-4, 5e-4,   -4e-4, 3e-4,
                        2e-4,  -2e-4, 1e-4,  1e-4,  -9e-5, 8e-5,  7e-5,  -6e-5,  5e-5,  4e-5};
// The table has 30 entries, as many as the long-vector test uses.
constexpr int kBaseCount = sizeof kBase / sizeof kBase[0];

std::vector<double> coefficients(Form form, int n) {
    // The smaller of the two counts keeps the end pointer inside the table when n exceeds it.
    std::vector<double> c(kBase, kBase + std::min(n, kBaseCount));
    c.resize(n, 0.0);
    if (form == Form::Xtr && n >= 2) {
        c[n - 2] = 0.8;
        c[n - 1] = -4.0;
    }
    return c;
}

double referenceX0(Form form) {
    switch (form) {
        case Form::Polynomial: return 1.5;
        case Form::Inverse: return 0.5;
        default: return 2.0;
    }
}

// The points are positive, for the logarithms, and above x0 for the first two forms. The inverse
// form has its pole at 0.5; its nearest point 1.3 leaves room for the offsets that slope adds. For
// the relative forms the points lie on both sides of x0 = 2.
std::vector<double> testPoints(Form form) {
    switch (form) {
        case Form::Polynomial: return {2.0, 2.7, 3.4};
        case Form::Inverse: return {1.3, 2.0, 3.1};
        default: return {1.1, 2.5, 3.7};
    }
}

// Counts tried for the members that take the count.
std::vector<int> counts(Form form) {
    // Xtr starts at 2 because the rational term takes two coefficients. The count 11 goes beyond
    // the largest fixed member.
    if (form == Form::Xtr) return {2, 3, 4, 5, 6, 7, 8, 11};
    return {1, 2, 3, 4, 5, 6, 7, 8, 11};
}

using LD = long double;

// Sums over i from from up to but not including to. A range whose end is not above its start gives
// 0, which callers use for counts without terms.
LD powerSum(const std::vector<double>& c, int from, int to, LD v) {
    LD s = 0;
    for (int i = from; i < to; ++i) s += c[i] * std::pow(v, static_cast<LD>(i));
    return s;
}

// x is widened before the subtraction or division, so the reference does not inherit the double
// rounding of the variable itself.
LD referenceValue(Form form, const std::vector<double>& c, double x, double x0) {
    const int n = static_cast<int>(c.size());
    switch (form) {
        case Form::Polynomial: return powerSum(c, 0, n, static_cast<LD>(x) - x0);
        case Form::Inverse: return powerSum(c, 0, n, 1 / (static_cast<LD>(x) - x0));
        case Form::Relative: return powerSum(c, 0, n, static_cast<LD>(x) / x0);
        case Form::Xtr: {
            // With fewer than two coefficients there is no rational term, and a single coefficient
            // is not used as a power term either.
            if (n < 2) return 0;
            LD r = static_cast<LD>(x) / x0;
            return powerSum(c, 0, n - 2, r) + c[n - 2] / (r + c[n - 1]);
        }
    }
    return 0;
}

// Coefficients b_i of x^i of sum_m c_m (x - x0)^m, by multiplying out.
std::vector<LD> powerBasis(const std::vector<double>& c, double x0) {
    // Adds c_m times the expanded factor, then multiplies the factor by x - x0: one part moves
    // each entry up a power, the other subtracts x0 times it. With c = 1, 2, 3 and x0 = 1 the
    // result is 2, -4, 3, since 1 + 2(x - 1) + 3(x - 1)^2 = 2 - 4x + 3x^2. Before step m the
    // factor has m + 1 entries, so writes stay within b.
    const size_t n = c.size();
    std::vector<LD> b(n, 0), factor{1};  // factor: (x - x0)^m
    for (size_t m = 0; m < n; ++m) {
        for (size_t i = 0; i < factor.size(); ++i) b[i] += c[m] * factor[i];
        std::vector<LD> next(factor.size() + 1, 0);
        for (size_t i = 0; i < factor.size(); ++i) {
            next[i + 1] += factor[i];
            next[i] -= x0 * factor[i];
        }
        factor = next;
    }
    return b;
}

// Antiderivative of the value (Op::Int) or of value/x (Op::IntDivX and
// Op::IntDivXBase) with the integration constants of the family.
LD referenceIntegral(Form form, Op op, const std::vector<double>& c, double x, double x0, double K) {
    const int n = static_cast<int>(c.size());
    const LD xl = x;
    // K is added once here, so an integral without terms is K itself.
    LD s = K;
    if (form == Form::Polynomial && op == Op::Int) {
        for (int i = 0; i < n; ++i) s += c[i] * std::pow(xl - x0, static_cast<LD>(i + 1)) / (i + 1);
    } else if (form == Form::Polynomial) {
        // IntDivX takes the coefficients as powers of x already. IntDivXBase has them around x0
        // and must expand them first, because division by x is simple term by term in powers of x
        // alone.
        std::vector<LD> b(c.begin(), c.end());
        if (op == Op::IntDivXBase) b = powerBasis(c, x0);
        // Dividing by x turns the constant term into b_0 / x, whose integral is a logarithm; this
        // is why index 0 is kept out of the loop that divides by i.
        if (n >= 1) s += b[0] * std::log(xl);
        for (int i = 1; i < n; ++i) s += b[i] * std::pow(xl, static_cast<LD>(i)) / i;
    } else {
        // May be negative for Xtr with fewer than two coefficients; the loops and the test of m
        // then add nothing.
        const int m = form == Form::Xtr ? n - 2 : n;
        const LD r = xl / x0;
        if (op == Op::Int) {
            // The integral of (x/x0)^i is x (x/x0)^i / (i + 1), so one factor stays x and is not
            // scaled by x0.
            for (int i = 0; i < m; ++i) s += xl * c[i] * std::pow(r, static_cast<LD>(i)) / (i + 1);
        } else {
            if (m >= 1) s += c[0] * std::log(xl);
            for (int i = 1; i < m; ++i) s += c[i] * std::pow(r, static_cast<LD>(i)) / i;
        }
        if (form == Form::Xtr && n >= 2) {
            const LD p = c[n - 2], q = c[n - 1];
            // Both logarithms are written for r + q below 0. The first integrates p / (r + q) over
            // x, which brings the factor x0. The second comes from splitting p / (x (r + q)) into
            // partial fractions. For r = 1.25 and q = -4 their arguments are 2.75 and 2.2.
            s += op == Op::Int ? x0 * p * std::log(-r - q) : -(p / q) * std::log(-q / r - 1);
        }
    }
    return s;
}

// Five-point central difference.
template <class F>
double slope(F f, double x) {
    // The step grows with x but is never below 1e-3. The formula's own error falls with the fourth
    // power of h, while rounding grows as h shrinks, so a much smaller step would make the
    // estimate worse.
    const double h = 1e-3 * std::max(1.0, std::fabs(x));
    return (-f(x + 2 * h) + 8 * f(x + h) - 8 * f(x - h) + f(x - 2 * h)) / (12 * h);
}

// The tolerance is relative to the largest of 1, the expected value and scale. The floor of 1
// keeps a result near zero from demanding an impossible relative accuracy.
void expectClose(double actual, LD expected, double scale, const std::string& what) {
    const double tol = 1e-12 * std::max({1.0, std::fabs(static_cast<double>(expected)), scale});
    EXPECT_NEAR(actual, static_cast<double>(expected), tol) << what;
}

// Much looser than expectClose, because the difference quotient is itself approximate. Callers
// pass the size of the differenced function as scale, since its rounding error is divided by h.
void expectSlope(double fd, double expected, double scale, const std::string& what) {
    const double tol = 2e-8 * std::max({1.0, std::fabs(expected), scale});
    EXPECT_NEAR(fd, expected, tol) << what;
}

std::string where(const char* name, int n, double x, int k = -1) {
    std::string s = std::string(name) + " n=" + std::to_string(n) + " x=" + std::to_string(x);
    if (k >= 0) s += " k=" + std::to_string(k);
    return s;
}

// The generic member of an operation, looked up in the table.
const Member& generic(Form form, Op op) {
    // A count of 0 marks the run-time members. The reference points into the static table, so the
    // caller may keep it.
    for (const Member& m : directMembers())
        if (m.form == form && m.op == op && m.fixedN == 0) return m;
    // Reached for Der1 and Der2; callers must ask for Der and pass the order.
    throw std::logic_error("no generic member");
}

// Calls the member with count n (the fixed members ignore it) and order k.
double evaluate(const Member& m, const std::vector<double>& c, double x, double x0, int k = 0, double K = 0.0) {
    // The count comes from the vector's length. A fixed member does not see it, so the vector must
    // have the length in its name.
    return m.fn(Call{c.data(), static_cast<int>(c.size()), k, x, x0, K});
}

// Counts a member is checked with.
std::vector<int> countsFor(const Member& m) {
    if (m.fixedN) return {m.fixedN};
    return counts(m.form);
}

// Uses the library's own value member and not the long double reference, which links derivatives
// and integrals to the function they belong to.
double valueAt(Form form, const std::vector<double>& c, double x, double x0) {
    return evaluate(generic(form, Op::Value), c, x, x0);
}

}  // namespace

TEST(PolynomialFamily, TablesNameEveryMemberOnce) {
    // A multiset keeps duplicates, so a name entered twice makes it larger than the set built from
    // it below.
    std::multiset<std::string> tested;
    for (const Member& m : directMembers()) tested.insert(m.name);
    // Several precalc rows share one preparation, so these names are first reduced to a set;
    // inserted directly they would look like duplicates.
    std::set<std::string> preparers;
    for (const Precalc& m : precalcMembers()) {
        tested.insert(m.name);
        preparers.insert(m.prepareName);
    }
    tested.insert(preparers.begin(), preparers.end());
    tested.insert(std::begin(flexibleNames), std::end(flexibleNames));

    const std::set<std::string> unique(tested.begin(), tested.end());
    EXPECT_EQ(unique.size(), tested.size()) << "a member is listed twice";
    // 142 direct members, 78 precalculated ones, 8 preparations and the 2 real-exponent forms.
    EXPECT_EQ(tested.size(), 230u);
    const std::set<std::string> library(std::begin(Vedur::polynomialFamilyNames),
                                        std::end(Vedur::polynomialFamilyNames));
    // Compares in both directions: a name known to the library but not tested fails here as well
    // as the reverse.
    EXPECT_EQ(library, unique);
}

TEST(PolynomialFamily, ValuesAreThePowerSumsOfTheirForm) {
    for (const Member& m : directMembers()) {
        if (m.op != Op::Value) continue;
        for (int n : countsFor(m)) {
            const auto c = coefficients(m.form, n);
            const double x0 = referenceX0(m.form);
            for (double x : testPoints(m.form))
                expectClose(evaluate(m, c, x, x0), referenceValue(m.form, c, x, x0), 0.0, where(m.name, n, x));
        }
    }
}

// This anchors the next test, which checks each order by differences of the order below it and so
// relies on order 0 being the value.
TEST(PolynomialFamily, DerivativeOfOrderZeroIsTheValue) {
    for (const Member& m : directMembers()) {
        if (m.op != Op::Der) continue;
        for (int n : countsFor(m)) {
            const auto c = coefficients(m.form, n);
            const double x0 = referenceX0(m.form);
            for (double x : testPoints(m.form))
                EXPECT_DOUBLE_EQ(evaluate(m, c, x, x0, 0), valueAt(m.form, c, x, x0)) << where(m.name, n, x);
        }
    }
}

TEST(PolynomialFamily, DerivativesMatchDifferencesOfTheNextLowerOrder) {
    for (const Member& m : directMembers()) {
        if (m.op != Op::Der && m.op != Op::Der1 && m.op != Op::Der2) continue;
        for (int n : countsFor(m)) {
            const auto c = coefficients(m.form, n);
            const double x0 = referenceX0(m.form);
            const Member& der = generic(m.form, Op::Der);
            // A fixed-order member can be checked for its own order alone; the run-time member
            // goes through four.
            std::vector<int> orders = {1, 2, 3, 4};
            if (m.op == Op::Der1) orders = {1};
            if (m.op == Op::Der2) orders = {2};
            for (int k : orders) {
                for (double x : testPoints(m.form)) {
                    // The lower order comes from the run-time member even when a fixed one is
                    // under test, because fixed members of order k - 1 do not exist for each case.
                    auto lower = [&](double v) { return evaluate(der, c, v, x0, k - 1); };
                    const double d = evaluate(m, c, x, x0, k);
                    expectSlope(slope(lower, x), d, std::fabs(lower(x)), where(m.name, n, x, k));
                    // The fixed members agree with the order-k member.
                    if (m.op != Op::Der) {
                        // The difference test allows 2e-8; this direct comparison closes the gap
                        // to rounding level.
                        EXPECT_NEAR(d, evaluate(der, c, x, x0, k), 1e-13 * std::max(1.0, std::fabs(d)))
                            << where(m.name, n, x, k);
                    }
                }
            }
        }
    }
}

TEST(PolynomialFamily, PolynomialDerivativesAboveTheDegreeVanish) {
    for (Form form : {Form::Polynomial, Form::Relative}) {
        const Member& der = generic(form, Op::Der);
        for (int n : {1, 3, 6}) {
            const auto c = coefficients(form, n);
            // n coefficients make a polynomial of degree n - 1, so order n is the first to vanish.
            // Exact zero is required, not a small remainder.
            for (int k : {n, n + 1, n + 5}) EXPECT_EQ(evaluate(der, c, 2.5, 2.0, k), 0.0) << where(der.name, n, 2.5, k);
        }
    }
    // The rational term of the XTR form has derivatives of every order.
    const auto c = coefficients(Form::Xtr, 3);
    // Its fifth derivative is a multiple of p / (r + q)^6, which is not zero for p = 0.8.
    EXPECT_NE(evaluate(generic(Form::Xtr, Op::Der), c, 2.5, 2.0, 5), 0.0);
}

// Two checks complement each other. The slope ties the integral to its integrand but cannot see a
// wrong constant, since constants vanish on differentiation; the comparison with referenceIntegral
// fixes the constant and the use of K.
TEST(PolynomialFamily, IntegralsDifferentiateToTheirIntegrands) {
    const double K = 0.37;
    for (const Member& m : directMembers()) {
        if (m.op != Op::Int && m.op != Op::IntDivX && m.op != Op::IntDivXBase) continue;
        for (int n : countsFor(m)) {
            const auto c = coefficients(m.form, n);
            const double x0 = referenceX0(m.form);
            for (double x : testPoints(m.form)) {
                auto F = [&](double v) { return evaluate(m, c, v, x0, 0, K); };
                // polynomial_intDivX integrates the polynomial in powers of x itself.
                const double origin = (m.form == Form::Polynomial && m.op == Op::IntDivX) ? 0.0 : x0;
                double integrand = valueAt(m.form, c, x, origin);
                if (m.op != Op::Int) integrand /= x;
                // The integral's own size is passed as scale because it is the function being
                // differenced.
                expectSlope(slope(F, x), integrand, std::fabs(F(x)), where(m.name, n, x));
                // The scale of 1e3 widens the tolerance to at least 1e-9.
                expectClose(F(x), referenceIntegral(m.form, m.op, c, x, x0, K), 1e3, where(m.name, n, x));
            }
        }
    }
}

TEST(PolynomialFamily, PrecalculatedMembersEqualTheDirectOnes) {
    const double K = -1.25;
    for (const Precalc& m : precalcMembers()) {
        // The direct table has no run-time Der1 or Der2, so these rows are compared with Der at
        // the order stored in the row.
        const Op directOp = (m.op == Op::Der1 || m.op == Op::Der2) ? Op::Der : m.op;
        const Member& direct = generic(m.form, directOp);
        const std::vector<int> ns = m.fixedN ? std::vector<int>{m.fixedN} : counts(m.form);
        for (int n : ns) {
            const auto c = coefficients(m.form, n);
            const double x0 = referenceX0(m.form);
            const std::vector<int> orders = m.k >= 0 ? std::vector<int>{m.k} : std::vector<int>{0, 1, 2, 3};
            for (int k : orders) {
                // Integrals have no order, so they run once, with k = 0, instead of four times
                // with the same input.
                if (directOp != Op::Der && k > 0) continue;
                // Entries the preparation leaves unwritten must not be read.
                std::vector<double> d(n, std::numeric_limits<double>::quiet_NaN());
                m.prepare(Prep{c.data(), d.data(), n, k, x0});
                for (double x : testPoints(m.form)) {
                    double expected = evaluate(direct, c, x, x0, k, K);
                    // The prepared form uses ln(x/x0) = ln x - ln x0, so it is lower than the
                    // direct one by its first coefficient times ln x0.
                    if (m.logOffset) expected -= d[0] * std::log(x0);
                    // The prepared vector takes the place of the coefficients, while n stays the
                    // original count even for derivatives that need fewer terms.
                    const double actual = m.fn(Call{d.data(), n, k, x, x0, K});
                    EXPECT_NEAR(actual, expected, 1e-13 * std::max(1.0, std::fabs(expected)))
                        << where(m.name, n, x, k);
                }
            }
        }
    }
}

TEST(PolynomialFamily, BaseIntegralFormsDifferByTheLogarithmOfTheOrigin) {
    const double x0 = 1.5, x = 2.7, K = 0.5;
    const auto c = coefficients(Form::Polynomial, 5);
    std::vector<double> e(5);
    Vedur_Math_Equation_polynomial_intDivXBase_getCoefficients(c.data(), e.data(), 5, x0);
    const double fixed = Vedur_Math_Equation_polynomial_intDivXBase_precalc_5(e.data(), x, x0, K);
    const double counted = Vedur_Math_Equation_polynomial_intDivXBase_precalc(e.data(), 5, x, x0, K);
    // e[0] is the constant term after expansion in powers of x, the one term whose integral has a
    // logarithm. With x0 = 1.5 the two forms differ by e[0] * ln 1.5.
    EXPECT_NEAR(fixed - counted, e[0] * std::log(x0), 1e-13);
    EXPECT_NEAR(fixed, Vedur_Math_Equation_polynomial_intDivXBase(c.data(), 5, x, x0, K), 1e-13);
    // The fixed-count form does not read x0.
    EXPECT_EQ(fixed, Vedur_Math_Equation_polynomial_intDivXBase_precalc_5(e.data(), x, -7.0, K));
    // Around the origin 0 the base-x integral is the plain one.
    EXPECT_NEAR(Vedur_Math_Equation_polynomial_intDivXBase(c.data(), 5, x, 0.0, K),
                Vedur_Math_Equation_polynomial_intDivX(c.data(), 5, x, K), 1e-13);
}

TEST(PolynomialFamily, RationalTermAloneHasClosedForms) {
    const double c[] = {0.8, -4.0};
    const double x0 = 2.0, K = 0.3;
    for (double x : {1.1, 2.5, 3.7}) {
        // With two coefficients there are no power terms. At x = 2.5, r is 1.25 and s is -2.75, so
        // the value is 0.8 / -2.75, about -0.291. s is negative at each point, hence the logarithm
        // of -s below.
        const double r = x / x0, s = r + c[1];
        EXPECT_NEAR(Vedur_Math_Equation_relativePolynomialXTR_2(c, x, x0), c[0] / s, 1e-15);
        EXPECT_NEAR(Vedur_Math_Equation_relativePolynomialXTR_der1_2(c, x, x0), -c[0] / (x0 * s * s), 1e-15);
        EXPECT_NEAR(Vedur_Math_Equation_relativePolynomialXTR_der2_2(c, x, x0), 2 * c[0] / (x0 * x0 * s * s * s),
                    1e-15);
        EXPECT_NEAR(Vedur_Math_Equation_relativePolynomialXTR_int_2(c, x, x0, K), x0 * c[0] * std::log(-s) + K,
                    1e-14);
        EXPECT_NEAR(Vedur_Math_Equation_relativePolynomialXTR_intDivX_2(c, x, x0, K),
                    K - (c[0] / c[1]) * std::log(-c[1] / r - 1), 1e-14);
    }
}

// Covers the edges of the exponent: 0 gives 1 for each base, even NaN and infinity, and 2^1024
// overflows to infinity. INT_MIN has no positive counterpart in int, so an implementation that
// just negates the exponent would overflow there.
TEST(PolynomialFamily, IntegerPowerByRepeatedSquaring) {
    struct Case {
        double x;
        int n;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{2, -3, 0.125}, {3, 5, 243},        {-2, 3, -8},         {0.5, 10, 1.0 / 1024},
                          {10, -1, 0.1},  {1.5, 1, 1.5},     {2, 1024, inf},      {2, INT_MIN, 0.0},
                          {0, 0, 1},      {-2.5, 0, 1},      {inf, 0, 1},         {std::nan(""), 0, 1}};
    for (const Case& k : cases) {
        EXPECT_EQ(Vedur_pow(k.x, k.n), k.expected) << k.x << "^" << k.n;
        EXPECT_EQ(Vedur_Math_powd(k.x, k.n), k.expected) << k.x << "^" << k.n;
    }
    // Odd powers of a rounded base: the product over the bits, not exp/log.
    EXPECT_NEAR(Vedur_pow(1.1, 7), std::pow(1.1, 7), 1e-14);
}

// The base-x integral of f/x re-expands the coefficients; counts of any size
// need no fixed work storage.
TEST(PolynomialFamily, BaseIntegralHandlesLongCoefficientVectors) {
    // Uses the whole base table. At x = 1 the logarithm is zero, so that point checks the power
    // terms by themselves.
    const int n = 30;
    const auto c = coefficients(Form::Polynomial, n);
    const double x0 = 0.3, K = 0.1;
    std::vector<double> e(n);
    Vedur_Math_Equation_polynomial_intDivXBase_getCoefficients(c.data(), e.data(), n, x0);
    for (double x : {0.8, 1.0, 1.2}) {
        const double direct = Vedur_Math_Equation_polynomial_intDivXBase(c.data(), n, x, x0, K);
        const LD expected = referenceIntegral(Form::Polynomial, Op::IntDivXBase, c, x, x0, K);
        EXPECT_NEAR(direct, static_cast<double>(expected), 1e-11) << x;
        // Same logarithm shift as in the short case, now with thirty expanded coefficients
        // contributing to e[0].
        EXPECT_NEAR(Vedur_Math_Equation_polynomial_intDivXBase_precalc(e.data(), n, x, x0, K),
                    direct - e[0] * std::log(x0), 1e-11)
            << x;
        auto F = [&](double v) { return Vedur_Math_Equation_polynomial_intDivXBase(c.data(), n, v, x0, K); };
        expectSlope(slope(F, x), Vedur_Math_Equation_polynomial(c.data(), n, x, x0) / x, 1.0, "n=30");
    }
}

// Counts without terms read no coefficient: the sums are empty.
TEST(PolynomialFamily, CountsWithoutTermsReadNoCoefficient) {
    // One element is all there is to read. With a count of 1 the index n - 2 of the rational term
    // would fall before the array, so the Xtr members must test the count first.
    const double one[] = {2.0};
    const double K = 0.75;
    EXPECT_EQ(Vedur_Math_Equation_relativePolynomialXTR(one, 1, 2.0, 1.0), 0.0);
    EXPECT_EQ(Vedur_Math_Equation_relativePolynomialXTR_der(one, 1, 1, 2.0, 1.0), 0.0);
    // The integrals return K unchanged, since the constant does not depend on having terms.
    EXPECT_EQ(Vedur_Math_Equation_relativePolynomialXTR_int(one, 1, 2.0, 1.0, K), K);
    EXPECT_EQ(Vedur_Math_Equation_relativePolynomialXTR_intDivX(one, 1, 2.0, 1.0, K), K);
    EXPECT_EQ(Vedur_Math_Equation_relativePolynomialXTR(one, 0, 2.0, 1.0), 0.0);
    EXPECT_EQ(Vedur_Math_Equation_polynomial(one, 0, 2.0, 1.0), 0.0);
    EXPECT_EQ(Vedur_Math_Equation_polynomial_intDivX(one, 0, 2.0, K), K);
    EXPECT_EQ(Vedur_Math_Equation_polynomial_intDivXBase(one, 0, 2.0, 1.0, K), K);
    EXPECT_EQ(Vedur_Math_Equation_relativePolynomial_intDivX(one, 0, 2.0, 1.0, K), K);
    // One coefficient: c_0 ln x + K.
    EXPECT_DOUBLE_EQ(Vedur_Math_Equation_polynomial_intDivX(one, 1, 2.0, K), 2.0 * std::log(2.0) + K);
    // x0 = 4 must not show up in the result: the logarithm is of x and not of x/x0.
    EXPECT_DOUBLE_EQ(Vedur_Math_Equation_relativePolynomial_intDivX(one, 1, 2.0, 4.0, K), 2.0 * std::log(2.0) + K);
    // A negative derivative order has no meaning.
    EXPECT_TRUE(std::isnan(Vedur_Math_Equation_polynomial_der(one, 1, -1, 2.0, 1.0)));
}

TEST(PolynomialFamily, FlexibleFormsTakeRealExponents) {
    const double c[] = {1.2, -0.4, 0.25};
    const double halfIntegers[] = {0.5, 1.5, -2.5};
    const double integers[] = {0.0, 1.0, 2.0};
    // Gives the bases 2.1 and about 2.91. They must be positive, because a half-integer power of a
    // negative number is not real.
    const double x = 3.2, x0 = 1.1;
    const LD t = static_cast<LD>(x) - x0, r = static_cast<LD>(x) / x0;
    LD plain = 0, relative = 0;
    for (int i = 0; i < 3; ++i) {
        plain += c[i] * std::pow(t, static_cast<LD>(halfIntegers[i]));
        relative += c[i] * std::pow(r, static_cast<LD>(halfIntegers[i]));
    }
    EXPECT_NEAR(Vedur_Math_Equation_flexiblePolynomial(c, halfIntegers, 3, x, x0), static_cast<double>(plain), 1e-14);
    EXPECT_NEAR(Vedur_Math_Equation_flexibleRelativePolynomial(c, halfIntegers, 3, x, x0),
                static_cast<double>(relative), 1e-14);
    // With the exponents 0, 1, 2 they are the polynomial and relative forms.
    EXPECT_NEAR(Vedur_Math_Equation_flexiblePolynomial(c, integers, 3, x, x0),
                Vedur_Math_Equation_polynomial_3(c, x, x0), 1e-14);
    // Integer exponents make both sides the same sum, which ties the exponent array to the order
    // of the coefficients.
    EXPECT_NEAR(Vedur_Math_Equation_flexibleRelativePolynomial(c, integers, 3, x, x0),
                Vedur_Math_Equation_relativePolynomial_3(c, x, x0), 1e-14);
}

// Callers that pass the origin to every preparation compile and get the same
// vector; the preparations that need it take it.
TEST(PolynomialFamily, PreparationsAcceptAnOriginTheyDoNotNeed) {
    const auto c = coefficients(Form::Polynomial, 4);
    // Zero-filled rather than NaN, because the vectors are compared as a whole and NaN does not
    // equal itself. Entries that a preparation leaves alone then still match.
    std::vector<double> a(4), b(4);
    Vedur_Math_Equation_polynomial_int_getCoefficients(c.data(), a.data(), 4);
    Vedur_Math_Equation_polynomial_int_getCoefficients(c.data(), b.data(), 4, 298.15);
    EXPECT_EQ(a, b);
    Vedur_Math_Equation_polynomial_der_getCoefficients(c.data(), a.data(), 4, 1);
    Vedur_Math_Equation_polynomial_der_getCoefficients(c.data(), b.data(), 4, 1, 298.15);
    EXPECT_EQ(a, b);
    // k = 0 on the relative form is a copy.
    Vedur_Math_Equation_relativePolynomial_der_getCoefficients(c.data(), a.data(), 4, 0, 3.0);
    // Order 0 brings out no factor of x0, so the origin 3 leaves no trace and the match is exact.
    EXPECT_EQ(a, c);
}

}  // namespace test_polynomial_family

// The file's macros end with it (the test programs compile files in batches).
#undef GEN
#undef FIX
#undef FIX_ALL
#undef VALUE_MEMBERS
#undef INT_MEMBERS
#undef DER_MEMBERS
#undef PRE_GEN
#undef PRE_FIX
#undef PRE_FIX_ALL
#undef PRE_INT
#undef PRE_DER
