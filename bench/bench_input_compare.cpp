// Cost of the cache-hit tests that precede every property computation, and of
// parsing a medium name (done once per name lookup).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/InputCompare.h"
#include "framework/StringUtils.h"

static void BM_CacheHit_abxi(benchmark::State& state) {
    double cached[4] = {0.1, 0.2, 0.3, 0.4};
    double given[4] = {0.1, 0.2, 0.3, 0.4};
    double p = 1e5, h = 4e5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(given);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(Gb_inputsAreEqual_abxi(given, cached, 4, p, 1e5, h, 4e5));
    }
}
BENCHMARK(BM_CacheHit_abxi);

static void BM_ParseMediumNameArray(benchmark::State& state) {
    const std::string name = "VDIWA2006.METHANE(EOS=SRK,REF=STP)|VDIWA2006.ETHANE|Vedur.nitrogen";
    std::vector<std::string> medium, library, options;
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Gb_parseCompleteMediumNameArray(name, medium, library, options, n, "|"));
}
BENCHMARK(BM_ParseMediumNameArray);
