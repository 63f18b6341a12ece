// User coefficient files through the whole library: a fluid exported with the
// option EXPORTJSONFORMAT comes back as the user fluid "USER_<name>" with the
// same properties; damaged files give messages and no solver.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FluidTesting.h"
#include "SolverTesting.h"
#include "framework/Globals.h"
#include "support/JSONText.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_user_fluid_files {

using sample::FluidObject;
using sample::relative;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every test works in its own data path; the library's lists and solvers are
// released before and after, and the former data-path candidates restored.
class UserFluidFiles : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Gb_getDataPathCandidates();
        reload();
    }
    void TearDown() override {
        Vedur_freeAllMemory();
        Gb_setDataPathCandidates(previous_);
    }
    // What a user does to see files added to the data path: release the
    // library's lists and set the data path again.
    void reload() {
        Vedur_freeAllMemory();
        const char* paths[] = {dir.path().c_str()};
        Vedur_setDataPaths(paths, 1);
    }
    std::string pathOf(const std::string& stem) const { return dir.path() + "/VLEFluid_" + stem + ".json"; }
    // Writes the coefficient file of built-in R134A through the solver option.
    std::string exportR134A() {
        FluidObject exporter("VEDUR.R134A(EXPORTJSONFORMAT)");
        EXPECT_TRUE(exporter);
        return fileText(pathOf("R134A"));
    }

    TempDir dir;
    std::vector<std::string> previous_;
};

struct Quantity {
    const char* name;
    std::function<double(void*)> of;
};

void expectSame(const std::vector<Quantity>& quantities, void* a, void* b, double tolerance) {
    for (const Quantity& q : quantities) {
        const double x = q.of(a), y = q.of(b);
        EXPECT_GT(std::fabs(x), 0) << q.name;
        EXPECT_LE(relative(y, x), tolerance) << q.name << ": " << x << " against " << y;
    }
}

}  // namespace

TEST_F(UserFluidFiles, ExportedFluidReadsBackWithTheSameProperties) {
    MessageCapture capture;
    ASSERT_FALSE(exportR134A().empty());
    // The name list was built before the file existed: not visible yet.
    int nc = 0;
    EXPECT_EQ(Vedur_VLEFluid_isValid("VEDUR.USER_R134A", &nc), 0);
    EXPECT_EQ(capture.count("The medium \"VEDUR.USER_R134A\" could not be instantiated: no VLE medium of the name "
                            "VEDUR.USER_R134A is known. No result is computed.\n"),
              1);
    capture.clear();
    reload();
    FluidObject builtIn("VEDUR.R134A", 7), user("VEDUR.USER_R134A", 7);
    ASSERT_TRUE(builtIn);
    ASSERT_TRUE(user);

    // One phase: compressed liquid, vapour, supercritical; every quantity
    // comes from the same coefficients.
    std::vector<Quantity> onePhase;
    const double states[][2] = {{2e6, 250}, {1e5, 260}, {1e6, 330}, {5e6, 420}, {2e7, 300}};
    for (const auto& st : states) {
        const double p = st[0], T = st[1];
        onePhase.push_back({"d", [=](void* o) { return Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, nullptr, o); }});
        onePhase.push_back({"h", [=](void* o) { return Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, o); }});
        onePhase.push_back({"s", [=](void* o) { return Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, nullptr, o); }});
        onePhase.push_back({"cp", [=](void* o) {
                                return Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_pTxi(p, T, nullptr, o);
                            }});
        onePhase.push_back({"w", [=](void* o) { return Vedur_VLEFluidObjectFunctions_speedOfSound_pTxi(p, T, nullptr, o); }});
        onePhase.push_back({"eta", [=](void* o) {
                                return Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(p, T, nullptr, o);
                            }});
        onePhase.push_back({"lambda", [=](void* o) {
                                return Vedur_VLEFluidObjectFunctions_thermalConductivity_pTxi(p, T, nullptr, o);
                            }});
        onePhase.push_back({"T(p, h)", [=](void* o) {
                                const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, o);
                                return Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, o);
                            }});
    }
    expectSame(onePhase, builtIn.o, user.o, 1e-14);

    // Saturation: the user fluid computes its table from the file (250 points,
    // as the file says); the built-in fluid links its precomputed table.
    std::vector<Quantity> saturation = {
        {"Tc", [](void* o) { return Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, o); }},
        {"pc", [](void* o) { return Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, o); }},
    };
    for (double T : {175.0, 230.0, 290.0, 350.0, 373.0}) {
        saturation.push_back({"p'(T)", [=](void* o) { return Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, nullptr, o); }});
        saturation.push_back({"d'(T)", [=](void* o) { return Vedur_VLEFluidObjectFunctions_bubbleDensity_Txi(T, nullptr, o); }});
        saturation.push_back({"d''(T)", [=](void* o) { return Vedur_VLEFluidObjectFunctions_dewDensity_Txi(T, nullptr, o); }});
    }
    for (double p : {1e4, 1e5, 1e6, 3.5e6}) {
        saturation.push_back({"T'(p)", [=](void* o) { return Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, o); }});
        saturation.push_back({"T''(p)", [=](void* o) { return Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, o); }});
        saturation.push_back({"q(p, h)", [=](void* o) {
                                  const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, o);
                                  const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, o);
                                  return Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, 0.3 * hl + 0.7 * hv, nullptr, o);
                              }});
    }
    expectSame(saturation, builtIn.o, user.o, 1e-12);
    // Enthalpy and entropy of the saturated states: the exporting solver moved
    // its table to the reference state with the table's own values at
    // 273.15 K, the user fluid's table comes from its equation of state.
    std::vector<Quantity> caloric;
    for (double p : {1e4, 1e5, 1e6, 3.5e6}) {
        caloric.push_back({"h'", [=](void* o) { return Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, o); }});
        caloric.push_back({"h''", [=](void* o) { return Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, o); }});
        caloric.push_back({"s'", [=](void* o) { return Vedur_VLEFluidObjectFunctions_bubbleSpecificEntropy_pxi(p, nullptr, o); }});
        caloric.push_back({"s''", [=](void* o) { return Vedur_VLEFluidObjectFunctions_dewSpecificEntropy_pxi(p, nullptr, o); }});
    }
    expectSame(caloric, builtIn.o, user.o, 1e-8);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
}

