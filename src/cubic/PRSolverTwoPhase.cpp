// Two-phase computations of the cubic solver: the isothermal flash, states
// from (p, h) and (p, s), the VLE blocks, the two-phase states and the
// transport properties of the two phases.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "cubic/PRSolver.h"

namespace Vedur {

namespace {

constexpr int N = kCubicMaxComponents;

void normalise(double* y, int n) {
    double sum = 0;
    for (int j = 0; j < n; ++j) sum += y[j];
    if (sum == 0 || !std::isfinite(sum)) return;
    for (int j = 0; j < n; ++j) y[j] /= sum;
}

bool unset(const double* values) { return !values || values[0] == kUnset || std::isnan(values[0]); }

}  // namespace

// ---------------------------------------------------------------- isothermal flash

void PRSolver::flash(double T, double p, const double* xi, double& q, double* xi_l, double* xi_v, double& d_l,
                     double& d_v, bool, PRProperties* r) {
    const int n = nc;
    PR_EOS_cache& liquid = r->liquidCache;
    PR_EOS_cache& vapour = r->vapourCache;
    double* x = r->x.data();
    double* xl = r->x_l.data();
    double* xv = r->x_v.data();
    double scratch[N], B[N] = {}, E[N], dHat[N], xHat[N];
    double* K = kValues;

    if (std::isnan(d_l) || d_l == d_v || unset(xi_l)) {
        // Fresh start: the liquid of the dew point (the feed when the record
        // has none) and the feed enriched in its most volatile component.
        for (int i = 0; i < n; ++i) xi_l[i] = unset(r->xi_ldew.data()) ? xi[i] : r->xi_ldew[static_cast<size_t>(i)];
        const bool bubbleKnown = r->T_bubble > 10 && !unset(r->xi_vbubble.data());
        for (int i = 0; i < n; ++i) xi_v[i] = bubbleKnown ? r->xi_vbubble[static_cast<size_t>(i)] : xi[i];
        int m = -1;
        double best = 10000;
        for (int i = 0; i < n; ++i) {
            const double Ti = startTemperature(i, p);
            if (Ti < best) {
                best = Ti;
                m = i;
            }
        }
        if (m >= 0) {
            for (int k = 0; k < n; ++k) xi_v[k] = r->xi[static_cast<size_t>(k)] / 2;
            xi_v[m] = 1 - (1 - r->xi[static_cast<size_t>(m)]) / 2;
        }
        q = 0.5;
        d_l = 1000;
        if (std::isnan(d_v)) d_v = 0.5;
    } else if (std::isnan(d_v)) {
        d_v = 0.5;
    }

    // Preparation: fugacity coefficients of the start phases.
    Mole(xi, x);
    Mole(xi_l, xl);
    Mole(xi_v, xv);
    calc_values(T, xi_v, false, scratch, &vapour);
    rhov(T, p, &d_v, false, &vapour);
    Fugacity(p, T, xv, lnPhiV, &vapour);
    calc_values(T, xi_l, false, scratch, &liquid);
    rhol(T, p, R / liquid.M, &d_l, false, &liquid);
    Fugacity(p, T, xl, lnPhiL, &liquid);
    double S0 = 0;
    for (int i = 0; i < n; ++i) {
        K[i] = lnPhiL[i] / lnPhiV[i];
        S0 += K[i] * xl[i];
    }
    double L = 1 - q;
    if (std::fabs(S0 - 1) > 1e-9) L = std::min(0.999, std::max(0.001, L));

    const auto phases = [&] {
        calc_values(T, xi_v, true, scratch, &vapour);
        rhov(T, p, &d_v, true, &vapour);
        lnFugacity(p, T, xv, false, false, true, lnPhiV, nullptr, nullptr, dlnPhiVdxi, &vapour);
        calc_values(T, xi_l, true, scratch, &liquid);
        rhol(T, p, R / liquid.M, &d_l, true, &liquid);
        lnFugacity(p, T, xl, false, false, true, lnPhiL, nullptr, nullptr, dlnPhiLdxi, &liquid);
        equilibriumRatios(K);
    };

    int pass = 0, cUp = 1, cDown = 1, cSlope = 1;
    double numerator = -2, slope = 1e6, D = 1, Sprev = -1, S = 0;
    bool converged = false;
    for (;;) {
        ++pass;
        const double step = numerator / (slope * D);
        L -= step;
        if (L > 1.01)
            L = 0.99;
        else if (L < -0.01)
            L = 0.01;
        q = L;
        // Phase compositions at the new L with K-values extrapolated along their slopes.
        for (int i = 0; i < n; ++i) {
            const double e = std::exp(-B[i] * step);
            xl[i] = x[i] / (e * K[i] * (1 - L) + L);
            xv[i] = e * K[i] * xl[i];
        }
        normalise(xl, n);
        normalise(xv, n);
        Mass(xl, xi_l);
        Mass(xv, xi_v);
        phases();
        // Rachford-Rice quantities at L.
        double sumL = 0, sumD = 0, d[N];
        for (int i = 0; i < n; ++i) {
            const double delta = (1 - L) * K[i] + L;
            xHat[i] = x[i] / delta;
            d[i] = -x[i] * (1 - K[i]) / (delta * delta);
            sumL += xHat[i];
            sumD += d[i];
        }
        S = 0;
        for (int i = 0; i < n; ++i) {
            xHat[i] /= sumL;
            dHat[i] = d[i] / sumL - xHat[i] * sumD / sumL;
            S += K[i] * xHat[i];
        }
        const double Ml = liquid.M;
        double sumMd = 0;
        for (int j = 0; j < n; ++j) sumMd += M_c[static_cast<size_t>(j)] * dHat[j];
        for (int k = 0; k < n; ++k) {
            const double Mk = M_c[static_cast<size_t>(k)];
            E[k] = Mk * dHat[k] / Ml - Mk * xHat[k] * sumMd / (Ml * Ml);
        }
        slope = 0;
        for (int i = 0; i < n; ++i) {
            B[i] = 0;
            for (int k = 0; k < n; ++k) B[i] += (dlnPhiLdxi[k][i] - dlnPhiVdxi[k][i]) * E[k];
            slope += K[i] * (dHat[i] + xHat[i] * B[i]);
        }
        if (pass >= 3) {
            D = D * (S - Sprev) / (1 - Sprev);
            if (D > 1.1) {
                D = 1.1;
                ++cUp;
            } else if (D < 0.9) {
                D = 0.9;
                ++cDown;
            }
        }
        if (std::fabs(slope) < 1e-4) {
            slope = std::copysign(0.005, slope);
            ++cSlope;
        }
        if (std::fabs(d_l / d_v - 1) < 0.01 || std::isnan(S)) {
            // Trivial solution: restart from the incipient phases of the
            // saturation points (the start phases when the record has none).
            const bool dew = !unset(r->x_ldew.data()), bubble = !unset(r->x_vbubble.data());
            for (int i = 0; i < n; ++i) {
                xl[i] = dew ? r->x_ldew[static_cast<size_t>(i)] : xl[i];
                xv[i] = bubble ? r->x_vbubble[static_cast<size_t>(i)] : xv[i];
                B[i] = 0;
            }
            Mass(xl, xi_l);
            Mass(xv, xi_v);
            phases();
            D = 10;
            Sprev = -1;
            S = -1;
            numerator = -2;
            if (pass == 100) break;
            continue;
        }
        numerator = S - 1;
        if (std::fabs(S - 1) <= 1e-9) {
            converged = true;
            break;
        }
        Sprev = S;
        if (pass == 100) break;
    }
    lastFlashPasses = pass;
    if (!converged) {
        char text[200];
        compositionText(r, text, sizeof text);
        r->error_Class("PRSolver::flash",
                       "pT-flash calculation failed for p=%g, T=%g, xi={%s}, Debug info: {%d, %d, %d, %d, %d, D2=%g, "
                       "S=%g, dSdL=%g, counter=%d}\n",
                       p, T, text, cUp, cDown, 1, 1, cSlope, D, S, slope, pass);
    }
    if (converged) polishSplit(T, p, L, r, xi_l, xi_v);
    q = L * _M_xi(xi_l) / r->M;
    calc_values(T, xi_l, true, scratch, &liquid);
    calc_values(T, xi_v, true, scratch, &vapour);
    rhov(T, p, &d_v, true, &vapour);
    rhol(T, p, R / liquid.M, &d_l, true, &liquid);
    q = std::fabs(1 - q);
}

// The converged split satisfies S = 1 only as far as the K-values of its
// last pass allow; a few substitution passes with the exact Rachford-Rice
// split at fixed K make the phases add up to the feed and bring their
// fugacities together to rounding.
void PRSolver::polishSplit(double T, double p, double& L, PRProperties* r, double* xi_l, double* xi_v) {
    const int n = nc;
    double* x = r->x.data();
    double* xl = r->x_l.data();
    double* xv = r->x_v.data();
    double* K = kValues;
    double scratch[N], phiL[N], phiV[N], d;
    PR_EOS_cache& liquid = r->liquidCache;
    PR_EOS_cache& vapour = r->vapourCache;
    for (int pass = 0; pass < 4; ++pass) {
        // Vapour molar fraction V of the split at fixed K (bracketed Newton).
        double lo = 0, hi = 1, V = std::min(1.0, std::max(0.0, 1 - L));
        double kMin = K[0], kMax = K[0];
        for (int i = 1; i < n; ++i) {
            kMin = std::min(kMin, K[i]);
            kMax = std::max(kMax, K[i]);
        }
        if (!(kMin < 1 && kMax > 1)) return;  // no split at these K-values
        lo = std::max(lo, 1 / (1 - kMax));
        hi = std::min(hi, 1 / (1 - kMin));
        for (int it = 0; it < 50; ++it) {
            double g = 0, dg = 0;
            for (int i = 0; i < n; ++i) {
                const double t = 1 + V * (K[i] - 1);
                g += x[i] * (K[i] - 1) / t;
                dg -= x[i] * (K[i] - 1) * (K[i] - 1) / (t * t);
            }
            if (g > 0)
                lo = V;
            else
                hi = V;
            double next = V - g / dg;
            if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
            if (std::fabs(next - V) <= 1e-15) {
                V = next;
                break;
            }
            V = next;
        }
        double change = 0;
        for (int i = 0; i < n; ++i) {
            xl[i] = x[i] / (1 + V * (K[i] - 1));
            xv[i] = K[i] * xl[i];
        }
        normalise(xl, n);
        normalise(xv, n);
        L = 1 - V;
        Mass(xl, xi_l);
        Mass(xv, xi_v);
        calc_values(T, xi_l, false, scratch, &liquid);
        rhol(T, p, R / liquid.M, &d, false, &liquid);
        Fugacity(p, T, xl, phiL, &liquid);
        calc_values(T, xi_v, false, scratch, &vapour);
        rhov(T, p, &d, false, &vapour);
        Fugacity(p, T, xv, phiV, &vapour);
        for (int i = 0; i < n; ++i) {
            const double k = phiL[i] / phiV[i];
            change = std::max(change, std::fabs(k / K[i] - 1));
            K[i] = k;
        }
        if (change < 1e-13) return;
    }
}

void PRSolver::rho_h_pTxi(double p, double T, const double* xi, double*, double*, PRProperties* r) {
    copyMassFaction_xi(xi, r);
    r->M = _M_xi(r->xi.data());
    Mole(r->xi.data(), r->x.data());
    r->p = p;
    r->T = T;
    flash(T, p, r->xi.data(), r->q, r->xi_l.data(), r->xi_v.data(), r->d_l, r->d_v, true, r);
    cp_h_s_beta_kappa(p, T, r->xi_l.data(), r->x_l.data(), r->d_l, &r->liquidCache, r->cp_l, r->h_l, r->s_l,
                      r->beta_l, r->kappa_l);
    cp_h_s_beta_kappa(p, T, r->xi_v.data(), r->x_v.data(), r->d_v, &r->vapourCache, r->cp_v, r->h_v, r->s_v,
                      r->beta_v, r->kappa_v);
    const double v = (1 - r->q) * std::max(1 / r->d_l, 1e-12) + r->q * std::max(1 / r->d_v, 1e-12);
    r->d = v < 1e-12 ? 1e12 : 1 / v;
    r->h = (1 - r->q) * r->h_l + r->q * r->h_v;
}

// ---------------------------------------------------------------- h(p, T), s(p, T) and their inversions

void PRSolver::scratchState(PRProperties* s, double p, double T, double T_bubble, double T_dew) {
    s->T = T;
    s->p = p;
    s->T_dew = T_dew;
    s->T_bubble = T_bubble;
    if (T >= T_dew || T <= T_bubble) {
        s->M = _M_xi(s->xi.data());
        Mole(s->xi.data(), s->x.data());
        double Tc = T;
        calc_values(Tc, s->xi.data(), false, s->x.data(), &s->cache);
        s->cache.M = s->M;
        if (T < 0.5 * (T_bubble + T_dew))
            rhol(T, p, R / s->M, &s->d, false, &s->cache);
        else
            rhov(T, p, &s->d, false, &s->cache);
        s->d = p / (s->cache.Z * (R / s->M) * T);
        cp_h_s_beta_kappa(p, T, s->xi.data(), s->x.data(), s->d, &s->cache, s->cp, s->h, s->s, s->beta, s->kappa);
        return;
    }
    flash(T, p, s->xi.data(), s->q, s->xi_l.data(), s->xi_v.data(), s->d_l, s->d_v, true, s);
    cp_h_s_beta_kappa(p, T, s->xi_v.data(), s->x_v.data(), s->d_v, &s->vapourCache, s->cp_v, s->h_v, s->s_v,
                      s->beta_v, s->kappa_v);
    cp_h_s_beta_kappa(p, T, s->xi_l.data(), s->x_l.data(), s->d_l, &s->liquidCache, s->cp_l, s->h_l, s->s_l,
                      s->beta_l, s->kappa_l);
    s->h = (1 - s->q) * s->h_l + s->q * s->h_v;
    s->s = (1 - s->q) * s->s_l + s->q * s->s_v;
}

double PRSolver::specificEnthalpy_pTxi(double p, double T, const double*, double T_bubble, double T_dew) {
    scratchState(enthalpyScratchProperties, p, T, T_bubble, T_dew);
    return enthalpyScratchProperties->h;
}

double PRSolver::specificEntropy_pTxi(double p, double T, const double*, double T_bubble, double T_dew) {
    scratchState(entropyScratchProperties, p, T, T_bubble, T_dew);
    return entropyScratchProperties->s;
}

double PRSolver::specificEnthalpyResiduum(void* data, double T) {
    const InversionData* k = static_cast<const InversionData*>(data);
    return k->h_target - specificEnthalpy_pTxi(k->p, T, nullptr, k->T_bubble, k->T_dew);
}

double PRSolver::specificEntropyResiduum(void* data, double T) {
    const InversionData* k = static_cast<const InversionData*>(data);
    return k->s_target - specificEntropy_pTxi(k->p, T, nullptr, k->T_bubble, k->T_dew);
}

void PRSolver::onePhaseInversion(bool enthalpy, double p, double value, PRProperties* r) {
    r->p = p;
    (enthalpy ? r->h : r->s) = value;
    double TLow = TMin, THigh = TMax;
    if (enthalpy && nc == 1) TLow = std::max(TMin, 0.5 * TT[0]);
    const double bubble = enthalpy ? r->h_bubble : r->s_bubble, dew = enthalpy ? r->h_dew : r->s_dew;
    if (!r->deactivateTwoPhaseRegion) {
        if (enthalpy) THigh = std::min(TMax, r->T_cct > 200 ? 3 * r->T_cct : 600);
        if (r->pc > p) {
            if (bubble >= value)
                THigh = r->T_bubble;  // compressed liquid
            else if (value >= dew)
                TLow = r->T_dew;  // superheated vapour
        }
    }
    double start = r->T;
    if (!(start >= TLow && start <= THigh)) start = 0.5 * (TLow + THigh);
    PRProperties* scratch = enthalpy ? enthalpyScratchProperties : entropyScratchProperties;
    copyMassFaction_xi(r->xi.data(), scratch);
    scratch->M = _M_xi(scratch->xi.data());
    Mole(scratch->xi.data(), scratch->x.data());
    InversionData data{p, r->T_bubble, r->T_dew, value, value};
    const auto residual = [&](double T) {
        return enthalpy ? specificEnthalpyResiduum(&data, T) : specificEntropyResiduum(&data, T);
    };
    const double fHigh = residual(THigh), fLow = residual(TLow), fStart = residual(start);
    double T = start;
    (enthalpy ? enthalpyBrent : entropyBrent).zbrentStart(&data, start, fStart, TLow, fLow, THigh, fHigh, &T);
    r->T = T;
    r->q = xOnePhase_pTxi(r);
    calc_values(T, r->xi.data(), true, r->x.data(), &r->cache);
    r->cache.M = r->M;
    const bool liquid = enthalpy ? value < 0.5 * (r->h_bubble + r->h_dew) : T < 0.5 * (r->T_bubble + r->T_dew);
    if (liquid)
        rhol(T, p, R / r->M, &r->d, true, &r->cache);
    else
        rhov(T, p, &r->d, true, &r->cache);
    r->d = p / (r->cache.Z * (R / r->M) * T);
    finishOnePhase(p, T, r);
    r->p = p;
    (enthalpy ? r->h : r->s) = value;
}

void PRSolver::compute1PProperties_phxi(double p, double h, const double*, RefrigerantProperties* record) {
    onePhaseInversion(true, p, h, asCubicRecord(record));
}

void PRSolver::compute1PProperties_psxi(double p, double s, const double*, RefrigerantProperties* record) {
    onePhaseInversion(false, p, s, asCubicRecord(record));
}

// ---------------------------------------------------------------- VLE blocks

void PRSolver::vleBlock(Input input, double p, double second, const double* xi, PRProperties* r) {
    r->p = p;
    if (input == Input::pT) r->T = second;
    if (input == Input::ph) r->h = second;
    if (input == Input::ps) r->s = second;
    const int n = nc;
    const bool glideFree = std::fabs(r->T_bubble - r->T_dew) < 1e-5;
    const auto copyFirst = [n](const std::vector<double>& from, std::vector<double>& to) {
        std::copy(from.begin(), from.begin() + n, to.begin());
    };
    if (n != 1 && !glideFree) {
        if (p > r->pc) {
            copyFirst(r->x, r->x_l);
            copyFirst(r->x, r->x_v);
            r->d_l = r->d_v = r->dc;
            r->h_l = r->h_v = r->hc;
            r->s_l = r->s_v = r->sc;
            r->T_l = r->T_v = r->Tc;
            r->cp_l = r->cp_v = r->cpc;
            r->cv_l = r->cv_v = r->cvc;
            r->beta_l = r->beta_v = r->betac;
            r->kappa_l = r->kappa_v = r->kappac;
            r->p_l = r->p_v = p;
            r->M_l = r->M_v = r->M;
            return;
        }
        if (r->isTwoPhase) {
            double T = second;
            if (input != Input::pT) {
                const bool enthalpy = input == Input::ph;
                double start = r->T;
                if (!(start >= r->T_bubble && start <= r->T_dew)) start = 0.5 * (r->T_bubble + r->T_dew);
                r->T = start;
                PRProperties* scratch = enthalpy ? enthalpyScratchProperties : entropyScratchProperties;
                copyMassFaction_xi(xi ? xi : r->xi.data(), scratch);
                copyFirst(r->xi_ldew, scratch->xi_ldew);
                copyFirst(r->xi_vbubble, scratch->xi_vbubble);
                scratch->M = _M_xi(scratch->xi.data());
                Mole(scratch->xi.data(), scratch->x.data());
                InversionData data{p, r->T_bubble, r->T_dew, second, second};
                const double fStart = enthalpy ? specificEnthalpyResiduum(&data, start)
                                               : specificEntropyResiduum(&data, start);
                const double fBubble = second - (enthalpy ? r->h_bubble : r->s_bubble);
                const double fDew = second - (enthalpy ? r->h_dew : r->s_dew);
                T = start;
                (enthalpy ? enthalpyBrent : entropyBrent)
                    .zbrentStart(&data, start, fStart, r->T_bubble, fBubble, r->T_dew, fDew, &T);
                r->T = T;
            }
            flash(T, p, r->xi.data(), r->q, r->xi_l.data(), r->xi_v.data(), r->d_l, r->d_v, true, r);
            if (input == Input::pT) {
                cp_h_s_beta_kappa(p, T, r->xi_l.data(), r->x_l.data(), r->d_l, &r->liquidCache, r->cp_l, r->h_l,
                                  r->s_l, r->beta_l, r->kappa_l);
                cp_h_s_beta_kappa(p, T, r->xi_v.data(), r->x_v.data(), r->d_v, &r->vapourCache, r->cp_v, r->h_v,
                                  r->s_v, r->beta_v, r->kappa_v);
            } else {
                r->dxi_aux2.resize(std::max<size_t>(r->dxi_aux2.size(), static_cast<size_t>(n)));
                r->dxi_aux1.resize(std::max<size_t>(r->dxi_aux1.size(), static_cast<size_t>(n)));
                cp_h_s_beta_kappa_derivatives(p, T, r->xi_v.data(), r->x_v.data(), r->d_v, &r->vapourCache, r->cp_v,
                                              r->h_v, r->s_v, r->beta_v, r->kappa_v, r->drhodh_pxi_v,
                                              r->drhodp_hxi_v, r->dxi_aux2.data());
                cp_h_s_beta_kappa_derivatives(p, T, r->xi_l.data(), r->x_l.data(), r->d_l, &r->liquidCache, r->cp_l,
                                              r->h_l, r->s_l, r->beta_l, r->kappa_l, r->drhodh_pxi_l,
                                              r->drhodp_hxi_l, r->dxi_aux1.data());
            }
            // Values the flash does not give.
            r->cv_l = r->cv_v = -1;
            r->M_l = r->liquidCache.M;
            r->M_v = r->vapourCache.M;
            r->T_l = r->T_v = T;
            r->p_l = r->p_v = p;
            return;
        }
        const bool liquidSide = input == Input::pT ? second <= r->T_bubble
                                : input == Input::ph ? second <= r->h_bubble
                                                     : second <= r->s_bubble;
        if (liquidSide) {
            copyFirst(r->x, r->x_l);
            copyFirst(r->x_vbubble, r->x_v);
            copyFirst(r->xi, r->xi_l);
            copyFirst(r->xi_vbubble, r->xi_v);
            r->d_l = r->d_bubble;
            r->h_l = r->h_bubble;
            r->s_l = r->s_bubble;
            r->cp_l = r->cp_bubble;
            r->cv_l = r->cv_bubble;
            r->beta_l = r->beta_bubble;
            r->kappa_l = r->kappa_bubble;
            r->p_l = r->p_v = p;
            r->T_l = r->T_v = r->T_bubble;
            r->d_v = r->d_vbubble;
            cp_h_s_beta_kappa(p, r->T_bubble, r->xi_v.data(), r->x_v.data(), r->d_v, &r->bubbleVapourCache, r->cp_v,
                              r->h_v, r->s_v, r->beta_v, r->kappa_v);
            r->cv_v = -1;
        } else {
            copyFirst(r->x_ldew, r->x_l);
            copyFirst(r->x, r->x_v);
            copyFirst(r->xi_ldew, r->xi_l);
            copyFirst(r->xi, r->xi_v);
            r->d_l = r->d_ldew;
            r->p_l = p;
            r->T_l = r->T_dew;
            cp_h_s_beta_kappa(p, r->T_dew, r->xi_l.data(), r->x_l.data(), r->d_l, &r->dewLiquidCache, r->cp_l,
                              r->h_l, r->s_l, r->beta_l, r->kappa_l);
            const double d_l = r->d_l, h_l = r->h_l, s_l = r->s_l, T_l = r->T_l, cp_l = r->cp_l, beta_l = r->beta_l,
                         kappa_l = r->kappa_l;
            FluidSolver::computeVLEProperties_dTxi(-1, -1, xi, r);  // vapour := dew state
            r->d_l = d_l;
            r->h_l = h_l;
            r->s_l = s_l;
            r->T_l = T_l;
            r->cp_l = cp_l;
            r->cv_l = -1;
            r->beta_l = beta_l;
            r->kappa_l = kappa_l;
            r->p_l = r->p_v = p;
        }
        return;
    }
    if (n != 1) {
        copyFirst(r->x, r->x_l);
        copyFirst(r->x, r->x_v);
    }
    // Liquid side the bubble state, vapour side the dew state.
    FluidSolver::computeVLEProperties_dTxi(-1, -1, xi, r);
}

void PRSolver::computeVLEProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) {
    vleBlock(Input::pT, p, T, xi, asCubicRecord(record));
}
void PRSolver::computeVLEProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) {
    vleBlock(Input::ph, p, h, xi, asCubicRecord(record));
}
void PRSolver::computeVLEProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) {
    vleBlock(Input::ps, p, s, xi, asCubicRecord(record));
}

