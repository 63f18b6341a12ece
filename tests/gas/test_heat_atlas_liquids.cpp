// Heat-atlas liquids over their whole range: every row with a liquid density
// physical at 200 temperatures of its range, the rows the library's
// Helmholtz database also holds against those reference equations (saturated
// liquid density, heat capacity and, where the fluid's transport model is
// published, viscosity and conductivity), with one exception table that must
// equal the list of docs/gas-data.md, and the narrowed range as the liquid
// reports it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "framework/NameLists.h"
#include "helmholtz/HelmholtzDatabase.h"
#include "substances/VDIWA.h"
#include "support/MessageCapture.h"
#include "zelmo/liquid.h"
#include "zelmo/vle_functions.h"

namespace test_heat_atlas_liquids {

using gas_test::cells;
using gas_test::Deviations;
using gas_test::expectDocumented;
using gas_test::heatAtlasCasNumbers;
using zelmo_test::MessageCapture;

namespace {

bool hasLiquid(int i) { return A_density_liq[i] != 0; }

std::vector<double> liquidGrid(int i, int n) {
    std::vector<double> grid;
    const double lo = VDIWA_Tmin_liq[i], hi = VDIWA_Tmax_liq[i];
    for (int k = 0; k + 1 < n; ++k) grid.push_back(lo + (hi - lo) * k / (n - 1));
    grid.push_back(hi);  // exactly, not a rounding step beyond
    return grid;
}

// Whether the Helmholtz fluid's viscosity and conductivity models are
// published ones (not predictive estimates, not missing), from the table of
// docs/helmholtz-database.md.
std::map<std::string, std::pair<bool, bool>> publishedTransport() {
    std::ifstream in(std::string(ZELMO_SOURCE_DIR) + "/docs/helmholtz-database.md");
    std::map<std::string, std::pair<bool, bool>> out;
    std::string line;
    bool inTable = false;
    auto published = [](const std::string& text) {
        return !text.empty() && text.find("estimate") == std::string::npos && text.rfind("none", 0) != 0;
    };
    while (std::getline(in, line)) {
        if (line.rfind("| fluid | viscosity | thermal conductivity |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        if (line.rfind("|", 0) != 0) break;
        const std::vector<std::string> c = cells(line);
        if (c.size() >= 3 && c[0] != "---") out[c[0]] = {published(c[1]), published(c[2])};
    }
    return out;
}

// Temperatures of a comparison: n evenly from 0.45 to 0.8 Tc, or over the
// part of it within the row's liquid range (its ends included); none where
// the two do not overlap.
std::vector<double> comparisonTemperatures(int i, int n) {
    const double Tc = _criticalTemperature[i];
    const double lo = std::max(0.45 * Tc, VDIWA_Tmin_liq[i]), hi = std::min(0.8 * Tc, VDIWA_Tmax_liq[i]);
    std::vector<double> out;
    if (!(lo < hi)) return out;
    for (int k = 0; k + 1 < n; ++k) out.push_back(lo + (hi - lo) * k / (n - 1));
    out.push_back(hi);
    return out;
}

}  // namespace

TEST(HeatAtlasLiquids, PhysicalOverTheWholeRange) {
    int rows = 0;
    std::set<std::string> withoutViscosity;
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        if (!hasLiquid(i)) continue;
        SCOPED_TRACE(capitalVDIWAMediumNames[i]);
        ASSERT_LT(VDIWA_Tmin_liq[i], VDIWA_Tmax_liq[i]);
        const bool cp = A_isobaricSpecificHeatCapacity_liq[i] != 0, lambda = A_thermalConductivity_liq[i] != 0,
                   eta = A_dynViscosity_liq[i] != 0;
        if (!eta) withoutViscosity.insert(capitalVDIWAMediumNames[i]);
        double rho0 = 1e300, eta0 = 1e300;
        std::vector<double> grid = liquidGrid(i, 200);
        for (size_t k = 0, n = grid.size(); k + 1 < n; ++k) grid.push_back(0.5 * (grid[k] + grid[k + 1]));
        std::sort(grid.begin(), grid.end());
        for (double T : grid) {
            const double rho = VDIWA_density_liq(i, T);
            ASSERT_GT(rho, 0) << T;
            ASSERT_LT(rho, rho0) << T;
            rho0 = rho;
            if (cp) {
                ASSERT_GT(VDIWA_isobaricSpecificHeatCapacity_liq(i, T), 0) << T;
            }
            if (lambda) {
                ASSERT_GT(VDIWA_thermalConductivity_liq(i, T), 0) << T;
            }
            if (eta) {
                const double e = VDIWA_dynViscosity_liq(i, T);
                ASSERT_GT(e, 0) << T;
                ASSERT_LT(e, eta0) << T;
                eta0 = e;
            }
        }
        ++rows;
    }
    EXPECT_EQ(rows, 269);
    // XENON as the library's description has it; SULFUR: no compilation
    // holds a liquid viscosity.
    EXPECT_EQ(withoutViscosity, (std::set<std::string>{"XENON", "SULFUR"}));
}

// A liquid without viscosity or conductivity data gives -1 for them and the
// Prandtl number, each with a message naming the missing datum, and these are
// exactly the liquids named here; a row that is no liquid (no liquid heat
// capacity) says so when asked for.
TEST(HeatAtlasLiquids, MissingDataAreNamed) {
    std::set<std::string> withoutEta, withoutLambda;
    std::map<std::string, std::string> noLiquid;  // name: what is missing
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        if (A_isobaricSpecificHeatCapacity_liq[i] == 0) {
            noLiquid[capitalVDIWAMediumNames[i]] =
                hasLiquid(i) ? "liquid heat capacity" : "liquid density and no liquid heat capacity";
            continue;
        }
        if (!hasLiquid(i)) continue;
        if (A_dynViscosity_liq[i] == 0) withoutEta.insert(capitalVDIWAMediumNames[i]);
        if (VDIWA_thermalConductivity_liq(i, 0.5 * (VDIWA_Tmin_liq[i] + VDIWA_Tmax_liq[i])) == -1)
            withoutLambda.insert(capitalVDIWAMediumNames[i]);
    }
    EXPECT_EQ(withoutEta, (std::set<std::string>{"XENON"}));
    EXPECT_EQ(withoutLambda, (std::set<std::string>{"NITROUS OXIDE"}));
    EXPECT_EQ(noLiquid.size(), 65u);  // 6 of them have no liquid density either
    for (const char* name : {"XENON", "NITROUS OXIDE"}) {
        SCOPED_TRACE(name);
        const int i = Gb_peldVDIWAMediumExists(name);
        const bool eta = A_dynViscosity_liq[i] == 0;
        MessageCapture capture;
        void* liquid = Vedur_Liquid_createExternalObject((std::string("VDIWA.") + name).c_str(), 1, nullptr, 1, "gap");
        ASSERT_NE(liquid, nullptr);
        const double T = 0.5 * (VDIWA_Tmin_liq[i] + VDIWA_Tmax_liq[i]);
        EXPECT_EQ(Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(T, nullptr, liquid) == -1, eta);
        EXPECT_EQ(Vedur_LiquidObjectFunctions_thermalConductivity_Txi(T, nullptr, liquid) == -1, !eta);
        EXPECT_EQ(Vedur_LiquidObjectFunctions_prandtlNumber_Txi(T, nullptr, liquid), -1);
        // Said by each call that needs the missing datum (the property and the Prandtl number).
        EXPECT_EQ(capture.count(std::string(name) + " has no liquid " + (eta ? "viscosity" : "conductivity") +
                                " there. The result is -1 (the medium cannot provide this value)."),
                  2);
        EXPECT_EQ(capture.texts().size(), 2u);
        Vedur_Liquid_destroyExternalObject(liquid);
    }
    for (const auto& [name, missing] : noLiquid) {
        SCOPED_TRACE(name);
        MessageCapture capture;
        EXPECT_EQ(Vedur_Liquid_createExternalObject(("VDIWA." + name).c_str(), 1, nullptr, 1, "none"), nullptr);
        EXPECT_EQ(capture.count("VDIWA." + name + " is no liquid: the heat-atlas data have no " + missing + " for it."),
                  1);
    }
}

TEST(HeatAtlasLiquids, AgainstTheHelmholtzFluidsOfTheSameSubstance) {
    MessageCapture capture;
    const std::vector<std::string> cas = heatAtlasCasNumbers();
    ASSERT_EQ(cas.size(), 275u);
    const std::map<std::string, std::pair<bool, bool>> transport = publishedTransport();
    ASSERT_GT(transport.size(), 70u);
    struct Bound {
        const char* name;
        double tolerance;
    };
    const Bound bounds[] = {{"density", 0.02}, {"cp", 0.05}, {"conductivity", 0.10}, {"viscosity", 0.15}};
    Deviations deviations;
    int matched = 0;
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        const Vedur::Helmholtz::HelmholtzCoefficients* fluid = nullptr;
        for (int k = 0; k < Vedur::Helmholtz::helmholtzDatabase_size; ++k) {
            const auto& row = Vedur::Helmholtz::helmholtzDatabase[k];
            if (row.CASnumber && cas[i] == row.CASnumber) {
                fluid = &row;
                break;
            }
        }
        if (!fluid || !hasLiquid(i)) continue;
        ++matched;
        const std::string name = std::string("VEDUR.") + fluid->fluidName, row = capitalVDIWAMediumNames[i];
        const auto models = transport.count(fluid->fluidName) ? transport.at(fluid->fluidName)
                                                                : std::make_pair(false, false);
        for (double T : comparisonTemperatures(i, 41)) {
            const double d = Vedur_VLEFluidFunctions_bubbleDensity_Txi(T, nullptr, name.c_str(), 1);
            if (!(d > 0)) continue;  // outside the reference equation's range
            const double reference[] = {
                d, Vedur_VLEFluidFunctions_specificIsobaricHeatCapacity_dTxi(d, T, nullptr, name.c_str(), 1),
                models.second ? Vedur_VLEFluidFunctions_thermalConductivity_dTxi(d, T, nullptr, name.c_str(), 1) : -1,
                models.first ? Vedur_VLEFluidFunctions_dynamicViscosity_dTxi(d, T, nullptr, name.c_str(), 1) : -1};
            const double value[] = {VDIWA_density_liq(i, T),
                                    A_isobaricSpecificHeatCapacity_liq[i] != 0
                                        ? VDIWA_isobaricSpecificHeatCapacity_liq(i, T)
                                        : -1,
                                    VDIWA_thermalConductivity_liq(i, T), VDIWA_dynViscosity_liq(i, T)};
            for (int p = 0; p < 4; ++p)
                if (reference[p] > 0 && value[p] > 0)
                    deviations.add(row + "|" + bounds[p].name, T, value[p] / reference[p] - 1, bounds[p].tolerance);
        }
    }
    EXPECT_EQ(matched, 39);
    EXPECT_GT(deviations.compared.size(), 80u);
    expectDocumented(deviations, "heat-atlas liquid exceptions");
}

