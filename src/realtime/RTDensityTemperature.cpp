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
};

namespace {

// Uniform nodes per isobar over the fitted range; with the two sides of
// each saturation line the linear interpolation between nodes gives a start
// from which Newton's method converges in three to five steps.
constexpr int kUniformNodes = 128;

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
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (g.T[mid] >= T_t)
            hi = mid;
        else
            lo = mid + 1;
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
// line. False when an iterate leaves the isobars or the steps do not settle
// within maxSteps; else the last iterate.
bool newtonVolumeTemperature(RTRefrigerant* r, double v_t, double T_t, double* p, double* h, int maxSteps) {
    double pk = *p, hk = *h;
    const int np = r->generalData->isobarCount;
    const double pLow = r->pressureData[0], pHigh = r->pressureData[np - 1];
    double lastStepP = HUGE_VAL;
    for (int step = 0; step < maxSteps; ++step) {
        if (!(pk >= pLow && pk <= pHigh)) return false;
        if (rtStrictlyTwoPhase(r, pk, hk)) {
            const bool liquid = hk - r->h_l < r->h_v - hk;
            hk = beyondSaturationLine(liquid ? r->h_l : r->h_v, liquid);
        }
        double v, beta, T, cp;
        rtVolumeBetaTemperatureCp(r, pk, hk, &v, &beta, &T, &cp);
        const double dvdp = r->vEntry.out[2], dvdh = r->vEntry.out[1];
        if (dvdp == RT_UNSET || !(cp > 0)) return false;
        const int j = r->TEntry.startIndex;
        const double* P = r->pressureData + j;
        const double* table = r->TData[regionSlot(r->TEntry.region)] + j;
        double T1, T2;
        arctanPoly3LinearPressureInterpolation_v(&T1, P, table, np, P[1], hk);
        arctanPoly3LinearPressureInterpolation_v(&T2, P, table, np, P[2], hk);
        const double dTdp = (T2 - T1) / (P[2] - P[1]), dTdh = 1 / cp;
        const double det = dvdp * dTdh - dvdh * dTdp;
        if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
        const double fv = v - v_t, fT = T - T_t;
        double stepP = (fv * dTdh - dvdh * fT) / det, stepH = (dvdp * fT - dTdp * fv) / det;
        // At most half of p in one step.
        const double scale = std::fabs(stepP) > 0.5 * pk ? 0.5 * pk / std::fabs(stepP) : 1;
        stepP *= scale, stepH *= scale;
        pk -= stepP, hk -= stepH;
        if (!std::isfinite(pk) || !std::isfinite(hk)) return false;
        // A step below 1e-10 of p and h leaves an error of the order of its
        // square. In the cold liquid p from v is rounding noise of up to
        // 1e-8 of p (the volume changes by kappa dp): there the iteration
        // ends where the steps in p no longer shrink while h has settled.
        const bool settled = std::fabs(stepP) <= 1e-10 * std::fabs(pk) ||
                             (std::fabs(stepP) <= 1e-7 * std::fabs(pk) && std::fabs(stepP) > 0.25 * lastStepP);
        if (settled && std::fabs(stepH) <= 1e-10 * std::fabs(hk) + 1e-7) {
            *p = pk, *h = hk;
            return true;
        }
        lastStepP = std::fabs(stepP);
    }
    return false;
}

// True when (p, h) lies in the fitted range (between the lowest and the
// highest isobar, rtLowestEnthalpy(p) <= h <= h_max), is one-phase and gives
// v_t and T_t back (1e-9 relative, 1e-6 K).
bool givesBack(RTRefrigerant* r, double v_t, double T_t, double p, double h) {
    const int np = r->generalData->isobarCount;
    if (!(p >= r->pressureData[0] && p <= r->pressureData[np - 1] && h >= rtLowestEnthalpy(r, p) &&
          h <= r->generalData->h_max) ||
        rtStrictlyTwoPhase(r, p, h))
        return false;
    double v, beta, T, cp;
    rtVolumeBetaTemperatureCp(r, p, h, &v, &beta, &T, &cp);
    return std::fabs(v / v_t - 1) <= 1e-9 && std::fabs(T - T_t) <= 1e-6;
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

bool rtPressureEnthalpy_vT_settled(RTRefrigerant* r, double v_t, double T_t, double* p, double* h) {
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
        newtonVolumeTemperature(r, v_t, T_t, &pk, &hk, kGridSteps) && givesBack(r, v_t, T_t, pk, hk)) {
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
    double pf = 0, hf = 0;
    // That search takes the range down to h_min at every pressure; the
    // state found must lie in the range from the set's lowest temperature.
    const bool found =
        rtPressureEnthalpy_vT(fresh ? fresh : r, v_t, T_t, &pf, &hf) && hf >= rtLowestEnthalpy(r, pf);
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
