#!/usr/bin/env python3
"""Fills the coefficient lines of the fluid-file fixtures under
tests/refprop/fld from the coefficients of the built-in Helmholtz fluids in
data/helmholtz (each of those files names the publications of its numbers).

Every model block of a fixture keeps its header (section line, model line,
information section, four limit lines, the ideal-gas pointer of an equation
of state); the lines after it are replaced by the coefficient lines of the
same model of the built-in fluid, in the layout the fluid-file parser reads.
The header block's numbers (molar mass to acentric factor) are set to the
built-in fluid's values. Run from the repository root; running twice gives
the same files.
"""
import json
import os
import sys

FIXTURES = {"R134A.FLD": "R134A", "CO2.FLD": "CO2", "R407C.PPF": "R407CPPF"}
HEADER_NUMBERS = {5: "MolarMass", 6: "TripleTemperature", 8: "CriticalTemperatureCalc",
                  9: "CriticalPressureCalc", 10: "CriticalDensityCalc", 11: "AcentricFactor"}


ANCILLARIES = {"DL": ("BubbleDensity", "ReducingParameterForDensity"),
               "DV": ("DewDensity", "ReducingParameterForDensity"),
               "PS": ("VaporPressure", "ReducingParameterForPressure"),
               "PL": ("LiquidPressure", "ReducingParameterForPressure"),
               "MLT": ("MeltingPressure", "ReducingParameterForPressure"),
               "SBL": ("SublimationPressure", "ReducingParameterForPressure")}


def num(x):
    if isinstance(x, float) and x == int(x) and abs(x) < 1e15:
        return repr(x)
    return repr(x)


def line(values, comment=""):
    text = "  ".join(num(v) for v in values)
    return text + ("    !" + comment if comment else "")


def rows(columns, model, count, first=0):
    return [line([model[c][first + r] for c in columns]) for r in range(count)]


def ideal_part(p):
    out = []
    if p["BaseModel"] == "CPP":
        out.append(line([p["CPP_ReducingParameterForTemperature"], p["CPP_ReducingParameterForCP0"]],
                        "reducing temperature, heat capacity"))
        out.append(line([p["NPOLY"], p["NEXP"], p["NCOSH"], p["NSINH"], 0, 0, 0], "term counts"))
        n = p["NPOLY"] + p["NEXP"] + p["NCOSH"] + p["NSINH"]
        out += [line([p["a"][2 + r], p["n"][2 + r]]) for r in range(n)]
    else:
        out.append(line([p["NLOG"], p["NTAU"], p["NEXP"], p["NCOSH"], p["NSINH"], 0, 0, 0], "term counts"))
        n = p["NLOG"] + p["NTAU"] + p["NEXP"] + p["NCOSH"] + p["NSINH"]
        out += [line([p["a"][r], p["n"][r]]) for r in range(n)]
    return out


def equation_of_state(e):
    r, c = e["RealPart"], e["CriticalPart"]
    out = [line([r["MolarMass"], r["TripleTemperature"], r["TriplePressure"], r["TripleDensity"]],
                "molar mass, triple point"),
           line([r["NormalBoilingPoint"], r["AcentricFactor"]], "normal boiling point, acentric factor"),
           line([r["CriticalTemperature"], r["CriticalPressure"], r["CriticalDensity"]], "critical point"),
           line([r["ReducingParameterForTemperature"], r["ReducingParameterForDensity"], r["GasConstant"]],
                "reducing parameters, gas constant"),
           line([r["N2"], 4, c["N2"], 12, 0, 0], "term counts")]
    out += rows(["a", "t", "d", "e"], r, r["N2"])
    # The file's exponents on (delta - 1)^2 and (tau - gamma)^2 are 2; the
    # non-analytic terms are written with t 0 and d 1.
    for k in range(c["N2"]):
        gaussian = k < c["N1"]
        out.append(line([c["n"][k], c["t"][k] if gaussian else 0.0, c["d"][k] if gaussian else 1, 2.0, 2.0,
                         c["Alpha"][k], c["Beta"][k], c["Gamma"][k], c["Epsilon"][k], c["D"][k], c["B"][k],
                         c["a"][k], c["Eta"][k]]))
    return out


