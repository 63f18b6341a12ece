#!/usr/bin/env python3
"""Writes the coefficient files of the built-in Helmholtz fluid database.

Reads the published coefficient data (the CoolProp fluid files, the further
equation-of-state sets, the extended corresponding-states parameters and the
further transport correlations) and writes, for each of the 75 fluids of the
database, one coefficient file data/helmholtz/VLEFluid_<FLUID>.json in the
format the JSON coefficient reader reads (file units: K, kPa, mol/L, g/mol,
J/mol). It also writes docs/helmholtz-database.md, the list of the
publications behind every model and of every gap.

Usage: tools/helmholtz_database/convert_published_data.py [source folder]
(default source: data/published/helmholtz). The C++
table is generated from the written files by generate_helmholtz_database.

Every conversion is checked numerically against the source terms before a
file is written (residual parts, ideal-gas heat capacities, ancillaries).
"""

import json
import math
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bibliography as B  # noqa: E402
import database_layout as L  # noqa: E402
import helmholtz_math as H  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEFAULT_SOURCE = os.path.join(REPO, "data", "published", "helmholtz")

AVOGADRO_SIGMA3 = 0.602214076  # N_A sigma^3 in L/mol for sigma in nm
# Keeps the reference fluid of the ECS records as the database names it; with
# True the records name the fluid the published shape factors were fitted for.
ECS_USE_PUBLISHED_REFERENCE = True


def fail(message):
    raise SystemExit("convert_published_data: " + message)


class Source:
    def __init__(self, folder):
        self.folder = folder
        self.alternatives = self._load("alternatives.json")["sets"]
        self.ecs = self._load("ecs.json")
        self.extra = self._load("transport-extra.json")["correlations"]
        self.coded = self._load("transport-coded.json")["correlations"]
        # Records fitted to published correlations by fit_transport_records.py.
        fits = os.path.join(REPO, "data", "helmholtz", "transport-fits.json")
        self.fits = {}
        if os.path.exists(fits):
            with open(fits, encoding="utf-8") as f:
                self.fits = json.load(f)["fluids"]
        self.water = self._load("water-transport.json")
        self.coolprop = {f: self._load(os.path.join("coolprop-fluids", f + ".json")) for f in L.FLUIDS}

    def _load(self, name):
        with open(os.path.join(self.folder, name), encoding="utf-8") as f:
            return json.load(f)


def reference_of(ref):
    """Reference text from a {authors, title, journal} record."""
    text = ref.get("authors", "").strip()
    if ref.get("title"):
        text += ": " + ref["title"].strip().rstrip(".")
    if ref.get("journal"):
        text += ". " + ref["journal"].strip()
    return text


def short_of(ref):
    """'Author (year)' / 'Author and Author (year)' / 'Author et al. (year)'."""
    names = []
    for a in ref.get("authors", "").replace(" and ", ", ").split("., "):
        a = a.strip()
        if a:
            names.append(a.split(",")[0].strip())
    year = ""
    for token in ref.get("journal", "").replace("(", " ").replace(")", " ").replace(",", " ").split():
        if token.isdigit() and len(token) == 4 and 1900 < int(token) < 2100:
            year = token  # the publication's year comes first (errata and adoptions follow)
            break
    if len(names) == 1:
        who = names[0]
    elif len(names) == 2:
        who = names[0] + " and " + names[1]
    else:
        who = names[0] + " et al."
    return "%s (%s)" % (who, year) if year else who


# ====================================================================== sets

class EquationSet:
    """One equation-of-state set in the term-list layout, with its metadata."""

    def __init__(self, code, alpha0, alphar, T_red, rho_red, R, M, T_min, T_max, p_max, name, reference,
                 short_name):
        self.code = code
        self.alpha0 = alpha0
        self.alphar = alphar
        self.T_red = T_red          # K
        self.rho_red = rho_red      # mol/m3
        self.R = R                  # J/(mol K)
        self.M = M                  # kg/mol
        self.T_min = T_min
        self.T_max = T_max
        self.p_max = p_max          # Pa
        self.name = name
        self.reference = reference
        self.short = short_name
        self.constants = None       # integration constants to store instead of zeros
        self.bugfix_offset = 0.0
        self.bugfix_comment = None
        self.critical = None        # (T, rho mol/m3, p Pa)
        self.published_critical = None


def rewrite_common_exponential(alphar, rho_red):
    """Rewrites terms n delta^d tau^t exp(-g delta^l) that share one g with a
    new reducing density rho_red / g^(1/l), so that every exponential becomes
    exp(-delta^l) and n becomes n g^(-d/l); exact for the whole residual part."""
    gs = {(g, l) for grp in alphar if grp["type"] == "ResidualHelmholtzExponential"
          for g, l in zip(grp["g"], grp["l"])}
    if len(gs) != 1:
        fail("exponential terms with different factors cannot be rewritten")
    g, l = gs.pop()
    for grp in alphar:
        if grp["type"] == "ResidualHelmholtzPower" and any(x != 0 for x in grp["l"]):
            fail("exponential rewrite needs purely polynomial power terms")
    scale = g ** (1.0 / l)
    out = []
    for grp in alphar:
        n = [c * scale ** (-d) for c, d in zip(grp["n"], grp["d"])]
        if grp["type"] == "ResidualHelmholtzPower":
            out.append(dict(grp, n=n))
        else:
            out.append({"type": "ResidualHelmholtzPower", "n": n, "d": grp["d"], "t": grp["t"],
                        "l": [l] * len(n)})
    new_rho = rho_red / scale
    # The rewritten terms give the same residual energy at the same density.
    for delta in (0.3, 1.0, 2.1):
        for tau in (0.8, 1.0, 1.7):
            a = H.residual_derivatives(alphar, delta, tau)
            b = H.residual_derivatives(out, delta * rho_red / new_rho, tau)
            if abs(a[0] - b[0]) > 1e-12 * (1 + abs(a[0])):
                fail("exponential rewrite does not reproduce the residual part")
    return out, new_rho


def coolprop_set(src, fluid, code):
    cp = src.coolprop[fluid]
    index = 1 if fluid == "AMMONIA" else 0
    e = cp["EOS"][index]
    red = e["STATES"]["reducing"]
    key = e["BibTeX_EOS"]
    alphar = e["alphar"]
    rho_red = red["rhomolar"]
    s = EquationSet(code, e["alpha0"], alphar, red["T"], rho_red, e["gas_constant"], e["molar_mass"], e["Ttriple"],
                    e["T_max"], e["p_max"], "", B.full(key), B.short(key))
    if any(g["type"] == "ResidualHelmholtzExponential" for g in alphar):
        s.alphar, s.rho_red = rewrite_common_exponential(alphar, rho_red)
    s.published_critical = (red["T"], rho_red, red.get("p"))
    s.eos_entry = e
    s.bibtex = key
    return s


def alternative_set(src, fluid, code):
    a = src.alternatives[fluid][code]
    red = a["STATES"]["reducing"]
    alphar = a["alphar"]
    rho_red = red["rhomolar"]
    alpha0 = a["alpha0"]
    if "representable_rewrite" in a:
        rw = a["representable_rewrite"]
        alphar = rw["alphar"]
        rho_red = rw["STATES"]["reducing"]["rhomolar"]
        # Ideal part: the new reducing density shifts only the constant.
        alpha0 = [dict(t, a1=t["a1"] + rw["alpha0_a1_shift"]) if t["type"] == "IdealGasHelmholtzLead" else t
                  for t in alpha0]
    s = EquationSet(code, alpha0, alphar, red["T"], rho_red, a["gas_constant"], a["molar_mass"], a["T_min"],
                    a["T_max"], a["p_max"], "", reference_of(a["reference"]), short_of(a["reference"]))
    s.alternative = a
    s.equation_text = a.get("identification", {}).get("equation", "")
    return s


# ---------------------------------------------------------- ideal parts

def ideal_cp0_over_R(alpha0, T_red, T):
    """cp0/R of a Helmholtz-form ideal part at T (independent evaluation)."""
    tau = T_red / T
    cv = 0.0  # -tau^2 alpha0_tautau
    for term in alpha0:
        kind = term["type"]
        if kind == "IdealGasHelmholtzLogTau":
            cv += term["a"]
        elif kind == "IdealGasHelmholtzPower":
            for n, t in zip(term["n"], term["t"]):
                cv -= n * t * (t - 1) * tau ** t
        elif kind in ("IdealGasHelmholtzPlanckEinstein", "IdealGasHelmholtzPlanckEinsteinFunctionT"):
            if kind == "IdealGasHelmholtzPlanckEinstein":
                thetas = [t * T_red for t in term["t"]]
            else:
                thetas = [v * T_red / term["Tcrit"] for v in term["v"]]
            for n, th in zip(term["n"], thetas):
                x = th / T
                cv += n * x * x * math.exp(-x) / (1 - math.exp(-x)) ** 2
        elif kind == "IdealGasHelmholtzCP0PolyT":
            # cp0/R terms in T (K); with them the source's log term is -1,
            # which cancels the 1 of cp0/R = 1 + cv0/R.
            for c, t in zip(term["c"], term["t"]):
                cv += c * T ** t
        elif kind not in ("IdealGasHelmholtzLead", "IdealGasHelmholtzEnthalpyEntropyOffset"):
            fail("ideal term %s has no heat-capacity evaluation" % kind)
    return 1.0 + cv


def cpp_ideal_part(s):
    """Ideal part as an integrated ideal-gas heat capacity: cp0/R terms
    c (T/1 K)^t and Planck-Einstein terms c with characteristic temperature."""
    powers = {}
    order = []
    exps = []

    def add_power(t, c):
        if t == -1.0:
            fail("cp0 term with exponent -1 in set %s" % s.code)
        if t not in powers:
            powers[t] = 0.0
            order.append(t)
        powers[t] += c

    lead = (0.0, 0.0)
    for term in s.alpha0:
        kind = term["type"]
        if kind == "IdealGasHelmholtzLead":
            lead = (term["a1"], term["a2"])
        elif kind == "IdealGasHelmholtzEnthalpyEntropyOffset":
            pass  # a reference-state shift, not part of the equation
        elif kind == "IdealGasHelmholtzLogTau":
            add_power(0.0, term["a"] + 1.0)
        elif kind == "IdealGasHelmholtzPower":
            for n, t in zip(term["n"], term["t"]):
                if t in (0.0, 1.0):
                    fail("constant or linear power term outside the lead term")
                add_power(-t, -n * t * (t - 1) * s.T_red ** t)
        elif kind == "IdealGasHelmholtzPlanckEinstein":
            exps += [(n, t * s.T_red) for n, t in zip(term["n"], term["t"])]
        elif kind == "IdealGasHelmholtzPlanckEinsteinFunctionT":
            exps += [(n, v * s.T_red / term["Tcrit"]) for n, v in zip(term["n"], term["v"])]
        elif kind == "IdealGasHelmholtzCP0PolyT":
            for c, t in zip(term["c"], term["t"]):
                add_power(float(t), c)
        else:
            fail("ideal term %s cannot be written as a heat capacity" % kind)
    power_terms = [(powers[t], t) for t in order if powers[t] != 0.0]
    constants = s.constants if s.constants is not None else (0.0, 0.0)
    a = [constants[0], constants[1]] + [c for c, _ in power_terms] + [c for c, _ in exps]
    n = [0.0, 0.0] + [t for _, t in power_terms] + [th for _, th in exps]
    # The heat capacity of the stored terms equals that of the source terms.
    for T in (0.5 * s.T_red, s.T_red, 2.0 * s.T_red, 4.0 * s.T_red):
        ref = ideal_cp0_over_R(s.alpha0, s.T_red, T)
        got = sum(c * T ** t for c, t in power_terms)
        for c, th in exps:
            x = th / T
            got += c * x * x * math.exp(-x) / (1 - math.exp(-x)) ** 2
        if abs(got - ref) > 1e-11 * abs(ref):
            fail("heat-capacity form of set %s differs from its source (%r vs %r)" % (s.code, got, ref))
    s.helmholtz_constants = lead
    return {"BaseModel": "CPP", "CPP_ReducingParameterForTemperature": 1.0,
            "CPP_ReducingParameterForCP0": s.R, "NPOLY": len(power_terms), "NLOG": 0, "NTAU": 0,
            "NEXP": len(exps), "NCOSH": 0, "NSINH": 0, "a": a, "n": n}


def helmholtz_form_alpha0(alpha0, tau):
    """Ideal part without ln(delta), from the source terms."""
    v = 0.0
    for term in alpha0:
        kind = term["type"]
        if kind == "IdealGasHelmholtzLead":
            v += term["a1"] + term["a2"] * tau
        elif kind == "IdealGasHelmholtzLogTau":
            v += term["a"] * math.log(tau)
        elif kind == "IdealGasHelmholtzPower":
            v += sum(n * tau ** t for n, t in zip(term["n"], term["t"]))
        elif kind == "IdealGasHelmholtzPlanckEinstein":
            v += sum(n * math.log(1 - math.exp(-t * tau)) for n, t in zip(term["n"], term["t"]))
        elif kind == "IdealGasHelmholtzPlanckEinsteinFunctionT":
            v += sum(n * math.log(1 - math.exp(-vv * tau / term["Tcrit"])) for n, vv in zip(term["n"], term["v"]))
        elif kind == "IdealGasHelmholtzGERG2004Cosh":
            v -= sum(n * math.log(math.cosh(th * tau)) for n, th in zip(term["n"], term["theta"]))
        elif kind == "IdealGasHelmholtzGERG2004Sinh":
            v += sum(n * math.log(abs(math.sinh(th * tau))) for n, th in zip(term["n"], term["theta"]))
    return v


