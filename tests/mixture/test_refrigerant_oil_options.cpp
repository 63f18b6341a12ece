// Options of the refrigerant-oil media and the oil liquid they select.
#include <gtest/gtest.h>

#include <string>

#include "ModelicaStandIn.h"
#include "liquid/Liquid_SimpleOil.h"
#include "mixture/RefrigerantOilOptions.h"
#include "support/MessageCapture.h"

namespace test_refrigerant_oil_options {

using Vedur::OilMediumName;
using Vedur::parseRefrigerantOilOptions;
using Vedur::RefrigerantOilKind;
using Vedur::RefrigerantOilOptions;
using zelmo_test::MessageCapture;

// An empty text must give the same defaults for both kinds, so the checks inside the loop never
// look at kind. The capture is made before the loop, which lets its final check cover both calls.
TEST(RefrigerantOilOptions, Defaults) {
    MessageCapture capture;
    for (RefrigerantOilKind kind : {RefrigerantOilKind::Thome, RefrigerantOilKind::Cavestri}) {
        const RefrigerantOilOptions o = parseRefrigerantOilOptions("", kind, nullptr);
        EXPECT_EQ(o.oil.library, "VEDUR");
        EXPECT_EQ(o.oil.name, "SIMPLEOIL");
        EXPECT_EQ(o.oil.options, "");
        EXPECT_FALSE(o.recalculate);
        EXPECT_EQ(o.numberOfSatTablePoints, 150);
        EXPECT_EQ(o.eosName, "");
        EXPECT_EQ(o.satCurveTransferMethod, 3);
        EXPECT_EQ(o.reductionCurveType, 3);
        EXPECT_EQ(o.xiLiqMax, 0.99);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(o.satCurveFactorA[i], 1);
            EXPECT_EQ(o.satCurveFactorB[i], 1);
        }
        // -1 stands for a molar mass that was not given. SingleOptions expects the same -1 for the
        // unreadable text ABC.
        EXPECT_EQ(o.oilMolarMass, -1);
        EXPECT_FALSE(o.exposeConcentration);
        EXPECT_FALSE(o.mirrorExtrapolation);
        EXPECT_TRUE(o.spinodalReduction);
        EXPECT_TRUE(o.criticalTransition);
    }
    EXPECT_TRUE(capture.texts().empty());
}

// The value of MEDIUMNAME is split at the first "." into library and name, and the text behind "("
// becomes the oil's own options. If no "." stands in front of the "(", the whole value is dropped
// and VEDUR.SIMPLEOIL with empty options is used.
TEST(RefrigerantOilOptions, MediumNameOfTheOil) {
    struct Case {
        const char* options;
        const char* library;
        const char* name;
        const char* oilOptions;
    };
    // A comma inside the parentheses does not end the value. In the third row the oil's options
    // are therefore CONFIG=CO2,RHO_MAN=900, while SATCURVE=2 in front and REF=NBP behind stay out
    // of them. An unclosed "(" takes the rest of the text.
    const Case cases[] = {
        {"MEDIUMNAME=VEDUR.SPA2,XI_LIQ_MAX=0.95", "VEDUR", "SPA2", ""},
        {"MEDIUMNAME=VEDUR.SIMPLEOIL(CONFIG=ETHANOL)", "VEDUR", "SIMPLEOIL", "CONFIG=ETHANOL"},
        {"SATCURVE=2,MEDIUMNAME=VEDUR.SIMPLEOIL(CONFIG=CO2,RHO_MAN=900),REF=NBP", "VEDUR", "SIMPLEOIL",
         "CONFIG=CO2,RHO_MAN=900"},
        {"MEDIUMNAME=SPA2(X=1.5)", "VEDUR", "SIMPLEOIL", ""},  // the "." lies behind the "("
        {"MEDIUMNAME=SPA2", "VEDUR", "SIMPLEOIL", ""},         // no library
        {"MEDIUMNAME=IIR_SWF.DOWTHERM_J", "IIR_SWF", "DOWTHERM_J", ""},
        {"MEDIUMNAME=VEDUR.SIMPLEOIL(RHO_MAN=900", "VEDUR", "SIMPLEOIL", "RHO_MAN=900"},  // unclosed
        {"MEDIUMNAME=VEDUR.ADDINOLXW15,FOO=(1)", "VEDUR", "ADDINOLXW15", ""},  // a later "(" is not the value's
        {"MEDIUMNAME=", "VEDUR", "SIMPLEOIL", ""},
    };
    for (const Case& c : cases) {
        const OilMediumName oil = Vedur::oilMediumName(c.options);
        EXPECT_EQ(oil.library, c.library) << c.options;
        EXPECT_EQ(oil.name, c.name) << c.options;
        EXPECT_EQ(oil.options, c.oilOptions) << c.options;
    }
}

