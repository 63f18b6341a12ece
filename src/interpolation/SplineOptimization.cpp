// Least-squares refinement of spline property surfaces against the source
// medium: the driver, the check points, the placement of parameters and
// check points, the residual function and the levels of the iteration.
#include "interpolation/SplineOptimization.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <new>
#include <set>

#include "framework/Messages.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "numerics/BicubicGrid.h"
#include "numerics/IndexedArrays.h"
#include "numerics/LevenbergMarquardt.h"
#include "numerics/Spline1D.h"
#include "numerics/TwoPhaseGap.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace Vedur {

// Refits the knot values and derivative entries of property tables so that their bicubic surfaces
// reproduce the source medium at chosen check points. OptimizeSplines selects the tables; for each
// one OptimizeSplineSurface creates a fresh SplineFitState, lets SplineFitPlacement fill it, and
// runs runFitLevel once per level. The minimiser calls back through myCResidualFunction, which
// finds the solver in this thread's sSolver and enters myResidualFunction. Parameters are pointers
// into the caller's grids, so each trial edits the tables in place, and computeFitCoefficients has
// to follow an edit before Value reflects it.
thread_local SplineInterpolationSolver* sSolver = nullptr;

// Gives the minimiser a plain function pointer for a member function. The solver travels in
// sSolver because the parameter list has no slot for it.
int myCResidualFunction(double* x1, double* x2, int nData, double* a, int* tag, int* pointTypes, double** model,
                        double*** dModel, int nParam, int level) {
    // Outside a fit on this thread there is no solver to evaluate, and -1 reports the failure to
    // the caller.
    if (!sSolver) return -1;
    return sSolver->myResidualFunction(x1, x2, nData, a, tag, pointTypes, model, dModel, nParam, level);
}

// Half-width of the central difference for one parameter, proportional to the entry and to the
// number of parameters: an entry of 400 among 50 parameters gives 400 * 50 / 100000 = 0.2. Entropy
// knot values take a step that ignores the entry, 0.5 for the same 50 parameters.
double splineFitParameterStep(double entry, int nParameters, bool entropyKnotValue) {
    if (entropyKnotValue) return 1000.0 * nParameters / 100000;
    // A step below 1e-10 (an entry of 0 or nearly 0) would leave nothing but
    // rounding noise in the difference quotient.
    const double step = entry * nParameters / 100000;
    // The sign of a tiny step survives, and an exact zero becomes +1e-10, so the division by 2 * d
    // in myResidualFunction has a non-zero divisor.
    if (std::fabs(step) < 1e-10) return step < 0 ? -1e-10 : 1e-10;
    return step;
}

// Parameters are numbered from 1, so slot 0 of the array is skipped.
int SplineFitState::parameterCount(SplineParameterKind kind) const {
    int n = 0;
    for (int i = 1; i <= nParameters; ++i) n += parameterKind[static_cast<size_t>(i)] == kind;
    return n;
}

namespace {

// Indexed by SplineParameterKind, like the grids array in addParameter; both depend on the order
// value, x1 slope, x2 slope, cross derivative.
const char* const kKindSuffix[4] = {"", "_x1", "_x2", "_x1x2"};
// In the Numerical Recipes spline routines an end slope this large requests a natural end, with
// zero second derivative, in place of a given slope.
constexpr double kNaturalEnd = 1e30;
// Tag of a parameter held fixed for a level (above every level argument).
constexpr int kHeldTag = 1000000;

// The comparison is exact on purpose: the two numbers are marks, and a computed value close to
// them still counts as a value.
bool isSentinel(double v) { return v == 1e20 || v == 1e-20; }
// A knot value the source failed to supply (its marks, or not a number).
bool isInvalidValue(double v) { return isSentinel(v) || !std::isfinite(v); }
// Sign-change types are a base plus a column index, so they fill a range and are recognised by a
// lower bound, not by equality.
bool isSignChange(int type) { return type >= kCheckpointSignChangeLiquid; }
// Selects the points that add to the curvature diagonal in runFitLevel. Other types pass this test
// after OptimizeSplineSurface has turned them into ordinary ones.
bool isCounted(int type) { return type == kCheckpointOrdinary || type >= kCheckpointSignChangeLiquid; }

double mid(double a, double b) { return (a + b) / 2; }
// The first argument carries the greater weight, so the result lies a third of the way from a to
// b: third(3, 9) is 5, while third(9, 3) is 7.
double third(double a, double b) { return (2 * a + b) / 3; }
// Lies a quarter of the way from a to b, for example quarter(4, 8) = 5.
double quarter(double a, double b) { return (3 * a + b) / 4; }

// Restores the process state that a fit changes, also when it ends early.
struct FitScope {
    SplineInterpolationSolver& solver;
    // State limitation has to be off while the fit evaluates Value and the source, so this object
    // is created before the placement starts.
    explicit FitScope(SplineInterpolationSolver& s) : solver(s) {
        solver.stateLimitation = false;
        limitiationInPropertyPreconditioning = 0;
    }
    // Runs on a normal return and also when an allocation failure unwinds through the fit. It sets
    // the switches to on and clears sSolver, after which a callback on this thread returns -1.
    ~FitScope() {
        solver.stateLimitation = true;
        limitiationInPropertyPreconditioning = 1;
        sSolver = nullptr;
    }
};

// The placement of parameters and check points of one fit.
class SplineFitPlacement {
public:
    // Keeps references, so the solver and the state must outlive the object. P and H stay 0 until
    // run() sets them, and the passes depend on both.
    SplineFitPlacement(SplineInterpolationSolver& solver, SplineFitState& state) : s(solver), f(state) {}
    void run();
    void addParameter(SplineParameterKind kind, int i, int j, int tag);

private:
    SplineInterpolationSolver& s;
    SplineFitState& f;
    // Grid entries that already are parameters. Several passes ask for the same knot, and two
    // parameters for one entry would have identical derivatives and make the curvature matrix
    // singular.
    std::set<const double*> placed;
    // Index of the last row and of the last column, not the counts.
    int P = 0, H = 0;

    double p(int i) const { return s.Knotsp[static_cast<size_t>(i)]; }
    double h(int j) const { return s.Knotsh[static_cast<size_t>(j)]; }
    int at(const std::vector<int>& v, int k) const { return v[static_cast<size_t>(k)]; }
    bool insideFit(int i, int j) const { return inFitP(i) && inFitH(j); }
    // Both limits are strict. The default limits lie 0.1 percent of the knot span outside the
    // table, which keeps the edge knots in; a lower limit clamped to 0 still excludes a knot at
    // pressure 0.
    bool inFitP(int i) const { return f.pFitMin < p(i) && p(i) < f.pFitMax; }
    bool inFitH(int j) const { return f.hFitMin < h(j) && h(j) < f.hFitMax; }
    // Adds a point that is evaluated with the source. The weight multiplies the spread, so a
    // smaller weight makes the point pull harder.
    void CP(int type, double pp, double hh, double weight) { s.Optimization_addCheckPoint(0, pp, hh, weight, type); }
    // Adds a sign-change point, whose row and column indices travel in the pressure and enthalpy
    // slots. The source is not asked, and 1e-17 is stored directly as the spread, so even a small
    // violation dominates chi-squared.
    void SP(int type, int row, int column) { s.Optimization_addCheckPoint(1, row, column, 1e-17, type); }
    void parameterIfInside(SplineParameterKind kind, int i, int j, int tag = 0) {
        if (insideFit(i, j)) addParameter(kind, i, j, tag);
    }
    // Bubble enthalpy as the tables themselves give it, in contrast to sourceBubble, which asks
    // the source medium.
    double ownBubble(double pp) const { return s.h_bubble_pxi(pp, s.sourceXi, s.defaultProperties); }
    double ownDew(double pp) const { return s.h_dew_pxi(pp, s.sourceXi, s.defaultProperties); }
    double sourceBubble(double pp) const {
        return Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(pp, s.sourceXi, s.sourceObject);
    }
    double sourceDew(double pp) const {
        return Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(pp, s.sourceXi, s.sourceObject);
    }
    void unusableStartValue();

