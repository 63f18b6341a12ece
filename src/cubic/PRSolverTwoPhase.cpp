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

void copyFirst(const std::vector<double>& from, std::vector<double>& to, int n) {
    std::copy(from.begin(), from.begin() + n, to.begin());
}

}  // namespace

// ---------------------------------------------------------------- where a state lies

PRSolver::Side PRSolver::sideOf(double value, double bubble, double dew, const PRProperties* r, double) const {
    if (r->aboveEnvelope) return Side::noEnvelope;
    if (!r->bubbleFound && !r->dewFound) return Side::noEnvelope;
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
    return sideOf(value, bubble, dew, r, p);
}

int PRSolver::sideOfPhase(const double* x, double d) const { return vapourLike(x, d) ? kVapourSide : kLiquidSide; }

void PRSolver::refuseState(PRProperties* r) {
    clearSinglePhaseFields(r);
    // (A pure fluid's phase values are its saturated states at the
    // pressure, which the next state at that pressure reads again.)
    if (nc > 1) noPhaseSplit(r);
    r->q = -1;
}

void PRSolver::decideAndCompute(Input input, double p, double value, const double* xi, PRProperties* r) {
    if (r->deactivateTwoPhaseRegion) {
        compute(input, false, p, value, xi, r);
        return;
    }
    if (nc > 1) {
        // The decision the VLE block of these inputs made, else a new one
        // (the same: it depends on the inputs alone).
        PRProperties::Decision& d = r->decision;
        const bool fresh = d.fresh && d.input == static_cast<int>(input) && d.p == p && d.value == value;
        if (!fresh) {
            decide(input, p, value, r);
            if (d.kind == kTwoPhase) vleFromSplit(input, p, d.T, r);
        }
        d.fresh = false;
        if (d.kind == kTwoPhase) {
            r->isTwoPhase = true;
            compute(input, true, p, value, xi, r);
            // The state of these inputs: its h (s) is the input (the
            // phases' mean differs from it in the last digits).
            if (input == Input::ph && r->q != -1) r->h = value;
            if (input == Input::ps && r->q != -1) r->s = value;
            return;
        }
        r->isTwoPhase = false;
        if (d.kind == kNoState) {
            refuseState(r);
        } else {
            compute1PProperties_pTxi(p, d.T, xi, r);
            // The side the decision gave (the same rule on the same root).
            if (r->q != -1) r->q = d.kind == kLiquidSide ? 0 : 1;
        }
        r->p = p;
        if (input == Input::pT) r->T = value;
        if (input == Input::ph) r->h = value;
        if (input == Input::ps) r->s = value;
        return;
    }
    const Side side = sideAt(input, p, value, r);
    if (input == Input::pT) {
        if (side == Side::undecided) {
            refuseState(r);
            return;
        }
        r->isTwoPhase = side == Side::twoPhase;
        compute(input, r->isTwoPhase, p, value, xi, r);
        return;
    }
    r->isTwoPhase = side == Side::twoPhase;
    compute(input, r->isTwoPhase, p, value, xi, r);
    if (r->isTwoPhase && input == Input::ph) r->h = value;
    if (r->isTwoPhase && input == Input::ps) r->s = value;
}

// ---------------------------------------------------------------- the state of a mixture's inputs

void PRSolver::decide(Input input, double p, double value, PRProperties* r) {
    PRProperties::Decision& d = r->decision;
    d.input = static_cast<int>(input);
    d.p = p;
    d.value = value;
    d.kind = kNoState;
    d.T = input == Input::pT ? value : 0;
    d.fresh = true;
    if (input == Input::pT)
        decideTemperature(p, value, r);
    else
        decideInversion(input == Input::ph, p, value, r);
}

PRSolver::Stability PRSolver::feedStability(double T, double p, const double* z, PRProperties* r, double* d) {
    double lnPhi[N];
    PR_EOS_cache c;
    bool liquidRoot = false;
    stableRootLnPhi(T, p, z, lnPhi, c, &liquidRoot);
    if (d) *d = p * _M_x(z) / (c.Z * R * T);
    r->decidedP = p;
    r->decidedT = T;
    const bool stable = isStablePhase(T, p, z, liquidRoot, nullptr, r->decidedTrial);
    r->decidedSide = stable ? 0 : 1;
    if (!stable) return Stability::unstable;
    if (!(marginalDistance_ < 0)) return Stability::stable;
    // Within the margin: the flash tries the split from that phase.
    std::copy(marginalTrial_, marginalTrial_ + nc, r->decidedTrial);
    r->decidedSide = 1;
    return Stability::marginal;
}

