// Fluid-file parser: header, model blocks, the choice of models and the
// information record, on small texts and on the fixture files of
// tests/refprop/fld (compared with the built-in fluids' records).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "framework/VLEFluidInfoStruct.h"
#include "libzelmo.h"
#include "refprop/fld/FLDParser.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_fld_parser {

using namespace Vedur;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;

namespace {

// The source directory comes from a macro, so the fixtures are found whatever directory the tests
// run in.
const std::string kFixtures = std::string(ZELMO_SOURCE_DIR) + "/tests/refprop/fld";

using Models = std::map<std::string, std::string>;

// Parses one file into a fresh record. The record starts out empty, so whatever the parser leaves
// alone still shows its marker, -1 for a number or an empty text. The map goes from section name
// to the model code wanted there, for example EOS to FEQ.
VLEFluidInfoStruct parse(const std::string& directory, const std::string& file, const Models& models = {}) {
    VLEFluidInfoStruct info = emptyVLEFluidInfoStruct();
    CallbackFunctions callbacks;
    resetCallbackFunctions(&callbacks);
    parseFLD(file, models, info, nullptr, "", directory, &callbacks);
    return info;
}

// One value per line in a fixed order, ending with the default reference state. The tests append
// what may follow: reference line, version, and the optional marked lines.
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
    "NBP                !default reference state\n";

// An equation-of-state block of the given code and limits.
std::string eosBlock(const std::string& code, const std::string& pointer = "CPP") {
    // The four numbers are the limits: lowest and highest temperature, pressure, density. With an
    // empty pointer its line is left out and the coefficients follow directly on the limits. The
    // name "equation" plus code is what the tests look for to see which block was chosen.
    return "\n#EOS      !equation of state\n" + code + "  equation " + code +
           "\n?LITERATURE REFERENCE \\\n?Author, A., Journal 1, 2000.\n?\\\n!end\n100.0\n400.0\n50000.0\n20.0\n" +
           (pointer.empty() ? "" : pointer + "        !pointer to Cp0 model\n") + "1.0 2.0   !coefficients\n";
}

std::string block(const std::string& section, const std::string& code) {
    // The zero pressure and density limits stand for "not given" and are read as -1. There is no
    // pointer line.
    return "\n#" + section + "\n" + code + "  model " + code + "\n?\\\n!end\n100.0\n400.0\n0.0\n0.0\n";
}

// ---------------------------------------------------------------------------

TEST(FLDParser, FluidName) {
    // The name is the file name without its extension, unless a name is given, which wins and
    // loses its blanks. "AB", with no extension to cut, gives an empty name.
    EXPECT_EQ(FLDFluidName("R134A.FLD", ""), "R134A");
    EXPECT_EQ(FLDFluidName("R134A.FLD", " my  fluid "), "myfluid");
    EXPECT_EQ(FLDFluidName("AB", ""), "");
}

TEST(FLDParser, HeaderWithAndWithoutReferenceLine) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string lines;  // after the default reference state
        const char* un;
        const char* family;
        // This order differs from the file, where the heating value comes before the GWP.
        double gwp, odp, rcl, heating;
        const char* safety;
    };
    // The optional lines are found by their markers, so a missing one does not shift the rest:
    // without a GWP line the ODP is still read. In "tref" a reference line stands before the
    // version line, and the UN number must be found all the same. The heating value goes from per
    // mole to per kilogram: 10.0 * 1000 / 0.05 = 200000.
    const std::vector<Case> cases = {
        {"all",
         "9.1   !version\n1234 !UN number\nhalocb !family\n10.0 !heating value\n5 !GWP\n0.1 !ODP\n7 !RCL\nA2 !Safety\n",
         "1234", "halocb", 5, 0.1, 7, 10.0 * 1000 / 0.05, "A2"},
        {"tref", "300.0 1.0 2.0 3.0  !tref\n9.1 !dropped\n1234 !UN number\n", "1234", "", -1, -1, -1, -1, ""},
        {"no GWP", "9.1\nother !family\n0.5 !ODP\n8 !RCL\n", "", "other", -1, 0.5, 8, -1, ""},
        {"no UN", "9.1\nhalocb !family\n", "", "halocb", -1, -1, -1, -1, ""},
    };
    for (const Case& c : cases) {
        dir.writeFile("X.FLD", std::string(kHeader) + c.lines);
        const VLEFluidInfoStruct info = parse(dir.path(), "X.FLD");
        EXPECT_STREQ(info.ShortName, "R99") << c.what;
        EXPECT_STREQ(info.CASnumber, "1-2-3") << c.what;
        EXPECT_STREQ(info.DefaultReferenceState, "NBP") << c.what;
        EXPECT_STREQ(info.UNNumber, c.un) << c.what;
        EXPECT_STREQ(info.Family, c.family) << c.what;
        EXPECT_STREQ(info.SafetyGroup, c.safety) << c.what;
        // Values copied from the file are compared exactly. EXPECT_DOUBLE_EQ, which allows a few
        // units in the last place, is kept for those that go through a unit conversion.
        EXPECT_EQ(info.GWP, c.gwp) << c.what;
        EXPECT_EQ(info.ODP, c.odp) << c.what;
        EXPECT_EQ(info.RCL, c.rcl) << c.what;
        EXPECT_DOUBLE_EQ(info.HeatingValue, c.heating) << c.what;
        // SI units: kg/mol, Pa, kg/m3; the rest as in the file.
        EXPECT_DOUBLE_EQ(info.MolarMass, 0.05) << c.what;
        // 4000 kPa times 1000.
        EXPECT_DOUBLE_EQ(info.CriticalPressureCalc, 4.0e6) << c.what;
        // 5 mol/L is 5000 mol/m3, and times 0.05 kg/mol that makes 250 kg/m3, so this value also
        // depends on the molar mass.
        EXPECT_DOUBLE_EQ(info.CriticalDensityCalc, 250.0) << c.what;
        EXPECT_EQ(info.CriticalTemperatureCalc, 300.0) << c.what;
        EXPECT_EQ(info.DipoleMoment, 1.5) << c.what;
        // This holds for the "tref" case too, although its line gives 300.0.
        EXPECT_EQ(info.T_reference, -1) << c.what;  // not touched
        // No model block: no equation of state.
        EXPECT_STREQ(info.Description, "") << c.what;
        // The record's own model name is a fixed text and does not depend on the file's contents.
        EXPECT_STREQ(info.ModelName, "Vedur Interface to Refprop 9.11") << c.what;
    }
}

