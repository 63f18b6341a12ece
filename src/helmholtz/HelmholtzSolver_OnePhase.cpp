// One-phase states of the Helmholtz solver: the inversions from (p, T),
// (p, d), (p, h) and (p, s) to density and temperature, their start values,
// root finders and acceptance tests.
#include <algorithm>
#include <cmath>

#include "framework/InputCompare.h"
#include "helmholtz/HelmholtzSolver.h"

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

void HelmholtzSolver::fillScratch(BroydenUserData& u, const RefrigerantProperties* r) const {
    u.T = r->T, u.d = r->d, u.p = r->p, u.h = r->h, u.s = r->s;
    u.cp = r->cp, u.beta = r->beta, u.kappa = r->kappa, u.jouleThomson = r->mu_JT;
    u.drhodh_p = r->drhodh_pxi, u.drhodp_h = r->drhodp_hxi, u.cv = r->cv, u.cp0R = r->cp0_R;
    u.dhdT_d = r->dhdT_d, u.dhdd_T = r->dhdd_T, u.dsdT_d = r->dsdT_d, u.dsdd_T = r->dsdd_T;
    u.dpdT_d = r->dpdT_d, u.dpdd_T = r->dpdd_T;
}

void HelmholtzSolver::copyScratchToRecord(const BroydenUserData& u, RefrigerantProperties* r) const {
    r->p = u.p, r->h = u.h, r->s = u.s, r->cp = u.cp, r->beta = u.beta, r->kappa = u.kappa;
    r->mu_JT = u.jouleThomson, r->drhodh_pxi = u.drhodh_p, r->drhodp_hxi = u.drhodp_h, r->cv = u.cv;
    r->cp0_R = u.cp0R, r->dhdT_d = u.dhdT_d, r->dhdd_T = u.dhdd_T, r->dsdT_d = u.dsdT_d, r->dsdd_T = u.dsdd_T;
    r->dpdT_d = u.dpdT_d, r->dpdd_T = u.dpdd_T;
}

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
    if (!(d > 0)) {
        r->error_Class("HelmholtzSolver::T_pd", "Density rho=%g <= 0", d);
        *T = -1;
        return;
    }
    if (!(p > 0)) {
        r->error_Class("HelmholtzSolver::T_pd", "Pressure p=%g <= 0", p);
        *T = -1;
        return;
    }
    const EquationOfStateCoefficients& set = *coefficients().SelectedEOS;
    const double Tmin = set.TemperatureMin, Tmax = set.TemperatureMax;
    const bool unsetStart = isUnset(*T);
    double lo, hi, start = *T;
    if (p >= saturationTable->CricondenbarState.p) {
        // The limit is tested only where the data give one.
        if (set.DensityMax_SI > 0 && d > 10 * set.DensityMax_SI)
            r->error_Class("HelmholtzSolver::rho", "Temperature rho=%g above rho_max=%g", d, 10 * set.DensityMax_SI);
        lo = 0.9 * Tmin;
        hi = 10 * Tmax;
        if (unsetStart) start = saturationTable->CricondenbarState.T;
    } else if (d <= r->d_l) {
        lo = 0.99 * r->T_l;
        hi = 10 * Tmax;
        if (unsetStart) start = 1.1 * r->T_l;
    } else {
        lo = 0.9 * Tmin;
        hi = 1.01 * r->T_v;
        if (unsetStart) start = r->T_v / 1.1;
    }
    PdSearch search{&u, this};
    double x = start;
    const int found = GetRoot2(&temperatureFinder_pd, &search, &x, p, lo, hi, start);
    *T = x;
    if (found != 1) {
        double fLo, fHi, slope;
        ResidualPressure_pd_newton(lo, &search, &fLo, &slope);
        ResidualPressure_pd_newton(hi, &search, &fHi, &slope);
        fLo -= p;
        fHi -= p;
        const double s = u.dpdT_d;
        if (fLo * s > 0 && fHi * s > 0)
            r->error_Class("HelmholtzSolver::T_pd", "Result is below T_min=%g", lo);
        else if (fLo * s < 0 && fHi * s < 0)
            r->error_Class("HelmholtzSolver::T_pd", "Result is above T_max=%g", hi);
        else
            r->error_Class("HelmholtzSolver::T_pd",
                           "Result could not be found. The limits are T_min=%g, T_max=%g, and the closest result "
                           "is T=%g",
                           lo, hi, *T);
        *T = -1;
    } else if (u.T != x) {
        evaluate(u, d, x);
    }
    copyScratchToRecord(u, r);
}

