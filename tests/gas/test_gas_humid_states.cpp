// Full states of humid gases from psychrometric inputs: relative humidity,
// humidity ratio, vapour mass fraction and the Mollier ordinate, against
// published moist-air numbers and round trips through the (p, T) and (p, h)
// states.
#include <gtest/gtest.h>

#include <cmath>

#include "GasTesting.h"
#include "support/MessageCapture.h"

namespace test_gas_humid_states {

using namespace gas_test;
using zelmo_test::MessageCapture;

// VEDUR moist air at 101325 Pa, 293.15 K and 50 % relative humidity:
// p_s = 2358.488 Pa, x = 0.00732506, xi_w = 0.00727179.
TEST(GasHumidStates, RelativeHumidityGivesThePublishedComposition) {
    ModelPtr m = model("MOISTAIR", 1, {0.01});
    ASSERT_TRUE(m);
    ObjectPtr o = object(m.get());
    m->setState_pTphixidg(nullptr, o.get(), m.get(), kP, 293.15, 50);
    EXPECT_NEAR(o->p_s, 2358.488, 1e-3);
    EXPECT_NEAR(o->humRatio, 0.00732506, 1e-8);
    EXPECT_NEAR(o->xi[0], 0.00727179, 1e-8);
    EXPECT_NEAR(o->phi, 50, 1e-9);
    EXPECT_EQ(o->cacheLevel, GAS_CACHE_STATE);

    // The same state from the humidity ratio and from the vapour mass fraction.
    ObjectPtr byRatio = object(m.get());
    m->setState_pThumRatioxidg(nullptr, byRatio.get(), m.get(), kP, 293.15, o->humRatio);
    EXPECT_NEAR(byRatio->phi, 50, 1e-9);
    EXPECT_NEAR(byRatio->d, o->d, 1e-12 * o->d);
    ObjectPtr byVapour = object(m.get());
    m->setState_pTxiVaporxidg(nullptr, byVapour.get(), m.get(), kP, 293.15, o->xi[0]);
    EXPECT_NEAR(byVapour->humRatio, o->humRatio, 1e-15);
    EXPECT_NEAR(byVapour->h, o->h, 1e-9 * std::fabs(o->h));
    // And against the plain (p, T) state of that composition.
    ObjectPtr plain = object(m.get());
    const double xi[] = {o->xi[0]};
    m->setState_pTxi(xi, plain.get(), m.get(), kP, 293.15);
    EXPECT_NEAR(plain->d, o->d, 1e-12 * o->d);
    EXPECT_NEAR(plain->s, o->s, 1e-9 * std::fabs(o->s));
}

// (p, h, vapour fraction) and (p, Y, x) return to the (p, T) state they come
// from, also with mist and ice.
TEST(GasHumidStates, EnthalpyAndMollierOrdinateRoundTrips) {
    ModelPtr m = model("MOISTAIR", 1, {0.01});
    const double cases[][2] = {{293.15, 0.008}, {293.15, 0.03}, {263.15, 0.01}, {330, 0.05}};
    for (const auto& c : cases) {
        const double xi[] = {c[1]};
        ObjectPtr state = object(m.get());
        m->setState_pTxi(xi, state.get(), m.get(), kP, c[0]);
        ObjectPtr byH = object(m.get());
        m->setState_phxiVaporxidg(nullptr, byH.get(), m.get(), kP, state->h, c[1]);
        EXPECT_NEAR(byH->T, c[0], 1e-8) << c[0] << " " << c[1];
        // Y of a (p, h) state and the same x give back its h.
        ObjectPtr ph = object(m.get());
        m->setState_phxi(xi, ph.get(), m.get(), kP, state->h);
        ObjectPtr byY = object(m.get());
        m->setState_pYhumRatioxidg(nullptr, byY.get(), m.get(), kP, ph->Y, ph->humRatio);
        EXPECT_NEAR(byY->h, state->h, 1e-7 * std::fabs(state->h) + 1e-6) << c[0] << " " << c[1];
        EXPECT_EQ(byY->Y, ph->Y);
    }
}

TEST(GasHumidStates, CachedStateAndRefusedInputs) {
    ModelPtr m = model("MOISTAIR", 1, {0.01});
    ObjectPtr o = object(m.get());
    m->setState_pThumRatioxidg(nullptr, o.get(), m.get(), kP, 300, 0.01);
    o->d = 42;  // only a recomputation overwrites it
    m->setState_pThumRatioxidg(nullptr, o.get(), m.get(), kP, 300, 0.01);
    EXPECT_EQ(o->d, 42);
    m->setState_pThumRatioxidg(nullptr, o.get(), m.get(), kP, 300, 0.011);
    EXPECT_NE(o->d, 42);
    MessageCapture capture;
    ObjectPtr fresh = object(m.get());
    m->setState_pTphixidg(nullptr, fresh.get(), m.get(), -1, 300, 50);
    EXPECT_TRUE(capture.contains("negative pressure"));
    EXPECT_NE(fresh->cacheLevel, GAS_CACHE_STATE);
    capture.clear();
    ModelPtr dry = model("NASA.N2|NASA.O2", 0, {0.77});
    ObjectPtr d = object(dry.get());
    dry->setState_pTphixidg(nullptr, d.get(), dry.get(), kP, 300, 50);
    EXPECT_TRUE(capture.contains("No condensing component has been defined.\n"));
    EXPECT_NE(d->cacheLevel, GAS_CACHE_STATE);
}

}  // namespace test_gas_humid_states
