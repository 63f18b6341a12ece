// The bicubic table medium on test-written files: the registry test and the
// constructor's options, the file layout, save/load round trips, damaged
// files, and the evaluation against tables the cells reproduce exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "framework/Globals.h"
#include "framework/Messages.h"
#include "interpolation/BicubicFixture.h"
#include "interpolation/TableFileTailTesting.h"
#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/LinearFixture.h"
#include "interpolation/SplitTableTesting.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_bicubic_solver {

using namespace zelmo_test;
using Vedur::BicubicSplineInterpolationSolver;
using Vedur::RefrigerantProperties;

namespace {

// The part of the refusal text that stays the same whichever path is loaded. The damage tests
// expect it exactly once per refused load, and the random-damage loop takes its absence as proof
// that the tables were loaded.
const char* const kRefused = "does not contain valid bicubic spline table data! File was not loaded!";

// The word picks what the constructor does with the options. Tests that want a solver without
// tables pass LOADBICUBICSPLINE with a file that does not exist, NONE.BCS, and then call loadData
// with a full path, so that the load under test runs separately from the constructor's own.
std::unique_ptr<BicubicSplineInterpolationSolver> make(const std::string& word, const std::string& options) {
    return std::make_unique<BicubicSplineInterpolationSolver>(word, "INTERPOLATION", options, 1, nullptr);
}

// Asks the registry test without constructing a solver, so its answer can be compared with what
// the constructor does with the same options. The two may disagree, as the case table below shows.
bool applicable(const std::string& library, const std::string& medium, const std::string& options, int n = 1) {
    return solverApplicable<BicubicSplineInterpolationSolver>(library, medium, options, n);
}

// Data path set to a folder for the life of the object.
class DataPath {
public:
    // The comma expression runs Gb_initialize before the candidates are read. Initialization sets
    // the standard paths, so if it came later it would replace the test's folder, and the value
    // kept for restoring would not be the real previous one.
    explicit DataPath(const std::string& folder) : previous_((Gb_initialize(), Gb_getDataPathCandidates())) {
        Gb_setDataPathCandidates({folder});
    }
    // Puts the earlier candidates back even when an assertion leaves the test early; tests in the
    // same process would otherwise go on looking in a deleted temporary folder.
    ~DataPath() { Gb_setDataPathCandidates(previous_); }

private:
    std::vector<std::string> previous_;
};

// A solver loaded from the fixture, with one record of its own.
struct Loaded {
    // Writes the fixture to the temporary folder, then loads it by its full path. That second load
    // makes the tables independent of the current data path, which this struct does not set. The
    // record is constructed and prepared last, because prepareProperties takes its constants from
    // the loaded tables.
    explicit Loaded(const BicubicFixture& f = BicubicFixture()) : fixture(f) {
        fixture.write(dir.path() + "/T.BCS");
        solver = make("LOADBICUBICSPLINE", "FILENAME=T.BCS");
        solver->loadData(dir.path() + "/T.BCS");
        record = solver->ConstructProperties(1, 1);
        solver->prepareProperties(record);
    }
    // The destructor body runs before the members are destroyed, so the solver is still alive when
    // it takes its record back.
    ~Loaded() { solver->DestroyProperties(record); }
    TempDir dir;
    // A copy of the caller's fixture. The tests read their expected values from it, so it has to
    // stay equal to what was written to T.BCS.
    BicubicFixture fixture;
    std::unique_ptr<BicubicSplineInterpolationSolver> solver;
    RefrigerantProperties* record = nullptr;
};

::testing::AssertionResult close(double actual, double expected, double relative = 1e-9) {
    // The tolerance scales with the expected value: for 500 and 1e-9 the values may differ by
    // 5e-7. The floor of 1e-300 keeps the bound above zero when 0 is expected, which then amounts
    // to demanding equality. A NaN on either side makes the comparison false and so fails.
    if (std::fabs(actual - expected) <= relative * std::max(std::fabs(expected), 1e-300))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " != " << expected;
}

}  // namespace

// ---------------------------------------------------------------- registry test and options

TEST(BicubicSolver, RegistryTestAndConstructorCases) {
    // One valid file lies in the data path, and every case is put to the registry test. Cases the
    // constructor helper can express are then also constructed, to see whether tables really
    // result.
    TempDir dir;
    DataPath path(dir.path());
    BicubicFixture f;
    f.write(dir.path() + "/TAB.BCS");
    struct Case {
        std::string library, medium, options;
        int n;
        // The two answers are independent. A bare TAB.BCS is accepted but gives no tables. With
        // ID=3 in front the test cuts off the nine characters "ID=3,FILE", looks for
        // "NAME=TAB.BCS" and refuses, while the constructor parses the options and loads.
        bool accepted, tables;
        const char* message;  // null: none from the test
    } cases[] = {
        {"INTERPOLATION", "LOADBICUBICSPLINE", "FILENAME=TAB.BCS", 1, true, true, nullptr},
        {"INTERPOLATION", "LOADBICUBICSPLINE", "FILENAME=TAB.BCS,ID=3", 1, true, true, nullptr},
        // The test puts FILENAME= in front of its own copy; the parser refuses the bare name.
        {"INTERPOLATION", "LOADBICUBICSPLINE", "TAB.BCS", 1, true, false, nullptr},
        // The name is taken after the ninth character of the option text
        // (the constructor alone would parse the options and load the file).
        {"INTERPOLATION", "LOADBICUBICSPLINE", "ID=3,FILENAME=TAB.BCS", 1, false, true, "not found.\n\n"},
        // A quoted name names the file without its quotes, as when saving.
        {"INTERPOLATION", "LOADBICUBICSPLINE", "FILENAME=\"TAB.BCS\"", 1, true, true, nullptr},
        // No name: the data path itself followed by "/" is not a file.
        {"INTERPOLATION", "LOADBICUBICSPLINE", "", 1, false, false, "not found.\n\n"},
        {"INTERPOLATION", "LOADBICUBICSPLINE", "FILENAME=NONE.BCS", 1, false, false, "NONE.BCS not found.\n\n"},
        {"INTERPOLATION", "XCREATEBICUBICSPLINE", "", 1, true, false, nullptr},
        {"INTERPOLATION", "XLOADBICUBICSPLINE", "FILENAME=TAB.BCS", 1, true, false, nullptr},
        {"INTERPOLATION", "CREATEBICUBICSPLINE", "MEDIUMNAME=VEDUR.WATER", 2, false, false, nullptr},
        {"INTERPOLATIONS", "CREATEBICUBICSPLINE", "", 1, false, false, nullptr},
        {"INTERPOLATION", "CREATELINEAR", "", 1, false, false, nullptr},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a message from one case, or from constructing its
        // solver, is not counted in the next.
        MessageCapture capture;
        EXPECT_EQ(applicable(c.library, c.medium, c.options, c.n), c.accepted) << c.medium << " " << c.options;
        if (c.message) {
            EXPECT_EQ(capture.count(c.message), 1) << c.options;
        } else {
            // Silence is part of the contract: a medium that belongs to another solver, or an
            // accepted one, must not leave messages behind merely because the registry asked.
            EXPECT_TRUE(capture.texts().empty()) << c.options;
        }
        // make passes the library INTERPOLATION and the count 1 whatever the case says, so a case
        // that differs in either would be constructed as something else. Such cases end after the
        // registry test.
        if (c.n != 1 || c.library != "INTERPOLATION") continue;
        auto solver = make(c.medium, c.options);
        EXPECT_EQ(solver->hasTables(), c.tables) << c.medium << " " << c.options;
        // The solver's own record, used without a prepareProperties call here: the constructor
        // must already have filled its molar mass when it loaded tables.
        RefrigerantProperties* r = solver->defaultProperties;
        if (!c.tables) {
            // Every member starts at 0; without tables the accessors say -1.
            EXPECT_EQ(solver->pc_xi(nullptr, r), 0);
            EXPECT_EQ(r->M, 0);
            for (double v : {solver->Tc_xi(nullptr, r), solver->dc_xi(nullptr, r), solver->hc_xi(nullptr, r),
                             solver->sc_xi(nullptr, r), solver->cpc_xi(nullptr, r), solver->betac_xi(nullptr, r),
                             solver->kappac_xi(nullptr, r), solver->lambdac_xi(nullptr, r),
                             solver->etac_xi(nullptr, r), solver->sigmac_xi(nullptr, r),
                             solver->T_bubble_pxi(1e6, nullptr, r), solver->h_dew_pxi(1e6, nullptr, r),
                             solver->sigma_dew_pxi(1e6, nullptr, r), solver->s_LEnd_p(1e6)})
                EXPECT_EQ(v, -1) << c.medium << " " << c.options;
        } else {
            // Exact equality is meant: both numbers are expected to come through the file
            // unchanged, without interpolation.
            EXPECT_EQ(solver->pc_xi(nullptr, r), f.pCrit());
            EXPECT_EQ(r->M, f.molarMass);
        }
    }
    // Without any data path the loading form is refused silently.
    Gb_setDataPathCandidates({dir.path() + "/no such folder"});
    // The temporary folder still holds TAB.BCS, but the only candidate path is now a folder that
    // does not exist. Unlike a missing file in a valid folder, which reports "not found", this
    // refusal must give no message.
    MessageCapture capture;
    EXPECT_FALSE(applicable("INTERPOLATION", "LOADBICUBICSPLINE", "FILENAME=TAB.BCS"));
    EXPECT_TRUE(capture.texts().empty());
}

