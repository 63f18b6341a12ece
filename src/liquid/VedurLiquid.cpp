#include "liquid/VedurLiquid.h"

#include <algorithm>
#include <cmath>

#include "framework/MediumServices.h"
#include "numerics/PolynomialForms.h"

namespace {

namespace poly = Vedur::poly;
using poly::Fixed;

constexpr int kMax = VEDUR_LIQUID_MAX_COEFFICIENTS;

// Prepared coefficient arrays in the record's coefficient space.
constexpr int kEnthalpy = 0;        // a_i / (i + 1)
constexpr int kEntropy = kMax;      // b_0, b_i / i (powers of T)
constexpr int kDrho = 2 * kMax;     // first derivative of the density polynomial
constexpr int kD2rho = 3 * kMax;    // second derivative

inline const VedurLiquidRow& rowOf(const PureLiquidCalculation* liquid) {
    return *static_cast<const VedurLiquidRow*>(liquid->data);
}

// Count of a kernel: the constant N, or for the general kernel (N = 0) the
// row's count, kept within the arrays' capacity.
template <int N>
inline auto count(int rowCount) {
    if constexpr (N == 0) {
        return std::min(std::max(rowCount, 0), kMax);
    } else {
        (void)rowCount;
        return Fixed<N>{};
    }
}

// ---------------------------------------------------------------------------
// Kernels; N = 0 is the general kernel.

// A polynomial of the row (rho, cp or lambda) and its first derivative.
template <const double (VedurLiquidRow::*C)[kMax], int VedurLiquidRow::*Count, int N>
double value(const PureLiquidCalculation* l, double T) {
    const VedurLiquidRow& r = rowOf(l);
    return poly::polynomialValue(r.*C, count<N>(r.*Count), T, r.T0);
}

template <const double (VedurLiquidRow::*C)[kMax], int VedurLiquidRow::*Count, int N>
double derivative(const PureLiquidCalculation* l, double T) {
    const VedurLiquidRow& r = rowOf(l);
    return poly::polynomialDer(r.*C, count<N>(r.*Count), Fixed<1>{}, T, r.T0);
}

template <int N>
double drhodT(const PureLiquidCalculation* l, double T) {
    const VedurLiquidRow& r = rowOf(l);
    return poly::polynomialDerPrecalc(l->coefficients + kDrho, count<N>(r.Nrho), Fixed<1>{}, T, r.T0);
}

template <int N>
double d2rhodT2(const PureLiquidCalculation* l, double T) {
    const VedurLiquidRow& r = rowOf(l);
    return poly::polynomialDerPrecalc(l->coefficients + kD2rho, count<N>(r.Nrho), Fixed<2>{}, T, r.T0);
}

template <int N>
double expansionCoefficient(const PureLiquidCalculation* l, double T, double rho) {
    return -drhodT<N>(l, T) / rho;
}

template <int N>
double enthalpy(const PureLiquidCalculation* l, double T) {
    const VedurLiquidRow& r = rowOf(l);
    return poly::polynomialIntPrecalc(l->coefficients + kEnthalpy, count<N>(r.Ncp), T, r.T0, l->hOffset);
}

// sOffset + b_0 ln T + sum over i >= 1 of (b_i / i) T^i.
template <int N>
double entropy(const PureLiquidCalculation* l, double T) {
    const VedurLiquidRow& r = rowOf(l);
    return poly::polynomialIntDivXPrecalc(l->coefficients + kEntropy, count<N>(r.Ncp), T, l->sOffset);
}

// Viscosity forms: the correlation's value and its logarithmic derivative.
enum class Form { power, expPolynomial, expInversePolynomial };

template <Form F, int N>
struct Viscosity {
    // Value of the correlation (dynamic or kinematic viscosity).
    static double value(const VedurLiquidRow& r, double T) {
        const auto n = count<N>(r.Neta);
        if constexpr (F == Form::power) {
            return std::pow(poly::polynomialValue(r.etaCoefficients, n, T, r.T0), r.etaCoefficients[int(n)]);
        } else if constexpr (F == Form::expPolynomial) {
            return std::exp(poly::polynomialValue(r.etaCoefficients, n, T, r.T0));
        } else {
            return std::exp(poly::inverseValue(r.etaCoefficients, n, T, r.T0));
        }
    }
    // Derivative of the correlation in T.
    static double derivative(const VedurLiquidRow& r, double T, double value) {
        const auto n = count<N>(r.Neta);
        if constexpr (F == Form::power) {
            const double e = r.etaCoefficients[int(n)];
            const double p = poly::polynomialValue(r.etaCoefficients, n, T, r.T0);
            return e * std::pow(p, e - 1.0) * poly::polynomialDer(r.etaCoefficients, n, Fixed<1>{}, T, r.T0);
        } else if constexpr (F == Form::expPolynomial) {
            return value * poly::polynomialDer(r.etaCoefficients, n, Fixed<1>{}, T, r.T0);
        } else {
            return value * poly::inverseDer(r.etaCoefficients, n, Fixed<1>{}, T, r.T0);
        }
    }
};

template <Form F, bool Dynamic, int N>
double viscosity(const PureLiquidCalculation* l, double T, double rho) {
    const double v = Viscosity<F, N>::value(rowOf(l), T);
    return Dynamic ? v : v * rho;
}

// Dynamic: d(eta)/dT. Kinematic (eta = nu rho): rho dnu/dT + drho/dT eta/rho.
template <Form F, bool Dynamic, int N>
double derViscosity(const PureLiquidCalculation* l, double T, double rho, double drhodT, double eta) {
    const VedurLiquidRow& r = rowOf(l);
    if constexpr (Dynamic) {
        if constexpr (F == Form::power) return Viscosity<F, N>::derivative(r, T, 0.0);
        return Viscosity<F, N>::derivative(r, T, eta);
    } else {
        if constexpr (F == Form::power) return Viscosity<F, N>::derivative(r, T, 0.0) * rho + drhodT * eta / rho;
        return Viscosity<F, N>::derivative(r, T, eta) + drhodT * eta / rho;
    }
}

// ---------------------------------------------------------------------------
// Kernel choice: counts 3 .. 6 select their own size, 1 and 2 the size 2
// (a count of 1 has a zero second coefficient in the row), anything else the
// general kernel.

constexpr int sizeSlot(int n) { return n == 1 || n == 2 ? 1 : (n >= 3 && n <= kMax ? n - 1 : 0); }

// The six kernels of one property, general first: K<prefix 0>, K<prefix 2> ...
#define VEDUR_LIQUID_SIZES(K, ...) \
    { K<__VA_ARGS__ 0>, K<__VA_ARGS__ 2>, K<__VA_ARGS__ 3>, K<__VA_ARGS__ 4>, K<__VA_ARGS__ 5>, K<__VA_ARGS__ 6> }

template <class Slot, std::size_t K>
Slot pick(const Slot (&kernels)[K], int n) {
    return kernels[sizeSlot(n)];
}

template <Form F, bool Dynamic>
void chooseViscosity(PureLiquidCalculation* l, int n) {
    static constexpr PureLiquidProperty_Trho values[] = VEDUR_LIQUID_SIZES(viscosity, F, Dynamic,);
    static constexpr PureLiquidViscosityDerivative derivatives[] = VEDUR_LIQUID_SIZES(derViscosity, F, Dynamic,);
    l->eta = pick(values, n);
    l->detadT = pick(derivatives, n);
}

template <Form F>
void chooseViscosity(PureLiquidCalculation* l, int n, bool dynamic) {
    if (dynamic)
        chooseViscosity<F, true>(l, n);
    else
        chooseViscosity<F, false>(l, n);
}

}  // namespace

