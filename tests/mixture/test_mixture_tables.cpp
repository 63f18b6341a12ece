// Equilibrium tables of the binary-mixture base: generation, the table file,
// loading, the pure-component curves and the bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "mixture/IdealBinarySolver.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_mixture_tables {

using namespace Vedur;
using zelmo_test::DataPathScope;
using zelmo_test::IdealBinary;
using zelmo_test::IdealBinarySolver;
using zelmo_test::initialiseStandardTables;
using zelmo_test::kTableFile;
using zelmo_test::MessageCapture;
using zelmo_test::NearCriticalLiquid;
using zelmo_test::TempDir;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

template <class T>
T at(const std::string& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

void expectSameTables(const MixtureTableData& a, const MixtureTableData& b) {
    EXPECT_EQ(a.nXi, b.nXi);
    EXPECT_EQ(a.nP, b.nP);
    EXPECT_EQ(a.nSat, b.nSat);
    EXPECT_EQ(a.rowCount, b.rowCount);
    EXPECT_EQ(a.pGrid, b.pGrid);
    EXPECT_EQ(a.satMaxP, b.satMaxP);
    EXPECT_EQ(a.satMaxT, b.satMaxT);
    EXPECT_EQ(a.satMinP, b.satMinP);
    EXPECT_EQ(a.satMinT, b.satMinT);
    EXPECT_EQ(a.satMinComponent, b.satMinComponent);
    EXPECT_EQ(a.satMaxComponent, b.satMaxComponent);
    for (int k = 0; k < MixtureTableData::kTableCount; ++k) EXPECT_EQ(a.table(k), b.table(k)) << "table " << k;
}

// A folder the tables cannot be written to, also for a privileged user.
std::string unwritableFolder() { return "/proc"; }

}  // namespace

TEST(MixtureTables, GeneratedFileHasTheDocumentedLayout) {
    TempDir dir;
    DataPathScope scope(dir.path());
    IdealBinarySolver solver("TABULATE");
    initialiseStandardTables(solver, true);
    ASSERT_TRUE(solver.hasTables());
    EXPECT_EQ(solver.bubblePoints, 110 * 100);

    const std::string bytes = readFile(dir.path() + "/" + kTableFile);
    ASSERT_EQ(bytes.size(), 889024u);
    EXPECT_EQ(at<std::int32_t>(bytes, 0), 100);  // nXi
    EXPECT_EQ(at<std::int32_t>(bytes, 4), 110);  // nP
    EXPECT_EQ(at<std::int32_t>(bytes, 8), 100);  // nSat
    for (int i = 0; i < 110; ++i) EXPECT_EQ(at<std::int32_t>(bytes, 12 + 4 * i), 100) << "row " << i;
    EXPECT_EQ(at<std::int32_t>(bytes, 452), 0);  // reserved
    // Pressure grid from byte 456: logarithmic steps from 1e5 to 1e7 Pa.
    for (int i = 0; i < 110; i += 27)
        EXPECT_NEAR(at<double>(bytes, 456 + 8 * i), 1e5 * std::pow(100.0, i / 109.0), 1e-9 * 1e5 * std::pow(100, i / 109.0));
    EXPECT_NEAR(at<double>(bytes, 456 + 8 * 109), 1e7, 1e-3);
    // Curves with their zero pads: upper pressures from 1344, lower from 2152,
    // temperatures from 2960 and 3768; each ends at the critical pressure.
    EXPECT_EQ(at<double>(bytes, 1336), 0.0);
    EXPECT_EQ(at<double>(bytes, 1344), 1e5);
    EXPECT_EQ(at<double>(bytes, 1344 + 8 * 99), IdealBinary::pc[0]);
    EXPECT_EQ(at<double>(bytes, 2144), 0.0);
    EXPECT_EQ(at<double>(bytes, 2152 + 8 * 99), IdealBinary::pc[1]);
    EXPECT_NEAR(at<double>(bytes, 2960), 373.15, 1e-9);
    EXPECT_NEAR(at<double>(bytes, 3768), 300.0, 1e-9);
    EXPECT_NEAR(at<double>(bytes, 3768 + 8 * 99), IdealBinary::Tc(1), 1e-9);
    EXPECT_EQ(at<double>(bytes, 4568), 0.0);
    EXPECT_EQ(at<std::int32_t>(bytes, 4576), 1);  // lower-curve component
    EXPECT_EQ(at<std::int32_t>(bytes, 4580), 0);  // upper-curve component
    // First matrix (xiL) at 4584: 110 rows of 100 columns, each row starting
    // with the pure component 0 and ending with pure component 1.
    EXPECT_EQ(at<std::int32_t>(bytes, 4584), 110);
    EXPECT_EQ(at<std::int32_t>(bytes, 4588), 100);
    EXPECT_EQ(at<double>(bytes, 4592), 1.0);
    EXPECT_NEAR(at<double>(bytes, 4592 + 8 * 99), 0.0, 1e-15);
    // Last matrix (tauV): tau runs from 1 down to 0 along every row.
    const size_t lastBlock = 4584 + 9 * 88444;
    EXPECT_EQ(at<std::int32_t>(bytes, lastBlock), 110);
    const size_t lastRow = lastBlock + 4 + 109 * 804;
    EXPECT_EQ(at<std::int32_t>(bytes, lastRow), 100);
    EXPECT_NEAR(at<double>(bytes, lastRow + 4), 1.0, 1e-6);
    EXPECT_NEAR(at<double>(bytes, lastRow + 4 + 8 * 99), 0.0, 1e-6);
}

