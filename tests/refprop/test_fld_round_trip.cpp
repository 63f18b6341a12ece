// Round trip of the fluid-file converter: the fixture files hold the
// coefficients of built-in Helmholtz fluids in the fluid-file layout; a
// REFPROP solver over the stand-in converts them into user coefficient files,
// which give the built-in fluids' properties and coefficients again.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "RefpropMediaFixture.h"
#include "libzelmo.h"
#include "support/JSONText.h"

namespace test_fld_round_trip {

using namespace zelmo_test;

namespace {

const std::string kSource = std::string(ZELMO_SOURCE_DIR);

// A file that cannot be opened gives an empty string rather than an error; convert() relies on
// this to notice an export that wrote nothing. Binary mode keeps the bytes as they are, which the
// fixture comparison at the end needs.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Deviation of a from b, with b as the reference, so the order of the arguments matters. The floor
// of 1e-300 avoids 0/0: two zeros give 0, while a nonzero a against b = 0 gives a huge number.
double relative(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

// A value to compare, kept as a function of the object so that one list can be evaluated on both
// the built-in and the user medium. The first letter of the name also carries meaning: the FE2
// branch below sorts h and s out by it.
struct Quantity {
    std::string name;
    std::function<double(void*)> of;
};

class FLDRoundTrip : public RefpropMedia {
protected:
    void SetUp() override {
        RefpropMedia::SetUp();
        // The fixtures keep their names in the test's own Refprop folder, so the media names used
        // with convert() refer to these files.
        for (const char* file : {"R134A.FLD", "CO2.FLD", "R407C.PPF"})
            dir.writeFile(std::string("Refprop/") + file, readFile(kSource + "/tests/refprop/fld/" + file));
        resetCallbackFunctions(&callbacks);
    }
    // Converts a REFPROP medium into VLEFluid_<name>.json, then lets the
    // library see the new file.
    // The stand-in names the fixtures' ancillaries as REFPROP would.
    void convert(const std::string& medium, const std::string& name, const char* liquidDensity = "DL1",
                 const char* vapourDensity = "DV3") {
        // make_pair turns each literal into a const char*, so the four pairs share one type and
        // can stand in a braced list. The names are set before the medium is created and exported;
        // PS5 and ML1 serve all the fluids here, the density names are the caller's.
        for (const auto& m : {std::make_pair("PS", "PS5"), std::make_pair("DL", liquidDensity),
                              std::make_pair("DV", vapourDensity), std::make_pair("MLT", "ML1")})
            lib->setModel(1, m.first, m.second);
        void* object = create(medium);
        ASSERT_NE(object, nullptr) << medium;
        // The medium's object is made just to reach its solver, which does the conversion; the
        // object is given back before the library's memory is freed.
        solverOf(object)->exportFLDToVedurFileFormat(true, name, &callbacks);
        destroy(object);
        Vedur_freeAllMemory();  // the name lists are made again with the new file
        ASSERT_FALSE(readFile(dir.path() + "/VLEFluid_" + name + ".json").empty()) << name;
        const char* paths[] = {dir.path().c_str()};
        Vedur_setDataPaths(paths, 1);
    }
    CallbackFunctions callbacks;
};

void expectSame(const std::vector<Quantity>& quantities, void* builtIn, void* user, double tolerance,
                const std::string& what) {
    for (const Quantity& q : quantities) {
        const double x = q.of(builtIn), y = q.of(user);
        // A reference of zero or infinity would make the relative deviation meaningless, and two
        // zeros would even agree, so the built-in value is checked first. A NaN from the user
        // medium needs no check of its own: every comparison with NaN is false, so EXPECT_LE
        // fails.
        EXPECT_TRUE(std::isfinite(x) && x != 0) << what << " " << q.name << " " << x;
        EXPECT_LE(relative(y, x), tolerance) << what << " " << q.name << ": " << x << " against " << y;
    }
}

// Four entries for each (p, T) state, in the order d, h, s, w. The FE2 comparison depends on h and
// s following each other in that order. The lambdas capture p and T by value because they are
// called after the loop and this function have ended.
std::vector<Quantity> onePhase(const std::vector<std::pair<double, double>>& states) {
    std::vector<Quantity> list;
    for (const auto& st : states) {
        const double p = st.first, T = st.second;
        const std::string at = "(" + std::to_string(p) + ", " + std::to_string(T) + ")";
        list.push_back({"d" + at, [=](void* o) { return Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, nullptr, o); }});
        list.push_back(
            {"h" + at, [=](void* o) { return Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, o); }});
        list.push_back(
            {"s" + at, [=](void* o) { return Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(p, T, nullptr, o); }});
        list.push_back(
            {"w" + at, [=](void* o) { return Vedur_VLEFluidObjectFunctions_speedOfSound_pTxi(p, T, nullptr, o); }});
    }
    return list;
}

// One prime marks the bubble line and two primes the dew line; each temperature adds both
// pressures, then both densities.
std::vector<Quantity> saturation(const std::vector<double>& temperatures) {
    std::vector<Quantity> list;
    for (double T : temperatures) {
        const std::string at = "(" + std::to_string(T) + ")";
        list.push_back({"p'" + at, [=](void* o) { return Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, nullptr, o); }});
        list.push_back({"p''" + at, [=](void* o) { return Vedur_VLEFluidObjectFunctions_dewPressure_Txi(T, nullptr, o); }});
        list.push_back({"d'" + at, [=](void* o) { return Vedur_VLEFluidObjectFunctions_bubbleDensity_Txi(T, nullptr, o); }});
        list.push_back({"d''" + at, [=](void* o) { return Vedur_VLEFluidObjectFunctions_dewDensity_Txi(T, nullptr, o); }});
    }
    return list;
}

