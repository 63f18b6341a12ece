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
// Stores the pair table of the NASA rule in the model and returns 1 when
// every component has transport functions and every pair has data; else 0
// and nothing stored.
int Gas_setupTransportPropertiesNASA(GasModel* model);
