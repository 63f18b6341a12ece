// Transport properties of gas states: the generic and the NASA mixing rule,
// the pair intervals, and the choice of the rule at construction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "base/Messages.h"
#include "framework/ModelTable.h"
#include "gas/GasTransport.h"
#include "substances/NASAData.h"
#include "support/MessageCapture.h"
#include "zelmo/gas.h"
#include "zelmo/gas_moistair.h"

namespace test_gas_transport {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

ObjectPtr stateAt(GasModel* m, const std::vector<double>& xi, double T, double p = kP) {
    ObjectPtr o = object(m);
    m->setState_pTxi(xi.empty() ? nullptr : xi.data(), o.get(), m, p, T);
    return o;
}

bool usesNasaRule(const GasModel* m) { return m->computeTransportProperties == Gas_computeTransportPropertiesNASA; }

}  // namespace

TEST(GasTransport, PureGasGivesItsOwnValues) {
    for (const char* name : {"NASA.N2", "NASA.N2(MIX=NASA)", "DRYAIR"}) {
        SCOPED_TRACE(name);
        ModelPtr m = model(name, 0);
        ASSERT_TRUE(m);
        EXPECT_EQ(usesNasaRule(m.get()), std::string(name).find("MIX") != std::string::npos);
        const PureGasCalculation* g = m->pureGases[0];
        for (double T : {250.0, 300.0, 450.0}) {
            ObjectPtr o = stateAt(m.get(), {}, T);
            EXPECT_NEAR(o->eta, g->dynamicViscosity(g, T), 1e-12 * o->eta);
            EXPECT_NEAR(o->lambda, g->thermalConductivity(g, T), 1e-12 * o->lambda);
            EXPECT_NEAR(o->nu, o->eta / o->d, 1e-12 * o->nu);
            EXPECT_NEAR(o->Pr, o->eta * o->cp / o->lambda, 1e-12 * o->Pr);
        }
    }
}

TEST(GasTransport, AirFromNitrogenAndOxygen) {
    // Published air values at 300 K and 1 atm: 18.5 uPa s and 0.0263 W/(m K).
    for (const char* name : {"NASA.N2|NASA.O2", "NASA.N2(MIX=NASA)|NASA.O2"}) {
        SCOPED_TRACE(name);
        ModelPtr m = model(name, 0, {0.767});
        ASSERT_TRUE(m);
        ObjectPtr o = stateAt(m.get(), {0.767}, 300);
        EXPECT_NEAR(o->eta, 18.5e-6, 0.02 * 18.5e-6);
        EXPECT_NEAR(o->lambda, 0.0263, 0.03 * 0.0263);
        // Between the pure values.
        const PureGasCalculation* n2 = m->pureGases[0];
        const PureGasCalculation* o2 = m->pureGases[1];
        EXPECT_GT(o->eta, n2->dynamicViscosity(n2, 300));
        EXPECT_LT(o->eta, o2->dynamicViscosity(o2, 300));
    }
}

TEST(GasTransport, NasaPairIntervals) {
    // The pair viscosity enters through phi; with one component nearly
    // absent the mixture follows the interval choice of the pair data. The
    // rule is evaluated by hand here from the published pair coefficients.
    ModelPtr m = model("NASA.N2(MIX=NASA)|NASA.O2", 0, {0.767});
    ASSERT_TRUE(m);
    ASSERT_TRUE(usesNasaRule(m.get()));
    const PureGasCalculation* g[] = {m->pureGases[0], m->pureGases[1]};
    auto byHand = [&](double T, int interval) {
        // N2-O2 from the pair table of NASA TM-4647.
        const double c[2][4] = {{0.70122551, 5.1717887, -1424.0838, 1.2895991},
                                {0.66744478, -86.348036, 27445.341, 1.5855986}};
        const double* k = c[interval];
        const double eta12 = std::exp(k[0] * std::log(T) + k[1] / T + k[2] / (T * T) + k[3]);
        const double M[] = {m->M_i[0], m->M_i[1]};
        const double y0 = 0.767 / M[0] / (0.767 / M[0] + 0.233 / M[1]), y[] = {y0, 1 - y0};
        double eta = 0;
        for (int a = 0; a < 2; ++a) {
            const int b = 1 - a;
            const double eta_a = 1e7 * g[a]->dynamicViscosity(g[a], T);
            const double phi = eta_a / eta12 * 2 * M[b] / (M[a] + M[b]);
            eta += y[a] * eta_a / (y[a] + y[b] * phi);
        }
        return 1e-7 * eta;
    };
    struct Case {
        double T;
        int interval;
    } cases[] = {{200, 0}, {999, 0}, {1000, 0}, {1000.000001, 1}, {1500, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T);
        ObjectPtr o = stateAt(m.get(), {0.767}, c.T);
        EXPECT_NEAR(o->eta, byHand(c.T, c.interval), 1e-12 * o->eta);
        EXPECT_GT(std::fabs(o->eta - byHand(c.T, 1 - c.interval)), 1e-12 * o->eta);
    }
}

