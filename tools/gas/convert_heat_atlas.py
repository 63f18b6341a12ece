#!/usr/bin/env python3
"""Writes data/gas/heat-atlas.json and src/substances/VDIWAData.cpp: the
heat-atlas correlations of the library's 275 substances, built from the published
compilations in data/published/gas/chemicals (VDI Heat Atlas 2nd ed. 2010,
chapter D3.1 coefficient tables; Perry's 8th ed. DIPPR tables; the Poling
databank; TRC gas heat capacities; Zabransky liquid heat capacities; the
ChemSep v8.3 database) as mapped row by
row in data/published/gas/heat-atlas-map.csv, and from the NASA Glenn table
(data/published/gas/thermo.inp) for enthalpies of formation and absolute
entropies.

For each correlation the first source of the map is used; of the liquid
correlations the first whose usable range covers the liquid range (see
liquid_correlations), the liquid range narrowing where none does. The
transcription errors of data/published/gas/heat-atlas-corrections.csv are
corrected on reading. Outside [T_l, T_e] of each gas transport row the
library continues the polynomial as a power of T (transport_interval).
Coefficients are
copied where the source has the library's form and units (surface tension,
gas and liquid conductivity, gas viscosity of the 2010 tables; DIPPR 100
liquid heat capacity without T^4 term), else the source is evaluated on a
grid over its range and refitted by least squares in relative deviation:
linear after logarithms for the vapour pressure (Tc, pc of the table fixed),
the enthalpy of vaporization and the liquid viscosity, a scan of D with C = Tc
for the liquid density. A fit that deviates from its source by more than
1 % (heat capacities, liquid density, enthalpy of vaporization), 2 % (vapour
pressure above 1 kPa) or 5 % (transport, surface tension) has its range
narrowed from the top (the range is recorded); a fit that cannot be brought
within the bound is an error.

The WATER row is the library's own, written out below.

Usage: convert_heat_atlas.py [--check] [repository top]
With --check the generated texts are compared with the committed files.
"""
import bisect
import csv
import json
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import convert_nasa  # noqa: E402

COUNT = 275
R_TABLE = 8.3143  # J/(mol K), gas constant of the tables (specific gas constant 8314.3 / M)
R_POLING = 8.314  # J/(mol K), of the Poling databank's cp/R
R_TRC = 8.31451  # J/(mol K), of the TRC gas-state cp/R
R_ZABRANSKY = 8.31451  # J/(mol K), of the Zabransky cp/R
UNSET = -1e300
GRID = 40
POLING_CP298_AGREEMENT = 0.01  # of a Poling polynomial with the databank's own cp at 298.15 K

BOUND = {"rho_l": 0.01, "p_sat": 0.02, "dh_v": 0.01, "cp_gas": 0.01, "cp_liq": 0.01, "eta_gas": 0.05,
         "eta_liq": 0.05, "lambda_gas": 0.05, "lambda_liq": 0.05, "sigma": 0.05}

# Correlations the library has no data for, whatever a compilation offers
# (the substances the library's description names): A = 0.
NO_DATA = {
    "rho_l": {3, 4, 6}, "cp_liq": {3, 4, 6}, "lambda_liq": {3, 4, 6}, "sigma": {3, 4, 6},
    "dh_v": {3, 4, 6, 14}, "eta_liq": {0, 3, 4, 6}, "p_sat": {30},
}
# Enthalpy of formation stored, but the gas enthalpy at 298.15 K stays 0.
H_FORMATION_NOT_APPLIED = {14, 15, 20, 24, 25}
H_FORMATION_ZERO = set(range(0, 9)) | {10, 11}

# Formulas where the 2010 table's formula column is damaged or missing, and the
# conventional written form of inorganic and small molecules (also the NASA
# identifier in upper case).
FORMULA = {
    3: "Ne", 4: "He", 5: "DryAir", 6: "H2", 9: "S", 12: "Br2", 13: "I2", 14: "HF", 15: "HCl", 16: "HBr",
    17: "HI", 18: "HCN", 21: "NH3", 27: "FCN", 28: "ClCN", 29: "BrCN", 30: "ICN", 32: "CO2", 35: "COCl2",
    37: "SO2", 38: "SO3", 39: "SO2Cl2", 40: "SF6", 47: "CH2F2", 56: "CHBr3", 57: "CBr4", 61: "CCl2F2",
    80: "C2ClF3", 183: "CH3OH", 184: "C2H5OH", 203: "HCOOH", 204: "CH3COOH", 252: "C4H11N", 255: "C4H11N",
    258: "C5H5N",
}
# The CAS number under which the ideal-gas compilations (TRC, Poling, JANAF)
# file a row's molecule where the 2010 tables use another: the 2010 tables
# file bromine, Br2, under 10097-32-2, the number the others give to atomic
# bromine.
GAS_CAS = {12: "7726-95-6"}
ATOMIC = {"H": 1.008, "He": 4.0026, "C": 12.011, "N": 14.007, "O": 15.999, "F": 18.998, "Ne": 20.180,
          "S": 32.06, "Cl": 35.45, "Ar": 39.948, "Br": 79.904, "Kr": 83.798, "I": 126.904, "Xe": 131.293}

WATER = {
    "rho_l": [1.5053957, 0.03642, 617.774, 0.05871],
    "p_sat": [-7.71374, 1.31467, -2.51444, -1.72542],
    "dh_v": [2872019, 0.28184, -0.10911, 0.147096, 0.044874],
    "cp_gas": [1833.1, -0.035, 0.000696, -2.15e-07, -2.6e-08],
    "cp_liq": [3092, 12.328, -0.044504, 5.226e-05, 0],
    "eta_gas": [-1.0718e-06, 3.5248e-08, 3.575e-12, 0, 0],
    "eta_liq": [-22.968, 3275.89, 0.017637, 6.93e-07, -1.2933e-08],
    "lambda_gas": [0.00046, 4.6e-05, 5.115e-08, 0, 0],
    "lambda_liq": [-0.3623, 0.0050659, -5.805e-06, -1.527e-09, 1.847e-12],
    "sigma": [0.15488, 1.64129, -0.75986, -0.85291, 1.14113],
    "Tc": 647.1, "pc": 22060000, "omega": 0.345, "M": 18.02, "Tm": 273.15, "Tnb": 373.15, "Tt": 273.16,
    "R": 461.3929, "hF": -13419533.8512764, "gas": [1, 2569], "liq": [273.16, 617.156226],
    "offsets": [-13970241.0758514, -10490.0008429773, -17036838.9438245, -18721.526142574],
}
CORRELATIONS = ["rho_l", "p_sat", "dh_v", "cp_gas", "cp_liq", "eta_gas", "eta_liq", "lambda_gas", "lambda_liq",
                "sigma"]
CP_LITERATURE = {
    "Poling databank": "Poling, Prausnitz, O'Connell: The Properties of Gases and Liquids, 5th ed., 2001, "
                       "databank (refitted)",
    "TRC gas-state tables": "Frenkel et al.: TRC Thermodynamics of Organic Compounds in the Gas State, 1994 "
                            "(refitted)",
    "ChemSep eq. 16": "ChemSep v8.3 pure-component database, Kooijman and Taylor (refitted)",
    "ChemSep eq. 100": "ChemSep v8.3 pure-component database, Kooijman and Taylor (refitted)",
}
CHEMICALS = os.path.join("data", "published", "gas", "chemicals")


# ---- small numerics ---------------------------------------------------------

def lstsq(rows, y):
    """Least squares by Householder QR (columns scaled to unit length)."""
    m, n = len(rows), len(rows[0])
    scale = [math.sqrt(sum(r[j] ** 2 for r in rows)) or 1.0 for j in range(n)]
    a = [[r[j] / scale[j] for j in range(n)] for r in rows]
    b = list(y)
    for k in range(n):
        norm = math.sqrt(sum(a[i][k] ** 2 for i in range(k, m)))
        if norm == 0:
            continue
        alpha = -norm if a[k][k] >= 0 else norm
        v = [0.0] * m
        v[k] = a[k][k] - alpha
        for i in range(k + 1, m):
            v[i] = a[i][k]
        vv = sum(x * x for x in v[k:])
        if vv == 0:
            continue
        for j in range(k, n):
            f = 2 * sum(v[i] * a[i][j] for i in range(k, m)) / vv
            for i in range(k, m):
                a[i][j] -= f * v[i]
        f = 2 * sum(v[i] * b[i] for i in range(k, m)) / vv
        for i in range(k, m):
            b[i] -= f * v[i]
    x = [0.0] * n
    for k in range(n - 1, -1, -1):
        s = b[k] - sum(a[k][j] * x[j] for j in range(k + 1, n))
        x[k] = s / a[k][k] if a[k][k] != 0 else 0.0
    return [x[j] / scale[j] for j in range(n)]


def grid(lo, hi, n=GRID):
    return [lo + (hi - lo) * k / (n - 1) for k in range(n)]


def sig(x):
    """Coefficient rounded to 10 significant digits (the stored value)."""
    return float("%.10g" % x)


# ---- library forms ----------------------------------------------------------

def f_rho(c, T):
    A, B, C, D = c[:4]
    x = 1 - T / C
    if x < 0:
        return -1.0
    return A / B ** (1 + x ** D)


def f_psat(c, T, Tc, pc):
    tau = 1 - T / Tc
    if tau <= 0:
        return pc
    return pc * math.exp(Tc / T * (c[0] * tau + c[1] * tau ** 1.5 + c[2] * tau ** 3 + c[3] * tau ** 6))


def f_106(c, T, Tc):
    Tr = T / Tc
    if Tr >= 1:
        return 0.0
    return c[0] * (1 - Tr) ** (c[1] + c[2] * Tr + c[3] * Tr ** 2 + c[4] * Tr ** 3)


