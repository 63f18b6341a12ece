// The one list of the property getters of a VLEFluidSolver table. The
// getter words of the table, their default functions and declarations are
// all expanded from it, in this order (the order is the table's word order).
//
// Each entry is G(prop, SUF, form, word, field, rule):
//   prop   property part of the name VLEFluidSolver_<prop>_<SUF>, with a
//          trailing n for the forms with a component index
//   SUF    input suffix
//   form   PAIR  (in1, in2, xi, cache, table)
//          PAIRN (in1, in2, xi, n, cache, table)
//          SAT   (in, xi, cache, table)
//          SATN  (in, xi, n, cache, table)
//          CRIT  (xi, cache, table)
//   word   the state word of the table run first: setState, setVLE,
//          setSaturationProperties, setCriticalPoint_p, setCriticalPoint_T
//          (the word is <word>_<SUF>), or none
//   field  the cache field returned (none when no field is read)
//   rule   FIELD       the field
//          ENTRY       entry n of the field; n != 0 is not provided
//          UNPROVIDED  -1e-30: the table does not provide the property
//                      (leaves the rule)
//          FULLSTATE   the field after a full state (leaves the rule: a VLE
//                      value reached through setState)
// Every getter returns -1 for a missing cache or table before anything else.
#pragma once

// The three of d, h, p, s, T that are not inputs of the pair.
#define VLEFLUID_LEADING_dTxi(G, SUF) \
    G(h, SUF, PAIR, setState, h, FIELD) G(p, SUF, PAIR, setState, p, FIELD) G(s, SUF, PAIR, setState, s, FIELD)
#define VLEFLUID_LEADING_phxi(G, SUF) \
    G(d, SUF, PAIR, setState, d, FIELD) G(s, SUF, PAIR, setState, s, FIELD) G(T, SUF, PAIR, setState, T, FIELD)
#define VLEFLUID_LEADING_psxi(G, SUF) \
    G(d, SUF, PAIR, setState, d, FIELD) G(h, SUF, PAIR, setState, h, FIELD) G(T, SUF, PAIR, setState, T, FIELD)
#define VLEFLUID_LEADING_pTxi(G, SUF) \
    G(d, SUF, PAIR, setState, d, FIELD) G(h, SUF, PAIR, setState, h, FIELD) G(s, SUF, PAIR, setState, s, FIELD)

// Mass fractions of the state: only the (d, T) getter sets the state first.
#define VLEFLUID_X_dTxi(G, SUF) G(x, SUF, PAIRN, setState, none, UNPROVIDED)
#define VLEFLUID_X_phxi(G, SUF) G(x, SUF, PAIRN, none, none, UNPROVIDED)
#define VLEFLUID_X_psxi(G, SUF) G(x, SUF, PAIRN, none, none, UNPROVIDED)
#define VLEFLUID_X_pTxi(G, SUF) G(x, SUF, PAIRN, none, none, UNPROVIDED)

// The vapour pressure: a full state for (p, s), the VLE step otherwise.
#define VLEFLUID_P_V_dTxi(G, SUF) G(p_v, SUF, PAIR, setVLE, p_v, FIELD)
#define VLEFLUID_P_V_phxi(G, SUF) G(p_v, SUF, PAIR, setVLE, p_v, FIELD)
#define VLEFLUID_P_V_psxi(G, SUF) G(p_v, SUF, PAIR, setState, p_v, FULLSTATE)
#define VLEFLUID_P_V_pTxi(G, SUF) G(p_v, SUF, PAIR, setVLE, p_v, FIELD)

