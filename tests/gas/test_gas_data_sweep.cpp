// Every gas data row over the whole of its stated range against references
// independent of the compilation it comes from, on a fine grid (the
// optimised program): the heat-atlas rows' ideal-gas heat capacity against
// what an ideal gas can have (3.5 R for a molecule, the rigid rotor and
// harmonic oscillator of a diatomic molecule where its vibration is all but
// frozen), their dilute-gas viscosity and conductivity against the
// transport models of the library's reference equations (same CAS number,
// within each equation's range); the VDI 4670 gases and the built-in gases
// of library VEDUR against the NASA Glenn polynomials of their species.
// Every deviation beyond its bound is listed with its largest value in
// docs/gas-data.md, and every listed one still deviates.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "helmholtz/HelmholtzDatabase.h"
#include "libzelmo.h"
#include "substances/VDIWA.h"
#include "support/MessageCapture.h"

namespace test_gas_data_sweep {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

constexpr double kR = 8.314462618;  // J/(mol K)
constexpr double kCpBound = 0.02;
constexpr double kViscosityBound = 0.10;
constexpr double kConductivityBound = 0.15;
constexpr int kPoints = 400;

// kPoints temperatures from lo to hi, spaced evenly in ln T, both included.
std::vector<double> fine(double lo, double hi) {
    std::vector<double> out;
    for (int k = 0; k < kPoints; ++k) out.push_back(lo * std::pow(hi / lo, static_cast<double>(k) / (kPoints - 1)));
    out.back() = hi;
    return out;
}

// Atoms of a formula as the heat-atlas rows write it ("CH2F2", "C2H5OH");
// 0 for a name that is no formula ("DryAir").
int atomsOf(const std::string& formula) {
    int atoms = 0;
    for (size_t i = 0; i < formula.size();) {
        if (!std::isupper(static_cast<unsigned char>(formula[i]))) return 0;
        ++i;
        if (i < formula.size() && std::islower(static_cast<unsigned char>(formula[i]))) ++i;
        int count = 0;
        while (i < formula.size() && std::isdigit(static_cast<unsigned char>(formula[i])))
            count = 10 * count + (formula[i++] - '0');
        atoms += count ? count : 1;
    }
    return atoms;
}

// Harmonic vibrational wavenumbers of diatomic molecules, cm^-1 (K.P. Huber,
// G. Herzberg: Molecular Spectra and Molecular Structure IV, Constants of
// Diatomic Molecules, 1979), by the heat-atlas formula. H2 (ortho and para
// hydrogen) and NO (a low electronic level) are left out.
const std::map<std::string, double> kWavenumber = {
    {"N2", 2358.57}, {"O2", 1580.19}, {"CO", 2169.81}, {"F2", 916.64},  {"Cl2", 559.7}, {"Br2", 325.321},
    {"I2", 214.502}, {"HF", 4138.32}, {"HCl", 2990.95}, {"HBr", 2648.975}, {"HI", 2309.01},
};
constexpr double kSecondRadiationConstant = 1.438777;  // cm K

// Rigid rotor and harmonic oscillator: cp of a diatomic ideal gas, J/(mol K).
double diatomicCp(double theta, double T) {
    const double x = theta / T;
    const double e = std::exp(-x);
    return kR * (3.5 + x * x * e / ((1 - e) * (1 - e)));
}

double rowCp(int i, double T) { return VDIWA_isobaricSpecificHeatCapacity_gas_ideal(i, T) * _molarMass[i] / 1000; }


}  // namespace

// The ideal-gas heat capacity of every heat-atlas row over its whole gas
// range: at least 3.5 R for a molecule (2.5 R for an atom), less 2 %; for a
// diatomic molecule within 2 % of the rigid rotor and harmonic oscillator
// where its vibration adds little (T up to a third of the vibrational
// temperature: the anharmonic part below 0.5 %).
TEST(GasDataSweep, HeatAtlasIdealGasHeatCapacityIsAnIdealGas) {
    Deviations deviations;
    int rows = 0, diatomic = 0;
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        if (A_isobaricSpecificHeatCapacity_gas[i] == 0) continue;
        const std::string name = capitalVDIWAMediumNames[i], formula = VDIWAMediumNamesShort[i];
        const int atoms = atomsOf(formula);
        // (Normal hydrogen's rotation freezes below some 150 K: its ideal-gas
        // cp falls towards 2.5 R there.)
        if (atoms == 0 || formula == "H2") continue;
        ++rows;
        const auto vibration = kWavenumber.find(formula);
        const double theta = vibration == kWavenumber.end() ? 0 : kSecondRadiationConstant * vibration->second;
        diatomic += theta > 0;
        for (double T : fine(VDIWA_Tmin_gas[i], VDIWA_Tmax_gas[i])) {
            const double cp = rowCp(i, T);
            const double lowest = (atoms == 1 ? 2.5 : 3.5) * kR;
            if (cp < lowest) deviations.add(name + "|cp, ideal-gas limit", T, cp / lowest - 1, kCpBound);
            if (theta > 0 && T <= theta / 3)
                deviations.add(name + "|cp, rigid rotor", T, cp / diatomicCp(theta, T) - 1, kCpBound);
        }
    }
    std::printf("heat-atlas rows checked as ideal gases: %d, %d of them diatomic\n", rows, diatomic);
    EXPECT_GT(rows, 240);
    EXPECT_EQ(diatomic, 11);
    expectDocumented(deviations, "heat-atlas ideal-gas limit exceptions");
}

