// Inverse functions of the real-time records on the compiled-in R134A set
// (WATER for a state next to its critical point), (d, T) of RUVEZOV objects
// on random states, and the RUVEZOV medium against the Helmholtz fluid it
// was fitted from through the object functions ((p, h) -> T, d, s) on a
// slowly moving state.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "framework/Messages.h"
#include "zelmo/realtime.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"

namespace {

struct Record {
    RTRefrigerant* r = createRTRefrigerant("RARAZIRIR_R134A");
    ~Record() { destroyRTRefrigerant(r); }
};

// Temperatures and pressures moving slowly over a vapour range.
double moving(double base, double span, int i) { return base + span * ((i % 1000) / 1000.0); }

void BM_EnthalpyFromPT_Newton(benchmark::State& state) {
    Record rec;
    int i = 0;
    for (auto _ : state) {
        double h;
        RT_specificEnthalpy_pT(&h, rec.r, 1e6, moving(320, 40, i++));
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_EnthalpyFromPT_Newton);

void BM_EnthalpyFromPS_Newton(benchmark::State& state) {
    Record rec;
    int i = 0;
    for (auto _ : state) {
        double h;
        RT_specificEnthalpy_ps(&h, rec.r, 1e6, moving(1750, 100, i++));
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_EnthalpyFromPS_Newton);

void BM_EnthalpyFromPT_Brent(benchmark::State& state) {
    Record rec;
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(RT_Enthalpy(rec.r, 1e6, moving(320, 40, i++)));
}
BENCHMARK(BM_EnthalpyFromPT_Brent);

void BM_PressureFromDensityEnthalpy(benchmark::State& state) {
    Record rec;
    int i = 0;
    for (auto _ : state) {
        double p;
        RT_pressure_rhoh(&p, rec.r, moving(60, 20, i++), 4.2e5);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_PressureFromDensityEnthalpy);

// The caller's last solution as start, as a record does.
void BM_PressureEnthalpyFromVolumeTemperature(benchmark::State& state) {
    Record rec;
    double h = 4.2e5, p = 1e6;
    int i = 0;
    for (auto _ : state) {
        RT_pressure_specificEnthalpy_vT(&h, &p, rec.r, 1 / moving(40, 10, i++), 330);
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_PressureEnthalpyFromVolumeTemperature);

// Two-phase states (quality moving from 0.2 to 0.8 at 280 K): the damped
// iteration ends on a saturation line without the volume asked for, and the
// search along the isotherm finds the mixture.
void BM_PressureEnthalpyFromVolumeTemperature_TwoPhase(benchmark::State& state) {
    Record rec;
    double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
    RT_saturationProperties_T(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, rec.r, 280);
    double h = h_l, p = p_l;
    int i = 0;
    for (auto _ : state) {
        const double q = moving(0.2, 0.6, i++);
        RT_pressure_specificEnthalpy_vT(&h, &p, rec.r, (1 - q) / d_l + q / d_v, 280);
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_PressureEnthalpyFromVolumeTemperature_TwoPhase);

// (v, T) on a fresh record each time (start at 1.1 times the critical
// point): a WATER liquid state at 0.993 p_c where the set's T falls with h
// (a case for the scan next to p_c while the damped iteration failed
// there), and R134A liquid denser than the set reaches (1460 kg/m3,
// 218.35 K), which every search refuses. The refusal's messages are
// dropped.
void quiet(const char*, ...) {}

void freshVolumeTemperature(benchmark::State& state, const char* set, double v, double T) {
    Gb_setModelicaFormatMessage(quiet);
    Gb_setModelicaFormatError(quiet);
    for (auto _ : state) {
        RTRefrigerant* r = createRTRefrigerant(set);
        double h = 0, p = 0;
        RT_pressure_specificEnthalpy_vT(&h, &p, r, v, T);
        benchmark::DoNotOptimize(p);
        destroyRTRefrigerant(r);
    }
    Gb_setModelicaFormatMessage(nullptr);
    Gb_setModelicaFormatError(nullptr);
}
void BM_PressureEnthalpyFromVolumeTemperature_Scan(benchmark::State& state) {
    RTRefrigerant* r = createRTRefrigerant("RARAZIRIR_WATER");
    double v, dvdh, T, cp;
    RT_specificVolume_dvdh(&v, &dvdh, r, 21904946.89011623, 2015102.2621616242);
    RT_Temperature_specificHeatCapacity(&T, &cp, r, 21904946.89011623, 2015102.2621616242);
    destroyRTRefrigerant(r);
    freshVolumeTemperature(state, "RARAZIRIR_WATER", v, T);
}
void BM_PressureEnthalpyFromVolumeTemperature_Refused(benchmark::State& state) {
    freshVolumeTemperature(state, "RARAZIRIR_R134A", 1 / 1460.0, 218.35);
}
BENCHMARK(BM_PressureEnthalpyFromVolumeTemperature_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressureEnthalpyFromVolumeTemperature_Refused)->Unit(benchmark::kMillisecond);

// (d, T) through a RUVEZOV object on random states of the R134A set, one
// after another in random order (each call starts from the object's last,
// unrelated state), one-phase and two-phase, and two-phase states each from
// a start 1e-4 away (a state of the same quality and 1e-4 higher
// pressure computed before it). The targets: one-phase (d, T) no slower
// than two-phase, and at most twice the Helmholtz fluid's (d, T) on the
// same states (below).
struct DensityTemperature {
    double d, T;
};
std::vector<DensityTemperature> randomStates(bool twoPhase, double shift = 0) {
    Record rec;
    double d_c, h_c, p_c, s_c, T_c, p_t, T_t;
    RT_criticalDataRecord_(&d_c, &h_c, &p_c, &s_c, &T_c, rec.r);
    RT_triplePoint_(&p_t, &T_t, rec.r);
    std::mt19937_64 rng(20261217);
    auto uniform = [&] { return static_cast<double>(rng() >> 11) * 0x1.0p-53; };
    std::vector<DensityTemperature> states;
    while (states.size() < 2000) {
        // Pressures log-uniform from 1 kPa to 0.98 p_c (two-phase) or to 2 p_c.
        const double p = std::exp(std::log(1e3) + uniform() * (std::log(twoPhase ? 0.98 * p_c : 2 * p_c) - std::log(1e3)));
        const double pp = p * (1 + shift);
        double p_l, p_v, T_l, T_v, d_l, d_v, h_l, h_v, s_l, s_v;
        RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, &h_l, &h_v, &s_l, &s_v, rec.r, pp);
        double h;
        if (twoPhase) {
            h = h_l + (0.02 + 0.96 * uniform()) * (h_v - h_l);
        } else {
            double hLow;
            RT_specificEnthalpy_pT(&hLow, rec.r, pp, T_t + 5);
            h = hLow + uniform() * (8.5e5 - hLow);
            if (pp < p_c && h > h_l - 3e3 && h < h_v + 3e3) continue;
        }
        double v, dvdh, T, cp;
        RT_specificVolume_dvdh(&v, &dvdh, rec.r, pp, h);
        RT_Temperature_specificHeatCapacity(&T, &cp, rec.r, pp, h);
        states.push_back({1 / v, T});
    }
    return states;
}

void objectDensityTemperature(benchmark::State& state, bool twoPhase, const char* medium = "RUVEZOV.R134A") {
    const std::vector<DensityTemperature> states = randomStates(twoPhase);
    void* o = Vedur_VLEFluid_createExternalObject(medium, 1, nullptr, 1, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        const DensityTemperature& st = states[i++ % states.size()];
        double h, p, s;
        Vedur_VLEFluid_properties_dTxi(st.d, st.T, nullptr, o, &h, &p, &s);
        benchmark::DoNotOptimize(p);
    }
    Vedur_VLEFluid_destroyExternalObject(o);
}
void BM_ObjectDensityTemperature_OnePhaseRandom(benchmark::State& state) { objectDensityTemperature(state, false); }
void BM_ObjectDensityTemperature_TwoPhaseRandom(benchmark::State& state) { objectDensityTemperature(state, true); }
BENCHMARK(BM_ObjectDensityTemperature_OnePhaseRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectDensityTemperature_TwoPhaseRandom)->Unit(benchmark::kMicrosecond);
// The same states through an object of the Helmholtz fluid the set was
// fitted from, in the same run.
void BM_ObjectDensityTemperature_OnePhaseRandom_Helmholtz(benchmark::State& state) {
    objectDensityTemperature(state, false, "VEDUR.R134A");
}
void BM_ObjectDensityTemperature_TwoPhaseRandom_Helmholtz(benchmark::State& state) {
    objectDensityTemperature(state, true, "VEDUR.R134A");
}
BENCHMARK(BM_ObjectDensityTemperature_OnePhaseRandom_Helmholtz)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectDensityTemperature_TwoPhaseRandom_Helmholtz)->Unit(benchmark::kMicrosecond);

// Each two-phase state from a start 1e-4 away: the object first sets the
// state of the same quality at a pressure 1e-4 higher (not timed).
void BM_ObjectDensityTemperature_TwoPhaseNearby(benchmark::State& state) {
    const std::vector<DensityTemperature> states = randomStates(true), starts = randomStates(true, 1e-4);
    void* o = Vedur_VLEFluid_createExternalObject("RUVEZOV.R134A", 1, nullptr, 1, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ % states.size();
        double h, p, s;
        state.PauseTiming();
        Vedur_VLEFluid_properties_dTxi(starts[k].d, starts[k].T, nullptr, o, &h, &p, &s);
        state.ResumeTiming();
        Vedur_VLEFluid_properties_dTxi(states[k].d, states[k].T, nullptr, o, &h, &p, &s);
        benchmark::DoNotOptimize(p);
    }
    Vedur_VLEFluid_destroyExternalObject(o);
}
BENCHMARK(BM_ObjectDensityTemperature_TwoPhaseNearby)->Unit(benchmark::kMicrosecond);

void objectState(benchmark::State& state, const char* medium) {
    void* o = Vedur_VLEFluid_createExternalObject(medium, 1, nullptr, 1, nullptr);
    int i = 0;
    for (auto _ : state) {
        double d, s, T;
        Vedur_VLEFluid_properties_phxi(1e6, moving(4.2e5, 3e4, i++), nullptr, o, &d, &s, &T);
        benchmark::DoNotOptimize(T);
    }
    Vedur_VLEFluid_destroyExternalObject(o);
}
void BM_ObjectState_RUVEZOV(benchmark::State& state) { objectState(state, "RUVEZOV.R134A"); }
void BM_ObjectState_Helmholtz(benchmark::State& state) { objectState(state, "VEDUR.R134A"); }
BENCHMARK(BM_ObjectState_RUVEZOV);
BENCHMARK(BM_ObjectState_Helmholtz);

}  // namespace
