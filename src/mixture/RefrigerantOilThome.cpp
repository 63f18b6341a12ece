// Solver after Thome's method: bubble-point residual, the one-phase mixture
// model, the refrigerant density from pressure and temperature, one-phase
// states from (d, T) and (p, T), and the saturation states at p and at T.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "mixture/RefrigerantOilBubbleCurve.h"
#include "mixture/RefrigerantOilThomeInternal.h"

namespace Vedur {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTableLineStep = 10000.0;  // Pa between the two points of a refitted bubble line

// The one-phase closing values: quality, speed of sound, gamma and the
// composition derivatives.
void finishOnePhase(RefrigerantProperties* r, double q) {
    r->q = q;
    // At constant entropy dh = dp/d, so the density slope along an isentrope is drhodp_h +
    // drhodh_p/d, and its inverse is the square of the speed of sound. Both slopes and d must be
    // in the record before this call.
    r->w = std::sqrt(1 / (r->drhodh_pxi / r->d + r->drhodp_hxi));
    // The same as kappa * d * w^2, the isothermal compressibility over the isentropic one, which
    // equals cp/cv. It is written without w, so it does not inherit a NaN from the square root.
    r->gamma = r->kappa * r->d * r->d / (r->d * r->drhodp_hxi + r->drhodh_pxi);
    // Only the first component's entry is set, and a record whose vectors were not allocated is
    // left as it is.
    for (std::vector<double>* a : {&r->drhodxi_ph, &r->dxi_aux1, &r->dxi_aux2})
        if (!a->empty()) (*a)[0] = 0;
}

void capPhaseTransport(RefrigerantProperties* r) {
    r->eta_l = oilCappedTransport(r->eta_l);
    r->eta_v = oilCappedTransport(r->eta_v);
    r->lambda_l = oilCappedTransport(r->lambda_l);
    r->lambda_v = oilCappedTransport(r->lambda_v);
}

double clampInto(double x, double lo, double hi) {
    // Written as a negated comparison so that NaN also lands on lo. A plain x < lo would let NaN
    // through.
    if (!(x >= lo)) return lo;
    return x > hi ? hi : x;
}
}  // namespace

// ---------------------------------------------------------------- set-up

void HelmholtzOilSolver::createRootFinders() {
    using Self = HelmholtzOilSolver;
    // Each finder holds this pointer and one residual method. The fixed inputs of a search travel
    // in the user-data argument, so brentPressure can serve both rho and the matched-density
    // searches. The finders belong to this object and must be created again for another one.
    brentPressure.reset(new CBrent<Self>(this, &Self::ResidualPressure, 1e-11));
    brentTemperatureOffset.reset(new CBrent<Self>(this, &Self::temperatureOffset, 1e-12));
    brentEnthalpyOffset.reset(new CBrent<Self>(this, &Self::specificEnthalpyOffset, 1e-10));
    brentEntropyOffset.reset(new CBrent<Self>(this, &Self::specificEntropyOffset, 1e-12));
    brentTemperature.reset(new CBrent<Self>(this, &Self::temperatureResiduum, 1e-8));
}

void HelmholtzOilSolver::InitializeBroyden() {
    using Self = HelmholtzOilSolver;
    // The critical pressure scales the last tolerance, which makes it relative to the fluid: 4e6
    // Pa gives 4e-5. Without default properties 1e6 Pa takes its place and gives 1e-5.
    const double pc = defaultProperties ? defaultProperties->pc : 1e6;
    broydenPs.reset(new CBroyden<Self, 2>(2, &Self::OAE_ps, &Self::JacobiMatrix_ps, nullptr, 1e-10, 1e-11 * pc, this));
    broydenPh.reset(new CBroyden<Self, 2>(2, &Self::OAE_ph, &Self::JacobiMatrix_ph, nullptr, 1e-7, 1e-11 * pc, this));
}

// Caches the ends of the saturation table that the other methods read without asking the table
// again: reductionAt needs pTop_ and pTriple_, and rho needs the first dew and last bubble
// entries. It has to run after the table is loaded and again whenever the table changes.
void HelmholtzOilSolver::readTableEnds() {
    pTop_ = satTable->CricondenbarState.p;
    pTriple_ = lowestTablePressure();
    const int last = satTable->IndexOfLastEntry;
    satTable->SetSaturationProperties(last, &lastEntryBubble_, &lastEntryDew_);
    satTable->SetSaturationProperties(0, &firstEntryBubble_, &firstEntryDew_);
    satTable->SetSaturationProperties(last / 2, &middleEntryBubble_, &middleEntryDew_);
}

double HelmholtzOilSolver::oilFractionOf(const RefrigerantProperties* r) const {
    // The record's own oil mass fraction wins, and the solver's fixed composition is used only for
    // a record without one. The one-phase and saturation methods below ignore their composition
    // argument and come here instead.
    return r->xi.empty() ? xiFixed[0] : r->xi[0];
}

double HelmholtzOilSolver::reductionAt(double p) const {
    return satCurveReductionFunction(reductionCurveType, pTop_, pTriple_, p);
}

// ---------------------------------------------------------------- bubble curve

