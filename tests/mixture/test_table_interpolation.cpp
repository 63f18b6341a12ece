// Bubble, dew and flash results interpolated from the equilibrium tables,
// against the closed-form model the tables were generated from.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "mixture/GridSplineWeights.h"
#include "mixture/IdealBinarySolver.h"
#include "numerics/Spline1D.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_table_interpolation {

using namespace Vedur;
using zelmo_test::DataPathScope;
using zelmo_test::IdealBinary;
using zelmo_test::IdealBinarySolver;
using zelmo_test::initialiseStandardTables;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;

namespace {

// One set of tables for the whole file (natural curve ends, so that a row
// point's temperature is reproduced exactly).
class TableInterpolation : public ::testing::Test {
protected:
    // Building the tables is done once for the suite. The directory outlives this function because
    // a later test opens a new data path scope on it to load tables into fresh solvers.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        DataPathScope scope(dir_->path());
        solver_ = new IdealBinarySolver("TABULATE");
        initialiseStandardTables(*solver_, false);
    }
    static void TearDownTestSuite() {
        delete solver_;
        delete dir_;
    }
    static IdealBinarySolver& solver() { return *solver_; }

    struct FlashResult {
        double q, xiL[2], xiV[2], dL, dV, hL, hV, sL, sV, drhodp, drhodh, drhodxi;
    };
    // Runs the shared solver's flash for one overall composition and gathers the outputs the tests
    // look at. The seven remaining outputs go into a scratch array.
    static FlashResult flash(double p, double T, double xi) {
        FlashResult r{};
        double unused[7];
        solver().VellingscherFlash(p, T, &xi, &r.q, r.xiL, r.xiV, &r.dL, &r.dV, &r.hL, &r.hV, &r.sL, &r.sV,
                                   &r.drhodp, &r.drhodh, &r.drhodxi, &unused[0], &unused[1], &unused[2], &unused[3],
                                   &unused[4], &unused[5], &unused[6]);
        return r;
    }
    // q weighs the phases by the lever rule: 0 gives the liquid's enthalpy, 1 the vapour's.
    static double mixtureEnthalpy(const FlashResult& r) { return r.hL + r.q * (r.hV - r.hL); }
    // Volumes add up, not densities, so the mean is taken over 1/d. With dL = 1000, dV = 10 and q
    // = 0.5 the result is 1 / 0.0505 = 19.8, far from the arithmetic mean of 505.
    static double mixtureDensity(const FlashResult& r) { return 1 / (1 / r.dL + r.q * (1 / r.dV - 1 / r.dL)); }

    // Density of the two-phase state (p, h, xi) of the tables: the
    // temperature whose flash enthalpy is h, by bisection.
    static double densityAt_phxi(double p, double h, double xi) {
        // The bracket comes from the closed-form model, while the flash uses the tables, so half a
        // kelvin on each side covers the small difference between the two.
        double lo = IdealBinary::bubbleT(p, xi) - 0.5, hi = IdealBinary::dewT(p, xi) + 0.5;
        // Stops at a relative width of 1e-13, about 3.5e-11 K at 350 K. The callers divide
        // differences of these densities by small steps, so a coarser temperature would show up as
        // noise in the derivatives. The bisection relies on the mixture enthalpy rising with
        // temperature at fixed p and xi.
        for (int k = 0; k < 200 && hi - lo > 1e-13 * hi; ++k) {
            const double mid = 0.5 * (lo + hi);
            (mixtureEnthalpy(flash(p, mid, xi)) < h ? lo : hi) = mid;
        }
        return mixtureDensity(flash(p, 0.5 * (lo + hi), xi));
    }

    // Static because googletest creates a new fixture object for each test, while the tables are
    // to be shared.
    static TempDir* dir_;
    static IdealBinarySolver* solver_;
};

TempDir* TableInterpolation::dir_ = nullptr;
IdealBinarySolver* TableInterpolation::solver_ = nullptr;

}  // namespace

