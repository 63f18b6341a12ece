// Fluid-file converter: the JSON document of the parser on small synthetic
// fluid files (equations of state, ancillaries, transport models).
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "framework/VLEFluidInfoStruct.h"
#include "refprop/fld/FLDParser.h"
#include "support/JSONText.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_fld_document {

using namespace Vedur;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;

namespace {

using Models = std::map<std::string, std::string>;

// Fifteen header values in fixed order, each ending at its exclamation mark. They precede the
// models in each file that convert() writes. Optional entries such as the global warming potential
// are left out, so the document has to show their defaults.
const char* const kHeader =
    "R99                !short name\n"
    "1-2-3              !CAS number\n"
    "test fluid         !full name\n"
    "CX4                !formula\n"
    "R-99               !synonym\n"
    "50.0               !molar mass [g/mol]\n"
    "100.0              !triple point\n"
    "200.0              !normal boiling point\n"
    "300.0              !critical temperature\n"
    "4000.0             !critical pressure [kPa]\n"
    "5.0                !critical density [mol/L]\n"
    "0.25               !acentric factor\n"
    "1.5                !dipole moment\n"
    "NBP                !default reference state\n"
    "9.1                !version\n";

// A model block: section line, model line, info section, limits, optional
// pointer, then the coefficient lines.
std::string block(const std::string& section, const std::string& code, const std::string& lines,
                  const std::string& pointer = "") {
    // For example, section EOS with code FEQ and pointer CPP gives "#EOS", "FEQ  model FEQ", the
    // literature text up to "!end", four limit lines, the CPP pointer line and then the
    // coefficient lines. An empty pointer drops that line altogether, as the auxiliary and
    // ancillary blocks need; an empty line in its place would shift what follows. The leading
    // newline separates the block from the one before.
    return "\n#" + section + "     !section\n" + code + "  model " + code +
           "\n?LITERATURE REFERENCE \\\n?Author, A., Journal 1, 2000.\n?\\\n!end\n100.0\n400.0\n50000.0\n20.0\n" +
           (pointer.empty() ? "" : pointer + "        !pointer to the ideal-gas model\n") + lines;
}

// Repeats one coefficient row, each copy ended by a newline; a count of zero gives an empty
// string.
std::string rows(int count, const std::string& row) {
    std::string text;
    for (int k = 0; k < count; ++k) text += row + "\n";
    return text;
}

// The real part with n normal terms (the first `polynomial` of them with
// e = 0) and the given critical rows.
std::string realPart(int n, int polynomial, const std::vector<std::string>& critical) {
    // The counts line must agree with the rows appended below it. realPart(2, 1, {}) writes "2 4 0
    // 12 0 0", then "0.1 1.5 2 0" and "0.1 1.5 2 1": two normal terms with four numbers each, and
    // no critical rows.
    std::string text =
        "50.0 100.0 0.5 20.0      !molar mass, triple point\n"
        "200.0 0.25               !boiling point, acentric factor\n"
        "300.0 4000.0 5.0         !critical point\n"
        "300.0 5.0 8.314          !reducing parameters, gas constant\n" +
        std::to_string(n) + " 4 " + std::to_string(critical.size()) + " 12 0 0   !term counts\n";
    // The rows with a zero last number come first, so the polynomial terms form one leading group
    // and the expected N1 equals the polynomial argument.
    for (int k = 0; k < n; ++k) text += "0.1 1.5 2 " + std::string(k < polynomial ? "0" : "1") + "\n";
    for (const std::string& row : critical) text += row + "\n";
    return text;
}

// Thirteen numbers in the order of the document's critical columns, from n to Eta. The fourth is
// XA; the last four, D to Eta, are zero here and filled in the non-analytic row.
const std::string kGaussian = "0.5 1.0 2 2 2 -20.0 -200.0 1.2 1.0 0 0 0 0";
// The tenth number, D, is 3.5 on purpose: the document is expected to hold the integer 3 for it.
// The last one, 275.0, is Eta and serves to recognise the row in the result.
const std::string kNonAnalytic = "-0.7 0.0 1 2 2 0.8 0.3 0.7 0.3 3.5 0.3 10.0 275.0";

// The simplest ideal-gas model that the converter writes: the first count announces one polynomial
// term, 4.0 with exponent 0.0, and the other counts are zero. The equations of state reach it
// through their CPP pointer line.
const std::string kCPP = block("AUX", "CPP", "1.0 8.314    !reducing\n1 0 0 0 0 0 0   !counts\n4.0 0.0\n");

// What one conversion leaves behind. When no JSON text was produced the document stays a null
// value, so a test has to check json or IsObject() before it looks up a member.
struct Result {
    std::string json;
    rapidjson::Document document;
    std::vector<std::string> messages;
};

// Writes header and models into a fresh temporary folder, runs the parser on them and keeps text,
// parsed document and messages. The folder and the capture end with this function, so whatever a
// test needs later must be in the result. The information record is dropped.
Result convert(const std::string& models, const Models& choice = {}, const std::string& file = "X.FLD",
               const std::string& mediumName = "") {
    TempDir dir;
    dir.writeFile(file, std::string(kHeader) + models);
    MessageCapture capture;
    Result r;
    VLEFluidInfoStruct info = emptyVLEFluidInfoStruct();
    CallbackFunctions callbacks;
    resetCallbackFunctions(&callbacks);
    parseFLD(file, choice, info, &r.json, mediumName, dir.path(), &callbacks);
    r.messages = capture.texts();
    // An empty text means that the parser refused the file; it is not JSON and is therefore not
    // parsed.
    if (!r.json.empty()) zelmo_test::parseInto(r.document, r.json);
    return r;
}

// Member names in the order of the document. Comparing them with a list thus checks the order too,
// and finds extra, missing and repeated members.
std::vector<std::string> keys(const rapidjson::Value& object) {
    std::vector<std::string> names;
    for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m) names.push_back(m->name.GetString());
    return names;
}

