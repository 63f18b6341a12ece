// Gas state computation: mixture quantities, pure-gas data at T, saturation
// of the condensing component, temperature from enthalpy, the enthalpy
// residual of the Newton search, and the caching setters of these stages.
#include "gas/GasState.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "base/InputCheck.h"
#include "framework/InputCompare.h"

namespace {

constexpr double kRu = PGI_GAS_CONSTANT;

inline bool hasCondensing(const GasModel* m) { return m->condensingIndex >= 0; }

// Level-1 message of a slot through the object's callbacks.
#define GAS_MESSAGE(object, function, ...)                                                     \
    terrInstanceClassID_c(&(object)->callbacks, 1, (object)->callbacks.instanceName, function, \
                          (object)->mediumPointerID, __VA_ARGS__)

// A (p, h) or (p, s) input beyond the values at the ends of the model's
// temperature range (and not within rounding of them, where it lies at the
// end): the state is taken at the range end, with a warning once per object
// and end (not for the library's own calls, which run inside the bracket of
// an exported function: caller depth 1).
void warnInputBeyondRange(GasCache* o, const GasModel* m, const char* function, const char* what, double value,
                          double low, double high, double p) {
    char subject[160];
    std::snprintf(subject, sizeof subject, "the gas model at p = %g Pa (T %g to %g K)", p, m->T_min, m->T_max);
    Vedur::warnBeyondRange(o->temperatureRangeWarned, Vedur::MessageRoute{&o->callbacks, o->mediumPointerID},
                           function, what, value, low, high, subject, "T lies beyond the range, where the component "
                           "data are extrapolated", 1);
}


// The temperatures of the model's states, for the refusals.
void refuseTemperature(GasCache* o, const GasModel* m, double T) {
    const bool above = T > m->T_highest;
    Gas_refuseState(o, "Gas_computePureComponentProperties_T",
                "T = %.17g K lies %s %.17g K, the %s temperature of the gas model's states: its range is %g to %g K, "
                "and %s. No result is computed.\n",
                T, above ? "above" : "below", above ? m->T_highest : m->T_lowest, above ? "highest" : "lowest",
                m->T_min, m->T_max, (above ? m->highestReason : m->lowestReason).c_str());
}

// Rounding of a sum of values of the size of a and b.
inline double roundingOf(double a, double b) { return 1e-12 * (std::fabs(a) + std::fabs(b) + 1); }

// How far beyond the enthalpy or entropy of a range end [a, b] an input may
// lie and still be that end: within the rounding of the two sums, or within
// the residual the model's searches accept as a match (the tolerance of its
// components' data: the VDI 4670 series, whose terms cancel to a few digits,
// scatter by some 1e-11 of h from one ulp of T to the next).
inline double endTolerance(const GasModel* m, double a, double b) {
    return std::max(roundingOf(a, b), m->newtonTolF * (std::max(std::fabs(a), std::fabs(b)) + 1));
}

// Complete composition into xi and xi_gas_i: the first nc-1 fractions given
// (or the object's fixed or the model's default ones), the last 1 minus
// their sum, whichever way the composition comes (a fixed composition whose
// last fraction were copied could differ by a rounding from the same
// composition given, and a state would depend on the way).
void fillComposition(const double* xi, GasCache* o, const GasModel* m) {
    const int nc = m->nc;
    if (o->nc < 2 || !xi) {
        const double* source = Gas_resolvedComposition(xi, o, m);
        double sum = 0;
        for (int i = 0; i < nc - 1; ++i) sum += o->xi[i] = o->xi_gas_i[i] = source[i];
        o->xi[nc - 1] = o->xi_gas_i[nc - 1] = nc > 1 ? 1 - sum : source[0];
        return;
    }
    double sum = 0;
    for (int i = 0; i < nc - 1; ++i) {
        o->xi[i] = o->xi_gas_i[i] = xi[i];
        sum += xi[i];
    }
    o->xi[nc - 1] = o->xi_gas_i[nc - 1] = 1 - sum;
}

// Phase-change enthalpy in use at T and its derivative: evaporation above
// T_freeze, sublimation at and below.
inline double phaseChange(const GasCache* o, const GasModel* m) { return o->T > m->T_freeze ? o->dh_vap : o->dh_subl; }
inline double phaseChangeSlope(const GasCache* o, const GasModel* m) {
    return o->T > m->T_freeze ? o->ddh_vapdT : o->ddh_subldT;
}

inline double condensingGasConstant(const GasModel* m) { return kRu / m->M_i[m->condensingIndex]; }

// Saturation humidity ratio at p, p_s (p > p_s) and its derivatives with
// respect to p_s and to p, in forms that stay finite where p_s underflows
// to 0 (deep below the triple point).
inline double saturationRatio(double R_dry, double R_c, double p, double p_s) { return (R_dry / R_c) * p_s / (p - p_s); }
inline double saturationRatio_dps(double R_dry, double R_c, double p, double p_s) {
    return (R_dry / R_c) * p / ((p - p_s) * (p - p_s));
}
inline double saturationRatio_dp(double R_dry, double R_c, double p, double p_s) {
    return -(R_dry / R_c) * p_s / ((p - p_s) * (p - p_s));
}

// dcp/dT of a component whose data set gives no derivative: the central
// difference of its heat capacity over 1e-5 T on each side (truncation and
// rounding both near 1e-10 of the slope for the smooth fits of the data
// sets; across a joint of two fit intervals the mean of the two slopes).
double heatCapacitySlope(const PureGasCalculation* g, double T) {
    const double dT = 1e-5 * T;
    double h = 0, cpUp = 0, cpDown = 0;
    g->temperatureDependentProperties_T(&h, &cpUp, g, T + dT);
    g->temperatureDependentProperties_T(&h, &cpDown, g, T - dT);
    return (cpUp - cpDown) / (2 * dT);
}

}  // namespace

void Gas_refuseState(GasCache* o, const char* function, const char* format, ...) {
    if (!o->stateRefused) {
        va_list args;
        va_start(args, format);
        vterrInstanceClassID_c(o->callbacks.messageFunction, o->callbacks.errorFunction, o->callbacks.errorLevelFunction,
                               1, o->callbacks.instanceName, function, o->mediumPointerID, format, args);
        va_end(args);
    }
    o->stateRefused = true;
    Gas_setCacheLevel(o, GAS_CACHE_NEW);
}

// Stage 1 ----------------------------------------------------------------------

void Gas_computeMixtureProperties_xi(const double* xi, GasCache* o, GasModel* m) {
    fillComposition(xi, o, m);
    const int nc = m->nc, c = m->condensingIndex, a = m->nonGaseousIndex;
    double molesPerKg = 0, S = 0;
    for (int i = 0; i < nc; ++i) {
        molesPerKg += o->xi[i] / m->M_i[i];
        if (i != c && i != a) S += o->xi[i] / m->M_i[i];
    }
    S *= kRu;
    o->M = 1 / molesPerKg;
    for (int i = 0; i < nc; ++i) o->y_i[i] = o->xi[i] / m->M_i[i] * o->M;
    const double xi_c = c >= 0 ? o->xi[c] : 0, xi_a = a >= 0 ? o->xi[a] : 0;
    const double rest = 1 - xi_a - xi_c;
    const double f = rest > 1e-20 ? 1 / rest : 1e20;
    o->R_dry = S * f;
    o->humRatio = c >= 0 ? xi_c * f : 0;
    o->nonGaseousRatio = a >= 0 ? xi_a * f : 0;
    o->psi = 1 - xi_a;
}

// Stage 2 ----------------------------------------------------------------------

