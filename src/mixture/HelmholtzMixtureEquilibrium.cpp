// Bubble and dew points of the water-ammonia model by equal fugacities of
// the two phases (successive substitution on the K factors phiL / phiV).
#include <algorithm>
#include <cmath>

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
    refineEquilibrium(bubble, true, &p_, &T, xi, dL, dV, xOther, record);
    xiOther[1] = xOther[1];
    xiOther[2] = xOther[2];
    return T;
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
    refineEquilibrium(bubble, false, &p_, &T, xi, dL, dV, xOther, record);
    xiOther[1] = xOther[1];
    xiOther[2] = xOther[2];
    return p_;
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

}  // namespace HelmholtzMixture
}  // namespace Vedur
