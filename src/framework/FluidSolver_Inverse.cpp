// Inverse functions and saturation searches of FluidSolver: one-dimensional
// Brent searches over the solver's own (p, T) state and saturation steps.
#include <algorithm>
#include <vector>

#include "framework/FluidSolver.h"

namespace Vedur {

namespace {

// What a search hands to its residual.
struct ResidualContext {
    int n = 0;
    double* xi = nullptr;
    double p = 0, T = 0, d = 0, h = 0, s = 0;
    RefrigerantProperties* record = nullptr;
};

// The composition of a search: the given nc-1 mass fractions and the last
// one as 1 minus their sum (a pure fluid gets [1.0]).
struct CompositionBuffer {
    std::vector<double> values;
    CompositionBuffer(const double* xi, const RefrigerantProperties* r, int solverNc)
        : values(static_cast<size_t>(std::max(r->nc + 1, solverNc + 1)), 0.0) {
        double last = 1;
        for (int i = 0; i + 1 < r->nc; ++i) {
            values[static_cast<size_t>(i)] = xi ? xi[i] : r->xi[static_cast<size_t>(i)];
            last -= values[static_cast<size_t>(i)];
        }
        values[static_cast<size_t>(std::max(r->nc - 1, 0))] = last;
    }
};

inline ResidualContext& context(void* data) { return *static_cast<ResidualContext*>(data); }

}  // namespace

bool FluidSolver::tripleDataAvailable(const double* data, RefrigerantProperties* r, const char* functionName) {
    if (data) return true;
    if (!tripleDataMissingReported_.exchange(true))
        r->error_Class(functionName, "triple-point data not available: the state cannot be searched\n");
    return false;
}

// ---------------------------------------------------------------- residuals

double FluidSolver::ResidualDensity(void* data, double T) {
    ResidualContext& c = context(data);
    setState_pTxi(c.p, T, c.xi, c.record);
    return c.d - c.record->d;
}

double FluidSolver::ResidualEnthalpy(void* data, double p) {
    ResidualContext& c = context(data);
    setState_pTxi(p, c.T, c.xi, c.record);
    return c.h - c.record->h;
}

double FluidSolver::ResidualEntropy(void* data, double p) {
    ResidualContext& c = context(data);
    setState_pTxi(p, c.T, c.xi, c.record);
    return c.s - c.record->s;
}

double FluidSolver::ResidualSaturationEnthalpy_p(void* data, double p) {
    ResidualContext& c = context(data);
    computeSaturationProperties_pxi(p, c.xi, c.record);
    return c.h - c.record->h_bubble;
}

double FluidSolver::ResidualSaturationEntropy_p(void* data, double p) {
    ResidualContext& c = context(data);
    computeSaturationProperties_pxi(p, c.xi, c.record);
    return c.s - c.record->s_bubble;
}

double FluidSolver::ResidualSaturationEntropy_T(void* data, double T) {
    ResidualContext& c = context(data);
    computeSaturationProperties_Txi(T, c.xi, c.record);
    return c.s - c.record->s_bubble;
}

double FluidSolver::ResidualDewDensity(void* data, double T) {
    ResidualContext& c = context(data);
    computeSaturationProperties_Txi(T, c.xi, c.record);
    return c.d - c.record->d_dew;
}

double FluidSolver::ResidualBubbleDensity(void* data, double T) {
    ResidualContext& c = context(data);
    computeSaturationProperties_Txi(T, c.xi, c.record);
    return c.d - c.record->d_bubble;
}

// ---------------------------------------------------------------- inverse functions

void FluidSolver::T(double d, double p, const double* xi, RefrigerantProperties* r, double* T) {
    if (!tripleDataAvailable(TT, r, "FluidSolver::T")) {
        *T = -1;
        return;
    }
    CompositionBuffer buffer(xi, r, nc);
    ResidualContext c;
    c.n = static_cast<int>(buffer.values.size());
    c.xi = buffer.values.data();
    c.p = p;
    c.d = d;
    c.record = r;
    // (The start lies in the bracket, independent of the record: the state
    // found depends on the inputs alone.)
    double T0;
    const double TT0 = TT[0];
    double Ta, fa, Tb, fb;
    // The saturated states at p bound the search. An object without a
    // two-phase region reads none through its accessors: its search computes
    // them here (the states of its searches are one-phase, and leave them).
    const bool own = r->deactivateTwoPhaseRegion && !(p > r->pc);
    if (own) computeSaturationProperties_pxi(p, xi, r);
    const double dDew = r->d_dew;
    const double TDew = own ? r->T_dew : 0, TBubble = own ? r->T_bubble : 0, dBubble = own ? r->d_bubble : 0;
    if (p > r->pc) {
        Ta = 0.9 * TT0;
        fa = ResidualDensity(&c, Ta);
        Tb = 10 * r->T_cct;
        fb = ResidualDensity(&c, Tb);
        T0 = r->T_cct + 1;
    } else if (dDew >= d) {
        Ta = own ? TDew : T_dew_pxi(p, xi, r);
        fa = d - (own ? dDew : d_dew_pxi(p, xi, r));
        Tb = 10 * r->T_cct;
        fb = ResidualDensity(&c, Tb);
        T0 = (9 * Ta + Tb) / 10;
    } else {
        Ta = 0.9 * TT0;
        fa = ResidualDensity(&c, Ta);
        Tb = own ? TBubble : T_bubble_pxi(p, xi, r);
        fb = d - (own ? dBubble : d_bubble_pxi(p, xi, r));
        T0 = (9 * Tb + Ta) / 10;
    }
    const double f0 = ResidualDensity(&c, T0);
    switch (brentDensity.zbrentStart(&c, T0, f0, Ta, fa, Tb, fb, T)) {
    case 0: break;
    case 2: *T = fb > fa ? 10 * r->T_cct : 0.9 * TT0; break;
    default: *T = T0; break;
    }
}

namespace {
// p_h and p_s differ only in the residual and the saturation accessors.
struct PressureSearch {
    double (FluidSolver::*residual)(void*, double);
    double (FluidSolver::*dewValue)(double, const double*, RefrigerantProperties*);
    double (FluidSolver::*bubbleValue)(double, const double*, RefrigerantProperties*);
    double RefrigerantProperties::*dewField;
    CBrent<FluidSolver> FluidSolver::*finder;
};

void searchPressure(FluidSolver* solver, const PressureSearch& how, double T, double target,
                    bool enthalpy, const double* xi, RefrigerantProperties* r, double* p) {
    CompositionBuffer buffer(xi, r, solver->nc);
    ResidualContext c;
    c.n = static_cast<int>(buffer.values.size());
    c.xi = buffer.values.data();
    c.T = T;
    (enthalpy ? c.h : c.s) = target;
    c.record = r;
    // (The start as in FluidSolver::T.)
    double p0;
    const double pT0 = solver->pT[0];
    double pa, fa, pb, fb;
    // The saturated states at T bound the search (computed here for an
    // object without a two-phase region, as in FluidSolver::T).
    const bool own = r->deactivateTwoPhaseRegion && !(T > r->T_cct);
    if (own) solver->computeSaturationProperties_Txi(T, xi, r);
    const double dewValue = r->*how.dewField;
    const double pDew = own ? r->p_dew : 0, pBubble = own ? r->p_bubble : 0;
    const double bubbleValue = own ? (enthalpy ? r->h_bubble : r->s_bubble) : 0;
    if (T > r->T_cct) {
        pa = 0.9 * pT0;
        fa = (solver->*how.residual)(&c, pa);
        pb = 10 * r->pc;
        fb = (solver->*how.residual)(&c, pb);
        p0 = r->pc + 100;
    } else if (target >= dewValue) {
        pa = 0.9 * pT0;
        fa = (solver->*how.residual)(&c, pa);
        pb = own ? pDew : solver->p_dew_Txi(T, xi, r);
        fb = target - (own ? dewValue : (solver->*how.dewValue)(T, xi, r));
        p0 = (9 * pb + pa) / 10;
    } else {
        pa = own ? pBubble : solver->p_bubble_Txi(T, xi, r);
        fa = target - (own ? bubbleValue : (solver->*how.bubbleValue)(T, xi, r));
        pb = 10 * r->pc;
        fb = (solver->*how.residual)(&c, pb);
        p0 = (9 * pa + pb) / 10;
    }
    const double f0 = (solver->*how.residual)(&c, p0);
    switch ((solver->*how.finder).zbrentStart(&c, p0, f0, pa, fa, pb, fb, p)) {
    case 0: break;
    case 2: *p = fa > fb ? 10 * r->pc : 0.9 * pT0; break;
    default: *p = p0; break;
    }
}
}  // namespace

void FluidSolver::p_h(double T, double h, const double* xi, RefrigerantProperties* r, double* p) {
    if (!tripleDataAvailable(pT, r, "FluidSolver::p_h")) {
        *p = -1;
        return;
    }
    static const PressureSearch how{&FluidSolver::ResidualEnthalpy, &FluidSolver::h_dew_Txi,
                                    &FluidSolver::h_bubble_Txi, &RefrigerantProperties::h_dew,
                                    &FluidSolver::brentEnthalpy};
    searchPressure(this, how, T, h, true, xi, r, p);
}

void FluidSolver::p_s(double T, double s, const double* xi, RefrigerantProperties* r, double* p) {
    if (!tripleDataAvailable(pT, r, "FluidSolver::p_s")) {
        *p = -1;
        return;
    }
    static const PressureSearch how{&FluidSolver::ResidualEntropy, &FluidSolver::s_dew_Txi,
                                    &FluidSolver::s_bubble_Txi, &RefrigerantProperties::s_dew,
                                    &FluidSolver::brentEntropy};
    searchPressure(this, how, T, s, false, xi, r, p);
}

// ---------------------------------------------------------------- saturation searches

namespace {
// The outputs of a search that found no bubble point: -1 (the state the
// search left stays as it was, as after any search).
void refuseSearch(RefrigerantProperties* r, double* x) {
    FluidSolver::clearSaturationFields(r);
    r->T_bubble = r->T_dew = -1;
    FluidSolver::clearPhaseCompositions(r);
    *x = -1;
}

// The bubble point of the given h or s between xA and xB (pressures, or
// temperatures with atTemperature); where the bubble line gives no such value
// there, or the search fails, one message and the sentinel.
void searchSaturation(FluidSolver* solver, const char* functionName, double (FluidSolver::*residual)(void*, double),
                      CBrent<FluidSolver>& finder, double target, bool enthalpy, bool atTemperature, double xA,
                      double xB, const double* xi, RefrigerantProperties* r, double* x) {
    CompositionBuffer buffer(xi, r, solver->nc);
    ResidualContext c;
    c.n = static_cast<int>(buffer.values.size());
    c.xi = buffer.values.data();
    (enthalpy ? c.h : c.s) = target;
    c.record = r;
    const double fA = (solver->*residual)(&c, xA);
    const double fB = (solver->*residual)(&c, xB);
    const char* name = enthalpy ? "h" : "s";
    const char* unit = atTemperature ? "K" : "Pa";
    if (!(fA * fB <= 0)) {
        r->error_Class(functionName,
                       "No bubble point with %s=%g between %g %s and %g %s: the bubble line gives %g and %g there.\n",
                       name, target, xA, unit, xB, unit, target - fA, target - fB);
        refuseSearch(r, x);
        return;
    }
    // (From the middle, whatever the record held: the point found depends on
    // the inputs alone.)
    const double x0 = (xA + xB) / 2;
    const double f0 = (solver->*residual)(&c, x0);
    if (finder.zbrentStart(&c, x0, f0, xA, fA, xB, fB, x) != 0) {
        r->error_Class(functionName, "The search for the bubble point with %s=%g between %g %s and %g %s failed.\n",
                       name, target, xA, unit, xB, unit);
        refuseSearch(r, x);
        return;
    }
    // The phase compositions of the bubble point found: the liquid is the
    // mixture itself, the vapour the one in equilibrium with it (not those of
    // a phase split the record held before).
    for (size_t i = 0; i + 1 < static_cast<size_t>(r->nc) && i < r->xi_l.size() && i < r->xi_v.size(); ++i) {
        r->xi_l[i] = c.xi[i];
        r->xi_v[i] = i < r->xi_vbubble.size() ? r->xi_vbubble[i] : kUnset;
    }
}
}  // namespace

void FluidSolver::computeSaturationValues_hp(double h, double pA, double pB, const double* xi,
                                             RefrigerantProperties* r, double* p) {
    searchSaturation(this, "FluidSolver::computeSaturationValues_hp", &FluidSolver::ResidualSaturationEnthalpy_p,
                     brentSaturationEnthalpy_p, h, true, false, pA, pB, xi, r, p);
}

void FluidSolver::computeSaturationValues_sp(double s, double pA, double pB, const double* xi,
                                             RefrigerantProperties* r, double* p) {
    searchSaturation(this, "FluidSolver::computeSaturationValues_sp", &FluidSolver::ResidualSaturationEntropy_p,
                     brentSaturationEntropy_p, s, false, false, pA, pB, xi, r, p);
}

void FluidSolver::computeSaturationValues_sT(double s, double TA, double TB, const double* xi,
                                             RefrigerantProperties* r, double* T) {
    // A medium without saturation states at a given T has none to search either.
    if (refusesOperation(SolverOperation::saturationAtTemperature, "FluidSolver::computeSaturationValues_sT", r)) {
        *T = -1;
        return;
    }
    searchSaturation(this, "FluidSolver::computeSaturationValues_sT", &FluidSolver::ResidualSaturationEntropy_T,
                     brentSaturationEntropy_T, s, false, true, TA, TB, xi, r, T);
}

// ---------------------------------------------------------------- saturation at a density

void FluidSolver::computeSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* r) {
    if (!tripleDataAvailable(TT, r, "FluidSolver::computeSaturationProperties_dxi")) {
        clearSaturationFields(r);
        return;
    }
    CompositionBuffer buffer(xi, r, nc);
    ResidualContext c;
    c.n = static_cast<int>(buffer.values.size());
    c.xi = buffer.values.data();
    c.d = d;
    c.record = r;
    // Searched between the lowest saturation temperature and the critical
    // point from the middle (a start taken from the record would make the
    // state found depend on the calls before).
    const double TT0 = TT[0], Tc = r->T_cct, T0 = 0.5 * (TT0 + Tc);
    const bool vapour = d <= r->dc;
    const double fa = vapour ? ResidualDewDensity(&c, TT0) : ResidualBubbleDensity(&c, TT0);
    const double fc = d - r->dc;
    if (!(fa * fc <= 0)) {
        // Beyond the saturated density at the lowest temperature (or not a
        // saturation state there at all).
        r->error_Class("FluidSolver::computeSaturationProperties_dxi",
                       "No saturated %s has the density d=%g kg/m3: from %g K to the critical point the saturated "
                       "%s has %g to %g kg/m3.\n",
                       vapour ? "vapour" : "liquid", d, TT0, vapour ? "vapour" : "liquid", d - fa, r->dc);
        clearSaturationFields(r);
        r->T_bubble = r->T_dew = -1;
        return;
    }
    double& T = vapour ? r->T_dew : r->T_bubble;
    if (vapour)
        brentDewDensity.zbrentStart(&c, T0, ResidualDewDensity(&c, T0), TT0, fa, Tc, fc, &T);
    else
        brentBubbleDensity.zbrentStart(&c, T0, ResidualBubbleDensity(&c, T0), TT0, fa, Tc, fc, &T);
    (vapour ? r->T_bubble : r->T_dew) = T;
}

}  // namespace Vedur
