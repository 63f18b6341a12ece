// Saturation states of a spline table medium: the saturation enthalpies and
// pressures from their cubic splines, the bubble and dew states as the edge
// of the property surfaces, the per-property bubble and dew getters, the
// surface tension, and the root searches for the pressure of a saturation
// enthalpy.
#include <algorithm>
#include <cmath>

#include "interpolation/PackedCells.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/TableMediumShared.h"
#include "numerics/Spline1D.h"
#include "zelmo/vle_blocks.h"

namespace Vedur {

namespace {

// Record fields of one side of the saturation line.
struct SideFields {
    // Pointers to members let one function body serve both sides of the saturation line. kBubble
    // and kDew fill this struct by position, so a new field must be inserted at the same place in
    // both lists; neighbours share a type, and a swapped pair would compile without a word.
    double RefrigerantProperties::*T, RefrigerantProperties::*d, RefrigerantProperties::*s,
        RefrigerantProperties::*cp, RefrigerantProperties::*beta, RefrigerantProperties::*kappa,
        RefrigerantProperties::*w, RefrigerantProperties::*eta, RefrigerantProperties::*lambda,
        RefrigerantProperties::*drhodp, RefrigerantProperties::*drhodh, RefrigerantProperties::*slope,
        RefrigerantProperties::*curvature;
    // Cell indices of the side's last evaluation, which serve as the starting hint of the next
    // search. Each side has its own because bubble and dew enthalpies lie in different columns of
    // the table.
    int SplineVLEFluidCache::*ip, SplineVLEFluidCache::*ih;
    // Derivatives of the surfaces at the saturated state. saturatedState writes them only when
    // derivatives are requested, so otherwise they may still belong to an earlier state.
    double SplineVLEFluidCache::*dsdp, SplineVLEFluidCache::*dsdh, SplineVLEFluidCache::*dTdp,
        SplineVLEFluidCache::*dTdh, SplineVLEFluidCache::*dcpdp, SplineVLEFluidCache::*dcpdh,
        SplineVLEFluidCache::*dbetadp, SplineVLEFluidCache::*dbetadh, SplineVLEFluidCache::*dkappadp,
        SplineVLEFluidCache::*dkappadh, SplineVLEFluidCache::*d2rhodhdp, SplineVLEFluidCache::*d2rhodh2,
        SplineVLEFluidCache::*d2rhodp2, SplineVLEFluidCache::*d2rhodpdh, SplineVLEFluidCache::*dwdp,
        SplineVLEFluidCache::*dwdh, SplineVLEFluidCache::*detadp, SplineVLEFluidCache::*detadh,
        SplineVLEFluidCache::*dlambdadp, SplineVLEFluidCache::*dlambdadh;
};

using RP = RefrigerantProperties;
using SC = SplineVLEFluidCache;

// The order follows the declarations in SideFields exactly. The liquid side mixes two naming
// styles (the _bubble fields, and the _l fields for transport and density derivatives), which is
// why the pairs are spelled out.
const SideFields kBubble{&RP::T_bubble,        &RP::d_bubble,       &RP::s_bubble,       &RP::cp_bubble,
                         &RP::beta_bubble,     &RP::kappa_bubble,   &RP::w_bubble,       &RP::eta_l,
                         &RP::lambda_l,        &RP::drhodp_hxi_l,   &RP::drhodh_pxi_l,   &RP::dh_ldp_sat,
                         &RP::d2hdp2_bubble,   &SC::ipBubble,       &SC::ihBubble,       &SC::dsdp_bubble,
                         &SC::dsdh_bubble,     &SC::dTdp_bubble,    &SC::dTdh_bubble,    &SC::dcpdp_bubble,
                         &SC::dcpdh_bubble,    &SC::dbetadp_bubble, &SC::dbetadh_bubble, &SC::dkappadp_bubble,
                         &SC::dkappadh_bubble, &SC::d2rhodhdp_bubble, &SC::d2rhodh2_bubble, &SC::d2rhodp2_bubble,
                         &SC::d2rhodpdh_bubble, &SC::dwdp_bubble,   &SC::dwdh_bubble,    &SC::detadp_bubble,
                         &SC::detadh_bubble,   &SC::dlambdadp_bubble, &SC::dlambdadh_bubble};
// The same order as kBubble, entry by entry, although the line breaks fall elsewhere.
const SideFields kDew{&RP::T_dew,        &RP::d_dew,       &RP::s_dew,        &RP::cp_dew,        &RP::beta_dew,
                      &RP::kappa_dew,    &RP::w_dew,       &RP::eta_v,        &RP::lambda_v,      &RP::drhodp_hxi_v,
                      &RP::drhodh_pxi_v, &RP::dh_vdp_sat,  &RP::d2hdp2_dew,   &SC::ipDew,         &SC::ihDew,
                      &SC::dsdp_dew,     &SC::dsdh_dew,    &SC::dTdp_dew,     &SC::dTdh_dew,      &SC::dcpdp_dew,
                      &SC::dcpdh_dew,    &SC::dbetadp_dew, &SC::dbetadh_dew,  &SC::dkappadp_dew,  &SC::dkappadh_dew,
                      &SC::d2rhodhdp_dew, &SC::d2rhodh2_dew, &SC::d2rhodp2_dew, &SC::d2rhodpdh_dew, &SC::dwdp_dew,
                      &SC::dwdh_dew,     &SC::detadp_dew,  &SC::detadh_dew,   &SC::dlambdadp_dew, &SC::dlambdadh_dew};

// The values of a saturated state into the record's fields of its side
// (the transport properties only with transport).
void storeSaturatedValues(const SideFields& side, const SplinePointValues& v, bool transport,
                          RefrigerantProperties* r) {
    // Pressure and enthalpy are not stored here: the callers set them, since the enthalpy comes
    // from the saturation line and not from the surfaces.
    r->*side.T = v.T;
    r->*side.d = v.d;
    r->*side.s = v.s;
    r->*side.cp = v.cp;
    r->*side.beta = v.beta;
    r->*side.kappa = v.kappa;
    r->*side.w = v.w;
    r->*side.drhodp = v.drhodp;
    r->*side.drhodh = v.drhodh;
    // Without transport the viscosity and conductivity fields keep what they held.
    if (!transport) return;
    r->*side.eta = v.eta;
    r->*side.lambda = v.lambda;
}

}  // namespace

// ---------------------------------------------------------------- saturation temperatures

namespace {

// The temperature at which the cubic spline of y over the n ascending knots
// x (second derivatives y2) reaches target; the ends of the knots outside
// its values. y rises with x (a saturation pressure over T).
double inverseOfRisingSpline(int n, const double* x, const double* y, const double* y2, double target) {
    // Both end tests are negated comparisons, so a target that is not a number ends here with the
    // first knot instead of entering the search.
    if (!(target > y[0])) return x[0];
    if (!(target < y[n - 1])) return x[n - 1];
    // Bisection over the knots keeps y[lo] <= target < y[hi] until the two are neighbours. With n
    // = 5 and a target between y[2] and y[3], mid = 2 moves lo to 2, then mid = 3 moves hi to 3
    // and the loop stops.
    int lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (y[mid] <= target ? lo : hi) = mid;
    }
    // The spline passes through its knots, so the target also lies between the spline's values at
    // a and b, and halving the interval closes in on a crossing.
    double a = x[lo], b = x[hi];
    // The width is relative: near 300 K it ends at about 3e-12 K, which an interval of 1 K reaches
    // after 39 halvings. The cap of 200 ends the loop where b is so close to zero that the
    // relative width cannot be met.
    for (int k = 0; k < 200 && b - a > 1e-14 * std::fabs(b); ++k) {
        const double m = 0.5 * (a + b);
        double f;
        NR_splint_index(x, y, y2, lo, m, &f);
        (f < target ? a : b) = m;
    }
    // The middle of the last bracket, at most half its width from the crossing.
    return 0.5 * (a + b);
}

}  // namespace

