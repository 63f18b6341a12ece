// Long sweeps of the liquids, run against the optimised library.
//
// LiquidDataSweep: every heat-atlas liquid row (and both WATER liquids of the
// other data sets) against the independent references of the project over
// the liquid's whole range: the saturated liquid of the library's reference
// equations of state of the same substance (CAS number), and the published
// reference values of data/published/gas (saturated-liquids.csv,
// saturated-liquid-transport.csv) at their temperatures within the range.
// The largest deviation of each row and property must be the one the table
// of docs/liquids.md states (within 0.1 percentage points and 1 K).
// ZELMO_PRINT_LIQUID_DEVIATIONS=1 prints the table as the sweep finds it.
//
// LiquidRangeSweep: liquids drawn from everything a user can name (every
// name of the liquid list, brines at random concentrations, random mixtures
// of them, nanofluids, a user liquid file), states drawn inside, at and far
// beyond every range end. Every answer is a value with no message, a value
// with one warning, or -1 with one error; a value is a state a liquid can
// have (cp and density positive, h rising with T) and the same double by
// name, on a fresh object and on one after other calls. The seed changes
// with every run (ZELMO_LIQUID_SWEEP_SEED sets it) and is printed with a
// failure; ZELMO_LIQUID_SWEEP_MEDIA sets the number of media drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "helmholtz/HelmholtzDatabase.h"
#include "libzelmo.h"
#include "liquid/LiquidTestSupport.h"
#include "substances/VDIWA.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"
#include "support/DataFolders.h"

namespace test_liquid_sweeps {

using zelmo_test::liquidNames;

using zelmo_test::MessageCapture;

namespace {

std::string sourceFile(const std::string& relative) { return std::string(ZELMO_SOURCE_DIR) + "/" + relative; }

// CAS numbers of the heat-atlas rows, by row index (data/published/gas/heat-atlas-map.csv).
// (A name may hold commas in quotes: the CAS number is the first field of
// its form.)
std::vector<std::string> heatAtlasCas() {
    std::ifstream in(sourceFile("data/published/gas/heat-atlas-map.csv"));
    std::vector<std::string> cas;
    const std::regex number(R"(,([0-9]+-[0-9]{2}-[0-9]),)");
    std::string line;
    std::getline(in, line);
    for (std::smatch m; std::getline(in, line);) cas.push_back(std::regex_search(line, m, number) ? m[1].str() : "");
    return cas;
}

// What a transport model of the Helmholtz database is as a reference: none
// (missing, or an estimate), a correlation of the fluid's own data, or
// extended corresponding states with the fluid's published parameters,
// which the project takes as a reference from 0.45 Tc on (below, towards the
// triple point, such models drift far from the fluid: 1-BUTENE's viscosity
// goes beyond 1e17 times its data at 88 K).
enum class Transport { None, Correlation, CorrespondingStates };

// The transport models of the fluids (viscosity first, conductivity second):
// the table "| fluid | viscosity | thermal conductivity |" of
// docs/helmholtz-database.md.
std::map<std::string, std::pair<Transport, Transport>> referenceTransport() {
    std::ifstream in(sourceFile("docs/helmholtz-database.md"));
    std::map<std::string, std::pair<Transport, Transport>> models;
    const std::regex row(R"(^\|\s*([^|]+?)\s*\|\s*([^|]*?)\s*\|\s*([^|]*?)\s*\|)");
    const auto reference = [](const std::string& model) {
        if (model.empty() || model.find("estimate") != std::string::npos || model.compare(0, 4, "none") == 0)
            return Transport::None;
        return model.find("corresponding states") != std::string::npos ? Transport::CorrespondingStates
                                                                         : Transport::Correlation;
    };
    bool table = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| fluid | viscosity | thermal conductivity |", 0) == 0) {
            table = true;
            continue;
        }
        if (!table) continue;
        std::smatch m;
        if (!std::regex_search(line, m, row)) break;
        if (m[1] != "---") models[m[1]] = {reference(m[2]), reference(m[3])};
    }
    return models;
}

const char* const kProperties[] = {"density", "cp", "viscosity", "conductivity"};

// The largest deviation of one row and property, and where.
struct Largest {
    double deviation = 0, T = 0;
    int points = 0;
    void add(double T_, double d) {
        ++points;
        if (std::fabs(d) > std::fabs(deviation)) deviation = d, T = T_;
    }
};

struct RowDeviations {
    std::string reference;  // which reference
    Largest property[4];
};

