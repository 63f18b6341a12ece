// Humid gases: composition from the humidity ratio and a dry-gas vector, the
// dry-gas vector of a composition, the saturation humidity ratio and mass
// fraction, the humidity ratio of a relative humidity, and the reference
// enthalpy of the Mollier ordinate.
#include "gas/GasHumidity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "base/InputCheck.h"
#include "framework/InputCompare.h"
#include "gas/GasState.h"
#include "gas/GasTransport.h"

namespace {

constexpr double kRu = PGI_GAS_CONSTANT;

void misuse(const GasCache* o, const char* function, const char* text) {
    terrInstanceClassID_c(&o->callbacks, 2, o->callbacks.instanceName, function, o->mediumPointerID, "%s", text);
}

// The misuse messages of a model or object without a variable composition;
// the computation goes on.
void reportFixedComposition(const GasCache* o, const GasModel* m, const char* function) {
    if (m->nc < 2)
        misuse(o, function, "This function can only be called for mixtures.\n");
    else if (o->nc < 2)
        misuse(o, function, "This function can only be called with a variable composition.\n");
}

// The caller's dry-gas vector (the first ndg-1 dry fractions), or for null
// the dry part of the object's default composition, written to buffer. With
// at most one dry component no vector is read and the given one is returned.
const double* dryComposition(const double* xi_dg, const GasCache* o, const GasModel* m, std::vector<double>& buffer) {
    const int nc = m->nc, c = m->condensingIndex;
    if (xi_dg || nc <= 2 || c < 0) return xi_dg;
    const double* xi = Gas_resolvedComposition(nullptr, o, m);
    const double rest = std::max(1 - xi[c], 1e-20);
    buffer.clear();
    for (int i = 0; i < nc; ++i)
        if (i != c) buffer.push_back(xi[i] / rest);
    return buffer.data();
}

// Composition of the object from the humidity ratio x and the caller's
// dry-gas vector (null: the dry part of the default composition). c >= 0.
// The state computed for the previous composition no longer holds.
void fillComposition(const double* xi_dg, GasCache* o, const GasModel* m, double x) {
    const int nc = m->nc, c = m->condensingIndex;
    Gas_setCacheLevel(o, std::min(o->cacheLevel, static_cast<int32_t>(GAS_CACHE_PURE)));
    const double share = 1 / (1 + x);
    if (nc <= 2) {
        for (int i = 0; i < nc; ++i) o->xi[i] = i == c ? x * share : share;
        return;
    }
    std::vector<double> dry;
    xi_dg = dryComposition(xi_dg, o, m, dry);
    const int last = c == nc - 1 ? nc - 2 : nc - 1;  // takes the remainder
    double sum = 0;
    int k = 0;
    for (int i = 0; i < nc; ++i) {
        if (i == c) {
            o->xi[i] = x * share;
        } else if (i != last) {
            o->xi[i] = xi_dg[k++] * share;
        } else {
            continue;
        }
        sum += o->xi[i];
    }
    o->xi[last] = 1 - sum;
}

// Dry-gas constant, non-gaseous ratio and saturation humidity ratio at
// (p, T) for a dry vector; returns x_s (1e20 when p <= p_s).
double saturationOfDryGas(const double* xi_dg, GasCache* o, GasModel* m, double p, double T, const char* function) {
    reportFixedComposition(o, m, function);
    o->p = p;
    Gas_setPureComponentProperties_T(o, m, T);
    fillComposition(xi_dg, o, m, 0);
    const int c = m->condensingIndex, a = m->nonGaseousIndex;
    double S = 0;
    for (int i = 0; i < m->nc; ++i)
        if (i != c && i != a) S += o->xi[i] / m->M_i[i];
    const double xi_a = a >= 0 ? o->xi[a] : 0, xi_c = o->xi[c];
    const double rest = std::max(1 - xi_a - xi_c, 1e-20);
    o->R_dry = kRu * S / rest;
    o->nonGaseousRatio = a >= 0 ? xi_a / rest : 0;
    const double x_s = p > o->p_s ? m->M_i[c] * o->R_dry / kRu / (p / o->p_s - 1) : 1e20;
    o->humRatio_s = x_s;
    return x_s;
}

// The setter forms compute on every call: a stored full state holds the
// saturation humidity ratio of the mixture stage, which rounds differently
// (the computation lowers the cache level, as it changes the composition).
template <class Compute>
void setSaturation(const double* xi_dg, GasCache* o, GasModel* m, double p, double T, const char* function,
                   Compute compute) {
    if (p <= 0) {
        terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, function, o->mediumPointerID,
                              "negative pressure (p=%f)! Stopping property calculation!\n", p);
        return;
    }
    compute(xi_dg, o, m, p, T);
}

}  // namespace

