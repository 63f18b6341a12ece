// Table media that end up without tables are not served: the registry keeps
// them (they are not built again) and answers every request with a message
// naming the medium and the reason; the option texts every table medium
// accepts, and the file names under which tables are saved and loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "base/InputCheck.h"
#include "framework/Globals.h"
#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/SplineFixture.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "interpolation/TableFileTailTesting.h"
#include "support/FileBytes.h"
#include "support/MessageCapture.h"
#include "support/ReleasedLibrary.h"
#include "support/TempDir.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_table_media_refusals {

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
         "could not parse P=[1E5:NAN:50]: the high pressure is not a finite decimal number"},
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
        // A folder named as the file is no table file (nor a pipe: see below).
        {named("LOADLINEAR", "FILENAME=\"" + folder + "\""), "is not a regular file (a folder, a pipe or a device)"},
        {named("LOADSPLINE", "FILENAME=\"" + folder + "\""), "is not a regular file (a folder, a pipe or a device)"},
        {named("XCREATELINEAR", kMedia[1].options), "the medium word XCREATELINEAR is neither CREATELINEAR nor"},
        {named("MYCREATESPLINE", kMedia[0].options), "the medium word MYCREATESPLINE is neither CREATESPLINE nor"},
        {named("XLOADBICUBICSPLINE", "FILENAME=TEXT.TXT"), "is neither CREATEBICUBICSPLINE nor LOADBICUBICSPLINE"},
    };
    for (const Case& c : cases) expectRefused(c.name, c.reason);
}

// The grid options of every creating word: values that are not finite
// decimal numbers, step counts that are not whole numbers, vectors without
// three values and tables beyond the memory limit are refused, each with a
// message saying which (before, the spline media read NAN and words as 0
// and cut 200.7 to 200, the linear and bicubic media cut it too, and a
// spline grid of 10000 x 10000 knots was allocated).
TEST_F(TableMediaRefusals, GridOptionsAreReadStrictly) {
    const std::string spline = ",NSTEPSAT=300,MEDIUMNAME=VEDUR.WATER", split = ",MEDIUMNAME=VEDUR.WATER";
    struct Case {
        const char* word;
        std::string options, reason;
    } cases[] = {
        {"CREATESPLINE", "P=[NAN:4E6:100],H=[5E4:4E6:200]" + spline, "the low pressure is not a finite decimal"},
        {"CREATESPLINE", "P=[-INF:4E6:100],H=[5E4:4E6:200]" + spline, "the low pressure is not a finite decimal"},
        {"CREATESPLINE", "P=[1E4:4E6:100],H=[NAN:6.5E5:200]" + spline, "the low enthalpy is not a finite decimal"},
        {"CREATESPLINE", "P=[1E4:NAN:100],H=[5E4:4E6:200]" + spline, "the high pressure is not a finite decimal"},
        {"CREATESPLINE", "P=[1E4:4E6:100],H=[5E4:4E6:200.7]" + spline, "the number of steps is not a whole number"},
        {"CREATESPLINE", "P=[1E4:4E6:ABC],H=[5E4:4E6:200]" + spline, "the number of steps is not a finite decimal"},
        {"CREATESPLINE", "P=[1E4:4E6],H=[5E4:4E6:200]" + spline, "the form is P=[low:high:steps]"},
        {"CREATESPLINE", "P=[1E4:4E6:100],H=[5E4:4E6:200],NSTEPSAT=300.5,MEDIUMNAME=VEDUR.WATER",
         "the number of saturation points is not a whole number"},
        {"CREATESPLINE", "P=[1E4:4E6:10000],H=[5E4:4E6:10000]" + spline, "more than the limit of 1024 MB"},
        {"CREATELINEAR", "P=[1E4:4E6:100],H=[5E4:4E6:200.7]" + split, "the number of steps is not a whole number"},
        {"CREATELINEAR", "P=[1E4:4E6:100],H=[-INF:4E6:200]" + split, "the low enthalpy is not a finite decimal"},
        {"CREATELINEAR", "P=[1E4:4E6:10000],H=[5E4:4E6:10000]" + split, "more than the limit of 1024 MB"},
        {"CREATEBICUBICSPLINE", "P=[1E4:4E6:100.5],H=[5E4:4E6:200]" + split,
         "the number of steps is not a whole number"},
        {"CREATEBICUBICSPLINE", "P=[1E4:4E6:100],H=[5E4:4E6:200],NSTEPSAT=A" + split,
         "the number of saturation points is not a finite decimal"},
        {"CREATEBICUBICSPLINE", "P=[1E4:4E6:2000],H=[5E4:4E6:2000]" + split, "more than the limit of 1024 MB"},
        // One reader for every kind, each refusal naming the option and its
        // value (1E300 was "1000000000 > 10000" or "1 < 5"; NAN made the
        // spline options incomplete; 1E9 saturation points blamed the
        // table's steps).
        {"CREATESPLINE", "P=[1E4:4E6:1E300],H=[5E4:4E6:200]" + spline,
         "number of steps = 1e+300 > 10000 in P=[1E4:4E6:1E300]"},
        {"CREATELINEAR", "P=[1E4:4E6:1E300],H=[5E4:4E6:200]" + split,
         "number of steps = 1e+300 > 10000 in P=[1E4:4E6:1E300]"},
        {"CREATEBICUBICSPLINE", "P=[1E4:4E6:100],H=[5E4:4E6:1E300]" + split,
         "number of steps = 1e+300 > 10000 in H=[5E4:4E6:1E300]"},
        {"CREATESPLINE", "P=[1E4:4E6:100],H=[5E4:4E6:200],NSTEPSAT=NAN,MEDIUMNAME=VEDUR.WATER",
         "could not parse NSTEPSAT=NAN: the number of saturation points is not a finite decimal number"},
        {"CREATESPLINE", "P=[1E5:2E7:50],H=[5E4:8E5:100],NSTEPSAT=1E9,MEDIUMNAME=VEDUR.WATER",
         "Number of saturation property steps is invalid (nStepSat=1000000000 in NSTEPSAT=1E9)"},
        {"CREATELINEAR", "P=[1E5:2E7:50],H=[5E4:8E5:100],NSTEPSAT=1E9" + split,
         "Number of saturation property steps is invalid (nStepSat=1000000000 in NSTEPSAT=1E9)"},
    };
    for (const Case& c : cases) expectRefused(named(c.word, c.options), c.reason);
}