def ph0_ideal_part(s):
    """Ideal part in Helmholtz form: log term, powers of tau (constant and
    linear term first), Planck-Einstein terms (exponent stored negative),
    cosh and sinh terms."""
    log_a = 0.0
    a1 = a2 = 0.0
    powers, exps, coshs, sinhs = [], [], [], []
    for term in s.alpha0:
        kind = term["type"]
        if kind == "IdealGasHelmholtzLead":
            a1, a2 = term["a1"], term["a2"]
        elif kind == "IdealGasHelmholtzEnthalpyEntropyOffset":
            pass
        elif kind == "IdealGasHelmholtzLogTau":
            log_a += term["a"]
        elif kind == "IdealGasHelmholtzPower":
            powers += list(zip(term["n"], term["t"]))
        elif kind == "IdealGasHelmholtzPlanckEinstein":
            exps += [(n, -t) for n, t in zip(term["n"], term["t"])]
        elif kind == "IdealGasHelmholtzPlanckEinsteinFunctionT":
            exps += [(n, -v / term["Tcrit"]) for n, v in zip(term["n"], term["v"])]
        elif kind == "IdealGasHelmholtzGERG2004Cosh":
            coshs += [(-n, th) for n, th in zip(term["n"], term["theta"])]
        elif kind == "IdealGasHelmholtzGERG2004Sinh":
            sinhs += [(n, th) for n, th in zip(term["n"], term["theta"])]
        else:
            fail("ideal term %s cannot be written in Helmholtz form" % kind)
    taus = [(a1, 0.0), (a2, 1.0)] + powers
    entries = [(log_a, 1.0)] + taus + exps + coshs + sinhs
    a = [c for c, _ in entries]
    n = [e for _, e in entries]
    for tau in (0.4, 1.0, 2.5):
        got = log_a * math.log(tau) + sum(c * tau ** e for c, e in taus)
        got += sum(c * math.log(1 - math.exp(e * tau)) for c, e in exps)
        got += sum(c * math.log(math.cosh(e * tau)) for c, e in coshs)
        got += sum(c * math.log(math.sinh(e * tau)) for c, e in sinhs)
        ref = helmholtz_form_alpha0(s.alpha0, tau)
        if abs(got - ref) > 1e-12 * (1 + abs(ref)):
            fail("Helmholtz-form ideal part of set %s differs from its source" % s.code)
    return {"BaseModel": "PH0", "CPP_ReducingParameterForTemperature": 0.0, "CPP_ReducingParameterForCP0": 0.0,
            "NPOLY": 0, "NLOG": 1, "NTAU": len(taus), "NEXP": len(exps), "NCOSH": len(coshs),
            "NSINH": len(sinhs), "a": a, "n": n}


def cpp_alpha0_value_and_tau(ideal, R, T_red, tau):
    """alpha0 - ln(delta) and d/dtau of a stored CPP ideal part, evaluated as
    the equation of state does (at the state's temperature Tx = T_red / tau)."""
    a, n = ideal["a"], ideal["n"]
    factor = ideal["CPP_ReducingParameterForCP0"] / R
    Tstar = ideal["CPP_ReducingParameterForTemperature"]
    Tx = T_red / tau
    v = -math.log(tau) + a[0] + a[1] * tau
    dv = -1.0 / tau + a[1]
    k = 2
    for _ in range(ideal["NPOLY"]):
        c, t = a[k] * factor, n[k]
        if t == 0.0:
            v += c * math.log(tau)
            dv += c / tau
        else:
            V = -c * (Tx / Tstar) ** t / (t * (t + 1))
            v += V
            dv += -t * V / tau
        k += 1
    for _ in range(ideal["NEXP"]):
        c, th = a[k] * factor, n[k]
        E = math.exp(-th / Tx)
        v += c * math.log(1 - E)
        dv += c * (th / T_red) * E / (1 - E)
        k += 1
    return v, dv


def ot0_constants(ideal, s, T_ref, p_ref_kPa, h_ref, s_ref):
    """Integration constants that give the ideal gas at (T_ref, p_ref) the
    stored enthalpy and entropy."""
    tau = s.T_red / T_ref
    rho = p_ref_kPa * 1000.0 / (s.R * T_ref)
    delta = rho / s.rho_red
    probe = dict(ideal, a=[0.0, 0.0] + ideal["a"][2:])
    v, dv = cpp_alpha0_value_and_tau(probe, s.R, s.T_red, tau)
    h0 = s.R * T_ref * (1.0 + tau * dv)
    s0 = s.R * (tau * dv - (v + math.log(delta)))
    a1 = (h_ref - h0) / (s.R * s.T_red)
    a0 = (s0 - s_ref) / s.R
    return a0, a1


# ------------------------------------------------------------ residual part

def residual_parts(s):
    real = {"N1": 0, "N2": 0, "a": [], "t": [], "d": [], "e": []}
    gauss, nonanalytic = [], []
    leading = True
    for grp in s.alphar:
        kind = grp["type"]
        if kind == "ResidualHelmholtzPower":
            for n, d, t, l in zip(grp["n"], grp["d"], grp["t"], grp["l"]):
                if d != int(d) or l != int(l):
                    fail("set %s: non-integer density exponent" % s.code)
                real["a"].append(n)
                real["t"].append(float(t))
                real["d"].append(int(d))
                real["e"].append(int(l))
                if l == 0 and leading:
                    real["N1"] += 1
                else:
                    leading = False
        elif kind == "ResidualHelmholtzGaussian":
            for n, d, t, eta, eps, beta, gam in zip(grp["n"], grp["d"], grp["t"], grp["eta"], grp["epsilon"],
                                                    grp["beta"], grp["gamma"]):
                if d != int(d):
                    fail("set %s: non-integer Gaussian density exponent" % s.code)
                gauss.append((n, float(t), int(d), -eta, -beta, gam, eps, 0, 0.0, 0.0))
        elif kind == "ResidualHelmholtzNonAnalytic":
            for n, a, b, beta, A, Bc, C, D in zip(grp["n"], grp["a"], grp["b"], grp["beta"], grp["A"], grp["B"],
                                                  grp["C"], grp["D"]):
                if D != int(D):
                    fail("set %s: non-integer D" % s.code)
                nonanalytic.append((n, 0.0, 0, b, beta, A, C, int(D), Bc, a))
        else:
            fail("set %s: residual term type %s is not representable" % (s.code, kind))
    real["N2"] = len(real["a"])
    terms = gauss + nonanalytic
    keys = ["n", "t", "d", "Alpha", "Beta", "Gamma", "Epsilon", "D", "B", "a"]
    columns = {key: [row[i] for row in terms] for i, key in enumerate(keys)}
    columns["XA"] = columns["XB"] = columns["Eta"] = [0.0] * len(terms)
    crit = {"N1": len(gauss), "N2": len(terms)}
    for key in ("n", "t", "d", "XA", "XB", "Alpha", "Beta", "Gamma", "Epsilon", "D", "B", "a", "Eta"):
        crit[key] = list(columns[key])
    if real["N2"] + crit["N2"] > 60:
        fail("set %s has more than 60 residual terms" % s.code)
    # The stored terms give the source's residual energy.
    back = [{"type": "ResidualHelmholtzPower", "n": real["a"], "d": real["d"], "t": real["t"], "l": real["e"]}]
    if gauss:
        back.append({"type": "ResidualHelmholtzGaussian", "n": [g[0] for g in gauss], "t": [g[1] for g in gauss],
                     "d": [g[2] for g in gauss], "eta": [-g[3] for g in gauss], "beta": [-g[4] for g in gauss],
                     "gamma": [g[5] for g in gauss], "epsilon": [g[6] for g in gauss]})
    if nonanalytic:
        back.append({"type": "ResidualHelmholtzNonAnalytic", "n": [g[0] for g in nonanalytic],
                     "b": [g[3] for g in nonanalytic], "beta": [g[4] for g in nonanalytic],
                     "A": [g[5] for g in nonanalytic], "C": [g[6] for g in nonanalytic],
                     "D": [g[7] for g in nonanalytic], "B": [g[8] for g in nonanalytic],
                     "a": [g[9] for g in nonanalytic]})
    for delta in (0.2, 0.9, 1.3, 2.6):
        for tau in (0.7, 1.1, 2.0):
            x = H.residual_derivatives(s.alphar, delta, tau)
            y = H.residual_derivatives(back, delta, tau)
            for k in range(3):
                if abs(x[k] - y[k]) > 1e-12 * (1 + abs(x[k])):
                    fail("stored residual part of set %s differs from its source" % s.code)
    return real, crit


def density_max(s, rho_triple_liquid):
    """Density at the lowest temperature and the highest pressure of the set."""
    rho = H.density_at_pressure(s.alphar, s.R, s.T_red, s.rho_red, s.T_min, s.p_max, rho_triple_liquid)
    if rho is None or not rho >= rho_triple_liquid:
        return rho_triple_liquid
    return rho


def critical_point_of(s, superancillary_meta=None):
    nonanalytic = any(g["type"] == "ResidualHelmholtzNonAnalytic" for g in s.alphar)
    if nonanalytic:
        # The non-analytic terms make the critical point a singular point of
        # the derivatives: take it from the saturation expansions of the same
        # equation and compute the pressure there.
        if not superancillary_meta:
            fail("set %s: no critical point for non-analytic terms" % s.code)
        T = superancillary_meta["Tcrittrue / K"]
        rho = superancillary_meta["rhocrittrue / mol/m^3"]
        return T, rho, H.pressure(s.alphar, s.R, s.rho_red, s.T_red, rho, T)
    start_T, start_rho = s.T_red, s.rho_red
    if s.published_critical:
        start_T, start_rho = s.published_critical[0], s.published_critical[1]
    return H.critical_point(s.alphar, s.R, s.T_red, s.rho_red, start_T, start_rho)


# ================================================================ ancillaries

DENSITY_LABEL = {"BubbleDensity": "saturated liquid density", "DewDensity": "saturated vapour density",
                 "VaporPressure": "vapour pressure", "LiquidPressure": "bubble-point pressure"}


class Saturation:
    """Saturation states of a fluid's reference equation from the Chebyshev
    expansions of its CoolProp file (valid for the file's first equation)."""

    def __init__(self, eos_entry):
        sa = eos_entry.get("SUPERANCILLARY")
        self.available = sa is not None
        if not sa:
            return
        self.sa = sa
        meta = sa["meta"]
        self.Tc = meta["Tcrittrue / K"]
        self.rhoc = meta["rhocrittrue / mol/m^3"]
        self.Tt = meta["Ttriple / K"]
        self.meta = meta
        # The expansions reproduce their own check points.
        for cp in sa["check_points"]:
            T = cp["T / K"]
            if abs(self.p(T) / (cp["p(mp) / Pa"] * cp["p(SA)/p(mp)"]) - 1) > 1e-9:
                fail("saturation expansion does not reproduce its check point")

    def p(self, T):
        return H.chebyshev_value(self.sa["jexpansions_p"], T)

    def rho(self, kind, T):
        key = "jexpansions_rhoL" if kind == "L" else "jexpansions_rhoV"
        return H.chebyshev_value(self.sa[key], T)


def ancillary_value(form, T_r, X_r, a, p, T):
    """Value of a stored ancillary (DL/DV/PS/PL forms) in the units of X_r."""
    digit = form[2]
    density = form[0] == "D"
    theta = abs(1.0 - T / T_r)
    f = 1.0 if digit in "135" else (1.0 / 3.0 if density else 0.5)
    S = sum(c * theta ** (f * e) for c, e in zip(a, p))
    if digit in "12":
        return X_r * (1.0 + S)
    if digit in "34":
        return X_r * math.exp(S)
    return X_r * math.exp(T_r * S / T)


def coolprop_form(anc):
    """Form digit of a CoolProp ancillary: 1 = X(1+S), 3 = X exp(S), 5 = X exp(Tr S/T)."""
    if anc["type"] == "rhoLnoexp":
        if anc.get("using_tau_r"):
            fail("unexpected ancillary form")
        return "1"
    return "5" if anc.get("using_tau_r") else "3"


# Exponents of theta from which the fits choose their terms.
FIT_EXPONENT_POOL = [0.25, 1.0 / 3.0, 0.4, 0.5, 0.6, 2.0 / 3.0, 0.75, 0.875, 1.0, 1.25, 4.0 / 3.0, 1.5, 1.75, 2.0,
                     2.5, 3.0, 3.5, 4.0, 5.0, 6.0, 7.0, 8.0, 10.0, 12.0, 14.0, 16.0, 18.0, 20.0, 24.0, 28.0, 32.0,
                     40.0]
FIT_MAX_TERMS = 12


def _theta_grid(theta_t, n):
    return sorted({theta_t * (k / float(n)) ** 2 for k in range(1, n + 1)} |
                  {10 ** (-5 + 5 * k / (0.6 * n)) * theta_t for k in range(int(0.6 * n) + 1)})


def fit_density_ancillary(form, kind, sat):
    """Least-squares fit of a density ancillary to the saturation states: terms are added one at a time from an exponent pool
    (forward selection); returns (T_r, rho_r mol/m3, a, p, max rel. deviation
    on a finer check grid)."""
    digit = form[2]
    f = 1.0 / 3.0 if digit in "246" else 1.0
    T_r, rho_r = sat.Tc, sat.rhoc
    theta_t = 1.0 - sat.Tt / T_r

    def samples(n):
        out = []
        for th in _theta_grid(theta_t, n):
            T = T_r * (1.0 - th)
            if T < sat.Tt:
                continue
            rho = sat.rho(kind, T)
            if digit in "12":
                y = rho / rho_r - 1.0
            else:
                y = math.log(rho / rho_r)
            if digit in "56":
                y *= T / T_r
            out.append((th, T, y, rho))
        return out

    fit_points = samples(90)
    check_points = samples(301)

    def solve(exps):
        rows = [[th ** e for e in exps] for th, _, _, _ in fit_points]
        coef = H.least_squares(rows, [y for _, _, y, _ in fit_points])
        rms = math.sqrt(sum((sum(c * th ** e for c, e in zip(coef, exps)) - y) ** 2
                            for th, _, y, _ in fit_points) / len(fit_points))
        return coef, rms

    chosen = []
    best = None
    for _ in range(FIT_MAX_TERMS):
        step = None
        for e in FIT_EXPONENT_POOL:
            if e in chosen:
                continue
            try:
                coef, rms = solve(chosen + [e])
            except ArithmeticError:
                continue
            if step is None or rms < step[2]:
                step = (chosen + [e], coef, rms)
        if step is None:
            break
        chosen = step[0]
        exps = sorted(chosen)
        coef, _ = solve(exps)
        p = [e / f for e in exps]
        worst = max(abs(ancillary_value(form, T_r, rho_r, coef, p, T) / rho - 1.0)
                    for _, T, _, rho in check_points)
        if best is None or worst < best[4]:
            best = (T_r, rho_r, coef, p, worst)
        if worst < 2e-4:
            break
    return best


def ancillary_record(model_name, reference, form, T_min, T_max, T_r, p_r_kPa, rho_r_molL, a, p, comment=""):
    return {"ModelName": model_name, "LiteratureReference": reference, "BaseModel": form,
            "PrecisionComment": comment, "TemperatureMin": T_min, "TemperatureMax": T_max, "PressureMax": -1.0,
            "DensityMax": -1.0, "ReducingParameterForTemperature": T_r,
            "ReducingParameterForPressure": p_r_kPa, "ReducingParameterForDensity": rho_r_molL,
            "N1": len(a), "N2": 0, "N3": 0, "a": list(a), "p": list(p)}


