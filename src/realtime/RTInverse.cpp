// Inverse functions of a real-time record: the specific enthalpy from (p, T)
// and from (p, s), the pressure from (density, h), and pressure and enthalpy
// together from (v, T). They search with the forward functions, so they move
// the record's saturation state and family caches like any other call.
#include <algorithm>
#include <cmath>

#include "framework/Export.h"
#include "framework/Messages.h"
#include "numerics/Brent.h"
#include "realtime/CurveKernel.h"
#include "libzelmo.h"
#include "realtime/RTInverse.h"
#include "realtime/RTProperties.h"
#include "realtime/RTSaturation.h"
#include "zelmo/numerics.h"
#include "zelmo/realtime.h"

// Residuals of the Newton searches (defined below, outside the namespace).
double RT_specificEnthalpy_residual_T(double h, InternalSolver* s);
double RT_specificEnthalpy_residual_T_der(double h, InternalSolver* s);

namespace Vedur {

namespace {

// Words of the Newton record: the inputs of the residuals, and the enthalpy
// of the last (T, cp) evaluated.
enum : int { kWordP = 0, kWordTarget, kWordT, kWordCp, kWordRecord, kWordH };

RTRefrigerant* recordOf(InternalSolver* s) { return static_cast<RTRefrigerant*>(s->parameters[kWordRecord].pointer); }

double enthalpyRange(const RTRefrigerant* r) { return r->generalData->h_max - r->generalData->h_min; }
// The widest enthalpy bracket of a data set.
double lowestEnthalpy(const RTRefrigerant* r) { return r->generalData->h_min - enthalpyRange(r) / 10; }
double highestEnthalpy(const RTRefrigerant* r) { return r->generalData->h_max + enthalpyRange(r) / 10; }
double lowestIsobar(const RTRefrigerant* r) { return r->pressureData[0]; }
double highestIsobar(const RTRefrigerant* r) { return r->pressureData[r->generalData->isobarCount - 1]; }

double limited(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }

}  // namespace

// Residual tolerance of the enthalpy search from (p, s), a few steps above
// the rounding of the data sets' entropies (J/(kg K)), so that the enthalpy
// found does not depend on the start (its last step is below 1e-12 of h).
// The search from (p, T) ends with a Newton step of its own instead (below).
constexpr double kEntropyTolerance = 1e-9;

namespace {

// Safeguarded Newton search of h on [lo, hi] with the given residuals. A
// search of T ends with one more Newton step from the T and cp of its last
// iterate (no further evaluation): the remaining error is then of the order
// of the square of the tolerance's, so the enthalpy does not depend on the
// start.
// The search runs on the caller's record s (zero-filled), which keeps the
// last temperature evaluated.
double newtonEnthalpy(InternalSolver& s, RTRefrigerant* r, double p, double target, double lo, double hi,
                      double start, double tolF, double (*residual)(double, InternalSolver*),
                      double (*derivative)(double, InternalSolver*)) {
    s.tolF = tolF;
    s.tolX = 1e-9;
    s.xStart = limited(start, lo, hi);
    s.lower = lo;
    s.upper = hi;
    s.parameters[kWordP].value = p;
    s.parameters[kWordTarget].value = target;
    s.parameters[kWordRecord].pointer = r;
    s.residual = residual;
    s.derivative = derivative;
    const double h = GetRoot(&s);
    if (residual != RT_specificEnthalpy_residual_T || !(h == s.parameters[kWordH].value)) return h;
    const double polished = h + (target - s.parameters[kWordT].value) * s.parameters[kWordCp].value;
    return polished >= lo && polished <= hi ? polished : h;
}

double newtonEnthalpy(RTRefrigerant* r, double p, double target, double lo, double hi, double start, double tolF,
                      double (*residual)(double, InternalSolver*), double (*derivative)(double, InternalSolver*)) {
    InternalSolver s{};
    return newtonEnthalpy(s, r, p, target, lo, hi, start, tolF, residual, derivative);
}

// Brent adapters: the record is the data word.
double temperatureAt(void* data, double p, double h) {
    double T, cp;
    rtTemperature_cp(static_cast<RTRefrigerant*>(data), p, h, &T, &cp);
    return T;
}

void volumeAt(double* v, double* dvdh, void* data, double p, double h) {
    rtSpecificVolume_dvdh(static_cast<RTRefrigerant*>(data), p, h, v, dvdh);
}

double volumeAtPressure(RTRefrigerant* r, double p, double h) {
    double v, dvdh;
    rtSpecificVolume_dvdh(r, p, h, &v, &dvdh);
    return v;
}

// Brent's method for a root of f on [lo, hi]; false when f does not change
// sign there or the search fails.
template <class F>
bool rootBetween(F&& f, double lo, double flo, double hi, double fhi, double* root) {
    if (!(flo * fhi <= 0)) return false;
    if (flo == 0) return *root = lo, true;
    if (fhi == 0) return *root = hi, true;
    return brentIterate(BrentState{lo, flo, hi, fhi, hi, fhi, hi - lo, hi - lo}, f, 1e-15, 0.0, 200,
                        BrentSignTest::product, root) == BrentOutcome::converged;
}
template <class F>
bool rootBetween(F&& f, double lo, double hi, double* root) {
    return rootBetween(f, lo, f(lo), hi, f(hi), root);
}

// True when the residual changes sign (or vanishes) between the two ends.
bool brackets(double fa, double fb) { return fa * fb <= 0; }

}  // namespace

namespace {

// Relative rounding noise of a data set's temperature: a tolerance below it
// is unreachable.
constexpr double kTemperatureNoise = 1e-11;

// Number of equal steps over which a side's bracket is scanned for sign
// changes when the Newton search misses (and the enthalpy range along each
// pressure of the (d, T) scan next to p_c).
constexpr int kEnthalpyScanSteps = 256;

// Temperature difference (K) within which a (d, T) answer gives T back, and
// a side's enthalpy search at a pressure counts as reaching T.
constexpr double kAnswerTemperatureTolerance = 1e-6;

// Halvings of an isobar interval in which the (d, T) search looks for a
// stretch of pressures without a state at T (a 2^-10 share of it).
constexpr int kGapDepth = 10;

// Relative widening of a mixture's two-phase pressure bracket at T beyond
// its bubble and dew pressures (their curves and those of the saturation
// temperatures at p differ by far less).
constexpr double kGlideMargin = 1e-3;

// Largest step up of the fitted temperature (K) across a boundary between
// two regions of a set's curves, or between a one-phase curve's end and the
// saturation temperature, within which a temperature takes the state at the
// step (CO2's liquid regions meet with steps of up to 0.04 K, the curves
// meet the saturation temperature above the taper start within 0.44 K).
constexpr double kLargestStep = 0.5;

// On [a, b], with the temperature below T at a and above it at b and no
// enthalpy between giving T within the tolerance: the point where the fitted
// temperature steps up through T, by bisection to rounding. NaN where the
// change is no step of at most kLargestStep (a root of the search lies
// there, or a larger jump).
template <class F>
double stepThrough(F&& f, double a, double fa, double b, double fb) {
    for (int it = 0; it < 200 && b - a > 1e-13 * std::max(std::fabs(a), std::fabs(b)) + 1e-10; ++it) {
        const double m = a + (b - a) / 2, fm = f(m);
        if (fm < 0)
            a = m, fa = fm;
        else
            b = m, fb = fm;
    }
    return fa < 0 && fb > 0 && fb - fa <= kLargestStep ? b : std::nan("");
}

// Enthalpy on [lo, hi] whose temperature at p is T within the tolerance,
// from a scan of the bracket and Brent's method on each step where the
// temperature rises through T: the lowest such enthalpy (folded isotherms
// next to the critical pressure can give an isobar more than one), or NaN
// when there is none. Where the temperature falls with h (cp < 0: a fold,
// or a fitted curve bending back where it is extrapolated beyond the data)
// no state is taken. Where T lies inside a step up of the fitted
// temperature (between two regions of the curves) and no enthalpy of the
// bracket gives it, the state at the step (stepThrough).
double enthalpyByScan(RTRefrigerant* r, double p, double T, double lo, double hi, double tolerance) {
    auto f = [&](double h) { return temperatureAt(r, p, h) - T; };
    double a = lo, fa = f(lo), atStep = std::nan("");
    for (int k = 1; k <= kEnthalpyScanSteps; ++k) {
        const double b = k == kEnthalpyScanSteps ? hi : lo + (hi - lo) * k / kEnthalpyScanSteps, fb = f(b);
        double root;
        if (fa <= 0 && fb >= 0) {
            if (rootBetween(f, a, fa, b, fb, &root) && std::fabs(f(root)) <= tolerance) return root;
            if (std::isnan(atStep) && fa < 0 && fb > 0) atStep = stepThrough(f, a, fa, b, fb);
        }
        a = b, fa = fb;
    }
    return atStep;
}

// The state of a liquid temperature T below T_l (vapour: above T_v) next to
// the saturation line: steps growing from 1e-9 of the dome away from the
// line until the temperature passes T, then Brent's method (the crossing
// nearest the line, where the bracket's scan steps are too coarse: next to
// the lowest isobar the liquid's enthalpy range at a pressure is a few J/kg).
// Where the curve ends at the line short of the saturation temperature (the
// one-phase curves meet it within a small step above the taper start), the
// saturated state. NaN when the side gives neither.
double enthalpyNextToLine(RTRefrigerant* r, double p, double T, bool liquid, double tolerance) {
    computeSat_p(r, p);
    const double line = liquid ? r->h_l : r->h_v, dome = r->h_v - r->h_l;
    const double Tline = liquid ? r->T_l : r->T_v;
    if (!(dome > 0)) return std::nan("");
    auto f = [&](double h) { return temperatureAt(r, p, h) - T; };
    const double direction = liquid ? -1 : 1;
    const double fLine = f(line);
    // Short of the saturation temperature at the line: T within that step.
    if (liquid ? fLine < 0 && T < Tline && Tline - T <= kLargestStep
               : fLine > 0 && T > Tline && T - Tline <= kLargestStep)
        return line;
    double a = line, fa = fLine;
    for (double share = 1e-9; share <= 0.5; share *= 4) {
        const double b = line + direction * share * dome, fb = f(b);
        if ((fa <= 0) != (fb <= 0)) {
            const double lo = liquid ? b : a, flo = liquid ? fb : fa, hi = liquid ? a : b, fhi = liquid ? fa : fb;
            double root;
            if (flo <= 0 && fhi >= 0 && rootBetween(f, lo, flo, hi, fhi, &root) && std::fabs(f(root)) <= tolerance)
                return root;
            return std::nan("");
        }
        a = b, fa = fb;
    }
    return std::nan("");
}

}  // namespace

namespace {

// The start of a Newton search of h on [lo, hi] for the target value of T
// (temperature) or s: a function of the inputs alone, so that the state
// found does not depend on the record's last one (its rounding would). A
// liquid's search starts at the bubble line, a vapour's at the dew line
// (the bracket's end at the phase boundary); the whole range's where the
// straight line through the bracket's ends reaches the target.
double startOf(RTRefrigerant* r, double p, double target, double lo, double hi, bool temperature) {
    if (p < r->p_c) {
        if (hi == r->h_l) return hi;
        if (lo == r->h_v) return lo;
    }
    const auto value = [&](double h) { return temperature ? temperatureAt(r, p, h) : rtSpecificEntropy(r, p, h); };
    const double a = value(lo), b = value(hi);
    const double t = (target - a) / (b - a);
    return t > 0 && t < 1 ? lo + t * (hi - lo) : (lo + hi) / 2;
}

}  // namespace

double rtSpecificEnthalpy_pT(RTRefrigerant* r, double p, double T, double tolerance) {
    computeSat_p(r, p);
    double lo, hi;
    // Below p_c a temperature above T_c is one of the vapour (or, where a
    // mixture's dew line lies above T_c, of the two phases): the bracket of
    // that side, not the whole range, where the flat temperature of the
    // two phases stalls the search.
    if (T > r->T_c && !(p < r->p_c)) {
        lo = lowestEnthalpy(r), hi = highestEnthalpy(r);
    } else if (T > r->T_v) {
        lo = r->h_v, hi = highestEnthalpy(r);
    } else if (T < r->T_l) {
        lo = lowestEnthalpy(r), hi = r->h_l;
    } else if (r->T_v - r->T_l > 0) {
        // Inside a mixture's glide the temperature is linear in h between
        // the saturation states of p: the state at T is explicit.
        return r->h_l + (T - r->T_l) / (r->T_v - r->T_l) * (r->h_v - r->h_l);
    } else {
        lo = r->h_l, hi = r->h_v;
    }
    InternalSolver s{};
    const double h = newtonEnthalpy(s, r, p, T, lo, hi, startOf(r, p, T, lo, hi, true), tolerance,
                                     RT_specificEnthalpy_residual_T, RT_specificEnthalpy_residual_T_der);
    // Accepted when the last temperature evaluated is T within the
    // tolerance and rises with h there (cp > 0); else the Newton search
    // stalled or ended on a falling branch (a fold, a step of the fitted
    // curves, or an extrapolated curve bending back beyond the data) and the
    // bracket is scanned.
    const double accepted = std::max(tolerance, kTemperatureNoise * T);
    const auto converged = [&](const InternalSolver& search) {
        return std::fabs(search.parameters[kWordT].value - T) <= accepted && search.parameters[kWordCp].value > 0;
    };
    if (converged(s)) {
        // Above p_c the liquid and vapour curves meet at the split line, where
        // T may step down by a few hundredths of a kelvin: a temperature
        // within that step is then reached on both sides. The liquid side's
        // state is the answer, whatever state the search started from. A
        // vapour state farther from the line than 2 % of the enthalpy range
        // lies beyond any such step (its T exceeds the line's by far more).
        if (!(p > r->p_c)) return h;
        const double line = supercriticalSplit(*r->generalData, r->p_c, r->h_c, p);
        if (!(h > line && line > lo && h - line < 0.02 * enthalpyRange(r))) return h;
        // The record keeps the state found as the next search's start.
        const CurveEntry found = r->TEntry;
        if (temperatureAt(r, p, line) < T) {
            r->TEntry = found;
            return h;
        }
        hi = line;
        InternalSolver liquid{};
        const double hLiquid = newtonEnthalpy(liquid, r, p, T, lo, hi, line, tolerance,
                                              RT_specificEnthalpy_residual_T, RT_specificEnthalpy_residual_T_der);
        if (converged(liquid)) return hLiquid;
    }
    computeSat_p(r, p);
    const double scanned = enthalpyByScan(r, p, T, lo, hi, accepted);
    if (!std::isnan(scanned) || !(p < r->p_c)) return scanned;
    // Next to the saturation line, below p_c: the crossing nearest the line
    // (or the saturated state where the curve ends short of T_l or T_v).
    if (T < r->T_l) return enthalpyNextToLine(r, p, T, true, accepted);
    if (T > r->T_v) return enthalpyNextToLine(r, p, T, false, accepted);
    return scanned;
}

namespace {

// Steps of the damped iteration at most (it converges within a few dozen
// steps where it converges at all; beyond, the searches along the isotherm
// take over), and the steps over which it gives up when its error has not
// fallen to half (it has stalled, and counts as not converged).
constexpr int kDampedSteps = 200, kStallSteps = 24;

// The damped two-dimensional Newton iteration in (p, h) on v(p, h) = v_t,
// T(p, h) = T_t from (*p, *h), at most maxSteps steps; the last iterate in
// *p, *h. True when it stopped without converging (step limit or stall).
bool dampedVolumeTemperature(RTRefrigerant* r, double v_t, double T_t, double* p, double* h, int maxSteps) {
    double pk = *p, hk = *h;
    const double pLowest = lowestIsobar(r);
    auto error = [&](double v, double T) {
        const double ev = (v - v_t) / v_t, eT = (T - T_t) / T_t;
        return ev * ev + eT * eT;
    };
    double pn = pk, hn = hk;
    bool raised = false;  // the accepted trial pressure was raised to the lowest isobar
    bool limit = false;
    double stallError = HUGE_VAL;  // the error kStallSteps steps ago (at most)
    for (int step = 1;; ++step) {
        double v, beta, T, cp;
        const double kappa = rtCompressibility(r, pk, hk);
        rtVolumeBetaTemperatureCp(r, pk, hk, &v, &beta, &T, &cp);
        const double errorNow = error(v, T);
        if (step % kStallSteps == 1) {
            // Stalled: no halving of the error over the last kStallSteps.
            if (!(errorNow < 0.5 * stallError)) {
                pn = pk, hn = hk;
                limit = true;
                break;
            }
            stallError = errorNow;
        }
        const double dpdv = -1 / (v * kappa), dpdT = beta / kappa;
        const double dhdv = (T * beta - 1) / kappa, dhdT = (kappa * cp + v * beta * (1 - T * beta)) / kappa;
        const double dp = dpdv * (v - v_t) + dpdT * (T - T_t), dh = dhdv * (v - v_t) + dhdT * (T - T_t);
        // Converged: the full step moves neither p nor h beyond rounding, so
        // the state found does not depend on where the iteration started.
        if (!raised && std::fabs(dp) <= 1e-12 * std::fabs(pk) && std::fabs(dh) <= 1e-12 * std::fabs(hk)) {
            pn = pk, hn = hk;
            break;
        }
        for (int k = 0; k <= 8; ++k) {
            const double factor = std::ldexp(1.0, -k);
            pn = pk - dp * factor;
            hn = hk - dh * factor;
            computeSat_p(r, pn);
            if (r->h_l < hn && hn < r->h_v) {
                const double mean = (r->h_l + r->h_v) / 2;
                if (hn < mean)
                    hn = r->h_l;
                else if (hn > mean)
                    hn = r->h_v;
            }
            raised = pn < pLowest;
            if (raised) pn = pLowest;
            double vn, betan, Tn, cpn;
            rtVolumeBetaTemperatureCp(r, pn, hn, &vn, &betan, &Tn, &cpn);
            if (!(error(vn, Tn) > errorNow)) break;
        }
        if (step == maxSteps) {
            limit = true;
            break;
        }
        // A pressure held at the lowest isobar has not converged; it only
        // stopped moving because of the bound.
        if (!raised && std::fabs(pn - pk) <= 1e-12 * std::fabs(pk) && std::fabs(hn - hk) <= 1e-12 * std::fabs(hk))
            break;
        pk = pn, hk = hn;
    }
    *p = pn;
    *h = hn;
    return limit;
}

// True when (p, h) lies in the fitted range (between the lowest and the
// highest isobar, h_lowest <= h <= h_max) and gives v_t and T_t back.
bool reproducesVolumeTemperature(RTRefrigerant* r, double v_t, double T_t, double p, double h) {
    const GeneralData& g = *r->generalData;
    if (!(p >= lowestIsobar(r) * (1 - 1e-9) && p <= highestIsobar(r) * (1 + 1e-9) && h >= r->h_lowest &&
          h <= g.h_max))
        return false;
    double v, beta, T, cp;
    rtVolumeBetaTemperatureCp(r, p, h, &v, &beta, &T, &cp);
    return std::fabs(v / v_t - 1) <= 1e-9 && std::fabs(T - T_t) <= kAnswerTemperatureTolerance;
}

// Newton steps that finish a root of the search along the isotherm, and
// that start from a cell of the last resort's scan (farther from the state).
constexpr int kPolishSteps = 4, kScanPolishSteps = 12;

// From (*p, *h) next to a state of (v_t, T_t): Newton steps in (p, h) with
// the set's own derivatives (difference quotients of its v and T), at most
// maxSteps, until the state reproduces v_t and T_t. True when it does.
bool polishVolumeTemperature(RTRefrigerant* r, double v_t, double T_t, double* p, double* h,
                             int maxSteps = kPolishSteps) {
    for (int step = 0;; ++step) {
        if (reproducesVolumeTemperature(r, v_t, T_t, *p, *h)) return true;
        if (step == maxSteps) return false;
        auto at = [&](double pp, double hh, double* v, double* T) {
            double beta, cp;
            rtVolumeBetaTemperatureCp(r, pp, hh, v, &beta, T, &cp);
        };
        const double dp = 1e-7 * *p, dh = 1e-7 * std::fabs(*h) + 1e-6;
        double v, T, vp, Tp, vh, Th;
        at(*p, *h, &v, &T);
        at(*p + dp, *h, &vp, &Tp);
        at(*p, *h + dh, &vh, &Th);
        const double a = (vp - v) / dp, b = (vh - v) / dh, c = (Tp - T) / dp, d = (Th - T) / dh;
        const double det = a * d - b * c;
        if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
        *p -= ((v - v_t) * d - b * (T - T_t)) / det;
        *h -= (a * (T - T_t) - c * (v - v_t)) / det;
    }
}

// Two phases at the pressure where the quality from T equals the one from v
// (pure fluids: the saturation pressure at T_t), between pLow and
// pSubcritical. True only for a state that gives v_t and T_t back.
bool twoPhaseAt(RTRefrigerant* r, double v_t, double T_t, double pLow, double pSubcritical, double* p, double* h) {
    computeSat_T(r, T_t);
    const double pBubble = r->p_l, pDew = r->p_v;
    auto mixed = [&](double pp, double* q) {
        computeSat_p(r, pp);
        const double v_l = 1 / r->d_l, v_v = 1 / r->d_v;
        *q = (v_t - v_l) / (v_v - v_l);
        const double glide = r->T_v - r->T_l;
        return std::fabs(glide) > 1e-9 ? (T_t - r->T_l) / glide - *q : r->T_l - T_t;
    };
    double q;
    auto g = [&](double pp) { return mixed(pp, &q); };
    const bool glide = pBubble > pDew * (1 + 1e-12);
    // The saturation pressures at T_t and the saturation temperatures at p
    // come from different curves that agree only to a few parts in 10^6: a
    // state of the glide next to its dew (bubble) line can lie just below
    // the dew (above the bubble) pressure found at T_t. The glide's bracket
    // is then widened by kGlideMargin on each side.
    // Next to the critical point of a zeotropic mixture the dew temperature
    // passes through a maximum above T_c below p_c, so that at T_t just
    // below T_c there are two dew pressures; the curves give the one next
    // to p_c, and the glide at T_t lies between the other one and the
    // bubble pressure. There the quality from T exceeds 1 at the lowest
    // isobar and is negative just above the bubble pressure: the last
    // bracket runs between them. The widened brackets end short of p_c,
    // where a mixture's glide closes and g jumps to the pure fluid's form.
    // The brackets are taken in turn; q and the check below reject a root
    // outside the glide.
    const double pTop = pSubcritical * (1 - 1e-9);
    const double brackets[3][2] = {
        {glide ? pDew : pLow, glide ? pBubble : pSubcritical},
        {std::max(pDew * (1 - kGlideMargin), pLow), std::min(pBubble * (1 + kGlideMargin), pTop)},
        {pLow, std::min(std::max(pBubble, pDew) * (1 + kGlideMargin), pTop)}};
    for (int k = 0; k < 3; ++k) {
        double pTwoPhase;
        if ((k == 1 && !glide) || !rootBetween(g, brackets[k][0], brackets[k][1], &pTwoPhase)) continue;
        mixed(pTwoPhase, &q);
        if (!(q >= 0 && q <= 1)) continue;
        const double hTwoPhase = r->h_l + q * (r->h_v - r->h_l);
        if (!reproducesVolumeTemperature(r, v_t, T_t, pTwoPhase, hTwoPhase)) continue;
        *p = pTwoPhase;
        *h = hTwoPhase;
        return true;
    }
    return false;
}

// The state (p, h) of (v_t, T_t) found along the isotherm. One phase: v is
// monotone in p along it, so Brent's method on v(p, h(p, T_t)) = v_t over
// the pressures where the liquid (vapour) side of the set reaches T_t: from
// the pressure where the liquid curves give T_t at the bubble enthalpy up to
// the highest isobar (from the lowest isobar up to the pressure where the
// vapour curves give T_t at the dew enthalpy), or between the two end
// isobars above T_c (failing that, the liquid side up to p_c). Two phases
// (unless onePhaseOnly; a mixture's above T_c too): the pressure whose
// saturation states mix to T_t and v_t with one quality; failing that, each
// side over the whole range. True only for a state that gives v_t and T_t
// back in the fitted range.
bool volumeTemperatureAlongIsotherm(RTRefrigerant* r, double v_t, double T_t, double* p, double* h,
                                    bool onePhaseOnly = false) {
    // The end isobars themselves belong to the range.
    const double pLow = lowestIsobar(r) * (1 - 1e-9), pHigh = highestIsobar(r) * (1 + 1e-9);
    auto temperatureAt = [&](double pp, double hh) {
        double T, cp;
        rtTemperature_cp(r, pp, hh, &T, &cp);
        return T;
    };
    // Enthalpy at (pp, T_t) on one side of the saturation enthalpies.
    auto enthalpyOn = [&](int side, double pp) {
        if (side == 0) return rtSpecificEnthalpy_pT(r, pp, T_t, 1e-10);
        computeSat_p(r, pp);
        const double lo = side < 0 ? lowestEnthalpy(r) : r->h_v, hi = side < 0 ? r->h_l : highestEnthalpy(r);
        return newtonEnthalpy(r, pp, T_t, lo, hi, side < 0 ? hi : lo, 1e-10, RT_specificEnthalpy_residual_T,
                              RT_specificEnthalpy_residual_T_der);
    };
    auto onePhase = [&](int side, double lo, double hi) {
        if (!(lo < hi)) return false;
        // v - v_t along the isotherm on this side. With reach: where the
        // side does not reach T_t at pp (its search ends at the saturation
        // enthalpy: next to the edge found below, where the temperature at
        // the saturation line steps between isobars), the isotherm lies on
        // the other side, with a larger volume than the liquid's and a
        // smaller one than the vapour's.
        auto volumeMiss = [&](double pp, bool reach) {
            const double hh = enthalpyOn(side, pp);
            if (reach && side != 0 && !(std::fabs(temperatureAt(pp, hh) - T_t) <= kAnswerTemperatureTolerance))
                return side < 0 ? v_t : -v_t;
            double v, dvdh;
            rtSpecificVolume_dvdh(r, pp, hh, &v, &dvdh);
            return v - v_t;
        };
        auto f = [&](double pp) { return volumeMiss(pp, false); };
        auto fReach = [&](double pp) { return volumeMiss(pp, true); };
        auto stateBetween = [&](auto& g, double a, double fa, double b, double fb) {
            double root;
            if (!rootBetween(g, a, fa, b, fb, &root)) return false;
            double pRoot = root, hRoot = enthalpyOn(side, root);
            // Next to the critical point v changes so fast with h that the
            // enthalpy search's rounding in T (a few 1e-9 K) can leave v off
            // by more than its tolerance; Newton steps in (p, h) from the root
            // end there. A sign change at a step of the fit (between regions)
            // is no state, and the steps do not end next to it.
            if (!polishVolumeTemperature(r, v_t, T_t, &pRoot, &hRoot) || !(std::fabs(pRoot - root) <= 1e-6 * root))
                return false;
            *p = pRoot;
            *h = hRoot;
            return true;
        };
        const double flo = f(lo), fhi = f(hi);
        if (stateBetween(f, lo, flo, hi, fhi)) return true;
        // Where regions meet, the set's isotherm can step past v_t and back
        // (by less than 1 % of the volume; ends beyond 2 % on one side hold
        // no state between them): the intervals between the isobars inside
        // [lo, hi] where v - v_t changes sign, from low pressures up, with
        // the pressures where the side does not reach T_t on the other side.
        if (flo * fhi > 0 && std::min(std::fabs(flo), std::fabs(fhi)) > 0.02 * v_t) return false;
        // Where the set has no state at (p, T_t) (above T_c next to p_c, T
        // can step up across the split line by more than T_t's distance from
        // it), a bracket ends where it still has one: with one end without
        // a state, the edge is found by bisection; with a sign change
        // between two ends that have one but no state found, the pressures
        // between them may hold such a stretch, and the halves are searched
        // in turn (kGapDepth times at most).
        auto stretches = [&](auto& self, double a, double fa, double b, double fb, int depth) -> bool {
            const bool aFinite = std::isfinite(fa), bFinite = std::isfinite(fb);
            if (aFinite && bFinite) {
                if (stateBetween(fReach, a, fa, b, fb)) return true;
                if (!(fa * fb < 0) || depth == 0) return false;
                const double mid = 0.5 * (a + b), fmid = fReach(mid);
                return self(self, a, fa, mid, fmid, depth - 1) || self(self, mid, fmid, b, fb, depth - 1);
            }
            if (aFinite == bFinite) return false;
            double in = aFinite ? a : b, fin = aFinite ? fa : fb, out = aFinite ? b : a;
            for (int i = 0; i < 60 && std::fabs(out - in) > 1e-12 * in; ++i) {
                const double mid = 0.5 * (in + out), fmid = fReach(mid);
                if (std::isfinite(fmid))
                    in = mid, fin = fmid;
                else
                    out = mid;
            }
            return aFinite ? stateBetween(fReach, a, fa, in, fin) : stateBetween(fReach, in, fin, b, fb);
        };
        const double* isobars = r->pressureData;
        const int count = r->generalData->isobarCount;
        double a = lo, fa = fReach(lo);
        const double fEnd = fReach(hi);
        for (int k = 0; k <= count && a < hi; ++k) {
            const double b = k < count ? std::min(isobars[k], hi) : hi;
            if (!(b > a)) continue;
            const double fb = b < hi ? fReach(b) : fEnd;
            if (stretches(stretches, a, fa, b, fb, kGapDepth)) return true;
            a = b, fa = fb;
        }
        return false;
    };
    const double pSubcritical = std::min(r->p_c, pHigh);
    // Where each side reaches T_t at its saturation enthalpy: its curves
    // next to the line (on the line itself the set gives the saturation
    // temperature, which the liquid's curves exceed where they reach the
    // line a little above it: CO2's liquid at 0.09 p_c by 0.02 K).
    auto edge = [&](bool liquid) {
        auto g = [&](double pp) {
            computeSat_p(r, pp);
            return temperatureAt(pp, beyondSaturationLine(liquid ? r->h_l : r->h_v, liquid)) - T_t;
        };
        double root;
        if (rootBetween(g, pLow, pSubcritical, &root)) return root;
        return g(pLow) > 0 ? pLow : pSubcritical;  // the side reaches T_t everywhere or nowhere
    };
    // A zeotropic mixture has two phases above T_c too, below p_c up to the
    // largest dew temperature. Just below p_c the liquid next to the bubble
    // line can lie above T_c (the critical isobar's curves lie up to a few
    // tenths of a kelvin above T_c at h_c, and the liquid between it and the
    // isobar below follows them), where the search at (p, T_t) takes the
    // vapour: the liquid side from where it reaches T_t up to p_c.
    if (!(T_t < r->T_c)) {
        if (onePhase(0, pLow, pHigh) || (!onePhaseOnly && twoPhaseAt(r, v_t, T_t, pLow, pSubcritical, p, h)))
            return true;
        const double liquidEdge = edge(true);
        return liquidEdge < pSubcritical && onePhase(-1, liquidEdge * (1 + 1e-8), pSubcritical);
    }
    // The brackets start a hair inside each side: at its edge a state lies
    // on the saturation line, where the set gives the saturation volume,
    // not that of the one-phase curves (the two differ by a small step).
    // Failing that, from the edges themselves.
    const double liquidEdge = edge(true), vapourEdge = edge(false);
    if (onePhase(-1, liquidEdge * (1 + 1e-8), pHigh) || onePhase(1, pLow, vapourEdge * (1 - 1e-8)) ||
        onePhase(-1, liquidEdge, pHigh) || onePhase(1, pLow, vapourEdge))
        return true;
    if (onePhaseOnly) return false;
    if (twoPhaseAt(r, v_t, T_t, pLow, pSubcritical, p, h)) return true;
    // Beyond a step of an edge: where T at the saturation line steps between
    // isobars, a side can reach T_t a little beyond its edge (the vapour
    // above it, the liquid below it). Each side once more over the whole
    // subcritical range (the liquid up to the highest isobar); the scan
    // between isobars counts where the side does not reach T_t as the other
    // side. Only calls that found no state come here.
    return onePhase(-1, pLow, pHigh) || onePhase(1, pLow, pSubcritical);
}

// The last resort's scan: the isobar intervals within kScanBand of p_c,
// each split into kScanRows pressures, along each of which T is evaluated
// at kEnthalpyScanSteps equal steps of [h_min, h_max]; the kScanCandidates
// crossings of T_t nearest to v_t start the Newton steps.
constexpr double kScanBand = 0.1;
constexpr int kScanRows = 8, kScanCandidates = 8;

// Next to p_c a state can lie where the searches in T find none: where the
// set's temperature falls with h (cp < 0) next to the bubble line, or its
// liquid lies just above the saturation temperature, the enthalpy found at
// (p, T_t) is another branch's. Every crossing of T_t on a grid of (p, h)
// there is a start; the ones whose volume lies nearest to v_t are finished
// by Newton steps in (p, h). True only for a state that gives v_t and T_t
// back in the fitted range.
bool volumeTemperatureByScan(RTRefrigerant* r, double v_t, double T_t, double* p, double* h) {
    const GeneralData& g = *r->generalData;
    const double* pressures = r->pressureData;
    struct Start {
        double miss, p, h;
    } starts[kScanCandidates];
    int count = 0;
    // Kept sorted by the miss in v; a full list drops its farthest.
    auto keep = [&](double miss, double pp, double hh) {
        if (count == kScanCandidates && !(miss < starts[count - 1].miss)) return;
        int k = count < kScanCandidates ? count++ : count - 1;
        for (; k > 0 && starts[k - 1].miss > miss; --k) starts[k] = starts[k - 1];
        starts[k] = {miss, pp, hh};
    };
    for (int i = 0; i + 1 < g.isobarCount; ++i) {
        if (pressures[i + 1] < (1 - kScanBand) * r->p_c || pressures[i] > (1 + kScanBand) * r->p_c) continue;
        for (int row = 0; row < kScanRows; ++row) {
            const double pp = pressures[i] + (pressures[i + 1] - pressures[i]) * row / kScanRows;
            double ha = g.h_min, Ta = temperatureAt(r, pp, ha);
            for (int k = 1; k <= kEnthalpyScanSteps; ++k) {
                const double hb = g.h_min + (g.h_max - g.h_min) * k / kEnthalpyScanSteps, Tb = temperatureAt(r, pp, hb);
                if (brackets(Ta - T_t, Tb - T_t) && Ta != Tb) {
                    const double hh = ha + (T_t - Ta) / (Tb - Ta) * (hb - ha);
                    keep(std::fabs(volumeAtPressure(r, pp, hh) / v_t - 1), pp, hh);
                }
                ha = hb, Ta = Tb;
            }
        }
    }
    for (int k = 0; k < count; ++k) {
        double pp = starts[k].p, hh = starts[k].h;
        if (polishVolumeTemperature(r, v_t, T_t, &pp, &hh, kScanPolishSteps)) {
            *p = pp;
            *h = hh;
            return true;
        }
    }
    return false;
}

// True for a two-phase (p, h) whose volume v_t lies within 1 % above the
// saturated liquid's at p.
bool nextToBubbleVolume(RTRefrigerant* r, double v_t, double p, double h) {
    if (!(p < r->p_c)) return false;
    computeSat_p(r, p);
    return h > r->h_l && h < r->h_v && v_t * r->d_l - 1 < 0.01;
}

// Margins of the saturated volumes at T within which a one-phase state of
// the set may share its volume and temperature with a two-phase one: the
// set's liquid and vapour curves meet the saturation line with small steps
// in T and v (liquid states next to p_c up to 1.3 % above the saturated
// liquid's volume, vapour up to 0.05 % below the saturated vapour's).
constexpr double kLiquidMargin = 0.03, kVapourMargin = 0.01;

// Two phases from the saturation at T_t: where v_t lies between the
// saturated volumes at T_t and beyond their margins, the pressure whose
// saturated states mix to v_t and T_t. Inside the margins the one-phase
// searches come first, and a one-phase state found is the answer. True only
// for a state that gives v_t and T_t back; *p and *h are left as they were
// otherwise. (Below T_c only: a mixture's two phases above it are left to
// the searches along the isotherm.)
bool twoPhaseInsideDome(RTRefrigerant* r, double v_t, double T_t, double* p, double* h) {
    if (!(T_t < r->T_c)) return false;
    computeSat_T(r, T_t);
    if (!(v_t * r->d_l > 1 + kLiquidMargin && v_t * r->d_v < 1 - kVapourMargin)) return false;
    double pp, hh;
    if (!twoPhaseAt(r, v_t, T_t, lowestIsobar(r) * (1 - 1e-9), r->p_c, &pp, &hh)) return false;
    *p = pp;
    *h = hh;
    return true;
}

// A state on a saturation line: the pressure whose bubble (dew) line has
// the temperature T_t (the lines' temperatures rise with p), whose
// saturated liquid (vapour) has the volume v_t. Next to p_c the searches
// above miss such a state: the saturation by temperature lies a few parts in
// 10^8 beside that by pressure, so that v_t falls just inside or outside the
// saturated volumes at T_t, and the one-phase curves are all but flat in T.
bool saturatedStateOnLine(RTRefrigerant* r, double v_t, double T_t, double* p, double* h) {
    const double pLow = lowestIsobar(r), pHigh = r->p_c * (1 - 1e-12);
    for (bool liquid : {true, false}) {
        const auto f = [&](double pp) {
            computeSatEnthalpies_p(r, pp);
            return (liquid ? r->T_l : r->T_v) - T_t;
        };
        double root;
        if (!rootBetween(f, pLow, pHigh, &root)) continue;
        computeSat_p(r, root);
        const double line = liquid ? r->h_l : r->h_v;
        if (!reproducesVolumeTemperature(r, v_t, T_t, root, line)) continue;
        *p = root;
        *h = line;
        return true;
    }
    return false;
}

}  // namespace

bool rtPressureEnthalpy_vT(RTRefrigerant* r, double v_t, double T_t, double* p, double* h) {
    // Two phases where the saturated states at T_t enclose v_t (beyond the
    // margins next to the saturation lines, above); else the damped
    // iteration from the guess, else from a fresh record's start (a guess
    // from an unrelated state often stalls where that one converges), else
    // the search along the isotherm, else a saturated state on a line, else
    // the scan next to p_c.
    double pk = *p, hk = *h;
    if (twoPhaseInsideDome(r, v_t, T_t, &pk, &hk)) {
        // A state at the lowest isobar may come out below it by rounding.
        *p = std::max(pk, lowestIsobar(r));
        *h = hk;
        return true;
    }
    rtVolumeTemperatureStart(r, v_t, T_t, &pk, &hk);
    const double pStart = pk, hStart = hk;
    bool limit = false;
    auto damped = [&](int maxSteps) {
        limit = dampedVolumeTemperature(r, v_t, T_t, &pk, &hk, maxSteps) || limit;
        if (!reproducesVolumeTemperature(r, v_t, T_t, pk, hk)) return false;
        if (nextToBubbleVolume(r, v_t, pk, hk)) {
            // The liquid curves meet the saturated liquid's volume with a
            // small step (below 1 % of it): where they lie above it, a
            // liquid state of the set shares v_t and T_t with this
            // two-phase one of a tiny quality. The one-phase state is the
            // answer.
            double p1, h1;
            if (volumeTemperatureAlongIsotherm(r, v_t, T_t, &p1, &h1, true)) pk = p1, hk = h1;
        }
        return true;
    };
    // The search along the isotherm misses a state between two isobars
    // where the isotherm steps (between regions) or folds, which the
    // iteration from a fresh record's start may still reach: both iterations
    // run, so that a record's last state never decides whether a state is
    // found.
    bool found = damped(kDampedSteps);
    if (!found) {
        double pFresh = 0, hFresh = 0;
        rtVolumeTemperatureStart(r, v_t, T_t, &pFresh, &hFresh);
        if (!(pStart == pFresh && hStart == hFresh)) {
            pk = pFresh, hk = hFresh;
            found = damped(kDampedSteps);
        }
    }
    if (!found) found = volumeTemperatureAlongIsotherm(r, v_t, T_t, &pk, &hk);
    if (!found) found = saturatedStateOnLine(r, v_t, T_t, &pk, &hk);
    if (!found) found = volumeTemperatureByScan(r, v_t, T_t, &pk, &hk);
    if (found) {
        // A state at an end isobar may come out beyond it by rounding.
        *p = limited(pk, lowestIsobar(r), highestIsobar(r));
        *h = hk;
        return true;
    }
    // Every search failed: that the iteration did not converge is a log line
    // (the caller reports the refusal).
    if (limit) tlog_c("maxIterations: the (v, T) iteration did not converge at %g m3/kg and %g K.\n", v_t, T_t);
    *p = *h = -1;
    return false;
}

void rtVolumeTemperatureStart(RTRefrigerant* r, double v_t, double T_t, double* p, double* h) {
    if (std::fabs(*p) < 100 || std::fabs(*h) < 100) {
        *p = 1.1 * r->p_c, *h = 1.1 * r->h_c;
    } else if (*p < 0 || *h < 0) {
        if (T_t > r->T_c) {
            *p = 1.1 * r->p_c, *h = 1.1 * r->h_c;
        } else {
            computeSat_T(r, T_t);
            *p = r->p_l;
            *h = 1 / v_t > (r->d_l + r->d_v) / 2 ? r->h_l - 10000 : r->h_v + 10000;
        }
    }
}

}  // namespace Vedur

