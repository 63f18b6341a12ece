// One-phase inversions of every built-in fluid over a dense (p, T) grid:
// each state is turned into (p, h), (p, s) and (p, d) by the (p, T) path and
// inverted again, on one object in shuffled order (the previous state is
// never the answer) and on fresh objects. Also the refusal of invalid inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "FluidTesting.h"
#include "SolverTesting.h"
#include "helmholtz/HelmholtzDatabase.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"
#include "support/ReleasedLibrary.h"

namespace test_one_phase_inversions {

using sample::relative;
using zelmo_test::MessageCapture;

namespace {

struct GridState {
    double p, T, h, s, d;
};

// Temperatures of the density maxima of liquid water and heavy water (K):
// below them (p, d) has a second solution on the other side of the maximum.
double densityMaximumTemperature(const std::string& fluid) {
    if (fluid == "WATER") return 277.2;
    if (fluid == "HEAVYWATER") return 284.4;
    return 0;
}

// (p, T) states from just above the lowest saturation temperature to 1.3 Tc
// (within the equation's range), at fractions and multiples of the vapour
// pressure (of the critical pressure above Tc), near the triple and critical
// points, and at the equation's pressure limit; never above the melting line.
std::vector<GridState> gridOf(const char* fluid, void* o) {
    sample::FluidObject pT(fluid);
    const Vedur::SolverRef ref = sample::registeredSolver(fluid);
    const Vedur::HelmholtzSolver* solver = sample::helmholtzSolverOf(ref);
    const auto& set = *solver->equationOfState->coefficients.SelectedEOS;
    const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, o);
    const double pc = Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, o);
    const double Tlow = std::max({solver->equationOfState->coefficients.TripleTemperature, set.TemperatureMin,
                                  solver->saturationTable->at(0, 0)});
    const double Thigh = std::min(1.3 * Tc, set.TemperatureMax);
    std::vector<double> temperatures = {Tlow + 0.01, Tlow + 1, 0.999 * Tc, 1.001 * Tc, 1.01 * Tc};
    for (int i = 0; i <= 12; ++i) temperatures.push_back(Tlow + (Thigh - Tlow) * (0.03 + 0.97 * i / 12.0));
    const double dm = densityMaximumTemperature(fluid);
    if (dm > 0) temperatures.insert(temperatures.end(), {Tlow + 0.3, 0.5 * (Tlow + dm), dm - 0.3});
    const double factors[] = {0.01, 0.1, 0.5, 0.95, 1.05, 2, 10, 30};
    std::vector<GridState> states;
    for (double T : temperatures) {
        if (T > Thigh || T <= Tlow) continue;
        const double ps = T < Tc ? Vedur_VLEFluidObjectFunctions_dewPressure_Txi(T, nullptr, o) : pc;
        double pLimit = set.PressureMax_SI > 0 ? set.PressureMax_SI : 1e300;
        const double melting = solver->equationOfState->MeltingPressure(T);
        if (melting > 0) pLimit = std::min(pLimit, melting);
        std::vector<double> pressures;
        for (double f : factors) pressures.push_back(f * ps);
        pressures.push_back(pLimit);
        for (double p : pressures) {
            if (p > pLimit) continue;
            GridState st{p, T, 0, 0, 0};
            st.h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, pT.o);
            st.s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, nullptr, pT.o);
            st.d = Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, nullptr, pT.o);
            states.push_back(st);
        }
    }
    return states;
}

// Checks the three inversions of one state; obj(k) gives the object of
// inversion k (the same one, or a fresh one).
template <class Objects>
void checkState(const std::string& fluid, const GridState& st, Objects&& obj, const std::string& mode) {
    const std::string where = fluid + " " + mode + " p=" + std::to_string(st.p) + " T=" + std::to_string(st.T);
    ASSERT_GT(st.d, 0) << where << " (p, T)";
    const double Th = Vedur_VLEFluidObjectFunctions_temperature_phxi(st.p, st.h, nullptr, obj(0));
    EXPECT_LT(relative(Th, st.T), 1e-9) << where << " (p, h) gives " << Th;
    const double Ts = Vedur_VLEFluidObjectFunctions_temperature_psxi(st.p, st.s, nullptr, obj(1));
    EXPECT_LT(relative(Ts, st.T), 1e-9) << where << " (p, s) gives " << Ts;
    double h = 0, s = 0, Td = 0;
    void* od = obj(2);
    Vedur_VLEFluid_properties_pdxi(st.p, st.d, nullptr, od, &h, &s, &Td);
    if (st.T < densityMaximumTemperature(fluid) + 10 && relative(Td, st.T) > 1e-9) {
        // Two temperatures share (p, d) around the density maximum: the
        // equation gives p at the other one and the same density. (Near the
        // vapour pressure the other temperature can lie above saturation at
        // p, where the liquid is metastable and a (p, T) state is vapour.)
        ASSERT_GT(Td, 0) << where << " (p, d)";
        const double p = Vedur_VLEFluidObjectFunctions_pressure_dTxi(st.d, Td, nullptr, od);
        // The liquid's pressure is resolved only as finely as its density
        // (about 1e-4 Pa for water): a density error of 1e-12 is allowed.
        const double kappa = Vedur_VLEFluidObjectFunctions_isothermalCompressibility_dTxi(st.d, Td, nullptr, od);
        EXPECT_LT(std::fabs(p - st.p), 1e-7 * st.p + 1e-12 / kappa) << where << " (p, d) gives " << Td;
    } else {
        EXPECT_LT(relative(Td, st.T), 1e-9) << where << " (p, d) gives " << Td;
    }
}

}  // namespace

