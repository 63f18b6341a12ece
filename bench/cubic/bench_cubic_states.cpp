// One-phase (p, T) state of the cubic solver for a pure gas and a binary
// mixture (component constants from a table, constant-cp ideal gases).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "../../tests/cubic/CubicTestGases.h"

namespace {

using namespace Vedur;

using zelmo_test::ConstantCpGas;

// Not const and at namespace scope: the component data take their addresses, so the gases must
// outlive every solver built from them.
ConstantCpGas methaneGas{2220, 0.0160428}, nitrogenGas{1040, 0.0280134};

void onePhase(benchmark::State& state, bool mixture) {
    std::vector<CubicComponentData> components = {zelmo_test::cubicComponent("VOVODEZO", "METHANE", 190.564, 4599200, 0.01142, &methaneGas)};
    if (mixture) components.push_back(zelmo_test::cubicComponent("VOVODEZO", "NITROGEN", 126.192, 3395800, 0.0372, &nitrogenGas));
    // Only the first fraction is given: 0.6 methane leaves 0.4 nitrogen. A pure gas has no
    // independent fraction.
    const double xi[1] = {0.6};
    std::vector<std::string> names(components.size(), "X"), options(components.size());
    PRSolver solver("BENCH", names, names, options, xi, components, nullptr);
    RefrigerantProperties* record = solver.ConstructProperties(1, solver.nc);
    solver.prepareProperties(record);
    double p = 1e6, T = 250;
    for (auto _ : state) {
        solver.compute1PProperties_pTxi(p, T, xi, record);
        benchmark::DoNotOptimize(record->d);
        // Pressure passes 8 MPa after 209 steps of 1 % and temperature passes 350 K after 143
        // steps of 0.7 K, so their cycles of 210 and 144 calls drift apart and a (p, T) pair
        // returns only after 5040 calls.
        p = p > 8e6 ? 1e6 : p * 1.01;
        T = T > 350 ? 250 : T + 0.7;
    }
    solver.DestroyProperties(record);
}

void BM_OnePhasePureGas(benchmark::State& state) { onePhase(state, false); }
void BM_OnePhaseBinary(benchmark::State& state) { onePhase(state, true); }
BENCHMARK(BM_OnePhasePureGas);
BENCHMARK(BM_OnePhaseBinary);

}  // namespace
