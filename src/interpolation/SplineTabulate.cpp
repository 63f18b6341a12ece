// Table generation of a spline medium from a source medium of the library:
// source object, critical point, limits, axes, saturation lines, the
// property values at the rows and where saturation lines cross the enthalpy
// columns, critical values and the bicubic coefficients.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <tuple>

#include "framework/SolverCapabilities.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/TableMediumShared.h"
#include "numerics/Spline1D.h"
#include "numerics/TwoPhaseGap.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace Vedur {

namespace {

const char* const kGenerationName = "SplineInterpolationSolver::tabulateData";
constexpr double kNoDerivative = 1e30;
// The composition handed to the source has room for this many components.
constexpr int kMaxSourceComponents = 10;
// Columns of the glide-fix tables across the dome.
constexpr int kGlideColumns = 20;

// The properties of the source at one state.
struct SourceState {
    double d = -1, s = -1, T = -1, cp = -1, beta = -1, kappa = -1, w = -1, eta = -1, lambda = -1;
};

// Saturation enthalpies and the bubble/dew data of the source at one pressure.
struct SaturationPair {
    double dBubble = -1, hBubble = -1, TBubble = -1, pBubble = -1, dDew = -1, hDew = -1, TDew = -1, pDew = -1;
};

// One property table with its boundary data on the saturation lines.
struct BoundaryTable {
    NodeGrid values;
    std::vector<double> rowDewValue, rowBubbleValue, rowDewDp, rowBubbleDp, rowDewDh, rowBubbleDh;
    std::vector<double> columnBubbleValue, columnDewValue, columnBubbleDp, columnDewDp, columnBubbleDh, columnDewDh;
};

double physicalValue(const SourceState& x, int k) {
    switch (k) {
        case 0: return x.T;
        case 1: return x.d;
        case 2: return x.s;
        case 3: return x.cp;
        case 4: return x.beta;
        case 5: return x.kappa;
        case 6: return x.w;
        case 7: return x.eta;
        default: return x.lambda;
    }
}

// Stored form of property k at a node (capped reciprocals) or on a
// saturation line (the specific volume uncapped there).
double storedValue(const SourceState& x, int k, bool onLine) {
    if (k == 1 && onLine) return 1 / x.d;
    return Vedur_PropertyPreconditioning(physicalValue(x, k), splineStoredProperties[k].kind);
}

// Derivatives along p (at constant h) and along h (at constant p) of the
// stored T, v and s from the state itself.
void analyticDerivatives(const SourceState& x, int k, double* dp, double* dh) {
    switch (k) {
        case 0:
            *dp = -(1 - x.beta * x.T) / (x.d * x.cp);
            *dh = 1 / x.cp;
            break;
        case 1:
            *dp = (x.T * x.beta - 1) * x.beta / (x.cp * x.d * x.d) - x.kappa / x.d;
            *dh = x.beta / (x.cp * x.d);
            break;
        default:
            *dp = -1 / (x.d * x.T);
            *dh = 1 / x.T;
            break;
    }
}

// Difference quotient of the stored property k from x0 to x1 over step;
// 1e30 when both property values are equal.
double quotient(const SourceState& x0, const SourceState& x1, int k, double step) {
    const double a = physicalValue(x0, k), b = physicalValue(x1, k);
    if (a == b) return kNoDerivative;
    const auto kind = splineStoredProperties[k].kind;
    return (Vedur_PropertyPreconditioning(b, kind) - Vedur_PropertyPreconditioning(a, kind)) / step;
}

}  // namespace

// The working state of one run of table generation.
class SplineTableBuilder {
public:
    SplineTableBuilder(SplineInterpolationSolver& solver, RefrigerantProperties* messages)
        : s(solver), msg(messages) {}
    ~SplineTableBuilder() { releaseSource(); }

    bool run(const std::string& sourceName);

private:
    SplineInterpolationSolver& s;
    RefrigerantProperties* msg;
    void* firstObject = nullptr;  // the first object of a mixture source
    // A mixture source's solver whose two settings the generation switched,
    // and their values before (restored when the source is released).
    FixedCompositionMixture* adjusted = nullptr;
    bool densityDerivativeBefore = false, internalSplinesBefore = false;
    bool transport = true, sampleSurfaceTension = true;
    int nc = 1;
    double delta = 1, widening = 0;
    double pcSource = 0, TcSource = 0;
    BoundaryTable tables[kSplineStoredPropertyCount];
    SourceFailures failures;

    double* xi() { return s.sourceXi; }
    void* object() { return s.sourceObject; }

    void releaseSource() {
        if (adjusted) {
            adjusted->setCalculateMixtureDensityDerivative(densityDerivativeBefore);
            adjusted->setUseRefpropInternalSplines(internalSplinesBefore);
            adjusted = nullptr;
        }
        if (!s.sourceObject && !firstObject) return;
        outsideRegistryLock([&] {
            if (s.sourceObject) Vedur_VLEFluid_destroyExternalObject(s.sourceObject);
            if (firstObject) Vedur_VLEFluid_destroyExternalObject(firstObject);
        });
        s.sourceObject = nullptr;
        firstObject = nullptr;
    }
    // Ends a failed generation: no source, an empty grid, no critical data,
    // and the reason noted for the solver.
    bool fail(const std::string& reason) {
        releaseSource();
        s.nStepp = s.nSteph = s.nStepSat = 0;
        s.pCrit = 0;
        s.useCriticalPoint(CriticalPointData());
        s.noteConstructionProblem(reason);
        return false;
    }
    bool fatal(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        const std::string text = fatalErrorOutsideRegistryLock(msg, kGenerationName, format, args);
        va_end(args);
        return fail(text);
    }

