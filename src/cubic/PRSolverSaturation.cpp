// The two-phase range of a mixture at a given pressure: its lower end (the
// mixture of the record's composition, the feed, splits when heated beyond
// it; normally the bubble point) and its upper end (it splits when cooled
// below it; normally the dew point).
//
// An end is a saturation point of the feed: equal fugacities of the feed and
// an incipient phase K z. It counts only when the phases differ, the slope by
// T of the feed's tangent-plane distance at the incipient phase gives its
// side (negative: lower end), and the feed is stable there (Michelsen's
// test: a point inside the two-phase or a liquid-liquid range is no end).
// Each end comes, in this order, from
// - the record's last accepted end of that side, continued along the
//   envelope to the new pressure (same composition, within 5 % in pressure
//   of the last point tested for stability);
// - the damped-Newton bubble (lower) or dew (upper) search, warm from the
//   record's block and then cold, brought to rounding by Newton on the
//   equations (these give a bubble point as lower and a dew point as upper
//   end only);
// - the phase envelope of the composition, traced in pressure from a dew
//   point at a low pressure through the critical point (where it meets the
//   trivial solution K = 1) and down the bubble branch (and from a bubble
//   point too where that line does not come back): its crossings of the
//   pressure, of any kind. Above the envelope's largest pressure there is
//   no end: the blocks take the critical copy.
#include <algorithm>
#include <cmath>

#include "base/InputCheck.h"
#include "cubic/DenseSolve.h"
#include "cubic/PRSolver.h"

namespace Vedur {

namespace {

constexpr int N = kCubicMaxComponents;

// Distance of an envelope point from the critical point (max |ln K_i|) at
// which a traced line steps across it.
constexpr double kCriticalDistance = 5e-3;
// Relative density difference of the phases below which a point counts as
// the critical point itself.
constexpr double kNearCritical = 1e-3;
// Trace step below which a point where the lighter phase changes between
// gas-like and dense is taken.
constexpr double kGasLikeStep = 0.005;

double distanceOf(const double* X, int n) {
    double d = 0;
    for (int i = 0; i < n; ++i) d = std::max(d, std::fabs(X[i]));
    return d;
}

bool sameComposition(const std::vector<double>& a, const double* b, int n) {
    if (static_cast<int>(a.size()) != n) return false;
    for (int i = 0; i < n; ++i)
        if (a[static_cast<size_t>(i)] != b[i]) return false;
    return true;
}

}  // namespace

void PRSolver::moleFractionSlopes(const double (*D)[N], const double* xiPhase, double massSum, double (*A)[N]) const {
    const int n = nc;
    for (int i = 0; i < n; ++i) {
        double mean = 0;
        for (int k = 0; k < n; ++k) mean += xiPhase[k] * D[k][i];
        for (int j = 0; j < n; ++j) A[j][i] = M_c[static_cast<size_t>(j)] / massSum * (D[j][i] - mean);
    }
}

// ---------------------------------------------------------------- equations of a saturation point

bool PRSolver::saturationEquations(int side, bool feedLiquid, const double* z, const double* X, double* F,
                                   DenseLU* J, int spec, PRProperties* r, SaturationPoint* point,
                                   int incipientLiquid) {
    const int n = nc;
    const double T = std::exp(X[n]), p = std::exp(X[n + 1]);
    if (!std::isfinite(T) || !std::isfinite(p) || T <= 0 || p <= 0) return false;
    PR_EOS_cache& feed = side == 0 ? r->bubbleLiquidCache : r->dewVapourCache;
    PR_EOS_cache& incipient = side == 0 ? r->bubbleVapourCache : r->dewLiquidCache;
    double y[N], xiIncipient[N], scratch[N], massSum = 0;
    for (int i = 0; i < n; ++i) {
        y[i] = std::exp(X[i]) * z[i];
        massSum += y[i] * M_c[static_cast<size_t>(i)];
    }
    Mass(y, xiIncipient);
    double TT = T, dFeed = 0, dIncipient = 0;
    calc_values(TT, r->xi.data(), true, scratch, &feed);
    TT = T;
    calc_values(TT, xiIncipient, true, scratch, &incipient);
    const bool incipientOnLiquid = incipientLiquid < 0 ? !feedLiquid : incipientLiquid == 1;
    if (feedLiquid)
        rhol(T, p, R / feed.M, &dFeed, true, &feed);
    else
        rhov(T, p, &dFeed, true, &feed);
    if (incipientOnLiquid)
        rhol(T, p, R / incipient.M, &dIncipient, true, &incipient);
    else
        rhov(T, p, &dIncipient, true, &incipient);
    double lf[N], li[N], fT[N], iT[N], fp[N], ip[N], D[N][N];
    const bool jacobian = J != nullptr;
    const bool slopeByT = jacobian || point;
    lnFugacity(p, T, nullptr, jacobian, slopeByT, false, lf, fp, fT, nullptr, &feed);
    lnFugacity(p, T, nullptr, jacobian, slopeByT, jacobian, li, ip, iT, D, &incipient);
    double sum = -1;
    for (int i = 0; i < n; ++i) {
        F[i] = X[i] + li[i] - lf[i];
        sum += y[i];
    }
    F[n] = sum;
    if (point) {
        point->T = T;
        point->dFeed = dFeed;
        point->dIncipient = dIncipient;
        point->feedLiquidRoot = feedLiquid;
        point->incipientLiquidRoot = incipientOnLiquid;
        point->bubble = dFeed > dIncipient;
        point->dtmdT = 0;
        for (int i = 0; i < n; ++i) {
            point->xiIncipient[i] = xiIncipient[i];
            point->xIncipient[i] = y[i] / (sum + 1);
            point->dtmdT += point->xIncipient[i] * (iT[i] - fT[i]);
        }
        std::copy(X, X + n + 2, point->X);
    }
    for (int i = 0; i <= n; ++i)
        if (!std::isfinite(F[i])) return false;
    if (!jacobian) return true;
    double A[N][N];
    moleFractionSlopes(D, xiIncipient, massSum, A);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) J->a[i][j] = (i == j ? 1 : 0) + A[j][i] * y[j];
        J->a[i][n] = T * (iT[i] - fT[i]);
        J->a[i][n + 1] = p * (ip[i] - fp[i]);
    }
    for (int j = 0; j < n; ++j) J->a[n][j] = y[j];
    J->a[n][n] = J->a[n][n + 1] = 0;
    for (int j = 0; j < n + 2; ++j) J->a[n + 1][j] = j == spec ? 1 : 0;
    return true;
}

