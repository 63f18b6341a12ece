/* Exported VLE block functions (several properties of one state per call),
   cached single-value functions, time derivatives and the mean density of an
   enthalpy cell. All take an external object made by
   Vedur_VLEFluid_createExternalObject; xi holds the first nc-1 mass
   fractions. A null object gives -1 in every scalar output (int outputs too)
   and leaves vector outputs untouched; a time derivative that cannot be
   provided is 1e300. */
#ifndef ZELMO_VLE_BLOCKS_H
#define ZELMO_VLE_BLOCKS_H

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------ basic state:
   the three of d, h, p, s, T that are not inputs, in that order. */
void Vedur_VLEFluid_properties_dTxi(double d, double T, const double* xi, void* object, double* h, double* p, double* s);
/* Outputs keep the fixed order d, h, p, s, T with the two inputs struck out, so p and h leave d,
   s, T. All three are plain double pointers, so a swapped pair compiles without a diagnostic. */
void Vedur_VLEFluid_properties_phxi(double p, double h, const double* xi, void* object, double* d, double* s, double* T);
/* With p and s given, the specific enthalpy moves into the second output slot, which holds entropy
   in the phxi member. */
void Vedur_VLEFluid_properties_psxi(double p, double s, const double* xi, void* object, double* d, double* h, double* T);
/* Pressure and temperature fix the state of a pure fluid only outside the two-phase region: on the
   saturation line the same pair belongs to every vapour share. Use the phxi, psxi or dTxi member
   where a pure fluid may be boiling. */
void Vedur_VLEFluid_properties_pTxi(double p, double T, const double* xi, void* object, double* d, double* h, double* s);
/* Pressure comes first here, whereas density leads in the dTxi member; both are doubles, so the
   compiler does not catch an exchange. */
void Vedur_VLEFluid_properties_pdxi(double p, double d, const double* xi, void* object, double* h, double* s, double* T);
/* Temperature precedes enthalpy although the outputs are ordered d, h, p, s, T. Pressure is a
   result here, in the middle slot. */
void Vedur_VLEFluid_properties_Thxi(double T, double h, const double* xi, void* object, double* d, double* p, double* s);
/* The outputs are d, h, p; the last slot is a pressure in Pa, not the temperature or entropy found
   there in the members with p as input. */
void Vedur_VLEFluid_properties_Tsxi(double T, double s, const double* xi, void* object, double* d, double* h, double* p);

/* Additional state properties; drhodxi_ph (nc-1 values) is written by the
   phxi member of a mixture only. */
void Vedur_VLEFluid_additionalProperties_dTxi(double d, double T, const double* xi, void* object, double* q,
                                              double* cp, double* cv, double* beta, double* kappa,
                                              double* drhodp_hxi, double* drhodh_pxi, double* drhodxi_ph, double* w,
                                              double* gamma);
/* The one member that fills drhodxi_ph, and only for a mixture: provide nc-1 doubles, for example
   2 for three components. For a single component or a null object the array keeps its old content,
   so set it beforehand if it is read afterwards. */
void Vedur_VLEFluid_additionalProperties_phxi(double p, double h, const double* xi, void* object, double* q,
                                              double* cp, double* cv, double* beta, double* kappa,
                                              double* drhodp_hxi, double* drhodh_pxi, double* drhodxi_ph, double* w,
                                              double* gamma);
/* The two density derivatives are still taken at constant h and at constant p, as their names
   state, although entropy is the second input. drhodxi_ph is not written by this member. */
void Vedur_VLEFluid_additionalProperties_psxi(double p, double s, const double* xi, void* object, double* q,
                                              double* cp, double* cv, double* beta, double* kappa,
                                              double* drhodp_hxi, double* drhodh_pxi, double* drhodxi_ph, double* w,
                                              double* gamma);
/* drhodxi_ph is not written here. A caller who needs it from p and T must first obtain h and then
   call the phxi member. */
void Vedur_VLEFluid_additionalProperties_pTxi(double p, double T, const double* xi, void* object, double* q,
                                              double* cp, double* cv, double* beta, double* kappa,
                                              double* drhodp_hxi, double* drhodh_pxi, double* drhodxi_ph, double* w,
                                              double* gamma);

