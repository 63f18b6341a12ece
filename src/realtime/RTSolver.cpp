#include "realtime/RTSolver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "framework/Messages.h"
#include "realtime/RTDensityTemperature.h"
#include "realtime/RTInverse.h"
#include "realtime/RTProperties.h"
#include "realtime/RTSaturation.h"
#include "zelmo/realtime.h"

namespace Vedur {

namespace {

const char* const kSetPrefix = "RARAZIRIR_";

RTRefrigerant* dataOf(RefrigerantProperties* props) {
    return static_cast<RTRefrigerant*>(static_cast<RTRefrigerantProperties*>(props)->solverData);
}

// The library's Helmholtz fluid each data set was fitted from, and the
// publication of its equation of state.
struct Source {
    const char* medium;
    const char* fluid;
    const char* equation;
};
const Source kSources[] = {
    {"CO2", "CO2",
     "Span, R., Wagner, W.: A New Equation of State for Carbon Dioxide Covering the Fluid Region from the "
     "Triple-Point Temperature to 1100 K at Pressures up to 800 MPa. J. Phys. Chem. Ref. Data 25 (1996) 1509-1596"},
    {"R134A", "R134A",
     "Tillner-Roth, R., Baehr, H.D.: An International Standard Formulation for the Thermodynamic Properties of "
     "1,1,1,2-Tetrafluoroethane (HFC-134a) for Temperatures from 170 K to 455 K and Pressures up to 70 MPa. "
     "J. Phys. Chem. Ref. Data 23 (1994) 657-729"},
    {"R1234YF", "R1234YF",
     "Lemmon, E.W., Akasaka, R.: An International Standard Formulation for 2,3,3,3-Tetrafluoroprop-1-ene (R1234yf) "
     "Covering Temperatures from the Triple-Point Temperature to 410 K and Pressures up to 100 MPa. "
     "Int. J. Thermophys. 43 (2022) 119"},
    {"WATER", "WATER",
     "Wagner, W., Pruss, A.: The IAPWS Formulation 1995 for the Thermodynamic Properties of Ordinary Water "
     "Substance for General and Scientific Use. J. Phys. Chem. Ref. Data 31 (2002) 387-535"},
    {"R407C", "R407CPPF",
     "Lemmon, E.W.: Pseudo-Pure Fluid Equations of State for the Refrigerant Blends R-410A, R-404A, R-507A, and "
     "R-407C. Int. J. Thermophys. 24 (2003) 991-1006"},
    {"R410A", "R410APPF",
     "Lemmon, E.W.: Pseudo-Pure Fluid Equations of State for the Refrigerant Blends R-410A, R-404A, R-507A, and "
     "R-407C. Int. J. Thermophys. 24 (2003) 991-1006"},
};

const Source* sourceOf(const std::string& medium) {
    std::string upper = medium;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const Source& s : kSources)
        if (upper == s.medium) return &s;
    return nullptr;
}

const char* const kMethod =
    "Curve array: per isobar, the temperature, specific volume, entropy and reciprocal compressibility are "
    "arctan polynomials and the reciprocal kinematic viscosity and thermal conductivity polynomials in the "
    "specific enthalpy, in two liquid and two vapour regions; a property at (p, h) interpolates the curves of "
    "the neighbouring isobars, saturation values come from cubics through a saturation table. The curves were "
    "fitted to the library's Helmholtz fluid whose equation of state is ";

// Speed of sound from its square w2 as RT_speedOfSound gives it. Where the
// fit gives no w^2 of at least 1e-10 w takes that floor, 1e-5 m/s: a value
// of the set, not a refusal, so that it comes with a warning (the first time
// per object, saying whether the state lies in the fitted range) and every
// call at such a state gives the same result, the first one too (as an
// error, only the first call failed for a caller that fails on errors).
double speedOfSound(RTRefrigerantProperties* r, double w2) {
    if (w2 >= 1e-10) return std::sqrt(w2);
    const RTRefrigerant* rt = dataOf(r);
    if (!rt) return -1;  // reported as a call without record
    if (!r->speedOfSoundFloored) {
        r->speedOfSoundFloored = true;
        const bool inRange = r->p >= rtLowestPressure(rt) && r->p <= rtHighestPressure(rt) &&
                             r->h >= rtLowestEnthalpy(rt, r->p) && r->h <= rt->generalData->h_max;
        // (The call's message names the exported function and the object.)
        twarn_c("The fit gives no speed of sound at p = %g Pa, h = %g J/kg (%s); it is set to 1e-5 m/s there "
                "(reported once).\n",
                r->p, r->h, inRange ? "inside the fitted range" : "beyond the fitted range");
    }
    return 1e-5;
}

// Density derivatives, heat capacity ratio and speed of sound from the
// record's v, dvdh, dvdp, cp, beta, kappa and T and the squared speed of
// sound w2.
void derivedValues(RTRefrigerantProperties* r, double w2) {
    double rho = 1 / r->v, factor;
    if (rho > 1e-12) {
        factor = -rho * rho;
    } else {
        rho = 1e-12;
        factor = -1e-24;
    }
    r->d = rho;
    r->cv = r->cp - r->beta * r->beta * r->T / (r->kappa * rho);
    r->drhodh_pxi = factor * r->dvdh;
    r->drhodp_hxi = factor * r->dvdp;
    r->gamma = r->kappa * rho * rho / (rho * r->drhodp_hxi + r->drhodh_pxi);
    r->w = speedOfSound(r, w2);
}

// Quality substitute of a one-phase state: the fit's quality limited to
// [0, 1]; -1 above the critical pressure becomes 0.
double limitedQuality(double q) { return q > 0 ? std::min(q, 1.0) : 0; }

// The root of f on [a, b] next to the end `from` (a or b): the first sign
// change among 17 samples from that end (geometric with geometric, for
// pressures), then regula falsi (Illinois) to the last bits; a root has
// |f| within tolerance. Samples where f is no number (no state there) are
// passed over. False without such a root.
template <class F>
bool rootNextTo(F&& f, double a, double b, bool fromB, bool geometric, double tolerance, double* x) {
    constexpr int kSamples = 16;
    auto at = [&](int i) {
        const double u = fromB ? 1 - static_cast<double>(i) / kSamples : static_cast<double>(i) / kSamples;
        return geometric ? a * std::pow(b / a, u) : a + (b - a) * u;
    };
    double x0 = at(0), f0 = f(x0);
    for (int i = 1; i <= kSamples; ++i) {
        const double x1 = at(i), f1 = f(x1);
        if (std::isnan(f1)) continue;
        if (f1 == 0) return *x = x1, true;
        if (std::isnan(f0) || (f0 > 0) == (f1 > 0)) {
            x0 = x1, f0 = f1;
            continue;
        }
        // Regula falsi with the Illinois halving between x0 and x1.
        double lo = x0, flo = f0, hi = x1, fhi = f1;
        int lastSide = 0;
        for (int k = 0; k < 200; ++k) {
            double m = (lo * fhi - hi * flo) / (fhi - flo);
            if (!(m > std::min(lo, hi) && m < std::max(lo, hi))) m = 0.5 * (lo + hi);
            const double fm = f(m);
            // (Within a thousandth of the tolerance: further steps move the
            // root by less than the curves' rounding.)
            if (std::fabs(fm) <= 1e-3 * tolerance) return *x = m, true;
            if (std::isnan(fm)) break;
            if ((fm > 0) == (flo > 0)) {
                lo = m, flo = fm;
                if (lastSide == -1) fhi *= 0.5;
                lastSide = -1;
            } else {
                hi = m, fhi = fm;
                if (lastSide == 1) flo *= 0.5;
                lastSide = 1;
            }
            if (std::fabs(hi - lo) <= 4e-16 * std::fabs(m)) break;
        }
        // A step of f (where the set's curves meet) is no root: on to the
        // next sign change.
        const double best = std::fabs(flo) < std::fabs(fhi) ? lo : hi, fBest = f(best);
        if (std::fabs(fBest) <= tolerance) return *x = best, true;
        x0 = x1, f0 = f1;
    }
    return false;
}


}  // namespace

