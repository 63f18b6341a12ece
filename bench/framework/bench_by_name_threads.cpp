// Calls by name from one and from eight threads, beside calls on objects:
// the time per call as each thread sees it (real time), for threads that
// share one medium and for threads that each use a medium of their own.
// A state that changes at every call (the enthalpy walks up and down), so
// that no call finds the state of the one before.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "libzelmo.h"

namespace {

const char* const kMedia[] = {"VEDUR.R134A", "VEDUR.PROPANE", "VEDUR.CO2",   "VEDUR.ISOBUTANE",
                              "VEDUR.R32",   "VEDUR.AMMONIA", "VEDUR.R1234YF", "VEDUR.NITROGEN"};
// A one-phase (p, h) state of each medium and a step of h that keeps it so.
struct State {
    double p, h, dh;
};
const State kStates[] = {{1e6, 4.3e5, 50},  {1e6, 6.5e5, 50},  {1e7, 5.0e5, 50}, {5e5, 6.5e5, 50},
                         {2e6, 5.5e5, 50},  {1e6, 1.6e6, 100}, {1e6, 4.2e5, 50}, {1e6, 3.1e5, 50}};

const char* mediumOf(const benchmark::State& state, bool own) { return kMedia[own ? state.thread_index() % 8 : 0]; }
const State& stateOf(const benchmark::State& state, bool own) { return kStates[own ? state.thread_index() % 8 : 0]; }

// Every medium built once, before any timing.
void buildMedia() {
    static const bool built = [] {
        for (const char* m : kMedia) Vedur_VLEFluidFunctions_density_phxi(1e6, 4e5, nullptr, m, 1);
        return true;
    }();
    (void)built;
}

void byName(benchmark::State& state, bool ownMedium) {
    buildMedia();
    const char* medium = mediumOf(state, ownMedium);
    const State s = stateOf(state, ownMedium);
    double h = s.h, step = s.dh;
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vedur_VLEFluidFunctions_temperature_phxi(s.p, h, nullptr, medium, 1));
        h += step;
        if (++k == 100) k = 0, step = -step;
    }
}

void onObject(benchmark::State& state, bool ownMedium) {
    buildMedia();
    const State s = stateOf(state, ownMedium);
    void* object = Vedur_VLEFluid_createExternalObject(mediumOf(state, ownMedium), 0, nullptr, 1, "bench");
    double h = s.h, step = s.dh;
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vedur_VLEFluidObjectFunctions_temperature_phxi(s.p, h, nullptr, object));
        h += step;
        if (++k == 100) k = 0, step = -step;
    }
    Vedur_VLEFluid_destroyExternalObject(object);
}

void ByNameOneMedium(benchmark::State& state) { byName(state, false); }
void ByNameOwnMedium(benchmark::State& state) { byName(state, true); }
void ObjectOneMedium(benchmark::State& state) { onObject(state, false); }
void ObjectOwnMedium(benchmark::State& state) { onObject(state, true); }

}  // namespace

BENCHMARK(ByNameOneMedium)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(ByNameOwnMedium)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(ObjectOneMedium)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(ObjectOwnMedium)->Threads(1)->Threads(8)->UseRealTime();