/* ------------------------------------------------------------ bubble and dew points */
void Vedur_VLEFluid_saturationProperties_pxi(double p, const double* xi, void* object, double* d_bubble,
                                             double* h_bubble, double* p_bubble, double* s_bubble, double* T_bubble,
                                             double* d_dew, double* h_dew, double* p_dew, double* s_dew,
                                             double* T_dew);
/* For a mixture the bubble and dew pressures at one temperature generally differ, which is why
   p_bubble and p_dew are separate outputs; for a pure fluid they coincide. The first five outputs
   belong to the bubble point, the last five to the dew point. */
void Vedur_VLEFluid_saturationProperties_Txi(double T, const double* xi, void* object, double* d_bubble,
                                             double* h_bubble, double* p_bubble, double* s_bubble, double* T_bubble,
                                             double* d_dew, double* h_dew, double* p_dew, double* s_dew,
                                             double* T_dew);
/* The given value is a density, passed where the two members above take a pressure or a
   temperature. Each group of five outputs again runs d, h, p, s, T. */
void Vedur_VLEFluid_saturationProperties_dxi(double d, const double* xi, void* object, double* d_bubble,
                                             double* h_bubble, double* p_bubble, double* s_bubble, double* T_bubble,
                                             double* d_dew, double* h_dew, double* p_dew, double* s_dew,
                                             double* T_dew);
/* Bubble point of given specific enthalpy (entropy) searched between two
   pressures (temperatures); the phase compositions have nc-1 values. */
void Vedur_VLEFluid_saturationProperties_hpxi(double h, double pA, double pB, const double* xi, void* object,
                                              double* d_bubble, double* h_bubble, double* p_bubble, double* s_bubble,
                                              double* T_bubble, double* xi_l, double* d_dew, double* h_dew,
                                              double* p_dew, double* s_dew, double* T_dew, double* xi_v);
/* The same search with specific entropy as the target; pA and pB remain pressures. xi_l follows
   the five bubble values and xi_v the five dew values, so the list is not a plain run of scalars:
   both need room for nc-1 doubles. */
void Vedur_VLEFluid_saturationProperties_spxi(double s, double pA, double pB, const double* xi, void* object,
                                              double* d_bubble, double* h_bubble, double* p_bubble, double* s_bubble,
                                              double* T_bubble, double* xi_l, double* d_dew, double* h_dew,
                                              double* p_dew, double* s_dew, double* T_dew, double* xi_v);
/* The two limits are temperatures here. The signature has the same types as the spxi member, so
   pressures passed by mistake compile and are taken as temperatures. */
void Vedur_VLEFluid_saturationProperties_sTxi(double s, double TA, double TB, const double* xi, void* object,
                                              double* d_bubble, double* h_bubble, double* p_bubble, double* s_bubble,
                                              double* T_bubble, double* xi_l, double* d_dew, double* h_dew,
                                              double* p_dew, double* s_dew, double* T_dew, double* xi_v);
/* Binary mixtures only (otherwise -1 in all twelve outputs). */
void Vedur_VLEFluid_saturationProperties_pT(double p, double T, void* object, double* d_bubble, double* h_bubble,
                                            double* p_bubble, double* s_bubble, double* T_bubble,
                                            double* xi_vbubble, double* d_dew, double* h_dew, double* p_dew,
                                            double* s_dew, double* T_dew, double* xi_ldew);

/* ------------------------------------------------------------ phase split */
void Vedur_VLEFluid_VLEProperties_dTxi(double d, double T, const double* xi, void* object, double* d_l, double* h_l,
                                       double* p_l, double* s_l, double* T_l, double* xi_l, double* d_v,
                                       double* h_v, double* p_v, double* s_v, double* T_v, double* xi_v);
/* All six liquid values come before the six vapour values. Inside the two-phase region the vapour
   mass share follows from the results as (h - h_l)/(h_v - h_l); guard against h_v equal to h_l, as
   at the critical point. xi_l and xi_v are arrays of nc-1 values and stay untouched for a null
   object. */
void Vedur_VLEFluid_VLEProperties_phxi(double p, double h, const double* xi, void* object, double* d_l, double* h_l,
                                       double* p_l, double* s_l, double* T_l, double* xi_l, double* d_v,
                                       double* h_v, double* p_v, double* s_v, double* T_v, double* xi_v);