bool RTSolver::ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                           std::vector<std::string>&, int& n, int& ncOut, std::vector<double>&,
                                           int& fixedComposition, const CallbackFunctions* callbacks) {
    if (n != 1 || library.empty() || medium.empty() || library[0] != "RUVEZOV") return false;
    RTRefrigerant* probe = nullptr;
    {
        // The data set's own refusal goes to the log: the medium's reason
        // follows.
        MessageCollector probeMessages;
        probe = createRTRefrigerant((kSetPrefix + medium[0]).c_str());
        probeMessages.releaseAsLog();
    }
    if (!probe) {
        // Delivered after the registry's lock is released (message deferral).
        terrInstanceClassID_c(callbacks, 2, callbacks ? callbacks->instanceName : nullptr, "RTSolver", -2,
                              "The medium %s is unknown", medium[0].c_str());
        return false;
    }
    destroyRTRefrigerant(probe);
    ncOut = 1;
    fixedComposition = 0;
    return true;
}

FluidSolver* RTSolver::construct(const SolverConstruction& c) {
    std::unique_ptr<RTSolver> solver(new RTSolver(c.medium[0], c.library[0], c.options[0], c.ncOut, c.callbacks));
    if (!solver->defaultProperties || !dataOf(solver->defaultProperties)) return nullptr;
    return solver.release();
}

RTSolver::RTSolver(std::string medium, std::string library, std::string optionText, int ncIn,
                   const CallbackFunctions* callbacks)
    : FluidSolver(std::move(medium), std::move(library), std::move(optionText), ncIn) {
    defaultProperties = ConstructProperties(0, nc);
    if (!defaultProperties) return;
    defaultProperties->setMessageFunctions_Class(callbacks);
    RTRefrigerant* rt = dataOf(defaultProperties);
    if (!rt) return;
    prepareProperties(defaultProperties);
    if (!molarMasses.empty()) molarMasses[0] = RT_molarMass(rt);
    RT_triplePoint_(&triplePressure_, &tripleTemperature_, rt);
    pT = &triplePressure_;
    TT = &tripleTemperature_;
    // The range of the data set: its isobars, from the lowest temperature of
    // its saturation table (the triple temperature; a blend's bubble
    // temperature at the lowest isobar) to that of the highest enthalpy on
    // the highest isobar.
    range.pmin = rtLowestPressure(rt);
    range.pmax = rtHighestPressure(rt);
    range.Tmin = rt->T_lowest;
    double Tmax = 0, cp = 0;
    rtTemperature_cp(rt, range.pmax, rt->generalData->h_max, &Tmax, &cp);
    if (Tmax > range.Tmin) range.Tmax = Tmax;
    range.consequence = "the fits are extrapolated";
    defersSaturatedStates_ = true;
}

