// Spline table media: the pressure-enthalpy grid with its cell searches and
// state limitation, and the single-phase evaluation of the nine property
// surfaces (forward at (p, h), and inverted along the enthalpy axis for
// (p, s), (p, T) and (p, d)).
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "framework/SolverMap.h"
#include "interpolation/PackedCells.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/TableMediumShared.h"
#include "numerics/DoublePair.h"
#include "numerics/Spline1D.h"
#include "zelmo/vle_functions.h"

namespace Vedur {

const SplineStoredProperty splineStoredProperties[kSplineStoredPropertyCount] = {
    {&SplineTableSet::TCMatrix, PRECONDITIONING_TEMPERATURE, "REBUILD_T", "OPTIMIZE_T", "T",
     &Vedur_VLEFluidObjectFunctions_temperature_phxi},
    {&SplineTableSet::vCMatrix, PRECONDITIONING_DENSITY, "REBUILD_V", "OPTIMIZE_D", "d",
     &Vedur_VLEFluidObjectFunctions_density_phxi},
    {&SplineTableSet::sCMatrix, PRECONDITIONING_SPECIFIC_ENTROPY, "REBUILD_S", "OPTIMIZE_S", "s",
     &Vedur_VLEFluidObjectFunctions_specificEntropy_phxi},
    {&SplineTableSet::cpinvCMatrix, PRECONDITIONING_SPECIFIC_HEAT_CAPACITY, "REBUILD_CP", "OPTIMIZE_CP", "cp",
     &Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_phxi},
    {&SplineTableSet::betainvoffsetCMatrix, PRECONDITIONING_EXPANSION_COEFFICIENT, "REBUILD_BETA", "OPTIMIZE_BETA",
     "beta", &Vedur_VLEFluidObjectFunctions_isobaricThermalExpansionCoefficient_phxi},
    {&SplineTableSet::kappainvCMatrix, PRECONDITIONING_COMPRESSIBILITY, "REBUILD_KAPPA", "OPTIMIZE_KAPPA", "kappa",
     &Vedur_VLEFluidObjectFunctions_isothermalCompressibility_phxi},
    {&SplineTableSet::wCMatrix, PRECONDITIONING_SPEED_OF_SOUND, "REBUILD_W", "OPTIMIZE_W", "w",
     &Vedur_VLEFluidObjectFunctions_speedOfSound_phxi},
    {&SplineTableSet::etaCMatrix, PRECONDITIONING_DYNAMIC_VISCOSITY, "REBUILD_ETA", "OPTIMIZE_ETA", "eta",
     &Vedur_VLEFluidObjectFunctions_dynamicViscosity_phxi},
    {&SplineTableSet::lambdainvCMatrix, PRECONDITIONING_THERMAL_CONDUCTIVITY, "REBUILD_LAMBDA", "OPTIMIZE_LAMBDA",
     "lambda", &Vedur_VLEFluidObjectFunctions_thermalConductivity_phxi},
};

namespace {

// Positions of the surfaces in splineStoredProperties.
enum Surface { kT = 0, kV, kS, kCpInv, kBetaInv, kKappaInv, kW, kEta, kLambdaInv };

constexpr double kLn15 = 0.4054651081081644;
constexpr double kHalfPi = 1.5707963267948966;

// Cell of x on ascending knots[0..n-1]: the remembered cell k when it holds
// x as the bisection would (from its lower knot up to below its upper knot,
// the last cell up to its upper knot too), else by bisection (0 .. n-2). A
// NaN gives 0.
void bisectKnots(const double* knots, int n, double x, int* k) {
    if (holdsKnotCell(knots, n, *k, x)) return;
    int lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (hi + lo) / 2;
        if (x - knots[mid] >= 0)
            lo = mid;
        else
            hi = mid;
    }
    *k = lo;
}

void markUnavailable(RefrigerantProperties* r) {
    for (double* f : {&r->d, &r->s, &r->T, &r->cp, &r->cv, &r->beta, &r->kappa, &r->w, &r->gamma, &r->eta, &r->nu,
                      &r->lambda, &r->drhodp_hxi, &r->drhodh_pxi})
        *f = -1;
}

}  // namespace

// ---------------------------------------------------------------- grid

double SplineInterpolationSolver::pressureCurve(double p) { return std::log(p) / kLn15; }
double SplineInterpolationSolver::inversePressureCurve(double x) { return std::pow(1.5, x); }

double SplineInterpolationSolver::limitState(double x, double c, double d) {
    return c + (c - d) * std::atan(kHalfPi * (x - c) / (c - d)) / kHalfPi;
}

void SplineInterpolationSolver::setupPressureCurve() {
    pressureCurveLast = pressureCurve(pKnotLast);
    pressureCurveFirst = pressureCurve(pKnotFirst);
    pressureCurveStep = (pressureCurveLast - pressureCurveFirst) / (nStepp - 1);
    Knotsp.assign(static_cast<size_t>(nStepp), 0.0);
    for (int i = 0; i < nStepp; ++i) Knotsp[static_cast<size_t>(i)] = inversePressureCurve(pressureCurveFirst + pressureCurveStep * i);
}

void SplineInterpolationSolver::setupEnthalpyCurve() {
    dh = (hKnotLast - hKnotFirst) / (nSteph - 1);
    Knotsh.resize(static_cast<size_t>(nSteph) + 1);
    for (int j = 0; j < nSteph; ++j) Knotsh[static_cast<size_t>(j)] = hKnotFirst + j * dh;
}

double SplineInterpolationSolver::getPressurefromIndex(int i, double* p) const {
    *p = inversePressureCurve(i * pressureCurveStep + pressureCurveFirst);
    return *p;
}

double SplineInterpolationSolver::getEnthalpyfromIndex(int j, double* h) const {
    *h = j * dh + hKnotFirst;
    return *h;
}

double SplineInterpolationSolver::limitedPressure(double p) const {
    return stateLimitation ? limitToPressureAxis(p, Knotsp.data(), nStepp) : p;
}