def saturation_ancillary(fluid, slot, form, src, feq, sat, log):
    """DL/DV/PS/PL ancillary of the requested form: the CoolProp ancillary
    where it is of that form (or an exact rewrite of it), or a fit to the
    saturation states of the equation of state where no such ancillary exists
    or where the fit is closer to the saturation states by a clear margin."""
    anc_all = src.coolprop[fluid]["ANCILLARIES"]
    key = {"BubbleDensity": "rhoL", "DewDensity": "rhoV", "VaporPressure": "pS", "LiquidPressure": "pL"}[slot]
    if fluid in L.PSEUDO_PURE and slot == "VaporPressure":
        key = "pV"
    anc = anc_all[key]
    density = slot in ("BubbleDensity", "DewDensity")
    kind = "L" if slot == "BubbleDensity" else "V"
    base = coolprop_form(anc)
    want = form[2]
    label = DENSITY_LABEL[slot][0].upper() + DENSITY_LABEL[slot][1:]
    published = fluid in L.BLENDS and slot in ("VaporPressure", "LiquidPressure")
    pairs = {"1": "12", "3": "34", "5": "56"}

    rewritten = None
    if want in pairs[base]:
        factor = 1.0 if want == base else (3.0 if density else 2.0)
        a = list(anc["n"])
        p = [t * factor for t in anc["t"]]
        X_r = anc["reducing_value"]
        for T in (anc["Tmin"], 0.5 * (anc["Tmin"] + anc["Tmax"]), anc["Tmax"] - 1e-3):
            src_value = ancillary_value(form[:2] + base, anc["T_r"], X_r, anc["n"], anc["t"], T)
            got = ancillary_value(form, anc["T_r"], X_r, a, p, T)
            if abs(got / src_value - 1.0) > 1e-12:
                fail("%s %s: rewritten ancillary differs from its source" % (fluid, slot))
        rewritten = (anc["T_r"], X_r, a, p)

    fitted = None
    # The saturation expansions belong to the file's first equation, which is
    # the FEQ set except for AMMONIA (whose ancillaries need no fit).
    if density and sat.available and fluid != "AMMONIA":
        fitted = fit_density_ancillary(form, kind, sat)
        if rewritten is not None:
            T_r, X_r, a, p = rewritten
            own = max(abs(ancillary_value(form, T_r, X_r, a, p, T) / sat.rho(kind, T) - 1.0)
                      for T in [sat.Tt + (min(anc["Tmax"], sat.Tc) - sat.Tt) * k / 400.0 for k in range(400)])
            if not own > 0.005 or own < 2.0 * fitted[4]:
                fitted = None

    if fitted is None:
        if rewritten is None:
            fail("%s %s: no ancillary of form %s" % (fluid, slot, form))
        T_r, X_r, a, p = rewritten
        if published:
            name = "%s of %s" % ({"VaporPressure": "Dew-point pressure", "LiquidPressure": "Bubble-point pressure"}
                                 [slot], B.short("Lemmon-IJT-2003"))
            reference = B.full("Lemmon-IJT-2003")
            comment = ""
        else:
            name = "%s: CoolProp ancillary fitted to the equation of state (fit)" % label
            reference = B.full("CoolProp") + "; equation of state: " + B.full(sat_key(src, fluid))
            comment = "fit"
            if "max_abserror_percentage" in anc:
                comment += ", max. deviation %.2g %% from the equation of state" % anc["max_abserror_percentage"]
        if want != base:
            name += ", exponents rewritten for the %s form" % form
        log.model(slot, name, reference)
        return ancillary_record(name, reference, form, anc["Tmin"], anc["Tmax"], T_r,
                                -1.0 if density else X_r / 1000.0, X_r / 1000.0 if density else -1.0, a, p,
                                comment)

    T_r, rho_r, a, p, worst = fitted
    if worst > 0.03:
        fail("%s %s: fit deviates by %.3g %%" % (fluid, slot, 100 * worst))
    name = "%s: fit to the saturation states of the equation of state of %s (fit)" % (
        label, B.short(sat_key(src, fluid)))
    reference = ("fitted by this database's converter to the saturation states of: " +
                 B.full(sat_key(src, fluid)) + "; saturation states from the Chebyshev expansions of the CoolProp "
                 "fluid file (" + B.full("CoolProp") + ")")
    comment = "fit, max. deviation %.2g %% from the saturation states" % (100 * worst)
    log.model(slot, name, reference)
    return ancillary_record(name, reference, form, sat.Tt, T_r, T_r, -1.0, rho_r / 1000.0, a, p, comment)


def sat_key(src, fluid):
    return src.coolprop[fluid]["EOS"][0]["BibTeX_EOS"]


def melting_ancillary(fluid, form, src, log):
    ml = src.coolprop[fluid]["ANCILLARIES"].get("melting_line")
    if form == "MLW":
        name = "Melting pressure of the ices Ih, III, V, VI and VII (built into the equation of state)"
        reference = B.full("IAPWS-Melting-2011")
        log.model("MeltingPressure", name, reference)
        rec = ancillary_record(name, reference, "MLW", 251.165, 715.0, 273.16, 0.611657, -1.0, [], [])
        return rec
    if form == "MLP":
        # Simon-type curves of Younglove (1982) above and below 22 K:
        # p = p_r (a0 + a1 T^p1) and p = p_r (a2 + a3 T^p3).
        name = "Melting pressure of parahydrogen of %s (two Simon-type branches)" % B.short("Younglove-NIST-1982")
        reference = B.full("Younglove-NIST-1982")
        log.model("MeltingPressure", name, reference)
        return ancillary_record(name, reference, "MLP", 13.8033, 400.0, 1.0, 1000.0, -1.0,
                                [-26.5289115, 0.248578596, -21.272389, 0.125746643], [0.0, 1.764739, 0.0, 1.955])
    if not ml:
        log.gap("MeltingPressure", "%s melting-pressure equation: no published coefficients in the data; "
                                   "not included" % form)
        return None
    key = ml["BibTeX"]
    parts = ml["parts"]
    part = max(parts, key=lambda q: abs(q["T_max"] - q["T_min"]))
    note = ""
    if len(parts) > 1:
        note = " (branch %.6g-%.6g K of %d)" % (part["T_min"], part["T_max"], len(parts))
        log.note("MeltingPressure", "the source gives %d branches; the branch %.6g-%.6g K is stored" %
                 (len(parts), part["T_min"], part["T_max"]))
    kind = ml["type"]
    T0 = part["T_0"]
    N2 = 0
    if kind == "Simon":
        # p = p0 + a ((T/T0)^c - 1)
        p_r = 1000.0
        a = [(part["p_0"] - part["a"]) / 1e6, part["a"] / 1e6]
        p = [0.0, part["c"]]

        def source(T):
            return part["p_0"] + part["a"] * ((T / T0) ** part["c"] - 1.0)
    elif kind == "polynomial_in_Tr":
        # p = p0 (1 + sum a_i ((T/T0)^t_i - 1))
        p_r = part["p_0"] / 1000.0
        a = [1.0 - sum(part["a"])] + list(part["a"])
        p = [0.0] + [float(t) for t in part["t"]]

        def source(T):
            return part["p_0"] * (1.0 + sum(c * ((T / T0) ** t - 1.0) for c, t in zip(part["a"], part["t"])))
    elif kind == "polynomial_in_Theta":
        # p = p0 (1 + sum a_i (T/T0 - 1)^t_i)
        p_r = part["p_0"] / 1000.0
        a = [1.0] + list(part["a"])
        p = [0.0] + [float(t) for t in part["t"]]
        # The second term group holds the (theta - 1) powers; its count and its
        # end index agree because of the zero entry behind it.
        N2 = len(part["a"]) + 1
        a.append(0.0)
        p.append(0.0)

        def source(T):
            return part["p_0"] * (1.0 + sum(c * (T / T0 - 1.0) ** t for c, t in zip(part["a"], part["t"])))
    else:
        fail("%s: melting line type %s" % (fluid, kind))
    T_lo, T_hi = part["T_min"], part["T_max"]
    if form == "ML2":
        # The published curve is a Simon equation; p_r exp(S) cannot represent
        # it (a fit is off by tens of percent near the triple point), so it is
        # stored exactly in the ML1 form.
        log.deviation("MeltingPressure", "stored in the ML1 form instead of ML2: the published equation (%s) is "
                                         "of Simon type, which the ML2 form cannot represent" % B.short(key))
        form = "ML1"
    if form != "ML1":
        fail("%s: melting form %s" % (fluid, form))
    N1 = len(a) if N2 == 0 else 1
    for T in (T_lo, 0.5 * (T_lo + T_hi), T_hi):
        theta = T / T0
        S = sum(c * theta ** e for c, e in zip(a[:N1], p[:N1]))
        S += sum(c * (theta - 1.0) ** e for c, e in zip(a[N1:N2], p[N1:N2]))
        if abs(p_r * 1000.0 * S - source(T)) > 1e-9 * abs(source(T)) + 1e-6:
            fail("%s: stored melting line differs from its source" % fluid)
    name = "Melting pressure of %s%s" % (B.short(key), note)
    reference = B.full(key)
    log.model("MeltingPressure", name, reference)
    rec = ancillary_record(name, reference, "ML1", T_lo, T_hi, T0, p_r, -1.0, a, p)
    rec["N1"] = N1
    rec["N2"] = N2
    return rec


# ================================================================== transport

VISCOSITY_KEYS = ["N_dilute", "ECM", "LJ_sigma", "LJ_epskappa", "DiluteReducingParameterForTemperature",
                  "DiluteReducingParameterForViscosity", "c_d", "e_d", "N_initialDensityDependence",
                  "InitialDensityReducingParameterForTemperature", "InitialDensityReducingParameterForViscosity",
                  "c_dd", "e_dd", "N_res_closepacked", "N_res_simplepoly", "N_res_numRationalPoly",
                  "N_res_denomRationalPoly", "N_res_numRationalExp", "N_res_denomRationalExp",
                  "BackgroundReducingParameterForTemperature", "BackgroundReducingParameterForDensity",
                  "BackgroundReducingParameterForViscosity", "c_cp", "et_cp", "ed_cp", "ed0_cp", "c_sp", "et_sp",
                  "ed_sp", "ed0_sp", "eexp_sp", "c_rpn", "et_rpn", "ed_rpn", "ed0_rpn", "eexp_rpn", "c_rpd",
                  "et_rpd", "ed_rpd", "ed0_rpd", "eexp_rpd", "CriticalEnhancement"]
CONDUCTIVITY_KEYS = ["N_diluteNumerator", "N_diluteDenominator", "DiluteReducingParameterForTemperature",
                     "DiluteReducingParameterForThermalConductivity", "c_dn", "e_dn", "c_dd", "e_dd",
                     "N_backgroundNumerator", "N_backgroundDenominator", "BackgroundReducingParameterForTemperature",
                     "BackgroundReducingParameterForDensity", "BackgroundReducingParameterForThermalConductivity",
                     "c_bn", "et_bn", "ed_bn", "eexp_bn", "c_bd", "et_bd", "ed_bd", "eexp_bd", "CriticalEnhancement"]
TK3_KEYS = ["N", "ReducingParameterForTemperature", "ReducingParameterForDensity",
            "ReducingParameterForThermalConductivity", "gnu", "gamma", "r0", "z", "c", "xi0", "gam0", "qdinvers",
            "crit_T_ref", "cutoff"]
INTEGER_KEYS = {"N_dilute", "N_initialDensityDependence", "N_res_closepacked", "N_res_simplepoly",
                "N_res_numRationalPoly", "N_res_denomRationalPoly", "N_res_numRationalExp",
                "N_res_denomRationalExp", "N_diluteNumerator", "N_diluteDenominator", "N_backgroundNumerator",
                "N_backgroundDenominator", "N", "cutoff", "N1"}


def header(name, reference, base_model, T_min, T_max, comment=""):
    return {"ModelName": name, "LiteratureReference": reference, "BaseModel": base_model,
            "PrecisionComment": comment, "TemperatureMin": T_min, "TemperatureMax": T_max, "PressureMax": -1.0,
            "DensityMax": -1.0}


def ordered_record(head, values, keys):
    rec = dict(head)
    for k in keys:
        if k in values:
            v = values[k]
        elif k.startswith("N_") or k in ("N", "cutoff"):
            v = 0
        elif k in ("ECM", "CriticalEnhancement"):
            fail("record lacks %s" % k)
        elif k[0] in "ce" and "_" in k:
            v = []
        else:
            v = 0.0
        if k in INTEGER_KEYS:
            if v != int(v):
                fail("count %s is not an integer" % k)
            v = int(v)
        elif isinstance(v, list):
            v = [float(x) for x in v]
        elif not isinstance(v, str):
            v = float(v)
        rec[k] = v
    return rec


def neufeld_omega22(x):
    """Neufeld's three-term reduced collision integral Omega(2,2) at x = T/(epsilon/k)."""
    return 1.16145 * x ** -0.14874 + 0.52487 * math.exp(-0.7732 * x) + 2.16178 * math.exp(-2.43787 * x)


CI1_FIT_DEGREE = 6


def fit_collision_integral(eps, T_min, T_max):
    """CI1 coefficients (ln Omega as a polynomial in ln(T/eps)) fitted to
    Neufeld's Omega(2,2) over [T_min, T_max]; returns (c, p, largest relative
    deviation of Omega)."""
    n = 400
    xs = [math.log(T_min / eps) + (math.log(T_max / eps) - math.log(T_min / eps)) * i / (n - 1) for i in range(n)]
    rows = [[x ** k for k in range(CI1_FIT_DEGREE + 1)] for x in xs]
    values = [math.log(neufeld_omega22(math.exp(x))) for x in xs]
    c = H.least_squares(rows, values)
    worst = max(abs(math.exp(sum(ck * x ** k for k, ck in enumerate(c))) / neufeld_omega22(math.exp(x)) - 1.0)
                for x in xs)
    return c, [float(k) for k in range(CI1_FIT_DEGREE + 1)], worst