using Vedur::finiteInput;
using Vedur::positiveInput;
using Vedur::rtCall;

// Residuals of the Newton searches: target minus the value at (p, h).
double RT_specificEnthalpy_residual_T(double h, InternalSolver* s) {
    RTRefrigerant* r = Vedur::recordOf(s);
    double T, cp;
    Vedur::rtTemperature_cp(r, s->parameters[Vedur::kWordP].value, h, &T, &cp);
    s->parameters[Vedur::kWordT].value = T;
    s->parameters[Vedur::kWordCp].value = cp;
    s->parameters[Vedur::kWordH].value = h;
    return s->parameters[Vedur::kWordTarget].value - T;
}

// The search asks for the slope where it has just evaluated the residual:
// the cp found there.
double RT_specificEnthalpy_residual_T_der(double h, InternalSolver* s) {
    double cp = s->parameters[Vedur::kWordCp].value;
    if (!(h == s->parameters[Vedur::kWordH].value && cp > 0)) {
        double T;
        Vedur::rtTemperature_cp(Vedur::recordOf(s), s->parameters[Vedur::kWordP].value, h, &T, &cp);
    }
    return -1 / cp;
}

double RT_specificEnthalpy_residual_s(double h, InternalSolver* s) {
    return s->parameters[Vedur::kWordTarget].value -
           Vedur::rtSpecificEntropy(Vedur::recordOf(s), s->parameters[Vedur::kWordP].value, h);
}

