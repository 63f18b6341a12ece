// A toy binary of one fixed composition with a temperature glide, defined
// directly over pressure and specific enthalpy: smooth one-phase property
// surfaces, a two-phase dome that closes at the critical point, and inside
// the dome a temperature, a quality and a volume that are deliberately not
// linear in the enthalpy fraction (so that a table builder's glide-fix
// tables matter). Not thermodynamically consistent; every value is cheap
// and exact, which is what table tests need.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/SolverCapabilities.h"
#include "support/ToySolvers.h"

namespace zelmo_test {

struct GlideToyConstants {
    static constexpr double pc = 5e6, hc = 6e5;
    static constexpr double massFraction0 = 0.4;
    static constexpr double tripleP0 = 3e4, tripleP1 = 8e4;
    static constexpr double qTExponent = 0.7;  // T = T' + (T'' - T') qh^0.7 in the dome
    static constexpr double qExponent = 1.2;   // q = qh^1.2, v = v' + (v'' - v') q
};

class GlideToyModel {
public:
    using C = GlideToyConstants;

    // Half-width factor of the dome: 1 at zero pressure, 0 from pc on.
    static double width(double p) { return p >= C::pc ? 0 : std::pow(1 - p / C::pc, 0.4); }
    static double hBubble(double p) { return C::hc - 4e5 * width(p); }
    static double hDew(double p) {
        const double x = std::min(p / C::pc, 1.0);
        return C::hc + 3e5 * width(p) * (1 + 2 * x);  // rises up to 0.57 pc, then falls
    }
    // Smooth step from liquid-like (0) to gas-like (1) over the enthalpy.
    static double gas(double h) { return 1 / (1 + std::exp(-(h - C::hc) / 8e4)); }

    static double T(double p, double h) { return 250 + h / 4000 + 15 * std::log(p / 1e5); }
    static void onePhase(double p, double h, RefrigerantProperties* r) {
        const double g = gas(h), t = T(p, h);
        r->p = p;
        r->h = h;
        r->T = t;
        r->d = 1 / (1e-3 + g * 300 * t / p);
        r->s = 3000 * std::log(t / 250) - 200 * std::log(p / 1e5) + 0.2 * h / 1000;
        r->cp = 4000 - 1500 * g;
        r->cv = r->cp * (1 - 0.2 * g);
        r->beta = 1e-3 + g / t;
        r->kappa = 5e-10 + g / p;
        r->w = 1500 - 1200 * g;
        r->gamma = r->cp / r->cv;
        r->drhodp_hxi = r->d * r->kappa;
        r->drhodh_pxi = -r->d * r->beta / r->cp;
    }
    static double viscosity(double h) { return 1e-3 * (1 - gas(h)) + 1.5e-5; }
    static double conductivity(double h) { return 0.6 * (1 - gas(h)) + 0.03; }
    static double surfaceTension(double T) {
        const double Tc = criticalTemperature();
        return T < Tc ? 0.03 * std::pow(1 - T / Tc, 1.26) : 0;
    }
    static double criticalTemperature() { return T(C::pc, C::hc); }

    // Dome state at (p, h) with h' < h < h''.
    static void twoPhase(double p, double h, RefrigerantProperties* r) {
        RefrigerantProperties l(0, nullptr, 1), v(0, nullptr, 1);
        const double hl = hBubble(p), hv = hDew(p);
        onePhase(p, hl, &l);
        onePhase(p, hv, &v);
        const double qh = (h - hl) / (hv - hl);
        onePhase(p, h, r);
        const double q = std::pow(qh, C::qExponent);
        r->T = l.T + (v.T - l.T) * std::pow(qh, C::qTExponent);
        r->d = 1 / (1 / l.d + (1 / v.d - 1 / l.d) * q);
        r->q = q;
    }

    // Bubble (dew) pressure at temperature t: T(p, h'(p)) = t by bisection
    // on ln p; the last bound when t lies outside.
    static double saturationPressure(bool dew, double t) {
        double lo = std::log(1e3), hi = std::log(C::pc);
        const auto f = [dew](double lnp) {
            const double p = std::exp(lnp);
            return T(p, dew ? hDew(p) : hBubble(p));
        };
        // T along either line rises with pressure in the range of the tests.
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (lo + hi);
            (f(mid) < t ? lo : hi) = mid;
        }
        return std::exp(0.5 * (lo + hi));
    }
};

