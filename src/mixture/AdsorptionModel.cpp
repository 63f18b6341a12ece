/*
 * Computes the equilibrium between water vapour and water adsorbed on a sorbent, from saturated
 * water data and a characteristic curve of the adsorption potential A = R_w T ln(ps/p). A
 * temperature gives ps and the liquid density through state(), the curve turns A into a loading,
 * and root searches run this backwards when a loading is given. The constructor must build the
 * water table first, then the corner pressures and loadings of the Amin and Amax lines, because
 * the range checks and searches read them. The compute steps mark failure with -1, and the set
 * steps turn that into one error and a cleared record. Requests for densities or for one-phase and
 * two-phase states are refused.
 */
#include "mixture/AdsorptionModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/InputCheck.h"
#include "gas/Gas_XTR.h"
#include "mixture/SorbentData.h"

namespace Vedur {

namespace {

constexpr int kWaterTablePoints = 300;
// Distances (K) by which a temperature range that ends on a bound line is
// kept inside the region where the loading is reached: the first at whose
// end the equilibrium is found.
constexpr double kLineOffsets[] = {0, 1e-9, 1e-6, 1e-3};

// Returns two entries whatever the input, with "" standing in for absent texts, so the base
// constructor can index both components. The pointers borrow from the strings in texts, which must
// outlive their use.
std::vector<const char*> pointers(const std::vector<std::string>& texts) {
    std::vector<const char*> out(2, "");
    for (size_t i = 0; i < 2 && i < texts.size(); ++i) out[i] = texts[i].c_str();
    return out;
}

}  // namespace

// ---------------------------------------------------------------- registry test and construction

bool AdsorptionModel::ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                                  std::vector<std::string>&, int& n, int& ncOut,
                                                  std::vector<double>&, int&, const CallbackFunctions*) {
    // The words are compared exactly, in upper case and with water first: WATER plus a known
    // sorbent matches, the reverse order does not. ncOut is written only on a match, so a refusal
    // leaves the caller's value alone.
    if (n != 2 || library.size() < 2 || medium.size() < 2) return false;
    if (library[0] != "VEDUR" || library[1] != "VEDUR" || medium[0] != "WATER") return false;
    if (sorbentIndex(medium[1].c_str()) < 0) return false;
    ncOut = 2;
    return true;
}

// The constructor has no return value to signal failure and simply stops early, so usable()
// decides here. The unique_ptr destroys a half-built solver; release() hands a complete one to the
// caller, who then owns it.
FluidSolver* AdsorptionModel::construct(const SolverConstruction& request) {
    std::unique_ptr<AdsorptionModel> solver(new AdsorptionModel(request));
    if (!solver->usable()) return nullptr;
    return solver.release();
}

// The tests run from left to right and stop at the first failure, so a null pointer is never
// followed. The constructor also calls this before it indexes the sorbent tables, which a sorbent
// of -1 would read out of bounds.
bool AdsorptionModel::usable() const {
    return sorbent >= 0 && waterGas && waterGas->gasConstant > 0 && waterEquation && waterEquation->valid() &&
           waterTable && waterTable->splinesReady();
}

// The temporary pointer arrays live until the base constructor returns, while the strings behind
// them belong to the request. Every early return below leaves an object for which usable() is
// false and which the destructor must still be able to take apart.
AdsorptionModel::AdsorptionModel(const SolverConstruction& c)
    : SplineMixtureSolver(c.fullMediumName, pointers(c.library).data(), pointers(c.medium).data(),
                          pointers(c.options).data(), c.xi.empty() ? nullptr : c.xi.data(), c.ncCaller, 2,
                          c.fixedComposition) {
    brentPotential.maxIterations = 100;
    brentTemperature.maxIterations = 100;
    // The model says itself why an equilibrium is not found.
    for (CBrent<AdsorptionModel>* finder : {&brentPotential, &brentTemperature, &brentAminPressure, &brentAmaxPressure,
                                            &brentAminLoading, &brentAmaxLoading})
        finder->quiet = true;
    // The search of a bubble enthalpy at given pressures runs to the last
    // digits: this medium's pressures go down to fractions of a pascal.
    brentSaturationEnthalpy_p.tol = 0;
    // An unknown or absent sorbent gives -1 and construction goes on; the usable() test further
    // down stops it before sorbent_Amin or sorbent_Amax is indexed.
    sorbent = c.medium.size() > 1 ? sorbentIndex(c.medium[1].c_str()) : -1;
    waterGas = PGI_XTR_Constructor("WATER", "", c.callbacks);

    // The default record is needed before any water lookup: the corner values below and most of
    // the residual functions pass it on as their working record.
    defaultProperties = ConstructProperties(0, nc);
    defaultProperties->setMessageFunctions_Class(c.callbacks);
    prepareProperties(defaultProperties);

    allocateComponentArrays(2);

    const std::string water = c.medium.empty() ? std::string("WATER") : c.medium[0];
    waterEquation.reset(new Helmholtz::HelmholtzEquationOfStateVLE(water, "", false, kWaterTablePoints, c.callbacks));
    if (!waterEquation->valid()) return;
    waterTable.reset(new HelmholtzSplineInterpolationForSaturationProperties(waterEquation.get(), nullptr));
    waterTable->LinkSaturationData(water);
    if (!waterTable->ArraySaturation) return;
    waterTable->PrepareSaturationSplines();
    // From here on the sorbent index and the water table are relied on without further checks.
    if (!usable()) return;

    // The four corner pressures come from the two bound lines at the two end temperatures. They
    // need only the water table and the sorbent limits, so they can be computed before any search
    // is possible.
    RefrigerantProperties* r = defaultProperties;
    p_Amin_Tlow = p_Aminline_T(T_low, r);
    p_Amin_Thigh = p_Aminline_T(T_high, r);
    p_Amax_Tlow = p_Amaxline_T(T_low, r);
    p_Amax_Thigh = p_Amaxline_T(T_high, r);
    // A step of 0.001 Pa below the Amax line's upper end keeps this pressure off the corner
    // itself.
    componentPressures[0] = componentPressures[1] = p_Amax_Thigh - 0.001;
    // At equal temperature a larger potential means a lower pressure, so with Amin < Amax the
    // lowest pressure is p_Amax_Tlow and the highest p_Amin_Thigh. Taking min and max over both
    // lines keeps the order right without relying on that.
    p_min = std::min(p_Amax_Tlow, p_Amin_Tlow);
    p_max = std::max(p_Amax_Thigh, p_Amin_Thigh);
    // The model's range: its temperatures and the pressures its bound lines
    // reach there. Beyond it the equilibrium is not defined: the model's
    // steps refuse such a state and say why.
    range.Tmin = T_low;
    range.Tmax = T_high;
    // The pressure range is entered only when it is positive and not empty; otherwise the range
    // keeps the pressure limits it had.
    if (p_min > 0 && p_max > p_min) {
        range.pmin = p_min;
        range.pmax = p_max;
    }
    range.consequence =
        "the sorbent's equilibrium is defined within it only: beyond it a state is refused, and the loading at a "
        "pressure and temperature extrapolates the sorbent's curve only where the curve stays physical";
    // (A refusal beyond the range names the range too, once per record and end.)
    range.refusesSilently = true;

    // The corner loadings must be set before the first call of T_pxi below, since loadingRange
    // compares every loading with them.
    xi_Amin_Tlow = xi_Aminline_T(T_low, r);
    xi_Amin_Thigh = xi_Aminline_T(T_high, r);
    xi_Amax_Tlow = xi_Amaxline_T(T_low, r);
    xi_Amax_Thigh = xi_Amaxline_T(T_high, r);

    // Loadings 0 and 1 never lie in the valid region: both are -1.001.
    componentTemperatures[0] = T_pxi(componentPressures[0], 0, r) - 0.001;
    componentTemperatures[1] = T_pxi(componentPressures[1], 1, r) - 0.001;
    pT[0] = pT[1] = p_min;
    TT[0] = TT[1] = T_low;
    molarMasses[0] = waterEquation->coefficients.MolarMass_SI;
    molarMasses[1] = kSorbentMolarMass;
}

