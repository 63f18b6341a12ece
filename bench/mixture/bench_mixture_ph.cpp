// Object-based states from (p, h) of the mixture and oil media and of a
// cubic mixture, per region, warm: each call moves pressure and enthalpy by
// a few tenths of a percent around one state, as a simulation steps, and
// asks for the temperature (which computes the whole state); water-ammonia
// also in (p, s). Only exported functions are used, so the same program
// measures any build of the library.
//
// Regions: liquid 10 K below the bubble point, two-phase halfway between
// the bubble and the dew enthalpy (Cavestri's medium: 15 K above the bubble
// point), vapour 20 K above the dew point (Cavestri's medium: 380 K, where
// the liquid is oil alone).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "../FixedIterations.h"
#include "zelmo/global.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace {

struct Case {
    const char* medium;
    double xi;
    double p;
    int region;  // 0 liquid, 1 two-phase, 2 vapour
    // Steps in (p, s) instead, for water-ammonia, whose (p, s) search
    // shares the start logic of (p, h).
    bool entropy = false;
};

void stepping(benchmark::State& state, Case c) {
    static const bool ready = [] {
        const char* paths[1] = {ZELMO_SOURCE_DIR "/data"};
        Vedur_setDataPaths(paths, 1);
        return true;
    }();
    (void)ready;
    const double xi[1] = {c.xi};
    void* o = Vedur_VLEFluid_createExternalObject(c.medium, 0, xi, 2, "bench");
    if (!o) {
        state.SkipWithError("the medium cannot be made");
        return;
    }
    const bool cavestri = std::string(c.medium).find("CAVESTRI") != std::string::npos;
    const double Tb = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(c.p, xi, o);
    const double Td = cavestri ? 380 : Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(c.p, xi, o);
    double y0;
    if (c.region == 1 && !cavestri)
        y0 = c.entropy ? 0.5 * (Vedur_VLEFluidObjectFunctions_bubbleSpecificEntropy_pxi(c.p, xi, o) +
                                Vedur_VLEFluidObjectFunctions_dewSpecificEntropy_pxi(c.p, xi, o))
                       : 0.5 * (Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(c.p, xi, o) +
                                Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(c.p, xi, o));
    else {
        const double T0 = c.region == 0 ? Tb - 10 : (c.region == 1 ? Tb + 15 : (cavestri ? Td : Td + 20));
        y0 = c.entropy ? Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(c.p, T0, xi, o)
                       : Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(c.p, T0, xi, o);
    }
    long i = 0;
    double sum = 0;
    for (auto _ : state) {
        const double phase = 0.37 * static_cast<double>(i++);
        const double p = c.p * (1 + 0.004 * std::sin(phase));
        const double y = y0 + 0.004 * std::fabs(y0) * std::cos(phase);
        sum += c.entropy ? Vedur_VLEFluidObjectFunctions_temperature_psxi(p, y, xi, o)
                         : Vedur_VLEFluidObjectFunctions_temperature_phxi(p, y, xi, o);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["T"] = sum / static_cast<double>(i > 0 ? i : 1);
    Vedur_VLEFluid_destroyExternalObject(o);
}

const char* const kMethaneEthane = "VDIWA2006.METHANE|VDIWA2006.ETHANE";
const char* const kWaterAmmonia = "VEDUR.WATER|VEDUR.AMMONIA";
const char* const kCavestri = "VEDUR.OIL_CAVESTRI|VEDUR.R1234YF";
const char* const kThome = "VEDUR.OIL_THOME|VEDUR.R134A";

}  // namespace

BENCHMARK_CAPTURE(stepping, methane_ethane_liquid, Case{kMethaneEthane, 0.5, 2e6, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepping, methane_ethane_two_phase, Case{kMethaneEthane, 0.5, 2e6, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepping, methane_ethane_vapour, Case{kMethaneEthane, 0.5, 2e6, 2})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepping, water_ammonia_liquid, Case{kWaterAmmonia, 0.5, 1e6, 0})->Unit(benchmark::kMicrosecond)->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, water_ammonia_two_phase, Case{kWaterAmmonia, 0.5, 1e6, 1})->Unit(benchmark::kMicrosecond)->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, water_ammonia_vapour, Case{kWaterAmmonia, 0.5, 1e6, 2})->Unit(benchmark::kMicrosecond)->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, water_ammonia_liquid_ps, Case{kWaterAmmonia, 0.5, 1e6, 0, true})->Unit(benchmark::kMicrosecond)->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, water_ammonia_vapour_ps, Case{kWaterAmmonia, 0.5, 1e6, 2, true})->Unit(benchmark::kMicrosecond)->Apply(fixedIterations);
BENCHMARK_CAPTURE(stepping, cavestri_liquid, Case{kCavestri, 0.2, 5e5, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepping, cavestri_two_phase, Case{kCavestri, 0.2, 5e5, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepping, cavestri_vapour, Case{kCavestri, 0.2, 5e5, 2})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepping, thome_liquid, Case{kThome, 0.05, 1e6, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepping, thome_two_phase, Case{kThome, 0.05, 3e5, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepping, thome_vapour, Case{kThome, 0.05, 3e5, 2})->Unit(benchmark::kMicrosecond);
