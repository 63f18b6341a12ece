#!/usr/bin/env python3
"""Fits transport records to published correlations the record forms cannot
hold exactly, and writes the fitted records to data/helmholtz/transport-fits.json.

The record forms are the VS1 viscosity (a dilute-gas term with a collision
integral, residual terms c theta^t delta^d) and the TC1 conductivity (a ratio
of polynomials for the dilute gas, background terms c delta^d theta^t) with
the TK3 critical enhancement. A correlation written as a product
eta0(T) * exp(rho f(T, rho)) fits neither exactly; this tool evaluates the
published formula itself (an independent reference implementation, checked
against the publication's check values before anything is fitted), keeps
every part that maps exactly, and fits the rest by linear least squares in
the relative deviation over a grid of vapour, liquid and supercritical
states inside the correlation's range. Each fitted record is labelled
"fit to <publication>" with its largest deviation; the file also holds a
check table of states with the reference values, which the library's tests
compare with.

Fitted now: HEAVYWATER viscosity (IAPWS 2020) and thermal conductivity (IAPWS
2021, whose critical term is exactly TK3); the higher-density viscosity term of
HYDROGEN (Muzny et al. 2013, also used for PARAHYDROGEN); R23 viscosity and
conductivity (Shan et al. 2000) without their critical bumps; the
friction-theory viscosities of SULFURHEXAFLUORIDE and HYDROGENSULFIDE
(Quinones-Cisneros et al. 2012), whose friction term takes the pressures of
the fluid's equation of state; the HELIUM viscosity (Arp, McCarty and Friend
1998) and conductivity (Hands and Arp 1981) without its critical term.

Usage: tools/helmholtz_database/fit_transport_records.py
Needs numpy (run by hand; neither the build nor the tests run it). The
converter convert_published_data.py reads the written file.
"""

import json
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import convert_published_data as C  # noqa: E402
import helmholtz_math as H  # noqa: E402

REPO = C.REPO
SOURCE = os.path.join(REPO, "data", "published", "helmholtz")
OUTPUT = os.path.join(REPO, "data", "helmholtz", "transport-fits.json")


def fail(message):
    raise SystemExit("fit_transport_records: " + message)


# ------------------------------------------------------- states of a fluid

class Fluid:
    """Equation of state (FEQ), saturation ancillaries and density at (T, p)
    of a database fluid, from its coefficient file."""

    def __init__(self, name):
        with open(os.path.join(REPO, "data", "helmholtz", "VLEFluid_%s.json" % name), encoding="utf-8") as f:
            self.doc = json.load(f)
        s = self.doc["EOS"]["FEQ"]
        rp = s["RealPart"]
        self.terms = C.residual_terms_of(s)
        self.R = rp["GasConstant"]
        self.T_red = rp["ReducingParameterForTemperature"]
        self.rho_red = rp["ReducingParameterForDensity"] * 1000.0  # mol/m3
        self.M = rp["MolarMass"] / 1000.0  # kg/mol
        self.Tc = self.doc["CriticalTemperatureCalc"]
        self.rhoc = self.doc["CriticalDensityCalc"] * self.M * 1000.0  # kg/m3
        self.anc = self.doc["Ancillaries"]

    def saturated(self, slot, T):
        a = self.anc[slot]
        return C.ancillary_value(a["BaseModel"], a["ReducingParameterForTemperature"],
                                 a["ReducingParameterForDensity"], a["a"], a["p"], T) * self.M * 1000.0

    def pressures(self, T, rho):
        """p and T (dp/dT)_rho in Pa at rho in kg/m3 (the temperature
        derivative of the residual part by central differences in tau)."""
        rho_n = rho / self.M
        delta, tau = rho_n / self.rho_red, self.T_red / T
        a_d = H.residual_derivatives(self.terms, delta, tau)[1]
        h = 1e-6 * tau
        a_dt = (H.residual_derivatives(self.terms, delta, tau + h)[1] -
                H.residual_derivatives(self.terms, delta, tau - h)[1]) / (2 * h)
        p = rho_n * self.R * T * (1 + delta * a_d)
        p_r = rho_n * self.R * T * (1 + delta * a_d - delta * tau * a_dt)
        return p, p_r

    def density(self, T, p, start):
        rho = H.density_at_pressure(self.terms, self.R, self.T_red, self.rho_red, T, p, start / self.M)
        return None if rho is None else rho * self.M


def state_grid(fluid, T_min, T_max, p_max, between=False, skip=None, logarithmic=False):
    """(T, rho) states: vapour up to the saturated vapour, liquid from the
    saturated liquid to p_max, supercritical from 0 to p_max; rho in kg/m3.
    With between, the temperatures and densities lie between those of the
    plain grid (the states that check a fit). p_max may be a function of
    the temperature (below a melting line)."""
    states = []
    nT = 48
    shift = 0.5 if between else 0.0
    for k in range(nT - 1 if between else nT):
        if logarithmic:  # for ranges over several decades
            T = T_min * (T_max / T_min) ** ((k + shift) / (nT - 1))
        else:
            T = T_min + (T_max - T_min) * (1 - math.cos(math.pi * (k + shift) / (nT - 1))) / 2
        T = min(max(T, T_min), T_max)
        p_top = p_max(T) if callable(p_max) else p_max
        rho_top = fluid.density(T, p_top, 1.3 * fluid.saturated("BubbleDensity", min(T, 0.99 * fluid.Tc))
                                if T < fluid.Tc else 3.0 * fluid.rhoc)
        if rho_top is None:
            fail("no density at %g K, %g Pa" % (T, p_top))
        if skip and skip(T):
            continue
        if T < 0.995 * fluid.Tc:
            rv = 0.995 * fluid.saturated("DewDensity", T)
            rl = 1.005 * fluid.saturated("BubbleDensity", T)
            if between:
                states += [(T, rv * x) for x in (0.003, 0.05, 0.2, 0.45, 0.8)]
                states += [(T, rl + (rho_top - rl) * x) for x in np.linspace(0.0625, 0.9375, 8)]
            else:
                states += [(T, 0.0)] + [(T, rv * x) for x in (0.001, 0.01, 0.1, 0.3, 0.6, 1.0)]
                states += [(T, rl + (rho_top - rl) * x) for x in np.linspace(0, 1, 9)]
        elif T > 1.005 * fluid.Tc:
            xs = np.linspace(1 / 32, 31 / 32, 16) if between else np.linspace(0, 1, 17)
            states += [(T, rho_top * x) for x in xs]
    return states