void Gas_computePureComponentProperties_T(GasCache* o, GasModel* m, double T) {
    // Beyond the range the data are extrapolated as far as they stay a
    // stable state; beyond that the state is refused (and computed at the
    // limit, never returned).
    if (__builtin_expect(T < m->T_lowest || T > m->T_highest, false)) {
        refuseTemperature(o, m, T);
        T = T > m->T_highest ? m->T_highest : m->T_lowest;
    }
    o->T = T;
    const int c = m->condensingIndex;
    const PureGasCalculation* condensing = c >= 0 ? m->pureGases[c] : nullptr;
    if (condensing && condensing->condensationProperties_T) {
        PGI_saturationAt(condensing, T, &o->p_s, &o->dp_sdT, &o->dh_vap, &o->dh_subl, &o->ddh_vapdT,
                         &o->ddh_subldT);
    } else {
        o->dh_vap = o->dh_subl = o->ddh_vapdT = o->ddh_subldT = -1;
        o->p_s = o->dp_sdT = -1e30;
    }
    const int a = m->nonGaseousIndex;
    o->v_nonGaseous = a >= 0 ? 1 / m->pureGases[a]->densitySolid(m->pureGases[a], T) : 0;
    for (int i = 0; i < m->nc; ++i) {
        const PureGasCalculation* g = m->pureGases[i];
        g->temperatureDependentProperties_T(&o->h_i[i], &o->cp_i[i], g, T);
        if (!o->computeDerivatives) continue;
        if (g->der_temperatureDependentProperties_T)
            g->der_temperatureDependentProperties_T(&o->dcpdT_i[i], g, T);
        else
            o->dcpdT_i[i] = heatCapacitySlope(g, T);
    }
}

void Gas_computePureComponentProperties_pT(GasCache* o, GasModel* m, double, double T) {
    Gas_computePureComponentProperties_T(o, m, T);
}

// Stage 3 ----------------------------------------------------------------------

void Gas_computeSimpleCondensingProperties_pTxi(const double*, GasCache* o, GasModel* m, double p, double T) {
    const int nc = m->nc;
    if (hasCondensing(m)) o->p = p;
    double h = 0, cp = 0, dcpdT = 0;
    for (int i = 0; i < nc; ++i) {
        h += o->xi[i] * o->h_i[i];
        cp += o->xi[i] * o->cp_i[i];
        if (o->computeDerivatives) dcpdT += o->xi[i] * o->dcpdT_i[i];
    }
    o->h = h;
    o->cp = cp;
    if (o->computeDerivatives) o->dcpdT = dcpdT;
    const double J = 1 + o->humRatio + o->nonGaseousRatio;
    o->h1px = h * J;
    if (!hasCondensing(m)) {
        o->xi_s = 1;
        o->humRatio_s = 1e300;
        o->R = o->R_dry;
    } else {
        const double R_c = condensingGasConstant(m), x = o->humRatio;
        if (p > o->p_s) {
            const double x_s = saturationRatio(o->R_dry, R_c, p, o->p_s);
            o->humRatio_s = x_s;
            o->xi_s = x_s / (o->nonGaseousRatio + x_s + 1);
            const double x_gas = std::min(x, x_s);
            o->R = (o->R_dry + R_c * x_gas) / (1 + x_gas);
            o->h1px -= std::max(x - x_s, 0.0) * phaseChange(o, m);
            o->h = o->h1px / J;
        } else {
            o->xi_s = 1;
            o->humRatio_s = 1e300;
            o->R = (o->R_dry + x * R_c) / (1 + x);
        }
    }
    o->beta = 1 / T;
    o->dTdp_hxi = 0;
    o->cv = o->cp - o->R;
    o->w = std::sqrt(std::fabs(o->cp / (o->cp - o->R) * ((1 - o->psi) * o->v_nonGaseous + T * o->R * o->psi)));
}

// Stage 7 ----------------------------------------------------------------------

double Gas_specificEnthalpy_pTxi(const double* xi, GasCache* o, GasModel* m, double p, double T) {
    Gas_computePureComponentProperties_T(o, m, T);
    Gas_computeMixtureProperties_xi(xi, o, m);
    T = o->T;
    double h = 0, cp = 0;
    for (int i = 0; i < m->nc; ++i) {
        h += o->xi[i] * o->h_i[i];
        cp += o->xi[i] * o->cp_i[i];
    }
    o->h = h;
    o->cp = cp;
    const double J = 1 + o->humRatio + o->nonGaseousRatio;
    o->h1px = h * J;
    o->dTdh_pxi = 1 / cp;
    o->ddh_dT = -1e30;
    const int c = m->condensingIndex;
    if (c < 0) return o->h;
    const double R_c = condensingGasConstant(m), xi_c = o->xi[c];
    const double xi_a = m->nonGaseousIndex >= 0 ? o->xi[m->nonGaseousIndex] : 0;
    o->p = p;
    const double p_c = p * xi_c * R_c / (R_c * xi_c + o->R_dry * (1 - xi_c - xi_a));
    o->p_i[c] = p_c;
    const bool saturated = p_c > o->p_s;
    const double x = o->humRatio;
    const double x_s = p > o->p_s ? saturationRatio(o->R_dry, R_c, p, o->p_s) : 1e300;
    o->humRatio_s = x_s;
    const double dh = phaseChange(o, m);
    o->ddh_dT = -phaseChangeSlope(o, m);
    if (saturated) {
        const double condensate = std::max(x - x_s, 0.0);
        o->h1px -= condensate * dh;
        o->h = o->h1px / J;
        if (!(T > m->pureGases[c]->T_crit)) {
            const double dxsdT = o->dp_sdT * saturationRatio_dps(o->R_dry, R_c, p, o->p_s);
            // d h / dT of h = (J sum xi_i h_i - (x - x_s) dh) / J.
            o->dTdh_pxi = 1 / (cp + (dxsdT * dh + condensate * o->ddh_dT) / J);
        }
    }
    return o->h;
}

void Gas_specificEnthalpyResiduum_Newton2(double T, void* data, double* f, double* dfdT) {
    auto* o = static_cast<GasCache*>(data);
    GasModel* m = o->model;
    *f = Gas_specificEnthalpy_pTxi(o->xi, o, m, o->p, T);
    *dfdT = 1 / o->dTdh_pxi;
}

// Stage 5 ----------------------------------------------------------------------