// Covers ranges that are absent, reversed, or do not enclose the dome or the critical point, and a
// source medium that cannot be found. Each must end in a solver without tables.
TEST(BicubicSolver, CreateRefusesMissingOrReversedRanges) {
    struct Case {
        std::string options;
        // Null leaves the wording unchecked; the case then only requires that no tables result.
        // Where text is given, it must appear exactly once, so one cause may not be reported
        // twice.
        const char* message;
    } cases[] = {
        {"MEDIUMNAME=VEDUR.WATER", "The options P=[low:high:steps] and H=[low:high:steps] are needed to create a "
                                   "bicubic spline interpolation table.\n"},
        {"P=[1E5:1E7:10],MEDIUMNAME=VEDUR.WATER", "are needed to create a bicubic spline interpolation table.\n"},
        {"H=[5E4:3.4E6:30],MEDIUMNAME=VEDUR.WATER", "are needed to create a bicubic spline interpolation table.\n"},
        {"P=[1E7:1E5:10],H=[5E4:3.4E6:30],MEDIUMNAME=VEDUR.WATER", "low pressure = 1e+07 >= high pressure = 100000\n"},
        {"P=[1E5:1E7:10],H=[3.4E6:5E4:30],MEDIUMNAME=VEDUR.WATER", "low enthalpy = 3.4e+06 >= high enthalpy = 50000\n"},
        // pMin is raised to the triple-point pressure, where the dome reaches
        // below hMin + 3 steps (h' is 29 kJ/kg at 1 kPa).
        {"P=[0:1E7:10],H=[5E4:3.4E6:30],MEDIUMNAME=VEDUR.WATER", "don't enclose the two phase region at the lowest"},
        {"P=[1:5E7:100],H=[5E4:4E6:200],MEDIUMNAME=VEDUR.WATER", "don't enclose the two phase region at the lowest"},
        {"P=[1E3:5E7:100],H=[5E4:4E6:200],MEDIUMNAME=VEDUR.WATER", "don't enclose the two phase region at the lowest"},
        {"P=[-1E5:1E7:10],H=[5E4:3.4E6:30],MEDIUMNAME=VEDUR.WATER", nullptr},
        // The critical enthalpy of water (about 2.09e6 J/kg) outside the range.
        {"P=[1E5:1E7:10],H=[5E4:2E6:30],MEDIUMNAME=VEDUR.WATER", "don't enclose the critical point"},
        {"P=[1E5:1E7:10],H=[2.2E6:3.4E6:30],MEDIUMNAME=VEDUR.WATER", "don't enclose the critical point"},
        {"P=[1E5:1E7:10],H=[5E4:3.4E6:30],MEDIUMNAME=NOSUCH.MEDIUM", nullptr},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        auto solver = make("CREATEBICUBICSPLINE", c.options);
        EXPECT_FALSE(solver->hasTables()) << c.options;
        // A refusal must not leave half-built data: the table pointer is null and the row
        // pressures are empty, as in a solver that never tried. Code that looks only at one of
        // these members would otherwise take the solver for a filled one.
        EXPECT_FALSE(solver->leftT) << c.options;
        EXPECT_TRUE(solver->rowPressure.empty()) << c.options;
        // The record argument is null here, so the 0 has to come from the solver itself.
        EXPECT_EQ(solver->pc_xi(nullptr, nullptr), 0);
        if (c.message) {
            EXPECT_EQ(capture.count(c.message), 1) << c.options;
        }
    }
}

// Refuses one-phase (d, T) states. Two calls with different values must give two messages, so the
// report is not limited to the first occurrence, and each names the function called.
TEST(BicubicSolver, DensityTemperatureInputIsRefusedAtEveryCall) {
    Loaded t;
    RefrigerantProperties* r = t.solver->ConstructProperties(2, 1);
    // Started after loading, so that only messages of the two calls below are counted.
    MessageCapture capture;
    t.solver->compute1PProperties_dTxi(500, 400, nullptr, r);
    t.solver->compute1PProperties_dTxi(600, 410, nullptr, r);
    EXPECT_EQ(capture.count("The input pair (d, T) gives only two-phase states in table media (spline, linear and bicubic tables); for this one-phase state give (p, h), (p, s), (p, T) or (p, d).\n"), 2);
    EXPECT_EQ(capture.count("BicubicSplineInterpolationSolver::compute1PProperties_dTxi"), 2);
    // Both inputs are overwritten with the mark -1. This differs from a failed (p, T) call, which
    // keeps the given temperature in the record.
    EXPECT_EQ(r->d, -1);
    EXPECT_EQ(r->T, -1);
    t.solver->DestroyProperties(r);
}

