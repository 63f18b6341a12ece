#include <gtest/gtest.h>

#include <cmath>

#include "TransportTesting.h"

namespace test_transport_water {

using namespace Vedur::Helmholtz;
using namespace Vedur::Helmholtz::TransportProperties;
using transport_test::evaluate;

namespace {

// Half a unit of the last printed digit of a value printed with the given
// number of significant digits.
double halfLastDigit(double value, int significantDigits) {
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    return 0.5 * std::pow(10.0, exponent - significantDigits + 1);
}

class WaterTransport : public ::testing::Test {
protected:
    HelmholtzEquationOfState eos{"WATER", "", false, 150, nullptr};
    TransportPropertiesWater water{&eos};
};

// Viscosity without the critical enhancement mu2 (IAPWS R12-08 Table 4,
// printed with six decimals, in micro-Pa s).
TEST_F(WaterTransport, ViscosityCheckValuesOfTheRelease) {
    const rapidjson::Document data = transport_test::publishedData("water-transport.json");
    const auto& rows = data["check_values"]["viscosity_without_mu2"];
    ASSERT_EQ(rows.Size(), 11u);
    for (const auto& row : rows.GetArray()) {
        const double T = row["T_K"].GetDouble(), d = row["rho_kg_m3"].GetDouble();
        const double published = row["published_uPa_s"].GetDouble();
        double kappa = 0;
        eos.getState(d, T, nullptr, nullptr, nullptr, nullptr, nullptr, &kappa, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        // mu0 mu1 alone: the same model without its enhancement factor.
        TransportPropertiesWater withoutEnhancement(&eos);
        withoutEnhancement.viscosityCriticalEnhancement = nullptr;
        EXPECT_NEAR(withoutEnhancement.eta(d, T, kappa) * 1e6, published, 0.5e-6) << T << " K, " << d << " kg/m3";
        // Away from the critical point the full model gives the same digits.
        EXPECT_NEAR(evaluate(water, eos, d, T).eta * 1e6, published, 0.5e-6) << T << " K, " << d << " kg/m3";
    }
    // With mu2 near the critical point (Table 5).
    const auto& critical = data["check_values"]["viscosity_with_mu2"];
    ASSERT_EQ(critical.Size(), 6u);
    for (const auto& row : critical.GetArray()) {
        const double T = row["T_K"].GetDouble(), d = row["rho_kg_m3"].GetDouble();
        EXPECT_NEAR(evaluate(water, eos, d, T).eta * 1e6, row["published_uPa_s"].GetDouble(), 0.5e-6)
            << T << " K, " << d << " kg/m3";
    }
}

// Thermal conductivity of IAPWS R15-11: Table 4 without the critical
// enhancement, Table 5 with it; both printed with nine significant digits
// (mW/(m K)).
TEST_F(WaterTransport, ConductivityCheckValuesOfTheRelease) {
    const rapidjson::Document data = transport_test::publishedData("water-transport.json");
    const auto& rows = data["check_values"]["conductivity_without_lambda2"];
    ASSERT_EQ(rows.Size(), 4u);
    for (const auto& row : rows.GetArray()) {
        const double T = row["T_K"].GetDouble(), d = row["rho_kg_m3"].GetDouble();
        const double published = row["published_mW_m_K"].GetDouble();
        EXPECT_NEAR(water.TCX0_backgroundContribution(d, T, 0, 0) * 1e3, published, halfLastDigit(published, 9))
            << T << " K, " << d << " kg/m3";
    }
    const auto& critical = data["check_values"]["conductivity_with_lambda2"];
    ASSERT_EQ(critical.Size(), 8u);
    for (const auto& row : critical.GetArray()) {
        const double T = row["T_K"].GetDouble(), d = row["rho_kg_m3"].GetDouble();
        const double published = row["published_mW_m_K"].GetDouble();
        EXPECT_NEAR(evaluate(water, eos, d, T).lambda * 1e3, published, halfLastDigit(published, 9))
            << T << " K, " << d << " kg/m3";
    }
}

// The coefficient blocks hold the tables of both releases (the data file
// lists the conductivity's L_ij with j running fastest).
TEST_F(WaterTransport, CoefficientBlocksHoldTheReleaseTables) {
    const rapidjson::Document data = transport_test::publishedData("water-transport.json");
    const HardCodedViscosityCoefficients& v = *water.hardCodedViscosity;
    const auto& H1 = data["viscosity"]["H1"];
    ASSERT_EQ(v.N1, static_cast<int>(H1["H"].Size()));
    for (int n = 0; n < v.N1; ++n) {
        EXPECT_EQ(v.H1[n], H1["H"][n].GetDouble());
        EXPECT_EQ(v.i1[n], H1["i"][n].GetDouble());
        EXPECT_EQ(v.j1[n], H1["j"][n].GetDouble());
    }
    for (int n = 0; n < 4; ++n) EXPECT_EQ(v.H0[n], data["viscosity"]["H0"]["H"][n].GetDouble());
    const HardCodedConductivityCoefficients& k = *water.hardCodedConductivity;
    const auto& L1 = data["thermal_conductivity"]["L1"];
    ASSERT_EQ(k.N1, static_cast<int>(L1["L"].Size()));
    for (int n = 0; n < k.N1; ++n) {
        const int i = L1["i"][n].GetInt(), j = L1["j"][n].GetInt();
        const int slot = j * 5 + i;
        EXPECT_EQ(k.L1[slot], L1["L"][n].GetDouble()) << i << "," << j;
        EXPECT_EQ(k.i1[slot], i);
        EXPECT_EQ(k.j1[slot], j);
    }
    for (int n = 0; n < 5; ++n) EXPECT_EQ(k.L0[n], data["thermal_conductivity"]["L0"]["L"][n].GetDouble());
    EXPECT_EQ(water.etaModel, TRANSPORT_MODEL_VS0);
    EXPECT_EQ(water.tcxModel, TRANSPORT_MODEL_TC0);
}

TEST_F(WaterTransport, ViscosityEnhancementIsOneOutsideItsRange) {
    double kappa = 0;
    eos.getState(300, 1000, nullptr, nullptr, nullptr, nullptr, nullptr, &kappa, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(eta_c2_Water(300, 1000, kappa, &eos), 1.0);  // above 970.644 K
    EXPECT_EQ(eta_c2_Water(1e-12, 647.35, 1e-3, &eos), 1.0);
    EXPECT_EQ(eta_c2_Water(0, 647.35, 1e-3, &eos), 1.0);
    // Inside the critical region it raises the viscosity.
    eos.getState(322, 647.35, nullptr, nullptr, nullptr, nullptr, nullptr, &kappa, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_GT(eta_c2_Water(322, 647.35, kappa, &eos), 1.01);
    EXPECT_GT(xi_Water(322, 647.35, kappa, &eos), 1e-9);
}

// Saturated water at 282 K (densities of IAPWS-95 at 282 K).
TEST_F(WaterTransport, SaturatedStatesAt282K) {
    const transport_test::Transport liquid = evaluate(water, eos, 999.80, 282);
    EXPECT_NEAR(liquid.eta, 1.35e-3, 0.01e-3);
    EXPECT_NEAR(liquid.lambda, 0.576, 0.003);
    const transport_test::Transport vapour = evaluate(water, eos, 0.00873, 282);
    EXPECT_NEAR(vapour.eta, 9.2e-6, 0.05e-6);
    EXPECT_NEAR(vapour.lambda, 0.0173, 0.0002);
}

// IAPWS surface tension (71.69 mN/m at 300 K); nothing above the critical
// temperature.
TEST_F(WaterTransport, SurfaceTension) {
    EXPECT_NEAR(water.SurfaceTension(300) * 1e-6, 0.07169, 0.0001);
    EXPECT_EQ(water.SurfaceTension(647.096), 0.0);
    EXPECT_EQ(water.SurfaceTension(700), 0.0);
}

}  // namespace

}  // namespace test_transport_water