// The stated table: "| name | reference | density | cp | viscosity |
// conductivity |" between the markers, cells "+1.5 % at 517 K" or "-".
std::map<std::string, RowDeviations> statedDeviations() {
    std::ifstream in(sourceFile("docs/liquids.md"));
    std::map<std::string, RowDeviations> out;
    bool inside = false;
    const std::regex cell(R"(([+-]?[0-9.]+) % at ([0-9.]+) K)");
    for (std::string line; std::getline(in, line);) {
        if (line == "<!-- liquid data deviations -->") inside = true;
        if (line == "<!-- end of liquid data deviations -->") break;
        if (!inside || line.compare(0, 2, "| ") != 0 || line.compare(0, 6, "| name") == 0) continue;
        std::vector<std::string> cells;
        std::stringstream s(line.substr(1));
        for (std::string c; std::getline(s, c, '|');) {
            const size_t a = c.find_first_not_of(' '), b = c.find_last_not_of(' ');
            cells.push_back(a == std::string::npos ? "" : c.substr(a, b - a + 1));
        }
        if (cells.size() < 6) continue;
        RowDeviations& r = out[cells[0]];
        r.reference = cells[1];
        for (int p = 0; p < 4; ++p) {
            std::smatch m;
            if (std::regex_search(cells[2 + p], m, cell)) {
                r.property[p].deviation = std::stod(m[1]) / 100;
                r.property[p].T = std::stod(m[2]);
                r.property[p].points = 1;
            }
        }
    }
    return out;
}

std::string cellOf(const Largest& l) {
    if (l.points == 0) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%+.1f %% at %.0f K", 100 * l.deviation, l.T);
    return text;
}

// The range of a liquid as it reports it.
bool liquidRange(const std::string& name, double* lo, double* hi) {
    LiquidInfoRecord info{};
    Vedur_getLiquidInformation_name(&info, name.c_str());
    *lo = info.T_min;
    *hi = info.T_max;
    return *lo > 0 && *hi > *lo;
}

// Whether a transport model is a reference at T (Tc: the fluid's).
bool referenceAt(Transport model, double T, double Tc) {
    return model == Transport::Correlation || (model == Transport::CorrespondingStates && T >= 0.45 * Tc);
}

// A liquid against the saturated liquid of a reference equation at n + 1
// temperatures over its range (where the equation gives a liquid).
void againstEquation(const std::string& liquid, const std::string& fluid, Transport viscosityModel,
                     Transport conductivityModel, double Tc, RowDeviations& r) {
    double lo = 0, hi = 0;
    if (!liquidRange(liquid, &lo, &hi)) return;
    const char* f = fluid.c_str();
    const int n = 200;
    for (int k = 0; k <= n; ++k) {
        const double T = k == n ? hi : lo + (hi - lo) * k / n;
        const double d = Vedur_VLEFluidFunctions_bubbleDensity_Txi(T, nullptr, f, 1);
        if (!(d > 0)) continue;
        const bool viscosity = referenceAt(viscosityModel, T, Tc), conductivity = referenceAt(conductivityModel, T, Tc);
        const double reference[4] = {
            d, Vedur_VLEFluidFunctions_specificIsobaricHeatCapacity_dTxi(d, T, nullptr, f, 1),
            viscosity ? Vedur_VLEFluidFunctions_dynamicViscosity_dTxi(d, T, nullptr, f, 1) : -1,
            conductivity ? Vedur_VLEFluidFunctions_thermalConductivity_dTxi(d, T, nullptr, f, 1) : -1};
        const char* l = liquid.c_str();
        const double value[4] = {Vedur_LiquidFunctions_density_Txi(T, nullptr, l, 1),
                                 Vedur_LiquidFunctions_specificIsobaricHeatCapacity_Txi(T, nullptr, l, 1),
                                 Vedur_LiquidFunctions_dynamicViscosity_Txi(T, nullptr, l, 1),
                                 Vedur_LiquidFunctions_thermalConductivity_Txi(T, nullptr, l, 1)};
        for (int p = 0; p < 4; ++p)
            if (reference[p] > 0 && value[p] > 0) r.property[p].add(T, value[p] / reference[p] - 1);
    }
}

}  // namespace