namespace {

// Saturation at one of the model's precomputed temperatures: whether the
// mixture holds condensate there and how much (per kg of dry gas).
struct SaturationAt {
    bool saturated = false;
    double condensate = 0;
};

SaturationAt saturationAt(double p_s, double p, double R_dry, double R_c, double x) {
    SaturationAt s;
    if (!(p_s < p)) return s;
    const double x_s = (R_dry / R_c) * p_s / (p - p_s);
    s.saturated = x >= x_s;
    s.condensate = std::max(x - x_s, 0.0);
    return s;
}

// Temperature whose enthalpy is h by bisection on [lower, upper] (the
// enthalpy rises with T); the fallback of a Newton search that cycles at the
// kink where condensate appears.
double bisectEnthalpy(GasCache* o, double h, double lower, double upper) {
    double f = 0, slope = 0;
    for (int n = 0; n < 200 && upper - lower > 1e-13 * upper; ++n) {
        const double middle = 0.5 * (lower + upper);
        Gas_specificEnthalpyResiduum_Newton2(middle, o, &f, &slope);
        if (f < h)
            lower = middle;
        else
            upper = middle;
    }
    return 0.5 * (lower + upper);
}

// One more Newton step from a converged search, from the residual and slope
// of its last evaluation (no further evaluation): the searches stop at a
// residual relative to |h| or |s|, whose zero points are arbitrary, so that
// with large offsets a converged T could still be some 1e-6 K off. The step
// stays within the search's bracket [lower, upper].
double polished(double T, double step, double lower, double upper) {
    const double next = T + step;
    return std::isfinite(next) ? std::min(upper, std::max(lower, next)) : T;
}

// The bracket of a search beyond the range: from the range end to the limit
// of the extrapolation on the side of the input (low: below the range).
struct Beyond {
    double lower, upper, far;
};
inline Beyond beyond(const GasModel* m, bool low) {
    return low ? Beyond{m->T_lowest, m->T_min, m->T_lowest} : Beyond{m->T_max, m->T_highest, m->T_highest};
}

// Start of a temperature search for the value y between the nodes (T_a, y_a)
// and (T_b, y_b): linear in T, or in ln T. Depends on the inputs alone, so
// that a state never depends on what the object held before.
double startBetween(double y, double T_a, double y_a, double T_b, double y_b, bool logarithmic) {
    const double w = y_b != y_a ? std::min(1.0, std::max(0.0, (y - y_a) / (y_b - y_a))) : 0.5;
    return logarithmic ? std::exp(std::log(T_a) + w * (std::log(T_b) - std::log(T_a))) : T_a + w * (T_b - T_a);
}

// The same over the model's range with the freezing band, where there is one,
// as two further nodes.
double rangeStart(const GasModel* m, double y, double y_min, double y_max, bool band, double y_ice, double y_liquid,
                  bool logarithmic) {
    if (band && y < y_ice) return startBetween(y, m->T_min, y_min, m->T_freeze, y_ice, logarithmic);
    if (band && y > y_liquid) return startBetween(y, m->T_freeze, y_liquid, m->T_max, y_max, logarithmic);
    return startBetween(y, m->T_min, y_min, m->T_max, y_max, logarithmic);
}

// Start of the temperature search for the enthalpy h at p (o holds the
// composition). The model's enthalpy nodes with this composition, the
// condensate counted as in the residual, bracket h. Between the two nodes the
// enthalpy is the smaller of two smooth branches, the gas without condensate
// and the gas with the condensate of saturation (extended past the dew point,
// where it lies above), so the temperature is the larger of the two branches'
// inverses, each the cubic through the branch's values and slopes at the
// nodes inverted by one Newton step from the linear estimate. Depends on the
// inputs alone.
struct EnthalpyBranch {
    double h, slope;
};
struct EnthalpyNode {
    EnthalpyBranch gas;        // without condensate
    EnthalpyBranch saturated;  // with x - x_s condensed (valid when withCondensate is set)
    bool withCondensate;       // saturation defined at the node (p_s < p)
    double h() const { return withCondensate ? std::min(gas.h, saturated.h) : gas.h; }
};

class EnthalpyNodes {
public:
    EnthalpyNodes(const GasCache* o, const GasModel* m, double p, double J)
        : o_(o), m_(m), p_(p), J_(J), condensing_(m->condensingIndex >= 0) {
        if (condensing_) dryOverVapour_ = o->R_dry / condensingGasConstant(m);
    }
    // The enthalpy of the residual at node k (the bracket search).
    double enthalpyAt(size_t k) const {
        const double h = gasSum(k, m_->hNode_h_i);
        const double p_s = m_->hNode_p_s[k];
        // condensate when x >= x_s = dryOverVapour p_s / (p - p_s)
        if (!condensing_ || !(p_s < p_) || !(o_->humRatio * (p_ - p_s) >= dryOverVapour_ * p_s)) return h;
        return h - (o_->humRatio - dryOverVapour_ * p_s / (p_ - p_s)) / J_ * m_->hNode_dh[k];
    }
    EnthalpyNode at(size_t k) const {
        EnthalpyNode node{{gasSum(k, m_->hNode_h_i), gasSum(k, m_->hNode_cp_i)}, {0, 0}, false};
        const double p_s = m_->hNode_p_s[k];
        if (!condensing_ || !(p_s < p_)) return node;
        // condensate x - x_s per kg of dry gas; its rate -dx_s/dT
        const double condensate = o_->humRatio - dryOverVapour_ * p_s / (p_ - p_s);
        const double condensateRate = -dryOverVapour_ * p_ * m_->hNode_dp_s[k] / ((p_ - p_s) * (p_ - p_s));
        node.saturated = {node.gas.h - condensate / J_ * m_->hNode_dh[k],
                          node.gas.slope - (condensateRate * m_->hNode_dh[k] + condensate * m_->hNode_ddh[k]) / J_};
        node.withCondensate = true;
        return node;
    }

private:
    // sum of xi_i v_i over the components at node k
    double gasSum(size_t k, const std::vector<double>& values) const {
        const int nc = m_->nc;
        const double* v = &values[k * nc];
        double sum = 0;
        for (int i = 0; i < nc; ++i) sum += o_->xi[i] * v[i];
        return sum;
    }
    const GasCache* o_;
    const GasModel* m_;
    double p_, J_;
    bool condensing_;
    double dryOverVapour_ = 0;
};

// Where within [0, 1] the cubic through (0, a.h) and (1, b.h) with the slopes
// width a.slope and width b.slope reaches h: the linear estimate and one
// Newton step on the cubic (kept when it stays within the interval); 0 for
// a branch that does not rise.
double cubicInverse(const EnthalpyBranch& a, const EnthalpyBranch& b, double width, double h) {
    const double dh = b.h - a.h;
    if (!(dh > 0)) return 0;
    const double t = std::min(1.0, std::max(0.0, (h - a.h) / dh));
    const double sa = width * a.slope, sb = width * b.slope;
    const double c2 = 3 * dh - 2 * sa - sb, c3 = sa + sb - 2 * dh;
    const double value = a.h + t * (sa + t * (c2 + t * c3));
    const double rate = sa + t * (2 * c2 + 3 * t * c3);
    const double next = t - (value - h) / rate;
    return rate > 0 && next >= 0 && next <= 1 ? next : t;
}

// h_min and h_max: the enthalpies at the ends of the range. The bracket is
// found by interpolating the node index in the enthalpies of the current
// bracket and testing that node and its neighbour on the side of h (two
// nodes for a smooth h(T)); after four such rounds by halving.
double enthalpyStart(const GasCache* o, const GasModel* m, double p, double J, double h, double h_min,
                     double h_max) {
    const std::vector<double>& T = m->hNode_T;
    const EnthalpyNodes nodes(o, m, p, J);
    size_t lo = 0, hi = T.size() - 1;
    double h_lo = h_min, h_hi = h_max;
    const auto settle = [&](size_t k) {
        const double value = nodes.enthalpyAt(k);
        if (value <= h)
            lo = k, h_lo = value;
        else
            hi = k, h_hi = value;
    };
    for (int round = 0; hi - lo > 1; ++round) {
        if (round >= 4 || !(h_hi > h_lo)) {
            settle(lo + (hi - lo) / 2);
            continue;
        }
        const double w = std::min(1.0, std::max(0.0, (h - h_lo) / (h_hi - h_lo)));
        const size_t k = std::min(hi - 1, std::max(lo + 1, lo + static_cast<size_t>(w * (hi - lo))));
        settle(k);
        if (hi - lo > 1) settle(lo == k ? k + 1 : k - 1);
    }
    const double width = T[hi] - T[lo];
    if (!(width > 0)) return T[lo];
    const EnthalpyNode a = nodes.at(lo), b = nodes.at(hi);
    double t;
    if (a.withCondensate && b.withCondensate)
        t = std::max(cubicInverse(a.gas, b.gas, width, h), cubicInverse(a.saturated, b.saturated, width, h));
    else if (a.withCondensate && a.saturated.h < a.gas.h)
        // the condensate vanishes where saturation ends (p_s reaches p) within the interval
        t = b.h() > a.h() ? std::min(1.0, std::max(0.0, (h - a.h()) / (b.h() - a.h()))) : 0;
    else
        t = cubicInverse(a.gas, b.gas, width, h);
    return T[lo] + t * width;
}

// Where a condensate's data make the enthalpy fall as T rises within the
// range (a heat-atlas row whose phase change enthalpy rises with T faster
// than its vapour's heat capacity), h(T) has a minimum inside the range and
// an enthalpy may belong to a falling, unstable piece. The stable state of h:
// over the enthalpy nodes from the highest interval down, each split where
// h(T) turns, the first rising piece that brackets h and holds a state of h
// (not a jump of h(T)). False when none does. (o holds p and the
// composition.)
bool stableEnthalpyRoot(GasCache* o, const GasModel* m, double h, double* T) {
    const std::vector<double>& nodeT = m->hNode_T;
    struct Point {
        double T, h, slope;
    };
    const auto at = [&](double t) {
        Point q{t, 0, 0};
        Gas_specificEnthalpyResiduum_Newton2(t, o, &q.h, &q.slope);
        return q;
    };
    // The stable state of h on a rising piece [a, b] of h(T), if it holds one.
    const auto onPiece = [&](const Point& a, const Point& b) {
        if (!(a.h <= h && h <= b.h)) return false;
        const double root = bisectEnthalpy(o, h, a.T, b.T);
        const Point q = at(root);
        // (A bisection that ends at a jump of h(T) found no state.)
        if (!(q.slope > 0 && std::fabs(q.h - h) <= 1e-9 * (std::fabs(h) + std::fabs(o->cp) * root))) return false;
        *T = root;
        return true;
    };
    Point upper = at(nodeT.back());
    for (size_t k = nodeT.size() - 1; k-- > 0;) {
        const Point lower = at(nodeT[k]);
        if ((lower.slope > 0) == (upper.slope > 0)) {
            if (onPiece(lower, upper)) return true;
        } else {
            // h(T) turns within the interval: split it where the slope
            // changes sign, the upper piece first.
            Point a = lower, b = upper;
            for (int n = 0; n < 100 && b.T - a.T > 1e-12 * b.T; ++n) {
                const Point middle = at(0.5 * (a.T + b.T));
                ((middle.slope > 0) == (lower.slope > 0) ? a : b) = middle;
            }
            if (onPiece(b, upper) || onPiece(lower, a)) return true;
        }
        upper = lower;
    }
    return false;
}

}  // namespace

