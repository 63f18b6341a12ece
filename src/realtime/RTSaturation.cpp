#include "realtime/RTSaturation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "framework/Export.h"
#include "framework/Messages.h"
#include "realtime/CurveKernel.h"
#include "realtime/RTProperties.h"

namespace Vedur {

namespace {

int criticalRow(const RTRefrigerant* r) { return r->generalData->criticalRow; }
int satRows(const RTRefrigerant* r) { return r->generalData->criticalRow + 1; }

const double* column(const RTRefrigerant* r, int k) { return r->satData + k * satRows(r); }

double criticalValue(const RTRefrigerant* r, int k) { return column(r, k)[criticalRow(r)]; }

void setCriticalState(RTRefrigerant* r) {
    r->h_l = r->h_v = r->hTable_l = r->hTable_v = r->h_c;
    r->p_l = r->p_v = r->p_c;
    r->T_l = r->T_v = r->T_c;
    r->d_l = r->d_v = r->d_c;
    r->s_l = r->s_v = r->s_c;
}

// Stencil start over the first n values with the critical row as split; the
// search starts afresh every time.
int satStencil(const double* values, int n, int E, double x) {
    int j = 0;
    SearchIndex_withCache(values, n, E, &j, x);
    return j;
}

void setCriticalAdditional(RTRefrigerant* r) {
    r->cp_l = 1 / criticalValue(r, RT_SAT_INV_CP_L);
    r->cp_v = 1 / criticalValue(r, RT_SAT_INV_CP_V);
    r->beta_l = 1 / criticalValue(r, RT_SAT_INV_BETA_L);
    r->beta_v = 1 / criticalValue(r, RT_SAT_INV_BETA_V);
    r->kappa_l = 1 / criticalValue(r, RT_SAT_INV_KAPPA_L);
    r->kappa_v = 1 / criticalValue(r, RT_SAT_INV_KAPPA_V);
    r->lambda_l = 1 / criticalValue(r, RT_SAT_INV_LAMBDA_L);
    r->lambda_v = 1 / criticalValue(r, RT_SAT_INV_LAMBDA_V);
    r->nu_l = 1 / criticalValue(r, RT_SAT_INV_NU_L);
    r->nu_v = 1 / criticalValue(r, RT_SAT_INV_NU_V);
}

// The five reciprocal columns of one side, interpolated by the cubic over
// the stencil starting at row j.
void setSideAdditional(const RTRefrigerant* r, const Neville3At& cubic, int j, int inverseCp, double* cp,
                       double* beta, double* kappa, double* lambda, double* nu) {
    auto N = [&](int k) { return cubic(column(r, k) + j); };
    *cp = 1 / N(inverseCp);
    *beta = 1 / N(inverseCp - RT_SAT_INV_CP_L + RT_SAT_INV_BETA_L);
    *kappa = 1 / N(inverseCp - RT_SAT_INV_CP_L + RT_SAT_INV_KAPPA_L);
    *lambda = 1 / N(inverseCp - RT_SAT_INV_CP_L + RT_SAT_INV_LAMBDA_L);
    *nu = 1 / N(inverseCp - RT_SAT_INV_CP_L + RT_SAT_INV_NU_L);
}

void setIsochoricHeatCapacities(RTRefrigerant* r) {
    r->cv_l = r->cp_l - r->beta_l * r->beta_l * r->T_l / (r->kappa_l * r->d_l);
    r->cv_v = r->cp_v - r->beta_v * r->beta_v * r->T_v / (r->kappa_v * r->d_v);
}

// Derivative at x of the cubic through four points (Newton form).
double cubicSlope(const double* xs, const double* ys, double x) {
    const double f01 = (ys[1] - ys[0]) / (xs[1] - xs[0]);
    const double f12 = (ys[2] - ys[1]) / (xs[2] - xs[1]);
    const double f23 = (ys[3] - ys[2]) / (xs[3] - xs[2]);
    const double f012 = (f12 - f01) / (xs[2] - xs[0]);
    const double f123 = (f23 - f12) / (xs[3] - xs[1]);
    const double f0123 = (f123 - f012) / (xs[3] - xs[0]);
    const double d0 = x - xs[0], d1 = x - xs[1], d2 = x - xs[2];
    return f01 + f012 * (d0 + d1) + f0123 * (d1 * d2 + d0 * d2 + d0 * d1);
}

// ---- the phase boundary of a subcritical pressure
//
// The saturation table gives h_l, h_v and T_l, T_v at p. The one-phase curves
// of a set, fitted each on its own, meet the table's temperature a little
// beside the table's enthalpies (up to a few tenths of a percent of the dome
// below 0.9 p_c, several percent next to p_c), so that liquid just below the
// table's h_l could be hotter than T_l and a (p, T) state between the two
// had no (p, h). The boundary is therefore where the set's own liquid and
// vapour temperature curves reach T_l and T_v, and the saturated volumes,
// entropies, heat capacities, expansion, compressibility and transport
// values are those of the one-phase surfaces there: each side meets its
// saturation state. Next to p_c some sets' curves reach the saturation
// temperature only far inside the dome or nowhere (untapered, a side loses its
// root from WATER's liquid 0.967 p_c, R1234YF's liquid 0.970, R134A's vapour
// 0.989, R410A's vapour 0.992, R407C's vapour 0.997, CO2's vapour 0.998 p_c:
// the boundary would step back to the table's there). So from each set's
// taper start (rtBoundaryTaperStart, chosen below those pressures) up, the
// shift of the enthalpies is that of the taper start and, like
// the surfaces' share in the other values, falls smoothly to zero at p_c,
// where the table's critical state holds.

// Share of the set's own surfaces in the saturation state at p: 1 up to the
// taper start, 0 at p_c, a cubic with zero slopes at both ends between.
double surfaceShare(const RTRefrigerant* r, double p) {
    const double start = r->boundaryTaperStart * r->p_c;
    if (p <= start) return 1;
    const double x = std::min((p - start) / (r->p_c - start), 1.0);
    return 1 - x * x * (3 - 2 * x);
}

struct Side {
    double h, T, v, s;
    double hTable;                       // the table's h
    double cp, beta, kappa, lambda, nu;  // with additional only
};

// The table's saturation state at a subcritical p; with additional also the
// reciprocal columns.
void tableSides(const RTRefrigerant* r, double p, bool additional, Side* liquid, Side* vapour) {
    const int E = criticalRow(r);
    const int j = satStencil(r->pressureData, r->generalData->isobarCount, E, p);
    const Neville3At cubic(r->pressureData + j, p);
    auto N = [&](int k) { return cubic(column(r, k) + j); };
    *liquid = {N(RT_SAT_H_L), N(RT_SAT_T_L), N(RT_SAT_V_L), N(RT_SAT_S_L), N(RT_SAT_H_L), 0, 0, 0, 0, 0};
    *vapour = {N(RT_SAT_H_V), N(RT_SAT_T_V), N(RT_SAT_V_V), N(RT_SAT_S_V), N(RT_SAT_H_V), 0, 0, 0, 0, 0};
    if (!additional) return;
    const int ja = satStencil(r->pressureData, E, E, p);
    const Neville3At additionalCubic(r->pressureData + ja, p);
    setSideAdditional(r, additionalCubic, ja, RT_SAT_INV_CP_L, &liquid->cp, &liquid->beta, &liquid->kappa,
                      &liquid->lambda, &liquid->nu);
    setSideAdditional(r, additionalCubic, ja, RT_SAT_INV_CP_V, &vapour->cp, &vapour->beta, &vapour->kappa,
                      &vapour->lambda, &vapour->nu);
}

// Largest shift of a saturation enthalpy, as a share of the dome h_v - h_l.
constexpr double kLargestShift = 0.25;

// The enthalpy next to the table's h0 of one side where the side's
// temperature curve (that of the region the kernel takes there) reaches T
// at p. The crossing lies close to h0 (a few tenths of a percent of the
// dome below 0.9 p_c) on a smooth rising curve: Newton steps from h0, taken
// while the curve rises and they move away from h0 on the side where the
// curve lies below T (above where it lies below, else below) within
// kLargestShift of the dome. Otherwise the first crossing of T on steps
// growing from 1/256 of the largest shift away from h0, refined by regula
// falsi (Illinois); h0 where there is none within the largest shift.
double reachTemperature(const RTRefrigerant* r, bool liquid, double p, double h0, double T, double dome) {
    const int n = r->generalData->isobarCount;
    int k = 0;
    SearchIndex_withCache(r->pressureData, n, RT_NO_SPLIT, &k, p);
    double slope = 0;
    auto above = [&](double h) {
        const int slot = regionSlot(selectRegionOnSide(*r->generalData, !liquid, h0, h, false).code);
        double Th;
        arctanPoly3LinearPressureInterpolation(&Th, &slope, r->pressureData + k, r->TData[slot] + k, n, p, h);
        return Th - T;
    };
    double a = h0, fa = above(h0);
    if (fa == 0) return h0;
    const double direction = fa < 0 ? 1 : -1, largest = kLargestShift * dome;
    const double tolerance = 1e-10 * std::fabs(h0) + 1e-9;
    double h = h0, f = fa;
    for (int it = 0; it < 8 && slope > 0; ++it) {
        const double next = h - f / slope;
        if (!((next - h0) * direction >= 0 && std::fabs(next - h0) <= largest)) break;
        if (std::fabs(next - h) <= tolerance) return next;
        h = next;
        f = above(h);
        if (f == 0) return h;
    }
    double b = a, fb = fa;
    for (double share = 1.0 / 256; share <= 1; share *= 2) {
        b = h0 + direction * share * largest;
        fb = above(b);
        if (!(fb * fa > 0)) break;
        a = b, fa = fb;
    }
    if (!(fa * fb <= 0)) return h0;
    int side = 0;
    for (int it = 0; it < 100 && std::fabs(b - a) > tolerance; ++it) {
        const double m = (a * fb - b * fa) / (fb - fa), fm = above(m);
        if (fm == 0) return m;
        if (fm * fb < 0) {
            a = b, fa = fb;
            side = 0;
        } else if (++side == 2) {
            fa /= 2;
            side = 0;
        }
        b = m, fb = fm;
    }
    return std::fabs(fa) < std::fabs(fb) ? a : b;
}

// Shifts of h_l and h_v from the table's at p (at most the taper start).
void boundaryShifts(const RTRefrigerant* r, double p, const Side& liquid, const Side& vapour, double* dl,
                    double* dv) {
    const double dome = vapour.h - liquid.h;
    *dl = reachTemperature(r, true, p, liquid.h, liquid.T, dome) - liquid.h;
    *dv = reachTemperature(r, false, p, vapour.h, vapour.T, dome) - vapour.h;
    if (!(liquid.h + *dl < vapour.h + *dv)) *dl = *dv = 0;
}

// The saturation sides at the last few pressures of the calling thread, for
// any record of the set: functions of the set and p alone, so that the
// records of one thread at one pressure (the objects of a simulation's states
// that share a pressure) search the lines and evaluate the surfaces there
// once, and every answer is the one the computation gives.
struct SaturationMemo {
    const double* satData = nullptr;
    double taperStart = 0, p = 0;
    bool shifts = false, sides = false, lines = false, additional = false;
    double dl = 0, dv = 0;          // the lines' shifts from the table's
    Side liquid{}, vapour{};        // saturationEnthalpiesAt, without additional values
    Side lineLiquid{}, lineVapour{};  // saturationAt, without additional values
    Side addLiquid{}, addVapour{};    // computeSatAdditional_p, with them
};
constexpr int kSaturationMemos = 4;

// A thread's memos, on the heap: the library's thread storage stays small,
// so that a host can load it at run time (dlopen) after its threads have
// started.
struct SaturationMemos {
    SaturationMemo memo[kSaturationMemos];
    SaturationMemo scratch;
    int next = 0;
};

SaturationMemos& threadMemos() {
    thread_local std::unique_ptr<SaturationMemos> memos;
    if (__builtin_expect(!memos, false)) memos.reset(new SaturationMemos);
    return *memos;
}

// The memo of the record's set at p (a fresh one of its own for a set that
// is not compiled in: the tables of a set under fit change in place).
SaturationMemo& memoOf(const RTRefrigerant* r, double p) {
    SaturationMemos& memos = threadMemos();
    if (!r->compiledIn) return memos.scratch = SaturationMemo{};
    for (SaturationMemo& m : memos.memo)
        if (m.p == p && m.satData == r->satData && m.taperStart == r->boundaryTaperStart) return m;
    SaturationMemo& m = memos.memo[memos.next];
    memos.next = (memos.next + 1) % kSaturationMemos;
    m = SaturationMemo{};
    m.satData = r->satData, m.taperStart = r->boundaryTaperStart, m.p = p;
    return m;
}

// The saturation enthalpies of a subcritical p: the table's sides with the
// boundary moved (see above); v, s and the additional values still the
// table's.
void saturationEnthalpiesAt(const RTRefrigerant* r, double p, bool additional, Side* liquid, Side* vapour) {
    SaturationMemo& memo = memoOf(r, p);
    if (!additional && memo.sides) {
        *liquid = memo.liquid, *vapour = memo.vapour;
        return;
    }
    tableSides(r, p, additional, liquid, vapour);
    if (r->boundaryTaperStart > 0) {
        if (!memo.shifts) {
            const double share = surfaceShare(r, p);
            if (share == 1) {
                boundaryShifts(r, p, *liquid, *vapour, &memo.dl, &memo.dv);
            } else {
                Side l0, v0;
                const double start = r->boundaryTaperStart * r->p_c;
                tableSides(r, start, false, &l0, &v0);
                boundaryShifts(r, start, l0, v0, &memo.dl, &memo.dv);
                memo.dl *= share, memo.dv *= share;
            }
            memo.shifts = true;
        }
        liquid->h += memo.dl;
        vapour->h += memo.dv;
    }
    if (!additional) memo.liquid = *liquid, memo.vapour = *vapour, memo.sides = true;
}

// The values of the set's surfaces at the moved lines, blended into the
// table's sides that saturationEnthalpiesAt gave at p.
void sideValuesAt(const RTRefrigerant* r, double p, bool additional, bool liquid, Side* side) {
    if (!(r->boundaryTaperStart > 0)) return;
    const double share = surfaceShare(r, p);
    if (share == 0) return;
    RTLineValues line;
    rtOnePhaseAtLine(r, p, side->h, side->hTable, liquid, additional, &line);
    auto blend = [share](double& table, double surface) { table += share * (surface - table); };
    blend(side->v, line.v);
    blend(side->s, line.s);
    if (!additional) return;
    blend(side->cp, line.cp);
    blend(side->beta, line.beta);
    blend(side->kappa, line.kappa);
    blend(side->lambda, line.lambda);
    blend(side->nu, line.nu);
}

void lineValuesAt(const RTRefrigerant* r, double p, bool additional, Side* liquid, Side* vapour) {
    sideValuesAt(r, p, additional, true, liquid);
    sideValuesAt(r, p, additional, false, vapour);
}

// The saturation state of a subcritical p: the table's, with the boundary
// moved and the values of the set's surfaces there (see above).
void saturationAt(const RTRefrigerant* r, double p, bool additional, Side* liquid, Side* vapour) {
    if (!additional) {
        SaturationMemo& memo = memoOf(r, p);
        if (memo.lines) {
            *liquid = memo.lineLiquid, *vapour = memo.lineVapour;
            return;
        }
    }
    saturationEnthalpiesAt(r, p, additional, liquid, vapour);
    lineValuesAt(r, p, additional, liquid, vapour);
    if (!additional) {
        SaturationMemo& memo = memoOf(r, p);
        memo.lineLiquid = *liquid, memo.lineVapour = *vapour, memo.lines = true;
    }
}

void setLiquid(RTRefrigerant* r, const Side& side) {
    r->h_l = side.h;
    r->hTable_l = side.hTable;
    r->d_l = 1 / side.v;
    r->s_l = side.s;
}

void setVapour(RTRefrigerant* r, const Side& side) {
    r->h_v = side.h;
    r->hTable_v = side.hTable;
    r->d_v = 1 / side.v;
    r->s_v = side.s;
}

// The saturation fields of a subcritical p from its sides.
void setSaturationOfPressure(RTRefrigerant* r, double p, const Side& liquid, const Side& vapour) {
    setLiquid(r, liquid);
    setVapour(r, vapour);
    r->T_l = liquid.T;
    r->T_v = vapour.T;
    r->p_l = r->p_v = p;
}

// The same for a T below T_c (the sides' pressures written by the caller).
void setSaturationOfTemperature(RTRefrigerant* r, double T, const Side& liquid, const Side& vapour) {
    setLiquid(r, liquid);
    setVapour(r, vapour);
    r->T_l = r->T_v = T;
}

void setLiquidAdditional(RTRefrigerant* r, const Side& side) {
    r->cp_l = side.cp, r->beta_l = side.beta, r->kappa_l = side.kappa, r->lambda_l = side.lambda, r->nu_l = side.nu;
}

void setVapourAdditional(RTRefrigerant* r, const Side& side) {
    r->cp_v = side.cp, r->beta_v = side.beta, r->kappa_v = side.kappa, r->lambda_v = side.lambda, r->nu_v = side.nu;
}

// The bubble and dew pressures at a T below T_c, from the table.
void saturationPressures(const RTRefrigerant* r, double T, double* p_l, double* p_v) {
    const int E = criticalRow(r);
    const double* bubble = column(r, RT_SAT_T_L);
    const int jl = satStencil(bubble, E, E, T);
    *p_l = Neville3At(bubble + jl, T)(r->pressureData + jl);
    const double* dew = column(r, RT_SAT_T_V);
    const int jv = satStencil(dew, E, E, T);
    *p_v = Neville3At(dew + jv, T)(r->pressureData + jv);
}

// A side of the critical state (for a pressure at or above p_c).
Side criticalSide(const RTRefrigerant* r, bool liquidSide) {
    auto C = [&](int liquidColumn) { return 1 / criticalValue(r, liquidColumn + (liquidSide ? 0 : 1)); };
    return Side{r->h_c,
                r->T_c,
                1 / r->d_c,
                r->s_c,
                r->h_c,
                C(RT_SAT_INV_CP_L),
                C(RT_SAT_INV_BETA_L),
                C(RT_SAT_INV_KAPPA_L),
                C(RT_SAT_INV_LAMBDA_L),
                C(RT_SAT_INV_NU_L)};
}

// The saturation state at T through the bubble and dew pressures: each side
// as the saturation state of its pressure gives it (the critical state for
// a pressure at or above p_c).
void saturationByTemperature(const RTRefrigerant* r, double T, bool additional, Side* liquid, Side* vapour,
                             double* p_l, double* p_v) {
    saturationPressures(r, T, p_l, p_v);
    Side other;
    if (*p_l < r->p_c)
        saturationAt(r, *p_l, additional, liquid, &other);
    else
        *liquid = criticalSide(r, true);
    if (*p_v == *p_l && *p_l < r->p_c)
        *vapour = other;
    else if (*p_v < r->p_c)
        saturationAt(r, *p_v, additional, &other, vapour);
    else
        *vapour = criticalSide(r, false);
}

// The additional values of the saturation state at T that computeSat_T
// brought to the record: each side at its pressure with the moved enthalpy
// the record holds, the same doubles as saturationByTemperature gives.
void additionalOfHeldTemperature(const RTRefrigerant* r, Side* liquid, Side* vapour) {
    Side other;
    for (bool liquidSide : {true, false}) {
        const double p = liquidSide ? r->p_l : r->p_v;
        Side* side = liquidSide ? liquid : vapour;
        if (!(p < r->p_c)) {
            *side = criticalSide(r, liquidSide);
            continue;
        }
        if (liquidSide) tableSides(r, p, true, side, &other);
        else tableSides(r, p, true, &other, side);
        side->h = liquidSide ? r->h_l : r->h_v;
        sideValuesAt(r, p, true, liquidSide, side);
    }
}

}  // namespace

namespace {

void fillTableSide(const Side& side, bool liquid, RTTableSaturation* out) {
    (liquid ? out->h_l : out->h_v) = side.h;
    (liquid ? out->T_l : out->T_v) = side.T;
    (liquid ? out->v_l : out->v_v) = side.v;
    (liquid ? out->s_l : out->s_v) = side.s;
    (liquid ? out->cp_l : out->cp_v) = side.cp;
    (liquid ? out->beta_l : out->beta_v) = side.beta;
    (liquid ? out->kappa_l : out->kappa_v) = side.kappa;
    (liquid ? out->lambda_l : out->lambda_v) = side.lambda;
    (liquid ? out->nu_l : out->nu_v) = side.nu;
}

}  // namespace

void tableSaturationByPressure(const RTRefrigerant* r, double p, RTTableSaturation* out) {
    Side liquid, vapour;
    tableSides(r, p, true, &liquid, &vapour);
    fillTableSide(liquid, true, out);
    fillTableSide(vapour, false, out);
    out->p_l = out->p_v = p;
}

double tableLineEnthalpy(const RTRefrigerant* r, double p, bool vapour) {
    const int j = satStencil(r->pressureData, r->generalData->isobarCount, criticalRow(r), p);
    return Neville3At(r->pressureData + j, p)(column(r, vapour ? RT_SAT_H_V : RT_SAT_H_L) + j);
}

void tableSaturationByTemperature(const RTRefrigerant* r, double T, RTTableSaturation* out) {
    // Each side from the table's cubics in T along its own temperature
    // column (bubble or dew line).
    const int E = criticalRow(r);
    for (bool liquid : {true, false}) {
        const double* Ts = column(r, liquid ? RT_SAT_T_L : RT_SAT_T_V);
        const int j = satStencil(Ts, E, E, T);
        const Neville3At cubic(Ts + j, T);
        auto N = [&](int liquidColumn) { return cubic(column(r, liquidColumn + (liquid ? 0 : 1)) + j); };
        Side side{N(RT_SAT_H_L), T, N(RT_SAT_V_L), N(RT_SAT_S_L), N(RT_SAT_H_L), 0, 0, 0, 0, 0};
        setSideAdditional(r, cubic, j, liquid ? RT_SAT_INV_CP_L : RT_SAT_INV_CP_V, &side.cp, &side.beta,
                          &side.kappa, &side.lambda, &side.nu);
        fillTableSide(side, liquid, out);
        (liquid ? out->p_l : out->p_v) = cubic(r->pressureData + j);
    }
}

void computeSat_p(RTRefrigerant* r, double p) {
    if (p == r->satKeyP) return;
    rtStateWritten(r);
    const bool enthalpiesThere = p == r->satEnthalpyKeyP;
    r->satKeyP = r->satEnthalpyKeyP = p;
    r->satKeyT = RT_UNSET;
    if (p >= r->p_c) {
        setCriticalState(r);
        return;
    }
    Side liquid, vapour;
    if (enthalpiesThere && !memoOf(r, p).lines) {
        // The enthalpies at p are in place (computeSatEnthalpies_p): the
        // table's sides again, the moved h from the record, then the values
        // at the lines, the same doubles as saturationAt gives.
        tableSides(r, p, false, &liquid, &vapour);
        liquid.h = r->h_l, vapour.h = r->h_v;
        lineValuesAt(r, p, false, &liquid, &vapour);
        SaturationMemo& memo = memoOf(r, p);
        memo.lineLiquid = liquid, memo.lineVapour = vapour, memo.lines = true;
    } else {
        saturationAt(r, p, false, &liquid, &vapour);
    }
    setSaturationOfPressure(r, p, liquid, vapour);
}

void computeSatEnthalpies_p(RTRefrigerant* r, double p) {
    if (p == r->satKeyP || p == r->satEnthalpyKeyP) return;
    if (p >= r->p_c) return computeSat_p(r, p);
    rtStateWritten(r);
    r->satEnthalpyKeyP = p;
    r->satKeyP = r->satKeyT = RT_UNSET;
    Side liquid, vapour;
    saturationEnthalpiesAt(r, p, false, &liquid, &vapour);
    r->h_l = liquid.h, r->hTable_l = liquid.hTable;
    r->h_v = vapour.h, r->hTable_v = vapour.hTable;
    r->T_l = liquid.T;
    r->T_v = vapour.T;
    r->p_l = r->p_v = p;
    // Not brought to p: a reader that skips computeSat_p gets no number.
    r->d_l = r->d_v = r->s_l = r->s_v = std::numeric_limits<double>::quiet_NaN();
}

void computeSat_T(RTRefrigerant* r, double T) {
    if (T == r->satKeyT) return;
    rtStateWritten(r);
    r->satKeyT = T;
    r->satKeyP = r->satEnthalpyKeyP = RT_UNSET;
    if (T >= r->T_c) {
        setCriticalState(r);
        return;
    }
    Side liquid, vapour;
    saturationByTemperature(r, T, false, &liquid, &vapour, &r->p_l, &r->p_v);
    setSaturationOfTemperature(r, T, liquid, vapour);
}

void computeDerivativeSat_p(double* dhldp, double* dhvdp, double* dvldp, double* dvvdp, RTRefrigerant* r,
                            double p) {
    tableDerivativeSat_p(dhldp, dhvdp, dvldp, dvvdp, r, p);
    if (!(r->boundaryTaperStart > 0) || !(p < r->p_c)) return;
    // The moved lines follow the curves' crossings of the saturation
    // temperatures, not the table's columns: the slopes of the saturation
    // states themselves. Below the taper start a line lies where the side's
    // temperature curve T(p, h) reaches the table's T_s(p), so that
    // dh/dp = (dT_s/dp - dT/dp) / (dT/dh), and its volume is the surface's
    // there, dv/dp = (dv/dp)_h + (dv/dh)_p dh/dp. Above the taper start the
    // shift is that of the start scaled by the share of the surfaces, and the
    // volume the table's blended with the surface's by that share.
    // The record's lines at p (those of its saturation state: no search
    // again) and the table's volumes there.
    computeSatEnthalpies_p(r, p);
    const int E = criticalRow(r);
    const int j = satStencil(r->pressureData, r->generalData->isobarCount, E, p);
    const double* xs = r->pressureData + j;
    const Neville3At cubic(xs, p);
    Side liquid{}, vapour{};
    liquid.h = r->h_l, liquid.hTable = r->hTable_l, liquid.v = cubic(column(r, RT_SAT_V_L) + j);
    vapour.h = r->h_v, vapour.hTable = r->hTable_v, vapour.v = cubic(column(r, RT_SAT_V_V) + j);
    const double share = surfaceShare(r, p);
    double dShare = 0;
    if (share < 1) {
        const double start = r->boundaryTaperStart * r->p_c, span = r->p_c - start;
        const double x = (p - start) / span;
        dShare = -6 * x * (1 - x) / span;
    }
    const int n = r->generalData->isobarCount;
    int k = 0;
    SearchIndex_withCache(r->pressureData, n, RT_NO_SPLIT, &k, p);
    auto side = [&](const Side& line, bool isLiquid, double* dhdp, double* dvdp) {
        // A line the boundary did not move keeps the table's slopes.
        if (line.h == line.hTable) return;
        const double tableSlopeT = cubicSlope(xs, column(r, isLiquid ? RT_SAT_T_L : RT_SAT_T_V) + j, p);
        if (share == 1) {
            const int slot = regionSlot(selectRegionOnSide(*r->generalData, !isLiquid, line.hTable, line.h, false).code);
            double T, dTdh, dTdp;
            arctanPoly3LinearPressureInterpolation_dp(&T, &dTdh, &dTdp, r->pressureData + k, r->TData[slot] + k, n, p,
                                                      line.h);
            *dhdp = (tableSlopeT - dTdp) / dTdh;
        } else {
            *dhdp += dShare * (line.h - line.hTable) / share;
        }
        double v, dvdh, dvdpSurface;
        rtOnePhaseVolumeAtLine(r, p, line.h, line.hTable, isLiquid, &v, &dvdh, &dvdpSurface);
        const double surfaceSlope = dvdpSurface + dvdh * *dhdp;
        // (line.v is the table's volume.)
        *dvdp += dShare * (v - line.v) + share * (surfaceSlope - *dvdp);
    };
    side(liquid, true, dhldp, dvldp);
    side(vapour, false, dhvdp, dvvdp);
}

void tableDerivativeSat_p(double* dhldp, double* dhvdp, double* dvldp, double* dvvdp, const RTRefrigerant* r,
                          double p) {
    const int j = satStencil(r->pressureData, r->generalData->isobarCount, criticalRow(r), p);
    const double* xs = r->pressureData + j;
    *dhldp = cubicSlope(xs, column(r, RT_SAT_H_L) + j, p);
    *dhvdp = cubicSlope(xs, column(r, RT_SAT_H_V) + j, p);
    *dvldp = cubicSlope(xs, column(r, RT_SAT_V_L) + j, p);
    *dvvdp = cubicSlope(xs, column(r, RT_SAT_V_V) + j, p);
}

// The additional values of a saturation state the record holds (after
// computeSat_p or computeSat_T) take the moved enthalpies from there; else
// the saturation state and its additional values come in one pass, the
// record's saturation fields as computeSat_p or computeSat_T writes them.
void computeSatAdditional_p(RTRefrigerant* r, double p) {
    if (p == r->addKeyP) return;
    rtStateWritten(r);
    r->addKeyP = p;
    r->addKeyT = RT_UNSET;
    if (p >= r->p_c) {
        computeSat_p(r, p);
        setCriticalAdditional(r);
        setIsochoricHeatCapacities(r);
        return;
    }
    Side liquid, vapour;
    SaturationMemo& memo = memoOf(r, p);
    if (memo.additional) {
        liquid = memo.addLiquid, vapour = memo.addVapour;
    } else {
        if (p == r->satKeyP || p == r->satEnthalpyKeyP) {
            // The moved enthalpies at p in place: the table's sides with the
            // record's h, then the values at the lines (the same doubles as
            // saturationAt gives).
            tableSides(r, p, true, &liquid, &vapour);
            liquid.h = r->h_l, vapour.h = r->h_v;
            lineValuesAt(r, p, true, &liquid, &vapour);
        } else {
            saturationAt(r, p, true, &liquid, &vapour);
        }
        SaturationMemo& stored = memoOf(r, p);
        stored.addLiquid = liquid, stored.addVapour = vapour, stored.additional = true;
    }
    if (p != r->satKeyP) {
        r->satKeyP = r->satEnthalpyKeyP = p;
        r->satKeyT = RT_UNSET;
        setSaturationOfPressure(r, p, liquid, vapour);
    }
    setLiquidAdditional(r, liquid);
    setVapourAdditional(r, vapour);
    setIsochoricHeatCapacities(r);
}

void computeSatAdditional_T(RTRefrigerant* r, double T) {
    if (T == r->addKeyT) return;
    rtStateWritten(r);
    r->addKeyT = T;
    r->addKeyP = RT_UNSET;
    if (T >= r->T_c) {
        computeSat_T(r, T);
        setCriticalAdditional(r);
        setIsochoricHeatCapacities(r);
        return;
    }
    Side liquid, vapour;
    if (T == r->satKeyT) {
        additionalOfHeldTemperature(r, &liquid, &vapour);
    } else {
        saturationByTemperature(r, T, true, &liquid, &vapour, &r->p_l, &r->p_v);
        r->satKeyT = T;
        r->satKeyP = r->satEnthalpyKeyP = RT_UNSET;
        setSaturationOfTemperature(r, T, liquid, vapour);
    }
    setLiquidAdditional(r, liquid);
    setVapourAdditional(r, vapour);
    setIsochoricHeatCapacities(r);
}

double steamMassFraction(RTRefrigerant* r, double p, double h) {
    // A pressure that is not a number has no saturation state; the stored one
    // belongs to another call.
    if (std::isnan(p)) return std::numeric_limits<double>::quiet_NaN();
    if (p >= r->p_c) {
        computeSat_p(r, p);
        return -1;
    }
    if (p > 0) computeSatEnthalpies_p(r, p);
    if (r->h_v == r->h_l) return -1;
    return (h - r->h_l) / (r->h_v - r->h_l);
}

}  // namespace Vedur