// The dilute-gas viscosity and conductivity of every heat-atlas row whose
// CAS number is a fluid of the library's Helmholtz database, over the row's
// gas range within the equation's range, against the fluid's transport model
// at 1e-9 kg/m3 (a dilute gas): within 10 % and 15 % (the models are
// reference correlations or corresponding-states estimates).
TEST(GasDataSweep, HeatAtlasDiluteGasTransportAgainstTheEquationsTransportModels) {
    const std::vector<std::string> cas = heatAtlasCasNumbers();
    ASSERT_EQ(cas.size(), 275u);
    Deviations deviations;
    int rows = 0;
    MessageCapture capture;
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        const auto* fluid = helmholtzFluid(cas[i]);
        if (!fluid) continue;
        const std::string name = capitalVDIWAMediumNames[i];
        const std::string medium = std::string("VEDUR.") + fluid->fluidName;
        const auto* eos = fluid->EOSArray[0];
        const double lowest = A_isobaricSpecificHeatCapacity_gas[i] != 0 ? VDIWA_Tmin_gas[i] : 0;
        const double highest = A_isobaricSpecificHeatCapacity_gas[i] != 0 ? VDIWA_Tmax_gas[i] : 1000;
        const double a = std::max(lowest, eos->TemperatureMin), b = std::min(highest, eos->TemperatureMax);
        if (!(a < b)) continue;
        bool compared = false;
        for (double T : fine(a, b)) {
            capture.clear();
            // (A density far below every saturated vapour's; a value beyond
            // the model's reach, its marker, is not compared.)
            const double eta = Vedur_VLEFluidFunctions_dynamicViscosity_dTxi(1e-9, T, nullptr, medium.c_str(), 1);
            const double lambda = Vedur_VLEFluidFunctions_thermalConductivity_dTxi(1e-9, T, nullptr, medium.c_str(), 1);
            if (!(eta > 1e-7 && eta < 1e-3)) continue;
            if (!(lambda > 1e-4 && lambda < 1)) continue;
            if (VDIWA_dynViscosity_gas(i, T) != -1) {
                deviations.add(name + "|viscosity", T, VDIWA_dynViscosity_gas(i, T) / eta - 1, kViscosityBound);
                compared = true;
            }
            if (VDIWA_thermalConductivity_gas(i, T) != -1) {
                deviations.add(name + "|conductivity", T, VDIWA_thermalConductivity_gas(i, T) / lambda - 1,
                               kConductivityBound);
                compared = true;
            }
        }
        rows += compared;
    }
    std::printf("heat-atlas rows compared with a transport model of the library: %d\n", rows);
    EXPECT_GT(rows, 30);
    expectDocumented(deviations, "heat-atlas gas transport exceptions against the equations");
}

// The VDI 4670 gases and the built-in gases of library VEDUR over their
// whole range against the NASA polynomials of their species (where NASA has
// data): the heat capacity within 2 %.
TEST(GasDataSweep, VDI4670AndBuiltInGasesAgainstNASA) {
    const struct {
        const char* name;   // the gas
        const char* nasa;   // its NASA species
    } gases[] = {
        {"VDI4670.DRYAIR", "AIR"},         {"VDI4670.NITROGEN", "N2"},       {"VDI4670.OXYGEN", "O2"},
        {"VDI4670.ARGON", "AR"},           {"VDI4670.NEON", "NE"},           {"VDI4670.WATER", "H2O"},
        {"VDI4670.CARBON_DIOXIDE", "CO2"}, {"VDI4670.CARBON_MONOXIDE", "CO"}, {"VDI4670.SULPHUR_DIOXIDE", "SO2"},
        {"VEDUR.DRYAIR", "AIR"},           {"VEDUR.SIMPLEDRYAIR", "AIR"},    {"VEDUR.SIMPLEWATER", "H2O"},
        {"VEDUR.SIMPLEWATER2", "H2O"},
    };
    Deviations deviations;
    MessageCapture capture;
    for (const auto& g : gases) {
        void* object = Vedur_Gas_createExternalObject(g.name, 1, nullptr, 1, 0, "data");
        ASSERT_NE(object, nullptr) << g.name;
        const int id = NASA_mediumID(g.nasa);
        const double a = std::max(Vedur_Gas_minimalTemperature(object), NASA_T_min(id));
        const double b = std::min(Vedur_Gas_maximalTemperature(object), NASA_T_max(id));
        for (double T : fine(a, b)) {
            const double cp = Vedur_GasObjectFunctions_specificIsobaricHeatCapacity_pTxi(1e3, T, nullptr, object);
            deviations.add(std::string(g.name) + "|cp, NASA", T, cp / NASA_isobaricSpecificHeatCapacity(id, T) - 1,
                           kCpBound);
        }
        Vedur_Gas_destroyExternalObject(object);
    }
    expectDocumented(deviations, "VDI 4670 and built-in gas heat capacity exceptions");
}

}  // namespace test_gas_data_sweep
