// An independent phase-equilibrium reference for mixtures of up to ten
// components with the Peng-Robinson or the Soave-Redlich-Kwong equation of
// state, written for the tests from the textbook equations. Its
// thermodynamics (roots, fugacities, stability test, flash) shares no code
// with the library's cubic solver and takes only the component constants and
// the interaction coefficients; the continuation that traces the envelope
// (the specified variable, the step across the critical point, the line
// start by bisection on the incipient phase's sum) has the same shape as the
// library's tracer, so a fault of that stepping scheme would show in neither:
// - the variant's Omega_a and Omega_b from their closed forms, m(omega),
//   one-fluid mixing with a symmetric k_ij;
// - every real root of the cubic in Z found from the turning points of the
//   polynomial; a phase takes the root of lowest Gibbs energy;
// - the phase envelope of a feed z: a line traced from a dew point at a low
//   pressure (Newton on ln K_i, ln T, ln p with the fastest-changing
//   variable specified, finite-difference Jacobians) up through the critical
//   point, where the largest ln K is stepped across 0 (the trivial solution
//   K = 1 never enters), and down the bubble branch; a line from a bubble
//   point at a low pressure too where the first does not come back. Lines
//   that rise without end are traced up to 1 GPa. Every crossing of a given
//   pressure is solved to 1e-13 in ln p, with the variable that changes most
//   along its segment held. A crossing whose feed phase is the denser one is
//   a bubble point, else a dew point. Lines start only where the phases
//   differ threefold in density (a vapour-liquid point), so liquid-liquid
//   splits never enter;
// - Michelsen's stability test (the least tangent-plane distance of the
//   feed from Wilson's vapour- and liquid-like estimates, the pure
//   components and a given phase) and a two-phase flash checked by it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace envelope_reference {

constexpr int kMax = 10;

struct Component {
    double Tc, pc, omega;  // K, Pa, -
};

enum class Variant { PR, SRK };

// One saturation point of the feed at the searched pressure.
struct SaturationPoint {
    double T;                          // K
    std::vector<double> incipient;     // mole fractions of the incipient phase
    double dFeed, dOther;              // molar densities, mol/m3
    bool bubble;                       // the feed is the denser phase
    bool stable = true;                // the feed's tangent-plane distance is not negative there
    std::vector<double> X;             // ln K_i, ln T, ln p
};

// A two-phase split: the denser phase is the liquid.
struct Split {
    double beta;                       // mole fraction of the vapour
    std::vector<double> x, y;          // liquid, vapour mole fractions
    double dL, dV;                     // molar densities, mol/m3
};

// A traced envelope: lines of points X = (ln K_1 .. ln K_n, ln T, ln p).
struct Envelope {
    std::vector<std::vector<std::vector<double>>> lines;
    double topPressure = 0;            // the largest pressure (cricondenbar), Pa
};

class Mixture {
public:
    Mixture(std::vector<Component> c, Variant variant, double R, std::vector<std::vector<double>> kij)
        : c_(std::move(c)), n_(static_cast<int>(c_.size())), R_(R), kij_(std::move(kij)) {
        double omegaA, omegaB;
        if (variant == Variant::PR) {
            // X = b / v_c at the critical point, the root of X^3 + 6X^2 + 12X - 8 = 0.
            const double X = (std::cbrt(6 * std::sqrt(2.0) + 8) - std::cbrt(6 * std::sqrt(2.0) - 8) - 1) / 3;
            omegaA = 8 * (5 * X + 1) / (49 - 37 * X);
            omegaB = X / (X + 3);
            u_ = 2;
            w_ = -1;
        } else {
            const double k = std::cbrt(2.0) - 1;
            omegaA = 1 / (9 * k);
            omegaB = k / 3;
            u_ = 1;
            w_ = 0;
        }
        delta_ = std::sqrt(u_ * u_ - 4 * w_);
        for (int i = 0; i < n_; ++i) {
            ac_[i] = omegaA * R * R * c_[i].Tc * c_[i].Tc / c_[i].pc;
            b_[i] = omegaB * R * c_[i].Tc / c_[i].pc;
            const double w = c_[i].omega;
            m_[i] = variant == Variant::PR ? 0.37464 + 1.54226 * w - 0.26992 * w * w
                                           : 0.48 + 1.574 * w - 0.176 * w * w;
        }
    }