TEST(MixtureTables, ReadBackTablesEqualTheGeneratedOnes) {
    // Generation into a folder that cannot be written keeps the generated
    // tables (one message); generation into a writable folder uses the file
    // read back; a plain load reads the same file.
    MixtureTableData generated, readBack, loaded;
    {
        DataPathScope scope(unwritableFolder());
        MessageCapture capture;
        IdealBinarySolver solver("TABULATE");
        initialiseStandardTables(solver, true);
        ASSERT_TRUE(solver.hasTables());
        EXPECT_EQ(capture.texts().size(), 1u);
        EXPECT_EQ(capture.count("cannot be written; the generated tables are used"), 1);
        generated = solver;
    }
    TempDir dir;
    DataPathScope scope(dir.path());
    {
        IdealBinarySolver solver("TABULATE");
        initialiseStandardTables(solver, true);
        readBack = solver;
    }
    {
        MessageCapture capture;
        IdealBinarySolver solver("");
        initialiseStandardTables(solver, true);
        EXPECT_EQ(solver.bubblePoints, 0);
        EXPECT_TRUE(capture.texts().empty());
        loaded = solver;
    }
    expectSameTables(generated, readBack);
    expectSameTables(generated, loaded);
    // The content is the closed-form model: grid, curve knots and row points.
    for (int i = 0; i < 110; ++i) EXPECT_NEAR(loaded.pGrid[i], 1e5 * std::pow(100.0, i / 109.0), 1e-9 * loaded.pGrid[i]);
    for (int k = 0; k < 100; ++k) {
        EXPECT_NEAR(loaded.satMaxT[k], IdealBinary::Tsat(loaded.satMaxP[k], 0), 1e-9);
        EXPECT_NEAR(loaded.satMinT[k], IdealBinary::Tsat(loaded.satMinP[k], 1), 1e-9);
    }
    const int i = 57, j = 40;
    const double p = loaded.pGrid[i], w = loaded.xiL[i * 100 + j];
    const double T = IdealBinary::bubbleT(p, w);
    EXPECT_NEAR(loaded.xiV[i * 100 + j], IdealBinary::vapourOf(w, T, p), 1e-14);
    EXPECT_NEAR(loaded.dL[i * 100 + j], IdealBinary::liquidDensity(w), 1e-9);
    EXPECT_NEAR(loaded.dV[i * 100 + j], IdealBinary::vapourDensity(loaded.xiV[i * 100 + j], T, p), 1e-9);
    const double tau = (T - IdealBinary::Tsat(p, 1)) / (IdealBinary::Tsat(p, 0) - IdealBinary::Tsat(p, 1));
    EXPECT_NEAR(loaded.tauL[i * 100 + j], tau, 1e-6);  // the curves are splines of the model
    EXPECT_EQ(loaded.tauL[i * 100 + j], loaded.tauV[i * 100 + j]);
}

