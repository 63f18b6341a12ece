// States of R1234YF dissolved in a compressor oil after Cavestri's solubility
// correlation: the correlation and its residuals, the mixture's bubble point,
// the phase split at (p, T), (p, h) and (p, s), two-phase and one-phase
// states and their density derivatives.
//
// The vapour is the pure refrigerant, the liquid oil with dissolved
// refrigerant mixed as an ideal liquid. The dew side of the record holds
// placeholders (1000 K, 1e300 J/kg) so that every state between the bubble
// temperature and 1000 K is two-phase for the state steps of FluidSolver.
#include <algorithm>
#include <cmath>
#include <limits>

#include "mixture/RefrigerantOilSolvers.h"
#include "numerics/GridNewton.h"

namespace Vedur {

namespace {

using Residual = double (HelmholtzCavestriSolver::*)(void*, double);

constexpr double kDewTemperature = 1000.0;  // K, placeholder of the dew side
constexpr double kNotAvailable = 1e20;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

RefOilProperties* cavestriRecord(RefrigerantProperties* r) { return static_cast<RefOilProperties*>(r); }

double oilFraction(const double* xi, const RefrigerantProperties* r) {
    if (xi) return xi[0];
    return r->xi.empty() ? 0.0 : r->xi[0];
}

double cappedTransport(double v) { return (v < 0 || v > kNotAvailable || std::isnan(v)) ? kNotAvailable : v; }

bool validPressure(double p) { return std::isfinite(p) && p > 0; }
bool validTemperature(double T) { return std::isfinite(T) && T > 0; }

// The state of a record whose input cannot be computed.
void markFailedState(RefrigerantProperties* r) {
    r->d = r->h = r->s = r->cp = -1;
    r->drhodp_hxi = r->drhodh_pxi = -1;
}

void zeroComponentDerivatives(RefrigerantProperties* r) {
    for (std::vector<double>* v : {&r->drhodxi_ph, &r->dxi_aux1, &r->dxi_aux2})
        for (size_t i = 0; i < v->size() && i < 2; ++i) (*v)[i] = 0;
}

void setFirst(std::vector<double>& v, double a, double b) {
    if (v.size() > 0) v[0] = a;
    if (v.size() > 1) v[1] = b;
}

// Liquid of oil fraction w mixed from the record's refrigerant and oil
// values; -1 for all four when a needed component has no density.
struct LiquidMixture {
    double d, h, s, cp;
};
LiquidMixture mixLiquid(double w, const RefOilProperties& r) {
    const bool refrigerantMissing = w < 1 && !(r.rho_Ref > 0);
    const bool oilMissing = w > 0 && !(r.rho_Oil > 0);
    if (refrigerantMissing || oilMissing) return {-1, -1, -1, -1};
    const double vRef = w < 1 ? std::max(1e-12, 1 / r.rho_Ref) : 0.0;
    const double vOil = w > 0 ? std::max(1e-12, 1 / r.rho_Oil) : 0.0;
    const double v = (1 - w) * vRef + w * vOil;
    auto mix = [w](double ref, double oil) { return (w < 1 ? (1 - w) * ref : 0.0) + (w > 0 ? w * oil : 0.0); };
    return {std::max(1e-12, 1 / v), mix(r.h_Ref, r.h_Oil), mix(r.s_Ref, r.s_Oil), mix(r.cp_Ref, r.cp_Oil)};
}

void copyPhasesFromSaturation(RefrigerantProperties* r) {
    r->d_l = r->d_bubble, r->h_l = r->h_bubble, r->p_l = r->p_bubble, r->s_l = r->s_bubble, r->T_l = r->T_bubble;
    r->cp_l = r->cp_bubble, r->cv_l = r->cv_bubble, r->beta_l = r->beta_bubble, r->kappa_l = r->kappa_bubble;
    r->d_v = r->d_dew, r->h_v = r->h_dew, r->p_v = r->p_dew, r->s_v = r->s_dew, r->T_v = r->T_dew;
    r->cp_v = r->cp_dew, r->cv_v = r->cv_dew, r->beta_v = r->beta_dew, r->kappa_v = r->kappa_dew;
}

// Bubble or dew block of the record from a saturated state of the refrigerant.
void copyBubble(const StatePointData& st, RefrigerantProperties* r) {
    r->T_bubble = st.T, r->d_bubble = st.d, r->h_bubble = st.h, r->s_bubble = st.s, r->cp_bubble = st.cp;
    r->beta_bubble = st.beta, r->kappa_bubble = st.kappa;
    r->eta_l = cappedTransport(st.eta), r->lambda_l = cappedTransport(st.lambda);
    r->dd_ldp_sat = st.dddp, r->dh_ldp_sat = st.dhdp;
}
void copyDew(const StatePointData& st, RefrigerantProperties* r) {
    r->T_dew = st.T, r->d_dew = st.d, r->h_dew = st.h, r->s_dew = st.s, r->cp_dew = st.cp;
    r->beta_dew = st.beta, r->kappa_dew = st.kappa;
    r->eta_v = cappedTransport(st.eta), r->lambda_v = cappedTransport(st.lambda);
    r->dd_vdp_sat = st.dddp, r->dh_vdp_sat = st.dhdp;
}

}  // namespace

// A phase split that the search did not find (it said why): no phase
// values of an earlier state are left to be read.
void HelmholtzCavestriSolver::noPhaseSplit(RefrigerantProperties* r) {
    for (double* f : {&r->q, &r->d_l, &r->h_l, &r->p_l, &r->s_l, &r->T_l, &r->cp_l, &r->cv_l, &r->beta_l, &r->kappa_l,
                      &r->d_v, &r->h_v, &r->p_v, &r->s_v, &r->T_v, &r->cp_v, &r->cv_v, &r->beta_v, &r->kappa_v})
        *f = -1;
    clearPhaseCompositions(r);
}

// ---------------------------------------------------------------- correlation and residuals

double HelmholtzCavestriSolver::cavestriK(double T, double w) {
    const double u = 1 - w;
    return 1.1192 + 0.0156 * T - 2.5509e-5 * T * T - 4.4112 * u - 0.0008 * T * u + 1.915 * u * u;
}

double HelmholtzCavestriSolver::refrigerantSaturationPressure(double T, const CavestriSolverUserData& u) {
    if (T > u.TLimit) return std::exp(u.satA / T + u.satB);
    StatePointData bubble, dew;
    saturationAt(T, &bubble, &dew, u.record);
    return bubble.p;
}

double HelmholtzCavestriSolver::pCavestri(double T, double w, const CavestriSolverUserData& u) {
    return refrigerantSaturationPressure(T, u) * (1 - w) * (1 + w * cavestriK(T, w));
}

double HelmholtzCavestriSolver::CavestriResidualPressure_T(void* data, double T) {
    const CavestriSolverUserData& u = *static_cast<CavestriSolverUserData*>(data);
    return pCavestri(T, u.xi[0], u) - u.pTarget;
}

double HelmholtzCavestriSolver::CavestriResidualPressure_xi(void* data, double w) {
    ++compositionResidualCount;
    const CavestriSolverUserData& u = *static_cast<CavestriSolverUserData*>(data);
    return u.psat * (1 - w) * (1 + w * cavestriK(u.TFixed, w)) - u.pTarget;
}

double HelmholtzCavestriSolver::CavestriResidualEnthalpy_T(void* data, double T) {
    ++enthalpyResidualCount;
    CavestriSolverUserData& u = *static_cast<CavestriSolverUserData*>(data);
    setState_pTxi(u.pTarget, T, u.xi.data(), u.record);
    return u.record->h - u.hValue;
}

namespace {
// Brent from a start inside [lo, hi] with the residual evaluated at the
// start and both ends first.
int solveFromStart(HelmholtzCavestriSolver* solver, CBrent<HelmholtzCavestriSolver>& brent, void* data,
                   double start, double lo, double hi, double* root) {
    const Residual f = brent.residual;
    const double fStart = (solver->*f)(data, start);
    const double fLo = (solver->*f)(data, lo);
    const double fHi = (solver->*f)(data, hi);
    // (No bracket: no search, and no message of one; the callers go on
    // without the root.)
    if (!(fLo * fHi <= 0)) return 2;
    return brent.zbrentStart(data, start, fStart, lo, fLo, hi, fHi, root);
}
}  // namespace

// ---------------------------------------------------------------- component states

void HelmholtzCavestriSolver::oilState(double p, double T, RefOilProperties* r) const {
    r->rho_Oil = oil->rho(oil, T);
    r->cp_Oil = oil->cp(oil, T);
    r->drhodT_Oil = oil->drhodT(oil, T);
    r->h_Oil = h_oil(T);
    r->s_Oil = _s_oil(p, T, r->rho_Oil, r->drhodT_Oil);
}

void HelmholtzCavestriSolver::refrigerantState(double p, double T, double start, RefOilProperties* r) {
    // The refrigerant fields no longer hold the extension's cached state.
    r->lastExtrapolationP = kUnset;
    double rho = start;
    rho_pT(T, p, &rho, r);
    r->rho_Ref = rho;
    if (!(rho > 0)) {
        r->h_Ref = r->s_Ref = r->cp_Ref = kNaN;
        return;
    }
    eos->getState(rho, T, nullptr, &r->h_Ref, &r->s_Ref, &r->cp_Ref, nullptr, nullptr, nullptr, &r->drhodh_p_Ref,
                  &r->drhodp_h_Ref, nullptr, nullptr, nullptr, &r->dhdrho_T_Ref, nullptr, nullptr,
                  &r->dpdT_rho_Ref, &r->dpdrho_T_Ref);
}

void HelmholtzCavestriSolver::saturatedLiquidState(double p, double T, RefOilProperties* r) {
    // At the refrigerant's own saturation temperature the density search by
    // pressure may take the vapour side: search the liquid side.
    r->lastExtrapolationP = kUnset;
    StatePointData bubble, dew;
    saturationAt(T, &bubble, &dew, r);
    CavestriSolverUserData u(2);
    u.TFixed = T;
    u.pTarget = p;
    const double lo = 0.98 * bubble.d, hi = satTable->MaximumDensity;
    double rho = bubble.d;
    if (solveFromStart(this, *brentPressure, &u, bubble.d, lo, hi, &rho) != 0) {
        refrigerantState(p, T, kUnset, r);
        return;
    }
    r->rho_Ref = rho;
    r->h_Ref = u.hValue, r->s_Ref = u.sValue, r->cp_Ref = u.cpValue;
    r->drhodp_h_Ref = u.drhodp_h, r->drhodh_p_Ref = u.drhodh_p, r->dpdrho_T_Ref = u.dpdrho_T;
    r->dhdrho_T_Ref = u.dhdrho_T, r->dpdT_rho_Ref = u.dpdT_rho;
}

// ---------------------------------------------------------------- bubble point

void HelmholtzCavestriSolver::computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* rr) {
    RefOilProperties* r = cavestriRecord(rr);
    const char* tag = "HelmholtzCavestriSolver::computeSaturationProperties_pxi";
    if (!usable()) return;
    if (!validPressure(p)) {
        r->error_Class(tag, "Pressure p=%g is not a positive number", p);
        r->p_bubble = r->p_dew = p;
        r->T_bubble = r->T_dew = r->d_bubble = r->h_bubble = r->s_bubble = r->cp_bubble = -1;
        return;
    }
    const double z = oilFraction(xi, r);
    if (p < r->pc_Ref) {
        StatePointData bubble, dew;
        satTable->SetSaturationProperties_p(p, &bubble, &dew, r);
        r->refrigerantSatTemperature = bubble.T;
    }
    r->p_bubble = r->p_dew = p;
    if (p >= r->pc) {
        StatePointData critical;
        critical.T = r->Tc, critical.d = r->dc, critical.h = r->hc, critical.s = r->sc, critical.cp = r->cpc;
        critical.beta = r->betac, critical.kappa = r->kappac, critical.eta = r->etac, critical.lambda = r->lambdac;
        critical.dddp = critical.dhdp = -1;
        copyBubble(critical, r);
        copyDew(critical, r);
        return;
    }
    {
        StatePointData bubble, dew;
        satTable->SetSaturationProperties_p(p, &bubble, &dew, r);
        copyBubble(bubble, r);
        copyDew(dew, r);
    }
    setAB(p, &r->satLineA, &r->satLineB, r);
    double Tbubble = kDewTemperature;
    r->pBlend = r->TBlend = kUnset;
    // A liquid without refrigerant never boils: no bubble point below the
    // dew placeholder, every state is one-phase.
    if (1 - z > 1e-12) {
        CavestriSolverUserData u(2);
        u.xi[0] = z;
        u.xi[1] = 1 - z;
        u.pTarget = p;
        u.record = r;
        u.satA = r->satLineA;
        u.satB = r->satLineB;
        u.TLimit = r->Tc_Ref;
        const double Ta = 0.99 * r->refrigerantSatTemperature, Tb = kHighestTemperature;
        const double Ts = (Ta + Tb) / 2;
        const double fa = CavestriResidualPressure_T(&u, Ta);
        const double fb = CavestriResidualPressure_T(&u, Tb);
        const double fs = CavestriResidualPressure_T(&u, Ts);
        if (brentCavestriPressureT->zbrentStart(&u, Ts, fs, Ta, fa, Tb, fb, &Tbubble) != 0) {
            r->fatalError_Class(tag,
                                "The search of the bubble temperature failed at p = %g, xi[0] = %g.",
                                p, z);
            Tbubble = Ts;
        }
        // Near the refrigerant's critical point the bubble line becomes a
        // parabola in p through (p_x, T_x), with the refrigerant's slope
        // there, that ends in the refrigerant's critical point.
        const double Tx = r->Tc_Ref - (r->Tc_Ref - r->fluidLimit2) / 10;
        if (Tx < Tbubble) {
            StatePointData bubble, dew;
            saturationAt(Tx, &bubble, &dew, r);
            const double px = bubble.p * (1 - z) * (1 + z * cavestriK(Tx, z));
            const double sx = bubble.dpdT;
            r->TBlend = Tx;
            r->pBlend = px;
            const double dp = r->pc_Ref - px;
            const double a = ((r->Tc_Ref - Tx) - dp / sx) / (dp * dp);
            Tbubble = Tx + (p - px) / sx + a * (p - px) * (p - px);
        }
    }
    r->T_bubble = Tbubble;
    oilState(p, Tbubble, r);
    if (Tbubble >= r->Tc_Ref)
        refrigerantState(p, Tbubble, kUnset, r);
    else if (z <= 1e-6)
        saturatedLiquidState(p, Tbubble, r);
    else
        extrapolateLiquidProperties_pTxi(p, Tbubble, xi, r);
    const LiquidMixture bubble = mixLiquid(z, *r);
    r->d_bubble = bubble.d, r->h_bubble = bubble.h, r->s_bubble = bubble.s, r->cp_bubble = bubble.cp;
    r->d_dew = 1e-300;
    r->h_dew = r->s_dew = 1e300;
    r->T_dew = kDewTemperature;
}

