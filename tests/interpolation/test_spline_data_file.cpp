// The spline table file: sizes and layout, save -> load -> save, foreign
// kinds, damaged and truncated files, and writers that never destroy the
// file they replace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <sys/stat.h>

#include "framework/Globals.h"
#include "interpolation/GeneratedTables.h"
#include "interpolation/SplineTesting.h"
#include "interpolation/TableFileTailTesting.h"
#include "support/FileBytes.h"
#include "support/MessageCapture.h"

namespace test_spline_data_file {

using namespace zelmo_test;

namespace {

const char* const kInvalid = "does not contain valid Spline data! File was not loaded!";

SplineFixture smallFixture(bool sph) {
    SplineFixture f = sph ? sphFixture() : polynomialFixture();
    f.P = 3;
    f.H = 4;
    f.N = 5;
    f.iHcrit = 1;
    return f;
}

TEST(SplineDataFile, SizesOfTheSmallFilesAndTheirRoundTrip) {
    TempDir dir;
    Gb_initialize();
    Gb_setDataPathCandidates({dir.path()});
    for (bool sph : {false, true}) {
        const SplineFixture f = smallFixture(sph);
        const std::string in = dir.path() + "/in.spl", out = dir.path() + "/out.spl", again = dir.path() + "/again.spl";
        f.write(in);
        const auto original = readFileBytes(in);
        EXPECT_EQ(original.size(), sph ? 936u : 4520u);
        auto solver = loadSpline(in);
        ASSERT_TRUE(solver->hasTables());
        ASSERT_EQ(solver->nStepp, 3);
        solver->saveData(out);
        // The file's bytes exactly (the knot data the cells were built from),
        // then the critical point the load derived.
        const auto saved = readFileBytes(out);
        FileTail tail;
        ASSERT_TRUE(savedWithTail(saved, f.bytesAsSaved(), &tail));
        EXPECT_EQ(tail.critical[1], solver->pCrit);
        EXPECT_EQ(tail.critical[0], solver->TCrit);
        EXPECT_TRUE(tail.pressure.empty());
        // Loaded again and saved again: the same bytes, and the same surfaces.
        auto reloaded = loadSpline(out);
        reloaded->saveData(again);
        EXPECT_EQ(readFileBytes(again), saved);
        for (int k = 0; k < (sph ? 1 : 9); ++k) {
            const auto& surface = Vedur::splineStoredProperties[sph ? Vedur::kSplineEntropyProperty : k].surface;
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 3; ++j)
                    for (int c = 0; c < 16; ++c)
                        EXPECT_EQ((*reloaded.*surface).cell(i, j)[c], (*solver.*surface).cell(i, j)[c]);
        }
    }
}

TEST(SplineDataFile, LoadDerivesCriticalDataAndNewFileNameSavesACopy) {
    TempDir dir;
    Gb_initialize();
    Gb_setDataPathCandidates({dir.path()});
    SplineFixture f = polynomialFixture();
    f.setCriticalKnot(3);
    f.glideFix = true;
    f.write(dir.path() + "/glide.spl");
    MessageCapture capture;
    auto solver = loadSpline(dir.path() + "/glide.spl", ",NEWFILENAME=\"copy.spl\"");
    // Only the line that says where the copy went.
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Spline interpolation table saved to " + dir.path() +
                                                        "/copy.spl\n"});
    capture.clear();
    ASSERT_TRUE(solver->hasTables());
    EXPECT_EQ(solver->pCrit, f.pressureKnots()[4]);
    EXPECT_EQ(solver->hCrit, f.bubbleEnthalpy.back());
    EXPECT_TRUE(solver->twoPhaseRegionFix);
    EXPECT_TRUE(static_cast<bool>(solver->twoPhaseQualityCMatrix));
    EXPECT_EQ(solver->knotsTwoPhase.back(), 1.0);
    // The copy is written under the data path and equals a fresh save; one
    // pair of quotes is removed, as a load of the same text does.
    const auto copy = readFileBytes(dir.path() + "/copy.spl");
    solver->saveData(dir.path() + "/direct.spl");
    EXPECT_EQ(copy, readFileBytes(dir.path() + "/direct.spl"));
    FileTail tail;
    EXPECT_TRUE(savedWithTail(copy, f.bytesAsSaved(), &tail));

    auto without = loadSpline(dir.path() + "/glide.spl", ",NOTWOPHASEREGIONFIX");
    EXPECT_FALSE(without->twoPhaseRegionFix);
    EXPECT_FALSE(static_cast<bool>(without->twoPhaseQualityCMatrix));
}