// The saturation lines start at the first pressure knot: below it as the
// surfaces (limitedPressure); above, the critical values hold.
double SplineInterpolationSolver::saturationLinePressure(double p) const {
    return stateLimitation ? limitToSaturationPressure(p, Knotsp.data(), nStepp) : p;
}

void SplineInterpolationSolver::getPressureIndex(double* p, int* i) const {
    *p = limitedPressure(*p);
    bisectKnots(Knotsp.data(), nStepp, *p, i);
}

double SplineInterpolationSolver::pressureCell(double p, int* i, SplinePressureQuantities& kept) const {
    if (kept.generation != packedGeneration_ || !(kept.pressure == p)) {
        kept.generation = packedGeneration_;
        kept.pressure = p;
        kept.limited = limitedPressure(p);
        kept.cell = pressureBuckets_.interval(Knotsp.data(), nStepp, kept.limited);
        kept.heldCell = -1;
        kept.beyond = !(p >= Knotsp.front() && p <= Knotsp[static_cast<size_t>(nStepp) - 1]);
    }
    *i = hintedPressureCell(kept.limited, *i, kept);
    return kept.limited;
}

void SplineInterpolationSolver::getSatPressureIndex(double* p, int* k) const {
    *p = saturationLinePressure(*p);
    bisectKnots(KnotspSat.data(), nStepSat, *p, k);
}

double SplineInterpolationSolver::saturationInterval(double p, int* k, SplinePressureQuantities& kept) const {
    if (kept.saturationGeneration != packedGeneration_ || !(kept.saturationInput == p)) {
        kept.saturationGeneration = packedGeneration_;
        kept.saturationInput = p;
        kept.saturationPressure = saturationLinePressure(p);
        kept.interval = saturationBuckets_.interval(KnotspSat.data(), nStepSat, kept.saturationPressure);
    }
    const double ps = kept.saturationPressure;
    if (!holdsKnotCell(KnotspSat.data(), nStepSat, *k, ps)) *k = kept.interval;
    return ps;
}

void SplineInterpolationSolver::getSatTemperatureIndex(double* T, int* k) const {
    if (stateLimitation) *T = limitToSaturationTemperature(*T, KnotsTSat.data());
    bisectKnots(KnotsTSat.data(), nStepSat, *T, k);
}

double SplineInterpolationSolver::adaptPressureCurveGrid(double pc) {
    pKnotFirst = pMin;
    pKnotLast = pMax;
    setupPressureCurve();
    // The index searches work on copies: the state limitation would move a
    // critical pressure of the last cell, and the stretched axis would then
    // put the critical knot below the critical pressure.
    double a = pc, probe = pc;
    if (pc < pMax) {
        getPressureIndex(&probe, &iPcrit);
        // A critical pressure in the first cell is put just below knot 1
        // (the stretch divides by the knot number).
        const int m = std::max(iPcrit, 1);
        pressureCurveLast = pressureCurve(a);
        pressureCurveStep = (pressureCurveLast - pressureCurveFirst) / (m - 1e-4);
        pKnotLast = inversePressureCurve(pressureCurveFirst + pressureCurveStep * (nStepp - 1));
    } else {
        iPcrit = nStepp - 2;
    }
    setupPressureCurve();
    probe = a;
    getPressureIndex(&probe, &iPcrit);
    pCrit = inversePressureCurve((iPcrit + 1) * pressureCurveStep + pressureCurveFirst);
    if (pc >= pMax) {
        iPcrit = nStepp - 2;
        pCrit = pKnotLast;
    }
    return pCrit;
}

void SplineInterpolationSolver::adaptEnthalpyCurveGrid(double hc) {
    setupEnthalpyCurve();
    double v = hc;
    getEnthalpyIndex(&v, &iHcrit);
    const double h = iHcrit * dh + hKnotFirst;
    if (h == v) return;
    // A knot on the critical enthalpy, with as many knots as asked for. The
    // inner knots (1 to nSteph - 2) must still reach the inner knots of the
    // axis asked for: inputs beyond them are drawn into the outermost cells,
    // so an axis merely shifted up to a cell would leave the states within
    // that shift of the lower (or upper) inner knot to the state limitation
    // (water liquid near 70 kJ/kg 0.33 K off). The step is the smallest at
    // least the asked one that keeps knot 1 at or below the asked knot 1 and
    // knot nSteph - 2 at or above the asked one.
    const double innerLow = hKnotFirst + dh, innerHigh = hKnotLast - dh;
    double step = 0;
    int critical = -1;
    for (int i = 2; i + 3 <= nSteph; ++i) {
        const double need = std::max({dh, (v - innerLow) / (i - 1), (innerHigh - v) / (nSteph - 2 - i)});
        if (critical < 0 || need < step) step = need, critical = i;
    }
    if (critical < 0 || !(v > innerLow && v < innerHigh)) {
        // A critical enthalpy next to an end: the axis is shifted.
        hKnotFirst += v - h;
        hKnotLast = dh * (nSteph - 1) + hKnotFirst;
        setupEnthalpyCurve();
        return;
    }
    iHcrit = critical;
    hKnotFirst = v - critical * step;
    hKnotLast = hKnotFirst + (nSteph - 1) * step;
    setupEnthalpyCurve();
}

// ---------------------------------------------------------------- surfaces

namespace {
// The physical values of the stored values y of the nine surfaces and the
// density derivatives from the volume's slopes.
// The physical values of the stored values y of the nine surfaces and the
// density derivatives from the volume's slopes.
inline __attribute__((always_inline)) void storePhysicalValues(const double* y, double vp, double vh,
                                                              SplinePointValues* o) {
    const bool cap = limitiationInPropertyPreconditioning != 0;
    const DoublePair one = {1.0, 1.0};
    const DoublePair r0 = one / DoublePair{y[kV], y[kCpInv]};
    const DoublePair r1 = one / DoublePair{y[kKappaInv], y[kLambdaInv]};
    const double d = cappedReciprocal(y[kV], cap, r0[0]);
    o->T = y[kT];
    o->d = d;
    o->s = y[kS];
    o->cp = cappedReciprocal(y[kCpInv], cap, r0[1]);
    o->beta = cappedExpansionCoefficient(y[kBetaInv], cap);
    o->kappa = cappedReciprocal(y[kKappaInv], cap, r1[0]);
    o->w = y[kW];
    o->eta = y[kEta];
    o->lambda = cappedReciprocal(y[kLambdaInv], cap, r1[1]);
    o->drhodp = -d * d * vp;
    o->drhodh = -d * d * vh;
}

// T, d and s of a packed block at cell position (t, u), with the volume as
// the whole evaluation (evaluatePacked) finds it.
inline __attribute__((always_inline)) void blockLeadingValues(const double* block, double t, double u, double* T,
                                                              double* d, double* s) {
    double y[kPackedLeading];
    packedCellLeadingValuesNestedLane(block, t, u, kV, y);
    const bool cap = limitiationInPropertyPreconditioning != 0;
    *d = cappedReciprocal(y[kV], cap, 1 / y[kV]);
    *s = y[kS];
    *T = y[kT];
}

}  // namespace