// The names carry no state, unlike those of onePhase, because a list covers a single (p, T).
std::vector<Quantity> transport(double p, double T) {
    return {{"eta", [=](void* o) { return Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(p, T, nullptr, o); }},
            {"lambda", [=](void* o) { return Vedur_VLEFluidObjectFunctions_thermalConductivity_pTxi(p, T, nullptr, o); }},
            {"sigma", [=](void* o) { return Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(p, T, nullptr, o); }}};
}

// The residual and critical terms of one equation, member by member, as in
// the built-in fluid's coefficient file. The converted file keeps the fluid
// file's exponents 2 of the critical terms (not evaluated) and the non-analytic
// terms' t 0 and d 1 (not evaluated either).
void expectSameTerms(const std::string& converted, const std::string& fluid, const std::string& eos) {
    rapidjson::Document mine = zelmo_test::parsedJSON(readFile(converted));
    rapidjson::Document reference =
        zelmo_test::parsedJSON(readFile(kSource + "/data/helmholtz/VLEFluid_" + fluid + ".json"));
    // An empty or unparsable file does not give an object, and the lookups by name below need one.
    ASSERT_TRUE(mine.IsObject() && reference.IsObject()) << fluid;
    const rapidjson::Value& a = mine["EOS"][eos.c_str()];
    const rapidjson::Value& b = reference["EOS"][eos.c_str()];
    for (const char* n : {"N1", "N2"}) {
        EXPECT_EQ(a["RealPart"][n].GetInt(), b["RealPart"][n].GetInt()) << fluid << eos << n;
        EXPECT_EQ(a["CriticalPart"][n].GetInt(), b["CriticalPart"][n].GetInt()) << fluid << eos << n;
    }
    for (const char* column : {"a", "t", "d", "e"}) {
        // The loop runs over the reference's length, so equal lengths must be established first;
        // otherwise a shorter converted column would be read past its end. The numbers are
        // compared without a tolerance: the conversion has to keep every digit.
        ASSERT_EQ(a["RealPart"][column].Size(), b["RealPart"][column].Size()) << fluid << eos << column;
        for (rapidjson::SizeType k = 0; k < b["RealPart"][column].Size(); ++k)
            EXPECT_EQ(a["RealPart"][column][k].GetDouble(), b["RealPart"][column][k].GetDouble())
                << fluid << eos << column << k;
    }
    // Terms before this index are compared in full. With N1 = 3 and five terms, t and d are
    // compared for k = 0 to 2 and skipped for k = 3 and 4, while the other columns are compared
    // for all five.
    const int gaussian = b["CriticalPart"]["N1"].GetInt();
    for (const char* column : {"n", "t", "d", "Alpha", "Beta", "Gamma", "Epsilon", "D", "B", "a", "Eta"}) {
        ASSERT_EQ(a["CriticalPart"][column].Size(), b["CriticalPart"][column].Size()) << fluid << eos << column;
        for (rapidjson::SizeType k = 0; k < b["CriticalPart"][column].Size(); ++k) {
            // The comparison goes through std::string because == on two const char* would compare
            // addresses, not text.
            if ((column == std::string("t") || column == std::string("d")) && static_cast<int>(k) >= gaussian)
                continue;
            EXPECT_EQ(a["CriticalPart"][column][k].GetDouble(), b["CriticalPart"][column][k].GetDouble())
                << fluid << eos << column << k;
        }
    }
    // Just the number of ideal-part entries is compared here, not their values.
    EXPECT_EQ(a["IdealPart"]["a"].Size(), b["IdealPart"]["a"].Size()) << fluid << eos;
}