void Gas_computeSimpleCondensingProperties_phxi(const double* xi, GasCache* o, GasModel* m, double p, double h) {
    const int nc = m->nc, c = m->condensingIndex;
    if (c >= 0) o->p = p;
    o->h = h;

    // Dry-gas constant and humidity ratio as the mixture stage defines them
    // (without the non-gaseous component), so that the limits and the band
    // match the enthalpy of the Newton residual.
    Gas_computeMixtureProperties_xi(xi, o, m);
    const double J = 1 + o->humRatio + o->nonGaseousRatio;
    double h_min = 0, h_max = 0, h_freeze = 0;
    for (int i = 0; i < nc; ++i) {
        h_min += o->xi[i] * m->h_Tmin_i[i];
        h_max += o->xi[i] * m->h_Tmax_i[i];
        if (c >= 0) h_freeze += o->xi[i] * m->h_freeze_i[i];
    }
    bool band = false;
    double h_liquid = 0, h_ice = 0;
    if (c >= 0) {
        const double R_c = condensingGasConstant(m), x = o->humRatio;
        const SaturationAt atMin = saturationAt(m->p_s_Tmin, p, o->R_dry, R_c, x);
        const SaturationAt atMax = saturationAt(m->p_s_Tmax, p, o->R_dry, R_c, x);
        const SaturationAt atFreeze = saturationAt(m->p_s_Tfreeze, p, o->R_dry, R_c, x);
        if (atMin.saturated) h_min -= atMin.condensate / J * m->dh_Tmin;
        if (atMax.saturated) h_max -= atMax.condensate / J * m->dh_Tmax;
        if (atFreeze.saturated) {
            const double condensate = atFreeze.condensate / J;
            h_liquid = h_freeze - m->dh_vap_Tfreeze * condensate;
            h_ice = h_freeze - m->dh_subl_Tfreeze * condensate;
            band = true;
        }
    }
    // The (p, T) state at T_freeze gives the ice end by another sum: an
    // enthalpy within rounding of an end belongs to the band.
    const double rounding = 1e-12 * (std::fabs(h_freeze) + std::fabs(h_ice - h_freeze) + 1);

    o->fractionSolid = 1;
    if (band && h_ice - rounding <= h && h <= h_liquid + rounding) {
        o->T = m->T_freeze;
        o->fractionSolid =
            std::min(1.0, std::max(0.0, (h - h_liquid) / std::min(-1e-20, h_ice - h_liquid)));
        Gas_computeMixtureProperties_xi(xi, o, m);
        Gas_computePureComponentProperties_T(o, m, m->T_freeze);
    } else if (h < h_min || h > h_max) {
        // At an end (within the rounding of the two sums) or beyond it.
        const bool low = h < h_min;
        const double limit = low ? m->T_min : m->T_max;
        const double tolerance = endTolerance(m, h_min, h_max);
        double T = limit;
        if (h < h_min - tolerance || h > h_max + tolerance) {
            // Beyond the range: the temperature within the extrapolation of
            // the data, where the enthalpy still rises with T; beyond its
            // end the state is refused.
            o->p = p;
            const Beyond b = beyond(m, low);
            const double h_far = Gas_specificEnthalpy_pTxi(o->xi, o, m, p, b.far);
            double inside = 0;
            if (low && c >= 0 && stableEnthalpyRoot(o, m, h, &inside)) {
                // Below the enthalpy at the range's lower end, yet a state
                // within it (h has a minimum inside the range).
                T = inside;
            } else if (!(low ? h >= h_far : h <= h_far)) {  // (also an h_far that is no number)
                Gas_refuseState(o, "Gas_computeSimpleCondensingProperties_phxi",
                            "h = %.17g J/kg lies %s %.17g J/kg, the %s enthalpy of the gas model's states at p = "
                            "%.17g Pa (at T = %.17g K: its range is %g to %g K, and %s). No result is computed.\n",
                            h, low ? "below" : "above", h_far, low ? "lowest" : "highest", p, b.far, m->T_min,
                            m->T_max, (low ? m->lowestReason : m->highestReason).c_str());
                T = b.far;
            } else {
                warnInputBeyondRange(o, m, "Gas_computeSimpleCondensingProperties_phxi", "h", h, h_min, h_max, p);
                const double h_end = low ? h_min : h_max;
                T = startBetween(h, limit, h_end, b.far, h_far, false);
                if (Vedur::GetRoot2(m->newton_h, o, &T, h, b.lower, b.upper, T))
                    T = polished(T, (h - o->h) * o->dTdh_pxi, b.lower, b.upper);
                else
                    T = bisectEnthalpy(o, h, b.lower, b.upper);
            }
        }
        o->T = T;
        Gas_computeMixtureProperties_xi(xi, o, m);
        o->fractionSolid = T > m->T_freeze ? 0 : 1;
        Gas_computePureComponentProperties_T(o, m, T);
    } else {
        o->p = p;
        double T = enthalpyStart(o, m, p, J, h, h_min, h_max);
        // A search may end at a jump of h(T) where no state has h (a
        // condensate whose phase change enthalpy is not 0 at its critical
        // temperature): its last enthalpy is then not h.
        const auto matches = [&] { return std::fabs(o->h - h) <= 1e-9 * (std::fabs(h) + std::fabs(o->cp) * T); };
        bool found = true;
        if (Vedur::GetRoot2(m->newton_h, o, &T, h, m->T_min, m->T_max, T)) {
            found = c < 0 || matches();
            T = polished(T, (h - o->h) * o->dTdh_pxi, m->T_min, m->T_max);  // the search's last evaluation was at T
        } else {
            T = bisectEnthalpy(o, h, m->T_min, m->T_max);
            double f = 0, slope = 0;
            Gas_specificEnthalpyResiduum_Newton2(T, o, &f, &slope);
            found = matches();
        }
        // A root on a falling piece of h(T) (see stableEnthalpyRoot): the
        // stable state of the same enthalpy, where there is one.
        if (c >= 0 && (!found || !(o->dTdh_pxi >= 0))) {
            double stable = 0;
            if (stableEnthalpyRoot(o, m, h, &stable)) {
                T = stable;
                found = true;
            }
        }
        if (!found)
            Gas_refuseState(o, "Gas_computeSimpleCondensingProperties_phxi",
                            "At p = %.17g Pa no state of the gas model has h = %.17g J/kg: its enthalpy jumps over it "
                            "at T = %.17g K (the data of its condensate). No result is computed.\n",
                            p, h, T);
        o->fractionSolid = T > m->T_freeze ? 0 : 1;
        Gas_computePureComponentProperties_T(o, m, T);
    }
    Gas_computeSimpleCondensingProperties_pTxi(xi, o, m, p, o->T);
    o->h = h;
}

double Gas_liquidDensity_T(GasCache*, GasModel* m, double T) {
    const PureGasCalculation* c = hasCondensing(m) ? m->pureGases[m->condensingIndex] : nullptr;
    return c && c->densityLiquid ? c->densityLiquid(c, T) : -1e30;
}

// Stage 8: cached setters ------------------------------------------------------

namespace {

// The cache level as far as a (p, T) setter may use it: saturation data and
// full states count only when they are the stages at (p, T, xi) themselves;
// the pure-gas data at the stored T always do.
int storedTemperatureLevel(const GasCache* o) {
    const int level = o->cacheLevel;
    return level > GAS_CACHE_PURE && !Gas_isTemperatureState(o->stateKind) ? GAS_CACHE_PURE : level;
}

}  // namespace

