// Object-based (p, h) -> T of the refrigerant-oil mixture after Thome
// (R134A with 5 % oil) one-phase and two-phase, warm: each call changes
// pressure and enthalpy by less than 1 %, as a simulation steps. The pure
// refrigerant's call is measured beside it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "libzelmo.h"

namespace {

struct Region {
    const char* medium;
    double p, T;  // a state of the region; h follows from it
    bool twoPhase;  // h from the middle of the two-phase range at p instead
};

void stepping(benchmark::State& state, Region region) {
    const double xi[1] = {0.05};
    const bool mixture = std::string(region.medium).find('|') != std::string::npos;
    const int nc = mixture ? 2 : 1;
    const double* composition = mixture ? xi : nullptr;
    void* o = Vedur_VLEFluid_createExternalObject(region.medium, 0, composition, nc, "bench");
    double h0 = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(region.p, region.T, composition, o);
    if (region.twoPhase) {
        const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(region.p, composition, o);
        const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(region.p, composition, o);
        h0 = 0.5 * (hl + hv);
    }
    long i = 0;
    for (auto _ : state) {
        // Steps of a few tenths of a percent, never more than 1 % from the start.
        const double phase = 0.37 * static_cast<double>(i++);
        const double p = region.p * (1 + 0.004 * std::sin(phase));
        const double h = h0 * (1 + 0.004 * std::cos(phase));
        benchmark::DoNotOptimize(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, composition, o));
    }
    Vedur_VLEFluid_destroyExternalObject(o);
}

}  // namespace

BENCHMARK_CAPTURE(stepping, oil_liquid, Region{"VEDUR.OIL_THOME|VEDUR.R134A", 1e6, 290.0, false})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepping, oil_vapour, Region{"VEDUR.OIL_THOME|VEDUR.R134A", 3e5, 320.0, false})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepping, oil_two_phase, Region{"VEDUR.OIL_THOME|VEDUR.R134A", 3e5, 280.0, true})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepping, R134A_liquid, Region{"VEDUR.R134A", 1e6, 290.0, false})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepping, R134A_vapour, Region{"VEDUR.R134A", 3e5, 320.0, false})->Unit(benchmark::kMicrosecond);