def f_cp(c, T):
    return c[0] + c[1] * T + c[2] * T ** 2 + c[3] * T ** 3 + c[4] / T ** 2


def f_poly(c, T):
    return c[0] + c[1] * T + c[2] * T ** 2 + c[3] * T ** 3 + c[4] * T ** 4


def f_etaliq(c, T):
    return math.exp(c[0] + c[1] / T + c[2] * T + c[3] * T ** 2 + c[4] * T ** 3)


def h_cp(c, T):
    return c[0] * T + c[1] * T ** 2 / 2 + c[2] * T ** 3 / 3 + c[3] * T ** 4 / 4 - c[4] / T


def s_cp(c, T):
    return c[0] * math.log(T) + c[1] * T + c[2] * T ** 2 / 2 + c[3] * T ** 3 / 3 - c[4] / (2 * T * T)


def df_poly(c, T):
    return c[1] + 2 * c[2] * T + 3 * c[3] * T ** 2 + 4 * c[4] * T ** 3


# ---- gas transport beyond its correlation ------------------------------------

TRANSPORT_END = 1000.0  # K, end of a gas transport row without a recorded range
SLOPE_LOW = (0.5, 2.0)  # bounds of T f'/f of the continuation below T_l
SLOPE_HIGH = (0.5, 1.0)  # and above T_e


def log_slope(c, T):
    return T * df_poly(c, T) / f_poly(c, T)


def bracket(g, a, b):
    """Bisection of a sign change of g between a and b down to adjacent
    numbers: the ends (near a, near b), each with the sign g has at its own
    starting end."""
    ga = g(a) > 0
    for _ in range(200):
        mid = (a + b) / 2
        if mid in (a, b):
            break
        if (g(mid) > 0) == ga:
            a = mid
        else:
            b = mid
    return a, b


def transport_interval(c, gas_lo, recorded):
    """[T_l, T_e] of a gas viscosity or conductivity row: outside it the
    library continues the polynomial as a power of T (slope held in
    SLOPE_LOW below, SLOPE_HIGH above). T_e: the recorded range end, else
    TRANSPORT_END, lower where the logarithmic slope drops below 0.5 first;
    T_l: the recorded lower end, else the gas's lowest temperature; above the
    last point where the polynomial is not positive or not rising, where its
    slope enters [0.5, 2] (come down to 2 from above a zero, up to 0.5 from
    above a minimum)."""
    T_l = recorded[0] if recorded else gas_lo
    T_e = recorded[1] if recorded else TRANSPORT_END
    grid_ = [gas_lo + (T_e - gas_lo) * k / 4000 for k in range(4001)]
    usable = lambda T: min(f_poly(c, T), df_poly(c, T))  # noqa: E731
    # the cold end: points not positive or not rising before the slope
    # first reaches 0.5 (a fall further up lies beyond T_e)
    bad = []
    for k, T in enumerate(grid_):
        if usable(T) <= 0:
            bad.append(k)
        elif log_slope(c, T) >= SLOPE_HIGH[0]:
            break
    if bad and bad[-1] == len(grid_) - 1:
        raise ValueError("gas transport row not positive and rising up to %g K" % T_e)
    if bad:
        k = bad[-1]
        _, start = bracket(usable, grid_[k], grid_[k + 1])
        above = [start] + grid_[k + 1:]
        if log_slope(c, start) > SLOPE_LOW[1]:
            target = SLOPE_LOW[1]
            b = next(T for T in above if log_slope(c, T) <= target)
        else:
            target = SLOPE_HIGH[0]
            b = next(T for T in above if log_slope(c, T) >= target)
        a = above[above.index(b) - 1] if b != start else start
        T_l = max(T_l, b if a == b else bracket(lambda T: log_slope(c, T) - target, a, b)[1])
    points = [T_l] + [T for T in grid_ if T_l < T < T_e] + [T_e]
    risen = log_slope(c, T_l) >= SLOPE_HIGH[0]
    for a, b in zip(points[:-1], points[1:]):
        if not risen:
            risen = log_slope(c, b) >= SLOPE_HIGH[0]
        elif log_slope(c, b) < SLOPE_HIGH[0]:
            T_e, _ = bracket(lambda T: log_slope(c, T) - SLOPE_HIGH[0], a, b)
            break
    return [T_l, T_e]


# ---- gas transport above T_e: the shape of the NASA fits -----------------------

SLOPE_AGREEMENT = 0.1  # largest |n_row - n_fit| at T_e where a NASA fit gives the shape
# Dry air for the shape of its transport: mole fractions of nitrogen, oxygen and
# argon (those of the VDI 4670 gases) and molar masses, g/mol.
AIR = [("N2", 0.781109, 28.0134), ("O2", 0.209548, 31.9988), ("Ar", 0.009343, 39.948)]
AIR_INTERVALS = [(200.0, 1000.0), (1000.0, 5000.0), (5000.0, 15000.0)]
SHAPE_TABLE = {"eta_gas": "viscosity", "lambda_gas": "conductivity"}
SHAPE_UNIT = {"eta_gas": 1e-7, "lambda_gas": 1e-4}  # micropoise, microwatt/(cm K) to SI
# Rows whose transport the VDI 4670 gases take (they offer them up to 3000 K).
VDI4670_ROWS = {5, 7, 8, 2, 3, 19, 32, 31, 37}


def shape_interval(intervals, T):
    """The interval of a fit for T: the one with T_low <= T < T_high (the
    upper one at a common end), the first below them all, the last above."""
    for iv in intervals:
        if T < float(iv[1]):
            return iv
    return intervals[-1]


def shape_log(intervals, T):
    """ln f of a NASA fit ln f = a ln T + b/T + c/T^2 + d, and its logarithmic
    slope T d ln f / dT."""
    _, _, a, b, c, d = [float(x) for x in shape_interval(intervals, T)]
    return a * math.log(T) + b / T + c / (T * T) + d, a - b / T - 2 * c / (T * T)


def nasa_fit(intervals, T):
    return math.exp(shape_log(intervals, T)[0])


def air_shapes(transport):
    """NASA-form fits of the Wilke mixture of the NASA nitrogen, oxygen and argon
    fits (viscosity and conductivity, the mixing of the gas model's generic
    rule), per interval by least squares in ln f; with the largest relative
    deviation from the mixture."""
    species = {name: transport[(name, "")] for name, _, _ in AIR}

    def mixture(T, table):
        eta = {n: nasa_fit(species[n]["viscosity"], T) for n, _, _ in AIR}
        value = {n: nasa_fit(species[n][table], T) for n, _, _ in AIR}
        total = 0.0
        for i, y_i, M_i in AIR:
            denominator = 0.0
            for j, y_j, M_j in AIR:
                phi = (1 + math.sqrt(eta[i] / eta[j]) * (M_j / M_i) ** 0.25) ** 2 / math.sqrt(8 * (1 + M_i / M_j))
                denominator += y_j * phi
            total += y_i * value[i] / denominator
        return total

    shapes = {}
    for key, table in SHAPE_TABLE.items():
        intervals, worst = [], 0.0
        for lo, hi in AIR_INTERVALS:
            Ts = [lo * (hi / lo) ** (k / 200) for k in range(201)]
            x = lstsq([[math.log(T), 1 / T, 1 / (T * T), 1.0] for T in Ts], [math.log(mixture(T, table)) for T in Ts])
            x = [sig(v) for v in x]
            iv = [lo, hi] + x
            intervals.append(iv)
            worst = max(worst, max(abs(math.exp(shape_log([iv], T)[0]) / mixture(T, table) - 1) for T in Ts))
        shapes[key] = {"species": "AIR", "intervals": intervals, "max_deviation": worst,
                       "source": "Wilke mixture of the NASA fits of N2, O2 and Ar (trans.inp), refitted in the fit's "
                                 "form, largest deviation %.2g %%" % (100 * worst)}
    return shapes


def nasa_transport_species(transport):
    """NASA transport species by upper-case formula (the part before a comma)."""
    return {first.split(",")[0].upper(): first for (first, second) in transport if not second}


def add_transport_shapes(rows, transport):
    """For each gas transport row whose substance has NASA transport fits (by
    the NASA identifier; dry air: the mixture of nitrogen, oxygen and argon),
    the fit's shape above T_e and T_e lowered to where the row's logarithmic
    slope agrees with the fit's within SLOPE_AGREEMENT (searched down from
    T_e in 1 K steps to the fit's lower end, staying above T_l; where none
    agrees, the temperature of the smallest difference)."""
    species = nasa_transport_species(transport)
    air = air_shapes(transport)
    for r in rows:
        name = species.get(r["nasa"].upper())
        for key, table in SHAPE_TABLE.items():
            c = r["correlations"][key]
            if "continuation" not in c:
                continue
            if r["nasa"] == "DRYAIR":
                shape = dict(air[key])
            elif name:
                shape = {"species": name, "source": "NASA transport fit of %s (trans.inp)" % name,
                         "intervals": [[float(v) for v in iv] for iv in transport[(name, "")][table]],
                         "literals": transport[(name, "")][table]}
            else:
                continue
            T_l, T_e = c["continuation"]
            co = c["coefficients"]
            lowest = max(T_l, shape["intervals"][0][0])
            best = None
            for T in [T_e] + [float(k) for k in range(math.ceil(T_e) - 1, math.ceil(lowest) - 1, -1) if k > T_l]:
                difference = abs(log_slope(co, T) - shape_log(shape["intervals"], T)[1])
                if difference <= SLOPE_AGREEMENT:
                    best = (difference, T)
                    break
                if best is None or difference < best[0]:
                    best = (difference, T)
            T_e = best[1]
            c["continuation"] = [T_l, T_e]
            fit = SHAPE_UNIT[key] * math.exp(shape_log(shape["intervals"], T_e)[0])
            shape["deviation_at_T_e"] = f_poly(co, T_e) / fit - 1
            shape["slope_difference"] = log_slope(co, T_e) - shape_log(shape["intervals"], T_e)[1]
            c["shape"] = shape


