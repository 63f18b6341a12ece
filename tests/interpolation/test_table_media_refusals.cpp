// Table media that end up without tables are not served: the registry keeps
// them (they are not built again) and answers every request with a message
// naming the medium and the reason; the option texts every table medium
// accepts, and the file names under which tables are saved and loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "interpolation/SplineFixture.h"
#include "support/MessageCapture.h"
#include "support/ReleasedLibrary.h"
#include "support/TempDir.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

using namespace zelmo_test;

namespace {

// A small R134A table of each medium (the source's critical pressure lies
// inside the range): name of the medium word and its options.
struct TableMedium {
    const char* create;
    const char* load;
    const char* options;
};
const TableMedium kMedia[] = {
    {"CREATESPLINE", "LOADSPLINE", "P=[1E5:6E6:12],H=[1E5:5E5:20],NSTEPSAT=30,MEDIUMNAME=VEDUR.R134A"},
    {"CREATELINEAR", "LOADLINEAR", "P=[1E5:6E6:12],H=[1E5:5E5:20],MEDIUMNAME=VEDUR.R134A"},
    {"CREATEBICUBICSPLINE", "LOADBICUBICSPLINE", "P=[1E5:6E6:12],H=[1E5:5E5:20],MEDIUMNAME=VEDUR.R134A"},
};

std::string named(const char* word, const std::string& options) {
    return std::string("INTERPOLATION.") + word + "(" + options + ")";
}

class TableMediaRefusals : public ::testing::Test {
protected:
    void SetUp() override {
        Gb_initialize();
        Gb_setDataPathCandidates({dir.path()});
    }
    ReleasedLibrary released;
    TempDir dir;
};

// Every way of asking for a medium without tables: isValid 0, no object, -1
// by name, each with one message that names the medium and holds the reason.
void expectRefused(const std::string& name, const std::string& reason) {
    SCOPED_TRACE(name);
    for (int request = 0; request < 2; ++request) {
        MessageCapture capture;
        int nc = -5;
        EXPECT_EQ(Vedur_VLEFluid_isValid(name.c_str(), &nc), 0);
        EXPECT_EQ(nc, 0);
        EXPECT_EQ(Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "test"), nullptr);
        EXPECT_EQ(Vedur_VLEFluidFunctions_temperature_phxi(1e6, 3e5, nullptr, name.c_str(), 1), -1);
        EXPECT_EQ(Vedur_VLEFluidFunctions_criticalPressure_xi(nullptr, name.c_str(), 1), -1);
        const std::string expected = "The medium \"" + name + "\" cannot be used: ";
        EXPECT_EQ(capture.count(expected), 4) << (capture.texts().empty() ? "" : capture.texts().back());
        for (const std::string& text : capture.texts()) {
            if (text.find(expected) != std::string::npos) {
                EXPECT_NE(text.find(reason), std::string::npos) << "message: " << text;
            }
        }
        // A failed medium is not built again: its own messages came once.
        if (request == 1) {
            EXPECT_EQ(capture.texts().size(), 4u);
        }
    }
}

