// A thermodynamically consistent toy pure fluid: an ideal-gas vapour with
// constant cp and a liquid with constant expansion and compressibility
// coefficients, both derived from a Gibbs energy, with the saturation line
// where the two Gibbs energies meet. Every derivative relation (Maxwell,
// Clausius-Clapeyron) holds exactly, so chain rules can be checked against
// finite differences. The critical point is a placeholder above the range
// the tests use.
#pragma once

#include <cmath>

#include "support/ToySolvers.h"

namespace zelmo_test {

struct GibbsToyConstants {
    static constexpr double T0 = 373.15, p0 = 101325;
    static constexpr double R = 461.5, cpv = 2000, cpl = 4200;
    static constexpr double v0 = 1.0 / 958, expansion = 7.5e-4, compressibility = 5e-10;
    static constexpr double h0l = 419e3, s0l = 1307, h0v = 2676e3;
    static constexpr double s0v = s0l + (h0v - h0l) / T0;  // the phases coexist at (T0, p0)
    static constexpr double Tc = 647, pc = 2.2e7, dc = 322;
    static constexpr double Ttriple = 273.16;
};

// Single-phase values of the toy; the functions fill d, h, s, T, p, cp, cv,
// beta, kappa, w and the density derivatives of a record.
class GibbsToyModel {
public:
    using C = GibbsToyConstants;

    static double gLiquid(double T, double p) {
        const double E = std::exp(C::expansion * (T - C::T0)), F = pressureTerm(p);
        return C::h0l - T * C::s0l + C::cpl * ((T - C::T0) - T * std::log(T / C::T0)) + C::v0 * E * F;
    }
    static double gVapour(double T, double p) {
        return C::h0v + C::cpv * (T - C::T0) - T * (C::s0v + C::cpv * std::log(T / C::T0) - C::R * std::log(p / C::p0));
    }

    static void liquid(double T, double p, RefrigerantProperties* r) {
        const double E = std::exp(C::expansion * (T - C::T0)), F = pressureTerm(p);
        const double v = C::v0 * E * std::exp(-C::compressibility * (p - C::p0));
        r->T = T;
        r->p = p;
        r->d = 1 / v;
        r->h = C::h0l + C::cpl * (T - C::T0) + C::v0 * E * F * (1 - C::expansion * T);
        r->s = C::s0l + C::cpl * std::log(T / C::T0) - C::expansion * C::v0 * E * F;
        r->cp = C::cpl - T * C::expansion * C::expansion * C::v0 * E * F;
        r->beta = C::expansion;
        r->kappa = C::compressibility;
        finish(r);
    }
    static void vapour(double T, double p, RefrigerantProperties* r) {
        r->T = T;
        r->p = p;
        r->d = p / (C::R * T);
        r->h = C::h0v + C::cpv * (T - C::T0);
        r->s = C::s0v + C::cpv * std::log(T / C::T0) - C::R * std::log(p / C::p0);
        r->cp = C::cpv;
        r->beta = 1 / T;
        r->kappa = 1 / p;
        finish(r);
    }
    static void phase(bool isVapour, double T, double p, RefrigerantProperties* r) {
        isVapour ? vapour(T, p, r) : liquid(T, p, r);
    }

    // Temperature of the given phase at p with specific enthalpy h (or entropy s).
    static double T_ph(bool isVapour, double p, double h) {
        if (isVapour) return C::T0 + (h - C::h0v) / C::cpv;
        return newtonT(p, h, [](const RefrigerantProperties& r) { return r.h; },
                       [](const RefrigerantProperties& r) { return r.cp; });
    }
    static double T_ps(bool isVapour, double p, double s) {
        if (isVapour) return C::T0 * std::exp((s - C::s0v + C::R * std::log(p / C::p0)) / C::cpv);
        return newtonT(p, s, [](const RefrigerantProperties& r) { return r.s; },
                       [](const RefrigerantProperties& r) { return r.cp / r.T; });
    }
    // Pressure of the given phase at density d and temperature T.
    static double p_dT(bool isVapour, double d, double T) {
        if (isVapour) return d * C::R * T;
        const double E = std::exp(C::expansion * (T - C::T0));
        return C::p0 - std::log(1 / (d * C::v0 * E)) / C::compressibility;
    }

