// A linear water table (41 x 121) through the exported object functions:
// (a) h stepping at fixed p, (b) p and h both stepping below the critical
// pressure, (f) threads with their own objects on the one medium. Every step
// asks for T, d and s: the first call computes, the other two read the record.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"

namespace {

const char* const kMedium =
    "INTERPOLATION.CREATELINEAR(P=[1E5:3E7:40],H=[5E4:3.4E6:120],MEDIUMNAME=VEDUR.WATER)";

// The medium is built once (the first object); its build time is a one-off figure.
void* newObject() {
    static bool reported = false;
    const auto start = std::chrono::steady_clock::now();
    void* object = Vedur_VLEFluid_createExternalObject(kMedium, 0, nullptr, 1, "bench");
    if (!reported) {
        reported = true;
        std::fprintf(stderr, "linear water table built in %.3f s\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return object;
}

struct Steps {
    std::vector<double> p, h;
};

// Superheated vapour at 1 MPa and subcooled liquid, stepping in small steps.
Steps fixedPressure() {
    Steps s;
    for (int k = 0; k < 1000; ++k) {
        s.p.push_back(1e6);
        s.h.push_back(k % 2 ? 2.9e6 + 200.0 * (k % 500) : 2e5 + 200.0 * (k % 500));
    }
    return s;
}

// Both inputs stepping below the critical pressure (liquid and vapour).
Steps bothStepping() {
    Steps s;
    for (int k = 0; k < 1000; ++k) {
        s.p.push_back(5e5 + 1e4 * (k % 400));
        s.h.push_back(k % 2 ? 3.0e6 + 300.0 * (k % 300) : 2e5 + 300.0 * (k % 300));
    }
    return s;
}

void run(benchmark::State& state, const Steps& steps) {
    void* object = newObject();
    size_t k = 0;
    for (auto _ : state) {
        const double p = steps.p[k], h = steps.h[k];
        k = k + 1 == steps.p.size() ? 0 : k + 1;
        benchmark::DoNotOptimize(Vedur_VLEFluid_Cached_temperature_phxi(p, h, nullptr, object));
        benchmark::DoNotOptimize(Vedur_VLEFluid_Cached_density_phxi(p, h, nullptr, object));
        benchmark::DoNotOptimize(Vedur_VLEFluid_Cached_specificEntropy_phxi(p, h, nullptr, object));
    }
    Vedur_VLEFluid_destroyExternalObject(object);
}

void BM_LinearFixedPressure(benchmark::State& state) {
    static const Steps steps = fixedPressure();
    run(state, steps);
}
BENCHMARK(BM_LinearFixedPressure);
BENCHMARK(BM_LinearFixedPressure)->Threads(8)->UseRealTime();

void BM_LinearBothStepping(benchmark::State& state) {
    static const Steps steps = bothStepping();
    run(state, steps);
}
BENCHMARK(BM_LinearBothStepping);

}  // namespace