    void repairInvalidValues();
    void columnPass();
    void cornerPass();
    void rowPass();
    void denseCell(int i, int j, int otherColumn);
    void domeWindowPass();
    void signChangePoints();
};

// Reacts to a start value that cannot be trusted as a slope or a knot value. Natural ends replace
// the slopes at first and the fit begins at level 1, where just the knot values move, with up to
// 30 steps. A start level or step limit given in the options wins over these settings.
void SplineFitPlacement::unusableStartValue() {
    f.useNormalSplines = true;
    if (!s.numericOptions.count("STARTITER")) {
        tlog_c("Setting start iteration level to 1\n");
        f.startIter = 1;
    }
    if (!s.numericOptions.count("ITERMAX1")) {
        tlog_c("IterMax1 is set to 30\n");
        f.iterMax1 = 30;
    }
}

// Registers one grid entry as a free parameter under the next 1-based number. The parallel arrays
// hold its address, tag, kind, row and column at that number.
void SplineFitPlacement::addParameter(SplineParameterKind kind, int i, int j, int tag) {
    double** grids[4] = {f.fitY, f.fitY_x1, f.fitY_x2, f.fitY_x1x2};
    double* entry = &grids[kind][i][j];
    // The first request decides the tag. A corner cross derivative placed with tag 3 by cornerPass
    // keeps it even if rowPass asks for the same entry with tag 4.
    if (placed.count(entry)) return;
    // The arrays have capacity + 1 slots, so the highest number that may be handed out is the
    // capacity itself. The flag limits the message to one per fit.
    if (f.nParameters >= f.parameterCapacity) {
        if (!f.parameterCapacityReported) {
            f.parameterCapacityReported = true;
            s.defaultProperties->error_Class("SplineInterpolationSolver::OptimizeSplineSurface",
                                             "The fit holds its maximum of %d parameters; no further parameters are "
                                             "placed.\n",
                                             f.parameterCapacity);
        }
        return;
    }
    placed.insert(entry);
    const int n = ++f.nParameters;
    // A tag of 0 asks for the default. A parameter moves at a level when its tag does not exceed
    // the level argument, so tag 1 (knot values) takes part at level 1 and the derivatives with
    // tags 2 to 4 wait for level 2.
    if (tag == 0) tag = kind == kParameterY ? 1 : kind == kParameterY_x1 ? 2 : 3;
    f.parameterPointers[static_cast<size_t>(n)] = entry;
    f.tags[static_cast<size_t>(n)] = tag;
    f.parameterKind[static_cast<size_t>(n)] = kind;
    f.parameterRow[static_cast<size_t>(n)] = i;
    f.parameterColumn[static_cast<size_t>(n)] = j;
    // A zero is merely logged, since splineFitParameterStep can handle it. A mark or a value that
    // is not finite also changes the plan of the whole fit through unusableStartValue.
    const double v = *entry;
    if (v == 0) {
        tlog_c("parameter %d of type \"y%s\" is zero at p=%g, and h=%g\n", n, kKindSuffix[kind], p(i), h(j));
    } else if (!std::isfinite(v) || isSentinel(v)) {
        tlog_c("setting value to %g and normal splines are used\n", v);
        // A derivative that is not a number becomes a natural spline end,
        // so that it never reaches the coefficients.
        if (kind != kParameterY && !std::isfinite(v)) *entry = kNaturalEnd;
        unusableStartValue();
    }
}

// Gives the grids usable numbers before run() computes the first coefficients; one value that is
// not a number would spread through a whole spline row or column.
void SplineFitPlacement::repairInvalidValues() {
    // End slopes that are not numbers become natural ends before the first
    // coefficients are computed from the grids.
    for (double** grid : {f.fitY_x1, f.fitY_x2})
        for (int i = 0; i <= P; ++i)
            for (int j = 0; j <= H; ++j) {
                // The marks 1e20 and 1e-20 are finite and pass this test; addParameter looks for
                // them when such a slope becomes a parameter.
                if (std::isfinite(grid[i][j])) continue;
                tlog_c("setting value to %g and normal splines are used\n", grid[i][j]);
                grid[i][j] = kNaturalEnd;
                unusableStartValue();
            }
    double** y = f.fitY;
    for (int i = 0; i <= P; ++i) {
        bool invalid = false;
        for (int j = 0; j <= H; ++j) invalid = invalid || isInvalidValue(y[i][j]);
        if (!invalid) continue;
        // Makes OptimizeSplineSurface restart the table with natural ends and new spreads after
        // the placement. It is set even for a row that turns out to have too few values to repair.
        f.invalidValueMet = true;
        // Collects the usable knots of the row up to the bubble knot and from the dew knot on.
        // Knots strictly between them lie inside the dome and would bend the spline that fills the
        // gaps.
        std::vector<double> x, v;
        for (int c = 0; c <= H; ++c)
            if (!isInvalidValue(y[i][c]) && (c <= at(s.iBubble, i) || c >= at(s.iDew, i))) {
                x.push_back(h(c));
                v.push_back(y[i][c]);
            }
        // A spline needs two values; a row with fewer keeps its marks.
        if (x.size() < 2) continue;
        // The spline gets natural ends because no trustworthy slope is known for the row. Its
        // second derivatives are computed once and serve all bad knots of this row.
        std::vector<double> second(x.size());
        NR_spline(x.data(), v.data(), static_cast<int>(x.size()), kNaturalEnd, kNaturalEnd, second.data());
        for (int c = 0; c <= H; ++c) {
            if (!isInvalidValue(y[i][c])) continue;
            tlog_c("A grid point value (=%g) is infinite or invalid at p=%g, and h=%g.\n", y[i][c], p(i), h(c));
            f.useNormalSplines = true;
            NR_splint(x.data(), v.data(), second.data(), static_cast<int>(x.size()), h(c), &y[i][c]);
            tlog_c("setting value to %g and normal splines are used\n", y[i][c]);
            unusableStartValue();
            // The interpolated number is a guess, so the knot value is released as a parameter for
            // the fit to correct.
            parameterIfInside(kParameterY, i, c);
        }
    }
}

// Walks the columns and frees the pressure slopes at the ends of each column's splines, with check
// points in the cells those slopes control. A column crossed by the two-phase gap has one spline
// below the gap and one above it, so it can need up to four end slopes.
void SplineFitPlacement::columnPass() {
    // Points near the dome are placed with the reciprocal weight: a twoPhaseWeight of 10 gives w =
    // 0.1 and a spread ten times tighter.
    const double w = 1 / f.twoPhaseWeight;
    for (int j = 0; j <= H; ++j) {
        // a. Bottom cells.
        if (j < H) {
            // An index of -1 says that the column has no gap. The cell is used when each of its
            // two columns either has a lower gap edge or has -1 as its dome pressure. The dome
            // pressure of column j is stored at j - 1, so column 0 has no entry.
            const int L0 = at(s.iOuterlowp, j), L1 = at(s.iOuterlowp, j + 1);
            const bool here = L0 == -1 ? (j > 0 && s.columnBubblePressure[static_cast<size_t>(j) - 1] == -1) : L0 >= 0;
            const bool next = L1 == -1 ? s.columnBubblePressure[static_cast<size_t>(j)] == -1 : L1 >= 0;
            if (here && next && p(0) >= f.pCheckMin) {
                // The two points sit at half and at two thirds of the cell height: rows at 1 and 4
                // give 2.5 and 3.
                CP(kCheckpointBoundary, mid(p(0), p(1)), mid(h(j), h(j + 1)), 1);
                CP(kCheckpointBoundary, third(p(1), p(0)), mid(h(j), h(j + 1)), 1);
            }
        }
        // b. Top edge.
        if (at(s.iBubble, P) == at(s.iDew, P) || j >= at(s.iDew, P - 1) || j <= at(s.iBubble, P - 1)) {
            // The slope in the last row is the upper end condition of the column's spline. It is
            // freed where the column lies outside the dome near the top row, or where the dome has
            // closed there.
            parameterIfInside(kParameterY_x1, P, j);
            CP(kCheckpointOrdinary, mid(p(P), p(P - 1)), h(j), 1);
            CP(kCheckpointOrdinary, third(p(P - 1), p(P)), h(j), 1);
        }
        // c. Bottom edge and the gap at low pressure.
        const int L = at(s.iOuterlowp, j), U = at(s.ihighp, j);
        // Without a gap a single spline spans the column, so the bottom slope is the remaining end
        // condition. Columns under the dome in the top row are left out.
        if (L == -1 && U == -1) {
            if (p(0) >= f.pCheckMin && (j < at(s.iOuterBubble, P) || j > at(s.iOuterDew, P))) {
                parameterIfInside(kParameterY_x1, 0, j);
                CP(kCheckpointOrdinary, mid(p(0), p(1)), h(j), 1);
                CP(kCheckpointOrdinary, third(p(1), p(0)), h(j), 1);
            }
        } else if (L >= 0) {
            // Number of rows in the spline below the gap, cut off by the gap row limit and the
            // table. With L = 4, a limit of 20 and P = 30, r is 5, and the freed slopes are those
            // of rows 4 and 0, the two ends of that lower spline.
            const int r = std::min({L + 1, s.gapRowLimit, P});
            if (r >= 0 && p(r) >= f.pCheckMin) {
                if (L + 1 < s.nStepp && r >= 1) parameterIfInside(kParameterY_x1, r - 1, j);
                parameterIfInside(kParameterY_x1, 0, j);
                CP(kCheckpointOrdinary, mid(p(0), p(1)), h(j), 1);
                CP(kCheckpointOrdinary, third(p(1), p(0)), h(j), 1);
            }
        }
        // d. Upper edge of the gap.
        const bool outerColumn = j >= at(s.iDew, P - 1) || j <= at(s.iBubble, P - 1);
        // Row U is where the spline above the gap starts. Columns outside the dome near the top
        // get this slope even if the row lies below the checked pressures.
        if (U >= 0 && U <= P && (p(U) >= f.pCheckMin || outerColumn)) parameterIfInside(kParameterY_x1, U, j);
        // Repeating the bottom slope from the step above is harmless, because addParameter ignores
        // an entry it already holds.
        if (U < 0 && outerColumn) parameterIfInside(kParameterY_x1, 0, j);
        // e. Where the column meets the dome.
        if (j > 0) {
            // Pressure at which the column meets the dome. The mark -1 for a column without one
            // fails the next test as long as the lower check limit is its default, which is at
            // least 0.
            const double X = s.columnBubblePressure[static_cast<size_t>(j) - 1];
            if (X >= f.pCheckMin) {
                // Lies 0.1 percent above the dome pressure, just outside the two-phase region: 1e6
                // becomes 1.001e6.
                CP(kCheckpointOrdinary, 1.001 * X, h(j), w);
                // The index search takes the pressure by address, so it gets a copy and X stays as
                // it was.
                double probe = X;
                int k = -1;
                s.getPressureIndex(&probe, &k);
                if (j != s.iHcrit && k >= 0 && k <= P) {
                    // Pressures between the dome crossing and the row found, and also the row
                    // below it if there is one. Each row gives one point halfway and one nearer to
                    // the row.
                    std::vector<double> pressures{mid(p(k), X), third(p(k), X)};
                    if (k > 0) {
                        pressures.push_back(mid(p(k - 1), X));
                        pressures.push_back(third(p(k - 1), X));
                    }
                    for (double pp : pressures) {
                        // One enthalpy unit outside the source's saturation line, on the liquid
                        // side for columns left of the critical one and on the vapour side for
                        // those to the right. The critical column belongs to neither side and is
                        // excluded above.
                        const double hh = j < s.iHcrit ? sourceBubble(pp) - 1 : sourceDew(pp) + 1;
                        CP(kCheckpointBoundary, pp, hh, w);
                    }
                }
            }
        }
    }
}

// Frees the cross derivative at the four table corners, and supports each with four points at the
// quarter positions of its corner cell.
void SplineFitPlacement::cornerPass() {
    const int corners[4][2] = {{0, 0}, {P, 0}, {P, H}, {0, H}};
    for (const auto& c : corners) {
        const int i = c[0], j = c[1];
        parameterIfInside(kParameterY_x1x2, i, j, 3);
        // The neighbour towards the inside of the table. For the last row with P = 10 it is 9, and
        // the minimum and maximum below then order the pair as 9 and 10.
        const int i2 = i == 0 ? 1 : P - 1, j2 = j == 0 ? 1 : H - 1;
        const int pl = std::min(i, i2), pu = std::max(i, i2), hl = std::min(j, j2), hu = std::max(j, j2);
        // A cell from 100 to 200 gets its points at 125 and 175.
        const double pA = quarter(p(pl), p(pu)), pB = quarter(p(pu), p(pl));
        const double hA = quarter(h(hl), h(hu)), hB = quarter(h(hu), h(hl));
        CP(kCheckpointOrdinary, pA, hA, 1);
        CP(kCheckpointOrdinary, pA, hB, 1);
        CP(kCheckpointOrdinary, pB, hA, 1);
        CP(kCheckpointOrdinary, pB, hB, 1);
    }
}

// Covers the cell between rows i and i + 1 and between column j and its neighbour on either side.
// Row i + 1 is read, so the caller must pass i < P.
void SplineFitPlacement::denseCell(int i, int j, int otherColumn) {
    static const double lattice[15][2] = {{0, 0.5},     {0.5, 0},     {0.5, 0.5},   {0.25, 0.25}, {0.25, 0.75},
                                          {0.75, 0.25}, {0.75, 0.75}, {0, 0.25},    {0, 0.75},    {0.25, 0},
                                          {0.75, 0},    {0.25, 0.5},  {0.75, 0.5},  {0.5, 0.25},  {0.5, 0.75}};
    // The order of the lattice matters: the first 7 entries form the normal set, and the other 8
    // are added for the dense one.
    const int count = f.superDenseCheckpoints ? 15 : 7;
    for (int k = 0; k < count; ++k) {
        const double u = lattice[k][0], v = lattice[k][1];
        // The enthalpy fraction runs from column j towards the other column, so the same lattice
        // serves cells to the left and to the right: from 300 towards 200, v = 0.25 gives 275.
        CP(kCheckpointOrdinary, p(i) + u * (p(i + 1) - p(i)), h(j) + v * (h(otherColumn) - h(j)), 1);
    }
}

// Walks the rows and places points along the left edge, along the saturation lines and in the
// cells beside the dome. It also frees the enthalpy slopes and cross derivatives where a row ends
// or meets the dome.
void SplineFitPlacement::rowPass() {
    const double w = 1 / f.twoPhaseWeight;
    const int E = f.regionExtension;
    for (int i = 0; i <= P; ++i) {
        // a. Cells at the left edge.
        if (i < P) {
            CP(kCheckpointBoundary, mid(p(i), p(i + 1)), mid(h(0), h(1)), 1);
            CP(kCheckpointBoundary, mid(p(i), p(i + 1)), third(h(1), h(0)), 1);
        }
        CP(kCheckpointBoundary, p(i), mid(h(0), h(1)), 1);
        CP(kCheckpointBoundary, p(i), third(h(1), h(0)), 1);
        // b.
        parameterIfInside(kParameterY_x2, i, 0);
        // c. Saturation lines of the tables themselves.
        if (i < P && p(i) >= f.pCheckMin && p(i + 1) >= f.pCheckMin && i <= s.iPcrit) {
            if (f.superDenseCheckpoints) {
                // Six pressures per row interval, with the upper row left to the next interval:
                // rows at 6 and 12 give 6, 7, 8, 9, 10 and 11.
                for (int k = 0; k < 6; ++k) {
                    const double pp = ((6 - k) * p(i) + k * p(i + 1)) / 6;
                    // The shift of 0.001 moves the point from the saturation line to its
                    // single-phase side. The line comes from the tables, so a point can still fall
                    // inside the source's dome; Optimization_addCheckPoint then withdraws it.
                    CP(kCheckpointBoundary, pp, ownDew(pp) + 0.001, w);
                }
                for (int k = 0; k < 6; ++k) {
                    const double pp = ((6 - k) * p(i) + k * p(i + 1)) / 6;
                    CP(kCheckpointBoundary, pp, ownBubble(pp) - 0.001, w);
                }
            } else {
                // The normal set takes three pressures per interval, at a third, a half and two
                // thirds, on both saturation lines.
                const double pm = mid(p(i), p(i + 1)), pa = third(p(i), p(i + 1)), pb = third(p(i + 1), p(i));
                CP(kCheckpointBoundary, pm, ownDew(pm) + 0.001, w);
                CP(kCheckpointBoundary, pm, ownBubble(pm) - 0.001, w);
                CP(kCheckpointBoundary, pa, ownDew(pa) + 0.001, w);
                CP(kCheckpointBoundary, pb, ownDew(pb) + 0.001, w);
                CP(kCheckpointBoundary, pa, ownBubble(pa) - 0.001, w);
                CP(kCheckpointBoundary, pb, ownBubble(pb) - 0.001, w);
            }
        }
        // d. Dense points next to the dome.
        if (i < P && p(i) >= f.pCheckMin && i <= s.iPcrit + 2) {
            // Tells whether column j belongs to the liquid or the vapour window of the rows around
            // cell row i, so that a window that shifts between rows is covered on both. With E =
            // 0, an outer bubble knot 12 and a bubble knot 14, the liquid columns are 11 to 14.
            const auto inWindows = [&](int j, bool liquid) {
                for (int r = std::max(i - 1, 0); r <= i + 1; ++r) {
                    if (liquid && j >= at(s.iOuterBubble, r) - E - 1 && j <= at(s.iBubble, r)) return true;
                    if (!liquid && j >= at(s.iDew, r) && j <= at(s.iOuterDew, r) + E + 1) return true;
                    // Two rows above the critical row the windows of the critical row itself are
                    // used in addition, which carries the dense points past the top of the dome.
                    if (r == s.iPcrit + 2 && r >= 2) {
                        if (liquid && j >= at(s.iOuterBubble, r - 2) - E && j <= at(s.iBubble, r - 2)) return true;
                        if (!liquid && j >= at(s.iDew, r - 2) && j <= at(s.iOuterDew, r - 2) + E) return true;
                    }
                }
                return false;
            };
            for (int j = 0; j <= H; ++j) {
                // Liquid cells extend to the left and vapour cells to the right, away from the
                // dome in both cases.
                if (j > 0 && inWindows(j, true)) denseCell(i, j, j - 1);
                if (j < H && inWindows(j, false)) denseCell(i, j, j + 1);
            }
        }
        // e. Knots where the row meets the dome.
        const int b = at(s.iBubble, i), d = at(s.iDew, i);
        if (p(i) >= f.pCheckMin && i <= s.iPcrit + 1 && d != b && inFitP(i)) {
            // The splines of the row are split at the bubble and dew knots, so their slopes there
            // are end conditions. Tags 3 and 4 keep them out of level 1.
            if (inFitH(d)) addParameter(kParameterY_x2, i, d, 3);
            if (inFitH(b)) addParameter(kParameterY_x2, i, b, 3);
            if (inFitH(d)) addParameter(kParameterY_x1x2, i, d, 4);
            if (inFitH(b)) addParameter(kParameterY_x1x2, i, b, 4);
        }
        // f. A row whose dome closes at one knot.
        if (p(i) >= f.pCheckMin && b == d && b >= 0 && b <= H &&
            s.columnBubblePressure[static_cast<size_t>(b)] > p(i) + 5e9 && inFitP(i) && inFitH(b)) {
            // One knot serves both sides here, so a single pair of derivatives replaces the two
            // pairs above.
            addParameter(kParameterY_x2, i, b, 3);
            addParameter(kParameterY_x1x2, i, b, 4);
        }
    }
}

// Frees the knot values in the windows beside the dome, from the outer bubble knot to the bubble
// knot and from the dew knot to the outer dew knot. EXTRAPOLATIONMODE decides their start values:
// 0 copies the neighbour, 2 and 3 use splines, and the default 1 keeps what the table holds.
void SplineFitPlacement::domeWindowPass() {
    double** y = f.fitY;
    for (int i = 0; i <= P; ++i) {
        if (!(p(i) >= f.pFitMin)) continue;
        const int ob = at(s.iOuterBubble, i), od = at(s.iOuterDew, i), b = at(s.iBubble, i), d = at(s.iDew, i);
        const bool dome = ob != od;
        for (int j = 0; j <= H; ++j) {
            const bool liquid = j >= ob && j <= b, vapour = j >= d && j <= od;
            if (dome && (liquid || vapour)) {
                parameterIfInside(kParameterY, i, j);
                if (f.extrapolationMode == 0) {
                    // The knot just outside the window supplies the start value for the whole
                    // window on that side.
                    if (liquid && ob - 1 >= 0)
                        y[i][j] = y[i][ob - 1];
                    else if (vapour && od + 1 <= H)
                        y[i][j] = y[i][od + 1];
                }
            } else if (isSentinel(y[i][j])) {
                // Reached for marks that repairInvalidValues had to leave because their row had
                // fewer than two usable values.
                tlog_c("Adding parameter of type \"y\" at p=%g and h=%g, because the value was limited by the "
                       "original property model\n",
                       p(i), h(j));
                parameterIfInside(kParameterY, i, j);
            }
        }
        if (!dome || (f.extrapolationMode != 2 && f.extrapolationMode != 3)) continue;
        // Windows rewritten from splines through the knots outside them.
        const auto rewrite = [&](const std::vector<int>& from, double startSlope, double endSlope, int first,
                                 int last) {
            if (from.size() < 2) return;
            std::vector<double> x, v, second(from.size());
            for (int c : from) {
                x.push_back(h(c));
                v.push_back(y[i][c]);
            }
            NR_spline(x.data(), v.data(), static_cast<int>(x.size()), startSlope, endSlope, second.data());
            // A window may touch the table edge, so its limits are clamped to existing columns.
            for (int j = std::max(first, 0); j <= std::min(last, H); ++j)
                NR_splint_1st(x.data(), v.data(), second.data(), static_cast<int>(x.size()), h(j), &y[i][j],
                              &f.fitY_x2[i][j]);
        };
        // Splits the row into the knots left of the outer bubble knot and right of the outer dew
        // knot. With H = 9, ob = 3 and od = 6 these are 0 to 2 and 7 to 9.
        std::vector<int> below, above;
        for (int j = 0; j <= H; ++j) {
            if (j < ob) below.push_back(j);
            if (j > od) above.push_back(j);
        }
        // Mode 2 draws one spline across the dome through both sides, using the row's own end
        // slopes. The enthalpies stay ascending because the left knots are inserted first.
        if (f.extrapolationMode == 2) {
            std::vector<int> outside = below;
            outside.insert(outside.end(), above.begin(), above.end());
            rewrite(outside, f.fitY_x2[i][0], f.fitY_x2[i][H], ob, b);
            rewrite(outside, f.fitY_x2[i][0], f.fitY_x2[i][H], d, od);
        } else {
            // Mode 3 keeps the phases apart: each window is extrapolated from its own side, with
            // natural ends.
            rewrite(below, kNaturalEnd, kNaturalEnd, ob, b);
            rewrite(above, kNaturalEnd, kNaturalEnd, d, od);
        }
    }
}

// Adds one point per window knot that penalises a pressure slope whose sign differs from that of a
// reference knot two columns outside the window. Sides without such a reference column are
// skipped.
void SplineFitPlacement::signChangePoints() {
    for (int i = 0; i <= P; ++i) {
        const int ob = at(s.iOuterBubble, i), od = at(s.iOuterDew, i);
        if (!(p(i) >= f.pFitMin) || ob == od) continue;
        for (int j = 0; j <= H; ++j) {
            // The type carries the side, and fitModelValue tells the sides apart with a single
            // comparison. The added column index must therefore stay below the distance between
            // the two base values.
            if (j >= ob && j <= at(s.iBubble, i) && ob - 2 >= 0) SP(kCheckpointSignChangeLiquid + ob, i, j);
            if (j >= at(s.iDew, i) && j <= od && od + 2 <= H) SP(kCheckpointSignChangeVapour + od, i, j);
        }
    }
}

// The order matters: repairs come first because the coefficients are computed from the grids, and
// the coefficients come before the passes because they need saturation lines and surface values.
// domeWindowPass may rewrite grid entries afterwards, so the caller computes the coefficients
// again.
void SplineFitPlacement::run() {
    P = s.nStepp - 1;
    H = s.nSteph - 1;
    repairInvalidValues();
    f.extrapolationMode = static_cast<int>(s.numericOptions.count("EXTRAPOLATIONMODE")
                                               ? s.numericOptions["EXTRAPOLATIONMODE"]
                                               : 1);
    s.computeFitCoefficients();
    if (s.numericOptions.count("TWOPHASEWEIGHT")) f.twoPhaseWeight = s.numericOptions["TWOPHASEWEIGHT"];
    columnPass();
    cornerPass();
    rowPass();
    domeWindowPass();
    if (s.textOptions.count("MINIMIZESIGNCHANGES")) signChangePoints();
}

}  // namespace