TEST(GridSplineWeights, WeightedSumsEqualTheFullNaturalSpline) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Grids with the stored knot responses and (300 knots) without.
    for (int n : {2, 3, 4, 17, 110, 300}) {
        SCOPED_TRACE(n);
        std::vector<double> x(n), y(n), y2(n);
        // A geometric grid from 1e5 to about 1e7 with uneven spacing. The random stretch stays
        // below 0.2 / n, less than the step between neighbours (for n = 300 about 0.07 % against
        // 1.5 %), so the knots remain in increasing order.
        for (int i = 0; i < n; ++i) x[i] = 1e5 * std::pow(100.0, i / std::max(1.0, n - 1.0)) * (1 + 0.2 * unit(random) / n);
        for (int i = 0; i < n; ++i) y[i] = 300 + 200 * std::sin(3.0 * i / n) + unit(random);
        // End slopes of 1e30 ask the spline routine for natural ends, that is, a zero second
        // derivative at both.
        NR_spline(x.data(), y.data(), n, 1e30, 1e30, y2.data());
        GridSplineWeights weights;
        weights.setGrid(x.data(), n);
        // The first four probes are the two end knots and a point beyond each end, so the weights
        // must also agree with the spline's extrapolation. Random interior points and every knot
        // follow.
        std::vector<double> probes = {x[0], x[n - 1], 0.5 * x[0], 2 * x[n - 1]};
        for (int k = 0; k < 200; ++k) probes.push_back(x[0] + (x[n - 1] - x[0]) * unit(random));
        for (int i = 0; i < n; ++i) probes.push_back(x[i]);
        for (double xv : probes) {
            double f, fx;
            NR_splint_1st(x.data(), y.data(), y2.data(), n, xv, &f, &fx);
            weights.evaluateAt(xv);
            double sum = 0, slope = 0;
            // Only the window from first to last is summed. Any weight left out of it must
            // therefore be too small to matter at the tolerances below.
            for (int j = weights.first(); j <= weights.last(); ++j) {
                sum += weights.value(j) * y[j];
                slope += weights.slope(j) * y[j];
            }
            EXPECT_NEAR(sum, f, 1e-12 * std::fabs(f)) << xv;
            // The second term is an absolute allowance for places where the slope passes near zero
            // and a purely relative tolerance would shrink to nothing.
            EXPECT_NEAR(slope, fx, 1e-12 * std::fabs(fx) + 1e-16 * std::fabs(f)) << xv;
        }
    }
    // On a long grid the negligible weights are dropped.
    std::vector<double> x(110);
    for (int i = 0; i < 110; ++i) x[i] = i;
    GridSplineWeights weights;
    weights.setGrid(x.data(), 110);
    // The influence of a knot on a cubic spline falls by a factor of roughly 0.27 per knot of
    // distance, so from the middle of 110 evenly spaced knots both ends are negligible. The window
    // has to leave out at least knots 0 to 10 and 99 to 109.
    weights.evaluateAt(54.5);
    EXPECT_GT(weights.first(), 10);
    EXPECT_LT(weights.last(), 99);
}

TEST_F(TableInterpolation, RowPointsGiveTheirOwnTemperature) {
    IdealBinarySolver& s = solver();
    int checked = 0;
    for (int i = 0; i < s.nP; i += 7) {
        const double p = s.pGrid[i];
        // Rows can hold different numbers of points: rowCount[i] limits the loop, while nXi is the
        // fixed stride between rows in the arrays.
        for (int j = 0; j < s.rowCount[i]; j += 3) {
            const double xiL = s.xiL[i * s.nXi + j], xiV = s.xiV[i * s.nXi + j];
            // The stored liquid and vapour compositions at one index are in equilibrium with each
            // other. The bubble temperature of the liquid is thus also the dew temperature of the
            // vapour, and one T serves both checks.
            const double T = IdealBinary::bubbleT(p, xiL);
            double dLiquid, dVapour, other[2];
            EXPECT_NEAR(s.VellingscherTBubble_pxi(p, &xiL, &dLiquid, &dVapour, other, nullptr), T, 1e-8) << i << " " << j;
            EXPECT_NEAR(other[0], xiV, 1e-12);
            EXPECT_DOUBLE_EQ(other[1], 1 - other[0]);
            EXPECT_NEAR(dLiquid, IdealBinary::liquidDensity(xiL), 1e-9);
            EXPECT_NEAR(s.VellingscherTDew_pxi(p, &xiV, &dLiquid, &dVapour, other, nullptr), T, 1e-8) << i << " " << j;
            EXPECT_NEAR(other[0], xiL, 1e-9);
            EXPECT_NEAR(dVapour, IdealBinary::vapourDensity(xiV, T, p), 1e-9 * dVapour);
            ++checked;
        }
    }
    // Guards against the loops passing because the rows were empty or nearly so.
    EXPECT_GT(checked, 500);
}

