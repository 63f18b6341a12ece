// Default computation steps of FluidSolver: phase dispatch, the single-phase
// fallbacks, two-phase mixing from the phase split, phase values from the
// bubble and dew points, their density derivatives, states of given quality,
// the two-phase speed of sound and the derivative block.
#include <algorithm>
#include <cmath>
#include <string>

#include "framework/FluidSolver.h"

namespace Vedur {

namespace {

void notImplemented(RefrigerantProperties* r, const char* functionName, const char* suffix) {
    FluidSolver::clearSinglePhaseFields(r);
    const FluidSolver* solver = r->vleFluidSolver();
    // suffix: the inputs as the function names them ("pTxi").
    std::string inputs;
    for (const char* c = suffix; *c && !(c[0] == 'x' && c[1] == 'i'); ++c) {
        if (!inputs.empty()) inputs += ", ";
        inputs += *c;
    }
    r->error_Class(functionName, "The medium %s gives no state from the inputs %s.\n",
                   solver ? solver->displayName().c_str() : "?", inputs.c_str());
}

// max and min that give the bound (max) or the limit (min) when the value is
// not a number (as fmax and fmin), inline.
inline double atLeast(double value, double bound) { return value > bound ? value : bound; }
inline double atMost(double value, double limit) { return value < limit ? value : limit; }

// The mixing of a two-phase state by its quality q: a value between the
// phases', the volume (each phase's at least 1e-12) and the density of a
// volume. (Shared by the whole mixing and that of the leading fields, so
// that both give the same numbers.)
inline double mixed(double q, double l, double v) { return (1 - q) * l + q * v; }
inline double mixedVolume(double q, double vl, double vv) {
    return (1 - q) * atLeast(vl, 1e-12) + q * atLeast(vv, 1e-12);
}
inline double densityOfVolume(double v) { return v < 1e-12 ? 1e12 : 1 / v; }

}  // namespace

void FluidSolver::mixTwoPhaseProperties(TwoPhasePair given, double a, double b, RefrigerantProperties* r,
                                        TwoPhaseMixing how) {
    using Given = TwoPhasePair;
    const double vl = 1 / r->d_l, vv = 1 / r->d_v;
    const double dv = vv - vl, dh = r->h_v - r->h_l;
    // Quotients of the phase values alone, so that they are ready before
    // the quality is: the divisions of the state's own values then wait
    // for one another as little as possible.
    const double dvdh = dv / dh, invDh2 = 1 / (dh * dh);
    double q = r->q;
    if (!how.keepQuality) {
        switch (given) {
        case Given::dT: case Given::pd: {
            const double d = given == Given::dT ? a : b;
            q = (d - r->d_l) * r->d_v / (d * (r->d_v - r->d_l));
            break;
        }
        case Given::ph: q = (b - r->h_l) / dh; break;
        case Given::Th: q = (b - r->h_l) / dh; break;
        case Given::ps: case Given::Ts: q = (b - r->s_l) / (r->s_v - r->s_l); break;
        case Given::pT: q = (b - r->T_l) / (r->T_v - r->T_l); break;
        }
    }
    auto mix = [q](double l, double v) { return mixed(q, l, v); };
    r->q = q;
    // Given values stored, the others mixed.
    switch (given) {
    case Given::dT: r->d = a; r->T = b; r->h = mix(r->h_l, r->h_v); r->p = mix(r->p_l, r->p_v); r->s = mix(r->s_l, r->s_v); break;
    case Given::ph: r->p = a; r->h = b; r->s = mix(r->s_l, r->s_v); r->T = mix(r->T_l, r->T_v); break;
    case Given::ps: r->p = a; r->s = b; r->h = mix(r->h_l, r->h_v); r->T = mix(r->T_l, r->T_v); break;
    case Given::pT: r->p = a; r->T = b; r->h = mix(r->h_l, r->h_v); r->s = mix(r->s_l, r->s_v); break;
    case Given::Th: r->T = a; r->h = b; r->p = mix(r->p_l, r->p_v); r->s = mix(r->s_l, r->s_v); break;
    case Given::Ts: r->T = a; r->s = b; r->h = mix(r->h_l, r->h_v); r->p = mix(r->p_l, r->p_v); break;
    case Given::pd: r->p = a; r->d = b; r->h = mix(r->h_l, r->h_v); r->s = mix(r->s_l, r->s_v); r->T = mix(r->T_l, r->T_v); break;
    }
    r->cp = mix(r->cp_l, r->cp_v);
    double v;
    if (given == Given::dT || given == Given::pd) {
        // A given density: its volume, at least 1e-12.
        v = atLeast(1 / r->d, 1e-12);
    } else {
        v = mixedVolume(q, vl, vv);
        r->d = densityOfVolume(v);
    }
    const double invV2 = 1 / (v * v);
    // Slopes along the saturation line: Clausius-Clapeyron, or the stored
    // slopes of the saturated densities and enthalpies.
    const double p = r->p, h = r->h;
    const double dTdp = r->T * dvdh, invDTdp = 1 / dTdp;
    double dhldp = vl * (1 - r->T_l * r->beta_l) + r->cp_l * dTdp;
    double dhvdp = vv * (1 - r->T_v * r->beta_v) + r->cp_v * dTdp;
    double dvldp = vl * (r->beta_l * dTdp - r->kappa_l);
    double dvvdp = vv * (r->beta_v * dTdp - r->kappa_v);
    if (how.storedSlopes) {
        dhldp = r->dh_ldp_sat;
        dhvdp = r->dh_vdp_sat;
        dvldp = -vl * vl * r->dd_ldp_sat;
        dvvdp = -vv * vv * r->dd_vdp_sat;
    }
    const double dqdp = (-dhldp * dh - (dhvdp - dhldp) * (h - r->h_l)) * invDh2;
    r->drhodp_hxi = -(dvldp + q * (dvvdp - dvldp) + dv * dqdp) * invV2;
    r->drhodh_pxi = -dvdh * invV2;
    const double ul = r->h_l - p * vl, uv = r->h_v - p * vv;
    const double duldT = (dhldp - p * dvldp - vl) * invDTdp;
    const double duvdT = (dhvdp - p * dvvdp - vv) * invDTdp;
    r->cv = duldT + q * (duvdT - duldT) - (uv - ul) / dv * (dvldp + q * (dvvdp - dvldp)) * invDTdp;
    const double weight = (1 - q) * vl / r->kappa_l + q * vv / r->kappa_v;
    r->kappa = v / weight;
    r->beta = v * ((1 - q) * r->beta_l / r->kappa_l + q * r->beta_v / r->kappa_v) / weight;
    r->w = 0;
    computeTwoPhaseSpeedOfSound(r);
    r->gamma = r->kappa * r->d * r->d / (r->d * r->drhodp_hxi + r->drhodh_pxi);
    for (int i = 0; i + 1 < r->nc; ++i) r->drhodxi_ph[static_cast<size_t>(i)] = -1;
}

void FluidSolver::mixTwoPhaseLeadingFields_ph(double p, double h, RefrigerantProperties* r) {
    // The operations of mixTwoPhaseProperties for (p, h), on the saturated
    // states' values (which the phase split copies).
    const double vl = 1 / r->d_bubble, vv = 1 / r->d_dew;
    const double dh = r->h_dew - r->h_bubble;
    const double q = (h - r->h_bubble) / dh;
    r->q = q;
    r->p = p;
    r->h = h;
    r->s = mixed(q, r->s_bubble, r->s_dew);
    r->T = mixed(q, r->T_bubble, r->T_dew);
    r->d = densityOfVolume(mixedVolume(q, vl, vv));
}

// ---------------------------------------------------------------- critical point and saturation

void FluidSolver::clearSaturationFields(RefrigerantProperties* r) {
    for (double* f : {&r->p_bubble, &r->d_bubble, &r->h_bubble, &r->cp_bubble, &r->beta_bubble, &r->kappa_bubble,
                      &r->eta_l, &r->lambda_l, &r->p_dew, &r->d_dew, &r->h_dew, &r->s_bubble, &r->s_dew,
                      &r->cp_dew, &r->beta_dew, &r->kappa_dew, &r->eta_v, &r->lambda_v})
        *f = -1;
    // Values many media's saturation steps never compute go back to the
    // fresh record's mark: no value of an earlier step stays behind, and the
    // answer (never computed, with its message) is the fresh object's.
    for (double* f : {&r->cv_bubble, &r->cv_dew, &r->w_bubble, &r->w_dew}) *f = kUnset;
}

void FluidSolver::clearDerivedFields(RefrigerantProperties* r) {
    for (double* f : {&r->cp, &r->cv, &r->beta, &r->kappa, &r->w, &r->gamma, &r->mu_JT, &r->drhodp_hxi, &r->drhodh_pxi})
        *f = -1;
    for (int i = 0; i + 1 < r->nc && static_cast<size_t>(i) < r->drhodxi_ph.size(); ++i)
        r->drhodxi_ph[static_cast<size_t>(i)] = -1;
}

void FluidSolver::clearSinglePhaseFields(RefrigerantProperties* r) {
    for (double* f : {&r->d, &r->h, &r->p, &r->s, &r->T, &r->cp, &r->cv, &r->beta, &r->kappa, &r->drhodp_hxi,
                      &r->drhodh_pxi, &r->w})
        *f = -1;
    for (int i = 0; i + 1 < r->nc; ++i) r->drhodxi_ph[static_cast<size_t>(i)] = -1;
}


void FluidSolver::computeCriticalPoint_T_xi(const double*, RefrigerantProperties*) {}
void FluidSolver::computeCriticalPoint_p_xi(const double*, RefrigerantProperties*) {}
void FluidSolver::computeSaturationProperties_pxi(double, const double*, RefrigerantProperties* r) { clearSaturationFields(r); }
void FluidSolver::computeSaturationProperties_Txi(double, const double*, RefrigerantProperties* r) { clearSaturationFields(r); }
void FluidSolver::computeSaturationProperties_pT(double, double, RefrigerantProperties* r) {
    // (No temperatures or compositions of an earlier step stay behind
    // either: they are as on a fresh record.)
    clearSaturationFields(r);
    r->T_bubble = r->T_dew = kUnset;
    for (std::vector<double>* v : {&r->xi_vbubble, &r->xi_ldew}) std::fill(v->begin(), v->end(), kUnset);
}
void FluidSolver::computeSaturationEnthalpies_pxi(double p, const double* xi, RefrigerantProperties* r) {
    computeSaturationProperties_pxi(p, xi, r);
}
void FluidSolver::computeDeferredSaturatedStates(RefrigerantProperties*) {}
void FluidSolver::computeDeferredStateFields(RefrigerantProperties*) {}
bool FluidSolver::computeSaturatedLeadingValues(RefrigerantProperties*) { return false; }

// ---------------------------------------------------------------- phase dispatch

#define VEDUR_DEFINE_DISPATCH(SUF)                                                                           \
    void FluidSolver::computeProperties_##SUF(double x, double y, const double* xi, RefrigerantProperties* r) { \
        if (r->isTwoPhase)                                                                                   \
            compute2PProperties_##SUF(x, y, xi, r);                                                          \
        else                                                                                                 \
            compute1PProperties_##SUF(x, y, xi, r);                                                          \
    }