# ------------------------------------------------ heavy water, IAPWS 2020/2021

class HeavyWater:
    """IAPWS R17-20 viscosity and R18-21 conductivity of heavy water, from
    their formulas and coefficients as published."""

    def __init__(self, coded):
        self.vis = coded["VS_IAPWS2020"]
        self.tc = coded["TC_IAPWS2021"]
        v = self.vis["as_published"]
        self.Tc, self.rhor = v["Tc_K"], v["rho_reducing_kg_per_m3"]

    def mu0(self, T):
        v = self.vis["as_published"]
        Tr = T / self.Tc
        return math.sqrt(Tr) * sum(n * Tr ** k for k, n in enumerate(v["n"])) / sum(
            d * Tr ** k for k, d in enumerate(v["d"]))

    def viscosity(self, T, rho):
        """micro-Pa s, without the critical factor mu2."""
        v = self.vis["as_published"]
        Tr, rr = T / self.Tc, rho / self.rhor
        s = sum(h * (1 / Tr - 1) ** i * (rr - 1) ** j for h, i, j in zip(v["H_ij"], v["i"], v["j"]))
        return self.mu0(T) * math.exp(rr * s)

    def L0(self, T):
        t = self.tc["as_published"]
        Tr = T / self.Tc
        return math.sqrt(Tr) * sum(a * Tr ** k for k, a in enumerate(t["a"])) / sum(
            b * Tr ** k for k, b in enumerate(t["b"]))

    def conductivity(self, T, rho):
        """mW/(m K), without the critical part L2."""
        t = self.tc["as_published"]
        Tr, rr = T / self.Tc, rho / self.rhor
        s = sum(L * (1 / Tr - 1) ** i * (rr - 1) ** j for L, i, j in zip(t["L_ij"], t["i"], t["j"]))
        return self.L0(T) * math.exp(rr * s)

    def check(self):
        """The publications' check values without critical parts, to the
        printed digits."""
        n = 0
        for entry, fn, key in ((self.vis, self.viscosity, "published_uPas"),
                               (self.tc, self.conductivity, "published_mW_per_mK")):
            for row in entry["check"]["rows"]:
                if "no critical" not in row["state"]:
                    continue
                got = fn(row["T_K"], row["rho_kg_per_m3"])
                pub = row[key]
                digits = len(repr(pub).split(".")[1]) if "." in repr(pub) else 0
                if abs(got - pub) > 0.5 * 10 ** -digits * 1.0001:
                    fail("heavy water reference %s at %g K, %g kg/m3: %r, published %r" % (
                        key, row["T_K"], row["rho_kg_per_m3"], got, pub))
                n += 1
        return n


# ---------------------------------------------------------------- fitting

def fit_terms(states, target, weight_of, T_b, rho_b, basis):
    """Least-squares coefficients of sum c theta^t delta^d for (t, d) in
    basis, theta = T/T_b, delta = rho/rho_b, minimising the weighted error."""
    A = np.array([[(T / T_b) ** t * (rho / rho_b) ** d for t, d in basis] for T, rho in states])
    y = np.array(target)
    w = np.array(weight_of)
    c, *_ = np.linalg.lstsq(A * w[:, None], y * w, rcond=None)
    return list(c)


def collision_fit(ratio, T_min, T_max, eps, degree=8, skip=None):
    """CI1 coefficients with exp(sum c (ln T/eps)^p) = ratio(T) (leaving out
    the temperatures skip marks)."""
    xs = np.linspace(math.log(T_min / eps), math.log(T_max / eps), 400)
    if skip:
        xs = np.array([x for x in xs if not skip(eps * math.exp(x))])
    y = np.array([math.log(ratio(eps * math.exp(x))) for x in xs])
    A = np.array([[x ** k for k in range(degree + 1)] for x in xs])
    c, *_ = np.linalg.lstsq(A, y, rcond=None)
    worst = max(abs(math.exp(sum(ck * x ** k for k, ck in enumerate(c))) / ratio(eps * math.exp(x)) - 1)
                for x in xs)
    return [float(x) for x in c], [float(k) for k in range(degree + 1)], worst


RESIDUAL_BASIS = [(-t, d) for d in range(1, 11) for t in range(0, 8)]