// ---------------------------------------------------------------- check points

int SplineInterpolationSolver::Optimization_addCheckPoint(int storeOnly, double p, double h, double weight,
                                                          int pointType) {
    // Returns the number of check points held after the call, or 0 when no fit exists. A withdrawn
    // or refused point shows as an unchanged count, not as an error code.
    if (!fitState) return 0;
    SplineFitState& f = *fitState;
    // Asks before anything is evaluated or stored whether that many more points fit. The message
    // appears once per fit, while later calls are refused silently.
    const auto room = [&](int count) {
        if (f.nCheckpoints + count <= f.checkpointCapacity) return true;
        if (!f.checkpointCapacityReported) {
            f.checkpointCapacityReported = true;
            defaultProperties->error_Class("SplineInterpolationSolver::Optimization_addCheckPoint",
                                           "The fit holds its maximum of %d check points; no further check points "
                                           "are placed.\n",
                                           f.checkpointCapacity);
        }
        return false;
    };
    // Fills slot n of all parallel arrays. The value is what the source gave; the target is what
    // the minimiser compares with, and the two differ when normalising.
    const auto store = [&](int n, double value, double target, double sigma, int type,
                           PredefinedPropertyPreconditioning kind) {
        const size_t k = static_cast<size_t>(n);
        f.checkpoint_p[k] = p;
        f.checkpoint_h[k] = h;
        f.checkpoint_value[k] = value;
        f.checkpoint_target[k] = target;
        f.checkpoint_sigma[k] = sigma;
        f.checkpoint_type[k] = type;
        f.checkpoint_kind[k] = kind;
    };
    // Points with indices in place of coordinates must leave here, because the source evaluation
    // and the region tests below would take them for a real pressure and enthalpy.
    if (storeOnly) {
        if (!room(1)) return f.nCheckpoints;
        store(++f.nCheckpoints, 0, 0, weight, pointType, f.fitPropertyType);
        return f.nCheckpoints;
    }
    const double F = numericOptions.count("SIGMAFIXFACTOR") ? numericOptions["SIGMAFIXFACTOR"] : 10000.0;
    const auto* record = static_cast<const RefrigerantProperties*>(sourceObject);
    // One evaluated point; false when it is withdrawn.
    const auto place = [&](double R, int type, PredefinedPropertyPreconditioning kind) {
        const int n = ++f.nCheckpoints;
        double sigma = weight;
        if (!f.noSigFix) {
            const double V = Value(p, h, 1, f.fitPropertyType);
            // The spread grows with the deviation of the start table, so no single bad point
            // dominates the fit. With F = 10000, R = 400, V = 400.1 and weight 1 it is 1000 + 400
            // = 1400; the scaled deviation 0.1 / 1400 stays below 1 / F. With NOSIGFIX the weight
            // itself is the spread.
            sigma = (F * std::fabs(V - R) + std::fabs(R)) * weight;
        }
        // Normalised models are divided by the source value, so their target is 1 for each point.
        // That is also why a source value of 0 makes the point unusable below.
        store(n, R, f.normalize ? 1.0 : R, sigma, type, kind);
        const bool unusable = isSentinel(R) || (f.normalize && R == 0);
        if (unusable)
            defaultProperties->error_Class(
                "SplineInterpolationSolver::Optimization_addCheckPoint",
                "Removing checkpoint, because the function value could not be calculated at p=%g and h=%g\n", p, h);
        // Strict comparisons keep points that lie exactly on a saturation line.
        const bool twoPhase = record && h > record->h_bubble && h < record->h_dew;
        const bool outside = h > hKnotLast || h < hKnotFirst || p > pKnotLast || p < pKnotFirst ||
                             h > f.hCheckMax || h < f.hCheckMin || p > f.pCheckMax || p < f.pCheckMin;
        if (unusable || twoPhase || outside) {
            // Lowering the count is all it takes to withdraw the point; the next one overwrites
            // the slot.
            f.nCheckpoints = n - 1;
            return false;
        }
        return true;
    };
    const double* xi = sourceXi;
    if (sphFundamental && f.fitPropertyType == PRECONDITIONING_SPECIFIC_ENTROPY) {
        // Reserves space for the whole group, so the capacity cannot cut it in the middle.
        if (!room(5)) return f.nCheckpoints;
        const int first = f.nCheckpoints;
        const double s = Vedur_PropertyPreconditioning(f.fitPropertyFunction(p, h, xi, sourceObject),
                                                       f.fitPropertyType);
        bool kept = place(s, pointType, PRECONDITIONING_SPECIFIC_ENTROPY);
        const double T = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, xi, sourceObject);
        // The call stands left of the && so that each property is placed and tested even after an
        // earlier one has failed.
        kept = place(T, kCheckpointDerivedTemperature, PRECONDITIONING_TEMPERATURE) && kept;
        const double d = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, xi, sourceObject);
        // Density enters as its reciprocal, the specific volume; heat capacity is inverted in the
        // same way below.
        kept = place(1 / d, kCheckpointDerivedReciprocal, PRECONDITIONING_DENSITY) && kept;
        const double cp = Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_phxi(p, h, xi, sourceObject);
        kept = place(1 / cp, kCheckpointDerivedReciprocal, PRECONDITIONING_SPECIFIC_HEAT_CAPACITY) && kept;
        const double beta =
            Vedur_VLEFluidObjectFunctions_isobaricThermalExpansionCoefficient_phxi(p, h, xi, sourceObject);
        // The offset of 0.1 keeps the reciprocal finite where the expansion coefficient is 0,
        // which then gives 10.
        kept = place(1 / (beta + 0.1), kCheckpointDerivedReciprocal, PRECONDITIONING_EXPANSION_COEFFICIENT) && kept;
        // A withdrawn point takes its whole group with it, so that the five
        // properties of every group stay together.
        if (!kept) f.nCheckpoints = first;
        return f.nCheckpoints;
    }
    if (!room(1)) return f.nCheckpoints;
    const double R = Vedur_PropertyPreconditioning(f.fitPropertyFunction(p, h, xi, sourceObject), f.fitPropertyType);
    place(R, pointType, f.fitPropertyType);
    return f.nCheckpoints;
}

