// Reduced Helmholtz free energy alpha(delta, tau) = alpha0 + alphar of one
// pure fluid, and every single-phase property derived from it.
#pragma once

#include <string>
#include <vector>

#include "framework/Messages.h"
#include "helmholtz/HelmholtzCoefficients.h"

namespace Vedur {
namespace Helmholtz {

// The six values of one part of the free energy.
struct FreeEnergyPart {
    double a = 0, a_tau = 0, a_delta = 0, a_tautau = 0, a_deltadelta = 0, a_deltatau = 0;
};

// Sums over polynomial and exponential residual terms V = a tau^t delta^d
// exp(-delta^e) of the value and of the factors of its derivatives, before
// the division by the powers of tau and delta.
struct ResidualTermSums {
    double s = 0, st = 0, stt = 0, sd = 0, sdd = 0, sdt = 0;
    // Adds the term of value V; de = delta^e (0 for e = 0).
    void add(double V, double t, int d, int e, double de) {
        const double kd = d - e * de;
        s += V;
        st += V * t;
        stt += V * t * (t - 1);
        sd += V * kd;
        sdd += V * (d * (d - 1) - e * de * (e + 2 * d - 1 - e * de));
        sdt += V * kd * t;
    }
    // The six values at (delta, tau).
    FreeEnergyPart at(double delta, double tau) const {
        FreeEnergyPart f;
        f.a = s;
        f.a_tau = st / tau;
        f.a_tautau = stt / (tau * tau);
        f.a_delta = sd / delta;
        f.a_deltadelta = sdd / (delta * delta);
        f.a_deltatau = sdt / (delta * tau);
        return f;
    }
};

// Adds a Gaussian residual term of value G = n tau^t delta^d
// exp(alpha (delta - epsilon)^2 + beta (tau - gamma)^2) at (delta, tau) to f.
inline void addGaussianTerm(double G, double t, int d, double alpha, double epsilon, double beta, double gamma,
                            double delta, double tau, FreeEnergyPart& f) {
    const double dd = delta - epsilon, dt = tau - gamma;
    const double Q = d / delta + 2 * alpha * dd;
    const double P = t / tau + 2 * beta * dt;
    f.a += G;
    f.a_tau += P * G;
    f.a_delta += Q * G;
    f.a_deltatau += P * Q * G;
    f.a_tautau += (2 * beta + P * P - t / (tau * tau)) * G;
    f.a_deltadelta += (2 * alpha + Q * Q - d / (delta * delta)) * G;
}

class HelmholtzEquationOfState {
public:
    // Takes the coefficients of the database row named mediumName, or of the
    // coefficient file for "USER_<name>"; eosName selects a set by its code
    // ("" = the fluid's default). nSat replaces the fluid's saturation-table
    // point count, except 150 when the fluid has its own.
    HelmholtzEquationOfState(const std::string& mediumName, const std::string& eosName, bool recalculate,
                             int nSat, const CallbackFunctions* callbacks);
    ~HelmholtzEquationOfState();
    HelmholtzEquationOfState(const HelmholtzEquationOfState&) = delete;
    HelmholtzEquationOfState& operator=(const HelmholtzEquationOfState&) = delete;

    // False when the medium was found nowhere or could not be set up.
    bool valid() const { return coefficients.SelectedEOS != nullptr && ready_; }

    void CalculateFreeEnergy_IdealPart_deltatau(double delta, double tau, double* a0, double* a0_tau,
                                                double* a0_delta, double* a0_tautau, double* a0_deltadelta,
                                                double* a0_deltatau) const;
    void CalculateFreeEnergy_RealPart_deltatau(double delta, double tau, double* ar, double* ar_tau,
                                               double* ar_delta, double* ar_tautau, double* ar_deltadelta,
                                               double* ar_deltatau) const;
    FreeEnergyPart idealPart(double delta, double tau) const;
    FreeEnergyPart residualPart(double delta, double tau) const;
    // The non-analytic terms of the residual part alone (all 0 for an
    // equation without them).
    FreeEnergyPart nonAnalyticPart(double delta, double tau) const;

    // Single-phase properties at density d and temperature T; a null pointer
    // is an output not wanted. Nothing is written when T <= 0 or d <= 0.
    void getState(double d, double T, double* p, double* h, double* s, double* cp, double* beta, double* kappa,
                  double* jouleThomson, double* drhodh_p, double* drhodp_h, double* cv, double* cp0_R,
                  double* dhdT_d, double* dhdd_T, double* dsdT_d, double* dsdd_T, double* dpdT_d,
                  double* dpdd_T) const;

    // Shift the zero of enthalpy or entropy so that the state (T, d) gets h or s.
    void h_resetCoefficient(double T, double d, double h);
    void s_resetCoefficient(double T, double d, double s);
    // Ideal-gas cp0/R at T.
    double cp0_mod(double& T, double& d) const;

    HelmholtzCoefficients coefficients{};

private:
    struct RealTerm {
        double a, t;
        int d, e;
    };
    struct GaussTerm {
        double n, t, alpha, epsilon, beta, gamma;
        int d;
    };
    struct NonAnalyticTerm {
        double n, a, b, beta, A, B, C, D, eta;
    };
    struct IdealTerm {
        double a, n;
    };

    // Adds the six values of one non-analytic term at (delta, tau) to f.
    static void addNonAnalyticTerm(const NonAnalyticTerm& t, double delta, double tau, FreeEnergyPart& f);
    void takeDatabaseRow(const HelmholtzCoefficients& row);
    void prepareTerms();
    int idealTauCoefficientIndex() const;
    int idealConstantIndex() const;

    bool fromDatabase_ = false;
    bool ready_ = false;
    // Storage of a database copy: the sets, the ancillaries and the ideal-part
    // arrays (copied so that reference-state resets never touch the table).
    std::vector<EquationOfStateCoefficients> eosCopies_;
    std::vector<EquationOfStateCoefficients*> eosPointers_;
    AncillaryEquations ancillaryCopy_{};
    std::vector<AncillaryCoefficients> ancillaryCopies_;
    std::vector<std::vector<double>> idealArrays_;
    // The transport records: their SI companions are written by the unit
    // conversion, so each equation of state converts copies of its own (the
    // table is read by every thread that builds a medium).
    TransportPropertiesCoefficients transportCopy_{};
    ViscosityCoefficients viscosityCopy_{};
    ThermalConductivityCoefficients conductivityCopy_{};
    CollisionIntegralCoefficients collisionCopy_{};
    TK3_Coefficients enhancementCopy_{};
    ExtendedCorrespondingStatesCoefficients ecsCopy_{};
    SurfaceTensionCoefficients surfaceTensionCopy_{};

    // Terms of the selected set, laid out for evaluation.
    int idealForm_ = 0;
    std::vector<IdealTerm> logTerms_, powerTerms_, expTerms_, coshTerms_, sinhTerms_;
    std::vector<RealTerm> realTerms_;
    std::vector<GaussTerm> gaussTerms_;
    std::vector<NonAnalyticTerm> nonAnalyticTerms_;
    int maxDeltaExponent_ = 0;
    double Tr_ = 0, rhor_ = 0, R_ = 0;
};

}  // namespace Helmholtz
}  // namespace Vedur
