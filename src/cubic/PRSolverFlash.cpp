// Isothermal flash of the cubic solver: the split of a feed z at (T, p) into
// a liquid x and a vapour y = K x with vapour mole fraction beta, from the
// equations
//   G_i     = ln K_i + ln phi_i^V(y) - ln phi_i^L(x) = 0    (equal fugacities)
//   G_{n+1} = sum_i (y_i - x_i) = 0,   x_i = z_i / (1 + beta (K_i - 1))
// and the derivatives of a split with respect to T, p and the feed, which the
// two-phase states at (p, h) and (p, s) use.
//
// Start: the trial phase of the stability test that found the split,
// Wilson's K-values, the two stationary points of the tangent-plane
// distance (and, within one search along the splits of a state, the split of
// its last step); never a split of an earlier call, so the split depends on
// (T, p, feed) alone;
// substitution passes with the Rachford-Rice split bracketed between its
// poles, accelerated from the last three passes, then Newton on (ln K,
// beta). A split is accepted only with equal fugacities (1e-9), distinct
// phases and 0 <= beta <= 1, and when it is stable (Michelsen's test of
// every split: a stable split is the equilibrium whatever start led to it);
// its denser phase is the liquid.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "cubic/DenseSolve.h"
#include "cubic/PRSolver.h"
#include "cubic/Substitution.h"

namespace Vedur {

namespace {

constexpr int N = kCubicMaxComponents;

bool unset(const double* values) { return !values || values[0] == kUnset || !std::isfinite(values[0]); }

// beta of the Rachford-Rice equation sum z (K - 1) / (1 + beta (K - 1)) = 0
// between its poles; false when the K-values leave no split (all on one
// side of 1).
bool rachfordRice(const double* z, const double* K, int n, double& beta) {
    double kMin = K[0], kMax = K[0];
    for (int i = 1; i < n; ++i) {
        kMin = std::min(kMin, K[i]);
        kMax = std::max(kMax, K[i]);
    }
    if (!(kMin < 1 && kMax > 1)) return false;
    double lo = 1 / (1 - kMax), hi = 1 / (1 - kMin);
    double b = std::min(hi, std::max(lo, beta));
    if (!(b > lo && b < hi)) b = 0.5 * (lo + hi);
    for (int it = 0; it < 100; ++it) {
        double g = 0, dg = 0;
        for (int i = 0; i < n; ++i) {
            const double t = 1 + b * (K[i] - 1);
            g += z[i] * (K[i] - 1) / t;
            dg -= z[i] * (K[i] - 1) * (K[i] - 1) / (t * t);
        }
        if (g > 0)
            lo = b;
        else
            hi = b;
        double next = b - g / dg;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::fabs(next - b) <= 1e-15 * std::max(1.0, std::fabs(b))) {
            b = next;
            break;
        }
        b = next;
    }
    beta = b;
    return std::isfinite(b);
}

}  // namespace

// ---------------------------------------------------------------- equations of a split