using Vedur::positiveInput;
using Vedur::rtCall;

VEDUR_EXPORT void RT_saturationProperties_p(double* p_l, double* p_v, double* T_l, double* T_v, double* d_l,
                                            double* d_v, double* h_l, double* h_v, double* s_l, double* s_v,
                                            RTRefrigerant* r, double p) {
    rtCall<10>("RT_saturationProperties_p", r, {positiveInput("p", p)},
               {p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v}, [&](double* o) {
                   Vedur::computeSat_p(r, p);
                   o[0] = o[1] = p;
                   o[2] = r->T_l, o[3] = r->T_v, o[4] = r->d_l, o[5] = r->d_v;
                   o[6] = r->h_l, o[7] = r->h_v, o[8] = r->s_l, o[9] = r->s_v;
               });
}

VEDUR_EXPORT void RT_saturationProperties_T(double* p_l, double* p_v, double* T_l, double* T_v, double* d_l,
                                            double* d_v, double* h_l, double* h_v, double* s_l, double* s_v,
                                            RTRefrigerant* r, double T) {
    rtCall<10>("RT_saturationProperties_T", r, {positiveInput("T", T)},
               {p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v}, [&](double* o) {
                   Vedur::computeSat_T(r, T);
                   o[2] = o[3] = T;
                   o[0] = r->p_l, o[1] = r->p_v, o[4] = r->d_l, o[5] = r->d_v;
                   o[6] = r->h_l, o[7] = r->h_v, o[8] = r->s_l, o[9] = r->s_v;
               });
}

