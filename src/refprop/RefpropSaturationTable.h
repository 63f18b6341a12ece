// Saturation table of a REFPROP medium (option HYBRIDMODE=TRUE): computed
// once through the library when the solver is built; afterwards every
// saturation state of the medium comes from its splines.
#pragma once

#include "helmholtz/SplineInterpolationForSaturationProperties.h"
#include "refprop/RefpropApi.h"

namespace Vedur {

class RefpropSolver;

class RefpropSplineInterpolationForSaturationProperties : public SplineInterpolationForSaturationProperties {
public:
    // The solver's default record must hold the critical block already.
    explicit RefpropSplineInterpolationForSaturationProperties(RefpropSolver* solver);

    // At the solver's own composition; d in kg/m3, T in K, SI results.
    void getOnePhaseState_dT(double d, double T, double* p, double* h, double* s, double* cp, double* beta,
                             double* kappa) override;
    void getOnePhaseTransportProperties_dT(double d, double T, StatePointData* state) override;
    // Bubble and dew point at T; false when the library reports a failure
    // of either. Each point starts from the densities of the previous one.
    bool CalculateSaturationProperties(double T, StatePointData* bubble, StatePointData* dew) override;
    // REFPROP's reference state is set by the solver's setup.
    void ReferenceState(ReferenceStates, double, double, double, double, RefrigerantProperties*) override {}

    void TableSaturationProperties2(int mode, RefrigerantProperties* properties);

    // Mole fractions of the four phases (the overall composition where a
    // phase is the one the point is computed for).
    double bubbleLiquidComposition[REFPROP_MAX_COMPONENTS] = {};
    double dewLiquidComposition[REFPROP_MAX_COMPONENTS] = {};
    double bubbleVapourComposition[REFPROP_MAX_COMPONENTS] = {};
    double dewVapourComposition[REFPROP_MAX_COMPONENTS] = {};
    // Densities of the last point (kg/m3), start values of the next; 0 before
    // the first point ("no start value").
    double bubbleLiquidDensity = 0, dewLiquidDensity = 0, bubbleVapourDensity = 0, dewVapourDensity = 0;
    char messageBuffer[1024] = {};
    RefpropSolver* solver;

private:
    // Molar mass of a composition, kg/mol.
    double molarMass(double* x);
};

}  // namespace Vedur
