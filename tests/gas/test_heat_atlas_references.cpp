// The gas correlations of every heat-atlas row against references published
// independently of the compilations the rows come from: the ideal-gas heat
// capacity against the NASA Glenn polynomials, the JANAF tables and the ideal
// part of the reference equations of state of the library's Helmholtz
// fluids (same CAS number); the dilute-gas viscosity and conductivity against
// the NASA transport fits. Every deviation beyond its bound is listed with its
// largest value in docs/gas-data.md, and every listed one still deviates.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "helmholtz/HelmholtzDatabase.h"
#include "substances/VDIWA.h"
#include "support/JSONText.h"
#include "support/MessageCapture.h"
#include "zelmo/gas_data.h"
#include "zelmo/vle_functions.h"

namespace test_heat_atlas_references {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

constexpr double kCpBound = 0.02;          // ideal-gas heat capacity
constexpr double kViscosityBound = 0.05;   // dilute-gas viscosity
constexpr double kConductivityBound = 0.10;  // dilute-gas conductivity

bool hasGasCp(int i) { return A_isobaricSpecificHeatCapacity_gas[i] != 0; }

// Molar ideal-gas heat capacity of a row, J/(mol K).
double rowCp(int i, double T) { return VDIWA_isobaricSpecificHeatCapacity_gas_ideal(i, T) * _molarMass[i] / 1000; }

// n temperatures from lo to hi, both included.
std::vector<double> span(double lo, double hi, int n = 41) {
    std::vector<double> out;
    for (int k = 0; k + 1 < n; ++k) out.push_back(lo + (hi - lo) * k / (n - 1));
    out.push_back(hi);
    return out;
}

// The NASA transport fits of trans.inp by upper-case species name (the part
// before a comma).
std::map<std::string, NasaFit> nasaTransportFits() {
    std::map<std::string, NasaFit> fits;
    for (const auto& [name, fit] : readTransInp()) {
        std::string key = name.substr(0, name.find(','));
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        fits.emplace(key, fit);
    }
    return fits;
}


}  // namespace