def fit_heavy_water(src):
    hw = HeavyWater(src["HEAVYWATER"])
    checked = hw.check()
    fluid = Fluid("HEAVYWATER")
    T_min, T_max, p_max = 277.0, 825.0, 400e6
    states = state_grid(fluid, T_min, T_max, p_max)
    Tc, rhor = hw.Tc, hw.rhor

    # Viscosity: dilute gas sqrt(Tr) P(Tr)/Q(Tr) as the VS1 term
    # c (T/Tc)^0.5 / (sigma^2 Omega) with sigma 1 and Omega = Q/P fitted
    # (CI1 in ln(T/Tc)); the residual eta0 (mu1 - 1) fitted with terms
    # c theta^t delta^d.
    v = hw.vis["as_published"]

    def q_over_p(T):
        Tr = T / Tc
        return sum(d * Tr ** k for k, d in enumerate(v["d"])) / sum(n * Tr ** k for k, n in enumerate(v["n"]))

    ci_c, ci_p, ci_worst = collision_fit(q_over_p, 0.8 * T_min, 1.2 * T_max, Tc)
    lnT = lambda T: math.log(T / Tc)  # noqa: E731
    eta0_rec = lambda T: math.sqrt(T / Tc) / math.exp(sum(c * lnT(T) ** p for c, p in zip(ci_c, ci_p)))  # noqa
    ref = [hw.viscosity(T, rho) for T, rho in states]
    target = [r - eta0_rec(T) for r, (T, rho) in zip(ref, states)]
    basis = RESIDUAL_BASIS
    coeff = fit_terms(states, target, [1 / r for r in ref], Tc, rhor, basis)
    checks = state_grid(fluid, T_min, T_max, p_max, between=True)
    ref_checks = [hw.viscosity(T, rho) for T, rho in checks]
    fitted = [eta0_rec(T) + sum(c * (T / Tc) ** t * (rho / rhor) ** d for c, (t, d) in zip(coeff, basis))
              for T, rho in checks]
    vis_dev = max(abs(f / r - 1) for f, r in zip(fitted, ref_checks))
    M = fluid.M * 1000.0
    vis_record = {
        "N_dilute": 1, "ECM": "CI1", "LJ_sigma": 1.0, "LJ_epskappa": Tc,
        "DiluteReducingParameterForTemperature": Tc, "DiluteReducingParameterForViscosity": 1.0,
        "c_d": [1.0], "e_d": [0.5], "N_initialDensityDependence": 0,
        "BackgroundReducingParameterForTemperature": Tc, "BackgroundReducingParameterForDensity": rhor / M,
        "BackgroundReducingParameterForViscosity": 1.0, "N_res_simplepoly": len(basis),
        "c_sp": [float(c) for c in coeff], "et_sp": [float(t) for t, d in basis],
        "ed_sp": [float(d) for t, d in basis], "ed0_sp": [0.0] * len(basis), "eexp_sp": [0.0] * len(basis),
        "CriticalEnhancement": "NUL"}
    ci_record = {"N": len(ci_c), "c": ci_c, "p": ci_p}

    # Conductivity: dilute gas exactly (ratio of polynomials), background
    # L0 (L1 - 1) fitted, critical part exactly TK3.
    t = hw.tc["as_published"]
    refk = [hw.conductivity(T, rho) for T, rho in states]
    targetk = [(r - hw.L0(T)) * 1e-3 for r, (T, rho) in zip(refk, states)]
    coeffk = fit_terms(states, targetk, [1e3 / r for r in refk], Tc, rhor, basis)
    refk_checks = [hw.conductivity(T, rho) for T, rho in checks]
    fittedk = [hw.L0(T) + 1e3 * sum(c * (T / Tc) ** tt * (rho / rhor) ** d for c, (tt, d) in zip(coeffk, basis))
               for T, rho in checks]
    tc_dev = max(abs(f / r - 1) for f, r in zip(fittedk, refk_checks))
    tc_record = {
        "N_diluteNumerator": len(t["a"]), "N_diluteDenominator": len(t["b"]),
        "DiluteReducingParameterForTemperature": Tc, "DiluteReducingParameterForThermalConductivity": 1e-3,
        "c_dn": [float(a) for a in t["a"]], "e_dn": [k + 0.5 for k in range(len(t["a"]))],
        "c_dd": [float(b) for b in t["b"]], "e_dd": [float(k) for k in range(len(t["b"]))],
        "N_backgroundNumerator": len(basis), "N_backgroundDenominator": 0,
        "BackgroundReducingParameterForTemperature": Tc, "BackgroundReducingParameterForDensity": rhor / M,
        "BackgroundReducingParameterForThermalConductivity": 1.0, "c_bn": [float(c) for c in coeffk],
        "et_bn": [float(tt) for tt, d in basis], "ed_bn": [float(d) for tt, d in basis],
        "eexp_bn": [0.0] * len(basis), "CriticalEnhancement": "TK3"}
    cr = t["critical"]
    tk3 = {"gnu": cr["nu"], "gamma": cr["gamma"], "r0": 0.9089939, "xi0": cr["xi0_nm"] * 1e-9,
           "gam0": cr["Gamma0"], "qdinvers": cr["qd_inv_nm"] * 1e-9, "crit_T_ref": cr["T_ref_over_Tc"] * Tc}

    # Check table: the states between the fitted ones, with the reference
    # values.
    table = [{"T_K": T, "rho_kg_per_m3": rho, "viscosity_uPas": r, "conductivity_mW_per_mK": k}
             for (T, rho), r, k in zip(checks, ref_checks, refk_checks)]
    rng = "%g-%g K, up to %g MPa: vapour, liquid and supercritical states" % (T_min, T_max, p_max / 1e6)
    print("HEAVYWATER: %d check values met; fitted at %d states; largest deviation at %d states between "
          "them: viscosity %.2e (collision integral %.1e), conductivity %.2e" % (
              checked, len(states), len(checks), vis_dev, ci_worst, tc_dev))
    if vis_dev > 0.005 or tc_dev > 0.005:
        fail("heavy water fits above 0.5 %")
    return {
        "Viscosity": {"correlation": "VS_IAPWS2020", "record": vis_record, "collision_integral_record": ci_record,
                      "largest_deviation": vis_dev, "range": rng,
                      "not_represented": "the critical factor mu2 (up to 1.1; above 1 only within about 0.99-1.02 Tc and "
                                         "0.6-1.4 rhoc)"},
        "ThermalConductivity": {"correlation": "TC_IAPWS2021", "record": tc_record, "largest_deviation": tc_dev,
                                "range": rng, "critical_enhancement_record": tk3,
                                "not_represented": "nothing: the critical part is the TK3 term (exact with the "
                                                   "fluid's viscosity)"},
        "check_states": table,
    }


def viscosity_fit(fluid, states, checks, reference, exact, T_b, rho_b, basis):
    """Residual terms c (T/T_b)^t (rho/rho_b)^d fitted to reference - exact
    (micro-Pa s) in the relative deviation; returns the coefficients, the
    largest relative deviation at the check states and their reference
    values."""
    ref = [reference(T, rho) for T, rho in states]
    coeff = fit_terms(states, [r - exact(T, rho) for r, (T, rho) in zip(ref, states)], [1 / r for r in ref], T_b,
                      rho_b, basis)
    ref_checks = [reference(T, rho) for T, rho in checks]
    fitted = [exact(T, rho) + sum(c * (T / T_b) ** t * (rho / rho_b) ** d for c, (t, d) in zip(coeff, basis))
              for T, rho in checks]
    return coeff, max(abs(f / r - 1) for f, r in zip(fitted, ref_checks)), ref_checks


def simple_terms(basis, coeff):
    n = len(basis)
    return {"N_res_simplepoly": n, "c_sp": [float(c) for c in coeff], "et_sp": [float(t) for t, d in basis],
            "ed_sp": [float(d) for t, d in basis], "ed0_sp": [0.0] * n, "eexp_sp": [0.0] * n}


def background_terms(basis, coeff):
    n = len(basis)
    return {"N_backgroundNumerator": n, "N_backgroundDenominator": 0, "c_bn": [float(c) for c in coeff],
            "et_bn": [float(t) for t, d in basis], "ed_bn": [float(d) for t, d in basis], "eexp_bn": [0.0] * n}


def omega_ln(a, T, eps):
    x = math.log(T / eps)
    return math.exp(sum(c * x ** i for i, c in enumerate(a)))


