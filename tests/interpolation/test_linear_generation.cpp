// Linear tables generated from the Helmholtz water of the library: node
// values against the source, the critical row, refused ranges, the raise of
// the lowest pressure to the triple point, the accuracy between the nodes,
// and a source solver that leaves the registry with its last object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "framework/Globals.h"
#include "framework/SolverClassTable.h"
#include "framework/SolverMap.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/SplitTableTesting.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"
#include "vle/VleTestMedia.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_linear_generation {

using Vedur::LinearInterpolationSolver;
using zelmo_test::MessageCapture;

namespace {

std::unique_ptr<LinearInterpolationSolver> create(const std::string& options) {
    return std::make_unique<LinearInterpolationSolver>("CREATELINEAR", "INTERPOLATION", options, 1, nullptr);
}

struct Source {
    explicit Source(const char* name) : object(Vedur_VLEFluid_createExternalObject(name, 1, nullptr, 1, "reference")) {}
    ~Source() { Vedur_VLEFluid_destroyExternalObject(object); }
    void* object;
    // T, v, s, 1/cp, 1/beta, 1/kappa, w, eta, lambda at (p, h).
    std::vector<double> stored(double p, double h) const {
        double d, s, T, q, cp, cv, beta, kappa, drhodp, drhodh, w, gamma, Pr, lambda, eta, sigma;
        Vedur_VLEFluid_properties_phxi(p, h, nullptr, object, &d, &s, &T);
        Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, object, &q, &cp, &cv, &beta, &kappa, &drhodp,
                                                 &drhodh, nullptr, &w, &gamma);
        Vedur_VLEFluid_transportProperties_phxi(p, h, nullptr, object, &Pr, &lambda, &eta, &sigma);
        return {T, 1 / d, s, 1 / cp, 1 / beta, 1 / kappa, w, eta, lambda};
    }
    void saturation(double p, double* hB, double* hD, double* TB = nullptr, double* dD = nullptr) const {
        double d1, p1, s1, T1, d2, p2, s2, T2;
        Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, object, &d1, hB, &p1, &s1, &T1, &d2, hD, &p2, &s2, &T2);
        if (TB) *TB = T1;
        if (dD) *dD = d2;
    }
};

const char* const kWater = "P=[1E5:3E7:8],H=[5E4:3.4E6:30],MEDIUMNAME=VEDUR.WATER";

}  // namespace

TEST(LinearGeneration, NodeValuesAreTheSourceValues) {
    auto solver = create(kWater);
    ASSERT_TRUE(solver->hasTables());
    Source water("VEDUR.WATER");
    double dc, hc, pc, sc, Tc;
    Vedur_VLEFluid_criticalDataRecord_xi(nullptr, water.object, &dc, &hc, &pc, &sc, &Tc);
    const auto& s = *solver;
    EXPECT_EQ(s.hcSource, hc);
    EXPECT_EQ(s.rowCount, 9);
    // The critical row is the first at or above the source's critical pressure.
    EXPECT_GE(s.pCrit, pc);
    EXPECT_LT(s.rowPressure[static_cast<size_t>(s.criticalRow) - 1], pc);
    EXPECT_EQ(s.pCrit, s.rowPressure[static_cast<size_t>(s.criticalRow)]);
    for (int i = 0; i < s.rowCount; ++i) {
        const double p = s.rowPressure[static_cast<size_t>(i)];
        double hB, hD, TB, dD;
        water.saturation(p, &hB, &hD, &TB, &dD);
        EXPECT_EQ(s.leftEnthalpyOrigin[static_cast<size_t>(i)], hB);
        EXPECT_EQ(s.rightEnthalpyOrigin[static_cast<size_t>(i)], hD);
        if (i < s.criticalRow) {
            EXPECT_EQ(s.leftT.get()[i][0], TB);
            EXPECT_EQ(s.rightV.get()[i][0], 1 / dD);
        }
        for (bool right : {false, true}) {
            const int C = right ? s.rightColumnCount : s.leftColumnCount;
            const double origin = right ? hD : hB, step = ((right ? s.hMax : s.hMin) - origin) / (C - 1);
            for (int j = 1; j < C; j += 3) {
                const auto expected = water.stored(p, j * step + origin);
                for (int k = 0; k < Vedur::kLinearTableCount; ++k) {
                    const auto& pair = Vedur::linearTablePairs[k];
                    EXPECT_NEAR((s.*(right ? pair.right : pair.left)).get()[i][j], expected[static_cast<size_t>(k)],
                                1e-9 * std::fabs(expected[static_cast<size_t>(k)]))
                        << pair.name << " row " << i << " column " << j << (right ? " right" : " left");
                }
            }
        }
        // h over (p, s): column j holds the source's enthalpy at its entropy.
        const double sx = s.rightEntropyOrigin[static_cast<size_t>(i)] + 2 * s.rightEntropyStep[static_cast<size_t>(i)];
        const double hs = Vedur_VLEFluid_Cached_specificEnthalpy_psxi(p, sx, nullptr, water.object);
        EXPECT_NEAR(s.rightHofS.get()[i][2], hs, 1e-9 * std::fabs(hs));
        const double Tx = s.leftTemperatureOrigin[static_cast<size_t>(i)] + 2 * s.leftTemperatureStep[static_cast<size_t>(i)];
        const double hT = Vedur_VLEFluid_Cached_specificEnthalpy_pTxi(p, Tx, nullptr, water.object);
        EXPECT_NEAR(s.leftHofT.get()[i][2], hT, 1e-9 * std::fabs(hT));
    }
    // Critical data of the default record come from the critical row.
    EXPECT_EQ(solver->defaultProperties->pc, s.pCrit);
    EXPECT_EQ(solver->defaultProperties->Tc, s.rightT.get()[s.criticalRow][0]);
}

