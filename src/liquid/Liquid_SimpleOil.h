// The parametrised lubricating oil SIMPLEOIL (library VEDUR): closed-form
// correlations for density, heat capacity (with exact enthalpy and entropy
// integrals), viscosity and thermal conductivity, whose parameters come from
// built-in defaults, the presets CONFIG=ETHANOL and CONFIG=CO2 and the single
// options of the medium name (temperatures in degrees Celsius):
//
//   rho(T)    = RHO_MAN ((T_c - T) / (T_c - T_man))^RHO_EXP, T_c from RHO_T_C,
//               T_man from RHO_T_MAN; zero slope above T_c
//   cp(T)     = c_u (0.388 + CP_SLOPE t_F) / sqrt(CP_SG), t_F in degrees
//               Fahrenheit, c_u = 4186.75762368 J/(kg K) per Btu/(lb F)
//   lambda(T) = linear through (LAMBDA_T0, LAMBDA_LAMBDA0), (LAMBDA_T1, LAMBDA_LAMBDA1)
//   eta(T)    = two or three anchors (ETA_Tk with ETA_ETAk in Pa s or ETA_NUk
//               in m2/s times the density there), interpolated linearly or
//               by a parabola in ln eta (ETA_EXP = 0) or eta^(1/ETA_EXP)
#pragma once

#include "framework/OptionParser.h"

#include "framework/Messages.h"
#include "substances/PureLiquidCalculation.h"

// Positions of the parameters in the coefficient space of the record.
enum SimpleOilCoefficient : int {
    SIMPLEOIL_T_C = 0,   // K, where the density correlation reaches zero; also T_max
    SIMPLEOIL_RHO_MAN,   // kg/m3 at T_man
    SIMPLEOIL_T_MAN,     // K
    SIMPLEOIL_RHO_EXP,   // density exponent
    SIMPLEOIL_CP_SG,     // specific gravity of the heat capacity correlation
    SIMPLEOIL_CP_SLOPE,  // 1/F
    SIMPLEOIL_ETA_T0,    // K, viscosity anchor temperatures
    SIMPLEOIL_ETA_T1,
    SIMPLEOIL_ETA_T2,  // used only with a third anchor value
    SIMPLEOIL_ETA_Y0,  // anchor values, transformed after construction
    SIMPLEOIL_ETA_Y1,
    SIMPLEOIL_ETA_Y2,     // 0 given: two anchors
    SIMPLEOIL_ETA_EXP,    // 0: ln eta is interpolated, else eta^(1/ETA_EXP)
    SIMPLEOIL_LAMBDA_T0,  // K
    SIMPLEOIL_LAMBDA_T1,  // K
    SIMPLEOIL_LAMBDA_0,   // W/(m K)
    SIMPLEOIL_LAMBDA_1,
    SIMPLEOIL_ETA_ANCHORS,  // 2 or 3 (a third anchor value that transforms to 0 still counts)
};

// Heat capacity unit: 1 Btu/(lb F) in J/(kg K).
constexpr double SIMPLEOIL_CP_UNIT = 1055.056 * 2.2046 * 1.8;

// The oil configured by the option text (the medium name is not used). Null
// after one level-2 message when the options make a correlation undefined
// (T_c not above T_man, a specific gravity or density that is not positive,
// equal anchor temperatures, a viscosity anchor that is not positive).
// The option words of SIMPLEOIL with their ranges (see OptionVocabulary).
const OptionVocabulary& SimpleOil_optionWords();
PureLiquidCalculation* SimpleOil_Constructor(const char* medium, const char* options,
                                             const CallbackFunctions* callbacks);

double SimpleOil_rho(const PureLiquidCalculation* oil, double T);
double SimpleOil_cp(const PureLiquidCalculation* oil, double T);
double SimpleOil_h(const PureLiquidCalculation* oil, double T);
double SimpleOil_s(const PureLiquidCalculation* oil, double T);
// 1e-20 (transport property not computable) where the interpolated variable
// leaves the domain of the back transformation.
double SimpleOil_eta(const PureLiquidCalculation* oil, double T, double rho);
double SimpleOil_lambda(const PureLiquidCalculation* oil, double T);
double SimpleOil_beta(const PureLiquidCalculation* oil, double T, double rho);
double SimpleOil_drhodT(const PureLiquidCalculation* oil, double T);
double SimpleOil_d2rhodT2(const PureLiquidCalculation* oil, double T);