// ---------------------------------------------------------------- model

void SplineInterpolationSolver::computeFitCoefficients() {
    // Turns the grids into the cell coefficients of the surface. It also rewrites derivative
    // entries of the grids, so code that needs the earlier slopes must keep a copy or set them
    // again.
    SplineFitState& f = *fitState;
    NR_splin2_coefficients(Knotsp.data(), Knotsh.data(), f.fitY, nStepp, nSteph, gapRowLimit,
                           columnBubblePressure.data(), columnDewPressure.data(), ihighp.data(), iOuterlowp.data(),
                           iBubble.data(), iDew.data(), f.fitY_x1, f.fitY_x2, f.fitY_x1x2, 1, f.fitCMatrix);
}

// Model value of check point k on the current coefficients. The kind stored with the point selects
// the property, which lets one entropy surface be compared with temperature, volume and the other
// derived quantities.
double SplineInterpolationSolver::fitModelValue(int k) const {
    const SplineFitState& f = *fitState;
    const size_t n = static_cast<size_t>(k);
    const int type = f.checkpoint_type[n];
    if (isSignChange(type)) {
        // These two slots hold the grid indices that signChangePoints stored as floating-point
        // numbers.
        const int r = static_cast<int>(f.checkpoint_p[n]), c = static_cast<int>(f.checkpoint_h[n]);
        const int reference = type < kCheckpointSignChangeVapour ? iOuterBubble[static_cast<size_t>(r)] - 2
                                                                 : iOuterDew[static_cast<size_t>(r)] + 2;
        // Zero while both slopes have the same sign, and their product's size otherwise: slopes 2
        // and 3 give 0, slopes 2 and -3 give 6. Its target is 0.
        return std::max(0.0, -f.fitY_x1[r][reference] * f.fitY_x1[r][c]);
    }
    return Value(f.checkpoint_p[n], f.checkpoint_h[n], 1, f.checkpoint_kind[n]);
}

