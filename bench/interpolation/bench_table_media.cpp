// The reference spline table media of WATER and CO2 through the exported
// functions, per region: (a) h stepping at fixed p (T, d, s per step), (b) p
// and h stepping, (c) by name, (d) (p, s) and (p, T) inputs, (e) a
// time-derivative block per step, (f) several threads with their own
// objects on one medium. Building and loading the tables are one-off
// figures (benchmark "OneOff", counters build_s and load_s). The bicubic
// tables of the same ranges run (a), (b) and (f) as well (names with
// "bicubic").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <thread>

#include "framework/Globals.h"
#include "libzelmo.h"

namespace {

struct Medium {
    const char* source;
    std::string create, load;
};

const std::string kDir = "/tmp/zelmo_bench_table_media";

Medium water() {
    return {"VEDUR.WATER",
            "INTERPOLATION.CREATESPLINE(P=[1E4:5E7:100],H=[5E4:4E6:200],NSTEPSAT=500,MEDIUMNAME=VEDUR.WATER,"
            "FILENAME=WATER_REF.SPL)",
            "INTERPOLATION.LOADSPLINE(FILENAME=WATER_REF.SPL)"};
}
Medium co2() {
    return {"VEDUR.CO2",
            "INTERPOLATION.CREATESPLINE(P=[5.2E5:2E7:50],H=[5E4:6.5E5:100],NSTEPSAT=300,MEDIUMNAME=VEDUR.CO2,"
            "FILENAME=CO2_REF.SPL)",
            "INTERPOLATION.LOADSPLINE(FILENAME=CO2_REF.SPL)"};
}
Medium bicubicWater() {
    return {"VEDUR.WATER",
            "INTERPOLATION.CREATEBICUBICSPLINE(P=[1E4:5E7:100],H=[5E4:4E6:200],MEDIUMNAME=VEDUR.WATER,"
            "FILENAME=WATER_REF.BCS)",
            "INTERPOLATION.LOADBICUBICSPLINE(FILENAME=WATER_REF.BCS)"};
}
Medium bicubicCO2() {
    return {"VEDUR.CO2",
            "INTERPOLATION.CREATEBICUBICSPLINE(P=[5.2E5:2E7:50],H=[5E4:6.5E5:100],MEDIUMNAME=VEDUR.CO2,"
            "FILENAME=CO2_REF.BCS)",
            "INTERPOLATION.LOADBICUBICSPLINE(FILENAME=CO2_REF.BCS)"};
}

double seconds(void (*f)(const std::string&), const std::string& name) {
    const auto start = std::chrono::steady_clock::now();
    f(name);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
void touch(const std::string& name) {
    void* o = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "bench");
    Vedur_VLEFluid_destroyExternalObject(o);
}

// Builds (and saves) both tables once per run; the times are kept.
struct Tables {
    double buildWater, buildCO2, loadWater, loadCO2;
    double buildBicubicWater, buildBicubicCO2, loadBicubicWater, loadBicubicCO2;
    Tables() {
        std::string command = "mkdir -p " + kDir;
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot make %s\n", kDir.c_str());
        Gb_initialize();
        Gb_setDataPathCandidates({kDir});
        buildWater = seconds(touch, water().create);
        buildCO2 = seconds(touch, co2().create);
        loadWater = seconds(touch, water().load);
        loadCO2 = seconds(touch, co2().load);
        buildBicubicWater = seconds(touch, bicubicWater().create);
        buildBicubicCO2 = seconds(touch, bicubicCO2().create);
        loadBicubicWater = seconds(touch, bicubicWater().load);
        loadBicubicCO2 = seconds(touch, bicubicCO2().load);
    }
};
const Tables& tables() {
    static Tables t;
    return t;
}

void OneOff(benchmark::State& state) {
    const Tables& t = tables();
    for (auto _ : state) benchmark::DoNotOptimize(t.buildWater);
    state.counters["build_water_s"] = t.buildWater;
    state.counters["build_co2_s"] = t.buildCO2;
    state.counters["load_water_s"] = t.loadWater;
    state.counters["load_co2_s"] = t.loadCO2;
    state.counters["build_bicubic_water_s"] = t.buildBicubicWater;
    state.counters["build_bicubic_co2_s"] = t.buildBicubicCO2;
    state.counters["load_bicubic_water_s"] = t.loadBicubicWater;
    state.counters["load_bicubic_co2_s"] = t.loadBicubicCO2;
}
BENCHMARK(OneOff)->Iterations(1);

struct Region {
    bool co2;
    double p, T;     // a state of the region; h follows from the source
    double quality;  // >= 0: a two-phase state of this quality at p instead
    bool bicubic = false;  // the bicubic table of the medium instead of the spline table
};

struct Setup {
    std::string name;
    void* table;
    double p, h, s, T;
};

Setup open(const Region& region) {
    tables();
    const Medium m = region.bicubic ? (region.co2 ? bicubicCO2() : bicubicWater()) : (region.co2 ? co2() : water());
    Setup x{m.create, Vedur_VLEFluid_createExternalObject(m.create.c_str(), 0, nullptr, 1, "bench"), region.p, 0, 0,
            region.T};
    void* source = Vedur_VLEFluid_createExternalObject(m.source, 0, nullptr, 1, "bench source");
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
        const double T = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o);
        const double d = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, o);
        const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, nullptr, o);
        benchmark::DoNotOptimize(T + d + s);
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

