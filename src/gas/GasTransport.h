// Transport properties of the gas phase of a gas state: dynamic viscosity,
// thermal conductivity, kinematic viscosity and Prandtl number, by the
// generic (Wilke) rule or by the NASA pair rule for H2, H2O, N2 and O2.
#pragma once

#include "gas/GasModel.h"

// Generic rule; -1 in all four results when a component has no viscosity or
// conductivity function. Nothing when the object's computeTransport is 0.
void Gas_computeTransportProperties(GasCache* object, GasModel* model);
// NASA rule on the model's pair table (Gas_setupTransportPropertiesNASA).
void Gas_computeTransportPropertiesNASA(GasCache* object, GasModel* model);
// Whether every component has a viscosity and a conductivity function.
bool Gas_hasTransportData(const GasModel* model);
// A transport result of an object (viscosity, conductivity, kinematic
// viscosity or Prandtl number) as the caller gets it: an object made without
// transport properties (flags without bit 0), or a gas whose data set gives
// no transport data for a component, answers -1 with a message at every call
// saying why (functionName: the exported function called).
double gasTransportRefused(const char* functionName, GasCache* object, const GasModel* model, double value);
inline double gasTransportResult(const char* functionName, GasCache* object, const GasModel* model, double value) {
    if (__builtin_expect(value == -1 || !object->computeTransport, 0))
        return gasTransportRefused(functionName, object, model, value);
    return value;
}

// A scalar field of an object's state as an exported function returns it:
// the field, a transport field through gasTransportResult.
template <double GasCache::*field>
inline double gasStateField(const char*, GasCache* o, const GasModel*) {
    return o->*field;
}
template <>
inline double gasStateField<&GasCache::eta>(const char* fn, GasCache* o, const GasModel* m) {
    return gasTransportResult(fn, o, m, o->eta);
}
template <>
inline double gasStateField<&GasCache::lambda>(const char* fn, GasCache* o, const GasModel* m) {
    return gasTransportResult(fn, o, m, o->lambda);
}
template <>
inline double gasStateField<&GasCache::Pr>(const char* fn, GasCache* o, const GasModel* m) {
    return gasTransportResult(fn, o, m, o->Pr);
}

// Stores the pair table of the NASA rule in the model and returns 1 when
// every component has transport functions and every pair has data; else 0
// and nothing stored.
int Gas_setupTransportPropertiesNASA(GasModel* model);