// The rows without a Helmholtz fluid of the library against the saturated
// liquid of published reference equations of state
// (data/published/gas/saturated-liquids.csv): density within 2 %, heat
// capacity within 5 % (10 % against the short equation of cyclopropane, whose
// heat capacity its authors give to about 5 %), every deviation beyond
// documented.
TEST(HeatAtlasLiquids, AgainstPublishedEquationsOfState) {
    std::ifstream in(std::string(ZELMO_SOURCE_DIR) + "/data/published/gas/saturated-liquids.csv");
    ASSERT_TRUE(in.good());
    const std::vector<std::string> cas = heatAtlasCasNumbers();
    std::string line;
    std::getline(in, line);  // header
    Deviations deviations;
    int points = 0;
    std::set<std::string> rows;
    while (std::getline(in, line)) {
        std::stringstream s(line);
        std::string substance, number, T_text, rho_text, cp_text;
        std::getline(s, substance, ',');
        std::getline(s, number, ',');
        std::getline(s, T_text, ',');
        std::getline(s, rho_text, ',');
        std::getline(s, cp_text, ',');
        const double T = std::stod(T_text), rho = std::stod(rho_text), cp = std::stod(cp_text);
        for (int i = 0; i < VDIWA_COUNT; ++i) {
            if (cas[i] != number || !hasLiquid(i)) continue;
            if (T < VDIWA_Tmin_liq[i] || T > VDIWA_Tmax_liq[i]) continue;
            const std::string row = capitalVDIWAMediumNames[i];
            rows.insert(row);
            ++points;
            deviations.add(row + "|density", T, VDIWA_density_liq(i, T) / rho - 1, 0.02);
            if (A_isobaricSpecificHeatCapacity_liq[i] != 0)
                deviations.add(row + "|cp", T, VDIWA_isobaricSpecificHeatCapacity_liq(i, T) / cp - 1,
                               substance == "CycloPropane" ? 0.10 : 0.05);
        }
    }
    EXPECT_GE(rows.size(), 21u);
    EXPECT_TRUE(rows.count("CYCLOPROPANE"));
    EXPECT_GT(points, 100);
    expectDocumented(deviations, "heat-atlas liquid exceptions against published equations of state");
}