// ---------------------------------------------------------------- phase split

double HelmholtzCavestriSolver::liquidOilFraction(double p, double T, const RefOilProperties* r, bool* ok) {
    CavestriSolverUserData u(2);
    u.pTarget = p;
    u.TFixed = T;
    u.satA = r->satLineA;
    u.satB = r->satLineB;
    u.TLimit = r->Tc_Ref;
    u.record = const_cast<RefOilProperties*>(r);
    u.psat = refrigerantSaturationPressure(T, u);  // fixed along the search
    double w = 0.5;
    *ok = solveFromStart(this, *brentCavestriPressureXi, &u, 0.5, 0.0, 1.0, &w) == 0;
    return *ok ? w : 0.5;
}

double HelmholtzCavestriSolver::transitionBlend(double T, double w, double z, double Tc) const {
    if (!criticalTransition) return w;
    const double f1 = std::min(1.0, std::max(0.0, (T - (Tc - 20)) / 10));
    const double f2 = std::min(1.0, std::max(0.0, (T - (Tc - 15)) / 10));
    const double qm = 1 - z / w;
    const double g = f1 * (f2 + (1 - f2) * qm);
    return (1 - g) * w + g;
}

void HelmholtzCavestriSolver::computeVLEProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* rr) {
    RefOilProperties* r = cavestriRecord(rr);
    if (!usable()) return;
    const double z = oilFraction(xi, r);
    r->p = p;
    r->T = T;
    if (!r->xi_l.empty()) r->xi_l[0] = z;
    if (!r->xi_v.empty()) r->xi_v[0] = z;
    // (A temperature far above the refrigerant's range is a one-phase state
    // that its own step refuses: no phase split is sought there.)
    if (p >= r->pc || T <= r->T_bubble || !validTemperature(T) || !validPressure(p) || farAboveRange(T)) {
        copyPhasesFromSaturation(r);
        return;
    }
    bool found = true;
    double w = liquidOilFraction(p, T, r, &found);
    // Where the correlation has no liquid composition at (p, T) (next to
    // the refrigerant's critical point) the liquid keeps all of the oil and
    // no refrigerant has evaporated yet.
    if (!found) w = z;
    r->xiOilLiquid = w;
    r->vapourMassFraction = 1 - z / w;
    // Where the blend of the bubble line ends below the correlation's bubble
    // temperature the root holds less oil than the mixture: no vapour yet.
    w = transitionBlend(T, std::max(w, z), z, r->Tc_Ref);
    const double qm = 1 - z / w;
    setFirst(r->xi_l, w, 1 - w);
    setFirst(r->xi_v, 0, 1);
    r->q = qm / (1 - z);
    // Vapour: the pure refrigerant at (p, T).
    double rhoV = r->d_v;
    rho_pT(T, p, &rhoV, r);
    r->d_v = rhoV;
    if (rhoV > 0) {
        double cv = 0;
        eos->getState(rhoV, T, nullptr, &r->h_v, &r->s_v, &r->cp_v, &r->beta_v, &r->kappa_v, &r->mu_JT,
                      &r->drhodh_p_Vap, &r->drhodp_h_Vap, &cv, &r->cp0_R, &r->dhdT_d, &r->dhdrho_T_Vap, &r->dsdT_d,
                      &r->dsdd_T, &r->dpdT_rho_Vap, &r->dpdrho_T_Vap);
        r->cv = r->cv_v = cv;
    } else {
        r->h_v = r->s_v = r->cp_v = kNaN;
    }
    r->p_v = r->p_l = p;
    r->T_v = r->T_l = T;
    oilState(p, T, r);
    // Above the refrigerant's critical temperature its dissolved part takes
    // the one density of (p, T), the vapour's: its search starts there.
    if (T <= r->refrigerantSatTemperature || T - r->Tc_Ref >= -1e-5)
        refrigerantState(p, T, T > r->Tc_Ref && rhoV > 0 ? rhoV : r->rho_Ref, r);
    else
        extrapolateLiquidProperties_pTxi(p, T, xi, r);
    const LiquidMixture liquid = mixLiquid(w, *r);
    r->d_l = liquid.d, r->h_l = liquid.h, r->s_l = liquid.s, r->cp_l = liquid.cp;
    if (!exposeConcentration) {
        if (!r->xi_l.empty()) r->xi_l[0] = z;
        if (!r->xi_v.empty()) r->xi_v[0] = 0;
    }
}