TEST_F(FLDRoundTrip, PureFluidsGiveTheBuiltInProperties) {
    // One conversion and its comparison: medium is converted into a user file called name, which
    // is then held against the built-in fluid. The liquid state serves the transport properties,
    // and saturationTolerance applies to the saturation values alone.
    struct Case {
        const char* medium;
        const char* name;
        const char* fluid;
        const char* eos;  // option, and member compared
        std::vector<std::pair<double, double>> states;
        std::vector<double> temperatures;
        std::pair<double, double> liquid;
        double saturationTolerance;
    };
    const std::vector<Case> cases = {
        {"REFPROP.R134A", "RTR134A", "R134A", "FEQ",
         {{2e6, 250}, {1e5, 260}, {5e6, 420}, {2e7, 300}}, {180.0, 300.0, 370.0}, {2e6, 250}, 1e-9},
        // The built-in FE2 set moves its computed critical temperature by a
        // correction that a fluid file has no field for; its saturation
        // table ends elsewhere.
        {"REFPROP.R134A", "RTR134A", "R134A", "FE2", {{2e6, 250}, {1e5, 260}, {5e6, 420}}, {180.0, 300.0, 370.0},
         {2e6, 250}, 1e-6},
        {"REFPROP.CO2", "RTCO2", "CO2", "FEQ",
         {{1e7, 250}, {1e6, 280}, {1e7, 400}, {3e7, 310}}, {220.0, 270.0, 303.0}, {1e7, 250}, 1e-9},
    };
    for (const Case& c : cases) {
        const bool co2 = c.fluid == std::string("CO2");
        convert(c.medium, c.name, co2 ? "DL4" : "DL1", co2 ? "DV4" : "DV3");
        expectSameTerms(dir.path() + "/VLEFluid_" + std::string(c.name) + ".json", c.fluid, c.eos);
        // Both objects get the same options, so that a difference between them comes from the
        // coefficients and not from how the saturation table is made.
        const std::string options = std::string("(EOS=") + c.eos + ",RECALCULATE_EXACTLY=250)";
        void* builtIn = create(std::string("VEDUR.") + c.fluid + options, {}, 1, 7);
        void* user = create(std::string("VEDUR.USER_") + c.name + options, {}, 1, 7);
        ASSERT_NE(builtIn, nullptr) << c.fluid;
        // The file's FE2 set ends its saturation table at its own critical
        // point, where 250 points may not all converge: a table that fails
        // refuses the medium (one message), it never serves a part of it.
        if (!user && std::string(c.eos) == "FE2") {
            EXPECT_EQ(capture.count("could not be instantiated: Precalculation of saturation table failed"), 1);
            // The terms of this set have already been compared above; what is skipped is the
            // comparison of properties, which needs a user object.
            destroy(builtIn);
            continue;
        }
        // The captured messages are reported first, since the assertion after them ends the test.
        if (!user) for (const std::string& t : capture.texts()) ADD_FAILURE() << t;
        ASSERT_NE(user, nullptr) << c.name;
        if (std::string(c.eos) == "FEQ") {
            expectSame(onePhase(c.states), builtIn, user, 1e-9, c.name);
        } else {
            // The built-in further set has the fluid's reference state, the
            // file's set its published constants: h and s differ by constants.
            std::vector<Quantity> sameAsBuiltIn, offsets;
            for (const Quantity& q : onePhase(c.states))
                (q.name[0] == 'h' || q.name[0] == 's' ? offsets : sameAsBuiltIn).push_back(q);
            expectSame(sameAsBuiltIn, builtIn, user, 1e-9, c.name);
            // The offsets lie as h, s of the first state, then h, s of the second, and so on.
            // Entries 0 and 1 are the reference differences, and i % 2 picks the one of the same
            // kind: with three states, i = 4 is the third h and is held against entry 0, i = 5 the
            // third s against entry 1.
            for (size_t i = 2; i < offsets.size(); ++i)
                EXPECT_NEAR(offsets[i].of(user) - offsets[i].of(builtIn),
                            offsets[i % 2].of(user) - offsets[i % 2].of(builtIn), 1e-6)
                    << c.name << " " << offsets[i].name;
        }
        expectSame(saturation(c.temperatures), builtIn, user, c.saturationTolerance, c.name);
        if (std::string(c.eos) == "FEQ")
            expectSame(transport(c.liquid.first, c.liquid.second), builtIn, user, 1e-9, c.name);
        // Both objects go before the next case, whose convert() frees the library's memory.
        destroy(builtIn);
        destroy(user);
    }
}