// Also runs for a solver whose constructor returned early, so the water table, the equation or the
// gas may still be null here.
AdsorptionModel::~AdsorptionModel() {
    DestroyProperties(defaultProperties);
    defaultProperties = nullptr;
    releaseComponentArrays();
    // The table refers to the equation.
    waterTable.reset();
    waterEquation.reset();
    PureGasCalculation_Release(waterGas);
    waterGas = nullptr;
}

// ---------------------------------------------------------------- records and critical point

void AdsorptionModel::prepareProperties(RefrigerantProperties* r) {
    // -1 is the mark for a value this model does not give. The critical fields are in the list too
    // and stay -1 until computeCriticalPoint_T_xi fills in those of water. A field added to the
    // record is not covered until its address is added here.
    if (!r) return;
    double* const unavailable[] = {
        // one-phase state
        &r->M, &r->d, &r->h, &r->p, &r->s, &r->cp, &r->cv, &r->kappa, &r->gamma, &r->drhodh_pxi, &r->drhodp_hxi,
        &r->q,
        // both phases of a two-phase state
        &r->d_l, &r->d_v, &r->h_l, &r->h_v, &r->p_l, &r->p_v, &r->s_l, &r->s_v, &r->T_l, &r->T_v, &r->cp_l,
        &r->cp_v, &r->cv_l, &r->cv_v, &r->beta_l, &r->beta_v, &r->kappa_l, &r->kappa_v, &r->eta_l, &r->eta_v,
        &r->lambda_l, &r->lambda_v, &r->nu_l, &r->nu_v, &r->Pr_l, &r->Pr_v, &r->M_l, &r->M_v, &r->drhodh_pxi_l,
        &r->drhodh_pxi_v, &r->drhodp_hxi_l, &r->drhodp_hxi_v,
        // saturation blocks except the pressures and speeds of sound
        &r->d_bubble, &r->h_bubble, &r->s_bubble, &r->T_bubble, &r->cp_bubble, &r->cv_bubble, &r->beta_bubble,
        &r->kappa_bubble, &r->d_vbubble, &r->d_dew, &r->h_dew, &r->s_dew, &r->T_dew, &r->cp_dew, &r->cv_dew,
        &r->beta_dew, &r->kappa_dew, &r->d_ldew,
        // critical data
        &r->dc, &r->hc, &r->sc, &r->cpc, &r->cvc, &r->betac, &r->kappac, &r->lambdac, &r->etac, &r->sigmac,
        &r->Tc, &r->pc, &r->T_cct, &r->p_cct};
    for (double* v : unavailable) *v = -1;
}

// The sorbent has no critical point of its own in this model, so water's values are used whatever
// the loading; the composition argument is ignored.
void AdsorptionModel::computeCriticalPoint_T_xi(const double*, RefrigerantProperties* r) {
    r->Tc = r->T_cct = waterGas->T_crit;
    r->pc = r->p_cct = waterGas->p_crit;
}

void AdsorptionModel::computeCriticalPoint_p_xi(const double* xi, RefrigerantProperties* r) {
    computeCriticalPoint_T_xi(xi, r);
}

// ---------------------------------------------------------------- water and the curve

void AdsorptionModel::W_A(double A, double* W, double* S) const { sorbentCharacteristicCurve(sorbent, A, W, S); }

// Single access point to the saturated water values at T. Each output may be null and is then
// skipped, so a caller that needs several values should ask for them in one call, because every
// call is a new table lookup.
void AdsorptionModel::state(double T, double* dLiquid, double* hLiquid, double* sLiquid, double* dVapour,
                            double* hVapour, double* sVapour, double* pSat, RefrigerantProperties* record) {
    StatePointData bubble, dew;
    waterTable->SetSaturationProperties_T(T, &bubble, &dew, lookupRecord(record));
    if (dLiquid) *dLiquid = bubble.d;
    if (hLiquid) *hLiquid = bubble.h;
    if (sLiquid) *sLiquid = bubble.s;
    if (dVapour) *dVapour = dew.d + std::max(0.0, 0.02 - (bubble.d - dew.d) / bubble.d) * bubble.d;
    if (hVapour) *hVapour = dew.h;
    if (sVapour) *sVapour = dew.s;
    if (pSat) *pSat = bubble.p;
}