// The rows' values at a composition are kept from one pressure to the next
// (for a few compositions): a bubble or dew point after any others equals,
// to the bit, the one a solver that has computed nothing before gives.
TEST_F(TableInterpolation, BubbleAndDewPointsDoNotDependOnTheCallsBefore) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::vector<double> compositions = {0.03, 0.2, 0.35, 0.5, 0.61, 0.8, 0.97};
    DataPathScope scope(dir_->path());
    for (int k = 0; k < 60; ++k) {
        // Compositions in turn and at random, more of them than are kept.
        const double xi = k < 14 ? compositions[k % 7] : compositions[random() % 7];
        // Spreads the pressures evenly on a logarithmic scale between 1e5 and 1e7.
        const double p = 1e5 * std::pow(100.0, unit(random));
        // Every third call is a dew point (k = 2, 5, 8, ...), so both kinds of lookup are
        // interleaved on the shared solver.
        const bool dew = k % 3 == 2;
        double d1[2], x1[2], d2[2], x2[2];
        const double T = dew ? solver().VellingscherTDew_pxi(p, &xi, &d1[0], &d1[1], x1, nullptr)
                             : solver().VellingscherTBubble_pxi(p, &xi, &d1[0], &d1[1], x1, nullptr);
        // Made anew in each pass so that it has no earlier calls behind it. It is set up with the
        // same curve-end flag as the shared solver, since other ends would give other bits.
        IdealBinarySolver fresh("");
        initialiseStandardTables(fresh, false, MixtureTableSource::load);
        const double Tfresh = dew ? fresh.VellingscherTDew_pxi(p, &xi, &d2[0], &d2[1], x2, nullptr)
                                  : fresh.VellingscherTBubble_pxi(p, &xi, &d2[0], &d2[1], x2, nullptr);
        EXPECT_EQ(T, Tfresh) << k;
        EXPECT_EQ(d1[0], d2[0]) << k;
        EXPECT_EQ(d1[1], d2[1]) << k;
        EXPECT_EQ(x1[0], x2[0]) << k;
    }
}

TEST_F(TableInterpolation, OffGridTemperaturesFollowTheModel) {
    // Between the rows (geometric means of neighbouring grid pressures) and
    // between the tabulated compositions, over the whole grid and
    // composition range: bubble and dew temperatures within 0.5 mK.
    IdealBinarySolver& s = solver();
    double worstBubble = 0, worstDew = 0;
    for (int i = 0; i + 1 < s.nP; i += 3) {
        const double p = std::sqrt(s.pGrid[i] * s.pGrid[i + 1]);
        // The outermost values, 0.0007 and 0.9993, probe the narrow ranges next to the pure
        // components.
        for (double xi : {0.0007, 0.013, 0.1, 0.23, 0.37, 0.5, 0.61, 0.77, 0.9, 0.97, 0.9993}) {
            double dLiquid, dVapour, other[2];
            const double Tb = s.VellingscherTBubble_pxi(p, &xi, &dLiquid, &dVapour, other, nullptr);
            const double expectedTb = IdealBinary::bubbleT(p, xi);
            worstBubble = std::max(worstBubble, std::fabs(Tb - expectedTb));
            EXPECT_NEAR(other[0], IdealBinary::vapourOf(xi, expectedTb, p), 2e-4);
            EXPECT_NEAR(dLiquid, IdealBinary::liquidDensity(xi), 1e-5 * dLiquid);
            const double Td = s.VellingscherTDew_pxi(p, &xi, &dLiquid, &dVapour, other, nullptr);
            const double expectedTd = IdealBinary::dewT(p, xi);
            worstDew = std::max(worstDew, std::fabs(Td - expectedTd));
            EXPECT_NEAR(other[0], IdealBinary::liquidOf(xi, expectedTd, p), 2e-3);
            EXPECT_NEAR(dVapour, IdealBinary::vapourDensity(xi, expectedTd, p), 1e-4 * dVapour);
        }
    }
    EXPECT_LT(worstBubble, 5e-4);
    EXPECT_LT(worstDew, 5e-4);
    // Puts the largest deviations into the test report, so that a loss of accuracy can be seen
    // before it reaches the limit.
    RecordProperty("worstBubbleK", std::to_string(worstBubble));
    RecordProperty("worstDewK", std::to_string(worstDew));
}

