// The one list of property operations of the VLE-fluid solvers. The virtual
// table of FluidSolver, the exported name-based and object-based families and
// their tests are all expanded from these lists, so a property is added or
// renamed in one place.
//
// Each entry is X(stem, word, kind, export, SUF):
//   stem    operation stem and record field (h -> h_phxi reads record h)
//   word    property word of the exported functions
//   kind    S: scalar field, N: per-component array field (operation gets n)
//   export  ALL: exported for every input suffix, DTXI: only with dTxi,
//           TXI: only with Txi, PXI: only with pxi
//   SUF     the input suffix the list is expanded for
#pragma once

// Input pairs with one-property accessors, and saturation inputs.
#define VEDUR_TWO_INPUT_SUFFIXES(M) M(dTxi) M(phxi) M(psxi) M(pTxi)
#define VEDUR_SATURATION_SUFFIXES(M) M(Txi) M(pxi)

// The three of d, h, p, s, T that are not inputs of the pair.
#define VEDUR_LEADING_dTxi(X, SUF) \
    X(h, specificEnthalpy, S, ALL, SUF) X(p, pressure, S, ALL, SUF) X(s, specificEntropy, S, ALL, SUF)
#define VEDUR_LEADING_phxi(X, SUF) \
    X(d, density, S, ALL, SUF) X(s, specificEntropy, S, ALL, SUF) X(T, temperature, S, ALL, SUF)
#define VEDUR_LEADING_psxi(X, SUF) \
    X(d, density, S, ALL, SUF) X(h, specificEnthalpy, S, ALL, SUF) X(T, temperature, S, ALL, SUF)
#define VEDUR_LEADING_pTxi(X, SUF) \
    X(d, density, S, ALL, SUF) X(h, specificEnthalpy, S, ALL, SUF) X(s, specificEntropy, S, ALL, SUF)

// State accessors: run setState_<P> and read one field.
#define VEDUR_STATE_ACCESSORS(X, SUF)                                        \
    VEDUR_LEADING_##SUF(X, SUF)                                                \
    X(x, moleFraction, N, ALL, SUF)                                            \
    X(q, steamMassFraction, S, ALL, SUF)                                       \
    X(cp, specificIsobaricHeatCapacity, S, ALL, SUF)                           \
    X(cv, specificIsochoricHeatCapacity, S, ALL, SUF)                          \
    X(beta, isobaricThermalExpansionCoefficient, S, ALL, SUF)                  \
    X(kappa, isothermalCompressibility, S, ALL, SUF)                           \
    X(gamma, heatCapacityRatio, S, ALL, SUF)                                   \
    X(w, speedOfSound, S, ALL, SUF)                                            \
    X(drhodh_pxi, densityDerivativeWRTspecificEnthalpy, S, ALL, SUF)           \
    X(drhodp_hxi, densityDerivativeWRTpressure, S, ALL, SUF)                   \
    X(drhodxi_ph, densityDerivativeWRTmassFraction, N, ALL, SUF)               \
    X(Pr, prandtlNumber, S, ALL, SUF)                                          \
    X(lambda, thermalConductivity, S, ALL, SUF)                                \
    X(eta, dynamicViscosity, S, ALL, SUF)                                      \
    X(sigma, surfaceTension, S, ALL, SUF)

// Phase-split accessors: run setVLE_<P> and read one field.
#define VEDUR_PHASE_ACCESSORS(X, SUF)                                        \
    X(d_l, liquidDensity, S, ALL, SUF)                                         \
    X(d_v, vapourDensity, S, ALL, SUF)                                         \
    X(h_l, liquidSpecificEnthalpy, S, ALL, SUF)                                \
    X(h_v, vapourSpecificEnthalpy, S, ALL, SUF)                                \
    X(p_l, liquidPressure, S, DTXI, SUF)                                       \
    X(p_v, vapourPressure, S, DTXI, SUF)                                       \
    X(s_l, liquidSpecificEntropy, S, ALL, SUF)                                 \
    X(s_v, vapourSpecificEntropy, S, ALL, SUF)                                 \
    X(T_l, liquidTemperature, S, ALL, SUF)                                     \
    X(T_v, vapourTemperature, S, ALL, SUF)                                     \
    X(xi_l, liquidMassFraction, N, ALL, SUF)                                   \
    X(xi_v, vapourMassFraction, N, ALL, SUF)                                   \
    X(cp_l, liquidSpecificHeatCapacity, S, ALL, SUF)                           \
    X(cp_v, vapourSpecificHeatCapacity, S, ALL, SUF)                           \
    X(beta_l, liquidIsobaricThermalExpansionCoefficient, S, ALL, SUF)          \
    X(beta_v, vapourIsobaricThermalExpansionCoefficient, S, ALL, SUF)          \
    X(kappa_l, liquidIsothermalCompressibility, S, ALL, SUF)                   \
    X(kappa_v, vapourIsothermalCompressibility, S, ALL, SUF)

