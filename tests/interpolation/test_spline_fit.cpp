// Least-squares refinement of spline tables against their source medium
// (OPTIMIZE_ options), on a small WATER table: the fit against the source at
// fresh points, the levels and steps, the placement of check points and
// parameters, the check-point rules, capacities, the debug tables and the
// source object's lifetime.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "framework/Messages.h"
#include "framework/SolverMap.h"
#include "interpolation/SplineTesting.h"
#include "numerics/BicubicGrid.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_spline_fit {

using namespace zelmo_test;
using Vedur::NodeGrid;
using Vedur::SplineFitState;

namespace {

// Both axes are required: the last test gives only a P range and gets a solver without tables. The
// small grid keeps the repeated fits short.
const char* const kSmallWater = "P=[1E5:5E7:12],H=[5E4:3.4E6:20],NSTEPSAT=40,MEDIUMNAME=VEDUR.WATER";

std::unique_ptr<SplineInterpolationSolver> create(const std::string& options) {
    return std::make_unique<SplineInterpolationSolver>("CREATESPLINE", "INTERPOLATION", options, 1, nullptr);
}

// An object of the source medium for reference values, released at the end.
struct Source {
    // The object belongs to this struct and is destroyed with it, so helpers take a Source by
    // reference; a copy would release the same object a second time.
    Source() : object(Vedur_VLEFluid_createExternalObject("VEDUR.WATER", 5, nullptr, 1, "reference")) {}
    ~Source() { Vedur_VLEFluid_destroyExternalObject(object); }
    void* object;
    void saturation(double p, double* hB, double* hD) const {
        // The call fills a full set of properties for both phases; only the two enthalpies are
        // passed on, and the rest land in these locals.
        double d1, p1, s1, T1, d2, p2, s2, T2;
        Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, object, &d1, hB, &p1, &s1, &T1, &d2, hD, &p2, &s2, &T2);
    }
    bool insideDome(double p, double h) const {
        double hB, hD;
        saturation(p, &hB, &hD);
        // Both comparisons are strict, so a state exactly on the bubble or dew line counts as
        // one-phase. The check-point test relies on this when it expects a point at hB to be kept.
        return h > hB && h < hD;
    }
    double T(double p, double h) const { return Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, object); }
};

// Applies options as the medium name would give them.
void setOptions(SplineInterpolationSolver& s, std::initializer_list<const char*> flags,
                std::initializer_list<std::pair<const char*, double>> numbers = {}) {
    // Options are only added or overwritten. Those of an earlier call stay in force, so a test
    // that runs several fits on one solver must erase a flag it no longer wants.
    for (const char* f : flags) s.textOptions[f] = "";
    for (const auto& n : numbers) s.numericOptions[n.first] = n.second;
}

// Knot values and derivatives of a surface.
struct Nodes {
    NodeGrid y, y1, y2, y12;
    Nodes(const SplineInterpolationSolver& s, const Vedur::CellGrid& surface) {
        // The four grids have one entry per knot, with the pressure index first and the enthalpy
        // index second.
        for (NodeGrid* g : {&y, &y1, &y2, &y12}) g->ref() = NR_NewMatrix2D(s.nStepp, s.nSteph);
        // The knot data are read back from the cell coefficients, which lets a test change single
        // knot values and build a surface again with cells().
        NR_getRelevantData(s.Knotsp.data(), s.Knotsh.data(), surface.get(), s.nStepp, s.nSteph, &y.ref(), &y1.ref(),
                           &y2.ref(), &y12.ref());
    }
    Vedur::CellGrid cells(const SplineInterpolationSolver& s) const {
        CMatrix G = nullptr;
        // A new coefficient grid is generated on each call, so one Nodes object can supply several
        // independent surfaces with the same start data, as the rejected-step test needs.
        NR_generateCoefficients(s.Knotsp.data(), s.Knotsh.data(), &G, s.nStepp, s.nSteph, y.get(), y1.get(), y2.get(),
                                y12.get());
        return Vedur::CellGrid(G, s.nStepp, s.nSteph);
    }
};

// The knots of the dome windows of the rows below the critical pressure.
std::vector<std::pair<int, int>> windowKnots(const SplineInterpolationSolver& s) {
    std::vector<std::pair<int, int>> knots;
    for (int i = 0; i <= s.iPcrit; ++i) {
        const size_t r = static_cast<size_t>(i);
        // A row whose outer bubble and outer dew columns coincide has no window, so it is left
        // out.
        if (s.iOuterBubble[r] == s.iOuterDew[r]) continue;
        // Both window ends are inclusive. With outer bubble 5, bubble 7, dew 12 and outer dew 14
        // the row gives columns 5, 6, 7, 12, 13 and 14. One combined condition adds a knot once
        // even where the two windows touch.
        for (int j = 0; j < s.nSteph; ++j)
            if ((j >= s.iOuterBubble[r] && j <= s.iBubble[r]) || (j >= s.iDew[r] && j <= s.iOuterDew[r]))
                knots.emplace_back(i, j);
    }
    return knots;
}

// Fresh one-phase points in the cells around the dome windows (seeded).
std::vector<std::pair<double, double>> freshPointsNearDome(const SplineInterpolationSolver& s, const Source& src) {
    std::mt19937 random(7);
    // The margins keep the pressure strictly between two knots, where the surface is interpolated
    // and not simply read from a knot.
    std::uniform_real_distribution<double> u(0.05, 0.95);
    std::vector<std::pair<double, double>> points;
    for (const auto& knot : windowKnots(s)) {
        const int i = knot.first, j = knot.second;
        // The sampling below reads columns j - 1 and j + 1 and row i + 1, so knots on those edges
        // of the table are skipped. The first pressure row is skipped as well.
        if (i < 1 || j < 1 || j + 1 >= s.nSteph || i + 1 >= s.nStepp) continue;
        for (int n = 0; n < 6; ++n) {
            const double p = s.Knotsp[i] + u(random) * (s.Knotsp[i + 1] - s.Knotsp[i]);
            // The enthalpy is drawn across the two cells on either side of knot j, while the
            // pressure stays in the one interval above row i.
            const double h = s.Knotsh[j - 1] + u(random) * (s.Knotsh[j + 1] - s.Knotsh[j - 1]);
            double hB, hD;
            src.saturation(p, &hB, &hD);
            // States in the dome or within 2000 of its lines are dropped. The saturation lines of
            // the table and of the source may differ a little, and a state between them would
            // compare a one-phase value with a two-phase one.
            if (h > hB - 2000 && h < hD + 2000) continue;
            points.emplace_back(p, h);
        }
    }
    return points;
}

