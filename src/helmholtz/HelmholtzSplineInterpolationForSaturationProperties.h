// Saturation table of a fluid described by a Helmholtz equation of state:
// the fluid operations of the table come from the equation of state and the
// fluid's transport model. The table is either computed or a private copy of
// one of the built-in tables (CO2, ETHANOL, R134A, R1234YF, R404APPF,
// R407CPPF, R410APPF, R507APPF, WATER), and can be moved to a reference state
// of enthalpy and entropy together with the equation of state.
#pragma once

#include <string>

#include "helmholtz/HelmholtzEquationOfStateVLE.h"
#include "helmholtz/SplineInterpolationForSaturationProperties.h"

namespace Vedur {

namespace Helmholtz {
namespace TransportProperties {
class BaseTransportProperties;
}  // namespace TransportProperties
}  // namespace Helmholtz

class HelmholtzSplineInterpolationForSaturationProperties : public SplineInterpolationForSaturationProperties {
public:
    // Neither is owned; the transport model may be null (no transport
    // properties: 1e-20).
    HelmholtzSplineInterpolationForSaturationProperties(
        Helmholtz::HelmholtzEquationOfStateVLE* equationOfState,
        Helmholtz::TransportProperties::BaseTransportProperties* transportModel);

    void getOnePhaseState_dT(double d, double T, double* p, double* h, double* s, double* cp, double* beta,
                             double* kappa) override;
    void getOnePhaseTransportProperties_dT(double d, double T, StatePointData* state) override;
    bool CalculateSaturationProperties(double T, StatePointData* bubble, StatePointData* dew) override;
    // Re-bases the equation of state and moves the table's enthalpy and
    // entropy rows with it, so that both agree at one saturated liquid:
    // IIR (200 kJ/kg, 1 kJ/(kg K) at 273.15 K), NBP (0, 0 at 101325 Pa),
    // TRP (0, 0 at the lowest temperature), ASHRAE (0, 0 at 233.15 K), OTH (h
    // and s at the given (T, d); the fluid's stored point when T or d is not
    // positive), OT0 nothing. The splines are not refitted.
    void ReferenceState(ReferenceStates state, double T, double d, double h, double s,
                        RefrigerantProperties* properties) override;
    // The reference state last applied (NoReferenceState: none, the
    // equation's own constants hold).
    ReferenceStates activeReference = NoReferenceState;

    // Takes a copy of the built-in table of the medium (exact, case-sensitive
    // name); leaves the table empty for any other name.
    void LinkSaturationData(const std::string& mediumName);
    // Computes the table with the equation's start densities and point count.
    void TableSaturationProperties2(int mode, RefrigerantProperties* properties);

    Helmholtz::HelmholtzEquationOfStateVLE* equationOfState;
    Helmholtz::TransportProperties::BaseTransportProperties* transportModel;

private:
    // Viscosity and conductivity at the state's d and T from its cp, beta,
    // kappa and cp0R.
    void transportOf(StatePointData* state);
    // Density at (T, p) on the side of the saturation line p lies on.
    double densityAt(double T, double p);
};

}  // namespace Vedur
