// Heat-atlas correlations: the library's WATER row against its published
// check values, every row against the published compilations it was built
// from (read here by an independent reader), the rules that fix the offsets,
// thermodynamic identities, rates against central differences, the markers of
// missing data, and the gas records of libraries VDIWA and VDI4670.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "base/InputCheck.h"
#include "framework/NameLists.h"
#include "gas/Gas_VDI4670.h"
#include "gas/Gas_VDIWA.h"
#include "liquid/PureLiquid.h"
#include "substances/NASA.h"
#include "substances/VDIWA.h"
#include "support/JSONText.h"
#include "support/MessageCapture.h"
#include "zelmo/gas.h"
#include "zelmo/liquid.h"

namespace test_heat_atlas {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

// Row index of WATER in the heat-atlas arrays, which NamesAndCounts checks by name. Several loops
// below leave this row out of a general rule, because its expected values are stated separately in
// WaterPublishedValues.
constexpr int kWater = 19;
constexpr int kNeon = 3;
// One of three markers for a result that cannot be given. The heat-atlas functions return this for
// a bad row or state and for a missing heat capacity, enthalpy or entropy. Missing density and
// transport data give -1, and missing surface tension or enthalpy of vaporization gives 0.
constexpr double kUnset = -1e300;

// Slope from two values at distance d on either side of x, so its error shrinks with the square of
// d. Both points have to lie on the same branch of f, which is why callers keep x away from
// temperatures where a correlation switches form. The variable need not be a temperature: some
// callers differentiate along a path parameter around 0.
template <class F>
double central(F f, double x, double d) {
    return (f(x + d) - f(x - d)) / (2 * d);
}

// These four tests take a leading coefficient of exactly 0 as the sign that the row has no such
// correlation. The loops below use them to skip rows whose functions would return a marker instead
// of a value.
bool hasGasCp(int i) { return A_isobaricSpecificHeatCapacity_gas[i] != 0; }
bool hasLiquidCp(int i) { return A_isobaricSpecificHeatCapacity_liq[i] != 0; }
bool hasVaporization(int i) { return A_enthalpyOfVaporization[i] != 0; }
bool hasVaporPressure(int i) { return A_vaporPressure[i] != 0; }

// Temperatures inside the fitted gas range of a row.
std::vector<double> gasTemperatures(int i) {
    // The lower end is raised to 50 K for rows that reach further down. A range of 50 K to 1050 K
    // gives 100, 298.15, 550 and 1000 K. The reference temperature 298.15 K goes in as it is,
    // without being compared with the two ends.
    const double lo = std::max(VDIWA_Tmin_gas[i], 50.0), hi = VDIWA_Tmax_gas[i];
    return {lo + 0.05 * (hi - lo), 298.15, lo + 0.5 * (hi - lo), lo + 0.95 * (hi - lo)};
}

// Temperatures between the melting point and just below the critical point.
std::vector<double> liquidTemperatures(int i) {
    // The 0.3 Tc floor takes over where the melting point is low or stored as 0. With Tc = 600 K
    // and melting at 200 K the result is 200, 320, 440 and 582 K. Stopping at 0.97 Tc leaves room
    // for a difference step below the critical point, where the functions change to fixed results.
    const double Tc = _criticalTemperature[i];
    const double lo = std::max(_meltingPoint[i], 0.3 * Tc);
    return {lo, lo + 0.3 * (Tc - lo), lo + 0.6 * (Tc - lo), 0.97 * Tc};
}

// The published tab-separated tables, read by this test on its own: CAS
// number -> column -> value text.
using Table = std::map<std::string, std::map<std::string, std::string>>;
// The first line that holds a field becomes the header, and later lines are filed under their
// first field. A file that cannot be opened gives an empty table and no error, so the tests that
// use it count their comparisons to notice that nothing was read.
Table readTable(const std::string& name) {
    std::ifstream in(std::string(ZELMO_SOURCE_DIR) + "/data/published/gas/chemicals/" + name);
    Table table;
    std::string line;
    std::vector<std::string> head;
    while (std::getline(in, line)) {
        // With Windows line ends the carriage return would stick to the last heading and the last
        // value, and a lookup of the last column by its plain name would then fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::stringstream s(line);
        std::string field;
        while (std::getline(s, field, '\t')) fields.push_back(field);
        if (head.empty()) {
            head = fields;
            continue;
        }
        if (fields.empty()) continue;
        // getline yields no field after a trailing tab, so a row can be shorter than the header;
        // the double bound then leaves the missing columns out of the map. A later row with the
        // same first field overwrites the earlier one column by column.
        for (size_t k = 0; k < fields.size() && k < head.size(); ++k) table[fields[0]][head[k]] = fields[k];
    }
    return table;
}

// Fitted range of a correlation as the converter recorded it.
struct Ranges {
    // The JSON file is parsed when a Ranges object is constructed, so a test makes one object and
    // keeps it for its whole loop. The row number used below is the library's own row index, which
    // means the file has to list the substances in the same order.
    rapidjson::Document document =
        zelmo_test::parsedJSONFile(std::string(ZELMO_SOURCE_DIR) + "/data/gas/heat-atlas.json");
    // Returns false and leaves lo and hi untouched when the range is not an array, as for a
    // correlation with no recorded range. The row and the key themselves have to exist, since they
    // are looked up without a test.
    bool get(int i, const char* key, double* lo, double* hi) const {
        const auto& range = document["rows"][i]["correlations"][key]["range"];
        if (!range.IsArray()) return false;
        *lo = range[0].GetDouble();
        *hi = range[1].GetDouble();
        return true;
    }
    std::string source(int i, const char* key) const {
        return document["rows"][i]["correlations"][key]["source"].GetString();
    }
};

}  // namespace

TEST(HeatAtlas, NamesAndCounts) {
    EXPECT_EQ(numberOfVDIWAMediumNames, 275);
    EXPECT_STREQ(capitalVDIWAMediumNames[0], "XENON");
    EXPECT_STREQ(capitalVDIWAMediumNames[kWater], "WATER");
    EXPECT_STREQ(capitalVDIWAMediumNames[274], "P-NITROTOLUENE");
    EXPECT_STREQ(VDIWAMediumNamesShort[kWater], "H2O");
    EXPECT_STREQ(VDIWAMediumNamesShort[5], "DryAir");
    EXPECT_STREQ(VDIWANASAMediumNames[5], "DRYAIR");
    EXPECT_STREQ(VDIWANASAMediumNames[11], "CL2");
    // The look-up compares the spelling exactly, so these names have to be written as the library
    // stores them, even where the published name differs; the synonym table in the next test links
    // the two.
    EXPECT_EQ(Gb_peldVDIWAMediumExists("SULFURY CHLORIDE"), 39);
    EXPECT_EQ(Gb_peldVDIWAMediumExists("ETHYLCYCLEPENTANE"), 140);
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        SCOPED_TRACE(capitalVDIWAMediumNames[i]);
        // The molar mass is in g/mol, so dividing 8314.3 by it gives J/(kg K): for 18.02 g/mol
        // about 461.4.
        EXPECT_NEAR(VDIWA_specificGasConstant(i), 8314.3 / _molarMass[i], 1e-8 * VDIWA_specificGasConstant(i));
        // The NASA identifier is the upper-case short name; where NASA has the
        // gas, its molar mass agrees with the table's.
        std::string upper = VDIWAMediumNamesShort[i];
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(upper, VDIWANASAMediumNames[i]);
        const int id = NASA_mediumID(VDIWANASAMediumNames[i]);
        if (id >= 0) {
            EXPECT_NEAR(NASA_molarMass(id), _molarMass[i], 0.1);
        }
    }
    // The correlations work with 8.3143 J/(mol K), while the gas records tested further down
    // divide 8.314472 by the molar mass. The two differ by about 2e-5, so results of the two
    // layers are not compared more tightly where the gas constant enters.
    EXPECT_EQ(VDIWA_gasConstant(), 8.3143);
}