RTSolver::~RTSolver() {
    pT = nullptr;
    TT = nullptr;
    if (defaultProperties) DestroyProperties(defaultProperties);
    defaultProperties = nullptr;
}

RefrigerantProperties* RTSolver::ConstructProperties(int uniqueID, int ncRecord) {
    if (ncRecord < 0 || ncRecord > kMaxComponents) return FluidSolver::ConstructProperties(uniqueID, ncRecord);
    auto* r = new RTRefrigerantProperties(uniqueID, this, ncRecord);
    r->solverData = createRTRefrigerant((kSetPrefix + mediumName).c_str());
    return r;
}

void RTSolver::DestroyProperties(RefrigerantProperties* props) {
    if (!props) return;
    auto* r = static_cast<RTRefrigerantProperties*>(props);
    destroyRTRefrigerant(static_cast<RTRefrigerant*>(r->solverData));
    delete r;
}

void RTSolver::prepareProperties(RefrigerantProperties* props) {
    RTRefrigerant* rt = dataOf(props);
    if (!rt) return;
    RT_criticalDataRecord_(&props->dc, &props->hc, &props->p_ccb(), &props->sc, &props->T_ccb(), rt);
    props->p_cct = props->p_ccb();
    props->T_cct = props->T_ccb();
    props->M = RT_molarMass(rt);
}

namespace {

using SaturationFunction = void (*)(double*, double*, double*, double*, double*, double*, double*, double*, double*,
                                    double*, RTRefrigerant*, double);
using AdditionalSaturationFunction = void (*)(double*, double*, double*, double*, double*, double*, double*,
                                              double*, double*, double*, double*, double*, RTRefrigerant*, double);

// Bubble and dew states and the saturated transport values at a pressure or
// temperature x.
void fillSaturation(RefrigerantProperties* r, double x, SaturationFunction saturation,
                    AdditionalSaturationFunction additional) {
    RTRefrigerant* rt = dataOf(r);
    // The additional values first: they bring the saturation state along in
    // the same pass.
    additional(&r->cp_bubble, &r->cp_dew, &r->cv_bubble, &r->cv_dew, &r->beta_bubble, &r->beta_dew,
               &r->kappa_bubble, &r->kappa_dew, &r->lambda_l, &r->lambda_v, &r->nu_l, &r->nu_v, rt, x);
    saturation(&r->p_bubble, &r->p_dew, &r->T_bubble, &r->T_dew, &r->d_bubble, &r->d_dew, &r->h_bubble, &r->h_dew,
               &r->s_bubble, &r->s_dew, rt, x);
    r->eta_l = r->nu_l * r->d_bubble;
    r->eta_v = r->nu_v * r->d_dew;
}

}  // namespace

void RTSolver::computeSaturationProperties_pxi(double p, const double*, RefrigerantProperties* r) {
    fillSaturation(r, p, RT_saturationProperties_p, RT_additionalSaturationProperties_p);
}

void RTSolver::computeSaturationProperties_Txi(double T, const double*, RefrigerantProperties* r) {
    fillSaturation(r, T, RT_saturationProperties_T, RT_additionalSaturationProperties_T);
}

// The saturated state whose liquid (above d_c) or vapour density is d: the
// temperature from the set's lowest to T_c, next to T_c (water's liquid,
// densest at 277 K, has two such temperatures below 1000 kg/m3: the warmer
// one). None: one message and -1.
void RTSolver::computeSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* r) {
    RTRefrigerant* rt = dataOf(r);
    const bool liquid = rt && d > rt->d_c;
    double T = -1;
    const bool found = rt && rootNextTo(
                                 [&](double x) {
                                     double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
                                     RT_saturationProperties_T(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l,
                                                               &s_v, rt, x);
                                     return (liquid ? d_l : d_v) - d;
                                 },
                                 rt->T_lowest, rt->T_c, true, false, 1e-9 * d, &T);
    if (!found) {
        r->error_Class("RTSolver::computeSaturationProperties_dxi",
                       "No saturated %s of the data set has the density %g kg/m3 (from %g to %g K); no state is "
                       "computed.\n",
                       liquid ? "liquid" : "vapour", d, rt ? rt->T_lowest : -1.0, rt ? rt->T_c : -1.0);
        clearSaturationFields(r);
        r->T_bubble = r->T_dew = -1;
        return;
    }
    computeSaturationProperties_Txi(T, xi, r);
}

// The framework's step then takes d for the saturated density found; one
// not found keeps -1 there too (and nothing the next call could reuse).
// The search runs at every call: a saturated state the record holds with
// that density (one of a pressure, whose lines the set interpolates along
// p) is not the one the search finds along T.
void RTSolver::setSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* r) {
    completeDeferred(r);
    r->validityLevel = std::min(r->validityLevel, 1);
    FluidSolver::setSaturationProperties_dxi(d, xi, r);
    if (r->T_bubble == -1 && !r->deactivateTwoPhaseRegion) {
        r->d_bubble = r->d_dew = -1;
        r->validityLevel = std::min(r->validityLevel, 1);
    }
}

