// The lists of the exported single-result gas functions. The name-based
// family, the object family, the single-result block functions, the public
// header and the family tests are all expanded from them.
#pragma once

// State members: X(word, field, kind, SUF). The model's setState_<SUF> brings
// the object to the state given by the two doubles of SUF; the member returns
// the object's field (kind S), or entry n of the object's array field with n
// in 0 .. nc-1 (kind N) or 0 .. nc-2 (kind F, one entry per independent mass
// fraction); members of kinds N and F carry an 'n' after SUF.
#define VEDUR_GAS_LEADING_phxi(X) X(density, d, S, phxi) X(specificEntropy, s, S, phxi) X(temperature, T, S, phxi)
#define VEDUR_GAS_LEADING_psxi(X) X(density, d, S, psxi) X(specificEnthalpy, h, S, psxi) X(temperature, T, S, psxi)
#define VEDUR_GAS_LEADING_pTxi(X) \
    X(density, d, S, pTxi) X(specificEnthalpy, h, S, pTxi) X(specificEntropy, s, S, pTxi)

#define VEDUR_GAS_COMMON_MEMBERS(X, SUF)                              \
    X(specificIsobaricHeatCapacity, cp, S, SUF)                       \
    X(specificIsochoricHeatCapacity, cv, S, SUF)                      \
    X(isobaricThermalExpansionCoefficient, beta, S, SUF)              \
    X(isothermalCompressibility, kappa, S, SUF)                       \
    X(speedOfSound, w, S, SUF)                                        \
    X(densityDerivativeWRTspecificEnthalpy, drhodh_pxi, S, SUF)       \
    X(densityDerivativeWRTpressure, drhodp_hxi, S, SUF)               \
    X(densityDerivativeWRTmassFraction, drhodxi_phxi, F, SUF)         \
    X(partialPressure, p_i, N, SUF)                                   \
    X(gaseousMassFraction, xi_vapour, S, SUF)                         \
    X(relativeHumidity, phi, S, SUF)                                  \
    X(saturationMassFraction, xi_s, S, SUF)                           \
    X(saturationHumidityRatio, humRatio_s, S, SUF)                    \
    X(specificEnthalpy1px, h1px, S, SUF)                              \
    X(prandtlNumber, Pr, S, SUF)                                      \
    X(thermalConductivity, lambda, S, SUF)                            \
    X(dynamicViscosity, eta, S, SUF)

#define VEDUR_GAS_STATE_MEMBERS(X)                                                                   \
    VEDUR_GAS_LEADING_phxi(X) VEDUR_GAS_COMMON_MEMBERS(X, phxi) VEDUR_GAS_LEADING_psxi(X)           \
        VEDUR_GAS_COMMON_MEMBERS(X, psxi) VEDUR_GAS_LEADING_pTxi(X) VEDUR_GAS_COMMON_MEMBERS(X, pTxi) \
            X(specificEntropyOfPureGas, s_i, N, pTxi)

// Temperature, composition and constant members: X(word, SUF, slot, result,
// family). SUF names the inputs (NONE: no suffix); slot is the operation that
// sets the state (NOSLOT: none); result is the value read, an expression of
// the object o, the model m and the index n; family is BOTH, NAME (name-based
// only) or OBJECT (object only).
#define VEDUR_GAS_OTHER_MEMBERS(X)                                                                                   \
    X(saturationPartialPressure, T, PURE_T, saturationPressureResult(fn, o, m), BOTH)         \
    X(specificEnthalpyOfVaporisation, T, PURE_T, condensingResult(fn, o, m, o->dh_vap, "enthalpy of vaporisation"), BOTH) \
    X(specificEnthalpyOfDesublimation, T, PURE_T, condensingResult(fn, o, m, o->dh_subl, "enthalpy of desublimation"), BOTH) \
    X(specificEnthalpyOfPureGas, Tn, PURE_T, o->h_i[n], BOTH)                                                        \
    X(specificIsobaricHeatCapacityOfPureGas, Tn, PURE_T, o->cp_i[n], BOTH)                                           \
    X(saturationPartialPressure, pT, PURE_pT, saturationPressureResult(fn, o, m), NAME)       \
    X(averageMolarMass, xi, MIXTURE, o->M, BOTH)                                                                     \
    X(humidityRatio, xi, MIXTURE, o->humRatio, BOTH)                                                                 \
    X(molarMass, n, NOSLOT, m->M_i[n], BOTH)                                                                         \
    X(specificEnthalpyOfFormation, n, NOSLOT, formationEnthalpyResult(fn, o, m, n), BOTH)                                    \
    X(freezingPoint, NONE, NOSLOT, condensingResult(fn, o, m, m->T_freeze, "freezing point"), BOTH)                  \
    X(fractionSolidWRTnonGaseousMass, phxi, STATE_phxi, o->fractionSolid, OBJECT)

