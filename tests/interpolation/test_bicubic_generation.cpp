// Bicubic tables generated from the Helmholtz water and CO2 of the library:
// node values against the source (to 1e-9: the source's iterations start
// from the object's previous state), the log of a generation run, the critical
// row when the source's critical pressure lies beyond either end of the
// range, saving, and a source solver that leaves the registry with its last
// object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "framework/SolverClassTable.h"
#include "framework/SolverMap.h"
#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/SplitTableTesting.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"
#include "vle/VleTestMedia.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_bicubic_generation {

using Vedur::BicubicSplineInterpolationSolver;
using zelmo_test::MessageCapture;

namespace {

std::unique_ptr<BicubicSplineInterpolationSolver> create(const std::string& options) {
    return std::make_unique<BicubicSplineInterpolationSolver>("CREATEBICUBICSPLINE", "INTERPOLATION", options, 1,
                                                              nullptr);
}

struct Source {
    explicit Source(const char* name) : object(Vedur_VLEFluid_createExternalObject(name, 5, nullptr, 1, "reference")) {}
    ~Source() { Vedur_VLEFluid_destroyExternalObject(object); }
    void* object;
    // T, v, s, 1/cp, beta, 1/kappa, w, eta, lambda at (p, h).
    std::vector<double> stored(double p, double h) const {
        double d, s, T, q, cp, cv, beta, kappa, drhodp, drhodh, w, gamma, Pr, lambda, eta, sigma;
        Vedur_VLEFluid_properties_phxi(p, h, nullptr, object, &d, &s, &T);
        Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, object, &q, &cp, &cv, &beta, &kappa, &drhodp,
                                                 &drhodh, nullptr, &w, &gamma);
        Vedur_VLEFluid_transportProperties_phxi(p, h, nullptr, object, &Pr, &lambda, &eta, &sigma);
        return {T, 1 / d, s, 1 / cp, beta, 1 / kappa, w, eta, lambda};
    }
    struct Saturation {
        double dB, hB, pB, sB, TB, dD, hD, pD, sD, TD;
    };
    Saturation saturation(double p) const {
        Saturation x{};
        Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, object, &x.dB, &x.hB, &x.pB, &x.sB, &x.TB, &x.dD, &x.hD,
                                                &x.pD, &x.sD, &x.TD);
        return x;
    }
};

struct Medium {
    const char* source;
    const char* options;
};
const Medium kWater{"VEDUR.WATER", "P=[1E5:3E7:9],H=[5E4:3.4E6:30],MEDIUMNAME=VEDUR.WATER"};
const Medium kCO2{"VEDUR.CO2", "P=[6E5:1.5E7:7],H=[0:5.5E5:24],MEDIUMNAME=VEDUR.CO2"};

}  // namespace

