// What a liquid call answers where there is no plain value: a mixture whose
// components have no common range, a value the object does not compute, a
// component without a viscosity or conductivity, impossible fractions given
// to an object of fixed composition, the range warnings of the name-based
// calls that all callers share, and the information record of a brine of
// fixed concentration. Each case gives a value with no message, or the
// sentinel (or the marker it names) with exactly one message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_liquid_answers {

using zelmo_test::MessageCapture;

namespace {

const char* const kNano = "VEDUR.NANO(TYPE=AL2O3,D=3970,CP=765,LAMBDA=40,C=5)|VEDUR.WATER";

}  // namespace

// A mixture of a brine with liquid chlorine and liquid air: no temperature
// lies within the range of every component (the air's liquid ends at 106 K,
// the brine's starts at 263 K). It used to answer cp(300 K) = -23876 J/(kg K)
// without a message, the air's correlations evaluated far above its
// critical point.
TEST(LiquidAnswers, MixtureOfComponentsWithoutACommonRangeIsRefused) {
    const char* const name = "VEDUR.ZITRECM10|VDIWA2006.CHLORINE|VDIWA2006.DRYAIR";
    const double xi[] = {0.75998, 0.022484};
    const std::string reason = "The temperature ranges of its components do not overlap: ZITRECM10 is a liquid "
                               "from 263.15 K, DRYAIR up to ";
    MessageCapture capture;
    EXPECT_EQ(Vedur_LiquidFunctions_specificIsobaricHeatCapacity_Txi(300, xi, name, 3), -1.0);
    EXPECT_EQ(Vedur_Liquid_createExternalObject(name, 1, xi, 3, "mixture"), nullptr);
    EXPECT_EQ(capture.count(reason), 2);
    EXPECT_EQ(capture.texts().size(), 2u);
    // Components with a common range mix; every object has that range.
    const char* const overlapping = "VEDUR.ZITRECM10|VDIWA2006.WATER|IIR_SWF.DOWTHERM_J";
    void* object = Vedur_Liquid_createExternalObject(overlapping, 1, xi, 3, "mixture");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Vedur_Liquid_minimalTemperature(object), 273.16);
    EXPECT_EQ(Vedur_Liquid_maximalTemperature(object), 373.15);
    EXPECT_GT(Vedur_LiquidObjectFunctions_specificIsobaricHeatCapacity_Txi(300, xi, object), 0);
    Vedur_Liquid_destroyExternalObject(object);
}

// An object of fixed composition does not read the fractions of its calls,
// but fractions that no mixture can have are refused as the name-based call
// refuses them (the object answered them).
TEST(LiquidAnswers, ImpossibleFractionsOnAFixedObjectAreRefusedAsByName) {
    const double created[] = {0.95};
    void* object = Vedur_Liquid_createExternalObject(kNano, 1, created, 1, "nano");
    ASSERT_NE(object, nullptr);
    const double d = Vedur_LiquidObjectFunctions_density_Txi(300, created, object);
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(300, created, kNano, 1), d);
    for (double x : {-0.2, 1.5, std::nan("")}) {
        SCOPED_TRACE(x);
        const double xi[] = {x};
        MessageCapture capture;
        EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(300, xi, object), -1.0);
        EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(300, xi, kNano, 1), -1.0);
        ASSERT_EQ(capture.texts().size(), 2u);
        EXPECT_EQ(capture.count("is not possible: a mass fraction must be a number from 0 to 1. No result is "
                                "computed."),
                  2);
    }
    // Other possible fractions are not read; no fractions at all neither.
    MessageCapture capture;
    const double other[] = {0.5};
    EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(300, other, object), d);
    EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(300, nullptr, object), d);
    EXPECT_TRUE(capture.texts().empty());
    Vedur_Liquid_destroyExternalObject(object);
}

