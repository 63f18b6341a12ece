#!/usr/bin/env python3
"""Writes src/substances/XTRData.cpp, the table of the XTR gases (library word
"VOVODEZO"): the constants of the twelve rows, the coefficient blocks 1-7 of
every row and the ideal-gas fits of the REFPROPCPPMODEL option.

The row constants, the WATER blocks and the REFPROPCPPMODEL fits are the data
set's own numbers, written out below. The blocks of the other rows are
refitted by this script (--fit) to the reference equations of state and
transport models of the media, evaluated with the library's own Helmholtz code
through tools/gas/sample_xtr_sources:
  - fluids of the library's database directly;
  - CARBON_MONOXIDE, SULFUR_DIOXIDE and DRYAIR: their published files
    (data/published/gas/coolprop-fluids) are converted with the
    coefficient-file converter of tools/helmholtz_database into a temporary
    folder, read by the sampler only. The converter cannot write the
    generalized Planck-Einstein term of the air equation: the file gets the
    term's asymptote (no heat capacity) and its heat capacity is added to
    the sampled ideal-gas cp here. Air is pseudo-pure: its liquid is taken on
    the bubble line. CARBON_MONOXIDE and SULFUR_DIOXIDE have no transport
    model, so their transport blocks (2, 3, 6, 7) fit the library's
    heat-atlas rows (data/gas/heat-atlas.json) within those rows' ranges.
Block 1 is the ideal-gas cp (above the temperature range of the equation,
or from where it leaves the NASA table of the species by more than the cp
bound, that of the NASA table), blocks 2, 3 the dilute-gas limit of the
transport model, blocks 4, 5 the saturated-liquid density and cp, blocks 6, 7
exp-polynomial fits of (saturated-liquid value - block 2 or 3). Where the
transport data end below 3000 K, the gas transport fits also follow a power
of T from the end of the data to 3000 K (exponent of the data's last tenth,
held between 0.5 and 1); their deviation counts on the data only.

Fits: block 1 by linear least squares in relative deviation; blocks 2-5 in
the form c0 + c1 y + c2 y^2 + c3 y^3 + c4/(y + c5), y = T/Tc, linear in
c0..c4 for a scanned c5 whose pole lies outside the validity range (block 5:
c5 < -1, so that the liquid enthalpy and entropy integrals exist); blocks 6,
7 linearly after the logarithm. Every block must be positive and finite over
its whole validity range. A block deviating from its data by more than
0.2 % (gas cp), 0.5 % (liquid density and cp) or 3 % (transport) has its
data range narrowed in steps of 1 % at the end nearer its largest deviation
(the ideal-gas cp at its lower end only; the range is recorded), never the
bound loosened; a
block that cannot be brought within the bound is an error.

The fitted blocks, with source, data range and largest deviation, are kept in
data/gas/xtr-blocks.json; without --fit the table is written from that file.

Usage:
  generate_xtr_data.py [--check] [repository top]
  generate_xtr_data.py --fit <sampler executable> [repository top]
With --check the generated texts are compared with the committed files.
"""
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
NONE = None

