// Dynamic viscosity, thermal conductivity and surface tension of one Helmholtz
// fluid. One viscosity and one conductivity model are chosen per fluid:
// "VS0"/"VS1" and "TC0"/"TC1" correlations, the extended corresponding-states
// model ("ECS") for either, and a critical enhancement of the conductivity
// ("TK3", or the ammonia form "NH3"). TransportPropertiesCData chooses them
// from the fluid's coefficient records, TransportPropertiesWater fills the
// hard-coded blocks of the water formulations.
//
// Units: d in kg/m3, T in K, cp and cv in J/(kg K), beta in 1/K, kappa in
// 1/Pa, cp0R = cp0/R; results in Pa s and W/(m K). Correlation values inside
// (the component functions) are in micro-Pa s and W/(m K).
//
// An object is read-only once built: evaluations may run on several threads
// at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "helmholtz/HelmholtzCoefficients.h"
#include "helmholtz/HelmholtzEquationOfState.h"

namespace Vedur {
namespace Helmholtz {
namespace TransportProperties {

class TransportPropertiesCData;

// Values of a transport property that cannot be computed.
constexpr double TRANSPORT_NOT_AVAILABLE = 1e-20;

// Model numbers of etaModel and tcxModel.
enum : int {
    TRANSPORT_MODEL_NONE = 0,
    TRANSPORT_MODEL_VS0 = 1,
    TRANSPORT_MODEL_VS1 = 2,
    TRANSPORT_MODEL_TC0 = 1,
    TRANSPORT_MODEL_TC1 = 2,
    TRANSPORT_MODEL_ECS = 3,
};
// Numbers of criticalEnhancementModel.
enum : int {
    CRITICAL_ENHANCEMENT_NONE = 0,
    CRITICAL_ENHANCEMENT_TK3 = 1,
    CRITICAL_ENHANCEMENT_NH3 = 2,
};

// Viscosity correlation of fixed layout:
// eta = mustar sqrt(T/Tstar) / (sum H0_i (T/Tstar)^-e0_i)
//       x exp(d/rhostar sum H1_i (Tstar/T - 1)^i1_i (d/rhostar - 1)^j1_i)
// in micro-Pa s, with the Chapman-Enskog dilute-gas value of sigma (nm) and
// epsilonKappa (K) beside it.
struct HardCodedViscosityCoefficients {
    int kind = 0;
    int N0 = 0;
    std::vector<double> H0, e0;
    int N1 = 0;
    std::vector<double> H1, i1, j1;
    double Tstar = 0;    // K
    double rhostar = 0;  // kg/m3
    double mustar = 0;
    double sigma = 0;         // nm
    double epsilonKappa = 0;  // K
    double chapmanEnskog = 0.026692;
    double exponent = 0.5;  // carried; the square root is fixed
    double divisor = 1.0;
    double spare = 0;
    std::string modelName;
    std::string literatureReference;
};

// Conductivity correlation of fixed layout:
// lambda = lambdastar sqrt(T/Tstar) / (sum L0_i (T/Tstar)^-e0_i)
//          x exp(d/rhostar sum L1_i (Tstar/T - 1)^i1_i (d/rhostar - 1)^j1_i)
struct HardCodedConductivityCoefficients {
    int N0 = 0;
    int N1 = 0;
    std::vector<double> L0, e0, L1, i1, j1;
    double Tstar = 0;       // K
    double rhostar = 0;     // kg/m3
    double lambdastar = 0;  // W/(m K)
    std::string modelName;
    std::string literatureReference;
    bool noOwnCriticalTerm = true;
};

// Copies n doubles from source into target / sets n doubles to 0.
void setCoefficients(int n, const double* source, double* target);
void clearCoefficients(int n, double* target);

// Factor of the viscosity's critical enhancement at (d, T, kappa).
using ViscosityCriticalEnhancementFunction = double (*)(double d, double T, double kappa,
                                                        const HelmholtzEquationOfState* equationOfState);

class BaseTransportProperties {
public:
    // All models 0, no blocks; the equation of state is not owned and must
    // outlive the object.
    explicit BaseTransportProperties(HelmholtzEquationOfState* equationOfState);
    virtual ~BaseTransportProperties();
    BaseTransportProperties(const BaseTransportProperties&) = delete;
    BaseTransportProperties& operator=(const BaseTransportProperties&) = delete;

    // Viscosity (Pa s) and thermal conductivity (W/(m K)) at (d, T), each
    // from its own model: each is TRANSPORT_NOT_AVAILABLE when the fluid has
    // no usable model of it. Without a viscosity the conductivity has no
    // critical enhancement.
    void TransportProperties(double d, double T, double cp, double beta, double kappa, double cv, double cp0R,
                             double* eta, double* lambda) const;
    // Surface tension in units of 1e-6 N/m; 0 at and above the correlation's
    // reducing temperature; -1 when the fluid has no surface-tension data.
    double SurfaceTension(double T) const;