    // The saturation states at p (with checked, counted when the source
    // gives none).
    // True after the report that ends a generation whose source gave no
    // state at some of the states the table needs.
    bool sourceFailed() { return failures.count > 0 && !fatal("%s", failures.refusal(object(), s.pMax).c_str()); }
    SaturationPair saturation(double p, bool checked = true) {
        SaturationPair r;
        double ss;
        Vedur_VLEFluid_saturationProperties_pxi(p, xi(), object(), &r.dBubble, &r.hBubble, &r.pBubble, &ss,
                                                &r.TBubble, &r.dDew, &r.hDew, &r.pDew, &ss, &r.TDew);
        if (checked && !SourceFailures::answeredSaturation(p, pcSource, r.hBubble, r.hDew, r.TBubble, r.dBubble, r.dDew))
            failures.note(p, "the saturation state at p=%g Pa", p);
        return r;
    }
    SourceState evaluate(double p, double h) {
        SourceState x;
        double q, cv, drhodp, drhodh, gamma;
        Vedur_VLEFluid_properties_phxi(p, h, xi(), object(), &x.d, &x.s, &x.T);
        Vedur_VLEFluid_additionalProperties_phxi(p, h, xi(), object(), &q, &x.cp, &cv, &x.beta, &x.kappa, &drhodp,
                                                 &drhodh, nullptr, &x.w, &gamma);
        if (transport) {
            double Pr, sigma;
            Vedur_VLEFluid_transportProperties_phxi(p, h, xi(), object(), &Pr, &x.lambda, &x.eta, &sigma);
        } else {
            // The marks of a value the source does not supply (1/lambda = 1e20).
            x.eta = 1e-20;
            x.lambda = 1e-20;
        }
        if (!SourceFailures::answeredState(x.T, x.d, x.s, x.cp, x.beta, x.kappa, x.w)) failures.note(p, h);
        return x;
    }
    bool twoPhase(double p, double h) {
        int phase = 0;
        Vedur_VLEFluid_Cached_phase_phxi(p, h, xi(), object(), &phase);
        return phase == 1;
    }
    // A state whose enthalpy lies within the root's tolerance (in pressure,
    // as finder ends its search) of a saturation line of the source lies on
    // the line, whatever the source's phase test says of it.
    bool onSaturationLine(double p, double h, const CBrent<SplineInterpolationSolver>* finder) {
        const SaturationPair at = saturation(p, false), above = saturation(p + delta, false);
        const double tolerance = 2 * finder->eps * std::fabs(p) + 0.5 * finder->tol;
        const auto near = [&](double line, double lineAbove) {
            const double slack = std::fabs(lineAbove - line) / delta * tolerance + 8 * std::numeric_limits<double>::epsilon() * std::fabs(line);
            return std::fabs(h - line) <= slack;
        };
        return near(at.hBubble, above.hBubble) || near(at.hDew, above.hDew);
    }
    double pressureKnot(int i) const { return std::pow(1.5, s.pressureCurveFirst + i * s.pressureCurveStep); }
    double enthalpyKnot(int j) const { return s.hKnotFirst + j * s.dh; }
    int enthalpyCell(double* h) const {
        int j = -1;
        s.getEnthalpyIndex(h, &j);
        return j;
    }

    void saturationLinesOverPressure();
    void glideRow(int i, const SaturationPair& sat);
    void rowStep(int i, const SaturationPair& sat, const SaturationPair& below);
    void crossingStep(int r);
    void crossing(int r, int W, bool bubbleLine, bool risingDew, bool* twoPhaseFlag);
    void criticalValues(bool settled);
    void saturationLinesOverTemperature(int requestedSat);
    void tabulateSpline();
};



void SplineTableBuilder::saturationLinesOverPressure() {
    tlog_c("Caching \n");
    SaturationSamples lines = sampleSaturationLines(s.pKnotFirst, s.pCrit, s.nStepSat, [&](double p) {
        const SaturationPair sat = saturation(p);
        return SaturationSample{sat.hBubble, sat.hDew, sat.TBubble};
    });
    const int n = static_cast<int>(lines.pressure.size());
    s.KnotspSat = std::move(lines.pressure);
    s.bubbleEnthalpy = std::move(lines.hBubble);
    s.dewEnthalpy = std::move(lines.hDew);
    s.TSatLow = lines.TBubbleFirst;
    s.nStepSat = n;
    s.bubbleEnthalpy_2.assign(n, 0.0);
    s.dewEnthalpy_2.assign(n, 0.0);
    NR_spline(s.KnotspSat.data(), s.bubbleEnthalpy.data(), n, 1e30, 1e30, s.bubbleEnthalpy_2.data());
    NR_spline(s.KnotspSat.data(), s.dewEnthalpy.data(), n, 1e30, 1e30, s.dewEnthalpy_2.data());
}

