// The reference spline tables of WATER and CO2 against their source media:
// temperature, density and entropy at the source's (p, h) of states given by
// (p, T) or (p, q) around the saturation line at 60 pressures, near the
// critical point, in the supercritical region and in compressed liquid, and
// of 3000 random (p, h) of the region, each held to the tolerance the README
// states for its zone; and the same tables under random, extreme and invalid
// inputs.
#include <gtest/gtest.h>

#include "interpolation/AccuracySweep.h"
#include "interpolation/GeneratedTables.h"
#include "interpolation/SplineTesting.h"

namespace test_spline_accuracy {

using namespace zelmo_test;

namespace {

struct ReferenceTable {
    const char* source;
    const char* options;
    AccuracyTolerance general, critical;
};

// The reference tables and the tolerances the README states for them (the
// smallest of the grids 50 x 100, 70 x 140 and 100 x 200 that meets the
// earlier ones on 12 pressures; with 60 pressures and random states of the
// region the general zone needs more: the largest errors lie in two-phase
// states, where the temperature and entropy of the saturated phases come
// from the surfaces at the dome's edge, and in supercritical states just
// outside the critical zone).
const ReferenceTable kWater{"VEDUR.WATER",
                            "P=[1E4:5E7:100],H=[5E4:4E6:200],NSTEPSAT=500,MEDIUMNAME=VEDUR.WATER",
                            {0.06, 2e-3, 0.22},
                            {0.25, 0.02, 5}};
const ReferenceTable kCO2{"VEDUR.CO2",
                          "P=[5.2E5:2E7:50],H=[5E4:6.5E5:100],NSTEPSAT=300,MEDIUMNAME=VEDUR.CO2",
                          {0.03, 2e-3, 0.5},
                          {0.2, 0.02, 5}};

void checkReferenceTable(const ReferenceTable& table, double compressedLiquidT) {
    SplineInterpolationSolver& solver = *generatedSpline(table.options).solver;
    ASSERT_TRUE(solver.hasTables());
    SourceObject source(table.source);
    ASSERT_NE(source.object, nullptr);
    const SweepRegion region{solver.Knotsp[1], solver.Knotsp[static_cast<size_t>(solver.nStepp) - 2],
                             solver.Knotsh[1], solver.Knotsh[static_cast<size_t>(solver.nSteph) - 2],
                             table.general, table.critical};
    AccuracySweep sweep(source.object, region, [&](double p, double h, double* T, double* d, double* s) {
        auto r = newRecord(solver);
        solver.setState_phxi(p, h, nullptr, r.get());
        *T = r->T;
        *d = r->d;
        *s = r->s;
    });
    sweep.run();
    if (compressedLiquidT > 0) sweep.compressedLiquid(compressedLiquidT);
    sweep.report();
    expectFiniteEverywhere(solver, solver.Knotsp.front(), solver.Knotsp.back(), solver.Knotsh.front(),
                           solver.Knotsh[static_cast<size_t>(solver.nSteph) - 1], 100000);
}

TEST(SplineAccuracy, WaterReferenceTable) { checkReferenceTable(kWater, 0); }

// States of the reference tables that were beyond their zone's bound: the
// liquid just above the second requested enthalpy knot (the axis, shifted up
// to put a knot on the critical enthalpy, left these states to the
// limitation of the outermost cell: 0.33 K off) and the supercritical cell
// just above the critical row (its columns bent by a spline through the
// filled dome below: 0.29 K, 0.09 K and 0.29 % off). Each row against the
// source with the bound of its zone.
TEST(SplineAccuracy, StatesNextToTheLowerEnthalpyEndAndAboveTheCriticalRow) {
    struct Row {
        const ReferenceTable& table;
        double p, h;
        AccuracyTolerance tolerance;
    } rows[] = {
        {kWater, 1.552e6, 69.935e3, kWater.general},    // was 0.328 K
        {kWater, 45.84e6, 69.938e3, kWater.general},    // was 0.338 K
        {kWater, 0.01141e6, 69.869e3, kWater.general},  // was 0.333 K
        {kWater, 22.82e6, 2054.0e3, kWater.critical},   // was 0.289 K
        {kWater, 25.03e6, 2053.1e3, kWater.general},    // was 0.088 K, 0.285 %
        {kCO2, 1.708e6, 56.063e3, kCO2.general},        // was 0.331 K
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.table.source) + " p=" + std::to_string(row.p) + " h=" + std::to_string(row.h));
        SplineInterpolationSolver& solver = *generatedSpline(row.table.options).solver;
        ASSERT_TRUE(solver.hasTables());
        SourceObject source(row.table.source);
        double d0, s0, T0;
        Vedur_VLEFluid_properties_phxi(row.p, row.h, nullptr, source.object, &d0, &s0, &T0);
        auto r = newRecord(solver);
        solver.setState_phxi(row.p, row.h, nullptr, r.get());
        EXPECT_LE(std::fabs(r->T - T0), row.tolerance.T) << "table " << r->T << " source " << T0;
        EXPECT_LE(std::fabs(r->d / d0 - 1), row.tolerance.rho) << "table " << r->d << " source " << d0;
        EXPECT_LE(std::fabs(r->s - s0), row.tolerance.s) << "table " << r->s << " source " << s0;
    }
}

TEST(SplineAccuracy, CO2ReferenceTable) {
    SourceObject co2("VEDUR.CO2");
    checkReferenceTable(kCO2, Vedur_VLEFluid_Cached_tripleTemperature_n(0, co2.object) + 0.5);
}

}  // namespace

}  // namespace test_spline_accuracy