TEST(MixtureTables, OnlyTheExactOptionWordGenerates) {
    TempDir dir;
    DataPathScope scope(dir.path());
    {
        // Without a file, a longer option text loads nothing and writes nothing.
        MessageCapture capture;
        IdealBinarySolver solver("TABULATE,FAST");
        initialiseStandardTables(solver, true);
        EXPECT_FALSE(solver.hasTables());
        EXPECT_EQ(solver.bubblePoints, 0);
        EXPECT_EQ(capture.count("is in none of the data folders (\"" + dir.path() + "\")"), 1);
        EXPECT_TRUE(readFile(dir.path() + "/" + kTableFile).empty());
    }
    // The internal mode generates without the option word.
    IdealBinarySolver builder("");
    initialiseStandardTables(builder, true, MixtureTableSource::generate);
    EXPECT_EQ(builder.bubblePoints, 11000);
    const std::string before = readFile(dir.path() + "/" + kTableFile);
    ASSERT_EQ(before.size(), 889024u);
    // The longer option text now only loads.
    IdealBinarySolver solver("TABULATE,FAST");
    initialiseStandardTables(solver, true);
    EXPECT_TRUE(solver.hasTables());
    EXPECT_EQ(solver.bubblePoints, 0);
    EXPECT_EQ(readFile(dir.path() + "/" + kTableFile), before);
}

TEST(MixtureTables, NearCriticalRowsCloseWithTwoSyntheticPoints) {
    TempDir dir;
    DataPathScope scope(dir.path());
    // Liquid density = vapour density * (1 + 0.2 (1 - p/1e7) + 2 w): only the
    // two top rows come within 1 % near w = 0.
    IdealBinarySolver solver("TABULATE", true, NearCriticalLiquid{0.2, 2, 1e7});
    initialiseStandardTables(solver, false);
    ASSERT_TRUE(solver.hasTables());
    for (int i = 0; i < 108; ++i) ASSERT_EQ(solver.rowCount[i], 100) << "row " << i;
    for (int i : {108, 109}) {
        const int n = solver.rowCount[i];
        SCOPED_TRACE(i);
        ASSERT_LT(n, 101);
        ASSERT_GE(n, 4);
        const double* tau = &solver.tauL[i * 100];
        auto value = [&](const std::vector<double>& t, int j) { return t[i * 100 + j]; };
        // Point n-2 continues the temperature trend of the two before it.
        EXPECT_NEAR(tau[n - 2], 1.55 * tau[n - 3] - 0.55 * tau[n - 4], 1e-12);
        // Point n-1 sits at the upper curve's temperature with composition 0.
        EXPECT_NEAR(tau[n - 1], 1.0, 1e-12);
        EXPECT_EQ(value(solver.xiL, n - 1), 0.0);
        EXPECT_EQ(value(solver.xiV, n - 1), 0.0);
        // Both synthetic points carry one density and one enthalpy for both
        // phases, the means of the point before.
        EXPECT_EQ(value(solver.xiL, n - 2), value(solver.xiV, n - 2));
        EXPECT_DOUBLE_EQ(value(solver.dL, n - 2), 0.5 * (value(solver.dL, n - 3) + value(solver.dV, n - 3)));
        EXPECT_DOUBLE_EQ(value(solver.hV, n - 2), 0.5 * (value(solver.hL, n - 3) + value(solver.hV, n - 3)));
        EXPECT_EQ(value(solver.dL, n - 1), value(solver.dV, n - 2));
        EXPECT_EQ(value(solver.sL, n - 1), value(solver.sV, n - 1));
        // Entries beyond the row's points are zeros.
        for (int j = n; j < 100; ++j) EXPECT_EQ(value(solver.dL, j), 0.0);
    }
    EXPECT_LT(solver.rowCount[109], solver.rowCount[108]);
}

TEST(MixtureTables, ClosuresThatDoNotFitEndTheRow) {
    TempDir dir;
    DataPathScope scope(dir.path());
    {
        // Near-critical only at the last composition of the two top rows: the
        // rows are full, the two synthetic points do not fit, the rows end at 99.
        IdealBinarySolver solver("TABULATE", true, NearCriticalLiquid{0.2, 2000, 1e7});
        initialiseStandardTables(solver, false);
        ASSERT_TRUE(solver.hasTables());
        EXPECT_EQ(solver.rowCount[109], 99);
        EXPECT_EQ(solver.rowCount[108], 99);
        EXPECT_EQ(solver.rowCount[107], 100);
    }
    {
        // Near-critical from the first composition: no earlier points to
        // extrapolate from, the row stays empty and the tables are refused.
        MessageCapture capture;
        IdealBinarySolver solver("TABULATE", true, NearCriticalLiquid{0.2, 0, 1e7});
        initialiseStandardTables(solver, false);
        EXPECT_FALSE(solver.hasTables());
        EXPECT_EQ(capture.count("The generated tables cannot be used: row 108 holds 0 points"), 1);
    }
}