VEDUR_DEFINE_DISPATCH(dTxi)
VEDUR_DEFINE_DISPATCH(phxi)
VEDUR_DEFINE_DISPATCH(psxi)
VEDUR_DEFINE_DISPATCH(pTxi)
VEDUR_DEFINE_DISPATCH(Thxi)
VEDUR_DEFINE_DISPATCH(pdxi)
#undef VEDUR_DEFINE_DISPATCH

void FluidSolver::computeProperties_Tsxi(double T, double s, const double* xi, RefrigerantProperties* r) {
    if (!r->deactivateTwoPhaseRegion && r->s_bubble < s && s < r->s_dew) {
        r->isTwoPhase = true;
        compute2PProperties_Tsxi(T, s, xi, r);
    } else {
        r->isTwoPhase = false;
        compute1PProperties_Tsxi(T, s, xi, r);
    }
}

// ---------------------------------------------------------------- one phase

void FluidSolver::compute1PProperties_dTxi(double, double, const double*, RefrigerantProperties* r) {
    notImplemented(r, "FluidSolver::compute1PProperties_dTxi", "dTxi");
}
void FluidSolver::compute1PProperties_phxi(double, double, const double*, RefrigerantProperties* r) {
    notImplemented(r, "FluidSolver::compute1PProperties_phxi", "phxi");
}
void FluidSolver::compute1PProperties_psxi(double, double, const double*, RefrigerantProperties* r) {
    notImplemented(r, "FluidSolver::compute1PProperties_psxi", "psxi");
}
void FluidSolver::compute1PProperties_pTxi(double, double, const double*, RefrigerantProperties* r) {
    notImplemented(r, "FluidSolver::compute1PProperties_pTxi", "pTxi");
}