double AdsorptionModel::p_Sat(double T, RefrigerantProperties* record) {
    double p;
    state(T, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &p, record);
    return p;
}

double AdsorptionModel::rho_liq(double T, double* rho, RefrigerantProperties* record) {
    double d;
    state(T, &d, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, record);
    if (rho) *rho = d;
    return d;
}

// W is the adsorbed volume per mass of sorbent, so X = W rho is kilograms of water per kilogram of
// sorbent, and X / (1 + X) is the mass fraction of water in the mixture. For W = 0.0003 m3/kg and
// rho = 1000 kg/m3, X is 0.3 and the loading 0.3 / 1.3 = 0.231.
double AdsorptionModel::loading(double A, double rho) const {
    double W;
    W_A(A, &W, nullptr);
    const double X = W * rho;
    return X / (1 + X);
}

// The potential is zero at p = ps and grows as p falls. With 461.5 J/(kg K) for water, p = ps / 2
// at 300 K gives A = 461.5 * 300 * ln 2, about 96000 J/kg. Nothing is checked here: above ps the
// potential is negative, and callers must judge whether the curve still applies.
double AdsorptionModel::xi_pT(double p, double T, RefrigerantProperties* record) {
    double rho, ps;
    state(T, &rho, nullptr, nullptr, nullptr, nullptr, nullptr, &ps, record);
    return loading(R_w() * T * std::log(ps / p), rho);
}

double AdsorptionModel::xi_A(double A, double T, RefrigerantProperties* record) {
    return loading(A, rho_liq(T, nullptr, record));
}

// Solves A = R_w T ln(ps/p) for p at the smallest potential, p = ps exp(-Amin / (R_w T)). This is
// the upper pressure limit of the equilibrium at T; the Amax line gives the lower one.
double AdsorptionModel::p_Aminline_T(double T, RefrigerantProperties* record) {
    return p_Sat(T, record) / std::exp(sorbent_Amin[sorbent] / (R_w() * T));
}

double AdsorptionModel::p_Amaxline_T(double T, RefrigerantProperties* record) {
    return p_Sat(T, record) / std::exp(sorbent_Amax[sorbent] / (R_w() * T));
}

// With A fixed, the loading along a bound line changes with T only through the density of liquid
// water. Since that density is not bound to fall everywhere, loadingRange does not assume which
// end of a line has the higher loading.
double AdsorptionModel::xi_Aminline_T(double T, RefrigerantProperties* record) {
    return xi_A(sorbent_Amin[sorbent], T, record);
}

double AdsorptionModel::xi_Amaxline_T(double T, RefrigerantProperties* record) {
    return xi_A(sorbent_Amax[sorbent], T, record);
}

// Pressures beyond the ends of the Amin line are clamped to its end temperatures, so they give a
// corner loading. The Amax counterpart returns -1 instead when its line does not reach p.
double AdsorptionModel::xi_Aminline_p(double p, RefrigerantProperties* record) {
    return xi_Aminline_T(aminLineTemperature(p), record);
}

double AdsorptionModel::xi_Amaxline_p(double p, RefrigerantProperties* record) {
    const double T = amaxLineTemperature(p);
    return T > 0 ? xi_Amaxline_T(T, record) : -1;
}

// ---------------------------------------------------------------- residuals

double AdsorptionModel::residualXi_A(void* data, double A) {
    // Searched over A at fixed T by p_Txi, which must fill in target, T and record. The trial
    // potential is turned into a pressure, and xi_pT turns it back into a potential and a loading.
    const SearchData& s = *static_cast<SearchData*>(data);
    // The loading is always formed from a pressure.
    const double p = p_Sat(s.T, s.record) / std::exp(A / (R_w() * s.T));
    return s.target - xi_pT(p, s.T, s.record);
}

// Each evaluation runs p_Txi, which is itself a search with brentPotential inside the search of
// brentTemperature; the two finders must stay separate objects. Where xi is not reached at T,
// p_Txi returns -1 and the residual becomes target + 1, which says nothing about the root. T_pxi
// therefore searches only between the temperatures loadingRange gives.
double AdsorptionModel::residualp(void* data, double T) {
    const SearchData& s = *static_cast<SearchData*>(data);
    return s.target - p_Txi(T, s.xi[0], defaultProperties);
}

// This and the three residuals after it read only target from the search data, which is why
// boundLineTemperature leaves the other fields unset.
double AdsorptionModel::residual_p_Aminline(void* data, double T) {
    return static_cast<SearchData*>(data)->target - p_Aminline_T(T, defaultProperties);
}

double AdsorptionModel::residual_p_Amaxline(void* data, double T) {
    return static_cast<SearchData*>(data)->target - p_Amaxline_T(T, defaultProperties);
}

double AdsorptionModel::residual_xi_Aminline(void* data, double T) {
    return static_cast<SearchData*>(data)->target - xi_Aminline_T(T, defaultProperties);
}

double AdsorptionModel::residual_xi_Amaxline(void* data, double T) {
    return static_cast<SearchData*>(data)->target - xi_Amaxline_T(T, defaultProperties);
}

// ---------------------------------------------------------------- bound lines

double AdsorptionModel::boundLineTemperature(CBrent<AdsorptionModel>& finder, double target) {
    // Works for a pressure or a loading as target; the finder passed in decides which line and
    // which quantity are compared. T starts at -1, and a target that is infinite or not a number
    // is returned as -1 without a search.
    SearchData data;
    data.target = target;
    double T = -1;
    if (std::isfinite(target)) finder.zbrent(&data, T_low, T_high, &T);
    return T;
}