// ---------------------------------------------------------------- the file

TEST(BicubicDataFile, LayoutAndBitExactRoundTrip) {
    // The saved file is compared with the bytes the fixture wrote: the old content must come back
    // bit for bit, followed by a tail that saving adds. A second load and save must then change
    // nothing.
    Loaded t;
    const BicubicFixture& f = t.fixture;
    ASSERT_TRUE(t.solver->hasTables());
    const std::vector<unsigned char> original = f.bytes();
    t.solver->saveData(t.dir.path() + "/b.bcs");
    const auto b = readBytes(t.dir.path() + "/b.bcs");
    // The tables as read, then the critical point of the critical row and
    // the saturation lines through the rows up to it (the file had neither).
    FileTail tail;
    // Splits the saved bytes into the original part and the tail, and fills the tail for the
    // checks below. It is asserted because those checks would mean nothing on an unfilled tail.
    ASSERT_TRUE(savedWithTail(b, original, &tail));
    // The critical point in the tail is taken from column 0 of the right tables at the critical
    // row, hence the dew enthalpy for both its temperature and its enthalpy.
    EXPECT_EQ(tail.critical[0], f.T(true, f.pCrit(), f.hDew));
    EXPECT_EQ(tail.critical[1], f.pCrit());
    EXPECT_EQ(tail.critical[3], f.hDew);
    // Rows 0 up to and including the critical row: with the fixture's critical row 5 that makes 6
    // points on each saturation line.
    ASSERT_EQ(tail.pressure.size(), static_cast<size_t>(f.criticalRow) + 1);
    for (int i = 0; i <= f.criticalRow; ++i) {
        EXPECT_EQ(tail.pressure[static_cast<size_t>(i)], f.rowPressure(i));
        EXPECT_EQ(tail.hBubble[static_cast<size_t>(i)], f.hBubble);
        EXPECT_EQ(tail.hDew[static_cast<size_t>(i)], f.hDew);
    }
    // This solver reads a file that already has the tail. Saving it again must give the same
    // bytes, which shows that the tail is read back and not appended a second time or computed
    // anew with other rounding.
    auto c = make("LOADBICUBICSPLINE", "FILENAME=NONE.BCS");
    c->loadData(t.dir.path() + "/b.bcs");
    c->saveData(t.dir.path() + "/c.bcs");
    EXPECT_EQ(readBytes(t.dir.path() + "/c.bcs"), b);
    // Header of 80 bytes: the body begins with leftEnthalpyStep.
    const int N = f.P + 1;
    // Fixed offsets guard the layout against a change that saving and loading would both follow.
    // With N = 7 rows, four arrays of 7 doubles precede the row pressures, so these begin at byte
    // 80 + 8 * 4 * 7 = 304.
    EXPECT_EQ(peek<std::int32_t>(b, 16), f.criticalRow);
    EXPECT_EQ(peek<std::int32_t>(b, 36), N);
    EXPECT_EQ(peek<double>(b, 72), f.hcSource);
    EXPECT_EQ(peek<double>(b, 80), f.step(false));
    EXPECT_EQ(peek<double>(b, 80 + 8 * 4 * static_cast<size_t>(N)), f.rowPressure(0));
    // The axis follows from the header.
    EXPECT_EQ(t.solver->TCritTable, f.T(false, f.pCrit(), f.hBubble));
    // The inner limits are the second and the last but one row. Rows are spaced evenly in log p,
    // so from 1e5 to 1e7 Pa in 6 steps these are about 215443 and 4641589 Pa. They are compared
    // with a tolerance because they are computed, not read.
    EXPECT_NEAR(t.solver->pInnerLow, f.rowPressure(1), 1e-9 * f.rowPressure(1));
    EXPECT_NEAR(t.solver->pInnerHigh, f.rowPressure(f.P - 1), 1e-9 * f.rowPressure(f.P - 1));
    // A target that cannot be written leaves nothing behind and says so.
    MessageCapture capture;
    // The folder "missing" does not exist, so opening the file for writing fails; exactly one
    // message must say so.
    t.solver->saveData(t.dir.path() + "/missing/d.bcs");
    EXPECT_EQ(capture.count("Cannot write bicubic spline table file"), 1);
}

TEST(BicubicDataFile, SmallestTablesLoad) {
    // Two pressure steps and two columns in every table: the smallest file
    // the header allows is complete, one byte less is not.
    TempDir dir;
    BicubicFixture f;
    // Two steps give three rows, and the critical row is the middle one, so there is still a row
    // on either side of it. Two columns leave a single cell across each table.
    f.P = 2;
    f.criticalRow = 1;
    f.R = f.L = f.RS = f.LS = f.RT = f.LT = 2;
    const auto bytes = f.bytes();
    f.write(dir.path() + "/small.bcs");
    auto a = make("LOADBICUBICSPLINE", "FILENAME=NONE.BCS");
    a->loadData(dir.path() + "/small.bcs");
    ASSERT_TRUE(a->hasTables());
    a->saveData(dir.path() + "/small2.bcs");
    FileTail tail;
    // The tail must be written and recognized for this size too, where the saturation lines have
    // only two points.
    EXPECT_TRUE(savedWithTail(readBytes(dir.path() + "/small2.bcs"), bytes, &tail));
    // Dropping the last byte leaves the header intact and consistent; only the body's length is
    // wrong. The loader must notice this at the very end of the reading and keep nothing of what
    // it has read.
    BicubicFixture::writeBytes(dir.path() + "/short.bcs", std::vector<unsigned char>(bytes.begin(), bytes.end() - 1));
    MessageCapture capture;
    auto b = make("LOADBICUBICSPLINE", "FILENAME=NONE.BCS");
    b->loadData(dir.path() + "/short.bcs");
    EXPECT_FALSE(b->hasTables());
    EXPECT_EQ(capture.count(kRefused), 1);
}

