// Coefficient files: write/read round trips of a hand-made record, the key
// order of the file, the reader's rules for optional and unknown members, and
// damaged files and names that are refused.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "RecordComparison.h"
#include "SampleFluid.h"
#include "framework/Globals.h"
#include "helmholtz/HelmholtzJSON.h"
#include "support/JSONText.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_coefficient_file {

using namespace Vedur::Helmholtz;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;

namespace {

// Owns a tree built by the reader.
struct ReadTree {
    // The initialiser runs the reader, so a tree exists from the first line after the declaration.
    // The name goes through unchecked, null included, which lets the tests hand over names the
    // reader is expected to refuse.
    explicit ReadTree(const char* name) : c(readCoefficientsFromJSONFile(name)) {}
    // Runs for refused files too: the reader allocates the ancillary and transport slots even when
    // it gives an empty tree, so those have to be released as well.
    ~ReadTree() { freeDynamicMemoryOfHelmholtzCoefficients(&c); }
    // The record holds raw pointers such as EOSArray and Ancillaries. A copied ReadTree would
    // share them, and the second destructor would free them again.
    ReadTree(const ReadTree&) = delete;
    ReadTree& operator=(const ReadTree&) = delete;
    // Everything reached through this record lives as long as the ReadTree, so the tests compare
    // pointers and values while it is still in scope.
    HelmholtzCoefficients c;
};

// Gives the bytes as they lie on disk: binary mode stops line ends from being translated, so two
// files can be compared exactly. A file that cannot be opened yields an empty string, not an
// error, and a test then fails at its comparison.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// RapidJSON keeps members in the order in which they were parsed, so this list is the key order of
// the file. The argument must be an object, since MemberBegin asserts on any other kind.
std::vector<std::string> memberNames(const rapidjson::Value& object) {
    std::vector<std::string> names;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) names.push_back(it->name.GetString());
    return names;
}

// The search resumes one character after each hit, so overlapping matches would count too: "aa"
// occurs twice in "aaa". Callers that mean a whole key put its quotes into the fragment.
int occurrences(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

// The empty tree the reader gives for a file it cannot use: every slot
// allocated, nothing in it.
void expectEmptyTree(const HelmholtzCoefficients& c) {
    // The checks that use ASSERT leave this helper alone, not the calling test, which goes on with
    // its own checks afterwards.
    EXPECT_EQ(c.EOSCount, 0u);
    EXPECT_EQ(c.EOSArray, nullptr);
    EXPECT_EQ(c.SelectedEOS, nullptr);
    EXPECT_EQ(c.fluidName, nullptr);
    // A molar mass of 0 marks the tree as unusable, because the reader refuses any file whose
    // MolarMass is not positive.
    EXPECT_EQ(c.MolarMass, 0.0);
    // ASSERT rather than EXPECT, since the loop below dereferences the pointer.
    ASSERT_NE(c.Ancillaries, nullptr);
    // Each table entry pairs a file key with a pointer to member, so one loop reaches every slot
    // and a slot added to the table is checked without a change here.
    for (const AncillarySlot& slot : ancillarySlots) {
        ASSERT_NE(c.Ancillaries->*(slot.slot), nullptr) << slot.name;
        EXPECT_EQ((c.Ancillaries->*(slot.slot))->BaseModel, nullptr) << slot.name;
    }
    ASSERT_NE(c.TransportProperties, nullptr);
    const TransportPropertiesCoefficients& t = *c.TransportProperties;
    // All six pointers are tested at once because the lines below follow each of them.
    ASSERT_TRUE(t.Viscosity && t.ThermalConductivity && t.ViscosityReducedCrossSection && t.CriticalEnhancement &&
                t.ExtendedCorrespondingStates && t.SurfaceTension);
    // The viscosity and thermal conductivity models are held as numeric codes, with 0 for none,
    // while the other four transport models hold a text pointer, with null for none. That is why
    // the comparisons differ.
    EXPECT_EQ(t.Viscosity->BaseModel, 0);
    EXPECT_EQ(t.ThermalConductivity->BaseModel, 0);
    EXPECT_EQ(t.ViscosityReducedCrossSection->BaseModel, nullptr);
    EXPECT_EQ(t.CriticalEnhancement->BaseModel, nullptr);
    EXPECT_EQ(t.ExtendedCorrespondingStates->BaseModel, nullptr);
    EXPECT_EQ(t.SurfaceTension->BaseModel, nullptr);
}

// A small valid file: two sets (CPP "FEQ", PH0 "FES"), one ancillary and two
// transport models.
const char* const miniFile = R"({
  "fluidName": "MINI", "MolarMass": 20, "DefaultReferenceState": "NBP", "TripleTemperature": 100,
  "CriticalTemperatureCalc": 300, "CriticalPressureCalc": 4000, "CriticalDensityCalc": 10,
  "EOS": {
    "FEQ": {
      "IdealPart": {"BaseModel": "CPP", "NPOLY": 1, "a": [0, 0, 4], "n": [0, 0, 0],
                    "CPP_ReducingParameterForTemperature": 300, "CPP_ReducingParameterForCP0": 8.314},
      "RealPart": {"BaseModel": "FEQ", "TemperatureMax": 500, "MolarMass": 20, "TripleTemperature": 100,
                   "CriticalTemperature": 300, "CriticalTemperatureCalcBugfixOffset": 0.5,
                   "CriticalTemperatureCalcComment": "shifted", "CriticalPressure": 4000, "CriticalDensity": 10,
                   "ReducingParameterForTemperature": 300, "ReducingParameterForDensity": 10, "GasConstant": 8.314,
                   "N1": 1, "N2": 2, "a": [1.5, -2.5], "t": [0.5, 1], "d": [1, 2], "e": [0, 1]},
      "CriticalPart": {"N1": 1, "N2": 1, "n": [0.1], "t": [1], "d": [2], "XA": [0], "XB": [0], "Alpha": [-1],
                       "Beta": [-1], "Gamma": [1], "Epsilon": [1], "D": [0], "B": [0], "a": [0], "Eta": [0]}
    },
    "FES": {
      "IdealPart": {"BaseModel": "PH0", "NLOG": 1, "NTAU": 2, "a": [1, 2, 3], "n": [1, 0, 1]},
      "RealPart": {"BaseModel": "FES", "TemperatureMax": 600, "MolarMass": 20, "TripleTemperature": 90,
                   "CriticalTemperature": 301, "CriticalPressure": 4001, "CriticalDensity": 10.5,
                   "ReducingParameterForTemperature": 301, "ReducingParameterForDensity": 10.5,
                   "GasConstant": 8.3145, "N2": 0},
      "CriticalPart": {}
    }
  },
  "SelectedEOS": "FES",
  "Ancillaries": {"VaporPressure": {"BaseModel": "PS5", "N1": 1, "a": [-7], "p": [1]}},
  "TransportProperties": {
    "CriticalEnhancement": {"BaseModel": "TK3", "gnu": 0.63},
    "Viscosity": {"BaseModel": "VS1", "N_res_closepacked": -1, "c_cp": [1], "et_cp": [0], "ed_cp": [0],
                  "ed0_cp": [0]},
    "ExtendedCorrespondingStates": {"BaseModel": "ECS", "etaModel": "VS1", "tcxModel": "TC9"}
  }
})";

using Change = std::function<void(rapidjson::Document&)>;

// The path is a JSON Pointer such as "/EOS/FEQ/RealPart/N2". Set creates what is missing on the
// way and replaces what is there. The value is moved into the document, so a caller that needs it
// again must pass a copy.
void setMember(rapidjson::Document& d, const char* pointer, rapidjson::Value value) {
    rapidjson::Pointer(pointer).Set(d, value);
}
// Set with a character pointer copies the text into the document's allocator, so the caller's
// string need not outlive the call.
void setText(rapidjson::Document& d, const char* pointer, const char* text) {
    rapidjson::Pointer(pointer).Set(d, text);
}
// Removes the member itself, which is a different case for the reader than a null or an empty
// value. The result of Erase is dropped: a path that leads nowhere leaves the document as it was.
void erase(rapidjson::Document& d, const char* pointer) { rapidjson::Pointer(pointer).Erase(d); }
// Turns a JSON fragment into a value that can be placed in d. Both the temporary document and the
// returned copy draw on d's allocator, so the value must go into d and not into another document,
// and must not outlive it.
rapidjson::Value parsed(rapidjson::Document& d, const char* json) {
    rapidjson::Document v(&d.GetAllocator());
    zelmo_test::parseInto(v, json);
    return rapidjson::Value(v, d.GetAllocator());
}

// Parses the small file afresh for each call, so the changes of one case never reach the next. A
// null Change is allowed and gives the file with its values as they are. The output is compact,
// and a double such as 2.0 keeps its ".0", which the cases about integer members rely on.
std::string changed(const Change& change) {
    rapidjson::Document d = zelmo_test::parsedJSON(miniFile);
    if (change) change(d);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    d.Accept(writer);
    return buffer.GetString();
}

// Each test gets its own fixture object and so its own folder and message list. The folder is
// declared before the capture and therefore destroyed after it.
class CoefficientFile : public ::testing::Test {
protected:
    // The temporary folder becomes the one data path candidate, so reader and writer both work
    // there. Tests that need another path set the candidates again in their body.
    void SetUp() override {
        Gb_initialize();
        Gb_setDataPathCandidates({dir.path()});
    }
    // Spells out the file name that reader and writer derive from a fluid name: "SAMPLE" becomes
    // "VLEFluid_SAMPLE.json" in the data folder. If that pattern changes, this method and put must
    // change with it.
    std::string pathOf(const std::string& name) const { return dir.path() + "/VLEFluid_" + name + ".json"; }
    // Places arbitrary text where the reader will look for the fluid, replacing the file of an
    // earlier round in tests that loop over cases.
    void put(const std::string& name, const std::string& text) const { dir.writeFile("VLEFluid_" + name + ".json", text); }
    // Counts regular files at every depth and leaves folders out, so a file written into a
    // subfolder or above the data path would still show up in the number.
    int filesBelow() const {
        int n = 0;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir.path())) n += e.is_regular_file() ? 1 : 0;
        return n;
    }

    TempDir dir;
    // Collects the messages that the library emits during a test. Loops clear it before each call
    // under test so that a count refers to that call alone.
    MessageCapture capture;
};