    int size() const { return n_; }

    // ln phi_i and Z of composition x (mole fractions, need not sum to 1) at
    // (T, p) on the root of lowest Gibbs energy (root 0), the smallest root
    // (root -1) or the largest (root 1).
    double lnPhi(double T, double p, const double* xIn, double* lnphi, int root = 0) const {
        double x[kMax], s = 0;
        for (int i = 0; i < n_; ++i) s += xIn[i];
        for (int i = 0; i < n_; ++i) x[i] = xIn[i] / s;
        double a[kMax], aij[kMax][kMax];
        for (int i = 0; i < n_; ++i) {
            const double f = 1 + m_[i] * (1 - std::sqrt(T / c_[i].Tc));
            a[i] = ac_[i] * f * f;
        }
        double am = 0, bm = 0;
        for (int i = 0; i < n_; ++i) {
            bm += x[i] * b_[i];
            for (int j = 0; j < n_; ++j) {
                aij[i][j] = std::sqrt(a[i] * a[j]) * (1 - kij_[i][j]);
                am += x[i] * x[j] * aij[i][j];
            }
        }
        const double A = am * p / (R_ * R_ * T * T), B = bm * p / (R_ * T);
        double roots[3];
        const int count = realRoots(A, B, roots);
        double best = 0, bestG = 1e300;
        for (int k = 0; k < count; ++k) {
            double l[kMax];
            lnPhiAt(roots[k], A, B, am, bm, x, aij, l);
            // Residual Gibbs energy / RT (the ideal part is the same for all roots).
            double G = 0;
            for (int i = 0; i < n_; ++i) G += x[i] * l[i];
            if (root != 0) G = -root * roots[k];
            if (G < bestG) {
                bestG = G;
                best = roots[k];
                std::copy(l, l + n_, lnphi);
            }
        }
        return best;
    }

    // Molar density of composition x at (T, p) on its stable root.
    double molarDensity(double T, double p, const double* x) const {
        double l[kMax];
        const double Z = lnPhi(T, p, x, l);
        return p / (Z * R_ * T);
    }

    double wilson(int i, double T, double p) const {
        return c_[i].pc / p * std::exp(5.373 * (1 + c_[i].omega) * (1 - c_[i].Tc / T));
    }

