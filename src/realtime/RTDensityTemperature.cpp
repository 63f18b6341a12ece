#include "realtime/RTDensityTemperature.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "realtime/CurveKernel.h"
#include "realtime/RTInverse.h"
#include "realtime/RTProperties.h"
#include "realtime/RTSaturation.h"

namespace Vedur {

struct RTStartGrid {
    std::vector<double> pressure;
    // Nodes of isobar k: first[k] .. first[k + 1] - 1, ascending in h.
    std::vector<int> first;
    std::vector<double> h, T, v;
    // Bounds of the phase boundary on each of kLineParts equal parts of
    // isobar interval k (part m at k * kLineParts + m): every state below
    // liquidBelow is liquid, every state above vapourAbove vapour. NaN (no
    // state decided) in the interval that reaches p_c and where a line
    // could not be sampled.
    std::vector<double> liquidBelow, vapourAbove;
    // Where isobar k's nodes (first[k] + 1 .. first[k + 1] - 1) rise in T,
    // the first node at or above each of kTemperatureBins equal steps of T
    // from the lowest (at k * kTemperatureBins + bin); elsewhere none.
    std::vector<int> binFirst;
    std::vector<double> binLow, binsPerKelvin;
    std::vector<char> rising;
};

namespace {

// Uniform nodes per isobar over the fitted range; with the two sides of
// each saturation line the linear interpolation between nodes gives a start
// from which Newton's method converges in three to five steps.
constexpr int kUniformNodes = 128;

constexpr int kLineParts = 8;
constexpr int kTemperatureBins = 64;

void temperatureBins(RTStartGrid* g, int k) {
    const int a = g->first[k] + 1, b = g->first[k + 1] - 1;
    bool rising = b > a;
    for (int i = a; rising && i < b; ++i) rising = g->T[i] <= g->T[i + 1];
    rising = rising && g->T[b] > g->T[a];
    g->rising.push_back(rising);
    g->binLow.push_back(rising ? g->T[a] : 0);
    g->binsPerKelvin.push_back(rising ? kTemperatureBins / (g->T[b] - g->T[a]) : 0);
    int i = a;
    for (int bin = 0; bin < kTemperatureBins; ++bin) {
        const double edge = g->binLow.back() + bin / g->binsPerKelvin.back();
        while (rising && i < b && g->T[i] < edge) ++i;
        g->binFirst.push_back(i);
    }
}

// The phase boundary's bounds on the parts of the isobar interval from p0 to
// p1 (see RTStartGrid). Within an interval the lines are smooth in p (T is
// linear in p there, the lines follow its crossings of the saturation
// temperatures): between two samples a line leaves the range of their values
// by at most an eighth of its second difference, and each part's bound takes
// the interval's largest second difference as margin.
void lineBounds(RTRefrigerant* r, double p0, double p1, RTStartGrid* grid) {
    double hl[kLineParts + 1], hv[kLineParts + 1];
    bool sampled = p1 < r->p_c;
    for (int m = 0; m <= kLineParts && sampled; ++m) {
        computeSatEnthalpies_p(r, p0 + (p1 - p0) * m / kLineParts);
        hl[m] = r->h_l, hv[m] = r->h_v;
        sampled = std::isfinite(hl[m]) && std::isfinite(hv[m]) && hl[m] < hv[m];
    }
    double ml = 0, mv = 0;
    for (int m = 1; sampled && m < kLineParts; ++m) {
        ml = std::max(ml, std::fabs(hl[m + 1] - 2 * hl[m] + hl[m - 1]));
        mv = std::max(mv, std::fabs(hv[m + 1] - 2 * hv[m] + hv[m - 1]));
    }
    for (int m = 0; m < kLineParts; ++m) {
        if (!sampled) {
            grid->liquidBelow.push_back(NAN);
            grid->vapourAbove.push_back(NAN);
            continue;
        }
        const double dome = std::min(hv[m] - hl[m], hv[m + 1] - hl[m + 1]);
        grid->liquidBelow.push_back(std::min(hl[m], hl[m + 1]) - ml - 1e-6 * dome);
        grid->vapourAbove.push_back(std::max(hv[m], hv[m + 1]) + mv + 1e-6 * dome);
    }
}

void build(const RTDataSet& set, RTStartGrid* grid) {
    RTRefrigerant* r = bindRTRefrigerant(set);
    if (!r) return;
    const int np = set.generalData->isobarCount;
    grid->first.push_back(0);
    for (int k = 0; k < np; ++k) {
        const double p = set.pressureData[k];
        const double lo = rtLowestEnthalpy(r, p), hi = set.generalData->h_max;
        std::vector<double> hs;
        for (int m = 0; m < kUniformNodes; ++m) hs.push_back(lo + (hi - lo) * m / (kUniformNodes - 1));
        if (p < r->p_c) {
            computeSat_p(r, p);
            const double h_l = r->h_l, h_v = r->h_v;
            for (double line : {h_l, h_v}) {
                hs.push_back(line);
                hs.push_back(beyondSaturationLine(line, line == h_l));
            }
        }
        std::sort(hs.begin(), hs.end());
        hs.erase(std::unique(hs.begin(), hs.end()), hs.end());
        for (double h : hs) {
            double T, cp, v, dvdh;
            rtTemperature_cp(r, p, h, &T, &cp);
            rtSpecificVolume_dvdh(r, p, h, &v, &dvdh);
            if (!(std::isfinite(T) && v > 0 && std::isfinite(v))) continue;
            grid->h.push_back(h);
            grid->T.push_back(T);
            grid->v.push_back(v);
        }
        grid->pressure.push_back(p);
        grid->first.push_back(static_cast<int>(grid->h.size()));
    }
    for (int k = 0; k + 1 < np; ++k) lineBounds(r, set.pressureData[k], set.pressureData[k + 1], grid);
    for (int k = 0; k < np; ++k) temperatureBins(grid, k);
    destroyRTRefrigerant(r);
}

// Enthalpy and volume where isobar k's nodes reach T_t (the first node
// interval whose end is at or above T_t, extrapolated beyond the ends).
void isobarAt(const RTStartGrid& g, int k, double T_t, double* h, double* v) {
    const int a = g.first[k], b = g.first[k + 1];
    if (b - a < 2) {
        *h = b > a ? g.h[a] : NAN, *v = b > a ? g.v[a] : NAN;
        return;
    }
    int lo = a + 1, hi = b - 1;
    if (g.rising[k]) {
        // The first node at or above T_t from its bin's first node (a step
        // back where rounding put T_t into the bin above).
        const double x = (T_t - g.binLow[k]) * g.binsPerKelvin[k];
        const int bin = x > 0 ? static_cast<int>(std::min(x, kTemperatureBins - 1.0)) : 0;
        int i = g.binFirst[k * kTemperatureBins + bin];
        while (i < hi && g.T[i] < T_t) ++i;
        while (i > lo && g.T[i - 1] >= T_t) --i;
        lo = i;
    } else {
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (g.T[mid] >= T_t)
                hi = mid;
            else
                lo = mid + 1;
        }
    }
    const int i = lo;
    const double dT = g.T[i] - g.T[i - 1];
    const double t = dT != 0 ? (T_t - g.T[i - 1]) / dT : 0;
    *h = g.h[i - 1] + t * (g.h[i] - g.h[i - 1]);
    *v = g.v[i - 1] + t * (g.v[i] - g.v[i - 1]);
}

// The compiled-in set that r is bound to, and its index in the name table.
const RTDataSet* compiledSetOf(const RTRefrigerant* r, int* index) {
    int count = 0;
    const RTDataSetName* names = rtDataSetNames(&count);
    for (int i = 0; i < count; ++i)
        if (names[i].set && names[i].set->generalData == r->generalData &&
            names[i].set->pressureData == r->pressureData)
            return *index = i, names[i].set;
    return nullptr;
}

// Newton steps from the start grid at most; where they do not settle, the
// full search takes over.
constexpr int kGridSteps = 12;

// Newton's method in (p, h) on v(p, h) = v_t, T(p, h) = T_t with the set's
// own derivatives: dv/dp and dv/dh of its density surface, dT/dh = 1/cp and
// dT/dp, the chord of T between the stencil's middle isobars (T is linear in
// p there, and beyond them in the end bands). An iterate inside the
// two-phase region goes to the one-phase side of the nearer saturation
// line; where the grid's bounds give the side, the iterate's values come
// without the saturation state at its pressure. True, with the iterate and
// the side the bounds gave it (0: tested against the saturation state),
// when an iterate in the fitted range (between the lowest and the highest
// isobar, rtWithinFittedEnthalpies) and not strictly two-phase
// gives v_t and T_t back (1e-9 relative, 1e-6 K) and the step from it has
// settled; false when an iterate leaves the isobars or the steps do not
// settle within maxSteps.
bool newtonVolumeTemperature(RTRefrigerant* r, const RTStartGrid& g, double v_t, double T_t, double* p, double* h,
                             int* side, int maxSteps) {
    double pk = *p, hk = *h;
    const int np = r->generalData->isobarCount;
    const double pLow = r->pressureData[0], pHigh = r->pressureData[np - 1];
    double lastStepP = HUGE_VAL;
    for (int step = 0; step < maxSteps; ++step) {
        if (!(pk >= pLow && pk <= pHigh)) return false;
        int bounded = rtBoundedSide(g, pk, hk);
        RTOnePhaseSlopes at;
        if (!(bounded != 0 && rtOnePhaseSlopesOnSide(r, pk, hk, bounded > 0, &at))) {
            bounded = 0;
            if (rtStrictlyTwoPhase(r, pk, hk)) {
                const bool liquid = hk - r->h_l < r->h_v - hk;
                hk = beyondSaturationLine(liquid ? r->h_l : r->h_v, liquid);
            }
            double beta;
            rtVolumeBetaTemperatureCp(r, pk, hk, &at.v, &beta, &at.T, &at.cp);
            at.dvdp = r->vEntry.out[2], at.dvdh = r->vEntry.out[1];
            if (at.dvdp == RT_UNSET || !(at.cp > 0)) return false;
            const int j = r->TEntry.startIndex;
            double T, dTdh;
            arctanPoly3LinearPressureInterpolation_dp(&T, &dTdh, &at.dTdp, r->pressureData + j,
                                                      r->TData[regionSlot(r->TEntry.region)] + j, np, pk, hk);
        }
        const double dTdh = 1 / at.cp;
        const double det = at.dvdp * dTdh - at.dvdh * at.dTdp;
        if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
        const double fv = at.v - v_t, fT = at.T - T_t;
        double stepP = (fv * dTdh - at.dvdh * fT) / det, stepH = (at.dvdp * fT - at.dTdp * fv) / det;
        // At most half of p in one step.
        const double scale = std::fabs(stepP) > 0.5 * pk ? 0.5 * pk / std::fabs(stepP) : 1;
        stepP *= scale, stepH *= scale;
        if (!std::isfinite(stepP) || !std::isfinite(stepH)) return false;
        // Where the step from an iterate is below 1e-10 of p and h, the
        // iterate is the state within that step. In the cold liquid p from v
        // is rounding noise of up to 1e-8 of p (the volume changes by kappa
        // dp): there the iteration ends where the steps in p no longer shrink
        // while h has settled.
        const bool settled = (std::fabs(stepP) <= 1e-10 * std::fabs(pk) ||
                              (std::fabs(stepP) <= 1e-7 * std::fabs(pk) && std::fabs(stepP) > 0.25 * lastStepP)) &&
                             std::fabs(stepH) <= 1e-10 * std::fabs(hk) + 1e-7;
        if (settled && std::fabs(at.v / v_t - 1) <= 1e-9 && std::fabs(fT) <= 1e-6 &&
            rtWithinFittedEnthalpies(r, pk, hk, T_t) && (bounded != 0 || !rtStrictlyTwoPhase(r, pk, hk))) {
            *p = pk, *h = hk, *side = bounded;
            return true;
        }
        lastStepP = std::fabs(stepP);
        pk -= stepP, hk -= stepH;
    }
    return false;
}

// Margins of the saturated volumes at T within which the one-phase search
// comes first (those of rtPressureEnthalpy_vT).
constexpr double kLiquidMargin = 0.03, kVapourMargin = 0.01;

}  // namespace