// ---------------------------------------------------------------- two-phase states

void PRSolver::twoPhaseState(Input input, double first, double second, PRProperties* r) {
    const int n = nc;
    const bool pure = nc == 1;
    const bool glideFree = std::fabs(r->T_bubble - r->T_dew) < 1e-5;
    const double vl = 1 / r->d_l, vv = 1 / r->d_v;
    double q = r->q;
    switch (input) {
        case Input::dT:
            q = (first - r->d_l) * r->d_v / (first * (r->d_v - r->d_l));
            break;
        case Input::pT:
            break;
        case Input::ps:
            if (pure || glideFree) q = (second - r->s_l) / (r->s_v - r->s_l);
            break;
        case Input::ph:
            if (pure || glideFree) q = (second - r->h_l) / (r->h_v - r->h_l);
            break;
    }
    r->q = q;
    const double h = (1 - q) * r->h_l + q * r->h_v;
    const double s = (1 - q) * r->s_l + q * r->s_v;
    r->cp = (1 - q) * r->cp_l + q * r->cp_v;
    double d, v;
    if (input == Input::dT) {
        d = first;
        v = 1 / d;
    } else {
        v = (1 - q) * std::max(vl, 1e-12) + q * std::max(vv, 1e-12);
        d = v < 1e-12 ? 1e12 : 1 / v;
    }
    const double p = input == Input::dT ? (1 - q) * r->p_l + q * r->p_v : first;
    const double T = (input == Input::dT || input == Input::pT) ? second : (1 - q) * r->T_l + q * r->T_v;
    r->d = d;
    r->p = p;
    r->T = T;
    r->h = h;
    r->s = s;

    if (pure || (input == Input::ph && glideFree)) {
        // Clausius-Clapeyron: derivatives along the saturation curve.
        const double dh = r->h_v - r->h_l;
        const double B = (vv - vl) * r->T_v / dh;
        const double dhl = r->cp_l * B + (1 - r->beta_l * r->T_l) * vl;
        const double dhv = r->cp_v * B + (1 - r->beta_v * r->T_v) * vv;
        const double dvl = vl * (r->beta_l * B - r->kappa_l);
        const double dvv = vv * (r->beta_v * B - r->kappa_v);
        r->drhodh_pxi = -(vv - vl) / (dh * v * v);
        const double dqdp = -(dhl + q * (dhv - dhl)) / dh;
        r->drhodp_hxi = -(1 / (v * v)) * (dqdp * (vv - vl) + (1 - q) * dvl + q * dvv);
        const double ul = r->h_l - p * vl, uv = r->h_v - p * vv;
        const double dudTl = (dhl - p * dvl - vl) / B, dudTv = (dhv - p * dvv - vv) / B;
        const double dqdT = -((1 - q) * dvl + q * dvv) / (B * (vv - vl));
        r->cv = (1 - q) * dudTl + q * dudTv + (uv - ul) * dqdT;
        const double weights = (1 - q) * vl / r->kappa_l + q * vv / r->kappa_v;
        r->kappa = v / weights;
        r->beta = v * ((1 - q) * r->beta_l / r->kappa_l + q * r->beta_v / r->kappa_v) / weights;
        r->gamma = r->kappa * d * d / (r->drhodh_pxi + d * r->drhodp_hxi);
        computeTwoPhaseSpeedOfSound(r);
        if (n > 1)
            for (int k = 0; k + 1 < n; ++k) r->drhodxi_ph[static_cast<size_t>(k)] = -1;
        return;
    }
    // Mixtures: what the phase split does not give is marked -1.
    r->cv = r->beta = r->kappa = r->w = r->gamma = -1;
    for (int k = 0; k + 1 < n; ++k) r->drhodxi_ph[static_cast<size_t>(k)] = -1;
    if (input != Input::ph) {
        r->drhodp_hxi = r->drhodh_pxi = -1;
        return;
    }
    // Mixture with glide at (p, h): difference quotients of flashes on the
    // step records, which keep their results as warm starts.
    double dT = r->T_dew > r->T_bubble ? -1e-7 : 1e-7, dp = r->T_dew > r->T_bubble ? -1.0 : 1.0;
    double dxi[N];
    for (int k = 0; k < n; ++k) dxi[k] = r->xi_v[static_cast<size_t>(k)] > r->xi_l[static_cast<size_t>(k)] ? -1e-6 : 1e-6;
    if (q < 0.5) {
        dT = -dT;
        dp = -dp;
        for (int k = 0; k < n; ++k) dxi[k] = -dxi[k];
    }
    PRProperties* steps[N + 2];
    int count = 0;
    steps[count++] = r->temperatureStepRecord;
    steps[count++] = r->pressureStepRecord;
    for (int k = 0; k + 1 < n; ++k) steps[count++] = r->compositionStepRecord[k];
    const bool firstUse = r->temperatureStepRecord->d_l == kUnset;
    for (int k = 0; k < count; ++k) {
        PRProperties* t = steps[k];
        std::copy(r->xi_ldew.begin(), r->xi_ldew.begin() + n, t->xi_ldew.begin());
        std::copy(r->xi_vbubble.begin(), r->xi_vbubble.begin() + n, t->xi_vbubble.begin());
        std::copy(r->x_ldew.begin(), r->x_ldew.begin() + n, t->x_ldew.begin());
        std::copy(r->x_vbubble.begin(), r->x_vbubble.begin() + n, t->x_vbubble.begin());
        if (firstUse) {
            t->d_l = r->d_l;
            t->d_v = r->d_v;
            t->T_l = r->T_l;
            t->T_v = r->T_v;
            std::copy(r->xi_l.begin(), r->xi_l.begin() + n, t->xi_l.begin());
            std::copy(r->xi_v.begin(), r->xi_v.begin() + n, t->xi_v.begin());
        }
    }
    r->temperatureStepRecord->T_bubble = r->T_bubble;
    r->temperatureStepRecord->T_dew = r->T_dew;
    PRProperties* ts = r->temperatureStepRecord;
    PRProperties* ps = r->pressureStepRecord;
    rho_h_pTxi(p, T + dT, r->xi.data(), nullptr, nullptr, ts);
    rho_h_pTxi(p + dp, T, r->xi.data(), nullptr, nullptr, ps);
    const double dddT = (ts->d - d) / dT, dhdT = (ts->h - h) / dT;
    r->drhodh_pxi = dddT / dhdT;
    r->drhodp_hxi = (ps->d - d) / dp - ((ps->h - h) / dp) * r->drhodh_pxi;
    // The last fraction is 1 minus the others: derivatives by the first n-1.
    double copy[N];
    std::copy(r->xi.begin(), r->xi.begin() + n, copy);
    for (int k = 0; k + 1 < n; ++k) {
        PRProperties* c = r->compositionStepRecord[k];
        copy[k] += dxi[k];
        rho_h_pTxi(p, T, copy, nullptr, nullptr, c);
        copy[k] -= dxi[k];
        const double dd = (c->d - d) / dxi[k], dh = (c->h - h) / dxi[k];
        r->drhodxi_ph[static_cast<size_t>(k)] = dd - r->drhodh_pxi * dh;
    }
    r->drhodxi_ph[static_cast<size_t>(n - 1)] = 0;
}

