// The compiled NASA tables against the published files, and the NASA
// functions against published check values and thermodynamic identities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "substances/NASA.h"
#include "support/MessageCapture.h"

namespace test_nasa_data {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

// Looks up a row by identifier; the result is used directly as an index into nasaData or as the
// row argument of the NASA functions. An identifier that is not in the table gives -1.
int row(const char* identifier) { return NASA_mediumID(identifier); }

}  // namespace

// Rows are compared by position, so the table must keep the order of the file. Numbers are
// compared with EXPECT_EQ, without tolerance: a rounded or retyped coefficient fails.
TEST(NASAData, TablesAreThePublishedFiles) {
    const std::vector<NasaFileSpecies> file = publishedNasaSpecies();
    // Both sizes are asserted, not merely expected, because the loop indexes the two tables up to
    // 2023.
    ASSERT_EQ(file.size(), 2024u);
    ASSERT_EQ(NASA_numMediums(), 2024);
    for (int k = 0; k < 2024; ++k) {
        const NasaFileSpecies& f = file[k];
        const NASASpecies& s = nasaData[k];
        SCOPED_TRACE(f.name);
        ASSERT_EQ(s.displayName, f.name);
        // The identifier is derived from the published name: upper case, round brackets to square
        // ones, comma to underscore. "Ba(OH)2" becomes "BA[OH]2".
        std::string id = f.name;
        for (char& c : id) {
            // The cast to unsigned char is needed because toupper is undefined for negative char
            // values.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (c == '(') c = '[';
            if (c == ')') c = ']';
            if (c == ',') c = '_';
        }
        EXPECT_EQ(s.identifier, id);
        // A wrong count has to stop the test here, since the loop below reads as many intervals as
        // the file gives.
        ASSERT_EQ(s.intervalCount, f.count);
        EXPECT_EQ(s.phase, f.phase);
        EXPECT_EQ(s.molarMass, f.M);
        EXPECT_EQ(s.heatOfFormation, f.Hf);
        for (int j = 0; j < f.count; ++j) {
            const NASAInterval& c = s.intervals[j];
            // The order must match the vectors of the file reader: two temperature limits, dH0,
            // seven a and two b, twelve numbers in all. Vector equality also fails on a different
            // length.
            const std::vector<double> v = {c.T_low, c.T_high, c.dH0,  c.a[0], c.a[1], c.a[2],
                                           c.a[3],  c.a[4],   c.a[5], c.a[6], c.b[0], c.b[1]};
            EXPECT_EQ(v, f.intervals[j]) << "interval " << j;
        }
    }
    EXPECT_STREQ(nasaData[2023].identifier, "AIR");

    // Transport: the first two intervals of each record of the file.
    std::map<std::string, std::vector<std::vector<double>>> fits;  // "N2 V", "H2O|N2 V"
    const std::vector<std::string> t = publishedGasFileLines("trans.inp");
    for (size_t i = 1; i < t.size() && trimmed(t[i]) != "end"; ++i) {
        // Only record headers have text in the first column. The indented fit lines were already
        // read through t[i + k] from their header.
        if (t[i][0] == ' ') continue;
        const std::string a = trimmed(t[i].substr(0, 16)), b = trimmed(t[i].substr(16, 16));
        // The header holds two one-digit counts, at offsets 35 and 37. With '3' and '2' the next
        // five lines belong to this record.
        const int n = (t[i][35] - '0') + (t[i][37] - '0');
        for (int k = 1; k <= n; ++k) {
            const std::string& d = t[i + k];
            // Fixed columns: the kind letter at offset 1, two temperatures 9 wide from offset 2,
            // four coefficients 15 wide from offset 20.
            std::vector<double> v = {fortranNumber(d.substr(2, 9)), fortranNumber(d.substr(11, 9))};
            for (int m = 0; m < 4; ++m) v.push_back(fortranNumber(d.substr(20 + 15 * m, 15)));
            // A pure species has a blank second name and gets the key "N2 V"; a pair gets "H2O|N2
            // V". push_back keeps the file order, which same() relies on.
            fits[(b.empty() ? a : a + "|" + b) + " " + d[1]].push_back(v);
        }
    }
    // Checks all six slots: the first two against the file, the other four for zeros. f must hold
    // at least two fits, as f[0] and f[1] are read unchecked.
    auto same = [](const NASATransportInterval* table, const std::vector<std::vector<double>>& f) {
        for (int k = 0; k < 6; ++k) {
            const NASATransportInterval& c = table[k];
            const std::vector<double> v = {c.T_low, c.T_high, c.a, c.b, c.c, c.d};
            if (v != (k < 2 ? f[k] : std::vector<double>(6, 0.0))) return false;
        }
        return true;
    };
    const char* transport[] = {"H2", "N2", "O2", "H2O"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_STREQ(nasaDataTransp[k].identifier, transport[k]);
        EXPECT_EQ(nasaDataTransp[k].intervalCount, 2);
        EXPECT_TRUE(same(nasaDataTransp[k].viscosity, fits[std::string(transport[k]) + " V"])) << transport[k];
        EXPECT_TRUE(same(nasaDataTransp[k].conductivity, fits[std::string(transport[k]) + " C"])) << transport[k];
        // The row numbers are fixed by this order; a later test uses 1 for N2 and 3 for H2O
        // directly.
        EXPECT_EQ(NASA_mediumIDTransp(transport[k]), k);
    }
    for (const NASAMixRecord& m : nasaMixData) {
        // The key depends on the order of the two species, so a mix record must name them as the
        // file does.
        const std::string pair = std::string(m.species1) + "|" + m.species2;
        EXPECT_EQ(m.intervalCount, 2);
        EXPECT_TRUE(same(m.viscosity, fits[pair + " V"])) << pair;
    }
    EXPECT_EQ(nasaMixData[3].viscosity[1].c, -36924.43);  // H2O-N2 above 1000 K, sign as in the file
}

