// Single steps of the (p, h) states of the table media, to see where the
// time of a state of case (g) of bench_table_media goes. Per medium
// ("<step>/<kind>_<fluid>"), on the states of case (g) in their order:
// - exported_new: one exported object function (T) per state, the state new;
// - exported_held: the same function on the state the object holds (what
//   the second and third function of a state cost: the exported bracket
//   and the cache check);
// - accessor_held: the solver's accessor on the held state (the cache check
//   alone; exported_held minus this is the bracket: guard, hooks,
//   composition check);
// - state_new: the solver's state step per state, without the bracket;
// - saturation_new_p: the saturation step at the pressure of each state;
// - one_phase: the one-phase step of the liquid and vapour states on one
//   record (the saturation block of the record as the state step left it);
// - two_phase: the two-phase step of the two-phase states, each on a record
//   that holds the saturation block of its pressure;
// - one_phase_fixed_p: the one-phase step at 1/3 of the states' pressures
//   with the enthalpy stepping, as case (a) does;
// and medium-specific pieces through the solvers' own operations (spline:
// pressure and enthalpy cells, saturation enthalpies, all surfaces at a
// point; linear: pressure row, triangle search, all tables at a point;
// bicubic: saturation enthalpies); fixed_g: case (g) with a fixed count of
// states, for instruction counts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TableMediaStates.h"
#include "framework/FluidSolver.h"
#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/SplineInterpolationSolver.h"

