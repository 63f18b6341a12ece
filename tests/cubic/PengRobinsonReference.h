// An independent phase-equilibrium reference for binary mixtures with the
// Peng-Robinson equation of state, written for the tests from the textbook
// equations (it shares no code with the library's cubic solver):
// - the exact Peng-Robinson constants Omega_a, Omega_b and m(omega),
//   one-fluid mixing with a symmetric k_ij;
// - every real root of the cubic in Z found from the turning points of the
//   polynomial; a phase takes the root of lowest Gibbs energy;
// - the bubble and the dew branch of the phase envelope of a feed z, each
//   traced from a low pressure up to the neighbourhood of the critical point
//   (Newton on ln K1, ln K2, ln T, ln p with the fastest-changing variable
//   specified), and every crossing of a given pressure solved to 1e-12; a
//   crossing whose feed phase is the denser one is a bubble point, else a
//   dew point. The trivial solution K = 1 never enters: the traced branches
//   keep clear of it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pr_reference {

struct Component {
    double Tc, pc, omega;  // K, Pa, -
};

// One saturation point of the feed at the searched pressure.
struct SaturationPoint {
    double T;                // K
    double incipient[2];     // mole fractions of the incipient phase
    double dFeed, dOther;    // molar densities, mol/m3
    bool bubble;             // the feed is the denser phase
};

class Binary {
public:
    Binary(Component a, Component b, double R, double kij) : c_{a, b}, R_(R), kij_(kij) {
        for (int i = 0; i < 2; ++i) {
            ac_[i] = kOmegaA * R * R * c_[i].Tc * c_[i].Tc / c_[i].pc;
            b_[i] = kOmegaB * R * c_[i].Tc / c_[i].pc;
            const double w = c_[i].omega;
            m_[i] = 0.37464 + 1.54226 * w - 0.26992 * w * w;
        }
    }

    // ln phi_i and Z of composition x (mole fractions, need not sum to 1) at
    // (T, p) on the root of lowest Gibbs energy (root 0), the smallest root
    // (root -1) or the largest (root 1).
    double lnPhi(double T, double p, const double* xIn, double* lnphi, int root = 0) const {
        const double s = xIn[0] + xIn[1];
        const double x[2] = {xIn[0] / s, xIn[1] / s};
        double a[2], aij[2][2];
        for (int i = 0; i < 2; ++i) {
            const double f = 1 + m_[i] * (1 - std::sqrt(T / c_[i].Tc));
            a[i] = ac_[i] * f * f;
        }
        double am = 0, bm = 0;
        for (int i = 0; i < 2; ++i) {
            bm += x[i] * b_[i];
            for (int j = 0; j < 2; ++j) {
                aij[i][j] = std::sqrt(a[i] * a[j]) * (i == j ? 1 : 1 - kij_);
                am += x[i] * x[j] * aij[i][j];
            }
        }
        const double A = am * p / (R_ * R_ * T * T), B = bm * p / (R_ * T);
        double roots[3];
        const int n = realRoots(A, B, roots);
        double best = 0, bestG = 1e300;
        for (int k = 0; k < n; ++k) {
            // Residual Gibbs energy / RT (the ideal part is the same for all roots).
            double l[2];
            lnPhiAt(roots[k], A, B, am, bm, x, aij, l);
            const double G = root == 0 ? x[0] * l[0] + x[1] * l[1] : -root * roots[k];
            if (G < bestG) {
                bestG = G;
                best = roots[k];
                lnphi[0] = l[0];
                lnphi[1] = l[1];
            }
        }
        return best;
    }

    // Molar density of composition x at (T, p) on its stable root.
    double molarDensity(double T, double p, const double* x) const {
        double l[2];
        const double Z = lnPhi(T, p, x, l);
        return p / (Z * R_ * T);
    }

    // Every saturation point of feed z (mole fractions) at pressure p, found
    // along the two branches of the envelope traced from pressure p0 (below p).
    std::vector<SaturationPoint> saturationPoints(const double* z, double p, double p0) const {
        std::vector<SaturationPoint> out;
        for (bool bubble : {true, false}) {
            const std::vector<std::array<double, 4>> trace = branch(z, p0, bubble);
            crossings(z, p, trace, out);
        }
        return out;
    }

