// Effectiveness relations of one single-phase zone in counter and parallel
// flow, in forms that stay finite for equal capacity rates and vanishing
// flows, and their inverses (the kA for a given enthalpy change).
#include <algorithm>
#include <cmath>

#include "ntu/NTU.h"

namespace Vedur {

namespace {

constexpr double kTiny = 1e-10;
constexpr double kEpsilonCap = 0.99999999999999;

double inverseCapacity(double C) { return C > kTiny ? 1 / C : 1e10; }

// (1 - e^(-2w)) / (2w), as -expm1(-2w) / (2w), which keeps its digits for
// small |w|; e^(-w) within 1e-10 of w = 0; at most 1e20.
double exchangeFactor(double w) {
    const double F = std::fabs(w) > kTiny ? -std::expm1(-2 * w) / (2 * w) : std::exp(-w);
    return F <= 1e20 ? F : 1e20;
}

}  // namespace

void NTU_HX_GeneralHX_Functions_counterFlowSinglePhase(double Ta, double Tb, double ca, double cb, double ma,
                                                       double mb, double kA, double* dha, double* dhb) {
    const double Ca = ca * std::fabs(ma), Cb = cb * std::fabs(mb);
    if (kA > 0) {
        // One heat flow gives both changes: the change of the stream with the
        // smaller mass flow from its own form (which stays finite as its flow
        // vanishes), the other one's from the balance m_a dh_a + m_b dh_b = 0.
        const double w = kA * (inverseCapacity(Ca) - inverseCapacity(Cb)) / 2;
        if (std::fabs(mb) <= std::fabs(ma)) {
            const double Fb = exchangeFactor(w);
            *dhb = cb * (Ta - Tb) * kA * Fb / (kA * Fb + Cb);
            *dha = -*dhb * std::fabs(mb) / std::max(std::fabs(ma), kTiny);
        } else {
            const double Fa = exchangeFactor(-w);
            *dha = ca * (Tb - Ta) * kA * Fa / (kA * Fa + Ca);
            *dhb = -*dha * std::fabs(ma) / std::fabs(mb);
        }
    } else {
        *dhb = kA * (Ta - Tb) / std::max(std::fabs(mb), kTiny);
        *dha = -kA * (Ta - Tb) / std::max(std::fabs(ma), kTiny);
    }
}

void NTU_HX_GeneralHX_Functions_inverseCounterFlowSinglePhase(double Ta, double Tb, double ca, double cb, double ma,
                                                              double mb, double dhb, double* kA, double* dha) {
    const double Ca = ca * std::fabs(ma), Cb = cb * std::fabs(mb);
    const double Q = std::max(std::fabs(mb), kTiny) * dhb, dT = Ta - Tb;
    const double Cmin = Cb > Ca ? Ca : Cb, R = Cb > Ca ? Ca / Cb : Cb / Ca;
    double eps = Q / (dT * Cmin);
    if (!(eps < kEpsilonCap)) eps = kEpsilonCap;
    const double Qe = eps * Cmin * dT;
    *dha = -Qe / std::max(std::fabs(ma), kTiny);
    // ln((1 - eps) / (1 - eps R)) / (R - 1) as log1p(eps (R - 1) / (1 - eps R)),
    // which stays exact as R approaches 1 (the limit eps / (1 - eps) at R = 1).
    const double NTU = R != 1 ? std::log1p(eps * (R - 1) / (1 - eps * R)) / (R - 1) : eps / (1 - eps);
    *kA = std::fabs(Qe - Q) > 1e-6 ? 1e50 : NTU * std::min(Ca, Cb);
}

void NTU_HX_GeneralHX_Functions_parallelFlowSinglePhase(double Ta, double Tb, double ca, double cb, double ma,
                                                        double mb, double kA, double* dha, double* dhb) {
    const double Ca = ca * std::fabs(ma), Cb = cb * std::fabs(mb);
    double Q;
    if (kA > 0) {
        const double w = kA * (inverseCapacity(Ca) + inverseCapacity(Cb)) / 2;
        Q = (Ta - Tb) * kA * exchangeFactor(w);
    } else {
        Q = (Ta - Tb) * kA;
    }
    *dhb = Q / std::max(std::fabs(mb), kTiny);
    *dha = -Q / std::max(std::fabs(ma), kTiny);
}

void NTU_HX_GeneralHX_Functions_inverseParallelFlowSinglePhase(double Ta, double Tb, double ca, double cb, double ma,
                                                               double mb, double dhb, double* kA, double* dha) {
    const double Ca = ca * std::fabs(ma), Cb = cb * std::fabs(mb);
    const double Qn = std::max(std::fabs(mb), kTiny) * dhb, dT = Ta - Tb;
    const double Cmin = Cb <= Ca ? Cb : Ca, R = Cb <= Ca ? Cb / Ca : Ca / Cb;
    double eps = Qn / (Cmin * dT);
    if (!(eps < kEpsilonCap)) eps = kEpsilonCap;
    const double Qe = Cmin * eps * dT;
    *dha = -Qe / std::max(std::fabs(ma), kTiny);
    *kA = std::fabs(Qe - Qn) > 1e-6 ? 1e50 : std::min(Ca, Cb) * -std::log1p(-eps * (1 + R)) / (1 + R);
}

}  // namespace Vedur
