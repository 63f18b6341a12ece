// The parametrised oil SIMPLEOIL: default and preset values, single options,
// the caloric identities and density derivatives against differences, the
// viscosity forms, refused options, and the oil inside a liquid model.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ModelicaStandIn.h"
#include "libzelmo.h"
#include "liquid/LiquidTestSupport.h"
#include "liquid/Liquid_SimpleOil.h"
#include "support/MessageCapture.h"

namespace test_simple_oil {

using zelmo_test::MessageCapture;
using zelmo_test::PureLiquidPtr;

namespace {

// The oil as the liquid library builds it for VEDUR.SIMPLEOIL(options).
PureLiquidPtr oil(const std::string& options = "") {
    PureLiquidKind kind;
    EXPECT_EQ(isValidPureLiquid("VEDUR", "SIMPLEOIL", &kind), 1);
    return PureLiquidPtr(PureLiquidCalculation_Constructor("SIMPLEOIL", options.c_str(), &kind, nullptr));
}

// The density law with the parameters written out.
double density(double T, double Tc, double rhoMan, double Tman, double e) {
    return rhoMan * std::pow((Tc - T) / (Tc - Tman), e);
}

double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

}  // namespace

TEST(SimpleOil, Defaults) {
    MessageCapture capture;
    PureLiquidPtr o = oil();
    ASSERT_TRUE(o);
    EXPECT_STREQ(o->name, "SimpleOil");
    EXPECT_EQ(o->T_min, 220);
    EXPECT_EQ(o->T_max, 760);
    EXPECT_EQ(o->rho(o.get(), 288.15), 994);
    EXPECT_NEAR(o->rho(o.get(), 373.15), 938.362, 5e-4);
    EXPECT_NEAR(o->eta(o.get(), 313.15, 0), 0.04238562536397752, 1e-17);
    EXPECT_NEAR(o->eta(o.get(), 373.15, 0), 8.6611e-3, 5e-8);
    EXPECT_NEAR(o->lambda(o.get(), 313.15), 0.161, 1e-15);
    EXPECT_NEAR(o->lambda(o.get(), 373.15), 0.16, 1e-15);
    EXPECT_NEAR(o->lambda(o.get(), 433.15), 0.159, 1e-15);  // linear, not clipped
    // The heat capacity in Btu/(lb F): 0.388 + 0.00045 t_F over sqrt(0.89).
    EXPECT_NEAR(o->cp(o.get(), 255.3722222222222) / 4186.75762368, 0.388 / std::sqrt(0.89), 1e-12);  // 0 F
    EXPECT_NEAR(o->cp(o.get(), 373.15) / 4186.75762368, (0.388 + 0.00045 * 212) / std::sqrt(0.89), 1e-12);
    EXPECT_NEAR(SIMPLEOIL_CP_UNIT, 4186.75762368, 1e-9);
    // The slots the oil has, and those it leaves empty.
    EXPECT_EQ(o->dcpdT, nullptr);
    EXPECT_EQ(o->detadT, nullptr);
    EXPECT_EQ(o->dlambdadT, nullptr);
    EXPECT_EQ(o->delta_hv, nullptr);
    EXPECT_EQ(o->s0_ref, nullptr);
    EXPECT_EQ(o->getInfoStruct, nullptr);
    EXPECT_EQ(o->reserved2, -1);
    EXPECT_TRUE(capture.texts().empty());
}

TEST(SimpleOil, OptionsAndPresets) {
    MessageCapture capture;
    {
        PureLiquidPtr o = oil("RHO_T_C=500");
        EXPECT_EQ(o->T_max, 773.15);
        EXPECT_NEAR(o->rho(o.get(), 500), density(500, 773.15, 994, 288.15, 0.29), 1e-12);
    }
    {
        PureLiquidPtr o = oil("RHO_MAN=870,RHO_T_MAN=20,RHO_EXP=0.3,CP_SG=0.95,CP_SLOPE=0.0005");
        EXPECT_EQ(o->rho(o.get(), 293.15), 870);
        EXPECT_NEAR(o->rho(o.get(), 400), density(400, 760, 870, 293.15, 0.3), 1e-12);
        EXPECT_NEAR(o->cp(o.get(), 373.15) / 4186.75762368, (0.388 + 0.0005 * 212) / std::sqrt(0.95), 1e-12);
    }
    {
        // A kinematic anchor takes the density at its temperature; a dynamic one read after it wins.
        PureLiquidPtr nu = oil("ETA_NU0=4.6e-5");
        EXPECT_NEAR(nu->eta(nu.get(), 313.15, 0), 4.6e-5 * density(313.15, 760, 994, 288.15, 0.29), 1e-15);
        PureLiquidPtr both = oil("ETA_NU0=4.6e-5,ETA_ETA0=0.05");
        EXPECT_NEAR(both->eta(both.get(), 313.15, 0), 0.05, 1e-16);
        PureLiquidPtr shifted = oil("ETA_T0=20,ETA_NU0=1e-4");
        EXPECT_NEAR(shifted->eta(shifted.get(), 293.15, 0), 1e-4 * 994 * std::pow(466.85 / 471.85, 0.29), 1e-15);
    }
    {
        // Three anchors with the exponent -1.509, each met exactly.
        PureLiquidPtr o = oil("CONFIG=ETHANOL");
        const auto rho = [](double T) { return density(T, 960, 1036, 288.15, 0.55); };
        EXPECT_NEAR(o->rho(o.get(), 288.15), 1036, 1e-12);
        EXPECT_EQ(o->T_max, 960);
        EXPECT_LT(rel(o->eta(o.get(), 243.15, 0), 0.01238 * rho(243.15)), 1e-13);
        EXPECT_LT(rel(o->eta(o.get(), 313.15, 0), 6.8e-5 * rho(313.15)), 1e-13);
        EXPECT_LT(rel(o->eta(o.get(), 373.15, 0), 1.42e-5 * rho(373.15)), 1e-13);
        // Between the anchors: eta^(1/e) is the parabola through the transformed anchors.
        const double e = -1.509, x0 = 243.15, x1 = 313.15, x2 = 373.15;
        const double y0 = std::pow(0.01238 * rho(x0), 1 / e), y1 = std::pow(6.8e-5 * rho(x1), 1 / e),
                     y2 = std::pow(1.42e-5 * rho(x2), 1 / e);
        const double T = 340;
        const double lagrange = y0 * (T - x1) * (T - x2) / ((x0 - x1) * (x0 - x2)) +
                                y1 * (T - x0) * (T - x2) / ((x1 - x0) * (x1 - x2)) +
                                y2 * (T - x0) * (T - x1) / ((x2 - x0) * (x2 - x1));
        EXPECT_LT(rel(o->eta(o.get(), T, 0), std::pow(lagrange, e)), 1e-12);
        EXPECT_NEAR(o->lambda(o.get(), 293.15), 0.17323, 1e-15);
        EXPECT_NEAR(o->lambda(o.get(), 393.15), 0.16863, 1e-15);
        EXPECT_NEAR(o->cp(o.get(), 373.15) / 4186.75762368, (0.388 + 0.000194 * 212) / std::sqrt(1.133), 1e-12);
    }
    {
        // Two anchors in eta^2.
        PureLiquidPtr o = oil("ETA_EXP=0.5");
        const double y0 = std::pow(0.04238562536397752, 2), y1 = std::pow(9.23e-6 * 938.3621, 2);
        for (double T : {300.0, 313.15, 330.0, 350.0, 370.0}) {
            const double y = y0 + (y1 - y0) * (T - 313.15) / 60;
            EXPECT_LT(rel(o->eta(o.get(), T, 0), std::sqrt(y)), 2e-6) << T;
        }
        // Where eta^2 would be negative the viscosity cannot be computed.
        EXPECT_EQ(o->eta(o.get(), 400, 0), 1e-20);
    }
    {
        // The oil for carbon dioxide: kinematic anchors of an ISO VG 68 oil.
        PureLiquidPtr o = oil("CONFIG=CO2");
        const auto rho = [](double T) { return density(T, 960, 991, 288.15, 0.341); };
        EXPECT_EQ(o->rho(o.get(), 288.15), 991);
        EXPECT_LT(rel(o->eta(o.get(), 313.15, 0), 65e-6 * rho(313.15)), 1e-13);
        EXPECT_LT(rel(o->eta(o.get(), 373.15, 0), 13.52e-6 * rho(373.15)), 1e-13);
        // A word given twice is reported once and neither value is taken:
        // the default oil.
        MessageCapture twice;
        PureLiquidPtr both = oil("CONFIG=CO2,CONFIG=ETHANOL");
        PureLiquidPtr plain = oil();
        EXPECT_EQ(both->rho(both.get(), 288.15), plain->rho(plain.get(), 288.15));
        EXPECT_EQ(both->eta(both.get(), 320, 0), plain->eta(plain.get(), 320, 0));
        EXPECT_EQ(twice.count("The option word CONFIG of VEDUR.SIMPLEOIL is given 2 times"), 1)
            << ::testing::PrintToString(twice.texts());
        EXPECT_EQ(twice.texts().size(), 1u);
    }
    {
        // A third anchor of 1 Pa s (ln 1 = 0) still counts as an anchor.
        PureLiquidPtr o = oil("ETA_T2=0,ETA_ETA2=1");
        EXPECT_NEAR(o->eta(o.get(), 273.15, 0), 1, 1e-12);
        EXPECT_NEAR(o->eta(o.get(), 313.15, 0), 0.04238562536397752, 1e-15);
    }
    EXPECT_TRUE(capture.texts().empty());
    {
        // Unknown options and values that are no number are reported once
        // and ignored: the parameters keep their values.
        PureLiquidPtr o = oil("FOO=1,ETA_EXP=ABC,LAMBDA_LAMBDA1=");
        EXPECT_NEAR(o->eta(o.get(), 313.15, 0), 0.04238562536397752, 1e-17);
        EXPECT_NEAR(o->lambda(o.get(), 373.15), 0.16, 1e-15);
        EXPECT_EQ(capture.count("The option"), 3);
        EXPECT_EQ(capture.count("\"ETA_EXP=ABC\" of VEDUR.SIMPLEOIL takes a decimal number"), 1);
        EXPECT_EQ(capture.count("\"FOO=1\" of VEDUR.SIMPLEOIL is not known"), 1);
    }
}

// dh/dT = cp, ds/dT = cp/T, and the density derivatives against central
// differences over the range of several configurations.
TEST(SimpleOil, IdentitiesAcrossTheRange) {
    for (const char* options : {"", "CONFIG=ETHANOL", "CONFIG=CO2", "RHO_EXP=1.7,CP_SLOPE=0.001,RHO_T_C=300"}) {
        PureLiquidPtr o = oil(options);
        ASSERT_TRUE(o);
        PureLiquidCalculation* l = o.get();
        for (double T = 221; T < o->T_max - 1; T += 3.7) {
            const double step = 1e-3;
            const double dh = (l->h(l, T + step) - l->h(l, T - step)) / (2 * step);
            const double ds = (l->s(l, T + step) - l->s(l, T - step)) / (2 * step);
            EXPECT_LT(rel(dh, l->cp(l, T)), 1e-7) << options << " " << T;
            EXPECT_LT(rel(ds, l->cp(l, T) / T), 1e-7) << options << " " << T;
            const double drho = (l->rho(l, T + step) - l->rho(l, T - step)) / (2 * step);
            EXPECT_LT(rel(l->drhodT(l, T), drho), 1e-6) << options << " " << T;
            const double d2rho = (l->drhodT(l, T + step) - l->drhodT(l, T - step)) / (2 * step);
            EXPECT_LT(rel(l->d2rhodT2(l, T), d2rho), 1e-5) << options << " " << T;
            EXPECT_EQ(l->beta(l, T, l->rho(l, T)), -l->drhodT(l, T) / l->rho(l, T));
            const double eta = l->eta(l, T, 0);
            EXPECT_TRUE(std::isfinite(eta) && eta > 0) << options << " " << T;
            EXPECT_GT(l->rho(l, T), 0);
            EXPECT_GT(l->cp(l, T), 0);
        }
        // Above T_c the density keeps its floor and has no slope.
        const double above = o->T_max + 10;
        EXPECT_EQ(l->rho(l, above), l->rho(l, o->T_max));
        EXPECT_EQ(l->drhodT(l, above), 0);
        EXPECT_EQ(l->d2rhodT2(l, above), 0);
    }
}

TEST(SimpleOil, OptionsThatLeaveACorrelationUndefined) {
    struct Case {
        const char* options;
        const char* fragment;
    };
    const Case cases[] = {
        {"RHO_T_C=10", "RHO_T_C gives T_c = 283.15 K, which is not above RHO_T_MAN = 288.15 K"},
        {"RHO_T_C=15", "RHO_T_C gives T_c = 288.15 K"},
        {"ETA_T1=40", "anchor temperatures ETA_T0 and ETA_T1 are equal (313.15 K)"},
        {"CONFIG=ETHANOL,ETA_T2=-30", "anchor temperatures ETA_T0 and ETA_T2 are equal (243.15 K)"},
        {"CONFIG=ETHANOL,ETA_T2=40", "anchor temperatures ETA_T1 and ETA_T2 are equal (313.15 K)"},
        {"ETA_ETA0=0", "viscosity anchor 0 (option ETA_ETA0 or ETA_NU0) is 0 Pa s"},
        {"ETA_T1=40.0000001", "anchor temperatures ETA_T0 and ETA_T1 are equal (313.15 K)"},
        {"RHO_T_C=15.0000001", "RHO_T_C gives T_c = 288.15 K"},
        {"LAMBDA_T1=40", "conductivity anchor temperatures LAMBDA_T0 and LAMBDA_T1 are equal (313.15 K)"},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        EXPECT_FALSE(oil(c.options)) << c.options;
        const std::vector<zelmo_test::CapturedMessage> messages = capture.messages();
        ASSERT_EQ(messages.size(), 1u) << c.options;
        EXPECT_EQ(messages[0].kind, MODELICA_STANDIN_ERROR);
        EXPECT_EQ(messages[0].text.rfind("Vedur-Error(SimpleOil_Constructor): The SIMPLEOIL ", 0), 0u)
            << messages[0].text;
        EXPECT_NE(messages[0].text.find(c.fragment), std::string::npos) << messages[0].text;
    }
    // A value outside the word's range is reported once and left out: the
    // oil is built as without it.
    const Case outside[] = {
        {"RHO_T_MAN=600", "\"RHO_T_MAN=600\" of VEDUR.SIMPLEOIL takes a decimal number from -100 to 500"},
        {"RHO_MAN=0", "\"RHO_MAN=0\" of VEDUR.SIMPLEOIL takes a decimal number from 100 to 3000"},
        {"CP_SG=0", "\"CP_SG=0\" of VEDUR.SIMPLEOIL takes a decimal number from 0.3 to 3"},
        {"CP_SG=-1", "\"CP_SG=-1\" of VEDUR.SIMPLEOIL takes a decimal number from 0.3 to 3"},
        {"ETA_NU1=-1e-5", "\"ETA_NU1=-1e-5\" of VEDUR.SIMPLEOIL takes a decimal number from 0 to 1"},
        {"ETA_ETA2=-0.1,ETA_T2=0", "\"ETA_ETA2=-0.1\" of VEDUR.SIMPLEOIL takes a decimal number from 0 to 10000"},
        {"RHO_MAN=1e300", "\"RHO_MAN=1e300\" of VEDUR.SIMPLEOIL takes a decimal number from 100 to 3000"},
    };
    const PureLiquidPtr plain = oil("");
    ASSERT_TRUE(plain);
    for (const Case& c : outside) {
        MessageCapture capture;
        PureLiquidPtr built = oil(c.options);
        ASSERT_TRUE(built) << c.options;
        const std::vector<zelmo_test::CapturedMessage> messages = capture.messages();
        ASSERT_EQ(messages.size(), 1u) << c.options;
        EXPECT_NE(messages[0].text.find(c.fragment), std::string::npos) << messages[0].text;
        if (std::string(c.options).find(',') == std::string::npos) {
            EXPECT_EQ(built->rho(built.get(), 300), plain->rho(plain.get(), 300)) << c.options;
        }
    }
    // The refusal reaches the model table as an unknown medium.
    MessageCapture capture;
    EXPECT_EQ(Vedur_Liquid_isValid("VEDUR.SIMPLEOIL(ETA_T1=40)"), 0);
    EXPECT_EQ(Vedur_Liquid_isValid("VEDUR.SIMPLEOIL(CONFIG=ETHANOL)"), 1);
}

// The oil as a liquid medium: mixing, reference states, and derivative
// requests, which the oil cannot serve.
TEST(SimpleOil, InsideALiquidModel) {
    MessageCapture capture;
    PureLiquidPtr o = oil("CONFIG=ETHANOL");
    const char* const name = "VEDUR.SIMPLEOIL(CONFIG=ETHANOL)";
    EXPECT_NEAR(Vedur_LiquidFunctions_density_Txi(300, nullptr, name, 1), o->rho(o.get(), 300), 1e-9);
    EXPECT_EQ(Vedur_LiquidFunctions_dynamicViscosity_Txi(300, nullptr, name, 1), o->eta(o.get(), 300, 0));
    EXPECT_NEAR(Vedur_LiquidFunctions_temperature_hxi(o->h(o.get(), 345.6), nullptr, name, 1), 345.6, 1e-9);
    EXPECT_TRUE(capture.texts().empty());

    void* object = Vedur_Liquid_createExternalObject("SIMPLEOIL", 1, nullptr, 1, "oil");
    ASSERT_NE(object, nullptr);
    double d = 0, cp = 0, beta = 0;
    Vedur_Liquid_der_properties_Txi(300, 1, nullptr, object, nullptr, &d, &cp, &beta);
    EXPECT_TRUE(capture.contains("The liquid gives no temperature derivatives of its density, heat capacity and "
                                 "expansion coefficient: its data set has none. No result is computed."));
    EXPECT_EQ(cp, -1.0);
    Vedur_Liquid_destroyExternalObject(object);

    // h = s = 0 at 273.15 K by reference state 2; state 1 needs data the oil has not.
    capture.clear();
    EXPECT_NEAR(Vedur_LiquidFunctions_specificEnthalpy_Txi(273.15, nullptr, "SIMPLEOIL(REFERENCESTATE=2)", 1), 0, 1e-9);
    EXPECT_NEAR(Vedur_LiquidFunctions_density_Txi(300, nullptr, "SIMPLEOIL(REFERENCESTATE=1)", 1),
                oil()->rho(oil().get(), 300), 1e-9);
    EXPECT_TRUE(capture.contains("The specific enthalpy of formation of SimpleOil is unknown.\n"));
}

// Random option texts: a usable oil or one message and no oil, never a crash.
TEST(SimpleOil, OptionFuzz) {
    MessageCapture capture;
    std::mt19937 rng(2026);
    const std::vector<std::string> pieces = {"RHO_T_C=",
                                             "RHO_MAN=",
                                             "RHO_EXP=",
                                             "CP_SG=",
                                             "ETA_T0=",
                                             "ETA_T2=",
                                             "ETA_NU0=",
                                             "ETA_ETA2=",
                                             "ETA_EXP=",
                                             "LAMBDA_T1=",
                                             "CONFIG=ETHANOL",
                                             "CONFIG=CO2",
                                             ",",
                                             "=",
                                             "-",
                                             "0",
                                             "1e308",
                                             "1e-400",
                                             "40",
                                             "100",
                                             "0.5",
                                             "NAN",
                                             "%s",
                                             " ",
                                             "9999999999999999999999"};
    for (int trial = 0; trial < 3000; ++trial) {
        std::string options;
        for (int n = static_cast<int>(rng() % 8); n > 0; --n) options += pieces[rng() % pieces.size()];
        capture.clear();
        PureLiquidPtr o = oil(options);
        // Beside the reports of option words, one refusal or none.
        const int words = capture.count("The option");
        if (!o) {
            EXPECT_EQ(capture.messages().size(), static_cast<size_t>(words) + 1) << options;
            continue;
        }
        EXPECT_EQ(capture.messages().size(), static_cast<size_t>(words)) << options;
        EXPECT_GT(o->T_max, o->T_min - 1e300);
        for (double T : {o->T_min, 300.0, o->T_max}) {
            const double eta = o->eta(o.get(), T, 0);
            EXPECT_TRUE(eta > 0) << options;  // a number: positive, or the marker 1e-20
        }
    }
}

}  // namespace test_simple_oil