double HelmholtzOilSolver::temperatureResiduum(void* data, double p) {
    // Residual for the pressure search at given T: the line's temperature at p minus u.T. The
    // caller sets u.T, u.xi[0] and u.q first. The line constants and the reduction factor are
    // rewritten at each trial pressure, so afterwards they belong to the last pressure tried, not
    // necessarily to the root.
    OilSolverUserData& u = *static_cast<OilSolverUserData*>(data);
    u.reductionFactor = reductionAt(p);
    setAB(p, &u.satLineA, &u.satLineB, defaultProperties);
    // Oil fraction of the liquid at quality q, scaled by the reduction factor. The oil stays in
    // the liquid, so the fraction grows as refrigerant evaporates: xi = 0.05, q = 0.5, xiLiqMax =
    // 0.9 and a factor of 1 give 0.05 / 0.55 = 0.091. At q = 0 it is the factor times xi.
    const double w = u.reductionFactor * u.xi[0] / (1 - xiLiqMax * u.q);
    const double T = oilSatTemperature(satCurveTransferMethod, p, u.satLineA, u.satLineB,
                                       oilCurveA(w, satCurveFactorA), oilCurveB(w, satCurveFactorB),
                                       kOilReferenceLineA, kOilReferenceLineB, pTop_);
    return T - u.T;
}

// ---------------------------------------------------------------- mixture model

void HelmholtzOilSolver::oilTransformation(double rho, double T, double xi, double p, double hT, double hRho,
                                           double sT, double sRho, double pT, double pRho, double hR, double sR,
                                           double cpR, double hO, double sO, double cpO, double rhoO, double drhoO,
                                           double* h, double* s, double* cp, double* beta, double* kappa,
                                           double* drhodh_p, double* drhodp_h, double* HT, double* HRho, double* ST,
                                           double* SRho, double* PT, double* PRho) const {
    // Solves the additive volumes 1/rho = xi/rhoO + (1 - xi)/rhoR for the refrigerant's density.
    // With xi = 0.1, rhoO = 1000 and rho = 1100 the refrigerant has about 1112. The caller must
    // have excluded a zero or negative result, as getOilState does.
    const double rhoR = useOilLiquidDensity ? (1 - xi) / (1 / rho - xi / rhoO) : rho;
    const double cpMix = xi * cpO + (1 - xi) * cpR;
    // The oil counts as incompressible, so only the refrigerant's share (1 - xi) of the volume
    // answers to pressure.
    const double kappaMix = (1 - xi) * rho / (rhoR * rhoR * pRho);
    const double oilSlope = drhoO / (rhoO * rhoO);  // d(1/rho_o)/dT with the sign reversed
    // Multiplied out, this is the refrigerant's expansion at constant pressure plus the oil's,
    // each weighted by its share of the volume. The oil's term becomes positive when its density
    // falls with temperature, because oilSlope is then negative.
    const double betaMix = kappaMix * (pT - (xi / (1 - xi)) * oilSlope * rhoR * rhoR * pRho);
    // Change of the refrigerant density with T at constant mixture density. When the oil expands
    // it leaves the refrigerant less room, so W is positive for an oil whose density falls with
    // temperature. Each temperature derivative at constant mixture density needs this extra term.
    const double W = -drhoO * xi * rhoR * rhoR / ((1 - xi) * rhoO * rhoO);
    // Chain rule with d(rhoR)/d(rho) = rhoR^2 / ((1 - xi) * rho^2), since the equation of state
    // knows only the refrigerant's density.
    const double Prho = pRho * rhoR * rhoR / ((1 - xi) * rho * rho);
    const double Pt = pT + W * pRho;
    const double ratio2 = (rhoR / rho) * (rhoR / rho);
    // The refrigerant's mass share (1 - xi) cancels the same factor in the density chain rule, so
    // only the squared ratio is left. The oil adds nothing because its enthalpy depends on T
    // alone.
    const double Hrho = ratio2 * hRho;
    const double Ht = xi * cpO + (1 - xi) * (hT + W * hRho);
    if (h) *h = xi * hO + (1 - xi) * hR;
    if (s) *s = xi * sO + (1 - xi) * sR;
    if (cp) *cp = cpMix;
    if (kappa) *kappa = kappaMix;
    if (beta) *beta = betaMix;
    if (drhodh_p) *drhodh_p = -rho * betaMix / cpMix;
    // At constant h a density change brings a temperature change of -Hrho/Ht, and that feeds back
    // on the pressure through Pt. The bracket is therefore dp/d(rho) at constant enthalpy.
    if (drhodp_h) *drhodp_h = 1 / (Prho - Hrho * Pt / Ht);
    if (HT) *HT = Ht;
    if (HRho) *HRho = Hrho;
    if (PT) *PT = Pt;
    if (PRho) *PRho = Prho;
    if (SRho) *SRho = -xi * oilSlope * Prho + ratio2 * sRho;
    if (ST) {
        const double d2rhoO = oil->d2rhodT2(oil, T);
        // Temperature derivative of oilSlope by the quotient rule. It is weighted with the
        // distance from the oil's reference pressure, so the term vanishes at that pressure.
        const double slopeOfOilSlope = d2rhoO / (rhoO * rhoO) - 2 * drhoO * drhoO / (rhoO * rhoO * rhoO);
        *ST = xi * (-oilSlope * pT + cpO / T - slopeOfOilSlope * (p - oilReferencePressure)) +
              (1 - xi) * (sT + sRho * W);
    }
}