TEST(OnePhaseInversions, EveryFluidOverADenseGrid) {
    MessageCapture capture;
    std::mt19937 shuffle(20261214);
    for (int i = 0; i < Vedur::Helmholtz::helmholtzDatabase_size; ++i) {
        const std::string fluid = Vedur::Helmholtz::helmholtzDatabase[i].fluidName;
        sample::FluidObject one(fluid);
        ASSERT_TRUE(one) << fluid;
        std::vector<GridState> states = gridOf(fluid.c_str(), one.o);
        std::shuffle(states.begin(), states.end(), shuffle);
        for (const GridState& st : states) checkState(fluid, st, [&](int) { return one.o; }, "one object");
        // Fresh objects for a share of the states (each one starts without a
        // previous state).
        for (size_t k = 0; k < states.size(); k += 3) {
            sample::FluidObject a(fluid), b(fluid), c(fluid);
            void* objects[] = {a.o, b.o, c.o};
            checkState(fluid, states[k], [&](int n) { return objects[n]; }, "fresh objects");
        }
        if (HasFailure()) {
            ADD_FAILURE() << "first failing fluid: " << fluid;
            if (!getenv("ZELMO_ALL_FLUIDS")) return;
        }
    }
    EXPECT_EQ(capture.count("Could not find"), 0);
}

// Liquid water and heavy water between their triple points and density
// maxima, where (dp/dT) at constant density is negative, at 1 kPa to 1 MPa.
TEST(OnePhaseInversions, WaterBelowItsDensityMaximum) {
    struct Case {
        const char* fluid;
        double Tlow, Thigh;
    } cases[] = {{"WATER", 273.16, 277.1}, {"HEAVYWATER", 276.97, 284.3}};
    for (const Case& c : cases) {
        for (int flags : {0, 1, 7}) {
            for (double T = c.Tlow + 0.02; T < c.Thigh; T += 0.5) {
                for (double p : {1e3, 1e4, 1e5, 1e6}) {
                    sample::FluidObject ref(c.fluid, flags), o(c.fluid, flags);
                    const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, ref.o);
                    const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, nullptr, ref.o);
                    EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o.o), T), 1e-9)
                        << c.fluid << " flags " << flags << " p=" << p << " T=" << T;
                    sample::FluidObject o2(c.fluid, flags);
                    EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_temperature_psxi(p, s, nullptr, o2.o), T), 1e-9)
                        << c.fluid << " flags " << flags << " p=" << p << " T=" << T;
                }
            }
        }
    }
}

// The search along the isobar is a last resort: states of ordinary
// simulations never need it.
TEST(OnePhaseInversions, OrdinaryStatesNeedNoIsobarSearch) {
    const Vedur::SolverRef ref = sample::registeredSolver("R134A");
    const Vedur::HelmholtzSolver* solver = sample::helmholtzSolverOf(ref);
    const long before = solver->isobarSearches.load();
    sample::FluidObject o("R134A");
    for (double T : {250.0, 300.0, 350.0, 400.0}) {
        for (double p : {1e5, 1e6, 5e6}) {
            const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, o.o);
            sample::FluidObject fresh("R134A");
            EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, fresh.o), T), 1e-9);
        }
    }
    EXPECT_EQ(solver->isobarSearches.load(), before);
}