// Turns the saturation pressures over temperature into temperatures over pressure: each pressure
// knot is looked up on both curves, then the results are splined over the pressure knots. All
// checks come before the first write, so out is untouched when the result is false.
bool saturationTemperaturesFromPressureCurves(int n, const double* temperatureKnots, const double* pressureKnots,
                                              const double* bubblePressure, const double* bubblePressure_2,
                                              const double* dewPressure, const double* dewPressure_2, bool glideTables,
                                              double* out) {
    if (n < 2 || !temperatureKnots || !pressureKnots || !bubblePressure || !bubblePressure_2 || !dewPressure ||
        !dewPressure_2)
        return false;
    // The inversion needs strictly rising curves; a flat or falling stretch would give no unique
    // temperature. The condition is negated as a whole so that a knot that is not a number fails
    // it too.
    for (int k = 1; k < n; ++k)
        if (!(temperatureKnots[k] > temperatureKnots[k - 1] && bubblePressure[k] > bubblePressure[k - 1] &&
              dewPressure[k] > dewPressure[k - 1]))
            return false;
    // Tables marked as having a glide whose two pressure curves agree at every knot carry no glide
    // to invert, so they are turned down and the caller falls back on the temperature surface.
    if (glideTables && std::equal(bubblePressure, bubblePressure + n, dewPressure)) return false;
    // out holds four blocks of n values: bubble temperatures, their second derivatives, dew
    // temperatures, their second derivatives. For n = 3 they start at 0, 3, 6 and 9.
    double* bubbleT = out;
    double* dewT = out + 2 * n;
    for (int k = 0; k < n; ++k) {
        // A pressure knot beyond the values of a curve receives the first or last temperature
        // knot, so nothing is extrapolated.
        bubbleT[k] = inverseOfRisingSpline(n, temperatureKnots, bubblePressure, bubblePressure_2, pressureKnots[k]);
        dewT[k] = inverseOfRisingSpline(n, temperatureKnots, dewPressure, dewPressure_2, pressureKnots[k]);
    }
    // In the Numerical Recipes convention an end slope of 1e30 asks for a natural spline, with a
    // second derivative of zero at that end.
    NR_spline(pressureKnots, bubbleT, n, 1e30, 1e30, out + n);
    NR_spline(pressureKnots, dewT, n, 1e30, 1e30, out + 3 * n);
    return true;
}