bool PRSolver::splitEquations(double T, double p, const double* z, const double* lnK, double beta, PRProperties* r,
                              double* G, DenseLU* J, SplitSlopes* slopes) {
    const int n = nc;
    PR_EOS_cache& liquid = r->liquidCache;
    PR_EOS_cache& vapour = r->vapourCache;
    double* x = r->x_l.data();
    double* y = r->x_v.data();
    double K[N], t[N];
    for (int i = 0; i < n; ++i) {
        K[i] = std::exp(lnK[i]);
        t[i] = 1 + beta * (K[i] - 1);
        x[i] = z[i] / t[i];
        y[i] = K[i] * x[i];
    }
    Mass(x, r->xi_l.data());
    Mass(y, r->xi_v.data());
    double scratch[N], TT = T;
    const bool withSlopes = J != nullptr || slopes != nullptr;
    bool liquidRoot[2] = {true, false};
    if (splitRootsOfRecord_) {
        liquidRoot[0] = r->splitLiquidRoot[0];
        liquidRoot[1] = r->splitLiquidRoot[1];
    } else if (splitRootsByGibbsEnergy_) {
        double lnPhi[N];
        stableRootLnPhi(T, p, x, lnPhi, liquid, &liquidRoot[0]);
        stableRootLnPhi(T, p, y, lnPhi, vapour, &liquidRoot[1]);
    }
    r->splitLiquidRoot[0] = liquidRoot[0];
    r->splitLiquidRoot[1] = liquidRoot[1];
    calc_values(TT, r->xi_l.data(), true, scratch, &liquid);
    TT = T;
    calc_values(TT, r->xi_v.data(), true, scratch, &vapour);
    PR_EOS_cache* phases[2] = {&liquid, &vapour};
    double* densities[2] = {&r->d_l, &r->d_v};
    for (int k = 0; k < 2; ++k) {
        if (liquidRoot[k])
            rhol(T, p, R / phases[k]->M, densities[k], true, phases[k]);
        else
            rhov(T, p, densities[k], true, phases[k]);
    }
    double lnL[N], lnV[N], LT[N], VT[N], Lp[N], Vp[N];
    lnFugacity(p, T, nullptr, slopes != nullptr, slopes != nullptr, withSlopes, lnL, Lp, LT, dlnPhiLdxi, &liquid);
    lnFugacity(p, T, nullptr, slopes != nullptr, slopes != nullptr, withSlopes, lnV, Vp, VT, dlnPhiVdxi, &vapour);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        G[i] = lnK[i] + lnV[i] - lnL[i];
        sum += y[i] - x[i];
    }
    G[n] = sum;
    for (int i = 0; i <= n; ++i)
        if (!std::isfinite(G[i])) return false;
    if (!withSlopes) return true;
    double massL = 0, massV = 0;
    for (int i = 0; i < n; ++i) {
        massL += M_c[static_cast<size_t>(i)] * x[i];
        massV += M_c[static_cast<size_t>(i)] * y[i];
    }
    double AL[N][N], AV[N][N];
    moleFractionSlopes(dlnPhiLdxi, r->xi_l.data(), massL, AL);
    moleFractionSlopes(dlnPhiVdxi, r->xi_v.data(), massV, AV);
    // Slopes of the phase amounts: dx_j/dlnK_j, dy_j/dlnK_j (diagonal), by beta.
    double xK[N], yK[N], xB[N], yB[N];
    for (int j = 0; j < n; ++j) {
        xK[j] = -x[j] * beta * K[j] / t[j];
        yK[j] = y[j] * (1 - beta) / t[j];
        xB[j] = -x[j] * (K[j] - 1) / t[j];
        yB[j] = K[j] * xB[j];
    }
    DenseLU local;
    DenseLU& A = J ? *J : local;
    for (int i = 0; i < n; ++i) {
        double byBeta = 0;
        for (int j = 0; j < n; ++j) {
            A.a[i][j] = (i == j ? 1 : 0) + AV[j][i] * yK[j] - AL[j][i] * xK[j];
            byBeta += AV[j][i] * yB[j] - AL[j][i] * xB[j];
        }
        A.a[i][n] = byBeta;
    }
    double rrBeta = 0;
    for (int j = 0; j < n; ++j) {
        A.a[n][j] = y[j] / t[j];
        rrBeta += yB[j] - xB[j];
    }
    A.a[n][n] = rrBeta;
    if (!slopes) return true;
    // Columns of T, p and of the feed (x_i = z_i / t_i, y_i = K_i z_i / t_i).
    for (int i = 0; i < n; ++i) {
        slopes->byT[i] = VT[i] - LT[i];
        slopes->byP[i] = Vp[i] - Lp[i];
        for (int j = 0; j < n; ++j)
            slopes->byFeed[j][i] = AV[j][i] * K[j] / t[j] - AL[j][i] / t[j];
    }
    slopes->byT[n] = slopes->byP[n] = 0;
    for (int j = 0; j < n; ++j) slopes->byFeed[j][n] = (K[j] - 1) / t[j];
    for (int j = 0; j < n; ++j) {
        slopes->xK[j] = xK[j];
        slopes->yK[j] = yK[j];
        slopes->xB[j] = xB[j];
        slopes->yB[j] = yB[j];
        slopes->t[j] = t[j];
        slopes->K[j] = K[j];
    }
    slopes->massL = massL;
    slopes->massV = massV;
    return true;
}

// ---------------------------------------------------------------- the flash