// Viscosity and conductivity of the saturated liquid against published
// transport models (data/published/gas/saturated-liquid-transport.csv) at
// their temperatures inside each row's liquid range: within 15 % and 10 % of
// the reference correlations of n-pentane and n-hexane (as against the
// Helmholtz fluids' published models above), within 35 % and 30 % of the
// extended corresponding-states estimates of R14, R22 and R143a (those
// bounds widened by the estimates' own 20 %); every deviation beyond
// documented.
TEST(HeatAtlasLiquids, AgainstPublishedTransportModels) {
    std::ifstream in(std::string(ZELMO_SOURCE_DIR) + "/data/published/gas/saturated-liquid-transport.csv");
    ASSERT_TRUE(in.good());
    const std::vector<std::string> cas = heatAtlasCasNumbers();
    std::string line;
    std::getline(in, line);  // header
    Deviations deviations;
    std::set<std::string> rows;
    while (std::getline(in, line)) {
        std::stringstream s(line);
        std::string substance, number, T_text, eta_text, lambda_text, model;
        for (std::string* field : {&substance, &number, &T_text, &eta_text, &lambda_text}) std::getline(s, *field, ',');
        std::getline(s, model);
        const bool estimate = model.find("corresponding states") != std::string::npos;
        const double T = std::stod(T_text), eta = std::stod(eta_text), lambda = std::stod(lambda_text);
        for (int i = 0; i < VDIWA_COUNT; ++i) {
            if (cas[i] != number || !hasLiquid(i)) continue;
            if (T < VDIWA_Tmin_liq[i] || T > VDIWA_Tmax_liq[i]) continue;
            const std::string row = capitalVDIWAMediumNames[i];
            rows.insert(row);
            deviations.add(row + "|viscosity", T, VDIWA_dynViscosity_liq(i, T) / eta - 1, estimate ? 0.35 : 0.15);
            deviations.add(row + "|conductivity", T, VDIWA_thermalConductivity_liq(i, T) / lambda - 1,
                           estimate ? 0.30 : 0.10);
        }
    }
    EXPECT_EQ(rows, (std::set<std::string>{"PENTANE", "HEXANE", "TETRAFLUOROMETHANE", "CHLORODIFLUOROMETHANE",
                                           "1,1,1-TRIFLUOROETHANE"}));
    expectDocumented(deviations, "heat-atlas liquid exceptions against published transport models");
}