void RTSolver::computeSaturationEnthalpies_pxi(double p, const double* xi, RefrigerantProperties* props) {
    auto* r = static_cast<RTRefrigerantProperties*>(props);
    RTRefrigerant* rt = dataOf(r);
    if (!rt || !(p > 0)) return computeSaturationProperties_pxi(p, xi, r);
    // The bubble and dew enthalpies as the whole step writes them (those of
    // the record's saturation state at p).
    computeSatEnthalpies_p(rt, p);
    r->p_bubble = r->p_dew = p;
    r->h_bubble = rt->h_l;
    r->h_dew = rt->h_v;
    r->saturatedStatesDeferred = true;
    r->leadingSaturatedKnown = false;
}

void RTSolver::computeDeferredSaturatedStates(RefrigerantProperties* props) {
    static_cast<RTRefrigerantProperties*>(props)->leadingSaturatedKnown = false;
    fillSaturation(props, props->p_bubble, RT_saturationProperties_p, RT_additionalSaturationProperties_p);
}

// T, d and s of both saturated states without their additional values: the
// numbers RT_saturationProperties_p writes in the whole step too (the
// saturation values do not depend on which of the two is asked first).
bool RTSolver::computeSaturatedLeadingValues(RefrigerantProperties* props) {
    auto* r = static_cast<RTRefrigerantProperties*>(props);
    if (!r->saturatedStatesDeferred || r->leadingSaturatedKnown) return true;
    RTRefrigerant* rt = dataOf(r);
    if (!rt) return false;
    double p_l, p_v, h_l, h_v;
    RT_saturationProperties_p(&p_l, &p_v, &r->T_bubble, &r->T_dew, &r->d_bubble, &r->d_dew, &h_l, &h_v, &r->s_bubble,
                              &r->s_dew, rt, r->p_bubble);
    r->leadingSaturatedKnown = true;
    return true;
}

// A state the data set does not hold (the caller has said why): every value
// of the state and of its phases -1, so that no call answers with a number
// beside the error. The inputs are not kept either: a later call with the
// same inputs finds no state held and is refused again with its message,
// and the saturation step after it computes its saturated states anew.
static void refuseState(RTRefrigerantProperties* r) {
    invalidateCache_properties(r);
    FluidSolver::clearSinglePhaseFields(r);
    FluidSolver::clearDerivedFields(r);
    FluidSolver::clearSaturationFields(r);
    for (double* f : {&r->d_l, &r->d_v, &r->h_l, &r->h_v, &r->p_l, &r->p_v, &r->s_l, &r->s_v, &r->T_l, &r->T_v,
                      &r->cp_l, &r->cp_v, &r->cv_l, &r->cv_v, &r->beta_l, &r->beta_v, &r->kappa_l, &r->kappa_v,
                      &r->nu_l, &r->nu_v, &r->Pr_l, &r->Pr_v, &r->T_bubble, &r->T_dew, &r->cv_bubble, &r->cv_dew,
                      &r->drhodh_pxi_l, &r->drhodh_pxi_v, &r->drhodp_hxi_l, &r->drhodp_hxi_v, &r->sigma})
        *f = -1;
    r->q = -1;
    r->isTwoPhase = false;
    r->saturatedStatesDeferred = r->leadingSaturatedKnown = r->stateFieldsDeferred = false;
    r->v = r->dvdh = r->dvdp = RT_UNSET;
    r->side = 0;
}

// Whether the record holds a state (a refused one has neither T nor d).
static bool holdsState(const RefrigerantProperties* r) { return r->T > 0 && r->d > 0; }

// The phase values of a record (saturated states of its phase split).
struct Phases {
    double values[18];
};
constexpr double RefrigerantProperties::*kPhaseFields[18] = {
    &RefrigerantProperties::p_l,    &RefrigerantProperties::p_v,    &RefrigerantProperties::T_l,
    &RefrigerantProperties::T_v,    &RefrigerantProperties::d_l,    &RefrigerantProperties::d_v,
    &RefrigerantProperties::h_l,    &RefrigerantProperties::h_v,    &RefrigerantProperties::s_l,
    &RefrigerantProperties::s_v,    &RefrigerantProperties::cp_l,   &RefrigerantProperties::cp_v,
    &RefrigerantProperties::cv_l,   &RefrigerantProperties::cv_v,   &RefrigerantProperties::beta_l,
    &RefrigerantProperties::beta_v, &RefrigerantProperties::kappa_l, &RefrigerantProperties::kappa_v};
static Phases phasesOf(const RefrigerantProperties* r) {
    Phases p;
    for (int i = 0; i < 18; ++i) p.values[i] = r->*kPhaseFields[i];
    return p;
}
static void restorePhases(const Phases& p, RefrigerantProperties* r) {
    for (int i = 0; i < 18; ++i) r->*kPhaseFields[i] = p.values[i];
}

// Beyond the fitted range the curves are extrapolated (linearly in p beyond
// the end isobars, along the curves in h) down to half the lowest isobar's
// pressure, up to twice the highest's, from 2 % of the set's enthalpy range
// below h_lowest(p) (a liquid a little colder than the set's lowest
// temperature) up to 10 % of it above h_max; and only where the
// extrapolated curves give a stable state (T, v, cp and kappa positive and
// a speed of sound of their own). Elsewhere a state is refused.
constexpr double kLowestPressureShare = 0.5, kHighestPressureFactor = 2;
constexpr double kEnthalpyBelowShare = 0.02, kEnthalpyAboveShare = 0.1;

