// Pieces of the default two-phase mixing that media with their own
// two-phase words reuse: the quality and state values of an input pair, the
// slopes along the saturation line and the completion of the state.
#pragma once

#include "realtime/VLEFluidSolver.h"

namespace Vedur {

enum class TwoPhaseInputs { ph, ps, pT, dT };

// Slopes along the saturation line per unit pressure.
struct SaturationSlopes {
    double dTdp, dhldp, dhvdp, dvldp, dvvdp;
};

// Weight of the specific-volume mixing (the quality unless a glide
// correction replaces it) with its derivatives by the quality and by p.
struct VolumeWeight {
    double q, dqdx = 1, dqdp = 0;
};

// Sets q, d, h, p, s, T and cp of a two-phase state from the inputs and the
// VLE values; returns the mixed specific volume.
double setTwoPhaseInputs(TwoPhaseInputs inputs, double a, double b, VLEFluidCache* c);
// Mixed specific volume at weight w from the bounded phase volumes; sets d.
double mixedVolumeAt(VLEFluidCache* c, double w);
// Slopes by Clausius-Clapeyron from the VLE values and the state's T.
SaturationSlopes clausiusClapeyronSlopes(const VLEFluidCache* c);
// Completes the density derivatives, cv, kappa, beta, w and gamma of a state
// whose q, p, h, T and d are set; v is the mixed specific volume. With
// boundedSpeed the speed of sound is sqrt(max(1e-10, ...)), else sqrt(|...|).
void completeTwoPhaseState(VLEFluidCache* c, double v, const SaturationSlopes& slopes, const VolumeWeight& weight,
                           bool boundedSpeed);

}  // namespace Vedur