void FluidSolver::compute1PProperties_pdxi(double p, double d, const double* xi, RefrigerantProperties* r) {
    r->p = p;
    r->d = d;
    if (!tripleDataAvailable(TT, r, "FluidSolver::compute1PProperties_pdxi")) {
        clearSinglePhaseFields(r);
        return;
    }
    T(d, p, xi, r, &r->T);
    compute1PProperties_pTxi(p, r->T, xi, r);
}

// With the two-phase region deactivated the saturation step leaves the
// record's saturated states unset; the search along the isotherm needs them
// as its bounds. Along an isotherm the vapour's h and s fall as the pressure
// rises up to the saturated vapour's; the liquid's s falls on from the
// saturated liquid's, its h rises (compressed liquid, up to the highest
// pressure searched, ten times the critical). An s between the saturated
// liquid's and vapour's, or an h between the liquid's highest and the
// saturated vapour's, has no one-phase state at T (the metastable branches
// end at their spinodals): refused with one message (true).
bool FluidSolver::refusesInsideDeactivatedDome(double T, double value, bool enthalpy, const double* xi,
                                               RefrigerantProperties* r) {
    if (!r->deactivateTwoPhaseRegion || !(T < r->T_cct)) return false;
    computeSaturationProperties_Txi(T, xi, r);
    double low = enthalpy ? r->h_bubble : r->s_bubble;
    const double high = enthalpy ? r->h_dew : r->s_dew;
    if (!(r->p_bubble > 0 && r->p_dew > 0 && low < value && value < high)) return false;
    if (enthalpy) {
        const double pTop = 10 * r->pc;
        compute1PProperties_pTxi(pTop, T, xi, r);
        if (r->h > 0 || r->h < 0) low = std::max(low, r->h);
        r->T = T;
        r->h = value;
        if (value <= low) return false;
    }
    r->error_Class(enthalpy ? "FluidSolver::compute1PProperties_Thxi" : "FluidSolver::compute1PProperties_Tsxi",
                   "The state T=%g, %s=%g lies between the %s liquid (%g) and the saturated vapour (%g), and the "
                   "two-phase region of this medium is deactivated: there is no one-phase state there",
                   T, enthalpy ? "h" : "s", value, enthalpy ? "compressed" : "saturated", low, high);
    clearSinglePhaseFields(r);
    return true;
}

