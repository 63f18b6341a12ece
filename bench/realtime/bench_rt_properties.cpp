// Real-time property functions on a data set of the real size (160 isobars,
// 96 saturation rows): a cache hit, a state that moves slowly along an
// isobar path (one-phase and two-phase), and a saturation state by pressure;
// the combined function also on the compiled-in R134A set next to p_c.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "realtime/RTRefrigerant.h"

namespace {

// A data set with smooth, made-up curves in the stored layout.
struct BenchSet {
    // E is the index of the isobar at p_c: isobars 0 to 95 carry a saturation row, and 96 to 159
    // lie above p_c.
    static constexpr int E = 95, np = 160;
    Vedur::GeneralData general{};
    std::vector<double> pressures, sat, arctan, nu, lambda;
    Vedur::RTDataSet set{};

    // The vector sizes are values per isobar times rows: 20 saturation values for 96 rows, then 7,
    // 6 and 10 coefficients for 160 isobars.
    BenchSet() : pressures(np), sat(20 * (E + 1)), arctan(7 * np), nu(6 * np), lambda(10 * np) {
        const double p0 = 5e5, p_c = 7.3773e6, p_max = 2e7;
        // t falls from 1 to 0, so the isobars run from p0 to exactly p_c, and the power 1.5 crowds
        // them towards p_c: the first step is about 108 kPa, the last about 7.4 kPa.
        for (int i = 0; i <= E; ++i) {
            const double t = 1.0 - static_cast<double>(i) / E;
            pressures[i] = p_c - (p_c - p0) * t * std::sqrt(t);
        }
        // The remaining 64 isobars are evenly spaced, about 197 kPa apart, and the last one is
        // p_max.
        for (int i = E + 1; i < np; ++i) pressures[i] = p_c + (p_max - p_c) * (i - E) / (np - 1.0 - E);
        for (int i = 0; i <= E; ++i) {
            const double x = pressures[i] / p_c;
            const double values[20] = {1.5e5 + 1.5e5 * x, 4.3e5 - 1e5 * x, 220 + 84 * x, 220 + 84 * x, 1 / (2e3 + 1e3 * x),
                                       1 / (1e3 + 2e3 * x), 1e-3 * (1 + x), 0.03 * (1.05 - x) + 2e-3, 300 - 100 * x,
                                       100 - 50 * x, 1e9, pressures[i], 1000 + 400 * x, 2000 - 500 * x, 0.01, 0.01,
                                       10, 60, 5e6, 1e5};
            // Stored value by value, not row by row: value 2 of isobar 10 is at 2 * 96 + 10 = 202.
            for (int k = 0; k < 20; ++k) sat[k * (E + 1) + i] = values[k];
        }
        for (int j = 0; j < np; ++j) {
            const double x = pressures[j] / p_c;
            const double c[7] = {3.3e5, 280 + 30 * x, 1e-3, 1e-10, -1e-16, -5, 2e-5};
            // The same layout, but with all 160 isobars as the stride: coefficient 1 of isobar 5
            // is at 165.
            for (int k = 0; k < 7; ++k) arctan[k * np + j] = c[k];
            // The higher coefficients shrink fast, nu from 1e-7 to 1e-11 and lambda from 1e-8 to
            // 1e-24.
            for (int k = 0; k < 6; ++k) nu[k * np + j] = k == 0 ? 1e5 : 1e-6 / std::pow(10.0, k);
            for (int k = 0; k < 10; ++k) lambda[k * np + j] = k == 0 ? 40 : 1e-6 / std::pow(10.0, 2 * k);
        }
        // Filled by position, so the order must follow the members of GeneralData. E and np must
        // match the array strides above.
        general = {E, np, 0.044, 0, 1e5, 1, 7e5, 0, 7e5, 0.25, 2, 5.0 / 12, 2, 8e4};
        // The set holds raw pointers into this object, so a copied BenchSet would still point into
        // the one it was copied from.
        set.generalData = &general;
        set.pressureData = pressures.data();
        set.satData = sat.data();
        // The four slots of a family share one block, and the first four families share the arctan
        // block too, so all of them read the same numbers.
        for (int slot = 0; slot < 4; ++slot) {
            for (int f : {Vedur::RT_FAMILY_T, Vedur::RT_FAMILY_V, Vedur::RT_FAMILY_S, Vedur::RT_FAMILY_KAPPA})
                set.curves[f][slot] = arctan.data();
            set.curves[Vedur::RT_FAMILY_NU][slot] = nu.data();
            set.curves[Vedur::RT_FAMILY_LAMBDA][slot] = lambda.data();
        }
    }
};

const BenchSet& benchSet() {
    // Built once, on the first call, and kept until the program ends, so the pointers in its set
    // outlast every benchmark.
    static const BenchSet s;
    return s;
}

struct Path {
    double p, h;
    // p grows by 0.07 % and h by 37 per call, and each returns to its low end on its own. From 1e6
    // to 1.5e7, p needs about 3870 steps, while h needs about 5400 for a span of 2e5, so the pairs
    // shift from sweep to sweep. The test comes before the step, so a value can pass its high end
    // by one step.
    void step(double pLow, double pHigh, double hLow, double hHigh) {
        p = p > pHigh ? pLow : p * 1.0007;
        h = h > hHigh ? hLow : h + 37.0;
    }
};

}  // namespace