// Row i of the glide-fix tables: quality, temperature fraction and volume
// fraction of the source's two-phase states across the dome at p_i.
void SplineTableBuilder::glideRow(int i, const SaturationPair& sat) {
    const int n = s.nSteph2p;
    double** Q = s.twoPhaseQuality.get();
    double** T = s.twoPhaseTemperature.get();
    double** V = s.twoPhaseVolume.get();
    for (double** table : {Q, T, V}) {
        table[i][0] = 0;
        table[i][n - 1] = 1;
    }
    if (i > s.iPcrit) {
        for (double** table : {Q, T, V})
            for (int k = 1; k < n - 1; ++k) table[i][k] = table[i - 1][k];
        return;
    }
    const double p = pressureKnot(i);
    const double vBubble = 1 / sat.dBubble, vDew = 1 / sat.dDew;
    for (int k = 1; k < n - 1; ++k) {
        const double fraction = static_cast<double>(k) / (n - 1);
        const double h = sat.hBubble + fraction * (sat.hDew - sat.hBubble);
        double d, entropy, temperature, q, cp, cv, beta, kappa, drhodp, drhodh, w, gamma;
        Vedur_VLEFluid_properties_phxi(p, h, xi(), object(), &d, &entropy, &temperature);
        Vedur_VLEFluid_additionalProperties_phxi(p, h, xi(), object(), &q, &cp, &cv, &beta, &kappa, &drhodp, &drhodh,
                                                 nullptr, &w, &gamma);
        // Without a glide (or a volume change) the fraction has no meaning:
        // the enthalpy fraction stands in, never a quotient by zero.
        const auto share = [fraction](double x, double x0, double x1) {
            const double r = (x - x0) / (x1 - x0);
            return std::isfinite(r) ? r : fraction;
        };
        Q[i][k] = std::isfinite(q) ? q : fraction;
        T[i][k] = share(temperature, sat.TBubble, sat.TDew);
        V[i][k] = share(1 / d, vBubble, vDew);
    }
}

void SplineTableBuilder::rowStep(int i, const SaturationPair& sat, const SaturationPair& below) {
    const double p = pressureKnot(i);
    double hB = sat.hBubble, hD = sat.hDew;
    s.dewEnthalpy_2DSpline[i] = hD;
    s.bubbleEnthalpy_2DSpline[i] = hB;
    if (i < s.iPcrit) {
        s.dewEnthalpy_2DSpline[i] += widening;
        s.bubbleEnthalpy_2DSpline[i] -= widening;
    }
    const double dpD = hD - below.hDew > 0 ? -delta : delta;
    const double dpB = hB - below.hBubble >= 0 ? delta : -delta;
    int j = enthalpyCell(&hB);
    if ((hB - s.Knotsh[j]) / (s.Knotsh[j + 1] - s.Knotsh[j]) < 0.1) hB = s.Knotsh[j];
    j = enthalpyCell(&hD);
    if ((hD - s.Knotsh[j]) / (s.Knotsh[j + 1] - s.Knotsh[j]) > 0.9) hD = s.Knotsh[j + 1];
    if (dpB < 0)
        msg->error_Class("SplineInterpolationSolver",
                         "d_h_liq_d_p_sat of original fluid properties is negative at p=%g! Plot saturation enthalpy "
                         "over pressure near critical region!\n",
                         p);
    const SourceState P = evaluate(p + dpB, hB), H = evaluate(p, hB - delta), L = evaluate(p, hB);
    const SourceState Pv = evaluate(p + dpD, hD), Hv = evaluate(p, hD + delta), Lv = evaluate(p, hD);
    s.rowBubbleTemperature[i] = L.T;
    s.rowDewTemperature[i] = Lv.T;
    for (int k = 0; k < kSplineStoredPropertyCount; ++k) {
        BoundaryTable& t = tables[k];
        t.rowBubbleValue[i] = storedValue(L, k, true);
        t.rowDewValue[i] = storedValue(Lv, k, true);
        if (k < 3) {
            analyticDerivatives(L, k, &t.rowBubbleDp[i], &t.rowBubbleDh[i]);
            analyticDerivatives(Lv, k, &t.rowDewDp[i], &t.rowDewDh[i]);
        } else {
            t.rowBubbleDp[i] = quotient(L, P, k, dpB);
            t.rowBubbleDh[i] = quotient(L, H, k, -delta);
            t.rowDewDp[i] = quotient(Lv, Pv, k, dpD);
            t.rowDewDh[i] = quotient(Lv, Hv, k, delta);
        }
    }
    tlog_c("p=%f\n", p);
    for (int jj = 0; jj < s.nSteph; ++jj) {
        const double h = s.Knotsh[jj];
        if (hD > h && h > hB) {
            for (BoundaryTable& t : tables) t.values.get()[i][jj] = -1;
            continue;
        }
        const SourceState x = evaluate(p, h);
        for (int k = 0; k < kSplineStoredPropertyCount; ++k) tables[k].values.get()[i][jj] = storedValue(x, k, false);
    }
}

