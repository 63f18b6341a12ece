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
// extrapolated, with a warning once per row, range and end; the gas transport
// is continued by design at every temperature, without a warning. Each
// exported function names its range by a constant.
enum class RowRange { Gas, Liquid, Continued };
Vedur::RangeFlag gasRangeWarned[VDIWA_COUNT];
Vedur::RangeFlag liquidRangeWarned[VDIWA_COUNT];

void noteRowRange(int i, const char* function, RowRange range, double T) {
    if (range == RowRange::Continued) return;
    const bool gas = range == RowRange::Gas;
    const double low = gas ? VDIWA_Tmin_gas[i] : VDIWA_Tmin_liq[i];
    const double high = gas ? VDIWA_Tmax_gas[i] : VDIWA_Tmax_liq[i];
    if (!(low > 0 && high > low) || !(T < low || T > high)) return;  // no range given, or within it
    Vedur::warnBeyondRange(gas ? gasRangeWarned[i] : liquidRangeWarned[i], Vedur::globalRoute(), function, "T", T,
                           low, high, VDIWAMediumNamesShort[i], "the correlation is extrapolated");
}

// The row and the doubles of a call, and the range note of its temperature.
bool validState(int i, const char* function, RowRange range, double T, Vedur::Inputs inputs) {
    if (!validRow(i, function) || !Vedur::dataCallPossible(function, inputs)) return false;
    noteRowRange(i, function, range, T);
    return true;
}

double finite(const char* function, double value) { return Vedur::dataResult(function, value, kUnset); }

// A correlation the row has no coefficients for, or a temperature where it
// gives nothing (the liquid beyond its critical temperature), answers its
// marker (-1 or -1e300) with one message saying so.
double withoutData(int i, const char* function, double T, double value) {
    if ((value == kNoData || value == kUnset) && !Vedur::insideInternalCall())
        terrClass_c(function,
                    "Row %d (%s) of the heat atlas gives no value of this correlation at T = %.17g K (it has no "
                    "coefficients for it, or T lies where it is not defined). No result is computed.\n",
                    i, VDIWAMediumNamesShort[i], T);
    return value;
}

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

// ln f of a NASA transport fit and its temperature derivative, in the
// interval with T_low <= T < T_high (the upper one at a common end; the first
// below them all, the last above).
struct LogFit {
    double value, slope;
};
LogFit logFit(const VDIWATransportShape& shape, double T) {
    int k = 0;
    while (k + 1 < shape.count && !(T < shape.interval[k][1])) ++k;
    const double* i = shape.interval[k];
    const double a = i[2], b = i[3], c = i[4], d = i[5];
    return {a * std::log(T) + (b + c / T) / T + d, (a - (b + 2 * c / T) / T) / T};
}

// Above T_e with the shape g of the substance's NASA fit: f = f_e g(T) / g(T_e)
// exp(delta), delta = dn (T / T_e - 1) exp(-(T - T_e) / tau), dn the difference
// of the logarithmic slopes T f'/f of the polynomial and of g at T_e and
// tau = T_e / 10: value and slope meet the polynomial's at T_e, and a few tau
// above f follows g scaled by f_e / g(T_e).
Transport shapedContinuation(const Coefficients& c, double T_e, const VDIWATransportShape& shape, double T) {
    const double f_e = polynomial(c, T_e);
    const LogFit at_e = logFit(shape, T_e), at = logFit(shape, T);
    const double dn = T_e * (dPolynomial(c, T_e) / f_e - at_e.slope);
    const double tau = 0.1 * T_e, x = (T - T_e) / tau, decay = std::exp(-x);
    const double delta = dn * (T / T_e - 1) * decay;
    const double f = f_e * std::exp(at.value - at_e.value + delta);
    return {f, f * (at.slope + dn / T_e * (1 - x) * decay)};
}