// Integers are converted as well, so a zero written as 0 or as 0.0 compares equal. The value must
// be an array.
std::vector<double> numbers(const rapidjson::Value& array) {
    std::vector<double> values;
    for (const auto& v : array.GetArray()) values.push_back(v.GetDouble());
    return values;
}

// Counts messages, not occurrences: a message that holds the text twice adds one.
int count(const std::vector<std::string>& messages, const std::string& text) {
    int n = 0;
    for (const std::string& m : messages) n += m.find(text) != std::string::npos;
    return n;
}

// ---------------------------------------------------------------------------

TEST(FLDDocument, FrameAndHeader) {
    // The medium name has a blank and differs from the file name, so the test can tell the two
    // apart: fluidName becomes "myfluid", while RefpropName keeps "X.PPF" with its extension.
    const Result r = convert(block("EOS", "FEQ", realPart(2, 1, {}), "CPP") + kCPP, {{"EOS", "FEQ"}}, "X.PPF",
                             "my fluid");
    ASSERT_TRUE(r.document.IsObject()) << r.json;
    const std::vector<std::string> frame = keys(r.document);
    const std::vector<std::string> expected = {
        "fluidName",       "RefpropName",  "ShortName",   "CASnumber",          "Fullname",
        "ChemicalFormula", "Synonym",      "MolarMass",   "TripleTemperature",  "NormalBoilingPoint",
        "CriticalTemperatureCalc", "CriticalPressureCalc", "CriticalDensityCalc", "AcentricFactor",
        "DipoleMoment",    "DefaultReferenceState", "UNNumber", "Family", "HeatingValue", "GWP", "ODP", "RCL",
        "SafetyGroup",     "PseudoPureFluid", "EOS", "SelectedEOS", "Ancillaries", "TransportProperties"};
    // The whole frame is compared in order; entries without a header line, such as UNNumber or
    // GWP, must be present too.
    EXPECT_EQ(frame, expected);
    EXPECT_STREQ(r.document["fluidName"].GetString(), "myfluid");
    EXPECT_STREQ(r.document["RefpropName"].GetString(), "X.PPF");
    // Units of the file in the document.
    EXPECT_EQ(r.document["CriticalPressureCalc"].GetDouble(), 4000.0);
    EXPECT_EQ(r.document["MolarMass"].GetDouble(), 50.0);
    // The header gives no such value, and -1 marks it as not available.
    EXPECT_EQ(r.document["GWP"].GetDouble(), -1.0);
    EXPECT_STREQ(r.document["SelectedEOS"].GetString(), "FEQ");
    // The equation of state is inserted with its own indentation.
    EXPECT_NE(r.json.find("\"FEQ\": {\n    \"IdealPart\""), std::string::npos) << r.json;
}

