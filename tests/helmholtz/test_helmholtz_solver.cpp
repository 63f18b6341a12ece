/*
 * Checks the Helmholtz solver through the library's C functions, mostly by consistency: a state
 * computed from one input pair must come back from the others, and two-phase derivatives must
 * match finite differences. Published saturation rows, fluid records and the messages for refused
 * input are checked against fixed expectations. An Object holds the library handle that the calls
 * work on and that carries state between them, so some tests use fresh objects or a shuffled order
 * to keep an earlier result from being the answer. A MessageCapture has to exist before the call
 * whose messages it counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "FluidTesting.h"
#include "SolverTesting.h"
#include "framework/SolverMap.h"
#include "helmholtz/HelmholtzDatabase.h"
#include "helmholtz/HelmholtzSolver.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_helmholtz_solver {

using sample::relative;
using zelmo_test::MessageCapture;

namespace {

// An object of a medium with transport properties and surface tension.
struct Object : sample::FluidObject {
    // Flags left out mean 7; the sweep over the database passes 0 instead.
    explicit Object(const char* medium, int flags = 7) : FluidObject(medium, flags) {}
};

// The null argument is the composition xi, which a pure fluid does not need.
double criticalTemperature(void* o) { return Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, o); }
double criticalPressure(void* o) { return Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, o); }

// (p, T) -> h, s, d and back through every other input pair.
void roundTrips(void* o, double p, double T, const std::string& where, double tolerance = 1e-9) {
    // These three values are the reference for the rest of the function, so an error shared by all
    // input pairs would not show here.
    const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, o);
    const double s = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, nullptr, o);
    const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, nullptr, o);
    // A refused state gives -1, and comparing further values with it would mean nothing. The
    // assertion leaves only this helper; the calling test goes on with its next state.
    ASSERT_GT(d, 0) << where;
    EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o), T), tolerance) << where << " ph";
    EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, o), d), tolerance) << where << " ph";
    EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_temperature_psxi(p, s, nullptr, o), T), tolerance) << where << " ps";
    EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_density_psxi(p, s, nullptr, o), d), tolerance) << where << " ps";
    EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_specificEnthalpy_dTxi(d, T, nullptr, o), h), tolerance) << where << " dT";
    // A liquid's pressure is resolved only as finely as its density: the
    // equation's pressure scatters by about 1e-4 Pa between neighbouring
    // densities of water at 300 K (1e-9 of 1 bar). Allowed: a density error
    // of 1e-12 on top of the tolerance.
    const double kappa = Vedur_VLEFluidObjectFunctions_isothermalCompressibility_pTxi(p, T, nullptr, o);
    // For water at 300 K and 1 bar, kappa is about 4.5e-10 1/Pa, so the second term allows about
    // 2e-3 Pa against 1e-4 Pa from the first. In a gas kappa is near 1/p, and the second term
    // shrinks to about 1e-12 p.
    EXPECT_LT(std::fabs(Vedur_VLEFluidObjectFunctions_pressure_dTxi(d, T, nullptr, o) - p), tolerance * p + 1e-12 / kappa)
        << where << " dT";
    double h2 = 0, s2 = 0, T2 = 0;
    // This call returns its results through the three pointers, in the order h, s, T.
    Vedur_VLEFluid_properties_pdxi(p, d, nullptr, o, &h2, &s2, &T2);
    EXPECT_LT(relative(T2, T), tolerance) << where << " pd";
    EXPECT_LT(relative(h2, h), tolerance) << where << " pd";
}

}  // namespace

TEST(HelmholtzSolver, RegistryAcceptsTheVisibleNames) {
    EXPECT_TRUE(Vedur::HelmholtzSolver::mediumExists("R134A"));
    EXPECT_FALSE(Vedur::HelmholtzSolver::mediumExists("r134a"));
    int nc = 0;
    EXPECT_EQ(Vedur_VLEFluid_isValid("R134A", &nc), 1);
    EXPECT_EQ(nc, 1);
    // Only this lookup ignores case; mediumExists above wants the exact spelling.
    EXPECT_EQ(Vedur_VLEFluid_isValid("r134a", &nc), 1);  // the registry upper-cases the name
    // Made only now, so that it takes the messages of the two refused names below.
    MessageCapture capture;
    EXPECT_EQ(Vedur_VLEFluid_isValid("VOVODEZO.R134A", &nc), 0);
    EXPECT_EQ(Vedur_VLEFluid_isValid("R404A", &nc), 0);
}

TEST(HelmholtzSolver, RoundTripsOfWaterCO2AndR134A) {
    struct Case {
        const char* fluid;
        double p, T;
    } cases[] = {
        {"WATER", 1e5, 300},   {"WATER", 1e5, 500},   {"WATER", 3e7, 700},   {"WATER", 2.3e7, 650},
        {"WATER", 2e7, 600},   {"CO2", 5e6, 250},     {"CO2", 2e6, 300},     {"CO2", 1e7, 310},
        {"CO2", 7.5e6, 305},   {"R134A", 1e5, 240},   {"R134A", 1e6, 300},   {"R134A", 1e6, 400},
        {"R134A", 5e6, 380},   {"R134A", 4.1e6, 375},
    };
    for (const Case& c : cases) {
        Object o(c.fluid);
        // A failed assertion in the test body ends the whole test, so the remaining cases are not
        // run.
        ASSERT_NE(o.o, nullptr) << c.fluid;
        roundTrips(o.o, c.p, c.T, std::string(c.fluid) + " " + std::to_string(c.p) + " " + std::to_string(c.T));
    }
}

TEST(HelmholtzSolver, EveryDatabaseFluidAtAFewStates) {
    MessageCapture capture;
    for (int i = 0; i < Vedur::Helmholtz::helmholtzDatabase_size; ++i) {
        const char* name = Vedur::Helmholtz::helmholtzDatabase[i].fluidName;
        // Flags 0 are enough, as the round trips read neither transport properties nor surface
        // tension.
        Object o(name, 0);
        ASSERT_NE(o.o, nullptr) << name;
        const double Tc = criticalTemperature(o.o), pc = criticalPressure(o.o);
        // Vapour at 0.8 Tc and a tenth of its saturation pressure; supercritical gas.
        const double Ts = 0.8 * Tc;
        const double ps = Vedur_VLEFluidObjectFunctions_dewPressure_Txi(Ts, nullptr, o.o);
        // A failed saturation call returns -1, which would turn into the input pressure -0.1 Pa
        // below.
        ASSERT_GT(ps, 0) << name;
        // The tolerance is ten times the default, since it has to hold for every equation in the
        // database.
        roundTrips(o.o, 0.1 * ps, Ts, std::string(name) + " vapour", 1e-8);
        roundTrips(o.o, 2 * pc, 1.3 * Tc, std::string(name) + " supercritical", 1e-8);
    }
}

TEST(HelmholtzSolver, MessagesForInvalidInputs) {
    MessageCapture capture;
    Object o("R134A");
    const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(0, 300, nullptr, o.o);
    EXPECT_EQ(d, -1);
    EXPECT_EQ(capture.count("The input p = 0 is not possible"), 1);
    // Drops the message about p, so that the next count belongs to the temperature alone.
    capture.clear();
    Vedur_VLEFluidObjectFunctions_density_pTxi(1e7, 20, nullptr, o.o);
    EXPECT_EQ(capture.count("below minimum Tmin="), 1);
}

TEST(HelmholtzSolver, SaturationAgainstPublishedStates) {
    for (const char* fluid : {"WATER", "CO2", "R134A", "PROPANE", "NITROGEN"}) {
        Object o(fluid);
        for (const sample::ReferenceRow& r : sample::referenceRows()) {
            if (r.fluid != fluid || (r.kind != "satL" && r.kind != "satV")) continue;
            // Liquid rows are compared with the bubble line, vapour rows with the dew line.
            const bool liquid = r.kind == "satL";
            const double pT = liquid ? Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(r.T, nullptr, o.o)
                                     : Vedur_VLEFluidObjectFunctions_dewPressure_Txi(r.T, nullptr, o.o);
            const double dT = liquid ? Vedur_VLEFluidObjectFunctions_bubbleDensity_Txi(r.T, nullptr, o.o)
                                     : Vedur_VLEFluidObjectFunctions_dewDensity_Txi(r.T, nullptr, o.o);
            // The row is now entered by its pressure, so both directions of the saturation lookup
            // are tested against the same published point.
            const double Tp = liquid ? Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(r.p, nullptr, o.o)
                                     : Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(r.p, nullptr, o.o);
            const double dp = liquid ? Vedur_VLEFluidObjectFunctions_bubbleDensity_pxi(r.p, nullptr, o.o)
                                     : Vedur_VLEFluidObjectFunctions_dewDensity_pxi(r.p, nullptr, o.o);
            // The table interpolates the phase equilibrium.
            EXPECT_LT(relative(pT, r.p), 2e-6) << fluid << " " << r.kind << " " << r.T;
            EXPECT_LT(relative(dT, r.rho), 2e-6) << fluid << " " << r.kind << " " << r.T;
            // At 300 K this allows an error of 0.3 mK.
            EXPECT_LT(relative(Tp, r.T), 1e-6) << fluid << " " << r.kind << " " << r.T;
            EXPECT_LT(relative(dp, r.rho), 2e-6) << fluid << " " << r.kind << " " << r.T;
        }
    }
}

TEST(HelmholtzSolver, TwoPhaseStates) {
    Object o("R134A");
    const double p = 5e5;
    const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, o.o);
    const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, o.o);
    const double dl = Vedur_VLEFluidObjectFunctions_bubbleDensity_pxi(p, nullptr, o.o);
    const double dv = Vedur_VLEFluidObjectFunctions_dewDensity_pxi(p, nullptr, o.o);
    // The enthalpy of the bubble line itself must count as steam fraction 0, and that of the dew
    // line as 1. The comparison is absolute because a relative error has no meaning at 0.
    EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, hl, nullptr, o.o), 0, 1e-12);
    EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_density_phxi(p, hl, nullptr, o.o), dl), 1e-6);
    EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, hv, nullptr, o.o), 1, 1e-12);
    EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_density_phxi(p, hv, nullptr, o.o), dv), 1e-6);
    // Inside the dome (p, d) and (d, T) give the state of (p, h).
    const double h = 0.4 * hl + 0.6 * hv;
    const double d = Vedur_VLEFluidObjectFunctions_density_phxi(p, h, nullptr, o.o);
    const double T = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o.o);
    const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, h, nullptr, o.o);
    const double kappa = Vedur_VLEFluidObjectFunctions_isothermalCompressibility_phxi(p, h, nullptr, o.o);
    const double beta = Vedur_VLEFluidObjectFunctions_isobaricThermalExpansionCoefficient_phxi(p, h, nullptr, o.o);
    // The steam fraction is (h - hl) / (hv - hl). With h = 0.4 hl + 0.6 hv this is 0.6 whatever
    // the two enthalpies are.
    EXPECT_NEAR(q, 0.6, 1e-9);
    // Fresh objects, so that the answers cannot come from the (p, h) state that o still holds.
    Object pd("R134A"), dT("R134A");
    double hh, ss, TT;
    Vedur_VLEFluid_properties_pdxi(p, d, nullptr, pd.o, &hh, &ss, &TT);
    EXPECT_LT(relative(hh, h), 1e-7);
    EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_steamMassFraction_dTxi(d, T, nullptr, dT.o), q), 1e-6);
    EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_isothermalCompressibility_dTxi(d, T, nullptr, dT.o), kappa), 1e-5);
    EXPECT_LT(relative(Vedur_VLEFluidObjectFunctions_isobaricThermalExpansionCoefficient_dTxi(d, T, nullptr, dT.o), beta), 1e-5);
}

// The density derivatives and cv of two-phase states, mixed from the
// saturated phases, against central differences of the states around them:
// d at (p +- dp, h) and (p, h +- dh), u = h - p/d at (d, T +- dT). States
// shuffled on one object, so that each is computed afresh.
TEST(HelmholtzSolver, TwoPhaseDerivativesAgreeWithDifferences) {
    struct Case {
        const char* fluid;
        double pReduced, q;
    };
    // 3 fluids, 4 pressures and 3 steam fractions make 36 cases. The highest pressure is 0.85 of
    // the critical one, so each case has a two-phase region to lie in.
    std::vector<Case> cases;
    for (const char* fluid : {"WATER", "CO2", "R134A"})
        for (double pr : {0.1, 0.3, 0.6, 0.85})
            for (double q : {0.05, 0.5, 0.95}) cases.push_back({fluid, pr, q});
    // The fixed seed repeats the same order on every run with the same standard library, so a
    // failure can be reproduced.
    std::shuffle(cases.begin(), cases.end(), std::mt19937(17));
    Object water("WATER"), co2("CO2"), r134a("R134A");
    for (const Case& c : cases) {
        // The names are C strings, so their text is compared, not their addresses. A name other
        // than the first two falls through to the R134A object, so a new fluid needs its own
        // branch.
        void* o = std::strcmp(c.fluid, "WATER") == 0 ? water.o : std::strcmp(c.fluid, "CO2") == 0 ? co2.o : r134a.o;
        const double p = c.pReduced * criticalPressure(o);
        const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, o);
        const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, o);
        // Places the state at steam fraction q: with q = 0.05 it lies 5 % of the way from the
        // bubble to the dew enthalpy.
        const double h = hl + c.q * (hv - hl);
        const std::string where = std::string(c.fluid) + " p/pc=" + std::to_string(c.pReduced) +
                                  " q=" + std::to_string(c.q);
        auto density = [o](double pp, double hh) { return Vedur_VLEFluidObjectFunctions_density_phxi(pp, hh, nullptr, o); };
        const double drhodp = Vedur_VLEFluidObjectFunctions_densityDerivativeWRTpressure_phxi(p, h, nullptr, o);
        const double drhodh = Vedur_VLEFluidObjectFunctions_densityDerivativeWRTspecificEnthalpy_phxi(p, h, nullptr, o);
        const double cv = Vedur_VLEFluidObjectFunctions_specificIsochoricHeatCapacity_phxi(p, h, nullptr, o);
        const double d = density(p, h), T = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o);
        // The enthalpy step moves the steam fraction by 1e-5, so even q = 0.05 and 0.95 stay
        // inside the dome. Smaller steps would lose digits in the subtraction, larger ones would
        // add curvature error.
        const double dp = 1e-5 * p, dh = 1e-5 * (hv - hl), dT = 1e-4;
        EXPECT_LT(relative(drhodp, (density(p + dp, h) - density(p - dp, h)) / (2 * dp)), 1e-5) << where;
        EXPECT_LT(relative(drhodh, (density(p, h + dh) - density(p, h - dh)) / (2 * dh)), 1e-5) << where;
        // cv is the slope of the internal energy at constant density, so d is captured once and
        // stays fixed while the temperature moves.
        auto energy = [o, d](double TT) {
            return Vedur_VLEFluidObjectFunctions_specificEnthalpy_dTxi(d, TT, nullptr, o) -
                   Vedur_VLEFluidObjectFunctions_pressure_dTxi(d, TT, nullptr, o) / d;
        };
        // The tolerance is wider here because the difference is small: a cv of 1000 J/(kg K) over
        // 2e-4 K gives 0.2 J/kg, taken from energies of the order of 1e5 J/kg.
        EXPECT_LT(relative(cv, (energy(T + dT) - energy(T - dT)) / (2 * dT)), 1e-4) << where;
    }
}

TEST(HelmholtzSolver, InformationRecords) {
    VLEFluidInformation* info = new VLEFluidInformation;
    Vedur_getVLEFluidInformation_name(info, "R134A");
    EXPECT_STREQ(info->ShortName, "R134A");
    EXPECT_STREQ(info->ModelName, "Vedur Helmholtz Equation Of State Model 3.0.1");
    EXPECT_STREQ(info->EOSVariants, "FE2, FEQ");
    EXPECT_STREQ(info->DefaultReferenceState, "IIR");
    EXPECT_NEAR(info->MolarMass, 0.102032, 1e-6);
    EXPECT_STREQ(info->Description, "Helmholtz free energy model (fundamental equation of state)");
    // The same record is filled a second time, so the checks below also show that the values of
    // R134A are replaced.
    Vedur_getVLEFluidInformation_name(info, "WATER");
    EXPECT_STREQ(info->ShortName, "WATER");
    EXPECT_NEAR(info->CriticalTemperatureCalc, 647.096, 1e-9);
    EXPECT_NEAR(info->MolarMass, 0.018015268, 1e-12);
    EXPECT_STRNE(info->EquationOfState.ModelName, "");
    EXPECT_STRNE(info->Viscosity.ModelName, "");
    delete info;
}

// A value without a model is -1 with its reason at every call (it was the
// marker 1e-20 without a word, taken for a value).
TEST(HelmholtzSolver, FluidsWithoutTransportSayWhy) {
    // Has to come before the objects, because constructing the one for SES36 already gives a
    // message that is counted.
    MessageCapture capture;
    const double p = 1e5, T = 300;
    {
        // SES36 has neither a viscosity nor a conductivity model.
        Object o("SES36");
        EXPECT_EQ(capture.count("Transport properties are not available for SES36"), 1);
        // Removes the construction message, so that the count of 3 below stands for the three
        // property calls, one message each.
        capture.clear();
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(p, T, nullptr, o.o), -1);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_thermalConductivity_pTxi(p, T, nullptr, o.o), -1);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_prandtlNumber_pTxi(p, T, nullptr, o.o), -1);
        EXPECT_EQ(capture.count("the fluid has no viscosity or thermal conductivity model"), 3);
        // Starting from 0 lets an output that the call leaves untouched fail the comparison with
        // -1.
        double Pr = 0, lambda = 0, eta = 0, sigma = 0;
        Vedur_VLEFluid_transportProperties_pTxi(p, T, nullptr, o.o, &Pr, &lambda, &eta, &sigma);
        // sigma is left out, since the models missing here are those of viscosity and
        // conductivity.
        for (double v : {Pr, lambda, eta}) EXPECT_EQ(v, -1);
    }
    {
        // R125 (once without transport) has both correlations and their
        // Prandtl number.
        Object o("R125");
        const double eta = Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(p, T, nullptr, o.o);
        const double lambda = Vedur_VLEFluidObjectFunctions_thermalConductivity_pTxi(p, T, nullptr, o.o);
        EXPECT_GT(eta, 1e-6);
        EXPECT_GT(lambda, 1e-3);
        EXPECT_GT(Vedur_VLEFluidObjectFunctions_prandtlNumber_pTxi(p, T, nullptr, o.o), 0.1);
        // R125 is a vapour at 1 bar and 300 K, yet a surface tension is expected: the value goes
        // with the temperature and needs no liquid at the given pressure.
        EXPECT_GT(Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(p, T, nullptr, o.o), 1e-3);
    }
    {
        // A fluid with transport models but no surface-tension data.
        Object o("NEOPENTANE");
        // Messages from the earlier blocks and from constructing this object must not enter the
        // count.
        capture.clear();
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(1e5, 250, nullptr, o.o), -1);
        EXPECT_EQ(capture.count("the fluid has no surface tension there"), 1);
        // The missing surface tension must not spoil the other properties of the same state.
        EXPECT_GT(Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(1e5, 250, nullptr, o.o), 1e-5);
    }
}

}  // namespace test_helmholtz_solver