def fit_hydrogen(coded, name):
    """Muzny et al. (2013) with the 2022 erratum: dilute gas and
    initial-density term exact, the higher-density term fitted."""
    e = coded["HYDROGEN"]["VS_Muzny2013"]
    v = e["as_published"]
    fluid = Fluid(name)
    M, sigma, eps = v["M_g_per_mol"], v["sigma_nm"], v["epsilon_over_k_K"]
    NA = 0.6022137  # N_A sigma^3 in L/mol for sigma in nm

    def eta0(T):
        return 0.021357 * math.sqrt(M * T) / (sigma ** 2 * omega_ln(v["a"], T, eps))

    def eta1(T, rho):
        B = NA * sigma ** 3 * sum(b * (T / eps) ** k for b, k in zip(v["b"], v["b_exponents_of_Tstar"]))
        return eta0(T) * B * rho / M  # rho / M in mol/L

    def eta_h(T, rho):
        c = v["c"]
        Tr, rr = T / v["T_reducing_K"], rho / v["rho_reducing_kg_per_m3"]
        return c[0] * rr ** 2 * math.exp(c[1] * Tr + c[2] / Tr + c[3] * rr ** 2 / (c[4] + Tr) + c[5] * rr ** 6)

    for row in e["check"]["rows"]:
        got = eta0(row["T_K"]) + eta1(row["T_K"], row["rho_kg_per_m3"]) + eta_h(row["T_K"], row["rho_kg_per_m3"])
        if abs(got / row["published_uPas"] - 1) > 2e-5:
            fail("hydrogen reference at %g K: %r, published %r" % (row["T_K"], got, row["published_uPas"]))
    T_min, T_max, p_max = math.ceil(fluid.doc["TripleTemperature"] * 10) / 10, 1000.0, 100e6
    states = state_grid(fluid, T_min, T_max, p_max)
    checks = state_grid(fluid, T_min, T_max, p_max, between=True)
    T_b, rho_b = v["T_reducing_K"], v["rho_reducing_kg_per_m3"]
    basis = [(t, d) for d in range(2, 12) for t in range(-4, 3)]
    coeff, dev, ref_checks = viscosity_fit(fluid, states, checks, lambda T, rho: eta0(T) + eta1(T, rho) + eta_h(T, rho),
                                           lambda T, rho: eta0(T) + eta1(T, rho), T_b, rho_b, basis)
    record = dict(e["partial_record"])
    record.pop("residual", None)
    record.pop("BaseModel", None)
    record.update({"BackgroundReducingParameterForTemperature": T_b,
                   "BackgroundReducingParameterForDensity": rho_b / (fluid.M * 1000.0),
                   "BackgroundReducingParameterForViscosity": 1.0})
    record.update(simple_terms(basis, coeff))
    rng = "%g-%g K, up to %g MPa: vapour, liquid and supercritical states" % (T_min, T_max, p_max / 1e6)
    print("%s: %d check values met; viscosity fit %.2e at %d states between the %d fitted" % (
        name, len(e["check"]["rows"]), dev, len(checks), len(states)))
    if dev > 0.005:
        fail("%s viscosity fit above 0.5 %%" % name)
    return {"Viscosity": {"correlation": "VS_Muzny2013", "source_fluid": "HYDROGEN", "record": record,
                          "collision_integral_record": e["collision_integral_record"], "largest_deviation": dev,
                          "range": rng, "not_represented": "nothing (dilute and initial-density terms exact)"},
            "check_states": [{"T_K": T, "rho_kg_per_m3": rho, "viscosity_uPas": r}
                             for (T, rho), r in zip(checks, ref_checks)]}


def fit_r23(coded):
    """Shan, Penoncello and Jacobsen (2000): dilute-gas viscosity and
    conductivity exact, the rest fitted away from the critical bumps."""
    vis, tc = coded["R23"]["VS_Shan2000"], coded["R23"]["TC_Shan2000"]
    v, t = vis["as_published"], tc["as_published"]
    fluid = Fluid("R23")
    R = 8.31451

    def blend(rho_mol, T, p, dilute):
        rL = p["rho_L_mol_per_L"]
        dense = p["C2"] * rL ** 2 / (rL - rho_mol) * math.sqrt(T) * math.exp(
            rho_mol / (rL - rho_mol) * p["DG_star_J_per_mol"] / (R * T))
        chi, tau = rho_mol - p["rho_c_mol_per_L"], T - p["Tc_K"]
        top = p.get("Deta_max_uPas", p.get("Dlambda_max_mW_per_mK"))
        bump = 4 * top / ((math.exp(chi) + math.exp(-chi)) * (math.exp(tau) + math.exp(-tau)))
        return ((rL - rho_mol) / rL) ** p["C1"] * dilute + (rho_mol / rL) ** p["C1"] * dense + bump

    def eta_dg(T):
        return 1.25 * 0.021357 * math.sqrt(v["M_g_per_mol"] * T) / (v["sigma_nm"] ** 2 *
                                                                   omega_ln(v["a"], T, v["epsilon_over_k_K"]))

    def lambda_dg(T):
        return t["B1_mW_per_mK"] + t["B2_mW_per_mK2"] * T

    M = v["M_g_per_mol"]
    eta = lambda T, rho: blend(rho / M, T, v, eta_dg(T))  # noqa: E731
    lam = lambda T, rho: blend(rho / M, T, t, lambda_dg(T))  # noqa: E731
    for entry, fn, key in ((vis, eta, "published_uPas"), (tc, lam, "published_mW_per_mK")):
        for row in entry["check"]["rows"]:
            got = fn(row["T_K"], row["rho_mol_per_L"] * M)
            if abs(got / row[key] - 1) > 2e-4:  # the table's densities are rounded
                fail("R23 reference at %g K: %r, published %r" % (row["T_K"], got, row[key]))
    T_min, T_max, p_max = 118.1, 475.0, 100e6
    Tc = v["Tc_K"]
    near = lambda T: abs(T - Tc) < 8  # noqa: E731  (the bumps: widths of 1 K)
    states = state_grid(fluid, T_min, T_max, p_max, skip=near)
    checks = state_grid(fluid, T_min, T_max, p_max, between=True, skip=near)
    rho_b = v["rho_c_mol_per_L"] * M
    basis = [(-tt, d) for d in range(1, 11) for tt in range(0, 8)]
    coeff, dev, ref_eta = viscosity_fit(fluid, states, checks, eta, lambda T, rho: eta_dg(T), Tc, rho_b, basis)
    coeffk, devk, ref_lam = viscosity_fit(fluid, states, checks, lam, lambda T, rho: lambda_dg(T), Tc, rho_b, basis)
    rng = ("%g-%g K, up to %g MPa: vapour, liquid and supercritical states, except within 8 K of the critical "
           "temperature" % (T_min, T_max, p_max / 1e6))
    print("R23: check values met; viscosity fit %.2e, conductivity fit %.2e at %d states between the %d fitted" % (
        dev, devk, len(checks), len(states)))
    if dev > 0.005 or devk > 0.005:
        fail("R23 fits above 0.5 %")
    vis_record = {
        "N_dilute": 1, "ECM": "CI1", "LJ_sigma": v["sigma_nm"], "LJ_epskappa": v["epsilon_over_k_K"],
        "DiluteReducingParameterForTemperature": 1.0, "DiluteReducingParameterForViscosity": 1.0,
        "c_d": [1.25 * 0.021357 * math.sqrt(M)], "e_d": [0.5], "N_initialDensityDependence": 0,
        "BackgroundReducingParameterForTemperature": Tc,
        "BackgroundReducingParameterForDensity": v["rho_c_mol_per_L"],
        "BackgroundReducingParameterForViscosity": 1.0, "CriticalEnhancement": "NUL"}
    vis_record.update(simple_terms(basis, coeff))
    tc_record = {
        "N_diluteNumerator": 2, "N_diluteDenominator": 0, "DiluteReducingParameterForTemperature": 1.0,
        "DiluteReducingParameterForThermalConductivity": 1e-3, "c_dn": [t["B1_mW_per_mK"], t["B2_mW_per_mK2"]],
        "e_dn": [0.0, 1.0], "BackgroundReducingParameterForTemperature": Tc,
        "BackgroundReducingParameterForDensity": v["rho_c_mol_per_L"],
        "BackgroundReducingParameterForThermalConductivity": 1e-3, "CriticalEnhancement": "NUL"}
    tc_record.update(background_terms(basis, coeffk))
    n = len(v["a"])
    bump = ("the published critical bump (a term of width 1 K and 1 mol/L around the critical point, up to %s)")
    return {"Viscosity": {"correlation": "VS_Shan2000", "record": vis_record,
                          "collision_integral_record": {"N": n, "c": v["a"], "p": [float(i) for i in range(n)]},
                          "largest_deviation": dev, "range": rng,
                          "not_represented": bump % "3.97 micro-Pa s"},
            "ThermalConductivity": {"correlation": "TC_Shan2000", "record": tc_record, "largest_deviation": devk,
                                    "range": rng, "critical_enhancement_record": None,
                                    "not_represented": bump % "25 mW/(m K)"},
            "check_states": [{"T_K": T, "rho_kg_per_m3": rho, "viscosity_uPas": a, "conductivity_mW_per_mK": b}
                             for (T, rho), a, b in zip(checks, ref_eta, ref_lam)]}


