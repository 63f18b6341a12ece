// An independent reference for the phase behaviour of a cubic mixture at one
// pressure that neither traces an envelope nor iterates on equilibrium
// ratios: the tangent-plane distance of the feed
//   tm(w) = sum_i w_i (ln w_i + ln phi_i(w) - ln z_i - ln phi_i(z)),
// each phase on the root of lowest Gibbs energy (the fugacities of
// CubicEnvelopeReference.h, which share no code with the library), is
// minimised over a grid of trial compositions in softmax coordinates (the
// neighbourhood of the feed left out) and refined by a shrinking pattern
// search; the feed splits where the minimum is negative. The ends of the
// two-phase ranges at a pressure are found by stepping T down from above and
// bisecting on that test, the split at a state by minimising the Gibbs
// energy of two phases over one phase's composition and amount with the
// same pattern search, started from the phase that splits off.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "CubicEnvelopeReference.h"

namespace stability_scan {

using envelope_reference::kMax;

// The least tangent-plane distance over the trials and the trial reaching it.
struct Minimum {
    double tm = 1e300;
    std::vector<double> w;
};

// An end of a two-phase range at p: its temperature, whether the feed
// splits above it (the lower end) and the phase that splits off there.
struct End {
    double T;
    bool lower;
    std::vector<double> w;
};

class Scanner {
public:
    // b: the co-volume of each component (m3/mol).
    Scanner(const envelope_reference::Mixture& m, std::vector<double> b) : m_(m), b_(std::move(b)), n_(m.size()) {}

    int size() const { return n_; }

    double gibbs(double T, double p, const double* x) const {
        double l[kMax], g = 0;
        m_.lnPhi(T, p, x, l);
        for (int i = 0; i < n_; ++i)
            if (x[i] > 0) g += x[i] * (std::log(x[i]) + l[i]);
        return g;
    }

    Minimum minimum(double T, double p, const double* z) const {
        double lz[kMax], d[kMax];
        m_.lnPhi(T, p, z, lz);
        for (int i = 0; i < n_; ++i) d[i] = std::log(z[i]) + lz[i];
        const auto tm = [&](const double* u) {
            double w[kMax];
            fromU(u, w);
            // The feed itself (tm = 0) and its neighbourhood are no trial.
            double away = 0;
            for (int i = 0; i < n_; ++i) away = std::max(away, std::fabs(w[i] - z[i]));
            if (away < 1e-4) return 1e300;
            double l[kMax], t = 0;
            m_.lnPhi(T, p, w, l);
            for (int i = 0; i < n_; ++i) t += w[i] * (std::log(w[i]) + l[i] - d[i]);
            return t;
        };
        // Two grids of u_i (i >= 1, u_0 = 0): one over [-30, 30], one over
        // ln(z_i / z_0) +- 3 (a narrow well next to the feed, as close to a
        // saturation point, falls between the points of the first). The
        // searches start at every local minimum of either grid (a point no
        // higher than its neighbours).
        const int k = n_ == 2 ? 241 : 61;
        const int dims = n_ - 1;
        int points = 1;
        for (int i = 0; i < dims; ++i) points *= k;
        std::vector<double> values(static_cast<size_t>(points));
        std::vector<std::vector<double>> best;
        for (int grid = 0; grid < 2; ++grid) {
            const auto uOf = [&](int at, double* u) {
                u[0] = 0;
                for (int i = 1; i < n_; ++i, at /= k) {
                    const double centre = grid == 0 ? 0 : std::log(z[i] / z[0]);
                    const double half = grid == 0 ? 30 : 3;
                    u[i] = centre - half + 2 * half * (at % k) / (k - 1);
                }
            };
            double u[kMax];
            for (int at = 0; at < points; ++at) {
                uOf(at, u);
                values[static_cast<size_t>(at)] = tm(u);
            }
            for (int at = 0; at < points; ++at) {
                const double v = values[static_cast<size_t>(at)];
                if (!(v < 1e299)) continue;
                bool lowest = true;
                int stride = 1;
                for (int i = 0; i < dims && lowest; ++i, stride *= k) {
                    const int c = (at / stride) % k;
                    if (c > 0 && values[static_cast<size_t>(at - stride)] < v) lowest = false;
                    if (c + 1 < k && values[static_cast<size_t>(at + stride)] < v) lowest = false;
                }
                if (dims == 2 && lowest) {
                    const int c0 = at % k, c1 = at / k;
                    for (int d0 = -1; d0 <= 1; ++d0)
                        for (int d1 = -1; d1 <= 1; ++d1) {
                            const int a0 = c0 + d0, a1 = c1 + d1;
                            if (a0 >= 0 && a0 < k && a1 >= 0 && a1 < k &&
                                values[static_cast<size_t>(a0 + k * a1)] < v)
                                lowest = false;
                        }
                }
                if (!lowest) continue;
                uOf(at, u);
                std::vector<double> entry(u, u + n_);
                entry.push_back(v);
                best.push_back(entry);
            }
        }
        Minimum out;
        for (std::vector<double>& start : best) {
            double value = start.back();
            start.pop_back();
            // Pattern search: coordinate steps, halved when none lowers tm.
            for (double step = 0.5; step > 1e-13; step *= 0.5) {
                bool moved = true;
                for (int sweep = 0; moved && sweep < 200; ++sweep) {
                    moved = false;
                    for (int i = 1; i < n_; ++i)
                        for (double sign : {1.0, -1.0}) {
                            start[static_cast<size_t>(i)] += sign * step;
                            const double t = tm(start.data());
                            if (t < value) {
                                value = t;
                                moved = true;
                            } else {
                                start[static_cast<size_t>(i)] -= sign * step;
                            }
                        }
                }
            }
            if (value < out.tm) {
                out.tm = value;
                out.w.assign(static_cast<size_t>(n_), 0);
                fromU(start.data(), out.w.data());
            }
        }
        return out;
    }

