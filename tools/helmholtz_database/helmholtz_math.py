"""Numerical helpers of the fluid-database converter.

Evaluates residual Helmholtz energies given as typed term lists (the layout of
the published-data files) with derivatives in the reduced density, finds the
critical point of an equation of state, solves for the density at a given
pressure, evaluates Chebyshev saturation expansions and fits ancillary
equations by linear least squares. Plain Python, no third-party packages.
"""

import math


# ---------------------------------------------------------------- Taylor jets

class Jet:
    """Truncated Taylor series f(x0 + h) = sum c[k] h^k, k = 0..ORDER."""

    ORDER = 4
    __slots__ = ("c",)

    def __init__(self, c):
        self.c = c

    @classmethod
    def variable(cls, x0):
        c = [0.0] * (cls.ORDER + 1)
        c[0] = x0
        if cls.ORDER >= 1:
            c[1] = 1.0
        return cls(c)

    @classmethod
    def constant(cls, v):
        c = [0.0] * (cls.ORDER + 1)
        c[0] = v
        return cls(c)

    def derivative(self, k):
        return self.c[k] * math.factorial(k)

    def _lift(self, other):
        return other if isinstance(other, Jet) else Jet.constant(float(other))

    def __add__(self, other):
        o = self._lift(other)
        return Jet([a + b for a, b in zip(self.c, o.c)])

    __radd__ = __add__

    def __neg__(self):
        return Jet([-a for a in self.c])

    def __sub__(self, other):
        return self + (-self._lift(other))

    def __rsub__(self, other):
        return self._lift(other) - self

    def __mul__(self, other):
        if not isinstance(other, Jet):
            return Jet([a * other for a in self.c])
        n = len(self.c)
        out = [0.0] * n
        for i in range(n):
            if self.c[i] == 0.0:
                continue
            for j in range(n - i):
                out[i + j] += self.c[i] * other.c[j]
        return Jet(out)

    __rmul__ = __mul__

    def exp(self):
        n = len(self.c)
        out = [0.0] * n
        out[0] = math.exp(self.c[0])
        for k in range(1, n):
            s = 0.0
            for j in range(1, k + 1):
                s += j * self.c[j] * out[k - j]
            out[k] = s / k
        return Jet(out)

    def log(self):
        n = len(self.c)
        out = [0.0] * n
        out[0] = math.log(self.c[0])
        for k in range(1, n):
            s = self.c[k]
            for j in range(1, k):
                s -= j * out[j] * self.c[k - j] / k
            out[k] = s / self.c[0]
        return Jet(out)

    def __pow__(self, exponent):
        if isinstance(exponent, int) or float(exponent).is_integer():
            e = int(exponent)
            if e == 0:
                return Jet.constant(1.0)
            if e < 0:
                return Jet.constant(1.0) / (self ** (-e))
            result = None
            base = self
            while e:
                if e & 1:
                    result = base if result is None else result * base
                e >>= 1
                if e:
                    base = base * base
            return result
        return (self.log() * float(exponent)).exp()

    def reciprocal(self):
        n = len(self.c)
        out = [0.0] * n
        out[0] = 1.0 / self.c[0]
        for k in range(1, n):
            s = 0.0
            for j in range(1, k + 1):
                s += self.c[j] * out[k - j]
            out[k] = -s / self.c[0]
        return Jet(out)

    def __truediv__(self, other):
        if not isinstance(other, Jet):
            return self * (1.0 / other)
        return self * other.reciprocal()

    def __rtruediv__(self, other):
        return self._lift(other) * self.reciprocal()


# ------------------------------------------------------ residual term lists