TEST_F(TableInterpolation, PressureSearchesInvertTheTemperatures) {
    IdealBinarySolver& s = solver();
    for (double p : {1.07e5, 4.4e5, 2.345e6, 9.7e6}) {
        for (double xi : {0.02, 0.31, 0.77, 0.985}) {
            SCOPED_TRACE(std::to_string(p) + " " + std::to_string(xi));
            double dL, dV, other[2], dL2, dV2, other2[2];
            const double Tb = s.VellingscherTBubble_pxi(p, &xi, &dL, &dV, other, nullptr);
            // The search gets the temperature the tables themselves returned, not the model's. The
            // round trip therefore measures the inversion alone, and the tolerance can be as tight
            // as about 9e-7 at p = 4.4e5.
            const double pb = s.VellingscherpBubble_Txi(Tb, &xi, &dL2, &dV2, other2, nullptr);
            EXPECT_NEAR(pb, p, 2e-12 * p + 1e-10);
            EXPECT_NEAR(dL2, dL, 1e-9 * dL);
            EXPECT_NEAR(other2[0], other[0], 1e-9);
            const double Td = s.VellingscherTDew_pxi(p, &xi, &dL, &dV, other, nullptr);
            const double pd = s.VellingscherpDew_Txi(Td, &xi, &dL2, &dV2, other2, nullptr);
            EXPECT_NEAR(pd, p, 2e-12 * p + 1e-10);
            EXPECT_NEAR(dV2, dV, 1e-9 * dV);
        }
    }
}

TEST_F(TableInterpolation, PressureSearchesOutsideTheGridGiveMinusOne) {
    IdealBinarySolver& s = solver();
    const double xi = 0.5;
    // One temperature below and one above what the lines reach, so that both ends are covered.
    for (double T : {200.0, 900.0}) {
        MessageCapture capture;
        double dL = 0, dV = 0, other[2] = {0, 0};
        EXPECT_EQ(s.VellingscherpBubble_Txi(T, &xi, &dL, &dV, other, nullptr), -1);
        EXPECT_EQ(dL, -1);
        EXPECT_EQ(dV, -1);
        EXPECT_EQ(other[0], -1);
        EXPECT_EQ(other[1], -1);
        EXPECT_EQ(s.VellingscherpDew_Txi(T, &xi, &dL, &dV, other, nullptr), -1);
        EXPECT_EQ(dL, -1);
        // No search beyond the lines' ends: no message of the search, the
        // reason kept in the record for a call that asks for the value.
        EXPECT_EQ(capture.count("A root search found no solution"), 0);
        const std::string& reason = s.defaultProperties->unavailableReason;
        // The cast drops the decimals, so the text looked for is "no bubble pressure at T = 200 K"
        // in the first pass.
        EXPECT_NE(reason.find("no bubble pressure at T = " + std::to_string(static_cast<int>(T)) + " K"),
                  std::string::npos)
            << reason;
        // The dew search ran after the bubble search, so finding both texts shows that the second
        // reason was added to the first and did not replace it.
        EXPECT_NE(reason.find("No dew pressure"), std::string::npos) << reason;
        // The record belongs to the solver shared by the suite. Left in place, the text for 200 K
        // would still be there in the pass for 900 K and in later tests.
        s.defaultProperties->unavailableReason.clear();
    }
}

