// The linear table medium as a solver and its data file: the registry test
// and the constructor's options, the file layout, save/load round trips,
// foreign kinds, and damaged files refused without a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "framework/Messages.h"
#include "interpolation/LinearFixture.h"
#include "interpolation/TableFileTailTesting.h"
#include "interpolation/SplitTableTesting.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_linear_solver {

using namespace zelmo_test;
using Vedur::LinearInterpolationSolver;

namespace {

// The tests count this text rather than only look for it, so a load that reports its refusal twice
// fails as well. It has to match the solver's message letter for letter.
const char* const kRefused = "does not contain linear interpolation data! File was not loaded!";

// The constructor itself loads or creates the tables and hands back an object even when that
// fails, so callers have to ask hasTables() before they use table values.
std::unique_ptr<LinearInterpolationSolver> make(const std::string& word, const std::string& options) {
    return std::make_unique<LinearInterpolationSolver>(word, "INTERPOLATION", options, 1, nullptr);
}

// Asks the registry test alone, without handing back a solver, so its verdict can be compared with
// what the constructor then does with the same options.
bool applicable(const std::string& library, const std::string& medium, const std::string& options, int n = 1) {
    return solverApplicable<LinearInterpolationSolver>(library, medium, options, n);
}

}  // namespace

TEST(LinearSolver, RegistryTestAndConstructorCases) {
    TempDir dir;
    LinearFixture f;
    const std::string plain = dir.path() + "/lin.dat";
    // The blank in the directory name is what makes the quoted FILENAME of the second case
    // necessary.
    const std::string blank = dir.makeDir("with blank") + "/lin.dat";
    f.write(plain);
    f.write(blank);
    // The verdict of the registry test and the outcome of the constructor are separate columns
    // because they can differ. With P=[...] ahead of FILENAME the registry test says no, yet the
    // constructor loads the file; XLOADLINEAR is accepted but ends without tables.
    struct Case {
        std::string library, medium, options;
        int n;
        bool accepted, tables;
        const char* message;  // null: none
    } cases[] = {
        {"INTERPOLATION", "LOADLINEAR", "FILENAME=" + plain, 1, true, true, nullptr},
        {"INTERPOLATION", "LOADLINEAR", "FILENAME=\"" + blank + "\"", 1, true, true, nullptr},
        {"INTERPOLATION", "LOADLINEAR", "FILENAME=" + plain + ",P=[1E5:1E7:6]", 1, true, true, nullptr},
        {"INTERPOLATION", "LOADLINEAR", "P=[1E5:1E7:6],FILENAME=" + plain, 1, false, true, nullptr},
        {"INTERPOLATION", "LOADLINEAR", "FILENAME=" + dir.path() + "/none.dat", 1, false, false, "not found.\n\n"},
        {"INTERPOLATION", "LOADLINEAR", "FILENAME=", 1, false, false, nullptr},
        {"INTERPOLATION", "XCREATELINEAR", "", 1, true, false, nullptr},
        {"INTERPOLATION", "XLOADLINEAR", "FILENAME=" + plain, 1, true, false, nullptr},
        {"INTERPOLATION", "CREATELINEAR", "MEDIUMNAME=VEDUR.WATER", 2, false, false, nullptr},
        {"INTERPOLATIONS", "CREATELINEAR", "", 1, false, false, nullptr},
        {"INTERPOLATION", "CREATESPLINE", "", 1, false, false, nullptr},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the messages of one row out of the next. They are
        // checked before make() runs, since the capture is still open then and would also take
        // what the constructor writes.
        MessageCapture capture;
        EXPECT_EQ(applicable(c.library, c.medium, c.options, c.n), c.accepted) << c.medium << " " << c.options;
        if (c.message) {
            EXPECT_TRUE(capture.contains(c.message)) << c.options;
        } else {
            // A refusal without an expected message has to be silent: being asked about another
            // library or medium is no error worth reporting.
            EXPECT_TRUE(capture.texts().empty()) << c.options;
        }
        // make() fixes the library to INTERPOLATION and passes 1, so the rows with another library
        // or with n = 2 cannot be expressed through it and end here.
        if (c.n != 1 || c.library != "INTERPOLATION") continue;
        auto solver = make(c.medium, c.options);
        EXPECT_EQ(solver->hasTables(), c.tables) << c.medium << " " << c.options;
        if (!c.tables) {
            // Without tables the queries still answer, with fixed values: 0 for the critical
            // pressure and -1 for the temperatures.
            EXPECT_EQ(solver->pc_xi(nullptr, nullptr), 0);
            EXPECT_EQ(solver->Tc_xi(nullptr, nullptr), -1);
            EXPECT_EQ(solver->T_bubble_pxi(1e6, nullptr, nullptr), -1);
        } else {
            // Compared exactly, while the round trip test below allows each row pressure a
            // relative error of 1e-9. The density on the next line is the reciprocal of the first
            // right-hand volume in the critical row.
            EXPECT_EQ(solver->pc_xi(nullptr, nullptr), f.rowPressure(f.criticalRow));
            EXPECT_EQ(solver->dc_xi(nullptr, nullptr), 1 / solver->rightV.get()[f.criticalRow][0]);
        }
    }
}

