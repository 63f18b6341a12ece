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

// The capacity rates of two streams (c |m|; a negative one, or one of a
// flow below kNTUNoFlow, counts as none), which one is the smaller, and
// their ratio R = C_min / C_max. Streams that both have none vanish
// together: R is then the ratio of their heat capacities (equal flows).
struct Capacities {
    double Cmin, Cmax, R;
    bool bMin;  // stream b has the smaller rate
};
double capacityRate(double c, double m) { return std::fabs(m) < kNTUNoFlow ? 0 : std::max(c * std::fabs(m), 0.0); }
Capacities capacities(double ca, double cb, double ma, double mb) {
    const double Ca = capacityRate(ca, ma), Cb = capacityRate(cb, mb);
    Capacities k;
    k.bMin = Ca > 0 || Cb > 0 ? Cb <= Ca : cb <= ca;
    k.Cmin = k.bMin ? Cb : Ca;
    k.Cmax = k.bMin ? Ca : Cb;
    const double cmin = k.bMin ? cb : ca, cmax = k.bMin ? ca : cb;
    k.R = k.Cmax > 0 ? k.Cmin / k.Cmax : (cmax > 0 ? cmin / cmax : 1);
    return k;
}

// The enthalpy changes of a heat flow eps C_min (Ta - Tb): each stream's in
// the form of its own capacity (the smaller one c dT eps, the larger one
// c dT eps R), so that a vanishing flow keeps its limit.
void changes(const Capacities& k, double Ta, double Tb, double ca, double cb, double eps, double* dha,
             double* dhb) {
    *dhb = cb * (Ta - Tb) * eps * (k.bMin ? 1 : k.R);
    *dha = ca * (Tb - Ta) * eps * (k.bMin ? k.R : 1);
}

// The effectiveness of an enthalpy change dhb of stream b whose largest
// change (effectiveness 1) is dhbMax: 0 for no change; a change that no
// temperature difference drives (dhbMax 0) is out of reach (infinite).
double effectiveness(double dhb, double dhbMax) {
    if (dhb == 0) return 0;
    const double eps = dhb / dhbMax;
    return std::isfinite(eps) ? eps : HUGE_VAL;
}

// The linear continuation of both relations for kA <= 0; a kA below
// kNTUNoKA in magnitude transfers nothing.
void linearChanges(double Ta, double Tb, double ma, double mb, double kA, double* dha, double* dhb) {
    if (std::fabs(kA) < kNTUNoKA) kA = 0;
    *dhb = kA * (Ta - Tb) / std::max(std::fabs(mb), kTiny);
    *dha = -kA * (Ta - Tb) / std::max(std::fabs(ma), kTiny);
}

}  // namespace

void NTU_HX_GeneralHX_Functions_counterFlowSinglePhase(double Ta, double Tb, double ca, double cb, double ma,
                                                       double mb, double kA, double* dha, double* dhb) {
    if (!(kA >= kNTUNoKA)) return linearChanges(Ta, Tb, ma, mb, kA, dha, dhb);
    // eps = (1 - e^(-x)) / (1 - R e^(-x)), x = NTU (1 - R), as F kA / (C_min
    // + R F kA) with F = (1 - e^(-x)) / x, which stays exact for equal rates
    // (NTU / (1 + NTU)) and finite for any kA; a stream without flow takes
    // the other's inlet temperature (eps 1).
    const Capacities k = capacities(ca, cb, ma, mb);
    double eps = 1;
    if (k.Cmin > 0) {
        const double x = kA * (1 / k.Cmin - 1 / k.Cmax);
        const double F = x > kTiny ? -std::expm1(-x) / x : std::exp(-x / 2);
        eps = F * kA / (k.Cmin + k.R * F * kA);
    }
    changes(k, Ta, Tb, ca, cb, eps, dha, dhb);
}

void NTU_HX_GeneralHX_Functions_inverseCounterFlowSinglePhase(double Ta, double Tb, double ca, double cb, double ma,
                                                              double mb, double dhb, double* kA, double* dha) {
    // The effectiveness of the change dhb, capped at 0.99999999999999: beyond
    // it no kA transfers that much (1e50); else the NTU of counter flow,
    // ln((1 - eps R) / (1 - eps)) / (1 - R), written with log1p so that it
    // stays exact as R approaches 1 (eps / (1 - eps) at R = 1).
    const Capacities k = capacities(ca, cb, ma, mb);
    double eps = effectiveness(dhb, cb * (Ta - Tb) * (k.bMin ? 1 : k.R));
    const bool reachable = eps < kEpsilonCap;
    if (!reachable) eps = kEpsilonCap;
    const double R = k.R;
    const double NTU = R != 1 ? std::log1p(eps * (R - 1) / (1 - eps * R)) / (R - 1) : eps / (1 - eps);
    *kA = reachable ? NTU * k.Cmin : 1e50;
    double dhbReached;
    changes(k, Ta, Tb, ca, cb, eps, dha, &dhbReached);
}

void NTU_HX_GeneralHX_Functions_parallelFlowSinglePhase(double Ta, double Tb, double ca, double cb, double ma,
                                                        double mb, double kA, double* dha, double* dhb) {
    if (!(kA >= kNTUNoKA)) return linearChanges(Ta, Tb, ma, mb, kA, dha, dhb);
    // eps = (1 - e^(-NTU (1 + R))) / (1 + R); a stream without flow takes the
    // other's inlet temperature.
    const Capacities k = capacities(ca, cb, ma, mb);
    const double exponent = k.Cmin > 0 ? kA * (1 / k.Cmin + 1 / k.Cmax) : HUGE_VAL;
    changes(k, Ta, Tb, ca, cb, -std::expm1(-exponent) / (1 + k.R), dha, dhb);
}

void NTU_HX_GeneralHX_Functions_inverseParallelFlowSinglePhase(double Ta, double Tb, double ca, double cb, double ma,
                                                               double mb, double dhb, double* kA, double* dha) {
    // The parallel relation solved for kA: X = eps (1 + R) = 1 - e^(-NTU (1 +
    // R)); out of reach (X of 0.99999999999999 or more): 1e50.
    const Capacities k = capacities(ca, cb, ma, mb);
    double X = effectiveness(dhb, cb * (Ta - Tb) * (k.bMin ? 1 : k.R)) * (1 + k.R);
    const bool reachable = X < kEpsilonCap;
    if (!reachable) X = kEpsilonCap;
    *kA = reachable ? (k.Cmin > 0 ? -std::log1p(-X) / (1 / k.Cmin + 1 / k.Cmax) : 0) : 1e50;
    double dhbReached;
    changes(k, Ta, Tb, ca, cb, X / (1 + k.R), dha, &dhbReached);
}

}  // namespace Vedur
