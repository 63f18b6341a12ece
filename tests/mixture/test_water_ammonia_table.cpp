// The committed water-ammonia table file: its layout and counts, the pure
// ends against the pure saturation tables, the shape of every row, and rows
// regenerated from the model against the file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "mixture/IdealBinarySolver.h"
#include "mixture/WaterAmmoniaTableBuilder.h"

namespace test_water_ammonia_table {

using namespace Vedur;
using namespace Vedur::HelmholtzMixture;

namespace {

std::string committedFile() { return std::string(ZELMO_SOURCE_DIR) + "/data/AmWa.dat"; }

const MixtureTableData& table() {
    // Function-local statics, so the file is read on the first call and later calls reuse the
    // result. The expectation below runs on every call, so a failed read is reported in each test
    // that asks for the table. It does not stop the test, which then goes on with whatever data
    // holds.
    static MixtureTableData data;
    static bool loaded = SplineMixtureSolver::readTableFile(committedFile(), data, nullptr, nullptr);
    EXPECT_TRUE(loaded);
    return data;
}

WaterAmmoniaTableBuilder& builder() {
    static std::unique_ptr<WaterAmmoniaTableBuilder> b(new WaterAmmoniaTableBuilder());
    return *b;
}

// Point j of a row in column block k. Rows lie one after another with nXi slots each, so with nXi
// = 100 row 2, point 5 is element 205. Neither index is checked against rowCount.
double cell(const MixtureTableData& t, int k, int row, int j) {
    return t.table(k)[static_cast<size_t>(row) * static_cast<size_t>(t.nXi) + static_cast<size_t>(j)];
}

}  // namespace

TEST(WaterAmmoniaTable, HasTheLayoutAndCountsOfTheTableFile) {
    // Binary mode keeps newline translation from changing the byte count.
    std::ifstream in(committedFile(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.size(), 889024u);
    const MixtureTableData& t = table();
    EXPECT_EQ(t.nXi, 100);
    EXPECT_EQ(t.nP, 110);
    EXPECT_EQ(t.nSat, 100);
    EXPECT_EQ(t.satMaxComponent, 0);
    EXPECT_EQ(t.satMinComponent, 1);
    EXPECT_DOUBLE_EQ(t.pGrid.front(), 1e5);
    EXPECT_NEAR(t.pGrid.back(), 1e7, 1e-3);
    for (int i = 0; i < t.nP; ++i) {
        // Pressures are evenly spaced in the logarithm: i = 0 gives 1e5 and i = 109 gives 1e7,
        // each about 1.043 times the one before.
        const double expected = 1e5 * std::exp(i * std::log(100.0) / 109);
        EXPECT_NEAR(t.pGrid[i], expected, 1e-9 * expected);
    }
    EXPECT_TRUE(SplineMixtureSolver::tableProblem(t).empty());
}

TEST(WaterAmmoniaTable, PureEndsAreThePureSaturationTemperatures) {
    const MixtureTableData& t = table();
    // The builder loads the file with the natural curve splines that the
    // generation normalised the temperatures with.
    WaterAmmoniaTableBuilder loaded;
    ASSERT_TRUE(loaded.valid());
    {
        // The data path scope must be alive while the table loads; the inner block ends it
        // straight afterwards.
        zelmo_test::DataPathScope scope(std::string(ZELMO_SOURCE_DIR) + "/data");
        loaded.InitializeSplines("AmWa.dat", 0, 0, 0, 0, 0, nullptr, false, MixtureTableSource::load);
    }
    ASSERT_TRUE(loaded.hasTables());
    for (int i = 0; i < t.nP; ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const int n = t.rowCount[i];
        ASSERT_EQ(n, t.nXi);  // no row of this pressure range closes near-critically
        const double p = t.pGrid[i];
        double Tsat[2];
        loaded.mixture->GetTSat(p, Tsat, nullptr);
        const double Tlow = loaded.TSatMin_p(p), Thigh = loaded.TSatMax_p(p);
        // Undoes the normalisation: tau 0 is the row's Tlow and tau 1 its Thigh.
        auto temperature = [&](int j) { return Tlow + cell(t, MixtureTableData::TAU_L, i, j) * (Thigh - Tlow); };
        EXPECT_EQ(cell(t, MixtureTableData::XI_L, i, 0), 1.0);
        EXPECT_EQ(cell(t, MixtureTableData::XI_L, i, n - 1), 0.0);
        // Index 0 of Tsat pairs with the xi = 1 end and index 1 with the xi = 0 end.
        EXPECT_NEAR(temperature(0), Tsat[0], 1e-6);
        EXPECT_NEAR(temperature(n - 1), Tsat[1], 1e-6);
    }
    // The pure-component curves are the saturation temperatures too.
    for (int k = 0; k < t.nSat; k += 9) {
        double Tsat[2];
        loaded.mixture->GetTSat(t.satMaxP[k], Tsat, nullptr);
        EXPECT_NEAR(t.satMaxT[k], Tsat[0], 1e-6);
        loaded.mixture->GetTSat(t.satMinP[k], Tsat, nullptr);
        EXPECT_NEAR(t.satMinT[k], Tsat[1], 1e-6);
    }
}

TEST(WaterAmmoniaTable, BubbleTemperaturesRiseFromAmmoniaToWaterInEveryRow) {
    const MixtureTableData& t = table();
    for (int i = 0; i < t.nP; ++i)
        for (int j = 1; j < t.rowCount[i]; ++j) {
            // Within a row tau is linear in temperature, so a falling tau means a falling bubble
            // temperature while j runs from xi = 1 to xi = 0.
            ASSERT_LT(cell(t, MixtureTableData::TAU_L, i, j), cell(t, MixtureTableData::TAU_L, i, j - 1))
                << "row " << i << " point " << j;
            // The incipient vapour is richer in ammonia than its liquid.
            ASSERT_LE(cell(t, MixtureTableData::XI_V, i, j), cell(t, MixtureTableData::XI_L, i, j) + 1e-15);
            ASSERT_GT(cell(t, MixtureTableData::D_L, i, j), 2 * cell(t, MixtureTableData::D_V, i, j));
        }
}

TEST(WaterAmmoniaTable, RegeneratedRowsMatchTheCommittedFile) {
    const MixtureTableData& t = table();
    WaterAmmoniaTableBuilder& b = builder();
    ASSERT_TRUE(b.valid());
    {
        zelmo_test::DataPathScope scope(std::string(ZELMO_SOURCE_DIR) + "/data");
        b.InitializeSplines("AmWa.dat", 0, 0, 0, 0, 0, nullptr, false, MixtureTableSource::load);
    }
    ASSERT_TRUE(b.hasTables());
    // The number of digits matters: a full-precision pi would shift xi by up to about 1e-9, far
    // beyond the 1e-12 allowed below.
    const double kPi = 3.14159265;
    // First, middle and last pressure row.
    for (int i : {0, 55, 109}) {
        const double p = t.pGrid[i];
        const double Tlow = b.TSatMin_p(p), Thigh = b.TSatMax_p(p);
        // Every point of the row in generation order (xi from 1 down to 0).
        for (int j = t.nXi - 1, n = 0; j >= 0; --j, ++n) {
            // Cosine spacing crowds points at both ends: j = 99 gives xi = 1, j = 98 about
            // 0.99975, while mid-row steps are about 0.016.
            const double xi = 1 - (0.5 * std::cos(j * kPi / (t.nXi - 1)) + 0.5);
            const double liquid[2] = {xi, 1 - xi};
            double vapour[2], dL, hL, sL, dV, hV, sV, T;
            b.bubblePoint_pxi(p, liquid, vapour, &dL, &hL, &sL, &dV, &hV, &sV, &T, nullptr);
            SCOPED_TRACE(testing::Message() << "row " << i << " point " << n);
            const double tau = (T - Tlow) / (Thigh - Tlow);
            EXPECT_NEAR(cell(t, MixtureTableData::XI_L, i, n), xi, 1e-12);
            // A relative error of 1e-8 in temperature, expressed in tau: with Thigh 450 and Tlow
            // 250 it is 4.5e-6 K over 200 K, or 2.25e-8.
            EXPECT_NEAR(cell(t, MixtureTableData::TAU_L, i, n), tau, 1e-8 * Thigh / (Thigh - Tlow));
            // The absolute term keeps the tolerance above zero where the vapour fraction vanishes.
            EXPECT_NEAR(cell(t, MixtureTableData::XI_V, i, n), vapour[0], 1e-8 * vapour[0] + 1e-14);
            EXPECT_NEAR(cell(t, MixtureTableData::D_L, i, n), dL, 1e-8 * dL);
            EXPECT_NEAR(cell(t, MixtureTableData::D_V, i, n), dV, 1e-8 * dV);
            // The added 1e5 keeps a tolerance of at least 1e-3 where the liquid enthalpy passes
            // near zero; the entropies get 1e3 likewise.
            EXPECT_NEAR(cell(t, MixtureTableData::H_L, i, n), hL, 1e-8 * (std::fabs(hL) + 1e5));
            EXPECT_NEAR(cell(t, MixtureTableData::H_V, i, n), hV, 1e-8 * std::fabs(hV));
            EXPECT_NEAR(cell(t, MixtureTableData::S_L, i, n), sL, 1e-8 * (std::fabs(sL) + 1e3));
            EXPECT_NEAR(cell(t, MixtureTableData::S_V, i, n), sV, 1e-8 * (std::fabs(sV) + 1e3));
        }
    }
    EXPECT_EQ(b.failures, 0) << b.failureText;
}

}  // namespace test_water_ammonia_table