TEST(BicubicDataFile, LoadLogsTheHeadAndAMissingFileIsALevelOneError) {
    TempDir dir;
    BicubicFixture f;
    f.write(dir.path() + "/a.bcs");
    // The debug level is global, so it is saved here and put back before the missing-file part,
    // which must give its error without the raised level.
    const int previous = Gb_get_debug_level(0xff);
    {
        MessageCapture capture;
        Gb_set_debug_level(15);
        auto solver = make("LOADBICUBICSPLINE", "FILENAME=NONE.BCS");
        solver->loadData(dir.path() + "/a.bcs");
        ASSERT_TRUE(solver->hasTables());
        // The log of the load begins with the four header lines.
        auto texts = capture.texts();
        // Constructing the solver may itself leave messages, so the search skips ahead to the
        // first log line instead of taking index 0.
        const auto first = std::find_if(texts.begin(), texts.end(),
                                        [](const std::string& t) { return t.rfind("Vedur-Log: ", 0) == 0; });
        // Guards the indexing below: first[3] may be read only if at least four messages remain
        // from there on.
        ASSERT_GE(texts.end() - first, 4);
        EXPECT_EQ(first[0], "Vedur-Log: Molar Mass: 0.018000\n");
        // Only the leading digits are compared. They follow from the critical row: 1e5 * 100^(5/6)
        // = 4641588.83 Pa.
        EXPECT_NE(first[1].find("Vedur-Log: Critical Pressure: 4641588.83"), std::string::npos);
        EXPECT_EQ(first[2], "Vedur-Log: Pressure Inverval: [100000.000000:10000000.000000:6]\n");
        EXPECT_EQ(first[3], "Vedur-Log: Enthalpy Inverval: [100000.000000:3600000.000000:40]\n");
        EXPECT_EQ(capture.count("Calculating spline coefficents\n"), 1);
    }
    Gb_set_debug_level(previous);
    MessageCapture capture;
    auto solver = make("LOADBICUBICSPLINE", "FILENAME=NONE.BCS");
    solver->loadData(dir.path() + "/none.bcs");
    EXPECT_FALSE(solver->hasTables());
    // Asserted, not just expected, because front() on the next line needs at least one message.
    ASSERT_EQ(capture.count("none.bcs not found!\n"), 1);
    EXPECT_EQ(capture.messages().front().level, 1);
}

// Damages a good file in one respect at a time, by cutting it, by changing a count and by changing
// a value, and then at random. The first three kinds must be refused; random damage may hit a
// harmless byte and load.
TEST(BicubicDataFile, DamagedFilesAreRefusedWithoutACrash) {
    TempDir dir;
    BicubicFixture f;
    const auto good = f.bytes();
    const std::string path = dir.path() + "/bad.bcs";
    // Writes the bytes over the same path and loads them with a new solver each time, so no tables
    // of an earlier trial can hide a failure. A refusal means one message, no tables and no row
    // pressures left from a partly read file.
    const auto expectRefused = [&](const std::vector<unsigned char>& bytes, const std::string& what) {
        BicubicFixture::writeBytes(path, bytes);
        MessageCapture capture;
        auto solver = make("LOADBICUBICSPLINE", "FILENAME=NONE.BCS");
        solver->loadData(path);
        EXPECT_FALSE(solver->hasTables()) << what;
        EXPECT_TRUE(solver->rowPressure.empty()) << what;
        EXPECT_EQ(capture.count(kRefused), 1) << what;
    };
    // Cuts at every length up to 90, which covers the empty file, each byte of the 80-byte header
    // and the start of the body. After that it advances by 53 bytes; as 53 is not a multiple of 8,
    // the cuts fall at varying places inside the doubles.
    for (size_t n = 0; n < good.size(); n += n < 90 ? 1 : 53)
        expectRefused(std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(n)),
                      "truncated at " + std::to_string(n));
    const int N = f.P + 1;
    // Offset of the first table block: the header, five arrays of N doubles, then R + L further
    // doubles. The block starts with its row count as a 32-bit integer, and the value count of its
    // first row follows 4 bytes later. These counts repeat the header, so a mismatch must be
    // detected.
    const size_t leftT = 80 + 5 * 8 * static_cast<size_t>(N) + 8 * static_cast<size_t>(f.R + f.L);
    // Each patch replaces one 32-bit count and leaves the file's length alone. The huge values
    // matter for the arithmetic: 0x7fffffff + 1 does not fit into 32 bits, so a limit has to be
    // applied before sizes are computed from the count.
    struct Patch {
        size_t offset;
        std::int32_t value;
        const char* what;
    } counts[] = {
        {20, -1, "P negative"},           {20, 1, "P one"},
        {20, 10001, "P too large"},       {20, 0x7fffffff, "P huge"},
        {36, 6, "N not P + 1"},           {16, -1, "critical row below"},
        {16, 7, "critical row past the end"}, {28, 1, "right columns 1"},
        {32, 20002, "left columns too many"}, {32, 0x7fffffff, "left columns huge"},
        {leftT, 6, "block with fewer rows"},  {leftT, 8, "block with more rows"},
        {leftT + 4, 5, "row with fewer values"}, {leftT + 4, 7, "row with more values"},
        {leftT + 4, -1, "row with negative count"},
    };
    for (const Patch& p : counts) {
        auto bytes = good;
        poke(bytes, p.offset, p.value);
        expectRefused(bytes, p.what);
    }
    // The same for single doubles. Offsets 40 and 56 are the pressure limits and 80 is the first
    // enthalpy step. The last patch sets the pressure of row 1 to 1e3, below row 0 at 1e5, which
    // would break any search for the row of a pressure.
    struct Value {
        size_t offset;
        double value;
        const char* what;
    } values[] = {{40, 0.0, "pMin zero"},
                  {40, -1e5, "pMin negative"},
                  {40, 2e7, "pMin above pMax"},
                  {56, NAN, "pMax NaN"},
                  {80, NAN, "step NaN"},
                  {80 + 8 * 3 * static_cast<size_t>(N), HUGE_VAL, "origin infinite"},
                  {80 + 8 * 4 * static_cast<size_t>(N) + 8, 1e3, "row pressures not ascending"}};
    for (const Value& v : values) {
        auto bytes = good;
        poke(bytes, v.offset, v.value);
        expectRefused(bytes, v.what);
    }
    // A linear table file is not a bicubic one.
    expectRefused(LinearFixture().bytes(), "linear file");
    // Random damage: never a crash (sanitizers), either refused or loaded.
    std::mt19937 rng(23);
    // The seed is fixed, so a failing trial can be repeated. Each flip combines a byte with a
    // number from 1 to 255; zero is excluded because it would change nothing.
    for (int k = 0; k < 100; ++k) {
        auto bytes = good;
        for (int flips = 0; flips < 3; ++flips)
            bytes[rng() % bytes.size()] ^= static_cast<unsigned char>(1 + rng() % 255);
        BicubicFixture::writeBytes(path, bytes);
        MessageCapture capture;
        auto solver = make("LOADBICUBICSPLINE", "FILENAME=NONE.BCS");
        solver->loadData(path);
        // There are only two outcomes: tables without the refusal message, or the message without
        // tables. A silent failure or a complaint about a loaded file fails here.
        EXPECT_EQ(solver->hasTables(), capture.count(kRefused) == 0);
        if (!solver->hasTables()) continue;
        RefrigerantProperties* r = solver->defaultProperties;
        // The record must be prepared again after loadData, since the tables arrived after the
        // solver and its default record were constructed.
        solver->prepareProperties(r);
        for (double p : {1e5, 1e6, 1e7})
            for (double h : {1e5, 1e6, 3e6}) {
                // Values may be wrong after damage, but they must be finite. The mark -1 for "no
                // state" counts as finite, so a point outside the damaged ranges passes.
                solver->setState_phxi(p, h, nullptr, r);
                EXPECT_TRUE(std::isfinite(r->T) && std::isfinite(r->d) && std::isfinite(r->s))
                    << "trial " << k << " p=" << p << " h=" << h;
            }
        // The remaining input pairs are run without looking at their results: a search over
        // damaged inverse tables or saturation rows must come to an end and stay inside its
        // arrays.
        solver->compute1PProperties_psxi(1e6, 3000, nullptr, r);
        solver->compute1PProperties_pTxi(1e6, 400, nullptr, r);
        solver->computeSaturationProperties_Txi(400, nullptr, r);
        solver->computeSaturationProperties_pxi(1e6, nullptr, r);
    }
}