// Gives the lowest temperature at which p is allowed, since A rises with T at fixed pressure.
// Below the line's pressure at T_low the potential there is already above Amin, so the range
// starts at T_low and no root is needed. Above its pressure at T_high the answer is clamped to
// T_high.
double AdsorptionModel::aminLineTemperature(double p) {
    if (p < p_Amin_Tlow) return T_low;
    if (p > p_Amin_Thigh) return T_high;
    return boundLineTemperature(brentAminPressure, p);
}

double AdsorptionModel::amaxLineTemperature(double p) {
    // (The line's pressure rises with T: a root only between its ends.)
    if (!(p >= p_Amax_Tlow && p <= p_Amax_Thigh)) return -1;
    return boundLineTemperature(brentAmaxPressure, p);
}

namespace {

// The refusal of a bound at a pressure that no state of the medium has.
bool pressureOfStates(double p, double pMin, double pMax, const FluidSolver& solver,
                      const RefrigerantProperties* record) {
    // A pressure that is not a number fails this comparison as well and is refused.
    if (p >= pMin && p <= pMax) return true;
    record->error_Class("AdsorptionModel::bounds",
                        "The medium %s has no equilibrium at p = %g Pa: its states lie between %g and %g Pa (the "
                        "pressures of its largest adsorption potential at its lowest temperature and of its "
                        "smallest at its highest). No result is computed.\n",
                        solver.displayName().c_str(), p, pMin, pMax);
    return false;
}

}  // namespace

// Reports a pressure outside the medium's range as an error on the default record. The line
// functions it calls clamp or return -1 without a message, which suits internal use.
double AdsorptionModel::T_Aminline_p(double p) {
    if (!pressureOfStates(p, p_min, p_max, *this, defaultProperties)) return -1;
    return aminLineTemperature(p);
}

double AdsorptionModel::T_Amaxline_p(double p) {
    if (!pressureOfStates(p, p_min, p_max, *this, defaultProperties)) return -1;
    // Above the line's pressure at T_high every temperature of the range
    // lies below the line's potential: the range ends at T_high.
    return p > p_Amax_Thigh ? T_high : amaxLineTemperature(p);
}

// Finds the temperatures at which xi is reached, and the pressures at both ends, without reporting
// anything; pT_minmax_xi adds the error message. Returns 1 on success. On failure it returns 0 and
// writes -1 to every output that is not null, so old values cannot be taken for results.
int AdsorptionModel::loadingRange(double xi, double* pMin, double* pMax, double* TMin, double* TMax,
                                  RefrigerantProperties* record) {
    double out[4] = {-1, -1, -1, -1};  // pMin, pMax, TMin, TMax
    const double a1 = xi_Amin_Tlow, a2 = xi_Amin_Thigh, b1 = xi_Amax_Tlow, b2 = xi_Amax_Thigh;
    double Tlo = T_low, Thi = T_high;
    bool reached = true;
    // Where a bound line crosses xi, the temperature there (Tstar) ends the
    // range at its low (Tstar bounds Tlo) or high end.
    double Tstar = -1;
    bool lowEnd = false;
    // At a given T the reachable loadings lie between the Amax line (low) and the Amin line
    // (high). If xi is above both ends of the one and below both ends of the other, no line cuts
    // the range. The comparisons are strict, so a loading equal to a corner value falls through to
    // the last branch.
    if (std::max(b1, b2) < xi && xi < std::min(a1, a2)) {
        // Reached over the whole temperature range.
    } else if (std::min(a1, a2) < xi && xi < std::max(a1, a2)) {
        // The Amin line crosses xi: xi is not above the line's loading on
        // the side of its lower loading.
        Tstar = boundLineTemperature(brentAminLoading, xi);
        // Take Amin loadings of 0.30 at T_low and 0.28 at T_high, and xi = 0.29. The line falls
        // with T, so xi is reached below Tstar only: lowEnd is false and Tstar becomes the upper
        // end. If the line rises, Tstar is the lower end.
        lowEnd = a2 > a1;
        reached = Tstar > 0;
    } else if (std::min(b1, b2) < xi && xi < std::max(b1, b2)) {
        // The Amax line crosses xi: xi is not below the line's loading on
        // the side of its higher loading.
        Tstar = boundLineTemperature(brentAmaxLoading, xi);
        // The test is the mirror image of the one for Amin. With Amax loadings of 0.05 at T_low
        // and 0.04 at T_high, xi = 0.045 is below the line at low T and is reached only from Tstar
        // upwards, so Tstar is the lower end.
        lowEnd = b1 > b2;
        reached = Tstar > 0;
    } else {
        // Never reached, a corner loading or not a number.
        reached = false;
    }
    double pLo = -1, pHi = -1;
    if (reached && Tstar > 0) {
        // The end as close to the line as the equilibrium there is found
        // (the line's temperature is a root found to 1e-11 K): so the
        // pressures of a loading at T and its temperature at p cover the
        // same states.
        reached = false;
        for (double offset : kLineOffsets) {
            // The offset always moves into the reached region: upwards from a low end, downwards
            // from a high end. For Tstar = 350 K as upper end the trials are 350, 350 - 1e-9, 350
            // - 1e-6 and 350 - 1e-3 K. The first with a positive pressure is kept; if none has
            // one, the loading counts as not reached.
            const double end = lowEnd ? std::max(Tstar + offset, T_low) : std::min(Tstar - offset, T_high);
            const double pEnd = p_Txi(end, xi, record);
            if (!(pEnd > 0)) continue;
            (lowEnd ? Tlo : Thi) = end;
            (lowEnd ? pLo : pHi) = pEnd;
            reached = true;
            break;
        }
    }
    if (reached) {
        // A pressure already found while moving off a bound line is reused, which saves a second
        // search and keeps it consistent with its temperature. The lower pressure is paired with
        // the lower temperature, because the equilibrium pressure of a fixed loading rises with T.
        out[0] = pLo > 0 ? pLo : p_Txi(Tlo, xi, record);
        out[1] = pHi > 0 ? pHi : p_Txi(Thi, xi, record);
        out[2] = Tlo;
        out[3] = Thi;
        reached = out[0] > 0 && out[1] > 0;
        if (!reached) std::fill(out, out + 4, -1.0);
    }
    double* targets[4] = {pMin, pMax, TMin, TMax};
    for (int i = 0; i < 4; ++i)
        if (targets[i]) *targets[i] = out[i];
    return reached ? 1 : 0;
}