TEST(LinearGeneration, RangeCases) {
    Source water("VEDUR.WATER");
    double dc, hc, pc, sc, Tc;
    Vedur_VLEFluid_criticalDataRecord_xi(nullptr, water.object, &dc, &hc, &pc, &sc, &Tc);
    {
        // No row reaches the critical pressure.
        auto solver = create("P=[1E5:1E7:6],H=[1.2E4:3.4E6:40],MEDIUMNAME=VEDUR.WATER");
        ASSERT_TRUE(solver->hasTables());
        EXPECT_EQ(solver->criticalRow, 6);
        EXPECT_EQ(solver->pCrit, solver->pMax);
        double hB, hD, TB, dD;
        water.saturation(solver->rowPressure[6], &hB, &hD, &TB, &dD);
        EXPECT_EQ(solver->rightV.get()[6][0], 1 / dD);  // still saturated vapour
    }
    {
        // Below the triple point: raised to it.
        const double pt = Vedur_VLEFluid_Cached_triplePressure_n(0, water.object);
        double hB, hD;
        water.saturation(pt, &hB, &hD);
        // (Enthalpy steps fine enough that the dome at the triple pressure
        // lies three steps inside a range whose liquid the source still
        // gives.)
        auto solver = create("P=[1:1E7:6],H=[-1.5E4:3.4E6:2000],MEDIUMNAME=VEDUR.WATER");
        ASSERT_TRUE(solver->hasTables()) << hB << " " << hD;
        EXPECT_EQ(solver->pMin, pt);
        EXPECT_EQ(solver->pT_n(0, nullptr), pt);
        EXPECT_NEAR(solver->rowPressure[0], pt, 1e-9 * pt);
    }
    // The critical enthalpy within 3 dh of a bound, and a low bound above the
    // bubble enthalpy at the lowest pressure.
    const double dh = (3.4e6 - 5e4) / 20;
    char options[200];
    for (double high : {hc + 2.9 * dh, hc + 1.0}) {
        const double low = high - 20 * dh;
        std::snprintf(options, sizeof options, "P=[1E5:1E7:6],H=[%.17g:%.17g:20],MEDIUMNAME=VEDUR.WATER", low, high);
        MessageCapture capture;
        auto solver = create(options);
        EXPECT_FALSE(solver->hasTables()) << options;
        EXPECT_EQ(capture.count("don't enclose the critical point"), 1) << options;
    }
    MessageCapture capture;
    auto narrow = create("P=[1E5:1E7:6],H=[5E5:3.4E6:20],MEDIUMNAME=VEDUR.WATER");
    EXPECT_FALSE(narrow->hasTables());
    EXPECT_EQ(capture.count("don't enclose the two phase region at the lowest pressure"), 1);
}

