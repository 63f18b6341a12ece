#include "realtime/RTSaturation.h"

#include <cmath>
#include <limits>

#include "framework/Export.h"
#include "framework/Messages.h"
#include "realtime/CurveKernel.h"

namespace Vedur {

namespace {

int criticalRow(const RTRefrigerant* r) { return r->generalData->criticalRow; }
int satRows(const RTRefrigerant* r) { return r->generalData->criticalRow + 1; }

const double* column(const RTRefrigerant* r, int k) { return r->satData + k * satRows(r); }

double criticalValue(const RTRefrigerant* r, int k) { return column(r, k)[criticalRow(r)]; }

void setCriticalState(RTRefrigerant* r) {
    r->h_l = r->h_v = r->h_c;
    r->p_l = r->p_v = r->p_c;
    r->T_l = r->T_v = r->T_c;
    r->d_l = r->d_v = r->d_c;
    r->s_l = r->s_v = r->s_c;
}

// Stencil start over the first n values with the critical row as split; the
// search starts afresh every time.
int satStencil(const double* values, int n, int E, double x) {
    int j = 0;
    SearchIndex_withCache(values, n, E, &j, x);
    return j;
}

void setCriticalAdditional(RTRefrigerant* r) {
    r->cp_l = 1 / criticalValue(r, RT_SAT_INV_CP_L);
    r->cp_v = 1 / criticalValue(r, RT_SAT_INV_CP_V);
    r->beta_l = 1 / criticalValue(r, RT_SAT_INV_BETA_L);
    r->beta_v = 1 / criticalValue(r, RT_SAT_INV_BETA_V);
    r->kappa_l = 1 / criticalValue(r, RT_SAT_INV_KAPPA_L);
    r->kappa_v = 1 / criticalValue(r, RT_SAT_INV_KAPPA_V);
    r->lambda_l = 1 / criticalValue(r, RT_SAT_INV_LAMBDA_L);
    r->lambda_v = 1 / criticalValue(r, RT_SAT_INV_LAMBDA_V);
    r->nu_l = 1 / criticalValue(r, RT_SAT_INV_NU_L);
    r->nu_v = 1 / criticalValue(r, RT_SAT_INV_NU_V);
}

// The five reciprocal columns of one side, interpolated by the cubic over
// the stencil starting at row j.
void setSideAdditional(const RTRefrigerant* r, const Neville3At& cubic, int j, int inverseCp, double* cp,
                       double* beta, double* kappa, double* lambda, double* nu) {
    auto N = [&](int k) { return cubic(column(r, k) + j); };
    *cp = 1 / N(inverseCp);
    *beta = 1 / N(inverseCp - RT_SAT_INV_CP_L + RT_SAT_INV_BETA_L);
    *kappa = 1 / N(inverseCp - RT_SAT_INV_CP_L + RT_SAT_INV_KAPPA_L);
    *lambda = 1 / N(inverseCp - RT_SAT_INV_CP_L + RT_SAT_INV_LAMBDA_L);
    *nu = 1 / N(inverseCp - RT_SAT_INV_CP_L + RT_SAT_INV_NU_L);
}

void setIsochoricHeatCapacities(RTRefrigerant* r) {
    r->cv_l = r->cp_l - r->beta_l * r->beta_l * r->T_l / (r->kappa_l * r->d_l);
    r->cv_v = r->cp_v - r->beta_v * r->beta_v * r->T_v / (r->kappa_v * r->d_v);
}

// Derivative at x of the cubic through four points (Newton form).
double cubicSlope(const double* xs, const double* ys, double x) {
    const double f01 = (ys[1] - ys[0]) / (xs[1] - xs[0]);
    const double f12 = (ys[2] - ys[1]) / (xs[2] - xs[1]);
    const double f23 = (ys[3] - ys[2]) / (xs[3] - xs[2]);
    const double f012 = (f12 - f01) / (xs[2] - xs[0]);
    const double f123 = (f23 - f12) / (xs[3] - xs[1]);
    const double f0123 = (f123 - f012) / (xs[3] - xs[0]);
    const double d0 = x - xs[0], d1 = x - xs[1], d2 = x - xs[2];
    return f01 + f012 * (d0 + d1) + f0123 * (d1 * d2 + d0 * d2 + d0 * d1);
}

}  // namespace

void computeSat_p(RTRefrigerant* r, double p) {
    if (p == r->satKeyP) return;
    rtStateWritten(r);
    r->satKeyP = p;
    r->satKeyT = RT_UNSET;
    if (p >= r->p_c) {
        setCriticalState(r);
        return;
    }
    const int j = satStencil(r->pressureData, r->generalData->isobarCount, criticalRow(r), p);
    const double* xs = r->pressureData + j;
    const Neville3At cubic(xs, p);
    auto N = [&](int k) { return cubic(column(r, k) + j); };
    r->h_l = N(RT_SAT_H_L);
    r->h_v = N(RT_SAT_H_V);
    r->T_l = N(RT_SAT_T_L);
    r->T_v = N(RT_SAT_T_V);
    r->d_l = 1 / N(RT_SAT_V_L);
    r->d_v = 1 / N(RT_SAT_V_V);
    r->s_l = N(RT_SAT_S_L);
    r->s_v = N(RT_SAT_S_V);
    r->p_l = r->p_v = p;
}

void computeSat_T(RTRefrigerant* r, double T) {
    if (T == r->satKeyT) return;
    rtStateWritten(r);
    r->satKeyT = T;
    r->satKeyP = RT_UNSET;
    if (T >= r->T_c) {
        setCriticalState(r);
        return;
    }
    const int E = criticalRow(r);
    const double* bubble = column(r, RT_SAT_T_L);
    const int jl = satStencil(bubble, E, E, T);
    const Neville3At bubbleCubic(bubble + jl, T);
    auto Nl = [&](const double* ys) { return bubbleCubic(ys + jl); };
    r->h_l = Nl(column(r, RT_SAT_H_L));
    r->p_l = Nl(r->pressureData);
    r->d_l = 1 / Nl(column(r, RT_SAT_V_L));
    r->s_l = Nl(column(r, RT_SAT_S_L));
    const double* dew = column(r, RT_SAT_T_V);
    const int jv = satStencil(dew, E, E, T);
    const Neville3At dewCubic(dew + jv, T);
    auto Nv = [&](const double* ys) { return dewCubic(ys + jv); };
    r->h_v = Nv(column(r, RT_SAT_H_V));
    r->p_v = Nv(r->pressureData);
    r->d_v = 1 / Nv(column(r, RT_SAT_V_V));
    r->s_v = Nv(column(r, RT_SAT_S_V));
    r->T_l = r->T_v = T;
}

void computeDerivativeSat_p(double* dhldp, double* dhvdp, double* dvldp, double* dvvdp, RTRefrigerant* r,
                            double p) {
    const int j = satStencil(r->pressureData, r->generalData->isobarCount, criticalRow(r), p);
    const double* xs = r->pressureData + j;
    *dhldp = cubicSlope(xs, column(r, RT_SAT_H_L) + j, p);
    *dhvdp = cubicSlope(xs, column(r, RT_SAT_H_V) + j, p);
    *dvldp = cubicSlope(xs, column(r, RT_SAT_V_L) + j, p);
    *dvvdp = cubicSlope(xs, column(r, RT_SAT_V_V) + j, p);
}

void computeSatAdditional_p(RTRefrigerant* r, double p) {
    if (p == r->addKeyP) return;
    rtStateWritten(r);
    r->addKeyP = p;
    r->addKeyT = RT_UNSET;
    computeSat_p(r, p);
    if (p >= r->p_c) {
        setCriticalAdditional(r);
    } else {
        const int E = criticalRow(r);
        const int j = satStencil(r->pressureData, E, E, p);
        const Neville3At cubic(r->pressureData + j, p);
        setSideAdditional(r, cubic, j, RT_SAT_INV_CP_L, &r->cp_l, &r->beta_l, &r->kappa_l, &r->lambda_l, &r->nu_l);
        setSideAdditional(r, cubic, j, RT_SAT_INV_CP_V, &r->cp_v, &r->beta_v, &r->kappa_v, &r->lambda_v, &r->nu_v);
    }
    setIsochoricHeatCapacities(r);
}

void computeSatAdditional_T(RTRefrigerant* r, double T) {
    if (T == r->addKeyT) return;
    rtStateWritten(r);
    r->addKeyT = T;
    r->addKeyP = RT_UNSET;
    computeSat_T(r, T);
    if (T >= r->T_c) {
        setCriticalAdditional(r);
    } else {
        const int E = criticalRow(r);
        const double* bubble = column(r, RT_SAT_T_L);
        const int jl = satStencil(bubble, E, E, T);
        setSideAdditional(r, Neville3At(bubble + jl, T), jl, RT_SAT_INV_CP_L, &r->cp_l, &r->beta_l, &r->kappa_l,
                          &r->lambda_l, &r->nu_l);
        const double* dew = column(r, RT_SAT_T_V);
        const int jv = satStencil(dew, E, E, T);
        setSideAdditional(r, Neville3At(dew + jv, T), jv, RT_SAT_INV_CP_V, &r->cp_v, &r->beta_v, &r->kappa_v,
                          &r->lambda_v, &r->nu_v);
    }
    setIsochoricHeatCapacities(r);
}

double steamMassFraction(RTRefrigerant* r, double p, double h) {
    // A pressure that is not a number has no saturation state; the stored one
    // belongs to another call.
    if (std::isnan(p)) return std::numeric_limits<double>::quiet_NaN();
    if (p >= r->p_c) {
        computeSat_p(r, p);
        return -1;
    }
    if (p > 0) computeSat_p(r, p);
    if (r->h_v == r->h_l) return -1;
    return (h - r->h_l) / (r->h_v - r->h_l);
}

}  // namespace Vedur