// Each option is read alone or in a short list, and several are read for both kinds, because some
// of them act on one kind only. The last check shows that ignored and unreadable values are passed
// over without a message.
TEST(RefrigerantOilOptions, SingleOptions) {
    MessageCapture capture;
    const auto thome = [](const std::string& text) {
        return parseRefrigerantOilOptions(text, RefrigerantOilKind::Thome, nullptr);
    };
    const auto cavestri = [](const std::string& text) {
        return parseRefrigerantOilOptions(text, RefrigerantOilKind::Cavestri, nullptr);
    };
    EXPECT_EQ(thome("RECALCULATE_EXACTLY").numberOfSatTablePoints, 2500);
    EXPECT_TRUE(thome("RECALCULATE_EXACTLY").recalculate);
    EXPECT_EQ(thome("RECALCULATE_EXACTLY=500").numberOfSatTablePoints, 150);  // matched whole only
    EXPECT_FALSE(thome("RECALCULATE_EXACTLY=500").recalculate);
    // The plain word switches the recalculation on but leaves the table at 150 points; it is
    // RECALCULATE_EXACTLY that raises the number to 2500.
    EXPECT_TRUE(thome("RECALCULATE").recalculate);
    EXPECT_EQ(thome("RECALCULATE").numberOfSatTablePoints, 150);
    EXPECT_EQ(thome("EOS=FEQ").eosName, "FEQ");
    EXPECT_TRUE(thome("REBUILDPRECALCULATEDTABLES").rebuildPrecalculatedTables);
    EXPECT_TRUE(thome("EXPORTJSONFORMAT").exportJSON);
    EXPECT_FALSE(cavestri("EXPORTJSONFORMAT").exportJSON);
    EXPECT_EQ(thome("MEDIUMNAME=VEDUR.SPA2,XI_LIQ_MAX=0.95").xiLiqMax, 0.95);
    EXPECT_EQ(cavestri("MEDIUMNAME=VEDUR.SPA2,XI_LIQ_MAX=0.95").xiLiqMax, 0.99);  // no effect there
    // The Cavestri kind drops XI_LIQ_MAX but still reads MEDIUMNAME from the same text.
    EXPECT_EQ(cavestri("MEDIUMNAME=VEDUR.SPA2,XI_LIQ_MAX=0.95").oil.name, "SPA2");
    EXPECT_EQ(thome("MOLARMASS=0.5").oilMolarMass, 0.5);
    EXPECT_EQ(cavestri("MOLARMASS=0.5").oilMolarMass, 0.5);
    const RefrigerantOilOptions factors = thome("A1_FACTOR=1.1,A4_FACTOR=0.9,B2_FACTOR=2,B3_FACTOR=0.5");
    // The digit in the option name is the array index: A1_FACTOR=1.1 goes to a[1] and B2_FACTOR=2
    // to b[2]. Entries without an option, such as index 0 here, stay 1.
    const double a[] = {1, 1.1, 1, 1, 0.9}, b[] = {1, 1, 2, 0.5, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(factors.satCurveFactorA[i], a[i]) << i;
        EXPECT_EQ(factors.satCurveFactorB[i], b[i]) << i;
    }
    EXPECT_EQ(cavestri("A1_FACTOR=1.1").satCurveFactorA[1], 1);
    EXPECT_TRUE(thome("EXPOSECONCENTRATION=TRUE").exposeConcentration);
    EXPECT_TRUE(cavestri("EXPOSECONCENTRATION=TRUE").exposeConcentration);
    const RefrigerantOilOptions flags =
        cavestri("MIRROREXTRAPOLATION=TRUE,SPINODALREDUCTION=FALSE,CRITICALTRANSITION=FALSE");
    EXPECT_TRUE(flags.mirrorExtrapolation);
    EXPECT_FALSE(flags.spinodalReduction);
    EXPECT_FALSE(flags.criticalTransition);
    EXPECT_FALSE(thome("MIRROREXTRAPOLATION=TRUE").mirrorExtrapolation);
    // 0 is a valid choice and must not be taken for an option that is absent or unreadable, which
    // would give 3.
    EXPECT_EQ(thome("SATCURVE=0").satCurveTransferMethod, 0);
    EXPECT_EQ(thome("SATCURVE=X").satCurveTransferMethod, 3);  // not a number: the default
    // C number readers such as strtod accept the text NAN, so the default has to be kept for a
    // value that is read but is not a number.
    EXPECT_EQ(thome("XI_LIQ_MAX=NAN").xiLiqMax, 0.99);
    EXPECT_EQ(cavestri("MOLARMASS=ABC").oilMolarMass, -1);
    EXPECT_EQ(thome("REDUCTIONCURVE=4").reductionCurveType, 4);
    EXPECT_TRUE(capture.texts().empty());
}