// One crossing of a saturation line through column W between rows r-1 and r:
// the bubble line, the falling (high-pressure) dew branch, or the rising dew
// branch.
void SplineTableBuilder::crossing(int r, int W, bool bubbleLine, bool risingDew, bool* twoPhaseFlag) {
    const bool fromSource = r - 1 < s.iPcrit;
    EnthalpyResidualData data{nc, xi(), s.Knotsh[W]};
    CBrent<SplineInterpolationSolver>* finder =
        bubbleLine ? (fromSource ? s.brentBubble.get() : s.brentSplineBubble.get())
                   : (fromSource ? s.brentDew.get() : s.brentSplineDew.get());
    const double lower = s.Knotsp[r - 1], upper = pressureKnot(r);
    double pStar = lower;
    const int status = finder->zbrent(&data, lower, upper, &pStar);
    if (status != 0) {
        // No crossing pressure: the column keeps its marks.
        msg->error_Class(kGenerationName,
                         "No saturation crossing found for enthalpy column %d between p=%g and p=%g (status %d)\n", W,
                         lower, upper, status);
        return;
    }
    int kp = r - 1;
    double pCell = pStar;
    s.getPressureIndex(&pCell, &kp);
    const double pk = s.Knotsp[kp], pk1 = s.Knotsp[kp + 1];
    (risingDew ? s.columnDewPressure : s.columnBubblePressure)[W] = pStar;

    double hB, hD, dpB, dpD;
    if (fromSource) {
        const SaturationPair up = saturation(pStar + delta), at = saturation(pStar);
        hB = at.hBubble - widening;
        hD = at.hDew + widening;
        const double upB = up.hBubble - widening, upD = up.hDew + widening;
        dpB = upB - hB >= 0 ? delta : -delta;
        dpD = upD - hD > 0 ? -delta : delta;
        if (dpB < 0)
            msg->error_Class(bubbleLine ? "SplineInterpolationSolver" : kGenerationName,
                             "d_h_liq_d_p_sat of original fluid properties is negative at p=%g! Plot saturation "
                             "enthalpy over pressure near critical region!\n",
                             pStar);
    } else {
        SplineVLEFluidCache* record = static_cast<SplineVLEFluidCache*>(s.defaultProperties);
        hB = s.h_bubble_pxi(pStar, xi(), record);
        const double slopeB = record->dh_ldp_sat;
        hD = s.h_dew_pxi(pStar, xi(), record);
        const double slopeD = record->dh_vdp_sat;
        if (W != s.iHcrit) {
            hB -= widening;
            hD += widening;
        }
        dpB = slopeB >= 0 ? delta : -delta;
        dpD = slopeD > 0 ? -delta : delta;
        if (dpB < 0)
            msg->error_Class(kGenerationName,
                             "d_h_liq_d_p_sat of interpolated saturation enthalpy is negative at p=%g! Plot "
                             "saturation enthalpy over pressure near critical region!\n",
                             pStar);
    }
    double h = bubbleLine ? hB : hD;
    if (!risingDew && (pStar - pk) / (pk1 - pk) > 0.9) {
        pStar = pk1;
        h = bubbleLine ? s.Knotsh[W] : s.Knotsh[W] + widening;
    }
    const double dp = bubbleLine ? dpB : dpD;
    const double dhStep = bubbleLine ? -delta : delta;
    const char* where = bubbleLine ? "high p bubble" : risingDew ? "low p" : "high p dew";
    const char* side = bubbleLine ? "liquid" : "vapour";
    const auto tested = [&](double pp, double hh, const char* kind) {
        const SourceState x = evaluate(pp, hh);
        if (twoPhase(pp, hh) && !onSaturationLine(pp, hh, finder)) {
            *twoPhaseFlag = true;
            // Next to the critical point a step from the saturation line can
            // end inside the two-phase region; the row then keeps the
            // quotients of its neighbours, which is no fault of the table.
            if (kind)
                tlog_c("%s: the difference quotient %s %s of the %s line at p=%g reaches into the two-phase region; "
                       "this row keeps the neighbouring quotients.\n",
                       kGenerationName, where, kind, side, pStar);
            else
                tlog_c("%s: the saturation enthalpy %s of the %s line at p=%g lies in the two-phase region of the "
                       "source medium; this row keeps the neighbouring quotients.\n",
                       kGenerationName, where, side, pStar);
        }
        return x;
    };
    const SourceState P = tested(pStar + dp, h, "dp");
    const SourceState H = tested(pStar, h + dhStep, "dh");
    const SourceState L = tested(pStar, h, nullptr);
    const bool quotients = !*twoPhaseFlag && W != s.iHcrit;
    for (int k = 0; k < kSplineStoredPropertyCount; ++k) {
        BoundaryTable& t = tables[k];
        std::vector<double>& value = risingDew ? t.columnDewValue : t.columnBubbleValue;
        std::vector<double>& Dp = risingDew ? t.columnDewDp : t.columnBubbleDp;
        std::vector<double>& Dh = risingDew ? t.columnDewDh : t.columnBubbleDh;
        value[W] = storedValue(L, k, true);
        if (k < 3) {
            if (W != s.iHcrit || risingDew) analyticDerivatives(L, k, &Dp[W], &Dh[W]);
        } else if (quotients) {
            Dp[W] = quotient(L, P, k, dp);
            Dh[W] = quotient(L, H, k, dhStep);
        }
    }
}

void SplineTableBuilder::crossingStep(int r) {
    bool twoPhaseFlag = false;
    auto& bub = s.bubbleEnthalpy_2DSpline;
    auto& dew = s.dewEnthalpy_2DSpline;
    int a = enthalpyCell(&bub[r - 1]), b = enthalpyCell(&bub[r]);
    if (a != b) {
        const int n = static_cast<int>(std::floor((bub[r] - s.hKnotFirst) / s.dh)) -
                      static_cast<int>(std::floor((bub[r - 1] - s.hKnotFirst) / s.dh));
        for (int k = 0; k < n; ++k) {
            const int W = a + 1 + k;
            if (W >= 0 && W < s.nSteph) crossing(r, W, true, false, &twoPhaseFlag);
        }
    }
    a = enthalpyCell(&dew[r - 1]);
    b = enthalpyCell(&dew[r]);
    if (a > b) {
        for (int k = 0; k < a - b; ++k) crossing(r, a - k, false, false, &twoPhaseFlag);
    } else if (a < b) {
        for (int k = 0; k < b - a; ++k) crossing(r, b - k, false, true, &twoPhaseFlag);
    } else if (s.pKnotLast > pcSource) {
        s.columnBubblePressure[s.iHcrit] = s.Knotsp[r - 1];
    }
    if (dew[r] > dew[r - 1]) s.gapRowLimit = r;
}

