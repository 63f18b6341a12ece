// Spline tables generated from a Helmholtz fluid of the library: node values
// against the source, saturation samples, critical values, refusals of
// unsuitable ranges, the surface-tension and transport options, the
// convergence of the interpolation error and a save/load round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "framework/Globals.h"
#include "framework/SolverClassTable.h"
#include "framework/SolverMap.h"
#include "interpolation/TableFileTailTesting.h"
#include "interpolation/SplineTesting.h"
#include "support/MessageCapture.h"
#include "vle/VleTestMedia.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_spline_generation {

using namespace zelmo_test;
using Vedur::SplinePointValues;

namespace {

std::unique_ptr<SplineInterpolationSolver> create(const std::string& options) {
    return std::make_unique<SplineInterpolationSolver>("CREATESPLINE", "INTERPOLATION", options, 1, nullptr);
}

// An object of the source medium for reference values, released at the end.
struct SourceObject {
    explicit SourceObject(const char* name, int flags = 5)
        : object(Vedur_VLEFluid_createExternalObject(name, flags, nullptr, 1, "reference")) {}
    ~SourceObject() { Vedur_VLEFluid_destroyExternalObject(object); }
    void* object;
    void saturation(double p, double* hBubble, double* hDew, double* TBubble = nullptr) const {
        double d1, p1, s1, T1, d2, p2, s2, T2;
        Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, object, &d1, hBubble, &p1, &s1, &T1, &d2, hDew, &p2, &s2,
                                                &T2);
        if (TBubble) *TBubble = T1;
    }
};

// The stored form of every table at (p, h) from the source.
std::vector<double> storedSourceValues(void* object, double p, double h) {
    double d, s, T, q, cp, cv, beta, kappa, drhodp, drhodh, w, gamma, Pr, lambda, eta, sigma;
    Vedur_VLEFluid_properties_phxi(p, h, nullptr, object, &d, &s, &T);
    Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, object, &q, &cp, &cv, &beta, &kappa, &drhodp, &drhodh,
                                             nullptr, &w, &gamma);
    Vedur_VLEFluid_transportProperties_phxi(p, h, nullptr, object, &Pr, &lambda, &eta, &sigma);
    return {T, 1 / d, s, 1 / cp, 1 / (beta + 0.1), 1 / kappa, w, eta, 1 / lambda};
}

std::vector<double> storedTableValues(const SplineInterpolationSolver& solver, double p, double h) {
    std::vector<double> out;
    for (const auto& property : Vedur::splineStoredProperties) out.push_back(solver.Value(p, h, 1, property.kind));
    return out;
}