bool Gas_humidInputPossible(const GasModel* m, double p, double T, HumidInput kind, double value,
                            double* vapourPressure) {
    const int c = m->condensingIndex;
    if (c < 0 || m->nc < 2) return true;
    if (kind == HumidInput::HumidityRatio) return !(value >= std::numeric_limits<double>::infinity());
    const PureGasCalculation* g = m->pureGases[c];
    if (!g->condensationProperties_T) return true;
    const double T_c = std::min(m->T_highest, std::max(m->T_lowest, T));
    double p_s = 0, dp_s = 0, dh_vap = 0, dh_subl = 0, ddh_vap = 0, ddh_subl = 0;
    PGI_saturationAt(g, T_c, &p_s, &dp_s, &dh_vap, &dh_subl, &ddh_vap, &ddh_subl);
    const double p_vapour = value * p_s / 100;
    if (vapourPressure) *vapourPressure = p_vapour;
    return p_vapour < p;
}

double Gas_computeMassFraction_humRatioxidg(const double* xi_dg, GasCache* o, GasModel* m, double x) {
    if (m->condensingIndex < 0) {
        misuse(o, "Gas_computeMassFraction_humRatioxidg", "No condensing component has been defined.\n");
        return -1;
    }
    fillComposition(xi_dg, o, m, x);
    return o->xi[m->condensingIndex];
}

void Gas_massFractionDryGas_xi(const double* xi, GasCache* o, GasModel* m, double* xi_dg) {
    const int nc = m->nc, c = m->condensingIndex;
    if (!xi || !xi_dg || c < 0) return;
    double xi_c;
    if (c < nc - 1) {
        xi_c = xi[c];
    } else {
        xi_c = 1;
        for (int i = 0; i < nc - 1; ++i) xi_c -= xi[i];
    }
    (void)o;
    const double rest = 1 - xi_c;
    const int given = c == nc - 1 ? nc - 2 : nc - 1;
    int k = 0;
    for (int i = 0; i < given; ++i)
        if (i != c) xi_dg[k++] = xi[i] / rest;
}

double Gas_computeSaturationHumRatio_pTxidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double T) {
    static const char* const fn = "Gas_computeSaturationHumRatio_pTxidg";
    if (m->condensingIndex < 0) {
        misuse(o, fn, "This function can only be called if the first component is the a condensing component (Vapour).\n");
        return o->humRatio_s = -1e30;
    }
    return saturationOfDryGas(xi_dg, o, m, p, T, fn);
}

double Gas_computeSaturationWaterMassFraction_pTxidg(const double* xi_dg, GasCache* o, GasModel* m, double p,
                                                    double T) {
    static const char* const fn = "Gas_computeSaturationWaterMassFraction_pTxidg";
    if (m->condensingIndex < 0) {
        misuse(o, fn, "This function can only be called if the first component is the a condensing component (Vapour).\n");
        return o->xi_s;
    }
    const double x_s = saturationOfDryGas(xi_dg, o, m, p, T, fn);
    // Where the gas holds any amount of vapour (p not above p_s) the vapour
    // alone saturates it, as in a state: 1, whatever else it carries (a
    // non-gaseous share must not weigh against the unbounded 1e20).
    o->xi_s = p > o->p_s ? x_s / (o->nonGaseousRatio + x_s + 1) : 1;
    return o->xi_s;
}

double Gas_computeHumidityRatio_pTphixidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double T,
                                         double phi) {
    static const char* const fn = "Gas_computeHumidityRatio_pTphixidg";
    const int c = m->condensingIndex;
    if (c < 0) {
        misuse(o, fn, "No condensing component has been defined, therefore phi is not defined.\n");
        return -1;
    }
    if (m->nc < 2 || o->nc < 2) phi = 0;
    saturationOfDryGas(xi_dg, o, m, p, T, fn);
    o->p = p;
    Gas_computePureComponentProperties_T(o, m, T);
    const double p_c = phi * o->p_s / 100;
    const double M_dry = kRu / o->R_dry;
    // The true value for every vapour pressure below p, however close to it.
    // One at or above p (the gas would be vapour alone) is refused by every
    // exported function before it gets here; only the Mollier search meets it,
    // at temperatures above boiling, and takes the finite humidity ratio of
    // vapour at p - 1 Pa there.
    if (p_c < p) return (m->M_i[c] / M_dry) * p_c / (p - p_c);
    return (m->M_i[c] / M_dry) * (p - 1);
}

