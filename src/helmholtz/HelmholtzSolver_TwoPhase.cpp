// Saturation states from the saturation table, two-phase mixture states,
// transport properties and the fluid information of the Helmholtz solver.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "helmholtz/HelmholtzRefrigerant.h"
#include "helmholtz/HelmholtzSolver.h"

namespace Vedur {

using namespace Helmholtz;

namespace {

double cappedTransport(double v) { return (v < 0 || v > 1e20) ? 1e20 : v; }

// The record fields of one saturated side.
using RP = RefrigerantProperties;
using Field = double RP::*;
struct SaturatedSide {
    Field d, h, p, s, T, cp, cv, beta, kappa, w, eta, lambda, dddp, dhdp;
};
const SaturatedSide kBubble{&RP::d_bubble, &RP::h_bubble, &RP::p_bubble, &RP::s_bubble, &RP::T_bubble,
                            &RP::cp_bubble, &RP::cv_bubble, &RP::beta_bubble, &RP::kappa_bubble, &RP::w_bubble,
                            &RP::eta_l, &RP::lambda_l, &RP::dd_ldp_sat, &RP::dh_ldp_sat};
const SaturatedSide kDew{&RP::d_dew, &RP::h_dew, &RP::p_dew, &RP::s_dew, &RP::T_dew, &RP::cp_dew, &RP::cv_dew,
                         &RP::beta_dew, &RP::kappa_dew, &RP::w_dew, &RP::eta_v, &RP::lambda_v, &RP::dd_vdp_sat,
                         &RP::dh_vdp_sat};

// The bubble or dew block of a record from a saturated state. cv and the
// speed of sound follow from the state's own cp, beta and kappa.
void copySide(const SaturatedSide& side, const StatePointData& st, RefrigerantProperties* r) {
    r->*side.d = st.d, r->*side.h = st.h, r->*side.p = st.p, r->*side.s = st.s, r->*side.T = st.T;
    r->*side.cp = st.cp, r->*side.beta = st.beta, r->*side.kappa = st.kappa;
    r->*side.cv = st.cp - st.T * st.beta * st.beta / (st.d * st.kappa);
    r->*side.w = 1 / std::sqrt(st.d * (st.kappa - st.T * st.beta * st.beta / (st.d * st.cp)));
    r->*side.eta = cappedTransport(st.eta);
    r->*side.lambda = cappedTransport(st.lambda);
    r->*side.dddp = st.dddp;
    r->*side.dhdp = st.dhdp;
}

void copyBubble(const StatePointData& st, RefrigerantProperties* r) { copySide(kBubble, st, r); }
void copyDew(const StatePointData& st, RefrigerantProperties* r) { copySide(kDew, st, r); }

enum Pair { DT, PH, PS, PT, PD };

}  // namespace

// ---------------------------------------------------------------- saturation

void HelmholtzSolver::computeSaturationProperties_Txi(double T, const double*, RefrigerantProperties* r) {
    const char* tag = "HelmholtzSolver::computeSaturationProperties_Txi";
    if (!(std::isfinite(T) && T > 0)) {
        clearSaturationState(r);
        r->error_Class(tag, std::isfinite(T) ? "Temperature T=%g <= 0" : "Temperature T=%g is not a finite number", T);
        return;
    }
    r->T_bubble = r->T_dew = T;
    if (T < saturationTable->CricondenthermState.T) {
        StatePointData bubble, dew;
        saturationTable->SetSaturationProperties_T(T, &bubble, &dew, r);
        const double T0 = saturationTable->at(0, 0);
        if (T < T0) {
            // The table's end cubic below its first point is kept only while
            // it stays physical: pressures falling with the temperature and
            // densities inside the equation's range.
            const double p0 = lowestSaturationPressure();
            const bool physical = bubble.p > 0 && dew.p > 0 && bubble.p <= p0 && dew.p <= p0 && dew.d > 0 &&
                                  dew.d <= saturationTable->at(6, 0) && dew.d < bubble.d &&
                                  bubble.d <= densityLimit();
            if (!physical) {
                clearSaturationState(r);
                r->error_Class(tag, "Temperature T=%g below the lowest saturation temperature T_min=%g", T, T0);
                return;
            }
        }
        copyBubble(bubble, r);
        copyDew(dew, r);
    } else {
        const StatePointData& cct = saturationTable->CricondenthermState;
        copyBubble(cct, r);
        copyDew(cct, r);
        r->T_bubble = r->T_dew = T;
    }
}

void HelmholtzSolver::computeSaturationProperties_pxi(double p, const double*, RefrigerantProperties* r) {
    const char* tag = "HelmholtzSolver::computeSaturationProperties_pxi";
    if (!(std::isfinite(p) && p > 0)) {
        clearSaturationState(r);
        r->error_Class(tag, std::isfinite(p) ? "Pressure p=%g <= 0" : "Pressure p=%g is not a finite number", p);
        return;
    }
    // Below the table's first point the table has no saturation state (its
    // extension there would give temperatures rising as the pressure falls).
    const double p0 = lowestSaturationPressure();
    if (p < p0) {
        clearSaturationState(r);
        r->error_Class(tag, "Pressure p=%g below the lowest saturation pressure p_min=%g", p, p0);
        return;
    }
    r->p_bubble = r->p_dew = p;
    if (p < r->pc) {
        StatePointData bubble, dew;
        saturationTable->SetSaturationProperties_p(p, &bubble, &dew, r);
        if (p < 1e-3 * r->pc) saturationAtLowPressure(p, &bubble, &dew, r);
        copyBubble(bubble, r);
        copyDew(dew, r);
        return;
    }
    StatePointData critical;
    critical.d = r->dc, critical.h = r->hc, critical.s = r->sc, critical.T = r->Tc;
    critical.cp = r->cpc, critical.beta = r->betac, critical.kappa = r->kappac;
    critical.eta = r->etac, critical.lambda = r->lambdac;
    critical.dddp = critical.dhdp = -1;
    copyBubble(critical, r);
    copyDew(critical, r);
    r->p_bubble = r->p_dew = p;
}

void HelmholtzSolver::saturationAtLowPressure(double p, StatePointData* bubble, StatePointData* dew,
                                              RefrigerantProperties* r) {
    // Where the pressures of the table span decades, the splines over
    // pressure swing between their knots; the saturation temperature at p
    // then comes from the splines over temperature, solved for p.
    SplineInterpolationForSaturationProperties& table = *saturationTable;
    const int last = table.IndexOfCricondentherm;
    const bool pseudoPure = coefficients().PseudoPureFluid;
    for (int side = 0; side < 2; ++side) {
        // The dew row is the precise one of a pure fluid (its bubble row holds
        // liquid pressures computed from densities).
        const int row = side == 0 && pseudoPure ? 1 : 2;
        int k = -1;
        for (int i = 0; i < last; ++i)
            if (table.at(row, i) <= p && p < table.at(row, i + 1)) k = i;
        if (k < 0 || !(table.at(row, k) > 0)) continue;
        // ln p is nearly linear in 1/T inside an interval.
        const double T0 = table.at(0, k), T1 = table.at(0, k + 1);
        const double w = std::log(p / table.at(row, k)) / std::log(table.at(row, k + 1) / table.at(row, k));
        double T = 1 / (1 / T0 + w * (1 / T1 - 1 / T0));
        StatePointData b, d;
        for (int i = 0; i < 4; ++i) {
            table.SetSaturationProperties_T(T, &b, &d, r);
            const StatePointData& st = row == 1 ? b : d;
            const double step = (st.p - p) / st.dpdT;
            if (!(std::fabs(step) < T1 - T0)) break;
            T = std::min(T1, std::max(T0, T - step));
            if (std::fabs(step) < 1e-13 * T) break;
        }
        table.SetSaturationProperties_T(T, &b, &d, r);
        StatePointData& target = side == 0 ? *bubble : *dew;
        target = side == 0 ? b : d;
        target.p = p;
    }
}

void HelmholtzSolver::clearSaturationState(RefrigerantProperties* r) const {
    for (const SaturatedSide& side : {kBubble, kDew})
        for (Field f : {side.d, side.h, side.p, side.s, side.T, side.cp, side.cv, side.beta, side.kappa, side.w,
                        side.eta, side.lambda, side.dddp, side.dhdp})
            r->*f = -1;
    for (double* f : {&r->d_l, &r->d_v, &r->h_l, &r->h_v, &r->p_l, &r->p_v, &r->s_l, &r->s_v, &r->T_l, &r->T_v,
                      &r->cp_l, &r->cp_v, &r->cv_l, &r->cv_v, &r->beta_l, &r->beta_v, &r->kappa_l, &r->kappa_v})
        *f = -1;
}

// A one-phase pair whose saturation input has no saturation state in the
// table: the record holds none (so the state counts as one phase, vapour
// below the table), and the one-phase step refuses invalid inputs itself.
namespace {
bool belowTable(double v, double first) { return !(std::isfinite(v) && v >= first); }
}  // namespace

void HelmholtzSolver::noSaturationBelowTable(const char* quantity, double value, double first,
                                             RefrigerantProperties* r) const {
    clearSaturationState(r);
    r->isTwoPhase = false;
    // Why the phase members of such a state are -1 (see reviewResult).
    char text[256];
    const bool pressure = quantity[0] == 'p';
    snprintf(text, sizeof text,
             "%s = %g %s is below the saturation line of %s, which begins at %s = %g %s (its lowest saturation "
             "state): no saturated liquid or vapour exists there",
             quantity, value, pressure ? "Pa" : "K", displayName().c_str(), quantity, first, pressure ? "Pa" : "K");
    r->unavailableReason = text;
}

#define VEDUR_HELMHOLTZ_SET_VLE(SUF, A, B, SATURATION_INPUT, FIRST)                                             \
    void HelmholtzSolver::setVLE_##SUF(double A, double B, const double* xi, RefrigerantProperties* r) {        \
        if (belowTable(SATURATION_INPUT, FIRST)) {                                                               \
            noSaturationBelowTable(#SATURATION_INPUT, SATURATION_INPUT, FIRST, r);                               \
            return;                                                                                              \
        }                                                                                                        \
        FluidSolver::setVLE_##SUF(A, B, xi, r);                                                                  \
    }
#define VEDUR_FIRST_PRESSURE lowestSaturationPressure()
VEDUR_HELMHOLTZ_SET_VLE(dTxi, d, T, T, saturationTable->at(0, 0))
VEDUR_HELMHOLTZ_SET_VLE(phxi, p, h, p, VEDUR_FIRST_PRESSURE)
VEDUR_HELMHOLTZ_SET_VLE(psxi, p, s, p, VEDUR_FIRST_PRESSURE)
VEDUR_HELMHOLTZ_SET_VLE(pTxi, p, T, p, VEDUR_FIRST_PRESSURE)
VEDUR_HELMHOLTZ_SET_VLE(pdxi, p, d, p, VEDUR_FIRST_PRESSURE)
#undef VEDUR_FIRST_PRESSURE
#undef VEDUR_HELMHOLTZ_SET_VLE

// ---------------------------------------------------------------- two phase

void HelmholtzSolver::mixTwoPhase(int pair, double a, double b, RefrigerantProperties* r) {
    const double vl = 1 / r->d_l, vv = 1 / r->d_v, dh = r->h_v - r->h_l;
    double q = 0;
    switch (pair) {
    case PH: q = (b - r->h_l) / dh; break;
    case PS: q = (b - r->s_l) / (r->s_v - r->s_l); break;
    case PT: q = (b - r->T_l) / (r->T_v - r->T_l); break;
    case DT: q = (a - r->d_l) * r->d_v / (a * (r->d_v - r->d_l)); break;
    case PD: q = (b - r->d_l) * r->d_v / (b * (r->d_v - r->d_l)); break;
    }
    auto mix = [q](double l, double v) { return (1 - q) * l + q * v; };
    r->q = q;
    double v, A;
    if (pair == DT || pair == PD) {
        const double d = pair == DT ? a : b;
        v = 1 / d;
        if (pair == DT) {
            A = v < 1e-12 ? -1e24 : -d * d;
            if (v < 1e-12) v = 1e-12;
        } else {
            A = d < 1e-12 ? -1e-24 : -d * d;
        }
    } else {
        v = (1 - q) * std::max(vl, 1e-12) + q * std::max(vv, 1e-12);
        A = -1 / (v * v);
    }
    switch (pair) {
    case PH: r->p = a, r->h = b, r->s = mix(r->s_l, r->s_v), r->T = mix(r->T_l, r->T_v); break;
    case PS: r->p = a, r->s = b, r->h = mix(r->h_l, r->h_v), r->T = mix(r->T_l, r->T_v); break;
    case PT: r->p = a, r->T = b, r->h = mix(r->h_l, r->h_v), r->s = mix(r->s_l, r->s_v); break;
    case DT: r->d = a, r->T = b, r->h = mix(r->h_l, r->h_v), r->p = mix(r->p_l, r->p_v), r->s = mix(r->s_l, r->s_v); break;
    case PD: r->p = a, r->d = b, r->h = mix(r->h_l, r->h_v), r->s = mix(r->s_l, r->s_v), r->T = mix(r->T_l, r->T_v); break;
    }
    if (pair != DT && pair != PD) r->d = v < 1e-12 ? 1e12 : 1 / v;
    r->cp = mix(r->cp_l, r->cp_v);
    const double h = r->h, p = r->p;
    r->drhodh_pxi = A * (vv - vl) / dh;
    const double E = q * (vl * vl * r->dd_ldp_sat - vv * vv * r->dd_vdp_sat);
    r->drhodp_hxi = A * ((-r->dh_ldp_sat * dh - (h - r->h_l) * (r->dh_vdp_sat - r->dh_ldp_sat)) / (dh * dh) *
                             (vv - vl) -
                         vl * vl * r->dd_ldp_sat + E);
    const double Tslope = pair == PD ? r->T : r->T_v;
    const double dTdp = Tslope * (vv - vl) / dh;
    const double dul = (vl * vl * r->dd_ldp_sat * p + r->dh_ldp_sat - vl) / dTdp;
    const double duv = (vv * vv * r->dd_vdp_sat * p + r->dh_vdp_sat - vv) / dTdp;
    r->cv = dul + q * (duv - dul) +
            (E - vl * vl * r->dd_ldp_sat) * (r->d_l * r->d_v / (r->d_v - r->d_l)) / dTdp *
                ((r->h_v - p * vv) - (r->h_l - p * vl));
    const double m = vl / r->kappa_l + q * (vv / r->kappa_v - vl / r->kappa_l);
    r->beta = (r->beta_l / r->kappa_l + q * (r->beta_v / r->kappa_v - r->beta_l / r->kappa_l)) / m * v;
    r->kappa = v / m;
    computeTwoPhaseSpeedOfSound(r);
    r->gamma = r->kappa * r->d * r->d / (r->d * r->drhodp_hxi + r->drhodh_pxi);
    for (int i = 0; i + 1 < r->nc; ++i) r->drhodxi_ph[static_cast<size_t>(i)] = -1;
    for (double* f : {&r->dhdT_d, &r->dhdd_T, &r->dsdT_d, &r->dsdd_T, &r->dpdT_d, &r->dpdd_T}) *f = kUnset;
}

void HelmholtzSolver::compute2PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* r) { mixTwoPhase(DT, d, T, r); }
void HelmholtzSolver::compute2PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) { mixTwoPhase(PH, p, h, r); }
void HelmholtzSolver::compute2PProperties_psxi(double p, double s, const double*, RefrigerantProperties* r) { mixTwoPhase(PS, p, s, r); }
void HelmholtzSolver::compute2PProperties_pTxi(double p, double T, const double*, RefrigerantProperties* r) { mixTwoPhase(PT, p, T, r); }
void HelmholtzSolver::compute2PProperties_pdxi(double p, double d, const double*, RefrigerantProperties* r) { mixTwoPhase(PD, p, d, r); }

