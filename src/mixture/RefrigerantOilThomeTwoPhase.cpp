// Solver after Thome's method: the phase split of a two-phase state (pure
// refrigerant vapour over a liquid of refrigerant and all of the oil, at the
// bubble temperature of that liquid) and the two-phase mixture state.
#include <algorithm>
#include <cmath>

#include "mixture/RefrigerantOilBubbleCurve.h"
#include "mixture/RefrigerantOilThomeInternal.h"

namespace Vedur {

namespace {
// The vapour fraction in [0, qMax] whose residual (rising or falling along
// the glide) is zero. Where the residual keeps one sign over the interval
// (a state at the edge of the glide, a difference quotient stepped past the
// bubble or dew line) the fraction is the end of its sign's side, and where
// a residual is no number the start is kept: both without a message, as no
// call fails by it.
template <class Solver>
void fractionSearch(CBrent<Solver>& brent, OilSolverUserData& u, double qMax, double* q) {
    const double f0 = (brent.owner->*brent.residual)(&u, 0), f1 = (brent.owner->*brent.residual)(&u, qMax);
    if (std::isnan(f0) || std::isnan(f1)) return;
    if (f0 * f1 > 0) {
        *q = std::fabs(f0) < std::fabs(f1) ? 0 : qMax;
        return;
    }
    double root = *q;
    if (brent.zbrent(&u, 0, qMax, &root) == 0) *q = root;
}
}  // namespace

namespace {
enum SplitKind { kByTemperature = 0, kByEnthalpy = 1, kByEntropy = 2, kByDensity = 3 };
constexpr double kEnthalpyStep = 0.05;  // J/kg, difference quotient over h
constexpr double kPressureStep = 0.05;  // Pa, difference quotient over p

double clampInto(double x, double lo, double hi) {
    if (!(x >= lo)) return lo;
    return x > hi ? hi : x;
}

void setFirst(std::vector<double>& a, double value) {
    if (!a.empty()) a[0] = value;
}
}  // namespace

double HelmholtzOilSolver::twoPhaseTemperature(const OilSolverUserData& u, double q) const {
    const double w = u.reductionFactor * u.xi[0] / (1 - xiLiqMax * q);
    return oilSatTemperature(satCurveTransferMethod, u.p, u.satLineA, u.satLineB, oilCurveA(w, satCurveFactorA),
                             oilCurveB(w, satCurveFactorB), kOilReferenceLineA, kOilReferenceLineB,
                             lastEntryBubble_.p);
}

double HelmholtzOilSolver::temperatureOffset(void* data, double q) {
    const OilSolverUserData& u = *static_cast<const OilSolverUserData*>(data);
    return twoPhaseTemperature(u, q) - u.T;
}

double HelmholtzOilSolver::specificEnthalpyOffset(void* data, double q) {
    OilSolverUserData& u = *static_cast<OilSolverUserData*>(data);
    u.T = twoPhaseTemperature(u, q);
    const double hL = u.hLiquid + (u.T - u.TBubble) * u.dhdTLiquid;
    const double hV = u.hVapour + (u.T - u.TDew) * u.dhdTVapour;
    return hL + q / (1 - u.xi[0]) * u.fracH * (hV - hL) - u.h;
}

double HelmholtzOilSolver::specificEntropyOffset(void* data, double q) {
    OilSolverUserData& u = *static_cast<OilSolverUserData*>(data);
    u.T = twoPhaseTemperature(u, q);
    const double sL = u.sLiquid + (u.T - u.TBubble) * u.dsdTLiquid;
    const double sV = u.sVapour + (u.T - u.TDew) * u.dsdTVapour;
    return sL + q / (1 - u.xi[0]) * u.fracS * (sV - sL) - u.s;
}

// The vapour fraction of the given temperature, enthalpy or entropy at p from
// the record's saturation interval; *TFound the temperature of the search.
double HelmholtzOilSolver::findVapourFraction(int kind, double p, double value, RefrigerantProperties* record,
                                              double* TFound) {
    const RefrigerantOilProperties* r = static_cast<const RefrigerantOilProperties*>(record);
    const double xi = oilFractionOf(r);
    OilSolverUserData u(2);
    u.xi[0] = xi;
    u.p = p;
    u.satLineA = r->satLineA;
    u.satLineB = r->satLineB;
    u.reductionFactor = r->reductionFactor;
    u.TBubble = r->T_bubble;
    u.TDew = r->T_dew;
    CBrent<HelmholtzOilSolver>* brent = brentTemperatureOffset.get();
    if (kind == kByEnthalpy) {
        u.h = value;
        u.hLiquid = r->h_bubble;
        u.hVapour = r->hVapourDew;
        u.dhdTVapour = r->dhdTVapour;
        u.dhdTLiquid = r->dhdTLiquid;
        u.fracH = r->fracH;
        brent = brentEnthalpyOffset.get();
    } else if (kind == kByEntropy) {
        u.s = value;
        u.sLiquid = r->s_bubble;
        u.sVapour = r->sVapourDew;
        u.dsdTVapour = r->dsdTVapour;
        u.dsdTLiquid = r->dsdTLiquid;
        u.fracS = r->fracS;
        brent = brentEntropyOffset.get();
    } else {
        u.T = value;
    }
    double q = clampInto(r->q, 0, 1 - xi);
    fractionSearch(*brent, u, 1 - xi, &q);
    // The temperature of the fraction found (the last residual evaluated
    // may belong to another point of the bracket).
    *TFound = kind == kByTemperature ? value : twoPhaseTemperature(u, q);
    return q;
}

void HelmholtzOilSolver::copySaturationBlocksToPhases(RefrigerantProperties* r) const {
    r->d_l = r->d_bubble, r->h_l = r->h_bubble, r->p_l = r->p_bubble, r->s_l = r->s_bubble, r->T_l = r->T_bubble;
    r->cp_l = r->cp_bubble, r->cv_l = r->cv_bubble, r->beta_l = r->beta_bubble, r->kappa_l = r->kappa_bubble;
    r->d_v = r->d_dew, r->h_v = r->h_dew, r->p_v = r->p_dew, r->s_v = r->s_dew, r->T_v = r->T_dew;
    r->cp_v = r->cp_dew, r->cv_v = r->cv_dew, r->beta_v = r->beta_dew, r->kappa_v = r->kappa_dew;
}

void HelmholtzOilSolver::vapourLiquidSplit(int kind, double p, double z, RefrigerantProperties* record) {
    RefrigerantOilProperties* r = static_cast<RefrigerantOilProperties*>(record);
    const double xi = oilFractionOf(r);
    setFirst(r->xi_l, xi);
    setFirst(r->xi_v, xi);
    if (kind == kByTemperature) r->reductionFactor = reductionAt(p);
    const double reduction = r->reductionFactor;
    if (p >= r->pc || (r->nc <= 1 && r->validityLevel != 3) || (kind == kByTemperature && !(reduction > 0))) {
        copySaturationBlocksToPhases(r);
        return;
    }
    double zBubble = r->T_bubble, zDew = r->T_dew;
    if (kind == kByEnthalpy) zBubble = r->h_bubble, zDew = r->h_dew;
    if (kind == kByEntropy) zBubble = r->s_bubble, zDew = r->s_dew;
    const bool belowBubble = z < zBubble, aboveDew = z > zDew;
    double q = 0, TSearch = z;
    if (aboveDew)
        q = 1 - xi;
    else if (!belowBubble)
        q = findVapourFraction(kind, p, z, r, &TSearch);
    r->q = q;
    const double w = xi / (1 - reduction * q * xiLiqMax);
    const double* m = r->matchedDensity;
    if (belowBubble || aboveDew) {
        r->T_l = r->T_v = belowBubble ? r->T_bubble : r->T_dew;
        r->d_l = belowBubble ? r->d_bubble : r->d_ldew;
        const double dv = belowBubble ? r->d_vbubble : r->d_dew;
        r->d_v = useOilLiquidDensity ? (1 - xi) / (1 / dv - xi / oil->rho(oil, r->T_l)) : dv;
    } else {
        const double T = kind == kByTemperature ? clampInto(z, r->T_bubble, r->T_dew) : TSearch;
        r->T_l = r->T_v = T;
        r->d_v = m[3];
        r->d_l = 1 / ((1 - w) / m[0] + w / oil->rho(oil, T));
    }
    const double T = r->T_l;
    if (reduction > 0) {
        r->h_l = r->h_bubble + r->dhdTLiquid * (T - r->T_bubble);
        r->s_l = r->s_bubble + r->dsdTLiquid * (T - r->T_bubble);
        r->h_v = r->hVapourDew + r->dhdTVapour * (T - r->T_dew);
        r->s_v = r->sVapourDew + r->dsdTVapour * (T - r->T_dew);
    } else {
        r->h_l = r->h_bubble, r->s_l = r->s_bubble, r->h_v = r->hVapourDew, r->s_v = r->sVapourDew;
    }
    r->eta_v = r->etaVapourDew;
    r->lambda_v = r->lambdaVapourDew;
    r->eta_l = r->etaLiquidBubble + q / (1 - xi) * (r->etaLiquidDew - r->etaLiquidBubble);
    r->lambda_l = r->lambdaLiquidBubble + q / (1 - xi) * (r->lambdaLiquidDew - r->lambdaLiquidBubble);
    oilTransportPropertiesTransformation(T, xi / (1 - xiLiqMax * q), molarMasses[1], molarMasses[0], reduction,
                                        &r->eta_l, &r->lambda_l);
    eos->getState(m[3], r->T_dew, nullptr, nullptr, nullptr, &r->cp_v, &r->beta_v, &r->kappa_v, nullptr, nullptr,
                  nullptr, &r->cv_v, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    getOilState(r->d_l, r->T_bubble, w, nullptr, nullptr, &r->cp_l, &r->beta_l, &r->kappa_l, &r->cv_l);
    if (exposeConcentration) {
        setFirst(r->xi_v, 0);
        setFirst(r->xi_l, w);
    }
}

// The phases of a (d, T) state are the bubble and dew states at T, each of
// the overall composition (with the composition exposed: the bubble liquid's
// oil fraction and pure refrigerant vapour, as at q = 0 of the glide).
void HelmholtzOilSolver::computeVLEProperties_dTxi(double, double, const double*, RefrigerantProperties* r) {
    const double xi = oilFractionOf(r);
    clearPhaseCompositions(r);
    setFirst(r->xi_l, xi);
    setFirst(r->xi_v, exposeConcentration ? 0 : xi);
    copySaturationBlocksToPhases(r);
}
void HelmholtzOilSolver::computeVLEProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) {
    vapourLiquidSplit(kByEnthalpy, p, h, r);
}
void HelmholtzOilSolver::computeVLEProperties_psxi(double p, double s, const double*, RefrigerantProperties* r) {
    vapourLiquidSplit(kByEntropy, p, s, r);
}
void HelmholtzOilSolver::computeVLEProperties_pTxi(double p, double T, const double*, RefrigerantProperties* r) {
    vapourLiquidSplit(kByTemperature, p, T, r);
}

// ---------------------------------------------------------------- two-phase state

void HelmholtzOilSolver::twoPhaseMixture(int kind, double p, double z, RefrigerantProperties* record) {
    RefrigerantOilProperties* r = static_cast<RefrigerantOilProperties*>(record);
    const double xi = oilFractionOf(r);
    if (kind != kByDensity && r->nc == 1) vapourLiquidSplit(kind, p, z, r);
    const double vl = 1 / r->d_l, vv = 1 / r->d_v;
    double q, v;
    if (kind == kByDensity) {
        const double d = z;
        q = (d - r->d_l) * r->d_v / (d * (r->d_v - r->d_l));
        r->q = q;
        r->h = (1 - q) * r->h_l + q * r->h_v;
        r->p = (1 - q) * r->p_l + q * r->p_v;
        const double qs = q * r->fracS / r->fracH;
        r->s = (1 - qs) * r->s_l + qs * r->s_v;
        v = std::max(1 / d, 1e-12);
        p = r->p;
    } else {
        q = r->q;
        const double phiD = r->fracD * q / (1 - xi), phiH = r->fracH * q / (1 - xi), phiS = r->fracS * q / (1 - xi);
        v = (1 - phiD) * std::max(vl, 1e-12) + phiD * std::max(vv, 1e-12);
        r->d = v < 1e-12 ? 1e12 : 1 / v;
        if (kind == kByEnthalpy) r->h = z; else r->h = (1 - phiH) * r->h_l + phiH * r->h_v;
        if (kind == kByEntropy) r->s = z; else r->s = (1 - phiS) * r->s_l + phiS * r->s_v;
        r->p = p;
        if (kind == kByTemperature) r->T = z; else r->T = (1 - q) * r->T_l + q * r->T_v;
    }
    r->cp = (1 - q) * r->cp_l + q * r->cp_v;
    const double dh = r->h_v - r->h_l;
    const double tau = r->T_v * (vv - vl) / dh;  // dT/dp of the two-phase line
    const double ddl = r->dd_ldp_sat, ddv = r->dd_vdp_sat, dhl = r->dh_ldp_sat, dhv = r->dh_vdp_sat;
    const double P = q * (vl * vl * ddl - vv * vv * ddv);
    const double O = (vl * vl * ddl * p + dhl - vl) / tau;
    r->cv = O + ((vv * vv * ddv * p + dhv - vv) / tau - O) * q +
            (P - vl * vl * ddl) * (-r->d_l * r->d_v / (r->d_l - r->d_v)) / tau *
                ((r->h_v - p * vv) - (r->h_l - p * vl));
    const double Z = vl / r->kappa_l + q * (vv / r->kappa_v - vl / r->kappa_l);
    r->beta = (r->beta_l / r->kappa_l + q * (r->beta_v / r->kappa_v - r->beta_l / r->kappa_l)) * v / Z;
    r->kappa = v / Z;
    if (kind == kByDensity && ddl == kUnset) {
        // Saturation at a temperature gives no slopes along the lines.
        r->cv = r->drhodh_pxi = r->drhodp_hxi = r->w = r->gamma = -1;
        for (int i = 0; i + 1 < r->nc && i < static_cast<int>(r->drhodxi_ph.size()); ++i) r->drhodxi_ph[i] = 0;
        return;
    }
    if (kind == kByDensity) {
        // Slopes of the refrigerant's saturation lines (Clausius-Clapeyron).
        r->drhodh_pxi = -(vv - vl) / (v * v * dh);
        r->drhodp_hxi =
            -(1 / (v * v)) * ((-dhl * dh - (r->h - r->h_l) * (dhv - dhl)) * (vv - vl) / (dh * dh) - vl * vl * ddl + P);
    } else {
        twoPhaseDensityDerivatives(p, r->h, xi, q, r);
    }
    computeTwoPhaseSpeedOfSound(r);
    r->gamma = r->kappa * r->d * r->d / (r->d * r->drhodp_hxi + r->drhodh_pxi);
    for (int i = 0; i + 1 < r->nc && i < static_cast<int>(r->drhodxi_ph.size()); ++i) r->drhodxi_ph[i] = 0;
}

// (drho/dh)_p and (drho/dp)_h of the two-phase state (p, h) of every input
// pair: difference quotients of the mixture density, over h at p and over p
// at h with the saturation interval rebuilt at the lower pressure. They
// follow the glide of the bubble curve, which the refrigerant's
// Clausius-Clapeyron slopes do not.
void HelmholtzOilSolver::twoPhaseDensityDerivatives(double p, double h, double xi, double q,
                                                    RefrigerantOilProperties* r) {
    const double step = (r->h_l + r->h_v) / 2 < h ? -kEnthalpyStep : kEnthalpyStep;
    // Mixture density of enthalpy hTarget on the interval at pressure pAt.
    auto densityAt = [&](double pAt, double hTarget, const SaturationInterval& o) {
        OilSolverUserData u(2);
        u.xi[0] = xi;
        u.p = pAt;
        u.h = hTarget;
        u.reductionFactor = o.r;
        u.satLineA = o.satLineA, u.satLineB = o.satLineB;
        u.TBubble = o.TBubble, u.TDew = o.TDew, u.hLiquid = o.hBubble, u.hVapour = o.hVapourDew;
        u.dhdTVapour = o.dhdTVapour, u.dhdTLiquid = o.dhdTLiquid, u.fracH = o.fracH;
        double qAt = clampInto(q, 0, 1 - xi);
        fractionSearch(*brentEnthalpyOffset, u, 1 - xi, &qAt);
        const double wAt = xi / (1 - o.r * qAt * xiLiqMax);
        const double dl = 1 / ((1 - wAt) / o.matched[0] + wAt / oil->rho(oil, twoPhaseTemperature(u, qAt)));
        const double phi = o.fracD * qAt / (1 - xi);
        return 1 / ((1 - phi) / dl + phi / o.matched[3]);
    };
    SaturationInterval atP;
    atP.r = reductionAt(p);
    setAB(p, &atP.satLineA, &atP.satLineB, r);
    atP.TBubble = r->T_bubble, atP.TDew = r->T_dew, atP.hBubble = r->h_bubble, atP.hVapourDew = r->hVapourDew;
    atP.dhdTVapour = r->dhdTVapour, atP.dhdTLiquid = r->dhdTLiquid, atP.fracH = r->fracH, atP.fracD = r->fracD;
    std::copy(r->matchedDensity, r->matchedDensity + 4, atP.matched);
    // The density at h itself by the same search, so that every input pair
    // of one state gives the same quotients.
    const double d = densityAt(p, h, atP);
    r->drhodh_pxi = (densityAt(p, h + step, atP) - d) / step;
    const double p2 = p - kPressureStep;
    SaturationInterval below;
    saturationInterval(p2, xi, r, below, false);
    r->drhodp_hxi = (densityAt(p2, h, below) - d) / (-kPressureStep);
}

void HelmholtzOilSolver::compute2PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* r) {
    if (!(T > 0) || !(d > 0)) {
        r->error_Class("HelmholtzOilSolver::compute2PProperties_dTxi", "No state at d=%g, T=%g.\n", d, T);
        invalidateCache_properties(r);
        return;
    }
    r->d = d;
    r->T = T;
    twoPhaseMixture(kByDensity, 0, d, r);
}
void HelmholtzOilSolver::compute2PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) {
    twoPhaseMixture(kByEnthalpy, p, h, r);
}
void HelmholtzOilSolver::compute2PProperties_psxi(double p, double s, const double*, RefrigerantProperties* r) {
    twoPhaseMixture(kByEntropy, p, s, r);
}
void HelmholtzOilSolver::compute2PProperties_pTxi(double p, double T, const double*, RefrigerantProperties* r) {
    twoPhaseMixture(kByTemperature, p, T, r);
}

}  // namespace Vedur