# ---- fits -------------------------------------------------------------------

def worst(model, source, Ts, floor=None):
    d = 0.0
    for T in Ts:
        ref = source(T)
        if floor is not None and ref < floor:
            continue
        if not ref > 0:
            raise ValueError("source not positive")
        d = max(d, abs(model(T) / ref - 1))
    return d


def narrowed(fit, lo, hi, bound, what, keep_low=False):
    """Fits over [lo, hi], narrowing the range in steps of 2 % (from the top,
    from the bottom, or from both ends) until the deviation is within bound.
    keep_low: the range is first narrowed from the top alone, down to half
    its width, before the bottom moves (an ideal-gas heat capacity is wanted
    down to where the gas condenses; its top lies far above every state)."""
    best = None
    if keep_low:
        for k in range(0, 26):
            b = hi - (hi - lo) * 0.02 * k
            try:
                coeffs, dev = fit(lo, b)
            except (ValueError, TypeError, ZeroDivisionError, OverflowError):
                continue
            if dev <= bound:
                return coeffs, lo, b, dev
    for k in range(0, 45):
        d = (hi - lo) * 0.02 * k
        for a, b in ((lo, hi - d), (lo + d, hi), (lo + d / 2, hi - d / 2)):
            try:
                coeffs, dev = fit(a, b)
            except (ValueError, TypeError, ZeroDivisionError, OverflowError):  # source not positive or not defined there
                coeffs, dev = None, float("inf")
            if best is None or dev < best[3]:
                best = (coeffs, a, b, dev)
            if dev <= bound:
                return coeffs, a, b, dev
            if k == 0:
                break
    raise ValueError("%s: no fit within %.3g (best %.3g over %s..%s)" % (what, bound, best[3], best[1], best[2]))


def fit_linear(basis, target, source, model, lo, hi, bound, what, floor=None, keep_low=False):
    def fit(a, b):
        Ts = grid(a, b)
        rows = [basis(T) for T in Ts]
        c = [sig(v) for v in lstsq(rows, [target(T) for T in Ts])]
        dev = worst(lambda T: model(c, T), source, grid(a, b, 3 * GRID), floor)
        return c, dev
    return narrowed(fit, lo, hi, bound, what, keep_low)


def fit_cp(source, lo, hi, what, keep_low=False):
    # relative weighting: divide each row by the source value
    return fit_linear(lambda T: [v / source(T) for v in (1, T, T * T, T ** 3, T ** -2)], lambda T: 1.0, source,
                      f_cp, lo, hi, BOUND["cp_gas"], what, keep_low=keep_low)


def fit_poly(source, lo, hi, bound, what):
    return fit_linear(lambda T: [v / source(T) for v in (1, T, T * T, T ** 3, T ** 4)], lambda T: 1.0, source,
                      f_poly, lo, hi, bound, what)


def fit_psat(source, lo, hi, Tc, pc, what):
    def basis(T):
        tau = 1 - T / Tc
        return [Tc / T * tau, Tc / T * tau ** 1.5, Tc / T * tau ** 3, Tc / T * tau ** 6]
    hi = min(hi, Tc * (1 - 1e-6))
    return fit_linear(basis, lambda T: math.log(source(T) / pc), source, lambda c, T: f_psat(c, T, Tc, pc), lo, hi,
                      BOUND["p_sat"], what, floor=1000.0)


def fit_106(source, lo, hi, Tc, what, bound):
    hi = min(hi, Tc * (1 - 1e-4))

    def fit(a, b):
        Ts = grid(a, b)
        rows = [[1, math.log(1 - T / Tc), T / Tc * math.log(1 - T / Tc), (T / Tc) ** 2 * math.log(1 - T / Tc),
                 (T / Tc) ** 3 * math.log(1 - T / Tc)] for T in Ts]
        x = lstsq(rows, [math.log(source(T)) for T in Ts])
        c = [sig(math.exp(x[0]))] + [sig(v) for v in x[1:]]
        return c, worst(lambda T: f_106(c, T, Tc), source, grid(a, b, 3 * GRID))
    return narrowed(fit, lo, hi, bound, what)


def fit_rho(source, lo, hi, Tc, what):
    hi = min(hi, Tc * (1 - 1e-6))

    def line(Ts, ys, D):
        # ln rho = ln A - (1 + x^D) ln B: a straight line in u = 1 + x^D
        us = [1 + (1 - T / Tc) ** D for T in Ts]
        n, su, sy = len(us), sum(us), sum(ys)
        suu, suy = sum(u * u for u in us), sum(u * y for u, y in zip(us, ys))
        slope = (n * suy - su * sy) / (n * suu - su * su)
        icept = (sy - slope * su) / n
        res = max(abs(icept + slope * u - y) for u, y in zip(us, ys))
        return res, icept, -slope

    def fit(a, b):
        Ts = grid(a, b)
        ys = [math.log(source(T)) for T in Ts]
        best = min((line(Ts, ys, k * 0.02) + (k * 0.02,) for k in range(1, 51)), key=lambda r: r[0])
        centre = best[3]
        best = min((line(Ts, ys, D) + (D,) for D in (centre + k * 0.0005 for k in range(-40, 41)) if D > 0),
                   key=lambda r: r[0])
        _, lnA, lnB, D = best
        c = [sig(math.exp(lnA)), sig(math.exp(lnB)), Tc, sig(D)]
        return c, worst(lambda T: f_rho(c, T), source, grid(a, b, 3 * GRID))
    return narrowed(fit, lo, hi, BOUND["rho_l"], what)


def fit_etaliq(source, lo, hi, what):
    return fit_linear(lambda T: [1, 1 / T, T, T * T, T ** 3], lambda T: math.log(source(T)), source, f_etaliq, lo,
                      hi, BOUND["eta_liq"], what)


# ---- sources ----------------------------------------------------------------

CORRECTIONS = os.path.join("data", "published", "gas", "heat-atlas-corrections.csv")


def read_corrections(top):
    """Transcription errors of the compilations, each with its evidence:
    (table, CAS, column) -> the record."""
    with open(os.path.join(top, CORRECTIONS), encoding="utf-8") as f:
        return {(r["table"], r["CAS"], r["column"]): r for r in csv.DictReader(f)}


NOT_USED = "not used"  # the corrected value of a whole row whose coefficients cannot be restored


def read_tsv(top, name):
    """A compilation's table by CAS number, with the corrections of its
    transcription errors applied (each checked against the published value);
    a row corrected as NOT_USED (column "*") is left out, so the next source
    of the map takes its place."""
    with open(os.path.join(top, CHEMICALS, name), encoding="utf-8") as f:
        rows = list(csv.reader(f, delimiter="\t"))
    head = rows[0]
    table = {r[0]: dict(zip(head, r)) for r in rows[1:] if r}
    for (file, cas, column), fix in read_corrections(top).items():
        if file != name:
            continue
        if column == "*":
            if fix["corrected"] != NOT_USED or cas not in table:
                raise ValueError("%s, %s: a whole row can only be left out (%s)" % (file, cas, NOT_USED))
            del table[cas]
            continue
        if table[cas][column] != fix["published"]:
            raise ValueError("%s, %s, %s: the published value is %s, not %s" % (file, cas, column, table[cas][column],
                                                                               fix["published"]))
        table[cas][column] = fix["corrected"]
    return table


def num(x):
    return float(x) if x not in ("", None) else None


def read_chemsep(top):
    root = ET.parse(os.path.join(top, CHEMICALS, "Misc", "ChemSep8.32.xml")).getroot()
    out = {}
    for c in root.findall("compound"):
        cas = c.find("CAS")
        if cas is None:
            continue
        out[cas.get("value")] = c
    return out


def chemsep_value(c, tag):
    e = c.find(tag) if c is not None else None
    return float(e.get("value")) if e is not None and e.get("value") else None


def chemsep_eq(c, tag):
    e = c.find(tag)
    if e is None:
        return None
    get = lambda k: float(e.find(k).get("value")) if e.find(k) is not None else 0.0  # noqa: E731
    return {"eq": int(get("eqno")), "c": [get(k) for k in "ABCDE"], "Tmin": get("Tmin"), "Tmax": get("Tmax")}


def parse_formula(text):
    s, out, i = text.strip(), [], 0
    while i < len(s):
        c = s[i]
        if c.isupper():
            if i + 1 < len(s) and s[i + 1].islower() and s[i:i + 2] in ATOMIC:
                sym, i = s[i:i + 2], i + 2
            elif c in ATOMIC:
                sym, i = c, i + 1
            else:
                return None
        elif c.islower():
            if i + 1 < len(s) and s[i + 1].isupper() and s[i + 1] + c in ATOMIC:
                sym, i = s[i + 1] + c, i + 2
            elif out and out[-1][0] + c in ATOMIC:
                out[-1][0] += c
                i += 1
                continue
            else:
                return None
        else:
            return None
        m = re.match(r"\d+", s[i:])
        out.append([sym, int(m.group()) if m else 1])
        i += len(m.group()) if m else 0
    counts = {}
    for sym, n in out:
        counts[sym] = counts.get(sym, 0) + n
    return counts


def formula_mass(counts):
    return sum(ATOMIC[k] * n for k, n in counts.items())