# Row constants: name, display name, NASA species, acentric factor, T_crit,
# p_crit, T_triple, p_triple, M (kg/mol), h_formation (J/kg), dh_vap at
# 273.15 K and 298.15 K (J/kg), as the data set gives them.
ROWS = [
    ("NITROGEN", "Nitrogen", "N2", "0.0372", "126.192", "3395800.0", "63.151", "12519.78185", "0.02801348",
     "0", "0", "0"),
    ("OXYGEN", "Oxygen", "O2", "0.0222", "154.581", "5042785.819", "54.361", "146.277647", "0.0319988", "0", "0",
     "0"),
    ("ARGON", "Argon", "AR", "-0.00219", "150.687", "4863000.542", "83.806", "68892.47704", "0.039948", "0", "0",
     "0"),
    ("CARBON_MONOXIDE", "Carbon monoxide", "CO", "0.0497", "132.86", "3498211.806", "68.16", "15536.87666",
     "0.0280101", "-3946269.18957515", "0", "0"),
    ("CARBON_DIOXIDE", "Carbon dioxide", "CO2", "0.22394", "304.1282", "7377298.373", "216.59", "517879.5031",
     "0.0440098", "-8941376.95978187", "230893.3407", "119644.7975"),
    ("NITROUS_OXIDE", "Nitrous oxide", "N2O", "0.162", "309.52", "7244708.224", "182.33", "87837.43923",
     "0.0440128", "3041352.88237254", "232679.403", "147576.7366"),
    ("SULFUR_DIOXIDE", "Sulfur dioxide", "SO2", "0.2557", "430.64", "7875305.105", "197.7", "1660.220193",
     "0.0640638", "-4633312.51951296", "380535.519", "356368.3576"),
    ("WATER", "Water", "H2O", "0.3443", "647.096", "22064000.0", "273.16", "611.654771", "0.018015268",
     "-13419533.8512764", "2500938.432", "2441676.175"),
    ("AMMONIA", "Ammonia", "NH3", "0.25601", "405.4", "11339342.33", "195.5", "6093.657021", "0.01703026",
     "-2697592.48385203", "1261773.198", "1165816.084"),
    ("DRYAIR", "Dry air", "AIR", "0.0335", "132.8950539", "3853301.18", "59.75", "5224.57982", "0.0289599161",
     "0", "0", "0"),
    ("HYDROGEN", "Hydrogen", "H2", "-0.219", "33.145", "1296400.0", "13.957", "7357.828142", "0.00201588", "0",
     "0", "0"),
    ("METHANE", "Methane", "CH4", "0.01142", "190.564", "4599200.089", "90.6941", "11696.06412", "0.0160428",
     "-4650.15963885838", "0", "0"),
]
WATER_ROW = 7
WATER_REFERENCE = "W. Wagner, A. Pruss, J. Phys. Chem. Ref. Data 31 (2002) 387"
# The WATER blocks as the data set gives them: header, coefficients.
WATER_BLOCKS = [
    (("64.7096", "3000", "252", "3000"),
     ("1889.05290298717", "-378.522028233922", "916.296791312017", "-533.537858563585", "190.337164570762",
      "-44.0712857713881", "5.85595608989349", "-0.330158302218417")),
    (("64.7096", "3000", "252", "2015.165366"),
     ("-0.139763881309292", "0.108579099899523", "0.00189365520447853", "-0.000524143005786398",
      "0.178798444256204", "1.19749740180319")),
    (("64.7096", "3000", "252", "2015.165366"),
     ("-1.16332080902476e-05", "3.58329228619644e-05", "-3.58424327358476e-06", "2.04784752586588e-07",
      "2.56770706644201e-06", "0")),
    (("64.7096", "647.096", "274.1160579", "577.458494"),
     ("13950.6724918188", "10270.0519534772", "-4283.14764346799", "6680.01808971307", "28276.7460116534",
      "-2.0830536476177")),
    (("64.7096", "647.096", "274.1160579", "577.458494"),
     ("5212.12571211168", "-7153.41070817495", "9638.56499493806", "-5244.22900333581", "-417.424103834005",
      "-1.02689536352109")),
    (("64.7096", "3000", "274.1160579", "577.458494"),
     ("-5.45402978004536", "26.2483268269097", "-51.698898718296", "46.5608719257495", "-16.6793239163563", "0")),
    (("64.7096", "3000", "274.1160579", "577.458494"),
     ("54.4748528496237", "-406.124305337608", "1093.03736933696", "-1513.03408533651", "1060.24477147494",
      "-299.161801044251")),
]

# The REFPROPCPPMODEL fits as the data set gives them.
REFPROP_TEXT = """extern const int REFPROPCPPModel_n_pol[12] = {4, 1, 1, 2, 1, 1, 2, 1, 3, 5, 1, 0};
extern const int REFPROPCPPModel_n_exp[12] = {1, 5, 0, 1, 5, 3, 2, 5, 0, 2, 5, 0};
extern const double REFPROPCPPModel_T_red[12] = {1, 1, 1, 1, 1, 1, 1, 1, 405.4, 1, 1, 0};
extern const double REFPROPCPPModel_cp0_red[12] = {8.31451, 8.31434, 8.31451, 8.314472, 8.31451, 8.314472,
                                                   8.314472, 8.314371357587, 8.314471, 8.31451, 8.314472, 0};
extern const double REFPROPCPPModel_n[12][10] = {
    {0, 1, 2, 3, 3364.011},
    {0, 2246.3244, 11259.9763, 1201.26209, 69.0089445, 5328.05445},
    {0},
    {0, 1.5, 3089.0},
    {0, 958.49956, 1858.80115, 2061.10114, 3443.89908, 8238.20035},
    {0, 879.0, 2372.0, 5447.0},
    {0, 1, 775.0, 1851.0},
    {0, 833.0, 2289.0, 5009.0, 5982.0, 17800.0},
    {-0.333333333333, 1.5, 1.75},
    {0, 1, 2, 3, -1.5, 3364.011, 2242.45},
    {0, 531.0, 751.0, 1989.0, 2484.0, 6859.0},
    {0},
};
extern const double REFPROPCPPModel_a[12][10] = {
    {3.5, 3.066469e-06, 4.70124e-09, -3.987984e-13, 1.012941},
    {3.51808732, 1.02323928, 0.784357918, 0.00337183363, -0.0170864084, 0.0463751562},
    {2.5},
    {3.5, 2.2311e-07, 1.0128},
    {3.5, 1.99427042, 0.621052475, 0.411952928, 1.04028922, 0.0832767753},
    {3.5, 2.1769, 1.6145, 0.48393},
    {4.0, 7.2453e-05, 1.062, 1.9401},
    {4.00632, 0.012436, 0.97315, 1.2795, 0.96956, 0.24873},
    {2.54985265683, 4.86079045595, -2.74637680305},
    {3.490888, 2.3955256e-06, 7.1721112e-09, -3.1154131e-13, 0.22380669, 0.79130951, 0.21223677},
    {2.5, 1.616, -0.4117, -0.792, 0.758, 1.217},
    {0},
};
"""