def ancillary(m, reducing):
    out = [line([m["ReducingParameterForTemperature"], m[reducing]], "reducing parameters")]
    counts = [max(m.get(k, 0), 0) for k in ("N1", "N2", "N3")]
    if reducing == "ReducingParameterForDensity" or m["BaseModel"][:2] in ("PS", "PL"):
        out.append(line([counts[0], 0, 0, 0, 0, 0], "term count"))
    else:
        out.append(line(counts + [0, 0, 0], "term counts"))
    out += rows(["a", "p"], m, sum(counts))
    return out


def viscosity(v):
    out = [line([v["N_dilute"]], "dilute-gas terms"), v["ECM"] + "    !collision integral",
           line([v["LJ_sigma"], v["LJ_epskappa"]], "Lennard-Jones parameters"),
           line([v["DiluteReducingParameterForTemperature"], v["DiluteReducingParameterForViscosity"]],
                "reducing parameters")]
    out += rows(["c_d", "e_d"], v, v["N_dilute"])
    out.append(line([v["N_initialDensityDependence"]], "initial-density terms"))
    if v["N_initialDensityDependence"]:
        out.append(line([v["InitialDensityReducingParameterForTemperature"],
                         v["InitialDensityReducingParameterForViscosity"]], "reducing parameters"))
    out += rows(["c_dd", "e_dd"], v, v["N_initialDensityDependence"])
    counts = [v[k] for k in ("N_res_closepacked", "N_res_simplepoly", "N_res_numRationalPoly",
                             "N_res_denomRationalPoly", "N_res_numRationalExp", "N_res_denomRationalExp")]
    out.append(line(counts, "residual term counts"))
    out.append(line([v["BackgroundReducingParameterForTemperature"], v["BackgroundReducingParameterForDensity"],
                     v["BackgroundReducingParameterForViscosity"]], "reducing parameters"))
    out += rows(["c_cp", "et_cp", "ed_cp", "ed0_cp"], v, abs(counts[0]))
    for group, n in (("sp", counts[1]), ("rpn", counts[2]), ("rpd", counts[3])):
        out += rows(["c_" + group, "et_" + group, "ed_" + group, "ed0_" + group, "eexp_" + group], v, abs(n))
    out.append(v["CriticalEnhancement"] + "    !critical enhancement")
    return out


def conductivity(t):
    out = [line([t["N_diluteNumerator"], t["N_diluteDenominator"]], "dilute-gas terms"),
           line([t["DiluteReducingParameterForTemperature"], t["DiluteReducingParameterForThermalConductivity"]],
                "reducing parameters")]
    out += rows(["c_dn", "e_dn"], t, t["N_diluteNumerator"])
    out += rows(["c_dd", "e_dd"], t, t["N_diluteDenominator"])
    out.append(line([t["N_backgroundNumerator"], t["N_backgroundDenominator"]], "background terms"))
    out.append(line([t["BackgroundReducingParameterForTemperature"], t["BackgroundReducingParameterForDensity"],
                     t["BackgroundReducingParameterForThermalConductivity"]], "reducing parameters"))
    out += rows(["c_bn", "et_bn", "ed_bn", "eexp_bn"], t, t["N_backgroundNumerator"])
    out += rows(["c_bd", "et_bd", "ed_bd", "eexp_bd"], t, t["N_backgroundDenominator"])
    out.append(t["CriticalEnhancement"] + "    !critical enhancement")
    return out


def enhancement(k):
    return [line([k["N"], 0, 0, 0], "terms"),
            line([k["ReducingParameterForTemperature"], k["ReducingParameterForDensity"],
                  k["ReducingParameterForThermalConductivity"]], "reducing parameters"),
            line([k[c] for c in ("gnu", "gamma", "r0", "z", "c", "xi0", "gam0", "qdinvers", "crit_T_ref")],
                 "constants")]


def corresponding_states(e, fluid):
    out = [e["eosModel"] + " " + (e["mediumName"] or fluid).lower() + ".fld    !reference fluid",
           e["etaModel"] + "    !viscosity model", e["tcxModel"] + "    !conductivity model",
           line([e["LJ_flag"]], "Lennard-Jones flag"), line([e["LJ_sigma"], e["LJ_epskappa"]], "Lennard-Jones")]
    for count, columns in (("N_fint", ["c_fint", "e_fint"]), ("N_psi", ["c_psi", "e_Tr_psi", "e_dr_psi"]),
                           ("N_chi", ["c_chi", "e_Tr_chi", "e_dr_chi"])):
        out.append(line([e[count], 0, 0], "terms"))
        out += rows(columns, e, e[count])
    out.append(e["CriticalEnhancement"] + "    !critical enhancement")
    return out


