// XTR gases (library word "VOVODEZO"): the WATER row against its check
// values, JANAF and the IAPWS saturation and sublimation pressures, the
// refitted rows against the NASA tables, JANAF, published transport and
// saturated-liquid values, the liquid correlations of every row against
// thermodynamic identities, rates against central differences, the
// REFPROPCPPMODEL fit, and the refusal of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "framework/NameLists.h"
#include "gas/GasHumidity.h"
#include "gas/GasModel.h"
#include "gas/Gas_XTR.h"
#include "liquid/PureLiquid.h"
#include "substances/XTR.h"
#include "substances/XTRData.h"
#include "support/MessageCapture.h"
#include "zelmo/gas_data.h"
#include "zelmo/gas_xtr.h"

namespace test_xtr_gases {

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

TEST(XtrGases, BadInputIsRefused) {
    MessageCapture capture;
    EXPECT_FALSE(pureGas("VOVODEZO", "Water"));
    // Outside the table, and outside the liquid range 0.1 Tc to Tc.
    for (auto c : std::vector<std::pair<int, double>>{{0, 300}, {0, 12}, {-1, 300}, {12, 300}, {kWaterRow, 0},
                                                      {kWaterRow, -5}, {kWaterRow, NAN}, {kWaterRow, 648}}) {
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
    EXPECT_EQ(xtr, XTR_NumberOfMediums);
}

PureLiquidCalculation liquidOfRow(int row) {
    PureLiquidCalculation l{};
    l.index = row;
    return l;
}

const std::vector<int> kRefittedRows = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11};

// Every refitted row builds with the range 0.1 Tc to 3000 K, reference state 5
// (h = s = 0 at 298.15 K and 101300 Pa) and no condensation; its ideal-gas cp
// follows the NASA table of its species from the lower end of its fitted data
// (at least 300 K) to 3000 K.
TEST(XtrGases, RefittedRowsFollowTheNasaTables) {
    for (int row : kRefittedRows) {
        const XTRRow& x = SKS[row];
        SCOPED_TRACE(x.name);
        GasPtr g = pureGas("VOVODEZO", x.name);
        ASSERT_TRUE(g);
        const PureGasCalculation* r = g.get();
        EXPECT_DOUBLE_EQ(r->T_min, 0.1 * x.T_crit);
        EXPECT_EQ(r->T_max, 3000);
        EXPECT_EQ(r->condensationKind, PGI_IDEAL_GAS_ONLY);
        EXPECT_NEAR(r->specificEnthalpy(r, 298.15), 0, 1e-8);
        EXPECT_NEAR(r->specificEntropy(r, 101300, 298.15), 0, 1e-10);
        const int id = NASA_mediumID(x.nasaSpecies);
        ASSERT_GE(id, 0);
        const double T0 = std::max(300.0, x.block[XTR_BLOCK_CP_GAS].T_minData);
        for (double T = T0; T <= 3000; T += 50) {
            const double nasa = NASA_isobaricMolarHeatCapacity(id, T);
            EXPECT_NEAR(r->specificIsobaricHeatCapacity(r, T) * x.molarMass / nasa, 1, 5e-3) << T;
        }
        // Every block positive and finite over its whole validity range.
        const PureLiquidCalculation l = liquidOfRow(row);
        for (double T = r->T_min; T <= r->T_max; T *= 1.01) {
            EXPECT_GT(r->specificIsobaricHeatCapacity(r, T), 0) << T;
            EXPECT_GT(r->thermalConductivity(r, T), 0) << T;
            EXPECT_GT(r->dynamicViscosity(r, T), 0) << T;
            if (T < x.T_crit) {
                EXPECT_GT(XTR_density_L(row, T), 0) << T;
                EXPECT_GT(XTR_specificIsobaricHeatCapacity_L(&l, T), 0) << T;
                EXPECT_TRUE(std::isfinite(XTR_specificEnthalpy_L(&l, T))) << T;
                EXPECT_TRUE(std::isfinite(XTR_thermalConductivity_L(&l, T))) << T;
                EXPECT_TRUE(std::isfinite(XTR_dynamicViscosity_L(&l, T))) << T;
            }
        }
    }
}

// Published values: JANAF cp(300 K) [J/(mol K)]; dilute-gas viscosity of
// nitrogen (NASA TM-4647 fit) and air (Lemmon, Jacobsen 2004: 18.53 uPa s at
// 300 K); saturated-liquid densities at the normal boiling point [kg/m3] from
// the reference tables of the equations (Span et al. 2000, Schmidt and Wagner
// 1985, Tegeler et al. 1999, Setzmann and Wagner 1991, Leachman et al. 2009)
// and of carbon dioxide at 273.15 K (Span and Wagner 1996).
TEST(XtrGases, RefittedRowsAgainstPublishedValues) {
    struct Cp {
        const char* name;
        double cp;
    };
    for (const Cp& c : std::vector<Cp>{{"NITROGEN", 29.125}, {"OXYGEN", 29.385}, {"CARBON_DIOXIDE", 37.221},
                                       {"ARGON", 20.786}, {"CARBON_MONOXIDE", 29.142}, {"HYDROGEN", 28.849},
                                       {"METHANE", 35.765}}) {
        GasPtr g = pureGas("VOVODEZO", c.name);
        ASSERT_TRUE(g) << c.name;
        EXPECT_NEAR(g->specificIsobaricHeatCapacity(g.get(), 300) * g->molarMass / c.cp, 1, 3e-3) << c.name;
    }
    GasPtr n2 = pureGas("VOVODEZO", "NITROGEN"), air = pureGas("VOVODEZO", "DRYAIR");
    ASSERT_TRUE(n2 && air);
    EXPECT_NEAR(n2->dynamicViscosity(n2.get(), 300) / 1.7906e-5, 1, 0.02);
    EXPECT_NEAR(air->dynamicViscosity(air.get(), 300) / 1.853e-5, 1, 0.02);
    struct Liquid {
        int row;
        double T, rho;
    };
    for (const Liquid& c : std::vector<Liquid>{{0, 77.355, 806.08}, {1, 90.188, 1141.2}, {2, 87.302, 1395.4},
                                               {11, 111.667, 422.36}, {10, 20.369, 70.85}, {4, 273.15, 927.43}})
        EXPECT_NEAR(XTR_density_L(c.row, c.T) / c.rho, 1, 5e-3) << SKS[c.row].name;
}

// The liquid functions of every refitted row: dh/dT = cp, ds/dT = cp/T, and
// the density, cp and transport rates against central differences, from the
// triple point to 0.9 Tc; the enthalpy of vaporization exists only where the
// table has it.
TEST(XtrGases, LiquidIdentitiesOfEveryRow) {
    for (int row : kRefittedRows) {
        const XTRRow& x = SKS[row];
        SCOPED_TRACE(x.name);
        PureLiquidCalculation l = liquidOfRow(row);
        l.hOffset = -7;
        l.sOffset = 3;
        for (double T = x.T_triple; T <= 0.9 * x.T_crit; T += 0.1 * (0.9 * x.T_crit - x.T_triple)) {
            const double cp = XTR_specificIsobaricHeatCapacity_L(&l, T), d = 1e-4 * T;
            EXPECT_NEAR(central([&](double t) { return XTR_specificEnthalpy_L(&l, t); }, T, d), cp, 1e-6 * cp) << T;
            EXPECT_NEAR(central([&](double t) { return XTR_specificEntropy_L(&l, t); }, T, d), cp / T, 1e-6 * cp / T);
            EXPECT_NEAR(central([&](double t) { return XTR_specificIsobaricHeatCapacity_L(&l, t); }, T, d),
                        XTR_der_specificIsobaricHeatCapacity_L(&l, T), 1e-6 * cp);
            const double rho = XTR_density_L(row, T);
            EXPECT_NEAR(central([&](double t) { return XTR_density_L(row, t); }, T, d), XTR_der_density_L(row, T),
                        1e-7 * rho);
            EXPECT_NEAR(central([&](double t) { return XTR_der_density_L(row, t); }, T, d),
                        XTR_der2_density_L(row, T), 1e-5 * rho / T);
            const double lambda = XTR_thermalConductivity_L(&l, T), eta = XTR_dynamicViscosity_L(&l, T);
            EXPECT_NEAR(central([&](double t) { return XTR_thermalConductivity_L(&l, t); }, T, d),
                        XTR_der_thermalConductivity_L(&l, T), 1e-6 * lambda);
            EXPECT_NEAR(central([&](double t) { return XTR_dynamicViscosity_L(&l, t); }, T, d),
                        XTR_der_dynamicViscosity_L(&l, T), 1e-6 * eta);
            // A liquid is denser, more viscous and more conducting than its gas.
            GasPtr g = pureGas("VOVODEZO", x.name);
            ASSERT_TRUE(g);
            EXPECT_GT(eta, g->dynamicViscosity(g.get(), T));
            EXPECT_GT(lambda, g->thermalConductivity(g.get(), T));
        }
        const double hv = XTR_specificEnthalpyOfEvaporation_L(&l, 280);
        if (x.dh_vap_273 == 0)
            EXPECT_EQ(hv, kUnset);
        else
            EXPECT_GT(hv, 0);
    }
}

// METHANE has no REFPROPCPPMODEL fit: the option is ignored with a warning.
TEST(XtrGases, RefpropOptionOnMethaneIsIgnoredWithAWarning) {
    MessageCapture capture;
    GasPtr plain = pureGas("VOVODEZO", "METHANE");
    EXPECT_TRUE(capture.messages().empty());
    GasPtr option = pureGas("VOVODEZO", "METHANE", "REFPROPCPPMODEL");
    ASSERT_TRUE(plain && option);
    EXPECT_TRUE(capture.contains("REFPROPCPPMODEL is ignored for METHANE"));
    for (double T : {100.0, 298.15, 1500.0})
        EXPECT_EQ(option->specificIsobaricHeatCapacity(option.get(), T),
                  plain->specificIsobaricHeatCapacity(plain.get(), T));
    // Elsewhere the option switches to the fit (nitrogen: no warning).
    capture.clear();
    GasPtr n2 = pureGas("VOVODEZO", "NITROGEN", "REFPROPCPPMODEL");
    ASSERT_TRUE(n2);
    EXPECT_TRUE(capture.messages().empty());
    EXPECT_EQ(n2->specificIsobaricHeatCapacity, REFPROPCPPModel_cp);
}

}  // namespace