// Empty vectors are the sign that no inverse curves exist: saturatedProperty and
// saturationTemperatures test bubbleTemperature for it. All four are therefore cleared first and
// filled only at the very end, so that no early return leaves a mixture of old and new curves.
void SplineTableSet::buildSaturationTemperatures() {
    const size_t n = static_cast<size_t>(nStepSat);
    bubbleTemperature.clear();
    dewTemperature.clear();
    bubbleTemperature_2.clear();
    dewTemperature_2.clear();
    // With a glide as well: the temperature surfaces at the dome's edges were
    // up to 0.07 K off the bubble and dew temperatures of a mixture (a
    // two-phase (p, T) 2 kJ/kg off), the inverse curves 0.1 mK.
    if (n < 2 || KnotspSat.size() < n || KnotsTSat.size() < n || bubblePressure.size() < n ||
        dewPressure.size() < n || bubblePressure_2.size() < n || dewPressure_2.size() < n)
        return;
    std::vector<double> out(4 * n);
    if (!saturationTemperaturesFromPressureCurves(nStepSat, KnotsTSat.data(), KnotspSat.data(), bubblePressure.data(),
                                                  bubblePressure_2.data(), dewPressure.data(), dewPressure_2.data(),
                                                  twoPhaseRegionFix, out.data()))
        return;  // no inverse: the temperature surface gives the temperatures
    // The slices follow the block order in which saturationTemperaturesFromPressureCurves writes
    // them.
    bubbleTemperature.assign(out.begin(), out.begin() + n);
    bubbleTemperature_2.assign(out.begin() + n, out.begin() + 2 * n);
    dewTemperature.assign(out.begin() + 2 * n, out.begin() + 3 * n);
    dewTemperature_2.assign(out.begin() + 3 * n, out.end());
}

// The inverse curves must exist, since back() on an empty vector is undefined; both callers here
// test bubbleTemperature first. The interval goes to k, which the callers point at the record's
// iSat.
void SplineInterpolationSolver::saturationTemperaturesAt(double p, int* k, double* TB, double* TD) const {
    // At the table's critical pressure and above, both temperatures are those of the last knot,
    // and k keeps its former value.
    if (p >= pCrit) {
        *TB = bubbleTemperature.back();
        *TD = dewTemperature.back();
        return;
    }
    // The pressure and interval of the saturation enthalpies at p.
    p = finitePressure(p);
    if (!stateLimitation) p = std::max(p, KnotspSat[0]);
    // p is passed by address because the search may limit it; the spline must then be evaluated at
    // the limited pressure, not at the one the caller gave.
    getSatPressureIndex(&p, k);
    NR_splint_index_pair(KnotspSat.data(), bubbleTemperature.data(), bubbleTemperature_2.data(),
                         dewTemperature.data(), dewTemperature_2.data(), *k, p, TB, TD);
}

void SplineInterpolationSolver::saturationTemperatures(double p, SplineVLEFluidCache* r) const {
    // Replaces the temperatures that the surfaces gave, so it has to run after the saturated
    // values are stored. Without inverse curves the surface temperatures stay.
    if (!bubbleTemperature.empty()) saturationTemperaturesAt(p, &r->iSat, &r->T_bubble, &r->T_dew);
}

// ---------------------------------------------------------------- saturation enthalpies

double SplineInterpolationSolver::saturationEnthalpy(bool dew, double p, SplineVLEFluidCache* r) const {
    const std::vector<double>& h = dew ? dewEnthalpy : bubbleEnthalpy;
    const std::vector<double>& h2 = dew ? dewEnthalpy_2 : bubbleEnthalpy_2;
    const SideFields& side = dew ? kDew : kBubble;
    // Without a usable line the result is -1, and the slope and curvature in the record are not
    // touched.
    if (h.empty() || nStepSat < 2 || Knotsp.size() < 2) return -1;
    // Two critical pressures count: that of the table and, where it is set, that of the record.
    // The lower of them ends the line.
    if (p >= pCrit || (r->pc > 0 && p >= r->pc)) {
        // The line ends in the critical state (as the saturation block at
        // such a pressure does): no slope and no curvature (not those of an
        // earlier pressure, which the derivatives would read).
        r->*side.slope = 0;
        r->*side.curvature = 0;
        // The record's critical enthalpy is preferred; without one the last knot of this side's
        // line takes its place.
        return r->pc > 0 ? r->hc : h[static_cast<size_t>(nStepSat) - 1];
    }
    // Below the first knot the line ends there (the state limitation draws
    // such pressures into the first interval instead).
    p = finitePressure(p);
    if (!stateLimitation) p = std::max(p, KnotspSat[0]);
    // Both sides share the pressure knots and hence iSat, so a dew call directly after a bubble
    // call at the same pressure starts from the right interval.
    getSatPressureIndex(&p, &r->iSat);
    double value, slope, curvature;
    NR_splint_index_1st_and_2nd(KnotspSat.data(), h.data(), h2.data(), r->iSat, p, &value, &slope, &curvature);
    // The derivatives along the saturation line go into the record as a side effect, so a plain
    // enthalpy getter also updates them.
    r->*side.slope = slope;
    r->*side.curvature = curvature;
    return value;
}

