// The range rule and the transport values of the mixtures: a state beyond
// the range is a stable state of the model or refused; a value the model
// does not give is -1 with its reason, never a marker; by name and on an
// object the same kind of transport values. Rows of answers that were
// numbers without meaning (or beside an error) before.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/InputCheck.h"
#include "libzelmo.h"
#include "support/DataFolders.h"
#include "support/MessageCapture.h"

namespace test_mixture_range_rule {

using zelmo_test::MessageCapture;

namespace {

struct Object {
    void* o;
    Object(const char* name, int flags, const double* xi, int nc = 2)
        : o(Vedur_VLEFluid_createExternalObject(name, flags, xi, nc, "mixture range")) {}
    ~Object() { Vedur_VLEFluid_destroyExternalObject(o); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
};

const char* const kWaterAmmonia = "VEDUR.WATER|VEDUR.AMMONIA";
const char* const kThome = "VEDUR.OIL_THOME|VEDUR.R134A";
const char* const kCavestri = "VEDUR.OIL_CAVESTRI|VEDUR.R1234YF";

struct MixtureRangeRule : ::testing::Test {
    void SetUp() override { Vedur::forgetRangeWarnings(); }
    zelmo_test::DataFolders folders{{zelmo_test::sourceDataFolder()}};  // the water-ammonia table
};

}  // namespace

// Water-ammonia far above its temperatures: the extrapolated mixture
// equation gives cp below 0 there (h was -1.90e11 J/kg without a word);
// refused with one error. At 750 K, just beyond the range, a stable state
// with the range warning.
TEST_F(MixtureRangeRule, WaterAmmoniaBeyondItsRangeIsStableOrRefused) {
    MessageCapture capture;
    const double xi[1] = {0.5};
    {
        Object object(kWaterAmmonia, 0, xi);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, 1e5, xi, object.o), -1);
        EXPECT_EQ(capture.count("Vedur-Error"), 1);
        EXPECT_EQ(capture.count("No stable state at p = 1e+06 Pa, T = 100000 K"), 1);
        EXPECT_EQ(capture.count("Vedur-Warning"), 0);
    }
    capture.clear();
    Object object(kWaterAmmonia, 0, xi);
    const double h750 = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, 750, xi, object.o);
    const double h700 = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, 700, xi, object.o);
    EXPECT_GT(h750, h700);
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_pTxi(1e6, 750, xi, object.o), 0);
    EXPECT_EQ(capture.count("Vedur-Error"), 0);
    EXPECT_EQ(capture.count("Vedur-Warning"), 1);
}

// A bubble or dew pressure the tables do not reach is refused in the terms
// of the line (it said "A root search found no solution: its residual is
// -105.082 at 100000 and -282.522 at 1e+07, of the same sign").
TEST_F(MixtureRangeRule, WaterAmmoniaBubblePressureBeyondTheTablesSaysWhy) {
    MessageCapture capture;
    const double xi[1] = {0.5};
    Object object(kWaterAmmonia, 0, xi);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(250, xi, object.o), -1);
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.count("no bubble pressure at T = 250 K for xi = 0.5"), 1) << capture.texts().front();
    EXPECT_EQ(capture.count("the bubble temperature of this composition runs from 268.6"), 1);
    EXPECT_EQ(capture.count("root search"), 0);
    capture.clear();
    EXPECT_EQ(Vedur_VLEFluidFunctions_dewPressure_Txi(250, xi, kWaterAmmonia, 2), -1);
    EXPECT_EQ(capture.count("No dew pressure at T = 250 K"), 1) << capture.texts().front();
    // Within the tables: a value, no message.
    capture.clear();
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(350, xi, object.o), 1e5);
    EXPECT_EQ(capture.texts().size(), 0u);
}

// Two-phase states of the Thome medium with exact transport (flag 1): the
// viscosity and conductivity of the two phases mixed over the vapour
// fraction, as with interpolated transport and by name (they were the
// markers 1e-20 and 1e20 without a message).
TEST_F(MixtureRangeRule, ThomeTwoPhaseTransportIsMixedFromThePhases) {
    MessageCapture capture;
    const double xi[1] = {0.02};
    Object exact(kThome, 1, xi), interpolated(kThome, 3, xi);
    for (double h : {2.5e5, 3e5, 3.5e5, 4e5}) {
        const double p = 3e5;
        const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, h, xi, exact.o);
        ASSERT_GT(q, 0) << h;
        ASSERT_LT(q, 1) << h;
        const double eta = Vedur_VLEFluidObjectFunctions_dynamicViscosity_phxi(p, h, xi, exact.o);
        const double lambda = Vedur_VLEFluidObjectFunctions_thermalConductivity_phxi(p, h, xi, exact.o);
        // Between R134A's vapour (about 1.1e-5 Pa s, 0.012 W/(m K)) and an
        // oily liquid's (above 2e-4 Pa s, 0.09 W/(m K)) near 0 C.
        EXPECT_GT(eta, 5e-6) << h;
        EXPECT_LT(eta, 1e-3) << h;
        EXPECT_GT(lambda, 5e-3) << h;
        EXPECT_LT(lambda, 0.2) << h;
        EXPECT_EQ(eta, Vedur_VLEFluidObjectFunctions_dynamicViscosity_phxi(p, h, xi, interpolated.o)) << h;
        EXPECT_EQ(lambda, Vedur_VLEFluidObjectFunctions_thermalConductivity_phxi(p, h, xi, interpolated.o)) << h;
        EXPECT_EQ(eta, Vedur_VLEFluidFunctions_dynamicViscosity_phxi(p, h, xi, kThome, 2)) << h;
        EXPECT_EQ(lambda, Vedur_VLEFluidFunctions_thermalConductivity_phxi(p, h, xi, kThome, 2)) << h;
    }
    EXPECT_EQ(capture.count("Vedur-Error"), 0);
}

// The Cavestri medium by name (interpolated transport) and on an object
// with exact transport: the same values in one- and two-phase states (in
// two-phase states the exact kind took the refrigerant's model at the
// mixture's mean density, up to 8 times off).
TEST_F(MixtureRangeRule, CavestriTransportByNameIsTheObjectsKind) {
    MessageCapture capture;
    const double xi[1] = {0.05};
    Object exact(kCavestri, 1, xi);
    int twoPhase = 0;
    for (double T = 260; T < 370; T += 7.5) {
        const double p = 5e5;
        const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_pTxi(p, T, xi, exact.o);
        twoPhase += q > 0 && q < 1;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(p, T, xi, exact.o),
                  Vedur_VLEFluidFunctions_dynamicViscosity_pTxi(p, T, xi, kCavestri, 2))
            << T;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_thermalConductivity_pTxi(p, T, xi, exact.o),
                  Vedur_VLEFluidFunctions_thermalConductivity_pTxi(p, T, xi, kCavestri, 2))
            << T;
    }
    EXPECT_GT(twoPhase, 5);
    EXPECT_EQ(capture.count("gives no value"), 0);
}

}  // namespace test_mixture_range_rule
