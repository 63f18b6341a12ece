// Inverse functions of a real-time record: the specific enthalpy from (p, T)
// and from (p, s), the pressure from (density, h), and pressure and enthalpy
// together from (v, T). They search with the forward functions, so they move
// the record's saturation state and family caches like any other call.
#include <cmath>

#include "framework/Export.h"
#include "framework/Messages.h"
#include "libzelmo.h"
#include "realtime/RTInverse.h"
#include "realtime/RTProperties.h"
#include "realtime/RTSaturation.h"
#include "zelmo/numerics.h"
#include "zelmo/realtime.h"

namespace Vedur {

namespace {

// Words of the Newton record: the inputs of the residuals.
enum : int { kWordP = 0, kWordTarget, kWordT, kWordCp, kWordRecord };

RTRefrigerant* recordOf(InternalSolver* s) { return static_cast<RTRefrigerant*>(s->parameters[kWordRecord].pointer); }

double enthalpyRange(const RTRefrigerant* r) { return r->generalData->h_max - r->generalData->h_min; }
// The widest enthalpy bracket of a data set.
double lowestEnthalpy(const RTRefrigerant* r) { return r->generalData->h_min - enthalpyRange(r) / 10; }
double highestEnthalpy(const RTRefrigerant* r) { return r->generalData->h_max + enthalpyRange(r) / 10; }
double lowestIsobar(const RTRefrigerant* r) { return r->pressureData[0]; }
double highestIsobar(const RTRefrigerant* r) { return r->pressureData[r->generalData->isobarCount - 1]; }

double limited(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }

// Safeguarded Newton search of h on [lo, hi] with the given residuals.
double newtonEnthalpy(RTRefrigerant* r, double p, double target, double lo, double hi, double start, double tolF,
                      double (*residual)(double, InternalSolver*), double (*derivative)(double, InternalSolver*)) {
    InternalSolver s{};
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
    return GetRoot(&s);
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

// True when the residual changes sign (or vanishes) between the two ends.
bool brackets(double fa, double fb) { return fa * fb <= 0; }

}  // namespace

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
using Vedur::rtHaveRecord;

// Residuals of the Newton searches: target minus the value at (p, h).
double RT_specificEnthalpy_residual_T(double h, InternalSolver* s) {
    RTRefrigerant* r = Vedur::recordOf(s);
    double T, cp;
    Vedur::rtTemperature_cp(r, s->parameters[Vedur::kWordP].value, h, &T, &cp);
    s->parameters[Vedur::kWordT].value = T;
    s->parameters[Vedur::kWordCp].value = cp;
    return s->parameters[Vedur::kWordTarget].value - T;
}

double RT_specificEnthalpy_residual_T_der(double h, InternalSolver* s) {
    double T, cp;
    Vedur::rtTemperature_cp(Vedur::recordOf(s), s->parameters[Vedur::kWordP].value, h, &T, &cp);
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

double enthalpyOfTemperature(RTRefrigerant* r, double p, double T) {
    Vedur::computeSat_p(r, p);
    double lo, hi;
    if (T > r->T_c) {
        lo = Vedur::lowestEnthalpy(r), hi = Vedur::highestEnthalpy(r);
    } else if (T > r->T_v) {
        lo = r->h_v, hi = Vedur::highestEnthalpy(r);
    } else if (T < r->T_l) {
        lo = Vedur::lowestEnthalpy(r), hi = r->h_l;
    } else {
        lo = r->h_l, hi = r->h_v;
    }
    return Vedur::newtonEnthalpy(r, p, T, lo, hi, r->TEntry.keyH, 1e-6, RT_specificEnthalpy_residual_T,
                                 RT_specificEnthalpy_residual_T_der);
}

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
        lo = r->h_l, hi = r->h_v;
    }
    return Vedur::newtonEnthalpy(r, p, s, lo, hi, r->sEntry.keyH, 1e-6, RT_specificEnthalpy_residual_s,
                                 RT_specificEnthalpy_residual_s_der);
}

}  // namespace