// ---------------------------------------------------------------- density at (p, T)

void HelmholtzSolver::rho_pT(double p, double T, double* d, RefrigerantProperties* r) {
    BroydenUserData u;
    u.T = T;
    u.p_target = p;
    if (!(p > 0)) {
        r->error_Class("HelmholtzSolver::rho", "Pressure p=%g <= 0", p);
        *d = -1;
        return;
    }
    const EquationOfStateCoefficients& set = *coefficients().SelectedEOS;
    const double Tmin = set.TemperatureMin, Tmax = set.TemperatureMax;
    const double rhoMax = set.DensityMax_SI > 0             ? set.DensityMax_SI
                          : set.IdealPart.DensityMax_SI > 0 ? set.IdealPart.DensityMax_SI
                                                            : saturationTable->MaximumDensity;
    const double dVapourMin = 0.05 * saturationTable->at(6, 0);
    const bool unsetStart = isUnset(*d);
    double lo, hi, start = *d;
    if (T >= saturationTable->CricondenthermState.T) {
        if (T > 10 * Tmax) r->error_Class("HelmholtzSolver::rho", "Temperature T=%g above Tmax=%g", T, 10 * Tmax);
        lo = dVapourMin;
        hi = rhoMax;
        if (unsetStart) start = saturationTable->CricondenthermState.d;
    } else if (T < 0.5 * Tmin) {
        r->error_Class("HelmholtzSolver::rho", "Temperature T=%g below minimum Tmin=%g", T, 0.5 * Tmin);
        *d = -1;
        return;
    } else {
        StatePointData bubble, dew;
        saturationTable->SetSaturationProperties_T(T, &bubble, &dew, r);
        if (p >= bubble.p) {
            lo = 0.99 * bubble.d;
            hi = rhoMax;
            if (unsetStart) start = 1.1 * bubble.d;
        } else {
            lo = dVapourMin;
            hi = 1.01 * dew.d;
            if (unsetStart) start = dew.d / 1.1;
        }
    }
    const double fLo = ResidualPressure_pT(&u, lo), fHi = ResidualPressure_pT(&u, hi);
    const double slope = (fHi - fLo) / (hi - lo);
    if (fLo * slope > 0 && fHi * slope > 0) {
        r->error_Class("HelmholtzSolver::rho_pT", "Result is below rho_min=%g", lo);
        *d = -1;
        return;
    }
    if (fLo * slope < 0 && fHi * slope < 0) {
        r->error_Class("HelmholtzSolver::rho_pT", "Result is above rho_max=%g", hi);
        *d = -1;
        return;
    }
    const double f0 = ResidualPressure_pT(&u, start);
    if (densityFinder_pT->zbrentStart(&u, start, f0, lo, fLo, hi, fHi, d) != 0) {
        r->error_Class("HelmholtzSolver::rho_pT",
                       "Result could not be found. The limits are rho_min=%g, rho_max=%g, and the closest result is "
                       "rho=%g",
                       lo, hi, *d);
        *d = -1;
    }
}

// ---------------------------------------------------------------- start values of the (p, h) and (p, s) solves

