// The source medium of a real-time data set: the library's own Helmholtz
// fluid, read through its exported functions, and its equation of state for
// the metastable liquid.
#pragma once

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "framework/RefrigerantProperties.h"
#include "helmholtz/HelmholtzSolver.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"

namespace realtime_fit {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Source {
    void* object = nullptr;
    std::string medium;
    explicit Source(const char* name) : medium(name) {
        object = Vedur_VLEFluid_createExternalObject(name, 1 | 4, nullptr, 1, nullptr);
        if (!object) throw Failure(std::string("the source medium ") + name + " cannot be created");
    }
    ~Source() { Vedur_VLEFluid_destroyExternalObject(object); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    struct State {
        double T, v, s, inverseKappa, inverseNu, inverseLambda, cp, drhodp;
    };
    State at(double p, double h) const {
        double d, s, T, q, cp, cv, beta, kappa, drhodp, drhodh, drhodxi[2] = {0, 0}, w, gamma, Pr, lambda, eta, sigma;
        Vedur_VLEFluid_properties_phxi(p, h, nullptr, object, &d, &s, &T);
        Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, object, &q, &cp, &cv, &beta, &kappa, &drhodp, &drhodh,
                                                 drhodxi, &w, &gamma);
        Vedur_VLEFluid_transportProperties_phxi(p, h, nullptr, object, &Pr, &lambda, &eta, &sigma);
        return {T, 1 / d, s, 1 / kappa, d / eta, 1 / lambda, cp, drhodp};
    }
    double enthalpy(double p, double T) const {
        double d, h, s;
        Vedur_VLEFluid_properties_pTxi(p, T, nullptr, object, &d, &h, &s);
        return h;
    }
    double temperature(double p, double h) const {
        double d, s, T;
        Vedur_VLEFluid_properties_phxi(p, h, nullptr, object, &d, &s, &T);
        return T;
    }
    // Temperature, density and the density derivatives at (p, h).
    struct Thermo {
        double T, d, drhodp, drhodh, cp, kappa, beta, w, q;
    };
    Thermo thermo(double p, double h) const {
        Thermo t;
        double s, cv, dxi[2] = {0, 0}, gamma;
        Vedur_VLEFluid_properties_phxi(p, h, nullptr, object, &t.d, &s, &t.T);
        Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, object, &t.q, &t.cp, &cv, &t.beta, &t.kappa,
                                                 &t.drhodp, &t.drhodh, dxi, &t.w, &gamma);
        return t;
    }
    // Liquid at (p, h) from the equation of state itself, also where the
    // fluid would be two-phase at p (the metastable continuation of the
    // liquid): Newton in (d, T) from the liquid state (d0, T0). NaN values
    // when it does not converge.
    struct Liquid {
        double v, dvdh;      // specific volume, dv/dh at constant p
        double T, dTdh;      // temperature, 1/cp
        double drhodp;       // (drho/dp)_h
        double inverseSquareW;  // 1/w^2 = (drho/dp)_h + (drho/dh)_p / d
        double kappa, beta;  // isothermal compressibility, expansion coefficient
    };
    static Liquid noLiquid() { return {NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN}; }
    static Liquid liquidOf(double d, double T, double cp, double drhodp, double drhodh, double kappa, double beta) {
        return {1 / d, -drhodh / (d * d), T, 1 / cp, drhodp, drhodp + drhodh / d, kappa, beta};
    }
    Liquid liquid(double p, double h, double d0, double T0) const {
        const auto* record = static_cast<const Vedur::RefrigerantProperties*>(object);
        const auto* solver = dynamic_cast<const Vedur::HelmholtzSolver*>(record->solver());
        if (!solver || !solver->equationOfState) return noLiquid();
        double d = d0, T = T0;
        for (int iteration = 0; iteration < 50; ++iteration) {
            double pk, hk, cp, beta, kappa, drhodh, drhodp, dhdT, dhdd, dpdT, dpdd;
            solver->equationOfState->getState(d, T, &pk, &hk, nullptr, &cp, &beta, &kappa, nullptr, &drhodh,
                                              &drhodp, nullptr, nullptr, &dhdT, &dhdd, nullptr, nullptr, &dpdT,
                                              &dpdd);
            const double fp = pk - p, fh = hk - h;
            if (std::fabs(fp) <= 1e-11 * std::max(p, 1e5) && std::fabs(fh) <= 1e-11 * std::max(std::fabs(h), 1e5))
                return liquidOf(d, T, cp, drhodp, drhodh, kappa, beta);
            const double det = dpdd * dhdT - dpdT * dhdd;
            if (!(std::fabs(det) > 0) || !(dpdd > 0)) return noLiquid();  // beyond the spinodal
            double dd = (fp * dhdT - fh * dpdT) / det, dT = (dpdd * fh - dhdd * fp) / det;
            // Steps of at most 2 % in d and 5 K in T keep the liquid branch.
            const double scale = std::min({1.0, 0.02 * d / std::fabs(dd), 5 / std::fabs(dT)});
            d -= scale * dd;
            T -= scale * dT;
        }
        return noLiquid();
    }
};

}  // namespace realtime_fit