void Gas_setMixtureProperties_xi(const double* xi, GasCache* o, GasModel* m) {
    Gas_computeMixtureProperties_xi(xi, o, m);
    Gas_setCacheLevel(o, GAS_CACHE_NOTHING);
}

void Gas_setPureComponentProperties_T(GasCache* o, GasModel* m, double T) {
    if (Gb_inputIsEqual(T, o->T) && o->cacheLevel > GAS_CACHE_NOTHING) return;
    Gas_computePureComponentProperties_T(o, m, T);
    Gas_setCacheLevel(o, GAS_CACHE_PURE);
}

void Gas_setPureComponentProperties_pT(GasCache* o, GasModel* m, double, double T) {
    Gas_setPureComponentProperties_T(o, m, T);
}

void Gas_setSimpleCondensingProperties_pTxi(const double* xi, GasCache* o, GasModel* m, double p, double T) {
    const bool condensing = hasCondensing(m);
    if (condensing && p <= 0) {
        GAS_MESSAGE(o, "Gas_setSimpleCondensingProperties_pTxi",
                    "negative pressure (p=%f)! Stopping property calculation!\n", p);
        return;
    }
    int level = storedTemperatureLevel(o);
    const bool sameXi = Gas_compositionIsStored(xi, o, m);
    if (!Gb_inputIsEqual(T, o->T)) {
        level = GAS_CACHE_NOTHING;
    } else if (condensing && !Gb_inputIsEqual(p, o->p)) {
        level = std::min(level, static_cast<int>(GAS_CACHE_PURE));
    } else if (!sameXi) {
        level = std::min(level, static_cast<int>(GAS_CACHE_PURE));
    } else if (level > GAS_CACHE_PURE) {
        return;
    }
    Gas_computeMixtureProperties_xi(xi, o, m);
    if (level <= GAS_CACHE_NOTHING) Gas_computePureComponentProperties_T(o, m, T);
    Gas_computeSimpleCondensingProperties_pTxi(xi, o, m, p, o->T);
    Gas_setCacheLevel(o, GAS_CACHE_SATURATION);
    o->stateKind = GAS_STATE_PT;
}

void Gas_setSimpleCondensingProperties_phxi(const double* xi, GasCache* o, GasModel* m, double p, double h) {
    const bool condensing = hasCondensing(m);
    if (condensing && p <= 0) {
        GAS_MESSAGE(o, "Gas_setSimpleCondensingProperties_phxi",
                    "negative pressure (p=%f)! Stopping property calculation!\n", p);
        return;
    }
    const bool sameXi = Gas_compositionIsStored(xi, o, m);
    if (o->cacheLevel == GAS_CACHE_STATE && o->stateKind == GAS_STATE_PH && Gb_inputIsEqual(h, o->h) && sameXi &&
        (!condensing || Gb_inputIsEqual(p, o->p))) {
        Gas_setCacheLevel(o, GAS_CACHE_SATURATION);
        return;
    }
    Gas_setCacheLevel(o, GAS_CACHE_NOTHING);
    Gas_computeSimpleCondensingProperties_phxi(xi, o, m, p, h);
    Gas_setCacheLevel(o, GAS_CACHE_SATURATION);
    o->stateKind = GAS_STATE_PH;
}

// Stage 4: full state at (p, T) ---------------------------------------------

namespace {

// Stores the density derivatives of v(p, T, xi) given dv/dT, dv/dp and
// dv/dxi_i at constant p, T; dT/dh and dh/dp of the state are set.
void storeVolumeDerivatives(GasCache* o, const GasModel* m, double v, double dvdT, double dvdp) {
    const int nc = m->nc;
    const double d = 1 / v, d2 = d * d;
    const double dTdp_h = -o->dhdp_Txi * o->dTdh_pxi;
    const double v_h = dvdT * o->dTdh_pxi, v_p = dvdp + dvdT * dTdp_h;
    o->drhodT_pxi = -d2 * dvdT;
    o->drhodp_Txi = -d2 * dvdp;
    o->drhodh_pxi = -d2 * v_h;
    o->drhodp_hxi = -d2 * v_p;
    for (int i = 0; i < nc; ++i) {
        o->dTdxi_phxi[i] = -o->dhdxi_pTxi[i] * o->dTdh_pxi;
        o->dvdxi_ph[i] = o->dvdxi_pT[i] + dvdT * o->dTdxi_phxi[i];
    }
    // Entries below the last: the last component takes up the change.
    const double lastT = o->dvdxi_pT[nc - 1], lastH = o->dvdxi_ph[nc - 1];
    for (int i = 0; i < nc - 1; ++i) {
        o->dvdxi_pT[i] -= lastT;
        o->dvdxi_ph[i] -= lastH;
    }
    for (int i = 0; i < nc; ++i) {
        o->drhodxi_pTxi[i] = -d2 * o->dvdxi_pT[i];
        o->drhodxi_phxi[i] = -d2 * o->dvdxi_ph[i];
    }
    if (o->computeDerivatives) {
        const double cp = o->cp, p = o->p, R = o->R;
        o->d2rhodh2_pxi = d2 * (2 * d * v_h * v_h + R / p * o->dcpdT / (cp * cp * cp));
        o->d2rhodhdp_xi = d2 * (2 * d * v_h * v_p + R / (p * p * cp));
        o->d2rhodp2_hxi = d2 * (2 * d * v_p * v_p - 2 * R * o->T / (p * p * p));
    }
}

}  // namespace