// Single-result block functions on objects: X(name, SUF, result, kind) with
// the state set by setState_<SUF> (setSimpleCondensingProperties_<pair> for
// SUF SC_phxi and SC_pTxi); kind S, or F/N with an index n as above.
#define VEDUR_GAS_BLOCK_MEMBERS(X)                        \
    X(temperature_phxi, SC_phxi, o->T, S)                 \
    X(temperature_psxi, psxi, o->T, S)                    \
    X(specificEnthalpy_psxi, psxi, o->h, S)               \
    X(specificEnthalpy_pTxi, SC_pTxi, o->h, S)            \
    X(specificEntropy_pTxi, pTxi, o->s, S)                \
    X(specificEntropy_phxi, phxi, o->s, S)                \
    X(dhdT_pxi_pTxi, pTxi, 1 / o->dTdh_pxi, S)            \
    X(dhdp_Txi_pTxi, pTxi, o->dhdp_Txi, S)                \
    X(dhdxi_pT_pTxi, pTxi, o->dhdxi_pTxi[n], N)           \
    X(dd_dT_pxi_pTxi, pTxi, o->drhodT_pxi, S)             \
    X(dd_dp_Txi_pTxi, pTxi, o->drhodp_Txi, S)             \
    X(dd_dxi_pT_pTxi, pTxi, o->drhodxi_pTxi[n], F)

// Derivative members of the object family: X(word, result) with the state
// set at (p, h); the result is an expression of the object o, the model m
// and the rates der_p, der_h and der_xi.
#define VEDUR_GAS_DERIVATIVE_MEMBERS(X)                                                                       \
    X(temperature, der_p * o->dTdp_hxi + der_h * o->dTdh_pxi)                                                 \
    X(density, der_p * o->drhodp_hxi + der_h * o->drhodh_pxi + compositionRate(o, m, der_xi))                \
    X(densityDerivativeWRTspecificEnthalpy, der_h * o->d2rhodh2_pxi + der_p * o->d2rhodhdp_xi)                \
    X(densityDerivativeWRTpressure, der_p * o->d2rhodp2_hxi + der_h * o->d2rhodhdp_xi)                        \
    X(specificIsobaricHeatCapacity, der_p * o->dcpdT * o->dTdp_hxi + der_h * o->dcpdT / o->cp)

// The doubles of each input suffix as parameters (with a trailing comma) and
// as arguments, the composition the model request gets, and the exported name.
#define VEDUR_GAS_PARAMS_phxi double p, double h, const double* xi,
#define VEDUR_GAS_PARAMS_psxi double p, double s, const double* xi,
#define VEDUR_GAS_PARAMS_pTxi double p, double T, const double* xi,
#define VEDUR_GAS_PARAMS_T double T,
#define VEDUR_GAS_PARAMS_Tn double T, int n,
#define VEDUR_GAS_PARAMS_pT double p, double T,
#define VEDUR_GAS_PARAMS_xi const double* xi,
#define VEDUR_GAS_PARAMS_n int n,
#define VEDUR_GAS_PARAMS_NONE
#define VEDUR_GAS_PARAMS_SC_phxi VEDUR_GAS_PARAMS_phxi
#define VEDUR_GAS_PARAMS_SC_pTxi VEDUR_GAS_PARAMS_pTxi
#define VEDUR_GAS_STATE_INDEX_S
#define VEDUR_GAS_STATE_INDEX_N int n,
#define VEDUR_GAS_STATE_INDEX_F int n,