::testing::AssertionResult closeScaled(double a, double b, double tol) {
    const double scale = std::max(std::fabs(b), 1.0);
    if (std::fabs(a - b) <= tol * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b;
}

const char* const kWater = "P=[1E5:5E7:17],H=[5E4:3.4E6:40],NSTEPSAT=40,MEDIUMNAME=VEDUR.WATER";
const char* const kCO2 = "P=[6E5:2E7:15],H=[-1E5:7E5:40],NSTEPSAT=40,MEDIUMNAME=VEDUR.CO2";

struct Medium {
    const char* source;
    const char* options;
};

TEST(SplineGeneration, OnePhaseNodesHoldTheSourceValuesAndSaturationSamplesMatch) {
    for (const Medium& m : {Medium{"VEDUR.WATER", kWater}, Medium{"VEDUR.CO2", kCO2}}) {
        SCOPED_TRACE(m.source);
        auto solver = create(m.options);
        ASSERT_TRUE(solver->hasTables());
        EXPECT_EQ(solver->sourceObject, nullptr);
        SourceObject src(m.source);
        ASSERT_NE(src.object, nullptr);
        int checked = 0;
        for (int i = 1; i < solver->nStepp - 1; ++i) {
            const double p = solver->Knotsp[i];
            double hB, hD;
            src.saturation(p, &hB, &hD);
            for (int j = 1; j < solver->nSteph - 1; ++j) {
                const double h = solver->Knotsh[j];
                if (p < solver->pCrit && h >= hB - 1e-9 && h <= hD + 1e-9) continue;
                const auto expected = storedSourceValues(src.object, p, h);
                const auto table = storedTableValues(*solver, p, h);
                for (int k = 0; k < 9; ++k)
                    EXPECT_TRUE(closeScaled(table[k], expected[k], 1e-10))
                        << "i=" << i << " j=" << j << " k=" << k << " iPcrit=" << solver->iPcrit
                        << " iHcrit=" << solver->iHcrit << " pB=" << solver->columnBubblePressure[j]
                        << " pD=" << solver->columnDewPressure[j] << " p=" << p << " pc=" << solver->pCrit;
                ++checked;
            }
        }
        EXPECT_GT(checked, 100);
        // Saturation samples away from the critical point are the source's.
        for (int k = 0; k < solver->nStepSat; ++k) {
            const double p = solver->KnotspSat[k];
            if (p > 0.9 * solver->pCrit) break;
            double hB, hD;
            src.saturation(p, &hB, &hD);
            EXPECT_TRUE(relNear(solver->bubbleEnthalpy[k], hB, 1e-12)) << k;
            EXPECT_TRUE(relNear(solver->dewEnthalpy[k], hD, 1e-12)) << k;
        }
        // Critical values come from the table node at the critical knots.
        const double pc = solver->Knotsp[solver->iPcrit + 1], hc = solver->Knotsh[solver->iHcrit];
        EXPECT_EQ(solver->pCrit, pc);
        EXPECT_EQ(solver->hCrit, hc);
        const auto node = storedTableValues(*solver, pc, hc);
        EXPECT_TRUE(relNear(solver->TCrit, node[0], 1e-12));
        EXPECT_TRUE(relNear(solver->dCrit, 1 / node[1], 1e-12));
        EXPECT_TRUE(relNear(solver->betaCrit, 1 / node[4] - 0.1, 1e-9));
        double dcS, hcS, pcS, scS, TcS;
        Vedur_VLEFluid_criticalDataRecord_xi(nullptr, src.object, &dcS, &hcS, &pcS, &scS, &TcS);
        EXPECT_GE(pc, pcS);
        EXPECT_LT(pc, pcS * 1.01);
        EXPECT_NEAR(hc, hcS, 1e-6 * std::fabs(hcS) + 1e-6);
        EXPECT_NEAR(solver->TCrit, TcS, 2.0);
        EXPECT_EQ(solver->pc_xi(nullptr, nullptr), pc);
    }
}

TEST(SplineGeneration, RowAndCrossingDataLieOnTheSourceSaturationLines) {
    for (const Medium& m : {Medium{"VEDUR.WATER", kWater}, Medium{"VEDUR.CO2", kCO2}}) {
        SCOPED_TRACE(m.source);
        auto solver = create(m.options);
        ASSERT_TRUE(solver->hasTables());
        SourceObject src(m.source);
        double dc, hcS, pcS, sc, Tc;
        Vedur_VLEFluid_criticalDataRecord_xi(nullptr, src.object, &dc, &hcS, &pcS, &sc, &Tc);
        // A pure source: the row fields are its saturation enthalpies unwidened.
        for (int i = 0; i < solver->nStepp && solver->Knotsp[i] < pcS; ++i) {
            double hB, hD;
            src.saturation(solver->Knotsp[i], &hB, &hD);
            EXPECT_TRUE(relNear(solver->bubbleEnthalpy_2DSpline[i], hB, 1e-12)) << i;
            EXPECT_TRUE(relNear(solver->dewEnthalpy_2DSpline[i], hD, 1e-12)) << i;
        }
        // The dew enthalpy rises up to the gap row limit and falls after it.
        const int g = solver->gapRowLimit;
        ASSERT_GT(g, 0);
        EXPECT_GT(solver->dewEnthalpy_2DSpline[g], solver->dewEnthalpy_2DSpline[g - 1]);
        EXPECT_LE(solver->dewEnthalpy_2DSpline[g + 1], solver->dewEnthalpy_2DSpline[g]);
        // A column entered by the rising dew branch meets the dew line at the
        // stored pressure, below the peak; the columns left by the bubble line
        // or the falling dew branch lie on one of the two lines.
        int rising = 0, leaving = 0;
        for (int j = 0; j < solver->nSteph; ++j) {
            const double h = solver->Knotsh[j];
            const double pD = solver->columnDewPressure[j], pB = solver->columnBubblePressure[j];
            if (pD > 0) {
                double hB, hD;
                src.saturation(pD, &hB, &hD);
                EXPECT_NEAR(hD, h, 1e-6 * std::fabs(h) + 1e-3) << j;
                EXPECT_LE(pD, solver->Knotsp[g + 1]);
                ++rising;
            }
            // Roots between rows below the critical row come from the source.
            if (pB > 0 && pB <= solver->Knotsp[solver->iPcrit] && j != solver->iHcrit) {
                double hB, hD;
                src.saturation(pB, &hB, &hD);
                // The root itself, before any snapping.
                EXPECT_LT(std::min(std::fabs(hB - h), std::fabs(hD - h)), 1e-6 * std::fabs(h) + 1e-3) << j;
                ++leaving;
            }
        }
        EXPECT_GT(rising, 0);
        EXPECT_GT(leaving, 0);
    }
}

TEST(SplineGeneration, UnsuitableRangesGiveAnEmptySolverAndOneReport) {
    // Water: hc about 2.087e6 J/kg, at 1e5 Pa h' about 4.17e5 and h'' about 2.675e6.
    struct Case {
        std::string options;
        const char* message;
    } cases[] = {
        {"P=[1E5:3E7:12],H=[2E5:2.2E6:24]", "don't enclose the critical point (=2.08"},
        {"P=[1E5:3E7:12],H=[2E6:3.4E6:24]", "don't enclose the critical point"},
        {"P=[1E5:3E7:12],H=[3.9E5:3.4E6:24]", "too close to the two phase region at the lowest pressure (h_bubble="},
        {"P=[1E5:3E7:12],H=[2E5:2.8E6:24]", "too close to the two phase region at the lowest pressure (h_dew="},
        // The critical pressure inside the first pressure cell.
        {"P=[1E7:1E9:5],H=[5E4:3.4E6:24]", "lies below the second pressure knot"},
        // The critical pressure below pMin (the lowest-pressure checks
        // would be skipped, and no critical row could be placed).
        {"P=[3E7:6E7:6],H=[1.9E6:2.3E6:30]", "lies below the second pressure knot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        MessageCapture capture;
        auto solver = create(c.options + ",NSTEPSAT=20,MEDIUMNAME=VEDUR.WATER");
        EXPECT_FALSE(solver->hasTables());
        EXPECT_EQ(solver->nStepp, 0);
        EXPECT_EQ(solver->nSteph, 0);
        EXPECT_EQ(solver->sourceObject, nullptr);
        EXPECT_EQ(capture.count(c.message), 1);
        EXPECT_EQ(capture.count("Failed to calculate the data field"), 1);
    }
}

TEST(SplineGeneration, CriticalEnthalpyExactlyOnTheMarginPasses) {
    SourceObject src("VEDUR.WATER");
    double dc, hc, pc, sc, Tc;
    Vedur_VLEFluid_criticalDataRecord_xi(nullptr, src.object, &dc, &hc, &pc, &sc, &Tc);
    const double hMax = 3.4e6;
    const int n = 30;
    // A lower limit whose margin of three cells ends exactly at hc.
    double hMin = (hc - 3 * hMax / n) / (1 - 3.0 / n);
    bool exact = false;
    for (int step = 0; step < 200 && !exact; ++step) {
        const double candidate = std::nextafter(hMin, step % 2 ? 0.0 : 1e7);
        for (double h : {hMin, candidate})
            if (h + 3 * (hMax - h) / n == hc) {
                hMin = h;
                exact = true;
            }
        if (!exact) hMin = step % 2 ? std::nextafter(hMin, 0.0) : std::nextafter(hMin, 1e7);
    }
    ASSERT_TRUE(exact);
    char options[200];
    std::snprintf(options, sizeof options, "P=[1E5:5E7:10],H=[%.17g:%.17g:%d],NSTEPSAT=20,MEDIUMNAME=VEDUR.WATER",
                  hMin, hMax, n);
    MessageCapture capture;
    auto solver = create(options);
    // The enthalpy range passes; the lowest-pressure check then refuses it.
    EXPECT_EQ(capture.count("don't enclose the critical point"), 0);
    EXPECT_EQ(capture.count("too close to the two phase region at the lowest pressure (h_bubble="), 1);
}

TEST(SplineGeneration, SurfaceTensionAndTransportOptions) {
    const std::string base = "P=[1E5:3E7:11],H=[5E4:3.4E6:24],NSTEPSAT=20,MEDIUMNAME=VEDUR.WATER";
    auto plain = create(base);
    ASSERT_TRUE(plain->hasTables());
    EXPECT_GT(plain->sigmaBubble[0], 0.01);  // about 0.059 N/m at 373 K
    auto noSigma = create(base + ",NOSURFACETENSION");
    ASSERT_TRUE(noSigma->hasTables());
    for (double sigma : noSigma->sigmaBubble) EXPECT_EQ(sigma, 1e-20);
    auto noTransport = create(base + ",NOSURFACETENSION,NOTRANSPORTPROPERTIES");
    ASSERT_TRUE(noTransport->hasTables());
    // The source object then has no surface tension either: its samples
    // carry the mark of a missing value, never the source's failure value.
    for (double sigma : noTransport->sigmaBubble) EXPECT_EQ(sigma, 1e-20);
    // Without transport properties the marks of a missing value are stored.
    const double p = noTransport->Knotsp[3], h = noTransport->Knotsh[2];
    EXPECT_EQ(noTransport->Value(p, h, 1, PRECONDITIONING_DYNAMIC_VISCOSITY), 1e-20);
    EXPECT_EQ(noTransport->Value(p, h, 1, PRECONDITIONING_THERMAL_CONDUCTIVITY), 1e20);
}

TEST(SplineGeneration, CriticalPressureAbovePMaxKeepsEverySaturationSample) {
    auto solver = create("P=[1E5:1E7:8],H=[5E4:3.4E6:30],NSTEPSAT=25,MEDIUMNAME=VEDUR.WATER");
    ASSERT_TRUE(solver->hasTables());
    EXPECT_EQ(solver->iPcrit, solver->nStepp - 2);
    EXPECT_EQ(solver->pCrit, solver->Knotsp.back());
    EXPECT_EQ(solver->nStepSat, 25);
    EXPECT_TRUE(relNear(solver->KnotspSat.back(), solver->pCrit, 1e-14));
}

TEST(SplineGeneration, CriticalPressureInTheLastCellStaysBelowTheCriticalKnot) {
    // 22.064 MPa lies in the last cell of this axis, where the state
    // limitation would move it.
    auto solver = create("P=[1E5:3E7:15],H=[5E4:3.4E6:24],NSTEPSAT=20,MEDIUMNAME=VEDUR.WATER");
    ASSERT_TRUE(solver->hasTables());
    SourceObject src("VEDUR.WATER");
    double dc, hc, pc, sc, Tc;
    Vedur_VLEFluid_criticalDataRecord_xi(nullptr, src.object, &dc, &hc, &pc, &sc, &Tc);
    EXPECT_EQ(solver->iPcrit, solver->nStepp - 3);
    EXPECT_GE(solver->pCrit, pc);
    EXPECT_LT(solver->Knotsp[solver->iPcrit], pc);
}

// Largest mid-cell error of T and v against the source in one-phase cells
// at least two cells away from the dome and from the grid edges.
double midCellError(const SplineInterpolationSolver& solver, void* source) {
    double worst = 0;
    for (int i = 2; i < solver.nStepp - 3; ++i) {
        const double p = std::sqrt(solver.Knotsp[i] * solver.Knotsp[i + 1]);
        double d1, hB, p1, s1, T1, d2, hD, p2, s2, T2;
        Vedur_VLEFluid_saturationProperties_pxi(solver.Knotsp[i + 1], nullptr, source, &d1, &hB, &p1, &s1, &T1, &d2,
                                                &hD, &p2, &s2, &T2);
        double hB0, hD0;
        Vedur_VLEFluid_saturationProperties_pxi(solver.Knotsp[i], nullptr, source, &d1, &hB0, &p1, &s1, &T1, &d2,
                                                &hD0, &p2, &s2, &T2);
        const double margin = 2 * solver.dh;
        for (int j = 2; j < solver.nSteph - 3; ++j) {
            const double h = 0.5 * (solver.Knotsh[j] + solver.Knotsh[j + 1]);
            const bool liquid = h + margin < std::min(hB, hB0);
            const bool vapour = h - margin > std::max(hD, hD0);
            if (!liquid && !vapour) continue;
            const auto expected = storedSourceValues(source, p, h);
            const auto table = storedTableValues(solver, p, h);
            for (int k : {0, 1}) worst = std::max(worst, std::fabs(table[k] - expected[k]) / std::fabs(expected[k]));
        }
    }
    return worst;
}

TEST(SplineGeneration, MidCellErrorFallsWhenBothKnotStepsHalve) {
    SourceObject src("VEDUR.WATER");
    auto coarse = create("P=[1E5:1E7:9],H=[5E4:3.4E6:27],NSTEPSAT=20,MEDIUMNAME=VEDUR.WATER");
    auto fine = create("P=[1E5:1E7:17],H=[5E4:3.4E6:53],NSTEPSAT=20,MEDIUMNAME=VEDUR.WATER");
    ASSERT_TRUE(coarse->hasTables());
    ASSERT_TRUE(fine->hasTables());
    const double e1 = midCellError(*coarse, src.object), e2 = midCellError(*fine, src.object);
    EXPECT_GT(e1, 0);
    EXPECT_GT(e1 / e2, 10) << e1 << " " << e2;
}

TEST(SplineGeneration, SavedTablesLoadWithTheSameProperties) {
    TempDir dir;
    Gb_initialize();
    Gb_setDataPathCandidates({dir.path()});
    auto made = create(std::string(kWater) + ",FILENAME=water.spl");
    ASSERT_TRUE(made->hasTables());
    auto loaded = loadSpline("water.spl");
    ASSERT_TRUE(loaded->hasTables());
    const double ps[] = {2e5, 1.3e6, 7e6, 2.5e7}, hs[] = {3e5, 1.1e6, 2.9e6, 3.3e6};
    for (double p : ps)
        for (double h : hs) {
            auto a = newRecord(*made), b = newRecord(*loaded);
            made->setState_phxi(p, h, nullptr, a.get());
            loaded->setState_phxi(p, h, nullptr, b.get());
            for (auto f : {&Vedur::RefrigerantProperties::T, &Vedur::RefrigerantProperties::d,
                           &Vedur::RefrigerantProperties::s, &Vedur::RefrigerantProperties::cp,
                           &Vedur::RefrigerantProperties::w, &Vedur::RefrigerantProperties::eta})
                EXPECT_TRUE(relNear((*b).*f, (*a).*f, 1e-12)) << p << " " << h;
        }
    EXPECT_TRUE(relNear(loaded->pCrit, made->pCrit, 1e-12));
    EXPECT_TRUE(relNear(loaded->TCrit, made->TCrit, 1e-6));
    EXPECT_TRUE(relNear(loaded->hCrit, made->hCrit, 1e-6));
    Gb_setDataPathCandidates({});
}

TEST(SplineGeneration, PackedCellsGiveTheSurfacesValuesBitForBit) {
    auto solver = create(kWater);
    ASSERT_TRUE(solver->hasTables());
    ASSERT_TRUE(solver->hasPackedSurfaces());
    std::mt19937_64 random(7);
    const double pLow = solver->Knotsp.front(), pHigh = solver->Knotsp.back();
    std::uniform_real_distribution<double> lnp(std::log(pLow), std::log(pHigh));
    std::uniform_real_distribution<double> hs(solver->Knotsh.front(), solver->Knotsh[solver->nSteph - 1]);
    std::vector<std::pair<double, double>> points;
    for (int k = 0; k < 2000; ++k) points.emplace_back(std::exp(lnp(random)), hs(random));
    // Packed, with the cells of the previous point as hints (as a record
    // stepping through states does) ...
    std::vector<SplinePointValues> packed;
    int ip = -1, ih = -1;
    for (const auto& x : points) {
        SplinePointValues v{};
        solver->Values(x.first, x.second, &v, &ip, &ih, false);
        packed.push_back(v);
    }
    // ... and from the surfaces themselves, each search from scratch.
    solver->dropPackedSurfaces();
    for (size_t k = 0; k < points.size(); ++k) {
        SplinePointValues v{};
        int i = -1, j = -1;
        solver->Values(points[k].first, points[k].second, &v, &i, &j, false);
        const SplinePointValues& w = packed[k];
        for (auto f : {&SplinePointValues::T, &SplinePointValues::d, &SplinePointValues::s, &SplinePointValues::cp,
                       &SplinePointValues::beta, &SplinePointValues::kappa, &SplinePointValues::w,
                       &SplinePointValues::eta, &SplinePointValues::lambda, &SplinePointValues::drhodp,
                       &SplinePointValues::drhodh})
            ASSERT_EQ(std::memcmp(&(v.*f), &(w.*f), sizeof(double)), 0) << points[k].first << " " << points[k].second;
    }
}

TEST(SplineGeneration, CodeExportNeedsATableName) {
    TempDir dir;
    Gb_initialize();
    Gb_setDataPathCandidates({dir.path()});
    const std::string base = "P=[1E5:3E7:11],H=[5E4:3.4E6:24],NSTEPSAT=20,MEDIUMNAME=VEDUR.WATER,EXPORT_CODE";
    {
        MessageCapture capture;
        EXPECT_TRUE(create(base)->hasTables());
        EXPECT_EQ(capture.count("To export source code, a table name (TableName=...) has to be given as parameter."), 1);
    }
    {
        MessageCapture capture;
        EXPECT_TRUE(create(base + ",TABLENAME=WATER8")->hasTables());
        EXPECT_EQ(capture.count("No C source was written"), 0);
        EXPECT_TRUE(Gb_FileExists((dir.path() + "/VedurSpline_WATER8_11x24_SIDM.h").c_str()));
        EXPECT_EQ(capture.count("To export source code"), 0);
    }
    Gb_setDataPathCandidates({});
}

TEST(SplineGeneration, LoadWithRebuildKeepsOnlyTheNamedGeneratedTables) {
    TempDir dir;
    Gb_initialize();
    Gb_setDataPathCandidates({dir.path()});
    const std::string grid = "P=[1E5:3E7:11],H=[5E4:3.4E6:24],NSTEPSAT=20,";
    // The file holds the source's transport values.
    ASSERT_TRUE(create(grid + "MEDIUMNAME=VEDUR.WATER,FILENAME=water.spl")->hasTables());
    const double p = 3e6, h = 3.1e6;  // superheated vapour
    const auto at = [&](SplineInterpolationSolver& s, PredefinedPropertyPreconditioning kind) {
        return s.Value(p, h, 1, kind);
    };
    auto file = loadSpline("water.spl");
    ASSERT_TRUE(file->hasTables());
    const double eta = at(*file, PRECONDITIONING_DYNAMIC_VISCOSITY);
    const double lambdaInv = at(*file, PRECONDITIONING_THERMAL_CONDUCTIVITY);
    ASSERT_GT(eta, 1e-6);

    // Regenerated without transport properties: the viscosity table named
    // by REBUILD_ETA is the fresh one (the mark 1e-20), conductivity and
    // temperature stay the file's.
    {
        MessageCapture capture;
        auto rebuilt = loadSpline("water.spl", ",MEDIUMNAME=VEDUR.WATER,NOTRANSPORTPROPERTIES,REBUILD_ETA");
        ASSERT_TRUE(rebuilt->hasTables());
        EXPECT_EQ(rebuilt->sourceObject, nullptr);
        EXPECT_EQ(at(*rebuilt, PRECONDITIONING_DYNAMIC_VISCOSITY), 1e-20);
        EXPECT_EQ(at(*rebuilt, PRECONDITIONING_THERMAL_CONDUCTIVITY), lambdaInv);
        EXPECT_EQ(at(*rebuilt, PRECONDITIONING_TEMPERATURE), at(*file, PRECONDITIONING_TEMPERATURE));
        // The refinement that follows selects no table.
        EXPECT_FALSE(rebuilt->fitState);
    }
    // OPTIMIZE_ alone regenerates, keeps every table of the file and then
    // refines the selected one.
    {
        auto optimized = loadSpline("water.spl", ",MEDIUMNAME=VEDUR.WATER,NOTRANSPORTPROPERTIES,OPTIMIZE_ETA,ENDITER=1");
        ASSERT_TRUE(optimized->hasTables());
        EXPECT_EQ(at(*optimized, PRECONDITIONING_THERMAL_CONDUCTIVITY), lambdaInv);
        EXPECT_EQ(at(*optimized, PRECONDITIONING_TEMPERATURE), at(*file, PRECONDITIONING_TEMPERATURE));
        ASSERT_TRUE(optimized->fitState);
        EXPECT_EQ(optimized->fitState->fitPropertyType, PRECONDITIONING_DYNAMIC_VISCOSITY);
        EXPECT_EQ(optimized->sourceObject, nullptr);
    }
    // A REBUILD_ key without MEDIUMNAME loads the file's table.
    EXPECT_EQ(at(*loadSpline("water.spl", ",REBUILD_ETA"), PRECONDITIONING_DYNAMIC_VISCOSITY), eta);
    // A source whose grid differs from the file's: its tables are not taken.
    {
        MessageCapture capture;
        auto other = loadSpline("water.spl", ",MEDIUMNAME=VEDUR.HEAVYWATER,REBUILD_T");
        ASSERT_TRUE(other->hasTables());
        EXPECT_EQ(at(*other, PRECONDITIONING_TEMPERATURE), at(*file, PRECONDITIONING_TEMPERATURE));
        EXPECT_EQ(capture.count("does not lie on the grid of file"), 1);
    }
    // A source the file's range does not suit: generation is refused, and
    // the file's tables stay complete.
    {
        MessageCapture capture;
        auto refused = loadSpline("water.spl", ",MEDIUMNAME=VEDUR.CO2,REBUILD_T");
        ASSERT_TRUE(refused->hasTables());
        EXPECT_EQ(at(*refused, PRECONDITIONING_TEMPERATURE), at(*file, PRECONDITIONING_TEMPERATURE));
        EXPECT_EQ(capture.count("don't enclose the critical point"), 1);
    }
    Gb_setDataPathCandidates({});
}

TEST(SplineGeneration, RebuildOfTheFirstTableStillReadsTheTablesBehindIt) {
    TempDir dir;
    MessageCapture quiet;  // the coarse grid's generation notes
    Gb_initialize();
    Gb_setDataPathCandidates({dir.path()});
    const int P = 11, H = 24, N = 20;
    ASSERT_TRUE(create("P=[1E5:3E7:11],H=[5E4:3.4E6:24],NSTEPSAT=20,MEDIUMNAME=VEDUR.WATER,FILENAME=water.spl")
                    ->hasTables());
    // The file's temperature and entropy knot values raised by 1 (a
    // constant keeps the derivative matrices right).
    auto bytes = readFileBytes(dir.path() + "/water.spl");
    const std::size_t head = 116 + 16 * N + 4 + 16 * N + 8 * P + 24 * N + 8 + 8 * P + 8 * H;
    const std::size_t block = 4 + P * (4 + 8 * H);
    for (std::size_t first : {head, head + 8 * block})  // T values; s values (after T's and v's four blocks)
        for (int i = 0; i < P; ++i)
            for (int j = 0; j < H; ++j) {
                const std::size_t at = first + 4 + i * (4 + 8 * H) + 4 + 8 * j;
                double v;
                std::memcpy(&v, bytes.data() + at, 8);
                v += 1;
                std::memcpy(bytes.data() + at, &v, 8);
            }
    // The reported critical temperature and entropy raised with them, and
    // the checksum of the edited file.
    const std::size_t critical = fileTailStart(bytes) + 12;
    for (std::size_t at : {critical, critical + 32}) {
        double v;
        std::memcpy(&v, bytes.data() + at, 8);
        v += 1;
        std::memcpy(bytes.data() + at, &v, 8);
    }
    writeFileBytes(dir.path() + "/marked.spl", rechecksummed(bytes));
    auto original = loadSpline("water.spl");
    auto marked = loadSpline("marked.spl");
    auto rebuilt = loadSpline("marked.spl", ",MEDIUMNAME=VEDUR.WATER,REBUILD_T");
    ASSERT_TRUE(rebuilt->hasTables());
    EXPECT_EQ(rebuilt->Knotsp, marked->Knotsp);
    EXPECT_EQ(rebuilt->bubbleEnthalpy, marked->bubbleEnthalpy);
    for (double p : {2e5, 3e6, 2e7})
        for (double h : {2e5, 3.1e6}) {
            const double T = rebuilt->Value(p, h, 1, PRECONDITIONING_TEMPERATURE);
            EXPECT_NEAR(T, original->Value(p, h, 1, PRECONDITIONING_TEMPERATURE), 1e-9 * T) << p << " " << h;
            EXPECT_NEAR(marked->Value(p, h, 1, PRECONDITIONING_TEMPERATURE) - T, 1, 1e-6);
            EXPECT_EQ(rebuilt->Value(p, h, 1, PRECONDITIONING_SPECIFIC_ENTROPY),
                      marked->Value(p, h, 1, PRECONDITIONING_SPECIFIC_ENTROPY));
            EXPECT_EQ(rebuilt->Value(p, h, 1, PRECONDITIONING_SPEED_OF_SOUND),
                      marked->Value(p, h, 1, PRECONDITIONING_SPEED_OF_SOUND));
        }
    Gb_setDataPathCandidates({});
}

}  // namespace

// ---------------------------------------------------------------- registry and locking

namespace registry_source {

using zelmo_test::Registered;
using zelmo_test::ToyPureSolver;

std::atomic<int> splinesBuilt{0};

bool toyTest(std::vector<std::string>& library, std::vector<std::string>& medium, std::vector<std::string>&, int& n,
             int& ncOut, std::vector<double>&, int&, const CallbackFunctions*) {
    if (n != 1 || library[0] != "VEDUR" || medium[0] != "TOY") return false;
    ncOut = 1;
    return true;
}
Vedur::FluidSolver* toyFactory(const Vedur::SolverConstruction& c) { return new Registered<ToyPureSolver>(c); }
Vedur::FluidSolver* countedSpline(const Vedur::SolverConstruction& c) {
    ++splinesBuilt;
    return SplineInterpolationSolver::construct(c);
}

// Spline media over a toy source whose solver is deleted with its last object.
struct RemovableSourceTable {
    std::vector<Vedur::SolverClassEntry> previous;
    RemovableSourceTable() {
        previous = Vedur::replaceSolverClassTable(
            {{"SplineInterpolationSolver", &SplineInterpolationSolver::ThisSolverMightBeApplicable, &countedSpline,
              true, false},
             {"toy", &toyTest, &toyFactory, false, false}});
        Registered<ToyPureSolver>::removable = true;
        splinesBuilt = 0;
    }
    ~RemovableSourceTable() {
        Vedur::freeSolverMap();
        Vedur::replaceSolverClassTable(previous);
        Registered<ToyPureSolver>::removable = false;
    }
};

// A spline medium name over the toy whose enthalpy range encloses its dome.
std::string toySplineName() {
    SourceObject toy("VEDUR.TOY");
    double hB, hD, dc, hc, pc, sc, Tc;
    toy.saturation(1e5, &hB, &hD);
    Vedur_VLEFluid_criticalDataRecord_xi(nullptr, toy.object, &dc, &hc, &pc, &sc, &Tc);
    const double width = hD - hB;
    const double low = std::min(hB, hc) - 0.3 * width, high = std::max(hD, hc) + 0.3 * width;
    char name[300];
    std::snprintf(name, sizeof name,
                  "INTERPOLATION.CREATESPLINE(P=[1E5:2E7:10],H=[%.9g:%.9g:30],NSTEPSAT=20,MEDIUMNAME=VEDUR.TOY)", low,
                  high);
    return name;
}

// Runs f on a thread; a run longer than a minute fails the program instead
// of hanging it.
template <class F>
void withWatchdog(F f) {
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fprintf(stderr, "table generation did not end within a minute\n");
        std::_Exit(1);
    }
    done.get();
}

TEST(SplineGenerationRegistry, RemovableSourceIsReleasedAndEachMediumIsBuiltOnce) {
    RemovableSourceTable table;
    const std::string name = toySplineName();
    EXPECT_EQ(Registered<ToyPureSolver>::alive.load(), 0);  // the probe's source went with its object
    void* objects[2] = {nullptr, nullptr};
    withWatchdog([&] {
        std::thread other([&] { objects[1] = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "b"); });
        objects[0] = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "a");
        other.join();
    });
    EXPECT_EQ(splinesBuilt.load(), 1);
    // The generation released its source: the toy solver is gone.
    EXPECT_EQ(Registered<ToyPureSolver>::alive.load(), 0);
    // (The toy's liquid and vapour are separate models: the check of the
    // generated grid may refuse it; both requests then get the refusal.)
    EXPECT_EQ(objects[0] == nullptr, objects[1] == nullptr);
    if (objects[0] == nullptr) {
        int nc = 0;
        MessageCapture capture;
        EXPECT_EQ(Vedur_VLEFluid_isValid(name.c_str(), &nc), 0);
        EXPECT_TRUE(capture.contains("the grid does not represent the source medium"));
        return;
    }
    const auto* solver = dynamic_cast<const SplineInterpolationSolver*>(
        static_cast<Vedur::RefrigerantProperties*>(objects[0])->vleFluidSolver());
    ASSERT_NE(solver, nullptr);
    EXPECT_TRUE(solver->hasTables());
    EXPECT_EQ(static_cast<Vedur::RefrigerantProperties*>(objects[1])->vleFluidSolver(), solver);
    for (void* o : objects) Vedur_VLEFluid_destroyExternalObject(o);
}

}  // namespace registry_source

}  // namespace test_spline_generation