namespace {

// Stage 4 at the state's temperature T with the component data (entropies,
// condensate and solid densities) at T_c: T itself, except for a refused
// (p, d) state beyond the model's extrapolation, whose data are those at its
// limit (never returned).
void fullStateAt(GasCache* o, GasModel* m, double p, double T, double T_c) {
    const int nc = m->nc, c = m->condensingIndex, a = m->nonGaseousIndex;
    // (A positive pressure, however small, is taken as it is: the setters
    // refuse a pressure that is not positive before they get here.)
    if (!(p > 0 && p <= std::numeric_limits<double>::max())) {  // also NaN and inf
        twarnInstance_c(&o->callbacks, "Gas_computeState_pTxi", o->mediumPointerID,
                        "p = %g Pa is below 1e-20 Pa; the state is taken at 1e-20 Pa.\n", p);
        p = 1e-20;
    }
    o->p = p;
    o->s = 0;
    if (T > m->T_freeze)
        o->fractionSolid = 0;
    else if (T < m->T_freeze)
        o->fractionSolid = 1;
    else if (!(o->fractionSolid >= 0 && o->fractionSolid <= 1))
        o->fractionSolid = 1;  // no band fraction set: all ice, as the enthalpy counts it

    // Partial pressures.
    double S = 0;  // sum of xi_i R_i over the gaseous components other than c
    for (int i = 0; i < nc; ++i)
        if (i != c && i != a) S += o->xi[i] * kRu / m->M_i[i];
    const double xi_c = c >= 0 ? o->xi[c] : 0, xi_a = a >= 0 ? o->xi[a] : 0;
    const double R_c = c >= 0 ? condensingGasConstant(m) : 0;
    double G = S + xi_c * R_c, remaining = p, p_c = 0;
    bool saturated = false;
    if (c >= 0) {
        o->xi_vapour = xi_c;
        p_c = p * xi_c * R_c / G;
        if (p_c > o->p_s) {
            saturated = true;
            p_c = o->p_s;
            remaining = p - o->p_s;
            G = S;
        }
        o->phi = saturated ? 100 : (o->p_s > 0 ? p_c / o->p_s * 100 : 0);
        if (o->xi_vapour >= 1)
            GAS_MESSAGE(o, "Gas_computeState_pTxi",
                        "only condensing component in mixture is not allowed (xi[condensingIndex]=%g]).\n",
                        o->xi_vapour);
    } else {
        o->phi = 0;
        o->dp_sdT = 0;
        o->xi_vapour = 0;  // no vapour
    }
    for (int i = 0; i < nc; ++i) {
        if (i == c)
            o->p_i[i] = p_c;
        else if (i == a)
            o->p_i[i] = 0;
        else
            o->p_i[i] = o->xi[i] * remaining * kRu / m->M_i[i] / G;
    }

    // Gaseous parts and entropy with the mixing term.
    o->xi_gas = 0;
    for (int i = 0; i < nc; ++i) {
        if (i == c && saturated)
            o->xi_gas_i[i] = p_c / R_c * S / (p - o->p_s);
        else if (i == a)
            o->xi_gas_i[i] = 0;
        else
            o->xi_gas_i[i] = o->xi[i];
        o->xi_gas += o->xi_gas_i[i];
        const PureGasCalculation* g = m->pureGases[i];
        o->s_i[i] = g->specificEntropy ? g->specificEntropy(g, p, T_c) : 0;
        o->s += o->xi[i] * o->s_i[i];
        // (A component alone, y = 1, adds R y ln y = 0: no logarithm.)
        if (o->xi[i] > 0 && i != a && o->y_i[i] != 1) o->s -= o->R * o->y_i[i] * std::log(o->y_i[i]);
    }
    o->dTdh_pxi = 1 / o->cp;

    // Condensate: per kg of mixture, and its volume.
    const double J = 1 + o->humRatio + o->nonGaseousRatio;
    const double x = o->humRatio, x_s = o->humRatio_s;
    double xi_cond = 0, u_l = 0, du_ldT = 0, dxi_conddT = 0, dxi_conddp = 0, dh = 0;
    const double q = saturated ? o->p_s / (p - o->p_s) : 0;  // condensate term: xi_cond = xi_c - S q / R_c
    if (c >= 0) {
        o->xi_vapour = o->xi_gas_i[c];
        dh = phaseChange(o, m);
        o->ddh_dT = phaseChangeSlope(o, m);
        if (saturated) {
            o->s -= (o->dh_vap + (o->dh_subl - o->dh_vap) * o->fractionSolid) / T * std::max(x - x_s, 0.0) / J;
            o->dhumRatio_sdT = o->dp_sdT * saturationRatio_dps(o->R_dry, R_c, p, o->p_s);
            o->dhumRatio_sdp = saturationRatio_dp(o->R_dry, R_c, p, o->p_s);
            o->dTdh_pxi = J / (o->dhumRatio_sdT * dh + J * o->cp - (x - x_s) * o->ddh_dT);
            if (T == m->T_freeze) o->dTdh_pxi = 0;
            const PureGasCalculation* w = m->pureGases[c];
            const double rho_l = w->densityLiquid(w, T_c);
            u_l = 1 / rho_l;
            du_ldT = w->ddensityLiquiddT ? -w->ddensityLiquiddT(w, T_c) / (rho_l * rho_l) : 0;
            xi_cond = std::max(x - x_s, 0.0) / J;
            const double dqdT = o->dp_sdT * p / ((p - o->p_s) * (p - o->p_s));
            const double dqdp = -o->p_s / ((p - o->p_s) * (p - o->p_s));
            dxi_conddT = -S / R_c * dqdT;
            dxi_conddp = -S / R_c * dqdp;
            const double dRdx_s = (R_c - o->R_dry) / ((1 + x_s) * (1 + x_s));
            o->dRdT = dRdx_s * o->dhumRatio_sdT;
            o->dRdp = dRdx_s * o->dhumRatio_sdp;
        } else {
            o->dhumRatio_sdT = o->dhumRatio_sdp = o->dRdT = o->dRdp = 0;
        }
    } else {
        o->ddh_dT = -1e30;
        o->dhumRatio_sdT = o->dhumRatio_sdp = o->dRdT = o->dRdp = 0;
    }
    o->v_condensate = u_l;
    o->dv_condensatedT = du_ldT;
    o->dxi_conddT = dxi_conddT;
    o->dxi_conddp = dxi_conddp;
    for (int i = 0; i < nc; ++i)
        o->y_gas_i[i] = (o->xi_gas_i[i] / o->xi_gas) * kRu / o->R / m->M_i[i];

    const double psi = o->psi;
    const double v = (T * o->R / p) * (psi - xi_cond) + u_l * xi_cond + (1 - psi) * o->v_nonGaseous;
    o->d = 1 / v;

    // Enthalpy derivatives.
    o->dhdp_Txi = saturated ? -dxi_conddp * dh : 0;
    for (int i = 0; i < nc; ++i) {
        const double R_i = kRu / m->M_i[i];
        if (saturated && i == c)
            o->dhdxi_pTxi[i] = o->h_i[i] - dh;
        else if (saturated && i != a)
            o->dhdxi_pTxi[i] = o->h_i[i] + R_i / R_c * q * dh;
        else
            o->dhdxi_pTxi[i] = o->h_i[i];
    }

    // Volume derivatives: with G = S + xi_c R_c the gas part is T G / p
    // unsaturated and T S / (p - p_s) saturated.
    const PureGasCalculation* ash = a >= 0 ? m->pureGases[a] : nullptr;
    double dv_ngdT = 0;
    if (ash && ash->ddensitySoliddT) dv_ngdT = -ash->ddensitySoliddT(ash, T_c) * o->v_nonGaseous * o->v_nonGaseous;
    double dvdT, dvdp;
    if (saturated) {
        const double pd = p - o->p_s;
        dvdT = S / pd + T * S * o->dp_sdT / (pd * pd) + du_ldT * xi_cond + u_l * dxi_conddT + xi_a * dv_ngdT;
        dvdp = -T * S / (pd * pd) + u_l * dxi_conddp;
    } else {
        const double Gs = S + xi_c * R_c;
        dvdT = Gs / p + xi_a * dv_ngdT;
        dvdp = -T * Gs / (p * p);
    }
    for (int i = 0; i < nc; ++i) {
        const double R_i = kRu / m->M_i[i];
        if (i == a)
            o->dvdxi_pT[i] = o->v_nonGaseous;
        else if (saturated && i == c)
            o->dvdxi_pT[i] = u_l;
        else if (saturated)
            o->dvdxi_pT[i] = T * R_i / (p - o->p_s) - u_l * R_i / R_c * q;
        else
            o->dvdxi_pT[i] = T * R_i / p;
    }
    storeVolumeDerivatives(o, m, v, dvdT, dvdp);

    o->kappa = 1 / p;
    o->dTdp_hxi = 0;
    if (c >= 0) o->Y = (o->h - xi_c * o->Y_reference) / (1 - xi_c);
    // (A density that is no positive number refuses the state the setter
    // ends with, Gas_refuseStateWithoutDensity; the states a search or its
    // bracket passes through do not.)
}

}  // namespace

void Gas_computeState_pTxi(const double*, GasCache* o, GasModel* m, double p, double T) { fullStateAt(o, m, p, T, T); }

void Gas_computeState_phxi(const double* xi, GasCache* o, GasModel* m, double p, double h) {
    Gas_computeSimpleCondensingProperties_phxi(xi, o, m, p, h);
    Gas_computeState_pTxi(xi, o, m, p, o->T);
    o->h = h;
}

namespace {

// Full state at (p, T) on the object's composition: stages 2, 3 and 4.
void stagesAt(GasCache* o, GasModel* m, double p, double T) {
    Gas_computePureComponentProperties_T(o, m, T);
    Gas_computeSimpleCondensingProperties_pTxi(o->xi, o, m, p, o->T);
    Gas_computeState_pTxi(o->xi, o, m, p, o->T);
}

// ds/dT at constant p of the state the object holds: (dh/dT) / T, with the
// condensate's share (cp / T of the gas alone is far too small where mist
// or ice forms); cp / T at T_freeze, where dT/dh is 0.
double entropySlope(const GasCache* o) {
    return o->dTdh_pxi > 0 && std::isfinite(o->dTdh_pxi) ? 1 / (o->T * o->dTdh_pxi) : o->cp / o->T;
}

}  // namespace

void Gas_specificEntropyResiduum_Newton2(double T, void* data, double* f, double* dfdT) {
    auto* o = static_cast<GasCache*>(data);
    stagesAt(o, o->model, o->p, T);
    *f = o->s;
    *dfdT = entropySlope(o);
}

// Stage 6 ----------------------------------------------------------------------