// The user fluid keeps every set of the file, selectable with EOS=; a file
// name in mixed case is found from the upper-case medium name.
TEST_F(UserFluidFiles, SetsAndFileNamesOfAUserFluid) {
    const std::string text = exportR134A();
    dir.writeFile("VLEFluid_MyFluid.json", text);
    dir.writeFile("VLEFluid_Other.txt", text);
    dir.writeFile("Other_R134A.json", text);
    reload();
    EXPECT_TRUE(Vedur::HelmholtzSolver::mediumExists("USER_MYFLUID"));
    EXPECT_FALSE(Vedur::HelmholtzSolver::mediumExists("USER_MYFLUID.JSON"));
    EXPECT_FALSE(Vedur::HelmholtzSolver::mediumExists("USER_OTHER"));
    EXPECT_FALSE(Vedur::HelmholtzSolver::mediumExists("USER_OTHER.TXT"));
    FluidObject mixed("vedur.user_myfluid"), builtIn("VEDUR.R134A");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(300, nullptr, mixed.o),
              Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(300, nullptr, builtIn.o));

    FluidObject userFE2("VEDUR.USER_MYFLUID(EOS=FE2)"), builtInFE2("VEDUR.R134A(EOS=FE2)");
    ASSERT_TRUE(userFE2);
    const Vedur::SolverRef solver = sample::registeredSolver("VEDUR.USER_MYFLUID(EOS=FE2)");
    ASSERT_NE(sample::helmholtzSolverOf(solver), nullptr);
    EXPECT_STREQ(sample::helmholtzSolverOf(solver)->equationOfState->coefficients.SelectedEOS->BaseModel, "FE2");
    for (double T : {250.0, 300.0, 370.0})
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_dewPressure_Txi(T, nullptr, userFE2.o),
                  Vedur_VLEFluidObjectFunctions_dewPressure_Txi(T, nullptr, builtInFE2.o))
            << T;
    // The built-in further set has R134A's reference state, the file's set
    // its published constants: h differs by a constant.
    const auto h = [](void* o, double T) { return Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, T, nullptr, o); };
    EXPECT_NEAR(h(userFE2.o, 350) - h(builtInFE2.o, 350), h(userFE2.o, 420) - h(builtInFE2.o, 420), 1e-6);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, userFE2.o),
              Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, builtInFE2.o));
}