// Value of a surface at (p, h) itself, without the state limitation (as
// the fit evaluates its check points).
double rawValue(SplineInterpolationSolver& s, double p, double h,
                PredefinedPropertyPreconditioning kind = PRECONDITIONING_TEMPERATURE) {
    // The previous setting is put back, not a fixed true, so the helper also works for a caller
    // that has already switched the limitation off.
    const bool limitation = s.stateLimitation;
    s.stateLimitation = false;
    const double v = s.Value(p, h, 1, kind);
    s.stateLimitation = limitation;
    return v;
}

// A message capture that also keeps the log lines.
struct LogCapture : MessageCapture {
    // The base class is constructed first and the level is raised after it. A capture has to exist
    // before the fit whose log lines are counted.
    LogCapture() { Gb_set_debug_level(15); }
};

double largestTemperatureError(const SplineInterpolationSolver& s, const Source& src,
                               const std::vector<std::pair<double, double>>& points) {
    // An empty point list gives 0, which would look like a perfect table, so the caller first
    // asserts that there are enough points.
    double largest = 0;
    for (const auto& x : points)
        largest = std::max(largest, std::fabs(s.Value(x.first, x.second, 1, PRECONDITIONING_TEMPERATURE) -
                                              src.T(x.first, x.second)));
    return largest;
}

// Chi-square of a surface at the counted check points of the last fit.
template <class Surface>
double chiSquare(const SplineFitState& f, Surface value) {
    double sum = 0;
    // The check-point arrays are used from index 1 to nCheckpoints inclusive; entry 0 is not a
    // check point.
    for (int k = 1; k <= f.nCheckpoints; ++k) {
        // Other types are left out of this sum, such as the sign-change points, whose p and h
        // fields hold a row and a column instead of a state.
        if (f.checkpoint_type[k] != 1) continue;
        // The residual is the target minus the scaled table value, divided by the spread. With
        // target 1, table value 303, norm 300 and sigma 0.02 it is (1 - 1.01) / 0.02 = -0.5 and
        // adds 0.25 to the sum.
        const double r = (f.checkpoint_target[k] - value(f.checkpoint_p[k], f.checkpoint_h[k]) / f.checkpoint_norm[k]) /
                         f.checkpoint_sigma[k];
        sum += r * r;
    }
    return sum;
}

bool allCellsFinite(const SplineInterpolationSolver& s, const Vedur::CellGrid& surface) {
    // There is one cell fewer than knots in each direction, and a bicubic cell has 16
    // coefficients. One NaN or infinity among them spoils the whole cell, so all are checked.
    for (int i = 0; i < s.nStepp - 1; ++i)
        for (int j = 0; j < s.nSteph - 1; ++j) {
            const double* c = surface.cell(i, j);
            for (int k = 0; k < 16; ++k)
                if (!std::isfinite(c[k])) return false;
        }
    return true;
}

class SplineFit : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test may alter the tables and options
    // freely. A failed assertion here keeps the test body from running on a solver without tables.
    void SetUp() override {
        solver = create(kSmallWater);
        ASSERT_TRUE(solver->hasTables());
    }
    // Moves the T knot values of the dome windows by dT.
    void perturbWindowTemperatures(double dT) {
        // Only the values y are moved; the derivatives keep their old entries. This gives a
        // surface that is plainly wrong near the dome while the rest of the table still follows
        // the source.
        Nodes n(*solver, solver->TCMatrix);
        for (const auto& k : windowKnots(*solver)) n.y.get()[k.first][k.second] += dT;
        solver->TCMatrix = n.cells(*solver);
        // The solver also keeps a packed copy of its surfaces, which has to be rebuilt once the
        // coefficient grid has been exchanged.
        solver->packSurfaces();
    }
    std::unique_ptr<SplineInterpolationSolver> solver;
    // Declared after the solver and therefore destroyed before it. Tests that lend src.object to
    // the solver set sourceObject back to nullptr, so the solver does not keep a pointer to a
    // released object.
    Source src;
};

// ------------------------------------------------------------------ the fit