TEST_F(TableInterpolation, FlashQualityIsZeroAtTheBubbleAndOneAtTheDewPoint) {
    for (double p : {1.5e5, 1.1e6, 8e6}) {
        for (double xi : {0.1, 0.45, 0.9}) {
            SCOPED_TRACE(std::to_string(p) + " " + std::to_string(xi));
            double dL, dV, other[2];
            const double Tb = solver().VellingscherTBubble_pxi(p, &xi, &dL, &dV, other, nullptr);
            EXPECT_NEAR(flash(p, Tb, xi).q, 0.0, 1e-5);
            const double Td = solver().VellingscherTDew_pxi(p, &xi, &dL, &dV, other, nullptr);
            EXPECT_NEAR(flash(p, Td, xi).q, 1.0, 1e-4);
            // Between the two, the flash of the vapour's own composition is all vapour.
            const FlashResult mid = flash(p, 0.5 * (Tb + Td), xi);
            EXPECT_GT(mid.q, 0.0);
            EXPECT_LT(mid.q, 1.0);
            // By the lever rule q = (xi - xiL) / (xiV - xiL). Feeding the vapour's composition
            // back in as the overall one makes numerator and denominator equal, hence q = 1.
            const FlashResult ofVapour = flash(p, 0.5 * (Tb + Td), mid.xiV[0]);
            EXPECT_NEAR(ofVapour.q, 1.0, 1e-12);
            // The edge of the two-phase region must still give usable derivatives, not an infinity
            // or NaN.
            for (double v : {ofVapour.drhodp, ofVapour.drhodh, ofVapour.drhodxi}) EXPECT_TRUE(std::isfinite(v));
            // The phases follow the model at that temperature.
            const double T = 0.5 * (Tb + Td);
            EXPECT_NEAR(mid.hL, IdealBinary::liquidEnthalpy(mid.xiL[0], T), 2.0);
            EXPECT_NEAR(mid.sV, IdealBinary::vapourEntropy(mid.xiV[0], T), 0.05);
            EXPECT_DOUBLE_EQ(mid.xiL[1], 1 - mid.xiL[0]);
        }
    }
}

TEST_F(TableInterpolation, FlashDensityDerivativesMatchDifferencesOfPhStates) {
    MessageCapture capture;
    for (double p : {2.3e5, 1.7e6, 6e6}) {
        for (double xi : {0.2, 0.6}) {
            SCOPED_TRACE(std::to_string(p) + " " + std::to_string(xi));
            // Halfway between the two lines, so that the small steps in p, h and xi below stay
            // clear of both.
            const double T = 0.5 * (IdealBinary::bubbleT(p, xi) + IdealBinary::dewT(p, xi));
            const FlashResult r = flash(p, T, xi);
            const double h = mixtureEnthalpy(r);
            // Checks the reference first: going from T to h and back through the bisection must
            // return the same density, or the differences below would mean nothing.
            ASSERT_NEAR(densityAt_phxi(p, h, xi), mixtureDensity(r), 1e-9 * mixtureDensity(r));
            // The steps follow the size of each variable: at p = 1.7e6 the pressure step is 170,
            // and the enthalpy step is a ten-thousandth of the difference between the phases.
            const double dp = 1e-4 * p, dh = 1e-4 * std::fabs(r.hV - r.hL), dx = 1e-4;
            // Central differences, each moving one of p, h and xi while the other two are held.
            // That matches derivatives of density taken in those three variables, not at constant
            // temperature.
            const double byP = (densityAt_phxi(p + dp, h, xi) - densityAt_phxi(p - dp, h, xi)) / (2 * dp);
            const double byH = (densityAt_phxi(p, h + dh, xi) - densityAt_phxi(p, h - dh, xi)) / (2 * dh);
            const double byX = (densityAt_phxi(p, h, xi + dx) - densityAt_phxi(p, h, xi - dx)) / (2 * dx);
            EXPECT_NEAR(r.drhodp, byP, 1e-4 * std::fabs(byP));
            EXPECT_NEAR(r.drhodh, byH, 1e-4 * std::fabs(byH));
            EXPECT_NEAR(r.drhodxi, byX, 1e-4 * std::fabs(byX));
        }
    }
    EXPECT_TRUE(capture.texts().empty());
}