double RT_specificEnthalpy_residual_s_der(double h, InternalSolver* s) {
    double T, cp;
    Vedur::rtTemperature_cp(Vedur::recordOf(s), s->parameters[Vedur::kWordP].value, h, &T, &cp);
    return -1 / T;
}

namespace {

// The enthalpy an inverse function found, beyond the data set's range: the
// same warning as an enthalpy input.
void noteEnthalpyFound(const RTRefrigerant* r, const char* function, bool computed, double h) {
    if (computed && !Vedur::insideInternalCall()) Vedur::rtNoteRange(r, function, {finiteInput("h", h)});
}

}  // namespace

VEDUR_EXPORT void RT_specificEnthalpy_pT(double* h, RTRefrigerant* r, double p, double T) {
    bool computed = false;
    const double found = rtCall<1>("RT_specificEnthalpy_pT", r, {positiveInput("p", p), positiveInput("T", T)}, {h},
                                   [&](double* o) {
                                       o[0] = Vedur::rtSpecificEnthalpy_pT(r, p, T, 1e-6);
                                       computed = !std::isnan(o[0]);
                                       if (computed) return;
                                       o[0] = -1;
                                       terrClass_c("RT_specificEnthalpy_pT",
                                                   "the enthalpy search finds no state of the data set at %g Pa "
                                                   "and %g K.\n",
                                                   p, T);
                                   });
    noteEnthalpyFound(r, "RT_specificEnthalpy_pT", computed, found);
}

