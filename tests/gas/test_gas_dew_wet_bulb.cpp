// Dew point, thermodynamic wet bulb and the temperature inversions of the
// Mollier ordinate and of (humidity ratio, relative humidity): published
// psychrometric numbers, the saturation identities that define them, the
// energy balance of adiabatic saturation and round trips through the
// (p, T, phi) state.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "GasTesting.h"
#include "support/MessageCapture.h"

namespace test_gas_dew_wet_bulb {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

// Humid models: VEDUR moist air, the ideal-gas simple moist air and NASA
// water (which has no critical temperature: the dew search ends at T_max).
struct Humid {
    const char* name;
    std::vector<double> xi;
};
const Humid kHumid[] = {{"MOISTAIR", {0.01}}, {"SIMPLEMOISTAIR", {0.01}}, {"NASA.H2O|NASA.N2|NASA.O2", {0.01, 0.75}}};

// Saturation pressure at T from a plain (p, T) state of the model.
double saturationPressure(GasModel* m, double T) {
    ObjectPtr o = object(m);
    const double xi[] = {0.001, 0.76};
    m->setState_pTxi(xi, o.get(), m, kP, T);
    return o->p_s;
}

// Enthalpy per kg of dry gas of a (p, T, x) state.
double h1px(GasModel* m, double T, double x) {
    ObjectPtr o = object(m);
    m->setState_pThumRatioxidg(nullptr, o.get(), m, kP, T, x);
    return o->h1px;
}

}  // namespace

// ASHRAE Handbook Fundamentals (SI), chapter 1, worked example: moist air at
// 101.325 kPa, 40 C and humidity ratio 0.0065 has a thermodynamic wet bulb of 20 C.
TEST(GasDewWetBulb, PublishedWetBulb) {
    for (const char* name : {"MOISTAIR", "SIMPLEMOISTAIR"}) {
        ModelPtr m = model(name, 1, {0.01});
        ASSERT_TRUE(m) << name;
        ObjectPtr o = object(m.get());
        const double x = 0.0065, xi[] = {x / (1 + x)};
        const double T_wb = m->wetBulbTemperatureLiq_pTxi(xi, o.get(), m.get(), kP, 313.15);
        EXPECT_NEAR(T_wb, 293.15, 0.3) << name;
        // The object is left at the (p, T) state, and the Mollier ordinate of
        // the wet bulb and x is the state's.
        EXPECT_NEAR(o->T, 313.15, 1e-12);
        const double Y = m->computeY_pTwetBulbhumRatioxidg(nullptr, o.get(), m.get(), kP, T_wb, o->humRatio);
        ObjectPtr state = object(m.get());
        m->setState_pTxi(xi, state.get(), m.get(), kP, 313.15);
        EXPECT_NEAR(Y, state->Y, 1e-6 * std::fabs(state->Y) + 1e-3) << name;
    }
}

// Adiabatic saturation: the state's enthalpy plus the water added at the wet
// bulb (liquid or ice, from the enthalpy slope of mist or frost at T_wb)
// equals the saturated enthalpy at T_wb; saturated air has T_wb = T; below
// freezing the ice and liquid variants differ.
TEST(GasDewWetBulb, WetBulbEnergyBalance) {
    for (const Humid& h : kHumid) {
        ModelPtr m = model(h.name, 1, h.xi);
        ASSERT_TRUE(m) << h.name;
        const double cases[][2] = {{313.15, 20}, {293.15, 60}, {350, 5}, {268.15, 50}, {253.15, 80}, {300, 100}};
        int checked = 0;
        for (const auto& c : cases) {
            const double T = c[0], phi = c[1];
            for (bool ice : {false, true}) {
                ObjectPtr o = object(m.get());
                m->setState_pTphixidg(nullptr, o.get(), m.get(), kP, T, phi);
                const double x = o->humRatio, xi[] = {o->xi[0], o->xi[1]};
                ObjectPtr wb = object(m.get());
                const double T_wb = ice ? m->wetBulbTemperatureSolid_pTxi(xi, wb.get(), m.get(), kP, T)
                                        : m->wetBulbTemperatureLiq_pTxi(xi, wb.get(), m.get(), kP, T);
                const std::string where = std::string(h.name) + " T=" + std::to_string(T) +
                                          " phi=" + std::to_string(phi) + (ice ? " ice" : " liquid");
                if (phi == 100) {
                    EXPECT_NEAR(T_wb, T, 1e-7) << where;
                    continue;
                }
                ASSERT_LT(T_wb, T) << where;
                // Saturation at T_wb and the condensate's enthalpy there.
                ObjectPtr sat = object(m.get());
                m->setState_pTphixidg(nullptr, sat.get(), m.get(), kP, T_wb, 100);
                const double x_s = sat->humRatio;
                // Mist or frost at T_wb gives the condensate's enthalpy of the
                // phase the state stage uses there; the other variant is skipped.
                if ((T_wb > m->T_freeze) == ice) continue;
                const double h_water = (h1px(m.get(), T_wb, 2 * x_s + 0.01) - sat->h1px) / (x_s + 0.01);
                ++checked;
                const double balance = o->h1px + (x_s - x) * h_water - sat->h1px;
                EXPECT_NEAR(balance, 0, 1e-9 * std::fabs(sat->h1px) + 1e-6) << where;
            }
        }
        EXPECT_EQ(checked, 5) << h.name;  // three above freezing over liquid, two below over ice
    }
}