void FluidSolver::compute1PProperties_Thxi(double T, double h, const double* xi, RefrigerantProperties* r) {
    r->T = T;
    r->h = h;
    if (!tripleDataAvailable(pT, r, "FluidSolver::compute1PProperties_Thxi")) {
        clearSinglePhaseFields(r);
        return;
    }
    if (refusesInsideDeactivatedDome(T, h, true, xi, r)) return;
    p_h(T, h, xi, r, &r->p);
    compute1PProperties_pTxi(r->p, T, xi, r);
}

void FluidSolver::compute1PProperties_Tsxi(double T, double s, const double* xi, RefrigerantProperties* r) {
    r->T = T;
    r->s = s;
    if (!tripleDataAvailable(pT, r, "FluidSolver::compute1PProperties_Tsxi")) {
        clearSinglePhaseFields(r);
        return;
    }
    if (refusesInsideDeactivatedDome(T, s, false, xi, r)) return;
    p_s(T, s, xi, r, &r->p);
    compute1PProperties_pTxi(r->p, T, xi, r);
}

// ---------------------------------------------------------------- two phase

void FluidSolver::compute2PProperties_dTxi(double a, double b, const double*, RefrigerantProperties* r) { mixTwoPhaseProperties(TwoPhasePair::dT, a, b, r); }
void FluidSolver::compute2PProperties_phxi(double a, double b, const double*, RefrigerantProperties* r) { mixTwoPhaseProperties(TwoPhasePair::ph, a, b, r); }
void FluidSolver::compute2PProperties_psxi(double a, double b, const double*, RefrigerantProperties* r) { mixTwoPhaseProperties(TwoPhasePair::ps, a, b, r); }
void FluidSolver::compute2PProperties_pTxi(double a, double b, const double*, RefrigerantProperties* r) { mixTwoPhaseProperties(TwoPhasePair::pT, a, b, r); }
void FluidSolver::compute2PProperties_Thxi(double a, double b, const double*, RefrigerantProperties* r) { mixTwoPhaseProperties(TwoPhasePair::Th, a, b, r); }
void FluidSolver::compute2PProperties_Tsxi(double a, double b, const double*, RefrigerantProperties* r) { mixTwoPhaseProperties(TwoPhasePair::Ts, a, b, r); }
void FluidSolver::compute2PProperties_pdxi(double a, double b, const double*, RefrigerantProperties* r) { mixTwoPhaseProperties(TwoPhasePair::pd, a, b, r); }

