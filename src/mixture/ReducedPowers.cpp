/*
 * Evaluates the residual part of a pure-fluid equation from powers of delta and tau that are
 * computed once per state and shared between term sets. Building a PureResidualTerms registers its
 * exponents with a ReducedPowers and keeps the index of each tau power. For a state,
 * ReducedPowers::at fills the tables first, then PureResidualTerms::at reads them. Registration
 * comes before both, because a new tau exponent resets the table of whole powers.
 */
#include "mixture/ReducedPowers.h"

#include <algorithm>
#include <cmath>

namespace Vedur {
namespace HelmholtzMixture {

// ---------------------------------------------------------------- powers

int ReducedPowers::tauExponent(double t) {
    // Exact comparison: terms with the same t share one slot, so its power is computed once per
    // state.
    for (size_t i = 0; i < tauExponents_.size(); ++i)
        if (tauExponents_[i].t == t) return static_cast<int>(i);
    TauExponent e{t, false, 0, 0};
    const double inEighths = 8 * t;
    // Multiplying by 8 is exact in binary floating point, so this finds true multiples of 1/8. The
    // bound |t| <= 64 keeps the whole-power table short.
    if (std::isfinite(inEighths) && inEighths == std::nearbyint(inEighths) && std::fabs(inEighths) <= 8.0 * 64) {
        const int m = static_cast<int>(inEighths);
        e.eighths = true;
        // Rounds towards minus infinity, not towards zero, so that eighth stays in 0 .. 7: t =
        // -0.375 gives m = -3, whole = -1, eighth = 5.
        e.whole = m >= 0 ? m / 8 : -((-m + 7) / 8);
        e.eighth = m - 8 * e.whole;
        minWhole_ = std::min(minWhole_, e.whole);
        maxWhole_ = std::max(maxWhole_, e.whole);
        eighthsUsed_ |= 1u << e.eighth;
    } else {
        anyGeneral_ = true;
    }
    tauExponents_.push_back(e);
    tauPowers_.push_back(0.0);
    wholePowers_.assign(static_cast<size_t>(maxWhole_ - minWhole_ + 1), 0.0);
    return static_cast<int>(tauExponents_.size() - 1);
}

void ReducedPowers::deltaExponent(int d) {
    // An exponent outside the tables is not recorded; it only clears usable_, which the caller has
    // to check.
    if (d < 0 || d > kMaxDeltaPower) {
        usable_ = false;
        return;
    }
    maxDelta_ = std::max(maxDelta_, d);
}

void ReducedPowers::expExponent(int e) {
    deltaExponent(e);
    if (e >= 0 && e <= kMaxDeltaPower) expUsed_[e] = true;
}

void ReducedPowers::at(double delta, double tau) {
    // Integer powers of delta by the products residualPart uses, and the
    // exponentials of the exponential terms.
    deltaPowers_[0] = 1;
    for (int i = 1; i <= maxDelta_; ++i) deltaPowers_[i] = deltaPowers_[i - 1] * delta;
    // Exponent 0 marks a term without an exponential, so its factor is 1 and not exp(-1).
    expMinus_[0] = 1;
    for (int e = 1; e <= maxDelta_; ++e)
        if (expUsed_[e]) expMinus_[e] = std::exp(-deltaPowers_[e]);

    // tau^k for the whole parts, tau^(f/8) for the fractions.
    double* whole = wholePowers_.data() - minWhole_;
    // The shifted pointer takes negative exponents as indices. Entry 0 exists because minWhole_
    // and maxWhole_ start at 0 and only move outwards.
    whole[0] = 1;
    for (int k = 1; k <= maxWhole_; ++k) whole[k] = whole[k - 1] * tau;
    if (minWhole_ < 0) {
        const double inverse = 1 / tau;
        whole[-1] = inverse;
        for (int k = -2; k >= minWhole_; --k) whole[k] = whole[k + 1] * inverse;
    }
    double fraction[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    if (eighthsUsed_ & ~1u) {
        const double r2 = std::sqrt(tau), r4 = std::sqrt(r2), r8 = std::sqrt(r4);  // tau^(1/2), ^(1/4), ^(1/8)
        fraction[1] = r8;
        fraction[2] = r4;
        fraction[3] = r4 * r8;
        fraction[4] = r2;
        fraction[5] = r2 * r8;
        fraction[6] = r2 * r4;
        fraction[7] = r2 * r4 * r8;
    }
    const double lnTau = anyGeneral_ ? std::log(tau) : 0.0;
    for (size_t i = 0; i < tauExponents_.size(); ++i) {
        const TauExponent& e = tauExponents_[i];
        // For t = 2.375 the value is whole[2] * fraction[3], that is tau^2 * tau^(1/4) *
        // tau^(1/8).
        if (!e.eighths)
            tauPowers_[i] = std::exp(e.t * lnTau);
        else if (e.eighth == 0)
            tauPowers_[i] = whole[e.whole];
        else if (e.whole == 0)
            tauPowers_[i] = fraction[e.eighth];
        else
            tauPowers_[i] = whole[e.whole] * fraction[e.eighth];
    }
}

// ---------------------------------------------------------------- pure residual part

PureResidualTerms::PureResidualTerms(const Helmholtz::HelmholtzEquationOfState& equation, ReducedPowers& powers)
    : equation_(&equation) {
    const Helmholtz::EquationOfStateCoefficients& set = *equation.coefficients.SelectedEOS;
    const Helmholtz::RealPartCoefficients& real = set.RealPart;
    for (int i = 0; i < std::max(0, real.N2); ++i) {
        const double t = real.t[i];
        terms_.push_back({real.a[i], t, powers.tauExponent(t), real.d[i], real.e[i]});
        powers.deltaExponent(real.d[i]);
        powers.expExponent(real.e[i]);
    }
    const Helmholtz::CriticalPartCoefficients& critical = set.CriticalPart;
    for (int i = 0; i < std::max(0, critical.N2); ++i) {
        // The first N1 entries are Gaussian. Of the non-analytic rest only the decay constants are
        // kept, as the equation itself evaluates those terms.
        if (i < critical.N1) {
            gauss_.push_back({critical.n[i], critical.t[i], critical.Alpha[i], critical.Epsilon[i], critical.Beta[i],
                              critical.Gamma[i], powers.tauExponent(critical.t[i]), critical.d[i]});
            powers.deltaExponent(critical.d[i]);
        } else {
            decays_.push_back({critical.Epsilon[i], static_cast<double>(critical.D[i])});
        }
    }
}

bool PureResidualTerms::nonAnalyticNegligible(double delta, double tau) const {
    const double sq = (delta - 1) * (delta - 1), tm1 = tau - 1;
    // Negated so that a NaN counts as not negligible. With C = 28, D = 700 and delta = 1, tau =
    // 1.4 gives 112 and passes; tau = 1.3 gives 63 and does not.
    for (const Decay& d : decays_)
        if (!(d.C * sq + d.D * tm1 * tm1 > kNegligibleDecay)) return false;
    return true;
}

Helmholtz::FreeEnergyPart PureResidualTerms::at(const ReducedPowers& powers, double delta, double tau) const {
    // Polynomial and exponential terms, then the Gaussian ones.
    Helmholtz::ResidualTermSums sums;
    for (const Term& r : terms_) {
        const double de = r.e ? powers.deltaPower(r.e) : 0;
        sums.add(r.a * powers.tauPower(r.tau) * powers.deltaPower(r.d) * powers.expMinusDeltaPower(r.e), r.t, r.d,
                 r.e, de);
    }
    Helmholtz::FreeEnergyPart f = sums.at(delta, tau);
    for (const Gauss& g : gauss_) {
        const double dd = delta - g.epsilon, dt = tau - g.gamma;
        // alpha and beta enter with their own sign, so a decaying bump needs them negative.
        const double G = g.n * powers.tauPower(g.tau) * powers.deltaPower(g.d) *
                         std::exp(g.alpha * dd * dd + g.beta * dt * dt);
        Helmholtz::addGaussianTerm(G, g.t, g.d, g.alpha, g.epsilon, g.beta, g.gamma, delta, tau, f);
    }

    if (!nonAnalyticNegligible(delta, tau)) {
        const Helmholtz::FreeEnergyPart n = equation_->nonAnalyticPart(delta, tau);
        f.a += n.a;
        f.a_tau += n.a_tau;
        f.a_delta += n.a_delta;
        f.a_tautau += n.a_tautau;
        f.a_deltadelta += n.a_deltadelta;
        f.a_deltatau += n.a_deltatau;
    }
    return f;
}

}  // namespace HelmholtzMixture
}  // namespace Vedur