TEST(FLDParser, BlockHeaders) {
    struct Case {
        const char* what;
        FLDLines lines;
        const char* code;
        const char* pointer;
        // Zero-based index of the last line that belongs to the header; the coefficients start
        // behind it.
        int last;
        // Lowest temperature, highest temperature, highest pressure, highest density.
        double limits[4];
        const char* literature;
        const char* precision;
    };
    // In "pointer" the CPP line has index 13, and the limit 0.0 is read as -1. The literature
    // lines are joined with a blank until a lone backslash ends them, and the remark after it
    // becomes the precision comment. In "no pointer" the blank line between the limits is skipped,
    // and the line with 5 is not taken for a pointer, so the header ends at index 7. "short" ends
    // after its code and leaves each limit at -1.
    const std::vector<Case> cases = {
        {"pointer",
         {"#EOS  !eos", "FEQ  name of it", "?LITERATURE REFERENCE \\", "?first part", "?second part", "?\\", "?remark",
          "?\\", "!end of info", "0.0", "400", "1e5", "20", "CPP   !pointer to Cp0", "12 coefficients"},
         "FEQ", "CPP", 13, {-1, 400, 1e5, 20}, "first part second part", "remark"},
        {"no pointer",
         {"#ETA", "VS1  visc", "!end", "100", "", "200", "0", "0", "5 ! a coefficient line"},
         "VS1", "", 7, {100, 200, -1, -1}, "", ""},
        {"short", {"#AUX", "CI1"}, "CI1", "", 1, {-1, -1, -1, -1}, "", ""},
    };
    for (const Case& c : cases) {
        // Left uninitialized, so the checks below hold only if the parser sets these fields
        // itself, even for a block of two lines.
        PropertyModelInfo m;
        ASSERT_TRUE(FLDParseBlockHeader(c.lines, m)) << c.what;
        EXPECT_STREQ(m.modelCode, c.code) << c.what;
        EXPECT_STREQ(m.modelPointer, c.pointer) << c.what;
        EXPECT_EQ(m.lastHeaderLine, c.last) << c.what;
        EXPECT_EQ(m.temperatureMin, c.limits[0]) << c.what;
        EXPECT_EQ(m.temperatureMax, c.limits[1]) << c.what;
        EXPECT_EQ(m.pressureMax, c.limits[2]) << c.what;
        EXPECT_EQ(m.densityMax, c.limits[3]) << c.what;
        EXPECT_STREQ(m.literature, c.literature) << c.what;
        EXPECT_STREQ(m.precisionComment, c.precision) << c.what;
    }
    PropertyModelInfo m;
    // Comment lines hold no model code, so there is no header to return.
    EXPECT_FALSE(FLDParseBlockHeader({"! only comments", "  ! here"}, m));
    // Texts longer than their fields are cut.
    const std::string longLine = "?" + std::string(9000, 'x');
    // The long "?" line has no literature heading in front of it and still goes to the literature
    // field.
    ASSERT_TRUE(FLDParseBlockHeader({"#EOS", "FEQ  " + std::string(400, 'n'), longLine, "!end"}, m));
    EXPECT_EQ(std::strlen(m.modelName), sizeof m.modelName - 1);
    EXPECT_EQ(std::strlen(m.literature), sizeof m.literature - 1);
}