TEST(LinearGeneration, SavingFollowsTheFileNameAndTheDataPath) {
    zelmo_test::TempDir dir;
    const auto previous = Gb_getDataPathCandidates();
    const std::string base = "P=[1E5:1E7:6],H=[1.2E4:3.4E6:40],MEDIUMNAME=VEDUR.WATER,FILENAME=";
    const auto exists = [](const std::string& path) { return Gb_FileExists(path.c_str()) != 0; };
    // A path with a folder makes the file or replaces it; the folder must exist.
    auto fresh = create(base + "\"" + dir.path() + "/new.lin\"");
    EXPECT_TRUE(fresh->hasTables());
    EXPECT_TRUE(exists(dir.path() + "/new.lin"));
    auto lost = create(base + "\"" + dir.path() + "/absent/new.lin\"");
    EXPECT_TRUE(lost->hasTables());
    EXPECT_FALSE(exists(dir.path() + "/absent/new.lin"));
    const std::string old = dir.writeFile("old.lin", "x");
    auto over = create(base + "\"" + old + "\"");
    ASSERT_TRUE(over->hasTables());
    auto reloaded = std::make_unique<LinearInterpolationSolver>("LOADLINEAR", "INTERPOLATION", "FILENAME=" + old, 1,
                                                                nullptr);
    EXPECT_TRUE(reloaded->hasTables());
    EXPECT_EQ(reloaded->pCrit, over->pCrit);
    // A bare name goes to the data path, and is refused without one.
    Gb_setDataPathCandidates({dir.path()});
    auto bare = create(base + "\"bare.lin\"");
    EXPECT_TRUE(exists(dir.path() + "/bare.lin"));
    Gb_setDataPathCandidates({dir.path() + "/no such folder"});
    MessageCapture capture;
    auto nowhere = create(base + "\"lost.lin\"");
    EXPECT_TRUE(nowhere->hasTables());
    EXPECT_EQ(capture.count("Cannot save the linear interpolation file lost.lin: no writable data folder of the "
                            "user's is set"),
              1);
    Gb_setDataPathCandidates(previous);
}

TEST(LinearGeneration, AccuracyOfALinearWaterTable) {
    // Relative deviations from the source at random single-phase states away
    // from the saturation lines and the critical region: first order in the
    // steps, so the figures are measured, not bounded by a tolerance of the
    // method. They are stated in the README.
    auto solver = create("P=[1E5:3E7:40],H=[5E4:3.4E6:120],MEDIUMNAME=VEDUR.WATER");
    ASSERT_TRUE(solver->hasTables());
    Source water("VEDUR.WATER");
    auto* r = solver->ConstructProperties(1, 1);
    solver->prepareProperties(r);
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> unit(0, 1);
    double worstT = 0, worstD = 0, worstS = 0;
    int n = 0;
    while (n < 400) {
        const double p = solver->pInnerLow * std::pow(solver->pInnerHigh / solver->pInnerLow, unit(rng));
        const double h = 1e5 + unit(rng) * 3.2e6;
        double hB, hD;
        water.saturation(p, &hB, &hD);
        if (p < 2.5e7 && h > hB - 5e4 && h < hD + 5e4) continue;   // near or inside the dome
        if (p > 2e7 && p < 3e7 && std::fabs(h - 2.1e6) < 3e5) continue;  // critical region
        solver->compute1PProperties_phxi(p, h, nullptr, r);
        const auto x = water.stored(p, h);
        worstT = std::max(worstT, std::fabs(r->T - x[0]) / x[0]);
        worstD = std::max(worstD, std::fabs(1 / r->d - x[1]) / x[1]);
        worstS = std::max(worstS, std::fabs(r->s - x[2]) / std::max(std::fabs(x[2]), 100.0));
        ++n;
    }
    std::printf("linear water table 41 x 121: max relative deviation T %.2e, v %.2e, s %.2e\n", worstT, worstD, worstS);
    // A coarse sanity bound: a fault in the triangle choice gives errors of
    // whole cells (percent and more).
    EXPECT_LT(worstT, 2e-3);
    EXPECT_LT(worstD, 2e-2);
    EXPECT_LT(worstS, 2e-3);
    solver->DestroyProperties(r);
}

// ---------------------------------------------------------------- a source that leaves with its object

TEST(LinearGeneration, RemovableSourceEndsWithoutDeadlock) {
    zelmo_test::expectGenerationFromRemovableSource<LinearInterpolationSolver>("LinearInterpolationSolver",
                                                                               "CREATELINEAR");
}

}  // namespace test_linear_generation
