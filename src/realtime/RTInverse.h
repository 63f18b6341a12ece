// Internal parts of the real-time inverse functions.
#pragma once

#include "realtime/RTRefrigerant.h"

namespace Vedur {

// Start of the (v, T) iteration from the guess in *p, *h: a guess near zero
// starts at 1.1 times the critical point; a negative one starts there above
// the critical temperature, else on the saturation line at T_t, 10 kJ/kg
// outside the dome on the side of the density; any other guess is kept.
void rtVolumeTemperatureStart(RTRefrigerant* r, double v_t, double T_t, double* p, double* h);

}  // namespace Vedur