def fit_friction_theory(coded, name):
    """Friction-theory viscosities of Quinones-Cisneros et al. (2012): the
    dilute gas (and the initial-density term) exact or with a fitted
    collision integral, the friction part fitted."""
    e = coded[name]["VS_QuinonesCisneros2012"]
    v = e["as_published"]
    fluid = Fluid(name)
    A = v["A_Pa_s_per_bar_power"]
    Tf = v["T_reducing_K"]
    NA = 0.6022137
    if name == "SULFURHEXAFLUORIDE":
        def eta0(T):
            return sum(n * (T / Tf) ** (i / 4) for i, n in enumerate(v["n_uPas"]))

        def initial(T, rho):
            return 0.0

        def friction(T, rho):
            G = Tf / T
            psi1, psi2 = math.exp(G) - 1, math.exp(G * G) - 1
            k = {x: (a[0] + a[1] * psi1 + a[2] * psi2) * G ** v["N"][x[1:]] for x, a in A.items()}
            p, p_r = (q / 1e5 for q in fluid.pressures(T, rho))
            p_a = p - p_r
            p_id = rho / fluid.M * 8.314462618 * T / 1e5
            dp_r = p_r - p_id
            return 1e6 * (k["Ai"] * p_id + k["Ar"] * dp_r + k["Aa"] * p_a + k["Aii"] * p_id ** 2 +
                          k["Adrdr"] * dp_r ** 2 + k["Aaa"] * p_a ** 2 + k["Arrr"] * p_r ** 3 + k["Aaaa"] * p_a ** 3)
        dil = dict(e["dilute_record_fields"])
        record = dict(dil, LJ_epskappa=1.0, N_initialDensityDependence=0)
        ci = {"N": 0, "c": [], "p": []}
        ci_note = None
    else:
        T_d = v["dilute_T_reducing_K"]

        def sum_a(T):
            return sum(a * (T / T_d) ** -i for i, a in enumerate(v["dilute_a"]))

        def eta0(T):
            return v["dilute_C_Pa_s"] * 1e6 * math.sqrt(T) / sum_a(T)

        def initial(T, rho):
            B = NA * v["sigma_nm"] ** 3 * sum(b * (T / v["epsilon_over_k_K_for_B"]) ** t
                                              for b, t in zip(v["b"], v["t"]))
            return eta0(T) * B * rho / (fluid.M * 1000.0)

        def friction(T, rho):
            G = Tf / T
            psi1, psi2 = math.exp(G), math.exp(G * G)
            k = {x: (a[0] + a[1] * psi1 + a[2] * psi2) * G for x, a in A.items()}
            p, p_r = (q / 1e5 for q in fluid.pressures(T, rho))
            p_a = p - p_r
            p_id = rho / fluid.M * 8.314462618 * T / 1e5
            dp_r = p_r - p_id
            return 1e6 * (k["Ar"] * dp_r + k["Aa"] * p_a + k["Arr"] * p_r ** 2 + k["Aaa"] * p_a ** 2)
        T_min0, T_max0 = fluid.doc["TripleTemperature"], 760.0
        ci_c, ci_p, ci_worst = collision_fit(sum_a, 0.8 * T_min0, 1.2 * T_max0,
                                             T_d)
        record = {"N_dilute": 1, "ECM": "CI1", "LJ_sigma": 1.0, "LJ_epskappa": T_d,
                  "DiluteReducingParameterForTemperature": T_d, "DiluteReducingParameterForViscosity": 1.0,
                  "c_d": [v["dilute_C_Pa_s"] * 1e6 * math.sqrt(T_d)], "e_d": [0.5],
                  "N_initialDensityDependence": len(v["b"]),
                  "InitialDensityReducingParameterForTemperature": v["epsilon_over_k_K_for_B"],
                  "InitialDensityReducingParameterForViscosity": NA * v["sigma_nm"] ** 3,
                  "c_dd": list(v["b"]), "e_dd": [float(t) for t in v["t"]], "CriticalEnhancement": "NUL"}
        ci = {"N": len(ci_c), "c": ci_c, "p": ci_p}
        ci_note = ci_worst

    def total(T, rho):
        return eta0(T) + initial(T, rho) + friction(T, rho)

    for row in e["check"]["rows"]:
        got = total(row["T_K"], row["rho_kg_per_m3"])
        if abs(got / row["published_uPas"] - 1) > 1e-4:
            fail("%s reference at %g K: %r, published %r" % (name, row["T_K"], got, row["published_uPas"]))
    T_min = math.ceil(fluid.doc["TripleTemperature"] * 10) / 10
    T_max, p_max = (625.0, 100e6) if name == "SULFURHEXAFLUORIDE" else (760.0, 100e6)
    states = state_grid(fluid, T_min, T_max, p_max)
    checks = state_grid(fluid, T_min, T_max, p_max, between=True)

    if name == "SULFURHEXAFLUORIDE":
        exact = lambda T, rho: eta0(T)  # noqa: E731
    else:
        def exact(T, rho):
            return (record["c_d"][0] * math.sqrt(T / T_d) /
                    math.exp(sum(c * math.log(T / T_d) ** q for c, q in zip(ci["c"], ci["p"]))) *
                    (1 + initial(T, rho) / eta0(T)))
    T_b, rho_b = fluid.Tc, fluid.rhoc
    # The dense liquid of SF6 near its triple point needs two more density
    # powers for 0.2 %.
    top = 12 if name == "SULFURHEXAFLUORIDE" else 10
    basis = [(-t, d) for d in range(1, top + 1) for t in range(0, 8)]
    coeff, dev, ref_checks = viscosity_fit(fluid, states, checks, total, exact, T_b, rho_b, basis)
    record.update({"BackgroundReducingParameterForTemperature": T_b,
                   "BackgroundReducingParameterForDensity": rho_b / (fluid.M * 1000.0),
                   "BackgroundReducingParameterForViscosity": 1.0, "CriticalEnhancement": "NUL"})
    record.update(simple_terms(basis, coeff))
    rng = "%g-%g K, up to %g MPa: vapour, liquid and supercritical states" % (T_min, T_max, p_max / 1e6)
    print("%s: %d check values met; viscosity fit %.2e at %d states between the %d fitted%s" % (
        name, len(e["check"]["rows"]), dev, len(checks), len(states),
        "" if ci_note is None else " (collision integral %.1e)" % ci_note))
    if dev > 0.005:
        fail("%s viscosity fit above 0.5 %%" % name)
    return {"Viscosity": {"correlation": "VS_QuinonesCisneros2012", "record": record,
                          "collision_integral_record": ci, "largest_deviation": dev, "range": rng,
                          "not_represented": "nothing (the friction term, which takes the pressures of the "
                                             "equation of state, is fitted)"},
            "check_states": [{"T_K": T, "rho_kg_per_m3": rho, "viscosity_uPas": r}
                             for (T, rho), r in zip(checks, ref_checks)]}


