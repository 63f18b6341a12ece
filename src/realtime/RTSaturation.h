// Saturation state of a real-time record at a pressure or temperature,
// interpolated from the saturation table by four-point cubics, and the vapour
// quality of a state. Every function writes the record's saturation fields.
#pragma once

#include "realtime/RTRefrigerant.h"

namespace Vedur {

void computeSat_p(RTRefrigerant* record, double p);
void computeSat_T(RTRefrigerant* record, double T);
// Slopes along the saturation line at a subcritical p: dh_l/dp, dh_v/dp and
// of the specific volumes dv_l/dp, dv_v/dp.
void computeDerivativeSat_p(double* dhldp, double* dhvdp, double* dvldp, double* dvvdp, RTRefrigerant* record,
                            double p);
void computeSatAdditional_p(RTRefrigerant* record, double p);
void computeSatAdditional_T(RTRefrigerant* record, double T);
// Vapour quality at (p, h); brings the saturation state to p.
double steamMassFraction(RTRefrigerant* record, double p, double h);

}  // namespace Vedur