namespace {

void copyAdditional(const RTRefrigerant* r, double* o) {
    o[0] = r->cp_l, o[1] = r->cp_v, o[2] = r->cv_l, o[3] = r->cv_v;
    o[4] = r->beta_l, o[5] = r->beta_v, o[6] = r->kappa_l, o[7] = r->kappa_v;
    o[8] = r->lambda_l, o[9] = r->lambda_v, o[10] = r->nu_l, o[11] = r->nu_v;
}

}  // namespace

VEDUR_EXPORT void RT_additionalSaturationProperties_p(double* cp_l, double* cp_v, double* cv_l, double* cv_v,
                                                      double* beta_l, double* beta_v, double* kappa_l,
                                                      double* kappa_v, double* lambda_l, double* lambda_v,
                                                      double* nu_l, double* nu_v, RTRefrigerant* r, double p) {
    rtCall<12>("RT_additionalSaturationProperties_p", r, {positiveInput("p", p)},
               {cp_l, cp_v, cv_l, cv_v, beta_l, beta_v, kappa_l, kappa_v, lambda_l, lambda_v, nu_l, nu_v},
               [&](double* o) {
                   Vedur::computeSatAdditional_p(r, p);
                   copyAdditional(r, o);
               });
}

VEDUR_EXPORT void RT_additionalSaturationProperties_T(double* cp_l, double* cp_v, double* cv_l, double* cv_v,
                                                      double* beta_l, double* beta_v, double* kappa_l,
                                                      double* kappa_v, double* lambda_l, double* lambda_v,
                                                      double* nu_l, double* nu_v, RTRefrigerant* r, double T) {
    rtCall<12>("RT_additionalSaturationProperties_T", r, {positiveInput("T", T)},
               {cp_l, cp_v, cv_l, cv_v, beta_l, beta_v, kappa_l, kappa_v, lambda_l, lambda_v, nu_l, nu_v},
               [&](double* o) {
                   Vedur::computeSatAdditional_T(r, T);
                   copyAdditional(r, o);
               });
}