// An object created without the transport flag computes none: each transport
// call is refused with -1 and says how to get them (it returned the unset
// value -1e300 without a message).
TEST(LiquidAnswers, TransportOfAnObjectWithoutTheFlagSaysWhichFlagGivesIt) {
    void* object = Vedur_Liquid_createExternalObject("VEDUR.THERMINOL66", 0, nullptr, 1, "oil");
    ASSERT_NE(object, nullptr);
    const double h = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(350, nullptr, object);
    using Call = double (*)(double, const double*, void*);
    const Call calls[] = {Vedur_LiquidObjectFunctions_dynamicViscosity_Txi,
                          Vedur_LiquidObjectFunctions_thermalConductivity_Txi,
                          Vedur_LiquidObjectFunctions_prandtlNumber_Txi};
    const Call hCalls[] = {Vedur_LiquidObjectFunctions_dynamicViscosity_hxi,
                           Vedur_LiquidObjectFunctions_thermalConductivity_hxi,
                           Vedur_LiquidObjectFunctions_prandtlNumber_hxi};
    MessageCapture capture;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(calls[k](300, nullptr, object), -1.0);
        EXPECT_EQ(calls[k](300, nullptr, object), -1.0);  // repeated input: said again
        EXPECT_EQ(hCalls[k](h, nullptr, object), -1.0);
    }
    EXPECT_EQ(capture.count("(oil, Vedur_LiquidObjectFunctions_"), 9);
    EXPECT_EQ(capture.count("The object computes no transport properties: it was created without their flag (bit 0 "
                            "of flags, value 1). Create it with flags 1, or call "
                            "Vedur_Liquid_transportProperties_Txi once, which turns them on for the object. No "
                            "result is computed."),
              9);
    EXPECT_EQ(capture.texts().size(), 9u);
    // The block turns them on, as the message says.
    capture.clear();
    double Pr = 0, lambda = 0, eta = 0, sigma = 1;
    Vedur_Liquid_transportProperties_Txi(300, nullptr, object, &Pr, &lambda, &eta, &sigma);
    EXPECT_GT(eta, 0);
    EXPECT_EQ(Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(300, nullptr, object), eta);
    EXPECT_EQ(Vedur_LiquidObjectFunctions_prandtlNumber_hxi(h, nullptr, object),
              Vedur_LiquidFunctions_prandtlNumber_hxi(h, nullptr, "VEDUR.THERMINOL66", 1));
    EXPECT_TRUE(capture.texts().empty());
    Vedur_Liquid_destroyExternalObject(object);
}

// A liquid without viscosity data (xenon): a density call says nothing of
// it; the calls that need the viscosity say which component lacks it and
// return -1; the conductivity is there.
TEST(LiquidAnswers, MissingViscosityIsSaidByTheCallThatNeedsIt) {
    const char* const name = "VDIWA.XENON";
    const std::string text =
        "The liquid VDIWA.XENON gives no viscosity at T = 170 K: XENON has no liquid viscosity there. The result "
        "is -1 (the medium cannot provide this value).";
    void* object = Vedur_Liquid_createExternalObject(name, 1, nullptr, 1, "xe");
    ASSERT_NE(object, nullptr);
    MessageCapture capture;
    EXPECT_GT(Vedur_LiquidObjectFunctions_density_Txi(170, nullptr, object), 0);
    EXPECT_GT(Vedur_LiquidFunctions_density_Txi(170, nullptr, name, 1), 0);
    EXPECT_GT(Vedur_LiquidObjectFunctions_thermalConductivity_Txi(170, nullptr, object), 0);
    EXPECT_TRUE(capture.texts().empty());
    EXPECT_EQ(Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(170, nullptr, object), -1.0);
    EXPECT_EQ(Vedur_LiquidFunctions_dynamicViscosity_Txi(170, nullptr, name, 1), -1.0);
    EXPECT_EQ(capture.count(text), 2);
    EXPECT_EQ(Vedur_LiquidObjectFunctions_prandtlNumber_Txi(170, nullptr, object), -1.0);
    EXPECT_EQ(capture.count("The liquid VDIWA.XENON gives no Prandtl number at T = 170 K: XENON has no liquid "
                            "viscosity there."),
              1);
    // A block that asks for it is refused, every output -1 (not a value
    // beside a refused one); one asking for the conductivity alone answers.
    double Pr = 0, lambda = 0, eta = 0, sigma = 1;
    Vedur_Liquid_transportProperties_Txi(170, nullptr, object, &Pr, &lambda, &eta, &sigma);
    EXPECT_EQ(eta, -1.0);
    EXPECT_EQ(Pr, -1.0);
    EXPECT_EQ(lambda, -1.0);
    EXPECT_EQ(sigma, -1.0);
    EXPECT_EQ(capture.count(text), 3);
    EXPECT_EQ(capture.texts().size(), 4u);
    capture.clear();
    Vedur_Liquid_transportProperties_Txi(171, nullptr, object, nullptr, &lambda, nullptr, nullptr);
    EXPECT_GT(lambda, 0);
    EXPECT_TRUE(capture.texts().empty());
    Vedur_Liquid_destroyExternalObject(object);
}

