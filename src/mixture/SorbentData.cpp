// Sorbent tables and characteristic curves. The curves are fits of measured
// adsorption data in x = A/1000 (the potential in kJ/kg); every curve is
// positive between the sorbent's smallest and largest potential and falls
// with A there. The slope dW/dA is the analytic derivative of each form.
#include "mixture/SorbentData.h"

#include <cmath>
#include <cstring>
#include <string>

#include "framework/MediumServices.h"
#include "framework/NameLists.h"

namespace Vedur {

// Maps a sorbent's name to a row number and evaluates that row's curve W(A) with its slope, beside
// two closed-form property fits for liquid water and its vapour pressure. The row number ties
// everything together: both name tables, both range tables and the case labels of
// sorbentCharacteristicCurve use the same order, so a new sorbent needs an entry at the same place
// in each. sorbentCurveHolds evaluates the same curves to decide how far a potential may lie
// outside its tabulated range. Nothing here keeps state between calls; the tables are constant.
const char* const sorbentNames[kNumberOfSorbents] = {
    "SELECTIVEWATERSORBENT1L", "SILIKAGELGRACE125", "SILIKAGELGRACE125RASTOK", "ZEOLITH13X",
    "SILIKAGELGRACE123",       "SILIKAGELNAC",      "SILIKAGELFUJI",           "SILIKAGELN",
    "SILIKAGELWS",             "SILIKAGELLE32",     "SILIKAGELH",              "SILIKAGELAF25",
    "SIZEO15",                 "ZEOLITH13XRASTOK",  "NAZEOLITHY",              "ZEOLITHTYPA",
    "SILIKAGELGRACE127B",      "UOPDDZ70",
};

// Display names, row by row the partners of sorbentNames. They are used only for the text of the
// name list; the lookup in sorbentIndex does not accept them.
const char* const cleanSorbentNames[kNumberOfSorbents] = {
    "Selective Water Sorbent 1L", "Silikagel Grace 125", "Silikagel Grace 125 (Rastok)", "Zeolith 13X",
    "Silikagel Grace 123",        "Silikagel NAC",       "Silikagel FUJI",               "Silikagel N",
    "Silikagel WS",               "Silikagel LE-32",     "Silikagel H",                  "Silikagel AF-25",
    "Sizeo 15",                   "Zeolith 13X (Rastok)", "Na-Zeolith Y",                "Zeolith Typ A",
    "Silikagel Grace 127B",       "UOP DDZ-70",
};

// Range ends in J/kg, whereas the curves work in kJ/kg: row 0 runs from 24000 to 1100000, which is
// x = 24 to 1100 in its fit.
const double sorbent_Amin[kNumberOfSorbents] = {24000, 11000, 20000, 18000, 17000, 10000, 7000,  14000,  7000,
                                                15000, 16000, 6000,  38000, 10000, 28000, 8000,  150000, 150000};
const double sorbent_Amax[kNumberOfSorbents] = {1100000, 1574000, 1570000, 2000000, 1940000, 1070000,
                                                2020000, 860000,  1080000, 530000,  1210000, 1580000,
                                                1200000, 1970000, 1770000, 2120000, 1000000, 1100000};

// Exact, case-sensitive match. A null or unknown name gives -1, which sorbentCharacteristicCurve
// answers with W = -1 and sorbentCurveHolds with false, so the result can be passed on unchecked
// to either.
int sorbentIndex(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < kNumberOfSorbents; ++i)
        if (std::strcmp(name, sorbentNames[i]) == 0) return i;
    return -1;
}