// The reporting form of loadingRange. The limits in the message are the extreme corner loadings,
// the same ones getOuterBounds returns.
int AdsorptionModel::pT_minmax_xi(double xi, double* pMin, double* pMax, double* TMin, double* TMax,
                                  RefrigerantProperties* record) {
    if (loadingRange(xi, pMin, pMax, TMin, TMax, record)) return 1;
    const double lowest = std::min(xi_Amax_Tlow, xi_Amax_Thigh), highest = std::max(xi_Amin_Tlow, xi_Amin_Thigh);
    lookupRecord(record)->error_Class(
        "AdsorptionModel::pT_minmax_xi",
        "The loading xi = %.17g of the medium %s is in equilibrium nowhere within its range: the loadings strictly "
        "between %.17g and %.17g are. No result is computed.\n",
        xi, displayName().c_str(), lowest, highest);
    return 0;
}

// ---------------------------------------------------------------- equilibrium

double AdsorptionModel::p_Txi(double T, double xi, RefrigerantProperties* record) {
    // Outside the temperature range the water table holds no liquid (above
    // the critical point) or only its extrapolation.
    if (!(T >= T_low && T <= T_high)) return -1;
    // The loading must lie between the two bound lines at this T, otherwise the search over A
    // would have no sign change. The negated test also rejects a loading that is not a number.
    const double a = xi_Aminline_T(T, record), b = xi_Amaxline_T(T, record);
    if (!(xi >= std::min(a, b) && xi <= std::max(a, b))) return -1;
    SearchData data;
    data.target = xi;
    data.xi[0] = xi;
    data.T = T;
    data.record = record;
    double A = -1;
    // Unlike the other searches, this one checks the finder's return code, because a potential
    // that was not properly found would still give a plausible pressure. The callers rely on -1 to
    // mean no equilibrium.
    if (brentPotential.zbrent(&data, sorbent_Amin[sorbent], sorbent_Amax[sorbent], &A) != 0) return -1;
    return p_Sat(T, record) / std::exp(A / (R_w() * T));
}

// The checks go from cheap to costly: the pressure range of the medium, then that of the loading,
// then the search. loadingRange also supplies the bracket, within which p_Txi can be evaluated.
// Failure is returned as -1 with no message.
double AdsorptionModel::T_pxi(double p, double xi, RefrigerantProperties* record) {
    if (!(p >= p_min && p <= p_max)) return -1;
    double pLo, pHi, TLo, THi;
    if (!loadingRange(xi, &pLo, &pHi, &TLo, &THi, record)) return -1;
    if (p < pLo || p > pHi) return -1;
    SearchData data;
    data.target = p;
    data.xi[0] = xi;
    double T = -1;
    brentTemperature.zbrent(&data, TLo, THi, &T);
    return T;
}

// Repeats the checks of T_pxi in the same order, so the text names the first one that failed;
// reaching the last branch means that only the search itself was left to fail. A check changed in
// T_pxi must be changed here too. The same pairing holds between p_Txi and
// noEquilibriumAtTemperature.
std::string AdsorptionModel::noEquilibriumAtPressure(double p, double xi, RefrigerantProperties* record) {
    char text[512];
    double pLo, pHi, TLo, THi;
    if (!(p >= p_min && p <= p_max)) {
        std::snprintf(text, sizeof text, "its states lie between %g and %g Pa", p_min, p_max);
    } else if (!loadingRange(xi, &pLo, &pHi, &TLo, &THi, record)) {
        std::snprintf(text, sizeof text, "its loadings lie strictly between %.17g and %.17g",
                      std::min(xi_Amax_Tlow, xi_Amax_Thigh), std::max(xi_Amin_Tlow, xi_Amin_Thigh));
    } else if (p < pLo || p > pHi) {
        std::snprintf(text, sizeof text, "this loading is in equilibrium between %g Pa (at %g K) and %g Pa (at %g K)",
                      pLo, TLo, pHi, THi);
    } else {
        std::snprintf(text, sizeof text, "the search for its temperature between %g and %g K found none", TLo, THi);
    }
    return text;
}

std::string AdsorptionModel::noEquilibriumAtTemperature(double T, double xi, RefrigerantProperties* record) {
    char text[512];
    if (!(T >= T_low && T <= T_high)) {
        std::snprintf(text, sizeof text, "the model holds from %g to %g K", T_low, T_high);
        return text;
    }
    const double a = xi_Aminline_T(T, record), b = xi_Amaxline_T(T, record);
    if (!(xi >= std::min(a, b) && xi <= std::max(a, b)))
        std::snprintf(text, sizeof text, "at this temperature its loadings lie between %.17g and %.17g",
                      std::min(a, b), std::max(a, b));
    else
        std::snprintf(text, sizeof text, "the search for its adsorption potential found none");
    return text;
}

// ---------------------------------------------------------------- the equilibrium steps

