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
        const double* xL = bubble ? xi : xOther;
        const double* xV = bubble ? xOther : xi;
        *dL = polishDensity(T, p_, xL, rhoBubble(T, p_, xL, dL, record));
        *dV = polishDensity(T, p_, xV, rhoDew(T, p_, xV, dV, record));
        double phiL[3], phiV[3], r[3];
        Fugacity(T, *dL, xL, phiL);
        Fugacity(T, *dV, xV, phiV);
        double S = 0;
        for (int i = 1; i <= 2; ++i) {
            r[i] = bubble ? phiL[i] / phiV[i] : phiV[i] / phiL[i];
            S += yFixed[i] * r[i];
        }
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
        const double* xL = bubble ? xi : xOther;
        const double* xV = bubble ? xOther : xi;
        *dL = polishDensity(T, p_, xL, rhoBubble(T, p_, xL, dL, record));
        *dV = polishDensity(T, p_, xV, rhoDew(T, p_, xV, dV, record));
        double phiL[3], phiV[3], r[3];
        Fugacity(T, *dL, xL, phiL);
        Fugacity(T, *dV, xV, phiV);
        double S = 0;
        for (int i = 1; i <= 2; ++i) {
            r[i] = bubble ? phiL[i] / phiV[i] : phiV[i] / phiL[i];
            S += yFixed[i] * r[i];
        }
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
    xiOther[1] = xOther[1];
    xiOther[2] = xOther[2];
    return p_;
}

bool CHelmholtzMixture::refineBubblePoint(double p_, const double* xL, double* T, double* dL, double* dV,
                                          double* xV, RefrigerantProperties* record) {
    double yL[3], yV[3];
    Mole(xL, yL);
    Mole(xV, yV);
    // ln S of the liquid xL against the vapour yV at temperature t.
    auto lnS = [&](double t, double* dl, double* dv, double* yNew) {
        *dl = polishDensity(t, p_, xL, rhoBubble(t, p_, xL, dl, record));
        *dv = polishDensity(t, p_, xV, rhoDew(t, p_, xV, dv, record));
        double phiL[3], phiV[3];
        Fugacity(t, *dl, xL, phiL);
        Fugacity(t, *dv, xV, phiV);
        double S = 0;
        for (int i = 1; i <= 2; ++i) {
            yNew[i] = yL[i] * phiL[i] / phiV[i];
            S += yNew[i];
        }
        for (int i = 1; i <= 2; ++i) yNew[i] /= S;
        return std::log(S);
    };
    for (int it = 0; it < 200; ++it) {
        double yNew[3], yShift[3];
        const double g = lnS(*T, dL, dV, yNew);
        if (!std::isfinite(g)) return false;
        double change = 0;
        for (int i = 1; i <= 2; ++i)
            if (yV[i] > 0) change = std::max(change, std::fabs(yNew[i] / yV[i] - 1));
        // The liquid's ln Z carries a rounding noise of about 1e-10 at low
        // pressure (Z ~ 1e-4 from 1 + delta Fr_delta): the search stops there.
        if (std::fabs(g) <= 1e-11 && change <= 1e-11) return true;
        const double dT = 1e-6 * *T;
        double dl = *dL, dv = *dV;
        const double slope = (lnS(*T + dT, &dl, &dv, yShift) - g) / dT;
        double step = std::isfinite(slope) && slope != 0 ? -g / slope : 0;
        step = std::max(-5.0, std::min(5.0, step));
        *T += step;
        yV[1] = yNew[1];
        yV[2] = yNew[2];
        Mass(yV, xV);
    }
    // Densities of the final temperature and vapour.
    double yLast[3];
    lnS(*T, dL, dV, yLast);
    return false;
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