double SplineInterpolationSolver::h_bubble_pxi(double p, const double*, RefrigerantProperties* r) {
    if (refusedSaturationInput(p, "pressure", r, "SplineInterpolationSolver::h_bubble_pxi", pressureLow(), pressureHigh()))
        return -1;
    // The cast is unchecked: the record must have been created as a SplineVLEFluidCache, as in the
    // other methods that take a RefrigerantProperties pointer.
    return saturationEnthalpy(false, p, static_cast<SplineVLEFluidCache*>(r));
}

double SplineInterpolationSolver::h_dew_pxi(double p, const double*, RefrigerantProperties* r) {
    if (refusedSaturationInput(p, "pressure", r, "SplineInterpolationSolver::h_dew_pxi", pressureLow(), pressureHigh()))
        return -1;
    return saturationEnthalpy(true, p, static_cast<SplineVLEFluidCache*>(r));
}

// ---------------------------------------------------------------- getters

double SplineInterpolationSolver::criticalKnotValue(const CellGrid& surface) const {
    // The knot may be the far corner of the last cell of a row or column.
    const int i = std::min(iPcrit + 1, nStepp - 2), j = std::min(iHcrit, nSteph - 2);
    // The critical knot is row iPcrit + 1 and column iHcrit. With nStepp = 10 and iPcrit = 8 the
    // row is 9, but the last cell is 8, so i is limited to 8 and the knot is read as that cell's
    // upper corner.
    double f, fp, fh;
    NR_bcu_evaluate(Knotsp.data(), Knotsh.data(), surface.get(), i, j, &f, Knotsp[static_cast<size_t>(iPcrit) + 1],
                    Knotsh[static_cast<size_t>(iHcrit)], &fp, &fh);
    return f;
}

// Returns one property of one side at p, or -1 when the input is refused or the surface is absent.
// It leaves the saturated value fields alone but updates the cell hints, iSat and the slope and
// curvature of the line.
double SplineInterpolationSolver::saturatedProperty(bool dew, int property, double p, const double* xi,
                                                    RefrigerantProperties* props) {
    auto* r = static_cast<SplineVLEFluidCache*>(props);
    const SplineStoredProperty& stored = splineStoredProperties[property];
    const CellGrid& surface = this->*stored.surface;
    if (refusedSaturationInput(p, "pressure", props, "SplineInterpolationSolver::saturatedProperty", pressureLow(),
                               pressureHigh()))
        return -1;
    if (!surface || nStepp < 3) return -1;
    // From the critical pressure on both sides are the same state, so the side no longer matters.
    // Properties with a stored critical constant return it; the others are read from the surface
    // at the critical knot.
    if (p >= pCrit) {
        switch (stored.kind) {
        case PRECONDITIONING_DENSITY: return dCrit;
        case PRECONDITIONING_TEMPERATURE: return TCrit;
        case PRECONDITIONING_SPECIFIC_HEAT_CAPACITY: return cpCrit;
        case PRECONDITIONING_EXPANSION_COEFFICIENT: return betaCrit;
        case PRECONDITIONING_COMPRESSIBILITY: return kappaCrit;
        case PRECONDITIONING_THERMAL_CONDUCTIVITY: return lambdaCrit;
        default: return criticalKnotValue(surface);
        }
    }
    // Property 0 is the temperature. Taking it from the inverse curves keeps the getter in
    // agreement with the temperatures that saturationTemperatures puts into the record.
    if (property == 0 && !bubbleTemperature.empty()) {
        double TB, TD;
        saturationTemperaturesAt(p, &r->iSat, &TB, &TD);
        return dew ? TD : TB;
    }
    const SideFields& side = dew ? kDew : kBubble;
    // The line's enthalpy at p (the line limits p itself), then the surface
    // at the limited p: the saturated state of the two-phase states at p.
    // (The enthalpy at the limited pressure limited again was another
    // pressure's below the first knot.)
    double pl = finitePressure(p);
    double h = dew ? h_dew_pxi(pl, xi, r) : h_bubble_pxi(pl, xi, r);
    // Both searches may limit the value they are given, and they store the cell in this side's
    // hints. The evaluation below needs the limited values together with these cells.
    getPressureIndex(&pl, &(r->*side.ip));
    h = finiteValue(h);
    getEnthalpyIndex(&h, &(r->*side.ih));
    double f, fp, fh;
    NR_bcu_evaluate(Knotsp.data(), Knotsh.data(), surface.get(), r->*side.ip, r->*side.ih, &f, pl, h, &fp, &fh);
    // The surface stores the property in its preconditioned form, so the interpolated value has to
    // be transformed back.
    return Vedur_PropertyPreconditioning_inversion(f, stored.kind);
}