    // The tie line at (T, p) from start K-values (liquid x, vapour y in
    // mole fractions); false when Newton on ln K1, ln K2 does not converge
    // or ends on the trivial solution.
    bool tieLine(double T, double p, const double* Kstart, double* x, double* y) const {
        double u[2] = {std::log(Kstart[0]), std::log(Kstart[1])};
        auto residual = [&](const double* v, double* F) {
            const double K1 = std::exp(v[0]), K2 = std::exp(v[1]);
            const double x1 = (1 - K2) / (K1 - K2);
            const double xl[2] = {x1, 1 - x1}, yv[2] = {K1 * x1, 1 - K1 * x1};
            if (!(x1 > 0 && x1 < 1 && yv[0] > 0 && yv[0] < 1)) return false;
            double lx[2], ly[2];
            lnPhi(T, p, xl, lx);
            lnPhi(T, p, yv, ly);
            F[0] = v[0] + ly[0] - lx[0];
            F[1] = v[1] + ly[1] - lx[1];
            return std::isfinite(F[0]) && std::isfinite(F[1]);
        };
        for (int it = 0; it < 50; ++it) {
            double F[2];
            if (!residual(u, F)) return false;
            if (std::fabs(F[0]) + std::fabs(F[1]) < 1e-14) break;
            double J[2][2];
            for (int j = 0; j < 2; ++j) {
                double v[2] = {u[0], u[1]}, G[2];
                const double h = 1e-7;
                v[j] += h;
                if (!residual(v, G)) return false;
                J[0][j] = (G[0] - F[0]) / h;
                J[1][j] = (G[1] - F[1]) / h;
            }
            const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
            if (det == 0) return false;
            u[0] -= (F[0] * J[1][1] - F[1] * J[0][1]) / det;
            u[1] -= (J[0][0] * F[1] - J[1][0] * F[0]) / det;
        }
        double F[2];
        if (!residual(u, F) || std::fabs(F[0]) + std::fabs(F[1]) > 1e-11) return false;
        if (std::fabs(u[0]) < 1e-7 && std::fabs(u[1]) < 1e-7) return false;
        const double K1 = std::exp(u[0]), K2 = std::exp(u[1]);
        x[0] = (1 - K2) / (K1 - K2);
        x[1] = 1 - x[0];
        y[0] = K1 * x[0];
        y[1] = 1 - y[0];
        return true;
    }

private:
    static constexpr double kOmegaA = 0.45723552892138218938;
    static constexpr double kOmegaB = 0.077796073903888455972;

    // The points of a traced branch at pressure p, solved to 1e-12.
    void crossings(const double* z, double p, const std::vector<std::array<double, 4>>& trace,
                   std::vector<SaturationPoint>& out) const {
        const double target = std::log(p);
        for (size_t k = 0; k + 1 < trace.size(); ++k) {
            const double a = trace[k][3] - target, b = trace[k + 1][3] - target;
            if (a * b > 0 || (a == 0 && k > 0)) continue;
            const double f = a == b ? 0 : a / (a - b);
            std::array<double, 4> X;
            for (int i = 0; i < 4; ++i) X[i] = trace[k][i] + f * (trace[k + 1][i] - trace[k][i]);
            if (!correct(z, X, 3, target)) continue;
            if (std::fabs(X[0]) < 1e-9 && std::fabs(X[1]) < 1e-9) continue;
            SaturationPoint s;
            s.T = std::exp(X[2]);
            const double y[2] = {std::exp(X[0]) * z[0], std::exp(X[1]) * z[1]};
            s.incipient[0] = y[0] / (y[0] + y[1]);
            s.incipient[1] = y[1] / (y[0] + y[1]);
            s.dFeed = molarDensity(s.T, p, z);
            s.dOther = molarDensity(s.T, p, s.incipient);
            s.bubble = s.dFeed > s.dOther;
            bool known = false;
            for (const SaturationPoint& o : out) known = known || std::fabs(o.T - s.T) < 1e-7;
            if (!known) out.push_back(s);
        }
    }

