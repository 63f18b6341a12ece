// Cost of the message layer on calls that say nothing (the common case in
// a simulation that runs with log lines off): a suppressed log line, and
// cheap exported calls whose whole work is the call's set-up (the exported
// function named for a possible message, the object's sinks and mask) and
// a cached answer.
#include <benchmark/benchmark.h>

#include "FixedIterations.h"
#include "framework/Messages.h"
#include "libzelmo.h"

static void BM_SuppressedLogLine(benchmark::State& state) {
    Gb_set_debug_level(11);
    for (auto _ : state) tlog_c("state %g %g", 1.0, 2.0);
}
BENCHMARK(BM_SuppressedLogLine)->Apply(fixedIterations);

// The same input at every call: the object answers from its cache.
static void BM_GasObjectRepeatedEnthalpy(benchmark::State& state) {
    void* gas = Vedur_Gas_createExternalObject("VEDUR.SIMPLEDRYAIR", 0, nullptr, 1, 0, "bench");
    for (auto _ : state) benchmark::DoNotOptimize(Vedur_GasObjectFunctions_specificEnthalpy_pTxi(1e5, 300, nullptr, gas));
    Vedur_Gas_destroyExternalObject(gas);
}
BENCHMARK(BM_GasObjectRepeatedEnthalpy)->Apply(fixedIterations);

static void BM_VLEObjectRepeatedEnthalpy(benchmark::State& state) {
    void* vle = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 0, nullptr, 1, "bench");
    for (auto _ : state)
        benchmark::DoNotOptimize(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, 300, nullptr, vle));
    Vedur_VLEFluid_destroyExternalObject(vle);
}
BENCHMARK(BM_VLEObjectRepeatedEnthalpy)->Apply(fixedIterations);

static void BM_VLENameRepeatedEnthalpy(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1e6, 300, nullptr, "VEDUR.R134A", 1));
}
BENCHMARK(BM_VLENameRepeatedEnthalpy)->Apply(fixedIterations);