// The rows go from absent ranges through reversed and equal bounds and too few steps to an unknown
// medium. Equal bounds count as reversed, since the test is low >= high. The expected numbers have
// six significant digits at most, with an exponent from 1e6 on: 1E7 appears as 1e+07, but 1E5 as
// 100000.
TEST(LinearSolver, CreateRefusesMissingOrReversedRanges) {
    struct Case {
        std::string options;
        const char* message;
    } cases[] = {
        {"MEDIUMNAME=VEDUR.WATER", "The options P=[low:high:steps] and H=[low:high:steps] are needed to create a "
                                   "linear interpolation table.\n"},
        {"P=[1E5:1E7:10],MEDIUMNAME=VEDUR.WATER", "are needed to create a linear interpolation table.\n"},
        {"H=[5E4:3.4E6:30],MEDIUMNAME=VEDUR.WATER", "are needed to create a linear interpolation table.\n"},
        {"P=[1E7:1E5:10],H=[5E4:3.4E6:30],MEDIUMNAME=VEDUR.WATER", "low pressure = 1e+07 >= high pressure = 100000\n"},
        {"P=[1E5:1E5:10],H=[5E4:3.4E6:30],MEDIUMNAME=VEDUR.WATER", "low pressure = 100000 >= high pressure = 100000\n"},
        {"P=[1E5:1E7:10],H=[3.4E6:5E4:30],MEDIUMNAME=VEDUR.WATER", "low enthalpy = 3.4e+06 >= high enthalpy = 50000\n"},
        {"P=[1E5:1E7:3],H=[5E4:3.4E6:30],MEDIUMNAME=VEDUR.WATER", "number of steps = 3 < 5 in P=[1E5:1E7:3]\n"},
        {"P=[1E5:1E7:10],H=[5E4:3.4E6:30],MEDIUMNAME=NOSUCH.MEDIUM", nullptr},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        auto solver = make("CREATELINEAR", c.options);
        EXPECT_FALSE(solver->hasTables()) << c.options;
        EXPECT_EQ(solver->pc_xi(nullptr, nullptr), 0);
        // For the unknown medium no wording is fixed here; only the missing tables and the zero
        // critical pressure are required.
        if (c.message) {
            EXPECT_TRUE(capture.contains(c.message)) << c.options;
        }
    }
}

TEST(LinearSolver, ReportsNameTheLinearSolverAndDensityTemperatureIsRefusedAtEveryCall) {
    TempDir dir;
    LinearFixture().write(dir.path() + "/lin.dat");
    auto solver = make("LOADLINEAR", "FILENAME=" + dir.path() + "/lin.dat");
    ASSERT_TRUE(solver->hasTables());
    // The record comes from this solver and goes back to it through DestroyProperties below, so
    // the solver has to outlive it.
    Vedur::RefrigerantProperties* r = solver->ConstructProperties(2, 1);
    {
        MessageCapture capture;
        // Two calls with different states must give two reports; a message shown only the first
        // time would make the counts 1.
        solver->compute1PProperties_dTxi(500, 400, nullptr, r);
        solver->compute1PProperties_dTxi(600, 410, nullptr, r);
        EXPECT_EQ(capture.count("LinearInterpolationSolver::compute1PProperties_dTxi"), 2);
        EXPECT_EQ(capture.count("The input pair (d, T) gives only two-phase states in table media (spline, linear and bicubic tables); for this one-phase state give (p, h), (p, s), (p, T) or (p, d).\n"), 2);
        // The refused call marks the record with -1 instead of leaving earlier values that could
        // pass for a result.
        EXPECT_EQ(r->d, -1);
        EXPECT_EQ(r->T, -1);
    }
    solver->DestroyProperties(r);
    MessageCapture capture;
    // The temporary solver gets no P and H ranges, so its constructor reports under its own name.
    // The loadData call that follows must report under loadData, which is why the two names are
    // counted separately.
    make("CREATELINEAR", "MEDIUMNAME=VEDUR.WATER");
    solver->loadData(dir.path() + "/none.dat");
    EXPECT_EQ(capture.count("LinearInterpolationSolver::LinearInterpolationSolver"), 1);
    EXPECT_EQ(capture.count("LinearInterpolationSolver::loadData"), 1);
    EXPECT_EQ(capture.count("none.dat not found!\n"), 1);
    // A failed loadData leaves the tables loaded earlier in place.
    EXPECT_TRUE(solver->hasTables());
}