TEST_F(SplineFit, PerturbedDomeKnotsAreFittedBackToTheSource) {
    perturbWindowTemperatures(5.0);
    const auto points = freshPointsNearDome(*solver, src);
    ASSERT_GT(points.size(), 30u);
    const double before = largestTemperatureError(*solver, src, points);
    // The start error has to be clearly visible, otherwise the ratio checked after the fit would
    // say nothing.
    ASSERT_GT(before, 0.5);
    // The perturbed surface, kept for the chi-square before the fit.
    Nodes perturbed(*solver, solver->TCMatrix);
    // A separate grid is needed because the fit changes the solver's own T surface, while the
    // chi-square of the start can only be computed once the fit has placed its check points.
    const Vedur::CellGrid start = perturbed.cells(*solver);

    LogCapture capture;
    setOptions(*solver, {"OPTIMIZE_T"});
    solver->OptimizeSplines();

    ASSERT_TRUE(solver->fitState);
    const SplineFitState& f = *solver->fitState;
    // Without options: one level, all parameters fitted, at most 28 steps,
    // the damping starting at 1000 (after the first step 1000 times 0.5, 0.1
    // or 10).
    EXPECT_EQ(f.stages, 1);
    ASSERT_EQ(f.stepsPerLevel.size(), 1u);
    EXPECT_LE(f.stepsPerLevel[0], 28);
    EXPECT_GE(f.stepsPerLevel[0], 2);
    ASSERT_EQ(f.startAlamda.size(), 1u);
    EXPECT_TRUE(f.startAlamda[0] == 500 || f.startAlamda[0] == 100 || f.startAlamda[0] == 10000) << f.startAlamda[0];
    // Levels run from a start level to an end level, both 2 by default, which makes 2 - 2 + 1 = 1
    // stage. ENDITER=1 leaves none, and a start at level 1 gives two.
    EXPECT_EQ(capture.count("Iteration Level 2\n"), 1);
    EXPECT_EQ(capture.count("and has 1 stages.\n"), 1);
    // The step count of a level includes one step without an "Iteration #" line, so 10 steps leave
    // 9 lines.
    EXPECT_EQ(capture.count("Iteration #"), f.stepsPerLevel[0] - 1);

    // Chi-square of the fitted table below that of the start table, both
    // computed here from the check points.
    int ip = 0;
    // Evaluates the kept start grid in the same way as rawValue does the fitted one. The solver
    // can supply the cell indices for both because the fit leaves the knots where they are.
    const auto startValue = [&](double p, double h) {
        double value, dp, dh;
        int i = -1, j = 0;
        // The index functions take pointers, so they get local copies and the evaluation uses
        // whatever p and h they leave there.
        double pl = p, hl = h;
        solver->stateLimitation = false;
        solver->getPressureIndex(&pl, &i);
        solver->getEnthalpyIndex(&hl, &j);
        solver->stateLimitation = true;
        NR_bcu_evaluate(solver->Knotsp.data(), solver->Knotsh.data(), start.get(), i, j, &value, pl, hl, &dp, &dh);
        return value;
    };
    (void)ip;
    const auto fittedValue = [&](double p, double h) { return rawValue(*solver, p, h); };
    const double chiBefore = chiSquare(f, startValue), chiAfter = chiSquare(f, fittedValue);
    // The two sums use the same check points, targets and spreads and differ only in the surface,
    // so their ratio measures the fit alone.
    EXPECT_LT(chiAfter, 0.1 * chiBefore);
    // The table holds the last accepted parameters: its chi-square is the
    // minimiser's last one.
    EXPECT_NEAR(chiAfter, f.chiSquares.back(), 1e-6 * chiAfter);

    // Mixed derivatives have no influence on the surface (they are always
    // recomputed): they are held, and the table stays finite.
    EXPECT_GT(f.parameterCount(Vedur::kParameterY_x1x2), 0);
    EXPECT_GT(f.parameterCount(Vedur::kParameterY), 0);
    // These points were drawn at random and not taken from the fit's check points, so a table that
    // matches only its own check points would not pass.
    const double after = largestTemperatureError(*solver, src, points);
    EXPECT_LT(after, 0.3 * before) << before << " -> " << after;
    EXPECT_TRUE(allCellsFinite(*solver, solver->TCMatrix));
    // Switches back on, source closed, packed copy rebuilt.
    EXPECT_TRUE(solver->stateLimitation);
    // This switch is not a member of the solver. If a fit left it off, the setting would carry
    // over to other solvers and to later tests in the same process.
    EXPECT_EQ(limitiationInPropertyPreconditioning, 1);
    EXPECT_EQ(solver->sourceObject, nullptr);
    EXPECT_TRUE(solver->hasPackedSurfaces());
    // A one-phase state through the record agrees with the surface.
    auto r = newRecord(*solver);
    solver->compute1PProperties_phxi(points[0].first, points[0].second, nullptr, r.get());
    EXPECT_DOUBLE_EQ(r->T, solver->Value(points[0].first, points[0].second, 1, PRECONDITIONING_TEMPERATURE));
}

// Without a level the table keeps its knot values (the coefficients are
// those of the placement, which recomputes the derivatives from the knots).
TEST_F(SplineFit, LevelsBelowTheStartChangeNoKnotValue) {
    // Reads the surface at all knots, row by row, so the two result vectors can be compared index
    // by index.
    const auto probe = [&] {
        std::vector<double> v;
        for (int i = 0; i < solver->nStepp; ++i)
            for (int j = 0; j < solver->nSteph; ++j)
                v.push_back(rawValue(*solver, solver->Knotsp[i], solver->Knotsh[j]));
        return v;
    };
    const std::vector<double> before = probe();
    LogCapture capture;
    // The end level lies below the default start level 2, so check points and parameters are
    // placed but no step is made. Other tests use the same setting to look at the placement alone.
    setOptions(*solver, {"OPTIMIZE_T"}, {{"ENDITER", 1}});
    solver->OptimizeSplines();
    EXPECT_EQ(capture.count("and has 0 stages.\n"), 1);
    EXPECT_EQ(capture.count("Iteration Level"), 0);
    ASSERT_TRUE(solver->fitState);
    EXPECT_EQ(solver->fitState->stages, 0);
    EXPECT_GT(solver->fitState->nParameters, 0);
    const std::vector<double> after = probe();
    // The coefficients are generated anew, so equality holds only up to rounding: a knot value of
    // 300 may move by 3e-7.
    for (size_t k = 0; k < before.size(); ++k) EXPECT_NEAR(after[k], before[k], 1e-9 * std::fabs(before[k])) << k;
}

TEST_F(SplineFit, ARejectedLastStepLeavesTheLastAcceptedTable) {
    perturbWindowTemperatures(3.0);
    // Small damping factors: the model is linear in the parameters, so the
    // steps soon stop lowering chi-square.
    setOptions(*solver, {"OPTIMIZE_T"}, {{"ITERMAX2", 10}, {"LAMBDAREDUCTION1", 1e-3}, {"LAMBDAREDUCTION2", 1e-3}});
    // First run on a copy of the start surface: find a rejected step.
    Nodes start(*solver, solver->TCMatrix);
    solver->TCMatrix = start.cells(*solver);
    solver->OptimizeSplines();
    // Taken as a copy, because the second run below produces its own chi-square list.
    const std::vector<double> chi = solver->fitState->chiSquares;
    // A rejected step repeats the chi-square of the step before it. The loop keeps the last such
    // index: for 9, 4, 4, 3, 3 it ends with 4.
    int rejected = -1;
    for (size_t k = 1; k < chi.size(); ++k)
        if (chi[k] == chi[k - 1]) rejected = static_cast<int>(k);
    ASSERT_GT(rejected, 0) << "no rejected step in " << chi.size() << " steps";
    // The same fit ending right after that step.
    solver->TCMatrix = start.cells(*solver);
    // The index counts from 0 and the limit counts steps, so index 4 needs a limit of 5 for the
    // run to end with the rejected step.
    solver->numericOptions["ITERMAX2"] = rejected + 1;
    solver->OptimizeSplines();
    const SplineFitState& f = *solver->fitState;
    ASSERT_EQ(f.chiSquares.size(), static_cast<size_t>(rejected) + 1);
    EXPECT_EQ(f.chiSquares[rejected], f.chiSquares[rejected - 1]);
    // Computed from the table itself. Had the trial parameters of the rejected step stayed in the
    // table, this sum would differ from the last accepted chi-square.
    const double chiTable =
        chiSquare(f, [&](double p, double h) { return rawValue(*solver, p, h); });
    EXPECT_NEAR(chiTable, f.chiSquares.back(), 1e-6 * chiTable);
}