// The zone at pressure p: lowest and highest pressure, lowest and highest
// enthalpy at p.
struct Zone {
    double pLow, pHigh, hLow, hHigh;
};
static Zone zoneAt(const RTRefrigerant* rt, double p) {
    const double span = rt->generalData->h_max - rt->generalData->h_min;
    return {kLowestPressureShare * rtLowestPressure(rt), kHighestPressureFactor * rtHighestPressure(rt),
            rtLowestEnthalpy(rt, p) - kEnthalpyBelowShare * span, rt->generalData->h_max + kEnthalpyAboveShare * span};
}

bool RTSolver::refusedBeyondRange(RTRefrigerantProperties* r, const char* function, double T, double v, double cp,
                                  double kappa, double w2) {
    const RTRefrigerant* rt = dataOf(r);
    if (!rt) return false;
    const double p = r->p, h = r->h, hMax = rt->generalData->h_max;
    const double pLow = rtLowestPressure(rt), pHigh = rtHighestPressure(rt), hLow = rtLowestEnthalpy(rt, p);
    if (p >= pLow && p <= pHigh && h >= hLow && h <= hMax) return false;
    const Zone z = zoneAt(rt, p);
    const double zone[4] = {z.pLow, z.pHigh, z.hLow, z.hHigh};
    if (!(p >= zone[0] && p <= zone[1] && h >= zone[2] && h <= zone[3])) {
        r->error_Class(function,
                       "The state p = %g Pa, h = %g J/kg lies beyond what the data set extrapolates to (p from %g to "
                       "%g Pa, h from %g to %g J/kg at that p); no state is computed.\n",
                       p, h, zone[0], zone[1], zone[2], zone[3]);
    } else if (!(T > 0 && v > 0 && cp > 0 && kappa > 0 && w2 >= 1e-10 && std::isfinite(T + v + cp + kappa + w2))) {
        r->error_Class(function,
                       "The data set's curves extrapolated to p = %g Pa, h = %g J/kg give no stable state (T = %g K, "
                       "v = %g m3/kg, cp = %g J/(kg K), kappa = %g 1/Pa, w^2 = %g m2/s2); no state is computed.\n",
                       p, h, T, v, cp, kappa, w2);
    } else {
        return false;
    }
    refuseState(r);
    return true;
}

