// Gas models: construction from medium names, composite names, the shared
// range and saturation data, and the state stages up to temperature from
// enthalpy with their cache levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/Messages.h"
#include "framework/ModelTable.h"
#include "framework/StringUtils.h"
#include "gas/GasState.h"
#include "libzelmo.h"
#include "GasTesting.h"
#include "support/MessageCapture.h"

namespace test_gas_model {

using zelmo_test::MessageCapture;

namespace {

using namespace gas_test;

}  // namespace

TEST(GasModel, CompositeNames) {
    MessageCapture capture;
    ModelPtr moist = model("MOISTAIR", 1, {0.01});
    ASSERT_TRUE(moist);
    EXPECT_EQ(moist->nc, 2);
    EXPECT_STREQ(moist->pureGases[0]->name, "SIMPLEWATER");
    EXPECT_STREQ(moist->pureGases[1]->name, "DRYAIR");
    // The default composition is the data's (dry air), not the builder's.
    EXPECT_EQ(moist->xi_default[0], 0);
    EXPECT_EQ(moist->xi_default[1], 1);
    EXPECT_EQ(moist->condensingIndex, 0);
    EXPECT_EQ(moist->nonGaseousIndex, -1);
    EXPECT_EQ(moist->T_min, 213.13);
    EXPECT_EQ(moist->T_max, 473.15);
    EXPECT_EQ(moist->T_freeze, 273.15);
    EXPECT_EQ(moist->M_i[0], 0.0180153);
    // Saturation data of the water at the limits.
    EXPECT_EQ(moist->p_s_Tfreeze, simpleWaterPressure(273.15));
    EXPECT_EQ(moist->p_s_Tmin, simpleWaterPressure(213.13));
    EXPECT_EQ(moist->dh_vap_Tfreeze, 2500000);
    EXPECT_EQ(moist->dh_subl_Tfreeze, 2834500);
    EXPECT_EQ(moist->dh_Tmin, 2834500 - 180 * (213.13 - 273.15));
    EXPECT_EQ(moist->dh_Tmax, 2500000 - 2262 * (473.15 - 273.15));
    EXPECT_EQ(moist->h_freeze_i[0], 2500000);
    EXPECT_EQ(moist->h_freeze_i[1], 0);
    EXPECT_EQ(moist->newtonTolF, 1e-13);
    EXPECT_NE(moist->defaultCache, nullptr);
    EXPECT_EQ(moist->getInfoStruct, nullptr);  // two components

    Gb_set_debug_level(15);  // with the log lines
    ModelPtr simple = model("SIMPLEMOISTAIR", 1);
    Gb_set_debug_level(11);
    ASSERT_TRUE(simple);
    EXPECT_STREQ(simple->pureGases[0]->name, "SimpleWater2");
    EXPECT_STREQ(simple->pureGases[1]->name, "SIMPLEDRYAIR");
    // The ice branch exp(28.78688 - 6077.06258 / (T - 1.50735)) has its pole
    // inside the gases' range from 1 K: the range starts just above it, with
    // a log line, and the saturation data there are finite (p_s is 0).
    EXPECT_GT(simple->T_min, 1.50735);
    EXPECT_LT(simple->T_min, 1.50735 + 1e-12);
    EXPECT_EQ(simple->p_s_Tmin, 0);
    EXPECT_EQ(simple->dh_Tmin, 2867015 - 236 * (simple->T_min - 273.15));
    EXPECT_EQ(simple->T_max, 4000);
    EXPECT_EQ(simple->xi_default[1], 1);  // no composition given
    EXPECT_EQ(simple->pureGases[0]->referenceState, 2);
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_TRUE(capture.contains("is not finite below 1.50735"));
}

TEST(GasModel, RefusedNames) {
    struct Case {
        const char* name;
        int condensingIndex;
        const char* message;  // of evaluateGasMixtureName, or of the pure-gas selection
    } cases[] = {
        {"MOISTAIR", 2, "Vedur-Error(evaluateGasMixtureName): The condensing index of MoistAir must be set to '1'.\n"},
        {"MOISTAIR", 0, "Vedur-Error(evaluateGasMixtureName): The condensing index of MoistAir must be set to '1'.\n"},
        {"SIMPLEMOISTAIR", 2,
         "Vedur-Error(evaluateGasMixtureName): The condensing index of MoistAir must be set to '1'.\n"},
        {"MOISTAIR|NASA.N2", 1,
         "Vedur-Error(evaluateGasMixtureName): MoistAir can not be part of a mixture. Please refer to pure "
         "components.\n"},
        {"DRYAIR|SIMPLEDRYAIR|ASH", 4,
         "Vedur-Error(evaluateGasMixtureName): Condensing index larger than the number of components. To treat all "
         "components as ideal gases, the condensing index must be set < 0.\n"},
        {"EXHAUSTGAS", 1,
         "Vedur-Error(evaluateGasMixtureName): Condensation is not supported by this exhaust gas model.\n"},
        {"VOVODEZO.EXHAUSTGAS(LAMBDA=0.9)", 0,
         "Vedur-Error(evaluateGasMixtureName): Exhaust gas model could not be instantiated.\n"},
        {"EXHAUSTGAS", 0, "Vedur-Error(evaluateGasMixtureName): Unknown exhaust gas model.\n"},
        {"NASA.MOISTAIR", 1, "Vedur-Error(evaluateGasMixtureName): Unknown moist air model.\n"},
        {"NASA.SIMPLEMOISTAIR", 1, "Vedur-Error(evaluateGasMixtureName): Unknown moist air model.\n"},
        {"DRYAIR|SIMPLEWATER", 1, "describe the condensation of \"VEDUR.DRYAIR\""},
        {"NOSUCHGAS", 0, "Gas name \"VEDUR.NOSUCHGAS\" is not valid\n"},
        // A condensed phase is no gas (the component whose range did not
        // overlap dry air's, 213.13 to 473.15 K).
        {"DRYAIR|NASA.AL2O3[L]", 0, "NASA.AL2O3[L] is a condensed phase (AL2O3(L)) of the NASA table, not a gas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageCapture capture;
        EXPECT_FALSE(model(c.name, c.condensingIndex, {0.5, 0.2}));
        EXPECT_TRUE(capture.contains(c.message)) << (capture.texts().empty() ? "" : capture.texts()[0]);
        const bool overlap = std::string(c.message).find("overlap") != std::string::npos;
        if (!overlap) {
            EXPECT_TRUE(capture.contains("Could not construct the property model for a pure component\n"));
        }
        int nc = -1;
        EXPECT_EQ(isValidGas(c.name, c.condensingIndex, &nc, nullptr), overlap ? 1 : 0);
        if (!overlap) {
            EXPECT_EQ(nc, 0);
        }
    }
    MessageCapture capture;
    int nc = 0;
    EXPECT_EQ(isValidGas(nullptr, 0, &nc, nullptr), 0);
    EXPECT_EQ(isValidGas("A||B", 0, &nc, nullptr), 0);
    EXPECT_EQ(isValidGas("MOISTAIR", 1, &nc, nullptr), 1);
    EXPECT_EQ(nc, 2);
    EXPECT_EQ(isValidGas("NASA.N2|NASA.O2|DRYAIR", 0, &nc, nullptr), 1);
    EXPECT_EQ(nc, 3);
}

TEST(GasModel, IdealGasMixturesAndOptions) {
    MessageCapture capture;
    // No condensing component: the saturation fields stay -1.
    for (int ci : {0, -3}) {
        ModelPtr m = model("DRYAIR|NASA.N2|ASH", ci, {0.5, 0.3});
        ASSERT_TRUE(m);
        EXPECT_EQ(m->condensingIndex, -1);
        EXPECT_EQ(m->nonGaseousIndex, 2);
        EXPECT_EQ(m->T_freeze, -1);
        for (double v :
             {m->dh_vap_Tfreeze, m->dh_subl_Tfreeze, m->p_s_Tfreeze, m->dh_Tmin, m->p_s_Tmin, m->dh_Tmax, m->p_s_Tmax})
            EXPECT_EQ(v, -1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m->h_freeze_i[i], -1);
        EXPECT_EQ(m->T_min, 213.13);
        EXPECT_EQ(m->T_max, 473.15);
        EXPECT_EQ(m->xi_default[0], 0);
        EXPECT_EQ(m->xi_default[2], 1);
    }
    // The verbose level of the caller's option text is the medium's own
    // debug mask: messages of calls on it take it, the process keeps its
    // own. A one-component model whose gas has an information record gives it.
    const int processLevel = Gb_get_debug_level(0xff);
    ModelPtr air = model("DRYAIR(VERBOSELEVEL=3)", 0);
    ASSERT_TRUE(air);
    EXPECT_EQ(Gb_get_debug_level(0xff), processLevel);
    GasModel* shared = getGasModel("DRYAIR(VERBOSELEVEL=3)", 0, nullptr, 1, 0, nullptr);
    ASSERT_NE(shared, nullptr);
    {
        Vedur::CallScope call("test", &shared->mediumMask);
        EXPECT_EQ(Gb_get_debug_level(0xff), 3);
    }
    EXPECT_EQ(Gb_get_debug_level(0xff), processLevel);
    ASSERT_NE(air->getInfoStruct, nullptr);
    GasInfoStruct info;
    air->getInfoStruct(&info, air.get());
    EXPECT_STREQ(info.name, "DRYAIR");
    GasInfoStruct none;
    GasModel_getInfoStruct(&none, model("DRYAIR|SIMPLEDRYAIR", 0).get());
    EXPECT_EQ(none.name[0], 0);
    EXPECT_EQ(none.T_max, 0);

    // Transport asked for, a gas without it: still a model, without a message
    // (an object says so when a transport property is asked for).
    capture.clear();
    EXPECT_TRUE(model("NASA.CH4", 0, {}, 1));
    EXPECT_TRUE(capture.texts().empty());
}

// A new object: level -1, default composition, nothing computed.
TEST(GasModel, NewObjects) {
    ModelPtr m = model("MOISTAIR", 1, {0.02});
    ASSERT_TRUE(m);
    ObjectPtr o = object(m.get());
    EXPECT_EQ(o->cacheLevel, -1);
    EXPECT_EQ(o->T, -1e300);
    EXPECT_EQ(o->d, -1e300);
    EXPECT_EQ(o->xi[0], 0);  // the model's default: dry air
    EXPECT_EQ(o->xi[1], 1);
    EXPECT_EQ(o->humRatio, 0);
    EXPECT_EQ(o->Y_reference, 2500000);
    EXPECT_EQ(o->xi_s, 0);
    EXPECT_EQ(o->computeTransport, 1);
    // An object of one component takes a fixed composition instead of the model's.
    const double fixed[] = {0.005};
    ObjectPtr single(GasCache_Constructor(1, m.get(), nullptr, fixed));
    EXPECT_EQ(single->xi[0], 0.005);
    Gas_setMixtureProperties_xi(nullptr, single.get(), m.get());
    EXPECT_EQ(single->xi[1], 0.995);
    GasCache_Destructor(nullptr);
}

// Enthalpy of supersaturated moist air: the condensate counts with the
// enthalpy of evaporation above 273.15 K, of sublimation below.
TEST(GasModel, EnthalpyWithCondensate) {
    ModelPtr m = model("MOISTAIR", 1, {0.05});
    ASSERT_TRUE(m);
    ObjectPtr o = object(m.get());
    const PureGasCalculation* water = m->pureGases[0];
    const PureGasCalculation* air = m->pureGases[1];
    const double Rw = 8.314472 / 0.0180153, Ra = 8.314472 / 0.028960195053988155;
    struct Case {
        double T, xi, dh;
    } cases[] = {
        {300, 0.05, 2500000 - 2262 * (300 - 273.15)},
        {260, 0.01, 2834500 - 180 * (260 - 273.15)},
        {273.15, 0.01, 2834500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T);
        const double xi[] = {c.xi};
        const double h = Gas_specificEnthalpy_pTxi(xi, o.get(), m.get(), kP, c.T);
        const double ps = simpleWaterPressure(c.T);
        const double x = c.xi / (1 - c.xi), x_s = (Ra / Rw) * ps / (kP - ps);
        ASSERT_GT(x, x_s);
        const double mixed = c.xi * water->specificEnthalpy(water, c.T) + (1 - c.xi) * air->specificEnthalpy(air, c.T);
        EXPECT_NEAR(h, mixed - (x - x_s) * c.dh / (1 + x), 1e-6);
        EXPECT_NEAR(o->humRatio_s, x_s, 1e-12);
    }
    // Unsaturated: the plain mixture.
    const double dry[] = {0.001};
    EXPECT_NEAR(Gas_specificEnthalpy_pTxi(dry, o.get(), m.get(), kP, 300),
                0.001 * water->specificEnthalpy(water, 300) + 0.999 * air->specificEnthalpy(air, 300), 1e-9);
}

TEST(GasModel, HeatCapacitySlopeAgainstDifferences) {
    ModelPtr m = model("MOISTAIR", 1, {0.05});
    ASSERT_TRUE(m);
    ObjectPtr o = object(m.get());
    for (double xi0 : {0.0, 0.003, 0.05}) {
        for (double T : {230.0, 265.0, 290.0, 320.0, 400.0}) {
            SCOPED_TRACE(std::to_string(xi0) + " " + std::to_string(T));
            const double xi[] = {xi0};
            Gas_specificEnthalpy_pTxi(xi, o.get(), m.get(), kP, T);
            const double dTdh = o->dTdh_pxi;
            const double d = 1e-3;
            const double slope = (Gas_specificEnthalpy_pTxi(xi, o.get(), m.get(), kP, T + d) -
                                  Gas_specificEnthalpy_pTxi(xi, o.get(), m.get(), kP, T - d)) /
                                 (2 * d);
            EXPECT_NEAR(dTdh * slope, 1, 1e-6);
        }
    }
}

// T -> h -> T over the range, in shuffled order on one object and on fresh objects.
TEST(GasModel, TemperatureFromEnthalpyRoundTrips) {
    MessageCapture capture;
    struct Case {
        const char* name;
        std::vector<double> xi;
    } cases[] = {
        {"DRYAIR", {}},
        {"MOISTAIR", {0.002}},  // unsaturated above about 265 K
        {"MOISTAIR", {0.05}},   // supersaturated up to about 315 K
        {"SIMPLEMOISTAIR", {0.03}},
        {"DRYAIR|SIMPLEWATER|ASH", {0.7, 0.2}},
        {"NASA.H2O|NASA.N2", {0.03}},  // water with the VDI 4670 pressure, no critical point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.xi.empty() ? "" : " " + std::to_string(c.xi[0])));
        const std::string name = c.name;
        const int ci = name == "DRYAIR" ? 0 : (name.find("ASH") != std::string::npos ? 2 : 1);
        ModelPtr m = model(c.name, ci, c.xi);
        ASSERT_TRUE(m);
        // The ends themselves lie on the limits of the enthalpy range.
        const double high = std::min(m->T_max, 700.0) - 1e-6, low = std::max(m->T_min, 200.0) + 1e-6;
        std::vector<double> temperatures;
        for (int k = 0; k <= 60; ++k) temperatures.push_back(low + (high - low) * k / 60);
        for (double t : {272.9, 273.1, 273.15, 273.2, 273.4, m->T_min + 1e-6, m->T_max - 1e-6})
            temperatures.push_back(t);
        std::shuffle(temperatures.begin(), temperatures.end(), std::mt19937(3));
        ObjectPtr shared = object(m.get());
        for (double T : temperatures) {
            if (T < m->T_min || T > m->T_max) continue;
            SCOPED_TRACE(T);
            ObjectPtr fresh = object(m.get());
            const double* xi = c.xi.empty() ? nullptr : c.xi.data();
            const double h = Gas_specificEnthalpy_pTxi(xi, fresh.get(), m.get(), kP, T);
            for (GasCache* o : {shared.get(), fresh.get()}) {
                Gas_setSimpleCondensingProperties_phxi(xi, o, m.get(), kP, h);
                if (T == m->T_freeze) {
                    EXPECT_EQ(o->T, T);  // the ice end of the freezing band
                    EXPECT_NEAR(o->fractionSolid, 1, 1e-9);
                } else {
                    EXPECT_NEAR(o->T, T, 1e-9 * T);
                }
                EXPECT_EQ(o->h, h);
                EXPECT_EQ(o->cacheLevel, 2);
            }
        }
    }
    // No other message than the warnings of a component's correlation beyond
    // its own range (NASA H2O[L] below 273.15 K, ice and the saturation
    // pressure up to T_max), once per run.
    for (const std::string& text : capture.texts())
        EXPECT_TRUE(text.find("is below the range") != std::string::npos ||
                    text.find("is above the range") != std::string::npos)
            << text;
}

TEST(GasModel, FreezingBand) {
    ModelPtr m = model("MOISTAIR", 1, {0.02});
    ASSERT_TRUE(m);
    ObjectPtr o = object(m.get());
    const double xi[] = {0.02};
    const double h_ice = Gas_specificEnthalpy_pTxi(xi, o.get(), m.get(), kP, 273.15);
    const double h_liquid = Gas_specificEnthalpy_pTxi(xi, o.get(), m.get(), kP, std::nextafter(273.15, 300.0));
    ASSERT_LT(h_ice, h_liquid - 1000);
    for (double share : {0.001, 0.25, 0.5, 0.75, 0.999}) {
        SCOPED_TRACE(share);
        const double h = h_liquid + share * (h_ice - h_liquid);
        Gas_setSimpleCondensingProperties_phxi(xi, o.get(), m.get(), kP, h);
        EXPECT_EQ(o->T, 273.15);
        EXPECT_NEAR(o->fractionSolid, share, 1e-9);
    }
    // Just outside the band the temperature leaves the freezing point.
    Gas_setSimpleCondensingProperties_phxi(xi, o.get(), m.get(), kP, h_liquid + 10);
    EXPECT_GT(o->T, 273.15);
    EXPECT_EQ(o->fractionSolid, 0);
    Gas_setSimpleCondensingProperties_phxi(xi, o.get(), m.get(), kP, h_ice - 10);
    EXPECT_LT(o->T, 273.15);
    EXPECT_EQ(o->fractionSolid, 1);
}

TEST(GasModel, EnthalpyBeyondTheRange) {
    ModelPtr m = model("MOISTAIR", 1, {0.05});
    ASSERT_TRUE(m);
    ObjectPtr o = object(m.get());
    const double xi[] = {0.05};
    const double h_min = Gas_specificEnthalpy_pTxi(xi, o.get(), m.get(), kP, m->T_min);
    const double h_max = Gas_specificEnthalpy_pTxi(xi, o.get(), m.get(), kP, m->T_max);
    for (const bool low : {true, false}) {
        MessageCapture capture;
        const double h = low ? h_min - 5000 : h_max + 5000;
        Gas_setSimpleCondensingProperties_phxi(xi, o.get(), m.get(), kP, h);
        // The temperature of the extrapolated data, beyond the range end.
        EXPECT_TRUE(low ? o->T < m->T_min : o->T > m->T_max) << o->T;
        EXPECT_EQ(o->h, h);
        ObjectPtr check = object(m.get());
        EXPECT_NEAR(Gas_specificEnthalpy_pTxi(xi, check.get(), m.get(), kP, o->T), h, 1e-9 * std::fabs(h));
        // One warning per object and end, in the common wording with the
        // enthalpies at the range ends.
        char expected[500];
        std::snprintf(expected, sizeof expected,
                      "Vedur-Warning: Gas_computeSimpleCondensingProperties_phxi (mediumPointerID=%d): h = %.17g is "
                      "%s the range %g to %g of the gas model at p = %g Pa (T %g to %g K); T lies beyond the range, "
                      "where the component data are extrapolated. No further warning for this end of the range.\n",
                      o->mediumPointerID, h, low ? "below" : "above", h_min, h_max, kP, m->T_min, m->T_max);
        ASSERT_EQ(capture.texts().size(), 1u);
        EXPECT_EQ(capture.texts()[0], expected);
        Gas_setSimpleCondensingProperties_phxi(xi, o.get(), m.get(), kP, h + (low ? -1 : 1));
        EXPECT_EQ(capture.texts().size(), 1u);
        EXPECT_FALSE(o->stateRefused);
        // Beyond the extrapolation's end: refused, with its reason.
        Gas_setSimpleCondensingProperties_phxi(xi, o.get(), m.get(), kP, low ? -1e9 : 1e9);
        EXPECT_TRUE(o->stateRefused);
        ASSERT_EQ(capture.texts().size(), 2u);
        EXPECT_NE(capture.texts()[1].find(low ? "J/kg lies below " : "J/kg lies above "), std::string::npos);
        o->stateRefused = false;
    }
}

namespace {

// A model whose dry air counts its evaluations.
int gAirCalls = 0, gWaterCalls = 0;
void (*gAirProperties)(double*, double*, const PureGasCalculation*, double) = nullptr;
void (*gWaterCondensation)(double*, double*, double*, double*, double*, double*, double,
                           const PureGasCalculation*) = nullptr;
void countingAir(double* h, double* cp, const PureGasCalculation* r, double T) {
    ++gAirCalls;
    gAirProperties(h, cp, r, T);
}
void countingWater(double* a, double* b, double* c, double* d, double* e, double* f, double T,
                   const PureGasCalculation* r) {
    ++gWaterCalls;
    gWaterCondensation(a, b, c, d, e, f, T, r);
}

// Puts the counters in front of the dry air's and water's functions.
void installCounters(GasModel* m) {
    gAirProperties = m->pureGases[1]->temperatureDependentProperties_T;
    gWaterCondensation = m->pureGases[0]->condensationProperties_T;
    m->pureGases[1]->temperatureDependentProperties_T = countingAir;
    m->pureGases[0]->condensationProperties_T = countingWater;
}

}  // namespace

TEST(GasModel, CacheLevels) {
    ModelPtr m = model("MOISTAIR", 1, {0.01});
    ASSERT_TRUE(m);
    installCounters(m.get());
    ObjectPtr o = object(m.get());
    GasModel* model = m.get();
    gAirCalls = gWaterCalls = 0;
    auto set = [&](double p, double T, double x) {
        const double xi[] = {x};
        model->setSimpleCondensingProperties_pTxi(xi, o.get(), model, p, T);
    };

    set(kP, 300, 0.05);
    EXPECT_EQ(gAirCalls, 1);
    EXPECT_EQ(o->cacheLevel, 2);
    const double h = o->h, x_s = o->humRatio_s;
    set(kP, 300, 0.05);  // equal inputs: nothing evaluated
    EXPECT_EQ(gAirCalls, 1);
    EXPECT_EQ(gWaterCalls, 1);
    EXPECT_EQ(o->h, h);

    set(2 * kP, 300, 0.05);  // new pressure: the pure-gas data are kept, the saturation recomputed
    EXPECT_EQ(gAirCalls, 1);
    EXPECT_NEAR(o->humRatio_s, x_s / 2 * (kP - o->p_s) / (2 * kP - o->p_s) * 2, 1e-12);
    EXPECT_NE(o->h, h);

    set(2 * kP, 300, 0.001);  // new composition at equal T: pure-gas data kept
    EXPECT_EQ(gAirCalls, 1);
    EXPECT_EQ(o->xi[0], 0.001);
    EXPECT_EQ(o->cacheLevel, 2);

    set(2 * kP, 310, 0.001);  // new temperature: everything
    EXPECT_EQ(gAirCalls, 2);
    EXPECT_EQ(gWaterCalls, 2);

    // NaN inputs never equal the stored ones.
    set(2 * kP, std::nan(""), 0.001);
    set(2 * kP, std::nan(""), 0.001);
    EXPECT_EQ(gAirCalls, 4);

    // A non-positive pressure: message and nothing else.
    set(2 * kP, 320, 0.001);
    const int calls = gAirCalls;
    const double T = o->T;
    MessageCapture capture;
    set(0, 330, 0.002);
    set(-5, 330, 0.002);
    EXPECT_EQ(gAirCalls, calls);
    EXPECT_EQ(o->T, T);
    EXPECT_EQ(capture.count("Gas_setSimpleCondensingProperties_pTxi"), 2);
    EXPECT_TRUE(capture.contains("negative pressure (p=0.000000)! Stopping property calculation!\n"));
    const double xi[] = {0.002};
    model->setSimpleCondensingProperties_phxi(xi, o.get(), model, 0, 1e5);
    EXPECT_TRUE(capture.contains("Vedur-Error(Gas_setSimpleCondensingProperties_phxi"));
    EXPECT_EQ(o->T, T);

    // Pure-gas data alone, cached by T.
    gAirCalls = 0;
    model->setPureComponentProperties_T(o.get(), model, 280);
    model->setPureComponentProperties_pT(o.get(), model, 1e5, 280);
    EXPECT_EQ(gAirCalls, 1);
    EXPECT_EQ(o->cacheLevel, 1);
    model->setMixtureProperties_xi(xi, o.get(), model);
    EXPECT_EQ(o->cacheLevel, 0);
    model->setPureComponentProperties_T(o.get(), model, 280);
    EXPECT_EQ(gAirCalls, 2);
    // A temperature beyond the range (within the data's extrapolation) is
    // stored as it is and cached like any other.
    model->setPureComponentProperties_T(o.get(), model, 900);
    model->setPureComponentProperties_T(o.get(), model, 900);
    EXPECT_EQ(o->T, 900);
    EXPECT_EQ(gAirCalls, 3);
}

// The full-state setter and the (p, h) saturation setter skip what their
// unchanged inputs allow, seen through the counting model.
TEST(GasModel, FullStateCacheLevels) {
    ModelPtr m = model("MOISTAIR", 1, {0.01});
    ASSERT_TRUE(m);
    installCounters(m.get());
    ObjectPtr o = object(m.get());
    GasModel* model = m.get();
    auto state = [&](double p, double T, double x) {
        const double xi[] = {x};
        model->setState_pTxi(xi, o.get(), model, p, T);
    };
    auto reference = [&](double p, double T, double x) {
        ObjectPtr r = object(model);
        const double xi[] = {x};
        model->setState_pTxi(xi, r.get(), model, p, T);
        return r;
    };
    gAirCalls = gWaterCalls = 0;
    state(kP, 300, 0.05);
    EXPECT_EQ(gAirCalls, 1);
    EXPECT_EQ(o->cacheLevel, 3);
    const double d = o->d;
    state(kP, 300, 0.05);  // equal inputs at level 3: nothing
    EXPECT_EQ(gAirCalls, 1);
    EXPECT_EQ(o->d, d);

    // New pressure on a condensing model: pure-gas data kept, saturation and state recomputed.
    ObjectPtr r = reference(2 * kP, 300, 0.05);
    gAirCalls = gWaterCalls = 0;
    state(2 * kP, 300, 0.05);
    EXPECT_EQ(gAirCalls, 0);
    EXPECT_EQ(gWaterCalls, 0);
    EXPECT_EQ(o->d, r->d);
    EXPECT_EQ(o->h, r->h);
    // New composition at equal T: pure-gas data kept.
    r = reference(2 * kP, 300, 0.002);
    gAirCalls = 0;
    state(2 * kP, 300, 0.002);
    EXPECT_EQ(gAirCalls, 0);
    EXPECT_EQ(o->d, r->d);
    EXPECT_EQ(o->s, r->s);
    // New temperature: everything.
    gAirCalls = gWaterCalls = 0;
    state(2 * kP, 310, 0.002);
    EXPECT_EQ(gAirCalls, 1);
    EXPECT_EQ(gWaterCalls, 1);

    // The (p, h) saturation setter on a level-3 object: a state of (p, T)
    // with that h is not the (p, h) inversion and is searched again.
    const double h = o->h;
    const double xi[] = {0.002};
    gAirCalls = 0;
    model->setSimpleCondensingProperties_phxi(xi, o.get(), model, 2 * kP, h);
    EXPECT_GT(gAirCalls, 0);
    model->setState_phxi(xi, o.get(), model, 2 * kP, h);
    gAirCalls = 0;
    model->setSimpleCondensingProperties_phxi(xi, o.get(), model, 2 * kP, h);  // equal: level 2, nothing
    EXPECT_EQ(gAirCalls, 0);
    EXPECT_EQ(o->cacheLevel, 2);
    model->setSimpleCondensingProperties_phxi(xi, o.get(), model, 2 * kP, h);  // level 2: searched again
    EXPECT_GT(gAirCalls, 0);
    EXPECT_NEAR(o->T, 310, 1e-9 * 310);
    state(2 * kP, 310, 0.002);
    gAirCalls = 0;
    model->setSimpleCondensingProperties_phxi(xi, o.get(), model, kP, h);  // new p
    EXPECT_GT(gAirCalls, 0);
    EXPECT_EQ(o->p, kP);
    EXPECT_NEAR(o->T, 310, 1e-6);  // unsaturated: h does not depend on p
    state(2 * kP, 310, 0.002);
    gAirCalls = 0;
    const double wetter[] = {0.004};
    model->setSimpleCondensingProperties_phxi(wetter, o.get(), model, 2 * kP, h);  // new xi
    EXPECT_GT(gAirCalls, 0);
    EXPECT_EQ(o->xi[0], 0.004);
    EXPECT_EQ(o->cacheLevel, 2);
    EXPECT_EQ(o->h, h);
}

// From 225 K the Newton steps on simple moist air alternate between the two
// sides of the kink where condensate appears; the search still ends at 300 K.
TEST(GasModel, SearchAcrossTheSaturationKink) {
    ModelPtr m = model("SIMPLEMOISTAIR", 1, {0.03});
    ASSERT_TRUE(m);
    ObjectPtr probe = object(m.get()), o = object(m.get());
    const double xi[] = {0.03};
    const double h = Gas_specificEnthalpy_pTxi(xi, probe.get(), m.get(), kP, 300);
    Gas_setSimpleCondensingProperties_phxi(xi, o.get(), m.get(), kP, 0);  // leaves T near 225 K
    o->T = 225;
    Gas_setSimpleCondensingProperties_phxi(xi, o.get(), m.get(), kP, h);
    EXPECT_NEAR(o->T, 300, 1e-9 * 300);
}

// The range warning of a mixture of many components: one line, the
// enthalpy and its range at the pressure.
TEST(GasModel, RangeWarningOfAManyComponentMixture) {
    std::string name = "DRYAIR";
    for (int i = 1; i < 25; ++i) name += "|DRYAIR";
    ModelPtr m = model(name.c_str(), 0);
    ASSERT_TRUE(m);
    ObjectPtr o = object(m.get());
    MessageCapture capture;
    const std::vector<double> xi(24, 0.04);
    m->setSimpleCondensingProperties_phxi(xi.data(), o.get(), m.get(), kP, -1e5);
    ASSERT_EQ(capture.texts().size(), 1u);
    const std::string text = capture.texts()[0];
    EXPECT_EQ(text.rfind("Vedur-Warning: Gas_computeSimpleCondensingProperties_phxi", 0), 0u) << text;
    EXPECT_NE(text.find("h = -100000 is below the range"), std::string::npos) << text;
    EXPECT_NE(text.find("of the gas model at p = 101325 Pa (T 213.13 to 473.15 K); T lies beyond the range, where "
                        "the component data are extrapolated."),
              std::string::npos)
        << text;
    EXPECT_LT(o->T, m->T_min);
}

// The registry builds and keeps gas models through the constructor and
// frees them through the model's own destructor.
TEST(GasModel, ThroughTheRegistry) {
    MessageCapture capture;
    const double xi[] = {0.01};
    GasModel* first = getGasModel("MOISTAIR", 0, xi, 2, 1, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(getGasModel("MOISTAIR", 0, xi, 2, 1, nullptr), first);
    EXPECT_EQ(first->xi_default[0], 0);  // the data's default, whatever the first caller passed
    capture.clear();
    EXPECT_EQ(getGasModel("MOISTAIR", 0, xi, 2, 2, nullptr), nullptr);
    // One message: the refusal with the constructor's reason.
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_TRUE(capture.contains(
        "could not be instantiated: The condensing index of MoistAir must be set to '1'. No result is computed.\n"))
        << capture.texts()[0];
    Vedur_freeAllMemory();
}

}  // namespace test_gas_model
