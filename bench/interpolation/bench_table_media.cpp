// The reference table media (spline, linear and bicubic tables of WATER, CO2
// and R134A) through the exported functions, per region: (a) h stepping at
// fixed p (T, d, s per step), (b) p and h stepping, (c) by name, (d) (p, s)
// and (p, T) inputs, (e) a time-derivative block per step, (f) several
// threads with their own objects on one medium, (g) 1200 states around the
// dome (20 saturation pressures, 20 states each in the liquid, the two-phase
// region and the vapour) visited so that p and h change at every call.
// Building and loading the tables are one-off figures (benchmark "OneOff",
// counters build_*_s and load_*_s); each table is built once per run, when a
// benchmark first needs it. Names: "a_WATER_..." is the spline table,
// "a_linear_..." and "a_bicubic_..." the other two kinds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <thread>

#include "TableMediaStates.h"

namespace {

using namespace table_media;

void OneOff(benchmark::State& state) {
    for (Kind k : kKinds)
        for (Fluid f : kFluids) table(k, f);
    for (auto _ : state) benchmark::DoNotOptimize(table(Kind::Spline, Fluid::WATER).build);
    for (Kind k : kKinds)
        for (Fluid f : kFluids) {
            // The spline media keep their earlier counter names.
            std::string suffix = std::string(k == Kind::Spline ? "" : std::string(kindWord(k)) + "_") + fluidWord(f);
            std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](char c) { return std::tolower(c); });
            state.counters["build_" + suffix + "_s"] = table(k, f).build;
            state.counters["load_" + suffix + "_s"] = table(k, f).load;
        }
}
BENCHMARK(OneOff)->Iterations(1);

struct Region {
    Fluid fluid;
    double p, T;     // a state of the region; h follows from the source
    double quality;  // >= 0: a two-phase state of this quality at p instead
    Kind kind = Kind::Spline;
};

struct Setup {
    std::string name;
    void* table;
    double p, h, s, T;
};

Setup open(const Region& region) {
    table(region.kind, region.fluid);
    const Medium m = medium(region.kind, region.fluid);
    Setup x{m.create, Vedur_VLEFluid_createExternalObject(m.create.c_str(), 0, nullptr, 1, "bench"), region.p, 0, 0,
            region.T};
    void* source = Vedur_VLEFluid_createExternalObject(m.source.c_str(), 0, nullptr, 1, "bench source");
    if (region.quality >= 0) {
        const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(region.p, nullptr, source);
        const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(region.p, nullptr, source);
        x.h = hl + region.quality * (hv - hl);
    } else {
        x.h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(region.p, region.T, nullptr, source);
    }
    x.s = Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(region.p, x.h, nullptr, source);
    x.T = Vedur_VLEFluidObjectFunctions_temperature_phxi(region.p, x.h, nullptr, source);
    Vedur_VLEFluid_destroyExternalObject(source);
    return x;
}

// The steps of a path: 200 states 1e-5 h (and, with pressure, 1e-5 p) apart.
double offset(long i) { return 1e-5 * static_cast<double>(i % 200); }

// (a), (b) and (f): T, d, s per step on an object of this thread.
void objectSteps(benchmark::State& state, Region region, bool pressureSteps) {
    const Setup x = open(region);
    void* o = Vedur_VLEFluid_createExternalObject(x.name.c_str(), 0, nullptr, 1, "bench thread");
    long i = 0;
    for (auto _ : state) {
        const double f = offset(i++);
        const double p = pressureSteps ? x.p * (1 + f) : x.p, h = x.h + f * std::abs(x.h);
        benchmark::DoNotOptimize(visitState(o, p, h));
    }
    Vedur_VLEFluid_destroyExternalObject(o);
    Vedur_VLEFluid_destroyExternalObject(x.table);
}