namespace {

// The range of a row: where its data lie, when it gives them (a fit is
// checked against its data only, and no other reference holds these rows;
// beyond, the liquid is extrapolated with its warning), else the row's.
void rangeOf(const VedurLiquidRow& r, double* T_min, double* T_max) {
    const bool data = r.T_data_min > 0 && r.T_data_max > r.T_data_min;
    *T_min = data ? std::fmax(r.T_min, r.T_data_min) : r.T_min;
    *T_max = data ? std::fmin(r.T_max, r.T_data_max) : r.T_max;
}

}  // namespace

PureLiquidCalculation* VedurLiquid_Constructor(const VedurLiquidRow* table, int index) {
    PureLiquidCalculation* l = createPureLiquid();
    if (!l) return nullptr;
    const VedurLiquidRow& r = table[index];
    l->index = index;
    rangeOf(r, &l->T_min, &l->T_max);
    l->name = r.name;
    l->getInfoStruct = VedurLiquid_getInfoStruct;
    l->hOffset = r.hOffset;
    l->sOffset = r.sOffset;
    l->data = &r;

    const int ncp = std::min(std::max(r.Ncp, 0), kMax);
    const int nrho = std::min(std::max(r.Nrho, 0), kMax);
    poly::integralCoefficients(r.cpCoefficients, l->coefficients + kEnthalpy, ncp);
    poly::polynomialIntDivXBaseCoefficients(r.cpCoefficients, l->coefficients + kEntropy, ncp, r.T0);
    poly::polynomialDerCoefficients(r.rhoCoefficients, l->coefficients + kDrho, nrho, 1);
    poly::polynomialDerCoefficients(r.rhoCoefficients, l->coefficients + kD2rho, nrho, 2);
    l->reserved2 = -1;

    using R = VedurLiquidRow;
    static constexpr PureLiquidProperty_T rho[] = VEDUR_LIQUID_SIZES(value, &R::rhoCoefficients, &R::Nrho, );
    static constexpr PureLiquidProperty_Trho beta[] = VEDUR_LIQUID_SIZES(expansionCoefficient, );
    static constexpr PureLiquidProperty_T drho[] = VEDUR_LIQUID_SIZES(drhodT, );
    static constexpr PureLiquidProperty_T d2rho[] = VEDUR_LIQUID_SIZES(d2rhodT2, );
    static constexpr PureLiquidProperty_T cp[] = VEDUR_LIQUID_SIZES(value, &R::cpCoefficients, &R::Ncp, );
    static constexpr PureLiquidProperty_T h[] = VEDUR_LIQUID_SIZES(enthalpy, );
    static constexpr PureLiquidProperty_T s[] = VEDUR_LIQUID_SIZES(entropy, );
    static constexpr PureLiquidProperty_T dcp[] = VEDUR_LIQUID_SIZES(derivative, &R::cpCoefficients, &R::Ncp, );
    static constexpr PureLiquidProperty_T lambda[] = VEDUR_LIQUID_SIZES(value, &R::lambdaCoefficients, &R::Nlambda, );
    static constexpr PureLiquidProperty_T dlambda[] = VEDUR_LIQUID_SIZES(derivative, &R::lambdaCoefficients, &R::Nlambda, );
    l->rho = pick(rho, r.Nrho);
    l->beta = pick(beta, r.Nrho);
    l->drhodT = pick(drho, r.Nrho);
    l->d2rhodT2 = pick(d2rho, r.Nrho);
    l->cp = pick(cp, r.Ncp);
    l->h = pick(h, r.Ncp);
    l->s = pick(s, r.Ncp);
    l->dcpdT = pick(dcp, r.Ncp);
    l->lambda = pick(lambda, r.Nlambda);
    l->dlambdadT = pick(dlambda, r.Nlambda);
    switch (r.viscosityModel) {
        case 1:
            chooseViscosity<Form::power>(l, r.Neta, r.dynamicViscosity != 0);
            break;
        case 3:
            chooseViscosity<Form::expPolynomial>(l, r.Neta, r.dynamicViscosity != 0);
            break;
        default:
            chooseViscosity<Form::expInversePolynomial>(l, r.Neta, r.dynamicViscosity != 0);
            break;
    }
    return l;
}