namespace {

double enthalpyOfEntropy(RTRefrigerant* r, double p, double s) {
    Vedur::computeSat_p(r, p);
    double lo, hi;
    if (p > r->p_c) {
        lo = Vedur::lowestEnthalpy(r), hi = Vedur::highestEnthalpy(r);
    } else if (s > r->s_v) {
        lo = r->h_v, hi = Vedur::highestEnthalpy(r);
    } else if (s < r->s_l) {
        lo = Vedur::lowestEnthalpy(r), hi = r->h_l;
    } else {
        // Two phases: the entropy is linear in h between the saturation
        // states.
        if (r->s_v > r->s_l) return r->h_l + (s - r->s_l) / (r->s_v - r->s_l) * (r->h_v - r->h_l);
        lo = r->h_l, hi = r->h_v;
    }
    return Vedur::newtonEnthalpy(r, p, s, lo, hi, Vedur::startOf(r, p, s, lo, hi, false), Vedur::kEntropyTolerance,
                                 RT_specificEnthalpy_residual_s, RT_specificEnthalpy_residual_s_der);
}

}  // namespace

VEDUR_EXPORT void RT_specificEnthalpy_ps(double* h, RTRefrigerant* r, double p, double s) {
    bool computed = false;
    const double found = rtCall<1>("RT_specificEnthalpy_ps", r, {positiveInput("p", p), finiteInput("s", s)}, {h},
                                   [&](double* o) {
                                       o[0] = enthalpyOfEntropy(r, p, s);
                                       computed = true;
                                   });
    noteEnthalpyFound(r, "RT_specificEnthalpy_ps", computed, found);
}