def residual_jet(terms, delta, tau):
    """Residual Helmholtz energy as a Jet in delta at fixed tau.

    terms: list of typed term groups of the published-data layout
    (ResidualHelmholtzPower, ResidualHelmholtzGaussian,
    ResidualHelmholtzNonAnalytic, ResidualHelmholtzExponential).
    """
    d = Jet.variable(delta)
    total = Jet.constant(0.0)
    for group in terms:
        kind = group["type"]
        if kind == "ResidualHelmholtzPower":
            for n, dd, t, l in zip(group["n"], group["d"], group["t"], group["l"]):
                term = (d ** int(dd)) * (n * tau ** t)
                if l:
                    term = term * (-(d ** int(l))).exp()
                total = total + term
        elif kind == "ResidualHelmholtzExponential":
            for n, dd, t, g, l in zip(group["n"], group["d"], group["t"], group["g"], group["l"]):
                term = (d ** int(dd)) * (n * tau ** t) * (-(d ** int(l)) * g).exp()
                total = total + term
        elif kind == "ResidualHelmholtzGaussian":
            for n, dd, t, eta, eps, beta, gam in zip(group["n"], group["d"], group["t"], group["eta"],
                                                     group["epsilon"], group["beta"], group["gamma"]):
                arg = (d - eps) * (d - eps) * (-eta) + (-beta * (tau - gam) ** 2)
                total = total + (d ** int(dd)) * (n * tau ** t) * arg.exp()
        elif kind == "ResidualHelmholtzNonAnalytic":
            for n, a, b, beta, A, B, C, D in zip(group["n"], group["a"], group["b"], group["beta"], group["A"],
                                                 group["B"], group["C"], group["D"]):
                sq = (d - 1.0) * (d - 1.0)
                theta = (sq ** (1.0 / (2.0 * beta))) * A + (1.0 - tau)
                Delta = theta * theta + (sq ** a) * B
                psi = (sq * (-C) + (-D * (tau - 1.0) ** 2)).exp()
                total = total + (Delta ** b) * d * psi * n
        else:
            raise ValueError("residual term type %s cannot be evaluated" % kind)
    return total


def residual_derivatives(terms, delta, tau):
    """alphar and its first four delta-derivatives."""
    j = residual_jet(terms, delta, tau)
    return [j.derivative(k) for k in range(Jet.ORDER + 1)]


def pressure(terms, R, rho_red, T_red, rho, T):
    """Pressure (Pa) at molar density rho (mol/m3) and T (K)."""
    delta = rho / rho_red
    a = residual_derivatives(terms, delta, T_red / T)
    return rho * R * T * (1.0 + delta * a[1])


def critical_conditions(terms, delta, tau):
    """(dp/ddelta, d2p/ddelta2) divided by rho_red R T, and their delta-derivatives."""
    a = residual_derivatives(terms, delta, tau)
    f1 = 1.0 + 2.0 * delta * a[1] + delta * delta * a[2]
    f2 = 2.0 * a[1] + 4.0 * delta * a[2] + delta * delta * a[3]
    df1 = 2.0 * a[1] + 4.0 * delta * a[2] + delta * delta * a[3]
    df2 = 6.0 * a[2] + 6.0 * delta * a[3] + delta * delta * a[4]
    return f1, f2, df1, df2


def critical_point(terms, R, T_red, rho_red, T_start=None, rho_start=None):
    """Critical point (T, rho, p) where dp/drho = d2p/drho2 = 0, by Newton
    iteration in (tau, delta); the tau-derivatives are central differences."""
    tau = T_red / T_start if T_start else 1.0
    delta = rho_start / rho_red if rho_start else 1.0
    for _ in range(200):
        f1, f2, df1d, df2d = critical_conditions(terms, delta, tau)
        h = 1e-6 * tau
        p1, p2, _, _ = critical_conditions(terms, delta, tau + h)
        m1, m2, _, _ = critical_conditions(terms, delta, tau - h)
        df1t = (p1 - m1) / (2 * h)
        df2t = (p2 - m2) / (2 * h)
        det = df1d * df2t - df1t * df2d
        if det == 0.0:
            raise ArithmeticError("singular critical-point iteration")
        dd = (f1 * df2t - df1t * f2) / det
        dt = (df1d * f2 - f1 * df2d) / det
        # Damped step, at most 5 % in either variable.
        scale = 1.0
        for step, value in ((dd, delta), (dt, tau)):
            if abs(step) > 0.05 * value:
                scale = min(scale, 0.05 * value / abs(step))
        delta -= scale * dd
        tau -= scale * dt
        # The density of the critical point is determined far less sharply
        # than its temperature (the conditions are flat in delta).
        if abs(dd) < 1e-9 * delta and abs(dt) < 1e-13 * tau:
            break
    else:
        raise ArithmeticError("critical-point iteration did not converge")
    T = T_red / tau
    rho = delta * rho_red
    return T, rho, pressure(terms, R, rho_red, T_red, rho, T)


