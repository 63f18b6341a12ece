// Cost of the gas model's main entry into a pure gas: enthalpy and heat
// capacity in one call through the record's function pointer, at a new
// temperature every call (built-in formulas; NASA polynomials with their
// interval choice; heat-atlas correlations; the VDI 4670 series through the
// record's _Tr25 forms; the XTR polynomial in T/Tc), and of the VDI 4670
// series for comparison.
#include <benchmark/benchmark.h>

#include "gas/PureGasCalculation.h"
#include "zelmo/gas_data.h"

static void enthalpyAndHeatCapacity(benchmark::State& state, const char* library, const char* medium, double highest) {
    const char* options = nullptr;
    PureGases gases = PureGases_Constructor(&library, &medium, &options, 1, -1, nullptr);
    if (!gases) {
        state.SkipWithError("gas not built");
        return;
    }
    const PureGasCalculation* gas = gases[0];
    double T = 280, h = 0, cp = 0;
    const double step = (highest - 280) / 487;
    for (auto _ : state) {
        gas->temperatureDependentProperties_T(&h, &cp, gas, T);
        benchmark::DoNotOptimize(h);
        benchmark::DoNotOptimize(cp);
        T = T < highest ? T + step : 280;
    }
    PureGases_Destructor(gases, 1);
}
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, VEDUR_DRYAIR, "VEDUR", "DRYAIR", 460.0);
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, VEDUR_SIMPLEWATER, "VEDUR", "SIMPLEWATER", 460.0);
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, VEDUR_EXHAUSTGAS_LAMBDA_1, "VEDUR", "EXHAUSTGAS_LAMBDA_1", 1300.0);
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, VEDUR_DIESELEXHAUSTGAS_1_4, "VEDUR", "DIESELEXHAUSTGAS_1.4", 1300.0);
// Both intervals of the NASA fits.
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, NASA_N2, "NASA", "N2", 1900.0);
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, NASA_H2O, "NASA", "H2O", 1900.0);
// Heat-atlas correlations, and the VDI 4670 series through its _Tr25 forms.
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, VDIWA_WATER, "VDIWA", "WATER", 1900.0);
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, VDIWA_METHANE, "VDIWA", "METHANE", 1000.0);
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, VDI4670_NITROGEN, "VDI4670", "NITROGEN", 1900.0);
// XTR gases: the 8-term polynomial and its integral (target 30 ns per call).
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, VOVODEZO_NITROGEN, "VOVODEZO", "NITROGEN", 2900.0);
BENCHMARK_CAPTURE(enthalpyAndHeatCapacity, VOVODEZO_WATER, "VOVODEZO", "WATER", 2900.0);

static void vdi4670EnthalpyAndHeatCapacity(benchmark::State& state) {
    double T = 280;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vdi4670_molarEnthalpy(1, T));
        benchmark::DoNotOptimize(vdi4670_isobaricMolarHeatCapacity(1, T));
        T = T < 1900 ? T + 3.7 : 280;
    }
}
BENCHMARK(vdi4670EnthalpyAndHeatCapacity);