// (c) by name.
void namedSteps(benchmark::State& state, Region region) {
    const Setup x = open(region);
    const char* name = x.name.c_str();
    long i = 0;
    for (auto _ : state) {
        const double h = x.h + offset(i++) * std::abs(x.h);
        const double T = Vedur_VLEFluidFunctions_temperature_phxi(x.p, h, nullptr, name, 1);
        const double d = Vedur_VLEFluidFunctions_density_phxi(x.p, h, nullptr, name, 1);
        const double s = Vedur_VLEFluidFunctions_specificEntropy_phxi(x.p, h, nullptr, name, 1);
        benchmark::DoNotOptimize(T + d + s);
    }
    Vedur_VLEFluid_destroyExternalObject(x.table);
}

// (d) T, d, h from (p, s), or d, h, s from (p, T).
void inverseSteps(benchmark::State& state, Region region, bool entropy) {
    const Setup x = open(region);
    void* o = x.table;
    long i = 0;
    for (auto _ : state) {
        const double f = offset(i++);
        double a, b, c;
        if (entropy) {
            const double s = x.s + f * std::abs(x.s);
            a = Vedur_VLEFluidObjectFunctions_temperature_psxi(x.p, s, nullptr, o);
            b = Vedur_VLEFluidObjectFunctions_density_psxi(x.p, s, nullptr, o);
            c = Vedur_VLEFluidObjectFunctions_specificEnthalpy_psxi(x.p, s, nullptr, o);
        } else {
            const double T = x.T * (1 + f);
            a = Vedur_VLEFluidObjectFunctions_density_pTxi(x.p, T, nullptr, o);
            b = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(x.p, T, nullptr, o);
            c = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(x.p, T, nullptr, o);
        }
        benchmark::DoNotOptimize(a + b + c);
    }
    Vedur_VLEFluid_destroyExternalObject(o);
}

// (e) one time-derivative block per step.
void derivativeSteps(benchmark::State& state, Region region) {
    const Setup x = open(region);
    void* o = x.table;
    long i = 0;
    for (auto _ : state) {
        const double h = x.h + offset(i++) * std::abs(x.h);
        double q, cp, cv, beta, kappa, drhodp, drhodh, drhodxi, w, gamma;
        Vedur_VLEFluid_der_additionalProperties_phxi(x.p, h, nullptr, o, 1e3, 10, nullptr, &q, &cp, &cv, &beta,
                                                     &kappa, &drhodp, &drhodh, &drhodxi, &w, &gamma);
        benchmark::DoNotOptimize(cp + beta + kappa + w);
    }
    Vedur_VLEFluid_destroyExternalObject(o);
}

int threadCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(cores == 0 ? 1 : (cores < 8 ? cores : 8));
}

// (g) with region >= 0: only the states of that region (0 liquid, 1 two
// phases, 2 vapour), in the same order.
void domeSteps(benchmark::State& state, Kind kind, Fluid fluid, int region = -1) {
    table(kind, fluid);
    const StateList x = region >= 0 ? domeRegionStates(fluid, region) : domeStatesOf(fluid);
    int sameNeighbours = 0;
    for (size_t k = 0; k < x.p.size(); ++k) sameNeighbours += x.p[k] == x.p[(k + 1) % x.p.size()];
    if (sameNeighbours != 0) state.SkipWithError("neighbouring states at one pressure");
    void* o = Vedur_VLEFluid_createExternalObject(medium(kind, fluid).create.c_str(), 0, nullptr, 1, "bench");
    visitStates(state, o, x);
}

// Regions: p and T (or quality) as in the benchmark of the Helmholtz solver.
const Region kWaterSubcooled{Fluid::WATER, 1e6, 350, -1}, kWaterSuperheated{Fluid::WATER, 1e6, 550, -1},
    kWaterSupercritical{Fluid::WATER, 3e7, 700, -1}, kWaterTwoPhase{Fluid::WATER, 1e6, 0, 0.5},
    kWaterBelowSaturation{Fluid::WATER, 1e6, 453.03 - 0.5, -1},
    kWaterAboveSaturation{Fluid::WATER, 1e6, 453.03 + 0.5, -1}, kWaterNearCritical{Fluid::WATER, 2.2e7, 648.1, -1};