    // The least tangent-plane distance of feed z at (T, p) over the
    // stationary points reached from Wilson's vapour- and liquid-like
    // estimates, from each pure component and from `extra` (when given);
    // negative: the feed splits. `trial` receives the composition of the least.
    double stability(double T, double p, const double* z, const double* extra = nullptr,
                     std::vector<double>* trial = nullptr) const {
        double lz[kMax], d[kMax];
        lnPhi(T, p, z, lz);
        for (int i = 0; i < n_; ++i) d[i] = std::log(z[i]) + lz[i];
        std::vector<std::vector<double>> starts;
        std::vector<double> W(n_);
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < n_; ++i) W[i] = side == 0 ? z[i] * wilson(i, T, p) : z[i] / wilson(i, T, p);
            starts.push_back(W);
        }
        for (int j = 0; j < n_; ++j) {
            for (int i = 0; i < n_; ++i) W[i] = i == j ? 0.99 : 0.01 / std::max(1, n_ - 1);
            starts.push_back(W);
        }
        if (extra) starts.emplace_back(extra, extra + n_);
        double least = 1e300;
        for (std::vector<double>& w : starts) {
            double l[kMax];
            for (int it = 0; it < 2000; ++it) {
                lnPhi(T, p, w.data(), l);
                double change = 0;
                for (int i = 0; i < n_; ++i) {
                    const double next = std::exp(d[i] - l[i]);
                    change = std::max(change, std::fabs(std::log(next / w[i])));
                    w[i] = next;
                }
                if (change < 1e-12) break;
            }
            double sum = 0;
            for (int i = 0; i < n_; ++i) sum += w[i];
            const double tm = 1 - sum;
            if (tm < least) {
                least = tm;
                if (trial) {
                    trial->assign(n_, 0);
                    for (int i = 0; i < n_; ++i) (*trial)[i] = w[i] / sum;
                }
            }
        }
        return least;
    }

    // The two-phase split of feed z at (T, p), or false when the feed is
    // stable (one phase). A split whose phases are not stable either (a
    // third phase would form) gives false and sets *threePhase.
    bool flash(double T, double p, const double* z, Split& out, bool* threePhase = nullptr) const {
        if (threePhase) *threePhase = false;
        std::vector<double> w;
        if (!(stability(T, p, z, nullptr, &w) < -1e-10)) return false;
        // Start: the trial phase against the feed.
        std::vector<double> lnK(n_);
        double lw[kMax], lz[kMax];
        lnPhi(T, p, w.data(), lw);
        lnPhi(T, p, z, lz);
        for (int i = 0; i < n_; ++i) lnK[i] = lz[i] - lw[i];  // K = y / x with w taken as the vapour
        double beta = 0.5, x[kMax], y[kMax];
        const auto phases = [&](const std::vector<double>& k, double b) {
            for (int i = 0; i < n_; ++i) {
                const double K = std::exp(k[i]);
                x[i] = z[i] / (1 + b * (K - 1));
                y[i] = K * x[i];
            }
        };
        const auto residual = [&](const std::vector<double>& k, double b, double* F) {
            phases(k, b);
            double lx[kMax], ly[kMax], sum = 0;
            lnPhi(T, p, x, lx);
            lnPhi(T, p, y, ly);
            for (int i = 0; i < n_; ++i) {
                F[i] = k[i] + ly[i] - lx[i];
                sum += y[i] - x[i];
            }
            F[n_] = sum;
        };
        // Successive substitution with the Rachford-Rice split, then Newton.
        for (int it = 0; it < 3000; ++it) {
            if (!rachfordRice(z, lnK, beta)) return false;
            phases(lnK, beta);
            double lx[kMax], ly[kMax], change = 0;
            lnPhi(T, p, x, lx);
            lnPhi(T, p, y, ly);
            for (int i = 0; i < n_; ++i) {
                const double next = lx[i] - ly[i];
                change = std::max(change, std::fabs(next - lnK[i]));
                lnK[i] = next;
            }
            if (change < 1e-9) break;
        }
        std::vector<double> u(lnK);
        u.push_back(beta);
        const auto F = [&](const std::vector<double>& v, double* out) { residual(v, v[n_], out); };
        if (!newton(u, n_ + 1, F, -1)) return false;
        std::copy(u.begin(), u.begin() + n_, lnK.begin());
        beta = u[n_];
        phases(lnK, beta);
        double distance = 0;
        for (int i = 0; i < n_; ++i) distance = std::max(distance, std::fabs(lnK[i]));
        if (!(distance > 1e-7) || beta < 0 || beta > 1) return false;
        // A third phase: the liquid of the split is not stable.
        if (stability(T, p, x) < -1e-8) {
            if (threePhase) *threePhase = true;
            return false;
        }
        double dx = molarDensity(T, p, x), dy = molarDensity(T, p, y);
        out.x.assign(x, x + n_);
        out.y.assign(y, y + n_);
        out.beta = beta;
        if (dx < dy) {
            std::swap(out.x, out.y);
            std::swap(dx, dy);
            out.beta = 1 - beta;
        }
        out.dL = dx;
        out.dV = dy;
        return true;
    }

    // The envelope of feed z (mole fractions), traced from pressure p0.
    // The line from the dew point at p0 through the critical point (where
    // it meets K = 1) down the bubble branch; the bubble branch from p0 too
    // when that line does not come back to low pressures.
    Envelope envelope(const double* z, double p0) const {
        Envelope e;
        bool closed = false;
        e.lines.push_back(line(z, p0, false, &closed));
        if (!closed) e.lines.push_back(line(z, p0, true, nullptr));
        // The largest pressure: at the traced point of the largest, refined
        // between its neighbours by golden section on ln T held.
        const std::vector<std::vector<double>>* line = nullptr;
        size_t at = 0;
        for (const auto& l : e.lines)
            for (size_t k = 0; k < l.size(); ++k)
                if (!line || l[k][n_ + 1] > (*line)[at][n_ + 1]) {
                    line = &l;
                    at = k;
                }
        if (!line) return e;
        e.topPressure = std::exp((*line)[at][n_ + 1]);
        if (at == 0 || at + 1 >= line->size()) return e;
        const std::vector<double>&a = (*line)[at - 1], &b = (*line)[at + 1];
        // (A point that fell onto the trivial solution or left the line
        // counts as none.)
        const double lnTop = (*line)[at][n_ + 1];
        const auto lnP = [&](double t) {
            std::vector<double> X(n_ + 2);
            for (int i = 0; i < n_ + 2; ++i) X[i] = a[i] + t * (b[i] - a[i]);
            const bool on = correct(z, X, n_, X[n_]) && distanceOf(X, n_) > 1e-7 && std::fabs(X[n_ + 1] - lnTop) < 0.05;
            return on ? X[n_ + 1] : -1e300;
        };
        const double g = 0.5 * (std::sqrt(5.0) - 1);
        double lo = 0, hi = 1, t1 = hi - g, t2 = g, f1 = lnP(t1), f2 = lnP(t2);
        for (int it = 0; it < 60 && hi - lo > 1e-9; ++it) {
            if (f1 > f2) {
                hi = t2;
                t2 = t1;
                f2 = f1;
                t1 = hi - g * (hi - lo);
                f1 = lnP(t1);
            } else {
                lo = t1;
                t1 = t2;
                f1 = f2;
                t2 = lo + g * (hi - lo);
                f2 = lnP(t2);
            }
        }
        e.topPressure = std::max(e.topPressure, std::exp(lnP(0.5 * (lo + hi))));
        return e;
    }

    // Every saturation point of feed z at pressure p on the envelope, each
    // with the feed's stability there.
    std::vector<SaturationPoint> saturationPoints(const double* z, double p, const Envelope& e) const {
        std::vector<SaturationPoint> out;
        for (const auto& l : e.lines) crossings(z, p, l, out);
        for (SaturationPoint& s : out) s.stable = stability(s.T, p, z, s.incipient.data()) > -1e-8;
        return out;
    }
    std::vector<SaturationPoint> saturationPoints(const double* z, double p, double p0) const {
        return saturationPoints(z, p, envelope(z, p0));
    }

    // The pressure of the envelope at temperature T next to point s (Newton
    // with ln T held, from s): where T lies within the rounding of a point
    // whose pressure is ill-conditioned in T (next to the largest pressure of
    // the envelope), this pressure still equals the point's to rounding.
    double pressureAt(const double* z, const SaturationPoint& s, double T) const {
        std::vector<double> X = s.X;
        if (!correct(z, X, n_, std::log(T))) return -1;
        return std::exp(X[n_ + 1]);
    }