void PRSolver::decideTemperature(double p, double T, PRProperties* r) {
    PRProperties::Decision& d = r->decision;
    if (!withinContinuation(r, "PRSolver::compute1PProperties_pTxi", "T", T, p, T)) return;
    double z[N], density = 0;
    Mole(r->xi.data(), z);
    const Stability stability = feedStability(T, p, z, r, &density);
    if (stability != Stability::unstable) {
        // Stable, or within the margin without a split.
        if (stability == Stability::marginal) {
            const bool quiet = quietFlash_;
            quietFlash_ = true;
            const bool split =
                flash(T, p, r->xi.data(), r->q, r->xi_l.data(), r->xi_v.data(), r->d_l, r->d_v, true, r);
            quietFlash_ = quiet;
            if (split) {
                d.kind = kTwoPhase;
                return;
            }
        }
        d.kind = sideOfPhase(z, density);
        return;
    }
    // The flash starts from the phase that splits off.
    if (flash(T, p, r->xi.data(), r->q, r->xi_l.data(), r->xi_v.data(), r->d_l, r->d_v, true, r))
        d.kind = kTwoPhase;
}

void PRSolver::decideInversion(bool enthalpy, double p, double target, PRProperties* r) {
    PRProperties::Decision& d = r->decision;
    const char* where = enthalpy ? "PRSolver::compute1PProperties_phxi" : "PRSolver::compute1PProperties_psxi";
    const char* name = enthalpy ? "h" : "s";
    if (!withinContinuation(r, where, name, target, p, NAN)) return;
    PRProperties* s = enthalpy ? enthalpyScratchProperties : entropyScratchProperties;
    std::copy(r->xi.begin(), r->xi.begin() + nc, s->xi.begin());
    s->M = _M_xi(s->xi.data());
    Mole(s->xi.data(), s->x.data());
    // One phase on the root of lower Gibbs energy, whose h (s) rises with T
    // and steps up where the root changes: a bracketed search over every
    // temperature a state may have.
    InversionData data{p, kRootByGibbsEnergy, kRootByGibbsEnergy, target, target};
    const auto residual = [&](double T) {
        return enthalpy ? specificEnthalpyResiduum(&data, T) : specificEntropyResiduum(&data, T);
    };
    const double lo = lowestTemperature(), hi = highestTemperature();
    const double fLo = residual(lo), fHi = residual(hi);
    // First to 0.05 K (where the value steps, as where the root changes
    // inside the two-phase range, the search closes on the step), then the
    // secant from a first step with the state's slope (cp, or cp / T for s;
    // the scratch state's cp leaves out the curvature of a(T)): a one-phase
    // answer where that reaches the target. (A target beyond the
    // one-phase values of the ends may still be a split's: the equilibrium
    // search below decides.)
    const bool bracketed = fHi <= 0 && fLo >= 0;
    double T = 0.5 * (lo + hi);
    CBrent<PRSolver>& brent = enthalpy ? enthalpyBrent : entropyBrent;
    const double tolerance = brent.tol;
    brent.tol = 0.05;
    const int found = bracketed ? brent.zbrentStart(&data, lo, fLo, lo, fLo, hi, fHi, &T) : 1;
    brent.tol = tolerance;
    const double scale = std::max(1e3, std::fabs(target));
    double f = bracketed ? residual(T) : HUGE_VAL, Tprevious = NAN, fPrevious = NAN;
    for (int k = 0; k < 12 && found == 0 && std::fabs(f) > 1e-12 * scale; ++k) {
        const double slope = k == 0 ? (enthalpy ? s->cp : s->cp / T) : (fPrevious - f) / (T - Tprevious);
        const double step = f / slope;
        if (!(std::fabs(step) < 0.5) || step == 0) break;
        Tprevious = T;
        fPrevious = f;
        T += step;
        f = residual(T);
    }
    const bool onePhase = found == 0 && std::fabs(f) <= 1e-6 * scale && T >= lo && T <= hi;
    double z[N], density = 0;
    Mole(r->xi.data(), z);
    Stability stability = Stability::unstable;
    if (onePhase) {
        stability = feedStability(T, p, z, r, &density);
        if (stability == Stability::stable) {
            d.kind = sideOfPhase(z, density);
            d.T = T;
            return;
        }
    }
    // Two phases: a split at that temperature brought to the target on the
    // split itself, and taken where the equilibrium state at its
    // temperature (the (p, T) state's decision there) is that split.
    const bool quiet = quietFlash_;
    quietFlash_ = true;
    verifySplits_ = false;
    const double T1 = T;
    bool split = bracketed &&
                 flash(T, p, r->xi.data(), r->q, r->xi_l.data(), r->xi_v.data(), r->d_l, r->d_v, true, r) &&
                 splitTemperature(enthalpy, p, target, r, lo, hi, scale, T);
    verifySplits_ = true;
    bool two = false;
    split = split && std::fabs(equilibriumValue(enthalpy, p, T, s, two) - target) <= 1e-6 * scale && two;
    quietFlash_ = quiet;
    if (split) {
        d.kind = kTwoPhase;
        d.T = T;
        return;
    }
    if (onePhase && stability == Stability::marginal) {
        // No split within the margin: the one phase.
        d.kind = sideOfPhase(z, density);
        d.T = T1;
        return;
    }
    // Else the equilibrium search over the whole range, one or two phases.
    bool twoPhase = false;
    Jump jump;
    if (equilibriumTemperature(enthalpy, p, target, r, T, twoPhase, jump)) {
        d.T = T;
        if (twoPhase) {
            d.kind = kTwoPhase;
            return;
        }
        double lnPhi[N];
        PR_EOS_cache c;
        stableRootLnPhi(T, p, z, lnPhi, c, nullptr);
        d.kind = sideOfPhase(z, p * _M_x(z) / (c.Z * R * T));
        return;
    }
    char text[200];
    compositionText(r, text, sizeof text);
    if (jump.beyond)
        // Beyond the values of the lowest and the highest temperature.
        r->error_Class(where,
                       "No state at p=%g Pa, %s=%g: %s gives %s from %g to %g at this pressure between %g K and %g K "
                       "(its temperature range %g K to %g K continued), none beyond.\n",
                       p, name, target, mediumName.c_str(), name, jump.low, jump.high, jump.Tlow, jump.Thigh,
                       range.Tmin, range.Tmax);
    else if (jump.Tlow > 0)
        r->error_Class(where,
                       "No state found at p=%g Pa, %s=%g, xi={%s}: at this pressure %s jumps from %g at T=%.9g K "
                       "to %g at T=%.9g K, where a third phase appears; no one phase or phase split gives a value "
                       "in between.\n",
                       p, name, target, text, name, jump.low, jump.Tlow, jump.high, jump.Thigh);
    else
        r->error_Class(where,
                       "No state found at p=%g Pa, %s=%g, xi={%s}: neither one phase nor a stable phase split "
                       "gives it.\n",
                       p, name, target, text);
}