// Every row's name and formula find that row (a formula that several rows
// share finds none), and name, molar mass and formula belong to the row's CAS
// number: the names of the 2010 tables and of the ChemSep database for that
// number (or a synonym listed here), the molar mass of the formula, and
// ChemSep's molar mass.
TEST(HeatAtlas, EveryNameFindsItsSubstance) {
    // The numbers are indexed by heat-atlas row. The size check is an ASSERT because the loop
    // below reads cas[i] for every row and would run past the end of a shorter list.
    const std::vector<std::string> cas = heatAtlasCasNumbers();
    ASSERT_EQ(cas.size(), 275u);
    // Published names by CAS number: the 2010 tables and ChemSep.
    std::map<std::string, std::vector<std::string>> published;
    // The names from three tables are pooled under the CAS number, so a substance may collect
    // several spellings. One match among them is enough later on.
    for (const char* table : {"Vapor Pressure/VDI PPDS Boiling temperatures at different pressures.tsv",
                              "Viscosity/VDI PPDS Dynamic viscosity of saturated liquids polynomials.tsv",
                              "Thermal Conductivity/VDI PPDS Thermal conductivity of gases.tsv"})
        for (const auto& [number, row] : readTable(table)) published[number].push_back(row.at("Chemical"));
    std::map<std::string, double> chemsepMolarMass;
    {
        std::ifstream in(std::string(ZELMO_SOURCE_DIR) + "/data/published/gas/chemicals/Misc/ChemSep8.32.xml");
        std::string line, name, number;
        double M = 0;
        // Cuts out the text between value=" and the next quotation mark. It is called on lines
        // already matched by their tag and relies on the attribute standing on that same line.
        auto value = [&line]() {
            const size_t at = line.find("value=\"") + 7;
            return line.substr(at, line.find('"', at) - at);
        };
        // A line scan instead of an XML parser: name, number and mass are gathered as their lines
        // pass and are filed when the compound closes. Clearing them at each opening tag keeps a
        // compound without a CAS number from being filed under the number of the one before.
        while (std::getline(in, line)) {
            if (line.find("<compound>") != std::string::npos) name.clear(), number.clear(), M = 0;
            if (line.find("<CompoundID") != std::string::npos) name = value();
            if (line.find("<CAS ") != std::string::npos) number = value();
            if (line.find("<MolecularWeight") != std::string::npos) M = std::stod(value());
            if (line.find("</compound>") != std::string::npos && !number.empty()) {
                published[number].push_back(name);
                chemsepMolarMass[number] = M;
            }
        }
    }
    // Guards the molar mass comparison below, which is skipped for numbers not found here. With an
    // unread file that comparison would pass without testing anything.
    ASSERT_GT(chemsepMolarMass.size(), 400u);
    // Upper case, without parenthesized parts, a leading "N-" and
    // everything but letters and digits.
    auto normal = [](std::string text) {
        std::string out;
        int depth = 0;
        for (char c : text) {
            // The depth changes before the character is considered, so an opening parenthesis
            // already counts as inside. The closing one brings the depth back to 0 but is dropped
            // by the letter-or-digit test.
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            if (depth == 0 && std::isalnum(static_cast<unsigned char>(c)))
                out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        // The prefix is judged on the raw text and removed from the reduced one: "n-Eicosane"
        // becomes "NEICOSANE" and then "EICOSANE". A name beginning with "N,N-" keeps both
        // letters, and an N followed by a digit stays. The size test on out protects the access to
        // out[1].
        if (text.size() > 2 && (text.rfind("n-", 0) == 0 || text.rfind("N-", 0) == 0) && out.size() > 1 &&
            out[0] == 'N' && !std::isdigit(static_cast<unsigned char>(out[1])))
            out.erase(0, 1);
        return out;
    };
    // The library's names that differ from every published name of their
    // substance: the published name they stand for.
    const std::map<std::string, std::string> synonyms = {
        {"DRYAIR", "Air"}, {"CHLOROCYANIDE", "Cyanogen chloride"}, {"SULFURY CHLORIDE", "Sulfuryl chloride"},
        {"METHANETHIOL", "Methyl mercaptan"}, {"ETHANETHIOL", "Ethyl mercaptan"}, {"CHLOROMETHANE", "Methyl chloride"},
        {"DICHLOROMETHANE", "Methylene chloride"}, {"TRICHLOROMETHANE", "Chloroform"},
        {"TETRACHLOROCARBON", "Carbon tetrachloride"}, {"FLUOROETHANE", "Ethyl fluoride"},
        {"CHLOROETHANE", "Ethyl chloride"}, {"BROMOETHANE", "Ethyl bromide"},
        {"1,1,2-TRICHLORO-1,2,2-TRIFLUOROETHANE", "1,1,2-trichlorotrifluoroethane"},
        {"1,2-DICHLORO-1,1,2,2-TETRAFLUOROETHANE", "1,2-Dichlorotetrafluoroethane"},
        {"CHLOROTRIFLUOROETHYLENE", "Chlorotrifluoroethene"}, {"CHLOROETHYLENE", "Vinyl chloride"},
        {"CHLOROMETHYLBENZENE", "Benzyl chloride"}, {"ICOSANE", "n-Eicosane"}, {"2-METHYLPROPANE", "Isobutane"},
        {"ETHENE", "Ethylene"}, {"PROPENE", "Propylene"}, {"DIMETHYLENEMETHANE", "Propadiene"},
        {"1,3-PENTADIENE", "trans-1,3-Pentadiene"}, {"ETHYLCYCLEPENTANE", "Ethylcyclopentane"},
        {"METHYLBENZENE", "Toluene"}, {"PROPANOL", "1-Propanol"}, {"BUTANOL", "1-Butanol"},
        {"PENTANOL", "1-Pentanol"}, {"HEXANOL", "1-Hexanol"}, {"HEPTANOL", "1-Heptanol"}, {"OCTANOL", "1-Octanol"},
        {"ISOPROPYL ALCOHOL", "Isopropanol"}, {"2-METHYLPROPAN-1-OL", "2-Methyl-1-propanol"},
        {"ISOPENTYL ALCOHOL", "3-Methyl-1-butanol"}, {"ETHYLENGLYCOL", "Ethylene glycol"},
        {"1,3-PROPYLENGLYCOL", "1,3-Propylene glycol"}, {"GLYCERIN", "Glycerol"}, {"PHENYLMETHANOL", "Benzyl alcohol"},
        {"METHANOIC ACID", "Formic acid"}, {"ETHANOIC ACID", "Acetic acid"}, {"PROPANOIC ACID", "Propionic acid"},
        {"BUTANOIC ACID", "Butyric acid"}, {"PENTANOIC ACID", "Valeric acid"}, {"HEXANOIC ACID", "Caproic acid"},
        {"PROPANOYL PROPANOATE", "Propionic anhydride"}, {"CARBOMETHENE", "Ketene"}, {"PROPANONE", "Acetone"},
        {"PROPYL KETONE", "Dipropyl ketone"}, {"1-PHENYLETHANONE", "Acetophenone"}, {"METHOXYMETHANE", "Dimethyl ether"},
        {"ETHOXYETHANE", "Diethyl ether"}, {"PROPOXYPROPANE", "Dipropyl ether"},
        {"METHOXYPROPANE", "Methyl propyl ether"}, {"ETHOXYPROPANE", "Ethyl propyl ether"}, {"FURAN", "Furane"},
        {"METHANAL", "Formaldehyde"}, {"2,4,6-TRIMETHYL-1,3,5-TRIOXANE", "Paraldehyde"},
        {"FURAN-2-CARBALDEHYDE", "Furfural"}, {"2-HYDROXYBENZALDEHYDE", "Salicylaldehyde"},
        {"METHYL-BUTANOATE", "Methyl butyrate"}, {"ETHYL-BUTANOATE", "Ethyl butyrate"}, {"ETHANAMINE", "Ethylamine"},
        {"BUTAN-1-AMINE", "n-butyl amine"}, {"PHENYLAMINE", "Aniline"}, {"N-METHYL-ANILIN", "N-Methyl aniline"},
        {"N,N-DIMETHYL-ANILIN", "N,N-dimethyl aniline"}, {"N,N-DIETHYL-ANILIN", "N,N-diethyl aniline"},
        {"PROPANENITRILE", "Propionitrile"}, {"BUTANENITRILE", "Butyronitrile"}, {"METHANAMIDE", "Formamide"}};
    // Molar mass of a formula as written ("CH3COOH", "SO2Cl2").
    auto formulaMass = [](const std::string& formula) {
        static const std::map<std::string, double> weight = {
            {"H", 1.008},  {"He", 4.0026}, {"C", 12.011}, {"N", 14.007},  {"O", 15.999},  {"F", 18.998},  {"Ne", 20.180},
            {"S", 32.06},  {"Cl", 35.45},  {"Ar", 39.948}, {"Br", 79.904}, {"Kr", 83.798}, {"I", 126.904}, {"Xe", 131.293}};
        double M = 0;
        for (size_t k = 0; k < formula.size();) {
            // A lower-case letter after the first one makes a two-letter symbol, so "CO" is carbon
            // and oxygen while "Cl" is chlorine. The function therefore needs the mixed-case short
            // names; in an upper-case "CCL2F2" the L would be an unknown element.
            const size_t n = k + 1 < formula.size() && std::islower(static_cast<unsigned char>(formula[k + 1])) ? 2 : 1;
            const std::string element = formula.substr(k, n);
            // A negative mass lies far outside the tolerance used below, so a formula with an
            // unknown symbol or a parenthesis fails the comparison instead of being skipped.
            if (!weight.count(element)) return -1.0;
            k += n;
            int count = 0;
            // Collects numbers of several digits, and no digits at all counts as one atom.
            // "CCl2F2" gives 12.011 + 2 * 35.45 + 2 * 18.998 = 120.907 g/mol.
            while (k < formula.size() && std::isdigit(static_cast<unsigned char>(formula[k])))
                count = 10 * count + (formula[k++] - '0');
            M += weight.at(element) * (count ? count : 1);
        }
        return M;
    };
    std::set<std::string> names;
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        const std::string name = capitalVDIWAMediumNames[i];
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "two rows share the name";
        EXPECT_EQ(Gb_peldVDIWAMediumExists(name.c_str()), i);
        // The formula finds the row, or none when other rows share it.
        EXPECT_EQ(Gb_peldVDIWAMediumOrFormulaExists(name.c_str()), i);
        // Two outcomes are accepted: the formula leads to this row and has no list of owners, or
        // it leads to none. A hit on a different row fails, because the second branch demands -1.
        const int byFormula = Gb_peldVDIWAMediumOrFormulaExists(VDIWANASAMediumNames[i]);
        const std::string owners = Gb_peldVDIWAFormulaOwners(VDIWANASAMediumNames[i]);
        if (byFormula == i) {
            EXPECT_EQ(owners, "");
        } else {
            EXPECT_EQ(byFormula, -1);
            // Shared, or a single letter (SULFUR's S), which names nothing.
            EXPECT_TRUE(owners.find(name) != std::string::npos || std::strlen(VDIWANASAMediumNames[i]) < 2)
                << VDIWANASAMediumNames[i];
        }
        // Name and CAS number.
        const auto it = published.find(cas[i]);
        const auto synonym = synonyms.find(name);
        // Where a synonym is listed it replaces the library name in the comparison and is not
        // tried as an alternative. A row whose number has no published name must not have a
        // synonym either, so the table cannot hold an entry that is never tested.
        if (it != published.end()) {
            bool matched = false;
            for (const std::string& p : it->second)
                matched = matched || normal(p) == normal(synonym != synonyms.end() ? synonym->second : name);
            EXPECT_TRUE(matched) << cas[i] << " is " << it->second.front();
        } else {
            EXPECT_EQ(synonym, synonyms.end());
        }
        // Molar mass, formula and CAS number.
        if (i != 5) {
            // Row 5 is left out because dry air is a mixture: its short name "DryAir" is not a
            // chemical formula and would give -1.
            EXPECT_NEAR(formulaMass(VDIWAMediumNamesShort[i]), _molarMass[i], 0.3) << VDIWAMediumNamesShort[i];
        }
        if (chemsepMolarMass.count(cas[i])) {
            EXPECT_NEAR(chemsepMolarMass.at(cas[i]) / _molarMass[i], 1, 0.005);
        }
    }
    // R12 and R21 by their names and formulas (parsed upper case), as gases
    // and as liquids.
    EXPECT_EQ(Gb_peldVDIWAMediumExists("DICHLORODIFLUOROMETHANE"), 61);
    EXPECT_EQ(Gb_peldVDIWAMediumOrFormulaExists("CCL2F2"), 61);
    EXPECT_EQ(Gb_peldVDIWAMediumExists("DICHLOROFLUOROMETHANE"), 59);
    EXPECT_EQ(Gb_peldVDIWAMediumOrFormulaExists("CHCL2F"), 59);
    // The plain look-up (of the cubic equations of state, which take a NASA
    // species by its formula) finds names only.
    EXPECT_EQ(Gb_peldVDIWAMediumExists("CCL2F2"), -1);
    EXPECT_EQ(Gb_peldVDIWAMediumExists("CO2"), -1);
    // The same two rows through the exported functions, which accept the mixed-case formula and
    // answer in kg/mol. The short name returned for a medium keeps its mixed case whether the
    // medium was asked for by name or by formula.
    EXPECT_NEAR(Vedur_GasFunctions_molarMass_n(0, "VDIWA.DICHLORODIFLUOROMETHANE", 1, 0), 0.12091, 1e-5);
    EXPECT_NEAR(Vedur_GasFunctions_molarMass_n(0, "VDIWA.CCl2F2", 1, 0), 0.12091, 1e-5);
    EXPECT_NEAR(Vedur_GasFunctions_molarMass_n(0, "VDIWA.DICHLOROFLUOROMETHANE", 1, 0), 0.10292, 1e-5);
    EXPECT_STREQ(Vedur_getGasInformation_name("VDIWA.DICHLORODIFLUOROMETHANE").shortName, "CCl2F2");
    EXPECT_STREQ(Vedur_getGasInformation_name("VDIWA.CHCl2F").shortName, "CHCl2F");
    const double T = 200;
    // Equality is exact because both spellings have to select the same row and so run the same
    // arithmetic. No composition is passed, as the liquid has a single component.
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(T, nullptr, "VDIWA.CCl2F2", 1),
              Vedur_LiquidFunctions_density_Txi(T, nullptr, "VDIWA.DICHLORODIFLUOROMETHANE", 1));
    EXPECT_NEAR(Vedur_LiquidFunctions_density_Txi(T, nullptr, "VDIWA.DICHLORODIFLUOROMETHANE", 1),
                VDIWA_density_liq(61, T), 1e-9);
    // A formula of several rows finds none of them and says so.
    for (const char* medium : {"VDIWA.C3H8O", "VDIWA.C8H10"}) {
        // Creating an object has to fail for the gas and for the liquid alike, each with one
        // message, hence the count of 2. The null results are still handed to the destroy
        // functions, so those have to accept null.
        SCOPED_TRACE(medium);
        MessageCapture capture;
        void* gas = Vedur_Gas_createExternalObject(medium, 0, nullptr, 1, 0, "formula");
        EXPECT_EQ(gas, nullptr);
        Vedur_Gas_destroyExternalObject(gas);
        void* liquid = Vedur_Liquid_createExternalObject(medium, 1, nullptr, 1, "formula");
        EXPECT_EQ(liquid, nullptr);
        Vedur_Liquid_destroyExternalObject(liquid);
        EXPECT_EQ(capture.count("is the formula of several heat-atlas substances ("), 2);
    }
    EXPECT_EQ(Gb_peldVDIWAFormulaOwners("C3H8O"), "PROPANOL, ISOPROPYL ALCOHOL");
}