TEST(LiquidDataSweep, EveryRowAgainstTheIndependentReferencesOverItsWholeRange) {
    MessageCapture quiet;  // range warnings of the references are not the point here
    const std::vector<std::string> cas = heatAtlasCas();
    ASSERT_EQ(cas.size(), 275u);
    const auto transport = referenceTransport();
    ASSERT_GT(transport.size(), 70u);
    std::map<std::string, RowDeviations> found;

    // Rows whose substance has a reference equation in the library.
    for (int i = 0; i < VDIWA_COUNT; ++i) {
        if (A_density_liq[i] == 0 || A_isobaricSpecificHeatCapacity_liq[i] == 0) continue;
        for (int k = 0; k < Vedur::Helmholtz::helmholtzDatabase_size; ++k) {
            const auto& fluid = Vedur::Helmholtz::helmholtzDatabase[k];
            if (!fluid.CASnumber || cas[i] != fluid.CASnumber) continue;
            const auto models = transport.count(fluid.fluidName)
                                    ? transport.at(fluid.fluidName)
                                    : std::make_pair(Transport::None, Transport::None);
            RowDeviations& r = found[std::string("VDIWA.") + capitalVDIWAMediumNames[i]];
            r.reference = std::string("VEDUR.") + fluid.fluidName;
            againstEquation(std::string("VDIWA.") + capitalVDIWAMediumNames[i], r.reference, models.first,
                            models.second, _criticalTemperature[i], r);
            break;
        }
    }
    // The two WATER liquids of the other data sets.
    for (const char* water : {"VEDUR.WATER", "VOVODEZO.WATER"}) {
        RowDeviations& r = found[water];
        r.reference = "VEDUR.WATER (IAPWS-95)";
        againstEquation(water, "VEDUR.WATER", Transport::Correlation, Transport::Correlation, 647.096, r);
    }
    // Rows compared with published reference values at their temperatures.
    const auto published = [&](const char* file, int first, const char* reference) {
        for (const auto& point : zelmo_test::readCsv(sourceFile(std::string("data/published/gas/") + file))) {
            const double T = std::stod(point.at("T_K"));
            for (int i = 0; i < VDIWA_COUNT; ++i) {
                if (cas[i] != point.at("cas") || A_density_liq[i] == 0 || A_isobaricSpecificHeatCapacity_liq[i] == 0)
                    continue;
                const std::string liquid = std::string("VDIWA.") + capitalVDIWAMediumNames[i];
                double lo = 0, hi = 0;
                if (!liquidRange(liquid, &lo, &hi) || T < lo || T > hi) continue;
                RowDeviations& r = found[liquid];
                if (r.reference.empty()) r.reference = reference;
                const char* l = liquid.c_str();
                const double value[4] = {Vedur_LiquidFunctions_density_Txi(T, nullptr, l, 1),
                                         Vedur_LiquidFunctions_specificIsobaricHeatCapacity_Txi(T, nullptr, l, 1),
                                         Vedur_LiquidFunctions_dynamicViscosity_Txi(T, nullptr, l, 1),
                                         Vedur_LiquidFunctions_thermalConductivity_Txi(T, nullptr, l, 1)};
                const char* columns[4] = {"rho_sat_liquid_kg_m3", "cp_sat_liquid_J_kgK", "eta_sat_liquid_Pa_s",
                                          "lambda_sat_liquid_W_mK"};
                for (int p = first; p < first + 2; ++p)
                    if (point.count(columns[p]) && value[p] > 0)
                        r.property[p].add(T, value[p] / std::stod(point.at(columns[p])) - 1);
            }
        }
    };
    published("saturated-liquids.csv", 0, "published equations of state");
    published("saturated-liquid-transport.csv", 2, "published equations of state");

    if (std::getenv("ZELMO_PRINT_LIQUID_DEVIATIONS")) {
        for (const auto& [name, r] : found)
            std::printf("| %s | %s | %s | %s | %s | %s |\n", name.c_str(), r.reference.c_str(),
                        cellOf(r.property[0]).c_str(), cellOf(r.property[1]).c_str(), cellOf(r.property[2]).c_str(),
                        cellOf(r.property[3]).c_str());
    }
    const auto stated = statedDeviations();
    EXPECT_EQ(stated.size(), found.size());
    EXPECT_EQ(found.size(), 59u);  // 39 rows with a reference equation, 18 with published values, two WATER liquids
    for (const auto& [name, r] : found) {
        SCOPED_TRACE(name);
        const auto it = stated.find(name);
        if (it == stated.end()) {
            ADD_FAILURE() << "not stated in docs/liquids.md";
            continue;
        }
        for (int p = 0; p < 4; ++p) {
            SCOPED_TRACE(kProperties[p]);
            const Largest &is = r.property[p], &says = it->second.property[p];
            ASSERT_EQ(is.points > 0, says.points > 0) << cellOf(is) << " vs " << cellOf(says);
            if (!is.points) continue;
            EXPECT_NEAR(100 * is.deviation, 100 * says.deviation, 0.1) << cellOf(is);
            EXPECT_NEAR(is.T, says.T, 1.0) << cellOf(is);
        }
    }
}

