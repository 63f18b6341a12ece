// One-off cost of refining a spline table against its source: the fit of
// the temperature table of a small WATER table (12 x 20 knots) with the
// default levels, and the placement of its check points alone (no level).
// Table generation is excluded from the timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "framework/Messages.h"
#include "interpolation/SplineInterpolationSolver.h"

using Vedur::SplineInterpolationSolver;

namespace {

const char* const kSmallWater = "P=[1E5:5E7:12],H=[5E4:3.4E6:20],NSTEPSAT=40,MEDIUMNAME=VEDUR.WATER";

std::unique_ptr<SplineInterpolationSolver> smallWater() {
    return std::make_unique<SplineInterpolationSolver>("CREATESPLINE", "INTERPOLATION", kSmallWater, 1, nullptr);
}

void fit(benchmark::State& state, bool levels) {
    Gb_set_debug_level(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto solver = smallWater();
        solver->textOptions["OPTIMIZE_T"] = "";
        if (!levels) solver->numericOptions["ENDITER"] = 1;
        state.ResumeTiming();
        solver->OptimizeSplines();
        state.PauseTiming();
        if (!solver->fitState) state.SkipWithError("no fit ran");
        else {
            state.counters["checkpoints"] = solver->fitState->nCheckpoints;
            state.counters["parameters"] = solver->fitState->nParameters;
            state.counters["steps"] = solver->fitState->stepsPerLevel.empty() ? 0 : solver->fitState->stepsPerLevel[0];
        }
        solver.reset();
        state.ResumeTiming();
    }
}

void BM_SplineFit_SmallWaterTemperature(benchmark::State& state) { fit(state, true); }
void BM_SplineFit_SmallWaterPlacementOnly(benchmark::State& state) { fit(state, false); }

BENCHMARK(BM_SplineFit_SmallWaterTemperature)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SplineFit_SmallWaterPlacementOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