void VedurLiquid_getInfoStruct(LiquidInfoStruct* info, const PureLiquidCalculation* liquid) {
    if (!info) return;
    *info = LiquidInfoStruct_default();
    if (!liquid || !liquid->data) return;
    const VedurLiquidRow& r = rowOf(liquid);
    LiquidInfoStruct_setText(info->name, r.name);
    LiquidInfoStruct_setText(info->code, r.code);
    LiquidInfoStruct_setText(info->library, "Vedur");
    LiquidInfoStruct_setText(info->reference, "unpublished");
    LiquidInfoStruct_setText(info->description, r.description);
    LiquidInfoStruct_setText(info->note, r.reference);
    rangeOf(r, &info->T_min, &info->T_max);
    info->T_data_min = r.T_data_min;
    info->T_data_max = r.T_data_max;
    info->xi_min = 0.0;
    info->xi_max = 1.0;
}

// Names and data flags the name lists and membership tests read.

const char* VedurLiquid_mediumName(int row) {
    return row >= 0 && row < VedurLiquid_NumberOfMediums ? LD[row].name : nullptr;
}

int VedurLiquid_hasData(int row) {
    return row >= 0 && row < VedurLiquid_NumberOfMediums && LD[row].hasData ? 1 : 0;
}

const char* IIRSWF_pureLiquidName(int index) {
    return index >= 0 && index < IIRSWF_NumberOfPureLiquids ? IIRSWF_pureCoeffs[index].name : nullptr;
}