bool PRSolver::splitAt(double T, double p, const double* z, double* lnK, double& beta, PRProperties* r,
                       const char** reason) {
    const int n = nc;
    double G[N + 1], K[N] = {};
    SubstitutionHistory history;
    int passes = 0;
    const auto substitution = [&](int count, double tolerance) {
        for (int pass = 0; pass < count; ++pass) {
            for (int i = 0; i < n; ++i) K[i] = std::exp(lnK[i]);
            if (!rachfordRice(z, K, n, beta)) return false;
            if (!splitEquations(T, p, z, lnK, beta, r, G, nullptr, nullptr)) return false;
            double change = 0;
            for (int i = 0; i < n; ++i) {
                lnK[i] -= G[i];
                change = std::max(change, std::fabs(G[i]));
            }
            ++passes;
            // Acceleration from the last three passes.
            history.push(lnK, n);
            if (pass >= 2 && pass % 4 == 2) history.extrapolate(lnK, n);
            if (change < tolerance) return true;
        }
        return true;
    };
    // Newton on (ln K, beta); a step that does not lower the residual is
    // halved from the point it started at.
    const auto newton = [&] {
        DenseLU J;
        double start[N + 1], step[N + 1], previousNorm = HUGE_VAL, scale = 1;
        bool havePrevious = false;
        for (int iteration = 0; iteration < 40; ++iteration) {
            const bool evaluated = splitEquations(T, p, z, lnK, beta, r, G, &J, nullptr);
            ++passes;
            double norm = 0;
            for (int i = 0; evaluated && i <= n; ++i) norm = std::max(norm, std::fabs(G[i]));
            if (evaluated && norm < 1e-12) return true;
            if (!evaluated || !(norm < previousNorm)) {
                if (!havePrevious) return false;
                if (scale < 1e-3) {
                    // At the rounding floor: the last point that lowered the
                    // residual, when it is close enough.
                    if (!(previousNorm <= 1e-9)) return false;
                    for (int i = 0; i < n; ++i) lnK[i] = start[i];
                    beta = start[n];
                    return splitEquations(T, p, z, lnK, beta, r, G, nullptr, nullptr);
                }
                scale *= 0.5;
                for (int i = 0; i < n; ++i) lnK[i] = start[i] - scale * step[i];
                beta = start[n] - scale * step[n];
                continue;
            }
            for (int i = 0; i <= n; ++i) step[i] = G[i];
            if (!J.factor(n + 1) || !J.solve(step)) return false;
            for (int i = 0; i < n; ++i) start[i] = lnK[i];
            start[n] = beta;
            previousNorm = norm;
            havePrevious = true;
            scale = 1;
            for (int i = 0; i < n; ++i) lnK[i] -= step[i];
            beta -= step[n];
        }
        return false;
    };
    // Newton after a few substitution passes; where it does not converge
    // from there (close to a critical point the substitution is slow), after
    // substitution to 1e-10.
    double savedLnK[N], savedBeta = beta;
    bool converged = substitution(passesBeforeNewton_, 1e-5);
    if (converged) {
        std::copy(lnK, lnK + n, savedLnK);
        savedBeta = beta;
        converged = newton();
        if (!converged) {
            std::copy(savedLnK, savedLnK + n, lnK);
            beta = savedBeta;
            converged = substitution(500, 1e-10) && newton();
        }
    }
    lastFlashPasses = passes;
    // Accepted: equal fugacities, two distinct phases, 0 <= beta <= 1.
    double distance = 0;
    for (int i = 0; i < n; ++i) distance = std::max(distance, std::fabs(r->x_l[static_cast<size_t>(i)] - r->x_v[static_cast<size_t>(i)]));
    const bool distinct = converged && distance > 1e-7 && std::fabs(r->d_l / r->d_v - 1) > 1e-6;
    const bool inside = beta >= -1e-12 && beta <= 1 + 1e-12;
    if (converged && distinct && inside) {
        beta = std::min(1.0, std::max(0.0, beta));
        return true;
    }
    if (reason)
        *reason = !converged ? "no equal fugacities found"
                             : (!distinct ? "the phases coincide" : "the vapour fraction lies outside 0 to 1");
    return false;
}

