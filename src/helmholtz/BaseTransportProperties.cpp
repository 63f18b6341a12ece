/*
 * Computes viscosity, thermal conductivity and surface tension at a density d and temperature T
 * from coefficient sets tied to an equation of state. TransportProperties chooses one branch by
 * etaModel and one by tcxModel, and takes the viscosity first because the critical enhancement of
 * the conductivity may divide by it. The VS and TC functions sum correlation terms in reduced
 * variables, while ExtendedCorrespondingStates maps the state onto a reference fluid and scales
 * that fluid's residual viscosity and background conductivity. The evaluating functions are const,
 * so the model selectors, records and reference fluid must be in place before the first call.
 */
#include "helmholtz/BaseTransportProperties.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "framework/Messages.h"
#include "helmholtz/TransportPropertiesCData.h"

namespace Vedur {
namespace Helmholtz {
namespace TransportProperties {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double AVOGADRO = 6.0221367e23;      // 1/mol
constexpr double ECS_GAS_CONSTANT = 8.314472;  // J/(mol K)

// A null text matches no code, so a record without the entry counts as uncoded.
bool isCode(const char* text, const char* code) { return text && std::strcmp(text, code) == 0; }

// Special exponent codes of the conductivity correlation.
bool isExponentCode(double e, double code) { return std::fabs(e - code) < 1e-6; }

// Neufeld's reduced collision integral Omega(2,2) at x = T/(epsilon/k).
double omega22(double x) {
    // At x = 1 the three terms are about 1.161, 0.242 and 0.189, together 1.593. The value falls
    // as x grows, and x must be positive because the first power diverges at 0.
    return 1.16145 * std::pow(x, -0.14874) + 0.52487 * std::exp(-0.7732 * x) + 2.16178 * std::exp(-2.43787 * x);
}

// x^e for the exponents of the correlation terms: small integer exponents
// (most of them) by repeated squaring, which is several times faster than
// std::pow and agrees with it to a few units of the last digit; 1 for e = 0.
double termPower(double x, double e) {
    if (e == 0) return 1;
    // The bound of 32 limits the loop to six turns and keeps the cast to unsigned in range. For e
    // = 5 (binary 101) the result takes x, base becomes x^2 and then x^4, and the result ends as
    // x^5; e = -5 returns the reciprocal.
    if (e == std::trunc(e) && std::fabs(e) <= 32) {
        unsigned n = static_cast<unsigned>(std::fabs(e));
        double result = 1, base = x;
        while (n) {
            if (n & 1u) result *= base;
            base *= base;
            n >>= 1;
        }
        return e > 0 ? result : 1 / result;
    }
    return std::pow(x, e);
}

// A critical-enhancement record that can be evaluated.
bool usable(const TK3_Coefficients* r) {
    // gam0, gamma and qdinvers are divisors in the TK3 functions, and the equation of state is
    // evaluated at crit_T_ref, so all four must be positive. xi0 = 0 is accepted and just gives a
    // correlation length of 0, hence no enhancement. An empty BaseModel text counts as no record.
    return r && r->BaseModel && *r->BaseModel && r->gam0 > 0 && r->gamma > 0 && r->qdinvers > 0 && r->xi0 >= 0 &&
           r->crit_T_ref > 0;
}

}  // namespace

void setCoefficients(int n, const double* source, double* target) {
    for (int i = 0; i < n; ++i) target[i] = source[i];
}

void clearCoefficients(int n, double* target) {
    for (int i = 0; i < n; ++i) target[i] = 0;
}

BaseTransportProperties::BaseTransportProperties(HelmholtzEquationOfState* eos) : equationOfState(eos) {
    if (eos && eos->valid()) {
        // Follows the gas constant of the selected equation instead of a fixed value: 8.314472 /
        // 6.0221367e23 gives about 1.38065e-23 J/K. Without a valid equation these three members
        // keep the values they were initialised with.
        boltzmannConstant = eos->coefficients.SelectedEOS->GasConstant / AVOGADRO;
        enhancementCriticalPressure = eos->coefficients.CriticalPressureCalc_SI;
        enhancementCriticalDensity = eos->coefficients.CriticalDensityCalc_SI;
    }
}

BaseTransportProperties::~BaseTransportProperties() {
    // The reference transport object reads the reference equation of state.
    referenceTransportProperties.reset();
    referenceEquationOfState.reset();
}

// Null without an equation of state as well as without records. PSI, CHI, FINT and
// reducedCrossSection use the result untested, so a model that reaches them may be selected only
// when its records exist.
const TransportPropertiesCoefficients* BaseTransportProperties::records() const {
    return equationOfState ? equationOfState->coefficients.TransportProperties : nullptr;
}

void BaseTransportProperties::useCriticalEnhancement(const TK3_Coefficients* record) {
    if (!record) {
        criticalEnhancement_ = nullptr;
        return;
    }
    // The record is copied, so later changes to the caller's record have no effect here. Passing
    // null switches the TK3 enhancement off, because usable() refuses a null record.
    ownCriticalEnhancement_ = *record;
    criticalEnhancement_ = &ownCriticalEnhancement_;
}

double BaseTransportProperties::kappaAt(double d, double T) const {
    // Starts as NaN so that a getState that leaves it unset ends in a failed "Dchi > 0" test, and
    // so in no enhancement, instead of an arbitrary number.
    double kappa = std::numeric_limits<double>::quiet_NaN();
    equationOfState->getState(d, T, nullptr, nullptr, nullptr, nullptr, nullptr, &kappa, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return kappa;
}

// ---------------------------------------------------------------- dispatch

void BaseTransportProperties::TransportProperties(double d, double T, double cp, double beta, double kappa, double cv,
                                                  double cp0R, double* etaOut, double* lambdaOut) const {
    // Viscosity and conductivity are computed independently: a fluid without
    // a model of one still gets the other.
    double etaValue = TRANSPORT_NOT_AVAILABLE, lambdaValue = TRANSPORT_NOT_AVAILABLE;
    double eta0 = 0, deta = 0, B = 0;
    // The correlation models deliver micropascal seconds, hence the factor 1e-6 in their branches;
    // ExtendedCorrespondingStates already writes Pa s.
    switch (etaModel) {
        case TRANSPORT_MODEL_VS0:
            eta0 = VS0_diluteGas_HardCoded(T);
            deta = VS0_residualViscosity(d, T, kappa);
            etaValue = (deta + eta0) * 1e-6;
            break;
        case TRANSPORT_MODEL_VS1: {
            eta0 = VS1_diluteGas_frictionTheoryAndComposite(T);
            B = VS1_initialDensityDependence(T);
            deta = VS1_residualViscosity(d, T);
            // Molar mass in g/mol, so d / M is the molar density in mol/l: 56 kg/m3 at 28 g/mol
            // gives 2. B has to be in l/mol to match.
            const double M = 1000 * equationOfState->coefficients.MolarMass_SI;
            etaValue = (deta + eta0 * (1 + B * d / M)) * 1e-6;
            break;
        }
        case TRANSPORT_MODEL_ECS:
            // Also fills lambdaValue when the conductivity uses the same model, which is why the
            // conductivity switch calls this function only if etaModel is a different one.
            ExtendedCorrespondingStates(T, d, &etaValue, &lambdaValue);
            break;
        default:
            break;
    }
    const bool withViscosity = etaModel == TRANSPORT_MODEL_VS0 || etaModel == TRANSPORT_MODEL_VS1 ||
                               etaModel == TRANSPORT_MODEL_ECS;

    double lambda0 = 0, lambdaB = 0;
    switch (tcxModel) {
        case TRANSPORT_MODEL_TC0:
            // lambda0 stays 0 here because the hard-coded correlation already contains the
            // dilute-gas part in its leading factor.
            lambdaB = TCX0_backgroundContribution(d, T, kappa, beta);
            break;
        case TRANSPORT_MODEL_TC1: {
            const ThermalConductivityCoefficients* k = records()->ThermalConductivity;
            lambda0 = TCX1_diluteGasContribution_numerator(d, T, cp0R) / TCX1_diluteGasContribution_denominator(T) *
                      k->DiluteReducingParameterForThermalConductivity;
            lambdaB = TCX1_backgroundContribution(d, T, kappa, beta);
            break;
        }
        case TRANSPORT_MODEL_ECS:
            if (etaModel != TRANSPORT_MODEL_ECS) {
                double etaECS = 0;
                ExtendedCorrespondingStates(T, d, &etaECS, &lambdaValue);
            }
            break;
        default:
            lambdaValue = TRANSPORT_NOT_AVAILABLE;
            break;
    }
    if (tcxModel == TRANSPORT_MODEL_TC0 || tcxModel == TRANSPORT_MODEL_TC1) {
        // The critical enhancement needs the viscosity; without a viscosity
        // model the conductivity is its background and dilute-gas part.
        double lambdaC = 0;
        if (withViscosity && etaValue > TRANSPORT_NOT_AVAILABLE)
            lambdaC = criticalEnhancementModel == CRITICAL_ENHANCEMENT_NH3
                          ? NH3_CriticalEnhancementConductivity(criticalEnhancement_, d, T, etaValue, cp, kappa, cv)
                          : TK3_CriticalEnhancementConductivity(criticalEnhancement_, d, T, etaValue, cp, kappa, cv);
        lambdaValue = lambdaC + (lambda0 + lambdaB);
    }
    // Either output may be null; the other is still delivered.
    if (etaOut) *etaOut = withViscosity ? etaValue : TRANSPORT_NOT_AVAILABLE;
    if (lambdaOut) *lambdaOut = lambdaValue;
}

// Viscosity alone, by the same sums as in TransportProperties, so a change to one has to be made
// in both. The extended corresponding-states model is not covered and returns -1.
double BaseTransportProperties::eta(double d, double T, double kappa) const {
    if (etaModel == TRANSPORT_MODEL_VS0)
        return (VS0_residualViscosity(d, T, kappa) + VS0_diluteGas_HardCoded(T)) * 1e-6;
    if (etaModel == TRANSPORT_MODEL_VS1) {
        const double M = 1000 * equationOfState->coefficients.MolarMass_SI;
        return (VS1_residualViscosity(d, T) +
                VS1_diluteGas_frictionTheoryAndComposite(T) * (1 + VS1_initialDensityDependence(T) * d / M)) *
               1e-6;
    }
    return -1;
}

// Equals eta without the zero-density part. For VS1 the 1 in (1 + B d / M) is dropped, so only the
// density-dependent share of the dilute term remains.
double BaseTransportProperties::etaB(double d, double T, double kappa) const {
    if (etaModel == TRANSPORT_MODEL_VS0) return VS0_residualViscosity(d, T, kappa) * 1e-6;
    if (etaModel == TRANSPORT_MODEL_VS1) {
        const double M = 1000 * equationOfState->coefficients.MolarMass_SI;
        return (VS1_residualViscosity(d, T) +
                VS1_diluteGas_frictionTheoryAndComposite(T) * VS1_initialDensityDependence(T) * d / M) *
               1e-6;
    }
    return -1;
}

// ---------------------------------------------------------------- surface tension

double BaseTransportProperties::SurfaceTension(double T) const {
    const TransportPropertiesCoefficients* tp = records();
    const SurfaceTensionCoefficients* st = tp ? tp->SurfaceTension : nullptr;
    // -1 says that there is no correlation, which differs from the 0 returned below for a fluid
    // without surface tension at this temperature.
    if (!st || st->N1 == 0) return -1;
    const double x = 1 - T / st->ReducingParameterForTemperature;
    // At or above the reducing temperature the interface is gone and the result is 0. The test
    // also keeps a negative base away from std::pow, where a fractional exponent would give NaN.
    if (!(x > 0) || st->N1 < 0) return 0;
    double sigma = 0;
    for (int i = 0; i < st->N1; ++i) sigma += st->a[i] * std::pow(x, st->p[i]);
    // The division enlarges the sum a million times: 0.07 is returned as 70000, so a caller must
    // not read the result in the unit of the coefficients.
    return sigma / 1e-6;
}

// ---------------------------------------------------------------- VS0

double BaseTransportProperties::VS0_diluteGas_HardCoded(double T) const {
    const HardCodedViscosityCoefficients* b = hardCodedViscosity.get();
    // The extended corresponding-states model takes its dilute-gas viscosity from here too, so a
    // fluid using it needs this set; otherwise that part is 0.
    if (!b) return 0;
    const double M = 1000 * equationOfState->coefficients.MolarMass_SI;
    // Chapman-Enskog form: the viscosity grows with the square root of M T, with M in g/mol, and
    // falls with the squared diameter and the collision integral.
    return b->chapmanEnskog * std::sqrt(M * T) / (b->sigma * b->sigma * omega22(T / b->epsilonKappa)) / b->divisor;
}

double BaseTransportProperties::VS0_diluteGas_denominator(int l, int s, double T) const {
    const double x = T / (hardCodedViscosity ? hardCodedViscosity->epsilonKappa : 1.0);
    // Only l = s = 1 has its own fit; every other pair gets Omega(2,2). Without a hard-coded set x
    // is T itself.
    if (l == 1 && s == 1)
        return 1.06036 * std::pow(x, -0.1561) + 0.193 * std::exp(-0.47635 * x) + 1.03587 * std::exp(-1.52996 * x) +
               1.76474 * std::exp(-3.89411 * x);
    return omega22(x);
}

double BaseTransportProperties::VS0_residualViscosity(double d, double T, double kappa) const {
    const HardCodedViscosityCoefficients* b = hardCodedViscosity.get();
    if (!b || b->N0 < 1) return 0;
    const double Tb = T / b->Tstar, db = d / b->rhostar;
    // The factor scales the total viscosity, not just the residual, and is 1 when no enhancement
    // function is set.
    const double F = viscosityCriticalEnhancement ? viscosityCriticalEnhancement(d, T, kappa, equationOfState) : 1.0;
    double sum0 = 0;
    for (int i = 0; i < b->N0; ++i) sum0 += b->H0[i] / std::pow(Tb, b->e0[i]);
    double sum1 = 0;
    // x is negative above Tstar and y below rhostar, so the exponents must be whole numbers, or
    // std::pow returns NaN. At the star point itself std::pow(0, 0) is 1, so terms with exponent 0
    // still count.
    const double x = 1 / Tb - 1, y = db - 1;
    for (int i = 0; i < b->N1; ++i) sum1 += b->H1[i] * std::pow(x, b->i1[i]) * std::pow(y, b->j1[i]);
    // The correlation yields the total viscosity. The dilute part is taken off here because the
    // callers add it back, which restores the total.
    return F * b->mustar * std::sqrt(Tb) / sum0 * std::exp(db * sum1) - VS0_diluteGas_HardCoded(T);
}

// ---------------------------------------------------------------- VS1

double BaseTransportProperties::reducedCrossSection(double T) const {
    // Not tested for null: the callers check the records and the viscosity entry first.
    const TransportPropertiesCoefficients* tp = records();
    const ViscosityCoefficients* v = tp->Viscosity;
    // The code NUL and an empty coefficient set both end in 1, the latter through exp(0).
    if (isCode(v->ECM, "NUL")) return 1;
    const CollisionIntegralCoefficients* ci = tp->ViscosityReducedCrossSection;
    double sum = 0;
    if (ci && ci->N > 0) {
        // The logarithm is negative below LJ_epskappa, so the exponents of this polynomial must be
        // whole numbers.
        const double lnT = std::log(T / v->LJ_epskappa);
        for (int i = 0; i < ci->N; ++i) sum += ci->c[i] * std::pow(lnT, ci->p[i]);
    }
    return std::exp(sum);
}

double BaseTransportProperties::VS1_diluteGas_frictionTheoryAndComposite(double T) const {
    const TransportPropertiesCoefficients* tp = records();
    const ViscosityCoefficients* v = tp ? tp->Viscosity : nullptr;
    if (!v || v->N_dilute < 1) return 0;
    const double Td = v->DiluteReducingParameterForTemperature;
    // Only the first term is the kinetic one, divided by the squared diameter and the cross
    // section; the terms from index 1 on are plain powers of the reduced temperature added to it.
    // The first coefficient must therefore stay in front.
    double sum = v->c_d[0] * std::pow(T / Td, v->e_d[0]) / (v->LJ_sigma * v->LJ_sigma * reducedCrossSection(T));
    for (int i = 1; i < v->N_dilute; ++i) sum += v->c_d[i] * std::pow(T / Td, v->e_d[i]);
    // The reducing viscosity divides here, whereas the initial-density and residual parts multiply
    // by theirs.
    return sum / v->DiluteReducingParameterForViscosity;
}

double BaseTransportProperties::VS1_diluteGas_denominator(double T) const {
    const TransportPropertiesCoefficients* tp = records();
    if (!tp || !tp->Viscosity) return 1;
    return reducedCrossSection(T);
}

double BaseTransportProperties::VS1_initialDensityDependence(double T) const {
    const TransportPropertiesCoefficients* tp = records();
    const ViscosityCoefficients* v = tp ? tp->Viscosity : nullptr;
    // A zero coefficient turns the factor (1 + B d / M) into 1, so the dilute gas stays unchanged.
    if (!v || v->N_initialDensityDependence <= 0) return 0;
    const double x = T / v->InitialDensityReducingParameterForTemperature;
    double B = 0;
    for (int i = 0; i < v->N_initialDensityDependence; ++i) B += v->c_dd[i] * std::pow(x, v->e_dd[i]);
    return B * v->InitialDensityReducingParameterForViscosity;
}

double BaseTransportProperties::residualTerm(int n, const double* c, const double* et, const double* ed,
                                             const double* ed0, const double* eexp, double theta, double delta,
                                             double delta0) const {
    // A term is c theta^et delta^ed delta0^ed0, damped by exp(-delta^eexp) only from eexp = 1 on.
    // With c = 2, theta = 1, delta = 2, ed = 1, ed0 = 0 and eexp = 1 it is 4 exp(-2), about 0.541.
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        double term = c[i] * termPower(theta, et[i]) * termPower(delta, ed[i]) * termPower(delta0, ed0[i]);
        if (eexp[i] >= 1) term *= std::exp(-std::pow(delta, eexp[i]));
        sum += term;
    }
    return sum;
}

double BaseTransportProperties::VS1_residualViscosity(double d, double T) const {
    const TransportPropertiesCoefficients* tp = records();
    const ViscosityCoefficients* v = tp ? tp->Viscosity : nullptr;
    if (!v) return 0;
    const double delta = d / v->BackgroundReducingParameterForDensity_SI;
    const double theta = T / v->BackgroundReducingParameterForTemperature;
    // The sign of the count selects the form of the close-packed density. From 2 up it is a sum of
    // n powers; a negative count means a quotient, for -3 the first coefficient over 1 plus terms
    // 1 and 2. With 0 or 1 it stays 1.
    const int n = v->N_res_closepacked;
    double delta0 = 1;
    if (n >= 2) {
        delta0 = 0;
        for (int i = 0; i < n; ++i) delta0 += v->c_cp[i] * std::pow(theta, v->et_cp[i]);
    } else if (n < 0) {
        double sum = 0;
        for (int i = 1; i < -n; ++i) sum += v->c_cp[i] * std::pow(theta, v->et_cp[i]);
        delta0 = v->c_cp[0] / (1 + sum);
    }
    double S =
        residualTerm(v->N_res_simplepoly, v->c_sp, v->et_sp, v->ed_sp, v->ed0_sp, v->eexp_sp, theta, delta, delta0);
    // Negative counts are treated as none. With a denominator only, the numerator is 1 and S gains
    // 1 / Q; with a numerator only it gains P; with neither the simple polynomial stands alone.
    const int nP = std::max(v->N_res_numRationalPoly, 0), nQ = std::max(v->N_res_denomRationalPoly, 0);
    const double P =
        nP > 0 ? residualTerm(nP, v->c_rpn, v->et_rpn, v->ed_rpn, v->ed0_rpn, v->eexp_rpn, theta, delta, delta0) : 1.0;
    if (nQ > 0)
        S += P / residualTerm(nQ, v->c_rpd, v->et_rpd, v->ed_rpd, v->ed0_rpd, v->eexp_rpd, theta, delta, delta0);
    else if (nP > 0)
        S += P;
    return S * v->BackgroundReducingParameterForViscosity;
}

// ---------------------------------------------------------------- TC0

double BaseTransportProperties::TCX0_backgroundContribution(double d, double T, double, double) const {
    const HardCodedConductivityCoefficients* b = hardCodedConductivity.get();
    if (!b || b->N0 < 1) return 0;
    const double Tb = T / b->Tstar, db = d / b->rhostar;
    double sum0 = 0;
    for (int i = 0; i < b->N0; ++i) sum0 += b->L0[i] / std::pow(Tb, b->e0[i]);
    double sum1 = 0;
    const double x = 1 / Tb - 1, y = db - 1;
    for (int i = 0; i < b->N1; ++i) sum1 += b->L1[i] * std::pow(x, b->i1[i]) * std::pow(y, b->j1[i]);
    // From an exponent of 100 on the factor is fixed at 1e10 in place of e^100, about 2.7e43, so
    // that a state far outside the correlation cannot overflow.
    const double exponent = db * sum1;
    const double L = exponent < 100 ? std::exp(exponent) : 1e10;
    return b->lambdastar * std::sqrt(Tb) / sum0 * L;
}

// ---------------------------------------------------------------- TC1

double BaseTransportProperties::TCX1_diluteGasContribution_numerator(double, double T, double cp0R) const {
    const TransportPropertiesCoefficients* tp = records();
    const ThermalConductivityCoefficients* k = tp ? tp->ThermalConductivity : nullptr;
    if (!k) return 0;
    const double Td = k->DiluteReducingParameterForTemperature;
    const double R = equationOfState->coefficients.SelectedEOS->GasConstant;
    double sum = 0;
    // The order of the coefficients matters. Code -99 multiplies the sum collected so far, while
    // code -97 adds the scaled dilute-gas viscosity. With a sum of 10, c = 0.1, R = 8.314472 and
    // cp0R = 3.5 the factor is 1.8314 and the sum becomes 18.31; for a monatomic gas, cp0R = 2.5,
    // it is 1.
    for (int i = 0; i < k->N_diluteNumerator; ++i) {
        const double e = k->e_dn[i];
        if (isExponentCode(e, -99))
            sum *= 1 + k->c_dn[i] * R * (cp0R - 2.5);
        else if (isExponentCode(e, -97))
            sum += k->c_dn[i] * VS1_diluteGas_frictionTheoryAndComposite(T);
        else
            sum += k->c_dn[i] * std::pow(T / Td, e);
    }
    return sum;
}

double BaseTransportProperties::TCX1_diluteGasContribution_denominator(double T) const {
    const TransportPropertiesCoefficients* tp = records();
    const ThermalConductivityCoefficients* k = tp ? tp->ThermalConductivity : nullptr;
    // A negative count (which would divide by an empty sum) counts as no
    // denominator.
    if (!k || k->N_diluteDenominator <= 0) return 1;
    const double x = T / k->DiluteReducingParameterForTemperature;
    double sum = 0;
    for (int i = 0; i < k->N_diluteDenominator; ++i) sum += k->c_dd[i] * std::pow(x, k->e_dd[i]);
    return sum;
}

// The same product as in the TC1 branch of TransportProperties, so the two have to be changed
// together.
double BaseTransportProperties::TCX1_diluteGasContribution(double d, double T, double cp0R) const {
    const TransportPropertiesCoefficients* tp = records();
    const ThermalConductivityCoefficients* k = tp ? tp->ThermalConductivity : nullptr;
    if (!k) return 0;
    return TCX1_diluteGasContribution_numerator(d, T, cp0R) / TCX1_diluteGasContribution_denominator(T) *
           k->DiluteReducingParameterForThermalConductivity;
}

double BaseTransportProperties::TCX1_backgroundContribution(double d, double T, double, double) const {
    const TransportPropertiesCoefficients* tp = records();
    const ThermalConductivityCoefficients* k = tp ? tp->ThermalConductivity : nullptr;
    if (!k) return 0;
    const double rhob = k->BackgroundReducingParameterForDensity_SI;
    const double Tb = k->BackgroundReducingParameterForTemperature;
    const double dr = d / rhob, Tr = T / Tb;
    double sum = 0;
    for (int i = 0; i < k->N_backgroundNumerator; ++i) {
        const double eexp = k->eexp_bn[i];
        // Exponents below -90 are codes, not terms. Code -99 rescales what the preceding terms
        // have added up to, so it must keep its place in the list, and it acts only below both the
        // reducing temperature and the reducing density. Other codes are passed over.
        if (eexp < -90) {
            if (isExponentCode(eexp, -99) && T < Tb && d < rhob) {
                // x tends to 0 as T nears Tb, where the divisor becomes 1 and the correction fades
                // out without a jump. At lower temperatures the exponent is negative, the divisor
                // drops below 1 and the sum is raised.
                const double x = std::cbrt(1 - Tr);
                sum /= std::exp(-1.880284 * std::pow(x, 1.062) - 2.8526531 * std::pow(x, 2.5) -
                                3.000648 * std::pow(x, 4.5) - 5.251169 * std::pow(x, 7.5) -
                                13.191869 * std::pow(x, 12.5) - 37.553961 * std::pow(x, 23.5));
            }
            continue;
        }
        double term = k->c_bn[i] * termPower(dr, k->ed_bn[i]) * termPower(Tr, k->et_bn[i]);
        // Any non-zero exponent switches the damping on here, while residualTerm asks for 1 or
        // more.
        if (eexp != 0) term *= std::exp(-std::pow(dr, eexp));
        sum += term;
    }
    return k->BackgroundReducingParameterForThermalConductivity * sum;
}

// ---------------------------------------------------------------- critical enhancements

double BaseTransportProperties::TK3_CorrelationLength(const TK3_Coefficients* r, double d, double T,
                                                      double kappa) const {
    // The negated comparisons also turn a NaN density or temperature into a length of 0, which the
    // conductivity function reads as no enhancement.
    if (!usable(r) || !(d > 0) || !(T > 0)) return 0;
    const double TR = r->crit_T_ref;
    auto length = [&](double Tx, double kappaX) {
        // Costs a further evaluation of the equation of state, at the same density but at the
        // reference temperature.
        const double kappaR = kappaAt(d, TR);
        const double rhoc = enhancementCriticalDensity;
        const double Dchi =
            (enhancementCriticalPressure * d / (rhoc * rhoc)) * d * (kappaX - kappaR * TR / Tx) / r->gam0;
        // Dchi compares the compressibility at Tx with the one at TR scaled by TR / Tx. Far from
        // the critical point the difference is not positive and the length is 0; this also keeps a
        // negative base out of the power. Dchi = 1 gives xi0 itself.
        if (!(Dchi > 0)) return 0.0;
        return r->xi0 * std::pow(Dchi, r->gnu / r->gamma);
    };
    // The cut-off variant fades the correlation length out above TR - 5 K,
    // continuing it from its value there.
    const double Ts = TR - 5;
    // Past Ts the kappa argument is ignored and the value at Ts is used. With TR = 650 K, Ts is
    // 645 K, and at 655 K the length there is multiplied by exp(-1), about 0.368. The factor is 1
    // at Ts, so the curve has no step.
    if (r->cutoff == 1 && T > Ts && Ts > 0) return length(Ts, kappaAt(d, Ts)) * std::exp((Ts - T) / 10);
    return length(T, kappa);
}

double BaseTransportProperties::TK3_CriticalEnhancementConductivity(const TK3_Coefficients* r, double d, double T,
                                                                    double etaValue, double cp, double kappa,
                                                                    double cv) const {
    const double xi = TK3_CorrelationLength(r, d, T, kappa);
    // The length, the viscosity and cp are all divisors below; any that is not positive means no
    // enhancement.
    if (!(xi > 0) || !(etaValue > 0) || !(cp > 0)) return 0;
    const double y = xi / r->qdinvers;
    const double rhoc = enhancementCriticalDensity;
    const double ratio = cv / cp;
    const double yr = y * rhoc / d;
    // For small y both brackets approach y and cancel, so the enhancement dies out smoothly away
    // from the critical point. For large y with a small cv / cp the arctangent tends to pi / 2,
    // which the factor 2 / pi in the next line brings to 1.
    const double omega = ((1 - ratio) * std::atan(y) + ratio * y) - (1 - std::exp(-1 / (1 / y + yr * yr / 3)));
    // k T / (6 pi eta xi) is a Stokes-Einstein diffusivity, so etaValue has to be in Pa s, not in
    // the micropascal seconds of the correlations.
    return d * cp * r->r0 * boltzmannConstant * T / (6 * PI * etaValue * xi) * (2 / PI) * omega;
}

double BaseTransportProperties::NH3_CriticalEnhancementConductivity(const TK3_Coefficients*, double d, double T, double,
                                                                    double, double, double) const {
    // Depends on density and temperature alone; the record, viscosity and heat capacities are
    // accepted just to share the call pattern of the TK3 function. t is the relative distance from
    // 405.4 K.
    const double t = std::fabs(T - 405.4) / 405.4;
    const bool nearCritical = T > 404.4 && T < 406.5 && (d < 9.6 || d > 18);
    // Within the band the logarithm and the powers use a distance of 0.002, because at 405.4 K
    // they would meet log(0) and a division by zero. R is then about 1665. The remaining factors
    // keep the true t.
    const double e = nearCritical ? 0.002 : t;
    double X, R;
    // Outside the band t is used directly, so t = 0 needs fixed finite values for X and R.
    if (!nearCritical && t < 1e-20) {
        X = 1e60;
        R = 1e40;
    } else {
        const double m = (2.18 - 0.12 / std::exp(17.8 * t)) * 1e5;
        R = (16.5 * std::log(e) + 143.35) * (16.5 * std::log(e) + 143.35);
        X = T * T * 1.656792e-23 * m * m * 4.23e-9 / std::pow(e, 1.24) * (1 + 1.429 * std::sqrt(t)) /
            (1.34e-10 / std::pow(e, 0.63) * (1 + std::sqrt(t)) * (1.6 * t + 2.6) * 1e-5 * (6 * 3.14159)) *
            std::exp(-36 * t * t) * R;
    }
    // Since 225.6 - 141 = 84.6, both formulas agree at d = 141. The low-density form then falls
    // with the square of d and reaches 0 for the dilute gas.
    if (d / equationOfState->coefficients.CriticalDensityCalc_SI < 0.6)
        return X * d * d / ((R + 84.6 * 84.6) * 141 * 141);
    return X / (R + (d - 225.6) * (d - 225.6));
}

// ---------------------------------------------------------------- extended corresponding states

double BaseTransportProperties::PSI(double Tr, double dr) const {
    const ExtendedCorrespondingStatesCoefficients* e = records()->ExtendedCorrespondingStates;
    // Without coefficients the density correction for the viscosity is neutral.
    if (e->N_psi <= 0) return 1;
    double sum = 0;
    for (int i = 0; i < e->N_psi; ++i) {
        double term = e->c_psi[i] * std::pow(Tr, e->e_Tr_psi[i]);
        // At zero density the density factor is left out, so a negative exponent cannot produce an
        // infinite term; CHI does the same.
        if (dr > 0) term *= std::pow(dr, e->e_dr_psi[i]);
        sum += term;
    }
    return sum;
}

double BaseTransportProperties::CHI(double Tr, double dr) const {
    const ExtendedCorrespondingStatesCoefficients* e = records()->ExtendedCorrespondingStates;
    // Only a negative count means the neutral factor 1. A count of 0 returns the empty sum, 0,
    // unlike in PSI.
    if (e->N_chi < 0) return 1;
    double sum = 0;
    for (int i = 0; i < e->N_chi; ++i) {
        double term = e->c_chi[i] * std::pow(Tr, e->e_Tr_chi[i]);
        if (dr > 0) term *= std::pow(dr, e->e_dr_chi[i]);
        sum += term;
    }
    return sum;
}

double BaseTransportProperties::FINT(double T) const {
    const ExtendedCorrespondingStatesCoefficients* e = records()->ExtendedCorrespondingStates;
    // A negative count selects a constant that does not depend on temperature.
    if (e->N_fint < 0) return 0.00132;
    double sum = 0;
    for (int i = 0; i < e->N_fint; ++i) sum += e->c_fint[i] * std::pow(T, e->e_fint[i]);
    return sum;
}

// Newton iteration for the state of the reference fluid whose residual Helmholtz energy equals
// alphar and whose compressibility factor equals Z. T0 and rho0 are start values on entry and the
// solution on return. A start that is not positive comes back unchanged, and after 800 rounds the
// last iterate is returned without a message.
void BaseTransportProperties::CONFTD(double alphar, double Z, double& T0, double& rho0) const {
    const HelmholtzEquationOfState& ref = *referenceEquationOfState;
    const EquationOfStateCoefficients& set = *ref.coefficients.SelectedEOS;
    const double rhored = set.ReducingParameterForDensity_SI, Tred = set.ReducingParameterForTemperature;
    const double rhocRef = ref.coefficients.CriticalDensityCalc_SI;
    double delta = rho0 / rhored, tau = Tred / T0;
    if (!(delta > 0) || !(tau > 0)) return;
    for (int iteration = 0; iteration < 800; ++iteration) {
        const FreeEnergyPart r = ref.residualPart(delta, tau);
        // The left side has the sign of dp/drho, so a negative value is a mechanically unstable
        // state where the iteration should not settle. The iterate leaves it by getting denser
        // above the critical density, or hotter (smaller tau) below it.
        if (1 + 2 * delta * r.a_delta + delta * delta * r.a_deltadelta < 0) {
            if (rhocRef < delta * rhored)
                delta *= 1.04;
            else
                tau *= 0.96;
            continue;
        }
        const double u = Z - (1 + delta * r.a_delta), v = alphar - r.a;
        if (std::fabs(u) + std::fabs(v) < 1e-10) break;
        // The matrix holds the derivatives of Z and of the residual energy with respect to delta
        // and tau, and the two steps below follow from Cramer's rule.
        const double a11 = (delta * r.a_delta + delta * delta * r.a_deltadelta) / delta;
        const double a12 = delta * r.a_deltatau;
        const double a21 = r.a_delta, a22 = r.a_tau;
        const double det = a11 * a22 - a12 * a21;
        double dDelta, dTau;
        // With an almost singular matrix the quotients would explode, so a fixed move of 5 percent
        // to lower density and lower temperature is made instead.
        if (std::fabs(det) < 1e-16) {
            dDelta = -0.05 * delta;
            dTau = 0.05 * tau;
        } else {
            dDelta = (u * a22 - a12 * v) / det;
            dTau = (a11 * v - a21 * u) / det;
        }
        // Each step is limited to 20 percent of the current value, which keeps delta and tau
        // positive: from 1 a wanted change of -0.5 goes only to 0.8.
        delta += (dDelta > 0 ? 1 : -1) * std::min(0.2 * delta, std::fabs(dDelta));
        tau += (dTau > 0 ? 1 : -1) * std::min(0.2 * tau, std::fabs(dTau));
        if (std::fabs(dDelta) + std::fabs(dTau) < 1e-10) break;
    }
    T0 = Tred / tau;
    rho0 = delta * rhored;
}

void BaseTransportProperties::ExtendedCorrespondingStates(double T, double d, double* etaOut, double* lambdaOut) const {
    // Lets a caller with another conductivity model pass lambdaOut without having it overwritten.
    const bool withConductivity = tcxModel == TRANSPORT_MODEL_ECS && lambdaOut;
    if (!referenceEquationOfState || !referenceTransportProperties || !(T > 0)) {
        if (etaOut) *etaOut = TRANSPORT_NOT_AVAILABLE;
        if (withConductivity) *lambdaOut = TRANSPORT_NOT_AVAILABLE;
        return;
    }
    const HelmholtzCoefficients& t = equationOfState->coefficients;
    const HelmholtzCoefficients& r = referenceEquationOfState->coefficients;
    const BaseTransportProperties& ref = *referenceTransportProperties;
    const ExtendedCorrespondingStatesCoefficients& ecs = *records()->ExtendedCorrespondingStates;
    const double Mt = t.MolarMass_SI, Mr = r.MolarMass_SI, Mratio = Mt / Mr;
    const double Tct = t.CriticalTemperatureCalc_SI, Tcr = r.CriticalTemperatureCalc_SI;
    const double rhoct = t.CriticalDensityCalc_SI, rhocr = r.CriticalDensityCalc_SI;

    // Residual Helmholtz energy and compressibility factor of the target.
    const double delta = d / t.SelectedEOS->ReducingParameterForDensity_SI;
    const double tau = t.SelectedEOS->ReducingParameterForTemperature / T;
    // Limits for the ideal gas, used at zero density without evaluating the residual part.
    double alphar = 0, Z = 1;
    if (delta > 0) {
        const FreeEnergyPart f = equationOfState->residualPart(delta, tau);
        alphar = f.a;
        Z = 1 + delta * f.a_delta;
    }

    // Conformal state of the reference fluid and the equivalent-substance
    // ratios f (temperature) and h (molar volume).
    double T0 = T * Tcr / Tct, rho0 = d * rhocr / rhoct;
    double f, h;
    const double startPressure = Z * rho0 * ECS_GAS_CONSTANT * T0 / (1000 * Mr);
    if (Z > 0.3 && rhocr > rho0 && startPressure < 1.1 * r.CriticalPressureCalc_SI) {
        // These are the general definitions T / T0 and (rho0 / d) Mratio with the start values
        // inserted, so both branches mean the same ratios. Zero density belongs here, because the
        // other branch divides by d.
        f = Tct / Tcr;
        h = (rhocr / rhoct) * Mratio;
    } else {
        // The values scaled by the critical constants serve as start for the iteration, which
        // overwrites them with the conformal state.
        CONFTD(alphar, Z, T0, rho0);
        f = T / T0;
        h = (rho0 / d) * Mratio;
    }

    if (ecs.LJ_flag == 2)
        terr_c(
            "The estimation of the Lennard-Jones parameters of the extended corresponding-states model by "
            "method 2 is not implemented; the given parameters are used.\n");

    // Viscosity: the target's dilute gas plus the scaled residual viscosity
    // of the reference at its conformal state.
    const double rho0eta = PSI(T / Tct, d / rhoct) * h * d / Mratio;
    // With PSI = 1 the density above is exactly rho0, because h d / Mratio undoes the definition
    // of h. A residual viscosity is available only from references with model VS0 or VS1, so the
    // reference fluid has to use one of them.
    double etaReference = -1;
    if (ref.etaModel == TRANSPORT_MODEL_VS0) {
        // Needed by the reference's optional critical factor, and evaluated at the reference
        // state, not at that of the target.
        double kappaReference = 0;
        referenceEquationOfState->getState(rho0eta, T0, nullptr, nullptr, nullptr, nullptr, nullptr, &kappaReference,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr);
        etaReference = ref.VS0_residualViscosity(rho0eta, T0, kappaReference) * 1e-6;
    } else if (ref.etaModel == TRANSPORT_MODEL_VS1) {
        // The same sum that ref.etaB forms for this model: everything except the zero-density
        // viscosity, which the target supplies itself.
        etaReference =
            (ref.VS1_residualViscosity(rho0eta, T0) + ref.VS1_initialDensityDependence(T0) * rho0eta / (1000 * Mr) *
                                                          ref.VS1_diluteGas_frictionTheoryAndComposite(T0)) *
            1e-6;
    }
    const double eta0 = VS0_diluteGas_HardCoded(T) * 1e-6;
    // With f = 4, equal molar masses and h = 8 the scale factor is 2 * 0.25 = 0.5.
    const double etaValue = eta0 + std::sqrt(f * Mratio) * std::pow(h, -2.0 / 3.0) * etaReference;
    if (etaOut) *etaOut = etaValue;
    if (!withConductivity) return;

    // Conductivity: scaled background of the reference, the translational
    // and internal dilute-gas parts and the critical enhancement, capped at
    // the background.
    const double rho0lambda = CHI(T / Tct, d / rhoct) * h * d;
    // The mass ratio is inverted compared with the viscosity factor: a heavier target raises the
    // viscosity but lowers the conductivity.
    const double Flambda = std::sqrt(f / Mratio) * std::pow(h, -2.0 / 3.0);
    // The density is divided by the mass ratio here, not in rho0lambda. A reference without a
    // conductivity record contributes 0.
    const double lambdaReference = ref.TCX1_backgroundContribution(rho0lambda / Mratio, T0, 0, 0);
    double cp = 0, kappa = 0, cv = 0, cp0R = 0;
    // At zero density only cp0R is needed; cp, kappa and cv stay 0, and the enhancement returns 0
    // for that density anyway.
    if (d > 0) {
        equationOfState->getState(d, T, nullptr, nullptr, nullptr, &cp, nullptr, &kappa, nullptr, nullptr, nullptr, &cv,
                                  &cp0R, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    } else {
        double Tx = T, dx = d;
        cp0R = equationOfState->cp0_mod(Tx, dx);
    }
    const double eta0Micro = eta0 * 1e6, Mg = 1000 * Mt;
    // 0.12471708 equals 15 * 8.314472 / 1000, so this is 15/4 R eta0 / M, with the thousandth
    // coming from micropascal seconds over g/mol. For 10 micropascal seconds and 40 g/mol it gives
    // about 0.0078 W/(m K).
    const double lambdaStar = 0.12471708 * eta0Micro / (4 * Mg);
    // Vanishes for a monatomic gas, where cp0R is 2.5 and no internal energy is carried.
    const double lambdaInternal = FINT(T) * eta0Micro / Mg * (cp0R - 2.5) * ECS_GAS_CONSTANT;
    const double lambdaB = Flambda * lambdaReference + lambdaStar + lambdaInternal;
    // Uses the finished viscosity from above in Pa s. Because of the cap the total is at most
    // twice a positive lambdaB: a background of 0.05 and an enhancement of 0.2 give 0.1.
    const double lambdaC = TK3_CriticalEnhancementConductivity(criticalEnhancement_, d, T, etaValue, cp, kappa, cv);
    *lambdaOut = lambdaB + std::min(lambdaB, lambdaC);
}

}  // namespace TransportProperties
}  // namespace Helmholtz
}  // namespace Vedur
