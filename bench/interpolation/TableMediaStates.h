// The reference table media of the table-media benchmarks (spline, linear
// and bicubic tables of WATER, CO2 and R134A), built once per run when first
// needed, and the 1200 states around the dome of case (g). Included by one
// benchmark program each (inline definitions).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/Globals.h"
#include "libzelmo.h"

namespace table_media {

enum class Kind { Spline, Linear, Bicubic };
enum class Fluid { WATER, CO2, R134A };

inline const char* fluidWord(Fluid f) { return f == Fluid::WATER ? "WATER" : f == Fluid::CO2 ? "CO2" : "R134A"; }
inline const char* kindWord(Kind k) { return k == Kind::Spline ? "spline" : k == Kind::Linear ? "linear" : "bicubic"; }

constexpr Kind kKinds[] = {Kind::Spline, Kind::Linear, Kind::Bicubic};
constexpr Fluid kFluids[] = {Fluid::WATER, Fluid::CO2, Fluid::R134A};

struct Medium {
    std::string source, create, load;
    double pMin;  // lowest pressure of the table's range
};

const std::string kDir = "/tmp/zelmo_bench_table_media";

// The README tables of WATER and CO2, and an R134A table whose highest
// pressure lies below the critical pressure (4.059 MPa).
inline Medium medium(Kind kind, Fluid fluid) {
    struct Range {
        const char* p;
        const char* h;
        const char* nStepSat;
        double pMin;
    };
    const Range r = fluid == Fluid::WATER ? Range{"1E4:5E7:100", "5E4:4E6:200", "500", 1e4}
                    : fluid == Fluid::CO2 ? Range{"5.2E5:2E7:50", "5E4:6.5E5:100", "300", 5.2e5}
                                          : Range{"1E4:4E6:100", "5E4:6.5E5:200", "500", 1e4};
    const std::string source = std::string("VEDUR.") + fluidWord(fluid);
    const std::string file = std::string(fluidWord(fluid)) + "_REF." +
                             (kind == Kind::Spline ? "SPL" : kind == Kind::Linear ? "LIN" : "BCS");
    const std::string word = kind == Kind::Spline ? "SPLINE" : kind == Kind::Linear ? "LINEAR" : "BICUBICSPLINE";
    std::string create = "INTERPOLATION.CREATE" + word + "(P=[" + r.p + "],H=[" + r.h + "],";
    if (kind == Kind::Spline) create += std::string("NSTEPSAT=") + r.nStepSat + ",";
    create += "MEDIUMNAME=" + source + ",FILENAME=" + file + ")";
    return {source, create, "INTERPOLATION.LOAD" + word + "(FILENAME=" + file + ")", r.pMin};
}

inline double seconds(const std::string& name) {
    const auto start = std::chrono::steady_clock::now();
    void* o = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "bench");
    Vedur_VLEFluid_destroyExternalObject(o);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct OneOffTimes {
    double build = 0, load = 0;
};

// Builds (and saves), then loads, the table of a kind and fluid the first
// time it is asked for; the times are kept.
inline const OneOffTimes& table(Kind kind, Fluid fluid) {
    static bool initialised = false;
    static std::map<std::pair<int, int>, OneOffTimes> times;
    if (!initialised) {
        initialised = true;
        std::string command = "mkdir -p " + kDir;
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot make %s\n", kDir.c_str());
        Gb_initialize();
        Gb_setDataPathCandidates({kDir});
    }
    const auto key = std::make_pair(static_cast<int>(kind), static_cast<int>(fluid));
    auto at = times.find(key);
    if (at == times.end()) {
        const Medium m = medium(kind, fluid);
        OneOffTimes t;
        t.build = seconds(m.create);
        t.load = seconds(m.load);
        at = times.emplace(key, t).first;
    }
    return at->second;
}

// (g) The states around the dome, from the source: 20 saturation
// temperatures from 15 % of the way between the lowest usable temperature
// (the higher of the triple temperature and the saturation temperature at
// the table's lowest pressure) and Tc up to 0.95 Tc; at each saturation
// pressure 20 liquid states from 60 K below saturation (at most down to
// 0.5 K above the triple point) to 1 K below, 20 two-phase states of quality
// 0.02 to 0.98 and 20 vapour states 1 K to 100 K above saturation. The order
// is shuffled (fixed seed) with no two neighbours, the last and the first
// included, at the same pressure.
struct StateList {
    std::vector<double> p, h;
    std::vector<int> region;  // 0 liquid, 1 two phases, 2 vapour
};

inline double spaced(double a, double b, int k, int n) { return a + (b - a) * k / (n - 1); }

inline StateList domeStates(Fluid fluid) {
    const Medium m = medium(Kind::Spline, fluid);
    void* source = Vedur_VLEFluid_createExternalObject(m.source.c_str(), 0, nullptr, 1, "bench source");
    const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, source);
    const double Ttriple = Vedur_VLEFluid_Cached_tripleTemperature_n(0, source);
    const double Tlow = std::max(Ttriple, Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(m.pMin, nullptr, source));
    constexpr int n = 20;
    struct State {
        double p, h;
        int region;
    };
    std::vector<State> states;
    for (int i = 0; i < n; ++i) {
        const double Ts = spaced(Tlow + 0.15 * (Tc - Tlow), 0.95 * Tc, i, n);
        const double p = Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(Ts, nullptr, source);
        const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, source);
        const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, source);
        const double Tl = std::max(Ts - 60, Ttriple + 0.5);
        for (int k = 0; k < n; ++k) {
            const double Tliquid = spaced(Tl, Ts - 1, k, n), Tvapour = spaced(Ts + 1, Ts + 100, k, n);
            states.push_back({p, Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, Tliquid, nullptr, source), 0});
            states.push_back({p, hl + spaced(0.02, 0.98, k, n) * (hv - hl), 1});
            states.push_back({p, Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, Tvapour, nullptr, source), 2});
        }
    }
    Vedur_VLEFluid_destroyExternalObject(source);
    std::mt19937 rng(90);
    std::shuffle(states.begin(), states.end(), rng);
    // Neighbours at one pressure: the second one swaps places with a state
    // that differs from its new neighbours, as it does from its own.
    const size_t N = states.size();
    const auto p = [&](size_t k) { return states[k % N].p; };
    for (size_t k = 0; k < N; ++k) {
        const size_t next = (k + 1) % N;
        if (p(next) != p(k)) continue;
        for (size_t j = 0; j < N; ++j) {
            const size_t a = (j + N - 1) % N, b = (j + 1) % N;
            if (j == k || j == next || a == next || b == next) continue;
            if (p(j) == p(k) || p(j) == p(next + 1) || p(a) == p(next) || p(b) == p(next)) continue;
            std::swap(states[next], states[j]);
            break;
        }
    }
    StateList list;
    for (const State& s : states) {
        list.p.push_back(s.p);
        list.h.push_back(s.h);
        list.region.push_back(s.region);
    }
    return list;
}