double PRSolver::equilibriumValue(bool enthalpy, double p, double T, PRProperties* s, bool& twoPhase) {
    double z[N];
    Mole(s->xi.data(), z);
    // The same decision as a (p, T) state's.
    const Stability stability = feedStability(T, p, z, s, nullptr);
    twoPhase = stability != Stability::stable;
    if (twoPhase) {
        // The flash from the phase that splits off (no saturation block).
        s->bubbleFound = s->dewFound = false;
        scratchState(s, p, T, 0, HUGE_VAL);
        if (stability == Stability::marginal && std::isnan(s->h)) twoPhase = false;
    }
    if (!twoPhase) scratchState(s, p, T, kRootByGibbsEnergy, kRootByGibbsEnergy);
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
    double lo = lowestTemperature(), hi = highestTemperature();
    bool twoLo = false, twoHi = false;
    double fLo = f(lo, twoLo), fHi = f(hi, twoHi);
    // A bracket end without a state (no split of two phases is stable
    // there, a third one appears) moves inwards until it has one.
    double noneLo = NAN, noneHi = NAN;  // the last ones passed without a state
    for (int k = 0; k < 100 && std::isnan(fHi) && hi > lo; ++k) {
        noneHi = hi;
        fHi = f(hi *= 0.95, twoHi);
    }
    for (int k = 0; k < 100 && std::isnan(fLo) && lo < hi; ++k) {
        noneLo = lo;
        fLo = f(lo *= 1.05, twoLo);
    }
    // Where the end moved past states that lie beyond the target already,
    // the states next to those without one (a third phase) are searched
    // too: the target may lie in the window between.
    const auto edge = [&](double& end, double& fEnd, bool& twoEnd, double none, bool low) {
        if (std::isnan(none) || !(low ? fEnd > 0 : fEnd < 0)) return;
        for (int k = 0; k < 60 && std::fabs(end - none) > 1e-12 * end; ++k) {
            const double mid = 0.5 * (end + none);
            bool two = false;
            const double fm = f(mid, two);
            if (std::isnan(fm)) {
                none = mid;
            } else {
                end = mid;
                fEnd = fm;
                twoEnd = two;
                if (low ? fEnd <= 0 : fEnd >= 0) return;
            }
        }
    };
    edge(lo, fLo, twoLo, noneLo, true);
    edge(hi, fHi, twoHi, noneHi, false);
    if (!(fLo <= 0 && fHi >= 0)) {
        if (!std::isnan(fLo) && !std::isnan(fHi)) jump = {lo, fLo + target, hi, fHi + target, true};
        return false;
    }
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
        // No state at t (where a third phase appears no split of two is
        // stable): a point with one on either side of t, halfway to the
        // bracket's end and closer to it in turn.
        const double at = t;
        for (int k = 1; k <= 24 && std::isnan(ft); ++k) {
            const double toward = k % 2 ? lo : hi, share = std::ldexp(1.0, -(k + 1) / 2);
            t = toward + share * (at - toward);
            ft = f(t, two);
        }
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
    // Closed on a step of the value (no state between the two sides); a
    // step within the rounding of the splits' values (next to a critical
    // point h changes by 1e5 J/kg within a kelvin) is none: the split's
    // own search below brings it to the target. Nor is a step between two
    // splits the bracket cannot resolve (the two-phase range of a
    // near-azeotrope, a few microkelvin wide, where h changes by 1e4 J/kg
    // within a microkelvin): the split's own search decides, and only where
    // it finds no stable split at the target is it a jump. (For h only: that
    // search tests its split for stability; the one for s, Newton on T with
    // flashes, would follow a split past a three-phase temperature.)
    const bool offTarget = std::min(std::fabs(vLo - target), std::fabs(vHi - target)) > 1e-6 * scale;
    const bool betweenSplits = enthalpy && twoLo && twoHi && hi - lo <= 1e-9 * hi;
    if (offTarget && !betweenSplits && !(std::fabs(vHi - vLo) <= 1e-4 * scale && hi - lo <= 1e-9 * hi)) {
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
        r->splitLiquidRoot[0] = s->splitLiquidRoot[0];
        r->splitLiquidRoot[1] = s->splitLiquidRoot[1];
        r->T = T;
    };
    searchSplit();
    double Tsplit = T;
    if (splitTemperature(enthalpy, p, target, r, T * (1 - 1e-3), T * (1 + 1e-3), scale, Tsplit)) {
        T = Tsplit;
        return true;
    }
    if (offTarget && betweenSplits && !(std::fabs(vHi - vLo) <= 1e-4 * scale)) {
        jumpFound();
        return false;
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
    if (!withinContinuation(r, enthalpy ? "PRSolver::compute1PProperties_phxi" : "PRSolver::compute1PProperties_psxi",
                            enthalpy ? "h" : "s", value, p, NAN)) {
        refuseState(r);
        r->p = p;
        (enthalpy ? r->h : r->s) = value;
        return;
    }
    // Every temperature a state may have: the range and its continuation.
    double TLow = lowestTemperature(), THigh = highestTemperature();
    const double bubble = enthalpy ? r->h_bubble : r->s_bubble, dew = enthalpy ? r->h_dew : r->s_dew;
    if (!r->deactivateTwoPhaseRegion && !r->aboveEnvelope) {
        if (r->bubbleFound && bubble >= value)
            THigh = std::min(THigh, r->T_bubble);  // compressed liquid
        else if (r->dewFound && value >= dew)
            TLow = std::max(TLow, r->T_dew);  // superheated vapour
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
    // A liquid whose bubble point lies below the lowest temperature.
    if (!(TLow < THigh)) TLow = 0.8 * THigh;
    const double fHigh = residual(THigh), fLow = residual(TLow);
    // From the middle of the bracket: the answer depends on the inputs alone.
    const double start = 0.5 * (TLow + THigh);
    const double fStart = residual(start);
    double T = start;
    if ((enthalpy ? enthalpyBrent : entropyBrent).zbrentStart(&data, start, fStart, TLow, fLow, THigh, fHigh, &T) !=
        0) {
        r->error_Class(enthalpy ? "PRSolver::compute1PProperties_phxi" : "PRSolver::compute1PProperties_psxi",
                       "No one-phase temperature between %g K and %g K gives p=%g Pa, %s=%g.\n", TLow, THigh, p,
                       enthalpy ? "h" : "s", value);
        refuseState(r);
        r->p = p;
        (enthalpy ? r->h : r->s) = value;
        return;
    }
    r->T = T;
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
    r->q = nc == 1 ? onePhaseQuality(r) : (sideOfPhase(r->x.data(), r->d) == kLiquidSide ? 0 : 1);
    if (!stableBeyondRange(enthalpy ? "PRSolver::compute1PProperties_phxi" : "PRSolver::compute1PProperties_psxi",
                           r))
        refuseState(r);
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

bool PRSolver::splitTemperature(bool enthalpy, double p, double target, PRProperties* r, double Tb, double Td,
                                double scale, double& T) {
    const int n = nc;
    double lo = Tb, hi = Td;
    if (!(T > Tb && T < Td)) return false;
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
                // (At an end of the range the vapour fraction lies within
                // rounding of 0 or 1.)
                r->q = std::min(1.0, std::max(0.0, swapped ? 1 - st.Q : st.Q));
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
        // From the split the record holds at T.
        return newton();
    }
    // (p, s): Newton on T with flashes, ds/dT = (dh/dT) / T along the split,
    // each from the split of the step before.
    struct Continue {
        bool& flag;
        bool saved;
        ~Continue() { flag = saved; }
    } from{flashFromPassedSplit_, flashFromPassedSplit_};
    flashFromPassedSplit_ = true;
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
    if (nc > 1 && !r->deactivateTwoPhaseRegion) {
        // A mixture: the state of these inputs, decided from them alone; a
        // split gives the phases, a one-phase state the ends of the
        // two-phase range at its pressure (its side's end), filled when
        // they are read.
        decide(input, p, second, r);
        r->phaseBlockPending = false;
        const PRProperties::Decision& d = r->decision;
        r->isTwoPhase = d.kind == kTwoPhase;
        if (d.kind == kTwoPhase) {
            vleFromSplit(input, p, d.T, r);
        } else if (d.kind == kNoState) {
            noPhaseSplit(r);
        } else {
            r->phaseBlockPending = true;
            r->pendingSide = d.kind;
            if (!deferPhaseBlock_) fillPhaseBlock(r);
        }
        return;
    }
    const Side side = sideAt(input, p, second, r);
    if (side == Side::undecided) {
        noPhaseSplit(r);
        return;
    }
    const int n = nc;
    if (n == 1 && side == Side::noEnvelope && p < r->pc) {
        // No saturation point below the critical pressure: both sides the
        // critical state.
        criticalPhaseBlock(p, r);
        return;
    }
    if (n != 1) {
        copyFirst(r->x, r->x_l, n);
        copyFirst(r->x, r->x_v, n);
    }
    // Liquid side the bubble state, vapour side the dew state.
    FluidSolver::computeVLEProperties_dTxi(-1, -1, xi, r);
}

void PRSolver::criticalPhaseBlock(double p, PRProperties* r) {
    const int n = nc;
    copyFirst(r->x, r->x_l, n);
    copyFirst(r->x, r->x_v, n);
    copyFirst(r->xi, r->xi_l, n);
    copyFirst(r->xi, r->xi_v, n);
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
}

void PRSolver::fillPhaseBlock(PRProperties* r) {
    if (!r->phaseBlockPending) return;
    r->phaseBlockPending = false;
    ensureEnds(r);
    const int n = nc;
    const double p = r->decision.p;
    const int side = r->pendingSide;
    if (r->aboveEnvelope) {
        // Above the phase envelope: both sides the critical state.
        criticalPhaseBlock(p, r);
        return;
    }
    // The end of the state's side (the lower end for a liquid-like state,
    // the upper for a vapour-like one); none found there: no phase values.
    if ((side == kLiquidSide && !r->bubbleFound) || (side == kVapourSide && !r->dewFound)) {
        noPhaseSplit(r);
        return;
    }
    // The bubble state on the liquid side and the dew state on the vapour
    // side; then the side's incipient phase in place of the other end.
    FluidSolver::computeVLEProperties_dTxi(-1, -1, nullptr, r);
    const bool lower = side == kLiquidSide;
    copyFirst(r->x, lower ? r->x_l : r->x_v, n);
    copyFirst(r->xi, lower ? r->xi_l : r->xi_v, n);
    copyFirst(lower ? r->x_vbubble : r->x_ldew, lower ? r->x_v : r->x_l, n);
    copyFirst(lower ? r->xi_vbubble : r->xi_ldew, lower ? r->xi_v : r->xi_l, n);
    (lower ? r->d_v : r->d_l) = lower ? r->d_vbubble : r->d_ldew;
    (lower ? r->T_v : r->T_l) = lower ? r->T_bubble : r->T_dew;
    (lower ? r->cv_v : r->cv_l) = -1;
    incipientValues(lower ? 0 : 1, p, r, lower ? r->cp_v : r->cp_l, lower ? r->h_v : r->h_l,
                    lower ? r->s_v : r->s_l, lower ? r->beta_v : r->beta_l, lower ? r->kappa_v : r->kappa_l);
    r->p_l = r->p_v = p;
    r->M_l = _M_x(r->x_l.data());
    r->M_v = _M_x(r->x_v.data());
    // An end of the other kind (the mixture the lighter phase at a lower
    // end, the denser at an upper end): the denser phase is the liquid.
    if (side == kLiquidSide ? r->lowerIsDewPoint : r->upperIsBubblePoint) {
        std::swap_ranges(r->x_l.begin(), r->x_l.begin() + n, r->x_v.begin());
        std::swap_ranges(r->xi_l.begin(), r->xi_l.begin() + n, r->xi_v.begin());
        std::swap(r->d_l, r->d_v);
        std::swap(r->h_l, r->h_v);
        std::swap(r->s_l, r->s_v);
        std::swap(r->cp_l, r->cp_v);
        std::swap(r->cv_l, r->cv_v);
        std::swap(r->beta_l, r->beta_v);
        std::swap(r->kappa_l, r->kappa_v);
        std::swap(r->M_l, r->M_v);
    }
}

void PRSolver::incipientValues(int side, double p, PRProperties* r, double& cp, double& h, double& s, double& beta,
                               double& kappa) {
    // (Another computation, as the envelope's trace, may have used the
    // cache since the end was found.)
    PR_EOS_cache& c = side == 0 ? r->bubbleVapourCache : r->dewLiquidCache;
    const double* xi = side == 0 ? r->xi_vbubble.data() : r->xi_ldew.data();
    const double* x = side == 0 ? r->x_vbubble.data() : r->x_ldew.data();
    double T = side == 0 ? r->T_bubble : r->T_dew, d = 0, scratch[N];
    const double Tend = T;
    calc_values(T, xi, true, scratch, &c);
    if (r->incipientLiquidRoot[side])
        rhol(Tend, p, R / c.M, &d, true, &c);
    else
        rhov(Tend, p, &d, true, &c);
    cp_h_s_beta_kappa(p, Tend, xi, x, d, &c, cp, h, s, beta, kappa);
}

void PRSolver::completePending(PRProperties* r) {
    if (r->phaseBlockPending)
        fillPhaseBlock(r);
    else
        ensureEnds(r);
}

PRSolver::DeferScope::DeferScope(PRSolver& s, const RefrigerantProperties* r) : solver(s), saved(s.deferPhaseBlock_) {
    // Only for a state whose extras (phase-split values, their transport,
    // derivatives) are not asked for with it.
    s.deferPhaseBlock_ = s.nc > 1 && !r->computeVLEAdditionalProperties && !r->computeVLETransportProperties &&
                         !r->derivativesRequested;
}

void PRSolver::newInputs(Input input, double p, double value, RefrigerantProperties* record) const {
    const PRProperties* r = asCubicRecord(record);
    const PRProperties::Decision& d = r->decision;
    if (nc > 1 && record->validityLevel > 2 &&
        !(d.input == static_cast<int>(input) && d.p == p && d.value == value))
        record->validityLevel = 2;
}

void PRSolver::setState_Tqxi(double T, double q, const double* xi, RefrigerantProperties* record) {
    if (nc == 1 && !record->deactivateTwoPhaseRegion && !(T < record->T_cct)) {
        record->error_Class("PRSolver::setState_Tqxi",
                            "No state at T=%g K, q=%g: at or above the critical temperature %g K of %s no two phases "
                            "coexist.\n",
                            T, q, record->T_cct, mediumName.c_str());
        refuseState(asCubicRecord(record));
        record->validityLevel = 0;
        return;
    }
    FluidSolver::setState_Tqxi(T, q, xi, record);
}

void PRSolver::setState_pqxi(double p, double q, const double* xi, RefrigerantProperties* record) {
    if (nc == 1 || record->deactivateTwoPhaseRegion) {
        FluidSolver::setState_pqxi(p, q, xi, record);
        return;
    }
    record->error_Class("PRSolver::setState_pqxi",
                        "The medium %s does not offer states at a given pressure and vapour fraction.\n",
                        mediumName.c_str());
    refuseState(asCubicRecord(record));
    record->validityLevel = 0;
}

void PRSolver::setSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* record) {
    if (nc == 1 || record->deactivateTwoPhaseRegion) {
        FluidSolver::setSaturationProperties_dxi(d, xi, record);
        return;
    }
    record->error_Class("PRSolver::setSaturationProperties_dxi",
                        "The medium %s does not offer saturation states at a given density.\n", mediumName.c_str());
    clearSaturationFields(record);
    // (The temperatures too: a refused block gives no member.)
    record->T_bubble = record->T_dew = -1;
    record->validityLevel = 0;
}

#define VEDUR_CUBIC_INCIPIENT_AT_TEMPERATURE(stem)                                                            \
    double PRSolver::stem##_Txin(double T, const double* xi, int n, RefrigerantProperties* record) {         \
        const double value = FluidSolver::stem##_Txin(T, xi, n, record);                                     \
        return nc > 1 ? kUnset : value;                                                                      \
    }