/* In the two-phase region the entropy balance gives the same vapour share as the enthalpy one: (s
   - s_l)/(s_v - s_l). */
void Vedur_VLEFluid_VLEProperties_psxi(double p, double s, const double* xi, void* object, double* d_l, double* h_l,
                                       double* p_l, double* s_l, double* T_l, double* xi_l, double* d_v,
                                       double* h_v, double* p_v, double* s_v, double* T_v, double* xi_v);
/* For a mixture, p and T can lie between the bubble and dew lines and so define a split. For a
   pure fluid they cannot tell how much of each phase is present. */
void Vedur_VLEFluid_VLEProperties_pTxi(double p, double T, const double* xi, void* object, double* d_l, double* h_l,
                                       double* p_l, double* s_l, double* T_l, double* xi_l, double* d_v,
                                       double* h_v, double* p_v, double* s_v, double* T_v, double* xi_v);

/* Values are grouped by phase: three for the liquid, then three for the vapour. The transport
   block of both phases is ordered differently, by property. */
void Vedur_VLEFluid_VLEAdditionalProperties_dTxi(double d, double T, const double* xi, void* object, double* cp_l,
                                                 double* beta_l, double* kappa_l, double* cp_v, double* beta_v,
                                                 double* kappa_v);
/* Gives heat capacity, expansion and compressibility of each phase, not of the two-phase mixture;
   the additionalProperties block takes the state as a whole. */
void Vedur_VLEFluid_VLEAdditionalProperties_phxi(double p, double h, const double* xi, void* object, double* cp_l,
                                                 double* beta_l, double* kappa_l, double* cp_v, double* beta_v,
                                                 double* kappa_v);
/* Same outputs and order as the phxi member; only the second input changes from enthalpy to
   entropy. */
void Vedur_VLEFluid_VLEAdditionalProperties_psxi(double p, double s, const double* xi, void* object, double* cp_l,
                                                 double* beta_l, double* kappa_l, double* cp_v, double* beta_v,
                                                 double* kappa_v);
/* The limit on p and T as inputs for a pure fluid applies here too: they do not fix the vapour
   share on the saturation line. */
void Vedur_VLEFluid_VLEAdditionalProperties_pTxi(double p, double T, const double* xi, void* object, double* cp_l,
                                                 double* beta_l, double* kappa_l, double* cp_v, double* beta_v,
                                                 double* kappa_v);

/* ------------------------------------------------------------ transport */
void Vedur_VLEFluid_transportProperties_dTxi(double d, double T, const double* xi, void* object, double* Pr,
                                             double* lambda, double* eta, double* sigma);
/* What the object can provide is requested by the flags at its creation: 1 for transport
   properties, 2 for interpolated ones, 4 for surface tension. Both transport properties and
   surface tension need 1 + 4 = 5. */
void Vedur_VLEFluid_transportProperties_phxi(double p, double h, const double* xi, void* object, double* Pr,
                                             double* lambda, double* eta, double* sigma);
/* The Prandtl number equals eta * cp / lambda. With eta 0.001, cp 4200 and lambda 0.6 it is 7, a
   quick check that the outputs were not exchanged. */
void Vedur_VLEFluid_transportProperties_psxi(double p, double s, const double* xi, void* object, double* Pr,
                                             double* lambda, double* eta, double* sigma);
/* sigma is last, after eta, and is a property of the interface between liquid and vapour, unlike
   the three values before it. */
void Vedur_VLEFluid_transportProperties_pTxi(double p, double T, const double* xi, void* object, double* Pr,
                                             double* lambda, double* eta, double* sigma);

/* Transport values of both phases; the dTxi member replaces a Prandtl number
   below 0 or above 1e20 by 1e20. */
void Vedur_VLEFluid_VLETransportProperties_dTxi(double d, double T, const double* xi, void* object, double* Pr_l,
                                                double* Pr_v, double* lambda_l, double* lambda_v, double* eta_l,
                                                double* eta_v);
/* Liquid and vapour alternate here: Pr_l, Pr_v, then lambda, then eta. Code copied from a
   VLEAdditionalProperties call, which lists all liquid values first, would mix the phases. The
   replacement by 1e20 is stated for the dTxi member only, so check the Prandtl numbers of this
   one. */