TEST(LinearDataFile, LayoutAndBitExactRoundTrip) {
    TempDir dir;
    LinearFixture f;
    const std::vector<unsigned char> original = f.bytes();
    f.write(dir.path() + "/a.dat");
    auto a = make("LOADLINEAR", "FILENAME=" + dir.path() + "/a.dat");
    ASSERT_TRUE(a->hasTables());
    EXPECT_EQ(a->molarMass, f.molarMass);
    EXPECT_EQ(a->criticalRow, f.criticalRow);
    for (int i = 0; i <= f.P; ++i) EXPECT_NEAR(a->rowPressure[static_cast<size_t>(i)], f.rowPressure(i), 1e-9 * f.rowPressure(i));
    a->saveData(dir.path() + "/b.dat");
    const auto b = readBytes(dir.path() + "/b.dat");
    // The tables as read, then the critical point of the critical row (the
    // file had none) and the saturation lines through the rows up to the
    // critical row (the file had no samples).
    FileTail tail;
    ASSERT_TRUE(savedWithTail(b, original, &tail));
    EXPECT_EQ(tail.critical[0], a->rightT.get()[f.criticalRow][0]);
    EXPECT_EQ(tail.critical[1], a->pCrit);
    // The samples run from row 0 up to and including the critical row, hence the one added; the
    // last of them lies at the critical row's pressure.
    ASSERT_EQ(tail.pressure.size(), static_cast<size_t>(f.criticalRow) + 1);
    EXPECT_EQ(tail.pressure.back(), a->rowPressure[static_cast<size_t>(f.criticalRow)]);
    // The first save added a tail that the fixture's file lacked. Loading that file and saving
    // again must give the same bytes, which shows that the tail is read back and not altered on
    // the way.
    auto c = make("LOADLINEAR", "FILENAME=" + dir.path() + "/b.dat");
    c->saveData(dir.path() + "/c.dat");
    EXPECT_EQ(readBytes(dir.path() + "/c.dat"), b);
    // Header of 84 bytes; leftT follows the four row arrays.
    const int R = f.P + 1;
    ASSERT_GT(b.size(), 84u + 32u * R + 8);
    EXPECT_EQ(peek<std::int32_t>(b, 0), 1);
    EXPECT_EQ(peek<double>(b, 76), f.hcSource);
    EXPECT_EQ(peek<std::int32_t>(b, 72), R);
    // Four arrays of R doubles take 4 * 8 * R = 32 * R bytes after the header. The block then
    // starts with its row count, and each row with its own column count, so the first value lies 8
    // bytes into the block.
    const size_t leftT = 84 + 32 * static_cast<size_t>(R);
    EXPECT_EQ(peek<std::int32_t>(b, leftT), R);
    EXPECT_EQ(peek<std::int32_t>(b, leftT + 4), f.CL);
    EXPECT_EQ(peek<double>(b, leftT + 8), a->leftT.get()[0][0]);
    // A target that cannot be written leaves nothing behind and says so.
    MessageCapture capture;
    a->saveData(dir.path() + "/missing/d.dat");
    EXPECT_TRUE(capture.contains("Cannot write linear interpolation file"));
}