void HelmholtzCavestriSolver::computeVLEProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* rr) {
    RefOilProperties* r = cavestriRecord(rr);
    if (!usable()) return;
    const double z = oilFraction(xi, r);
    r->p = p;
    r->h = h;
    if (!r->xi_l.empty()) r->xi_l[0] = z;
    if (!r->xi_v.empty()) r->xi_v[0] = z;
    if (p >= r->pc || h <= r->h_bubble || !std::isfinite(h) || !validPressure(p)) {
        copyPhasesFromSaturation(r);
        return;
    }
    r->T = temperatureSearch(true, true, p, h, xi, r);
    // The record holds the state of the inputs given (the search ends within
    // its tolerance of h).
    r->h = h;
    if (r->T < 0) noPhaseSplit(r);
}

void HelmholtzCavestriSolver::computeVLEProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* rr) {
    RefOilProperties* r = cavestriRecord(rr);
    if (!usable()) return;
    const double z = oilFraction(xi, r);
    r->p = p;
    r->s = s;
    if (!r->xi_l.empty()) r->xi_l[0] = z;
    if (!r->xi_v.empty()) r->xi_v[0] = z;
    if (p >= r->pc || s <= r->s_bubble || !std::isfinite(s) || !validPressure(p)) {
        copyPhasesFromSaturation(r);
        return;
    }
    r->T = temperatureSearch(false, true, p, s, xi, r);
    r->s = s;
    if (r->T < 0) noPhaseSplit(r);
}