// ---------------------------------------------------------------- transport

void HelmholtzSolver::computeTransportProperties(RefrigerantProperties* r) {
    if (!(r->d > 0) || !(r->T > 0) || !(r->cp > 0)) {
        // No state was found: the failure marker, as for the state itself.
        r->eta = r->nu = r->lambda = r->Pr = r->sigma = -1;
        return;
    }
    r->transportReason.clear();
    if (!transportPropertiesAvailable || !transportModel) {
        // (The object said so when it was made.)
        r->transportReason = "the fluid has no viscosity or thermal conductivity model";
        r->eta = r->nu = r->lambda = r->Pr = -1;
        computeSurfaceTension(r);
        return;
    }
    double eta = 0, lambda = 0;
    if (r->isTwoPhase && r->interpolateTransportProperties) {
        r->nu = 1 / (r->q * r->d_v / r->eta_v + (1 - r->q) * r->d_l / r->eta_l);
        eta = r->nu * r->d;
        lambda = (1 - r->q) * r->lambda_l + r->q * r->lambda_v;
    } else {
        transportModel->TransportProperties(r->d, r->T, r->cp, r->beta, r->kappa, r->cv, r->cp0_R, &eta, &lambda);
        r->nu = eta / r->d;
    }
    // A value the model does not give (no model of that property, or none
    // at this state: a viscosity fallen to nothing far beyond the range) is
    // -1 with its reason, never a marker taken for a value.
    const auto given = [](double v) { return std::isfinite(v) && v > 1e-20 && v < 1e20; };
    if (!given(eta) || !given(lambda)) {
        const bool noModel = !given(eta) && !given(lambda);
        if (r->transportReason.empty())
            r->transportReason = std::string("the fluid's ") +
                                 (noModel ? "viscosity and thermal conductivity models give"
                                          : !given(eta) ? "viscosity model gives"
                                                        : "thermal conductivity model gives") +
                                 " no value at this state";
    }
    r->eta = given(eta) ? eta : -1;
    r->nu = given(eta) ? eta / r->d : -1;
    r->lambda = given(lambda) ? lambda : -1;
    r->Pr = given(eta) && given(lambda) ? r->eta * r->cp / lambda : -1;
    // (After the transport values: a missing viscosity or conductivity is
    // refused with its own reason, not with that of the surface tension.)
    HelmholtzSolver::computeSurfaceTension(r);
}

void HelmholtzSolver::computeSurfaceTension(RefrigerantProperties* r) {
    if (!(r->d > 0) || !(r->T > 0) || !(r->cp > 0)) {
        r->sigma = -1;
        return;
    }
    // A fluid without surface-tension data (or above its critical
    // temperature, where there is none): -1 with the reason.
    const double sigma = transportPropertiesAvailable && transportModel ? transportModel->SurfaceTension(r->T) : -1;
    if (!(sigma >= 0)) {
        if (r->transportReason.empty()) r->transportReason = "the fluid has no surface tension there (no data, or above its critical temperature)";
        r->sigma = -1;
        return;
    }
    r->sigma = sigma * 1e-6;
}

// ---------------------------------------------------------------- information

VLEFluidInfoStruct HelmholtzSolver::getVLEFluidInfoStruct() {
    return helmholtzFluidInfo(mediumName, equationOfState.get(), transportModel.get(), saturationTable.get());
}

}  // namespace Vedur