// Where SIMPLEOIL's viscosity correlation has no value (its interpolated
// variable not positive, far above the anchors with ETA_EXP=0.5), the calls
// that need it are refused with the reason (they returned the marker 1e-20
// as a viscosity, without a message).
TEST(LiquidAnswers, OilViscosityWithoutAValueIsRefused) {
    const char* const name = "VEDUR.SIMPLEOIL(ETA_EXP=0.5)";
    MessageCapture capture;
    EXPECT_GT(Vedur_LiquidFunctions_dynamicViscosity_Txi(300, nullptr, name, 1), 1e-3);
    EXPECT_TRUE(capture.texts().empty());
    EXPECT_EQ(Vedur_LiquidFunctions_dynamicViscosity_Txi(600, nullptr, name, 1), -1.0);
    EXPECT_EQ(Vedur_LiquidFunctions_prandtlNumber_Txi(600, nullptr, name, 1), -1.0);
    EXPECT_GT(Vedur_LiquidFunctions_thermalConductivity_Txi(600, nullptr, name, 1), 0);
    EXPECT_EQ(capture.count("gives no viscosity at T = 600 K: SimpleOil has no liquid viscosity there."), 1);
    EXPECT_EQ(capture.count("gives no Prandtl number at T = 600 K: SimpleOil has no liquid viscosity there."), 1);
    EXPECT_EQ(capture.texts().size(), 2u);
}

// The name-based calls of a medium share one state: a call within the range
// says nothing whatever another caller did before (it said "... is within
// the range ... again" after another caller's call below the range), and a
// state beyond an end is reported once for the medium.
TEST(LiquidAnswers, NameBasedRangeWarningsDependOnNoOtherCall) {
    const char* const name = "VEDUR.THERMINOL66(VERBOSELEVEL=11)";  // a model of its own for this test
    MessageCapture capture;
    EXPECT_GT(Vedur_LiquidFunctions_density_Txi(200, nullptr, name, 1), 0);
    EXPECT_EQ(capture.count("Vedur-Warning: Vedur_LiquidFunctions_density_Txi: T = 200 is below the range 273.15 "
                            "to 653.15 of THERMINOL66; the properties are extrapolated from the range end."),
              1);
    capture.clear();
    for (double T : {300.0, 210.0, 300.0, 220.0, 600.0})
        EXPECT_GT(Vedur_LiquidFunctions_density_Txi(T, nullptr, name, 1), 0);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
    EXPECT_GT(Vedur_LiquidFunctions_density_Txi(800, nullptr, name, 1), 0);
    EXPECT_EQ(capture.count("T = 800 is above the range 273.15 to 653.15 of THERMINOL66"), 1);
    EXPECT_GT(Vedur_LiquidFunctions_density_Txi(300, nullptr, name, 1), 0);
    EXPECT_EQ(capture.texts().size(), 1u);
    // An object's warnings follow its own states: out, back in, out again.
    capture.clear();
    void* object = Vedur_Liquid_createExternalObject("VEDUR.THERMINOL66", 1, nullptr, 1, "own");
    for (double T : {200.0, 300.0, 210.0}) Vedur_LiquidObjectFunctions_density_Txi(T, nullptr, object);
    EXPECT_EQ(capture.count("is below the range 273.15 to 653.15 of THERMINOL66"), 2);
    EXPECT_EQ(capture.count("T = 300 is within the range 273.15 to 653.15 of THERMINOL66 again."), 1);
    Vedur_Liquid_destroyExternalObject(object);
}

// The information record of a brine of fixed concentration gives its own
// range, from the freezing point of the concentration (it gave the data
// set's 173.15 K, where the 7.5 % brine is ice).
TEST(LiquidAnswers, BrineRecordGivesItsOwnRange) {
    const char* const name = "IIR_SWF.ETHYLENEGLYCOL-WATER_7.5";
    void* object = Vedur_Liquid_createExternalObject(name, 1, nullptr, 1, "brine");
    ASSERT_NE(object, nullptr);
    LiquidInfoRecord byObject, byName;
    Vedur_getLiquidInformation_pointer(&byObject, object);
    Vedur_getLiquidInformation_name(&byName, name);
    const double Tmin = Vedur_Liquid_minimalTemperature(object);
    EXPECT_GT(Tmin, 268.0);  // a few kelvin below the freezing point of water
    EXPECT_LT(Tmin, 273.15);
    for (const LiquidInfoRecord* record : {&byObject, &byName}) {
        EXPECT_EQ(record->T_min, Tmin);
        EXPECT_EQ(record->T_max, Vedur_Liquid_maximalTemperature(object));
        EXPECT_EQ(record->xi_max, 0.6);  // the admissible concentrations stay the data set's
    }
    Vedur_Liquid_destroyExternalObject(object);
}