def hill(counts):
    keys = (["C", "H"] + sorted(k for k in counts if k not in ("C", "H"))) if "C" in counts else sorted(counts)
    return "".join(k + (str(counts[k]) if counts[k] > 1 else "") for k in keys if k in counts)


class Nasa:
    def __init__(self, top):
        self.species = convert_nasa.parse_thermo(os.path.join(top, "data", "published", "gas", "thermo.inp"))
        self.index = {}
        for k, s in enumerate(self.species):
            self.index.setdefault(convert_nasa.identifier(s["display"]), k)

    def find(self, identifier):
        k = self.index.get(identifier)
        if k is None or self.species[k]["phase"] != 0:
            return None
        return self.species[k]

    @staticmethod
    def entropy(s, T):
        """Specific entropy at 1e5 Pa, J/(kg K), with the library's R."""
        iv = [list(map(float, i)) for i in s["intervals"]]
        use = iv[0]
        for i in iv:
            if i[0] <= T <= i[1]:
                use = i
                break
        a = use[3:10]
        b2 = use[11]
        sr = (-a[0] / (2 * T * T) - a[1] / T + a[2] * math.log(T) + a[3] * T + a[4] * T * T / 2 + a[5] * T ** 3 / 3
              + a[6] * T ** 4 / 4 + b2)
        return sr * R_TABLE / (float(s["molarMass"]) / 1000)


def trc_cp(p, T):
    a = [float(p["a%d" % k]) for k in range(8)]
    y = (T - a[7]) / (T + a[6]) if T > a[7] else 0.0
    extra = (a[4] - a[5] / (T - a[7]) ** 2) * y ** 8 if T > a[7] else 0.0
    return R_TRC * (a[0] + a[1] / T ** 2 * math.exp(-a[2] / T) + a[3] * y * y + extra)


def read_zabransky(top):
    """Per CAS number the widest spline segment of the saturated liquid (else
    of the liquid at constant pressure): Cp/R = A1 + A2 t + A3 t^2 + A4 t^3,
    t = T / 100 K."""
    best = {}
    with open(os.path.join(top, CHEMICALS, "Heat Capacity", "Zabransky.tsv"), encoding="utf-8") as f:
        rows = list(csv.reader(f, delimiter="\t"))
    for r in rows[1:]:
        if len(r) < 10:
            continue
        a = [float(x) for x in r[6:10]]
        if not any(a):
            continue
        seg = {"a": a, "Tmin": float(r[4]), "Tmax": float(r[5]), "kind": r[2]}
        rank = (seg["kind"] == "sat", seg["Tmax"] - seg["Tmin"])
        old = best.get(r[0])
        if old is None or rank > (old["kind"] == "sat", old["Tmax"] - old["Tmin"]):
            best[r[0]] = seg
    return best


def read_vditab(top):
    """The 2010 saturation tables, per CAS number."""
    with open(os.path.join(top, CHEMICALS, "Misc", "VDI Saturation Compounds Data.json"), encoding="utf-8") as f:
        return json.load(f)


def chemsep16(c, T):
    return c[0] + math.exp(c[1] / T + c[2] + c[3] * T + c[4] * T * T)


def cp_gas_source(s, cas, src, cs, M):
    """Ideal-gas cp of one source in J/(kg K) with its range, or None when the
    source has no coefficients for the substance."""
    if s == "Poling":
        p = src["poling"].get(cas)
        if not p or num(p["a0"]) is None:
            return None
        a = [num(p["a%d" % k]) or 0.0 for k in range(5)]
        # The databank tabulates cp at 298.15 K beside the coefficients: a row
        # whose polynomial misses it has a transcription error in one of the
        # two, which the corrections file settles against the NASA, JANAF or
        # TRC value.
        cp298 = R_POLING * sum(a[k] * 298.15 ** k for k in range(5))
        if num(p["Cpg"]) is not None and abs(cp298 / num(p["Cpg"]) - 1) > POLING_CP298_AGREEMENT:
            raise ValueError("Poling row %s: the polynomial gives %.4g J/(mol K) at 298.15 K, the databank's column "
                             "Cpg %s; correct the one in error in %s" % (cas, cp298, p["Cpg"], CORRECTIONS))
        lo, hi, name = num(p["Tmin"]), num(p["Tmax"]), "Poling databank"
        if lo is None or hi is None:  # the databank's usual range where a row gives none
            lo, hi, name = 200.0, 1000.0, "Poling databank (range not given, 200-1000 K taken)"
        return (lambda T: R_POLING * sum(a[k] * T ** k for k in range(5)) / (M / 1000)), lo, hi, name
    if s == "TRC":
        p = src["trc"].get(cas)
        if not p or num(p["a0"]) is None:
            return None
        return (lambda T: trc_cp(p, T) / (M / 1000)), num(p["Tmin"]), num(p["Tmax"]), "TRC gas-state tables"
    if s.startswith("ChemSep"):
        e = chemsep_eq(cs, "IdealGasHeatCapacityCp") if cs is not None else None
        if not e:
            return None
        if e["eq"] == 16:
            f = lambda T: chemsep16(e["c"], T) / M  # noqa: E731
        elif e["eq"] == 100:
            f = lambda T: sum(e["c"][k] * T ** k for k in range(5)) / M  # noqa: E731
        else:
            return None
        return f, e["Tmin"], e["Tmax"], "ChemSep eq. %d" % e["eq"]
    return None


# ---- liquid correlations -------------------------------------------------------

LIQUID = ("rho_l", "cp_liq", "eta_liq", "lambda_liq")
LIQUID_WORD = {"rho_l": "density", "cp_liq": "heat capacity", "eta_liq": "viscosity",
               "lambda_liq": "thermal conductivity"}
LIQUID_FORM = {"rho_l": f_rho, "cp_liq": f_cp, "eta_liq": f_etaliq, "lambda_liq": f_poly}
FALLING = ("rho_l", "eta_liq")  # must fall with T
PHYSICAL_GRID = 400


def dippr101(c, T):
    return math.exp(c[0] + c[1] / T + c[2] * math.log(T) + c[3] * T ** c[4])


class Candidate:
    """One source of a liquid correlation: make() gives coefficients, the
    range over which they stand for the source within the converter's bound
    (source range, narrowed fit), the largest deviation and the source text,
    or raises ValueError when the source cannot be used."""

    def __init__(self, label, make):
        self.label, self.make = label, make


