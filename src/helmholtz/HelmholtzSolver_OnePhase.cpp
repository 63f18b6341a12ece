// One-phase states of the Helmholtz solver: the inversions from (p, T),
// (p, d), (p, h) and (p, s) to density and temperature, their start values,
// root finders and acceptance tests.
#include <algorithm>
#include <cmath>

#include "framework/InputCompare.h"
#include "numerics/Brent.h"
#include "numerics/GridNewton.h"
#include "helmholtz/HelmholtzSolver.h"
#include "helmholtz/SettleStateOnGrid.h"

namespace Vedur {

using namespace Helmholtz;

namespace {

bool isUnset(double v) { return v == kUnset; }

// What the temperature search at given (p, d) hands to its callback.
struct PdSearch {
    BroydenUserData* scratch;
    const HelmholtzSolver* solver;
};

// A residual far from zero for iterates outside the equation's domain, so a
// Broyden step there is never accepted.
constexpr double kOutOfDomain = 1e100;

// Sends a message and returns true when v is not a finite positive number;
// what names the input ("Pressure p").
bool refused(RefrigerantProperties* r, const char* tag, const char* what, double v) {
    if (std::isfinite(v) && v > 0) return false;
    if (std::isfinite(v))
        r->error_Class(tag, "%s=%g <= 0", what, v);
    else
        r->error_Class(tag, "%s=%g is not a finite number", what, v);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- scratch record

void HelmholtzSolver::evaluate(BroydenUserData& u, double d, double T) const {
    if (!(d > 0) || !(T > 0)) return;
    equationOfState->getState(d, T, &u.p, &u.h, &u.s, &u.cp, &u.beta, &u.kappa, &u.jouleThomson, &u.drhodh_p,
                              &u.drhodp_h, &u.cv, &u.cp0R, &u.dhdT_d, &u.dhdd_T, &u.dsdT_d, &u.dsdd_T, &u.dpdT_d,
                              &u.dpdd_T);
    u.T = T;
    u.d = d;
}

void HelmholtzSolver::fillScratch(BroydenUserData& u, const RefrigerantProperties* r) const { u.fillFrom(*r); }

void HelmholtzSolver::copyScratchToRecord(const BroydenUserData& u, RefrigerantProperties* r) const { u.copyTo(*r); }

void HelmholtzSolver::onePhaseTail(RefrigerantProperties* r, double q) const {
    r->q = q;
    r->w = std::sqrt(1 / (r->drhodp_hxi + r->drhodh_pxi / r->d));
    r->gamma = r->kappa * r->d * r->d / (r->d * r->drhodp_hxi + r->drhodh_pxi);
}

void HelmholtzSolver::invalidateStateValues(RefrigerantProperties* r) const {
    invalidateCache_properties(r);
    for (double* f : {&r->cp0_R, &r->dhdT_d, &r->dhdd_T, &r->dsdT_d, &r->dsdd_T, &r->dpdT_d, &r->dpdd_T,
                      &r->drhodh_pxi, &r->drhodp_hxi})
        *f = -1;
}

// ---------------------------------------------------------------- callbacks

double HelmholtzSolver::ResidualPressure_pT(void* data, double d) {
    const BroydenUserData& u = *static_cast<BroydenUserData*>(data);
    double p = std::nan("");
    equationOfState->getState(d, u.T, &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return p - u.p_target;
}

void HelmholtzSolver::ResidualPressure_pd_newton(double T, void* data, double* f, double* dfdT) {
    PdSearch& search = *static_cast<PdSearch*>(data);
    BroydenUserData& u = *search.scratch;
    if (T == u.T) {
        // First-order estimate from the cached state (no evaluation).
        *f = u.p + (u.d_target - u.d) * u.dpdd_T;
        *dfdT = u.dpdT_d;
        return;
    }
    if (!(T > 0)) {
        *f = kOutOfDomain;
        *dfdT = 1;
        return;
    }
    search.solver->evaluate(u, u.d_target, T);
    *f = u.p;
    *dfdT = u.dpdT_d;
}

// Residuals (value - target, p - p_target) at x = (T, d), reusing the cached
// state when x is the cached point.
void HelmholtzSolver::residualsAt(void* data, double* x, double* f, double BroydenUserData::*value,
                                  double BroydenUserData::*target) const {
    BroydenUserData& u = *static_cast<BroydenUserData*>(data);
    if (!(x[1] > 0) || !(x[2] > 0)) {
        f[1] = f[2] = kOutOfDomain;
        return;
    }
    if (x[1] != u.T || x[2] != u.d) evaluate(u, x[2], x[1]);
    f[1] = u.*value - u.*target;
    f[2] = u.p - u.p_target;
}

// Jacobian of those residuals from the cached state's derivatives.
void HelmholtzSolver::jacobianAt(void* data, double* x, double** J, double BroydenUserData::*byT,
                                 double BroydenUserData::*byD) const {
    BroydenUserData& u = *static_cast<BroydenUserData*>(data);
    if (x[1] < 0 || x[2] < 0) return;
    if (x[1] != u.T || x[2] != u.d) evaluate(u, x[2], x[1]);
    J[1][1] = u.*byT;
    J[1][2] = u.*byD;
    J[2][1] = u.dpdT_d;
    J[2][2] = u.dpdd_T;
}

void HelmholtzSolver::OAE_ph(void* data, double* x, double* f) {
    residualsAt(data, x, f, &BroydenUserData::h, &BroydenUserData::h_target);
}
void HelmholtzSolver::OAE_ps(void* data, double* x, double* f) {
    residualsAt(data, x, f, &BroydenUserData::s, &BroydenUserData::s_target);
}
void HelmholtzSolver::JacobiMatrix_ph(void* data, double* x, double*, double** J) {
    jacobianAt(data, x, J, &BroydenUserData::dhdT_d, &BroydenUserData::dhdd_T);
}
void HelmholtzSolver::JacobiMatrix_ps(void* data, double* x, double*, double** J) {
    jacobianAt(data, x, J, &BroydenUserData::dsdT_d, &BroydenUserData::dsdd_T);
}

// ---------------------------------------------------------------- temperature at (p, d)

void HelmholtzSolver::T_pd(double p, double d, double* T, RefrigerantProperties* r) {
    BroydenUserData u;
    fillScratch(u, r);
    u.d_target = d;
    if (isUnset(r->dpdT_d) || std::fabs(r->d - d) / d > 0.01) u.T = -1;
    if (refused(r, "HelmholtzSolver::T_pd", "Density rho", d) || refused(r, "HelmholtzSolver::T_pd", "Pressure p", p)) {
        *T = -1;
        return;
    }
    if (d > densityLimit()) {
        r->error_Class("HelmholtzSolver::T_pd", "Density rho=%g above the limit rho_max=%g of the equation", d,
                       densityLimit());
        *T = -1;
        return;
    }
    const EquationOfStateCoefficients& set = *coefficients().SelectedEOS;
    const double Tmin = set.TemperatureMin, Tmax = set.TemperatureMax;
    // The lowest temperature of every input pair: half the equation's lowest.
    // Searched after the range down to 0.9 of its lowest, where the isochore
    // has no second root of the extrapolated equation.
    const double Tfloor = 0.5 * Tmin;
    const bool unsetStart = isUnset(*T);
    double lo, hi, start = *T;
    if (p >= saturationTable->CricondenbarState.p) {
        lo = 0.9 * Tmin;
        hi = 10 * Tmax;
        if (unsetStart) start = saturationTable->CricondenbarState.T;
    } else if (!(r->d_l > 0)) {
        // No saturation state at this pressure (below the table): vapour.
        const double Tsat = saturationTemperatureBelowTable(p);
        lo = 0.99 * Tsat;
        hi = 10 * Tmax;
        if (unsetStart) start = 1.1 * Tsat;
    } else if (d <= r->d_l) {
        lo = 0.99 * r->T_l;
        hi = 10 * Tmax;
        if (unsetStart) start = 1.1 * r->T_l;
    } else {
        lo = 0.9 * Tmin;
        hi = 1.01 * r->T_v;
        if (unsetStart) start = r->T_v / 1.1;
    }
    // A liquid at d lies above the temperature at which the saturated liquid
    // has the density d: searched first above the last table column still
    // that dense, so that the search cannot end on a second root of the
    // isochore inside the two-phase region.
    double liquidAbove = lo;
    if (r->d_l > 0 && d > r->d_l && p < saturationTable->CricondenbarState.p) {
        const SplineInterpolationForSaturationProperties& table = *saturationTable;
        int column = -1;
        for (int i = table.IndexOfCricondentherm; i >= 0 && column < 0; --i)
            if (table.at(5, i) >= d) column = i;
        if (column >= 0 && table.at(0, column) > lo && table.at(0, column) < hi) liquidAbove = table.at(0, column);
    }
    auto residualAt = [&](double t, double* f, double* dfdT) {
        evaluate(u, d, t);
        *f = u.p - p;
        *dfdT = u.dpdT_d;
        return u.T == t && std::isfinite(*f) && std::isfinite(*dfdT);
    };
    // From the record's previous state (its cached values when near d):
    // Newton steps on the grid from the first-order estimate, taken when they
    // end on a stable state outside the saturation dome within the bounds.
    if (!unsetStart && u.T == *T && u.T > 0 && u.dpdT_d != 0) {
        const double estimate = u.T - (u.p + (d - u.d) * u.dpdd_T - p) / u.dpdT_d;
        double root = 0;
        if (settleOnGrid(estimate, residualAt, &root) && root > liquidAbove && root < hi) {
            evaluate(u, d, root);
            if (u.dpdd_T > 0 && !insideSaturationDome(root, d)) {
                *T = root;
                copyScratchToRecord(u, r);
                return;
            }
        }
    }
    PdSearch search{&u, this};
    double x = start;
    int found = 0;
    if (liquidAbove > lo) {
        found = GetRoot2(&temperatureFinder_pd, &search, &x, p, liquidAbove, hi, start);
        if (found == 1 && !(u.T == x && u.d == d && u.dpdd_T > 0)) {
            evaluate(u, d, x);
            if (!(u.dpdd_T > 0)) found = 0;
        }
    }
    if (found != 1) {
        x = start;
        found = GetRoot2(&temperatureFinder_pd, &search, &x, p, lo, hi, start);
    }
    if (found != 1 && unsetStart && lo > Tfloor) {
        // Below the range searched: down to the floor, a stable state only.
        x = lo;
        found = GetRoot2(&temperatureFinder_pd, &search, &x, p, Tfloor, lo, lo);
        if (found == 1 && !(u.T == x && u.d == d && u.dpdd_T > 0)) {
            evaluate(u, d, x);
            if (!(u.dpdd_T > 0)) found = 0;
        }
        lo = Tfloor;
    }
    // Started from the record's previous temperature, a search that fails
    // or ends on a root of the isochore inside the saturation dome or on an
    // unstable branch starts again from the start values that depend on
    // (p, d) alone.
    auto again = [&] {
        *T = kUnset;
        T_pd(p, d, T, r);
    };
    *T = x;
    if (found != 1 && !unsetStart) return again();
    if (found != 1) {
        double fLo, fHi, slope;
        ResidualPressure_pd_newton(lo, &search, &fLo, &slope);
        ResidualPressure_pd_newton(hi, &search, &fHi, &slope);
        fLo -= p;
        fHi -= p;
        const double s = u.dpdT_d;
        if (fLo * s > 0 && fHi * s > 0 && lo <= Tfloor)
            r->error_Class("HelmholtzSolver::T_pd", kBelowFloorFound, "p", p, "Pa", "d", d, "kg/m3", Tfloor);
        else if (fLo * s > 0 && fHi * s > 0)
            r->error_Class("HelmholtzSolver::T_pd", "Result is below T_min=%g", lo);
        else if (fLo * s < 0 && fHi * s < 0)
            r->error_Class("HelmholtzSolver::T_pd", "Result is above T_max=%g", hi);
        else
            r->error_Class("HelmholtzSolver::T_pd",
                           "Result could not be found. The limits are T_min=%g, T_max=%g, and the closest result "
                           "is T=%g",
                           lo, hi, *T);
        *T = -1;
    } else {
        // The state of the result (the search may have stopped on the
        // first-order estimate of the cached state), refined by Newton steps
        // where the search's tolerance leaves more than rounding error.
        if (u.T != x || u.d != d) evaluate(u, d, x);
        // Pressure errors count against the larger of p and d (dp/dd)_T: a
        // liquid's pressure is not defined more finely than its density.
        auto pressureScale = [&] { return std::max(p, d * u.dpdd_T); };
        for (int i = 0; i < 20 && std::fabs(u.p - p) > 1e-12 * pressureScale(); ++i) {
            const double step = (u.p - p) / u.dpdT_d;
            if (!(std::fabs(step) < 0.5 * x)) break;
            x -= step;
            evaluate(u, d, x);
        }
        if (std::fabs(u.p - p) > 1e-6 * pressureScale() && !unsetStart) return again();
        if (std::fabs(u.p - p) > 1e-6 * pressureScale()) {
            r->error_Class("HelmholtzSolver::T_pd",
                           "Result could not be found. The limits are T_min=%g, T_max=%g, and the closest result "
                           "is T=%g",
                           lo, hi, x);
            x = -1;
        } else {
            // As for the density at (p, T): the Newton step from the grid
            // point below the root, not from where the search ended.
            settleOnGrid(x, residualAt, &x);
            if (u.T != x) evaluate(u, d, x);
            if (!unsetStart && (!(u.dpdd_T > 0) || insideSaturationDome(x, d))) return again();
        }
        *T = x;
    }
    copyScratchToRecord(u, r);
}

// ---------------------------------------------------------------- density at (p, T)

void HelmholtzSolver::rho_pT(double p, double T, double* d, RefrigerantProperties* r) { densityAt(p, T, d, r, true); }

void HelmholtzSolver::densityAt(double p, double T, double* d, RefrigerantProperties* r, bool report) {
    BroydenUserData u;
    u.T = T;
    u.p_target = p;
    if (!(std::isfinite(T) && T > 0) || !(std::isfinite(p) && p > 0)) {
        if (report) {
            if (!refused(r, "HelmholtzSolver::rho", "Pressure p", p)) refused(r, "HelmholtzSolver::rho", "Temperature T", T);
        }
        *d = -1;
        return;
    }
    const SplineInterpolationForSaturationProperties& table = *saturationTable;
    const EquationOfStateCoefficients& set = *coefficients().SelectedEOS;
    const double Tmin = set.TemperatureMin, Tmax = set.TemperatureMax;
    const double rhoMax = densityLimit();
    // The vapour end of the bracket reaches below the ideal-gas density, also
    // at pressures far below the table's first point.
    double dVapourMin = 0.05 * table.at(6, 0);
    const double R = coefficients().SpecificGasConstant;
    if (R > 0) dVapourMin = std::min(dVapourMin, 0.5 * p / (R * T));
    // Next to the critical point the pressure hardly changes with the
    // density, and where a search from a start ends depends on the start:
    // there the start is the one of the inputs alone (as on a fresh record).
    const StatePointData& cct = table.CricondenthermState;
    const bool nearCritical = std::fabs(T / cct.T - 1) < 1e-3 && std::fabs(p / cct.p - 1) < 1e-2;
    if (nearCritical) *d = kUnset;
    const bool unsetStart = isUnset(*d);
    double lo, hi, start = *d;
    if (T >= table.CricondenthermState.T) {
        // Far above the equation's temperatures no state is sought (as for
        // (T, q)); between its highest and ten times that it is extrapolated
        // with the range warning.
        if (T > 10 * Tmax) {
            if (report) r->error_Class("HelmholtzSolver::rho", kFarAboveRange, T, Tmax);
            *d = -1;
            return;
        }
        lo = dVapourMin;
        hi = rhoMax;
        if (unsetStart) start = table.CricondenthermState.d;
    } else if (T < 0.5 * Tmin) {
        if (report)
            r->error_Class("HelmholtzSolver::rho", "Temperature T=%g below minimum Tmin=%g", T, 0.5 * Tmin);
        *d = -1;
        return;
    } else {
        StatePointData bubble, dew;
        if (T < table.at(0, 0)) {
            // Below the table: the saturation line extended, the densities of
            // its first column as bounds.
            bubble.p = dew.p = saturationPressureBelowTable(T);
            bubble.d = table.at(5, 0);
            dew.d = table.at(6, 0);
        } else {
            saturationTable->SetSaturationProperties_T(T, &bubble, &dew, r);
        }
        // The bubble pressure of a pure fluid equals the dew pressure, which
        // the table holds more precisely at very low pressures.
        if (p >= (coefficients().PseudoPureFluid ? bubble.p : dew.p)) {
            lo = 0.99 * bubble.d;
            hi = rhoMax;
            if (unsetStart) start = 1.1 * bubble.d;
        } else {
            lo = dVapourMin;
            hi = 1.01 * dew.d;
            if (unsetStart) start = dew.d / 1.1;
        }
    }
    // The pressure residual at density x and its slope.
    double slopeAt = 0;
    auto pressureResidual = [&](double x, double* f, double* dfdx) {
        equationOfState->getState(x, T, f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, dfdx);
        *f -= p;
        slopeAt = *dfdx;
        return std::isfinite(*f) && std::isfinite(*dfdx);
    };
    // From the record's previous density, a state nearby as a rule: Newton
    // steps on the grid. Taken when they end inside the bracket on the stable
    // branch, where the pressure rises with the density and the root is the
    // one the bracketed search finds.
    if (!unsetStart && start > lo && start < hi) {
        double f = 0, dfdx = 0, root = 0;
        if (pressureResidual(start, &f, &dfdx) && dfdx > 0 && settleOnGrid(start - f / dfdx, pressureResidual, &root) &&
            root > lo && root < hi && slopeAt > 0) {
            *d = root;
            return;
        }
    }
    const double fLo = ResidualPressure_pT(&u, lo), fHi = ResidualPressure_pT(&u, hi);
    const double slope = (fHi - fLo) / (hi - lo);
    if (fLo * slope > 0 && fHi * slope > 0) {
        if (report) r->error_Class("HelmholtzSolver::rho_pT", "Result is below rho_min=%g", lo);
        *d = -1;
        return;
    }
    if (fLo * slope < 0 && fHi * slope < 0) {
        if (report) r->error_Class("HelmholtzSolver::rho_pT", "Result is above rho_max=%g", hi);
        *d = -1;
        return;
    }
    const double f0 = ResidualPressure_pT(&u, start);
    if (densityFinder_pT->zbrentStart(&u, start, f0, lo, fLo, hi, fHi, d) != 0) {
        if (report)
            r->error_Class("HelmholtzSolver::rho_pT",
                           "Result could not be found. The limits are rho_min=%g, rho_max=%g, and the closest "
                           "result is rho=%g",
                           lo, hi, *d);
        *d = -1;
        return;
    }
    // The finder's tolerance is absolute: at low densities Newton steps bring
    // the result to rounding level.
    // (Steps only within the bracket: at the critical point (dp/dd)_T
    // vanishes, and a step from there may land on another root of the
    // equation far beyond its density range.)
    for (int i = 0; i < 20 && densityFinder_pT->tol > 1e-10 * *d; ++i) {
        double pd = 0, dpdd = 0;
        equationOfState->getState(*d, T, &pd, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &dpdd);
        const double step = (pd - p) / dpdd;
        if (!std::isfinite(step) || !(*d - step >= lo && *d - step <= hi)) break;
        *d = *d - step > 0 ? *d - step : 0.5 * *d;
        if (std::fabs(step) <= 1e-15 * *d) break;
    }
    // Where the search ended depends on where it started: the result is
    // the Newton step from the grid point below the root (within the
    // bracket).
    double settled = *d;
    if (settleOnGrid(*d, pressureResidual, &settled) && settled >= lo && settled <= hi) *d = settled;
}

// ---------------------------------------------------------------- limits and the saturation line below the table

bool HelmholtzSolver::insideSaturationDome(double T, double d) const {
    const SplineInterpolationForSaturationProperties& table = *saturationTable;
    const int last = table.IndexOfCricondentherm;
    const double* Tcol = table.ArraySaturation;
    if (!(T > Tcol[0] && T < Tcol[last])) return false;
    const int k = static_cast<int>(std::upper_bound(Tcol, Tcol + last + 1, T) - Tcol) - 1;
    const double w = (T - Tcol[k]) / (Tcol[k + 1] - Tcol[k]);
    const double bubble = table.at(5, k) + w * (table.at(5, k + 1) - table.at(5, k));
    const double dew = table.at(6, k) + w * (table.at(6, k + 1) - table.at(6, k));
    // Linear interpolation with a margin: a coarse test that never rejects a
    // state near the saturated ones.
    return d > 1.05 * dew && d < 0.95 * bubble;
}


double HelmholtzSolver::densityLimit() const {
    const EquationOfStateCoefficients& set = *coefficients().SelectedEOS;
    const double stated = set.DensityMax_SI > 0             ? set.DensityMax_SI
                          : set.IdealPart.DensityMax_SI > 0 ? set.IdealPart.DensityMax_SI
                                                            : saturationTable->MaximumDensity;
    // Never below the table's bound (1.2 times the saturated liquid at its
    // lowest temperature): some records state a limit below the liquid
    // densities of their own range.
    return std::max(stated, saturationTable->MaximumDensity);
}

double HelmholtzSolver::saturationPressureBelowTable(double T) const {
    const SplineInterpolationForSaturationProperties& table = *saturationTable;
    const double T0 = table.at(0, 0), p0 = table.at(2, 0);
    const double B = table.at(4, 0) * T0 * T0 / p0;  // ln p = A - B / T through the first dew point
    return p0 * std::exp(-B * (1 / T - 1 / T0));
}

double HelmholtzSolver::saturationTemperatureBelowTable(double p) const {
    const SplineInterpolationForSaturationProperties& table = *saturationTable;
    const double T0 = table.at(0, 0), p0 = table.at(2, 0);
    const double B = table.at(4, 0) * T0 * T0 / p0;
    return 1 / (1 / T0 - std::log(p / p0) / B);
}

// ---------------------------------------------------------------- start values of the (p, h) and (p, s) solves

// Start values from the enthalpy given: one-phase states below the bubble or
// above the dew line by first-order steps from that saturated state along
// the isobar, above the cricondentherm pressure from an estimate over the
// saturation table's enthalpies.
void HelmholtzSolver::reset_dTforph(double p, double h, double T_bubble, double T_dew, double d_bubble,
                                    double d_dew, double h_bubble, double h_dew, double* x, bool retry,
                                    const RefrigerantProperties* r) {
    const SplineInterpolationForSaturationProperties& table = *saturationTable;
    // cp and (d rho / d h)_p of a saturated state (T, d): from the record's
    // saturation block when it holds that state, else from the equation.
    auto saturatedSlopes = [&](double T, double d, double RefrigerantProperties::*Tr,
                               double RefrigerantProperties::*dr, double RefrigerantProperties::*cpr,
                               double RefrigerantProperties::*betar, double* cp, double* drhodh) {
        if (r && r->*Tr == T && r->*dr == d && r->*cpr > 0 && std::isfinite(r->*cpr) && std::isfinite(r->*betar)) {
            *cp = r->*cpr;
            *drhodh = -d * (r->*betar) / *cp;
            return;
        }
        equationOfState->getState(d, T, nullptr, nullptr, nullptr, cp, nullptr, nullptr, nullptr, drhodh, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    };
    const StatePointData& cct = table.CricondenthermState;
    const double Tmin = coefficients().SelectedEOS->TemperatureMin;
    const int N = table.DimArraySaturation;
    const double TtTable = TT[0];
    if (p == cct.p) {
        x[0] = cct.T;
        x[1] = cct.d;
    } else if (p > cct.p) {
        if (x[0] > Tmin && x[1] > 1e-5) return;
        if (retry) {
            x[0] = 2.5 * cct.T;
            x[1] = cct.d;
        } else {
            x[0] = p / cct.p > 1.5 ? 2 * cct.T * (1 + std::log(p / cct.p)) : 1.03 * cct.T;
            x[1] = cct.d;
            const double hPrime = std::max(h, table.at(7, 0));
            const double dhlv = table.at(8, 0) - table.at(7, 0);
            const double hMid = table.at(7, N / 2);
            const double cpMid = 1 / table.at(12, N / 2);
            const double hc = defaultProperties->hc;
            const HelmholtzCoefficients& c = coefficients();
            const double Tc = c.CriticalTemperatureCalc_SI, dc = c.CriticalDensityCalc_SI, Tt = c.TripleTemperature;
            const double Test = (hPrime - hc) / cpMid + 1.1 * Tc - 0.5 * Tc * std::tanh((hPrime - hc) / (0.5 * dhlv));
            if (Test > Tt) {
                x[0] = Test;
                x[1] = 1.5 * dc * (1.1 - std::tanh((hPrime - 0.5 * (hc + hMid)) / (hc - hMid)));
            }
        }
    } else if (h <= h_bubble) {
        if (x[0] > Tmin) return;
        if (retry) {
            x[0] = T_bubble;
            x[1] = d_bubble;
            return;
        }
        double cpB = 0, drhodhB = 0;
        saturatedSlopes(T_bubble, d_bubble, &RefrigerantProperties::T_bubble, &RefrigerantProperties::d_bubble,
                        &RefrigerantProperties::cp_bubble, &RefrigerantProperties::beta_bubble, &cpB, &drhodhB);
        const double dPrime = std::max(1e-8, d_bubble);
        x[0] = std::max(TtTable, std::max(TtTable, T_bubble) + (h - h_bubble) / std::min(cpB, 10000.0));
        // The density along the isobar from its slope at the bubble line; no
        // denser than the saturated liquid at the table's lowest temperature
        // (near the critical point that slope is steep, far below it small).
        x[1] = std::min(dPrime * std::exp(-drhodhB / dPrime * (h_bubble - h)), std::max(dPrime, table.at(5, 0)));
    } else {
        if (x[1] > 1e-5 && x[1] < d_dew) return;
        if (h < h_dew) return;
        const double xT = x[0], xd = x[1];
        x[0] = T_dew;
        x[1] = d_dew;
        if (retry) return;
        double cpV = 0, drhodhV = 0;
        saturatedSlopes(T_dew, d_dew, &RefrigerantProperties::T_dew, &RefrigerantProperties::d_dew,
                        &RefrigerantProperties::cp_dew, &RefrigerantProperties::beta_dew, &cpV, &drhodhV);
        const double delta = std::max(table.at(7, N - 1), h) - h_dew;
        const double dSecond = std::max(1e-8, d_dew);
        if (T_dew > xT) x[0] = std::max(TtTable, T_dew) + delta / std::min(cpV, 10000.0);
        if (xd > dSecond || xd < 1e-5) x[1] = dSecond * std::exp(drhodhV / dSecond * delta);
    }
}

void HelmholtzSolver::reset_dTforps(double p, double s, double T_bubble, double T_dew, double d_bubble,
                                    double d_dew, double s_bubble, double s_dew, double* x, bool retry) {
    const StatePointData& cct = saturationTable->CricondenthermState;
    const double Tmin = coefficients().SelectedEOS->TemperatureMin;
    if (p >= cct.p) {
        if (x[0] > Tmin && x[1] > 0) return;
        if (retry) {
            x[0] = 2.5 * cct.T;
            x[1] = cct.d;
        } else if (p / cct.p > 1.5) {
            x[0] = 2 * cct.T * (1 + std::log(p / cct.p));
            x[1] = cct.d;
        } else {
            x[0] = 1.03 * cct.T;
            x[1] = s > cct.s + 150 ? 0.25 * cct.d : s < cct.s - 350 ? 2 * cct.d : cct.d;
        }
    } else if (s <= s_bubble) {
        if (!(x[0] > Tmin)) x[0] = T_bubble + 3;
        if (!(x[1] > d_bubble)) x[1] = 1.1 * d_bubble;
    } else if (s >= s_dew) {
        if (!(x[0] > T_dew)) x[0] = T_dew + 10;
        if (!(x[1] > 0 && x[1] < d_dew)) x[1] = 0.9 * d_dew;
    }
}

// ---------------------------------------------------------------- temperature and density at (p, h) or (p, s)

void HelmholtzSolver::Trho_ph(double p, double h, double* T, double* d, RefrigerantProperties* r) {
    solveTemperatureAndDensity(true, p, h, T, d, r);
}

void HelmholtzSolver::Trho_ps(double p, double s, double* T, double* d, RefrigerantProperties* r) {
    solveTemperatureAndDensity(false, p, s, T, d, r);
}

void HelmholtzSolver::solveTemperatureAndDensity(bool enthalpy, double p, double value, double* T, double* d,
                                                 RefrigerantProperties* r) {
    CBroyden<HelmholtzSolver, 2>& finder = enthalpy ? *broyden_ph : *broyden_ps;
    const char* tag = enthalpy ? "HelmholtzSolver::Trho(p,h)" : "HelmholtzSolver::Trho(p,s)";
    auto fail = [&] {
        for (double* f : {&r->T, &r->d, &r->p, &r->h, &r->s, &r->cp, &r->beta, &r->kappa, &r->mu_JT, &r->drhodh_pxi,
                          &r->drhodp_hxi, &r->cv, &r->cp0_R, &r->dhdT_d, &r->dhdd_T, &r->dsdT_d, &r->dsdd_T,
                          &r->dpdT_d, &r->dpdd_T})
            *f = -1;
        *T = *d = -1;
    };
    if (refused(r, tag, "Pressure p", p)) return fail();
    if (!std::isfinite(value)) {
        r->error_Class(tag, enthalpy ? "Specific enthalpy h=%g is not a finite number"
                                     : "Specific entropy s=%g is not a finite number",
                       value);
        return fail();
    }
    BroydenUserData u;
    fillScratch(u, r);
    u.p_target = p;
    (enthalpy ? u.h_target : u.s_target) = value;
    if (isUnset(r->dpdT_d)) u.d = -1;
    // The saturated states of this pressure for the start values; below the
    // table (no saturation state) those of its first column.
    const SplineInterpolationForSaturationProperties& table = *saturationTable;
    double Tb = r->T_bubble, Td = r->T_dew, db = r->d_bubble, dd = r->d_dew;
    double vb = enthalpy ? r->h_bubble : r->s_bubble, vd = enthalpy ? r->h_dew : r->s_dew;
    if (!(db > 0) || !(dd > 0)) {
        Tb = Td = table.at(0, 0);
        db = table.at(5, 0);
        dd = table.at(6, 0);
        vb = table.at(enthalpy ? 7 : 9, 0);
        vd = table.at(enthalpy ? 8 : 10, 0);
    }
    const double Tmax = coefficients().SelectedEOS->TemperatureMax;
    const double Tbefore = *T;
    // What a one-phase result x (u holding its state) must not be: 55 for
    // each reason.
    auto rejected = [&](const double* y) {
        int status = 0;
        // A density between the saturated ones of a subcritical pressure is no one-phase state.
        if (r->T_cct > Tbefore && r->p_cct > p && r->d_bubble != r->d_dew) {
            const double share = 1.01 * (y[1] - r->d_dew) / (r->d_bubble - r->d_dew) - 0.005;
            if (share > 0 && share < 1) status += 55;
        }
        // Nor is a state inside the saturation dome of its own temperature,
        // where the equation has further roots also above the critical pressure.
        if (insideSaturationDome(y[0], y[1])) status += 55;
        // Only mechanically and thermally stable states are accepted: (dp/dd)_T > 0
        // and cv > 0. (dp/dT)_d may be negative (water below its density
        // maximum). A result far above the equation's temperature range is left to
        // the search along the isobar, which finds the state of that branch.
        if (!(u.dpdd_T > 0) || !(u.cv > 0) || !(y[0] <= 1.5 * Tmax)) status += 55;
        return status;
    };
    // An accepted one-phase result found from some start (u at it): the
    // Newton step from the grid point below the root, so that it does not
    // depend on that start (kept as found where that step cannot be taken).
    auto accept = [&](const double* found) {
        double y[2] = {found[0], found[1]};
        if (!settle(enthalpy, found, y, u)) evaluate(u, y[1], y[0]);
        copyScratchToRecord(u, r);
        *T = y[0];
        *d = y[1];
    };
    // The point (u at it) and the Newton step's residuals and Jacobian there.
    auto newtonStart = [&](const double* y) {
        RefrigerantProperties::InversionStart start;
        start.x[0] = y[0];
        start.x[1] = y[1];
        start.J[0][0] = enthalpy ? u.dhdT_d : u.dsdT_d;
        start.J[0][1] = enthalpy ? u.dhdd_T : u.dsdd_T;
        start.J[1][0] = u.dpdT_d;
        start.J[1][1] = u.dpdd_T;
        start.enthalpy = enthalpy;
        return start;
    };
    auto residualsAtRecord = [&](double* f) {
        f[0] = (enthalpy ? u.h : u.s) - value;
        f[1] = u.p - p;
    };
    const double none[2] = {kUnset, kUnset};
    double x[2] = {*T, *d};
    // From the record's previous state when it is the start (a state
    // nearby): Newton steps on the grid from the estimate of its cached
    // values, taken when the result passes the checks.
    if (x[0] > 0 && x[1] > 0 && u.T == x[0] && u.d == x[1]) {
        const RefrigerantProperties::InversionStart start = newtonStart(x);
        // The Newton step from it, with a second-order term from the start
        // of the inversion before when that lies close and along the same
        // line (a walk), so that the estimate lands in the root's grid cell.
        const RefrigerantProperties::InversionStart& before = r->inversionStart;
        double f[2], estimate[2];
        residualsAtRecord(f);
        newtonEstimate2(start.x, f, start.J, before.enthalpy == enthalpy ? before.x : none, before.J, estimate);
        double root[2];
        if (settle(enthalpy, estimate, root, u) && rejected(root) == 0) {
            copyScratchToRecord(u, r);
            r->inversionStart = start;
            *T = root[0];
            *d = root[1];
            return;
        }
    }
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (attempt > 1) x[0] = x[1] = kUnset;
        const bool retry = attempt == 3;
        if (enthalpy)
            reset_dTforph(p, value, Tb, Td, db, dd, vb, vd, x, retry, r);
        else
            reset_dTforps(p, value, Tb, Td, db, dd, vb, vd, x, retry);
        // The finder's iterates up to the point whose Newton step is below
        // 1e-3 of T and d; settling the estimate of that step (two grid
        // points as a rule, then the root) costs fewer evaluations than the
        // finder's last steps to its own tolerance, and the settled root
        // does not depend on where the finder stopped. Where the estimate
        // cannot be settled, or its root fails a check, the finder continues
        // to its own tolerance and the result is taken as before.
        int status = finder.GetRoot(&u, x, 1e-3);
        if (status == 0) {
            if (u.T != x[0] || u.d != x[1]) evaluate(u, x[1], x[0]);
            const RefrigerantProperties::InversionStart start = newtonStart(x);
            double f[2], estimate[2], root[2];
            residualsAtRecord(f);
            newtonEstimate2(start.x, f, start.J, none, start.J, estimate);  // no point before: first order
            if (settle(enthalpy, estimate, root, u) && rejected(root) == 0 &&
                std::fabs(u.p - p) <= 1e-9 * std::max(p, u.d * u.dpdd_T)) {
                copyScratchToRecord(u, r);
                *T = root[0];
                *d = root[1];
                return;
            }
            status = finder.GetRoot(&u, x);
        }
        if (status == 0 && (u.T != x[0] || u.d != x[1])) evaluate(u, x[1], x[0]);
        status += rejected(x);
        if (status == 0) {
            // The finder's pressure scale is absolute: at low pressures its
            // result is refined, and refused when that does not converge.
            if (!polish(enthalpy, x, u)) continue;
            // Accepted states have positive T and d (a floor of 1e-10 would
            // cut the densities of gases below about 1e-5 Pa).
            accept(x);
            return;
        }
    }
    if (isobarSearch(enthalpy, p, value, u, r)) {
        ++isobarSearches;
        // Settled as the finder's results are, so that a state found along
        // the isobar from one start and by the finder from another is the
        // same double.
        const double found[2] = {u.T, u.d};
        accept(found);
        return;
    }
    if (enthalpy)
        r->error_Class(tag, "Could not find T and rho. p=%g h=%g\n", p, value);
    else
        r->error_Class(tag, "Could not find T and rho. p=%g s=%g\n", p, value);
    fail();
}

bool HelmholtzSolver::polish(bool enthalpy, double* x, BroydenUserData& u) {
    const double target = enthalpy ? u.h_target : u.s_target;
    for (int i = 0; i < 20; ++i) {
        const double f1 = (enthalpy ? u.h : u.s) - target, f2 = u.p - u.p_target;
        // The value scales of the finder are far below what a temperature
        // error of 1e-12 would make; only the pressure needs refining.
        // Pressure errors count against the larger of p and d (dp/dd)_T.
        const double scale = std::max(u.p_target, u.d * u.dpdd_T);
        if (!(std::fabs(f2) > 1e-11 * scale)) return true;
        const double a = enthalpy ? u.dhdT_d : u.dsdT_d, b = enthalpy ? u.dhdd_T : u.dsdd_T;
        const double c = u.dpdT_d, e = u.dpdd_T;
        const double det = a * e - b * c;
        const double dT = (f1 * e - b * f2) / det, dd = (a * f2 - c * f1) / det;
        if (!(std::fabs(dT) < 0.5 * x[0] && std::fabs(dd) < 0.9 * x[1])) break;
        x[0] -= dT;
        x[1] -= dd;
        evaluate(u, x[1], x[0]);
    }
    return std::fabs(u.p - u.p_target) <= 1e-9 * std::max(u.p_target, u.d * u.dpdd_T);
}

bool HelmholtzSolver::settle(bool enthalpy, const double* approx, double* x, BroydenUserData& u) {
    return settleStateOnGrid(enthalpy, approx, x, u, [&](double T, double d) {
        evaluate(u, d, T);
        return u.T == T && u.d == d;
    });
}

bool HelmholtzSolver::isobarSearch(bool enthalpy, double p, double value, BroydenUserData& u,
                                   RefrigerantProperties* r) {
    const SplineInterpolationForSaturationProperties& table = *saturationTable;
    const EquationOfStateCoefficients& set = *coefficients().SelectedEOS;
    const double Tmin = set.TemperatureMin, Tmax = set.TemperatureMax;
    const double Tfloor = 0.5 * Tmin * (1 + 1e-12);  // the density search refuses lower temperatures
    double lo = std::max(Tfloor, std::min(Tmin, table.at(0, 0))), hi = Tmax;
    // Subcritical: liquid below the bubble temperature, vapour above the dew
    // temperature (neither between them).
    auto oneSide = [&](double Tbubble, double Tdew, double vb, double vd) {
        if (value <= vb)
            hi = Tbubble;
        else if (value >= vd)
            lo = Tdew;
        else
            return false;
        return true;
    };
    StatePointData bubble, dew;
    if (r->d_bubble > 0 && r->d_dew > 0 && r->d_bubble != r->d_dew) {
        if (!oneSide(r->T_bubble, r->T_dew, enthalpy ? r->h_bubble : r->s_bubble, enthalpy ? r->h_dew : r->s_dew))
            return false;
    } else if (r->deactivateTwoPhaseRegion && p >= lowestSaturationPressure() &&
               p < saturationTable->CricondenbarState.p &&
               (saturationTable->SetSaturationProperties_p(p, &bubble, &dew, nullptr), bubble.d > 0 && dew.d > 0)) {
        // A record with its two-phase region deactivated holds no saturated
        // states: a vapour starts from the dew temperature of the table at
        // this pressure (the lowest temperature of the range would lie in
        // the liquid, where a vapour's search has no density); a liquid
        // searches from the lowest temperature as below.
        if (value >= (enthalpy ? dew.h : dew.s)) lo = dew.T;
    } else if (p < lowestSaturationPressure()) {
        lo = std::max(lo, saturationTemperatureBelowTable(p));
    }
    if (!(lo < hi)) return false;
    double dLast = kUnset;
    auto residual = [&](double T) {
        double d = dLast;
        densityAt(p, T, &d, r, false);
        if (!(d > 0)) return std::nan("");
        dLast = d;
        evaluate(u, d, T);
        return (enthalpy ? u.h : u.s) - value;
    };
    double fLo = residual(lo);
    if (fLo > 0 && lo > Tfloor) {
        // A liquid below the table (metastable): down to the lowest temperature.
        hi = lo;
        lo = Tfloor;
        fLo = residual(lo);
    }
    if (!(fLo <= 0)) return false;
    double fHi = residual(hi);
    while (fHi < 0 && hi < 10 * Tmax) {
        lo = hi;
        fLo = fHi;
        hi = std::min(2 * hi, 10 * Tmax);
        fHi = residual(hi);
    }
    if (!(fHi >= 0)) return false;
    BrentState start{lo, fLo, hi, fHi, hi, fHi, hi - lo, hi - lo};
    double T = 0;
    if (brentIterate(start, residual, 1e-15, 0.0, 200, BrentSignTest::product, &T) != BrentOutcome::converged)
        return false;
    if (!std::isfinite(residual(T))) return false;
    return u.dpdd_T > 0 && u.cv > 0;
}

// ---------------------------------------------------------------- one-phase computation steps

void HelmholtzSolver::compute1PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* r) {
    r->T = T;
    r->d = d;
    const char* tag = "HelmholtzSolver::compute1PProperties_dTxi";
    bool bad = refused(r, tag, "Density rho", d) || refused(r, tag, "Temperature T", T);
    if (!bad && d > densityLimit()) {
        r->error_Class(tag, "Density rho=%g above the limit rho_max=%g of the equation", d, densityLimit());
        bad = true;
    }
    // The temperature range of the (p, T) states holds here too: refused
    // below half the equation's lowest temperature and above ten times its
    // highest.
    const EquationOfStateCoefficients& set = *coefficients().SelectedEOS;
    if (!bad && T < 0.5 * set.TemperatureMin) {
        r->error_Class(tag, "Temperature T=%g below minimum Tmin=%g", T, 0.5 * set.TemperatureMin);
        bad = true;
    } else if (!bad && T > 10 * set.TemperatureMax) {
        r->error_Class(tag, kFarAboveRange, T, set.TemperatureMax);
        bad = true;
    }
    if (bad) {
        invalidateStateValues(r);
        r->T = T;
        r->d = d;
        return;
    }
    equationOfState->getState(d, T, &r->p, &r->h, &r->s, &r->cp, &r->beta, &r->kappa, &r->mu_JT, &r->drhodh_pxi,
                              &r->drhodp_hxi, &r->cv, &r->cp0_R, &r->dhdT_d, &r->dhdd_T, &r->dsdT_d, &r->dsdd_T,
                              &r->dpdT_d, &r->dpdd_T);
    onePhaseTail(r, xOnePhase_dTxi(r));
}

void HelmholtzSolver::compute1PProperties_pTxi(double p, double T, const double*, RefrigerantProperties* r) {
    r->p = p;
    r->T = T;
    rho_pT(p, T, &r->d, r);
    if (r->d < 0) {
        invalidateStateValues(r);
        r->p = p;
        r->T = T;
        return;
    }
    equationOfState->getState(r->d, T, nullptr, &r->h, &r->s, &r->cp, &r->beta, &r->kappa, &r->mu_JT,
                              &r->drhodh_pxi, &r->drhodp_hxi, &r->cv, &r->cp0_R, &r->dhdT_d, &r->dhdd_T, &r->dsdT_d,
                              &r->dsdd_T, &r->dpdT_d, &r->dpdd_T);
    onePhaseTail(r, xOnePhase_pTxi(r));
}

void HelmholtzSolver::compute1PProperties_pdxi(double p, double d, const double*, RefrigerantProperties* r) {
    T_pd(p, d, &r->T, r);
    r->p = p;
    r->d = d;
    // As for (p, T): refused below half the equation's lowest temperature.
    const double lowest = 0.5 * coefficients().SelectedEOS->TemperatureMin;
    if (r->T >= 0 && r->T < lowest) {
        r->error_Class("HelmholtzSolver::compute1PProperties_pdxi", kBelowFloorFound, "p", p, "Pa", "d", d, "kg/m3",
                       lowest);
        r->T = -1;
    }
    if (r->T < 0) {
        invalidateStateValues(r);
        r->p = p;
        r->d = d;
        return;
    }
    onePhaseTail(r, xOnePhase_pTxi(r));
}

void HelmholtzSolver::compute1PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) {
    onePhaseFromPressureAnd(true, p, h, r);
}

void HelmholtzSolver::compute1PProperties_psxi(double p, double s, const double*, RefrigerantProperties* r) {
    onePhaseFromPressureAnd(false, p, s, r);
}

// With the two-phase region switched off every state is one phase. Along a
// subcritical isobar the one-phase states between the saturated liquid and
// the saturated vapour are metastable: the liquid's lie above the saturation
// temperature, the vapour's below it, and between the two spinodals there is
// none. No one-phase state function of h (or s) at fixed p runs through that
// gap continuously and monotonically and still gives the stable states on
// both sides, so an input between the saturated values of the saturation
// table is refused with a message (true) instead of landing on either
// metastable branch.
bool HelmholtzSolver::insideDeactivatedDome(bool enthalpy, double p, double value, RefrigerantProperties* r) {
    if (!(p >= lowestSaturationPressure() && p < saturationTable->CricondenbarState.p)) return false;
    StatePointData bubble, dew;
    saturationTable->SetSaturationProperties_p(p, &bubble, &dew, nullptr);
    const double low = enthalpy ? bubble.h : bubble.s, high = enthalpy ? dew.h : dew.s;
    if (!(bubble.d > 0 && dew.d > 0 && low < value && value < high)) return false;
    r->error_Class(enthalpy ? "HelmholtzSolver::compute1PProperties_phxi" : "HelmholtzSolver::compute1PProperties_psxi",
                   "The state p=%g, %s=%g lies between the saturated liquid (%g) and the saturated vapour (%g), and "
                   "the two-phase region of this medium is deactivated: there is no one-phase state there",
                   p, enthalpy ? "h" : "s", value, low, high);
    return true;
}

void HelmholtzSolver::onePhaseFromPressureAnd(bool enthalpy, double p, double value, RefrigerantProperties* r) {
    // The previous state is the start when it lies close enough.
    double& stored = enthalpy ? r->h : r->s;
    const double pressureShare = enthalpy ? 0.03 : 0.05, valueStep = enthalpy ? 50000 : 100;
    if (std::fabs(r->p - p) / p > pressureShare || std::fabs(stored - value) > valueStep || Vedur_isInvalid(r->T) ||
        Vedur_isInvalid(r->d))
        r->T = r->d = 0;
    if (r->deactivateTwoPhaseRegion && insideDeactivatedDome(enthalpy, p, value, r))
        r->T = r->d = -1;
    else
        solveTemperatureAndDensity(enthalpy, p, value, &r->T, &r->d, r);
    r->p = p;
    stored = value;
    // The temperature range of the (p, T) states holds for the state found:
    // refused below half the equation's lowest temperature.
    const double lowest = 0.5 * coefficients().SelectedEOS->TemperatureMin;
    if (r->d >= 0 && r->T < lowest) {
        r->error_Class(enthalpy ? "HelmholtzSolver::compute1PProperties_phxi" : "HelmholtzSolver::compute1PProperties_psxi",
                       kBelowFloorFound, "p", p, "Pa", enthalpy ? "h" : "s", value, enthalpy ? "J/kg" : "J/(kg K)",
                       lowest);
        r->d = -1;
    }
    if (r->d < 0) {
        invalidateStateValues(r);
        return;
    }
    onePhaseTail(r, enthalpy ? xOnePhase_phxi(r) : xOnePhase_psxi(r));
}

}  // namespace Vedur
