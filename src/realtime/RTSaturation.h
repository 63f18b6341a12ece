// Saturation state of a real-time record at a pressure or temperature,
// interpolated from the saturation table by four-point cubics, and the vapour
// quality of a state. Every function writes the record's saturation fields.
#pragma once

#include "realtime/RTRefrigerant.h"

namespace Vedur {

void computeSat_p(RTRefrigerant* record, double p);
// Only the saturation enthalpies and temperatures at p (h_l, h_v, their
// table values, T_l, T_v), all a phase decision needs: the saturated volumes
// and entropies are left not a number until computeSat_p brings them to p.
void computeSatEnthalpies_p(RTRefrigerant* record, double p);
void computeSat_T(RTRefrigerant* record, double T);
// Slopes along the saturation line at a subcritical p: dh_l/dp, dh_v/dp and
// of the specific volumes dv_l/dp, dv_v/dp.
void computeDerivativeSat_p(double* dhldp, double* dhvdp, double* dvldp, double* dvvdp, RTRefrigerant* record,
                            double p);
// The same slopes of the saturation table's own columns (the lines before
// the phase boundary moves them).
void tableDerivativeSat_p(double* dhldp, double* dhvdp, double* dvldp, double* dvvdp, const RTRefrigerant* record,
                          double p);
void computeSatAdditional_p(RTRefrigerant* record, double p);
void computeSatAdditional_T(RTRefrigerant* record, double T);
// Vapour quality at (p, h); brings the saturation enthalpies to p
// (computeSatEnthalpies_p).
double steamMassFraction(RTRefrigerant* record, double p, double h);

// The saturation table's own state, the layer below the phase boundary
// (which lies where the set's one-phase temperature curves reach T_l and
// T_v; RTSaturation.cpp): at a subcritical p the table's cubics in p; at a
// T below T_c the bubble and dew pressures from the table's cubics in T and
// each side at its pressure. Reads no record field that a call writes and
// writes none.
struct RTTableSaturation {
    double p_l, p_v, T_l, T_v, h_l, h_v, v_l, v_v, s_l, s_v;
    double cp_l, cp_v, beta_l, beta_v, kappa_l, kappa_v, lambda_l, lambda_v, nu_l, nu_v;
};
void tableSaturationByPressure(const RTRefrigerant* record, double p, RTTableSaturation* out);
void tableSaturationByTemperature(const RTRefrigerant* record, double T, RTTableSaturation* out);
// The table's saturation enthalpy of one side at a subcritical p (the base
// of that side's region splits).
double tableLineEnthalpy(const RTRefrigerant* record, double p, bool vapour);

}  // namespace Vedur