static void BM_TemperatureCacheHit(benchmark::State& state) {
    RTRefrigerant* r = Vedur::bindRTRefrigerant(benchSet().set);
    double T, cp;
    for (auto _ : state) {
        // The inputs stay constant, so from the second iteration on the record is asked for the
        // state it has just computed.
        RT_Temperature_specificHeatCapacity(&T, &cp, r, 3e6, 5e5);
        benchmark::DoNotOptimize(T);
    }
    destroyRTRefrigerant(r);
}
BENCHMARK(BM_TemperatureCacheHit);

// Calls along a slowly moving (p, h) path on the record r (destroyed after).
template <class Call>
void movingPath(benchmark::State& state, RTRefrigerant* r, double pLow, double pHigh, double hLow, double hHigh,
                Call call) {
    Path path{pLow, hLow};
    for (auto _ : state) {
        benchmark::DoNotOptimize(call(r, path.p, path.h));
        // The step runs inside the timed loop, so its few operations are part of each reported
        // time.
        path.step(pLow, pHigh, hLow, hHigh);
    }
    destroyRTRefrigerant(r);
}

// The same on the made-up set.
template <class Call>
void movingPath(benchmark::State& state, double pLow, double pHigh, double hLow, double hHigh, Call call) {
    // Seven arguments select the overload above, which also destroys the record bound here.
    movingPath(state, Vedur::bindRTRefrigerant(benchSet().set), pLow, pHigh, hLow, hHigh, call);
}

static void BM_TemperatureVapourPath(benchmark::State& state) {
    movingPath(state, 1e6, 1.5e7, 4.5e5, 6.5e5, [](RTRefrigerant* r, double p, double h) { return RT_Temperature(r, p, h); });
}
BENCHMARK(BM_TemperatureVapourPath);

static void BM_TemperatureTwoPhasePath(benchmark::State& state) {
    // This range lies between the first two saturation values of the made-up set: at 3e6 they are
    // about 2.11e5 and 3.89e5.
    movingPath(state, 1e6, 3e6, 2.8e5, 3.3e5, [](RTRefrigerant* r, double p, double h) { return RT_Temperature(r, p, h); });
}
BENCHMARK(BM_TemperatureTwoPhasePath);

static void BM_ConductivityVapourPath(benchmark::State& state) {
    movingPath(state, 1e6, 1.5e7, 4.5e5, 6.9e5, [](RTRefrigerant* r, double p, double h) {
        double lambda;
        RT_thermalConductivity(&lambda, r, p, h);
        return lambda;
    });
}
BENCHMARK(BM_ConductivityVapourPath);

static void BM_VolumeDerivativesVapourPath(benchmark::State& state) {
    movingPath(state, 1e6, 1.5e7, 4.5e5, 6.5e5, [](RTRefrigerant* r, double p, double h) {
        double v, dvdh, dvdp;
        RT_specificVolume_dvdh_dvdp(&v, &dvdh, &dvdp, r, p, h);
        // One output is enough to return, since the call fills all three.
        return dvdp;
    });
}
BENCHMARK(BM_VolumeDerivativesVapourPath);

static void BM_SpeedOfSoundVapourPath(benchmark::State& state) {
    movingPath(state, 1e6, 1.5e7, 4.5e5, 6.5e5, [](RTRefrigerant* r, double p, double h) {
        double w;
        RT_speedOfSound(&w, r, p, h);
        return w;
    });
}
BENCHMARK(BM_SpeedOfSoundVapourPath);

