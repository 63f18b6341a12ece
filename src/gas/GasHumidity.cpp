// Humid gases: composition from the humidity ratio and a dry-gas vector, the
// dry-gas vector of a composition, the saturation humidity ratio and mass
// fraction, the humidity ratio of a relative humidity, and the reference
// enthalpy of the Mollier ordinate.
#include "gas/GasHumidity.h"

#include <algorithm>
#include <vector>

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

// Composition of the object from the humidity ratio x and the caller's
// dry-gas vector (the first ndg-1 dry fractions; null: the single dry
// component, or the object's current dry composition). c >= 0.
void fillComposition(const double* xi_dg, GasCache* o, const GasModel* m, double x) {
    const int nc = m->nc, c = m->condensingIndex;
    const double share = 1 / (1 + x);
    if (nc <= 2) {
        for (int i = 0; i < nc; ++i) o->xi[i] = i == c ? x * share : share;
        return;
    }
    // The current dry composition when no vector is given.
    std::vector<double> dry;
    if (!xi_dg) {
        const double rest = std::max(1 - o->xi[c], 1e-20);
        for (int i = 0; i < nc; ++i)
            if (i != c) dry.push_back(o->xi[i] / rest);
        xi_dg = dry.data();
    }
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

// Cached forms: recompute unless T and the dry composition are the stored
// ones and the level (lowered by a new p) stays above 1.
template <class Compute>
void setSaturation(const double* xi_dg, GasCache* o, GasModel* m, double p, double T, const char* function,
                   Compute compute) {
    if (p <= 0) {
        terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, function, o->mediumPointerID,
                              "negative pressure (p=%f)! Stopping property calculation!\n", p);
        return;
    }
    int level = o->cacheLevel;
    if (Gb_inputIsEqual(T, o->T) && Gb_inputsAreEqual_xidg(xi_dg, o->xi, m->nc, m->condensingIndex)) {
        if (!Gb_inputIsEqual(p, o->p))
            level = std::min(level, static_cast<int>(m->condensingIndex >= 0 ? GAS_CACHE_PURE : GAS_CACHE_SATURATION));
        if (level > GAS_CACHE_PURE) return;
    } else {
        level = GAS_CACHE_NOTHING;
    }
    o->cacheLevel = level;
    compute(xi_dg, o, m, p, T);
}

}  // namespace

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
    o->xi_s = x_s / (o->nonGaseousRatio + x_s + 1);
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
    return (m->M_i[c] / M_dry) * std::min(p - 1, p_c) / std::max(p - p_c, 1.0);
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
    o->Y_reference = g->specificEnthalpy(g, T);
}

// Humid-gas setters -----------------------------------------------------------------

namespace {

// Nothing to do: a level-3 object asked with a non-positive p, or with its
// stored inputs and dry composition.
// A non-positive p is refused with a message at any level.
bool humidStateCached(const double* xi_dg, const GasCache* o, const GasModel* m, double p, double a, double storedA,
                      double b, double storedB, const char* function) {
    if (p <= 0) {
        if (o->cacheLevel != GAS_CACHE_STATE)
            terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, function, o->mediumPointerID,
                                  "negative pressure (p=%f)! Stopping property calculation!\n", p);
        return true;
    }
    return o->cacheLevel == GAS_CACHE_STATE && Gb_inputsAreEqual_abc(p, o->p, a, storedA, b, storedB) &&
           Gb_inputsAreEqual_xidg(xi_dg, o->xi, m->nc, m->condensingIndex);
}

// Full state at (p, T) of the composition the object holds.
void stateOfComposition(GasCache* o, GasModel* m, double p, double T) {
    Gas_computeMixtureProperties_xi(o->xi, o, m);
    Gas_computePureComponentProperties_T(o, m, T);
    Gas_computeSimpleCondensingProperties_pTxi(o->xi, o, m, p, o->T);
    Gas_computeState_pTxi(o->xi, o, m, p, o->T);
}

void finish(GasCache* o, GasModel* m) {
    if (o->computeTransport && m->computeTransportProperties) m->computeTransportProperties(o, m);
    o->cacheLevel = GAS_CACHE_STATE;
}

// Humidity ratio of a vapour mass fraction, -1 from 1 on.
double ratioOfVapour(double xi_v) { return xi_v < 1 ? xi_v / (1 - xi_v) : -1; }

// The (p, T) state of humidity ratio x.
void stateOfHumidityRatio(const double* xi_dg, GasCache* o, GasModel* m, double p, double T, double x,
                          const char* function) {
    if (humidStateCached(xi_dg, o, m, p, T, o->T, x, o->humRatio, function)) return;
    if (Gas_computeMassFraction_humRatioxidg(xi_dg, o, m, x) == -1) return;
    stateOfComposition(o, m, p, T);
    finish(o, m);
}

}  // namespace

void Gas_setState_pTphixidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double T, double phi) {
    if (humidStateCached(xi_dg, o, m, p, T, o->T, phi, o->phi, "Gas_setState_pTphixidg")) return;
    if (m->condensingIndex < 0) {
        misuse(o, "Gas_setState_pTphixidg", "No condensing component has been defined.\n");
        return;
    }
    Gas_computeMassFraction_pTphixidg(xi_dg, o, m, p, T, phi);
    stateOfComposition(o, m, p, T);
    finish(o, m);
}

void Gas_setState_pThumRatioxidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double T, double x) {
    stateOfHumidityRatio(xi_dg, o, m, p, T, x, "Gas_setState_pThumRatioxidg");
}

void Gas_setState_pTxiVaporxidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double T, double xi_v) {
    stateOfHumidityRatio(xi_dg, o, m, p, T, ratioOfVapour(xi_v), "Gas_setState_pTxiVaporxidg");
}

void Gas_setState_phxiVaporxidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double h, double xi_v) {
    const double x = ratioOfVapour(xi_v);
    if (humidStateCached(xi_dg, o, m, p, h, o->h, x, o->humRatio, "Gas_setState_phxiVaporxidg")) return;
    if (Gas_computeMassFraction_humRatioxidg(xi_dg, o, m, x) == -1) return;
    Gas_computeState_phxi(o->xi, o, m, p, h);
    finish(o, m);
}

void Gas_setState_pYhumRatioxidg(const double* xi_dg, GasCache* o, GasModel* m, double p, double Y, double x) {
    if (humidStateCached(xi_dg, o, m, p, Y, o->Y, x, o->humRatio, "Gas_setState_pYhumRatioxidg")) return;
    if (Gas_computeMassFraction_humRatioxidg(xi_dg, o, m, x) == -1) return;
    Gas_computeState_phxi(o->xi, o, m, p, (o->Y_reference * x + Y) / (x + 1));
    o->Y = Y;
    finish(o, m);
}