TEST(MixtureTables, CurvesContinueLogarithmicallyAboveTheCriticalPressure) {
    TempDir dir;
    DataPathScope scope(dir.path());
    IdealBinarySolver solver("TABULATE");
    initialiseStandardTables(solver, true);
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        const double pc = IdealBinary::pc[n], Tc = IdealBinary::Tc(n);
        // dT/dp of ln p = A - K/T at pc is Tc^2 / (K pc).
        const double expected = Tc + Tc * Tc / IdealBinary::K * std::log(2.0);
        const double at2pc = n == 0 ? solver.TSatMax_p(2 * pc) : solver.TSatMin_p(2 * pc);
        EXPECT_NEAR(at2pc, expected, 1e-6);
        const double atPc = n == 0 ? solver.TSatMax_p(pc) : solver.TSatMin_p(pc);
        const double below = n == 0 ? solver.TSatMax_p(pc * (1 - 1e-13)) : solver.TSatMin_p(pc * (1 - 1e-13));
        EXPECT_NEAR(atPc, Tc, 1e-9);
        EXPECT_NEAR(below, atPc, 1e-9);
    }
    // Inside the range the curves follow the model.
    for (double p : {1.3e5, 2e6, 9.9e6}) {
        EXPECT_NEAR(solver.TSatMax_p(p), IdealBinary::Tsat(p, 0), 1e-5);
        EXPECT_NEAR(solver.TSatMin_p(p), IdealBinary::Tsat(p, 1), 1e-5);
    }
    for (double p : {0.0, -1e5, std::nan("")}) {
        EXPECT_EQ(solver.TSatMax_p(p), -1);
        EXPECT_EQ(solver.TSatMin_p(p), -1);
    }
}

TEST(MixtureTables, ClampedAndNaturalEndsAgreeAtKnotsAndDifferBetween) {
    TempDir dir;
    DataPathScope scope(dir.path());
    IdealBinarySolver clamped("TABULATE");
    initialiseStandardTables(clamped, true);
    IdealBinarySolver natural("");
    initialiseStandardTables(natural, false);
    for (int k = 0; k < 100; ++k) {
        const double p = natural.satMaxP[k] * (k == 99 ? 1 - 1e-15 : 1);
        EXPECT_NEAR(clamped.TSatMax_p(p), natural.TSatMax_p(p), 1e-10) << k;
        EXPECT_NEAR(clamped.TSatMin_p(natural.satMinP[k]), natural.TSatMin_p(natural.satMinP[k]), 1e-10) << k;
    }
    // Between knots the end conditions show, most near the two ends; the
    // clamped ends follow the model more closely.
    const auto between = [&](int k) { return std::sqrt(natural.satMaxP[k] * natural.satMaxP[k + 1]); };
    const auto difference = [&](int k) { return std::fabs(clamped.TSatMax_p(between(k)) - natural.TSatMax_p(between(k))); };
    EXPECT_GT(difference(0), 0.0);
    EXPECT_GT(difference(98), 0.0);
    EXPECT_GT(difference(0), 100 * difference(49));
    EXPECT_GT(difference(98), 100 * difference(49));
    const double model = IdealBinary::Tsat(between(0), 0);
    EXPECT_LT(std::fabs(clamped.TSatMax_p(between(0)) - model), std::fabs(natural.TSatMax_p(between(0)) - model));
}

TEST(MixtureTables, OuterBoundsComeFromTheGridAndTheCurves) {
    TempDir dir;
    DataPathScope scope(dir.path());
    IdealBinarySolver solver("TABULATE");
    initialiseStandardTables(solver, true);
    double v[6];
    solver.getOuterBounds(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    EXPECT_EQ(v[0], 1e5);
    EXPECT_NEAR(v[1], 1e7, 1e-3);
    EXPECT_NEAR(v[2], 300.0, 1e-6);                            // lighter component at the lowest pressure
    EXPECT_NEAR(v[3], IdealBinary::Tsat(v[1], 0), 2e-5);      // heavier component at the highest
    EXPECT_EQ(v[4], 0.0);
    EXPECT_EQ(v[5], 1.0);
    double first, last;
    ASSERT_TRUE(solver.tablePressureRange(&first, &last));
    EXPECT_EQ(first, v[0]);
    EXPECT_EQ(last, v[1]);
    solver.getOuterBounds(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);  // null outputs are skipped
}

}  // namespace test_mixture_tables