    // Saturation temperature at p and saturation pressure at T (Newton on
    // the difference of the Gibbs energies).
    static double Tsat(double p) {
        const double dh = C::h0v - C::h0l;
        double T = 1 / (1 / C::T0 - C::R * std::log(p / C::p0) / dh);
        for (int i = 0; i < 50; ++i) {
            RefrigerantProperties l(0, nullptr, 1), v(0, nullptr, 1);
            liquid(T, p, &l);
            vapour(T, p, &v);
            const double step = (gVapour(T, p) - gLiquid(T, p)) / (v.s - l.s);
            T += step;
            if (std::fabs(step) < 1e-13 * T) break;
        }
        return T;
    }
    static double psat(double T) {
        const double dh = C::h0v - C::h0l;
        double lnp = std::log(C::p0) + dh / C::R * (1 / C::T0 - 1 / T);
        for (int i = 0; i < 50; ++i) {
            const double p = std::exp(lnp);
            RefrigerantProperties l(0, nullptr, 1), v(0, nullptr, 1);
            liquid(T, p, &l);
            vapour(T, p, &v);
            const double step = -(gVapour(T, p) - gLiquid(T, p)) / (p * (1 / v.d - 1 / l.d));
            lnp += step;
            if (std::fabs(step) < 1e-14) break;
        }
        return std::exp(lnp);
    }

    // Transport values of the toy (smooth, phase by density).
    static double viscosity(double T, double d) {
        return d > C::dc ? 2.8e-4 * std::exp(1500 * (1 / T - 1 / C::T0)) : 1.2e-5 * (T / C::T0) * (1 + 1e-4 * d);
    }
    static double conductivity(double T, double d) {
        return d > C::dc ? 0.68 + 2e-4 * (T - C::T0) : 0.025 * (T / C::T0) + 1e-5 * d;
    }

private:
    static double pressureTerm(double p) { return -std::expm1(-C::compressibility * (p - C::p0)) / C::compressibility; }
    static void finish(RefrigerantProperties* r) {
        const double v = 1 / r->d;
        r->cv = r->cp - r->T * v * r->beta * r->beta / r->kappa;
        r->w = std::sqrt(r->cp / (r->cv * r->d * r->kappa));
        r->drhodp_hxi = r->d * r->kappa + r->beta * (1 - r->T * r->beta) / r->cp;
        r->drhodh_pxi = -r->d * r->beta / r->cp;
        r->gamma = r->cp / r->cv;
        r->q = -1;
    }
    template <class Value, class Slope>
    static double newtonT(double p, double target, Value value, Slope slope) {
        double T = C::T0;
        for (int i = 0; i < 60; ++i) {
            RefrigerantProperties r(0, nullptr, 1);
            liquid(T, p, &r);
            const double step = (target - value(r)) / slope(r);
            T += step;
            if (std::fabs(step) < 1e-13 * T) break;
        }
        return T;
    }
};

// The toy as a solver: the framework's defaults do the rest (two-phase
// mixing, phase split, searches for the other input pairs).
class GibbsToySolver : public CountingSolver {
public:
    using C = GibbsToyConstants;
    using M = GibbsToyModel;

    GibbsToySolver() : CountingSolver("GIBBSTOY", "TEST", "", 1) {
        useTriplePoint(C::Ttriple, M::psat(C::Ttriple));
        molarMasses[0] = 0.018;
    }
    void prepareProperties(RefrigerantProperties* r) override {
        FluidSolver::prepareProperties(r);
        r->Tc = r->T_cct = C::Tc;
        r->pc = r->p_cct = C::pc;
        r->dc = C::dc;
        r->hc = 2.1e6;
        r->sc = 4400;
        r->M = 0.018;
    }

