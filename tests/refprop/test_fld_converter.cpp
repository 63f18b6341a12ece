// Fluid-file converter entry point and information record of a REFPROP
// solver, over the stand-in library and the fixture files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "RefpropMediaFixture.h"
#include "refprop/fld/FLDParser.h"

namespace test_fld_converter {

using namespace zelmo_test;

namespace {

// The source root comes from a compile-time macro, so the fixtures are found whatever the working
// directory of the test run.
const std::string kFixtures = std::string(ZELMO_SOURCE_DIR) + "/tests/refprop/fld";

// A file that cannot be opened gives an empty string, just as an empty file does. A comparison of
// two results therefore needs a separate check that one of them has content. Binary mode keeps the
// bytes exactly as written.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// True for a folder as well as for a file, since stat succeeds on both.
bool exists(const std::string& path) {
    struct stat s;
    return ::stat(path.c_str(), &s) == 0;
}

class FLDConverter : public RefpropMedia {
protected:
    // The base set-up comes first because the copies go into its folder. A fixture that cannot be
    // read would be copied as an empty file.
    void SetUp() override {
        RefpropMedia::SetUp();
        for (const char* file : {"R134A.FLD", "CO2.FLD", "R407C.PPF"})
            dir.writeFile(std::string("Refprop/") + file, readFile(kFixtures + "/" + file));
        resetCallbackFunctions(&callbacks);
    }
    std::string output(const std::string& name) const { return dir.path() + "/VLEFluid_" + name + ".json"; }
    // The document the parser makes of a fixture with the stand-in's models.
    std::string expected(const std::string& file, const std::string& name) {
        // The record is filled but dropped; just the JSON text is returned. The map has ten
        // entries, as many as the GETMODdll calls the tests count for one conversion.
        VLEFluidInfoStruct info = emptyVLEFluidInfoStruct();
        std::string json;
        parseFLD(file, {{"EOS", "FEQ"}, {"CP0", "NUL"}, {"TCX", "TC1"}, {"ETA", "VS1"}, {"MLT", "NUL"},
                        {"DL", "NUL"}, {"DV", "NUL"}, {"STN", "ST1"}, {"PS", "NUL"}, {"SBL", "NUL"}},
                 info, &json, name, folder(), &callbacks);
        return json;
    }
    CallbackFunctions callbacks;
};

TEST_F(FLDConverter, WritesTheParsersDocumentIntoTheDataPath) {
    void* object = create("REFPROP.R134A");
    ASSERT_NE(object, nullptr);
    RefpropSolver* solver = solverOf(object);
    // Taken after the object is created, so that calls made during construction do not enter the
    // difference.
    const int queries = lib->callCount("GETMODdll");
    solver->exportFLDToVedurFileFormat(false, "R134A", &callbacks);
    // With false the ten model queries still happen, but no file appears.
    EXPECT_EQ(lib->callCount("GETMODdll"), queries + 10);
    EXPECT_FALSE(exists(output("R134A")));

    const std::string json = expected("R134A.FLD", "R134A");
    // Without this check a missing output file, read as an empty string, would equal an empty
    // expected document.
    ASSERT_FALSE(json.empty());
    solver->exportFLDToVedurFileFormat(true, "R134A", &callbacks);
    EXPECT_EQ(readFile(output("R134A")), json);

    // A second conversion replaces the file; a name with blanks names the
    // file with them and the fluid without them.
    dir.writeFile("VLEFluid_R134A.json", std::string(100000, 'x'));
    // The file now holds 100000 characters of x. Had the write not cut the old content off, the
    // remaining x would follow the document and break the equality.
    solver->exportFLDToVedurFileFormat(true, "R134A", &callbacks);
    EXPECT_EQ(readFile(output("R134A")), json);
    solver->exportFLDToVedurFileFormat(true, "my fluid", &callbacks);
    const std::string spaced = readFile(output("my fluid"));
    EXPECT_EQ(spaced, expected("R134A.FLD", "my fluid"));
    EXPECT_NE(spaced.find("\"fluidName\": \"myfluid\""), std::string::npos);
    EXPECT_TRUE(capture.texts().empty());
}

TEST_F(FLDConverter, RefusesUnsafeNamesAndReportsFailedWrites) {
    void* object = create("REFPROP.R134A");
    ASSERT_NE(object, nullptr);
    RefpropSolver* solver = solverOf(object);
    // The names are empty, hold a path separator of either kind, or are the parent folder itself.
    // Clearing the capture in each pass makes the count of one apply to that name alone.
    for (const char* name : {"../x", "", "a/b", "a\\b", ".."}) {
        capture.clear();
        solver->exportFLDToVedurFileFormat(true, name, &callbacks);
        EXPECT_EQ(capture.count("is refused"), 1) << name;
    }
    EXPECT_FALSE(exists(dir.path() + "/../VLEFluid_x.json"));
    EXPECT_FALSE(exists(output("")));
    // A folder in the file's place cannot be opened for writing.
    dir.makeDir("VLEFluid_BLOCKED.json");
    capture.clear();
    solver->exportFLDToVedurFileFormat(true, "BLOCKED", &callbacks);
    EXPECT_EQ(capture.count("Could not write " + output("BLOCKED")), 1);
}

TEST_F(FLDConverter, MixturesAreNotConverted) {
    void* mixture = create("REFPROP.R134A|REFPROP.PROPANE", {0.5}, 2);
    ASSERT_NE(mixture, nullptr);
    RefpropSolver* solver = solverOf(mixture);
    const int queries = lib->callCount("GETMODdll");
    solver->exportFLDToVedurFileFormat(true, "MIX", &callbacks);
    // The ten queries are made for a mixture too, although no document follows.
    EXPECT_EQ(lib->callCount("GETMODdll"), queries + 10);
    EXPECT_FALSE(exists(output("MIX")));
    const VLEFluidInfoStruct info = solver->getVLEFluidInfoStruct(&callbacks);
    const VLEFluidInfoStruct empty = emptyVLEFluidInfoStruct();
    // The comparison covers the whole record byte for byte, including any padding between its
    // fields.
    EXPECT_EQ(std::memcmp(&info, &empty, sizeof info), 0);
    // Ten more calls: the information record asks for the models anew instead of reusing the
    // earlier answers.
    EXPECT_EQ(lib->callCount("GETMODdll"), queries + 20);
}

TEST_F(FLDConverter, InformationRecordIsTheParsers) {
    for (const char* medium : {"R134A.FLD", "R407C.PPF"}) {
        void* object = create(std::string("REFPROP.") + medium);
        ASSERT_NE(object, nullptr) << medium;
        RefpropSolver* solver = solverOf(object);
        VLEFluidInfoStruct parsed = emptyVLEFluidInfoStruct();
        // The null pointer asks for the record alone, without a JSON text.
        parseFLD(medium, {{"EOS", "FEQ"}, {"TCX", "TC1"}, {"ETA", "VS1"}, {"STN", "ST1"}}, parsed, nullptr, "",
                 folder(), &callbacks);
        const VLEFluidInfoStruct info = solver->getVLEFluidInfoStruct(&callbacks);
        EXPECT_EQ(std::memcmp(&info, &parsed, sizeof info), 0) << medium;
        // Two records left at their defaults would also compare equal, so the name and the
        // pressure show that the file was really read. A critical pressure of about 4059 kPa must
        // arrive as about 4.06e6 Pa; left in kPa it would fail the 1e6 bound.
        EXPECT_NE(std::strlen(info.ShortName), 0u) << medium;
        EXPECT_GT(info.CriticalPressureCalc, 1e6) << medium;  // Pa
        // The base class answer stays the default record.
        const VLEFluidInfoStruct base = static_cast<FluidSolver*>(solver)->getVLEFluidInfoStruct();
        const VLEFluidInfoStruct empty = emptyVLEFluidInfoStruct();
        EXPECT_EQ(std::memcmp(&base, &empty, sizeof base), 0) << medium;
    }
}

TEST_F(FLDConverter, ExportOptionWritesOnceAtConstruction) {
    void* object = create("REFPROP.R134A(EXPORTJSONFORMAT)");
    ASSERT_NE(object, nullptr);
    const std::string json = readFile(output("R134A"));
    // Without a NAME option the medium name serves as both file name and fluid name.
    EXPECT_EQ(json, expected("R134A.FLD", "R134A"));
    // The solver exists: a second object of the medium writes nothing.
    std::remove(output("R134A").c_str());
    ASSERT_NE(create("REFPROP.R134A(EXPORTJSONFORMAT)"), nullptr);
    EXPECT_FALSE(exists(output("R134A")));

    // NAME replaces the medium name in the output path and in the document, so no file named after
    // CO2 may appear.
    ASSERT_NE(create("REFPROP.CO2(EXPORTJSONFORMAT,NAME=CARBON)"), nullptr);
    EXPECT_EQ(readFile(output("CARBON")), expected("CO2.FLD", "CARBON"));
    EXPECT_FALSE(exists(output("CO2")));
}

}  // namespace

}  // namespace test_fld_converter