TEST(SplineDataFile, ForeignKindsAreRefusedWithTheirLogLines) {
    TempDir dir;
    const int previous = Gb_get_debug_level(0xff);
    struct Case {
        std::int32_t kind;
        const char* log;
    } cases[] = {{1, "It is a linear interpolation data file!"}, {2, "It is an old Spline interpolation data file!"},
                 {8, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes(4);
        poke(bytes, 0, c.kind);
        for (double v : {0.044, 0.0, 1e5, 2e5, 3e6, 4e5, 7e6}) {
            bytes.resize(bytes.size() + 8);
            std::memcpy(bytes.data() + bytes.size() - 8, &v, 8);
        }
        poke(bytes, 12, std::int32_t(40));  // the two step counts of a linear head
        poke(bytes, 16, std::int32_t(60));
        const std::string path = dir.path() + "/kind.spl";
        writeFileBytes(path, bytes);
        MessageCapture capture;
        Gb_set_debug_level(15);
        auto solver = loadSpline(path);
        EXPECT_FALSE(solver->hasTables());
        EXPECT_EQ(capture.count(kInvalid), 1) << c.kind;
        if (c.log) {
            EXPECT_EQ(capture.count(c.log), 1);
        }
        if (c.kind == 1) {
            EXPECT_EQ(capture.count("Molar Mass: 0.044000"), 1);
            EXPECT_EQ(capture.count("Pressure Interval: [100000.000000:3000000.000000:40]"), 1);
            EXPECT_EQ(capture.count("Enthalpy Interval: [200000.000000:400000.000000:60]"), 1);
            EXPECT_EQ(capture.count("Critical Pressure: 7000000.000000"), 1);
        }
        EXPECT_EQ(solver->nStepp, 0);  // the head went to the log lines only
        if (!c.log) {
            EXPECT_EQ(capture.texts().size(), 1u);
        }
    }
    Gb_set_debug_level(previous);
    MessageCapture capture;
    auto missing = loadSpline(dir.path() + "/nothing.spl");
    EXPECT_FALSE(missing->hasTables());  // the name is not resolved: no load at all
}

// Loads a damaged copy into a solver that holds valid tables: the load is
// refused with its message and the solver keeps what it had.
void expectRefused(SplineInterpolationSolver* solver, const std::vector<unsigned char>& bytes, const TempDir& dir,
                   const std::string& what) {
    const std::string bad = dir.path() + "/bad.spl";
    writeFileBytes(bad, bytes);
    const double before = solver->Value(2e6, 3e5, 0, PRECONDITIONING_TEMPERATURE);
    MessageCapture capture;
    solver->loadData(bad);
    EXPECT_EQ(capture.count(kInvalid), 1) << what;
    EXPECT_TRUE(solver->hasTables());
    EXPECT_EQ(solver->nStepp, 8);
    EXPECT_EQ(solver->Value(2e6, 3e5, 0, PRECONDITIONING_TEMPERATURE), before);
}

TEST(SplineDataFile, DamagedFilesAreRefusedAndLeaveTheSolverAsItWas) {
    TempDir dir;
    SplineFixture f = polynomialFixture();
    f.glideFix = true;
    std::vector<std::size_t> offsets;
    const auto valid = f.bytes(&offsets);
    writeFileBytes(dir.path() + "/good.spl", valid);
    // One solver with valid tables takes every damaged load in turn.
    auto solver = loadSpline(dir.path() + "/good.spl");
    ASSERT_TRUE(solver->hasTables());

    // Truncated inside every field of the head, and inside every count and
    // every fifth row of the matrix blocks (each row is its own field).
    const std::size_t headFields = 30;
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        if (k > headFields && k % 5 != 0 && k + 1 != offsets.size()) continue;
        const std::size_t end = k + 1 < offsets.size() ? offsets[k + 1] : valid.size();
        for (std::size_t cut : {offsets[k], offsets[k] + 1, end - 1}) {
            if (cut >= valid.size()) continue;
            expectRefused(solver.get(), std::vector<unsigned char>(valid.begin(), valid.begin() + static_cast<long>(cut)), dir,
                          "cut at " + std::to_string(cut));
        }
    }

    // Bad counts, indices and knots. Field offsets in file order (see the fixture).
    const std::size_t nSteppAt = 12, nStephAt = 16, iPcritAt = 60, iHcritAt = 64, dhAt = 84, nStepSatAt = 92;
    const std::size_t satKnotsAt = 116, n2pAt = 116 + 2 * 8 * static_cast<std::size_t>(f.N);
    const std::size_t iBubbleAt = n2pAt + 8 + 2 * 8 * static_cast<std::size_t>(f.N);
    const std::size_t knotspAt = iBubbleAt + 2 * 4 * static_cast<std::size_t>(f.P) + 3 * 8 * f.N + 8;
    const std::size_t firstMatrixAt = knotspAt + 8 * static_cast<std::size_t>(f.P + f.H);
    struct IntCase {
        std::size_t at;
        std::int32_t value;
    } ints[] = {
        {nSteppAt, 2},      {nSteppAt, -5},     {nSteppAt, 10001},   {nSteppAt, 9},        {nSteppAt, 1 << 30},
        {nStephAt, 2},      {nStephAt, 10},     {nStephAt, -1},      {iPcritAt, -1},       {iPcritAt, 7},
        {iHcritAt, 9},      {iHcritAt, -1},     {nStepSatAt, 1},     {nStepSatAt, 100000}, {nStepSatAt, 6},
        {n2pAt, 1},         {n2pAt, 1 << 28},   {iBubbleAt, 9},      {iBubbleAt + 4, -1},  {iBubbleAt + 32, 77},
        {firstMatrixAt, 7}, {firstMatrixAt, -1}, {firstMatrixAt + 4, 8}, {firstMatrixAt + 4, -3},
    };
    for (const IntCase& c : ints) {
        auto bytes = valid;
        poke(bytes, c.at, c.value);
        expectRefused(solver.get(), bytes, dir, "int at " + std::to_string(c.at) + " = " + std::to_string(c.value));
    }
    struct DoubleCase {
        std::size_t at;
        double value;
    } doubles[] = {
        {dhAt, 0.0}, {dhAt, -5e4}, {dhAt, std::nan("")}, {dhAt, 5.1e4}, {68, HUGE_VAL},  // hKnotFirst
        {satKnotsAt + 8, 0.0},                       // saturation knots not ascending
        {knotspAt + 16, 1e4},                        // pressure knots not ascending
        {knotspAt + 8, std::nan("")},                // a NaN knot
        {knotspAt + 8 * static_cast<std::size_t>(f.P) + 8, 1e5},  // enthalpy knots not ascending
    };
    for (const DoubleCase& c : doubles) {
        auto bytes = valid;
        poke(bytes, c.at, c.value);
        expectRefused(solver.get(), bytes, dir, "double at " + std::to_string(c.at));
    }
}