def viscosity_from_coolprop(v, fluid, feq, fluid_T):
    """VS1 record and collision integral (CI1) of a CoolProp viscosity entry."""
    out = {"ECM": "CI1", "CriticalEnhancement": "NUL"}
    sigma = v["sigma_eta"] * 1e9
    eps = v["epsilon_over_k"]
    dil = v["dilute"]
    placeholder = sigma > 1e10 or eps > 1e10
    if placeholder:
        # A power series in T needs no Lennard-Jones values (the source
        # carries placeholders): no collision integral, sigma 1.
        if dil.get("type") != "powers_of_T" or v.get("initial_density"):
            fail("%s: placeholder Lennard-Jones values with a dilute term that needs them" % fluid)
        sigma, eps = 1.0, 1.0
        out["ECM"] = "NUL"
    out["LJ_sigma"] = sigma
    out["LJ_epskappa"] = eps
    ci = None
    ci_fit = None
    if dil.get("type") == "kinetic_theory":
        # Chapman-Enskog with Neufeld's Omega(2,2), which the CI1 form holds
        # only as a fit (ln Omega polynomial in ln T*).
        M = feq.M * 1000.0
        c, p, worst = fit_collision_integral(eps, fluid_T[0], max(fluid_T[1], 1000.0))
        out.update({"N_dilute": 1, "DiluteReducingParameterForTemperature": 1.0,
                    "DiluteReducingParameterForViscosity": 1.0, "c_d": [0.026692 * math.sqrt(M)], "e_d": [0.5]})
        ci = {"N": len(c), "c": c, "p": p}
        ci_fit = (worst, fluid_T[0], max(fluid_T[1], 1000.0))
    elif dil.get("type") == "collision_integral":
        M = dil["molar_mass"] * 1000.0
        out.update({"N_dilute": 1, "DiluteReducingParameterForTemperature": 1.0,
                    "DiluteReducingParameterForViscosity": 1.0, "c_d": [dil["C"] * 1e6 * math.sqrt(M)],
                    "e_d": [0.5]})
        ci = {"N": len(dil["a"]), "c": list(dil["a"]), "p": [float(t) for t in dil["t"]]}
    elif dil.get("type") == "powers_of_T":
        # eta0 = sum a_i T^t_i (Pa s): term 0 is divided by sigma^2 in the
        # record, hence multiplied by it here; the collision integral is 1.
        c = [x * 1e6 for x in dil["a"]]
        c[0] *= sigma * sigma
        out.update({"N_dilute": len(c), "DiluteReducingParameterForTemperature": 1.0,
                    "DiluteReducingParameterForViscosity": 1.0, "c_d": c, "e_d": [float(t) for t in dil["t"]]})
        ci = {"N": 0, "c": [], "p": []}
    else:
        fail("%s: dilute viscosity type %s" % (fluid, dil.get("type") or dil.get("hardcoded")))
    rf = v.get("initial_density")
    if rf:
        if rf["type"] != "Rainwater-Friend":
            fail("%s: initial-density type" % fluid)
        out.update({"N_initialDensityDependence": len(rf["b"]), "InitialDensityReducingParameterForTemperature": eps,
                    "InitialDensityReducingParameterForViscosity": AVOGADRO_SIGMA3 * sigma ** 3,
                    "c_dd": list(rf["b"]), "e_dd": [float(t) for t in rf["t"]]})
    ho = v["higher_order"]
    if ho.get("type") != "modified_Batschinski_Hildebrand":
        fail("%s: residual viscosity type" % fluid)
    out["BackgroundReducingParameterForTemperature"] = ho["T_reduce"]
    out["BackgroundReducingParameterForDensity"] = ho["rhomolar_reduce"] / 1000.0
    out["BackgroundReducingParameterForViscosity"] = 1.0
    # Simple terms a delta^d1 tau^t1 exp(gamma delta^l), tau = T_reduce/T.
    c_sp, et, ed, eexp = [], [], [], []
    for a, d1, t1, g, l in zip(ho["a"], ho["d1"], ho["t1"], ho["gamma"], ho["l"]):
        if g not in (0, -1):
            fail("%s: exponential factor %r" % (fluid, g))
        c_sp.append(a * 1e6)
        et.append(-float(t1))
        ed.append(float(d1))
        eexp.append(float(l) if g == -1 else 0.0)
    out.update({"N_res_simplepoly": len(c_sp), "c_sp": c_sp, "et_sp": et, "ed_sp": ed, "ed0_sp": [0.0] * len(c_sp),
                "eexp_sp": eexp})
    f = [x for x in ho["f"] if x != 0.0]
    if f:
        # Close-packed density delta0 = sum g tau^h / sum p tau^q and the term
        # sum f delta^d2 tau^t2 (1/(delta0 - delta) - 1/delta0), written as the
        # rational term f delta^(d2+1) tau^t2 / (delta0^2 - delta0 delta).
        g, h, pp, q = ho["g"], ho["h"], ho["p"], ho["q"]
        if pp == [1] and q == [0]:
            n_cp = len(g) if len(g) >= 2 else -1
            c_cp, et_cp = list(g), [-float(x) for x in h]
        elif len(g) == 1 and h == [0] and pp[0] == 1 and q[0] == 0:
            n_cp = -len(pp)
            c_cp, et_cp = [g[0]] + list(pp[1:]), [0.0] + [-float(x) for x in q[1:]]
        else:
            fail("%s: close-packed density form" % fluid)
        k = len(c_cp)
        out.update({"N_res_closepacked": n_cp, "c_cp": c_cp, "et_cp": et_cp, "ed_cp": [0.0] * k, "ed0_cp": [0.0] * k})
        n = len(ho["f"])
        out.update({"N_res_numRationalPoly": n, "c_rpn": [x * 1e6 for x in ho["f"]],
                    "et_rpn": [-float(x) for x in ho["t2"]], "ed_rpn": [float(x) + 1 for x in ho["d2"]],
                    "ed0_rpn": [0.0] * n, "eexp_rpn": [0.0] * n,
                    "N_res_denomRationalPoly": 2, "c_rpd": [1.0, -1.0], "et_rpd": [0.0, 0.0], "ed_rpd": [0.0, 1.0],
                    "ed0_rpd": [2.0, 1.0], "eexp_rpd": [0.0, 0.0]})
    key = v["BibTeX"]
    head = header("Viscosity of %s" % B.short(key), B.full(key), "VS1", fluid_T[0], fluid_T[1])
    rec = ordered_record(head, out, VISCOSITY_KEYS)
    if ci_fit:
        ci_name = ("Reduced collision integral of the dilute-gas viscosity of %s: fit to Neufeld's Omega(2,2) "
                   "(largest deviation %.1e, %g-%g K)" % (B.short(key), ci_fit[0], ci_fit[1], ci_fit[2]))
    elif ci["N"]:
        ci_name = "Reduced collision integral of the dilute-gas viscosity of %s" % B.short(key)
    else:
        ci_name = ("No collision integral (Omega = 1): the dilute-gas viscosity of %s is a power series in "
                   "temperature" % B.short(key))
    ci_head = header(ci_name, B.full(key), "CI1", fluid_T[0], fluid_T[1])
    ci_rec = dict(ci_head, N=ci["N"], c=[float(x) for x in ci["c"]], p=[float(x) for x in ci["p"]])
    check_viscosity(fluid, v, rec, ci_rec, feq, 1e-9 if not ci_fit else 2 * ci_fit[0])
    return rec, ci_rec, key


def vs1_value(rec, ci, T, rho_molL, M):
    """Viscosity (micro-Pa s) of a stored VS1 record (evaluation as the
    transport model does it) at T and molar density rho (mol/L)."""
    eta0 = 0.0
    for i, (c, e) in enumerate(zip(rec["c_d"], rec["e_d"])):
        term = c * (T / rec["DiluteReducingParameterForTemperature"]) ** e
        if i == 0:
            omega = 1.0
            if rec["ECM"] != "NUL":
                lnT = math.log(T / rec["LJ_epskappa"])
                omega = math.exp(sum(cc * lnT ** p for cc, p in zip(ci["c"], ci["p"])))
            term /= rec["LJ_sigma"] ** 2 * omega
        eta0 += term
    eta0 /= rec["DiluteReducingParameterForViscosity"]
    B = 0.0
    if rec["N_initialDensityDependence"] > 0:
        B = sum(c * (T / rec["InitialDensityReducingParameterForTemperature"]) ** e
                for c, e in zip(rec["c_dd"], rec["e_dd"])) * rec["InitialDensityReducingParameterForViscosity"]
    delta = rho_molL / rec["BackgroundReducingParameterForDensity"]
    theta = T / rec["BackgroundReducingParameterForTemperature"]
    n = rec["N_res_closepacked"]
    if n >= 2:
        d0 = sum(c * theta ** e for c, e in zip(rec["c_cp"], rec["et_cp"]))
    elif n < 0:
        d0 = rec["c_cp"][0] / (1.0 + sum(c * theta ** e for c, e in zip(rec["c_cp"][1:], rec["et_cp"][1:])))
    else:
        d0 = 1.0

    def group(prefix, count):
        s = 0.0
        for i in range(count):
            term = (rec["c_" + prefix][i] * theta ** rec["et_" + prefix][i] * delta ** rec["ed_" + prefix][i] *
                    d0 ** rec["ed0_" + prefix][i])
            if rec["eexp_" + prefix][i] >= 1:
                term *= math.exp(-delta ** rec["eexp_" + prefix][i])
            s += term
        return s

    S = group("sp", rec["N_res_simplepoly"])
    P = group("rpn", rec["N_res_numRationalPoly"]) if rec["N_res_numRationalPoly"] else 1.0
    if rec["N_res_denomRationalPoly"]:
        S += P / group("rpd", rec["N_res_denomRationalPoly"])
    elif rec["N_res_numRationalPoly"]:
        S += P
    return S * rec["BackgroundReducingParameterForViscosity"] + eta0 * (1.0 + B * rho_molL)


def coolprop_viscosity_value(v, T, rho_molar):
    """Viscosity (Pa s) of a CoolProp viscosity entry, evaluated from its own
    description (independent of the record)."""
    dil = v["dilute"]
    sigma = v["sigma_eta"]
    eps = v["epsilon_over_k"]
    if dil["type"] == "kinetic_theory":
        eta0 = 0.026692e-6 * math.sqrt(v["molar_mass_g_per_mol"] * T) / ((sigma * 1e9) ** 2 *
                                                                       neufeld_omega22(T / eps))
    elif dil["type"] == "collision_integral":
        Ts = T / eps
        omega = math.exp(sum(a * math.log(Ts) ** t for a, t in zip(dil["a"], dil["t"])))
        eta0 = dil["C"] * math.sqrt(dil["molar_mass"] * 1000.0 * T) / ((sigma * 1e9) ** 2 * omega)
    else:
        eta0 = sum(a * T ** t for a, t in zip(dil["a"], dil["t"]))
    eta1 = 0.0
    rf = v.get("initial_density")
    if rf:
        Bstar = sum(b * (T / eps) ** t for b, t in zip(rf["b"], rf["t"]))
        eta1 = eta0 * Bstar * 6.02214076e23 * sigma ** 3 * rho_molar
    ho = v["higher_order"]
    tau = ho["T_reduce"] / T
    delta = rho_molar / ho["rhomolar_reduce"]
    res = 0.0
    for a, d1, t1, g, l in zip(ho["a"], ho["d1"], ho["t1"], ho["gamma"], ho["l"]):
        res += a * delta ** d1 * tau ** t1 * math.exp(g * delta ** l)
    if any(ho["f"]):
        num = sum(g * tau ** h for g, h in zip(ho["g"], ho["h"]))
        den = sum(p * tau ** q for p, q in zip(ho["p"], ho["q"]))
        d0 = num / den
        F = sum(f * delta ** d2 * tau ** t2 for f, d2, t2 in zip(ho["f"], ho["d2"], ho["t2"]))
        res += F * (1.0 / (d0 - delta) - 1.0 / d0)
    return eta0 + eta1 + res


def check_viscosity(fluid, v, rec, ci, feq, tolerance=1e-9):
    Tc, rhoc = feq.T_red, feq.rho_red
    v = dict(v, molar_mass_g_per_mol=feq.M * 1000.0)
    for T in (0.8 * Tc, 1.2 * Tc, 2.0 * Tc):
        for rho in (0.0, 0.3 * rhoc, 1.0 * rhoc, 2.0 * rhoc):
            ref = coolprop_viscosity_value(v, T, rho)
            got = vs1_value(rec, ci, T, rho / 1000.0, feq.M * 1000.0) * 1e-6
            if abs(got - ref) > tolerance * abs(ref):
                fail("%s: stored viscosity differs from its source (%r vs %r)" % (fluid, got, ref))


def tk3_record(name, reference, values, fluid_T, feq):
    vals = dict(values)
    vals.setdefault("N", 0)
    vals.setdefault("cutoff", 0)
    vals.setdefault("z", 0.063)
    vals.setdefault("c", 1.0)
    vals["ReducingParameterForTemperature"] = feq.T_red
    vals["ReducingParameterForDensity"] = feq.rho_red / 1000.0
    vals["ReducingParameterForThermalConductivity"] = 1.0
    return ordered_record(header(name, reference, "TK3", fluid_T[0], fluid_T[1]), vals, TK3_KEYS)


def tk3_from_coolprop(crit, feq):
    return {"gnu": crit.get("nu", 0.63), "gamma": crit.get("gamma", 1.239), "r0": crit.get("R0", 1.03),
            "xi0": crit["zeta0"], "gam0": crit["GAMMA"], "qdinvers": 1.0 / crit["qD"],
            "crit_T_ref": crit.get("T_ref", 1.5 * feq.T_red)}


def conductivity_from_coolprop(c, fluid, feq, fluid_T):
    out = {"N_backgroundDenominator": 0}
    dil = c["dilute"]
    if dil.get("type") == "ratio_of_polynomials":
        # Some sources list more exponents than coefficients; the extra ones
        # are unused.
        out.update({"N_diluteNumerator": len(dil["A"]), "c_dn": list(dil["A"]),
                    "e_dn": [float(x) for x in dil["n"][:len(dil["A"])]],
                    "DiluteReducingParameterForTemperature": dil["T_reducing"],
                    "DiluteReducingParameterForThermalConductivity": 1.0})
        if not (dil["B"] == [1.0] or dil["B"] == [1]) or dil["m"] != [0]:
            out.update({"N_diluteDenominator": len(dil["B"]), "c_dd": list(dil["B"]),
                        "e_dd": [float(x) for x in dil["m"]]})
    elif dil.get("type") == "eta0_and_poly":
        # lambda0 = A0 eta0 (micro-Pa s) + sum A_i tau^t_i, tau = T_red/T
        out.update({"N_diluteNumerator": len(dil["A"]), "c_dn": list(dil["A"]),
                    "e_dn": [-97.0] + [-float(t) for t in dil["t"][1:]],
                    "DiluteReducingParameterForTemperature": feq.T_red,
                    "DiluteReducingParameterForThermalConductivity": 1.0})
        if dil["t"][0] != 0:
            fail("%s: dilute conductivity layout" % fluid)
    else:
        fail("%s: dilute conductivity type %s" % (fluid, dil.get("type") or dil.get("hardcoded")))
    res = c["residual"]
    if res["type"] == "polynomial":
        out.update({"N_backgroundNumerator": len(res["B"]), "c_bn": list(res["B"]),
                    "et_bn": [-float(t) for t in res["t"]], "ed_bn": [float(d) for d in res["d"]],
                    "eexp_bn": [0.0] * len(res["B"]), "BackgroundReducingParameterForTemperature": res["T_reducing"],
                    "BackgroundReducingParameterForDensity": res["rhomass_reducing"] / (feq.M * 1000.0),
                    "BackgroundReducingParameterForThermalConductivity": 1.0})
    elif res["type"] == "polynomial_and_exponential":
        for g in res["gamma"]:
            if g not in (0, 1):
                fail("%s: conductivity exponential factor" % fluid)
        out.update({"N_backgroundNumerator": len(res["A"]), "c_bn": list(res["A"]),
                    "et_bn": [-float(t) for t in res["t"]], "ed_bn": [float(d) for d in res["d"]],
                    "eexp_bn": [float(l) if g else 0.0 for g, l in zip(res["gamma"], res["l"])],
                    "BackgroundReducingParameterForTemperature": feq.T_red,
                    "BackgroundReducingParameterForDensity": feq.rho_red / 1000.0,
                    "BackgroundReducingParameterForThermalConductivity": 1.0})
    else:
        fail("%s: background conductivity type %s" % (fluid, res["type"]))
    crit = c.get("critical")
    if isinstance(crit, dict) and crit.get("hardcoded") == "Ammonia":
        out["CriticalEnhancement"] = "NH3"
        tk3 = None
    elif isinstance(crit, dict) and crit.get("type") == "simplified_Olchowy_Sengers":
        out["CriticalEnhancement"] = "TK3"
        tk3 = tk3_from_coolprop(crit, feq)
    elif isinstance(crit, dict) and crit.get("hardcoded") == "None":
        out["CriticalEnhancement"] = "NUL"
        tk3 = None
    else:
        fail("%s: conductivity critical enhancement" % fluid)
    key = c["BibTeX"]
    rec = ordered_record(header("Thermal conductivity of %s" % B.short(key), B.full(key), "TC1", fluid_T[0],
                                fluid_T[1]), out, CONDUCTIVITY_KEYS)
    check_conductivity(fluid, c, rec, feq)
    return rec, tk3, key


