// Liquid T(h) on an object, one exported call per step: a repeated input
// (the path a solver takes when it asks again for the state it has) and
// small enthalpy steps back and forth, for one liquid and a two-liquid
// mixture. Only exported functions are used, so the file builds against any
// build of the library (see bench/compare_builds.sh).
#include <benchmark/benchmark.h>

#include "../FixedIterations.h"
#include "zelmo/liquid.h"

namespace {

const double kXi[] = {0.4, 0.6};

struct Object {
    void* object;
    Object(const char* name, int nc) { object = Vedur_Liquid_createExternalObject(name, 0, kXi, nc, "bench"); }
    ~Object() { Vedur_Liquid_destroyExternalObject(object); }
};

void repeatedEnthalpy(benchmark::State& state, const char* name, int nc) {
    Object o(name, nc);
    if (!o.object) {
        state.SkipWithError("no object");
        return;
    }
    const double h = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(320, kXi, o.object);
    for (auto _ : state) benchmark::DoNotOptimize(Vedur_LiquidObjectFunctions_temperature_hxi(h, kXi, o.object));
}

void enthalpyWalk(benchmark::State& state, const char* name, int nc) {
    Object o(name, nc);
    if (!o.object) {
        state.SkipWithError("no object");
        return;
    }
    const double h0 = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(300, kXi, o.object);
    long i = 0;
    for (auto _ : state) {
        const long k = i++ % 2000;
        const double h = h0 + 37.0 * static_cast<double>(k < 1000 ? k : 2000 - k);
        benchmark::DoNotOptimize(Vedur_LiquidObjectFunctions_temperature_hxi(h, kXi, o.object));
    }
}

}  // namespace

BENCHMARK_CAPTURE(repeatedEnthalpy, pure, "ADDINOLXW15", 1)->Apply(fixedIterations);
BENCHMARK_CAPTURE(repeatedEnthalpy, mixture, "THERMINOL66|ADDINOLXW15", 2)->Apply(fixedIterations);
BENCHMARK_CAPTURE(enthalpyWalk, pure, "ADDINOLXW15", 1)->Apply(fixedIterations);
BENCHMARK_CAPTURE(enthalpyWalk, mixture, "THERMINOL66|ADDINOLXW15", 2)->Apply(fixedIterations);
