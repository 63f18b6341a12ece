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

double CHelmholtzMixture::TBubble_xi(double p_, const double* xi, double* dL, double* dV, double* xiV,
                                     RefrigerantProperties* record) {
    startDensities(dL, dV);
    double Tsat[2];
    GetTSat(p_, Tsat, record);
    double T = Tsat[1];
    double yL[3], yV[3] = {0, 0, 1}, xV[3] = {0, 0, 1};
    Mole(xi, yL);
    double a = 0.25, Sprev = 1.0;
    for (int it = 0; it < kMaxIterations; ++it) {
        *dL = polishDensity(T, p_, xi, rhoBubble(T, p_, xi, dL, record));
        *dV = polishDensity(T, p_, xV, rhoDew(T, p_, xV, dV, record));
        double phiL[3], phiV[3];
        Fugacity(T, *dL, xi, phiL);
        Fugacity(T, *dV, xV, phiV);
        double S = 0;
        for (int i = 1; i <= 2; ++i) S += yL[i] * phiL[i] / phiV[i];
        if (!std::isfinite(S)) break;
        // Equilibrium needs the vapour itself to match yL K, not only the
        // sum S = 1.
        if (std::fabs(S - 1) <= 3e-11 && std::fabs(yL[1] * phiL[1] / phiV[1] - yV[1]) <= 1e-12) break;
        if (it > 0 && (S - 1) * (Sprev - 1) < 0)
            a = 0.8 * a * std::fabs((Sprev - 1) / (S - Sprev));
        else if (it > 0)
            a = 1.5 * a;
        a = std::max(a, 0.001);
        const double f = a * (S - 1) + 1;
        double sum = 0;
        for (int i = 1; i <= 2; ++i) {
            yV[i] = 0.5 * (yV[i] + yL[i] * (phiL[i] / phiV[i]) / f);
            sum += yV[i];
        }
        for (int i = 1; i <= 2; ++i) yV[i] /= sum;
        Mass(yV, xV);
        T = T / f;
        Sprev = S;
    }
    xiV[1] = xV[1];
    xiV[2] = xV[2];
    return T;
}

double CHelmholtzMixture::TDew_xi(double p_, const double* xi, double* dL, double* dV, double* xiL,
                                  RefrigerantProperties* record) {
    startDensities(dL, dV);
    double Tsat[2];
    GetTSat(p_, Tsat, record);
    double T = Tsat[1];
    double yV[3], yL[3] = {0, 1, 0}, xL[3] = {0, 1, 0};
    Mole(xi, yV);
    double a = 0.25, Sprev = 1.0;
    for (int it = 0; it < kMaxIterations; ++it) {
        *dL = polishDensity(T, p_, xL, rhoBubble(T, p_, xL, dL, record));
        *dV = polishDensity(T, p_, xi, rhoDew(T, p_, xi, dV, record));
        double phiL[3], phiV[3];
        Fugacity(T, *dL, xL, phiL);
        Fugacity(T, *dV, xi, phiV);
        double S = 0;
        for (int i = 1; i <= 2; ++i) S += yV[i] / (phiL[i] / phiV[i]);
        if (!std::isfinite(S)) break;
        if (std::fabs(S - 1) <= 3e-11 && std::fabs(yV[1] / (phiL[1] / phiV[1]) - yL[1]) <= 1e-12) break;
        if (it > 0 && (S - 1) * (Sprev - 1) < 0)
            a = 0.8 * a * std::fabs((Sprev - 1) / (S - Sprev));
        else if (it > 0)
            a = 1.2 * a;
        a = std::max(a, 1e-5);
        const double f = a * (S - 1) + 1;
        double sum = 0;
        for (int i = 1; i <= 2; ++i) {
            yL[i] = 0.5 * (yL[i] + yV[i] / (phiL[i] / phiV[i]) / f);
            sum += yL[i];
        }
        for (int i = 1; i <= 2; ++i) yL[i] /= sum;
        Mass(yL, xL);
        T = T * f;
        Sprev = S;
    }
    xiL[1] = xL[1];
    xiL[2] = xL[2];
    return T;
}

double CHelmholtzMixture::pBubble_xi(double T, const double* xi, double* dL, double* dV, double* xiV,
                                     RefrigerantProperties* record) {
    startDensities(dL, dV);
    double psat[2];
    GetpSat(T, psat, record);
    double p_ = psat[1];
    double yL[3], yV[3] = {0, 0, 1}, xV[3] = {0, 0, 1};
    Mole(xi, yL);
    double a = 0.5, fPrev = 0.0;
    for (int it = 0; it < kMaxIterations; ++it) {
        *dL = polishDensity(T, p_, xi, rhoBubble(T, p_, xi, dL, record));
        *dV = polishDensity(T, p_, xV, rhoDew(T, p_, xV, dV, record));
        double phiL[3], phiV[3];
        Fugacity(T, *dL, xi, phiL);
        Fugacity(T, *dV, xV, phiV);
        double S = 0;
        for (int i = 1; i <= 2; ++i) S += yL[i] * phiL[i] / phiV[i];
        if (!std::isfinite(S)) break;
        if ((S - 1) * (fPrev - 1) < 0)
            a = 0.5 * std::fabs((fPrev - 1) / (S - fPrev));
        else
            a = 1.5 * a;
        const double f = a * (S - 1) + 1;
        double sum = 0;
        for (int i = 1; i <= 2; ++i) {
            yV[i] = yL[i] * (phiL[i] / phiV[i]) / f;
            sum += yV[i];
        }
        for (int i = 1; i <= 2; ++i) yV[i] /= sum;
        Mass(yV, xV);
        p_ = p_ * f;
        fPrev = f;
        if (std::fabs(f - 1) / a <= 1e-6) break;
    }
    xiV[1] = xV[1];
    xiV[2] = xV[2];
    return p_;
}

double CHelmholtzMixture::pDew_xi(double T, const double* xi, double* dL, double* dV, double* xiL,
                                  RefrigerantProperties* record) {
    startDensities(dL, dV);
    double psat[2];
    GetpSat(T, psat, record);
    double p_ = psat[0];
    double yV[3], yL[3] = {0, 1, 0}, xL[3] = {0, 1, 0};
    Mole(xi, yV);
    double a = 0.25, fPrev = 0.0;
    for (int it = 0; it < kMaxIterations; ++it) {
        *dL = polishDensity(T, p_, xL, rhoBubble(T, p_, xL, dL, record));
        *dV = polishDensity(T, p_, xi, rhoDew(T, p_, xi, dV, record));
        double phiL[3], phiV[3];
        Fugacity(T, *dL, xL, phiL);
        Fugacity(T, *dV, xi, phiV);
        double S = 0;
        for (int i = 1; i <= 2; ++i) S += yV[i] / (phiL[i] / phiV[i]);
        if (!std::isfinite(S)) break;
        if ((S - 1) * (fPrev - 1) < 0) a = 0.5 * std::fabs((fPrev - 1) / (S - fPrev));
        const double f = a * (S - 1) + 1;
        double sum = 0;
        for (int i = 1; i <= 2; ++i) {
            yL[i] = yV[i] / ((phiL[i] / phiV[i]) * f);
            sum += yL[i];
        }
        for (int i = 1; i <= 2; ++i) yL[i] /= sum;
        Mass(yL, xL);
        p_ = p_ / f;
        fPrev = f;
        if (std::fabs(f - 1) / a <= 1e-6) break;
    }
    xiL[1] = xL[1];
    xiL[2] = xL[2];
    return p_;
}

}  // namespace HelmholtzMixture
}  // namespace Vedur