void Gas_computeState_psxi(const double* xi, GasCache* o, GasModel* m, double p, double s) {
    o->p = p;
    o->s = s;
    o->fractionSolid = 1;  // at T_freeze outside the band: ice
    Gas_computeMixtureProperties_xi(xi, o, m);
    const int c = m->condensingIndex;

    stagesAt(o, m, p, m->T_min);
    const double s_min = o->s;

    double s_ice = 1, s_liquid = 0, h_ice = 0, h_liquid = 0;
    const PureGasCalculation* w = c >= 0 ? m->pureGases[c] : nullptr;
    const bool band =
        m->T_freeze > 0 && w && w->enthalpyOfDesublimation && w->enthalpyOfDesublimation != w->enthalpyOfVaporization;
    if (band) {
        o->fractionSolid = 1;
        stagesAt(o, m, p, m->T_freeze);
        o->fractionSolid = 1;
        s_ice = o->s;
        h_ice = o->h;
        const double J = 1 + o->humRatio + o->nonGaseousRatio;
        const double condensate = std::max(o->humRatio - o->humRatio_s, 0.0);
        const double difference = o->dh_vap - o->dh_subl;
        s_liquid = s_ice - difference / m->T_freeze * condensate / J;
        h_liquid = h_ice - condensate * difference / J;
    }

    stagesAt(o, m, p, m->T_max);
    const double s_max = o->s;

    // An entropy within rounding of an end of the band belongs to it (the
    // ends are those of the (p, T) states at T_freeze).
    const double rounding = 1e-12 * (std::fabs(s_ice) + std::fabs(s_liquid - s_ice) + 1);
    double T;
    bool inBand = false;
    const double tolerance = endTolerance(m, s_min, s_max);
    // The temperature of s within [lower, upper] (start: where the search
    // begins): the Newton search, bisection as its fallback (the entropy
    // rises with T).
    auto search = [&](double start, double lower, double upper) {
        double t = start;
        o->p = p;
        if (Vedur::GetRoot2(m->newton_s, o, &t, s, lower, upper, start))
            return polished(t, (s - o->s) / entropySlope(o), lower, upper);  // the last evaluation was at t
        double f = 0, slope = 0;
        for (int n = 0; n < 200 && upper - lower > 1e-13 * upper; ++n) {
            const double middle = 0.5 * (lower + upper);
            Gas_specificEntropyResiduum_Newton2(middle, o, &f, &slope);
            (f < s ? lower : upper) = middle;
        }
        return 0.5 * (lower + upper);
    };
    if (s > s_max + tolerance || s < s_min - tolerance) {
        // Beyond the range: within the extrapolation of the data, or refused.
        const bool low = s < s_min;
        const Beyond b = beyond(m, low);
        stagesAt(o, m, p, b.far);
        const double s_far = o->s;
        if (!(low ? s >= s_far : s <= s_far)) {  // (also an s_far that is no number)
            Gas_refuseState(o, "Gas_computeState_psxi",
                        "s = %.17g J/(kg K) lies %s %.17g J/(kg K), the %s entropy of the gas model's states at p = "
                        "%.17g Pa (at T = %.17g K: its range is %g to %g K, and %s). No result is computed.\n",
                        s, low ? "below" : "above", s_far, low ? "lowest" : "highest", p, b.far, m->T_min, m->T_max,
                        (low ? m->lowestReason : m->highestReason).c_str());
            T = b.far;
        } else {
            warnInputBeyondRange(o, m, "Gas_computeState_psxi", "s", s, s_min, s_max, p);
            const double end = low ? m->T_min : m->T_max;
            T = search(startBetween(s, end, low ? s_min : s_max, b.far, s_far, true), b.lower, b.upper);
        }
    } else if (s > s_max) {
        T = m->T_max;
    } else if (s_ice < s_liquid && s_ice - rounding <= s && s <= s_liquid + rounding) {
        T = m->T_freeze;
        o->fractionSolid = std::min(1.0, std::max(0.0, (s - s_liquid) / (s_ice - s_liquid)));
        inBand = true;
    } else if (s < s_min) {
        T = m->T_min;
    } else {
        T = search(rangeStart(m, s, s_min, s_max, band, s_ice, s_liquid, true), m->T_min, m->T_max);
    }
    const double fraction = inBand ? o->fractionSolid : 1;
    o->fractionSolid = fraction;
    stagesAt(o, m, p, T);
    if (inBand) {
        o->fractionSolid = fraction;
        o->h = h_liquid + (h_ice - h_liquid) * fraction;
    }
    o->s = s;
}

// Stage 8: full-state setters ---------------------------------------------------

bool Gas_refuseStateWithoutDensity(GasCache* o) {
    const bool dense = std::isfinite(o->d) && o->d > 0;
    // The enthalpy rises with T (dT/dh is 0 in the freezing band, where the
    // ice melts at T_freeze) and cv > 0.
    const bool stable = o->dTdh_pxi >= 0 && o->cv > 0;
    if (__builtin_expect(dense && stable, true)) return false;
    if (!dense)
        Gas_refuseState(o, "Gas_computeState_pTxi",
                    "At p = %.17g Pa and T = %.17g K the gas model gives no density (%g kg/m3: the volume of its "
                    "gas, condensate and solid parts is %s). No result is computed.\n",
                    o->p, o->T, o->d, std::isfinite(o->d) && o->d < 0 ? "negative" : "no positive number");
    else
        Gas_refuseState(o, "Gas_computeState_pTxi",
                    "At p = %.17g Pa and T = %.17g K the gas model gives no stable state: %s there (the data of "
                    "its condensate, %s). No result is computed.\n",
                    o->p, o->T, o->cv > 0 ? "its enthalpy falls as T rises" : "its heat capacity cv is not positive",
                    o->humRatio > o->humRatio_s ? "which holds condensate" : "or of its gases");
    return true;
}

namespace {

// Non-finite temperatures, enthalpies, entropies and densities are refused
// with a message; the results stay unset.
bool refuseNonFinite(GasCache* o, const char* function, const char* name, double value) {
    if (std::isfinite(value)) return false;
    GAS_MESSAGE(o, function, "%s(=%g) is not a finite number! Stopping property calculation!\n", name, value);
    const double unset = -1e300;
    o->T = o->d = o->h = o->s = o->cp = o->cv = o->w = o->R = unset;
    Gas_setCacheLevel(o, GAS_CACHE_NOTHING);
    return true;
}

// Cache level from which a (p, T, xi) state is recomputed: 0 for a new T, 1
// for a new composition or, with a condensing component, a new p, 2 for a new
// p otherwise; the stored level when nothing changed. sameXi() tells whether
// the call's composition is the stored one (asked only for an unchanged T).
template <class SameXi>
int levelToRecompute(SameXi&& sameXi, const GasCache* o, const GasModel* m, double p, double T) {
    int level = storedTemperatureLevel(o);
    if (!Gb_inputIsEqual(T, o->T))
        level = GAS_CACHE_NOTHING;
    else if (!sameXi())
        level = std::min(level, static_cast<int>(GAS_CACHE_PURE));
    if (!Gb_inputIsEqual(p, o->p))
        level = std::min(level, static_cast<int>(hasCondensing(m) ? GAS_CACHE_PURE : GAS_CACHE_SATURATION));
    return level;
}

void transport(GasCache* o, GasModel* m) {
    if (o->computeTransport && m->computeTransportProperties) m->computeTransportProperties(o, m);
}

}  // namespace

void Gas_computeStateFrom_pT(int level, const double* xi, GasCache* o, GasModel* m, double p, double T) {
    if (level <= GAS_CACHE_NOTHING) Gas_computePureComponentProperties_T(o, m, T);
    if (level <= GAS_CACHE_PURE) Gas_computeSimpleCondensingProperties_pTxi(xi, o, m, p, o->T);
    o->fractionSolid = 1;  // at T_freeze the condensate of a (p, T) state is ice, as its enthalpy counts it
    Gas_computeState_pTxi(xi, o, m, p, o->T);
}

