// XTR gases (library word "VOVODEZO"): the WATER row against its check
// values, JANAF and the IAPWS saturation and sublimation pressures, the
// liquid correlations against thermodynamic identities, rates against central
// differences, the REFPROPCPPMODEL fit, and the refusal of rows without data.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "framework/NameLists.h"
#include "gas/Gas_XTR.h"
#include "liquid/PureLiquid.h"
#include "support/MessageCapture.h"
#include "zelmo/gas_xtr.h"

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

constexpr int kWaterRow = 7;
constexpr double kUnset = -1e300;
constexpr double kMWater = 0.018015268;

double central(const std::function<double(double)>& f, double x, double d) { return (f(x + d) - f(x - d)) / (2 * d); }

PureLiquidCalculation waterLiquid() {
    PureLiquidCalculation l{};
    l.index = kWaterRow;
    return l;
}

TEST(XtrWater, GasAndLiquidCheckValues) {
    GasPtr w = pureGas("VOVODEZO", "WATER");
    ASSERT_TRUE(w);
    EXPECT_NEAR(w->specificIsobaricHeatCapacity(w.get(), 298.15), 1864.70, 0.01);
    EXPECT_NEAR(w->thermalConductivity(w.get(), 373.15), 0.024158, 1e-6);
    EXPECT_NEAR(w->dynamicViscosity(w.get(), 373.15), 1.2330e-5, 1e-9);
    // JANAF: cp(H2O, 300 K) = 33.596 J/(mol K).
    EXPECT_NEAR(w->specificIsobaricHeatCapacity(w.get(), 300) * kMWater / 33.596, 1, 1e-3);

    const PureLiquidCalculation l = waterLiquid();
    EXPECT_NEAR(XTR_density_L(kWaterRow, 298.15), 996.723, 1e-3);
    EXPECT_NEAR(XTR_specificIsobaricHeatCapacity_L(&l, 298.15), 4186.72, 0.01);
    EXPECT_NEAR(XTR_thermalConductivity_L(&l, 298.15), 0.6054, 1e-4);
    EXPECT_NEAR(XTR_dynamicViscosity_L(&l, 298.15), 8.953e-4, 1e-7);
}

TEST(XtrWater, ReferenceStateAndInformation) {
    GasPtr w = pureGas("VOVODEZO", "WATER");
    ASSERT_TRUE(w);
    EXPECT_NEAR(w->specificEnthalpy(w.get(), 298.15), 0, 1e-8);
    EXPECT_NEAR(w->specificEntropy(w.get(), 101300, 298.15), 0, 1e-10);
    EXPECT_EQ(w->condensationKind, PGI_CAN_CONDENSE);
    EXPECT_EQ(w->T_freeze, 273.15);
    EXPECT_EQ(w->T_min, 64.7096);
    EXPECT_EQ(w->T_max, 3000);
    GasInfoStruct info;
    ASSERT_EQ(w->getInfoStruct(&info, w.get()), &info);
    EXPECT_STREQ(info.name, "WATER");
    EXPECT_STREQ(info.shortName, "Water");
    EXPECT_EQ(info.T_min_data, 252);
    EXPECT_EQ(info.T_max_data, 2015.165366);
    EXPECT_NE(std::string(info.remark).find("Wagner"), std::string::npos);
}