// ---------------------------------------------------------------- evaluation

TEST(BicubicEvaluation, TablesAreReproducedInsideEachSideAndBeyondThePressureRange) {
    // Compares states with the fixture's formulas at chosen column positions, where c = 0 is the
    // saturation edge and columns - 1 the outer end of a side.
    Loaded t;
    const BicubicFixture& f = t.fixture;
    // Pressures inside and beyond the table (beyond it no state is given),
    // in shuffled order on one record, and on fresh records.
    std::vector<double> pressures;
    // 41 pressures evenly spaced in log p from 0.6 pMin to 1.5 pMax, which is 6e4 to 1.5e7 Pa; the
    // row pressures are added below because a row is the border between two cells.
    for (int k = 0; k <= 40; ++k) pressures.push_back(0.6 * f.pMin * std::pow(1.5 * f.pMax / (0.6 * f.pMin), k / 40.0));
    for (int i = 0; i <= f.P; ++i) pressures.push_back(f.rowPressure(i));
    std::mt19937 rng(5);
    std::shuffle(pressures.begin(), pressures.end(), rng);
    int checked = 0;
    // The first pass reuses one record, whose kept pressure quantities must not leak into the next
    // state when the pressure jumps. The second pass takes a fresh record for each point, which
    // has nothing to reuse.
    for (int pass = 0; pass < 2; ++pass) {
        for (double p : pressures) {
            for (bool right : {false, true}) {
                for (double c : {0.0, 0.3, 1.0, 2.5, 3.99, f.columns(right) - 1.0}) {
                    const double h = f.enthalpy(right, c);
                    RefrigerantProperties* r = pass == 0 ? t.record : t.solver->ConstructProperties(3, 1);
                    t.solver->compute1PProperties_phxi(p, h, nullptr, r);
                    const std::string where = "p=" + std::to_string(p) + " c=" + std::to_string(c) +
                                              (right ? " right" : " left");
                    // The first and last row pressures are computed and can differ from the limits
                    // in the last bits. The slack of 1e-12 counts them as inside, where a state is
                    // expected.
                    if (p < f.pMin * (1 - 1e-12) || p > f.pMax * (1 + 1e-12)) {
                        // Beyond the table's pressures: no state.
                        EXPECT_EQ(r->T, -1) << where;
                        EXPECT_EQ(r->d, -1) << where;
                        EXPECT_EQ(r->p, p);
                        EXPECT_EQ(r->h, h);
                        // The fresh record has to be given back on this early exit as well as at
                        // the end of the loop body.
                        if (pass == 1) t.solver->DestroyProperties(r);
                        continue;
                    }
                    EXPECT_TRUE(close(r->T, f.T(right, p, h))) << where;
                    // The tables hold the volume and the reciprocals of cp and kappa. The
                    // fixture's planes are reproduced in those quantities, so the expected values
                    // are inverted here and not interpolated in d, cp or kappa.
                    EXPECT_TRUE(close(r->d, 1 / f.v(right, p, h))) << where;
                    EXPECT_TRUE(close(r->cp, 1 / f.cpInv(right, p))) << where;
                    EXPECT_TRUE(close(r->kappa, 1 / f.kappaInv(right, p, h))) << where;
                    EXPECT_TRUE(close(r->w, f.w(right, p, h))) << where;
                    EXPECT_TRUE(close(r->eta, f.eta(right, p, h), 1e-8)) << where;
                    EXPECT_TRUE(close(r->lambda, f.lambda(right, p, h))) << where;
                    EXPECT_EQ(r->p, p);
                    EXPECT_EQ(r->h, h);
                    // The derived values follow from the interpolated ones.
                    const double v = 1 / r->d;
                    // Written from rho = 1/v: (drho/dh)_p = -rho^2 (dv/dh)_p with (dv/dh)_p = beta
                    // v / cp. It uses the record's own values, so the tolerance can be tighter
                    // than for the interpolated ones.
                    EXPECT_TRUE(close(r->drhodh_pxi, -r->d * r->d * r->beta * v / r->cp, 1e-12)) << where;
                    EXPECT_TRUE(close(r->nu, r->eta / r->d, 1e-12)) << where;
                    // (drho/dp)_h = rho kappa + beta (1 - T beta) / cp, cv = cp - T v beta^2 / kappa.
                    EXPECT_TRUE(close(r->drhodp_hxi, r->d * r->kappa + r->beta * (1 - r->T * r->beta) / r->cp, 1e-12))
                        << where;
                    EXPECT_TRUE(close(r->cv, r->cp - r->T * v * r->beta * r->beta / r->kappa, 1e-12)) << where;
                    EXPECT_TRUE(close(r->gamma, r->cp / r->cv, 1e-12)) << where;
                    if (pass == 1) t.solver->DestroyProperties(r);
                    ++checked;
                }
            }
        }
    }
    // Keeps the test from passing with nearly everything skipped. Of the 48 pressures 41 lie in
    // the range, and with 12 points each and two passes that gives 984 checks.
    EXPECT_GT(checked, 500);
    // On the rows the entropy (quadratic in the column, end slopes 1/T) and
    // beta are reproduced as well.
    for (int i = 0; i <= f.P; ++i) {
        for (bool right : {false, true}) {
            for (double c : {0.0, 0.5, 1.7, f.columns(right) - 1.5, f.columns(right) - 1.0}) {
                const double p = f.rowPressure(i), h = f.enthalpy(right, c);
                t.solver->compute1PProperties_phxi(p, h, nullptr, t.record);
                EXPECT_TRUE(close(t.record->s, f.s(right, i, c), 1e-10)) << i << " " << c;
                // beta is compared at the nodes only, which here are the two ends of each side;
                // the half and fractional columns check the entropy alone.
                if (c == std::floor(c)) {
                    EXPECT_TRUE(close(t.record->beta, f.beta(right, p, h))) << i << " " << c;
                }
            }
        }
    }
}

