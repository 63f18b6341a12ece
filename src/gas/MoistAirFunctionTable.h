// The lists of the exported moist-air and humid-gas functions. The
// name-based and object moist-air families, the humid-gas functions on
// objects, the name-based dew and wet-bulb functions, the public header and
// the family tests are all expanded from them.
#pragma once

// Moist-air families (two-component gases, the dry gas being the one other
// component): X(word, field, kind, SUF, slot).
//   field  the object's field read after the slot
//   kind   S: the field; N: entry n of the array field, n in 0 .. nc-1;
//          F: entry n, n in 0 .. nc-2; W: the entry of the condensing
//          component in the array field
//   SUF    the inputs (pTphi, pThumRatio, humRatio, pT)
//   slot   the step that sets the state (VEDUR_MOISTAIR_SLOT_<slot>)
#define VEDUR_MOISTAIR_COMMON_MEMBERS(X, SUF, slot)                   \
    X(specificIsobaricHeatCapacity, cp, S, SUF, slot)                 \
    X(specificIsochoricHeatCapacity, cv, S, SUF, slot)                \
    X(isobaricThermalExpansionCoefficient, beta, S, SUF, slot)        \
    X(isothermalCompressibility, kappa, S, SUF, slot)                 \
    X(speedOfSound, w, S, SUF, slot)                                  \
    X(densityDerivativeWRTspecificEnthalpy, drhodh_pxi, S, SUF, slot) \
    X(densityDerivativeWRTpressure, drhodp_hxi, S, SUF, slot)         \
    X(densityDerivativeWRTmassFraction, drhodxi_phxi, F, SUF, slot)   \
    X(partialPressure, p_i, N, SUF, slot)                             \
    X(gaseousMassFraction, xi_vapour, S, SUF, slot)                   \
    X(specificEnthalpy1px, h1px, S, SUF, slot)                        \
    X(prandtlNumber, Pr, S, SUF, slot)                                \
    X(thermalConductivity, lambda, S, SUF, slot)                      \
    X(dynamicViscosity, eta, S, SUF, slot)

#define VEDUR_MOISTAIR_MEMBERS(X)                                                                               \
    X(density, d, S, pTphi, PTPHI) X(specificEnthalpy, h, S, pTphi, PTPHI) X(specificEntropy, s, S, pTphi, PTPHI) \
        X(waterMassFraction, xi, W, pTphi, PTPHI) X(averageMolarMass, M, S, pTphi, PTPHI)                         \
            X(humidityRatio, humRatio, S, pTphi, PTPHI) VEDUR_MOISTAIR_COMMON_MEMBERS(X, pTphi, PTPHI)            \
                X(density, d, S, pThumRatio, PTX) X(specificEnthalpy, h, S, pThumRatio, PTX)                      \
                    X(specificEntropy, s, S, pThumRatio, PTX) X(relativeHumidity, phi, S, pThumRatio, PTX)        \
                        VEDUR_MOISTAIR_COMMON_MEMBERS(X, pThumRatio, PTX)                                         \
                            X(waterMassFraction, xi, W, humRatio, HUMRATIO)                                       \
                                X(averageMolarMass, M, S, humRatio, HUMRATIO)                                     \
                                    X(saturationMassFraction, xi_s, S, pT, SATURATION_XI)                         \
                                        X(saturationHumidityRatio, humRatio_s, S, pT, SATURATION_X)

// The doubles of each input suffix as parameters (with a trailing comma).
#define VEDUR_MOISTAIR_PARAMS_pTphi double p, double T, double phi,
#define VEDUR_MOISTAIR_PARAMS_pThumRatio double p, double T, double humRatio,
#define VEDUR_MOISTAIR_PARAMS_humRatio double humRatio,
#define VEDUR_MOISTAIR_PARAMS_pT double p, double T,
// The kinds of those doubles.
#define VEDUR_MOISTAIR_INPUTS_pTphi {positiveInput("p", p), positiveInput("T", T), percentInput("phi", phi)}
#define VEDUR_MOISTAIR_INPUTS_pThumRatio \
    {positiveInput("p", p), positiveInput("T", T), nonNegativeInput("humRatio", humRatio)}