// The (p, T) values of the liquid (twoPhase false) or the phase split into
// r, the enthalpy or entropy returned and its T-derivative at constant p
// into slope (T ds = dh taken for the entropy's).
double HelmholtzCavestriSolver::stateAtTemperature(bool enthalpy, bool twoPhase, double p, double T,
                                                   const double* xi, RefrigerantProperties* rr, double* slope,
                                                   double* slopeP) {
    RefOilProperties* r = cavestriRecord(rr);
    const double z = oilFraction(xi, r);
    double cp, hp;
    if (twoPhase) {
        computeVLEProperties_pTxi(p, T, xi, r);
        mixTwoPhase(z, r);
        cp = compute2PAnalyticalDerivatives_pTxi(p, T, xi, r, &hp);
    } else {
        compute1PProperties_pTxi(p, T, xi, r);
        const double cpr = refrigerantHeatCapacity(*r);
        cp = z >= 1 ? r->cp_Oil : (r->cp_Oil - cpr) * z + cpr;
        hp = z >= 1 ? 0 : (1 - z) * r->dhdrho_T_Ref / r->dpdrho_T_Ref;
    }
    *slope = enthalpy ? cp : cp / T;
    *slopeP = enthalpy && std::isfinite(hp) ? hp : 0;  // (ds/dp)_T not taken
    return enthalpy ? r->h : r->s;
}