TEST(FLDDocument, EquationsOfState) {
    // The counts 1 and 2 announce one polynomial and two exponential terms, so the first row
    // belongs to NPOLY and the next two to NEXP.
    const std::string cpp2exp =
        block("AUX", "CPP", "1.0 8.314   !reducing\n1 2 0 0 0 0 0   !counts\n4.0 0.0\n1.5 900.0\n2.5 1800.0\n");
    // Here the counts mean something else than in a CPP block: one logarithmic term, two powers of
    // tau and one exponential term, which take the four rows in that order. There is no reducing
    // line.
    const std::string ph0 = block("AUX", "PH0", "1 2 1 0 0 0 0 0   !counts\n3.0 1.0\n-8.0 0.0\n7.0 1.0\n1.2 2.5\n");
    // The fourth count announces a term with five numbers. The converter does not write this kind,
    // so an equation of state that points to this block is left out.
    const std::string sinh = block("AUX", "CPP", "1.0 8.314\n1 0 0 1 0 0 0\n4.0 0.0\n1.0 2.0 3.0 4.0 5.0\n");
    // One file, the equations expected in the document and the message expected with it. The
    // choice of models stays empty in each run of the table.
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> written;  // empty: no document
        const char* message;               // expected once; null: none
    };
    // PRT is passed over without a message when a Helmholtz equation is present, but alone it
    // gives no document. FE2 is expected before FEQ although the file has them the other way
    // round. In the critical part, an XA of 1 or a Gaussian row after a non-analytic one rules the
    // equation out. An equation that drops out does not take another one with it: FE1 remains when
    // FEQ points to the sinh term.
    const std::vector<Case> cases = {
        {"FEQ and PRT", block("EOS", "FEQ", realPart(2, 1, {}), "CPP") + kCPP +
                            block("EOS", "PRT", "1.0\n", "CPP"),
         {"FEQ"}, nullptr},
        {"two Helmholtz codes in code order", block("EOS", "FEQ", realPart(2, 1, {}), "CPP") + kCPP +
                                                  block("EOS", "FE2", realPart(2, 1, {}), "CPP"),
         {"FE2", "FEQ"}, nullptr},
        {"sinh term alone", block("EOS", "FEQ", realPart(2, 1, {}), "CPP") + sinh, {},
         "There is no compatible equation of state\n"},
        {"only PRT", block("EOS", "PRT", "1.0\n", "CPP") + kCPP, {}, "There is no compatible equation of state\n"},
        {"XA 1", block("EOS", "FEQ", realPart(2, 1, {"0.5 1.0 2 1 2 -20.0 -200.0 1.2 1.0 0 0 0 0"}), "CPP") + kCPP,
         {}, "The critical part of the equation of state \"FEQ\" for \"X\" is not supported"},
        {"non-analytic row before a Gaussian one",
         block("EOS", "FEQ", realPart(2, 1, {kNonAnalytic, kGaussian}), "CPP") + kCPP, {},
         "The critical part of the equation of state \"FEQ\" for \"X\" is not supported"},
        {"pointer to no ideal-gas model", block("EOS", "FEQ", realPart(2, 1, {}), "PH0") + kCPP, {},
         "The ideal part of the equation of state \"FEQ\" for \"X\" is missing\n"},
        {"one dropped, one kept", block("EOS", "FEQ", realPart(2, 1, {}), "CPP") + sinh +
                                      block("EOS", "FE1", realPart(2, 1, {}), "PH0") + ph0,
         {"FE1"}, nullptr},
        {"many terms exceed the reader",
         block("EOS", "FEQ", "1 1 1 1\n1 1\n1 1 1\n1 1 1\n400 4 0 12 0 0\n" + rows(400, "0.1 1.5 2 0"), "CPP") + kCPP, {},
         "exceed the capacity of the reader"},
    };
    for (const Case& c : cases) {
        const Result r = convert(c.file);
        if (c.written.empty()) {
            EXPECT_TRUE(r.json.empty()) << c.what;
        } else {
            // The check must stop the test here, because looking up "EOS" in a value that is not
            // an object is a failed assertion in RapidJSON.
            ASSERT_TRUE(r.document.IsObject()) << c.what << (r.messages.empty() ? r.json : r.messages.front());
            EXPECT_EQ(keys(r.document["EOS"]), c.written) << c.what;
        }
        if (c.message) {
            EXPECT_EQ(count(r.messages, c.message), 1) << c.what;
            // When no equation is written, a message about the particular equation comes with one
            // more, hence two. The "no compatible" message stands alone, hence one. So "XA 1"
            // expects two messages and "only PRT" expects one.
            EXPECT_EQ(r.messages.size(), c.written.empty() && std::string(c.message).find("compatible") ==
                                                                 std::string::npos
                                             ? 2u
                                             : 1u)
                << c.what;
        } else {
            EXPECT_TRUE(r.messages.empty()) << c.what;
        }
    }

    // Ideal parts: the CPP form begins its arrays with two zeros; the PH0
    // form has none.
    const Result r = convert(block("EOS", "FEQ", realPart(2, 1, {}), "CPP") + cpp2exp +
                       block("EOS", "FE1", realPart(2, 1, {}), "PH0") + ph0);
    ASSERT_TRUE(r.document.IsObject()) << (r.messages.empty() ? r.json : r.messages.front());
    // Both equations are in one file with different ideal-gas models, so the values below also
    // show that each pointer line finds its own block.
    ASSERT_EQ(keys(r.document["EOS"]), (std::vector<std::string>{"FE1", "FEQ"})) << r.json;
    const rapidjson::Value& cpp = r.document["EOS"]["FEQ"]["IdealPart"];
    EXPECT_STREQ(cpp["BaseModel"].GetString(), "CPP");
    EXPECT_EQ(cpp["NPOLY"].GetInt(), 1);
    EXPECT_EQ(cpp["NEXP"].GetInt(), 2);
    // A count that the form does not have is -1, not 0. The CPP form has no logarithmic or tau
    // terms; the PH0 form below has no NPOLY in the same way.
    EXPECT_EQ(cpp["NLOG"].GetInt(), -1);
    EXPECT_EQ(cpp["NTAU"].GetInt(), -1);
    // Behind the two leading zeros come the polynomial coefficient 4.0 and the exponential ones
    // 1.5 and 2.5. The second array runs in parallel, with the exponent 0.0 and then 900.0 and
    // 1800.0, so an index means the same term in both.
    EXPECT_EQ(numbers(cpp["a"]), (std::vector<double>{0, 0, 4.0, 1.5, 2.5}));
    EXPECT_EQ(numbers(cpp["n"]), (std::vector<double>{0, 0, 0.0, 900.0, 1800.0}));
    // The second number of the block's reducing line.
    EXPECT_EQ(cpp["CPP_ReducingParameterForCP0"].GetDouble(), 8.314);
    const rapidjson::Value& ph = r.document["EOS"]["FE1"]["IdealPart"];
    EXPECT_STREQ(ph["BaseModel"].GetString(), "PH0");
    EXPECT_EQ(ph["NLOG"].GetInt(), 1);
    EXPECT_EQ(ph["NTAU"].GetInt(), 2);
    EXPECT_EQ(ph["NPOLY"].GetInt(), -1);
    // The PH0 block has no reducing line, so this parameter keeps its marker for a missing value.
    EXPECT_EQ(ph["CPP_ReducingParameterForTemperature"].GetDouble(), -1.0);
    EXPECT_EQ(numbers(ph["a"]), (std::vector<double>{3.0, -8.0, 7.0, 1.2}));
    EXPECT_EQ(numbers(ph["n"]), (std::vector<double>{1.0, 0.0, 1.0, 2.5}));
    EXPECT_STREQ(r.document["EOS"]["FE1"]["RealPart"]["BaseModel"].GetString(), "FE1");
    // No EOS code contains models["EOS"] = "FE4": the first written one.
    const Result first = convert(block("EOS", "FEQ", realPart(2, 1, {}), "CPP") + kCPP, {{"EOS", "FE4"}});
    // A choice that matches none of the written equations does not stop the conversion;
    // SelectedEOS then names an equation that the document does contain.
    EXPECT_STREQ(first.document["SelectedEOS"].GetString(), "FEQ");
}

