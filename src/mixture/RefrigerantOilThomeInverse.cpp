// Solver after Thome's method: one-phase states from (p, h) and (p, s) by a
// two-unknown search for temperature and mixture density, with start rules
// from the saturation interval, up to three attempts, and two plausibility
// tests (a density inside the two-phase dome, cp below cv).
#include <algorithm>
#include <cmath>
#include <limits>

#include "helmholtz/SettleStateOnGrid.h"
#include "mixture/RefrigerantOilThomeInternal.h"

namespace Vedur {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// With searchAttempt's status of -1 for an unrun search, one failed test gives 54 and two give
// 109, so neither becomes the 0 that searchTrho accepts.
constexpr int kFailedTest = 55;  // added to the search status by each failed plausibility test

// Needs d, kappa and both density derivatives already in the record, so it runs after getOilState.
// The gamma expression equals kappa * d * w^2, written out so that it does not depend on the root.
void finishOnePhaseState(RefrigerantProperties* r) {
    r->w = std::sqrt(1 / (r->drhodh_pxi / r->d + r->drhodp_hxi));
    r->gamma = r->kappa * r->d * r->d / (r->d * r->drhodp_hxi + r->drhodh_pxi);
    // Only the first composition entry is zeroed, and a vector that was never sized is skipped.
    for (std::vector<double>* a : {&r->drhodxi_ph, &r->dxi_aux1, &r->dxi_aux2})
        if (!a->empty()) (*a)[0] = 0;
}
}  // namespace

// Mixture state at (T, rho) into the search cache; the six derivatives are
// the mixture's at constant mixture density. False when there is none.
bool HelmholtzOilSolver::evaluateSearchState(double T, double rhoMix, BroydenUserData& u, double*) const {
    // The oil fraction travels in work[0], where fillSearchCache puts it before any search starts.
    const double xi = u.work[0];
    // The negated comparisons also turn away NaN. Here and at the density test below, the return
    // comes before any write to u, so a refused point leaves the cached state intact.
    if (!(T > 0) || !(rhoMix > 0)) return false;
    const double hO = h_oil(T), cpO = oil->cp(oil, T), rhoO = oil->rho(oil, T), drhoO = oil->drhodT(oil, T);
    // Specific volumes add up: 1/rhoMix = xi/rhoO + (1 - xi)/rhoR. With xi = 0.1, rhoO = 1000 and
    // rhoMix = 50 this gives 0.9 / (0.02 - 0.0001) = 45.2. Once rhoMix reaches rhoO/xi the oil
    // alone fills the volume, and the infinite or negative result is refused below.
    const double rhoR = useOilLiquidDensity ? (1 - xi) / (1 / rhoMix - xi / rhoO) : rhoMix;
    if (!(rhoR > 0) || !std::isfinite(rhoR)) return false;
    double hT = kNaN, hRho = kNaN, sT = kNaN, sRho = kNaN, pT = kNaN, pRho = kNaN, hR = kNaN, sR = kNaN, cpR = kNaN;
    u.p = kNaN;
    eos->getState(rhoR, T, &u.p, &hR, &sR, &cpR, &u.beta, &u.kappa, &u.jouleThomson, &u.drhodh_p, &u.drhodp_h, &u.cv,
                  &u.cp0R, &hT, &hRho, &sT, &sRho, &pT, &pRho);
    // The oil's entropy takes the pressure, so this has to follow getState, which writes u.p.
    const double sO = _s_oil(u.p, T, rhoO, drhoO);
    // beta, kappa and the two density derivatives are passed by address while they hold the
    // refrigerant's values from getState. jouleThomson, cv and cp0R are not passed and stay as
    // getState left them.
    oilTransformation(rhoMix, T, xi, u.p, hT, hRho, sT, sRho, pT, pRho, hR, sR, cpR, hO, sO, cpO, rhoO, drhoO, &u.h,
                      &u.s, &u.cp, &u.beta, &u.kappa, &u.drhodh_p, &u.drhodp_h, &u.dhdT_d, &u.dhdd_T, &u.dsdT_d,
                      &u.dsdd_T, &u.dpdT_d, &u.dpdd_T);
    // T and d are the key by which OAE_ph and OAE_ps recognise a state already in the cache, so
    // they must be set together with the values above.
    u.T = T;
    u.d = rhoMix;
    return true;
}

