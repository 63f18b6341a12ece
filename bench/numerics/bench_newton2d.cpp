// Cost of one two-unknown solve (circle x^2 + y^2 = 4 meets hyperbola x y = 1)
// from a start a few steps away, as in a flash from a nearby previous state.
#include <benchmark/benchmark.h>

#include "numerics/Broyden.h"

namespace {

struct Circle {
    void residual(void*, double* x, double* f) {
        f[1] = x[1] * x[1] + x[2] * x[2] - 4.0;
        f[2] = x[1] * x[2] - 1.0;
    }
    void jacobian(void*, double* x, double*, double** J) {
        J[1][1] = 2 * x[1];
        J[1][2] = 2 * x[2];
        J[2][1] = x[2];
        J[2][2] = x[1];
    }
};

struct Data {
    int n = 2;
    double** J = Vedur::NewMatrix(2, 2);
    ~Data() { Vedur::FreeMatrix(J, 2, 2); }
};

}  // namespace

static void BM_Newton2DSolve(benchmark::State& state) {
    Circle owner;
    Data data;
    Vedur::CBroyden<Circle, 2> solver(2, &Circle::residual, &Circle::jacobian, nullptr, 1e-12, 1e-12, &owner);
    for (auto _ : state) {
        double x[2] = {2.2, 0.3};
        benchmark::DoNotOptimize(solver.GetRoot(&data, x));
        benchmark::DoNotOptimize(x[0]);
    }
}
BENCHMARK(BM_Newton2DSolve);
