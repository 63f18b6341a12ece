#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "framework/RefrigerantProperties.h"
#include "helmholtz/SplineInterpolationForSaturationProperties.h"
#include "support/MessageCapture.h"

namespace test_saturation_table_computation {

using namespace Vedur;
using zelmo_test::MessageCapture;

namespace {

// A made-up fluid between 100 K and its critical point at 200 K and
// 500 kg/m3 whose saturation line is known in closed form; switches make
// its phase equilibrium fail or behave badly where a test wants it.
class ToyFluid : public SplineInterpolationForSaturationProperties {
public:
    static constexpr double Tc = 200, dc = 500;

    ToyFluid() : SplineInterpolationForSaturationProperties(Tc, 100, dc, -1) {}

    double failAbove = 1e9;     // no phase equilibrium above
    double failBelow = -1;      // ... and below
    double jumpBelow = -1;      // vapour density halved below
    double negativeEtaBelow = -1;
    double peak = -1;           // temperature of the highest bubble pressure (glide), -1: none

    static double pDew(double T) { return 1e5 * std::exp(6 * (1 - Tc / T)); }
    static double pDewSlope(double T) { return pDew(T) * 6 * Tc / (T * T); }
    // With a peak: the bubble pressure lies above the dew pressure, rises
    // with it up to the peak and falls by 5000 Pa/K after it.
    double glide(double T) const {
        if (peak < 0) return 0;
        return 1000 + 8000 * (Tc - std::max(T, peak));
    }
    double pBubble(double T) const { return pDew(T) + glide(T); }
    static double liquid(double T) { return dc * (1 + 0.6 * std::sqrt(std::max(1 - T / Tc, 0.0))); }
    static double vapour(double T) { return dc * (1 - 0.6 * std::sqrt(std::max(1 - T / Tc, 0.0))); }
    static double enthalpy(double d, double T) { return 1000 * T - 100 * (d - dc); }

    void getOnePhaseState_dT(double d, double T, double* p, double* h, double* s, double* cp, double* beta,
                             double* kappa) override {
        *p = d >= dc ? pBubble(T) : pDew(T);
        *h = enthalpy(d, T);
        *s = T - 0.1 * (d - dc);
        *cp = 1000;
        *beta = 1e-3;
        *kappa = 1e-9;
    }
    void getOnePhaseTransportProperties_dT(double d, double T, StatePointData* state) override {
        state->d = d;
        state->T = T;
        state->lambda = 0.1;
        state->eta = 1e-3;
    }
    bool CalculateSaturationProperties(double T, StatePointData* bubble, StatePointData* dew) override {
        ++solves;
        if (!(T > 0) || T > failAbove || T < failBelow) return false;
        bubble->T = dew->T = T;
        bubble->d = liquid(T);
        dew->d = vapour(T) * (T < jumpBelow ? 0.5 : 1);
        for (StatePointData* st : {bubble, dew}) {
            double p;
            getOnePhaseState_dT(st->d, T, &p, &st->h, &st->s, &st->cp, &st->beta, &st->kappa);
            st->p = p;
            st->dpdT = pDewSlope(T);
            st->cp0R = 4;
            getOnePhaseTransportProperties_dT(st->d, T, st);
            if (T < negativeEtaBelow) st->eta = -5;
        }
        return true;
    }
    void ReferenceState(ReferenceStates, double, double, double, double, RefrigerantProperties*) override {}
    using SplineInterpolationForSaturationProperties::allocateTable;