namespace {

// Value and derivative of sum c[i] y^i (Horner).
struct PolyValue {
    double f, df;
};
template <int N>
PolyValue polynomial(const double (&c)[N], double y) {
    double f = c[N - 1], df = 0;
    for (int i = N - 2; i >= 0; --i) {
        // The slope must be updated first, as it needs f from before this step. For c = {1, 2, 3}
        // and y = 2 the pairs (f, df) run (3, 0), (8, 3), (17, 14), which is 1 + 2y + 3y^2 and 2 +
        // 6y.
        df = df * y + f;
        f = f * y + c[i];
    }
    return {f, df};
}

// d(N/D) from the values and slopes of N and D.
double quotientSlope(const PolyValue& n, const PolyValue& d) { return (n.df * d.f - n.f * d.df) / (d.f * d.f); }

// Rational curves in y = x + 1: W = 0.001 N(y)/D(y).
const double kCurve0N[5] = {1.2653, -0.0191162, 8.75765e-5, 1.9100697e-6, -1.4661594e-9};
const double kCurve0D[5] = {1, -0.0078104, 0.0001898931, -1.3082419e-6, 2.81501167e-8};
const double kCurve3N[4] = {0.2974, -5.968e-4, 4.279e-7, -9.39e-11};
const double kCurve3D[4] = {1, -0.0014929, 5.361e-7, 2.64e-10};

// Arctangent steps: W = 0.001 (c (atan((x - x0)/(-s)) + pi/2) + w0).
struct ArctangentStep {
    int curve;
    double c, x0, s, w0;
};
// Rows are found by their curve field, not by position. With s positive, W falls from 0.001 (c pi
// + w0) far below x0 to 0.001 w0 far above it; at x0 row 2 gives 0.001 (0.22639 + 0.00060), about
// 2.27e-4.
const ArctangentStep kArctangentSteps[] = {
    {2, 0.14412450942123983, 122.9005, 88.47167, 0.0006034706},
    {4, 0.1614567373718562, 130.5531, 84.92403, 0.004128962},
    {6, 0.12279017127163469, 126.2497, 99.19397, 0},
    {8, 0.16063406547101416, 100.214, 72.64229, 0},
    {11, 0.2053959475817691, 89.79911, 78.45557, 0},
};

// Skewed bells: z = ((x - x1) + x2)/s,
// W = 0.001 (K (1 + z^2)^(-m) exp(-q (atan z + phi))/N0 - w0).
struct SkewedBell {
    int curve;
    double x1, x2, s, m, q, phi, K, N0, w0;
};
// x1, phi and N0 follow from the shape parameters: x1 = s q/(2m), phi = atan(q/(2m)), N0 = (1 +
// (q/(2m))^2)^(-m). They put the peak at x = -x2 with the height 0.001 (K - w0), so a change of s,
// m or q needs all three computed anew. Row 10 peaks at x = 10.44776 with W = 0.001 (0.735409 -
// 0.2243367), about 5.11e-4.
const SkewedBell kSkewedBells[] = {
    {7, 110.17690987382446, -14.85965, 42.44922, 0.02207797, 0.1146067, 1.2030415967505823, 1.176831,
     0.9558342704682828, 0.7689279},
    {9, 70.03118394597823, 23.45348, 33.27467, 0.1201645, 0.5058059, 1.127233148691975, 0.7154669,
     0.8160332995905838, 0.1044288},
    {10, 72.56673923389643, -10.44776, 36.7846, 0.07419258, 0.2927265, 1.1016382670025597, 0.735409,
     0.8888878582601346, 0.2243367},
    {12, 65.80134422680948, -13.13229, 35.86237, 0.03214072, 0.1179455, 1.0717925221734417, 0.9685636,
     0.9537297478019618, 0.5798998},
};

// Square-root rationals in r = sqrt(max(x, 0)) (v = r^2): W = 0.001 N(r)/D(r).
const double kCurve13N[4] = {0.3083531, -0.01969937, 0.0004362905, -3.199002e-6};
const double kCurve13D[4] = {1, -0.05415506, 0.0008174501, 2.339058e-6};
// The trailing zero fills the quadratic numerator up to the four coefficients that
// squareRootRational takes.
const double kCurve14N[4] = {0.3393156, -0.0110463, 9.055743e-5, 0};
const double kCurve14D[4] = {1, 0.008766651, -0.002448014, 6.243287e-5};

// Chebyshev rational in X = (x - 1061.93)/1065.595.
const double kCurve15N[4] = {0.03472616, 0.009401171, 0.001350676, -0.000192673};
const double kCurve15D[4] = {1, 1.322831, 0.5760414, 0.1313913};

// Cubic rational in x: W = 1e-6 N(x)/D(x).
const double kCurve17N[4] = {221.1607321, -0.79052956, 0.00148481, -5.1285e-7};
const double kCurve17D[4] = {1, -0.00200616, -2.2244e-6, 1.64937e-8};

// Floor of the logarithmic forms.
constexpr double kLogFloor = 1e-20;

// W and dW/dx of the curve, x = A/1000.
template <int N>
void shiftedRational(const double (&n)[N], const double (&d)[N], double x, double* W, double* dWdx) {
    // Since y = x + 1 has slope 1, the derivative by y is already the one by x.
    const PolyValue pn = polynomial(n, x + 1), pd = polynomial(d, x + 1);
    *W = 0.001 * pn.f / pd.f;
    *dWdx = 0.001 * quotientSlope(pn, pd);
}

void squareRootRational(const double (&n)[4], const double (&d)[4], double x, double* W, double* dWdx) {
    // Negative x is held at r = 0, where W is the ratio of the constant terms. The chain rule
    // divides the slope by 2r, so at and below x = 0 it is set to 0 instead.
    const double r = std::sqrt(std::fmax(x, 0.0));
    const PolyValue pn = polynomial(n, r), pd = polynomial(d, r);
    *W = 0.001 * pn.f / pd.f;
    *dWdx = x > 0 ? 0.001 * quotientSlope(pn, pd) / (2 * r) : 0.0;
}

void chebyshevRational(double x, double* W, double* dWdx) {
    constexpr double kScale = 1065.595;
    // Maps x from -3.665 to 2127.525 onto X from -1 to 1. The slope by X must therefore be divided
    // by kScale once more to become a slope by x.
    const double X = (x - 1061.93) / kScale;
    // Chebyshev polynomials T0..T3 and their derivatives by X.
    const double T[4] = {1, X, 2 * X * X - 1, 4 * X * X * X - 3 * X};
    const double dT[4] = {0, 1, 4 * X, 12 * X * X - 3};
    PolyValue pn{0, 0}, pd{0, 0};
    for (int i = 0; i < 4; ++i) {
        pn.f += kCurve15N[i] * T[i];
        pn.df += kCurve15N[i] * dT[i];
        pd.f += kCurve15D[i] * T[i];
        pd.df += kCurve15D[i] * dT[i];
    }
    *W = 0.001 * pn.f / pd.f;
    *dWdx = 0.001 * quotientSlope(pn, pd) / kScale;
}

// The slope is the derivative of the arctangent with the inner factor -1/s; it is steepest at x0,
// where u = 0.
void arctangentStep(const ArctangentStep& a, double x, double* W, double* dWdx) {
    const double u = (x - a.x0) / (-a.s);
    *W = 0.001 * (a.c * (std::atan(u) + M_PI / 2) + a.w0);
    *dWdx = 0.001 * a.c * (-1 / a.s) / (1 + u * u);
}

// The slope comes from the logarithmic derivative of f: the power contributes -2mz/(1 + z^2) and
// the exponential -q/(1 + z^2). The constant w0 drops out, so f is kept apart from W.
void skewedBell(const SkewedBell& b, double x, double* W, double* dWdx) {
    const double z = ((x - b.x1) + b.x2) / b.s;
    const double f = b.K * std::pow(1 + z * z, -b.m) * std::exp(-b.q * (std::atan(z) + b.phi)) / b.N0;
    *W = 0.001 * (f - b.w0);
    *dWdx = 0.001 * (-f * (2 * b.m * z + b.q) / (1 + z * z)) / b.s;
}

void logarithmicReciprocal(double x, double* W, double* dWdx) {
    // Written as a negation so that a NaN is floored too. On the floor the logarithm stays finite,
    // P is practically 3.570644, W about 2.80e-4, and the slope is 0 to match the constant value.
    const bool floored = !(x > kLogFloor);
    const double u = floored ? kLogFloor : x;
    const double lnu = std::log(u);
    const double P = 3.570644 + 8.569149e-6 * u * u * lnu + 9.597209e-8 * u * u * u;
    const double dP = 8.569149e-6 * (2 * u * lnu + u) + 3 * 9.597209e-8 * u * u;
    *W = 0.001 / P;
    *dWdx = floored ? 0.0 : -0.001 * dP / (P * P);
}

}  // namespace