Transport gasTransport(const Coefficients& c, double T_l, double T_e, const VDIWATransportShape& shape, double T) {
    const bool below = T < T_l, above = T > T_e;
    if (!below && !above) return {polynomial(c, T), dPolynomial(c, T)};
    if (above && shape.count > 0) return shapedContinuation(c, T_e, shape, T);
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
Density liquidDensityWithSlope(int i, double T) {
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
Pressure vaporPressureWithSlope(int i, double T) {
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

// The correlations of a row ------------------------------------------------------

namespace HeatAtlas {

double liquidDensity(int i, double T) { return liquidDensityWithSlope(i, T).rho; }
double liquidDensitySlope(int i, double T) {
    const Density d = liquidDensityWithSlope(i, T);
    return d.rho == kNoData ? 0 : d.rho * d.g;
}
double liquidDensityCurvature(int i, double T) {
    const Density d = liquidDensityWithSlope(i, T);
    if (d.rho == kNoData) return 0;
    return d.rho * (d.g * d.g - (D_density_liq[i] - 1) * d.g / (C_density_liq[i] * d.x));
}
double liquidExpansion(int i, double T) {
    const Density d = liquidDensityWithSlope(i, T);
    return d.rho == kNoData ? 0 : -d.g;
}

double liquidViscosity(int i, double T) {
    const Coefficients c = VDIWA_ROW(dynViscosity_liq, i);
    if (c.A == 0) return kNoData;
    return std::exp(c.A + c.B / T + T * (c.C + T * (c.D + T * c.E)));
}
double liquidViscositySlope(int i, double T) {
    const Coefficients c = VDIWA_ROW(dynViscosity_liq, i);
    if (c.A == 0) return 0;
    return liquidViscosity(i, T) * (-c.B / (T * T) + c.C + T * (2 * c.D + T * 3 * c.E));
}
double liquidConductivity(int i, double T) {
    const Coefficients c = VDIWA_ROW(thermalConductivity_liq, i);
    return hasData(c) ? polynomial(c, T) : kNoData;
}
double liquidConductivitySlope(int i, double T) {
    const Coefficients c = VDIWA_ROW(thermalConductivity_liq, i);
    return hasData(c) ? dPolynomial(c, T) : 0;
}

// Gas viscosity and conductivity: the polynomial on [T_l, T_e] of the row;
// above T_e the shape of the substance's NASA transport fit (see
// shapedContinuation), and without one, as below T_l, f(T_b) (T / T_b)^n from
// the nearer end T_b with the polynomial's logarithmic slope n = T f'/f there,
// held in [0.5, 2] below T_l and in [0.5, 1] above T_e (the range of
// dilute-gas transport): positive and rising at every temperature. No data
// gives -1 (slope 0).
#define VDIWA_GAS_TRANSPORT(name, stem)                                                                  \
    Transport name##WithSlope(int i, double T) {                                                         \
        return gasTransport(VDIWA_ROW(stem, i), VDIWA_Tl_##stem[i], VDIWA_Te_##stem[i],                  \
                            VDIWA_shape_##stem[i], T);                                                   \
    }                                                                                                    \
    double name(int i, double T) { return hasData(VDIWA_ROW(stem, i)) ? name##WithSlope(i, T).f : kNoData; } \
    double name##Slope(int i, double T) { return hasData(VDIWA_ROW(stem, i)) ? name##WithSlope(i, T).dfdT : 0; }
VDIWA_GAS_TRANSPORT(gasViscosity, dynViscosity_gas)
VDIWA_GAS_TRANSPORT(gasConductivity, thermalConductivity_gas)
#undef VDIWA_GAS_TRANSPORT

// Heat capacity, enthalpy and entropy: no data gives -1e300.
double gasHeatCapacity(int i, double T) {
    const Coefficients c = cpGas(i);
    return c.A != 0 ? cpForm(c, T) : kUnset;
}
double gasHeatCapacitySlope(int i, double T) {
    const Coefficients c = cpGas(i);
    return c.A != 0 ? dcpForm(c, T) : kUnset;
}
double gasEnthalpy(int i, double T) {
    const Coefficients c = cpGas(i);
    return c.A != 0 ? specificEnthalpy_gas_ideal_offset[i] + hForm(c, T) : kUnset;
}
double gasEntropy(int i, double p, double T) {
    const Coefficients c = cpGas(i);
    if (c.A == 0) return kUnset;
    return specificEntropy_gas_ideal_offset[i] + sForm(c, T) - _specificGasConstant[i] * std::log(p / 100000);
}
double liquidHeatCapacity(int i, double T) {
    const Coefficients c = cpLiquid(i);
    return c.A != 0 ? cpForm(c, T) : kUnset;
}
double liquidHeatCapacitySlope(int i, double T) {
    const Coefficients c = cpLiquid(i);
    return c.A != 0 ? dcpForm(c, T) : kUnset;
}
double liquidEnthalpy(int i, double T) {
    const Coefficients c = cpLiquid(i);
    return c.A != 0 ? specificEnthalpy_liq_offset[i] + hForm(c, T) : kUnset;
}
double liquidEntropy(int i, double T) {
    const Coefficients c = cpLiquid(i);
    return c.A != 0 ? specificEntropy_liq_offset[i] + sForm(c, T) : kUnset;
}

double vaporPressure(int i, double T) { return vaporPressureWithSlope(i, T).p; }
double vaporPressureSlope(int i, double T) { return vaporPressureWithSlope(i, T).dpdT; }
void vaporPressureAndSlope(int i, double T, double* p_sat, double* dp_satdT) {
    const Pressure p = vaporPressureWithSlope(i, T);
    *p_sat = p.p;
    *dp_satdT = p.dpdT;
}

double enthalpyOfVaporization(int i, double T) {
    return form106(VDIWA_ROW(enthalpyOfVaporization, i), T / _criticalTemperature[i]);
}
double enthalpyOfVaporizationLogSlope(int i, double T) {
    const Coefficients c = VDIWA_ROW(enthalpyOfVaporization, i);
    const double Tc = _criticalTemperature[i];
    const double Tr = T / Tc;
    if (Tr >= 1 || c.A == 0) return 0;
    const double exponent = c.B + Tr * (c.C + Tr * (c.D + Tr * c.E));
    const double dExponent = c.C + Tr * (2 * c.D + Tr * 3 * c.E);
    return (exponent / (1 - Tr) - dExponent * std::log(1 - Tr)) / Tc;
}
double enthalpyOfVaporizationSlope(int i, double T) {
    return -enthalpyOfVaporization(i, T) * enthalpyOfVaporizationLogSlope(i, T);
}

double surfaceTension(int i, double T) {
    return form106(VDIWA_ROW(surfaceTension, i), T / _criticalTemperature[i]);
}

}  // namespace HeatAtlas

// Exported functions ----------------------------------------------------------------
//
// Each checks the row and its doubles, notes a temperature beyond the row's
// range, evaluates the correlation above and refuses a result that is not a
// finite number.

namespace {
using namespace HeatAtlas;
}

// Functions of (i, T) in the gas or liquid range: exported name, range, value.
#define VDIWA_T_FUNCTIONS(X)                                                        \
    X(VDIWA_density_liq, Liquid, liquidDensity(i, T))                               \
    X(VDIWA_ddensitydT_liq, Liquid, liquidDensitySlope(i, T))                       \
    X(VDIWA_beta_liq, Liquid, liquidExpansion(i, T))                                \
    X(VDIWA_d2densitydT2_liq, Liquid, liquidDensityCurvature(i, T))                 \
    X(VDIWA_dynViscosity_liq, Liquid, liquidViscosity(i, T))                        \
    X(VDIWA_thermalConductivity_liq, Liquid, liquidConductivity(i, T))              \
    X(VDIWA_dynViscosity_gas, Continued, gasViscosity(i, T))                        \
    X(VDIWA_thermalConductivity_gas, Continued, gasConductivity(i, T))              \
    X(VDIWA_surfaceTension, Liquid, surfaceTension(i, T))                           \
    X(VDIWA_enthalpyOfVaporization, Liquid, enthalpyOfVaporization(i, T))           \
    X(VDIWA_vaporPressure, Liquid, vaporPressure(i, T))                             \
    X(VDIWA_isobaricSpecificHeatCapacity_gas_ideal, Gas, gasHeatCapacity(i, T))     \
    X(VDIWA_specificEnthalpy_gas_ideal, Gas, gasEnthalpy(i, T))                     \
    X(VDIWA_isobaricSpecificHeatCapacity_liq, Liquid, liquidHeatCapacity(i, T))     \
    X(VDIWA_specificEnthalpy_liq, Liquid, liquidEnthalpy(i, T))                     \
    X(VDIWA_specificEntropy_liq, Liquid, liquidEntropy(i, T))                       \
    X(VDIWA_alpha_SRK, Liquid, alpha(i, T, 0.48, 1.574, -0.176))                    \
    X(VDIWA_alpha_PR, Liquid, alpha(i, T, 0.37464, 1.54226, -0.26992))

#define VDIWA_DEFINE_T_FUNCTION(function, range, value)                                                   \
    VEDUR_EXPORT double function(int i, double T) {                                                       \
        if (!validState(i, #function, RowRange::range, T, {positiveInput("T", T)})) return kUnset;       \
        return finite(#function, withoutData(i, #function, T, value));                                    \
    }
VDIWA_T_FUNCTIONS(VDIWA_DEFINE_T_FUNCTION)
#undef VDIWA_DEFINE_T_FUNCTION

// Rates of functions of (i, T): exported name, range, temperature derivative.
#define VDIWA_RATE_FUNCTIONS(X)                                                                      \
    X(der_VDIWA_density_liq, Liquid, liquidDensitySlope(i, T))                                       \
    X(der_VDIWA_dynViscosity_liq, Liquid, liquidViscositySlope(i, T))                                \
    X(der_VDIWA_thermalConductivity_liq, Liquid, liquidConductivitySlope(i, T))                      \
    X(der_VDIWA_dynViscosity_gas, Continued, gasViscositySlope(i, T))                                \
    X(der_VDIWA_thermalConductivity_gas, Continued, gasConductivitySlope(i, T))                      \
    X(der_VDIWA_isobaricSpecificHeatCapacity_gas_ideal, Gas, gasHeatCapacitySlope(i, T))             \
    X(der_VDIWA_specificEnthalpy_gas_ideal, Gas, gasHeatCapacity(i, T))                              \
    X(der_VDIWA_isobaricSpecificHeatCapacity_liq, Liquid, liquidHeatCapacitySlope(i, T))             \
    X(der_VDIWA_specificEnthalpy_liq, Liquid, liquidHeatCapacity(i, T))                              \
    X(der_VDIWA_vaporPressure, Liquid, vaporPressureSlope(i, T))

// (A derivative of -1e300, no data, stays the marker.)
#define VDIWA_DEFINE_RATE_FUNCTION(function, range, slope)                                                \
    VEDUR_EXPORT double function(int i, double T, double dTdt) {                                          \
        if (!validState(i, #function, RowRange::range, T, {positiveInput("T", T), finiteInput("dTdt", dTdt)})) \
            return kUnset;                                                                                \
        const double derivative = slope;                                                                  \
        return finite(#function, withoutData(i, #function, T, derivative == kUnset ? kUnset : derivative * dTdt)); \
    }
VDIWA_RATE_FUNCTIONS(VDIWA_DEFINE_RATE_FUNCTION)
#undef VDIWA_DEFINE_RATE_FUNCTION

VEDUR_EXPORT double VDIWA_density_gas_ideal(int i, double p, double T) {
    if (!validState(i, "VDIWA_density_gas_ideal", RowRange::Gas, T, {positiveInput("p", p), positiveInput("T", T)}))
        return kUnset;
    return finite("VDIWA_density_gas_ideal", p / (_specificGasConstant[i] * T));
}

VEDUR_EXPORT double VDIWA_density_gas_real(int i, double p, double T, double Z) {
    if (!validState(i, "VDIWA_density_gas_real", RowRange::Gas, T,
                    {positiveInput("p", p), positiveInput("T", T), positiveInput("Z", Z)}))
        return kUnset;
    return finite("VDIWA_density_gas_real", p / (Z * _specificGasConstant[i] * T));
}

VEDUR_EXPORT double VDIWA_vaporPressurePlusDer(int i, double* p_sat, double* dp_satdT, double T) {
    Pressure result{kUnset, kUnset};
    if (validState(i, "VDIWA_vaporPressurePlusDer", RowRange::Liquid, T, {positiveInput("T", T)})) {
        result = vaporPressureWithSlope(i, T);
        if (!std::isfinite(result.dpdT)) result.p = std::nan("");  // refused with the pressure
        result.p = finite("VDIWA_vaporPressurePlusDer", result.p);
        if (result.p == kUnset) result.dpdT = kUnset;
    }
    if (p_sat) *p_sat = result.p;
    if (dp_satdT) *dp_satdT = result.dpdT;
    return result.p;
}

VEDUR_EXPORT double VDIWA_specificEntropy_gas_ideal(int i, double p, double T) {
    if (!validState(i, "VDIWA_specificEntropy_gas_ideal", RowRange::Gas, T,
                    {positiveInput("p", p), positiveInput("T", T)}))
        return kUnset;
    return finite("VDIWA_specificEntropy_gas_ideal", withoutData(i, "VDIWA_specificEntropy_gas_ideal", T, gasEntropy(i, p, T)));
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

#define VDIWA_CONSTANT(name, table)                                                           \
    VEDUR_EXPORT double VDIWA_##name(int i) {                                                 \
        if (!validRow(i, "VDIWA_" #name)) return kUnset;                                      \
        if (table[i] == kUnset)                                                               \
            terrClass_c("VDIWA_" #name, "Row %d (%s) of the heat atlas has no value of it. No result is computed.\n", \
                        i, VDIWAMediumNamesShort[i]);                                         \
        return table[i];                                                                      \
    }
VDIWA_CONSTANTS(VDIWA_CONSTANT)
#undef VDIWA_CONSTANT

VEDUR_EXPORT double VDIWA_gasConstant(void) { return VDIWA_GAS_CONSTANT; }

VEDUR_EXPORT double der_VDIWA_density_liq_(int i, double T, double rho, double dTdt) {
    if (!validState(i, "der_VDIWA_density_liq_", RowRange::Liquid, T,
                    {positiveInput("T", T), positiveInput("rho", rho), finiteInput("dTdt", dTdt)}))
        return kUnset;
    const Density d = liquidDensityWithSlope(i, T);
    return finite("der_VDIWA_density_liq_", d.rho == kNoData ? 0 : rho * d.g * dTdt);
}

VEDUR_EXPORT double der_VDIWA_density_gas_ideal(int i, double p, double T, double dpdt, double dTdt) {
    if (!validState(
            i, "der_VDIWA_density_gas_ideal", RowRange::Gas, T,
            {positiveInput("p", p), positiveInput("T", T), finiteInput("dpdt", dpdt), finiteInput("dTdt", dTdt)}))
        return kUnset;
    const double R = _specificGasConstant[i];
    return finite("der_VDIWA_density_gas_ideal", (dpdt / R - p * dTdt / (R * T)) / T);
}

VEDUR_EXPORT double der_VDIWA_specificEntropy_gas_ideal(int i, double p, double T, double dpdt, double dTdt) {
    if (!validState(
            i, "der_VDIWA_specificEntropy_gas_ideal", RowRange::Gas, T,
            {positiveInput("p", p), positiveInput("T", T), finiteInput("dpdt", dpdt), finiteInput("dTdt", dTdt)}))
        return kUnset;
    const double cp = gasHeatCapacity(i, T);
    if (cp == kUnset) return finite("der_VDIWA_specificEntropy_gas_ideal", withoutData(i, "der_VDIWA_specificEntropy_gas_ideal", T, kUnset));
    return finite("der_VDIWA_specificEntropy_gas_ideal", cp / T * dTdt - _specificGasConstant[i] * dpdt / p);
}

VEDUR_EXPORT double der_VDIWA_enthalpyOfVaporization(int i, double T, double rate) {
    if (!validState(i, "der_VDIWA_enthalpyOfVaporization", RowRange::Liquid, T,
                    {positiveInput("T", T), finiteInput("rate", rate)}))
        return kUnset;
    return finite("der_VDIWA_enthalpyOfVaporization", enthalpyOfVaporizationLogSlope(i, T));
}

// Saturation temperature ------------------------------------------------------

void VDIWA_residual_saturationpPressure_p(double T, void* data, double* p_sat, double* dp_satdT) {
    const int i = *static_cast<const int*>(data);
    const Pressure p = vaporPressureWithSlope(i, T);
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
        const double slope = vaporPressureWithSlope(*i, Tc - 1e-9).dpdT;
        return slope > 0 ? Tc + (p - pc) / slope : Tc;
    }
    double T = T_start;
    Vedur::GetRoot2(solver, i, &T, p, T_lower, T_upper, T_start);
    return T;
}

const char* Liq_VDIWA_missingLiquidData(int index) {
    if (index < 0 || index >= VDIWA_COUNT) return nullptr;
    const bool density = A_density_liq[index] != 0, cp = A_isobaricSpecificHeatCapacity_liq[index] != 0;
    if (density && cp) return nullptr;
    return !density && !cp ? "liquid density and no liquid heat capacity" : !density ? "liquid density" : "liquid heat capacity";
}

bool Liq_VDIWA_hasLiquidData(int index) {
    return index >= 0 && index < VDIWA_COUNT && A_density_liq[index] != 0 &&
           A_isobaricSpecificHeatCapacity_liq[index] != 0;
}