// The 36 getters of one input pair.
#define VLEFLUID_PAIR_GETTERS(G, SUF)                                                                   \
    VLEFLUID_LEADING_##SUF(G, SUF) VLEFLUID_X_##SUF(G, SUF) G(q, SUF, PAIR, setState, q, FIELD)         \
    G(cp, SUF, PAIR, setState, cp, FIELD) G(cv, SUF, PAIR, setState, cv, FIELD)                         \
    G(beta, SUF, PAIR, setState, beta, FIELD) G(kappa, SUF, PAIR, setState, kappa, FIELD)               \
    G(w, SUF, PAIR, setState, w, FIELD) G(drhodh_pxi, SUF, PAIR, setState, drhodh_pxi, FIELD)           \
    G(drhodp_hxi, SUF, PAIR, setState, drhodp_hxi, FIELD)                                               \
    G(drhodxi_ph, SUF, PAIRN, setState, drhodxi_ph, ENTRY) G(gamma, SUF, PAIR, setState, gamma, FIELD)  \
    G(Pr, SUF, PAIR, setState, Pr, FIELD) G(lambda, SUF, PAIR, setState, lambda, FIELD)                 \
    G(eta, SUF, PAIR, setState, eta, FIELD) G(sigma, SUF, PAIR, setState, sigma, FIELD)                 \
    G(d_l, SUF, PAIR, setVLE, d_l, FIELD) G(d_v, SUF, PAIR, setVLE, d_v, FIELD)                         \
    G(h_l, SUF, PAIR, setVLE, h_l, FIELD) G(h_v, SUF, PAIR, setVLE, h_v, FIELD)                         \
    G(p_l, SUF, PAIR, setVLE, p_l, FIELD) VLEFLUID_P_V_##SUF(G, SUF)                                    \
    G(s_l, SUF, PAIR, setVLE, s_l, FIELD) G(s_v, SUF, PAIR, setVLE, s_v, FIELD)                         \
    G(T_l, SUF, PAIR, setVLE, T_l, FIELD) G(T_v, SUF, PAIR, setVLE, T_v, FIELD)                         \
    G(xi_l, SUF, PAIRN, setVLE, xi_l, ENTRY) G(xi_v, SUF, PAIRN, setVLE, xi_v, ENTRY)                   \
    G(cp_l, SUF, PAIR, setVLE, cp_l, FIELD) G(cp_v, SUF, PAIR, setVLE, cp_v, FIELD)                     \
    G(beta_l, SUF, PAIR, setVLE, beta_l, FIELD) G(beta_v, SUF, PAIR, setVLE, beta_v, FIELD)             \
    G(kappa_l, SUF, PAIR, setVLE, kappa_l, FIELD) G(kappa_v, SUF, PAIR, setVLE, kappa_v, FIELD)

// The saturation value that is the input: p by temperature, T by pressure.
#define VLEFLUID_SAT_INPUT_OTHER_Txi(G, SUF)                                               \
    G(p_dew, SUF, SAT, setSaturationProperties, p_dew, FIELD)                              \
    G(p_bubble, SUF, SAT, setSaturationProperties, p_bubble, FIELD)
#define VLEFLUID_SAT_INPUT_OTHER_pxi(G, SUF)                                               \
    G(T_dew, SUF, SAT, setSaturationProperties, T_dew, FIELD)                              \
    G(T_bubble, SUF, SAT, setSaturationProperties, T_bubble, FIELD)

// The 18 saturation getters of one saturation input.
#define VLEFLUID_SATURATION_GETTERS(G, SUF)                                                                 \
    G(d_dew, SUF, SAT, setSaturationProperties, d_dew, FIELD)                                               \
    G(d_bubble, SUF, SAT, setSaturationProperties, d_bubble, FIELD)                                         \
    VLEFLUID_SATURATION_HEAD_##SUF(G, SUF)                                                                  \
    G(s_dew, SUF, SAT, setSaturationProperties, s_dew, FIELD)                                               \
    G(s_bubble, SUF, SAT, setSaturationProperties, s_bubble, FIELD)                                         \
    G(xil_dew, SUF, SATN, none, none, UNPROVIDED) G(xiv_bubble, SUF, SATN, none, none, UNPROVIDED)         \
    G(cp_dew, SUF, SAT, setSaturationProperties, cp_dew, FIELD)                                             \
    G(cp_bubble, SUF, SAT, setSaturationProperties, cp_bubble, FIELD)                                       \
    G(beta_dew, SUF, SAT, setSaturationProperties, beta_dew, FIELD)                                         \
    G(beta_bubble, SUF, SAT, setSaturationProperties, beta_bubble, FIELD)                                   \
    G(kappa_dew, SUF, SAT, setSaturationProperties, kappa_dew, FIELD)                                       \
    G(kappa_bubble, SUF, SAT, setSaturationProperties, kappa_bubble, FIELD)                                 \
    G(w_dew, SUF, SAT, none, none, UNPROVIDED) G(w_bubble, SUF, SAT, none, none, UNPROVIDED)