#define VEDUR_MOISTAIR_INPUTS_humRatio {nonNegativeInput("humRatio", humRatio)}
#define VEDUR_MOISTAIR_INPUTS_pT {positiveInput("p", p), positiveInput("T", T)}
#define VEDUR_MOISTAIR_INDEX_S
#define VEDUR_MOISTAIR_INDEX_W
#define VEDUR_MOISTAIR_INDEX_N int n,
#define VEDUR_MOISTAIR_INDEX_F int n,

// Exported names: prefix, word, '_' and the suffix ('n' appended for the
// indexed members).
#define VEDUR_MOISTAIR_SUFFIX_S(SUF) _##SUF
#define VEDUR_MOISTAIR_SUFFIX_W(SUF) _##SUF
#define VEDUR_MOISTAIR_SUFFIX_N(SUF) _##SUF##n
#define VEDUR_MOISTAIR_SUFFIX_F(SUF) _##SUF##n
#define VEDUR_MOISTAIR_CAT3_(a, b, c) a##b##c
#define VEDUR_MOISTAIR_CAT3(a, b, c) VEDUR_MOISTAIR_CAT3_(a, b, c)
#define VEDUR_MOISTAIR_NAME(prefix, word, kind, SUF) \
    VEDUR_MOISTAIR_CAT3(prefix, word, VEDUR_MOISTAIR_SUFFIX_##kind(SUF))

// Humid-gas functions with one result: X(prefix, name, inputs, null, family,
// result). The object function is Vedur_<prefix>_<name>(doubles, vector,
// object) and gives `null` without an object; the families BOTH_* also have
// the name-based Vedur_GasFunctions_<name>(doubles, vector, name, nc,
// condensingIndex), NAME_TWO has only that (marks below). result is an
// expression of the object o, the model m, the doubles and the vector (xi or
// xi_dg); checkedCall tells the object function whether the caller is outside
// the library.
#define VEDUR_HUMID_GAS_MEMBERS(X)                                                                                  \
    X(MoistAir, Y_pTwetBulbhumRatioxidg, pTwetBulbx_dg, -1e300, OBJECT,                                             \
      m->computeY_pTwetBulbhumRatioxidg(xi_dg, o, m, p, TwetBulb, humRatio))                                        \
    X(GasMixture, dewTemperature_phxi, ph_xi, -1e30, BOTH_ANY_NULL, m->dewTemperature_phxi(xi, o, m, p, h))         \
    X(GasMixture, dewTemperature_pTphixidg, pTphi_dg, -1e30, BOTH_TWO,                                             \
      dewTemperatureOfRelativeHumidity(xi_dg, o, m, p, T, phi))                                                     \
    X(GasMixture, wetBulbTemperatureLiquid_phxi, ph_xi, -1e30, BOTH_ANY, m->wetBulbTemperatureLiq_phxi(xi, o, m, p, h)) \
    X(GasMixture, wetBulbTemperatureLiquid_psxi, ps_xi, -1e30, BOTH_ANY, m->wetBulbTemperatureLiq_psxi(xi, o, m, p, s)) \
    X(GasMixture, wetBulbTemperatureLiquid_pTxi, pT_xi, -1e30, BOTH_ANY, m->wetBulbTemperatureLiq_pTxi(xi, o, m, p, T)) \
    X(GasMixture, wetBulbTemperatureSolid_phxi, ph_xi, -1e30, BOTH_ANY,                                            \
      m->wetBulbTemperatureSolid_phxi(xi, o, m, p, h))                                                              \
    X(GasMixture, wetBulbTemperatureSolid_psxi, ps_xi, -1e30, BOTH_ANY,                                            \
      m->wetBulbTemperatureSolid_psxi(xi, o, m, p, s))                                                              \
    X(GasMixture, wetBulbTemperatureSolid_pTxi, pT_xi, -1e30, BOTH_ANY,                                            \
      m->wetBulbTemperatureSolid_pTxi(xi, o, m, p, T))                                                              \
    X(GasMixture, wetBulbTemperatureLiquid_pTphixidg, pTphi_dg, -1, NAME_TWO,                                      \
      wetBulbOfRelativeHumidity(xi_dg, o, m, p, T, phi, false))                                                     \
    X(GasMixture, wetBulbTemperatureSolid_pTphixidg, pTphi_dg, -1, NAME_TWO,                                       \
      wetBulbOfRelativeHumidity(xi_dg, o, m, p, T, phi, true))                                                      \
    X(GasMixture, temperature_pdxi, pd_xi, -1e30, OBJECT,                                                          \
      (m->setState_pdxi(xi, o, m, p, d), checkedCall ? noteGasStateTemperature(fn, o) : void(), o->T))               \
    X(MoistAir, Y_phxi, ph_xi, -1e30, OBJECT, (m->setState_phxi(xi, o, m, p, h), o->Y))                              \
    X(MoistAir, Y_pTxi, pT_xi, -1e30, OBJECT, (m->setState_pTxi(xi, o, m, p, T), o->Y))                              \
    X(MoistAir, Y_pTphixidg, pTphi_dg, -1e30, OBJECT, (m->setState_pTphixidg(xi_dg, o, m, p, T, phi), o->Y))         \
    X(MoistAir, humRatio_pTphixidg, pTphi_dg, -1e30, OBJECT,                                                        \
      (m->setState_pTphixidg(xi_dg, o, m, p, T, phi), o->humRatio))                                                 \
    X(MoistAir, phi_pYhumRatioxidg, pYx_dg, -1e30, OBJECT,                                                          \
      (m->setState_pYhumRatioxidg(xi_dg, o, m, p, Y, humRatio), o->phi))                                            \
    X(MoistAir, phi_pThumRatioxidg, pTx_dg, -1e30, OBJECT,                                                          \
      (m->setState_pThumRatioxidg(xi_dg, o, m, p, T, humRatio), o->phi))

// Mass-fraction vectors of humid states: X(name, inputs, slot); the object's
// setState_<slot>, then its complete composition into the caller's array.
#define VEDUR_HUMID_GAS_VECTOR_MEMBERS(X)                             \
    X(massFractionVector_pThumRatioxidg, pTx_dg, pThumRatioxidg)       \
    X(massFractionVector_pTxiVaporxidg, pTxiVapor_dg, pTxiVaporxidg)  \
    X(massFractionVector_phxiVaporxidg, phxiVapor_dg, phxiVaporxidg)

// Parameters of the humid-gas inputs: the doubles and the vector.
#define VEDUR_HUMID_PARAMS_pTwetBulbx_dg double p, double TwetBulb, double humRatio, const double* xi_dg,
#define VEDUR_HUMID_PARAMS_ph_xi double p, double h, const double* xi,
#define VEDUR_HUMID_PARAMS_ps_xi double p, double s, const double* xi,
#define VEDUR_HUMID_PARAMS_pT_xi double p, double T, const double* xi,
#define VEDUR_HUMID_PARAMS_pd_xi double p, double d, const double* xi,
#define VEDUR_HUMID_PARAMS_pTphi_dg double p, double T, double phi, const double* xi_dg,
#define VEDUR_HUMID_PARAMS_pYx_dg double p, double Y, double humRatio, const double* xi_dg,
#define VEDUR_HUMID_PARAMS_pTx_dg double p, double T, double humRatio, const double* xi_dg,
#define VEDUR_HUMID_PARAMS_pTxiVapor_dg double p, double T, double xiVapor, const double* xi_dg,
#define VEDUR_HUMID_PARAMS_phxiVapor_dg double p, double h, double xiVapor, const double* xi_dg,
// The kinds of the doubles of each humid-gas input form, the vector the form
// takes (xi or xi_dg) and what it holds.
#define VEDUR_HUMID_INPUTS_pTwetBulbx_dg \
    {positiveInput("p", p), positiveInput("TwetBulb", TwetBulb), nonNegativeInput("humRatio", humRatio)}
#define VEDUR_HUMID_INPUTS_ph_xi {positiveInput("p", p), finiteInput("h", h)}
#define VEDUR_HUMID_INPUTS_ps_xi {positiveInput("p", p), finiteInput("s", s)}
#define VEDUR_HUMID_INPUTS_pT_xi {positiveInput("p", p), positiveInput("T", T)}
#define VEDUR_HUMID_INPUTS_pd_xi {positiveInput("p", p), positiveInput("d", d)}
#define VEDUR_HUMID_INPUTS_pTphi_dg {positiveInput("p", p), positiveInput("T", T), percentInput("phi", phi)}
#define VEDUR_HUMID_INPUTS_pYx_dg {positiveInput("p", p), finiteInput("Y", Y), nonNegativeInput("humRatio", humRatio)}
#define VEDUR_HUMID_INPUTS_pTx_dg \
    {positiveInput("p", p), positiveInput("T", T), nonNegativeInput("humRatio", humRatio)}
#define VEDUR_HUMID_INPUTS_pTxiVapor_dg \
    {positiveInput("p", p), positiveInput("T", T), unitRangeInput("xiVapor", xiVapor)}
#define VEDUR_HUMID_INPUTS_phxiVapor_dg {positiveInput("p", p), finiteInput("h", h), unitRangeInput("xiVapor", xiVapor)}
#define VEDUR_HUMID_VECTOR_pTwetBulbx_dg xi_dg
#define VEDUR_HUMID_VECTOR_KIND_pTwetBulbx_dg GasVector::DryGas
#define VEDUR_HUMID_VECTOR_ph_xi xi
#define VEDUR_HUMID_VECTOR_KIND_ph_xi GasVector::Mixture
#define VEDUR_HUMID_VECTOR_ps_xi xi
#define VEDUR_HUMID_VECTOR_KIND_ps_xi GasVector::Mixture
#define VEDUR_HUMID_VECTOR_pT_xi xi
#define VEDUR_HUMID_VECTOR_KIND_pT_xi GasVector::Mixture
#define VEDUR_HUMID_VECTOR_pd_xi xi
#define VEDUR_HUMID_VECTOR_KIND_pd_xi GasVector::Mixture
#define VEDUR_HUMID_VECTOR_pTphi_dg xi_dg
#define VEDUR_HUMID_VECTOR_KIND_pTphi_dg GasVector::DryGas
#define VEDUR_HUMID_VECTOR_pYx_dg xi_dg
#define VEDUR_HUMID_VECTOR_KIND_pYx_dg GasVector::DryGas
#define VEDUR_HUMID_VECTOR_pTx_dg xi_dg
#define VEDUR_HUMID_VECTOR_KIND_pTx_dg GasVector::DryGas
#define VEDUR_HUMID_VECTOR_pTxiVapor_dg xi_dg
#define VEDUR_HUMID_VECTOR_KIND_pTxiVapor_dg GasVector::DryGas
#define VEDUR_HUMID_VECTOR_phxiVapor_dg xi_dg
#define VEDUR_HUMID_VECTOR_KIND_phxiVapor_dg GasVector::DryGas
// The mixture vector of a name-based form (dry-gas vectors of the
// name-based forms belong to two-component gases and hold no fraction).
#define VEDUR_HUMID_NAME_XI_pTwetBulbx_dg nullptr
#define VEDUR_HUMID_NAME_XI_ph_xi xi
#define VEDUR_HUMID_NAME_XI_ps_xi xi
#define VEDUR_HUMID_NAME_XI_pT_xi xi
#define VEDUR_HUMID_NAME_XI_pd_xi xi
#define VEDUR_HUMID_NAME_XI_pTphi_dg nullptr
// The humid-input rule: the relative humidity of a (p, T, phi) form must
// leave the vapour partial pressure below p, a vapour mass fraction must
// leave some dry gas (a finite humidity ratio).
#define VEDUR_HUMID_STATE_POSSIBLE_pTphi_dg(fn, route, m) humidStatePossible(fn, route, m, p, T, phi)
#define VEDUR_HUMID_STATE_POSSIBLE_pTwetBulbx_dg(fn, route, m) true
#define VEDUR_HUMID_STATE_POSSIBLE_ph_xi(fn, route, m) true
#define VEDUR_HUMID_STATE_POSSIBLE_ps_xi(fn, route, m) true
#define VEDUR_HUMID_STATE_POSSIBLE_pT_xi(fn, route, m) true
#define VEDUR_HUMID_STATE_POSSIBLE_pd_xi(fn, route, m) true
#define VEDUR_HUMID_STATE_POSSIBLE_pYx_dg(fn, route, m) true
#define VEDUR_HUMID_STATE_POSSIBLE_pTx_dg(fn, route, m) true
#define VEDUR_HUMID_STATE_POSSIBLE_pTxiVapor_dg(fn, route, m) humidVapourPossible(fn, route, m, p, T, xiVapor)
#define VEDUR_HUMID_STATE_POSSIBLE_phxiVapor_dg(fn, route, m) humidVapourPossible(fn, route, m, p, 0, xiVapor)

// The doubles of the vector members as the slot takes them.
#define VEDUR_HUMID_ARGS_pTx_dg p, T, humRatio
#define VEDUR_HUMID_ARGS_pTxiVapor_dg p, T, xiVapor
#define VEDUR_HUMID_ARGS_phxiVapor_dg p, h, xiVapor
// The composition a name-based member passes to the model request: its xi
// (BOTH_ANY), none for the dew point of (p, h, xi) and the dry-gas inputs.

// Family marks: whether there is an object function (IN_OBJECT) and a
// name-based one (IN_NAME), whether the name-based one needs nc = 2
// (ONLY_TWO; otherwise nc may be 1 or the model's count) and the composition
// of its model request (LOOKUP_XI).
#define VEDUR_HUMID_IN_OBJECT_OBJECT(...) __VA_ARGS__
#define VEDUR_HUMID_IN_OBJECT_BOTH_ANY(...) __VA_ARGS__
#define VEDUR_HUMID_IN_OBJECT_BOTH_ANY_NULL(...) __VA_ARGS__
#define VEDUR_HUMID_IN_OBJECT_BOTH_TWO(...) __VA_ARGS__
#define VEDUR_HUMID_IN_OBJECT_NAME_TWO(...)
#define VEDUR_HUMID_IN_NAME_OBJECT(...)
#define VEDUR_HUMID_IN_NAME_BOTH_ANY(...) __VA_ARGS__
#define VEDUR_HUMID_IN_NAME_BOTH_ANY_NULL(...) __VA_ARGS__
#define VEDUR_HUMID_IN_NAME_BOTH_TWO(...) __VA_ARGS__
#define VEDUR_HUMID_IN_NAME_NAME_TWO(...) __VA_ARGS__
#define VEDUR_HUMID_ONLY_TWO_BOTH_ANY false
#define VEDUR_HUMID_ONLY_TWO_BOTH_ANY_NULL false
#define VEDUR_HUMID_ONLY_TWO_BOTH_TWO true
#define VEDUR_HUMID_ONLY_TWO_NAME_TWO true
#define VEDUR_HUMID_LOOKUP_XI_BOTH_ANY xi
#define VEDUR_HUMID_LOOKUP_XI_BOTH_ANY_NULL nullptr
#define VEDUR_HUMID_LOOKUP_XI_BOTH_TWO nullptr
#define VEDUR_HUMID_LOOKUP_XI_NAME_TWO nullptr

#define VEDUR_MOISTAIR_TEXT_(...) #__VA_ARGS__
// The text of a macro's expansion, commas included.
#define VEDUR_MOISTAIR_TEXT(...) VEDUR_MOISTAIR_TEXT_(__VA_ARGS__)
