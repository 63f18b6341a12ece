// Small analytic fluids for testing the framework without a real equation of
// state: a pure fluid with an exponential vapour-pressure curve, an ideal-gas
// vapour and a slightly compressible liquid; and a binary mixture with a
// temperature glide. Both count the calls of their computation steps.
#pragma once

#include <cmath>
#include <map>
#include <string>

#include "framework/FluidSolver.h"

namespace zelmo_test {

using Vedur::FluidSolver;
using Vedur::RefrigerantProperties;

struct ToyConstants {
    static constexpr double Tc = 600, pc = 5e6, A = 6;
    static constexpr double R = 500, cpv = 2000, cpl = 4000;
    static constexpr double rho0 = 1000, expansion = 1e-3, compressibility = 5e-10;
    static constexpr double hv0 = 2.0e6, sv0 = 7000;
    static constexpr double B = 0.02;  // pressure dependence of the vapour enthalpy (J/kg per Pa)
    static constexpr double Ttriple = 250;

    static double psat(double T) { return pc * std::exp(A * (1 - Tc / T)); }
    static double Tsat(double p) { return Tc / (1 - std::log(p / pc) / A); }
};

// Fills a record with the single-phase state of the toy at (p, T).
inline void toyState(double p, double T, bool vapour, RefrigerantProperties* r) {
    using C = ToyConstants;
    r->p = p;
    r->T = T;
    if (vapour) {
        r->d = p / (C::R * T);
        r->h = C::hv0 + C::cpv * (T - 300) - C::B * p;
        r->s = C::sv0 + C::cpv * std::log(T / 300) - C::R * std::log(p / 1e5);
        r->cp = C::cpv;
        r->cv = C::cpv - C::R;
        r->beta = 1 / T;
        r->kappa = 1 / p;
        r->w = std::sqrt(C::cpv / (C::cpv - C::R) * C::R * T);
    } else {
        r->d = C::rho0 * (1 - C::expansion * (T - 300) + C::compressibility * (p - 1e5));
        r->h = C::cpl * (T - 300) + (p - 1e5) / C::rho0;
        r->s = C::cpl * std::log(T / 300);
        r->cp = C::cpl;
        r->cv = C::cpl;
        r->beta = C::expansion;
        r->kappa = C::compressibility;
        r->w = 1500;
    }
    r->drhodp_hxi = r->d * r->kappa + r->beta * (1 - T * r->beta) / r->cp;
    r->drhodh_pxi = -r->d * r->beta / r->cp;
}

// Copies the states of the saturated liquid and vapour into the bubble and
// dew fields of a record.
inline void setBubbleAndDew(const RefrigerantProperties& liquid, const RefrigerantProperties& vapour,
                            RefrigerantProperties* r) {
    r->d_bubble = liquid.d, r->h_bubble = liquid.h, r->s_bubble = liquid.s, r->cp_bubble = liquid.cp;
    r->cv_bubble = liquid.cv, r->beta_bubble = liquid.beta, r->kappa_bubble = liquid.kappa, r->w_bubble = liquid.w;
    r->d_dew = vapour.d, r->h_dew = vapour.h, r->s_dew = vapour.s, r->cp_dew = vapour.cp;
    r->cv_dew = vapour.cv, r->beta_dew = vapour.beta, r->kappa_dew = vapour.kappa, r->w_dew = vapour.w;
}

class CountingSolver : public FluidSolver {
public:
    using FluidSolver::FluidSolver;
    // Triple point of a pure toy, for the searches of the framework.
    void useTriplePoint(double T, double p) {
        tripleT = T;
        tripleP = p;
        TT = &tripleT;
        pT = &tripleP;
    }
    double tripleT = 0, tripleP = 0;
    std::map<std::string, int> calls;
    bool counting = true;  // off for solvers used by several threads at once
    void tally(const char* step) {
        if (counting) ++calls[step];
    }
    int count(const std::string& step) const {
        auto it = calls.find(step);
        return it == calls.end() ? 0 : it->second;
    }
    void computeVLEAdditionalProperties_phxi(double x, double y, const double* xi, RefrigerantProperties* r) override {
        tally("vleAdditional");
        FluidSolver::computeVLEAdditionalProperties_phxi(x, y, xi, r);
    }
    void computeVLETransportProperties_phxi(double, double, const double*, RefrigerantProperties*) override {
        tally("vleTransport");
    }
    void computeTransportProperties(RefrigerantProperties* r) override {
        tally("transport");
        r->eta = 1e-3;
        r->lambda = 0.1;
        r->nu = r->eta / r->d;
        r->Pr = r->eta * r->cp / r->lambda;
        r->sigma = 0.05;
    }
};

class ToyPureSolver : public CountingSolver {
public:
    using C = ToyConstants;
    explicit ToyPureSolver(const std::string& options = "") : CountingSolver("TOY", "TEST", options, 1) {
        useTriplePoint(C::Ttriple, C::psat(C::Ttriple));
        molarMasses[0] = 0.018;
    }
    void prepareProperties(RefrigerantProperties* r) override {
        FluidSolver::prepareProperties(r);
        r->Tc = r->T_cct = C::Tc;
        r->pc = r->p_cct = C::pc;
        r->dc = 300;
        r->M = 0.018;
    }
    // Bubble and dew points at (p, T) on the vapour-pressure curve; at the
    // critical point both are the same state.
    void saturationAt(double p, double T, RefrigerantProperties* r) {
        RefrigerantProperties liquid(0, this, 1), vapour(0, this, 1);
        const bool critical = p >= C::pc || T >= C::Tc;
        toyState(p, T, !critical ? false : true, &liquid);
        toyState(p, T, true, &vapour);
        r->p_bubble = r->p_dew = p;
        r->T_bubble = r->T_dew = T;
        setBubbleAndDew(liquid, vapour, r);
    }
    void computeSaturationProperties_pxi(double p, const double*, RefrigerantProperties* r) override {
        tally("saturation_p");
        saturationAt(p, C::Tsat(p), r);
    }
    void computeSaturationProperties_Txi(double T, const double*, RefrigerantProperties* r) override {
        tally("saturation_T");
        saturationAt(C::psat(T), T, r);
    }
    static bool vapourAt(double p, double T) { return p >= C::pc ? T >= C::Tc : T >= C::Tsat(p); }
    void compute1PProperties_pTxi(double p, double T, const double*, RefrigerantProperties* r) override {
        tally("1P_pT");
        toyState(p, T, vapourAt(p, T), r);
        r->q = vapourAt(p, T) ? 1 : 0;
    }
    void compute1PProperties_psxi(double p, double s, const double*, RefrigerantProperties* r) override {
        tally("1P_ps");
        // Vapour when its temperature of s lies on the vapour side.
        const double Tv = 300 * std::exp((s - C::sv0 + C::R * std::log(p / 1e5)) / C::cpv);
        const bool vapour = vapourAt(p, Tv);
        toyState(p, vapour ? Tv : 300 * std::exp(s / C::cpl), vapour, r);
        r->s = s;
        r->q = vapour ? 1 : 0;
    }
    void compute1PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) override {
        tally("1P_ph");
        // Vapour when h is above the dew enthalpy (or the critical one above pc).
        const double hSplit = p >= C::pc ? C::hv0 + C::cpv * (C::Tc - 300) - C::B * p : r->h_dew;
        const bool vapour = h >= hSplit;
        const double T = vapour ? 300 + (h - C::hv0 + C::B * p) / C::cpv : 300 + (h - (p - 1e5) / C::rho0) / C::cpl;
        toyState(p, T, vapour, r);
        r->h = h;
        r->q = vapour ? 1 : 0;
    }
    void compute1PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* r) override {
        tally("1P_dT");
        // Liquid at or above the bubble density (or below Tc above the critical point).
        const bool vapour = T >= C::Tc ? true : d < r->d_bubble;
        const double p = vapour ? d * C::R * T
                                : 1e5 + (d / C::rho0 - 1 + C::expansion * (T - 300)) / C::compressibility;
        toyState(p, T, vapour, r);
        r->d = d;
        r->q = vapour ? 1 : 0;
    }
    void compute2PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* r) override {
        tally("2P_ph");
        FluidSolver::compute2PProperties_phxi(p, h, xi, r);
    }
};