def liquid_candidates(key, i, m, src, cs, M, Tc, T_start, what):
    """The sources of the map for one liquid correlation, in the map's order."""
    cas = m["CAS"]
    hi_T = Tc * (1 - 1e-6)

    def window(lo, hi):
        """A source range within the liquid's temperatures."""
        lo, hi = max(lo, T_start), min(hi, hi_T)
        if not hi > lo:
            raise ValueError("source range outside the liquid range")
        return lo, hi

    def copied(coeffs, lo, hi, text, reference=None):
        c = [sig(v) for v in coeffs]
        dev = 0.0 if reference is None else worst(lambda T: LIQUID_FORM[key](c, T), reference, grid(lo, hi))
        return c, lo, hi, dev, text, (lo, hi)

    def refit(fit, source, lo, hi, text):
        lo, hi = window(lo, hi)
        c, a, b, dev = fit(source, lo, hi)
        return c, a, b, dev, text + ", refitted", (lo, hi)

    fits = {"cp_liq": lambda f, a, b: fit_cp(f, a, b, what(key)),
            "eta_liq": lambda f, a, b: fit_etaliq(f, a, b, what(key)),
            "lambda_liq": lambda f, a, b: fit_poly(f, a, b, BOUND[key], what(key)),
            "rho_l": lambda f, a, b: fit_rho(f, a, b, Tc, what(key))}

    def chemsep(tag):
        e = chemsep_eq(cs, tag) if cs is not None else None
        if not e:
            raise ValueError("no ChemSep coefficients")
        c, lo, hi = e["c"], e["Tmin"], e["Tmax"]
        if e["eq"] == 105 and key == "rho_l":
            return copied([c[0] * M, c[1], c[2], c[3]], lo, hi, "ChemSep eq. 105, per kg")
        if e["eq"] == 100 and key in ("cp_liq", "lambda_liq"):
            poly = [v / (M if key == "cp_liq" else 1.0) for v in c]
            if key == "cp_liq" and poly[4] != 0:  # a T^4 term: the cp form has none
                return refit(fits[key], lambda T: f_poly(poly, T), lo, hi, "ChemSep eq. 100")
            return copied(poly, lo, hi, "ChemSep eq. 100, copied")
        if e["eq"] == 16:
            scale = M if key == "cp_liq" else 1.0
            return refit(fits[key], lambda T: chemsep16(c, T) / scale, lo, hi, "ChemSep eq. 16")
        if e["eq"] == 101 and key == "eta_liq":
            return refit(fits[key], lambda T: dippr101(c, T), lo, hi, "ChemSep eq. 101")
        if e["eq"] == 10 and key == "eta_liq":
            return refit(fits[key], lambda T: math.exp(c[0] - c[1] / (c[2] + T)), lo, hi, "ChemSep eq. 10")
        raise ValueError("ChemSep equation %d not converted" % e["eq"])

    def vdi():
        if key == "rho_l":
            d = src["dens"][cas]
            a, rc, tc = [num(d[k]) for k in "ABCD"], num(d["rhoc"]), num(d["Tc"])

            def source(T):
                t = 1 - T / tc
                return rc + a[0] * t ** 0.35 + a[1] * t ** (2 / 3) + a[2] * t + a[3] * t ** (4 / 3)
            return refit(fits[key], source, T_start, Tc, "VDI 2010 saturated-liquid density")
        if key == "lambda_liq":
            # the 2010 tables give no range: the liquid's, where the copy is positive
            d = src["laml"][cas]
            return copied([num(d[k]) for k in "ABCDE"], T_start, hi_T, "VDI 2010 lambda_liq, copied")
        if key == "eta_liq":
            a = [num(src["etal"][cas][k]) for k in "ABCDE"]
            lo, hi = max(T_start, a[3] + 1.0), min(Tc, a[2]) * 0.999
            if hi <= lo + 1:
                raise ValueError("source coefficients unusable (no temperatures between D and C above the melting "
                                 "point)")

            def source(T):
                x = (a[2] - T) / (T - a[3])
                return a[4] * math.exp(a[0] * x ** (1 / 3) + a[1] * x ** (4 / 3))
            return refit(fits[key], source, lo, hi, "VDI 2010 liquid viscosity")
        raise ValueError("no VDI 2010 table")

    def perry():
        if key == "rho_l":
            p = src["perry105"][cas]
            c = [num(p["C%d" % k]) for k in range(1, 5)]
            return copied([c[0] * M, c[1], c[2], c[3]], num(p["Tmin"]), num(p["Tmax"]),
                          "Perry 8th ed. DIPPR 105 density, per kg")
        if key == "cp_liq":
            p = src["perry153"][cas]
            a = [num(p[k]) for k in "ABCDE"]
            lo, hi = num(p["Tmin"]), num(p["Tmax"])
            if not hi > lo:
                raise ValueError("source gives one temperature only (%g K)" % lo)
            if a[4] == 0:
                return copied([v / M for v in a[:4]] + [0.0], lo, hi, "Perry 8th ed. table 2-153 (DIPPR 100), per kg",
                              lambda T: sum(a[k] * T ** k for k in range(4)) / M)
            return refit(fits[key], lambda T: sum(a[k] * T ** k for k in range(5)) / M, lo, hi,
                         "Perry 8th ed. table 2-153 (DIPPR 100)")
        if key == "eta_liq":
            p = src["perry313"][cas]
            c = [num(p["C%d" % k]) for k in range(1, 6)]
            return refit(fits[key], lambda T: dippr101(c, T), num(p["Tmin"]), num(p["Tmax"]),
                         "Perry 8th ed. table 2-313 (DIPPR 101)")
        p = src["perry315"][cas]
        return copied([num(p["C%d" % k]) for k in range(1, 6)], num(p["Tmin"]), num(p["Tmax"]),
                      "Perry 8th ed. table 2-315, copied")

    def zabransky():
        seg = src["zab"].get(cas)
        if not seg:
            raise ValueError("Zab (no spline) not converted")
        source = lambda T, a=seg["a"]: R_ZABRANSKY * sum(a[k] * (T / 100) ** k for k in range(4)) / (M / 1000)  # noqa: E731
        return refit(fits[key], source, seg["Tmin"], seg["Tmax"], "Zabransky et al. liquid heat capacities (spline)")

    def vditab():
        t = src["vditab"].get(cas)
        if not t or not t.get("Cp (l)"):
            raise ValueError("no VDI 2010 saturation table")
        points = [(T, v / (M / 1000)) for T, v in zip(t["T"], t["Cp (l)"]) if v is not None]
        if len(points) < 2:
            raise ValueError("no liquid heat capacities in the VDI 2010 saturation table")
        Ts, cps = [p[0] for p in points], [p[1] for p in points]

        def source(T):
            k = min(max(bisect.bisect_left(Ts, T) - 1, 0), len(Ts) - 2)
            w = (T - Ts[k]) / (Ts[k + 1] - Ts[k])
            return cps[k] + w * (cps[k + 1] - cps[k])
        return refit(fits[key], source, Ts[0], Ts[-1], "VDI 2010 saturation table (interpolated)")

    def unconverted(s):
        def make():
            raise ValueError("source %s not converted" % s)
        return make

    tags = {"rho_l": "LiquidDensity", "cp_liq": "LiquidHeatCapacityCp", "eta_liq": "LiquidViscosity",
            "lambda_liq": "LiquidThermalConductivity"}
    makers = {"VDI": vdi, "Perry": perry, "Zab": zabransky, "VDItab": vditab}
    out = []
    for s in (m[key].split("+") if m[key] else []):
        if s.startswith("ChemSep"):
            out.append(Candidate(s, lambda: chemsep(tags[key])))
        else:
            out.append(Candidate(s, makers.get(s, unconverted(s))))
    return out


def physical_interval(key, c, lo, hi):
    """The longest part of [lo, hi] on which the correlation is positive (and
    falls with T, for density and viscosity), with what cuts it at each end
    (None where the end is lo or hi)."""
    form = LIQUID_FORM[key]
    Ts = grid(lo, hi, PHYSICAL_GRID)
    values = []
    for T in Ts:
        try:
            values.append(form(c, T))
        except (OverflowError, ValueError, ZeroDivisionError):
            values.append(float("nan"))
    good = [v > 0 and math.isfinite(v) for v in values]
    steps = [good[k] and good[k + 1] and (key not in FALLING or values[k + 1] < values[k]) for k in range(len(Ts) - 1)]
    best, start = (0, -1), None
    for k, ok in enumerate(steps + [False]):
        if ok and start is None:
            start = k
        if not ok and start is not None:
            if k - start > best[1] - best[0]:
                best = (start, k)
            start = None
    if best[1] < 0:
        raise ValueError("%s nowhere physical" % LIQUID_WORD[key])
    a, b = best
    lo_end, hi_end = Ts[a], Ts[b]
    # Where the values stop falling, the turning point lies within a grid step
    # of the cut, possibly before the last grid point kept: the end moves onto
    # it (found by bisection on the sign of the slope).
    if key in FALLING:
        if b < len(Ts) - 1 and good[b + 1] and b > 0:
            hi_end = min(hi_end, turning_point(form, c, Ts[b - 1], Ts[b + 1]))
        if a > 0 and good[a - 1] and a < len(Ts) - 1:
            lo_end = max(lo_end, turning_point(form, c, Ts[a - 1], Ts[a + 1]))

    def why(k, beyond):
        if not good[k]:
            return "%s not positive %s %.6g K" % (LIQUID_WORD[key], beyond, Ts[k])
        return "%s rises with T %s %.6g K" % (LIQUID_WORD[key], beyond, lo_end if beyond == "below" else hi_end)
    return lo_end, hi_end, why(a - 1, "below") if a > 0 else None, why(b + 1, "above") if b < len(Ts) - 1 else None


def turning_point(form, c, lo, hi):
    """The temperature in [lo, hi] where the slope of form(c, T) changes sign
    (bisection on the sign of a central difference; lo where it has none)."""
    def slope(T):
        d = 1e-7 * T
        return form(c, T + d) - form(c, T - d)
    s_lo = slope(lo)
    if (s_lo > 0) == (slope(hi) > 0):
        return lo
    for _ in range(100):
        m = 0.5 * (lo + hi)
        if m <= lo or m >= hi:
            break
        if (slope(m) > 0) == (s_lo > 0):
            lo = m
        else:
            hi = m
    return lo


def liquid_correlations(row, i, m, src, cs, M, Tc, T_start, what):
    """Chooses each liquid correlation: the first source of the map whose
    usable range (source range, fit within the bound, physical values) covers
    the liquid range, else the one that covers most of it; the liquid range
    (triple or melting point to the end of the density correlation) narrows
    to what every chosen correlation covers. Writes row["liq_range"] and the
    record of each choice and narrowing (row["liquid_notes"])."""
    corr = row["correlations"]
    notes = []
    liquid = [T_start, Tc * (1 - 1e-6)]
    for key in LIQUID:
        n = 4 if key == "rho_l" else 5
        if i in NO_DATA.get(key, ()) or not m[key]:
            corr[key] = {"coefficients": [0.0] * n, "source": "none", "range": None, "max_deviation": None,
                         "note": "no data in the library's table" if i in NO_DATA.get(key, ()) else "no source"}
            continue
        tried, chosen = [], None
        for cand in liquid_candidates(key, i, m, src, cs, M, Tc, T_start, what):
            try:
                c, lo, hi, dev, text, source_range = cand.make()
                plo, phi, why_lo, why_hi = physical_interval(key, c, lo, hi)
            except (ValueError, KeyError, TypeError, ZeroDivisionError, OverflowError) as e:
                tried.append({"source": cand.label, "unusable": str(e) if not isinstance(e, KeyError) else
                              "no coefficients"})
                continue
            usable = [plo, phi]

            def limit(end, why, T, T_source):
                if why:
                    return why
                verb = ("starts", "ends")[end]
                if T != T_source:
                    return "fit within %g %% %s at %.6g K" % (100 * BOUND[key], verb, T)
                return "source range %s at %.6g K" % (verb, T)
            result = {"coefficients": (list(c) + [0.0] * n)[:n], "source": text, "range": [lo, hi],
                      "max_deviation": dev, "usable": usable,
                      "limits": [limit(0, why_lo, lo, source_range[0]), limit(1, why_hi, hi, source_range[1])]}
            tried.append({"source": cand.label, "usable": usable})
            # the density defines the liquid range: its first usable source
            covers = key == "rho_l" or (usable[0] <= liquid[0] * (1 + 1e-9) and usable[1] >= liquid[1] * (1 - 1e-9))
            # Without a source covering the range: the one that reaches highest
            # from the liquid's lower end (within 1 K), else the largest overlap.
            overlap = min(usable[1], liquid[1]) - max(usable[0], liquid[0])
            rank = (usable[0] <= liquid[0] + 1.0, overlap)
            if chosen is None or rank > chosen[1] or covers:
                chosen = (result, rank, len(tried) - 1)
            if covers:
                break
        if chosen is None or chosen[1][1] <= 0:
            corr[key] = {"coefficients": [0.0] * n, "source": "none", "range": None, "max_deviation": None,
                         "note": "no source usable in the liquid range", "tried": tried}
            continue
        result = chosen[0]
        result["tried"] = tried
        corr[key] = result
        if chosen[2] > 0:  # a later source of the map
            first = tried[0]
            notes.append({"correlation": key, "end": "source", "old": None, "new": None, "source": result["source"],
                          "reason": "first source %s %s" % (first["source"], first["unusable"] if "unusable" in first
                                                             else "usable only %.6g-%.6g K" % tuple(first["usable"]))})
        if key == "rho_l":
            liquid = [max(T_start, result["usable"][0]), result["usable"][1]]
            row["liq_range_of_density"] = list(liquid)
            continue
        for end in (0, 1):
            inside = result["usable"][end] > liquid[0] if end == 0 else result["usable"][end] < liquid[1]
            if inside:
                notes.append({"correlation": key, "end": "lower" if end == 0 else "upper", "old": liquid[end],
                              "new": result["usable"][end], "source": result["source"],
                              "reason": result["limits"][end]})
                liquid[end] = result["usable"][end]
    if corr["rho_l"]["source"] == "none":
        row["liq_range"] = [0.0, 0.0]
    else:
        row["liq_range"] = liquid
    row["liquid_notes"] = notes


