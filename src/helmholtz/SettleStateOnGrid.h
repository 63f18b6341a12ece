// The (T, d) root of a one-phase state at given p and h (or s), finished on
// the grid of numerics/GridNewton.h, so that its doubles depend on the
// inputs alone and not on where the search that found it started.
#pragma once

#include <cmath>

#include "helmholtz/BroydenUserData.h"
#include "numerics/GridNewton.h"

namespace Vedur {

// From the approximation approx = (T, d) of a search that found the root:
// writes the settled root to x and returns true, or returns false (x
// untouched). at(T, d) evaluates the state into u (p, h, s and the six
// derivatives at constant T or d) and returns false where there is none;
// u's targets (p_target, h_target or s_target) are the inputs. On a grid
// line of T the side of the root follows from the point of the isobar there
// (its density by Newton steps on the pressure), where h and s rise with T
// along the isobar; on a line of d from the point where h (s) has its
// target (its temperature by Newton steps on h (s), which rise with T at
// constant d also where the pressure hardly does), where p changes with d
// along that line as (dp/dd)_T - (dp/dT)_d (dh/dd)_T / (dh/dT)_d.
template <class At>
bool settleStateOnGrid(bool enthalpy, const double* approx, double* x, BroydenUserData& u, At&& at) {
    double BroydenUserData::*const value = enthalpy ? &BroydenUserData::h : &BroydenUserData::s;
    double BroydenUserData::*const byT = enthalpy ? &BroydenUserData::dhdT_d : &BroydenUserData::dsdT_d;
    double BroydenUserData::*const byD = enthalpy ? &BroydenUserData::dhdd_T : &BroydenUserData::dsdd_T;
    const double target = enthalpy ? u.h_target : u.s_target, p = u.p_target;
    // Slope of the isobar at the approximation: start values on grid lines of T.
    const double dpdT = u.dpdT_d, dpdd = u.dpdd_T;
    auto eval = [&](const double* y, double* f, double (*J)[2]) {
        if (!at(y[0], y[1])) return false;
        f[0] = u.*value - target;
        f[1] = u.p - p;
        J[0][0] = u.*byT;
        J[0][1] = u.*byD;
        J[1][0] = u.dpdT_d;
        J[1][1] = u.dpdd_T;
        return true;
    };
    auto sideOf = [&](int k, double line) {
        double y[2] = {line, line};  // (T, d)
        const int other = 1 - k;
        const double slope = k == 0 ? -dpdT / dpdd : -(u.*byD) / (u.*byT);  // along the isoline
        const bool found = settleOnGrid(
            approx[other] + slope * (line - approx[k]),
            [&](double v, double* f, double* dfdx) {
                y[other] = v;
                if (!at(y[0], y[1])) return false;
                *f = k == 0 ? u.p - p : u.*value - target;
                *dfdx = k == 0 ? u.dpdd_T : u.*byT;
                return true;
            },
            &y[other]);
        if (!found || !at(y[0], y[1])) return 0;
        if (k == 0) return u.*value - target < 0 ? 1 : -1;
        const double alongLine = u.dpdd_T - u.dpdT_d * (u.*byD) / (u.*byT);
        if (!(alongLine != 0) || !std::isfinite(alongLine)) return 0;
        return (u.p - p) * alongLine < 0 ? 1 : -1;
    };
    double root[2];
    if (!settleOnGrid2(approx, eval, sideOf, root) || !at(root[0], root[1])) return false;
    x[0] = root[0];
    x[1] = root[1];
    return true;
}

}  // namespace Vedur
