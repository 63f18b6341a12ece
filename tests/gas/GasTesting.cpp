/*
 * Builds gases and models for the tests in owning handles and supplies reference values that do
 * not come from the gas code under test. The references are read from published data files by
 * fixed columns or computed from closed formulas. Deviations from them are collected by key,
 * keeping the largest beyond its bound, and then matched in both directions with the tables in the
 * documentation. The data paths start at ZELMO_SOURCE_DIR, so the readers need the source tree at
 * run time.
 */
#include "GasTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "framework/StringUtils.h"

namespace gas_test {

// The three arrays run in parallel, one entry per component, and point into the caller's
// components, which stay alive for the call. A failed construction leaves gases_ null, which ok()
// reports; check it before indexing.
GasArray::GasArray(const std::vector<Component>& components, int condensingIndex, const CallbackFunctions* callbacks)
    : nc_(static_cast<int>(components.size())) {
    std::vector<const char*> libraries, media, options;
    for (const Component& c : components) {
        libraries.push_back(c.library.c_str());
        media.push_back(c.medium.c_str());
        options.push_back(c.options);
    }
    gases_ = PureGases_Constructor(libraries.data(), media.data(), options.data(), nc_, condensingIndex, callbacks);
}

GasPtr pureGas(const char* library, const char* medium, const char* options, const CallbackFunctions* callbacks) {
    PureGases gases = PureGases_Constructor(&library, &medium, &options, 1, -1, callbacks);
    if (!gases) return nullptr;
    GasPtr record(gases[0]);
    // Clearing the slot leaves the record to the returned handle alone; otherwise destroying the
    // array would release it as well.
    gases[0] = nullptr;
    PureGases_Destructor(gases, 1);
    return record;
}

void expectCondensationOfMembers(const PureGasCalculation* r, double T) {
    double ps = 0, dps = 0, dhv = 0, dhs = 0, ddhv = 0, ddhs = 0;
    r->condensationProperties_T(&ps, &dps, &dhv, &dhs, &ddhv, &ddhs, T, r);
    EXPECT_DOUBLE_EQ(ps, r->vaporPressure(r, T));
    EXPECT_DOUBLE_EQ(dps, r->dVaporPressuredT(r, T));
    EXPECT_EQ(dhv, r->enthalpyOfVaporization(r, T));
    EXPECT_EQ(dhs, r->enthalpyOfDesublimation(r, T));
    EXPECT_EQ(ddhv, r->dEnthalpyOfVaporizationdT(r, T));
    EXPECT_EQ(ddhs, r->dEnthalpyOfDesublimationdT(r, T));
}

const std::vector<std::string>& builtInNames() {
    static const std::vector<std::string> names = {
        "ASH", "DRYAIR", "SIMPLEDRYAIR", "SIMPLEWATER", "SIMPLEWATER2", "EXHAUSTGAS_LAMBDA_1", "DIESELEXHAUSTGAS_1.4"};
    return names;
}

}  // namespace gas_test

namespace gas_test {

ModelPtr model(const char* name, int condensingIndex, const std::vector<double>& xi, int flags) {
    std::vector<std::string> media, libraries, options;
    int n = 0;
    if (!Gb_parseCompleteMediumNameArray(name, media, libraries, options, n, "|;")) return nullptr;
    std::vector<char*> m, l, o;
    for (int i = 0; i < n; ++i) {
        // The constructor takes writable char pointers. They point into the strings of media,
        // libraries and options, which must therefore not be resized before the call; an empty
        // string still yields a pointer to its terminating zero.
        m.push_back(&media[i][0]);
        l.push_back(&libraries[i][0]);
        o.push_back(&options[i][0]);
    }
    return ModelPtr(GasModel_Constructor(m.data(), l.data(), o.data(), n, flags, xi.empty() ? nullptr : xi.data(),
                                         static_cast<int>(xi.size()) + 1, condensingIndex, nullptr));
}

ObjectPtr object(GasModel* m) { return ObjectPtr(GasCache_Constructor(m->nc, m, nullptr)); }

std::vector<std::string> heatAtlasCasNumbers() {
    std::ifstream in(std::string(ZELMO_SOURCE_DIR) + "/data/published/gas/heat-atlas-map.csv");
    std::vector<std::string> cas;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        // index,name (maybe quoted, with commas),CAS,...
        size_t at = line.find(',') + 1;
        // A quoted name ends at its closing quote, and 2 more skips that quote and the comma. In
        // 7,"a, b",12-3,x the name starts at index 2, the closing quote is at 7, and the CAS
        // number starts at 9.
        at = line[at] == '"' ? line.find('"', at + 1) + 2 : line.find(',', at) + 1;
        cas.push_back(line.substr(at, line.find(',', at) - at));
    }
    return cas;
}