static void BM_CombinedWithDrhodpVapourPath(benchmark::State& state) {
    movingPath(state, 1e6, 1.5e7, 4.5e5, 6.5e5, [](RTRefrigerant* r, double p, double h) {
        double v, beta, T, cp, drhodp, kappa;
        RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&v, &beta, &T, &cp, &drhodp, &kappa, r, p, h);
        return drhodp;
    });
}
BENCHMARK(BM_CombinedWithDrhodpVapourPath);

// The compiled-in R134A set at 1.1-1.3 p_c, where the combined function takes
// (drho/dp)_h from the density surface (the set's surface intervals).
static void BM_CombinedWithDrhodpSurfaceIntervals(benchmark::State& state) {
    RTRefrigerant* r = createRTRefrigerant("RARAZIRIR_R134A");
    Path path{4.45e6, 3.0e5};
    for (auto _ : state) {
        double v, beta, T, cp, drhodp, kappa;
        RT_specificVolume_beta_Temperature_specificHeatCapacity_drhodp_kappa(&v, &beta, &T, &cp, &drhodp, &kappa, r,
                                                                             path.p, path.h);
        benchmark::DoNotOptimize(drhodp);
        // The pressure range is narrow: p starts again after about 250 calls, while h takes about
        // 3240, so one enthalpy sweep covers some 13 pressure sweeps.
        path.step(4.45e6, 5.3e6, 3.0e5, 4.2e5);
    }
    destroyRTRefrigerant(r);
}
BENCHMARK(BM_CombinedWithDrhodpSurfaceIntervals);

static void BM_SaturationByPressure(benchmark::State& state) {
    RTRefrigerant* r = Vedur::bindRTRefrigerant(benchSet().set);
    double p = 6e5, out[10];
    for (auto _ : state) {
        RT_saturationProperties_p(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8],
                                  &out[9], r, p);
        // The seventh output is the one that SetData::saturation in bench_rt_vs_source.cpp
        // receives as h_l.
        benchmark::DoNotOptimize(out[6]);
        // p stays between the lowest isobar, 5e5, and p_c: it starts again just above 7e6, after
        // about 3510 steps.
        p = p > 7e6 ? 6e5 : p * 1.0007;
    }
    destroyRTRefrigerant(r);
}
BENCHMARK(BM_SaturationByPressure);

// The compiled-in R134A set along a slowly moving path below p_c, where each
// call's pressure is new: the saturation state with the lines where the
// set's curves reach the saturation temperatures (argument 1, as shipped)
// and, for comparison, with the saturation table's own lines (argument 0).
template <class Call>
void r134aPath(benchmark::State& state, double pLow, double pHigh, double hLow, double hHigh, Call call) {
    RTRefrigerant* r = createRTRefrigerant("RARAZIRIR_R134A");
    // Changed before the first property call, so the whole run uses one setting.
    if (state.range(0) == 0) r->boundaryTaperStart = 0;
    // movingPath destroys r, so it must not be destroyed here as well.
    movingPath(state, r, pLow, pHigh, hLow, hHigh, call);
}

static void BM_R134ATemperatureVapourPath(benchmark::State& state) {
    r134aPath(state, 1e5, 3.5e6, 4.2e5, 4.8e5, [](RTRefrigerant* r, double p, double h) { return RT_Temperature(r, p, h); });
}
// r134aPath reads this argument with state.range(0), so every benchmark built on it has to be
// registered with an Arg.
BENCHMARK(BM_R134ATemperatureVapourPath)->ArgName("movedLines")->Arg(1)->Arg(0);

static void BM_R134ATemperatureTwoPhasePath(benchmark::State& state) {
    r134aPath(state, 2e5, 3e6, 2.5e5, 3.5e5, [](RTRefrigerant* r, double p, double h) { return RT_Temperature(r, p, h); });
}
BENCHMARK(BM_R134ATemperatureTwoPhasePath)->ArgName("movedLines")->Arg(1)->Arg(0);

static void BM_R134ASaturationByPressure(benchmark::State& state) {
    // With both enthalpy limits 0, h only alternates between 0 and 37, and the call ignores it.
    r134aPath(state, 1e5, 3.5e6, 0, 0, [](RTRefrigerant* r, double p, double) {
        double out[10];
        RT_saturationProperties_p(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8],
                                  &out[9], r, p);
        return out[6];
    });
}
BENCHMARK(BM_R134ASaturationByPressure)->ArgName("movedLines")->Arg(1)->Arg(0);