// Within 2 % of each reference over the part of the row's gas range the
// reference covers: the NASA Glenn polynomials (the row's formula as NASA
// identifier, a gas), the JANAF tables (CAS number, at their tabulated
// temperatures) and the ideal part of the library's reference equations of
// state (CAS number, within the equation's range; cp at a density of
// 1e-10 kg/m3, below the saturated vapour's at every compared temperature).
TEST(HeatAtlasReferences, IdealGasHeatCapacity) {
    const std::vector<std::string> cas = heatAtlasCasNumbers();
    ASSERT_EQ(cas.size(), 275u);
    const rapidjson::Document janaf = zelmo_test::parsedJSONFile(
        std::string(ZELMO_SOURCE_DIR) + "/data/published/gas/chemicals/Heat Capacity/JANAF_1998_gas_Cp.json");
    ASSERT_TRUE(janaf.IsObject());
    Deviations deviations;
    std::map<std::string, int> rowsPerReference;
    int withoutReference = 0;
    MessageCapture capture;
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        if (!hasGasCp(i)) continue;
        const std::string name = capitalVDIWAMediumNames[i];
        const double lo = VDIWA_Tmin_gas[i], hi = VDIWA_Tmax_gas[i];
        int references = 0;
        const int id = NASA_mediumID(VDIWANASAMediumNames[i]);
        if (id >= 0 && NASA_gas(id) == 0) {
            const double a = std::max(lo, NASA_T_min(id)), b = std::min(hi, NASA_T_max(id));
            if (a < b) {
                ++references, ++rowsPerReference["NASA"];
                for (double T : span(a, b))
                    deviations.add(name + "|cp, NASA", T, rowCp(i, T) / NASA_isobaricMolarHeatCapacity(id, T) - 1,
                                   kCpBound);
            }
        }
        // JANAF files bromine, Br2, under 7726-95-6; the number of the 2010
        // tables, 10097-32-2, is its atomic bromine.
        const std::string janafCas = name == "BROMINE" ? "7726-95-6" : cas[i];
        if (janaf.HasMember(janafCas.c_str())) {
            const auto& table = janaf[janafCas.c_str()];
            bool compared = false;
            for (rapidjson::SizeType k = 0; k < table[0].Size(); ++k) {
                const double T = table[0][k].GetDouble(), cp = table[1][k].GetDouble();
                if (!(T >= lo && T <= hi && cp > 0)) continue;
                deviations.add(name + "|cp, JANAF", T, rowCp(i, T) / cp - 1, kCpBound);
                compared = true;
            }
            if (compared) ++references, ++rowsPerReference["JANAF"];
        }
        if (const auto* fluid = helmholtzFluid(cas[i])) {
            const std::string medium = std::string("VEDUR.") + fluid->fluidName;
            const auto* eos = fluid->EOSArray[0];
            const double a = std::max(lo, eos->TemperatureMin), b = std::min(hi, eos->TemperatureMax);
            if (a < b) {
                ++references, ++rowsPerReference["EOS"];
                for (double T : span(a, b)) {
                    const double cp0 =
                        Vedur_VLEFluidFunctions_specificIsobaricHeatCapacity_dTxi(1e-10, T, nullptr, medium.c_str(), 1);
                    deviations.add(name + "|cp, EOS", T, rowCp(i, T) / (cp0 * fluid->MolarMass / 1000) - 1,
                                   kCpBound);
                }
            }
        }
        if (references == 0) ++withoutReference;
    }
    std::printf("rows compared with NASA %d, JANAF %d, an equation of state %d; without a reference %d\n",
                rowsPerReference["NASA"], rowsPerReference["JANAF"], rowsPerReference["EOS"], withoutReference);
    EXPECT_GT(rowsPerReference["NASA"], 50);
    EXPECT_GT(rowsPerReference["JANAF"], 40);
    EXPECT_GT(rowsPerReference["EOS"], 30);
    expectDocumented(deviations, "heat-atlas gas heat capacity exceptions");
}

// Within 5 % (viscosity) and 10 % (conductivity) of the NASA transport fits
// of the same species over the fits' first interval (from 200 or 300 K to
// 1000 K), from the row's lowest gas temperature where it has a gas record:
// the polynomial, and the library's continuations beyond it where they lie
// in that range.
TEST(HeatAtlasReferences, DiluteGasTransport) {
    const std::map<std::string, NasaFit> fits = nasaTransportFits();
    ASSERT_GT(fits.size(), 60u);
    ASSERT_TRUE(fits.count("N2") && fits.count("H2O"));
    Deviations deviations;
    int rows = 0;
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        const auto it = fits.find(VDIWANASAMediumNames[i]);
        if (it == fits.end()) continue;
        const std::string name = capitalVDIWAMediumNames[i];
        const double lowest = hasGasCp(i) ? VDIWA_Tmin_gas[i] : 0;
        struct Property {
            const char* word;
            const std::vector<NasaFit::Interval>& fit;
            double unit, bound;
            double (*value)(int, double);
        };
        const Property properties[] = {
            {"viscosity", it->second.viscosity, 1e-7, kViscosityBound, VDIWA_dynViscosity_gas},
            {"conductivity", it->second.conductivity, 1e-4, kConductivityBound, VDIWA_thermalConductivity_gas}};
        for (const Property& p : properties) {
            if (p.fit.empty() || p.value(i, 300) == -1) continue;
            const double a = std::max(lowest, p.fit.front().lo), b = std::min(1000.0, p.fit.front().hi);
            if (!(a < b)) continue;
            for (double T : span(a, b))
                deviations.add(name + "|" + p.word, T, p.value(i, T) / (p.unit * NasaFit::evaluate(p.fit, T)) - 1,
                               p.bound);
        }
        ++rows;
    }
    std::printf("rows compared with a NASA transport fit: %d\n", rows);
    EXPECT_GT(rows, 45);
    expectDocumented(deviations, "heat-atlas gas transport exceptions");
}

}  // namespace test_heat_atlas_references