namespace {

// Every value of a state, a phase split and a saturation step -1: a refused
// request leaves nothing an earlier one computed, and with the saturation
// inputs unset no later step takes the record for one that holds its
// inputs. The critical data (those of water) stay.
void unsetStatesAndEquilibrium(RefrigerantProperties* r) {
    // The base functions clear their groups of fields, and the list below sets the remaining phase
    // and saturation values to -1 explicitly.
    FluidSolver::clearSinglePhaseFields(r);
    FluidSolver::clearSaturationFields(r);
    FluidSolver::clearDerivedFields(r);
    for (double* f : {&r->q, &r->T_bubble, &r->T_dew, &r->cv_bubble, &r->cv_dew, &r->w_bubble, &r->w_dew,
                      &r->d_vbubble, &r->d_ldew, &r->d_l, &r->d_v, &r->h_l, &r->h_v, &r->p_l, &r->p_v, &r->s_l,
                      &r->s_v, &r->T_l, &r->T_v, &r->cp_l, &r->cp_v, &r->cv_l, &r->cv_v, &r->beta_l, &r->beta_v,
                      &r->kappa_l, &r->kappa_v, &r->eta_l, &r->eta_v, &r->nu_l, &r->nu_v, &r->Pr_l, &r->Pr_v,
                      &r->eta, &r->lambda, &r->Pr, &r->nu, &r->sigma})
        *f = -1;
    FluidSolver::clearPhaseCompositions(r);
    for (std::vector<double>* v : {&r->xi_vbubble, &r->xi_ldew})
        if (!v->empty()) v->front() = -1;
    r->isTwoPhase = false;
    r->stateInputs = 0;
    r->validityLevel = 0;
}

// The model has no densities of the saturated phases and no liquid on the
// dew side: none of an earlier request may stay.
void unsetSaturationDensities(RefrigerantProperties* r) {
    r->d_bubble = r->d_dew = r->d_vbubble = r->d_ldew = -1;
    if (!r->xi_ldew.empty()) r->xi_ldew[0] = -1;
}

// The equilibrium of (p, T) with its loading in the record.
void setLoadingAt(double p, double T, double loadingAt, RefrigerantProperties* r) {
    // The first component is water, so entry 0 is the loading. A record without composition
    // storage gets the pressure and temperature only.
    if (!r->xi_vbubble.empty()) r->xi_vbubble[0] = loadingAt;
    r->T_bubble = r->T_dew = T;
    r->p_bubble = r->p_dew = p;
    unsetSaturationDensities(r);
}

// The phase split of the record (which the model never has) unset: the
// saturation searches of the base start from it, so each starts afresh.
void unsetPhaseSplit(RefrigerantProperties* r) { r->p_l = r->p_v = r->T_l = r->T_v = -1; }

// The refusal of an equilibrium step: one error, every value -1.
void refuseEquilibrium(RefrigerantProperties* r, const FluidSolver& solver, const char* at, double value,
                       const double* xi, const std::string& reason) {
    // A null xi selects the wording without a loading, for requests that give none. The message is
    // written before the record is cleared, so that its arguments are still intact.
    if (xi)
        r->error_Class("AdsorptionModel::equilibrium",
                       "The medium %s has no equilibrium of the loading xi = %.17g at %s = %.17g: %s. No result "
                       "is computed.\n",
                       solver.displayName().c_str(), xi[0], at, value, reason.c_str());
    else
        r->error_Class("AdsorptionModel::equilibrium",
                       "The medium %s has no equilibrium at %s = %.17g: %s. No result is computed.\n",
                       solver.displayName().c_str(), at, value, reason.c_str());
    unsetStatesAndEquilibrium(r);
}

// A step of the base run with the record's two-phase switch off: that
// switch does not apply to this medium's equilibrium.
template <class Step>
void withTwoPhaseRegion(RefrigerantProperties* r, Step&& step) {
    // The caller's setting is put back after the step, so it is suspended for this one call and
    // not lost.
    const bool off = r->deactivateTwoPhaseRegion;
    r->deactivateTwoPhaseRegion = false;
    step();
    r->deactivateTwoPhaseRegion = off;
}

}  // namespace

void AdsorptionModel::equilibriumEnthalpies(double p, double T, RefrigerantProperties* r) {
    // Invalid input gives not-a-number here and not the usual -1, since -1 J/kg is a possible
    // enthalpy. The compute steps pass -1 when no equilibrium was found, which ends here before
    // the water table is asked.
    if (!(T > 0) || !(p > 0)) {
        r->h_bubble = r->h_dew = std::nan("");
        return;
    }
    double hLiquid, hVapour, ps;
    state(T, nullptr, &hLiquid, nullptr, nullptr, &hVapour, nullptr, &ps, r);
    r->h_dew = hVapour;
    // The adsorbed water lies below liquid water by the potential A, so h_dew - h_bubble is the
    // heat of evaporation plus A. At A = 96000 J/kg, desorbing a kilogram takes 96 kJ more than
    // evaporating it from the liquid.
    r->h_bubble = hLiquid - R_w() * T * std::log(ps / p);
}

void AdsorptionModel::computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* r) {
    unsetPhaseSplit(r);
    r->p_bubble = r->p_dew = p;
    // A failed search leaves -1 in T_bubble and T_dew, and setSaturationProperties_pxi reads
    // exactly that sign to decide on a refusal. The loading is stored only when the equilibrium
    // exists.
    const double T = xi ? T_pxi(p, xi[0], r) : -1;
    r->T_bubble = r->T_dew = T;
    unsetSaturationDensities(r);
    if (!r->xi_vbubble.empty()) r->xi_vbubble[0] = T > 0 ? xi[0] : -1;
    equilibriumEnthalpies(p, T, r);
}

void AdsorptionModel::computeSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* r) {
    unsetPhaseSplit(r);
    r->T_bubble = r->T_dew = T;
    // Here the pressure carries the mark of success: p_bubble stays -1 when p_Txi fails, and
    // setSaturationProperties_Txi tests it.
    r->p_bubble = r->p_dew = xi ? p_Txi(T, xi[0], r) : -1;
    unsetSaturationDensities(r);
    if (!r->xi_vbubble.empty()) r->xi_vbubble[0] = r->p_bubble > 0 ? xi[0] : -1;
    equilibriumEnthalpies(r->p_bubble, r->p_bubble > 0 ? T : -1, r);
}

void AdsorptionModel::computeSaturationProperties_pT(double p, double T, RefrigerantProperties* r) {
    double loadingAt = -1;
    // Evaluates the curve for any positive finite pair without comparing it with the model's
    // range; the limits on temperature and potential are enforced in setSaturationProperties_pT.
    if (p > 0 && T > 0 && std::isfinite(p) && std::isfinite(T)) loadingAt = xi_pT(p, T, r);
    setLoadingAt(p, T, loadingAt, r);
}