namespace {
// Where the Newton step from a grid point does not find the root's cell
// (the two-phase slope of the split is not the residual's exact one near
// the critical transition): the grid cell [c, c') whose ends' residuals
// (rising with T) take either sign, by stepping from the cell of T, and the
// root of the chord across it. It depends on the cell alone. False when the
// cell is not found within eight cells or a residual fails.
template <class Residual>
bool settleInCell(double T, Residual&& residual, double* root) {
    using namespace gridnewton;
    double c = floorGrid(T), up = nextGrid(c), fc = 0, fup = 0, slope = 0;
    if (!residual(c, &fc, &slope) || !residual(up, &fup, &slope)) return false;
    for (int i = 0; i < 8 && !(fc <= 0 && fup > 0); ++i) {
        if (fc > 0) {
            up = c, fup = fc;
            c = previousGrid(c);
            if (!residual(c, &fc, &slope)) return false;
        } else {
            c = up, fc = fup;
            up = nextGrid(c);
            if (!residual(up, &fup, &slope)) return false;
        }
    }
    if (!(fc <= 0 && fup > 0)) return false;
    *root = c - fc * (up - c) / (fup - fc);
    return std::isfinite(*root);
}
}  // namespace

double HelmholtzCavestriSolver::temperatureSearch(bool enthalpy, bool twoPhase, double p, double target,
                                                  const double* xi, RefrigerantProperties* rr) {
    RefOilProperties* r = cavestriRecord(rr);
    // A liquid ends at the bubble temperature unless there is no phase split
    // (at or above the critical pressure, two-phase region switched off).
    const bool splitAbove = !r->deactivateTwoPhaseRegion && p < r->pc;
    const double first = twoPhase ? std::max(r->T_bubble, kLowestTemperature) : kLowestTemperature;
    const double last = twoPhase || !splitAbove ? kHighestTemperature : std::min(r->T_bubble, kHighestTemperature);
    double lo = first, hi = last;
    bool below = false, above = false;  // a residual of either sign seen
    double T = r->T > lo && r->T < hi ? r->T : (385.0 > lo && 385.0 < hi ? 385.0 : 0.5 * (lo + hi));
    // After a search of the same kind and composition, a first step from its
    // result's value and slopes (no evaluation there).
    const int kind = (enthalpy ? 2 : 0) + (twoPhase ? 1 : 0);
    const double z = oilFraction(xi, r);
    if (r->search.kind == kind && r->search.z == z && r->search.slopeT > 0) {
        const SearchResult& last = r->search;
        const double predicted = last.T + (target - last.value - last.slopeP * (p - last.p)) / last.slopeT;
        if (predicted > lo && predicted < hi && std::fabs(predicted - last.T) < 5) T = predicted;
    }
    r->search.kind = -1;
    for (int iteration = 0; iteration < 100 && lo < hi; ++iteration) {
        ++enthalpyResidualCount;
        double slope, slopeP;
        const double value = stateAtTemperature(enthalpy, twoPhase, p, T, xi, r, &slope, &slopeP);
        const double f = value - target;  // rises with T
        if (!std::isfinite(f)) break;
        if (f > 0) hi = T, above = true;
        if (f < 0) lo = T, below = true;
        // Found when the step or a bracket of both signs is below 1e-8 K (the
        // residuals carry the tolerances of the inner density searches).
        const double step = -f / slope;
        if (f == 0 || std::fabs(step) <= 1e-8 || (below && above && hi - lo <= 1e-8)) {
            // Settled on the grid below the root, so that the temperature
            // (and the state the record keeps) does not depend on where the
            // search started; the state of the temperature returned.
            double settled = T;
            auto residual = [&](double t, double* g, double* dgdT) {
                double sT, sP;
                *g = stateAtTemperature(enthalpy, twoPhase, p, t, xi, r, &sT, &sP) - target;
                *dgdT = sT;
                return std::isfinite(*g) && sT > 0;
            };
            if ((settleOnGrid(T, residual, &settled) || settleInCell(T, residual, &settled)) && settled > first &&
                settled < last)
                T = settled;
            const double found = stateAtTemperature(enthalpy, twoPhase, p, T, xi, r, &slope, &slopeP);
            if (std::isfinite(slope) && std::isfinite(slopeP)) r->search = {kind, z, p, T, found, slope, slopeP};
            return T;
        }
        if (hi - lo <= 1e-8) break;  // the range ends before the state
        double next = T + step;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        T = next;
    }
    r->error_Class("HelmholtzCavestriSolver::temperatureSearch",
                   "No %s state with p = %g Pa and %s = %g between %g and %g K.\n", twoPhase ? "two-phase" : "one-phase",
                   p, enthalpy ? "h" : "s", target, first, last);
    return -1;
}

// ---------------------------------------------------------------- two-phase states

