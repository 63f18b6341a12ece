// Tables of the heat-atlas correlations (generated into VDIWAData.cpp by
// tools/gas/convert_heat_atlas.py): 275 substances, each correlation as up to
// five coefficients A..E per substance. A first coefficient of 0 marks a
// correlation without data. Temperatures in K, pressures in Pa, specific
// values per kg, molar mass in g/mol.
#pragma once

constexpr int VDIWA_COUNT = 275;

extern const int numberOfVDIWAMediumNames;
extern const char* const capitalVDIWAMediumNames[VDIWA_COUNT];
extern const char* const VDIWAMediumNamesShort[VDIWA_COUNT];
extern const char* const VDIWANASAMediumNames[VDIWA_COUNT];
// Literature of the ideal-gas heat capacity of each row.
extern const char* const VDIWA_cpGasSource[VDIWA_COUNT];

#define VDIWA_TABLES_4(X, stem) X(A_##stem) X(B_##stem) X(C_##stem) X(D_##stem)
#define VDIWA_TABLES_5(X, stem) VDIWA_TABLES_4(X, stem) X(E_##stem)

// Every table of 275 doubles.
#define VDIWA_TABLES(X)                                  \
    VDIWA_TABLES_4(X, density_liq)                       \
    VDIWA_TABLES_4(X, vaporPressure)                     \
    VDIWA_TABLES_5(X, enthalpyOfVaporization)            \
    VDIWA_TABLES_5(X, isobaricSpecificHeatCapacity_gas)  \
    VDIWA_TABLES_5(X, isobaricSpecificHeatCapacity_liq)  \
    VDIWA_TABLES_5(X, dynViscosity_gas)                  \
    VDIWA_TABLES_5(X, dynViscosity_liq)                  \
    VDIWA_TABLES_5(X, thermalConductivity_gas)           \
    VDIWA_TABLES_5(X, thermalConductivity_liq)           \
    VDIWA_TABLES_5(X, surfaceTension)                    \
    X(_criticalTemperature)                              \
    X(_criticalPressure)                                 \
    X(_acentricFactor)                                   \
    X(_molarMass)                                        \
    X(_meltingPoint)                                     \
    X(_normalBoilingPoint)                               \
    X(VDIWA_TTriple)                                     \
    X(_specificGasConstant)                              \
    X(VDIWA_h_F)                                         \
    X(VDIWA_Tmin_gas)                                    \
    X(VDIWA_Tmax_gas)                                    \
    X(VDIWA_Tl_dynViscosity_gas)                         \
    X(VDIWA_Te_dynViscosity_gas)                         \
    X(VDIWA_Tl_thermalConductivity_gas)                  \
    X(VDIWA_Te_thermalConductivity_gas)                  \
    X(VDIWA_Tmin_liq)                                    \
    X(VDIWA_Tmax_liq)                                    \
    X(specificEnthalpy_gas_ideal_offset)                 \
    X(specificEntropy_gas_ideal_offset)                  \
    X(specificEnthalpy_liq_offset)                       \
    X(specificEntropy_liq_offset)

// VDIWA_Tl_* and VDIWA_Te_* are the ends of the interval [T_l, T_e] of each
// gas transport polynomial; outside it the library continues the polynomial
// (0 without data): above T_e with the shape of the substance's NASA
// transport fit where it has one (VDIWA_shape_*), else, and below T_l, as a
// power of T.
#define VDIWA_DECLARE_TABLE(name) extern const double name[VDIWA_COUNT];
VDIWA_TABLES(VDIWA_DECLARE_TABLE)
#undef VDIWA_DECLARE_TABLE

// The NASA transport fit of a row's substance (trans.inp; dry air: a fit of
// the mixture of nitrogen, oxygen and argon): up to three temperature
// intervals {T_low, T_high, a, b, c, d} of ln f = a ln T + b / T + c / T^2 + d
// (f in the fit's units, only its shape is used); count 0: none.
struct VDIWATransportShape {
    int count;
    double interval[3][6];
};
extern const VDIWATransportShape VDIWA_shape_dynViscosity_gas[VDIWA_COUNT];
extern const VDIWATransportShape VDIWA_shape_thermalConductivity_gas[VDIWA_COUNT];

// Universal gas constant of the tables, J/(mol K).
constexpr double VDIWA_GAS_CONSTANT = 8.3143;
