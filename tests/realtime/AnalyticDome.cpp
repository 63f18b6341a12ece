/*
 * Wraps a closed-form liquid and vapour model in a VLEFluidSolver function table and offers the
 * same model as plain functions. Saturation is where both phases have equal Gibbs energy, found by
 * Newton iteration; wet states follow by the lever rule. The table's callbacks fill a
 * VLEFluidCache and bump the global counters, while plain functions such as Tsat and mixed leave
 * them alone. createTable wires the callbacks before newCache uses them, and preparing a cache
 * sets the critical density that later density-temperature calls read.
 */
#include "AnalyticDome.h"

#include <algorithm>
#include <cstdlib>

namespace dome {

using Vedur::VLEFluidCache;
using Vedur::VLEFluidSolver;

namespace {

// Vapour minus liquid Gibbs energy, zero at saturation. The optional outputs are its slopes for
// the Newton steps: -ds along T and dv along p.
double gibbsDifference(double T, double p, double* ds, double* dv) {
    const Phase L = liquid(T, p), V = vapour(T, p);
    if (ds) *ds = V.s - L.s;
    if (dv) *dv = V.v - L.v;
    return (V.h - T * V.s) - (L.h - T * L.s);
}

}  // namespace

double Tsat(double p) {
    // The start value assumes a constant latent heat hV0 - hL0; p = p0 gives T0.
    double T = 1 / (1 / T0 - R * std::log(p / p0) / (hV0 - hL0));
    for (int i = 0; i < 100; ++i) {
        double ds;
        const double step = gibbsDifference(T, p, &ds, nullptr) / ds;  // d(g_v - g_l)/dT = -(s_v - s_l)
        T += step;
        // Relative tolerance, about 3e-12 K at 300 K. If 100 steps do not reach it, the last
        // iterate is returned without notice.
        if (std::fabs(step) < 1e-14 * T) break;
    }
    return T;
}

double psat(double T) {
    // Iterating on ln p keeps p positive whatever the step. The slope along ln p is p * dv, hence
    // the divisor below.
    double lnp = std::log(p0) + (hV0 - hL0) / R * (1 / T0 - 1 / T);
    for (int i = 0; i < 100; ++i) {
        const double p = std::exp(lnp);
        double dv;
        const double step = gibbsDifference(T, p, nullptr, &dv) / (p * dv);
        lnp -= step;
        if (std::fabs(step) < 1e-15) break;
    }
    return std::exp(lnp);
}

double Tc() { return Tsat(kPc); }

// q = 0 gives the liquid and q = 1 the vapour; q is not clamped, so values outside extrapolate.
// The last entry is the internal energy h - p * v.
Mixed mixed(double p, double q) {
    const double T = Tsat(p);
    const Phase L = liquid(T, p), V = vapour(T, p);
    const double v = L.v + q * (V.v - L.v), h = L.h + q * (V.h - L.h);
    return {T, v, h, L.s + q * (V.s - L.s), h - p * v};
}

// Volumes mix linearly, densities do not: with volumes 0.001 and 0.1 and q = 0.5 the volume is
// 0.0505 and the density 19.8, not the mean density 505.
double mixedDensity_ph(double p, double h) {
    const double T = Tsat(p);
    const Phase L = liquid(T, p), V = vapour(T, p);
    const double q = (h - L.h) / (V.h - L.h);
    return 1 / (L.v + q * (V.v - L.v));
}

double mixedDensity_ps(double p, double s) {
    const double T = Tsat(p);
    const Phase L = liquid(T, p), V = vapour(T, p);
    const double q = (s - L.s) / (V.s - L.s);
    return 1 / (L.v + q * (V.v - L.v));
}

// Inverts the volume lever rule for q, then mixes the internal energies, each formed at the common
// pressure psat(T).
double mixedEnergy_Tv(double T, double v) {
    const double p = psat(T);
    const Phase L = liquid(T, p), V = vapour(T, p);
    const double q = (v - L.v) / (V.v - L.v);
    const double uL = L.h - p * L.v, uV = V.h - p * V.v;
    return uL + q * (uV - uL);
}

Counters counters;

int Counters::states() const {
    int n = 0;
    for (int i = 0; i < 4; ++i) n += onePhase[i] + twoPhase[i];
    return n;
}

// createTable prepares a default cache and so raises counters.prepared by one; reset after it to
// count from zero.
void resetCounters() { counters = Counters{}; }

namespace {

// w_bubble and w_dew are fixed numbers, not derived from the phases as c->w is in fillState.
void fillSaturation(VLEFluidCache* c, double T, double p) {
    const Phase L = liquid(T, p), V = vapour(T, p);
    c->d_bubble = L.d();
    c->h_bubble = L.h;
    c->p_bubble = p;
    c->s_bubble = L.s;
    c->T_bubble = T;
    c->cp_bubble = L.cp;
    c->aux_bubble = L.cv(T);
    c->beta_bubble = L.beta;
    c->kappa_bubble = L.kappa;
    c->w_bubble = 1500;
    c->d_dew = V.d();
    c->h_dew = V.h;
    c->p_dew = p;
    c->s_dew = V.s;
    c->T_dew = T;
    c->cp_dew = V.cp;
    c->aux_dew = V.cv(T);
    c->beta_dew = V.beta;
    c->kappa_dew = V.kappa;
    c->w_dew = 450;
}

// Counts calls through the table only; the one-phase functions call Tsat and psat directly and
// leave this counter alone.
void saturationAtPressure(double p, const double*, VLEFluidCache* c, VLEFluidSolver*) {
    ++counters.saturationP;
    fillSaturation(c, Tsat(p), p);
}

void saturationAtTemperature(double T, const double*, VLEFluidCache* c, VLEFluidSolver*) {
    ++counters.saturationT;
    fillSaturation(c, T, psat(T));
}

void fillState(VLEFluidCache* c, const Phase& P, double T, double p) {
    c->p = p;
    c->T = T;
    c->d = P.d();
    c->h = P.h;
    c->s = P.s;
    c->cp = P.cp;
    c->cv = P.cv(T);
    c->beta = P.beta;
    c->kappa = P.kappa;
    // Chain rule through T at constant h; the second term vanishes where T * beta = 1, as in an
    // ideal gas.
    c->drhodp_hxi = P.d() * P.kappa - P.beta * (T * P.beta - 1) / P.cp;
    c->drhodh_pxi = -P.d() * P.beta / P.cp;
    // Speed of sound from the density slope at constant entropy: there dh = dp / d, so the
    // enthalpy slope enters divided by d.
    c->w = std::sqrt(1 / (c->drhodp_hxi + c->drhodh_pxi / c->d));
    c->gamma = P.cp / c->cv;
}

// Saturation temperature of the phase decision, the line cut at kPc.
double phaseBoundary(double p) { return Tsat(std::min(p, kPc)); }

// Solves the liquid enthalpy equation for T and keeps that root if it is at or below the boundary.
// Otherwise the vapour equation applies, even for an h between the two saturation values.
void onePhase_ph(double p, double h, const double*, VLEFluidCache* c, VLEFluidSolver* t) {
    ++counters.onePhase[PH];
    const double dp = p - p0;
    const double TL = T0 + (h - hL0 - v0 * ((1 - beta0 * T0) * dp - kappa0 * dp * dp / 2)) / cpL;
    if (TL <= phaseBoundary(p)) {
        fillState(c, liquid(TL, p), TL, p);
    } else {
        const double TV = T0 + (h - hV0) / cpV;
        fillState(c, vapour(TV, p), TV, p);
    }
    // fillState stored the enthalpy recomputed from T; restoring the input removes the rounding
    // difference.
    c->h = h;
    c->q = t->xOnePhase_phxi(c);
}

void onePhase_ps(double p, double s, const double*, VLEFluidCache* c, VLEFluidSolver* t) {
    ++counters.onePhase[PS];
    // Inverse of the liquid entropy, whose pressure term is -v0 * beta0 * (p - p0).
    const double TL = T0 * std::exp((s - sL0 + v0 * beta0 * (p - p0)) / cpL);
    if (TL <= phaseBoundary(p)) {
        fillState(c, liquid(TL, p), TL, p);
    } else {
        const double TV = T0 * std::exp((s - sV0 + R * std::log(p / p0)) / cpV);
        fillState(c, vapour(TV, p), TV, p);
    }
    c->s = s;
    c->q = t->xOnePhase_psxi(c);
}

// T exactly on the boundary counts as vapour here, whereas the ph and ps versions take the liquid
// for equality.
void onePhase_pT(double p, double T, const double*, VLEFluidCache* c, VLEFluidSolver* t) {
    ++counters.onePhase[PT];
    fillState(c, T < phaseBoundary(p) ? liquid(T, p) : vapour(T, p), T, p);
    c->q = t->xOnePhase_pTxi(c);
}

void onePhase_dT(double d, double T, const double*, VLEFluidCache* c, VLEFluidSolver* t) {
    ++counters.onePhase[DT];
    const double Tcut = Tc();
    // From Tcut up there is no bubble density to compare with, so c->dc decides; the cache must
    // have been prepared.
    const bool liquidSide = T < Tcut ? d >= liquid(T, psat(T)).d() : d >= c->dc;
    if (liquidSide) {
        // Liquid volume equation solved for p. Dividing by kappa0 makes p react strongly to small
        // changes of d.
        const double p = p0 + (1 + beta0 * (T - T0) - 1 / (d * v0)) / kappa0;
        fillState(c, liquid(T, p), T, p);
    } else {
        fillState(c, vapour(T, d * R * T), T, d * R * T);
    }
    c->d = d;
    c->q = t->xOnePhase_dTxi(c);
}

// Needs c->cp from an earlier state call: cp = 4200 gives Pr = 4200 * 1e-4 / 0.6 = 0.7.
void transport(VLEFluidCache* c, VLEFluidSolver*) {
    ++counters.transport;
    c->eta = 1e-4;
    c->lambda = 0.6;
    c->Pr = c->cp * c->eta / c->lambda;
    c->sigma = 0.05;
}

void critical(const double* xi, VLEFluidCache* c, VLEFluidSolver* t) {
    ++counters.critical;
    Vedur::VLEFluidSolver_setCriticalPoint_xi(xi, c, t);
}

// One counter covers all four input pairs, since createTable puts this function in each of those
// slots.
void vle(double a, double b, const double* xi, VLEFluidCache* c, VLEFluidSolver* t) {
    ++counters.vle;
    Vedur::VLEFluidSolver_computeVLEProperties(a, b, xi, c, t);
}

// SUF selects the library function and INDEX the twoPhase counter, so the two must name the same
// input pair. The additional counter is shared by all pairs.
#define DOME_COUNTED_WORDS(SUF, INDEX)                                                              \
    void twoPhase_##SUF(double a, double b, const double* xi, VLEFluidCache* c, VLEFluidSolver* t) { \
        ++counters.twoPhase[INDEX];                                                                 \
        Vedur::VLEFluidSolver_compute2PProperties_##SUF(a, b, xi, c, t);                            \
    }                                                                                               \
    void additional_##SUF(double a, double b, const double* xi, VLEFluidCache* c) {                 \
        ++counters.additional;                                                                      \
        Vedur::VLEFluidSolver_computeVLEAdditionalProperties_##SUF(a, b, xi, c);                    \
    }