TEST(HeatAtlas, WaterPublishedValues) {
    // The tolerances here are slightly more than half a unit of the last digit given: 0.006 for a
    // value with two decimals, 0.0006 for one with three. A changed coefficient that shifts the
    // printed value is noticed.
    EXPECT_NEAR(VDIWA_vaporPressure(kWater, 373.15), 101327.48, 0.006);
    EXPECT_NEAR(VDIWA_enthalpyOfVaporization(kWater, 373.15), 2264604.9, 0.06);
    EXPECT_NEAR(VDIWA_density_liq(kWater, 293.15), 1003.774, 0.0006);
    EXPECT_NEAR(VDIWA_specificEnthalpy_gas_ideal(kWater, 298.15), -13419533.85, 0.006);
    EXPECT_EQ(VDIWA_specificEnthalpyOfFormation(kWater), -13419533.8512764);
    EXPECT_EQ(VDIWA_criticalTemperature(kWater), 647.1);
    EXPECT_EQ(VDIWA_criticalPressure(kWater), 22060000);
    // Surface tension of the 2010 tables (same coefficients): 0.07382 N/m at 293.15 K.
    EXPECT_NEAR(VDIWA_surfaceTension(kWater, 293.15), 0.07382, 5e-6);
}

TEST(HeatAtlas, FixedResultsBeyondTheCriticalPointAndTheDensityLimit) {
    for (int i : {kWater, 7, 93, 184}) {
        SCOPED_TRACE(capitalVDIWAMediumNames[i]);
        const double Tc = _criticalTemperature[i], pc = _criticalPressure[i];
        // Tc itself belongs to the fixed branch, and Tc + 1e-9 shows that the branch starts
        // without a gap. The results are compared exactly because they are constants here: the
        // pressure stays at pc and its rate is therefore 0.
        for (double T : {Tc, Tc + 1e-9, Tc + 50}) {
            EXPECT_EQ(VDIWA_enthalpyOfVaporization(i, T), 0);
            EXPECT_EQ(VDIWA_surfaceTension(i, T), 0);
            EXPECT_EQ(VDIWA_vaporPressure(i, T), pc);
            EXPECT_EQ(der_VDIWA_vaporPressure(i, T, 1), 0);
            EXPECT_EQ(der_VDIWA_enthalpyOfVaporization(i, T, 1), 0);
            // The starting values differ from the expected ones, pc and 0, so a function that only
            // returned its result without writing to the pointers would fail.
            double p = 0, dp = 1;
            EXPECT_EQ(VDIWA_vaporPressurePlusDer(i, &p, &dp, T), pc);
            EXPECT_EQ(p, pc);
            EXPECT_EQ(dp, 0);
        }
        // In this correlation the coefficient C is also the temperature limit. Beyond it the
        // density is the marker -1, and the slopes, the expansion coefficient and the rates are 0
        // instead of a marker, so a caller has to look at the density to notice.
        const double C = C_density_liq[i];
        for (double T : {C + 1e-6, C + 100}) {
            EXPECT_EQ(VDIWA_density_liq(i, T), -1);
            EXPECT_EQ(VDIWA_ddensitydT_liq(i, T), 0);
            EXPECT_EQ(VDIWA_beta_liq(i, T), 0);
            EXPECT_EQ(VDIWA_d2densitydT2_liq(i, T), 0);
            EXPECT_EQ(der_VDIWA_density_liq(i, T, 1), 0);
            EXPECT_EQ(der_VDIWA_density_liq_(i, T, 500, 1), 0);
        }
    }
}

TEST(HeatAtlas, MarkersOfMissingData) {
    // No liquid data for NEON, HELIUM, HYDROGEN; no liquid viscosity for
    // XENON; no enthalpy of vaporization for HYDROGEN FLUORIDE.
    for (int i : {3, 4, 6}) {
        SCOPED_TRACE(capitalVDIWAMediumNames[i]);
        // The temperature of 20 K is a valid input, so these results come from the missing data
        // and not from the input check, which answers kUnset for each function.
        EXPECT_EQ(VDIWA_density_liq(i, 20), -1);
        EXPECT_EQ(VDIWA_dynViscosity_liq(i, 20), -1);
        EXPECT_EQ(VDIWA_thermalConductivity_liq(i, 20), -1);
        EXPECT_EQ(VDIWA_surfaceTension(i, 20), 0);
        EXPECT_EQ(VDIWA_enthalpyOfVaporization(i, 20), 0);
        EXPECT_EQ(VDIWA_isobaricSpecificHeatCapacity_liq(i, 20), kUnset);
        EXPECT_EQ(VDIWA_specificEnthalpy_liq(i, 20), kUnset);
        EXPECT_EQ(der_VDIWA_dynViscosity_liq(i, 20, 1), 0);
        EXPECT_EQ(der_VDIWA_thermalConductivity_liq(i, 20, 1), 0);
        // The gas side is complete.
        EXPECT_GT(VDIWA_dynViscosity_gas(i, 300), 0);
        EXPECT_GT(VDIWA_isobaricSpecificHeatCapacity_gas_ideal(i, 300), 0);
    }
    // Data can be missing for a single property: these two rows lack one correlation each. A
    // caller has to test the property it needs, not the row as a whole.
    EXPECT_EQ(VDIWA_dynViscosity_liq(0, 200), -1);
    EXPECT_EQ(VDIWA_enthalpyOfVaporization(14, 250), 0);
    // IODINECYANIDE: no vapour pressure, melting point 0.
    EXPECT_EQ(A_vaporPressure[30], 0);
    EXPECT_EQ(_meltingPoint[30], 0);
    // FLUOROCYANIDE: no data at all; gas transport and cp are markers.
    EXPECT_EQ(VDIWA_dynViscosity_gas(27, 300), -1);
    EXPECT_EQ(VDIWA_thermalConductivity_gas(27, 300), -1);
    EXPECT_EQ(VDIWA_isobaricSpecificHeatCapacity_gas_ideal(27, 300), kUnset);
    EXPECT_EQ(VDIWA_specificEnthalpy_gas_ideal(27, 300), kUnset);
    EXPECT_EQ(VDIWA_specificEntropy_gas_ideal(27, 1e5, 300), kUnset);
    // Count of condensing substances and of the unknown enthalpies of formation.
    int condensing = 0;
    for (int i = 0; i < VDIWA_COUNT; ++i) condensing += hasVaporization(i);
    EXPECT_EQ(condensing, 268);
    // A stored 0 is a real value, the enthalpy of formation of an element in its reference state,
    // and differs from kUnset, which means unknown. Row 9 is not part of the list.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11}) EXPECT_EQ(VDIWA_h_F[i], 0) << i;
}