const Vedur::Helmholtz::HelmholtzCoefficients* helmholtzFluid(const std::string& cas) {
    for (int k = 0; k < Vedur::Helmholtz::helmholtzDatabase_size; ++k) {
        const auto& row = Vedur::Helmholtz::helmholtzDatabase[k];
        if (row.CASnumber && cas == row.CASnumber) return &row;
    }
    return nullptr;
}

std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    std::string cell;
    // Drops what stands before the leading bar, so "| a | b |" gives "a" and "b". A blank cell is
    // kept as an empty string, which holds the later columns in place.
    std::getline(s, cell, '|');
    while (std::getline(s, cell, '|')) {
        const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
        out.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    }
    return out;
}

std::map<std::string, Exception> documentedExceptions(const std::string& what) {
    std::ifstream in(std::string(ZELMO_SOURCE_DIR) + "/docs/gas-data.md");
    std::map<std::string, Exception> out;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.find("<!-- " + what + " -->") != std::string::npos) inTable = true;
        if (line.find("<!-- end of " + what + " -->") != std::string::npos) break;
        if (!inTable || line.rfind("| ", 0) != 0) continue;
        const std::vector<std::string> c = cells(line);
        if (c.size() < 4 || c[0] == "row" || c[0].find("---") != std::string::npos) continue;
        Exception e{0, 0};
        // "+3.2 % at 500 K" gives 3.2 and 500. Text that does not match leaves the zeros, which
        // then fail the comparison with a real deviation.
        std::sscanf(c[3].c_str(), "%lf %% at %lf K", &e.deviation, &e.T);
        out[c[1] + "|" + c[2]] = e;
    }
    return out;
}

// The deviation and its bound are fractions, the stored value is in percent, hence the division by
// 100 before comparing. With bound 0.05, -0.08 at 300 K is stored as -8; a later 0.06 at 400 K is
// beyond the bound but smaller in size and changes nothing. The key goes into compared even when
// the deviation is within its bound.
void Deviations::add(const std::string& key, double T, double deviation, double bound) {
    compared.insert(key);
    if (std::fabs(deviation) <= bound) return;
    auto it = beyond.find(key);
    if (it == beyond.end() || std::fabs(deviation) > std::fabs(it->second.deviation / 100))
        beyond[key] = {100 * deviation, T};
}

void expectDocumented(const Deviations& d, const std::string& what) {
    const std::map<std::string, Exception> documented = documentedExceptions(what);
    for (const auto& [key, e] : d.beyond) {
        std::printf("| %s | %+.1f %% at %.0f K |\n", key.c_str(), e.deviation, e.T);
        const auto it = documented.find(key);
        if (it == documented.end()) {
            ADD_FAILURE() << key << " deviates " << e.deviation << " % at " << e.T << " K and is not documented";
            continue;
        }
        // The printed line rounds to 0.1 % and 1 K, so a table entry copied from it stays within
        // these tolerances.
        EXPECT_NEAR(it->second.deviation, e.deviation, 0.1) << key;
        EXPECT_NEAR(it->second.T, e.T, 1.0) << key;
    }
    for (const auto& [key, e] : documented)
        EXPECT_TRUE(d.beyond.count(key)) << key << " is documented but no longer deviates";
}

// The list must not be empty. Without a break the last match wins: with 200 to 1000 and 1000 to
// 5000, T = 1000 uses the second interval and T = 6000 falls back to the first.
double NasaFit::evaluate(const std::vector<Interval>& intervals, double T) {
    const Interval* use = &intervals.front();
    for (const Interval& i : intervals)
        if (T >= i.lo && T <= i.hi) use = &i;
    return std::exp(use->c[0] * std::log(T) + use->c[1] / T + use->c[2] / (T * T) + use->c[3]);
}

std::map<std::string, NasaFit> readTransInp() {
    std::ifstream in(std::string(ZELMO_SOURCE_DIR) + "/data/published/gas/trans.inp");
    std::map<std::string, NasaFit> fits;
    std::string line;
    NasaFit* current = nullptr;
    // The blank after an exponent letter must become a sign before D turns into E, or stod would
    // stop at the blank: "0.5D 01" becomes "0.5E+01", which is 5.
    auto number = [](std::string text) {
        for (size_t k = 0; k + 1 < text.size(); ++k)
            if ((text[k] == 'E' || text[k] == 'D') && text[k + 1] == ' ') text[k + 1] = '+';
        for (char& ch : text)
            if (ch == 'D') ch = 'E';
        return std::stod(text);
    };
    while (std::getline(in, line)) {
        if (line.size() < 30) continue;
        if (line[0] != ' ') {
            const std::string first = line.substr(0, 16), second = line.substr(16, 16);
            const bool binary = second.find_first_not_of(' ') != std::string::npos;
            // A second name in columns 16 to 31 marks a binary record; the null pointer then makes
            // the loop pass over its fit lines. The pointer into the map stays valid while further
            // species are inserted.
            current = binary ? nullptr : &fits[first.substr(0, first.find(' '))];
            continue;
        }
        if (!current || (line[1] != 'V' && line[1] != 'C')) continue;
        NasaFit::Interval interval{number(line.substr(2, 9)), number(line.substr(11, 9)), {}};
        for (int k = 0; k < 4; ++k) interval.c[k] = number(line.substr(20 + 15 * k, 15));
        (line[1] == 'V' ? current->viscosity : current->conductivity).push_back(interval);
    }
    return fits;
}