class Helium:
    """Arp, McCarty and Friend (1998) viscosity and Hands and Arp (1981)
    conductivity of helium, from their formulas and coefficients as
    published; the states (density, compressibility, dp/dT) come from the
    database's equation of state."""

    def __init__(self, coded):
        self.vis = coded["HELIUM"]["VS_Arp1998"]
        self.tc = coded["HELIUM"]["TC_HandsArp1981"]
        self.fluid = Fluid("HELIUM")

    @staticmethod
    def _poly(c, x):
        return c[0] / x + c[1] + c[2] * x + c[3] * x * x + c[4] * x ** 3

    def viscosity(self, T, rho):
        """micro-Pa s; rho in kg/m3."""
        v = self.vis["as_published"]
        x = math.log(min(T, 300.0))
        r = rho / 1000.0  # g/cm3
        e0 = self._poly(v["e"], x)
        value = math.exp(e0 + self._poly(v["b"], x) * r + self._poly(v["c"], x) * r * r +
                         self._poly(v["d"], x) * r ** 3)
        if T > 100:
            value += -math.exp(e0) + 196 * T ** 0.71938 * math.exp(12.451 / T - 295.67 / T ** 2 - 4.1249)
        return value / 10

    def dilute_conductivity(self, T):
        """mW/(m K)."""
        C = self.tc["as_published"]["C"]
        return 2.7870034 * T ** 0.7034007057 * math.exp(sum(c * T ** -(k + 1) for k, c in enumerate(C)))

    def excess_conductivity(self, T, rho):
        """mW/(m K); rho in kg/m3."""
        c = self.tc["as_published"]["c"]
        t1, t2 = T ** (1 / 3), T ** (2 / 3)
        value = (c[0] + c[1] * T + c[2] * t1 + c[3] * t2) * rho + (c[4] + c[5] * t1 + c[6] * t2) * rho ** 3
        if rho > 0:
            value += (c[7] + c[8] * t1 + c[9] * t2 + c[10] / T) * rho * rho * math.log(rho / 68.0)
        return 1e3 * value

    def conductivity(self, T, rho):
        """mW/(m K) without the critical term."""
        return self.dilute_conductivity(T) + self.excess_conductivity(T, rho)

    def critical_conductivity(self, T, rho):
        """mW/(m K), the published critical term where its compressibility
        is the equation of state's (outside the scaled region around the
        critical point); None inside that region."""
        cr = self.tc["as_published"]["critical"]
        if not cr["T_range_K"][0] < T < cr["T_range_K"][1]:
            return 0.0
        DT, Dr = abs(1 - T / cr["Tc_K"]), abs(1 - rho / cr["rhoc_kg_per_m3"])
        if (DT / 0.2) ** 2 + (Dr / 0.25) ** 2 <= 1:
            return None
        h = 1e-5 * rho
        dp_drho = (self.fluid.pressures(T, rho + h)[0] - self.fluid.pressures(T, rho - h)[0]) / (2 * h)
        kappa = 1 / (rho * dp_drho)
        dp_dT = self.fluid.pressures(T, rho)[1] / T
        eta = self.viscosity(T, rho) * 1e-6
        f = cr["factor"][0] * cr["factor"][1]
        return 1e3 * f * math.sqrt(kappa) * T * T / (rho * eta) * dp_dT ** 2 * math.exp(
            cr["damping"][0] * DT ** 2 + cr["damping"][1] * Dr ** 4)

    def check(self):
        """Hands and Arp's table at the published densities: the evaluator
        against the values the data file computed with the same equation of
        state (1e-4), and against the published values where the data file
        meets their printed digits; states inside the scaled region are left
        out. Returns the number of states compared."""
        n = 0
        for row in self.tc["check"]["rows"]:
            T, rho = row["T_K"], row["rho_kg_per_m3"]
            crit = self.critical_conductivity(T, rho)
            if crit is None:
                continue
            got = (self.conductivity(T, rho) + crit) * 1e-3
            if abs(got / row["computed_W_per_mK"] - 1) > 1e-4 or (
                    row["printed_digits_met"] and abs(got / row["published_W_per_mK"] - 1) > 2e-3):
                fail("helium conductivity reference at %g K, %g kg/m3: %r, published %r" % (
                    T, rho, got, row["published_W_per_mK"]))
            n += 1
        return n