void HelmholtzSolver::reset_dTforph(double p, double h, double T_bubble, double T_dew, double d_bubble,
                                    double d_dew, double h_bubble, double h_dew, double* x, bool retry) {
    const SplineInterpolationForSaturationProperties& table = *saturationTable;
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
        } else if (p / cct.p > 1.5) {
            x[0] = 2 * cct.T * (1 + std::log(p / cct.p));
            x[1] = cct.d;
        } else {
            x[0] = 1.03 * cct.T;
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
        equationOfState->getState(d_bubble, T_bubble, nullptr, nullptr, nullptr, &cpB, nullptr, nullptr, nullptr,
                                  &drhodhB, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr);
        const double dh = table.at(7, N - 1) - h_bubble;
        const double dPrime = std::max(1e-8, d_bubble);
        x[0] = std::max(TtTable, std::max(TtTable, T_bubble) + std::min(dh, -30000.0) / std::min(cpB, 10000.0));
        x[1] = dPrime * std::exp(-drhodhB / dPrime * std::max(30000.0, -dh));
    } else {
        if (x[1] > 1e-5 && x[1] < d_dew) return;
        if (h < h_dew) return;
        const double xT = x[0], xd = x[1];
        x[0] = T_dew;
        x[1] = d_dew;
        if (retry) return;
        double cpV = 0, drhodhV = 0;
        equationOfState->getState(d_dew, T_dew, nullptr, nullptr, nullptr, &cpV, nullptr, nullptr, nullptr, &drhodhV,
                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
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
    BroydenUserData u;
    fillScratch(u, r);
    u.p_target = p;
    (enthalpy ? u.h_target : u.s_target) = value;
    if (isUnset(r->dpdT_d)) u.d = -1;
    const double Tbefore = *T;
    double x[2] = {*T, *d};
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (attempt > 1) x[0] = x[1] = kUnset;
        const bool retry = attempt == 3;
        if (enthalpy)
            reset_dTforph(p, value, r->T_bubble, r->T_dew, r->d_bubble, r->d_dew, r->h_bubble, r->h_dew, x, retry);
        else
            reset_dTforps(p, value, r->T_bubble, r->T_dew, r->d_bubble, r->d_dew, r->s_bubble, r->s_dew, x, retry);
        int status = p > 0 ? finder.GetRoot(&u, x) : -1;
        if (status == 0 && (u.T != x[0] || u.d != x[1])) evaluate(u, x[1], x[0]);
        // A density between the saturated ones of a subcritical pressure is no one-phase state.
        if (r->T_cct > Tbefore && r->p_cct > p && r->d_bubble != r->d_dew) {
            const double share = 1.01 * (x[1] - r->d_dew) / (r->d_bubble - r->d_dew) - 0.005;
            if (share > 0 && share < 1) status += 55;
        }
        // Mechanically unstable states are rejected as well.
        if (u.cp < u.cv || u.dpdT_d < 0) status += 55;
        if (status == 0) {
            copyScratchToRecord(u, r);
            *T = std::max(x[0], 1e-10);
            *d = std::max(x[1], 1e-10);
            return;
        }
    }
    if (enthalpy)
        r->error_Class("HelmholtzSolver::Trho(p,h)", "Could not find T and rho. p=%g h=%g\n", p, value);
    else
        r->error_Class("HelmholtzSolver::Trho(p,s)", "Could not find T and rho. p=%g s=%g\n", p, value);
    for (double* f : {&r->T, &r->d, &r->p, &r->h, &r->s, &r->cp, &r->beta, &r->kappa, &r->mu_JT, &r->drhodh_pxi,
                      &r->drhodp_hxi, &r->cv, &r->cp0_R, &r->dhdT_d, &r->dhdd_T, &r->dsdT_d, &r->dsdd_T,
                      &r->dpdT_d, &r->dpdd_T})
        *f = -1;
    *T = *d = -1;
}

// ---------------------------------------------------------------- one-phase computation steps

void HelmholtzSolver::compute1PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* r) {
    r->T = T;
    r->d = d;
    if (!(d > 0) || !(T > 0)) {
        invalidateStateValues(r);
        r->T = T;
        r->d = d;
        r->error_Class("HelmholtzSolver::compute1PProperties_dTxi", "Density rho=%g or temperature T=%g <= 0", d, T);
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

void HelmholtzSolver::onePhaseFromPressureAnd(bool enthalpy, double p, double value, RefrigerantProperties* r) {
    // The previous state is the start when it lies close enough.
    double& stored = enthalpy ? r->h : r->s;
    const double pressureShare = enthalpy ? 0.03 : 0.05, valueStep = enthalpy ? 50000 : 100;
    if (std::fabs(r->p - p) / p > pressureShare || std::fabs(stored - value) > valueStep || Vedur_isInvalid(r->T) ||
        Vedur_isInvalid(r->d))
        r->T = r->d = 0;
    solveTemperatureAndDensity(enthalpy, p, value, &r->T, &r->d, r);
    r->p = p;
    stored = value;
    if (r->d < 0) {
        invalidateStateValues(r);
        return;
    }
    onePhaseTail(r, enthalpy ? xOnePhase_phxi(r) : xOnePhase_psxi(r));
}

}  // namespace Vedur