private:
    // Real roots Z > B of the cubic Z^3 + c2 Z^2 + c1 Z + c0 of the variant,
    // bracketed between the turning points of the polynomial and polished.
    int realRoots(double A, double B, double* roots) const {
        const double c2 = -(1 + B - u_ * B), c1 = A + w_ * B * B - u_ * B - u_ * B * B,
                     c0 = -(A * B + w_ * B * B + w_ * B * B * B);
        auto f = [&](double z) { return ((z + c2) * z + c1) * z + c0; };
        auto df = [&](double z) { return (3 * z + 2 * c2) * z + c1; };
        // Each root lies between B, the turning points above B and a point
        // where f is positive; in each bracket Newton's steps are taken while
        // they stay inside it, halving it otherwise.
        double edges[4] = {B};
        int ne = 1;
        const double disc = c2 * c2 - 3 * c1;
        if (disc > 0) {
            const double r = std::sqrt(disc);
            for (double t : {(-c2 - r) / 3, (-c2 + r) / 3})
                if (t > B) edges[ne++] = t;
        }
        double hi = std::max(1.0, edges[ne - 1]) * 2 + 1;
        while (f(hi) < 0) hi *= 2;
        edges[ne++] = hi;
        int n = 0;
        for (int k = 0; k + 1 < ne; ++k) {
            double lo = edges[k], up = edges[k + 1];
            double flo = f(lo), fup = f(up);
            if (flo == 0) {
                if (k > 0) roots[n++] = lo;
                continue;
            }
            if (flo * fup > 0) continue;
            double z = 0.5 * (lo + up);
            for (int it = 0; it < 200 && up - lo > 1e-15 * up; ++it) {
                const double fz = f(z);
                if (fz == 0) break;
                if (fz * flo > 0) {
                    lo = z;
                    flo = fz;
                } else {
                    up = z;
                }
                const double d = df(z), next = d != 0 ? z - fz / d : lo;
                const bool inside = next > lo && next < up;
                if (inside && std::fabs(next - z) <= 1e-15 * std::fabs(z)) {
                    z = next;
                    break;
                }
                z = inside ? next : 0.5 * (lo + up);
            }
            roots[n++] = z;
        }
        return n;
    }

    void lnPhiAt(double Z, double A, double B, double am, double bm, const double* x, const double (*aij)[kMax],
                 double* l) const {
        const double logTerm = std::log((2 * Z + B * (u_ + delta_)) / (2 * Z + B * (u_ - delta_)));
        for (int i = 0; i < n_; ++i) {
            double sum = 0;
            for (int j = 0; j < n_; ++j) sum += x[j] * aij[i][j];
            l[i] = b_[i] / bm * (Z - 1) - std::log(Z - B) - A / (delta_ * B) * (2 * sum / am - b_[i] / bm) * logTerm;
        }
    }

    // beta of the Rachford-Rice equation between its poles; false when all
    // K lie on one side of 1.
    bool rachfordRice(const double* z, const std::vector<double>& lnK, double& beta) const {
        double kMin = 1e300, kMax = 0;
        for (int i = 0; i < n_; ++i) {
            kMin = std::min(kMin, std::exp(lnK[i]));
            kMax = std::max(kMax, std::exp(lnK[i]));
        }
        if (!(kMin < 1 && kMax > 1)) return false;
        double lo = 1 / (1 - kMax), hi = 1 / (1 - kMin);
        for (int it = 0; it < 200; ++it) {
            const double b = 0.5 * (lo + hi);
            double g = 0;
            for (int i = 0; i < n_; ++i) {
                const double K = std::exp(lnK[i]);
                g += z[i] * (K - 1) / (1 + b * (K - 1));
            }
            (g > 0 ? lo : hi) = b;
        }
        beta = 0.5 * (lo + hi);
        return true;
    }

    // Newton on m unknowns with m equations F (and, for spec >= 0, the
    // variable spec held: equation m - 1 is replaced by it). Central-difference
    // Jacobian (close to a critical point the equations are nearly singular and
    // a one-sided one stalls Newton); true when the residual falls below 1e-11.
    template <class Equations>
    bool newton(std::vector<double>& X, int m, Equations&& F, int spec) const {
        double R[kMax + 2], J[kMax + 2][kMax + 2];
        for (int it = 0; it < 40; ++it) {
            F(X, R);
            if (spec >= 0) R[m - 1] = 0;
            double residual = 0;
            for (int i = 0; i < m; ++i) residual = std::max(residual, std::fabs(R[i]));
            if (!std::isfinite(residual)) return false;
            if (residual < 1e-14) return true;
            for (int j = 0; j < m; ++j) {
                std::vector<double> Y = X;
                const double h = 1e-5 * std::max(1.0, std::fabs(X[j]));
                double G[kMax + 2], H[kMax + 2];
                Y[j] = X[j] + h;
                F(Y, G);
                Y[j] = X[j] - h;
                F(Y, H);
                for (int i = 0; i < m; ++i) J[i][j] = (G[i] - H[i]) / (2 * h);
                if (spec >= 0) J[m - 1][j] = j == spec ? 1 : 0;
            }
            double d[kMax + 2];
            if (!solve(J, R, d, m)) return false;
            double step = 0;
            for (int j = 0; j < m; ++j) {
                X[j] -= d[j];
                step = std::max(step, std::fabs(d[j]));
            }
            if (!(step < 10)) return false;
            if (step < 1e-13) break;
        }
        F(X, R);
        if (spec >= 0) R[m - 1] = 0;
        double residual = 0;
        for (int i = 0; i < m; ++i) residual = std::max(residual, std::fabs(R[i]));
        return residual < 1e-11;
    }

    static bool solve(double (*J)[kMax + 2], const double* F, double* d, int m) {
        double M[kMax + 2][kMax + 3];
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < m; ++j) M[i][j] = J[i][j];
            M[i][m] = F[i];
        }
        for (int c = 0; c < m; ++c) {
            int pivot = c;
            for (int i = c + 1; i < m; ++i)
                if (std::fabs(M[i][c]) > std::fabs(M[pivot][c])) pivot = i;
            if (M[pivot][c] == 0 || !std::isfinite(M[pivot][c])) return false;
            for (int j = 0; j <= m; ++j) std::swap(M[c][j], M[pivot][j]);
            for (int i = 0; i < m; ++i) {
                if (i == c) continue;
                const double f = M[i][c] / M[c][c];
                for (int j = c; j <= m; ++j) M[i][j] -= f * M[c][j];
            }
        }
        for (int i = 0; i < m; ++i) d[i] = M[i][m] / M[i][i];
        return true;
    }

    // Envelope equations at X = (ln K_i, ln T, ln p): feed z, incipient
    // phase K z; the last row is left for the equation of the specified
    // variable.
    void equations(const double* z, const std::vector<double>& X, double* F) const {
        const double T = std::exp(X[n_]), p = std::exp(X[n_ + 1]);
        double y[kMax] = {}, lf[kMax], ly[kMax], sum = -1;
        for (int i = 0; i < n_; ++i) {
            y[i] = std::exp(X[i]) * z[i];
            sum += y[i];
        }
        lnPhi(T, p, z, lf);
        lnPhi(T, p, y, ly);
        for (int i = 0; i < n_; ++i) F[i] = X[i] + ly[i] - lf[i];
        F[n_] = sum;
        F[n_ + 1] = 0;
    }

    bool correct(const double* z, std::vector<double>& X, int spec, double value) const {
        X[spec] = value;
        return newton(X, n_ + 2, [&](const std::vector<double>& Y, double* F) { equations(z, Y, F); }, spec);
    }

    static double distanceOf(const std::vector<double>& X, int n) {
        double d = 0;
        for (int i = 0; i < n; ++i) d = std::max(d, std::fabs(X[i]));
        return d;
    }

    // The point between two traced points A and B at ln p = target: the one
    // of ln K_i and ln T that changes most from A to B (a K-value near the
    // critical point, where holding ln p would let Newton fall onto the
    // trivial solution) is held at values between its ends, chosen by the
    // Illinois variant of regula falsi on ln p.
    bool segmentPoint(const double* z, const std::vector<double>& A, const std::vector<double>& B, double target,
                      std::vector<double>& X) const {
        int spec = 0;
        for (int i = 1; i <= n_; ++i)
            if (std::fabs(B[i] - A[i]) > std::fabs(B[spec] - A[spec])) spec = i;
        double t0 = 0, g0 = A[n_ + 1] - target, t1 = 1, g1 = B[n_ + 1] - target;
        int kept = -1;
        for (int it = 0; it < 80; ++it) {
            const double t = g0 == g1 ? 0.5 * (t0 + t1) : t0 - g0 * (t1 - t0) / (g1 - g0);
            for (int i = 0; i < n_ + 2; ++i) X[i] = A[i] + t * (B[i] - A[i]);
            if (!correct(z, X, spec, X[spec])) return false;
            const double g = X[n_ + 1] - target;
            if (std::fabs(g) < 1e-13 || std::fabs(t1 - t0) < 1e-15) return true;
            if ((g < 0) == (g0 < 0)) {
                t0 = t;
                g0 = g;
                if (kept == 1) g1 *= 0.5;
                kept = 1;
            } else {
                t1 = t;
                g1 = g;
                if (kept == 0) g0 *= 0.5;
                kept = 0;
            }
        }
        return false;
    }

    // The points of a traced line at pressure p, solved to 1e-12.
    void crossings(const double* z, double p, const std::vector<std::vector<double>>& trace,
                   std::vector<SaturationPoint>& out) const {
        const double target = std::log(p);
        for (size_t k = 0; k + 1 < trace.size(); ++k) {
            const double a = trace[k][n_ + 1] - target, b = trace[k + 1][n_ + 1] - target;
            if (a * b > 0 || (a == 0 && k > 0)) continue;
            std::vector<double> X(n_ + 2);
            if (!segmentPoint(z, trace[k], trace[k + 1], target, X) || distanceOf(X, n_) < 1e-9) continue;
            SaturationPoint s;
            s.X = X;
            s.T = std::exp(X[n_]);
            double y[kMax], sum = 0;
            for (int i = 0; i < n_; ++i) sum += y[i] = std::exp(X[i]) * z[i];
            s.incipient.resize(n_);
            for (int i = 0; i < n_; ++i) s.incipient[i] = y[i] / sum;
            s.dFeed = molarDensity(s.T, p, z);
            s.dOther = molarDensity(s.T, p, s.incipient.data());
            s.bubble = s.dFeed > s.dOther;
            bool known = false;
            for (const SaturationPoint& o : out) known = known || std::fabs(o.T - s.T) < 1e-7;
            if (!known) out.push_back(s);
        }
    }

    // The bubble (dew) point of feed z at p0 as the start of a branch:
    // Newton from Wilson's K-values at the temperature where sum z K = 1
    // (sum z / K = 1); where that fails, from the temperature where the sum
    // of the stationary incipient phase of the feed (successive substitution
    // from Wilson's vapour- or liquid-like estimate at each temperature of a
    // scan, bisected) crosses 1.
    bool startPoint(const double* z, double p0, bool bubble, std::vector<double>& X) const {
        const double sign = bubble ? 1 : -1;
        const auto from = [&](double T0, const double* lnK) {
            for (int i = 0; i < n_; ++i) X[i] = lnK[i];
            X[n_] = std::log(T0);
            X[n_ + 1] = std::log(p0);
            return correct(z, X, n_ + 1, X[n_ + 1]);
        };
        double lo = 20, hi = 3000, lnK[kMax];
        for (int it = 0; it < 200; ++it) {
            const double T = 0.5 * (lo + hi);
            double sum = 0;
            for (int i = 0; i < n_; ++i) sum += bubble ? z[i] * wilson(i, T, p0) : z[i] / wilson(i, T, p0);
            ((sum > 1) == bubble ? hi : lo) = T;
        }
        const double T0 = 0.5 * (lo + hi);
        for (int i = 0; i < n_; ++i) lnK[i] = sign * std::log(wilson(i, T0, p0));
        if (from(T0, lnK)) return true;
        // The sum of the incipient phase at T (-1: it fell onto the feed).
        double lz[kMax];
        const auto incipientSum = [&](double T, double* lnKOut) {
            lnPhi(T, p0, z, lz);
            double w[kMax], l[kMax];
            for (int i = 0; i < n_; ++i) w[i] = bubble ? z[i] * wilson(i, T, p0) : z[i] / wilson(i, T, p0);
            double sum = 0;
            for (int it = 0; it < 500; ++it) {
                lnPhi(T, p0, w, l, bubble ? 1 : -1);
                double change = 0;
                sum = 0;
                for (int i = 0; i < n_; ++i) {
                    const double next = z[i] * std::exp(lz[i] - l[i]);
                    change = std::max(change, std::fabs(std::log(next / w[i])));
                    sum += w[i] = next;
                }
                if (change < 1e-10) break;
            }
            double distance = 0;
            for (int i = 0; i < n_; ++i) {
                lnKOut[i] = std::log(w[i] / sum / z[i]);
                distance = std::max(distance, std::fabs(lnKOut[i]));
            }
            return distance < 1e-4 ? -1.0 : sum;
        };
        double Tprev = 0, Sprev = -1;
        for (double T = 30; T < 3000; T *= 1.05) {
            const double S = incipientSum(T, lnK);
            if (S > 0 && Sprev > 0 && (S - 1) * (Sprev - 1) <= 0) {
                double a = Tprev, b = T, Sa = Sprev;
                for (int it = 0; it < 60; ++it) {
                    const double m = 0.5 * (a + b), Sm = incipientSum(m, lnK);
                    if (Sm < 0) break;
                    if ((Sm - 1) * (Sa - 1) <= 0) {
                        b = m;
                    } else {
                        a = m;
                        Sa = Sm;
                    }
                }
                incipientSum(0.5 * (a + b), lnK);
                if (from(0.5 * (a + b), lnK)) return true;
            }
            Tprev = T;
            Sprev = S;
        }
        return false;
    }

    // A line of the envelope of feed z from the point at pressure p0 on the
    // dew branch (or the bubble branch), traced up in pressure, through the
    // critical point (a K-value stepped across 0: the trivial solution K = 1
    // would attract any other choice there) and on, until it comes back below
    // p0, passes 1 GPa (some lines rise without end: the gas-gas
    // immiscibility of a light and a heavy component) or ends. *closed: it
    // came back below p0. A start that is no vapour-liquid point (the
    // liquid-liquid splits the equation shows for some mixtures at low
    // temperatures) moves to a higher pressure.
    std::vector<std::vector<double>> line(const double* z, double p0, bool bubble, bool* closed) const {
        if (closed) *closed = false;
        std::vector<std::vector<double>> points;
        std::vector<double> X(n_ + 2);
        for (int attempt = 0;; ++attempt, p0 *= 2) {
            if (attempt == 8) return points;
            if (!startPoint(z, p0, bubble, X)) continue;
            double y[kMax];
            for (int i = 0; i < n_; ++i) y[i] = std::exp(X[i]) * z[i];
            const double T = std::exp(X[n_]);
            const double dFeed = molarDensity(T, p0, z), dOther = molarDensity(T, p0, y);
            if (bubble ? dFeed > 3 * dOther : dOther > 3 * dFeed) break;
        }
        const double lnStart = X[n_ + 1];
        points.push_back(X);
        double step = 0.05;
        std::vector<double> previous = X;
        bool havePrevious = false;
        for (int k = 0; k < 8000; ++k) {
            const double distance = distanceOf(X, n_);
            if (X[n_ + 1] > std::log(1e9) || X[n_] < std::log(20.0)) break;
            if (havePrevious && X[n_ + 1] < lnStart - 0.1) {
                if (closed) *closed = true;
                break;
            }
            std::vector<double> dX(n_ + 2, 0.0);
            dX[n_ + 1] = 1;
            int spec = n_ + 1;
            double target = X[n_ + 1] + step;
            if (havePrevious) {
                // Direction: the secant of the last two points (first step:
                // up in ln p); near the critical point the largest K-value is
                // specified, with steps towards 0 of at most half its distance
                // from 0; from 5e-3 it is stepped across 0 to its mirror value.
                for (int i = 0; i < n_ + 2; ++i) dX[i] = X[i] - previous[i];
                const bool nearCritical = distance < 0.1;
                spec = 0;
                for (int i = 1; i < n_; ++i)
                    if (nearCritical ? std::fabs(X[i]) > std::fabs(X[spec]) : std::fabs(dX[i]) > std::fabs(dX[spec]))
                        spec = i;
                if (!nearCritical)
                    for (int i = n_; i < n_ + 2; ++i)
                        if (std::fabs(dX[i]) > std::fabs(dX[spec])) spec = i;
                const double sign = dX[spec] > 0 ? 1 : -1, norm = std::fabs(dX[spec]);
                if (!(norm > 0)) break;
                for (int i = 0; i < n_ + 2; ++i) dX[i] /= norm;
                double length = step;
                const bool towardsZero = X[spec] * sign < 0;
                if (nearCritical && towardsZero)
                    length = distance < 5e-3 ? 2 * std::fabs(X[spec]) : std::min(step, 0.5 * std::fabs(X[spec]));
                else if (nearCritical)
                    // Away from it, at most double the distance per step: the
                    // line bends sharply there.
                    length = std::min(step, std::max(2 * std::fabs(X[spec]), 5e-3));
                target = X[spec] + sign * length;
            }
            std::vector<double> Y(n_ + 2);
            const double delta = std::fabs(target - X[spec]);
            for (int i = 0; i < n_ + 2; ++i) Y[i] = X[i] + dX[i] * delta;
            // A corrected point far from the last one has left the line.
            const bool corrected = correct(z, Y, spec, target);
            const bool near = std::fabs(Y[n_] - X[n_]) < 0.1 && std::fabs(Y[n_ + 1] - X[n_ + 1]) < 0.3;
            if (!corrected || distanceOf(Y, n_) < 1e-7 || !near) {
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

    std::vector<Component> c_;
    int n_;
    double R_;
    std::vector<std::vector<double>> kij_;
    double u_ = 2, w_ = -1, delta_ = 0;
    double ac_[kMax], b_[kMax], m_[kMax];
};

// A Peng-Robinson binary with interaction coefficient kij.
inline Mixture binaryPR(Component a, Component b, double R, double kij) {
    return Mixture({a, b}, Variant::PR, R, {{0, kij}, {kij, 0}});
}

}  // namespace envelope_reference