// Shows which side answers for an enthalpy between the two origins, for pressures below, at and
// above the critical one.
TEST(BicubicEvaluation, SideSplitAndStatesInsideTheDome) {
    Loaded t;
    const BicubicFixture& f = t.fixture;
    for (double p : {1.3e5, 8e5, 3e6, f.pCrit(), 8e6}) {
        // The split is the mean of the two origins; inside the dome the
        // column coordinate stays at 0, giving the saturated state of the side.
        const double mean = 0.5 * (f.hBubble + f.hDew);
        // One J/kg above the mean already selects the right side, while the mean itself belongs to
        // the left. The expected values are taken at hDew and hBubble, not at the enthalpy passed
        // in, because the column coordinate is held at 0.
        t.solver->compute1PProperties_phxi(p, mean + 1, nullptr, t.record);
        EXPECT_TRUE(close(t.record->T, f.T(true, p, f.hDew))) << p;
        EXPECT_TRUE(close(t.record->d, 1 / f.v(true, p, f.hDew))) << p;
        t.solver->compute1PProperties_phxi(p, mean, nullptr, t.record);
        EXPECT_TRUE(close(t.record->T, f.T(false, p, f.hBubble))) << p;
        EXPECT_TRUE(close(t.record->w, f.w(false, p, f.hBubble))) << p;
    }
}

// Goes through three pressure ranges with different rules: below the table, from pMin to just
// under the critical row, and from the critical row upwards.
TEST(BicubicEvaluation, BubbleAndDewAccessors) {
    Loaded t;
    const BicubicFixture& f = t.fixture;
    BicubicSplineInterpolationSolver& s = *t.solver;
    RefrigerantProperties* r = t.record;
    // Below the critical row: the column-0 edge at p (the saturation lines
    // coincide with it); below pMin no saturation state.
    for (bool right : {false, true}) {
        const double pIn = 0.5 * f.pMin;
        for (double x : {right ? s.T_dew_pxi(pIn, nullptr, r) : s.T_bubble_pxi(pIn, nullptr, r),
                         right ? s.d_dew_pxi(pIn, nullptr, r) : s.d_bubble_pxi(pIn, nullptr, r),
                         right ? s.h_dew_pxi(pIn, nullptr, r) : s.h_bubble_pxi(pIn, nullptr, r),
                         right ? s.sigma_dew_pxi(pIn, nullptr, r) : s.sigma_bubble_pxi(pIn, nullptr, r)})
            EXPECT_EQ(x, -1);
    }
    // The lowest pressure, points between rows, one exactly on a row and one just under the
    // critical row, where the accessors must still interpolate and not switch to the critical
    // values.
    for (double pIn : {f.pMin, 2.2e5, f.rowPressure(3), 1.7e6, 0.999 * f.pCrit()}) {
        for (bool right : {false, true}) {
            const double h = f.origin(right), p = std::max(pIn, f.pMin);
            EXPECT_TRUE(close(right ? s.T_dew_pxi(pIn, nullptr, r) : s.T_bubble_pxi(pIn, nullptr, r), f.T(right, p, h)));
            EXPECT_TRUE(close(right ? s.d_dew_pxi(pIn, nullptr, r) : s.d_bubble_pxi(pIn, nullptr, r), 1 / f.v(right, p, h)));
            EXPECT_TRUE(close(right ? s.s_dew_pxi(pIn, nullptr, r) : s.s_bubble_pxi(pIn, nullptr, r), f.side(right).s0(p)));
            EXPECT_TRUE(close(right ? s.cp_dew_pxi(pIn, nullptr, r) : s.cp_bubble_pxi(pIn, nullptr, r), 1 / f.cpInv(right, p)));
            EXPECT_TRUE(close(right ? s.kappa_dew_pxi(pIn, nullptr, r) : s.kappa_bubble_pxi(pIn, nullptr, r),
                              1 / f.kappaInv(right, p, h)));
            // The speed of sound is stored as it is.
            EXPECT_TRUE(close(right ? s.w_dew_pxi(pIn, nullptr, r) : s.w_bubble_pxi(pIn, nullptr, r), f.w(right, p, h)));
            // The viscosity gets a wider tolerance than the other quantities, here as in the
            // single-phase checks.
            EXPECT_TRUE(close(right ? s.eta_dew_pxi(pIn, nullptr, r) : s.eta_bubble_pxi(pIn, nullptr, r),
                              f.eta(right, p, h), 1e-8));
            EXPECT_TRUE(close(right ? s.lambda_dew_pxi(pIn, nullptr, r) : s.lambda_bubble_pxi(pIn, nullptr, r),
                              f.lambda(right, p, h)));
            EXPECT_TRUE(close(right ? s.h_dew_pxi(pIn, nullptr, r) : s.h_bubble_pxi(pIn, nullptr, r), h));
            EXPECT_TRUE(close(right ? s.sigma_dew_pxi(pIn, nullptr, r) : s.sigma_bubble_pxi(pIn, nullptr, r),
                              f.side(right).sigma(p)));
        }
    }
    // At and above the critical row: the critical-row values.
    const double pc = f.pCrit();
    // (Beyond the table's last pressure no saturation state.)
    EXPECT_EQ(s.T_bubble_pxi(5 * f.pMax, nullptr, r), -1);
    EXPECT_EQ(s.h_dew_pxi(5 * f.pMax, nullptr, r), -1);
    // Exact equality is expected from here on: the pressure no longer matters, and the accessors
    // return the stored nodes of the critical row without interpolating.
    for (double p : {pc, std::min(1.2 * pc, f.pMax), f.pMax}) {
        EXPECT_EQ(s.T_bubble_pxi(p, nullptr, r), f.T(false, pc, f.hBubble));
        // The dew temperature comes from the left table too, so bubble and dew agree in
        // temperature at and above the critical row although their other properties still differ
        // by side. The record's Tc, checked below, comes from the right table.
        EXPECT_EQ(s.T_dew_pxi(p, nullptr, r), f.T(false, pc, f.hBubble));
        for (bool right : {false, true}) {
            const double h = f.origin(right);
            EXPECT_EQ(right ? s.d_dew_pxi(p, nullptr, r) : s.d_bubble_pxi(p, nullptr, r), 1 / f.v(right, pc, h));
            EXPECT_EQ(right ? s.s_dew_pxi(p, nullptr, r) : s.s_bubble_pxi(p, nullptr, r), f.s(right, f.criticalRow, 0));
            EXPECT_EQ(right ? s.cp_dew_pxi(p, nullptr, r) : s.cp_bubble_pxi(p, nullptr, r), 1 / f.cpInv(right, pc));
            EXPECT_EQ(right ? s.beta_dew_pxi(p, nullptr, r) : s.beta_bubble_pxi(p, nullptr, r), f.beta(right, pc, h));
            EXPECT_EQ(right ? s.kappa_dew_pxi(p, nullptr, r) : s.kappa_bubble_pxi(p, nullptr, r),
                      1 / f.kappaInv(right, pc, h));
            EXPECT_EQ(right ? s.w_dew_pxi(p, nullptr, r) : s.w_bubble_pxi(p, nullptr, r), f.w(right, pc, h));
            EXPECT_EQ(right ? s.eta_dew_pxi(p, nullptr, r) : s.eta_bubble_pxi(p, nullptr, r), f.eta(right, pc, h));
            EXPECT_EQ(right ? s.lambda_dew_pxi(p, nullptr, r) : s.lambda_bubble_pxi(p, nullptr, r),
                      f.lambda(right, pc, h));
            EXPECT_EQ(right ? s.h_dew_pxi(p, nullptr, r) : s.h_bubble_pxi(p, nullptr, r), h);
            EXPECT_EQ(right ? s.sigma_dew_pxi(p, nullptr, r) : s.sigma_bubble_pxi(p, nullptr, r),
                      f.side(right).sigma(pc));
        }
    }
    // Critical data from the right tables at the critical row.
    EXPECT_EQ(r->pc, pc);
    EXPECT_EQ(r->Tc, f.T(true, pc, f.hDew));
    EXPECT_EQ(r->dc, 1 / f.v(true, pc, f.hDew));
    EXPECT_EQ(r->hc, f.hDew);
    EXPECT_EQ(r->betac, f.beta(true, pc, f.hDew));
    EXPECT_EQ(r->sigmac, 0);  // none at the critical point
    // The end entropies of the (p, s) rows.
    for (double p : {2e5, 3.3e6, 9e6}) {
        // These are the outer limits of the entropy rows, interpolated in pressure, so they are
        // compared with a tolerance even above the critical row.
        EXPECT_TRUE(close(s.s_REnd_p(p), f.entropyEnd(true, p)));
        EXPECT_TRUE(close(s.s_LEnd_p(p), f.entropyEnd(false, p)));
    }
}

