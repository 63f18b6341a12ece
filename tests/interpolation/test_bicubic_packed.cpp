// The packed cells of the bicubic table media against the cell grids: WATER
// and CO2 tables swept over both sides of the dome, over the two-phase range
// and beyond the table's pressures, in shuffled order on one record (which
// keeps the pressure quantities of its last state), at fixed pressure with
// stepping enthalpy, and on fresh records. The reference is the same solver
// with its packed cells dropped, which evaluates the grids and finds every
// row anew. Tables installed again on the same solver are not confused with
// the ones a record evaluated before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "interpolation/BicubicFixture.h"
#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "support/TempDir.h"

namespace test_bicubic_packed {

using Vedur::BicubicSplineInterpolationSolver;
using Vedur::RefrigerantProperties;

namespace {

using Field = double RefrigerantProperties::*;
using RP = RefrigerantProperties;

// Everything a state and its saturation step write.
const Field kFields[] = {&RP::T,        &RP::d,         &RP::s,         &RP::h,           &RP::cp,
                         &RP::cv,       &RP::beta,      &RP::kappa,     &RP::w,           &RP::eta,
                         &RP::lambda,   &RP::nu,        &RP::gamma,     &RP::drhodp_hxi,  &RP::drhodh_pxi,
                         &RP::q,        &RP::d_bubble,  &RP::h_bubble,  &RP::s_bubble,    &RP::T_bubble,
                         &RP::cp_bubble, &RP::beta_bubble, &RP::kappa_bubble, &RP::eta_l, &RP::lambda_l,
                         &RP::d_dew,    &RP::h_dew,     &RP::s_dew,     &RP::T_dew,       &RP::cp_dew,
                         &RP::beta_dew, &RP::kappa_dew, &RP::eta_v,     &RP::lambda_v};

enum class Input { PH, PS, PT };

struct Point {
    Input input;
    double p, x;
};

struct Record {
    explicit Record(BicubicSplineInterpolationSolver& s) : solver(s), r(s.ConstructProperties(1, 1)) {
        s.prepareProperties(r);
    }
    ~Record() { solver.DestroyProperties(r); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    BicubicSplineInterpolationSolver& solver;
    RP* r;
};

void evaluate(BicubicSplineInterpolationSolver& s, RP* r, const Point& x) {
    switch (x.input) {
        case Input::PH: s.setState_phxi(x.p, x.x, nullptr, r); break;
        case Input::PS: s.setState_psxi(x.p, x.x, nullptr, r); break;
        case Input::PT: s.setState_pTxi(x.p, x.x, nullptr, r); break;
    }
}

// The record's fields as a reader sees them: saturated states a (p, h) state
// left for later completed first.
std::vector<double> snapshot(BicubicSplineInterpolationSolver& s, RP* r) {
    s.completeSaturatedStates(r);
    std::vector<double> v;
    for (Field f : kFields) v.push_back(r->*f);
    return v;
}

// The points of the sweep: pressures from half the lowest to twice the
// highest table pressure, the row pressures themselves and the critical
// pressure with its neighbours; per pressure enthalpies over both sides,
// next to and on the saturation enthalpies, and inside the dome.
std::vector<Point> sweep(BicubicSplineInterpolationSolver& s) {
    std::vector<double> pressures;
    for (int k = 0; k <= 24; ++k) pressures.push_back(0.5 * s.pMin * std::pow(4 * s.pMax / s.pMin, k / 24.0));
    for (size_t i = 0; i < s.rowPressure.size(); i += 3) pressures.push_back(s.rowPressure[i]);
    for (double f : {0.97, 0.999, 1.0, 1.001, 1.03}) pressures.push_back(f * s.pCrit);
    std::vector<Point> points;
    for (double p : pressures) {
        const double hl = s.h_bubble_pxi(p, nullptr, nullptr), hv = s.h_dew_pxi(p, nullptr, nullptr);
        std::vector<double> hs{hl, hv, std::nextafter(hl, 0.0), std::nextafter(hv, 1e300), 0.5 * (hl + hv),
                               hl + 0.3 * (hv - hl), s.hMin - 1e4, s.hMax + 1e4};
        for (int k = 0; k <= 16; ++k) hs.push_back(s.hMin + (s.hMax - s.hMin) * (k + 0.37) / 16.5);
        for (double h : hs) points.push_back({Input::PH, p, h});
        const double sl = s.s_bubble_pxi(p, nullptr, nullptr), sv = s.s_dew_pxi(p, nullptr, nullptr);
        for (double x : {-0.3, 0.2, 0.8, 1.4}) points.push_back({Input::PS, p, sl + x * (sv - sl)});
        const double T = s.T_bubble_pxi(p, nullptr, nullptr);
        for (double dT : {-40.0, -1.0, 1.0, 60.0}) points.push_back({Input::PT, p, T + dT});
    }
    return points;
}

// The states of the points in order, on one record or on a fresh record
// each.
std::vector<std::vector<double>> states(BicubicSplineInterpolationSolver& s, const std::vector<Point>& points,
                                        bool oneRecord) {
    std::vector<std::vector<double>> out;
    Record one(s);
    for (const Point& x : points) {
        if (oneRecord) {
            evaluate(s, one.r, x);
            out.push_back(snapshot(s, one.r));
        } else {
            Record fresh(s);
            evaluate(s, fresh.r, x);
            out.push_back(snapshot(s, fresh.r));
        }
    }
    return out;
}

::testing::AssertionResult same(const std::vector<double>& a, const std::vector<double>& b, const Point& x) {
    for (size_t k = 0; k < a.size(); ++k)
        if (!(a[k] == b[k]) && !(std::isnan(a[k]) && std::isnan(b[k])))
            return ::testing::AssertionFailure()
                   << "field " << k << ": " << a[k] << " != " << b[k] << " (input " << static_cast<int>(x.input)
                   << ", p=" << x.p << ", x=" << x.x << ")";
    return ::testing::AssertionSuccess();
}

void packedEqualsGrids(const char* options) {
    BicubicSplineInterpolationSolver solver("CREATEBICUBICSPLINE", "INTERPOLATION", options, 1, nullptr);
    ASSERT_TRUE(solver.hasTables());
    ASSERT_TRUE(solver.hasPackedCells());
    std::vector<Point> points = sweep(solver);
    // Runs at one pressure with stepping enthalpy first, then everything
    // shuffled.
    std::vector<Point> order = points;
    std::mt19937 rng(53);
    std::shuffle(order.begin(), order.end(), rng);
    std::stable_sort(order.begin(), order.end(), [](const Point& a, const Point& b) { return a.p < b.p; });
    std::vector<Point> shuffled = points;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    order.insert(order.end(), shuffled.begin(), shuffled.end());

    // A record's earlier states shape some fields of the next (quality above
    // the critical pressure, transport values of two-phase states), so the
    // sequence on one record is compared with the same sequence on the grids.
    const auto packedOne = states(solver, order, true), packedFresh = states(solver, order, false);
    solver.dropPackedCells();
    ASSERT_FALSE(solver.hasPackedCells());
    const auto gridsOne = states(solver, order, true), gridsFresh = states(solver, order, false);
    int failures = 0;
    for (size_t k = 0; k < order.size() && failures < 10; ++k) {
        const auto a = same(packedOne[k], gridsOne[k], order[k]);
        const auto b = same(packedFresh[k], gridsFresh[k], order[k]);
        EXPECT_TRUE(a) << "one record";
        EXPECT_TRUE(b) << "fresh record";
        failures += !a + !b;
    }
    EXPECT_GT(order.size(), 2000u);
}

TEST(BicubicPackedCells, EqualTheGridsOnAWaterTable) {
    packedEqualsGrids("P=[1E4:5E7:33],H=[0:4E6:80],MEDIUMNAME=VEDUR.WATER");
}

TEST(BicubicPackedCells, EqualTheGridsOnACO2Table) {
    packedEqualsGrids("P=[5.2E5:2E7:20],H=[0:6.5E5:40],MEDIUMNAME=VEDUR.CO2");
}

// A record that evaluated a pressure on the water tables gives the values of
// the tables loaded afterwards at that pressure, not the old row or split.
TEST(BicubicPackedCells, TablesLoadedAgainReplaceWhatARecordKept) {
    BicubicSplineInterpolationSolver solver("CREATEBICUBICSPLINE", "INTERPOLATION",
                                            "P=[1E4:5E7:33],H=[0:4E6:80],MEDIUMNAME=VEDUR.WATER", 1, nullptr);
    ASSERT_TRUE(solver.hasTables());
    Record kept(solver);
    const double p = 2e6, h = 1.5e6;
    solver.compute1PProperties_phxi(p, h, nullptr, kept.r);
    const double waterT = kept.r->T;
    zelmo_test::TempDir dir;
    const zelmo_test::BicubicFixture f;
    f.write(dir.path() + "/T.BCS");
    solver.loadData(dir.path() + "/T.BCS");
    ASSERT_TRUE(solver.hasPackedCells());
    solver.compute1PProperties_phxi(p, h, nullptr, kept.r);
    // h = 1.5e6 lies on the fixture's liquid side up to its bubble line.
    const bool right = h > 0.5 * (f.hBubble + f.hDew);
    EXPECT_NEAR(kept.r->T, f.T(right, p, right ? std::max(h, f.hDew) : std::min(h, f.hBubble)), 1e-6);
    EXPECT_NE(kept.r->T, waterT);
    Record fresh(solver);
    solver.compute1PProperties_phxi(p, h, nullptr, fresh.r);
    EXPECT_TRUE(same(snapshot(solver, kept.r), snapshot(solver, fresh.r), {Input::PH, p, h}));
}

}  // namespace

}  // namespace test_bicubic_packed