// Gas and liquid: dh/dT = cp, ds/dT = cp/T (liquid at saturation pressure,
// gas at fixed p), and the cp, density and transport rates, over the ranges.
TEST(XtrWater, IdentitiesAndRates) {
    GasPtr w = pureGas("VOVODEZO", "WATER");
    ASSERT_TRUE(w);
    PureLiquidCalculation l = waterLiquid();
    l.hOffset = 123;
    l.sOffset = -4;
    const PureGasCalculation* r = w.get();
    for (double T : {70.0, 180.0, 298.15, 500.0, 1200.0, 2900.0}) {
        const double cp = r->specificIsobaricHeatCapacity(r, T);
        EXPECT_NEAR(central([&](double t) { return r->specificEnthalpy(r, t); }, T, 1e-3), cp, 1e-6 * cp) << T;
        EXPECT_NEAR(central([&](double t) { return r->specificEntropy(r, 2e5, t); }, T, 1e-3), cp / T, 1e-6 * cp / T);
        EXPECT_NEAR(central([&](double t) { return r->specificIsobaricHeatCapacity(r, t); }, T, 1e-3),
                    r->der_specificIsobaricHeatCapacity(r, T), 1e-6 * cp);
        EXPECT_NEAR(central([&](double t) { return XTR_der1_specificIsobaricHeatCapacity_G(r, t); }, T, 1e-3),
                    XTR_der2_specificIsobaricHeatCapacity_G(r, T), 1e-6);
    }
    for (double T : {275.0, 298.15, 373.15, 450.0, 577.0, 620.0}) {
        const double cp = XTR_specificIsobaricHeatCapacity_L(&l, T);
        EXPECT_NEAR(central([&](double t) { return XTR_specificEnthalpy_L(&l, t); }, T, 1e-3), cp, 1e-6 * cp) << T;
        EXPECT_NEAR(central([&](double t) { return XTR_specificEntropy_L(&l, t); }, T, 1e-3), cp / T, 1e-6 * cp / T);
        EXPECT_NEAR(central([&](double t) { return XTR_specificIsobaricHeatCapacity_L(&l, t); }, T, 1e-3),
                    XTR_der_specificIsobaricHeatCapacity_L(&l, T), 1e-5);
        EXPECT_NEAR(central([&](double t) { return XTR_der_specificIsobaricHeatCapacity_L(&l, t); }, T, 1e-3),
                    XTR_der2_specificIsobaricHeatCapacity_L(&l, T), 1e-5);
        EXPECT_NEAR(central([&](double t) { return XTR_density_L(kWaterRow, t); }, T, 1e-3),
                    XTR_der_density_L(kWaterRow, T), 1e-6);
        EXPECT_NEAR(central([&](double t) { return XTR_der_density_L(kWaterRow, t); }, T, 1e-3),
                    XTR_der2_density_L(kWaterRow, T), 1e-6);
        EXPECT_NEAR(central([&](double t) { return XTR_thermalConductivity_L(&l, t); }, T, 1e-3),
                    XTR_der_thermalConductivity_L(&l, T), 1e-8);
        EXPECT_NEAR(central([&](double t) { return XTR_dynamicViscosity_L(&l, t); }, T, 1e-3),
                    XTR_der_dynamicViscosity_L(&l, T), 1e-10);
    }
    // Enthalpy of vaporization of the liquid table: the values at 273.15 and
    // 298.15 K; an offset does not move it.
    EXPECT_NEAR(XTR_specificEnthalpyOfEvaporation_L(&l, 273.15), 2500938.432, 1e-6);
    EXPECT_NEAR(XTR_specificEnthalpyOfEvaporation_L(&l, 298.15), 2441676.175, 1e-6);
}

// IAPWS check values (revised release on the pressure along the melting and
// sublimation curves, and the saturation-pressure equation of Wagner and
// Pruss): 611.657 Pa at the triple point, 101325 Pa at 373.1243 K, 22.064 MPa
// at the critical point, 8.947 Pa over ice at 230 K.
TEST(XtrWater, DetailedPressureIapwsValues) {
    GasPtr w = pureGas("VOVODEZO", "WATER", "IAPWSHYLANDWEXLER");
    ASSERT_TRUE(w);
    const PureGasCalculation* r = w.get();
    EXPECT_NEAR(r->vaporPressure(r, 273.16) / 611.657, 1, 1e-5);
    EXPECT_NEAR(r->vaporPressure(r, 373.1243) / 101325, 1, 1e-4);
    EXPECT_NEAR(r->vaporPressure(r, 647.096 - 1e-9) / 22.064e6, 1, 1e-6);
    EXPECT_EQ(r->vaporPressure(r, 647.096), 22.064e6);
    EXPECT_EQ(r->vaporPressure(r, 900), 22.064e6);
    EXPECT_NEAR(r->vaporPressure(r, 230) / 8.947, 1, 1e-3);
    ASSERT_TRUE(r->densitySolid);
    // Ice Ih near its melting point: 916.7 kg/m3 (IAPWS 2006 ice equation).
    EXPECT_NEAR(r->densitySolid(r, 273.15), 916.7, 0.5);
    EXPECT_NEAR(r->densityLiquid(r, 298.15), 997.05, 0.1);  // IAPWS-95: 997.047
    // The bundle equals the members.
    for (double T : {200.0, 250.0, 273.15, 300.0, 450.0, 640.0, 700.0}) expectCondensationOfMembers(r, T);
}

TEST(XtrWater, SaturationRatesAgainstDifferences) {
    for (const char* options : {"", "IAPWSHYLANDWEXLER"}) {
        GasPtr w = pureGas("VOVODEZO", "WATER", options);
        ASSERT_TRUE(w);
        const PureGasCalculation* r = w.get();
        // (not at the joints of the liquid enthalpy, 373.15 and 403.128 K)
        for (double T : {180.0, 230.0, 260.0, 273.0, 280.0, 330.0, 380.0, 420.0, 500.0, 600.0, 640.0}) {
            const double d = 1e-4;
            const double dp = central([&](double t) { return r->vaporPressure(r, t); }, T, d);
            EXPECT_NEAR(r->dVaporPressuredT(r, T), dp, 1e-6 * std::fabs(dp) + 1e-12) << options << " " << T;
            const double dh = central([&](double t) { return r->enthalpyOfVaporization(r, t); }, T, d);
            EXPECT_NEAR(r->dEnthalpyOfVaporizationdT(r, T), dh, 2e-3 * std::fabs(dh) + 0.05) << options << " " << T;
            const double ds = central([&](double t) { return r->enthalpyOfDesublimation(r, t); }, T, d);
            EXPECT_NEAR(r->dEnthalpyOfDesublimationdT(r, T), ds, 1e-4 * std::fabs(ds) + 0.05) << options << " " << T;
            const double dr = central([&](double t) { return r->densityLiquid(r, t); }, T, d);
            EXPECT_NEAR(r->ddensityLiquiddT(r, T), dr, 1e-6 * std::fabs(dr) + 1e-8) << options << " " << T;
        }
        if (r->densitySolid) {
            EXPECT_NEAR(r->ddensitySoliddT(r, 250), central([&](double t) { return r->densitySolid(r, t); }, 250, 1e-3),
                        1e-8);
        }
    }
}