TEST(NASAData, LookUpOfIdentifiers) {
    std::map<std::string, int> seen;
    int duplicated = 0;
    for (int k = 0; k < 2024; ++k)
        if (++seen[nasaData[k].identifier] == 2) ++duplicated;
    // An identifier is counted when it is seen for the second time, so one that occurs three times
    // still adds only one.
    EXPECT_EQ(duplicated, 15);
    for (const auto& entry : seen) EXPECT_STREQ(nasaData[row(entry.first.c_str())].identifier, entry.first.c_str());

    // The first CO is carbon monoxide, not cobalt.
    EXPECT_EQ(NASA_molarMass(row("CO")), 28.0101);
    // Upper-casing gives both substances the same identifier; only displayName and the molar mass
    // tell them apart.
    EXPECT_STREQ(nasaData[row("CO")].displayName, "CO");
    EXPECT_EQ(row("AIR"), 2023);
    EXPECT_STREQ(NASA_mediumName(row("H2O[L]")), "H2O[L]");
    EXPECT_GE(row("BA[OH]2"), 0);
    // The lookup is case-sensitive. Empty and null identifiers also give -1.
    EXPECT_EQ(row("h2o"), -1);
    EXPECT_EQ(row(""), -1);
    EXPECT_EQ(row(nullptr), -1);
    EXPECT_EQ(NASA_mediumIDTransp("AR"), -1);
    EXPECT_EQ(NASA_mediumIDTransp(nullptr), -1);

    const int water = row("H2O");
    EXPECT_EQ(NASA_molarMass(water), 18.01528);
    EXPECT_EQ(NASA_heatOfFormation(water), -241826.0);
    // The result is a phase code, not a yes or no: 0 for the vapour, 1 for the ice, 2 for the
    // liquid.
    EXPECT_EQ(NASA_gas(water), 0);
    EXPECT_EQ(NASA_gas(row("H2O[CR]")), 1);
    EXPECT_EQ(NASA_gas(row("H2O[L]")), 2);
    EXPECT_EQ(NASA_numberOfIntervals(water), 2);
    EXPECT_EQ(NASA_T_min(water), 200);
    EXPECT_EQ(NASA_T_max(water), 6000);
    EXPECT_EQ(NASA_T_max(row("H2O[CR]")), 273.15);
}