bool PRSolver::flash(double T, double p, const double* xi, double& q, double* xi_l, double* xi_v, double& d_l,
                     double& d_v, bool, PRProperties* r) {
    const int n = nc;
    double z[N], lnK[N], x[N], y[N], beta = 0.5;
    Mole(xi, z);
    // Starts in turn: the split passed in (only for a search that moves
    // along the splits of one state), the trial phase of the stability test
    // that decided this state, Wilson's K-values, the two stationary points
    // of the tangent-plane distance (close to a critical point a split
    // creeps out of a start from one). None comes from an earlier state:
    // the split depends on (T, p, feed) alone.
    const bool previous = flashFromPassedSplit_ && !std::isnan(d_l) && d_l != d_v && !unset(xi_l) && !unset(xi_v) &&
                          q >= 0 && q <= 1;
    const bool tested = r->decidedSide == 1 && r->decidedP == p && r->decidedT == T;
    bool found = false, rejected = false;
    double lower[N], rejectedPhases[2][N];
    const char* reason = "no start";
    // The starts with the liquid on the liquid root and the vapour on the
    // vapour root, then with each phase on its root of lower Gibbs energy.
    static const int kOrder[4] = {0, 4, 2, 3};
    // ln K of a start from its two phases; false where one lacks a
    // component of the feed. A component absent from the feed takes
    // Wilson's K-value.
    const auto ratios = [&](const double* liquid, const double* vapour) {
        bool positive = true;
        for (int i = 0; i < n; ++i) {
            if (z[i] == 0) {
                lnK[i] = std::log(wilsonRatio(i, T, p));
                continue;
            }
            positive = positive && liquid[i] > 0 && vapour[i] > 0;
            lnK[i] = std::log(vapour[i] / liquid[i]);
        }
        return positive;
    };
    for (int pass = 0; pass < 2 * 4 && !found; ++pass) {
        const int attempt = kOrder[pass % 4];
        splitRootsByGibbsEnergy_ = pass >= 4;
        if ((attempt == 0 && !previous) || (attempt == 4 && !tested)) continue;
        beta = 0.5;
        if (attempt == 3) {
            if (!stationaryPair(T, p, z, lnK)) continue;
            for (int i = 0; i < n; ++i) {
                x[i] = z[i];
                y[i] = z[i] > 0 ? z[i] * std::exp(lnK[i]) : 0;
            }
        } else if (attempt == 0) {
            Mole(xi_l, x);
            Mole(xi_v, y);
            beta = q;
        } else if (attempt == 4) {
            for (int i = 0; i < n; ++i) {
                x[i] = z[i];
                y[i] = r->decidedTrial[i];
            }
        } else {
            for (int i = 0; i < n; ++i) {
                x[i] = z[i];
                y[i] = wilsonRatio(i, T, p) * z[i];
            }
        }
        if (!ratios(x, y)) continue;
        passesBeforeNewton_ = attempt == 0 ? 0 : 12;
        if (!splitAt(T, p, z, lnK, beta, r, &reason)) continue;
        double trial[N];
        found = stableSplit(T, p, beta, r, &reason, trial);
        if (!found && !rejected) {
            rejected = true;
            std::copy(trial, trial + n, lower);
            std::copy(r->x_l.begin(), r->x_l.begin() + n, rejectedPhases[0]);
            std::copy(r->x_v.begin(), r->x_v.begin() + n, rejectedPhases[1]);
        }
    }
    // Next to a three-phase temperature two splits have equal fugacities, the
    // one of higher Gibbs energy rejected by the stability test for the phase
    // it found: that phase with either phase of the rejected split.
    for (int start = 0; start < 2 && rejected && !found; ++start) {
        if (!ratios(rejectedPhases[start], lower)) continue;
        splitRootsByGibbsEnergy_ = true;
        passesBeforeNewton_ = 12;
        beta = 0.5;
        found = splitAt(T, p, z, lnK, beta, r, &reason) && stableSplit(T, p, beta, r, &reason);
    }
    splitRootsByGibbsEnergy_ = false;
    if (!found) {
        char text[200];
        compositionText(r, text, sizeof text);
        if (!quietFlash_)
            r->error_Class("PRSolver::flash", "pT-flash calculation failed for p=%g, T=%g, xi={%s}: %s\n", p, T, text,
                           reason);
        q = d_l = d_v = -1;
        for (int i = 0; i < n; ++i) xi_l[i] = xi_v[i] = -1;
        return false;
    }
    for (int i = 0; i < n; ++i) {
        xi_l[i] = r->xi_l[static_cast<size_t>(i)];
        xi_v[i] = r->xi_v[static_cast<size_t>(i)];
    }
    double massV = 0, massFeed = 0;
    for (int i = 0; i < n; ++i) {
        massV += M_c[static_cast<size_t>(i)] * r->x_v[static_cast<size_t>(i)];
        massFeed += M_c[static_cast<size_t>(i)] * z[i];
    }
    d_l = r->d_l;
    d_v = r->d_v;
    q = std::min(1.0, std::max(0.0, beta * massV / massFeed));
    r->M_l = r->liquidCache.M;
    r->M_v = r->vapourCache.M;
    return true;
}

