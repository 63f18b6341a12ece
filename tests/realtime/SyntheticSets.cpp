/*
 * Builds two artificial data sets in memory, one from simple polynomials and lines whose values
 * can be computed directly, the other from a saturation line with a Clapeyron volume jump and
 * smoothly varying curve coefficients. Each build function first sets the isobars and scalar
 * description, then has layout size the tables and point the set at them, and then fills the
 * tables in place. That order matters because the set holds raw pointers into vectors. The
 * accessors hand out one shared const instance of each set, filled on the first request.
 */
#include "SyntheticSets.h"

namespace rt_test {

namespace {

using Vedur::RT_ARCTAN_COEFFICIENTS;
using Vedur::RT_LAMBDA_COEFFICIENTS;
using Vedur::RT_NU_COEFFICIENTS;

constexpr int kFamilies = 6;
// Slots 0 to 3 are R1, R2, L1 and L2, the order of the four-entry curve arrays below.
constexpr int kSlots = 4;

// Allocates the tables of a set and points its description at them.
void layout(SyntheticSet& s, bool ownL2) {
    // Table sizes come from the isobars and the critical row, so both must be final before this
    // call. The saturation table holds 20 columns that end at the critical row, while curve tables
    // span all isobars.
    const int np = s.np();
    s.sat.assign(20 * (s.E() + 1), 0.0);
    // Indexed by family number, so the order has to follow the RT_FAMILY_ values; a reordered enum
    // would give tables of the wrong length.
    const int counts[kFamilies] = {RT_ARCTAN_COEFFICIENTS, RT_ARCTAN_COEFFICIENTS, RT_ARCTAN_COEFFICIENTS,
                                   RT_NU_COEFFICIENTS, RT_ARCTAN_COEFFICIENTS, RT_LAMBDA_COEFFICIENTS};
    for (int f = 0; f < kFamilies; ++f)
        for (int slot = 0; slot < kSlots; ++slot)
            if (ownL2 || slot != Vedur::RT_SLOT_L2) s.curves[f][slot].assign(counts[f] * np, 0.0);
    // These pointers stay valid only while the vectors keep their storage. Values may still be
    // written in place afterwards, but growing or reassigning a vector would leave the description
    // dangling.
    s.set.generalData = &s.general;
    s.set.pressureData = s.pressures.data();
    s.set.satData = s.sat.data();
    for (int f = 0; f < kFamilies; ++f)
        for (int slot = 0; slot < kSlots; ++slot) {
            // Without an own L2 table the L2 pointer aliases that of L1, so both regions read the
            // same coefficients and the set's own L2 vector stays empty.
            const int from = (!ownL2 && slot == Vedur::RT_SLOT_L2) ? Vedur::RT_SLOT_L1 : slot;
            s.set.curves[f][slot] = s.curves[f][from].data();
        }
}

// Stores one coefficient for all isobars contiguously: with np = 16, coefficient 2 of isobar 3
// lands at index 35. There is no bounds check, so layout must have sized the table.
void put(std::vector<double>& table, int np, int k, int j, double value) { table[k * np + j] = value; }

// The set made by Build, built on first use (its tables point into itself,
// so it is never copied).
template <void (*Build)(SyntheticSet&)>
const SyntheticSet& builtOnce() {
    static SyntheticSet instance;
    // The comma expression runs Build inside the initializer of a local static, which the language
    // executes once even with concurrent first calls. The instance is declared first so that it
    // exists when Build fills it.
    static const bool built = (Build(instance), true);
    (void)built;
    return instance;
}

}  // namespace

// ======================= exact set =======================
namespace exact {

// Each column is a polynomial in x of degree three at most. Columns 0 and 1, the saturation
// enthalpies, meet at x = 1, where both give 3.1e5, so the dome closes at the critical row.
// Columns 2 and 3 stay 5 K apart, which keeps a mix-up of the liquid and vapour temperature
// visible.
double satColumn(int column, double p) {
    const double x = pi(p);
    switch (column) {
    case 0: return 2e5 + 1.2e5 * x - 2e4 * x * x + 1e4 * x * x * x;
    case 1: return 4.5e5 - 3e4 * x - 1e5 * x * x - 1e4 * x * x * x;
    case 2: return 250 + 50 * x;
    case 3: return 255 + 50 * x;
    case 4: return 5e-4 - 1e-4 * x + 2e-5 * x * x * x;
    case 5: return 1e-3 - 3e-4 * x;
    case 6: return 1e-3 + 2e-4 * x + 1e-4 * x * x * x;
    case 7: return 0.05 - 0.07 * x + 0.025 * x * x - 0.0035 * x * x * x;
    case 8: return 300 - 100 * x;
    case 9: return 200 - 50 * x;
    case 10: return 1e9 - 5e8 * x;
    case 11: return p_c * (x - 0.2 * x * x);
    case 12: return 1000 + 500 * x;
    case 13: return 2000 - 400 * x - 50 * x * x;
    case 14:
    case 15: return 0.01 * (1 - x);
    case 16: return 10 + 5 * x;
    case 17: return 60 - 20 * x;
    case 18: return 5e6 + 1e6 * x;
    case 19: return 1e5 + 1e5 * x * x;
    default: return 0;
    }
}

// Derivative with respect to p, hence the division by p_c from the chain rule; column 0 at x = 1
// gives 1.1e5 / p_c. Just the enthalpy and volume columns 0, 1, 6 and 7 are covered, so a use of
// another slope needs its own case, and a changed polynomial above needs the same change here.
double satColumnSlope(int column, double p) {
    const double x = pi(p);
    switch (column) {
    case 0: return (1.2e5 - 4e4 * x + 3e4 * x * x) / p_c;
    case 1: return (-3e4 - 2e5 * x - 3e4 * x * x) / p_c;
    case 6: return (2e-4 + 3e-4 * x * x) / p_c;
    case 7: return (-0.07 + 0.05 * x - 0.0105 * x * x) / p_c;
    default: return 0;
    }
}

const std::array<Line, 4> T = {{
    {4e5, 290, 40, 1e-3, 2e-4},
    {5.5e5, 420, 30, 8e-4, 1e-4},
    {2.5e5, 270, 40, 4e-4, -5e-5},
    {1.5e5, 220, 20, 5e-4, 0},
}};
const std::array<Line, 4> s = {{
    {4e5, 1800, -100, 3e-3, -1e-4},
    {5.5e5, 2300, -150, 2.5e-3, 0},
    {2.5e5, 1200, 100, 3.5e-3, 1e-4},
    {1.5e5, 800, 50, 4e-3, 0},
}};
// Held as reciprocals, as the family tabulates them: 5e8 in the L1 entry stands for a kappa of
// 2e-9 1/Pa.
const std::array<Line, 4> kappaInverse = {{
    {4e5, 2e6, 3e6, 5, 2},
    {5.5e5, 3e6, 4e6, 4, 1},
    {2.5e5, 5e8, -1e8, -500, 100},
    {1.5e5, 1e9, -2e8, -1000, 0},
}};
// The L2 volume grows with p, so that its speed of sound has no real value.
const std::array<VolumeLine, 4> v = {{
    {4e5, 0.04, 5e-8, 0.2, 1},
    {5.5e5, 0.06, 8e-8, 0.2, 1},
    {2.5e5, 1.1e-3, 2e-9, 1, 0.05},
    {1.5e5, 1e-3, 1e-9, 1, -0.05},
}};
// The first triple holds the coefficients at p = 0, the second their change per unit of p/p_c. The
// constant term of the R1 entry is thus 1e5 + 2e5 = 3e5 at the critical pressure.
const std::array<Quadratic, 4> nuInverse = {{
    {{1e5, 0.5, 1e-6}, {2e5, 0.2, 0}},
    {{1.5e5, 0.8, 2e-6}, {1e5, 0.1, 1e-6}},
    {{5e6, 20, 1e-4}, {1e6, 5, 0}},
    {{4e6, 15, 2e-4}, {5e5, 2, 1e-5}},
}};
const std::array<Quadratic, 4> lambdaInverse = {{
    {{50, -1e-4, 1e-10}, {-10, 0, 0}},
    {{40, -5e-5, 2e-10}, {-5, 1e-5, 0}},
    {{10, -2e-5, 1e-10}, {5, 0, 0}},
    {{12, -1e-5, 3e-10}, {2, 1e-6, 1e-11}},
}};

namespace {

// Writes the first three coefficients only; the higher ones keep the zeros from layout, so no
// further terms are added to the line.
void putLine(std::vector<double>& table, int np, int j, double p, const Line& line) {
    put(table, np, 0, j, line.x0);
    put(table, np, 1, j, line.c0At(p));
    put(table, np, 2, j, line.aAt(p));
}

// Both volume coefficients share one pressure-dependent denominator, so the volume is linear in
// the enthalpy but rational in the pressure.
void putVolume(std::vector<double>& table, int np, int j, double p, const VolumeLine& line) {
    put(table, np, 0, j, line.x0);
    put(table, np, 1, j, line.g0 / line.den(p));
    put(table, np, 2, j, line.g1 / line.den(p));
}

// Each coefficient is linear in pressure, and those from index 3 up stay zero, which limits the
// polynomial to second degree.
void putQuadratic(std::vector<double>& table, int np, int j, double p, const Quadratic& q) {
    for (int k = 0; k < 3; ++k) put(table, np, k, j, q.c[k] + q.d[k] * pi(p));
}

void build(SyntheticSet& set) {
    set.pressures = {2e5, 4e5, 7e5, 1e6, 1.5e6, 2e6, 2.7e6, 3.4e6, 4e6, 4.5e6, p_c, 5.5e6, 6.5e6, 8e6, 1e7, 1.2e7};
    Vedur::GeneralData& g = set.general;
    // Has to be the index of p_c in the list above, here the eleventh of 16 entries. Adding an
    // isobar below p_c means raising it too.
    g.criticalRow = 10;
    g.isobarCount = static_cast<int32_t>(set.pressures.size());
    g.molarMass = 0.044;
    g.splitSlope = splitSlope;
    g.vapourSplit = vapourSplit;
    // The first vapour split is an offset from the base, while the other three are fractions of
    // the way to the enthalpy limit.
    g.vapourSplitMode = 1;
    g.transportVapourSplit = transportVapourSplit;
    g.transportVapourSplitMode = 2;
    g.h_max = h_max;
    g.liquidSplit = liquidSplit;
    g.liquidSplitMode = 2;
    g.transportLiquidSplit = transportLiquidSplit;
    g.transportLiquidSplitMode = 2;
    g.h_min = h_min;
    layout(set, true);
    const int np = set.np(), nSat = set.E() + 1;
    // Saturation columns are evaluated up to and including the critical row only, 11 values each,
    // stored column after column.
    for (int k = 0; k < 20; ++k)
        for (int i = 0; i < nSat; ++i) set.sat[k * nSat + i] = satColumn(k, set.pressures[i]);
    for (int j = 0; j < np; ++j) {
        const double p = set.pressures[j];
        for (int slot = 0; slot < 4; ++slot) {
            putLine(set.curves[Vedur::RT_FAMILY_T][slot], np, j, p, T[slot]);
            putLine(set.curves[Vedur::RT_FAMILY_S][slot], np, j, p, s[slot]);
            putLine(set.curves[Vedur::RT_FAMILY_KAPPA][slot], np, j, p, kappaInverse[slot]);
            putVolume(set.curves[Vedur::RT_FAMILY_V][slot], np, j, p, v[slot]);
            putQuadratic(set.curves[Vedur::RT_FAMILY_NU][slot], np, j, p, nuInverse[slot]);
            putQuadratic(set.curves[Vedur::RT_FAMILY_LAMBDA][slot], np, j, p, lambdaInverse[slot]);
        }
    }
}

}  // namespace

const SyntheticSet& set() { return builtOnce<build>(); }

}  // namespace exact

// ======================= smooth set =======================
namespace smooth {

namespace {

double pi(double p) { return p / p_c; }

// Consistent saturation line of a pure fluid: T and h_l linear in p, the
// enthalpy of vaporisation falling linearly, the volume jump from the
// Clapeyron equation, beta from dv/dp and cp from dh/dp along the line.
struct SaturationPoint {
    double h_l, h_v, T, cp_l, cp_v, v_l, v_v, beta_l, beta_v, kappa_l, kappa_v, s_l, s_v, sigma, lambda_l,
        lambda_v, nu_l, nu_v;
};

// The enthalpy of vaporisation is still 3e4 at p_c, where h_l is 2.2e5 and h_v 2.5e5, so this dome
// does not close. The steps depend on each other: beta needs kappa, and cp needs beta.
SaturationPoint saturation(double p) {
    const double x = pi(p);
    SaturationPoint s;
    s.T = 220 + 80 * x;
    const double dTdp = 80 / p_c;
    const double dh = 3e5 * (1.1 - x);
    s.h_l = 1e5 + 1.2e5 * x;
    s.h_v = s.h_l + dh;
    // Clapeyron equation solved for the volume jump, with dT/dp constant because T is linear in p.
    const double dv = dh * dTdp / s.T;
    // Analytic derivative of dv. The quotient rule on (1.1 - x) / (220 + 80 x) leaves -308 over
    // the squared denominator, since 220 + 80 * 1.1 = 308; the last division by p_c turns d/dx
    // into d/dp. Changing T or dh above invalidates these constants.
    const double ddvdp = -3e5 * 80 * 308 / (p_c * (220 + 80 * x) * (220 + 80 * x)) / p_c;
    s.v_l = 1e-3 * (1 + 0.3 * x);
    s.v_v = s.v_l + dv;
    const double dvldp = 3e-4 / p_c;
    const double dvvdp = dvldp + ddvdp;
    s.kappa_l = 1e-9 * (1 + x);
    // Chosen so that beta_v stays positive (its reciprocal is tabulated).
    s.kappa_v = -2 * dvvdp / s.v_v + 1 / p;
    // Along the line dv/dp = v (beta dT/dp - kappa), solved here for beta.
    s.beta_l = (dvldp / s.v_l + s.kappa_l) / dTdp;
    s.beta_v = (dvvdp / s.v_v + s.kappa_v) / dTdp;
    // Along the line dh/dp = cp dT/dp + v (1 - beta T), solved for cp. The literals 1.2e5 and
    // -1.8e5 are the slopes of h_l and h_v over x, the latter being 1.2e5 - 3e5, and must follow
    // any change to those lines.
    s.cp_l = (1.2e5 / p_c - s.v_l * (1 - s.beta_l * s.T)) / dTdp;
    s.cp_v = (-1.8e5 / p_c - s.v_v * (1 - s.beta_v * s.T)) / dTdp;
    s.s_l = 1000 + 800 * x;
    // The entropy jump dh / T makes the Gibbs energies of both phases equal.
    s.s_v = s.s_l + dh / s.T;
    s.sigma = 0.01 * (1 - x);
    s.lambda_l = 0.1 - 0.05 * x;
    s.lambda_v = 0.02 + 0.03 * x;
    s.nu_l = 2e-7 * (1 - 0.3 * x);
    s.nu_v = 1e-6 / (1 + 3 * x);
    return s;
}

// Arctan coefficients base_k * exp(slope_k * p/p_c).
struct Arctan {
    // The exponential factor is positive, so a coefficient keeps the sign of its base at every
    // pressure and a zero base stays zero.
    double base[7];
    double slope[7];
};

// Per family (T, v, s, kappa) and slot R1, R2, L1.
const Arctan arctan[4][3] = {
    {{{4.3e5, 270, 1.2e-3, 1e-10, -1e-16, -4, 2.5e-5}, {0.02, 0.3, -0.2, 0.1, 0, 0.5, 0.2}},
     {{6e5, 420, 1e-3, 5e-11, 0, 3, 1e-5}, {0.01, 0.2, -0.1, 0, 0, 0.3, 0.1}},
     {{2e5, 250, 5e-4, 1e-10, 0, -2, 3e-5}, {0.05, 0.25, 0.1, 0, 0, 0.2, -0.1}}},
    {{{4.3e5, 0.03, 1.5e-7, 1e-13, 0, 2e-3, 1e-5}, {0.02, -1.2, -1, 0, 0, -1, 0.1}},
     {{6e5, 0.05, 1.5e-7, 0, 0, 1e-3, 1e-5}, {0.01, -1, -1, 0, 0, -1, 0.1}},
     {{2e5, 1.1e-3, 2e-9, 0, 0, 1e-5, 3e-5}, {0.05, 0.1, 0.2, 0, 0, 0.1, 0}}},
    {{{4.3e5, 1800, 3e-3, -1e-9, 0, 10, 2e-5}, {0.02, -0.1, -0.1, 0, 0, 0.2, 0.1}},
     {{6e5, 2200, 2.5e-3, 0, 0, 5, 1e-5}, {0.01, -0.1, -0.1, 0, 0, 0.1, 0}},
     {{2e5, 1100, 4e-3, 0, 0, -5, 3e-5}, {0.05, 0.2, 0.1, 0, 0, 0.1, 0}}},
    {{{4.3e5, 3e6, 10, 0, 0, 1e5, 2e-5}, {0.02, 0.9, 0.5, 0, 0, 0.3, 0.1}},
     {{6e5, 5e6, 8, 0, 0, 1e5, 1e-5}, {0.01, 0.8, 0.4, 0, 0, 0.2, 0}},
     {{2e5, 8e8, -1000, 0, 0, 1e7, 3e-5}, {0.05, -0.2, 0.1, 0, 0, 0.1, 0}}},
};

// Transport polynomial coefficients base_k * (1 + slope * p/p_c), per family
// (nu, lambda) and slot R1, R2, L1.
const double nuBase[3][6] = {{1e5, 0.4, 1e-6, 1e-12, 1e-18, 1e-24},
                             {1.5e5, 0.5, 2e-6, -1e-12, 1e-18, 0},
                             {5e6, -20, 1e-4, 1e-9, 1e-14, 1e-20}};
const double lambdaBase[3][10] = {{50, -1e-4, 1e-10, 1e-16, 0, 1e-27, 0, 0, 0, 1e-50},
                                  {40, -5e-5, 2e-10, -1e-16, 1e-22, 0, 0, 1e-40, 0, 1e-51},
                                  {10, -2e-5, 1e-10, 1e-15, 1e-20, 1e-26, 0, 0, 1e-42, 1e-48}};

void build(SyntheticSet& set) {
    constexpr int E = 30;
    for (int i = 0; i < E; ++i) {
        // Falls from 1 to 1/30, and its power 1.5 packs the isobars towards p_c: the first step
        // covers about 5 % of the span from 5e5 Pa, the last about 0.6 %.
        const double t = 1.0 - static_cast<double>(i) / E;
        set.pressures.push_back(p_c - (p_c - 5e5) * t * std::sqrt(t));
    }
    // Appended on its own so that row E holds p_c exactly, without rounding from the formula. The
    // pressures that follow must stay above it and ascending.
    set.pressures.push_back(p_c);
    for (double p : {7.5e6, 8.5e6, 1e7, 1.3e7, 1.6e7}) set.pressures.push_back(p);
    Vedur::GeneralData& g = set.general;
    g.criticalRow = E;
    g.isobarCount = static_cast<int32_t>(set.pressures.size());
    g.molarMass = 0.1;
    g.splitSlope = 1.0 / 153;
    // Absolute split, above the saturated vapour at every pressure, since h_v = 4.3e5 - 1.8e5 x.
    g.vapourSplit = 4.6e5;
    g.vapourSplitMode = 0;
    // Equal to h_max, so the outer vapour region of the transport families begins only at the
    // enthalpy limit.
    g.transportVapourSplit = 7e5;
    g.transportVapourSplitMode = 0;
    g.h_max = 7e5;
    // A fraction of 0 puts this split on the base itself, and the transport split then lies
    // halfway to h_min: at p_c, with a base of 2.2e5, it is 1.5e5.
    g.liquidSplit = 0;
    g.liquidSplitMode = 2;
    g.transportLiquidSplit = 0.5;
    g.transportLiquidSplitMode = 2;
    g.h_min = 8e4;
    layout(set, false);
    const int np = set.np(), nSat = E + 1;
    for (int i = 0; i < nSat; ++i) {
        const SaturationPoint s = saturation(set.pressures[i]);
        // The order is the column order of the saturation table, liquid before vapour in each
        // pair. cp, beta, kappa, lambda and nu go in as reciprocals and therefore must not reach
        // zero.
        const double values[20] = {s.h_l,         s.h_v,         s.T,          s.T,          1 / s.cp_l,
                                   1 / s.cp_v,    s.v_l,         s.v_v,        1 / s.beta_l, 1 / s.beta_v,
                                   1 / s.kappa_l, 1 / s.kappa_v, s.s_l,        s.s_v,        s.sigma,
                                   s.sigma,       1 / s.lambda_l, 1 / s.lambda_v, 1 / s.nu_l, 1 / s.nu_v};
        for (int k = 0; k < 20; ++k) set.sat[k * nSat + i] = values[k];
    }
    // Translates the first index of the arctan array into family numbers, so both must keep the
    // same order.
    const int arctanFamilies[4] = {Vedur::RT_FAMILY_T, Vedur::RT_FAMILY_V, Vedur::RT_FAMILY_S,
                                   Vedur::RT_FAMILY_KAPPA};
    for (int j = 0; j < np; ++j) {
        const double x = pi(set.pressures[j]);
        // Stops before L2, whose vector is empty in this set; its values come from L1 through the
        // shared pointer.
        for (int slot = 0; slot < 3; ++slot) {
            for (int f = 0; f < 4; ++f)
                for (int k = 0; k < 7; ++k)
                    put(set.curves[arctanFamilies[f]][slot], np, k, j,
                        arctan[f][slot].base[k] * std::exp(arctan[f][slot].slope[k] * x));
            for (int k = 0; k < 6; ++k)
                put(set.curves[Vedur::RT_FAMILY_NU][slot], np, k, j, nuBase[slot][k] * (1 + 0.3 * x));
            // The common factor scales the whole polynomial without changing its shape: at p_c the
            // leading R1 term is 50 * 0.8 = 40.
            for (int k = 0; k < 10; ++k)
                put(set.curves[Vedur::RT_FAMILY_LAMBDA][slot], np, k, j, lambdaBase[slot][k] * (1 - 0.2 * x));
        }
    }
}

}  // namespace

const SyntheticSet& set() { return builtOnce<build>(); }

}  // namespace smooth

}  // namespace rt_test