void Gas_computeMassFraction_pTphixidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double T,
                                       double phi) {
    if (m->condensingIndex < 0) {
        misuse(o, "Gas_computeMassFraction_pTphixidg", "No condensing component has been defined.\n");
        return;
    }
    const double x = Gas_computeHumidityRatio_pTphixidg(xi_dg, o, m, p, T, phi);
    if (x != -1) fillComposition(xi_dg, o, m, x);
}

void Gas_setSaturationHumRatio_pTxidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double T) {
    setSaturation(xi_dg, o, m, p, T, "Gas_setSaturationHumRatio_pTxidg", Gas_computeSaturationHumRatio_pTxidg);
}

void Gas_setSaturationWaterMassFraction_pTxidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double T) {
    setSaturation(xi_dg, o, m, p, T, "Gas_setSaturationWaterMassFraction_pTxidg",
                  Gas_computeSaturationWaterMassFraction_pTxidg);
}

void Gas_setYReference(GasCache* o, GasModel* m, double T) {
    const int c = m->condensingIndex;
    if (c < 0) return;
    const PureGasCalculation* g = m->pureGases[c];
    const double reference = g->specificEnthalpy(g, T);
    if (reference == o->Y_reference) return;
    o->Y_reference = reference;
    // The stored Mollier ordinate belongs to the old reference: the next
    // state computes it again.
    Gas_setCacheLevel(o, std::min(o->cacheLevel, static_cast<int32_t>(GAS_CACHE_SATURATION)));
}

// Humid-gas setters -----------------------------------------------------------------

namespace {

// Nothing to do: a level-3 object asked with a non-positive p, or with its
// stored inputs and dry composition. A non-positive p is refused with a
// message at any level. The stored relative humidity is that of the state,
// 100 for every state beyond saturation, so with phi among the inputs only a
// stored phi below 100 identifies the state.
bool humidStateCached(const double* xi_dg, const GasCache* o, const GasModel* m, int32_t kind, double p, double a,
                      double storedA, double b, double storedB, const char* function, bool phiCompared = false) {
    if (p <= 0) {
        if (o->cacheLevel != GAS_CACHE_STATE)
            terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, function, o->mediumPointerID,
                                  "negative pressure (p=%f)! Stopping property calculation!\n", p);
        return true;
    }
    if (phiCompared && !(o->phi < 100)) return false;
    if (o->cacheLevel != GAS_CACHE_STATE || o->stateKind != kind ||
        !Gb_inputsAreEqual_abc(p, o->p, a, storedA, b, storedB))
        return false;
    std::vector<double> dry;
    return Gb_inputsAreEqual_xidg(dryComposition(xi_dg, o, m, dry), o->xi, m->nc, m->condensingIndex);
}

// Full state at (p, T) of the composition the object holds; level
// GAS_CACHE_PURE when the component data at T are already in the object.
void stateOfComposition(GasCache* o, GasModel* m, double p, double T, int level = GAS_CACHE_NOTHING) {
    Gas_computeMixtureProperties_xi(o->xi, o, m);
    Gas_computeStateFrom_pT(level, o->xi, o, m, p, T);
}

// Full state at (p, T) of relative humidity phi (a condensing component
// exists). The humidity ratio of phi is computed from the component data at
// T, which the state then takes as they are.
void stateOfRelativeHumidity(const double* xi_dg, GasCache* o, GasModel* m, double p, double T, double phi) {
    Gas_computeMassFraction_pTphixidg(xi_dg, o, m, p, T, phi);
    stateOfComposition(o, m, p, T, GAS_CACHE_PURE);
}

void finish(GasCache* o, GasModel* m, int32_t kind) {
    Gas_refuseStateWithoutDensity(o);
    if (o->computeTransport && m->computeTransportProperties) m->computeTransportProperties(o, m);
    Gas_setCacheLevel(o, GAS_CACHE_STATE);
    o->stateKind = kind;
}

// Humidity ratio of a vapour mass fraction, -1 from 1 on.
double ratioOfVapour(double xi_v) { return xi_v < 1 ? xi_v / (1 - xi_v) : -1; }

// The (p, T) state of humidity ratio x.
void stateOfHumidityRatio(const double* xi_dg, GasCache* o, GasModel* m, double p, double T, double x,
                          const char* function) {
    if (humidStateCached(xi_dg, o, m, GAS_STATE_PT_HUMRATIO, p, T, o->T, x, o->humRatio, function)) return;
    if (Gas_computeMassFraction_humRatioxidg(xi_dg, o, m, x) == -1) return;
    stateOfComposition(o, m, p, T);
    finish(o, m, GAS_STATE_PT_HUMRATIO);
}

}  // namespace

