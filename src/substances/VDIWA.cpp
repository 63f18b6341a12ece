// Heat-atlas correlations: the value and rate functions of the tables in
// VDIWAData.cpp, and the saturation temperature at a given pressure.
#include "substances/VDIWA.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/InputCheck.h"
#include "framework/Export.h"
#include "framework/Messages.h"

namespace {

using Vedur::finiteInput;
using Vedur::positiveInput;

constexpr double kUnset = -1e300;
constexpr double kNoData = -1;

bool validRow(int i, const char* function) {
    if (i >= 0 && i < VDIWA_COUNT) return true;
    terrClass_c(function, "Row %d is not a heat-atlas substance (0 to %d).\n", i, VDIWA_COUNT - 1);
    return false;
}

// Beyond the temperature range of a row's data (the gas range for the gas
// correlations, the liquid range for the others) the correlation is
// extrapolated, with a warning once per row, range and end.
Vedur::RangeFlag gasRangeWarned[VDIWA_COUNT];
Vedur::RangeFlag liquidRangeWarned[VDIWA_COUNT];

void noteRowRange(int i, const char* function, Vedur::Inputs inputs) {
    const bool gas = std::strstr(function, "_gas") != nullptr;
    const double low = gas ? VDIWA_Tmin_gas[i] : VDIWA_Tmin_liq[i];
    const double high = gas ? VDIWA_Tmax_gas[i] : VDIWA_Tmax_liq[i];
    if (!(low > 0 && high > low)) return;  // no range given
    for (const Vedur::Input& in : inputs)
        if (in.name[0] == 'T' && in.name[1] == 0)
            Vedur::warnBeyondRange(gas ? gasRangeWarned[i] : liquidRangeWarned[i], Vedur::globalRoute(), function,
                                   "T", in.value, low, high, VDIWAMediumNamesShort[i],
                                   "the correlation is extrapolated");
}

// The row and the doubles of a call (internal calls check the row only).
bool validState(int i, const char* function, Vedur::Inputs inputs) {
    if (!validRow(i, function) || !Vedur::dataCallPossible(function, inputs)) return false;
    noteRowRange(i, function, inputs);
    return true;
}

double finite(const char* function, double value) { return Vedur::dataResult(function, value, kUnset); }

// Coefficients A..E of one substance in one correlation.
struct Coefficients {
    double A, B, C, D, E;
};

#define VDIWA_ROW(stem, i) \
    Coefficients { A_##stem[i], B_##stem[i], C_##stem[i], D_##stem[i], E_##stem[i] }

Coefficients cpGas(int i) { return VDIWA_ROW(isobaricSpecificHeatCapacity_gas, i); }
Coefficients cpLiquid(int i) { return VDIWA_ROW(isobaricSpecificHeatCapacity_liq, i); }

// A + B T + C T^2 + D T^3 + E T^4 and its temperature derivative.
double polynomial(const Coefficients& c, double T) { return c.A + T * (c.B + T * (c.C + T * (c.D + T * c.E))); }
double dPolynomial(const Coefficients& c, double T) { return c.B + T * (2 * c.C + T * (3 * c.D + T * 4 * c.E)); }
bool hasData(const Coefficients& c) { return c.A != 0 || c.B != 0 || c.C != 0 || c.D != 0 || c.E != 0; }

// A gas transport value and its temperature derivative (see below).
struct Transport {
    double f, dfdT;
};
Transport gasTransport(const Coefficients& c, double T_l, double T_e, double T) {
    const bool below = T < T_l, above = T > T_e;
    if (!below && !above) return {polynomial(c, T), dPolynomial(c, T)};
    const double T_b = below ? T_l : T_e;
    const double f_b = polynomial(c, T_b);
    const double n = std::min(below ? 2.0 : 1.0, std::max(0.5, T_b * dPolynomial(c, T_b) / f_b));
    const double f = f_b * std::pow(T / T_b, n);
    return {f, n * f / T};
}

// A + B T + C T^2 + D T^3 + E / T^2, its integral, the integral of cp/T and
// its derivative.
double cpForm(const Coefficients& c, double T) { return c.A + T * (c.B + T * (c.C + T * c.D)) + c.E / (T * T); }
double hForm(const Coefficients& c, double T) {
    return T * (c.A + T * (c.B / 2 + T * (c.C / 3 + T * c.D / 4))) - c.E / T;
}
double sForm(const Coefficients& c, double T) {
    return c.A * std::log(T) + T * (c.B + T * (c.C / 2 + T * c.D / 3)) - c.E / (2 * T * T);
}
double dcpForm(const Coefficients& c, double T) { return c.B + T * (2 * c.C + T * 3 * c.D) - 2 * c.E / (T * T * T); }

// A (1 - Tr)^(B + C Tr + D Tr^2 + E Tr^3), 0 for Tr >= 1.
double form106(const Coefficients& c, double Tr) {
    if (Tr >= 1) return 0;
    return c.A * std::pow(1 - Tr, c.B + Tr * (c.C + Tr * (c.D + Tr * c.E)));
}

// Liquid density and its logarithmic temperature derivative g.
struct Density {
    double rho, g, x;
};
Density liquidDensity(int i, double T) {
    const double A = A_density_liq[i], B = B_density_liq[i], C = C_density_liq[i], D = D_density_liq[i];
    const double x = 1 - T / C;
    if (A == 0 || !(x >= 0)) return {kNoData, 0, x};
    const double rho = A / std::pow(B, 1 + std::pow(x, D));
    const double g = std::log(B) * D * std::pow(x, D - 1) / C;
    return {rho, g, x};
}

// Vapour pressure and its derivative.
struct Pressure {
    double p, dpdT;
};
Pressure vaporPressure(int i, double T) {
    const double Tc = _criticalTemperature[i], pc = _criticalPressure[i];
    const double tau = 1 - T / Tc;
    if (!(tau > 0)) return {pc, 0};
    const double A = A_vaporPressure[i], B = B_vaporPressure[i], C = C_vaporPressure[i], D = D_vaporPressure[i];
    const double sq = std::sqrt(tau), t3 = tau * tau * tau;
    const double F = Tc / T * (tau * (A + B * sq) + t3 * (C + D * t3));
    const double p = pc * std::exp(F);
    const double dP = A + 1.5 * B * sq + 3 * C * tau * tau + 6 * D * t3 * tau * tau;
    return {p, p * (-F / T - dP / T)};
}

double alpha(int i, double T, double m0, double m1, double m2) {
    const double w = _acentricFactor[i];
    const double m = m0 + w * (m1 + w * m2);
    const double f = 1 + m * (1 - std::sqrt(T / _criticalTemperature[i]));
    return f * f;
}

}  // namespace

// Values ----------------------------------------------------------------------

VEDUR_EXPORT double VDIWA_density_liq(int i, double T) {
    if (!validState(i, "VDIWA_density_liq", {positiveInput("T", T)})) return kUnset;
    return finite("VDIWA_density_liq", liquidDensity(i, T).rho);
}

VEDUR_EXPORT double VDIWA_density_gas_ideal(int i, double p, double T) {
    if (!validState(i, "VDIWA_density_gas_ideal", {positiveInput("p", p), positiveInput("T", T)})) return kUnset;
    return finite("VDIWA_density_gas_ideal", p / (_specificGasConstant[i] * T));
}

VEDUR_EXPORT double VDIWA_density_gas_real(int i, double p, double T, double Z) {
    if (!validState(i, "VDIWA_density_gas_real", {positiveInput("p", p), positiveInput("T", T), positiveInput("Z", Z)}))
        return kUnset;
    return finite("VDIWA_density_gas_real", p / (Z * _specificGasConstant[i] * T));
}

VEDUR_EXPORT double VDIWA_alpha_SRK(int i, double T) {
    if (!validState(i, "VDIWA_alpha_SRK", {positiveInput("T", T)})) return kUnset;
    return finite("VDIWA_alpha_SRK", alpha(i, T, 0.48, 1.574, -0.176));
}

VEDUR_EXPORT double VDIWA_alpha_PR(int i, double T) {
    if (!validState(i, "VDIWA_alpha_PR", {positiveInput("T", T)})) return kUnset;
    return finite("VDIWA_alpha_PR", alpha(i, T, 0.37464, 1.54226, -0.26992));
}

VEDUR_EXPORT double VDIWA_dynViscosity_liq(int i, double T) {
    if (!validState(i, "VDIWA_dynViscosity_liq", {positiveInput("T", T)})) return kUnset;
    const Coefficients c = VDIWA_ROW(dynViscosity_liq, i);
    if (c.A == 0) return kNoData;
    return finite("VDIWA_dynViscosity_liq", std::exp(c.A + c.B / T + T * (c.C + T * (c.D + T * c.E))));
}

VEDUR_EXPORT double VDIWA_thermalConductivity_liq(int i, double T) {
    if (!validState(i, "VDIWA_thermalConductivity_liq", {positiveInput("T", T)})) return kUnset;
    const Coefficients c = VDIWA_ROW(thermalConductivity_liq, i);
    return finite("VDIWA_thermalConductivity_liq", hasData(c) ? polynomial(c, T) : kNoData);
}

VEDUR_EXPORT double der_VDIWA_thermalConductivity_liq(int i, double T, double dTdt) {
    if (!validState(i, "der_VDIWA_thermalConductivity_liq", {positiveInput("T", T), finiteInput("dTdt", dTdt)}))
        return kUnset;
    const Coefficients c = VDIWA_ROW(thermalConductivity_liq, i);
    return finite("der_VDIWA_thermalConductivity_liq", hasData(c) ? dPolynomial(c, T) * dTdt : 0);
}

// Gas viscosity and conductivity: the polynomial on [T_l, T_e] of the row;
// outside, f(T_b) (T / T_b)^n from the nearer end T_b with the polynomial's
// logarithmic slope n = T f'/f there, held in [0.5, 2] below T_l and in
// [0.5, 1] above T_e (the range of dilute-gas transport): positive and
// rising at every temperature. No data gives -1 (rate 0).
#define VDIWA_GAS_TRANSPORT(X) X(dynViscosity_gas) X(thermalConductivity_gas)

#define VDIWA_GAS_TRANSPORT_VALUE(stem)                                                                     \
    VEDUR_EXPORT double VDIWA_##stem(int i, double T) {                                                     \
        if (!validState(i, "VDIWA_" #stem, {positiveInput("T", T)})) return kUnset;                         \
        const Coefficients c = VDIWA_ROW(stem, i);                                                          \
        return finite("VDIWA_" #stem,                                                                       \
                      hasData(c) ? gasTransport(c, VDIWA_Tl_##stem[i], VDIWA_Te_##stem[i], T).f : kNoData); \
    }                                                                                                       \
    VEDUR_EXPORT double der_VDIWA_##stem(int i, double T, double dTdt) {                                    \
        if (!validState(i, "der_VDIWA_" #stem, {positiveInput("T", T), finiteInput("dTdt", dTdt)}))         \
            return kUnset;                                                                                  \
        const Coefficients c = VDIWA_ROW(stem, i);                                                          \
        return finite("der_VDIWA_" #stem,                                                                   \
                      hasData(c) ? gasTransport(c, VDIWA_Tl_##stem[i], VDIWA_Te_##stem[i], T).dfdT * dTdt : 0); \
    }
VDIWA_GAS_TRANSPORT(VDIWA_GAS_TRANSPORT_VALUE)
#undef VDIWA_GAS_TRANSPORT_VALUE

VEDUR_EXPORT double VDIWA_surfaceTension(int i, double T) {
    if (!validState(i, "VDIWA_surfaceTension", {positiveInput("T", T)})) return kUnset;
    return finite("VDIWA_surfaceTension", form106(VDIWA_ROW(surfaceTension, i), T / _criticalTemperature[i]));
}

VEDUR_EXPORT double VDIWA_enthalpyOfVaporization(int i, double T) {
    if (!validState(i, "VDIWA_enthalpyOfVaporization", {positiveInput("T", T)})) return kUnset;
    return finite("VDIWA_enthalpyOfVaporization",
                  form106(VDIWA_ROW(enthalpyOfVaporization, i), T / _criticalTemperature[i]));
}

VEDUR_EXPORT double VDIWA_vaporPressure(int i, double T) {
    if (!validState(i, "VDIWA_vaporPressure", {positiveInput("T", T)})) return kUnset;
    return finite("VDIWA_vaporPressure", vaporPressure(i, T).p);
}

VEDUR_EXPORT double VDIWA_vaporPressurePlusDer(int i, double* p_sat, double* dp_satdT, double T) {
    Pressure result{kUnset, kUnset};
    if (validState(i, "VDIWA_vaporPressurePlusDer", {positiveInput("T", T)})) {
        result = vaporPressure(i, T);
        if (!std::isfinite(result.dpdT)) result.p = std::nan("");  // refused with the pressure
        result.p = finite("VDIWA_vaporPressurePlusDer", result.p);
        if (result.p == kUnset) result.dpdT = kUnset;
    }
    if (p_sat) *p_sat = result.p;
    if (dp_satdT) *dp_satdT = result.dpdT;
    return result.p;
}

// Heat capacity, enthalpy and entropy of gas and liquid: no data gives -1e300.
#define VDIWA_PHASES(X) X(gas_ideal, cpGas, gas_ideal) X(liq, cpLiquid, liq)

#define VDIWA_CALORIC(phase, row, offset)                                                                             \
    VEDUR_EXPORT double VDIWA_isobaricSpecificHeatCapacity_##phase(int i, double T) {                                 \
        if (!validState(i, "VDIWA_isobaricSpecificHeatCapacity_" #phase, {positiveInput("T", T)})) return kUnset;     \
        const Coefficients c = row(i);                                                                                \
        return finite("VDIWA_isobaricSpecificHeatCapacity_" #phase, c.A != 0 ? cpForm(c, T) : kUnset);                \
    }                                                                                                                 \
    VEDUR_EXPORT double VDIWA_specificEnthalpy_##phase(int i, double T) {                                             \
        if (!validState(i, "VDIWA_specificEnthalpy_" #phase, {positiveInput("T", T)})) return kUnset;                 \
        const Coefficients c = row(i);                                                                                \
        return finite("VDIWA_specificEnthalpy_" #phase,                                                               \
                      c.A != 0 ? specificEnthalpy_##offset##_offset[i] + hForm(c, T) : kUnset);                       \
    }                                                                                                                 \
    VEDUR_EXPORT double der_VDIWA_isobaricSpecificHeatCapacity_##phase(int i, double T, double dTdt) {                \
        if (!validState(i, "der_VDIWA_isobaricSpecificHeatCapacity_" #phase,                                          \
                        {positiveInput("T", T), finiteInput("dTdt", dTdt)}))                                          \
            return kUnset;                                                                                            \
        const Coefficients c = row(i);                                                                                \
        return finite("der_VDIWA_isobaricSpecificHeatCapacity_" #phase, c.A != 0 ? dcpForm(c, T) * dTdt : kUnset);    \
    }                                                                                                                 \
    VEDUR_EXPORT double der_VDIWA_specificEnthalpy_##phase(int i, double T, double dTdt) {                            \
        if (!validState(i, "der_VDIWA_specificEnthalpy_" #phase, {positiveInput("T", T), finiteInput("dTdt", dTdt)})) \
            return kUnset;                                                                                            \
        const Coefficients c = row(i);                                                                                \
        return finite("der_VDIWA_specificEnthalpy_" #phase, c.A != 0 ? cpForm(c, T) * dTdt : kUnset);                 \
    }
VDIWA_PHASES(VDIWA_CALORIC)
#undef VDIWA_CALORIC

VEDUR_EXPORT double VDIWA_specificEntropy_gas_ideal(int i, double p, double T) {
    if (!validState(i, "VDIWA_specificEntropy_gas_ideal", {positiveInput("p", p), positiveInput("T", T)}))
        return kUnset;
    const Coefficients c = cpGas(i);
    if (c.A == 0) return kUnset;
    return finite("VDIWA_specificEntropy_gas_ideal",
                  specificEntropy_gas_ideal_offset[i] + sForm(c, T) - _specificGasConstant[i] * std::log(p / 100000));
}

VEDUR_EXPORT double VDIWA_specificEntropy_liq(int i, double T) {
    if (!validState(i, "VDIWA_specificEntropy_liq", {positiveInput("T", T)})) return kUnset;
    const Coefficients c = cpLiquid(i);
    if (c.A == 0) return kUnset;
    return finite("VDIWA_specificEntropy_liq", specificEntropy_liq_offset[i] + sForm(c, T));
}

// Constants of a row.
#define VDIWA_CONSTANTS(X)                          \
    X(criticalTemperature, _criticalTemperature)    \
    X(criticalPressure, _criticalPressure)          \
    X(acentricFactor, _acentricFactor)              \
    X(molarMass, _molarMass)                        \
    X(normalBoilingPoint, _normalBoilingPoint)      \
    X(tripleTemperature, VDIWA_TTriple)             \
    X(specificEnthalpyOfFormation, VDIWA_h_F)       \
    X(specificGasConstant, _specificGasConstant)

#define VDIWA_CONSTANT(name, table) \
    VEDUR_EXPORT double VDIWA_##name(int i) { return validRow(i, "VDIWA_" #name) ? table[i] : kUnset; }
VDIWA_CONSTANTS(VDIWA_CONSTANT)
#undef VDIWA_CONSTANT

VEDUR_EXPORT double VDIWA_gasConstant(void) { return VDIWA_GAS_CONSTANT; }

VEDUR_EXPORT double VDIWA_ddensitydT_liq(int i, double T) {
    if (!validState(i, "VDIWA_ddensitydT_liq", {positiveInput("T", T)})) return kUnset;
    const Density d = liquidDensity(i, T);
    return finite("VDIWA_ddensitydT_liq", d.rho == kNoData ? 0 : d.rho * d.g);
}

VEDUR_EXPORT double VDIWA_beta_liq(int i, double T) {
    if (!validState(i, "VDIWA_beta_liq", {positiveInput("T", T)})) return kUnset;
    const Density d = liquidDensity(i, T);
    return finite("VDIWA_beta_liq", d.rho == kNoData ? 0 : -d.g);
}

VEDUR_EXPORT double VDIWA_d2densitydT2_liq(int i, double T) {
    if (!validState(i, "VDIWA_d2densitydT2_liq", {positiveInput("T", T)})) return kUnset;
    const Density d = liquidDensity(i, T);
    if (d.rho == kNoData) return 0;
    return finite("VDIWA_d2densitydT2_liq",
                  d.rho * (d.g * d.g - (D_density_liq[i] - 1) * d.g / (C_density_liq[i] * d.x)));
}

// Rates -----------------------------------------------------------------------

VEDUR_EXPORT double der_VDIWA_density_liq(int i, double T, double dTdt) {
    if (!validState(i, "der_VDIWA_density_liq", {positiveInput("T", T), finiteInput("dTdt", dTdt)})) return kUnset;
    const Density d = liquidDensity(i, T);
    return finite("der_VDIWA_density_liq", d.rho == kNoData ? 0 : d.rho * d.g * dTdt);
}

VEDUR_EXPORT double der_VDIWA_density_liq_(int i, double T, double rho, double dTdt) {
    if (!validState(i, "der_VDIWA_density_liq_",
                    {positiveInput("T", T), positiveInput("rho", rho), finiteInput("dTdt", dTdt)}))
        return kUnset;
    const Density d = liquidDensity(i, T);
    return finite("der_VDIWA_density_liq_", d.rho == kNoData ? 0 : rho * d.g * dTdt);
}

VEDUR_EXPORT double der_VDIWA_density_gas_ideal(int i, double p, double T, double dpdt, double dTdt) {
    if (!validState(
            i, "der_VDIWA_density_gas_ideal",
            {positiveInput("p", p), positiveInput("T", T), finiteInput("dpdt", dpdt), finiteInput("dTdt", dTdt)}))
        return kUnset;
    const double R = _specificGasConstant[i];
    return finite("der_VDIWA_density_gas_ideal", (dpdt / R - p * dTdt / (R * T)) / T);
}

VEDUR_EXPORT double der_VDIWA_dynViscosity_liq(int i, double T, double dTdt) {
    if (!validState(i, "der_VDIWA_dynViscosity_liq", {positiveInput("T", T), finiteInput("dTdt", dTdt)})) return kUnset;
    const Coefficients c = VDIWA_ROW(dynViscosity_liq, i);
    if (c.A == 0) return 0;
    const double eta = VDIWA_dynViscosity_liq(i, T);
    return finite("der_VDIWA_dynViscosity_liq", eta * (-c.B / (T * T) + c.C + T * (2 * c.D + T * 3 * c.E)) * dTdt);
}

VEDUR_EXPORT double der_VDIWA_specificEntropy_gas_ideal(int i, double p, double T, double dpdt, double dTdt) {
    if (!validState(
            i, "der_VDIWA_specificEntropy_gas_ideal",
            {positiveInput("p", p), positiveInput("T", T), finiteInput("dpdt", dpdt), finiteInput("dTdt", dTdt)}))
        return kUnset;
    const Coefficients c = cpGas(i);
    if (c.A == 0) return kUnset;
    return finite("der_VDIWA_specificEntropy_gas_ideal", cpForm(c, T) / T * dTdt - _specificGasConstant[i] * dpdt / p);
}

VEDUR_EXPORT double der_VDIWA_vaporPressure(int i, double T, double dTdt) {
    if (!validState(i, "der_VDIWA_vaporPressure", {positiveInput("T", T), finiteInput("dTdt", dTdt)})) return kUnset;
    return finite("der_VDIWA_vaporPressure", vaporPressure(i, T).dpdT * dTdt);
}

VEDUR_EXPORT double der_VDIWA_enthalpyOfVaporization(int i, double T, double rate) {
    if (!validState(i, "der_VDIWA_enthalpyOfVaporization", {positiveInput("T", T), finiteInput("rate", rate)}))
        return kUnset;
    const Coefficients c = VDIWA_ROW(enthalpyOfVaporization, i);
    const double Tc = _criticalTemperature[i];
    const double Tr = T / Tc;
    if (Tr >= 1 || c.A == 0) return 0;
    const double exponent = c.B + Tr * (c.C + Tr * (c.D + Tr * c.E));
    const double dExponent = c.C + Tr * (2 * c.D + Tr * 3 * c.E);
    return finite("der_VDIWA_enthalpyOfVaporization", (exponent / (1 - Tr) - dExponent * std::log(1 - Tr)) / Tc);
}

// Saturation temperature ------------------------------------------------------

void VDIWA_residual_saturationpPressure_p(double T, void* data, double* p_sat, double* dp_satdT) {
    const int i = *static_cast<const int*>(data);
    const Pressure p = vaporPressure(i, T);
    *p_sat = p.p;
    *dp_satdT = p.dpdT;
}

double VDIWA_saturationTemperature_p(int* i, Vedur::CNewton2* solver, double p, double T_lower, double T_upper,
                                     double T_start) {
    constexpr const char* kFunction = "VDIWA_saturationTemperature_p";
    if (!i) {
        terrClass_c(kFunction, "No heat-atlas row was given.\n");
        return kUnset;
    }
    if (!validRow(*i, kFunction)) return kUnset;
    if (!solver || !(p > 0)) {
        terrClass_c(kFunction, "The saturation temperature of %s needs a solver and a positive pressure.\n",
                    capitalVDIWAMediumNames[*i]);
        return kUnset;
    }
    if (A_vaporPressure[*i] == 0) {
        terrClass_c(kFunction, "%s has no vapour-pressure data.\n", capitalVDIWAMediumNames[*i]);
        return kUnset;
    }
    const double Tc = _criticalTemperature[*i], pc = _criticalPressure[*i];
    if (p > pc) {
        // Beyond the critical point the curve goes on with its slope at Tc.
        const double slope = vaporPressure(*i, Tc - 1e-9).dpdT;
        return slope > 0 ? Tc + (p - pc) / slope : Tc;
    }
    double T = T_start;
    Vedur::GetRoot2(solver, i, &T, p, T_lower, T_upper, T_start);
    return T;
}

bool Liq_VDIWA_hasLiquidData(int index) {
    return index >= 0 && index < VDIWA_COUNT && A_density_liq[index] != 0 &&
           A_isobaricSpecificHeatCapacity_liq[index] != 0;
}
