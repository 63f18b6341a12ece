// Cost of enthalpy and heat capacity of a NASA species through the pure-gas
// record (interval choice, a logarithm and two short polynomials), at a new
// temperature every call, and of the VDI 4670 series for comparison.
#include <benchmark/benchmark.h>

#include "gas/PureGasCalculation.h"
#include "zelmo/gas_data.h"

static void nasaEnthalpyAndHeatCapacity(benchmark::State& state, const char* medium) {
    const char* library = "NASA";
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
        T = T < 1900 ? T + 3.7 : 280;  // both intervals
    }
    PureGases_Destructor(gases, 1);
}
BENCHMARK_CAPTURE(nasaEnthalpyAndHeatCapacity, N2, "N2");
BENCHMARK_CAPTURE(nasaEnthalpyAndHeatCapacity, H2O, "H2O");

static void vdi4670EnthalpyAndHeatCapacity(benchmark::State& state) {
    double T = 280;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vdi4670_molarEnthalpy(1, T));
        benchmark::DoNotOptimize(vdi4670_isobaricMolarHeatCapacity(1, T));
        T = T < 1900 ? T + 3.7 : 280;
    }
}
BENCHMARK(vdi4670EnthalpyAndHeatCapacity);
