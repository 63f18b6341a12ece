// Fake solvers for the block functions: the consistent toy with the partial
// derivatives a tabulating solver provides (by central differences of the
// toy's own phase functions), mixture solvers with and without tables, an
// adsorption model, and a fluid without any saturation data. Registered as
// extra toy media by registerBlockMedia().
#pragma once

#include <string>
#include <vector>

#include "VleTestMedia.h"
#include "framework/SolverCapabilities.h"
#include "support/GibbsToySolver.h"

namespace zelmo_test {

using Vedur::PartialDerivatives;
using Vedur::StateDerivativeSet;

// The toy with the derivative capability. With derivativesRequested on it
// fills the saturation slopes, the phase density derivatives and, inside
// the two-phase region, the quality derivatives.
class GibbsSplineToy : public GibbsToySolver, public Vedur::SplineDerivativeSource {
public:
    using M = GibbsToyModel;

    // Single-phase state of one phase at (p, h), with transport values.
    static void phaseAt(bool vapour, double p, double h, RefrigerantProperties* r) {
        M::phase(vapour, M::T_ph(vapour, p, h), p, r);
        r->h = h;
        r->eta = M::viscosity(r->T, r->d);
        r->lambda = M::conductivity(r->T, r->d);
    }
    // Central differences of field of one phase around (p, h).
    static PartialDerivatives partials(bool vapour, double p, double h, double RefrigerantProperties::*field) {
        const double dp = 1e-4 * p, dh = 1e-5 * std::fabs(h) + 1;
        auto at = [&](double pp, double hh) {
            RefrigerantProperties r(0, nullptr, 1);
            phaseAt(vapour, pp, hh, &r);
            return r.*field;
        };
        PartialDerivatives d;
        d.byPressure = (at(p + dp, h) - at(p - dp, h)) / (2 * dp);
        d.byEnthalpy = (at(p, h + dh) - at(p, h - dh)) / (2 * dh);
        return d;
    }

    StateDerivativeSet stateDerivatives(const RefrigerantProperties* r) const override {
        using RP = RefrigerantProperties;
        StateDerivativeSet s;
        const double p = r->p_l;
        s.s_l = partials(false, p, r->h_l, &RP::s);
        s.cp_l = partials(false, p, r->h_l, &RP::cp);
        s.beta_l = partials(false, p, r->h_l, &RP::beta);
        s.kappa_l = partials(false, p, r->h_l, &RP::kappa);
        s.s_v = partials(true, p, r->h_v, &RP::s);
        s.cp_v = partials(true, p, r->h_v, &RP::cp);
        s.beta_v = partials(true, p, r->h_v, &RP::beta);
        s.kappa_v = partials(true, p, r->h_v, &RP::kappa);
        if (r->isTwoPhase) return s;  // state partials only for one-phase states here
        const bool vapour = r->h > r->h_bubble;
        s.cp = partials(vapour, r->p, r->h, &RP::cp);
        s.beta = partials(vapour, r->p, r->h, &RP::beta);
        s.kappa = partials(vapour, r->p, r->h, &RP::kappa);
        s.drhodh_pxi = partials(vapour, r->p, r->h, &RP::drhodh_pxi);
        s.drhodp_hxi = partials(vapour, r->p, r->h, &RP::drhodp_hxi);
        s.w = partials(vapour, r->p, r->h, &RP::w);
        s.eta = partials(vapour, r->p, r->h, &RP::eta);
        s.lambda = partials(vapour, r->p, r->h, &RP::lambda);
        return s;
    }

    void computeVLEProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* r) override {
        GibbsToySolver::computeVLEProperties_phxi(p, h, xi, r);
        if (!r->derivativesRequested) return;
        auto saturated = [](double pp, bool vapour) {
            RefrigerantProperties s(0, nullptr, 1);
            M::phase(vapour, M::Tsat(pp), pp, &s);
            return s.h;
        };
        const double dp = 1e-4 * p;
        r->dh_ldp_sat = (saturated(p + dp, false) - saturated(p - dp, false)) / (2 * dp);
        r->dh_vdp_sat = (saturated(p + dp, true) - saturated(p - dp, true)) / (2 * dp);
        r->drhodh_pxi_l = -r->d_l * r->beta_l / r->cp_l;
        r->drhodp_hxi_l = r->d_l * r->kappa_l + r->beta_l * (1 - r->T_l * r->beta_l) / r->cp_l;
        r->drhodh_pxi_v = -r->d_v * r->beta_v / r->cp_v;
        r->drhodp_hxi_v = r->d_v * r->kappa_v + r->beta_v * (1 - r->T_v * r->beta_v) / r->cp_v;
    }
    void compute2PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* r) override {
        FluidSolver::compute2PProperties_phxi(p, h, xi, r);
        if (!r->derivativesRequested) return;
        computeDerivatives(r);
        r->dqdh_pxi = 1 / (r->h_v - r->h_l);
    }
};