def header_end(block):
    """Index after the block header (limits and pointer included)."""
    i = 2
    while i < len(block) and not block[i].startswith("!"):
        i += 1
    i += 1  # the line that ends the information section
    limits = 0
    while limits < 4 and i < len(block):
        i += 1
        limits += 1
    if i < len(block) and "!pointer" in block[i]:
        i += 1
    return i, limits


def coefficients(section, code, block, data, pointers):
    eos, transport, anc = data["EOS"], data["TransportProperties"], data["Ancillaries"]
    if section == "EOS" and code in eos:
        return equation_of_state(eos[code])
    if section == "AUX" and code in ("CPP", "PH0"):
        users = [c for c, p in pointers.items() if p == code and c in eos]
        users.sort(key=lambda c: c != data["SelectedEOS"])
        return ideal_part(eos[users[0]]["IdealPart"]) if users else []
    table = {("ETA", "VS1"): ("Viscosity", viscosity), ("AUX", "CI1"): ("ViscosityReducedCrossSection", None),
             ("TCX", "TC1"): ("ThermalConductivity", conductivity), ("AUX", "TK3"): ("CriticalEnhancement", enhancement),
             ("STN", None): ("SurfaceTension", None), ("TRN", "ECS"): ("ExtendedCorrespondingStates", None)}
    if section == "AUX" and code == "CI1" and "ViscosityReducedCrossSection" in transport:
        m = transport["ViscosityReducedCrossSection"]
        return [line([m["N"]], "terms")] + rows(["c", "p"], m, m["N"])
    if section == "STN" and "SurfaceTension" in transport:
        m = transport["SurfaceTension"]
        return [line([m["N1"]], "terms"), line([m["ReducingParameterForTemperature"]], "reducing temperature")] + \
            rows(["a", "p"], m, m["N1"])
    if section == "TRN" and code == "ECS" and "ExtendedCorrespondingStates" in transport:
        return corresponding_states(transport["ExtendedCorrespondingStates"], data["fluidName"])
    if (section, code) in table:
        member, writer = table[(section, code)]
        if writer and member in transport:
            return writer(transport[member])
    if section in ANCILLARIES and ANCILLARIES[section][0] in anc:
        return ancillary(anc[ANCILLARIES[section][0]], ANCILLARIES[section][1])
    return []


def fill(path, data):
    with open(path, encoding="latin-1") as f:
        text = f.read().split("\n")
    # Header block.
    k = 0
    while k < len(text) and text[k] != "":
        if k in HEADER_NUMBERS:
            value = data[HEADER_NUMBERS[k]]
            comment = text[k][text[k].index("!"):] if "!" in text[k] else ""
            text[k] = (repr(value)).ljust(38) + comment
        k += 1
    out = text[:k]
    blocks, current = [], None
    rest = text[k:]
    # Blocks up to "@END"; everything from it on is kept as it is.
    end = next((i for i, l in enumerate(rest) if l.startswith("@END")), len(rest))
    groups, g = [], []
    for l in rest[:end]:
        if l == "":
            if g:
                groups.append(g)
                g = []
            groups.append(None)
        else:
            g.append(l)
    if g:
        groups.append(g)
    pointers = {}
    for g in groups:
        if g and g[0].startswith("#EOS"):
            i, _ = header_end(g)
            if "!pointer" in g[i - 1]:
                pointers[g[1][:3]] = g[i - 1].split("!")[0].strip()
    for g in groups:
        if g is None:
            out.append("")
            continue
        if not g[0].startswith("#"):
            out += g
            continue
        section, code = g[0].split("!")[0].strip()[1:], g[1][:3]
        # An ancillary's code names its form: the built-in fluid's code.
        member = ANCILLARIES.get(section, (None,))[0]
        if member in data["Ancillaries"]:
            code = data["Ancillaries"][member]["BaseModel"]
            g[1] = code + g[1][3:]
        i, limits = header_end(g)
        head = g[:i] + ["0.0                !limit not given"] * (4 - limits if limits < 4 else 0)
        out += head + coefficients(section, code, g, data, pointers)
    out += rest[end:]
    with open(path, "w", encoding="latin-1") as f:
        f.write("\n".join(out))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    for fixture, fluid in FIXTURES.items():
        with open(os.path.join(root, "data/helmholtz/VLEFluid_" + fluid + ".json")) as f:
            data = json.load(f)
        fill(os.path.join(root, "tests/refprop/fld", fixture), data)


if __name__ == "__main__":
    main()