bool RTSolver::onePhaseAt(RTRefrigerantProperties* r, bool evaluateEntropy, int side) {
    RTRefrigerant* rt = static_cast<RTRefrigerant*>(r->solverData);
    // (A record whose data could not be bound, for want of memory, gets -1
    // and the message of a call without record.)
    RTStateValues values{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    if (rtHaveRecord(rt, "RTSolver::onePhaseAt")) {
        if (side != 0)
            rtStateValuesOnSide(rt, r->p, r->h, side > 0, evaluateEntropy, &values);
        else
            rtStateValues(rt, r->p, r->h, evaluateEntropy, &values);
    }
    if (refusedBeyondRange(r, "RTSolver::onePhaseAt", values.T, values.v, values.cp, values.kappa, values.w2))
        return false;
    r->isTwoPhase = values.q > 0 && values.q < 1;
    r->T = values.T;
    r->cp = values.cp;
    r->v = values.v;
    r->dvdh = values.dvdh;
    r->dvdp = values.dvdp;
    if (evaluateEntropy) r->s = values.s;
    r->beta = r->cp / r->v * r->dvdh;
    r->kappa = values.kappa;
    derivedValues(r, values.w2);
    r->q = limitedQuality(values.q);
    return true;
}

void RTSolver::compute1PProperties_phxi(double p, double h, const double*, RefrigerantProperties* props) {
    auto* r = static_cast<RTRefrigerantProperties*>(props);
    r->p = p;
    r->h = h;
    // For a reader of T, d, s or q alone, a state of the fitted range writes
    // those; the rest follows from the same curve entries when read
    // (computeDeferredStateFields).
    RTRefrigerant* rt = dataOf(r);
    if (r->stateFieldsMayDefer && rt && p >= rtLowestPressure(rt) && p <= rtHighestPressure(rt) &&
        h >= rtLowestEnthalpy(rt, p) && h <= rt->generalData->h_max) {
        RTStateValues values;
        rtStateValues(rt, p, h, true, &values, false);
        r->T = values.T;
        r->s = values.s;
        const double rho = 1 / values.v;
        r->d = rho > 1e-12 ? rho : 1e-12;
        r->q = limitedQuality(values.q);
        r->stateFieldsDeferred = true;
        return;
    }
    onePhaseAt(r, true);
}

void RTSolver::computeDeferredStateFields(RefrigerantProperties* props) {
    auto* r = static_cast<RTRefrigerantProperties*>(props);
    onePhaseAt(r, true);
}

void RTSolver::compute1PProperties_pTxi(double p, double T, const double*, RefrigerantProperties* props) {
    auto* r = static_cast<RTRefrigerantProperties*>(props);
    r->p = p;
    r->T = T;
    const double h = rtSpecificEnthalpy_pT(dataOf(r), p, T, 1e-6);
    if (std::isnan(h)) {
        r->error_Class("RTSolver::compute1PProperties_pTxi", "No state of the data set has %g Pa and %g K.\n", p, T);
        refuseState(r);
        return;
    }
    r->h = h;
    onePhaseAt(r, true);
}

void RTSolver::twoPhaseDerivatives(RTRefrigerantProperties* r) {
    // A two-phase speed-of-sound model chosen by option keeps its value.
    RTRefrigerant* rt = dataOf(r);
    if (speedOfSoundModel != 0 || !rt) return;
    double v, dvdh, dvdp;
    rtSpecificVolume_dvdh_dvdp(rt, r->p, r->h, &v, &dvdh, &dvdp);
    r->v = v, r->dvdh = dvdh, r->dvdp = dvdp;
    const double factor = -1 / (v * v);
    r->drhodp_hxi = factor * dvdp;
    r->drhodh_pxi = factor * dvdh;
    r->gamma = r->kappa * r->d * r->d / (r->d * r->drhodp_hxi + r->drhodh_pxi);
    const double w2 = -v / (dvdp / v + dvdh);
    // Below the lowest isobar the saturation table is extrapolated too.
    if (refusedBeyondRange(r, "RTSolver::compute2PProperties", r->T, v, r->cp, r->kappa, w2)) {
        r->isTwoPhase = false;
        return;
    }
    r->w = speedOfSound(r, w2);
}

void RTSolver::compute2PProperties_phxi(double p, double h, const double*, RefrigerantProperties* props) {
    mixTwoPhaseProperties(TwoPhasePair::ph, p, h, props);
    twoPhaseDerivatives(static_cast<RTRefrigerantProperties*>(props));
}
void RTSolver::compute2PProperties_psxi(double p, double s, const double*, RefrigerantProperties* props) {
    mixTwoPhaseProperties(TwoPhasePair::ps, p, s, props);
    twoPhaseDerivatives(static_cast<RTRefrigerantProperties*>(props));
}
void RTSolver::compute2PProperties_pTxi(double p, double T, const double*, RefrigerantProperties* props) {
    mixTwoPhaseProperties(TwoPhasePair::pT, p, T, props);
    twoPhaseDerivatives(static_cast<RTRefrigerantProperties*>(props));
}

void RTSolver::compute1PProperties_psxi(double p, double s, const double*, RefrigerantProperties* props) {
    auto* r = static_cast<RTRefrigerantProperties*>(props);
    r->s = s;
    r->p = p;
    RT_specificEnthalpy_ps(&r->h, dataOf(r), p, s);
    onePhaseAt(r, false);
}

// ---------------------------------------------------------------- (p, d), (T, h), (T, s)

// The side of a one-phase state below the critical pressure or temperature
// by the record's saturated states (-1 liquid, 1 vapour, 0 none known):
// value against the bubble and dew values of the same quantity.
static int sideOf(double value, double bubble, double dew, bool risesToVapour) {
    if (!(bubble > -1e299 && dew > -1e299) || bubble == -1 || dew == -1) return 0;
    if (risesToVapour) return value >= dew ? 1 : value <= bubble ? -1 : 0;
    return value <= dew ? 1 : value >= bubble ? -1 : 0;
}

void RTSolver::compute1PProperties_pdxi(double p, double d, const double*, RefrigerantProperties* props) {
    auto* r = static_cast<RTRefrigerantProperties*>(props);
    RTRefrigerant* rt = dataOf(r);
    if (!rtHaveRecord(rt, "RTSolver::compute1PProperties_pdxi")) return refuseState(r);
    // Along the isobar v rises with h (but for water next to its density
    // maximum): the root next to the saturated state of the side, or from
    // the coldest liquid above p_c, within the zone the set extrapolates to.
    const Zone z = zoneAt(rt, p);
    double hA = z.hLow, hB = z.hHigh;
    const int side = p < rt->p_c ? sideOf(d, r->d_bubble, r->d_dew, false) : 0;
    if (side < 0) hB = r->h_bubble;
    if (side > 0) hA = r->h_dew;
    double h = 0;
    const bool found = p >= z.pLow && p <= z.pHigh && hA < hB &&
                       rootNextTo(
                           [&](double x) {
                               double v, dvdh;
                               rtSpecificVolume_dvdh(rt, p, x, &v, &dvdh);
                               return v * d - 1;
                           },
                           hA, hB, side < 0, false, 1e-10, &h);
    if (!found) {
        r->error_Class("RTSolver::compute1PProperties_pdxi",
                       "No state of the data set has p = %g Pa and d = %g kg/m3 (searched from h = %g to %g J/kg, "
                       "where the data set extrapolates to); no state is computed.\n",
                       p, d, hA, hB);
        return refuseState(r);
    }
    r->p = p;
    r->h = h;
    if (onePhaseAt(r, true)) r->d = d;
}

// (T, h) and (T, s): the pressure along the isotherm within the zone, next
// to the saturated state of the side below T_c (liquid from its bubble
// pressure up, vapour from its dew pressure down).
void RTSolver::stateOnIsotherm(RTRefrigerantProperties* r, double T, double value, bool enthalpy) {
    RTRefrigerant* rt = dataOf(r);
    const char* function = enthalpy ? "RTSolver::compute1PProperties_Thxi" : "RTSolver::compute1PProperties_Tsxi";
    if (!rtHaveRecord(rt, function)) return refuseState(r);
    const Zone z = zoneAt(rt, rt->p_c);
    double pA = z.pLow, pB = z.pHigh;
    const int side = T < rt->T_c ? enthalpy ? sideOf(value, r->h_bubble, r->h_dew, true)
                                            : sideOf(value, r->s_bubble, r->s_dew, true)
                                 : 0;
    if (side < 0) pA = std::max(pA, r->p_bubble);
    if (side > 0) pB = std::min(pB, r->p_dew);
    auto enthalpyAt = [&](double p) { return rtSpecificEnthalpy_pT(rt, p, T, 1e-9); };
    double p = 0;
    const bool found = pA < pB && rootNextTo(
                                      [&](double x) {
                                          const double h = enthalpyAt(x);
                                          if (std::isnan(h)) return h;
                                          return (enthalpy ? h : rtSpecificEntropy(rt, x, h)) - value;
                                      },
                                      pA, pB, side > 0, true,
                                      enthalpy ? 1e-7 * std::fabs(value) + 1e-4 : 1e-7 * std::fabs(value) + 1e-6, &p);
    const double h = found ? enthalpyAt(p) : NAN;
    if (std::isnan(h)) {
        r->error_Class(function,
                       "No state of the data set has T = %g K and %s = %g %s (searched from p = %g to %g Pa, where "
                       "the data set extrapolates to); no state is computed.\n",
                       T, enthalpy ? "h" : "s", value, enthalpy ? "J/kg" : "J/(kg K)", pA, pB);
        return refuseState(r);
    }
    r->p = p;
    r->h = h;
    // (The state of (p, h) as every other pair finds it.)
    if (!onePhaseAt(r, true)) return;
    // Where the set's isotherm steps (between its isobars next to its
    // lowest temperature, at the split line above p_c) the root may lie at
    // the step: the state there has T within 1e-3 K, or none is.
    if (!(std::fabs(r->T - T) <= 1e-3)) {
        r->error_Class(function,
                       "No state of the data set has T = %g K and %s = %g %s: its isotherm steps past it at p = %g "
                       "Pa (T = %g K there); no state is computed.\n",
                       T, enthalpy ? "h" : "s", value, enthalpy ? "J/kg" : "J/(kg K)", p, r->T);
        return refuseState(r);
    }
    r->T = T;
    (enthalpy ? r->h : r->s) = value;
}

void RTSolver::compute1PProperties_Thxi(double T, double h, const double*, RefrigerantProperties* props) {
    stateOnIsotherm(static_cast<RTRefrigerantProperties*>(props), T, h, true);
}
void RTSolver::compute1PProperties_Tsxi(double T, double s, const double*, RefrigerantProperties* props) {
    stateOnIsotherm(static_cast<RTRefrigerantProperties*>(props), T, s, false);
}

// (d, T) states come from the set's own search along its surfaces, whatever
// the saturation at T that the state step computed says: next to the
// saturation line the set's liquid may be less dense than its saturated
// liquid at T, and a mixture's two phases at T lie at one pressure inside
// its glide. The phase is that of the state found; the record's bubble and
// dew values stay those at T.
void RTSolver::computeProperties_dTxi(double d, double T, const double*, RefrigerantProperties* props) {
    stateFromDensityTemperature(static_cast<RTRefrigerantProperties*>(props), d, T);
}
void RTSolver::compute1PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* props) {
    stateFromDensityTemperature(static_cast<RTRefrigerantProperties*>(props), d, T);
}
void RTSolver::compute2PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* props) {
    stateFromDensityTemperature(static_cast<RTRefrigerantProperties*>(props), d, T);
}

