/*
 * Supplies the coefficients and constants for the viscosity and thermal conductivity of water, and
 * computes the critical enhancement of the viscosity. The constructor fills the coefficient blocks
 * held by the base class and selects the VS0 and TC0 models directly instead of choosing them from
 * the records. It also registers eta_c2_Water, which combines the caller's compressibility with
 * one requested from the equation of state at a reference temperature, derives a correlation
 * length from them and turns it into a factor.
 */
#include "helmholtz/TransportPropertiesWater.h"

#include <cmath>

namespace Vedur {
namespace Helmholtz {
namespace TransportProperties {

namespace {

// IAPWS R12-08, viscosity of ordinary water substance: Tables 1 and 2.
constexpr double H0[4] = {1.67752, 2.20462, 0.6366564, -0.241605};
constexpr double H0exponents[4] = {0, 1, 2, 3};
// Coefficient n belongs to the index pair H1i[n], H1j[n]: the ninth entry, 0.120573, has i = 5 and
// j = 1. Pairs without a coefficient are left out, so the three arrays must be edited together.
constexpr double H1[21] = {0.520094, 0.0850895, -1.08374,   -0.289555, 0.222531,   0.999115,    1.88797,
                           1.26613,  0.120573,  -0.281378,  -0.906851, -0.772479,  -0.489837,   -0.25704,
                           0.161913, 0.257399,  -0.0325372, 0.0698452, 0.00872102, -0.00435673, -0.000593264};
constexpr double H1i[21] = {0, 1, 2, 3, 0, 1, 2, 3, 5, 0, 1, 2, 3, 4, 0, 1, 0, 3, 4, 3, 5};
constexpr double H1j[21] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 4, 4, 5, 6, 6};

// IAPWS R15-11, thermal conductivity of ordinary water substance: Tables 1
// and 2 (L1 with i running fastest).
constexpr double L0[5] = {2.443221e-3, 1.323095e-2, 6.770357e-3, -3.454586e-3, 4.096266e-4};
constexpr double L0exponents[5] = {0, 1, 2, 3, 4};
// The two zeros are placeholders. The constructor derives both indices from the position, so
// removing one would shift all coefficients behind it.
constexpr double L1[30] = {1.60397357,   2.33771842,    2.19650529,     -1.21051378,   -2.7203370,   -0.646013523,
                           -2.78843778,  -4.54580785,   1.60812989,     4.57586331,    0.111443906,  1.53616167,
                           3.55777244,   -0.621178141,  -3.18369245,    0.102997357,   -0.463045512, -1.40944978,
                           0.0716373224, 1.1168348,     -0.0504123634,  0.0832827019,  0.275418278,  0.0,
                           -0.19268305,  0.00609859258, -0.00719201245, -0.0205938816, 0.0,          0.012913842};

// IAPWS_BOLTZMANN repeats the temperature and density as literals, so a change here has to be made
// there too.
constexpr double T_STAR = 647.096;   // K
constexpr double RHO_STAR = 322.0;   // kg/m3
constexpr double P_STAR = 22.064e6;  // Pa

const char* const viscosityModel = "VS0: viscosity of water, IAPWS 2008 formulation";
const char* const viscosityReference =
    "IAPWS R12-08, Release on the IAPWS Formulation 2008 for the Viscosity of Ordinary Water Substance; Huber, M.L. "
    "et al.: New International Formulation for the Viscosity of H2O. J. Phys. Chem. Ref. Data 38 (2009) 101-125";
const char* const conductivityModel = "TC0: thermal conductivity of water, IAPWS 2011 formulation";
const char* const conductivityReference =
    "IAPWS R15-11, Release on the IAPWS Formulation 2011 for the Thermal Conductivity of Ordinary Water Substance; "
    "Huber, M.L. et al.: New International Formulation for the Thermal Conductivity of H2O. J. Phys. Chem. Ref. Data "
    "41 (2012) 033102";
const char* const enhancementModel = "TK3: critical enhancement of the thermal conductivity of water, IAPWS 2011";
const char* const enhancementReference = conductivityReference;

// Boltzmann constant of the conductivity's critical enhancement: the one
// implied by the release's constant Lambda = 177.8514 = rho* R T* R_D k_B
// qD / (6 pi mu* lambda*) (rho* 322 kg/m3, R 461.51805 J/(kg K), T* 647.096 K,
// R_D 1.01, 1/qD 0.4 nm, mu* 1e-6 Pa s, lambda* 1e-3 W/(m K)), so that the
// release's values are met to all their digits.
constexpr double IAPWS_BOLTZMANN =
    177.8514 * 6 * 3.14159265358979323846 * 1e-6 * 1e-3 / (322.0 * 461.51805 * 647.096 * 1.01 / 0.4e-9);  // J/K

// Asks the equation of state for the compressibility alone. The NAN start value makes a result
// that was not written show up in the range test of correlationLength.
double kappaOf(const HelmholtzEquationOfState* eos, double d, double T) {
    double kappa = NAN;
    eos->getState(d, T, nullptr, nullptr, nullptr, nullptr, nullptr, &kappa, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return kappa;
}

// Correlation length of the viscosity's critical enhancement; 0 outside the
// critical region.
double correlationLength(double d, double T, double kappa, const HelmholtzEquationOfState* eos) {
    // The reference temperature is 1.5 * 647.096 K = 970.644 K. From there upwards TR equals T,
    // the two compressibility terms below cancel and the length becomes 0.
    const double TR = std::fmax(T, 970.644);
    const double kappaR = kappaOf(eos, d, TR);
    const double r = d / RHO_STAR;
    // Multiplying by P_STAR makes the compressibility in 1/Pa dimensionless. At d = 322 kg/m3 and
    // a difference of 1e-6 1/Pa the result is 22.064.
    const double Dchi = r * r * P_STAR * (kappa - kappaR * TR / T);
    // Written as a negated comparison so that NaN is caught as well as a negative value, for which
    // the power below would be undefined.
    if (!(Dchi >= 0)) return 0;
    // The length is in metres: Dchi = 0.06 gives 1.3e-10, and 22.064 gives about 2.6e-9. These
    // literals match xi0, gam0, gnu and gamma in the constructor.
    return 1.3e-10 * std::pow(Dchi / 0.06, 0.630 / 1.239);
}

}  // namespace

TransportPropertiesWater::TransportPropertiesWater(HelmholtzEquationOfState* eos) : BaseTransportProperties(eos) {
    auto k = std::make_unique<HardCodedConductivityCoefficients>();
    k->N0 = 5;
    k->N1 = 30;
    // The arrays need their size first, because setCoefficients receives just a count and a raw
    // pointer.
    k->L0.resize(5);
    k->e0.resize(5);
    k->L1.resize(30);
    k->i1.resize(30);
    k->j1.resize(30);
    clearCoefficients(5, k->L0.data());
    clearCoefficients(30, k->L1.data());
    setCoefficients(5, L0, k->L0.data());
    setCoefficients(5, L0exponents, k->e0.data());
    setCoefficients(30, L1, k->L1.data());
    // Matches the storage order of L1: n = 7 gives i = 2 and j = 1, the coefficient -4.54580785.
    for (int n = 0; n < 30; ++n) {
        k->i1[n] = n % 5;
        k->j1[n] = n / 5;
    }
    k->Tstar = T_STAR;
    k->rhostar = RHO_STAR;
    k->lambdastar = 0.001;
    k->modelName = conductivityModel;
    k->literatureReference = conductivityReference;
    k->noOwnCriticalTerm = true;
    hardCodedConductivity = std::move(k);

    auto v = std::make_unique<HardCodedViscosityCoefficients>();
    v->kind = 0;
    v->N0 = 4;
    v->N1 = 21;
    v->H0.resize(4);
    v->e0.resize(4);
    v->H1.resize(21);
    v->i1.resize(21);
    v->j1.resize(21);
    clearCoefficients(4, v->H0.data());
    clearCoefficients(21, v->H1.data());
    setCoefficients(4, H0, v->H0.data());
    setCoefficients(4, H0exponents, v->e0.data());
    setCoefficients(21, H1, v->H1.data());
    setCoefficients(21, H1i, v->i1.data());
    setCoefficients(21, H1j, v->j1.data());
    v->Tstar = T_STAR;
    v->rhostar = RHO_STAR;
    v->mustar = 100;
    v->sigma = 0.2641;
    v->epsilonKappa = 809.1;
    v->chapmanEnskog = 0.026692;
    v->exponent = 0.5;
    v->divisor = 1;
    v->spare = 1;
    v->modelName = viscosityModel;
    v->literatureReference = viscosityReference;
    hardCodedViscosity = std::move(v);

    // Critical enhancement of the conductivity: the constants of IAPWS 2011
    // in this object's copy of the fluid's record.
    const TransportPropertiesCoefficients* tp = records();
    TK3_Coefficients& e = ownCriticalEnhancement();
    // The copy has to precede the assignments, or it would overwrite them. Fields not set below
    // keep the values of the fluid's record.
    if (tp && tp->CriticalEnhancement) e = *tp->CriticalEnhancement;
    e.BaseModel = "TK3";
    e.crit_T_ref = 970.644;
    e.gnu = 0.63;
    e.gamma = 1.239;
    e.gam0 = 0.06;
    e.xi0 = 1.3e-10;
    // This value and qdinvers also enter IAPWS_BOLTZMANN and must agree with it, or the product no
    // longer gives 177.8514.
    e.r0 = 1.01;
    e.qdinvers = 4e-10;
    e.ModelName = enhancementModel;
    e.LiteratureReference = enhancementReference;
    useCriticalEnhancement(&e);
    boltzmannConstant = IAPWS_BOLTZMANN;
    // The release reduces with its own constants, not with the critical
    // point the equation of state gives numerically.
    enhancementCriticalPressure = P_STAR;
    enhancementCriticalDensity = RHO_STAR;

    // Both models rely on the coefficient blocks filled above.
    tcxModel = TRANSPORT_MODEL_TC0;
    etaModel = TRANSPORT_MODEL_VS0;
    criticalEnhancementModel = CRITICAL_ENHANCEMENT_NONE;
    viscosityCriticalEnhancement = eta_c2_Water;
}

TransportPropertiesWater::~TransportPropertiesWater() = default;

// Makes the file-local correlation length available to other code, in metres and with the same 0
// outside the critical region.
double xi_Water(double d, double T, double kappa, const HelmholtzEquationOfState* eos) {
    return correlationLength(d, T, kappa, eos);
}

// Returns the factor exp(0.068 Y), which is 1 where there is no enhancement.
double eta_c2_Water(double d, double T, double kappa, const HelmholtzEquationOfState* eos) {
    // Leaves before the equation of state is evaluated at a vanishing density, where the
    // compressibility grows without bound.
    if (d <= 1e-12) return 1;
    const double xi = correlationLength(d, T, kappa, eos);
    if (!(xi > 0)) return 1;
    const double qc = xi / 1.9e-9, qd = xi / 1.1e-9;
    double Y;
    // For short lengths a series replaces the closed form, whose terms of about 8 near this limit
    // would cancel down to a Y of about 1.2e-4 and lose digits.
    if (xi < 3.734351887e-10) {
        Y = 0.2 * qc * std::pow(qd, 5) * (1 - qc + qc * qc - 765.0 / 504.0 * qd * qd);
    } else {
        // This equals atan(qd) and lies between 0 and pi/2, so tan(psi / 2) stays below 1.
        const double psi = std::acos(1 / std::sqrt(1 + qd * qd));
        const double w = std::sqrt(std::fabs((qc - 1) / (qc + 1))) * std::tan(psi / 2);
        // For qc > 1 both factors of w are below 1, which keeps the logarithm finite. At qc = 1, w
        // and L are 0, so the two forms meet without a jump.
        const double L = qc > 1 ? std::log((1 + w) / (1 - w)) : 2 * std::atan(std::fabs(w));
        // The absolute value under the power 1.5 keeps the last term real for qc < 1.
        Y = std::sin(3 * psi) / 12 - std::sin(2 * psi) / (4 * qc) + (1 - 1.25 * qc * qc) * std::sin(psi) / (qc * qc) -
            ((1 - 1.5 * qc * qc) * psi - std::pow(std::fabs(qc * qc - 1), 1.5) * L) / (qc * qc * qc);
    }
    // For xi = 1.9e-9 m, qc is 1 and qd about 1.727, which gives Y of about 0.090 and a factor of
    // about 1.006.
    return std::exp(0.068 * Y);
}

}  // namespace TransportProperties
}  // namespace Helmholtz
}  // namespace Vedur
