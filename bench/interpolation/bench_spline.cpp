// Single-phase evaluation of a spline table medium: one (p, h) state on the
// fast path and with the derivative cache, and the (p, T) inversion.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "interpolation/SplineInterpolationSolver.h"
#include "numerics/BicubicGrid.h"

using Vedur::SplineInterpolationSolver;
using Vedur::SplineVLEFluidCache;

namespace {

// A 50 x 100 grid over 1e5..2e7 Pa and 5e4..8e5 J/kg whose nine surfaces are
// smooth functions of (p, h), built in memory.
std::unique_ptr<SplineInterpolationSolver> makeSolver() {
    auto s = std::make_unique<SplineInterpolationSolver>("LOADSPLINE", "INTERPOLATION", "", 1, nullptr);
    s->nStepp = 50;
    s->nSteph = 100;
    s->nStepSat = 5;
    s->pMin = s->pKnotFirst = 1e5;
    s->pMax = s->pKnotLast = 2e7;
    s->hMin = s->hKnotFirst = 5e4;
    s->hMax = s->hKnotLast = 8e5;
    s->setupPressureCurve();
    s->setupEnthalpyCurve();
    s->iBubble.assign(50, 99);
    s->iDew.assign(50, 0);
    // Saturation lines linear in p and T (their natural splines have zero
    // second derivatives), the critical point at the last pressure knot.
    s->iPcrit = 48;
    s->pCrit = s->Knotsp[49];
    s->TCrit = 400;
    s->TSatLow = 250;
    for (int k = 0; k < 5; ++k) {
        s->KnotspSat.push_back(1e5 + k * 4.9e6);
        s->KnotsTSat.push_back(250 + k * 37.5);
        s->bubbleEnthalpy.push_back(2e5 + k * 2e4);
        s->dewEnthalpy.push_back(6e5 - k * 2e4);
        s->bubblePressure.push_back(1e5 + k * 4.9e6);
        s->dewPressure.push_back(1e5 + k * 4.9e6);
    }
    for (auto* second : {&s->bubbleEnthalpy_2, &s->dewEnthalpy_2, &s->bubblePressure_2, &s->dewPressure_2})
        second->assign(5, 0.0);
    const double scale[9] = {1, 1e-3, 1, 1e-3, 5, 1e9, 1000, 1e-4, 10};
    for (int k = 0; k < Vedur::kSplineStoredPropertyCount; ++k) {
        Vedur::WorkGrid y(50, 100);
        for (int i = 0; i < 50; ++i)
            for (int j = 0; j < 100; ++j) {
                const double x = s->Knotsp[static_cast<size_t>(i)] / 1e6, u = s->Knotsh[static_cast<size_t>(j)] / 1e5;
                y[i][j] = scale[k] * (1 + 0.3 * u + 0.01 * u * u + 0.02 * x + 0.001 * x * u) + (k == 0 ? 200 : 0);
            }
        CMatrix G = nullptr;
        NR_GetCoefficientsForData(s->Knotsp.data(), s->Knotsh.data(), &G, 50, 100, y.get());
        (*s).*Vedur::splineStoredProperties[k].surface = Vedur::CellGrid(G, 50, 100);
    }
    return s;
}

struct Fixture {
    std::unique_ptr<SplineInterpolationSolver> solver = makeSolver();
    std::vector<std::pair<double, double>> points;
    Fixture() {
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> lp(std::log(2e5), std::log(1.5e7)), h(1e5, 7e5);
        for (int k = 0; k < 1024; ++k) points.emplace_back(std::exp(lp(rng)), h(rng));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_SplineState_ph(benchmark::State& state) {
    Fixture& f = fixture();
    auto* r = static_cast<SplineVLEFluidCache*>(f.solver->ConstructProperties(1, 1));
    r->derivativesRequested = state.range(0) != 0;
    size_t k = 0;
    for (auto _ : state) {
        const auto& pt = f.points[k++ & 1023];
        f.solver->compute1PProperties_phxi(pt.first, pt.second, nullptr, r);
        benchmark::DoNotOptimize(r->d);
    }
    f.solver->DestroyProperties(r);
}
BENCHMARK(BM_SplineState_ph)->Arg(0)->Arg(1)->ArgName("derivatives");

void BM_SplineState_pT(benchmark::State& state) {
    Fixture& f = fixture();
    auto* r = static_cast<SplineVLEFluidCache*>(f.solver->ConstructProperties(1, 1));
    std::vector<double> T;
    for (const auto& pt : f.points) {
        f.solver->compute1PProperties_phxi(pt.first, pt.second, nullptr, r);
        T.push_back(r->T);
    }
    size_t k = 0;
    for (auto _ : state) {
        const size_t n = k++ & 1023;
        f.solver->compute1PProperties_pTxi(f.points[n].first, T[n], nullptr, r);
        benchmark::DoNotOptimize(r->h);
    }
    f.solver->DestroyProperties(r);
}
BENCHMARK(BM_SplineState_pT);

// Whole state steps through the base class: the pressure changes on every
// call, so each call also runs the saturation step; two-phase states.
void BM_SplineTwoPhaseState_ph(benchmark::State& state) {
    Fixture& f = fixture();
    auto* r = static_cast<SplineVLEFluidCache*>(f.solver->ConstructProperties(1, 1));
    f.solver->prepareProperties(r);
    r->derivativesRequested = state.range(0) != 0;
    r->computeTransportProperties = false;
    size_t k = 0;
    for (auto _ : state) {
        const double p = f.points[k++ & 1023].first;
        f.solver->setState_phxi(p, 4e5, nullptr, r);
        benchmark::DoNotOptimize(r->d);
    }
    f.solver->DestroyProperties(r);
}
BENCHMARK(BM_SplineTwoPhaseState_ph)->Arg(0)->Arg(1)->ArgName("derivatives");

}  // namespace