// Brent's method in h. The bracket from the saturation enthalpies assumes
// positive enthalpies; when its ends do not enclose the root the whole
// enthalpy range of the set is searched instead.
namespace {

double enthalpyByBrent(RTRefrigerant* r, double p, double T) {
    Vedur::computeSat_p(r, p);
    const double h_l = r->h_l, h_v = r->h_v, T_l = r->T_l, T_v = r->T_v;
    double lo, hi;
    if (p > r->p_c) {
        lo = r->h_c / 10, hi = 2.5 * r->h_c;
    } else if (T < T_l) {
        lo = h_l / 10, hi = h_l;
    } else if (T > T_v) {
        lo = h_v, hi = 2.5 * h_v;
    } else {
        lo = h_l / 10, hi = 2.5 * h_v;
    }
    if (!Vedur::brackets(Vedur::temperatureAt(r, p, lo) - T, Vedur::temperatureAt(r, p, hi) - T)) {
        lo = Vedur::lowestEnthalpy(r);
        hi = Vedur::highestEnthalpy(r);
    }
    return zbrent(Vedur::temperatureAt, r, p, T, lo, hi, 1e-8);
}

}  // namespace

VEDUR_EXPORT double RT_Enthalpy(RTRefrigerant* r, double p, double T) {
    return rtCall<1>("RT_Enthalpy", r, {positiveInput("p", p), positiveInput("T", T)}, {nullptr},
                     [&](double* o) { o[0] = enthalpyByBrent(r, p, T); });
}

