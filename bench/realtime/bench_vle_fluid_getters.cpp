// Getters of a plain real-time fluid table: a getter on an unchanged state
// (the level logic alone), and a getter whose second input changes at a fixed
// pressure (the state recomputed, saturation and VLE kept).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "realtime/VLEFluidSolver.h"

namespace {

using Vedur::VLEFluidCache;
using Vedur::VLEFluidSolver;

// A stand-in fluid: a fixed saturation state and a linear one-phase state.
void saturation(double p, const double*, VLEFluidCache* c, VLEFluidSolver*) {
    c->p_bubble = c->p_dew = p;
    c->T_bubble = c->T_dew = 300 + 1e-5 * p;
    c->h_bubble = 2e5;
    c->h_dew = 4e5;
    c->d_bubble = 1000;
    c->d_dew = 20;
}

void onePhase(double p, double h, const double*, VLEFluidCache* c, VLEFluidSolver*) {
    c->p = p;
    c->h = h;
    c->T = 250 + h / 2000;
    c->d = 1000 - h / 500;
}

struct Bench {
    VLEFluidSolver* table;
    VLEFluidCache* cache;
    Bench() {
        table = static_cast<VLEFluidSolver*>(calloc(1, sizeof(VLEFluidSolver)));
        Vedur::initVLEFluidSolver(table);
        table->computeSaturationProperties_pxi = saturation;
        table->compute1PProperties_phxi = onePhase;
        cache = static_cast<VLEFluidCache*>(calloc(1, sizeof(VLEFluidCache)));
        Vedur::initVLEFluidCache(1, table, cache);
        cache->p_ccb = cache->p_cct = 5e6;
        cache->T_ccb = cache->T_cct = 400;
    }
    ~Bench() {
        free(cache);
        free(table);
    }
};

void BM_GetterUnchangedState(benchmark::State& state) {
    Bench b;
    const double p = 1e6, h = 1e5;
    b.table->T_phxi(p, h, nullptr, b.cache, b.table);
    for (auto _ : state) benchmark::DoNotOptimize(b.table->T_phxi(p, h, nullptr, b.cache, b.table));
}
BENCHMARK(BM_GetterUnchangedState);

void BM_GetterNewEnthalpySamePressure(benchmark::State& state) {
    Bench b;
    const double p = 1e6;
    double h = 1e5;
    for (auto _ : state) {
        h = h < 1.9e5 ? h + 1 : 1e5;
        benchmark::DoNotOptimize(b.table->d_phxi(p, h, nullptr, b.cache, b.table));
    }
}
BENCHMARK(BM_GetterNewEnthalpySamePressure);

}  // namespace
