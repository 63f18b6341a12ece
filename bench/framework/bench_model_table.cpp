// Cost of finding a registered gas model, which the name-based gas functions
// pay on every evaluation, for tables of different sizes.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/ModelTable.h"

namespace {

int gRecord = 0;  // every fake model is this one record

GasModel* fakeGas(char**, char**, char**, int, int, const double*, int, int, const CallbackFunctions*) {
    return reinterpret_cast<GasModel*>(&gRecord);
}

void fillTable(int entries) {
    free_C_SolverMap();
    Vedur::ModelServices services = Vedur::modelServices();
    services.constructGas = &fakeGas;
    services.removeGas = nullptr;
    Vedur::replaceModelServices(services);
    for (int i = 0; i < entries; ++i) {
        const std::string name = "NASA.N2|NASA.O2|NASA.G" + std::to_string(i);
        getGasModel(name.c_str(), 7, nullptr, 3, 0, nullptr);
    }
}

void BM_GetGasModel_Registered(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    fillTable(entries);
    const std::string name = "NASA.N2|NASA.O2|NASA.G" + std::to_string(entries / 2);
    const double xi[2] = {0.7, 0.2};
    for (auto _ : state) benchmark::DoNotOptimize(getGasModel(name.c_str(), 7, xi, 3, 0, nullptr));
    free_C_SolverMap();
}
BENCHMARK(BM_GetGasModel_Registered)->Arg(1)->Arg(100)->Arg(10000);

}  // namespace