// Writes the trial vector into the tables, evaluates the model at the check points and
// differentiates it with central differences. Points and types come from the fit state, so the
// unnamed arguments are ignored. Each active parameter costs three coefficient computations, which
// dominates the run time.
int SplineInterpolationSolver::myResidualFunction(double*, double*, int nData, double* a, int* tag, int*,
                                                  double** model, double*** dModel, int, int level) {
    SplineFitState& f = *fitState;
    const int n = f.nParameters;
    const auto entry = [&](int i) -> double& { return *f.parameterPointers[static_cast<size_t>(i)]; };
    // The tag argument may mark a parameter as held because it has no influence; the tag in the
    // state still tells its real level. markInactive uses the real one, so a held parameter keeps
    // its value and does not turn into a natural end.
    const auto realTag = [&](int i) { return f.tags[static_cast<size_t>(i)]; };
    const auto markInactive = [&] {
        if (!f.useNormalSplines) return;
        for (int i = 1; i <= n; ++i)
            if (realTag(i) > level) entry(i) = kNaturalEnd;
    };
    // A trial that is not a number (a singular elimination) never reaches
    // the tables: its model is not a number, so the minimiser rejects it.
    for (int i = 1; i <= n; ++i)
        if (std::isnan(a[i]) || std::isinf(a[i])) {
            for (int k = 1; k <= nData; ++k) (*model)[k] = std::nan("");
            return -1;
        }
    // Steps are taken from the entries still in the tables, so this loop has to run before the
    // trial overwrites them.
    std::vector<double> step(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i)
        step[static_cast<size_t>(i)] = splineFitParameterStep(
            entry(i), n, f.fitPropertyType == PRECONDITIONING_SPECIFIC_ENTROPY && realTag(i) == 1);
    for (int i = 1; i <= n; ++i) entry(i) = a[i];
    // Has to follow the copy, because the trial vector also holds slopes for parameters that are
    // inactive at this level.
    markInactive();
    computeFitCoefficients();
    // Sign-change points have a stored value of 0, so they must not be divided by it.
    const auto norm = [&](int k) {
        return isSignChange(f.checkpoint_type[static_cast<size_t>(k)]) ? 1.0 : f.checkpoint_norm[k];
    };
    std::vector<double> base(static_cast<size_t>(nData) + 1), plus(static_cast<size_t>(nData) + 1);
    // The undisturbed model is saved now, because the loop below changes the tables for each
    // derivative.
    for (int k = 1; k <= nData; ++k) base[static_cast<size_t>(k)] = fitModelValue(k);
    for (int i = 1; i <= n; ++i) {
        // Leaves the derivatives of this parameter untouched, so the caller must not read them as
        // results unless it cleared them first.
        if (tag[i] > level) continue;
        const double d = step[static_cast<size_t>(i)];
        // The entry moves by +d, then -2d, then +d back to its start: 400 with d = 0.2 is
        // evaluated at 400.2 and 399.8, and the difference is divided by 0.4.
        entry(i) += d;
        // Set again before each evaluation, since computing the coefficients rewrites derivative
        // entries.
        markInactive();
        computeFitCoefficients();
        for (int k = 1; k <= nData; ++k) plus[static_cast<size_t>(k)] = fitModelValue(k);
        entry(i) -= 2 * d;
        if (std::isnan(entry(i))) {
            defaultProperties->error_Class("SplineInterpolationSolver::myResidualFunction",
                                           "One parameter is equal to infinity. Aborting calculation.");
            // The flag tells runFitLevel to stop iterating, which the return value alone would not
            // do for its direct call.
            f.aborted = true;
            // A model that is not a number makes the minimiser reject this trial.
            for (int k = 1; k <= nData; ++k) (*model)[k] = std::nan("");
            return -1;
        }
        markInactive();
        computeFitCoefficients();
        for (int k = 1; k <= nData; ++k)
            (*dModel)[i][k] = (plus[static_cast<size_t>(k)] - fitModelValue(k)) / (2 * d) / norm(k);
        entry(i) += d;
        computeFitCoefficients();
    }
    for (int k = 1; k <= nData; ++k) (*model)[k] = base[static_cast<size_t>(k)] / norm(k);
    return 0;
}

// ---------------------------------------------------------------- debug tables