def check_conductivity(fluid, c, rec, feq):
    """Compares the stored background and dilute terms with the source terms
    (the -97 dilute term is left out: it needs the viscosity record)."""
    dil, res = c["dilute"], c["residual"]
    for T in (0.7 * feq.T_red, 1.3 * feq.T_red, 2.5 * feq.T_red):
        if dil["type"] == "ratio_of_polynomials":
            Tr = T / dil["T_reducing"]
            ref = sum(a * Tr ** n for a, n in zip(dil["A"], dil["n"][:len(dil["A"])])) / sum(
                b * Tr ** m for b, m in zip(dil["B"], dil["m"]))
            num = sum(cc * (T / rec["DiluteReducingParameterForTemperature"]) ** e
                      for cc, e in zip(rec["c_dn"], rec["e_dn"]))
            den = sum(cc * (T / rec["DiluteReducingParameterForTemperature"]) ** e
                      for cc, e in zip(rec["c_dd"], rec["e_dd"])) if rec["N_diluteDenominator"] else 1.0
            got = num / den * rec["DiluteReducingParameterForThermalConductivity"]
        else:
            tau = feq.T_red / T
            ref = sum(a * tau ** t for a, t in zip(dil["A"][1:], dil["t"][1:]))
            got = sum(cc * (T / rec["DiluteReducingParameterForTemperature"]) ** e
                      for cc, e in zip(rec["c_dn"][1:], rec["e_dn"][1:]))
        if abs(got - ref) > 1e-12 * (abs(ref) + 1e-3):
            fail("%s: stored dilute conductivity differs from its source" % fluid)
        for rho in (0.2 * feq.rho_red, feq.rho_red, 2.2 * feq.rho_red):
            if res["type"] == "polynomial":
                tau = res["T_reducing"] / T
                delta = rho * feq.M / res["rhomass_reducing"]
                ref = sum(b * tau ** t * delta ** d for b, t, d in zip(res["B"], res["t"], res["d"]))
            else:
                tau = feq.T_red / T
                delta = rho / feq.rho_red
                ref = sum(a * tau ** t * delta ** d * (math.exp(-delta ** l) if g else 1.0)
                          for a, t, d, g, l in zip(res["A"], res["t"], res["d"], res["gamma"], res["l"]))
            d = rho / 1000.0 / rec["BackgroundReducingParameterForDensity"]
            th = T / rec["BackgroundReducingParameterForTemperature"]
            got = rec["BackgroundReducingParameterForThermalConductivity"] * sum(
                cc * d ** ed * th ** et * (math.exp(-d ** ee) if ee != 0 else 1.0)
                for cc, et, ed, ee in zip(rec["c_bn"], rec["et_bn"], rec["ed_bn"], rec["eexp_bn"]))
            if abs(got - ref) > 1e-10 * (abs(ref) + 1e-3):
                fail("%s: stored background conductivity differs from its source (%r vs %r)" % (fluid, got, ref))


def extra_record(entry, keys, base_model, fluid_T):
    r = entry["record"]
    ref = entry["reference"]
    label = {"VS1": "Viscosity", "TC1": "Thermal conductivity"}[base_model]
    name = "%s of %s" % (label, short_of(ref))
    if entry.get("status") != "published":
        name += " (estimate: " + ref.get("note", entry.get("status", "")) + ")"
    rec = ordered_record(header(name, reference_of(ref), base_model, fluid_T[0], fluid_T[1]), r, keys)
    return rec


ECS_KEYS = ["eosModel", "mediumName", "etaModel", "tcxModel", "LJ_flag", "LJ_sigma", "LJ_epskappa", "N_fint",
            "c_fint", "e_fint", "N_psi", "c_psi", "e_Tr_psi", "e_dr_psi", "N_chi", "c_chi", "e_Tr_chi", "e_dr_chi",
            "CriticalEnhancement"]


def lennard_jones(fluid, src, entry, feq, crit):
    """sigma (nm), epsilon/k (K) and their source text."""
    pub = entry.get("published")
    if pub:
        return pub["LJ_sigma_nm"], pub["LJ_epsilon_over_k_K"], pub["literature"]["name"]
    own = entry.get("lennard_jones_from_own_dilute_gas_viscosity")
    if own:
        return own["LJ_sigma_nm"], own["LJ_epsilon_over_k_K"], own["from"].split(":")[0]
    for v in src.coolprop[fluid].get("TRANSPORT", {}).get("viscosity", []) if isinstance(
            src.coolprop[fluid].get("TRANSPORT", {}).get("viscosity"), list) else [
            src.coolprop[fluid].get("TRANSPORT", {}).get("viscosity")]:
        if v and "sigma_eta" in v:
            return v["sigma_eta"] * 1e9, v["epsilon_over_k"], "the fluid's CoolProp viscosity entry"
    cp_ecs = entry.get("coolprop_ecs", {}).get("viscosity")
    if cp_ecs:
        return cp_ecs["sigma_eta"] * 1e9, cp_ecs["epsilon_over_k"], "the fluid's CoolProp ECS entry"
    # Estimate from the critical point (Chung et al. 1988):
    # sigma = 0.0809 Vc^(1/3) nm (Vc in cm3/mol), epsilon/k = Tc/1.2593.
    Tc, rhoc = crit[0], crit[1]
    Vc = 1e6 / rhoc
    return 0.0809 * Vc ** (1.0 / 3.0), Tc / 1.2593, "estimated from the critical point, " + B.short("Chung-1988")


def added_ecs_record(fluid, src, feq, layout, fluid_T, log):
    """ECS record of a fluid whose viscosity is the CoolProp file's ECS entry."""
    ref, code, lj_flag = layout
    v = src.coolprop[fluid]["TRANSPORT"]["viscosity"]
    if v.get("type") != "ECS" or v["reference_fluid"].upper() != ref:
        fail("%s: no ECS viscosity entry with reference %s" % (fluid, ref))
    psi = v["psi"]
    # psi is a polynomial in rho/rho_r; the record's in rho/rho_c with the
    # fluid's critical density: the coefficients are rescaled.
    scale = feq.critical[1] / psi["rhomolar_reducing"]
    c = [a * scale ** t for a, t in zip(psi["a"], psi["t"])]
    e_dr = [float(t) for t in psi["t"][:len(c)]]
    key = v["BibTeX"]
    name = ("Extended corresponding states (viscosity), reference fluid %s, parameters of %s; conductivity "
            "predictive" % (ref, B.short(key)))
    rec = dict(header(name, B.full(key), "ECS", fluid_T[0], fluid_T[1]))
    values = {"eosModel": "FEQ", "mediumName": ref, "etaModel": "VS1", "tcxModel": "TC1", "LJ_flag": lj_flag,
              "LJ_sigma": v["sigma_eta"] * 1e9, "LJ_epskappa": v["epsilon_over_k"], "N_fint": 1,
              "c_fint": [0.00132], "e_fint": [0.0], "N_psi": len(c), "c_psi": c, "e_Tr_psi": [0.0] * len(c),
              "e_dr_psi": e_dr, "N_chi": 1, "c_chi": [1.0], "e_Tr_chi": [0.0], "e_dr_chi": [0.0],
              "CriticalEnhancement": code}
    for k in ECS_KEYS:
        x = values[k]
        if isinstance(x, list):
            x = [float(y) for y in x]
        elif k == "LJ_flag" or k.startswith("N_"):
            x = int(x)
        elif not isinstance(x, str):
            x = float(x)
        rec[k] = x
    log.model("ExtendedCorrespondingStates", name, B.full(key))
    return rec, None


def ecs_record(fluid, src, feq, crit, fluid_T, log, layout):
    if fluid in L.ECS_ADDED:
        return added_ecs_record(fluid, src, feq, layout, fluid_T, log)
    ref, code, lj_flag = layout
    db_ref, db_code, _ = L.ECS[fluid]
    entry = src.ecs["fluids"][fluid]
    if entry["database_record"]["reference_fluid"] != db_ref or \
            entry["database_record"]["critical_enhancement_code"] != db_code:
        fail("%s: ECS layout differs from the data" % fluid)
    medium = L.ECS_REFERENCE_NAME.get(ref, ref)
    pub = entry.get("published")
    if code != db_code:
        if not (pub and pub.get("critical_enhancement")):
            fail("%s: critical-enhancement code %s replaced without published parameters" % (fluid, db_code))
        log.note("ExtendedCorrespondingStates", "critical-enhancement code %s (a model the library does not have) "
                                                "replaced by %s with the published parameters" % (db_code, code))
    sigma, eps, lj_source = lennard_jones(fluid, src, entry, feq, crit)
    predictive = {"psi": ([1.0], [0.0], [0.0]), "chi": ([1.0], [0.0], [0.0]), "fint": ([0.00132], [0.0])}
    parts = {}
    literature = []
    pub_ref = pub and (pub["reference_fluid"] if pub["reference_fluid"] != "C12" else "N-DODECANE")
    use_published = pub is not None and (pub_ref == medium or ECS_USE_PUBLISHED_REFERENCE)
    if pub is not None and pub_ref != medium and not ECS_USE_PUBLISHED_REFERENCE:
        log.note("ExtendedCorrespondingStates",
                 "published shape factors (%s) belong to reference fluid %s, not %s; the predictive form is "
                 "stored" % (pub["literature"]["name"], pub["reference_fluid"], medium))
    if use_published:
        if medium != pub_ref:
            log.note("ExtendedCorrespondingStates", "reference fluid %s (the one the published parameters were "
                                                    "fitted with) instead of %s" % (pub_ref, medium))
        medium = pub_ref
        if lj_flag == 0:
            lj_flag = 1
            log.note("ExtendedCorrespondingStates", "published Lennard-Jones parameters used (LJ_flag 1) instead "
                                                    "of their estimate from the reference fluid")
        fc = pub.get("dilute_gas_factor_Fc") or entry.get("dilute_gas_factor_Fc")
        if fc and fc != 1:
            # The published dilute-gas viscosity carries a factor Fc; the
            # Chapman-Enskog term goes with 1/sigma^2, so sigma/sqrt(Fc)
            # gives the same dilute gas.
            sigma = sigma / math.sqrt(fc)
            lj_source += " (sigma divided by sqrt(%g), the published dilute-gas factor)" % fc
        for name in ("psi", "chi"):
            if pub.get(name):
                parts[name] = (pub[name]["c"], pub[name]["e_Tr"], pub[name]["e_dr"])
        if pub.get("fint"):
            parts["fint"] = (pub["fint"]["c"], pub["fint"]["e_T"])
        literature.append(pub["literature"])
    missing = [k for k in ("psi", "chi", "fint") if k not in parts]
    for k in missing:
        parts[k] = predictive[k]
    if not use_published:
        desc = "predictive (psi = chi = 1, fint = 1.32e-3)"
    elif missing:
        desc = "parameters of %s; %s predictive" % (pub["literature"]["name"], " and ".join(missing))
    else:
        desc = "parameters of %s" % pub["literature"]["name"]
    name = "Extended corresponding states, reference fluid %s, %s; Lennard-Jones parameters from %s" % (
        medium, desc, lj_source)
    if use_published:
        reference = reference_of(pub["literature"])
    else:
        reference = B.full("Klein-IJR-1997") + "; " + B.full("McLinden-IJR-2000")
    if "Chung" in lj_source:
        reference += "; " + B.full("Chung-1988")
    values = {"eosModel": "FEQ", "mediumName": medium, "etaModel": "VS1", "tcxModel": "TC1", "LJ_flag": lj_flag,
              "LJ_sigma": sigma, "LJ_epskappa": eps, "CriticalEnhancement": code}
    values.update({"N_fint": len(parts["fint"][0]), "c_fint": parts["fint"][0], "e_fint": parts["fint"][1]})
    for k in ("psi", "chi"):
        c, eT, ed = parts[k]
        values.update({"N_" + k: len(c), "c_" + k: c, "e_Tr_" + k: eT, "e_dr_" + k: ed})
    rec = dict(header(name, reference, "ECS", fluid_T[0], fluid_T[1]))
    for k in ECS_KEYS:
        v = values[k]
        if isinstance(v, list):
            v = [float(x) for x in v]
        elif k in ("LJ_flag",) or k.startswith("N_"):
            v = int(v)
        elif not isinstance(v, str):
            v = float(v)
        rec[k] = v
    log.model("ExtendedCorrespondingStates", name, reference)
    tk3 = None
    if pub and pub.get("critical_enhancement"):
        ce = pub["critical_enhancement"]
        tk3 = ({"gnu": ce["gnu"], "gamma": ce["gamma"], "r0": ce["r0"], "xi0": ce["xi0_m"], "gam0": ce["gam0"],
                "qdinvers": ce["qd_inverse_m"], "crit_T_ref": ce["T_ref_K"]}, reference_of(pub["literature"]),
               pub["literature"]["name"])
    return rec, tk3


def surface_tension_record(fluid, src, fluid_T, log):
    st = src.coolprop[fluid]["ANCILLARIES"].get("surface_tension")
    if not st:
        log.gap("SurfaceTension", "no published surface-tension correlation in the data; not included")
        return None
    key = st["BibTeX"]
    name = "Surface tension of %s" % B.short(key)
    log.model("SurfaceTension", name, B.full(key))
    rec = header(name, B.full(key), "ST1", fluid_T[0], fluid_T[1])
    rec.update({"N1": len(st["a"]), "ReducingParameterForTemperature": float(st["Tc"]),
                "a": [float(x) for x in st["a"]], "p": [float(x) for x in st["n"]]})
    return rec


