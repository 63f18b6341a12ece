// Transport model of the fluid "WATER": the viscosity of the IAPWS 2008
// formulation and the thermal conductivity of the IAPWS 2011 formulation,
// both with their critical enhancements.
#pragma once

#include "helmholtz/BaseTransportProperties.h"

namespace Vedur {
namespace Helmholtz {
namespace TransportProperties {

class TransportPropertiesWater : public BaseTransportProperties {
public:
    // equationOfState (not owned) must be the water equation of state.
    explicit TransportPropertiesWater(HelmholtzEquationOfState* equationOfState);
    ~TransportPropertiesWater() override;
};

// Critical-enhancement factor mu2 of the IAPWS 2008 viscosity at (d, T)
// with the isothermal compressibility kappa (1/Pa).
double eta_c2_Water(double d, double T, double kappa, const HelmholtzEquationOfState* equationOfState);
// Correlation length xi (m) of that enhancement; 0 outside the critical
// region.
double xi_Water(double d, double T, double kappa, const HelmholtzEquationOfState* equationOfState);

}  // namespace TransportProperties
}  // namespace Helmholtz
}  // namespace Vedur
