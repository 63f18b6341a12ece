// The answer of a one-phase state does not depend on what was computed
// before on the same object or medium: each inversion starts from the
// previous state, and must still end on the same double. Random states of
// several fluids are computed on fresh objects, after an unrelated state on
// one object, in shuffled order on one object and by name, and compared
// exactly; the one exception is (p, d) around a density maximum, where two
// temperatures are answers. ZELMO_WARM_START_STATES=12500 runs 10^5 states.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "SolverTesting.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_warm_start {

using zelmo_test::MessageCapture;

namespace {

enum Path { kPT, kPH, kPS, kPD, kPaths };
const char* const kPathNames[] = {"(p, T)", "(p, h)", "(p, s)", "(p, d)"};

// The inputs of one state and what each path gives for it.
struct State {
    double p, T, h, s, d;
};

struct Answer {
    double a, b, c;  // (p, T): h, d, s; (p, h): T, d, s; (p, s): T, d, h; (p, d): T, h, s
    bool operator==(const Answer& o) const { return a == o.a && b == o.b && c == o.c; }
};

Answer onObject(void* o, const State& st, Path path) {
    switch (path) {
        case kPT:
            return {Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(st.p, st.T, nullptr, o),
                    Vedur_VLEFluidObjectFunctions_density_pTxi(st.p, st.T, nullptr, o),
                    Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(st.p, st.T, nullptr, o)};
        case kPH:
            return {Vedur_VLEFluidObjectFunctions_temperature_phxi(st.p, st.h, nullptr, o),
                    Vedur_VLEFluidObjectFunctions_density_phxi(st.p, st.h, nullptr, o),
                    Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(st.p, st.h, nullptr, o)};
        case kPS:
            return {Vedur_VLEFluidObjectFunctions_temperature_psxi(st.p, st.s, nullptr, o),
                    Vedur_VLEFluidObjectFunctions_density_psxi(st.p, st.s, nullptr, o),
                    Vedur_VLEFluidObjectFunctions_specificEnthalpy_psxi(st.p, st.s, nullptr, o)};
        default: {
            Answer r{0, 0, 0};
            Vedur_VLEFluid_properties_pdxi(st.p, st.d, nullptr, o, &r.b, &r.c, &r.a);
            return r;
        }
    }
}

Answer byName(const char* fluid, const State& st, Path path) {
    switch (path) {
        case kPT:
            return {Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(st.p, st.T, nullptr, fluid, 1),
                    Vedur_VLEFluidFunctions_density_pTxi(st.p, st.T, nullptr, fluid, 1),
                    Vedur_VLEFluidFunctions_specificEntropy_pTxi(st.p, st.T, nullptr, fluid, 1)};
        case kPH:
            return {Vedur_VLEFluidFunctions_temperature_phxi(st.p, st.h, nullptr, fluid, 1),
                    Vedur_VLEFluidFunctions_density_phxi(st.p, st.h, nullptr, fluid, 1),
                    Vedur_VLEFluidFunctions_specificEntropy_phxi(st.p, st.h, nullptr, fluid, 1)};
        case kPS:
            return {Vedur_VLEFluidFunctions_temperature_psxi(st.p, st.s, nullptr, fluid, 1),
                    Vedur_VLEFluidFunctions_density_psxi(st.p, st.s, nullptr, fluid, 1),
                    Vedur_VLEFluidFunctions_specificEnthalpy_psxi(st.p, st.s, nullptr, fluid, 1)};
        default:
            return {0, 0, 0};  // no name-based (p, d) functions
    }
}

// Random one-phase (p, T) states between the lowest temperature of the
// saturation table and 1.5 Tc (more of them near the lowest temperature and
// Tc), at 1e-2 to 30 times the vapour pressure (0.03 to 10 times the
// critical pressure above Tc) and within 0.3 % of it, below the equation's
// pressure limit and the melting line; with h, s and d of a fresh object.
std::vector<State> randomStates(const char* fluid, int count, std::mt19937& random) {
    const Vedur::SolverRef ref = sample::registeredSolver(fluid);
    const Vedur::HelmholtzSolver* solver = sample::helmholtzSolverOf(ref);
    const auto& set = *solver->equationOfState->coefficients.SelectedEOS;
    sample::FluidObject info(fluid);
    const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, info.o);
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, info.o);
    const double Tlow = std::max({solver->equationOfState->coefficients.TripleTemperature, set.TemperatureMin,
                                  solver->saturationTable->at(0, 0)});
    const double Thigh = std::min(1.5 * Tc, set.TemperatureMax);
    std::uniform_real_distribution<double> share(0, 1);
    std::vector<State> states;
    while (static_cast<int>(states.size()) < count) {
        // A tenth within 1 % of Tc, a twentieth within 1 K of the lowest temperature.
        const double v = share(random), w = share(random);
        const double T = v < 0.1 ? Tc * (0.99 + 0.02 * w) : v < 0.15 ? Tlow + w : Tlow + (Thigh - Tlow) * w;
        if (!(T > Tlow && T < Thigh)) continue;
        const double u = share(random);
        // Also near the saturation line and the critical point.
        const double factor = u < 0.1 ? 1 + (u < 0.05 ? -1 : 1) * 1e-3 * (1 + 20 * u) : std::pow(10, -2 + 3.5 * u);
        double p = T < Tc ? factor * Vedur_VLEFluidObjectFunctions_dewPressure_Txi(T, nullptr, info.o)
                          : factor * pc;
        double pLimit = set.PressureMax_SI > 0 ? set.PressureMax_SI : 1e300;
        const double melting = solver->equationOfState->MeltingPressure(T);
        if (melting > 0) pLimit = std::min(pLimit, melting);
        if (!(p > 0) || p > pLimit) continue;
        sample::FluidObject fresh(fluid);
        State st{p, T, 0, 0, 0};
        const Answer a = onObject(fresh.o, st, kPT);
        if (!(a.b > 0)) continue;
        st.h = a.a;
        st.d = a.b;
        st.s = a.c;
        states.push_back(st);
    }
    return states;
}