VEDUR_CUBIC_INCIPIENT_AT_TEMPERATURE(xi_ldew)
VEDUR_CUBIC_INCIPIENT_AT_TEMPERATURE(xi_vbubble)
#undef VEDUR_CUBIC_INCIPIENT_AT_TEMPERATURE

void PRSolver::setVLE_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) {
    newInputs(Input::pT, p, T, record);
    FluidSolver::setVLE_pTxi(p, T, xi, record);
    if (!deferPhaseBlock_) completePending(asCubicRecord(record));
}
void PRSolver::setVLE_phxi(double p, double h, const double* xi, RefrigerantProperties* record) {
    newInputs(Input::ph, p, h, record);
    FluidSolver::setVLE_phxi(p, h, xi, record);
    if (!deferPhaseBlock_) completePending(asCubicRecord(record));
}
void PRSolver::setVLE_psxi(double p, double s, const double* xi, RefrigerantProperties* record) {
    newInputs(Input::ps, p, s, record);
    FluidSolver::setVLE_psxi(p, s, xi, record);
    if (!deferPhaseBlock_) completePending(asCubicRecord(record));
}

#define VEDUR_CUBIC_VLE_EXTRAS(SUF)                                                                        \
    void PRSolver::computeVLEAdditionalProperties_##SUF(double x, double y, const double* xi,              \
                                                        RefrigerantProperties* record) {                   \
        completePending(asCubicRecord(record));                                                            \
        FluidSolver::computeVLEAdditionalProperties_##SUF(x, y, xi, record);                               \
    }