// Step counts in exponent form are counts like any other in every kind
// (the linear and bicubic media read 1E1 as 1 and refused it).
TEST_F(TableMediaRefusals, StepCountsInExponentFormAreReadAlike) {
    for (const char* word : {"CREATESPLINE", "CREATELINEAR", "CREATEBICUBICSPLINE"}) {
        std::string options = "P=[1E5:3E6:1.2E1],H=[1.2E5:5.2E5:3E1],MEDIUMNAME=VEDUR.R134A";
        if (std::string(word) == "CREATESPLINE") options += ",NSTEPSAT=3E1";
        const std::string name = named(word, options);
        MessageCapture capture;
        int nc = 1;
        EXPECT_EQ(Vedur_VLEFluid_isValid(name.c_str(), &nc), 1)
            << name << ": " << (capture.texts().empty() ? "" : capture.texts()[0]);
    }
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

// A header field of a table file and the damage its reader must refuse:
// every bad value, or (for a requested range that nothing else repeats)
// only values that are not finite.
struct HeaderField {
    std::size_t offset;
    bool isDouble;
    bool onlyNonFinite;
    const char* name;
};

// A solver of the kind the loading word names, made from the file at path.
std::unique_ptr<Vedur::FluidSolver> solverOfFile(const char* word, const std::string& path) {
    const std::string options = "FILENAME=" + path;
    if (std::string(word) == "LOADSPLINE")
        return std::make_unique<Vedur::SplineInterpolationSolver>(word, "INTERPOLATION", options, 1, nullptr);
    if (std::string(word) == "LOADLINEAR")
        return std::make_unique<Vedur::LinearInterpolationSolver>(word, "INTERPOLATION", options, 1, nullptr);
    return std::make_unique<Vedur::BicubicSplineInterpolationSolver>(word, "INTERPOLATION", options, 1, nullptr);
}

// Loads the bytes as a file of the medium (word: the loading word) and
// answers whether the medium has tables; an accepted file must give finite
// values.
// The file as a version of this library before the block wrote it: the
// block cut off, and in a spline file the entry of iBubble of the last row,
// which announces the block, set back to an index (that of the row below).
std::vector<unsigned char> withoutBlock(const std::vector<unsigned char>& file, bool spline) {
    std::vector<unsigned char> older(file.begin(), file.begin() + static_cast<long>(fileTailStart(file)));
    if (spline) {
        std::int32_t P, N, fix;
        std::memcpy(&P, older.data() + 12, 4);
        std::memcpy(&N, older.data() + 92, 4);
        std::memcpy(&fix, older.data() + 112, 4);
        const std::size_t last = 116 + 16 * static_cast<std::size_t>(N) + (fix ? 4 : 0) + 4 +
                                 16 * static_cast<std::size_t>(N) + 4 * static_cast<std::size_t>(P - 1);
        std::memcpy(older.data() + last, older.data() + last - 4, 4);
    }
    return older;
}

bool loads(const std::string& dir, const char* word, const std::vector<unsigned char>& bytes, int n) {
    const std::string path = dir + "/damaged" + std::to_string(n);
    writeFileBytes(path, bytes);
    std::unique_ptr<Vedur::FluidSolver> solver = solverOfFile(word, path);
    if (solver->constructionFailed()) return false;
    auto* r = solver->ConstructProperties(1, 1);
    solver->prepareProperties(r);
    for (double p : {2e5, 1e6, 3e6})
        for (double h : {1.5e5, 2.5e5, 4e5}) {
            solver->setState_phxi(p, h, nullptr, r);
            EXPECT_TRUE(std::isfinite(r->T) && std::isfinite(r->d) && std::isfinite(r->s))
                << word << " accepted damaged file " << n << " at p=" << p << " h=" << h;
        }
    solver->DestroyProperties(r);
    return true;
}

}  // namespace

