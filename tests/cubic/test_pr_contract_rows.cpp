// Answers of cubic media that came as a value beside an error, or as the
// marker without a message: each block either gives its values or is
// refused with one error and -1 in every output; a member without a point
// of its kind is -1, not a marker temperature; the liquid's transport is
// never asked of a liquid model outside its range. The states are those
// where the faults showed (a carbon tetrachloride-ethane liquid, a
// nitrogen-argon-carbon dioxide-air gas).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_pr_contract_rows {

using zelmo_test::MessageCapture;

namespace {

const char* const kTetrachloroEthane = "VDIWA2006.TETRACHLOROCARBON(EOS=SRK)|VDIWA2006.ETHANE";
const double kTetrachloroXi[1] = {0.36682838840428145};
// A one-phase liquid state of it.
const double kP = 24194304.514412887, kT = 397.46324369024319, kD = 420.12312435821798;

const char* const kAirLike = "VOVODEZO.NITROGEN|VOVODEZO.ARGON|VOVODEZO.CARBON_DIOXIDE|VOVODEZO.DRYAIR";
const double kAirLikeXi[3] = {0.17098705437535874, 0.050524993927390398, 0.54676484375806511};

int errors(const MessageCapture& c) { return c.count("Vedur-Error"); }

bool allMarkers(const double* v, int n) {
    for (int i = 0; i < n; ++i)
        if (v[i] != -1.0) return false;
    return true;
}

class CubicContractRows : public ::testing::Test {
protected:
    void* fresh(const char* name, const double* xi, int nc) {
        void* o = Vedur_VLEFluid_createExternalObject(name, 7, xi, nc, "rows");
        capture.clear();
        return o;
    }
    MessageCapture capture;
};

}  // namespace

// A block that gives nothing (the one-phase transport and the surface
// tension, which the cubic model does not have; the phase blocks of a (d, T)
// state of one phase) is -1 in every output with one error, on every call.
TEST_F(CubicContractRows, BlocksWithoutValuesAreRefusedWithOneError) {
    void* o = fresh(kTetrachloroEthane, kTetrachloroXi, 2);
    const double* xi = kTetrachloroXi;
    struct Block {
        const char* name;
        int n;
        std::function<void(double*)> call;
    };
    const Block blocks[] = {
        {"transportProperties_pTxi", 4,
         [&](double* v) { Vedur_VLEFluid_transportProperties_pTxi(kP, kT, xi, o, v, v + 1, v + 2, v + 3); }},
        {"transportProperties_dTxi", 4,
         [&](double* v) { Vedur_VLEFluid_transportProperties_dTxi(kD, kT, xi, o, v, v + 1, v + 2, v + 3); }},
        {"VLEAdditionalProperties_dTxi", 6,
         [&](double* v) {
             Vedur_VLEFluid_VLEAdditionalProperties_dTxi(kD, kT, xi, o, v, v + 1, v + 2, v + 3, v + 4, v + 5);
         }},
        {"VLETransportProperties_dTxi", 6,
         [&](double* v) {
             Vedur_VLEFluid_VLETransportProperties_dTxi(kD, kT, xi, o, v, v + 1, v + 2, v + 3, v + 4, v + 5);
         }},
        {"outerSaturationPropertyBounds", 6,
         [&](double* v) { Vedur_VLEFluid_outerSaturationPropertyBounds(o, v, v + 1, v + 2, v + 3, v + 4, v + 5); }},
        {"saturationProperties_dxi", 10,
         [&](double* v) {
             Vedur_VLEFluid_saturationProperties_dxi(kD, xi, o, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7,
                                                     v + 8, v + 9);
         }},
    };
    for (int round = 0; round < 2; ++round)
        for (const Block& b : blocks) {
            SCOPED_TRACE(std::string(b.name) + " round " + std::to_string(round));
            double v[10];
            std::fill(v, v + 10, 7.0);
            capture.clear();
            b.call(v);
            EXPECT_TRUE(allMarkers(v, b.n)) << v[0] << " " << v[2] << " " << v[4];
            EXPECT_EQ(errors(capture), 1);
            EXPECT_EQ(capture.count("not a finite number"), 0);
            // Between the rounds the object holds another state.
            Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, 300, xi, o);
        }
    Vedur_VLEFluid_destroyExternalObject(o);
}