using Vedur::positiveInput;
using Vedur::rtCall;

VEDUR_EXPORT void RT_saturationProperties_p(double* p_l, double* p_v, double* T_l, double* T_v, double* d_l,
                                            double* d_v, double* h_l, double* h_v, double* s_l, double* s_v,
                                            RTRefrigerant* r, double p) {
    rtCall<10>("RT_saturationProperties_p", r, {positiveInput("p", p)},
               {p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v}, [&](double* o) {
                   Vedur::computeSat_p(r, p);
                   o[0] = o[1] = p;
                   o[2] = r->T_l, o[3] = r->T_v, o[4] = r->d_l, o[5] = r->d_v;
                   o[6] = r->h_l, o[7] = r->h_v, o[8] = r->s_l, o[9] = r->s_v;
               });
}

VEDUR_EXPORT void RT_saturationProperties_T(double* p_l, double* p_v, double* T_l, double* T_v, double* d_l,
                                            double* d_v, double* h_l, double* h_v, double* s_l, double* s_v,
                                            RTRefrigerant* r, double T) {
    rtCall<10>("RT_saturationProperties_T", r, {positiveInput("T", T)},
               {p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v}, [&](double* o) {
                   Vedur::computeSat_T(r, T);
                   o[2] = o[3] = T;
                   o[0] = r->p_l, o[1] = r->p_v, o[4] = r->d_l, o[5] = r->d_v;
                   o[6] = r->h_l, o[7] = r->h_v, o[8] = r->s_l, o[9] = r->s_v;
               });
}