TEST(GasDewWetBulb, IceAndLiquidWetBulbsDifferBelowFreezing) {
    ModelPtr m = model("MOISTAIR", 1, {0.01});
    ObjectPtr o = object(m.get());
    const double xi[] = {0.0005};
    const double liquid = m->wetBulbTemperatureLiq_pTxi(xi, o.get(), m.get(), kP, 263.15);
    const double ice = m->wetBulbTemperatureSolid_pTxi(xi, o.get(), m.get(), kP, 263.15);
    EXPECT_GT(std::fabs(liquid - ice), 1e-3);
    EXPECT_LT(liquid, 263.15);
    EXPECT_LT(ice, 263.15);
    // The (p, h) and (p, s) forms of the same state agree with the (p, T) one.
    ObjectPtr s = object(m.get());
    m->setState_pTxi(xi, s.get(), m.get(), kP, 263.15);
    EXPECT_NEAR(m->wetBulbTemperatureSolid_phxi(xi, o.get(), m.get(), kP, s->h), ice, 1e-6);
    EXPECT_NEAR(m->wetBulbTemperatureLiq_psxi(xi, o.get(), m.get(), kP, s->s), liquid, 1e-6);
}

// Random states of each humid model, from hot dry air (wet bulbs some tens
// of kelvin below T) to nearly saturated air and to humid air above the
// boiling point of water (wet bulbs just below it), at three pressures: the
// wet bulb satisfies the adiabatic-saturation balance, and one object asked
// for the states in turn gives to the last bit what a fresh object gives.
TEST(GasDewWetBulb, WetBulbSweepBalanceOnSharedAndFreshObjects) {
    std::mt19937 rng(116);
    std::uniform_real_distribution<double> temperature(250, 420), humidity(1, 99);
    const double pressures[] = {kP, 2e5, 7e4};
    for (const Humid& h : kHumid) {
        ModelPtr m = model(h.name, 1, h.xi);
        ASSERT_TRUE(m) << h.name;
        GasModel* g = m.get();
        ObjectPtr shared = object(g);
        auto h1pxAt = [&](double p, double T, double x) {
            ObjectPtr o = object(g);
            g->setState_pThumRatioxidg(nullptr, o.get(), g, p, T, x);
            return o->h1px;
        };
        int checked = 0;
        for (int k = 0; k < 150; ++k) {
            const double T = temperature(rng), phi = humidity(rng), p = pressures[k % 3];
            if (phi / 100 * saturationPressure(g, T) > 0.9 * p) continue;
            ObjectPtr state = object(g);
            g->setState_pTphixidg(nullptr, state.get(), g, p, T, phi);
            const double x = state->humRatio, xi[] = {state->xi[0], state->xi[1]};
            for (bool ice : {false, true}) {
                auto wetBulb = [&](GasCache* o) {
                    return ice ? g->wetBulbTemperatureSolid_pTxi(xi, o, g, p, T)
                               : g->wetBulbTemperatureLiq_pTxi(xi, o, g, p, T);
                };
                ObjectPtr fresh = object(g);
                const double T_wb = wetBulb(fresh.get());
                const std::string where = std::string(h.name) + " p=" + std::to_string(p) +
                                          " T=" + std::to_string(T) + " phi=" + std::to_string(phi) +
                                          (ice ? " ice" : " liquid");
                EXPECT_EQ(wetBulb(shared.get()), T_wb) << where;
                ASSERT_LT(T_wb, T) << where;
                if ((T_wb > g->T_freeze) == ice) continue;  // the balance of the phase the state stage uses
                ObjectPtr sat = object(g);
                g->setState_pTphixidg(nullptr, sat.get(), g, p, T_wb, 100);
                const double x_s = sat->humRatio;
                const double h_water = (h1pxAt(p, T_wb, 2 * x_s + 0.01) - sat->h1px) / (x_s + 0.01);
                const double balance = state->h1px + (x_s - x) * h_water - sat->h1px;
                EXPECT_NEAR(balance, 0, 1e-9 * std::fabs(sat->h1px) + 1e-6) << where;
                ++checked;
            }
        }
        EXPECT_GT(checked, 100) << h.name;
    }
}