TEST(BicubicGeneration, NodeValuesAreTheSourceValues) {
    for (const Medium& m : {kWater, kCO2}) {
        auto solver = create(m.options);
        ASSERT_TRUE(solver->hasTables()) << m.source;
        Source source(m.source);
        double dc, hc, pc, sc, Tc;
        Vedur_VLEFluid_criticalDataRecord_xi(nullptr, source.object, &dc, &hc, &pc, &sc, &Tc);
        const BicubicSplineInterpolationSolver& s = *solver;
        EXPECT_EQ(s.hcSource, hc);
        EXPECT_EQ(s.sSplit, sc);
        EXPECT_EQ(s.TSplit, Tc);
        EXPECT_EQ(s.molarMass, Vedur_VLEFluid_Cached_molarMass_xi(nullptr, source.object));
        // The critical row is the first at or above the source's critical pressure.
        EXPECT_GE(s.pCrit, pc);
        EXPECT_LT(s.rowPressure[static_cast<size_t>(s.criticalRow) - 1], pc);
        EXPECT_EQ(s.pCrit, s.rowPressure[static_cast<size_t>(s.criticalRow)]);
        EXPECT_EQ(s.TCritTable, s.leftT.get()[s.criticalRow][0]);
        for (int i = 0; i < s.rowCount; ++i) {
            const size_t r = static_cast<size_t>(i);
            const double p = s.rowPressure[r];
            const auto sat = source.saturation(p);
            EXPECT_EQ(s.leftEnthalpyOrigin[r], sat.hB);
            EXPECT_EQ(s.rightEnthalpyOrigin[r], sat.hD);
            for (bool right : {false, true}) {
                const int C = right ? s.rightColumnCount : s.leftColumnCount;
                const double step = (right ? s.rightEnthalpyStep : s.leftEnthalpyStep)[r];
                const double origin = right ? sat.hD : sat.hB;
                EXPECT_EQ(step, ((right ? s.hMax : s.hMin) - origin) / (C - 1));
                for (int j = 0; j < C; ++j) {
                    const double h = origin + j * step;
                    std::vector<double> x = source.stored(p, h);
                    if (j == 0 && i < s.criticalRow) {
                        // The saturated state; cp, beta, kappa and w from one J/kg inside.
                        const auto inside = source.stored(p, right ? sat.hD + 1.0 : sat.hB - 1.0);
                        x[0] = right ? sat.TD : sat.TB;
                        x[1] = 1 / (right ? sat.dD : sat.dB);
                        x[2] = right ? sat.sD : sat.sB;
                        for (int k : {3, 4, 5, 6}) x[static_cast<size_t>(k)] = inside[static_cast<size_t>(k)];
                    }
                    for (int k = 0; k < Vedur::kBicubicTableCount; ++k) {
                        const auto& pair = Vedur::bicubicTablePairs[k];
                        const double stored = (s.*(right ? pair.right : pair.left)).get()[i][j];
                        EXPECT_NEAR(stored, x[static_cast<size_t>(k)], 1e-9 * std::fabs(stored)) << m.source << " " << pair.name << " " << i << " " << j;
                    }
                }
            }
            // The inverse tables: h at (p, s) and (p, T) of the source.
            for (bool right : {false, true}) {
                const double so = (right ? s.rightEntropyOrigin : s.leftEntropyOrigin)[r];
                const double ss = (right ? s.rightEntropyStep : s.leftEntropyStep)[r];
                const int CS = right ? s.rightEntropyColumnCount : s.leftEntropyColumnCount;
                const double expectedOrigin =
                    i > s.criticalRow ? (right ? s.rightEntropyOrigin : s.leftEntropyOrigin)[static_cast<size_t>(s.criticalRow)]
                                      : Vedur_VLEFluid_Cached_specificEntropy_phxi(p, right ? sat.hD : sat.hB, nullptr,
                                                                                   source.object);
                EXPECT_NEAR(so, expectedOrigin, 1e-9 * std::fabs(so)) << m.source << " " << i;
                double** HS = (right ? s.rightHofS : s.leftHofS).get();
                for (int j = (i < s.criticalRow ? 1 : 0); j < CS; j += 3)
                    EXPECT_NEAR(HS[i][j], Vedur_VLEFluid_Cached_specificEnthalpy_psxi(p, so + j * ss, nullptr, source.object),
                                1e-9 * std::fabs(HS[i][j]));
                if (i < s.criticalRow) {
                    EXPECT_EQ(HS[i][0], right ? sat.hD : sat.hB);
                }
                const double To = (right ? s.rightTemperatureOrigin : s.leftTemperatureOrigin)[r];
                const double Ts = (right ? s.rightTemperatureStep : s.leftTemperatureStep)[r];
                double** HT = (right ? s.rightHofT : s.leftHofT).get();
                const int CT = right ? s.rightTemperatureColumnCount : s.leftTemperatureColumnCount;
                for (int j = 1; j < CT; j += 5)
                    EXPECT_NEAR(HT[i][j], Vedur_VLEFluid_Cached_specificEnthalpy_pTxi(p, To + j * Ts, nullptr, source.object),
                                1e-9 * std::fabs(HT[i][j]));
            }
        }
        // The cells pass through the nodes.
        auto* r = solver->ConstructProperties(1, 1);
        solver->prepareProperties(r);
        for (int i = 1; i < s.rowCount - 1; i += 2) {
            const double p = s.rowPressure[static_cast<size_t>(i)];
            for (int j = 1; j < s.rightColumnCount - 1; j += 4) {
                const double h = s.rightEnthalpyOrigin[static_cast<size_t>(i)] + j * s.rightEnthalpyStep[static_cast<size_t>(i)];
                solver->compute1PProperties_phxi(p, h, nullptr, r);
                EXPECT_NEAR(r->T, s.rightT.get()[i][j], 1e-7 * r->T) << m.source << " " << i << " " << j;
                EXPECT_NEAR(1 / r->d, s.rightV.get()[i][j], 1e-7 / r->d) << m.source << " " << i << " " << j;
            }
        }
        solver->DestroyProperties(r);
    }
}

