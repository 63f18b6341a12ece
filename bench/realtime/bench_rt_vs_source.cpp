// Every real-time medium against the Helmholtz fluid it was fitted from, in
// one run, on the three paths a simulation takes, with and without
// transport properties (flag 1 of the object; the transport run also reads
// the viscosity and the conductivity of each state):
//
//   Cycle   a vapour-compression cycle as a simulation runs it: four objects
//           (evaporator inlet, compressor inlet, compressor outlet,
//           condenser outlet), each moved a little per step along slowly
//           varying pressures and enthalpies; the compressor inlet's
//           superheat and the condenser outlet's subcooling swing through
//           zero, so those two states cross the dew and the bubble line.
//           One iteration is one state: T, d and s from (p, h), each by
//           its own object function (temperature_phxi, density_phxi,
//           specificEntropy_phxi), as a simulation model calls them.
//   Random  random (p, h) states of the set's range (liquid, two-phase,
//           vapour, supercritical) on one object: T, d and s per state.
//   DT      (d, T) of random one-phase states on one object: h, p and s.
//
// The states are made from the set's own record, so both media get the
// same inputs; a state whose temperature lies beyond the Helmholtz fluid's
// range is not drawn. Names: BM_<path>_<Transport|Plain>/<set>/<medium>,
// medium 0 the real-time set, 1 its source.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "framework/Messages.h"
#include "zelmo/global.h"
#include "base/Messages.h"
#include "zelmo/realtime.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace {

struct SetPair {
    const char* record;
    const char* rt;
    const char* source;
};
const SetPair kSets[] = {
    {"RARAZIRIR_CO2", "RUVEZOV.CO2", "VEDUR.CO2"},
    {"RARAZIRIR_R134A", "RUVEZOV.R134A", "VEDUR.R134A"},
    {"RARAZIRIR_R1234YF", "RUVEZOV.R1234YF", "VEDUR.R1234YF"},
    {"RARAZIRIR_WATER", "RUVEZOV.WATER", "VEDUR.WATER"},
    {"RARAZIRIR_R407C", "RUVEZOV.R407C", "VEDUR.R407CPPF"},
    {"RARAZIRIR_R410A", "RUVEZOV.R410A", "VEDUR.R410APPF"},
};
constexpr int kSetCount = sizeof kSets / sizeof kSets[0];

struct PH {
    double p, h;
};

// The constants of a set and its source's highest temperature.
struct SetData {
    RTRefrigerant* r;
    double p_c, T_c, h_c, pLow, pHigh, T_low, Tmax, hMax = 1e300;
    explicit SetData(const SetPair& set) : r(createRTRefrigerant(set.record)) {
        double d_c, s_c, p_t;
        RT_criticalDataRecord_(&d_c, &h_c, &p_c, &s_c, &T_c, r);
        RT_triplePoint_(&p_t, &T_low, r);
        pLow = p_t;
        pHigh = p_c;
        // The highest isobar from the fit region (information record).
        VLEFluidInformation info;
        Vedur_getVLEFluidInformation_name(&info, set.source);
        Tmax = info.EquationOfState.TemperatureMax > 0 ? info.EquationOfState.TemperatureMax : 1e9;
        VLEFluidInformation rtInfo;
        Vedur_getVLEFluidInformation_name(&rtInfo, set.rt);
        // "Fit region: p_min = .., p_steps = .., p_max = .." of the RUVEZOV record.
        double pMin = 0, pMax = 0, hMin = 0, hMax = 0;
        int steps = 0;
        if (std::sscanf(rtInfo.EquationOfState.PrecisionComment,
                        "Fit region: p_min = %lf, p_steps = %d, p_max = %lf, h_min = %lf, h_max = %lf", &pMin, &steps,
                        &pMax, &hMin, &hMax) == 5)
            pHigh = pMax, this->hMax = hMax;
    }
    ~SetData() { destroyRTRefrigerant(r); }
    void saturation(double p, double* h_l, double* h_v) const {
        double p_l, p_v, T_l, T_v, d_l, d_v, s_l, s_v;
        RT_saturationProperties_p(&p_l, &p_v, &T_l, &T_v, &d_l, &d_v, h_l, h_v, &s_l, &s_v, r, p);
    }
    double temperature(double p, double h) const { return RT_Temperature(r, p, h); }
    double enthalpy(double p, double T) const {
        double h;
        RT_specificEnthalpy_pT(&h, r, p, T);
        return h;
    }
};