TEST_F(SplineFit, NormalizedFitAimsAtOne) {
    perturbWindowTemperatures(2.0);
    setOptions(*solver, {"OPTIMIZE_T", "NORMALIZE"}, {{"ITERMAX2", 4}});
    solver->OptimizeSplines();
    const SplineFitState& f = *solver->fitState;
    // Makes sure the loop below has points to check.
    ASSERT_GT(f.nCheckpoints, 100);
    for (int k = 1; k <= f.nCheckpoints; ++k) {
        // Dividing the table value by the source value turns the residual into a relative
        // deviation, so the target is exactly 1 whatever the size of the property.
        EXPECT_EQ(f.checkpoint_target[k], 1.0) << k;
        EXPECT_EQ(f.checkpoint_norm[k], f.checkpoint_value[k]) << k;
    }
    // The norm is a pointer into the value array and not a copy, so that array must not be
    // reallocated while the norm is in use.
    EXPECT_EQ(f.checkpoint_norm, f.checkpoint_value.data());
    EXPECT_LT(f.chiSquares.back(), f.chiSquares.front());
    EXPECT_TRUE(allCellsFinite(*solver, solver->TCMatrix));
}

// Steps of the central differences: an absolute step for the knot values of
// the entropy table, else relative; 1e-10 for a zero entry.
TEST(SplineFitSteps, ParameterSteps) {
    // The relative step is entry * n / 1e5, so 300 with n = 50 gives 0.15. For entropy knot values
    // 1000 takes the place of the entry, and n = 40 gives 0.4 for 5000 and for 0 alike. For -1e-12
    // the product would be -5e-16; the step becomes -1e-10 and keeps its sign.
    struct Case {
        double entry;
        int n;
        bool entropyKnotValue;
        double step;
    } cases[] = {
        {300, 50, false, 300 * 50 / 1e5},   {-2e-3, 10, false, -2e-3 * 10 / 1e5}, {0, 50, false, 1e-10},
        {5000, 40, true, 1000.0 * 40 / 1e5}, {0, 40, true, 1000.0 * 40 / 1e5},
        // Entries so small that the relative step would drown in rounding.
        {8e-22, 121, false, 1e-10},          {-1e-12, 50, false, -1e-10},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Vedur::splineFitParameterStep(c.entry, c.n, c.entropyKnotValue), c.step) << c.entry;
}

TEST_F(SplineFit, ZeroAndInfiniteStartValuesLeaveAFiniteTable) {
    // Start grids of the table, with a zero derivative at a corner and an
    // infinite end slope at the top edge.
    Nodes n(*solver, solver->TCMatrix);
    n.y2.get()[0][0] = 0;
    // The first index is the pressure row, so this is the slope in pressure direction at the last
    // row of column 3.
    n.y1.get()[solver->nStepp - 1][3] = HUGE_VAL;
    // TCMatrix goes on holding the grid; the function gets the address of a plain pointer to it,
    // and the check after the fit reads the result through TCMatrix.
    CMatrix cells = solver->TCMatrix.get();
    // OptimizeSplines is bypassed here, so the source it would otherwise provide is lent by hand
    // and taken back after the call.
    solver->sourceObject = src.object;
    setOptions(*solver, {}, {{"ITERMAX2", 3}});
    LogCapture capture;
    solver->OptimizeSplineSurface(n.y.get(), n.y1.get(), n.y2.get(), n.y12.get(), &cells,
                                  &Vedur_VLEFluidObjectFunctions_temperature_phxi, PRECONDITIONING_TEMPERATURE);
    solver->sourceObject = nullptr;
    EXPECT_TRUE(capture.contains("setting value to inf and normal splines are used\n"));
    // The unusable start value starts the fit at level 1.
    EXPECT_EQ(capture.count("Setting start iteration level to 1\n"), 1);
    // Level 1 has a step limit of its own, which the ITERMAX2 option given above does not change.
    EXPECT_EQ(capture.count("IterMax1 is set to 30\n"), 1);
    // The start moved from level 2 to level 1 while the end stayed at 2, so both levels are run.
    EXPECT_EQ(solver->fitState->stages, 2);
    EXPECT_TRUE(allCellsFinite(*solver, solver->TCMatrix));
    for (int i = 0; i < solver->nStepp; ++i)
        for (int j = 0; j < solver->nSteph; ++j)
            ASSERT_TRUE(std::isfinite(n.y.get()[i][j]) && std::isfinite(n.y1.get()[i][j]) &&
                        std::isfinite(n.y2.get()[i][j]))
                << i << " " << j;
    EXPECT_TRUE(solver->stateLimitation);
    EXPECT_EQ(limitiationInPropertyPreconditioning, 1);
}

// ------------------------------------------------------------------ placement

// Check points of the last fit inside [p0, p1) x (h0, h1].
std::vector<std::pair<double, double>> pointsIn(const SplineFitState& f, double p0, double p1, double h0, double h1) {
    // One end of each range is open, so a point on an edge shared by two cells is counted in just
    // one of them.
    std::vector<std::pair<double, double>> in;
    for (int k = 1; k <= f.nCheckpoints; ++k)
        if (f.checkpoint_p[k] >= p0 && f.checkpoint_p[k] < p1 && f.checkpoint_h[k] > h0 && f.checkpoint_h[k] <= h1)
            in.emplace_back(f.checkpoint_p[k], f.checkpoint_h[k]);
    return in;
}

bool holds(const SplineFitState& f, double p, double h) {
    // The comparison is relative because the fit and the test may round differently: at p = 1e6 a
    // difference of 1e-3 is accepted. The added 1e-9 keeps the enthalpy tolerance above zero when
    // h is 0.
    for (int k = 1; k <= f.nCheckpoints; ++k)
        if (std::fabs(f.checkpoint_p[k] - p) <= 1e-9 * p && std::fabs(f.checkpoint_h[k] - h) <= 1e-9 * std::fabs(h) + 1e-9)
            return true;
    return false;
}