void Vedur_VLEFluid_VLETransportProperties_phxi(double p, double h, const double* xi, void* object, double* Pr_l,
                                                double* Pr_v, double* lambda_l, double* lambda_v, double* eta_l,
                                                double* eta_v);
/* No pTxi member follows in this group; a caller holding p and T has to derive d, h or s first. */
void Vedur_VLEFluid_VLETransportProperties_psxi(double p, double s, const double* xi, void* object, double* Pr_l,
                                                double* Pr_v, double* lambda_l, double* lambda_v, double* eta_l,
                                                double* eta_v);

/* ------------------------------------------------------------ critical point of a mixture */
void Vedur_VLEFluid_criticalDataRecord_xi(const double* xi, void* object, double* dc, double* hc, double* pc,
                                          double* sc, double* Tc);
/* The cricondenbar is the highest pressure at which two phases can coexist for the composition,
   and for a mixture it can lie above the critical pressure. The output positions match those of
   criticalDataRecord_xi. */
void Vedur_VLEFluid_cricondenbar_xi(const double* xi, void* object, double* dc, double* hc, double* pc, double* sc,
                                    double* Tc);
/* Outputs dc, hc, cricondentherm pressure, sc, cricondentherm temperature. */
void Vedur_VLEFluid_cricondentherm_xi(const double* xi, void* object, double* dc, double* hc, double* p_cct,
                                      double* sc, double* T_cct);

/* ------------------------------------------------------------ bounds of mixture solvers
   -1 in every output for an object of any other solver. */
void Vedur_VLEFluid_outerSaturationPropertyBounds(void* object, double* xiMin, double* xiMax, double* pMin,
                                                  double* pMax, double* TMin, double* TMax);
/* Test for -1 before using the results as search limits: another kind of solver returns it in all
   four, which would make an empty interval. */
void Vedur_VLEFluid_saturationPropertyBounds_xi(const double* xi, void* object, double* pMin, double* pMax,
                                                double* TMin, double* TMax);
/* No composition is passed, so the temperatures returned depend on the pressure and the object
   alone. Here p comes before the object. */
void Vedur_VLEFluid_saturationPropertyBounds_p(double p, void* object, double* TMin, double* TMax);
/* 1 for an object of an adsorption model, else 0. */
int Vedur_VLEFluid_isValidAdsorptionMedium(void* object);

/* ------------------------------------------------------------ time derivatives of blocks
   der_p and der_h are the time derivatives of p and h; der_xi is not read.
   Served by tabulating solvers only; vector outputs are left untouched. */
void Vedur_VLEFluid_der_additionalProperties_phxi(double p, double h, const double* xi, void* object, double der_p,
                                                  double der_h, const double* der_xi, double* der_q, double* der_cp,
                                                  double* der_cv, double* der_beta, double* der_kappa,
                                                  double* der_drhodp_hxi, double* der_drhodh_pxi,
                                                  double* der_drhodxi_ph, double* der_w, double* der_gamma);
/* There are eleven outputs against twelve in VLEProperties_phxi: the list ends at der_T_v, with no
   vapour composition. der_xi_l is a vector and is left untouched, so initialise it before reading.
   An unavailable derivative is 1e300, which is finite: a test for infinity or NaN does not find
   it. */
void Vedur_VLEFluid_der_VLEProperties_phxi(double p, double h, const double* xi, void* object, double der_p,
                                           double der_h, const double* der_xi, double* der_d_l, double* der_h_l,
                                           double* der_p_l, double* der_s_l, double* der_T_l, double* der_xi_l,
                                           double* der_d_v, double* der_h_v, double* der_p_v, double* der_s_v,
                                           double* der_T_v);
/* The rates come after the object, before the outputs. Since der_xi is not read, a changing
   composition does not show in the results. */
void Vedur_VLEFluid_der_VLEAdditionalProperties_phxi(double p, double h, const double* xi, void* object,
                                                     double der_p, double der_h, const double* der_xi,
                                                     double* der_cp_l, double* der_beta_l, double* der_kappa_l,
                                                     double* der_cp_v, double* der_beta_v, double* der_kappa_v);
/* Compare with 1e300 before integrating a result. A null object gives -1, which could also be a
   genuine rate, so check the pointer itself. */