bool HelmholtzOilSolver::getOilState(double rho, double T, double xi, double* p, double* h, double* s, double* cp,
                                     double* beta, double* kappa, double* jouleThomson, double* drhodh_p,
                                     double* drhodp_h, double* cv, double* cp0R, double* dhdT_d, double* dhdd_T,
                                     double* dsdT_d, double* dsdd_T, double* dpdT_d, double* dpdd_T, double* eta,
                                     double* lambda) const {
    // A false return comes before any output is written, so the caller's variables then still hold
    // what they held before. The negated tests also refuse NaN.
    if (!(T > 0) || !(rho > 0)) return false;
    const double hO = h_oil(T), cpO = oil->cp(oil, T), rhoO = oil->rho(oil, T), drhoO = oil->drhodT(oil, T);
    const double rhoR = useOilLiquidDensity ? (1 - xi) / (1 / rho - xi / rhoO) : rho;
    // The oil alone can already fill more than the given volume. With xi = 0.5, rhoO = 1000 and
    // rho = 2500, 1/rho - xi/rhoO is -0.0001 and rhoR would be -5000. An exact fit divides by
    // zero, which the finite test catches.
    if (!(rhoR > 0) || !std::isfinite(rhoR)) return false;
    double pR = kNaN, hR = kNaN, sR = kNaN, cpR = kNaN, betaR = kNaN, kappaR = kNaN, jt = kNaN, dhR = kNaN,
           dpR = kNaN, cvR = kNaN, cp0 = kNaN, hT = kNaN, hRho = kNaN, sT = kNaN, sRho = kNaN, pT = kNaN,
           pRho = kNaN;
    eos->getState(rhoR, T, &pR, &hR, &sR, &cpR, &betaR, &kappaR, &jt, &dhR, &dpR, &cvR, &cp0, &hT, &hRho, &sT, &sRho,
                  &pT, &pRho);
    // The refrigerant's pressure at rhoR is the pressure of the whole mixture, so the oil's
    // entropy is taken at it. This is why the equation of state has to be evaluated first.
    const double sO = _s_oil(pR, T, rhoO, oil->drhodT(oil, T));
    double scratch[13];
    oilTransformation(rho, T, xi, pR, hT, hRho, sT, sRho, pT, pRho, hR, sR, cpR, hO, sO, cpO, rhoO, drhoO,
                      h ? h : &scratch[0], s ? s : &scratch[1], cp ? cp : &scratch[2], beta, kappa, drhodh_p,
                      drhodp_h, dhdT_d ? dhdT_d : &scratch[3], dhdd_T ? dhdd_T : &scratch[4],
                      dsdT_d ? dsdT_d : &scratch[5], dsdd_T ? dsdd_T : &scratch[6], dpdT_d ? dpdT_d : &scratch[7],
                      dpdd_T ? dpdd_T : &scratch[8]);
    if (p) *p = pR;
    // The Joule-Thomson coefficient, cv and cp0 are handed on as the refrigerant's own values.
    // They are not mixed with the oil's, unlike h, s and cp.
    if (jouleThomson) *jouleThomson = jt;
    if (cv) *cv = cvR;
    if (cp0R) *cp0R = cp0;
    if (eta || lambda) {
        // The transport model sees the pure refrigerant at rhoR with the refrigerant's cp, beta
        // and kappa. The oil's effect is applied afterwards, in place. Without a transport model
        // the value -1 goes into that step.
        double e = -1, l = -1;
        if (transport && transportPropertiesAvailable)
            transport->TransportProperties(rhoR, T, cpR, betaR, kappaR, cvR, cp0, &e, &l);
        oilTransportPropertiesTransformation(T, xi, molarMasses[1], molarMasses[0], reductionAt(pR), &e, &l);
        if (eta) *eta = e;
        if (lambda) *lambda = l;
    }
    return true;
}