# ---- one row ----------------------------------------------------------------

def build_row(i, m, src, nasa):
    cas = m["CAS"]
    vp, dens, hv = src["vp"].get(cas), src["dens"].get(cas), src["hv"].get(cas)
    st, etag, lamg = src["st"].get(cas), src["etag"].get(cas), src["lamg"].get(cas)
    cs = src["chemsep"].get(cas)
    row = {"index": i, "name": m["name"], "CAS": cas, "correlations": {}, "constants": {}}
    con = row["constants"]

    # formula, short name and molar mass
    if i in FORMULA:
        short = FORMULA[i]
        counts = parse_formula(short) if short != "DryAir" else None
    else:
        counts = parse_formula(src["formula"][cas])
        short = hill(counts)
    M = None
    for table in (dens, hv, src["mw"].get(cas)):
        if table and num(table.get("MW")):
            M = num(table["MW"])
            break
    mw_source = "VDI 2010"
    if M is None:
        M, mw_source = round(formula_mass(counts), 3), "formula"
    if counts and abs(formula_mass(counts) - M) > 0.3:
        raise ValueError("row %d: formula %s does not fit the molar mass %g" % (i, short, M))
    con["M"] = {"value": M, "source": mw_source}

    Tc = num(vp["Tc"]) if vp else 0.0
    pc = num(vp["Pc"]) if vp else 0.0
    Tm = num(vp["Tm"]) if vp else 0.0
    if i in NO_DATA["p_sat"]:
        Tm = 0.0
    con["Tc"] = {"value": Tc, "source": "VDI 2010" if vp else "none"}
    con["pc"] = {"value": pc, "source": "VDI 2010" if vp else "none"}
    con["Tm"] = {"value": Tm, "source": "VDI 2010" if vp and Tm else "none"}

    corr = row["correlations"]

    def put(key, coeffs, source, lo=None, hi=None, dev=None):
        n = 4 if key in ("rho_l", "p_sat") else 5
        coeffs = list(coeffs) + [0.0] * (n - len(coeffs))
        corr[key] = {"coefficients": coeffs[:n], "source": source, "range": [lo, hi] if lo is not None else None,
                     "max_deviation": dev}

    def none(key, why):
        n = 4 if key in ("rho_l", "p_sat") else 5
        corr[key] = {"coefficients": [0.0] * n, "source": "none", "range": None, "max_deviation": None,
                     "note": why}

    first = {k: (m[k].split("+")[0] if m[k] else "") for k in CORRELATIONS}
    what = lambda k: "row %d %s %s" % (i, m["name"], k)  # noqa: E731
    T_low = Tm if Tm else (num(vp["Tm"]) if vp else 0.0)

    for key in CORRELATIONS:
        s = first[key]
        if key in LIQUID:
            continue  # below, once the triple point is known
        if i in NO_DATA.get(key, ()):
            none(key, "no data in the library's table")
            continue
        if not s:
            none(key, "no source")
            continue
        if key == "p_sat":
            a = [num(vp[k]) for k in "ABCD"]

            def source(T, a=a):
                t = 1 - T / Tc
                return pc * math.exp(Tc / T * (a[0] * t + a[1] * t ** 1.5 + a[2] * t ** 2.5 + a[3] * t ** 5))
            c, lo, hi, dev = fit_psat(source, T_low, Tc, Tc, pc, what(key))
            put(key, c, "VDI 2010 vapour pressure, refitted", lo, hi, dev)
        elif key == "dh_v":
            a = [num(hv[k]) for k in "ABCDE"]
            tc = num(hv["Tc"])

            def source(T, a=a, tc=tc):
                t = 1 - T / tc
                return 8.314462618 * tc * (a[0] * t ** (1 / 3) + a[1] * t ** (2 / 3) + a[2] * t + a[3] * t * t
                                            + a[4] * t ** 6) / (M / 1000)
            c, lo, hi, dev = fit_106(source, T_low, Tc, Tc, what(key), BOUND["dh_v"])
            put(key, c, "VDI 2010 enthalpy of vaporization, refitted", lo, hi, dev)
        elif key == "sigma":
            if s == "VDI":
                put(key, [num(st[k]) for k in "ABCDE"], "VDI 2010 surface tension, copied")
            else:
                raise ValueError("%s: source %s not handled" % (what(key), s))
        elif key in ("eta_gas", "lambda_gas") and s == "VDI":
            table = {"eta_gas": etag, "lambda_gas": lamg}[key]
            if table is None:  # the row is left out by a correction
                none(key, "the published row is not usable (%s)" % CORRECTIONS)
                continue
            put(key, [num(table[k]) for k in "ABCDE"], "VDI 2010 %s, copied" % key)
        elif key == "cp_gas":
            found = None
            for s in m[key].split("+"):
                found = cp_gas_source(s, GAS_CAS.get(i, cas), src, cs, M)
                if found:
                    break
            if not found:
                none(key, "no source with coefficients")
                continue
            source, lo, hi, name = found
            # ChemSep's eq. 16 reaches far below and above the compact
            # polynomials (from 10 K, to 1500 K): its low end is kept, where
            # the gas condenses, and the top given up first.
            c, lo, hi, dev = fit_cp(source, lo, hi, what(key), keep_low=name.startswith("ChemSep"))
            put(key, c, name + ", refitted", lo, hi, dev)
        else:
            raise ValueError("%s: source %s not handled" % (what(key), s))

    # constants from ChemSep, else from the fitted vapour pressure
    psat = corr["p_sat"]["coefficients"]
    has_psat = psat[0] != 0

    def p_of(T):
        return f_psat(psat, T, Tc, pc)

    omega, tnb, tt = chemsep_value(cs, "AcentricityFactor"), chemsep_value(cs, "NormalBoilingPointTemperature"), \
        chemsep_value(cs, "TriplePointTemperature")
    src_c = "ChemSep"
    if omega is None:
        omega = -math.log10(p_of(0.7 * Tc) / pc) - 1 if has_psat else 0.0
        src_c = "derived from the vapour pressure" if has_psat else "none"
    con["omega"] = {"value": sig(omega), "source": src_c}
    src_t = "ChemSep" if tnb is not None else "none"
    if has_psat and pc > 101325 and (tnb is None or abs(p_of(tnb) / 101325 - 1) > 0.02):
        # No boiling point, or one the vapour pressure does not give (a
        # sublimation point, another source's curve): where p_sat = 101325 Pa,
        # below the melting point where the curve has to be continued.
        a, b = 0.2 * Tc, Tc * (1 - 1e-9)
        for _ in range(200):
            mid = (a + b) / 2
            if p_of(mid) < 101325:
                a = mid
            else:
                b = mid
        src_t = "derived from the vapour pressure" + ("" if tnb is None else " (ChemSep %g K not on it)" % tnb)
        tnb = sig((a + b) / 2)
    con["Tnb"] = {"value": tnb or 0.0, "source": src_t}
    con["Tt"] = {"value": tt or 0.0, "source": "ChemSep" if tt else "none"}

    # NASA species
    species = nasa.find(short.upper()) if short != "DryAir" else None
    if i in H_FORMATION_ZERO:
        hF = 0.0
    elif species is not None:
        hF = float(species["formation"]) / (float(species["molarMass"]) / 1000)
    else:
        hF = UNSET
    row["short"] = short
    row["nasa"] = short.upper()
    row["nasa_found"] = species is not None
    con["hF"] = {"value": hF, "source": "NASA" if species is not None and i not in H_FORMATION_ZERO else
                 ("element" if i in H_FORMATION_ZERO else "none")}

    # liquid correlations and the liquid range
    liquid_correlations(row, i, m, src, cs, M, Tc, tt if tt else Tm, what)

    # ranges
    cg = corr["cp_gas"]
    row["gas_range"] = cg["range"] if cg["range"] else [0.0, 0.0]

    # offsets
    R_i = R_TABLE * 1000 / M
    cpg, cpl = cg["coefficients"], corr["cp_liq"]["coefficients"]
    h_gas0 = 0.0
    if cpg[0] != 0 and hF != UNSET and i not in H_FORMATION_NOT_APPLIED:
        h_gas0 = hF - h_cp(cpg, 298.15)
    elif cpg[0] != 0:
        h_gas0 = -h_cp(cpg, 298.15)
    s_gas0 = 0.0
    if cpg[0] != 0:
        s_target = Nasa.entropy(species, 298.15) if species is not None else 0.0
        s_gas0 = s_target - s_cp(cpg, 298.15)
    h_liq0 = s_liq0 = 0.0
    dhv = corr["dh_v"]["coefficients"]
    if dhv[0] != 0 and tnb and cpg[0] != 0:
        dh = f_106(dhv, tnb, Tc)
        h_liq0 = h_gas0 + h_cp(cpg, tnb) - dh - h_cp(cpl, tnb)
        s_gas_nb = s_gas0 + s_cp(cpg, tnb) - R_i * math.log(101325 / 100000)
        s_liq0 = s_gas_nb - dh / tnb - s_cp(cpl, tnb)
    row["offsets"] = [h_gas0, s_gas0, h_liq0, s_liq0]
    row["R"] = R_TABLE * 1000 / M
    row["cp_gas_literature"] = CP_LITERATURE.get(cg["source"].split(",")[0].split(" (")[0], "no data")
    add_transport_intervals(row)
    return row