namespace {

// A liquid record of the XTR WATER row (what the liquid subsystem builds for
// VOVODEZO.WATER), made here so the gas members can be checked on their own.
PureLiquidCalculation* handMadeWaterLiquid() {
    PureLiquidCalculation* l = createPureLiquid();
    l->index = kWaterRow;
    l->T_min = 273.15;
    l->T_max = 577.0;
    l->h = XTR_specificEnthalpy_L;
    l->cp = XTR_specificIsobaricHeatCapacity_L;
    l->s = XTR_specificEntropy_L;
    l->delta_hv = XTR_specificEnthalpyOfEvaporation_L;
    return l;
}

TEST(XtrWater, LiquidModelVariantMembers) {
    GasPtr w = pureGas("VOVODEZO", "WATER");
    ASSERT_TRUE(w);
    PureGasCalculation* r = w.get();
    PGI_XTR_useLiquidModel(r, handMadeWaterLiquid());
    r->SetReferenceState(5, r, nullptr);
    EXPECT_EQ(r->condensationKind, PGI_CAN_CONDENSE);
    EXPECT_EQ(r->T_freeze, 273.15);
    EXPECT_NEAR(r->specificEnthalpy(r, 298.15), 0, 1e-8);
    // The liquid took the state first: its offsets are those the state gives it.
    PureLiquidCalculation* expected = handMadeWaterLiquid();
    PLI_SetReferenceState(5, expected, nullptr);
    EXPECT_EQ(r->liquidModel->hOffset, expected->hOffset);
    EXPECT_EQ(r->liquidModel->sOffset, expected->sOffset);
    PureLiquidCalculation_Release(expected);
    // The table value at 273.15 K; elsewhere dh_vap/dT = cp_gas - cp_liquid.
    EXPECT_NEAR(r->enthalpyOfVaporization(r, 273.15), 2500938.432, 1e-6);
    for (double T : {280.0, 330.0, 420.0, 560.0}) {
        const double d = r->dEnthalpyOfVaporizationdT(r, T);
        EXPECT_NEAR(central([&](double t) { return r->enthalpyOfVaporization(r, t); }, T, 1e-3), d, 1e-5 * std::fabs(d));
        EXPECT_NEAR(d, r->specificIsobaricHeatCapacity(r, T) - XTR_specificIsobaricHeatCapacity_L(r->liquidModel, T),
                    1e-9);
    }
    // Outside the liquid's range: the value at the range end, no slope.
    EXPECT_EQ(r->enthalpyOfVaporization(r, 200), r->enthalpyOfVaporization(r, 273.15));
    EXPECT_EQ(r->enthalpyOfVaporization(r, 700), r->enthalpyOfVaporization(r, 577));
    EXPECT_EQ(r->dEnthalpyOfVaporizationdT(r, 200), 0);
    EXPECT_EQ(r->dEnthalpyOfVaporizationdT(r, 700), 0);
    // The saturation pressure of the simple variant.
    EXPECT_EQ(r->vaporPressure(r, 300), PGI_XTR_Water_vaporPressure(r, 300));
    // The record releases its liquid (the leak checker sees it otherwise).
}

// Through the constructor: the liquid model of the liquid subsystem.
TEST(XtrWater, LiquidModelOptionBuildsTheXtrLiquid) {
    MessageCapture capture;
    GasPtr w = pureGas("VOVODEZO", "WATER", "USELIQUIDMODEL");
    ASSERT_TRUE(w) << (capture.texts().empty() ? "" : capture.texts()[0]);
    ASSERT_TRUE(w->liquidModel);
    EXPECT_NEAR(w->enthalpyOfVaporization(w.get(), 273.15), 2500938.432, 1);
    EXPECT_NEAR(w->specificEnthalpy(w.get(), 298.15), 0, 1e-8);
}

}  // namespace

