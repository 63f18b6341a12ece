// VDI 4670 functions against published values, identities and differences.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "substances/VDI4670.h"
#include "substances/NASA.h"
#include "support/MessageCapture.h"

namespace test_vdi4670 {

using zelmo_test::MessageCapture;

namespace {

const char* const kNames[] = {"DRYAIR", "NITROGEN",       "OXYGEN",          "ARGON",          "NEON",
                              "WATER",  "CARBON_DIOXIDE", "CARBON_MONOXIDE", "SULPHUR_DIOXIDE"};

// Mass fractions x1..x8 with medium m (1..8) pure.
std::vector<double> pure(int m) {
    std::vector<double> x(9, 0.0);
    x[m] = 1;
    return x;
}

template <class F>
double central(F f, double x, double d) {
    return (f(x + d) - f(x - d)) / (2 * d);
}

}  // namespace

TEST(VDI4670, MediaAndTables) {
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(vdi4670_mediumID(kNames[i]), i);
        EXPECT_STREQ(_vdi4670_mediumNames[i], kNames[i]);
        EXPECT_GE(vdi4670_NASAMediumID(i), 0) << kNames[i];
        // Gas constants: the universal one over the molar mass, as rounded in the table.
        EXPECT_NEAR(_vdi4670_specificGasConstant[i], 8.314472 / _vdi4670_molarMass[i], 1e-6 * 300);
    }
    EXPECT_EQ(_vdi4670_n_mediumNames, 9);
    EXPECT_EQ(vdi4670_mediumID("Neon"), -1);
    EXPECT_EQ(vdi4670_mediumID(nullptr), -1);
    EXPECT_EQ(vdi4670_NASAMediumID(5), NASA_mediumID("H2O"));
    // Dry air: the fractions sum to 1 and give its molar mass.
    double mass = 0, molar = 0;
    for (int k = 0; k < 3; ++k) {
        mass += _vdi4670_mass_dryAir[k];
        molar += _vdi4670_molar_dryAir[k];
    }
    EXPECT_NEAR(mass, 1, 1e-12);
    EXPECT_NEAR(molar, 1, 1e-12);
}

TEST(VDI4670, PublishedValues) {
    // Noble gases: cp constant, h zero at the series' reference 273.16 K.
    for (double T : {200.0, 273.16, 1000.0, 3000.0}) {
        EXPECT_DOUBLE_EQ(vdi4670_isobaricMolarHeatCapacity(4, T), 20.78618);
        EXPECT_DOUBLE_EQ(vdi4670_isobaricMolarHeatCapacity(3, T), 20.78618);
    }
    EXPECT_NEAR(vdi4670_molarEnthalpy(4, 273.16), 0, 1e-6);
    // cp(300 K), JANAF tables, J/(mol K).
    const struct {
        int index;
        double cp;
    } janaf[] = {{1, 29.125}, {2, 29.385}, {6, 37.221}, {5, 33.596}};
    for (const auto& j : janaf)
        EXPECT_NEAR(vdi4670_isobaricMolarHeatCapacity(j.index, 300), j.cp, 5e-4 * j.cp) << kNames[j.index];

    // Water saturation: 611.657 Pa at 273.16 K from both sides; IAPWS 2339.2 Pa at 293.15 K.
    const double above = std::nextafter(273.16, 1e9), below = std::nextafter(273.16, 0);
    EXPECT_NEAR(vdi4670_MoistAir_saturationPartialWaterPressure_T(273.16), 611.657, 1e-9);
    EXPECT_NEAR(vdi4670_MoistAir_saturationPartialWaterPressure_T(above), 611.657, 1e-9);
    EXPECT_NEAR(vdi4670_MoistAir_saturationPartialWaterPressure_T(below), 611.657, 1e-9);
    EXPECT_NEAR(vdi4670_MoistAir_saturationPartialWaterPressure_T(293.15), 2339.2, 0.001 * 2339.2);
    // IAPWS sublimation pressure at 250 K, 76.013 Pa, within 0.5 %.
    EXPECT_NEAR(vdi4670_MoistAir_saturationPartialWaterPressure_T(250), 76.013, 0.005 * 76.013);
    // Enthalpies of evaporation and sublimation at the triple point, J/kg.
    EXPECT_NEAR(vdi4670_MoistAir_specificEnthalpyOfEvaporation_T(273.16), 45058.09 / 0.01801528, 1e-6);
    EXPECT_NEAR(vdi4670_MoistAir_specificEnthalpyOfSublimation_T(273.16), 51650 / 0.01801528, 1e-6);
}