TEST(BicubicGeneration, RowsBeyondTheRangeLeaveNoTable) {
    // Water's dew enthalpy rises above hMax = 2.75e6 J/kg between the lowest
    // pressure and the critical point: the right side of such a row starts
    // beyond hMax and its columns hold the mark -1, from which the cells
    // between that row and the next gave vapour densities below 0 (-0.6
    // kg/m3 at 69.5 kPa, 2.662 MJ/kg). The generation is refused, naming the
    // cell, and leaves no tables.
    MessageCapture capture;
    auto solver = create("P=[1E4:1E7:5],H=[5E4:2.75E6:60],MEDIUMNAME=VEDUR.WATER");
    EXPECT_FALSE(solver->hasTables());
    EXPECT_EQ(capture.count("Failed to calculate the data field because the grid does not represent the source medium "
                            "in the cell from p="),
              1);
    EXPECT_EQ(capture.count("choose a finer grid there, for example P=[10000:1e+07:10],H=[50000:2.75e+06:120]"), 1);
}

TEST(BicubicGeneration, LogOfAGenerationRun) {
    MessageCapture capture;
    const int previous = Gb_get_debug_level(0xff);
    Gb_set_debug_level(15);
    auto solver = create("P=[1.5E6:1.5E7:5],H=[0:5.5E5:20],MEDIUMNAME=VEDUR.CO2");
    Gb_set_debug_level(previous);
    ASSERT_TRUE(solver->hasTables());
    std::vector<std::string> lines;
    bool selfCheck = false;
    std::string solutions;
    for (std::string t : capture.texts()) {
        if (t.rfind("Vedur-Log: ", 0) != 0) continue;
        t = t.substr(11);
        if (t.rfind("Caching", 0) == 0 || t.rfind("XCaching", 0) == 0 || t.rfind("p=", 0) == 0 ||
            t.rfind("Calculating", 0) == 0 || t.rfind("Finished", 0) == 0)
            lines.push_back(t.rfind("p=", 0) == 0 ? "p" : t);
        else if (lines.size() == 45)  // after the last row of the temperature tables
            selfCheck = true, solutions += t;
    }
    std::vector<std::string> expected{
        "Caching fluid properties from p=1500000.000000 to p=15000000.000000  and from h=0.000000  to "
        "h=550000.000000 \n"};
    const auto side = [&](const char* head) {
        expected.push_back(head);
        for (int i = 0; i < 6; ++i) expected.push_back("p");
    };
    side("Caching right side\n");
    side("Caching left side\n");
    expected.push_back("Caching invers Matrix for entropy\n");
    side("XCaching right side\n");
    side("Caching left side\n");
    expected.push_back("Caching invers Matrix for temperature\n");
    side("Caching right side\n");
    side("Caching left side\n");
    expected.push_back("Calculating spline coefficents\n");
    expected.push_back("Finished caching\n");
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(selfCheck);
    for (size_t at = solutions.find("-0.000000"); at != std::string::npos; at = solutions.find("-0.000000"))
        solutions.erase(at, 1);
    // The self-check solves the Hermite system of t^2 on [0, 1] and the cell
    // system of t + u.
    EXPECT_NE(solutions.find("0.000000 0.000000 1.000000 0.000000 \n"), std::string::npos);
    EXPECT_NE(solutions.find("0.000000 1.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 "
                             "0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 \n"),
              std::string::npos);
    EXPECT_EQ(capture.count("Singular matrix"), 0);
}