DOME_COUNTED_WORDS(dTxi, DT)
DOME_COUNTED_WORDS(phxi, PH)
DOME_COUNTED_WORDS(psxi, PS)
DOME_COUNTED_WORDS(pTxi, PT)
#undef DOME_COUNTED_WORDS

VLEFluidCache* construct(int nc, const char*, VLEFluidSolver* t) {
    auto* c = static_cast<VLEFluidCache*>(calloc(1, sizeof(VLEFluidCache)));
    Vedur::initVLEFluidCache(nc, t, c);
    return c;
}

void prepare(VLEFluidCache* c, VLEFluidSolver*) {
    ++counters.prepared;
    const double T = Tc();
    const Phase L = liquid(T, kPc), V = vapour(T, kPc);
    c->pc = c->p_ccb = c->p_cct = kPc;
    c->Tc = c->T_ccb = c->T_cct = T;
    // Reciprocal of the mean volume of both phases at kPc: volumes 0.001 and 0.009 give 2 / 0.01 =
    // 200. Enthalpy and entropy are plain means.
    c->dc = 2 / (L.v + V.v);
    c->hc = (L.h + V.h) / 2;
    c->sc = (L.s + V.s) / 2;
    c->cpc = 1e5;
    c->betac = 1;
    c->kappac = 1e-5;
    c->etac = 4e-5;
    c->lambdac = 0.3;
    c->sigmac = 0;
    c->M = kM;
}