void SplineInterpolationSolver::evaluatePacked(int i, int j, double p, double h, SplinePointValues* o) const {
    const SplineCellPoint x{i, j, p, h};
    evaluatePacked(&x, o, 1);
}

void SplineInterpolationSolver::evaluatePacked(const SplineCellPoint* x, SplinePointValues* o, int count) const {
    const double* kp = Knotsp.data();
    const double* kh = Knotsh.data();
    const double* block[2];
    double d1[2], d2[2], t[2], u[2];
    bool complete = true;
    for (int k = 0; k < count; ++k) {
        block[k] = packedCell(x[k].i, x[k].j);
        complete = complete && block[k][kPackedMarkIndex] == 1.0;
        d1[k] = kp[x[k].i + 1] - kp[x[k].i];
        d2[k] = kh[x[k].j + 1] - kh[x[k].j];
        const DoublePair tu = DoublePair{x[k].p - kp[x[k].i], x[k].h - kh[x[k].j]} / DoublePair{d1[k], d2[k]};
        t[k] = tu[0];
        u[k] = tu[1];
    }
    if (!complete) {
        // A cell some surface lacks: each point from the surfaces.
        for (int k = 0; k < count; ++k) {
            double vpp, vhh, vph;
            evaluateCell(x[k].i, x[k].j, x[k].p, x[k].h, &o[k], false, &vpp, &vhh, &vph);
        }
        return;
    }
    double y[2][kPackedStride], vt[2], vu[2];
    if (count == 2)
        packedCellPairValuesAndSlopes(block[0], t[0], u[0], block[1], t[1], u[1], kV, y[0], y[1], vt, vu);
    else
        packedCellValuesAndSlopes(block[0], t[0], u[0], kV, y[0], &vt[0], &vu[0]);
    for (int k = 0; k < count; ++k) {
        const DoublePair slopes = DoublePair{vt[k], vu[k]} / DoublePair{d1[k], d2[k]};
        storePhysicalValues(y[k], slopes[0], slopes[1], &o[k]);
    }
}

inline __attribute__((always_inline)) bool SplineInterpolationSolver::packedLeadingValues(const SplineCellPoint& x,
                                                                                           double* T, double* d,
                                                                                           double* s) const {
    const double* block = packedCell(x.i, x.j);
    if (block[kPackedMarkIndex] != 1.0) return false;
    const double* kp = Knotsp.data();
    const double* kh = Knotsh.data();
    // The cell position and the volume's value as evaluatePacked finds them.
    const DoublePair tu =
        DoublePair{x.p - kp[x.i], x.h - kh[x.j]} / DoublePair{kp[x.i + 1] - kp[x.i], kh[x.j + 1] - kh[x.j]};
    blockLeadingValues(block, tu[0], tu[1], T, d, s);
    return true;
}

bool SplineInterpolationSolver::evaluatePackedLeading(int i, int j, double p, double h, RefrigerantProperties* r) const {
    return packedLeadingValues({i, j, p, h}, &r->T, &r->d, &r->s);
}

inline __attribute__((always_inline)) bool SplineInterpolationSolver::heldPressureLeading(
    double p, double h, SplineVLEFluidCache* r) const {
    // Packed cells exist for tables with all nine surfaces (no SPH tables)
    // and are dropped before tables are replaced. The record keeps finite
    // pressures only, which the replacement of non-finite inputs leaves as
    // they are.
    SplinePressureQuantities& kept = r->kept;
    if (!(packedGeneration_ != 0 && kept.generation == packedGeneration_ && kept.pressure == p &&
          !r->derivativesRequested && !kept.beyond))
        return false;
    // The enthalpy cell: the hint when it holds h between the end knots
    // (the state limitation leaves h there as it is), else the search; an
    // enthalpy beyond them takes the whole step.
    const double* kh = Knotsh.data();
    int j = r->ih;
    if (!(static_cast<unsigned>(j) < static_cast<unsigned>(nSteph - 1) && kh[j] <= h && h < kh[j + 1])) {
        if (!(h >= kh[0] && h <= kh[nSteph - 1])) return false;
        j = enthalpyCell(h, j);
    }
    // The pressure cell and its weight: those of the last such state at
    // this pressure when the hint is its cell (which holds the pressure, or
    // is the kept cell that the hint would give otherwise).
    int i = r->ip;
    double t = kept.heldWeight;
    const double pl = kept.limited;
    const double* kp = Knotsp.data();
    if (i != kept.heldCell) {
        i = hintedPressureCell(pl, i, kept);
        t = (pl - kp[i]) / (kp[i + 1] - kp[i]);
    }
    const double* block = packedCell(i, j);
    if (block[kPackedMarkIndex] != 1.0) return false;
    kept.heldCell = i;
    kept.heldWeight = t;
    // (The record's other fields first: nothing of them is kept across the
    // evaluation's call.)
    r->ip = i;
    r->ih = j;
    r->deferredCell = {i, j, pl, h};
    r->stateFieldsDeferred = true;
    blockLeadingValues(block, t, (h - kh[j]) / (kh[j + 1] - kh[j]), &r->T, &r->d, &r->s);
    r->q = xOnePhase_phxi(r);
    return true;
}