void FluidSolver::computeTransportProperties(RefrigerantProperties* r) {
    r->eta = r->nu = r->sigma = r->Pr = r->lambda = -1;
}

void FluidSolver::computeSurfaceTension(RefrigerantProperties* r) {
    computeTransportProperties(r);
    r->eta = r->nu = r->Pr = r->lambda = -1;
}

// ---------------------------------------------------------------- phase split

void FluidSolver::computeVLEProperties_dTxi(double, double, const double*, RefrigerantProperties* r) {
    r->d_l = r->d_bubble;
    r->h_l = r->h_bubble;
    r->p_l = r->p_bubble;
    r->s_l = r->s_bubble;
    r->T_l = r->T_bubble;
    r->cp_l = r->cp_bubble;
    r->cv_l = r->cv_bubble;
    r->beta_l = r->beta_bubble;
    r->kappa_l = r->kappa_bubble;
    r->d_v = r->d_dew;
    r->h_v = r->h_dew;
    r->p_v = r->p_dew;
    r->s_v = r->s_dew;
    r->T_v = r->T_dew;
    r->cp_v = r->cp_dew;
    r->cv_v = r->cv_dew;
    r->beta_v = r->beta_dew;
    r->kappa_v = r->kappa_dew;
}

#define VEDUR_DEFINE_VLE_FORWARD(SUF)                                                                           \
    void FluidSolver::computeVLEProperties_##SUF(double x, double y, const double* xi, RefrigerantProperties* r) { \
        computeVLEProperties_dTxi(x, y, xi, r);                                                                 \
    }
VEDUR_DEFINE_VLE_FORWARD(phxi)
VEDUR_DEFINE_VLE_FORWARD(psxi)
VEDUR_DEFINE_VLE_FORWARD(pTxi)
VEDUR_DEFINE_VLE_FORWARD(Thxi)
VEDUR_DEFINE_VLE_FORWARD(Tsxi)
VEDUR_DEFINE_VLE_FORWARD(pdxi)
#undef VEDUR_DEFINE_VLE_FORWARD

namespace {
void phaseDensityDerivatives(RefrigerantProperties* r) {
    r->drhodh_pxi_l = -r->d_bubble * r->beta_bubble / r->cp_bubble;
    r->drhodp_hxi_l = r->d_bubble * r->kappa_bubble - r->beta_bubble * (r->T_bubble * r->beta_bubble - 1) / r->cp_bubble;
    r->drhodh_pxi_v = -r->d_dew * r->beta_dew / r->cp_dew;
    r->drhodp_hxi_v = r->d_dew * r->kappa_dew - r->beta_dew * (r->T_dew * r->beta_dew - 1) / r->cp_dew;
}
}  // namespace

