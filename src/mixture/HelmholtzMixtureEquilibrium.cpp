// Bubble and dew points of the water-ammonia model by equal fugacities of
// the two phases (successive substitution on the K factors phiL / phiV).
#include <algorithm>
#include <cmath>

#include "framework/Messages.h"
#include "mixture/HelmholtzMixture.h"

namespace Vedur {
namespace HelmholtzMixture {

namespace {

constexpr int kMaxIterations = 1000;

// A liquid start density that is unset or not a number restarts at 1000
// kg/m3, a vapour one at 0.5 kg/m3.
void startDensities(double* dL, double* dV) {
    if (!(std::isfinite(*dL) && *dL > 0)) *dL = 1000.0;
    if (!(std::isfinite(*dV) && *dV > 0)) *dV = 0.5;
}

}  // namespace

// One Newton step on p(T, d, x) = p after a density search, which stops at
// 1e-6 relative in pressure: the phases then agree in pressure to far better
// than the fugacity tolerance of the searches below.
double CHelmholtzMixture::polishDensity(double T, double p_, const double* x, double d) {
    const double dNew = d + (p_ - p(T, d, x)) * d * kappa(T, d, x);
    return (std::isfinite(dNew) && dNew > 0) ? dNew : d;
}

// The phase of composition xi is given ("fixed"), the other one is
// searched: the vapour of a bubble point, the liquid of a dew point. With
// the ratios r_i = phiL_i / phiV_i for a bubble point and their inverses for
// a dew point, equilibrium is y_searched,i = y_fixed,i r_i and S = sum of
// y_fixed,i r_i = 1.
double CHelmholtzMixture::fugacityRatios(bool bubble, double T, double p_, const double* xi, const double* xOther,
                                         const double* yFixed, double* dL, double* dV, double* r,
                                         RefrigerantProperties* record) {
    const double* xL = bubble ? xi : xOther;
    const double* xV = bubble ? xOther : xi;
    *dL = polishDensity(T, p_, xL, rhoBubble(T, p_, xL, dL, record));
    *dV = polishDensity(T, p_, xV, rhoDew(T, p_, xV, dV, record));
    double phiL[3], phiV[3];
    Fugacity(T, *dL, xL, phiL);
    Fugacity(T, *dV, xV, phiV);
    double S = 0;
    for (int i = 1; i <= 2; ++i) {
        r[i] = bubble ? phiL[i] / phiV[i] : phiV[i] / phiL[i];
        S += yFixed[i] * r[i];
    }
    return S;
}

double CHelmholtzMixture::temperatureSearch(bool bubble, double p_, const double* xi, double* dL, double* dV,
                                            double* xiOther, RefrigerantProperties* record) {
    startDensities(dL, dV);
    double Tsat[2];
    GetTSat(p_, Tsat, record);
    double T = Tsat[1];
    double yFixed[3], yOther[3] = {0, bubble ? 0.0 : 1.0, bubble ? 1.0 : 0.0};
    double xOther[3] = {0, yOther[1], yOther[2]};
    Mole(xi, yFixed);
    const double growth = bubble ? 1.5 : 1.2, floor = bubble ? 0.001 : 1e-5;
    double a = 0.25, Sprev = 1.0;
    for (int it = 0; it < kMaxIterations; ++it) {
        double r[3];
        const double S = fugacityRatios(bubble, T, p_, xi, xOther, yFixed, dL, dV, r, record);
        if (!std::isfinite(S)) break;
        // Equilibrium needs the searched phase itself to match, not only S = 1.
        if (std::fabs(S - 1) <= 3e-11 && std::fabs(yFixed[1] * r[1] - yOther[1]) <= 1e-12) break;
        if (it > 0 && (S - 1) * (Sprev - 1) < 0)
            a = 0.8 * a * std::fabs((Sprev - 1) / (S - Sprev));
        else if (it > 0)
            a = growth * a;
        a = std::max(a, floor);
        // A start far from the solution gives S far from 1; steps of the
        // temperature beyond 10 % only overshoot.
        const double f = std::min(1.1, std::max(0.9, a * (S - 1) + 1));
        double sum = 0;
        for (int i = 1; i <= 2; ++i) {
            yOther[i] = 0.5 * (yOther[i] + yFixed[i] * r[i] / f);
            sum += yOther[i];
        }
        for (int i = 1; i <= 2; ++i) yOther[i] /= sum;
        Mass(yOther, xOther);
        T = bubble ? T / f : T * f;
        Sprev = S;
    }
    // The loop above stops on S = 1 alone and may end short of equilibrium
    // (or far from it for some starts): finish with the Newton search.
    const bool refined = refineEquilibrium(bubble, true, &p_, &T, xi, dL, dV, xOther, record);
    // A mixture's point lies between the pure saturation temperatures, with
    // two distinct phases; anything else sends the search along the tie
    // lines of the binary instead.
    const bool mixture = xi[1] > 0 && xi[1] < 1;
    if (mixture && !(refined && T > Tsat[1] && T < Tsat[0] && *dL > *dV && std::fabs(xOther[1] - xi[1]) > 1e-9))
        return tieLineTemperature(bubble, p_, xi, dL, dV, xiOther, record);
    xiOther[1] = xOther[1];
    xiOther[2] = xOther[2];
    return T;
}

// Vapour pressure of ammonia; above its critical temperature the curve goes
// on in ln p against 1/T through the critical point and 0.8 Tc.
double CHelmholtzMixture::ammoniaVapourPressure(double T, RefrigerantProperties* record) {
    double psat[2];
    GetpSat(T, psat, record);
    if (T < tcAmmonia()) return psat[1];
    double Tc[2], pc[2], p0[2];
    GetTc(Tc);
    Getpc(pc);
    const double T0 = 0.8 * Tc[1];
    GetpSat(T0, p0, record);
    return pc[1] * std::exp(std::log(pc[1] / p0[1]) / (1 / T0 - 1 / Tc[1]) * (1 / Tc[1] - 1 / T));
}

// The tie line at (p, T) from the last one of a search, or from Raoult's law
// when that start fails; the arguments keep their values when both fail.
bool CHelmholtzMixture::nextTieLine(double p_, double T, double* x1, double* y1, double* dL, double* dV,
                                    RefrigerantProperties* record) {
    double x = *x1, y = *y1, l = *dL, v = *dV;
    if (!tieLine(p_, T, &x, &y, &l, &v, record)) {
        x = y = -1;
        if (!tieLine(p_, T, &x, &y, &l, &v, record)) return false;
    }
    *x1 = x;
    *y1 = y;
    *dL = l;
    *dV = v;
    return true;
}

// Outputs of a search along the tie lines: the phase densities and the
// composition of the other phase, or -1 in each when nothing was found.
bool CHelmholtzMixture::tieLineResult(bool found, bool bubble, double x1, double y1, double rl, double rv, double* dL,
                                      double* dV, double* xiOther) {
    if (!found) {
        *dL = *dV = -1;
        xiOther[1] = xiOther[2] = -1;
        return false;
    }
    double other[3] = {0, bubble ? y1 : x1, 1 - (bubble ? y1 : x1)}, xOther[3];
    Mass(other, xOther);
    xiOther[1] = xOther[1];
    xiOther[2] = xOther[2];
    *dL = rl;
    *dV = rv;
    return true;
}

// Along the tie lines at fixed p, liquid and vapour get richer in water with
// T, from pure ammonia at its saturation temperature to pure water at its
// own: the bubble (dew) temperature is where the liquid (vapour) of the tie
// line has the given composition.
double CHelmholtzMixture::tieLineTemperature(bool bubble, double p_, const double* xi, double* dL, double* dV,
                                             double* xiOther, RefrigerantProperties* record) {
    double Tsat[2];
    GetTSat(p_, Tsat, record);
    return tieLineSearch(bubble, false, p_, Tsat[1], Tsat[0], true, xi, dL, dV, xiOther, record);
}

// Regula falsi (Illinois) on the tie-line composition minus the given one,
// over T at fixed p or over ln p at fixed T (where the composition falls
// with p). An upper end whose value is not known (fixed T above the critical
// temperature of ammonia, where the tie lines end at the critical point of
// the mixture) and every point without tie line are handled by bisection.
double CHelmholtzMixture::tieLineSearch(bool bubble, bool overPressure, double fixed, double lo, double hi,
                                        bool hiKnown, const double* xi, double* dL, double* dV, double* xiOther,
                                        RefrigerantProperties* record) {
    double target[3];
    Mole(xi, target);
    const double sign = overPressure ? -1 : 1;
    // g = sign (composition - target): negative at lo, positive at hi.
    double a = lo, b = hi;
    double ga = overPressure ? target[1] - 1 : -target[1], gb = overPressure ? target[1] : 1 - target[1];
    double x1 = -1, y1 = -1, rl = -1e300, rv = -1e300, u = -1;
    int side = 0;
    bool found = false;
    for (int it = 0; it < 200 && b - a > 1e-12 * std::max(1.0, std::fabs(b)); ++it) {
        u = hiKnown ? (a * gb - b * ga) / (gb - ga) : 0.5 * (a + b);
        if (!(u > a && u < b)) u = 0.5 * (a + b);
        const double p_ = overPressure ? std::exp(u) : fixed, T = overPressure ? fixed : u;
        if (!nextTieLine(p_, T, &x1, &y1, &rl, &rv, record)) {
            b = u;
            hiKnown = false;
            side = 0;
            continue;
        }
        const double g = sign * ((bubble ? x1 : y1) - target[1]);
        found = std::fabs(g) <= 1e-9;
        if (std::fabs(g) <= 1e-13) break;
        if (g < 0) {
            a = u;
            ga = g;
            if (side == -1 && hiKnown) gb *= 0.5;
            side = -1;
        } else {
            b = u;
            gb = g;
            hiKnown = true;
            if (side == 1) ga *= 0.5;
            side = 1;
        }
    }
    if (!tieLineResult(found, bubble, x1, y1, rl, rv, dL, dV, xiOther)) return -1;
    return overPressure ? std::exp(u) : u;
}

double CHelmholtzMixture::pressureSearch(bool bubble, double T, const double* xi, double* dL, double* dV,
                                         double* xiOther, RefrigerantProperties* record) {
    startDensities(dL, dV);
    double psat[2];
    GetpSat(T, psat, record);
    double p_ = bubble ? psat[1] : psat[0];
    double yFixed[3], yOther[3] = {0, bubble ? 0.0 : 1.0, bubble ? 1.0 : 0.0};
    double xOther[3] = {0, yOther[1], yOther[2]};
    Mole(xi, yFixed);
    double a = bubble ? 0.5 : 0.25, fPrev = 0.0;
    for (int it = 0; it < kMaxIterations; ++it) {
        double r[3];
        const double S = fugacityRatios(bubble, T, p_, xi, xOther, yFixed, dL, dV, r, record);
        if (!std::isfinite(S)) break;
        if ((S - 1) * (fPrev - 1) < 0)
            a = 0.5 * std::fabs((fPrev - 1) / (S - fPrev));
        else if (bubble)
            a = 1.5 * a;
        const double f = a * (S - 1) + 1;
        double sum = 0;
        for (int i = 1; i <= 2; ++i) {
            yOther[i] = yFixed[i] * r[i] / f;
            sum += yOther[i];
        }
        for (int i = 1; i <= 2; ++i) yOther[i] /= sum;
        Mass(yOther, xOther);
        p_ = bubble ? p_ * f : p_ / f;
        fPrev = f;
        if (std::fabs(f - 1) / a <= 1e-6) break;
    }
    const bool refined = refineEquilibrium(bubble, false, &p_, &T, xi, dL, dV, xOther, record);
    const bool mixture = xi[1] > 0 && xi[1] < 1;
    if (mixture && !(refined && std::isfinite(p_) && p_ > psat[0] && (T >= tcAmmonia() || p_ < psat[1]) &&
                     *dL > *dV && std::fabs(xOther[1] - xi[1]) > 1e-9))
        return tieLinePressure(bubble, T, xi, dL, dV, xiOther, record);
    xiOther[1] = xOther[1];
    xiOther[2] = xOther[2];
    return p_;
}

// At fixed T liquid and vapour of the tie lines get poorer in water as the
// pressure rises from the vapour pressure of water to that of ammonia (or,
// above its critical temperature, to the critical point of the mixture).
double CHelmholtzMixture::tieLinePressure(bool bubble, double T, const double* xi, double* dL, double* dV,
                                          double* xiOther, RefrigerantProperties* record) {
    double psat[2];
    GetpSat(T, psat, record);
    return tieLineSearch(bubble, true, T, std::log(psat[0]), std::log(ammoniaVapourPressure(T, record)),
                         T < tcAmmonia(), xi, dL, dV, xiOther, record);
}

bool CHelmholtzMixture::refineEquilibrium(bool bubble, bool searchT, double* p_, double* T, const double* xFixed,
                                          double* dL, double* dV, double* xOther, RefrigerantProperties* record) {
    const double start[6] = {*p_, *T, *dL, *dV, xOther[1], xOther[2]};
    double yFixed[3], yOther[3];
    Mole(xFixed, yFixed);
    Mole(xOther, yOther);
    // ln S of the fixed phase against the other one at (pp, t), and the
    // other phase that equal fugacities ask for.
    auto lnS = [&](double pp, double t, double* dl, double* dv, double* yNew) {
        double r[3];
        const double S = fugacityRatios(bubble, t, pp, xFixed, xOther, yFixed, dl, dv, r, record);
        for (int i = 1; i <= 2; ++i) yNew[i] = yFixed[i] * r[i] / S;
        return std::log(S);
    };
    for (int it = 0; it < 200; ++it) {
        double yNew[3], yShift[3];
        const double g = lnS(*p_, *T, dL, dV, yNew);
        if (!std::isfinite(g)) break;
        double change = 0;
        for (int i = 1; i <= 2; ++i)
            if (yOther[i] > 0) change = std::max(change, std::fabs(yNew[i] / yOther[i] - 1));
        // The liquid's ln Z carries a rounding noise of about 1e-10 at low
        // pressure (Z ~ 1e-4 from 1 + delta Fr_delta): the search stops there.
        // After 20 steps that noise is accepted.
        const double tolerance = it < 20 ? 1e-11 : 3e-10;
        if (std::fabs(g) <= tolerance && change <= tolerance) return true;
        // Newton step in T, or in ln p, from a forward difference.
        double dl = *dL, dv = *dV;
        if (searchT) {
            const double h = 1e-6 * *T;
            const double slope = (lnS(*p_, *T + h, &dl, &dv, yShift) - g) / h;
            const double step = std::isfinite(slope) && slope != 0 ? -g / slope : 0;
            *T += std::max(-5.0, std::min(5.0, step));
        } else {
            const double h = 1e-6;
            const double slope = (lnS(*p_ * (1 + h), *T, &dl, &dv, yShift) - g) / std::log1p(h);
            const double step = std::isfinite(slope) && slope != 0 ? -g / slope : 0;
            *p_ *= std::exp(std::max(-0.1, std::min(0.1, step)));
        }
        yOther[1] = yNew[1];
        yOther[2] = yNew[2];
        Mass(yOther, xOther);
    }
    // Not converged: the state handed in is kept.
    *p_ = start[0];
    *T = start[1];
    *dL = start[2];
    *dV = start[3];
    xOther[1] = start[4];
    xOther[2] = start[5];
    return false;
}

bool CHelmholtzMixture::refineBubblePoint(double p_, const double* xL, double* T, double* dL, double* dV,
                                          double* xV, RefrigerantProperties* record) {
    return refineEquilibrium(true, true, &p_, T, xL, dL, dV, xV, record);
}

double CHelmholtzMixture::TBubble_xi(double p_, const double* xi, double* dL, double* dV, double* xiV,
                                     RefrigerantProperties* record) {
    return temperatureSearch(true, p_, xi, dL, dV, xiV, record);
}

double CHelmholtzMixture::TDew_xi(double p_, const double* xi, double* dL, double* dV, double* xiL,
                                  RefrigerantProperties* record) {
    return temperatureSearch(false, p_, xi, dL, dV, xiL, record);
}

double CHelmholtzMixture::pBubble_xi(double T, const double* xi, double* dL, double* dV, double* xiV,
                                     RefrigerantProperties* record) {
    return pressureSearch(true, T, xi, dL, dV, xiV, record);
}

double CHelmholtzMixture::pDew_xi(double T, const double* xi, double* dL, double* dV, double* xiL,
                                  RefrigerantProperties* record) {
    return pressureSearch(false, T, xi, dL, dV, xiL, record);
}

// Newton steps on p(T, d) = p: from a density above every liquid (1100 kg/m3)
// down the convex liquid branch to the largest root, or from the ideal-gas
// density up the concave vapour branch to the smallest root. Both approach
// their root from one side; a step into the unstable region (dp/dd <= 0)
// means that the phase does not exist at (T, p): -1.
double CHelmholtzMixture::phaseDensity(bool liquid, double T, double p_, const double* x) {
    convert(x);
    double d = liquid ? 1100.0 : p_ / (Rs * T);
    for (int it = 0; it < 100; ++it) {
        const double slope = 1 / (d * kappa(T, d, x));
        const double f = p(T, d, x) - p_;
        if (!(std::isfinite(f) && std::isfinite(slope) && slope > 0)) return -1;
        const double step = f / slope;
        d -= step;
        if (!(d > 0)) return -1;
        if (std::fabs(step) <= 1e-13 * d) return d;
    }
    return -1;
}

void CHelmholtzMixture::lnFugacities(bool liquid, double T, double p_, double y1, double* d, double* x, double* lnf,
                                     RefrigerantProperties* record) {
    double yPhase[3] = {0, y1, 1 - y1};
    Mass(yPhase, x);
    (void)record;
    *d = phaseDensity(liquid, T, p_, x);
    double phi[3];
    Fugacity(T, *d, x, phi);
    for (int i = 1; i <= 2; ++i) lnf[i] = std::log(yPhase[i] * phi[i]);
}

namespace {

void flashFailed(RefrigerantProperties* record, double* q, double* xiL, double* xiV, double* dL, double* dV,
                 const char* reason, double p_, double T, double xi1) {
#define FLASH_FAILED_FORMAT "No flash at p = %g Pa, T = %g K, water mass fraction %g: %s.\n"
    if (record)
        record->error_Class("CHelmholtzMixture::flash", FLASH_FAILED_FORMAT, p_, T, xi1, reason);
    else
        terrClass_c("CHelmholtzMixture::flash", FLASH_FAILED_FORMAT, p_, T, xi1, reason);
#undef FLASH_FAILED_FORMAT
    *q = *dL = *dV = -1;
    for (int i = 1; i <= 2; ++i) xiL[i] = xiV[i] = -1;
}

}  // namespace

// At fixed (p, T) the two coexisting phases of a binary do not depend on the
// feed: they exist between the saturation temperatures of pure ammonia and
// pure water at p, and their compositions follow from the K factors alone,
// x1 = (1 - K2) / (K1 - K2), y1 = K1 x1. Successive substitution of
// K = phiL / phiV from Raoult's law, then Newton on the equal fugacities in
// (x1, y1).
bool CHelmholtzMixture::tieLine(double p_, double T, double* x1Out, double* y1Out, double* dL, double* dV,
                                RefrigerantProperties* record) {
    double Tsat[2];
    GetTSat(p_, Tsat, record);
    if (!(T > Tsat[1] && T < Tsat[0])) return false;
    double x1, y1;
    if (*x1Out > 0 && *x1Out < 1 && *y1Out > 0 && *y1Out < *x1Out) {
        x1 = *x1Out;
        y1 = *y1Out;
    } else {
        // Raoult's law from the pure vapour pressures; above the critical
        // temperature of ammonia its curve goes on in ln p against 1/T.
        double psat[2];
        GetpSat(T, psat, record);
        const double K1 = psat[0] / p_, K2 = ammoniaVapourPressure(T, record) / p_;
        x1 = (1 - K2) / (K1 - K2);
        y1 = K1 * x1;
        if (!(x1 > 0 && x1 < 1 && y1 > 0 && y1 < 1)) return false;
    }
    double rl = *dL, rv = *dV;
    double massL[3], massV[3], lnfL[3], lnfV[3];
    for (int it = 0; it < 300; ++it) {
        lnFugacities(true, T, p_, x1, &rl, massL, lnfL, record);
        lnFugacities(false, T, p_, y1, &rv, massV, lnfV, record);
        // K_i = phiL_i / phiV_i = exp(lnfL_i - lnfV_i) y_i / x_i
        const double K1 = std::exp(lnfL[1] - lnfV[1]) * y1 / x1;
        const double K2 = std::exp(lnfL[2] - lnfV[2]) * (1 - y1) / (1 - x1);
        if (!(std::isfinite(K1) && std::isfinite(K2)) || K1 == K2) break;
        const double x1New = std::min(1 - 1e-12, std::max(1e-12, (1 - K2) / (K1 - K2)));
        const double y1New = std::min(1 - 1e-12, std::max(1e-12, K1 * x1New));
        const double change = std::max(std::fabs(x1New - x1), std::fabs(y1New - y1));
        x1 = x1New;
        y1 = y1New;
        if (change <= 1e-9) break;
    }
    // Newton on g_i = ln(x_i phiL_i) - ln(y_i phiV_i).
    for (int it = 0; it < 30; ++it) {
        lnFugacities(true, T, p_, x1, &rl, massL, lnfL, record);
        lnFugacities(false, T, p_, y1, &rv, massV, lnfV, record);
        const double g1 = lnfL[1] - lnfV[1], g2 = lnfL[2] - lnfV[2];
        if (!(std::isfinite(g1) && std::isfinite(g2))) return false;
        // ln Z of the liquid carries a rounding noise of about 1e-10 at low
        // pressure: after a few steps that noise is accepted.
        const double tolerance = it < 4 ? 1e-11 : 5e-10;
        if (std::fabs(g1) <= tolerance && std::fabs(g2) <= tolerance) {
            // A trivial solution (one phase twice) is no split.
            if (!(y1 < x1 - 1e-9 && rl > rv)) return false;
            *x1Out = x1;
            *y1Out = y1;
            *dL = rl;
            *dV = rv;
            return true;
        }
        const double hx = 1e-7 * std::min(x1, 1 - x1), hy = 1e-7 * std::min(y1, 1 - y1);
        double r = rl, mass[3], lnf[3];
        lnFugacities(true, T, p_, x1 + hx, &r, mass, lnf, record);
        const double a11 = (lnf[1] - lnfL[1]) / hx, a21 = (lnf[2] - lnfL[2]) / hx;
        r = rv;
        lnFugacities(false, T, p_, y1 + hy, &r, mass, lnf, record);
        const double a12 = -(lnf[1] - lnfV[1]) / hy, a22 = -(lnf[2] - lnfV[2]) / hy;
        const double det = a11 * a22 - a12 * a21;
        if (!(std::isfinite(det) && det != 0)) return false;
        const double sx = -(g1 * a22 - g2 * a12) / det, sy = -(a11 * g2 - a21 * g1) / det;
        double scale = 1;  // keeps both phases inside (0, 1)
        while ((x1 + scale * sx <= 0 || x1 + scale * sx >= 1 || y1 + scale * sy <= 0 || y1 + scale * sy >= 1) &&
               scale > 1e-6)
            scale *= 0.5;
        x1 += scale * sx;
        y1 += scale * sy;
    }
    return false;
}

double CHelmholtzMixture::flash(double p_, double T, const double* xi, double* q, double* xiL, double* xiV,
                                double* dL, double* dV, RefrigerantProperties* record) {
    if (!(std::isfinite(p_) && p_ > 0 && std::isfinite(T) && T > 0 && xi && std::isfinite(xi[1]) &&
          xi[1] >= 0 && xi[1] <= 1) || !valid()) {
        flashFailed(record, q, xiL, xiV, dL, dV, "input not usable", p_, T, xi ? xi[1] : NAN);
        return -1;
    }
    const double feed[3] = {0, xi[1], 1 - xi[1]};
    double z[3];
    Mole(feed, z);
    double Tsat[2];
    GetTSat(p_, Tsat, record);
    double x1 = -1, y1 = -1, rl = *dL, rv = *dV;
    bool liquid = T <= Tsat[1], vapour = T >= Tsat[0];
    if (!liquid && !vapour) {
        if (!tieLine(p_, T, &x1, &y1, &rl, &rv, record)) {
            flashFailed(record, q, xiL, xiV, dL, dV, "no split with equal fugacities", p_, T, xi[1]);
            return -1;
        }
        liquid = z[1] >= x1;
        vapour = z[1] <= y1;
    }
    if (liquid || vapour) {
        *q = liquid ? 0 : 1;
        for (int i = 1; i <= 2; ++i) xiL[i] = xiV[i] = feed[i];
        const double d = phaseDensity(liquid, T, p_, feed);
        *dL = liquid ? d : -1;
        *dV = liquid ? -1 : d;
        return *q;
    }
    const double beta = (z[1] - x1) / (y1 - x1);  // vapour mole fraction of the feed
    const double yL[3] = {0, x1, 1 - x1}, yV[3] = {0, y1, 1 - y1};
    double yLc[3] = {0, yL[1], yL[2]}, yVc[3] = {0, yV[1], yV[2]};
    Mass(yLc, xiL);
    Mass(yVc, xiV);
    const double MV = y1 * Mi[1] + (1 - y1) * Mi[2], Mz = z[1] * Mi[1] + z[2] * Mi[2];
    *q = std::min(1.0, std::max(0.0, beta * MV / Mz));
    *dL = rl;
    *dV = rv;
    return *q;
}

}  // namespace HelmholtzMixture
}  // namespace Vedur