bool SplineInterpolationSolver::saturatedLeadingValues(const SplineCellPoint* at, RefrigerantProperties* r) const {
    double T[2], d[2], s[2];
    if (!packedLeadingValues(at[0], &T[0], &d[0], &s[0]) || !packedLeadingValues(at[1], &T[1], &d[1], &s[1]))
        return false;
    r->T_bubble = T[0];
    r->d_bubble = d[0];
    r->s_bubble = s[0];
    r->T_dew = T[1];
    r->d_dew = d[1];
    r->s_dew = s[1];
    saturationTemperatures(r->p_bubble, static_cast<SplineVLEFluidCache*>(r));
    return true;
}

void SplineInterpolationSolver::evaluateCell(int i, int j, double p, double h, SplinePointValues* o,
                                             bool withDerivatives, double* vpp, double* vhh, double* vph) const {
    const double* kp = Knotsp.data();
    const double* kh = Knotsh.data();
    double y[kSplineStoredPropertyCount], yp[kSplineStoredPropertyCount] = {}, yh[kSplineStoredPropertyCount] = {};
    if (withDerivatives) {
        for (int k = 0; k < kSplineStoredPropertyCount; ++k) {
            const CellGrid& g = this->*splineStoredProperties[k].surface;
            if (k == kV)
                NR_bcu_evaluate_full(kp, kh, g.get(), i, j, &y[k], p, h, &yp[k], &yh[k], vpp, vhh, vph);
            else
                NR_bcu_evaluate(kp, kh, g.get(), i, j, &y[k], p, h, &yp[k], &yh[k]);
        }
    } else {
        // One cell position for all surfaces.
        const double d1 = kp[i + 1] - kp[i], d2 = kh[j + 1] - kh[j];
        const double t = (p - kp[i]) / d1, u = (h - kh[j]) / d2;
        for (int k = 0; k < kSplineStoredPropertyCount; ++k) {
            const CellGrid& g = this->*splineStoredProperties[k].surface;
            const double* coefficients = g ? g.cell(i, j) : nullptr;
            if (k == kV)
                NR_bcu_evaluate2(coefficients, &y[k], &yp[k], &yh[k], d1, d2, u, t);
            else
                y[k] = NR_bcu_evaluate_simple2(coefficients, t, u);
        }
    }
    storePhysicalValues(y, yp[kV], yh[kV], o);
    const double d = o->d;
    if (!withDerivatives) return;
    const double d2 = d * d, d3 = d2 * d;
    o->d2rhodp2 = 2 * d3 * yp[kV] * yp[kV] - d2 * *vpp;
    o->d2rhodh2 = 2 * d3 * yh[kV] * yh[kV] - d2 * *vhh;
    o->d2rhodpdh = o->d2rhodhdp = 2 * d3 * yp[kV] * yh[kV] - d2 * *vph;
    o->dTdp = yp[kT];
    o->dTdh = yh[kT];
    o->dsdp = yp[kS];
    o->dsdh = yh[kS];
    o->dcpdp = -o->cp * o->cp * yp[kCpInv];
    o->dcpdh = -o->cp * o->cp * yh[kCpInv];
    const double yb2 = y[kBetaInv] * y[kBetaInv];
    o->dbetadp = -yp[kBetaInv] / yb2;
    o->dbetadh = -yh[kBetaInv] / yb2;
    o->dkappadp = -o->kappa * o->kappa * yp[kKappaInv];
    o->dkappadh = -o->kappa * o->kappa * yh[kKappaInv];
    o->dwdp = yp[kW];
    o->dwdh = yh[kW];
    o->detadp = yp[kEta];
    o->detadh = yh[kEta];
    o->dlambdadp = -o->lambda * o->lambda * yp[kLambdaInv];
    o->dlambdadh = -o->lambda * o->lambda * yh[kLambdaInv];
}

void SplineInterpolationSolver::evaluateSPH(int i, int j, double p, double h, SplinePointValues* o) const {
    double s, sp, sh, spp, shh, sph;
    NR_bcu_evaluate_full(Knotsp.data(), Knotsh.data(), sCMatrix.get(), i, j, &s, p, h, &sp, &sh, &spp, &shh, &sph);
    o->s = s;
    o->T = 1 / sh;
    o->d = -sh / sp;
    o->cp = -sh * sh / shh;
    o->beta = sh - sph * sh * sh / (shh * sp);
    o->kappa = (sph * sph / shh - spp) / sp;
    o->w = std::sqrt(std::max(1e-10, -sp * sp * sh / (2 * sph * sh * sp - sh * sh * spp - shh * sp * sp)));
    o->drhodp = o->d * o->kappa + o->beta / o->cp - o->T * o->beta * o->beta / o->cp;
    o->drhodh = -o->d * o->beta / o->cp;
    // No surfaces exist for the transport properties in this mode.
    o->eta = o->lambda = -1;
}

double SplineInterpolationSolver::Value(double p, double h, int, PredefinedPropertyPreconditioning kind) const {
    if (nStepp < 3) return MISSING_CELL_VALUE;
    p = finitePressure(p);
    h = finiteValue(h);
    int i = -1, j = 0;
    getPressureIndex(&p, &i);
    getEnthalpyIndex(&h, &j);
    const double* kp = Knotsp.data();
    const double* kh = Knotsh.data();
    if (!sphFundamental) {
        for (const SplineStoredProperty& property : splineStoredProperties) {
            if (property.kind != kind) continue;
            double f, fp, fh;
            NR_bcu_evaluate(kp, kh, (this->*property.surface).get(), i, j, &f, p, h, &fp, &fh);
            return f;
        }
        return MISSING_CELL_VALUE;
    }
    if (!sCMatrix) return MISSING_CELL_VALUE;
    double s, sp, sh, spp, shh, sph;
    NR_bcu_evaluate_full(kp, kh, sCMatrix.get(), i, j, &s, p, h, &sp, &sh, &spp, &shh, &sph);
    switch (kind) {
    case PRECONDITIONING_TEMPERATURE: return 1 / sh;
    case PRECONDITIONING_DENSITY: return Vedur_PropertyPreconditioning(-sh / sp, PRECONDITIONING_DENSITY);
    case PRECONDITIONING_SPECIFIC_HEAT_CAPACITY: return -shh / (sh * sh);
    case PRECONDITIONING_EXPANSION_COEFFICIENT:
        return Vedur_PropertyPreconditioning(sh - sph * sh * sh / (shh * sp), PRECONDITIONING_EXPANSION_COEFFICIENT);
    default: return s;
    }
}