class GlideToySolver : public CountingSolver, public Vedur::FixedCompositionMixture {
public:
    using C = GlideToyConstants;
    using M = GlideToyModel;

    explicit GlideToySolver(int components = 2) : CountingSolver("GLIDETOY", "TEST", "", components) {
        triple.assign(static_cast<size_t>(components), C::tripleP1);
        triple[0] = C::tripleP0;
        tripleT.assign(static_cast<size_t>(components), 200);
        pT = triple.data();
        TT = tripleT.data();
        molarMasses.assign(static_cast<size_t>(components), 0.05);
    }

    bool hasFixedComposition() const override { return true; }
    void fixedMassFractions(double* xi, int n) const override {
        for (int i = 0; i < n; ++i) xi[i] = i == 0 ? C::massFraction0 : (1 - C::massFraction0) / (nc - 1);
    }
    bool calculatesMixtureDensityDerivative() const override { return densityDerivative; }
    void setCalculateMixtureDensityDerivative(bool on) override {
        densityDerivative = on;
        settingLog.push_back(on ? "density derivative on" : "density derivative off");
    }
    bool usesRefpropInternalSplines() const override { return internalSplines; }
    void setUseRefpropInternalSplines(bool on) override {
        internalSplines = on;
        settingLog.push_back(on ? "internal splines on" : "internal splines off");
    }

    void prepareProperties(RefrigerantProperties* r) override {
        FluidSolver::prepareProperties(r);
        critical(r);
        r->M = 0.05;
    }
    static void critical(RefrigerantProperties* r) {
        RefrigerantProperties c(0, nullptr, 1);
        M::onePhase(C::pc, C::hc, &c);
        r->pc = r->p_cct = C::pc;
        r->Tc = r->T_cct = c.T;
        r->dc = c.d;
        r->hc = C::hc;
        r->sc = c.s;
    }
    void computeCriticalPoint_p_xi(const double*, RefrigerantProperties* r) override { critical(r); }
    void computeCriticalPoint_T_xi(const double*, RefrigerantProperties* r) override { critical(r); }

    void saturationAt(double pBubble, double pDew, RefrigerantProperties* r) {
        RefrigerantProperties l(0, nullptr, 1), v(0, nullptr, 1);
        M::onePhase(pBubble, M::hBubble(pBubble), &l);
        M::onePhase(pDew, M::hDew(pDew), &v);
        r->p_bubble = pBubble;
        r->p_dew = pDew;
        r->T_bubble = l.T;
        r->T_dew = v.T;
        setBubbleAndDew(l, v, r);
    }
    void computeSaturationProperties_pxi(double p, const double*, RefrigerantProperties* r) override {
        saturationAt(p, p, r);
    }
    void computeSaturationProperties_Txi(double T, const double*, RefrigerantProperties* r) override {
        saturationAt(M::saturationPressure(false, T), M::saturationPressure(true, T), r);
        r->T_bubble = r->T_dew = T;
    }
    void compute1PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) override {
        M::onePhase(p, h, r);
        r->q = h <= r->h_bubble ? 0 : 1;
    }
    void compute2PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) override {
        M::twoPhase(p, h, r);
    }
    // Only the temperature matters for the surface tension of a (d, T) state.
    void compute1PProperties_dTxi(double d, double T, const double*, RefrigerantProperties* r) override {
        r->d = d;
        r->T = T;
        r->p = r->p_bubble;
    }
    void compute2PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* r) override {
        compute1PProperties_dTxi(d, T, xi, r);
    }
    void computeTransportProperties(RefrigerantProperties* r) override {
        r->eta = M::viscosity(r->h);
        r->lambda = M::conductivity(r->h);
        r->nu = r->eta / r->d;
        r->Pr = r->eta * r->cp / r->lambda;
        r->sigma = M::surfaceTension(r->T);
    }

    std::vector<double> triple, tripleT;
    bool densityDerivative = true, internalSplines = false;
    std::vector<std::string> settingLog;  // every change of the two settings
};

}  // namespace zelmo_test
