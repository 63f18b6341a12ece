// Bubble, dew and flash results of SplineMixtureSolver from its tables: each
// quantity is interpolated along every pressure row (over the row's own
// axis) and then across the pressure grid by a natural cubic spline whose
// weights are computed once per pressure and shared by every quantity.
#include <cmath>
#include <cstdio>
#include <string>

#include "mixture/SplineMixtureSolver.h"

namespace Vedur {

namespace {

// Data of the bubble- and dew-pressure searches.
struct PressureSearchData {
    // Number of fractions held in xi; pressureSearch sets it to 2.
    int nc;
    // Both fractions of the overall composition, summing to 1. temperatureAt reads the first one
    // only.
    double xi[2];
    // The temperature in K that the bubble or dew line has to reach; the residuals subtract the
    // line's temperature from it.
    double T;
};

// Outputs are optional throughout: a null pointer means that the caller does not want the value.
void setIfGiven(double* target, double value) {
    if (target) *target = value;
}

// Writes a composition vector of two entries from its first entry.
void setComposition(double* target, double first) {
    if (!target) return;
    target[0] = first;
    target[1] = 1 - first;
}

// Marks both entries of a composition output as not available.
void setCompositionFailed(double* target) {
    if (!target) return;
    target[0] = target[1] = -1;
}

}  // namespace

const RefrigerantProperties* SplineMixtureSolver::messageRecord(const RefrigerantProperties* record) const {
    return record ? record : defaultProperties;
}

// Common entry check of the line temperatures, the pressure searches and the flash. A caller that
// has only one of p and T passes 1 for the other, which always passes. Of the composition only the
// presence and the finiteness of the first entry are tested; its range is not.
bool SplineMixtureSolver::usableInputs(const char* function, double p, double T, const double* xi,
                                       const RefrigerantProperties* record) const {
    const RefrigerantProperties* to = messageRecord(record);
    if (!hasTables()) {
        reportTo(to, nullptr, function, "The solver holds no equilibrium tables.\n");
        return false;
    }
    // Written as !(p > 0) and not as p <= 0 because comparisons with NaN are false, so this form
    // refuses NaN as well. Positive infinity does pass p > 0 and is caught by isfinite.
    if (!(p > 0) || !std::isfinite(p) || !(T > 0) || !std::isfinite(T)) {
        reportTo(to, nullptr, function, "Pressure and temperature must be positive numbers (p=%g, T=%g).\n", p, T);
        return false;
    }
    if (!xi || !std::isfinite(xi[0])) {
        reportTo(to, nullptr, function, "The composition is missing or not a number.\n");
        return false;
    }
    return true;
}

// Gives the temperature of the bubble or dew line at p and xi[0]. The tables do not hold T but its
// relative position tau between the two saturation curves at p, so tau is interpolated first and
// then scaled back. With Tmin = 300 K, Tmax = 400 K and tau = 0.25 the result is 325 K. The same
// tau is then the argument for the densities of both phases and the composition of the other
// phase. On refused inputs the return value and the given outputs are -1.
double SplineMixtureSolver::temperatureAt(bool dewSide, double p, const double* xi, double* dLiquid, double* dVapour,
                                          double* xiOther, RefrigerantProperties* record) {
    const char* function =
        dewSide ? "SplineMixtureSolver::VellingscherTDew_pxi" : "SplineMixtureSolver::VellingscherTBubble_pxi";
    if (!usableInputs(function, p, 1, xi, record)) {
        setIfGiven(dLiquid, -1);
        setIfGiven(dVapour, -1);
        setCompositionFailed(xiOther);
        return -1;
    }
    const double Tmax = TSatMax_p(p), Tmin = TSatMin_p(p);
    // Has to come before the acrossGrid calls: they combine the pressure rows with the weights
    // held in weights_, which belong to the pressure last evaluated. Another call at a different
    // pressure replaces them.
    weights_.evaluateAt(p);
    const double tau = acrossGridAtFixedArgument(dewSide ? TAU_V : TAU_L, xi[0]);
    const double T = Tmin + tau * (Tmax - Tmin);
    // The other phase's composition is splined over that phase's axis.
    const int liquid[2] = {D_L, XI_L}, vapour[2] = {D_V, XI_V};
    double ofLiquid[2], ofVapour[2];
    // The count selects what is computed: density alone for the phase whose composition is the
    // given xi, density and composition for the other one. The second entry of the first phase's
    // array therefore stays unset, and the choice by dewSide further down must match these counts.
    acrossGrid(liquid, dewSide ? 2 : 1, tau, ofLiquid, nullptr, nullptr);
    acrossGrid(vapour, dewSide ? 1 : 2, tau, ofVapour, nullptr, nullptr);
    setIfGiven(dLiquid, ofLiquid[0]);
    setIfGiven(dVapour, ofVapour[0]);
    setComposition(xiOther, dewSide ? ofLiquid[1] : ofVapour[1]);
    const RefrigerantProperties* to = messageRecord(record);
    // An absurd temperature is only reported, not replaced: the caller still receives T and the
    // outputs already written.
    if (T > 1e12) reportTo(to, nullptr, function, "T=%f at p=%f and xi=%f\n", T, p, xi[0]);
    if (T < -1e12) reportTo(to, nullptr, function, "T=%f at p=%f and xi=%f\n", T, p, xi[0]);
    return T;
}

double SplineMixtureSolver::VellingscherTBubble_pxi(double p, const double* xi, double* dLiquid, double* dVapour,
                                                    double* xiVapour, RefrigerantProperties* record) {
    return temperatureAt(false, p, xi, dLiquid, dVapour, xiVapour, record);
}

double SplineMixtureSolver::VellingscherTDew_pxi(double p, const double* xi, double* dLiquid, double* dVapour,
                                                 double* xiLiquid, RefrigerantProperties* record) {
    return temperatureAt(true, p, xi, dLiquid, dVapour, xiLiquid, record);
}

// Objective of the bubble-pressure search: zero where the bubble line passes through the wanted
// temperature, positive where the line lies below it. Messages go to the solver's own record,
// since the search data carry none. Each evaluation also moves weights_ to the pressure tried.
double SplineMixtureSolver::ResidualBubbleTemperature(void* data, double p) {
    const PressureSearchData* search = static_cast<const PressureSearchData*>(data);
    double dLiquid, dVapour, xiVapour[2];
    return search->T - temperatureAt(false, p, search->xi, &dLiquid, &dVapour, xiVapour, defaultProperties);
}

// The same objective for the dew line, with the same sign convention.
double SplineMixtureSolver::ResidualDewTemperature(void* data, double p) {
    const PressureSearchData* search = static_cast<const PressureSearchData*>(data);
    double dLiquid, dVapour, xiLiquid[2];
    return search->T - temperatureAt(true, p, search->xi, &dLiquid, &dVapour, xiLiquid, defaultProperties);
}

double SplineMixtureSolver::ResidualBubbleOrDew(bool dewSide, void* data, double p) {
    return dewSide ? ResidualDewTemperature(data, p) : ResidualBubbleTemperature(data, p);
}

// Finds the pressure at which the bubble or dew line has temperature T by inverting temperatureAt
// over the pressure grid. The residuals at both grid ends first decide whether there is a root to
// look for; the root is then evaluated once more to fill the outputs. Refused inputs, a line that
// does not reach T and a search that fails all end in the -1 outputs at the bottom.
double SplineMixtureSolver::pressureSearch(bool dewSide, double T, const double* xi, double* dLiquid,
                                           double* dVapour, double* xiOther, RefrigerantProperties* record) {
    const char* function =
        dewSide ? "SplineMixtureSolver::VellingscherpDew_Txi" : "SplineMixtureSolver::VellingscherpBubble_Txi";
    double root = -1;
    // No pressure is known yet, so 1 stands in for it in the check.
    if (usableInputs(function, 1, T, xi, record)) {
        PressureSearchData data{2, {xi[0], 1 - xi[0]}, T};
        // The line reaches T within the tables' pressures where its
        // temperatures at the first and the last pressure lie on either side
        // of T; else no search is made, and the message says so in terms of
        // the line.
        const double low = ResidualBubbleOrDew(dewSide, &data, pGrid.front());
        const double high = ResidualBubbleOrDew(dewSide, &data, pGrid.back());
        // Equal signs at both ends mean no bracket. For T = 300 K and a line running from 280 to
        // 350 K the residuals are 20 and -50, their product is negative and the search runs; for T
        // = 400 K they are 120 and 50 and it does not. The negated form also sends a NaN product
        // into this branch.
        if (!(low * high <= 0)) {
            // Not an error of the call: a state whose phase the other line
            // decides needs none. Kept as the reason of the missing values.
            char text[320];
            // Since low is T minus the line's temperature, T - low gives that temperature back:
            // 300 - 20 = 280 K in the example above. The buffer bounds the text; snprintf cuts off
            // whatever would not fit.
            snprintf(text, sizeof text,
                     "No %s pressure at T = %g K for xi = %g: within the pressures of the equilibrium tables (%g to "
                     "%g Pa) the %s temperature of this composition runs from %g to %g K.",
                     dewSide ? "dew" : "bubble", T, xi[0], pGrid.front(), pGrid.back(), dewSide ? "dew" : "bubble",
                     T - low, T - high);
            // The reason is stored in the caller's record if given, else in the solver's own, and
            // is dropped if neither exists. Reasons accumulate: a later one is appended after a
            // space and keeps its capital, while the first starts in lower case.
            RefrigerantProperties* target = record ? record : defaultProperties;
            if (target) {
                // (The first sentence follows a colon.)
                if (target->unavailableReason.empty())
                    text[0] = 'n';
                else
                    target->unavailableReason += " ";
                target->unavailableReason += text;
            }
        } else {
            CBrent<SplineMixtureSolver>& brent = dewSide ? brentDew : brentBubble;
            // A return value of 0 is taken as success, with the pressure in root.
            if (brent.zbrent(&data, pGrid.front(), pGrid.back(), &root) == 0) {
                // The last pressure tried by the search need not be the root, so the line is
                // evaluated again at the root; this also brings weights_ to that pressure and
                // sends messages to the caller's record.
                temperatureAt(dewSide, root, xi, dLiquid, dVapour, xiOther, record);
                return root;
            }
        }
    }
    setIfGiven(dLiquid, -1);
    setIfGiven(dVapour, -1);
    setCompositionFailed(xiOther);
    return -1;
}

double SplineMixtureSolver::VellingscherpBubble_Txi(double T, const double* xi, double* dLiquid, double* dVapour,
                                                    double* xiVapour, RefrigerantProperties* record) {
    return pressureSearch(false, T, xi, dLiquid, dVapour, xiVapour, record);
}

double SplineMixtureSolver::VellingscherpDew_Txi(double T, const double* xi, double* dLiquid, double* dVapour,
                                                 double* xiLiquid, RefrigerantProperties* record) {
    return pressureSearch(true, T, xi, dLiquid, dVapour, xiLiquid, record);
}

// Two-phase state at p, T and overall composition. Temperature becomes tau, the tables give both
// saturated phases with their derivatives by p and tau, the lever rule gives the vapour share, and
// the chain rule turns the derivatives into those at constant enthalpy. Messages go to the
// solver's own record, as the call has none.
void SplineMixtureSolver::VellingscherFlash(double p, double T, const double* xi, double* q, double* xiLiquid,
                                            double* xiVapour, double* dLiquid, double* dVapour, double* hLiquid,
                                            double* hVapour, double* sLiquid, double* sVapour, double* drhodp_hxi,
                                            double* drhodh_pxi, double* drhodxi_ph, double* dTdh_p, double* dTdp_h,
                                            double*, double*, double*, double*, double*) {
    const char* function = "SplineMixtureSolver::VellingscherFlash";
    if (!usableInputs(function, p, T, xi, defaultProperties)) {
        for (double* out :
             {q, dLiquid, dVapour, hLiquid, hVapour, sLiquid, sVapour, drhodp_hxi, drhodh_pxi, drhodxi_ph, dTdh_p, dTdp_h})
            setIfGiven(out, -1);
        setCompositionFailed(xiLiquid);
        setCompositionFailed(xiVapour);
        return;
    }
    const double Tmax = TSatMax_p(p), Tmin = TSatMin_p(p);
    // Position of T between the two saturation curves at p: T = 325 K between 300 and 400 K gives
    // 0.25. It is not limited to 0..1, so a temperature beyond the curves reaches the
    // interpolation as a tau outside that range.
    const double tau = (T - Tmin) / (Tmax - Tmin);
    weights_.evaluateAt(p);

    // Each phase's tables share its axis: density, enthalpy, entropy and
    // composition with their d/dp and d/dtau.
    const int liquid[4] = {D_L, H_L, S_L, XI_L}, vapour[4] = {D_V, H_V, S_V, XI_V};
    // Values, pressure derivatives and tau derivatives, each in the order of the index lists
    // above: 0 density, 1 enthalpy, 2 entropy, 3 composition. Changing that order means changing
    // the unpacking below as well.
    double L[4], Lp[4], Lt[4], V[4], Vp_[4], Vt_[4];
    acrossGrid(liquid, 4, tau, L, Lp, Lt);
    acrossGrid(vapour, 4, tau, V, Vp_, Vt_);
    const double dL_ = L[0], dLp = Lp[0], dLt = Lt[0], hL_ = L[1], hLp = Lp[1], hLt = Lt[1], sL_ = L[2];
    const double xL = L[3], xLp = Lp[3], xLt = Lt[3];
    const double dV_ = V[0], dVp = Vp_[0], dVt = Vt_[0], hV_ = V[1], hVp = Vp_[1], hVt = Vt_[1], sV_ = V[2];
    const double xV = V[3], xVp = Vp_[3], xVt = Vt_[3];

    // Specific volumes, because volume per mass adds up linearly over the phases by mass share and
    // density does not.
    const double vL = 1 / dL_, vV = 1 / dV_;
    const double vLp = -dLp / (dL_ * dL_), vLt = -dLt / (dL_ * dL_);
    const double vVp = -dVp / (dV_ * dV_), vVt = -dVt / (dV_ * dV_);

    const double x = xi[0];
    // Lever rule. With xL = 0.6, xV = 0.1 and x = 0.5, D is -0.5 and the quality (-0.1) / (-0.5) =
    // 0.2. The sign of D cancels, so it does not matter which phase is richer in the first
    // component. The quality is not limited: x = 0.7 gives -0.2, a point outside the two-phase
    // region.
    const double D = xV - xL;
    const double quality = (x - xL) / D;
    // Quotient rule on the quality at fixed x: both phase compositions move with tau, which
    // changes the numerator and D together. The next line is the same by pressure.
    const double dqdt = -xLt / D - (xVt - xLt) * (x - xL) / (D * D);
    const double dqdp = -xLp / D - (xVp - xLp) * (x - xL) / (D * D);

    const double v = vL + quality * (vV - vL);
    // Change of the mixture's volume with tau: each phase changes by its share, and the last term
    // adds the mass that passes from one phase to the other. Vp, Ht and Hp are built alike.
    const double Vt = vLt + quality * (vVt - vLt) + (vV - vL) * dqdt;
    const double Vp = vLp + quality * (vVp - vLp) + (vV - vL) * dqdp;
    const double Ht = hLt + quality * (hVt - hLt) + (hV_ - hL_) * dqdt;
    const double Hp = hLp + quality * (hVp - hLp) + (hV_ - hL_) * dqdp;

    // At constant enthalpy a step in p must be balanced by a step of -Hp/Ht in tau, hence the
    // correction of Vp. The factor -1/v^2 turns a derivative of volume into one of density.
    const double byPressure = -(Vp - Vt * Hp / Ht) / (v * v);
    const double byEnthalpy = -(Vt / Ht) / (v * v);
    // At fixed tau and p the quality changes by 1/D per unit of x, which changes volume and
    // enthalpy; the second term moves tau back so that the enthalpy stays constant.
    const double byComposition = -((vV - vL) / D - Vt * (hV_ - hL_) / (D * Ht)) / (v * v);

    const RefrigerantProperties* to = messageRecord(nullptr);
    if (byPressure > 1e12) reportTo(to, nullptr, function, "drho_dp_hxi\n");
    if (byEnthalpy > 1e12) reportTo(to, nullptr, function, "drho_dh_pxi\n");
    if (byComposition > 1e12) reportTo(to, nullptr, function, "drho_dxi_ph\n");
    if (byPressure < -1e12) reportTo(to, nullptr, function, "drho_dp_hxi2\n");
    if (byEnthalpy < -1e12) reportTo(to, nullptr, function, "drho_dh_pxi2\n");
    if (byComposition < -1e12) reportTo(to, nullptr, function, "drho_dxi_ph2\n");
    // NaN is neither above nor below a limit, so it needs its own test. As with the limits, the
    // message leaves the value as it is.
    if (std::isnan(byPressure)) reportTo(to, nullptr, function, "drho_dp_hxi3\n");
    if (std::isnan(byEnthalpy)) reportTo(to, nullptr, function, "drho_dh_pxi3\n");
    if (std::isnan(byComposition)) reportTo(to, nullptr, function, "drho_dxi_ph3\n");

    setIfGiven(q, quality);
    setComposition(xiLiquid, xL);
    setComposition(xiVapour, xV);
    setIfGiven(dLiquid, dL_);
    setIfGiven(dVapour, dV_);
    setIfGiven(hLiquid, hL_);
    setIfGiven(hVapour, hV_);
    setIfGiven(sLiquid, sL_);
    setIfGiven(sVapour, sV_);
    setIfGiven(drhodp_hxi, byPressure);
    setIfGiven(drhodh_pxi, byEnthalpy);
    setIfGiven(drhodxi_ph, byComposition);
    // T = Tmin(p) + tau (Tmax(p) - Tmin(p)) at constant p and h.
    if (dTdh_p || dTdp_h) {
        const double span = Tmax - Tmin;
        // With h fixed to p and tau, dtau/dh is 1/Ht, and span converts tau to kelvin. A span of
        // 100 K and Ht = 2e6 J/kg give 5e-5 K per J/kg.
        setIfGiven(dTdh_p, span / Ht);
        // The first two terms move the saturation curves at fixed tau; the last one is the step in
        // tau that keeps the enthalpy constant.
        setIfGiven(dTdp_h, curveSlope(false, p) + tau * (curveSlope(true, p) - curveSlope(false, p)) - span * Hp / Ht);
    }
}

}  // namespace Vedur