// Each header field of the three files damaged on its own: NaN, +-inf, 0,
// -1e300, a denormal number, and for counts and indices wrong values; every
// such file is refused with the reader's message, no tables.
TEST_F(TableMediaRefusals, DamagedHeaderFieldsAreRefused) {
    const HeaderField spline[] = {{4, true, false, "molar mass"},      {12, false, false, "pressure knots"},
                                  {16, false, false, "enthalpy knots"}, {20, true, true, "pMin"},
                                  {28, true, true, "hMin"},            {36, true, true, "pMax"},
                                  {44, true, true, "hMax"},            {52, true, false, "pCrit"},
                                  {60, false, false, "iPcrit"},        {68, true, false, "hKnotFirst"},
                                  {76, true, false, "hKnotLast"},      {84, true, false, "dh"},
                                  {92, false, false, "saturation knots"}, {96, true, false, "pKnotFirst"},
                                  {104, true, false, "pKnotLast"}};
    const HeaderField linear[] = {{4, true, false, "molar mass"}, {12, false, false, "pressure steps"},
                                  {20, true, false, "pMin"},      {28, true, false, "hMin"},
                                  {36, true, false, "pMax"},      {44, true, false, "hMax"},
                                  {52, true, false, "pCrit"},     {60, false, false, "critical row"},
                                  {64, false, false, "right columns"}, {68, false, false, "left columns"},
                                  {72, false, false, "rows"},     {76, true, true, "hcSource"}};
    const HeaderField bicubic[] = {{0, true, false, "molar mass"},  {8, true, false, "pCrit"},
                                   {16, false, false, "critical row"}, {20, false, false, "pressure steps"},
                                   {28, false, false, "right columns"}, {32, false, false, "left columns"},
                                   {36, false, false, "rows"},      {40, true, false, "pMin"},
                                   {48, true, false, "hMin"},       {56, true, false, "pMax"},
                                   {64, true, false, "hMax"},       {72, true, true, "hcSource"}};
    struct Medium {
        const TableMedium& medium;
        const HeaderField* fields;
        std::size_t count;
    } media[] = {{kMedia[0], spline, std::size(spline)},
                 {kMedia[1], linear, std::size(linear)},
                 {kMedia[2], bicubic, std::size(bicubic)}};
    const double inf = std::numeric_limits<double>::infinity();
    const double badDoubles[] = {std::nan(""), inf, -inf, 0.0, -1e300, 4.9e-324};
    int n = 0;
    for (const Medium& m : media) {
        const std::string created = named(m.medium.create, std::string(m.medium.options) + ",FILENAME=GOOD.TAB");
        int nc = 0;
        ASSERT_EQ(Vedur_VLEFluid_isValid(created.c_str(), &nc), 1) << created;
        const auto good = readFileBytes(dir.path() + "/GOOD.TAB");
        ASSERT_TRUE(loads(dir.path(), m.medium.load, good, n++)) << m.medium.load;
        for (std::size_t k = 0; k < m.count; ++k) {
            const HeaderField& f = m.fields[k];
            std::vector<std::vector<unsigned char>> damaged;
            if (f.isDouble) {
                for (double bad : badDoubles) {
                    if (f.onlyNonFinite && std::isfinite(bad)) continue;
                    damaged.push_back(good);
                    poke(damaged.back(), f.offset, bad);
                }
            } else {
                const std::int32_t value = peek<std::int32_t>(good, f.offset);
                for (std::int32_t bad : {value - 1, value + 1, 0, 1, 2, 3, -1, std::numeric_limits<std::int32_t>::max()}) {
                    if (bad == value) continue;
                    damaged.push_back(good);
                    poke(damaged.back(), f.offset, bad);
                }
            }
            for (const auto& bytes : damaged) {
                MessageCapture capture;
                EXPECT_FALSE(loads(dir.path(), m.medium.load, bytes, n++))
                    << m.medium.load << " " << f.name << " "
                    << (f.isDouble ? peek<double>(bytes, f.offset) : peek<std::int32_t>(bytes, f.offset));
                EXPECT_TRUE(capture.contains("does not contain")) << m.medium.load << " " << f.name;
            }
        }
    }
}

// Values of the medium at a few states of a solver made from the file.
std::vector<double> valuesOf(const std::string& dir, const char* word, const std::vector<unsigned char>& bytes) {
    const std::string path = dir + "/values.tab";
    writeFileBytes(path, bytes);
    std::unique_ptr<Vedur::FluidSolver> solver = solverOfFile(word, path);
    std::vector<double> values;
    if (solver->constructionFailed()) return values;
    auto* r = solver->ConstructProperties(1, 1);
    solver->prepareProperties(r);
    for (double p : {2e5, 1e6, 2.5e6})
        for (double h : {1.5e5, 2.5e5, 4e5, 4.3e5}) {
            solver->setState_phxi(p, h, nullptr, r);
            for (double v : {r->T, r->d, r->s, r->w, r->cp}) values.push_back(v);
        }
    solver->computeSaturationProperties_Txi(300, nullptr, r);
    for (double v : {r->p_bubble, r->h_bubble, r->h_dew}) values.push_back(v);
    values.push_back(solver->Tc_xi(nullptr, r));
    values.push_back(solver->dc_xi(nullptr, r));
    solver->DestroyProperties(r);
    return values;
}