TEST(HeatAtlas, OffsetRulesOverAllRows) {
    int boiling = 0, nbChecked = 0;
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        SCOPED_TRACE(capitalVDIWAMediumNames[i]);
        const double Tnb = _normalBoilingPoint[i];
        // The liquid is tied to the gas at the normal boiling point: there the gas enthalpy
        // exceeds the liquid's by the enthalpy of vaporization. The gas itself is fixed at 298.15
        // K further down, so the two checks together settle both offsets. Rows that lack one of
        // the four inputs are skipped.
        if (hasGasCp(i) && hasLiquidCp(i) && hasVaporization(i) && Tnb > 0) {
            const double dh = VDIWA_enthalpyOfVaporization(i, Tnb);
            EXPECT_NEAR(VDIWA_specificEnthalpy_gas_ideal(i, Tnb) - VDIWA_specificEnthalpy_liq(i, Tnb), dh,
                        1e-6 * std::fabs(dh) + 0.01);
            // Boiling at constant temperature adds the entropy dh / T, taken at 101325 Pa because
            // the boiling point is the normal one. Water does not follow this rule and is left
            // out.
            if (i != kWater) {
                const double ds = dh / Tnb;
                EXPECT_NEAR(VDIWA_specificEntropy_gas_ideal(i, 101325, Tnb) - VDIWA_specificEntropy_liq(i, Tnb), ds,
                            1e-6 * ds + 1e-6);
            }
            ++boiling;
        }
        if (hasVaporPressure(i)) {
            // The first check approaches Tc from below, where the correlation is evaluated, and
            // the second hits the fixed branch at Tc. Together they show that the curve meets the
            // critical pressure without a jump.
            EXPECT_NEAR(VDIWA_vaporPressure(i, _criticalTemperature[i] * (1 - 1e-12)), _criticalPressure[i],
                        1e-6 * _criticalPressure[i]);
            EXPECT_EQ(VDIWA_vaporPressure(i, _criticalTemperature[i]), _criticalPressure[i]);
            if (Tnb > 0 && Tnb < _criticalTemperature[i]) {
                EXPECT_NEAR(VDIWA_vaporPressure(i, Tnb), 101325, 0.02 * 101325) << "T_nb " << Tnb;
                ++nbChecked;
            }
        }
        // Gas enthalpy at 298.15 K: the enthalpy of formation where it applies.
        if (hasGasCp(i) && i != kWater) {
            // For these five rows the gas enthalpy at 298.15 K is 0 whatever the table of
            // formation enthalpies holds. Rows with an unknown value also start from 0, so the
            // marker -1e300 never enters an enthalpy.
            const bool excluded = i == 14 || i == 15 || i == 20 || i == 24 || i == 25;
            const double target = (VDIWA_h_F[i] != kUnset && !excluded) ? VDIWA_h_F[i] : 0.0;
            EXPECT_NEAR(VDIWA_specificEnthalpy_gas_ideal(i, 298.15), target, 1e-9 * std::fabs(target) + 1e-6);
            // Entropy at 298.15 K, 1e5 Pa: the NASA absolute entropy where NASA has the gas, else 0.
            const int id = NASA_mediumID(VDIWANASAMediumNames[i]);
            // Finding the identifier is not enough: NASA_gas has to be 0 as well, otherwise the
            // expected entropy is 0. The absolute term in the tolerance below is needed for those
            // rows, where a purely relative one would demand exact equality.
            const double s0 = id >= 0 && NASA_gas(id) == 0 ? NASA_specificEntropy(id, 298.15) : 0.0;
            EXPECT_NEAR(VDIWA_specificEntropy_gas_ideal(i, 1e5, 298.15), s0, 1e-6 * std::fabs(s0) + 1e-6);
        }
    }
    // The loop skips rows without data silently, so these lower bounds make sure that the rules
    // were in fact tested on a large part of the table.
    EXPECT_GT(boiling, 180);
    EXPECT_GT(nbChecked, 260);
}

TEST(HeatAtlas, CorrelationsFollowThePublishedTables) {
    const std::vector<std::string> cas = heatAtlasCasNumbers();
    ASSERT_EQ(cas.size(), 275u);
    const Table vp = readTable("Vapor Pressure/VDI PPDS Boiling temperatures at different pressures.tsv");
    const Table hv = readTable("Phase Change/VDI PPDS Enthalpies of vaporization.tsv");
    const Table rho = readTable("Density/VDI PPDS Density of Saturated Liquids.tsv");
    const Table st = readTable("Interface/VDI PPDS surface tensions.tsv");
    const Table lg = readTable("Thermal Conductivity/VDI PPDS Thermal conductivity of gases.tsv");
    const Ranges ranges;
    ASSERT_TRUE(ranges.document.IsObject());
    // Throws when the substance or the column is absent, and the count(c) tests below rule out the
    // first case. The column names have to match the headings of the published files.
    auto value = [](const Table& t, const std::string& key, const char* column) {
        return std::stod(t.at(key).at(column));
    };
    int compared = 0;
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        if (i == kWater) continue;
        SCOPED_TRACE(capitalVDIWAMediumNames[i]);
        const std::string& c = cas[i];
        double lo = 0, hi = 0;
        // The range query stands last so that lo and hi are set just when the table and the
        // library both have the correlation. Comparing inside the recorded range matters, since
        // outside it the two forms may drift apart.
        if (vp.count(c) && hasVaporPressure(i) && ranges.get(i, "p_sat", &lo, &hi)) {
            const double Tc = value(vp, c, "Tc"), pc = value(vp, c, "Pc");
            EXPECT_EQ(_criticalTemperature[i], Tc);
            EXPECT_EQ(_criticalPressure[i], pc);
            // About 18 points from lo to hi; rounding in the repeated addition decides whether hi
            // itself is reached. The range has to have a positive width, because the step is a
            // fraction of it.
            for (double T = lo; T <= hi; T += (hi - lo) / 17) {
                const double t = 1 - T / Tc;
                // The published form gives ln(p / pc) as Tc / T times a polynomial in t = 1 - T /
                // Tc. At Tc t is 0 and the result is pc. Above Tc the fractional powers of a
                // negative t would not be numbers, so the range must not go beyond it.
                const double ref = pc * std::exp(Tc / T *
                                                 (value(vp, c, "A") * t + value(vp, c, "B") * std::pow(t, 1.5) +
                                                  value(vp, c, "C") * std::pow(t, 2.5) + value(vp, c, "D") * std::pow(t, 5)));
                // Pressures up to 1000 Pa are not compared, as the 2 % bound is relative and small
                // differences in the exponent weigh heavily where the pressure is low.
                if (ref > 1000) {
                    EXPECT_NEAR(VDIWA_vaporPressure(i, T) / ref, 1, 0.02) << T;
                }
            }
            ++compared;
        }
        if (hv.count(c) && hasVaporization(i) && ranges.get(i, "dh_v", &lo, &hi)) {
            const double Tc = value(hv, c, "Tc"), M = value(hv, c, "MW");
            for (double T = lo; T <= hi; T += (hi - lo) / 13) {
                const double t = 1 - T / Tc;
                // The bracket is dimensionless; times the gas constant and Tc it gives J/mol. M is
                // in g/mol, so dividing by M / 1000 turns this into J/kg, the unit of the library
                // function.
                const double ref = 8.314462618 * Tc *
                                   (value(hv, c, "A") * std::cbrt(t) + value(hv, c, "B") * std::pow(t, 2.0 / 3) +
                                    value(hv, c, "C") * t + value(hv, c, "D") * t * t + value(hv, c, "E") * std::pow(t, 6)) /
                                   (M / 1000);
                EXPECT_NEAR(VDIWA_enthalpyOfVaporization(i, T) / ref, 1, 0.01) << T;
            }
        }
        if (rho.count(c) && A_density_liq[i] != 0 && ranges.get(i, "rho_l", &lo, &hi)) {
            const double Tc = value(rho, c, "Tc");
            for (double T = lo; T <= hi; T += (hi - lo) / 13) {
                const double t = 1 - T / Tc;
                const double ref = value(rho, c, "rhoc") + value(rho, c, "A") * std::pow(t, 0.35) +
                                   value(rho, c, "B") * std::pow(t, 2.0 / 3) + value(rho, c, "C") * t +
                                   value(rho, c, "D") * std::pow(t, 4.0 / 3);
                EXPECT_NEAR(VDIWA_density_liq(i, T) / ref, 1, 0.01) << T;
            }
        }
        // Copied forms: the same numbers.
        if (st.count(c) && ranges.source(i, "sigma").find("copied") != std::string::npos) {
            // Where the recorded source says the coefficients were copied, they have to be the
            // same doubles, so there is no tolerance. Rows with another source are covered by the
            // value comparisons where these exist.
            EXPECT_EQ(A_surfaceTension[i], value(st, c, "A"));
            EXPECT_EQ(E_surfaceTension[i], value(st, c, "E"));
        }
        if (lg.count(c) && ranges.source(i, "lambda_gas").find("copied") != std::string::npos) {
            // Inside the interval where the row's polynomial holds.
            const double T = 0.5 * (VDIWA_Tl_thermalConductivity_gas[i] + VDIWA_Te_thermalConductivity_gas[i]);
            // Exact equality holds only when the reference performs the same operations in the
            // same order, here the nested form from E inwards to A. Written with separate powers,
            // the last bits could differ and the test would fail without any wrong coefficient.
            EXPECT_EQ(VDIWA_thermalConductivity_gas(i, T),
                      value(lg, c, "A") + T * (value(lg, c, "B") + T * (value(lg, c, "C") +
                                               T * (value(lg, c, "D") + T * value(lg, c, "E")))));
        }
    }
    EXPECT_GT(compared, 265);
}