void Gas_setState_pTphixidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double T, double phi) {
    if (humidStateCached(xi_dg, o, m, GAS_STATE_PT_PHI, p, T, o->T, phi, o->phi, "Gas_setState_pTphixidg", true))
        return;
    if (m->condensingIndex < 0) {
        misuse(o, "Gas_setState_pTphixidg", "No condensing component has been defined.\n");
        return;
    }
    stateOfRelativeHumidity(xi_dg, o, m, p, T, phi);
    finish(o, m, GAS_STATE_PT_PHI);
}

void Gas_setState_pThumRatioxidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double T, double x) {
    stateOfHumidityRatio(xi_dg, o, m, p, T, x, "Gas_setState_pThumRatioxidg");
}

void Gas_setState_pTxiVaporxidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double T, double xi_v) {
    stateOfHumidityRatio(xi_dg, o, m, p, T, ratioOfVapour(xi_v), "Gas_setState_pTxiVaporxidg");
}

void Gas_setState_phxiVaporxidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double h, double xi_v) {
    const double x = ratioOfVapour(xi_v);
    if (humidStateCached(xi_dg, o, m, GAS_STATE_PH_HUMRATIO, p, h, o->h, x, o->humRatio,
                         "Gas_setState_phxiVaporxidg"))
        return;
    if (Gas_computeMassFraction_humRatioxidg(xi_dg, o, m, x) == -1) return;
    Gas_computeState_phxi(o->xi, o, m, p, h);
    finish(o, m, GAS_STATE_PH_HUMRATIO);
}

void Gas_setState_pYhumRatioxidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double Y, double x) {
    if (humidStateCached(xi_dg, o, m, GAS_STATE_PY_HUMRATIO, p, Y, o->Y, x, o->humRatio,
                         "Gas_setState_pYhumRatioxidg"))
        return;
    if (Gas_computeMassFraction_humRatioxidg(xi_dg, o, m, x) == -1) return;
    Gas_computeState_phxi(o->xi, o, m, p, (o->Y_reference * x + Y) / (x + 1));
    o->Y = Y;
    finish(o, m, GAS_STATE_PY_HUMRATIO);
}

// Dew point, wet bulb, Mollier ordinate from the wet bulb and the inversions of
// (p, Y, phi) and (p, x, phi) --------------------------------------------------

