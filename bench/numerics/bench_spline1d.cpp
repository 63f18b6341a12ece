// Spline evaluation on a 200-knot table: with the interval search, with a
// known interval, and on a unit-spaced grid.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "numerics/Spline1D.h"

namespace {

// A sine on knots one apart, x[i] = i - 1, from -1 to 198; the second derivatives in y2 must be
// built before any evaluation.
struct Table {
    int n = 200;
    std::vector<double> x, y, y2;
    Table() : x(n), y(n), y2(n) {
        for (int i = 0; i < n; ++i) {
            x[i] = i - 1.0;
            y[i] = std::sin(0.05 * x[i]);
        }
        NR_spline(x.data(), y.data(), n, 1e30, 1e30, y2.data());
    }
};

// Evaluates at points that move across the whole table.
template <class Evaluate>
void sweep(benchmark::State& state, Evaluate evaluate) {
    Table t;
    double xv = 0.37, f, fx;
    for (auto _ : state) {
        evaluate(t, xv, &f, &fx);
        benchmark::DoNotOptimize(f);
        // Wraps after passing 190, so the largest point is 0.37 + 26 * 7.3 = 190.17, still below
        // the last knot at 198.
        xv = xv > 190 ? 0.37 : xv + 7.3;
    }
}

}  // namespace

static void BM_SplineSearch(benchmark::State& state) {
    sweep(state, [](const Table& t, double xv, double* f, double* fx) {
        NR_splint_1st(t.x.data(), t.y.data(), t.y2.data(), t.n, xv, f, fx);
    });
}
BENCHMARK(BM_SplineSearch);

static void BM_SplineKnownInterval(benchmark::State& state) {
    Table t;
    double f, fx;
    for (auto _ : state) {
        // Index and point must agree: x[100] = 99 and x[101] = 100 enclose 99.3. This is why the
        // moving points of sweep are not used here.
        NR_splint_index_1st(t.x.data(), t.y.data(), t.y2.data(), 100, 99.3, &f, &fx);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_SplineKnownInterval);

static void BM_SplineUnitGrid(benchmark::State& state) {
    sweep(state, [](const Table& t, double xv, double* f, double* fx) {
        // Valid only while the knots stay one apart, since no spacing is passed.
        NR_splint_equi(t.x.data(), t.y.data(), t.y2.data(), t.n, xv, f, fx);
    });
}
BENCHMARK(BM_SplineUnitGrid);

static void BM_SplineBuild(benchmark::State& state) {
    Table t;
    for (auto _ : state) {
        // Overwrites y2 in place from unchanged x and y, so each pass repeats the same work.
        NR_spline(t.x.data(), t.y.data(), t.n, 1e30, 1e30, t.y2.data());
        benchmark::DoNotOptimize(t.y2.data());
    }
}
BENCHMARK(BM_SplineBuild);