void HelmholtzCavestriSolver::mixTwoPhase(double z, RefrigerantProperties* r) const {
    const double qm = (1 - z) * r->q;
    const double v = qm * std::max(1e-12, 1 / r->d_v) + (1 - qm) * std::max(1e-12, 1 / r->d_l);
    r->d = (r->d_v > 0 && r->d_l > 0) ? (v < 1e-12 ? 1e12 : 1 / v) : -1;
    r->h = (1 - qm) * r->h_l + qm * r->h_v;
    r->s = (1 - qm) * r->s_l + qm * r->s_v;
    r->cp = (1 - qm) * r->cp_l + qm * r->cp_v;
}

void HelmholtzCavestriSolver::compute2PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* r) {
    if (!usable()) return;
    const double z = oilFraction(xi, r);
    if (p != r->p || T != r->T || r->xi.empty() || z != r->xi[0]) computeVLEProperties_pTxi(p, T, xi, r);
    mixTwoPhase(z, r);
    r->p = p;
    r->T = T;
    // Derivatives of this state, not of an earlier one.
    compute2PAnalyticalDerivatives_pTxi(p, T, xi, r);
    zeroComponentDerivatives(r);
}

void HelmholtzCavestriSolver::compute2PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* r) {
    if (!usable()) return;
    if (searchFailed(r)) return;
    const double z = oilFraction(xi, r);
    const double T = r->T;
    mixTwoPhase(z, r);
    r->p = p;
    r->s = s;
    compute2PAnalyticalDerivatives_pTxi(p, T, xi, r);
    zeroComponentDerivatives(r);
}

void HelmholtzCavestriSolver::compute2PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* r) {
    if (!usable()) return;
    const double z = oilFraction(xi, r);
    if (p != r->p || h != r->h || r->xi.empty() || z != r->xi[0]) computeVLEProperties_phxi(p, h, xi, r);
    if (searchFailed(r)) return;
    compute2PAnalyticalDerivatives_pTxi(p, r->T, xi, r);
    r->h = h;
}

// ---------------------------------------------------------------- one-phase states

void HelmholtzCavestriSolver::compute1PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* rr) {
    RefOilProperties* r = cavestriRecord(rr);
    if (!usable()) return;
    const char* tag = "HelmholtzCavestriSolver::compute1PProperties_pTxi";
    if (!validPressure(p) || !validTemperature(T)) {
        r->error_Class(tag, "State p=%g, T=%g cannot be computed", p, T);
        r->p = p;
        r->T = T;
        markFailedState(r);
        return;
    }
    // Before the refrigerant's search starts from the record's last density.
    if (refusesFarAboveRange(T, tag, r)) {
        r->p = p;
        r->T = T;
        markFailedState(r);
        return;
    }
    const double z = oilFraction(xi, r);
    if (p < r->pc_Ref && T < r->Tc_Ref) {
        StatePointData bubble, dew;
        saturationAt(T, &bubble, &dew, r);
        r->refrigerantSatPressure = bubble.p;
    } else {
        r->refrigerantSatPressure = r->pc_Ref;
    }
    r->p = p;
    r->T = T;
    setFirst(r->xi, z, 1 - z);
    if (p < r->refrigerantSatPressure && r->refrigerantSatTemperature < T && T < r->Tc_Ref)
        extrapolateLiquidProperties_pTxi(p, T, xi, r);
    else
        refrigerantState(p, T, r->rho_Ref, r);
    oilState(p, T, r);
    // The state alone: the phase members of a one-phase state are the bubble
    // and dew values the phase split gave them, whether or not the state was
    // computed before they are read.
    const LiquidMixture liquid = mixLiquid(z, *r);
    r->d = liquid.d;
    r->h = liquid.h;
    r->s = liquid.s;
    r->cp = liquid.cp;
    r->q = T <= r->T_bubble ? 0 : 1;
    onePhaseDerivatives(z, r);
    zeroComponentDerivatives(r);
}

void HelmholtzCavestriSolver::compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* r) {
    if (!usable()) return;
    r->p = p;
    r->h = h;
    if (!validPressure(p) || !std::isfinite(h)) {
        r->error_Class("compute1PProperties_phxi", "State p=%g, h=%g cannot be computed", p, h);
        markFailedState(r);
        return;
    }
    r->T = temperatureSearch(true, false, p, h, xi, r);
    if (searchFailed(r)) return;
    r->h = h;
    zeroComponentDerivatives(r);
}

void HelmholtzCavestriSolver::compute1PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* r) {
    if (!usable()) return;
    r->p = p;
    r->s = s;
    if (!validPressure(p) || !std::isfinite(s)) {
        r->error_Class("HelmholtzCavestriSolver::compute1PProperties_psxi", "State p=%g, s=%g cannot be computed", p,
                       s);
        markFailedState(r);
        return;
    }
    r->T = temperatureSearch(false, false, p, s, xi, r);
    if (searchFailed(r)) return;
    r->s = s;
    zeroComponentDerivatives(r);
}

// A state whose temperature search failed (and said so) is -1.
bool HelmholtzCavestriSolver::searchFailed(RefrigerantProperties* r) {
    if (r->T > 0) return false;
    r->T = -1;
    markFailedState(r);
    return true;
}

// ---------------------------------------------------------------- density derivatives

double HelmholtzCavestriSolver::refrigerantHeatCapacity(const RefOilProperties& r) {
    // (drho/dT)_p / (drho/dh)_p: the equation's cp for a state of the
    // equation, the extension's own (dh/dT)_p for an extended liquid.
    const double drhodT = -r.dpdT_rho_Ref / r.dpdrho_T_Ref;
    const double cp = drhodT / r.drhodh_p_Ref;
    return std::isfinite(cp) && cp > 0 ? cp : r.cp_Ref;
}