def density_at_pressure(terms, R, T_red, rho_red, T, p, rho_start):
    """Density (mol/m3) with pressure p at temperature T, Newton from rho_start;
    None when the iteration leaves the mechanically stable branch."""
    rho = rho_start
    tau = T_red / T
    for _ in range(100):
        delta = rho / rho_red
        a = residual_derivatives(terms, delta, tau)
        value = rho * R * T * (1.0 + delta * a[1])
        slope = R * T * (1.0 + 2.0 * delta * a[1] + delta * delta * a[2])
        if not slope > 0.0:
            return None
        step = (value - p) / slope
        step = max(min(step, 0.2 * rho), -0.2 * rho)
        rho -= step
        if abs(step) < 1e-13 * rho:
            return rho
    return None


# ------------------------------------------------ Chebyshev saturation curves

def chebyshev_value(expansions, T):
    """Value of a piecewise Chebyshev expansion (list of {coef, xmin, xmax})."""
    lo = min(e["xmin"] for e in expansions)
    hi = max(e["xmax"] for e in expansions)
    if lo * (1 - 1e-12) <= T < lo:
        T = lo
    elif hi < T <= hi * (1 + 1e-12):
        T = hi
    for e in expansions:
        if e["xmin"] <= T <= e["xmax"]:
            x = (2.0 * T - (e["xmax"] + e["xmin"])) / (e["xmax"] - e["xmin"])
            b1 = b2 = 0.0
            coef = e["coef"]
            for c in reversed(coef[1:]):
                b1, b2 = 2.0 * x * b1 - b2 + c, b1
            return x * b1 - b2 + coef[0]
    raise ValueError("temperature %r outside the expansion range" % T)


def bisect(f, lo, hi, tol=1e-12):
    flo = f(lo)
    fhi = f(hi)
    if flo == 0.0:
        return lo
    if fhi == 0.0:
        return hi
    if (flo > 0) == (fhi > 0):
        raise ValueError("no sign change in the bracket")
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        fm = f(mid)
        if (fm > 0) == (flo > 0):
            lo, flo = mid, fm
        else:
            hi = mid
        if hi - lo < tol * abs(mid):
            break
    return 0.5 * (lo + hi)


# ------------------------------------------------------------- least squares

def least_squares(rows, values):
    """Solves min |A x - y| by Householder QR (A given as a list of rows)."""
    m = len(rows)
    n = len(rows[0])
    a = [list(r) + [y] for r, y in zip(rows, values)]
    for k in range(n):
        norm = math.sqrt(sum(a[i][k] ** 2 for i in range(k, m)))
        if norm == 0.0:
            raise ArithmeticError("rank-deficient fit")
        alpha = -norm if a[k][k] > 0 else norm
        v = [0.0] * m
        v[k] = a[k][k] - alpha
        for i in range(k + 1, m):
            v[i] = a[i][k]
        vnorm2 = sum(v[i] ** 2 for i in range(k, m))
        if vnorm2 == 0.0:
            continue
        for j in range(k, n + 1):
            s = sum(v[i] * a[i][j] for i in range(k, m))
            f = 2.0 * s / vnorm2
            for i in range(k, m):
                a[i][j] -= f * v[i]
    x = [0.0] * n
    for k in reversed(range(n)):
        s = a[k][n] - sum(a[k][j] * x[j] for j in range(k + 1, n))
        x[k] = s / a[k][k]
    return x