# Rows refitted here: sampler fluid, file of the published equation (for the
# converter; None: the library's database has the fluid), heat-atlas row for
# the transport (None: the fluid's own transport model), and the reference text
# of word 2 (the publication of the equation of state).
REFITS = {
    "NITROGEN": ("NITROGEN", None, None,
                 "R. Span, E.W. Lemmon, R.T Jacobsen, W. Wagner, A. Yokozeki, J. Phys. Chem. Ref. Data 29 (2000) 1361"),
    "OXYGEN": ("OXYGEN", None, None, "R. Schmidt, W. Wagner, Fluid Phase Equilib. 19 (1985) 175"),
    "ARGON": ("ARGON", None, None, "Ch. Tegeler, R. Span, W. Wagner, J. Phys. Chem. Ref. Data 28 (1999) 779"),
    "CARBON_MONOXIDE": ("USER_CARBONMONOXIDE", "CarbonMonoxide", "CARBON MONOXIDE",
                        "E.W. Lemmon, R. Span, J. Chem. Eng. Data 51 (2006) 785"),
    "CARBON_DIOXIDE": ("CO2", None, None, "R. Span, W. Wagner, J. Phys. Chem. Ref. Data 25 (1996) 1509"),
    "NITROUS_OXIDE": ("NITROUSOXIDE", None, None, "E.W. Lemmon, R. Span, J. Chem. Eng. Data 51 (2006) 785"),
    "SULFUR_DIOXIDE": ("USER_SULFURDIOXIDE", "SulfurDioxide", "SULFUR DIOXIDE",
                       "K. Gao, J. Wu, P. Zhang, E.W. Lemmon, J. Chem. Eng. Data 61 (2016) 2859"),
    "DRYAIR": ("USER_AIR", "Air", None,
               "E.W. Lemmon, R.T Jacobsen, S.G. Penoncello, D.G. Friend, J. Phys. Chem. Ref. Data 29 (2000) 331"),
    "AMMONIA": ("AMMONIA", None, None,
                "K. Gao, J. Wu, I.H. Bell, A.H. Harvey, E.W. Lemmon, J. Phys. Chem. Ref. Data 52 (2023) 013102"),
    "HYDROGEN": ("HYDROGEN", None, None,
                 "J.W. Leachman, R.T Jacobsen, S.G. Penoncello, E.W. Lemmon, J. Phys. Chem. Ref. Data 38 (2009) 721"),
    "METHANE": ("METHANE", None, None, "U. Setzmann, W. Wagner, J. Phys. Chem. Ref. Data 20 (1991) 1061"),
}

BLOCK_NAMES = ["gas cp", "gas thermal conductivity", "gas dynamic viscosity", "liquid density", "liquid cp",
               "liquid thermal conductivity (residual over block 2)",
               "liquid dynamic viscosity (residual over block 3)"]
BOUND = [0.002, 0.03, 0.03, 0.005, 0.005, 0.03, 0.03]
T_GAS_END = 3000.0
T_TRANSPORT_END = 2000.0  # published transport correlations end at or below this
LIQUID_END = 0.9  # of Tc
MIN_SLOPE = 0.3
TAIL_POINTS = 10
PSEUDO_PURE = {"USER_AIR"}  # liquid on the bubble line
GRID_GAS = 60
GRID_LIQUID = 40
NARROW_STEPS = 60


def fail(message):
    raise SystemExit("generate_xtr_data: " + message)


# ------------------------------------------------------------------ algebra

def least_squares(rows, values):
    """min |A x - y| by Householder QR; columns are scaled to unit size first."""
    m, n = len(rows), len(rows[0])
    scale = [max(abs(r[j]) for r in rows) or 1.0 for j in range(n)]
    a = [[r[j] / scale[j] for j in range(n)] + [y] for r, y in zip(rows, values)]
    for k in range(n):
        norm = math.sqrt(sum(a[i][k] ** 2 for i in range(k, m)))
        if norm == 0.0:
            continue
        alpha = -norm if a[k][k] > 0 else norm
        v = [0.0] * m
        v[k] = a[k][k] - alpha
        for i in range(k + 1, m):
            v[i] = a[i][k]
        vv = sum(x * x for x in v[k:])
        if vv == 0.0:
            continue
        for j in range(k, n + 1):
            s = sum(v[i] * a[i][j] for i in range(k, m)) * 2.0 / vv
            for i in range(k, m):
                a[i][j] -= s * v[i]
    x = [0.0] * n
    for k in range(n - 1, -1, -1):
        s = a[k][n] - sum(a[k][j] * x[j] for j in range(k + 1, n))
        x[k] = s / a[k][k] if a[k][k] != 0.0 else 0.0
    return [x[j] / scale[j] for j in range(n)]


