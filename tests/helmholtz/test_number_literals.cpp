// Number literals through every reader of JSON files: a user coefficient
// file, a fluid file converted and read back, and user liquid files in table
// and polynomial mode. Refused literals name the file, the member and the
// literal and build nothing; accepted ones arrive as their exact doubles. A
// fuzz of number literals in coefficient and liquid files runs clean.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "SampleFluid.h"
#include "framework/Globals.h"
#include "helmholtz/HelmholtzJSON.h"
#include "libzelmo.h"
#include "liquid/Liquid_UserLiquid.h"
#include "refprop/fld/FLDParser.h"
#include "support/JSONText.h"
#include "support/MessageCapture.h"
#include "support/NumberLiterals.h"
#include "support/TempDir.h"

namespace test_number_literals {

using namespace Vedur::Helmholtz;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;

namespace {

const char* const kMarker = "\"@NUMBER@\"";

uint64_t bitsOf(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The JSON text with the member at pointer replaced by the marker.
std::string withMarker(const std::string& json, const char* pointer) {
    rapidjson::Document d = zelmo_test::parsedJSON(json);
    rapidjson::Pointer(pointer).Set(d, "@NUMBER@");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    d.Accept(writer);
    return buffer.GetString();
}

std::string substituted(const std::string& text, const std::string& literal) {
    std::string out = text;
    const size_t at = out.find(kMarker);
    out.replace(at, std::strlen(kMarker), literal);
    return out;
}

struct TreeRelease {
    HelmholtzCoefficients c;
    explicit TreeRelease(const char* name) : c(readCoefficientsFromJSONFile(name)) {}
    ~TreeRelease() { freeDynamicMemoryOfHelmholtzCoefficients(&c); }
};

// One reader with a file template holding the marker.
struct Reader {
    std::string name;        // what the case is
    std::string fileName;    // in the data path
    std::string member;      // member path the marker stands in
    std::string text;        // the file with the marker
    // Builds from the file; gives true and the value read into the record,
    // or false (nothing built).
    std::function<bool(double&)> build;
    // Whether the value gives a liquid or fluid at all (other checks than the
    // number reader's may refuse it).
    std::function<bool(double)> usable;
};

class NumberLiterals : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Gb_getDataPathCandidates();
        Vedur_freeAllMemory();
        Gb_initialize();
        Gb_setDataPathCandidates({dir.path()});
    }
    void TearDown() override {
        Vedur_freeAllMemory();
        Gb_setDataPathCandidates(previous_);
    }

    std::vector<Reader> readers() {
        std::vector<Reader> list;
        // The user coefficient file, as the library writes it.
        writeCoefficientsFromJSONFile("SAMPLE", sample::fluid(), nullptr);
        list.push_back({"coefficient file", "VLEFluid_NUMBERS.json", "EOS.FEQ.RealPart.a[2]",
                        withMarker(fileText(dir.path() + "/VLEFluid_SAMPLE.json"), "/EOS/FEQ/RealPart/a/2"),
                        [](double& v) {
                            TreeRelease t("NUMBERS");
                            if (t.c.EOSCount == 0) return false;
                            v = t.c.EOSArray[sample::cppSet]->RealPart.a[2];
                            return true;
                        },
                        [](double) { return true; }});
        // A fluid file converted into a coefficient file.
        std::string json;
        Vedur::VLEFluidInfoStruct info = Vedur::emptyVLEFluidInfoStruct();
        CallbackFunctions callbacks;
        resetCallbackFunctions(&callbacks);
        dir.writeFile("R134A.FLD", fileText(std::string(ZELMO_SOURCE_DIR) + "/tests/refprop/fld/R134A.FLD"));
        Vedur::parseFLD("R134A.FLD", {{"EOS", "FEQ"}}, info, &json, "CONVERTED", dir.path(), &callbacks);
        EXPECT_FALSE(json.empty());
        list.push_back({"converted fluid file", "VLEFluid_CONVERTED.json", "EOS.FEQ.RealPart.a[3]",
                        withMarker(json, "/EOS/FEQ/RealPart/a/3"),
                        [](double& v) {
                            TreeRelease t("CONVERTED");
                            if (t.c.EOSCount == 0) return false;
                            v = t.c.SelectedEOS->RealPart.a[3];
                            return true;
                        },
                        [](double) { return true; }});
        // User liquids: a table (the value is a density) and a polynomial
        // file (the value is the base temperature).
        using Field = std::function<double(const PureLiquidCalculation_USERLIQUID&)>;
        const auto liquid = [](const char* medium, const Field& of) {
            return [medium, of](double& v) {
                PureLiquidCalculation_USERLIQUID* l = UserLiquid_Constructor(medium, "", nullptr);
                if (!l) return false;
                v = of(*l);
                UserLiquid_Destructor(&l->base);
                return true;
            };
        };
        // (A table of two points: its spline is the straight line between
        // them, positive for every positive value.)
        list.push_back({"user liquid table", "Liquid_TABLE.json", "eta[1]",
                        "{\"T\": [280, 300, 320], \"rho\": [1000, 995, 990], \"cp\": [4000, 4010, 4020], "
                        "\"eta\": [1e-3, \"@NUMBER@\"], \"eta_T\": [280, 320], \"lambda\": [0.6, 0.61, 0.62]}",
                        liquid("TABLE", [](const PureLiquidCalculation_USERLIQUID& r) { return r.eta[1]; }),
                        // the viscosities a liquid can have
                        [](double v) { return v >= 1e-7 && v <= 1e8; }});
        list.push_back({"user liquid polynomials", "Liquid_POLY.json", "T_base",
                        "{\"Mode\": \"Polynomial\", \"T\": [], \"rho\": [1000], \"cp\": [4000], \"eta\": [1e-3], "
                        "\"lambda\": [0.6], \"T_min\": 280, \"T_max\": 380, \"T_base\": \"@NUMBER@\"}",
                        liquid("POLY", [](const PureLiquidCalculation_USERLIQUID& r) { return r.T_base; }),
                        [](double v) { return std::fabs(v) < 1e300; }});
        return list;
    }

