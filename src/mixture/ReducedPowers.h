// Fast evaluation of the terms a delta^d tau^t exp(-delta^e) of the water
// and ammonia residual parts and of the departure function of the
// water-ammonia mixture, which are all evaluated at the mixture's reduced
// density delta and inverse reduced temperature tau.
//
// A term set registers the exponents it needs with one ReducedPowers; one
// call of ReducedPowers::at(delta, tau) per state then gives every power of
// tau (exponents that are multiples of 1/8: an integer power times a root
// from square roots; others through exp(t ln tau)), every integer power of
// delta and every exp(-delta^e), so that a term costs a few products
// instead of an exponential of its own. The values equal those of
// HelmholtzEquationOfState::residualPart to rounding.
#pragma once

#include <vector>

#include "helmholtz/HelmholtzEquationOfState.h"

namespace Vedur {
namespace HelmholtzMixture {

class ReducedPowers {
public:
    // Registration, before the first evaluation: the index under which
    // tau^t is found; an integer power of delta or an exponent of
    // exp(-delta^e) that will be asked for (both at most kMaxDeltaPower).
    int tauExponent(double t);
    void deltaExponent(int d);
    void expExponent(int e);
    static constexpr int kMaxDeltaPower = 63;
    // True when every exponent registered could be taken.
    bool usable() const { return usable_; }

    // Every registered power at (delta, tau), both positive.
    void at(double delta, double tau);
    double tauPower(int index) const { return tauPowers_[static_cast<size_t>(index)]; }
    double deltaPower(int d) const { return deltaPowers_[d]; }
    double expMinusDeltaPower(int e) const { return expMinus_[e]; }

private:
    struct TauExponent {
        double t;
        bool eighths;   // t = whole + eighth / 8
        int whole;      // integer part (may be negative)
        int eighth;     // 0 .. 7
    };
    std::vector<TauExponent> tauExponents_;
    std::vector<double> tauPowers_;
    int minWhole_ = 0, maxWhole_ = 0;
    bool anyGeneral_ = false;
    unsigned eighthsUsed_ = 0;  // bit f: some exponent has the fraction f/8
    int maxDelta_ = 0;
    bool expUsed_[kMaxDeltaPower + 1] = {};
    bool usable_ = true;
    std::vector<double> wholePowers_;  // tau^k for k = minWhole_ .. maxWhole_
    double deltaPowers_[kMaxDeltaPower + 1] = {};
    double expMinus_[kMaxDeltaPower + 1] = {};
};

// The residual part of one pure-fluid equation: polynomial, exponential
// and Gaussian terms from a shared ReducedPowers, the non-analytic terms
// (if any) from the equation itself. Each value of a non-analytic term
// carries the factor exp(-C (delta - 1)^2 - D (tau - 1)^2); where that is
// below exp(-100) for every such term (away from the pure fluid's critical
// point) they add less than 1e-35 of the sums and are left out.
class PureResidualTerms {
public:
    // Registers the exponents of the equation's terms with powers; the
    // equation must outlive this object.
    PureResidualTerms(const Helmholtz::HelmholtzEquationOfState& equation, ReducedPowers& powers);
    // The six values at (delta, tau); powers must hold that state.
    Helmholtz::FreeEnergyPart at(const ReducedPowers& powers, double delta, double tau) const;

private:
    struct Term {
        double a, t;
        int tau, d, e;  // index of tau^t, exponents of delta and of exp(-delta^e)
    };
    struct Gauss {
        double n, t, alpha, epsilon, beta, gamma;
        int tau, d;
    };
    // The decay constants C and D of a non-analytic term.
    struct Decay {
        double C, D;
    };
    static constexpr double kNegligibleDecay = 100;
    bool nonAnalyticNegligible(double delta, double tau) const;
    const Helmholtz::HelmholtzEquationOfState* equation_;
    std::vector<Term> terms_;
    std::vector<Gauss> gauss_;
    std::vector<Decay> decays_;
};

}  // namespace HelmholtzMixture
}  // namespace Vedur