TEST(NASAData, PublishedValues) {
    // cp(300 K), JANAF tables, J/(mol K).
    const struct {
        const char* id;
        double cp;
    } janaf[] = {{"N2", 29.125}, {"O2", 29.385}, {"CO2", 37.221}, {"H2O", 33.596},
                 {"AR", 20.786}, {"CO", 29.142}, {"H2", 28.849},  {"CH4", 35.765}};
    for (const auto& j : janaf) EXPECT_NEAR(NASA_isobaricMolarHeatCapacity(row(j.id), 300), j.cp, 2e-4 * j.cp) << j.id;

    const int water = row("H2O");
    // The enthalpy includes the heat of formation. Even so, -241826 J/mol divided by the molar
    // mass is about -13423383 J/kg, some 339 away, so it can't replace the expected value at this
    // tolerance.
    EXPECT_NEAR(NASA_specificEnthalpy(water, 298.15), -13423043.8, 0.1);
    EXPECT_NEAR(NASA_molarEntropy(water, 298.15), 188.824, 1e-3);
    EXPECT_NEAR(NASA_specificEntropy(water, 298.15), 188.824 * 1000 / 18.01528, 0.1);
    // Ideal gas, p M / (R T), about 0.5417 kg/m3. The tolerance is so tight that R must be exactly
    // the library's 8.3143.
    EXPECT_NEAR(NASA_density(water, 1e5, 400), 1e5 * 0.01801528 / (8.3143 * 400), 1e-12);

    // Interval choice at the joint of the first two intervals.
    for (const char* id : {"H2O", "N2", "CO2"}) {
        const int r = row(id);
        // The joint itself belongs to the lower interval; just above it the next one applies.
        // Below the range, at 150 K, the first interval is extrapolated.
        EXPECT_EQ(NASA_molarEnthalpy(r, 1000), NASA_molarEnthalpy_tI(r, 0, 1000)) << id;
        EXPECT_EQ(NASA_molarEnthalpy(r, 1000.001), NASA_molarEnthalpy_tI(r, 1, 1000.001)) << id;
        EXPECT_EQ(NASA_isobaricSpecificHeatCapacity(r, 150), NASA_isobaricSpecificHeatCapacity_tI(r, 0, 150));
        const int last = static_cast<int>(NASA_numberOfIntervals(r)) - 1;
        EXPECT_EQ(NASA_specificEntropy(r, 30000), NASA_specificEntropy_tI(r, last, 30000));  // beyond: the last
        // The published fits meet at the joint.
        EXPECT_NEAR(NASA_molarEnthalpy_tI(r, 0, 1000), NASA_molarEnthalpy_tI(r, 1, 1000), 1.0);
        EXPECT_NEAR(NASA_molarEntropy_tI(r, 0, 1000), NASA_molarEntropy_tI(r, 1, 1000), 1e-3);
    }

    // Transport: published check value and continuity of the pair fits.
    EXPECT_NEAR(NASA_dynViscosity(NASA_mediumIDTransp("N2"), 300), 1.7906e-5, 5e-10);
    EXPECT_EQ(NASA_dynViscosity(1, 1000), NASA_dynViscosity_tI(1, 0, 1000));
    EXPECT_EQ(NASA_thermalConductivity(3, 2000), NASA_thermalConductivity_tI(3, 1, 2000));
    EXPECT_NEAR(NASA_thermalConductivity(1, 300), 0.02615, 2e-4);
    for (const NASAMixRecord& m : nasaMixData) {
        auto eta = [&](int k) {
            const NASATransportInterval& c = m.viscosity[k];
            return std::exp(c.a * std::log(1000.0) + c.b / 1000 + c.c / 1e6 + c.d);
        };
        // The fit gives the logarithm of the viscosity, so the two intervals are compared by their
        // ratio, which may be off by 0.5 %.
        EXPECT_NEAR(eta(1) / eta(0), 1, 5e-3) << m.species1 << "|" << m.species2;
        EXPECT_EQ(NASA_intervalOf(m.viscosity, m.intervalCount, 1000), 0);
        EXPECT_EQ(NASA_intervalOf(m.viscosity, m.intervalCount, 1000.5), 1);
    }
}