def minimax(rows, values, iterations=40):
    """Least squares reweighted towards the smallest largest residual (Lawson)."""
    w = [1.0] * len(rows)
    best = None
    for _ in range(iterations):
        sw = [math.sqrt(x) for x in w]
        c = least_squares([[v * s for v in r] for r, s in zip(rows, sw)], [y * s for y, s in zip(values, sw)])
        res = [abs(sum(a * b for a, b in zip(r, c)) - y) for r, y in zip(rows, values)]
        worst = max(res)
        if best is None or worst < best[0]:
            best = (worst, c)
        total = sum(x * r for x, r in zip(w, res))
        if total == 0.0:
            break
        w = [x * r / total for x, r in zip(w, res)]
    return best[1]


def rounded(c):
    return [float("%.15g" % v) for v in c]


# ----------------------------------------------------------------- forms

def poly(c, y):
    s = 0.0
    for v in reversed(c):
        s = s * y + v
    return s


def xtr(c, y):
    return c[0] + y * (c[1] + y * (c[2] + y * c[3])) + c[4] / (y + c[5])


def value(block, c, T, Tc, gas=None):
    y = T / Tc
    if block == 0:
        return poly(c[:8], y)
    if block <= 4:
        return xtr(c, y)
    return xtr(gas, y) + math.exp(poly(c[:6], y))


# ------------------------------------------------------------------ fits

def fit_block0(points, Tc):
    rows = [[(T / Tc) ** i / v for i in range(8)] for T, v in points]
    return rounded(minimax(rows, [1.0] * len(points)))


def c5_candidates(block, y_hi):
    """Pole positions -c5 outside the validity range [0.1, y_hi] (y_hi = 1 for
    the liquid blocks), with a margin of at least 1 % of the range end."""
    out = []
    for k in range(81):
        s = 10.0 ** (-3 + 5 * k / 80.0)
        out.append(-y_hi * (1.0 + s))          # pole above the range
        if block != 4:
            out.append(-0.1 * (1.0 - s) if s < 0.99 else s - 0.1 * 0.01)  # pole below the range
    return out


def fit_xtr(block, points, Tc, y_hi, tail=()):
    """XTR form with its pole outside the validity range and positive over it;
    where no free fit stays positive up to the range end (data ending well
    before it), c3 and then c2 are held at 0."""
    for free in (4, 3, 2):
        c = fit_xtr_terms(block, points, Tc, y_hi, free, list(tail))
        if c is not None:
            return c
    return None


def xtr_rows(points, Tc, c5, free):
    rows = []
    for T, v in points:
        y = T / Tc
        rows.append([x / v for x in [y ** i for i in range(free)] + [1.0 / (y + c5)]])
    return rows


def xtr_coefficients(x, c5, free):
    return rounded(x[:free] + [0.0] * (4 - free) + [x[free], c5])


def fit_xtr_terms(block, points, Tc, y_hi, free, tail):
    """The fit runs over points and tail; its deviation counts on points only."""
    best = None
    fitted = points + tail
    for c5 in c5_candidates(block, y_hi):
        c = xtr_coefficients(least_squares(xtr_rows(fitted, Tc, c5, free), [1.0] * len(fitted)), c5, free)
        if not positive_over(lambda y: xtr(c, y), 0.1, y_hi):
            continue
        dev = max(abs(xtr(c, T / Tc) / v - 1.0) for T, v in points)
        if best is None or dev < best[0]:
            best = (dev, c)
    if best is None:
        return None
    c5 = best[1][5]
    c = xtr_coefficients(minimax(xtr_rows(fitted, Tc, c5, free), [1.0] * len(fitted)), c5, free)
    if positive_over(lambda y: xtr(c, y), 0.1, y_hi) and \
            max(abs(xtr(c, T / Tc) / v - 1.0) for T, v in points) < best[0]:
        return c
    return best[1]


def fit_residual(points, gas, Tc):
    rows, values = [], []
    for T, v in points:
        r = v - xtr(gas, T / Tc)
        if not r > 0:
            return None
        rows.append([(T / Tc) ** i for i in range(6)])
        values.append(math.log(r))
    return rounded(least_squares(rows, values))


def positive_over(f, y_lo, y_hi):
    for k in range(401):
        y = y_lo + (y_hi - y_lo) * k / 400.0
        try:
            v = f(y)
        except (OverflowError, ZeroDivisionError):
            return False
        if not (v > 0 and math.isfinite(v)):
            return False
    return True


def max_deviation(block, c, points, Tc, gas=None):
    return max(abs(value(block, c, T, Tc, gas) / v - 1.0) for T, v in points)


