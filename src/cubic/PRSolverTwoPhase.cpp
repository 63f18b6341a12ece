// Two-phase computations of the cubic solver: where a state lies against
// the saturation block (with sides a search did not find), states from
// (p, h) and (p, s), the VLE blocks, the two-phase states and the transport
// properties of the two phases. The isothermal flash is in PRSolverFlash.cpp.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "cubic/PRSolver.h"

namespace Vedur {

namespace {

constexpr int N = kCubicMaxComponents;

}  // namespace

// ---------------------------------------------------------------- where a state lies

PRSolver::Side PRSolver::sideOf(double value, double bubble, double dew, const PRProperties* r, double) const {
    if (r->aboveEnvelope) return Side::noEnvelope;
    // A mixture without either end at a pressure within its envelope: the
    // searches failed there.
    if (!r->bubbleFound && !r->dewFound) return nc == 1 ? Side::noEnvelope : Side::undecided;
    if (r->bubbleFound && value <= bubble) return Side::liquid;
    if (r->dewFound && value >= dew) return Side::vapour;
    return r->bubbleFound && r->dewFound ? Side::twoPhase : Side::undecided;
}

void PRSolver::boundsOf(Input input, const PRProperties* r, double& bubble, double& dew) {
    bubble = input == Input::pT ? r->T_bubble : input == Input::ph ? r->h_bubble : r->s_bubble;
    dew = input == Input::pT ? r->T_dew : input == Input::ph ? r->h_dew : r->s_dew;
}

void PRSolver::onePhaseLimits(const PRProperties* r, double, double& TBubble, double& TDew) const {
    if (r->aboveEnvelope || (!r->bubbleFound && !r->dewFound)) {
        TBubble = TDew = kRootByGibbsEnergy;
    } else if (r->bubbleFound && r->dewFound) {
        TBubble = r->T_bubble;
        TDew = r->T_dew;
    } else {
        TBubble = TDew = r->bubbleFound ? r->T_bubble : r->T_dew;
    }
}

PRSolver::Side PRSolver::sideAt(Input input, double p, double value, PRProperties* r) {
    if (r->deactivateTwoPhaseRegion) return Side::noEnvelope;
    double bubble, dew;
    boundsOf(input, r, bubble, dew);
    const Side side = sideOf(value, bubble, dew, r, p);
    // Between two stable ends of the two-phase range the flash finds the
    // split; (p, h) and (p, s) states are checked after their search.
    if (input != Input::pT || nc == 1 || side == Side::twoPhase) return side;
    if (r->decidedP == p && r->decidedT == value) return static_cast<Side>(r->decidedSide);
    // A (p, T) state is one phase only where the stability test of the
    // record's phase (on its root of lower Gibbs energy) says so: outside
    // the range there may be a liquid-liquid split, above the envelope a
    // split of two dense phases. A phase that does not split lies on the
    // side of the end next to it.
    double z[N], lnPhi[N];
    Mole(r->xi.data(), z);
    PR_EOS_cache c;
    bool liquidRoot = false;
    stableRootLnPhi(value, p, z, lnPhi, c, &liquidRoot);
    Side decided = Side::twoPhase;
    if (isStablePhase(value, p, z, liquidRoot, nullptr, r->decidedTrial)) {
        if (side != Side::undecided)
            decided = side;
        else if (r->dewFound)
            decided = value < r->T_dew ? Side::liquid : Side::vapour;
        else if (r->bubbleFound)
            decided = value > r->T_bubble ? Side::vapour : Side::liquid;
        else
            // Liquid-like: denser than the critical density of the cubic at
            // this composition.
            decided = liquidRoot || c.Z * R * value / p < criticalVolumeRatio() * c.b ? Side::liquid : Side::vapour;
    }
    r->decidedP = p;
    r->decidedT = value;
    r->decidedSide = static_cast<int>(decided);
    return decided;
}

void PRSolver::decideAndCompute(Input input, double p, double value, const double* xi, PRProperties* r) {
    if (r->deactivateTwoPhaseRegion) {
        compute(input, false, p, value, xi, r);
        return;
    }
    const Side side = sideAt(input, p, value, r);
    if (input == Input::pT || nc == 1) {
        if (side == Side::undecided) {
            clearSinglePhaseFields(r);
            r->q = -1;
            return;
        }
        r->isTwoPhase = side == Side::twoPhase;
        compute(input, r->isTwoPhase, p, value, xi, r);
        return;
    }
    // (p, h) and (p, s) of a mixture: the state the saturation block points
    // to, kept where the stability test at its temperature agrees (a split
    // the VLE block found is stable; a one-phase state is stable on its
    // root); else the equilibrium state of that h or s wherever it lies.
    const bool enthalpy = input == Input::ph;
    if (side == Side::twoPhase && r->q >= 0 && r->q <= 1) {
        r->isTwoPhase = true;
        compute(input, true, p, value, xi, r);
        return;
    }
    if (side == Side::liquid || side == Side::vapour || side == Side::noEnvelope) {
        r->isTwoPhase = false;
        onePhaseInversion(enthalpy, p, value, r);
        if (r->T > 0 && onePhaseStable(p, r->T, r)) return;
    }
    double T = 0;
    bool twoPhase = false;
    Jump jump;
    if (!equilibriumTemperature(enthalpy, p, value, r, T, twoPhase, jump)) {
        char text[200];
        compositionText(r, text, sizeof text);
        const char* where = enthalpy ? "PRSolver::compute1PProperties_phxi" : "PRSolver::compute1PProperties_psxi";
        const char* name = enthalpy ? "h" : "s";
        if (jump.Tlow > 0)
            r->error_Class(where,
                           "No state found at p=%g Pa, %s=%g, xi={%s}: at this pressure %s jumps from %g at T=%.9g K "
                           "to %g at T=%.9g K, where a third phase appears; no one phase or phase split gives a value "
                           "in between.\n",
                           p, name, value, text, name, jump.low, jump.Tlow, jump.high, jump.Thigh);
        else
            r->error_Class(where,
                           "No state found at p=%g Pa, %s=%g, xi={%s}: neither one phase nor a stable phase split "
                           "gives it.\n",
                           p, name, value, text);
        clearSinglePhaseFields(r);
        noPhaseSplit(r);
        r->q = -1;
        r->p = p;
        (enthalpy ? r->h : r->s) = value;
        return;
    }
    r->isTwoPhase = twoPhase;
    if (twoPhase) {
        vleFromSplit(input, p, T, r);
        compute(input, true, p, value, xi, r);
        return;
    }
    // One phase at T, on its root of lower Gibbs energy.
    compute1PProperties_pTxi(p, T, xi, r);
    r->q = onePhaseQuality(r);
    (enthalpy ? r->h : r->s) = value;
}

bool PRSolver::onePhaseStable(double p, double T, PRProperties* r) {
    double z[N], lnPhi[N];
    Mole(r->xi.data(), z);
    PR_EOS_cache c;
    bool liquidRoot = false;
    stableRootLnPhi(T, p, z, lnPhi, c, &liquidRoot);
    // The state's root is the one of lower Gibbs energy, and no phase splits off.
    const double d = p / (c.Z * R / r->M * T);
    return std::fabs(d / r->d - 1) < 1e-9 && isStablePhase(T, p, z, liquidRoot, nullptr);
}

double PRSolver::equilibriumValue(bool enthalpy, double p, double T, PRProperties* s, bool& twoPhase) {
    double z[N], lnPhi[N];
    Mole(s->xi.data(), z);
    PR_EOS_cache c;
    bool liquidRoot = false;
    stableRootLnPhi(T, p, z, lnPhi, c, &liquidRoot);
    twoPhase = !isStablePhase(T, p, z, liquidRoot, nullptr, s->decidedTrial);
    if (!twoPhase) {
        scratchState(s, p, T, kRootByGibbsEnergy, kRootByGibbsEnergy);
    } else {
        // The flash from the phase that splits off (no saturation block).
        s->decidedP = p;
        s->decidedT = T;
        s->decidedSide = static_cast<int>(Side::twoPhase);
        s->bubbleFound = s->dewFound = false;
        scratchState(s, p, T, 0, HUGE_VAL);
    }
    return enthalpy ? s->h : s->s;
}

bool PRSolver::equilibriumTemperature(bool enthalpy, double p, double target, PRProperties* r, double& T,
                                      bool& twoPhase, Jump& jump) {
    PRProperties* s = enthalpy ? enthalpyScratchProperties : entropyScratchProperties;
    copyMassFaction_xi(r->xi.data(), s);
    s->M = _M_xi(s->xi.data());
    Mole(s->xi.data(), s->x.data());
    // h and s of the equilibrium state rise with T at constant p, through
    // one- and two-phase states alike: bisection with secant steps
    // (Illinois) on value - target.
    // (The scratch flashes report nothing: a failed one moves the search.)
    const bool quiet = quietFlash_;
    quietFlash_ = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{quietFlash_, quiet};
    const auto f = [&](double t, bool& two) { return equilibriumValue(enthalpy, p, t, s, two) - target; };
    double lo = TMin, hi = enthalpy ? std::min(TMax, r->T_cct > 200 ? 3 * r->T_cct : 600) : TMax;
    bool twoLo = false, twoHi = false;
    double fLo = f(lo, twoLo), fHi = f(hi, twoHi);
    // A bracket end without a state (no split found where the feed splits)
    // moves inwards.
    for (int k = 0; k < 20 && std::isnan(fHi); ++k) fHi = f(hi *= 0.97, twoHi);
    for (int k = 0; k < 20 && std::isnan(fLo) && lo < hi; ++k) fLo = f(lo *= 1.03, twoLo);
    while (fLo > 0 && lo > 0.25 * TMin) {
        double next = std::max(0.25 * TMin, 0.8 * lo);
        bool two = false;
        double fNext = f(next, two);
        // No stable state found there (next to a temperature where a third
        // phase appears): a point a little further down.
        for (int k = 0; k < 5 && std::isnan(fNext) && next > 0.25 * TMin; ++k)
            fNext = f(next = std::max(0.25 * TMin, 0.97 * next), two);
        if (std::isnan(fNext)) break;
        lo = next;
        fLo = fNext;
        twoLo = two;
    }
    if (!(fLo <= 0 && fHi >= 0)) return false;
    // The values at the bracket's ends (fLo and fHi are scaled by the
    // Illinois steps): where the bracket closes on a temperature at which
    // the value jumps, they name the jump.
    double vLo = fLo + target, vHi = fHi + target;
    const auto jumpFound = [&] {
        if (hi - lo > 1) return false;
        jump = {lo, vLo, hi, vHi};
        return true;
    };
    int kept = 0;
    for (int it = 0; it < 200 && hi - lo > 1e-11 * hi; ++it) {
        double t = fHi - fLo > 0 ? lo - fLo * (hi - lo) / (fHi - fLo) : 0.5 * (lo + hi);
        // A failed split (NaN) or a secant step next to an end: halve.
        if (!(t > lo + 1e-3 * (hi - lo) && t < hi - 1e-3 * (hi - lo))) t = 0.5 * (lo + hi);
        bool two = false;
        double ft = f(t, two);
        // No split found at t: a point next to it.
        for (int k = 1; k <= 4 && std::isnan(ft); ++k) ft = f(t = lo + (hi - lo) * (0.5 + 0.1 * k * (k % 2 ? 1 : -1)), two);
        if (std::isnan(ft)) {
            jumpFound();
            return false;
        }
        if (ft == 0) {
            lo = hi = t;
            twoLo = twoHi = two;
            break;
        }
        if (ft < 0) {
            lo = t;
            fLo = ft;
            vLo = ft + target;
            twoLo = two;
            if (kept == -1) fHi *= 0.5;
            kept = -1;
        } else {
            hi = t;
            fHi = ft;
            vHi = ft + target;
            twoHi = two;
            if (kept == 1) fLo *= 0.5;
            kept = 1;
        }
    }
    const double scale = std::max(1e3, std::fabs(target));
    // Closed on a step of the value (no state between the two sides).
    if (std::min(std::fabs(vLo - target), std::fabs(vHi - target)) > 1e-6 * scale) {
        jumpFound();
        return false;
    }
    T = std::fabs(vLo - target) < std::fabs(vHi - target) ? lo : hi;
    bool two = false;
    if (std::isnan(f(T, two))) return false;
    twoPhase = two;
    if (!twoPhase) return true;
    // Two phases: the split of the search, brought to the target on the
    // split itself (Newton on its equations with h, or on T for s; its trial
    // flashes report nothing either: the answer's own flash below does).
    const auto searchSplit = [&] {
        r->q = s->q;
        r->d_l = s->d_l;
        r->d_v = s->d_v;
        std::copy(s->xi_l.begin(), s->xi_l.end(), r->xi_l.begin());
        std::copy(s->xi_v.begin(), s->xi_v.end(), r->xi_v.begin());
        std::copy(s->x_l.begin(), s->x_l.end(), r->x_l.begin());
        std::copy(s->x_v.begin(), s->x_v.end(), r->x_v.begin());
        r->T = T;
    };
    searchSplit();
    double Tsplit = T;
    if (twoPhaseTemperature(enthalpy, p, target, r, T * (1 - 1e-3), T * (1 + 1e-3), scale, Tsplit)) {
        T = Tsplit;
        return true;
    }
    quietFlash_ = quiet;
    // Else the split at the search's temperature (h within its tolerance),
    // its flash started from that split (the Newton steps above moved the
    // record's phases).
    searchSplit();
    double z[N];
    Mole(r->xi.data(), z);
    r->decidedP = p;
    r->decidedT = T;
    r->decidedSide = static_cast<int>(Side::twoPhase);
    std::copy(s->decidedTrial, s->decidedTrial + nc, r->decidedTrial);
    return flash(T, p, r->xi.data(), r->q, r->xi_l.data(), r->xi_v.data(), r->d_l, r->d_v, true, r) &&
           splitDerivatives(T, p, z, r, r->split);
}

void PRSolver::compute(Input input, bool twoPhase, double p, double value, const double* xi, PRProperties* r) {
    switch (input) {
        case Input::pT:
            twoPhase ? compute2PProperties_pTxi(p, value, xi, r) : compute1PProperties_pTxi(p, value, xi, r);
            break;
        case Input::ph:
            twoPhase ? compute2PProperties_phxi(p, value, xi, r) : compute1PProperties_phxi(p, value, xi, r);
            break;
        case Input::ps:
            twoPhase ? compute2PProperties_psxi(p, value, xi, r) : compute1PProperties_psxi(p, value, xi, r);
            break;
        case Input::dT:
            break;
    }
}

void PRSolver::computeProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) {
    decideAndCompute(Input::pT, p, T, xi, asCubicRecord(record));
}
void PRSolver::computeProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) {
    decideAndCompute(Input::ph, p, h, xi, asCubicRecord(record));
}
void PRSolver::computeProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) {
    decideAndCompute(Input::ps, p, s, xi, asCubicRecord(record));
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
        if (liquidRootAt(T, p, T_bubble, T_dew, s->x.data(), s->cache))
            rhol(T, p, R / s->M, &s->d, false, &s->cache);
        else
            rhov(T, p, &s->d, false, &s->cache);
        s->d = p / (s->cache.Z * (R / s->M) * T);
        cp_h_s_beta_kappa(p, T, s->xi.data(), s->x.data(), s->d, &s->cache, s->cp, s->h, s->s, s->beta, s->kappa);
        return;
    }
    if (!flash(T, p, s->xi.data(), s->q, s->xi_l.data(), s->xi_v.data(), s->d_l, s->d_v, true, s)) {
        s->h = s->s = std::nan("");
        return;
    }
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
        if (!r->aboveEnvelope) {
            if (r->bubbleFound && bubble >= value)
                THigh = r->T_bubble;  // compressed liquid
            else if (r->dewFound && value >= dew)
                TLow = r->T_dew;  // superheated vapour
        }
    }
    PRProperties* scratch = enthalpy ? enthalpyScratchProperties : entropyScratchProperties;
    copyMassFaction_xi(r->xi.data(), scratch);
    scratch->M = _M_xi(scratch->xi.data());
    Mole(scratch->xi.data(), scratch->x.data());
    // Within the bracket every temperature is one-phase, on the side the
    // saturation block gives.
    double TBubble, TDew;
    onePhaseLimits(r, p, TBubble, TDew);
    if (r->deactivateTwoPhaseRegion) TBubble = TDew = r->Tc;
    InversionData data{p, TBubble, TDew, value, value};
    const auto residual = [&](double T) {
        return enthalpy ? specificEnthalpyResiduum(&data, T) : specificEntropyResiduum(&data, T);
    };
    // A liquid whose bubble point lies below the range's lower limit.
    if (!(TLow < THigh)) TLow = 0.8 * THigh;
    const double fHigh = residual(THigh);
    double fLow = residual(TLow);
    // Colder than the lower limit of the range (where the ideal-gas data are
    // taken at that limit): searched further down to a quarter of it, and
    // reported by the range warning of the state's temperature.
    while (fLow < 0 && fHigh < 0 && TLow > 0.25 * TMin) {
        TLow = std::max(0.25 * TMin, 0.8 * TLow);
        fLow = residual(TLow);
    }
    double start = r->T;
    if (!(start >= TLow && start <= THigh)) start = 0.5 * (TLow + THigh);
    const double fStart = residual(start);
    double T = start;
    if ((enthalpy ? enthalpyBrent : entropyBrent).zbrentStart(&data, start, fStart, TLow, fLow, THigh, fHigh, &T) !=
        0) {
        r->error_Class(enthalpy ? "PRSolver::compute1PProperties_phxi" : "PRSolver::compute1PProperties_psxi",
                       "No one-phase temperature between %g K and %g K gives p=%g Pa, %s=%g.\n", TLow, THigh, p,
                       enthalpy ? "h" : "s", value);
        clearSinglePhaseFields(r);
        r->q = -1;
        r->p = p;
        (enthalpy ? r->h : r->s) = value;
        return;
    }
    r->T = T;
    r->q = onePhaseQuality(r);
    calc_values(T, r->xi.data(), true, r->x.data(), &r->cache);
    r->cache.M = r->M;
    const bool bothFound = r->bubbleFound && r->dewFound;
    bool liquid = liquidRootAt(T, p, TBubble, TDew, r->x.data(), r->cache);
    if (bothFound && TBubble != kRootByGibbsEnergy)
        liquid = enthalpy ? value < 0.5 * (r->h_bubble + r->h_dew) : T < 0.5 * (r->T_bubble + r->T_dew);
    else if (r->bubbleFound != r->dewFound)
        liquid = r->bubbleFound;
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