// A mixture solver with saturation tables over [1e5, 1e6] Pa (or none);
// logs its calls. The two saturation temperatures cross, so the choice of
// the larger or smaller one shows.
class FakeMixtureSolver : public CountingSolver, public Vedur::MixtureBounds, private Vedur::SolverCallHooks {
public:
    FakeMixtureSolver() : CountingSolver("FAKEMIX", "TEST", "", 2), Vedur::SolverCallHooks(this) {
        molarMasses[0] = 0.017;
        molarMasses[1] = 0.044;
    }
    std::vector<std::string> log;
    // Distinct numbers 1, 2, 3, ... in the record fields the blocks copy.
    void computeSaturationProperties_pT(double, double, RefrigerantProperties* r) override {
        r->d_bubble = 1, r->h_bubble = 2, r->p_bubble = 3, r->s_bubble = 4, r->T_bubble = 5, r->xi_vbubble[0] = 6;
        r->d_dew = 7, r->h_dew = 8, r->p_dew = 9, r->s_dew = 10, r->T_dew = 11, r->xi_ldew[0] = 12;
        r->validityLevel = 2;
    }
    void computeCriticalPoint_p_xi(const double*, RefrigerantProperties* r) override {
        r->dc = 1, r->hc = 2, r->pc = 3, r->sc = 4, r->Tc = 5, r->p_cct = 6, r->T_cct = 7;
    }
    void computeCriticalPoint_T_xi(const double* xi, RefrigerantProperties* r) override {
        computeCriticalPoint_p_xi(xi, r);
    }
    bool hasTables = true;
    void enterCall() override { log.push_back("enter"); }
    void leaveCall() override { log.push_back("leave"); }
    void getOuterBounds(double* pMin, double* pMax, double* TMin, double* TMax, double* xiMin,
                        double* xiMax) override {
        log.push_back("getOuterBounds");
        *pMin = 1e5, *pMax = 1e6, *TMin = 250, *TMax = 500, *xiMin = 0.1, *xiMax = 0.9;
    }
    bool tablePressureRange(double* first, double* last) const override {
        if (!hasTables) return false;
        *first = 1e5;
        *last = 1e6;
        return true;
    }
    double TSatMin_p(double p) override { return 300 + p / 1e4; }
    double TSatMax_p(double p) override { return 350 - p / 1e4; }
};

class FakeMixtureWithoutTables : public FakeMixtureSolver {
public:
    FakeMixtureWithoutTables() { hasTables = false; }
};

// An adsorption model: the potential lines cross as well.
class FakeAdsorptionModel : public FakeMixtureSolver, public Vedur::AdsorptionQueries {
public:
    double loadingAsked = -1;
    double T_Aminline_p(double p) override { return 280 + p / 1e4; }
    double T_Amaxline_p(double p) override { return 330 - p / 1e4; }
    int pT_minmax_xi(double xi, double* pMin, double* pMax, double* TMin, double* TMax,
                     RefrigerantProperties*) override {
        loadingAsked = xi;
        *pMin = 1000 * xi, *pMax = 2000 * xi, *TMin = 300 * xi, *TMax = 400 * xi;
        return 0;
    }
};

// A one-phase fluid without saturation data (the framework's defaults then
// give h_l = h_v = -1) whose density is linear in specific enthalpy.
class NoSaturationSolver : public CountingSolver {
public:
    NoSaturationSolver() : CountingSolver("FLAT", "TEST", "", 1) {}
    void prepareProperties(RefrigerantProperties* r) override {
        FluidSolver::prepareProperties(r);
        r->pc = r->p_cct = 1e7;
        r->Tc = r->T_cct = 600;
    }
    void compute1PProperties_phxi(double p, double h, const double*, RefrigerantProperties* r) override {
        r->p = p;
        r->h = h;
        r->d = 800 - 1e-3 * h + 1e-6 * p;
        r->drhodh_pxi = -1e-3;
        r->drhodp_hxi = 1e-6;
    }
};

// Registers the media above: "VEDUR.GIBBSTOY", "VEDUR.GIBBSSPLINE",
// "FAKEMIX.A|FAKEMIX.B", "NOTABLES.A|NOTABLES.B", "FAKEADS.WATER|FAKEADS.SORBENT"
// and "VEDUR.FLAT".
inline void registerBlockMedia() {
    auto& m = extraToyMedia();
    m["VEDUR.GIBBSTOY"] = {1, &makeRegistered<GibbsToySolver>};
    m["VEDUR.GIBBSSPLINE"] = {1, &makeRegistered<GibbsSplineToy>};
    m["FAKEMIX.A"] = {2, &makeRegistered<FakeMixtureSolver>};
    m["NOTABLES.A"] = {2, &makeRegistered<FakeMixtureWithoutTables>};
    m["FAKEADS.WATER"] = {2, &makeRegistered<FakeAdsorptionModel>};
    m["VEDUR.FLAT"] = {1, &makeRegistered<NoSaturationSolver>};
}

// The solver of an object, as its class.
template <class Solver>
Solver* solverOf(void* object) {
    return dynamic_cast<Solver*>(static_cast<RefrigerantProperties*>(object)->vleFluidSolver());
}

}  // namespace zelmo_test