# ==================================================================== fluids

class Log:
    """Publications and gaps of one fluid, for the documentation."""

    def __init__(self, fluid):
        self.fluid = fluid
        self.models = []
        self.gaps = []
        self.notes = []

    def model(self, what, name, reference):
        self.models.append((what, name, reference))

    def gap(self, what, text):
        self.gaps.append((what, text))

    def deviation(self, what, text):
        self.notes.append((what, "deviation: " + text))

    def note(self, what, text):
        self.notes.append((what, text))


def set_name(fluid, s):
    if s.code == "FEQ":
        return "Helmholtz equation of state of %s" % s.short
    if s.code == "VENTALIBREFERENCEPROPERTIES":
        return "Helmholtz equation of state of %s with its published ideal-part integration constants" % s.short
    if s.code == "VENTALIBTECHNICAL":
        return ("Short technical equation of state of %s with the published ideal-part integration constants of "
                "the reference equation" % s.short)
    kind = {"FES": "Short technical equation of state", "FEK": "GERG-2004 pure-fluid equation of state",
            "FE1": "Alternative equation of state", "FE2": "Alternative equation of state",
            "FE4": "Alternative equation of state"}[s.code]
    if s.code == "FEK" and fluid in ("HYDROGENSULFIDE", "N-NONANE"):
        kind = "GERG-2008 pure-fluid equation of state"
    return "%s of %s" % (kind, s.short)


def build_sets(fluid, src, log):
    sets = {}
    for code in L.eos_sets(fluid):
        if code == "FEQ":
            s = coolprop_set(src, fluid, code)
        elif code in ("VENTALIBREFERENCEPROPERTIES", "VENTALIBTECHNICAL"):
            base = "FEQ" if code == "VENTALIBREFERENCEPROPERTIES" else "FES"
            s = coolprop_set(src, fluid, code) if base == "FEQ" else alternative_set(src, fluid, "FES")
            s.code = code
        else:
            s = alternative_set(src, fluid, code)
        sets[code] = s
    return sets


def build_fluid(fluid, src):
    log = Log(fluid)
    cp = src.coolprop[fluid]
    info = cp["INFO"]
    eos0 = cp["EOS"][0]
    sat = Saturation(eos0)
    sets = build_sets(fluid, src, log)
    default = L.default_eos(fluid)
    ds = sets[default]
    feq = sets.get("FEQ", ds)
    M = ds.M * 1000.0

    # Critical points: each set's own; the fluid's is that of its default set.
    meta = eos0.get("SUPERANCILLARY", {}).get("meta")
    for code, s in sets.items():
        own_meta = meta if (code in ("FEQ", "VENTALIBREFERENCEPROPERTIES") and fluid != "AMMONIA") else None
        s.critical = critical_point_of(s, own_meta)
        if not abs(s.critical[0] / s.T_red - 1.0) < 0.01:
            fail("%s %s: critical point %r far from the reducing temperature" % (fluid, code, s.critical))
    Tc, rhoc, pc = ds.critical
    # The solver's critical temperature of a set is CriticalTemperatureCalc
    # plus the set's offset: each further set gets the offset to its own
    # critical temperature, where its saturation table ends.
    for code, s in sets.items():
        if code == default or code.startswith("VENTALIB"):
            continue
        if abs(s.critical[0] - Tc) > 1e-6:
            s.bugfix_offset = s.critical[0] - Tc
            s.bugfix_comment = "own critical temperature of the set: %.6f K" % s.critical[0]
    if fluid == "CO2":
        # The short technical equation's offset keeps its published value; the
        # VENTALIB sets have none (their critical temperature is the fluid's).
        sets["FES"].bugfix_offset = 0.1808
        sets["FES"].bugfix_comment = ("own critical temperature of the set: %.4f K (CriticalTemperatureCalc + "
                                      "0.1808 K)" % sets["FES"].critical[0])

    triple = cp["STATES"]["triple_liquid"]
    rho_triple_liquid = triple["rhomolar"]
    T_triple = feq.T_min if fluid != "R125" else eos0["Ttriple"]

    # Normal boiling point from the saturation states (bubble line of the
    # pseudo-pure blends); -1 where the fluid has none.
    nbp = -1.0
    if sat.available:
        if sat.p(sat.Tt) < 101325.0 < sat.p(sat.Tc):
            nbp = H.bisect(lambda T: sat.p(T) - 101325.0, sat.Tt, sat.Tc)
    else:
        key = "pL" if fluid in L.PSEUDO_PURE else "pS"
        anc = cp["ANCILLARIES"][key]

        def pb(T):
            return ancillary_value("PS" + coolprop_form(anc), anc["T_r"], anc["reducing_value"], anc["n"],
                                   anc["t"], T)
        if pb(anc["Tmin"]) < 101325.0 < pb(anc["Tmax"]):
            nbp = H.bisect(lambda T: pb(T) - 101325.0, anc["Tmin"], anc["Tmax"])

    ref = L.reference_state(fluid)
    fluid_T = (T_triple, feq.T_max)

    # ------------------------------------------------------------ EOS sets
    eos_json = {}
    for code in L.SET_ORDER:
        if code not in sets:
            continue
        s = sets[code]
        real, crit = residual_parts(s)
        if code in ("VENTALIBREFERENCEPROPERTIES", "VENTALIBTECHNICAL"):
            lead = [t for t in s.alpha0 if t["type"] == "IdealGasHelmholtzLead"][0]
            s.constants = (lead["a1"], lead["a2"])
        if L.ideal_part_is_helmholtz_form(fluid, code):
            ideal = ph0_ideal_part(s)
        else:
            ideal = cpp_ideal_part(s)
            if ref[0] == "OT0" and code in ("FEQ", "FES"):
                a0, a1 = ot0_constants(ideal, s, ref[1], ref[2], ref[3], ref[4])
                ideal["a"][0], ideal["a"][1] = a0, a1
                log.note("EOS " + code, "ideal-part integration constants set so that the ideal gas at %.2f K "
                                        "and %.3f kPa has h = %.6g J/mol and s = %.6g J/(mol K)" % ref[1:])
        if len(ideal["a"]) + 2 > 20:
            fail("%s %s: ideal part too long" % (fluid, code))
        rho_max = density_max(s, rho_triple_liquid)
        if code == "FEQ" or code.startswith("VENTALIB") and code.endswith("PROPERTIES"):
            pub_crit = s.published_critical
            crit_T, crit_rho = pub_crit[0], pub_crit[1]
            crit_p = pub_crit[2] if pub_crit[2] else s.critical[2]
        else:
            crit_T, crit_rho, crit_p = s.critical[0], s.critical[1], s.critical[2]
        if code == "VENTALIBTECHNICAL":
            crit_T, crit_rho, crit_p = sets["FES"].critical
        name = set_name(fluid, s)
        limits = {"TemperatureMin": s.T_min, "TemperatureMax": s.T_max, "PressureMax": s.p_max / 1000.0,
                  "DensityMax": rho_max / 1000.0}
        ideal_name = name + (": ideal-gas heat capacity, integrated" if ideal["BaseModel"] == "CPP"
                             else ": ideal-gas Helmholtz energy")
        ideal_json = {"ModelName": ideal_name, "LiteratureReference": s.reference, "BaseModel": ideal["BaseModel"],
                      "PrecisionComment": ""}
        ideal_json.update(limits)
        for k in ("CPP_ReducingParameterForTemperature", "CPP_ReducingParameterForCP0", "NPOLY", "NLOG", "NTAU",
                  "NEXP", "NCOSH", "NSINH", "a", "n"):
            ideal_json[k] = ideal[k]
        comment = ""
        if code not in ("FEQ",) and hasattr(s, "alternative"):
            comment = "identification of the code: %s (confidence %s)" % (
                s.alternative["identification"]["equation"], s.alternative["identification"]["confidence"])
        real_json = {"ModelName": name, "LiteratureReference": s.reference, "BaseModel": code,
                     "PrecisionComment": comment}
        real_json.update(limits)
        real_json.update({
            "MolarMass": s.M * 1000.0, "TripleTemperature": s.T_min, "TriplePressure": triple["p"] / 1000.0,
            "TripleDensity": rho_triple_liquid / 1000.0, "NormalBoilingPoint": nbp,
            "AcentricFactor": feq.eos_entry["acentric"] if hasattr(feq, "eos_entry") else eos0["acentric"],
            "CriticalTemperature": crit_T, "CriticalTemperatureCalcBugfixOffset": s.bugfix_offset,
            "CriticalTemperatureCalcComment": s.bugfix_comment or "", "CriticalPressure": crit_p / 1000.0,
            "CriticalDensity": crit_rho / 1000.0, "ReducingParameterForTemperature": s.T_red,
            "ReducingParameterForDensity": s.rho_red / 1000.0, "GasConstant": s.R})
        real_json.update(real)
        eos_json[code] = {"IdealPart": ideal_json, "RealPart": real_json, "CriticalPart": crit}
        log.model("EOS " + code, name, s.reference)
        if code == "VENTALIBREFERENCEPROPERTIES" or code == "VENTALIBTECHNICAL":
            log.note("EOS " + code, "integration constants a0 = %r, a1 = %r are the published constants of the "
                                    "underlying equation; the database's own values are not published "
                                    "(known limitation)" % s.constants)

    # --------------------------------------------------------- ancillaries
    anc_json = {}
    for slot, form in L.ancillary_forms(fluid).items():
        if slot in ("BubbleDensity", "DewDensity", "VaporPressure", "LiquidPressure"):
            rec = saturation_ancillary(fluid, slot, form, src, feq, sat, log)
        elif slot == "MeltingPressure":
            rec = melting_ancillary(fluid, form, src, log)
        else:
            log.gap(slot, "%s sublimation-pressure equation: no published coefficients in the data; not "
                          "included" % form)
            rec = None
        if rec is not None:
            anc_json[slot] = rec

    # ------------------------------------------------------------ transport
    transport = transport_records(fluid, src, feq, (Tc, rhoc), fluid_T, log)

    # --------------------------------------------------------------- root
    short, full_name, synonym, family = L.DISPLAY[fluid]
    env = info.get("ENVIRONMENTAL") or {}

    def env_value(key):
        v = env.get(key)
        return -1.0 if v is None or v < 0 or v > 1e6 else float(v)

    safety = env.get("ASHRAE34")
    if safety in (None, "UNKNOWN", "?"):
        safety = ""
    refprop = info.get("REFPROP_NAME") or ""
    if fluid == "SES36":
        refprop_file = ""
    elif fluid in L.BLENDS:
        refprop_file = refprop + ".PPF"
    else:
        refprop_file = refprop + ".FLD"
    cas = info.get("CAS") or ""
    if fluid in L.PSEUDO_PURE:
        cas = ""
    cas = cas.rstrip("p")
    doc = {
        "fluidName": fluid, "RefpropName": refprop_file, "ShortName": short, "CASnumber": cas,
        "Fullname": full_name, "ChemicalFormula": formula_text(info.get("FORMULA")), "Synonym": synonym,
        "MolarMass": M, "TripleTemperature": T_triple, "NormalBoilingPoint": nbp,
        "CriticalTemperatureCalc": Tc, "CriticalPressureCalc": pc / 1000.0, "CriticalDensityCalc": rhoc / 1000.0,
        "AcentricFactor": eos0["acentric"], "DipoleMoment": -1.0, "DefaultReferenceState": ref[0],
        "T_reference": ref[1], "p_reference": ref[2], "h_reference": ref[3], "s_reference": ref[4],
        "UNNumber": "", "Family": family, "HeatingValue": L.HEATING_VALUE.get(fluid, -1.0),
        "GWP": env_value("GWP100"), "ODP": env_value("ODP"), "RCL": -1.0, "SafetyGroup": safety,
    }
    if L.SAT_TABLE_POINTS.get(fluid):
        doc["numberOfSatTablePoints"] = L.SAT_TABLE_POINTS[fluid]
    if fluid in L.PSEUDO_PURE:
        doc["PseudoPureFluid"] = True
    doc["EOS"] = eos_json
    doc["SelectedEOS"] = default
    doc["Ancillaries"] = anc_json
    if transport:
        doc["TransportProperties"] = transport
    return doc, log


def formula_text(formula):
    if not formula:
        return ""
    out = formula.replace("_{1}", "")
    for ch in "{}_":
        out = out.replace(ch, "")
    return out


EXTRA_CHOICE = {("CO2", "Viscosity"): "VS1_Fenghour1998", ("TOLUENE", "Viscosity"): "VS1_Avgeri2015",
                ("ETHANE", "Viscosity"): "VS1_Friend1991",
                ("CO2", "ThermalConductivity"): "TC1_Huber2016", ("ETHANE", "ThermalConductivity"): "TC1_Friend1991",
                ("R113", "ThermalConductivity"): "TC1_KraussStephan1989",
                ("METHYLLINOLEATE", "ThermalConductivity"): "TC1_PerkinsHuber2011",
                ("METHYLOLEATE", "ThermalConductivity"): "TC1_PerkinsHuber2011",
                ("METHYLPALMITATE", "ThermalConductivity"): "TC1_oleate_correlation_transferred",
                ("METHYLSTEARATE", "ThermalConductivity"): "TC1_oleate_correlation_transferred",
                ("R1233ZDE", "ThermalConductivity"): "TC1_PerkinsHuber2017",
                ("R245FA", "ThermalConductivity"): "TC1_Perkins2016"}
# Correlations of transport-coded.json whose record form is exact (or exact
# but for a fitted collision integral of the dilute gas).
CODED_CHOICE = {("METHANE", "Viscosity"): "VS1_Friend1989", ("CYCLOPENTANE", "Viscosity"): "VS1_Tasidou2019",
                ("O-XYLENE", "Viscosity"): "VS_Cao2016", ("M-XYLENE", "Viscosity"): "VS_Cao2016",
                ("P-XYLENE", "Viscosity"): "VS_Balogun2015", ("METHANE", "ThermalConductivity"): "TC_Friend1989"}
# TK3 parameters standing in for a publication's own critical term of the
# conductivity (crit_T_ref as a multiple of the reducing temperature), chosen
# by comparison with the publication's check values near the critical point.
CODED_CRITICAL_ENHANCEMENT = {
    "METHANE": ({"gnu": 0.63, "gamma": 1.239, "r0": 1.03, "xi0": 1.94e-10, "gam0": 0.0496, "qdinvers": 4.5e-10,
                 "crit_T_ref": 2.5},
                "within 0.3 % at the check states below 175 K and above 200 K, 1 % at 200 K and 2 MPa, 3 % in "
                "the saturated liquid at 182 K and 8 % at 190 K")}