void SplineTableBuilder::criticalValues(bool settled) {
    if (s.nStepp <= s.iPcrit + 1) s.iPcrit = s.nStepp - 2;
    const int a = s.iPcrit + 1, b = s.iHcrit;
    s.pCrit = s.Knotsp[a];
    if (pcSource > s.pKnotLast && !(pcSource - s.pKnotLast <= 1e-12 * s.pKnotLast)) {
        // The range ends below the critical pressure: the critical node lies
        // inside the dome and holds no values; the source's point stands in.
        // (A range that ends at it, to the rounding of the last knot, has
        // its critical node there, as a load of its file finds.)
        if (!settled) s.useCriticalPoint(sourceCriticalPoint(object(), xi()));
        return;
    }
    // Before the coefficients the node as sampled (its temperature bounds
    // the saturation curves over temperature); afterwards the node of the
    // surfaces, which the filling of the dome may have moved where the
    // critical node is a node of the dome (a range ending at the critical
    // pressure): the point the tables give, which a load checks.
    // (SPH tables have surfaces of T, v and s only: the others as sampled.)
    const auto node = [&](int k, double sampled) {
        if (!settled) return tables[k].values.get()[a][b];
        return s.knots[k].y ? s.knots[k].y.get()[a][b] : sampled;
    };
    const CriticalPointData before = s.critical;
    CriticalPointData c;
    c.T = node(0, before.T);
    c.p = s.pCrit;
    c.d = 1 / node(1, 1 / before.d);
    c.s = node(2, before.s);
    c.cp = 1 / node(3, 1 / before.cp);
    c.beta = 1 / node(4, 1 / (before.beta + s.betaOffset)) - s.betaOffset;
    c.kappa = 1 / node(5, 1 / before.kappa);
    c.eta = node(7, before.eta);
    c.lambda = 1 / node(8, 1 / before.lambda);
    c.h = s.Knotsh[b];
    // A filled node of the dome may hold values that are no property of a
    // state (a negative compressibility): the sampled ones stand in, or,
    // where the node was not sampled either, the source's critical values.
    if (settled) {
        const CriticalPointData source = sourceCriticalPoint(object(), xi());
        for (auto [value, sampled, critical] :
             {std::tuple<double*, double, double>{&c.cp, before.cp, source.cp}, {&c.kappa, before.kappa, source.kappa},
              {&c.eta, before.eta, source.eta}, {&c.lambda, before.lambda, source.lambda}})
            if (!(*value > 0)) *value = sampled > 0 ? sampled : critical;
    }
    if (c.T < 0) c.T = settled ? s.TCrit : TcSource;
    s.useCriticalPoint(c);
}

void SplineTableBuilder::saturationLinesOverTemperature(int requestedSat) {
    const double w = M_PI / requestedSat;
    const int n = s.nStepSat;
    for (int k = 0; k < n; ++k) {
        const double T = s.TSatLow + (1 - std::cos(k * w)) / 2 * (s.TCrit - s.TSatLow);
        double dB, hB, pB, sB, TB, dD, hD, pD, sD, TD;
        Vedur_VLEFluid_saturationProperties_Txi(T, xi(), object(), &dB, &hB, &pB, &sB, &TB, &dD, &hD, &pD, &sD, &TD);
        double sigma = sampleSurfaceTension ? Vedur_VLEFluidObjectFunctions_surfaceTension_dTxi(500, T, xi(), object())
                                            : 1e-20;
        // A source that supplies no surface tension gets the mark of a missing value.
        if (!(sigma >= 0 && sigma < 1e20)) sigma = 1e-20;
        s.sigmaBubble[k] = sigma;
        s.KnotsTSat[k] = T;
        s.dewPressure[k] = pD;
        s.bubblePressure[k] = pB;
    }
    for (auto* v : {&s.KnotsTSat, &s.sigmaBubble, &s.dewPressure, &s.bubblePressure}) v->resize(n);
    s.sigmaBubble_2.assign(n, 0.0);
    s.bubblePressure_2.assign(n, 0.0);
    s.dewPressure_2.assign(n, 0.0);
    NR_spline(s.KnotsTSat.data(), s.sigmaBubble.data(), n, 1e30, 1e30, s.sigmaBubble_2.data());
    NR_spline(s.KnotsTSat.data(), s.bubblePressure.data(), n, 1e30, 1e30, s.bubblePressure_2.data());
    NR_spline(s.KnotsTSat.data(), s.dewPressure.data(), n, 1e30, 1e30, s.dewPressure_2.data());
    s.buildSaturationTemperatures();
}