TEST(HeatAtlas, RatesAgainstCentralDifferences) {
    // |a - b| within tol relative to b, or to scale where b may vanish.
    auto rel = [](double a, double b, double tol, double scale = 1e-12) {
        // b is the reference and a the value under test. The scale keeps a bound alive when b
        // passes through zero: with b = 0 and scale cp / T, a may still be tol * cp / T. A result
        // that is not a number makes the comparison false and so fails.
        return std::fabs(a - b) <= tol * (std::fabs(b) + scale);
    };
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        SCOPED_TRACE(capitalVDIWAMediumNames[i]);
        if (hasGasCp(i)) {
            for (double T : gasTemperatures(i)) {
                const double d = 1e-4 * T, p = 2e5;
                const double cp = VDIWA_isobaricSpecificHeatCapacity_gas_ideal(i, T);
                // The three identities tie the functions together: the slope of h is cp, the slope
                // of s at constant pressure is cp / T, and the rate functions multiply the slope
                // by the temperature rate given last. A rate of 2 has to give 2 cp.
                EXPECT_TRUE(rel(central([&](double x) { return VDIWA_specificEnthalpy_gas_ideal(i, x); }, T, d), cp,
                                1e-6)) << T;
                EXPECT_TRUE(rel(der_VDIWA_specificEnthalpy_gas_ideal(i, T, 2), 2 * cp, 1e-14));
                EXPECT_TRUE(rel(central([&](double x) { return VDIWA_specificEntropy_gas_ideal(i, p, x); }, T, d),
                                cp / T, 1e-6)) << T;
                // The heat capacity can have a flat spot where its slope is close to 0, so the
                // tolerance is also measured against cp / T.
                EXPECT_TRUE(rel(central([&](double x) { return VDIWA_isobaricSpecificHeatCapacity_gas_ideal(i, x); },
                                        T, d),
                                der_VDIWA_isobaricSpecificHeatCapacity_gas_ideal(i, T, 1), 1e-5, cp / T)) << T;
                // Entropy rate with pressure and temperature moving.
                const double sRate = der_VDIWA_specificEntropy_gas_ideal(i, p, T, 300, 0.5);
                // The state moves along p + 300 t and T + 0.5 t, and the slope is taken at t = 0.
                // With a step of 0.01 the pressure changes by 3 Pa and the temperature by 0.005 K
                // on either side, which tests both partial derivatives in one number.
                const double fd = central([&](double t) {
                    return VDIWA_specificEntropy_gas_ideal(i, p + 300 * t, T + 0.5 * t);
                }, 0, 1e-2);
                EXPECT_TRUE(rel(sRate, fd, 1e-6)) << T;
                const double dRate = der_VDIWA_density_gas_ideal(i, p, T, 300, 0.5);
                EXPECT_TRUE(rel(dRate, central([&](double t) {
                                    return VDIWA_density_gas_ideal(i, p + 300 * t, T + 0.5 * t);
                                }, 0, 1e-2), 1e-6));
            }
        }
        // This loop stands outside the heat capacity test on purpose of coverage: a row may have
        // transport data without a gas heat capacity. The -1 tests inside skip rows that have no
        // transport data.
        for (double T : gasTemperatures(i)) {
            const double d = 1e-4 * T;
            // Not across an end of a transport row's interval, where a held
            // slope of the continuation meets the polynomial's.
            auto acrossAnEnd = [&](const double* T_l, const double* T_e) {
                // The margin of two steps is wider than the single step of the difference, so
                // neither point can fall on the other side of an interval end. If one property is
                // near its end, the temperature is skipped for both.
                return std::fabs(T - T_l[i]) < 2 * d || std::fabs(T - T_e[i]) < 2 * d;
            };
            if (acrossAnEnd(VDIWA_Tl_dynViscosity_gas, VDIWA_Te_dynViscosity_gas) ||
                acrossAnEnd(VDIWA_Tl_thermalConductivity_gas, VDIWA_Te_thermalConductivity_gas))
                continue;
            if (VDIWA_dynViscosity_gas(i, T) != -1) {
                EXPECT_TRUE(rel(der_VDIWA_dynViscosity_gas(i, T, 1),
                                central([&](double x) { return VDIWA_dynViscosity_gas(i, x); }, T, d), 1e-5));
            }
            if (VDIWA_thermalConductivity_gas(i, T) != -1) {
                EXPECT_TRUE(rel(der_VDIWA_thermalConductivity_gas(i, T, 1),
                                central([&](double x) { return VDIWA_thermalConductivity_gas(i, x); }, T, d), 1e-5));
            }
        }
        // The liquid checks below need the critical temperature of a row with a vapour pressure
        // curve. The gas checks have to come before this line, or rows without the curve would
        // miss them.
        if (!hasVaporPressure(i)) continue;
        for (double T : liquidTemperatures(i)) {
            const double d = 1e-5 * T;
            double p = 0, dp = 0;
            // The combined function has to give the same pressure bit for bit as the single one,
            // and its slope has to equal the rate function at a temperature rate of 1. Callers may
            // therefore mix the two.
            VDIWA_vaporPressurePlusDer(i, &p, &dp, T);
            EXPECT_EQ(p, VDIWA_vaporPressure(i, T));
            EXPECT_TRUE(rel(dp, central([&](double x) { return VDIWA_vaporPressure(i, x); }, T, d), 1e-6)) << T;
            EXPECT_EQ(der_VDIWA_vaporPressure(i, T, 1), dp);
            if (hasVaporization(i)) {
                const double dh = VDIWA_enthalpyOfVaporization(i, T);
                const double slope = central([&](double x) { return VDIWA_enthalpyOfVaporization(i, x); }, T, d);
                // This fixes the convention of the function: its result times -dh is the slope of
                // the enthalpy of vaporization per kelvin. It is thus a relative slope with the
                // sign turned, and the 7 passed as the last argument does not scale it.
                EXPECT_TRUE(rel(-dh * der_VDIWA_enthalpyOfVaporization(i, T, 7), slope, 1e-5)) << T;
            }
            // The margin of 0.1 % keeps T + d below the limit C, since d is 1e-5 T. Beyond C the
            // density jumps to -1 and a difference across it would mean nothing.
            if (A_density_liq[i] != 0 && T < C_density_liq[i] * 0.999) {
                auto rho = [&](double x) { return VDIWA_density_liq(i, x); };
                const double r = rho(T), dr = central(rho, T, d);
                // Three functions return the same slope, one of them taking the density already
                // computed as an extra argument. The expansion coefficient is the slope divided by
                // the density with the sign turned, and the second derivative is tested against
                // the first, not against the density.
                EXPECT_TRUE(rel(VDIWA_ddensitydT_liq(i, T), dr, 1e-5)) << T;
                EXPECT_TRUE(rel(der_VDIWA_density_liq(i, T, 1), dr, 1e-5)) << T;
                EXPECT_TRUE(rel(der_VDIWA_density_liq_(i, T, r, 1), dr, 1e-5)) << T;
                EXPECT_TRUE(rel(VDIWA_beta_liq(i, T), -dr / r, 1e-5)) << T;
                EXPECT_TRUE(rel(VDIWA_d2densitydT2_liq(i, T),
                                central([&](double x) { return VDIWA_ddensitydT_liq(i, x); }, T, d), 1e-4)) << T;
            }
            if (hasLiquidCp(i)) {
                const double cp = VDIWA_isobaricSpecificHeatCapacity_liq(i, T);
                EXPECT_TRUE(rel(central([&](double x) { return VDIWA_specificEnthalpy_liq(i, x); }, T, d), cp, 1e-5));
                EXPECT_TRUE(rel(central([&](double x) { return VDIWA_specificEntropy_liq(i, x); }, T, d), cp / T, 1e-5));
                EXPECT_TRUE(rel(der_VDIWA_isobaricSpecificHeatCapacity_liq(i, T, 1),
                                central([&](double x) { return VDIWA_isobaricSpecificHeatCapacity_liq(i, x); }, T, d),
                                1e-4, cp / T));
                EXPECT_TRUE(rel(der_VDIWA_specificEnthalpy_liq(i, T, 1), cp, 1e-14));
            }
            if (A_dynViscosity_liq[i] != 0) {
                EXPECT_TRUE(rel(der_VDIWA_dynViscosity_liq(i, T, 1),
                                central([&](double x) { return VDIWA_dynViscosity_liq(i, x); }, T, d), 1e-5));
            }
            if (A_thermalConductivity_liq[i] != 0) {
                EXPECT_TRUE(rel(der_VDIWA_thermalConductivity_liq(i, T, 1),
                                central([&](double x) { return VDIWA_thermalConductivity_liq(i, x); }, T, d), 1e-5));
            }
        }
    }
}