const Region kCO2Subcooled{Fluid::CO2, 6e6, 280, -1}, kCO2Superheated{Fluid::CO2, 3e6, 300, -1},
    kCO2Supercritical{Fluid::CO2, 1e7, 320, -1}, kCO2TwoPhase{Fluid::CO2, 4e6, 0, 0.5},
    kCO2BelowSaturation{Fluid::CO2, 4e6, 278.45 - 0.5, -1}, kCO2AboveSaturation{Fluid::CO2, 4e6, 278.45 + 0.5, -1},
    kCO2NearCritical{Fluid::CO2, 7.4e6, 305.1, -1};
// R134A: the table ends below the critical pressure; saturation at 1 MPa is
// at 312.54 K.
const Region kR134ASubcooled{Fluid::R134A, 1e6, 280, -1}, kR134ASuperheated{Fluid::R134A, 1e6, 350, -1},
    kR134ATwoPhase{Fluid::R134A, 1e6, 0, 0.5}, kR134ABelowSaturation{Fluid::R134A, 1e6, 312.54 - 0.5, -1},
    kR134AAboveSaturation{Fluid::R134A, 1e6, 312.54 + 0.5, -1}, kR134AHighPressure{Fluid::R134A, 3.5e6, 380, -1};

Region ofKind(Region r, Kind kind) {
    r.kind = kind;
    return r;
}

}  // namespace

#define TABLE_REGIONS(X)                                                                                       \
    X(WATER_subcooled, kWaterSubcooled) X(WATER_superheated, kWaterSuperheated)                               \
    X(WATER_supercritical, kWaterSupercritical) X(WATER_twophase, kWaterTwoPhase)                             \
    X(WATER_sat_minus_0_5K, kWaterBelowSaturation) X(WATER_sat_plus_0_5K, kWaterAboveSaturation)              \
    X(WATER_nearcritical, kWaterNearCritical) X(CO2_subcooled, kCO2Subcooled) X(CO2_superheated, kCO2Superheated) \
    X(CO2_supercritical, kCO2Supercritical) X(CO2_twophase, kCO2TwoPhase)                                     \
    X(CO2_sat_minus_0_5K, kCO2BelowSaturation) X(CO2_sat_plus_0_5K, kCO2AboveSaturation)                      \
    X(CO2_nearcritical, kCO2NearCritical) X(R134A_subcooled, kR134ASubcooled)                                  \
    X(R134A_superheated, kR134ASuperheated) X(R134A_twophase, kR134ATwoPhase)                                 \
    X(R134A_sat_minus_0_5K, kR134ABelowSaturation) X(R134A_sat_plus_0_5K, kR134AAboveSaturation)              \
    X(R134A_highpressure, kR134AHighPressure)

// (g) first: the case the fast paths are built for.
BENCHMARK_CAPTURE(domeSteps, g_WATER, Kind::Spline, Fluid::WATER);
BENCHMARK_CAPTURE(domeSteps, g_CO2, Kind::Spline, Fluid::CO2);
BENCHMARK_CAPTURE(domeSteps, g_R134A, Kind::Spline, Fluid::R134A);
BENCHMARK_CAPTURE(domeSteps, g_linear_WATER, Kind::Linear, Fluid::WATER);
BENCHMARK_CAPTURE(domeSteps, g_linear_CO2, Kind::Linear, Fluid::CO2);
BENCHMARK_CAPTURE(domeSteps, g_linear_R134A, Kind::Linear, Fluid::R134A);
BENCHMARK_CAPTURE(domeSteps, g_bicubic_WATER, Kind::Bicubic, Fluid::WATER);
BENCHMARK_CAPTURE(domeSteps, g_bicubic_CO2, Kind::Bicubic, Fluid::CO2);
BENCHMARK_CAPTURE(domeSteps, g_bicubic_R134A, Kind::Bicubic, Fluid::R134A);
// The two-phase states of (g) alone (a new pressure at every state).
BENCHMARK_CAPTURE(domeSteps, g2_WATER, Kind::Spline, Fluid::WATER, 1);
BENCHMARK_CAPTURE(domeSteps, g2_linear_WATER, Kind::Linear, Fluid::WATER, 1);
BENCHMARK_CAPTURE(domeSteps, g2_bicubic_WATER, Kind::Bicubic, Fluid::WATER, 1);

