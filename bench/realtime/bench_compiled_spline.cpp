// One-phase (p, h) states of a compiled-in spline medium (INTERPOLATION.
// LOADSPLINE_C) against the file-based spline medium on the same R134A table:
// three exported calls (T, d, s) per step on one object, the first computing
// the state; h steps through the superheated vapour at fixed p, or p and h
// both change.
#include <benchmark/benchmark.h>

#include "framework/Globals.h"
#include "realtime/SplineMediumRegistry.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "VedurSpline_R134A_RT_30x60_SIDM.h"
#pragma GCC diagnostic pop

namespace {

void registerTable() { VEDUR_SMI_REGISTERMEDIUMS }
const bool kRegistered = (registerTable(), true);

void* objectOf(const char* name) {
    Gb_initialize();
    Gb_setDataPathCandidates({ZELMO_SPLINE_FIXTURE_DIR});
    return Vedur_VLEFluid_createExternalObject(name, 1, nullptr, 1, "bench");
}

void steps(benchmark::State& state, const char* name, bool movePressure) {
    void* o = objectOf(name);
    if (!o || !kRegistered) {
        state.SkipWithError("no medium");
        return;
    }
    double h = 4.3e5, p = 1e6, sum = 0;
    for (auto _ : state) {
        h += 37.0;
        if (h > 4.7e5) h = 4.3e5;
        if (movePressure) p = p > 1.5e6 ? 8e5 : p + 1.3e3;
        sum += Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o);
        sum += Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, o);
        sum += Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, nullptr, o);
    }
    benchmark::DoNotOptimize(sum);
    Vedur_VLEFluid_destroyExternalObject(o);
}

void BM_CompiledIn_h(benchmark::State& s) { steps(s, "INTERPOLATION.LOADSPLINE_C(FILENAME=R134A_RT.SPL)", false); }
void BM_FileBased_h(benchmark::State& s) { steps(s, "INTERPOLATION.LOADSPLINE(FILENAME=R134A_RT.SPL)", false); }
void BM_CompiledIn_ph(benchmark::State& s) { steps(s, "INTERPOLATION.LOADSPLINE_C(FILENAME=R134A_RT.SPL)", true); }
void BM_FileBased_ph(benchmark::State& s) { steps(s, "INTERPOLATION.LOADSPLINE(FILENAME=R134A_RT.SPL)", true); }
BENCHMARK(BM_CompiledIn_h);
BENCHMARK(BM_FileBased_h);
BENCHMARK(BM_CompiledIn_ph);
BENCHMARK(BM_FileBased_ph);

}  // namespace
