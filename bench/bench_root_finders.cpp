// Cost of the one-variable root finders on smooth residuals, as solvers use
// them inside inverse property searches.
#include <benchmark/benchmark.h>

#include <cmath>

#include "libzelmo.h"
#include "numerics/Brent.h"
#include "numerics/Newton1D.h"

namespace {

// An owner like a solver class: the residual is a member function.
struct Owner {
    // With target 2 the root is x = 1, since 1 + 1 - 2 = 0. The slope 3x² + 1 is at least 1, so
    // the interval 0 to 10 holds exactly one root.
    double target = 2.0;
    // Sums the residual calls of the whole loop; kAvgIterations later divides the sum by the
    // iterations, which gives calls per root.
    long evaluations = 0;
    double residual(void*, double x) {
        ++evaluations;
        return x * x * x + x - target;
    }
};

double plainResidual(void*, double parameter, double x) { return x * x * x + x - parameter; }

// Gives the value without subtracting a target, unlike the residuals around it; the derivative is
// the same either way.
void cubic(double x, void*, double* f, double* dfdx) {
    *f = x * x * x + x;
    *dfdx = 3.0 * x * x + 1.0;
}

// Reads its target from the record's first parameter, which must therefore be set before GetRoot
// runs.
double internalResidual(double x, InternalSolver* r) {
    return x * x * x + x - r->parameters[0].value;
}
double internalDerivative(double x, InternalSolver*) { return 3.0 * x * x + 1.0; }

}  // namespace

static void BM_CBrentZbrent(benchmark::State& state) {
    Owner owner;
    Vedur::CBrent<Owner> brent(&owner, &Owner::residual, 1e-10);
    double root = 0.0;
    for (auto _ : state) {
        owner.target = 2.0 + 1e-3 * static_cast<double>(state.iterations() % 100);
        benchmark::DoNotOptimize(brent.zbrent(nullptr, 0.0, 10.0, &root));
        benchmark::DoNotOptimize(root);
    }
    state.counters["evaluations/root"] = benchmark::Counter(static_cast<double>(owner.evaluations),
                                                            benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CBrentZbrent);

static void BM_CBrentZbrentStart(benchmark::State& state) {
    Owner owner;
    Vedur::CBrent<Owner> brent(&owner, &Owner::residual, 1e-10);
    double root = 0.0;
    for (auto _ : state) {
        owner.target = 2.0;
        // The residuals passed here are worked out by hand for target 2: x = 1.1 gives 1.331 + 1.1
        // - 2 = 0.431, x = 0 gives -2 and x = 10 gives 1000 + 10 - 2 = 1008. Changing the target
        // or the cubic means changing all three.
        benchmark::DoNotOptimize(
            brent.zbrentStart(nullptr, 1.1, 0.431, 0.0, -2.0, 10.0, 1008.0, &root));
    }
    state.counters["evaluations/root"] = benchmark::Counter(static_cast<double>(owner.evaluations),
                                                            benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CBrentZbrentStart);

static void BM_PlainZbrent(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(zbrent(&plainResidual, nullptr, 2.0, 0.0, 0.0, 10.0, 1e-10));
}
BENCHMARK(BM_PlainZbrent);

static void BM_GetRoot2(benchmark::State& state) {
    Vedur::CNewton2 record;
    Vedur::setupCNewton2Solver(&record, &cubic, 1e-13, 1e-13);
    double x = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vedur::GetRoot2(&record, nullptr, &x, 2.0, 0.0, 10.0, 5.0));
    }
}
BENCHMARK(BM_GetRoot2);

static void BM_InternalGetRoot(benchmark::State& state) {
    InternalSolver* r = constructInternalSolver(5.0);
    r->parameters[0].value = 2.0;
    r->tolF = 1e-12;
    r->tolX = 1e-12;
    r->residual = &internalResidual;
    r->derivative = &internalDerivative;
    for (auto _ : state) {
        // Both bounds are written before each search, so that every iteration starts from the same
        // bracket whatever the last one left in the record.
        r->lower = 0.0;
        r->upper = 10.0;
        benchmark::DoNotOptimize(GetRoot(r));
    }
    destructInternalSolver(r);
}
BENCHMARK(BM_InternalGetRoot);
