// The one list of the exported single-property liquid functions. The
// name-based family, the object family, the public header and the family test
// are all expanded from it.
//
// Each entry is X(word, SUF, field):
//   word   property word of the exported name
//   SUF    input suffix; the model's setter setState_<SUF> brings the object
//          to the state
//   field  the object field returned
#pragma once

#define VEDUR_LIQUID_MEMBERS(X)                                  \
    X(specificEntropy, phxi, s)                                  \
    X(specificEntropy, pTxi, s)                                  \
    X(density, Txi, d)                                           \
    X(specificEnthalpy, Txi, h)                                  \
    X(pressure, Txi, p)                                          \
    X(specificIsobaricHeatCapacity, Txi, cp)                     \
    X(isobaricThermalExpansionCoefficient, Txi, beta)            \
    X(prandtlNumber, Txi, Pr)                                    \
    X(thermalConductivity, Txi, lambda)                          \
    X(dynamicViscosity, Txi, eta)                                \
    X(density, hxi, d)                                           \
    X(pressure, hxi, p)                                          \
    X(temperature, hxi, T)                                       \
    X(specificIsobaricHeatCapacity, hxi, cp)                     \
    X(isobaricThermalExpansionCoefficient, hxi, beta)            \
    X(prandtlNumber, hxi, Pr)                                    \
    X(thermalConductivity, hxi, lambda)                          \
    X(dynamicViscosity, hxi, eta)

// The double inputs of each suffix as parameters and as arguments.
#define VEDUR_LIQUID_PARAMS_phxi double p, double h
#define VEDUR_LIQUID_PARAMS_pTxi double p, double T
#define VEDUR_LIQUID_PARAMS_Txi double T
#define VEDUR_LIQUID_PARAMS_hxi double h
#define VEDUR_LIQUID_ARGS_phxi p, h
#define VEDUR_LIQUID_ARGS_pTxi p, T
#define VEDUR_LIQUID_ARGS_Txi T
#define VEDUR_LIQUID_ARGS_hxi h

// Whether a call of each suffix repeats the input of the state object o holds
// (see Vedur::liquidInputRepeated); never for the suffixes with a pressure.
#define VEDUR_LIQUID_REPEATED_phxi(o) false
#define VEDUR_LIQUID_REPEATED_pTxi(o) false
#define VEDUR_LIQUID_REPEATED_Txi(o) Vedur::liquidInputRepeated(o, T, &LiquidBasePropertyCache::T, 'T', xi)
#define VEDUR_LIQUID_REPEATED_hxi(o) Vedur::liquidInputRepeated(o, h, &LiquidBasePropertyCache::h, 'h', xi)

// The kinds of those doubles (an initializer list of Vedur::Input).
#define VEDUR_LIQUID_INPUTS_phxi {positiveInput("p", p), finiteInput("h", h)}
#define VEDUR_LIQUID_INPUTS_pTxi {positiveInput("p", p), positiveInput("T", T)}
#define VEDUR_LIQUID_INPUTS_Txi {positiveInput("T", T)}
#define VEDUR_LIQUID_INPUTS_hxi {finiteInput("h", h)}

#define VEDUR_LIQUID_TEXT_(...) #__VA_ARGS__
// The text of a macro's expansion, commas included.
#define VEDUR_LIQUID_TEXT(...) VEDUR_LIQUID_TEXT_(__VA_ARGS__)