// Either output may be null. The range tables are not consulted: a potential outside them is
// simply put into the formula, and sorbentCurveHolds is the test for whether that result is
// usable.
void sorbentCharacteristicCurve(int index, double A, double* W, double* dWdA) {
    double w = -1, slope = -1;
    const double x = A / 1000;
    double dWdx = 0;
    bool perX = true;  // slope computed per x (kJ/kg) rather than per A
    switch (index) {
        case 0:
            shiftedRational(kCurve0N, kCurve0D, x, &w, &dWdx);
            break;
        case 1: {
            // Only x^2 enters, so the slope is 0 at x = 0. For A = 100000, x = 100 gives n =
            // 0.355066 and d = 1.413143, hence W about 2.51e-4.
            const double n = 0.3545 + 5.66e-8 * x * x, d = 1 + 4.13143e-5 * x * x;
            w = 0.001 * n / d;
            dWdx = 0.001 * (2 * 5.66e-8 * x * d - n * 2 * 4.13143e-5 * x) / (d * d);
            break;
        }
        case 2:
        case 4:
        case 6:
        case 8:
        case 11:
            for (const ArctangentStep& a : kArctangentSteps)
                if (a.curve == index) arctangentStep(a, x, &w, &dWdx);
            break;
        case 3:
            shiftedRational(kCurve3N, kCurve3D, x, &w, &dWdx);
            break;
        case 5:
            logarithmicReciprocal(x, &w, &dWdx);
            break;
        case 7:
        case 9:
        case 10:
        case 12:
            for (const SkewedBell& b : kSkewedBells)
                if (b.curve == index) skewedBell(b, x, &w, &dWdx);
            break;
        case 13:
            squareRootRational(kCurve13N, kCurve13D, x, &w, &dWdx);
            break;
        case 14:
            squareRootRational(kCurve14N, kCurve14D, x, &w, &dWdx);
            break;
        case 15:
            chebyshevRational(x, &w, &dWdx);
            break;
        case 16: {
            // In A itself (J/kg).
            const bool floored = !(A > kLogFloor);
            const double a = floored ? kLogFloor : A;
            // The root reaches zero near A = 1.324e6; beyond it the square rises again and the
            // slope turns positive. sorbentCurveHolds refuses potentials there because W no longer
            // falls.
            const double root = 0.075431513 - 0.0053511469 * std::log(a);
            w = root * root;
            slope = floored ? 0.0 : 2 * root * (-0.0053511469 / a);
            perX = false;
            break;
        }
        case 17: {
            const PolyValue pn = polynomial(kCurve17N, x), pd = polynomial(kCurve17D, x);
            w = 1e-6 * pn.f / pd.f;
            dWdx = 1e-6 * quotientSlope(pn, pd);
            break;
        }
        default:
            // Keeps the -1 of both outputs as the mark of an unknown index; the division by 1000
            // below would otherwise overwrite the slope.
            perX = false;
            break;
    }
    if (perX) slope = dWdx / 1000;
    if (W) *W = w;
    if (dWdA) *dWdA = slope;
}