    TempDir dir;
    std::vector<std::string> previous_;
};

TEST_F(NumberLiterals, RefusedLiteralsNameFileMemberAndLiteralInEveryReader) {
    for (const Reader& reader : readers()) {
        for (const zelmo_test::RefusedLiteral& c : zelmo_test::refusedNumberLiterals()) {
            SCOPED_TRACE(reader.name + ": " + c.literal.substr(0, 30));
            dir.writeFile(reader.fileName, substituted(reader.text, c.literal));
            MessageCapture capture;
            double value = 0;
            EXPECT_FALSE(reader.build(value));
            const std::string expected = "\"" + reader.member + "\" holds the number " +
                                         zelmo_test::shownLiteral(c.literal) + ", " + c.reason;
            bool found = false;
            for (const std::string& text : capture.texts())
                found = found || (text.find(expected) != std::string::npos &&
                                  text.find(dir.path() + "/" + reader.fileName) != std::string::npos);
            EXPECT_TRUE(found) << "expected: " << expected << "\ngot: " << ::testing::PrintToString(capture.texts());
        }
    }
}

TEST_F(NumberLiterals, AcceptedLiteralsArriveAsTheirExactDoubles) {
    for (const Reader& reader : readers()) {
        for (const zelmo_test::AcceptedLiteral& c : zelmo_test::acceptedNumberLiterals()) {
            SCOPED_TRACE(reader.name + ": " + c.literal.substr(0, 30));
            dir.writeFile(reader.fileName, substituted(reader.text, c.literal));
            MessageCapture capture;
            double value = 0;
            const bool built = reader.build(value);
            EXPECT_FALSE(capture.contains("holds the number"));
            EXPECT_EQ(built, reader.usable(c.value)) << ::testing::PrintToString(capture.texts());
            if (built) {
                EXPECT_EQ(bitsOf(value), bitsOf(c.value)) << value;
            }
        }
        // A quoted number is text, not a number.
        dir.writeFile(reader.fileName, substituted(reader.text, "\"1.5\""));
        MessageCapture capture;
        double value = 0;
        EXPECT_FALSE(reader.build(value)) << reader.name;
        EXPECT_TRUE(capture.contains("not a number") || capture.contains("not an array")) << reader.name;
    }
}

// Number literals of a valid file replaced by long digit strings, huge and
// tiny exponents and signs: every file is read or refused, never more.
std::string mutatedNumbers(std::mt19937& rng, const std::string& text) {
    std::vector<size_t> starts;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' && (i == 0 || text[i - 1] != '\\')) inString = !inString;
        if (!inString && (std::isdigit(static_cast<unsigned char>(c)) || c == '-') &&
            (i == 0 || !(std::isdigit(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '.' ||
                         text[i - 1] == 'e' || text[i - 1] == 'E' || text[i - 1] == '-' || text[i - 1] == '+')))
            starts.push_back(i);
    }
    if (starts.empty()) return text;
    std::string out = text;
    const size_t at = starts[rng() % starts.size()];
    size_t end = at;
    while (end < out.size() && std::strchr("0123456789.eE+-", out[end])) ++end;
    std::string literal;
    switch (rng() % 7) {
        case 0: literal = std::to_string(1 + rng() % 9) + std::string(rng() % 2000, '0' + rng() % 10); break;
        case 1: literal = "1e" + std::to_string(static_cast<long>(rng() % 4000) - 2000); break;
        case 2: literal = "0." + std::string(rng() % 800, '0') + "7e-" + std::to_string(rng() % 400); break;
        case 3: literal = "-" + std::string(1 + rng() % 400, '9') + "e" + std::to_string(rng() % 100); break;
        case 4: literal = "1e" + std::string(1 + rng() % 30, '9'); break;
        case 5: literal = "1e-" + std::string(1 + rng() % 30, '9'); break;
        default: literal = std::to_string(1 + rng() % 9) + std::to_string(rng()) + std::to_string(rng()); break;
    }
    out.replace(at, end - at, literal);
    return out;
}

TEST_F(NumberLiterals, FuzzedNumberLiteralsNeverCrash) {
    std::mt19937 rng(88);
    const std::vector<Reader> list = readers();
    MessageCapture quiet;
    int built = 0, refused = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const Reader& reader = list[static_cast<size_t>(trial) % list.size()];
        const std::string seed = substituted(reader.text, reader.name == "user liquid polynomials" ? "273.15" : "995");
        dir.writeFile(reader.fileName, mutatedNumbers(rng, seed));
        double value = 0;
        if (reader.build(value)) {
            ++built;
            EXPECT_TRUE(std::isfinite(value)) << trial;
        } else {
            ++refused;
        }
        quiet.clear();
    }
    EXPECT_GT(built, 20);
    EXPECT_GT(refused, 20);
}

}  // namespace

}  // namespace test_number_literals