TEST(FLDDocument, RealAndCriticalParts) {
    // The first three values after the label build the file with realPart(); the last four are the
    // limits expected in the real and the critical part.
    struct Case {
        const char* what;
        int n, polynomial;
        std::vector<std::string> critical;
        int n1, n2, criticalN1, criticalN2;
    };
    // N1 and N2 are running ends, not separate counts. With 8 polynomial terms of 21, N1 is 8 and
    // N2 is 21, not 13. Three Gaussian and two non-analytic rows give 3 and 5. Without Gaussian
    // rows N1 is 0 and N2 is the number of non-analytic rows.
    const std::vector<Case> cases = {
        {"8 of 21 polynomial", 21, 8, {}, 8, 21, 0, 0},
        {"none polynomial", 3, 0, {}, 0, 3, 0, 0},
        {"3 Gaussian, 2 non-analytic", 2, 2, {kGaussian, kGaussian, kGaussian, kNonAnalytic, kNonAnalytic}, 2, 2, 3,
         5},
        {"only non-analytic", 2, 1, {kNonAnalytic, kNonAnalytic}, 1, 2, 0, 2},
    };
    for (const Case& c : cases) {
        const Result r = convert(block("EOS", "FEQ", realPart(c.n, c.polynomial, c.critical), "CPP") + kCPP);
        ASSERT_TRUE(r.document.IsObject()) << c.what << r.json;
        const rapidjson::Value& eos = r.document["EOS"]["FEQ"];
        EXPECT_EQ(eos["RealPart"]["N1"].GetInt(), c.n1) << c.what;
        EXPECT_EQ(eos["RealPart"]["N2"].GetInt(), c.n2) << c.what;
        EXPECT_EQ(eos["RealPart"]["a"].Size(), static_cast<unsigned>(c.n)) << c.what;
        // The exponent d must be written without a decimal point, since IsInt() is false for 2.0.
        EXPECT_TRUE(eos["RealPart"]["d"][0].IsInt()) << c.what;
        EXPECT_EQ(eos["RealPart"]["GasConstant"].GetDouble(), 8.314) << c.what;
        const rapidjson::Value& critical = eos["CriticalPart"];
        EXPECT_EQ(critical["N1"].GetInt(), c.criticalN1) << c.what;
        EXPECT_EQ(critical["N2"].GetInt(), c.criticalN2) << c.what;
        // Each column has one entry per critical row, whatever its kind, so one index reads the
        // same row in all thirteen. Without critical rows the columns are still there, as empty
        // arrays.
        for (const char* column : {"n", "t", "d", "XA", "XB", "Alpha", "Beta", "Gamma", "Epsilon", "D", "B", "a",
                                   "Eta"})
            EXPECT_EQ(critical[column].Size(), c.critical.size()) << c.what << column;
        // Just the mixed case has five rows. Indices 0 to 2 are Gaussian and 3 and 4 non-analytic,
        // so n[4] is -0.7 and Eta[3] is 275.0.
        if (c.critical.size() == 5) {
            EXPECT_EQ(critical["n"][0].GetDouble(), 0.5) << c.what;
            EXPECT_EQ(critical["n"][4].GetDouble(), -0.7) << c.what;
            EXPECT_EQ(critical["Eta"][3].GetDouble(), 275.0) << c.what;
            EXPECT_EQ(critical["D"][3].GetInt(), 3) << c.what;  // written as an integer
        }
        EXPECT_TRUE(r.messages.empty()) << c.what;
    }
}