namespace {

// One call's result and the messages it sent.
struct Answer {
    double value;
    int warnings = 0, errors = 0;
};

template <class Call>
Answer answer(MessageCapture& capture, Call&& call) {
    capture.clear();
    Answer a{call()};
    for (const std::string& text : capture.texts()) {
        if (text.find("Vedur-Warning") != std::string::npos) ++a.warnings;
        if (text.find("Vedur-Error") != std::string::npos) ++a.errors;
    }
    return a;
}

// A medium of the sweep: its name, nc and fractions.
struct Medium {
    std::string name;
    int nc = 1;
    std::vector<double> xi;
    const double* fractions() const { return xi.empty() ? nullptr : xi.data(); }
};

unsigned sweepSeed() {
    if (const char* text = std::getenv("ZELMO_LIQUID_SWEEP_SEED")) return static_cast<unsigned>(std::stoul(text));
    return std::random_device{}();
}

int sweepMedia() {
    const char* text = std::getenv("ZELMO_LIQUID_SWEEP_MEDIA");
    return text ? std::atoi(text) : 60;
}

const char* const kBrines[] = {
    "IIR_SWF.AMMONIA-WATER", "IIR_SWF.CALCIUMCHLORIDE-WATER", "IIR_SWF.ETHYLALCOHOL-WATER",
    "IIR_SWF.ETHYLENEGLYCOL-WATER", "IIR_SWF.GLYCEROL-WATER", "IIR_SWF.POTASSIUMACETATE-WATER",
    "IIR_SWF.POTASSIUMCARBONATE-WATER", "IIR_SWF.POTASSIUMFORMATE-WATER", "IIR_SWF.LITHIUMCHLORIDE-WATER",
    "IIR_SWF.METHYLALCOHOL-WATER", "IIR_SWF.MAGNESIUMCHLORIDE-WATER", "IIR_SWF.SODIUMCHLORIDE-WATER",
    "IIR_SWF.PROPYLENEGLYCOL-WATER", "GLYSANTIN", "PROPYLENGLYKOL"};

// A medium drawn from the whole catalogue of liquids.
Medium drawMedium(std::mt19937& random, const std::vector<std::string>& names, const std::string& userLiquid) {
    std::uniform_real_distribution<double> unit(0, 1);
    const auto pick = [&](const auto& list) { return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(random)]; };
    Medium m;
    switch (std::uniform_int_distribution<int>(0, 5)(random)) {
        case 0:
        case 1:
            m.name = pick(names);
            break;
        case 2: {  // a brine at a concentration anywhere in 0..1 (outside its data: refused)
            m.name = pick(std::vector<std::string>(std::begin(kBrines), std::end(kBrines)));
            m.nc = 2;
            m.xi = {unit(random) < 0.8 ? 0.65 * unit(random) : unit(random)};
            break;
        }
        case 3: {  // a mixture of two or three liquids
            const int n = 2 + std::uniform_int_distribution<int>(0, 1)(random);
            double rest = 1;
            for (int k = 0; k < n; ++k) {
                m.name += (k ? "|" : "") + pick(names);
                if (k + 1 < n) {
                    m.xi.push_back(rest * unit(random));
                    rest -= m.xi.back();
                }
            }
            m.nc = n;
            break;
        }
        case 4: {  // a nanofluid
            char particle[160];
            std::snprintf(particle, sizeof particle, "VEDUR.NANO(TYPE=%s,D=%.0f,CP=%.0f,LAMBDA=%.1f,C=%.2f)|",
                          unit(random) < 0.5 ? "AL2O3" : "CUO", 3000 + 4000 * unit(random), 400 + 600 * unit(random),
                          1 + 50 * unit(random), 0.1 * unit(random));
            m.name = particle + pick(names);
            m.xi = {0.95};
            break;
        }
        default:
            m.name = userLiquid;
            break;
    }
    return m;
}

}  // namespace

