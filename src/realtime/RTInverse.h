// Internal parts of the real-time inverse functions.
#pragma once

#include "realtime/RTRefrigerant.h"

namespace Vedur {

// Start of the (v, T) iteration from the guess in *p, *h: a guess near zero
// starts at 1.1 times the critical point; a negative one starts there above
// the critical temperature, else on the saturation line at T_t, 10 kJ/kg
// outside the dome on the side of the density; any other guess is kept.
void rtVolumeTemperatureStart(RTRefrigerant* r, double v_t, double T_t, double* p, double* h);

// Specific enthalpy at (p, T) (RT_specificEnthalpy_pT: tolerance 1e-6 K):
// Newton's method on the side's bracket (liquid, vapour, or above T_c and
// p_c the whole range), explicit inside a mixture's glide; when the Newton
// search misses, the lowest root of a scan of the bracket. NaN when no
// enthalpy of the bracket gives T within the tolerance.
double rtSpecificEnthalpy_pT(RTRefrigerant* r, double p, double T, double tolerance);

// Pressure and enthalpy of the state with specific volume v_t and
// temperature T_t. Where v_t lies well inside the saturated volumes at T_t,
// the two phases at the pressure whose saturation states mix to v_t and T_t;
// else the damped Newton iteration from the guess in *p, *h (the start rules
// above) and from a fresh record's start, each accepted when it gives v_t
// and T_t back (1e-9 relative, 1e-6 K) with p between the lowest and the
// highest isobar and h_min <= h <= h_max; else the search along the isotherm
// (one phase: Brent's method in p between the saturation pressure at T_t and
// the end isobar of the side; two phases), else a scan next to p_c. False,
// with -1 in both, when no state in range has them (the log line
// "maxIterations" when the iteration did not converge).
bool rtPressureEnthalpy_vT(RTRefrigerant* r, double v_t, double T_t, double* p, double* h);

}  // namespace Vedur