// Saturation accessors: run setSaturationProperties_<P> and read one field.
#define VEDUR_SATURATION_ACCESSORS(X, SUF)                                   \
    X(d_dew, dewDensity, S, ALL, SUF)                                          \
    X(d_bubble, bubbleDensity, S, ALL, SUF)                                    \
    X(h_dew, dewSpecificEnthalpy, S, ALL, SUF)                                 \
    X(h_bubble, bubbleSpecificEnthalpy, S, ALL, SUF)                           \
    X(p_dew, dewPressure, S, TXI, SUF)                                         \
    X(p_bubble, bubblePressure, S, TXI, SUF)                                   \
    X(s_dew, dewSpecificEntropy, S, ALL, SUF)                                  \
    X(s_bubble, bubbleSpecificEntropy, S, ALL, SUF)                            \
    X(T_dew, dewTemperature, S, PXI, SUF)                                      \
    X(T_bubble, bubbleTemperature, S, PXI, SUF)                                \
    X(xi_ldew, dewLiquidMassFraction, N, ALL, SUF)                             \
    X(xi_vbubble, bubbleVapourMassFraction, N, ALL, SUF)                       \
    X(cp_dew, dewSpecificIsobaricHeatCapacity, S, ALL, SUF)                    \
    X(cp_bubble, bubbleSpecificIsobaricHeatCapacity, S, ALL, SUF)              \
    X(beta_dew, dewIsobaricThermalExpansionCoefficient, S, ALL, SUF)           \
    X(beta_bubble, bubbleIsobaricThermalExpansionCoefficient, S, ALL, SUF)     \
    X(kappa_dew, dewIsothermalCompressibility, S, ALL, SUF)                    \
    X(kappa_bubble, bubbleIsothermalCompressibility, S, ALL, SUF)              \
    X(w_dew, dewSpeedOfSound, S, ALL, SUF)                                     \
    X(w_bubble, bubbleSpeedOfSound, S, ALL, SUF)

// Critical-point accessors: C(operation, word, field, setter) where the
// setter is setCriticalPoint_<setter>_xi. (M_xi, M_i_n, pT_n and TT_n have
// bodies of their own.)
#define VEDUR_CRITICAL_ACCESSORS(C)                                        \
    C(dc_xi, criticalDensity, dc, p)                                       \
    C(hc_xi, criticalSpecificEnthalpy, hc, p)                              \
    C(pc_xi, criticalPressure, pc, p)                                      \
    C(sc_xi, criticalSpecificEntropy, sc, p)                               \
    C(Tc_xi, criticalTemperature, Tc, p)                                   \
    C(cpc_xi, criticalSpecificIsobaricHeatCapacity, cpc, p)                \
    C(betac_xi, criticalIsobaricThermalExpansionCoefficient, betac, p)     \
    C(kappac_xi, criticalIsothermalCompressibility, kappac, p)             \
    C(lambdac_xi, criticalThermalConductivity, lambdac, p)                 \
    C(etac_xi, criticalDynamicViscosity, etac, p)                          \
    C(sigmac_xi, criticalSurfaceTension, sigmac, p)                        \
    C(p_ccb_xi, cricondenbarPressure, pc, p)                               \
    C(T_ccb_xi, cricondenbarTemperature, Tc, p)                            \
    C(p_cct_xi, cricondenthermPressure, p_cct, T)                          \
    C(T_cct_xi, cricondenthermTemperature, T_cct, T)

// Input pairs of the state steps and of the computation steps.
#define VEDUR_STATE_SUFFIXES(M) M(dTxi) M(phxi) M(psxi) M(pTxi) M(Thxi) M(Tsxi) M(pdxi)
#define VEDUR_VLE_SUFFIXES(M) VEDUR_STATE_SUFFIXES(M) M(pqxi) M(Tqxi)

#define VEDUR_PP_CAT_(a, b) a##b
#define VEDUR_PP_CAT(a, b) VEDUR_PP_CAT_(a, b)

// Members of the composition (suffix xi) and component (suffix n) groups of
// the exported families: C(operation, word, ...).
#define VEDUR_COMPOSITION_MEMBERS(C) C(M_xi, averageMolarMass, M, none) VEDUR_CRITICAL_ACCESSORS(C)
#define VEDUR_COMPONENT_MEMBERS(C) C(M_i_n, molarMass)

// Expands its arguments only when an entry with export mark EXP is exported
// for input suffix SUF: VEDUR_WHEN_EXPORTED(EXP, SUF, text...).
#define VEDUR_WHEN_EXPORTED(EXP, SUF, ...) VEDUR_WHEN_##EXP##_##SUF(__VA_ARGS__)
#define VEDUR_WHEN_ALL_dTxi(...) __VA_ARGS__
#define VEDUR_WHEN_ALL_phxi(...) __VA_ARGS__
#define VEDUR_WHEN_ALL_psxi(...) __VA_ARGS__
#define VEDUR_WHEN_ALL_pTxi(...) __VA_ARGS__
#define VEDUR_WHEN_ALL_Txi(...) __VA_ARGS__
#define VEDUR_WHEN_ALL_pxi(...) __VA_ARGS__
#define VEDUR_WHEN_DTXI_dTxi(...) __VA_ARGS__
#define VEDUR_WHEN_DTXI_phxi(...)
#define VEDUR_WHEN_DTXI_psxi(...)
#define VEDUR_WHEN_DTXI_pTxi(...)
#define VEDUR_WHEN_TXI_Txi(...) __VA_ARGS__
#define VEDUR_WHEN_TXI_pxi(...)
#define VEDUR_WHEN_PXI_Txi(...)
#define VEDUR_WHEN_PXI_pxi(...) __VA_ARGS__