TEST(FLDDocument, Ancillaries) {
    const std::string eos = block("EOS", "FEQ", realPart(2, 1, {}), "CPP") + kCPP;
    // There are two DL blocks, so the choice has to decide between them. They differ in the
    // reducing density, 5.0 against 6.0, and in the number of terms, which shows below which one
    // was taken.
    const std::string ancillaries =
        block("DL", "DL1", "300.0 5.0 !reducing\n1 0 0 0 0 0\n1.0 0.5\n") +
        block("DL", "DL2", "300.0 6.0 !reducing\n2 0 0 0 0 0\n1.0 0.5\n2.0 1.5\n") +
        block("DV", "DV3", "300.0 5.0 !reducing\n1 0 0 0 0 0\n-3.0 0.4\n") +
        block("PS", "PS5", "300.0 4000.0 !reducing\n5 0 0 0 0 0\n" + rows(5, "-7.0 1.0")) +
        block("MLT", "ML1", "100.0 1000.0 !reducing\n1 2 0 0 0 0\n1.0 0.0\n2.0 1.0\n3.0 2.0\n");
    const Result r = convert(eos + ancillaries, {{"DL", "DL2"}, {"DV", "DV3"}, {"PS", "PS5"}, {"MLT", "ML1"}});
    ASSERT_TRUE(r.document.IsObject()) << r.json;
    const rapidjson::Value& a = r.document["Ancillaries"];
    EXPECT_EQ(keys(a), (std::vector<std::string>{"BubbleDensity", "DewDensity", "VaporPressure", "MeltingPressure"}));
    EXPECT_STREQ(a["BubbleDensity"]["BaseModel"].GetString(), "DL2");
    // The second number of the reducing line is a density in a DL block and a pressure in a PS
    // block. It goes to the matching entry, and the other entry is -1.
    EXPECT_EQ(a["BubbleDensity"]["ReducingParameterForDensity"].GetDouble(), 6.0);
    EXPECT_EQ(a["BubbleDensity"]["ReducingParameterForPressure"].GetDouble(), -1.0);
    // The second number of each row; the first goes to the array a.
    EXPECT_EQ(numbers(a["BubbleDensity"]["p"]), (std::vector<double>{0.5, 1.5}));
    const rapidjson::Value& ps = a["VaporPressure"];
    EXPECT_EQ(ps["N1"].GetInt(), 5);
    // For the vapor pressure just the first count is used, and -1 marks the other two as not
    // applicable. The melting pressure below uses three counts, 1, 2 and 0, so there a 0 is a real
    // count; its three rows are joined into one array.
    EXPECT_EQ(ps["N2"].GetInt(), -1);
    EXPECT_EQ(ps["N3"].GetInt(), -1);
    EXPECT_EQ(ps["ReducingParameterForDensity"].GetDouble(), -1.0);
    EXPECT_EQ(ps["ReducingParameterForPressure"].GetDouble(), 4000.0);
    EXPECT_EQ(ps["a"].Size(), 5u);
    const rapidjson::Value& melting = a["MeltingPressure"];
    EXPECT_EQ(melting["N1"].GetInt(), 1);
    EXPECT_EQ(melting["N2"].GetInt(), 2);
    EXPECT_EQ(melting["N3"].GetInt(), 0);
    EXPECT_EQ(numbers(melting["a"]), (std::vector<double>{1.0, 2.0, 3.0}));
    // Without a choice only the liquid pressure, which REFPROP does not
    // choose, is written.
    const Result pl = convert(eos + ancillaries + block("PL", "PL5", "300.0 4000.0\n1 0 0 0 0 0\n-7.0 1.0\n"));
    // The DL, DV, PS and MLT blocks are still in this file, yet none of them appears when the
    // choice does not name it.
    EXPECT_EQ(keys(pl.document["Ancillaries"]), (std::vector<std::string>{"LiquidPressure"}));
}

