// Cost of the gas model's main entry into a pure gas: enthalpy and heat
// capacity in one call, through the record's function pointer, at a new
// temperature every call.
#include <benchmark/benchmark.h>

#include "gas/PureGasCalculation.h"

static void enthalpyAndHeatCapacity(benchmark::State& state, const char* medium) {
    const char* library = "VEDUR";
    const char* options = nullptr;
    PureGases gases = PureGases_Constructor(&library, &medium, &options, 1, -1, nullptr);
    if (!gases) {
        state.SkipWithError("gas not built");
        return;
    }
    const PureGasCalculation* gas = gases[0];
    double T = 280, h = 0, cp = 0;
    for (auto _ : state) {
        gas->temperatureDependentProperties_T(&h, &cp, gas, T);
        benchmark::DoNotOptimize(h);
        benchmark::DoNotOptimize(cp);
        T = T < 460 ? T + 0.37 : 280;
    }
    PureGases_Destructor(gases, 1);
}
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, DRYAIR, "DRYAIR");
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, SIMPLEWATER, "SIMPLEWATER");
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, EXHAUSTGAS_LAMBDA_1, "EXHAUSTGAS_LAMBDA_1");
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, DIESELEXHAUSTGAS_1_4, "DIESELEXHAUSTGAS_1.4");