// The number is the position in splineStoredProperties, and bubble and dew getters of one property
// differ only in the flag. Reordering that table would silently redirect these getters.
#define VEDUR_SPLINE_SATURATED_GETTER(name, dew, property)                                                \
    double SplineInterpolationSolver::name(double p, const double* xi, RefrigerantProperties* r) {       \
        return saturatedProperty(dew, property, p, xi, r);                                                \
    }
VEDUR_SPLINE_SATURATED_GETTER(T_bubble_pxi, false, 0)
VEDUR_SPLINE_SATURATED_GETTER(T_dew_pxi, true, 0)
VEDUR_SPLINE_SATURATED_GETTER(d_bubble_pxi, false, 1)
VEDUR_SPLINE_SATURATED_GETTER(d_dew_pxi, true, 1)
VEDUR_SPLINE_SATURATED_GETTER(s_bubble_pxi, false, 2)
VEDUR_SPLINE_SATURATED_GETTER(s_dew_pxi, true, 2)
VEDUR_SPLINE_SATURATED_GETTER(cp_bubble_pxi, false, 3)
VEDUR_SPLINE_SATURATED_GETTER(cp_dew_pxi, true, 3)
VEDUR_SPLINE_SATURATED_GETTER(beta_bubble_pxi, false, 4)
VEDUR_SPLINE_SATURATED_GETTER(beta_dew_pxi, true, 4)
VEDUR_SPLINE_SATURATED_GETTER(kappa_bubble_pxi, false, 5)
VEDUR_SPLINE_SATURATED_GETTER(kappa_dew_pxi, true, 5)
VEDUR_SPLINE_SATURATED_GETTER(w_bubble_pxi, false, 6)
VEDUR_SPLINE_SATURATED_GETTER(w_dew_pxi, true, 6)
VEDUR_SPLINE_SATURATED_GETTER(eta_bubble_pxi, false, 7)
VEDUR_SPLINE_SATURATED_GETTER(eta_dew_pxi, true, 7)
VEDUR_SPLINE_SATURATED_GETTER(lambda_bubble_pxi, false, 8)
VEDUR_SPLINE_SATURATED_GETTER(lambda_dew_pxi, true, 8)
#undef VEDUR_SPLINE_SATURATED_GETTER

double SplineInterpolationSolver::sigma_T(double T, RefrigerantProperties*) const {
    // -1 says that the table has no surface tension, unlike the 0 returned from the critical
    // temperature on.
    if (sigmaBubble.empty() || nStepSat < 2) return -1;
    // None at and above the critical temperature; beyond the last knot the
    // curve ends there (never extrapolated), and it never goes below zero.
    if (!(T < TCrit)) return 0;
    double Tl = std::min(T, KnotsTSat[static_cast<size_t>(nStepSat) - 1]);
    if (!stateLimitation) Tl = std::max(Tl, KnotsTSat[0]);
    // The record is not used here, so the search starts from interval 0 and no cached hint
    // changes.
    int k = 0;
    getSatTemperatureIndex(&Tl, &k);
    double sigma, slope;
    NR_splint_index_1st(KnotsTSat.data(), sigmaBubble.data(), sigmaBubble_2.data(), k, Tl, &sigma, &slope);
    return std::max(sigma, 0.0);
}

// ---------------------------------------------------------------- saturation states

void SplineInterpolationSolver::saturatedState(bool dew, double p, double h, SplineVLEFluidCache* r) const {
    const SideFields& side = dew ? kDew : kBubble;
    // Without surfaces only temperature, density and entropy are marked with -1.
    if (!sCMatrix || nStepp < 3) {
        r->*side.T = r->*side.d = r->*side.s = -1;
        return;
    }
    // With sphFundamental neither the derivatives nor the transport properties are delivered,
    // whatever the record requests.
    const bool derivatives = r->derivativesRequested && !sphFundamental;
    SplinePointValues v{};
    // Passing the side's own hints lets the search begin at the cell of its previous state and
    // leaves the new cell there for the next one.
    Values(p, h, &v, &(r->*side.ip), &(r->*side.ih), derivatives);
    storeSaturatedValues(side, v, !sphFundamental, r);
    if (sphFundamental || !derivatives) return;
    r->*side.dsdp = v.dsdp;
    r->*side.dsdh = v.dsdh;
    r->*side.dTdp = v.dTdp;
    r->*side.dTdh = v.dTdh;
    r->*side.dcpdp = v.dcpdp;
    r->*side.dcpdh = v.dcpdh;
    r->*side.dbetadp = v.dbetadp;
    r->*side.dbetadh = v.dbetadh;
    r->*side.dkappadp = v.dkappadp;
    r->*side.dkappadh = v.dkappadh;
    r->*side.d2rhodhdp = v.d2rhodhdp;
    r->*side.d2rhodh2 = v.d2rhodh2;
    r->*side.d2rhodp2 = v.d2rhodp2;
    r->*side.d2rhodpdh = v.d2rhodpdh;
    r->*side.dwdp = v.dwdp;
    r->*side.dwdh = v.dwdh;
    r->*side.detadp = v.detadp;
    r->*side.detadh = v.detadh;
    r->*side.dlambdadp = v.dlambdadp;
    r->*side.dlambdadh = v.dlambdadh;
}