TEST(LinearDataFile, SmallestTablesLoadAndSurplusColumnsAreSkipped) {
    TempDir dir;
    // Two pressure steps and two columns in every table: the smallest file
    // the header allows is complete, one byte less is not.
    LinearFixture small;
    // P counts steps, so 2 gives the rows 0, 1 and 2, and the critical row 1 is the one in the
    // middle. One step fewer is refused, as the damaged files below show.
    small.P = 2;
    small.criticalRow = 1;
    small.CL = small.CR = small.CLs = small.CRs = small.CLt = small.CRt = 2;
    const auto smallBytes = small.bytes();
    small.write(dir.path() + "/small.dat");
    auto a = make("LOADLINEAR", "FILENAME=" + dir.path() + "/small.dat");
    ASSERT_TRUE(a->hasTables());
    a->saveData(dir.path() + "/small2.dat");
    FileTail tail;
    EXPECT_TRUE(savedWithTail(readBytes(dir.path() + "/small2.dat"), smallBytes, &tail));
    LinearFixture::writeBytes(dir.path() + "/short.dat",
                              std::vector<unsigned char>(smallBytes.begin(), smallBytes.end() - 1));
    {
        MessageCapture capture;
        EXPECT_FALSE(make("LOADLINEAR", "FILENAME=" + dir.path() + "/short.dat")->hasTables());
        EXPECT_EQ(capture.count(kRefused), 1);
    }
    // A stored row longer than the header's column count is read up to that
    // count: the tables are those of the file without the surplus value.
    LinearFixture f;
    const auto good = f.bytes();
    const int R = f.P + 1;
    // The 4 added bytes pass over the block's row count, so this is the offset of the first row's
    // column count.
    const size_t firstRow = 84 + 32 * static_cast<size_t>(R) + 4;
    auto longer = good;
    poke(longer, firstRow, std::int32_t(f.CL + 1));
    const double surplus = 123.5;
    const auto* raw = reinterpret_cast<const unsigned char*>(&surplus);
    // The value goes behind the row's count (4 bytes) and its CL doubles, and moves the rest of
    // the file by 8 bytes. A reader that did not skip it would take the first bytes of 123.5 for
    // the next row's count.
    longer.insert(longer.begin() + static_cast<long>(firstRow + 4 + 8 * static_cast<size_t>(f.CL)), raw, raw + 8);
    LinearFixture::writeBytes(dir.path() + "/longer.dat", longer);
    auto b = make("LOADLINEAR", "FILENAME=" + dir.path() + "/longer.dat");
    ASSERT_TRUE(b->hasTables());
    b->saveData(dir.path() + "/back.dat");
    // The comparison is with the file without the surplus value, so that value must not come back
    // on saving.
    EXPECT_TRUE(savedWithTail(readBytes(dir.path() + "/back.dat"), good, &tail));
}

TEST(LinearDataFile, ForeignKindsAreRefusedWithTheirLogLines) {
    TempDir dir;
    // The debug level is shared by the whole process; it is kept here and set back after the loop
    // so that later tests do not run with level 15.
    const int previous = Gb_get_debug_level(0xff);
    struct Case {
        std::int32_t kind;
        const char* log;
    } cases[] = {{3, "It is a spline interpolation data file!"}, {2, "It is an old Spline interpolation data file!"},
                 {7, nullptr}, {0, nullptr}};
    for (const Case& c : cases) {
        LinearFixture f;
        f.kind = c.kind;
        auto bytes = f.bytes();
        // A spline head: molar mass, two step counts, four range values, critical pressure.
        poke(bytes, 12, std::int32_t(40));
        poke(bytes, 16, std::int32_t(60));
        const std::string path = dir.path() + "/kind.dat";
        LinearFixture::writeBytes(path, bytes);
        MessageCapture capture;
        Gb_set_debug_level(15);
        auto solver = make("LOADLINEAR", "FILENAME=" + path);
        EXPECT_FALSE(solver->hasTables());
        EXPECT_EQ(capture.count(kRefused), 1) << c.kind;
        EXPECT_EQ(solver->pc_xi(nullptr, nullptr), 0);  // the head went to the log only
        if (c.log) {
            EXPECT_EQ(capture.count(c.log), 1);
        } else {
            // For a kind without a log line the refusal must be the only text, even at the raised
            // debug level.
            EXPECT_EQ(capture.texts().size(), 1u);
        }
        if (c.kind == 3) {
            EXPECT_EQ(capture.count("Molar Mass: 0.018000"), 1);
            EXPECT_EQ(capture.count("Pressure Interval: [100000.000000:10000000.000000:40]"), 1);
            EXPECT_EQ(capture.count("Enthalpy Interval: [100000.000000:3600000.000000:60]"), 1);
        }
    }
    Gb_set_debug_level(previous);
}