void PRSolver::compute2PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* record) {
    twoPhaseState(Input::dT, d, T, asCubicRecord(record));
}
void PRSolver::compute2PProperties_pTxi(double p, double T, const double*, RefrigerantProperties* record) {
    twoPhaseState(Input::pT, p, T, asCubicRecord(record));
}
void PRSolver::compute2PProperties_psxi(double p, double s, const double*, RefrigerantProperties* record) {
    twoPhaseState(Input::ps, p, s, asCubicRecord(record));
}
void PRSolver::compute2PProperties_phxi(double p, double h, const double*, RefrigerantProperties* record) {
    twoPhaseState(Input::ph, p, h, asCubicRecord(record));
}

// ---------------------------------------------------------------- transport of the two phases

void PRSolver::computeVLETransportProperties_dTxi(double, double, const double*, RefrigerantProperties* record) {
    PRProperties* r = asCubicRecord(record);
    const int n = nc;
    double eta[N], lambda[N], rho[N];
    // Vapour: Wilke's rule for viscosity and conductivity alike.
    bool gasData = true;
    for (int i = 0; i < n; ++i) {
        const TransportFunctions& f = componentData[static_cast<size_t>(i)].transport;
        if (!f.etaGas || !f.lambdaGas) {
            gasData = false;
            break;
        }
        eta[i] = std::max(f.etaGas(f.gas, r->T_v), 1e-15);
        lambda[i] = std::max(f.lambdaGas(f.gas, r->T_v), 1e-15);
    }
    if (gasData) {
        double etaV = 0, lambdaV = 0;
        for (int i = 0; i < n; ++i) {
            const double xi = r->x_v[static_cast<size_t>(i)];
            if (!(xi > 0)) continue;
            double denominator = 0;
            for (int j = 0; j < n; ++j) {
                const double xj = r->x_v[static_cast<size_t>(j)];
                if (!(xj > 0)) continue;
                const double Mi = M_c[static_cast<size_t>(i)], Mj = M_c[static_cast<size_t>(j)];
                const double root = 1 + std::sqrt(eta[i] / eta[j]) * std::pow(Mj / Mi, 0.25);
                denominator += xj * root * root / std::sqrt(8 * (1 + Mi / Mj));
            }
            etaV += xi * eta[i] / denominator;
            lambdaV += xi * lambda[i] / denominator;
        }
        r->eta_v = etaV;
        r->lambda_v = lambdaV;
        r->nu_v = etaV / r->d_v;
        r->Pr_v = etaV * r->cp_v / lambdaV;
    } else {
        r->eta_v = r->lambda_v = r->nu_v = r->Pr_v = -1;
    }
    // Liquid: volume-fraction harmonic conductivity and log-mean viscosity;
    // not available when a component has no liquid model.
    bool liquidData = true;
    for (int i = 0; i < n; ++i) liquidData = liquidData && componentData[static_cast<size_t>(i)].transport.hasLiquid();
    if (!liquidData) {
        r->eta_l = r->lambda_l = r->nu_l = r->Pr_l = -1;
        if (!r->liquidTransportReported) {
            r->liquidTransportReported = true;
            r->error_Class("PRSolver::computeVLETransportProperties",
                           "No liquid transport properties: a component of %s has no liquid model.\n",
                           mediumName.c_str());
        }
        return;
    }
    double volume = 0, lnEta = 0;
    for (int i = 0; i < n; ++i) {
        const TransportFunctions& f = componentData[static_cast<size_t>(i)].transport;
        lambda[i] = std::max(f.lambdaLiquid(f.liquid, r->T_l), 1e-15);
        rho[i] = f.rhoLiquid(f.liquid, r->T_l);
        eta[i] = std::max(f.etaLiquid(f.liquid, r->T_l, rho[i]), 1e-15);
        volume += r->x_l[static_cast<size_t>(i)] * M_c[static_cast<size_t>(i)] / rho[i];
        lnEta += r->x_l[static_cast<size_t>(i)] * std::log(eta[i]);
    }
    double lambdaL = 0;
    for (int i = 0; i < n; ++i) {
        const double phiI = r->x_l[static_cast<size_t>(i)] * M_c[static_cast<size_t>(i)] / rho[i] / volume;
        for (int j = 0; j < n; ++j) {
            const double phiJ = r->x_l[static_cast<size_t>(j)] * M_c[static_cast<size_t>(j)] / rho[j] / volume;
            lambdaL += phiI * phiJ * 2 / (1 / lambda[i] + 1 / lambda[j]);
        }
    }
    r->lambda_l = lambdaL;
    r->eta_l = std::exp(lnEta);
    r->nu_l = r->eta_l / r->d_l;
    r->Pr_l = r->eta_l * r->cp_l / r->lambda_l;
}

void PRSolver::computeVLETransportProperties_phxi(double, double, const double* xi, RefrigerantProperties* record) {
    computeVLETransportProperties_dTxi(-1, -1, xi, record);
}
void PRSolver::computeVLETransportProperties_psxi(double, double, const double* xi, RefrigerantProperties* record) {
    computeVLETransportProperties_dTxi(-1, -1, xi, record);
}
void PRSolver::computeVLETransportProperties_pTxi(double, double, const double* xi, RefrigerantProperties* record) {
    computeVLETransportProperties_dTxi(-1, -1, xi, record);
}

}  // namespace Vedur