VEDUR_EXPORT void RT_specificEnthalpy_pT(double* h, RTRefrigerant* r, double p, double T) {
    rtCall<1>("RT_specificEnthalpy_pT", r, {positiveInput("p", p), positiveInput("T", T)}, {h},
              [&](double* o) { o[0] = enthalpyOfTemperature(r, p, T); });
}

VEDUR_EXPORT void RT_specificEnthalpy_ps(double* h, RTRefrigerant* r, double p, double s) {
    rtCall<1>("RT_specificEnthalpy_ps", r, {positiveInput("p", p), finiteInput("s", s)}, {h},
              [&](double* o) { o[0] = enthalpyOfEntropy(r, p, s); });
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

// Damped Newton iteration in (p, h) on v(p, h) = v_t, T(p, h) = T_t. The
// outputs carry the start guess in.
namespace {

void pressureEnthalpyOfVolumeTemperature(RTRefrigerant* r, double v_t, double T_t, double* h, double* p) {
    double pk = *p, hk = *h;
    Vedur::rtVolumeTemperatureStart(r, v_t, T_t, &pk, &hk);
    const double pLowest = Vedur::lowestIsobar(r);
    auto error = [&](double v, double T) {
        const double ev = (v - v_t) / v_t, eT = (T - T_t) / T_t;
        return ev * ev + eT * eT;
    };
    double pn = pk, hn = hk;
    bool raised = false;  // the accepted trial pressure was raised to the lowest isobar
    for (int step = 1;; ++step) {
        double v, beta, T, cp;
        const double kappa = Vedur::rtCompressibility(r, pk, hk);
        Vedur::rtVolumeBetaTemperatureCp(r, pk, hk, &v, &beta, &T, &cp);
        const double errorNow = error(v, T);
        const double dpdv = -1 / (v * kappa), dpdT = beta / kappa;
        const double dhdv = (T * beta - 1) / kappa, dhdT = (kappa * cp + v * beta * (1 - T * beta)) / kappa;
        const double dp = dpdv * (v - v_t) + dpdT * (T - T_t), dh = dhdv * (v - v_t) + dhdT * (T - T_t);
        for (int k = 0; k <= 8; ++k) {
            const double factor = std::ldexp(1.0, -k);
            pn = pk - dp * factor;
            hn = hk - dh * factor;
            Vedur::computeSat_p(r, pn);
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
            Vedur::rtVolumeBetaTemperatureCp(r, pn, hn, &vn, &betan, &Tn, &cpn);
            if (!(error(vn, Tn) > errorNow)) break;
        }
        if (step == 5000) {
            TM_printf("maxIterations \n ");
            break;
        }
        // A pressure held at the lowest isobar has not converged; it only
        // stopped moving because of the bound.
        if (!raised && (std::fabs(std::fabs(pn) - std::fabs(pk)) <= 1e-12 * std::fabs(pk) ||
                        std::fabs(std::fabs(hn) - std::fabs(hk)) <= 1e-12 * std::fabs(hk)))
            break;
        pk = pn, hk = hn;
    }
    *p = pn;
    *h = hn;
}

}  // namespace

// The outputs carry the start guess in; a null output takes the default
// start (0), as a start near 0 or negative does.
VEDUR_EXPORT void RT_pressure_specificEnthalpy_vT(double* h, double* p, RTRefrigerant* r, double v_t, double T_t) {
    const double hStart = h ? *h : 0, pStart = p ? *p : 0;
    rtCall<2>("RT_pressure_specificEnthalpy_vT", r,
              {positiveInput("v", v_t), positiveInput("T", T_t), finiteInput("start h", hStart),
               finiteInput("start p", pStart)},
              {h, p}, [&](double* o) {
                  o[0] = hStart;
                  o[1] = pStart;
                  pressureEnthalpyOfVolumeTemperature(r, v_t, T_t, &o[0], &o[1]);
              });
}