TEST(LinearDataFile, DamagedFilesAreRefusedWithoutACrash) {
    TempDir dir;
    LinearFixture f;
    const auto good = f.bytes();
    const std::string path = dir.path() + "/bad.dat";
    // Each damaged file overwrites the last one under the same path. The capture is opened anew
    // for each, so the count of 1 holds per file.
    const auto expectRefused = [&](const std::vector<unsigned char>& bytes, const std::string& what) {
        LinearFixture::writeBytes(path, bytes);
        MessageCapture capture;
        auto solver = make("LOADLINEAR", "FILENAME=" + path);
        EXPECT_FALSE(solver->hasTables()) << what;
        EXPECT_EQ(capture.count(kRefused), 1) << what;
    };
    // Every truncation (finer near the head).
    for (size_t n = 0; n < good.size(); n += n < 90 ? 1 : 61)
        expectRefused(std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(n)),
                      "truncated at " + std::to_string(n));
    const int R = f.P + 1;
    const size_t leftT = 84 + 32 * static_cast<size_t>(R);
    // Each patch overwrites one 32-bit count in a copy of the good file. The value 0x7fffffff is
    // the largest such number, so P + 1 no longer fits: a limit on P has to be tested before rows
    // are counted or memory is sized from it.
    struct Patch {
        size_t offset;
        std::int32_t value;
        const char* what;
    } counts[] = {
        {12, -1, "P negative"},          {12, 0, "P zero"},
        {12, 1, "P one"},                {12, 10001, "P too large"},
        {12, 0x7fffffff, "P huge"},      {72, 6, "R not P + 1"},
        {60, -1, "critical row below"},  {60, 7, "critical row past the end"},
        {64, 1, "right columns 1"},      {68, 20002, "left columns too many"},
        {68, 0x7fffffff, "left columns huge"}, {64, -5, "right columns negative"},
        {leftT, 3, "block with fewer rows"}, {leftT + 4, 5, "row with fewer values"},
        {leftT + 4, -1, "row with negative count"},
    };
    for (const Patch& p : counts) {
        auto bytes = good;
        poke(bytes, p.offset, p.value);
        expectRefused(bytes, p.what);
    }
    // NaN makes every ordered comparison false, so a check that only rejects low >= high would let
    // it through. The last offset skips two arrays of R doubles and hits the first entry of the
    // third.
    struct Value {
        size_t offset;
        double value;
        const char* what;
    } values[] = {{20, 0.0, "pMin zero"}, {20, -1e5, "pMin negative"}, {20, 2e7, "pMin above pMax"},
                  {36, NAN, "pMax NaN"},  {84, NAN, "step NaN"},       {84 + 16 * static_cast<size_t>(R), HUGE_VAL, "origin infinite"}};
    for (const Value& v : values) {
        auto bytes = good;
        poke(bytes, v.offset, v.value);
        expectRefused(bytes, v.what);
    }
    // A surplus byte after a complete file is ignored; a larger stored block
    // is read up to the header's counts.
    // Random damage: never a crash (sanitizers), either refused or loaded.
    std::mt19937 rng(17);
    for (int k = 0; k < 120; ++k) {
        auto bytes = good;
        // The mask lies between 1 and 255 and is never 0, so each flip changes its byte. If an
        // index is drawn twice, two flips may cancel; an intact file is fine here too, as loading
        // is an allowed outcome.
        for (int flips = 0; flips < 3; ++flips) bytes[rng() % bytes.size()] ^= static_cast<unsigned char>(1 + rng() % 255);
        LinearFixture::writeBytes(path, bytes);
        MessageCapture capture;
        auto solver = make("LOADLINEAR", "FILENAME=" + path);
        // Tables and refusal exclude each other: a file that is turned down must say so, and one
        // that loads must not.
        EXPECT_EQ(solver->hasTables(), capture.count(kRefused) == 0);
        if (solver->hasTables()) {
            // This record belongs to the solver, so unlike one from ConstructProperties it is not
            // destroyed here.
            RefrigerantProperties* r = solver->defaultProperties;
            // Damaged values may give wrong properties, but for these nine states they must stay
            // finite.
            for (double p : {1e5, 1e6, 1e7})
                for (double h : {1e5, 1e6, 3e6}) {
                    solver->setState_phxi(p, h, nullptr, r);
                    EXPECT_TRUE(std::isfinite(r->T) && std::isfinite(r->d) && std::isfinite(r->s))
                        << "trial " << k << " p=" << p << " h=" << h;
                }
            // The results of these three calls are not checked; they only have to return, whatever
            // the damaged tables hold.
            solver->compute1PProperties_psxi(1e6, 3000, nullptr, solver->defaultProperties);
            solver->compute1PProperties_pTxi(1e6, 400, nullptr, solver->defaultProperties);
            solver->computeSaturationProperties_Txi(400, nullptr, solver->defaultProperties);
        }
    }
}

}  // namespace test_linear_solver
