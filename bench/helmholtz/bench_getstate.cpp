// Cost of one equation-of-state evaluation with all derivatives (the inner
// step of every one-phase inversion).
#include <benchmark/benchmark.h>

#include "helmholtz/HelmholtzEquationOfState.h"

using Vedur::Helmholtz::HelmholtzEquationOfState;

static void getStateAll(benchmark::State& state, const char* fluid, double d, double T) {
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    HelmholtzEquationOfState eos(fluid, "", false, 150, &cb);
    double v[17];
    for (auto _ : state) {
        eos.getState(d, T, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11],
                     &v[12], &v[13], &v[14], &v[15], &v[16]);
        benchmark::DoNotOptimize(v);
        d *= 1.0000000001;  // a new state every call
    }
}
BENCHMARK_CAPTURE(getStateAll, WATER_liquid, "WATER", 990.0, 320.0);
BENCHMARK_CAPTURE(getStateAll, WATER_vapour, "WATER", 0.5, 400.0);
BENCHMARK_CAPTURE(getStateAll, CO2_supercritical, "CO2", 500.0, 320.0);
BENCHMARK_CAPTURE(getStateAll, R134A_liquid, "R134A", 1200.0, 280.0);