// A readable number outside the range falls back to 3 like an unreadable one, but it is reported,
// and the message names the option, the value and the permitted range.
TEST(RefrigerantOilOptions, ChoicesOutsideTheirRange) {
    struct Case {
        const char* options;
        const char* message;
    };
    // The value of twenty nines does not fit into a 64-bit integer. It is printed as 1e+20, so the
    // range has to be tested on the floating-point number, before any conversion to an integer.
    const Case cases[] = {
        {"SATCURVE=5",
         "invalid oil calculation oilSatCurve: the option SATCURVE=5 is not one of 0 to 3; 3 is used.\n"},
        {"SATCURVE=-1",
         "invalid oil calculation oilSatCurve: the option SATCURVE=-1 is not one of 0 to 3; 3 is used.\n"},
        {"SATCURVE=99999999999999999999",
         "invalid oil calculation oilSatCurve: the option SATCURVE=1e+20 is not one of 0 to 3; 3 is used.\n"},
        {"REDUCTIONCURVE=5",
         "invalid oil reduction type: the option REDUCTIONCURVE=5 is not one of 0 to 4; 3 is used.\n"},
        {"REDUCTIONCURVE=-2",
         "invalid oil reduction type: the option REDUCTIONCURVE=-2 is not one of 0 to 4; 3 is used.\n"},
    };
    for (const Case& c : cases) {
        // A new capture for each row keeps the message of one row out of the count of the next.
        MessageCapture capture;
        const RefrigerantOilOptions o = parseRefrigerantOilOptions(c.options, RefrigerantOilKind::Thome, nullptr);
        // Both choices are checked in every row: the rejected one falls back to 3, and the one not
        // named in the text has 3 as its default.
        EXPECT_EQ(o.satCurveTransferMethod, 3) << c.options;
        EXPECT_EQ(o.reductionCurveType, 3) << c.options;
        const std::vector<zelmo_test::CapturedMessage> messages = capture.messages();
        // This has to stop the test when no message came, because messages[0] is read next.
        ASSERT_EQ(messages.size(), 1u) << c.options;
        EXPECT_EQ(messages[0].text, std::string("Vedur-Error(HelmholtzOilSolver::HelmholtzOilSolver()): ") + c.message);
        EXPECT_EQ(messages[0].kind, MODELICA_STANDIN_MESSAGE);
    }
    MessageCapture capture;
    parseRefrigerantOilOptions("SATCURVE=5", RefrigerantOilKind::Cavestri, nullptr);
    EXPECT_TRUE(capture.texts().empty());  // the Cavestri medium has no transfer method
}

// The oil's liquid model: SIMPLEOIL configured by the text in parentheses,
// and the liquid library's refusal of what it cannot build.
TEST(RefrigerantOilOptions, OilLiquid) {
    MessageCapture capture;
    {
        PureLiquidCalculation* standard = Vedur::buildOilLiquid(Vedur::oilMediumName(""), nullptr);
        ASSERT_NE(standard, nullptr);
        // The densities at 288.15 K tell the two oils apart: 994 for the standard one and 1036
        // with CONFIG=ETHANOL. The second value shows that the text in parentheses reached the
        // model.
        EXPECT_EQ(standard->rho(standard, 288.15), 994);
        PureLiquidCalculation* ethanol =
            Vedur::buildOilLiquid(Vedur::oilMediumName("MEDIUMNAME=VEDUR.SIMPLEOIL(CONFIG=ETHANOL)"), nullptr);
        ASSERT_NE(ethanol, nullptr);
        EXPECT_EQ(ethanol->rho(ethanol, 288.15), 1036);
        // The caller owns what buildOilLiquid returns and has to release each liquid itself.
        PureLiquidCalculation_Release(standard);
        PureLiquidCalculation_Release(ethanol);
    }
    // This check must come before the next call, which reports a message on purpose.
    EXPECT_TRUE(capture.texts().empty());
    EXPECT_EQ(Vedur::buildOilLiquid(Vedur::oilMediumName("MEDIUMNAME=VEDUR.NO_SUCH_OIL"), nullptr), nullptr);
    EXPECT_TRUE(capture.contains("The pure liquid NO_SUCH_OIL is not available.\n"));
    // An oil parameter outside its word's range is reported once and left
    // out: the oil is the standard one.
    capture.clear();
    PureLiquidCalculation* zeroGravity =
        Vedur::buildOilLiquid(Vedur::oilMediumName("MEDIUMNAME=VEDUR.SIMPLEOIL(CP_SG=0)"), nullptr);
    ASSERT_NE(zeroGravity, nullptr);
    PureLiquidCalculation* standard = Vedur::buildOilLiquid(Vedur::oilMediumName(""), nullptr);
    ASSERT_NE(standard, nullptr);
    // CP_SG=0 lies below the lower limit 0.3. Exact equality with a freshly built standard oil
    // shows that the value had no influence on the heat capacity.
    EXPECT_EQ(zeroGravity->cp(zeroGravity, 300), standard->cp(standard, 300));
    // One text in total and one match below together mean that the range message is the sole one.
    EXPECT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.count("\"CP_SG=0\" of VEDUR.SIMPLEOIL takes a decimal number from 0.3 to 3"), 1);
    PureLiquidCalculation_Release(zeroGravity);
    PureLiquidCalculation_Release(standard);
}

}  // namespace test_refrigerant_oil_options