// Regions: p and T (or quality) as in the benchmark of the Helmholtz solver.
const Region kWaterSubcooled{false, 1e6, 350, -1}, kWaterSuperheated{false, 1e6, 550, -1},
    kWaterSupercritical{false, 3e7, 700, -1}, kWaterTwoPhase{false, 1e6, 0, 0.5},
    kWaterBelowSaturation{false, 1e6, 453.03 - 0.5, -1}, kWaterAboveSaturation{false, 1e6, 453.03 + 0.5, -1},
    kWaterNearCritical{false, 2.2e7, 648.1, -1};
const Region kCO2Subcooled{true, 6e6, 280, -1}, kCO2Superheated{true, 3e6, 300, -1},
    kCO2Supercritical{true, 1e7, 320, -1}, kCO2TwoPhase{true, 4e6, 0, 0.5},
    kCO2BelowSaturation{true, 4e6, 278.45 - 0.5, -1}, kCO2AboveSaturation{true, 4e6, 278.45 + 0.5, -1},
    kCO2NearCritical{true, 7.4e6, 305.1, -1};

}  // namespace



#define TABLE_REGIONS(X)                                                                                       \
    X(WATER_subcooled, kWaterSubcooled) X(WATER_superheated, kWaterSuperheated)                               \
    X(WATER_supercritical, kWaterSupercritical) X(WATER_twophase, kWaterTwoPhase)                             \
    X(WATER_sat_minus_0_5K, kWaterBelowSaturation) X(WATER_sat_plus_0_5K, kWaterAboveSaturation)              \
    X(WATER_nearcritical, kWaterNearCritical) X(CO2_subcooled, kCO2Subcooled) X(CO2_superheated, kCO2Superheated) \
    X(CO2_supercritical, kCO2Supercritical) X(CO2_twophase, kCO2TwoPhase)                                     \
    X(CO2_sat_minus_0_5K, kCO2BelowSaturation) X(CO2_sat_plus_0_5K, kCO2AboveSaturation)                      \
    X(CO2_nearcritical, kCO2NearCritical)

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

// The bicubic tables: a state of the region on the bicubic table.
Region bicubic(Region r) {
    r.bicubic = true;
    return r;
}
#define BICUBIC_H_STEPS(NAME, REGION) BENCHMARK_CAPTURE(objectSteps, a_bicubic_##NAME, bicubic(REGION), false);
TABLE_REGIONS(BICUBIC_H_STEPS)
BENCHMARK_CAPTURE(objectSteps, b_bicubic_WATER_subcooled, bicubic(kWaterSubcooled), true);
BENCHMARK_CAPTURE(objectSteps, b_bicubic_WATER_superheated, bicubic(kWaterSuperheated), true);
BENCHMARK_CAPTURE(objectSteps, b_bicubic_WATER_twophase, bicubic(kWaterTwoPhase), true);
BENCHMARK_CAPTURE(objectSteps, b_bicubic_CO2_subcooled, bicubic(kCO2Subcooled), true);
BENCHMARK_CAPTURE(objectSteps, b_bicubic_CO2_superheated, bicubic(kCO2Superheated), true);
BENCHMARK_CAPTURE(objectSteps, b_bicubic_CO2_twophase, bicubic(kCO2TwoPhase), true);
BENCHMARK_CAPTURE(objectSteps, f_bicubic_WATER_superheated, bicubic(kWaterSuperheated), false)
    ->Threads(1)
    ->Threads(threadCount());
BENCHMARK_CAPTURE(objectSteps, f_bicubic_CO2_subcooled, bicubic(kCO2Subcooled), false)
    ->Threads(1)
    ->Threads(threadCount());