TEST(HeatAtlas, CubicAlphaFunctions) {
    // alpha is 1 at the critical temperature and follows the published m(w).
    for (int i : {7, 93, kWater}) {
        const double Tc = _criticalTemperature[i], w = _acentricFactor[i];
        EXPECT_DOUBLE_EQ(VDIWA_alpha_SRK(i, Tc), 1);
        EXPECT_DOUBLE_EQ(VDIWA_alpha_PR(i, Tc), 1);
        // Soave's factor from the acentric factor w, used as alpha = (1 + m (1 - sqrt(T / Tc)))^2.
        // At T = 0.7 Tc and w = 0 this gives m = 0.48, f about 1.078 and alpha about 1.163. At Tc
        // the root is 1, so alpha is 1 for any m, which is the check above.
        const double mSRK = 0.48 + 1.574 * w - 0.176 * w * w;
        const double f = 1 + mSRK * (1 - std::sqrt(0.7));
        EXPECT_NEAR(VDIWA_alpha_SRK(i, 0.7 * Tc), f * f, 1e-12);
    }
    // The last argument is the compressibility factor, by which the ideal density is divided: 0.5
    // doubles it.
    EXPECT_NEAR(VDIWA_density_gas_real(7, 1e5, 300, 0.5), 2 * VDIWA_density_gas_ideal(7, 1e5, 300), 1e-12);
}

TEST(HeatAtlas, SaturationTemperature) {
    Vedur::CNewton2 solver{};
    // One solver serves all rows. It holds the residual function and the tolerances, while the row
    // is passed by address with each call, so changing the substance needs no new setup.
    Vedur::setupCNewton2Solver(&solver, VDIWA_residual_saturationpPressure_p, 1e-12, 1e-12);
    int solved = 0;
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        if (!hasVaporPressure(i)) continue;
        SCOPED_TRACE(capitalVDIWAMediumNames[i]);
        int row = i;
        const double Tc = _criticalTemperature[i], pc = _criticalPressure[i];
        // The low end is the melting point or 0.45 Tc, whichever is higher. With Tc = 600 K and
        // melting at 200 K it is 270 K, and the four fractions give 270, 369, 501 and 596.7 K.
        const double lo = std::max(_meltingPoint[i], 0.45 * Tc);
        for (double f : {0.0, 0.3, 0.7, 0.99}) {
            const double Ttrue = lo + f * (Tc - lo);
            const double p = VDIWA_vaporPressure(i, Ttrue);
            // A round trip: the pressure comes from a known temperature and the solver has to find
            // it again. The lower bound is 10 % below lo so that the first case, which sits at lo,
            // lies inside the bracket. The start is the middle, not the known answer.
            const double T = VDIWA_saturationTemperature_p(&row, &solver, p, lo * 0.9, Tc, 0.5 * (lo + Tc));
            EXPECT_NEAR(VDIWA_vaporPressure(i, T) / p, 1, 1e-9) << Ttrue;
            ++solved;
        }
        // Above the critical pressure the curve goes on upward.
        const double above = VDIWA_saturationTemperature_p(&row, &solver, 1.1 * pc, lo, Tc, Tc);
        EXPECT_GT(above, Tc);
        // The slope is taken a little below Tc, because at Tc itself the rate function returns 0
        // and the division below would fail.
        const double slope = der_VDIWA_vaporPressure(i, Tc - 1e-9, 1);
        // Beyond pc the curve continues as a straight line with the slope at the critical point: T
        // = Tc + (p - pc) / slope. With Tc = 600 K, pc = 4e6 Pa and a slope of 5e4 Pa/K, 1.1 pc
        // gives 608 K and 1.2 pc gives 616 K.
        EXPECT_NEAR(above, Tc + 0.1 * pc / slope, 1e-9 * Tc);
        EXPECT_GT(VDIWA_saturationTemperature_p(&row, &solver, 1.2 * pc, lo, Tc, Tc), above);
    }
    EXPECT_GT(solved, 1000);
    MessageCapture capture;
    // One past the last row. This case, a row without a vapour pressure curve and a null row
    // pointer each have to return the marker with one message, which makes the three counted at
    // the end.
    int bad = 275;
    EXPECT_EQ(VDIWA_saturationTemperature_p(&bad, &solver, 1e5, 200, 300, 250), kUnset);
    int none = 30;  // no vapour pressure
    EXPECT_EQ(VDIWA_saturationTemperature_p(&none, &solver, 1e5, 200, 300, 250), kUnset);
    EXPECT_EQ(VDIWA_saturationTemperature_p(nullptr, &solver, 1e5, 200, 300, 250), kUnset);
    EXPECT_EQ(capture.texts().size(), 3u);
}

TEST(HeatAtlas, BadRowsAndStates) {
    MessageCapture capture;
    struct Case {
        int row;
        double T;
    };
    // The first three cases have a bad row with a good temperature, the others a good row with
    // zero, negative, undefined or infinite temperature. Either fault alone has to be enough for
    // the marker.
    for (const Case& c : {Case{-1, 300}, Case{275, 300}, Case{100000, 300}, Case{7, 0}, Case{7, -5}, Case{7, NAN},
                          Case{7, INFINITY}}) {
        SCOPED_TRACE(std::to_string(c.row) + " " + std::to_string(c.T));
        capture.clear();
        EXPECT_EQ(VDIWA_density_liq(c.row, c.T), kUnset);
        EXPECT_EQ(VDIWA_vaporPressure(c.row, c.T), kUnset);
        EXPECT_EQ(VDIWA_specificEnthalpy_gas_ideal(c.row, c.T), kUnset);
        EXPECT_EQ(der_VDIWA_dynViscosity_gas(c.row, c.T, 1), kUnset);
        EXPECT_EQ(VDIWA_thermalConductivity_liq(c.row, c.T), kUnset);
        double p = 0, dp = 0;
        EXPECT_EQ(VDIWA_vaporPressurePlusDer(c.row, &p, &dp, c.T), kUnset);
        EXPECT_EQ(p, kUnset);
        EXPECT_EQ(dp, kUnset);
        // Six functions were called, and each reports once: no call stays silent and none reports
        // twice.
        EXPECT_EQ(capture.texts().size(), 6u);
    }
    capture.clear();
    // Constants of a row take no temperature, so here the row alone is checked. The entropy also
    // refuses a pressure of 0, whose logarithm does not exist.
    EXPECT_EQ(VDIWA_criticalTemperature(-1), kUnset);
    EXPECT_EQ(VDIWA_specificEnthalpyOfFormation(275), kUnset);
    EXPECT_EQ(VDIWA_specificEntropy_gas_ideal(7, 0, 300), kUnset);
    EXPECT_EQ(capture.texts().size(), 3u);
    EXPECT_TRUE(capture.contains("Row 275 is not a heat-atlas substance (0 to 274).\n"));
}

// Gas records ------------------------------------------------------------------

TEST(HeatAtlasGas, WaterRecord) {
    const GasPtr water = pureGas("VDIWA", "WATER");
    ASSERT_TRUE(water);
    // The record works like an object with function pointers: each call passes the record itself
    // as an argument. The smart pointer stays the owner, so r is valid as long as water is in
    // scope.
    const PureGasCalculation* r = water.get();
    EXPECT_EQ(r->index, kWater);
    EXPECT_EQ(r->condensationKind, PGI_CAN_CONDENSE);
    EXPECT_EQ(r->T_min, 1);
    EXPECT_EQ(r->T_max, 2569);
    EXPECT_EQ(r->T_crit, 647.1);
    EXPECT_EQ(r->p_crit, 22060000);
    EXPECT_EQ(r->T_triple, 273.16);
    EXPECT_EQ(r->T_freeze, 273.15);
    EXPECT_DOUBLE_EQ(r->molarMass, 0.01802);
    EXPECT_DOUBLE_EQ(r->gasConstant, 8.314472 / 0.01802);
    EXPECT_EQ(r->h_formation, -13419533.8512764);
    // The triple pressure is not an independent constant here: it is the vapour pressure curve
    // evaluated at the triple temperature.
    EXPECT_NEAR(r->p_triple, VDIWA_vaporPressure(kWater, 273.16), 1e-9);
    EXPECT_NEAR(r->specificEnthalpy(r, 298.15), -13419533.85, 0.006);
    EXPECT_NEAR(r->vaporPressure(r, 373.15), 101327.48, 0.006);
    EXPECT_NEAR(r->densityLiquid(r, 293.15), 1003.774, 0.0006);
    double h = 0, cp = 0;
    // The combined call has to agree exactly with the two single ones, since a solver may take h
    // and cp from it while other code asks for them separately.
    r->temperatureDependentProperties_T(&h, &cp, r, 500);
    EXPECT_EQ(h, r->specificEnthalpy(r, 500));
    EXPECT_EQ(cp, r->specificIsobaricHeatCapacity(r, 500));
    EXPECT_EQ(r->temperatureDependentProperties_T, &PGI_VDIWA_temperatureDependentProperties_T);
    // These two entries are null for this library, so code that wants the rates has to test the
    // pointer before it calls.
    EXPECT_EQ(r->der_specificIsobaricHeatCapacity, nullptr);
    EXPECT_EQ(r->der_temperatureDependentProperties_T, nullptr);
    ASSERT_TRUE(r->dynamicViscosity && r->thermalConductivity);
    // s0_ref from NASA H2O: 188.824 J/(mol K) at 298.15 K.
    EXPECT_NEAR(r->s0_ref(r, 298.15) * 0.01801528, 188.824, 0.01);
    expectCondensationOfMembers(r, 350);
    EXPECT_NEAR(r->dEnthalpyOfVaporizationdT(r, 350),
                central([&](double x) { return r->enthalpyOfVaporization(r, x); }, 350, 0.01), 1e-4);
    GasInfoStruct info;
    // The caller provides the structure and gets the same pointer back, so nothing has to be
    // freed.
    ASSERT_EQ(r->getInfoStruct(&info, r), &info);
    EXPECT_STREQ(info.name, "WATER");
    EXPECT_STREQ(info.description, "Ideal gas properties from VDIWA2006");
    EXPECT_STREQ(info.shortName, "H2O");
    EXPECT_NE(std::string(info.literature).find("Heat Atlas"), std::string::npos);
    EXPECT_EQ(info.T_min_data, 1);
    EXPECT_EQ(info.T_max_data, 2569);
    // Both library words select the same data.
    const GasPtr again = pureGas("VDIWA2006", "WATER");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->specificEnthalpy(again.get(), 400), r->specificEnthalpy(r, 400));
}