#define VEDUR_DEFINE_VLE_EXTRAS(SUF)                                                                        \
    void FluidSolver::computeVLEAdditionalProperties_##SUF(double, double, const double*,                   \
                                                           RefrigerantProperties* r) {                      \
        phaseDensityDerivatives(r);                                                                         \
    }                                                                                                       \
    void FluidSolver::computeVLETransportProperties_##SUF(double, double, const double*, RefrigerantProperties*) {}
VEDUR_STATE_SUFFIXES(VEDUR_DEFINE_VLE_EXTRAS)
#undef VEDUR_DEFINE_VLE_EXTRAS

// ---------------------------------------------------------------- given quality

void FluidSolver::computeVLEProperties_pqxi(double p, double q, const double* xi, RefrigerantProperties* r) {
    if (nc != 1) {
        r->error_Class("FluidSolver::computeVLEProperties_pqxi",
                       "The medium %s does not offer states of a given vapour quality (p, q); give its states by "
                       "p and h.\n",
                       displayName().c_str());
        r->h = r->q = -1;
        return;
    }
    setVLE_phxi(p, -1, xi, r);
    if (!(r->d_l > 0 && r->d_v > 0)) {
        r->h = r->q = -1;
        return;
    }
    setState_phxi(p, (1 - q) * r->h_l + q * r->h_v, xi, r);
    r->q = q;
}

void FluidSolver::computeVLEProperties_Tqxi(double T, double q, const double* xi, RefrigerantProperties* r) {
    if (nc != 1) {
        r->error_Class("FluidSolver::computeVLEProperties_Tqxi",
                       "The medium %s does not offer states of a given vapour quality (T, q); give its states by "
                       "p and h.\n",
                       displayName().c_str());
        r->h = r->q = -1;
        return;
    }
    setVLE_dTxi(-1, T, xi, r);
    // No saturated states at T (the reason kept with them): no state of a
    // quality either.
    if (!(r->d_l > 0 && r->d_v > 0)) {
        r->h = r->q = -1;
        return;
    }
    setState_dTxi(1 / ((1 - q) / r->d_l + q / r->d_v), T, xi, r);
    r->q = q;
}

// ---------------------------------------------------------------- speed of sound

void FluidSolver::computeTwoPhaseSpeedOfSound(RefrigerantProperties* r) {
    const double q = r->q;
    const double alpha = q / ((1 - q) * r->d_v / r->d_l + q);
    const double kappaSl = r->kappa_l - r->beta_l * r->beta_l * r->T_l / (r->cp_l * r->d_l);
    const double kappaSv = r->kappa_v - r->beta_v * r->beta_v * r->T_v / (r->cp_v * r->d_v);
    auto wood = [&] { return 1 / std::sqrt(atLeast(r->d * (alpha * kappaSv + (1 - alpha) * kappaSl), 1e-20)); };
    switch (speedOfSoundModel) {
    case 1:
        r->w = wood();
        break;
    case 2: {
        const double wv = 1 / std::sqrt(atLeast(r->d_v * kappaSv, 1e-20));
        const double wl = 1 / std::sqrt(atLeast(r->d_l * kappaSl, 1e-20));
        r->w = atMost(wv * std::sqrt(1 + (1 - alpha) * r->d_v / (alpha * r->d_l)), wl);
        break;
    }
    case 3: {
        // The quality correction is a fit that is meaningful only where both
        // polynomials are positive (q above about 1.85e-4); at smaller
        // qualities it has a pole and changes sign, and at q = 0 it is not a
        // number. There the plain Wood value (its q -> 0 limit is the liquid's
        // isentropic speed) is used.
        const double x = std::log(q);
        const double N = 1 + x * (0.076994544804251 + x * (4.2362336502765e-5 + x * 5.36883964725306e-4));
        const double D =
            1 + x * (1.78016886409381e-4 + x * (1.80438515393587e-2 + x * (x * (4.00149059979729e-3 + x * 5.02414289494678e-4))));
        const double w = wood();
        r->w = (N > 0 && D > 0 && std::isfinite(N / D)) ? w * N / D : w;
        break;
    }
    case 4: {
        const double X = q / atLeast(1 - q, 1e-20);
        const double cvv = r->cp_v - r->beta_v * r->beta_v * r->T_v / (r->kappa_v * r->d_v);
        const double n = (X * r->cp_v + r->cp_l) / (X * cvv + r->cp_l);
        const double f = 1 + atLeast(1 - alpha, 1e-20) / alpha;
        const double wT = std::sqrt(f * f * n * r->p * X / (r->d_v * (1 + X)));
        const double wl = 1 / std::sqrt(r->d_l * r->kappa_l - r->beta_l * r->beta_l * r->T_l / r->cp_l);
        r->w = atMost(wT, wl);
        break;
    }
    default: {
        // 1/w^2 from the mixture's density derivatives. Where they give
        // no positive number (next to a critical point, where the phase
        // split's derivatives are not those of one stable mixture) there
        // is no speed of sound: under the answer contract -1, which the
        // call reports, not a floor value (1e-5 m/s) that reads as a speed.
        const double inv = 1 / (r->drhodh_pxi / r->d + r->drhodp_hxi);
        if (failedCallsGiveNoValue && !std::isnan(inv) && !(inv >= 1e-10 && inv < HUGE_VAL))
            r->w = -1;
        else
            r->w = std::sqrt(std::isnan(inv) ? inv : atLeast(inv, 1e-10));
        break;
    }
    }
}