VEDUR_CUBIC_VLE_EXTRAS(pTxi)
VEDUR_CUBIC_VLE_EXTRAS(phxi)
VEDUR_CUBIC_VLE_EXTRAS(psxi)
#undef VEDUR_CUBIC_VLE_EXTRAS

#define VEDUR_CUBIC_DEFINE_STATE_ACCESSOR_S(stem, word, kind, exp, SUF)                               \
    double PRSolver::stem##_##SUF(double x, double y, const double* xi, RefrigerantProperties* props) { \
        const DeferScope scope(*this, props);                                                          \
        return FluidSolver::stem##_##SUF(x, y, xi, props);                                             \
    }
#define VEDUR_CUBIC_DEFINE_STATE_ACCESSOR_N(stem, word, kind, exp, SUF)                                 \
    double PRSolver::stem##_##SUF##n(double x, double y, const double* xi, int n,                        \
                                     RefrigerantProperties* props) {                                     \
        const DeferScope scope(*this, props);                                                            \
        return FluidSolver::stem##_##SUF##n(x, y, xi, n, props);                                         \
    }
#define VEDUR_CUBIC_DEFINE_STATE_ACCESSOR(stem, word, kind, exp, SUF) \
    VEDUR_CUBIC_DEFINE_STATE_ACCESSOR_##kind(stem, word, kind, exp, SUF)