void AdsorptionModel::setSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* r) {
    withTwoPhaseRegion(r, [&] { FluidSolver::setSaturationProperties_pxi(p, xi, r); });
    // The explanation is worked out only after a failure, so a successful request does not pay for
    // the second pass through loadingRange.
    if (r->T_bubble > 0) return;
    refuseEquilibrium(r, *this, "p", p, xi, xi ? noEquilibriumAtPressure(p, xi[0], r) : "no loading is given");
}

void AdsorptionModel::setSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* r) {
    withTwoPhaseRegion(r, [&] { FluidSolver::setSaturationProperties_Txi(T, xi, r); });
    if (r->p_bubble > 0) return;
    refuseEquilibrium(r, *this, "T", T, xi, xi ? noEquilibriumAtTemperature(T, xi[0], r) : "no loading is given");
}

void AdsorptionModel::setSaturationProperties_dxi(double d, const double*, RefrigerantProperties* r) {
    refuseEquilibrium(r, *this, "d", d, nullptr,
                      "the model gives no densities (its equilibrium is one of a pressure or a temperature)");
}

void AdsorptionModel::setSaturationProperties_pT(double p, double T, RefrigerantProperties* r) {
    // Computed at every request: the loading at (p, T) is the curve's, never
    // the loading an equilibrium step at this pressure and temperature was
    // given.
    if (!(T >= T_low && T <= T_high)) {
        char text[128];
        std::snprintf(text, sizeof text, "the model holds from %g to %g K", T_low, T_high);
        return refuseEquilibrium(r, *this, "T", T, nullptr, text);
    }
    double rho, hLiquid, hVapour, ps;
    state(T, &rho, &hLiquid, nullptr, nullptr, &hVapour, nullptr, &ps, r);
    // Computed here and not through xi_pT, because A itself is needed for the checks and for the
    // enthalpy.
    const double A = R_w() * T * std::log(ps / p);
    // A is negative when p exceeds ps. For p = 2 ps it is -R_w T ln 2. The negated comparison also
    // catches a potential that is not a number.
    if (!(A >= 0)) {
        char text[192];
        std::snprintf(text, sizeof text,
                      "at T = %.17g K the pressure is above the vapour pressure of water, %g Pa, where water "
                      "condenses",
                      T, ps);
        return refuseEquilibrium(r, *this, "p", p, nullptr, text);
    }
    const double Amin = sorbent_Amin[sorbent], Amax = sorbent_Amax[sorbent];
    // Outside Amin to Amax there are two outcomes: where the curve gives no physical loading the
    // request is refused, elsewhere the extrapolated loading is returned with a warning. This is
    // wider than p_Txi, which finds pressures between the two bound lines only.
    if (A < Amin || A > Amax) {
        if (!sorbentCurveHolds(sorbent, A)) {
            char text[256];
            std::snprintf(text, sizeof text,
                          "at T = %.17g K its adsorption potential A = %g J/kg lies %s the range %g to %g J/kg of "
                          "the sorbent's curve, which gives no physical loading there",
                          T, A, A < Amin ? "below" : "above", Amin, Amax);
            return refuseEquilibrium(r, *this, "p", p, nullptr, text);
        }
        // (The record's entropy range is not used: the model has no
        // entropies. Its memory serves the potential's.)
        const std::string curve = "the characteristic curve of " + displayName() + " (the adsorption potential in J/kg)";
        Vedur::warnBeyondRange(r->entropyRangeWarned, {&r->functions, r->instanceID}, "AdsorptionModel::equilibrium",
                               "A", A, Amin, Amax, curve.c_str(),
                               "the sorbent's curve is extrapolated, where it stays positive and falls with A", 1);
    }
    // The loading from the water values at hand: water is looked up once.
    setLoadingAt(p, T, loading(A, rho), r);
    r->h_bubble = hLiquid - A;
    r->h_dew = hVapour;
    // The record holds no equilibrium of a loading now.
    r->validityLevel = 0;
}

// ---------------------------------------------------------------- no states

void AdsorptionModel::refuseStates(const char* inputs, RefrigerantProperties* r) {
    r->error_Class("AdsorptionModel::states",
                   "The medium %s has no states of given %s: it gives the equilibrium of water vapour and adsorbed "
                   "water only (bubble and dew values of a loading at a pressure or a temperature, the loading at "
                   "a pressure and temperature, and the bounds of these). No result is computed.\n",
                   displayName().c_str(), inputs);
    // Clearing follows the message, so a caller that ignores the error reads -1 and no values of
    // an earlier state.
    unsetStatesAndEquilibrium(r);
}

// The macros below paste a suffix onto this prefix to get the text for the message. A suffix added
// to one of the suffix lists therefore needs its own definition here, or the code does not
// compile.
#define VEDUR_ADSORPTION_INPUTS_dTxi "d and T"
#define VEDUR_ADSORPTION_INPUTS_phxi "p and h"
#define VEDUR_ADSORPTION_INPUTS_psxi "p and s"
#define VEDUR_ADSORPTION_INPUTS_pTxi "p and T"
#define VEDUR_ADSORPTION_INPUTS_pdxi "p and d"
#define VEDUR_ADSORPTION_INPUTS_Thxi "T and h"
#define VEDUR_ADSORPTION_INPUTS_Tsxi "T and s"
#define VEDUR_ADSORPTION_INPUTS_pqxi "p and q"
#define VEDUR_ADSORPTION_INPUTS_Tqxi "T and q"

#define VEDUR_ADSORPTION_DEFINE_VLE(SUF)                                                                \
    void AdsorptionModel::setVLE_##SUF(double, double, const double*, RefrigerantProperties* r) {        \
        refuseStates(VEDUR_ADSORPTION_INPUTS_##SUF, r);                                                 \
    }
// Generates one refusing setVLE function for each suffix of the list.
VEDUR_VLE_SUFFIXES(VEDUR_ADSORPTION_DEFINE_VLE)
#undef VEDUR_ADSORPTION_DEFINE_VLE