// The term k = j is 1, since a is 2 and 2 * 2 / sqrt(16) = 1, so a single gas returns its own
// value. Scaling all y by one factor cancels out. The four vectors need equal length, and M and
// eta must be positive.
double wilkeMixture(const std::vector<double>& y, const std::vector<double>& M, const std::vector<double>& eta,
                    const std::vector<double>& value) {
    double sum = 0;
    for (size_t j = 0; j < y.size(); ++j) {
        double denominator = 0;
        for (size_t k = 0; k < y.size(); ++k) {
            const double a = 1 + std::sqrt(eta[j] / eta[k]) * std::pow(M[k] / M[j], 0.25);
            denominator += y[k] * a * a / std::sqrt(8 * (1 + M[j] / M[k]));
        }
        sum += y[j] * value[j] / denominator;
    }
    return sum;
}

std::vector<std::string> publishedGasFileLines(const std::string& name) {
    std::ifstream in(std::string(ZELMO_SOURCE_DIR) + "/data/published/gas/" + name);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line.resize(std::max<size_t>(line.size(), 80), ' ');
        lines.push_back(line);
    }
    return lines;
}

double fortranNumber(std::string text) {
    for (char& c : text)
        if (c == 'D' || c == 'd') c = 'E';
    for (size_t at = text.find("E "); at != std::string::npos; at = text.find("E ")) text[at + 1] = '+';
    // A blank field gives 0 here, where the stod of readTransInp would throw.
    return std::strtod(text.c_str(), nullptr);
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Reads one record at line i and moves i behind it.
namespace {

// A record takes two header lines and three lines per interval. One without intervals still has a
// third line, so i moves by 3 for count 0 and by 8 for count 2.
NasaFileSpecies readRecord(const std::vector<std::string>& lines, size_t& i) {
    NasaFileSpecies s;
    s.name = trimmed(lines[i].substr(0, 18));
    const std::string& second = lines[i + 1];
    s.count = std::atoi(second.substr(0, 2).c_str());
    s.phase = std::atoi(second.substr(50, 2).c_str());
    s.M = fortranNumber(second.substr(52, 13));
    s.Hf = fortranNumber(second.substr(65, 15));
    i += 2;
    for (int k = 0; k < s.count; ++k, i += 3) {
        std::vector<double> v = {fortranNumber(lines[i].substr(0, 11)), fortranNumber(lines[i].substr(11, 11)),
                                 fortranNumber(lines[i].substr(65, 15))};
        for (int m = 0; m < 5; ++m) v.push_back(fortranNumber(lines[i + 1].substr(16 * m, 16)));
        // Field 2 of this line is left out; the four others complete the twelve numbers of an
        // interval.
        for (int m : {0, 1, 3, 4}) v.push_back(fortranNumber(lines[i + 2].substr(16 * m, 16)));
        s.intervals.push_back(v);
    }
    if (s.count == 0) ++i;
    return s;
}

}  // namespace

// Lines starting with "!" are removed first, because readRecord counts lines. The file must
// contain the "thermo" and "END PRODUCTS" lines, as both loops run until they meet them.
std::vector<NasaFileSpecies> publishedNasaSpecies() {
    std::vector<std::string> lines;
    for (const std::string& l : publishedGasFileLines("thermo.inp"))
        if (l[0] != '!') lines.push_back(l);
    size_t i = 0;
    while (trimmed(lines[i]) != "thermo") ++i;
    i += 2;
    std::vector<NasaFileSpecies> species;
    while (lines[i].compare(0, 12, "END PRODUCTS") != 0) species.push_back(readRecord(lines, i));
    ++i;
    species.push_back(readRecord(lines, i));  // Air, the first reactant
    return species;
}

// 273.15 K itself belongs to the ice branch. Both branches give about 611.64 Pa there, so the
// curve has no visible step.
double simpleWaterPressure(double T) {
    if (T > 273.15) return 1e5 * std::pow(10.0, 5.118194735940314 - 1687.537 / (T - 273.15 + 230.17));
    return std::exp(28.93448 - 6150.4605 / (T - 0.01877));
}

}  // namespace gas_test
