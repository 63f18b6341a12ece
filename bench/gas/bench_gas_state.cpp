// Cost of full gas states with a new input every call: (p, T) of VEDUR moist
// air and of a four-species NASA mixture, without and with transport, and
// (p, h) of moist air.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/StringUtils.h"
#include "gas/GasState.h"

namespace {

GasModel* buildModel(const char* name, int condensingIndex, const std::vector<double>& xi) {
    std::vector<std::string> media, libraries, options;
    int n = 0;
    if (!Gb_parseCompleteMediumNameArray(name, media, libraries, options, n, "|;")) return nullptr;
    std::vector<char*> m, l, o;
    for (int i = 0; i < n; ++i) {
        m.push_back(&media[i][0]);
        l.push_back(&libraries[i][0]);
        o.push_back(&options[i][0]);
    }
    return GasModel_Constructor(m.data(), l.data(), o.data(), n, 0, xi.data(), static_cast<int>(xi.size()) + 1,
                                condensingIndex, nullptr);
}

enum Input { TEMPERATURE, ENTHALPY };

void fullState(benchmark::State& state, const char* name, int condensingIndex, std::vector<double> xi, bool transport,
               Input input) {
    GasModel* model = buildModel(name, condensingIndex, xi);
    if (!model) {
        state.SkipWithError("model not built");
        return;
    }
    GasCache* object = GasCache_Constructor(model->nc, model, nullptr);
    object->computeTransport = transport;
    const double low = Gas_specificEnthalpy_pTxi(xi.data(), object, model, 101325, 280);
    const double high = Gas_specificEnthalpy_pTxi(xi.data(), object, model, 101325, 340);
    double T = 280, h = low;
    for (auto _ : state) {
        if (input == TEMPERATURE) {
            model->setState_pTxi(xi.data(), object, model, 101325, T);
            T = T < 340 ? T + 0.37 : 280;
        } else {
            model->setState_phxi(xi.data(), object, model, 101325, h);
            h = h < high ? h + 0.013 * (high - low) : low;
        }
        benchmark::DoNotOptimize(object->d);
    }
    GasCache_Destructor(object);
    GasModel_Destructor(model);
}

}  // namespace

BENCHMARK_CAPTURE(fullState, moistAir_pT, "MOISTAIR", 1, {0.01}, false, TEMPERATURE);
BENCHMARK_CAPTURE(fullState, moistAir_pT_transport, "MOISTAIR", 1, {0.01}, true, TEMPERATURE);
BENCHMARK_CAPTURE(fullState, nasa4_pT, "NASA.N2|NASA.O2|NASA.CO2|NASA.H2O", 4, {0.72, 0.2, 0.06}, false, TEMPERATURE);
BENCHMARK_CAPTURE(fullState, nasa4_pT_transport, "NASA.N2|NASA.O2|NASA.CO2|NASA.H2O", 4, {0.72, 0.2, 0.06}, true,
                  TEMPERATURE);
BENCHMARK_CAPTURE(fullState, moistAir_ph, "MOISTAIR", 1, {0.01}, false, ENTHALPY);
BENCHMARK_CAPTURE(fullState, moistAir_ph_transport, "MOISTAIR", 1, {0.01}, true, ENTHALPY);