def add_transport_intervals(row):
    """The interval [T_l, T_e] of each gas transport row with data, from the
    gas's lowest temperature (without a gas record: the liquid's)."""
    if row["gas_range"][1]:
        lo = row["gas_range"][0]
    else:
        con = row["constants"]
        lo = con["Tt"]["value"] or con["Tm"]["value"] or 50.0
    for key in ("eta_gas", "lambda_gas"):
        c = row["correlations"][key]
        if any(c["coefficients"]):
            c["continuation"] = transport_interval(c["coefficients"], lo, c["range"])


def water_row(m, nasa):
    w = WATER
    row = {"index": 19, "name": m["name"], "CAS": m["CAS"], "short": "H2O", "nasa": "H2O",
           "nasa_found": nasa.find("H2O") is not None, "correlations": {}, "constants": {}}
    for key in CORRELATIONS:
        row["correlations"][key] = {"coefficients": w[key], "source": "the library's own WATER row",
                                    "range": None, "max_deviation": None}
    for key, name in (("Tc", "Tc"), ("pc", "pc"), ("omega", "omega"), ("M", "M"), ("Tm", "Tm"), ("Tnb", "Tnb"),
                      ("Tt", "Tt"), ("hF", "hF")):
        row["constants"][key] = {"value": w[name], "source": "the library's own WATER row"}
    row["gas_range"], row["liq_range"], row["offsets"], row["R"] = w["gas"], w["liq"], w["offsets"], w["R"]
    row["cp_gas_literature"] = "VDI Heat Atlas (the library's own water row)"
    add_transport_intervals(row)
    return row


# ---- output -----------------------------------------------------------------

def c_double(x):
    if x == UNSET:
        return "-1e300"
    text = repr(float(x))
    return text


def table(name, values, per_line=6):
    out = ["extern const double %s[VDIWA_COUNT] = {" % name]
    for k in range(0, len(values), per_line):
        out.append("    " + ", ".join(c_double(v) for v in values[k:k + per_line]) + ",")
    out.append("};")
    return out


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def shape_table(name, shapes):
    """The NASA-fit shapes of a gas transport correlation per row: {interval
    count, {T_low, T_high, a, b, c, d} per interval} (count 0: none); numbers
    of trans.inp as it prints them."""
    out = ["extern const VDIWATransportShape %s[VDIWA_COUNT] = {" % name]
    for shape in shapes:
        if not shape:
            out.append("    {0, {}},")
            continue
        literals = shape.get("literals") or [[c_double(v) for v in iv] for iv in shape["intervals"]]
        out.append("    {%d, {%s}},  // %s" % (len(literals), ", ".join("{" + ", ".join(iv) + "}" for iv in literals),
                                           shape["species"]))
    out.append("};")
    return out


def generate(top):
    with open(os.path.join(top, "data", "published", "gas", "heat-atlas-map.csv"), encoding="utf-8") as f:
        mapping = list(csv.DictReader(f))
    if len(mapping) != COUNT:
        raise ValueError("the map has %d rows" % len(mapping))
    vis_l = read_tsv(top, "Viscosity/VDI PPDS Dynamic viscosity of saturated liquids polynomials.tsv")
    src = {
        "vp": read_tsv(top, "Vapor Pressure/VDI PPDS Boiling temperatures at different pressures.tsv"),
        "dens": read_tsv(top, "Density/VDI PPDS Density of Saturated Liquids.tsv"),
        "hv": read_tsv(top, "Phase Change/VDI PPDS Enthalpies of vaporization.tsv"),
        "st": read_tsv(top, "Interface/VDI PPDS surface tensions.tsv"),
        "etag": read_tsv(top, "Viscosity/VDI PPDS Dynamic viscosity of gases polynomials.tsv"),
        "etal": vis_l,
        "lamg": read_tsv(top, "Thermal Conductivity/VDI PPDS Thermal conductivity of gases.tsv"),
        "laml": read_tsv(top, "Thermal Conductivity/VDI PPDS Thermal conductivity of saturated liquids.tsv"),
        "poling": read_tsv(top, "Heat Capacity/PolingDatabank.tsv"),
        "trc": read_tsv(top, "Heat Capacity/TRC Thermodynamics of Organic Compounds in the Gas State.tsv"),
        "perry153": read_tsv(top, "Heat Capacity/Perry_Table_2-153_DIPPR_100.tsv"),
        "perry105": read_tsv(top, "Density/Perry Parameters 105.tsv"),
        "perry313": read_tsv(top, "Viscosity/Table 2-313 Viscosity of Inorganic and Organic Liquids.tsv"),
        "perry315": read_tsv(top, "Thermal Conductivity/Table 2-315 Thermal Conductivity of Inorganic and Organic "
                                  "Liquids.tsv"),
        "vditab": read_vditab(top),
        "chemsep": read_chemsep(top),
        "zab": read_zabransky(top),
        "formula": {k: v["Formula"] for k, v in vis_l.items()},
        "mw": {},
    }
    nasa = Nasa(top)
    rows = []
    for k, m in enumerate(mapping):
        if int(m["index"]) != k:
            raise ValueError("map row %d out of order" % k)
        try:
            rows.append(water_row(m, nasa) if k == 19 else build_row(k, m, src, nasa))
        except Exception as e:
            raise ValueError("row %d (%s): %s" % (k, m["name"], e)) from e
    add_transport_shapes(rows, convert_nasa.parse_transport(os.path.join(top, "data", "published", "gas",
                                                                          "trans.inp")))

    data = {"description": "Heat-atlas correlations of the library, per row: coefficients with their source, "
                           "fitted range and largest relative deviation from the source over that range; "
                           "constants with their source. Generated by tools/gas/convert_heat_atlas.py.",
            "sources": {
                "VDI 2010": "VDI Heat Atlas, 2nd ed., Springer 2010, chapter D3.1 (PPDS coefficient tables)",
                "Perry": "Perry's Chemical Engineers' Handbook, 8th ed., DIPPR tables 2-153, 2-313, 2-315 and the "
                         "DIPPR-105 liquid densities",
                "VDI 2010 saturation table": "VDI Heat Atlas, 2nd ed., Springer 2010, chapter D3.1 (saturation "
                                             "tables)",
                "Poling": "Poling, Prausnitz, O'Connell, The Properties of Gases and Liquids, 5th ed., databank",
                "TRC": "Frenkel et al., TRC Thermodynamics of Organic Compounds in the Gas State, 1994",
                "Zabransky": "Zabransky et al., Heat Capacity of Liquids, J. Phys. Chem. Ref. Data 1996, 2001",
                "ChemSep": "ChemSep v8.3 pure-component database (Kooijman, Taylor), Artistic License 2.0",
                "NASA": "McBride, Zehe, Gordon, NASA/TP-2002-211556 (thermo.inp)"},
            "rows": rows}
    head = {k: v for k, v in data.items() if k != "rows"}
    json_rows = json.loads(json.dumps(rows))
    for r in json_rows:
        for key in SHAPE_TABLE:
            r["correlations"][key].get("shape", {}).pop("literals", None)
    json_text = (json.dumps(head, indent=1)[:-2] + ',\n "rows": [\n' +
                 ",\n".join("  " + json.dumps(r) for r in json_rows) + "\n ]\n}\n")

    def col(key, k):
        return [r["correlations"][key]["coefficients"][k] for r in rows]

    def const(key):
        return [r["constants"][key]["value"] for r in rows]

    out = ["// Generated by tools/gas/convert_heat_atlas.py from data/published/gas (heat-atlas-map.csv, the",
           "// compilations in chemicals/, thermo.inp); sources and deviations per row in data/gas/heat-atlas.json.",
           "// Do not edit.", '#include "substances/VDIWAData.h"', ""]
    out.append("extern const int numberOfVDIWAMediumNames = VDIWA_COUNT;")
    for name, values in (("capitalVDIWAMediumNames", [r["name"] for r in rows]),
                         ("VDIWAMediumNamesShort", [r["short"] for r in rows]),
                         ("VDIWANASAMediumNames", [r["nasa"] for r in rows])):
        out.append("extern const char* const %s[VDIWA_COUNT] = {" % name)
        for k in range(0, COUNT, 6):
            out.append("    " + ", ".join(c_string(v) for v in values[k:k + 6]) + ",")
        out.append("};")
    out.append("extern const char* const VDIWA_cpGasSource[VDIWA_COUNT] = {")
    for r in rows:
        out.append("    %s," % c_string(r["cp_gas_literature"]))
    out.append("};")
    names = {"rho_l": "density_liq", "p_sat": "vaporPressure", "dh_v": "enthalpyOfVaporization",
             "cp_gas": "isobaricSpecificHeatCapacity_gas", "cp_liq": "isobaricSpecificHeatCapacity_liq",
             "eta_gas": "dynViscosity_gas", "eta_liq": "dynViscosity_liq", "lambda_gas": "thermalConductivity_gas",
             "lambda_liq": "thermalConductivity_liq", "sigma": "surfaceTension"}
    for key in CORRELATIONS:
        n = 4 if key in ("rho_l", "p_sat") else 5
        for k in range(n):
            out.extend(table("%s_%s" % ("ABCDE"[k], names[key]), col(key, k)))
    out.extend(table("_criticalTemperature", const("Tc")))
    out.extend(table("_criticalPressure", const("pc")))
    out.extend(table("_acentricFactor", const("omega")))
    out.extend(table("_molarMass", const("M")))
    out.extend(table("_meltingPoint", const("Tm")))
    out.extend(table("_normalBoilingPoint", const("Tnb")))
    out.extend(table("VDIWA_TTriple", const("Tt")))
    out.extend(table("_specificGasConstant", [r["R"] for r in rows]))
    out.extend(table("VDIWA_h_F", const("hF")))
    out.extend(table("VDIWA_Tmin_gas", [r["gas_range"][0] for r in rows]))
    out.extend(table("VDIWA_Tmax_gas", [r["gas_range"][1] for r in rows]))
    for key, name in (("eta_gas", "dynViscosity_gas"), ("lambda_gas", "thermalConductivity_gas")):
        for k, end in enumerate(("Tl", "Te")):
            out.extend(table("VDIWA_%s_%s" % (end, name),
                             [r["correlations"][key].get("continuation", [0.0, 0.0])[k] for r in rows]))
    for key, name in (("eta_gas", "dynViscosity_gas"), ("lambda_gas", "thermalConductivity_gas")):
        out.extend(shape_table("VDIWA_shape_%s" % name, [r["correlations"][key].get("shape") for r in rows]))
    out.extend(table("VDIWA_Tmin_liq", [r["liq_range"][0] for r in rows]))
    out.extend(table("VDIWA_Tmax_liq", [r["liq_range"][1] for r in rows]))
    for k, name in enumerate(("specificEnthalpy_gas_ideal_offset", "specificEntropy_gas_ideal_offset",
                              "specificEnthalpy_liq_offset", "specificEntropy_liq_offset")):
        out.extend(table(name, [r["offsets"][k] for r in rows]))
    cpp_text = "\n".join(out) + "\n"
    return (json_text, cpp_text, rows_markdown(rows), liquid_markdown(rows, read_corrections(top)),
            shape_markdown(rows))