double uniform(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }

// The cycle's states: step i of state k (0 evaporator inlet, 1 compressor
// inlet, 2 compressor outlet, 3 condenser outlet).
std::vector<PH> cyclePath(const SetData& s) {
    const double pEvap = std::max(0.12 * s.p_c, 4 * s.pLow), pCond = 0.55 * s.p_c;
    std::vector<PH> states;
    const int steps = 4000;
    for (int i = 0; i < steps; ++i) {
        const double t = 2 * M_PI * i / steps;
        const double pe = pEvap * (1 + 0.08 * std::sin(t)), pc = pCond * (1 + 0.06 * std::sin(t + 1));
        double hle, hve, hlc, hvc;
        s.saturation(pe, &hle, &hve);
        s.saturation(pc, &hlc, &hvc);
        const double dome = hvc - hlc;
        // Subcooling and superheat swing through zero (the two states cross
        // their saturation lines twice per period).
        const double hCondOut = hlc + dome * 0.04 * std::sin(2 * t);
        const double hCompIn = hve + (hve - hle) * 0.05 * std::sin(2 * t + 0.5);
        const double hCompOut = hvc + dome * (0.25 + 0.05 * std::sin(t));
        states.push_back({pe, std::min(hCondOut, hlc - 1e-3 * dome)});  // expansion from the liquid
        states.push_back({pe, hCompIn});
        states.push_back({pc, hCompOut});
        states.push_back({pc, hCondOut});
    }
    return states;
}

// Random states of the set's range whose temperature lies within the
// source's range.
std::vector<PH> randomStates(const SetData& s, unsigned seed, bool onePhaseOnly) {
    std::mt19937_64 rng(seed);
    std::vector<PH> states;
    while (states.size() < 2000) {
        const double p = std::exp(std::log(1.5 * s.pLow) + uniform(rng) * (std::log(0.95 * s.pHigh) - std::log(1.5 * s.pLow)));
        const double T = s.T_low + 2 + uniform(rng) * (std::min(s.Tmax, 2 * s.T_c) - s.T_low - 2);
        double h = s.enthalpy(p, T);
        // Within the fitted range: below h_max, and no colder than the
        // set's lowest temperature.
        if (!(std::fabs(s.temperature(p, h) - T) < 1e-3) || h > 0.98 * s.hMax) continue;
        if (p < s.p_c) {
            double h_l, h_v;
            s.saturation(p, &h_l, &h_v);
            if (!onePhaseOnly && uniform(rng) < 0.25) h = h_l + (0.02 + 0.96 * uniform(rng)) * (h_v - h_l);
            if (onePhaseOnly && h > h_l - 2e3 && h < h_v + 2e3) continue;
        }
        states.push_back({p, h});
    }
    return states;
}

struct Medium {
    void* o;
    Medium(const char* name, bool transport) : o(Vedur_VLEFluid_createExternalObject(name, transport ? 1 : 0, nullptr, 1, nullptr)) {}
    ~Medium() { Vedur_VLEFluid_destroyExternalObject(o); }
};