TEST_F(TableInterpolation, UnusableInputsGiveMinusOneWithAMessage) {
    IdealBinarySolver& s = solver();
    const double xi = 0.5, nanXi = std::nan("");
    struct Case {
        double p;
        const double* xi;
    };
    // Three bad first arguments with a good composition, then a missing and a NaN composition with
    // a good pressure.
    for (const Case& c : {Case{std::nan(""), &xi}, Case{-1e5, &xi}, Case{0, &xi}, Case{1e6, nullptr}, Case{1e6, &nanXi}}) {
        MessageCapture capture;
        double dL = 0, dV = 0, other[2] = {0, 0};
        EXPECT_EQ(s.VellingscherTBubble_pxi(c.p, c.xi, &dL, &dV, other, nullptr), -1);
        EXPECT_EQ(s.VellingscherTDew_pxi(c.p, c.xi, &dL, &dV, other, nullptr), -1);
        // Here the first argument is a temperature, so the same NaN, negative and zero values test
        // that input as well.
        EXPECT_EQ(s.VellingscherpBubble_Txi(c.p, c.xi, &dL, &dV, other, nullptr), -1);
        EXPECT_EQ(dL, -1);
        EXPECT_EQ(other[1], -1);
        double q = 0, unused[7];
        // Several outputs share a variable because only q is examined afterwards; q therefore
        // needs one of its own.
        s.VellingscherFlash(c.p, 350, c.xi, &q, other, other, &dL, &dV, &dL, &dV, &dL, &dV, &dL, &dV, &dL, unused,
                            unused, unused, unused, unused, unused, unused);
        EXPECT_EQ(q, -1);
        // One message for each of the four calls above, none doubled and none silent.
        EXPECT_EQ(capture.texts().size(), 4u);
    }
}

TEST(TableInterpolationWithoutTables, EveryOperationGivesMinusOneWithOneMessage) {
    zelmo_test::TablelessSolver s;
    double v[6] = {0, 0, 0, 0, 0, 0};
    // The six bounds start at 0, so the -1 checked next must have been written by the call.
    s.getOuterBounds(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    for (double x : v) EXPECT_EQ(x, -1);
    EXPECT_EQ(s.TSatMax_p(1e6), -1);
    EXPECT_EQ(s.TSatMin_p(1e6), -1);
    EXPECT_FALSE(s.tablePressureRange(&v[0], &v[1]));
    const double xi = 0.4;
    // Capturing starts only after the range queries, so the counts below cover just the five calls
    // that follow: two temperatures, two pressures and the flash.
    MessageCapture capture;
    double dL = 0, dV = 0, other[2] = {0, 0}, q = 0, unused[7];
    EXPECT_EQ(s.VellingscherTBubble_pxi(1e6, &xi, &dL, &dV, other, nullptr), -1);
    EXPECT_EQ(s.VellingscherTDew_pxi(1e6, &xi, &dL, &dV, other, nullptr), -1);
    EXPECT_EQ(s.VellingscherpBubble_Txi(350, &xi, &dL, &dV, other, nullptr), -1);
    EXPECT_EQ(s.VellingscherpDew_Txi(350, &xi, &dL, &dV, other, nullptr), -1);
    s.VellingscherFlash(1e6, 350, &xi, &q, other, other, &dL, &dV, &dL, &dV, &dL, &dV, &dL, &dV, &dL, unused, unused,
                        unused, unused, unused, unused, unused);
    EXPECT_EQ(q, -1);
    EXPECT_EQ(dL, -1);
    EXPECT_EQ(dV, -1);
    EXPECT_EQ(other[0], -1);
    EXPECT_EQ(capture.count("holds no equilibrium tables"), 5);
    // The total equals the count of the expected text, so no other message came along with it.
    EXPECT_EQ(capture.texts().size(), 5u);
}

}  // namespace test_table_interpolation