void SplineInterpolationSolver::Values(double p, double h, SplinePointValues* out, int* ip, int* ih,
                                       bool withDerivatives) const {
    if (!sCMatrix || nStepp < 3) {
        out->T = out->d = out->s = -1;
        return;
    }
    p = finitePressure(p);
    h = finiteValue(h);
    getPressureIndex(&p, ip);
    getEnthalpyIndex(&h, ih);
    if (sphFundamental) {
        evaluateSPH(*ip, *ih, p, h, out);
        return;
    }
    double vpp, vhh, vph;
    evaluateCell(*ip, *ih, p, h, out, withDerivatives, &vpp, &vhh, &vph);
}

void SplineInterpolationSolver::packSurfaces() {
    dropPackedSurfaces();
    if (nStepp < 3 || nSteph < 3 || sphFundamental) return;
    for (const SplineStoredProperty& property : splineStoredProperties)
        if (!(this->*property.surface)) return;
    // The searches of the fast path need ascending knots.
    for (const std::vector<double>* knots : {&Knotsp, &KnotspSat})
        for (size_t k = 1; k < knots->size(); ++k)
            if (!((*knots)[k] > (*knots)[k - 1])) return;
    const size_t rows = static_cast<size_t>(nStepp - 1), columns = static_cast<size_t>(nSteph - 1);
    try {
        std::vector<double> packed(rows * columns * kPackedCell, 0.0);
        for (size_t cell = 0; cell < rows * columns; ++cell) packed[cell * kPackedCell + kPackedMarkIndex] = 1;
        for (int k = 0; k < kSplineStoredPropertyCount; ++k) {
            const CMatrix G = (this->*splineStoredProperties[k].surface).get();
            for (size_t i = 0; i < rows; ++i)
                for (size_t j = 0; j < columns; ++j) {
                    double* block = packed.data() + (i * columns + j) * kPackedCell;
                    const double* coefficients = G[i] && G[i][j] ? G[i][j][0] : nullptr;
                    if (!coefficients) {
                        block[kPackedMarkIndex] = 0;
                        continue;
                    }
                    for (int q = 0; q < 16; ++q) block[packedIndex(q, k)] = coefficients[q];
                }
        }
        pressureBuckets_.build(Knotsp.data(), nStepp, true);
        saturationBuckets_.build(KnotspSat.data(), nStepSat, false);
        packedCells_.swap(packed);
        packedBounds_ = tableBounds();
    } catch (const std::bad_alloc&) {
        // The surfaces serve the evaluation alone.
        dropPackedSurfaces();
        return;
    }
    packedGeneration_ = nextPackedGeneration();
}

bool SplineInterpolationSolver::refusedBeyondTable(RefrigerantProperties* r, double p, double h,
                                                   const char* function) const {
    return nStepp >= 3 && nSteph >= 3 && refusedStateBeyondTable(r, p, h, currentBounds(), function);
}

bool SplineInterpolationSolver::refusedInversion(RefrigerantProperties* r, double p, double h, char input, double given,
                                                 const char* function) const {
    if (std::isnan(h)) {
        // No enthalpy of the table's row at p gives the input.
        r->h = NAN;
        refusedStateBeyondTable(r, -1, NAN, tableBounds(), nullptr);
        r->error_Class(function,
                       "The state at p=%g Pa, %c=%g lies beyond the table: no state of the table at this pressure has "
                       "it; the table gives no value there (-1).\n",
                       p, input, given);
    } else if (!refusedBeyondTable(r, p, h, function)) {
        return false;
    }
    r->p = p;
    r->h = -1;
    return true;
}

void SplineInterpolationSolver::dropPackedSurfaces() {
    packedGeneration_ = 0;
    std::vector<double>().swap(packedCells_);
}

// ---------------------------------------------------------------- single phase

void SplineInterpolationSolver::compute1PProperties_phxi(double p, double h, const double*,
                                                         RefrigerantProperties* props) {
    auto* r = static_cast<SplineVLEFluidCache*>(props);
    r->p = p;
    r->h = h;
    if (refusedBeyondTable(r, p, h, "SplineInterpolationSolver::compute1PProperties_phxi")) return;
    if (r->deactivateTwoPhaseRegion) {
        onePhaseStep(p, continuedEnthalpy(*this, p, h, r), r);
        r->h = h;
        return;
    }
    if (!(r->stateFieldsMayDefer && heldPressureLeading(p, h, r))) onePhaseStep(p, h, r);
}

__attribute__((noinline)) void SplineInterpolationSolver::onePhaseStep(double p, double h, SplineVLEFluidCache* r) {
    onePhaseValues(p, h, r);
    // Beyond the table the surfaces are extended: values that are not
    // physical are refused.
    if (nStepp >= 3 && nSteph >= 3 && !(p >= Knotsp.front() && p <= Knotsp[static_cast<size_t>(nStepp) - 1] && h >= Knotsh.front() &&
          h <= Knotsh[static_cast<size_t>(nSteph) - 1]))
        refusedNonPhysicalState(r, r->nonPhysicalReported, "SplineInterpolationSolver::compute1PProperties_phxi");
}

