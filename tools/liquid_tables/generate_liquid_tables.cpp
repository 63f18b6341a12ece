// Generator of the compiled-in polynomial liquid tables.
//
// Reads the row files data/liquid/<TABLE>.json (LD, IIRSWF_pureCoeffs) and
// writes src/liquid/tables/VedurLiquidTables.cpp with one VedurLiquidRow
// initialiser per row, in file order; reads the published IIR mixture file
// data/published/liquid/iir-swf-melinder/mixtures.csv and writes
// src/liquid/tables/IIRSWFMixtureTables.cpp.
//
//   generate_liquid_tables <json folder> <source folder>
//       writes the source;
//   generate_liquid_tables --check <json folder> <source folder>
//       fails when the committed source differs from what would be written.
//
// A row file is an object with the member "rows", an array of rows:
//   name, code, description, reference   texts
//   hasData                              false: only name, ranges, counts and
//                                        form are known
//   T_min, T_max, T_data_min, T_data_max, T0     K (-1: no data range)
//   Ncp, Nrho, Neta, Nlambda             coefficient counts, 0 .. 6
//   viscosityModel                       1 power, 3 exp-polynomial, else
//                                        exp-inverse-polynomial
//   dynamicViscosity                     true: dynamic, false: kinematic
//   cp, rho, eta, lambda                 coefficients, lowest power first;
//                                        exactly the count each, the power
//                                        form's exponent after the viscosity
//                                        coefficients; required with data
//   hOffset, sOffset                     J/kg, J/(kg K); 0 without data
#include <rapidjson/document.h>

#include "GeneratedSources.h"
#include "framework/JSONReader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kCapacity = 6;

using zelmo_tools::fail;
using zelmo_tools::fileText;
using zelmo_tools::number;

std::string literal(const std::string& text) { return zelmo_tools::literal(text.c_str()); }

struct RowReader {
    const rapidjson::Value& row;
    std::string where;

    const rapidjson::Value& member(const char* key) const {
        auto it = row.FindMember(key);
        if (it == row.MemberEnd()) fail(where + ": member \"" + key + "\" is missing");
        return it->value;
    }
    bool has(const char* key) const { return row.HasMember(key); }
    std::string text(const char* key) const {
        const rapidjson::Value& v = member(key);
        if (!v.IsString()) fail(where + ": \"" + key + "\" is not a text");
        return std::string(v.GetString(), v.GetStringLength());
    }
    double real(const char* key) const {
        const rapidjson::Value& v = member(key);
        if (!v.IsNumber() || !std::isfinite(v.GetDouble())) fail(where + ": \"" + key + "\" is not a finite number");
        return v.GetDouble();
    }
    bool flag(const char* key) const {
        const rapidjson::Value& v = member(key);
        if (!v.IsBool()) fail(where + ": \"" + key + "\" is not true or false");
        return v.GetBool();
    }
    int count(const char* key) const {
        const rapidjson::Value& v = member(key);
        if (!v.IsInt()) fail(where + ": \"" + key + "\" is not an integer");
        const int n = v.GetInt();
        if (n < 0 || n > kCapacity)
            fail(where + ": \"" + key + "\" = " + std::to_string(n) + " is outside 0 .. " +
                 std::to_string(kCapacity));
        return n;
    }
    // The coefficients of key: exactly `expected` numbers; absent (all zero)
    // only when the row has no data.
    std::vector<double> coefficients(const char* key, size_t expected, bool required) const {
        if (!has(key)) {
            if (required) fail(where + ": \"" + key + "\" is missing");
            return {};
        }
        const rapidjson::Value& v = member(key);
        if (!v.IsArray()) fail(where + ": \"" + key + "\" is not an array");
        if (v.Size() != expected)
            fail(where + ": \"" + key + "\" has " + std::to_string(v.Size()) + " numbers, the row needs " +
                 std::to_string(expected));
        std::vector<double> out;
        for (const rapidjson::Value& x : v.GetArray()) {
            if (!x.IsNumber() || !std::isfinite(x.GetDouble())) fail(where + ": \"" + key + "\" holds a non-number");
            out.push_back(x.GetDouble());
        }
        return out;
    }
};