// A narrowed row reports its range, and the liquid model warns beyond it
// (the liquid's range ends at 0.8 Tc at most).
TEST(HeatAtlasLiquids, TheLiquidReportsItsRange) {
    for (const char* name : {"VDIWA.METHOXYMETHANE", "VDIWA.PROPANE", "VDIWA.WATER"}) {
        SCOPED_TRACE(name);
        const int i = Gb_peldVDIWAMediumExists(name + 6);
        ASSERT_GE(i, 0);
        LiquidInfoRecord info{};
        ASSERT_NE(Vedur_getLiquidInformation_name(&info, name), nullptr);
        // The liquid range, up to 0.8 Tc (the row's range as data range).
        EXPECT_EQ(info.T_min, VDIWA_Tmin_liq[i]);
        EXPECT_EQ(info.T_max, std::fmin(VDIWA_Tmax_liq[i], 0.8 * _criticalTemperature[i]));
        EXPECT_EQ(info.T_data_max, VDIWA_Tmax_liq[i]);
        MessageCapture capture;
        void* liquid = Vedur_Liquid_createExternalObject(name, 1, nullptr, 1, "range");
        ASSERT_NE(liquid, nullptr);
        EXPECT_GT(Vedur_LiquidObjectFunctions_density_Txi(0.5 * (info.T_min + info.T_max), nullptr, liquid), 0);
        EXPECT_FALSE(capture.contains("is above the range"));
        Vedur_LiquidObjectFunctions_density_Txi(info.T_max + 1, nullptr, liquid);
        EXPECT_TRUE(capture.contains("is above the range"));
        Vedur_Liquid_destroyExternalObject(liquid);
    }
}

}  // namespace test_heat_atlas_liquids