inline const StateList& domeStatesOf(Fluid fluid) {
    static std::map<int, StateList> lists;
    auto at = lists.find(static_cast<int>(fluid));
    if (at == lists.end()) at = lists.emplace(static_cast<int>(fluid), domeStates(fluid)).first;
    return at->second;
}

// The states of case (g) in one region (0 liquid, 1 two phases, 2 vapour),
// in the same order, with no two neighbours at one pressure: a later state
// of another pressure takes the place of a neighbour that shares one.
inline StateList domeRegionStates(Fluid fluid, int region) {
    const StateList& all = domeStatesOf(fluid);
    StateList kept;
    for (size_t k = 0; k < all.p.size(); ++k)
        if (all.region[k] == region) {
            kept.p.push_back(all.p[k]);
            kept.h.push_back(all.h[k]);
            kept.region.push_back(region);
        }
    const size_t n = kept.p.size();
    for (size_t k = 0; k + 1 < n; ++k) {
        if (kept.p[k + 1] != kept.p[k]) continue;
        for (size_t j = k + 2; j < n; ++j)
            if (kept.p[j] != kept.p[k] && (k + 2 >= n || kept.p[j] != kept.p[k + 2])) {
                std::swap(kept.p[k + 1], kept.p[j]);
                std::swap(kept.h[k + 1], kept.h[j]);
                break;
            }
    }
    return kept;
}

// One state: T, d and s by the three object functions. Not inlined, so that
// instruction counts (callgrind --toggle-collect) can be limited to it.
__attribute__((noinline)) inline double visitState(void* o, double p, double h) {
    const double T = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o);
    const double d = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, o);
    const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(p, h, nullptr, o);
    return T + d + s;
}

// The benchmark loop over a list of states on one object: a new state of
// the list at every iteration, T, d and s each (the object is destroyed at
// the end).
template <class State>
void visitStates(State& state, void* o, const StateList& x) {
    const size_t n = x.p.size();
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(visitState(o, x.p[k], x.h[k]));
        k = k + 1 == n ? 0 : k + 1;
    }
    state.counters["states"] = static_cast<double>(n);
    Vedur_VLEFluid_destroyExternalObject(o);
}

}  // namespace table_media