// Around a density maximum (liquid water, heavy water, helium near its
// lambda point) two temperatures share (p, d), and either may be returned:
// both answers give p at d, and they are not a rounding error apart.
bool otherTemperatureAtPandD(const char* fluid, const State& st, const Answer& got, const Answer& want) {
    if (!(got.a > 0) || !(want.a > 0) || std::fabs(got.a - want.a) < 1e-6 * want.a) return false;
    sample::FluidObject o(fluid);
    for (double T : {got.a, want.a}) {
        const double p = Vedur_VLEFluidObjectFunctions_pressure_dTxi(st.d, T, nullptr, o.o);
        const double kappa = Vedur_VLEFluidObjectFunctions_isothermalCompressibility_dTxi(st.d, T, nullptr, o.o);
        if (!(std::fabs(p - st.p) < 1e-9 * st.p + 1e-12 / kappa)) return false;
    }
    return true;
}

// Counts and describes the states whose answers differ from the reference.
struct Differences {
    int count[kPaths] = {0, 0, 0, 0};
    int otherTemperature = 0;
    std::ostringstream first[kPaths];
    void add(const char* fluid, const char* how, Path path, const State& st, const Answer& got,
             const Answer& want) {
        if (path == kPD && otherTemperatureAtPandD(fluid, st, got, want)) {
            ++otherTemperature;
            return;
        }
        if (count[path]++ < 3)
            first[path].precision(17), first[path] << fluid << " " << how << " " << kPathNames[path] << " p=" << st.p
                                       << " T=" << st.T << ": " << got.a << " " << got.b << " " << got.c
                                       << " instead of " << want.a << " " << want.b << " " << want.c << "\n";
    }
};

}  // namespace

// Every path of every state: the answer of a fresh object, then the same
// after an unrelated state on one object, in shuffled order on one object,
// and by name (the medium's shared record) in shuffled order.
TEST(WarmStart, AnswersDoNotDependOnThePreviousState) {
    MessageCapture capture;
    const char* const fluids[] = {"R134A", "WATER", "CO2", "PROPANE", "NITROGEN", "AMMONIA", "R1234YF", "HELIUM"};
    // ZELMO_WARM_START_STATES=<n> per fluid for a longer run (1250: 10^4 states in all).
    const char* env = getenv("ZELMO_WARM_START_STATES");
    const int perFluid = env ? std::max(1, atoi(env)) : 1250;
    std::mt19937 random(20261217);
    Differences differences;
    for (const char* fluid : fluids) {
        const std::vector<State> states = randomStates(fluid, perFluid, random);
        std::vector<std::array<Answer, kPaths>> want(states.size());
        for (size_t i = 0; i < states.size(); ++i)
            for (int k = 0; k < kPaths; ++k) {
                sample::FluidObject fresh(fluid);
                want[i][k] = onObject(fresh.o, states[i], static_cast<Path>(k));
            }
        std::uniform_int_distribution<size_t> any(0, states.size() - 1);
        std::uniform_int_distribution<int> anyPath(0, kPaths - 1);
        sample::FluidObject one(fluid);
        for (size_t i = 0; i < states.size(); ++i)
            for (int k = 0; k < kPaths; ++k) {
                onObject(one.o, states[any(random)], static_cast<Path>(anyPath(random)));
                const Answer got = onObject(one.o, states[i], static_cast<Path>(k));
                if (!(got == want[i][k]))
                    differences.add(fluid, "after another state", static_cast<Path>(k), states[i], got, want[i][k]);
            }
        std::vector<std::pair<size_t, int>> order;
        for (size_t i = 0; i < states.size(); ++i)
            for (int k = 0; k < kPaths; ++k) order.emplace_back(i, k);
        std::shuffle(order.begin(), order.end(), random);
        sample::FluidObject shuffled(fluid);
        for (const auto& [i, k] : order) {
            const Answer got = onObject(shuffled.o, states[i], static_cast<Path>(k));
            if (!(got == want[i][k]))
                differences.add(fluid, "shuffled", static_cast<Path>(k), states[i], got, want[i][k]);
        }
        std::shuffle(order.begin(), order.end(), random);
        for (const auto& [i, k] : order) {
            if (k == kPD) continue;
            const Answer got = byName(fluid, states[i], static_cast<Path>(k));
            if (!(got == want[i][k]))
                differences.add(fluid, "by name", static_cast<Path>(k), states[i], got, want[i][k]);
        }
    }
    if (differences.otherTemperature > 0)
        std::cout << differences.otherTemperature << " (p, d) states with two temperatures gave the other one\n";
    for (int k = 0; k < kPaths; ++k)
        EXPECT_EQ(differences.count[k], 0) << kPathNames[k] << "\n" << differences.first[k].str();
    EXPECT_EQ(capture.count("Could not find"), 0);
}