void SplineInterpolationSolver::writeFitDebugTables() const {
    const SplineFitState& f = *fitState;
    // Index data may hold -1 or another index without a knot; such a cell is written as 0.
    const auto knot = [](const std::vector<double>& knots, int k) {
        return k >= 0 && static_cast<size_t>(k) < knots.size() ? knots[static_cast<size_t>(k)] : 0.0;
    };
    {
        // The names are fixed and relative to the working directory, so with several tables in one
        // run the files of the last fit remain.
        std::ofstream out("SplineVisualizationOriginal.csv", std::ios::trunc);
        if (out) {
            out << "p\tbubbleEnthalpy_2DSpline\tdewEnthalpy_2DSpline\n";
            // Samples 50 pressures per row interval: k = 125 is interval 2 at 25/50, its middle.
            // The last row starts no interval and ends the loop.
            for (int k = 0; k < 50 * nStepp; ++k) {
                const int i = k / 50;
                if (i >= nStepp - 1) break;
                const double p = Knotsp[static_cast<size_t>(i)] +
                                 (k % 50) * (Knotsp[static_cast<size_t>(i) + 1] - Knotsp[static_cast<size_t>(i)]) / 50;
                RefrigerantProperties* r = defaultProperties;
                // This method is const while the saturation functions are called on a non-const
                // solver, hence the cast.
                SplineInterpolationSolver* self = const_cast<SplineInterpolationSolver*>(this);
                out << p << "\t" << self->h_bubble_pxi(p, sourceXi, r) << "\t" << self->h_dew_pxi(p, sourceXi, r)
                    << "\n";
                // The dome is closed above the critical pressure, so the curves end shortly after
                // it.
                if (p > pCrit + 50000) break;
            }
        }
    }
    {
        std::ofstream out("SplineVisualization.csv", std::ios::trunc);
        if (out) {
            out << "Knotsp\tbubbleEnthalpy_2DSpline\tdewEnthalpy_2DSpline\tKnotsh[iOuterBubble]\tKnotsh[iBubble]\t"
                   "Knotsh[iDew]\tKnotsh[iOuterDew]\n";
            for (int i = 0; i < nStepp; ++i) {
                const size_t r = static_cast<size_t>(i);
                out << Knotsp[r] << "\t" << bubbleEnthalpy_2DSpline[r] << "\t" << dewEnthalpy_2DSpline[r] << "\t"
                    << knot(Knotsh, iOuterBubble[r]) << "\t" << knot(Knotsh, iBubble[r]) << "\t"
                    << knot(Knotsh, iDew[r]) << "\t" << knot(Knotsh, iOuterDew[r]) << "\n";
            }
        }
    }
    {
        std::ofstream out("SplineVisualization2.csv", std::ios::trunc);
        if (out) {
            out << "checkpoint_p\tcheckpoint_h\n";
            // Sign-change points appear in these rows with their grid indices in place of pressure
            // and enthalpy.
            for (int k = 1; k <= f.nCheckpoints; ++k)
                out << f.checkpoint_p[static_cast<size_t>(k)] << "\t" << f.checkpoint_h[static_cast<size_t>(k)]
                    << "\n";
        }
    }
    {
        std::ofstream out("SplineVisualization3.csv", std::ios::trunc);
        if (out) {
            out << "x1_FreeParameterY\tx2_FreeParameterY\t"
                   "x1_FreeParameterY_x1\tx2_FreeParameterY_x1\t"
                   "x1_FreeParameterY_x2\tx2_FreeParameterY_x2\t"
                   "x1_FreeParameterY_x1x2\tx2_FreeParameterY_x1x2\t"
                   "checkpoint_x1_\tcheckpoint_x2_\t"
                   "ihighp_x1_\tihighp_x2_\t"
                   "iOuterhighp_x1_\tiOuterhighp_x2_\t"
                   "ilowp_x1_\tihighp_x2_\t"
                   "iOuterlowp_x1_\tiOuterlowp_x2_"
                << "\n";
            std::vector<int> byKind[4];
            // Groups the parameters by kind, because each kind has its own pair of columns in the
            // table.
            for (int i = 1; i <= f.nParameters; ++i) byKind[f.parameterKind[static_cast<size_t>(i)]].push_back(i);
            const int R = std::max({nStepp, f.nCheckpoints, static_cast<int>(byKind[0].size()),
                                    static_cast<int>(byKind[1].size()), static_cast<int>(byKind[2].size())});
            const std::vector<int>* columns[4] = {&ihighp, &iOuterhighp, &ilowp, &iOuterlowp};
            for (int r = 1; r <= R; ++r) {
                for (const auto& list : byKind) {
                    if (static_cast<size_t>(r) <= list.size()) {
                        const size_t k = static_cast<size_t>(list[static_cast<size_t>(r) - 1]);
                        out << knot(Knotsp, f.parameterRow[k]) << "\t" << knot(Knotsh, f.parameterColumn[k]) << "\t";
                    } else {
                        // The lists differ in length; empty cells keep the following columns in
                        // place once a list has run out.
                        out << "\t\t";
                    }
                }
                if (r <= f.nCheckpoints)
                    out << f.checkpoint_p[static_cast<size_t>(r)] << "\t" << f.checkpoint_h[static_cast<size_t>(r)]
                        << "\t";
                else
                    out << "\t\t";
                if (r < nSteph) {
                    const int j = r - 1;
                    for (int a = 0; a < 4; ++a) {
                        const int index = (*columns[a])[static_cast<size_t>(j)];
                        if (index < 0 || index >= nStepp) {
                            out << "\t\t";
                        } else {
                            out << Knotsp[static_cast<size_t>(index)] << "\t" << Knotsh[static_cast<size_t>(j)];
                            if (a < 3) out << "\t";
                        }
                    }
                } else {
                    out << "\t\t\t\t\t\t\t";
                }
                out << "\n";
            }
        }
    }
    {
        std::ofstream out("SplineVisualization_3dcheckpoint.csv", std::ios::trunc);
        if (out) {
            out << "x1\tx2\tx3\n";
            for (int k = 1; k <= f.nCheckpoints; ++k)
                out << f.checkpoint_p[static_cast<size_t>(k)] << "\t" << f.checkpoint_h[static_cast<size_t>(k)] << "\t"
                    << f.checkpoint_value[static_cast<size_t>(k)] << "\n";
        }
    }
}

// ---------------------------------------------------------------- one fit

namespace {

// The 1-based matrices of one fit, released with it.
struct FitMatrix {
    double** m;
    long rows, cols;
    // The matrices run from 1 to r and 1 to c, so both sizes must be at least 1. The destructor
    // needs the same bounds, which is why the sizes are stored.
    FitMatrix(long r, long c) : m(nrutil::matrix(1, r, 1, c)), rows(r), cols(c) {}
    ~FitMatrix() { nrutil::free_matrix(m, 1, rows, 1, cols); }
    // A copy would release the same matrix twice.
    FitMatrix(const FitMatrix&) = delete;
    FitMatrix& operator=(const FitMatrix&) = delete;
};

}  // namespace

