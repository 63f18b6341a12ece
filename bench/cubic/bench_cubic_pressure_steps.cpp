// A state of a cubic mixture at a new pressure against one at the pressure of
// the call before, side by side: (p, T) and (p, h), a binary
// (methane-ethane) and a ternary (methane-ethane-propane), one phase (300 K)
// and two phases (inside the two-phase range at 2 MPa), each on one object
// through the exported functions (one call per state: the density at (p, T),
// the temperature at (p, h)).
// - new pressure: every call at another pressure (2 MPa times 1 + 1e-4 k,
//   k = 0 .. 999 in turn) and temperature, as a simulation that steps the
//   pressure at every call;
// - repeated pressure: every call at 2 MPa, the temperature stepped.
// With ZELMO_BENCH_ITERATIONS (../FixedIterations.h) the instructions of one
// state follow from two runs under callgrind.
#include <benchmark/benchmark.h>

#include <vector>

#include "../FixedIterations.h"
#include "libzelmo.h"

namespace {

struct Case {
    const char* mixture;
    std::vector<double> xi;
    double T;  // of the states (stepped by 0.01 K per call over 50 steps)
};

const Case kBinaryOnePhase{"VDIWA2006.METHANE|VDIWA2006.ETHANE", {0.5}, 300};
const Case kBinaryTwoPhase{"VDIWA2006.METHANE|VDIWA2006.ETHANE", {0.5}, 202.5};
const Case kTernaryOnePhase{"VDIWA2006.METHANE|VDIWA2006.ETHANE|VDIWA2006.PROPANE", {0.4, 0.3}, 300};
const Case kTernaryTwoPhase{"VDIWA2006.METHANE|VDIWA2006.ETHANE|VDIWA2006.PROPANE", {0.4, 0.3}, 220};

constexpr double kPressure = 2e6;
constexpr int kStates = 1000;

void states(benchmark::State& state, Case c, bool enthalpy, bool newPressure) {
    const int nc = static_cast<int>(c.xi.size()) + 1;
    std::vector<double> p(kStates), x(kStates);
    void* source = Vedur_VLEFluid_createExternalObject(c.mixture, 0, c.xi.data(), nc, "bench source");
    void* o = Vedur_VLEFluid_createExternalObject(c.mixture, 0, c.xi.data(), nc, "bench");
    if (!source || !o) {
        state.SkipWithError("no object");
        return;
    }
    for (int k = 0; k < kStates; ++k) {
        p[k] = newPressure ? kPressure * (1 + 1e-4 * k) : kPressure;
        const double T = c.T + 0.01 * (k % 50);
        x[k] = enthalpy ? Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p[k], T, c.xi.data(), source) : T;
    }
    Vedur_VLEFluid_destroyExternalObject(source);
    long i = 0;
    for (auto _ : state) {
        const long k = i++ % kStates;
        benchmark::DoNotOptimize(enthalpy ? Vedur_VLEFluidObjectFunctions_temperature_phxi(p[k], x[k], c.xi.data(), o)
                                          : Vedur_VLEFluidObjectFunctions_density_pTxi(p[k], x[k], c.xi.data(), o));
    }
    Vedur_VLEFluid_destroyExternalObject(o);
}

}  // namespace

#define VEDUR_CUBIC_STEPS(name, c)                                                                  \
    BENCHMARK_CAPTURE(states, name##_pT_newPressure, c, false, true)->Apply(fixedIterations);      \
    BENCHMARK_CAPTURE(states, name##_pT_repeatedPressure, c, false, false)->Apply(fixedIterations); \
    BENCHMARK_CAPTURE(states, name##_ph_newPressure, c, true, true)->Apply(fixedIterations);       \
    BENCHMARK_CAPTURE(states, name##_ph_repeatedPressure, c, true, false)->Apply(fixedIterations);
VEDUR_CUBIC_STEPS(binary_onePhase, kBinaryOnePhase)
VEDUR_CUBIC_STEPS(binary_twoPhase, kBinaryTwoPhase)
VEDUR_CUBIC_STEPS(ternary_onePhase, kTernaryOnePhase)
VEDUR_CUBIC_STEPS(ternary_twoPhase, kTernaryTwoPhase)
#undef VEDUR_CUBIC_STEPS