// Fills both enthalpies with their slopes and curvatures in one evaluation, where two calls of
// saturationEnthalpy would search the interval twice.
void SplineInterpolationSolver::saturationEnthalpies(double p, SplineVLEFluidCache* r) const {
    // The special cases go through the single-side method, which supplies the critical enthalpy or
    // -1. The negated comparison also sends a pressure that is not a number that way.
    if (!(p < pCrit) || bubbleEnthalpy.empty() || dewEnthalpy.empty() || nStepSat < 2 || Knotsp.size() < 2) {
        r->h_bubble = saturationEnthalpy(false, p, r);
        r->h_dew = saturationEnthalpy(true, p, r);
        return;
    }
    // Both lines share the knots: one interval for both.
    double ps = finitePressure(p);
    if (!stateLimitation) ps = std::max(ps, KnotspSat[0]);
    ps = saturationInterval(ps, &r->iSat, r->kept);
    NR_splint_index_1st_and_2nd_pair(KnotspSat.data(), bubbleEnthalpy.data(), bubbleEnthalpy_2.data(),
                                     dewEnthalpy.data(), dewEnthalpy_2.data(), r->iSat, ps, &r->h_bubble,
                                     &r->dh_ldp_sat, &r->d2hdp2_bubble, &r->h_dew, &r->dh_vdp_sat, &r->d2hdp2_dew);
}

// h_bubble and h_dew must already belong to p: they are read here and not computed, so
// saturationEnthalpies has to run first.
void SplineInterpolationSolver::saturatedCells(double p, SplineVLEFluidCache* r, SplineCellPoint* at) const {
    // One pressure for both sides; each side's cell from its own hint.
    at[0].i = r->ipBubble;
    // The limited pressure goes to both points, so the dew side only needs its row looked up.
    at[0].p = at[1].p = pressureCell(finitePressure(p), &at[0].i, r->kept);
    at[1].i = hintedPressureCell(at[1].p, r->ipDew, r->kept);
    at[0].j = r->ihBubble;
    at[1].j = r->ihDew;
    at[0].h = r->h_bubble;
    at[1].h = r->h_dew;
    // Only the copies in the cell points can be limited to the table; the enthalpies in the record
    // stay as the saturation lines gave them.
    usableEnthalpyIndex(&at[0].h, &at[0].j);
    usableEnthalpyIndex(&at[1].h, &at[1].j);
    // The cells found become the hints for the next pressure.
    r->ipBubble = at[0].i;
    r->ihBubble = at[0].j;
    r->ipDew = at[1].i;
    r->ihDew = at[1].j;
}

void SplineInterpolationSolver::saturatedStatesPacked(double p, SplineVLEFluidCache* r) const {
    // Both cells found first and evaluated in one pass, so that both are on
    // their way from memory at once.
    SplineCellPoint at[2];
    saturatedCells(p, r, at);
    saturatedStatesAt(at, r);
}

// Shared by the immediate and the deferred path, so it depends only on the cell points and the
// record. Element 0 is the bubble side and element 1 the dew side, as saturatedCells fills them.
void SplineInterpolationSolver::saturatedStatesAt(const SplineCellPoint* at, SplineVLEFluidCache* r) const {
    SplinePointValues v[2];
    evaluatePacked(at, v, 2);
    storeSaturatedValues(kBubble, v[0], true, r);
    storeSaturatedValues(kDew, v[1], true, r);
    // The pressure is taken from the record because a deferred call has no pressure argument;
    // p_bubble and p_dew are equal on this path. The call comes last since it overwrites the
    // temperatures just stored.
    saturationTemperatures(r->p_bubble, r);
}

// Gives both sides the record's critical values. Pressure and temperature are arguments because
// the callers differ: a pressure input brings its own p with T_cct, a temperature input brings
// p_cct with its own T.
void SplineInterpolationSolver::criticalSaturationState(double p, double T, RefrigerantProperties* r) const {
    r->p_bubble = r->p_dew = p;
    r->d_bubble = r->d_dew = r->dc;
    r->h_bubble = r->h_dew = r->hc;
    r->s_bubble = r->s_dew = r->sc;
    r->T_bubble = r->T_dew = T;
    r->cp_bubble = r->cp_dew = r->cpc;
    r->beta_bubble = r->beta_dew = r->betac;
    r->kappa_bubble = r->kappa_dew = r->kappac;
    r->eta_l = r->eta_v = r->etac;
    r->lambda_l = r->lambda_v = r->lambdac;
    // The speed of sound of the critical knots, not that of an earlier pressure.
    r->w_bubble = r->w_dew = wCMatrix && nStepp >= 3 ? criticalKnotValue(wCMatrix) : -1;
}