// Starts from entropies and temperatures placed by column number in the inverse tables, and checks
// that the given input is kept in the record.
TEST(BicubicEvaluation, EntropyAndTemperatureInputs) {
    Loaded t;
    const BicubicFixture& f = t.fixture;
    RefrigerantProperties* r = t.record;
    for (double p : {1.2e5, 7e5, f.rowPressure(2), 2.9e6, f.pCrit(), 7.5e6}) {
        for (bool right : {false, true}) {
            for (double c : {0.4, 1.5, f.entropyColumns(right) - 1.2}) {
                const double sValue = f.side(right).s0(p) + c * f.side(right).sStep;
                t.solver->compute1PProperties_psxi(p, sValue, nullptr, r);
                // Holds even for a refused state: the inputs stay as given, and only the computed
                // quantities take the mark -1.
                EXPECT_EQ(r->s, sValue);
                EXPECT_EQ(r->p, p);
                // (This fixture's h(p, s) and s(p, h) are unrelated planes:
                // an entropy that no (p, h) state of the table has at p lies
                // beyond the table and is refused.)
                RefrigerantProperties* e = t.solver->ConstructProperties(4, 1);
                // The entropies at hMin and hMax bound what the table can reach at this pressure.
                // They are computed on a record of their own, since a call on r would overwrite
                // the result under test.
                t.solver->compute1PProperties_phxi(p, f.hMin, nullptr, e);
                const double sLow = e->s;
                t.solver->compute1PProperties_phxi(p, f.hMax, nullptr, e);
                const double sHigh = e->s;
                t.solver->DestroyProperties(e);
                // Neither end is assumed to be the lower one, hence the min and max. A value
                // outside must be refused and not clamped to the nearest enthalpy.
                if (sValue < std::min(sLow, sHigh) || sValue > std::max(sLow, sHigh)) {
                    EXPECT_EQ(r->h, -1) << p << " " << c;
                    EXPECT_EQ(r->d, -1) << p << " " << c;
                    continue;
                }
                const double h = f.hOfS(right, p, sValue);
                EXPECT_TRUE(close(r->h, h)) << p << " " << c;
            }
            // (p, T): the triangles of h(p, T) give a first estimate, from
            // which the enthalpy of the table's own T(p, h) is sought (this
            // fixture's h(p, T) and T(p, h) are unrelated planes; the real
            // media are held to their sources by the sweeps).
            for (double c : {0.2, 1.5, 2.8, f.temperatureColumns(right) - 1.5, f.temperatureColumns(right) + 0.5}) {
                // The last position, columns + 0.5, lies one and a half columns past the end of
                // the row, so the first estimate starts from outside the inverse table.
                const double TValue = f.side(right).TOrigin(p) + c * f.side(right).TStep;
                t.solver->compute1PProperties_pTxi(p, TValue, nullptr, r);
                EXPECT_EQ(r->T, TValue);
                EXPECT_EQ(r->p, p);
                EXPECT_TRUE(std::isfinite(r->h) && std::isfinite(r->d)) << p << " " << c;
            }
        }
    }
}