// The (p, h) paths: T, d, s per state (and eta, lambda with transport).
void statesBench(benchmark::State& state, bool cycle, bool transport) {
    Gb_set_debug_level(0);
    const SetPair& set = kSets[state.range(0)];
    const SetData s(set);
    const std::vector<PH> path = cycle ? cyclePath(s) : randomStates(s, 20261218, false);
    const char* name = state.range(1) == 0 ? set.rt : set.source;
    std::vector<Medium*> objects;
    for (int k = 0; k < (cycle ? 4 : 1); ++k) objects.push_back(new Medium(name, transport));
    size_t i = 0;
    for (auto _ : state) {
        const PH& st = path[i];
        void* o = objects[cycle ? i % 4 : 0]->o;
        i = i + 1 == path.size() ? 0 : i + 1;
        // As a simulation model calls them: one function per property.
        benchmark::DoNotOptimize(Vedur_VLEFluidObjectFunctions_temperature_phxi(st.p, st.h, nullptr, o));
        benchmark::DoNotOptimize(Vedur_VLEFluidObjectFunctions_density_phxi(st.p, st.h, nullptr, o));
        benchmark::DoNotOptimize(Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(st.p, st.h, nullptr, o));
        if (transport) {
            benchmark::DoNotOptimize(Vedur_VLEFluidObjectFunctions_dynamicViscosity_phxi(st.p, st.h, nullptr, o));
            benchmark::DoNotOptimize(Vedur_VLEFluidObjectFunctions_thermalConductivity_phxi(st.p, st.h, nullptr, o));
        }
    }
    for (Medium* m : objects) delete m;
    state.SetLabel(name);
}

void densityTemperatureBench(benchmark::State& state, bool transport) {
    Gb_set_debug_level(0);
    const SetPair& set = kSets[state.range(0)];
    const SetData s(set);
    std::vector<PH> dT;  // (d, T) in the fields p, h
    for (const PH& st : randomStates(s, 20261219, true)) {
        double v, dvdh;
        RT_specificVolume_dvdh(&v, &dvdh, s.r, st.p, st.h);
        dT.push_back({1 / v, s.temperature(st.p, st.h)});
    }
    const char* name = state.range(1) == 0 ? set.rt : set.source;
    Medium m(name, transport);
    size_t i = 0;
    for (auto _ : state) {
        const PH& st = dT[i];
        i = i + 1 == dT.size() ? 0 : i + 1;
        double h, p, s2;
        Vedur_VLEFluid_properties_dTxi(st.p, st.h, nullptr, m.o, &h, &p, &s2);
        benchmark::DoNotOptimize(p);
        if (transport) {
            benchmark::DoNotOptimize(Vedur_VLEFluidObjectFunctions_dynamicViscosity_dTxi(st.p, st.h, nullptr, m.o));
            benchmark::DoNotOptimize(Vedur_VLEFluidObjectFunctions_thermalConductivity_dTxi(st.p, st.h, nullptr, m.o));
        }
    }
    state.SetLabel(name);
}

void BM_Cycle_Plain(benchmark::State& state) { statesBench(state, true, false); }
void BM_Cycle_Transport(benchmark::State& state) { statesBench(state, true, true); }
void BM_Random_Plain(benchmark::State& state) { statesBench(state, false, false); }
void BM_Random_Transport(benchmark::State& state) { statesBench(state, false, true); }
void BM_DT_Plain(benchmark::State& state) { densityTemperatureBench(state, false); }
void BM_DT_Transport(benchmark::State& state) { densityTemperatureBench(state, true); }

void everySet(benchmark::internal::Benchmark* b) {
    b->ArgNames({"set", "medium"});
    for (int k = 0; k < kSetCount; ++k)
        for (int m = 0; m < 2; ++m) b->Args({k, m});
}
BENCHMARK(BM_Cycle_Plain)->Apply(everySet);
BENCHMARK(BM_Cycle_Transport)->Apply(everySet);
BENCHMARK(BM_Random_Plain)->Apply(everySet);
BENCHMARK(BM_Random_Transport)->Apply(everySet);
BENCHMARK(BM_DT_Plain)->Apply(everySet);
BENCHMARK(BM_DT_Transport)->Apply(everySet);

}  // namespace