TEST(NASAData, CaloricIdentitiesOverTheRange) {
    for (const char* id : {"H2O", "N2", "CO2", "AIR", "CH4", "H2O[L]", "AR"}) {
        const int r = row(id);
        // Starting 0.5 K above the minimum keeps T - d inside the range. The steps grow
        // geometrically: 200.5, 274.7, 376.3 K and so on.
        for (double T = NASA_T_min(r) + 0.5; T < std::min(NASA_T_max(r), 6000.0); T *= 1.37) {
            SCOPED_TRACE(std::string(id) + " " + std::to_string(T));
            const double d = 1e-2;  // the liquid's large coefficients cancel
            const double cp = NASA_isobaricSpecificHeatCapacity(r, T);
            EXPECT_NEAR((NASA_specificEnthalpy(r, T + d) - NASA_specificEnthalpy(r, T - d)) / (2 * d), cp, 1e-6 * cp);
            // At constant pressure ds/dT = cp / T, so the central difference ties the entropy fit
            // to the heat capacity fit.
            EXPECT_NEAR((NASA_specificEntropy(r, T + d) - NASA_specificEntropy(r, T - d)) / (2 * d), cp / T,
                        1e-6 * cp / T);
            EXPECT_NEAR(NASA_isobaricMolarHeatCapacity(r, T) * 1000 / NASA_molarMass(r), cp, 1e-9 * cp);
        }
    }
}

TEST(NASAData, RowsOutOfRange) {
    // Must exist before the first failing call, since the messages are counted at the end.
    MessageCapture capture;
    for (int id : {-1, 2024, 1 << 30}) {
        EXPECT_EQ(NASA_molarMass(id), -1e300);
        EXPECT_EQ(NASA_T_max(id), -1e300);
        EXPECT_EQ(NASA_specificEnthalpy(id, 300), -1e300);
        EXPECT_EQ(NASA_molarEntropy_tI(id, 0, 300), -1e300);
        EXPECT_EQ(NASA_density(id, 1e5, 300), -1e300);
        EXPECT_EQ(NASA_mediumName(id), nullptr);
    }
    const int water = row("H2O");
    EXPECT_EQ(NASA_isobaricMolarHeatCapacity_tI(water, 2, 300), -1e300);
    EXPECT_EQ(NASA_isobaricMolarHeatCapacity_tI(water, -1, 300), -1e300);
    for (int t : {-1, 4}) {
        EXPECT_EQ(NASA_dynViscosity(t, 300), -1e300);
        EXPECT_EQ(NASA_thermalConductivity_tI(t, 0, 300), -1e300);
    }
    // Slot 2 exists in the table but lies beyond the intervalCount of 2, so it must be refused.
    EXPECT_EQ(NASA_dynViscosity_tI(0, 2, 300), -1e300);
    // Each failing call reports exactly once: six functions for three rows, two water intervals,
    // two functions for two transport rows and one transport interval, 25 in all. A call added
    // above changes this sum.
    EXPECT_EQ(capture.count("Vedur-Error(NASA_"), 3 * 6 + 2 + 2 * 2 + 1);
    EXPECT_TRUE(capture.contains("Row 2024 is not a NASA species (0 to 2023).\n"));
    EXPECT_TRUE(capture.contains("Interval 2 of row " + std::to_string(water) + " does not exist (0 to 1).\n"));
}