// ---------------------------------------------------------------- two-phase temperature at (p, h) and (p, s)

bool PRSolver::twoPhaseTemperature(bool enthalpy, double p, double target, PRProperties* r, double& T) {
    const double yb = enthalpy ? r->h_bubble : r->s_bubble, yd = enthalpy ? r->h_dew : r->s_dew;
    // h and s rise with T across the dome: a bracket from the saturated ends.
    T = r->T;
    if (!(T > r->T_bubble && T < r->T_dew)) T = r->T_bubble + (target - yb) / (yd - yb) * (r->T_dew - r->T_bubble);
    return twoPhaseTemperature(enthalpy, p, target, r, r->T_bubble, r->T_dew, std::max(std::fabs(yd - yb), 1.0), T);
}

bool PRSolver::twoPhaseTemperature(bool enthalpy, double p, double target, PRProperties* r, double Tb, double Td,
                                   double scale, double& T) {
    const int n = nc;
    double lo = Tb, hi = Td;
    if (!(T > Tb && T < Td)) T = 0.5 * (Tb + Td);
    double z[N];
    Mole(r->xi.data(), z);
    SplitState& st = r->split;
    if (enthalpy) {
        // Newton on (ln K, beta, T) with the mixture's h as last equation; a
        // step that does not lower the residual is halved. Accepted: the
        // equations to rounding, distinct phases, 0 <= beta <= 1.
        const auto newton = [&] {
            double u[N + 2], start[N + 2], step[N + 2];
            double num = 0, den = 0;
            for (int i = 0; i < n; ++i) {
                const double xl = r->x_l[static_cast<size_t>(i)], xv = r->x_v[static_cast<size_t>(i)];
                if (!(xl > 0 && xv > 0)) return false;
                u[i] = std::log(xv / xl);
                num += (z[i] - xl) * (xv - xl);
                den += (xv - xl) * (xv - xl);
            }
            u[n] = num / den;
            u[n + 1] = T;
            SplitNewtonRows rows;
            double previousNorm = HUGE_VAL, factor = 1;
            bool havePrevious = false;
            const auto accepted = [&] {
                double distance = 0;
                for (int i = 0; i < n; ++i) distance = std::max(distance, std::fabs(u[i]));
                T = u[n + 1];
                r->q = st.Q;
                if (!(u[n] >= -1e-12 && u[n] <= 1 + 1e-12 && distance > 1e-7 &&
                      std::fabs(r->d_l / r->d_v - 1) > 1e-6))
                    return false;
                // Labelled by density and stable (as every split).
                const bool swapped = r->d_l < r->d_v;
                double beta = u[n];
                if (!stableSplit(T, p, beta, r, nullptr)) return false;
                if (swapped) r->q = 1 - st.Q;
                return true;
            };
            for (int iteration = 0; iteration < 40; ++iteration) {
                const bool evaluated =
                    u[n + 1] > Tb && u[n + 1] < Td && splitDerivatives(u[n + 1], p, z, u, u[n], r, st, &rows);
                double norm = 0;
                if (evaluated) {
                    for (int i = 0; i <= n; ++i) norm = std::max(norm, std::fabs(rows.G[i]));
                    norm = std::max(norm, std::fabs(st.h - target) / scale);
                }
                if (evaluated && norm < 1e-12) return accepted();
                if (!evaluated || !(norm < previousNorm)) {
                    if (!havePrevious) return false;
                    if (factor < 1e-3) {
                        if (!(previousNorm <= 1e-9)) return false;
                        for (int i = 0; i < n + 2; ++i) u[i] = start[i];
                        return splitDerivatives(u[n + 1], p, z, u, u[n], r, st, nullptr) && accepted();
                    }
                    factor *= 0.5;
                    for (int i = 0; i < n + 2; ++i) u[i] = start[i] - factor * step[i];
                    continue;
                }
                for (int i = 0; i <= n; ++i) step[i] = rows.G[i];
                step[n + 1] = st.h - target;
                if (!rows.J.factor(n + 2) || !rows.J.solve(step)) return false;
                for (int i = 0; i < n + 2; ++i) start[i] = u[i];
                previousNorm = norm;
                havePrevious = true;
                factor = 1;
                for (int i = 0; i < n + 2; ++i) u[i] -= step[i];
            }
            return false;
        };
        // From the record's last split when it has one inside the bubble and
        // dew temperatures, else (or when that fails) from the flash at the
        // start temperature.
        const double Tstart = T;
        if (r->T > Tb && r->T < Td && r->q >= 0 && r->q <= 1) {
            T = r->T;
            if (newton()) return true;
        }
        T = Tstart;
        return flash(T, p, r->xi.data(), r->q, r->xi_l.data(), r->xi_v.data(), r->d_l, r->d_v, true, r) && newton();
    }
    if (!flash(T, p, r->xi.data(), r->q, r->xi_l.data(), r->xi_v.data(), r->d_l, r->d_v, true, r)) return false;
    // (p, s): Newton on T with flashes, ds/dT = (dh/dT) / T along the split.
    for (int iteration = 0; iteration < 60; ++iteration) {
        if (iteration > 0 &&
            !flash(T, p, r->xi.data(), r->q, r->xi_l.data(), r->xi_v.data(), r->d_l, r->d_v, true, r))
            return false;
        if (!splitDerivatives(T, p, z, r, st)) return false;
        const double f = st.s - target;
        const double slope = st.dhdT_p / T;
        if (f < 0)
            lo = T;
        else
            hi = T;
        if (std::fabs(f) <= 1e-13 * std::max(1.0, std::fabs(target))) return true;
        double next = T - f / slope;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        const bool last = std::fabs(next - T) <= 1e-12 * T;
        T = next;
        if (last) {
            return flash(T, p, r->xi.data(), r->q, r->xi_l.data(), r->xi_v.data(), r->d_l, r->d_v, true, r) &&
                   splitDerivatives(T, p, z, r, st);
        }
        if (hi - lo <= 1e-12 * T) return false;
    }
    return false;
}