// The solver's arrays count from 1: x[1] is temperature, x[2] mixture density, f[1] the enthalpy
// residual and f[2] the pressure residual. The start arrays elsewhere in this file count from 0.
void HelmholtzOilSolver::OAE_ph(void* data, double* x, double* f) {
    BroydenUserData& u = *static_cast<BroydenUserData*>(data);
    // The first call of a search from the record's state reuses its values.
    if (!(x[1] == u.T && x[2] == u.d) && !evaluateSearchState(x[1], x[2], u, nullptr)) {
        // NaN residuals mark a point without a state, so that it cannot pass for a root.
        f[1] = f[2] = kNaN;
        return;
    }
    f[1] = u.h - u.h_target;
    f[2] = u.p - u.p_target;
}

void HelmholtzOilSolver::OAE_ps(void* data, double* x, double* f) {
    BroydenUserData& u = *static_cast<BroydenUserData*>(data);
    if (!(x[1] == u.T && x[2] == u.d) && !evaluateSearchState(x[1], x[2], u, nullptr)) {
        f[1] = f[2] = kNaN;
        return;
    }
    f[1] = u.s - u.s_target;
    f[2] = u.p - u.p_target;
}

// Rows follow the residuals of OAE_ph and columns the unknowns T and density. The targets are
// constants, so the state's own derivatives are the entries. For a negative unknown J is left
// untouched.
void HelmholtzOilSolver::JacobiMatrix_ph(void* data, double* x, double*, double** J) {
    if (x[1] < 0 || x[2] < 0) return;
    BroydenUserData& u = *static_cast<BroydenUserData*>(data);
    if (!evaluateSearchState(x[1], x[2], u, nullptr)) {
        J[1][1] = J[1][2] = J[2][1] = J[2][2] = kNaN;
        return;
    }
    J[1][1] = u.dhdT_d;
    J[1][2] = u.dhdd_T;
    J[2][1] = u.dpdT_d;
    J[2][2] = u.dpdd_T;
}

// Same layout as JacobiMatrix_ph, with entropy in the first row to match OAE_ps.
void HelmholtzOilSolver::JacobiMatrix_ps(void* data, double* x, double*, double** J) {
    if (x[1] < 0 || x[2] < 0) return;
    BroydenUserData& u = *static_cast<BroydenUserData*>(data);
    if (!evaluateSearchState(x[1], x[2], u, nullptr)) {
        J[1][1] = J[1][2] = J[2][1] = J[2][2] = kNaN;
        return;
    }
    J[1][1] = u.dsdT_d;
    J[1][2] = u.dsdd_T;
    J[2][1] = u.dpdT_d;
    J[2][2] = u.dpdd_T;
}

// ---------------------------------------------------------------- start values

