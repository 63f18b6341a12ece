// The water-ammonia medium through the object-based functions: temperature
// from (p, h), then density and entropy at the same inputs, for water mass
// fractions 0.3, 0.5 and 0.7 and pressures of 2 to 60 bar, per region
// (subcooled, two-phase, superheated). Warm: successive inputs change by at
// most 1 %; cold: each call jumps to another pressure. Counters: table
// flashes and free-energy evaluations of the model per call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "framework/RefrigerantProperties.h"
#include "mixture/HelmholtzMixtureSolver.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace {

using Vedur::HelmholtzMixture::HelmholtzMixtureSolver;

const double kXi[3] = {0.3, 0.5, 0.7};
const double kPressures[] = {2e5, 5e5, 1e6, 2e6, 4e6, 6e6};

void* objectOf(double xi) {
    static bool ready = [] {
        Gb_initialize();
        Gb_setDataPathCandidates({std::string(ZELMO_SOURCE_DIR) + "/data"});
        return true;
    }();
    (void)ready;
    const double x[1] = {xi};
    return Vedur_VLEFluid_createExternalObject("VEDUR.WATER|VEDUR.AMMONIA", 0, x, 2, "bench");
}

// (p, h) of a region at each pressure: region 0 subcooled (10 K below the
// bubble point), 1 two-phase (middle of the enthalpy span), 2 superheated
// (20 K above the dew point).
std::vector<std::pair<double, double>> states(void* o, double xi, int region) {
    const double x[1] = {xi};
    std::vector<std::pair<double, double>> out;
    for (double p : kPressures) {
        const double Tb = Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, x, o);
        const double Td = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, x, o);
        double h;
        if (region == 1) {
            const double hb = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, Tb - 1e-3, x, o);
            const double hd = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, Td + 1e-3, x, o);
            h = 0.5 * (hb + hd);
        } else {
            h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, region == 0 ? Tb - 10 : Td + 20, x, o);
        }
        out.emplace_back(p, h);
    }
    return out;
}

void BM_TemperatureDensityEntropy_ph(benchmark::State& state) {
    const int region = static_cast<int>(state.range(0));
    const bool warm = state.range(1) != 0;
    std::vector<void*> objects;
    std::vector<std::vector<std::pair<double, double>>> inputs;
    for (double xi : kXi) {
        objects.push_back(objectOf(xi));
        inputs.push_back(states(objects.back(), xi, region));
    }
    auto* solver = dynamic_cast<HelmholtzMixtureSolver*>(static_cast<Vedur::RefrigerantProperties*>(objects[0])->solver());
    const long flashes0 = solver->tableFlashes, evaluations0 = solver->mixture->evaluationCount();
    size_t k = 0;
    double sum = 0;
    for (auto _ : state) {
        const size_t c = k % 3, i = (k / 3) % inputs[c].size();
        double p = inputs[c][i].first, h = inputs[c][i].second;
        if (warm) {
            // Around one state of each composition, steps below 1 %.
            const double phase = 0.37 * static_cast<double>(k);
            p = inputs[c][2].first * (1 + 0.004 * std::sin(phase));
            h = inputs[c][2].second + 0.004 * std::fabs(inputs[c][2].second) * std::cos(phase);
        }
        const double x[1] = {kXi[c]};
        sum += Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, x, objects[c]);
        sum += Vedur_VLEFluidObjectFunctions_density_phxi(p, h, x, objects[c]);
        sum += Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, x, objects[c]);
        ++k;
    }
    benchmark::DoNotOptimize(sum);
    const double calls = static_cast<double>(state.iterations());
    state.counters["flashes/call"] = static_cast<double>(solver->tableFlashes - flashes0) / calls;
    state.counters["evaluations/call"] =
        static_cast<double>(solver->mixture->evaluationCount() - evaluations0) / calls;
    for (void* o : objects) Vedur_VLEFluid_destroyExternalObject(o);
}
// region (0 subcooled, 1 two-phase, 2 superheated), warm (1) or cold (0)
BENCHMARK(BM_TemperatureDensityEntropy_ph)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