TEST(SplineDataFile, ABlockLargerThanItsTableIsReadAndTheSurplusSkipped) {
    TempDir dir;
    SplineFixture f = smallFixture(true);
    auto bytes = f.bytes();
    // Rebuild the four blocks of the entropy table with one extra row and column.
    const std::size_t tableAt = bytes.size() - 4 * 112;
    std::vector<unsigned char> enlarged(bytes.begin(), bytes.begin() + static_cast<long>(tableAt));
    for (int m = 0; m < 4; ++m) {
        const std::size_t block = tableAt + static_cast<std::size_t>(m) * 112;
        std::int32_t rows = 4, cols = 5;
        enlarged.insert(enlarged.end(), reinterpret_cast<unsigned char*>(&rows),
                        reinterpret_cast<unsigned char*>(&rows) + 4);
        for (int r = 0; r < 4; ++r) {
            enlarged.insert(enlarged.end(), reinterpret_cast<unsigned char*>(&cols),
                            reinterpret_cast<unsigned char*>(&cols) + 4);
            for (int c = 0; c < 5; ++c) {
                double v = 9e9;
                if (r < 3 && c < 4) std::memcpy(&v, bytes.data() + block + 4 + 36 * r + 4 + 8 * c, 8);
                enlarged.insert(enlarged.end(), reinterpret_cast<unsigned char*>(&v),
                                reinterpret_cast<unsigned char*>(&v) + 8);
            }
        }
    }
    writeFileBytes(dir.path() + "/big.spl", enlarged);
    writeFileBytes(dir.path() + "/plain.spl", bytes);
    auto big = loadSpline(dir.path() + "/big.spl"), plain = loadSpline(dir.path() + "/plain.spl");
    ASSERT_EQ(big->nStepp, 3);
    EXPECT_EQ(big->Value(2e6, 3e5, 0, PRECONDITIONING_SPECIFIC_ENTROPY),
              plain->Value(2e6, 3e5, 0, PRECONDITIONING_SPECIFIC_ENTROPY));
}