// The liquid's transport is not asked of a component's liquid model outside
// its range (the model's error came with every later value of the object):
// the liquid values are -1, the vapour's are given, and no call says an error.
TEST_F(CubicContractRows, LiquidTransportOutsideALiquidModelsRangeIsNotAsked) {
    void* o = fresh(kAirLike, kAirLikeXi, 4);
    const double p = 297517.134069886, h = 451694.53583013819;  // a gas at 189 K: above N2's and air's liquid range
    double v[6];
    Vedur_VLEFluid_VLETransportProperties_phxi(p, h, kAirLikeXi, o, v, v + 1, v + 2, v + 3, v + 4, v + 5);
    EXPECT_EQ(errors(capture), 0);
    EXPECT_EQ(capture.count("liquid range"), 0);
    EXPECT_EQ(v[0], -1.0);  // Pr_l
    EXPECT_EQ(v[2], -1.0);  // lambda_l
    EXPECT_EQ(v[4], -1.0);  // eta_l
    EXPECT_GT(v[1], 0.0);
    EXPECT_GT(v[3], 0.0);
    EXPECT_GT(v[5], 0.0);
    // A later one-phase state of the same object says nothing either.
    capture.clear();
    double h2, p2, s2;
    Vedur_VLEFluid_properties_dTxi(5.7857096448662126, 226.27189452842632, kAirLikeXi, o, &h2, &p2, &s2);
    EXPECT_EQ(errors(capture), 0);
    EXPECT_GT(p2, 0.0);
    Vedur_VLEFluid_destroyExternalObject(o);
}

// A pure fluid's phases have the transport of the fluid (the per-phase mole
// fractions of its record are not filled: the vapour's viscosity and
// conductivity came out 0 and its Prandtl number 0/0).
TEST_F(CubicContractRows, PureFluidPhasesHaveTheFluidsTransport) {
    struct Case {
        const char* medium;
        bool dT;
        double x, y;
    };
    const Case cases[] = {
        {"VOVODEZO.OXYGEN(EOS=VDW)", true, 335.35013443324647, 154.58073654112837},  // two phases, q about 0.19
        {"VOVODEZO.OXYGEN(EOS=VDW)", false, 5042751.44055916, 135399.01291089566},   // the same by (p, h)
        {"VOVODEZO.METHANE(EOS=VDW)", false, 90797.97384340578, 6826010.3361955583},  // a gas at 1686 K
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.medium) + (c.dT ? " dT" : " ph"));
        void* o = fresh(c.medium, nullptr, 1);
        double v[6];
        if (c.dT)
            Vedur_VLEFluid_VLETransportProperties_dTxi(c.x, c.y, nullptr, o, v, v + 1, v + 2, v + 3, v + 4, v + 5);
        else
            Vedur_VLEFluid_VLETransportProperties_phxi(c.x, c.y, nullptr, o, v, v + 1, v + 2, v + 3, v + 4, v + 5);
        EXPECT_EQ(capture.count("not a finite number"), 0);
        for (int i : {1, 3, 5}) {  // Pr_v, lambda_v, eta_v
            EXPECT_TRUE(std::isfinite(v[i])) << i;
            EXPECT_GT(v[i], 0.0) << i;
        }
        EXPECT_GT(v[5], 1e-6);  // a gas's viscosity (of the saturated vapour at p for a gas), not 0
        EXPECT_LT(v[5], 1e-4);
        // The liquid's: a value or -1, never 0 or infinite.
        for (int i : {0, 2, 4}) EXPECT_TRUE(v[i] == -1.0 || (v[i] > 0 && std::isfinite(v[i]))) << i << " " << v[i];
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// Where the two-phase range at a pressure has a dew point only, the bubble
// member is refused: -1 with its one message (it gave the lowest temperature
// of the range as if it were a bubble point).
TEST_F(CubicContractRows, AMissingBubblePointIsMinusOneWithItsMessage) {
    void* o = fresh(kAirLike, kAirLikeXi, 4);
    const double p = 4850.3450654598901;
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, kAirLikeXi, o), -1.0);
    EXPECT_EQ(errors(capture), 1);
    EXPECT_EQ(capture.count("no bubble point of this composition"), 1);
    // The block of both ends says the same error: it gives no value beside
    // it (it gave the dew point and the marker temperature).
    capture.clear();
    double v[10];
    Vedur_VLEFluid_saturationProperties_pxi(p, kAirLikeXi, o, v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7,
                                            v + 8, v + 9);
    EXPECT_TRUE(allMarkers(v, 10)) << v[4] << " " << v[9];
    EXPECT_EQ(errors(capture), 1);
    capture.clear();
    const double Td = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, kAirLikeXi, o);
    EXPECT_NEAR(Td, 139.325, 0.01);
    EXPECT_EQ(errors(capture), 0);
    Vedur_VLEFluid_destroyExternalObject(o);
}

// A member of a refused state is -1: the mole fraction of a (p, s) state
// beyond every entropy the medium gives was the feed's, under the error.
TEST_F(CubicContractRows, MembersOfARefusedStateAreMinusOne) {
    const double xi[1] = {0.78240477029549693};
    void* o = fresh("VDIWA2006.ETHANE(EOS=VDW)|VDIWA2006.DECANE", xi, 2);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_moleFraction_psxin(24344185.251924608, 1e300, xi, 0, o), -1.0);
    EXPECT_EQ(errors(capture), 1);
    Vedur_VLEFluid_destroyExternalObject(o);
}

}  // namespace test_pr_contract_rows