    // Total viscosity and viscosity without its dilute-gas term of the "VS0"
    // and "VS1" forms (Pa s); -1 for any other model.
    double eta(double d, double T, double kappa) const;
    double etaB(double d, double T, double kappa) const;

    // Components (micro-Pa s for viscosities, W/(m K) for conductivities).
    double VS0_diluteGas_HardCoded(double T) const;
    double VS0_diluteGas_denominator(int l, int s, double T) const;
    double VS0_residualViscosity(double d, double T, double kappa) const;
    double VS1_diluteGas_frictionTheoryAndComposite(double T) const;
    double VS1_diluteGas_denominator(double T) const;
    double VS1_initialDensityDependence(double T) const;
    double VS1_residualViscosity(double d, double T) const;
    double TCX0_backgroundContribution(double d, double T, double kappa, double beta) const;
    double TCX1_diluteGasContribution_numerator(double d, double T, double cp0R) const;
    double TCX1_diluteGasContribution_denominator(double T) const;
    double TCX1_diluteGasContribution(double d, double T, double cp0R) const;
    double TCX1_backgroundContribution(double d, double T, double kappa, double beta) const;
    // Critical enhancement of the "TK3" form with the given record (0 for a
    // null record, one without BaseModel or with non-positive parameters).
    double TK3_CorrelationLength(const TK3_Coefficients* record, double d, double T, double kappa) const;
    double TK3_CriticalEnhancementConductivity(const TK3_Coefficients* record, double d, double T, double eta,
                                               double cp, double kappa, double cv) const;
    double NH3_CriticalEnhancementConductivity(const TK3_Coefficients* record, double d, double T, double eta,
                                               double cp, double kappa, double cv) const;

    // Extended corresponding states: viscosity (Pa s) and, when tcxModel is
    // ECS, thermal conductivity (W/(m K)) at (T, d); lambda is left alone
    // otherwise. Needs the reference fluid.
    void ExtendedCorrespondingStates(double T, double d, double* eta, double* lambda) const;
    // Conformal state of the reference fluid: T0 and rho0 (K, kg/m3) come in
    // as start values and go out as the state whose residual Helmholtz energy
    // and compressibility factor are alphar and Z.
    void CONFTD(double alphar, double Z, double& T0, double& rho0) const;
    // Shape functions of the viscosity and the conductivity at reduced
    // temperature Tr and density dr, and the internal-energy factor.
    double PSI(double Tr, double dr) const;
    double CHI(double Tr, double dr) const;
    double FINT(double T) const;

    // The record of the conductivity's critical enhancement the object uses
    // (the fluid's, its defaults or the water constants); null when none.
    const TK3_Coefficients* criticalEnhancementRecord() const { return criticalEnhancement_; }

    int tcxModel = TRANSPORT_MODEL_NONE;
    int criticalEnhancementModel = CRITICAL_ENHANCEMENT_NONE;
    std::unique_ptr<HardCodedConductivityCoefficients> hardCodedConductivity;
    int etaModel = TRANSPORT_MODEL_NONE;
    std::unique_ptr<HardCodedViscosityCoefficients> hardCodedViscosity;
    ViscosityCriticalEnhancementFunction viscosityCriticalEnhancement = nullptr;
    HelmholtzEquationOfState* equationOfState;
    // Reference fluid of the ECS model (owned); its transport object is
    // released before its equation of state.
    std::unique_ptr<HelmholtzEquationOfState> referenceEquationOfState;
    std::unique_ptr<TransportPropertiesCData> referenceTransportProperties;

protected:
    // The fluid's transport records, or null.
    const TransportPropertiesCoefficients* records() const;
    // Uses a copy of record (or nothing for null) as the critical-enhancement
    // record; the fluid's coefficient tree is never written.
    void useCriticalEnhancement(const TK3_Coefficients* record);
    TK3_Coefficients& ownCriticalEnhancement() { return ownCriticalEnhancement_; }

    // Boltzmann constant of the critical enhancement (J/K): the gas constant
    // of the fluid's equation over the Avogadro constant.
    double boltzmannConstant = 0;
    // Critical pressure (Pa) and density (kg/m3) of the critical
    // enhancement: the fluid's critical point.
    double enhancementCriticalPressure = 0;
    double enhancementCriticalDensity = 0;

private:
    double reducedCrossSection(double T) const;
    double residualTerm(int n, const double* c, const double* et, const double* ed, const double* ed0,
                        const double* eexp, double theta, double delta, double delta0) const;
    double kappaAt(double d, double T) const;

    TK3_Coefficients ownCriticalEnhancement_{};
    const TK3_Coefficients* criticalEnhancement_ = nullptr;
};

}  // namespace TransportProperties
}  // namespace Helmholtz
}  // namespace Vedur
