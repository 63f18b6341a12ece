// Isothermal flash of the cubic solver for propane/n-butane and a
// five-component gas, warm (the previous result as start, temperature steps
// of 0.05 K) and cold (fresh start values every call), with the passes per
// call; the object-based temperature at (p, h) in the two-phase region of
// the binary; and the temperature at (p, h) of one-phase and of two-phase
// states of methane-ethane (heat-atlas ideal gases, mass fraction 0.5) on a
// seeded list of 300 states each, every state at another pressure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../../tests/cubic/CubicPublishedComponents.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace {

using namespace Vedur;

struct Mixture {
    std::vector<std::string> names;
    std::vector<double> xi;
    double p;
};

const Mixture kBinary{{"PROPANE", "N-BUTANE"}, {0.4, 0.6}, 1e6};
const Mixture kFive{{"METHANE", "ETHANE", "PROPANE", "N-BUTANE", "NITROGEN"}, {0.03, 0.1, 0.3, 0.52, 0.05}, 5e5};

void flashLoop(benchmark::State& state, const Mixture& m, bool warm) {
    auto solver = zelmo_test::makePublishedSolver(m.names, "REF=NONE", m.xi.data());
    zelmo_test::CubicRecord record(*solver);
    PRProperties* r = record.r;
    for (size_t i = 0; i < m.xi.size(); ++i) r->xi[i] = m.xi[i];
    solver->computeCriticalPoint_p_xi(nullptr, r);
    solver->computeSaturationProperties_pxi(m.p, nullptr, r);
    const double Td = r->T_dew;
    const double Tb = r->T_bubble > solver->TMin && r->T_bubble < Td ? r->T_bubble : Td - 25;
    const double lo = Tb + 0.1 * (Td - Tb), hi = Tb + 0.9 * (Td - Tb);
    double T = lo, step = 0.05;
    long passes = 0, calls = 0;
    for (auto _ : state) {
        if (!warm) {
            r->xi_l[0] = kUnset;  // fresh start values, as on a new record
            r->d_l = std::nan("");
        }
        solver->flash(T, m.p, r->xi.data(), r->q, r->xi_l.data(), r->xi_v.data(), r->d_l, r->d_v, true, r);
        benchmark::DoNotOptimize(r->q);
        passes += solver->lastFlashPasses;
        ++calls;
        if (T + step > hi || T + step < lo) step = -step;
        T += step;
    }
    state.counters["passes"] = calls ? static_cast<double>(passes) / static_cast<double>(calls) : 0;
}

void BM_FlashBinaryWarm(benchmark::State& state) { flashLoop(state, kBinary, true); }
void BM_FlashBinaryCold(benchmark::State& state) { flashLoop(state, kBinary, false); }
void BM_FlashFiveComponentsWarm(benchmark::State& state) { flashLoop(state, kFive, true); }
void BM_FlashFiveComponentsCold(benchmark::State& state) { flashLoop(state, kFive, false); }
BENCHMARK(BM_FlashBinaryWarm);
BENCHMARK(BM_FlashBinaryCold);
BENCHMARK(BM_FlashFiveComponentsWarm);
BENCHMARK(BM_FlashFiveComponentsCold);

// Object-based temperature at (p, h) across the two-phase range of the binary.
void BM_TwoPhaseTemperature_phxi(benchmark::State& state) {
    zelmo_test::PublishedRegistry registry;
    const char* name = "CUBICTEST.PROPANE|CUBICTEST.N-BUTANE";
    const double xi[1] = {0.4}, p = 1e6;
    void* object = Vedur_VLEFluid_createExternalObject(name, 0, xi, 2, "bench");
    const double hb = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, xi, object);
    const double hd = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, xi, object);
    double f = 0.1, step = 0.01;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, hb + f * (hd - hb), xi, object));
        if (f + step > 0.9 || f + step < 0.1) step = -step;
        f += step;
    }
    Vedur_VLEFluid_destroyExternalObject(object);
}
BENCHMARK(BM_TwoPhaseTemperature_phxi);

// (p, h) of random (p, T) states from 0.2 to 8 MPa and 150 to 450 K, one
// phase or two as asked.
void methaneEthaneStates(benchmark::State& state, bool twoPhase) {
    const char* name = "VDIWA2006.METHANE|VDIWA2006.ETHANE";
    const double xi[1] = {0.5};
    void* source = Vedur_VLEFluid_createExternalObject(name, 0, xi, 2, "states");
    std::mt19937 random(5);
    std::uniform_real_distribution<double> pressure(2e5, 8e6), temperature(150, 450);
    std::vector<double> p, h;
    while (p.size() < 300) {
        const double pk = pressure(random), Tk = temperature(random);
        const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(pk, Tk, xi, source);
        if (q < 0 || (q > 0 && q < 1) != twoPhase) continue;
        p.push_back(pk);
        h.push_back(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(pk, Tk, xi, source));
    }
    Vedur_VLEFluid_destroyExternalObject(source);
    void* object = Vedur_VLEFluid_createExternalObject(name, 0, xi, 2, "bench");
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vedur_VLEFluidObjectFunctions_temperature_phxi(p[k], h[k], xi, object));
        k = (k + 1) % p.size();
    }
    Vedur_VLEFluid_destroyExternalObject(object);
}
void BM_MethaneEthaneOnePhase_phxi(benchmark::State& state) { methaneEthaneStates(state, false); }
void BM_MethaneEthaneTwoPhase_phxi(benchmark::State& state) { methaneEthaneStates(state, true); }
BENCHMARK(BM_MethaneEthaneOnePhase_phxi);
BENCHMARK(BM_MethaneEthaneTwoPhase_phxi);

}  // namespace