// Binary with a glide: bubble temperature Tsat(p) - 10 x0, dew 15 K above it;
// the critical pressure depends on the composition.
class ToyBinarySolver : public CountingSolver {
public:
    using C = ToyConstants;
    ToyBinarySolver() : CountingSolver("TOYA|TOYB", "TEST", "", 2) {}
    static double criticalPressure(double x0) { return C::pc * (1 + 0.1 * x0); }
    void computeCriticalPoint_p_xi(const double* xi, RefrigerantProperties* r) override {
        tally("critical_p");
        r->pc = r->p_cct = criticalPressure(xi[0]);
        r->Tc = r->T_cct = C::Tc;
    }
    void computeCriticalPoint_T_xi(const double* xi, RefrigerantProperties* r) override {
        tally("critical_T");
        computeCriticalPoint_p_xi(xi, r);
    }
    void computeSaturationProperties_pxi(double p, const double*, RefrigerantProperties* r) override {
        tally("saturation_p");
        const double Tb = C::Tsat(p) - 10 * r->xi[0], Td = Tb + 15;
        RefrigerantProperties liquid(0, this, 1), vapour(0, this, 1);
        toyState(p, Tb, false, &liquid);
        toyState(p, Td, true, &vapour);
        r->p_bubble = r->p_dew = p;
        r->T_bubble = Tb, r->T_dew = Td;
        r->d_bubble = liquid.d, r->h_bubble = liquid.h, r->s_bubble = liquid.s;
        r->d_dew = vapour.d, r->h_dew = vapour.h, r->s_dew = vapour.s;
    }
    void compute1PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) override {
        tally("1P_ph");
        r->p = p;
        r->h = h;
        r->d = 1;
    }
    void compute2PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) override {
        tally("2P_ph");
        r->p = p;
        r->h = h;
        r->q = (h - r->h_bubble) / (r->h_dew - r->h_bubble);
    }
};

}  // namespace zelmo_test
