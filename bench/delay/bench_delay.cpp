// The delay buffer's call as a model makes it on every evaluation: store the
// current sample and read the signal 1000 samples back, alone and with 16
// requested times; and the cost of a store as the history grows to 10^6
// samples, which stays flat because the arrays double when they grow.
#include <benchmark/benchmark.h>

#include <vector>

#include "timedelay_internal.h"

namespace {

constexpr double kStep = 1e-3;
constexpr int kBack = 1000;

// A record filled with a long history; each iteration stores the next sample.
void* filledRecord(double& now) {
    void* d = initVornDelay();
    for (int i = 0; i < 5000; ++i) setVornDelayValue(d, i * kStep, i * 0.5);
    now = 5000 * kStep;
    return d;
}

void BM_StoreAndOneQuery(benchmark::State& state) {
    double now;
    void* d = filledRecord(now);
    for (auto _ : state) {
        now += kStep;
        benchmark::DoNotOptimize(getVornDelayValuesAtTime(d, now, now * 500.0, now - (kBack + 0.5) * kStep));
    }
    state.counters["samples"] = static_cast<double>(static_cast<VornDelay*>(d)->currentVornDelayStep);
    deleteVornDelay(d);
}
BENCHMARK(BM_StoreAndOneQuery);

void BM_StoreAnd16Queries(benchmark::State& state) {
    double now;
    void* d = filledRecord(now);
    std::vector<double> requested(16), results(16);
    for (auto _ : state) {
        now += kStep;
        // Decreasing delays from 1000 samples back, as a model with several
        // delayed outputs asks for them.
        for (int i = 0; i < 16; ++i) requested[i] = now - (kBack + 0.5 - 60.0 * i) * kStep;
        getVornDelayValuesAtTimes(d, now, now * 500.0, requested.data(), 16, results.data(), 16);
        benchmark::DoNotOptimize(results.data());
    }
    deleteVornDelay(d);
}
BENCHMARK(BM_StoreAnd16Queries);

// Stores range(0) samples into a fresh record; "per_store" is the time of one
// store averaged over the whole history, growth included.
void BM_StoresIntoAGrowingHistory(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        void* d = initVornDelay();
        for (int i = 0; i < count; ++i) setVornDelayValue(d, i * kStep, i * 0.5);
        benchmark::DoNotOptimize(static_cast<VornDelay*>(d)->values);
        deleteVornDelay(d);
    }
    state.counters["per_store"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StoresIntoAGrowingHistory)->RangeMultiplier(10)->Range(1000, 1000000);

}  // namespace