void AdsorptionModel::setState_pqxi(double, double, const double*, RefrigerantProperties* r) {
    refuseStates(VEDUR_ADSORPTION_INPUTS_pqxi, r);
}

void AdsorptionModel::setState_Tqxi(double, double, const double*, RefrigerantProperties* r) {
    refuseStates(VEDUR_ADSORPTION_INPUTS_Tqxi, r);
}

// A state step runs the phase-split step first, which refused the state:
// the same words again (a call says them once).
#define VEDUR_ADSORPTION_DEFINE_STATE(SUF)                                                                       \
    void AdsorptionModel::computeProperties_##SUF(double, double, const double*, RefrigerantProperties* r) {     \
        refuseStates(VEDUR_ADSORPTION_INPUTS_##SUF, r);                                                         \
    }                                                                                                            \
    void AdsorptionModel::computeVLEAdditionalProperties_##SUF(double, double, const double*,                    \
                                                               RefrigerantProperties* r) {                       \
        for (double* f : {&r->cp_l, &r->cp_v, &r->cv_l, &r->cv_v, &r->beta_l, &r->beta_v, &r->kappa_l,          \
                          &r->kappa_v})                                                                          \
            *f = -1;                                                                                             \
    }                                                                                                            \
    void AdsorptionModel::computeVLETransportProperties_##SUF(double, double, const double*,                     \
                                                              RefrigerantProperties* r) {                        \
        for (double* f : {&r->eta_l, &r->eta_v, &r->lambda_l, &r->lambda_v, &r->nu_l, &r->nu_v, &r->Pr_l,       \
                          &r->Pr_v})                                                                             \
            *f = -1;                                                                                             \
    }
VEDUR_STATE_SUFFIXES(VEDUR_ADSORPTION_DEFINE_STATE)
#undef VEDUR_ADSORPTION_DEFINE_STATE

void AdsorptionModel::computeTransportProperties(RefrigerantProperties* r) {
    r->eta = r->nu = r->lambda = r->Pr = r->sigma = -1;
}

void AdsorptionModel::computeSurfaceTension(RefrigerantProperties* r) { r->sigma = -1; }

void AdsorptionModel::computeDerivatives(RefrigerantProperties* r) { FluidSolver::clearDerivedFields(r); }

// Keeps the two given inputs and marks what would have to be derived from them as unavailable.
void AdsorptionModel::compute1PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) {
    r->p = p;
    r->h = h;
    r->d = r->s = r->T = -1;
}

#define VEDUR_ADSORPTION_DEFINE_2P(SUF)                                                                           \
    void AdsorptionModel::compute2PProperties_##SUF(double, double, const double*, RefrigerantProperties* r) { \
        clearSinglePhaseFields(r);                                                                            \
    }
VEDUR_ADSORPTION_DEFINE_2P(dTxi)
VEDUR_ADSORPTION_DEFINE_2P(psxi)
VEDUR_ADSORPTION_DEFINE_2P(pTxi)
VEDUR_ADSORPTION_DEFINE_2P(Thxi)
VEDUR_ADSORPTION_DEFINE_2P(Tsxi)
VEDUR_ADSORPTION_DEFINE_2P(pdxi)
#undef VEDUR_ADSORPTION_DEFINE_2P

void AdsorptionModel::compute2PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* r) {
    // The order matters: clearing comes first, so that the p and h stored by the next call remain
    // in the record.
    clearSinglePhaseFields(r);
    compute1PProperties_phxi(p, h, xi, r);
}

// ---------------------------------------------------------------- mixture operations

void AdsorptionModel::getOuterBounds(double* pMin, double* pMax, double* TMin, double* TMax, double* xiMin,
                                     double* xiMax) {
    // These are outer limits, each taken on its own. A pressure, temperature and loading inside
    // all of them need not form an equilibrium; the extreme loadings, for instance, belong to
    // single corners. Null outputs are skipped.
    const double v[6] = {p_min,
                         p_max,
                         T_low,
                         T_high,
                         std::min(xi_Amax_Tlow, xi_Amax_Thigh),
                         std::max(xi_Amin_Tlow, xi_Amin_Thigh)};
    double* out[6] = {pMin, pMax, TMin, TMax, xiMin, xiMax};
    for (int i = 0; i < 6; ++i)
        if (out[i]) *out[i] = v[i];
}

void AdsorptionModel::bubblePoint_pxi(double p, const double* xi, double*, double* dLiquid, double* hLiquid,
                                      double* sLiquid, double* dVapour, double* hVapour, double* sVapour, double* T,
                                      RefrigerantProperties* record) {
    const double Teq = xi ? T_pxi(p, xi[0], record) : -1;
    double v[6] = {-1, -1, -1, -1, -1, -1};
    // The values are those of saturated water at the equilibrium temperature. hLiquid thus does
    // not contain the potential term that equilibriumEnthalpies subtracts for h_bubble. Without an
    // equilibrium all outputs, T included, are -1.
    if (Teq > 0) state(Teq, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], nullptr, record);
    double* out[6] = {dLiquid, hLiquid, sLiquid, dVapour, hVapour, sVapour};
    for (int i = 0; i < 6; ++i)
        if (out[i]) *out[i] = v[i];
    if (T) *T = Teq;
}

void AdsorptionModel::xiBubbleMinMax_p(double, double* xiMin, double* xiMax, RefrigerantProperties*) {
    // The full span from 0 to 1 is given at every pressure; the narrower limits of the sorbent are
    // applied by loadingRange when a loading is used.
    if (xiMin) *xiMin = 0;
    if (xiMax) *xiMax = 1;
}

void AdsorptionModel::Tsat_pn(double p, int n, double* T) {
    // Index 0 selects the Amin line and every other index the Amax line. No error is reported:
    // outside its line's pressures the first clamps to an end temperature and the second returns
    // -1, also above p_Amax_Thigh, where T_Amaxline_p would give T_high.
    if (T) *T = n == 0 ? aminLineTemperature(p) : amaxLineTemperature(p);
}

}  // namespace Vedur