TEST(BicubicGeneration, CriticalPressureBeyondEitherEndOfTheRange) {
    {
        // Water's critical pressure (22.06 MPa) above pMax: the last row is the
        // critical row and every row below starts at the saturation line.
        auto solver = create("P=[1E5:1E7:7],H=[5E4:3.4E6:30],MEDIUMNAME=VEDUR.WATER");
        ASSERT_TRUE(solver->hasTables());
        EXPECT_EQ(solver->criticalRow, 7);
        EXPECT_EQ(solver->pCrit, 1e7);
        // The medium reports the source's critical point.
        Source water("VEDUR.WATER");
        double dc, hc, pc, sc, Tc;
        Vedur_VLEFluid_criticalDataRecord_xi(nullptr, water.object, &dc, &hc, &pc, &sc, &Tc);
        EXPECT_EQ(solver->pc_xi(nullptr, nullptr), pc);
        EXPECT_EQ(solver->Tc_xi(nullptr, nullptr), Tc);
        const auto sat = water.saturation(solver->rowPressure[4]);
        EXPECT_EQ(solver->leftT.get()[4][0], sat.TB);
        auto* r = solver->ConstructProperties(1, 1);
        solver->prepareProperties(r);
        solver->compute1PProperties_phxi(1e6, 5e5, nullptr, r);
        EXPECT_NEAR(r->T, water.stored(1e6, 5e5)[0], 0.05);
        solver->DestroyProperties(r);
    }
    {
        // CO2's critical pressure (7.38 MPa) at or below pMin: no row starts
        // at a saturation state and the grids have no kink.
        auto solver = create("P=[8E6:2E7:5],H=[5E4:5.5E5:20],MEDIUMNAME=VEDUR.CO2");
        ASSERT_TRUE(solver->hasTables());
        EXPECT_EQ(solver->criticalRow, 0);
        EXPECT_EQ(solver->pCrit, solver->rowPressure[0]);
        EXPECT_NEAR(solver->pCrit, 8e6, 1e-6);
        Source co2("VEDUR.CO2");
        auto* r = solver->ConstructProperties(1, 1);
        solver->prepareProperties(r);
        EXPECT_EQ(solver->h_dew_pxi(1e7, nullptr, r), solver->rightEnthalpyOrigin[0]);
        for (double h : {1.5e5, 3e5, 5e5}) {
            solver->compute1PProperties_phxi(1.2e7, h, nullptr, r);
            EXPECT_NEAR(r->T, co2.stored(1.2e7, h)[0], 1.0) << h;
            EXPECT_TRUE(std::isfinite(r->d) && r->d > 0) << h;
        }
        solver->DestroyProperties(r);
    }
}

TEST(BicubicGeneration, TablesAreSavedUnderTheDataPath) {
    zelmo_test::TempDir dir;
    Gb_initialize();  // the standard paths first, so that they are not set over the test's
    const auto previous = Gb_getDataPathCandidates();
    Gb_setDataPathCandidates({dir.path()});
    auto made = create(std::string(kCO2.options) + ",FILENAME=CO2.BCS");
    ASSERT_TRUE(made->hasTables());
    auto loaded = std::make_unique<BicubicSplineInterpolationSolver>("LOADBICUBICSPLINE", "INTERPOLATION",
                                                                     "FILENAME=CO2.BCS", 1, nullptr);
    ASSERT_TRUE(loaded->hasTables());
    auto* a = made->ConstructProperties(1, 1);
    auto* b = loaded->ConstructProperties(1, 1);
    made->prepareProperties(a);
    loaded->prepareProperties(b);
    EXPECT_EQ(a->pc, b->pc);
    EXPECT_EQ(a->Tc, b->Tc);
    for (double p : {7e5, 3e6, 1.2e7})
        for (double h : {1.2e5, 2.5e5, 4.8e5}) {
            made->compute1PProperties_phxi(p, h, nullptr, a);
            loaded->compute1PProperties_phxi(p, h, nullptr, b);
            EXPECT_EQ(a->T, b->T);
            EXPECT_EQ(a->d, b->d);
            made->compute1PProperties_psxi(p, a->s + 10, nullptr, a);
            loaded->compute1PProperties_psxi(p, b->s + 10, nullptr, b);
            EXPECT_EQ(a->h, b->h);
        }
    made->DestroyProperties(a);
    loaded->DestroyProperties(b);
    // Without a data path the tables are built and kept, the save is skipped.
    Gb_setDataPathCandidates({dir.path() + "/no such folder"});
    MessageCapture capture;
    auto unsaved = create(std::string(kCO2.options) + ",FILENAME=OTHER.BCS");
    EXPECT_TRUE(unsaved->hasTables());
    EXPECT_EQ(capture.count("Cannot save the bicubic spline table file OTHER.BCS: no writable data folder of the "
                            "user's is set"),
              1);
    EXPECT_EQ(capture.messages().back().level, 1);
    Gb_setDataPathCandidates(previous);
}

// ---------------------------------------------------------------- a source that leaves with its object

TEST(BicubicGeneration, RemovableSourceEndsWithoutDeadlock) {
    zelmo_test::expectGenerationFromRemovableSource<BicubicSplineInterpolationSolver>(
        "BicubicSplineInterpolationSolver", "CREATEBICUBICSPLINE");
}

}  // namespace test_bicubic_generation