void RTSolver::stateFromDensityTemperature(RTRefrigerantProperties* r, double d, double T) {
    RTRefrigerant* rt = dataOf(r);
    r->d = d;
    r->T = T;
    r->v = 1 / d;
    // The state found depends on d and T alone, not on the record's last one.
    int side = 0;
    if (!rtHaveRecord(rt, "RTSolver::computeProperties_dTxi") ||
        !rtPressureEnthalpy_vT_settled(rt, r->v, T, &r->p, &r->h, &side)) {
        r->error_Class("RTSolver::computeProperties_dTxi",
                       "No state of the data set has the density %g kg/m3 at %g K.\n", d, T);
        refuseState(r);
        return;
    }
    // The state found gives d and T back (1e-9, 1e-6 K): its values are
    // those of the (p, h) form, so that one state has one set of values
    // whichever pair set it.
    r->side = side, r->sideP = r->p, r->sideH = r->h;
    bool found = true;
    if (side == 0 && !r->deactivateTwoPhaseRegion && rtStrictlyTwoPhase(rt, r->p, r->h)) {
        // Two phases: mixed from the saturated states at the pressure found,
        // as the (p, h) state is. The phase values the record keeps are
        // those at T, as a call that computes the phases at (d, T) alone
        // finds them (a blend's two phases at T lie at two pressures).
        const Phases atT = phasesOf(r);
        RT_saturationProperties_p(&r->p_l, &r->p_v, &r->T_l, &r->T_v, &r->d_l, &r->d_v, &r->h_l, &r->h_v, &r->s_l,
                                  &r->s_v, rt, r->p);
        double lambda_l, lambda_v, nu_l, nu_v;
        RT_additionalSaturationProperties_p(&r->cp_l, &r->cp_v, &r->cv_l, &r->cv_v, &r->beta_l, &r->beta_v,
                                            &r->kappa_l, &r->kappa_v, &lambda_l, &lambda_v, &nu_l, &nu_v, rt, r->p);
        r->isTwoPhase = true;
        mixTwoPhaseProperties(TwoPhasePair::ph, r->p, r->h, r);
        twoPhaseDerivatives(r);
        found = holdsState(r);
        if (found) restorePhases(atT, r);
    } else {
        found = onePhaseAt(r, true, side);
    }
    if (!found) return;
    // The inputs stay the state's (the record's key of this state).
    r->d = d;
    r->T = T;
}