TEST_F(CoefficientFile, HandMadeRecordReadsBackWithEveryFileValue) {
    // The record comes back by value, but the equation-of-state sets behind its pointers are
    // shared between calls, so a change made through EOSArray lasts until the function is called
    // again.
    HelmholtzCoefficients c = sample::fluid();
    writeCoefficientsFromJSONFile("SAMPLE", c, nullptr);
    ReadTree r("SAMPLE");
    // The export says where it wrote, and nothing else.
    ASSERT_EQ(capture.texts().size(), 1u);
    // rfind with start position 0 can match only at the very beginning, which makes it a test for
    // a prefix. The rest of the message holds the path and is not compared.
    EXPECT_EQ(capture.texts().front().rfind("Coefficient file of SAMPLE written to ", 0), 0u) << capture.texts().front();
    // The checks below index both sets, so the test has to stop here if the reader found fewer.
    ASSERT_EQ(r.c.EOSCount, 2u);
    sample::expectSameFileValues(c, r.c);
    // The comparison is of addresses: the selection must point at the element in the reader's own
    // array, not at a separate copy of the set.
    EXPECT_EQ(r.c.SelectedEOS, r.c.EOSArray[sample::cppSet]);
    EXPECT_EQ(r.c.NumberOfSatTablePoints, 700);
    // Not carried by the file.
    EXPECT_EQ(r.c.DefaultEOS, nullptr);
    // A set without a comment is written with "" and reads back as "".
    EXPECT_STREQ(r.c.EOSArray[sample::ph0Set]->CriticalTemperatureCalcComment, "");
    // Slots the fluid lacks exist but hold no model.
    EXPECT_EQ(r.c.Ancillaries->SublimationPressure->BaseModel, nullptr);
    EXPECT_EQ(r.c.Ancillaries->LiquidPressure->BaseModel, nullptr);
}

// Coefficients keep every bit through a write and a read: numbers are parsed
// to the nearest double, so that the writer's digits give back its double.
// The texts below are shortest round-trip forms that a fast, approximate
// number parser reads one unit in the last place off.
TEST_F(CoefficientFile, NumbersReadBackBitForBit) {
    // All nine texts go into one array, so the counts further down are 9 as well. They stay
    // strings to the end because the expected values are derived from the same characters.
    const std::vector<std::string> texts = {"-2.3039589144938734", "2.5000314259522438", "-16.118835933071907",
                                            "0.0023264868864003734", "2.0158799999999998", "146.05541920000003",
                                            "1.4790667598134915", "3.0039337289487535", "7.563664543837496e-10"};
    // Joins the texts with ", " between them. The square brackets are added when the placeholder
    // is replaced.
    std::string array;
    for (const std::string& t : texts) array += (array.empty() ? "" : ", ") + t;
    // The number texts go into the file as they are (a document would
    // already hold their parsed doubles).
    std::string text = changed([&](rapidjson::Document& d) {
        // A string placeholder survives the writer unchanged and is easy to find in the finished
        // text, where it is swapped for the raw digits.
        setText(d, "/EOS/FEQ/RealPart/a", "NUMBERS");
        setText(d, "/EOS/FEQ/RealPart/t", "NUMBERS");
        // The count has to equal the length of all four arrays. With the old value of 2 the reader
        // would refuse the file for holding more entries than announced.
        setMember(d, "/EOS/FEQ/RealPart/N2", rapidjson::Value(int(texts.size())));
        // The integer exponents are irrelevant to this test, but d and e must be 32-bit integers
        // and just as long as a and t, hence nine ones.
        rapidjson::Value ints(rapidjson::kArrayType);
        for (size_t i = 0; i < texts.size(); ++i) ints.PushBack(1, d.GetAllocator());
        // Both calls pass a deep copy, because setMember moves its argument into the document and
        // ints would be empty when e is set.
        setMember(d, "/EOS/FEQ/RealPart/d", rapidjson::Value(ints, d.GetAllocator()));
        setMember(d, "/EOS/FEQ/RealPart/e", rapidjson::Value(ints, d.GetAllocator()));
    });
    // The search starts from the front each time and ends because the inserted digits do not
    // contain the placeholder. The length 9 below is the word of seven letters plus its two
    // quotes.
    for (size_t at = text.find("\"NUMBERS\""); at != std::string::npos; at = text.find("\"NUMBERS\""))
        text.replace(at, 9, "[" + array + "]");
    put("BITS", text);
    ReadTree r("BITS");
    // If the reader refused the assembled text, EOSArray would be null, so the test must stop
    // before it is indexed.
    ASSERT_EQ(r.c.EOSCount, 2u);
    const RealPartCoefficients& real = r.c.EOSArray[0]->RealPart;
    // Exact comparison of doubles is intended here. A difference in the last bit is the very thing
    // to be detected, so a tolerance would defeat the test.
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(real.a[i], std::strtod(texts[i].c_str(), nullptr)) << texts[i];

    // A record written and read back twice stays the same file.
    writeCoefficientsFromJSONFile("BITS2", r.c, nullptr);
    // The comparison starts with the writer's own output, not with the file assembled above,
    // because the writer also writes members that the small file leaves out. From BITS2 on,
    // another read and write must change nothing.
    ReadTree again("BITS2");
    writeCoefficientsFromJSONFile("BITS3", again.c, nullptr);
    EXPECT_EQ(fileText(pathOf("BITS2")), fileText(pathOf("BITS3")));
}

TEST_F(CoefficientFile, ReferenceShiftsAreFoldedIntoTheSelectedSetOnly) {
    // Both kinds of ideal part are run, because each keeps its constant and its tau term in its
    // own layout of the a array.
    for (int selected : {sample::cppSet, sample::ph0Set}) {
        HelmholtzCoefficients c = sample::fluid();
        // Only the pointer in the local record changes. The sets themselves are the shared ones,
        // which the writer must leave as they are.
        c.SelectedEOS = c.EOSArray[selected];
        // Both shifts are exact binary fractions, 5/8 and -11/8, so the expected values carry no
        // rounding from the literals.
        c.IdealPartConstantShift = 0.625;
        c.IdealPartTauShift = -1.375;
        // The length of a depends on the kind: a CPP part has two leading constants plus its
        // terms, 2 + 1 + 5 = 8, while the PH0 part has its terms alone, 1 + 2 + 1 + 2 = 6.
        const int entries = selected == sample::cppSet ? 8 : 6;
        // A true copy of the numbers, not of the pointer. Otherwise the check after the write
        // would compare the array with itself.
        std::vector<double> before(c.SelectedEOS->IdealPart.a, c.SelectedEOS->IdealPart.a + entries);
        writeCoefficientsFromJSONFile("SHIFTED", c, nullptr);
        // The record in memory keeps its own constants.
        EXPECT_EQ(std::vector<double>(c.SelectedEOS->IdealPart.a, c.SelectedEOS->IdealPart.a + entries), before);

        ReadTree r("SHIFTED");
        ASSERT_EQ(r.c.EOSCount, 2u);
        // The extra arguments tell the comparison which set is expected to carry the shifts and
        // how large they are. The other set has to match without them.
        sample::expectSameFileValues(c, r.c, selected, 0.625, -1.375);
        EXPECT_EQ(r.c.SelectedEOS, r.c.EOSArray[selected]);
        // The shifts must come back as zero, since they are already contained in the constants of
        // the set. Nonzero values here would apply them a second time.
        EXPECT_EQ(r.c.IdealPartConstantShift, 0.0);
        EXPECT_EQ(r.c.IdealPartTauShift, 0.0);
    }
}