TEST(FLDParser, ModelChoice) {
    TempDir dir;
    // Two models each for EOS, AUX and TCX make a choice necessary, while ETA has a single one.
    // The FE4 block behind @END must not count.
    const std::string file = std::string(kHeader) + "9.1\n" + eosBlock("FEK", "PH0") + eosBlock("FEQ") +
                             block("AUX", "CPP") + block("AUX", "PH0") + block("TCX", "TC1") + block("TCX", "TC2") +
                             block("ETA", "VS1") + block("DL", "DL1") + block("PS", "PS5") + "\n@END\n" +
                             eosBlock("FE4");
    dir.writeFile("X.FLD", file);
    {
        const VLEFluidInfoStruct info = parse(dir.path(), "X.FLD", {{"EOS", "FEQ"}, {"TCX", "TC1"}});
        EXPECT_STREQ(info.EquationOfState.ModelName, "equation FEQ");
        EXPECT_STREQ(info.Description, "Helmholtz free energy model (fundamental equation of state)");
        EXPECT_STREQ(info.EOSVariants, "FEK, FEQ");  // FE4 lies after the end mark
        EXPECT_STREQ(info.ThermalConductivity.ModelName, "model TC1");
        // The codes of a section are listed only if there is more than one to choose from, which
        // is why the viscosity with its single VS1 gives an empty text.
        EXPECT_STREQ(info.ThermalConductivity.ModelType, "TC1, TC2");
        EXPECT_STREQ(info.Viscosity.ModelName, "model VS1");
        EXPECT_STREQ(info.Viscosity.ModelType, "");
        EXPECT_EQ(info.EquationOfState.TemperatureMax, 400);
        EXPECT_STREQ(info.EquationOfState.LiteratureReference, "Author, A., Journal 1, 2000.");
        // A PH0 model of the file is the ideal-gas model whatever the pointer.
        EXPECT_STREQ(info.IdealGasHeatCapacity.ModelName, "model PH0");
        EXPECT_EQ(info.IdealGasHeatCapacity.TemperatureMin, 100);
    }
    {
        // Without a choice the last model of each section is taken.
        const VLEFluidInfoStruct info = parse(dir.path(), "X.FLD");
        // FEQ is the last equation before the end mark. FE4 would show up here if reading went on
        // behind it.
        EXPECT_STREQ(info.EquationOfState.ModelName, "equation FEQ");
        EXPECT_STREQ(info.ThermalConductivity.ModelName, "model TC2");
    }
    {
        // The capture has to exist before the parse to see its message. An unknown equation code
        // is reported once and leaves the description empty, but the remaining fields are still
        // filled.
        MessageCapture capture;
        dir.writeFile("Y.FLD", std::string(kHeader) + "9.1\n" + eosBlock("ABC") + block("AUX", "CPP"));
        const VLEFluidInfoStruct info = parse(dir.path(), "Y.FLD");
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"Vedur-Error(parseFLD): Unknown model ABC\n"});
        EXPECT_STREQ(info.Description, "");
        EXPECT_STREQ(info.IdealGasHeatCapacity.ModelName, "model CPP");  // by the pointer
        EXPECT_STREQ(info.EOSVariants, "");
    }
    {
        // An equation of state without pointer: no ideal-gas model.
        dir.writeFile("Z.FLD", std::string(kHeader) + "9.1\n" + eosBlock("FEQ", "") + block("AUX", "PH0"));
        // The preference for PH0 applies only if the equation has a pointer. Without one even a
        // PH0 block in the file is ignored, and the limits stay at -1.
        const VLEFluidInfoStruct info = parse(dir.path(), "Z.FLD");
        EXPECT_STREQ(info.IdealGasHeatCapacity.ModelName, "");
        EXPECT_EQ(info.IdealGasHeatCapacity.TemperatureMax, -1);
    }
}

