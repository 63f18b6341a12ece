// Cost of the exported gas functions on VEDUR moist air: object members with
// a new input every call and with identical inputs, and the name-based form
// (model request and lock on top of the same computation). Fixed iterations
// with ZELMO_BENCH_ITERATIONS (bench/compare_builds.sh).
#include <benchmark/benchmark.h>

#include "../FixedIterations.h"
#include "libzelmo.h"

namespace {

const double kXi[] = {0.008};
constexpr double kP = 101325;

void* moistAir() { return Vedur_Gas_createExternalObject("MOISTAIR", 0, kXi, 2, 1, "bench"); }

void ObjectTemperature_phxi_varying(benchmark::State& state) {
    void* object = moistAir();
    const double low = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(kP, 280, kXi, object);
    const double high = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(kP, 340, kXi, object);
    double h = low;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vedur_GasObjectFunctions_temperature_phxi(kP, h, kXi, object));
        h = h < high ? h + 0.013 * (high - low) : low;
    }
    Vedur_Gas_destroyExternalObject(object);
}
BENCHMARK(ObjectTemperature_phxi_varying)->Apply(fixedIterations);

void ObjectDensity_pTxi_varying(benchmark::State& state) {
    void* object = moistAir();
    double T = 280;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vedur_GasObjectFunctions_density_pTxi(kP, T, kXi, object));
        T = T < 340 ? T + 0.37 : 280;
    }
    Vedur_Gas_destroyExternalObject(object);
}
BENCHMARK(ObjectDensity_pTxi_varying)->Apply(fixedIterations);

void ObjectTemperature_phxi_identical(benchmark::State& state) {
    void* object = moistAir();
    const double h = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(kP, 300, kXi, object);
    for (auto _ : state) benchmark::DoNotOptimize(Vedur_GasObjectFunctions_temperature_phxi(kP, h, kXi, object));
    Vedur_Gas_destroyExternalObject(object);
}
BENCHMARK(ObjectTemperature_phxi_identical)->Apply(fixedIterations);

void ObjectDensity_pTxi_identical(benchmark::State& state) {
    void* object = moistAir();
    for (auto _ : state) benchmark::DoNotOptimize(Vedur_GasObjectFunctions_density_pTxi(kP, 300, kXi, object));
    Vedur_Gas_destroyExternalObject(object);
}
BENCHMARK(ObjectDensity_pTxi_identical)->Apply(fixedIterations);

// The name-based form minus the object form of the same varying inputs is
// the cost of the model request and the lock.
void NameBasedDensity_pTxi_varying(benchmark::State& state) {
    double T = 280;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vedur_GasFunctions_density_pTxi(kP, T, kXi, "MOISTAIR", 2, 1));
        T = T < 340 ? T + 0.37 : 280;
    }
}
BENCHMARK(NameBasedDensity_pTxi_varying)->Apply(fixedIterations);

void NameBasedDensity_pTxi_identical(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Vedur_GasFunctions_density_pTxi(kP, 300, kXi, "MOISTAIR", 2, 1));
}
BENCHMARK(NameBasedDensity_pTxi_identical)->Apply(fixedIterations);

}  // namespace