void Vedur_VLEFluid_der_transportProperties_phxi(double p, double h, const double* xi, void* object, double der_p,
                                                 double der_h, const double* der_xi, double* der_Pr,
                                                 double* der_lambda, double* der_eta, double* der_sigma);

/* ------------------------------------------------------------ cached single values */
double Vedur_VLEFluid_Cached_triplePressure_n(int n, void* object);
/* n selects one component of the object. A real temperature in K is positive, so -1 clearly marks
   a null object. */
double Vedur_VLEFluid_Cached_tripleTemperature_n(int n, void* object);
/* By definition the molar mass of a mixture is 1 / sum(xi_i / M_i), with the last fraction being 1
   minus the others. Equal mass shares of components with 20 and 40 g/mol give 1 / (0.025 + 0.0125)
   = 26.7 g/mol, not the mean of 30. */
double Vedur_VLEFluid_Cached_molarMass_xi(const double* xi, void* object);
/* M receives the molar mass of each of the object's nc components. */
void Vedur_VLEFluid_Cached_molarMass(void* object, double* M);
/* Phase codes: 0 liquid, 1 two-phase, 2 vapour. */
void Vedur_VLEFluid_Cached_phase_dTxi(double d, double T, const double* xi, void* object, int* phase);
/* A null object writes -1, outside the codes 0 to 2, so test the result before using it as an
   index. */
void Vedur_VLEFluid_Cached_phase_phxi(double p, double h, const double* xi, void* object, int* phase);

/* The value is returned, not written through a pointer. Enthalpy depends on a reference state and
   may be negative, so -1 is not a certain sign of a null object. */
double Vedur_VLEFluid_Cached_specificEnthalpy_pTxi(double p, double T, const double* xi, void* object);
/* A density of -1 is impossible, so here the null-object value can be recognised. */
double Vedur_VLEFluid_Cached_density_pTxi(double p, double T, const double* xi, void* object);
/* Like enthalpy, entropy has an arbitrary zero, so -1 can be a valid result. */
double Vedur_VLEFluid_Cached_specificEntropy_pTxi(double p, double T, const double* xi, void* object);
/* Where d, s and T are all needed at one p and h, properties_phxi gives them in a single call. */
double Vedur_VLEFluid_Cached_density_phxi(double p, double h, const double* xi, void* object);
double Vedur_VLEFluid_Cached_specificEntropy_phxi(double p, double h, const double* xi, void* object);
double Vedur_VLEFluid_Cached_temperature_phxi(double p, double h, const double* xi, void* object);
/* Serves an isentropic change of state: pass the outlet pressure and the inlet entropy to get the
   ideal outlet enthalpy of a compressor or turbine. */
double Vedur_VLEFluid_Cached_specificEnthalpy_psxi(double p, double s, const double* xi, void* object);
double Vedur_VLEFluid_Cached_density_psxi(double p, double s, const double* xi, void* object);
double Vedur_VLEFluid_Cached_temperature_psxi(double p, double s, const double* xi, void* object);
/* In a liquid, pressure reacts strongly to density. At 1000 kg/m3 and a compressibility of 5e-10
   1/Pa, an error of 0.1 kg/m3 shifts the pressure by about 2e5 Pa. */
double Vedur_VLEFluid_Cached_pressure_dTxi(double d, double T, const double* xi, void* object);
double Vedur_VLEFluid_Cached_specificEnthalpy_dTxi(double d, double T, const double* xi, void* object);
double Vedur_VLEFluid_Cached_specificEntropy_dTxi(double d, double T, const double* xi, void* object);
/* Unlike its neighbours, this returns nothing and writes h through the last pointer. For a pure
   fluid with q as vapour quality, h_l = 200 and h_v = 400 kJ/kg, q = 0.25 corresponds to 250
   kJ/kg. */
void Vedur_VLEFluid_Cached_specificEnthalpy_pqxi(double p, double q, const double* xi, void* object, double* h);
/* Takes temperature in place of pressure; both are doubles, so check which of the two functions is
   called. */
void Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(double T, double q, const double* xi, void* object, double* h);

/* Time derivatives from the time derivatives of the two inputs (der_in1,
   der_in2); der_xi is not read. */
double Vedur_VLEFluid_Cached_der_specificEnthalpy_pTxi(double p, double T, double der_p, double der_T,
                                                       const double* xi, const double* der_xi, void* object);
