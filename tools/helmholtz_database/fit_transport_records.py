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
2021, whose critical term is exactly TK3).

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

    def density(self, T, p, start):
        rho = H.density_at_pressure(self.terms, self.R, self.T_red, self.rho_red, T, p, start / self.M)
        return None if rho is None else rho * self.M


def state_grid(fluid, T_min, T_max, p_max, between=False):
    """(T, rho) states: vapour up to the saturated vapour, liquid from the
    saturated liquid to p_max, supercritical from 0 to p_max; rho in kg/m3.
    With between, the temperatures and densities lie between those of the
    plain grid (the states that check a fit)."""
    states = []
    nT = 48
    shift = 0.5 if between else 0.0
    for k in range(nT - 1 if between else nT):
        T = T_min + (T_max - T_min) * (1 - math.cos(math.pi * (k + shift) / (nT - 1))) / 2
        T = min(max(T, T_min), T_max)
        rho_top = fluid.density(T, p_max, 1.3 * fluid.saturated("BubbleDensity", min(T, 0.99 * fluid.Tc))
                                if T < fluid.Tc else 3.0 * fluid.rhoc)
        if rho_top is None:
            fail("no density at %g K, %g Pa" % (T, p_max))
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


def collision_fit(ratio, T_min, T_max, eps, degree=8):
    """CI1 coefficients with exp(sum c (ln T/eps)^p) = ratio(T)."""
    xs = np.linspace(math.log(T_min / eps), math.log(T_max / eps), 400)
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


def main():
    with open(os.path.join(SOURCE, "transport-coded.json"), encoding="utf-8") as f:
        coded = json.load(f)["correlations"]
    out = {"title": "Transport records fitted to published correlations that the record forms cannot hold "
                    "exactly; written by tools/helmholtz_database/fit_transport_records.py, read by "
                    "convert_published_data.py. check_states: reference values of the published formulas at "
                    "states of the fit's range (viscosity without its critical factor, conductivity without its "
                    "critical part).",
           "fluids": {"HEAVYWATER": fit_heavy_water(coded)}}
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write(json.dumps(out, indent=1, allow_nan=False) + "\n")


if __name__ == "__main__":
    main()