bool sorbentCurveHolds(int index, double A) {
    // The negated comparison turns away NaN along with negative potentials; infinity needs the
    // separate test.
    if (index < 0 || index >= kNumberOfSorbents || !(A >= 0) || !std::isfinite(A)) return false;
    const double low = sorbent_Amin[index], high = sorbent_Amax[index];
    // Inside the range the table is taken at its word and the curve is not evaluated.
    if (A >= low && A <= high) return true;
    // From the range end to A: evenly below the range, in even ratios above
    // it (potentials up to some 1e8 J/kg), W a positive number at every step
    // and never rising with A.
    constexpr int kSteps = 64;
    const bool below = A < low;
    const double end = below ? low : high;
    double last;
    sorbentCharacteristicCurve(index, end, &last, nullptr);
    for (int k = 1; k <= kSteps; ++k) {
        const double t = static_cast<double>(k) / kSteps;
        // From 24000 down to 0 each step is 375 J/kg; from 1e6 up to 1e8 each step multiplies by
        // 100^(1/64), about 1.075. The last step takes A itself, so that rounding cannot move the
        // point being asked about.
        const double a = k == kSteps ? A : below ? end + (A - end) * t : end * std::pow(A / end, t);
        double w;
        sorbentCharacteristicCurve(index, a, &w, nullptr);
        // Going down from the range W may not fall, going up it may not rise; equal values pass,
        // so a floored, constant stretch is accepted. Row 10 at A = 5000 fails: W falls again once
        // the steps pass its peak at 10448 J/kg.
        if (!(w > 0) || !std::isfinite(w) || (below ? w < last : w > last)) return false;
        last = w;
    }
    return true;
}