def helium_pressure_limit(fluid, p_max):
    """Highest pressure of a fitted helium state at T: p_max, or 95 % of the
    melting pressure where that is lower (the correlations are not meant for
    the solid)."""
    m = fluid.anc["MeltingPressure"]
    T_r, p_r = m["ReducingParameterForTemperature"], m["ReducingParameterForPressure"] * 1e3

    def limit(T):
        return min(p_max, 0.95 * p_r * sum(a * (T / T_r) ** e for a, e in zip(m["a"], m["p"])))
    return limit


def fit_helium(coded):
    """Arp, McCarty and Friend (1998): the dilute gas as a VS1 term with a
    fitted collision integral, the density dependence fitted."""
    he = Helium(coded)
    e = he.vis
    fluid = he.fluid
    eta = he.viscosity
    for row in e["check"]["rows"]:
        got = eta(row["T_K"], row["rho_kg_per_m3"])
        # the 3.6 K liquid row was tabulated with another equation of state
        tolerance = 1e-2 if row["T_K"] < 4 else 5e-4
        if abs(got / row["published_uPas"] - 1) > tolerance:
            fail("helium reference at %g K: %r, published %r" % (row["T_K"], got, row["published_uPas"]))
    # Up to 10 MPa, below the melting line. At 100 MPa the fit reaches only
    # 1.6 % (the density polynomial of the publication grows steeply there).
    T_min, T_max, p_max = 2.2, 1000.0, 10e6
    limit = helium_pressure_limit(fluid, p_max)
    states = state_grid(fluid, T_min, T_max, limit, logarithmic=True)
    checks = state_grid(fluid, T_min, T_max, limit, between=True, logarithmic=True)
    # Dilute gas: c sqrt(T/T_d) / Omega with Omega fitted to sqrt(T/T_d)/eta0.
    T_d = 10.0
    ci_c, ci_p, ci_worst = collision_fit(lambda T: math.sqrt(T / T_d) / eta(T, 0.0), 0.9 * T_min, 1.1 * T_max, T_d,
                                         degree=10, skip=lambda T: abs(T - 100) < 15)

    def exact(T, rho):
        return math.sqrt(T / T_d) / math.exp(sum(c * math.log(T / T_d) ** q for c, q in zip(ci_c, ci_p)))

    T_b, rho_b = fluid.Tc, fluid.rhoc
    basis = [(-t, d) for d in range(1, 11) for t in range(0, 8)]
    coeff, dev, ref_checks = viscosity_fit(fluid, states, checks, eta, exact, T_b, rho_b, basis)
    # The published correlation changes its dilute-gas term at 100 K (a step
    # of 2.0 % at zero density), which a smooth record cannot follow: half
    # the step is the least any smooth record deviates there. Below 100 K the
    # published term holds 1/ln(T/K), whose pole at 1 K keeps a polynomial
    # in ln T (the collision integral) 0.7 % off even at degree 12.
    step = eta(100 * (1 + 1e-9), 0.0) / eta(100 * (1 - 1e-9), 0.0) - 1
    dev_away = max(abs((exact(T, rho) + sum(c * (T / T_b) ** t * (rho / rho_b) ** d
                                             for c, (t, d) in zip(coeff, basis))) / r - 1)
                   for (T, rho), r in zip(checks, ref_checks) if abs(T - 100) > 15)
    record = {"N_dilute": 1, "ECM": "CI1", "LJ_sigma": 1.0, "LJ_epskappa": T_d,
              "DiluteReducingParameterForTemperature": T_d, "DiluteReducingParameterForViscosity": 1.0,
              "c_d": [1.0], "e_d": [0.5], "N_initialDensityDependence": 0,
              "BackgroundReducingParameterForTemperature": T_b,
              "BackgroundReducingParameterForDensity": rho_b / (fluid.M * 1000.0),
              "BackgroundReducingParameterForViscosity": 1.0, "CriticalEnhancement": "NUL"}
    record.update(simple_terms(basis, coeff))
    rng = ("%g-%g K, up to %g MPa or 95 %% of the melting pressure: vapour, liquid and supercritical states" %
           (T_min, T_max, p_max / 1e6))
    print("HELIUM: check values met; viscosity fit %.2e at %d states between the %d fitted, %.2e away from "
          "85-115 K (dilute gas %.1e, step at 100 K %.2e)" % (dev, len(checks), len(states), dev_away, ci_worst,
                                                               step))
    if dev > 0.015 or dev_away > 0.01:
        fail("helium viscosity fit above 1.5 %, or above 1 % away from 100 K")
    conductivity, ref_lambda = fit_helium_conductivity(he, T_min, 1500.0, 100e6, checks)
    lam_by_state = dict(zip(checks, [he.conductivity(T, rho) for T, rho in checks]))
    return {"Viscosity": {"correlation": "VS_Arp1998", "record": record,
                          "collision_integral_record": {"N": len(ci_c), "c": ci_c, "p": ci_p},
                          "largest_deviation": dev, "range": rng,
                          "not_represented": "the step of the published dilute-gas term at 100 K (%.2g %% at zero "
                                             "density; a smooth record deviates by at least half of it there): "
                                             "largest deviation %.2g %% outside 85-115 K" % (
                                                 100 * abs(step), 100 * dev_away)},
            "ThermalConductivity": conductivity,
            "check_states": [{"T_K": T, "rho_kg_per_m3": rho, "viscosity_uPas": r,
                              "conductivity_mW_per_mK": lam_by_state[(T, rho)]}
                             for (T, rho), r in zip(checks, ref_checks)],
            "conductivity_check_states": ref_lambda}