namespace {

// Moist air of the XTR data set: IAPWS water and the refitted dry air build
// without an error message, and the saturation humidity ratio at 20 degC and
// 101325 Pa is the ASHRAE value 0.014758 (ASHRAE Handbook Fundamentals,
// psychrometric table) within 0.6 %.
TEST(XtrMoistAir, BuildsQuietlyAndSaturatesLikeAshrae) {
    MessageCapture capture;
    ModelPtr m = model("VOVODEZO.MOISTAIR", 1, {0.01});
    ASSERT_TRUE(m);
    EXPECT_TRUE(capture.messages().empty());
    ObjectPtr o = object(m.get());
    EXPECT_NEAR(Gas_computeSaturationHumRatio_pTxidg(nullptr, o.get(), m.get(), 101325, 293.15) / 0.014758, 1,
                6e-3);
    // Water in reference state 2, dry air in its default state 5: h = 0 at
    // 298.15 K for the dry air.
    EXPECT_EQ(m->pureGases[1]->referenceState, 5);
    EXPECT_NEAR(m->pureGases[1]->specificEnthalpy(m->pureGases[1], 298.15), 0, 1e-8);
    EXPECT_EQ(m->pureGases[0]->referenceState, 2);
}

}  // namespace

namespace {

// A mixture of refitted rows over its whole range: T(h(T)) = T in shuffled
// order on one object (each search starts from the last temperature) and on
// fresh objects; the information record names the refit.
TEST(XtrGases, MixtureEnthalpyRoundTripsOverTheRange) {
    ModelPtr m = model("VOVODEZO.NITROGEN|VOVODEZO.OXYGEN|VOVODEZO.ARGON|VOVODEZO.CARBON_DIOXIDE|VOVODEZO.METHANE",
                       0, {0.6, 0.15, 0.1, 0.1});
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->T_min, 0.1 * 304.1282);
    EXPECT_EQ(m->T_max, 3000);
    std::vector<double> temperatures;
    for (double T = m->T_min; T <= 3000; T *= 1.07) temperatures.push_back(T);
    temperatures.push_back(3000);
    std::mt19937 random(45);
    std::shuffle(temperatures.begin(), temperatures.end(), random);
    ObjectPtr shared = object(m.get());
    const double xi[] = {0.6, 0.15, 0.1, 0.1};
    for (double T : temperatures) {
        ObjectPtr fresh = object(m.get());
        m->setState_pTxi(xi, fresh.get(), m.get(), 1e5, T);
        const double h = fresh->h;
        for (GasCache* o : {shared.get(), fresh.get()}) {
            m->setState_phxi(xi, o, m.get(), 1e5, h);
            EXPECT_EQ(o->cacheLevel, GAS_CACHE_STATE);
            EXPECT_NEAR(o->T, T, 1e-7 * T);
        }
    }
    GasInfoStruct info;
    GasPtr n2 = pureGas("VOVODEZO", "NITROGEN");
    ASSERT_TRUE(n2 && n2->getInfoStruct(&info, n2.get()));
    EXPECT_NE(std::string(info.remark).find("Span"), std::string::npos);
    EXPECT_NE(std::string(info.literature).find("refitted"), std::string::npos);
    EXPECT_GT(info.T_min_data, 63);
    EXPECT_LT(info.T_max_data, 3000);
}

}  // namespace