/* The rates stand before xi and the object here, the reverse of the block derivatives. In a single
   phase the result can be checked with d * (kappa * der_p - beta * der_T): d = 1000, kappa =
   5e-10, beta = 2e-4, der_p = 1e5 and der_T = 1 give -0.15 kg/(m3 s). */
double Vedur_VLEFluid_Cached_der_density_pTxi(double p, double T, double der_p, double der_T, const double* xi,
                                              const double* der_xi, void* object);
/* Single-phase check: cp / T * der_T - beta / d * der_p. Heating raises entropy, while compression
   at constant temperature lowers it when beta is positive. */
double Vedur_VLEFluid_Cached_der_specificEntropy_pTxi(double p, double T, double der_p, double der_T,
                                                      const double* xi, const double* der_xi, void* object);
/* The two partial derivatives involved are the drhodp_hxi and drhodh_pxi of
   additionalProperties_phxi: their products with der_p and der_h add up to the rate at constant
   composition. */
double Vedur_VLEFluid_Cached_der_density_phxi(double p, double h, double der_p, double der_h, const double* xi,
                                              const double* der_xi, void* object);
/* From T ds = dh - dp / d, the rate should match (der_h - der_p / d) / T. With der_h = 600, der_p
   = 1e5, d = 1000 and T = 300 that is 500 / 300 = 1.67 J/(kg K s). */
double Vedur_VLEFluid_Cached_der_specificEntropy_phxi(double p, double h, double der_p, double der_h,
                                                      const double* xi, const double* der_xi, void* object);
/* In the two-phase region of a pure fluid the temperature follows the pressure alone, so der_h has
   no influence there; outside it, both rates count. */
double Vedur_VLEFluid_Cached_der_temperature_phxi(double p, double h, double der_p, double der_h, const double* xi,
                                                  const double* der_xi, void* object);
/* The reverse of the entropy relation: T * der_s + der_p / d. At constant entropy only the
   pressure term remains. */
double Vedur_VLEFluid_Cached_der_specificEnthalpy_psxi(double p, double s, double der_p, double der_s,
                                                       const double* xi, const double* der_xi, void* object);
/* At constant entropy the rate is der_p divided by the square of the speed of sound: 1e6 Pa/s at
   1000 m/s gives 1 kg/(m3 s). */
double Vedur_VLEFluid_Cached_der_density_psxi(double p, double s, double der_p, double der_s, const double* xi,
                                              const double* der_xi, void* object);
/* At constant pressure in a single phase, the rate is T / cp * der_s. In the two-phase region of a
   pure fluid it is zero, since temperature then stays constant. */
double Vedur_VLEFluid_Cached_der_temperature_psxi(double p, double s, double der_p, double der_s, const double* xi,
                                                  const double* der_xi, void* object);
/* Density and its rate come first. For a pure fluid in the two-phase region pressure depends on
   temperature alone, so der_d then has no effect. */
double Vedur_VLEFluid_Cached_der_pressure_dTxi(double d, double T, double der_d, double der_T, const double* xi,
                                               const double* der_xi, void* object);
/* At constant density the factor of der_T is not cv alone, since the pressure rises too: in a
   single phase it is cv + beta / (kappa * d). */
double Vedur_VLEFluid_Cached_der_specificEnthalpy_dTxi(double d, double T, double der_d, double der_T,
                                                       const double* xi, const double* der_xi, void* object);
/* At constant density in a single phase the rate is cv / T * der_T; expansion at constant
   temperature adds to it, as der_d is then negative. */
double Vedur_VLEFluid_Cached_der_specificEntropy_dTxi(double d, double T, double der_d, double der_T,
                                                      const double* xi, const double* der_xi, void* object);

/* ------------------------------------------------------------ cell mean density
   Mean density between specific enthalpies hA and hB at pressure p (object A
   and object B of the same medium), its derivatives by p, hA and hB, and the
   share of the enthalpy interval outside the two-phase region. */
void Vedur_VLEFluid_meanDensity_phAhB(double p, double hA, double hB, const double* xi, void* objectA, void* objectB,
                                      double* meanDensity, double* dMeanDensity_dp, double* dMeanDensity_dhA,
                                      double* dMeanDensity_dhB, double* onePhaseShare);

#ifdef __cplusplus
}
#endif

#endif