TEST(NASAData, MoistAirFunctions) {
    const double Ma = 0.0289651159, Mw = 0.01801528, R = 8.3143;
    const double p = 101325, T = 300, xi = 0.01;
    // xi is the water mass per kg of moist air. Here 34.179 mol of air and 0.555 mol of water give
    // 34.734 mol/kg.
    const double molesPerKg = (1 - xi) / Ma + xi / Mw;
    EXPECT_NEAR(NASA_MoistAir_density(p, T, xi), p / (R * molesPerKg * T), 1e-12);
    EXPECT_NEAR(NASA_MoistAir_partialWaterPressure(p, xi), p * (xi / Mw) / molesPerKg, 1e-9);
    EXPECT_EQ(NASA_MoistAir_partialWaterPressure(p, 0), 0);
    // The ratio would be 150 %; the result is capped at 100.
    EXPECT_EQ(NASA_MoistAir_relativeHumidity(3000, 2000), 100);
    EXPECT_EQ(NASA_MoistAir_relativeHumidity(1000, 2000), 50);
    EXPECT_EQ(NASA_MoistAir_saturationPartialWaterPressure(293.15),
              vdi4670_MoistAir_saturationPartialWaterPressure_T(293.15));

    const int air = row("AIR"), water = row("H2O");
    for (double t : {250.0, 273.0, 300.0, 350.0}) {
        SCOPED_TRACE(t);
        const double cp = NASA_MoistAir_isobaricSpecificHeatCapacity_Txi(t, xi);
        EXPECT_NEAR(
            cp, (1 - xi) * NASA_isobaricSpecificHeatCapacity(air, t) + xi * NASA_isobaricSpecificHeatCapacity(water, t),
            1e-9);
        // Unsaturated: the T-derivative of h is the heat capacity.
        auto h = [&](double x) { return NASA_MoistAir_specificEnthalpy_Txixis(x, xi, 0.05); };
        EXPECT_NEAR((h(t + 1e-3) - h(t - 1e-3)) / 2e-3, cp, 1e-6 * cp);
        // Supersaturated: the water beyond saturation is condensed.
        const double L = t > 273.15 ? 45058.09 - 11729.15 * (t / 273.16 - 1) : 51650 - 1150 * (t / 273.16 - 1);
        // Of 0.03 water only 0.01 stays vapour, so 0.02 gives off the molar heat L, divided by Mw.
        // At 300 K L is about 43906 J/mol, which lowers h by about 48.7 kJ/kg. At 250 and 273 K
        // the branch below 273.15 K applies.
        EXPECT_NEAR(NASA_MoistAir_specificEnthalpy_Txixis(t, 0.03, 0.01),
                    0.97 * NASA_specificEnthalpy(air, t) + 0.03 * NASA_specificEnthalpy(water, t) - 0.02 * L / Mw,
                    1e-6);
        // At this pressure the expected entropy is the plain mass-weighted sum, with no mixing
        // term.
        EXPECT_NEAR(NASA_MoistAir_specificEntropy_pTxixis(p, t, xi, 0.05),
                    (1 - xi) * NASA_specificEntropy(air, t) + xi * NASA_specificEntropy(water, t), 1e-9);
        EXPECT_TRUE(std::isfinite(NASA_MoistAir_specificEntropy_pTxixis(p, t, 0.03, 0.01)));
    }
    // With the pressure: saturation at 300 K and 101325 Pa is near 0.0222.
    const double ps = vdi4670_MoistAir_saturationPartialWaterPressure_T(300);
    // Mass fraction of water at saturation: each partial pressure is weighted with its molar mass.
    const double xis = ps * Mw / (ps * Mw + (p - ps) * Ma);
    // 0.01 is below saturation, so passing 1 as the saturation fraction must give the same result;
    // 0.05 is above it and needs the real xis.
    EXPECT_NEAR(NASA_MoistAir_specificEnthalpy_pTxi(p, 300, 0.01), NASA_MoistAir_specificEnthalpy_Txixis(300, 0.01, 1),
                1e-9);
    EXPECT_NEAR(NASA_MoistAir_specificEnthalpy_pTxi(p, 300, 0.05),
                NASA_MoistAir_specificEnthalpy_Txixis(300, 0.05, xis), 1e-6);
    // No saturation fraction below 1 when the saturation pressure reaches p.
    EXPECT_EQ(NASA_MoistAir_specificEnthalpy_pTxi(1000, 300, 0.5), NASA_MoistAir_specificEnthalpy_Txixis(300, 0.5, 1));
    // The limits of dry air and pure water, where a logarithm of or division by a zero share would
    // give infinity or NaN.
    EXPECT_TRUE(std::isfinite(NASA_MoistAir_specificEntropy_pTxixis(p, 300, 0, 0)));
    EXPECT_TRUE(std::isfinite(NASA_MoistAir_specificEntropy_pTxixis(p, 300, 1, 0.5)));
}

}  // namespace test_nasa_data