void SplineInterpolationSolver::computeSaturationProperties_pxi(double p, const double*, RefrigerantProperties* props) {
    saturationAtPressure(p, props, false);
}

void SplineInterpolationSolver::computeSaturationEnthalpies_pxi(double p, const double*,
                                                                RefrigerantProperties* props) {
    // On the fast path this leaves the saturated states to computeDeferredSaturatedStates; on the
    // other path everything is computed at once.
    saturationAtPressure(p, props, true);
}

void SplineInterpolationSolver::computeDeferredSaturatedStates(RefrigerantProperties* props) {
    auto* r = static_cast<SplineVLEFluidCache*>(props);
    // Relies on deferredCells and p_bubble as saturationAtPressure left them, so the record must
    // not have moved to another pressure in between.
    saturatedStatesAt(r->deferredCells, r);
}

// Common body of the two pressure entry points. The enthalpies always come before the states,
// because the saturated states are looked up on the surfaces at (p, h).
void SplineInterpolationSolver::saturationAtPressure(double p, RefrigerantProperties* props, bool defer) {
    const TableBounds b = currentBounds();
    if (refusedSaturationBlock(p, "pressure", props, "SplineInterpolationSolver::computeSaturationProperties_pxi",
                               b.pLow, b.pHigh))
        return;
    auto* r = static_cast<SplineVLEFluidCache*>(props);
    r->p_bubble = r->p_dew = p;
    if (p >= r->pc) {
        criticalSaturationState(p, r->T_cct, r);
        return;
    }
    if (fastPath(r)) {
        saturationEnthalpies(p, r);
        if (defer) {
            // The cells found now, so that the hints for the next pressure
            // are those of an evaluation.
            saturatedCells(p, r, r->deferredCells);
            // Tells later readers of the record that the enthalpies are valid but the remaining
            // saturated properties are still to be evaluated from deferredCells.
            r->saturatedStatesDeferred = true;
            r->deferredLeadingKnown = false;
        } else {
            saturatedStatesPacked(p, r);
        }
        return;
    }
    // The general path ignores defer. Each side is finished in turn, and the inverse curves then
    // replace the surface temperatures.
    r->h_bubble = saturationEnthalpy(false, p, r);
    saturatedState(false, p, r->h_bubble, r);
    r->h_dew = saturationEnthalpy(true, p, r);
    saturatedState(true, p, r->h_dew, r);
    saturationTemperatures(p, r);
}

void SplineInterpolationSolver::computeSaturationProperties_Txi(double T, const double* xi,
                                                               RefrigerantProperties* props) {
    const char* function = "SplineInterpolationSolver::computeSaturationProperties_Txi";
    // From the lowest saturation temperature of the table on.
    const double TLow = nStepSat >= 2 && !KnotsTSat.empty() ? KnotsTSat[0] : 0;
    if (refusedSaturationBlock(T, "temperature", props, function, TLow)) return;
    auto* r = static_cast<SplineVLEFluidCache*>(props);
    if (T >= TCrit || nStepSat < 2 || bubblePressure.empty()) {
        // (A range that ends below the critical pressure has no critical
        // state: none at temperatures whose saturation lies beyond it.)
        if (nStepp >= 3 && r->p_cct > pressureHigh())
            refusedSaturationBlock(r->p_cct, "pressure", props, function, pressureLow(), pressureHigh());
        else
            criticalSaturationState(r->p_cct, T, r);
        return;
    }
    // Beyond the temperature knots the pressure lines end at them (below
    // the first one the state limitation draws T into the first interval).
    double Tl = std::min(T, KnotsTSat[static_cast<size_t>(nStepSat) - 1]);
    if (!stateLimitation) Tl = std::max(Tl, KnotsTSat[0]);
    // One interval serves both pressure lines since they share the temperature knots.
    getSatTemperatureIndex(&Tl, &r->iSat);
    double slope;
    NR_splint_index_1st(KnotsTSat.data(), bubblePressure.data(), bubblePressure_2.data(), r->iSat, Tl, &r->p_bubble,
                        &slope);
    NR_splint_index_1st(KnotsTSat.data(), dewPressure.data(), dewPressure_2.data(), r->iSat, Tl, &r->p_dew, &slope);
    // Saturation pressures beyond the table's last pressure: none.
    if (refusedSaturationBlock(std::max(r->p_bubble, r->p_dew), "pressure", props, function, pressureLow(),
                               pressureHigh()))
        return;
    // With a glide the two pressures differ at one temperature, so each side is evaluated at its
    // own. These calls also move iSat from the temperature interval to a pressure interval.
    r->h_bubble = h_bubble_pxi(r->p_bubble, xi, r);
    saturatedState(false, r->p_bubble, r->h_bubble, r);
    r->h_dew = h_dew_pxi(r->p_dew, xi, r);
    saturatedState(true, r->p_dew, r->h_dew, r);
    // The surfaces return the temperature only approximately, so the requested one is written last
    // and the record reproduces its input exactly.
    r->T_bubble = r->T_dew = T;
}