std::string viscosity(const std::string& ecm, int initial, const std::string& enhancement) {
    // ecm and enhancement are the codes of the auxiliary models the block points to, or NUL for
    // none. With initial = 0 both the reducing line and the rows of the initial-density terms are
    // left out, so the residual counts follow at once. Those counts, 2 and 1, split the three
    // residual rows: 3.1 and -0.1 go to the first group, -20.7 to the second.
    return block("ETA", "VS1",
                 "1                !dilute terms\n" + ecm + "              !collision integral\n"
                 "0.5 300.0        !Lennard-Jones\n1.0 1.0          !reducing\n0.2 0.5\n" +
                     std::to_string(initial) + "                !initial-density terms\n" +
                     (initial ? "300.0 0.06\n" + rows(initial, "-19.5 0.0") : "") +
                     "2 1 0 0 0 0      !residual counts\n374.0 5.0 1.0    !reducing\n3.1 0.0 0.0 0.0\n"
                     "-0.1 1.0 0.0 0.0\n-20.7 0.0 1.0 0.0 0.0\n" +
                     enhancement + "              !critical enhancement\n");
}

// A count of three and then as many rows; the document takes the first number of each as c.
const std::string kCI1 = block("AUX", "CI1", "3\n0.35 0\n-0.46 1\n0.02 2\n");
// Nine parameters, as the first count says. The sixth, 1.94e-10, is expected as xi0 and the ninth,
// 561.27, as crit_T_ref.
const std::string kTK3 =
    block("AUX", "TK3", "9 0 0 0\n374.0 5.0 1.0\n0.63 1.239 1.03 0.063 1.0 1.94e-10 0.0496 5.28e-10 561.27\n");
// Two dilute-gas rows and one background row around a pointer given by the caller. The first
// numbers of the dilute rows, -0.01 and 8.0e-5, are expected as c_dn.
std::string conductivity(const std::string& enhancement) {
    return block("TCX", "TC1",
                 "2 0     !dilute counts\n1.0 1.0\n-0.01 0.0\n8.0e-5 1.0\n1 0    !background counts\n"
                 "1.0 5.0 1.0\n0.0037 0.0 1.0 0.0\n" +
                     enhancement + "      !critical enhancement\n");
}