const RTStartGrid* rtStartGrid(const RTRefrigerant* r) {
    struct Slot {
        std::once_flag once;
        RTStartGrid grid;
    };
    static Slot slots[8];
    int index = 0;
    const RTDataSet* set = compiledSetOf(r, &index);
    if (!set || index >= 8) return nullptr;
    std::call_once(slots[index].once, [&] { build(*set, &slots[index].grid); });
    return slots[index].grid.pressure.empty() ? nullptr : &slots[index].grid;
}

bool rtGridStart(const RTStartGrid& g, double v_t, double T_t, double* p, double* h) {
    if (!(v_t > 0 && T_t > 0 && std::isfinite(v_t) && std::isfinite(T_t))) return false;
    const int np = static_cast<int>(g.pressure.size());
    // The isotherm's volume falls with p: the last isobar whose volume at
    // T_t is still at or above v_t.
    double hLo, vLo, hHi, vHi;
    int lo = 0, hi = np - 1;
    isobarAt(g, lo, T_t, &hLo, &vLo);
    isobarAt(g, hi, T_t, &hHi, &vHi);
    if (!(vLo >= v_t)) {
        hi = 1;
        isobarAt(g, hi, T_t, &hHi, &vHi);
    } else if (!(vHi < v_t)) {
        lo = np - 2;
        isobarAt(g, lo, T_t, &hLo, &vLo);
    } else {
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            double hm, vm;
            isobarAt(g, mid, T_t, &hm, &vm);
            if (vm >= v_t)
                lo = mid, hLo = hm, vLo = vm;
            else
                hi = mid, hHi = hm, vHi = vm;
        }
    }
    double t = 0;
    if (vLo > 0 && vHi > 0 && vLo != vHi) t = std::log(vLo / v_t) / std::log(vLo / vHi);
    t = std::min(std::max(t, 0.0), 1.0);
    *p = g.pressure[lo] + t * (g.pressure[hi] - g.pressure[lo]);
    *h = hLo + t * (hHi - hLo);
    return std::isfinite(*p) && std::isfinite(*h);
}

