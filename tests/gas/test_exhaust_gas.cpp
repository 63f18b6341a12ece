// Exhaust gas of library "VOVODEZO": the composition against hand
// computations per mole of fuel, the option errors, humid intake air on a
// private model that leaves the model registry alone, and the information log.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "framework/Messages.h"
#include "framework/ModelTable.h"
#include "gas/ExhaustGas.h"
#include "gas/GasModel.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_exhaust_gas {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

// Molar masses of water, nitrogen, oxygen and carbon dioxide (kg/mol).
constexpr double kM[4] = {0.018015268, 0.02801348, 0.0319988, 0.0440098};

struct Composition {
    bool ok;
    std::vector<double> xi;
};

Composition compose(const char* options) {
    double* xi = nullptr;
    const char* texts[] = {options};
    const int ok = ExhaustGasModel_getComposition(texts, &xi);
    Composition c{ok == 1, {}};
    if (xi) c.xi.assign(xi, xi + 4);
    delete[] xi;
    return c;
}

// Moles of each species relative to nitrogen.
std::vector<double> molesPerNitrogen(const std::vector<double>& xi) {
    std::vector<double> n(4);
    for (int k = 0; k < 4; ++k) n[k] = xi[k] / kM[k] / (xi[1] / kM[1]);
    return n;
}

// Fuel C8H14.5, lambda 1, dry air: O_min = 8 + 14.5/4 = 11.625 mol per mol of
// fuel, A = O_min/0.21, and no oxygen left.
TEST(ExhaustGas, DefaultsBurnWithoutOxygenLeft) {
    const Composition c = compose(nullptr);
    ASSERT_TRUE(c.ok);
    const double A = 11.625 / 0.21;
    const double n[4] = {7.25, 0.786 * A, 0, 0.004 * A + 8};
    double mass = 0;
    for (int k = 0; k < 4; ++k) mass += kM[k] * n[k];
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(c.xi[k], kM[k] * n[k] / mass, 1e-14) << k;
    EXPECT_EQ(c.xi[2], 0);
    // The same with every option at its default written out.
    const Composition d = compose("LAMBDA=1,T_INTAKE=298.15,P_INTAKE=101300,PHI_INTAKE=0,N=8,M=14.5,X_CO=0,X_H2=0,"
                                  "X_CH4=0,X_CNHM=1,X_O2=0,UNKNOWN=7");
    ASSERT_TRUE(d.ok);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(d.xi[k], c.xi[k]);
}

TEST(ExhaustGas, AirRatioAndFuels) {
    // LAMBDA=2: twice the air, the oxygen left equals the demand.
    std::vector<double> n = molesPerNitrogen(compose("LAMBDA=2").xi);
    const double A = 2 * 11.625 / 0.21;
    EXPECT_NEAR(n[2] * 0.786 * A, 11.625, 1e-10);
    // Pure hydrogen: no carbon dioxide beyond that of the intake air.
    n = molesPerNitrogen(compose("X_H2=1,X_CNHM=0").xi);
    EXPECT_NEAR(n[3], 0.004 / 0.786, 1e-14);
    EXPECT_NEAR(n[0], 1 / (0.786 * 0.5 / 0.21), 1e-12);
    // Methane and carbon monoxide, half and half (fractions normalised).
    n = molesPerNitrogen(compose("X_CH4=2,X_CO=2,X_CNHM=0").xi);
    const double O_min = 0.5 * 2 + 0.5 * 0.5, air = O_min / 0.21;
    EXPECT_NEAR(n[3] * 0.786 * air, 0.004 * air + 0.5 + 0.5, 1e-10);
    EXPECT_NEAR(n[0] * 0.786 * air, 2 * 0.5, 1e-10);
}

// Intake water at 50 % and 298.15 K, 101300 Pa: y_H2O = 0.5 p_s/p with the
// simple water pressure p_s = p_t exp((20.10711 (theta - 1) - 1.59013 (theta -
// 1)^1.5)/theta), theta = T/273.16, p_t = 611.654771 Pa; the dry air is
// diluted by (1 - y_H2O).
TEST(ExhaustGas, HumidIntakeAirAddsItsWater) {
    const int modelsBefore = Vedur::modelTableCount();
    const std::vector<double> n = molesPerNitrogen(compose("PHI_INTAKE=50,T_INTAKE=298.15,P_INTAKE=101300").xi);
    EXPECT_EQ(Vedur::modelTableCount(), modelsBefore);  // the auxiliary model is private
    const double theta = 298.15 / 273.16, x = theta - 1;
    const double p_s = 611.654771 * std::exp((20.10711 * x - 1.59013 * std::pow(x, 1.5)) / theta);
    const double y_w = 0.5 * p_s / 101300, A = 11.625 / (0.21 * (1 - y_w));
    const double n_N2 = 0.786 * (1 - y_w) * A;
    EXPECT_NEAR(n[0], (y_w * A + 7.25) / n_N2, 1e-6 * n[0]);
    EXPECT_NEAR(n[2], 0, 1e-12);
    EXPECT_NEAR(n[3], (0.004 * (1 - y_w) * A + 8) / n_N2, 1e-6 * n[3]);
}