void RTSolver::setState_Tqxi(double T, double q, const double* xi, RefrigerantProperties* r) {
    const RTRefrigerant* rt = dataOf(r);
    if (rt && (T > rt->T_c || T < rt->T_lowest)) {
        // Above T_c the saturation state is the critical point for every
        // quality: a quality names no state there. Below the set's lowest
        // temperature its states of two phases are not searched ((d, T)
        // states lie in the fitted range by temperature).
        completeDeferred(r);
        if (T > rt->T_c)
            r->error_Class("RTSolver::setState_Tqxi",
                           "T = %g K is above the critical temperature %g K of the data set: there are no two phases "
                           "and no state of quality %g; no state is computed.\n",
                           T, rt->T_c, q);
        else
            r->error_Class("RTSolver::setState_Tqxi",
                           "T = %g K is below the lowest temperature %g K of the data set's saturation line: no "
                           "state of quality %g is computed.\n",
                           T, rt->T_lowest, q);
        refuseState(static_cast<RTRefrigerantProperties*>(r));
        r->validityLevel = 0;
        return;
    }
    FluidSolver::setState_Tqxi(T, q, xi, r);
}

void RTSolver::computeTransportProperties(RefrigerantProperties* r) {
    if (!holdsState(r)) {
        // A refused state has no transport values either.
        r->lambda = r->nu = r->eta = r->Pr = r->sigma = -1;
        return;
    }
    if (r->isTwoPhase && r->interpolateTransportProperties) {
        r->nu = 1 / ((1 - r->q) * r->d_l / r->eta_l + r->q * r->d_v / r->eta_v);
        r->lambda = r->q * r->lambda_v + (1 - r->q) * r->lambda_l;
    } else {
        RTRefrigerant* rt = dataOf(r);
        r->lambda = r->nu = -1;
        const auto* rr = static_cast<const RTRefrigerantProperties*>(r);
        const int side = r->p == rr->sideP && r->h == rr->sideH ? rr->side : 0;
        if (rtHaveRecord(rt, "RTSolver::computeTransportProperties")) {
            if (side != 0)
                rtTransportValuesOnSide(rt, r->p, r->h, side > 0, &r->lambda, &r->nu);
            else
                rtTransportValues(rt, r->p, r->h, &r->lambda, &r->nu);
        }
    }
    r->sigma = -1;  // no surface tension in the data sets
    r->eta = r->nu * r->d;
    r->Pr = r->eta * r->cp / std::max(r->lambda, 1e-12);
}

VLEFluidInfoStruct RTSolver::getVLEFluidInfoStruct() {
    VLEFluidInfoStruct info = FluidSolver::getVLEFluidInfoStruct();
    const Source* source = sourceOf(mediumName);
    const std::string literature = std::string(kMethod) + (source ? source->equation : "not known") + ".";
    copyInfoText(info.ModelName, "Vedur Curve Array Model v2.0.2");
    copyInfoText(info.LiteratureReference, literature.c_str());
    if (nc != 1 || !defaultProperties) return info;
    RTRefrigerant* rt = dataOf(defaultProperties);
    if (!rt) return info;
    copyInfoText(info.ShortName, mediumName.c_str());
    copyInfoText(info.Description, "Interpolation based method");
    copyInfoText(info.EquationOfState.ModelName, "Interpolation based on a curve array");
    copyInfoText(info.EquationOfState.LiteratureReference, literature.c_str());
    const GeneralData& g = *rt->generalData;
    char precision[sizeof info.EquationOfState.PrecisionComment];
    snprintf(precision, sizeof precision,
             "Fit region: p_min = %g, p_steps = %d, p_max = %g, h_min = %g, h_max = %g. The minimum specific "
             "enthalpy is dependent on the pressure, h_min is only reached at p_min. Interpolated data was "
             "calculated with the default models of the library's Helmholtz fluid %s.",
             rt->pressureData[0], g.isobarCount, rt->pressureData[g.isobarCount - 1], g.h_min, g.h_max,
             source ? source->fluid : mediumName.c_str());
    copyInfoText(info.EquationOfState.PrecisionComment, precision);
    info.EquationOfState.TemperatureMin = -1;
    info.EquationOfState.TemperatureMax = -1;
    info.MolarMass = RT_molarMass(rt);
    info.TripleTemperature = rt->T_triple;
    info.CriticalTemperatureCalc = rt->T_c;
    info.CriticalPressureCalc = rt->p_c;
    return info;
}

}  // namespace Vedur