SHORT_SOURCE = [("VDI 2010 saturation table", "VDItab"), ("VDI 2010", "VDI"), ("Perry", "Perry"), ("Poling", "Poling"),
                ("TRC", "TRC"), ("ChemSep eq. 16", "ChemSep16"), ("ChemSep eq. 100", "ChemSep100"),
                ("ChemSep eq. 101", "ChemSep101"), ("ChemSep eq. 105", "ChemSep105"), ("ChemSep eq. 10", "ChemSep10"),
                ("Zabransky", "Zab"), ("library", "own"), ("none", "-")]
DOC_BEGIN = "<!-- heat-atlas rows: written by tools/gas/convert_heat_atlas.py -->"
DOC_END = "<!-- end of heat-atlas rows -->"


def rows_markdown(rows):
    """Table of each row's sources (fitted ones marked *) and gaps."""
    def cell(c):
        text = next((short for key, short in SHORT_SOURCE if key in c["source"]), c["source"])
        return text + ("*" if "refitted" in c["source"] else "")
    head = ["#", "name", "short", "NASA"] + CORRELATIONS + ["T_nb", "gaps"]
    out = [DOC_BEGIN, "", "| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for r in rows:
        gaps = [k for k in CORRELATIONS if r["correlations"][k]["source"] == "none"]
        notes = sorted({r["correlations"][k].get("note", "") for k in gaps} - {""})
        tnb = r["constants"]["Tnb"]["source"]
        tnb = {"ChemSep": "ChemSep", "none": "-"}.get(tnb, "own" if "library" in tnb else "p_sat")
        out.append("| %d | %s | %s | %s | %s | %s | %s |" % (
            r["index"], r["name"], r["short"], "yes" if r["nasa_found"] else "",
            " | ".join(cell(r["correlations"][k]) for k in CORRELATIONS), tnb,
            (" ".join(gaps) + (" (" + "; ".join(notes) + ")" if notes else "")) if gaps else ""))
    out += ["", DOC_END]
    return "\n".join(out)


SHAPE_BEGIN = "<!-- heat-atlas gas transport above T_e: written by tools/gas/convert_heat_atlas.py -->"
SHAPE_END = "<!-- end of heat-atlas gas transport above T_e -->"


def shaped_value(c, T):
    """The library's value above T_e of a correlation with a NASA shape (as
    VDIWA.cpp evaluates it)."""
    co, (_, T_e), shape = c["coefficients"], c["continuation"], c["shape"]
    f_e = f_poly(co, T_e)
    g_e, n_e = shape_log(shape["intervals"], T_e)
    dn = log_slope(co, T_e) - n_e
    delta = dn * (T / T_e - 1) * math.exp(-(T - T_e) / (0.1 * T_e))
    return f_e * math.exp(shape_log(shape["intervals"], T)[0] - g_e + delta)


def shape_markdown(rows):
    """Per gas transport correlation with a NASA shape: T_e, the shape's
    source, the deviation from the NASA fit at T_e and at 1500, 2000 and
    3000 K (where the gas reaches them)."""
    out = [SHAPE_BEGIN, "", "| # | name | property | T_e [K] | shape | deviation from the fit at T_e | at 1500, 2000, "
           "3000 K |", "|---|---|---|---|---|---|---|"]
    for r in rows:
        for key, label in (("eta_gas", "viscosity"), ("lambda_gas", "conductivity")):
            c = r["correlations"][key]
            if "shape" not in c:
                continue
            shape = c["shape"]
            fit = lambda T: SHAPE_UNIT[key] * math.exp(shape_log(shape["intervals"], T)[0])  # noqa: E731
            if r["nasa"] == "DRYAIR":
                source = "N2, O2, Ar (Wilke)"
            else:
                source = shape["species"]
            highs = ["%+.1f %%" % (100 * (shaped_value(c, T) / fit(T) - 1)) for T in (1500, 2000, 3000)
                     if T <= max(r["gas_range"][1], 3000 if r["index"] in VDI4670_ROWS else 0)]
            out.append("| %d | %s | %s | %.6g | %s | %+.1f %% | %s |" % (
                r["index"], r["name"], label, c["continuation"][1], source, 100 * shape["deviation_at_T_e"],
                ", ".join(highs) or "-"))
    out += ["", SHAPE_END]
    return "\n".join(out)


LIQUID_BEGIN = "<!-- heat-atlas liquid corrections: written by tools/gas/convert_heat_atlas.py -->"
LIQUID_END = "<!-- end of heat-atlas liquid corrections -->"


def liquid_markdown(rows, corrections):
    """The corrected transcriptions, and per row each liquid correlation taken
    from a later source of the map and each end of the liquid range that a
    correlation narrowed."""
    out = [LIQUID_BEGIN, "", "Corrected transcriptions (`data/published/gas/heat-atlas-corrections.csv`):", "",
           "| table | CAS | column | published | corrected | evidence |", "|---|---|---|---|---|---|"]
    for (table, cas, column), fix in sorted(corrections.items()):
        out.append("| %s | %s | %s | %s | %s | %s |" % (table, cas, column, fix["published"], fix["corrected"],
                                                       fix["evidence"]))
    out += ["", "Liquid correlations from a later source of the map, and narrowed liquid ranges (old and new "
                "end in K; the reason is the chosen correlation's):", "",
            "| # | name | correlation | end | old | new | source | reason |", "|---|---|---|---|---|---|---|---|"]
    for r in rows:
        for n in r.get("liquid_notes", []):
            ends = ("", "") if n["old"] is None else ("%.6g" % n["old"], "%.6g" % n["new"])
            out.append("| %d | %s | %s | %s | %s | %s | %s | %s |" % (r["index"], r["name"], n["correlation"], n["end"],
                                                                     ends[0], ends[1], n["source"], n["reason"]))
    out += ["", LIQUID_END]
    return "\n".join(out)


def with_section(doc, begin, end, text):
    if begin not in doc or end not in doc:
        raise ValueError("docs/gas-data.md has no section %s" % begin)
    return doc[:doc.index(begin)] + text + doc[doc.index(end) + len(end):]


def main(argv):
    check = "--check" in argv
    args = [a for a in argv[1:] if a != "--check"]
    top = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    json_text, cpp_text, table, liquid, shapes = generate(top)
    doc_path = os.path.join(top, "docs", "gas-data.md")
    with open(doc_path, encoding="utf-8") as f:
        doc = with_section(f.read(), DOC_BEGIN, DOC_END, table)
    doc = with_section(doc, LIQUID_BEGIN, LIQUID_END, liquid)
    doc = with_section(doc, SHAPE_BEGIN, SHAPE_END, shapes)
    targets = [(os.path.join(top, "data", "gas", "heat-atlas.json"), json_text),
               (os.path.join(top, "src", "substances", "VDIWAData.cpp"), cpp_text), (doc_path, doc)]
    if check:
        for path, text in targets:
            with open(path, "r", encoding="utf-8") as f:
                if f.read() != text:
                    print("%s is not what the converter makes of the data files" % path)
                    return 1
        print("heat-atlas tables are up to date")
        return 0
    for path, text in targets:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
