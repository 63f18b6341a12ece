// Phase equilibrium of the cubic solver: fugacity coefficients, the bubble
// and dew point searches with their start estimates, the saturation and
// critical blocks of a record, the reference state and the fluid information.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/InputCheck.h"
#include "cubic/PRSolver.h"

namespace Vedur {

namespace {

// Bound of the work arrays that the searches keep on the stack. Their loops run to nc or ncCubic,
// which therefore must not exceed it; PRSolver::construct refuses larger mixtures.
constexpr int N = kCubicMaxComponents;

// A composition array carries an estimate unless its first entry is unset.
bool isEstimate(const double* xi) { return xi && !std::isnan(xi[0]) && xi[0] != kUnset; }

// Scales y to the sum 1, so {1, 3} becomes {0.25, 0.75}. A sum that is zero or not finite leaves y
// as it is, rather than filling it with values that are not numbers.
void normalise(double* y, int n) {
    double sum = 0;
    for (int j = 0; j < n; ++j) sum += y[j];
    if (sum == 0 || !std::isfinite(sum)) return;
    for (int j = 0; j < n; ++j) y[j] /= sum;
}

// The sum S of the incipient phase's fractions, bounded to 0.001 .. 1000
// (1000 when it is not a number).
double boundedSum(double S) {
    // Has to come before the bounds: std::max(0.001, NaN) yields 0.001, which would turn an
    // undefined sum into the opposite extreme.
    if (std::isnan(S)) S = 1000;
    return std::min(1000.0, std::max(0.001, S));
}

// Bubble-point sum S = sum K x with its slope from the derivatives of the
// liquid's and the vapour's ln fugacity coefficients.
double bubbleSum(const double* K, const double* x, const double* dLiquid, const double* dVapour, int n,
                 double* dS) {
    double S = 0;
    *dS = 0;
    // As K = exp(lnPhiL - lnPhiV), each term changes by K x times the difference of the two
    // derivatives. With K = {2, 0.5} and x = {0.4, 0.6} the sum is 0.8 + 0.3 = 1.1, so the liquid
    // is past its bubble point.
    for (int k = 0; k < n; ++k) {
        S += K[k] * x[k];
        *dS += K[k] * x[k] * (dLiquid[k] - dVapour[k]);
    }
    // Only the sum is bounded. The slope goes back as it is, so that the searches can see one that
    // is not finite and start afresh.
    return boundedSum(S);
}

// Whether the incipient phase a search ended with is the one its
// equilibrium ratios give (to rounding): a sum S = 1 alone leaves the
// composition as far from equilibrium as the search's last step moved it,
// and that depends on where the search started.
bool incipientInEquilibrium(const double* incipient, const double* fromRatios, int n) {
    // The comparison is negated so that a value that is not a number counts as out of equilibrium.
    // The tolerance is relative to the fraction itself, and a component absent from both
    // compositions passes with 0 <= 0.
    for (int k = 0; k < n; ++k)
        if (!(std::fabs(fromRatios[k] - incipient[k]) <= 1e-12 * incipient[k])) return false;
    return true;
}

// The damping of the bubble-point searches from the last two sums.
double dampedFactor(double D, double S, double Sprev) {
    // Scales D by the change of S that was wanted over the change that came about: with D = 1,
    // Sprev = 1.2 and S = 1.1 the last step closed half the gap, so D becomes 0.2 / 0.1 = 2. Sprev
    // is 0 on the first pass and -1 after a restart, and D is then kept. The 1e-9 prevents a
    // division by zero when S did not move.
    if (Sprev > 0) {
        D = D * std::fabs(1 - Sprev) / (std::fabs(S - Sprev) + 1e-9);
        if (D < 0.1) D = 0.1;
        if (D > 10.95) D = 10;
    }
    return D;
}

// Successive substitution of the incipient vapour y = K x (normalised),
// with the vapour's fugacities brought up to date after each pass.
template <class KValues, class Vapour>
void substituteVapour(int passes, double* y, const double* K, const double* x, int n, KValues kValues,
                      Vapour vapour) {
    // The ratios are refreshed at the start of a pass from the fugacities the last one left. After
    // the final pass the fugacities belong to the new y but K does not, so the callers compute K
    // again before they use it.
    for (int pass = 0; pass < passes; ++pass) {
        kValues();
        for (int k = 0; k < n; ++k) y[k] = K[k] * x[k];
        normalise(y, n);
        vapour();
    }
}

// The incipient vapour after a step of the search variable: K x, with
// firstOrder to first order in the step, so that it equals K x once S = 1 (a
// large residual adds K x once more).
void followVapour(double* y, const double* K, const double* x, double step, const double* dLiquid,
                  const double* dVapour, int n, bool firstOrder, bool largeResidual) {
    for (int k = 0; k < n; ++k) {
        y[k] = K[k] * x[k] * (1 + (firstOrder ? step * (dLiquid[k] - dVapour[k]) : 0));
        // Adding K x once more halves the first-order correction after normalising: K x (1 + 0.2)
        // + K x = 2 K x (1 + 0.1). Far from the solution the derivatives are thus trusted only by
        // half.
        if (largeResidual) y[k] += K[k] * x[k];
    }
    normalise(y, n);
}

// ln p = alpha - beta / (T + gamma) through the triple point, the point
// (0.7 Tc, pc 10^(-1-omega)) of the acentric factor and the critical point.
struct Antoine {
    double alpha, beta, gamma;
};

// The three conditions are solved for gamma first; beta then follows from the difference between
// the critical and the triple point, and alpha from the triple point alone. Tc must differ from
// Tt, and both pressures must be positive for their logarithms.
Antoine antoineOf(double Tc, double pc, double Tt, double pt, double omega) {
    const double a = std::log(pc), t = std::log(pt);
    // The definition of the acentric factor gives ln p(0.7 Tc) = ln pc - (1 + omega) ln 10. The
    // numbers here and in the next line are 7 ln 10 = 16.118 and 10 ln 10 = 23.026.
    const double r7 = 7 * a - (1 + omega) * 16.11809565;   // 7 ln p(0.7 Tc)
    const double r10 = 10 * a - (1 + omega) * 23.02585093;  // 10 ln p(0.7 Tc)
    const double num = (Tc - Tt) * r7 + 10 * Tt * a - 7 * Tc * a - 3 * Tt * t;
    const double den = (Tc - Tt) * r10 + 10 * Tt * a - 7 * Tc * a - 3 * Tc * t;
    Antoine k;
    k.gamma = -Tc * num / den;
    k.beta = (a - t) * (k.gamma + Tc) * (k.gamma + Tt) / (Tc - Tt);
    k.alpha = t + k.beta / (Tt + k.gamma);
    return k;
}

// Bracket of a search for S(X) = 1 with the step rules the three searches share.
struct SearchBracket {
    // lo and hi are values of the search variable, a temperature or a pressure; Slo and Shi are
    // sums S that go with them. A search starts with lo = -1 and hi above its hiLimit (99999
    // against 10000 for temperatures, 1e10 against 1e9 for pressures), and factor takes these
    // start values to mean that the end has not been found yet.
    double lo, Slo, hi, Shi;
    // A point below the root (dS/dX (S - 1) < 0) raises the lower end, one
    // above it lowers the upper end; withSides also asks S < 1 and S > 1.
    void update(double X, double S, double dSdX, bool withSides) {
        // The sign of the product works for rising and falling S: with rising S a point at S = 0.9
        // lies below the root, with falling S a point at S = 1.1 does. With withSides only points
        // of positive slope pass, so a point on a falling branch moves neither end.
        if (dSdX * (S - 1) < 0 && (!withSides || S < 1)) {
            lo = std::max(lo, X);
            Slo = std::max(Slo, S);
        }
        if (dSdX * (S - 1) > 0 && (!withSides || S > 1)) {
            hi = std::min(hi, X);
            Shi = std::min(Shi, S);
        }
    }
    // Step factor D for the Newton step delta from X: a step beyond the
    // bracket goes to its regula-falsi point (once both ends exist, below
    // hiLimit), a large residual limits the step, a useless D becomes 1.
    double factor(double D, double X, double delta, int pass, double S, double hiLimit) const {
        // With lo = 300, Slo = 0.9, hi = 310 and Shi = 1.1 the regula-falsi point is 300 + 0.1 *
        // 10 / 0.2 = 305. D is then chosen such that X - D * delta lands on that point.
        if (pass != 1 && lo > 0 && hi < hiLimit) {
            const double falsi = lo + (1 - Slo) * (hi - lo) / (Shi - Slo);
            if (X - D * delta > hi) D = (X - falsi) / delta;
            if (X - D * delta < lo) D = (X - falsi) / delta;
        }
        // Replaces whatever D was chosen above when the residual is large: for e = 0.6 it becomes
        // (0.04 + 0.2) / 0.6 = 0.4, so the step is that of a residual of 0.24. At e = 0.2 the
        // formula gives 1. For small residuals D is only kept from falling below 0.001, which also
        // lifts a negative D.
        const double e = std::fabs(S - 1);
        if (e > 0.2)
            D = ((e - 0.2) / 10 + 0.2) / e;
        else
            D = std::max(D, 0.001);
        // std::max hands on a first argument that is not a number, so an undefined D reaches this
        // line and becomes a plain Newton step.
        if (!std::isfinite(D) || D == 0) D = 1;
        return D;
    }
};

}  // namespace

// ---------------------------------------------------------------- fugacity coefficients

void PRSolver::lnFugacity(double p, double T, const double*, bool withDp, bool withDT, bool withDxi, double* lnPhi,
                          double* dlnPhidp, double* dlnPhidT, double (*dlnPhidxi)[N], const PR_EOS_cache* c) const {
    // The composition argument is not read: everything about the phase comes from the cache, which
    // must already hold Z, a, b and the derivatives asked for at this p, T and composition. A
    // derivative array is written only when its flag is set and may be null otherwise. In
    // dlnPhidxi the first index is the fraction varied, the second the component.
    const int n = ncCubic;
    const double RT = R * T;
    const double Z = c->Z, a = c->a, b = c->b;
    const double B = b * p / RT, dBdp = b / RT, dBdT = -B / T, dBdb = p / RT;
    const double L = std::log(Z - B);
    // s = 0 has to go to the separate branch below, because the general form divides by s.
    const long double s = sqrtU2m4W;
    const double uu = u();
    double Q, dQdp = 0, dQdT = 0, dQdxi[N] = {};
    double dZdxi[N] = {}, dBdxi[N] = {};
    if (withDxi)
        for (int k = 0; k < n; ++k) {
            dZdxi[k] = c->dZda * c->dadxi[k] + c->dZdb * c->dbdxi[k];
            dBdxi[k] = dBdb * c->dbdxi[k];
        }
    if (s != 0) {
        // For Peng-Robinson, with u = 2 and s = 2 sqrt(2), this is 2 (Z + 2.414 B), and the
        // denominator is 2 (Z - 0.414 B), the two factors that Fugacity2 writes out as numbers.
        const long double num = 2.0L * Z + (static_cast<long double>(uu) + s) * B;
        const long double den = 2.0L * Z + (static_cast<long double>(uu) - s) * B;
        const double lnRatio = static_cast<double>(std::log(num / den));
        const double prefactor = a / (static_cast<double>(s) * b * RT);
        Q = prefactor * lnRatio;
        const double up = uu + static_cast<double>(s), um = uu - static_cast<double>(s);
        const double Nd = static_cast<double>(num), Dd = static_cast<double>(den);
        // The derivative of ln(num / den) as num' / num - den' / den. One function serves p, T and
        // the fractions, as only the changes dZ and dB differ between them; the prefactor's own
        // change is added where it has one.
        const auto dlnRatio = [&](double dZ, double dB) { return (2 * dZ + up * dB) / Nd - (2 * dZ + um * dB) / Dd; };
        if (withDp) dQdp = prefactor * dlnRatio(c->dZdp, dBdp);
        // The prefactor goes with a(T) / T, which gives the relative change a' / a - 1 / T.
        if (withDT) dQdT = Q * (c->dadT / a - 1 / T) + prefactor * dlnRatio(c->dZdT, dBdT);
        if (withDxi)
            for (int k = 0; k < n; ++k)
                dQdxi[k] = Q * (c->dadxi[k] / a - c->dbdxi[k] / b) + prefactor * dlnRatio(dZdxi[k], dBdxi[k]);
    } else {
        // van der Waals: the limit of the logarithmic term for s -> 0 (u = 0).
        Q = a * p / (Z * RT * RT);
        // As s goes to 0 the logarithm tends to s B / Z, and s and b cancel against the prefactor.
        // What is left is a product of powers, so each derivative is Q times a sum of relative
        // changes; the -2 / T comes from the square of R T.
        if (withDp) dQdp = Q * (1 / p - c->dZdp / Z);
        if (withDT) dQdT = Q * (c->dadT / a - c->dZdT / Z - 2 / T);
        if (withDxi)
            for (int k = 0; k < n; ++k) dQdxi[k] = Q * (c->dadxi[k] / a - dZdxi[k] / Z);
    }
    for (int i = 0; i < n; ++i) {
        const double bi = b_i[static_cast<size_t>(i)];
        const double psi = c->aSum_i[i];
        // For a pure fluid psi = a and bi = b, so eps = 2 - 1 = 1 and ln phi becomes the familiar
        // Z - 1 - ln(Z - B) - Q. In a mixture eps carries the component's share in the change of a
        // and b.
        const double eps = 2 * psi / a - bi / b;
        lnPhi[i] = (Z - 1) * bi / b - L - eps * Q;
        if (withDp) dlnPhidp[i] = bi * c->dZdp / b - (c->dZdp - dBdp) / (Z - B) - eps * dQdp;
        if (withDT)
            dlnPhidT[i] = bi * c->dZdT / b - (c->dZdT - dBdT) / (Z - B) - eps * dQdT -
                          Q * (2 * c->daSum_idT[i] / a - 2 * psi * c->dadT / (a * a));
        // b_i of the component is constant, but the mixture's b moves with the fraction k. That
        // brings in the terms with 1 / b^2, from (Z - 1) b_i / b as well as from eps.
        if (withDxi)
            for (int k = 0; k < n; ++k)
                dlnPhidxi[k][i] = bi * (dZdxi[k] / b - (Z - 1) * c->dbdxi[k] / (b * b)) -
                                  (dZdxi[k] - dBdxi[k]) / (Z - B) - eps * dQdxi[k] -
                                  Q * (2 * c->daSum_idxi[k][i] / a - 2 * psi * c->dadxi[k] / (a * a) +
                                       bi * c->dbdxi[k] / (b * b));
    }
}

// At equal fugacities K_j = y_j / x_j, so a difference of 0.693 in ln phi means K = 2. The method
// reads the solver's lnPhiL and lnPhiV as the last phase evaluation left them: both phases must be
// brought up to date first, and two searches on one solver object would overwrite each other's
// values.
void PRSolver::equilibriumRatios(double* K) const {
    for (int j = 0; j < nc; ++j) K[j] = std::exp(lnPhiL[j] - lnPhiV[j]);
}

// phi first receives the logarithms and is then converted in place.
void PRSolver::Fugacity(double p, double T, const double* x, double* phi, const PR_EOS_cache* cache) const {
    lnFugacity(p, T, x, false, false, false, phi, nullptr, nullptr, nullptr, cache);
    for (int i = 0; i < ncCubic; ++i) phi[i] = std::exp(phi[i]);
}

// Works from the given Z, aMix and bMix instead of a cache and returns logarithms, unlike
// Fugacity. The fixed numbers 1 + sqrt(2), sqrt(2) - 1 and 2 sqrt(2) are those of the
// Peng-Robinson equation. The interaction parameters are indexed from 1, hence the i + 1 and j +
// 1, while x, a_i and b_i start at 0.
void PRSolver::Fugacity2(double p, double T, double Z, const double* x, double* lnPhi, double aMix, double bMix,
                         const double* const* kij) const {
    const int n = ncCubic;
    std::vector<double> psi(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            psi[static_cast<size_t>(i)] += 2 * x[j] * std::sqrt(a_i[static_cast<size_t>(i)] * a_i[static_cast<size_t>(j)]) *
                                           (1 - kij[i + 1][j + 1]);
    const double B = bMix * p / (R * T), A = aMix * p / (R * R * T * T);
    const double lnRatio = std::log((Z + 2.414213562373095 * B) / (Z - 0.41421356237309515 * B));
    for (int i = 0; i < n; ++i) {
        const double bi = b_i[static_cast<size_t>(i)];
        lnPhi[i] = (Z - 1) * bi / bMix - std::log(Z - B) -
                   A / (2.8284271247461903 * B) * (psi[static_cast<size_t>(i)] / aMix - bi / bMix) * lnRatio;
    }
}

// ---------------------------------------------------------------- start estimates

void PRSolver::saturationPressureResiduum(double T, void* gas, double* f, double* dfdT) {
    // f is the vapour pressure itself and not its distance from a target: startTemperature gives
    // the wanted pressure to GetRoot2 as the value to reach.
    const CubicComponentData* c = static_cast<const CubicComponentData*>(gas);
    *f = c->vapourPressure.pSat(c->vapourPressure.model, T);
    *dfdT = c->vapourPressure.dpSatdT(c->vapourPressure.model, T);
}

// Estimates the saturation temperature of component i at p, by a Newton search on its vapour
// pressure function where it has one, otherwise by inverting the Antoine curve in closed form.
double PRSolver::startTemperature(int i, double p) {
    const size_t k = static_cast<size_t>(i);
    const double Tc = componentTemperatures[i];
    if (componentData[k].vapourPressure.pSat && componentData[k].vapourPressure.dpSatdT) {
        double T = 0.5 * Tc;
        // The search is kept 1e-9 K inside the triple and critical temperatures and starts at half
        // the critical temperature.
        GetRoot2(&saturationPressureNewton[k], &componentData[k], &T, p, TT[i] + 1e-9, Tc - 1e-9, 0.5 * Tc);
        return T;
    }
    const Antoine c = antoineOf(Tc, componentPressures[i], TT[i], pT[i], omega[k]);
    // Critical or triple data that are not numbers carry through to the result. TDew_xi tests its
    // estimates for this.
    return c.beta / (c.alpha - std::log(p)) - c.gamma;
}

// Estimates K from critical data alone, without compositions. For omega = 0 and T = 0.7 Tc the
// exponent is 5.373 * (1 - 1 / 0.7) = -2.303, so K = 0.1 pc / p, which agrees with the definition
// of the acentric factor. K rises with T, and wilsonTemperature relies on that.
double PRSolver::wilsonRatio(int i, double T, double p) const {
    return componentPressures[i] / p *
           std::exp(5.373 * (1 + omega[static_cast<size_t>(i)]) * (1 - componentTemperatures[i] / T));
}

// Returns the temperature at which the Wilson ratios give a bubble or a dew point of z. A hundred
// halvings of the 4990 K interval go down to the resolution of a double. Without a root between 10
// K and 5000 K the result runs to one of these ends.
double PRSolver::wilsonTemperature(bool bubble, double p, const double* z) const {
    // sum z K (bubble) or sum z / K (dew) is monotonic in T: bisection.
    double lo = 10, hi = 5000;
    for (int it = 0; it < 100; ++it) {
        const double T = 0.5 * (lo + hi);
        // The bubble sum rises with T, so a sum above 1 means T is too high and becomes hi. The
        // dew sum falls with T, so a sum above 1 means T is too low and becomes lo; the comparison
        // with bubble covers both cases.
        double sum = 0;
        for (int i = 0; i < nc; ++i) sum += bubble ? z[i] * wilsonRatio(i, T, p) : z[i] / wilsonRatio(i, T, p);
        (((sum > 1) == bubble) ? hi : lo) = T;
    }
    return 0.5 * (lo + hi);
}

// The forward counterpart of startTemperature, evaluated directly, with no search and no limit on
// T. Above the critical temperature the result is therefore an extrapolation, good enough as a
// start value only.
double PRSolver::startPressure(int i, double T) const {
    const size_t k = static_cast<size_t>(i);
    if (componentData[k].vapourPressure.pSat && componentData[k].vapourPressure.dpSatdT)
        return componentData[k].vapourPressure.pSat(componentData[k].vapourPressure.model, T);
    const Antoine c = antoineOf(componentTemperatures[i], componentPressures[i], TT[i], pT[i], omega[k]);
    return std::exp(c.alpha - c.beta / (T + c.gamma));
}

// Writes the mass fractions as text such as "0.3, 0.7, " for messages. The text always ends in a
// null character, and a long composition is cut off at the end of the buffer.
void PRSolver::compositionText(const PRProperties* r, char* buffer, size_t size) const {
    std::memset(buffer, 0, size);
    size_t used = 0;
    for (int i = 0; i < nc && static_cast<size_t>(i) < r->xi.size() && used + 1 < size; ++i) {
        const int written = std::snprintf(buffer + used, size - used, "%g, ", r->xi[static_cast<size_t>(i)]);
        if (written < 0) break;
        // snprintf returns the length it would have needed, which may exceed the space left. The
        // limit keeps used inside the buffer, and the loop then ends.
        used = std::min(size - 1, used + static_cast<size_t>(written));
    }
}

// Says nothing unless one of the two flags is set. When both are set the message is that of a
// failure, without the remark on resets.
void PRSolver::reportSearch(const PRProperties* r, const char* tag, bool failed, bool manyResets, const char* what,
                            const char* input, double value, const char* slopeName, double D, double S, double slope,
                            int counter) const {
    if (!failed && !manyResets) return;
    char text[200];
    compositionText(r, text, sizeof text);
    r->error_Class(tag, "%s calculation failed%s for %s=%g, xi={%s}, Debug info: {D=%g, S=%g, %s=%g, counter=%d}\n",
                   what, failed ? "" : " (too many resets)", input, value, text, D, S, slopeName, slope, counter);
}

// ---------------------------------------------------------------- spinodal states of a pure fluid

bool PRSolver::spinodalTemperature(bool liquidSide, double p, double X0, double& d_l, double& d_v, double& T,
                                   PRProperties* r) {
    // Finds the state of a pure fluid at p where the liquid or the vapour becomes unstable. The
    // densities at X0 bound the search; afterwards the density of the chosen side is overwritten
    // with the spinodal one, and the other keeps its value at X0. X0 is a copy, so callers may
    // pass the same variable for it and for T.
    PR_EOS_cache& liquid = liquidSide ? r->bubbleLiquidCache : r->dewLiquidCache;
    PR_EOS_cache& vapour = liquidSide ? r->bubbleVapourCache : r->dewVapourCache;
    const double one[1] = {1};
    double x[1];
    double T0 = X0;
    calc_values(T0, one, true, x, &liquid);
    rhol(T0, p, R / liquid.M, &d_l, true, &liquid);
    calc_values(T0, one, true, x, &vapour);
    rhov(T0, p, &d_v, true, &vapour);
    SpinodalData data{};
    data.solver = this;
    data.cache = liquidSide ? &liquid : &vapour;
    data.specificGasConstant = R / data.cache->M;
    data.molarMass = data.cache->M;
    data.T = X0;
    data.p = p;
    // The liquid spinodal lies above the saturation temperature, the vapour
    // spinodal below it (down to 1 K, never at a negative temperature).
    data.TLow = liquidSide ? X0 : 1.0;
    data.THigh = liquidSide ? componentTemperatures[0] : X0;
    CNewton2 newton;
    setupCNewton2Solver(&newton, &CubicEquationOfState::residual_spinodalPressure_pconst, 1e-13, 1e-13);
    double d = liquidSide ? d_l : d_v;
    // The liquid spinodal density lies between the critical and the liquid density at X0, the
    // vapour one between the vapour density at X0 and the critical density. The search starts from
    // the stable end.
    const double lower = liquidSide ? r->dc : d_v, upper = liquidSide ? d_l : r->dc;
    GetRoot2(&newton, &data, &d, 0, lower, upper, d);
    (liquidSide ? d_l : d_v) = d;
    // The density is the search variable; the temperature that belongs to it comes back through
    // the data record.
    T = data.T;
    return true;
}

// Finds both spinodal states at T in one call. The liquid side returns its pressure through p,
// while the vapour side writes p_dew, d_dew and d_ldew straight into the record. This is why
// computeSaturationProperties_Txi does not copy the bubble values to the dew side when spinodals
// are in use.
bool PRSolver::spinodalPressure(double T, double X0, double& d_l, double& d_v, double& p, PRProperties* r) {
    const double one[1] = {1};
    double x[1];
    double T0 = T;
    calc_values(T0, one, true, x, &r->bubbleLiquidCache);
    rhol(T, X0, R / r->bubbleLiquidCache.M, &d_l, true, &r->bubbleLiquidCache);
    calc_values(T0, one, true, x, &r->bubbleVapourCache);
    rhov(T, X0, &d_v, true, &r->bubbleVapourCache);
    CNewton2 newton;
    setupCNewton2Solver(&newton, &CubicEquationOfState::residual_spinodalPressure_Tconst, 1e-13, 1e-13);
    for (int side = 0; side < 2; ++side) {
        const bool liquidSide = side == 0;
        SpinodalData data{};
        data.solver = this;
        data.cache = liquidSide ? &r->bubbleLiquidCache : &r->bubbleVapourCache;
        data.specificGasConstant = R / data.cache->M;
        data.molarMass = data.cache->M;
        data.T = T;
        data.p = X0;
        double& d = liquidSide ? d_l : d_v;
        GetRoot2(&newton, &data, &d, 0, liquidSide ? r->dc : d_v, liquidSide ? d_l : r->dc, d);
        // M / d is the molar volume: 0.044 kg/mol at 880 kg/m3 gives 5e-5 m3/mol.
        const double value = pressure(T, data.cache->M / d, data.cache);
        if (liquidSide) {
            p = value;
        } else {
            r->p_dew = value;
            r->d_dew = d_v;
            r->d_ldew = d_l;
        }
    }
    return true;
}

// ---------------------------------------------------------------- bubble temperature

bool PRSolver::TBubble_xi(double p, double& d_l, double& d_v, double* xi_v, double& T, bool singleRootGuard,
                          bool quiet, PRProperties* r) {
    // Searches the T at which the sum S of K x is 1 for the feed as liquid. Each pass evaluates
    // both phases at T, forms K and S, and takes a damped Newton step in T, with y following the
    // step. Signs of a false solution lead to a restart from other estimates. The densities, xi_v,
    // the mole fractions and the two bubble caches of the record are left as the last pass set
    // them, and the saturation block reads them. On failure T is set to TMin and false is
    // returned.
    const int n = nc;
    double* x = r->x.data();
    double* y = r->x_vbubble.data();
    PR_EOS_cache& liquid = r->bubbleLiquidCache;
    PR_EOS_cache& vapour = r->bubbleVapourCache;
    double scratch[N], K[N], Ti[N];
    // Ti is filled only when estimates has run. A search that begins from the record's own
    // temperature skips that, so a restart must test this flag before it reads Ti.
    bool haveEstimates = false;
    const auto estimates = [&] {
        for (int i = 0; i < n; ++i) Ti[i] = startTemperature(i, p);
        haveEstimates = true;
    };
    // Picks the component with the lowest estimated temperature. The comparison starts at 1000 K,
    // so estimates at or above that, or ones that are not numbers, are not chosen; if none
    // qualifies, component 0 is returned.
    const auto mostVolatile = [&] {
        int m = 0;
        double best = 1000;
        for (int i = 0; i < n; ++i)
            if (Ti[i] < best) {
                best = Ti[i];
                m = i;
            }
        return m;
    };
    // Halves the distance of component m to 1 and halves all the others, which keeps the sum at 1:
    // x = {0.3, 0.7} with m = 0 gives y = {0.65, 0.35}.
    const auto startComposition = [&](int m) {
        for (int j = 0; j < n; ++j) y[j] = x[j] / 2;
        y[m] = 1 - (1 - x[m]) / 2;
        Mass(y, xi_v);
    };
    Mole(r->xi.data(), x);
    const bool estimate = isEstimate(xi_v);
    int m = 0;
    // The record's earlier temperature is used only together with a vapour composition in xi_v,
    // and only for mixtures. In other cases T is the mole-fraction mean of the component
    // estimates.
    if (n > 1 && r->T_bubble > TMin && !std::isnan(r->T_bubble) && estimate) {
        T = r->T_bubble;
    } else {
        estimates();
        T = 0;
        for (int i = 0; i < n; ++i) T += x[i] * Ti[i];
        m = mostVolatile();
        if (n == 1 && useSpinodals) return spinodalTemperature(true, p, T, d_l, d_v, T, r);
    }
    if (estimate)
        Mole(xi_v, y);
    else
        startComposition(m);

    const auto liquidParameters = [&] { calc_values(T, r->xi.data(), true, x, &liquid); };
    const auto liquidPhase = [&] {
        rhol(T, p, R / liquid.M, &d_l, true, &liquid);
        lnFugacity(p, T, x, false, true, false, lnPhiL, nullptr, dlnPhiLdT, nullptr, &liquid);
    };
    // calc_values takes mass fractions, so y is converted on each call and the caller's xi_v
    // follows the search. The parameters have to be set before the density, and the density before
    // the fugacities, as each step reads what the last one left in the cache.
    const auto vapourPhase = [&] {
        Mass(y, xi_v);
        calc_values(T, xi_v, true, scratch, &vapour);
        rhov(T, p, &d_v, true, &vapour);
        lnFugacity(p, T, scratch, false, true, false, lnPhiV, nullptr, dlnPhiVdT, nullptr, &vapour);
    };
    const auto kValuesNow = [&] { equilibriumRatios(K); };

    double D = 1, Sprev = 0, S = 0, dSdT = 0;
    SearchBracket bracket{-1, -1, 99999, 99999};
    int i = 0, j = 0;
    for (;;) {
        ++j;
        liquidParameters();
        Mass(y, xi_v);
        calc_values(T, xi_v, true, scratch, &vapour);
        // A pure fluid has no incipient composition that could tell the phases apart, so T is
        // first moved to where the cubic gives two phases.
        if (singleRootGuard || n == 1) {
            const auto oneRoot = [&] {
                return aboveCrit(T, p, 0, nullptr, nullptr, &liquid.a, &liquid.b) &&
                       aboveCrit(T, p, 0, nullptr, nullptr, &vapour.a, &vapour.b);
            };
            // Each move widens the distance to T_cct by 0.1 %: with T_cct = 300 K, T goes from 290
            // K to 289.99 K. The 1e-7 gets a start exactly at T_cct moving. A thousand moves widen
            // the distance about 2.7 times; if that does not help, the second loop narrows it by
            // 0.2 % a move instead. Both loops are bounded, so the guard cannot hang.
            int moves = 0;
            for (; moves < 1000 && oneRoot(); ++moves) {
                T = r->T_cct - 1.001 * (r->T_cct - T + 1e-7);
                liquidParameters();
            }
            if (moves == 1000 && oneRoot())
                for (moves = 0; moves < 1000 && oneRoot(); ++moves) {
                    T = r->T_cct - 0.998 * (r->T_cct - T + 1e-7);
                    liquidParameters();
                }
        }
        liquidPhase();
        vapourPhase();
        // Newton steps are of little use while y is a mere guess, so y is first improved by
        // substitution. The test on Sprev also holds after a restart, where Sprev = -1 gives a
        // distance of 2.
        if (j == 1 || std::fabs(Sprev - 1) > 0.4) substituteVapour(4, y, K, x, n, kValuesNow, vapourPhase);
        kValuesNow();
        S = bubbleSum(K, x, dlnPhiLdT, dlnPhiVdT, n, &dSdT);

        // A slope that is not a number gives no step, and coinciding phases
        // are no bubble point: start afresh as well.
        if ((std::fabs(d_l / d_v - 1) < 0.01 && p < 0.9 * r->pc) || phasesCoincide(x, y, d_l, d_v) || d_v > d_l ||
            (j == 50 && (bracket.Shi > 10 || bracket.Slo < 0)) || !std::isfinite(dSdT)) {
            // i counts restarts and j passes. The limits are tested here as well because continue
            // goes round the test at the end of the loop.
            ++i;
            if (i > 7 || j > 99) break;
            if (!haveEstimates) estimates();
            // The weighted mean favours components with a large acentric factor. This gives a
            // start temperature different from the mole-fraction mean, from which the search may
            // just have failed.
            double weighted = 0, weights = 0, mean = 0;
            for (int k = 0; k < n; ++k) {
                weighted += omega[static_cast<size_t>(k)] * Ti[k];
                weights += omega[static_cast<size_t>(k)];
                mean += x[k] * Ti[k];
            }
            T = weighted / weights;
            // Acentric factors that sum to 0 give no weighted mean.
            if (!std::isfinite(T) || T <= 0) T = mean;
            // The first n restarts enrich the vapour in components 0, 1, ... in turn, the later
            // ones in the most volatile one. For a binary mixture the third restart is the first
            // to ask mostVolatile.
            startComposition(i <= n ? i - 1 : mostVolatile());
            vapourPhase();
            liquidParameters();
            liquidPhase();
            kValuesNow();
            for (int k = 0; k < n; ++k) y[k] = K[k] * x[k];
            // Each restart begins more cautiously: D is 0.1, then 0.01. From the fourth on, the
            // floor of 0.001 in SearchBracket::factor takes over, and for a residual above 0.2
            // that method sets D itself.
            D = std::pow(10.0, -i);
            bracket = SearchBracket{-1, -1, 99999, 99999};
            // -1 marks that there is no previous sum: dampedFactor then leaves D alone, and the
            // next pass runs the substitution again.
            Sprev = -1;
            continue;
        }
        // Tested before the step, so on this exit T, the densities, K and S all belong to one and
        // the same state.
        if (std::fabs(S - 1) <= 1e-12 || std::fabs(bracket.hi - bracket.lo) / T <= 1e-12) break;
        // The first pass sets no bracket end, because its S still depends on the start
        // composition.
        if (j != 1 && S > 0) bracket.update(T, S, dSdT, true);
        D = dampedFactor(D, S, Sprev);
        const double delta = (S - 1) / dSdT;
        D = bracket.factor(D, T, delta, j, S, 10000);
        const double dT = -D * delta;
        T += dT;
        // The derivatives are those at the temperature before the step, so y is carried along to
        // where the next pass will evaluate it.
        followVapour(y, K, x, dT, dlnPhiLdT, dlnPhiVdT, n, true, std::fabs(S - 1) > 0.2);
        Sprev = S;
        if (!(std::fabs(bracket.hi - bracket.lo) > 1e-12 * T && i <= 7 && j <= 99)) break;
    }
    const bool solved = std::fabs(S - 1) <= 1e-12;
    const bool narrow = std::fabs(bracket.hi - bracket.lo) <= 1e-12 * T;
    // Coinciding phases are the trivial solution S = 1 (vapour = liquid),
    // not a bubble point, at any pressure.
    const bool trivial = (std::fabs(d_l / d_v - 1) < 0.01 && p < 0.9 * r->pc) || phasesCoincide(x, y, d_l, d_v);
    // A closed bracket is accepted in place of S = 1 if the residual is small: S = 1.0004 passes,
    // S = 1.01 does not. A trivial solution is refused even though its S is 1.
    const bool failed = trivial || (!solved && (!narrow || std::fabs(S - 1) > 0.001));
    double equilibrium[N];
    for (int k = 0; k < n; ++k) equilibrium[k] = K[k] * x[k];
    // y was normalised while K x was not; with S = 1 the two can still be compared directly. The
    // flag is false for a point that was accepted only because its bracket closed.
    lastSearchExact_ = !failed && solved && incipientInEquilibrium(y, equilibrium, n);
    lastSearchSlope_ = 0;
    double ySum = 0;
    for (int k = 0; k < n; ++k) ySum += y[k];
    // The mean of the derivative differences, weighted with the incipient phase. For y
    // proportional to K x it equals -(dS/dT) / S. The division by ySum is needed because a restart
    // can leave y without normalising it.
    for (int k = 0; k < n; ++k) lastSearchSlope_ += y[k] / ySum * (dlnPhiVdT[k] - dlnPhiLdT[k]);
    if (failed) T = TMin;
    // The message has its own, stricter limits: a point accepted by a closed bracket with S =
    // 1.0004 returns true and is still reported unless quiet is set.
    if (!quiet) reportSearch(r, "PRSolver::TBubble", j > 80 || std::fabs(S - 1) > 1e-12, i > 4, "Bubble temperature", "p", p, "dSdT", D, S, dSdT, j);
    return !failed;
}

// ---------------------------------------------------------------- dew temperature

bool PRSolver::TDew_xi(double p, double& d_l, double& d_v, double* xi_l, double& T, bool singleRootGuard, bool quiet,
                       PRProperties* r) {
    // The mirror image of TBubble_xi: the feed is the vapour, xl is the incipient liquid, and the
    // root is that of S = sum of y / K, which falls as T rises near an ordinary dew point. The
    // results stay in the dew caches and dew compositions of the record. On failure T is set to
    // 1.0, a marker that other methods test for.
    const int n = nc;
    double* y = r->x.data();
    double* xl = r->x_ldew.data();
    PR_EOS_cache& liquid = r->dewLiquidCache;
    PR_EOS_cache& vapour = r->dewVapourCache;
    double scratch[N], K[N], Ti[N];
    int m = 0;
    Mole(r->xi.data(), y);
    // Start temperature: the mole-fraction mean of the estimates; a
    // component without an estimate is left out of the mean and selected.
    const auto start = [&] {
        for (int i = 0; i < n; ++i) Ti[i] = startTemperature(i, p);
        double sum = 0, best = 0;
        bool skipped = false;
        m = 0;
        for (int i = 0; i < n; ++i) {
            if (std::isnan(Ti[i])) {
                sum /= (1 - y[i]);
                m = i;
                skipped = true;
            } else {
                sum += y[i] * Ti[i];
            }
        }
        // With all estimates present, m is the component with the highest one, the least volatile,
        // in which a first liquid is richest. For equal estimates the last one wins.
        if (!skipped)
            for (int i = 0; i < n; ++i)
                if (Ti[i] >= best) {
                    best = Ti[i];
                    m = i;
                }
        return sum;
    };
    // Uses the same halving as in TBubble_xi, and needs the m that start has chosen. The order
    // holds because T is taken from the record only when a liquid estimate exists as well, in
    // which case this is not called.
    const auto startComposition = [&] {
        for (int k = 0; k < n; ++k) xl[k] = y[k] / 2;
        xl[m] = 1 - (1 - y[m]) / 2;
        Mass(xl, xi_l);
    };
    const bool estimate = isEstimate(xi_l);
    // The limit of 2 K keeps the failure marker 1.0 of an earlier search from serving as a start
    // temperature. A value that is not a number fails the comparison too.
    if (n > 1 && r->T_dew >= 2.0 && estimate) {
        T = r->T_dew;
    } else {
        T = start();
        if (n == 1 && useSpinodals) return spinodalTemperature(false, p, T, d_l, d_v, T, r);
    }
    if (estimate)
        Mole(xi_l, xl);
    else
        startComposition();

    // Kept apart from vapourPhase so that the guard below can renew a and b after each move of T
    // without also solving for the density.
    const auto vapourParameters = [&] { calc_values(T, r->xi.data(), true, y, &vapour); };
    const auto vapourPhase = [&] {
        rhov(T, p, &d_v, true, &vapour);
        lnFugacity(p, T, y, false, true, false, lnPhiV, nullptr, dlnPhiVdT, nullptr, &vapour);
    };
    const auto liquidPhase = [&] {
        Mass(xl, xi_l);
        calc_values(T, xi_l, true, scratch, &liquid);
        rhol(T, p, R / liquid.M, &d_l, true, &liquid);
        lnFugacity(p, T, scratch, false, true, false, lnPhiL, nullptr, dlnPhiLdT, nullptr, &liquid);
    };
    const auto kValuesNow = [&] { equilibriumRatios(K); };

    double D = 1, Sprev = 0, S = 0, dSdT = 0;
    SearchBracket bracket{-1, -1, 99999, 99999};
    int i = 0, j = 0;
    for (;;) {
        ++j;
        vapourParameters();
        // The same moves as in TBubble_xi, but tested on the vapour alone, and T is held at or
        // above TMin while it moves down.
        if (singleRootGuard || n == 1) {
            const auto oneRoot = [&] { return aboveCrit(T, p, 0, nullptr, nullptr, &vapour.a, &vapour.b); };
            int moves = 0;
            for (; moves < 1000 && oneRoot(); ++moves) {
                T = std::max(TMin, r->T_cct - 1.001 * (r->T_cct - T + 1e-7));
                vapourParameters();
            }
            if (moves == 1000 && oneRoot())
                for (moves = 0; moves < 1000 && oneRoot(); ++moves) {
                    T = r->T_cct - 0.998 * (r->T_cct - T + 1e-7);
                    vapourParameters();
                }
        }
        vapourPhase();
        liquidPhase();
        // One substitution is done here, against four in TBubble_xi. xl is normalised before the
        // liquid is evaluated again, and K is renewed after that.
        if (j == 1 || std::fabs(Sprev - 1) > 0.4) {
            kValuesNow();
            for (int k = 0; k < n; ++k) xl[k] = y[k] / K[k];
            normalise(xl, n);
            liquidPhase();
        }
        kValuesNow();
        S = dSdT = 0;
        // y / K changes by y / K times (dlnPhiV - dlnPhiL), the opposite sign to the bubble sum.
        // With y = {0.5, 0.5} and K = {2, 0.5} the sum is 0.25 + 1 = 1.25, so T lies below an
        // ordinary dew point.
        for (int k = 0; k < n; ++k) {
            S += y[k] / K[k];
            dSdT += y[k] / K[k] * (dlnPhiVdT[k] - dlnPhiLdT[k]);
        }
        S = boundedSum(S);

        if (std::fabs(d_l / d_v - 1) < 0.001 || phasesCoincide(y, xl, d_v, d_l) ||
            (j == 50 && (bracket.Shi > 10 || bracket.Slo < 0)) || !std::isfinite(dSdT)) {
            // At most four restarts are made, against seven in the bubble search. The limits are
            // tested here because continue skips the test at the end of the loop.
            ++i;
            if (i > 4 || j > 99) break;
            // The first restart from Wilson's estimate, the later ones from
            // the component estimates (which also choose the liquid's main
            // component).
            T = start();
            // start has to run even when its temperature is replaced here, since it also sets m
            // for the start composition.
            if (i == 1) T = wilsonTemperature(false, p, y);
            vapourPhase();  // with the parameters of the previous temperature
            startComposition();
            liquidPhase();
            bracket = SearchBracket{-1, -1, 99999, 99999};
            Sprev = -1;
            continue;
        }
        if (std::fabs(S - 1) <= 1e-12 || std::fabs(bracket.hi - bracket.lo) / T <= 1e-12) break;
        if (j != 1 && S > 0) bracket.update(T, S, dSdT, false);
        // Unlike dampedFactor this keeps the sign. From Sprev = 1.2 a step to S = 1.1 gives D * 2,
        // but a step away to S = 1.3 gives D * -2, which the lower limit turns into the small
        // factor 0.1.
        if (Sprev > 0) D = D * (1 - Sprev) / (S - Sprev);
        // Has to come before the limits, because a D that is not a number passes both of their
        // comparisons unchanged.
        if (!std::isfinite(D) || D == 0) {
            D = 1;
        } else {
            if (D < 0.1) D = 0.1;
            if (D > 10.95) D = 10;
        }
        const double delta = (S - 1) / dSdT;
        D = bracket.factor(D, T, delta, j, S, 10000);
        const double e = std::fabs(S - 1);
        const double dT = -D * delta;
        T += dT;
        // With a large residual the first-order term is left out altogether and xl is simply y / K
        // at the old temperature.
        for (int k = 0; k < n; ++k)
            xl[k] = e > 0.2 ? y[k] / K[k] : (y[k] / K[k]) * (1 + dT * (dlnPhiVdT[k] - dlnPhiLdT[k]));
        normalise(xl, n);
        Sprev = S;
        if (!(std::fabs(bracket.hi - bracket.lo) > 1e-12 * T && i <= 4 && j <= 99)) break;
    }
    const bool solved = std::fabs(S - 1) <= 1e-12;
    const bool narrow = std::fabs(bracket.hi - bracket.lo) <= 1e-12 * T;
    const bool trivial = std::fabs(d_l / d_v - 1) < 0.001 || phasesCoincide(y, xl, d_v, d_l);
    const bool failed = trivial || (!solved && (!narrow || std::fabs(S - 1) > 0.001));
    double equilibrium[N];
    for (int k = 0; k < n; ++k) equilibrium[k] = y[k] / K[k];
    // Set by the same rule as in the bubble search, so both flags describe the last search run,
    // whichever kind it was.
    lastSearchExact_ = !failed && solved && incipientInEquilibrium(xl, equilibrium, n);
    lastSearchSlope_ = 0;
    double xSum = 0;
    for (int k = 0; k < n; ++k) xSum += xl[k];
    for (int k = 0; k < n; ++k) lastSearchSlope_ += xl[k] / xSum * (dlnPhiLdT[k] - dlnPhiVdT[k]);
    // saturationBlock recognises a failed search by T_dew not exceeding 1.0, so the two values
    // must be changed together.
    if (failed) T = 1.0;
    if (!quiet) reportSearch(r, "PRSolver::TDew", j > 80 || std::fabs(S - 1) > 1e-12, i > 4, "Dew temperature", "p", p, "dSdT", D, S, dSdT, j);
    return !failed;
}

// ---------------------------------------------------------------- bubble pressure

bool PRSolver::pBubble_xi(double T, double& d_l, double& d_v, double* xi_v, double& p, bool singleRootGuard,
                          bool quiet, PRProperties* r) {
    // Searches the bubble pressure at fixed T, with the steps of TBubble_xi but with derivatives
    // with respect to p. A failed search sets no marker: p keeps its last value, and only the
    // return value tells, which is true for S = 1 to 1e-12. The exactness flag and slope of the
    // temperature searches are not touched.
    const int n = nc;
    double* x = r->x.data();
    double* y = r->x_vbubble.data();
    PR_EOS_cache& liquid = r->bubbleLiquidCache;
    PR_EOS_cache& vapour = r->bubbleVapourCache;
    double scratch[N], K[N], pi[N], dLdp[N], dVdp[N];
    bool haveEstimates = false;
    const auto estimates = [&] {
        for (int i = 0; i < n; ++i) pi[i] = startPressure(i, T);
        haveEstimates = true;
    };
    const auto startComposition = [&](int m) {
        for (int k = 0; k < n; ++k) y[k] = x[k] / 2;
        y[m] = 1 - (1 - x[m]) / 2;
        Mass(y, xi_v);
    };
    Mole(r->xi.data(), x);
    const bool estimate = isEstimate(xi_v);
    int m = 0;
    // The test p_bubble >= 0 rejects the marker -1 as a start value.
    if (n > 1 && r->p_bubble >= 0 && !std::isnan(r->p_bubble) && estimate) {
        p = r->p_bubble;
    } else {
        estimates();
        p = 0;
        for (int i = 0; i < n; ++i) {
            if (pi[i] >= 1e299) {
                p /= (1 - x[i]);
            } else {
                p += x[i] * pi[i];
                m = i;
            }
        }
        // The floor of a thousandth of the critical pressure keeps the start of a pure fluid away
        // from vanishing pressures at low temperature.
        if (n == 1) p = std::max(r->pc / 1000, pi[0]);
        // With spinodals in use a pure fluid needs no equilibrium search; spinodalPressure also
        // fills the dew fields of the record.
        if (n == 1 && useSpinodals) return spinodalPressure(T, p, d_l, d_v, p, r);
    }
    if (estimate)
        Mole(xi_v, y);
    else
        startComposition(m);

    double Tp = T;
    const auto parameters = [&] {
        calc_values(Tp, r->xi.data(), true, x, &liquid);
        Mass(y, xi_v);
        calc_values(Tp, xi_v, true, scratch, &vapour);
    };
    const auto liquidPhase = [&] {
        rhol(T, p, R / liquid.M, &d_l, true, &liquid);
        lnFugacity(p, T, x, true, false, false, lnPhiL, dLdp, nullptr, nullptr, &liquid);
    };
    const auto vapourPhase = [&] {
        Mass(y, xi_v);
        calc_values(Tp, xi_v, true, scratch, &vapour);
        rhov(T, p, &d_v, true, &vapour);
        lnFugacity(p, T, scratch, true, false, false, lnPhiV, dVdp, nullptr, nullptr, &vapour);
    };
    const auto kValuesNow = [&] { equilibriumRatios(K); };

    double D = 0.5, Sprev = 0, S = 0, dSdp = 0;
    SearchBracket bracket{-1, -1, 1e10, 1e10};
    int i = 0, j = 0;
    do {
        ++j;
        parameters();
        // The moves are those of the temperature searches, applied to the distance from the
        // critical pressure. The parameters need no renewal in these loops, since a and b depend
        // on T and composition but not on p.
        if (singleRootGuard || n == 1) {
            const auto oneRoot = [&] { return aboveCrit(T, p, 0, nullptr, nullptr, &liquid.a, &liquid.b); };
            int moves = 0;
            for (; moves < 1000 && oneRoot(); ++moves) p = r->pc - 1.001 * (r->pc - p + 1e-7);
            if (moves == 1000 && oneRoot())
                for (moves = 0; moves < 1000 && oneRoot(); ++moves) p = r->pc - 0.998 * (r->pc - p + 1e-7);
        }
        liquidPhase();
        vapourPhase();
        if (j == 1 || std::fabs(Sprev - 1) > 0.4) substituteVapour(3, y, K, x, n, kValuesNow, vapourPhase);
        kValuesNow();
        S = bubbleSum(K, x, dLdp, dVdp, n, &dSdp);

        // Besides reversed densities, a density ratio too close to 1 is taken as no phase split:
        // at T = 270 K with T_cct = 300 K the vapour may have at most 0.9 times the liquid
        // density. Pass 50 forces one restart even if nothing else looks wrong.
        if (std::fabs(d_v / d_l) > T / r->T_cct || d_v > d_l || j == 50 || !std::isfinite(dSdp)) {
            ++i;
            if (!haveEstimates) estimates();
            int selected = 0;
            double smallest = 1e9, weighted = 0, weights = 0;
            for (int k = 0; k < n; ++k) {
                // Before restart n this selects component i - 1, or a later one if its estimate is
                // smaller than all before it; restart n takes the last component. For estimates
                // {2e5, 5e5} restart 1 takes component 0 and restart 2 component 1; for {5e5, 2e5}
                // both take component 1. After that no component is selected and index 0 stays.
                if ((i < n && pi[k] < smallest) || i == k + 1) {
                    selected = k;
                    smallest = std::min(smallest, pi[k]);
                }
                weighted += omega[static_cast<size_t>(k)] * pi[k];
                weights += omega[static_cast<size_t>(k)];
            }
            p = i > n ? weighted / weights : pi[selected];
            // Such a sum shows that at least one estimate is useless, so the start falls back on
            // critical pressures: a third of that of component i - 1 for the first n restarts,
            // then the lowest of all in full.
            if (weighted > 1e20) {
                selected = 0;
                for (int k = 1; k < n; ++k)
                    if (componentPressures[k] < componentPressures[selected]) selected = k;
                if (i <= n) selected = i - 1;
                p = i > n ? componentPressures[selected] : componentPressures[selected] / 3;
            }
            // Acentric factors that sum to 0 give no weighted mean.
            if (!std::isfinite(p) || p <= 0) p = pi[selected];
            // The new p and composition go through the same order as a normal pass, so that the
            // next pass starts from a y that already follows from equilibrium ratios.
            startComposition(selected);
            parameters();
            liquidPhase();
            vapourPhase();
            kValuesNow();
            for (int k = 0; k < n; ++k) y[k] = K[k] * x[k];
            normalise(y, n);
            Sprev = -1;
            continue;
        }
        if (std::fabs(S - 1) <= 1e-12) break;
        if (j != 1 && S > 0) bracket.update(p, S, dSdp, false);
        D = dampedFactor(D, S, Sprev);
        const double delta = (S - 1) / dSdp;
        D = bracket.factor(D, p, delta, j, S, 1e9);
        const double dp = -D * delta;
        p += dp;
        // For a pure fluid the first-order term is left out, as y is 1 after normalising in any
        // case.
        followVapour(y, K, x, dp, dLdp, dVdp, n, n > 1, std::fabs(S - 1) > 0.2);
        Sprev = S;
    } while (std::fabs(S - 1) > 1e-12 && i <= 7 && j <= 99);
    // Both phases once more at the final pressure (with derivatives, so that
    // the caches serve the caloric values of the saturation block).
    parameters();
    rhol(T, p, R / liquid.M, &d_l, true, &liquid);
    rhov(T, p, &d_v, true, &vapour);
    if (!quiet) reportSearch(r, "PRSolver::pBubble", j > 50, i > 4, "Bubble pressure", "T", T, "dSdp", D, S, dSdp, j);
    return std::fabs(S - 1) <= 1e-12;
}

// Gives the saturation temperature of the solver's first component taken as pure, and ignores the
// integer argument. It works on the default record, so the critical point, the composition and the
// bubble fields held there are overwritten.
void PRSolver::Tsat_pn(double p, int, double* T) {
    PRProperties* r = static_cast<PRProperties*>(defaultProperties);
    double xi[N] = {};
    xi[0] = 1;
    setCriticalPoint_p_xi(xi, r);
    double dLiquid = 0;
    TBubble_xi(p, dLiquid, r->d_vbubble, r->xi_vbubble.data(), *T, false, false, r);
}

// ---------------------------------------------------------------- saturation and critical blocks

namespace {

// Both saturation blocks take the critical values.
void criticalCopy(RefrigerantProperties* r, double T, double p) {
    // The viscosities and conductivities of both phases are copied as well, so a record treated
    // this way shows no difference between liquid and vapour.
    r->d_bubble = r->d_dew = r->dc;
    r->h_bubble = r->h_dew = r->hc;
    r->s_bubble = r->s_dew = r->sc;
    r->cp_bubble = r->cp_dew = r->cpc;
    r->cv_bubble = r->cv_dew = r->cvc;
    r->beta_bubble = r->beta_dew = r->betac;
    r->kappa_bubble = r->kappa_dew = r->kappac;
    r->T_bubble = r->T_dew = T;
    r->p_bubble = r->p_dew = p;
    r->eta_l = r->eta_v = r->etac;
    r->lambda_l = r->lambda_v = r->lambdac;
}

// Uses cv = cp - T beta^2 / (kappa d), so all the values on the right must have been set for both
// ends first. T = 300 K, beta = 2e-3 1/K, kappa = 1e-8 1/Pa and d = 1000 kg/m3 give a difference
// of 120 J/(kg K).
void isochoricHeatCapacities(RefrigerantProperties* r) {
    r->cv_dew = r->cp_dew - r->T_dew * r->beta_dew * r->beta_dew / (r->kappa_dew * r->d_dew);
    r->cv_bubble = r->cp_bubble - r->T_bubble * r->beta_bubble * r->beta_bubble / (r->kappa_bubble * r->d_bubble);
}

}  // namespace

bool PRSolver::phasesCoincide(const double* xFeed, const double* xIncipient, double dFeed, double dIncipient) const {
    // Genuine saturation points this close to the critical point lie
    // within the near-critical band where the phases are not told apart.
    if (!(std::fabs(dFeed / dIncipient - 1) < 1e-5)) return false;
    for (int i = 0; i < nc; ++i)
        if (!(std::fabs(xFeed[i] - xIncipient[i]) < 1e-6)) return false;
    return true;
}

void PRSolver::computeSaturationProperties_pxi(double p, const double*, RefrigerantProperties* record) {
    PRProperties* r = asCubicRecord(record);
    r->p_bubble = r->p_dew = p;
    r->phaseBlockPending = false;
    if (nc > 1 && deferPhaseBlock_) {
        // A state accessor's step: the state needs no end of the two-phase
        // range; they are computed when read (ensureEnds), the same then.
        r->endsPending = true;
        // The pressure is kept apart so that the later calculation uses the one asked for here.
        // Until then the fields are not numbers, so a read that skips ensureEnds cannot pass for a
        // result.
        r->endsP = p;
        for (double* f : {&r->T_bubble, &r->T_dew, &r->h_bubble, &r->h_dew, &r->s_bubble, &r->s_dew, &r->d_bubble,
                          &r->d_dew})
            *f = std::nan("");
        return;
    }
    r->endsPending = false;
    saturationBlock(p, r);
}

// Makes up for the calculation deferred by computeSaturationProperties_pxi and does nothing
// otherwise. Every reader of the saturation fields or of the flags set with them has to call it
// first. The flag is cleared before the block runs, so a call from inside it would return at once.
void PRSolver::ensureEnds(PRProperties* r) {
    if (!r->endsPending) return;
    r->endsPending = false;
    saturationBlock(r->endsP, r);
}

// Finds the ends of the two-phase range at p, then fills in their caloric values. There are three
// outcomes: above the envelope both ends take the critical values; an end that was found gets its
// properties from the cache its search left; an end that is missing gets -1.
void PRSolver::saturationBlock(double p, PRProperties* r) {
    // The flags start from the ordinary case, a bubble point below and a dew point above, and the
    // search corrects them. Without the reset a record used again would keep the verdict of its
    // last pressure.
    r->bubbleFound = r->dewFound = true;
    r->lowerIsDewPoint = r->upperIsBubblePoint = r->aboveEnvelope = false;
    r->decidedP = r->decidedT = kUnset;
    if (nc > 1) {
        saturationEnds(p, r);
    } else if (p >= r->pc) {
        r->aboveEnvelope = true;
    } else {
        // For a pure fluid both ends lie at one temperature, and the dew search evaluates the
        // liquid along with the vapour. Unless spinodals are in use, its result therefore serves
        // the bubble side as well.
        TDew_xi(p, r->d_ldew, r->d_dew, r->xi_ldew.data(), r->T_dew, false, true, r);
        if (useSpinodals) {
            TBubble_xi(p, r->d_bubble, r->d_vbubble, r->xi_vbubble.data(), r->T_bubble, false, true, r);
        } else {
            r->d_bubble = r->d_ldew;
            r->d_vbubble = r->d_dew;
            r->T_bubble = r->T_dew;
        }
        // 1.0 is the failure marker of TDew_xi. A pure fluid without it has neither end, so both
        // are marked.
        if (!(r->T_dew > 1.0)) {
            missingEnd(0, r);
            missingEnd(1, r);
        }
    }
    if (r->aboveEnvelope) {
        // A pure fluid's block is that of its critical pressure (the
        // pressures above it share it); a mixture's keeps its own pressure,
        // which names the block (above the envelope, not above its
        // mass-mean critical pressure, and not shared with that pressure).
        criticalCopy(r, r->Tc, nc == 1 ? r->pc : p);
        return;
    }
    r->eta_l = r->lambda_l = r->eta_v = r->lambda_v = -1;
    // cp_h_s_beta_kappa works with the density and the cache of the dew search, so nothing may
    // reuse dewVapourCache between the two.
    if (r->dewFound) {
        cp_h_s_beta_kappa(p, r->T_dew, r->xi.data(), r->x.data(), r->d_dew, &r->dewVapourCache, r->cp_dew, r->h_dew,
                          r->s_dew, r->beta_dew, r->kappa_dew);
        r->cv_dew = r->cp_dew - r->T_dew * r->beta_dew * r->beta_dew / (r->kappa_dew * r->d_dew);
    } else {
        r->cp_dew = r->h_dew = r->s_dew = r->beta_dew = r->kappa_dew = r->cv_dew = -1;
    }
    if (r->bubbleFound) {
        // The liquid of a pure fluid was evaluated in the dew search, which filled the dew caches
        // only.
        if (nc == 1) r->bubbleLiquidCache = r->dewLiquidCache;
        cp_h_s_beta_kappa(p, r->T_bubble, r->xi.data(), r->x.data(), r->d_bubble, &r->bubbleLiquidCache,
                          r->cp_bubble, r->h_bubble, r->s_bubble, r->beta_bubble, r->kappa_bubble);
        r->cv_bubble =
            r->cp_bubble - r->T_bubble * r->beta_bubble * r->beta_bubble / (r->kappa_bubble * r->d_bubble);
    } else {
        r->cp_bubble = r->h_bubble = r->s_bubble = r->beta_bubble = r->kappa_bubble = r->cv_bubble = -1;
    }
}

// Reports the pressure together with the limit it exceeds: the critical pressure for a pure fluid,
// the largest pressure of the traced envelope for a mixture. The envelope's own critical point is
// named only where the trace has one. The mass-mean critical pressure of a mixture would be the
// wrong limit, as the envelope may reach above it.
void PRSolver::warnAboveEnvelope(double p, RefrigerantProperties* record, const char* functionName) const {
    const PRProperties* r = asCubicRecord(record);
    char consequence[512];
    double top = r->pc;
    if (nc == 1) {
        std::snprintf(consequence, sizeof consequence,
                      "no bubble or dew point exists; the dew and bubble values of the critical point are given");
    } else {
        const EnvelopeTrace& e = r->envelope;
        top = e.pTop;
        char critical[160] = "";
        if (e.pc > 0)
            std::snprintf(critical, sizeof critical, ", critical point at %g Pa and %g K", e.pc, e.Tc);
        std::snprintf(consequence, sizeof consequence,
                      "the pressure lies above the phase envelope of this composition (largest pressure %g Pa at %g "
                      "K%s): no bubble or dew point exists, the dew and bubble values of the mass-mean critical "
                      "point are given",
                      e.pTop, e.TAtTop, critical);
    }
    Vedur::warnBeyondRange(record->criticalValuesWarned, MessageRoute{&record->functions, record->instanceID},
                           functionName, "p", p, 0, top, mediumName.c_str(), consequence, 1);
}

// Tells which block of the record holds the wanted kind of point: 0 for the bubble fields, 1 for
// the dew fields, -1 if there is none. The fields are really the lower and upper temperature end,
// and for a mixture near the top of its envelope both can be of one kind. If the lower end is a
// dew point too, a request for a bubble point gives -1, and one for a dew point still prefers the
// upper end.
int PRSolver::endOfKind(bool bubble, const PRProperties* r) const {
    if (r->aboveEnvelope) return bubble ? 0 : 1;
    if (nc == 1) return r->bubbleFound ? (bubble ? 0 : 1) : -1;
    if (bubble) {
        if (r->bubbleFound && !r->lowerIsDewPoint) return 0;
        if (r->dewFound && r->upperIsBubblePoint) return 1;
    } else {
        if (r->dewFound && !r->upperIsBubblePoint) return 1;
        if (r->bubbleFound && r->lowerIsDewPoint) return 0;
    }
    return -1;
}

// Expects that endOfKind has found no such point. If both ends exist they must then both be of the
// other kind, which is what the first text says.
void PRSolver::reportMissingPoint(bool bubble, double p, const PRProperties* r) const {
    char text[200], why[200];
    compositionText(r, text, sizeof text);
    const char* kind = bubble ? "bubble" : "dew";
    if (r->bubbleFound && r->dewFound)
        std::snprintf(why, sizeof why, "the two-phase range at this pressure lies between two %s points (%g K and %g K)",
                      bubble ? "dew" : "bubble", r->T_bubble, r->T_dew);
    else if (r->bubbleFound || r->dewFound)
        std::snprintf(why, sizeof why, "the only end of the two-phase range found at this pressure is a %s point (%g K)",
                      bubble ? "dew" : "bubble", r->bubbleFound ? r->T_bubble : r->T_dew);
    else
        std::snprintf(why, sizeof why, "no end of the two-phase range found at this pressure");
    r->error_Class(bubble ? "PRSolver::TBubble" : "PRSolver::TDew",
                   "%s temperature calculation failed for p=%g, xi={%s}: no %s point of this composition at this "
                   "pressure found (%s).\n",
                   bubble ? "Bubble" : "Dew", p, text, kind, why);
}

// The base class call may only have deferred the ends, so ensureEnds has to run before the flags
// are read. With the two-phase region deactivated nothing is reported. The values stay in the
// record in every case; the messages only tell which of them are no true bubble or dew point.
void PRSolver::setSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* record) {
    FluidSolver::setSaturationProperties_pxi(p, xi, record);
    PRProperties* r = asCubicRecord(record);
    ensureEnds(r);
    if (record->deactivateTwoPhaseRegion) return;
    if (r->aboveEnvelope) warnAboveEnvelope(p, record, "PRSolver::setSaturationProperties_pxi");
    if (nc == 1) return;
    for (bool bubble : {true, false})
        if (endOfKind(bubble, r) < 0) reportMissingPoint(bubble, p, r);
}

// The accessors' variant of the method above: it reports only the kind that was asked for and
// returns the block to read, or -1. A temperature below the range causes a warning but does not
// withhold the value.
int PRSolver::saturationEnd(bool bubble, double p, const double* xi, RefrigerantProperties* record,
                            const char* functionName) {
    FluidSolver::setSaturationProperties_pxi(p, xi, record);
    PRProperties* r = asCubicRecord(record);
    ensureEnds(r);
    if (record->deactivateTwoPhaseRegion) return bubble ? 0 : 1;
    if (r->aboveEnvelope) warnAboveEnvelope(p, record, functionName);
    const int end = endOfKind(bubble, r);
    if (end < 0) {
        reportMissingPoint(bubble, p, r);
        return -1;
    }
    // A saturation point below the range's lower temperature limit.
    const double T = end == 0 ? record->T_bubble : record->T_dew;
    if (T < range.Tmin && !r->aboveEnvelope)
        Vedur::warnBeyondRange(record->temperatureRangeWarned, MessageRoute{&record->functions, record->instanceID},
                               functionName, "T", T, range.Tmin, range.Tmax, mediumName.c_str(), range.consequence,
                               1);
    return end;
}

// own is the field where the wanted kind normally lies, other the same quantity at the opposite
// end. If the bubble point is the upper end, a request for T_bubble thus reads T_dew.
double PRSolver::saturationMember(bool bubble, SaturationField own, SaturationField other, double p, const double* xi,
                                  RefrigerantProperties* record, const char* functionName) {
    const int end = saturationEnd(bubble, p, xi, record, functionName);
    // (A missing end is refused: its marker temperature is no member.)
    if (end < 0) return -1;
    return end == (bubble ? 0 : 1) ? record->*own : record->*other;
}

// Each use defines the bubble and the dew accessor of one quantity. The dew accessor swaps own and
// other, and the stems also form the function names that appear in messages, so they must match
// the members of RefrigerantProperties.
#define VEDUR_CUBIC_MEMBER_PAIR(bubbleStem, dewStem)                                                           \
    double PRSolver::bubbleStem##_pxi(double p, const double* xi, RefrigerantProperties* r) {                  \
        return saturationMember(true, &RefrigerantProperties::bubbleStem, &RefrigerantProperties::dewStem, p, xi, \
                                r, "PRSolver::" #bubbleStem "_pxi");                                           \
    }                                                                                                          \
    double PRSolver::dewStem##_pxi(double p, const double* xi, RefrigerantProperties* r) {                     \
        return saturationMember(false, &RefrigerantProperties::dewStem, &RefrigerantProperties::bubbleStem, p, xi, \
                                r, "PRSolver::" #dewStem "_pxi");                                              \
    }
VEDUR_CUBIC_MEMBER_PAIR(T_bubble, T_dew)
VEDUR_CUBIC_MEMBER_PAIR(d_bubble, d_dew)
VEDUR_CUBIC_MEMBER_PAIR(h_bubble, h_dew)
VEDUR_CUBIC_MEMBER_PAIR(s_bubble, s_dew)
VEDUR_CUBIC_MEMBER_PAIR(p_bubble, p_dew)
VEDUR_CUBIC_MEMBER_PAIR(cp_bubble, cp_dew)
VEDUR_CUBIC_MEMBER_PAIR(beta_bubble, beta_dew)
VEDUR_CUBIC_MEMBER_PAIR(kappa_bubble, kappa_dew)
VEDUR_CUBIC_MEMBER_PAIR(w_bubble, w_dew)
#undef VEDUR_CUBIC_MEMBER_PAIR

double PRSolver::xi_vbubble_pxin(double p, const double* xi, int n, RefrigerantProperties* record) {
    // If the bubble point is the upper end, its incipient vapour was stored with the dew fields,
    // so the composition is read from xi_ldew.
    const int end = saturationEnd(true, p, xi, record, "PRSolver::xi_vbubble_pxin");
    if (end < 0) return -1;
    return componentValue(end == 0 ? record->xi_vbubble : record->xi_ldew, n, record, "PRSolver::xi_vbubble_pxin");
}

// The counterpart for the dew point: at the lower end its incipient liquid stands in xi_vbubble.
double PRSolver::xi_ldew_pxin(double p, const double* xi, int n, RefrigerantProperties* record) {
    const int end = saturationEnd(false, p, xi, record, "PRSolver::xi_ldew_pxin");
    if (end < 0) return -1;
    return componentValue(end == 1 ? record->xi_ldew : record->xi_vbubble, n, record, "PRSolver::xi_ldew_pxin");
}

// Traces the envelope without a pressure limit and returns one of its extremes. A trace that broke
// off may not have reached the extreme, so it gives an error and -1 rather than the largest value
// seen so far.
double PRSolver::envelopeExtreme(PRProperties* r, double EnvelopeTrace::*field, const char* where) {
    const EnvelopeTrace& e = tracedEnvelope(r, HUGE_VAL);
    if (e.incomplete) {
        char text[200];
        compositionText(r, text, sizeof text);
        r->error_Class(where,
                       "The phase envelope of %s at xi={%s} could not be traced beyond p=%g Pa, T=%g K (%s): its "
                       "largest pressure and largest temperature are not known.\n",
                       mediumName.c_str(), text, e.pIncomplete, e.TIncomplete,
                       e.stop == EnvelopeTrace::Stop::noStep ? "its incipient phase does not part from the feed"
                       : e.stop == EnvelopeTrace::Stop::threePhase
                           ? "a three-phase point that no stable two-phase range goes on from"
                           : "a step along it failed");
        return -1;
    }
    return e.*field;
}

// The envelope's extremes of the record's composition (a pure fluid: its
// critical point).
#define VEDUR_CUBIC_ENVELOPE_MEMBER(op, field, pure)                                  \
    double PRSolver::op(const double* xi, RefrigerantProperties* record) {            \
        setCriticalPoint_p_xi(xi, record);                                            \
        if (nc == 1) return record->pure;                                             \
        return envelopeExtreme(asCubicRecord(record), &EnvelopeTrace::field, "PRSolver::" #op); \
    }
// The ccb pair reads the point of largest pressure, the cct pair the point of largest temperature;
// these are different points of a mixture's envelope. Each value comes with its partner from the
// same point.
VEDUR_CUBIC_ENVELOPE_MEMBER(p_ccb_xi, pTop, pc)
VEDUR_CUBIC_ENVELOPE_MEMBER(T_ccb_xi, TAtTop, Tc)
VEDUR_CUBIC_ENVELOPE_MEMBER(p_cct_xi, pAtHottest, p_cct)
VEDUR_CUBIC_ENVELOPE_MEMBER(T_cct_xi, THottest, T_cct)
#undef VEDUR_CUBIC_ENVELOPE_MEMBER

void PRSolver::computeSaturationProperties_Txi(double T, const double*, RefrigerantProperties* record) {
    // Serves pure fluids. A mixture gets cleared fields and -1 markers instead of a phase split,
    // and from T_cct upwards both blocks take the critical values. Pending deferred work is
    // dropped first, since it would otherwise overwrite this block later with that of an older
    // pressure.
    PRProperties* r = asCubicRecord(record);
    r->endsPending = r->phaseBlockPending = false;
    r->T_bubble = r->T_dew = T;
    if (nc > 1) {
        // No phase split at given T (a (d, T) state is one-phase): no
        // saturated values or phase compositions that an earlier state left
        // may be read.
        clearSaturationFields(r);
        clearPhaseCompositions(r);
        r->s_bubble = r->s_dew = r->d_vbubble = r->d_ldew = -1;
        return;
    }
    if (T >= r->T_cct) {
        criticalCopy(r, r->T_cct, r->p_cct);
        return;
    }
    pBubble_xi(T, r->d_bubble, r->d_vbubble, r->xi_vbubble.data(), r->p_bubble, false, false, r);
    // Without spinodals one search gives both ends, so the dew side shares its pressure and
    // densities. With them, spinodalPressure has already written the dew values.
    if (!useSpinodals) {
        r->d_ldew = r->d_bubble;
        r->d_dew = r->d_vbubble;
        r->p_dew = r->p_bubble;
    }
    cp_h_s_beta_kappa(r->p_bubble, T, r->xi.data(), r->x.data(), r->d_bubble, &r->bubbleLiquidCache, r->cp_bubble,
                      r->h_bubble, r->s_bubble, r->beta_bubble, r->kappa_bubble);
    r->eta_l = r->lambda_l = r->eta_v = r->lambda_v = -1;
    // The search filled the bubble caches only. The dew properties need the vapour's parameters,
    // so the copy has to come before the call below.
    r->dewVapourCache = r->bubbleVapourCache;
    r->dewLiquidCache = r->bubbleLiquidCache;
    cp_h_s_beta_kappa(r->p_dew, T, r->xi.data(), r->x.data(), r->d_dew, &r->dewVapourCache, r->cp_dew, r->h_dew,
                      r->s_dew, r->beta_dew, r->kappa_dew);
    isochoricHeatCapacities(r);
}

// Refuses the request, but first clears all that an earlier state left, compositions and flags
// included, so that the caller cannot read old saturation values as the answer.
void PRSolver::computeSaturationProperties_pT(double, double, RefrigerantProperties* record) {
    PRProperties* r = asCubicRecord(record);
    r->endsPending = r->phaseBlockPending = false;
    clearSaturationFields(r);
    for (auto* phase : {&r->xi_vbubble, &r->x_vbubble, &r->xi_ldew, &r->x_ldew})
        for (double& e : *phase) e = kUnset;
    r->T_bubble = r->T_dew = r->p_bubble = r->p_dew = -1;
    r->bubbleFound = r->dewFound = false;
    r->error_Class("PRSolver::computeSaturationProperties_pT",
                   "The medium %s does not offer saturation states at a given pressure and temperature.\n",
                   mediumName.c_str());
}

// For a mixture the critical point is taken as the mean of the component values weighted with mass
// fractions: equal masses with 4 and 6 MPa give 5 MPa. It serves as a reference point and not as
// the top of the envelope. A pure fluid keeps the values its record already has.
void PRSolver::computeCriticalPoint_p_xi(const double*, RefrigerantProperties* record) {
    PRProperties* r = asCubicRecord(record);
    if (nc == 1) return;
    double p = 0, T = 0, inverse = 0;
    for (int i = 0; i < nc; ++i) {
        const double xi = r->xi[static_cast<size_t>(i)];
        p += xi * componentPressures[i];
        T += xi * componentTemperatures[i];
        inverse += xi / M_c[static_cast<size_t>(i)];
    }
    r->p_cct = r->pc = p;
    r->T_cct = r->Tc = T;
    // Saturation states up to the top of the phase envelope, which may lie
    // above this mass-mean critical pressure: the searches decide.
    r->pSaturationTop = HUGE_VAL;
    // Equal masses with molar masses 0.02 and 0.04 kg/mol give 1 / (25 + 12.5) = 0.0267 kg/mol,
    // and mole fractions of 0.667 and 0.333. The mole fractions must be ready before the density
    // and the caloric values are computed.
    r->M = 1 / inverse;
    for (int i = 0; i < nc; ++i)
        r->x[static_cast<size_t>(i)] = r->xi[static_cast<size_t>(i)] * r->M / M_c[static_cast<size_t>(i)];
    calc_values(T, r->xi.data(), true, r->x.data(), &r->cache);
    rhov(T, p, &r->dc, true, &r->cache);
    double cp, beta, kappa;
    cp_h_s_beta_kappa(p, T, r->xi.data(), r->x.data(), r->dc, &r->cache, cp, r->hc, r->sc, beta, kappa);
    r->cpc = cp;
    r->betac = beta;
    r->kappac = kappa;
}

// ---------------------------------------------------------------- reference state and information

bool PRSolver::setRefPoint(const std::string& options) {
    // The new offsets are differences from unshifted values, so the old ones have to be removed
    // before anything is evaluated. Each return of false leaves both at 0.
    hRefOffset = sRefOffset = 0;
    PRProperties* r = asCubicRecord(defaultProperties);
    if (!r) return false;
    enum Rule { IIR, NBP, SATP, STP, NONE } rule = NONE;
    // The first rule found in this order wins if the text names several. No rule at all leaves the
    // offsets at 0.
    if (options.find("REF=IIR") != std::string::npos)
        rule = IIR;
    else if (options.find("REF=NBP") != std::string::npos)
        rule = NBP;
    else if (options.find("REF=SATP") != std::string::npos)
        rule = SATP;
    else if (options.find("REF=STP") != std::string::npos)
        rule = STP;
    if (rule == NONE) return false;

    double p = 0, T = 0, d = 0, hTarget = 0, sTarget = 0;
    PR_EOS_cache cache;
    double dl = 0, dv = 0;
    switch (rule) {
        // Saturated liquid at 273.15 K gets h = 200 kJ/kg and s = 1 kJ/(kg K). The fluid must
        // still have a saturated liquid at that temperature, hence the test against T_cct.
        case IIR:
            if (!(r->T_cct > 273.15)) return false;
            T = 273.15;
            if (!pBubble_xi(T, dl, dv, r->xi_vbubble.data(), p, false, true, r) || !(dl > 0) || !(dv > 0))
                return false;
            d = dl;
            cache = r->bubbleLiquidCache;
            hTarget = 200000;
            sTarget = 1000;
            break;
        // Saturated liquid at 101300 Pa gets h = 0 and s = 0, the initial values of the targets.
        case NBP:
            if (!(r->p_cct > 101300)) return false;
            p = 101300;
            if (!TBubble_xi(p, dl, dv, r->xi_vbubble.data(), T, true, true, r) || !(dl > 0) || !(dv > 0)) return false;
            d = dl;
            cache = r->bubbleLiquidCache;
            break;
        case SATP:
        case STP: {
            p = rule == SATP ? 101300 : 100000;
            if (!(r->p_cct > p)) return false;
            double TBubble = 0;
            // The bubble temperature decides which density root is the stable one: a fluid that
            // boils at 373 K is liquid at 298.15 K and takes rhol, one that boils at 200 K takes
            // rhov.
            if (!TBubble_xi(p, dl, dv, r->xi_vbubble.data(), TBubble, true, true, r)) return false;
            T = rule == SATP ? 298.15 : 273.15;
            calc_values(T, xiDefault.data(), true, r->x.data(), &cache);
            if (TBubble > T)
                rhol(T, p, R / cache.M, &d, true, &cache);
            else
                rhov(T, p, &d, true, &cache);
            break;
        }
        case NONE:
            return false;
    }
    double cp, h, s, beta, kappa;
    cp_h_s_beta_kappa(p, T, xiDefault.data(), r->x.data(), d, &cache, cp, h, s, beta, kappa);
    // The state is evaluated three times: for the enthalpy offset, for the entropy offset, and
    // once more with both in force to fill the default record with shifted values.
    hRefOffset = hTarget - h;
    cp_h_s_beta_kappa(p, T, xiDefault.data(), r->x.data(), d, &cache, cp, h, s, beta, kappa);
    sRefOffset = sTarget - s;
    cp_h_s_beta_kappa(p, T, xiDefault.data(), r->x.data(), d, &cache, r->cp, r->h, r->s, r->beta, r->kappa);
    // An offset of exactly 0 counts as a failure just like one that is not finite. Both offsets
    // are then reset together, so that h and s are never shifted by different rules.
    if (!std::isfinite(hRefOffset) || !std::isfinite(sRefOffset) || hRefOffset == 0 || sRefOffset == 0) {
        hRefOffset = sRefOffset = 0;
        return false;
    }
    return true;
}

VLEFluidInfoStruct PRSolver::getVLEFluidInfoStruct() {
    VLEFluidInfoStruct info = emptyVLEFluidInfoStruct();
    copyInfoText(info.ModelName, "Vedur Cubic Equation Of State Model 1.2.0");
    copyInfoText(info.LiteratureReference, "unpublished");
    // A mixture gets only the model name and the reference, as the fields below describe a single
    // substance.
    if (nc != 1) return info;
    static const char* const kDescriptions[] = {
        "Peng-Robinson equation of state (cubic equation of state)",
        "Soave-Redlich-Kwong equation of state (cubic equation of state)",
        "Redlich-Kwong equation of state (cubic equation of state)",
        "Van-der-Waals equation of state (cubic equation of state)"};
    copyInfoText(info.Fullname, componentNames.empty() ? mediumName.c_str() : componentNames[0].c_str());
    // The mask keeps the index within the four descriptions, whose order must follow the values of
    // eosType.
    copyInfoText(info.Description, kDescriptions[static_cast<int>(eosType) & 3]);
    copyInfoText(info.EOSVariants, "PR, RK, SRK, VDW");
    const CubicComponentData& c = componentData[0];
    // Without a short name from the gas model the data-set values are left as
    // emptyVLEFluidInfoStruct set them.
    if (c.shortName.empty()) return info;
    static const char* const kHeatAtlas =
        "VDI Waermeatlas 2006, Dca, Stoffwerte von sonstigen chemisch einheitlichen Fluessigkeiten und Gasen";
    copyInfoText(info.ShortName, c.shortName.c_str());
    info.MolarMass = c.M;
    info.CriticalTemperatureCalc = c.Tc;
    info.CriticalPressureCalc = c.pc;
    info.AcentricFactor = c.omega;
    info.TripleTemperature = c.TTriple;
    info.NormalBoilingPoint = c.normalBoilingPoint;
    copyInfoText(info.IdealGasHeatCapacity.ModelName, "ideal gas heat capacity");
    copyInfoText(info.IdealGasHeatCapacity.LiteratureReference, kHeatAtlas);
    // The range is that of the gas data. Outside it the heat capacity is held constant, so the
    // solver still gives values there.
    info.IdealGasHeatCapacity.TemperatureMin = c.TMin;
    info.IdealGasHeatCapacity.TemperatureMax = c.TMax;
    copyInfoText(info.EquationOfState.ModelName, "Real gas correction calculated from cubic equation of state");
    copyInfoText(info.EquationOfState.LiteratureReference,
                 "VDI Waermeatlas 2006, chapter Da 17, real-gas corrections of the caloric properties; "
                 "The Properties of Gases and Liquids, 4th edition, McGraw-Hill, New York, 1988");
    info.EquationOfState.TemperatureMin = c.TMin;
    info.EquationOfState.TemperatureMax = c.TMax;
    copyInfoText(info.ThermalConductivity.ModelName, "Liquid and vapor thermal conductivity");
    copyInfoText(info.ThermalConductivity.LiteratureReference, kHeatAtlas);
    copyInfoText(info.ThermalConductivity.PrecisionComment,
                 "Only the thermal conductivity of saturated liquid and vapour are implemented");
    copyInfoText(info.Viscosity.ModelName, "Liquid and vapor dynamic viscosity");
    copyInfoText(info.Viscosity.LiteratureReference, kHeatAtlas);
    copyInfoText(info.Viscosity.PrecisionComment, "Only the viscosity of saturated liquid and vapour are implemented");
    return info;
}

}  // namespace Vedur