    // Bubble and dew points at (p, T) on the saturation line. The input of
    // the step (p or T) is the record's cache key, which the state steps
    // write themselves; with writeSaturationInput off the toy leaves it alone.
    void saturationAt(double p, double T, bool pressureGiven, RefrigerantProperties* r) {
        RefrigerantProperties l(0, this, 1), v(0, this, 1);
        M::liquid(T, p, &l);
        M::vapour(T, p, &v);
        if (writeSaturationInput || !pressureGiven) r->p_bubble = r->p_dew = p;
        if (writeSaturationInput || pressureGiven) r->T_bubble = r->T_dew = T;
        setBubbleAndDew(l, v, r);
    }
    void computeSaturationProperties_pxi(double p, const double*, RefrigerantProperties* r) override {
        tally("saturation_p");
        saturationAt(p, M::Tsat(p), true, r);
    }
    void computeSaturationProperties_Txi(double T, const double*, RefrigerantProperties* r) override {
        tally("saturation_T");
        saturationAt(M::psat(T), T, false, r);
    }

    // One-phase states: the phase from the record's bubble values (the
    // pressure-temperature state from the saturation temperature).
    void onePhase(const char* step, bool vapour, double T, double p, RefrigerantProperties* r) {
        tally(step);
        M::phase(vapour, T, p, r);
        r->q = vapour ? 1 : 0;
    }
    void compute1PProperties_pTxi(double p, double T, const double*, RefrigerantProperties* r) override {
        onePhase("1P_pT", T >= M::Tsat(p), T, p, r);
    }
    void compute1PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) override {
        const bool vapour = h > r->h_bubble;
        onePhase("1P_ph", vapour, M::T_ph(vapour, p, h), p, r);
        r->h = h;
    }
    void compute1PProperties_psxi(double p, double s, const double*, RefrigerantProperties* r) override {
        const bool vapour = s > r->s_bubble;
        onePhase("1P_ps", vapour, M::T_ps(vapour, p, s), p, r);
        r->s = s;
    }
    void compute1PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* r) override {
        const bool vapour = d < r->d_bubble;
        onePhase("1P_dT", vapour, T, M::p_dT(vapour, d, T), r);
        r->d = d;
    }

    void computeTransportProperties(RefrigerantProperties* r) override {
        tally("transport");
        r->eta = M::viscosity(r->T, r->d);
        r->lambda = M::conductivity(r->T, r->d);
        r->nu = r->eta / r->d;
        r->Pr = r->eta * r->cp / r->lambda;
        r->sigma = 0.0589 * std::pow(1 - r->T / C::Tc, 1.256);
    }
    // Transport values of both phases from the bubble and dew states.
    void phaseTransport(RefrigerantProperties* r) {
        tally("vleTransport");
        r->eta_l = M::viscosity(r->T_bubble, r->d_bubble);
        r->lambda_l = zeroLiquidConductivity ? 0 : M::conductivity(r->T_bubble, r->d_bubble);
        r->eta_v = M::viscosity(r->T_dew, r->d_dew);
        r->lambda_v = M::conductivity(r->T_dew, r->d_dew);
    }
    // The phase split brings the phase transport values along when they are
    // switched on; a state step asks for them separately.
#define GIBBS_TOY_VLE(SUF)                                                                                          \
    void computeVLEProperties_##SUF(double x, double y, const double* xi, RefrigerantProperties* r) override {      \
        FluidSolver::computeVLEProperties_##SUF(x, y, xi, r);                                                      \
        if (r->computeVLETransportProperties) phaseTransport(r);                                                   \
    }                                                                                                               \
    void computeVLETransportProperties_##SUF(double, double, const double*, RefrigerantProperties* r) override {    \
        phaseTransport(r);                                                                                         \
    }
    VEDUR_STATE_SUFFIXES(GIBBS_TOY_VLE)
#undef GIBBS_TOY_VLE

    bool zeroLiquidConductivity = false;
    bool writeSaturationInput = true;
};

}  // namespace zelmo_test
