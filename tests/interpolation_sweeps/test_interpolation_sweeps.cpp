// The reference tables of the table-media guide against their source media
// on 10^5 random states per zone and dense bands along the first and last
// two knot rows and columns (tools/table_accuracy, which also prints the
// guide's figures), run against an optimised library
// (tests/support/OptimisedTests.cmake): each zone within the bound the guide
// states for it, and the pseudo-pure blend's saturation and two-phase
// temperatures within the guide's bound in every pressure band.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "SweepSettings.h"
#include "support/MessageCapture.h"
#include "table_accuracy/TableAccuracy.h"

using namespace zelmo_tools;
using zelmo_test::MessageCapture;

namespace {

// |dT| in K, |d rho|/rho, |ds| in J/(kg K).
struct Bounds {
    double T, rho, s;
};

struct ReferenceBounds {
    const char* key;
    Bounds general, critical, bands, outermost;
};

// The guide's bounds (docs/table-media.md, "Table media" and the bicubic
// tables). The bands hold the general bounds, except the density of
// two-phase states within a few J/kg of the bubble line at the lowest
// pressures, where a vapour volume ten thousand times the liquid's turns the
// table's saturation enthalpy (right to 1 J/kg) into 0.45 % of density,
// and in the first pressure cell of water (10 to 10.9 kPa), where the
// volumes differ more, into up to 2 % (1.2 % the largest met).
const ReferenceBounds kBounds[] = {
    {"spline-water", {0.06, 2e-3, 0.22}, {0.25, 0.02, 5}, {0.06, 5e-3, 0.22}, {0.06, 2e-2, 0.22}},
    {"spline-co2", {0.03, 2e-3, 0.5}, {0.2, 0.02, 5}, {0.03, 2e-3, 0.5}, {0.03, 2e-3, 0.5}},
    {"bicubic-water", {0.125, 2.5e-3, 0.5}, {0.25, 0.01, 5}, {0.125, 5e-3, 0.5}, {0.125, 2e-2, 0.5}},
    {"bicubic-co2", {0.06, 2e-3, 0.5}, {0.1, 0.01, 5}, {0.06, 2e-3, 0.5}, {0.06, 2e-3, 0.5}},
};

const TableSpec& spec(const char* key) {
    for (const TableSpec& t : kTables)
        if (std::strcmp(t.key, key) == 0) return t;
    throw std::runtime_error(key);
}

void expectWithin(const ZoneStats& z, const Bounds& b, const std::string& zone) {
    SCOPED_TRACE(zone);
    EXPECT_GT(z.count, 1000);
    EXPECT_LE(z.T.value, b.T) << "at p=" << z.T.p << " h=" << z.T.h;
    EXPECT_LE(z.rho.value, b.rho) << "at p=" << z.rho.p << " h=" << z.rho.h;
    EXPECT_LE(z.s.value, b.s) << "at p=" << z.s.p << " h=" << z.s.h;
}

class ReferenceTableSweep : public ::testing::TestWithParam<int> {};

TEST_P(ReferenceTableSweep, EveryZoneWithinTheGuidesBound) {
    const ReferenceBounds& b = kBounds[GetParam()];
    MessageCapture quiet;
    Measurement m(spec(b.key));
    ASSERT_TRUE(m.valid());
    m.run(100000);
    EXPECT_GE(m.general_.count, 100000);
    EXPECT_GE(m.critical_.count, 100000);
    m.print("general", m.general_);
    m.print("critical", m.critical_);
    expectWithin(m.general_, b.general, "general");
    expectWithin(m.critical_, b.critical, "critical");
    for (const auto& band : m.bands) expectWithin(band.second, b.bands, band.first);
}

// The outermost cells (between the first two and the last two knots of each
// axis) of the requested range hold the guide's bounds (they used to
// answer for states drawn towards the second knot: water's saturation
// temperature 0.63 K off at 10 kPa), on random states of a new seed each
// run.
TEST_P(ReferenceTableSweep, OutermostCellsWithinTheGuidesBound) {
    const ReferenceBounds& b = kBounds[GetParam()];
    const std::uint64_t seed = zelmo_test::sweepSeed();
    SCOPED_TRACE(zelmo_test::seedText(seed));
    MessageCapture quiet;
    Measurement m(spec(b.key));
    ASSERT_TRUE(m.valid());
    for (const auto& cell : m.outermostCells(zelmo_test::sweepStates(5000), seed)) {
        m.print(cell.first.c_str(), cell.second);
        expectWithin(cell.second, b.outermost, cell.first);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, ReferenceTableSweep, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = kBounds[info.param].key;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// The linear water table of the reference grid: its outermost cells within
// the bounds the guide states for them (measured on 10^5 states per cell).
// In the first pressure cell (10 to 10.9 kPa) the density of two-phase
// states within a few J/kg of the bubble line, where the vapour's volume is
// 14,500 times the liquid's, was up to 27 % off: the bubble enthalpy came
// from the rows, linear in p between them, 56 J/kg off in the middle of the
// cell. The enthalpy cells' temperature is largest at the range's ends
// (hMin and hMax).
TEST(LinearReferenceSweep, OutermostCellsWithinTheGuidesBound) {
    const std::uint64_t seed = zelmo_test::sweepSeed();
    SCOPED_TRACE(zelmo_test::seedText(seed));
    MessageCapture quiet;
    Measurement m(spec("linear-water"));
    ASSERT_TRUE(m.valid());
    // First and last pressure cell, first and last enthalpy cell.
    const Bounds bounds[] = {{0.05, 0.02, 1}, {0.2, 5e-3, 1}, {3.5, 5e-3, 35}, {3.5, 5e-3, 10}};
    const auto cells = m.outermostCells(zelmo_test::sweepStates(5000), seed);
    ASSERT_EQ(cells.size(), 4u);
    for (size_t k = 0; k < cells.size(); ++k) {
        m.print(cells[k].first.c_str(), cells[k].second);
        expectWithin(cells[k].second, bounds[k], cells[k].first);
    }
}

// The pseudo-pure blend R407C, 10^5 states over ten bands of ln p from the
// second knot to 0.98 pc: the table's bubble and dew temperatures and its
// two-phase temperatures within the guide's 1 mK of the source's.
TEST(PseudoPureBlendSweep, SaturationAndTwoPhaseTemperaturesInEveryPressureBand) {
    MessageCapture quiet;
    Measurement m(spec("r407c"));
    ASSERT_TRUE(m.valid());
    for (const auto& band : m.saturationBands(100000, 10)) {
        SCOPED_TRACE(std::to_string(band.pLow) + " to " + std::to_string(band.pHigh) + " Pa");
        EXPECT_LE(band.saturation.value, 1e-3) << "at p=" << band.saturation.p;
        EXPECT_LE(band.twoPhase.value, 1e-3) << "at p=" << band.twoPhase.p << " h=" << band.twoPhase.h;
    }
}

}  // namespace