TEST(FLDParser, MissingFileReadsAsEmpty) {
    TempDir dir;
    MessageCapture capture;
    // A missing file is no error for the parser: it sends no message and returns the empty record,
    // apart from the fixed model name.
    const VLEFluidInfoStruct info = parse(dir.path(), "NOPE.FLD");
    EXPECT_STREQ(info.ShortName, "");
    EXPECT_EQ(info.MolarMass, -1);
    EXPECT_STREQ(info.ModelName, "Vedur Interface to Refprop 9.11");
    EXPECT_TRUE(capture.texts().empty());
}

// ---------------------------------------------------------------------------
// Fixtures against the built-in fluids.

std::string readFile(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk, with no translation of line ends.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void expectSameFluid(const VLEFluidInfoStruct& file, const char* medium, bool withCAS) {
    VLEFluidInformation builtIn;
    // A failed ASSERT leaves only this helper. The calling test goes on with its own checks.
    ASSERT_NE(Vedur_getVLEFluidInformation_name(&builtIn, medium), nullptr) << medium;
    // The built-in record's short name is the medium name; the full name and
    // the synonym name the fluid.
    EXPECT_STREQ(file.Fullname, builtIn.Fullname) << medium;
    EXPECT_STREQ(file.Synonym, builtIn.Synonym) << medium;
    if (withCAS) {
        EXPECT_STREQ(file.CASnumber, builtIn.CASnumber) << medium;
    }
    // The fixture prints six significant digits.
    const auto near = [medium](double a, double b, const char* what) {
        // Rounding to six significant digits is off by at most 5e-6 of the value (half a unit in
        // the last place of 1.00000), so a relative bound of 1e-5 covers it.
        EXPECT_NEAR(a, b, 1e-5 * std::fabs(b)) << medium << " " << what;
    };
    near(file.MolarMass, builtIn.MolarMass, "molar mass");
    near(file.CriticalTemperatureCalc, builtIn.CriticalTemperatureCalc, "critical temperature");
    near(file.CriticalPressureCalc, builtIn.CriticalPressureCalc, "critical pressure");
    near(file.CriticalDensityCalc, builtIn.CriticalDensityCalc, "critical density");
    near(file.TripleTemperature, builtIn.TripleTemperature, "triple temperature");
}

TEST(FLDParser, FixturesMatchTheBuiltInFluids) {
    // The choice of FEQ matters here: it is the middle one of three equations, and the last one,
    // PRT, would be taken without it.
    const VLEFluidInfoStruct r134a = parse(kFixtures, "R134A.FLD", {{"EOS", "FEQ"}, {"TCX", "TC1"}, {"ETA", "VS1"}});
    expectSameFluid(r134a, "R134A", true);
    EXPECT_STREQ(r134a.ShortName, "R134a");
    EXPECT_STREQ(r134a.EOSVariants, "FE2, FEQ, PRT");
    EXPECT_STREQ(r134a.Description, "Helmholtz free energy model (fundamental equation of state)");
    EXPECT_STREQ(r134a.EquationOfState.ModelName,
                 "Helmholtz equation of state for R-134a of Tillner-Roth and Baehr (1994).");
    EXPECT_NE(std::strstr(r134a.EquationOfState.LiteratureReference, "J. Phys. Chem. Ref. Data, 23(5):657-729"),
              nullptr);
    EXPECT_STREQ(r134a.EquationOfState.PrecisionComment, "Test fixture: header of the reference equation only.");
    // The limits of a model keep the units of the file, unlike the critical pressure of the
    // header, which is converted to Pa.
    EXPECT_EQ(r134a.EquationOfState.PressureMax, 70000.0);  // kPa, as in the file
    EXPECT_STREQ(r134a.IdealGasHeatCapacity.ModelName, "ideal-gas Helmholtz energy of Astina and Sato (2004).");
    EXPECT_STREQ(r134a.Viscosity.ModelName, "viscosity of Huber, Laesecke and Perkins (2003).");
    EXPECT_STREQ(r134a.ThermalConductivity.ModelName,
                 "thermal conductivity of McLinden, Klein and Perkins (2000).");
    EXPECT_STREQ(r134a.UNNumber, "3159");
    EXPECT_EQ(r134a.GWP, 1430);

    // The same file with Windows line ends.
    TempDir dir;
    std::string crlf;
    // Each line feed becomes a carriage return and a line feed; other characters are copied
    // unchanged.
    for (char c : readFile(kFixtures + "/R134A.FLD")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dir.writeFile("R134A.FLD", crlf);
    const VLEFluidInfoStruct windows =
        parse(dir.path(), "R134A.FLD", {{"EOS", "FEQ"}, {"TCX", "TC1"}, {"ETA", "VS1"}});
    // A byte comparison also covers what lies behind the terminators and in any padding, so both
    // parses must leave identical bytes there as well. One carriage return kept in a text would
    // show up.
    EXPECT_EQ(std::memcmp(&windows, &r134a, sizeof windows), 0);

    const VLEFluidInfoStruct co2 = parse(kFixtures, "CO2.FLD", {{"EOS", "FEQ"}, {"TCX", "TC1"}, {"ETA", "VS1"}});
    expectSameFluid(co2, "CO2", true);
    EXPECT_STREQ(co2.EOSVariants, "FEQ, FES");
    EXPECT_STREQ(co2.IdealGasHeatCapacity.ModelName, "ideal-gas heat capacity of Span and Wagner (1996).");
    EXPECT_EQ(co2.T_reference, -1);  // the reference line is not taken into the record

    // The built-in counterpart goes by the name R407CPPF, and the CAS number is left out of the
    // comparison.
    const VLEFluidInfoStruct r407c = parse(kFixtures, "R407C.PPF", {{"EOS", "FEQ"}});
    expectSameFluid(r407c, "R407CPPF", false);
    EXPECT_STREQ(r407c.Viscosity.ModelName, "");  // the fixture has no viscosity model
    EXPECT_STREQ(r407c.Description, "Helmholtz free energy model (fundamental equation of state)");
}

// Damaged fluid files never crash the parser (sanitizers) and never leave a
// text field unterminated.
TEST(FLDParser, FuzzedFilesNeverCrash) {
    const std::string seed = readFile(kFixtures + "/CO2.FLD");
    // The edits take a random number modulo the text length, so an empty seed would divide by
    // zero.
    ASSERT_FALSE(seed.empty());
    // Fragments the parser reacts to: line ends, comment and section marks, the end mark, text
    // continuation, a number too large for a double, and a byte outside ASCII.
    static const char* const pieces[] = {"\n", "\n\n", "!", "!pointer", "!tref", "?\\", "\\ ", "@END", "#EOS\n",
                                         "1e999", "-", "d", "\r", "\xb0", "   ", "!end", "?LITERATURE REFERENCE \\\n"};
    // The fixed seed lets a failing trial be repeated.
    std::mt19937 rng(78);
    TempDir dir;
    MessageCapture quiet;
    for (int trial = 0; trial < 200; ++trial) {
        // Each trial damages a fresh copy of the seed with one to six edits, so the damage does
        // not build up from trial to trial.
        std::string text = seed;
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % text.size();
            switch (rng() % 4) {
                // Any byte value can come up, zero included.
                case 0: text[at] = static_cast<char>(rng() % 256); break;
                // Removes up to 199 characters; erase stops at the end of the text by itself.
                case 1: text.erase(at, rng() % 200); break;
                case 2: text.insert(at, pieces[rng() % (sizeof pieces / sizeof *pieces)]); break;
                // A run of up to 1999 equal characters between '0' and 'z' (48 + 74 = 122), long
                // enough to overrun short text fields.
                default: text.insert(at, std::string(rng() % 2000, static_cast<char>('0' + rng() % 75)));
            }
            // Erasing can empty the text, and the next edit needs a length above zero for its
            // modulo.
            if (text.empty()) text = "x";
        }
        dir.writeFile("F.FLD", text);
        const VLEFluidInfoStruct info = parse(dir.path(), "F.FLD", {{"EOS", "FEQ"}});
        // A length below the field size means that the terminator lies inside the field.
        EXPECT_LT(std::strlen(info.ShortName), sizeof info.ShortName);
        EXPECT_LT(std::strlen(info.EquationOfState.LiteratureReference),
                  sizeof info.EquationOfState.LiteratureReference);
        // Damaged files may send messages; dropping them after each trial keeps them from piling
        // up.
        quiet.clear();
    }
}

}  // namespace

}  // namespace test_fld_parser
