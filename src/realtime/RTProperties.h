// Property families of a real-time record at (p, h). Each family keeps its
// own cache entry in the record; a call with the inputs of the entry's key
// returns the cached outputs.
#pragma once

#include "realtime/RTRefrigerant.h"

namespace Vedur {

void rtTemperature_cp(RTRefrigerant* r, double p, double h, double* T, double* cp);
void rtSpecificVolume_dvdh(RTRefrigerant* r, double p, double h, double* v, double* dvdh);
void rtSpecificVolume_dvdh_dvdp(RTRefrigerant* r, double p, double h, double* v, double* dvdh, double* dvdp);
double rtSpecificEntropy(RTRefrigerant* r, double p, double h);
double rtCompressibility(RTRefrigerant* r, double p, double h);
double rtThermalConductivity(RTRefrigerant* r, double p, double h);
double rtKinematicViscosity(RTRefrigerant* r, double p, double h);
// Expansion coefficient weighted by the vapour quality (not limited).
double rtBetaInterpolation(RTRefrigerant* r, double p, double h);
// (d rho/d p) at constant h of a two-phase state.
double rtDrhodpTwoPhase(RTRefrigerant* r, double p, double h);
double rtSpeedOfSound(RTRefrigerant* r, double p, double h);
void rtVolumeBetaTemperatureCp(RTRefrigerant* r, double p, double h, double* v, double* beta, double* T,
                               double* cp);
void rtVolumeBetaTemperatureCpDrhodpKappa(RTRefrigerant* r, double p, double h, double* v, double* beta, double* T,
                                          double* cp, double* drhodp, double* kappa);

}  // namespace Vedur
