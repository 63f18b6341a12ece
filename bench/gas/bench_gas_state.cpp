// Cost of full gas states with a new input every call: (p, T) of VEDUR moist
// air and of a four-species NASA mixture, without and with transport, (p, h)
// of moist air, (p, T) of VDI 4670 dry air with transport (inside the
// heat-atlas transport data and up to 2900 K, where they are continued), and
// (p, d) of VEDUR dry air, new or repeated.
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

enum Input { TEMPERATURE, ENTHALPY, DENSITY, SAME_DENSITY };

void fullState(benchmark::State& state, const char* name, int condensingIndex, std::vector<double> xi, bool transport,
               Input input, double T_low = 280, double T_high = 340) {
    GasModel* model = buildModel(name, condensingIndex, xi);
    if (!model) {
        state.SkipWithError("model not built");
        return;
    }
    GasCache* object = GasCache_Constructor(model->nc, model, nullptr);
    object->computeTransport = transport;
    const double low = Gas_specificEnthalpy_pTxi(xi.data(), object, model, 101325, T_low);
    const double high = Gas_specificEnthalpy_pTxi(xi.data(), object, model, 101325, T_high);
    const double step = 0.37 * (T_high - T_low) / 60;
    double T = T_low, h = low, d = 1.0;
    for (auto _ : state) {
        if (input == TEMPERATURE) {
            model->setState_pTxi(xi.data(), object, model, 101325, T);
            T = T < T_high ? T + step : T_low;
        } else if (input == ENTHALPY) {
            model->setState_phxi(xi.data(), object, model, 101325, h);
            h = h < high ? h + 0.013 * (high - low) : low;
        } else {
            model->setState_pdxi(xi.data(), object, model, 101325, d);
            if (input == DENSITY) d = d < 1.3 ? d + 0.0019 : 1.0;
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
BENCHMARK_CAPTURE(fullState, vdi4670DryAir_pT_transport, "VDI4670.DRYAIR", 0, {}, true, TEMPERATURE);
BENCHMARK_CAPTURE(fullState, vdi4670DryAir_pT_transport_to2900K, "VDI4670.DRYAIR", 0, {}, true, TEMPERATURE, 300.0,
                  2900.0);
BENCHMARK_CAPTURE(fullState, dryAir_pd, "DRYAIR", 0, {}, false, DENSITY);
BENCHMARK_CAPTURE(fullState, dryAir_pd_repeated, "DRYAIR", 0, {}, false, SAME_DENSITY);