namespace {

constexpr const char* kNoCondensing = "This function can only be called if there is a condensing component (Vapour).\n";

#define LEVEL_ONE(o, function, ...) \
    terrInstanceClassID_c(&(o)->callbacks, 1, (o)->callbacks.instanceName, function, (o)->mediumPointerID, __VA_ARGS__)

// Upper end of the dew-point search: the condensing gas's critical
// temperature when it has one, the highest temperature of the model's states
// otherwise (the searches reach into the extrapolation of the data beyond
// the range, as every state does).
double dewSearchEnd(const GasModel* m) {
    const double T_crit = m->pureGases[m->condensingIndex]->T_crit;
    return T_crit > m->T_lowest && std::isfinite(T_crit) ? std::min(T_crit, m->T_highest) : m->T_highest;
}

// Start of a temperature search on [T_lowest, upper]: 300 K, or within the
// range when 300 K lies outside. Never the stored state, so that a result
// does not depend on what the object held before.
double startTemperature(const GasModel* m, double upper) {
    if (300 >= m->T_min && 300 <= std::min(upper, m->T_max)) return 300;
    return std::max(m->T_lowest, std::min(upper, (m->T_min + std::min(upper, m->T_max)) / 2));
}

using Residual = void (*)(double T, void* data, double* f, double* dfdT);

// Bisection of residual(T) = target on [lower, upper] for when Newton does not
// converge (the residuals are monotonic in T). An upper end where the
// residual has no usable value (beyond saturation) is first moved down; where
// the first usable value below it shows no sign change, the root lies between
// that value and the unusable end (the residual grows without bound towards
// saturation, as at a wet bulb just below the boiling point), and the search
// for a usable upper end goes on there. False without a sign change.
bool bisect(Residual residual, GasCache* o, double target, double lower, double upper, double* T) {
    double f, slope;
    residual(lower, o, &f, &slope);
    const double fLower = f - target;
    double fUpper = std::nan(""), unusable = std::nan("");
    for (int k = 0; k < 200 && upper > lower; ++k) {
        residual(upper, o, &f, &slope);
        fUpper = f - target;
        if (!(std::isfinite(fUpper) && std::fabs(f) < 1e29)) {
            unusable = upper;
            upper = (lower + upper) / 2;
        } else if (fLower * fUpper <= 0 || !(unusable - upper > 1e-12 * unusable)) {
            break;
        } else {
            lower = upper;  // the same sign as at the lower end
            upper = (upper + unusable) / 2;
        }
    }
    if (!(fLower * fUpper <= 0)) return false;
    for (int k = 0; k < 200 && upper - lower > 1e-12 * upper; ++k) {
        const double middle = (lower + upper) / 2;
        residual(middle, o, &f, &slope);
        if ((f - target) * fLower > 0)
            lower = middle;
        else
            upper = middle;
    }
    *T = (lower + upper) / 2;
    return true;
}

// Enthalpy per kg of dry gas of the state's gas brought to saturation at T
// by evaporating (x < x_s) or depositing water over liquid or ice.
void wetBulbResiduum(double T, GasCache* o, double* f, double* dfdT, bool overIce) {
    GasModel* m = o->model;
    const int c = m->condensingIndex;
    if (c < 0) {
        misuse(o, overIce ? "Gas_wetBulbSolidResiduum" : "Gas_wetBulbLiqResiduum", kNoCondensing);
        *f = *dfdT = std::nan("");
        return;
    }
    Gas_computePureComponentProperties_T(o, m, T);
    const double p = o->p, p_s = o->p_s, x = o->humRatio;
    const double dh = overIce ? o->dh_subl : o->dh_vap, ddh = overIce ? o->ddh_subldT : o->ddh_vapdT;
    // x_s and its slope dx_s/dT, finite also where p_s underflows to 0.
    const double K = m->M_i[c] * o->R_dry / kRu;
    const double x_s = p > p_s ? K * p_s / (p - p_s) : (overIce ? -1e30 : 1e30);
    const double w = p > p_s ? K * p / ((p - p_s) * (p - p_s)) * o->dp_sdT : x_s / (p / p_s - 1) * p / (p_s * p_s) * o->dp_sdT;
    const double rest = 1 - o->xi[c];
    double h = 0, cp = 0;
    for (int i = 0; i < m->nc; ++i)
        if (i != c) {
            h += o->xi[i] / rest * o->h_i[i];
            cp += o->xi[i] / rest * o->cp_i[i];
        }
    *f = h + x_s * o->h_i[c] + (x - x_s) * (o->h_i[c] - dh);
    *dfdT = cp + x_s * o->cp_i[c] + w * dh - (x_s - x) * (o->cp_i[c] - ddh);
}

// Start of the wet-bulb search, from the state alone: the wet bulb of a
// model that continues the state's saturation pressure by Clausius-Clapeyron
// (ln p_s linear in 1/T, through the state's p_s and slope) and holds the
// state's heat capacities and phase-change enthalpy. It costs one exp per
// step, where a residual evaluates every component; for moist air it lies
// within a few tenths of a kelvin of the wet bulb (some tens of kelvin from
// the state's temperature in dry, hot air). The state's temperature for a
// saturated state (its own wet bulb) and where the model has no root in the
// range.
double wetBulbStart(const GasCache* o, const GasModel* m, bool overIce) {
    const int c = m->condensingIndex;
    const double T_s = o->T, p = o->p, s_0 = o->p_s, x = o->humRatio;
    const double rest = 1 - o->xi[c];
    const double B = T_s * T_s * o->dp_sdT / s_0;  // ln p_s = ln s_0 + B (1/T_s - 1/T)
    const double dh = overIce ? o->dh_subl : o->dh_vap;
    const double K = m->M_i[c] * o->R_dry / kRu;
    double cp = x * o->cp_i[c];
    for (int i = 0; i < m->nc; ++i)
        if (i != c) cp += o->xi[i] / rest * o->cp_i[i];
    if (!(s_0 > 0 && s_0 < p && B > 0 && B < 1e300 && dh > 0 && cp > 0 && cp < 1e300 && rest > 0 && K > 0) ||
        !(x < K * s_0 / (p - s_0)))
        return T_s;
    double T = T_s;
    for (int k = 0; k < 8; ++k) {
        const double s = s_0 * std::exp(B * (1 / T_s - 1 / T));
        if (!(s < p)) return T_s;
        const double g = cp * (T - T_s) + (K * s / (p - s) - x) * dh;
        const double slope = cp + K * p / ((p - s) * (p - s)) * s * B / (T * T) * dh;
        const double step = g / slope;
        T -= step;
        if (!(T >= m->T_min && T <= T_s)) return T_s;
        if (std::fabs(step) < 0.05) break;
    }
    return T;
}

using StateSlot = void (*)(const double*, GasCache*, GasModel*, double, double);

double wetBulb(const double* xi, GasCache* o, GasModel* m, double p, double a, StateSlot state, bool overIce,
               const char* function) {
    if (m->condensingIndex < 0) {
        misuse(o, function, kNoCondensing);
        return -1e30;
    }
    state(xi, o, m, p, a);
    if (o->cacheLevel != GAS_CACHE_STATE) return -1e30;  // refused input, reported by the setter
    // From the state alone: a start from an earlier wet bulb would make the
    // result depend on it.
    const double T_state = o->T;
    double T = wetBulbStart(o, m, overIce);
    const double target = o->h1px;
    // Evaporation cools: the wet bulb lies at or below the state's
    // temperature. (Above it, beyond saturation, the residual is no
    // energy balance and may even meet the target where the phase-change
    // enthalpy of a simple model vanishes.)
    const bool ok = Vedur::GetRoot2(overIce ? m->newton_wetBulbSolid : m->newton_wetBulbLiq, o, &T, target,
                                    m->T_lowest, T_state, T) ||
                    bisect(overIce ? Gas_wetBulbSolidResiduum : Gas_wetBulbLiqResiduum, o, target, m->T_lowest,
                           T_state, &T);
    Gas_computePureComponentProperties_T(o, m, T_state);
    if (!ok) {
        LEVEL_ONE(o, function, "Failed to compute the wet-bulb temperature at p=%gPa, T=%gK, humRatio=%g; returning %g\n",
                 p, T_state, o->humRatio, -1e30);
        o->T_wetBulb = -1e30;
        return -1e30;
    }
    o->T_wetBulb = T;
    return T;
}

}  // namespace

