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

using gas_test::heatAtlasCasNumbers;
using zelmo_test::MessageCapture;

namespace {

bool hasLiquid(int i) { return A_density_liq[i] != 0; }

std::vector<double> liquidGrid(int i, int n) {
    std::vector<double> grid;
    const double lo = VDIWA_Tmin_liq[i], hi = VDIWA_Tmax_liq[i];
    for (int k = 0; k < n; ++k) grid.push_back(lo + (hi - lo) * k / (n - 1));
    return grid;
}

std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    std::string cell;
    std::getline(s, cell, '|');
    while (std::getline(s, cell, '|')) {
        const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
        out.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    }
    return out;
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

// The documented exceptions: "row name|property" from the table between the
// markers of docs/gas-data.md.
std::set<std::string> documentedExceptions() {
    std::ifstream in(std::string(ZELMO_SOURCE_DIR) + "/docs/gas-data.md");
    std::set<std::string> out;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.find("<!-- heat-atlas liquid exceptions -->") != std::string::npos) inTable = true;
        if (line.find("<!-- end of heat-atlas liquid exceptions -->") != std::string::npos) break;
        if (!inTable || line.rfind("| ", 0) != 0) continue;
        const std::vector<std::string> c = cells(line);
        if (c.size() >= 3 && c[0] != "row" && c[0].find("---") == std::string::npos) out.insert(c[1] + "|" + c[2]);
    }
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
        for (double T : liquidGrid(i, 200)) {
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
    std::set<std::string> failures, compared;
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
        const double Tc = _criticalTemperature[i];
        for (int k = 0; k < 5; ++k) {
            const double T = Tc * (0.45 + 0.35 * k / 4);
            if (T < VDIWA_Tmin_liq[i] || T > VDIWA_Tmax_liq[i]) continue;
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
            for (int p = 0; p < 4; ++p) {
                if (!(reference[p] > 0) || !(value[p] > 0)) continue;
                const std::string key = row + "|" + bounds[p].name;
                compared.insert(key);
                const double deviation = value[p] / reference[p] - 1;
                if (std::fabs(deviation) > bounds[p].tolerance) {
                    if (!failures.count(key))
                        std::printf("%s (%s) %s at %.1f K: %+.1f %%\n", row.c_str(), fluid->fluidName,
                                    bounds[p].name, T, 100 * deviation);
                    failures.insert(key);
                }
            }
        }
    }
    EXPECT_EQ(matched, 39);
    EXPECT_GT(compared.size(), 80u);
    // Every deviation beyond its bound is a documented exception, and every
    // documented exception still deviates.
    EXPECT_EQ(failures, documentedExceptions());
}

// A narrowed row reports its range, and the liquid model warns beyond it.
TEST(HeatAtlasLiquids, TheLiquidReportsItsRange) {
    for (const char* name : {"VDIWA.METHOXYMETHANE", "VDIWA.PROPANE", "VDIWA.WATER"}) {
        SCOPED_TRACE(name);
        const int i = Gb_peldVDIWAMediumExists(name + 6);
        ASSERT_GE(i, 0);
        LiquidInfoRecord info{};
        ASSERT_NE(Vedur_getLiquidInformation_name(&info, name), nullptr);
        EXPECT_EQ(info.T_min, VDIWA_Tmin_liq[i]);
        EXPECT_EQ(info.T_max, VDIWA_Tmax_liq[i]);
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