TEST_F(SplineFit, DenseCellsAndSaturationLinesGetTheirPoints) {
    for (const bool superDense : {false, true}) {
        SCOPED_TRACE(superDense);
        // Both passes use the same solver and its options persist, so the flag is removed before
        // it is set again for the dense pass.
        solver->textOptions.erase("SUPERDENSECHECKPOINTS");
        if (superDense) solver->textOptions["SUPERDENSECHECKPOINTS"] = "";
        setOptions(*solver, {"OPTIMIZE_T"}, {{"ENDITER", 1}});
        solver->OptimizeSplines();
        const SplineFitState& f = *solver->fitState;
        // A liquid cell of the widened window next to the dome of row i.
        int checkedCells = 0;
        for (int i = 1; i + 1 <= solver->iPcrit; ++i) {
            // The cell examined lies between columns j - 1 and j. With the outer bubble at column
            // 6, j is 5 and the cell runs from knot 4 to knot 5, just outside the window itself.
            const int j = solver->iOuterBubble[i] - 1;
            // Rows whose window starts too close to the low-enthalpy edge are left out, so not all
            // rows are examined and the examined ones are counted.
            if (j < 2) continue;
            const auto in = pointsIn(f, solver->Knotsp[i], solver->Knotsp[i + 1], solver->Knotsh[j - 1],
                                     solver->Knotsh[j]);
            EXPECT_EQ(in.size(), superDense ? 15u : 7u) << "row " << i;
            ++checkedCells;
        }
        EXPECT_GE(checkedCells, 3);
        // The saturation lines of the table: 6 (12) pressures per interval,
        // each kept unless the source puts it inside its dome.
        for (int i = 0; i < solver->iPcrit; ++i) {
            const double a = solver->Knotsp[i], b = solver->Knotsp[i + 1];
            std::vector<std::pair<double, bool>> expected;  // pressure, dew side
            if (superDense) {
                // The sixths start at the lower knot and stop before the upper one, which belongs
                // to the next interval. For a = 1 and b = 7 the pressures are 1, 2, 3, 4, 5 and 6,
                // used once for each side of the dome.
                for (int k = 0; k < 6; ++k) expected.emplace_back(((6 - k) * a + k * b) / 6, true);
                for (int k = 0; k < 6; ++k) expected.emplace_back(((6 - k) * a + k * b) / 6, false);
            } else {
                // The midpoint and the two thirds: for a = 1 and b = 7 these are 4, 3 and 5. Three
                // pressures on two sides make 6 points per interval, against 12 in the dense pass.
                for (double p : {(a + b) / 2, (2 * a + b) / 3, (2 * b + a) / 3}) {
                    expected.emplace_back(p, true);
                    expected.emplace_back(p, false);
                }
            }
            int present = 0;
            for (const auto& e : expected) {
                const double p = e.first;
                // The table's own saturation lines, without the state limitation.
                solver->stateLimitation = false;
                // The small offset moves the point off the line to the one-phase side, up on the
                // dew side and down on the bubble side.
                const double h = e.second ? solver->h_dew_pxi(p, nullptr, solver->defaultProperties) + 0.001
                                          : solver->h_bubble_pxi(p, nullptr, solver->defaultProperties) - 0.001;
                solver->stateLimitation = true;
                // The point is placed by the table's saturation line but judged by the source's.
                // Where the table line lies slightly inside the source's dome the point is
                // withdrawn, so its absence is as much a requirement as its presence.
                EXPECT_EQ(holds(f, p, h), !src.insideDome(p, h)) << "p=" << p << " h=" << h;
                present += holds(f, p, h);
            }
            // Without this, an interval whose points were all withdrawn would pass unnoticed.
            EXPECT_GT(present, 0);
        }
    }
}