bool PRSolver::saturationNewton(int side, bool feedLiquid, const double* z, double* X, int spec, PRProperties* r,
                                SaturationPoint* point, DenseLU* last, int incipientLiquid) {
    const int n = nc;
    double F[N + 2];
    DenseLU J;
    // At low pressures the liquid's fugacities carry rounding noise above
    // 1e-11 and the iteration wanders there: the iterate of the smallest
    // residual is kept, a solution when its Newton correction is negligible.
    double best[N + 2], bestResidual = HUGE_VAL, bestStep = HUGE_VAL;
    for (int iteration = 0; iteration < 30; ++iteration) {
        if (!saturationEquations(side, feedLiquid, z, X, F, &J, spec, r, point, incipientLiquid)) return false;
        double residual = 0;
        for (int i = 0; i <= n; ++i) residual = std::max(residual, std::fabs(F[i]));
        if (residual < 1e-13) {
            if (last) *last = J;
            return true;
        }
        const bool better = residual < bestResidual;
        if (better) {
            bestResidual = residual;
            std::copy(X, X + n + 2, best);
        }
        F[n + 1] = 0;
        if (!J.factor(n + 2)) return false;
        if (last) *last = J;
        if (!J.solve(F)) return false;
        double step = 0;
        for (int i = 0; i < n + 2; ++i) step = std::max(step, std::fabs(F[i]));
        if (better) bestStep = step;
        // Long steps leave the branch: at most 1 in any logarithm.
        const double scale = step > 1 ? 1 / step : 1;
        for (int i = 0; i < n + 2; ++i) X[i] -= scale * F[i];
        if (step < 1e-14) break;
    }
    const bool pinned = bestStep < 1e-10;
    if (pinned) std::copy(best, best + n + 2, X);
    if (!saturationEquations(side, feedLiquid, z, X, F, nullptr, spec, r, point, incipientLiquid)) return false;
    double residual = 0;
    for (int i = 0; i <= n; ++i) residual = std::max(residual, std::fabs(F[i]));
    return residual < 1e-11 || (pinned && residual < 1e-8);
}

// ---------------------------------------------------------------- the envelope, traced

