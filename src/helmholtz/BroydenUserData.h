// Scratch record of one two-unknown Broyden solve of a Helmholtz fluid: the
// Jacobian matrix, the targets of the solve and the last evaluated state, so
// that the owner's residual and Jacobian functions can reuse an evaluation.
// One record per solve, on the caller's stack; it owns its matrix and work
// array and releases both exactly once, in its destructor.
#pragma once

#include <vector>

#include "framework/RefrigerantProperties.h"

namespace Vedur {

struct BroydenUserData {
    // workSize: entries of the owner's work array (0 for the Helmholtz
    // solves; the refrigerant-oil solvers keep a composition there).
    explicit BroydenUserData(int workSize = 0) : work(workSize > 0 ? workSize : 0, 0.0) {}
    BroydenUserData(const BroydenUserData&) = delete;
    BroydenUserData& operator=(const BroydenUserData&) = delete;

    int n = 2;         // number of unknowns
    int reserved = -1;
    // 2 x 2 Jacobian, addressed J[1..2][1..2].
    double** J = jacobianRows_;
    double dhdT_d = 0, dhdd_T = 0, dsdT_d = 0, dsdd_T = 0, dpdT_d = 0, dpdd_T = 0;
    int flag = 0;
    // Given values of the current inversion (only those it needs).
    double p_target = 0, h_target = 0, s_target = 0, d_target = 0;
    // The last evaluated state (p doubles as the target pressure of the
    // density search).
    double p = 0, h = 0, s = 0, T = 0, d = 0;
    std::vector<double> work;
    double beta = 0, kappa = 0, cp = 0, jouleThomson = 0, drhodh_p = 0, drhodp_h = 0, cv = 0, cp0R = 0;

    // The cached state from a record (its T, d and state values) and back
    // (the state values only).
    void fillFrom(const RefrigerantProperties& r) {
        T = r.T, d = r.d, p = r.p, h = r.h, s = r.s;
        cp = r.cp, beta = r.beta, kappa = r.kappa, jouleThomson = r.mu_JT;
        drhodh_p = r.drhodh_pxi, drhodp_h = r.drhodp_hxi, cv = r.cv, cp0R = r.cp0_R;
        dhdT_d = r.dhdT_d, dhdd_T = r.dhdd_T, dsdT_d = r.dsdT_d, dsdd_T = r.dsdd_T;
        dpdT_d = r.dpdT_d, dpdd_T = r.dpdd_T;
    }
    void copyTo(RefrigerantProperties& r) const {
        r.p = p, r.h = h, r.s = s, r.cp = cp, r.beta = beta, r.kappa = kappa;
        r.mu_JT = jouleThomson, r.drhodh_pxi = drhodh_p, r.drhodp_hxi = drhodp_h, r.cv = cv;
        r.cp0_R = cp0R, r.dhdT_d = dhdT_d, r.dhdd_T = dhdd_T, r.dsdT_d = dsdT_d, r.dsdd_T = dsdd_T;
        r.dpdT_d = dpdT_d, r.dpdd_T = dpdd_T;
    }

private:
    double jacobian_[3][3] = {};
    double* jacobianRows_[3] = {nullptr, jacobian_[1], jacobian_[2]};
};

}  // namespace Vedur