void SplineInterpolationSolver::computeSaturationProperties_dxi(double d, const double* xi,
                                                               RefrigerantProperties* props) {
    // The lowest saturation temperature of the table is handed over as the lower limit, or 0 when
    // there are no saturation knots.
    tableSaturationAtDensity(*this, d, xi, props, nStepSat >= 2 && !KnotsTSat.empty() ? KnotsTSat[0] : 0,
                             "SplineInterpolationSolver::computeSaturationProperties_dxi");
}

// ---------------------------------------------------------------- residuals and root searches

double SplineInterpolationSolver::residualBubbleSpecificEnthalpy(void* data, double p) {
    // The root finder passes its data through as an untyped pointer, so it must be given an
    // EnthalpyResidualData. This pair of residuals asks the source medium itself and not the
    // splines; the bubble enthalpy is output 1 and the dew enthalpy output 6.
    const auto* e = static_cast<const EnthalpyResidualData*>(data);
    double out[10];
    Vedur_VLEFluid_saturationProperties_pxi(p, e->xi, sourceObject, &out[0], &out[1], &out[2], &out[3], &out[4],
                                            &out[5], &out[6], &out[7], &out[8], &out[9]);
    return out[1] - e->target;
}

double SplineInterpolationSolver::residualDewSpecificEnthalpy(void* data, double p) {
    const auto* e = static_cast<const EnthalpyResidualData*>(data);
    double out[10];
    Vedur_VLEFluid_saturationProperties_pxi(p, e->xi, sourceObject, &out[0], &out[1], &out[2], &out[3], &out[4],
                                            &out[5], &out[6], &out[7], &out[8], &out[9]);
    return out[6] - e->target;
}

double SplineInterpolationSolver::splineEnthalpyResidual(bool dew, void* data, double p) const {
    const auto* e = static_cast<const EnthalpyResidualData*>(data);
    const std::vector<double>& h = dew ? dewEnthalpy : bubbleEnthalpy;
    const std::vector<double>& h2 = dew ? dewEnthalpy_2 : bubbleEnthalpy_2;
    // A residual that is not a number marks the absence of a line; zero would be taken for a root.
    if (h.empty() || nStepSat < 2) return std::nan("");
    p = finitePressure(p);
    int k = 0;
    getSatPressureIndex(&p, &k);
    double value, slope;
    NR_splint_index_1st(KnotspSat.data(), h.data(), h2.data(), k, p, &value, &slope);
    // Positive where the line lies above the target: 420 on the line against a target of 400 gives
    // 20. The root search depends on the sign change between its two ends.
    return value - e->target;
}

double SplineInterpolationSolver::residualSplineBubbleSpecificEnthalpy(void* data, double p) {
    return splineEnthalpyResidual(false, data, p);
}

double SplineInterpolationSolver::residualSplineDewSpecificEnthalpy(void* data, double p) {
    return splineEnthalpyResidual(true, data, p);
}

// Each finder is bound to this solver and to one residual, so the object must stay at its address
// while they are in use. pressure_hDew and pressure_hBubble return -1 until this has run.
void SplineInterpolationSolver::createRootFinders() {
    const auto make = [this](Residual residual) {
        auto finder = std::make_unique<CBrent<SplineInterpolationSolver>>(this, residual, 1e-9);
        finder->maxIterations = 50;
        finder->eps = 1e-12;
        return finder;
    };
    brentDew = make(&SplineInterpolationSolver::residualDewSpecificEnthalpy);
    brentSplineDew = make(&SplineInterpolationSolver::residualSplineDewSpecificEnthalpy);
    brentBubble = make(&SplineInterpolationSolver::residualBubbleSpecificEnthalpy);
    brentSplineBubble = make(&SplineInterpolationSolver::residualSplineBubbleSpecificEnthalpy);
}

// Finds the pressure between p1 and p2 at which the dew line has enthalpy h. Dew enthalpy commonly
// rises and then falls with pressure, so the two limits must enclose a single sign change and
// thereby also choose the branch.
int SplineInterpolationSolver::pressure_hDew(double h, double p1, double p2, double* p) {
    if (!brentSplineDew) return -1;
    // The spline residual reads only the target enthalpy, so this composition has no influence on
    // the root.
    const double xi[1] = {1};
    EnthalpyResidualData data{1, xi, h};
    double root = *p;
    // The root is copied out whatever the status, so callers have to look at the status before
    // they use *p.
    const int status = brentSplineDew->zbrent(&data, p1, p2, &root);
    *p = root;
    return status;
}

// The counterpart on the bubble line, with the same demands on p1 and p2 and the same handling of
// the status.
int SplineInterpolationSolver::pressure_hBubble(double h, double p1, double p2, double* p) {
    if (!brentSplineBubble) return -1;
    const double xi[1] = {1};
    EnthalpyResidualData data{1, xi, h};
    double root = *p;
    const int status = brentSplineBubble->zbrent(&data, p1, p2, &root);
    *p = root;
    return status;
}

}  // namespace Vedur