int HelmholtzOilSolver::reset_dTforph(double p, double h, double TBubble, double TDew, double dBubble, double dDew,
                                      double hBubble, double hDew, double* x, bool reset) {
    // The last bubble entry of the table serves as the critical point that separates the cases
    // below.
    const double pc = lastEntryBubble_.p, Tc = lastEntryBubble_.T, dc = lastEntryBubble_.d;
    const double TminEOS = eos->coefficients.SelectedEOS->TemperatureMin;
    const double TminTable = satTable->LowestTemperature;
    const double hcTable = lastEntryBubble_.h;
    if (p == pc) {
        x[0] = Tc;
        x[1] = dc;
        return 1;
    }
    if (p > pc) {
        // A start that is already usable is kept. The pair (-1, -1) that searchTrho passes on
        // later attempts fails this test and gets a new start.
        if (x[0] > TminEOS && x[1] > 1e-5) return 0;
        if (reset) {
            x[0] = 1.5 * Tc;
            x[1] = dc;
            return 1;
        }
        // These values remain the start when the blended temperature below is not above the triple
        // temperature.
        x[0] = 1.03 * Tc;
        x[1] = dc;
        // A blend between the liquid-like and the gas-like supercritical start.
        const double hc = defaultProperties->hc;
        const double hLimited = std::max(h, firstEntryBubble_.h);
        const double dh0 = firstEntryDew_.h - firstEntryBubble_.h;
        const double hMid = middleEntryBubble_.h, cpMid = middleEntryDew_.cp;
        // D shapes the density and a the temperature. At h = hc, D is tanh(0.5) = 0.462, so the
        // density factor is 1.65 - 0.693 = 0.957, while a is 0 and TE is 1.1 times the critical
        // temperature. Large D lowers the factor towards 0.15, the gas-like end.
        const double D = std::tanh((hLimited - 0.5 * (hc + hMid)) / (hc - hMid));
        const double a = std::tanh((hLimited - hc) / (0.5 * dh0));
        const double TE =
            (hLimited - hc) / cpMid + eos->coefficients.CriticalTemperatureCalc_SI * (1.1 - 0.5 * a);
        if (TE > eos->coefficients.TripleTemperature) {
            x[0] = TE;
            x[1] = eos->coefficients.CriticalDensityCalc_SI * (1.65 - 1.5 * D);
        }
        return 1;
    }
    if (h <= hBubble) {
        if (x[0] > TminEOS) return 0;
        if (reset) {
            x[0] = TBubble;
            x[1] = dBubble;
            return 1;
        }
        double cp = kNaN, drhodh = kNaN;
        eos->getState(dBubble, TBubble, nullptr, nullptr, nullptr, &cp, nullptr, nullptr, nullptr, &drhodh, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        const double delta = hcTable - hBubble;
        const double d = std::max(dBubble, 1e-8);
        // The step from the bubble point covers at least 30000 in enthalpy. While hBubble lies
        // below the critical enthalpy, delta is positive and exactly 30000 is used: with cp = 1500
        // the start is 20 K below TBubble. The cap on cp keeps a very large value near the
        // critical point from shrinking the step to nothing.
        x[0] = std::max(TminTable, std::max(TminTable, TBubble) + std::min(delta, -30000.0) / std::min(cp, 10000.0));
        // Extrapolates the density exponentially over the same enthalpy step, which keeps it
        // positive whatever the slope.
        x[1] = d * std::exp(-drhodh / d * std::max(-delta, 30000.0));
        return 1;
    }
    if (h >= hDew) {
        if (x[1] > 1e-5 && x[1] < dDew) return 0;
        // The incoming values are saved because the dew point overwrites x first, and the tests
        // below still compare against them.
        const double T0 = x[0], d0 = x[1];
        x[0] = TDew;
        x[1] = dDew;
        if (reset) return 1;
        double cp = kNaN, drhodh = kNaN;
        eos->getState(dDew, TDew, nullptr, nullptr, nullptr, &cp, nullptr, nullptr, nullptr, &drhodh, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        const double hAbove = std::max(hcTable, h);
        const double d = std::max(dDew, 1e-8);
        // From (-1, -1) both lines apply: 20000 above hDew with cp = 1000 starts 20 K above the
        // dew temperature, and the density follows the exponential slope.
        if (TDew > T0) x[0] = std::max(TminTable, TDew) + (hAbove - hDew) / std::min(cp, 10000.0);
        if (d0 > d || d0 < 1e-5) x[1] = d * std::exp(drhodh / d * (hAbove - hDew));
        return 1;
    }
    // Between the bubble and dew enthalpies the start is left as it came.
    return 0;
}

int HelmholtzOilSolver::reset_dTforps(double p, double s, double TBubble, double TDew, double dBubble, double dDew,
                                      double sBubble, double sDew, double* x, bool) {
    const double pc = lastEntryBubble_.p, Tc = lastEntryBubble_.T, dc = lastEntryBubble_.d;
    const double TminEOS = eos->coefficients.SelectedEOS->TemperatureMin;
    if (p >= pc) {
        if (x[0] > TminEOS && x[1] > 0) return 0;
        const double sc = lastEntryBubble_.s;
        x[0] = 1.03 * Tc;
        // Three density levels by distance from the critical entropy: sc + 200 starts at a quarter
        // of dc, sc - 400 at twice dc, and anything from sc - 350 to sc + 150 at dc itself.
        x[1] = s > sc + 150 ? 0.25 * dc : (s < sc - 350 ? 2 * dc : dc);
        return 1;
    }
    if (s <= sBubble) {
        // Temperature and density are checked separately, so a good one survives while the other
        // is replaced. The negated comparisons replace NaN too. For TBubble = 280 and dBubble =
        // 1200, (-1, -1) becomes (283, 1320).
        if (!(x[0] > TminEOS)) x[0] = TBubble + 3;
        if (!(x[1] > dBubble)) x[1] = 1.1 * dBubble;
        return 1;
    }
    if (s >= sDew) {
        if (!(x[0] > TDew)) x[0] = TDew + 10;
        if (!(dDew > x[1] && x[1] > 0)) x[1] = 0.9 * dDew;
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- searches

void HelmholtzOilSolver::fillSearchCache(const RefrigerantProperties* r, double p, double target, bool entropy,
                                         double xi, BroydenUserData& u) const {
    // work[0] must be set before any evaluation. The record's values are copied in last, so the
    // record's T and d have to be final by the time this is called.
    u.work.assign(3, 0.0);
    u.work[0] = xi;
    u.p_target = p;
    (entropy ? u.s_target : u.h_target) = target;
    u.fillFrom(*r);
}

void HelmholtzOilSolver::copySearchCache(const BroydenUserData& u, RefrigerantProperties* r) const {
    u.copyTo(*r);
}

void HelmholtzOilSolver::failedSearch(bool entropy, double p, double target, RefrigerantProperties* r) const {
    if (entropy)
        r->error_Class("HelmholtzOilSolver::Trho(p,s)", "Could not find T and rho. p=%g s=%g\n", p, target);
    else
        r->error_Class("HelmholtzOilSolver::Trho(p,h)", "Could not find T and rho. p=%g h=%g\n", p, target);
    // The -1 in d is what the compute1PProperties functions test afterwards to invalidate the
    // record.
    for (double* f : {&r->T, &r->d, &r->p, &r->h, &r->s, &r->cp, &r->beta, &r->kappa, &r->mu_JT, &r->drhodh_pxi,
                      &r->drhodp_hxi, &r->cv, &r->cp0_R, &r->dhdT_d, &r->dhdd_T, &r->dsdT_d, &r->dsdd_T, &r->dpdT_d,
                      &r->dpdd_T})
        *f = -1;
}

int HelmholtzOilSolver::searchAttempt(bool entropy, double p, double, double* x, double TBefore,
                                      RefrigerantProperties* r, BroydenUserData& u) {
    // Without a positive pressure no search runs and the status stays -1.
    int status = -1;
    if (p > 0) status = (entropy ? broydenPs : broydenPh)->GetRoot(&u, x);
    // A density inside the two-phase dome is no one-phase state: tested for
    // a root below the cricondentherm (the temperature the search found:
    // the record's earlier one must not decide which root is taken).
    (void)TBefore;
    if (r->T_cct > x[0] && r->p_cct > p && r->d_bubble != r->d_dew) {
        // v is the position between dew and bubble density, stretched so that about 0.5 % of the
        // width at each edge still passes. With d_dew = 20 and d_bubble = 1220, densities from
        // about 25.9 to 1214.1 are refused.
        const double v = (x[1] - r->d_dew) / (r->d_bubble - r->d_dew) * 1.01 - 0.005;
        if (0 < v && v < 1) status += kFailedTest;
    }
    // Compares the values of the last state evaluated in the cache.
    if (u.cp < u.cv) status += kFailedTest;
    return status;
}

bool HelmholtzOilSolver::searchTrho(bool entropy, double p, double target, double* x, double TBefore, int attempts,
                                    RefrigerantProperties* r, BroydenUserData& u) {
    // Only the first attempt uses the caller's start. Later ones pass (-1, -1) so that the reset
    // functions choose one, and the third asks reset_dTforph for its plain reset values. The
    // record's bubble and dew values must already belong to p. On failure x is unchanged.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        double y[2] = {-1, -1};
        if (attempt == 0) y[0] = x[0], y[1] = x[1];
        if (entropy)
            reset_dTforps(p, target, r->T_bubble, r->T_dew, r->d_bubble, r->d_dew, r->s_bubble, r->s_dew, y, false);
        else
            reset_dTforph(p, target, r->T_bubble, r->T_dew, r->d_bubble, r->d_dew, r->h_bubble, r->h_dew, y,
                          attempt == 2);
        if (searchAttempt(entropy, p, target, y, TBefore, r, u) == 0) {
            // The root's doubles from the grid point below it, so that the
            // inputs alone decide them (the search's end depends on its
            // start, the record's previous state); its state into the cache.
            if (!(u.T == y[0] && u.d == y[1])) evaluateSearchState(y[0], y[1], u, nullptr);
            double settled[2];
            const auto at = [&](double T, double d) { return evaluateSearchState(T, d, u, nullptr); };
            // The settled pair is taken only if both values moved by at most a relative 1e-9,
            // which is 3e-7 K at 300 K. Otherwise the search's own root stands.
            if (settleStateOnGrid(!entropy, y, settled, u, at) && std::fabs(settled[0] - y[0]) <= 1e-9 * y[0] &&
                std::fabs(settled[1] - y[1]) <= 1e-9 * y[1]) {
                y[0] = settled[0];
                y[1] = settled[1];
            }
            // Settling evaluates trial points through the same cache, so the chosen point is
            // evaluated once more to make the cache match x.
            evaluateSearchState(y[0], y[1], u, nullptr);
            x[0] = y[0];
            x[1] = y[1];
            return true;
        }
    }
    return false;
}

// T and rhoMix carry the start in and the root out. On failure they keep their input values, while
// the record's state fields become -1.
bool HelmholtzOilSolver::Trho_ph(double p, double h, double* T, double* rhoMix, RefrigerantProperties* r) {
    BroydenUserData u(3);
    fillSearchCache(r, p, h, false, oilFractionOf(r), u);
    double x[2] = {*T, *rhoMix};
    if (!searchTrho(false, p, h, x, r->T, 3, r, u)) {
        failedSearch(false, p, h, r);
        return false;
    }
    copySearchCache(u, r);
    *T = std::max(x[0], 1e-10);
    *rhoMix = std::max(x[1], 1e-10);
    return true;
}

bool HelmholtzOilSolver::Trho_ps(double p, double s, double* T, double* rhoMix, RefrigerantProperties* r) {
    BroydenUserData u(3);
    fillSearchCache(r, p, s, true, oilFractionOf(r), u);
    double x[2] = {*T, *rhoMix};
    if (!searchTrho(true, p, s, x, r->T, 2, r, u)) {
        failedSearch(true, p, s, r);
        return false;
    }
    copySearchCache(u, r);
    *T = std::max(x[0], 1e-10);
    *rhoMix = std::max(x[1], 1e-10);
    return true;
}

// A root found at (or within rounding of) ten times the refrigerant's
// highest temperature, where the states end: refused as the states above
// it are, whichever start found it (a search from elsewhere ends at the
// ceiling without a root).
bool HelmholtzOilSolver::refusesAtTheCeiling(double T, const char* functionName, RefrigerantProperties* r) const {
    // The factor lifts a root lying just under the limit over it, by 4e-6 K at 4000 K. The first
    // test keeps out zero, negative and NaN temperatures.
    return T > 0 && refusesFarAboveRange(T * (1 + 1e-9), functionName, r);
}

namespace {
// The record's previous state is a usable start: inputs close enough and a
// finite, non-zero temperature and density.
bool warmStart(const RefrigerantProperties* r, double p, double value, double recordValue, double relativeP,
               double absoluteValue) {
    // The pressure difference is relative to the new p: a record at 1.02e6 for p = 1e6 differs by
    // 0.02 and passes a limit of 0.03. The other input is compared by absolute difference.
    if (std::fabs(r->p - p) / p > relativeP || std::fabs(recordValue - value) > absoluteValue) return false;
    return std::isfinite(r->T) && std::isfinite(r->d) && r->T != 0 && r->d != 0;
}
}  // namespace

void HelmholtzOilSolver::compute1PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) {
    const double xi = oilFractionOf(r);
    // Zeros make the start rules choose afresh. This must come before fillSearchCache, or the
    // cache would take over the stale T and d.
    if (!warmStart(r, p, h, r->h, 0.03, 50000)) r->T = r->d = 0;
    const double TBefore = r->T;
    BroydenUserData u(3);
    fillSearchCache(r, p, h, false, xi, u);
    double x[2] = {r->T, r->d};
    const bool found = searchTrho(false, p, h, x, TBefore, 3, r, u);
    if (found && refusesAtTheCeiling(x[0], "HelmholtzOilSolver::compute1PProperties_phxi", r)) {
        // A negative density sends the refused root down the same path as a failed search.
        r->T = r->d = -1;
    } else if (found) {
        copySearchCache(u, r);
        r->T = std::max(x[0], 1e-10);
        r->d = std::max(x[1], 1e-10);
    } else {
        failedSearch(false, p, h, r);
    }
    // The given inputs are written back, since failedSearch sets them to -1 and a found root meets
    // them only within the search tolerance.
    r->p = p;
    r->h = h;
    if (r->d < 0) {
        invalidateCache_properties(r);
        return;
    }
    static_cast<RefrigerantOilProperties*>(r)->reductionFactor = reductionAt(p);
    const bool transportWanted = r->computeTransportProperties;
    // Recomputes the state at the final T and d. Null pointers leave out values that are not
    // wanted, among them the transport values unless the record asks for them.
    getOilState(r->d, r->T, xi, nullptr, nullptr, &r->s, &r->cp, &r->beta, &r->kappa, &r->mu_JT, &r->drhodh_pxi,
                &r->drhodp_hxi, &r->cv, &r->cp0_R, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                transportWanted ? &r->eta : nullptr, transportWanted ? &r->lambda : nullptr);
    r->q = xOnePhase_phxi(r);
    // Comes last because it uses the derivatives that getOilState has just written.
    finishOnePhaseState(r);
}

void HelmholtzOilSolver::compute1PProperties_psxi(double p, double s, const double*, RefrigerantProperties* r) {
    const double xi = oilFractionOf(r);
    // Entropy has its own limits here: 5 % in pressure and 100 in entropy.
    if (!warmStart(r, p, s, r->s, 0.05, 100)) r->T = r->d = 0;
    const double TBefore = r->T;
    BroydenUserData u(3);
    fillSearchCache(r, p, s, true, xi, u);
    double x[2] = {r->T, r->d};
    const bool found = searchTrho(true, p, s, x, TBefore, 3, r, u);
    if (found && refusesAtTheCeiling(x[0], "HelmholtzOilSolver::compute1PProperties_psxi", r)) {
        r->T = r->d = -1;
    } else if (found) {
        copySearchCache(u, r);
        r->T = std::max(x[0], 1e-10);
        r->d = std::max(x[1], 1e-10);
    } else {
        failedSearch(true, p, s, r);
    }
    r->p = p;
    r->s = s;
    // Catches both a refused root and a failed search, before anything is computed from the -1
    // values.
    if (r->d < 0) {
        invalidateCache_properties(r);
        return;
    }
    r->q = xOnePhase_psxi(r);
    // The given entropy stays the record's (the model's value differs by
    // less than the search tolerance).
    double sModel = kNaN;
    const bool transportWanted = r->computeTransportProperties;
    getOilState(r->d, r->T, xi, nullptr, nullptr, &sModel, &r->cp, &r->beta, &r->kappa, &r->mu_JT, &r->drhodh_pxi,
                &r->drhodp_hxi, &r->cv, &r->cp0_R, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                transportWanted ? &r->eta : nullptr, transportWanted ? &r->lambda : nullptr);
    // w and gamma of this state's derivatives.
    finishOnePhaseState(r);
}

}  // namespace Vedur