#define H_STEPS(NAME, REGION) BENCHMARK_CAPTURE(objectSteps, a_##NAME, REGION, false);
TABLE_REGIONS(H_STEPS)
BENCHMARK_CAPTURE(objectSteps, b_WATER_subcooled, kWaterSubcooled, true);
BENCHMARK_CAPTURE(objectSteps, b_WATER_superheated, kWaterSuperheated, true);
BENCHMARK_CAPTURE(objectSteps, b_WATER_twophase, kWaterTwoPhase, true);
BENCHMARK_CAPTURE(objectSteps, b_CO2_subcooled, kCO2Subcooled, true);
BENCHMARK_CAPTURE(objectSteps, b_CO2_superheated, kCO2Superheated, true);
BENCHMARK_CAPTURE(objectSteps, b_CO2_twophase, kCO2TwoPhase, true);
BENCHMARK_CAPTURE(namedSteps, c_WATER_superheated, kWaterSuperheated);
BENCHMARK_CAPTURE(namedSteps, c_CO2_superheated, kCO2Superheated);
BENCHMARK_CAPTURE(inverseSteps, d_ps_WATER_superheated, kWaterSuperheated, true);
BENCHMARK_CAPTURE(inverseSteps, d_pT_WATER_superheated, kWaterSuperheated, false);
BENCHMARK_CAPTURE(inverseSteps, d_ps_CO2_subcooled, kCO2Subcooled, true);
BENCHMARK_CAPTURE(inverseSteps, d_pT_CO2_subcooled, kCO2Subcooled, false);
BENCHMARK_CAPTURE(derivativeSteps, e_WATER_superheated, kWaterSuperheated);
BENCHMARK_CAPTURE(derivativeSteps, e_CO2_twophase, kCO2TwoPhase);
BENCHMARK_CAPTURE(objectSteps, f_WATER_superheated, kWaterSuperheated, false)->Threads(1)->Threads(threadCount());
BENCHMARK_CAPTURE(objectSteps, f_CO2_subcooled, kCO2Subcooled, false)->Threads(1)->Threads(threadCount());

// The linear tables: (a) over the same regions.
#define LINEAR_H_STEPS(NAME, REGION) \
    BENCHMARK_CAPTURE(objectSteps, a_linear_##NAME, ofKind(REGION, Kind::Linear), false);
TABLE_REGIONS(LINEAR_H_STEPS)

// The bicubic tables: a state of the region on the bicubic table.
#define BICUBIC_H_STEPS(NAME, REGION) \
    BENCHMARK_CAPTURE(objectSteps, a_bicubic_##NAME, ofKind(REGION, Kind::Bicubic), false);
TABLE_REGIONS(BICUBIC_H_STEPS)
BENCHMARK_CAPTURE(objectSteps, b_bicubic_WATER_subcooled, ofKind(kWaterSubcooled, Kind::Bicubic), true);
BENCHMARK_CAPTURE(objectSteps, b_bicubic_WATER_superheated, ofKind(kWaterSuperheated, Kind::Bicubic), true);
BENCHMARK_CAPTURE(objectSteps, b_bicubic_WATER_twophase, ofKind(kWaterTwoPhase, Kind::Bicubic), true);
BENCHMARK_CAPTURE(objectSteps, b_bicubic_CO2_subcooled, ofKind(kCO2Subcooled, Kind::Bicubic), true);
BENCHMARK_CAPTURE(objectSteps, b_bicubic_CO2_superheated, ofKind(kCO2Superheated, Kind::Bicubic), true);
BENCHMARK_CAPTURE(objectSteps, b_bicubic_CO2_twophase, ofKind(kCO2TwoPhase, Kind::Bicubic), true);
BENCHMARK_CAPTURE(objectSteps, f_bicubic_WATER_superheated, ofKind(kWaterSuperheated, Kind::Bicubic), false)
    ->Threads(1)
    ->Threads(threadCount());
BENCHMARK_CAPTURE(objectSteps, f_bicubic_CO2_subcooled, ofKind(kCO2Subcooled, Kind::Bicubic), false)
    ->Threads(1)
    ->Threads(threadCount());