void SplineTableBuilder::tabulateSpline() {
    tlog_c("Calculating spline coefficents\n");
    const int P = s.nStepp, H = s.nSteph;
    int *ihighp = nullptr, *iOuterlowp = nullptr, *iBubble = nullptr, *iDew = nullptr, *iOuterhighp = nullptr,
        *ilowp = nullptr, *iOuterBubble = nullptr, *iOuterDew = nullptr;
    NR_splin2_coefficients_getIndexInformation(s.Knotsp.data(), s.Knotsh.data(), P, H, s.gapRowLimit,
                                               s.bubbleEnthalpy_2DSpline.data(), s.dewEnthalpy_2DSpline.data(),
                                               s.columnBubblePressure.data(), s.columnDewPressure.data(), &ihighp,
                                               &iOuterlowp, &iBubble, &iDew, &iOuterhighp, &ilowp, &iOuterBubble,
                                               &iOuterDew);
    for (int k = 0; k < kSplineStoredPropertyCount; ++k) {
        s.knots[k] = SurfaceKnots();
        s.*splineStoredProperties[k].surface = CellGrid();
        if (s.sphFundamental && k > 2) continue;
        // The dome's nodes filled and the derivatives at every knot: the
        // knot data of the surface, from which its cells are built.
        BoundaryTable& t = tables[k];
        SurfaceKnots& g = s.knots[k];
        for (NodeGrid* m : {&g.y1, &g.y2, &g.y12}) m->ref() = NR_NewMatrix2D(P, H);
        NR_splin2_coefficients_extrapolateMissing(
            s.Knotsp.data(), s.Knotsh.data(), t.values.get(), P, H, s.gapRowLimit, s.bubbleEnthalpy_2DSpline.data(),
            s.dewEnthalpy_2DSpline.data(), t.rowBubbleValue.data(), t.rowDewValue.data(), t.rowBubbleDh.data(),
            t.rowDewDh.data(), t.rowBubbleDp.data(), t.rowDewDp.data(), s.columnBubblePressure.data(),
            s.columnDewPressure.data(), t.columnBubbleValue.data(), t.columnDewValue.data(), t.columnBubbleDh.data(),
            t.columnDewDh.data(), t.columnBubbleDp.data(), t.columnDewDp.data(), &ihighp, &iOuterlowp, &iBubble,
            &iDew, &iOuterhighp, &ilowp, &iOuterBubble, &iOuterDew, g.y1.get(), g.y2.get(), g.y12.get(), 0, nullptr);
        g.y = std::move(t.values);
        s.buildSurfaceCells(k);
    }
    const int count = std::max(P, H);
    const auto keep = [count](std::vector<int>& to, int* from) {
        to.assign(from, from + count);
        std::free(from);
    };
    keep(s.ihighp, ihighp);
    keep(s.iOuterlowp, iOuterlowp);
    keep(s.iBubble, iBubble);
    keep(s.iDew, iDew);
    keep(s.iOuterhighp, iOuterhighp);
    keep(s.ilowp, ilowp);
    keep(s.iOuterBubble, iOuterBubble);
    keep(s.iOuterDew, iOuterDew);
}

