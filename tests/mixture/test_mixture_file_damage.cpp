// Damaged, truncated and fuzzed table files are refused with a message and
// leave the solver without tables; files in the documented layout written
// by an independent writer (also with oversized matrix blocks) load.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "mixture/IdealBinarySolver.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_mixture_file_damage {

using namespace Vedur;
using zelmo_test::DataPathScope;
using zelmo_test::IdealBinarySolver;
using zelmo_test::initialiseStandardTables;
using zelmo_test::kTableFile;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;

namespace {

// The small table set of these tests: 12 rows of 10 compositions, curves of 8 knots.
constexpr int kRows = 12, kColumns = 10, kKnots = 8;

// Byte offsets of the documented layout for those counts.
struct Layout {
    // Three leading 4-byte counts (nXi, nP, nSat) put the row counts at byte 12. Each offset below
    // adds the preceding array plus one closing element: 12 + 4 * 12 + 4 = 64 for pGrid, then 168
    // for satMaxP.
    static constexpr size_t rowCount = 12;
    static constexpr size_t pGrid = rowCount + 4 * kRows + 4;
    static constexpr size_t satMaxP = pGrid + 8 * kRows + 8;
    static constexpr size_t satMinP = satMaxP + 8 * kKnots + 8;
    static constexpr size_t satMaxT = satMinP + 8 * kKnots + 8;
    static constexpr size_t satMinT = satMaxT + 8 * kKnots + 8;
    static constexpr size_t components = satMinT + 8 * kKnots + 8;
    // Two 4-byte component indices precede the matrices, so these begin at 456 + 8 = 464.
    static constexpr size_t matrices = components + 8;
    // A matrix holds its row count, then for each row a column count and the values: 4 + 12 * (4 +
    // 80) = 1012 bytes.
    static constexpr size_t block = 4 + kRows * (4 + 8 * kColumns);
    // Value (row, column) of matrix k.
    static size_t value(int k, int row, int column) {
        // Skips k blocks, the row count, the earlier rows and this row's own column count. For
        // matrix 3, row 2, column 1 this is 464 + 3036 + 4 + 168 + 4 + 8 = 3684.
        return matrices + k * block + 4 + row * (4 + 8 * kColumns) + 4 + 8 * column;
    }
    static constexpr size_t size = matrices + 10 * block;
};

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, which
// the last test relies on.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Truncation leaves no tail of a longer earlier file, and the stream closes on return, so a loader
// called next sees the complete contents.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Overwrites bytes in place, so offset + sizeof value must not exceed the size. Copying with
// memcpy allows offsets that are no multiple of 8, such as 3684 for a double. Integer callers name
// the type to fix the width at 4 bytes.
template <class T>
void put(std::string& bytes, size_t offset, T value) {
    std::memcpy(&bytes[offset], &value, sizeof value);
}

// Writes tables in the documented layout, with matrix blocks that may hold
// surplus rows and columns (filled with 7.0).
std::string independentLayout(const MixtureTableData& d, int surplusRows, int surplusColumns) {
    std::string out;
    const auto i32 = [&](std::int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    const auto f64 = [&](double v) { out.append(reinterpret_cast<const char*>(&v), 8); };
    i32(d.nXi);
    i32(d.nP);
    i32(d.nSat);
    for (int c : d.rowCount) i32(c);
    // The closing zero after the row counts; the grid and the curves below each end with one too.
    i32(0);
    for (const std::vector<double>* a : {&d.pGrid, &d.satMaxP, &d.satMinP, &d.satMaxT, &d.satMinT}) {
        for (double v : *a) f64(v);
        f64(0);
    }
    i32(d.satMinComponent);
    i32(d.satMaxComponent);
    for (int k = 0; k < MixtureTableData::kTableCount; ++k) {
        i32(d.nP + surplusRows);
        for (int i = 0; i < d.nP + surplusRows; ++i) {
            i32(d.nXi + surplusColumns);
            // The source table is stored row by row with nXi values per row. The index is used
            // only inside the real nP by nXi part, so surplus cells never read beyond the table.
            for (int j = 0; j < d.nXi + surplusColumns; ++j) f64(i < d.nP && j < d.nXi ? d.table(k)[i * d.nXi + j] : 7.0);
        }
    }
    return out;
}

// Each test starts with its own folder holding one valid table file, of which valid_ keeps the
// bytes and tables_ the values. Tests overwrite or remove the file and then load it through a new
// solver.
class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        IdealBinarySolver builder("TABULATE");
        initialiseStandardTables(builder, true, MixtureTableSource::optionWord, kRows, kKnots, kColumns);
        ASSERT_TRUE(builder.hasTables());
        valid_ = readFile(path());
        // Ties the hand-computed offsets to the file really written: 464 + 10 * 1012 = 10584
        // bytes. If the layout changes, the tests stop here instead of damaging the wrong fields.
        ASSERT_EQ(valid_.size(), Layout::size);
        tables_ = builder;
    }
    std::string path() const { return dir_.path() + "/" + kTableFile; }