// ---------------------------------------------------------------- derivative block

void FluidSolver::computeDerivatives(RefrigerantProperties* r) {
    const double dh = r->h_v - r->h_l;
    if (r->q > 0 && r->q < 1 && r->T_l != 0 && dh != 0) {
        const double v = 1 / r->d, vl = 1 / r->d_l, vv = 1 / r->d_v;
        const double dv = vv - vl;
        const double q = r->q, p = r->p;
        r->dTdp_sat = r->T * dv / dh;
        const double sl = r->T_l * dv / dh, sv = r->T_v * dv / dh;
        const double dvldp = vl * (r->beta_l * sl - r->kappa_l);
        const double dvvdp = vv * (r->beta_v * sv - r->kappa_v);
        r->dd_ldp_sat = -dvldp / (vl * vl);
        r->dd_vdp_sat = -dvvdp / (vv * vv);
        r->dh_ldp_sat = vl * (1 - r->T_l * r->beta_l) + sl * r->cp_l;
        r->dh_vdp_sat = vv * (1 - r->T_v * r->beta_v) + sv * r->cp_v;
        r->dqdp_hxi = (-r->dh_ldp_sat * dh - (r->h - r->h_l) * (r->dh_vdp_sat - r->dh_ldp_sat)) / (dh * dh);
        r->drhodh_pxi = -dv / (dh * v * v);
        r->drhodp_hxi = -(r->dqdp_hxi * dv + dvldp + q * (dvvdp - dvldp)) / (v * v);
        const double ul = r->h_l - p * vl, uv = r->h_v - p * vv;
        const double duldT = (r->dh_ldp_sat - p * dvldp - vl) / r->dTdp_sat;
        const double duvdT = (r->dh_vdp_sat - p * dvvdp - vv) / r->dTdp_sat;
        r->cv = duldT + q * (duvdT - duldT) - (uv - ul) / dv * (dvldp + q * (dvvdp - dvldp)) / r->dTdp_sat;
        // The density smoothing near the saturation lines (smoothDensity) is
        // not applied: it needs auxiliary values that nothing computes.
    } else {
        r->dTdp_sat = r->dd_ldp_sat = r->dd_vdp_sat = r->dh_ldp_sat = r->dh_vdp_sat = r->dqdp_hxi = 0;
        r->drhodp_hxi = r->d * r->kappa + r->beta * (1 - r->T * r->beta) / r->cp;
        r->drhodh_pxi = -r->d * r->beta / r->cp;
    }
}

}  // namespace Vedur