    // Real roots Z > B of Z^3 - (1 - B) Z^2 + (A - 3B^2 - 2B) Z - (AB - B^2 - B^3),
    // bracketed between the turning points of the polynomial and polished.
    static int realRoots(double A, double B, double* roots) {
        const double c2 = -(1 - B), c1 = A - 3 * B * B - 2 * B, c0 = -(A * B - B * B - B * B * B);
        auto f = [&](double z) { return ((z + c2) * z + c1) * z + c0; };
        auto df = [&](double z) { return (3 * z + 2 * c2) * z + c1; };
        std::vector<double> edges = {B};
        const double disc = c2 * c2 - 3 * c1;
        if (disc > 0) {
            const double r = std::sqrt(disc);
            for (double t : {(-c2 - r) / 3, (-c2 + r) / 3})
                if (t > B) edges.push_back(t);
        }
        double hi = std::max(1.0, edges.back()) * 2 + 1;
        while (f(hi) < 0) hi *= 2;
        edges.push_back(hi);
        int n = 0;
        for (size_t k = 0; k + 1 < edges.size(); ++k) {
            double lo = edges[k], up = edges[k + 1];
            double flo = f(lo), fup = f(up);
            if (flo == 0) {
                if (k > 0) roots[n++] = lo;
                continue;
            }
            if (flo * fup > 0) continue;
            for (int it = 0; it < 200 && up - lo > 1e-15 * up; ++it) {
                const double mid = 0.5 * (lo + up), fm = f(mid);
                if (fm * flo > 0) {
                    lo = mid;
                    flo = fm;
                } else {
                    up = mid;
                }
            }
            double z = 0.5 * (lo + up);
            for (int it = 0; it < 3; ++it) {
                const double d = df(z);
                if (d != 0) z -= f(z) / d;
            }
            roots[n++] = z;
        }
        return n;
    }

    void lnPhiAt(double Z, double A, double B, double am, double bm, const double* x, const double (*aij)[2],
                 double* l) const {
        const double s2 = std::sqrt(2.0);
        const double logTerm = std::log((Z + (1 + s2) * B) / (Z + (1 - s2) * B));
        for (int i = 0; i < 2; ++i) {
            const double sum = x[0] * aij[i][0] + x[1] * aij[i][1];
            l[i] = b_[i] / bm * (Z - 1) - std::log(Z - B) - A / (2 * s2 * B) * (2 * sum / am - b_[i] / bm) * logTerm;
        }
    }

    // Envelope equations at X = (ln K1, ln K2, ln T, ln p), feed z the phase
    // of composition z, incipient phase K z.
    void equations(const double* z, const std::array<double, 4>& X, double* F) const {
        const double T = std::exp(X[2]), p = std::exp(X[3]);
        const double y[2] = {std::exp(X[0]) * z[0], std::exp(X[1]) * z[1]};
        double lf[2], ly[2];
        lnPhi(T, p, z, lf);
        lnPhi(T, p, y, ly);
        F[0] = X[0] + ly[0] - lf[0];
        F[1] = X[1] + ly[1] - lf[1];
        F[2] = y[0] + y[1] - 1;
    }

    // Newton with variable `spec` held at `value`; true when converged.
    bool correct(const double* z, std::array<double, 4>& X, int spec, double value) const {
        X[spec] = value;
        double residual = 1e300;
        for (int it = 0; it < 30; ++it) {
            double F[4], J[4][4];
            equations(z, X, F);
            F[3] = 0;
            residual = std::fabs(F[0]) + std::fabs(F[1]) + std::fabs(F[2]);
            if (!std::isfinite(residual)) return false;
            if (residual < 1e-14) return true;
            for (int j = 0; j < 4; ++j) {
                std::array<double, 4> Y = X;
                const double h = 1e-7 * std::max(1.0, std::fabs(X[j]));
                Y[j] += h;
                double G[3];
                equations(z, Y, G);
                for (int i = 0; i < 3; ++i) J[i][j] = (G[i] - F[i]) / h;
                J[3][j] = j == spec ? 1 : 0;
            }
            double d[4];
            if (!solve4(J, F, d)) return false;
            double step = 0;
            for (int j = 0; j < 4; ++j) {
                X[j] -= d[j];
                step = std::max(step, std::fabs(d[j]));
            }
            if (!(step < 10)) return false;
            if (step < 1e-13) break;
        }
        double F[3];
        equations(z, X, F);
        return std::fabs(F[0]) + std::fabs(F[1]) + std::fabs(F[2]) < 1e-11;
    }