// Vapour pressure of water in Pa for T in K. At T = 647.3 the variable a is 0 and the result
// exactly 2.212e7; at 373.15 the exponent is about -5.386, giving about 1.013e5. T is not checked
// against any range.
double p_S_Grigull(double T) {
    const double theta = T / 647.3, a = 1 - theta;
    const double numerator = a * (-7.69123 + a * (-26.08023 + a * (-168.17065 + a * (64.23285 - 118.96462 * a))));
    const double denominator = (1 + a * (4.16717 + 20.97506 * a)) * theta;
    return 2.212e7 * std::exp(numerator / denominator - a / (6 + 1e9 * a * a));
}

// Density as the ratio of two polynomials in T, and beta = -(1/rho) drho/dT from their analytic
// derivatives. Either pointer may be null; beta is also the return value. At T = 293.15, N is
// about -183.5 and D about -0.1838, so both are negative and rho is about 998.
double rhobeta_liq_Grigull(double T, double* rho, double* beta) {
    const double N = 1064.4 + T * (-8.01905 + T * (0.01445348 + T * (-4.19589e-6 - 4.5294e-9 * T)));
    const double dN = -8.01905 + T * (2 * 0.01445348 + T * (3 * -4.19589e-6 - 4 * 4.5294e-9 * T));
    const double D = 1 + T * (-0.008039 + T * (1.8698e-5 + T * (-2.3015e-8 + T * (2.3809e-11 - 1.388e-14 * T))));
    // dN and dD repeat the coefficients of N and D, each times its power, so a changed coefficient
    // must be changed in both places or beta no longer belongs to rho.
    const double dD =
        -0.008039 + T * (2 * 1.8698e-5 + T * (3 * -2.3015e-8 + T * (4 * 2.3809e-11 - 5 * 1.388e-14 * T)));
    const double d = N / D;
    const double b = -(dN * D - N * dD) / (D * D * d);
    if (rho) *rho = d;
    if (beta) *beta = b;
    return b;
}

}  // namespace Vedur

// Registers each sorbent paired with water, in row order: row 3 becomes
// "VEDUR.WATER|VEDUR.ZEOLITH13X" with the display text "Water & Zeolith 13X".
void appendAdsorptionNamesToGlobalList() {
    for (int i = 0; i < Vedur::kNumberOfSorbents; ++i)
        Gb_appendAdsorptionAndAbsorptionName(std::string("VEDUR.WATER|VEDUR.") + Vedur::sorbentNames[i],
                                             std::string("Water & ") + Vedur::cleanSorbentNames[i]);
}
