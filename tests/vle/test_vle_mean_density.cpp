/*
 * Checks the mean density of a cell between two specific enthalpies at one pressure, its three
 * slopes and its one-phase share against references built from the library's point functions. The
 * fixture makes two objects for the call under test and a third for the reference reads. Cells
 * reaching into the two-phase region are compared with adaptive quadrature and central
 * differences, one-phase cells with the trapezoid of their end states. Several expected slopes are
 * regularised expressions instead of exact derivatives, and the tests reproduce these forms row by
 * row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "VleBlockFakes.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_vle_mean_density {

using namespace zelmo_test;

namespace {

constexpr double kP = 2e5;

// The five outputs of one call. share is the part of the cell's width outside [hl, hv]: 1 for one
// phase, 0 for a cell wholly inside, -1 for refused input.
struct Cell {
    double mean, dp, dhA, dhB, share;
};

Cell meanDensity(double p, double hA, double hB, void* a, void* b) {
    // The 7s are values no test expects, so an output that the call leaves unwritten fails a check
    // instead of passing by chance.
    Cell c{7, 7, 7, 7, 7};
    Vedur_VLEFluid_meanDensity_phAhB(p, hA, hB, nullptr, a, b, &c.mean, &c.dp, &c.dhA, &c.dhB, &c.share);
    return c;
}

struct MeanDensity : ::testing::Test {
    ToyMediaFixture media;
    std::vector<void*> objects;
    // a and b go to the call under test. scan serves the reference reads, so these do not disturb
    // the states held by the other two.
    void *a, *b, *scan;
    double hl, hv;  // saturated specific enthalpies at kP
    MeanDensity() {
        registerBlockMedia();
        a = make("VEDUR.GIBBSTOY");
        b = make("VEDUR.GIBBSTOY");
        scan = make("VEDUR.GIBBSTOY");
        // With a single component the saturation values depend on p alone; the 1e6 only fills the
        // enthalpy argument.
        hl = Vedur_VLEFluidObjectFunctions_liquidSpecificEnthalpy_phxi(kP, 1e6, nullptr, scan);
        hv = Vedur_VLEFluidObjectFunctions_vapourSpecificEnthalpy_phxi(kP, 1e6, nullptr, scan);
    }
    // Releases whatever make() collected, including objects a test adds itself. The body runs
    // before the members are destroyed, so media still exists here.
    ~MeanDensity() override {
        for (void* o : objects) Vedur_VLEFluid_destroyExternalObject(o);
    }
    void* make(const char* name) {
        void* o = Vedur_VLEFluid_createExternalObject(name, 7, nullptr, 1, nullptr);
        // EXPECT and not ASSERT: a fatal assertion returns void and does not compile in a function
        // that returns a value.
        EXPECT_NE(o, nullptr);
        objects.push_back(o);
        return o;
    }
    double density(double p, double h) { return Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, scan); }
    double byEnthalpy(double p, double h) {
        return Vedur_VLEFluidObjectFunctions_densityDerivativeWRTspecificEnthalpy_phxi(p, h, nullptr, scan);
    }
    double byPressure(double p, double h) {
        return Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_phxi(p, h, nullptr, scan);
    }
    // Integral of density over specific enthalpy from hA to hB at p (signed),
    // by adaptive Simpson quadrature on each smooth piece between the
    // saturation kinks (the two-phase density falls steeply near h_l).
    double integral(double p, double hA, double hB) {
        // The kinks are taken at the p passed in, not from hl and hv, because callers also
        // integrate at pressures shifted by 20.
        const double l = Vedur_VLEFluidObjectFunctions_liquidSpecificEnthalpy_phxi(p, 1e6, nullptr, scan);
        const double v = Vedur_VLEFluidObjectFunctions_vapourSpecificEnthalpy_phxi(p, 1e6, nullptr, scan);
        std::vector<double> cuts{std::min(hA, hB), std::max(hA, hB)};
        // The strict comparisons keep a kink lying on an end from adding a piece of zero width.
        // cuts[0] and cuts[1] stay the two ends while kinks are appended. A cell from hl - 2e4 to
        // hv + 2e4 gets four cuts and so three pieces.
        for (double k : {l, v})
            if (k > cuts[0] && k < cuts[1]) cuts.push_back(k);
        std::sort(cuts.begin(), cuts.end());
        double sum = 0;
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const double x0 = cuts[i], x1 = cuts[i + 1], f0 = density(p, x0), f1 = density(p, x1);
            const double fm = density(p, (x0 + x1) / 2);
            sum += simpson(p, x0, x1, f0, fm, f1, (x1 - x0) * (f0 + 4 * fm + f1) / 6, 40);
        }
        // The pieces are summed upwards in enthalpy. The sign restores the direction, so that
        // dividing by a negative hB - hA still gives a positive mean.
        return hB >= hA ? sum : -sum;
    }
    // whole is the Simpson estimate over [x0, x1] from f0, fm and f1. Two new densities at the
    // quarter points give an estimate for each half, and the difference between both levels
    // measures the error.
    double simpson(double p, double x0, double x1, double f0, double fm, double f1, double whole, int depth) {
        const double m = (x0 + x1) / 2, fl = density(p, (x0 + m) / 2), fr = density(p, (m + x1) / 2);
        const double left = (m - x0) * (f0 + 4 * fl + fm) / 6, right = (x1 - m) * (fm + 4 * fr + f1) / 6;
        // Halving the step cuts Simpson's leading error by 16, so the finer sum is still off by
        // about a fifteenth of the difference, which is added. depth bounds the recursion if the
        // tolerance is never met.
        if (depth <= 0 || std::fabs(left + right - whole) <= 1e-11 * std::fabs(whole))
            return left + right + (left + right - whole) / 15;
        return simpson(p, x0, m, f0, fl, fm, left, depth - 1) + simpson(p, m, x1, fm, fr, f1, right, depth - 1);
    }
    // Central differences of the mean by p, hA and hB.
    Cell differences(double hA, double hB) {
        // The steps must not carry an end across a saturation kink, or the difference would mix
        // two rows of the table. The margins of 2e4 beside hl and hv are wide against 20.
        const double dp = 20, dh = 20;
        Cell g{};
        g.dp = (meanDensity(kP + dp, hA, hB, a, b).mean - meanDensity(kP - dp, hA, hB, a, b).mean) / (2 * dp);
        g.dhA = (meanDensity(kP, hA + dh, hB, a, b).mean - meanDensity(kP, hA - dh, hB, a, b).mean) / (2 * dh);
        g.dhB = (meanDensity(kP, hA, hB + dh, a, b).mean - meanDensity(kP, hA, hB - dh, a, b).mean) / (2 * dh);
        return g;
    }
};

// The regularised slope of the rows whose hA, hB derivatives are not exact:
// (w * end slope - |D * exact derivative|) / (|D| + 0.01).
double regularised(double weight, double endSlope, double exact, double D) {
    // The 0.01 keeps the quotient finite at D = 0, where a weight of 0.01 returns the end slope
    // itself. For wide cells the result tends to minus the magnitude of the exact derivative,
    // whatever its sign.
    return (weight * endSlope - std::fabs(D * exact)) / (std::fabs(D) + 0.01);
}

}  // namespace

// Cells that reach into the two-phase region, one row of the case table each.
TEST_F(MeanDensity, CellsAcrossThePhaseBoundaryAgainstQuadrature) {
    const double span = hv - hl;
    // The names give the phase at hA first, then at hB. The order matters, as the expected slopes
    // differ between a row and its reverse.
    enum Row { LiquidVapour, VapourLiquid, LiquidTwo, TwoLiquid, TwoVapour, VapourTwo };
    struct Case {
        const char* name;
        Row row;
        double hA, hB, inside;  // inside: length of the cell within [hl, hv]
    };
    // In the first row the width is span + 4e4, of which span is two-phase, so the expected share
    // is 4e4 / (span + 4e4).
    const Case cases[] = {
        {"liquid-vapour", LiquidVapour, hl - 2e4, hv + 2e4, span},
        {"vapour-liquid", VapourLiquid, hv + 2e4, hl - 2e4, span},
        {"liquid-two-phase", LiquidTwo, hl - 2e4, hl + 0.4 * span, 0.4 * span},
        {"two-phase-liquid", TwoLiquid, hl + 0.4 * span, hl - 2e4, 0.4 * span},
        {"two-phase-vapour", TwoVapour, hl + 0.6 * span, hv + 2e4, 0.4 * span},
        {"vapour-two-phase", VapourTwo, hv + 2e4, hl + 0.6 * span, 0.4 * span},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double D = c.hB - c.hA;
        const Cell cell = meanDensity(kP, c.hA, c.hB, a, b);
        EXPECT_NEAR(cell.mean, integral(kP, c.hA, c.hB) / D, 1e-5 * cell.mean);
        EXPECT_NEAR(cell.share, 1 - c.inside / std::fabs(D), 1e-12);

        const Cell g = differences(c.hA, c.hB);
        const double slopeA = byEnthalpy(kP, c.hA), slopeB = byEnthalpy(kP, c.hB);
        switch (c.row) {
        // All three slopes are exact in this row. The continue goes on to the next case and so
        // skips the regularised checks after the switch.
        case LiquidVapour:
            EXPECT_NEAR(cell.dp, g.dp, 1e-5 * std::fabs(g.dp));
            EXPECT_NEAR(cell.dhA, g.dhA, 1e-5 * std::fabs(g.dhA));
            EXPECT_NEAR(cell.dhB, g.dhB, 1e-5 * std::fabs(g.dhB));
            continue;
        case LiquidTwo: EXPECT_NEAR(cell.dp, std::fabs(g.dp), 1e-5 * std::fabs(g.dp)); break;
        // The end slopes enter with weight 0.01 each against 0.02 in the denominator, so a width
        // of zero would give their average.
        case TwoVapour: {
            const double expected =
                (0.01 * (byPressure(kP, c.hA) + byPressure(kP, c.hB)) + std::fabs(D * g.dp)) / (std::fabs(D) + 0.02);
            EXPECT_NEAR(cell.dp, expected, 1e-5 * std::fabs(expected));
            break;
        }
        default: EXPECT_NEAR(cell.dp, g.dp, 1e-5 * std::fabs(g.dp)); break;
        }
        const double expectA = regularised(0.01, slopeA, g.dhA, D), expectB = regularised(0.01, slopeB, g.dhB, D);
        EXPECT_NEAR(cell.dhA, expectA, 1e-5 * std::fabs(expectA));
        EXPECT_NEAR(cell.dhB, expectB, 1e-5 * std::fabs(expectB));
    }
}

// Only the mean, the pressure slope and the share are symmetric. The enthalpy slopes are left out
// because the liquid-vapour row gives exact ones and its reverse regularised ones.
TEST_F(MeanDensity, TraversalFromTheVapourEndGivesTheSameMean) {
    const Cell forward = meanDensity(kP, hl - 3e4, hv + 1e4, a, b);
    const Cell backward = meanDensity(kP, hv + 1e4, hl - 3e4, a, b);
    EXPECT_NEAR(backward.mean, forward.mean, 1e-12 * forward.mean);
    EXPECT_NEAR(backward.dp, forward.dp, 1e-9 * std::fabs(forward.dp));
    EXPECT_EQ(backward.share, forward.share);
}

TEST_F(MeanDensity, CellInsideTheTwoPhaseRegion) {
    const double hA = hl + 0.2 * (hv - hl), hB = hl + 0.7 * (hv - hl), D = hB - hA;
    const double dA = density(kP, hA), dB = density(kP, hB);
    const double I = integral(kP, hA, hB);
    const Cell cell = meanDensity(kP, hA, hB, a, b);
    // At zero width this becomes 0.1 * 2 * dA / 0.2 = dA, the density of the state itself.
    const double mean = (0.1 * (dA + dB) + std::fabs(I)) / (std::fabs(D) + 0.2);
    EXPECT_NEAR(cell.mean, mean, 1e-8 * mean);
    const double dIdp = (integral(kP + 20, hA, hB) - integral(kP - 20, hA, hB)) / 40;
    const double dp = (std::fabs(dIdp) + 0.1 * (byPressure(kP, hA) + byPressure(kP, hB))) / (std::fabs(D) + 0.2);
    EXPECT_NEAR(cell.dp, dp, 1e-5 * std::fabs(dp));
    // The exact derivative of the mean by hA is (mean - dA) / D. Using cell.mean instead of the
    // quadrature removes the integration error, which allows the tolerance of 1e-12.
    const double dhA = (0.005 * byEnthalpy(kP, hA) - std::fabs(cell.mean - dA)) / (std::fabs(D) + 0.01);
    const double dhB = (0.005 * byEnthalpy(kP, hB) - std::fabs(dB - cell.mean)) / (std::fabs(D) + 0.01);
    EXPECT_NEAR(cell.dhA, dhA, 1e-12 * std::fabs(dhA));
    EXPECT_NEAR(cell.dhB, dhB, 1e-12 * std::fabs(dhB));
    EXPECT_EQ(cell.share, 0);

    // A cell of zero width: the end state itself.
    const Cell point = meanDensity(kP, hA, hA, a, b);
    EXPECT_NEAR(point.mean, dA, 1e-12 * dA);
    // With D = 0 and a mean equal to dA, the slope formula leaves 0.005 / 0.01, half the end
    // slope. The share is 1 although the state is two-phase.
    EXPECT_NEAR(point.dhA, byEnthalpy(kP, hA) / 2, 1e-12 * std::fabs(byEnthalpy(kP, hA)));
    EXPECT_EQ(point.share, 1);
}

TEST_F(MeanDensity, OnePhaseCellsUseTheTrapezoid) {
    struct Case {
        const char* name;
        double p, hA, hB;
    };
    // Ends exactly on hl or hv still count as one phase when the rest of the cell lies outside the
    // dome. Equal ends must give the state itself without a division by the width.
    const Case cases[] = {
        {"liquid", kP, hl - 2e5, hl - 1e4},
        {"liquid ending at the bubble point", kP, hl - 1e5, hl},
        {"vapour", kP, hv + 3e5, hv + 1e4},
        {"vapour starting at the dew point", kP, hv, hv + 1e5},
        {"single liquid state", kP, hl - 5e4, hl - 5e4},
        {"specific enthalpy 0 is a valid end", kP, 0, 1e5},
        {"above the critical pressure", 2.5e7, 5e5, 2.8e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Cell cell = meanDensity(c.p, c.hA, c.hB, a, b);
        EXPECT_DOUBLE_EQ(cell.mean, (density(c.p, c.hA) + density(c.p, c.hB)) / 2);
        EXPECT_DOUBLE_EQ(cell.dp, (byPressure(c.p, c.hA) + byPressure(c.p, c.hB)) / 2);
        EXPECT_DOUBLE_EQ(cell.dhA, byEnthalpy(c.p, c.hA) / 2);
        EXPECT_DOUBLE_EQ(cell.dhB, byEnthalpy(c.p, c.hB) / 2);
        if (c.p < GibbsToyConstants::pc) {
            EXPECT_EQ(cell.share, 1);
        }
    }
    // Ends on the saturated states: the whole cell is two-phase.
    const Cell saturated = meanDensity(kP, hl, hv, a, b);
    EXPECT_NEAR(saturated.mean, integral(kP, hl, hv) / (hv - hl), 1e-6 * saturated.mean);
    EXPECT_EQ(saturated.share, 0);
}

TEST_F(MeanDensity, InvalidInputsGiveMinusOne) {
    MessageCapture capture;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double p, hA, hB;
        bool objects;
    };
    const Case cases[] = {
        {"zero pressure", 0, 1e5, 2e5, true},  {"pressure not a number", nan, 1e5, 2e5, true},
        {"infinite pressure", inf, 1e5, 2e5, true}, {"hA not a number", kP, nan, 2e5, true},
        {"infinite hB", kP, 1e5, -inf, true},   {"no objects", kP, 1e5, 2e5, false},
    };
    for (const Case& c : cases) {
        // Only the last row withholds the first object; a missing second object is tried after the
        // loop.
        const Cell cell = meanDensity(c.p, c.hA, c.hB, c.objects ? a : nullptr, b);
        EXPECT_EQ(cell.mean, -1) << c.name;
        EXPECT_EQ(cell.dp, -1) << c.name;
        EXPECT_EQ(cell.dhA, -1) << c.name;
        EXPECT_EQ(cell.dhB, -1) << c.name;
        EXPECT_EQ(cell.share, -1) << c.name;
    }
    EXPECT_EQ(meanDensity(kP, 1e5, 2e5, a, nullptr).mean, -1);
    // One message for each refused input (objects follow the process's
    // sinks); a missing object is answered silently.
    EXPECT_EQ(capture.messages().size(), 5u);
}

// Below the critical pressure without a phase split (bubble and dew values
// equal) the cell counts as one phase.
TEST_F(MeanDensity, NoPhaseSplitBelowTheCriticalPressureIsOnePhase) {
    void* fa = make("VEDUR.FLAT");
    void* fb = make("VEDUR.FLAT");
    const Cell cell = meanDensity(1e5, -10, 10, fa, fb);
    // The density falls by 1e-3 per unit of enthalpy and rises by 1e-6 per unit of pressure: -10
    // adds 1e-2 and 1e5 adds 0.1. The mean is therefore 800.1, and each enthalpy slope is half of
    // -1e-3.
    const double dA = 800 + 1e-2 + 0.1, dB = 800 - 1e-2 + 0.1;
    EXPECT_DOUBLE_EQ(cell.mean, (dA + dB) / 2);
    EXPECT_DOUBLE_EQ(cell.dp, 1e-6);
    EXPECT_DOUBLE_EQ(cell.dhA, -0.5e-3);
    EXPECT_DOUBLE_EQ(cell.dhB, -0.5e-3);
    EXPECT_EQ(cell.share, 1);
}

}  // namespace test_vle_mean_density