namespace {

void copyAdditional(const RTRefrigerant* r, double* o) {
    o[0] = r->cp_l, o[1] = r->cp_v, o[2] = r->cv_l, o[3] = r->cv_v;
    o[4] = r->beta_l, o[5] = r->beta_v, o[6] = r->kappa_l, o[7] = r->kappa_v;
    o[8] = r->lambda_l, o[9] = r->lambda_v, o[10] = r->nu_l, o[11] = r->nu_v;
}

}  // namespace

VEDUR_EXPORT void RT_additionalSaturationProperties_p(double* cp_l, double* cp_v, double* cv_l, double* cv_v,
                                                      double* beta_l, double* beta_v, double* kappa_l,
                                                      double* kappa_v, double* lambda_l, double* lambda_v,
                                                      double* nu_l, double* nu_v, RTRefrigerant* r, double p) {
    rtCall<12>("RT_additionalSaturationProperties_p", r, {positiveInput("p", p)},
               {cp_l, cp_v, cv_l, cv_v, beta_l, beta_v, kappa_l, kappa_v, lambda_l, lambda_v, nu_l, nu_v},
               [&](double* o) {
                   Vedur::computeSatAdditional_p(r, p);
                   copyAdditional(r, o);
               });
}

VEDUR_EXPORT void RT_additionalSaturationProperties_T(double* cp_l, double* cp_v, double* cv_l, double* cv_v,
                                                      double* beta_l, double* beta_v, double* kappa_l,
                                                      double* kappa_v, double* lambda_l, double* lambda_v,
                                                      double* nu_l, double* nu_v, RTRefrigerant* r, double T) {
    rtCall<12>("RT_additionalSaturationProperties_T", r, {positiveInput("T", T)},
               {cp_l, cp_v, cv_l, cv_v, beta_l, beta_v, kappa_l, kappa_v, lambda_l, lambda_v, nu_l, nu_v},
               [&](double* o) {
                   Vedur::computeSatAdditional_T(r, T);
                   copyAdditional(r, o);
               });
}