TEST(FLDDocument, TransportProperties) {
    const std::string eos = block("EOS", "FEQ", realPart(2, 1, {}), "CPP") + kCPP +
                            block("STN", "ST1", "1\n374.21\n0.058 1.241\n");
    // Just the surface tension is chosen. Viscosity and thermal conductivity are expected in the
    // document all the same, without an entry for ETA or TCX.
    const Models choice = {{"STN", "ST1"}};
    // The file has both ends of each pointer: VS1 names CI1 and TC1 names TK3. Both auxiliary
    // models get members of their own next to the models that name them.
    const Result r = convert(eos + viscosity("CI1", 2, "NUL") + kCI1 + conductivity("TK3") + kTK3, choice);
    ASSERT_TRUE(r.document.IsObject()) << r.json;
    const rapidjson::Value& t = r.document["TransportProperties"];
    EXPECT_EQ(keys(t), (std::vector<std::string>{"SurfaceTension", "Viscosity", "ViscosityReducedCrossSection",
                                                 "ThermalConductivity", "CriticalEnhancement"}));
    EXPECT_EQ(numbers(t["SurfaceTension"]["p"]), std::vector<double>{1.241});
    const rapidjson::Value& v = t["Viscosity"];
    EXPECT_STREQ(v["ECM"].GetString(), "CI1");
    // The second number of the line "300.0 0.06", which is present because the file has two
    // initial-density terms.
    EXPECT_EQ(v["InitialDensityReducingParameterForViscosity"].GetDouble(), 0.06);
    EXPECT_EQ(v["c_dd"].Size(), 2u);
    EXPECT_EQ(v["N_res_closepacked"].GetInt(), 2);
    EXPECT_EQ(numbers(v["c_cp"]), (std::vector<double>{3.1, -0.1}));
    EXPECT_EQ(numbers(v["c_sp"]), std::vector<double>{-20.7});
    // The third residual count is zero, which gives an empty array and not a missing member.
    EXPECT_EQ(v["c_rpn"].Size(), 0u);
    EXPECT_STREQ(v["CriticalEnhancement"].GetString(), "NUL");
    EXPECT_EQ(numbers(t["ViscosityReducedCrossSection"]["c"]), (std::vector<double>{0.35, -0.46, 0.02}));
    EXPECT_EQ(numbers(t["ThermalConductivity"]["c_dn"]), (std::vector<double>{-0.01, 8.0e-5}));
    EXPECT_STREQ(t["ThermalConductivity"]["CriticalEnhancement"].GetString(), "TK3");
    EXPECT_EQ(t["CriticalEnhancement"]["crit_T_ref"].GetDouble(), 561.27);
    EXPECT_EQ(t["CriticalEnhancement"]["xi0"].GetDouble(), 1.94e-10);

    // No initial-density terms: their reducing parameters are not looked for.
    const Result r0 = convert(eos + viscosity("NUL", 0, "NUL"), choice);
    ASSERT_TRUE(r0.document.IsObject()) << r0.json;
    const rapidjson::Value& v0 = r0.document["TransportProperties"]["Viscosity"];
    // These values show that the reader stays in step with the file. Had it taken a reducing line
    // for the missing terms, it would have used up the residual counts, and neither the 2 nor the
    // 374.0 would be found in its place.
    EXPECT_EQ(v0["N_initialDensityDependence"].GetInt(), 0);
    EXPECT_EQ(v0["InitialDensityReducingParameterForTemperature"].GetDouble(), -1.0);
    EXPECT_EQ(v0["N_res_closepacked"].GetInt(), 2);
    EXPECT_EQ(v0["BackgroundReducingParameterForTemperature"].GetDouble(), 374.0);
    // The collision integral is NUL here, so there is no cross section to write.
    EXPECT_FALSE(r0.document["TransportProperties"].HasMember("ViscosityReducedCrossSection"));

    // A viscosity critical enhancement that the file holds: no document.
    const Result aborted = convert(eos + viscosity("CI1", 2, "TK3") + kCI1 + conductivity("TK3") + kTK3, choice);
    // The whole document is withheld, not just the viscosity, although the equation of state and
    // the conductivity are the same as in the first conversion.
    EXPECT_TRUE(aborted.json.empty());
    EXPECT_EQ(count(aborted.messages, "Critical enhancement viscosity model is not supported\n"), 1);

    // TK3 without TC1 (which points to another enhancement); the extended
    // corresponding states model with its reference fluid.
    const std::string ecs = block("TRN", "ECS",
                                  "FEQ r134a.fld      !reference fluid\nVS1   !viscosity model\nTC1  !conductivity\n"
                                  "1\n0.5 300.0\n1 0 0\n0.0013 0.0\n1 0 0\n1.0 0.0 0.0\n2 0 0\n1.0 0.0 0.0\n"
                                  "0.9 1.0 0.0\nNUL\n");
    // The conductivity points to TK1, which the file does not have, and no ThermalConductivity is
    // expected. TK3 is written although nothing points to it. Without a choice the surface tension
    // is absent too.
    const Result r2 = convert(eos + conductivity("TK1") + kTK3 + ecs);
    ASSERT_TRUE(r2.document.IsObject()) << r2.json;
    const rapidjson::Value& t2 = r2.document["TransportProperties"];
    EXPECT_EQ(keys(t2), (std::vector<std::string>{"CriticalEnhancement", "ExtendedCorrespondingStates"}));
    const rapidjson::Value& e = t2["ExtendedCorrespondingStates"];
    EXPECT_STREQ(e["eosModel"].GetString(), "FEQ");
    // The reference fluid is given as "r134a.fld"; the document has it in capitals and without the
    // extension.
    EXPECT_STREQ(e["mediumName"].GetString(), "R134A");
    EXPECT_STREQ(e["tcxModel"].GetString(), "TC1");
    // The first numbers of the two rows announced by "2 0 0".
    EXPECT_EQ(numbers(e["c_chi"]), (std::vector<double>{1.0, 0.9}));
    EXPECT_STREQ(e["CriticalEnhancement"].GetString(), "NUL");
    // The block ends after its three model lines, and the first of them names no reference fluid.
    // The document is still made, with an empty medium name.
    const Result r3 = convert(eos + block("TRN", "ECS", "FEQ\nVS1\nTC1\n"));
    ASSERT_TRUE(r3.document.IsObject()) << r3.json;
    const rapidjson::Value& e3 = r3.document["TransportProperties"]["ExtendedCorrespondingStates"];
    EXPECT_STREQ(e3["eosModel"].GetString(), "FEQ");
    EXPECT_STREQ(e3["mediumName"].GetString(), "");
}

}  // namespace