// States that a fresh object finds by the search along the isobar (its
// Newton-Broyden attempts fail) and an object near them by Newton steps:
// both give the same doubles.
TEST(WarmStart, StatesFoundAlongTheIsobarEqualThoseFoundFromNearby) {
    struct Row {
        const char* fluid;
        double p, T;
    } rows[] = {{"WATER", 9326.9264077337466, 289.20693645908187}};
    for (const Row& row : rows) {
        sample::FluidObject pT(row.fluid);
        State st{row.p, row.T, 0, 0, 0};
        const Answer a = onObject(pT.o, st, kPT);
        st.h = a.a;
        st.s = a.c;
        for (Path path : {kPH, kPS}) {
            sample::FluidObject fresh(row.fluid), near(row.fluid);
            const Answer want = onObject(fresh.o, st, path);
            State before = st;
            before.h += 1e-3;
            before.s += 1e-6;
            onObject(near.o, before, path);
            const Answer got = onObject(near.o, st, path);
            EXPECT_TRUE(got == want) << row.fluid << " " << kPathNames[path] << " T " << got.a << " " << want.a;
        }
    }
}

// Walks as a simulation makes them: small steps along an isobar, forward
// then back, or with the pressure drifting too, on one object, where each
// inversion starts from the last state with an estimate that also uses the
// state before it. Every answer equals a fresh object's. Step sizes are
// random (seed printed on failure), from 0.1 to 300 J/kg (1e-4 to 0.3 J/kg K).
TEST(WarmStart, WalksGiveTheAnswersOfFreshObjects) {
    struct Walk {
        const char* fluid;
        double p, T;   // the start
        double drift;  // relative pressure change per step
    } walks[] = {{"R134A", 1e6, 320, 0},   {"R134A", 1e6, 250, 0},  {"R134A", 5e6, 390, 0},
                 {"R134A", 4e6, 385, 2e-5}, {"WATER", 1e6, 350, 0}, {"WATER", 1e6, 600, -1e-5},
                 {"CO2", 8e6, 305, 0},     {"CO2", 3e6, 300, 1e-5}};
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> logStep(std::log(0.1), std::log(300.0));
    Differences differences;
    for (const Walk& w : walks) {
        for (Path path : {kPH, kPS}) {
            sample::FluidObject start(w.fluid), one(w.fluid);
            State st{w.p, w.T, 0, 0, 0};
            const Answer a = onObject(start.o, st, kPT);
            st.h = a.a;
            st.s = a.c;
            const double step = std::exp(logStep(random)) * (path == kPH ? 1 : 1e-3);
            for (int i = 0; i < 60; ++i) {
                const double sign = i < 30 ? 1 : -1;
                (path == kPH ? st.h : st.s) += sign * step * (1 + 0.1 * std::sin(i));
                st.p *= 1 + sign * w.drift;
                sample::FluidObject fresh(w.fluid);
                const Answer want = onObject(fresh.o, st, path);
                const Answer got = onObject(one.o, st, path);
                ASSERT_GT(want.a, 0) << w.fluid << " p " << st.p << " h " << st.h << " s " << st.s;
                if (!(got == want)) differences.add(w.fluid, "walk", path, st, got, want);
            }
        }
    }
    for (Path path : {kPH, kPS})
        EXPECT_EQ(differences.count[path], 0) << "seed " << seed << " " << kPathNames[path] << "\n"
                                              << differences.first[path].str();
}

}  // namespace test_warm_start