TEST_F(SplineFit, RegionExtensionWidensTheDenseWindows) {
    setOptions(*solver, {"OPTIMIZE_T"}, {{"ENDITER", 1}, {"REGIONEXTENSION", 2}});
    solver->OptimizeSplines();
    const SplineFitState& f = *solver->fitState;
    int checked = 0;
    for (int i = 1; i + 1 <= solver->iPcrit; ++i) {
        // Two columns further out than in the default placement test. With the outer bubble at
        // column 8 the cell runs from knot 4 to knot 5, where the default test looks at knots 6 to
        // 7.
        const int j = solver->iOuterBubble[i] - 3;
        const int beyond = j - 1;
        if (beyond < 2) continue;
        EXPECT_EQ(pointsIn(f, solver->Knotsp[i], solver->Knotsp[i + 1], solver->Knotsh[j - 1], solver->Knotsh[j]).size(),
                  7u);
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

TEST_F(SplineFit, FitRegionOutsideTheKnotsPlacesNoParameters) {
    LogCapture capture;
    // The lower pressure bound of the fit lies above the table's highest pressure of 5e7, so no
    // knot falls inside the region.
    setOptions(*solver, {"OPTIMIZE_T"}, {{"PFITMIN", 1e9}});
    std::vector<double> before;
    for (int i = 0; i < solver->nStepp; ++i)
        for (int j = 0; j < solver->nSteph; ++j) before.push_back(rawValue(*solver, solver->Knotsp[i], solver->Knotsh[j]));
    solver->OptimizeSplines();
    EXPECT_EQ(solver->fitState->nParameters, 0);
    EXPECT_TRUE(capture.contains("The fitting problem has \n\t0 independent parameters,"));
    EXPECT_EQ(capture.count("Iteration #"), 0);
    // Runs along with both loops below, which visit the knots in the order in which the vector was
    // filled.
    size_t k = 0;
    for (int i = 0; i < solver->nStepp; ++i)
        for (int j = 0; j < solver->nSteph; ++j, ++k)
            EXPECT_NEAR(rawValue(*solver, solver->Knotsp[i], solver->Knotsh[j]), before[k], 1e-9 * std::fabs(before[k]));
}

TEST_F(SplineFit, CapacitiesStopThePlacementWithOneWarning) {
    LogCapture capture;
    // The limits are members of the solver and are set before the fit, far below what the
    // placement would otherwise use.
    solver->fitCheckpointCapacity = 50;
    solver->fitParameterCapacity = 4;
    setOptions(*solver, {"OPTIMIZE_T"}, {{"ENDITER", 1}});
    solver->OptimizeSplines();
    // The placement fills the limit exactly and then stops adding. The warning is expected once,
    // however many further points or parameters are turned away.
    EXPECT_EQ(solver->fitState->nCheckpoints, 50);
    EXPECT_EQ(solver->fitState->nParameters, 4);
    EXPECT_EQ(capture.count("The fit holds its maximum of 50 check points"), 1);
    EXPECT_EQ(capture.count("The fit holds its maximum of 4 parameters"), 1);
}

TEST_F(SplineFit, SurfacesAreFittedInTheirOrder) {
    LogCapture capture;
    // The flags are given in a different order from the one expected below, so the result shows
    // that the fit follows its own sequence of T, d and w.
    setOptions(*solver, {"OPTIMIZE_D", "OPTIMIZE_W", "OPTIMIZE_T"}, {{"ENDITER", 1}});
    solver->OptimizeSplines();
    std::vector<std::string> starts;
    for (const std::string& t : capture.texts())
        if (t.find("Starting optimization of") != std::string::npos) starts.push_back(t);
    EXPECT_EQ(starts, (std::vector<std::string>{"Vedur-Log: Starting optimization of T Tables\n",
                                                "Vedur-Log: Starting optimization of d Tables\n",
                                                "Vedur-Log: Starting optimization of w Tables\n"}));
}

TEST_F(SplineFit, SignChangePointsAreStoredWithTheirRowAndColumn) {
    setOptions(*solver, {"OPTIMIZE_T", "MINIMIZESIGNCHANGES"}, {{"ENDITER", 1}});
    solver->OptimizeSplines();
    const SplineFitState& f = *solver->fitState;
    int liquid = 0, vapour = 0;
    for (int k = 1; k <= f.nCheckpoints; ++k) {
        const int type = f.checkpoint_type[k];
        // From 1000 on the type carries a window column: 1000 plus the outer bubble column or 2000
        // plus the outer dew column. Type 1006 with p = 3 and h = 7 means row 3, column 7, in a
        // liquid window that starts at column 6.
        if (type < 1000) continue;
        const int row = static_cast<int>(f.checkpoint_p[k]), column = static_cast<int>(f.checkpoint_h[k]);
        EXPECT_EQ(f.checkpoint_sigma[k], 1e-17);
        // Such an entry does not describe a fluid state, so no source value is calculated for it.
        EXPECT_EQ(f.checkpoint_value[k], 0);
        if (type < 2000) {
            EXPECT_EQ(type - 1000, solver->iOuterBubble[row]);
            EXPECT_TRUE(column >= solver->iOuterBubble[row] && column <= solver->iBubble[row]);
            ++liquid;
        } else {
            EXPECT_EQ(type - 2000, solver->iOuterDew[row]);
            EXPECT_TRUE(column >= solver->iDew[row] && column <= solver->iOuterDew[row]);
            ++vapour;
        }
    }
    EXPECT_GT(liquid, 0);
    EXPECT_GT(vapour, 0);
}

// ------------------------------------------------------------------ check points

// A fit state for direct calls of the check-point function.
SplineFitState& checkpointState(SplineInterpolationSolver& s, Vedur::SplineSourceFunction fn,
                                PredefinedPropertyPreconditioning kind) {
    // Replaces any earlier state, so references from a previous call must not be used any more.
    // The returned reference holds until the next fit or the next call of this helper.
    s.fitState = std::make_shared<SplineFitState>();
    SplineFitState& f = *s.fitState;
    f.fitPropertyFunction = fn;
    f.fitPropertyType = kind;
    f.checkpointCapacity = 100;
    // One entry more than the capacity, because check points are numbered from 1. Sizing the
    // arrays here also keeps the pointer to the norm valid while points are added.
    for (auto* v : {&f.checkpoint_p, &f.checkpoint_h, &f.checkpoint_value, &f.checkpoint_target, &f.checkpoint_sigma})
        v->assign(101, 0.0);
    f.checkpoint_type.assign(101, 0);
    f.checkpoint_kind.assign(101, kind);
    f.pCheckMin = s.pKnotFirst;
    // Set below the table's upper pressure of 5e7, so a point can lie beyond the check bound and
    // still be inside the table.
    f.pCheckMax = 1e7;
    f.hCheckMin = s.hKnotFirst;
    f.hCheckMax = s.hKnotLast;
    return f;
}

double temperatureFailingAt2MPa(double p, double h, const double* xi, void* object) {
    // An exact comparison is enough because the tests pass the same literal. The result 1e20 is
    // one that the check-point function treats as a failed calculation.
    if (p == 2e6) return 1e20;
    return Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, xi, object);
}

TEST_F(SplineFit, CheckPointsAreKeptOrWithdrawnByTheirRules) {
    SplineFitState& f = checkpointState(*solver, &temperatureFailingAt2MPa, PRECONDITIONING_TEMPERATURE);
    solver->sourceObject = src.object;
    double hB, hD;
    src.saturation(1e6, &hB, &hD);
    LogCapture capture;
    // The limits themselves are accepted and values just past them are not: 1e7 is kept and
    // 1.0000001e7 is withdrawn.
    struct Case {
        double p, h;
        bool kept;
    } cases[] = {
        {1e6, solver->hKnotFirst, true},  // on the enthalpy bound
        {1e7, 3e6, true},                 // on the check bound
        {1e6, hB, true},                  // on the bubble line
        {1e6, (hB + hD) / 2, false},      // inside the source's dome
        {1.0000001e7, 3e6, false},        // beyond the check bound
        {1e6, solver->hKnotLast + 1, false},
        {2e6, 3e6, false},                // the source fails
    };
    for (const Case& c : cases) {
        const int before = f.nCheckpoints;
        // The function returns the number of points held after the call. A kept point raises it by
        // one and is stored at index before + 1; a withdrawn one leaves it unchanged.
        EXPECT_EQ(solver->Optimization_addCheckPoint(0, c.p, c.h, 1, 1), before + (c.kept ? 1 : 0)) << c.p << " " << c.h;
        if (c.kept) {
            EXPECT_EQ(f.checkpoint_target[before + 1], f.checkpoint_value[before + 1]);
            EXPECT_DOUBLE_EQ(f.checkpoint_value[before + 1], src.T(c.p, c.h));
            // The expected spread grows with the distance between table and source. For R = 400
            // and V = 400.01 it is 1e4 * 0.01 + 400 = 500, so points where the start table is far
            // off weigh less.
            const double V = solver->Value(c.p, c.h, 1, PRECONDITIONING_TEMPERATURE);
            EXPECT_DOUBLE_EQ(f.checkpoint_sigma[before + 1],
                             1e4 * std::fabs(V - f.checkpoint_value[before + 1]) + f.checkpoint_value[before + 1]);
        }
    }
    // Only the failing source reports, and the next point takes its index.
    EXPECT_EQ(capture.count("Removing checkpoint"), 1);
    EXPECT_TRUE(capture.contains(
        "Removing checkpoint, because the function value could not be calculated at p=2e+06 and h=3e+06\n"));
    const int n = f.nCheckpoints;
    solver->Optimization_addCheckPoint(0, 3e6, 3e6, 1, 1);
    EXPECT_EQ(f.nCheckpoints, n + 1);
    EXPECT_EQ(f.checkpoint_p[n + 1], 3e6);
    // A stored-only point outside the grid stays as given.
    solver->Optimization_addCheckPoint(1, 500, -7, 1e-17, 1003);
    // With 1 as first argument the bounds and the source are not consulted: pressure 500 and
    // enthalpy -7 are far outside the table and are still counted.
    EXPECT_EQ(f.nCheckpoints, n + 2);
    EXPECT_EQ(f.checkpoint_p[n + 2], 500);
    EXPECT_EQ(f.checkpoint_h[n + 2], -7);
    EXPECT_EQ(f.checkpoint_value[n + 2], 0);
    EXPECT_EQ(f.checkpoint_target[n + 2], 0);
    EXPECT_EQ(f.checkpoint_sigma[n + 2], 1e-17);
    EXPECT_EQ(f.checkpoint_type[n + 2], 1003);
    solver->sourceObject = nullptr;
}

TEST_F(SplineFit, SpreadRules) {
    solver->sourceObject = src.object;
    struct Case {
        bool noSigFix;
        double factor;
    } cases[] = {{true, 10000}, {false, 0}, {false, 10}};
    for (const Case& c : cases) {
        // A new state for each case, so the point is always stored at index 1 and no earlier
        // spread can be mistaken for the new one.
        SplineFitState& f =
            checkpointState(*solver, &Vedur_VLEFluidObjectFunctions_temperature_phxi, PRECONDITIONING_TEMPERATURE);
        f.noSigFix = c.noSigFix;
        solver->numericOptions["SIGMAFIXFACTOR"] = c.factor;
        solver->Optimization_addCheckPoint(0, 1e6, 3e6, 2.5, 1);
        ASSERT_EQ(f.nCheckpoints, 1);
        const double R = src.T(1e6, 3e6), V = solver->Value(1e6, 3e6, 1, PRECONDITIONING_TEMPERATURE);
        // With noSigFix the given spread 2.5 is used unchanged. Otherwise it multiplies the
        // corrected spread: for R = 500, V = 500.2 and factor 10 this is (2 + 500) * 2.5 = 1255,
        // and factor 0 leaves 2.5 * R.
        EXPECT_DOUBLE_EQ(f.checkpoint_sigma[1], c.noSigFix ? 2.5 : (c.factor * std::fabs(V - R) + R) * 2.5);
    }
    solver->sourceObject = nullptr;
}

TEST_F(SplineFit, NormalizedPointWithZeroSourceValueIsWithdrawn) {
    solver->sourceObject = src.object;
    SplineFitState& f = checkpointState(
        *solver, [](double, double, const double*, void*) { return 0.0; }, PRECONDITIONING_SPEED_OF_SOUND);
    f.normalize = true;
    // The norm refers to the source values themselves, so a source value of 0 would later be a
    // divisor. The point therefore has to be refused when it is added.
    f.checkpoint_norm = f.checkpoint_value.data();
    LogCapture capture;
    EXPECT_EQ(solver->Optimization_addCheckPoint(0, 1e6, 3e6, 1, 1), 0);
    EXPECT_TRUE(capture.contains("Removing checkpoint, because the function value could not be calculated"));
    solver->sourceObject = nullptr;
}

TEST(SplineFitEntropyForm, GroupsOfFivePointsAndOnlyTheEntropyFit) {
    auto sph = create(std::string(kSmallWater) + ",SPH");
    ASSERT_TRUE(sph->hasTables());
    Source src;
    sph->sourceObject = src.object;
    SplineFitState& f = checkpointState(*sph, &Vedur_VLEFluidObjectFunctions_specificEntropy_phxi,
                                        PRECONDITIONING_SPECIFIC_ENTROPY);
    // One call adds five points at the same state: the property of the fit itself, then
    // temperature, 1/d, 1/cp and the expansion term, as the values below show.
    EXPECT_EQ(sph->Optimization_addCheckPoint(0, 1e6, 3e6, 1, 4), 5);
    EXPECT_EQ(std::vector<int>(f.checkpoint_type.begin() + 1, f.checkpoint_type.begin() + 6),
              (std::vector<int>{4, 5, 6, 6, 6}));
    const double d = Vedur_VLEFluidObjectFunctions_density_phxi(1e6, 3e6, nullptr, src.object);
    const double cp = Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_phxi(1e6, 3e6, nullptr, src.object);
    const double beta =
        Vedur_VLEFluidObjectFunctions_isobaricThermalExpansionCoefficient_phxi(1e6, 3e6, nullptr, src.object);
    EXPECT_DOUBLE_EQ(f.checkpoint_value[2], src.T(1e6, 3e6));
    EXPECT_DOUBLE_EQ(f.checkpoint_value[3], 1 / d);
    EXPECT_DOUBLE_EQ(f.checkpoint_value[4], 1 / cp);
    EXPECT_DOUBLE_EQ(f.checkpoint_value[5], 1 / (beta + 0.1));
    // A group inside the dome goes whole.
    double hB, hD;
    src.saturation(1e6, &hB, &hD);
    // The count stays at 5: none of the five points remains, so the total is still a multiple of
    // five and later groups keep their alignment.
    EXPECT_EQ(sph->Optimization_addCheckPoint(0, 1e6, (hB + hD) / 2, 1, 1), 5);
    sph->sourceObject = nullptr;

    // Without OPTIMIZE_S nothing is fitted.
    LogCapture capture;
    // Clears the state made by hand above, so an existing state after the next call could only
    // come from a fit.
    sph->fitState.reset();
    setOptions(*sph, {"OPTIMIZE_T", "OPTIMIZE_W"}, {{"ENDITER", 1}});
    sph->OptimizeSplines();
    EXPECT_FALSE(sph->fitState);
    EXPECT_EQ(capture.count("Starting optimization"), 0);
    // With it only the entropy table.
    setOptions(*sph, {"OPTIMIZE_S"}, {{"ENDITER", 2}, {"ITERMAX2", 3}});
    sph->OptimizeSplines();
    // OPTIMIZE_T and OPTIMIZE_W are still set from the previous call, yet only one surface is
    // fitted.
    EXPECT_EQ(capture.count("Starting optimization"), 1);
    EXPECT_EQ(capture.count("Starting optimization of s Tables\n"), 1);
    ASSERT_TRUE(sph->fitState);
    EXPECT_EQ(sph->fitState->nCheckpoints % 5, 0);
    EXPECT_TRUE(allCellsFinite(*sph, sph->sCMatrix));
}

// ------------------------------------------------------------------ debug tables

TEST_F(SplineFit, DebugTablesCarryTheirHeaders) {
    TempDir dir;
    char previous[4096];
    // The tables are written under fixed names into the working directory. The test moves to a
    // temporary directory for the fit and returns straight after it, before any further check can
    // end the test.
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    setOptions(*solver, {"OPTIMIZE_T", "OUTPUTDEBUGTABLES"}, {{"ENDITER", 1}});
    solver->OptimizeSplines();
    ASSERT_EQ(chdir(previous), 0);
    const auto lines = [&](const std::string& name) {
        std::ifstream in(dir.path() + "/" + name);
        std::vector<std::string> all;
        // A file that cannot be opened gives an empty list, which the caller reports as a missing
        // table.
        for (std::string line; std::getline(in, line);) all.push_back(line);
        return all;
    };
    const int n = solver->fitState->nCheckpoints;
    struct Table {
        const char* name;
        const char* header;
        int count;  // lines after the header; -1: not checked
    } tables[] = {
        {"SplineVisualizationOriginal.csv", "p\tbubbleEnthalpy_2DSpline\tdewEnthalpy_2DSpline", -1},
        {"SplineVisualization.csv",
         "Knotsp\tbubbleEnthalpy_2DSpline\tdewEnthalpy_2DSpline\tKnotsh[iOuterBubble]\tKnotsh[iBubble]\t"
         "Knotsh[iDew]\tKnotsh[iOuterDew]",
         solver->nStepp},
        {"SplineVisualization2.csv", "checkpoint_p\tcheckpoint_h", n},
        {"SplineVisualization3.csv",
         "x1_FreeParameterY\tx2_FreeParameterY\tx1_FreeParameterY_x1\tx2_FreeParameterY_x1\tx1_FreeParameterY_x2\t"
         "x2_FreeParameterY_x2\tx1_FreeParameterY_x1x2\tx2_FreeParameterY_x1x2\tcheckpoint_x1_\tcheckpoint_x2_\t"
         "ihighp_x1_\tihighp_x2_\tiOuterhighp_x1_\tiOuterhighp_x2_\tilowp_x1_\tihighp_x2_\tiOuterlowp_x1_\t"
         "iOuterlowp_x2_",
         std::max(solver->nStepp, n)},
        {"SplineVisualization_3dcheckpoint.csv", "x1\tx2\tx3", n},
    };
    // In SplineVisualization3.csv the knot rows and the check points stand side by side, so its
    // length is that of the longer of the two lists.
    for (const Table& t : tables) {
        const auto all = lines(t.name);
        ASSERT_FALSE(all.empty()) << t.name;
        // The headers are compared character for character, including the column name that occurs
        // twice in the third table.
        EXPECT_EQ(all[0], t.header) << t.name;
        if (t.count >= 0) {
            EXPECT_EQ(static_cast<int>(all.size()) - 1, t.count) << t.name;
        }
    }
    // The saturation table reaches just beyond the critical pressure.
    const auto original = lines("SplineVisualizationOriginal.csv");
    // std::stod stops at the first tab and so returns the pressure column. The last row is past
    // pCrit + 50000 and the one before it is not: the table ends with the first pressure beyond
    // that mark.
    EXPECT_GT(std::stod(original.back()), solver->pCrit + 50000);
    EXPECT_LT(std::stod(original[original.size() - 2]), solver->pCrit + 50000);
}

// ------------------------------------------------------------------ driver

TEST(SplineFitDriver, ConstructionFitsAndClosesItsSource) {
    Source reference;
    Vedur::FluidSolver* water = static_cast<Vedur::RefrigerantProperties*>(reference.object)->solver();
    // The reference object stays alive through the test, so the medium's solver remains loaded and
    // its use count can be compared before and after the fit.
    const int users = water->useCount;
    LogCapture capture;
    auto s = create(std::string(kSmallWater) + ",OPTIMIZE_T,ENDITER=1");
    ASSERT_TRUE(s->hasTables());
    EXPECT_EQ(capture.count("Starting optimization of T Tables\n"), 1);
    ASSERT_TRUE(s->fitState);
    EXPECT_GT(s->fitState->nCheckpoints, 0);
    EXPECT_EQ(s->sourceObject, nullptr);
    // The source object opened for building and fitting the tables must have been given back by
    // now, even though the new solver still exists.
    EXPECT_EQ(water->useCount, users);
}

TEST(SplineFitDriver, RebuiltFileLoadIsFitted) {
    TempDir dir;
    const std::string file = dir.path() + "/small.spl";
    {
        // The first solver lives only in this block. It is gone before the file is loaded, and the
        // capture starts after it, so the counted lines come from the loaded solver alone.
        auto s = create(kSmallWater);
        ASSERT_TRUE(s->hasTables());
        s->saveData(file);
    }
    LogCapture capture;
    auto loaded = loadSpline("\"" + file + "\"", ",MEDIUMNAME=VEDUR.WATER,REBUILD_T,OPTIMIZE_T,ENDITER=1");
    ASSERT_TRUE(loaded->hasTables());
    EXPECT_EQ(capture.count("Starting optimization of T Tables\n"), 1);
    ASSERT_TRUE(loaded->fitState);
    EXPECT_GT(loaded->fitState->nCheckpoints, 100);
    EXPECT_EQ(loaded->sourceObject, nullptr);
}

TEST(SplineFitDriver, SolverWithoutTablesOnlyReports) {
    auto empty = create("P=[1E5:5E7:12],MEDIUMNAME=VEDUR.WATER");
    ASSERT_FALSE(empty->hasTables());
    LogCapture capture;
    empty->textOptions["OPTIMIZE_T"] = "";
    empty->OptimizeSplines();
    // A single message shows that the call returns at once and does not go on to announce a fit of
    // a surface that does not exist.
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_TRUE(capture.contains("The spline tables cannot be refined"));
    EXPECT_EQ(capture.messages()[0].level, 1);
    EXPECT_FALSE(empty->fitState);
}

}  // namespace

}  // namespace test_spline_fit
