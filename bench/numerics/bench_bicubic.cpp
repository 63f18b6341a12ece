// Bicubic patch evaluation, inversion and column search on a 50 x 100 grid
// (the per-state work of the table solvers), and building such a grid.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "numerics/BicubicGrid.h"

namespace {

// Samples the closed form y = 250 + 1e-3 x2 + 20 ln(x1 / 1e5), x1 from 1e5 to 5e6 and x2 from 1e5
// to 5.95e5. It owns G, so hand it on by reference: a copy would free G twice.
struct Table {
    // Declared first because x1, x2 and y take their sizes from them during initialisation.
    int m = 50, n = 100;
    std::vector<double> x1, x2;
    Vedur::WorkGrid y{m, n};
    CMatrix G = nullptr;
    Table() : x1(m), x2(n) {
        for (int i = 0; i < m; ++i) x1[i] = 1e5 * (1.0 + i);
        for (int j = 0; j < n; ++j) x2[j] = 1e5 + 5e3 * j;
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) y[i][j] = 250.0 + 1e-3 * x2[j] + 20.0 * std::log(x1[i] / 1e5);
        NR_GetCoefficientsForData(x1.data(), x2.data(), &G, m, n, y.get());
    }
    ~Table() { NR_FreeMatrix4D(G, m, n); }
};

// Points that move over the whole grid; the cell is found by arithmetic.
template <class Evaluate>
void sweep(benchmark::State& state, Evaluate evaluate) {
    Table t;
    double p = 1.37e5, h = 1.1e5;
    for (auto _ : state) {
        // Undoes the constructor's even spacing, so both must change together: p = 1.37e5 gives i
        // = 0, h = 1.1e5 gives j = 2.
        const int i = static_cast<int>(p / 1e5) - 1, j = static_cast<int>((h - 1e5) / 5e3);
        benchmark::DoNotOptimize(evaluate(t, i, j, p, h));
        // The wrap comes one step past the limit: p peaks at 4.869e6 (i = 47) and h at 5.845e5 (j
        // = 96), so nodes i + 1 and j + 1 stay inside the grid.
        p = p > 4.8e6 ? 1.37e5 : p + 9.1e4;
        h = h > 5.8e5 ? 1.1e5 : h + 7.3e3;
    }
}

}  // namespace

static void BM_BicubicValueAndSlopes(benchmark::State& state) {
    sweep(state, [](const Table& t, int i, int j, double p, double h) {
        double f, fp, fh;
        NR_bcu_evaluate(t.x1.data(), t.x2.data(), t.G, i, j, &f, p, h, &fp, &fh);
        return f + fp + fh;
    });
}
BENCHMARK(BM_BicubicValueAndSlopes);

static void BM_BicubicValueNormalised(benchmark::State& state) {
    sweep(state, [](const Table& t, int i, int j, double p, double h) {
        const double tt = (p - t.x1[i]) / (t.x1[i + 1] - t.x1[i]), u = (h - t.x2[j]) / (t.x2[j + 1] - t.x2[j]);
        return NR_bcu_evaluate_simple2(t.G[i][j][0], tt, u);
    });
}
BENCHMARK(BM_BicubicValueNormalised);

static void BM_BicubicFull(benchmark::State& state) {
    sweep(state, [](const Table& t, int i, int j, double p, double h) {
        double f, a, b, c, d, e;
        NR_bcu_evaluate_full(t.x1.data(), t.x2.data(), t.G, i, j, &f, p, h, &a, &b, &c, &d, &e);
        return f + a + b + c + d + e;
    });
}
BENCHMARK(BM_BicubicFull);

static void BM_BicubicSearchAndInvert(benchmark::State& state) {
    sweep(state, [](const Table& t, int i, int, double p, double h) {
        // Same formula as the nodes, so the x2 found should lie close to h. The sweep's own j is
        // ignored; the column search has to supply it before the patch can be inverted.
        const double target = 250.0 + 1e-3 * h + 20.0 * std::log(p / 1e5);
        int j;
        NR_getIndexAtX1(t.x1.data(), t.x2.data(), t.G, t.m, t.n, 0, p, target, t.n - 1, i, &j);
        double x2 = 0.0;
        NR_bcu_invert(t.x1.data(), t.x2.data(), t.G, i, j, &x2, p, target);
        return x2;
    });
}
BENCHMARK(BM_BicubicSearchAndInvert);

static void BM_BicubicGridBuild(benchmark::State& state) {
    Table t;
    for (auto _ : state) {
        // A separate matrix per pass, freed below, leaves t.G to the destructor and puts the
        // release into the measured time.
        CMatrix G = nullptr;
        NR_GetCoefficientsForData(t.x1.data(), t.x2.data(), &G, t.m, t.n, t.y.get());
        benchmark::DoNotOptimize(G);
        NR_FreeMatrix4D(G, t.m, t.n);
    }
}
BENCHMARK(BM_BicubicGridBuild);