TEST(GasTransport, MissingDataAndTheFlag) {
    // A component without transport functions: -1 in all four.
    ModelPtr m = model("NASA.CH4|NASA.N2", 0, {0.1});
    ASSERT_TRUE(m);
    if (!m->pureGases[0]->dynamicViscosity || !m->pureGases[0]->thermalConductivity) {
        ObjectPtr o = stateAt(m.get(), {0.1}, 300);
        EXPECT_EQ(o->eta, -1);
        EXPECT_EQ(o->lambda, -1);
        EXPECT_EQ(o->nu, -1);
        EXPECT_EQ(o->Pr, -1);
    } else {
        ADD_FAILURE() << "NASA.CH4 is expected without transport data";
    }
    // computeTransport 0 keeps the previous values.
    ModelPtr air = model("NASA.N2|NASA.O2", 0, {0.767});
    ObjectPtr o = stateAt(air.get(), {0.767}, 300);
    const double eta = o->eta, lambda = o->lambda;
    o->computeTransport = 0;
    const double xi[] = {0.767};
    air->setState_pTxi(xi, o.get(), air.get(), kP, 500);
    EXPECT_EQ(o->eta, eta);
    EXPECT_EQ(o->lambda, lambda);
}

// A gas whose data set gives no transport data for a component (NASA: all
// but H2, N2, O2 and H2O; the heat atlas: rows without gas data) answers -1
// for viscosity, conductivity and Prandtl number with a message at every
// call that asks for one of them, by object, block or name (the -1 is never
// a value without its reason); other properties and gases with transport
// data say nothing.
TEST(GasTransport, AGasWithoutTransportDataRefusesWithAMessageAtEveryCall) {
    const char* const refusal = "so the gas has no transport properties";
    MessageCapture capture;
    struct Case {
        const char* name;
        int nc;
        std::vector<double> xi;
        const char* missing;  // the message's words
    };
    const Case cases[] = {{"NASA.CH4", 1, {}, "CH4: its data set gives no viscosity and thermal conductivity data"},
                          {"NASA.N2|NASA.CH4", 2, {0.5}, "CH4: its data set gives no viscosity and thermal conductivity data"},
                          {"VDIWA.DINITROGEN TETROXIDE", 1, {}, "DINITROGEN TETROXIDE: its data set gives no thermal conductivity data"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double* xi = c.xi.empty() ? nullptr : c.xi.data();
        capture.clear();
        void* first = Vedur_Gas_createExternalObject(c.name, 1, xi, c.nc, 0, "first");
        void* second = Vedur_Gas_createExternalObject(c.name, 1, xi, c.nc, 0, "second");
        ASSERT_NE(first, nullptr);
        EXPECT_GT(Vedur_GasObjectFunctions_density_pTxi(kP, 400, xi, first), 0);
        EXPECT_FALSE(capture.contains(refusal));
        EXPECT_EQ(Vedur_GasObjectFunctions_dynamicViscosity_pTxi(kP, 400, xi, first), -1);
        EXPECT_EQ(capture.count(c.missing), 1);
        EXPECT_EQ(Vedur_GasObjectFunctions_thermalConductivity_pTxi(kP, 500, xi, first), -1);
        EXPECT_EQ(Vedur_GasObjectFunctions_prandtlNumber_phxi(kP, 1e5, xi, first), -1);
        EXPECT_EQ(Vedur_GasObjectFunctions_prandtlNumber_phxi(kP, 1e5, xi, first), -1);  // the same call again
        EXPECT_EQ(capture.count(refusal), 4);
        double Pr = 0, lambda = 0, eta = 0, sigma = 1;
        Vedur_Gas_transportProperties_pTxi(kP, 450, xi, second, &Pr, &lambda, &eta, &sigma);
        EXPECT_EQ(Pr, -1);
        EXPECT_EQ(lambda, -1);
        EXPECT_EQ(eta, -1);
        EXPECT_EQ(capture.count(refusal), 5);
        Vedur_Gas_destroyExternalObject(first);
        Vedur_Gas_destroyExternalObject(second);
        // By name: at every call.
        for (double T : {300.0, 350.0})
            EXPECT_EQ(Vedur_GasFunctions_thermalConductivity_pTxi(kP, T, xi, c.name, c.nc, 0), -1);
        EXPECT_EQ(capture.count(refusal), 7);
    }
    // The moist-air families likewise.
    capture.clear();
    EXPECT_EQ(Vedur_MoistAirFunctions_thermalConductivity_pThumRatio(kP, 400, 0.01, "NASA.H2O|NASA.CH4", 2, 1), -1);
    EXPECT_EQ(Vedur_MoistAirFunctions_prandtlNumber_pThumRatio(kP, 410, 0.01, "NASA.H2O|NASA.CH4", 2, 1), -1);
    EXPECT_EQ(capture.count("CH4: its data set gives no viscosity and thermal conductivity data"), 2);
    capture.clear();
    void* air = Vedur_Gas_createExternalObject("NASA.N2|NASA.O2", 1, nullptr, 2, 0, "air");
    EXPECT_GT(Vedur_GasObjectFunctions_dynamicViscosity_pTxi(kP, 300, nullptr, air), 1e-5);
    Vedur_Gas_destroyExternalObject(air);
    EXPECT_GT(Vedur_GasFunctions_prandtlNumber_pTxi(kP, 300, nullptr, "MOISTAIR", 2, 1), 0.5);
    EXPECT_EQ(capture.count(refusal), 0);
}

// An object made without transport properties (flags without bit 0: the
// MOISTAIR object of flags 0 answered -1e300 for its viscosity, silently)
// refuses them at every call, naming the flag; its other properties and
// the block transport function, which turns them on, answer.
TEST(GasTransport, AnObjectWithoutTransportSaysWhichFlagGivesIt) {
    const double xi[1] = {0.01};
    void* moist = Vedur_Gas_createExternalObject("MOISTAIR", 0, xi, 2, 1, "no transport");
    void* plain = Vedur_Gas_createExternalObject("MOISTAIR", 1, xi, 2, 1, "transport");
    ASSERT_TRUE(moist && plain);
    for (int k = 0; k < 2; ++k) {
        MessageCapture capture;
        EXPECT_EQ(Vedur_GasObjectFunctions_dynamicViscosity_pTxi(kP, 300, xi, moist), -1);
        EXPECT_EQ(Vedur_GasObjectFunctions_thermalConductivity_phxi(kP, 3e4, xi, moist), -1);
        EXPECT_EQ(Vedur_GasObjectFunctions_prandtlNumber_psxi(kP, 100, xi, moist), -1);
        EXPECT_EQ(capture.count("The object was created with flags without bit 0 (value 1), so it computes no "
                                "transport properties"),
                  3);
        EXPECT_EQ(capture.texts().size(), 3u);
        capture.clear();
        EXPECT_EQ(Vedur_GasObjectFunctions_density_pTxi(kP, 300, xi, moist),
                  Vedur_GasObjectFunctions_density_pTxi(kP, 300, xi, plain));
        EXPECT_TRUE(capture.texts().empty());
    }
    double Pr = 0, lambda = 0, eta = 0, sigma = 1;
    Vedur_Gas_transportProperties_pTxi(kP, 300, xi, moist, &Pr, &lambda, &eta, &sigma);
    EXPECT_EQ(eta, Vedur_GasObjectFunctions_dynamicViscosity_pTxi(kP, 300, xi, plain));
    EXPECT_GT(eta, 1e-5);
    Vedur_Gas_destroyExternalObject(moist);
    Vedur_Gas_destroyExternalObject(plain);
}

TEST(GasTransport, CondensateIsNotInTheMixture) {
    // Supersaturated moist air has the transport of its saturated gas phase.
    ModelPtr m = model("SIMPLEWATER|DRYAIR", 1, {0.05});
    ASSERT_TRUE(m);
    ObjectPtr wet = stateAt(m.get(), {0.05}, 300);
    ASSERT_GT(wet->humRatio, wet->humRatio_s);
    ObjectPtr saturated = stateAt(m.get(), {wet->xi_vapour / wet->xi_gas}, 300);
    EXPECT_NEAR(wet->eta, saturated->eta, 1e-12 * wet->eta);
    EXPECT_NEAR(wet->lambda, saturated->lambda, 1e-12 * wet->lambda);
}

TEST(GasTransport, ChoiceOfTheRule) {
    const int level = Gb_get_debug_level(0xff);
    struct Case {
        const char* name;
        bool nasa, warning;
    } cases[] = {
        {"NASA.N2(MIX=NASA)|NASA.O2|NASA.H2O", true, false},
        {"NASA.N2|NASA.O2|NASA.H2O(MIX=NASA)", true, false},
        {"NASA.N2(MIX=NASA)|NASA.O2|NASA.H2O|NASA.AR", false, true},
        {"NASA.N2(MIX=NASA,VERBOSELEVEL=3)|NASA.O2|NASA.H2O", false, false},
        {"NASA.N2|NASA.O2|NASA.H2O", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageCapture capture;
        const std::string name = c.name;
        const std::vector<double> xi = name.find("AR") != std::string::npos ? std::vector<double>{0.7, 0.2, 0.05}
                                                                            : std::vector<double>{0.7, 0.25};
        ModelPtr m = model(c.name, 0, xi);
        ASSERT_TRUE(m);
        EXPECT_EQ(usesNasaRule(m.get()), c.nasa);
        EXPECT_EQ(m->nasaMixingIndex != nullptr, c.nasa);
        EXPECT_EQ(capture.contains("Unable to use specific NASA mixing-rule for transport properites, switching to "
                                   "generic mixing-rule.\n"),
                  c.warning);
        if (c.nasa) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(m->nasaMixingIndex[k][k], -2);
                for (int l = 0; l < 3; ++l)
                    if (l != k) {
                        const NASAMixRecord& row = nasaMixData[m->nasaMixingIndex[k][l]];
                        const std::string a = row.species1, b = row.species2;
                        EXPECT_TRUE((a == m->pureGases[k]->name && b == m->pureGases[l]->name) ||
                                    (b == m->pureGases[k]->name && a == m->pureGases[l]->name));
                    }
            }
        }
        // VERBOSELEVEL= is the medium's own mask, whatever its place among
        // the options; the process keeps its level.
        EXPECT_EQ(Gb_get_debug_level(0xff), level);
        if (name.find("VERBOSELEVEL=3") != std::string::npos) {
            GasModel* shared = getGasModel(c.name, 0, xi.data(), 3, 0, nullptr);
            ASSERT_NE(shared, nullptr);
            Vedur::CallScope call("test", &shared->mediumMask);
            EXPECT_EQ(Gb_get_debug_level(0xff), 3);
        }
        if (c.warning) continue;  // argon has no transport data
        ObjectPtr o = stateAt(m.get(), xi, 400);
        EXPECT_GT(o->eta, 1e-5);
        EXPECT_LT(o->eta, 4e-5);
    }
}

}  // namespace test_gas_transport