// A file's block after the last table: a critical point that does not belong
// to the table (one that reaches the critical pressure, and one that ends
// below it), saturation lines that do not fit the table, a damaged tag, a
// file cut inside the block and a checksum that does not match are refused,
// each with the reader's message (before: any finite positive critical
// value was accepted and returned, the lines were taken with any finite
// values, and a damaged tag or a cut file was read as an older file).
TEST_F(TableMediaRefusals, DamagedFileTailsAreRefused) {
    const char* const below = "P=[1E5:3E6:12],H=[1E5:5E5:20]";
    int n = 0;
    for (const TableMedium& m : kMedia) {
        for (const bool reaches : {true, false}) {
            std::string options = m.options;
            if (!reaches) options.replace(0, options.find(",H="), std::string(below).substr(0, std::string(below).find(",H=")));
            const std::string created = named(m.create, options + ",FILENAME=TAIL.TAB");
            SCOPED_TRACE(created);
            int nc = 0;
            ASSERT_EQ(Vedur_VLEFluid_isValid(created.c_str(), &nc), 1);
            const auto good = readFileBytes(dir.path() + "/TAIL.TAB");
            const std::size_t tail = fileTailStart(good);
            ASSERT_LT(tail, good.size());
            FileTail parsed;
            ASSERT_TRUE(readFileTail(good, tail, &parsed));
            ASSERT_TRUE(loads(dir.path(), m.load, good, n++));
            // (The saturation lines over pressure: linear and bicubic.)
            const bool lines = std::string(m.load) != "LOADSPLINE";
            EXPECT_EQ(parsed.pressure.empty(), !lines);
            EXPECT_EQ(parsed.temperature.empty(), std::string(m.load) == "LOADSPLINE");
            const std::size_t critical = tail + 12;
            std::vector<std::pair<std::string, std::vector<unsigned char>>> damaged;
            const auto edited = [&](const std::string& what, std::size_t offset, double value) {
                auto bytes = good;
                poke(bytes, offset, value);
                damaged.emplace_back(what, rechecksummed(bytes));
            };
            edited("Tc 1e20", critical, 1e20);
            // (A table that ends below the critical pressure fixes its
            // critical temperature too: the spline tables by the spacing of
            // their saturation temperatures, the others by the temperature
            // that splits their inverse tables.)
            edited("Tc + 1 K", critical, parsed.critical[0] + 1);
            edited("Tc x 0.97", critical, parsed.critical[0] * 0.97);
            edited("pc doubled", critical + 8, 2 * parsed.critical[1]);
            edited("pc x 1.1", critical + 8, 1.1 * parsed.critical[1]);
            // Another fluid's tables with this block (the block's checks, not
            // its checksum, find it).
            {
                std::string other = options;
                other.replace(other.find("VEDUR.R134A"), 11, "VEDUR.R1234YF");
                ASSERT_EQ(Vedur_VLEFluid_isValid(named(m.create, other + ",FILENAME=OTHER.TAB").c_str(), &nc), 1);
                auto foreign = readFileBytes(dir.path() + "/OTHER.TAB");
                foreign.resize(fileTailStart(foreign));
                foreign.insert(foreign.end(), good.begin() + static_cast<long>(tail), good.end());
                damaged.emplace_back("R1234YF tables with R134A's block", rechecksummed(foreign));
            }
            // A spline file of this library announces its block: cut off,
            // it is no older file (a linear or bicubic file holds no such
            // word and loads as an older one).
            if (!lines) {
                damaged.emplace_back("cut before the block", std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(tail)));
                auto scaled = std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(tail));
                double value;
                std::memcpy(&value, scaled.data() + tail - 8, 8);
                poke(scaled, tail - 8, 1.5 * value);
                damaged.emplace_back("cut before the block, a body value x 1.5", scaled);
            }
            edited("dc 4.9e-324", critical + 16, 4.9e-324);
            edited("hc -1", critical + 24, -1);
            edited("sc 0", critical + 32, 0);
            edited("cp -1", critical + 40, -1);
            if (lines) {
                const std::size_t at = tail + 96, count = parsed.pressure.size();
                edited("first h' x 0.9", at + 8 * count, 0.9 * parsed.hBubble[0]);
                edited("h'' below h'", at + 16 * count + 8 * (count / 2), parsed.hBubble[count / 2] - 1);
                auto shifted = good;
                poke(shifted, tail + 92, static_cast<std::int32_t>(count - 1));
                damaged.emplace_back("count n - 1", rechecksummed(shifted));
            }
            if (!parsed.temperature.empty()) {
                const std::size_t curves = tail + 96 + 24 * parsed.pressure.size() + 4, count = parsed.temperature.size();
                edited("p(T) falls", curves + 8 * count + 8 * (count / 2), 0.5 * parsed.saturationPressure[count / 2]);
                edited("sigma below 0", curves + 16 * count + 8, -1e-3);
            }
            auto tag = good;
            tag[tail + 3] ^= 0x20;
            damaged.emplace_back("damaged tag", tag);
            for (std::size_t cut : {std::size_t(1), std::size_t(9), std::size_t(60), good.size() - tail - 4})
                damaged.emplace_back("cut " + std::to_string(cut), std::vector<unsigned char>(good.begin(), good.end() - static_cast<long>(cut)));
            auto sum = good;
            sum.back() ^= 1;
            damaged.emplace_back("checksum", sum);
            auto appended = good;
            appended.push_back(0);
            damaged.emplace_back("a byte after the block", appended);
            for (const auto& d : damaged) {
                MessageCapture capture;
                EXPECT_FALSE(loads(dir.path(), m.load, d.second, n++)) << d.first;
                EXPECT_TRUE(capture.contains("does not contain")) << d.first;
            }
        }
    }
}