VEDUR_STATE_ACCESSORS(VEDUR_CUBIC_DEFINE_STATE_ACCESSOR, pTxi)
VEDUR_STATE_ACCESSORS(VEDUR_CUBIC_DEFINE_STATE_ACCESSOR, phxi)
VEDUR_STATE_ACCESSORS(VEDUR_CUBIC_DEFINE_STATE_ACCESSOR, psxi)
#undef VEDUR_CUBIC_DEFINE_STATE_ACCESSOR
#undef VEDUR_CUBIC_DEFINE_STATE_ACCESSOR_N
#undef VEDUR_CUBIC_DEFINE_STATE_ACCESSOR_S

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
    if (!pure && input != Input::dT && !(r->q >= 0 && r->q <= 1)) {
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
            if (pure) q = (second - r->s_l) / (r->s_v - r->s_l);
            break;
        case Input::ph:
            if (pure) q = (second - r->h_l) / (r->h_v - r->h_l);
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

    if (pure) {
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
    // The phases' mole fractions (a pure fluid's are 1, whatever its
    // record's per-phase fields hold); a phase without them has no values.
    double xL[N], xV[N], sumL = 0, sumV = 0;
    for (int i = 0; i < n; ++i) {
        xL[i] = n == 1 ? 1.0 : r->x_l[static_cast<size_t>(i)];
        xV[i] = n == 1 ? 1.0 : r->x_v[static_cast<size_t>(i)];
        sumL += xL[i] > 0 ? xL[i] : 0;
        sumV += xV[i] > 0 ? xV[i] : 0;
    }
    // Vapour: Wilke's rule for viscosity and conductivity alike. A phase
    // the block does not hold (no density) has no transport values.
    bool gasData = r->d_v > 0 && r->T_v > 0 && sumV > 0;
    for (int i = 0; gasData && i < n; ++i) {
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
            const double xi = xV[i];
            if (!(xi > 0)) continue;
            double denominator = 0;
            for (int j = 0; j < n; ++j) {
                const double xj = xV[j];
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
        // (Not an error: the vapour's values are given beside them.)
        r->eta_l = r->lambda_l = r->nu_l = r->Pr_l = -1;
        return;
    }
    // Nor has a liquid the block does not hold, or one outside the range of
    // a component's liquid model.
    bool covered = r->d_l > 0 && sumL > 0;
    for (int i = 0; covered && i < n; ++i)
        covered = componentData[static_cast<size_t>(i)].transport.liquidCovers(r->T_l);
    if (!covered) {
        r->eta_l = r->lambda_l = r->nu_l = r->Pr_l = -1;
        return;
    }
    double volume = 0, lnEta = 0;
    for (int i = 0; i < n; ++i) {
        const TransportFunctions& f = componentData[static_cast<size_t>(i)].transport;
        rho[i] = f.rhoLiquid(f.liquid, r->T_l);
        if (!(rho[i] > 0 && rho[i] < 1e300)) {
            r->eta_l = r->lambda_l = r->nu_l = r->Pr_l = -1;
            return;
        }
        lambda[i] = std::max(f.lambdaLiquid(f.liquid, r->T_l), 1e-15);
        eta[i] = std::max(f.etaLiquid(f.liquid, r->T_l, rho[i]), 1e-15);
        volume += xL[i] * M_c[static_cast<size_t>(i)] / rho[i];
        lnEta += xL[i] * std::log(eta[i]);
    }
    double lambdaL = 0;
    for (int i = 0; i < n; ++i) {
        const double phiI = xL[i] * M_c[static_cast<size_t>(i)] / rho[i] / volume;
        for (int j = 0; j < n; ++j) {
            const double phiJ = xL[j] * M_c[static_cast<size_t>(j)] / rho[j] / volume;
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
