// Cost of one transport evaluation (viscosity and thermal conductivity with
// the critical enhancement) for the three kinds of model: the water
// formulations, record-driven correlations and extended corresponding
// states (liquid states need the conformal solve).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "helmholtz/TransportProperties.h"

using namespace Vedur::Helmholtz;
using namespace Vedur::Helmholtz::TransportProperties;

static void transport(benchmark::State& state, const char* fluid, double d, double T) {
    CallbackFunctions cb;
    resetCallbackFunctions(&cb);
    HelmholtzEquationOfState eos(fluid, "", false, 150, &cb);
    std::unique_ptr<BaseTransportProperties> model;
    if (std::string(fluid) == "WATER")
        model = std::make_unique<TransportPropertiesWater>(&eos);
    else
        model = std::make_unique<TransportPropertiesCData>(&eos, &cb);
    double cp = 0, beta = 0, kappa = 0, cv = 0, cp0R = 0;
    eos.getState(d, T, nullptr, nullptr, nullptr, &cp, &beta, &kappa, nullptr, nullptr, nullptr, &cv, &cp0R, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr);
    double eta = 0, lambda = 0;
    for (auto _ : state) {
        model->TransportProperties(d, T, cp, beta, kappa, cv, cp0R, &eta, &lambda);
        benchmark::DoNotOptimize(eta);
        benchmark::DoNotOptimize(lambda);
        d *= 1.0000000001;  // a new state every call
    }
}
BENCHMARK_CAPTURE(transport, WATER_liquid, "WATER", 990.0, 320.0);
BENCHMARK_CAPTURE(transport, WATER_vapour, "WATER", 0.5, 400.0);
BENCHMARK_CAPTURE(transport, PROPANE_liquid_VS1_TC1, "PROPANE", 495.0, 300.0);
BENCHMARK_CAPTURE(transport, R134A_vapour_VS1_TC1, "R134A", 14.0, 300.0);
BENCHMARK_CAPTURE(transport, R12_liquid_ECS, "R12", 1300.0, 300.0);
BENCHMARK_CAPTURE(transport, R12_vapour_ECS, "R12", 10.0, 300.0);
BENCHMARK_CAPTURE(transport, XENON_liquid_ECS, "XENON", 2600.0, 200.0);
// Correlations of the published data: the 25-term dilute numerator and the
// saturated-vapour code of methane, fitted collision integrals (R125), the
// blends' power series, ECS viscosity beside a conductivity correlation, and
// heavy water's fitted 80-term residual and background.
BENCHMARK_CAPTURE(transport, METHANE_liquid_VS1_TC1, "METHANE", 400.0, 150.0);
BENCHMARK_CAPTURE(transport, METHANE_vapour_VS1_TC1, "METHANE", 20.0, 150.0);
BENCHMARK_CAPTURE(transport, R125_liquid_VS1_TC1, "R125", 1200.0, 290.0);
BENCHMARK_CAPTURE(transport, R410APPF_liquid_VS1_TC1, "R410APPF", 1050.0, 300.0);
BENCHMARK_CAPTURE(transport, ETHYLBENZENE_liquid_ECS_TC1, "ETHYLBENZENE", 850.0, 350.0);
BENCHMARK_CAPTURE(transport, HEAVYWATER_liquid_fitted_VS1_TC1, "HEAVYWATER", 1100.0, 320.0);
BENCHMARK_CAPTURE(transport, SULFURHEXAFLUORIDE_liquid_fitted_VS1, "SULFURHEXAFLUORIDE", 1400.0, 280.0);
BENCHMARK_CAPTURE(transport, R142B_liquid_ECS, "R142B", 1100.0, 300.0);