// Random edits of a table file's bytes: a file the reader accepts gives the
// values of the intact file (before: about one in five damaged files was
// accepted with changed values). Files without the block (written before
// it existed) load as before, with a log line that they hold no checksum.
TEST_F(TableMediaRefusals, RandomlyEditedFilesAreRefusedOrUnchanged) {
    std::mt19937_64 random(118);
    int n = 0;
    for (const TableMedium& m : kMedia) {
        const std::string created = named(m.create, std::string(m.options) + ",FILENAME=EDITED.TAB");
        SCOPED_TRACE(created);
        int nc = 0;
        ASSERT_EQ(Vedur_VLEFluid_isValid(created.c_str(), &nc), 1);
        const auto good = readFileBytes(dir.path() + "/EDITED.TAB");
        const std::vector<double> intact = valuesOf(dir.path(), m.load, good);
        ASSERT_FALSE(intact.empty());
        std::uniform_int_distribution<std::size_t> at(0, good.size() - 1);
        std::uniform_int_distribution<int> edits(1, 3), byte(0, 255);
        int accepted = 0;
        for (int k = 0; k < 150; ++k) {
            auto bytes = good;
            for (int e = edits(random); e > 0; --e) bytes[at(random)] = static_cast<unsigned char>(byte(random));
            if (bytes == good) continue;
            MessageCapture capture;
            const std::vector<double> values = valuesOf(dir.path(), m.load, bytes);
            if (values.empty()) continue;
            ++accepted;
            EXPECT_EQ(values, intact) << "edit " << k;
        }
        EXPECT_EQ(accepted, 0);
        // Without the block: the tables as before, the critical point from
        // the tables, and the log line.
        const std::vector<unsigned char> older = withoutBlock(good, std::string(m.load) == "LOADSPLINE");
        const int previous = Gb_get_debug_level(0xff);
        {
            MessageCapture capture;
            Gb_set_debug_level(15);
            EXPECT_TRUE(loads(dir.path(), m.load, older, n++));
            EXPECT_TRUE(capture.contains("holds no checksum")) << m.load;
        }
        Gb_set_debug_level(previous);
    }
}

// Saturation calls with a pressure or temperature that is not a positive
// finite number, or that lies beyond the table's saturation states: one
// message and -1 in every output.
TEST_F(TableMediaRefusals, SaturationCallsRefuseImpossibleInputs) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const TableMedium& m : kMedia) {
        // The object's messages go to the sinks of its creation.
        MessageCapture capture;
        const std::string name = named(m.create, m.options);
        void* object = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "test");
        ASSERT_NE(object, nullptr) << name;
        auto* record = static_cast<Vedur::RefrigerantProperties*>(object);
        Vedur::FluidSolver* solver = record->vleFluidSolver();
        for (double bad : {std::nan(""), inf, -inf, 0.0, -1.0, -1e5}) {
            capture.clear();
            solver->computeSaturationProperties_pxi(bad, nullptr, record);
            EXPECT_EQ(capture.count("is not a positive finite number"), 1) << m.create << " p=" << bad;
            for (double v : {record->h_bubble, record->h_dew, record->T_bubble, record->T_dew, record->d_bubble,
                             record->d_dew, record->s_bubble, record->s_dew, record->p_bubble, record->p_dew})
                EXPECT_EQ(v, -1) << m.create << " p=" << bad;
            capture.clear();
            solver->computeSaturationProperties_Txi(bad, nullptr, record);
            EXPECT_EQ(capture.count("is not a positive finite number"), 1) << m.create << " T=" << bad;
            for (double v : {record->p_bubble, record->p_dew, record->h_bubble, record->T_dew})
                EXPECT_EQ(v, -1) << m.create << " T=" << bad;
            capture.clear();
            EXPECT_EQ(solver->h_bubble_pxi(bad, nullptr, record), -1);
            EXPECT_EQ(solver->T_dew_pxi(bad, nullptr, record), -1);
            EXPECT_EQ(solver->d_bubble_pxi(bad, nullptr, record), -1);
            EXPECT_EQ(capture.count("is not a positive finite number"), 3) << m.create << " p=" << bad;
        }
        // Beyond the lines (below the first saturation temperature or
        // pressure of the table, above its last pressure): no saturation
        // state, one message each (before: the nearest end, without a word).
        for (double T : {1.0, 100.0}) {
            capture.clear();
            solver->computeSaturationProperties_Txi(T, nullptr, record);
            EXPECT_EQ(record->p_bubble, -1) << m.create;
            EXPECT_EQ(record->h_dew, -1) << m.create;
            EXPECT_EQ(capture.count("lies outside the table's saturation states"), 1) << m.create << " T=" << T;
        }
        for (double p : {1.0, 5e4, 5e7, 1e8}) {
            capture.clear();
            solver->computeSaturationProperties_pxi(p, nullptr, record);
            EXPECT_EQ(record->h_bubble, -1) << m.create;
            EXPECT_EQ(record->T_dew, -1) << m.create;
            EXPECT_EQ(solver->T_dew_pxi(p, nullptr, record), -1) << m.create;
            EXPECT_EQ(capture.count("lies outside the table's saturation states"), 2) << m.create << " p=" << p;
        }
        Vedur_VLEFluid_destroyExternalObject(object);
    }
}