void HelmholtzCavestriSolver::onePhaseDerivatives(double z, RefOilProperties* r) const {
    const double vr = 1 / r->rho_Ref;
    const double dvrdT = r->dpdT_rho_Ref / r->dpdrho_T_Ref * vr * vr;
    const double dvrdp = -vr * vr / r->dpdrho_T_Ref;
    const double dhrdp = r->dhdrho_T_Ref / r->dpdrho_T_Ref;
    const double vo = 1 / r->rho_Oil;
    const double dvodT = -r->drhodT_Oil * vo * vo;
    const double cpr = refrigerantHeatCapacity(*r);
    const double cp = (r->cp_Oil - cpr) * z + cpr;
    const double d2 = r->d * r->d;
    if (z >= 1) {
        // The oil alone: its volume depends on T only.
        r->drhodh_pxi = -d2 * dvodT / r->cp_Oil;
        r->drhodp_hxi = 0;
        return;
    }
    const double dTdp_h = -(1 - z) * dhrdp / cp;
    r->drhodh_pxi = -d2 * ((1 - z) * dvrdT + z * dvodT) / cp;
    r->drhodp_hxi = -d2 * ((1 - z) * (dvrdp + dvrdT * dTdp_h) + z * dvodT * dTdp_h);
}

double HelmholtzCavestriSolver::blendedVapourFraction(double p, double T, double z, const RefOilProperties* r,
                                                      bool* ok) {
    const double w = liquidOilFraction(p, T, r, ok);
    return 1 - z / transitionBlend(T, std::max(w, z), z, r->Tc_Ref);
}

double HelmholtzCavestriSolver::compute2PAnalyticalDerivatives_pTxi(double p, double T, const double* xi,
                                                                    RefrigerantProperties* rr, double* dhdp_T) {
    RefOilProperties* r = cavestriRecord(rr);
    if (!usable()) return NAN;
    const double z = oilFraction(xi, r);
    const double qm = (1 - z) * r->q;
    const double L = 1 - qm;
    const double w = z / L;
    const double wq = w / L;
    const double u = 1 - w;
    // The refrigerant's saturation pressure and its slope as the
    // correlation uses them (the bubble line ln p = A / T + B above the table).
    CavestriSolverUserData data(2);
    data.satA = r->satLineA;
    data.satB = r->satLineB;
    data.TLimit = r->Tc_Ref;
    data.record = r;
    double ps, dps;
    if (T > data.TLimit) {
        ps = std::exp(data.satA / T + data.satB);
        dps = -data.satA / (T * T) * ps;
    } else {
        StatePointData bubble, dew;
        saturationAt(T, &bubble, &dew, r);
        ps = bubble.p;
        dps = bubble.dpdT;
    }
    const double K = cavestriK(T, w);
    const double dKdw = 4.4112 + 0.0008 * T - 3.83 * u;
    const double dKdT = 0.0156 - 5.1018e-5 * T - 0.0008 * u;
    const double dpdqm = ps * (u * (K + w * dKdw) - (1 + w * K)) * wq;
    const double dpdT = u * ((1 + w * K) * dps + w * ps * dKdT);
    double qp = 1 / dpdqm;
    double qT = -dpdT / dpdqm;
    // A liquid held at the mixture's oil fraction (no vapour yet) keeps it.
    if (r->xiOilLiquid < z) qp = qT = 0;
    if (criticalTransition && T > r->Tc - 20) {
        // Steps well above the tolerance of the composition search. Where a
        // step leaves the split (next to the critical point) the slopes of
        // the correlation above stay: no call fails by a difference quotient.
        bool okMinus = true, okPlus = true, okLow = true;
        const double dT = 1e-3, dp = 10;
        const double qMinus = blendedVapourFraction(p, T - dT, z, r, &okMinus);
        const double qPlus = blendedVapourFraction(p, T + dT, z, r, &okPlus);
        const double qLowP = blendedVapourFraction(p - dp, T, z, r, &okLow);
        if (okMinus && okPlus) qT = (qPlus - qMinus) / ((T + dT) - (T - dT));
        if (okLow) qp = (qLowP - qm) / ((p - dp) - p);
    }
    // Refrigerant liquid, oil and vapour: specific volumes and their slopes.
    const double vr = 1 / r->rho_Ref, cpr = refrigerantHeatCapacity(*r), hr = r->h_Ref;
    const double dvrdT = r->dpdT_rho_Ref / r->dpdrho_T_Ref * vr * vr;
    const double dvrdp = -vr * vr / r->dpdrho_T_Ref;
    const double dhrdp = r->dhdrho_T_Ref / r->dpdrho_T_Ref;
    const double vo = 1 / r->rho_Oil, cpo = r->cp_Oil, ho = r->h_Oil;
    const double dvodT = -r->drhodT_Oil * vo * vo;
    const double vv = 1 / r->d_v, hv = r->h_v, cpv = r->cp_v;
    const double dvvdT = r->dpdT_rho_Vap / r->dpdrho_T_Vap * vv * vv;
    const double dvvdp = -vv * vv / r->dpdrho_T_Vap;
    const double dhvdp = r->dhdrho_T_Vap / r->dpdrho_T_Vap;
    const double vl = 1 / r->d_l, hl = r->h_l;
    const double cT = cpv * qm + qT * hv + L * ((cpo - cpr) * w + wq * qT * (ho - hr) + cpr) - qT * hl;
    const double hp = L * (wq * qp * (ho - hr) + (1 - w) * dhrdp) + qp * hv + qm * dhvdp - qp * hl;
    const double qh = qT / cT;
    const double qph = qp - qT * hp / cT;
    const double dvrdh = dvrdT / cT, dvrdp_h = dvrdp - dvrdT * hp / cT;
    const double dvodh = dvodT / cT, dvodp_h = -dvodT * hp / cT;
    const double dvvdh = dvvdT / cT, dvvdp_h = dvvdp - dvvdT * hp / cT;
    const double dvdp = L * (qph * wq * (vo - vr) + w * dvodp_h + (1 - w) * dvrdp_h) - vl * qph + qm * dvvdp_h + qph * vv;
    const double dvdh = L * (qh * wq * (vo - vr) + w * dvodh + (1 - w) * dvrdh) - vl * qh + qm * dvvdh + qh * vv;
    const double d2 = r->d * r->d;
    r->drhodp_hxi = -d2 * dvdp;
    r->drhodh_pxi = -d2 * dvdh;
    zeroComponentDerivatives(r);
    if (dhdp_T) *dhdp_T = hp;
    return cT;
}