void SplineInterpolationSolver::OptimizeSplineSurface(double** y, double** y_x1, double** y_x2, double** y_x1x2,
                                                      CMatrix* cMatrix, SplineSourceFunction fn,
                                                      PredefinedPropertyPreconditioning preconditioning) {
    // A new state replaces that of the previous fit. It stays after the return, so check points,
    // chi-squared values and step counts can still be read.
    fitState = std::make_shared<SplineFitState>();
    SplineFitState& f = *fitState;
    const auto number = [&](const char* key, double fallback) {
        auto it = numericOptions.find(key);
        return it == numericOptions.end() ? fallback : it->second;
    };
    // The range test comes before the cast, because converting an infinite or huge number to int
    // is undefined. A value of 12.7 becomes 12, and 1e12 gives the fallback.
    const auto integer = [&](const char* key, int fallback) {
        const double v = number(key, fallback);
        return std::isfinite(v) && std::fabs(v) < 1e9 ? static_cast<int>(v) : fallback;
    };
    // 1. Settings.
    f.useNormalSplines = textOptions.count("USENORMALSPLINES") > 0;
    f.noSigFix = textOptions.count("NOSIGFIX") > 0;
    f.normalize = textOptions.count("NORMALIZE") > 0;
    f.regionExtension = integer("REGIONEXTENSION", 0);
    f.superDenseCheckpoints = textOptions.count("SUPERDENSECHECKPOINTS") > 0;
    f.lambdaReduction1 = number("LAMBDAREDUCTION1", 0.5);
    f.lambdaReduction2 = number("LAMBDAREDUCTION2", 0.1);
    f.iterMin = integer("ITERMIN", 10);
    f.iterMax1 = integer("ITERMAX1", 18);
    f.iterMax2 = integer("ITERMAX2", 28);
    f.startIter = integer("STARTITER", 2);
    f.sigmaFixFactor = number("SIGMAFIXFACTOR", 10000);
    f.checkpointCapacity = fitCheckpointCapacity;
    f.parameterCapacity = fitParameterCapacity;

    // 2. The surface; state limitation and the cap are off until the end.
    f.fitY = y;
    f.fitY_x1 = y_x1;
    f.fitY_x2 = y_x2;
    f.fitY_x1x2 = y_x1x2;
    f.fitCMatrix = cMatrix;
    f.fitPropertyFunction = fn;
    f.fitPropertyType = preconditioning;
    FitScope scope(*this);
    // One extra slot, because parameters count from 1; a negative capacity is treated as 0.
    const size_t parameterRoom = static_cast<size_t>(std::max(f.parameterCapacity, 0)) + 1;
    f.parameterPointers.assign(parameterRoom, nullptr);
    f.tags.assign(parameterRoom, 0);
    f.parameterKind.assign(parameterRoom, 0);
    f.parameterRow.assign(parameterRoom, 0);
    f.parameterColumn.assign(parameterRoom, 0);

    // 3. Regions.
    const double pSpan = pKnotLast - pKnotFirst, hSpan = hKnotLast - hKnotFirst;
    // The regions reach 0.1 percent of the span beyond the knots, so rounding cannot drop the
    // edges. Knots from 1e5 to 1e7 give 90100 to 10009900. The lower pressure limit does not go
    // below 0.
    f.pCheckMin = f.pFitMin = std::max(0.0, pKnotFirst - 0.001 * pSpan);
    f.pCheckMax = f.pFitMax = pKnotLast + 0.001 * pSpan;
    f.hCheckMin = f.hFitMin = hKnotFirst - 0.001 * hSpan;
    f.hCheckMax = f.hFitMax = hKnotLast + 0.001 * hSpan;
    // The region for check points and the region for parameters can be narrowed separately.
    f.pCheckMin = number("PCHECKMIN", f.pCheckMin);
    f.pCheckMax = number("PCHECKMAX", f.pCheckMax);
    f.hCheckMin = number("HCHECKMIN", f.hCheckMin);
    f.hCheckMax = number("HCHECKMAX", f.hCheckMax);
    f.pFitMin = number("PFITMIN", f.pFitMin);
    f.pFitMax = number("PFITMAX", f.pFitMax);
    f.hFitMin = number("HFITMIN", f.hFitMin);
    f.hFitMax = number("HFITMAX", f.hFitMax);

    // 4. Check points.
    const size_t pointRoom = static_cast<size_t>(std::max(f.checkpointCapacity, 0)) + 1;
    for (auto* v : {&f.checkpoint_p, &f.checkpoint_h, &f.checkpoint_value, &f.checkpoint_target, &f.checkpoint_sigma})
        v->assign(pointRoom, 0.0);
    f.checkpoint_type.assign(pointRoom, 0);
    f.checkpoint_kind.assign(pointRoom, preconditioning);
    f.ones.assign(pointRoom, 1.0);
    // Points straight into one of the vectors just sized, so those vectors must not be resized
    // while the fit uses it.
    f.checkpoint_norm = f.normalize ? f.checkpoint_value.data() : f.ones.data();
    f.nCheckpoints = 0;

    // 5.-6. Placement and the coefficients of the start table.
    SplineFitPlacement(*this, f).run();
    // Repeats the computation done inside run(), because the passes may have changed knot values
    // since.
    computeFitCoefficients();

    // 7. Parameter vector.
    const int n = f.nParameters;
    std::vector<double> a(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) a[static_cast<size_t>(i)] = *f.parameterPointers[static_cast<size_t>(i)];
    // Has to be set before the first level, because the minimiser reaches this solver through it.
    // FitScope clears it again.
    sSolver = this;

    // 8.
    if (textOptions.count("OUTPUTDEBUGTABLES")) writeFitDebugTables();

    // 9. Property factor of the spreads.
    double factor = 1;
    if (preconditioning == PRECONDITIONING_SPECIFIC_HEAT_CAPACITY) factor = 1e-4;
    if (preconditioning == PRECONDITIONING_COMPRESSIBILITY) factor = 1e8;
    if (preconditioning == PRECONDITIONING_EXPANSION_COEFFICIENT) factor = 10;
    if (!f.normalize && textOptions.count("NOSIGMAFIX"))
        for (int k = 1; k <= f.nCheckpoints; ++k) f.checkpoint_sigma[static_cast<size_t>(k)] *= factor;

    // Renews the spreads from the current table: a surface value of 410 against a source value of
    // 400 with factor 10000 gives 100400. Sign-change points keep their tiny spread because they
    // have no source value.
    const auto recomputeSigmas = [&](bool unitSigmas) {
        for (int k = 1; k <= f.nCheckpoints; ++k) {
            const size_t q = static_cast<size_t>(k);
            if (isSignChange(f.checkpoint_type[q])) continue;
            const double v = Value(f.checkpoint_p[q], f.checkpoint_h[q], 1, f.fitPropertyType);
            f.checkpoint_sigma[q] = unitSigmas ? 1.0
                                               : std::fabs(v - f.checkpoint_value[q]) * f.sigmaFixFactor +
                                                     std::fabs(f.checkpoint_value[q]);
        }
    };
    // 10. A table that held values the source failed to supply starts with
    // natural spline ends.
    if (f.invalidValueMet) {
        for (int i = 1; i <= n; ++i)
            if (f.tags[static_cast<size_t>(i)] > 1) *f.parameterPointers[static_cast<size_t>(i)] = kNaturalEnd;
        for (int i = 0; i < nStepp; ++i) y_x2[i][0] = y_x2[i][nSteph - 1] = kNaturalEnd;
        for (int j = 0; j < nSteph; ++j) y_x1[nStepp - 1][j] = kNaturalEnd;
        // Replaces the natural-end marks by real slopes derived from the values, which is why the
        // parameter vector is read again right after it.
        computeFitCoefficients();
        for (int i = 1; i <= n; ++i)
            if (f.tags[static_cast<size_t>(i)] > 1)
                a[static_cast<size_t>(i)] = *f.parameterPointers[static_cast<size_t>(i)];
        recomputeSigmas(f.noSigFix);
    }

    // 11.
    for (int k = 1; k <= f.nCheckpoints; ++k) {
        int& type = f.checkpoint_type[static_cast<size_t>(k)];
        if (type <= kCheckpointBoundary || type == kCheckpointDerivedReciprocal) type = kCheckpointOrdinary;
    }

    // 12.-13. Levels.
    f.endIter = integer("ENDITER", 2);
    tlog_c("The fitting problem has \n\t%d independent parameters,\n\t%d measurement points,\n\tand has %d stages.\n",
           n, f.nCheckpoints, f.endIter - f.startIter + 1);
    // Without parameters or points the 1-based matrices would have no elements, so the fit is
    // skipped and the table stays as placed.
    if (n > 0 && f.nCheckpoints > 0) {
        FitMatrix covar(n, n), alpha(n, n);
        std::vector<int> fitTags(static_cast<size_t>(n) + 1);
        for (int level = f.startIter; level <= f.endIter; ++level) {
            runFitLevel(level, a, fitTags, covar.m, alpha.m, recomputeSigmas);
            ++f.stages;
        }
    }
    // 14. The scope restores state limitation and the cap; the parameter
    // storage goes, the check points stay.
    f.parameterPointers.assign(1, nullptr);
}

void SplineInterpolationSolver::runFitLevel(int level, std::vector<double>& a, std::vector<int>& fitTags,
                                            double** covar, double** alpha,
                                            const std::function<void(bool)>& recomputeSigmas) {
    // Runs one level of the iteration: it decides which parameters move, lets the minimiser work,
    // and then rebuilds the tables from a copy plus the accepted parameters. The vector a carries
    // the result on to the next level.
    SplineFitState& f = *fitState;
    const int n = f.nParameters;
    const auto entry = [&](int i) -> double& { return *f.parameterPointers[static_cast<size_t>(i)]; };
    std::clock_t previous = std::clock();
    tlog_c("Iteration Level %d\n", level);
    // The argument 1 admits tag 1 alone. The argument 10 admits the placement tags 1 to 4 but
    // stays far below kHeldTag, so held parameters remain excluded.
    const int levelArgument = level <= 1 ? 1 : 10;
    if (level >= 2) {
        for (int k = 1; k <= f.nCheckpoints; ++k)
            if (f.checkpoint_type[static_cast<size_t>(k)] == kCheckpointDerivedReciprocal)
                f.checkpoint_type[static_cast<size_t>(k)] = kCheckpointOrdinary;
        // During level 1 the derivatives came from the splines, not from the vector, so their
        // current grid values are the better start.
        for (int i = 1; i <= n; ++i)
            if (f.tags[static_cast<size_t>(i)] > 1) a[static_cast<size_t>(i)] = entry(i);
        // With tag 1 for all parameters, none is treated as inactive any more and each of them
        // enters the count of fitted parameters below.
        if (f.endIter == 2)
            for (int i = 1; i <= n; ++i) f.tags[static_cast<size_t>(i)] = 1;
        // From the third level on the spreads follow the table that the level before has produced.
        if (level >= 3) recomputeSigmas(false);
    }
    f.aborted = false;
    // Fallback for entries of a that are not finite when the level ends.
    std::vector<double> levelStart(a);
    // The grids as the level starts: every evaluation rewrites their
    // derivative entries, so the level ends from this copy.
    std::vector<std::vector<double>> snapshot;
    for (double** grid : {f.fitY, f.fitY_x1, f.fitY_x2, f.fitY_x1x2})
        for (int i = 0; i < nStepp; ++i) snapshot.emplace_back(grid[i], grid[i] + nSteph);

    // Parameters without influence on any counted point are held fixed: the
    // curvature matrix would have a zero row for them.
    for (int i = 1; i <= n; ++i) fitTags[static_cast<size_t>(i)] = f.tags[static_cast<size_t>(i)];
    {
        FitMatrix derivatives(n, f.nCheckpoints);
        std::vector<double> model(static_cast<size_t>(f.nCheckpoints) + 1);
        double* modelVector = model.data();
        // myResidualFunction skips parameters above the level, and it returns early on a trial
        // that is not a number, so the matrix must start from zero.
        for (int i = 1; i <= n; ++i)
            for (int k = 1; k <= f.nCheckpoints; ++k) derivatives.m[i][k] = 0;
        // One direct evaluation, outside the minimiser, supplies the derivatives. If it rejects
        // the start vector, the derivatives stay 0, each active parameter is held below and the
        // level ends without a step.
        myResidualFunction(f.checkpoint_p.data(), f.checkpoint_h.data(), f.nCheckpoints, a.data(), fitTags.data(),
                           f.checkpoint_type.data(), &modelVector, &derivatives.m, n, levelArgument);
        // The diagonal of the curvature matrix; a parameter whose entry is
        // zero at double precision (relative to the largest) has no
        // influence the minimiser could resolve.
        std::vector<double> curvature(static_cast<size_t>(n) + 1, 0.0);
        double largest = 0;
        for (int i = 1; i <= n && !f.aborted; ++i) {
            if (fitTags[static_cast<size_t>(i)] > levelArgument) continue;
            double sum = 0;
            for (int k = 1; k <= f.nCheckpoints; ++k) {
                if (!isCounted(f.checkpoint_type[static_cast<size_t>(k)])) continue;
                // The derivative is measured in units of the spread, as in chi-squared: a
                // derivative of 2 with a spread of 4 adds 0.25.
                const double d = derivatives.m[i][k] / f.checkpoint_sigma[static_cast<size_t>(k)];
                sum += d * d;
            }
            curvature[static_cast<size_t>(i)] = sum;
            if (std::isfinite(sum)) largest = std::max(largest, sum);
        }
        for (int i = 1; i <= n && !f.aborted; ++i) {
            if (fitTags[static_cast<size_t>(i)] > levelArgument) continue;
            const double c = curvature[static_cast<size_t>(i)];
            // The negated comparison also holds a parameter when the largest entry is 0. The
            // factor 1e-24 applies to squares and means a relative sensitivity of 1e-12.
            if (!std::isfinite(c) || !(c > 1e-24 * largest)) fitTags[static_cast<size_t>(i)] = kHeldTag;
        }
    }
    int fitted = 0;
    for (int i = 1; i <= n; ++i) fitted += fitTags[static_cast<size_t>(i)] == 1;

    int steps = 0;
    if (fitted > 0 && !f.aborted) {
        MrqminContext context;
        // By the Numerical Recipes convention a negative alamda asks the first call to initialise
        // its work data and the damping.
        double chisq = 0, alamda = -1;
        const auto step = [&] {
            return mrqmin_2D(context, f.checkpoint_p.data(), f.checkpoint_h.data(), f.checkpoint_target.data(),
                             f.checkpoint_sigma.data(), f.nCheckpoints, a.data(), f.lambdaReduction1,
                             f.lambdaReduction2, fitTags.data(), f.checkpoint_type.data(), n, levelArgument, covar,
                             alpha, &chisq, &myCResidualFunction, &alamda);
        };
        // The first call already counts as a step. If it fails, nothing is iterated and the level
        // closes with the start parameters.
        if (step() == 0) {
            steps = 1;
            f.chiSquares.push_back(chisq);
            f.startAlamda.push_back(alamda);
            const bool last = level == f.endIter;
            // The last level has its own step limit, by default 28 against 18 for the levels
            // before it.
            const int limit = last ? f.iterMax2 : f.iterMax1;
            int stagnation = 0;
            while (steps < limit && !f.aborted) {
                const std::clock_t now = std::clock();
                tlog_c("%s %2d %17s %10e %10s %9e %10s %9e\n", "Iteration #", steps, "chi-squared:", chisq,
                       "alamda:", alamda, "delta_t", double(now - previous) / CLOCKS_PER_SEC);
                previous = now;
                const double c0 = chisq;
                if (step() != 0) break;
                ++steps;
                f.chiSquares.push_back(chisq);
                // Relative gain of the step: from 100 to 99.995 it is about 5e-5, below the limit
                // of 1e-4, and counts as stagnation once iterMin steps are done.
                const double r = (c0 - chisq) / chisq;
                if (std::fabs(r) >= 1e-4 || steps < f.iterMin)
                    stagnation = 0;
                else if (std::fabs(r) < 1e-4)
                    ++stagnation;
                // Ends after five weak steps in a row. An unchanged chi-squared with small damping
                // is no reason to stop, because a stronger damping may still find a better trial.
                if (stagnation > 4 && !(r == 0 && alamda < 10.1)) break;
            }
            // By the same convention an alamda of 0 asks for the closing call, which completes the
            // covariance matrix. It is not counted as a step.
            alamda = 0;
            step();
        }
    }
    // Stored for a level without any step as well, so the entries stay aligned with the levels.
    f.stepsPerLevel.push_back(steps);

    // The table takes the last accepted parameters; a vector with an entry
    // that is not a number never stays.
    for (int i = 1; i <= n; ++i)
        if (!std::isfinite(a[static_cast<size_t>(i)]) && a[static_cast<size_t>(i)] != kNaturalEnd)
            a[static_cast<size_t>(i)] = levelStart[static_cast<size_t>(i)];
    {
        // The running row number depends on the same order of grids and rows as the copy above.
        size_t row = 0;
        for (double** grid : {f.fitY, f.fitY_x1, f.fitY_x2, f.fitY_x1x2})
            for (int i = 0; i < nStepp; ++i, ++row) std::copy(snapshot[row].begin(), snapshot[row].end(), grid[i]);
    }
    // Must follow the restored copy, which would otherwise overwrite the accepted values.
    for (int i = 1; i <= n; ++i) entry(i) = a[static_cast<size_t>(i)];
    // Parameters that did not take part in this level go back to natural ends, the condition under
    // which the knot values were fitted.
    if (f.useNormalSplines)
        for (int i = 1; i <= n; ++i)
            if (f.tags[static_cast<size_t>(i)] > levelArgument) entry(i) = kNaturalEnd;
    computeFitCoefficients();
}