// (p, s) states whose Newton-Broyden start values (fresh objects) lead the
// finder astray: the search along the isobar finds them, exactly.
TEST(OnePhaseInversions, SearchAlongTheIsobarFindsWhatTheFinderMisses) {
    struct Case {
        const char* fluid;
        double p, T;
    } cases[] = {{"WATER", 65429.810593051363, 320.49965}, {"WATER", 1661.5859226152545, 273.161},
                 {"DEUTERIUM", 480.73860990561343, 21.318083074400416}, {"R23", 0.5805127709982888, 118.021},
                 {"R12", 0.002426070619128212, 116.1}};
    long searches = 0;
    for (const Case& c : cases) {
        const Vedur::SolverRef ref = sample::registeredSolver(c.fluid);
        const Vedur::HelmholtzSolver* solver = sample::helmholtzSolverOf(ref);
        sample::FluidObject pT(c.fluid), o(c.fluid);
        const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(c.p, c.T, nullptr, pT.o);
        const long before = solver->isobarSearches.load();
        EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_temperature_psxi(c.p, s, nullptr, o.o), c.T), 1e-9)
            << c.fluid << " p=" << c.p;
        searches += solver->isobarSearches.load() - before;
    }
    EXPECT_GT(searches, 0);
}

// A (p, h) inside the two-phase region given to the one-phase step directly:
// no one-phase state exists, the isobar search refuses it too, and the
// record holds -1 with one message.
TEST(OnePhaseInversions, TwoPhaseInputToTheOnePhaseStepIsRefused) {
    MessageCapture capture;
    const Vedur::SolverRef ref = sample::registeredSolver("R134A");
    auto* solver = dynamic_cast<Vedur::HelmholtzSolver*>(ref.get());
    ASSERT_NE(solver, nullptr);
    Vedur::RefrigerantProperties* r = solver->ConstructProperties(0, 1);
    solver->prepareProperties(r);
    const double p = 5e5;
    solver->setSaturationProperties_pxi(p, nullptr, r);
    const double h = 0.5 * (r->h_bubble + r->h_dew);
    capture.clear();
    solver->compute1PProperties_phxi(p, h, nullptr, r);
    EXPECT_EQ(r->T, -1);
    EXPECT_EQ(r->d, -1);
    EXPECT_EQ(capture.count("Could not find T and rho. p=500000 h="), 1);
    EXPECT_EQ(capture.texts().size(), 1u);
    solver->DestroyProperties(r);
}

// At low pressures the saturation states at p agree with those at T (the
// pressures of a table span many decades there).
TEST(OnePhaseInversions, SaturationAtLowPressuresMatchesTheTemperatureLine) {
    for (const char* fluid : {"P-XYLENE", "ISOPENTANE", "METHYLOLEATE", "R124", "WATER"}) {
        sample::FluidObject o(fluid);
        const Vedur::SolverRef ref = sample::registeredSolver(fluid);
        const double T0 = sample::helmholtzSolverOf(ref)->saturationTable->at(0, 0);
        for (double share : {0.02, 0.1, 0.3}) {
            const double T = T0 + share * (Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, o.o) - T0);
            const double p = Vedur_VLEFluidObjectFunctions_dewPressure_Txi(T, nullptr, o.o);
            const double sT = Vedur_VLEFluidObjectFunctions_dewSpecificEntropy_Txi(T, nullptr, o.o);
            EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, o.o), T), 1e-6)
                << fluid << " T=" << T << " p=" << p;
            EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_dewSpecificEntropy_pxi(p, nullptr, o.o), sT, 1e-3 * std::fabs(sT))
                << fluid << " T=" << T << " p=" << p;
        }
    }
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One invalid call: by name (fresh inputs each time) or on an object.
struct InvalidCall {
    const char* what;
    double (*byName)(double, double, const char*);
    double (*onObject)(double, double, void*);
    double a, b;
    const char* message;
};