void Gas_wetBulbLiqResiduum(double T, void* data, double* f, double* dfdT) {
    wetBulbResiduum(T, static_cast<GasCache*>(data), f, dfdT, false);
}

void Gas_wetBulbSolidResiduum(double T, void* data, double* f, double* dfdT) {
    wetBulbResiduum(T, static_cast<GasCache*>(data), f, dfdT, true);
}

double Gas_wetBulbTemperatureLiq_pTxi(const double* xi, GasCache* o, GasModel* m, double p, double T) {
    return wetBulb(xi, o, m, p, T, m->setState_pTxi, false, "Gas_wetBulbTemperatureLiq_pTxi");
}
double Gas_wetBulbTemperatureSolid_pTxi(const double* xi, GasCache* o, GasModel* m, double p, double T) {
    return wetBulb(xi, o, m, p, T, m->setState_pTxi, true, "Gas_wetBulbTemperatureSolid_pTxi");
}
double Gas_wetBulbTemperatureLiq_phxi(const double* xi, GasCache* o, GasModel* m, double p, double h) {
    return wetBulb(xi, o, m, p, h, m->setState_phxi, false, "Gas_wetBulbTemperatureLiq_phxi");
}
double Gas_wetBulbTemperatureSolid_phxi(const double* xi, GasCache* o, GasModel* m, double p, double h) {
    return wetBulb(xi, o, m, p, h, m->setState_phxi, true, "Gas_wetBulbTemperatureSolid_phxi");
}
double Gas_wetBulbTemperatureLiq_psxi(const double* xi, GasCache* o, GasModel* m, double p, double s) {
    return wetBulb(xi, o, m, p, s, m->setState_psxi, false, "Gas_wetBulbTemperatureLiq_psxi");
}
double Gas_wetBulbTemperatureSolid_psxi(const double* xi, GasCache* o, GasModel* m, double p, double s) {
    return wetBulb(xi, o, m, p, s, m->setState_psxi, true, "Gas_wetBulbTemperatureSolid_psxi");
}

// At the caller's p and dry gas (null: the dry part of the default
// composition); the object keeps the dry composition afterwards.
double Gas_computeY_pTwetBulbhumRatioxidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double T_wb,
                                          double x) {
    const int c = m->condensingIndex, a = m->nonGaseousIndex;
    if (c < 0) {
        misuse(o, "Gas_computeY_pTwetBulbhumRatioxidg", kNoCondensing);
        return -1e30;
    }
    Gas_setPureComponentProperties_T(o, m, T_wb);
    fillComposition(xi_dg, o, m, 0);
    const double p_s = o->p_s;
    if (!(p > p_s)) {
        // No water evaporates into the gas at a wet-bulb temperature whose
        // saturation pressure reaches the pressure: not a possible input.
        terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, "Gas_computeY_pTwetBulbhumRatioxidg",
                              o->mediumPointerID,
                              "The input TwetBulb = %.17g K is not possible at p = %.17g Pa: the saturation pressure "
                              "there, %.17g Pa, reaches the pressure. No result is computed.\n",
                              T_wb, p, p_s);
        return -1e300;
    }
    double S = 0;
    for (int i = 0; i < m->nc; ++i)
        if (i != c && i != a) S += o->xi[i] / m->M_i[i];
    const double xi_a = a >= 0 ? o->xi[a] : 0;
    const double R_dry = kRu * S / std::max(1 - xi_a, 1e-20);
    const double x_s = m->M_i[c] * R_dry / kRu / (p / p_s - 1);
    double h = 0;
    for (int i = 0; i < m->nc; ++i)
        if (i != c) h += o->xi[i] * o->h_i[i];
    return (x - x_s) * (o->h_i[c] - o->dh_vap) + h + x_s * o->h_i[c] - x * o->Y_reference;
}