TEST_F(CoefficientFile, MembersAreWrittenInTheFileOrder) {
    HelmholtzCoefficients c = sample::fluid();
    // The flag is written only when it is true, so it is set here to have its key appear in the
    // list of names.
    c.PseudoPureFluid = true;
    writeCoefficientsFromJSONFile("ORDER", c, nullptr);
    // The file is parsed without the reader under test, so an error in the reader cannot hide one
    // in the writer.
    rapidjson::Document d = zelmo_test::parsedJSON(fileText(pathOf("ORDER")));
    ASSERT_TRUE(d.IsObject());

    using Names = std::vector<std::string>;
    // These eight keys open every model block except CriticalPart, in this order. The lists below
    // give only what follows them.
    const Names header = {"ModelName", "LiteratureReference", "BaseModel", "PrecisionComment",
                          "TemperatureMin", "TemperatureMax", "PressureMax", "DensityMax"};
    // Takes the tail by value and appends it to a copy of the common keys, so the shared list
    // stays unchanged between calls.
    auto withHeader = [&](Names tail) {
        Names all = header;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // Vector equality checks presence, absence and order together: a key that is new, dropped or
    // moved in the writer fails here and has to be entered in the list.
    EXPECT_EQ(memberNames(d),
              (Names{"fluidName", "RefpropName", "ShortName", "CASnumber", "Fullname", "ChemicalFormula", "Synonym",
                     "MolarMass", "TripleTemperature", "NormalBoilingPoint", "CriticalTemperatureCalc",
                     "CriticalPressureCalc", "CriticalDensityCalc", "AcentricFactor", "DipoleMoment",
                     "DefaultReferenceState", "T_reference", "p_reference", "h_reference", "s_reference", "UNNumber",
                     "Family", "HeatingValue", "GWP", "ODP", "RCL", "SafetyGroup", "numberOfSatTablePoints",
                     "PseudoPureFluid", "EOS", "SelectedEOS", "Ancillaries", "TransportProperties"}));
    // The sets are keyed by the model code of their real part and follow the order of EOSArray.
    EXPECT_EQ(memberNames(d["EOS"]), (Names{"FEQ", "FEK"}));
    const rapidjson::Value& set = d["EOS"]["FEQ"];
    EXPECT_EQ(memberNames(set), (Names{"IdealPart", "RealPart", "CriticalPart"}));
    EXPECT_EQ(memberNames(set["IdealPart"]),
              withHeader({"CPP_ReducingParameterForTemperature", "CPP_ReducingParameterForCP0", "NPOLY", "NLOG",
                          "NTAU", "NEXP", "NCOSH", "NSINH", "a", "n"}));
    EXPECT_EQ(memberNames(set["RealPart"]),
              withHeader({"MolarMass", "TripleTemperature", "TriplePressure", "TripleDensity", "NormalBoilingPoint",
                          "AcentricFactor", "CriticalTemperature", "CriticalTemperatureCalcBugfixOffset",
                          "CriticalTemperatureCalcComment", "CriticalPressure", "CriticalDensity",
                          "ReducingParameterForTemperature", "ReducingParameterForDensity", "GasConstant", "N1", "N2",
                          "a", "t", "d", "e"}));
    // The critical part is the one block without the common header, because it belongs to the
    // equation whose header stands in RealPart.
    EXPECT_EQ(memberNames(set["CriticalPart"]), (Names{"N1", "N2", "n", "t", "d", "XA", "XB", "Alpha", "Beta",
                                                      "Gamma", "Epsilon", "D", "B", "a", "Eta"}));
    // Slots that hold no model are left out of the file altogether. The reader turns their absence
    // back into an allocated slot without a model.
    EXPECT_EQ(memberNames(d["Ancillaries"]),
              (Names{"BubbleDensity", "DewDensity", "VaporPressure", "MeltingPressure"}));
    EXPECT_EQ(memberNames(d["Ancillaries"]["DewDensity"]),
              withHeader({"ReducingParameterForTemperature", "ReducingParameterForPressure",
                          "ReducingParameterForDensity", "N1", "N2", "N3", "a", "p"}));
    const rapidjson::Value& t = d["TransportProperties"];
    EXPECT_EQ(memberNames(t), (Names{"SurfaceTension", "Viscosity", "ViscosityReducedCrossSection",
                                     "ThermalConductivity", "CriticalEnhancement", "ExtendedCorrespondingStates"}));
    EXPECT_EQ(memberNames(t["SurfaceTension"]), withHeader({"N1", "ReducingParameterForTemperature", "a", "p"}));
    // The counts and reducing parameters of each term group stand ahead of that group's arrays.
    // Array lengths follow from those counts, so both must be changed together.
    EXPECT_EQ(memberNames(t["Viscosity"]),
              withHeader({"N_dilute", "ECM", "LJ_sigma", "LJ_epskappa", "DiluteReducingParameterForTemperature",
                          "DiluteReducingParameterForViscosity", "c_d", "e_d", "N_initialDensityDependence",
                          "InitialDensityReducingParameterForTemperature",
                          "InitialDensityReducingParameterForViscosity", "c_dd", "e_dd", "N_res_closepacked",
                          "N_res_simplepoly", "N_res_numRationalPoly", "N_res_denomRationalPoly",
                          "N_res_numRationalExp", "N_res_denomRationalExp",
                          "BackgroundReducingParameterForTemperature", "BackgroundReducingParameterForDensity",
                          "BackgroundReducingParameterForViscosity", "c_cp", "et_cp", "ed_cp", "ed0_cp", "c_sp",
                          "et_sp", "ed_sp", "ed0_sp", "eexp_sp", "c_rpn", "et_rpn", "ed_rpn", "ed0_rpn", "eexp_rpn",
                          "c_rpd", "et_rpd", "ed_rpd", "ed0_rpd", "eexp_rpd", "CriticalEnhancement"}));
    EXPECT_EQ(memberNames(t["ViscosityReducedCrossSection"]), withHeader({"N", "c", "p"}));
    EXPECT_EQ(memberNames(t["ThermalConductivity"]),
              withHeader({"N_diluteNumerator", "N_diluteDenominator", "DiluteReducingParameterForTemperature",
                          "DiluteReducingParameterForThermalConductivity", "c_dn", "e_dn", "c_dd", "e_dd",
                          "N_backgroundNumerator", "N_backgroundDenominator",
                          "BackgroundReducingParameterForTemperature", "BackgroundReducingParameterForDensity",
                          "BackgroundReducingParameterForThermalConductivity", "c_bn", "et_bn", "ed_bn", "eexp_bn",
                          "c_bd", "et_bd", "ed_bd", "eexp_bd", "CriticalEnhancement"}));
    EXPECT_EQ(memberNames(t["CriticalEnhancement"]),
              withHeader({"N", "ReducingParameterForTemperature", "ReducingParameterForDensity",
                          "ReducingParameterForThermalConductivity", "gnu", "gamma", "r0", "z", "c", "xi0", "gam0",
                          "qdinvers", "crit_T_ref", "cutoff"}));
    EXPECT_EQ(memberNames(t["ExtendedCorrespondingStates"]),
              withHeader({"eosModel", "mediumName", "etaModel", "tcxModel", "LJ_flag", "LJ_sigma", "LJ_epskappa",
                          "N_fint", "c_fint", "e_fint", "N_psi", "c_psi", "e_Tr_psi", "e_dr_psi", "N_chi", "c_chi",
                          "e_Tr_chi", "e_dr_chi", "CriticalEnhancement"}));

    // Values and kinds of a few members against the hand-made record.
    EXPECT_STREQ(d["DefaultReferenceState"].GetString(), "OTH");
    EXPECT_STREQ(d["SelectedEOS"].GetString(), "FEQ");
    EXPECT_TRUE(d["PseudoPureFluid"].IsTrue());
    EXPECT_EQ(d["numberOfSatTablePoints"].GetInt(), 700);
    // Model kinds that are numeric codes in the record must appear as text. These lines cover the
    // BaseModel and etaModel members that the test of single keys below does not look at.
    EXPECT_STREQ(set["IdealPart"]["BaseModel"].GetString(), "CPP");
    EXPECT_STREQ(d["EOS"]["FEK"]["IdealPart"]["BaseModel"].GetString(), "PH0");
    EXPECT_STREQ(t["Viscosity"]["BaseModel"].GetString(), "VS1");
    EXPECT_STREQ(t["ThermalConductivity"]["BaseModel"].GetString(), "TC1");
    EXPECT_STREQ(t["ExtendedCorrespondingStates"]["etaModel"].GetString(), "VS1");
    // Three entries, one for each real-part term counted by N2.
    EXPECT_EQ(set["RealPart"]["d"].Size(), 3u);
    // The exponent must be written without a decimal point, because the reader accepts 32-bit
    // integers alone in this array and would refuse 2.0.
    EXPECT_TRUE(set["RealPart"]["d"][2].IsInt());
    EXPECT_EQ(set["IdealPart"]["a"].Size(), 8u);       // 2 + NPOLY 1 + NEXP 5
    EXPECT_EQ(d["EOS"]["FEK"]["IdealPart"]["a"].Size(), 6u);  // NLOG 1 + NTAU 2 + NCOSH 1 + NSINH 2
    EXPECT_EQ(t["Viscosity"]["c_cp"].Size(), 2u);        // |N_res_closepacked|
    // A term group without terms is written as an empty array; its key is not dropped.
    EXPECT_EQ(t["ThermalConductivity"]["c_bd"].Size(), 0u);
    EXPECT_EQ(d["Ancillaries"]["MeltingPressure"]["a"].Size(), 0u);
    EXPECT_EQ(d["MolarMass"].GetDouble(), 18.015268);
    // Four-space indentation of the pretty writer.
    EXPECT_EQ(fileText(pathOf("ORDER")).compare(0, 19, "{\n    \"fluidName\": "), 0);
}

// Every member of the hand-made record sits under its own key (the round trip
// alone would not notice two members exchanged both ways).
TEST_F(CoefficientFile, FileValuesSitUnderTheirOwnKeys) {
    // The record serves as the expected side throughout: each value is looked up in the file by
    // its full path and compared with the field it should have come from.
    HelmholtzCoefficients c = sample::fluid();
    writeCoefficientsFromJSONFile("KEYS", c, nullptr);
    rapidjson::Document d = zelmo_test::parsedJSON(fileText(pathOf("KEYS")));
    ASSERT_TRUE(d.IsObject());
    // A path that is missing gives a shared null value and not a null pointer. The kind checks
    // below then fail with the path in the message, and the test carries on with the other
    // members.
    auto at = [&](const std::string& pointer) -> const rapidjson::Value& {
        const rapidjson::Value* v = rapidjson::Pointer(pointer.c_str()).Get(d);
        static const rapidjson::Value missing;
        return v ? *v : missing;
    };
    // IsNumber accepts integers as well as decimals. The second test of the kind is needed because
    // GetDouble asserts on a value that is not a number, which would end the program instead of
    // reporting a failure.
    auto number = [&](const std::string& pointer, double expected) {
        EXPECT_TRUE(at(pointer).IsNumber()) << pointer;
        if (at(pointer).IsNumber()) {
            EXPECT_EQ(at(pointer).GetDouble(), expected) << pointer;
        }
    };
    // Stricter than number: IsInt is false for a value written as 2.0, so this also holds the
    // writer to integer notation.
    auto integer = [&](const std::string& pointer, int32_t expected) {
        EXPECT_TRUE(at(pointer).IsInt()) << pointer;
        if (at(pointer).IsInt()) {
            EXPECT_EQ(at(pointer).GetInt(), expected) << pointer;
        }
    };
    // A null text in the record is expected as "" in the file, since the writer never leaves the
    // key out for that reason.
    auto text = [&](const std::string& pointer, const char* expected) {
        EXPECT_TRUE(at(pointer).IsString()) << pointer;
        if (at(pointer).IsString()) {
            EXPECT_STREQ(at(pointer).GetString(), expected ? expected : "") << pointer;
        }
    };
    // Works for arrays of double and of int32_t alike, because both sides are compared as double.
    // The size must match exactly, and with n = 0 the expected pointer is never read. ASSERT
    // leaves only this lambda.
    auto array = [&](const std::string& pointer, const auto* expected, int n) {
        const rapidjson::Value& v = at(pointer);
        ASSERT_TRUE(v.IsArray()) << pointer;
        ASSERT_EQ(int(v.Size()), n) << pointer;
        for (int i = 0; i < n; ++i) EXPECT_EQ(v[i].GetDouble(), double(expected[i])) << pointer << "[" << i << "]";
    };
    // Any struct with these seven fields can be passed. BaseModel is left to the caller, because
    // it is a text in some structs and a numeric code in others.
    auto header = [&](const std::string& p, const auto& h) {
        text(p + "/ModelName", h.ModelName);
        text(p + "/LiteratureReference", h.LiteratureReference);
        text(p + "/PrecisionComment", h.PrecisionComment);
        number(p + "/TemperatureMin", h.TemperatureMin);
        number(p + "/TemperatureMax", h.TemperatureMax);
        number(p + "/PressureMax", h.PressureMax);
        number(p + "/DensityMax", h.DensityMax);
    };

    text("/fluidName", c.fluidName);
    text("/RefpropName", c.RefpropName);
    text("/ShortName", c.ShortName);
    text("/CASnumber", c.CASnumber);
    text("/Fullname", c.Fullname);
    text("/ChemicalFormula", c.ChemicalFormula);
    text("/Synonym", c.Synonym);
    number("/MolarMass", c.MolarMass);
    number("/TripleTemperature", c.TripleTemperature);
    number("/NormalBoilingPoint", c.NormalBoilingPoint);
    number("/CriticalTemperatureCalc", c.CriticalTemperatureCalc);
    number("/CriticalPressureCalc", c.CriticalPressureCalc);
    number("/CriticalDensityCalc", c.CriticalDensityCalc);
    number("/AcentricFactor", c.AcentricFactor);
    number("/DipoleMoment", c.DipoleMoment);
    number("/T_reference", c.T_reference);
    number("/p_reference", c.p_reference);
    number("/h_reference", c.h_reference);
    number("/s_reference", c.s_reference);
    text("/UNNumber", c.UNNumber);
    text("/Family", c.Family);
    number("/HeatingValue", c.HeatingValue);
    number("/GWP", c.GWP);
    number("/ODP", c.ODP);
    number("/RCL", c.RCL);
    text("/SafetyGroup", c.SafetyGroup);

    // The numbers are indexes into EOSArray, and the file key of the set is taken from the record
    // itself, so the loop follows the sample if its codes change.
    for (int k : {sample::cppSet, sample::ph0Set}) {
        const EquationOfStateCoefficients& s = *c.EOSArray[k];
        const std::string set = std::string("/EOS/") + s.BaseModel;
        const IdealPartCoefficients& i = s.IdealPart;
        header(set + "/IdealPart", i);
        number(set + "/IdealPart/CPP_ReducingParameterForTemperature", i.CPP_ReducingParameterForTemperature);
        number(set + "/IdealPart/CPP_ReducingParameterForCP0", i.CPP_ReducingParameterForCP0);
        integer(set + "/IdealPart/NPOLY", i.NPOLY);
        integer(set + "/IdealPart/NLOG", i.NLOG);
        integer(set + "/IdealPart/NTAU", i.NTAU);
        integer(set + "/IdealPart/NEXP", i.NEXP);
        integer(set + "/IdealPart/NCOSH", i.NCOSH);
        integer(set + "/IdealPart/NSINH", i.NSINH);
        // 8 entries for the CPP set and 6 for the PH0 set, the same lengths as in the test of the
        // reference shifts.
        const int entries = k == sample::cppSet ? 8 : 6;
        array(set + "/IdealPart/a", i.a, entries);
        array(set + "/IdealPart/n", i.n, entries);
        const std::string r = set + "/RealPart";
        // The RealPart block of the file is fed from two places: its header and scalar constants
        // come from the set itself, its counts and term arrays from the nested RealPart struct.
        header(r, s);
        text(r + "/BaseModel", s.BaseModel);
        number(r + "/MolarMass", s.MolarMass);
        number(r + "/TripleTemperature", s.TripleTemperature);
        number(r + "/TriplePressure", s.TriplePressure);
        number(r + "/TripleDensity", s.TripleDensity);
        number(r + "/NormalBoilingPoint", s.NormalBoilingPoint);
        number(r + "/AcentricFactor", s.AcentricFactor);
        number(r + "/CriticalTemperature", s.CriticalTemperature);
        number(r + "/CriticalTemperatureCalcBugfixOffset", s.CriticalTemperatureCalcBugfixOffset);
        text(r + "/CriticalTemperatureCalcComment", s.CriticalTemperatureCalcComment);
        number(r + "/CriticalPressure", s.CriticalPressure);
        number(r + "/CriticalDensity", s.CriticalDensity);
        number(r + "/ReducingParameterForTemperature", s.ReducingParameterForTemperature);
        number(r + "/ReducingParameterForDensity", s.ReducingParameterForDensity);
        number(r + "/GasConstant", s.GasConstant);
        integer(r + "/N1", s.RealPart.N1);
        integer(r + "/N2", s.RealPart.N2);
        // N2 is the length of all four arrays. N1 only divides the terms into groups and does not
        // add to them.
        array(r + "/a", s.RealPart.a, s.RealPart.N2);
        array(r + "/t", s.RealPart.t, s.RealPart.N2);
        array(r + "/d", s.RealPart.d, s.RealPart.N2);
        array(r + "/e", s.RealPart.e, s.RealPart.N2);
        const std::string q = set + "/CriticalPart";
        const CriticalPartCoefficients& cp = s.CriticalPart;
        // The same rule as in the real part: N2 gives the length of each of the 13 arrays, and N1
        // lies within 0..N2.
        integer(q + "/N1", cp.N1);
        integer(q + "/N2", cp.N2);
        array(q + "/n", cp.n, cp.N2);
        array(q + "/t", cp.t, cp.N2);
        array(q + "/d", cp.d, cp.N2);
        array(q + "/XA", cp.XA, cp.N2);
        array(q + "/XB", cp.XB, cp.N2);
        array(q + "/Alpha", cp.Alpha, cp.N2);
        array(q + "/Beta", cp.Beta, cp.N2);
        array(q + "/Gamma", cp.Gamma, cp.N2);
        array(q + "/Epsilon", cp.Epsilon, cp.N2);
        array(q + "/D", cp.D, cp.N2);
        array(q + "/B", cp.B, cp.N2);
        array(q + "/a", cp.a, cp.N2);
        array(q + "/Eta", cp.Eta, cp.N2);
    }

    // These are the four ancillaries that the sample fluid has. Extending the sample by another
    // one needs its name here and a branch in the selection below.
    for (const char* kind : {"BubbleDensity", "DewDensity", "VaporPressure", "MeltingPressure"}) {
        const AncillaryEquations& e = *c.Ancillaries;
        // The last branch takes whatever is not one of the first three names, so a name added to
        // the loop without its own branch would be compared with the melting pressure data.
        const AncillaryCoefficients& a = *(std::string(kind) == "BubbleDensity" ? e.BubbleDensity
                                           : std::string(kind) == "DewDensity" ? e.DewDensity
                                           : std::string(kind) == "VaporPressure" ? e.VaporPressure
                                                                                  : e.MeltingPressure);
        const std::string p = std::string("/Ancillaries/") + kind;
        header(p, a);
        text(p + "/BaseModel", a.BaseModel);
        number(p + "/ReducingParameterForTemperature", a.ReducingParameterForTemperature);
        number(p + "/ReducingParameterForPressure", a.ReducingParameterForPressure);
        number(p + "/ReducingParameterForDensity", a.ReducingParameterForDensity);
        integer(p + "/N1", a.N1);
        integer(p + "/N2", a.N2);
        integer(p + "/N3", a.N3);
        // For these four equations the whole array length is N1. Where N2 or N3 announce terms as
        // well, the reader expects the arrays to be longer by them.
        array(p + "/a", a.a, a.N1);
        array(p + "/p", a.p, a.N1);
    }

    const TransportPropertiesCoefficients& t = *c.TransportProperties;
    {
        const SurfaceTensionCoefficients& m = *t.SurfaceTension;
        const std::string p = "/TransportProperties/SurfaceTension";
        header(p, m);
        text(p + "/BaseModel", m.BaseModel);
        integer(p + "/N1", m.N1);
        number(p + "/ReducingParameterForTemperature", m.ReducingParameterForTemperature);
        array(p + "/a", m.a, m.N1);
        array(p + "/p", m.p, m.N1);
    }
    {
        const ViscosityCoefficients& m = *t.Viscosity;
        const std::string p = "/TransportProperties/Viscosity";
        header(p, m);
        integer(p + "/N_dilute", m.N_dilute);
        text(p + "/ECM", m.ECM);
        number(p + "/LJ_sigma", m.LJ_sigma);
        number(p + "/LJ_epskappa", m.LJ_epskappa);
        number(p + "/DiluteReducingParameterForTemperature", m.DiluteReducingParameterForTemperature);
        number(p + "/DiluteReducingParameterForViscosity", m.DiluteReducingParameterForViscosity);
        // The lengths in this block are literals of the sample and not its count fields. This
        // keeps them independent of how the writer derives a length from a count.
        array(p + "/c_d", m.c_d, 2);
        array(p + "/e_d", m.e_d, 2);
        integer(p + "/N_initialDensityDependence", m.N_initialDensityDependence);
        number(p + "/InitialDensityReducingParameterForTemperature", m.InitialDensityReducingParameterForTemperature);
        number(p + "/InitialDensityReducingParameterForViscosity", m.InitialDensityReducingParameterForViscosity);
        array(p + "/c_dd", m.c_dd, 2);
        array(p + "/e_dd", m.e_dd, 2);
        integer(p + "/N_res_closepacked", m.N_res_closepacked);
        integer(p + "/N_res_simplepoly", m.N_res_simplepoly);
        integer(p + "/N_res_numRationalPoly", m.N_res_numRationalPoly);
        integer(p + "/N_res_denomRationalPoly", m.N_res_denomRationalPoly);
        integer(p + "/N_res_numRationalExp", m.N_res_numRationalExp);
        integer(p + "/N_res_denomRationalExp", m.N_res_denomRationalExp);
        number(p + "/BackgroundReducingParameterForTemperature", m.BackgroundReducingParameterForTemperature);
        number(p + "/BackgroundReducingParameterForDensity", m.BackgroundReducingParameterForDensity);
        number(p + "/BackgroundReducingParameterForViscosity", m.BackgroundReducingParameterForViscosity);
        // The length is the absolute value of N_res_closepacked, since that count may be negative.
        array(p + "/c_cp", m.c_cp, 2);
        array(p + "/et_cp", m.et_cp, 2);
        array(p + "/ed_cp", m.ed_cp, 2);
        array(p + "/ed0_cp", m.ed0_cp, 2);
        array(p + "/c_sp", m.c_sp, 2);
        array(p + "/et_sp", m.et_sp, 2);
        array(p + "/ed_sp", m.ed_sp, 2);
        array(p + "/ed0_sp", m.ed0_sp, 2);
        array(p + "/eexp_sp", m.eexp_sp, 2);
        // The numerator and denominator arrays have one entry each in the sample, unlike the
        // groups above. With different lengths, a count taken from the wrong group shows up.
        array(p + "/c_rpn", m.c_rpn, 1);
        array(p + "/et_rpn", m.et_rpn, 1);
        array(p + "/ed_rpn", m.ed_rpn, 1);
        array(p + "/ed0_rpn", m.ed0_rpn, 1);
        array(p + "/eexp_rpn", m.eexp_rpn, 1);
        array(p + "/c_rpd", m.c_rpd, 1);
        array(p + "/et_rpd", m.et_rpd, 1);
        array(p + "/ed_rpd", m.ed_rpd, 1);
        array(p + "/ed0_rpd", m.ed0_rpd, 1);
        array(p + "/eexp_rpd", m.eexp_rpd, 1);
        text(p + "/CriticalEnhancement", m.CriticalEnhancement);
    }
    {
        const CollisionIntegralCoefficients& m = *t.ViscosityReducedCrossSection;
        const std::string p = "/TransportProperties/ViscosityReducedCrossSection";
        header(p, m);
        text(p + "/BaseModel", m.BaseModel);
        integer(p + "/N", m.N);
        array(p + "/c", m.c, m.N);
        array(p + "/p", m.p, m.N);
    }
    {
        const ThermalConductivityCoefficients& m = *t.ThermalConductivity;
        const std::string p = "/TransportProperties/ThermalConductivity";
        header(p, m);
        integer(p + "/N_diluteNumerator", m.N_diluteNumerator);
        integer(p + "/N_diluteDenominator", m.N_diluteDenominator);
        number(p + "/DiluteReducingParameterForTemperature", m.DiluteReducingParameterForTemperature);
        number(p + "/DiluteReducingParameterForThermalConductivity",
               m.DiluteReducingParameterForThermalConductivity);
        array(p + "/c_dn", m.c_dn, 2);
        array(p + "/e_dn", m.e_dn, 2);
        // Inside this block c_dd and e_dd are the dilute denominator. The viscosity block uses the
        // same two names for its initial density terms, so the path decides which is meant.
        array(p + "/c_dd", m.c_dd, 1);
        array(p + "/e_dd", m.e_dd, 1);
        integer(p + "/N_backgroundNumerator", m.N_backgroundNumerator);
        integer(p + "/N_backgroundDenominator", m.N_backgroundDenominator);
        number(p + "/BackgroundReducingParameterForTemperature", m.BackgroundReducingParameterForTemperature);
        number(p + "/BackgroundReducingParameterForDensity", m.BackgroundReducingParameterForDensity);
        number(p + "/BackgroundReducingParameterForThermalConductivity",
               m.BackgroundReducingParameterForThermalConductivity);
        array(p + "/c_bn", m.c_bn, 2);
        array(p + "/et_bn", m.et_bn, 2);
        array(p + "/ed_bn", m.ed_bn, 2);
        array(p + "/eexp_bn", m.eexp_bn, 2);
        text(p + "/CriticalEnhancement", m.CriticalEnhancement);
    }
    {
        const TK3_Coefficients& m = *t.CriticalEnhancement;
        const std::string p = "/TransportProperties/CriticalEnhancement";
        header(p, m);
        text(p + "/BaseModel", m.BaseModel);
        integer(p + "/N", m.N);
        number(p + "/ReducingParameterForTemperature", m.ReducingParameterForTemperature);
        number(p + "/ReducingParameterForDensity", m.ReducingParameterForDensity);
        number(p + "/ReducingParameterForThermalConductivity", m.ReducingParameterForThermalConductivity);
        number(p + "/gnu", m.gnu);
        number(p + "/gamma", m.gamma);
        number(p + "/r0", m.r0);
        number(p + "/z", m.z);
        number(p + "/c", m.c);
        number(p + "/xi0", m.xi0);
        number(p + "/gam0", m.gam0);
        number(p + "/qdinvers", m.qdinvers);
        number(p + "/crit_T_ref", m.crit_T_ref);
        // cutoff is the one integer among the constants of this block, and the reader refuses a
        // value such as 1.5.
        integer(p + "/cutoff", m.cutoff);
    }
    {
        const ExtendedCorrespondingStatesCoefficients& m = *t.ExtendedCorrespondingStates;
        const std::string p = "/TransportProperties/ExtendedCorrespondingStates";
        header(p, m);
        text(p + "/BaseModel", m.BaseModel);
        text(p + "/eosModel", m.eosModel);
        text(p + "/mediumName", m.mediumName);
        // The record holds the model as a numeric code, so the expected text has to be spelled
        // out.
        text(p + "/tcxModel", "TC1");
        integer(p + "/LJ_flag", m.LJ_flag);
        number(p + "/LJ_sigma", m.LJ_sigma);
        number(p + "/LJ_epskappa", m.LJ_epskappa);
        integer(p + "/N_fint", m.N_fint);
        // Each of the three term groups has its own count, and the group's arrays must match that
        // count and not a common one.
        array(p + "/c_fint", m.c_fint, m.N_fint);
        array(p + "/e_fint", m.e_fint, m.N_fint);
        integer(p + "/N_psi", m.N_psi);
        array(p + "/c_psi", m.c_psi, m.N_psi);
        array(p + "/e_Tr_psi", m.e_Tr_psi, m.N_psi);
        array(p + "/e_dr_psi", m.e_dr_psi, m.N_psi);
        integer(p + "/N_chi", m.N_chi);
        array(p + "/c_chi", m.c_chi, m.N_chi);
        array(p + "/e_Tr_chi", m.e_Tr_chi, m.N_chi);
        array(p + "/e_dr_chi", m.e_dr_chi, m.N_chi);
        text(p + "/CriticalEnhancement", m.CriticalEnhancement);
    }
}

TEST_F(CoefficientFile, PointCountAndPseudoPureFlagAreWrittenOnlyWhenTheyApply) {
    // pointsReadBack also states whether the key is written at all: zero means that it is absent
    // from the file.
    struct Case {
        int32_t points;
        bool pseudoPure;
        int32_t pointsReadBack;
    } cases[] = {{0, false, 0}, {150, true, 0}, {250, false, 250}, {-3, true, 0}, {151, false, 151}};
    for (const Case& k : cases) {
        HelmholtzCoefficients c = sample::fluid();
        c.NumberOfSatTablePoints = k.points;
        c.PseudoPureFluid = k.pseudoPure;
        writeCoefficientsFromJSONFile("FLAGS", c, nullptr);
        std::string text = fileText(pathOf("FLAGS"));
        // The quotes are part of the fragment, so only the key counts.
        EXPECT_EQ(occurrences(text, "\"numberOfSatTablePoints\""), k.pointsReadBack ? 1 : 0) << k.points;
        // The two counts work together. The first finds the key with the value true, the second
        // finds it with any value, so a member written as false would be noticed.
        EXPECT_EQ(occurrences(text, "\"PseudoPureFluid\": true"), k.pseudoPure ? 1 : 0) << k.points;
        EXPECT_EQ(occurrences(text, "\"PseudoPureFluid\""), k.pseudoPure ? 1 : 0) << k.points;
        ReadTree r("FLAGS");
        EXPECT_EQ(r.c.NumberOfSatTablePoints, k.pointsReadBack) << k.points;
        EXPECT_EQ(r.c.PseudoPureFluid, k.pseudoPure) << k.points;
    }
}

TEST_F(CoefficientFile, FluidWithoutTransportDataWritesNoTransportMember) {
    HelmholtzCoefficients c = sample::fluid();
    // Changes the local record alone; the transport data of the sample fluid stay as they are.
    c.TransportProperties = nullptr;
    writeCoefficientsFromJSONFile("NOTRANSPORT", c, nullptr);
    // A transport record in which no model is named writes nothing either.
    TransportPropertiesCoefficients unnamed = {};
    // Zero initialisation leaves the model code at 0 and the model text null, the two forms of "no
    // model". The other four pointers stay null, which the writer has to accept too. All these
    // objects are locals and must outlive the write.
    ViscosityCoefficients viscosity = {};
    SurfaceTensionCoefficients surface = {};
    unnamed.Viscosity = &viscosity;
    unnamed.SurfaceTension = &surface;
    c.TransportProperties = &unnamed;
    writeCoefficientsFromJSONFile("UNNAMED", c, nullptr);
    for (const char* name : {"NOTRANSPORT", "UNNAMED"}) {
        // The fragment has no quotes on purpose, so the word must not appear in any form, not even
        // with an empty object.
        EXPECT_EQ(occurrences(fileText(pathOf(name)), "TransportProperties"), 0) << name;
        ReadTree r(name);
        ASSERT_EQ(r.c.EOSCount, 2u) << name;
        // Following the pointer without a check relies on the reader always allocating the
        // transport slots, whether or not the file has the member.
        const TransportPropertiesCoefficients& t = *r.c.TransportProperties;
        EXPECT_EQ(t.Viscosity->BaseModel, 0);
        EXPECT_EQ(t.ThermalConductivity->BaseModel, 0);
        EXPECT_EQ(t.ViscosityReducedCrossSection->BaseModel, nullptr);
        EXPECT_EQ(t.CriticalEnhancement->BaseModel, nullptr);
        EXPECT_EQ(t.ExtendedCorrespondingStates->BaseModel, nullptr);
        EXPECT_EQ(t.SurfaceTension->BaseModel, nullptr);
    }
}

TEST_F(CoefficientFile, ReaderRulesForOptionalAndUnknownMembers) {
    // One row is a change to the small file and the check that the resulting tree must pass. All
    // rows describe files that the reader accepts without a message.
    struct Case {
        const char* what;
        Change change;
        std::function<void(const HelmholtzCoefficients&)> check;
    };
    auto pseudoPure = [](bool expected) {
        // The expected value is captured by copy, because the returned function is called long
        // after this lambda's parameter is gone.
        return [expected](const HelmholtzCoefficients& c) { EXPECT_EQ(c.PseudoPureFluid, expected); };
    };
    auto referenceState = [](Vedur::ReferenceStates expected) {
        return [expected](const HelmholtzCoefficients& c) { EXPECT_EQ(c.DefaultReferenceState, expected); };
    };
    auto selected = [](int index) {
        // Compares addresses, so it fails also if the reader selects a set that is equal but not
        // the one at this index.
        return [index](const HelmholtzCoefficients& c) { EXPECT_EQ(c.SelectedEOS, c.EOSArray[index]); };
    };
    std::vector<Case> cases = {
        {"the small file as it is",
         nullptr,
         [](const HelmholtzCoefficients& c) {
             EXPECT_STREQ(c.fluidName, "MINI");
             EXPECT_STREQ(c.RefpropName, "");  // missing text
             EXPECT_EQ(c.MolarMass, 20.0);       // integer read as number
             EXPECT_EQ(c.GWP, 0.0);              // missing number
             EXPECT_EQ(c.NumberOfSatTablePoints, 0);
             EXPECT_FALSE(c.PseudoPureFluid);
             EXPECT_EQ(c.DefaultEOS, nullptr);
             ASSERT_EQ(c.EOSCount, 2u);
             // Index 0 is FEQ because the reader keeps the sets in the order of the file.
             const EquationOfStateCoefficients& feq = *c.EOSArray[0];
             EXPECT_STREQ(feq.BaseModel, "FEQ");
             EXPECT_EQ(feq.IdealPart.BaseModel, IDEAL_PART_CPP);
             EXPECT_EQ(c.EOSArray[1]->IdealPart.BaseModel, IDEAL_PART_PH0);
             EXPECT_EQ(feq.CriticalTemperatureCalcBugfixOffset, 0.5);
             EXPECT_STREQ(feq.CriticalTemperatureCalcComment, "shifted");
             EXPECT_EQ(feq.RealPart.d[1], 2);
             EXPECT_EQ(feq.RealPart.a[1], -2.5);
             // The first two entries of a CPP part are its constants, so the single NPOLY term
             // stands at index 2.
             EXPECT_EQ(feq.IdealPart.a[2], 4.0);
             EXPECT_EQ(c.Ancillaries->VaporPressure->a[0], -7.0);
             EXPECT_EQ(c.TransportProperties->Viscosity->BaseModel, VISCOSITY_VS1);
             EXPECT_EQ(c.TransportProperties->Viscosity->c_cp[0], 1.0);
             EXPECT_EQ(c.TransportProperties->ExtendedCorrespondingStates->etaModel, VISCOSITY_VS1);
             // An unknown model name is not an error: it gives the code 0. A value that is no text
             // at all is refused instead.
             EXPECT_EQ(c.TransportProperties->ExtendedCorrespondingStates->tcxModel, 0);  // "TC9"
             EXPECT_EQ(c.TransportProperties->CriticalEnhancement->gnu, 0.63);
             EXPECT_EQ(c.TransportProperties->CriticalEnhancement->cutoff, 0);  // missing
             EXPECT_EQ(c.TransportProperties->SurfaceTension->BaseModel, nullptr);
         }},
        {"PseudoPureFluid true", [](auto& d) { setMember(d, "/PseudoPureFluid", rapidjson::Value(true)); },
         pseudoPure(true)},
        {"PseudoPureFluid false", [](auto& d) { setMember(d, "/PseudoPureFluid", rapidjson::Value(false)); },
         pseudoPure(false)},
        {"PseudoPureFluid 1", [](auto& d) { setMember(d, "/PseudoPureFluid", rapidjson::Value(1)); },
         pseudoPure(false)},
        {"PseudoPureFluid \"true\"", [](auto& d) { setText(d, "/PseudoPureFluid", "true"); }, pseudoPure(false)},
        {"reference state ASH", [](auto& d) { setText(d, "/DefaultReferenceState", "ASH"); },
         referenceState(Vedur::ASHRAE)},
        {"reference state ASHRAE", [](auto& d) { setText(d, "/DefaultReferenceState", "ASHRAE"); },
         referenceState(Vedur::NoReferenceState)},
        {"reference state OT0", [](auto& d) { setText(d, "/DefaultReferenceState", "OT0"); },
         referenceState(Vedur::OT0)},
        {"reference state iir", [](auto& d) { setText(d, "/DefaultReferenceState", "iir"); },
         referenceState(Vedur::NoReferenceState)},
        {"reference state missing", [](auto& d) { erase(d, "/DefaultReferenceState"); },
         referenceState(Vedur::NoReferenceState)},
        {"SelectedEOS naming no set", [](auto& d) { setText(d, "/SelectedEOS", "FE4"); }, selected(0)},
        {"SelectedEOS missing", [](auto& d) { erase(d, "/SelectedEOS"); }, selected(0)},
        {"SelectedEOS naming the first set", [](auto& d) { setText(d, "/SelectedEOS", "FEQ"); }, selected(0)},
        {"two sets with the selected code",
         [](auto& d) {
             // Now both real parts carry the code FEQ although the keys still differ. The result,
             // index 1, shows that the reader goes by the BaseModel of the real part and not by
             // the key, and that the last match wins.
             setText(d, "/EOS/FES/RealPart/BaseModel", "FEQ");
             setText(d, "/SelectedEOS", "FEQ");
         },
         selected(1)},
        {"unknown ancillary member",
         [](auto& d) { setMember(d, "/Ancillaries/FreezingPoint", parsed(d, R"({"BaseModel": "FP1", "N1": "x"})")); },
         [](const HelmholtzCoefficients& c) {
             // The unknown block is skipped without a look inside. Its N1 is a text, which would
             // be refused in a known ancillary.
             EXPECT_STREQ(c.Ancillaries->VaporPressure->BaseModel, "PS5");
             for (const AncillarySlot& slot : ancillarySlots) {
                 // VaporPressure is the one ancillary in the small file. All other slots must be
                 // untouched by the unknown member.
                 if (std::strcmp(slot.name, "VaporPressure") != 0) {
                     EXPECT_EQ((c.Ancillaries->*(slot.slot))->BaseModel, nullptr) << slot.name;
                 }
             }
         }},
        {"no offset, comment or cutoff",
         [](auto& d) {
             erase(d, "/EOS/FEQ/RealPart/CriticalTemperatureCalcBugfixOffset");
             erase(d, "/EOS/FEQ/RealPart/CriticalTemperatureCalcComment");
         },
         [](const HelmholtzCoefficients& c) {
             EXPECT_EQ(c.EOSArray[0]->CriticalTemperatureCalcBugfixOffset, 0.0);
             // A missing comment gives null here, unlike a missing RefpropName, which gives "".
             // Code that prints the comment has to allow for both.
             EXPECT_EQ(c.EOSArray[0]->CriticalTemperatureCalcComment, nullptr);
             EXPECT_EQ(c.TransportProperties->CriticalEnhancement->cutoff, 0);
         }},
        {"no transport member", [](auto& d) { erase(d, "/TransportProperties"); },
         [](const HelmholtzCoefficients& c) {
             EXPECT_EQ(c.TransportProperties->Viscosity->BaseModel, 0);
             EXPECT_EQ(c.TransportProperties->CriticalEnhancement->BaseModel, nullptr);
             EXPECT_EQ(c.TransportProperties->ExtendedCorrespondingStates->BaseModel, nullptr);
         }},
        {"viscosity code VS0",
         [](auto& d) { setText(d, "/TransportProperties/Viscosity/BaseModel", "VS0"); },
         [](const HelmholtzCoefficients& c) {
             EXPECT_EQ(c.TransportProperties->Viscosity->BaseModel, VISCOSITY_VS0);
         }},
        {"point count given", [](auto& d) { setMember(d, "/numberOfSatTablePoints", rapidjson::Value(250)); },
         [](const HelmholtzCoefficients& c) { EXPECT_EQ(c.NumberOfSatTablePoints, 250); }},
        {"smallest point count", [](auto& d) { setMember(d, "/numberOfSatTablePoints", rapidjson::Value(11)); },
         [](const HelmholtzCoefficients& c) { EXPECT_EQ(c.NumberOfSatTablePoints, 11); }},
        {"largest point count", [](auto& d) { setMember(d, "/numberOfSatTablePoints", rapidjson::Value(9999)); },
         [](const HelmholtzCoefficients& c) { EXPECT_EQ(c.NumberOfSatTablePoints, 9999); }},
        {"point count 0", [](auto& d) { setMember(d, "/numberOfSatTablePoints", rapidjson::Value(0)); },
         [](const HelmholtzCoefficients& c) { EXPECT_EQ(c.NumberOfSatTablePoints, 0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each round overwrites the same file, so the tree of a round must be read after this
        // line.
        put("EDGE", changed(k.change));
        capture.clear();
        ReadTree r("EDGE");
        // None of these deviations may cause a message, not even the ignored or unknown values.
        EXPECT_TRUE(capture.texts().empty());
        // The reader's rule is that an accepted file always has a selected set. Stopping here also
        // keeps the checks from running on an empty tree.
        ASSERT_NE(r.c.SelectedEOS, nullptr);
        // An ASSERT inside a check ends that check alone; the loop goes on with the next case.
        k.check(r.c);
    }
}

TEST_F(CoefficientFile, DamagedFilesAreRefusedNamingFileAndMember) {
    struct Case {
        std::string text;
        std::string fragment;  // expected in the message
    };
    // Builds an array text of n small integers, for example "[0, 1, 2, 0]" for 4. Being whole
    // numbers, they fit the integer members d and e as well as the decimal ones.
    auto numbers = [](int n) {
        std::string s = "[";
        for (int i = 0; i < n; ++i) s += (i ? ", " : "") + std::to_string(i % 3);
        return s + "]";
    };
    // A parser that calls itself for each opening bracket would need 100000 nested calls here. The
    // file has to end in the ordinary refusal and not in a stack overflow.
    std::string deep(100000, '[');
    std::vector<Case> cases = {
        {"", "not valid JSON"},
        {"{\"fluidName\": \"X\",", "not valid JSON"},
        {"{\"fluidName\": \"X\", }", "not valid JSON"},
        {deep, "not valid JSON"},
        {"[1, 2]", "the root is not an object"},
        {"\"MINI\"", "the root is not an object"},
        {changed([](auto& d) { setMember(d, "/MolarMass", rapidjson::Value(0)); }),
         "member \"MolarMass\" (0) lies outside the allowed range: a positive finite number"},
        {changed([](auto& d) { erase(d, "/MolarMass"); }), "member \"MolarMass\" (0) lies outside the allowed range: a positive finite number"},
        {changed([](auto& d) { setMember(d, "/MolarMass", rapidjson::Value(-18.0)); }),
         "member \"MolarMass\" (-18) lies outside the allowed range: a positive finite number"},
        {changed([](auto& d) { setText(d, "/MolarMass", "20"); }), "member \"MolarMass\" is not a number"},
        {changed([](auto& d) { setMember(d, "/fluidName", rapidjson::Value(5)); }),
         "member \"fluidName\" is not a string"},
        {changed([](auto& d) { setMember(d, "/DefaultReferenceState", rapidjson::Value(2)); }),
         "member \"DefaultReferenceState\" is not a string"},
        {changed([](auto& d) { setMember(d, "/numberOfSatTablePoints", rapidjson::Value(250.5)); }),
         "member \"numberOfSatTablePoints\" is not a 32-bit integer"},
        {changed([](auto& d) { setMember(d, "/SelectedEOS", rapidjson::Value(1)); }),
         "member \"SelectedEOS\" is not a string"},
        {changed([](auto& d) { erase(d, "/EOS"); }), "member \"EOS\" holds no equation-of-state set"},
        {changed([](auto& d) { setMember(d, "/EOS", rapidjson::Value(rapidjson::kObjectType)); }),
         "member \"EOS\" holds no equation-of-state set"},
        {changed([](auto& d) { setText(d, "/EOS", "FEQ"); }), "member \"EOS\" is not an object"},
        {changed([](auto& d) { setMember(d, "/EOS/FEQ", rapidjson::Value(3)); }), "member \"EOS.FEQ\" is not an object"},
        {changed([](auto& d) { setMember(d, "/EOS/FEQ/RealPart", rapidjson::Value(rapidjson::kArrayType)); }),
         "member \"EOS.FEQ.RealPart\" is not an object"},
        {changed([](auto& d) { setMember(d, "/EOS/FEQ/RealPart/N2", rapidjson::Value(5)); }),
         "member \"EOS.FEQ.RealPart.a\" holds 2 entries, fewer than the 5 that N2 announce"},
        {changed([](auto& d) { setMember(d, "/EOS/FEQ/RealPart/N2", rapidjson::Value(2.0)); }),
         "member \"EOS.FEQ.RealPart.N2\" is not a 32-bit integer"},
        {changed([](auto& d) { setMember(d, "/EOS/FEQ/RealPart/N2", rapidjson::Value(int64_t(4294967298))); }),
         "member \"EOS.FEQ.RealPart.N2\" is not a 32-bit integer"},
        {changed([](auto& d) { setMember(d, "/EOS/FEQ/RealPart/d", parsed(d, "[1, 2.5]")); }),
         "member \"EOS.FEQ.RealPart.d\" holds an element that is not a 32-bit integer"},
        {changed([](auto& d) { setMember(d, "/EOS/FEQ/RealPart/a", parsed(d, "[1, \"2\"]")); }),
         "member \"EOS.FEQ.RealPart.a\" holds an element that is not a number"},
        {changed([](auto& d) { setMember(d, "/EOS/FEQ/RealPart/t", rapidjson::Value(1.0)); }),
         "member \"EOS.FEQ.RealPart.t\" is not an array of numbers"},
        {changed([](auto& d) { setMember(d, "/EOS/FEQ/IdealPart/NEXP", rapidjson::Value(1)); }),
         "member \"EOS.FEQ.IdealPart.a\" holds 3 entries, fewer than the 4 that BaseModel and NPOLY..NSINH announce"},
        {changed([](auto& d) { setMember(d, "/EOS/FEQ/IdealPart/BaseModel", rapidjson::Value(2)); }),
         "member \"EOS.FEQ.IdealPart.BaseModel\" is not a string"},
        // An ideal part the equation of state cannot evaluate.
        {changed([](auto& d) { setText(d, "/EOS/FEQ/IdealPart/BaseModel", "cpp"); }),
         "member \"EOS.FEQ.IdealPart.BaseModel\" (\"cpp\") lies outside the allowed values: \"PH0\" or \"CPP\""},
        {changed([](auto& d) { erase(d, "/EOS/FES/IdealPart/BaseModel"); }),
         "member \"EOS.FES.IdealPart.BaseModel\" is missing; the allowed values are \"PH0\" and \"CPP\""},
        {changed([&](auto& d) {
             // The arrays grow along with the count, to 2 constants + 1 NPOLY + 1 NLOG = 4
             // entries. Otherwise the length check could refuse the file and the rule about term
             // kinds would not be tested.
             setMember(d, "/EOS/FEQ/IdealPart/NLOG", rapidjson::Value(1));
             setMember(d, "/EOS/FEQ/IdealPart/a", parsed(d, "[0, 0, 4, 1]"));
             setMember(d, "/EOS/FEQ/IdealPart/n", parsed(d, "[0, 0, 0, 1]"));
         }),
         "member \"EOS.FEQ.IdealPart.NLOG\" (1) lies outside the allowed range: 0 or below, a CPP ideal part has no "
         "such terms"},
        {changed([&](auto& d) {
             // The same in the other direction: NPOLY 1 + NLOG 1 + NTAU 2 gives 4 entries, so the
             // lengths agree and only the kind of term is wrong.
             setMember(d, "/EOS/FES/IdealPart/NPOLY", rapidjson::Value(1));
             setMember(d, "/EOS/FES/IdealPart/a", parsed(d, "[1, 2, 3, 4]"));
             setMember(d, "/EOS/FES/IdealPart/n", parsed(d, "[1, 0, 1, 2]"));
         }),
         "member \"EOS.FES.IdealPart.NPOLY\" (1) lies outside the allowed range: 0 or below, a PH0 ideal part has "
         "no such terms"},
        {changed([](auto& d) { setMember(d, "/EOS/FEQ/RealPart/e", parsed(d, "[0, 1, 2]")); }),
         "member \"EOS.FEQ.RealPart.e\" holds 3 entries, more than the 2 that N2 announce"},
        {changed([](auto& d) { setMember(d, "/EOS/FES/RealPart/GasConstant", rapidjson::Value(0)); }),
         "member \"EOS.FES.RealPart.GasConstant\" (0) lies outside the allowed range: a positive finite number"},
        {changed([](auto& d) { erase(d, "/EOS/FES/RealPart/CriticalPressure"); }),
         "member \"EOS.FES.RealPart.CriticalPressure\" (0) lies outside the allowed range: a positive finite number"},
        {changed([](auto& d) { setMember(d, "/EOS/FEQ/RealPart/TripleTemperature", rapidjson::Value(300)); }),
         "member \"EOS.FEQ.RealPart.TripleTemperature\" (300) lies outside the allowed range: above 0 and below "
         "CriticalTemperature (300)"},
        {changed([](auto& d) { setMember(d, "/CriticalDensityCalc", rapidjson::Value(-1)); }),
         "member \"CriticalDensityCalc\" (-1) lies outside the allowed range: a positive finite number"},
        {changed([](auto& d) { setMember(d, "/numberOfSatTablePoints", rapidjson::Value(10)); }),
         "member \"numberOfSatTablePoints\" (10) lies outside the allowed range: 0 (the solver's default) or 11..9999"},
        {changed([&](auto& d) {
             // 2 constants + 17 terms + the 2 reference-state terms.
             setMember(d, "/EOS/FEQ/IdealPart/NPOLY", rapidjson::Value(17));
             // 19 entries would fit the limit of 20 by themselves. The two terms that the
             // reference state adds bring them to 21, so a reader that counted the file's entries
             // alone would let this pass.
             setMember(d, "/EOS/FEQ/IdealPart/a", parsed(d, numbers(19).c_str()));
             setMember(d, "/EOS/FEQ/IdealPart/n", parsed(d, numbers(19).c_str()));
         }),
         "member \"EOS.FEQ.IdealPart\" has 21 entries with the two reference-state terms, more than the 20"},
        {changed([&](auto& d) {
             // 60 real-part terms and the one critical-part term.
             setMember(d, "/EOS/FEQ/RealPart/N2", rapidjson::Value(60));
             // All four arrays must reach 60 entries, or the file would be refused for a short
             // array before the terms are added up.
             for (const char* p : {"/EOS/FEQ/RealPart/a", "/EOS/FEQ/RealPart/t", "/EOS/FEQ/RealPart/d",
                                   "/EOS/FEQ/RealPart/e"})
                 setMember(d, p, parsed(d, numbers(60).c_str()));
         }),
         "member \"EOS.FEQ\" has 61 residual terms, more than the 60"},
        {changed([](auto& d) { setMember(d, "/EOS/FEQ/CriticalPart/N1", rapidjson::Value(2)); }),
         "member \"EOS.FEQ.CriticalPart.N1\" (2) lies outside the allowed range: 0..1"},
        {changed([](auto& d) { setMember(d, "/EOS/FEQ/CriticalPart/N1", rapidjson::Value(-1)); }),
         "member \"EOS.FEQ.CriticalPart.N1\" (-1) lies outside the allowed range: 0..1"},
        {changed([](auto& d) { setMember(d, "/EOS/FES/CriticalPart/N1", rapidjson::Value(1)); }),
         "member \"EOS.FES.CriticalPart.N1\" (1) lies outside the allowed range: 0..0"},
        {changed([](auto& d) { setMember(d, "/Ancillaries", rapidjson::Value(rapidjson::kArrayType)); }),
         "member \"Ancillaries\" is not an object"},
        {changed([](auto& d) { setText(d, "/Ancillaries/DewDensity", "DV3"); }),
         "member \"Ancillaries.DewDensity\" is not an object"},
        {changed([](auto& d) { setMember(d, "/Ancillaries/VaporPressure/N3", rapidjson::Value(2)); }),
         "member \"Ancillaries.VaporPressure.a\" holds 1 entries, fewer than the 3 that N1, N2 and N3 announce"},
        {changed([](auto& d) { setText(d, "/TransportProperties", "none"); }),
         "member \"TransportProperties\" is not an object"},
        {changed([](auto& d) { setMember(d, "/TransportProperties/Viscosity/N_res_closepacked", rapidjson::Value(-2)); }),
         "member \"TransportProperties.Viscosity.c_cp\" holds 1 entries, fewer than the 2 that |N_res_closepacked|"},
        {changed([](auto& d) {
             // The absolute value of this count, 2147483648, does not fit into 32 bits. The
             // expected message shows that the reader takes it in a wider type; in 32 bits the
             // negation would overflow.
             setMember(d, "/TransportProperties/Viscosity/N_res_closepacked",
                       rapidjson::Value(std::numeric_limits<int32_t>::min()));
         }),
         "member \"TransportProperties.Viscosity.c_cp\" holds 1 entries, fewer than the 2147483648"},
        {changed([](auto& d) { setMember(d, "/TransportProperties/CriticalEnhancement/cutoff", rapidjson::Value(1.5)); }),
         "member \"TransportProperties.CriticalEnhancement.cutoff\" is not a 32-bit integer"},
        {changed([](auto& d) {
             // A number in place of a model name is refused, whereas an unknown name is accepted
             // as 0.
             setMember(d, "/TransportProperties/ExtendedCorrespondingStates/etaModel", rapidjson::Value(2));
         }),
         "member \"TransportProperties.ExtendedCorrespondingStates.etaModel\" is not a string"},
        {changed([](auto& d) { setMember(d, "/TransportProperties/SurfaceTension", rapidjson::Value(true)); }),
         "member \"TransportProperties.SurfaceTension\" is not an object"},
    };
    for (const Case& k : cases) {
        // The expected fragment names the failing case, because the table has no separate
        // description.
        SCOPED_TRACE(k.fragment);
        put("DAMAGED", k.text);
        capture.clear();
        ReadTree r("DAMAGED");
        // A refusal gives up the whole file. Even when the fault lies in the last block, nothing
        // of the parts read before it may remain.
        expectEmptyTree(r.c);
        std::vector<std::string> texts = capture.texts();
        // Exactly one message per file: the reader stops at the first fault and does not list
        // those that follow from it.
        ASSERT_EQ(texts.size(), 1u);
        // The start of the message is compared in full, including the path, so the user can tell
        // which file was refused.
        EXPECT_EQ(texts[0].rfind("Vedur-Error(readCoefficientsFromJSONFile): Failed to read file \"" +
                                     pathOf("DAMAGED") + "\": ",
                                 0),
                  0u)
            << texts[0];
        // A search and not an equality test, since several fragments leave off the end of the
        // message.
        EXPECT_NE(texts[0].find(k.fragment), std::string::npos) << texts[0];
    }
}

TEST_F(CoefficientFile, FileThatCannotBeOpenedGivesTheEmptyTreeSilently) {
    ReadTree missing("NOSUCHFLUID");
    expectEmptyTree(missing.c);
    // A fluid without a file is an ordinary result and no error, in contrast to a file that exists
    // but cannot be used.
    EXPECT_TRUE(capture.texts().empty());
    // No data path at all: the same.
    Gb_setDataPathCandidates({dir.path() + "/absent"});
    // The candidate folder does not exist, so the reader has no folder to search at all. The
    // caller cannot tell this from a missing file.
    ReadTree noPath("NOSUCHFLUID");
    expectEmptyTree(noPath.c);
    EXPECT_TRUE(capture.texts().empty());
}

TEST_F(CoefficientFile, NamesThatLeaveTheDataPathAreRefusedBeforeAnyFileIsTouched) {
    // A valid file above the data path, where "../../VLEFluid_MINI" would lead.
    std::filesystem::create_directories(dir.path() + "/data/VLEFluid_");
    // This is the one regular file of the test, which the count and the comparison in the loop
    // refer to.
    std::string outside = dir.writeFile("VLEFluid_MINI.json", miniFile);
    Gb_setDataPathCandidates({dir.path() + "/data"});
    HelmholtzCoefficients c = sample::fluid();
    // The rule looks at the characters and not at where the path would lead: "MI..NI" names a
    // plain file and is still refused, and the backslash is refused on systems where it separates
    // nothing.
    for (const char* name : {"../../VLEFluid_MINI", "sub/MINI", "sub\\MINI", "..", "MI..NI"}) {
        SCOPED_TRACE(name);
        capture.clear();
        ReadTree r(name);
        expectEmptyTree(r.c);
        writeCoefficientsFromJSONFile(name, c, nullptr);
        std::vector<std::string> texts = capture.texts();
        // One message from the reader and one from the writer, in the order of the calls above.
        // ASSERT protects the two index accesses.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], std::string("Vedur-Error(readCoefficientsFromJSONFile): The fluid name \"") + name +
                                "\" is refused: a coefficient file name must not contain \"/\", \"\\\" or \"..\".\n");
        EXPECT_EQ(texts[1], std::string("Vedur-Error(writeCoefficientsFromJSONFile): The fluid name \"") + name +
                                "\" is refused: a coefficient file name must not contain \"/\", \"\\\" or \"..\".\n");
        // Still the one file from the start, so the writer created nothing, inside the data path
        // or above it.
        EXPECT_EQ(filesBelow(), 1);
        // The count alone would miss an overwritten file, so the content is compared as well.
        EXPECT_EQ(fileText(outside), miniFile);
    }
    capture.clear();
    // A null name is refused like a bad one: it gives the empty tree and one message, and is not
    // read as a string.
    ReadTree none(nullptr);
    expectEmptyTree(none.c);
    EXPECT_EQ(capture.count("is refused"), 1);
}

TEST_F(CoefficientFile, WriterReportsFailuresThroughTheCallbacksAndWritesNothing) {
    HelmholtzCoefficients c = sample::fluid();
    // The file cannot be created: a folder has its name.
    std::filesystem::create_directories(pathOf("BLOCKED"));
    char instance[] = "pump1";
    // The four function pointers are null and only the instance name is given. The message still
    // reaches the capture, now with that name in it.
    CallbackFunctions callbacks = {nullptr, nullptr, nullptr, nullptr, instance};
    // The same failure with and without callbacks. The two expected texts differ only in the
    // instance name, so a null callbacks pointer has to work just as well.
    writeCoefficientsFromJSONFile("BLOCKED", c, &callbacks);
    writeCoefficientsFromJSONFile("BLOCKED", c, nullptr);
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{
                  "Vedur-Error(pump1, writeCoefficientsFromJSONFile): Failed to write file \"" + pathOf("BLOCKED") +
                      "\".\n",
                  "Vedur-Error(writeCoefficientsFromJSONFile): Failed to write file \"" + pathOf("BLOCKED") + "\".\n"}));

    // A value JSON cannot carry: refused before the old file is touched.
    put("NAN", "old");
    // Declared outside the loop because the shared set keeps pointing at it after the round, until
    // the sample is built anew below. It needs at least as many entries as the set's N2.
    double withNaN[] = {1.0, std::nan("")};
    // The first round puts the bad value into a plain member at the top, the second into an array
    // element deep in the tree. The check must cover both.
    for (int k = 0; k < 2; ++k) {
        HelmholtzCoefficients bad = sample::fluid();
        if (k == 0)
            bad.h_reference = std::numeric_limits<double>::infinity();
        else
            bad.EOSArray[sample::ph0Set]->RealPart.a = withNaN;
        capture.clear();
        writeCoefficientsFromJSONFile("NAN", bad, nullptr);
        // The path in the message uses the key of the set, FEK, so the member can be found in the
        // file's own terms.
        EXPECT_EQ(capture.count(k == 0 ? "Member \"h_reference\" is not a finite number"
                                       : "Member \"EOS.FEK.RealPart.a\" is not a finite number"),
                  1);
        // The old content shows the order of steps: all values are checked before the file is
        // opened for writing, as opening it first would already have emptied it.
        EXPECT_EQ(fileText(pathOf("NAN")), "old");
    }
    sample::fluid();  // restore the shared set

    // No selected set.
    capture.clear();
    // Without a selection the writer has no code for the SelectedEOS member and no set to fold the
    // reference shifts into, so it refuses the record.
    c.SelectedEOS = nullptr;
    writeCoefficientsFromJSONFile("UNSELECTED", c, nullptr);
    EXPECT_EQ(capture.count("No equation-of-state set is selected"), 1);
    // The refusal comes before the file is created, so not even an empty one is left behind.
    EXPECT_FALSE(std::filesystem::exists(pathOf("UNSELECTED")));

    // No data folder of the user's: the folders searched are named.
    capture.clear();
    Gb_setDataPathCandidates({dir.path() + "/absent"});
    writeCoefficientsFromJSONFile("SAMPLE", sample::fluid(), nullptr);
    // Comparing the whole list also proves that no second message follows. Both the file name and
    // the folder searched have to appear in the text.
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{"Vedur-Error(writeCoefficientsFromJSONFile): No writable data folder of the "
                                        "user's (Vedur_setDataPaths or VedurDataPath) exists; the coefficient file "
                                        "\"VLEFluid_SAMPLE.json\" is not written. Folders searched: \"" +
                                        dir.path() + "/absent\".\n"}));
}

