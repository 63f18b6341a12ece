// T(p, h) on an object as a simulation asks for it: small enthalpy steps
// back and forth along an isobar, one exported call per step. The cases are
// those whose instruction counts are compared with older builds: a slow walk
// next to R134A's dew line (30 J/kg steps between 420 and 450 kJ/kg at
// 1 MPa), the same walk in R134A's liquid and supercritical region, and
// liquid and superheated water. Only exported functions are used, so the
// file builds against any build of the library (see bench/compare_builds.sh).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "../FixedIterations.h"
#include "libzelmo.h"

namespace {

struct Walk {
    const char* fluid;
    double p, h0, step;  // h walks h0, h0 + step, ... over 1000 steps, then back
};

void temperatureWalk(benchmark::State& state, Walk walk) {
    void* o = Vedur_VLEFluid_createExternalObject(walk.fluid, 0, nullptr, 1, "bench");
    if (!o) {
        state.SkipWithError("no object");
        return;
    }
    long i = 0;
    double sum = 0;
    for (auto _ : state) {
        const long k = i++ % 2000;
        const double h = walk.h0 + walk.step * static_cast<double>(k < 1000 ? k : 2000 - k);
        const double T = Vedur_VLEFluidObjectFunctions_temperature_phxi(walk.p, h, nullptr, o);
        sum += T;
        benchmark::DoNotOptimize(T);
    }
    // The sum of the temperatures, to all digits: equal between two builds
    // (and iteration counts) when both give the same doubles.
    std::fprintf(stderr, "%s p=%g h0=%g: sum of T %.17g\n", walk.fluid, walk.p, walk.h0, sum);
    Vedur_VLEFluid_destroyExternalObject(o);
}

}  // namespace

BENCHMARK_CAPTURE(temperatureWalk, R134A_dew_line, Walk{"R134A", 1e6, 420e3, 30})->Apply(fixedIterations);
BENCHMARK_CAPTURE(temperatureWalk, R134A_liquid, Walk{"R134A", 1e6, 230e3, 30})->Apply(fixedIterations);
BENCHMARK_CAPTURE(temperatureWalk, R134A_supercritical, Walk{"R134A", 5e6, 480e3, 30})->Apply(fixedIterations);
BENCHMARK_CAPTURE(temperatureWalk, WATER_liquid, Walk{"WATER", 1e6, 320e3, 30})->Apply(fixedIterations);
BENCHMARK_CAPTURE(temperatureWalk, WATER_superheated, Walk{"WATER", 1e6, 3.0e6, 30})->Apply(fixedIterations);