void Gas_phihumRatioxidgResiduum(double T, void* data, double* f, double* dfdT) {
    auto* o = static_cast<GasCache*>(data);
    GasModel* m = o->model;
    const int c = m->condensingIndex;
    if (c < 0) {
        misuse(o, "Gas_phihumRatioxidgResiduum",
               "This function can only be called if the first component is the a condensing component (Vapour).\n");
        *f = *dfdT = std::nan("");
        return;
    }
    saturationOfDryGas(o->xi_dg, o, m, o->p, T, "Gas_phihumRatioxidgResiduum");
    const double x = o->humRatio, M_dry = kRu / o->R_dry;
    const double phi = x / (m->M_i[c] / M_dry + x) * o->p / (o->p_s / 100);
    *f = std::log(phi);
    *dfdT = -o->dp_sdT / o->p_s;
}

void Gas_YMollierxidgResiduum(double T, void* data, double* f, double* dfdT) {
    auto* o = static_cast<GasCache*>(data);
    GasModel* m = o->model;
    const int c = m->condensingIndex;
    if (c < 0) {
        misuse(o, "Gas_YMollierxidgResiduum", kNoCondensing);
        *f = *dfdT = std::nan("");
        return;
    }
    const double p = o->p, phi = o->phi, Y_ref = o->Y_reference;
    Gas_computeMassFraction_pTphixidg(o->xi_dg, o, m, p, T, phi);  // leaves the component data at T
    Gas_computeMixtureProperties_xi(o->xi, o, m);
    Gas_computeSimpleCondensingProperties_pTxi(o->xi, o, m, p, o->T);
    o->phi = phi;  // the solve's input, kept through the evaluations
    const double x = o->humRatio, xi_c = o->xi[c];
    *f = o->h1px - x * Y_ref;
    double dxdT = 0;
    const double p_c = o->p_s * phi / 100;
    if (phi < 100.0001 && p_c < p)
        dxdT = m->M_i[c] * o->R_dry / kRu * (phi / 100 * o->dp_sdT) * p / ((p - p_c) * (p - p_c));
    *dfdT = o->cp / (1 - xi_c) + dxdT * (o->h_i[c] - Y_ref);
}

void Gas_computeState_pYphixidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double Y, double phi) {
    o->p = p;
    o->Y = Y;
    o->phi = phi;
    o->xi_dg = xi_dg;
    const double start = startTemperature(m, m->T_max);
    double T = start;
    if (!Vedur::GetRoot2(m->newton_Y, o, &T, Y, m->T_lowest, m->T_highest, start)) {
        Gas_refuseState(o, "Gas_computeState_pYphixidg",
                        "No temperature from %g to %g K (the gas model's range %g to %g K and its extrapolation) "
                        "gives Y = %.17g at p = %.17g Pa and phi = %.17g %%. No result is computed.\n",
                        m->T_lowest, m->T_highest, m->T_min, m->T_max, Y, p, phi);
        T = std::min(m->T_highest, std::max(m->T_lowest, T));
    }
    stateOfRelativeHumidity(xi_dg, o, m, p, T, phi);
    o->xi_dg = nullptr;
}

namespace {

// When the temperature at which the object's humidity ratio has relative
// humidity exp(target) lies beyond [T_lowest, end] (the relative humidity
// falls with T): the state is refused with its message (the end in *T, for
// the computation that follows, never returned), and true.
bool beyondSearch(GasCache* o, GasModel* m, double target, double end, double* T) {
    double f = 0, slope = 0;
    Gas_phihumRatioxidgResiduum(m->T_lowest, o, &f, &slope);
    bool above = false;
    if (!(f < target)) {
        Gas_phihumRatioxidgResiduum(end, o, &f, &slope);
        if (!(f > target)) return false;
        above = true;
    }
    *T = above ? end : m->T_lowest;
    Gas_refuseState(o, "Gas_computeState_phumRatiophixidg",
                    "The temperature at which the humidity ratio %g has the relative humidity %g %% at p = %g Pa "
                    "lies %s the temperatures of the gas model's states (%g to %g K; at %g K the relative humidity "
                    "is %g %%). No result is computed.\n",
                    o->humRatio, o->phi, o->p, above ? "above" : "below", m->T_lowest, end, *T, std::exp(f));
    return true;
}

}  // namespace