// A refusal beyond the table says a value that lies beyond the bounds it
// names, also a last-digit step beyond them (before: "The pressure 10000
// lies outside the table's saturation states (pressure from 10000 to
// 5e+07)").
TEST_F(TableMediaRefusals, RefusalsNameAValueBeyondTheirBounds) {
    // The numbers of a message after its words: value, low bound, high bound.
    struct Text {
        const char* value;  // the words before the value
        const char* low;    // the words before the low bound
    };
    const Text texts[] = {{"The pressure ", "(pressure from "}, {"The state at p=", "(p from "}};
    auto numberAfter = [](const std::string& text, const std::string& words, size_t* at) {
        *at = text.find(words, *at);
        if (*at == std::string::npos) return std::nan("");
        *at += words.size();
        return std::strtod(text.c_str() + *at, nullptr);
    };
    for (const TableMedium& m : kMedia) {
        SCOPED_TRACE(m.create);
        MessageCapture capture;
        const std::string name = named(m.create, m.options);
        void* object = Vedur_VLEFluid_createExternalObject(name.c_str(), 7, nullptr, 1, "test");
        ASSERT_NE(object, nullptr);
        // (The first pressure of every kind is 1e5 Pa; the last one of a
        // spline table, its last knot, may lie beyond 6e6 Pa.)
        for (double p : {std::nextafter(1e5, 0.0), std::nextafter(6e6, HUGE_VAL)}) {
            capture.clear();
            const double T = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, nullptr, object);
            const double Tph = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, 3e5, nullptr, object);
            if (p < 1e5) {
                EXPECT_EQ(T, -1);
                EXPECT_EQ(Tph, -1);
                EXPECT_EQ(capture.texts().size(), 2u);
            }
            for (const std::string& text : capture.texts()) {
                for (const Text& t : texts) {
                    size_t at = 0;
                    const double value = numberAfter(text, t.value, &at);
                    if (std::isnan(value)) continue;
                    const double low = numberAfter(text, t.low, &at);
                    const double high = numberAfter(text, " to ", &at);
                    EXPECT_TRUE(value < low || value > high) << text;
                }
            }
        }
        Vedur_VLEFluid_destroyExternalObject(object);
    }
}

// No kind takes the one-phase input pair (d, T): every call on an object
// says so with -1, within the table's range and beyond it, by one output or
// a block of them.
TEST_F(TableMediaRefusals, DensityTemperatureInputSaysWhatItCannotTake) {
    for (const TableMedium& m : kMedia) {
        SCOPED_TRACE(m.create);
        MessageCapture capture;
        const std::string name = named(m.create, m.options);
        void* object = Vedur_VLEFluid_createExternalObject(name.c_str(), 7, nullptr, 1, "test");
        ASSERT_NE(object, nullptr);
        struct Row {
            double d, T;
            int messages;
            const char* text;
        };
        // (Every call says why: before, only the first call on an object.)
        const char* const refusal = "The input pair (d, T) gives only two-phase states in table media";
        const Row rows[] = {
            {45, 320, 1, refusal}, {40, 330, 1, refusal}, {42, 325, 1, refusal},  {45, 1e300, 1, refusal},
            {45, 2e300, 1, refusal}, {1e300, 320, 1, refusal}, {1e-6, 320, 1, refusal},
        };
        for (const Row& row : rows) {
            capture.clear();
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_pressure_dTxi(row.d, row.T, nullptr, object), -1);
            EXPECT_EQ(static_cast<int>(capture.texts().size()), row.messages) << row.d << " " << row.T;
            if (row.messages) {
                EXPECT_EQ(capture.count(row.text), 1) << row.d << " " << row.T;
            }
        }
        // A block of outputs too.
        double block[3];
        for (int call = 0; call < 2; ++call) {
            capture.clear();
            Vedur_VLEFluid_properties_dTxi(20, 300, nullptr, object, &block[0], &block[1], &block[2]);
            EXPECT_EQ(block[0], -1);
            EXPECT_EQ(capture.count(refusal), 1);
        }
        Vedur_VLEFluid_destroyExternalObject(object);
    }
}

// Inputs that no state of the table has, and values no state can have, are
// refused at every call with a message, never answered (rows of the
// whole-catalogue sweep): a (p, T) whose only root is one of a cell's
// polynomial beyond the cell (before: h = 1.595e6 J/kg for 40.5 K under a
// warning); a (p, T) whose only root lies inside the filled dome of a
// fundamental form (SPH), whose slopes there give any temperature (before:
// the dew enthalpy for 739.8 K, silently); a two-phase speed of sound whose
// mixture gives no positive 1/w^2 (before: its floor 1e-5 m/s, silently).
TEST_F(TableMediaRefusals, StatesNoTableStateHasAreRefusedAtEveryCall) {
    using Reader = double (*)(double, double, const double*, void*);
    struct Row {
        const char* options;
        Reader read;
        double p, y;
    };
    const char* const ammonia = "P=[1.3809e+06:1.70388e+07:15],H=[326003:2.14746e+06:50],NSTEPSAT=115,"
                                "MEDIUMNAME=VEDUR.AMMONIA";
    const char* const propane = "P=[350648:4.25202e+06:13],H=[137007:829038:55],NSTEPSAT=150,MEDIUMNAME=VEDUR.PROPANE,"
                                "NOSTATELIMITATION,NOTWOPHASEREGIONFIX,SPH";
    const Row rows[] = {
        {ammonia, Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi, 14327307.593536995, 40.550126074325483},
        {propane, Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi, 1658956.3811759639, 739.78324548391618},
        {propane, Vedur_VLEFluidObjectFunctions_specificIsochoricHeatCapacity_pTxi, 1658956.3811759639,
         739.78324548391618},
        {propane, Vedur_VLEFluidObjectFunctions_speedOfSound_psxi, 350648.46411764814, 2306.0376561178045},
        {propane, Vedur_VLEFluidObjectFunctions_speedOfSound_phxi, 350648.46411764814, 543649.71060644626},
    };
    MessageCapture capture;
    for (const Row& row : rows) {
        const std::string name = named("CREATESPLINE", row.options);
        SCOPED_TRACE(name + " at " + std::to_string(row.p) + ", " + std::to_string(row.y));
        // (Each call on a fresh object: the object functions' reading of a
        // state the object holds already is the framework's.)
        for (int call = 0; call < 2; ++call) {
            void* object = Vedur_VLEFluid_createExternalObject(name.c_str(), 7, nullptr, 1, "test");
            ASSERT_NE(object, nullptr);
            capture.clear();
            EXPECT_EQ(row.read(row.p, row.y, nullptr, object), -1);
            EXPECT_EQ(capture.texts().size(), 1u);
            Vedur_VLEFluid_destroyExternalObject(object);
        }
    }
}

