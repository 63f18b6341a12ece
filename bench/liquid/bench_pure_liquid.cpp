// One evaluation of the property slots of a built-in polynomial liquid (the
// six-coefficient power-form oil and a two-coefficient IIR fluid), and the
// construction of a record.
#include <benchmark/benchmark.h>

#include "framework/NameLists.h"
#include "liquid/VedurLiquid.h"

namespace {

struct Liquid {
    PureLiquidCalculation* l;
    explicit Liquid(PureLiquidCalculation* liquid) : l(liquid) {}
    ~Liquid() { PureLiquidCalculation_Release(l); }
};

Liquid addinol() { return Liquid(VedurLiquid_Constructor(LD, Gb_VedurLiquidExists("ADDINOLXW15"))); }
Liquid dowtherm() { return Liquid(VedurLiquid_Constructor(IIRSWF_pureCoeffs, Gb_IIRSWF_LiquidExists("DOWTHERM_J"))); }

// Every slot a mixture evaluates per state: rho, cp, h, s, eta, lambda and
// the derivatives.
void allSlots(benchmark::State& state, Liquid (*make)()) {
    Liquid liquid = make();
    PureLiquidCalculation* l = liquid.l;
    double T = 300.0;
    for (auto _ : state) {
        const double rho = l->rho(l, T);
        const double drho = l->drhodT(l, T);
        const double eta = l->eta(l, T, rho);
        double sum = rho + l->cp(l, T) + l->h(l, T) + l->s(l, T) + eta + l->lambda(l, T) + drho +
                     l->d2rhodT2(l, T) + l->dcpdT(l, T) + l->dlambdadT(l, T) + l->beta(l, T, rho) +
                     l->detadT(l, T, rho, drho, eta);
        benchmark::DoNotOptimize(sum);
        T = T < 350.0 ? T + 0.01 : 300.0;
    }
}

void enthalpy(benchmark::State& state, Liquid (*make)()) {
    Liquid liquid = make();
    PureLiquidCalculation* l = liquid.l;
    double T = 300.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(l->h(l, T));
        T = T < 350.0 ? T + 0.01 : 300.0;
    }
}

void construct(benchmark::State& state) {
    for (auto _ : state) {
        PureLiquidCalculation* l = VedurLiquid_Constructor(LD, 0);
        benchmark::DoNotOptimize(l);
        PureLiquidCalculation_Release(l);
    }
}

}  // namespace

BENCHMARK_CAPTURE(allSlots, ADDINOLXW15, &addinol);
BENCHMARK_CAPTURE(allSlots, DOWTHERM_J, &dowtherm);
BENCHMARK_CAPTURE(enthalpy, ADDINOLXW15, &addinol);
BENCHMARK(construct);
