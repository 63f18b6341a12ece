// Property families of a real-time record at (p, h). Each family keeps its
// own cache entry in the record; a call with the inputs of the entry's key
// returns the cached outputs.
#pragma once

#include "realtime/CurveKernel.h"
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

// The values a record of an object takes at (p, h): the quality (not
// limited) and the families' values, the entropy only when asked for. One
// saturation state and, in one phase, one region serve every family; the
// values and entries are those of the families' own functions.
struct RTStateValues {
    double q, T, cp, v, dvdh, dvdp, s, kappa;
    double w2;  // squared speed of sound, not limited (RT_speedOfSound raises it to 1e-10)
};
// all false: kappa and w2 are left out (not a number) at a one-phase state.
void rtStateValues(RTRefrigerant* r, double p, double h, bool entropy, RTStateValues* out, bool all = true);
// The same at a one-phase (p, h) below p_c that the caller knows to lie on
// the given side of the phase boundary (the bounds of the (d, T) search):
// the region from the table's saturation enthalpy of that side, without the
// saturation state at p; q is its limit there (0 liquid, 1 vapour).
void rtStateValuesOnSide(RTRefrigerant* r, double p, double h, bool vapour, bool entropy, RTStateValues* out);
// True for a state strictly between the saturation enthalpies of a
// subcritical p (the saturation enthalpies brought to p), as the state setting
// of a medium tests its (p, h) inputs.
bool rtStrictlyTwoPhase(RTRefrigerant* r, double p, double h);
// The one-phase values a (v, T) search steps with at a subcritical (p, h)
// that the caller knows to lie on the given side of the phase boundary: the
// region from the table's saturation enthalpy of that side, so that the
// saturation state at p is not needed. dT/dp is the chord of T between the
// stencil's middle isobars (T is linear in p there). Writes the volume and
// temperature entries as rtVolumeBetaTemperatureCp does. False, with no
// entry written, where the temperature curve gives no positive cp (the
// caller takes rtVolumeBetaTemperatureCp, which has a cp there).
struct RTOnePhaseSlopes {
    double v, dvdh, dvdp, T, cp, dTdp;
};
bool rtOnePhaseSlopesOnSide(RTRefrigerant* r, double p, double h, bool vapour, RTOnePhaseSlopes* out);
// The thermal conductivity and kinematic viscosity at (p, h) likewise.
void rtTransportValues(RTRefrigerant* r, double p, double h, double* lambda, double* nu);
void rtTransportValuesOnSide(RTRefrigerant* r, double p, double h, bool vapour, double* lambda, double* nu);

// The region of a one-phase (p, h) as the families take it: the side from
// the phase boundary, the splits from the table's saturation enthalpies
// (brings the saturation state to p).
RTRegion rtRegionOf(RTRefrigerant* r, double p, double h, bool transport);

// The one-phase surfaces of one side (liquid or vapour) at its saturation
// enthalpy `line` of a subcritical p, with the side's region splits starting
// at `base` (the table's saturation enthalpy): the side's curves just beyond
// the line. Reads no entry and writes none.
struct RTLineValues {
    double v, s;                          // always
    double cp, beta, kappa, lambda, nu;  // with additional only
};
void rtOnePhaseAtLine(const RTRefrigerant* r, double p, double line, double base, bool liquid, bool additional,
                      RTLineValues* out);
// The volume of that side's surfaces just beyond the line and its
// derivatives at constant p and at constant h.
void rtOnePhaseVolumeAtLine(const RTRefrigerant* r, double p, double line, double base, bool liquid, double* v,
                            double* dvdh, double* dvdp);

}  // namespace Vedur