// Checks the saturation step against the accessors and against the fixture, then the inverse from
// temperature to pressure in its three ranges, and last the transport values that depend on
// temperature.
TEST(BicubicEvaluation, SaturationByPressureAndTemperature) {
    Loaded t;
    const BicubicFixture& f = t.fixture;
    RefrigerantProperties* r = t.record;
    const double pc = f.pCrit();
    t.solver->computeSaturationProperties_pxi(2e6, nullptr, r);
    EXPECT_TRUE(close(r->T_bubble, f.T(false, 2e6, f.hBubble)));
    EXPECT_TRUE(close(r->d_dew, 1 / f.v(true, 2e6, f.hDew)));
    EXPECT_TRUE(close(r->eta_l, f.eta(false, 2e6, f.hBubble), 1e-8));
    EXPECT_EQ(r->h_dew, f.hDew);
    // The saturation step gives the getters' numbers.
    BicubicSplineInterpolationSolver& s = *t.solver;
    for (double p : {1.7e5, f.rowPressure(2), 3.3e6, 0.99 * pc}) {
        s.computeSaturationProperties_pxi(p, nullptr, r);
        // The order of this list must match that of the record's fields below: nine bubble values,
        // then nine dew values. They are compared exactly, so the step and the accessors may not
        // differ even in rounding.
        const double expected[] = {s.d_bubble_pxi(p, nullptr, r), s.h_bubble_pxi(p, nullptr, r),
                                   s.T_bubble_pxi(p, nullptr, r), s.s_bubble_pxi(p, nullptr, r),
                                   s.cp_bubble_pxi(p, nullptr, r), s.beta_bubble_pxi(p, nullptr, r),
                                   s.kappa_bubble_pxi(p, nullptr, r), s.eta_bubble_pxi(p, nullptr, r),
                                   s.lambda_bubble_pxi(p, nullptr, r), s.d_dew_pxi(p, nullptr, r),
                                   s.h_dew_pxi(p, nullptr, r), s.T_dew_pxi(p, nullptr, r),
                                   s.s_dew_pxi(p, nullptr, r), s.cp_dew_pxi(p, nullptr, r),
                                   s.beta_dew_pxi(p, nullptr, r), s.kappa_dew_pxi(p, nullptr, r),
                                   s.eta_dew_pxi(p, nullptr, r), s.lambda_dew_pxi(p, nullptr, r)};
        const double actual[] = {r->d_bubble, r->h_bubble, r->T_bubble, r->s_bubble, r->cp_bubble, r->beta_bubble,
                                 r->kappa_bubble, r->eta_l, r->lambda_l, r->d_dew, r->h_dew, r->T_dew,
                                 r->s_dew, r->cp_dew, r->beta_dew, r->kappa_dew, r->eta_v, r->lambda_v};
        for (size_t k = 0; k < 18; ++k) EXPECT_EQ(actual[k], expected[k]) << p << " " << k;
        EXPECT_EQ(r->p_bubble, p);
    }
    // The bubble temperature of the table is 490 K + 6 K/MPa p, so the
    // pressure of a temperature is exact, also just below the critical row's
    // temperature, where the search stops two rows below and extends.
    const double TCrit = t.solver->TCritTable;
    for (double T : {495.0, 510.0, TCrit - 0.01, TCrit - 1e-9}) {
        t.solver->computeSaturationProperties_Txi(T, nullptr, r);
        // The inverse of the fixture's bubble line: 495 K gives 5 / 6 * 1e6 = 833333 Pa, and 510 K
        // gives 3.33e6 Pa. TCritTable is about 517.85 K, at 4.64e6 Pa.
        const double p = (T - 490) / 6 * 1e6;
        EXPECT_TRUE(close(r->p_bubble, p, 1e-10)) << T;
        // The temperature is stored as given, not recomputed from the pressure found, so it is
        // compared exactly on both sides.
        EXPECT_EQ(r->T_bubble, T);
        EXPECT_EQ(r->T_dew, T);
        EXPECT_TRUE(close(r->d_bubble, 1 / f.v(false, p, f.hBubble))) << T;
    }
    // Between TCritTable and the critical temperature: the critical row.
    t.solver->computeSaturationProperties_Txi(TCrit + 1, nullptr, r);
    EXPECT_EQ(r->p_bubble, pc);
    // In this range the bubble enthalpy is the critical one, which comes from the right side's
    // origin. h_bubble_pxi at the same pressure returns the left origin instead.
    EXPECT_EQ(r->h_bubble, r->hc);
    // At or above the critical temperature: the critical state.
    t.solver->computeSaturationProperties_Txi(r->Tc + 5, nullptr, r);
    EXPECT_EQ(r->p_dew, pc);
    EXPECT_EQ(r->d_bubble, r->dc);
    // The temperature stays as asked for, even above the critical one, while pressure and density
    // are those of the critical point.
    EXPECT_EQ(r->T_dew, r->Tc + 5);
    // Transport: the surface tension of the state's temperature (a file
    // without the curves over temperature: that of the saturated rows),
    // Prandtl number. None at and above the critical temperature.
    t.solver->compute1PProperties_phxi(2e6, 3e6, nullptr, r);
    // The temperature is replaced by that of row 1 on the bubble line, so the surface tension must
    // meet the stored value of that row. The state is computed first because the Prandtl number
    // needs its eta, cp and lambda.
    r->T = t.solver->leftT.get()[1][0];
    t.solver->computeTransportProperties(r);
    EXPECT_TRUE(close(r->sigma, t.solver->leftSigma[1]));
    EXPECT_TRUE(close(r->Pr, r->eta * r->cp / r->lambda, 1e-12));
    r->T = r->Tc;
    t.solver->computeTransportProperties(r);
    EXPECT_EQ(r->sigma, 0);
}

// Checks that a state which cannot be computed is marked and does not keep old numbers, and that
// extreme or non-finite inputs give finite results.
TEST(BicubicEvaluation, NoTablesAndInvalidInputs) {
    auto empty = make("LOADBICUBICSPLINE", "FILENAME=NONE.BCS");
    RefrigerantProperties* r = empty->ConstructProperties(1, 1);
    empty->prepareProperties(r);
    // Stale values on purpose: a call that merely returned early would leave 123 in the record and
    // look like a valid state.
    r->T = r->d = r->cp = 123;  // a previous state
    empty->compute1PProperties_phxi(1e6, 1e6, nullptr, r);
    for (double v : {r->T, r->d, r->s, r->cp, r->beta, r->kappa, r->w, r->eta, r->lambda, r->nu}) EXPECT_EQ(v, -1);
    empty->compute1PProperties_pTxi(1e6, 400, nullptr, r);
    // Without tables the given temperature still stays in the record, while the density takes the
    // mark.
    EXPECT_EQ(r->T, 400);
    EXPECT_EQ(r->d, -1);
    empty->DestroyProperties(r);

    Loaded t;
    // None of the seven pressures lies in the table, so even the ordinary value 2e6 has to give no
    // state. The NaN cases matter because comparisons with NaN are false and can slip past a range
    // check written as two comparisons.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
    for (double p : {nan, inf, -inf, 0.0, -1e6, 1e300, 1e-300})
        for (double x : {nan, inf, -inf, 0.0, -1e300, 1e300, 2e6}) {
            t.solver->compute1PProperties_phxi(p, x, nullptr, t.record);
            EXPECT_TRUE(std::isfinite(t.record->T) && std::isfinite(t.record->d)) << p << " " << x;
            t.solver->compute1PProperties_psxi(p, x, nullptr, t.record);
            // Only computed quantities are checked: the input itself may be NaN or infinite and is
            // kept in the record, so s is left out here and T in the (p, T) call.
            EXPECT_TRUE(std::isfinite(t.record->h) && std::isfinite(t.record->d)) << p << " " << x;
            t.solver->compute1PProperties_pTxi(p, x, nullptr, t.record);
            EXPECT_TRUE(std::isfinite(t.record->h) && std::isfinite(t.record->d)) << p << " " << x;
            // Nothing is checked after these two calls; they only have to return, which a row
            // search driven by NaN or infinity might not do.
            t.solver->computeSaturationProperties_Txi(x, nullptr, t.record);
            t.solver->computeSaturationProperties_pxi(p, nullptr, t.record);
        }
}

}  // namespace test_bicubic_solver