# Corrections of single published coefficients: (fluid, record array, index) ->
# (value, reason).
COEFFICIENT_CORRECTIONS = {
    ("ETHANE", "c_rpn", 8): (-0.030435255, "the last numerator coefficient of the residual viscosity is "
                                           "-0.030435255 (not -0.030425255): with it the saturated liquid at 200 K "
                                           "meets the published 138.23 micro-Pa s and the test values at given "
                                           "density come closer")}
GAPS = {("R113", "Viscosity"): "no viscosity correlation in data form (only an unpublished set that misses the "
                               "published values by up to 30 %)",
        ("R116", "Viscosity"): "no viscosity correlation of its own in the data (ECS is used instead)",
        ("R116", "ThermalConductivity"): "no conductivity correlation of its own in the data (ECS is used "
                                         "instead)",
        ("DEUTERIUM", "ThermalConductivity"): "no conductivity correlation in data form (ECS is used instead)",
        ("HYDROGENSULFIDE", "ThermalConductivity"): "no published conductivity correlation in data form (ECS is "
                                                    "used instead)",
        ("R32", "ThermalConductivity"): "no published conductivity correlation in data form (the only set found "
                                        "is an unpublished fit; the published ECS parameters are used instead)"}
WATER_TK3 = {"gnu": 0.63, "gamma": 1.239, "r0": 1.01, "xi0": 1.3e-10, "gam0": 0.06, "qdinvers": 4e-10,
             "crit_T_ref": 970.644}


def correct_coefficients(fluid, rec, log):
    for (f, array, index), (value, reason) in COEFFICIENT_CORRECTIONS.items():
        if f == fluid and array in rec:
            rec[array][index] = float(value)
            log.note(title_of_record(rec), reason)


def title_of_record(rec):
    return {"VS1": "Viscosity", "TC1": "ThermalConductivity"}.get(rec["BaseModel"], rec["BaseModel"])


def fitted_collision_integral_note(entry):
    text = entry.get("representability", "")
    i = text.find("max error")
    return text[i:].split(";")[0].split(")")[0] if i >= 0 else "see the data file"


def transport_records(fluid, src, feq, crit, fluid_T, log):
    models = L.transport_models(fluid)
    if not models:
        log.note("TransportProperties", "no transport data, as the database lists for this fluid")
        return None
    cp_t = src.coolprop[fluid].get("TRANSPORT", {})
    extra = src.extra.get(fluid, {})
    records = {}
    tk3_sources = []  # (values, reference, model name) in order of preference

    fits = src.fits.get(fluid, {})
    if "Viscosity" in models:
        if "Viscosity" in fits:
            fit = fits["Viscosity"]
            entry = src.coded[fit.get("source_fluid", fluid)][fit["correlation"]]
            ref = entry["reference"]
            note = "fit to %s: largest deviation %.2g %% over %s; not represented: %s" % (
                short_of(ref), 100 * fit["largest_deviation"], fit["range"], fit["not_represented"])
            rec = ordered_record(header("Viscosity of %s (%s)" % (short_of(ref), note), reference_of(ref), "VS1",
                                        fluid_T[0], fluid_T[1]), fit["record"], VISCOSITY_KEYS)
            records["Viscosity"] = rec
            ci = fit["collision_integral_record"]
            records["ViscosityReducedCrossSection"] = dict(
                header("Reduced collision integral of the dilute-gas viscosity of %s (fit to the published "
                       "dilute-gas term)" % short_of(ref), reference_of(ref), "CI1", fluid_T[0], fluid_T[1]),
                N=int(ci["N"]), c=[float(x) for x in ci["c"]], p=[float(x) for x in ci["p"]])
        elif (fluid, "Viscosity") in GAPS:
            log.gap("Viscosity", "VS1 viscosity and its CI1 collision integral: " + GAPS[(fluid, "Viscosity")])
        elif (fluid, "Viscosity") in EXTRA_CHOICE or (fluid, "Viscosity") in CODED_CHOICE:
            if (fluid, "Viscosity") in EXTRA_CHOICE:
                entry = extra[EXTRA_CHOICE[(fluid, "Viscosity")]]
            else:
                entry = src.coded[fluid][CODED_CHOICE[(fluid, "Viscosity")]]
            rec = extra_record(entry, VISCOSITY_KEYS, "VS1", fluid_T)
            correct_coefficients(fluid, rec, log)
            records["Viscosity"] = rec
            ref = entry["reference"]
            ci = entry.get("collision_integral_record")
            ci_name = "Reduced collision integral of the dilute-gas viscosity of %s" % short_of(ref)
            if ci is None and entry.get("collision_integral_record_fitted"):
                ci = entry["collision_integral_record_fitted"]
                ci_name += (" (not published: fitted to the published dilute-gas term, %s)" %
                            fitted_collision_integral_note(entry))
            if ci is None:
                if rec["ECM"] != "NUL":
                    fail("%s: viscosity record without its collision integral" % fluid)
                ci = {"N": 0, "c": [], "p": []}
                ci_name = ("No collision integral (Omega = 1): the dilute-gas viscosity of %s is a power series in "
                           "temperature" % short_of(ref))
            records["ViscosityReducedCrossSection"] = dict(
                header(ci_name, reference_of(ref), "CI1", fluid_T[0], fluid_T[1]),
                N=int(ci["N"]), c=[float(x) for x in ci["c"]], p=[float(x) for x in ci["p"]])
        else:
            v = cp_t["viscosity"]
            vis, ci, _ = viscosity_from_coolprop(v, fluid, feq, fluid_T)
            records["Viscosity"] = vis
            records["ViscosityReducedCrossSection"] = ci
        for k in ("Viscosity", "ViscosityReducedCrossSection"):
            if k in records:
                log.model(k, records[k]["ModelName"], records[k]["LiteratureReference"])

    if "ThermalConductivity" in models:
        tk3 = None
        if "ThermalConductivity" in fits:
            fit = fits["ThermalConductivity"]
            entry = src.coded[fit.get("source_fluid", fluid)][fit["correlation"]]
            ref = entry["reference"]
            note = "%s, background fit to %s: largest deviation %.2g %% over %s; not represented: %s" % (
                fit.get("dilute", "dilute gas exact"), short_of(ref), 100 * fit["largest_deviation"], fit["range"],
                fit["not_represented"])
            records["ThermalConductivity"] = ordered_record(
                header("Thermal conductivity of %s (%s)" % (short_of(ref), note), reference_of(ref), "TC1",
                       fluid_T[0], fluid_T[1]), fit["record"], CONDUCTIVITY_KEYS)
            if fit["critical_enhancement_record"]:
                tk3 = (fit["critical_enhancement_record"], reference_of(ref), short_of(ref))
        elif (fluid, "ThermalConductivity") in GAPS:
            log.gap("ThermalConductivity", "TC1 conductivity: " + GAPS[(fluid, "ThermalConductivity")])
        elif (fluid, "ThermalConductivity") in CODED_CHOICE:
            entry = src.coded[fluid][CODED_CHOICE[(fluid, "ThermalConductivity")]]
            records["ThermalConductivity"] = extra_record(entry, CONDUCTIVITY_KEYS, "TC1", fluid_T)
            log.note("ThermalConductivity", "dilute-gas and background terms exactly as published; the "
                                            "publication's own critical enhancement is replaced by the TK3 term")
            if fluid in CODED_CRITICAL_ENHANCEMENT:
                values, comment = CODED_CRITICAL_ENHANCEMENT[fluid]
                values = dict(values, crit_T_ref=values["crit_T_ref"] * feq.T_red)
                tk3 = (values, reference_of(entry["reference"]),
                       "%s (parameters chosen to follow the publication's own critical term: %s)" %
                       (short_of(entry["reference"]), comment))
        elif (fluid, "ThermalConductivity") in EXTRA_CHOICE:
            entry = extra[EXTRA_CHOICE[(fluid, "ThermalConductivity")]]
            records["ThermalConductivity"] = extra_record(entry, CONDUCTIVITY_KEYS, "TC1", fluid_T)
            if fluid == "CO2":
                log.note("ThermalConductivity", "the current reference correlation is stored; the older one of "
                                                "Vesovic et al. (1990) is also representable")
            ce = entry["critical_enhancement_record"]
            tk3 = ({k: ce[k] for k in ("gnu", "gamma", "r0", "z", "c", "xi0", "gam0", "qdinvers", "crit_T_ref",
                                       "cutoff")},
                   reference_of(entry["reference"]), short_of(entry["reference"]))
        else:
            rec, values, key = conductivity_from_coolprop(cp_t["conductivity"], fluid, feq, fluid_T)
            records["ThermalConductivity"] = rec
            if values:
                tk3 = (values, B.full(key), B.short(key))
        if "ThermalConductivity" in records:
            rec = records["ThermalConductivity"]
            if rec["CriticalEnhancement"] != models["ThermalConductivity"]:
                fail("%s: conductivity critical-enhancement code" % fluid)
            log.model("ThermalConductivity", rec["ModelName"], rec["LiteratureReference"])
        if tk3:
            tk3_sources.append(tk3)

    ecs_tk3 = None
    if "ExtendedCorrespondingStates" in models:
        ecs, ecs_tk3 = ecs_record(fluid, src, feq, crit, fluid_T, log, models["ExtendedCorrespondingStates"])
        records["ExtendedCorrespondingStates"] = ecs

    if "CriticalEnhancement" in models:
        c = cp_t.get("conductivity")
        if isinstance(c, dict) and isinstance(c.get("critical"), dict) and \
                c["critical"].get("type") == "simplified_Olchowy_Sengers":
            tk3_sources.append((tk3_from_coolprop(c["critical"], feq), B.full(c["BibTeX"]), B.short(c["BibTeX"])))
        if ecs_tk3:
            tk3_sources.append(ecs_tk3)
        if fluid == "WATER":
            tk3_sources.append((WATER_TK3, B.full("Huber-JPCRD-2012"), B.short("Huber-JPCRD-2012")))
        if tk3_sources:
            values, reference, who = tk3_sources[0]
            name = ("Critical enhancement of the thermal conductivity (simplified Olchowy-Sengers model) of %s" %
                    who)
            records["CriticalEnhancement"] = tk3_record(name, reference, values, fluid_T, feq)
            log.model("CriticalEnhancement", name, reference)
        else:
            log.gap("CriticalEnhancement", "TK3 critical-enhancement record: no published parameters in the data; "
                                           "not included")

    if "SurfaceTension" in models:
        st = surface_tension_record(fluid, src, fluid_T, log)
        if st:
            records["SurfaceTension"] = st

    order = ["SurfaceTension", "Viscosity", "ViscosityReducedCrossSection", "ThermalConductivity",
             "CriticalEnhancement", "ExtendedCorrespondingStates"]
    return {k: records[k] for k in order if k in records}


# ============================================================== plausibility

# Transport values at a few states, rounded from tables of the literature
# (viscosity in micro-Pa s, thermal conductivity without its critical
# enhancement in W/(m K)); the stored correlations must meet them within 4 %.
# They catch a misread correlation form, which the exact checks against the
# source terms cannot.
PLAUSIBLE_TRANSPORT = [
    ("R134A", 300.0, 1e5, "gas", 11.8, 0.0138), ("R134A", 300.0, 2e6, "liquid", 194.0, 0.0805),
    ("PROPANE", 300.0, 1e5, "gas", 8.2, 0.0183), ("PROPANE", 300.0, 2e6, "liquid", 97.0, 0.094),
    ("NITROGEN", 300.0, 1e5, "gas", 17.9, 0.0259), ("ARGON", 300.0, 1e5, "gas", 22.7, 0.0177),
    ("OXYGEN", 300.0, 1e5, "gas", 20.7, 0.0266), ("CO2", 300.0, 1e5, "gas", 15.0, 0.0168),
    ("AMMONIA", 300.0, 1e5, "gas", 10.2, 0.0247), ("AMMONIA", 300.0, 2e6, "liquid", 130.0, None),
    ("ETHANOL", 300.0, 1e5, "liquid", 1040.0, None), ("TOLUENE", 300.0, 1e5, "liquid", 545.0, 0.130),
    ("DIMETHYLETHER", 300.0, 1e5, "gas", 9.2, None), ("ISOBUTANE", 300.0, 1e6, "liquid", 150.0, 0.089),
    ("N-BUTANE", 300.0, 1e6, "liquid", 158.0, 0.105), ("HYDROGEN", 300.0, 1e5, "gas", None, 0.187),
    ("SULFURHEXAFLUORIDE", 300.0, 1e5, "gas", None, 0.0131)]


def residual_terms_of(set_json):
    rp, cp = set_json["RealPart"], set_json["CriticalPart"]
    out = [{"type": "ResidualHelmholtzPower", "n": rp["a"], "d": rp["d"], "t": rp["t"], "l": rp["e"]}]
    k = cp["N1"]
    if k > 0:
        out.append({"type": "ResidualHelmholtzGaussian", "n": cp["n"][:k], "t": cp["t"][:k], "d": cp["d"][:k],
                    "eta": [-x for x in cp["Alpha"][:k]], "beta": [-x for x in cp["Beta"][:k]],
                    "gamma": cp["Gamma"][:k], "epsilon": cp["Epsilon"][:k]})
    if cp["N2"] > k:
        out.append({"type": "ResidualHelmholtzNonAnalytic", "n": cp["n"][k:], "b": cp["Alpha"][k:],
                    "beta": cp["Beta"][k:], "A": cp["Gamma"][k:], "C": cp["Epsilon"][k:], "D": cp["D"][k:],
                    "B": cp["B"][k:], "a": cp["a"][k:]})
    return out


def tc1_background_and_dilute(rec, vis, ci, T, rho_molL, M):
    num = 0.0
    for c, e in zip(rec["c_dn"], rec["e_dn"]):
        if e == -97.0:
            num += c * vs1_value(vis, ci, T, 0.0, M)
        elif e == -99.0:
            return None
        else:
            num += c * (T / rec["DiluteReducingParameterForTemperature"]) ** e
    den = 1.0
    if rec["N_diluteDenominator"]:
        den = sum(c * (T / rec["DiluteReducingParameterForTemperature"]) ** e for c, e in zip(rec["c_dd"], rec["e_dd"]))
    d = rho_molL / rec["BackgroundReducingParameterForDensity"]
    th = T / rec["BackgroundReducingParameterForTemperature"]
    background = rec["BackgroundReducingParameterForThermalConductivity"] * sum(
        c * d ** ed * th ** et * (math.exp(-d ** ee) if ee else 1.0)
        for c, et, ed, ee in zip(rec["c_bn"], rec["et_bn"], rec["ed_bn"], rec["eexp_bn"]))
    return num / den * rec["DiluteReducingParameterForThermalConductivity"] + background


