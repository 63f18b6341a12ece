// Bicubic tables of WATER and CO2 over the ranges of the reference spline
// tables against their source media: temperature, density and entropy at the
// source's (p, h) on the check grid of the spline tables, the enthalpy of the
// (p, s) and (p, T) inputs at its one-phase states, each held to the
// tolerance the README states for its zone; and the same tables under
// random, extreme and invalid inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "interpolation/AccuracySweep.h"
#include "interpolation/GeneratedTables.h"
#include "interpolation/BicubicSplineInterpolationSolver.h"

namespace test_bicubic_accuracy {

using Vedur::BicubicSplineInterpolationSolver;
using namespace zelmo_test;

namespace {

// |dh| in J/kg of the (p, s) and (p, T) inputs in one zone.
struct InverseTolerance {
    double hOfS, hOfT;
};

struct ReferenceTable {
    const char* source;
    const char* options;
    AccuracyTolerance general, critical;
    InverseTolerance inverseGeneral, inverseCritical;
};

// The ranges of the reference spline tables, and the tolerances the README
// states for the bicubic tables (measured on 60 pressures and 3000 random
// states of the region). Water's general zone needs 0.12 K: the largest
// errors lie in supercritical vapour between the last row below the critical
// pressure and the critical row (cells that span the critical point); the
// (p, T) input is first order (triangles).
const ReferenceTable kWater{"VEDUR.WATER",
                            "P=[1E4:5E7:100],H=[5E4:4E6:200],MEDIUMNAME=VEDUR.WATER",
                            {0.12, 2e-3, 0.5},
                            {0.25, 0.01, 5},
                            {200, 3e4},
                            {100, 5e5}};
const ReferenceTable kCO2{"VEDUR.CO2",
                          "P=[5.2E5:2E7:50],H=[5E4:6.5E5:100],MEDIUMNAME=VEDUR.CO2",
                          {0.05, 2e-3, 0.5},
                          {0.1, 0.01, 5},
                          {30, 1.5e4},
                          {3e3, 1e5}};

void checkReferenceTable(const ReferenceTable& table, double compressedLiquidT) {
    BicubicSplineInterpolationSolver& solver = *generatedBicubic(table.options).solver;
    ASSERT_TRUE(solver.hasTables());
    SourceObject source(table.source);
    ASSERT_NE(source.object, nullptr);
    // Inside the second and second-to-last row and enthalpy step.
    const double dh = (solver.hMax - solver.hMin) / solver.enthalpySteps;
    const SweepRegion region{solver.rowPressure[1], solver.rowPressure[static_cast<size_t>(solver.pressureSteps) - 1],
                             solver.hMin + dh, solver.hMax - dh, table.general, table.critical};
    double hOfS[2] = {0, 0}, hOfT[2] = {0, 0};
    // The enthalpy of the (p, s) and (p, T) inputs at one-phase states.
    const auto inverse = [&](const ReferenceState& x, bool criticalZone) {
        if (std::string(x.kind).find("two-phase") != std::string::npos) return;
        const InverseTolerance& tol = criticalZone ? table.inverseCritical : table.inverseGeneral;
        SolverRecord fresh(solver);
        solver.setState_psxi(x.p, x.s, nullptr, fresh.get());
        const double eS = std::fabs(fresh.get()->h - x.h);
        solver.setState_pTxi(x.p, x.T, nullptr, fresh.get());
        const double eT = std::fabs(fresh.get()->h - x.h);
        hOfS[criticalZone] = std::max(hOfS[criticalZone], eS);
        hOfT[criticalZone] = std::max(hOfT[criticalZone], eT);
        EXPECT_LE(eS, tol.hOfS) << x.kind << " p=" << x.p << " s=" << x.s;
        EXPECT_LE(eT, tol.hOfT) << x.kind << " p=" << x.p << " T=" << x.T;
    };
    AccuracySweep sweep(
        source.object, region,
        [&](double p, double h, double* T, double* d, double* s) {
            SolverRecord fresh(solver);
            solver.setState_phxi(p, h, nullptr, fresh.get());
            *T = fresh.get()->T;
            *d = fresh.get()->d;
            *s = fresh.get()->s;
        },
        inverse);
    sweep.run();
    if (compressedLiquidT > 0) sweep.compressedLiquid(compressedLiquidT);
    sweep.report();
    std::printf("|dh| of (p,s) and (p,T): general %.3g and %.3g J/kg, critical %.3g and %.3g J/kg\n", hOfS[0], hOfT[0],
                hOfS[1], hOfT[1]);
    expectFiniteEverywhere(solver, solver.pMin, solver.pMax, solver.hMin, solver.hMax, 20000);
}

TEST(BicubicAccuracy, WaterTable) { checkReferenceTable(kWater, 0); }

TEST(BicubicAccuracy, CO2Table) {
    SourceObject co2("VEDUR.CO2");
    checkReferenceTable(kCO2, Vedur_VLEFluid_Cached_tripleTemperature_n(0, co2.object) + 0.5);
}

}  // namespace

}  // namespace test_bicubic_accuracy