TEST(XtrWater, SimplePressureContinuityAndCriticalPoint) {
    GasPtr w = pureGas("VOVODEZO", "WATER");
    ASSERT_TRUE(w);
    const PureGasCalculation* r = w.get();
    const double Tt = 273.16, pt = 611.654771;
    EXPECT_NEAR(r->vaporPressure(r, Tt), pt, 1e-9);
    EXPECT_NEAR(r->vaporPressure(r, std::nextafter(Tt, 0)), pt, 1e-9);
    EXPECT_EQ(r->vaporPressure(r, 647.096), 22.064e6);
    EXPECT_EQ(r->vaporPressure(r, 1000), 22.064e6);
    EXPECT_EQ(r->dVaporPressuredT(r, 647.096), 0);
    // Within 3 % of IAPWS at the normal boiling point.
    EXPECT_NEAR(r->vaporPressure(r, 373.1243) / 101325, 1, 3e-2);
    // The detailed enthalpy of vaporization at 273.15 K is the table value.
    GasPtr d = pureGas("VOVODEZO", "WATER", "IAPWSHYLANDWEXLER");
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->enthalpyOfVaporization(d.get(), 273.15), 2500938.43222825, 1e-6);
    for (double T : {250.0, 273.15, 300.0, 500.0}) expectCondensationOfMembers(r, T);
}

TEST(XtrWater, RefpropFit) {
    GasPtr w = pureGas("VOVODEZO", "WATER", "REFPROPCPPMODEL");
    ASSERT_TRUE(w);
    const PureGasCalculation* r = w.get();
    EXPECT_NEAR(r->specificIsobaricHeatCapacity(r, 300) * kMWater / 33.596, 1, 1e-3);  // JANAF
    for (double T : {20.0, 300.0, 1500.0}) {
        const double cp = r->specificIsobaricHeatCapacity(r, T);
        ASSERT_TRUE(std::isfinite(cp)) << T;
        EXPECT_NEAR(central([&](double t) { return r->specificEnthalpy(r, t); }, T, 1e-3), cp, 1e-6 * cp) << T;
        EXPECT_NEAR(central([&](double t) { return r->specificEntropy(r, 1e5, t); }, T, 1e-3), cp / T, 1e-6 * cp / T);
        double h = 0, c = 0;
        r->temperatureDependentProperties_T(&h, &c, r, T);
        EXPECT_EQ(h, r->specificEnthalpy(r, T));
        EXPECT_EQ(c, cp);
    }
}

TEST(XtrGases, RowsWithoutDataAndBadInputAreRefused) {
    MessageCapture capture;
    EXPECT_FALSE(pureGas("VOVODEZO", "NITROGEN"));
    EXPECT_TRUE(capture.contains("NITROGEN"));
    capture.clear();
    EXPECT_FALSE(pureGas("VOVODEZO", "WATER", "USELIQUIDMODEL"));
    EXPECT_TRUE(capture.contains("USELIQUIDMODEL"));
    EXPECT_FALSE(pureGas("VOVODEZO", "Water"));
    for (auto c : std::vector<std::pair<int, double>>{{0, 300}, {-1, 300}, {12, 300}, {kWaterRow, 0},
                                                      {kWaterRow, -5}, {kWaterRow, NAN}}) {
        capture.clear();
        EXPECT_EQ(XTR_density_L(c.first, c.second), kUnset) << c.first << " " << c.second;
        EXPECT_EQ(XTR_der_density_L(c.first, c.second), kUnset);
        EXPECT_EQ(XTR_der2_density_L(c.first, c.second), kUnset);
        EXPECT_GE(capture.messages().size(), 3u);
    }
    PureLiquidCalculation l{};
    l.index = 0;
    EXPECT_EQ(XTR_specificEnthalpyOfEvaporation_L(&l, 300), kUnset);
}

TEST(XtrGases, NameListsOfferOnlyWhatBuilds) {
    std::vector<std::string> names;
    for (const std::string& n : Vedur::allGasNames()) names.push_back(n);
    int xtr = 0;
    for (const std::string& n : names)
        if (n.rfind("VOVODEZO.", 0) == 0) {
            ++xtr;
            EXPECT_TRUE(pureGas("VOVODEZO", n.c_str() + 9)) << n;
        }
    EXPECT_GE(xtr, 1);
}

}  // namespace