void SplineInterpolationSolver::onePhaseValues(double p, double h, SplineVLEFluidCache* r) {
    if (!sCMatrix || nStepp < 3) {
        markUnavailable(r);
        r->q = xOnePhase_phxi(r);
        return;
    }
    double pl = finitePressure(p), hl = h;
    // The cells of the record's last state are the search hints.
    int i = r->ip, j = r->ih;
    const bool fast = fastPath(r);
    if (fast)
        pl = pressureCell(pl, &i, r->kept);
    else
        getPressureIndex(&pl, &i);
    usableEnthalpyIndex(&hl, &j);
    r->ip = i;
    r->ih = j;
    SplinePointValues v;
    if (sphFundamental) {
        evaluateSPH(i, j, pl, hl, &v);
        r->ip = i;
        r->ih = j;
        // Every property of the fundamental form comes from derivatives of
        // the entropy surface (the heat capacity, compressibility and speed
        // of sound from its second derivatives): where they give no stable
        // state (in liquids the density itself may turn negative), the state
        // is not given.
        if (!(v.d > 0 && v.d < 1e20 && v.T > 0 && v.cp > 0 && v.kappa > 0 && v.w > 1e-5)) {
            r->error_Class("SplineInterpolationSolver::compute1PProperties_phxi",
                           "The state at p=%g Pa, h=%g J/kg is no stable state of the table's fundamental form s(p, h) "
                           "(SPH): its derivatives give T=%g K, d=%g kg/m3, cp=%g J/(kg K), kappa=%g 1/Pa; the table "
                           "gives no value there (-1).\n",
                           p, h, v.T, v.d, v.cp, v.kappa);
            refusedStateBeyondTable(r, -1, NAN, tableBounds(), nullptr);
            return;
        }
    } else {
        const bool derivatives = r->derivativesRequested;
        double vpp, vhh, vph;
        if (fast && r->stateFieldsMayDefer && evaluatePackedLeading(i, j, pl, hl, r)) {
            // T, d and s alone: the others when read (computeDeferredStateFields).
            r->deferredCell = {i, j, pl, hl};
            r->stateFieldsDeferred = true;
            r->q = xOnePhase_phxi(r);
            return;
        }
        if (fast)
            evaluatePacked(i, j, pl, hl, &v);
        else
            evaluateCell(i, j, pl, hl, &v, derivatives, &vpp, &vhh, &vph);
        if (derivatives) {
            r->ip = i;
            r->ih = j;
            r->dsdp = v.dsdp;
            r->dsdh = v.dsdh;
            r->dTdp = v.dTdp;
            r->dTdh = v.dTdh;
            r->dcpdp = v.dcpdp;
            r->dcpdh = v.dcpdh;
            r->dbetadp = v.dbetadp;
            r->dbetadh = v.dbetadh;
            r->dkappadp = v.dkappadp;
            r->dkappadh = v.dkappadh;
            r->d2rhodpdh = v.d2rhodpdh;
            r->d2rhodh2 = v.d2rhodh2;
            r->d2rhodp2 = v.d2rhodp2;
            r->d2rhodhdp = v.d2rhodhdp;
            r->dwdp = v.dwdp;
            r->dwdh = v.dwdh;
            r->detadp = v.detadp;
            r->detadh = v.detadh;
            r->dlambdadp = v.dlambdadp;
            r->dlambdadh = v.dlambdadh;
        }
    }
    r->d = v.d;
    r->s = v.s;
    r->T = v.T;
    storeOtherFields(v, r);
    r->q = xOnePhase_phxi(r);
}

void SplineInterpolationSolver::storeOtherFields(const SplinePointValues& v, RefrigerantProperties* r) const {
    r->cp = v.cp;
    r->beta = v.beta;
    r->kappa = v.kappa;
    r->w = v.w;
    r->eta = v.eta;
    r->lambda = v.lambda;
    r->drhodp_hxi = v.drhodp;
    r->drhodh_pxi = v.drhodh;
    // nu = eta / d, cv = cp - T beta^2 / (d kappa), gamma = d^2 kappa / (drho/dh + d drho/dp): the
    // divisions two at a time.
    const DoublePair q0 = DoublePair{v.T * v.beta * v.beta, v.d * v.d * v.kappa} /
                          DoublePair{v.d * v.kappa, v.drhodh + v.d * v.drhodp};
    r->nu = sphFundamental ? -1 : v.eta / v.d;
    r->cv = v.cp - q0[0];
    r->gamma = q0[1];
}

void SplineInterpolationSolver::computeDeferredStateFields(RefrigerantProperties* props) {
    const SplineCellPoint& x = static_cast<SplineVLEFluidCache*>(props)->deferredCell;
    SplinePointValues v;
    if (packedGeneration_ != 0) {
        evaluatePacked(x.i, x.j, x.p, x.h, &v);
    } else {
        // The packed copy dropped since: the surfaces give the same numbers.
        double vpp, vhh, vph;
        evaluateCell(x.i, x.j, x.p, x.h, &v, false, &vpp, &vhh, &vph);
    }
    storeOtherFields(v, props);
}