TEST(LiquidRangeSweep, EveryKindOfLiquidWithinAndBeyondItsRange) {
    const unsigned seed = sweepSeed();
    SCOPED_TRACE("ZELMO_LIQUID_SWEEP_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    zelmo_test::TempDir dir;
    dir.writeFile("Liquid_SWEEPOIL.json",
                  "{\"T\": [250, 300, 350, 400], \"rho\": [900, 870, 840, 805], \"cp\": [1800, 1950, 2100, 2280], "
                  "\"eta\": [0.2, 0.03, 0.008, 0.003], \"lambda\": [0.14, 0.135, 0.13, 0.124]}");
    const zelmo_test::DataFolders data({dir.path(), zelmo_test::sourceDataFolder()});
    const std::vector<std::string> names = liquidNames();
    ASSERT_GT(names.size(), 200u);
    MessageCapture capture;
    int media = 0, refused = 0, states = 0;
    for (int drawn = 0; drawn < sweepMedia(); ++drawn) {
        const Medium m = drawMedium(random, names, "RERUDEDER.SWEEPOIL");
        SCOPED_TRACE(m.name + (m.xi.empty() ? "" : " xi[0] = " + std::to_string(m.xi[0])));
        capture.clear();
        void* object = Vedur_Liquid_createExternalObject(m.name.c_str(), 1, m.fractions(), m.nc, "sweep");
        if (!object) {
            // Refused with its reason (components without a common range, a
            // concentration outside the data).
            ASSERT_EQ(capture.texts().size(), 1u);
            EXPECT_NE(capture.texts()[0].find("Vedur-Error"), std::string::npos) << capture.texts()[0];
            ++refused;
            continue;
        }
        ++media;
        const double lo = Vedur_Liquid_minimalTemperature(object), hi = Vedur_Liquid_maximalTemperature(object);
        ASSERT_GT(lo, 0);
        ASSERT_GT(hi, lo);
        // Temperatures inside, at and next to both ends, and far beyond them.
        std::vector<double> temperatures = {lo, hi, lo * (1 - 1e-9), hi * (1 + 1e-9), 0.5 * (lo + hi), 0.3 * lo,
                                            0.5 * lo, 0.99 * lo, 1.01 * hi, 2.5 * hi, 10 * hi};
        for (int k = 0; k < 8; ++k) temperatures.push_back(0.2 * lo + (3 * hi - 0.2 * lo) * unit(random));
        std::shuffle(temperatures.begin(), temperatures.end(), random);
        const double* xi = m.fractions();
        for (double T : temperatures) {
            SCOPED_TRACE("T = " + std::to_string(T));
            ++states;
            const Answer cp = answer(capture, [&] { return Vedur_LiquidObjectFunctions_specificIsobaricHeatCapacity_Txi(T, xi, object); });
            const Answer d = answer(capture, [&] { return Vedur_LiquidObjectFunctions_density_Txi(T, xi, object); });
            const Answer h = answer(capture, [&] { return Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(T, xi, object); });
            const double dT = 1e-3 * T;
            const Answer h2 = answer(capture, [&] { return Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(T + dT, xi, object); });
            for (const Answer* a : {&cp, &d, &h, &h2}) {
                EXPECT_LE(a->warnings + a->errors, 1);
                if (a->errors) {
                    EXPECT_EQ(a->value, -1.0);
                }
            }
            if (cp.errors || d.errors || h.errors || h2.errors) continue;
            EXPECT_GT(cp.value, 0);
            EXPECT_GT(d.value, 0);
            EXPECT_GT(h2.value, h.value);
            // The same doubles by name and on a fresh object.
            EXPECT_EQ(Vedur_LiquidFunctions_specificIsobaricHeatCapacity_Txi(T, xi, m.name.c_str(), m.nc), cp.value);
            EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(T, xi, m.name.c_str(), m.nc), d.value);
            void* fresh = Vedur_Liquid_createExternalObject(m.name.c_str(), 1, xi, m.nc, "fresh");
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(T, xi, fresh), h.value);
            // Back from the enthalpy.
            const double back = Vedur_LiquidObjectFunctions_temperature_hxi(h.value, xi, fresh);
            EXPECT_NEAR(back, T, 1e-7 * T);
            Vedur_Liquid_destroyExternalObject(fresh);
        }
        // A value the liquid has no data for, or none at all, comes with its message.
        for (double T : {0.5 * (lo + hi), 2 * hi}) {
            const Answer eta = answer(capture, [&] { return Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(T, xi, object); });
            EXPECT_EQ(eta.errors, eta.value == -1.0 ? 1 : 0) << eta.value;
            if (!eta.errors) {
                EXPECT_GT(eta.value, 0);
            }
            const Answer p = answer(capture, [&] { return Vedur_LiquidObjectFunctions_pressure_Txi(T, xi, object); });
            EXPECT_EQ(p.errors, 1);
            EXPECT_EQ(p.value, -1e300);
        }
        Vedur_Liquid_destroyExternalObject(object);
    }
    std::printf("seed %u: %d media (%d refused), %d states\n", seed, media, refused, states);
    EXPECT_GT(media, 0);
}

}  // namespace test_liquid_sweeps