TEST_F(TableMediaRefusals, MediaWithoutTablesAreNotServed) {
    dir.writeFile("TEXT.TXT", "not a table\n");
    const std::string folder = dir.path() + "/FOLDER";
    dir.writeFile("FOLDER/INSIDE", "");
    struct Case {
        std::string name, reason;
    } cases[] = {
        {"INTERPOLATION.CREATESPLINE()", "CREATESPLINE needs the options P=[pMin:pMax:n]"},
        {"INTERPOLATION.CREATESPLINE(P=[1E5:2E7:50],H=[5E4:8E5:100],MEDIUMNAME=VEDUR.R134A)",
         "CREATESPLINE needs the options"},
        {named("CREATESPLINE", "P=[1E5:2E7:99999999],H=[5E4:8E5:100],NSTEPSAT=300,MEDIUMNAME=VEDUR.R134A"),
         "number of steps = 99999999 > 10000"},
        {named("CREATESPLINE", "P=[1E5:NAN:50],H=[5E4:8E5:100],NSTEPSAT=300,MEDIUMNAME=VEDUR.R134A"),
         "low pressure = 100000 >= high pressure = 0"},
        {named("CREATELINEAR", "P=[1E5:NAN:50],H=[5E4:8E5:100],MEDIUMNAME=VEDUR.R134A"), "could not parse P=[1E5:NAN:50]"},
        {named("CREATELINEAR", "H=[5E4:8E5:100],MEDIUMNAME=VEDUR.R134A"), "The options P=[low:high:steps]"},
        {named("CREATEBICUBICSPLINE", "P=[1E5:6E6:12],H=[5E5:1E5:20],MEDIUMNAME=VEDUR.R134A"),
         "low enthalpy = 500000 >= high enthalpy = 100000"},
        // Generations that fail.
        {named("CREATESPLINE", "P=[1E5:6E6:12],H=[1E5:5E5:20],NSTEPSAT=30,MEDIUMNAME=VEDUR.NOSUCHFLUID"),
         "the source medium VEDUR.NOSUCHFLUID cannot be opened"},
        {named("CREATELINEAR", "P=[0:6E6:12],H=[4E5:6E5:20],MEDIUMNAME=VEDUR.R134A"),
         "don't enclose the critical point"},
        {named("CREATESPLINE", "P=[1E5:6E6:12],H=[4E5:6E5:20],NSTEPSAT=30,MEDIUMNAME=VEDUR.R134A"),
         "don't enclose the critical point"},
        // Files that are no tables, and medium words that only contain one.
        {named("LOADSPLINE", "FILENAME=TEXT.TXT"), "TEXT.TXT does not contain valid Spline data"},
        {named("LOADLINEAR", "FILENAME=TEXT.TXT"), "TEXT.TXT does not contain linear interpolation data"},
        {named("LOADBICUBICSPLINE", "FILENAME=TEXT.TXT"), "TEXT.TXT does not contain valid bicubic spline table data"},
        {named("LOADLINEAR", "FILENAME=\"" + folder + "\""), "does not contain linear interpolation data"},
        {named("LOADSPLINE", "FILENAME=\"" + folder + "\""), "does not contain valid Spline data"},
        {named("XCREATELINEAR", kMedia[1].options), "the medium word XCREATELINEAR is neither CREATELINEAR nor"},
        {named("MYCREATESPLINE", kMedia[0].options), "the medium word MYCREATESPLINE is neither CREATESPLINE nor"},
        {named("XLOADBICUBICSPLINE", "FILENAME=TEXT.TXT"), "is neither CREATEBICUBICSPLINE nor LOADBICUBICSPLINE"},
    };
    for (const Case& c : cases) expectRefused(c.name, c.reason);
}

// Every general option word, with every medium word, builds tables; a
// FILENAME saves under the name a load of the same text reads, with and
// without quotes.
TEST_F(TableMediaRefusals, GeneralOptionWordsAndFileNames) {
    const char* const words[] = {"COMPUTETRANSPORTPROPERTIES=FALSE", "INTERPOLATETRANSPORTPROPERTIES=TRUE",
                                 "INTERPOLATETRANSPORTPROPERTIES=FALSE", "COMPUTESURFACETENSION=FALSE",
                                 "SMOOTHDENSITY=TRUE", "DEACTIVATETWOPHASEREGION=TRUE", "VERBOSELEVEL=11",
                                 "SPEEDOFSOUNDMODEL=WOOD"};
    int medium = 0;
    for (const TableMedium& m : kMedia) {
        ++medium;
        // The tables of one medium are generated once and saved under two
        // names; every word is then tried on loads of them.
        const std::string quoted = "Quoted" + std::to_string(medium) + ".tab";
        const std::string plain = "PLAIN" + std::to_string(medium) + ".TAB";
        {
            MessageCapture capture;
            const std::string created = named(m.create, std::string(m.options) + ",FILENAME=\"" + quoted + "\"");
            void* object = Vedur_VLEFluid_createExternalObject(created.c_str(), 0, nullptr, 1, "test");
            ASSERT_NE(object, nullptr) << created << (capture.texts().empty() ? "" : capture.texts()[0]);
            Vedur_VLEFluid_destroyExternalObject(object);
            EXPECT_TRUE(Gb_FileExists((dir.path() + "/" + quoted).c_str())) << created;
            writeFileBytes(dir.path() + "/" + plain, readFileBytes(dir.path() + "/" + quoted));
        }
        for (const char* word : words) {
            for (const std::string& options :
                 {"FILENAME=\"" + quoted + "\"," + word, "FILENAME=" + plain + "," + word}) {
                const std::string name = named(m.load, options);
                MessageCapture capture;
                void* object = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "test");
                EXPECT_NE(object, nullptr) << name << ": " << (capture.texts().empty() ? "" : capture.texts()[0]);
                if (!object) continue;
                EXPECT_GT(Vedur_VLEFluidObjectFunctions_temperature_phxi(1e6, 4e5, nullptr, object), 200);
                Vedur_VLEFluid_destroyExternalObject(object);
            }
        }
    }
    // The words on a creating name: one generation per medium with all of them.
    for (const TableMedium& m : kMedia) {
        std::string options = m.options;
        for (const char* word : words)
            if (std::string(word) != "VERBOSELEVEL=11") options += std::string(",") + word;
        const std::string name = named(m.create, options);
        MessageCapture capture;
        int nc = 0;
        EXPECT_EQ(Vedur_VLEFluid_isValid(name.c_str(), &nc), 1) << name;
    }
}

}  // namespace
