// Cost of the moist-air functions on VEDUR moist air with a new input every
// call: the object density from (p, T, phi) (no search), the properties of
// a Mollier state (p, Y, phi) (temperature search) and the wet-bulb
// temperature of a (p, T, xi) state (state plus wet-bulb search).
#include <benchmark/benchmark.h>

#include "libzelmo.h"

namespace {

const double kXi[] = {0.008};
constexpr double kP = 101325;

void* moistAir() { return Vedur_Gas_createExternalObject("MOISTAIR", 0, kXi, 2, 1, "bench"); }

void ObjectDensity_pTphi_varying(benchmark::State& state) {
    void* object = moistAir();
    double T = 275, phi = 10;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vedur_MoistAirObjectFunctions_density_pTphi(kP, T, phi, object));
        T = T < 320 ? T + 0.37 : 275;
        phi = phi < 95 ? phi + 1.3 : 10;
    }
    Vedur_Gas_destroyExternalObject(object);
}
BENCHMARK(ObjectDensity_pTphi_varying);

void Properties_pYphixidg_varying(benchmark::State& state) {
    void* object = moistAir();
    // Mollier ordinates between those of 280 K and 320 K at 50 %.
    const double low = Vedur_MoistAir_Y_pTphixidg(kP, 280, 50, nullptr, object);
    const double high = Vedur_MoistAir_Y_pTphixidg(kP, 320, 50, nullptr, object);
    double Y = low, phi = 20, d, h, s, T, x;
    for (auto _ : state) {
        Vedur_MoistAir_properties_pYphixidg(kP, Y, phi, nullptr, object, &d, &h, &s, &T, &x);
        benchmark::DoNotOptimize(T);
        Y = Y < high ? Y + 0.011 * (high - low) : low;
        phi = phi < 80 ? phi + 0.7 : 20;
    }
    Vedur_Gas_destroyExternalObject(object);
}
BENCHMARK(Properties_pYphixidg_varying);

void WetBulbLiquid_pTxi_varying(benchmark::State& state) {
    void* object = moistAir();
    double T = 285, xi[] = {0.002};
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vedur_GasMixture_wetBulbTemperatureLiquid_pTxi(kP, T, xi, object));
        T = T < 330 ? T + 0.41 : 285;
        xi[0] = xi[0] < 0.012 ? xi[0] + 0.00017 : 0.002;
    }
    Vedur_Gas_destroyExternalObject(object);
}
BENCHMARK(WetBulbLiquid_pTxi_varying);

void NameBasedWetBulbLiquid_pTphixidg_varying(benchmark::State& state) {
    double T = 285, phi = 10;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Vedur_GasFunctions_wetBulbTemperatureLiquid_pTphixidg(kP, T, phi, nullptr, "MOISTAIR", 2, 1));
        T = T < 330 ? T + 0.41 : 285;
        phi = phi < 95 ? phi + 1.3 : 10;
    }
}
BENCHMARK(NameBasedWetBulbLiquid_pTphixidg_varying);

}  // namespace