bool SplineTableBuilder::run(const std::string& sourceName) {
    s.dropPackedSurfaces();
    const auto& options = s.textOptions;
    int flags = 5;
    const char* instance = "SplineInterpolationSolver table generation";
    if (options.count("NOTRANSPORTPROPERTIES")) {
        flags = 0;
        instance = "SplineInterpolationSolver table generation (noTransportProperties)";
    } else if (options.count("NOSURFACETENSION")) {
        flags = 1;
        instance = "SplineInterpolationSolver table generation (noSurfaceTension)";
        sampleSurfaceTension = false;
    }
    transport = (flags & 1) != 0;
    outsideRegistryLock(
        [&] { s.sourceObject = Vedur_VLEFluid_createExternalObject(sourceName.c_str(), flags, nullptr, 1, instance); });
    if (!s.sourceObject) return fail("the source medium " + sourceName + " cannot be opened");
    silenceSourceMessages(s.sourceObject);

    // Critical point and composition.
    double dc, sc;
    Vedur_VLEFluid_criticalDataRecord_xi(xi(), object(), &dc, &s.hCrit, &pcSource, &sc, &TcSource);
    FluidSolver* source = static_cast<RefrigerantProperties*>(object())->vleFluidSolver();
    nc = source ? source->nc : 1;
    std::fill(std::begin(s.sourceXi), std::end(s.sourceXi), 0.0);
    s.sourceXi[0] = 1;
    double triplePressure;
    if (nc <= 1) {
        nc = 1;
        triplePressure = Vedur_VLEFluid_Cached_triplePressure_n(0, object());
        s.twoPhaseRegionFix = false;
        s.nSteph2p = 0;
        delta = 1;
        widening = 0;
    } else {
        if (nc > kMaxSourceComponents)
            return fatal("Failed to calculate the data field because the source medium has %d components; at most %d "
                         "are supported",
                         nc, kMaxSourceComponents);
        const auto* mixture = dynamic_cast<const FixedCompositionMixture*>(source);
        if (!mixture || !mixture->hasFixedComposition())
            return fatal("Failed to calculate the data field because the source medium is a mixture of %d components "
                         "without a fixed composition",
                         nc);
        double fractions[kMaxSourceComponents] = {};
        mixture->fixedMassFractions(fractions, nc - 1);
        double sum = 0;
        bool valid = true;
        for (int i = 0; i < nc - 1; ++i) {
            valid = valid && fractions[i] >= 0 && fractions[i] <= 1;
            s.sourceXi[i] = fractions[i];
            sum += fractions[i];
        }
        if (!valid || !(sum <= 1))
            return fatal("Failed to calculate the data field because the mass fractions of the source medium are not "
                         "a composition (their sum is %g)",
                         sum);
        s.sourceXi[nc - 1] = 1 - sum;
        triplePressure = Vedur_VLEFluid_Cached_triplePressure_n(0, object());
        for (int i = 1; i < nc; ++i)
            triplePressure = std::min(triplePressure, Vedur_VLEFluid_Cached_triplePressure_n(i, object()));
        // The tables are generated on a second object of the source; the
        // first stays open until the end.
        firstObject = s.sourceObject;
        s.sourceObject = nullptr;
        outsideRegistryLock([&] {
            s.sourceObject = Vedur_VLEFluid_createExternalObject(sourceName.c_str(), flags, nullptr, 1, instance);
        });
        if (!s.sourceObject) return fail("the source medium " + sourceName + " cannot be opened");
        silenceSourceMessages(s.sourceObject);
        auto* record = static_cast<RefrigerantProperties*>(object());
        if (auto* second = dynamic_cast<FixedCompositionMixture*>(record->vleFluidSolver())) {
            adjusted = second;
            densityDerivativeBefore = second->calculatesMixtureDensityDerivative();
            internalSplinesBefore = second->usesRefpropInternalSplines();
            second->setCalculateMixtureDensityDerivative(false);
            second->setUseRefpropInternalSplines(true);
        }
        record->validityLevel = 0;
        Vedur_VLEFluid_criticalDataRecord_xi(xi(), object(), &dc, &s.hCrit, &pcSource, &sc, &TcSource);
        s.twoPhaseRegionFix = s.textOptions.count("NOTWOPHASEREGIONFIX") == 0;
        s.nSteph2p = s.twoPhaseRegionFix ? kGlideColumns : 0;
        delta = 3;
        widening = 1;
    }

    // Limits.
    s.pMin = std::max(s.pMin, triplePressure);
    if (!(s.pMin > 0))
        return fatal("Failed to calculate the data field because the lowest pressure (=%g) is not positive", s.pMin);
    s.hcSource = s.hCrit;
    const double m3 = 3 * (s.hMax - s.hMin) / s.nSteph;
    if (s.hCrit > s.hMax - m3 || s.hCrit < s.hMin + m3)
        return fatal("Failed to calculate the data field because the upper limit (=%g) and lower limit (=%g) for the "
                     "specific enthalpy don't enclose the critical point (=%g)",
                     s.hMax, s.hMin, s.hcSource);
    // The critical pressure must lie above the first cell of the pressure
    // axis, else the stretched axis would run backwards.
    const double secondKnot = std::pow(1.5, SplineInterpolationSolver::pressureCurve(s.pMin) +
                                                (SplineInterpolationSolver::pressureCurve(s.pMax) -
                                                 SplineInterpolationSolver::pressureCurve(s.pMin)) /
                                                    (s.nStepp - 1));
    if (pcSource < secondKnot)
        return fatal("Failed to calculate the data field because the critical pressure (=%g) lies below the second "
                     "pressure knot (=%g)",
                     pcSource, secondKnot);

    // Axes.
    s.molarMass = Vedur_VLEFluid_Cached_molarMass_xi(xi(), object());
    if (!s.molarMasses.empty()) s.molarMasses[0] = s.molarMass;
    tlog_c("Caching fluid properties from p=%f to p=%f  and from h=%f  to h=%f \n", s.pMin, s.pMax, s.hMin, s.hMax);
    s.adaptPressureCurveGrid(pcSource);
    s.hKnotFirst = s.hMin;
    s.hKnotLast = s.hMax;
    s.adaptEnthalpyCurveGrid(s.hCrit);
    s.Knotsh[s.nSteph] = s.Knotsh[s.nSteph - 1] + s.dh;

    // Lowest-pressure checks.
    if (pcSource > s.pMin) {
        const SaturationPair low = saturation(s.pMin + 1);
        const double m2 = 2 * (s.hMax - s.hMin) / s.nSteph;
        if (s.hMin + m2 > low.hBubble)
            return fatal("Failed to calculate the data field because the lower limit (=%g) for the specific enthalpy "
                         "is too close to the two phase region at the lowest pressure (h_bubble=%g), minimum "
                         "enthalpy should stay below %g",
                         s.hMin, low.hBubble, low.hBubble - m2);
        if (low.hDew > s.hMax - m2)
            return fatal("Failed to calculate the data field because the upper limit (=%g) for the specific enthalpy "
                         "is too close to the two phase region at the lowest pressure (h_dew=%g), maximum enthalpy "
                         "should stay above %g",
                         s.hMax, low.hDew, low.hDew + m2);
    }
    {
        const SaturationPair first = saturation(s.pKnotFirst + 1);
        if (s.hKnotFirst > first.hBubble || first.hDew > s.hKnotLast) {
            outsideRegistryLock([&] {
                msg->error_Class("SplineInterpolationSolver",
                                 "The enthalpy range of the interpolation region doesn't cover both, the liquid and "
                                 "the vapour region.\n");
            });
            return fail("The enthalpy range of the interpolation region doesn't cover both, the liquid and the "
                        "vapour region.");
        }
    }

    // Allocation.
    const size_t P = static_cast<size_t>(s.nStepp), H = static_cast<size_t>(s.nSteph);
    const size_t N = static_cast<size_t>(s.nStepSat);
    for (auto* v : {&s.KnotspSat, &s.KnotsTSat, &s.sigmaBubble, &s.dewPressure, &s.bubblePressure, &s.dewEnthalpy,
                    &s.bubbleEnthalpy})
        v->assign(N, 0.0);
    for (auto* v : {&s.bubbleEnthalpy_2DSpline, &s.dewEnthalpy_2DSpline, &s.rowBubbleTemperature,
                    &s.rowDewTemperature})
        v->assign(P, 0.0);
    for (BoundaryTable& t : tables) {
        t.values.ref() = NR_NewMatrix2D(s.nStepp, s.nSteph);
        for (auto* v : {&t.rowDewValue, &t.rowBubbleValue, &t.rowDewDp, &t.rowBubbleDp, &t.rowDewDh, &t.rowBubbleDh})
            v->assign(P, 0.0);
        for (auto* v : {&t.columnBubbleValue, &t.columnDewValue}) v->assign(H, -1.0);
        for (auto* v : {&t.columnBubbleDp, &t.columnDewDp, &t.columnBubbleDh, &t.columnDewDh})
            v->assign(H, kNoDerivative);
    }
    s.columnBubblePressure.assign(H, -1.0);
    s.columnDewPressure.assign(H, -1.0);
    for (NodeGrid* table : {&s.twoPhaseQuality, &s.twoPhaseTemperature, &s.twoPhaseVolume}) {
        *table = NodeGrid();
        if (s.twoPhaseRegionFix) table->ref() = NR_NewMatrix2D(s.iPcrit + 2, s.nSteph2p);
    }
    for (CellGrid* cells : {&s.twoPhaseQualityCMatrix, &s.twoPhaseTemperatureCMatrix, &s.twoPhaseVolumeCMatrix})
        cells->reset();
    s.knotsTwoPhase.clear();

    const int requestedSat = s.nStepSat;
    saturationLinesOverPressure();

    for (int i = 0; i < s.nStepp; ++i) {
        const double p = pressureKnot(i);
        // (Below the first row only the direction of the lines is read.)
        const SaturationPair below = saturation(p - delta, i > 0);
        const SaturationPair at = saturation(p);
        if (s.twoPhaseRegionFix && i <= s.iPcrit + 1) glideRow(i, at);
        rowStep(i, at, below);
    }
    if (sourceFailed()) return false;

    s.createRootFinders();
    static_cast<SplineVLEFluidCache*>(s.defaultProperties)->iSat = -1;
    s.gapRowLimit = 0;
    const int lastPair = std::min(s.iPcrit + 2, s.nStepp - 1);
    for (int r = 1; r <= lastPair; ++r) crossingStep(r);
    if (sourceFailed()) return false;

    criticalValues(false);
    saturationLinesOverTemperature(requestedSat);
    if (s.twoPhaseRegionFix) s.buildGlideCoefficients();
    tabulateSpline();
    criticalValues(true);
    s.packSurfaces();

    releaseSource();
    s.tableSource = sourceName;
    tlog_c("Finished caching\n");
    return true;
}