// Air carrying mist (more water than saturates it) is saturated already:
// over liquid water its wet bulb is its temperature.
TEST(GasDewWetBulb, MistIsItsOwnWetBulb) {
    for (const Humid& h : kHumid) {
        ModelPtr m = model(h.name, 1, h.xi);
        ASSERT_TRUE(m) << h.name;
        for (const double T : {300.0, 320.0}) {
            ObjectPtr sat = object(m.get());
            m->setState_pTphixidg(nullptr, sat.get(), m.get(), kP, T, 100);
            const double x = 1.5 * sat->humRatio, xi[] = {x / (1 + x), h.xi.size() > 1 ? h.xi[1] : 0};
            ObjectPtr o = object(m.get());
            EXPECT_NEAR(m->wetBulbTemperatureLiq_pTxi(xi, o.get(), m.get(), kP, T), T, 1e-7) << h.name << " T=" << T;
        }
    }
}

// The dew point is where the saturation pressure equals the state's water
// partial pressure; at phi = 100 it is T; dry air counts as x = 1e-8.
TEST(GasDewWetBulb, DewPointIdentities) {
    for (const Humid& h : kHumid) {
        ModelPtr m = model(h.name, 1, h.xi);
        ASSERT_TRUE(m) << h.name;
        const double cases[][2] = {{293.15, 50}, {313.15, 10}, {273.15, 70}, {260, 90}, {340, 100}, {300, 1}};
        for (const auto& c : cases) {
            ObjectPtr state = object(m.get());
            m->setState_pTphixidg(nullptr, state.get(), m.get(), kP, c[0], c[1]);
            const double p_w = state->p_i[0];
            ObjectPtr o = object(m.get());
            const double T_d = m->dewTemperature_pTphixidg(nullptr, o.get(), m.get(), kP, c[0], c[1]);
            EXPECT_NEAR(saturationPressure(m.get(), T_d) / p_w, 1, 1e-9) << h.name << " " << c[0] << " " << c[1];
            if (c[1] == 100) {
                EXPECT_NEAR(T_d, c[0], 1e-6);
            }
            EXPECT_NEAR(o->T, T_d, 0);  // the object is at the dew point
            // The same from the (p, h) state.
            const double xi[] = {state->xi[0], state->xi[1]};
            ObjectPtr byH = object(m.get());
            EXPECT_NEAR(m->dewTemperature_phxi(xi, byH.get(), m.get(), kP, state->h), T_d, 1e-6)
                << h.name << " " << c[0] << " " << c[1];
        }
        // Dry air: the dew point of x = 1e-8 (where that lies below the
        // model's range, in the extrapolation of its data, with the range
        // warning; below that refused).
        const double xi0[] = {0, h.xi.size() > 1 ? 0.75 : 0.99};
        const double dryGas[] = {0.75};  // the dry gas of xi0 for three components
        ObjectPtr ph = object(m.get());
        m->setState_pTxi(xi0, ph.get(), m.get(), kP, 300);
        MessageCapture capture;
        ObjectPtr dry = object(m.get());
        const double T_d = m->dewTemperature_phxi(xi0, dry.get(), m.get(), kP, ph->h);
        ObjectPtr trace = object(m.get());
        m->setState_pThumRatioxidg(h.xi.size() > 1 ? dryGas : nullptr, trace.get(), m.get(), kP, 300, 1e-8);
        EXPECT_FALSE(capture.contains("Failed to compute")) << h.name;
        if (dry->stateRefused) {
            EXPECT_TRUE(capture.contains("the humidity ratio 1e-08 has the relative humidity 100 %")) << h.name;
        } else {
            EXPECT_NEAR(saturationPressure(m.get(), T_d) / trace->p_i[0], 1, 1e-6) << h.name;
            EXPECT_EQ(T_d < m->T_min, capture.contains("is below the range")) << h.name;
        }
    }
}