void Gas_computeState_phumRatiophixidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double x,
                                       double phi) {
    static const char* const fn = "Gas_computeState_phumRatiophixidg";
    if (m->condensingIndex < 0) {
        misuse(o, fn, "No condensing component has been defined.\n");
        return;
    }
    o->p = p;
    o->xi_dg = xi_dg;
    o->humRatio = x;
    o->phi = phi;
    const double end = dewSearchEnd(m);
    double T = startTemperature(m, end);
    const bool solvable = x > 0 && phi > 0 && std::isfinite(x) && std::isfinite(phi);
    if (!solvable || (!Vedur::GetRoot2(m->newton_phiHumRatio, o, &T, std::log(phi), m->T_lowest, end, T) &&
                      !bisect(Gas_phihumRatioxidgResiduum, o, std::log(phi), m->T_lowest, end, &T))) {
        if (solvable && beyondSearch(o, m, std::log(phi), end, &T)) {
            // Refused: a vapour partial pressure below the lowest saturation
            // pressure of the data and of their extrapolation.
        } else if (x < 1e-20 || phi < 1e-20) {
            T = x > 1e-20 ? m->T_max : m->T_min;
            Gas_refuseState(o, fn,
                            "Failed to compute the temperature at p=%gPa, humRatio=%g, and phi=%g%%. The dew "
                            "temperature cannot be calculated if humRatio or phi is zero. No result is computed.\n",
                            p, x, phi);
        } else {
            T = 300;
            Gas_refuseState(o, fn,
                            "Failed to compute the temperature at p=%gPa, humRatio=%g, and phi=%g%%. No result is "
                            "computed.\n",
                            p, x, phi);
        }
    }
    // A temperature found beyond the range lies in the extrapolation of the
    // data: said as every state there.
    if (!o->stateRefused)
        Vedur::warnBeyondRange(o->temperatureRangeWarned, Vedur::MessageRoute{&o->callbacks, o->mediumPointerID}, fn,
                               "T", T, m->T_min, m->T_max, "the gas model",
                               "the component data are extrapolated", 1);
    stateOfRelativeHumidity(xi_dg, o, m, p, T, phi);
    o->xi_dg = nullptr;
    finish(o, m, GAS_STATE_P_HUMRATIO_PHI);
}

void Gas_setState_pYphixidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double Y, double phi) {
    if (humidStateCached(xi_dg, o, m, GAS_STATE_PY_PHI, p, Y, o->Y, phi, o->phi, "Gas_setState_pYphixidg", true))
        return;
    if (m->condensingIndex < 0) {
        misuse(o, "Gas_setState_pYphixidg", kNoCondensing);
        return;
    }
    Gas_computeState_pYphixidg(xi_dg, o, m, p, Y, phi);
    finish(o, m, GAS_STATE_PY_PHI);
}

void Gas_setState_phumRatiophixidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double x, double phi) {
    if (humidStateCached(xi_dg, o, m, GAS_STATE_P_HUMRATIO_PHI, p, x, o->humRatio, phi, o->phi,
                         "Gas_setState_phumRatiophixidg", true))
        return;
    Gas_computeState_phumRatiophixidg(xi_dg, o, m, p, x, phi);
}

double Gas_dewTemperature_phxi(const double* xi, GasCache* o, GasModel* m, double p, double h) {
    const int c = m->condensingIndex, nc = m->nc;
    if (c < 0 || nc > 40) return -1;
    m->setState_phxi(xi, o, m, p, h);
    if (o->cacheLevel != GAS_CACHE_STATE) return -1;
    double dry[40];
    const double rest = std::max(1 - o->xi[c], 1e-20);
    int k = 0;
    for (int j = 0; j < nc; ++j)
        if (j != c) dry[k++] = o->xi[j] / rest;
    const double x = std::max(o->humRatio, 1e-8);
    // Always solved: a saturated state may hold the same (p, x, 100) inputs.
    Gas_computeState_phumRatiophixidg(dry, o, m, p, x, 100);
    return o->T;
}

double Gas_dewTemperature_pTphixidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double T, double phi) {
    if (m->condensingIndex < 0) return -1;
    if (p <= 0) {
        terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, "Gas_dewTemperature_pTphixidg",
                              o->mediumPointerID, "negative pressure (p=%f)! Stopping property calculation!\n", p);
        return -1;
    }
    const double x = Gas_computeHumidityRatio_pTphixidg(xi_dg, o, m, p, T, phi);
    Gas_computeState_phumRatiophixidg(xi_dg, o, m, p, x, 100);
    return o->T;
}

#undef LEVEL_ONE