// Saturation at a density comes from the table's own saturation lines: the
// saturated density of the temperature found is the density given (dew line
// up to the critical density, bubble line above), whatever the object was
// asked before, without a message; a density no saturated state of the
// table has is refused with one message and -1 (before: the search started
// from the record's previous bubble temperature, probed -0.9 K after a
// refusal and answered under that error, or gave another temperature).
TEST_F(TableMediaRefusals, SaturationAtADensityFollowsTheTablesOwnLines) {
    MessageCapture capture;
    for (const TableMedium& m : kMedia) {
        const std::string name = named(m.create, m.options);
        SCOPED_TRACE(name);
        void* object = Vedur_VLEFluid_createExternalObject(name.c_str(), 7, nullptr, 1, "test");
        ASSERT_NE(object, nullptr);
        double o[10];
        const auto block = [&](double d) {
            Vedur_VLEFluid_saturationProperties_dxi(d, nullptr, object, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5],
                                                    &o[6], &o[7], &o[8], &o[9]);
        };
        for (double T : {260.0, 300.0, 340.0}) {
            for (bool dew : {true, false}) {
                const double d = dew ? Vedur_VLEFluidObjectFunctions_dewDensity_Txi(T, nullptr, object)
                                     : Vedur_VLEFluidObjectFunctions_bubbleDensity_Txi(T, nullptr, object);
                // After a refused density.
                capture.clear();
                block(1e5);
                EXPECT_EQ(o[4], -1);
                EXPECT_EQ(o[9], -1);
                EXPECT_EQ(capture.texts().size(), 1u);
                capture.clear();
                block(d);
                for (const std::string& text : capture.texts()) ADD_FAILURE() << "message: " << text;
                EXPECT_NEAR(o[4], T, 1e-6) << (dew ? "dew " : "bubble ") << d;
                EXPECT_EQ(o[4], o[9]);
                EXPECT_NEAR(dew ? o[5] : o[0], d, 1e-9 * d);
            }
        }
        Vedur_VLEFluid_destroyExternalObject(object);
    }
}