TEST(HeatAtlasGas, EveryRowWithAGasHeatCapacityBuilds) {
    int built = 0;
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        // The name of 61 selects 59.
        if (i == 61) continue;
        SCOPED_TRACE(capitalVDIWAMediumNames[i]);
        MessageCapture capture;
        // Built as the library builds it, inside an exported call: the triple
        // pressure below a row's vapour-pressure range is the library's own
        // question, not a caller's, and gives no range warning.
        const GasPtr g = [&] {
            // The scope object lives until the lambda returns, so it covers the construction and
            // nothing after it. The capture was made before and therefore sees whatever the
            // construction reports.
            Vedur::InternalCallScope library;
            return pureGas("VDIWA", capitalVDIWAMediumNames[i]);
        }();
        if (!hasGasCp(i)) {
            // A row without a gas heat capacity must give no record, together with a message that
            // states the reason; the remaining checks would read through a null pointer, hence the
            // continue.
            EXPECT_FALSE(g);
            EXPECT_TRUE(capture.contains("has no ideal-gas heat capacity data"));
            continue;
        }
        ASSERT_TRUE(g);
        // The streamed text is evaluated only when the expectation fails, and then there is at
        // least one message, so front() is never called on an empty list.
        EXPECT_TRUE(capture.texts().empty()) << capture.texts().front();
        ++built;
        const PureGasCalculation* r = g.get();
        EXPECT_EQ(r->index, i);
        EXPECT_EQ(r->condensationKind, hasVaporization(i) ? PGI_CAN_CONDENSE : PGI_IDEAL_GAS_ONLY);
        // A triple temperature of 1 K or less in the table becomes 1 K in the record, with a
        // triple pressure of 0 instead of a value from the curve.
        EXPECT_EQ(r->T_triple, VDIWA_TTriple[i] > 1 ? VDIWA_TTriple[i] : 1);
        if (VDIWA_TTriple[i] <= 1) {
            EXPECT_EQ(r->p_triple, 0);
        }
        EXPECT_EQ(r->dynamicViscosity != nullptr, VDIWA_dynViscosity_gas(i, 300) != -1);
        // With the record's own gas constant, s and h move consistently.
        const double T = std::min(std::max(300.0, r->T_min), r->T_max);
        // T is 300 K moved into the record's own range where necessary. The step is a thousandth
        // of T, so about 0.3 K at room temperature.
        EXPECT_NEAR(central([&](double x) { return r->specificEnthalpy(r, x); }, T, 1e-3 * T),
                    r->specificIsobaricHeatCapacity(r, T), 1e-6 * r->specificIsobaricHeatCapacity(r, T));
        // The entropy reference is an optional entry. Where it is set, it answers the NASA value,
        // or the marker when NASA does not have the gas.
        if (r->s0_ref) {
            const int id = NASA_mediumID(VDIWANASAMediumNames[i]);
            EXPECT_EQ(r->s0_ref(r, 298.15), id < 0 ? kUnset : NASA_specificEntropy(id, 298.15));
        }
    }
    EXPECT_GT(built, 240);
}

TEST(HeatAtlasGas, NeonDryAirAndRefusals) {
    const GasPtr neon = pureGas("VDIWA", "NEON");
    ASSERT_TRUE(neon);
    EXPECT_EQ(neon->condensationKind, PGI_IDEAL_GAS_ONLY);
    EXPECT_EQ(VDIWA_dynViscosity_liq(kNeon, 25), -1);
    EXPECT_EQ(VDIWA_thermalConductivity_liq(kNeon, 25), -1);

    // DRYAIR has no NASA species: reference states 1 and 6 report it.
    {
        // The missing entropy does not prevent construction: the record comes back usable, and the
        // message together with the marker tells the caller. The block ends the capture before the
        // next one begins.
        MessageCapture capture;
        const GasPtr air = pureGas("VDIWA", "DRYAIR", "REFERENCESTATE=6");
        ASSERT_TRUE(air);
        EXPECT_EQ(air->s0_ref(air.get(), 298.15), kUnset);
        EXPECT_TRUE(capture.contains("The absolute specific entropy of DRYAIR is unknown.\n"));
        capture.clear();
        const GasPtr air1 = pureGas("VDIWA", "DRYAIR", "REFERENCESTATE=1");
        ASSERT_TRUE(air1);
        EXPECT_TRUE(capture.contains("The absolute specific entropy of DRYAIR is unknown.\n"));
    }
    // Nitrogen: reference state 6 makes s at 298.15 K, 101300 Pa the NASA absolute entropy.
    {
        const GasPtr n2 = pureGas("VDIWA", "NITROGEN", "REFERENCESTATE=6");
        ASSERT_TRUE(n2);
        // The reference pressure of the records is 101300 Pa, unlike the 1e5 Pa at which the plain
        // row functions are fixed. The bound is a relative 1e-9 of nitrogen's specific entropy,
        // which is near 7000 J/(kg K).
        EXPECT_NEAR(n2->specificEntropy(n2.get(), 101300, 298.15), NASA_specificEntropy(NASA_mediumID("N2"), 298.15),
                    1e-9 * 7000);
    }
    MessageCapture capture;
    EXPECT_FALSE(pureGas("VDIWA", "FLUOROCYANIDE"));
    EXPECT_TRUE(capture.contains("FLUOROCYANIDE has no ideal-gas heat capacity data"));
    capture.clear();
    // A condensate with a liquid model needs the substance's liquid data.
    EXPECT_TRUE(pureGas("VDIWA", "WATER", "USELIQUIDMODEL"));
    EXPECT_FALSE(capture.contains("USELIQUIDMODEL"));
    // The same option that works for water refuses the whole gas when liquid data are missing,
    // instead of falling back to a record without a liquid.
    EXPECT_FALSE(pureGas("VDIWA", "NEON", "USELIQUIDMODEL"));
    EXPECT_TRUE(capture.contains("USELIQUIDMODEL: NEON has no heat-atlas liquid data"));
    // The constructor compares names exactly and does not change their case. The mixed-case media
    // accepted by the exported functions are turned to upper case before they get here.
    EXPECT_FALSE(pureGas("VDIWA", "water"));
    EXPECT_FALSE(pureGas("VDIWA", "NO SUCH GAS"));
    EXPECT_EQ(PGI_VDIWA_Constructor(nullptr, nullptr, nullptr), nullptr);
}

// Humid nitrogen whose water condenses into the heat-atlas liquid: the
// condensate's enthalpy is the liquid's, and the members agree with the
// one-call saturation data.
TEST(HeatAtlasGas, CondensateIsTheHeatAtlasLiquid) {
    ModelPtr m = model("VDIWA2006.WATER(USELIQUIDMODEL)|VDIWA2006.NITROGEN", 1, {0.05});
    ASSERT_TRUE(m);
    const PureGasCalculation* water = m->pureGases[0];
    const PureGasCalculation* nitrogen = m->pureGases[1];
    ASSERT_NE(water->liquidModel, nullptr);
    const PureLiquidCalculation* liquid = water->liquidModel;
    for (double T : {285.0, 300.0, 315.0}) {
        SCOPED_TRACE(T);
        expectCondensationOfMembers(water, T);
        // The total water content is chosen above saturation at each of the three temperatures,
        // and the assertion below confirms it. Otherwise no liquid would form and the balance
        // would not test the condensate.
        const double xi = 0.08;
        ObjectPtr o = object(m.get());
        const double xiv[] = {xi};
        m->setState_pTxi(xiv, o.get(), m.get(), kP, T);
        ASSERT_LT(o->xi_vapour, xi);  // saturated: part of the water is liquid
        const double condensate = xi - o->xi_vapour;
        // Enthalpy per kilogram of the whole mixture, condensate included. With 0.02 of vapour the
        // weights are 0.92 nitrogen, 0.02 vapour and 0.06 liquid, which add up to 1. The liquid
        // term comes from the water's own liquid model, so a different condensate enthalpy would
        // show here.
        const double h = (1 - xi) * nitrogen->specificEnthalpy(nitrogen, T) +
                         o->xi_vapour * water->specificEnthalpy(water, T) + condensate * liquid->h(liquid, T);
        EXPECT_NEAR(o->h, h, 1e-6 * std::fabs(h) + 1e-6);
        // T from (p, h) returns the temperature.
        const double hState = o->h;
        // A new object is used for the way back, so the solver cannot profit from the temperature
        // already stored in the first one.
        ObjectPtr back = object(m.get());
        m->setState_phxi(xiv, back.get(), m.get(), kP, hState);
        EXPECT_NEAR(back->T, T, 1e-7);
    }
}

// VDI 4670 gases ---------------------------------------------------------------