void destroy(VLEFluidCache* c) {
    ++counters.destroyed;
    Vedur::Spline_VLEFluidCacheDestructor(c);
}

}  // namespace

VLEFluidSolver* createTable() {
    auto* t = static_cast<VLEFluidSolver*>(calloc(1, sizeof(VLEFluidSolver)));
    Vedur::initVLEFluidSolver(t);
    ++Vedur::SplineCacheCounter;
    t->setCriticalPoint_xi = critical;
    t->computeSaturationProperties_pxi = saturationAtPressure;
    t->computeSaturationProperties_Txi = saturationAtTemperature;
    t->computeVLEProperties_dTxi = t->computeVLEProperties_phxi = t->computeVLEProperties_psxi =
        t->computeVLEProperties_pTxi = vle;
    t->compute1PProperties_dTxi = onePhase_dT;
    t->compute1PProperties_phxi = onePhase_ph;
    t->compute1PProperties_psxi = onePhase_ps;
    t->compute1PProperties_pTxi = onePhase_pT;
    t->compute2PProperties_dTxi = twoPhase_dTxi;
    t->compute2PProperties_phxi = twoPhase_phxi;
    t->compute2PProperties_psxi = twoPhase_psxi;
    t->compute2PProperties_pTxi = twoPhase_pTxi;
    t->computeVLEAdditionalProperties_dTxi = additional_dTxi;
    t->computeVLEAdditionalProperties_phxi = additional_phxi;
    t->computeVLEAdditionalProperties_psxi = additional_psxi;
    t->computeVLEAdditionalProperties_pTxi = additional_pTxi;
    t->computeTransportProperties = transport;
    t->constructProperties = construct;
    t->prepareProperties = prepare;
    t->destroyProperties = destroy;
    t->M = kM;
    t->pc = kPc;
    t->Tc = Tc();
    t->TT = 273.16;
    t->pT = psat(273.16);
    // Must follow the wiring above, because newCache calls constructProperties and
    // prepareProperties through the table.
    t->defaultCache = newCache(t);
    return t;
}

VLEFluidCache* newCache(VLEFluidSolver* t, int nc) {
    VLEFluidCache* c = t->constructProperties(nc, "DOME", t);
    t->prepareProperties(c, t);
    return c;
}

}  // namespace dome