def fit_helium_conductivity(he, T_min, T_max, p_max, more_checks):
    """Hands and Arp (1981): the dilute gas T^a exp(sum C_k T^-k) as TC1's
    ratio T^a N(10 K/T) / D(10 K/T), fitted (Sanathanan-Koerner iterations);
    the excess part, whose temperature functions are T^(1/3), T^(2/3), T and
    1/T, as background terms with those exponents and density powers 1-10
    (the rho^2 ln rho term is the one that needs the higher powers). The
    critical term (3.5-12 K only) is not represented. The largest deviation
    is taken over the states between the fitted ones and more_checks."""
    checked = he.check()
    fluid = he.fluid
    a = 0.7034007057  # the published exponent of the dilute term
    T_y = 10.0
    Ts = np.exp(np.linspace(math.log(0.9 * T_min), math.log(1.1 * T_max), 600))
    y = T_y / Ts
    g = np.array([he.dilute_conductivity(T) for T in Ts]) * Ts ** -a
    n_num, n_den = 5, 4
    A = np.hstack([np.array([y ** k for k in range(n_num)]).T, np.array([-g * y ** k for k in range(1, n_den + 1)]).T])
    w = 1 / g
    for _ in range(6):
        c, *_ = np.linalg.lstsq(A * w[:, None], g * w, rcond=None)
        den = 1 + sum(c[n_num + k - 1] * y ** k for k in range(1, n_den + 1))
        w = 1 / (g * den)
    num = sum(c[k] * y ** k for k in range(n_num))
    dilute_dev = float(np.max(np.abs(num / den / g - 1)))
    if np.min(den) <= 0:
        fail("helium dilute-gas conductivity: denominator not positive")
    c_dn, c_dd = [float(x) for x in c[:n_num]], [1.0] + [float(x) for x in c[n_num:]]
    # (T/T_y)^(a-k) = T^a T^-k T_y^(k-a): the record's numerator is in T/T_y
    scale = T_y ** a

    def dilute(T):
        x = T_y / T
        return (T ** a * sum(cn * x ** k for k, cn in enumerate(c_dn)) /
                sum(cd * x ** k for k, cd in enumerate(c_dd)))

    limit = helium_pressure_limit(fluid, p_max)
    states = state_grid(fluid, T_min, T_max, limit, logarithmic=True)
    checks = state_grid(fluid, T_min, T_max, limit, between=True, logarithmic=True)
    T_b, rho_b = fluid.Tc, fluid.rhoc
    basis = [(t, d) for d in range(1, 11) for t in (-1.0, 0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0)]
    ref = [he.conductivity(T, rho) for T, rho in states]
    coeff = fit_terms(states, [(r - dilute(T)) * 1e-3 for r, (T, rho) in zip(ref, states)], [1e3 / r for r in ref],
                      T_b, rho_b, basis)
    ref_checks = [he.conductivity(T, rho) for T, rho in checks]
    every = checks + list(more_checks)
    fitted = [dilute(T) + 1e3 * sum(cc * (T / T_b) ** t * (rho / rho_b) ** d for cc, (t, d) in zip(coeff, basis))
              for T, rho in every]
    dev = max(abs(f / he.conductivity(T, rho) - 1) for f, (T, rho) in zip(fitted, every))
    # the share of the critical term outside the scaled region, for the note
    crit = [he.critical_conductivity(T, rho) for T, rho in checks]
    crit_share = max(cr / r for cr, r in zip(crit, ref_checks) if cr is not None)
    print("HELIUM: %d conductivity check values met; conductivity fit %.2e at %d states between the %d fitted and "
          "the viscosity's (dilute gas %.1e); critical term up to %.2g of the rest" % (
              checked, dev, len(checks), len(states), dilute_dev, crit_share))
    if dev > 0.005:
        fail("helium conductivity fit above 0.5 %")
    M = fluid.M * 1000.0
    record = {
        "N_diluteNumerator": n_num, "N_diluteDenominator": n_den + 1,
        "DiluteReducingParameterForTemperature": T_y, "DiluteReducingParameterForThermalConductivity": 1e-3,
        "c_dn": [cn * scale for cn in c_dn], "e_dn": [a - k for k in range(n_num)],
        "c_dd": c_dd, "e_dd": [-float(k) for k in range(n_den + 1)],
        "BackgroundReducingParameterForTemperature": T_b, "BackgroundReducingParameterForDensity": rho_b / M,
        "BackgroundReducingParameterForThermalConductivity": 1.0, "CriticalEnhancement": "NUL"}
    record.update(background_terms(basis, coeff))
    rng = ("%g-%g K, up to %g MPa or 95 %% of the melting pressure: vapour, liquid and supercritical states" %
           (T_min, T_max, p_max / 1e6))
    entry = {"correlation": "TC_HandsArp1981", "record": record, "largest_deviation": dev, "range": rng,
             "dilute": "dilute gas fitted (largest deviation %.1g %%)" % (100 * dilute_dev),
             "critical_enhancement_record": None,
             "not_represented": "the published critical term (only at 3.5-12 K; up to %.0f %% of the rest at the "
                                "fitted states, more within 20 %% of the critical temperature and 25 %% of the "
                                "critical density)" % (100 * crit_share)}
    return entry, [{"T_K": T, "rho_kg_per_m3": rho, "conductivity_mW_per_mK": r}
                   for (T, rho), r in zip(checks, ref_checks)]


def main():
    with open(os.path.join(SOURCE, "transport-coded.json"), encoding="utf-8") as f:
        coded = json.load(f)["correlations"]
    out = {"title": "Transport records fitted to published correlations that the record forms cannot hold "
                    "exactly; written by tools/helmholtz_database/fit_transport_records.py, read by "
                    "convert_published_data.py. check_states: reference values of the published formulas at "
                    "states of the fit's range (viscosity without its critical factor, conductivity without its "
                    "critical part).",
           "fluids": {"HEAVYWATER": fit_heavy_water(coded), "HYDROGEN": fit_hydrogen(coded, "HYDROGEN"),
                      "PARAHYDROGEN": fit_hydrogen(coded, "PARAHYDROGEN"), "R23": fit_r23(coded),
                      "HELIUM": fit_helium(coded),
                      "SULFURHEXAFLUORIDE": fit_friction_theory(coded, "SULFURHEXAFLUORIDE"),
                      "HYDROGENSULFIDE": fit_friction_theory(coded, "HYDROGENSULFIDE")}}
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write(json.dumps(out, indent=1, allow_nan=False) + "\n")


if __name__ == "__main__":
    main()