    // Loads the file into a fresh solver; returns whether it got tables.
    bool loads(std::vector<std::string>* messages = nullptr) {
        MessageCapture capture;
        IdealBinarySolver solver("");
        initialiseStandardTables(solver, true);
        // Copied before the evaluation below, so the caller gets only the messages of the loading
        // itself.
        if (messages) *messages = capture.texts();
        // Accepted tables must also pass the solver's own check and survive a bubble point
        // evaluation at the middle grid pressure. The computed values are not compared, since
        // fuzzed files may load with altered numbers.
        if (solver.hasTables()) {
            EXPECT_EQ(SplineMixtureSolver::tableProblem(solver), "");
            const double xi = 0.5;
            double dL, dV, other[2];
            solver.VellingscherTBubble_pxi(solver.pGrid[solver.nP / 2], &xi, &dL, &dV, other, nullptr);
        }
        return solver.hasTables();
    }

    TempDir dir_;
    // Declared after dir_ because it is initialised from its path; it is also destroyed first,
    // while the folder object still exists.
    DataPathScope scope_{dir_.path()};
    std::string valid_;
    MixtureTableData tables_;
};

}  // namespace

TEST_F(DamagedFiles, DamagedFilesAreRefusedWithAMessageNamingThem) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // Each case changes a fresh copy of the valid bytes, so damage does not add up. The cases
    // cover truncation, counts out of range, values that are not finite or not ascending, and
    // block sizes smaller than the header requires.
    const std::vector<Case> cases = {
        {"ends in the header", [](std::string& b) { b.resize(10); }},
        {"ends in the curves", [](std::string& b) { b.resize(Layout::satMinT + 4); }},
        {"ends in a matrix", [](std::string& b) { b.resize(Layout::matrices + 4 * Layout::block + 500); }},
        {"lacks its last byte", [](std::string& b) { b.pop_back(); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"nXi of 10^9", [](std::string& b) { put<std::int32_t>(b, 0, 1000000000); }},
        {"nP of 10^9", [](std::string& b) { put<std::int32_t>(b, 4, 1000000000); }},
        {"nSat of 10^9", [](std::string& b) { put<std::int32_t>(b, 8, 1000000000); }},
        {"negative nXi", [](std::string& b) { put<std::int32_t>(b, 0, -5); }},
        {"nSat of 2", [](std::string& b) { put<std::int32_t>(b, 8, 2); }},
        {"nP of 4097", [](std::string& b) { put<std::int32_t>(b, 4, 4097); }},
        {"rowCount above nXi", [](std::string& b) { put<std::int32_t>(b, Layout::rowCount + 4 * 3, kColumns + 1); }},
        {"rowCount of 1", [](std::string& b) { put<std::int32_t>(b, Layout::rowCount + 4 * 3, 1); }},
        {"descending grid",
         [](std::string& b) {
             // Swapping grid entries 4 and 5 keeps the same set of finite values, so the order
             // alone is wrong.
             std::string x = b.substr(Layout::pGrid + 8 * 4, 8), y = b.substr(Layout::pGrid + 8 * 5, 8);
             b.replace(Layout::pGrid + 8 * 4, 8, y);
             b.replace(Layout::pGrid + 8 * 5, 8, x);
         }},
        {"NaN in the grid", [nan](std::string& b) { put(b, Layout::pGrid + 8 * 2, nan); }},
        {"zero curve pressure", [](std::string& b) { put(b, Layout::satMinP, 0.0); }},
        {"NaN curve temperature", [nan](std::string& b) { put(b, Layout::satMaxT + 8, nan); }},
        {"infinite table value", [](std::string& b) { put(b, Layout::value(3, 2, 1), HUGE_VAL); }},
        {"NaN table value", [nan](std::string& b) { put(b, Layout::value(9, 11, 9), nan); }},
        {"component index 2", [](std::string& b) { put<std::int32_t>(b, Layout::components, 2); }},
        {"matrix with fewer rows", [](std::string& b) { put<std::int32_t>(b, Layout::matrices + 2 * Layout::block, kRows - 1); }},
        {"row with fewer columns", [](std::string& b) { put<std::int32_t>(b, Layout::matrices + 4, kColumns - 3); }},
        {"row of 10^9 columns", [](std::string& b) { put<std::int32_t>(b, Layout::matrices + 4, 1000000000); }},
        {"negative column count", [](std::string& b) { put<std::int32_t>(b, Layout::matrices + 4, -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = valid_;
        c.damage(bytes);
        writeFile(path(), bytes);
        std::vector<std::string> messages;
        EXPECT_FALSE(loads(&messages));
        // Exactly one message must hold both the verdict and the file name; a repeated report
        // fails as well as a silent refusal.
        int naming = 0;
        for (const std::string& m : messages)
            if (m.find("is damaged") != std::string::npos && m.find(kTableFile) != std::string::npos) ++naming;
        EXPECT_EQ(naming, 1);
        // A new capture counts the report of the direct file check apart from that of the loading
        // above.
        MessageCapture capture;
        EXPECT_FALSE(SplineMixtureSolver::checkTableFile(kTableFile, nullptr));
        EXPECT_EQ(capture.count("is damaged"), 1);
    }
    // Restoring the valid bytes at the same path must load again, which shows that the refusals
    // came from the damage and that no earlier refusal persists.
    writeFile(path(), valid_);
    EXPECT_TRUE(loads());
    EXPECT_TRUE(SplineMixtureSolver::checkTableFile(kTableFile, nullptr));
}

TEST_F(DamagedFiles, MissingFileIsReported) {
    std::remove(path().c_str());
    std::vector<std::string> messages;
    EXPECT_FALSE(loads(&messages));
    // Stops the test unless there is exactly one message, as the next line reads the first
    // element.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("is in none of the data folders"), std::string::npos) << messages[0];
    EXPECT_FALSE(SplineMixtureSolver::checkTableFile(kTableFile, nullptr));
}

TEST_F(DamagedFiles, FilesOfAnIndependentWriterLoadAlsoWithSurplusInTheBlocks) {
    for (int surplus : {0, 3}) {
        SCOPED_TRACE(surplus);
        // The first round has 12 rows of 12 columns, the second 15 rows of 15, against 12 rows of
        // 10 in the tables. Comparing for equality shows that the 7.0 filler is dropped and the
        // doubles arrive unchanged.
        writeFile(path(), independentLayout(tables_, surplus, surplus + 2));
        IdealBinarySolver solver("");
        initialiseStandardTables(solver, true);
        ASSERT_TRUE(solver.hasTables());
        for (int k = 0; k < MixtureTableData::kTableCount; ++k) EXPECT_EQ(solver.table(k), tables_.table(k));
        EXPECT_EQ(solver.pGrid, tables_.pGrid);
        EXPECT_EQ(solver.satMinT, tables_.satMinT);
    }
}

TEST_F(DamagedFiles, FuzzedFilesNeverBreakTheLoader) {
    // The fixed seed repeats the same edits from run to run with a given standard library; the
    // distribution's mapping may differ between libraries.
    std::mt19937 random(4711);
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = valid_;
        std::uniform_int_distribution<size_t> where(0, bytes.size() - 1);
        // One to four bytes are overwritten per round, and each fifth round also cuts the file.
        // The new length is at most size - 1, so such a file is really shorter, possibly empty.
        const int edits = 1 + round % 4;
        for (int e = 0; e < edits; ++e) bytes[where(random)] = static_cast<char>(random() & 0xff);
        if (round % 5 == 0) bytes.resize(where(random));
        writeFile(path(), bytes);
        // Either outcome is accepted here; loads() itself checks the tables of a file that was
        // taken.
        if (loads()) ++loaded;
    }
    // Most single flips land in values that stay finite: those files load.
    EXPECT_GT(loaded, 0);
}

TEST_F(DamagedFiles, ASolverThatSuppliesNoBubblePointsGetsNoTables) {
    // Without a file to load, the solver would have to build its tables, for which it lacks the
    // pure-component temperatures.
    std::remove(path().c_str());
    MessageCapture capture;
    zelmo_test::TablelessSolver solver("TABULATE");
    initialiseStandardTables(solver, true);
    EXPECT_FALSE(solver.hasTables());
    EXPECT_EQ(capture.count("supplies no pure-component saturation temperatures"), 1);
    // An empty result means that the failed attempt left no table contents behind at the path.
    EXPECT_TRUE(readFile(path()).empty());
}

}  // namespace test_mixture_file_damage