TEST(ExhaustGas, ShowInfoLogsCompositionAndDewPoint) {
    MessageCapture capture;
    Gb_set_debug_level(11 | GB_DEBUG_LOG);  // logs on
    ASSERT_TRUE(compose("SHOWINFO=TRUE").ok);
    EXPECT_TRUE(capture.contains("The exhaust gas is composed of:"));
    EXPECT_TRUE(capture.contains("by mass of Carbon Dioxide"));
    EXPECT_TRUE(capture.contains("The dew point at 1.013 bar is at"));
    capture.clear();
    // A fuel without hydrogen burnt in dry air: no water.
    ASSERT_TRUE(compose("SHOWINFO=TRUE,X_CO=1,X_CNHM=0").ok);
    EXPECT_TRUE(capture.contains("There is no water in the exhaust gas"));
}

// Every bad option: result 0, a message, *xi untouched; through the medium
// name: no model and the constructor's message.
TEST(ExhaustGas, BadOptionsAreRefused) {
    struct Case {
        const char* options;
        const char* message;
    };
    const Case cases[] = {
        {"LAMBDA=0.9", "The exhaust gas VOVODEZO.EXHAUSTGAS takes LAMBDA= of 1 or more (lean combustion); LAMBDA=0.9 is refused.\n"},
        {"T_INTAKE=-1", "T_intake is below 0K!\n"},
        {"P_INTAKE=-1", "p_intake is below 0Pa!\n"},
        {"PHI_INTAKE=-1", "phi_intake is below 0%!\n"},
        {"PHI_INTAKE=101", "phi_intake is above 100%!\n"},
        {"LAMBDA=abc", "not a number"},
        {"LAMBDA=nan", "not a number"},
        {"X_CNHM=0", "must not all be 0"},
        {"X_CNHM=-1,X_H2=2", "must not be negative"},
        {"X_O2=1,X_CNHM=0", "needs no oxygen"},
        {"PHI_INTAKE=50,P_INTAKE=0", "is not possible: its vapour partial pressure"},
        {"PHI_INTAKE=50,P_INTAKE=1000", "is not possible: its vapour partial pressure 158"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        MessageCapture capture;
        double* kept = new double[4]{1, 2, 3, 4};
        double* xi = kept;
        const char* texts[] = {c.options};
        EXPECT_EQ(ExhaustGasModel_getComposition(texts, &xi), 0);
        EXPECT_EQ(xi, kept);
        EXPECT_TRUE(capture.contains(c.message));
        delete[] xi;
    }
    // A number is the whole value, as for every medium's options ("0X2" is
    // no number), and a word is given once: otherwise which air ratio is
    // meant is not known and the medium is refused, with one message.
    const struct {
        const char* options;
        const char* message;
    } unclear[] = {
        {"LAMBDA=2x", "The value of LAMBDA= is not a number: \"2x\".\n"},
        {"LAMBDA=0x2", "The value of LAMBDA= is not a number: \"0x2\".\n"},
        {"LAMBDA=2,LAMBDA=1.5", "The option LAMBDA= is given 2 times; which value is meant is not known.\n"},
        {"X_CO=0.1,LAMBDA=2,X_CO=0.1", "The option X_CO= is given 2 times"},
    };
    for (const auto& c : unclear) {
        SCOPED_TRACE(c.options);
        MessageCapture capture;
        EXPECT_FALSE(compose(c.options).ok);
        EXPECT_EQ(capture.count(c.message), 1);
        EXPECT_EQ(capture.texts().size(), 1u);
    }
    MessageCapture capture;
    EXPECT_FALSE(model("VOVODEZO.EXHAUSTGAS(PHI_INTAKE=101)", 0));
    EXPECT_TRUE(capture.contains("Exhaust gas model could not be instantiated.\n"));
}

TEST(ExhaustGas, ModelOfTheName) {
    ModelPtr m = model("VOVODEZO.EXHAUSTGAS(LAMBDA=1.5,PHI_INTAKE=30)", 0);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->nc, 4);
    EXPECT_EQ(m->condensingIndex, -1);
    double sum = 0;
    for (int k = 0; k < 4; ++k) sum += m->xi_default[k];
    EXPECT_NEAR(sum, 1, 1e-15);
    EXPECT_GT(m->xi_default[2], 0);
    const char* names[] = {"Water", "Nitrogen", "Oxygen", "Carbon dioxide"};
    for (int k = 0; k < 4; ++k) EXPECT_STREQ(m->pureGases[k]->name, names[k]);
    // Through the registry, with humid intake air: one model, no nested entry.
    const int before = Vedur::modelTableCount();
    GasModel* shared = getGasModel("VOVODEZO.EXHAUSTGAS(PHI_INTAKE=40)", 0, nullptr, 4, 0, nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(Vedur::modelTableCount(), before + 1);
    Vedur_freeAllMemory();
}

}  // namespace

}  // namespace test_exhaust_gas