TEST_F(FLDRoundTrip, PseudoPureFluidGivesTheBuiltInBubbleAndDewPressures) {
    convert("REFPROP.R407C.PPF", "RTR407C");
    expectSameTerms(dir.path() + "/VLEFluid_RTR407C.json", "R407CPPF", "FEQ");
    void* builtIn = create("VEDUR.R407CPPF(RECALCULATE_EXACTLY=307)", {}, 1, 0);
    void* user = create("VEDUR.USER_RTR407C(RECALCULATE_EXACTLY=307)", {}, 1, 0);
    ASSERT_NE(builtIn, nullptr);
    // The last captured message is added to the failure, or nothing if none was captured.
    ASSERT_NE(user, nullptr) << (capture.texts().empty() ? "" : capture.texts().back());
    std::vector<Quantity> pressures;
    for (double T : {220.0, 300.0, 350.0}) {
        pressures.push_back({"p'", [=](void* o) { return Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, nullptr, o); }});
        pressures.push_back({"p''", [=](void* o) { return Vedur_VLEFluidObjectFunctions_dewPressure_Txi(T, nullptr, o); }});
    }
    expectSame(pressures, builtIn, user, 1e-9, "R407C");

}

}  // namespace

namespace {

// The fixtures are what tools/fld_fixtures/fill_fld_fixtures.py makes of
// themselves and the built-in fluids' coefficient files.
TEST(FLDFixtures, AreInStepWithTheirTool) {
    if (std::system("python3 -c 0 > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    // The tool works on a copy with the same relative paths as the source tree, so the fixtures
    // under test stay unchanged and can be compared with its output.
    TempDir root;
    const std::vector<std::string> fixtures = {"R134A.FLD", "CO2.FLD", "R407C.PPF"};
    for (const std::string& f : fixtures)
        root.writeFile("tests/refprop/fld/" + f, readFile(kSource + "/tests/refprop/fld/" + f));
    // The coefficient file of R407C.PPF goes by the built-in fluid's name, R407CPPF.
    for (const char* fluid : {"R134A", "CO2", "R407CPPF"}) {
        const std::string file = std::string("data/helmholtz/VLEFluid_") + fluid + ".json";
        root.writeFile(file, readFile(kSource + "/" + file));
    }
    const std::string command =
        "python3 '" + kSource + "/tools/fld_fixtures/fill_fld_fixtures.py' '" + root.path() + "'";
    // The exit status has to be checked before the files: a tool that failed early would leave the
    // copied fixtures untouched, and they would compare equal.
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const std::string& f : fixtures)
        EXPECT_EQ(readFile(root.path() + "/tests/refprop/fld/" + f), readFile(kSource + "/tests/refprop/fld/" + f))
            << f << " differs from what the tool makes; run the tool and commit its output";
}

}  // namespace

}  // namespace test_fld_round_trip
