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
// LiquidRangeSweep: liquids drawn by the catalogue sampler from everything a
// user can name (tests/support/Catalogue.h), states in every region of their
// input domain (inside, next to and beyond the range ends, impossible
// input). Every call of both families is a value with no message, a value
// with one warning, or -1 with one error; a value is a state a liquid can
// have (cp and density positive, h rising with T) and the same double by
// name and on a fresh object. The seed changes with every run
// (ZELMO_LIQUID_SWEEP_SEED sets it) and is printed with a failure;
// ZELMO_LIQUID_SWEEP_MEDIA sets the number of media drawn.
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
#include <type_traits>
#include <vector>

#include "helmholtz/HelmholtzDatabase.h"
#include "libzelmo.h"
#include "liquid/LiquidTestSupport.h"
#include "substances/VDIWA.h"
#include "liquid/LiquidFunctionTable.h"
#include "support/Catalogue.h"
#include "support/Contract.h"
#include "support/MessageCapture.h"

namespace test_liquid_sweeps {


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

using zelmo_test::Catalogue;
using zelmo_test::classify;
using zelmo_test::classifyBlock;
using zelmo_test::Family;
using zelmo_test::Region;
using zelmo_test::Verdict;

// The single-property liquid functions, from the library's table: both
// families of each member.
struct Member {
    std::string word, suffix;  // "density", "Txi"
    double (*byName1)(double, const double*, const char*, int) = nullptr;
    double (*byName2)(double, double, const double*, const char*, int) = nullptr;
    double (*onObject1)(double, const double*, void*) = nullptr;
    double (*onObject2)(double, double, const double*, void*) = nullptr;
    bool transport() const {
        return word == "dynamicViscosity" || word == "thermalConductivity" || word == "prandtlNumber";
    }
};

template <class F>
void put(Member& m, F* f, bool name) {
    if constexpr (std::is_same_v<F, double(double, const double*, const char*, int)>) m.byName1 = f;
    if constexpr (std::is_same_v<F, double(double, double, const double*, const char*, int)>) m.byName2 = f;
    if constexpr (std::is_same_v<F, double(double, const double*, void*)>) m.onObject1 = f;
    if constexpr (std::is_same_v<F, double(double, double, const double*, void*)>) m.onObject2 = f;
    (void)name;
}

const std::vector<Member>& members() {
    static const std::vector<Member> list = [] {
        std::vector<Member> out;
#define VEDUR_SWEEP_MEMBER(W, S, F)                              \
    {                                                            \
        Member m;                                                \
        m.word = #W;                                             \
        m.suffix = #S;                                           \
        put(m, &Vedur_LiquidFunctions_##W##_##S, true);          \
        put(m, &Vedur_LiquidObjectFunctions_##W##_##S, false);   \
        out.push_back(m);                                        \
    }
        VEDUR_LIQUID_MEMBERS(VEDUR_SWEEP_MEMBER)
#undef VEDUR_SWEEP_MEMBER
        return out;
    }();
    return list;
}

int sweepMedia() {
    const char* text = std::getenv("ZELMO_LIQUID_SWEEP_MEDIA");
    return text ? std::atoi(text) : 40;
}

// The inputs a member takes from a state, and whether one of them is
// impossible.
struct Inputs {
    double a, b;
    bool impossible;
};
Inputs inputsOf(const Member& m, const zelmo_test::State& s) {
    if (m.suffix == "Txi") return {s.T, 0, s.isImpossible("T")};
    if (m.suffix == "hxi") return {s.h, 0, s.isImpossible("h")};
    if (m.suffix == "pTxi") return {s.p, s.T, s.isImpossible("p") || s.isImpossible("T")};
    return {s.p, s.h, s.isImpossible("p") || s.isImpossible("h")};
}

}  // namespace

// Liquids drawn by the catalogue sampler (every name of the liquid list,
// brines at random concentrations, mixtures, nanofluids, SIMPLEOIL, user
// files), states in every region of their input domain: every member of
// both families answers by the contract; a value is a state a liquid can
// have and the same double by name and on a fresh object.
TEST(LiquidRangeSweep, CatalogueLiquidsInEveryRegionKeepTheContract) {
    const uint64_t seed = zelmo_test::seedFromEnvironment("ZELMO_LIQUID_SWEEP_SEED");
    SCOPED_TRACE("ZELMO_LIQUID_SWEEP_SEED=" + std::to_string(seed));
    Catalogue cat(seed);
    MessageCapture capture;
    const std::vector<Region> regions = {Region::Inside,     Region::NearLowT,    Region::NearHighT,
                                         Region::BeyondLowT, Region::BeyondHighT, Region::BeyondLowP,
                                         Region::BeyondHighP, Region::Impossible};
    std::map<std::string, int> violations;
    int media = 0, refused = 0, calls = 0;
    for (int drawn = 0; drawn < sweepMedia(); ++drawn) {
        const zelmo_test::Medium m = cat.draw(Family::Liquid);
        SCOPED_TRACE(m.description());
        if (!m.valid) {
            // Refused with one error saying why.
            int errors = 0;
            for (const std::string& text : m.buildMessages) errors += text.find("Vedur-Error") != std::string::npos;
            EXPECT_EQ(errors, 1);
            ++refused;
            continue;
        }
        ++media;
        void* object = m.create("sweep");
        ASSERT_NE(object, nullptr);
        // The model of the name-based calls is built by the first of them:
        // what its construction reports (an option the medium does not take)
        // belongs to the medium, as the creation's messages do, not to the
        // calls checked here.
        Vedur_LiquidFunctions_density_Txi(0.5 * (m.TMin + m.TMax), m.xiData(), m.name.c_str(), m.nc);
        for (Region region : regions)
            for (int repeat = 0; repeat < 2; ++repeat) {
                const zelmo_test::State s = cat.state(m, region);
                SCOPED_TRACE(s.description());
                const double* xi = s.xi.empty() ? m.xiData() : s.xiData();
                std::map<std::string, double> value;  // word_suffix -> value of the object
                for (const Member& f : members()) {
                    const Inputs in = inputsOf(f, s);
                    const std::string name = f.word + "_" + f.suffix;
                    capture.clear();
                    const double onObject =
                        f.onObject1 ? f.onObject1(in.a, xi, object) : f.onObject2(in.a, in.b, xi, object);
                    const Verdict v = classify(onObject, capture.messages(),
                                               zelmo_test::rulesFor("Vedur_LiquidObjectFunctions_" + name));
                    capture.clear();
                    const double byName = f.byName1 ? f.byName1(in.a, xi, m.name.c_str(), m.nc)
                                                    : f.byName2(in.a, in.b, xi, m.name.c_str(), m.nc);
                    const Verdict w =
                        classify(byName, capture.messages(), zelmo_test::rulesFor("Vedur_LiquidFunctions_" + name));
                    calls += 2;
                    for (const Verdict* x : {&v, &w})
                        if (x->violation()) {
                            ++violations[zelmo_test::answerName(x->answer)];
                            ADD_FAILURE() << name << " " << (x == &v ? "on the object" : "by name") << ": "
                                          << zelmo_test::answerName(x->answer) << " " << (x == &v ? onObject : byName)
                                          << " " << x->messages;
                        }
                    if (in.impossible) {
                        EXPECT_EQ(v.answer, zelmo_test::Answer::Refusal) << name << " " << v.messages;
                        EXPECT_EQ(w.answer, zelmo_test::Answer::Refusal) << name << " " << w.messages;
                        continue;
                    }
                    // One answer, whoever asks (an object without the
                    // transport flag is refused what the name-based calls
                    // compute).
                    if (zelmo_test::isValue(v.answer) || !f.transport() || m.flags & 1) {
                        EXPECT_EQ(onObject, byName) << name << " " << v.messages << " / " << w.messages;
                    }
                    if (zelmo_test::isValue(v.answer)) value[name] = onObject;
                }
                // The blocks of derivatives: values, or -1 in every output with one error.
                if (!s.isImpossible("T")) {
                    double out[4] = {7, 7, 7, 7};
                    capture.clear();
                    Vedur_Liquid_der_properties_Txi(s.T, 1, xi, object, nullptr, &out[0], &out[1], &out[2]);
                    const Verdict p = classifyBlock(std::vector<double>(out, out + 3), capture.messages());
                    capture.clear();
                    Vedur_Liquid_der_transportProperties_Txi(s.T, 1, xi, object, nullptr, &out[0], &out[1], &out[2],
                                                             &out[3]);
                    const Verdict q = classifyBlock(std::vector<double>(out, out + 3), capture.messages());
                    capture.clear();
                    Vedur_Liquid_properties_Txi(s.T, xi, object, &out[0], &out[1], &out[2]);
                    const Verdict r = classifyBlock(std::vector<double>(out, out + 3), capture.messages());
                    capture.clear();
                    Vedur_Liquid_transportProperties_Txi(s.T, xi, object, &out[0], &out[1], &out[2], &out[3]);
                    const Verdict t = classifyBlock(std::vector<double>(out, out + 3), capture.messages());
                    calls += 4;
                    const char* const names[] = {"der_properties_Txi", "der_transportProperties_Txi", "properties_Txi",
                                                 "transportProperties_Txi"};
                    int k = 0;
                    for (const Verdict* x : {&p, &q, &r, &t}) {
                        if (x->violation()) {
                            ++violations[zelmo_test::answerName(x->answer)];
                            ADD_FAILURE() << names[k] << ": " << zelmo_test::answerName(x->answer) << " "
                                          << x->messages;
                        }
                        ++k;
                    }
                }
                if (!value.count("specificEnthalpy_Txi")) continue;
                // A state a liquid can have.
                const double T = s.T;
                EXPECT_GT(value["specificIsobaricHeatCapacity_Txi"], 0) << T;
                EXPECT_GT(value["density_Txi"], 0) << T;
                void* fresh = m.create("fresh");
                ASSERT_NE(fresh, nullptr);
                capture.clear();
                // (A step of a millionth of the range's lower end: far below
                // it a relative step of T is lost in the rounding of h.)
                const double step = 1e-6 * std::fmax(T, m.TMin);
                const double h = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(T, xi, fresh);
                const double above = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(T + step, xi, fresh);
                EXPECT_EQ(h, value["specificEnthalpy_Txi"]) << "a fresh object, T " << T;
                // The limits an object reports depend on no earlier call.
                EXPECT_EQ(Vedur_Liquid_minimalTemperature(fresh), Vedur_Liquid_minimalTemperature(object));
                EXPECT_EQ(Vedur_Liquid_maximalTemperature(fresh), Vedur_Liquid_maximalTemperature(object));
                EXPECT_GT(above, h) << "h rising with T at " << T;
                // Back from h, where T is more than the rounding of h (by 0 K
                // the temperature of h may come out at or below 0, refused).
                if (T > 1e-3 * m.TMin) {
                    const double back = Vedur_LiquidObjectFunctions_temperature_hxi(h, xi, fresh);
                    EXPECT_NEAR(back, T, 1e-8 * std::fmax(T, m.TMin)) << "T from h";
                }
                m.destroy(fresh);
            }
        m.destroy(object);
    }
    std::printf("seed %llu: %d liquid media (%d refused), %d calls, %zu kinds of violation\n",
                static_cast<unsigned long long>(seed), media, refused, calls, violations.size());
    EXPECT_GT(media, 0);
}

}  // namespace test_liquid_sweeps