int rtBoundedSide(const RTStartGrid& g, double p, double h) {
    const int np = static_cast<int>(g.pressure.size());
    if (!(p >= g.pressure[0] && p <= g.pressure[np - 1])) return 0;
    const int k = std::min(static_cast<int>(std::upper_bound(g.pressure.begin(), g.pressure.end(), p) -
                                            g.pressure.begin()) - 1,
                           np - 2);
    const double share = (p - g.pressure[k]) / (g.pressure[k + 1] - g.pressure[k]);
    const int part = k * kLineParts + std::min(static_cast<int>(share * kLineParts), kLineParts - 1);
    if (h < g.liquidBelow[part]) return -1;
    if (h > g.vapourAbove[part]) return 1;
    return 0;
}

bool rtPressureEnthalpy_vT_settled(RTRefrigerant* r, double v_t, double T_t, double* p, double* h, int* side) {
    *side = 0;
    // Two phases well inside the saturated volumes at T_t: the full search
    // finds them first, from the saturation alone.
    bool inside = false;
    if (T_t < r->T_c) {
        computeSat_T(r, T_t);
        inside = v_t * r->d_l > 1 + kLiquidMargin && v_t * r->d_v < 1 - kVapourMargin;
    }
    double pk, hk;
    const RTStartGrid* grid = inside ? nullptr : rtStartGrid(r);
    if (grid && rtGridStart(*grid, v_t, T_t, &pk, &hk) &&
        newtonVolumeTemperature(r, *grid, v_t, T_t, &pk, &hk, side, kGridSteps)) {
        *p = pk;
        *h = hk;
        return true;
    }
    // The full search, on a fresh record of the same set from its fresh
    // start: its searches start from the record's caches, which must not
    // decide the answer.
    int index = 0;
    const RTDataSet* set = compiledSetOf(r, &index);
    RTRefrigerant* fresh = set ? bindRTRefrigerant(*set) : nullptr;
    if (fresh) fresh->compiledIn = r->compiledIn;
    double pf = 0, hf = 0;
    // That search takes the range down to h_min at every pressure; the
    // state found must lie in the range from the set's lowest temperature.
    const bool found =
        rtPressureEnthalpy_vT(fresh ? fresh : r, v_t, T_t, &pf, &hf) && rtWithinFittedEnthalpies(r, pf, hf, T_t);
    destroyRTRefrigerant(fresh);
    *p = found ? pf : -1;
    *h = found ? hf : -1;
    return found;
}

void rtWarnEnthalpyBeyondRange(const RTRefrigerant* r, const char* function, double value, double p) {
    warnBeyondRange(r->enthalpyRangeWarned, globalRoute(), function, "h", value, rtLowestEnthalpy(r, p),
                    r->generalData->h_max, "the data set", "the fits are extrapolated");
}

}  // namespace Vedur