std::string array(const std::vector<double>& values, size_t size) {
    std::string out = "{";
    for (size_t i = 0; i < size; ++i) {
        if (i) out += ", ";
        out += number(i < values.size() ? values[i] : 0.0);
    }
    return out + "}";
}

// The initialiser of one row.
std::string rowSource(const rapidjson::Value& value, const std::string& where) {
    if (!value.IsObject()) fail(where + " is not an object");
    RowReader r{value, where};
    const std::string name = r.text("name");
    if (name.size() < 2) fail(where + ": the name is shorter than two characters");
    r.where = where + " (" + name + ")";
    const bool hasData = r.flag("hasData");
    const double T_min = r.real("T_min"), T_max = r.real("T_max");
    if (!(T_min > 0 && T_max > T_min)) fail(r.where + ": T_min and T_max are not 0 < T_min < T_max");
    const int ncp = r.count("Ncp"), nrho = r.count("Nrho"), neta = r.count("Neta"), nlambda = r.count("Nlambda");
    const int model = r.member("viscosityModel").IsInt() ? r.member("viscosityModel").GetInt() : -1;
    if (model < 0) fail(r.where + ": \"viscosityModel\" is not a non-negative integer");
    const bool power = model == 1;
    const std::vector<double> cp = r.coefficients("cp", ncp, hasData);
    const std::vector<double> rho = r.coefficients("rho", nrho, hasData);
    const std::vector<double> eta = r.coefficients("eta", neta + (power ? 1 : 0), hasData);
    const std::vector<double> lambda = r.coefficients("lambda", nlambda, hasData);
    const double hOffset = hasData ? r.real("hOffset") : 0.0;
    const double sOffset = hasData ? r.real("sOffset") : 0.0;

    std::string s = "    {" + literal(name) + ",\n     " + literal(r.text("code")) + ",\n     " +
                    literal(r.text("description")) + ",\n     " + literal(r.text("reference")) + ",\n     ";
    s += std::string(hasData ? "1" : "0") + ", " + number(T_min) + ", " + number(T_max) + ", " +
         number(r.real("T_data_min")) + ", " + number(r.real("T_data_max")) + ", " + number(r.real("T0")) + ",\n";
    s += "     " + array(cp, kCapacity) + ",\n";
    s += "     " + array(rho, kCapacity) + ",\n";
    s += "     " + number(sOffset) + ", " + number(hOffset) + ",\n";
    s += "     " + array(eta, kCapacity + 1) + ",\n";
    s += "     " + array(lambda, kCapacity) + ",\n";
    s += "     " + std::to_string(model) + ", " + std::to_string(ncp) + ", " + std::to_string(nrho) + ", " +
         std::to_string(neta) + ", " + std::to_string(nlambda) + ", " +
         (r.flag("dynamicViscosity") ? "1" : "0") + "},\n";
    return s;
}

// The definitions of one table from its row file.
std::string tableSource(const fs::path& file, const std::string& table, const std::string& countName) {
    const std::string text = fileText(file);
    if (text == "\x01missing") fail("cannot read " + file.string());
    rapidjson::Document doc;
    Vedur::JSONReadError error;
    if (!Vedur::parseJSONText(text, doc, error)) fail(file.string() + ": " + error.describe());
    if (!doc.IsObject() || !doc.HasMember("rows") || !doc["rows"].IsArray())
        fail(file.string() + ": no array \"rows\"");
    std::string rows;
    int n = 0;
    for (const rapidjson::Value& row : doc["rows"].GetArray())
        rows += rowSource(row, file.filename().string() + " row " + std::to_string(n++));
    return "extern const VedurLiquidRow " + table + "[] = {\n" + rows + "};\n\nextern const int " + countName +
           " = " + std::to_string(n) + ";\n";
}