// A damaged file, or one whose coefficients describe no saturation line, gives
// messages, no object and the failure value of the name functions.
TEST_F(UserFluidFiles, DamagedFilesGiveAMessageAndNoSolver) {
    const std::string text = exportR134A();
    auto edited = [&](const std::function<void(rapidjson::Document&)>& change) {
        rapidjson::Document d = zelmo_test::parsedJSON(text);
        change(d);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        d.Accept(writer);
        return std::string(buffer.GetString());
    };
    auto set = [&](const char* pointer, rapidjson::Value value) {
        return edited([&](rapidjson::Document& d) { rapidjson::Pointer(pointer).Set(d, value); });
    };
    // The reader's refusal: the file, the member, its value and what is allowed.
    auto refused = [&](const char* stem, const std::string& member) {
        return "Vedur-Error(readCoefficientsFromJSONFile): Failed to read file \"" + pathOf(stem) + "\": member " +
               member + ".\n";
    };
    const std::string pointRange = "lies outside the allowed range: 0 (the solver's default) or 11..9999";
    const std::string positive = "lies outside the allowed range: a positive finite number";
    struct Case {
        std::string stem;
        std::string content;
        std::string message;
    };
    std::vector<Case> cases = {
        // Constants the equation of state divides by or scales with.
        {"GasConstant0", set("/EOS/FEQ/RealPart/GasConstant", rapidjson::Value(0)),
         refused("GasConstant0", "\"EOS.FEQ.RealPart.GasConstant\" (0) " + positive)},
        {"GasConstantNeg", set("/EOS/FE2/RealPart/GasConstant", rapidjson::Value(-8.314)),
         refused("GasConstantNeg", "\"EOS.FE2.RealPart.GasConstant\" (-8.314) " + positive)},
        {"MolarMass0", set("/EOS/FEQ/RealPart/MolarMass", rapidjson::Value(0)),
         refused("MolarMass0", "\"EOS.FEQ.RealPart.MolarMass\" (0) " + positive)},
        {"CriticalDensity0", set("/EOS/FEQ/RealPart/CriticalDensity", rapidjson::Value(0.0)),
         refused("CriticalDensity0", "\"EOS.FEQ.RealPart.CriticalDensity\" (0) " + positive)},
        {"ReducingT0", set("/EOS/FEQ/RealPart/ReducingParameterForTemperature", rapidjson::Value(0)),
         refused("ReducingT0", "\"EOS.FEQ.RealPart.ReducingParameterForTemperature\" (0) " + positive)},
        {"ReducingD", set("/EOS/FEQ/RealPart/ReducingParameterForDensity", rapidjson::Value(-5.0)),
         refused("ReducingD", "\"EOS.FEQ.RealPart.ReducingParameterForDensity\" (-5) " + positive)},
        {"PressureCalc", set("/CriticalPressureCalc", rapidjson::Value(0)),
         refused("PressureCalc", "\"CriticalPressureCalc\" (0) " + positive)},
        {"CpReducing", set("/EOS/FEQ/IdealPart/CPP_ReducingParameterForCP0", rapidjson::Value(0)),
         refused("CpReducing", "\"EOS.FEQ.IdealPart.CPP_ReducingParameterForCP0\" (0) " + positive)},
        // Temperatures out of order.
        {"TripleAbove", set("/EOS/FEQ/RealPart/TripleTemperature", rapidjson::Value(400.0)),
         refused("TripleAbove",
                 "\"EOS.FEQ.RealPart.TripleTemperature\" (400) lies outside the allowed range: above 0 and below "
                 "CriticalTemperature (374.18)")},
        {"MaxBelow", set("/EOS/FEQ/RealPart/TemperatureMax", rapidjson::Value(300.0)),
         refused("MaxBelow",
                 "\"EOS.FEQ.RealPart.TemperatureMax\" (300) lies outside the allowed range: above "
                 "CriticalTemperature (374.18)")},
        {"FluidTriple", set("/TripleTemperature", rapidjson::Value(0.0)),
         refused("FluidTriple",
                 "\"TripleTemperature\" (0) lies outside the allowed range: above 0 and below "
                 "CriticalTemperatureCalc (374.2119666)")},
        // Term counts: leading polynomial terms within N2, arrays as long as announced.
        {"N1Large", set("/EOS/FEQ/RealPart/N1", rapidjson::Value(1000)),
         refused("N1Large", "\"EOS.FEQ.RealPart.N1\" (1000) lies outside the allowed range: 0..21, the range N2 gives")},
        {"N1Negative", set("/EOS/FEQ/RealPart/N1", rapidjson::Value(-5)),
         refused("N1Negative", "\"EOS.FEQ.RealPart.N1\" (-5) lies outside the allowed range: 0..21, the range N2 gives")},
        {"N2Small", set("/EOS/FEQ/RealPart/N2", rapidjson::Value(20)),
         refused("N2Small", "\"EOS.FEQ.RealPart.a\" holds 21 entries, more than the 20 that N2 announce")},
        {"IdealForm", set("/EOS/FEQ/IdealPart/BaseModel", rapidjson::Value("CP0")),
         refused("IdealForm", "\"EOS.FEQ.IdealPart.BaseModel\" (\"CP0\") lies outside the allowed values: \"PH0\" or \"CPP\"")},
        {"Truncated", text.substr(0, text.size() / 2), "not valid JSON"},
        {"Empty", "", "not valid JSON"},
        {"BadCount",
         edited([](rapidjson::Document& d) { rapidjson::Pointer("/EOS/FEQ/RealPart/N2").Set(d, 1000); }),
         "member \"EOS.FEQ.RealPart.a\" holds 21 entries, fewer than the 1000 that N2 announce"},
        {"NoSets",
         edited([](rapidjson::Document& d) { rapidjson::Pointer("/EOS").Set(d, rapidjson::Value(rapidjson::kObjectType)); }),
         "member \"EOS\" holds no equation-of-state set"},
        // A valid file of an ideal gas: no saturation line to tabulate.
        {"IdealGas",
         edited([](rapidjson::Document& d) {
             for (const char* set : {"/EOS/FEQ/RealPart/a", "/EOS/FE2/RealPart/a"})
                 for (auto& a : rapidjson::Pointer(set).Get(d)->GetArray()) a.SetDouble(0);
         }),
         "The saturation table of USER_IDEALGAS could not be computed.\n"},
    };
    // Point counts of the saturation table: only what RECALCULATE_EXACTLY= allows.
    for (int points : {-7, -1, 1, 2, 3, 5, 10, 10000, 2000000000}) {
        const std::string stem = "Points" + std::to_string(points);
        cases.push_back({stem, set("/numberOfSatTablePoints", rapidjson::Value(points)),
                         refused(stem.c_str(), "\"numberOfSatTablePoints\" (" + std::to_string(points) + ") " +
                                                   pointRange)});
    }
    for (const Case& c : cases) dir.writeFile("VLEFluid_" + c.stem + ".json", c.content);
    reload();
    for (const Case& c : cases) {
        std::string medium = "VEDUR.USER_" + c.stem;
        for (char& ch : medium) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
        SCOPED_TRACE(medium);
        MessageCapture capture;
        FluidObject o(medium);
        EXPECT_FALSE(o);
        // One message: the refusal, with the reader's reason (its own prefix
        // and line end go to the log).
        std::string reason = c.message;
        const std::string readerPrefix = "Vedur-Error(readCoefficientsFromJSONFile): ";
        if (reason.compare(0, readerPrefix.size(), readerPrefix) == 0) reason.erase(0, readerPrefix.size());
        while (!reason.empty() && reason.back() == '\n') reason.pop_back();
        EXPECT_EQ(capture.count(reason), 1) << (capture.texts().empty() ? "" : capture.texts()[0]);
        EXPECT_EQ(capture.count("The medium \"" + medium + "\" could not be instantiated: "), 1);
        EXPECT_EQ(capture.texts().size(), 1u);
        EXPECT_EQ(Vedur_VLEFluidFunctions_density_pTxi(1e5, 300, nullptr, medium.c_str(), 1), -1);
        EXPECT_EQ(Vedur_VLEFluidFunctions_criticalTemperature_xi(nullptr, medium.c_str(), 1), -1);
        int nc = 5;
        EXPECT_EQ(Vedur_VLEFluid_isValid(medium.c_str(), &nc), 0);
        EXPECT_EQ(nc, 0);
    }
    // The good fluids of the same folder are unaffected.
    FluidObject fine("VEDUR.USER_R134A");
    EXPECT_TRUE(fine);
}

}  // namespace test_user_fluid_files