double SplineInterpolationSolver::invertAlongEnthalpy(const CellGrid& surface, double p, double target, int side,
                                                      SplineVLEFluidCache* r, const char* functionName,
                                                      char input, double givenP, double givenY) {
    int i = r->ip;
    getPressureIndex(&p, &i);
    r->ip = i;
    int lo = 0, hi = nSteph - 1;
    if (side == 0) hi = std::max(0, std::min(iBubble[static_cast<size_t>(i)], nSteph - 1));
    if (side == 1) lo = std::max(0, std::min(iDew[static_cast<size_t>(i)], nSteph - 1));
    int j = lo;
    NR_getIndexAtX1(Knotsp.data(), Knotsh.data(), surface.get(), nStepp, nSteph, lo, p, target, hi, i, &j);
    j = std::max(0, std::min(j, nSteph - 2));
    r->ih = j;
    double h = 0.5 * (Knotsh[static_cast<size_t>(j)] + Knotsh[static_cast<size_t>(j) + 1]);
    const auto value = [&](int cell, double x) {
        double f = NAN;
        NR_bcu_evaluate_simple(Knotsp.data(), Knotsh.data(), surface.get(), i, cell, &f, p, x);
        return f;
    };
    // A root of the cell, inside the cell, that gives the target (a root
    // of the cell's polynomial beyond the cell, or beyond the row's values,
    // is none).
    const double cellLow = Knotsh[static_cast<size_t>(j)], cellHigh = Knotsh[static_cast<size_t>(j) + 1];
    const double slack = 1e-9 * (cellHigh - cellLow);
    if (NR_bcu_invert(Knotsp.data(), Knotsh.data(), surface.get(), i, j, &h, p, target) == 1 &&
        h >= cellLow - slack && h <= cellHigh + slack &&
        std::fabs(value(j, h) - target) <= 1e-9 * std::fabs(target) + 1e-300)
        return h;
    // No root in that cell: the row's values on the side bracket the
    // target or the state lies beyond the table (NaN, refused by the caller).
    const int last = std::max(lo, std::min(hi, nSteph - 1));
    const double f0 = value(std::min(lo, nSteph - 2), Knotsh[static_cast<size_t>(lo)]) - target;
    const double f1 = value(std::max(last - 1, 0), Knotsh[static_cast<size_t>(last)]) - target;
    if (!(f0 * f1 <= 0)) return NAN;
    // Bisection over the knots, then within the cell.
    int a = lo, b = last;
    while (b - a > 1) {
        const int m = (a + b) / 2;
        ((value(m, Knotsh[static_cast<size_t>(m)]) - target) * f0 > 0 ? a : b) = m;
    }
    double x0 = Knotsh[static_cast<size_t>(a)], x1 = Knotsh[static_cast<size_t>(b)];
    double g0 = value(a, x0) - target;
    for (int n = 0; n < 200 && x1 - x0 > 4 * std::numeric_limits<double>::epsilon() * (std::fabs(x0) + std::fabs(x1));
         ++n) {
        const double xm = 0.5 * (x0 + x1), gm = value(a, xm) - target;
        if (gm == 0) return xm;
        if ((gm > 0) == (g0 > 0)) {
            x0 = xm;
            g0 = gm;
        } else {
            x1 = xm;
        }
    }
    r->ih = a;
    (void)functionName, (void)input, (void)givenP, (void)givenY;
    return 0.5 * (x0 + x1);
}

double SplineInterpolationSolver::invertFundamentalAlongEnthalpy(double p, double target, char input, int side,
                                                                 SplineVLEFluidCache* r, const char* functionName,
                                                                 double givenP, double givenY) const {
    int i = r->ip;
    getPressureIndex(&p, &i);
    r->ip = i;
    int lo = 0, hi = nSteph - 1;
    if (side == 0) hi = std::max(1, std::min(iBubble[static_cast<size_t>(i)], nSteph - 1));
    if (side == 1) lo = std::max(0, std::min(iDew[static_cast<size_t>(i)], nSteph - 2));
    const auto residual = [&](double h) {
        int j = std::max(lo, std::min(static_cast<int>(std::floor((h - hKnotFirst) / dh)), hi - 1));
        SplinePointValues v;
        evaluateSPH(i, j, p, h, &v);
        return (input == 'T' ? v.T : v.d) - target;
    };
    const auto knot = [&](int j) { return Knotsh[static_cast<size_t>(j)]; };
    // The knots over which the residual changes sign (it rises with h for T
    // and falls for d in a source; either way here), then the root in that
    // cell; none: no state of the row has the input (NaN, refused by the
    // caller).
    // (A scan over quarters of the cells: the density of a liquid may pass
    // a maximum.)
    // The one-phase part of the side alone: from the dew line up, or up to
    // the bubble line (the surface inside the filled dome is no one-phase
    // state, and its slopes there may give any temperature).
    (void)functionName, (void)givenY;
    double start = knot(lo), end = knot(hi);
    if (side >= 0 && r->p_bubble == givenP && std::isfinite(r->h_bubble) && std::isfinite(r->h_dew) &&
        r->h_dew > r->h_bubble) {
        if (side == 1) start = std::max(start, r->h_dew);
        if (side == 0) end = std::min(end, r->h_bubble);
    }
    if (!(end > start)) return NAN;
    const int steps = std::max(1, static_cast<int>(std::ceil(4 * (end - start) / dh)));
    double a = start, fa = residual(a), b = a, fb = fa;
    bool found = false;
    for (int step = 1; step <= steps && !found; ++step) {
        b = step == steps ? end : start + (end - start) * step / steps;
        fb = residual(b);
        found = std::isfinite(fa) && std::isfinite(fb) && fa * fb <= 0;
        if (!found) {
            a = b;
            fa = fb;
        }
    }
    if (!found) return NAN;
    if (fa == 0) return a;
    if (fb == 0) return b;
    if (fa * fb > 0) return NAN;
    // Regula falsi (Illinois) in the bracket, to the rounding of h.
    int kept = 0;
    for (int n = 0; n < 100 && b - a > 4 * std::numeric_limits<double>::epsilon() * (std::fabs(a) + std::fabs(b)); ++n) {
        double c = b - fb * (b - a) / (fb - fa);
        if (!(c > a && c < b)) c = 0.5 * (a + b);
        const double fc = residual(c);
        if (fc == 0) return c;
        if ((fc > 0) == (fa > 0)) {
            a = c;
            fa = fc;
            if (kept == -1) fb *= 0.5;
            kept = -1;
        } else {
            b = c;
            fb = fc;
            if (kept == 1) fa *= 0.5;
            kept = 1;
        }
    }
    return std::fabs(fa) <= std::fabs(fb) ? a : b;
}

namespace {
// Side of the dome that narrows the column search: 0 liquid, 1 vapour, -1
// none (at or above the critical pressure). (With the two-phase region
// deactivated, continuedSide decides from the saturated values.)
int domeSide(const RefrigerantProperties* r, double p, bool liquid) {
    if (!(p < r->pc)) return -1;
    return liquid ? 0 : 1;
}
}  // namespace

void SplineInterpolationSolver::compute1PProperties_psxi(double p, double s, const double* xi,
                                                         RefrigerantProperties* props) {
    auto* r = static_cast<SplineVLEFluidCache*>(props);
    const double sl = finiteValue(s);
    if (!sCMatrix || nStepp < 3) {
        markUnavailable(r);
        r->p = p;
        r->s = sl;
        return;
    }
    double hSat = NAN;
    const int side = r->deactivateTwoPhaseRegion ? continuedSide(*this, p, 's', sl, r, &hSat) : domeSide(r, p, sl <= r->s_l);
    const double h = std::isfinite(hSat) ? hSat
                                         : invertAlongEnthalpy(sCMatrix, finitePressure(p), sl, side, r,
                                                               "SplineInterpolationSolver::compute1PProperties_psxi",
                                                               's', p, s);
    if (refusedInversion(r, p, h, 's', s, "SplineInterpolationSolver::compute1PProperties_psxi")) {
        r->s = sl;
        return;
    }
    compute1PProperties_phxi(p, h, xi, r);
    r->p = p;
    r->s = sl;
}

