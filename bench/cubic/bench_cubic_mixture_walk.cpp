// (p, T) and (p, h) of cubic mixtures on an object as a simulation asks for
// them: small steps back and forth along an isobar through the two-phase
// range and out of it, one exported call per step. Only exported functions
// are used, so the file builds against any build of the library (see
// bench/compare_builds.sh).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "../FixedIterations.h"
#include "libzelmo.h"

namespace {

struct Walk {
    const char* mixture;
    std::vector<double> xi;
    double p, T0, T1;  // T walks T0 .. T1 in 1000 steps, then back
};

// The enthalpies of the walk's temperatures, from (p, T) on a fresh object.
std::vector<double> enthalpies(const Walk& w, int nc) {
    void* o = Vedur_VLEFluid_createExternalObject(w.mixture, 0, w.xi.data(), nc, "bench enthalpies");
    std::vector<double> h;
    for (int k = 0; k <= 1000; ++k)
        h.push_back(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(w.p, w.T0 + (w.T1 - w.T0) * k / 1000.0,
                                                                        w.xi.data(), o));
    Vedur_VLEFluid_destroyExternalObject(o);
    return h;
}

void walk(benchmark::State& state, Walk w, bool enthalpy) {
    const int nc = static_cast<int>(w.xi.size()) + 1;
    void* o = Vedur_VLEFluid_createExternalObject(w.mixture, 0, w.xi.data(), nc, "bench");
    if (!o) {
        state.SkipWithError("no object");
        return;
    }
    const std::vector<double> h = enthalpy ? enthalpies(w, nc) : std::vector<double>();
    long i = 0;
    double sum = 0;
    for (auto _ : state) {
        const long k = i++ % 2000;
        const long j = k < 1000 ? k : 2000 - k;
        const double v = enthalpy ? Vedur_VLEFluidObjectFunctions_temperature_phxi(w.p, h[j], w.xi.data(), o)
                                  : Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(
                                        w.p, w.T0 + (w.T1 - w.T0) * j / 1000.0, w.xi.data(), o);
        sum += v;
        benchmark::DoNotOptimize(v);
    }
    // To all digits: equal between two builds that give the same doubles.
    std::fprintf(stderr, "%s p=%g %s: sum %.17g\n", w.mixture, w.p, enthalpy ? "T(p, h)" : "q(p, T)", sum);
    Vedur_VLEFluid_destroyExternalObject(o);
}

const Walk kDecane{"VDIWA2006.METHANE|VDIWA2006.DECANE", {0.3}, 3e6, 250, 600};
const Walk kSulfide{"VDIWA2006.HYDROGEN SULFIDE(EOS=SRK)|VDIWA2006.METHANE|VDIWA2006.PROPANE", {0.5, 0.3}, 2e6, 170, 300};

}  // namespace

BENCHMARK_CAPTURE(walk, methane_decane_pT, kDecane, false)->Apply(fixedIterations);
BENCHMARK_CAPTURE(walk, methane_decane_ph, kDecane, true)->Apply(fixedIterations);
BENCHMARK_CAPTURE(walk, sulfide_methane_propane_pT, kSulfide, false)->Apply(fixedIterations);
BENCHMARK_CAPTURE(walk, sulfide_methane_propane_ph, kSulfide, true)->Apply(fixedIterations);