// ---------------------------------------------------------------- VLE blocks

void PRSolver::noPhaseSplit(PRProperties* r) {
    for (double* f : {&r->d_l, &r->d_v, &r->h_l, &r->h_v, &r->p_l, &r->p_v, &r->s_l, &r->s_v, &r->T_l, &r->T_v,
                      &r->cp_l, &r->cp_v, &r->cv_l, &r->cv_v, &r->beta_l, &r->beta_v, &r->kappa_l, &r->kappa_v,
                      &r->M_l, &r->M_v, &r->q})
        *f = -1;
    for (std::vector<double>* v : {&r->x_l, &r->x_v, &r->xi_l, &r->xi_v})
        for (double& e : *v) e = -1;
}

void PRSolver::vleBlock(Input input, double p, double second, const double* xi, PRProperties* r) {
    r->p = p;
    if (input == Input::pT) r->T = second;
    if (input == Input::ph) r->h = second;
    if (input == Input::ps) r->s = second;
    const int n = nc;
    const auto copyFirst = [n](const std::vector<double>& from, std::vector<double>& to) {
        std::copy(from.begin(), from.begin() + n, to.begin());
    };
    const Side side = sideAt(input, p, second, r);
    // Undecided, or one-phase next to an end that was not found: no phase
    // split to give.
    if (side == Side::undecided || (side == Side::liquid && !r->bubbleFound) ||
        (side == Side::vapour && !r->dewFound)) {
        // A temperature below the range, where the searches for the ends do
        // not reach, is the reason the caller hears (a -1 is not reported
        // after the call). Inside the exported function's bracket: depth 1
        // is the caller's.
        if (input == Input::pT && second < range.Tmin)
            Vedur::warnBeyondRange(r->temperatureRangeWarned, MessageRoute{&r->functions, r->instanceID},
                                   "PRSolver::computeVLEProperties_pTxi", "T", second, range.Tmin, range.Tmax,
                                   mediumName.c_str(), range.consequence, 1);
        noPhaseSplit(r);
        return;
    }
    const bool glideFree = r->bubbleFound && r->dewFound && std::fabs(r->T_bubble - r->T_dew) < 1e-5;
    if ((n != 1 && !glideFree) || (side == Side::noEnvelope && p < r->pc)) {
        if (side == Side::noEnvelope) {
            // Above the critical pressure, or no envelope at p: both sides
            // the critical state.
            copyFirst(r->x, r->x_l);
            copyFirst(r->x, r->x_v);
            copyFirst(r->xi, r->xi_l);
            copyFirst(r->xi, r->xi_v);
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
        if (side == Side::twoPhase) {
            double T = second;
            const bool found =
                input == Input::pT
                    ? flash(T, p, r->xi.data(), r->q, r->xi_l.data(), r->xi_v.data(), r->d_l, r->d_v, true, r)
                    : twoPhaseTemperature(input == Input::ph, p, second, r, T);
            if (!found) {
                // (p, h) and (p, s): the equilibrium search of the state follows.
                noPhaseSplit(r);
                return;
            }
            vleFromSplit(input, p, T, r);
            return;
        }
        if (side == Side::liquid) {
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
        // An end of the other kind (the mixture the lighter phase at a lower
        // end, the denser at an upper end): the denser phase is the liquid.
        if (side == Side::liquid ? r->lowerIsDewPoint : r->upperIsBubblePoint) {
            std::swap_ranges(r->x_l.begin(), r->x_l.begin() + n, r->x_v.begin());
            std::swap_ranges(r->xi_l.begin(), r->xi_l.begin() + n, r->xi_v.begin());
            std::swap(r->d_l, r->d_v);
            std::swap(r->h_l, r->h_v);
            std::swap(r->s_l, r->s_v);
            std::swap(r->cp_l, r->cp_v);
            std::swap(r->cv_l, r->cv_v);
            std::swap(r->beta_l, r->beta_v);
            std::swap(r->kappa_l, r->kappa_v);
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

void PRSolver::vleFromSplit(Input input, double p, double T, PRProperties* r) {
    const int n = nc;
    r->T = T;
    if (input == Input::pT) {
        cp_h_s_beta_kappa(p, T, r->xi_l.data(), r->x_l.data(), r->d_l, &r->liquidCache, r->cp_l, r->h_l, r->s_l,
                          r->beta_l, r->kappa_l);
        cp_h_s_beta_kappa(p, T, r->xi_v.data(), r->x_v.data(), r->d_v, &r->vapourCache, r->cp_v, r->h_v, r->s_v,
                          r->beta_v, r->kappa_v);
    } else {
        r->dxi_aux2.resize(std::max<size_t>(r->dxi_aux2.size(), static_cast<size_t>(n)));
        r->dxi_aux1.resize(std::max<size_t>(r->dxi_aux1.size(), static_cast<size_t>(n)));
        cp_h_s_beta_kappa_derivatives(p, T, r->xi_v.data(), r->x_v.data(), r->d_v, &r->vapourCache, r->cp_v, r->h_v,
                                      r->s_v, r->beta_v, r->kappa_v, r->drhodh_pxi_v, r->drhodp_hxi_v,
                                      r->dxi_aux2.data());
        cp_h_s_beta_kappa_derivatives(p, T, r->xi_l.data(), r->x_l.data(), r->d_l, &r->liquidCache, r->cp_l, r->h_l,
                                      r->s_l, r->beta_l, r->kappa_l, r->drhodh_pxi_l, r->drhodp_hxi_l,
                                      r->dxi_aux1.data());
    }
    // Values the flash does not give.
    r->cv_l = r->cv_v = -1;
    r->M_l = r->liquidCache.M;
    r->M_v = r->vapourCache.M;
    r->T_l = r->T_v = T;
    r->p_l = r->p_v = p;
}

void PRSolver::setVLE_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) {
    const PRProperties* r = asCubicRecord(record);
    if (nc > 1 && record->validityLevel > 2 && !r->aboveEnvelope && !(r->bubbleFound && r->dewFound))
        record->validityLevel = 2;
    FluidSolver::setVLE_pTxi(p, T, xi, record);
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
    const bool glideFree = r->bubbleFound && r->dewFound && std::fabs(r->T_bubble - r->T_dew) < 1e-5;
    if (!pure && !glideFree && input != Input::dT && !(r->q >= 0 && r->q <= 1)) {
        // The phase split was not found (the flash or the temperature search
        // reported it): no state.
        clearSinglePhaseFields(r);
        r->q = -1;
        return;
    }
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
    // Mixture with glide at (p, h): the derivatives of the split along the
    // equilibrium, kept by the temperature search at its final state.
    const SplitState& st = r->split;
    const double d2 = d * d;
    r->drhodh_pxi = -d2 * st.dvdT_p / st.dhdT_p;
    r->drhodp_hxi = -d2 * (st.dvdp_T - st.dvdT_p * st.dhdp_T / st.dhdT_p);
    for (int k = 0; k + 1 < n; ++k)
        r->drhodxi_ph[static_cast<size_t>(k)] = -d2 * (st.dvdxi_pT[k] - st.dvdT_p * st.dhdxi_pT[k] / st.dhdT_p);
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