bool PRSolver::lineStart(bool bubble, const double* z, double p0, PRProperties* r, SaturationPoint& s) {
    const int n = nc;
    const int side = bubble ? 0 : 1;
    double X[N + 2];
    const auto from = [&](double T0) {
        X[n] = std::log(T0);
        X[n + 1] = std::log(p0);
        return saturationNewton(side, bubble, z, X, n + 1, r, &s);
    };
    // Wilson's K-values at the temperature where sum z K = 1 (sum z / K = 1).
    const double T0 = wilsonTemperature(bubble, p0, z);
    for (int i = 0; i < n; ++i) X[i] = (bubble ? 1 : -1) * std::log(wilsonRatio(i, T0, p0));
    if (from(T0)) return true;
    // Else the temperature where the sum of the feed's stationary incipient
    // phase (successive substitution from Wilson's estimate at each
    // temperature of a scan) crosses 1, bisected.
    PR_EOS_cache& feed = side == 0 ? r->bubbleLiquidCache : r->dewVapourCache;
    PR_EOS_cache& other = side == 0 ? r->bubbleVapourCache : r->dewLiquidCache;
    const auto incipientSum = [&](double T, double* lnK) {
        double scratch[N], lz[N], l[N], w[N], xi[N], d, TT = T;
        calc_values(TT, r->xi.data(), false, scratch, &feed);
        if (bubble)
            rhol(T, p0, R / feed.M, &d, false, &feed);
        else
            rhov(T, p0, &d, false, &feed);
        lnFugacity(p0, T, nullptr, false, false, false, lz, nullptr, nullptr, nullptr, &feed);
        for (int i = 0; i < n; ++i) w[i] = bubble ? z[i] * wilsonRatio(i, T, p0) : z[i] / wilsonRatio(i, T, p0);
        double sum = 0;
        for (int it = 0; it < 300; ++it) {
            sum = 0;
            for (int i = 0; i < n; ++i) sum += w[i];
            for (int i = 0; i < n; ++i) w[i] /= sum;
            Mass(w, xi);
            TT = T;
            calc_values(TT, xi, false, scratch, &other);
            if (bubble)
                rhov(T, p0, &d, false, &other);
            else
                rhol(T, p0, R / other.M, &d, false, &other);
            lnFugacity(p0, T, nullptr, false, false, false, l, nullptr, nullptr, nullptr, &other);
            double change = 0;
            sum = 0;
            for (int i = 0; i < n; ++i) {
                const double next = z[i] * std::exp(lz[i] - l[i]);
                change = std::max(change, std::fabs(std::log(next / w[i])));
                sum += w[i] = next;
            }
            if (!std::isfinite(sum)) return -1.0;
            if (change < 1e-10) break;
        }
        for (int i = 0; i < n; ++i) lnK[i] = std::log(w[i] / sum / z[i]);
        return distanceOf(lnK, n) < 1e-4 ? -1.0 : sum;
    };
    double Tprevious = 0, Sprevious = -1, lnK[N];
    for (double T = std::max(10.0, 0.2 * *std::min_element(Tc_c.begin(), Tc_c.end())); T < 5000; T *= 1.05) {
        const double S = incipientSum(T, lnK);
        if (S > 0 && Sprevious > 0 && (S - 1) * (Sprevious - 1) <= 0) {
            double a = Tprevious, b = T, Sa = Sprevious;
            for (int it = 0; it < 50; ++it) {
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
            std::copy(lnK, lnK + n, X);
            if (from(0.5 * (a + b))) return true;
        }
        Tprevious = T;
        Sprevious = S;
    }
    return false;
}

size_t PRSolver::criticalSegment(const std::vector<EnvelopeTrace::Point>& line) const {
    const int n = nc;
    for (size_t k = 0; k + 1 < line.size(); ++k) {
        const double* a = line[k].X;
        const double* b = line[k + 1].X;
        int i = 0;
        for (int j = 1; j < n; ++j)
            if (std::fabs(a[j]) > std::fabs(a[i])) i = j;
        if (a[i] * b[i] < 0 && distanceOf(a, n) < 10 * kCriticalDistance) return k;
    }
    return line.size();
}

void PRSolver::traceLine(bool bubbleStart, const double* z, double p0, PRProperties* r, EnvelopeTrace& e,
                         bool* closed) {
    const int n = nc;
    if (closed) *closed = false;
    std::vector<EnvelopeTrace::Point> points;
    SaturationPoint s;
    // A start that is no vapour-liquid point (the liquid-liquid splits the
    // equation shows for some mixtures at low temperatures) moves to a
    // higher pressure.
    bool started = false, switchedStart = false;
    for (int attempt = 0; attempt < 8 && !started; ++attempt, p0 *= 2) {
        if (!lineStart(bubbleStart, z, p0, r, s)) continue;
        // A start where the feed is stable: a point that another phase
        // undercuts lies on a metastable branch (which folds back); the
        // line starts from the end of the stable range there instead (water
        // condensing from a gas before a hydrocarbon liquid does).
        double trial[N];
        switchedStart = false;
        if (!isStablePhase(s.T, p0, z, s.feedLiquidRoot, s.xIncipient, trial)) {
            SaturationPoint end;
            if (!rangeEnd(s.lowerEnd() ? 0 : 1, p0, z, s.T, trial, r, end) || !vapourLiquidEnd(z, end)) continue;
            s = end;
            switchedStart = true;
        }
        started = std::max(s.dFeed, s.dIncipient) > 3 * std::min(s.dFeed, s.dIncipient);
    }
    if (!started) return;
    double X[N + 2], previous[N + 2], Y[N + 2];
    std::copy(s.X, s.X + n + 2, X);
    bool feedLiquid = switchedStart ? s.feedLiquidRoot : bubbleStart;
    const double lnStart = X[n + 1];
    points.push_back({});
    std::copy(X, X + n + 2, points.back().X);
    points.back().feedLiquidRoot = feedLiquid;
    points.back().gasLike = vapourLiquidEnd(z, s);
    bool havePrevious = false;
    double step = 0.05;
    bool jumped = false, jumpFailed = false;
    // The first step of a line: up in ln p (from a switch to another
    // incipient phase, on in the direction the line it left went).
    double firstStep = 1;
    // A vapour-liquid point where another phase undercuts the feed lies
    // beyond a three-phase point, on a metastable branch (water with
    // hydrocarbons: the dew line of a hydrocarbon liquid goes on past the
    // point where water condenses first, and folds back far inside the
    // two-phase range). Every kCheckEvery-th point of the vapour-liquid part
    // is tested (all of them at the end of a line); at the first unstable
    // one (bisected among the points since the last stable one) the line
    // ends at the three-phase point, and a new one goes on from the end of
    // the stable range there, in the direction the line went. 1: switched,
    // -1: the trace ends there, 0: the points are stable.
    int switches = 0;
    size_t checked = 0;
    const auto switchLine = [&](bool all) {
        size_t vl = 0;
        while (vl < points.size() && points[vl].gasLike) ++vl;
        if (vl == 0) return 0;
        if (switches >= kMaxLineSwitches) {
            if (e.stop == EnvelopeTrace::Stop::none && !stableOnLine(points[vl - 1], z)) {
                e.stop = EnvelopeTrace::Stop::threePhase;
                e.pIncomplete = std::exp(points[vl - 1].X[n + 1]);
                e.TIncomplete = std::exp(points[vl - 1].X[n]);
            }
            return 0;
        }
        const size_t last = vl - 1;
        if (last <= checked || (!all && last - checked < kCheckEvery)) return 0;
        if (stableOnLine(points[last], z)) {
            checked = last;
            return 0;
        }
        size_t lo = checked, hi = last;
        while (hi - lo > 1) {
            const size_t mid = (lo + hi) / 2;
            (stableOnLine(points[mid], z) ? lo : hi) = mid;
        }
        double a[N + 2], b[N + 2];
        std::copy(points[lo].X, points[lo].X + n + 2, a);
        std::copy(points[hi].X, points[hi].X + n + 2, b);
        const bool aLiquid = points[lo].feedLiquidRoot;
        const double direction = b[n + 1] >= a[n + 1] ? 1 : -1;
        points.resize(lo + 1);
        ++switches;
        SaturationPoint next;
        const bool switched = threePhasePoint(a, b, aLiquid, z, r, points, next);
        finishLine(points, e);
        points.clear();
        if (!switched) {
            // (No stable range whose end goes on from there: the envelope
            // is not known beyond this point.)
            e.stop = EnvelopeTrace::Stop::threePhase;
            e.pIncomplete = std::exp(b[n + 1]);
            e.TIncomplete = std::exp(b[n]);
            return -1;
        }
        std::copy(next.X, next.X + n + 2, X);
        feedLiquid = next.feedLiquidRoot;
        points.push_back({});
        std::copy(X, X + n + 2, points.back().X);
        points.back().feedLiquidRoot = feedLiquid;
        points.back().gasLike = vapourLiquidEnd(z, next);
        checked = 0;
        havePrevious = false;
        jumpFailed = false;
        firstStep = direction;
        step = 0.05;
        return 1;
    };
    for (int k = 0; k < 4000; ++k) {
        jumped = false;
        // (Some lines rise without end: the gas-gas immiscibility of a light
        // and a heavy component. They are traced up to 1 GPa.)
        if (X[n + 1] > std::log(1e9) || X[n] < std::log(10.0) || (havePrevious && X[n + 1] < lnStart - 0.1)) {
            const int switched = switchLine(true);
            if (switched < 0) return;
            if (switched > 0) continue;
            if (closed && havePrevious && X[n + 1] < lnStart - 0.1) *closed = true;
            break;
        }
        const double distance = distanceOf(X, n);
        // Direction: the secant of the last two points (first step: up in
        // ln p); near the critical point the largest ln K is held, with
        // steps towards 0 of at most half its distance from 0 (the trivial
        // solution would attract any other choice), and from 1e-3 it is
        // stepped across 0 to its mirror value.
        double dX[N + 2] = {};
        dX[n + 1] = firstStep;
        int spec = n + 1;
        double target = X[n + 1] + firstStep * step;
        if (havePrevious) {
            for (int i = 0; i < n + 2; ++i) dX[i] = X[i] - previous[i];
            const bool nearCritical = distance < 0.1;
            spec = 0;
            for (int i = 1; i < n; ++i)
                if (nearCritical ? std::fabs(X[i]) > std::fabs(X[spec]) : std::fabs(dX[i]) > std::fabs(dX[spec]))
                    spec = i;
            if (!nearCritical)
                for (int i = n; i < n + 2; ++i)
                    if (std::fabs(dX[i]) > std::fabs(dX[spec])) spec = i;
            const double sign = dX[spec] > 0 ? 1 : -1, norm = std::fabs(dX[spec]);
            if (!(norm > 0)) {
                const int switched = switchLine(true);
                if (switched < 0) return;
                if (switched > 0) continue;
                break;
            }
            for (int i = 0; i < n + 2; ++i) dX[i] /= norm;
            double length = step;
            jumped = nearCritical && X[spec] * sign < 0 && distance < kCriticalDistance && !jumpFailed;
            if (jumped)
                length = 2 * std::fabs(X[spec]);
            else if (nearCritical && X[spec] * sign < 0)
                length = std::min(step, 0.5 * std::fabs(X[spec]));
            target = X[spec] + sign * length;
        }
        const double delta = std::fabs(target - X[spec]);
        for (int i = 0; i < n + 2; ++i) Y[i] = X[i] + dX[i] * delta;
        Y[spec] = target;
        const bool corrected = saturationNewton(0, feedLiquid, z, Y, spec, r, &s);
        // A corrected point far from the last one has left the line.
        const bool near = std::fabs(Y[n] - X[n]) < 0.1 && std::fabs(Y[n + 1] - X[n + 1]) < 0.3;
        if (!corrected || distanceOf(Y, n) < 1e-7 || !near) {
            // A failed jump across the critical point (its secant from a
            // point too far away) is followed by steps towards it.
            if (jumped) {
                jumpFailed = true;
                continue;
            }
            step *= 0.5;
            if (step < 1e-8) {
                const int switched = switchLine(true);
                if (switched < 0) return;
                if (switched > 0) continue;
                if (e.stop == EnvelopeTrace::Stop::none) {
                    e.stop = EnvelopeTrace::Stop::failedStep;
                    e.pIncomplete = std::exp(X[n + 1]);
                    e.TIncomplete = std::exp(X[n]);
                }
                break;
            }
            continue;
        }
        // Where the lighter phase stops (or starts) being gas-like the step
        // is shortened, so that the end of the vapour-liquid part is
        // bisected along a short chord (from a long one, its corrections
        // next to a critical point failed and the part ended a step early).
        if (vapourLiquidEnd(z, s) != points.back().gasLike && step > kGasLikeStep) {
            step *= 0.5;
            continue;
        }
        std::copy(X, X + n + 2, previous);
        std::copy(Y, Y + n + 2, X);
        havePrevious = true;
        jumpFailed = false;
        // Beyond the critical point the feed is the other phase: its root follows.
        feedLiquid = s.bubble;
        points.push_back({});
        std::copy(X, X + n + 2, points.back().X);
        points.back().feedLiquidRoot = feedLiquid;
        points.back().gasLike = vapourLiquidEnd(z, s);
        step = std::min(step * 1.3, 0.1);
        const int switched = switchLine(false);
        if (switched < 0) return;
    }
    if (switchLine(true) < 0) return;
    finishLine(points, e);
}

bool PRSolver::stableOnLine(const EnvelopeTrace::Point& point, const double* z) {
    const int n = nc;
    // Next to a critical point the test cannot tell the incipient phase
    // from the feed's other solutions: taken as stable.
    if (distanceOf(point.X, n) <= 0.1) return true;
    double w[N], sum = 0, trial[N];
    for (int i = 0; i < n; ++i) sum += w[i] = z[i] * std::exp(point.X[i]);
    for (int i = 0; i < n; ++i) w[i] /= sum;
    return isStablePhase(std::exp(point.X[n]), std::exp(point.X[n + 1]), z, point.feedLiquidRoot, nullptr, trial, w);
}

void PRSolver::finishLine(std::vector<EnvelopeTrace::Point>& points, EnvelopeTrace& e) const {
    const int n = nc;
    // The critical point: where the largest ln K changes sign.
    const size_t k = criticalSegment(points);
    if (e.Tc < 0 && k < points.size()) {
        const double* a = points[k].X;
        const double* b = points[k + 1].X;
        int i = 0;
        for (int j = 1; j < n; ++j)
            if (std::fabs(a[j]) > std::fabs(a[i])) i = j;
        const double f = a[i] / (a[i] - b[i]);
        e.Tc = std::exp(a[n] + f * (b[n] - a[n]));
        e.pc = std::exp(a[n + 1] + f * (b[n + 1] - a[n + 1]));
    }
    if (!points.empty()) e.lines.push_back(std::move(points));
}

bool PRSolver::threePhasePoint(const double* a, const double* b, bool feedLiquid, const double* z, PRProperties* r,
                               std::vector<EnvelopeTrace::Point>& points, SaturationPoint& next) {
    const int n = nc;
    // Bisected along the segment from the stable point a to b, holding the
    // variable that changes most along it: the last stable point joins the
    // line, and from the first unstable one the stability test is stepped
    // to the end of the range that holds it.
    int held = 0;
    for (int i = 1; i <= n + 1; ++i)
        if (std::fabs(b[i] - a[i]) > std::fabs(b[held] - a[held])) held = i;
    double lo = 0, hi = 1, X[N + 2], stable[N + 2], unstable[N + 2], trial[N];
    std::copy(b, b + n + 2, unstable);
    SaturationPoint s, atStable, atUnstable;
    bool haveStable = false;
    saturationNewton(0, feedLiquid, z, unstable, n + 1, r, &atUnstable);
    isStablePhase(atUnstable.T, std::exp(unstable[n + 1]), z, atUnstable.feedLiquidRoot, nullptr, trial,
                  atUnstable.xIncipient);
    double unstableTrial[N];
    std::copy(trial, trial + n, unstableTrial);
    for (int it = 0; it < 12; ++it) {
        const double t = 0.5 * (lo + hi);
        for (int i = 0; i < n + 2; ++i) X[i] = a[i] + t * (b[i] - a[i]);
        if (!saturationNewton(0, feedLiquid, z, X, held, r, &s)) {
            hi = t;
            continue;
        }
        if (isStablePhase(s.T, std::exp(X[n + 1]), z, s.feedLiquidRoot, nullptr, trial, s.xIncipient)) {
            lo = t;
            std::copy(X, X + n + 2, stable);
            atStable = s;
            haveStable = true;
        } else {
            hi = t;
            std::copy(X, X + n + 2, unstable);
            std::copy(trial, trial + n, unstableTrial);
            atUnstable = s;
        }
    }
    if (haveStable) {
        points.push_back({});
        std::copy(stable, stable + n + 2, points.back().X);
        points.back().feedLiquidRoot = atStable.feedLiquidRoot;
        points.back().gasLike = vapourLiquidEnd(z, atStable);
    }
    const int side = atUnstable.lowerEnd() ? 0 : 1;
    return rangeEnd(side, std::exp(unstable[n + 1]), z, atUnstable.T, unstableTrial, r, next) &&
           vapourLiquidEnd(z, next);
}

const EnvelopeTrace& PRSolver::tracedEnvelope(PRProperties* r, double) {
    const int n = nc;
    EnvelopeTrace& e = r->envelope;
    if (e.traced && sameComposition(e.xi, r->xi.data(), n)) return e;
    double z[N], pseudoCritical = 0;
    Mole(r->xi.data(), z);
    for (int i = 0; i < n; ++i) pseudoCritical += r->xi[static_cast<size_t>(i)] * pc_c[static_cast<size_t>(i)];
    const double pcMin = *std::min_element(pc_c.begin(), pc_c.end());
    const auto trace = [&](double start) {
        EnvelopeTrace t;
        t.traced = true;
        t.p0 = start;
        t.xi.assign(r->xi.begin(), r->xi.begin() + n);
        bool closed = false;
        traceLine(false, z, start, r, t, &closed);
        if (!closed) traceLine(true, z, start, r, t, nullptr);
        summariseEnvelope(t, z, r);
        return t;
    };
    // From a low pressure, the same for every call (so that the envelope
    // does not depend on the pressure of the call that traced it): 1e-6 of
    // the smallest critical pressure of the components (a few pascal, below
    // the pressures the searches alone may miss). A trace whose top lies far
    // below the mass-mean critical pressure has ended early (a line that
    // folded back on a metastable branch, a step that failed): it is traced
    // again from higher starts, and the highest top is kept.
    EnvelopeTrace best;
    for (const double share : {1e-6, 1e-4, 1e-2, 0.1}) {
        EnvelopeTrace t = trace(share * pcMin);
        if (t.pTop > best.pTop || !best.traced) best = std::move(t);
        if (best.pTop >= kWholeEnvelope * pseudoCritical) break;
    }
    // A trace that ended at a three-phase point (a liquid-liquid split
    // below a bubble line, water condensing below the bubble line of a
    // hydrocarbon loop) or at a failed step has its extremes where the
    // stability test finds no vapour-liquid range just above its top; else
    // the envelope goes on along a line the trace did not follow.
    if (best.stop != EnvelopeTrace::Stop::none && best.pTop > 0) {
        SaturationPoint s;
        best.incomplete = scannedUpperEnd(1.02 * best.pTop, z, r, s);
    }
    bool stepped = false;
    for (const std::vector<EnvelopeTrace::Point>& line : best.lines) stepped = stepped || line.size() > 1;
    if (!stepped && !best.lines.empty() && !best.incomplete) {
        best.incomplete = true;
        best.stop = EnvelopeTrace::Stop::noStep;
        best.pIncomplete = std::exp(best.lines[0][0].X[n + 1]);
        best.TIncomplete = std::exp(best.lines[0][0].X[n]);
    }
    e = std::move(best);
    return e;
}

void PRSolver::summariseEnvelope(EnvelopeTrace& e, const double* z, PRProperties* r) {
    const int n = nc;
    // Every local extreme of the pressure along a line, refined between its
    // neighbours and put into the line: a pressure just below a maximum
    // (above a minimum) then crosses the segments on both sides of it.
    for (std::vector<EnvelopeTrace::Point>& line : e.lines)
        for (size_t k = 1; k + 1 < line.size(); ++k) {
            const double here = line[k].X[n + 1], before = line[k - 1].X[n + 1], after = line[k + 1].X[n + 1];
            const double sign = here >= before && here >= after ? 1 : (here <= before && here <= after ? -1 : 0);
            EnvelopeTrace::Point extreme;
            if (sign == 0 || !refinedExtreme(line, k, n + 1, sign, z, r, extreme)) continue;
            const bool beforePoint = (extreme.X[n] - line[k].X[n]) * (line[k - 1].X[n] - line[k].X[n]) > 0;
            line.insert(line.begin() + static_cast<std::ptrdiff_t>(beforePoint ? k : k + 1), extreme);
            ++k;
        }
    // The vapour-liquid part of each line: from its start while the lighter
    // phase is gas-like, at every point (across the critical point too: its
    // phases are gas-like there; a line that goes on with two dense phases
    // is a liquid-liquid line from there on).
    e.vapourLiquidPoints.clear();
    for (std::vector<EnvelopeTrace::Point>& line : e.lines) {
        size_t k = 0;
        while (k < line.size() && line[k].gasLike) ++k;
        k = std::min(k, line.size());
        // The end of the part between its last gas-like point and the next:
        // where the lighter phase has twice the co-volume (bisected along
        // the segment, each point brought to the equations).
        if (k > 0 && k < line.size()) {
            const EnvelopeTrace::Point& a = line[k - 1];
            const EnvelopeTrace::Point& b = line[k];
            int held = 0;
            for (int i = 1; i <= n + 1; ++i)
                if (std::fabs(b.X[i] - a.X[i]) > std::fabs(b.X[held] - a.X[held])) held = i;
            double lo = 0, hi = 1, X[N + 2];
            EnvelopeTrace::Point last = a;
            for (int it = 0; it < 40; ++it) {
                const double t = 0.5 * (lo + hi);
                for (int i = 0; i < n + 2; ++i) X[i] = a.X[i] + t * (b.X[i] - a.X[i]);
                SaturationPoint q;
                if (!saturationNewton(0, a.feedLiquidRoot, z, X, held, r, &q)) break;
                if (vapourLiquidEnd(z, q)) {
                    lo = t;
                    std::copy(X, X + n + 2, last.X);
                } else {
                    hi = t;
                }
            }
            if (lo > 0) {
                line.insert(line.begin() + static_cast<std::ptrdiff_t>(k), last);
                ++k;
            }
        }
        e.vapourLiquidPoints.push_back(k);
    }
    // The largest pressure (among the refined extremes now) and the largest
    // temperature of the vapour-liquid parts, refined the same way.
    const EnvelopeTrace::Point* top = nullptr;
    const EnvelopeTrace::Point* hottest = nullptr;
    const std::vector<EnvelopeTrace::Point>* hottestLine = nullptr;
    size_t hottestAt = 0;
    for (size_t l = 0; l < e.lines.size(); ++l) {
        const std::vector<EnvelopeTrace::Point>& line = e.lines[l];
        for (size_t k = 0; k < e.vapourLiquidPoints[l]; ++k) {
            if (!top || line[k].X[n + 1] > top->X[n + 1]) top = &line[k];
            if (!hottest || line[k].X[n] > hottest->X[n]) {
                hottest = &line[k];
                hottestLine = &line;
                hottestAt = k;
            }
        }
    }
    if (!top) return;
    e.pTop = std::exp(top->X[n + 1]);
    e.TAtTop = std::exp(top->X[n]);
    EnvelopeTrace::Point refined = *hottest;
    if (hottestAt > 0 && hottestAt + 1 < hottestLine->size()) refinedExtreme(*hottestLine, hottestAt, n, 1, z, r, refined);
    // Polished: the largest temperature of the point at fixed pressure next
    // to it, over ln p (golden section; a narrow envelope, as of a
    // near-azeotrope, leaves the chords of the trace too coarse for it).
    const auto hottestAtPressure = [&](double lnP, double* X) {
        std::copy(refined.X, refined.X + n + 2, X);
        X[n + 1] = lnP;
        SaturationPoint q;
        return saturationNewton(0, refined.feedLiquidRoot, z, X, n + 1, r, &q) && distanceOf(X, n) > 1e-7 &&
                       std::fabs(X[n] - refined.X[n]) < 0.01
                   ? X[n]
                   : -HUGE_VAL;
    };
    const double g = 0.5 * (std::sqrt(5.0) - 1);
    double lo = refined.X[n + 1] - 0.05, hi = refined.X[n + 1] + 0.05, X1[N + 2], X2[N + 2];
    double t1 = hi - g * (hi - lo), t2 = lo + g * (hi - lo);
    double f1 = hottestAtPressure(t1, X1), f2 = hottestAtPressure(t2, X2);
    for (int it = 0; it < 60 && hi - lo > 1e-10; ++it) {
        if (f1 > f2) {
            hi = t2;
            t2 = t1;
            f2 = f1;
            t1 = hi - g * (hi - lo);
            f1 = hottestAtPressure(t1, X1);
        } else {
            lo = t1;
            t1 = t2;
            f1 = f2;
            t2 = lo + g * (hi - lo);
            f2 = hottestAtPressure(t2, X2);
        }
    }
    double X[N + 2];
    if (hottestAtPressure(0.5 * (lo + hi), X) > refined.X[n]) std::copy(X, X + n + 2, refined.X);
    e.THottest = std::exp(refined.X[n]);
    e.pAtHottest = std::exp(refined.X[n + 1]);
}

bool PRSolver::refinedExtreme(const std::vector<EnvelopeTrace::Point>& line, size_t at, int of, double sign,
                              const double* z, PRProperties* r, EnvelopeTrace::Point& out) {
    const int n = nc;
    const EnvelopeTrace::Point& a = line[at - 1];
    const EnvelopeTrace::Point& b = line[at + 1];
    const EnvelopeTrace::Point& best = line[at];
    // Golden section along the chord from a to b, each point corrected with
    // the other variable (which changes monotonically there) held; a point
    // that fell onto the trivial solution or left the line counts as none.
    // Next to the critical point a point may settle on a further solution
    // close to the trivial one: one whose ln K is below a quarter of the
    // chord's three points' counts as none too (hydrogen sulfide-propane at
    // 5.96 MPa: ln K 5e-6 between points of 0.004-0.01, 5 mK colder than the
    // dew point there).
    const int held = of == n + 1 ? n : n + 1;
    const double least = 0.25 * std::min({distanceOf(a.X, n), distanceOf(best.X, n), distanceOf(b.X, n)});
    double X[N + 2];
    SaturationPoint q;
    const auto value = [&](double t) {
        for (int i = 0; i < n + 2; ++i) X[i] = a.X[i] + t * (b.X[i] - a.X[i]);
        const bool on = saturationNewton(0, best.feedLiquidRoot, z, X, held, r, &q) &&
                        distanceOf(X, n) > std::max(1e-7, least) &&
                        std::fabs(X[of] - best.X[of]) < 0.05;
        return on ? sign * X[of] : -HUGE_VAL;
    };
    const double g = 0.5 * (std::sqrt(5.0) - 1);
    double lo = 0, hi = 1, t1 = hi - g * (hi - lo), t2 = lo + g * (hi - lo), f1 = value(t1), f2 = value(t2);
    for (int it = 0; it < 60 && hi - lo > 1e-9; ++it) {
        if (f1 > f2) {
            hi = t2;
            t2 = t1;
            f2 = f1;
            t1 = hi - g * (hi - lo);
            f1 = value(t1);
        } else {
            lo = t1;
            t1 = t2;
            f1 = f2;
            t2 = lo + g * (hi - lo);
            f2 = value(t2);
        }
    }
    if (!(value(0.5 * (lo + hi)) > sign * best.X[of])) return false;
    std::copy(X, X + n + 2, out.X);
    out.feedLiquidRoot = best.feedLiquidRoot;
    out.gasLike = best.gasLike;
    return true;
}

bool PRSolver::segmentCrossing(const double* a, const double* b, bool feedLiquid, double lnP, const double* z,
                               PRProperties* r, SaturationPoint& s) {
    const int n = nc;
    // The variable held: the one of ln K_i and ln T that changes most along
    // the segment (a K-value near the critical point, where any other
    // choice attracts the trivial solution; ln T near the largest pressure).
    int spec = 0;
    for (int i = 1; i <= n; ++i)
        if (std::fabs(b[i] - a[i]) > std::fabs(b[spec] - a[spec])) spec = i;
    double t0 = 0, g0 = a[n + 1] - lnP, t1 = 1, g1 = b[n + 1] - lnP;
    if (g0 == 0) t1 = 0;
    if (g1 == 0) t0 = 1;
    double X[N + 2];
    // Away from the critical point and the envelope's extremes the pressure
    // itself is a good variable to hold: Newton at ln p from the chord's
    // point there, accepted when it stays within the segment.
    if (g0 != g1) {
        const double t = g0 / (g0 - g1);
        for (int i = 0; i < n + 2; ++i) X[i] = a[i] + t * (b[i] - a[i]);
        X[n + 1] = lnP;
        bool within = saturationNewton(0, feedLiquid, z, X, n + 1, r, &s) && distanceOf(X, n) > kCriticalDistance;
        for (int i = 0; i <= n && within; ++i) {
            const double margin = 0.1 * std::fabs(b[i] - a[i]) + 1e-9;
            within = X[i] >= std::min(a[i], b[i]) - margin && X[i] <= std::max(a[i], b[i]) + margin;
        }
        if (within) return true;
    }
    int kept = 0;  // side kept twice in a row (Illinois)
    for (int it = 0; it < 60; ++it) {
        const double t = g0 == g1 ? 0.5 * (t0 + t1) : t0 - g0 * (t1 - t0) / (g1 - g0);
        for (int i = 0; i < n + 2; ++i) X[i] = a[i] + t * (b[i] - a[i]);
        if (!saturationNewton(0, feedLiquid, z, X, spec, r, &s)) return false;
        const double g = X[n + 1] - lnP;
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

std::vector<SaturationPoint> PRSolver::envelopeCrossings(double p, const double* z, PRProperties* r) {
    const int n = nc;
    std::vector<SaturationPoint> out;
    const double target = std::log(p);
    for (size_t l = 0; l < r->envelope.lines.size(); ++l) {
        std::vector<EnvelopeTrace::Point>& line = r->envelope.lines[l];
        // The vapour-liquid part of the line only.
        for (size_t k = 0; k + 1 < std::min(line.size(), r->envelope.vapourLiquidPoints[l]); ++k) {
            const double* a = line[k].X;
            const double* b = line[k + 1].X;
            const double fa = a[n + 1] - target, fb = b[n + 1] - target;
            if (fa * fb > 0 || (fa == 0 && k > 0)) continue;
            SaturationPoint s;
            const bool feedLiquid =
                distanceOf(a, n) > distanceOf(b, n) ? line[k].feedLiquidRoot : line[k + 1].feedLiquidRoot;
            if (!segmentCrossing(a, b, feedLiquid, target, z, r, s) || distanceOf(s.X, n) < 1e-9) continue;
            bool known = false;
            for (const SaturationPoint& o : out) known = known || std::fabs(o.T - s.T) < 1e-7 * s.T;
            if (!known) out.push_back(s);
        }
    }
    std::sort(out.begin(), out.end(), [](const SaturationPoint& a, const SaturationPoint& b) { return a.T < b.T; });
    return out;
}

// ---------------------------------------------------------------- the ends of the two-phase range

bool PRSolver::vapourLike(const double* x, double d) const {
    double M = 0, b = 0;
    for (int i = 0; i < nc; ++i) {
        M += x[i] * M_c[static_cast<size_t>(i)];
        b += x[i] * b_i[static_cast<size_t>(i)];
    }
    return M / d > criticalVolumeRatio() * b;
}

double PRSolver::lighterVolumeRatio(const double* z, const SaturationPoint& s) const {
    const double* x = s.bubble ? s.xIncipient : z;
    const double d = s.bubble ? s.dIncipient : s.dFeed;
    double M = 0, b = 0;
    for (int i = 0; i < nc; ++i) {
        M += x[i] * M_c[static_cast<size_t>(i)];
        b += x[i] * b_i[static_cast<size_t>(i)];
    }
    return M / d / b;
}

bool PRSolver::vapourLiquidEnd(const double* z, const SaturationPoint& s) const {
    return lighterVolumeRatio(z, s) >= kGasLikeVolume;
}

bool PRSolver::vapourLiquidRangeEnd(double, const double* z, const SaturationPoint& s, PRProperties*) {
    // Two dense phases are a liquid-liquid end, wherever it lies.
    return vapourLiquidEnd(z, s);
}

int PRSolver::endTest(int side, double p, const double* z, const SaturationPoint& s, bool ownKindOnly,
                      double* trial) {
    const int n = nc;
    if (!(s.T > 0) || !(s.dFeed > 0) || !(s.dIncipient > 0)) return 0;
    // Phases within 0.1 % in density lie so close to the critical point that
    // the equations there have further solutions next to the trivial one,
    // which the stability test cannot tell apart: no end is given there.
    if (!(std::fabs(s.dFeed / s.dIncipient - 1) > kNearCritical) || distanceOf(s.X, n) < 1e-7) return 0;
    if (s.lowerEnd() != (side == 0)) return 0;
    if (ownKindOnly && s.bubble != (side == 0)) return 0;
    return isStablePhase(s.T, p, z, s.feedLiquidRoot, s.xIncipient, trial) ? 1 : -1;
}

bool PRSolver::pointFrom(int side, double p, const double* z, double T, const double* w, PRProperties* r,
                         SaturationPoint& s) {
    const int n = nc;
    double X[N + 2], lnPhi[N], xi[N], sum = 0;
    for (int i = 0; i < n; ++i) sum += w[i];
    for (int i = 0; i < n; ++i) {
        if (!(z[i] > 0)) return false;
        X[i] = std::log(std::max(w[i] / sum, 1e-300) / z[i]);
    }
    X[n] = std::log(T);
    X[n + 1] = std::log(p);
    PR_EOS_cache c;
    bool feedLiquid = false, incipientLiquid = false;
    stableRootLnPhi(T, p, z, lnPhi, c, &feedLiquid);
    double y[N];
    for (int i = 0; i < n; ++i) y[i] = w[i] / sum;
    stableRootLnPhi(T, p, y, lnPhi, c, &incipientLiquid);
    (void)xi;
    return saturationNewton(side, feedLiquid, z, X, n + 1, r, &s, nullptr, incipientLiquid ? 1 : 0) &&
           distanceOf(X, n) > 1e-7;
}

bool PRSolver::rangeEnd(int side, double p, const double* z, double T, const double* trial, PRProperties* r,
                        SaturationPoint& out) {
    const int n = nc;
    const double direction = side == 0 ? -1 : 1;
    double w[N], other[N];
    std::copy(trial, trial + n, w);
    // Newton from the phase that splits off: the end where its
    // tangent-plane distance comes back to 0, on this side of T, up to 1e-4
    // of T beyond Tfar (where the distance grows slowly from the end, the
    // stability test sees no split over the last mK of the range:
    // methane-decane at 4.87 MPa, -1e-8 at 3 mK above its lower end).
    const auto accept = [&](const SaturationPoint& s, double Tfar) {
        const double lo = std::min(T, Tfar) * (Tfar < T ? 1 - 1e-4 : 1);
        const double hi = std::max(T, Tfar) * (Tfar > T ? 1 + 1e-4 : 1);
        if (!(s.T >= lo * (1 - 1e-9) && s.T <= hi * (1 + 1e-9))) return false;
        double unused[N];
        return endTest(side, p, z, s, false, unused) == 1;
    };
    // A lower end whose phases lie within kNearCritical in density (endTest
    // gives none there) is taken where the least tangent-plane distance,
    // followed from the split phase, is negative just inside it and gone
    // (the trivial solution) just beyond it: the split phase merges with the
    // feed there (methane-decane at 3.86 MPa, 164.511 K, phases 0.09 %
    // apart; the distance -3e-11 at 0.5 mK inside it).
    const auto leastFrom = [&](double t, const double* from, double* W) {
        double lnPhiZ[N], d[N];
        PR_EOS_cache c;
        bool liquidRoot = false;
        stableRootLnPhi(t, p, z, lnPhiZ, c, &liquidRoot);
        for (int i = 0; i < n; ++i) {
            d[i] = std::log(z[i]) + lnPhiZ[i];
            W[i] = from[i];
        }
        const double tm = stationaryPoint(t, p, z, d, W, false, c);
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += W[i];
        double away = 0;
        for (int i = 0; i < n; ++i) away = std::max(away, std::fabs(W[i] / sum - z[i]));
        return away > 1e-7 ? tm : 0.0;
    };
    const auto mergingEnd = [&](const SaturationPoint& s, double Tfar, const double* trialPhase) {
        if (side != 0 || !s.lowerEnd() || !(s.dFeed > 0) || !(s.dIncipient > 0) ||
            std::fabs(s.dFeed / s.dIncipient - 1) > kNearCritical)
            return false;
        if (!(s.T >= std::min(T, Tfar) * (1 - 1e-4) && s.T <= std::max(T, Tfar))) return false;
        double W[N], unused[N];
        return leastFrom(s.T * (1 + 1e-5), trialPhase, W) < -1e-13 && leastFrom(s.T * (1 - 1e-5), W, unused) >= -1e-13;
    };
    const auto from = [&](double t, const double* trialPhase, double Tfar, SaturationPoint& s) {
        return pointFrom(side, p, z, t, trialPhase, r, s) && (accept(s, Tfar) || mergingEnd(s, Tfar, trialPhase));
    };
    const double limit = side == 0 ? 0.25 * TMin : TMax;
    SaturationPoint s;
    if (from(T, w, limit, s)) {
        out = s;
        return true;
    }
    // The stability test stepped away from T until the feed is stable ...
    const auto stableAt = [&](double t, double* trialOut) {
        double lnPhi[N];
        PR_EOS_cache c;
        bool liquidRoot = false;
        stableRootLnPhi(t, p, z, lnPhi, c, &liquidRoot);
        return isStablePhase(t, p, z, liquidRoot, w, trialOut);
    };
    double inside = T, outside = -1;
    for (int k = 1; k <= 200; ++k) {
        const double t = T * std::pow(1 + 0.02 * direction, k);
        if (side == 0 ? t < limit : t > limit) break;
        if (stableAt(t, other)) {
            outside = t;
            break;
        }
        inside = t;
        std::copy(other, other + n, w);
    }
    if (!(outside > 0)) return false;
    // ... bisected, and brought to the equations from the split phase.
    for (int k = 0; k < 40; ++k) {
        if (k >= 6 && from(inside, w, outside, s)) {
            out = s;
            return true;
        }
        if (std::fabs(outside - inside) < 1e-10 * inside) break;
        const double mid = 0.5 * (inside + outside);
        if (stableAt(mid, other)) {
            outside = mid;
        } else {
            inside = mid;
            std::copy(other, other + n, w);
        }
    }
    return false;
}

bool PRSolver::otherEnd(int side, double p, const double* z, double Tend, const double* w, PRProperties* r,
                        SaturationPoint& out) {
    // The tangent-plane distance grows from 0 at an end, so right next to it
    // the split lies within the stability test's margin (at high pressure
    // 1e-6 K inside it may be 1e-11): the step into the range grows tenfold
    // until the test sees the split, to 0.1 % of T (a loop narrower than that
    // is met by the smaller steps first).
    const double direction = side == 0 ? -1 : 1;
    for (double step = 1e-6; step < 2e-3; step *= 10) {
        const double T = Tend * (1 + direction * step);
        double trial[N], lnPhi[N];
        PR_EOS_cache c;
        bool liquidRoot = false;
        stableRootLnPhi(T, p, z, lnPhi, c, &liquidRoot);
        if (!isStablePhase(T, p, z, liquidRoot, w, trial)) return rangeEnd(side, p, z, T, trial, r, out);
    }
    return false;
}

bool PRSolver::endFrom(int side, double p, const double* z, const SaturationPoint& s, bool ownKindOnly,
                       PRProperties* r, SaturationPoint& out) {
    double trial[N];
    const int test = endTest(side, p, z, s, ownKindOnly, trial);
    if (test == 1) {
        out = s;
        return true;
    }
    // The feed splits there already: the range reaches beyond the point.
    return test < 0 && rangeEnd(side, p, z, s.T, trial, r, out);
}

bool PRSolver::searchedEnd(int side, double p, const double* z, PRProperties* r, SaturationPoint& s) {
    const int n = nc;
    const bool bubble = side == 0;
    double& T = bubble ? r->T_bubble : r->T_dew;
    double* xiIncipient = bubble ? r->xi_vbubble.data() : r->xi_ldew.data();
    double* xIncipient = bubble ? r->x_vbubble.data() : r->x_ldew.data();
    // Always cold: the end at p does not depend on where an earlier search
    // ended.
    T = kUnset;
    xiIncipient[0] = kUnset;
    double d_l = 0, d_v = 0;
    const bool found = bubble ? TBubble_xi(p, d_l, d_v, xiIncipient, T, false, true, r)
                              : TDew_xi(p, d_l, d_v, xiIncipient, T, false, true, r);
    if (!found) return false;
    // A search that ended on |S - 1| <= 1e-12 with its incipient phase in
    // equilibrium is a solution already; else Newton on the equations brings
    // it to rounding.
    SaturationPoint point;
    for (int i = 0; i < n; ++i) point.X[i] = std::log(xIncipient[i] / z[i]);
    point.X[n] = std::log(T);
    point.X[n + 1] = std::log(p);
    if (lastSearchExact_) {
        point.T = T;
        point.dFeed = bubble ? d_l : d_v;
        point.dIncipient = bubble ? d_v : d_l;
        for (int i = 0; i < n; ++i) {
            point.xiIncipient[i] = xiIncipient[i];
            point.xIncipient[i] = xIncipient[i];
        }
        point.feedLiquidRoot = bubble;
        point.incipientLiquidRoot = !bubble;
        point.bubble = point.dFeed > point.dIncipient;
        point.dtmdT = lastSearchSlope_;
    } else if (!saturationNewton(side, bubble, z, point.X, n + 1, r, &point)) {
        return false;
    }
    return endFrom(side, p, z, point, true, r, s);
}

bool PRSolver::scannedUpperEnd(double p, const double* z, PRProperties* r, SaturationPoint& out) {
    const double Thigh = std::min(highestTemperature(), 1.2 * *std::max_element(Tc_c.begin(), Tc_c.end()));
    const double Tlow = lowestTemperature();
    double lnPhi[N], trial[N];
    for (double T = Thigh; T > Tlow; T *= 0.98) {
        PR_EOS_cache c;
        bool liquidRoot = false;
        stableRootLnPhi(T, p, z, lnPhi, c, &liquidRoot);
        if (isStablePhase(T, p, z, liquidRoot, nullptr, trial)) continue;
        // The first split from above: a vapour-liquid range's upper end, or
        // none (two dense phases).
        return rangeEnd(1, p, z, T, trial, r, out) && vapourLiquidRangeEnd(p, z, out, r);
    }
    return false;
}

void PRSolver::storeEnd(int side, const SaturationPoint& s, bool evaluate, PRProperties* r) {
    const int n = nc;
    // The side's caches at the point (a point found with the other side's).
    SaturationPoint q = s;
    if (evaluate) {
        double z[N], F[N + 2];
        Mole(r->xi.data(), z);
        saturationEquations(side, s.feedLiquidRoot, z, s.X, F, nullptr, nc + 1, r, &q, s.incipientLiquidRoot ? 1 : 0);
    }
    const bool lower = side == 0;
    (lower ? r->T_bubble : r->T_dew) = q.T;
    (lower ? r->d_bubble : r->d_dew) = q.dFeed;
    (lower ? r->d_vbubble : r->d_ldew) = q.dIncipient;
    for (int i = 0; i < n; ++i) {
        (lower ? r->xi_vbubble : r->xi_ldew)[static_cast<size_t>(i)] = q.xiIncipient[i];
        (lower ? r->x_vbubble : r->x_ldew)[static_cast<size_t>(i)] = q.xIncipient[i];
    }
    (lower ? r->lowerIsDewPoint : r->upperIsBubblePoint) = lower != q.bubble;
    (lower ? r->bubbleFound : r->dewFound) = true;
    r->incipientLiquidRoot[side] = q.incipientLiquidRoot;
}

void PRSolver::missingEnd(int side, PRProperties* r) const {
    const bool lower = side == 0;
    (lower ? r->T_bubble : r->T_dew) = lower ? TMin : 1.0;
    (lower ? r->d_bubble : r->d_dew) = -1;
    (lower ? r->d_vbubble : r->d_ldew) = -1;
    for (double& e : lower ? r->xi_vbubble : r->xi_ldew) e = -1;
    for (double& e : lower ? r->x_vbubble : r->x_ldew) e = -1;
    (lower ? r->lowerIsDewPoint : r->upperIsBubblePoint) = false;
    (lower ? r->bubbleFound : r->dewFound) = false;
}

void PRSolver::saturationEnds(double p, PRProperties* r) {
    double z[N];
    Mole(r->xi.data(), z);
    r->aboveEnvelope = false;
    // Every step depends on (p, composition) only: cold searches, and the
    // traced envelope of the composition (the same whenever it is traced).
    SaturationPoint ends[2], found[2];
    bool have[2] = {false, false};
    for (int side = 0; side < 2; ++side) have[side] = searchedEnd(side, p, z, r, ends[side]);
    if (have[0] && have[1] && !(ends[0].T < ends[1].T)) have[0] = false;
    // The upper end of a liquid-liquid range is no end of the vapour-liquid
    // range: the traced envelope decides.
    if (have[1] && !vapourLiquidRangeEnd(p, z, ends[1], r)) have[0] = have[1] = false;
    if (!have[1]) {
        const EnvelopeTrace& e = tracedEnvelope(r, p);
        if (e.pTop > 0 && !(p <= e.pTop) && !e.incomplete) {
            r->aboveEnvelope = true;
            missingEnd(0, r);
            missingEnd(1, r);
            return;
        }
        // The hottest crossing of the vapour-liquid envelope that is an
        // upper end (or, from the one found, the end of its range).
        const std::vector<SaturationPoint> crossings = envelopeCrossings(p, z, r);
        for (size_t k = crossings.size(); k-- > 0 && !have[1];) {
            const SaturationPoint& c = crossings[k];
            if (have[0] && !(c.T > ends[0].T)) break;
            have[1] = endFrom(1, p, z, c, false, r, ends[1]) && vapourLiquidRangeEnd(p, z, ends[1], r);
        }
        if (have[0] && have[1] && !(ends[0].T < ends[1].T)) have[0] = false;
        // Without a whole envelope (none traced, or one that ends at a
        // three-phase point) the stability test stepped down from above
        // every component's critical temperature.
        if (!have[1] && !have[0] && (e.incomplete || !(e.pTop > 0))) have[1] = scannedUpperEnd(p, z, r, ends[1]);
        if (!have[1] && have[0]) {
            // The range of the lower end found, followed upwards.
            have[1] = otherEnd(1, p, z, ends[0].T, ends[0].xIncipient, r, ends[1]) &&
                      vapourLiquidRangeEnd(p, z, ends[1], r);
            if (!have[1]) have[0] = false;
        }
    }
    if (have[1] && !have[0]) {
        // The lower end of the range below the upper end: the crossings of
        // the envelope below it, else the stability test stepped down.
        const std::vector<SaturationPoint> crossings =
            tracedEnvelope(r, p).traced ? envelopeCrossings(p, z, r) : std::vector<SaturationPoint>();
        for (size_t k = crossings.size(); k-- > 0 && !have[0];) {
            const SaturationPoint& c = crossings[k];
            if (!(c.T < ends[1].T * (1 - 1e-9))) continue;
            have[0] = endFrom(0, p, z, c, false, r, ends[0]) && ends[0].T < ends[1].T;
            break;
        }
        if (!have[0]) have[0] = otherEnd(0, p, z, ends[1].T, ends[1].xIncipient, r, ends[0]) && ends[0].T < ends[1].T;
    }
    (void)found;
    for (int side = 0; side < 2; ++side) {
        if (!have[side])
            missingEnd(side, r);
        else
            storeEnd(side, ends[side], true, r);
    }
}

}  // namespace Vedur
