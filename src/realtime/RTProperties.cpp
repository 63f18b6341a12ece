#include "realtime/RTProperties.h"

#include <algorithm>
#include <cmath>

#include "framework/Export.h"
#include "realtime/CurveKernel.h"
#include "realtime/RTSaturation.h"

namespace Vedur {

namespace {

int isobarCount(const RTRefrigerant* r) { return r->generalData->isobarCount; }

// Brings the saturation state to p and returns the vapour quality at (p, h).
// Unlike the exported quality, a pressure of zero or below is not answered
// from a state that an earlier call left behind.
double qualityAt(RTRefrigerant* r, double p, double h) {
    if (!(p > 0)) computeSat_p(r, p);  // the quality brings any other p there itself
    return steamMassFraction(r, p, h);
}

// Two-phase states of the property functions: between the saturation
// enthalpies at a subcritical p. At and above the critical pressure every
// state is one-phase (h_l = h_v = h_c there has no two-phase mixture).
bool inTwoPhase(const RTRefrigerant* r, double p, double h) {
    return p > 0 && p < r->p_c && r->h_l <= h && h <= r->h_v;
}

// inTwoPhase after qualityAt, which brought only the saturation enthalpies
// to p; a two-phase state also gets the saturated volumes and entropies.
bool twoPhaseThere(RTRefrigerant* r, double p, double h) {
    if (!inTwoPhase(r, p, h)) return false;
    computeSat_p(r, p);
    return true;
}

// The side follows from the phase boundary (h_l, h_v), the splits within it
// from the table's saturation enthalpies, as the curves were fitted.
RTRegion regionOf(const RTRefrigerant* r, double p, double h, bool transport) {
    if (!(p < r->p_c)) return selectRegion(*r->generalData, r->p_c, r->h_c, r->h_l, r->h_v, p, h, transport);
    const bool vapour = h > r->h_v;
    return selectRegionOnSide(*r->generalData, vapour, vapour ? r->hTable_v : r->hTable_l, h, transport);
}

// The same for a subcritical one-phase state whose side the caller knows:
// the splits from the table's saturation enthalpy of that side, without the
// record's saturation state.
RTRegion regionOnSide(const RTRefrigerant* r, double p, double h, bool vapour, bool transport) {
    return selectRegionOnSide(*r->generalData, vapour, tableLineEnthalpy(r, p, vapour), h, transport);
}

void updateStencil(const RTRefrigerant* r, CurveEntry& entry, double p) {
    rtStateWritten(r);  // every writer of a curve entry starts here
    SearchIndex_withCache(r->pressureData, isobarCount(r), RT_NO_SPLIT, &entry.startIndex, p);
}

// ---- one-phase curves of each family at (p, h) on stencil j in region reg

// Fills the outputs of a family's entry.
using OnePhaseFill = void (*)(const RTRefrigerant* r, double p, double h, int j, const RTRegion& reg, double* out);

// v, dv/dh and dv/dp: the density surface between the isobars' volume
// curves, cubic in p, from which every function takes its volume and
// derivatives.
void volumeOnePhase(const RTRefrigerant* r, double p, double h, int j, const RTRegion& reg, double* out) {
    arctanPoly3DensityHermitePressureInterpolation(&out[0], &out[1], &out[2], r->pressureData + j,
                                                   r->vData[regionSlot(reg.code)] + j, isobarCount(r), p, h);
}

// The chord (rho(p_j+2, h) - rho(p_j+1, h)) / (p_j+2 - p_j+1) of the density
// between the two isobars of the interval, on their volume curves.
double densityChordInPressure(const RTRefrigerant* r, double h, int j, const RTRegion& reg) {
    const double* P = r->pressureData + j;
    const double* table = r->vData[regionSlot(reg.code)] + j;
    double v1, v2;
    arctanPoly3LinearPressureInterpolation_v(&v1, P, table, isobarCount(r), P[1], h);
    arctanPoly3LinearPressureInterpolation_v(&v2, P, table, isobarCount(r), P[2], h);
    return (1 / v2 - 1 / v1) / (P[2] - P[1]);
}

double curveCompressibility(const RTRefrigerant* r, double p, double h, int j, const RTRegion& reg) {
    return 1 / inverseCompressibility(r, reg.code, j, p, h);
}

// T and cp = 1 / (dT/dh). Next to the critical point the liquid T curve of
// an isobar, extrapolated beyond its bubble line, may fall with h; where the
// interpolated curve does, cp comes from the identity of the combined
// function, (drho/dp)_h = kappa / v + beta (1 - beta T) / cp with
// beta = cp (dv/dh) / v, solved for cp on the density surface and the
// compressibility curve: cp = (kappa v + v dv/dh + dv/dp) / ((dv/dh)^2 T).
void temperatureOnePhase(const RTRefrigerant* r, double p, double h, int j, const RTRegion& reg, double* out) {
    double dTdh;
    arctanPoly3LinearPressureInterpolation(&out[0], &dTdh, r->pressureData + j, r->TData[regionSlot(reg.code)] + j,
                                           isobarCount(r), p, h);
    out[1] = 1 / dTdh;
    if (out[1] > 0) return;
    double vo[3];
    volumeOnePhase(r, p, h, j, reg, vo);
    const double kappa = curveCompressibility(r, p, h, j, reg);
    const double cp = (kappa * vo[0] + vo[0] * vo[1] + vo[2]) / (vo[1] * vo[1] * out[0]);
    if (cp > 0) out[1] = cp;
}

// w^2 of a one-phase state from the density surface's v, dv/dh and dv/dp
// (vo) there: 1/w^2 = (drho/dp)_h + (drho/dh)_p / rho. Where the isobars lie
// too far apart for the surface's (drho/dp)_h (next to the critical point,
// at the lowest isobars) that value is checked against two others from the
// set's own curves: the chord of the density between the interval's two
// isobars in its place, and the identity 1/w^2 = kappa / v - T beta^2 / cp
// on the compressibility curve. The surface's w holds when it lies within a
// factor 1.5 of the chord's; otherwise w is the median of the three (a
// value that is no positive w^2 counts as 0). The interval follows from p
// alone (at an isobar the one above it, as for the combined function's
// (drho/dp)_h), so that w there does not depend on the stencil an earlier
// state left: the surface's v and derivatives at an isobar are those of
// either stencil, the chord is not.
double onePhaseSpeedOfSoundSquared(const RTRefrigerant* r, double p, double h, int j, const RTRegion& reg,
                                   const double* vo) {
    const int n = isobarCount(r);
    j = std::min(std::max(isobarInterval(r->pressureData, n, j + 1, p) - 1, 0), n - 4);
    const double v = vo[0], dvdh = vo[1];
    const double surface = -v / (vo[2] / v + dvdh);
    const double chord = 1 / (densityChordInPressure(r, h, j, reg) - dvdh / v);
    if (surface > 0 && chord > 0 && surface <= 2.25 * chord && chord <= 2.25 * surface) return surface;
    double t[2];
    temperatureOnePhase(r, p, h, j, reg, t);
    const double kappa = curveCompressibility(r, p, h, j, reg);
    const double identity = 1 / (kappa / v - t[0] * t[1] * dvdh * dvdh / (v * v));
    auto physical = [](double w2) { return w2 > 0 ? w2 : 0; };
    const double a = physical(surface), b = physical(chord), c = physical(identity);
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

void entropyOnePhase(const RTRefrigerant* r, double p, double h, int j, const RTRegion& reg, double* out) {
    arctanPoly3LinearPressureInterpolation_v(&out[0], r->pressureData + j, r->sData[regionSlot(reg.code)] + j,
                                             isobarCount(r), p, h);
}

// T, cp, v, dv/dh and dv/dp at a one-phase (p, h): from the families'
// entries when they hold this state, else evaluated.
void surfaceValues(const RTRefrigerant* r, double p, double h, int j, const RTRegion& reg, double* t, double* vo) {
    const CurveEntry& T = r->TEntry;
    const CurveEntry& v = r->vEntry;
    if (T.keyP == p && T.keyH == h)
        t[0] = T.out[0], t[1] = T.out[1];
    else
        temperatureOnePhase(r, p, h, j, reg, t);
    if (v.keyP == p && v.keyH == h && v.out[2] != RT_UNSET)
        vo[0] = v.out[0], vo[1] = v.out[1], vo[2] = v.out[2];
    else
        volumeOnePhase(r, p, h, j, reg, vo);
}

// The compressibility; its reciprocal is the curve (inverseCompressibility).
// Where the curve gives no positive value within a factor 2 of the
// compressibility of the set's own surfaces (next to the critical point
// and the pseudo-critical line, where the curves of 1/kappa were fitted to
// hold the combined function's identity and may pass zero), that one: from
// (dv/dp)_T = (dv/dp)_h + (dv/dh)_p v (1 - beta T), the identity of the
// combined function solved for kappa on the density surface's (drho/dp)_h.
double compressibilityOf(const RTRefrigerant* r, double p, double h, int j, const RTRegion& reg, const double* t,
                         const double* vo) {
    const double kappa = curveCompressibility(r, p, h, j, reg);
    const double beta = t[1] * vo[1] / vo[0];
    const double surface = -vo[2] / vo[0] - vo[1] * (1 - beta * t[0]);
    const bool curveHolds = kappa > 0 && kappa <= 2 * surface && 2 * kappa >= surface;
    return curveHolds || !(surface > 0) ? kappa : surface;
}

void compressibilityOnePhase(const RTRefrigerant* r, double p, double h, int j, const RTRegion& reg, double* out) {
    double t[2], vo[3];
    surfaceValues(r, p, h, j, reg, t, vo);
    out[0] = compressibilityOf(r, p, h, j, reg, t, vo);
}

// Transport family (region of the transport split): the region polynomial,
// or beyond the second boundary the tangent of the reciprocal curve there.
template <class Value, class ValueDerivative>
void transportOnePhase(const RTRefrigerant* r, double p, double h, int j, const RTRegion& reg,
                       const double* const* tables, double* out, Value value, ValueDerivative valueDerivative) {
    const double* table = tables[regionSlot(reg.code)] + j;
    const double* pressures = r->pressureData + j;
    if (reg.code == RT_REGION_ABOVE_R2 || reg.code == RT_REGION_BELOW_L2) {
        double y0, dy0;
        valueDerivative(&y0, &dy0, pressures, table, isobarCount(r), p, reg.x);
        out[0] = (1 / y0) * (1 - (h - reg.second) * dy0 / y0);
    } else {
        double y;
        value(&y, pressures, table, isobarCount(r), p, reg.x);
        out[0] = 1 / y;
    }
}

void conductivityOnePhase(const RTRefrigerant* r, double p, double h, int j, const RTRegion& reg, double* out) {
    transportOnePhase(r, p, h, j, reg, r->LambdaData, out, polyLambda, valuederivative_polyLambda);
}

void viscosityOnePhase(const RTRefrigerant* r, double p, double h, int j, const RTRegion& reg, double* out) {
    transportOnePhase(r, p, h, j, reg, r->NuData, out, polyNu, valuederivative_polyNu);
}

// ---- family evaluation

// A family at a one-phase state whose region the caller found (the families
// at one state share it): answers from the entry when its key is (p, h) and
// cacheUsable holds; else brings the entry's stencil to p and fills it.
const double* onePhaseFamily(RTRefrigerant* r, CurveEntry& entry, double p, double h, const RTRegion& reg,
                             OnePhaseFill fill, bool cacheUsable = true) {
    if (p == entry.keyP && h == entry.keyH && cacheUsable) return entry.out;
    updateStencil(r, entry, p);
    fill(r, p, h, entry.startIndex, reg, entry.out);
    entry.region = reg.code;
    entry.keyP = p;
    entry.keyH = h;
    return entry.out;
}

// A family at any state: answers from the entry when its key is (p, h) and
// cacheUsable holds; else finds the stencil and the quality, and fills the
// entry's outputs by the two-phase rule or by the one-phase curves in the
// state's region (that of the transport split for the transport families).
template <class TwoPhase>
const double* evaluateFamily(RTRefrigerant* r, CurveEntry& entry, double p, double h, bool cacheUsable,
                             TwoPhase&& twoPhase, OnePhaseFill fill, bool transport = false) {
    if (p == entry.keyP && h == entry.keyH && cacheUsable) return entry.out;
    updateStencil(r, entry, p);
    const double q = qualityAt(r, p, h);
    if (twoPhaseThere(r, p, h)) {
        twoPhase(q, entry.out);
    } else {
        const RTRegion reg = regionOf(r, p, h, transport);
        fill(r, p, h, entry.startIndex, reg, entry.out);
        entry.region = reg.code;
    }
    entry.keyP = p;
    entry.keyH = h;
    return entry.out;
}

double mixed(double q, double liquid, double vapour) { return liquid + q * (vapour - liquid); }

struct TwoPhaseVolume {
    double v, dvdh, v_l, v_v;
};

TwoPhaseVolume twoPhaseVolume(const RTRefrigerant* r, double q) {
    const double v_l = 1 / r->d_l, v_v = 1 / r->d_v;
    return {mixed(q, v_l, v_v), (v_v - v_l) / (r->h_v - r->h_l), v_l, v_v};
}

// True when the state at p > 0 is one-phase, with the saturation state
// brought to p.
bool isOnePhase(RTRefrigerant* r, double p, double h) {
    if (!(p > 0)) return false;
    computeSatEnthalpies_p(r, p);
    return !twoPhaseThere(r, p, h);
}

}  // namespace

void rtTemperature_cp(RTRefrigerant* r, double p, double h, double* T, double* cp) {
    const double* out = evaluateFamily(
        r, r->TEntry, p, h, true,
        [&](double q, double* o) {
            computeSatAdditional_p(r, p);
            o[0] = mixed(q, r->T_l, r->T_v);
            o[1] = mixed(q, r->cp_l, r->cp_v);
        },
        temperatureOnePhase);
    *T = out[0];
    *cp = out[1];
}

void rtSpecificVolume_dvdh(RTRefrigerant* r, double p, double h, double* v, double* dvdh) {
    const double* out = evaluateFamily(
        r, r->vEntry, p, h, true,
        [&](double q, double* o) {
            const TwoPhaseVolume tp = twoPhaseVolume(r, q);
            o[0] = tp.v;
            o[1] = tp.dvdh;
            o[2] = RT_UNSET;
        },
        volumeOnePhase);
    *v = out[0];
    *dvdh = out[1];
}

void rtSpecificVolume_dvdh_dvdp(RTRefrigerant* r, double p, double h, double* v, double* dvdh, double* dvdp) {
    // An entry written without dv/dp cannot answer this call.
    const double* out = evaluateFamily(
        r, r->vEntry, p, h, r->vEntry.out[2] != RT_UNSET,
        [&](double q, double* o) {
            const TwoPhaseVolume tp = twoPhaseVolume(r, q);
            const double dh = r->h_v - r->h_l;
            const auto dvdpWith = [&](double dhl, double dhv, double dvl, double dvv) {
                const double dqdp = (-dhl * dh - (h - r->h_l) * (dhv - dhl)) / (dh * dh);
                return dvl + q * (dvv - dvl) + (tp.v_v - tp.v_l) * dqdp;
            };
            double dhl, dhv, dvl, dvv;
            computeDerivativeSat_p(&dhl, &dhv, &dvl, &dvv, r, p);
            o[0] = tp.v;
            o[1] = tp.dvdh;
            o[2] = dvdpWith(dhl, dhv, dvl, dvv);
            // Where the moved lines' slopes give the mixture no speed of
            // sound (next to CO2's p_c, where the lines' shift tapers back
            // to the table's within 0.5 % of p_c and its slope dominates),
            // the slopes of the table's own lines.
            if (!(-tp.v / (o[2] / tp.v + tp.dvdh) >= 1e-10)) {
                tableDerivativeSat_p(&dhl, &dhv, &dvl, &dvv, r, p);
                o[2] = dvdpWith(dhl, dhv, dvl, dvv);
            }
        },
        volumeOnePhase);
    *v = out[0];
    *dvdh = out[1];
    *dvdp = out[2];
}

double rtSpecificEntropy(RTRefrigerant* r, double p, double h) {
    return evaluateFamily(
        r, r->sEntry, p, h, true, [&](double q, double* o) { o[0] = mixed(q, r->s_l, r->s_v); }, entropyOnePhase)[0];
}

double rtCompressibility(RTRefrigerant* r, double p, double h) {
    return evaluateFamily(
        r, r->kappaEntry, p, h, true,
        [&](double q, double* o) {
            computeSatAdditional_p(r, p);
            o[0] = mixed(q, r->kappa_l, r->kappa_v);
        },
        compressibilityOnePhase)[0];
}

double rtThermalConductivity(RTRefrigerant* r, double p, double h) {
    return evaluateFamily(
        r, r->lambdaEntry, p, h, true,
        [&](double q, double* o) {
            computeSatAdditional_p(r, p);
            o[0] = mixed(q, r->lambda_l, r->lambda_v);
        },
        conductivityOnePhase, true)[0];
}

double rtKinematicViscosity(RTRefrigerant* r, double p, double h) {
    return evaluateFamily(
        r, r->nuEntry, p, h, true,
        [&](double q, double* o) {
            computeSatAdditional_p(r, p);
            o[0] = mixed(q, r->nu_l, r->nu_v);
        },
        viscosityOnePhase, true)[0];
}

double rtBetaInterpolation(RTRefrigerant* r, double p, double h) {
    const double q = qualityAt(r, p, h);
    computeSatAdditional_p(r, p);
    return mixed(q, r->beta_l, r->beta_v);
}

double rtDrhodpTwoPhase(RTRefrigerant* r, double p, double h) {
    const double q = qualityAt(r, p, h);
    computeSatAdditional_p(r, p);
    const double T = mixed(q, r->T_l, r->T_v);
    const double v_l = 1 / r->d_l, v_v = 1 / r->d_v;
    const double dh = r->h_v - r->h_l;
    const double dTdp = T * (v_v - v_l) / dh;
    const double dhl = v_l * (1 - r->beta_l * T) + r->cp_l * dTdp;
    const double dhv = v_v * (1 - r->beta_v * T) + r->cp_v * dTdp;
    const double dvl = v_l * (r->beta_l * dTdp - r->kappa_l);
    const double dvv = v_v * (r->beta_v * dTdp - r->kappa_v);
    const double dqdp = (-dhl * dh - (h - r->h_l) * (dhv - dhl)) / (dh * dh);
    const double v = mixed(q, v_l, v_v);
    const double dvdp = (v_v - v_l) * dqdp + dvl + q * (dvv - dvl);
    return -dvdp / (v * v);
}

double rtSpeedOfSound(RTRefrigerant* r, double p, double h) {
    double w2;
    if (isOnePhase(r, p, h)) {
        const RTRegion reg = regionOf(r, p, h, false);
        const double* vo = onePhaseFamily(r, r->vEntry, p, h, reg, volumeOnePhase, r->vEntry.out[2] != RT_UNSET);
        w2 = onePhaseSpeedOfSoundSquared(r, p, h, r->vEntry.startIndex, reg, vo);
    } else {
        double v, dvdh, dvdp;
        rtSpecificVolume_dvdh_dvdp(r, p, h, &v, &dvdh, &dvdp);
        w2 = -v / (dvdp / v + dvdh);
    }
    return std::sqrt(std::max(w2, 1e-10));
}

void rtVolumeBetaTemperatureCp(RTRefrigerant* r, double p, double h, double* v, double* beta, double* T,
                               double* cp) {
    CurveEntry& entry = r->vEntry;
    updateStencil(r, entry, p);
    const double q = qualityAt(r, p, h);
    double dvdh, dvdp = RT_UNSET;
    if (twoPhaseThere(r, p, h)) {
        const TwoPhaseVolume tp = twoPhaseVolume(r, q);
        *v = tp.v;
        dvdh = tp.dvdh;
        rtTemperature_cp(r, p, h, T, cp);
        *beta = rtBetaInterpolation(r, p, h);
    } else {
        // One region serves the volume and the temperature family.
        const RTRegion reg = regionOf(r, p, h, false);
        double vo[3];
        volumeOnePhase(r, p, h, entry.startIndex, reg, vo);
        *v = vo[0];
        dvdh = vo[1];
        dvdp = vo[2];
        entry.region = reg.code;
        const double* t = onePhaseFamily(r, r->TEntry, p, h, reg, temperatureOnePhase);
        *T = t[0];
        *cp = t[1];
        *beta = *cp * dvdh / *v;
    }
    entry.keyP = p;
    entry.keyH = h;
    entry.out[0] = *v;
    entry.out[1] = dvdh;
    entry.out[2] = dvdp;
}

bool rtOnePhaseSlopesOnSide(RTRefrigerant* r, double p, double h, bool vapour, RTOnePhaseSlopes* out) {
    if (!(p > 0 && p < r->p_c)) return false;
    const RTRegion reg = regionOnSide(r, p, h, vapour, false);
    CurveEntry &V = r->vEntry, &Tf = r->TEntry;
    updateStencil(r, Tf, p);
    double dTdh;
    arctanPoly3LinearPressureInterpolation_dp(&out->T, &dTdh, &out->dTdp, r->pressureData + Tf.startIndex,
                                              r->TData[regionSlot(reg.code)] + Tf.startIndex, isobarCount(r), p, h);
    out->cp = 1 / dTdh;
    if (!(out->cp > 0)) return false;
    Tf.out[0] = out->T, Tf.out[1] = out->cp;
    Tf.region = reg.code, Tf.keyP = p, Tf.keyH = h;
    updateStencil(r, V, p);
    volumeOnePhase(r, p, h, V.startIndex, reg, V.out);
    V.region = reg.code, V.keyP = p, V.keyH = h;
    out->v = V.out[0], out->dvdh = V.out[1], out->dvdp = V.out[2];
    return true;
}

void rtVolumeBetaTemperatureCpDrhodpKappa(RTRefrigerant* r, double p, double h, double* v, double* beta, double* T,
                                          double* cp, double* drhodp, double* kappa) {
    const double q = qualityAt(r, p, h);
    if (twoPhaseThere(r, p, h)) {
        updateStencil(r, r->vEntry, p);
        computeSatAdditional_p(r, p);
        *v = mixed(q, 1 / r->d_l, 1 / r->d_v);
        *T = mixed(q, r->T_l, r->T_v);
        *cp = mixed(q, r->cp_l, r->cp_v);
        *kappa = mixed(q, r->kappa_l, r->kappa_v);
        *beta = rtBetaInterpolation(r, p, h);
        *drhodp = rtDrhodpTwoPhase(r, p, h);
    } else {
        // One saturation state and one region serve the three families.
        const RTRegion reg = regionOf(r, p, h, false);
        const double* t = onePhaseFamily(r, r->TEntry, p, h, reg, temperatureOnePhase);
        *T = t[0];
        *cp = t[1];
        const double* vo = onePhaseFamily(r, r->vEntry, p, h, reg, volumeOnePhase, r->vEntry.out[2] != RT_UNSET);
        *kappa = onePhaseFamily(r, r->kappaEntry, p, h, reg, compressibilityOnePhase)[0];
        *v = vo[0];
        const double dvdh = vo[1];
        *beta = *cp * dvdh / *v;
        if (surfaceDrhodpAt(r, r->vEntry.startIndex, p))
            *drhodp = -vo[2] / (*v * *v);  // as RT_specificVolume_dvdh_dvdp
        else
            *drhodp = (*beta - *beta * *beta * *T + *kappa * *cp / *v) / *cp;
    }
}

namespace {

// The values of rtStateValues but q at a one-phase state in region reg (in
// line: the (p, h) state of an object runs through it at every step).
inline __attribute__((always_inline)) void onePhaseValuesIn(RTRefrigerant* r, double p, double h, const RTRegion& reg,
                                                             bool entropy, RTStateValues* out, bool all = true) {
    const double* t = onePhaseFamily(r, r->TEntry, p, h, reg, temperatureOnePhase);
    out->T = t[0];
    out->cp = t[1];
    const double* v = onePhaseFamily(r, r->vEntry, p, h, reg, volumeOnePhase, r->vEntry.out[2] != RT_UNSET);
    out->v = v[0];
    out->dvdh = v[1];
    out->dvdp = v[2];
    if (entropy) out->s = onePhaseFamily(r, r->sEntry, p, h, reg, entropyOnePhase)[0];
    if (!all) {
        out->kappa = out->w2 = std::nan("");
        return;
    }
    out->kappa = onePhaseFamily(r, r->kappaEntry, p, h, reg, compressibilityOnePhase)[0];
    out->w2 = onePhaseSpeedOfSoundSquared(r, p, h, r->vEntry.startIndex, reg, v);
}

void onePhaseTransportIn(RTRefrigerant* r, double p, double h, const RTRegion& reg, double* lambda, double* nu) {
    *lambda = onePhaseFamily(r, r->lambdaEntry, p, h, reg, conductivityOnePhase)[0];
    *nu = onePhaseFamily(r, r->nuEntry, p, h, reg, viscosityOnePhase)[0];
}

}  // namespace

void rtStateValues(RTRefrigerant* r, double p, double h, bool entropy, RTStateValues* out, bool all) {
    out->q = steamMassFraction(r, p, h);
    if (all && !isOnePhase(r, p, h)) {
        rtTemperature_cp(r, p, h, &out->T, &out->cp);
        rtSpecificVolume_dvdh_dvdp(r, p, h, &out->v, &out->dvdh, &out->dvdp);
        if (entropy) out->s = rtSpecificEntropy(r, p, h);
        out->kappa = rtCompressibility(r, p, h);
        out->w2 = -out->v / (out->dvdp / out->v + out->dvdh);
        return;
    }
    if (!all && !isOnePhase(r, p, h)) {
        // (A state the framework takes as one phase that the record puts
        // inside the dome: all of it.)
        rtStateValues(r, p, h, entropy, out, true);
        return;
    }
    onePhaseValuesIn(r, p, h, regionOf(r, p, h, false), entropy, out, all);
}

void rtStateValuesOnSide(RTRefrigerant* r, double p, double h, bool vapour, bool entropy, RTStateValues* out) {
    out->q = vapour ? 1 : 0;
    onePhaseValuesIn(r, p, h, regionOnSide(r, p, h, vapour, false), entropy, out);
}

RTRegion rtRegionOf(RTRefrigerant* r, double p, double h, bool transport) {
    if (p > 0) computeSat_p(r, p);
    return regionOf(r, p, h, transport);
}

bool rtStrictlyTwoPhase(RTRefrigerant* r, double p, double h) {
    if (!(p > 0 && p < r->p_c)) return false;
    computeSatEnthalpies_p(r, p);
    return r->h_l < h && h < r->h_v;
}

void rtTransportValues(RTRefrigerant* r, double p, double h, double* lambda, double* nu) {
    if (!isOnePhase(r, p, h)) {
        *lambda = rtThermalConductivity(r, p, h);
        *nu = rtKinematicViscosity(r, p, h);
        return;
    }
    onePhaseTransportIn(r, p, h, regionOf(r, p, h, true), lambda, nu);
}

void rtTransportValuesOnSide(RTRefrigerant* r, double p, double h, bool vapour, double* lambda, double* nu) {
    onePhaseTransportIn(r, p, h, regionOnSide(r, p, h, vapour, true), lambda, nu);
}

void rtOnePhaseAtLine(const RTRefrigerant* r, double p, double line, double base, bool liquid, bool additional,
                      RTLineValues* out) {
    int j = 0;
    SearchIndex_withCache(r->pressureData, isobarCount(r), RT_NO_SPLIT, &j, p);
    const double h = beyondSaturationLine(line, liquid);
    const RTRegion reg = selectRegionOnSide(*r->generalData, !liquid, base, h, false);
    double vo[3];
    volumeOnePhase(r, p, h, j, reg, vo);
    out->v = vo[0];
    entropyOnePhase(r, p, h, j, reg, &out->s);
    if (!additional) return;
    double t[2];
    temperatureOnePhase(r, p, h, j, reg, t);
    out->cp = t[1];
    out->beta = t[1] * vo[1] / vo[0];
    out->kappa = compressibilityOf(r, p, h, j, reg, t, vo);
    const RTRegion transport = selectRegionOnSide(*r->generalData, !liquid, base, h, true);
    conductivityOnePhase(r, p, h, j, transport, &out->lambda);
    viscosityOnePhase(r, p, h, j, transport, &out->nu);
}

void rtOnePhaseVolumeAtLine(const RTRefrigerant* r, double p, double line, double base, bool liquid, double* v,
                            double* dvdh, double* dvdp) {
    int j = 0;
    SearchIndex_withCache(r->pressureData, isobarCount(r), RT_NO_SPLIT, &j, p);
    const double h = beyondSaturationLine(line, liquid);
    double vo[3];
    volumeOnePhase(r, p, h, j, selectRegionOnSide(*r->generalData, !liquid, base, h, false), vo);
    *v = vo[0], *dvdh = vo[1], *dvdp = vo[2];
}

}  // namespace Vedur

using Vedur::finiteInput;
using Vedur::positiveInput;
using Vedur::rtCall;

// The state inputs of the (p, h) functions.
#define RT_PH_INPUTS \
    { positiveInput("p", p), finiteInput("h", h) }

// Exported functions of the form f(out, record, p, h), each answering from
// the internal operation named beside it.
#define RT_SINGLE_OUTPUT_FUNCTIONS(X)                    \
    X(RT_steamMassFraction, steamMassFraction)           \
    X(RT_specificEntropy, rtSpecificEntropy)             \
    X(RT_compressibility, rtCompressibility)             \
    X(RT_thermalConductivity, rtThermalConductivity)     \
    X(RT_kinematicViscosity, rtKinematicViscosity)       \
    X(RT_beta_interpolation, rtBetaInterpolation)        \
    X(RT_drhodp_twophase, rtDrhodpTwoPhase)              \
    X(RT_speedOfSound, rtSpeedOfSound)

#define RT_DEFINE_SINGLE_OUTPUT(exported, internal)                                                        \
    VEDUR_EXPORT void exported(double* out, RTRefrigerant* r, double p, double h) {                        \
        rtCall<1>(#exported, r, RT_PH_INPUTS, {out}, [&](double* o) { o[0] = Vedur::internal(r, p, h); }); \
    }
RT_SINGLE_OUTPUT_FUNCTIONS(RT_DEFINE_SINGLE_OUTPUT)
#undef RT_DEFINE_SINGLE_OUTPUT

VEDUR_EXPORT double RT_molarMass(RTRefrigerant* r) {
    return rtCall<1>("RT_molarMass", r, {}, {nullptr}, [&](double* o) { o[0] = r->generalData->molarMass; });
}

VEDUR_EXPORT void RT_criticalDataRecord_(double* d_c, double* h_c, double* p_c, double* s_c, double* T_c,
                                         RTRefrigerant* r) {
    rtCall<5>("RT_criticalDataRecord_", r, {}, {d_c, h_c, p_c, s_c, T_c},
              [&](double* o) { o[0] = r->d_c, o[1] = r->h_c, o[2] = r->p_c, o[3] = r->s_c, o[4] = r->T_c; });
}

VEDUR_EXPORT void RT_triplePoint_(double* p_triple, double* T_triple, RTRefrigerant* r) {
    rtCall<2>("RT_triplePoint_", r, {}, {p_triple, T_triple},
              [&](double* o) { o[0] = r->p_triple, o[1] = r->T_triple; });
}

VEDUR_EXPORT void RT_Temperature_specificHeatCapacity(double* T, double* cp, RTRefrigerant* r, double p, double h) {
    rtCall<2>("RT_Temperature_specificHeatCapacity", r, RT_PH_INPUTS, {T, cp},
              [&](double* o) { Vedur::rtTemperature_cp(r, p, h, &o[0], &o[1]); });
}

VEDUR_EXPORT double RT_Temperature(RTRefrigerant* r, double p, double h) {
    return rtCall<2>("RT_Temperature", r, RT_PH_INPUTS, {nullptr, nullptr},
                     [&](double* o) { Vedur::rtTemperature_cp(r, p, h, &o[0], &o[1]); });
}

VEDUR_EXPORT void RT_specificVolume_dvdh(double* v, double* dvdh, RTRefrigerant* r, double p, double h) {
    rtCall<2>("RT_specificVolume_dvdh", r, RT_PH_INPUTS, {v, dvdh},
              [&](double* o) { Vedur::rtSpecificVolume_dvdh(r, p, h, &o[0], &o[1]); });
}

VEDUR_EXPORT void RT_specificVolume_dvdh_dvdp(double* v, double* dvdh, double* dvdp, RTRefrigerant* r, double p,
                                              double h) {
    rtCall<3>("RT_specificVolume_dvdh_dvdp", r, RT_PH_INPUTS, {v, dvdh, dvdp},
              [&](double* o) { Vedur::rtSpecificVolume_dvdh_dvdp(r, p, h, &o[0], &o[1], &o[2]); });
}

VEDUR_EXPORT void RT_specificVolume_beta_Temperature_specificHeatCapacity(double* v, double* beta, double* T,
                                                                          double* cp, RTRefrigerant* r, double p,
                                                                          double h) {
    rtCall<4>("RT_specificVolume_beta_Temperature_specificHeatCapacity", r, RT_PH_INPUTS, {v, beta, T, cp},
              [&](double* o) { Vedur::rtVolumeBetaTemperatureCp(r, p, h, &o[0], &o[1], &o[2], &o[3]); });
}

VEDUR_EXPORT void RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(
    double* v, double* beta, double* T, double* cp, double* drhodp, double* kappa, RTRefrigerant* r, double p,
    double h) {
    rtCall<6>("RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa", r, RT_PH_INPUTS,
              {v, beta, T, cp, drhodp, kappa}, [&](double* o) {
                  Vedur::rtVolumeBetaTemperatureCpDrhodpKappa(r, p, h, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
              });
}