void Gas_setState_pTxi(const double* xi, GasCache* o, GasModel* m, double p, double T) {
    // The repeated call first: the object holds the (p, T) state of these
    // inputs (a state it holds has a positive p and a finite T).
    if (__builtin_expect(Gb_inputIsEqual(T, o->T), false) && Gb_inputIsEqual(p, o->p) &&
        o->cacheLevel == GAS_CACHE_STATE && o->stateKind == GAS_STATE_PT && Gas_compositionIsStored(xi, o, m))
        return;
    if (p <= 0) {
        GAS_MESSAGE(o, "Gas_setState_pTxi", "negative pressure (p=%f)! Stopping property calculation!\n", p);
        return;
    }
    if (refuseNonFinite(o, "Gas_setState_pTxi", "T", T)) return;
    const int level = levelToRecompute([&] { return Gas_compositionIsStored(xi, o, m); }, o, m, p, T);
    if (level == GAS_CACHE_STATE) return;
    ++o->stateStamp;
    Gas_computeMixtureProperties_xi(xi, o, m);
    Gas_computeStateFrom_pT(level, xi, o, m, p, T);
    Gas_refuseStateWithoutDensity(o);
    transport(o, m);
    Gas_setCacheLevel(o, GAS_CACHE_STATE);
    o->stateKind = GAS_STATE_PT;
}

namespace {

// Temperature at which the unsaturated gas of the object's composition has
// density d at p: v = 1/d = T G / p + xi_a v_a(T) with G = sum xi_i R_i over
// the gaseous components and v_a the volume of the non-gaseous component
// (at T within the temperatures of the model's states); not positive when
// the solid part alone takes more than the volume 1/d.
__attribute__((noinline)) double temperatureOfDensityWithSolid(const GasCache* o, const GasModel* m, double p,
                                                                double d) {
    const int a = m->nonGaseousIndex;
    double G = 0;
    for (int i = 0; i < m->nc; ++i)
        if (i != a) G += o->xi[i] * kRu / m->M_i[i];
    double T = p / (d * G);
    if (!(o->xi[a] > 0)) return T;
    const PureGasCalculation* solid = m->pureGases[a];
    for (int k = 0; k < 4 && T > 0; ++k) {  // the solid's volume barely moves with T
        const double T_c = std::min(m->T_highest, std::max(m->T_lowest, T));
        T = p * (1 / d - o->xi[a] / solid->densitySolid(solid, T_c)) / G;
    }
    return T;
}
inline double temperatureOfDensity(const GasCache* o, const GasModel* m, double p, double d) {
    return m->nonGaseousIndex < 0 ? p * o->M / (kRu * d) : temperatureOfDensityWithSolid(o, m, p, d);  // G = R_u / M
}

// The temperature follows from p, d and the composition and is kept as it
// is (beyond the model's range the component data are extrapolated, as for
// every state there; beyond their extrapolation the state is refused); the
// state's T, d and p keep p = d R T. The cache decides on that temperature
// as the (p, T) setter does.
// mixtureHeld: the object holds a (p, d) state of this p and composition,
// whose mixture quantities are then those of the call.
void computeState_pdxi(const double* xi, GasCache* o, GasModel* m, double p, double d, bool mixtureHeld) {
    if (p <= 0) {
        GAS_MESSAGE(o, "Gas_setState_pdxi", "negative pressure (p=%f)! Stopping property calculation!\n", p);
        return;
    }
    if (refuseNonFinite(o, "Gas_setState_pdxi", "d", d)) return;
    ++o->stateStamp;
    // The stored pure-gas data can serve only at the stored temperature; the
    // composition is compared (before it is replaced) only when the stored
    // composition gives that temperature again.
    bool sameXi = mixtureHeld;
    if (!mixtureHeld) {
        sameXi = Gb_inputIsEqual(temperatureOfDensity(o, m, p, d), o->T) && Gas_compositionIsStored(xi, o, m);
        Gas_computeMixtureProperties_xi(xi, o, m);
    }
    const double T = temperatureOfDensity(o, m, p, d);
    if (!(T > 0 && std::isfinite(T))) {
        GAS_MESSAGE(o, "Gas_setState_pdxi",
                    "d(=%g) is not possible at p=%g: the non-gaseous component alone takes more than its volume! "
                    "Stopping property calculation!\n",
                    d, p);
        o->T = o->d = o->p = o->s = -1e30;
        o->eta = o->lambda = o->nu = o->Pr = -1e30;
        Gas_setCacheLevel(o, GAS_CACHE_NOTHING);
        return;
    }
    // (Beyond the extrapolation the state is refused: its data at the limit.)
    const double T_c = std::min(m->T_highest, std::max(m->T_lowest, T));
    // At most the full-state stage is reused: it gives the density and the
    // check for condensate again.
    const int level = std::min(levelToRecompute([&] { return sameXi; }, o, m, p, T), static_cast<int>(GAS_CACHE_SATURATION));
    if (level <= GAS_CACHE_NOTHING) Gas_computePureComponentProperties_T(o, m, T);
    if (level <= GAS_CACHE_PURE) Gas_computeSimpleCondensingProperties_pTxi(xi, o, m, p, T);
    o->fractionSolid = 1;
    fullStateAt(o, m, p, T, T_c);
    if (hasCondensing(m) && o->humRatio > o->humRatio_s) {
        GAS_MESSAGE(o, "Gas_setState_pdxi",
                    "At p = %.17g Pa and d = %.17g kg/m3 the gas would hold condensate (at T = %.17g K its humidity "
                    "ratio %.6g lies above saturation, %.6g); a state from pressure and density is given for a gas "
                    "without condensate only. No result is computed.\n",
                    p, d, T, o->humRatio, o->humRatio_s);
        o->T = o->d = o->p = o->s = -1e30;
        o->eta = o->lambda = o->nu = o->Pr = -1e30;
    } else {
        o->d = d;
        o->T = T_c;
        transport(o, m);
        o->T = T;
    }
    Gas_setCacheLevel(o, GAS_CACHE_STATE);
    o->stateKind = GAS_STATE_PD;
}

}  // namespace

// The state keeps the given d (as an inversion keeps its h or s), so an
// unchanged (p, d, xi) needs no temperature.
void Gas_setState_pdxi(const double* xi, GasCache* o, GasModel* m, double p, double d) {
    // A (p, d) state of this p and composition holds the mixture quantities
    // of the call (any change since would have lowered its level).
    const bool held = p > 0 && o->cacheLevel == GAS_CACHE_STATE && o->stateKind == GAS_STATE_PD &&
                      Gb_inputIsEqual(p, o->p) && Gas_compositionIsStored(xi, o, m);
    if (held && Gb_inputIsEqual(d, o->d)) return;
    computeState_pdxi(xi, o, m, p, d, held);
}

namespace {

// A setter of (p, a, xi) whose inversion computes the full state: nothing
// when an unchanged level-3 object is asked again.
void setStateByInversion(const double* xi, GasCache* o, GasModel* m, double p, double a, double storedA, int32_t kind,
                         const char* function, const char* name, GasSlot_xi_ab compute) {
    if (o->cacheLevel == GAS_CACHE_STATE && o->stateKind == kind && Gb_inputIsEqual(p, o->p) &&
        Gb_inputIsEqual(a, storedA) && Gas_compositionIsStored(xi, o, m))
        return;
    if (p <= 0) {
        GAS_MESSAGE(o, function, "negative pressure (p=%f)! Stopping property calculation!\n", p);
        return;
    }
    if (refuseNonFinite(o, function, name, a)) return;
    ++o->stateStamp;
    compute(xi, o, m, p, a);
    Gas_refuseStateWithoutDensity(o);
    transport(o, m);
    Gas_setCacheLevel(o, GAS_CACHE_STATE);
    o->stateKind = kind;
}

}  // namespace

void Gas_setState_phxi(const double* xi, GasCache* o, GasModel* m, double p, double h) {
    setStateByInversion(xi, o, m, p, h, o->h, GAS_STATE_PH, "Gas_setState_phxi", "h", Gas_computeState_phxi);
}

void Gas_setState_psxi(const double* xi, GasCache* o, GasModel* m, double p, double s) {
    setStateByInversion(xi, o, m, p, s, o->s, GAS_STATE_PS, "Gas_setState_psxi", "s", Gas_computeState_psxi);
}

#undef GAS_MESSAGE
