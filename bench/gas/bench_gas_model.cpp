// Cost of temperature from enthalpy on moist air of library VEDUR (a few
// Newton steps over two species of a few polynomial terms each), with a new
// enthalpy every call, unsaturated and with condensate.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gas/GasState.h"

static void temperatureFromEnthalpy(benchmark::State& state, double waterFraction) {
    std::string medium = "MOISTAIR", library = "VEDUR", options;
    char* m[] = {&medium[0]};
    char* l[] = {&library[0]};
    char* o[] = {&options[0]};
    const double xi[] = {waterFraction};
    GasModel* model = GasModel_Constructor(m, l, o, 1, 0, xi, 2, 1, nullptr);
    if (!model) {
        state.SkipWithError("model not built");
        return;
    }
    GasCache* object = GasCache_Constructor(2, model, nullptr);
    const double low = Gas_specificEnthalpy_pTxi(xi, object, model, 101325, 280);
    const double high = Gas_specificEnthalpy_pTxi(xi, object, model, 101325, 340);
    double h = low;
    for (auto _ : state) {
        model->setSimpleCondensingProperties_phxi(xi, object, model, 101325, h);
        benchmark::DoNotOptimize(object->T);
        h = h < high ? h + 0.013 * (high - low) : low;
    }
    GasCache_Destructor(object);
    GasModel_Destructor(model);
}
BENCHMARK_CAPTURE(temperatureFromEnthalpy, unsaturated, 0.005);
BENCHMARK_CAPTURE(temperatureFromEnthalpy, condensate_below_310K, 0.05);