TEST(VDI4670, IdentitiesOverTheRange) {
    for (int m = 0; m < 9; ++m) {
        for (double T = 200; T <= 3000; T *= 1.31) {
            SCOPED_TRACE(std::string(kNames[m]) + " " + std::to_string(T));
            const double cp = vdi4670_isobaricMolarHeatCapacity(m, T);
            const double d = 0.05;  // the series' terms cancel to a millionth of their size
            // dh/dT is cp times 273.15/273.16: the enthalpy terms use 273.15.
            EXPECT_NEAR(central([&](double t) { return vdi4670_molarEnthalpy(m, t); }, T, d), cp, 5e-5 * cp);
            EXPECT_NEAR(central([&](double t) { return vdi4670_molarEntropy(m, 2e5, t); }, T, d), cp / T,
                        1e-5 * cp / T);
            EXPECT_NEAR(vdi4670_molarEntropy(m, 2e5, T) - vdi4670_molarEntropy(m, 101325, T),
                        -8.314472 * std::log(2e5 / 101325), 1e-9);
            EXPECT_NEAR(vdi4670_specificEnthalpy(m, T), vdi4670_molarEnthalpy(m, T) / _vdi4670_molarMass[m], 1e-6);
            // The forms from given powers.
            const double theta = T / 273.16, q = std::pow(theta, 0.25);
            EXPECT_NEAR(vdi4670_isobaricMolarHeatCapacity_Tr25(m, T, theta, q, 1 / q), cp, 1e-9 * cp);
            EXPECT_NEAR(vdi4670_molarEnthalpy_Tr25(m, T, theta, q, 1 / q), vdi4670_molarEnthalpy(m, T), 1e-6);
            // Plausible heat capacities of ideal gases.
            EXPECT_GT(cp, 20.7);
            EXPECT_LT(cp, 70);
        }
    }
    // Dry air per kilogram equals the DRYAIR row over its molar mass (to the
    // rounding of terms of 1e10 J/kg).
    const double M = _vdi4670_MA_molarMass;
    for (double T : {220.0, 300.0, 800.0, 2500.0}) {
        EXPECT_NEAR(vdi4670_isobaricSpecificHeatCapacity_dryAir(T), vdi4670_isobaricMolarHeatCapacity(0, T) / M, 1e-7);
        EXPECT_NEAR(vdi4670_specificEnthalpy_dryAir(T), vdi4670_molarEnthalpy(0, T) / M, 1e-4);
        EXPECT_NEAR(vdi4670_specificEntropy_dryAir(3e5, T), vdi4670_molarEntropy(0, 3e5, T) / M, 1e-5);
    }
}

