// Cost of the polynomial correlation members on the property paths of the gas
// and liquid models: the count-taking form against the fixed-count form, and
// the direct integral of f/x against its precalculated form.
#include <benchmark/benchmark.h>

#include "numerics/PolynomialFamily.h"

namespace {

// Not const: the coefficients are read at every call, as from a model record.
double kCp[8] = {1.01, 0.12, -0.03, 0.004, -2e-4, 3e-5, -2e-6, 1e-7};

template <class F>
void run(benchmark::State& state, F f) {
    double x = 300.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(x));
        benchmark::ClobberMemory();
        x = x < 900.0 ? x + 0.5 : 300.0;
    }
}

}  // namespace

static void BM_RelativePolynomialCounted(benchmark::State& state) {
    run(state, [](double x) { return Vedur_Math_Equation_relativePolynomial(kCp, 8, x, 1000.0); });
}
BENCHMARK(BM_RelativePolynomialCounted);

static void BM_RelativePolynomialFixed(benchmark::State& state) {
    run(state, [](double x) { return Vedur_Math_Equation_relativePolynomial_8(kCp, x, 1000.0); });
}
BENCHMARK(BM_RelativePolynomialFixed);

static void BM_IntDivXBaseDirect(benchmark::State& state) {
    run(state, [](double x) { return Vedur_Math_Equation_polynomial_intDivXBase(kCp, 8, x, 298.15, 0.0); });
}
BENCHMARK(BM_IntDivXBaseDirect);

static void BM_IntDivXBasePrecalcFixed(benchmark::State& state) {
    double e[8];
    Vedur_Math_Equation_polynomial_intDivXBase_getCoefficients(kCp, e, 8, 298.15);
    run(state, [&e](double x) { return Vedur_Math_Equation_polynomial_intDivXBase_precalc_8(e, x, 298.15, 0.0); });
}
BENCHMARK(BM_IntDivXBasePrecalcFixed);
