// A new (p, h) state at every call, with its T, d and s, for each kind of
// table (spline, linear, bicubic) of WATER, CO2 and R134A, per region: the
// liquid, two-phase and vapour states of case (g) around the dome (400 each,
// p and h change at every call, no two neighbours at one pressure) and 400
// supercritical states (WATER and CO2: 1.05 to 2 times the critical pressure,
// 5 to 150 K above the critical temperature). Names: n_<kind>_<fluid>_<region>.
//
// Exported functions only, so that bench/compare_builds.sh can run it
// against another build. The tables are made once per program and kept as
// files in /tmp/zelmo_bench_new_states/<program name>/ (each build writes
// its own files); a later run, under callgrind too, loads them. With
// ZELMO_BENCH_ITERATIONS=N each benchmark runs N iterations (FixedIterations.h).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "../FixedIterations.h"
#include "TableMediaStates.h"

namespace {

using namespace table_media;

// The folder of this program's tables.
std::string tableFolder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string name = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string("bench");
    name = name.substr(name.find_last_of('/') + 1);
    const std::string folder = "/tmp/zelmo_bench_new_states/" + name;
    mkdir("/tmp/zelmo_bench_new_states", 0755);
    mkdir(folder.c_str(), 0755);
    return folder;
}

// The medium of a kind and fluid: loaded from its file, made (and saved)
// the first time.
std::string tableName(Kind kind, Fluid fluid) {
    static const std::string folder = [] {
        const std::string f = tableFolder();
        Gb_initialize();
        Gb_setDataPathCandidates({f});
        return f;
    }();
    const Medium m = medium(kind, fluid);
    const std::string file = std::string(fluidWord(fluid)) + "_REF." +
                             (kind == Kind::Spline ? "SPL" : kind == Kind::Linear ? "LIN" : "BCS");
    struct stat st;
    if (stat((folder + "/" + file).c_str(), &st) != 0) {
        void* o = Vedur_VLEFluid_createExternalObject(m.create.c_str(), 0, nullptr, 1, "bench");
        Vedur_VLEFluid_destroyExternalObject(o);
    }
    return m.load;
}

// 400 supercritical states of the source (WATER and CO2).
StateList supercriticalStates(Fluid fluid) {
    const Medium m = medium(Kind::Spline, fluid);
    void* source = Vedur_VLEFluid_createExternalObject(m.source.c_str(), 0, nullptr, 1, "bench source");
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, source);
    const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, source);
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(0, 1);
    StateList list;
    for (int k = 0; k < 400; ++k) {
        const double p = pc * (1.05 + 0.95 * u(rng)), T = Tc + 5 + 145 * u(rng);
        list.p.push_back(p);
        list.h.push_back(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, source));
        list.region.push_back(3);
    }
    Vedur_VLEFluid_destroyExternalObject(source);
    return list;
}

// The states of a region: 0 liquid, 1 two phases, 2 vapour (case (g)'s),
// 3 supercritical.
StateList regionStates(Fluid fluid, int region) {
    return region == 3 ? supercriticalStates(fluid) : domeRegionStates(fluid, region);
}

void newStates(benchmark::State& state, Kind kind, Fluid fluid, int region) {
    const StateList x = regionStates(fluid, region);
    void* o = Vedur_VLEFluid_createExternalObject(tableName(kind, fluid).c_str(), 0, nullptr, 1, "bench");
    if (!o) {
        state.SkipWithError("the table cannot be opened");
        return;
    }
    visitStates(state, o, x);
}

}  // namespace

#define NEW_STATES_KIND(KIND, WORD)                                                          \
    BENCHMARK_CAPTURE(newStates, n_##WORD##_WATER_liquid, KIND, Fluid::WATER, 0)->Apply(fixedIterations);            \
    BENCHMARK_CAPTURE(newStates, n_##WORD##_WATER_twophase, KIND, Fluid::WATER, 1)->Apply(fixedIterations);          \
    BENCHMARK_CAPTURE(newStates, n_##WORD##_WATER_vapour, KIND, Fluid::WATER, 2)->Apply(fixedIterations);            \
    BENCHMARK_CAPTURE(newStates, n_##WORD##_WATER_supercritical, KIND, Fluid::WATER, 3)->Apply(fixedIterations);     \
    BENCHMARK_CAPTURE(newStates, n_##WORD##_CO2_liquid, KIND, Fluid::CO2, 0)->Apply(fixedIterations);                \
    BENCHMARK_CAPTURE(newStates, n_##WORD##_CO2_twophase, KIND, Fluid::CO2, 1)->Apply(fixedIterations);              \
    BENCHMARK_CAPTURE(newStates, n_##WORD##_CO2_vapour, KIND, Fluid::CO2, 2)->Apply(fixedIterations);                \
    BENCHMARK_CAPTURE(newStates, n_##WORD##_CO2_supercritical, KIND, Fluid::CO2, 3)->Apply(fixedIterations);         \
    BENCHMARK_CAPTURE(newStates, n_##WORD##_R134A_liquid, KIND, Fluid::R134A, 0)->Apply(fixedIterations);            \
    BENCHMARK_CAPTURE(newStates, n_##WORD##_R134A_twophase, KIND, Fluid::R134A, 1)->Apply(fixedIterations);          \
    BENCHMARK_CAPTURE(newStates, n_##WORD##_R134A_vapour, KIND, Fluid::R134A, 2)->Apply(fixedIterations);
NEW_STATES_KIND(Kind::Spline, spline)
NEW_STATES_KIND(Kind::Linear, linear)
NEW_STATES_KIND(Kind::Bicubic, bicubic)
