// The compiled-in spline medium: table construction, cache words, searches,
// the one-phase surfaces, saturation, two-phase states and transport.
#include "realtime/SplineMedium.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/InputCompare.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "numerics/Bicubic.h"
#include "numerics/Spline1D.h"
#include "realtime/VLEFluidTwoPhase.h"

namespace Vedur {

std::atomic<long> splineMediumBisections{0};

namespace {

constexpr double kLargest = 1.7976931348623157e308;
constexpr double kCap = 1e20;
// Longest option text the constructor reads.
constexpr size_t kMaxOptionText = 1007;

#define SPLINE_MEDIUM_REPORT(cache, level, functionName, ...)                                            \
    terrInstanceClassID_c(&(cache)->callbacks, level, (cache)->callbacks.instanceName, functionName,     \
                          (cache)->mediumPointerID, __VA_ARGS__)

const SplineInterpolConfigStructure* recordOf(const VLEFluidSolver* table) {
    return table ? table->configStructure : nullptr;
}

// Interval [knots[k], knots[k+1]] holding x: the hint when it still holds x,
// else by bisection (a value that is not a number gives interval 0).
int bisection(const double* knots, int n, double x) {
    int lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (x - knots[mid] >= 0)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

int intervalOf(const double* knots, int n, double x, int hint) {
    if (hint >= 0 && hint < n - 1 && knots[hint] <= x && x <= knots[hint + 1]) return hint;
    splineMediumBisections.fetch_add(1, std::memory_order_relaxed);
    return bisection(knots, n, x);
}

// A reciprocal turned back, 1e20 when it is above 1e20 or negative.
double fromReciprocal(double y) {
    const double x = 1 / y;
    return x > kCap || x < 0 ? kCap : x;
}

// Spline value and slope over the saturation samples in interval k.
void saturationSpline(const double* knots, const double* values, const double* second, int k, double x, double* f,
                      double* dfdx) {
    NR_splint_index_1st(knots, values, second, k, x, f, dfdx);
}

// Both saturated sides take the critical values.
void criticalSaturation(VLEFluidCache* c) {
    c->d_bubble = c->d_dew = c->dc;
    c->h_bubble = c->h_dew = c->hc;
    c->s_bubble = c->s_dew = c->sc;
    c->T_bubble = c->T_dew = c->T_cct;
    c->cp_bubble = c->cp_dew = c->cpc;
    c->beta_bubble = c->beta_dew = c->betac;
    c->kappa_bubble = c->kappa_dew = c->kappac;
    c->eta_l = c->eta_v = c->etac;
    c->lambda_l = c->lambda_v = c->lambdac;
}

// The pressures and enthalpies of the table's grid (its end knots, or the
// range asked for where that reaches further): the table's states, as its
// file's medium takes them; none beyond them.
struct GridBounds {
    double pLow, pHigh, hLow, hHigh;
};
GridBounds gridBounds(const SplineInterpolConfigStructure* r) {
    return {std::min(r->pMin, r->Knotsp[0]), std::max(r->pMax, r->Knotsp[r->nStepp - 1]),
            std::min(r->hMin, r->Knotsh[0]), std::max(r->hMax, r->Knotsh[r->nSteph - 1])};
}

// A one-phase state beyond the grid: one message per call and -1 in every
// state value, as the table's file gives there; true. Inside: false.
bool refusedBeyondGrid(VLEFluidCache* c, const SplineInterpolConfigStructure* r, double p, double h) {
    const GridBounds b = gridBounds(r);
    if (p >= b.pLow && p <= b.pHigh && h >= b.hLow && h <= b.hHigh) return false;
    SPLINE_MEDIUM_REPORT(c, 1, "SplineInterpolationSolver::compute1PProperties_phxi",
                         "The state at p=%g Pa, h=%g J/kg lies beyond the table (p from %g to %g Pa, h from %g to %g "
                         "J/kg); the table gives no value there (-1).\n",
                         p, h, b.pLow, b.pHigh, b.hLow, b.hHigh);
    for (double* f : {&c->d, &c->s, &c->T, &c->cp, &c->cv, &c->beta, &c->kappa, &c->w, &c->gamma, &c->eta, &c->nu,
                      &c->lambda, &c->drhodp_hxi, &c->drhodh_pxi, &c->q})
        *f = -1;
    return true;
}

// A saturation input (pressure or temperature x) outside [low, high]: the
// message and -1 in both saturated states, as the table's file gives; true.
bool refusedSaturationBeyondGrid(VLEFluidCache* c, double x, bool temperature, double low, double high) {
    if (x >= low && x <= high) return false;
    const char* quantity = temperature ? "temperature" : "pressure";
    SPLINE_MEDIUM_REPORT(c, 1,
                         temperature ? "SplineInterpolationSolver::computeSaturationProperties_Txi"
                                     : "SplineInterpolationSolver::computeSaturationProperties_pxi",
                         "The %s %g lies outside the table's saturation states (%s from %g to %g); the table gives "
                         "no saturation state there (-1).\n",
                         quantity, x, quantity, low, high);
    for (double* f : {&c->p_bubble, &c->d_bubble, &c->h_bubble, &c->s_bubble, &c->T_bubble, &c->cp_bubble,
                      &c->beta_bubble, &c->kappa_bubble, &c->w_bubble, &c->eta_l, &c->lambda_l, &c->p_dew,
                      &c->d_dew, &c->h_dew, &c->s_dew, &c->T_dew, &c->cp_dew, &c->beta_dew, &c->kappa_dew,
                      &c->w_dew, &c->eta_v, &c->lambda_v})
        *f = -1;
    return true;
}

// A compiled-in medium's table: the positional table first (its address is
// the table's), then, in the same allocation, the temperatures along the
// dome from the inverse of the record's saturation pressure curves (as
// saturationTemperaturesFromPressureCurves lays them out), as for table
// files: none without an inverse (or with glide tables over curves without
// a glide).
struct SplineMediumTable {
    VLEFluidSolver table;
    const double* saturationTemperatures;
};

// The dome temperatures of a table built by the constructor below, or null.
const double* saturationTemperaturesOf(const VLEFluidSolver* table) {
    if (!table || table->constructProperties != VLEFluid_SplineInterpolation_constructProperties) return nullptr;
    return reinterpret_cast<const SplineMediumTable*>(table)->saturationTemperatures;
}

bool cellPresent(double**** cube, int row, int col) { return cube && cube[row] && cube[row][col]; }

// Whether the surfaces hold the cell of the state (p, h) (both limited).
bool saturatedCellPresent(const SplineInterpolConfigStructure* r, double p, double h) {
    int row = -1;
    VLEFluid_SplineInterpolation_getPressureIndex(&p, &row, r);
    h = SplineInterpolationSolver::limitToEnthalpyAxis(h, r->Knotsh, r->nSteph);
    return cellPresent(r->TCMatrix, row, intervalOf(r->Knotsh, r->nSteph, h, -1));
}

// One saturated side at p: its enthalpy from the spline over the pressure
// samples, then the surfaces at (p, h); its temperature from the inverse of
// the saturation pressure curve where the table has one.
void saturatedSide(double p, bool bubble, VLEFluidCache* c, const VLEFluidSolver* table) {
    const SplineInterpolConfigStructure* r = recordOf(table);
    const double* values = bubble ? r->bubbleEnthalpy : r->dewEnthalpy;
    const double* temperatures = saturationTemperaturesOf(table);
    const int n = r->nStepSat;
    // This side's temperatures and their second derivatives.
    const double* curve = temperatures ? temperatures + (bubble ? 0 : 2 * n) : nullptr;
    double h = -1, T = -1;
    double& slope = bubble ? c->dhdp_bubble : c->dhdp_dew;
    if (p < c->pc) {
        const auto onLine = [&](double at) {
            if (values || curve) VLEFluid_SplineInterpolation_getSatPressureIndex(&at, &c->splineSatIndex, c, r);
            if (values)
                saturationSpline(r->KnotspSat, values, bubble ? r->bubbleEnthalpy_2 : r->dewEnthalpy_2,
                                 c->splineSatIndex, at, &h, &slope);
            if (curve) NR_splint_index(r->KnotspSat, curve, curve + n, c->splineSatIndex, at, &T);
        };
        onLine(p);
        // A header exported before its first row held the cells of the
        // saturated states below the first knot: the side at the first knot.
        if (values && p < r->Knotsp[0] && !saturatedCellPresent(r, p, h)) {
            p = r->Knotsp[0];
            onLine(p);
        }
    } else {
        if (values) {
            h = values[n - 1];
            slope = 0;
        }
        if (curve) T = curve[n - 1];
    }
    if (bubble) {
        c->h_bubble = h;
        VLEFluid_SplineInterpolation_Values(p, h, &c->T_bubble, &c->s_bubble, &c->d_bubble, &c->cp_bubble,
                                            &c->beta_bubble, &c->kappa_bubble, &c->w_bubble, &c->eta_l, &c->lambda_l,
                                            &c->drhodp_hxi_l, &c->drhodh_pxi_l, &c->splineCellIndex[4],
                                            &c->splineCellIndex[5], r);
        if (curve) c->T_bubble = T;
    } else {
        c->h_dew = h;
        VLEFluid_SplineInterpolation_Values(p, h, &c->T_dew, &c->s_dew, &c->d_dew, &c->cp_dew, &c->beta_dew,
                                            &c->kappa_dew, &c->w_dew, &c->eta_v, &c->lambda_v, &c->drhodp_hxi_v,
                                            &c->drhodh_pxi_v, &c->splineCellIndex[2], &c->splineCellIndex[3], r);
        if (curve) c->T_dew = T;
    }
}

// Working value of a (p, T) or (p, s) input: not a number and the largest
// doubles are replaced; infinities are kept.
double workingValue(double x, double forNaNOrLargest, double forMinusLargest) {
    if (std::isnan(x) || x == kLargest) return forNaNOrLargest;
    if (x == -kLargest) return forMinusLargest;
    return x;
}

// The one-phase state whose T (or s) at p is Y: the enthalpy by inverting
// the search surface, then the (p, h) state.
void onePhaseFromSurface(bool byEntropy, double p, double Y, const double* xi, VLEFluidCache* c,
                         VLEFluidSolver* table) {
    const SplineInterpolConfigStructure* r = recordOf(table);
    const char* const functionName = byEntropy ? "SplineInterpolationSolver::compute1PProperties_psxi"
                                               : "SplineInterpolationSolver::compute1PProperties_pTxi";
    double pw = workingValue(p, 2 * r->pMax, r->pMin / 2);
    const double Yw = workingValue(Y, 1e200, -1e200);
    if (!r->TCMatrix) return;
    double**** surface = byEntropy ? r->sCMatrix : r->TCMatrix;
    VLEFluid_SplineInterpolation_getPressureIndex(&pw, &c->splineCellIndex[0], r);
    const int row = c->splineCellIndex[0];
    int lo = 0, hi = r->nSteph - 1;
    if (p < c->p_ccb) {
        if (Yw <= (byEntropy ? c->s_l : c->T_l))
            hi = r->iBubble[row];
        else
            lo = r->iDew[row];
    }
    int col = 0;
    NR_getIndexAtX1(r->Knotsp, r->Knotsh, surface, r->nStepp, r->nSteph, lo, pw, Yw, hi, row, &col);
    col = std::max(0, std::min(col, r->nSteph - 2));
    if (!cellPresent(surface, row, col)) {
        // The nearest present cell of this side.
        const int first = std::max(lo, 0), last = std::min(hi, r->nSteph - 2);
        int best = -1;
        for (int j = first; j <= last; ++j)
            if (cellPresent(surface, row, j) && (best < 0 || std::abs(j - col) < std::abs(best - col))) best = j;
        SPLINE_MEDIUM_REPORT(c, 1, functionName,
                             "the table has no cell at p=%g and %s=%g; the nearest cell of the phase is used.\n", p,
                             byEntropy ? "s" : "T", Y);
        if (best < 0) return;
        col = best;
    }
    c->splineCellIndex[1] = col;
    double h = 0.5 * (r->Knotsh[col] + r->Knotsh[col + 1]);
    if (NR_bcu_invert(r->Knotsp, r->Knotsh, surface, row, col, &h, pw, Yw) == -1) {
        if (byEntropy)
            SPLINE_MEDIUM_REPORT(c, 1, functionName,
                                 "could not calculate h from s with p=%g and s=%g, inversion failed due to numerical "
                                 "inaccuracy.\n",
                                 p, Y);
        else
            SPLINE_MEDIUM_REPORT(c, 1, functionName,
                                 "could not calculate h from T with p=%g and T=%g, inversion failed due to numerical "
                                 "inaccuracy.\n",
                                 p, Y);
    }
    table->compute1PProperties_phxi(p, h, xi, c, table);
    c->p = p;
    if (byEntropy)
        c->s = Y;
    else
        c->T = Y;
}

// Cell column of the glide-fix grid at x, limited to the grid's cells.
int glideColumn(const SplineInterpolConfigStructure* r, double x) {
    const double j = std::floor((r->nSteph2p - 1) * x);
    if (!(j >= 0)) return 0;
    return static_cast<int>(std::min<double>(j, r->nSteph2p - 2));
}

// Two-phase state with the slopes of the saturation curves from the cache
// and, for records with a glide-fix grid, the glide correction.
void splineTwoPhase(TwoPhaseInputs inputs, double a, double b, VLEFluidCache* c, VLEFluidSolver* table) {
    const SplineInterpolConfigStructure* r = recordOf(table);
    double v = setTwoPhaseInputs(inputs, a, b, c);
    VolumeWeight weight{c->q};
    const bool glide = r && r->twoPhaseRegionFix && r->nSteph2p >= 2 && r->Knotsh2p && inputs != TwoPhaseInputs::ps &&
                       inputs != TwoPhaseInputs::dT;
    if (glide) {
        double p = a;
        int row = -1;
        VLEFluid_SplineInterpolation_getPressureIndex(&p, &row, r);
        if (inputs == TwoPhaseInputs::pT) {
            const double qT = c->q;
            int col = 0;
            NR_getIndexAtX1(r->Knotsp, r->Knotsh2p, r->TFractionCMatrix2p, r->nStepp, r->nSteph2p, 0, p, qT,
                            r->nSteph2p - 1, row, &col);
            col = std::max(0, std::min(col, r->nSteph2p - 2));
            double x = 0.5 * (r->Knotsh2p[col] + r->Knotsh2p[col + 1]);
            if (NR_bcu_invert(r->Knotsp, r->Knotsh2p, r->TFractionCMatrix2p, row, col, &x, p, qT) == -1)
                terrInstanceClassID_c(&c->callbacks, 1, c->callbacks.instanceName,
                                      "VLEFluid_SplineInterpolation_compute2PProperties_pTxi", -2,
                                      "Inversion of spline failed!\n");
            double q = 0, wv = 0;
            NR_bcu_evaluate_simple(r->Knotsp, r->Knotsh2p, r->qCMatrix2p, row, col, &q, p, x);
            NR_bcu_evaluate_simple(r->Knotsp, r->Knotsh2p, r->vFractionCMatrix2p, row, col, &wv, p, x);
            c->q = q;
            v = mixedVolumeAt(c, wv);
            c->h = Gb_linearInterpolation(x, c->h_l, c->h_v);
            c->s = Gb_linearInterpolation(x, c->s_l, c->s_v);
            c->cp = Gb_linearInterpolation(x, c->cp_l, c->cp_v);
            weight = VolumeWeight{c->q};
        } else {
            const double x = c->q;
            const int col = glideColumn(r, x);
            double qT = 0, qv = 0, dqvdp = 0, dqvdx = 0;
            NR_bcu_evaluate_simple(r->Knotsp, r->Knotsh2p, r->TFractionCMatrix2p, row, col, &qT, p, x);
            NR_bcu_evaluate(r->Knotsp, r->Knotsh2p, r->vFractionCMatrix2p, row, col, &qv, p, x, &dqvdp, &dqvdx);
            c->T = Gb_linearInterpolation(qT, c->T_l, c->T_v);
            v = mixedVolumeAt(c, qv);
            weight = VolumeWeight{qv, dqvdx, dqvdp};
        }
    }
    SaturationSlopes slopes = clausiusClapeyronSlopes(c);
    if (inputs != TwoPhaseInputs::dT) {
        const double v_l = 1 / c->d_l, v_v = 1 / c->d_v;
        slopes.dhldp = c->dhdp_bubble;
        slopes.dhvdp = c->dhdp_dew;
        slopes.dvldp = -v_l * v_l * (c->drhodh_pxi_l * c->dhdp_bubble + c->drhodp_hxi_l);
        slopes.dvvdp = -v_v * v_v * (c->drhodh_pxi_v * c->dhdp_dew + c->drhodp_hxi_v);
    }
    completeTwoPhaseState(c, v, slopes, weight, true);
}

}  // namespace

// ---------------------------------------------------------------------------
// Searches and the one-phase surfaces.

// The state limitation is the file-based spline media's, on the record's
// knots: every input between the end knots as it is, beyond them drawn
// smoothly into less than half a cell (one code for both, so an exported
// table answers as its file, the outermost cells and beyond included).
using Limits = SplineInterpolationSolver;

void VLEFluid_SplineInterpolation_getPressureIndex(double* p, int* row, const SplineInterpolConfigStructure* r) {
    *p = Limits::limitToPressureAxis(*p, r->Knotsp, r->nStepp);
    *row = intervalOf(r->Knotsp, r->nStepp, *p, *row);
}

void VLEFluid_SplineInterpolation_getSatPressureIndex(double* p, int* index, const VLEFluidCache*,
                                                      const SplineInterpolConfigStructure* r) {
    *p = Limits::limitToSaturationPressure(*p, r->Knotsp, r->nStepp);
    *index = intervalOf(r->KnotspSat, r->nStepSat, *p, *index);
}

void VLEFluid_SplineInterpolation_Values(double p, double h, double* T, double* s, double* d, double* cp,
                                         double* beta, double* kappa, double* w, double* eta, double* lambda,
                                         double* drhodp_hxi, double* drhodh_pxi, int* row, int* col,
                                         const SplineInterpolConfigStructure* r) {
    if (!r || !r->TCMatrix) return;
    const int n = r->nSteph;
    VLEFluid_SplineInterpolation_getPressureIndex(&p, row, r);
    h = Limits::limitToEnthalpyAxis(h, r->Knotsh, n);
    *col = intervalOf(r->Knotsh, n, h, *col);
    const int i = *row, j = *col;
    const double* P = r->Knotsp;
    const double* H = r->Knotsh;
    if (!r->sphFundamental) {
        // One cell position for all nine surfaces (each cell's 16
        // coefficients are contiguous).
        const double d1 = P[i + 1] - P[i], d2 = H[j + 1] - H[j];
        const double t = (p - P[i]) / d1, u = (h - H[j]) / d2;
        auto value = [&](double**** G) {
            const double* cell = G && G[i] && G[i][j] ? G[i][j][0] : nullptr;
            return cell ? bicubicCellValue(cell, t, u) : MISSING_CELL_VALUE;
        };
        double v = 0, dvdp = 0, dvdh = 0;
        NR_bcu_evaluate2(r->vCMatrix && r->vCMatrix[i] && r->vCMatrix[i][j] ? r->vCMatrix[i][j][0] : nullptr, &v,
                         &dvdp, &dvdh, d1, d2, u, t);
        *T = value(r->TCMatrix);
        *s = value(r->sCMatrix);
        const double cpinv = value(r->cpinvCMatrix), betainv = value(r->betainvoffsetCMatrix),
                     kappainv = value(r->kappainvCMatrix), lambdainv = value(r->lambdainvCMatrix);
        *w = value(r->wCMatrix);
        *eta = value(r->etaCMatrix);
        *d = 1 / v;
        *drhodp_hxi = -*d * *d * dvdp;
        *drhodh_pxi = -*d * *d * dvdh;
        *cp = fromReciprocal(cpinv);
        *lambda = fromReciprocal(lambdainv);
        *kappa = fromReciprocal(kappainv);
        // The offset keeps the stored value positive, so a negative expansion
        // coefficient (water near its density maximum) is a valid value.
        const double b = 1 / betainv;
        *beta = b > kCap || b < 0 ? kCap : b - r->betaOffset;
        return;
    }
    double sv = 0, sp = 0, sh = 0, spp = 0, shh = 0, sph = 0;
    NR_bcu_evaluate_full(P, H, r->sCMatrix, i, j, &sv, p, h, &sp, &sh, &spp, &shh, &sph);
    *s = sv;
    *T = 1 / sh;
    *cp = -sh * sh / shh;
    *d = -sh / sp;
    *beta = sh - (sh * sph * sh / shh) / sp;
    *kappa = (sph * sph / shh - spp) / sp;
    *w = std::sqrt(std::max(1e-10, -sp * sp * sh / (2 * sph * sh * sp - sh * spp * sh - shh * sp * sp)));
    *drhodp_hxi = -*T * *beta * *beta / *cp + *beta / *cp + *d * *kappa;
    *drhodh_pxi = -*d * *beta / *cp;
}

// ---------------------------------------------------------------------------
// Property words.

void VLEFluid_SplineInterpolation_compute1PProperties_phxi(double p, double h, const double*, VLEFluidCache* c,
                                                           VLEFluidSolver* table) {
    if (!c || !table) return;
    c->p = p;
    c->h = h;
    // Inputs that are not numbers are evaluated as the (p, T) form's working
    // values, at the table's ends, so that no state is left without values.
    const SplineInterpolConfigStructure* r = recordOf(table);
    if (!r || refusedBeyondGrid(c, r, p, h)) return;
    VLEFluid_SplineInterpolation_Values(workingValue(p, 2 * r->pMax, r->pMin / 2), workingValue(h, 1e200, -1e200), &c->T, &c->s, &c->d, &c->cp, &c->beta, &c->kappa, &c->w, &c->eta,
                                        &c->lambda, &c->drhodp_hxi, &c->drhodh_pxi, &c->splineCellIndex[0],
                                        &c->splineCellIndex[1], r);
    // Above the critical pressure by this state's temperature (not the
    // previous state's).
    c->q = table->xOnePhase_phxi(c);
    c->nu = c->eta / c->d;
    c->gamma = c->kappa * c->d * c->d / (c->drhodp_hxi * c->d + c->drhodh_pxi);
    c->cv = c->cp - c->beta * c->beta * c->T / (c->kappa * c->d);
}

void VLEFluid_SplineInterpolation_compute1PProperties_pTxi(double p, double T, const double* xi, VLEFluidCache* c,
                                                           VLEFluidSolver* table) {
    if (c && recordOf(table)) onePhaseFromSurface(false, p, T, xi, c, table);
}

void VLEFluid_SplineInterpolation_compute1PProperties_psxi(double p, double s, const double* xi, VLEFluidCache* c,
                                                           VLEFluidSolver* table) {
    if (c && recordOf(table)) onePhaseFromSurface(true, p, s, xi, c, table);
}

void VLEFluid_SplineInterpolation_compute1PProperties_dTxi(double d, double T, const double*, VLEFluidCache* c,
                                                           VLEFluidSolver*) {
    if (!c) return;
    c->d = d;
    c->T = T;
    SPLINE_MEDIUM_REPORT(c, 2, "VLEFluid_SplineInterpolation_compute1PProperties_dTxi",
                         "InputChoice dT is not implemented in SplineInterpolationSolver\n");
}

#define SPLINE_MEDIUM_TWO_PHASE(KIND)                                                                          \
    void VLEFluid_SplineInterpolation_compute2PProperties_##KIND##xi(double a, double b, const double*,        \
                                                                     VLEFluidCache* c, VLEFluidSolver* table) { \
        if (c) splineTwoPhase(TwoPhaseInputs::KIND, a, b, c, table);                                           \
    }
SPLINE_MEDIUM_TWO_PHASE(ph)
SPLINE_MEDIUM_TWO_PHASE(ps)
SPLINE_MEDIUM_TWO_PHASE(pT)
SPLINE_MEDIUM_TWO_PHASE(dT)
#undef SPLINE_MEDIUM_TWO_PHASE

void VLEFluid_SplineInterpolation_computeVLEAdditionalProperties(double, double, const double*, VLEFluidCache*) {}

void VLEFluid_SplineInterpolation_computeSaturationProperties_pxi(double p, const double*, VLEFluidCache* c,
                                                                  VLEFluidSolver* table) {
    const SplineInterpolConfigStructure* r = recordOf(table);
    if (!c || !r) return;
    const GridBounds b = gridBounds(r);
    if (refusedSaturationBeyondGrid(c, p, false, b.pLow, b.pHigh)) return;
    c->p_bubble = c->p_dew = p;
    if (!(p < c->p_ccb)) {
        criticalSaturation(c);
        return;
    }
    saturatedSide(p, true, c, table);
    saturatedSide(p, false, c, table);
}

void VLEFluid_SplineInterpolation_computeSaturationProperties_Txi(double T, const double*, VLEFluidCache* c,
                                                                  VLEFluidSolver* table) {
    const SplineInterpolConfigStructure* r = recordOf(table);
    if (!c || !r) return;
    // From the lowest saturation temperature of the table on.
    if (refusedSaturationBeyondGrid(c, T, true, r->nStepSat >= 2 ? r->KnotsTSat[0] : 0, HUGE_VAL)) return;
    const GridBounds b = gridBounds(r);
    if (!(T < c->Tc)) {
        // (A table that ends below the critical pressure has no critical
        // state: none at temperatures whose saturation lies beyond it.)
        if (refusedSaturationBeyondGrid(c, c->p_cct, false, b.pLow, b.pHigh)) return;
        criticalSaturation(c);
        c->p_bubble = c->p_dew = c->p_cct;
        c->T_bubble = c->T_dew = T;
        return;
    }
    // Beyond the last temperature knot the pressure lines end there.
    const double Tw =
        Limits::limitToSaturationTemperature(std::min(T, r->KnotsTSat[r->nStepSat - 1]), r->KnotsTSat);
    c->splineSatIndex = intervalOf(r->KnotsTSat, r->nStepSat, Tw, c->splineSatIndex);
    double slope = 0;
    if (r->bubblePressure)
        saturationSpline(r->KnotsTSat, r->bubblePressure, r->bubblePressure_2, c->splineSatIndex, Tw, &c->p_bubble,
                         &slope);
    if (r->dewPressure)
        saturationSpline(r->KnotsTSat, r->dewPressure, r->dewPressure_2, c->splineSatIndex, Tw, &c->p_dew, &slope);
    // Saturation pressures beyond the table's last pressure: none.
    if (refusedSaturationBeyondGrid(c, std::max(c->p_bubble, c->p_dew), false, b.pLow, b.pHigh)) return;
    saturatedSide(c->p_bubble, true, c, table);
    saturatedSide(c->p_dew, false, c, table);
    c->T_bubble = c->T_dew = T;
}

void VLEFluid_SplineInterpolation_computeTransportProperties(VLEFluidCache* c, VLEFluidSolver* table) {
    const SplineInterpolConfigStructure* r = recordOf(table);
    if (!c || !r) return;
    if (c->twoPhase && c->interpolateTransportProperties) {
        c->nu = 1 / Gb_linearInterpolation(c->q, c->d_l / c->eta_l, c->d_v / c->eta_v);
        c->lambda = Gb_linearInterpolation(c->q, c->lambda_l, c->lambda_v);
        c->eta = c->nu * c->d;
    }
    if (!r->sigmaBubble) {
        c->sigma = -1;
    } else {
        double T = std::min(c->Tc, c->T);
        T = Limits::limitToSaturationTemperature(T, r->KnotsTSat);
        // The saturation samples' interval of the state serves as the hint.
        const int hint = c->splineSatIndex;
        const int k = r->KnotsTSat[0] <= T && T <= r->KnotsTSat[1] ? 0
                      : hint >= 0 && hint < r->nStepSat - 1 && r->KnotsTSat[hint] <= T && T <= r->KnotsTSat[hint + 1]
                          ? hint
                          : bisection(r->KnotsTSat, r->nStepSat, T);
        double slope = 0;
        saturationSpline(r->KnotsTSat, r->sigmaBubble, r->sigmaBubble_2, k, T, &c->sigma, &slope);
    }
    c->Pr = c->eta * c->cp / std::max(c->lambda, 1e-12);
}

// ---------------------------------------------------------------------------
// Table and cache.

std::string splineMediumNameOf(const char* text) {
    const std::string t = text ? text : "";
    const size_t at = t.find("FILENAME=");
    if (at == std::string::npos) return "";
    if (at + 9 >= t.size()) return "FILENAME=";
    const std::string rest = t.substr(at + 9);
    return rest.substr(0, rest.find(','));
}

VLEFluidCache* VLEFluid_SplineInterpolation_constructProperties(int nc, const char*, VLEFluidSolver* table) {
    VLEFluidCache* c = Spline_VLEFluidCacheConstructor(nc, table);
    if (!c) return nullptr;
    c->vleFluidSolver = table;
    c->interpolateTransportProperties = 1;
    c->computeTransportProperties = 1;
    return c;
}

void VLEFluid_SplineInterpolation_preareProperties(VLEFluidCache* c, VLEFluidSolver* table) {
    const SplineInterpolConfigStructure* r = recordOf(table);
    if (!c || !r) return;
    if (const double* k = r->criticalPoint) {
        // The critical point of the table's file (also of a table that ends
        // below it).
        c->Tc = k[0];
        c->pc = k[1];
        c->dc = k[2];
        c->hc = k[3];
        c->sc = k[4];
        c->cpc = k[5];
        c->betac = k[6];
        c->kappac = k[7];
        c->lambdac = k[8];
        c->etac = k[9];
    } else {
        c->pc = r->Knotsp[r->iPcrit + 1];
        c->hc = r->bubbleEnthalpy ? r->bubbleEnthalpy[r->nStepSat - 1] : -1;
        double w = 0, drhodp = 0, drhodh = 0;
        VLEFluid_SplineInterpolation_Values(c->pc, c->hc, &c->Tc, &c->sc, &c->dc, &c->cpc, &c->betac, &c->kappac,
                                            &w, &c->etac, &c->lambdac, &drhodp, &drhodh, &c->splineCellIndex[0],
                                            &c->splineCellIndex[1], r);
    }
    c->M = r->molarMass;
    c->p_cct = c->p_ccb = c->pc;
    c->T_cct = c->T_ccb = c->Tc;
}

void VLEFluid_SplineInterpolation_destroyProperties(VLEFluidCache* c) { Spline_VLEFluidCacheDestructor(c); }

VLEFluidSolver* SplineInterpolation_InterfaceConstructor(int nc, const char* text, const CallbackFunctions* callbacks) {
    const char* const instance = callbacks ? callbacks->instanceName : nullptr;
    SplineInterpolConfigStructure* record = nullptr;
    if (!text || std::strlen(text) <= kMaxOptionText)
        record = createSplineInterpolConfigStructure(splineMediumNameOf(text).c_str());
    if (!record) {
        terrInstanceClassID_c(callbacks, 1, instance, "SplineInterpolation_InterfaceConstructor", -2,
                              "Medium name is not valid.\n");
        return nullptr;
    }
    // The dome temperatures follow the table in its allocation.
    const int n = std::max(record->nStepSat, 0);
    auto* block = static_cast<SplineMediumTable*>(
        calloc(1, sizeof(SplineMediumTable) + 4 * static_cast<size_t>(n) * sizeof(double)));
    if (!block) return nullptr;
    VLEFluidSolver* table = &block->table;
    initVLEFluidSolver(table);
    double* temperatures = reinterpret_cast<double*>(block + 1);
    if (n >= 2 && saturationTemperaturesFromPressureCurves(n, record->KnotsTSat, record->KnotspSat,
                                                           record->bubblePressure, record->bubblePressure_2,
                                                           record->dewPressure, record->dewPressure_2,
                                                           record->twoPhaseRegionFix != 0, temperatures))
        block->saturationTemperatures = temperatures;
    table->configStructure = record;
    ++SplineCacheCounter;
    table->constructProperties = VLEFluid_SplineInterpolation_constructProperties;
    table->prepareProperties = VLEFluid_SplineInterpolation_preareProperties;
    table->destroyProperties = VLEFluid_SplineInterpolation_destroyProperties;
    table->computeVLEAdditionalProperties_dTxi = VLEFluid_SplineInterpolation_computeVLEAdditionalProperties;
    table->computeVLEAdditionalProperties_phxi = VLEFluid_SplineInterpolation_computeVLEAdditionalProperties;
    table->computeVLEAdditionalProperties_psxi = VLEFluid_SplineInterpolation_computeVLEAdditionalProperties;
    table->computeVLEAdditionalProperties_pTxi = VLEFluid_SplineInterpolation_computeVLEAdditionalProperties;
#define SPLINE_MEDIUM_SET_PAIR_WORDS(stem)                                      \
    table->stem##_dTxi = VLEFluid_SplineInterpolation_##stem##_dTxi;           \
    table->stem##_phxi = VLEFluid_SplineInterpolation_##stem##_phxi;           \
    table->stem##_psxi = VLEFluid_SplineInterpolation_##stem##_psxi;           \
    table->stem##_pTxi = VLEFluid_SplineInterpolation_##stem##_pTxi;
    SPLINE_MEDIUM_SET_PAIR_WORDS(compute2PProperties)
    SPLINE_MEDIUM_SET_PAIR_WORDS(compute1PProperties)
#undef SPLINE_MEDIUM_SET_PAIR_WORDS
    table->computeSaturationProperties_pxi = VLEFluid_SplineInterpolation_computeSaturationProperties_pxi;
    table->computeSaturationProperties_Txi = VLEFluid_SplineInterpolation_computeSaturationProperties_Txi;
    table->computeTransportProperties = VLEFluid_SplineInterpolation_computeTransportProperties;
    table->defaultCache = Spline_VLEFluidCacheConstructor(nc, table);
    if (table->defaultCache) {
        table->defaultCache->vleFluidSolver = table;
        table->defaultCache->interpolateTransportProperties = 1;
        table->defaultCache->computeTransportProperties = 1;
        copyCallbackFunctions(&table->defaultCache->callbacks, callbacks);
    }
    table->prepareProperties(table->defaultCache, table);
    table->M = record->molarMass;
    if (table->defaultCache) {
        table->pc = table->defaultCache->pc;
        table->Tc = table->defaultCache->Tc;
    }
    table->pT = record->pKnotFirst;
    table->TT = record->TSatLow;
    return table;
}

// The same removal as the table route's: the record's cubes go with the last
// live table of a compiled-in medium.
void SplineInterpolation_InterfaceDestructor(VLEFluidSolver* table) { freeMemoryVLEFluidSolver(table); }

#undef SPLINE_MEDIUM_REPORT

}  // namespace Vedur
