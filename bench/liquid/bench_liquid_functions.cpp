// Exported liquid functions: object temperature_hxi with a varying enthalpy
// (one built-in liquid, a two-liquid mixture), the repeated-input path, and
// the name-based density_Txi with a varying temperature (model table request,
// lock and state) beside the object figure, and an IIR aqueous mixture whose
// concentration changes with every call. Only exported functions are used,
// so the file builds against any build of the library (see
// bench/compare_builds.sh).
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

void objectTemperatureFromEnthalpy(benchmark::State& state, const char* name, int nc) {
    Object o(name, nc);
    if (!o.object) {
        state.SkipWithError("no object");
        return;
    }
    const double h0 = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(300, kXi, o.object);
    const double h1 = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(360, kXi, o.object);
    double h = h0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vedur_LiquidObjectFunctions_temperature_hxi(h, kXi, o.object));
        h = h < h1 ? h + 37.0 : h0;
    }
}

void objectRepeatedInput(benchmark::State& state, const char* name, int nc) {
    Object o(name, nc);
    const double h = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(320, kXi, o.object);
    for (auto _ : state) benchmark::DoNotOptimize(Vedur_LiquidObjectFunctions_temperature_hxi(h, kXi, o.object));
}

void objectDensity(benchmark::State& state) {
    Object o("ADDINOLXW15", 1);
    double T = 300;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vedur_LiquidObjectFunctions_density_Txi(T, kXi, o.object));
        T = T < 360 ? T + 0.013 : 300;
    }
}

void nameBasedDensity(benchmark::State& state) {
    double T = 300;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vedur_LiquidFunctions_density_Txi(T, kXi, "ADDINOLXW15", 1));
        T = T < 360 ? T + 0.013 : 300;
    }
}

// An IIR aqueous mixture with the concentration changing every call.
void mixtureDensityVaryingConcentration(benchmark::State& state) {
    double xi[] = {0.3, 0.7};
    void* object = Vedur_Liquid_createExternalObject("IIR_SWF.ETHYLENEGLYCOL-WATER", 0, xi, 2, "bench");
    if (!object) {
        state.SkipWithError("no object");
        return;
    }
    double T = 290;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vedur_LiquidObjectFunctions_density_Txi(T, xi, object));
        xi[0] = xi[0] < 0.5 ? xi[0] + 0.0013 : 0.3;
        xi[1] = 1 - xi[0];
        T = T < 340 ? T + 0.011 : 290;
    }
    Vedur_Liquid_destroyExternalObject(object);
}

}  // namespace

BENCHMARK(mixtureDensityVaryingConcentration)->Apply(fixedIterations);
BENCHMARK_CAPTURE(objectTemperatureFromEnthalpy, pure, "ADDINOLXW15", 1)->Apply(fixedIterations);
BENCHMARK_CAPTURE(objectTemperatureFromEnthalpy, mixture, "THERMINOL66|ADDINOLXW15", 2)->Apply(fixedIterations);
BENCHMARK_CAPTURE(objectRepeatedInput, pure, "ADDINOLXW15", 1)->Apply(fixedIterations);
BENCHMARK_CAPTURE(objectRepeatedInput, mixture, "THERMINOL66|ADDINOLXW15", 2)->Apply(fixedIterations);
BENCHMARK(objectDensity)->Apply(fixedIterations);
BENCHMARK(nameBasedDensity)->Apply(fixedIterations);