// The kinds of the doubles of each input suffix (an initializer list of
// Vedur::Input).
#define VEDUR_GAS_INPUTS_phxi {positiveInput("p", p), finiteInput("h", h)}
#define VEDUR_GAS_INPUTS_psxi {positiveInput("p", p), finiteInput("s", s)}
#define VEDUR_GAS_INPUTS_pTxi {positiveInput("p", p), positiveInput("T", T)}
#define VEDUR_GAS_INPUTS_T {positiveInput("T", T)}
#define VEDUR_GAS_INPUTS_Tn {positiveInput("T", T)}
#define VEDUR_GAS_INPUTS_pT {positiveInput("p", p), positiveInput("T", T)}
#define VEDUR_GAS_INPUTS_xi {}
#define VEDUR_GAS_INPUTS_n {}
#define VEDUR_GAS_INPUTS_NONE {}
#define VEDUR_GAS_INPUTS_SC_phxi VEDUR_GAS_INPUTS_phxi
#define VEDUR_GAS_INPUTS_SC_pTxi VEDUR_GAS_INPUTS_pTxi

#define VEDUR_GAS_XI_phxi xi
#define VEDUR_GAS_XI_psxi xi
#define VEDUR_GAS_XI_pTxi xi
#define VEDUR_GAS_XI_T nullptr
#define VEDUR_GAS_XI_Tn nullptr
#define VEDUR_GAS_XI_pT nullptr
#define VEDUR_GAS_XI_xi xi
#define VEDUR_GAS_XI_n nullptr
#define VEDUR_GAS_XI_NONE nullptr
#define VEDUR_GAS_XI_SC_phxi xi
#define VEDUR_GAS_XI_SC_pTxi xi

// Exported names: prefix, word, '_' and the suffix ('n' appended for indexed
// state members; no suffix for NONE).
#define VEDUR_GAS_SUFFIX_S(SUF) _##SUF
#define VEDUR_GAS_SUFFIX_N(SUF) _##SUF##n
#define VEDUR_GAS_SUFFIX_F(SUF) _##SUF##n
#define VEDUR_GAS_CAT3_(a, b, c) a##b##c
#define VEDUR_GAS_CAT3(a, b, c) VEDUR_GAS_CAT3_(a, b, c)
#define VEDUR_GAS_STATE_NAME(prefix, word, kind, SUF) VEDUR_GAS_CAT3(prefix, word, VEDUR_GAS_SUFFIX_##kind(SUF))
#define VEDUR_GAS_OTHER_SUFFIX_T _T
#define VEDUR_GAS_OTHER_SUFFIX_Tn _Tn
#define VEDUR_GAS_OTHER_SUFFIX_pT _pT
#define VEDUR_GAS_OTHER_SUFFIX_xi _xi
#define VEDUR_GAS_OTHER_SUFFIX_n _n
#define VEDUR_GAS_OTHER_SUFFIX_NONE
#define VEDUR_GAS_OTHER_SUFFIX_phxi _phxi
#define VEDUR_GAS_OTHER_NAME(prefix, word, SUF) VEDUR_GAS_CAT3(prefix, word, VEDUR_GAS_OTHER_SUFFIX_##SUF)

// Family marks: whether a member exists in the name-based (NAME) and in the
// object family (OBJECT).
#define VEDUR_GAS_IN_NAME_BOTH(...) __VA_ARGS__
#define VEDUR_GAS_IN_NAME_NAME(...) __VA_ARGS__
#define VEDUR_GAS_IN_NAME_OBJECT(...)
#define VEDUR_GAS_IN_OBJECT_BOTH(...) __VA_ARGS__
#define VEDUR_GAS_IN_OBJECT_NAME(...)
#define VEDUR_GAS_IN_OBJECT_OBJECT(...) __VA_ARGS__

#define VEDUR_GAS_TEXT_(...) #__VA_ARGS__
// The text of a macro's expansion, commas included.
#define VEDUR_GAS_TEXT(...) VEDUR_GAS_TEXT_(__VA_ARGS__)