bool HelmholtzOilSolver::getOilState(double rho, double T, double xi, double* h, double* s, double* cp,
                                     double* beta, double* kappa, double* cv) const {
    // Short form for the saturation states. It yields neither pressure nor transport values, and
    // cv is again the refrigerant's. As in the long form, nothing is written when it returns
    // false.
    return getOilState(rho, T, xi, nullptr, h, s, cp, beta, kappa, nullptr, nullptr, nullptr, cv, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void HelmholtzOilSolver::refrigerantTransport(double d, double T, double* eta, double* lambda) const {
    *eta = *lambda = -1;
    // Both results stay -1 without a model or for a density that is zero, negative or NaN, such as
    // one left by a failed search.
    if (!transport || !transportPropertiesAvailable || !(d > 0)) return;
    double cp = kNaN, beta = kNaN, kappa = kNaN, cv = kNaN, cp0 = kNaN;
    eos->getState(d, T, nullptr, nullptr, nullptr, &cp, &beta, &kappa, nullptr, nullptr, nullptr, &cv, &cp0, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr);
    transport->TransportProperties(d, T, cp, beta, kappa, cv, cp0, eta, lambda);
}

// ---------------------------------------------------------------- refrigerant density

double HelmholtzOilSolver::ResidualPressure(void* data, double rhoR) {
    // The unknown is the refrigerant's density, not the mixture's. Pressure and temperature are
    // fixed in the user data, and the sign is positive when the trial density gives too high a
    // pressure.
    const OilSolverUserData& u = *static_cast<const OilSolverUserData*>(data);
    double p = kNaN;
    eos->getState(rhoR, u.T, &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return p - u.p;
}

// Finds the refrigerant's density at (p, T), not the mixture's. On entry a positive *rhoR is the
// start of the search; on exit it holds the result, or -1 on failure. The search runs between
// densities chosen for one phase, because below the critical temperature an equation of state can
// meet the same pressure at several densities.
double HelmholtzOilSolver::rho(double T, double p, double TBubble, double* rhoR, RefrigerantProperties* messages) {
    if (!(p > 0)) {
        messages->error_Class("HelmholtzOilSolver::rho", "Pressure p=%g <= 0", p);
        return *rhoR = -1;
    }
    if (!(T > 0)) {
        messages->error_Class("HelmholtzOilSolver::rho", "Temperature T=%g <= 0", T);
        return *rhoR = -1;
    }
    const Helmholtz::EquationOfStateCoefficients& set = *eos->coefficients.SelectedEOS;
    const double lowDensity = 0.05 * firstEntryDew_.d;
    double lo, hi, start;
    // From the table's last temperature upward there is no saturation state to separate liquid
    // from vapour, so the bracket spans the whole density range.
    if (T >= lastEntryBubble_.T) {
        if (refusesFarAboveRange(T, "HelmholtzOilSolver::rho", messages)) return *rhoR = -1;
        lo = lowDensity;
        hi = satTable->MaximumDensity;
        start = satTable->CriticalPointDensity;
    } else {
        double TLookup = T;
        if (T < 0.5 * set.TemperatureMin) {
            messages->error_Class("HelmholtzOilSolver::rho", "Temperature T=%g below minimum Tmin=%g", T,
                                  0.5 * set.TemperatureMin);
            // Only the table lookup for the bracket uses the raised temperature. The search itself
            // goes on with the caller's T, after the message has been recorded.
            TLookup = 0.5 * set.TemperatureMin;
        }
        StatePointData bubble, dew;
        satTable->SetSaturationProperties_T(TLookup, &bubble, &dew, messages);
        // The side is chosen by the mixture's bubble temperature, not the refrigerant's. Between
        // the two the refrigerant liquid is less dense than its saturated liquid, so the lower
        // limit must lie under the table value: a bubble density of 1200 gives a bracket from 1068
        // and a start at 1320. On the vapour side a dew density of 50 gives an upper limit of 55
        // and a start near 45.5.
        if (TLookup <= TBubble) {  // liquid, metastable up to the mixture's bubble temperature
            lo = 0.89 * bubble.d;
            hi = satTable->MaximumDensity;
            start = 1.1 * bubble.d;
        } else {
            lo = lowDensity;
            hi = 1.1 * dew.d;
            start = dew.d / 1.1;
        }
    }
    // (Unset, or -1 from a refused or failed state: no start.)
    if (*rhoR > 0) start = *rhoR;
    OilSolverUserData u(2);
    u.p = p;
    u.T = T;
    const double fLo = ResidualPressure(&u, lo);
    const double fHi = ResidualPressure(&u, hi);
    const double fStart = ResidualPressure(&u, start);
    double root = -1;
    if (brentPressure->zbrentStart(&u, start, fStart, lo, fLo, hi, fHi, &root) != 0) return *rhoR = -1;
    // The root within the search's tolerance depends on the start, the
    // record's previous state: settled, it depends on (p, T) alone.
    CavestriSolverUserData settle(2);
    settle.TDensity = T;
    settle.pTargetDensity = p;
    settleDensity<RefrigerantOilSolver>(this, &RefrigerantOilSolver::ResidualPressure_Broyden, settle, &root);
    return *rhoR = root;
}

// ---------------------------------------------------------------- one-phase states

void HelmholtzOilSolver::compute1PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* r) {
    // The inputs are stored before they are checked, and each refusal ends in
    // invalidateCache_properties, so that results of an earlier state do not pass for this one.
    // The composition must already be in the record.
    r->d = d;
    r->T = T;
    const double xi = oilFractionOf(r);
    const bool transportWanted = r->computeTransportProperties;
    if (!(T > 0) || !(d > 0)) {
        r->error_Class("HelmholtzOilSolver::compute1PProperties_dTxi", "No state at d=%g, T=%g.\n", d, T);
        invalidateCache_properties(r);
        return;
    }
    if (refusesFarAboveRange(T, "HelmholtzOilSolver::compute1PProperties_dTxi", r)) {
        invalidateCache_properties(r);
        return;
    }
    if (!getOilState(d, T, xi, &r->p, &r->h, &r->s, &r->cp, &r->beta, &r->kappa, &r->mu_JT, &r->drhodh_pxi,
                     &r->drhodp_hxi, &r->cv, &r->cp0_R, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     transportWanted ? &r->eta : nullptr, transportWanted ? &r->lambda : nullptr)) {
        // Density and temperature were checked above, so a refusal here can only mean that the oil
        // leaves no valid refrigerant density.
        r->error_Class("HelmholtzOilSolver::compute1PProperties_dTxi",
                       "No refrigerant density beside the oil at d=%g, T=%g, xi=%g.\n", d, T, xi);
        invalidateCache_properties(r);
        return;
    }
    finishOnePhase(r, xOnePhase_dTxi(r));
}

void HelmholtzOilSolver::compute1PProperties_pTxi(double p, double T, const double*, RefrigerantProperties* r) {
    r->p = p;
    r->T = T;
    const double xi = oilFractionOf(r);
    // The record's previous density is only a start value for the search.
    double rhoR = r->d;
    // T_bubble decides between the liquid and the vapour bracket, so it must already belong to
    // this pressure and composition when the method is called.
    rho(T, p, r->T_bubble, &rhoR, r);
    if (!(rhoR > 0)) {
        invalidateCache_properties(r);
        return;
    }
    // Exact inverse of the volume split in getOilState, which therefore recovers rhoR: xi = 0.1,
    // an oil density of 1000 and rhoR = 1112.4 give 1100. Both places must follow the same
    // useOilLiquidDensity setting.
    r->d = useOilLiquidDensity ? 1 / (xi / oil->rho(oil, T) + (1 - xi) / rhoR) : rhoR;
    const bool transportWanted = r->computeTransportProperties;
    // No pressure is requested, so the record keeps the caller's p instead of one recomputed from
    // the density found.
    if (!getOilState(r->d, T, xi, nullptr, &r->h, &r->s, &r->cp, &r->beta, &r->kappa, &r->mu_JT, &r->drhodh_pxi,
                     &r->drhodp_hxi, &r->cv, &r->cp0_R, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     transportWanted ? &r->eta : nullptr, transportWanted ? &r->lambda : nullptr)) {
        invalidateCache_properties(r);
        return;
    }
    finishOnePhase(r, xOnePhase_pTxi(r));
}

// ---------------------------------------------------------------- saturation

namespace {
// Density search of the refrigerant at (p, T) in [lo, hi] from *rho; *rho
// keeps its start when the search fails.
// (Without a bracket the start is kept, without a message: no call fails
// by it.)
template <class Solver>
void matchedDensitySearch(Solver& solver, double p, double T, double lo, double hi, double* rho) {
    OilSolverUserData u(2);
    u.p = p;
    u.T = T;
    const double fLo = solver.ResidualPressure(&u, lo);
    const double fHi = solver.ResidualPressure(&u, hi);
    // The negated test also returns when either end gives NaN, before the search is started with
    // unusable limits.
    if (!(fLo * fHi <= 0)) return;
    const double fStart = solver.ResidualPressure(&u, *rho);
    solver.brentPressure->zbrentStart(&u, *rho, fStart, lo, fLo, hi, fHi, rho);
}
}  // namespace

// m3 and m1 are vapour densities, m2 and m0 liquid ones. All four begin as the refrigerant's
// saturation densities at p. Only m3 and m0 are then fitted, at the mixture's dew and bubble
// temperatures, which differ from the refrigerant's own saturation temperature. With a reduction
// factor of zero nothing is fitted.
void HelmholtzOilSolver::matchOnePhaseDensities(double p, double TBubble, double TDew, double, double r, double* m3,
                                                double* m2, double* m1, double* m0, RefrigerantProperties* record) {
    StatePointData bubbleT, dewT, bubbleP, dewP;
    satTable->SetSaturationProperties_T(TBubble, &bubbleT, &dewT, record);
    satTable->SetSaturationProperties_p(p, &bubbleP, &dewP, record);
    *m3 = *m1 = dewP.d;
    *m2 = *m0 = bubbleP.d;
    if (!(r > 0)) return;
    // (The vapour's lowest density below that of the dew point also at the
    // lowest pressures of the table.)
    matchedDensitySearch(*this, p, TDew, std::min(1e-5, 0.01 * dewP.d), 1.2 * dewP.d, m3);
    // The lower limit comes from the table at the bubble temperature rather than at p and lies
    // below saturation, 935 for a density of 1100, so that a metastable liquid is still inside the
    // bracket.
    matchedDensitySearch(*this, p, TBubble, 0.85 * bubbleT.d, satTable->MaximumDensity, m0);
}

// Counterpart of matchOnePhaseDensities for one temperature and two pressures. The vapour is
// fitted at the dew pressure and the liquid at the bubble pressure, and both start from the
// table's values at the bubble pressure.
void HelmholtzOilSolver::matchOnePhaseDensities_T(double T, double pBubble, double pDew, double, double r,
                                                  double* m3, double* m2, double* m1, double* m0,
                                                  RefrigerantProperties* record) {
    StatePointData bubbleT, dewT, bubbleP, dewP;
    satTable->SetSaturationProperties_T(T, &bubbleT, &dewT, record);
    satTable->SetSaturationProperties_p(pBubble, &bubbleP, &dewP, record);
    *m3 = *m1 = dewP.d;
    *m2 = *m0 = bubbleP.d;
    if (!(r > 0)) return;
    // The lower limit is the smaller of a fixed density and one hundredth of the start: 20 gives
    // 1e-5, while 0.0005 gives 5e-6. The limit thus stays below the start however thin the vapour
    // is.
    matchedDensitySearch(*this, pDew, T, std::min(1e-5, 0.01 * dewP.d), 1.2 * dewP.d, m3);
    matchedDensitySearch(*this, pBubble, T, 0.85 * bubbleT.d, satTable->MaximumDensity, m0);
}

void HelmholtzOilSolver::saturationInterval(double p, double xi, RefrigerantProperties* record,
                                            SaturationInterval& o, bool withTransport) {
    // The line constants and the reduction factor come first, since both saturation temperatures
    // are computed from them.
    setAB(p, &o.satLineA, &o.satLineB, record);
    o.r = reductionAt(p);
    const double pc = lastEntryBubble_.p;
    o.TBubble = oilSatTemperature_pq(satCurveTransferMethod, p, xi, o.r, xiLiqMax, 0, o.satLineA, o.satLineB, pc,
                                     satCurveFactorA, satCurveFactorB);
    // The oil does not evaporate, so the dew point lies at quality 1 - xi, where all of the
    // refrigerant is vapour, and not at 1.
    o.TDew = oilSatTemperature_pq(satCurveTransferMethod, p, xi, o.r, xiLiqMax, 1 - xi, o.satLineA, o.satLineB, pc,
                                  satCurveFactorA, satCurveFactorB);
    // Oil fraction of the last liquid at the dew point. With xi = 0.05, a reduction factor of 1
    // and xiLiqMax = 0.9 it is 0.05 / 0.145 = 0.345. With a factor of 0 it stays at xi.
    o.wLdew = xi / (1 - (1 - xi) * o.r * xiLiqMax);
    double* m = o.matched;
    // The array is indexed 0 liquid and 1 vapour for the bubble point, 2 liquid and 3 vapour for
    // the dew point. The arguments run from 3 down to 0, so the order here must match the
    // signature.
    matchOnePhaseDensities(p, o.TBubble, o.TDew, xi, o.r, &m[3], &m[2], &m[1], &m[0], record);
    auto refrigerantHS = [this](double d, double T, double* h, double* s) {
        *h = *s = kNaN;
        eos->getState(d, T, nullptr, h, s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    };
    refrigerantHS(m[3], o.TDew, &o.hVapourDew, &o.sVapourDew);
    refrigerantHS(m[1], o.TBubble, &o.hVapourBubble, &o.sVapourBubble);
    if (withTransport) {
        refrigerantTransport(m[3], o.TDew, &o.etaVapourDew, &o.lambdaVapourDew);
        refrigerantTransport(m[2], o.TDew, &o.etaLiquidDew, &o.lambdaLiquidDew);
        refrigerantTransport(m[0], o.TBubble, &o.etaLiquidBubble, &o.lambdaLiquidBubble);
    }
    const double rhoOilDew = oil->rho(oil, o.TDew);
    // Specific volumes are added by mass share, with the oil's density at the temperature of the
    // state in question. getOilState needs this mixture density and splits it again.
    o.dDew = 1 / ((1 - xi) / m[3] + xi / rhoOilDew);
    o.dLdew = 1 / (o.wLdew / rhoOilDew + (1 - o.wLdew) / m[0]);
    getOilState(o.dDew, o.TDew, xi, &o.hDew, &o.sDew, &o.cpDew, &o.betaDew, &o.kappaDew, &o.cvDew);
    getOilState(o.dLdew, o.TDew, o.wLdew, &o.hIncipient, &o.sIncipient, nullptr, nullptr, nullptr, nullptr);
    const double rhoOilBubble = oil->rho(oil, o.TBubble);
    o.dBubble = 1 / ((1 - xi) / m[0] + xi / rhoOilBubble);
    o.dVbubble = 1 / ((1 - xi) / m[3] + xi / rhoOilBubble);
    getOilState(o.dBubble, o.TBubble, xi, &o.hBubble, &o.sBubble, &o.cpBubble, &o.betaBubble, &o.kappaBubble,
                &o.cvBubble);
    // Lever rule: the share of vapour that reproduces the dew state from the incipient liquid and
    // the refrigerant vapour. Enthalpies of 400 for the dew state, 250 for the liquid and 420 for
    // the vapour give 150 / 170 = 0.88. Density uses the same rule on specific volumes, because
    // those add by mass and densities do not.
    o.fracH = (o.hDew - o.hIncipient) / (o.hVapourDew - o.hIncipient);
    o.fracS = (o.sDew - o.sIncipient) / (o.sVapourDew - o.sIncipient);
    o.fracD = (1 / o.dDew - 1 / o.dLdew) / (1 / m[3] - 1 / o.dLdew);
    const double dT = o.TDew - o.TBubble;
    // Without a temperature glide the differences are weighted by the
    // refrigerant fraction instead of divided by the glide.
    const double factor = (o.r > 0 && dT != 0) ? 1 / dT : (1 - xi);
    // Mean slopes across the glide from bubble to dew temperature: a rise of 4000 J/kg over 5 K
    // gives 800 J/(kg K).
    o.dhdTVapour = (o.hVapourDew - o.hVapourBubble) * factor;
    o.dsdTVapour = (o.sVapourDew - o.sVapourBubble) * factor;
    o.dhdTLiquid = (o.hIncipient - o.hBubble) * factor;
    o.dsdTLiquid = (o.sIncipient - o.sBubble) * factor;
}

void HelmholtzOilSolver::computeSaturationProperties_pxi(double p, const double*, RefrigerantProperties* record) {
    // The cast is unchecked, so the record must have been created as a RefrigerantOilProperties.
    RefrigerantOilProperties* r = static_cast<RefrigerantOilProperties*>(record);
    if (!(p > 0)) {  // no saturation state: every value not available
        r->error_Class("HelmholtzOilSolver::computeSaturationProperties_pxi", "Pressure p=%g <= 0.\n", p);
        clearSaturationFields(r);
        // Set after clearing, so that -1 is what remains in both temperatures.
        r->T_bubble = r->T_dew = -1;
        return;
    }
    r->p_bubble = r->p_dew = p;
    if (p >= r->pc) {
        // T_bubble equal to Tc marks a record that has been through this branch, and the refit is
        // then skipped. That loses nothing: for p at or above pc the two points are pc and pc -
        // 10000 Pa whatever p is, for example 4000000 and 3990000 Pa. The assignment of Tc must
        // therefore stay below this test.
        if (r->T_bubble != r->Tc) {
            const double p1 = std::min(r->pc, p + kTableLineStep), p2 = std::min(r->pc - kTableLineStep, p);
            StatePointData b1, d1, b2, d2;
            satTable->SetSaturationProperties_p(p1, &b1, &d1, r);
            satTable->SetSaturationProperties_p(p2, &b2, &d2, r);
            // The line is ln p = A/T + B. Multiplying by T at both points and subtracting removes
            // A and gives B, and the next statement puts B back into the first point.
            r->satLineB = (std::log(p1) * b1.T - std::log(p2) * b2.T) / (b1.T - b2.T);
            r->satLineA = b1.T * (std::log(p1) - r->satLineB);
        }
        r->T_bubble = r->T_dew = r->Tc;
        r->d_bubble = r->d_dew = r->d_vbubble = r->d_ldew = r->dc;
        r->h_bubble = r->h_dew = r->hc;
        r->s_bubble = r->s_dew = r->sc;
        r->cp_bubble = r->cp_dew = r->cpc;
        r->beta_bubble = r->beta_dew = r->betac;
        r->kappa_bubble = r->kappa_dew = r->kappac;
        r->eta_l = r->eta_v = r->etac;
        r->lambda_l = r->lambda_v = r->lambdac;
        // There are no separate saturation lines here to take slopes from, so -1 marks these four
        // as not available.
        r->dd_ldp_sat = r->dd_vdp_sat = r->dh_ldp_sat = r->dh_vdp_sat = -1;
        capPhaseTransport(r);
        return;
    }
    StatePointData bubble, dew;
    satTable->SetSaturationProperties_p(p, &bubble, &dew, r);
    // Phase transport values and the slopes along the saturation lines come from the refrigerant's
    // table at p. They do not include the oil, unlike the bubble and dew states filled in below.
    r->eta_l = bubble.eta;
    r->lambda_l = bubble.lambda;
    r->eta_v = dew.eta;
    r->lambda_v = dew.lambda;
    r->dd_ldp_sat = bubble.dddp;
    r->dh_ldp_sat = bubble.dhdp;
    r->dd_vdp_sat = dew.dddp;
    r->dh_vdp_sat = dew.dhdp;
    capPhaseTransport(r);

    const double xi = oilFractionOf(r);
    SaturationInterval o;
    saturationInterval(p, xi, r, o, true);
    r->satLineA = o.satLineA;
    r->satLineB = o.satLineB;
    r->reductionFactor = o.r;
    std::copy(o.matched, o.matched + 4, r->matchedDensity);
    r->hVapourDew = o.hVapourDew;
    r->sVapourDew = o.sVapourDew;
    r->hVapourBubble = o.hVapourBubble;
    r->sVapourBubble = o.sVapourBubble;
    r->etaVapourDew = o.etaVapourDew;
    r->lambdaVapourDew = o.lambdaVapourDew;
    r->etaLiquidDew = o.etaLiquidDew;
    r->lambdaLiquidDew = o.lambdaLiquidDew;
    r->etaLiquidBubble = o.etaLiquidBubble;
    r->lambdaLiquidBubble = o.lambdaLiquidBubble;
    r->hIncipientLiquid = o.hIncipient;
    r->sIncipientLiquid = o.sIncipient;
    r->fracH = o.fracH;
    r->fracS = o.fracS;
    r->fracD = o.fracD;
    r->dhdTVapour = o.dhdTVapour;
    r->dsdTVapour = o.dsdTVapour;
    r->dhdTLiquid = o.dhdTLiquid;
    r->dsdTLiquid = o.dsdTLiquid;
    r->T_bubble = o.TBubble;
    r->T_dew = o.TDew;
    r->d_dew = o.dDew;
    r->d_ldew = o.dLdew;
    r->d_bubble = o.dBubble;
    r->d_vbubble = o.dVbubble;
    r->h_dew = o.hDew;
    r->s_dew = o.sDew;
    r->cp_dew = o.cpDew;
    r->beta_dew = o.betaDew;
    r->kappa_dew = o.kappaDew;
    r->cv_dew = o.cvDew;
    r->h_bubble = o.hBubble;
    r->s_bubble = o.sBubble;
    r->cp_bubble = o.cpBubble;
    r->beta_bubble = o.betaBubble;
    r->kappa_bubble = o.kappaBubble;
    r->cv_bubble = o.cvBubble;
}

void HelmholtzOilSolver::computeSaturationProperties_Txi(double T, const double*, RefrigerantProperties* record) {
    RefrigerantOilProperties* r = static_cast<RefrigerantOilProperties*>(record);
    if (!(T > 0)) {
        r->error_Class("HelmholtzOilSolver::computeSaturationProperties_Txi", "Temperature T=%g <= 0.\n", T);
        clearSaturationFields(r);
        r->T_bubble = r->T_dew = -1;
        return;
    }
    r->T_bubble = r->T_dew = T;
    // At or above the table's last temperature no pressure is searched. The last entry stands for
    // both points, and its bubble transport values serve both phases.
    if (T >= lastEntryBubble_.T) {
        const StatePointData& b = lastEntryBubble_;
        const StatePointData& d = lastEntryDew_;
        r->d_bubble = b.d, r->h_bubble = b.h, r->p_bubble = b.p, r->s_bubble = b.s, r->cp_bubble = b.cp;
        r->beta_bubble = b.beta, r->kappa_bubble = b.kappa;
        r->d_dew = d.d, r->h_dew = d.h, r->p_dew = d.p, r->s_dew = d.s, r->cp_dew = d.cp;
        r->beta_dew = d.beta, r->kappa_dew = d.kappa;
        r->eta_l = r->eta_v = b.eta;
        r->lambda_l = r->lambda_v = b.lambda;
        r->dd_ldp_sat = b.dddp, r->dh_ldp_sat = b.dhdp, r->dd_vdp_sat = d.dddp, r->dh_vdp_sat = d.dhdp;
        capPhaseTransport(r);
        return;
    }
    const double xi = oilFractionOf(r);
    const double pLow = pTriple_, pHigh = lastEntryBubble_.p;
    OilSolverUserData u(2);
    u.xi[0] = xi;
    u.T = T;
    // -1 where the line does not reach T between the triple-point pressure
    // and the table's top (the reason kept for the call that asks).
    auto pressureOf = [&](double start) {
        // The search captures u by reference, so the caller selects the line by setting u.q before
        // each call. Clamping keeps the start inside the bracket.
        start = clampInto(start, pLow, pHigh);
        const double fLow = temperatureResiduum(&u, pLow);
        const double fHigh = temperatureResiduum(&u, pHigh);
        // Equal signs at both ends, or a NaN, mean that no crossing is bracketed. The residual is
        // line temperature minus T, so adding T back gives the temperatures for the message: T =
        // 300 and a residual of -60 read as 240 K.
        if (!(fLow * fHigh <= 0)) {
            char text[256];
            snprintf(text, sizeof text,
                     "no %s pressure at T = %g K: between the triple-point pressure %g Pa and %g Pa the %s "
                     "temperature of this mixture runs from %g to %g K",
                     u.q == 0 ? "bubble" : "dew", T, pLow, pHigh, u.q == 0 ? "bubble" : "dew", T + fLow, T + fHigh);
            r->unavailableReason = text;
            return -1.0;
        }
        const double fStart = temperatureResiduum(&u, start);
        double p = start;
        if (brentTemperature->zbrentStart(&u, start, fStart, pLow, fLow, pHigh, fHigh, &p) != 0) return -1.0;
        return p;
    };
    // Started at the refrigerant's own saturation pressure at T (a start of
    // the record's last pressures would leave results that depend on it).
    StatePointData refrigerantBubble, refrigerantDew;
    // T is raised to the table's first temperature so that the lookup stays within the table. This
    // affects only the start value, since the search still uses u.T.
    satTable->SetSaturationProperties_T(std::max(T, satTable->at(0, 0)), &refrigerantBubble, &refrigerantDew, r);
    // The geometric mean is the middle of the range on a logarithmic scale: 1e3 and 4e6 Pa give
    // about 63000 Pa, where the arithmetic mean would sit near the top.
    const double start = refrigerantBubble.p > 0 ? refrigerantBubble.p : std::sqrt(pLow * pHigh);
    u.q = 0;
    const double pBubble = pressureOf(start);
    u.q = 1 - xi;
    const double pDew = pressureOf(start);
    // Both pressures are needed. If one is missing the other is dropped too, and T is written back
    // after the fields have been cleared.
    if (!(pBubble > 0 && pDew > 0)) {
        clearSaturationFields(r);
        r->T_bubble = r->T_dew = T;
        return;
    }
    r->p_bubble = pBubble;
    r->p_dew = pDew;
    // What the interval at one pressure gives is not known between two
    // pressures: the (d, T) states mix entropies by plain quality and have no
    // slopes of the saturation lines (no values of an earlier pressure).
    r->fracH = r->fracS = r->fracD = 1;
    r->dd_ldp_sat = r->dd_vdp_sat = r->dh_ldp_sat = r->dh_vdp_sat = kUnset;
    // The reduction factor of the bubble pressure just found decides whether
    // the densities are matched (a fresh record has none of its own).
    r->reductionFactor = reductionAt(pBubble);
    double* m = r->matchedDensity;
    matchOnePhaseDensities_T(T, pBubble, pDew, xi, r->reductionFactor, &m[3], &m[2], &m[1], &m[0], r);
    // One oil density is enough, because bubble and dew point share the temperature here, whereas
    // at constant pressure each point needs its own.
    const double rhoOil = oil->rho(oil, T);
    const double w2 = xi / (1 - xiLiqMax * (1 - xi));
    r->d_dew = 1 / ((1 - xi) / m[3] + xi / rhoOil);
    r->d_ldew = 1 / (w2 / rhoOil + (1 - w2) / m[2]);
    getOilState(r->d_dew, T, xi, &r->h_dew, &r->s_dew, &r->cp_dew, &r->beta_dew, &r->kappa_dew, &r->cv_dew);
    r->d_bubble = 1 / ((1 - xi) / m[0] + xi / rhoOil);
    r->d_vbubble = 1 / ((1 - xi) / m[1] + xi / rhoOil);
    getOilState(r->d_bubble, T, xi, &r->h_bubble, &r->s_bubble, &r->cp_bubble, &r->beta_bubble, &r->kappa_bubble,
                &r->cv_bubble);
    // Transport of the two phases at T (the (d, T) split takes the bubble
    // liquid, which holds all of the oil, and the refrigerant vapour of the
    // dew point), never a value of the record's previous state.
    refrigerantTransport(m[3], T, &r->eta_v, &r->lambda_v);
    // Only the liquid values go through the oil correction, since the vapour contains no oil. The
    // order matters: the refrigerant's values first, then the correction in place, and the cap
    // last so that it acts on the final numbers.
    refrigerantTransport(m[0], T, &r->eta_l, &r->lambda_l);
    oilTransportPropertiesTransformation(T, xi, molarMasses[1], molarMasses[0], r->reductionFactor, &r->eta_l,
                                        &r->lambda_l);
    capPhaseTransport(r);
}

}  // namespace Vedur