TEST(CoefficientArrays, CopyAndWriteHelpers) {
    // The mix covers whole numbers, one beyond the 32-bit range, a decimal, and -(2^53 + 1), which
    // no double can hold. The last one must round to the nearest even neighbour,
    // -9007199254740992.
    rapidjson::Document d = zelmo_test::parsedJSON("[1, -2, 3000000000, 2.5, -9007199254740993]");
    double* numbers = nullptr;
    // The function allocates the array itself and hands it over through the reference; the caller
    // releases it with delete[].
    EXPECT_TRUE(copyFloatTypeArray(numbers, d.GetArray()));
    EXPECT_EQ(std::vector<double>(numbers, numbers + 5),
              (std::vector<double>{1.0, -2.0, 3000000000.0, 2.5, -9007199254740992.0}));
    // Each array has to be released before the next call, because that call overwrites the pointer
    // with a new allocation.
    delete[] numbers;
    const rapidjson::Value& constant = d;
    // A const document yields RapidJSON's separate constant array type, so this call makes sure
    // that the helper accepts both.
    EXPECT_TRUE(copyFloatTypeArray(numbers, constant.GetArray()));
    EXPECT_EQ(numbers[2], 3e9);
    delete[] numbers;

    // 2147483647 is the largest value an int32_t can hold and must still pass. One more, in the
    // next array, must not.
    zelmo_test::parseInto(d, "[7, -8, 2147483647]");
    int32_t* integers = nullptr;
    EXPECT_TRUE(copyIntegerArray(integers, d.GetArray()));
    EXPECT_EQ(std::vector<int32_t>(integers, integers + 3), (std::vector<int32_t>{7, -8, 2147483647}));
    delete[] integers;
    zelmo_test::parseInto(d, "[1, 2.5, \"3\", 2147483648]");
    // A failure does not stop the copy: the array is still allocated in full, with 0 for each
    // element that is no 32-bit integer. The caller therefore has to release it after a false
    // result too.
    EXPECT_FALSE(copyIntegerArray(integers, d.GetArray()));
    EXPECT_EQ(std::vector<int32_t>(integers, integers + 4), (std::vector<int32_t>{1, 0, 0, 0}));
    delete[] integers;
    // For doubles only the text "3" is wrong; 2.5 and 2147483648 are ordinary values here. The bad
    // element becomes NaN and not 0, so it cannot be taken for a coefficient.
    EXPECT_FALSE(copyFloatTypeArray(numbers, d.GetArray()));
    EXPECT_TRUE(std::isnan(numbers[2]));
    delete[] numbers;
    zelmo_test::parseInto(d, "[]");
    EXPECT_TRUE(copyFloatTypeArray(numbers, d.GetArray()));
    // An empty list is a success and still gives an array that must be released. Callers can thus
    // tell it from a pointer that was never set.
    EXPECT_NE(numbers, nullptr);
    delete[] numbers;

    // Renders a value as compact JSON text, so one string comparison covers kind, length, order
    // and number format.
    auto text = [](const rapidjson::Value& v) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        v.Accept(writer);
        return std::string(buffer.GetString());
    };
    const double source[] = {1.5, -2.0, 0.1};
    const int32_t sourceIntegers[] = {3, -4};
    rapidjson::Document doc;
    // One value is reused for all the calls, so each helper has to replace the old content and not
    // append to it. The call after the three-element result would otherwise show leftovers.
    rapidjson::Value out;
    // Zero, a negative count and a null source all give an empty array and no failure. This is how
    // term groups without data reach the file as "[]".
    EXPECT_EQ(text(writeFloatTypeArray(source, 0, doc.GetAllocator(), out)), "[]");
    EXPECT_EQ(text(writeFloatTypeArray(source, -2, doc.GetAllocator(), out)), "[]");
    EXPECT_EQ(text(writeFloatTypeArray(nullptr, 2, doc.GetAllocator(), out)), "[]");
    // -2.0 keeps its decimal point, since it was stored as a double.
    EXPECT_EQ(text(writeFloatTypeArray(source, 3, doc.GetAllocator(), out)), "[1.5,-2.0,0.1]");
    // Integers come out without a decimal point, which the reader needs in order to accept them
    // again.
    EXPECT_EQ(text(writeIntegerArray(sourceIntegers, 2, doc.GetAllocator(), out)), "[3,-4]");
    EXPECT_EQ(text(writeIntegerArray(sourceIntegers, -1, doc.GetAllocator(), out)), "[]");
}

}  // namespace

}  // namespace test_coefficient_file
