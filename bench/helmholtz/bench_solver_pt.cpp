// (p, T) -> h, d and (p, d) -> T, h per region for WATER, CO2 and R134A on
// an object, states stepping along a path as a simulation does (each
// inversion starts from the previous state).
#include <benchmark/benchmark.h>

#include "libzelmo.h"

namespace {

struct Region {
    const char* fluid;
    double p, T;
};

// Asks for h and then d at the same (p, T), so the second call of each pass repeats the state of
// the first.
void steppingPT(benchmark::State& state, Region region) {
    void* o = Vedur_VLEFluid_createExternalObject(region.fluid, 0, nullptr, 1, "bench");
    // At 350 K the step is 3.5 mK, and the 200 states span about 0.7 K.
    const double step = 1e-5 * region.T;
    long i = 0;
    for (auto _ : state) {
        const double T = region.T + step * static_cast<double>(i++ % 200);
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(region.p, T, nullptr, o);
        const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(region.p, T, nullptr, o);
        benchmark::DoNotOptimize(h + d);
    }
    Vedur_VLEFluid_destroyExternalObject(o);
}

void steppingPD(benchmark::State& state, Region region) {
    void* o = Vedur_VLEFluid_createExternalObject(region.fluid, 0, nullptr, 1, "bench");
    // The density is taken from (p, T), so the inversion starts from a pair known to belong to the
    // region.
    const double d0 = Vedur_VLEFluidObjectFunctions_density_pTxi(region.p, region.T, nullptr, o);
    const double step = 1e-5 * d0;
    long i = 0;
    for (auto _ : state) {
        // Density falls by about 0.2 % over a pass, which at constant pressure means slowly rising
        // temperature; a vapour state thus moves away from the dew line.
        const double d = d0 - step * static_cast<double>(i++ % 200);
        double h = 0, s = 0, T = 0;
        // One call returns all three results, unlike the separate calls in steppingPT, so the
        // times of the two are not per property.
        Vedur_VLEFluid_properties_pdxi(region.p, d, nullptr, o, &h, &s, &T);
        benchmark::DoNotOptimize(h + s + T);
    }
    Vedur_VLEFluid_destroyExternalObject(o);
}

}  // namespace

BENCHMARK_CAPTURE(steppingPT, WATER_subcooled, Region{"WATER", 1e6, 350});
BENCHMARK_CAPTURE(steppingPT, WATER_superheated, Region{"WATER", 1e6, 550});
BENCHMARK_CAPTURE(steppingPT, CO2_supercritical, Region{"CO2", 1e7, 320});
BENCHMARK_CAPTURE(steppingPT, R134A_subcooled, Region{"R134A", 1e6, 300});
BENCHMARK_CAPTURE(steppingPT, R134A_superheated, Region{"R134A", 3e5, 280});
BENCHMARK_CAPTURE(steppingPD, WATER_superheated, Region{"WATER", 1e6, 550});
BENCHMARK_CAPTURE(steppingPD, R134A_subcooled, Region{"R134A", 1e6, 300});