void HelmholtzCavestriSolver::compute2PDerivatives_pTxi(double p, double T, const double* xi, RefrigerantProperties* r) {
    if (!usable() || !r->auxRecord1 || !r->auxRecord2) return;
    RefrigerantProperties* ts = r->auxRecord2;
    RefrigerantProperties* ps = r->auxRecord1;
    const double z = oilFraction(xi, r);
    for (RefrigerantProperties* step : {ts, ps}) {
        step->p = p;
        step->T = T;
        if (!step->xi.empty()) step->xi[0] = z;
    }
    prepareProperties(ts);
    const double T1 = T - 0.001;
    setState_pTxi(p, T1, xi, ts);
    const double rho1 = ts->d, h1 = ts->h;
    double T2 = T + 0.001, rho2, h2;
    if (T2 < r->T_bubble) {
        setState_pTxi(p, T2, xi, ts);
        rho2 = ts->d;
        h2 = ts->h;
    } else {
        T2 = T;
        rho2 = ts->d = r->d;
        h2 = ts->h = r->h;
    }
    const double drhodT = (rho2 - rho1) / (T2 - T1);
    const double dhdT = (h2 - h1) / (T2 - T1);
    prepareProperties(ps);
    ps->d = 0;
    ps->h = r->h;
    setState_pTxi(p + 30, T, xi, ps);
    const double drhodp_T = (ps->d - r->d) / 30;
    const double dhdp_T = (ps->h - r->h) / 30;
    r->drhodh_pxi = drhodT / dhdT;
    r->drhodp_hxi = drhodp_T - dhdp_T * drhodT / dhdT;
    zeroComponentDerivatives(r);
}

void HelmholtzCavestriSolver::compute2PDerivatives_phxi(double p, double h, const double* xi, RefrigerantProperties* rr) {
    RefOilProperties* r = cavestriRecord(rr);
    if (!usable() || !r->auxRecord1 || !r->auxRecord2) return;
    RefrigerantProperties* ts = r->auxRecord2;
    RefrigerantProperties* ps = r->auxRecord1;
    const double z = oilFraction(xi, r);
    r->derivativeInputH = h;
    r->derivativeInputP = p;
    r->derivativeInputXi = z;
    ts->p = p;
    ts->h = h;
    setFirst(ts->xi, z, 1 - z);
    prepareProperties(ts);
    const double Tr = r->T;
    const double lo = std::max(Tr - 0.5, kLowestTemperature), hi = std::min(Tr + 0.5, kHighestTemperature);
    const double start = (lo + hi) / 2;
    // Density of the state (p', h') on a step record; its temperature into *T.
    auto densityAt = [&](RefrigerantProperties* step, double pStep, double hStep, const char* which, double* Tout) {
        CavestriSolverUserData u(2);
        u.xi[0] = z;
        u.xi[1] = 1 - z;
        u.pTarget = pStep;
        u.hValue = hStep;
        u.record = step;
        double T = start;
        if (solveFromStart(this, *brentCavestriEnthalpyT, &u, start, lo, hi, &T) != 0) {
            r->fatalError_Class("compute2PProperties_phxi",
                                "Root finding (for %s) with the given p=%0.3f bar and h=%0.3f kJ/kg was unsuccessful! \n ",
                                which, p / 1e5, h / 1000);
            T = start;
        }
        setState_pTxi(pStep, T, u.xi.data(), step);
        *Tout = step->T;
        return step->d;
    };
    const double dh = r->dhStep, dp = r->dpStep;
    const double rhoPlusH = densityAt(ts, p, h + dh / 2, "+drho_dh_pxi", &r->TAtPlusDh);
    const double rhoMinusH = densityAt(ts, p, h - dh / 2, "-drho_dh_pxi", &r->TAtMinusDh);
    prepareProperties(ps);
    const double rhoPlusP = densityAt(ps, p + dp / 2, h, "+drho_dp_hxi", &r->TAtPlusDp);
    const double rhoMinusP = densityAt(ps, p - dp / 2, h, "-drho_dp_hxi", &r->TAtMinusDp);
    r->drhodh_pxi = (rhoMinusH - rhoPlusH) / ((h - dh / 2) - (h + dh / 2));
    r->drhodp_hxi = (rhoMinusP - rhoPlusP) / ((p - dp / 2) - (p + dp / 2));
    zeroComponentDerivatives(r);
}

}  // namespace Vedur