bool PRSolver::stableSplit(double T, double p, double& beta, PRProperties* r, const char** reason, double* lower) {
    const int n = nc;
    // The denser phase is the liquid.
    if (r->d_l < r->d_v) {
        // (Element by element: callers hold pointers into these arrays.)
        std::swap_ranges(r->x_l.begin(), r->x_l.begin() + n, r->x_v.begin());
        std::swap_ranges(r->xi_l.begin(), r->xi_l.begin() + n, r->xi_v.begin());
        std::swap(r->d_l, r->d_v);
        std::swap(r->liquidCache, r->vapourCache);
        std::swap(r->splitLiquidRoot[0], r->splitLiquidRoot[1]);
        beta = 1 - beta;
    }
    // (A split that only starts a search, whose answer is tested, is taken
    // as it is.)
    if (!verifySplits_) return true;
    const bool liquidRoot = r->splitLiquidRoot[0];
    // Michelsen's test of one phase (the other phase lies on the same
    // tangent plane): a split that another phase would lower is none. Every
    // split is tested, so that the split a start leads to does not depend on
    // which start (an earlier state's split) came first. A trial that
    // reaches the other phase stops there (tm = 0).
    purerTrials_ = true;
    struct Restore {
        bool& flag;
        ~Restore() { flag = false; }
    } restore{purerTrials_};
    bool stable = isStablePhase(T, p, r->x_l.data(), liquidRoot, r->x_v.data(), lower, r->x_v.data());
    if (stable && r->d_v > 0.25 * r->d_l) {
        // Two dense phases: the gas in equilibrium with the liquid as an
        // ideal gas (y_i ~ x_i phi_i) is a further trial; next to a
        // three-phase temperature the other trials need not reach the gas
        // whose split lies lower.
        PR_EOS_cache c;
        double lnPhi[N], gas[N], sum = 0;
        stableRootLnPhi(T, p, r->x_l.data(), lnPhi, c, nullptr);
        for (int i = 0; i < n; ++i) sum += gas[i] = r->x_l[static_cast<size_t>(i)] * std::exp(lnPhi[i]);
        for (int i = 0; i < n; ++i) gas[i] /= sum;
        stable = isStablePhase(T, p, r->x_l.data(), liquidRoot, gas, lower, r->x_v.data());
    }
    if (!stable) {
        if (reason) *reason = "the split is not stable (a third phase or another split has a lower Gibbs energy)";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- derivatives of a split

bool PRSolver::splitDerivatives(double T, double p, const double* z, PRProperties* r, SplitState& out) {
    const int n = nc;
    double lnK[N] = {};
    for (int i = 0; i < n; ++i) lnK[i] = std::log(r->x_v[static_cast<size_t>(i)] / r->x_l[static_cast<size_t>(i)]);
    // beta from the lever rule of the phase compositions (their sums are 1).
    double num = 0, den = 0;
    for (int i = 0; i < n; ++i) {
        const double d = r->x_v[static_cast<size_t>(i)] - r->x_l[static_cast<size_t>(i)];
        num += (z[i] - r->x_l[static_cast<size_t>(i)]) * d;
        den += d * d;
    }
    return splitDerivatives(T, p, z, lnK, num / den, r, out, nullptr);
}

bool PRSolver::splitDerivatives(double T, double p, const double* z, const double* lnK, double beta, PRProperties* r,
                                SplitState& out, SplitNewtonRows* rows) {
    // The phases on the roots the split was found on.
    const bool saved = splitRootsOfRecord_;
    splitRootsOfRecord_ = true;
    const bool done = splitDerivativesOnRoots(T, p, z, lnK, beta, r, out, rows);
    splitRootsOfRecord_ = saved;
    return done;
}

bool PRSolver::splitDerivativesOnRoots(double T, double p, const double* z, const double* lnK, double beta,
                                       PRProperties* r, SplitState& out, SplitNewtonRows* rows) {
    const int n = nc;
    double massV = 0, massFeed = 0;
    for (int i = 0; i < n; ++i) massFeed += M_c[static_cast<size_t>(i)] * z[i];
    double G[N + 1];
    DenseLU J;
    SplitSlopes s;
    if (!splitEquations(T, p, z, lnK, beta, r, G, &J, &s)) return false;
    if (rows)
        for (int i = 0; i <= n; ++i) {
            rows->G[i] = G[i];
            for (int j = 0; j <= n; ++j) rows->J.a[i][j] = J.a[i][j];
            rows->J.a[i][n + 1] = s.byT[i];
        }
    if (!J.factor(n + 1)) return false;
    massV = s.massV;
    // Phase properties with their slopes (mass basis).
    double cpL, hL, sL, betaL, kappaL, cpV, hV, sV, betaV, kappaV, a, b;
    cp_h_s_beta_kappa_derivatives(p, T, r->xi_l.data(), r->x_l.data(), r->d_l, &r->liquidCache, cpL, hL, sL, betaL,
                                  kappaL, a, b, nullptr);
    cp_h_s_beta_kappa_derivatives(p, T, r->xi_v.data(), r->x_v.data(), r->d_v, &r->vapourCache, cpV, hV, sV, betaV,
                                  kappaV, a, b, nullptr);
    const PR_EOS_cache& L = r->liquidCache;
    const PR_EOS_cache& V = r->vapourCache;
    const double Q = beta * massV / massFeed;
    const double vL = 1 / r->d_l, vV = 1 / r->d_v;
    out.Q = Q;
    out.h = Q * hV + (1 - Q) * hL;
    out.s = Q * sV + (1 - Q) * sL;
    out.v = Q * vV + (1 - Q) * vL;
    // Slopes of h and v of one phase along changes of its mole amounts m.
    // d h / d m_j (enthalpy) or -d rho / d m_j of one phase, m its mole
    // amounts: d xi_k / d m_j = (M_k delta_kj - xi_k M_j) / mass.
    const auto phaseSlope = [&](const PR_EOS_cache& c, double mass, const double* xiPhase, int j, bool enthalpy) {
        double sum = 0;
        const double Mj = M_c[static_cast<size_t>(j)];
        for (int k = 0; k < n; ++k) {
            const double dxi = ((k == j ? M_c[static_cast<size_t>(k)] : 0) - xiPhase[k] * Mj) / mass;
            sum += (enthalpy ? c.dhdxi_pT[k] : -c.drhodxi_pT[k]) * dxi;
        }
        return sum;
    };
    // Gradients by u = (ln K, beta) of h and v of the mixture.
    double hu[N + 1], vu[N + 1];
    for (int j = 0; j <= n; ++j) {
        double dQ, dhL, dhV, dvL, dvV;
        if (j < n) {
            dQ = beta * M_c[static_cast<size_t>(j)] * s.yK[j] / massFeed;
            dhL = phaseSlope(L, s.massL, r->xi_l.data(), j, true) * s.xK[j];
            dhV = phaseSlope(V, massV, r->xi_v.data(), j, true) * s.yK[j];
            dvL = phaseSlope(L, s.massL, r->xi_l.data(), j, false) * s.xK[j] * vL * vL;
            dvV = phaseSlope(V, massV, r->xi_v.data(), j, false) * s.yK[j] * vV * vV;
        } else {
            double sumMyB = 0;
            dhL = dhV = dvL = dvV = 0;
            for (int k = 0; k < n; ++k) {
                sumMyB += M_c[static_cast<size_t>(k)] * s.yB[k];
                dhL += phaseSlope(L, s.massL, r->xi_l.data(), k, true) * s.xB[k];
                dhV += phaseSlope(V, massV, r->xi_v.data(), k, true) * s.yB[k];
                dvL += phaseSlope(L, s.massL, r->xi_l.data(), k, false) * s.xB[k] * vL * vL;
                dvV += phaseSlope(V, massV, r->xi_v.data(), k, false) * s.yB[k] * vV * vV;
            }
            dQ = massV / massFeed + beta * sumMyB / massFeed;
        }
        hu[j] = dQ * (hV - hL) + Q * dhV + (1 - Q) * dhL;
        vu[j] = dQ * (vV - vL) + Q * dvV + (1 - Q) * dvL;
    }
    // u along T and along p: J du = -(dG/dT) dT, -(dG/dp) dp.
    double uT[N + 1], up[N + 1];
    for (int i = 0; i <= n; ++i) {
        uT[i] = -s.byT[i];
        up[i] = -s.byP[i];
    }
    if (!J.solve(uT) || !J.solve(up)) return false;
    double hT = Q * V.dhdT_p + (1 - Q) * L.dhdT_p, hp = Q * V.dhdp_T + (1 - Q) * L.dhdp_T;
    if (rows) {
        for (int j = 0; j <= n; ++j) rows->J.a[n + 1][j] = hu[j];
        rows->J.a[n + 1][n + 1] = hT;
    }
    double vT = -(Q * V.drhodT_p * vV * vV + (1 - Q) * L.drhodT_p * vL * vL);
    double vp = -(Q * V.drhodp_T * vV * vV + (1 - Q) * L.drhodp_T * vL * vL);
    for (int j = 0; j <= n; ++j) {
        hT += hu[j] * uT[j];
        hp += hu[j] * up[j];
        vT += vu[j] * uT[j];
        vp += vu[j] * up[j];
    }
    out.dhdT_p = hT;
    out.dhdp_T = hp;
    out.dvdT_p = vT;
    out.dvdp_T = vp;
    // Feed directions: mass fraction k up, the last one down.
    for (int k = 0; k + 1 < n; ++k) {
        double dz[N];
        for (int i = 0; i < n; ++i) {
            const double Mi = M_c[static_cast<size_t>(i)];
            const double dk = ((i == k ? 1 / Mi : 0) - z[i] / M_c[static_cast<size_t>(k)]) * massFeed;
            const double dl = ((i == n - 1 ? 1 / Mi : 0) - z[i] / M_c[static_cast<size_t>(n - 1)]) * massFeed;
            dz[i] = dk - dl;
        }
        double uz[N + 1] = {};
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j < n; ++j) uz[i] -= s.byFeed[j][i] * dz[j];
        if (!J.solve(uz)) return false;
        // Direct effects of the feed on x, y and on Q (through its molar mass).
        double dMassFeed = 0, dMassV = 0, dhL = 0, dhV = 0, dvL = 0, dvV = 0;
        for (int j = 0; j < n; ++j) {
            const double dx = dz[j] / s.t[j], dy = s.K[j] * dz[j] / s.t[j];
            dMassFeed += M_c[static_cast<size_t>(j)] * dz[j];
            dMassV += M_c[static_cast<size_t>(j)] * dy;
            dhL += phaseSlope(L, s.massL, r->xi_l.data(), j, true) * dx;
            dhV += phaseSlope(V, massV, r->xi_v.data(), j, true) * dy;
            dvL += phaseSlope(L, s.massL, r->xi_l.data(), j, false) * dx * vL * vL;
            dvV += phaseSlope(V, massV, r->xi_v.data(), j, false) * dy * vV * vV;
        }
        const double dQ = beta * dMassV / massFeed - Q * dMassFeed / massFeed;
        double hz = dQ * (hV - hL) + Q * dhV + (1 - Q) * dhL;
        double vz = dQ * (vV - vL) + Q * dvV + (1 - Q) * dvL;
        for (int j = 0; j <= n; ++j) {
            hz += hu[j] * uz[j];
            vz += vu[j] * uz[j];
        }
        out.dhdxi_pT[k] = hz;
        out.dvdxi_pT[k] = vz;
    }
    return true;
}

}  // namespace Vedur