TEST(VDI4670, MixturesOfOneMediumArePure) {
    for (int m = 1; m <= 8; ++m) {
        SCOPED_TRACE(kNames[m]);
        const std::vector<double> x = pure(m);
        const double M = _vdi4670_molarMass[m];
        EXPECT_NEAR(vdi4670_molarMass_mix(x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8]), M, 1e-15);
        EXPECT_EQ(vdi4670_specificGasConstant_mix(x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8]),
                  _vdi4670_specificGasConstant[m]);
        for (double T : {250.0, 600.0}) {
            EXPECT_NEAR(vdi4670_isobaricSpecificHeatCapacity_mix(x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8], T),
                        vdi4670_isobaricMolarHeatCapacity(m, T) / M, 1e-9);
            EXPECT_NEAR(vdi4670_specificEnthalpy_mix(x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8], T),
                        vdi4670_specificEnthalpy(m, T), 1e-6);
            EXPECT_NEAR(vdi4670_specificEntropy_mix(x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8], 3e5, T),
                        vdi4670_molarEntropy(m, 3e5, T) / M, 1e-8);
        }
    }
    // Air from its three main components: the mixing entropy is positive and
    // the molar mass that of dry air within 0.1 %.
    const double* w = _vdi4670_mass_dryAir;
    EXPECT_NEAR(vdi4670_molarMass_mix(w[0], w[1], w[2], 0, 0, 0, 0, 0), _vdi4670_MA_molarMass,
                1e-3 * _vdi4670_MA_molarMass);
    const double mixed = vdi4670_specificEntropy_mix(w[0], w[1], w[2], 0, 0, 0, 0, 0, 1e5, 300);
    const double unmixed = w[0] * vdi4670_molarEntropy(1, 1e5, 300) / _vdi4670_molarMass[1] +
                           w[1] * vdi4670_molarEntropy(2, 1e5, 300) / _vdi4670_molarMass[2] +
                           w[2] * vdi4670_molarEntropy(3, 1e5, 300) / _vdi4670_molarMass[3];
    EXPECT_GT(mixed - unmixed, 0);
}

TEST(VDI4670, WaterDerivativesAgainstDifferences) {
    for (double T : {200.0, 240.0, 273.0, 273.3, 300.0, 373.15, 500.0}) {
        SCOPED_TRACE(T);
        const double d = 1e-4;
        double p = 0, dp = 0;
        vdi4670_MoistAir_saturationPartialWaterPressurePlusDer(&p, &dp, T);
        EXPECT_EQ(p, vdi4670_MoistAir_saturationPartialWaterPressure_T(T));
        EXPECT_NEAR(dp, central(vdi4670_MoistAir_saturationPartialWaterPressure_T, T, d), 1e-6 * dp);
        const double rate = 0.7;
        EXPECT_NEAR(der_vdi4670_MoistAir_saturationPartialWaterPressure_TpS(T, p, 0, rate), dp * rate, 1e-12 * dp);
        EXPECT_NEAR(der_vdi4670_MoistAir_specificEnthalpyOfEvaporation_T(T, rate),
                    rate * central(vdi4670_MoistAir_specificEnthalpyOfEvaporation_T, T, d), 1e-4);
        EXPECT_NEAR(der_vdi4670_MoistAir_specificEnthalpyOfSublimation_T(T, rate),
                    rate * central(vdi4670_MoistAir_specificEnthalpyOfSublimation_T, T, d), 1e-4);
    }
    // Null outputs are skipped.
    vdi4670_MoistAir_saturationPartialWaterPressurePlusDer(nullptr, nullptr, 300);
}

TEST(VDI4670, IndicesOutOfRange) {
    MessageCapture capture;
    for (int index : {-1, 9}) {
        EXPECT_EQ(vdi4670_isobaricMolarHeatCapacity(index, 300), -1e300);
        EXPECT_EQ(vdi4670_molarEnthalpy(index, 300), -1e300);
        EXPECT_EQ(vdi4670_specificEnthalpy(index, 300), -1e300);
        EXPECT_EQ(vdi4670_molarEntropy(index, 1e5, 300), -1e300);
        EXPECT_EQ(vdi4670_isobaricMolarHeatCapacity_Tr25(index, 300, 1, 1, 1), -1e300);
        EXPECT_EQ(vdi4670_molarEnthalpy_Tr25(index, 300, 1, 1, 1), -1e300);
        EXPECT_EQ(vdi4670_NASAMediumID(index), -1);
    }
    EXPECT_EQ(capture.count("is not a VDI 4670 medium (0 to 8)"), 14);
}

}  // namespace test_vdi4670
