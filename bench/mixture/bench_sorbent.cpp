// The equilibrium of water on a sorbent on an object, warm, as a simulation
// of an adsorber steps: each call moves its input by a few tenths of a
// percent around one state and asks for the temperature at (p, xi), the
// pressure at (T, xi), or the loading at (p, T). Only exported functions are
// used, so the same program measures any build of the library.
#include <benchmark/benchmark.h>

#include <cmath>

#include "../FixedIterations.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace {

const char* const kMedium = "VEDUR.WATER|VEDUR.ZEOLITH13XRASTOK";
constexpr double kLoading = 0.1, kT = 370;

enum class Asked { temperatureAtPressure, pressureAtTemperature, loadingAtPressureAndTemperature };

void stepping(benchmark::State& state, Asked asked) {
    const double xi[1] = {kLoading};
    void* o = Vedur_VLEFluid_createExternalObject(kMedium, 0, xi, 2, "bench");
    if (!o) {
        state.SkipWithError("the medium cannot be made");
        return;
    }
    const double p0 = Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(kT, xi, o);
    long i = 0;
    double sum = 0, v[12];
    for (auto _ : state) {
        const double step = 1 + 0.004 * std::sin(0.37 * static_cast<double>(i++));
        switch (asked) {
        case Asked::temperatureAtPressure:
            sum += Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p0 * step, xi, o);
            break;
        case Asked::pressureAtTemperature:
            sum += Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(kT * step, xi, o);
            break;
        case Asked::loadingAtPressureAndTemperature:
            Vedur_VLEFluid_saturationProperties_pT(p0 * step, kT, o, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6,
                                                   v + 7, v + 8, v + 9, v + 10, v + 11);
            sum += v[5];
            break;
        }
    }
    benchmark::DoNotOptimize(sum);
    Vedur_VLEFluid_destroyExternalObject(o);
}

}  // namespace

BENCHMARK_CAPTURE(stepping, temperature_at_pressure, Asked::temperatureAtPressure)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, pressure_at_temperature, Asked::pressureAtTemperature)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, loading_at_pressure_and_temperature, Asked::loadingAtPressureAndTemperature)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(fixedIterations);