namespace {

// The dilute-gas transport of every refitted row rises with T from the triple
// point to 3000 K, beyond the end of its data about as kinetic theory has it
// (between T^0.4 and T^1.2 from 2000 to 3000 K).
TEST(XtrGases, GasTransportRisesOverTheWholeRange) {
    for (int row : kRefittedRows) {
        const XTRRow& x = SKS[row];
        SCOPED_TRACE(x.name);
        GasPtr g = pureGas("VOVODEZO", x.name);
        ASSERT_TRUE(g);
        const PureGasCalculation* r = g.get();
        double lambda = 0, eta = 0;
        for (double T = x.T_triple; T <= 3000; T *= 1.02) {
            EXPECT_GT(r->thermalConductivity(r, T), lambda) << T;
            EXPECT_GT(r->dynamicViscosity(r, T), eta) << T;
            lambda = r->thermalConductivity(r, T);
            eta = r->dynamicViscosity(r, T);
        }
        for (auto f : {r->thermalConductivity, r->dynamicViscosity}) {
            const double exponent = std::log(f(r, 3000) / f(r, 2000)) / std::log(1.5);
            EXPECT_GT(exponent, 0.4);
            EXPECT_LT(exponent, 1.2);
        }
    }
}

}  // namespace

}  // namespace test_xtr_gases