void SplineInterpolationSolver::compute1PProperties_pTxi(double p, double T, const double* xi,
                                                         RefrigerantProperties* props) {
    auto* r = static_cast<SplineVLEFluidCache*>(props);
    const double Tl = finiteValue(T);
    if (!(sphFundamental ? static_cast<bool>(sCMatrix) : static_cast<bool>(TCMatrix)) || nStepp < 3) {
        markUnavailable(r);
        r->p = p;
        r->T = T;
        return;
    }
    double hSat = NAN;
    const int phase = temperatureSide(p, Tl, r);
    const int side = r->deactivateTwoPhaseRegion ? continuedSide(*this, p, 'T', Tl, r, &hSat)
                     : phase >= 0               ? phase
                                                : domeSide(r, p, Tl <= r->T_l);
    const char* function = "SplineInterpolationSolver::compute1PProperties_pTxi";
    // (The fundamental form answers from its entropy surface alone, as its
    // file holds it.)
    const double h = std::isfinite(hSat)          ? hSat
                     : sphFundamental ? enthalpyOnSide(invertFundamentalAlongEnthalpy(finitePressure(p), Tl, 'T', side,
                                                                                      r, function, p, T),
                                                       phase, r)
                                      : enthalpyOnSide(invertAlongEnthalpy(TCMatrix, finitePressure(p), Tl, side, r,
                                                                           function, 'T', p, T),
                                                       phase, r);
    if (refusedInversion(r, p, h, 'T', T, function)) {
        r->T = T;
        return;
    }
    compute1PProperties_phxi(p, h, xi, r);
    r->p = p;
    r->T = T;
}

void SplineInterpolationSolver::compute1PProperties_pdxi(double p, double d, const double* xi,
                                                         RefrigerantProperties* props) {
    auto* r = static_cast<SplineVLEFluidCache*>(props);
    if (!(sphFundamental ? static_cast<bool>(sCMatrix) : static_cast<bool>(vCMatrix)) || nStepp < 3) {
        markUnavailable(r);
        r->p = p;
        r->d = d;
        return;
    }
    double v = 1e200;
    if (d == -HUGE_VAL)
        v = 1e-200;
    else if (std::isfinite(d) && d != 0)
        v = 1 / d;
    double hSat = NAN;
    const int side = r->deactivateTwoPhaseRegion ? continuedSide(*this, p, 'd', 1 / v, r, &hSat) : domeSide(r, p, d >= r->d_l);
    const char* function = "SplineInterpolationSolver::compute1PProperties_pdxi";
    const double h = std::isfinite(hSat) ? hSat
                     : sphFundamental    ? invertFundamentalAlongEnthalpy(finitePressure(p), 1 / v, 'd', side, r,
                                                                          function, p, d)
                                         : invertAlongEnthalpy(vCMatrix, finitePressure(p), v, side, r, function, 'd',
                                                               p, d);
    if (refusedInversion(r, p, h, 'd', d, function)) {
        r->d = d;
        return;
    }
    compute1PProperties_phxi(p, h, xi, r);
    r->p = p;
    r->d = d;
}

void SplineInterpolationSolver::compute1PProperties_Thxi(double T, double h, const double* xi,
                                                         RefrigerantProperties* r) {
    tableStateAtTemperature(*this, T, 'h', h, xi, r, "SplineInterpolationSolver::compute1PProperties_Thxi");
}

void SplineInterpolationSolver::compute1PProperties_Tsxi(double T, double s, const double* xi,
                                                         RefrigerantProperties* r) {
    tableStateAtTemperature(*this, T, 's', s, xi, r, "SplineInterpolationSolver::compute1PProperties_Tsxi");
}

void SplineInterpolationSolver::setSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* r) {
    FluidSolver::setSaturationProperties_dxi(d, xi, r);
    keepSaturationDensityRefusal(r);
}

void SplineInterpolationSolver::setVLE_Thxi(double T, double h, const double* xi, RefrigerantProperties* r) {
    MessageCollector probe;
    FluidSolver::setVLE_Thxi(T, h, xi, r);
    probe.releaseAsLog();
}

void SplineInterpolationSolver::setVLE_Tsxi(double T, double s, const double* xi, RefrigerantProperties* r) {
    MessageCollector probe;
    FluidSolver::setVLE_Tsxi(T, s, xi, r);
    probe.releaseAsLog();
}

void SplineInterpolationSolver::compute1PProperties_dTxi(double d, double T, const double*,
                                                         RefrigerantProperties* r) {
    refuseDensityTemperature(d, T, r, "SplineInterpolationSolver::compute1PProperties_dTxi");
}

void SplineInterpolationSolver::computeSurfaceTension(RefrigerantProperties* r) {
    r->sigma = tableStateGiven(r) ? sigma_T(r->T, r) : -1;
}

void SplineInterpolationSolver::computeTransportProperties(RefrigerantProperties* r) {
    if (r->isTwoPhase && r->interpolateTransportProperties) {
        const double q = r->q;
        r->lambda = (1 - q) * r->lambda_l + q * r->lambda_v;
        r->nu = 1 / ((1 - q) * r->d_l / r->eta_l + q * r->d_v / r->eta_v);
        r->eta = r->nu * r->d;
    }
    r->sigma = tableStateGiven(r) ? sigma_T(r->T, r) : -1;
    // Without viscosity or conductivity (SPH tables, no tables) there is no
    // Prandtl number either.
    r->Pr = r->eta < 0 || r->lambda < 0 ? -1 : r->eta * r->cp / std::max(r->lambda, 1e-12);
}

}  // namespace Vedur