    bool splits(double T, double p, const double* z) const { return minimum(T, p, z).tm < -1e-10; }

    // The ends of the two-phase ranges at p between Tlow and Thigh, from the
    // hottest down: T stepped by the factor (1 - step), each change of the
    // test bisected to 1e-11 in T.
    std::vector<End> ends(double p, const double* z, double Tlow, double Thigh, double step) const {
        std::vector<End> out;
        double T = Thigh;
        bool split = splits(T, p, z);
        while (T > Tlow) {
            const double next = T * (1 - step);
            const bool s = splits(next, p, z);
            if (s != split) {
                double hot = T, cold = next;
                for (int it = 0; it < 60 && hot - cold > 1e-11 * hot; ++it) {
                    const double mid = 0.5 * (hot + cold);
                    (splits(mid, p, z) == split ? hot : cold) = mid;
                }
                // The phase that splits off on the splitting side.
                // (Stepping down, a range's lower end has the split above it.)
                const double inside = split ? hot : cold;
                End e{0.5 * (hot + cold), split, minimum(inside, p, z).w};
                out.push_back(e);
            }
            split = s;
            T = next;
        }
        return out;
    }

    // The two-phase range that holds T (where the feed splits): its ends by
    // stepping away from T by the factor step and bisecting (-1: none
    // within [Tlow, Thigh]).
    void rangeAround(double p, const double* z, double T, double Tlow, double Thigh, double step, double& lower,
                     double& upper) const {
        lower = upper = -1;
        for (int side = 0; side < 2; ++side) {
            double in = T, out = -1;
            for (double t = T;;) {
                t = side == 0 ? t * (1 - step) : t * (1 + step);
                if (side == 0 ? t < Tlow : t > Thigh) break;
                if (!splits(t, p, z)) {
                    out = t;
                    break;
                }
                in = t;
            }
            if (out < 0) continue;
            for (int it = 0; it < 60 && std::fabs(out - in) > 1e-11 * in; ++it) {
                const double mid = 0.5 * (in + out);
                (splits(mid, p, z) ? in : out) = mid;
            }
            (side == 0 ? lower : upper) = 0.5 * (in + out);
        }
    }

    // Molar density of x at (T, p) on its root of lowest Gibbs energy and
    // whether it is gas-like (molar volume at least twice its co-volume).
    double density(double T, double p, const double* x) const { return m_.molarDensity(T, p, x); }
    bool gasLike(double T, double p, const double* x) const {
        double b = 0;
        for (int i = 0; i < n_; ++i) b += x[i] * b_[static_cast<size_t>(i)];
        return 1 / density(T, p, x) >= 2 * b;
    }

    // The split of feed z at (T, p) of least Gibbs energy: phases x and y,
    // beta the mole fraction of y; false when the feed does not split.
    bool split(double T, double p, const double* z, std::vector<double>& x, std::vector<double>& y,
               double& beta) const {
        const Minimum start = minimum(T, p, z);
        if (!(start.tm < -1e-10)) return false;
        // Unknowns: y in softmax coordinates and beta as a share of its
        // largest value with x = (z - beta y) / (1 - beta) >= 0.
        const double g0 = gibbs(T, p, z);
        const auto G = [&](const double* t, double* xo, double* yo, double* b) {
            fromU(t, yo);
            double most = 1;
            for (int i = 0; i < n_; ++i) most = std::min(most, z[i] / yo[i]);
            const double bt = most * (1 - 1e-12) / (1 + std::exp(-t[n_]));
            for (int i = 0; i < n_; ++i) xo[i] = std::max((z[i] - bt * yo[i]) / (1 - bt), 1e-300);
            *b = bt;
            return bt * gibbs(T, p, yo) + (1 - bt) * gibbs(T, p, xo) - g0;
        };
        double t[kMax + 1], xs[kMax], ys[kMax], b;
        for (int i = 0; i < n_; ++i) t[i] = std::log(std::max(start.w[static_cast<size_t>(i)], 1e-300));
        // The amount from a scan over its logit (a small amount of the phase
        // that splits off is as likely as a large one).
        double value = 1e300, bestT = 0;
        for (double logit = -14; logit <= 14; logit += 1) {
            t[n_] = logit;
            const double g = G(t, xs, ys, &b);
            if (g < value) {
                value = g;
                bestT = logit;
            }
        }
        t[n_] = bestT;
        for (double step = 1; step > 1e-13; step *= 0.5) {
            bool moved = true;
            for (int sweep = 0; moved && sweep < 400; ++sweep) {
                moved = false;
                for (int i = 1; i <= n_; ++i)
                    for (double sign : {1.0, -1.0}) {
                        t[i] += sign * step;
                        const double g = G(t, xs, ys, &b);
                        if (g < value) {
                            value = g;
                            moved = true;
                        } else {
                            t[i] -= sign * step;
                        }
                    }
            }
        }
        G(t, xs, ys, &b);
        x.assign(xs, xs + n_);
        y.assign(ys, ys + n_);
        beta = b;
        return value < 0;
    }

private:
    void fromU(const double* u, double* w) const {
        double big = 0, s = 0;
        for (int i = 0; i < n_; ++i) big = std::max(big, u[i]);
        for (int i = 0; i < n_; ++i) s += w[i] = std::exp(u[i] - big);
        for (int i = 0; i < n_; ++i) w[i] = std::max(w[i] / s, 1e-300);
    }

    const envelope_reference::Mixture& m_;
    std::vector<double> b_;
    int n_;
};

}  // namespace stability_scan
