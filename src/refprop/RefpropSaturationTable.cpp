/*
 * Feeds the saturation table's base class with REFPROP values, converted between the library's
 * molar units and SI. CalculateSaturationProperties solves the bubble and the dew side in turn and
 * then evaluates the equation of state at the density found. Phase compositions and densities stay
 * in the object as start values for the next call, so neighbouring temperatures should follow each
 * other. The solver must have set up its medium and default record before.
 */
#include "refprop/RefpropSaturationTable.h"

#include <cstring>

#include "refprop/RefpropCalls.h"
#include "refprop/RefpropSolver.h"

namespace Vedur {

namespace {

// Bounds of the table: the cricondentherm and the weighted lower limits of
// the components; the critical density and the cricondentherm pressure.
double upperTemperature(RefpropSolver* s) { return s->defaultProperties->T_cct; }
double criticalDensity(RefpropSolver* s) { return s->defaultProperties->dc; }
double criticalPressure(RefpropSolver* s) { return s->defaultProperties->p_cct; }

}  // namespace

// The bounds are read through the parameter because the base class is initialised before the
// member solver.
RefpropSplineInterpolationForSaturationProperties::RefpropSplineInterpolationForSaturationProperties(
    RefpropSolver* solver)
    : SplineInterpolationForSaturationProperties(upperTemperature(solver), solver->guessForTripleTemperature(),
                                                 criticalDensity(solver), criticalPressure(solver)),
      solver(solver) {
    double wmix = 0, x[REFPROP_MAX_COMPONENTS] = {};
    REFPROP_ROUTINE(solver->RefpropEntryPoints, XMOLEdll)(solver->massFractions, x, &wmix);
    // All four phases start at the overall composition, so the first CalculateSaturationProperties
    // gets a real molar mass for dew liquid and bubble vapour, not that of an array of zeros.
    for (double* c : {bubbleLiquidComposition, dewLiquidComposition, bubbleVapourComposition, dewVapourComposition})
        std::memcpy(c, x, sizeof x);
}

double RefpropSplineInterpolationForSaturationProperties::molarMass(double* x) {
    double wmix = 0;
    REFPROP_ROUTINE(solver->RefpropEntryPoints, WMOLdll)(x, &wmix);
    return RefpropUnits::kgPerMol(wmix);
}

void RefpropSplineInterpolationForSaturationProperties::getOnePhaseState_dT(double d, double T, double* p, double* h,
                                                                            double* s, double* cp, double* beta,
                                                                            double* kappa) {
    RefrigerantProperties* r = solver->defaultProperties;
    const RefpropUnits u{r->M};
    const MolarState m = therm2(solver->RefpropEntryPoints, T, u.molPerL(d), r->x.data());
    *p = RefpropUnits::Pa(m.p);
    *h = u.perKg(m.h);
    *s = u.perKg(m.s);
    *cp = u.perKg(m.cp);
    *beta = m.beta;
    *kappa = RefpropUnits::perPa(m.kappa);
}

void RefpropSplineInterpolationForSaturationProperties::getOnePhaseTransportProperties_dT(double d, double T,
                                                                                          StatePointData* state) {
    state->T = T;
    state->d = d;
    double wmix = 0, x[REFPROP_MAX_COMPONENTS] = {};
    REFPROP_ROUTINE(solver->RefpropEntryPoints, XMOLEdll)(solver->massFractions, x, &wmix);
    double Tk = T, D = RefpropUnits{RefpropUnits::kgPerMol(wmix)}.molPerL(d), eta = 0, tcx = 0;
    LibraryStatus st;
    REFPROP_ROUTINE(solver->RefpropEntryPoints, TRNPRPdll)(&Tk, &D, x, &eta, &tcx, &st.ierr, st.herr,
                                                           REFPROP_MESSAGE_LENGTH);
    state->lambda = tcx;
    state->eta = RefpropUnits::PaS(eta);
}

bool RefpropSplineInterpolationForSaturationProperties::CalculateSaturationProperties(double T, StatePointData* bubble,
                                                                                      StatePointData* dew) {
    const RefpropEntryPoints& t = solver->RefpropEntryPoints;
    double* x = solver->defaultProperties->x.data();
    double wmix = 0;
    REFPROP_ROUTINE(t, XMOLEdll)(solver->massFractions, bubbleLiquidComposition, &wmix);
    std::memcpy(dewVapourComposition, bubbleLiquidComposition, sizeof dewVapourComposition);
    double Mall = RefpropUnits::kgPerMol(wmix);
    // These masses belong to the last point's compositions, with which the stored densities were
    // made, so the division below gives back its molar densities.
    double Mdl = molarMass(dewLiquidComposition), Mbv = molarMass(bubbleVapourComposition);
    bool ok = true;

    // One side: SATT with kph 1 (bubble) or 2 (dew) from the stored
    // densities; the state point at the density of the phase of the
    // overall composition.
    const auto side = [&](int kph, StatePointData* point) {
        double& liquidDensity = kph == 1 ? bubbleLiquidDensity : dewLiquidDensity;
        double& vapourDensity = kph == 1 ? bubbleVapourDensity : dewVapourDensity;
        double* xl = kph == 1 ? bubbleLiquidComposition : dewLiquidComposition;
        double* xv = kph == 1 ? bubbleVapourComposition : dewVapourComposition;
        // Both masses are references: the molarMass call after SATT changes Mv or Ml before the
        // densities are converted back with them.
        double& Ml = kph == 1 ? Mall : Mdl;
        double& Mv = kph == 1 ? Mbv : Mall;
        // From kg/m3 to mol/L: 1000 kg/m3 at 0.018 kg/mol gives 55.6. A stored 0 stays 0, which
        // means no start value.
        double Tk = T, Dl = liquidDensity / Ml / 1000, Dv = vapourDensity / Mv / 1000;
        double p = point->p > 0 ? point->p / 1000 : 0;
        int k = kph;
        LibraryStatus st;
        REFPROP_ROUTINE(t, SATTdll)(&Tk, x, &k, &p, &Dl, &Dv, xl, xv, &st.ierr, messageBuffer,
                                    REFPROP_MESSAGE_LENGTH);
        // The flag is cleared and not set again, so a good dew point cannot hide a failed bubble
        // point.
        if (st.ierr != 0) ok = false;
        if (kph == 1) Mbv = molarMass(xv);
        else Mdl = molarMass(xl);
        liquidDensity = Ml * Dl * 1000;
        vapourDensity = Mv * Dv * 1000;
        point->T = T;
        point->d = kph == 1 ? liquidDensity : vapourDensity;
        // This overwrites point->p as well: the result is the pressure of the equation of state at
        // this density, not the p returned by SATT.
        getOnePhaseState_dT(point->d, T, &point->p, &point->h, &point->s, &point->cp, &point->beta, &point->kappa);
        double D = kph == 1 ? Dl : Dv, eta = 0, tcx = 0;
        st.ierr = 0;
        REFPROP_ROUTINE(t, TRNPRPdll)(&Tk, &D, x, &eta, &tcx, &st.ierr, st.herr, REFPROP_MESSAGE_LENGTH);
        point->lambda = tcx;
        point->eta = RefpropUnits::PaS(eta);
    };
    side(1, bubble);
    side(2, dew);
    // Clapeyron's relation: entropy difference over volume difference. Entropies of 1300 and 7350
    // J/(kg K) with volumes of 0.001 and 1.673 m3/kg give about 3618 Pa/K. The two densities must
    // differ, so T has to lie below the critical point.
    const double dpdT = (dew->s - bubble->s) / (1 / dew->d - 1 / bubble->d);
    bubble->dpdT = dew->dpdT = dpdT;
    return ok;
}

// Leaves mode open; the other arguments equal those of the solver's constructor, which runs the
// table with mode 2.
void RefpropSplineInterpolationForSaturationProperties::TableSaturationProperties2(int mode,
                                                                                   RefrigerantProperties* properties) {
    TableSaturationProperties(1400.0, 0.01, mode, 500, 1, properties);
}

}  // namespace Vedur