def check_transport_plausibility(docs):
    for fluid, T, p, phase, eta_ref, lam_ref in PLAUSIBLE_TRANSPORT:
        doc = docs[fluid]
        s = doc["EOS"][doc["SelectedEOS"]]
        rp = s["RealPart"]
        rho = H.density_at_pressure(residual_terms_of(s), rp["GasConstant"], rp["ReducingParameterForTemperature"],
                                    rp["ReducingParameterForDensity"] * 1000.0, T, p,
                                    p / (8.314 * T) if phase == "gas" else 0.9 * rp["TripleDensity"] * 1000.0)
        if rho is None:
            fail("%s: no density at %g K, %g Pa" % (fluid, T, p))
        t = doc["TransportProperties"]
        vis, ci = t.get("Viscosity"), t.get("ViscosityReducedCrossSection")
        M = doc["MolarMass"]
        if eta_ref is not None:
            eta = vs1_value(vis, ci, T, rho / 1000.0, M)
            if abs(eta / eta_ref - 1.0) > 0.04:
                fail("%s: viscosity %.4g micro-Pa s at %g K, %g Pa (literature %g)" % (fluid, eta, T, p, eta_ref))
        if lam_ref is not None:
            lam = tc1_background_and_dilute(t["ThermalConductivity"], vis, ci, T, rho / 1000.0, M)
            if lam is None or abs(lam / lam_ref - 1.0) > 0.04:
                fail("%s: thermal conductivity %r W/(m K) at %g K, %g Pa (literature %g)" % (fluid, lam, T, p,
                                                                                             lam_ref))


# ===================================================================== output

INTEGER_MEMBERS = {"N1", "N2", "N3", "NPOLY", "NLOG", "NTAU", "NEXP", "NCOSH", "NSINH", "N", "cutoff", "LJ_flag",
                   "numberOfSatTablePoints"}
INTEGER_ARRAYS = {("RealPart", "d"), ("RealPart", "e"), ("CriticalPart", "d"), ("CriticalPart", "D")}


def normalise(value, path=()):
    """Counts and integer arrays as JSON integers, every other number as a double."""
    if isinstance(value, dict):
        return {k: normalise(v, path + (k,)) for k, v in value.items()}
    key = path[-1] if path else ""
    if isinstance(value, list):
        if len(path) >= 2 and (path[-2], key) in INTEGER_ARRAYS:
            return [int(x) for x in value]
        return [float(x) for x in value]
    if isinstance(value, bool) or isinstance(value, str):
        return value
    if key in INTEGER_MEMBERS or key.startswith("N_"):
        if value != int(value):
            fail("member %s is not an integer" % "/".join(path))
        return int(value)
    v = float(value)
    if not math.isfinite(v):
        fail("member %s is not finite" % "/".join(path))
    return v


def write_json(path, doc):
    text = json.dumps(normalise(doc), indent=4, ensure_ascii=True, allow_nan=False)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text + "\n")


SLOT_TITLES = {"BubbleDensity": "Saturated liquid density", "DewDensity": "Saturated vapour density",
               "VaporPressure": "Vapour pressure", "LiquidPressure": "Bubble-point pressure",
               "MeltingPressure": "Melting pressure", "SublimationPressure": "Sublimation pressure",
               "Viscosity": "Viscosity", "ViscosityReducedCrossSection": "Collision integral",
               "ThermalConductivity": "Thermal conductivity", "CriticalEnhancement": "Critical enhancement",
               "ExtendedCorrespondingStates": "Extended corresponding states", "SurfaceTension": "Surface tension",
               "TransportProperties": "Transport"}


def title(what):
    if what.startswith("EOS "):
        return "Equation of state " + what[4:]
    return SLOT_TITLES.get(what, what)


DOC_HEAD = """# Built-in Helmholtz fluid database: publications and gaps

The library holds 75 pure and pseudo-pure fluids compiled in (`helmholtzDatabase`).
Their coefficients are published data; this file lists, per fluid, the
publication behind every model and every model the database would hold but
for which no published data were available.

How the table is made:

- `tools/helmholtz_database/convert_published_data.py` reads the published
  coefficient files and writes `data/helmholtz/VLEFluid_<FLUID>.json` (the JSON
  coefficient-file format, file units). It checks every conversion against the
  source terms. It also writes this file.
- `tools/helmholtz_database/generate_helmholtz_database` (C++, built with the
  library) reads those files with the JSON coefficient reader and writes the
  compiled-in table to `src/helmholtz/database/`. The test
  `helmholtz_database_up_to_date` fails when the committed sources differ from
  what the generator makes of the committed JSON files; after a change of the
  data run `cmake --build <build> --target regenerate_helmholtz_database`.

Sources and licences: the CoolProp fluid files (MIT licence, copy in
`data/helmholtz/LICENSE-CoolProp`) for the reference equations, the ancillary
fits, the surface tension and most transport correlations; published
coefficients collected from teqp (MIT) and pychemqt (numbers only) for the
further equation-of-state sets, the extended corresponding-states parameters
and the further transport correlations. Coefficient values of published
equations are facts of the cited publications.

General rules:

- Equations of state: the reference equation of each fluid (the newest one
  whose terms the record can hold), ammonia's being that of Tillner-Roth,
  Harms-Watzenberg and Baehr (1993), which the water-ammonia mixture needs.
  R125 has no FEQ set (its reference equation has terms the record cannot
  hold); FE4 is its default. RC318's and hydrogen FE1's exponential terms with a
  common factor are rewritten exactly with a scaled reducing density.
- Ideal parts in heat-capacity form (CPP) carry zero integration constants (the
  library sets the reference state), except for the OT0 fluids ARGON, NITROGEN
  and OXYGEN, whose constants give the ideal gas at the stored reference point
  the stored enthalpy and entropy, and for CO2's two VENTALIB sets. Ideal parts
  in Helmholtz form (PH0) keep their published constants.
- CriticalTemperatureCalc, CriticalPressureCalc and CriticalDensityCalc are the
  critical point of the fluid's default set itself (dp/drho = d2p/drho2 = 0).
  Every further set stores its own critical point, and its
  CriticalTemperatureCalcBugfixOffset is the difference of its own critical
  temperature to CriticalTemperatureCalc, so that a solver of that set ends its
  saturation table at the set's own critical point. Exceptions: CO2 FES keeps
  the published offset of 0.1808 K (its own critical point lies 0.1791 K above
  CriticalTemperatureCalc), and CO2's VENTALIB sets have none.
- Saturation ancillaries (start values only, except the pseudo-pure fluids):
  CoolProp's ancillary fits to the equation of state where their form is the
  one the database lists, or an exact rewrite of it; otherwise a least-squares
  fit to the saturation states of the equation of state. All are labelled
  "fit". The four refrigerant blends carry the published dew- and bubble-point
  pressure equations of Lemmon (2003).
- Extended corresponding states: the reference fluid the database names
  ("C12" is N-DODECANE). Where no parameters are published for that reference
  fluid the record is predictive (psi = chi = 1, fint = 1.32e-3) with the
  fluid's own Lennard-Jones parameters, and its model name says so.
- A model the database lists but for which no data were found is left out;
  the fluid then answers with the missing-data values. Such gaps are listed
  below under each fluid.

Known limitations:

- CO2 VENTALIBREFERENCEPROPERTIES and VENTALIBTECHNICAL: the integration
  constants of these two sets are not published. They are built from CO2's FEQ
  and FES sets with the published ideal-part constants of Span and Wagner
  (1996) (a0 = 8.37304456, a1 = -3.70454304), so their enthalpy and entropy are
  those of that publication's convention.
- CO2 VENTALIBTECHNICAL has no critical-temperature offset, as the database
  defines it: a solver of this set ends its saturation table at CO2's
  304.1282 K, 0.179 K below the set's own critical point, and takes the state
  there as the critical point.
- No sublimation-pressure equation is included (no published coefficients in
  the data); no melting-pressure equation for AMMONIA, SULFURHEXAFLUORIDE and
  XENON.
- OXYGEN's melting-pressure equation is stored in the ML1 form (see there).

"""


def transport_summary(fluid, doc):
    """(viscosity, conductivity) descriptions of the models the library
    evaluates for a fluid: model, publication, exact / fit / estimate."""
    if fluid == "WATER":
        return ("IAPWS 2008 viscosity formulation, exact (built-in tables)",
                "IAPWS 2011 conductivity formulation, exact (built-in tables)")
    t = doc.get("TransportProperties") or {}
    ecs = t.get("ExtendedCorrespondingStates")
    ecs_usable = ecs is not None and ecs["CriticalEnhancement"] in ("TK3", "NUL", "NH3")

    def ecs_text(what):
        name = ecs["ModelName"]
        desc = name.split(", ", 2)[-1].split("; Lennard-Jones")[0]
        predictive = desc.startswith("predictive") or (
            what == "conductivity" and ("chi" in desc.split(";")[-1] and "predictive" in desc.split(";")[-1]
                                        or "conductivity predictive" in desc))
        if predictive:
            return "estimate: extended corresponding states, predictive, reference fluid %s" % ecs["mediumName"]
        publication = desc.replace("parameters of ", "").split(";")[0]
        return "extended corresponding states with the published parameters of %s, reference fluid %s" % (
            publication, ecs["mediumName"])

    v = t.get("Viscosity")
    if v:
        ci = t.get("ViscosityReducedCrossSection", {})
        kind = "exact"
        ci_name = ci.get("ModelName", "")
        if "fit" in ci_name:
            detail = ci_name.split("(not published: ")[-1].split(": fit to ")[-1].rstrip(")")
            kind = "exact but for a fitted dilute-gas collision integral (%s)" % detail
        viscosity = v["ModelName"] if "fit to" in v["ModelName"] else "%s, %s" % (v["ModelName"], kind)
    elif ecs_usable and ecs["CriticalEnhancement"] in ("TK3", "NUL"):
        viscosity = ecs_text("viscosity")
    else:
        viscosity = "none (no published model in the data)"
    k = t.get("ThermalConductivity")
    if k:
        ce = t.get("CriticalEnhancement")
        if k["CriticalEnhancement"] == "NUL" and not ce:
            enh = "no critical term"
        elif k["CriticalEnhancement"] == "NH3":
            enh = "ammonia critical term"
        elif ce:
            enh = "critical term: " + ce["ModelName"]
        else:
            enh = "no critical-enhancement parameters"
        conductivity = "%s%s; %s" % (k["ModelName"], "" if "fit to" in k["ModelName"] else ", exact", enh)
    elif ecs_usable:
        conductivity = ecs_text("conductivity")
    else:
        conductivity = "none (no published model in the data)"
    return viscosity, conductivity


def write_docs(path, logs, docs):
    lines = [DOC_HEAD]
    lines.append("## Transport properties per fluid\n")
    lines.append("The viscosity and thermal-conductivity model the library evaluates for each fluid, its "
                 "publication, and whether the stored record is exact, a fit (with its largest deviation from the "
                 "publication) or a predictive estimate.\n")
    lines.append("| fluid | viscosity | thermal conductivity |")
    lines.append("|---|---|---|")
    for fluid in L.FLUIDS:
        viscosity, conductivity = transport_summary(fluid, docs[fluid])
        lines.append("| %s | %s | %s |" % (fluid, viscosity.replace("|", "/"), conductivity.replace("|", "/")))
    lines.append("")
    for fluid in L.FLUIDS:
        log = logs[fluid]
        doc = docs[fluid]
        lines.append("## %s\n" % fluid)
        sets = ", ".join(doc["EOS"].keys())
        lines.append("Sets: %s (default %s). Reference state %s.\n" % (sets, doc["SelectedEOS"],
                                                                      doc["DefaultReferenceState"]))
        lines.append("| model | description | publication |")
        lines.append("|---|---|---|")
        for what, name, reference in log.models:
            lines.append("| %s | %s | %s |" % (title(what), name.replace("|", "/"), reference.replace("|", "/")))
        lines.append("")
        if log.gaps:
            lines.append("Gaps:\n")
            for what, text in log.gaps:
                lines.append("- %s: %s" % (title(what), text))
            lines.append("")
        if log.notes:
            lines.append("Notes:\n")
            for what, text in log.notes:
                lines.append("- %s: %s" % (title(what), text))
            lines.append("")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines).rstrip() + "\n")


DATA_README = """# Coefficient files of the built-in Helmholtz fluid database

`VLEFluid_<FLUID>.json`: one coefficient file per fluid of the compiled-in
table, in the JSON coefficient-file format (file units K, kPa, mol/L, g/mol,
J/mol). They are written by `tools/helmholtz_database/convert_published_data.py`
from published coefficient data and turned into the C++ sources of
`src/helmholtz/database/` by `tools/helmholtz_database/generate_helmholtz_database`.
The publication of every model is named in its `ModelName` and
`LiteratureReference`; `docs/helmholtz-database.md` lists them per fluid with
every gap.

Sources: the CoolProp fluid files (Bell, Wronski, Quoilin, Lemort; MIT licence,
see `LICENSE-CoolProp`), and published coefficients as collected from teqp
(Bell, Deiters, Leal; MIT licence), pychemqt and iapws (coefficient and check
values only).

Decisions on the published transport data:

- ETHANE viscosity (Friend, Ingham and Ely 1991): the two sources differ in
  the last numerator coefficient of the residual term (-0.030425255 and
  -0.030435255). The files hold -0.030435255: with it the saturated liquid at
  200 K gives 138.224 micro-Pa s against the published 138.23 (the other
  value gives 138.27), and the test values given at temperature and density
  come closer.
- Correlations whose dilute-gas collision integral is not of the record's
  form (R125, the xylenes) carry a fitted collision integral, named as a fit
  with its largest deviation; everything else of them is exact.
- The table "Transport properties per fluid" in `docs/helmholtz-database.md`
  says per fluid which model is used, exact, fit or estimate.
"""


def main(argv):
    source = argv[1] if len(argv) > 1 else DEFAULT_SOURCE
    src = Source(source)
    out_dir = os.path.join(REPO, "data", "helmholtz")
    os.makedirs(out_dir, exist_ok=True)
    logs, docs = {}, {}
    for fluid in L.FLUIDS:
        doc, log = build_fluid(fluid, src)
        write_json(os.path.join(out_dir, "VLEFluid_%s.json" % fluid), doc)
        logs[fluid], docs[fluid] = log, doc
        print("%-20s Tc %.6f K  pc %.6f kPa  rhoc %.6f mol/L" % (
            fluid, doc["CriticalTemperatureCalc"], doc["CriticalPressureCalc"], doc["CriticalDensityCalc"]))
    check_transport_plausibility(docs)
    shutil.copyfile(os.path.join(source, "coolprop-fluids", "LICENSE"), os.path.join(out_dir, "LICENSE-CoolProp"))
    with open(os.path.join(out_dir, "README.md"), "w", encoding="utf-8") as f:
        f.write(DATA_README)
    os.makedirs(os.path.join(REPO, "docs"), exist_ok=True)
    write_docs(os.path.join(REPO, "docs", "helmholtz-database.md"), logs, docs)


if __name__ == "__main__":
    main(sys.argv)