    int solves = 0;
};

double cosinePoint(int i, int G) { return 100 + 100 * (1 - std::cos(i * M_PI / G)) / 2; }

}  // namespace

TEST(SaturationTableComputation, ExtensionCosinePointsAndCriticalEnd) {
    ToyFluid toy;
    toy.jumpBelow = 94.85;  // the extension ends at 94.9 K
    const int N = 60, refinement = 3;
    toy.TableSaturationProperties(0, 0, 2, N, refinement, nullptr);
    // 5.1 K of extension: D = 10 columns, evenly spaced, then 100 K.
    const int D = 10, total = N + D + 1;
    ASSERT_EQ(toy.DimArraySaturation, total);
    EXPECT_EQ(toy.IndexOfTriplePoint, D + 1);
    EXPECT_EQ(toy.IndexOfCricondenbar, total - 1);
    EXPECT_EQ(toy.IndexOfCricondentherm, total - 1);
    EXPECT_EQ(toy.IndexOfLastEntry, total - 1);
    const double step = 5.1 / (D + 2);
    for (int i = 0; i <= D; ++i) EXPECT_NEAR(toy.at(0, i), 94.9 + (i + 1) * step, 1e-9) << i;
    EXPECT_EQ(toy.at(0, D + 1), 100);
    // The coarse cosine points follow, the critical point replaces the last.
    for (int i = 1; i < N - 1; ++i) EXPECT_NEAR(toy.at(0, D + 1 + i), cosinePoint(i * refinement, N * refinement), 1e-9);
    EXPECT_EQ(toy.at(0, total - 1), 200);
    EXPECT_EQ(toy.at(5, total - 1), ToyFluid::dc);
    EXPECT_EQ(toy.at(6, total - 1), ToyFluid::dc);
    EXPECT_EQ(toy.CricondenbarState.T, 200);
    EXPECT_EQ(toy.CricondenthermState.d, ToyFluid::dc);
    EXPECT_EQ(toy.CricondenbarState.p, ToyFluid::pDew(200));
    // Every stored column is the toy's saturation state.
    for (int i = 0; i < total - 1; ++i) {
        const double T = toy.at(0, i);
        EXPECT_NEAR(toy.at(5, i), ToyFluid::liquid(T), 1e-9) << i;
        EXPECT_NEAR(toy.at(8, i), ToyFluid::enthalpy(ToyFluid::vapour(T), T), 1e-6) << i;
    }
    // Every fine point was solved: the extension (52 solves down to 94.8 K),
    // 100 K twice, D + 1 extension columns and the cosine points.
    EXPECT_EQ(toy.solves, 52 + 2 + (D + 1) + (N * refinement - 1));
}

TEST(SaturationTableComputation, ExtensionStopsAtANegativeViscosityOrAFailedSolve) {
    ToyFluid eta;
    eta.negativeEtaBelow = 97.05;  // the last passing temperature is 97.1 K
    eta.TableSaturationProperties(0, 0, 2, 40, 1, nullptr);
    EXPECT_EQ(eta.IndexOfTriplePoint, 5 + 1);  // D = floor(5.8)
    EXPECT_NEAR(eta.at(0, 0), 97.1 + 2.9 / 7, 1e-9);

    ToyFluid none;
    none.failBelow = 100.5;  // no phase equilibrium at the lowest temperature
    none.TableSaturationProperties(0, 0, 2, 40, 1, nullptr);
    EXPECT_EQ(none.IndexOfTriplePoint, 0);
    EXPECT_GT(none.at(0, 0), 100.5);  // the first stored point is a cosine point
    EXPECT_EQ(none.at(0, none.IndexOfLastEntry), 200);
}

TEST(SaturationTableComputation, FailureNearTheTopEndsTheTableThere) {
    MessageCapture capture;
    RefrigerantProperties record(0, nullptr, 1);
    ToyFluid toy;
    toy.jumpBelow = 94.85;
    toy.failAbove = 199;
    const int N = 60;
    toy.TableSaturationProperties(0, 0, 2, N, 3, &record);
    ASSERT_EQ(capture.count("Precalculation of saturation table failed at T="), 1);
    // The first coarse point above 199 K, printed with six decimals.
    int i = 3;
    while (cosinePoint(i, 3 * N) <= 199) i += 3;
    char expected[80];
    std::snprintf(expected, sizeof expected, "Precalculation of saturation table failed at T=%f\n", cosinePoint(i, 3 * N));
    EXPECT_EQ(capture.count(expected), 1);
    // The table ends with the critical point after the last stored column.
    const int last = toy.IndexOfLastEntry;
    EXPECT_EQ(toy.DimArraySaturation, last + 1);
    EXPECT_LT(toy.DimArraySaturation, N + 11);
    EXPECT_EQ(toy.at(0, last), 200);
    EXPECT_EQ(toy.at(6, last), ToyFluid::dc);
    EXPECT_LE(toy.at(0, last - 1), 199);
    EXPECT_EQ(toy.IndexOfCricondenbar, last);
    EXPECT_EQ(toy.IndexOfCricondentherm, last);
}

TEST(SaturationTableComputation, GlideContinuesTheDewBranchToTheHighestBubblePressure) {
    // With the highest bubble pressure a few columns before the end the
    // table keeps the first pass up to the last temperature and continues
    // row 2 backwards along the other branch; more than three columns after
    // the peak drop three columns.
    for (double peak : {197.0, 199.5}) {
        ToyFluid toy;
        toy.jumpBelow = 94.85;
        toy.peak = peak;
        const int N = 60, D = 10, total = N + D + 1;
        toy.TableSaturationProperties(0, 0, 2, N, 1, nullptr);
        // First pass: extension, 100 K, cosine points 1..N-2, and the last
        // solve (T of point N-1) in place of the last cosine column.
        std::vector<double> T;
        for (int i = 0; i <= D; ++i) T.push_back(94.9 + (i + 1) * 5.1 / (D + 2));
        T.push_back(100);
        for (int i = 1; i < N - 1; ++i) T.push_back(cosinePoint(i, N));
        T.push_back(cosinePoint(N - 1, N));
        ASSERT_EQ(static_cast<int>(T.size()), total);
        int J = 1;
        for (int i = 0; i < total; ++i)
            if (toy.pBubble(T[i]) > toy.pBubble(T[J - 1])) J = i + 1;
        const int I = total;
        const bool drop = I - J > 3;
        EXPECT_EQ(drop, peak < 199);
        const int expectedN = drop ? 2 * I - J - 3 : 2 * I - J;
        ASSERT_EQ(toy.DimArraySaturation, expectedN) << peak;
        EXPECT_EQ(toy.IndexOfCricondenbar, drop ? J - 2 : J - 1);
        EXPECT_EQ(toy.IndexOfCricondentherm, drop ? I - 3 : I - 1);
        EXPECT_EQ(toy.IndexOfLastEntry, expectedN - 1);
        const int ccb = toy.IndexOfCricondenbar, cct = toy.IndexOfCricondentherm;
        EXPECT_EQ(toy.at(0, ccb), T[J - 1]);
        EXPECT_EQ(toy.at(0, cct), T[I - 1]);
        EXPECT_EQ(toy.CricondenbarState.T, T[J - 1]);
        EXPECT_EQ(toy.CricondenbarState.p, toy.pBubble(T[J - 1]));
        EXPECT_EQ(toy.CricondenthermState.T, T[I - 1]);
        // Row 1 rises to the cricondenbar; row 2 rises over the whole table
        // and ends at the highest bubble pressure.
        for (int i = 1; i <= ccb; ++i) EXPECT_GT(toy.at(1, i), toy.at(1, i - 1)) << i;
        for (int i = 1; i < expectedN; ++i) EXPECT_GT(toy.at(2, i), toy.at(2, i - 1)) << peak << " " << i;
        EXPECT_EQ(toy.at(2, expectedN - 1), toy.CricondenbarState.p);
        // The mirrored columns run back in temperature with the sides swapped.
        for (int i = cct + 1; i < expectedN; ++i) {
            EXPECT_LT(toy.at(0, i), toy.at(0, i - 1));
            EXPECT_EQ(toy.at(5, i), ToyFluid::vapour(toy.at(0, i)));
            EXPECT_EQ(toy.at(6, i), ToyFluid::liquid(toy.at(0, i)));
        }
        // The table answers along the continued dew line.
        toy.PrepareSaturationSplines();
        StatePointData b, d;
        const double p = 0.5 * (toy.at(2, expectedN - 2) + toy.at(2, expectedN - 1));
        toy.SetSaturationProperties_p(p, &b, &d, nullptr);
        EXPECT_GT(d.d, ToyFluid::dc);  // the other branch
    }
}

TEST(SaturationTableComputation, SourceTextLayout) {
    ToyFluid toy;
    toy.allocateTable(3);
    for (int row = 0; row < 21; ++row)
        for (int i = 0; i < 3; ++i) toy.ArraySaturation[row * 3 + i] = row + 0.25 * i;
    toy.IndexOfLastEntry = 2;
    toy.IndexOfCricondenbar = 1;
    toy.IndexOfCricondentherm = 2;
    toy.IndexOfTriplePoint = 1;
    std::ostringstream source, header;
    toy.WriteSaturationTable("TOY", source, header);
    EXPECT_EQ(header.str(),
              "\n"
              "extern double TOYSaturationData[21*3];\n"
              "#define SET_TOY_TABLES \\\n"
              "\tif(mediumName == \"TOY\") { \\\n"
              "\t\tIndexOfLastEntry = 2; \\\n"
              "\t\tIndexOfCricondenbar = 1; \\\n"
              "\t\tIndexOfCricondentherm = 2; \\\n"
              "\t\tIndexOfTriplePoint = 1; \\\n"
              "\t\tDimArraySaturation = 3; \\\n"
              "\t\tArraySaturation = TOYSaturationData; \\\n"
              "\t}\n");
    std::string expected =
        "\n"
        "/**\n"
        " *\t@hideinitializer\n"
        " *\tThe saturation data of TOY was generated using "
        "SplineInterpolationForSaturationProperties::WriteSaturationTable(...).\n"
        " */\n"
        "double TOYSaturationData[21*3] = { \n";
    for (int row = 0; row < 21; ++row) {
        std::ostringstream line;
        line << row << ",\t" << row + 0.25 << ",\t" << row + 0.5 << (row < 20 ? ",\n" : "};\n");
        expected += line.str();
    }
    expected += "\n";
    EXPECT_EQ(source.str(), expected);
}

}  // namespace test_saturation_table_computation