// A liquid whose data set has no temperature derivatives: the derivative
// blocks are refused with -1 in every output and one message, and the other
// calls of the object say nothing of derivatives afterwards (each state sent
// "Derivatives are not available ..." at level 2 beside its value once a
// derivative had been asked for, and the blocks returned -1e300 and products
// of it). A mixture whose second component has no derivative slots crashed.
TEST(LiquidAnswers, DerivativesALiquidHasNotAreRefused) {
    const char* const properties = "The liquid gives no temperature derivatives of its density, heat capacity and "
                                   "expansion coefficient: its data set has none. No result is computed.";
    const char* const transport = "The liquid gives no temperature derivatives of its viscosity, conductivity and "
                                  "Prandtl number: its data set has none. No result is computed.";
    struct Case {
        const char* name;
        bool properties;  // the liquid has the property derivatives
    };
    const Case cases[] = {{"IIR_SWF.ETHYLENEGLYCOL-WATER_30", false},
                          {kNano, false},
                          {"VEDUR.SIMPLEOIL", false},
                          {"VDIWA.WATER|VEDUR.SIMPLEOIL", false},
                          {"VEDUR.SIMPLEOIL|VDIWA.WATER", false}};
    const double xi[] = {0.5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* object = Vedur_Liquid_createExternalObject(c.name, 1, xi, 1, "derivatives");
        ASSERT_NE(object, nullptr);
        MessageCapture capture;
        double d = 7, cp = 7, beta = 7;
        Vedur_Liquid_der_properties_Txi(300, 1, xi, object, nullptr, &d, &cp, &beta);
        EXPECT_EQ(d, -1.0);
        EXPECT_EQ(cp, -1.0);
        EXPECT_EQ(beta, -1.0);
        Vedur_Liquid_der_properties_hxi(1e4, 1, xi, object, nullptr, &d, &cp, &beta);
        EXPECT_EQ(cp, -1.0);
        double Pr = 7, lambda = 7, eta = 7, sigma = 7;
        Vedur_Liquid_der_transportProperties_Txi(300, 1, xi, object, nullptr, &Pr, &lambda, &eta, &sigma);
        EXPECT_EQ(Pr, -1.0);
        EXPECT_EQ(eta, -1.0);
        EXPECT_EQ(sigma, -1.0);
        EXPECT_EQ(capture.count(properties), 2);
        EXPECT_EQ(capture.count(transport), 1);
        EXPECT_EQ(capture.texts().size(), 3u);
        // The rates of h and T need the heat capacity only.
        capture.clear();
        EXPECT_GT(Vedur_LiquidObjectFunctions_der_specificEnthalpy_Txi(310, 1, xi, nullptr, object), 0);
        EXPECT_GT(Vedur_LiquidObjectFunctions_density_Txi(320, xi, object), 0);
        EXPECT_GT(Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(330, xi, object), 0);
        EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
        Vedur_Liquid_destroyExternalObject(object);
    }
    // A liquid with them answers without a message.
    void* object = Vedur_Liquid_createExternalObject("VDIWA.WATER", 1, nullptr, 1, "derivatives");
    MessageCapture capture;
    double d = 7, cp = 7, beta = 7;
    Vedur_Liquid_der_properties_Txi(300, 1, nullptr, object, nullptr, &d, &cp, &beta);
    EXPECT_LT(d, 0);  // density falls with T
    EXPECT_NE(cp, -1.0);
    EXPECT_TRUE(capture.texts().empty());
    Vedur_Liquid_destroyExternalObject(object);
}

// The range of a brine object whose concentration comes with each call is
// the medium's over all its concentrations, whatever concentration the last
// call gave (it followed the last one: 249.9 K on a fresh object of 15 %
// ammonia, 222.3 K after a call at 24 %).
TEST(LiquidAnswers, RangeOfAVariableBrineDependsOnNoEarlierCall) {
    const char* const name = "IIR_SWF.AMMONIA-WATER";
    const double first[] = {0.15}, other[] = {0.2396};
    void* fresh = Vedur_Liquid_createExternalObject(name, 1, first, 2, "fresh");
    void* used = Vedur_Liquid_createExternalObject(name, 1, first, 2, "used");
    ASSERT_NE(fresh, nullptr);
    EXPECT_GT(Vedur_LiquidObjectFunctions_density_Txi(265, other, used), 0);
    EXPECT_EQ(Vedur_Liquid_minimalTemperature(used), Vedur_Liquid_minimalTemperature(fresh));
    EXPECT_EQ(Vedur_Liquid_maximalTemperature(used), Vedur_Liquid_maximalTemperature(fresh));
    LiquidInfoRecord a, b;
    Vedur_getLiquidInformation_pointer(&a, fresh);
    Vedur_getLiquidInformation_pointer(&b, used);
    EXPECT_EQ(a.T_min, b.T_min);
    EXPECT_EQ(a.T_min, Vedur_Liquid_minimalTemperature(fresh));
    // The lowest freezing point over 0 to 30 %, below that of 24 %.
    void* fixed = Vedur_Liquid_createExternalObject("IIR_SWF.AMMONIA-WATER_24", 1, nullptr, 1, "fixed");
    EXPECT_LE(Vedur_Liquid_minimalTemperature(fresh), Vedur_Liquid_minimalTemperature(fixed));
    for (void* o : {fresh, used, fixed}) Vedur_Liquid_destroyExternalObject(o);
}

}  // namespace test_liquid_answers
