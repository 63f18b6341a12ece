// The equation of state of a pure fluid with what it needs at its phase
// boundary: density at given temperature and pressure, the saturated liquid
// and vapour at a temperature (phase equilibrium), and the ancillary
// equations of the coefficient record (saturated densities, vapour and
// liquid pressure, melting and sublimation pressure).
#pragma once

#include <memory>
#include <string>

#include "helmholtz/HelmholtzEquationOfState.h"
#include "helmholtz/SplineInterpolationForSaturationProperties.h"
#include "numerics/Broyden.h"
#include "numerics/Newton1D.h"

namespace Vedur {
namespace Helmholtz {

class HelmholtzEquationOfStateVLE : public HelmholtzEquationOfState {
public:
    HelmholtzEquationOfStateVLE(const std::string& mediumName, const std::string& eosName, bool recalculate,
                                int nSat, const CallbackFunctions* callbacks);
    ~HelmholtzEquationOfStateVLE();

    // (Re)creates the two root finders.
    void InitializeHelmholtzSaturation();

    // Density at (T, p), started from d; returns 1 when the solve converged
    // (d then holds the density, otherwise the last iterate).
    int rho(double T, double p, double& d);

    // Saturated liquid (bubble) and vapour (dew) at T; the d fields on entry
    // are the start densities (0: none). Fills T, d, p, h, s, cp, kappa, beta,
    // cp0R and dpdT of both. False when the solve failed or found one phase.
    bool CalculateSaturationProperties(double T, StatePointData* bubble, StatePointData* dew);

    // Ancillary equations, kg/m3 and Pa; fixed values when the fluid has no
    // such equation (1700 kg/m3 for the liquid density, 0.001 otherwise).
    double BubbleDensity(double T) const;
    double DewDensity(double T) const;
    double VaporPressure(double T) const;
    double LiquidPressure(double T) const;
    // Melting and sublimation pressure in Pa; -1 when the fluid has no such
    // equation or its record is unusable.
    double MeltingPressure(double T) const;
    double SublimationPressure(double T) const;

    // Phase-equilibrium residuals and Jacobian (x[1] liquid, x[2] vapour
    // density in kg/m3, 1-based; data a BroydenUserData with the temperature).
    void OAE(void* data, double* x, double* f);
    void JacobiMatrix(void* data, double* x, double* f, double** J);
    // p(d, T) and its slope dp/dd for the density search; data points to a
    // DensitySearch.
    static void newtonResidualFunction(double d, void* data, double* p, double* dp_dd);

    struct DensitySearch {
        double T;
        const HelmholtzEquationOfStateVLE* eos;
    };

private:
    // The residual part at both phases of the last phase-equilibrium
    // evaluation, reused by the Jacobian at the same point.
    struct PhasePair {
        double T = 0, liquid = 0, vapour = 0;
        FreeEnergyPart L, V;
    };
    const PhasePair& phasePair(double T, double liquid, double vapour);
    // True when (liquid, vapour) is a genuine pair of coexisting phases.
    bool coexisting(double T, double liquid, double vapour);
    double pressure(double d, double T) const;
    double ancillary(AncillaryCoefficients* AncillaryEquations::*slot, double T, bool density,
                     double fallback) const;

    PhasePair lastPair_;

    std::unique_ptr<CBroyden<HelmholtzEquationOfStateVLE, 2>> broyden_;
    CNewton2 newton_{};
};

// Melting pressures of the ices of water in kPa (IAPWS 2011): p_Ih on the
// ice Ih line, p_high on the line of the high-pressure ice (III, V, VI, VII)
// at T; 0 where the line does not reach T.
void MeltingPressure_Water(double T, double& p_high, double& p_Ih);

}  // namespace Helmholtz
}  // namespace Vedur
