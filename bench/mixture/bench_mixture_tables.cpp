// Interpolation in the equilibrium tables of the binary-mixture base with
// the table size of the water-ammonia file (110 rows, 100 points per row,
// curves of 100 knots), on the closed-form test mixture of the tests, and
// the load of such a table file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "../../tests/mixture/IdealBinarySolver.h"

namespace {

using zelmo_test::IdealBinarySolver;

// A folder with a generated table file, for the whole run.
const std::string& tableFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/zelmo_bench_mixture_XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string path = made ? made : "/tmp";
        Gb_initialize();
        Gb_setDataPathCandidates({path});
        IdealBinarySolver builder("");
        zelmo_test::initialiseStandardTables(builder, true, Vedur::MixtureTableSource::generate);
        return path;
    }();
    return folder;
}

IdealBinarySolver& loadedSolver() {
    static IdealBinarySolver* solver = [] {
        tableFolder();
        IdealBinarySolver* s = new IdealBinarySolver("");
        zelmo_test::initialiseStandardTables(*s, true);
        return s;
    }();
    return *solver;
}

void BM_BubbleTemperature(benchmark::State& state) {
    IdealBinarySolver& s = loadedSolver();
    double p = 1.3e5, xi = 0.1, dL, dV, other[2];
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.VellingscherTBubble_pxi(p, &xi, &dL, &dV, other, nullptr));
        p = p > 9e6 ? 1.3e5 : p * 1.09;
        xi = xi > 0.9 ? 0.1 : xi + 0.037;
    }
}
BENCHMARK(BM_BubbleTemperature);

void BM_BubblePressure(benchmark::State& state) {
    IdealBinarySolver& s = loadedSolver();
    double T = 330, xi = 0.3, dL, dV, other[2];
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.VellingscherpBubble_Txi(T, &xi, &dL, &dV, other, nullptr));
        T = T > 420 ? 330 : T + 3.1;
    }
}
BENCHMARK(BM_BubblePressure);

void BM_Flash(benchmark::State& state) {
    IdealBinarySolver& s = loadedSolver();
    double p = 1.3e5, xi = 0.5, out[19];
    for (auto _ : state) {
        const double T = 0.5 * (zelmo_test::IdealBinary::bubbleT(p, xi) + zelmo_test::IdealBinary::dewT(p, xi));
        s.VellingscherFlash(p, T, &xi, &out[0], &out[1], &out[3], &out[5], &out[6], &out[7], &out[8], &out[9],
                            &out[10], &out[11], &out[12], &out[13], &out[14], &out[14], &out[14], &out[14],
                            &out[14], &out[14], &out[14]);
        benchmark::DoNotOptimize(out[0]);
        p = p > 9e6 ? 1.3e5 : p * 1.09;
    }
}
BENCHMARK(BM_Flash);

void BM_LoadTableFile(benchmark::State& state) {
    tableFolder();
    for (auto _ : state) {
        IdealBinarySolver s("");
        zelmo_test::initialiseStandardTables(s, true);
        benchmark::DoNotOptimize(s.hasTables());
    }
}
BENCHMARK(BM_LoadTableFile)->Unit(benchmark::kMillisecond);

}  // namespace
