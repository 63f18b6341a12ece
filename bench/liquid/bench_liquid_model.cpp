// State setters of liquid objects: temperature from enthalpy (the Newton
// search) for one liquid and a two-liquid mixture, a state from temperature
// with transport properties, and the cache hit of repeated inputs.
#include <benchmark/benchmark.h>

#include "framework/ModelTable.h"
#include "liquid/LiquidModel.h"

namespace {

// Holds one model and one property record made from it; the destructor destroys the record alone,
// through the record's own function pointer.
struct Object {
    LiquidModel* model;
    LiquidBasePropertyCache* object;
    Object(const char* name, int nc) {
        const double xi[] = {0.4, 0.6};
        model = getLiquidModel(name, 1, xi, nc, nullptr, nullptr, nullptr);
        // Without a model the record stays null too, so the benchmarks need to test only object.
        object = model ? model->createCache(nullptr, 1, nullptr, 0, model) : nullptr;
    }
    ~Object() {
        if (object) object->destructor(object);
    }
};

const double kXi[] = {0.4, 0.6};

void temperatureFromEnthalpy(benchmark::State& state, const char* name, int nc) {
    Object o(name, nc);
    if (!o.object) {
        state.SkipWithError("no model");
        return;
    }
    // Set before the first state, so that neither the two end states nor the timed ones ask for
    // transport properties.
    o.object->computeTransportProperties = 0;
    // The enthalpies at 300 K and 360 K bound the sweep of the loop.
    LiquidBase_setState_Txi(kXi, o.object, o.model, 300);
    const double h0 = o.object->h;
    LiquidBase_setState_Txi(kXi, o.object, o.model, 360);
    const double h1 = o.object->h;
    double h = h0;
    for (auto _ : state) {
        LiquidBase_setState_hxi(kXi, o.object, o.model, h);
        benchmark::DoNotOptimize(o.object->T);
        // Each call gets another enthalpy than the one before, so the repeated-input path is not
        // what is timed. The last value may pass h1 by less than 37 before the sweep restarts at
        // h0.
        h = h < h1 ? h + 37.0 : h0;
    }
}

void stateWithTransport(benchmark::State& state, const char* name, int nc) {
    Object o(name, nc);
    if (!o.object) {
        state.SkipWithError("no model");
        return;
    }
    double T = 300;
    for (auto _ : state) {
        LiquidBase_setState_Txi(kXi, o.object, o.model, T);
        benchmark::DoNotOptimize(o.object->lambda);
        // Steps of 0.01 K give about 6000 different states before the temperature returns to 300.
        T = T < 360 ? T + 0.01 : 300;
    }
}

void cacheHit(benchmark::State& state) {
    Object o("ADDINOLXW15|IIR_SWF.DOWTHERM_J", 2);
    if (!o.object) {
        state.SkipWithError("no model");
        return;
    }
    // Sets the state once untimed, so that even the first timed call repeats its input.
    LiquidBase_setState_Txi(kXi, o.object, o.model, 300);
    for (auto _ : state) {
        LiquidBase_setState_Txi(kXi, o.object, o.model, 300);
        benchmark::DoNotOptimize(o.object->d);
    }
}

}  // namespace

BENCHMARK_CAPTURE(temperatureFromEnthalpy, ADDINOLXW15, "ADDINOLXW15", 1);
BENCHMARK_CAPTURE(temperatureFromEnthalpy, mixture, "ADDINOLXW15|IIR_SWF.DOWTHERM_J", 2);
BENCHMARK_CAPTURE(stateWithTransport, ADDINOLXW15, "ADDINOLXW15", 1);
BENCHMARK_CAPTURE(stateWithTransport, mixture, "ADDINOLXW15|IIR_SWF.DOWTHERM_J", 2);
BENCHMARK(cacheHit);