TEST(GasDewWetBulb, MoreThanFortyComponentsLeaveTheObjectAlone) {
    ModelPtr m = model("MOISTAIR", 1, {0.01});
    ObjectPtr o = object(m.get());
    m->setState_pTphixidg(nullptr, o.get(), m.get(), kP, 300, 40);
    const double T = o->T, h = o->h;
    const int nc = m->nc;
    m->nc = 41;  // only the guard reads it
    const double xi[] = {0.01};
    const double result = m->dewTemperature_phxi(xi, o.get(), m.get(), kP, 1e5);
    m->nc = nc;
    EXPECT_EQ(result, -1);
    EXPECT_EQ(o->T, T);
    EXPECT_EQ(o->h, h);
    EXPECT_EQ(o->cacheLevel, GAS_CACHE_STATE);
}

// (p, Y, phi) and (p, x, phi) return the temperature of the (p, T, phi) state.
TEST(GasDewWetBulb, MollierAndHumidityInversionsRoundTrip) {
    for (const Humid& h : kHumid) {
        ModelPtr m = model(h.name, 1, h.xi);
        const double cases[][2] = {{293.15, 50}, {263.15, 80}, {330, 20}, {280, 100}, {300, 3}};
        ObjectPtr shared = object(m.get());
        for (const auto& c : cases) {
            ObjectPtr state = object(m.get());
            m->setState_pTphixidg(nullptr, state.get(), m.get(), kP, c[0], c[1]);
            ObjectPtr byY = object(m.get());
            m->setState_pYphixidg(nullptr, byY.get(), m.get(), kP, state->Y, c[1]);
            EXPECT_NEAR(byY->T, c[0], 1e-6) << h.name << " " << c[0] << " " << c[1];
            EXPECT_NEAR(byY->humRatio, state->humRatio, 1e-9 * state->humRatio);
            EXPECT_EQ(byY->cacheLevel, GAS_CACHE_STATE);
            m->setState_phumRatiophixidg(nullptr, shared.get(), m.get(), kP, state->humRatio, c[1]);
            EXPECT_NEAR(shared->T, c[0], 1e-6) << h.name << " " << c[0] << " " << c[1];
            EXPECT_NEAR(shared->phi, c[1], 1e-6 * c[1]);
        }
    }
}

TEST(GasDewWetBulb, FailuresAndMissingCondensingComponent) {
    ModelPtr m = model("MOISTAIR", 1, {0.01});
    {
        MessageCapture capture;
        ObjectPtr o = object(m.get());
        m->setState_phumRatiophixidg(nullptr, o.get(), m.get(), kP, 0, 100);
        EXPECT_TRUE(capture.contains("cannot be calculated if humRatio or phi is zero"));
        EXPECT_EQ(o->T, m->T_min);
    }
    {
        MessageCapture capture;
        ObjectPtr o = object(m.get());
        m->setState_phumRatiophixidg(nullptr, o.get(), m.get(), kP, 0.01, 0);
        EXPECT_TRUE(capture.contains("cannot be calculated if humRatio or phi is zero"));
        EXPECT_EQ(o->T, m->T_max);
    }
    ModelPtr dry = model("NASA.N2|NASA.O2", 0, {0.77});
    ObjectPtr d = object(dry.get());
    const double xi[] = {0.77};
    MessageCapture capture;
    EXPECT_EQ(dry->dewTemperature_phxi(xi, d.get(), dry.get(), kP, 1e5), -1);
    EXPECT_EQ(dry->dewTemperature_pTphixidg(nullptr, d.get(), dry.get(), kP, 300, 50), -1);
    EXPECT_EQ(dry->wetBulbTemperatureLiq_pTxi(xi, d.get(), dry.get(), kP, 300), -1e30);
    EXPECT_EQ(dry->computeY_pTwetBulbhumRatioxidg(nullptr, d.get(), dry.get(), kP, 300, 0.01), -1e30);
    EXPECT_TRUE(capture.contains("if there is a condensing component (Vapour)"));
}

}  // namespace test_gas_dew_wet_bulb