def transport_tail(points):
    """Points that continue a dilute-gas transport property from the end of
    its data to T_GAS_END as a power of T, with the exponent of the last tenth
    of the data held between 0.5 and 1 (kinetic theory: viscosity and
    conductivity of a dilute gas rise about as T^0.5 to T^1 at high
    temperature). Without them the form, extrapolated over up to three times
    its data range, may fall or rise by orders of magnitude."""
    T_end, v_end = points[-1]
    if T_end >= 0.95 * T_GAS_END:
        return []
    T_ref, v_ref = points[max(0, len(points) - 1 - max(2, len(points) // 10))]
    k = math.log(v_end / v_ref) / math.log(T_end / T_ref)
    k = min(max(k, 0.5), 1.0)
    return [(T, v_end * (T / T_end) ** k) for T in geometric(1.1 * T_end, T_GAS_END, TAIL_POINTS)]


def fit_with_narrowing(block, points, Tc, y_hi, gas=None):
    """Fits a block; narrows its data range in steps of 1 % of the full range,
    at the end nearer the point of largest deviation, until the fit is within
    the bound. Returns (coefficients, points used, largest deviation)."""
    n = len(points)
    lo_T, hi_T = points[0][0], points[-1][0]
    step = 0.01 * (hi_T - lo_T)
    cut_lo = cut_hi = 0
    for _ in range(NARROW_STEPS):
        used = [(T, v) for T, v in points if lo_T + cut_lo * step <= T <= hi_T - cut_hi * step]
        if len(used) < 12:
            break
        if block == 0:
            c = fit_block0(used, Tc)
        elif block <= 4:
            c = fit_xtr(block, used, Tc, y_hi, transport_tail(used) if block in (1, 2) else ())
        else:
            c = fit_residual(used, gas, Tc)
        if c is None or (block == 0 and not positive_over(lambda y: poly(c, y), 0.1, y_hi)):
            cut_hi += 1
            continue
        devs = [abs(value(block, c, T, Tc, gas) / v - 1.0) for T, v in used]
        dev = max(devs)
        if dev <= BOUND[block]:
            return c, used, dev
        worst = used[devs.index(dev)][0]
        # The ideal-gas cp is narrowed at its lower end only: a polynomial in
        # T/Tc extrapolated beyond its upper data end grows without bound,
        # below its lower end it stays near the data.
        if block == 0 or worst - used[0][0] < used[-1][0] - worst:
            cut_lo += 1
        else:
            cut_hi += 1
    fail("block %d (%s) cannot be fitted within %g with %d points" % (block + 1, BLOCK_NAMES[block], BOUND[block], n))


# ------------------------------------------------------------- data sources

def geometric(lo, hi, n):
    return [lo * (hi / lo) ** (k / (n - 1.0)) for k in range(n)]


def linear(lo, hi, n):
    return [lo + (hi - lo) * k / (n - 1.0) for k in range(n)]


def without_generalized_term(alpha0):
    """The ideal part with its generalized Planck-Einstein terms
    n ln(c + d exp(t tau)) replaced by their asymptote n (ln d + t tau), and
    constant and linear power terms moved into the lead term: the form the
    converter writes. The removed heat capacity is added back by
    generalized_cp0_over_R."""
    a1 = a2 = 0.0
    rest = []
    for term in alpha0:
        kind = term["type"]
        if kind == "IdealGasHelmholtzPlanckEinsteinGeneralized":
            for n, t, d in zip(term["n"], term["t"], term["d"]):
                a1 += n * math.log(d)
                a2 += n * t
        elif kind == "IdealGasHelmholtzLead":
            a1 += term["a1"]
            a2 += term["a2"]
        elif kind == "IdealGasHelmholtzPower":
            n_kept, t_kept = [], []
            for n, t in zip(term["n"], term["t"]):
                if t == 0:
                    a1 += n
                elif t == 1:
                    a2 += n
                else:
                    n_kept.append(n)
                    t_kept.append(t)
            rest.append({"type": kind, "n": n_kept, "t": t_kept})
        else:
            rest.append(term)
    return [{"type": "IdealGasHelmholtzLead", "a1": a1, "a2": a2}] + rest


def generalized_cp0_over_R(alpha0, T_red, T):
    """cp0/R of the generalized Planck-Einstein terms at T."""
    out = 0.0
    for term in alpha0:
        if term["type"] == "IdealGasHelmholtzPlanckEinsteinGeneralized":
            for n, t, c, d in zip(term["n"], term["t"], term["c"], term["d"]):
                x = t * T_red / T
                e = math.exp(-x)
                out -= n * x * x * c * d * e / (c * e + d) ** 2
    return out


def published_file(top, file_name):
    path = os.path.join(top, "data", "published", "gas", "coolprop-fluids", file_name + ".json")
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def convert_published(fluids, folder, top):
    """Converts the published files of fluids outside the library's database
    into coefficient files VLEFluid_<NAME>.json in folder."""
    sys.path.insert(0, os.path.join(top, "tools", "helmholtz_database"))
    import bibliography as B  # noqa: E402
    import convert_published_data as C  # noqa: E402
    known_full, known_short = B.full, B.short
    B.full = lambda k: known_full(k) if k in B.REFERENCES else k
    B.short = lambda k: known_short(k) if k in B.REFERENCES else k
    # Air: a pseudo-pure fluid whose transport models have the form of those
    # of nitrogen.
    C.L.PSEUDO_PURE.add("AIR")
    C.L.VISCOSITY_VS1.add("AIR")
    C.L.CONDUCTIVITY_TC1["AIR"] = "TK3"
    C.L.CRITICAL_ENHANCEMENT_TK3.add("AIR")
    src = C.Source(C.DEFAULT_SOURCE)
    for sampler_name, file_name in fluids:
        name = sampler_name[len("USER_"):]
        C.L.DISPLAY.setdefault(name, (file_name, file_name, file_name, "other"))
        published = published_file(top, file_name)
        for eos in published["EOS"]:
            eos["alpha0"] = without_generalized_term(eos["alpha0"])
        src.coolprop[name] = published
        doc, _ = C.build_fluid(name, src)
        C.write_json(os.path.join(folder, "VLEFluid_%s.json" % name), doc)


def sample(sampler, fluid, gas_T, liquid_T, folder):
    args = [sampler]
    if fluid.startswith("USER_"):
        args += ["--data", folder]
    if fluid in PSEUDO_PURE:
        args += ["--bubble"]
    args += [fluid] + ["%.10g" % T for T in gas_T] + ["--"] + ["%.10g" % T for T in liquid_T]
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    gas, liquid = [], []
    for line in out.splitlines():
        f = line.split()
        if f[0] == "G":
            gas.append(tuple(float(x) for x in f[1:]))
        elif f[0] == "L":
            liquid.append(tuple(float(x) for x in f[1:]))
    return gas, liquid


NASA_R = 8.31451  # J/(mol K), the gas constant of the NASA fits


def nasa_cp(top, species):
    """Ideal-gas cp (J/(kg K)) of a species of the NASA table as a function of T."""
    sys.path.insert(0, HERE)
    import convert_nasa  # noqa: E402
    for record in convert_nasa.parse_thermo(os.path.join(top, "data", "published", "gas", "thermo.inp")):
        if convert_nasa.identifier(record["display"]) == species:
            break
    else:
        fail("no NASA species %s" % species)
    intervals = [[float(x) for x in iv] for iv in record["intervals"]]
    M = float(record["molarMass"]) / 1000.0

    def cp(T):
        iv = next((i for i in intervals if i[0] <= T <= i[1]), intervals[-1])
        a = iv[3:8] + iv[8:10]
        return NASA_R / M * sum(c * T ** k for c, k in zip(a, range(-2, 5)))
    return cp


def equation_T_max(top, name):
    fluid, file_name = REFITS[name][0], REFITS[name][1]
    if file_name:
        eos = published_file(top, file_name)["EOS"][0]
    else:
        with open(os.path.join(top, "data", "published", "helmholtz", "coolprop-fluids", fluid + ".json"),
                  encoding="utf-8") as f:
            eos = json.load(f)["EOS"][0]
    return float(eos["T_max"])


def heat_atlas_row(top, name):
    with open(os.path.join(top, "data", "gas", "heat-atlas.json"), encoding="utf-8") as f:
        for row in json.load(f)["rows"]:
            if row["name"] == name:
                return row
    fail("no heat-atlas row %s" % name)


def heat_atlas_value(corr, T):
    c = corr["coefficients"]
    return c[0] + T * (c[1] + T * (c[2] + T * (c[3] + T * c[4])))


def heat_atlas_eta_liquid(corr, T):
    c = corr["coefficients"]
    return math.exp(c[0] + c[1] / T + c[2] * T + c[3] * T * T + c[4] * T ** 3)


def fit_row(top, name, sampler, folder):
    index = [r[0] for r in ROWS].index(name)
    row = ROWS[index]
    Tc, Tt = float(row[4]), float(row[6])
    fluid, _, atlas, reference = REFITS[name]
    y_gas = T_GAS_END / Tc
    gas_T = geometric(Tt, T_GAS_END, GRID_GAS)
    liquid_T = linear(Tt, LIQUID_END * Tc, GRID_LIQUID)
    gas, liquid = sample(sampler, fluid, gas_T, liquid_T, folder)
    if REFITS[name][1]:
        eos = published_file(top, REFITS[name][1])["EOS"][0]
        R = eos["gas_constant"] / eos["molar_mass"]
        T_red = eos["STATES"]["reducing"]["T"]
        gas = [(g[0], g[1] + R * generalized_cp0_over_R(eos["alpha0"], T_red, g[0])) + tuple(g[2:]) for g in gas]
    # The ideal-gas cp of the equation within its temperature range and while
    # it stays within the cp bound of the NASA table (from 300 K on), above
    # that the NASA table: the ideal parts of some equations leave the
    # statistical-mechanics values of the species (methane by 0.4 % at
    # 600 K, the library's ammonia by 4 % at 725 K and 14 % at 2000 K).
    cp_nasa = nasa_cp(top, row[2])
    T_switch = equation_T_max(top, name)
    for g in gas:
        if 300 <= g[0] < T_switch and abs(g[1] / cp_nasa(g[0]) - 1) > BOUND[0]:
            T_switch = g[0]
            break
    eos_source = "ideal part of the reference equation of state (%s)" % reference
    if T_switch < T_GAS_END:
        eos_source += " below %.6g K, from there the NASA Glenn table (McBride et al., NASA/TP-2002-211556)" % T_switch
    data = [None] * 7
    data[0] = ([(g[0], g[1] if g[0] < T_switch else cp_nasa(g[0])) for g in gas], eos_source)
    liquid_source = "saturated liquid of the reference equation of state (%s)" % reference
    data[3] = ([(l[0], l[1]) for l in liquid], liquid_source)
    data[4] = ([(l[0], l[2]) for l in liquid], liquid_source)
    model = "the published file's transport model, converted" if REFITS[name][1] else \
        "transport model of the library's fluid database"
    if atlas is None:
        transport = model + ", dilute-gas limit"
        # The gas transport from the triple point to the end of the model's
        # range: at most T_TRANSPORT_END, and before the model answers nothing
        # or turns over (above 1.5 Tc a dilute-gas value rises at least as
        # T^0.3; the published dilute-gas polynomials of some media bend down
        # beyond their range).
        def contiguous(column):
            out = []
            for g in gas:
                if g[0] > T_TRANSPORT_END * (1 + 1e-12) or g[column] <= 0:
                    break
                if out and g[0] > 1.5 * Tc and \
                        math.log(g[column] / out[-1][1]) < MIN_SLOPE * math.log(g[0] / out[-1][0]):
                    break
                out.append((g[0], g[column]))
            return out
        data[1] = (contiguous(3), transport)
        data[2] = (contiguous(2), transport)
        liquid_transport = "saturated liquid, " + model
        data[5] = ([(l[0], l[4]) for l in liquid if l[4] > 0], liquid_transport)
        data[6] = ([(l[0], l[3]) for l in liquid if l[3] > 0], liquid_transport)
    else:
        a = heat_atlas_row(top, atlas)["correlations"]
        gas_hi = min(1000.0, T_TRANSPORT_END)
        gas_Tt = geometric(Tt, gas_hi, GRID_GAS // 2)
        src = "heat-atlas row %s, %%s (data/gas/heat-atlas.json)" % atlas
        data[1] = ([(T, heat_atlas_value(a["lambda_gas"], T)) for T in gas_Tt], src % "gas conductivity")
        data[2] = ([(T, heat_atlas_value(a["eta_gas"], T)) for T in gas_Tt], src % "gas viscosity")
        lo, hi = a["eta_liq"]["range"] or (Tt, LIQUID_END * Tc)
        liq_T = linear(max(lo, Tt), min(hi, LIQUID_END * Tc), GRID_LIQUID)
        data[5] = ([(T, heat_atlas_value(a["lambda_liq"], T)) for T in liq_T], src % "liquid conductivity")
        data[6] = ([(T, heat_atlas_eta_liquid(a["eta_liq"], T)) for T in liq_T], src % "liquid viscosity")
    blocks = [None] * 7
    for b in range(7):
        points, source = data[b]
        if len(points) < 12:
            fail("%s block %d: only %d data points" % (name, b + 1, len(points)))
        gas_block = None
        if b >= 5:
            gas_block = blocks[b - 4]["coefficients"]
        y_hi = 1.0 if b in (3, 4) else y_gas
        c, used, dev = fit_with_narrowing(b, points, Tc, y_hi, gas_block)
        valid_hi = Tc if b in (3, 4) else T_GAS_END
        blocks[b] = {
            "block": b + 1, "quantity": BLOCK_NAMES[b], "source": source,
            "validity": [float("%.15g" % (0.1 * Tc)), valid_hi],
            "data": [float("%.10g" % used[0][0]), float("%.10g" % used[-1][0])],
            "max_deviation": float("%.3g" % dev), "coefficients": c,
        }
        print("%-16s block %d  %8.3f-%8.3f K  deviation %.3g %%" % (name, b + 1, used[0][0], used[-1][0],
                                                                     100 * dev))
    return {"name": name, "reference": reference, "blocks": blocks}


def fit_all(top, sampler):
    out = []
    with tempfile.TemporaryDirectory() as folder:
        convert_published([(v[0], v[1]) for v in REFITS.values() if v[1]], folder, top)
        for name in REFITS:
            out.append(fit_row(top, name, sampler, folder))
    return out


# ------------------------------------------------------------------ writing

def number(v):
    if isinstance(v, str):
        return v
    if v == int(v) and abs(v) < 1e15:
        return "%d" % v
    return repr(v)


def block_text(header, coefficients):
    return "{%s,\n       {%s}}" % (", ".join(number(h) for h in header),
                                   ", ".join(number(c) for c in coefficients))


def generate(blocks_doc):
    fitted = {r["name"]: r for r in blocks_doc["rows"]}
    lines = []
    for index, row in enumerate(ROWS):
        name, display, nasa = row[0], row[1], row[2]
        head = '    {"%s", "%s", "%s", "%s", %s, %s, %s, %s, %s, %s, %s, %s, %s,' % (
            name, display, WATER_REFERENCE if index == WATER_ROW else
            fitted[name]["reference"] if name in fitted else "", nasa, *row[3:12])
        if index == WATER_ROW:
            blocks = [block_text(h, c) for h, c in WATER_BLOCKS]
        elif name in fitted:
            blocks = [block_text(b["validity"] + b["data"], b["coefficients"]) for b in fitted[name]["blocks"]]
        else:
            lines.append(head + " XTR_NO_BLOCKS},")
            continue
        lines.append(head + "\n     {" + ",\n      ".join(blocks) + "}},")
    return HEADER + "\n".join(lines) + "\n};\n\n" + REFPROP_TEXT + "// clang-format on\n" + FOOTER


HEADER = """// Generated by tools/gas/generate_xtr_data.py from data/gas/xtr-blocks.json; do not edit.
// XTR gas table. Constants of the twelve rows and the WATER blocks as the data
// set gives them; the blocks of the other rows refitted to the reference
// equations their word 2 names (rows without blocks: all zero,
// XTR_rowHasBlocks false). The REFPROPCPPMODEL fits as the data set gives
// them.
#include "substances/XTRData.h"

#include "framework/MediumServices.h"

namespace {
constexpr XTRBlock kNone = {};
#define XTR_NO_BLOCKS {kNone, kNone, kNone, kNone, kNone, kNone, kNone}
}  // namespace

extern const int XTR_NumberOfMediums = 12;

// clang-format off
extern const XTRRow SKS[12] = {
"""

FOOTER = """
bool XTR_rowHasBlocks(int row) {
    return row >= 0 && row < XTR_NumberOfMediums && SKS[row].block[XTR_BLOCK_CP_GAS].T_maxValid > 0;
}

const char* XTR_mediumName(int row) { return row >= 0 && row < XTR_NumberOfMediums ? SKS[row].name : nullptr; }
"""

DESCRIPTION = ("Coefficient blocks 1-7 of the XTR gas rows refitted by tools/gas/generate_xtr_data.py to the "
               "reference equations of state and transport models named per block (source), evaluated with the "
               "library's Helmholtz code; validity and data are the block headers (K); max_deviation is the "
               "largest relative deviation of the block from its data over the data range. WATER keeps the data "
               "set's own blocks and is not listed.")


def json_text(rows):
    return json.dumps({"description": DESCRIPTION, "rows": rows}, indent=1) + "\n"


DOC_BEGIN = "<!-- XTR blocks: written by tools/gas/generate_xtr_data.py -->"
DOC_END = "<!-- end of XTR blocks -->"


def doc_table(doc):
    out = [DOC_BEGIN, "", "| row | block | source | data range [K] | largest deviation |", "|---|---|---|---|---|"]
    for row in doc["rows"]:
        for b in row["blocks"]:
            out.append("| %s | %d %s | %s | %g-%g | %.2g %% |" % (
                row["name"], b["block"], b["quantity"], b["source"], b["data"][0], b["data"][1],
                100 * b["max_deviation"]))
    out += ["", DOC_END]
    return "\n".join(out)


def with_table(text, table):
    if DOC_BEGIN not in text or DOC_END not in text:
        fail("docs/gas-data.md has no XTR block section")
    return text[:text.index(DOC_BEGIN)] + table + text[text.index(DOC_END) + len(DOC_END):]


def main(argv):
    args = argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    sampler = None
    if args and args[0] == "--fit":
        if len(args) < 2:
            fail("--fit needs the sampler executable")
        sampler = os.path.abspath(args[1])
        args = args[2:]
    top = os.path.abspath(args[0] if args else os.path.join(HERE, "..", ".."))
    json_path = os.path.join(top, "data", "gas", "xtr-blocks.json")
    if sampler:
        text = json_text(fit_all(top, sampler))
        with open(json_path, "w", encoding="utf-8") as f:
            f.write(text)
    with open(json_path, encoding="utf-8") as f:
        doc = json.load(f)
    doc_path = os.path.join(top, "docs", "gas-data.md")
    with open(doc_path, encoding="utf-8") as f:
        doc_text = with_table(f.read(), doc_table(doc))
    targets = [(os.path.join(top, "src", "substances", "XTRData.cpp"), generate(doc)), (doc_path, doc_text)]
    if check:
        for path, text in targets:
            with open(path, encoding="utf-8") as f:
                if f.read() != text:
                    print("%s is not what the generator makes of %s" % (path, json_path))
                    return 1
        print("XTR table is up to date")
        return 0
    for path, text in targets:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