#define VEDUR_TWO(F)                                                                                  \
    [](double a, double b, const char* n) { return Vedur_VLEFluidFunctions_##F(a, b, nullptr, n, 1); }, \
        [](double a, double b, void* o) { return Vedur_VLEFluidObjectFunctions_##F(a, b, nullptr, o); }
#define VEDUR_ONE(F)                                                                               \
    [](double a, double, const char* n) { return Vedur_VLEFluidFunctions_##F(a, nullptr, n, 1); }, \
        [](double a, double, void* o) { return Vedur_VLEFluidObjectFunctions_##F(a, nullptr, o); }

const InvalidCall kInvalidCalls[] = {
    {"T <= 0 in (d, T)", VEDUR_TWO(pressure_dTxi), 1000, -5, "The input T = -5 is not possible"},
    {"T = 0 in (d, T)", VEDUR_TWO(pressure_dTxi), 1000, 0, "The input T = 0 is not possible"},
    {"T NaN in (d, T)", VEDUR_TWO(specificEnthalpy_dTxi), 1000, kNaN, "The input T = nan is not possible"},
    {"d above the limit", VEDUR_TWO(pressure_dTxi), 1e6, 300, "above the limit rho_max="},
    {"T below the range in (d, T) as in (p, T)", VEDUR_TWO(pressure_dTxi), 1000, 100, "T=100 below minimum Tmin="},
    {"T below the range in (p, T)", VEDUR_TWO(density_pTxi), 1e5, 100, "T=100 below minimum Tmin="},
    {"T far above the range in (p, T)", VEDUR_TWO(specificEnthalpy_pTxi), 1e6, 1e5, "T=100000 is above ten times"},
    {"T far above the range in (d, T)", VEDUR_TWO(pressure_dTxi), 10, 1e5, "T=100000 is above ten times"},
    {"d infinite", VEDUR_TWO(pressure_dTxi), kInf, 300, "The input d = inf is not possible"},
    {"T <= 0 in (p, T)", VEDUR_TWO(density_pTxi), 1e5, -1, "The input T = -1 is not possible"},
    {"T NaN in (p, T)", VEDUR_TWO(specificEnthalpy_pTxi), 1e5, kNaN, "The input T = nan is not possible"},
    {"p < 0 in (p, T)", VEDUR_TWO(density_pTxi), -1e5, 300, "The input p = -100000 is not possible"},
    {"p = 0 in (p, h)", VEDUR_TWO(temperature_phxi), 0, 1e5, "The input p = 0 is not possible"},
    {"p < 0 in (p, h)", VEDUR_TWO(temperature_phxi), -1e5, 1e5, "The input p = -100000 is not possible"},
    {"p NaN in (p, h)", VEDUR_TWO(density_phxi), kNaN, 1e5, "The input p = nan is not possible"},
    {"h infinite", VEDUR_TWO(temperature_phxi), 1e5, kInf, "The input h = inf is not possible"},
    {"p < 0 in (p, s)", VEDUR_TWO(temperature_psxi), -1e5, 1000, "The input p = -100000 is not possible"},
    {"s NaN", VEDUR_TWO(temperature_psxi), 1e5, kNaN, "The input s = nan is not possible"},
    {"saturation at T below the table", VEDUR_ONE(dewPressure_Txi), 10, 0, "below the lowest saturation temperature"},
    {"saturation at T NaN", VEDUR_ONE(dewPressure_Txi), kNaN, 0, "The input T = nan is not possible"},
    {"saturation at T < 0", VEDUR_ONE(bubbleDensity_Txi), -300, 0, "The input T = -300 is not possible"},
    {"saturation at p = 0", VEDUR_ONE(bubbleTemperature_pxi), 0, 0, "The input p = 0 is not possible"},
    {"saturation at p < 0", VEDUR_ONE(dewTemperature_pxi), -1e5, 0, "The input p = -100000 is not possible"},
    {"saturation at p infinite", VEDUR_ONE(dewDensity_pxi), kInf, 0, "The input p = inf is not possible"},
    {"saturation below the table's pressure", VEDUR_ONE(dewTemperature_pxi), 1, 0, "below the lowest saturation pressure"},
};

#undef VEDUR_ONE
#undef VEDUR_TWO

}  // namespace

TEST(OnePhaseInversions, InvalidInputsGiveOneMessageAndMinusOne) {
    zelmo_test::ReleasedLibrary released;  // the name-based solver is made under the capture
    MessageCapture capture;
    sample::FluidObject o("WATER", 7);
    for (const InvalidCall& c : kInvalidCalls) {
        capture.clear();
        EXPECT_EQ(c.byName(c.a, c.b, "WATER"), -1) << c.what << " by name";
        EXPECT_EQ(capture.count(c.message), 1) << c.what << " by name";
        EXPECT_EQ(capture.texts().size(), 1u) << c.what << " by name";
        capture.clear();
        EXPECT_EQ(c.onObject(c.a, c.b, o.o), -1) << c.what << " on an object";
        EXPECT_EQ(capture.count(c.message), 1) << c.what << " on an object";
        EXPECT_EQ(capture.texts().size(), 1u) << c.what << " on an object";
    }
}

TEST(OnePhaseInversions, TransportAfterAFailedStateIsMinusOne) {
    MessageCapture capture;
    sample::FluidObject o("WATER", 7);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dynamicViscosity_phxi(-1e5, 1e5, nullptr, o.o), -1);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_thermalConductivity_pTxi(1e5, -3, nullptr, o.o), -1);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_surfaceTension_dTxi(1e6, 300, nullptr, o.o), -1);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_prandtlNumber_psxi(kNaN, 1000, nullptr, o.o), -1);
    // A valid state afterwards is computed again.
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(1e5, 300, nullptr, o.o), 1e-4);
    EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, 300, nullptr, o.o), 996.5), 1e-3);
}

}  // namespace test_one_phase_inversions

// The file's macros end with it (the test programs compile files in batches).
#undef VEDUR_TWO
#undef VEDUR_ONE
