// T(p, h) on an object for unrelated states, one exported call each: the
// cold counterpart of bench_ph_walk.cpp, where no call starts near the one
// before. 1000 one-phase states per case are drawn with a fixed seed, before
// the timed loop, over R134A's and water's liquid (2 K and more below the
// bubble line), vapour (2 K and more above the dew line) and supercritical
// region (1.05 to 3 p_c, 1.02 to 1.3 T_c); the loop runs through them in
// turn. Only exported functions are used, so the file builds against any
// build of the library (see bench/compare_builds.sh).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "../FixedIterations.h"
#include "libzelmo.h"

namespace {

enum class Region { liquid, vapour, supercritical };

struct State {
    double p, h;
};

// A small generator of its own, so that every build and standard library
// draws the same states.
struct Uniform {
    std::uint64_t s;
    double operator()() {  // [0, 1)
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0);
    }
};

std::vector<State> drawStates(const char* fluid, Region region) {
    std::vector<State> states;
    void* o = Vedur_VLEFluid_createExternalObject(fluid, 0, nullptr, 1, "bench states");
    if (!o) return states;
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, o);
    const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, o);
    Uniform u{42};
    while (states.size() < 1000) {
        double p, T;
        if (region == Region::supercritical) {
            p = pc * (1.05 + 1.95 * u());
            T = Tc * (1.02 + 0.28 * u());
        } else {
            p = pc * std::pow(10.0, -2.0 + 1.98 * u());  // 0.01 to 0.95 p_c
            if (region == Region::liquid) {
                const double Tb = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, o);
                T = Tb - 2 - 0.15 * Tb * u();
            } else {
                const double Td = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, o);
                T = Td + 2 + 0.3 * Td * u();
            }
        }
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, o);
        if (std::isfinite(h) && std::fabs(h) < 1e10) states.push_back({p, h});
    }
    Vedur_VLEFluid_destroyExternalObject(o);
    return states;
}

void temperatureRandom(benchmark::State& state, const char* fluid, Region region) {
    const std::vector<State> states = drawStates(fluid, region);
    void* o = Vedur_VLEFluid_createExternalObject(fluid, 0, nullptr, 1, "bench");
    if (!o || states.empty()) {
        state.SkipWithError("no object");
        return;
    }
    std::size_t i = 0;
    double sum = 0;
    for (auto _ : state) {
        const State& s = states[i++ % states.size()];
        const double T = Vedur_VLEFluidObjectFunctions_temperature_phxi(s.p, s.h, nullptr, o);
        sum += T;
        benchmark::DoNotOptimize(T);
    }
    // Equal between two builds (and iteration counts) when both draw the
    // same states and give the same temperatures.
    std::fprintf(stderr, "%s region %d: sum of T %.17g\n", fluid, static_cast<int>(region), sum);
    Vedur_VLEFluid_destroyExternalObject(o);
}

}  // namespace

BENCHMARK_CAPTURE(temperatureRandom, R134A_liquid, "R134A", Region::liquid)->Apply(fixedIterations);
BENCHMARK_CAPTURE(temperatureRandom, R134A_vapour, "R134A", Region::vapour)->Apply(fixedIterations);
BENCHMARK_CAPTURE(temperatureRandom, R134A_supercritical, "R134A", Region::supercritical)->Apply(fixedIterations);
BENCHMARK_CAPTURE(temperatureRandom, WATER_liquid, "WATER", Region::liquid)->Apply(fixedIterations);
BENCHMARK_CAPTURE(temperatureRandom, WATER_vapour, "WATER", Region::vapour)->Apply(fixedIterations);
BENCHMARK_CAPTURE(temperatureRandom, WATER_supercritical, "WATER", Region::supercritical)->Apply(fixedIterations);
