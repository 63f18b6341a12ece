// The refrigerant-oil medium after Cavestri (R1234YF in oil) through the
// object-based functions: temperature from (p, h) in the liquid (10 K below
// the bubble point) and in the two-phase region (15 K above it), oil mass
// fraction 0.2, pressures of 2, 5 and 10 bar. Warm: successive enthalpies
// differ by at most 0.1 %. Counter: steps of the temperature search (each
// the (p, T) values of the state) per call.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "framework/RefrigerantProperties.h"
#include "mixture/RefrigerantOilSolvers.h"
#include "zelmo/vle.h"

namespace {

const double kXi[1] = {0.2};
const double kPressures[] = {2e5, 5e5, 1e6};

void BM_Temperature_ph(benchmark::State& state) {
    const bool twoPhase = state.range(0) == 1;
    void* o = Vedur_VLEFluid_createExternalObject("VEDUR.OIL_CAVESTRI|VEDUR.R1234YF", 0, kXi, 2, "bench");
    if (!o) {
        state.SkipWithError("the medium cannot be made");
        return;
    }
    auto* solver = dynamic_cast<Vedur::HelmholtzCavestriSolver*>(
        static_cast<Vedur::RefrigerantProperties*>(o)->vleFluidSolver());
    std::vector<std::pair<double, double>> inputs;
    for (double p : kPressures) {
        const double Tb = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, kXi, o);
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, twoPhase ? Tb + 15 : Tb - 10, kXi, o);
        for (int k = 0; k < 20; ++k) inputs.emplace_back(p, h * (1 + 0.001 * (k % 2 ? 1 : -1) * (k % 5) / 5));
    }
    size_t i = 0;
    const long before = solver ? solver->enthalpyResidualCount : 0;
    for (auto _ : state) {
        const auto& in = inputs[i++ % inputs.size()];
        benchmark::DoNotOptimize(Vedur_VLEFluidObjectFunctions_temperature_phxi(in.first, in.second, kXi, o));
    }
    if (solver)
        state.counters["residuals/call"] =
            static_cast<double>(solver->enthalpyResidualCount - before) / static_cast<double>(state.iterations());
    Vedur_VLEFluid_destroyExternalObject(o);
}
BENCHMARK(BM_Temperature_ph)->Arg(0)->Arg(1)->ArgNames({"twoPhase"})->Unit(benchmark::kMicrosecond);

}  // namespace