namespace {

// A missing fixture gives an empty string without any error. The caller has to check this before
// it draws a position, as a remainder by a length of zero is undefined.
std::string fixtureText(const std::string& file) {
    std::ifstream in(std::string(ZELMO_SOURCE_DIR) + "/tests/refprop/fld/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Damaged fluid files with coefficients never crash the document's writers
// (sanitizers); a document that is made is valid JSON.
TEST(FLDDocument, FuzzedFilesGiveValidDocumentsOrNone) {
    // Fragments that disturb the structure of a file: line breaks, comment marks, section starts
    // and model codes in the wrong place, and numbers that are negative, too large for a double or
    // not numbers at all. The last piece is a single byte that is not valid UTF-8 on its own.
    static const char* const pieces[] = {"\n", "\n\n", "!", "!pointer", "1e999", "-", "nan", "99999", "-7",
                                         "#EOS\n", "#AUX\n", "CI1", "TK3", "NUL", "   ", "\\ ", "\xe9"};
    const Models models = {{"EOS", "FEQ"}, {"TCX", "TC1"}, {"ETA", "VS1"}, {"STN", "ST1"},
                           {"PS", "PS5"},  {"DL", "DL1"},  {"DV", "DV3"},  {"MLT", "ML1"}};
    // The fixed seed makes each run apply the same edits, so a trial named in a failure message
    // can be repeated.
    std::mt19937 rng(79);
    TempDir dir;
    MessageCapture quiet;
    int documents = 0;
    for (const char* file : {"R134A.FLD", "CO2.FLD"}) {
        const std::string seed = fixtureText(file);
        ASSERT_FALSE(seed.empty()) << file;
        for (int trial = 0; trial < 150; ++trial) {
            std::string text = seed;
            // One to four edits, each applied to the result of the one before.
            const int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                // The position lies inside the text, so erase and insert cannot throw for their
                // position. An erase of up to 79 characters that reaches past the end stops there.
                const size_t at = rng() % text.size();
                switch (rng() % 3) {
                    case 0: text[at] = static_cast<char>(rng() % 256); break;
                    case 1: text.erase(at, rng() % 80); break;
                    default: text.insert(at, pieces[rng() % (sizeof pieces / sizeof *pieces)]);
                }
                // Keeps the length above zero for the remainder in the next edit.
                if (text.empty()) text = "x";
            }
            dir.writeFile("F.FLD", text);
            VLEFluidInfoStruct info = emptyVLEFluidInfoStruct();
            std::string json;
            CallbackFunctions callbacks;
            resetCallbackFunctions(&callbacks);
            parseFLD("F.FLD", models, info, &json, "", dir.path(), &callbacks);
            // No document is an accepted outcome for a damaged file; just the texts that are
            // produced have to be valid.
            if (json.empty()) continue;
            ++documents;
            rapidjson::Document document;
            Vedur::JSONReadError error;
            EXPECT_TRUE(Vedur::parseJSONText(json, document, error)) << file << " trial " << trial;
            quiet.clear();
        }
    }
    // Out of 300 trials. Without this bound the test would also pass if the parser refused each
    // damaged file and no document was ever checked.
    EXPECT_GT(documents, 50);  // most damaged files still convert
}

}  // namespace

}  // namespace test_fld_document