// Samples in every cell (two pressures, two enthalpies; a fundamental form
// also next to the saturation lines of the sampled pressures): a cell whose
// states are no states of the source ends the generation (after its fit),
// naming the cell and a finer grid; the solver is left without tables.
bool SplineInterpolationSolver::refusesGeneratedGrid() {
    if (!hasTables()) return false;
    const int P = nStepp, H = nSteph;
    const std::string fault = tableGridFault(*this, 2 * (P - 1), [&](int k, GridCheckRow& row) {
        const int i = k / 2;
        const double a = Knotsp[static_cast<size_t>(i)], b = Knotsp[static_cast<size_t>(i) + 1];
        row.p = a + (k % 2 ? 0.75 : 0.25) * (b - a);
        row.pLow = a;
        row.pHigh = b;
        row.samples.clear();
        for (int j = 0; j + 1 < H; ++j) {
            const double h0 = Knotsh[static_cast<size_t>(j)], h1 = Knotsh[static_cast<size_t>(j) + 1];
            for (double u : {0.25, 0.75}) row.samples.push_back({h0 + u * (h1 - h0), h0, h1});
        }
        // A fundamental form next to the saturation lines too, where the
        // filled dome meets the one-phase cells: its temperature, the
        // inverse of a slope, is most sensitive there.
        if (sphFundamental && row.p < pCrit) {
            const double step = Knotsh[1] - Knotsh[0];
            const double lines[2] = {h_bubble_pxi(row.p, nullptr, defaultProperties),
                                     h_dew_pxi(row.p, nullptr, defaultProperties)};
            for (int side = 0; side < 2; ++side)
                for (double f : {0.02, 0.1}) {
                    const double h = lines[side] + (side ? f : -f) * step;
                    const auto j = static_cast<size_t>(std::max(0, std::min(H - 2, static_cast<int>((h - Knotsh[0]) / step))));
                    if (h > Knotsh[0] && h < Knotsh[static_cast<size_t>(H) - 1])
                        row.samples.push_back({h, Knotsh[j], Knotsh[j + 1]});
                }
        }
        return true;
    }, sphFundamental);  // (a fundamental form refuses its unstable states at every call)
    if (fault.empty()) return false;
    char grid[256];
    std::snprintf(grid, sizeof grid, "P=[%g:%g:%d],H=[%g:%g:%d],NSTEPSAT=%d", pMin, pMax, 2 * P - 1, hMin, hMax,
                  2 * H - 1, 2 * nStepSat);
    const std::string text = gridFaultRefusal(fault, grid);
    outsideRegistryLock([&] { defaultProperties->fatalError_Class(kGenerationName, "%s", text.c_str()); });
    dropPackedSurfaces();
    nStepp = nSteph = nStepSat = 0;
    pCrit = 0;
    useCriticalPoint(CriticalPointData());
    noteConstructionProblem(text);
    return true;
}

bool SplineInterpolationSolver::tabulateData(const std::string& sourceName, const std::string&,
                                             RefrigerantProperties* messageRecord) {
    SplineTableBuilder builder(*this, messageRecord ? messageRecord : defaultProperties);
    return builder.run(sourceName);
}

}  // namespace Vedur