TEST(SplineDataFile, RandomlyCorruptedFilesNeverBreakTheReader) {
    TempDir dir;
    const auto valid = smallFixture(false).bytes();
    std::mt19937 rng(2024);
    std::uniform_int_distribution<std::size_t> position(0, valid.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int trial = 0; trial < 200; ++trial) {
        auto bytes = valid;
        const int flips = 1 + trial % 4;
        for (int k = 0; k < flips; ++k) bytes[position(rng)] = static_cast<unsigned char>(byte(rng));
        if (trial % 3 == 0) bytes.resize(position(rng));
        writeFileBytes(dir.path() + "/fuzz.spl", bytes);
        MessageCapture capture;
        auto solver = loadSpline(dir.path() + "/fuzz.spl");
        if (!solver->hasTables()) continue;
        // A file that was accepted evaluates without faults, to finite values.
        Record r = newRecord(*solver, true);
        for (double p : {5e5, 2e6, 8e6})
            for (double h : {1.5e5, 3e5, 4.5e5}) {
                solver->setState_phxi(p, h, nullptr, r.get());
                EXPECT_TRUE(std::isfinite(r->T) && std::isfinite(r->d) && std::isfinite(r->s))
                    << "trial " << trial << " p=" << p << " h=" << h;
            }
        solver->compute1PProperties_pTxi(2e6, 300, nullptr, r.get());
        solver->computeTransportProperties(r.get());
    }
}

