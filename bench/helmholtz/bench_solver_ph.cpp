// (p, h) -> T, d, s per region for WATER, CO2 and R134A, on an object
// (states stepping along a path, as a simulation does) and by name.
#include <benchmark/benchmark.h>

#include "../FixedIterations.h"
#include "framework/SolverMap.h"
#include "helmholtz/HelmholtzSolver.h"
#include "libzelmo.h"

namespace {

// The (p, h) states of a fluid so far that needed the search along the
// isobar after the Newton-Broyden attempts (reported as a counter: 0 on
// every state of this benchmark).
long isobarSearches(const char* fluid) {
    int ncOut = 0;
    // The solver comes from the map by fluid name, not from the object under test, so the count
    // read here belongs to whatever solver the map returns for that name.
    const Vedur::SolverRef ref = Vedur::SolverMap::getFluidSolver(fluid, 0, nullptr, 1, ncOut, nullptr);
    const auto* solver = dynamic_cast<const Vedur::HelmholtzSolver*>(ref.get());
    // The cast gives null for a solver of another class, and the result is then -1. Two such
    // readings differ by 0, so a counter of 0 alone does not prove that a Helmholtz solver ran.
    return solver ? solver->isobarSearches.load() : -1;
}

struct Region {
    const char* fluid;
    double p, T;  // a state of the region; h follows from it
};

// Runs through 200 enthalpies upwards from h0 at constant p, then jumps back to h0. Each pass asks
// for T, d and s of the same (p, h) in three separate calls, so its time is that of three calls,
// of which only the first brings a new state.
void stepping(benchmark::State& state, Region region, bool byName) {
    void* o = Vedur_VLEFluid_createExternalObject(region.fluid, 0, nullptr, 1, "bench");
    const double h0 = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(region.p, region.T, nullptr, o);
    // The step is relative, so a whole pass raises h by only about 0.2 %: h0 = 420000 gives 4.2
    // J/kg per step and 835.8 J/kg at the last one. Where the reference state makes h0 zero or
    // negative, a fixed 1 J/kg keeps the step positive.
    double h = h0, step = 1e-5 * (h0 > 0 ? h0 : 1e5);
    // Read before the loop, because the count runs on across benchmarks of the same fluid; only
    // the difference belongs to this run.
    const long searches = isobarSearches(region.fluid);
    long i = 0;
    for (auto _ : state) {
        h = h0 + step * static_cast<double>(i++ % 200);
        double T, d, s;
        if (byName) {
            // The calls by name do not take the object, which then serves only to find h0.
            T = Vedur_VLEFluidFunctions_temperature_phxi(region.p, h, nullptr, region.fluid, 1);
            d = Vedur_VLEFluidFunctions_density_phxi(region.p, h, nullptr, region.fluid, 1);
            s = Vedur_VLEFluidFunctions_specificEntropy_phxi(region.p, h, nullptr, region.fluid, 1);
        } else {
            T = Vedur_VLEFluidObjectFunctions_temperature_phxi(region.p, h, nullptr, o);
            d = Vedur_VLEFluidObjectFunctions_density_phxi(region.p, h, nullptr, o);
            s = Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(region.p, h, nullptr, o);
        }
        benchmark::DoNotOptimize(T + d + s);
    }
    state.counters["isobar_searches"] = static_cast<double>(isobarSearches(region.fluid) - searches);
    Vedur_VLEFluid_destroyExternalObject(o);
}

// Two-phase: the mid enthalpy of the dome at p.
void twoPhase(benchmark::State& state, const char* fluid, double p, bool byName) {
    void* o = Vedur_VLEFluid_createExternalObject(fluid, 0, nullptr, 1, "bench");
    const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, o);
    const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, o);
    long i = 0;
    for (auto _ : state) {
        // The vapour fraction runs from 0.2 to 0.2 + 0.003 * 199 = 0.797, so every state stays
        // well clear of the bubble and dew lines.
        const double h = hl + (hv - hl) * (0.2 + 0.003 * static_cast<double>(i++ % 200));
        double T = byName ? Vedur_VLEFluidFunctions_temperature_phxi(p, h, nullptr, fluid, 1)
                          : Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o);
        double d = byName ? Vedur_VLEFluidFunctions_density_phxi(p, h, nullptr, fluid, 1)
                          : Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, o);
        benchmark::DoNotOptimize(T + d);
    }
    Vedur_VLEFluid_destroyExternalObject(o);
}

}  // namespace

BENCHMARK_CAPTURE(stepping, WATER_subcooled_object, Region{"WATER", 1e6, 350}, false)->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, WATER_superheated_object, Region{"WATER", 1e6, 550}, false)->Apply(fixedIterations);
// Supercritical cases lie above both critical values, for water about 22.1 MPa and 647 K.
BENCHMARK_CAPTURE(stepping, WATER_supercritical_object, Region{"WATER", 3e7, 700}, false)->Apply(fixedIterations);
BENCHMARK_CAPTURE(twoPhase, WATER_twophase_object, "WATER", 1e6, false)->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, CO2_subcooled_object, Region{"CO2", 6e6, 280}, false)->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, CO2_superheated_object, Region{"CO2", 3e6, 300}, false)->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, CO2_supercritical_object, Region{"CO2", 1e7, 320}, false)->Apply(fixedIterations);
BENCHMARK_CAPTURE(twoPhase, CO2_twophase_object, "CO2", 4e6, false)->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, R134A_subcooled_object, Region{"R134A", 1e6, 300}, false)->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, R134A_superheated_object, Region{"R134A", 3e5, 280}, false)->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, R134A_supercritical_object, Region{"R134A", 5e6, 400}, false)->Apply(fixedIterations);
BENCHMARK_CAPTURE(twoPhase, R134A_twophase_object, "R134A", 5e5, false)->Apply(fixedIterations);
// The cases by name repeat states of object cases above, so each pair differs only in the way of
// calling.
BENCHMARK_CAPTURE(stepping, R134A_superheated_name, Region{"R134A", 3e5, 280}, true)->Apply(fixedIterations);
BENCHMARK_CAPTURE(twoPhase, R134A_twophase_name, "R134A", 5e5, true)->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, WATER_superheated_name, Region{"WATER", 1e6, 550}, true)->Apply(fixedIterations);