namespace {

using namespace table_media;
using Vedur::FluidSolver;
using Vedur::RefrigerantProperties;

struct Probe {
    void* object = nullptr;
    RefrigerantProperties* record = nullptr;
    FluidSolver* solver = nullptr;
    const StateList* states = nullptr;
    std::vector<size_t> onePhase, twoPhase;
};

Probe probe(Kind kind, Fluid fluid) {
    table(kind, fluid);
    Probe x;
    x.object = Vedur_VLEFluid_createExternalObject(medium(kind, fluid).create.c_str(), 0, nullptr, 1, "steps");
    x.record = static_cast<RefrigerantProperties*>(x.object);
    x.solver = x.record->vleFluidSolver();
    x.states = &domeStatesOf(fluid);
    for (size_t k = 0; k < x.states->p.size(); ++k) (x.states->region[k] == 1 ? x.twoPhase : x.onePhase).push_back(k);
    // A warm record: one pass over the states.
    for (size_t k = 0; k < x.states->p.size(); ++k) x.solver->setState_phxi(x.states->p[k], x.states->h[k], nullptr, x.record);
    return x;
}

void finish(benchmark::State& state, Probe& x) {
    state.SetItemsProcessed(state.iterations());
    Vedur_VLEFluid_destroyExternalObject(x.object);
}

// Cycles through indices of the states.
struct Cycle {
    const std::vector<size_t>* order = nullptr;
    size_t n = 0, k = 0;
    size_t next() {
        const size_t at = order ? (*order)[k] : k;
        k = k + 1 == n ? 0 : k + 1;
        return at;
    }
};
Cycle all(const Probe& x) { return {nullptr, x.states->p.size(), 0}; }
Cycle of(const std::vector<size_t>& v) { return {&v, v.size(), 0}; }

void exportedNew(benchmark::State& state, Kind kind, Fluid fluid) {
    Probe x = probe(kind, fluid);
    Cycle c = all(x);
    for (auto _ : state) {
        const size_t k = c.next();
        benchmark::DoNotOptimize(
            Vedur_VLEFluidObjectFunctions_temperature_phxi(x.states->p[k], x.states->h[k], nullptr, x.object));
    }
    finish(state, x);
}

void exportedHeld(benchmark::State& state, Kind kind, Fluid fluid) {
    Probe x = probe(kind, fluid);
    const double p = x.states->p[0], h = x.states->h[0];
    for (auto _ : state) {
        double q = p;
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(Vedur_VLEFluidObjectFunctions_temperature_phxi(q, h, nullptr, x.object));
    }
    finish(state, x);
}

void accessorHeld(benchmark::State& state, Kind kind, Fluid fluid) {
    Probe x = probe(kind, fluid);
    const double p = x.states->p[0], h = x.states->h[0];
    x.solver->setState_phxi(p, h, nullptr, x.record);
    for (auto _ : state) {
        double q = p;
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(x.solver->T_phxi(q, h, nullptr, x.record));
    }
    finish(state, x);
}

void stateNew(benchmark::State& state, Kind kind, Fluid fluid) {
    Probe x = probe(kind, fluid);
    Cycle c = all(x);
    for (auto _ : state) {
        const size_t k = c.next();
        x.solver->setState_phxi(x.states->p[k], x.states->h[k], nullptr, x.record);
        benchmark::DoNotOptimize(x.record->T);
    }
    finish(state, x);
}

void saturationNewP(benchmark::State& state, Kind kind, Fluid fluid) {
    Probe x = probe(kind, fluid);
    Cycle c = all(x);
    for (auto _ : state) {
        const size_t k = c.next();
        x.solver->computeSaturationProperties_pxi(x.states->p[k], nullptr, x.record);
        benchmark::DoNotOptimize(x.record->h_dew);
    }
    finish(state, x);
}

void onePhase(benchmark::State& state, Kind kind, Fluid fluid) {
    Probe x = probe(kind, fluid);
    Cycle c = of(x.onePhase);
    for (auto _ : state) {
        const size_t k = c.next();
        x.solver->compute1PProperties_phxi(x.states->p[k], x.states->h[k], nullptr, x.record);
        benchmark::DoNotOptimize(x.record->T);
    }
    finish(state, x);
}

void onePhaseFixedP(benchmark::State& state, Kind kind, Fluid fluid) {
    Probe x = probe(kind, fluid);
    // A vapour state at the seventh of the 20 saturation pressures.
    std::vector<double> pressures = x.states->p;
    std::sort(pressures.begin(), pressures.end());
    pressures.erase(std::unique(pressures.begin(), pressures.end()), pressures.end());
    size_t at = 0;
    while (x.states->region[at] != 2 || x.states->p[at] != pressures[6]) ++at;
    const double p = x.states->p[at], h = x.states->h[at];
    x.solver->setState_phxi(p, h, nullptr, x.record);
    long i = 0;
    for (auto _ : state) {
        const double hk = h * (1 + 1e-5 * static_cast<double>(i++ % 200));
        x.solver->compute1PProperties_phxi(p, hk, nullptr, x.record);
        benchmark::DoNotOptimize(x.record->T);
    }
    finish(state, x);
}

void twoPhase(benchmark::State& state, Kind kind, Fluid fluid) {
    Probe x = probe(kind, fluid);
    struct Deleter {
        FluidSolver* solver;
        void operator()(RefrigerantProperties* r) const { solver->DestroyProperties(r); }
    };
    std::vector<std::unique_ptr<RefrigerantProperties, Deleter>> records;
    for (size_t k : x.twoPhase) {
        records.emplace_back(x.solver->ConstructProperties(1, 1), Deleter{x.solver});
        x.solver->prepareProperties(records.back().get());
        x.solver->setState_phxi(x.states->p[k], x.states->h[k], nullptr, records.back().get());
    }
    size_t j = 0;
    for (auto _ : state) {
        const size_t k = x.twoPhase[j];
        x.solver->compute2PProperties_phxi(x.states->p[k], x.states->h[k], nullptr, records[j].get());
        benchmark::DoNotOptimize(records[j]->T);
        j = j + 1 == records.size() ? 0 : j + 1;
    }
    records.clear();
    finish(state, x);
}

// ---------------------------------------------------------------- medium-specific pieces

// The pressure or the enthalpy cell of each state, the hint the cell before.
void splineCell(benchmark::State& state, Fluid fluid, bool enthalpy) {
    Probe x = probe(Kind::Spline, fluid);
    auto* s = static_cast<Vedur::SplineInterpolationSolver*>(x.solver);
    Cycle c = all(x);
    int cell = 0;
    for (auto _ : state) {
        const size_t k = c.next();
        double v = enthalpy ? x.states->h[k] : x.states->p[k];
        if (enthalpy)
            s->getEnthalpyIndex(&v, &cell);
        else
            s->getPressureIndex(&v, &cell);
        benchmark::DoNotOptimize(cell);
    }
    finish(state, x);
}
void splinePressureCell(benchmark::State& state, Fluid fluid) { splineCell(state, fluid, false); }
void splineEnthalpyCell(benchmark::State& state, Fluid fluid) { splineCell(state, fluid, true); }

void saturationEnthalpies(benchmark::State& state, Kind kind, Fluid fluid) {
    Probe x = probe(kind, fluid);
    Cycle c = all(x);
    for (auto _ : state) {
        const double p = x.states->p[c.next()];
        benchmark::DoNotOptimize(x.solver->h_bubble_pxi(p, nullptr, x.record) + x.solver->h_dew_pxi(p, nullptr, x.record));
    }
    finish(state, x);
}

void splineValues(benchmark::State& state, Fluid fluid) {
    Probe x = probe(Kind::Spline, fluid);
    auto* s = static_cast<Vedur::SplineInterpolationSolver*>(x.solver);
    Cycle c = of(x.onePhase);
    int i = 0, j = 0;
    Vedur::SplinePointValues v{};
    for (auto _ : state) {
        const size_t k = c.next();
        s->Values(x.states->p[k], x.states->h[k], &v, &i, &j, false);
        benchmark::DoNotOptimize(v.T);
    }
    finish(state, x);
}

void linearPressureRow(benchmark::State& state, Fluid fluid) {
    Probe x = probe(Kind::Linear, fluid);
    auto* s = static_cast<Vedur::LinearInterpolationSolver*>(x.solver);
    Cycle c = all(x);
    for (auto _ : state) {
        int i;
        double u;
        s->getPressureIndex(x.states->p[c.next()], &i, &u);
        benchmark::DoNotOptimize(u);
    }
    finish(state, x);
}

void linearTriangle(benchmark::State& state, Fluid fluid) {
    Probe x = probe(Kind::Linear, fluid);
    auto* s = static_cast<Vedur::LinearInterpolationSolver*>(x.solver);
    struct Input {
        int i;
        double u, h;
        bool right;
    };
    std::vector<Input> inputs;
    for (size_t k : x.onePhase) {
        Input in;
        s->getPressureIndex(x.states->p[k], &in.i, &in.u);
        in.h = x.states->h[k];
        in.right = x.states->region[k] == 2;
        inputs.push_back(in);
    }
    size_t j = 0;
    for (auto _ : state) {
        const Input& in = inputs[j];
        j = j + 1 == inputs.size() ? 0 : j + 1;
        Vedur::TriangleIndexes t;
        if (in.right)
            Vedur::GetIndexes(in.i, in.u, in.h, s->rightEnthalpyOrigin.data(), s->rightEnthalpyStep.data(),
                              s->rightColumnCount, &t);
        else
            Vedur::GetIndexes(in.i, in.u, in.h, s->leftEnthalpyOrigin.data(), s->leftEnthalpyStep.data(),
                              s->leftColumnCount, &t);
        benchmark::DoNotOptimize(t.v);
    }
    finish(state, x);
}

void linearValues(benchmark::State& state, Fluid fluid) {
    Probe x = probe(Kind::Linear, fluid);
    auto* s = static_cast<Vedur::LinearInterpolationSolver*>(x.solver);
    Cycle c = of(x.onePhase);
    Vedur::LinearPointValues v{};
    for (auto _ : state) {
        const size_t k = c.next();
        s->Values(x.states->p[k], x.states->h[k], &v);
        benchmark::DoNotOptimize(v.T);
    }
    finish(state, x);
}

// Case (g) with a fixed count of states (five rounds), for instruction
// counts: callgrind --toggle-collect='*visitState*' counts the states
// alone.
void fixedDome(benchmark::State& state, Kind kind, Fluid fluid) {
    Probe x = probe(kind, fluid);
    Cycle c = all(x);
    for (auto _ : state) {
        const size_t k = c.next();
        benchmark::DoNotOptimize(visitState(x.object, x.states->p[k], x.states->h[k]));
    }
    finish(state, x);
}

std::string mediumName(Kind kind, Fluid fluid) { return std::string(kindWord(kind)) + "_" + fluidWord(fluid); }

// Registered at start-up, per step and medium.
const bool registered = [] {
    using Step = void (*)(benchmark::State&, Kind, Fluid);
    const std::pair<const char*, Step> steps[] = {
        {"exported_new", exportedNew},       {"exported_held", exportedHeld}, {"accessor_held", accessorHeld},
        {"state_new", stateNew},             {"saturation_new_p", saturationNewP}, {"one_phase", onePhase},
        {"two_phase", twoPhase},             {"one_phase_fixed_p", onePhaseFixedP},
        {"saturation_enthalpies", saturationEnthalpies}};
    for (const auto& step : steps)
        for (Kind k : kKinds)
            for (Fluid f : kFluids)
                benchmark::RegisterBenchmark((std::string(step.first) + "/" + mediumName(k, f)).c_str(), step.second,
                                             k, f);
    for (Kind k : kKinds)
        for (Fluid f : kFluids)
            benchmark::RegisterBenchmark(("fixed_g/" + mediumName(k, f)).c_str(), fixedDome, k, f)
                ->Iterations(5 * 1200);
    using Piece = void (*)(benchmark::State&, Fluid);
    const std::pair<const char*, Piece> spline[] = {
        {"pressure_cell", splinePressureCell}, {"enthalpy_cell", splineEnthalpyCell}, {"values", splineValues}};
    const std::pair<const char*, Piece> linear[] = {
        {"pressure_row", linearPressureRow}, {"triangle", linearTriangle}, {"values", linearValues}};
    for (Fluid f : kFluids) {
        for (const auto& piece : spline)
            benchmark::RegisterBenchmark((std::string(piece.first) + "/" + mediumName(Kind::Spline, f)).c_str(),
                                         piece.second, f);
        for (const auto& piece : linear)
            benchmark::RegisterBenchmark((std::string(piece.first) + "/" + mediumName(Kind::Linear, f)).c_str(),
                                         piece.second, f);
    }
    return true;
}();

}  // namespace