// The IIR aqueous mixtures: names, codes, descriptions and the six header
// values (c_min, c_max, T_min, T_max, T_m, c_m) as the library names them;
// the published coefficient file must agree with every header value. Where
// the correlations leave the physical (viscosity far above 10 Pa s or rising
// with temperature, conductivity or heat capacity not positive between the
// freezing temperature and T_max), the table takes a lower c_max of its own.
struct MixtureHeader {
    const char* name;
    const char* code;
    const char* description;
    double header[6];
    double tableCMax = -1;  // the table's c_max when it is below the published one
};
const MixtureHeader kMixtures[] = {
    {"AMMONIA-WATER", "MAM", "Ammonia (NH3) - aq", {0.0, 0.3, 173.15, 303.15, 268.501, 0.160784}},
    {"CALCIUMCHLORIDE-WATER", "MCA", "Calcium Chloride (CaCl2) - aq", {0.0, 0.3, 173.15, 313.15, 280.6757, 0.187414}},
    {"ETHYLALCOHOL-WATER", "MEA", "Ethyl Alcohol (Ethanol) - aq", {0.0, 0.6, 173.15, 313.15, 281.3078, 0.292361}},
    {"ETHYLENEGLYCOL-WATER", "MEG", "Ethylene Glycol - aq", {0.0, 0.6, 173.15, 373.15, 304.878, 0.308462}},
    {"GLYCEROL-WATER", "MGL", "Glycerol - aq", {0.0, 0.6, 173.15, 313.15, 282.061, 0.361905}},
    {"POTASSIUMACETATE-WATER", "MKA", "Potassium Acetate (CH3CO2K) - aq", {0.0, 0.45, 173.15, 313.15, 279.9257, 0.256757}},
    {"POTASSIUMCARBONATE-WATER", "MKC", "Potassium Carbonate (K2CO3) - aq", {0.0, 0.4, 173.15, 313.15, 284.3922, 0.220833}},
    {"POTASSIUMFORMATE-WATER", "MKF", "Potassium Formate (CHKO2) - aq", {0.0, 0.48, 173.15, 313.15, 279.0408, 0.291447}},
    {"LITHIUMCHLORIDE-WATER", "MLI", "Lithium Chloride (LiCl) - aq", {0.0, 0.24, 173.15, 313.15, 274.6395, 0.148}},
    {"METHYLALCOHOL-WATER", "MMA", "Methyl Alcohol (Methanol) - aq", {0.0, 0.6, 173.15, 313.15, 276.6859, 0.305128}},
    // Above 26.5 % the viscosity at the freezing temperature exceeds 10 Pa s
    // (33 Pa s at 27 %, 2.9e6 Pa s at 30 %) and the conductivity turns negative.
    {"MAGNESIUMCHLORIDE-WATER", "MMG", "Magnesium Chloride (MgCl2) - aq", {0.0, 0.3, 173.15, 313.15, 282.4663, 0.141327},
     0.265},
    {"SODIUMCHLORIDE-WATER", "MNA", "Sodium Chloride (NaCl) - aq", {0.0, 0.23, 173.15, 313.15, 285.7679, 0.133897}},
    {"PROPYLENEGLYCOL-WATER", "MPG", "Propylene Glycol - aq", {0.0, 0.6, 173.15, 373.15, 305.8583, 0.307031}},
};
// Exponents (i of X, j of y) of the 18 terms.
const int kTermI[18] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5};
const int kTermJ[18] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 0, 1, 0};

std::vector<std::string> csvCells(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    return cells;
}

double csvNumber(const std::string& text, const std::string& where) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
        fail(where + ": \"" + text + "\" is not a number");
    return v;
}