// Third to sixth saturation getters: by temperature p comes before h, by
// pressure h comes before T.
#define VLEFLUID_SATURATION_HEAD_Txi(G, SUF)                            \
    VLEFLUID_SAT_INPUT_OTHER_Txi(G, SUF)                                \
    G(h_dew, SUF, SAT, setSaturationProperties, h_dew, FIELD)           \
    G(h_bubble, SUF, SAT, setSaturationProperties, h_bubble, FIELD)
#define VLEFLUID_SATURATION_HEAD_pxi(G, SUF)                            \
    G(h_dew, SUF, SAT, setSaturationProperties, h_dew, FIELD)           \
    G(h_bubble, SUF, SAT, setSaturationProperties, h_bubble, FIELD)     \
    VLEFLUID_SAT_INPUT_OTHER_pxi(G, SUF)

// The 15 critical getters.
#define VLEFLUID_CRITICAL_GETTERS(G)                                                      \
    G(dc, xi, CRIT, setCriticalPoint_p, dc, FIELD) G(hc, xi, CRIT, setCriticalPoint_p, hc, FIELD)   \
    G(pc, xi, CRIT, setCriticalPoint_p, pc, FIELD) G(sc, xi, CRIT, setCriticalPoint_p, sc, FIELD)   \
    G(Tc, xi, CRIT, setCriticalPoint_p, Tc, FIELD) G(cpc, xi, CRIT, setCriticalPoint_p, cpc, FIELD) \
    G(betac, xi, CRIT, setCriticalPoint_p, betac, FIELD)                                  \
    G(kappac, xi, CRIT, setCriticalPoint_p, kappac, FIELD)                                \
    G(lambdac, xi, CRIT, setCriticalPoint_p, lambdac, FIELD)                              \
    G(etac, xi, CRIT, setCriticalPoint_p, etac, FIELD)                                    \
    G(sigmac, xi, CRIT, setCriticalPoint_p, sigmac, FIELD)                                \
    G(p_ccb, xi, CRIT, setCriticalPoint_p, p_ccb, FIELD)                                  \
    G(T_ccb, xi, CRIT, setCriticalPoint_p, T_ccb, FIELD)                                  \
    G(p_cct, xi, CRIT, setCriticalPoint_T, p_cct, FIELD)                                  \
    G(T_cct, xi, CRIT, setCriticalPoint_T, T_cct, FIELD)

// All 195 getters in word order.
#define VLEFLUID_GETTERS(G)                                                                 \
    VLEFLUID_PAIR_GETTERS(G, dTxi) VLEFLUID_PAIR_GETTERS(G, phxi) VLEFLUID_PAIR_GETTERS(G, psxi) \
    VLEFLUID_PAIR_GETTERS(G, pTxi) VLEFLUID_SATURATION_GETTERS(G, Txi)                      \
    VLEFLUID_SATURATION_GETTERS(G, pxi) VLEFLUID_CRITICAL_GETTERS(G)

// Name of a getter (and of its word): <prop>_<SUF>, with n for the forms with
// a component index.
#define VLEFLUID_N_PAIR
#define VLEFLUID_N_SAT
#define VLEFLUID_N_CRIT
#define VLEFLUID_N_PAIRN n
#define VLEFLUID_N_SATN n
#define VLEFLUID_CAT_(a, b) a##b
#define VLEFLUID_CAT(a, b) VLEFLUID_CAT_(a, b)
#define VLEFLUID_GETTER_WORD(prop, SUF, form) VLEFLUID_CAT(prop##_, VLEFLUID_CAT(SUF, VLEFLUID_N_##form))
#define VLEFLUID_GETTER_NAME(prop, SUF, form) VLEFLUID_CAT(VLEFluidSolver_, VLEFLUID_GETTER_WORD(prop, SUF, form))