// ---------------------------------------------------------------- driver

void SplineInterpolationSolver::OptimizeSplines() {
    // Checks the tables and their index data, opens the source medium if needed, refits the
    // requested properties one by one and rebuilds their cells. Tables that fail the checks are
    // reported and left unchanged.
    const char* function = "SplineInterpolationSolver::OptimizeSplines";
    const size_t P = static_cast<size_t>(std::max(nStepp, 0)), H = static_cast<size_t>(std::max(nSteph, 0));
    const size_t both = std::max(P, H);
    // The sizes are checked first, because the range test further down reads the first nStepp or
    // nSteph entries of these vectors without a check of its own.
    bool indexData = Knotsh.size() > H && Knotsp.size() >= P && iBubble.size() >= P && iDew.size() >= P &&
                     bubbleEnthalpy_2DSpline.size() >= P && dewEnthalpy_2DSpline.size() >= P &&
                     columnBubblePressure.size() >= H && columnDewPressure.size() >= H;
    for (const std::vector<int>* v : {&ihighp, &iOuterlowp, &iOuterhighp, &ilowp, &iOuterBubble, &iOuterDew})
        indexData = indexData && v->size() >= both;
    if (!hasTables() || nStepp < 3 || nSteph < 3 || !indexData) {
        defaultProperties->error_Class(function,
                                       "The spline tables cannot be refined, because the solver has no complete "
                                       "tables with their two-phase index data.\n");
        return;
    }
    // Row and column indices of the tables are used as array indices below.
    const auto inRange = [](const std::vector<int>& v, size_t count, int low, int high) {
        for (size_t k = 0; k < count; ++k)
            if (v[k] < low || v[k] > high) return false;
        return true;
    };
    if (!inRange(iBubble, P, 0, nSteph - 1) || !inRange(iDew, P, 0, nSteph - 1) ||
        !inRange(iOuterBubble, P, 0, nSteph - 1) || !inRange(iOuterDew, P, 0, nSteph - 1) ||
        !inRange(ihighp, H, -1, nStepp - 1) || !inRange(iOuterlowp, H, -1, nStepp - 1)) {
        defaultProperties->error_Class(function, "The spline tables cannot be refined, because their two-phase "
                                                 "index data are not consistent with the grid.\n");
        return;
    }

    // Remembers whether the source object was created here; one that already existed is not
    // destroyed at the end.
    bool opened = false;
    if (!sourceObject) {
        int flags = 5;
        const char* instance = "SplineInterpolationSolver table generation";
        // Tested first, so it decides when both options are set.
        if (textOptions.count("NOTRANSPORTPROPERTIES")) {
            flags = 0;
            instance = "SplineInterpolationSolver table generation (noTransportProperties)";
        } else if (textOptions.count("NOSURFACETENSION")) {
            flags = 1;
            instance = "SplineInterpolationSolver table generation (noSurfaceTension)";
        }
        outsideRegistryLock([&] {
            sourceObject = Vedur_VLEFluid_createExternalObject(sourceMediumName.c_str(), flags, nullptr, 1, instance);
        });
        if (!sourceObject) return;
        opened = true;
    }

    try {
        // The order of the fits: T, d, s, cp, beta, kappa, eta, lambda, w.
        static const int order[kSplineStoredPropertyCount] = {0, 1, 2, 3, 4, 5, 7, 8, 6};
        bool changed = false;
        for (int k : order) {
            // With a fundamental entropy surface the other properties are derived from it, so it
            // is the one table that is fitted.
            if (sphFundamental && k != kSplineEntropyProperty) continue;
            const SplineStoredProperty& property = splineStoredProperties[k];
            if (!textOptions.count(property.optimizeKey)) continue;
            tlog_c("Starting optimization of %s Tables\n", property.logWord);
            CellGrid& surface = this->*property.surface;
            SurfaceKnots& g = knots[k];
            if (!surface || !g) {
                defaultProperties->error_Class(function, "The %s table does not exist and cannot be refined.\n",
                                               property.logWord);
                continue;
            }
            // The packed form would no longer match once a fit changes the knots. It is dropped
            // once, before the first fit, and built again after the last one.
            if (!changed) dropPackedSurfaces();
            changed = true;
            // The fit moves the knot data the surface is built from.
            CMatrix cells = surface.get();
            OptimizeSplineSurface(g.y.get(), g.y1.get(), g.y2.get(), g.y12.get(), &cells, property.source,
                                  property.kind);
            // Rebuilds the cells from the knot data as the fit left it.
            buildSurfaceCells(k);
        }
        if (changed) packSurfaces();
    } catch (const std::bad_alloc&) {
        // By now the unwinding has restored the process switches through FitScope. The surfaces
        // are packed again so that the solver stays usable, and the source object is still
        // released below.
        defaultProperties->error_Class(function, "Not enough memory to refine the spline tables.\n");
        packSurfaces();
    }
    if (opened) {
        void* object = sourceObject;
        // The member is cleared before the object is destroyed, so the solver holds no pointer to
        // a dead object and a later call opens a new one.
        sourceObject = nullptr;
        outsideRegistryLock([&] { Vedur_VLEFluid_destroyExternalObject(object); });
    }
}

}  // namespace Vedur