    static bool solve4(double (*J)[4], const double* F, double* d) {
        double M[4][5];
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) M[i][j] = J[i][j];
            M[i][4] = F[i];
        }
        for (int c = 0; c < 4; ++c) {
            int pivot = c;
            for (int i = c + 1; i < 4; ++i)
                if (std::fabs(M[i][c]) > std::fabs(M[pivot][c])) pivot = i;
            if (M[pivot][c] == 0 || !std::isfinite(M[pivot][c])) return false;
            for (int j = 0; j < 5; ++j) std::swap(M[c][j], M[pivot][j]);
            for (int i = 0; i < 4; ++i) {
                if (i == c) continue;
                const double f = M[i][c] / M[c][c];
                for (int j = c; j < 5; ++j) M[i][j] -= f * M[c][j];
            }
        }
        for (int i = 0; i < 4; ++i) d[i] = M[i][4] / M[i][i];
        return true;
    }

    // One branch of the envelope of feed z, as a list of points: the dew
    // branch (feed the vapour) or the bubble branch, traced from the point
    // at pressure p0 up to the neighbourhood of the critical point, where
    // the two branches meet (ln K within 1e-3 of 0). A bubble branch whose
    // start is no vapour-liquid point (the liquid-liquid splits the equation
    // shows for some mixtures at low temperatures) starts at a higher
    // pressure.
    std::vector<std::array<double, 4>> branch(const double* z, double p0, bool bubble) const {
        std::vector<std::array<double, 4>> points;
        std::array<double, 4> X;
        for (int attempt = 0;; ++attempt, p0 *= 2) {
            if (attempt == 8) return points;
            // Start: Wilson's K-values, the temperature where sum z K = 1
            // (bubble) or sum z / K = 1 (dew).
            auto wilson = [&](double T, int i) {
                return c_[i].pc / p0 * std::exp(5.373 * (1 + c_[i].omega) * (1 - c_[i].Tc / T));
            };
            double lo = 20, hi = 2000;
            for (int it = 0; it < 200; ++it) {
                const double T = 0.5 * (lo + hi);
                const double sum = bubble ? z[0] * wilson(T, 0) + z[1] * wilson(T, 1)
                                          : z[0] / wilson(T, 0) + z[1] / wilson(T, 1);
                if ((sum > 1) == bubble)
                    hi = T;
                else
                    lo = T;
            }
            const double T0 = 0.5 * (lo + hi), sign = bubble ? 1 : -1;
            X = {sign * std::log(wilson(T0, 0)), sign * std::log(wilson(T0, 1)), std::log(T0), std::log(p0)};
            if (!correct(z, X, 3, X[3])) continue;
            const double y[2] = {std::exp(X[0]) * z[0], std::exp(X[1]) * z[1]};
            const double dFeed = molarDensity(std::exp(X[2]), p0, z), dOther = molarDensity(std::exp(X[2]), p0, y);
            if (bubble ? dFeed > 3 * dOther : dOther > 3 * dFeed) break;
        }
        points.push_back(X);
        int spec = 3;
        double step = 0.05;
        std::array<double, 4> previous = X;
        bool havePrevious = false;
        for (int k = 0; k < 4000; ++k) {
            const double distance = std::max(std::fabs(X[0]), std::fabs(X[1]));
            if (distance < 1e-3) break;
            // Direction: the secant of the last two points (first step: up in
            // ln p); near the critical point a K-value is specified with
            // steps of at most half its distance from 0, which the trivial
            // solution K = 1 would attract with any other choice.
            double dX[4] = {0, 0, 0, 1};
            const bool nearCritical = distance < 0.1;
            double target;
            if (havePrevious) {
                for (int i = 0; i < 4; ++i) dX[i] = X[i] - previous[i];
                spec = nearCritical ? (std::fabs(X[1]) > std::fabs(X[0]) ? 1 : 0)
                                    : (std::fabs(dX[1]) > std::fabs(dX[0]) ? 1 : 0);
                if (!nearCritical)
                    for (int i = 2; i < 4; ++i)
                        if (std::fabs(dX[i]) > std::fabs(dX[spec])) spec = i;
                const double sign = dX[spec] > 0 ? 1 : -1, norm = std::fabs(dX[spec]);
                for (int i = 0; i < 4; ++i) dX[i] /= norm;
                double length = step;
                if (nearCritical && X[spec] * sign < 0) length = std::min(step, 0.5 * std::fabs(X[spec]));
                target = X[spec] + sign * length;
            } else {
                target = X[3] + step;
            }
            std::array<double, 4> Y;
            const double delta = target - X[spec];
            for (int i = 0; i < 4; ++i) Y[i] = X[i] + dX[i] * std::fabs(delta);
            Y[spec] = target;
            if (!correct(z, Y, spec, target) || std::max(std::fabs(Y[0]), std::fabs(Y[1])) < 1e-7) {
                step *= 0.5;
                if (step < 1e-7) break;
                continue;
            }
            previous = X;
            X = Y;
            havePrevious = true;
            points.push_back(X);
            step = std::min(step * 1.3, 0.1);
        }
        return points;
    }

    std::array<Component, 2> c_;
    double R_, kij_;
    double ac_[2], b_[2], m_[2];
};

}  // namespace pr_reference
