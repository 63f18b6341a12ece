/* Exported real-time refrigerant functions: curve-fitted data sets evaluated
   at (p, h) for fast simulation. A record from createRTRefrigerant binds one
   data set and caches the last states; it must not be used by two threads at
   once. Every function takes its output pointers first, then the record, then
   the inputs. SI units throughout. */
#ifndef ZELMO_REALTIME_H
#define ZELMO_REALTIME_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RTRefrigerant RTRefrigerant;

/* ---- Records ---- */

/* New record for a data-set name (letter case ignored), or NULL when the
   name matches no data set. */
RTRefrigerant* createRTRefrigerant(const char* name);
/* Frees the record; NULL is ignored. */
void destroyRTRefrigerant(RTRefrigerant* record);

/* ---- Saturation ---- */

void RT_saturationProperties_p(double* p_l, double* p_v, double* T_l, double* T_v, double* d_l,
                               double* d_v, double* h_l, double* h_v, double* s_l, double* s_v,
                               RTRefrigerant* record, double p);
void RT_saturationProperties_T(double* p_l, double* p_v, double* T_l, double* T_v, double* d_l,
                               double* d_v, double* h_l, double* h_v, double* s_l, double* s_v,
                               RTRefrigerant* record, double T);
void RT_additionalSaturationProperties_p(double* cp_l, double* cp_v, double* cv_l, double* cv_v,
                                         double* beta_l, double* beta_v, double* kappa_l,
                                         double* kappa_v, double* lambda_l, double* lambda_v,
                                         double* nu_l, double* nu_v, RTRefrigerant* record,
                                         double p);
void RT_additionalSaturationProperties_T(double* cp_l, double* cp_v, double* cv_l, double* cv_v,
                                         double* beta_l, double* beta_v, double* kappa_l,
                                         double* kappa_v, double* lambda_l, double* lambda_v,
                                         double* nu_l, double* nu_v, RTRefrigerant* record,
                                         double T);
/* Vapour quality (h - h_l)/(h_v - h_l), not limited to [0, 1]; -1 at and above
   the critical pressure. */
void RT_steamMassFraction(double* q, RTRefrigerant* record, double p, double h);

/* ---- Constants ---- */

double RT_molarMass(RTRefrigerant* record);
void RT_criticalDataRecord_(double* d_c, double* h_c, double* p_c, double* s_c, double* T_c,
                            RTRefrigerant* record);
void RT_triplePoint_(double* p_triple, double* T_triple, RTRefrigerant* record);

/* ---- Properties at (p, h) ---- */

void RT_Temperature_specificHeatCapacity(double* T, double* cp, RTRefrigerant* record, double p,
                                         double h);
double RT_Temperature(RTRefrigerant* record, double p, double h);
void RT_specificVolume_dvdh(double* v, double* dvdh, RTRefrigerant* record, double p, double h);
void RT_specificVolume_dvdh_dvdp(double* v, double* dvdh, double* dvdp, RTRefrigerant* record,
                                 double p, double h);
void RT_specificEntropy(double* s, RTRefrigerant* record, double p, double h);
void RT_compressibility(double* kappa, RTRefrigerant* record, double p, double h);
void RT_thermalConductivity(double* lambda, RTRefrigerant* record, double p, double h);
void RT_kinematicViscosity(double* nu, RTRefrigerant* record, double p, double h);
void RT_beta_interpolation(double* beta, RTRefrigerant* record, double p, double h);
void RT_drhodp_twophase(double* drhodp, RTRefrigerant* record, double p, double h);
void RT_speedOfSound(double* w, RTRefrigerant* record, double p, double h);
void RT_specificVolume_beta_Temperature_specificHeatCapacity(double* v, double* beta, double* T,
                                                             double* cp, RTRefrigerant* record,
                                                             double p, double h);
void RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(
    double* v, double* beta, double* T, double* cp, double* drhodp, double* kappa,
    RTRefrigerant* record, double p, double h);

/* ---- Inverse functions ---- */

/* Specific enthalpy at (p, T) and at (p, s) by a safeguarded Newton search
   from the enthalpy of the record's last evaluation. */
void RT_specificEnthalpy_pT(double* h, RTRefrigerant* record, double p, double T);
void RT_specificEnthalpy_ps(double* h, RTRefrigerant* record, double p, double s);
/* Specific enthalpy at (p, T) by Brent's method (returns h; 0 after a
   message when the search fails). */
double RT_Enthalpy(RTRefrigerant* record, double p, double T);
/* Pressure at (density, h) by Brent's method in p (0 after a message when
   the search fails). */
void RT_pressure_rhoh(double* p, RTRefrigerant* record, double d, double h);
/* Pressure and enthalpy at (v, T) by a damped Newton iteration; *h and *p
   carry the start guess in (near 0 or negative: the function picks its own
   start). */
void RT_pressure_specificEnthalpy_vT(double* h, double* p, RTRefrigerant* record, double v, double T);

#ifdef __cplusplus
}
#endif

#endif