TEST(SplineDataFile, WritersNeverDestroyTheFileTheyReplace) {
    TempDir dir;
    polynomialFixture().write(dir.path() + "/t.spl");
    auto solver = loadSpline(dir.path() + "/t.spl");
    MessageCapture capture;
    // An existing target is replaced as a whole.
    const std::string target = dir.path() + "/target.spl";
    writeFileBytes(target, {1, 2, 3});
    solver->saveData(target);
    solver->saveData(dir.path() + "/reference.spl");
    EXPECT_EQ(readFileBytes(target), readFileBytes(dir.path() + "/reference.spl"));
    FileTail tail;
    EXPECT_TRUE(savedWithTail(readFileBytes(target), polynomialFixture().bytesAsSaved(), &tail));
    std::remove((dir.path() + "/reference.spl").c_str());
    EXPECT_EQ(capture.count("Vedur-"), 0);
    EXPECT_EQ(capture.count("Spline interpolation table saved to "), 2);
    // A target that cannot be replaced (a folder) and one in a missing folder.
    const std::string folder = dir.makeDir("folder.spl");
    dir.writeFile("folder.spl/inside", "keep");
    solver->saveData(folder);
    solver->saveData(dir.path() + "/missing/t.spl");
    EXPECT_EQ(capture.count("Cannot write spline interpolation file"), 2);
    struct stat info;
    EXPECT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // No temporary file is left behind.
    int entries = 0;
    for (const char* name : {"/target.spl", "/t.spl", "/folder.spl"}) entries += Gb_FileExists((dir.path() + name).c_str());
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(system(("test $(ls -A " + dir.path() + " | wc -l) -eq 3").c_str()), 0);
    // A solver without tables writes nothing.
    SplineInterpolationSolver empty("LOADSPLINE", "INTERPOLATION", "", 1, nullptr);
    empty.saveData(dir.path() + "/empty.spl");
    EXPECT_FALSE(Gb_FileExists((dir.path() + "/empty.spl").c_str()));
}

}  // namespace

// A generated table saved and loaded again is the same medium, bit for bit,
// at 10^4 states over the whole grid; saving, loading and saving again gives
// the same bytes every time.
TEST(SplineDataFile, GeneratedLoadedAndSavedAgainAreIdentical) {
    TempDir dir;
    SplineInterpolationSolver& made = *generatedSpline(kReadmeCO2.spline()).solver;
    ASSERT_TRUE(made.hasTables());
    made.saveData(dir.path() + "/0.spl");
    const auto first = readFileBytes(dir.path() + "/0.spl");
    auto loaded = loadSpline(dir.path() + "/0.spl");
    ASSERT_TRUE(loaded->hasTables());
    std::mt19937_64 random(90210);
    std::uniform_real_distribution<double> lnp(std::log(made.Knotsp.front()), std::log(made.Knotsp.back()));
    std::uniform_real_distribution<double> hs(made.Knotsh.front(), made.Knotsh[static_cast<size_t>(made.nSteph) - 1]);
    int differing = 0;
    Record a = newRecord(made, true), b = newRecord(*loaded, true);
    for (int k = 0; k < 10000; ++k) {
        const double p = std::exp(lnp(random)), h = hs(random);
        made.setState_phxi(p, h, nullptr, a.get());
        loaded->setState_phxi(p, h, nullptr, b.get());
        const double x[] = {a->T, a->d, a->s, a->cp, a->beta, a->kappa, a->w, a->q, a->h_bubble, a->h_dew, a->d_bubble,
                            a->T_dew, a->dsdp, a->dTdh, a->d2rhodp2};
        const double y[] = {b->T, b->d, b->s, b->cp, b->beta, b->kappa, b->w, b->q, b->h_bubble, b->h_dew, b->d_bubble,
                            b->T_dew, b->dsdp, b->dTdh, b->d2rhodp2};
        for (size_t m = 0; m < std::size(x); ++m)
            if (std::memcmp(&x[m], &y[m], sizeof(double)) != 0 && ++differing <= 5)
                ADD_FAILURE() << "field " << m << " at p=" << p << " h=" << h << ": " << x[m] << " vs " << y[m];
    }
    EXPECT_EQ(differing, 0);
    b.reset();  // before its solver is replaced
    // Save, load, save: the same bytes, three times over.
    for (int round = 1; round <= 3; ++round) {
        const std::string path = dir.path() + "/" + std::to_string(round) + ".spl";
        loaded->saveData(path);
        EXPECT_EQ(readFileBytes(path), first) << "round " << round;
        loaded = loadSpline(path);
        ASSERT_TRUE(loaded->hasTables());
    }
}

}  // namespace test_spline_data_file