// The IIR mixture table from the published coefficient file.
std::string mixtureSource(const fs::path& csv) {
    const std::string text = fileText(csv);
    if (text == "\x01missing") fail("cannot read " + csv.string());
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    const std::string expected =
        "code,description,c_min,c_max,T_min_K,T_max_K,T_m_K,c_m,k,i_conc,j_temp,F_Tfreeze_degC,R_density_kg_m3,"
        "C_cp_J_kgK,K_lambda_W_mK,V_ln_eta_mPas";
    if (csvCells(line) != csvCells(expected)) fail(csv.string() + ": the header line differs from the expected columns");
    std::map<std::string, std::vector<std::vector<std::string>>> byCode;
    int lineNumber = 1;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line == "\r") continue;
        std::vector<std::string> cells = csvCells(line);
        if (cells.size() != 16) fail(csv.string() + " line " + std::to_string(lineNumber) + ": not 16 columns");
        byCode[cells[0]].push_back(cells);
    }
    std::string rows;
    for (const MixtureHeader& m : kMixtures) {
        const std::string where = csv.string() + " (" + m.code + ")";
        const auto& lines = byCode[m.code];
        if (lines.size() != 18) fail(where + ": " + std::to_string(lines.size()) + " terms instead of 18");
        double blocks[5][18];
        for (int k = 0; k < 18; ++k) {
            const std::vector<std::string>& c = lines[static_cast<size_t>(k)];
            for (int h = 0; h < 6; ++h)
                if (csvNumber(c[2 + static_cast<size_t>(h)], where) != m.header[h])
                    fail(where + ": header value " + c[2 + static_cast<size_t>(h)] + " differs from " +
                         number(m.header[h]));
            if (c[8] != std::to_string(k + 1) || c[9] != std::to_string(kTermI[k]) ||
                c[10] != std::to_string(kTermJ[k]))
                fail(where + ": term " + std::to_string(k + 1) + " is not in the expected order");
            for (int b = 0; b < 5; ++b) blocks[b][k] = csvNumber(c[11 + static_cast<size_t>(b)], where);
        }
        std::vector<double> values(m.header, m.header + 6);
        if (m.tableCMax >= 0) values[1] = m.tableCMax;
        for (int b = 0; b < 5; ++b) values.insert(values.end(), blocks[b], blocks[b] + 18);
        rows += "    {" + literal(m.name) + ", " + literal(m.code) + ",\n     " + literal(m.description) +
                ", \"IIR 2010\",\n     " + array(values, values.size()) + "},\n";
    }
    return "extern const IIRSWFMixtureRow IIRSWF_mixCoeffs[] = {\n" + rows +
           "};\n\nextern const int IIRSWF_NumberOfMixtures = " + std::to_string(sizeof kMixtures / sizeof kMixtures[0]) +
           ";\n";
}

std::map<std::string, std::string> generate(const fs::path& json) {
    std::string source =
        "// Generated by tools/liquid_tables/generate_liquid_tables from data/liquid/LD.json and\n"
        "// data/liquid/IIRSWF_pureCoeffs.json; edit those files and run the build target\n"
        "// regenerate_liquid_tables.\n"
        "#include \"liquid/VedurLiquid.h\"\n\n"
        "// Row layout: name, code, description, reference, hasData, T_min, T_max, T_data_min, T_data_max, T0,\n"
        "// cp, rho, sOffset, hOffset, eta, lambda, viscosityModel, Ncp, Nrho, Neta, Nlambda, dynamicViscosity.\n\n";
    source += tableSource(json / "LD.json", "LD", "VedurLiquid_NumberOfMediums") + "\n";
    source += tableSource(json / "IIRSWF_pureCoeffs.json", "IIRSWF_pureCoeffs", "IIRSWF_NumberOfPureLiquids");
    std::string mixtures =
        "// Generated by tools/liquid_tables/generate_liquid_tables from\n"
        "// data/published/liquid/iir-swf-melinder/mixtures.csv; run the build target regenerate_liquid_tables.\n"
        "#include \"liquid/ConcentrationMixture.h\"\n\n"
        "// Row layout: name, code, description, reference tag; c_min, c_max, T_min, T_max, T_m, c_m, then\n"
        "// 18 terms each of the freezing temperature (C), density, heat capacity, conductivity and\n"
        "// ln of the viscosity (mPa s).\n\n";
    mixtures += mixtureSource(json / ".." / "published" / "liquid" / "iir-swf-melinder" / "mixtures.csv");
    return {{"VedurLiquidTables.cpp", source}, {"IIRSWFMixtureTables.cpp", mixtures}};
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool check = !args.empty() && args[0] == "--check";
    if (check) args.erase(args.begin());
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: generate_liquid_tables [--check] <json folder> <source folder>\n");
        return 2;
    }
    const fs::path json = args[0], sources = args[1];
    const std::map<std::string, std::string> files = generate(json);
    if (!check) {
        zelmo_tools::writeGeneratedSources(files, sources);
        return 0;
    }
    const int differences = zelmo_tools::countSourceDifferences(files, sources);
    if (differences)
        std::fprintf(stderr, "run the build target regenerate_liquid_tables and commit the result\n");
    return differences ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate_liquid_tables: %s\n", e.what());
        return 1;
    }
}