// Brent's method in p between 2 and 15 MPa, or over the isobars of the set
// when that range does not enclose the root.
namespace {

double pressureByBrent(RTRefrigerant* r, double d, double h) {
    const double v = 1 / d;
    double lo = 2000000, hi = 15000000;
    if (!Vedur::brackets(Vedur::volumeAtPressure(r, lo, h) - v, Vedur::volumeAtPressure(r, hi, h) - v)) {
        lo = Vedur::lowestIsobar(r);
        hi = Vedur::highestIsobar(r);
    }
    return zbrent_p(Vedur::volumeAt, r, h, v, lo, hi, 1e-8);
}

}  // namespace

VEDUR_EXPORT void RT_pressure_rhoh(double* p, RTRefrigerant* r, double d, double h) {
    rtCall<1>("RT_pressure_rhoh", r, {positiveInput("d", d), finiteInput("h", h)}, {p},
              [&](double* o) { o[0] = pressureByBrent(r, d, h); });
}

// Damped Newton iteration in (p, h) on v(p, h) = v_t, T(p, h) = T_t from the
// guess the outputs carry in; when its result does not give v_t and T_t
// back in the fitted range, the search along the isotherm. No state: -1 and
// a message.
// A null output takes the default start (0), as a start near zero does.
VEDUR_EXPORT void RT_pressure_specificEnthalpy_vT(double* h, double* p, RTRefrigerant* r, double v_t, double T_t) {
    const double hStart = h ? *h : 0, pStart = p ? *p : 0;
    rtCall<2>("RT_pressure_specificEnthalpy_vT", r,
              {positiveInput("v", v_t), positiveInput("T", T_t), finiteInput("start h", hStart),
               finiteInput("start p", pStart)},
              {h, p}, [&](double* o) {
                  o[0] = hStart;
                  o[1] = pStart;
                  if (!Vedur::rtPressureEnthalpy_vT(r, v_t, T_t, &o[1], &o[0]))
                      terrClass_c("RT_pressure_specificEnthalpy_vT",
                                  "no state of the data set has the specific volume %g m3/kg at %g K.\n", v_t, T_t);
              });
}