// A state given by (T, h) or (T, s) is found among the table's own
// pressures: the state of a (p, h) of the table, read back by its T and s
// and (vapour and supercritical states: a compressed liquid's h may lie
// between the saturation enthalpies of its T, which makes it two-phase) by
// its T and h, is that state (p within 1e-9, d and s or h likewise),
// without a message and the same bits after earlier calls; a temperature
// above the critical one of a table ending below the critical pressure
// included. A (T, h) no state of the table has is refused with one error
// and -1 in every output. (Before, the search started from the object's
// previous pressure and probed pressures outside the table: a linear CO2
// table answered p = 583447.5 Pa, d = s = -1 under errors for a state inside
// its grid, and a spline table ending below the critical pressure gave its
// values under the error of a saturation probe.)
TEST_F(TableMediaRefusals, TemperatureInputsFindTheTablesOwnPressure) {
    struct Row {
        const char* word;
        const char* options;
        double p, h;
        bool liquid;
    };
    const Row rows[] = {
        {"CREATELINEAR", "P=[648275:7.37877e+06:8],H=[-83873.4:640753:42],NSTEPSAT=267,MEDIUMNAME=VEDUR.CO2",
         3417426.658747809, 640749.14336238964, false},
        {"CREATELINEAR", "P=[648275:7.37877e+06:8],H=[-83873.4:640753:42],NSTEPSAT=267,MEDIUMNAME=VEDUR.CO2",
         5.0e6, -2.0e4, true},
        {"CREATESPLINE", "P=[132337:4.05725e+06:28],H=[46101.6:540796:34],NSTEPSAT=27,MEDIUMNAME=VEDUR.R134A",
         429268.86790484888, 527170.80504727329, false},  // above the critical temperature
        {"CREATESPLINE", "P=[132337:4.05725e+06:28],H=[46101.6:540796:34],NSTEPSAT=27,MEDIUMNAME=VEDUR.R134A",
         2.0e6, 2.2e5, true},
        {"CREATEBICUBICSPLINE", kMedia[2].options, 3.0e5, 4.5e5, false},
        {"CREATEBICUBICSPLINE", kMedia[2].options, 5.0e6, 4.8e5, false},  // supercritical
        {"CREATEBICUBICSPLINE", kMedia[2].options, 3.0e6, 1.5e5, true},
    };
    MessageCapture capture;
    for (const Row& row : rows) {
        const std::string name = named(row.word, row.options);
        SCOPED_TRACE(name + " at p " + std::to_string(row.p) + ", h " + std::to_string(row.h));
        void* object = Vedur_VLEFluid_createExternalObject(name.c_str(), 7, nullptr, 1, "test");
        ASSERT_NE(object, nullptr);
        double d0, s0, T0;
        Vedur_VLEFluid_properties_phxi(row.p, row.h, nullptr, object, &d0, &s0, &T0);
        ASSERT_GT(d0, 0);
        const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(row.p, row.h, nullptr, object);
        ASSERT_FALSE(q > 0 && q < 1) << "a one-phase state";
        Vedur_VLEFluid_destroyExternalObject(object);
        std::vector<double> fresh;
        for (int history = 0; history < 2; ++history) {
            object = Vedur_VLEFluid_createExternalObject(name.c_str(), 7, nullptr, 1, "test");
            if (history) {
                double a, b, c;
                Vedur_VLEFluid_properties_phxi(1.01 * row.p, 0.98 * row.h, nullptr, object, &a, &b, &c);
                Vedur_VLEFluid_properties_Thxi(0.9 * T0, row.h, nullptr, object, &a, &b, &c);
            }
            capture.clear();
            double d, p, s, dS, hS, pS;
            if (row.liquid) {
                d = d0, p = row.p, s = s0;
            } else {
                Vedur_VLEFluid_properties_Thxi(T0, row.h, nullptr, object, &d, &p, &s);
            }
            Vedur_VLEFluid_properties_Tsxi(T0, s0, nullptr, object, &dS, &hS, &pS);
            for (const std::string& text : capture.texts()) ADD_FAILURE() << "message: " << text;
            EXPECT_NEAR(p, row.p, 1e-9 * row.p);
            EXPECT_NEAR(d, d0, 1e-8 * d0);
            EXPECT_NEAR(s, s0, 1e-9 * std::fabs(s0) + 1e-9);
            // (A liquid's entropy changes little with pressure at fixed T.)
            EXPECT_NEAR(pS, row.p, (row.liquid ? 1e-8 : 1e-9) * row.p);
            EXPECT_NEAR(hS, row.h, 1e-9 * std::fabs(row.h) + 1e-6);
            EXPECT_NEAR(dS, d0, 1e-8 * d0);
            const std::vector<double> answers{d, p, s, dS, hS, pS};
            if (!history)
                fresh = answers;
            else
                EXPECT_EQ(std::memcmp(fresh.data(), answers.data(), sizeof(double) * answers.size()), 0);
            // Beyond the table: one error, -1 in every output.
            capture.clear();
            Vedur_VLEFluid_properties_Thxi(T0, row.h + 1e7, nullptr, object, &d, &p, &s);
            EXPECT_EQ(d, -1);
            EXPECT_EQ(p, -1);
            EXPECT_EQ(s, -1);
            ASSERT_EQ(capture.texts().size(), 1u);
            EXPECT_NE(capture.texts()[0].find("Vedur-Error"), std::string::npos) << capture.texts()[0];
            Vedur_VLEFluid_destroyExternalObject(object);
        }
    }
}

// Saturation at a density no saturated state of the table has: -1 in every
// output, the saturated densities too, with one error, on a fresh object
// and after a saturation state the table gave (before, the density given
// came back as the dew or bubble density under the error).
TEST_F(TableMediaRefusals, RefusedSaturationAtADensityGivesNoDensity) {
    MessageCapture capture;
    for (const TableMedium& medium : kMedia) {
        const std::string name = named(medium.create, medium.options);
        SCOPED_TRACE(name);
        void* object = Vedur_VLEFluid_createExternalObject(name.c_str(), 7, nullptr, 1, "test");
        ASSERT_NE(object, nullptr);
        for (const double d : {1e-300, 0.01, 1e5, 20.0}) {
            SCOPED_TRACE("d " + std::to_string(d));
            double o[10];
            capture.clear();
            Vedur_VLEFluid_saturationProperties_dxi(d, nullptr, object, o, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6,
                                                    o + 7, o + 8, o + 9);
            if (d == 20.0) {
                // (A dew density of the table: the state the next rows follow.)
                EXPECT_TRUE(capture.texts().empty());
                EXPECT_EQ(o[5], 20.0);
                continue;
            }
            for (int k = 0; k < 10; ++k) EXPECT_EQ(o[k], -1) << "output " << k;
            ASSERT_EQ(capture.texts().size(), 1u);
            EXPECT_NE(capture.texts()[0].find("Vedur-Error"), std::string::npos) << capture.texts()[0];
        }
        double o[10];
        capture.clear();
        Vedur_VLEFluid_saturationProperties_dxi(0.01, nullptr, object, o, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6,
                                                o + 7, o + 8, o + 9);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(o[k], -1) << "output " << k << " after a saturation state";
        EXPECT_EQ(capture.texts().size(), 1u);
        Vedur_VLEFluid_destroyExternalObject(object);
    }
}

}  // namespace test_table_media_refusals
