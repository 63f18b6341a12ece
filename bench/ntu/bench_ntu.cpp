// NTU heat exchanger with real media (dry air over R134A): a repeated call
// with unchanged inputs and a fresh three-zone split search.
#include <benchmark/benchmark.h>

#include "libzelmo.h"

namespace {

void* evaporator() {
    static void* object = Vedur_NTU_createExternalObject("VEDUR.SIMPLEDRYAIR", 0, nullptr, 1, 0, "VEDUR.R134A", 0,
                                                         nullptr, 1, 0, "bench");
    return object;
}

int lastZone = 0;

double run(void* object, double kA, double hV) {
    double dhg, dhv, f1, f2, z[6];
    int& zone = lastZone;
    // Air at 320 K over R134A at 3 bar entering as subcooled liquid: it
    // leaves superheated (three zones).
    return Vedur_NTUObjectFunctions_computeGasVLE(nullptr, nullptr, object, kA, 0.3, 1e5, 3.2e5, 0.5, 3e5, hV, -0.01,
                                                  &dhg, &dhv, &f1, &f2, &zone, &z[0], &z[1], &z[2], &z[3], &z[4],
                                                  &z[5]);
}

void UnchangedInputs(benchmark::State& state) {
    void* object = evaporator();
    run(object, 800, 1.7e5);
    for (auto _ : state) benchmark::DoNotOptimize(run(object, 800, 1.7e5));
}
BENCHMARK(UnchangedInputs);

void ThreeZoneSplitSearch(benchmark::State& state) {
    void* object = evaporator();
    double kA = 800;
    for (auto _ : state) {
        kA = kA > 900 ? 800 : kA + 0.37;  // a new state every call
        benchmark::DoNotOptimize(run(object, kA, 1.7e5));
    }
    state.counters["zone"] = lastZone;
}
BENCHMARK(ThreeZoneSplitSearch);

}  // namespace
