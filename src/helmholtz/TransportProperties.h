// The transport models of the Helmholtz fluids, for their users (the
// solver, its saturation table and the solvers that build them directly):
//   BaseTransportProperties     evaluation (TransportProperties, SurfaceTension)
//   TransportPropertiesCData    models chosen from the coefficient records
//   TransportPropertiesWater    the water formulations
#pragma once

#include "helmholtz/BaseTransportProperties.h"
#include "helmholtz/TransportPropertiesCData.h"
#include "helmholtz/TransportPropertiesWater.h"