TEST(VDI4670Gas, AllNineBuild) {
    const char* const names[] = {"DRYAIR", "NITROGEN",       "OXYGEN",          "ARGON",          "NEON",
                                 "WATER",  "CARBON_DIOXIDE", "CARBON_MONOXIDE", "SULPHUR_DIOXIDE"};
    // For each gas in the order of names, the heat-atlas row that supplies its transport functions
    // and its enthalpy of formation. Both arrays run in step with the library's own index k, so an
    // entry has to be moved in both.
    const int rows[] = {5, 7, 8, 2, 3, kWater, 32, 31, 37};
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(names[k]);
        const GasPtr g = pureGas("VDI4670", names[k]);
        ASSERT_TRUE(g);
        const PureGasCalculation* r = g.get();
        EXPECT_EQ(r->index, k);
        EXPECT_EQ(r->transportIndex, rows[k]);
        // The record carries the heat-atlas name of its row, not the word it was asked for.
        EXPECT_STREQ(r->name, capitalVDIWAMediumNames[rows[k]]);
        EXPECT_EQ(r->T_min, 200);
        EXPECT_EQ(r->T_max, 3000);
        EXPECT_EQ(r->newtonToleranceF, 1e-9);
        EXPECT_EQ(r->condensationKind, k == 5 ? PGI_CAN_CONDENSE : PGI_IDEAL_GAS_ONLY);
        EXPECT_EQ(r->h_formation, VDIWA_h_F[rows[k]]);
        EXPECT_DOUBLE_EQ(r->gasConstant, 8.314472 / r->molarMass);
        ASSERT_TRUE(r->dynamicViscosity && r->thermalConductivity);
        // Exact equality, because the record passes the call on to the heat-atlas row and does no
        // arithmetic of its own on the viscosity.
        EXPECT_EQ(r->dynamicViscosity(r, 400), VDIWA_dynViscosity_gas(rows[k], 400));
        for (double T : {200.0, 273.16, 450.0, 1500.0, 3000.0}) {
            double h = 0, cp = 0;
            r->temperatureDependentProperties_T(&h, &cp, r, T);
            // The series' terms reach 1e10 J/kg and cancel: the summation order moves h by 1e-5 J/kg.
            EXPECT_NEAR(h, r->specificEnthalpy(r, T), 1e-3);
            EXPECT_NEAR(cp, r->specificIsobaricHeatCapacity(r, T), 1e-10 * cp);
            // The stored entropy coefficients are rounded (about 3e-5 of cp/T).
            EXPECT_NEAR(central([&](double x) { return r->specificEntropy(r, 2e5, x); }, T, 1e-3), cp / T,
                        1e-4 * cp / T);
        }
        // Reference state 6: s at 298.15 K, 101300 Pa is the NASA absolute entropy.
        const GasPtr six = pureGas("VDI4670", names[k], "REFERENCESTATE=6");
        ASSERT_TRUE(six);
        // The NASA species comes from a mapping by index, not from the name. In this way dry air
        // has an absolute entropy here, while the VDIWA record of the same name reports it as
        // unknown.
        const double s0 = NASA_specificEntropy(vdi4670_NASAMediumID(k), 298.15);
        EXPECT_NEAR(six->specificEntropy(six.get(), 101300, 298.15), s0, 1e-9 * s0);
        // Reference state 1: also h at 298.15 K the enthalpy of formation.
        const GasPtr one = pureGas("VDI4670", names[k], "REFERENCESTATE=1");
        ASSERT_TRUE(one);
        EXPECT_NEAR(one->specificEntropy(one.get(), 101300, 298.15), s0, 1e-9 * s0);
        // Where the enthalpy of formation is unknown the comparison is skipped, since the marker
        // is no target for an enthalpy.
        if (r->h_formation != kUnset) {
            EXPECT_NEAR(one->specificEnthalpy(one.get(), 298.15), r->h_formation, 1e-6 * std::fabs(r->h_formation) + 1e-6);
        }
        GasInfoStruct info;
        r->getInfoStruct(&info, r);
        EXPECT_STREQ(info.description, "Ideal gas properties from VDI4670");
        EXPECT_NE(std::string(info.literature).find("VDI 4670"), std::string::npos);
        EXPECT_STREQ(info.shortName, "");
    }
    // The nine names have one spelling each, so the other spelling of sulphur dioxide is refused,
    // and helium is not among them.
    EXPECT_FALSE(pureGas("VDI4670", "SULFUR_DIOXIDE"));
    EXPECT_FALSE(pureGas("VDI4670", "HELIUM"));
}

TEST(VDI4670Gas, PublishedValues) {
    const GasPtr air = pureGas("VDI4670", "DRYAIR");
    ASSERT_TRUE(air);
    // Air viscosity at 300 K: 18.5 uPa s (within 2 %).
    EXPECT_NEAR(air->dynamicViscosity(air.get(), 300) / 18.5e-6, 1, 0.02);
    const GasPtr neon = pureGas("VDI4670", "NEON");
    ASSERT_TRUE(neon);
    EXPECT_NEAR(neon->specificEnthalpy(neon.get(), 273.16), 0, 1e-6);
    // A monatomic gas has cp = 2.5 R at any temperature: 2.5 * 8.314472 = 20.78618 J/(mol K).
    // Multiplying by the molar mass in kg/mol converts the specific value.
    EXPECT_NEAR(neon->specificIsobaricHeatCapacity(neon.get(), 900) * 0.0201797, 20.78618, 1e-9);

    const GasPtr water = pureGas("VDI4670", "WATER");
    ASSERT_TRUE(water);
    const PureGasCalculation* w = water.get();
    EXPECT_EQ(w->T_freeze, 273.15);
    EXPECT_EQ(w->T_crit, 647.096);
    EXPECT_NEAR(w->vaporPressure(w, 273.16), 611.657, 1e-9);
    // At 300 K the record answers a liquid density of 999.97, not the value of the heat-atlas
    // correlation.
    EXPECT_EQ(w->densityLiquid(w, 300), 999.97);
    // One temperature above and one below the freezing point of 273.15 K, so that both sides of it
    // are checked.
    expectCondensationOfMembers(w, 300);
    expectCondensationOfMembers(w, 260);
}

TEST(VDI4670Gas, MoistAirSaturationHumidityRatio) {
    // The model of MOISTAIR under the library word VDI4670: water and dry air.
    const ModelPtr m = model("VDI4670.MOISTAIR", 1);
    ASSERT_TRUE(m);
    const PureGasCalculation* water = m->pureGases[0];
    const PureGasCalculation* air = m->pureGases[1];
    // The formula below depends on which component is the water, so the order is asserted before
    // it is used.
    ASSERT_STREQ(water->name, "WATER");
    ASSERT_STREQ(air->name, "DRYAIR");
    // Saturation humidity ratio at 20 degC, 101325 Pa: 0.014758 kg/kg in the
    // psychrometric table of the ASHRAE Handbook of Fundamentals.
    const double ps = water->vaporPressure(water, 293.15);
    // Ideal-gas humidity ratio: the ratio of the molar masses times the ratio of the partial
    // pressures. With ps near 2339 Pa it comes to about 0.0147. The tabulated value is slightly
    // higher because it allows for real-gas effects, which the bound of 0.6 % leaves room for.
    const double x = water->molarMass / air->molarMass * ps / (101325 - ps);
    EXPECT_NEAR(x / 0.014758, 1, 0.006);
}

TEST(HeatAtlasGas, NameAndOptionFuzz) {
    // Names and option texts from outside: mutated valid names and random
    // bytes never crash; a record comes back only for an exact name.
    std::mt19937 random(44);
    const std::vector<std::string> seeds = {"WATER", "CARBON DIOXIDE", "1,2-DICHLOROETHANE", "SULPHUR_DIOXIDE",
                                            "DRYAIR", "USELIQUIDMODEL", ""};
    MessageCapture capture;
    for (int k = 0; k < 3000; ++k) {
        std::string name = seeds[random() % seeds.size()];
        // Between 0 and 3 edits, so some names stay valid and the accepting path is exercised as
        // well. The generator has a fixed seed, which makes a failure repeatable.
        const int edits = static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the length; replacing is then impossible and the character is
            // appended instead. The separate case for an empty name needs no random draw.
            const size_t at = name.empty() ? 0 : random() % (name.size() + 1);
            // The byte can be 0. The constructor and the look-up below both receive c_str() and so
            // see the same shortened name, which keeps their answers comparable.
            const char c = static_cast<char>(random() % 256);
            if (random() % 2 && at < name.size())
                name[at] = c;
            else
                name.insert(at, 1, c);
        }
        const std::string options = seeds[random() % seeds.size()] + name;
        for (auto construct : {PGI_VDIWA_Constructor, PGI_VDI4670_Constructor}) {
            // The smart pointer takes ownership at once, so each accepted record is released in
            // the same turn of the loop.
            const GasPtr g(construct(name.c_str(), options.c_str(), nullptr));
            if (g) {
                // Whichever constructor built the record, the name has to be known to one of the
                // two exact look-ups; a mutated name that was accepted anyway fails here.
                EXPECT_TRUE(Gb_peldVDIWAMediumExists(name.c_str()) >= 0 || vdi4670_mediumID(name.c_str()) >= 0);
                EXPECT_GT(g->specificIsobaricHeatCapacity(g.get(), 400), 0);
            }
        }
    }
}

// Rows: the ideal-gas heat capacity of diatomic gases far below their
// vibrational temperature is 3.5 R (rigid rotor); carbon monoxide's row gave
// 4.5 % more at 73 K, fluorine's 3.3 % less at 60 K (both from the compact
// Poling polynomial), chlorine's, hydrogen chloride's and hydrogen iodide's
// 3 to 6 % off at 50 K.
TEST(HeatAtlasGas, DiatomicGasesHaveTheRigidRotorsHeatCapacityWhenCold) {
    const double cp35 = 3.5 * 8.314462618;  // J/(mol K)
    const struct {
        int row;
        double T, bound;
    } cases[] = {{31, 73, 0.005}, {31, 68, 0.005}, {10, 60, 0.01}, {10, 53.5, 0.01},
                 {11, 50, 0.01},  {15, 50, 0.01},  {17, 50, 0.01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(capitalVDIWAMediumNames[c.row]);
        // J/(kg K) times g/mol, divided by 1000, gives J/(mol K). The expected 3.5 R is about
        // 29.1: for carbon monoxide 1039 * 28.01 / 1000.
        const double cp = VDIWA_isobaricSpecificHeatCapacity_gas_ideal(c.row, c.T) * VDIWA_molarMass(c.row) / 1000;
        EXPECT_NEAR(cp / cp35, 1, c.bound) << c.T;
        // Makes sure that the temperature lies at or above the lower end of the row's range, so
        // the comparison judges the row's own data and not a value below them.
        EXPECT_LE(VDIWA_Tmin_gas[c.row], c.T);  // within the row's gas range
    }
}

}  // namespace test_heat_atlas
