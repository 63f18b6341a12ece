// The compiled-in spline medium: registry, table construction and release,
// the soft clamps and searches, the one-phase surfaces, and the medium
// through the exported VLE functions against the file-based spline medium on
// the same R134A table (exported at build time into the test's folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/Globals.h"
#include "framework/Messages.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "realtime/SplineInterpolationSolverRT.h"
#include "realtime/SplineMedium.h"
#include "support/MessageCapture.h"
#include "support/ReleasedLibrary.h"
#include "zelmo/lists.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

// The fixture's tables, registered before any lookup (the last header's
// macro registers all three).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "VedurSpline_R134A_RT_30x60_SIDM.h"
#include "VedurSpline_CO2_RT_20x40_SIDM.h"
#include "VedurSpline_R134A_LOW_25x48_SIDM.h"

namespace test_compiled_spline_medium {
#pragma GCC diagnostic pop

using namespace Vedur;
using zelmo_test::MessageCapture;

namespace {

void registerFixtureTable() { VEDUR_SMI_REGISTERMEDIUMS }
const bool kFixtureRegistered = (registerFixtureTable(), true);

const char* const kRegistered = "R134A_RT.SPL";
const std::string kCompiled = std::string("INTERPOLATION.LOADSPLINE_C(FILENAME=") + kRegistered + ")";
const std::string kFileBased = std::string("INTERPOLATION.LOADSPLINE(FILENAME=") + kRegistered + ")";

struct DataPathInFixture {
    DataPathInFixture() {
        Gb_initialize();
        Gb_setDataPathCandidates({ZELMO_SPLINE_FIXTURE_DIR});
    }
    ~DataPathInFixture() { Gb_setDataPathCandidates({}); }
};


// ---------------------------------------------------------------------------
// Registry and table.

TEST(CompiledSplineRegistry, NameOfTheOptionText) {
    ASSERT_TRUE(kFixtureRegistered);
    EXPECT_EQ(splineMediumNameOf("FILENAME=ABC.SPL,NOSTATELIMITATION"), "ABC.SPL");
    EXPECT_EQ(splineMediumNameOf("X=1,FILENAME=\"q.spl\""), "\"q.spl\"");  // quotes stay
    EXPECT_EQ(splineMediumNameOf("X=1,FILENAME="), "FILENAME=");
    EXPECT_EQ(splineMediumNameOf("X=1"), "");
    EXPECT_EQ(splineMediumNameOf(nullptr), "");
}

TEST(CompiledSplineRegistry, UnknownNamesAndLongTextsAreRefused) {
    MessageCapture capture;
    const int before = SplineCacheCounter.load();
    const std::string tooLong = std::string("FILENAME=") + kRegistered + "," + std::string(1000, 'X');
    for (const std::string& text : {std::string("FILENAME=NOPE.SPL"), std::string(""), std::string("FILENAME="),
                                    std::string("FILENAME=r134a_rt.spl"), tooLong}) {
        capture.clear();
        EXPECT_EQ(SplineInterpolation_InterfaceConstructor(1, text.c_str(), nullptr), nullptr) << text;
        EXPECT_EQ(capture.count("Medium name is not valid.\n"), 1) << text;
        EXPECT_EQ(SplineCacheCounter.load(), before);
    }
    EXPECT_EQ(createSplineInterpolConfigStructure("NOPE"), nullptr);
}

TEST(CompiledSplineRegistry, TablesShareTheRecordAndTheLastReleasesIt) {
    zelmo_test::ReleasedLibrary released;  // no table of an earlier test is left in the library
    ASSERT_EQ(SplineCacheCounter.load(), 0);
    const std::string text = std::string("FILENAME=") + kRegistered;
    VLEFluidSolver* a = SplineInterpolation_InterfaceConstructor(1, text.c_str(), nullptr);
    VLEFluidSolver* b = SplineInterpolation_InterfaceConstructor(1, text.c_str(), nullptr);
    ASSERT_TRUE(a && b);
    SplineInterpolConfigStructure* r = a->configStructure;
    EXPECT_EQ(b->configStructure, r);
    EXPECT_EQ(SplineCacheCounter.load(), 2);
    // Constants of the table and of its prepared default cache.
    EXPECT_EQ(a->pc, r->Knotsp[r->iPcrit + 1]);
    EXPECT_EQ(a->pT, r->pKnotFirst);
    EXPECT_EQ(a->TT, r->TSatLow);
    EXPECT_EQ(a->M, r->molarMass);
    EXPECT_EQ(a->defaultCache->p_ccb, a->pc);
    EXPECT_EQ(a->defaultCache->p_cct, a->pc);
    EXPECT_EQ(a->defaultCache->T_ccb, a->Tc);
    EXPECT_EQ(a->defaultCache->T_cct, a->Tc);
    EXPECT_EQ(a->defaultCache->sigmac, VLEFLUID_UNSET);
    EXPECT_GT(a->Tc, 370);
    EXPECT_LT(a->Tc, 378);  // R134A: 374.21 K
    // A cache of the construct word: transport on, critical block not yet set.
    VLEFluidCache* c = a->constructProperties(1, "", a);
    EXPECT_EQ(c->computeTransportProperties, 1);
    EXPECT_EQ(c->interpolateTransportProperties, 1);
    EXPECT_EQ(c->pc, VLEFLUID_UNSET);
    a->prepareProperties(c, a);
    EXPECT_EQ(c->Tc, a->Tc);
    a->destroyProperties(c);

    const double T00 = r->TCMatrix[0][0][0][0];
    SplineInterpolation_InterfaceDestructor(a);
    EXPECT_EQ(SplineCacheCounter.load(), 1);
    ASSERT_NE(r->TCMatrix, nullptr);  // still used by b
    EXPECT_EQ(r->_flagInitialized, 1);
    SplineInterpolation_InterfaceDestructor(b);
    EXPECT_EQ(SplineCacheCounter.load(), 0);
    EXPECT_EQ(r->TCMatrix, nullptr);  // released and marked incomplete
    EXPECT_EQ(r->_flagInitialized, 0);
    // A third table completes the record again instead of using freed cells.
    VLEFluidSolver* c3 = SplineInterpolation_InterfaceConstructor(1, text.c_str(), nullptr);
    ASSERT_NE(c3, nullptr);
    ASSERT_NE(r->TCMatrix, nullptr);
    EXPECT_EQ(r->TCMatrix[0][0][0][0], T00);
    SplineInterpolation_InterfaceDestructor(c3);
    EXPECT_EQ(SplineCacheCounter.load(), 0);
}

SplineInterpolConfigStructure* noTable() { return nullptr; }

// Puts the registry back as it was, so that the tests after a filling one
// find the registered media and free slots.
struct RegistryRestore {
    const int count = Vedur_SMI_MediumNameCounter;
    ~RegistryRestore() {
        for (int i = count; i < kSplineMediumCapacity; ++i) {
            Vedur_SMI_ConstructorPointers[i] = nullptr;
            Vedur_SMI_MediumNames[i] = nullptr;
        }
        Vedur_SMI_MediumNameCounter.count = count;
    }
};

TEST(CompiledSplineRegistry, RegistrationStopsAtTheCapacityWithAMessage) {
    // Registered before the fill (the first lookup registers the library's media).
    ASSERT_NE(createSplineInterpolConfigStructure(kRegistered), nullptr);
    RegistryRestore restore;
    MessageCapture capture;
    ASSERT_GE(Vedur_SMI_MediumNameCounter, 1);
    while (Vedur_SMI_MediumNameCounter < kSplineMediumCapacity + 5) {
        const int before = Vedur_SMI_MediumNameCounter;
        Vedur_SMI_ConstructorPointers[Vedur_SMI_MediumNameCounter] = &noTable;
        Vedur_SMI_MediumNames[Vedur_SMI_MediumNameCounter] = "FILLER";
        Vedur_SMI_MediumNameCounter++;
        if (Vedur_SMI_MediumNameCounter == before) break;
    }
    EXPECT_EQ(Vedur_SMI_MediumNameCounter, kSplineMediumCapacity);
    EXPECT_EQ(capture.count("registry is full"), 1);
    // The fixture (registered first) is still found.
    EXPECT_NE(createSplineInterpolConfigStructure(kRegistered), nullptr);
    EXPECT_EQ(createSplineInterpolConfigStructure("FILLER"), nullptr);
}

// ---------------------------------------------------------------------------
// Soft clamp: the spline media's state limitation, which the compiled-in
// media call.

TEST(CompiledSplineClamp, IdentityAtTheKnotAndBoundedBeyond) {
    struct Case {
        double c, d;
    } cases[] = {{2e5, 1e5}, {5.8e6, 6e6}, {0, -1e4}, {-5e3, 0}};  // a knot at 0 is fine
    const auto splineMediumSoftClamp = SplineInterpolationSolver::limitState;
    for (const Case& k : cases) {
        EXPECT_EQ(splineMediumSoftClamp(k.c, k.c, k.d), k.c);
        const double e = 1e-6 * std::max(1.0, std::fabs(k.c - k.d));
        const double slope = (splineMediumSoftClamp(k.c + e, k.c, k.d) - splineMediumSoftClamp(k.c - e, k.c, k.d)) / (2 * e);
        EXPECT_NEAR(slope, 1, 1e-6);
        // Far beyond the knot the result approaches the end without reaching it.
        const double far = k.c + (k.d - k.c) * 1e12;
        const double s = splineMediumSoftClamp(far, k.c, k.d);
        EXPECT_TRUE(std::isfinite(s));
        EXPECT_LT(std::fabs(s - k.d), 1e-6 * std::fabs(k.c - k.d));
        EXPECT_NE(s, k.d);
        EXPECT_LT((s - k.c) / (k.d - k.c), 1);
        EXPECT_GT((s - k.c) / (k.d - k.c), 0);
    }
}

TEST(CompiledSplineClamp, SearchesHonourHintsAndNaN) {
    SplineInterpolConfigStructure* r = createSplineInterpolConfigStructure(kRegistered);
    ASSERT_NE(r, nullptr);
    double p = std::nan("");
    int row = 7;
    VLEFluid_SplineInterpolation_getPressureIndex(&p, &row, r);
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(std::isnan(p));
    // Far below and above: drawn into less than half a cell beyond the end
    // knots (below the first at most to half its pressure), in the outer
    // intervals.
    p = 1;
    row = -1;
    VLEFluid_SplineInterpolation_getPressureIndex(&p, &row, r);
    EXPECT_EQ(row, 0);
    EXPECT_LT(p, r->Knotsp[0]);
    EXPECT_GT(p, std::max(r->Knotsp[0] - 0.5 * (r->Knotsp[1] - r->Knotsp[0]), 0.5 * r->Knotsp[0]));
    p = 1e12;
    VLEFluid_SplineInterpolation_getPressureIndex(&p, &row, r);
    EXPECT_EQ(row, r->nStepp - 2);
    const double last = r->Knotsp[r->nStepp - 1], lastCell = last - r->Knotsp[r->nStepp - 2];
    EXPECT_GT(p, last);
    EXPECT_LT(p, last + 0.5 * lastCell);
    // Inside the outermost cells a pressure is its own.
    for (double x : {r->Knotsp[0], 0.5 * (r->Knotsp[0] + r->Knotsp[1]), last - 0.25 * lastCell, last}) {
        p = x;
        VLEFluid_SplineInterpolation_getPressureIndex(&p, &row, r);
        EXPECT_EQ(p, x);
    }
    // Each knot interval found by bisection, then kept from its hint.
    for (int i = 0; i < r->nStepp - 1; ++i) {
        double mid = 0.5 * (r->Knotsp[i] + r->Knotsp[i + 1]);
        int hint = -1;
        VLEFluid_SplineInterpolation_getPressureIndex(&mid, &hint, r);
        EXPECT_EQ(hint, i);
        const long before = splineMediumBisections.load();
        VLEFluid_SplineInterpolation_getPressureIndex(&mid, &hint, r);
        EXPECT_EQ(splineMediumBisections.load(), before);
        EXPECT_EQ(hint, i);
    }
}

// ---------------------------------------------------------------------------
// The one-phase surfaces on a hand-made record of constant cells.

struct ConstantRecord {
    // Knots 0..3 on both axes; every cell of surface k holds the constant value[k].
    double knots[4] = {1, 2, 3, 4};
    double hknots[4] = {10, 20, 30, 40};
    double cells[9][16] = {};
    double* rows[9][3][3][4] = {};
    double** cellPtr[9][3][3] = {};
    double*** rowPtr[9][3] = {};
    SplineInterpolConfigStructure r{};

    explicit ConstantRecord(const double (&value)[9]) {
        double**** cubes[9];
        for (int k = 0; k < 9; ++k) {
            cells[k][0] = value[k];
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    for (int a = 0; a < 4; ++a) rows[k][i][j][a] = &cells[k][4 * a];
                    cellPtr[k][i][j] = rows[k][i][j];
                }
                rowPtr[k][i] = cellPtr[k][i];
            }
            cubes[k] = rowPtr[k];
        }
        r.nStepp = 4;
        r.nSteph = 4;
        r.betaOffset = 0.1;
        r.pKnotFirst = 1;
        r.pKnotLast = 4;
        r.hKnotFirst = 10;
        r.hKnotLast = 40;
        r.Knotsp = knots;
        r.Knotsh = hknots;
        r.TCMatrix = cubes[0];
        r.vCMatrix = cubes[1];
        r.sCMatrix = cubes[2];
        r.cpinvCMatrix = cubes[3];
        r.betainvoffsetCMatrix = cubes[4];
        r.kappainvCMatrix = cubes[5];
        r.wCMatrix = cubes[6];
        r.etaCMatrix = cubes[7];
        r.lambdainvCMatrix = cubes[8];
    }
};

TEST(CompiledSplineValues, ReciprocalsTurnedBackWithTheirCaps) {
    struct Case {
        double stored;    // the same stored value in the cp, kappa and lambda surfaces
        double betaStored;
        double expected;  // cp, kappa and lambda
        double beta;
    } cases[] = {
        {0.5, 1 / 0.1002, 2, 2e-4},
        {-1, -1, 1e20, 1e20},          // negative reciprocals
        {0, 0, 1e20, 1e20},            // zero
        {1e-21, 1e-21, 1e20, 1e20},    // above 1e20
        {2, 1 / (0.1 - 6.8e-5), 0.5, -6.8e-5},  // a negative expansion coefficient is kept
    };
    for (const Case& k : cases) {
        const double values[9] = {300, 1e-3, 1000, k.stored, k.betaStored, k.stored, 500, 2e-4, k.stored};
        ConstantRecord rec(values);
        double T = 0, s = 0, d = 0, cp = 0, beta = 0, kappa = 0, w = 0, eta = 0, lambda = 0, dp = 1, dh = 1;
        int row = 0, col = 0;
        VLEFluid_SplineInterpolation_Values(2.5, 25, &T, &s, &d, &cp, &beta, &kappa, &w, &eta, &lambda, &dp, &dh, &row,
                                            &col, &rec.r);
        EXPECT_EQ(T, 300);
        EXPECT_DOUBLE_EQ(d, 1000);
        EXPECT_EQ(dp, 0);
        EXPECT_EQ(dh, 0);
        EXPECT_DOUBLE_EQ(cp, k.expected) << k.stored;
        EXPECT_DOUBLE_EQ(kappa, k.expected);
        EXPECT_DOUBLE_EQ(lambda, k.expected);
        EXPECT_NEAR(beta, k.beta, 1e-12 * std::max(1.0, std::fabs(k.beta))) << k.betaStored;
    }
}

TEST(CompiledSplineValues, MissingCellAndMissingSurface) {
    const double values[9] = {300, 1e-3, 1000, 0.5, 5, 0.5, 500, 2e-4, 0.5};
    ConstantRecord rec(values);
    for (int k = 0; k < 9; ++k) rec.cellPtr[k][1][1] = nullptr;
    double T = 0, s = 0, d = 0, cp = 0, beta = 0, kappa = 0, w = 0, eta = 0, lambda = 0, dp = 0, dh = 0;
    int row = 1, col = 1;
    VLEFluid_SplineInterpolation_Values(2.5, 25, &T, &s, &d, &cp, &beta, &kappa, &w, &eta, &lambda, &dp, &dh, &row,
                                        &col, &rec.r);
    EXPECT_EQ(T, -1e20);
    EXPECT_DOUBLE_EQ(d, -1e-20);
    EXPECT_EQ(cp, 1e20);
    EXPECT_EQ(beta, 1e20);
    EXPECT_EQ(kappa, 1e20);
    EXPECT_EQ(lambda, 1e20);
    // Without a temperature surface nothing is written.
    rec.r.TCMatrix = nullptr;
    T = 7;
    VLEFluid_SplineInterpolation_Values(2.5, 25, &T, &s, &d, &cp, &beta, &kappa, &w, &eta, &lambda, &dp, &dh, &row,
                                        &col, &rec.r);
    EXPECT_EQ(T, 7);
}

// Glide-fix grid: one cell over x = 0..1 per pressure row, with a temperature
// fraction equal to x, a constant quality and a constant volume weight.
TEST(CompiledSplineValues, GlideCorrectionOfTwoPhaseStates) {
    const double values[9] = {300, 1e-3, 1000, 0.5, 5, 0.5, 500, 2e-4, 0.5};
    ConstantRecord rec(values);
    double knots2p[2] = {0, 1};
    double tf[16] = {}, qc[16] = {}, vf[16] = {};
    tf[1] = 1;     // u^1: the fraction equals x
    qc[0] = 0.4;   // quality
    vf[0] = 0.6;   // volume weight
    double* tfRows[4] = {tf, tf + 4, tf + 8, tf + 12};
    double* qRows[4] = {qc, qc + 4, qc + 8, qc + 12};
    double* vRows[4] = {vf, vf + 4, vf + 8, vf + 12};
    double** tfCells[3][1], **qCells[3][1], **vCells[3][1];
    double*** tfGrid[3], ***qGrid[3], ***vGrid[3];
    for (int i = 0; i < 3; ++i) {
        tfCells[i][0] = tfRows;
        qCells[i][0] = qRows;
        vCells[i][0] = vRows;
        tfGrid[i] = tfCells[i];
        qGrid[i] = qCells[i];
        vGrid[i] = vCells[i];
    }
    rec.r.twoPhaseRegionFix = 1;
    rec.r.nSteph2p = 2;
    rec.r.Knotsh2p = knots2p;
    rec.r.TFractionCMatrix2p = tfGrid;
    rec.r.qCMatrix2p = qGrid;
    rec.r.vFractionCMatrix2p = vGrid;
    VLEFluidSolver table{};
    initVLEFluidSolver(&table);
    table.configStructure = &rec.r;
    VLEFluidCache c{};
    initVLEFluidCache(1, &table, &c);
    c.d_l = 1000, c.d_v = 10, c.h_l = 1e5, c.h_v = 3e5, c.s_l = 1000, c.s_v = 1800, c.T_l = 280, c.T_v = 290;
    c.cp_l = 2000, c.cp_v = 1000, c.beta_l = 1e-3, c.beta_v = 4e-3, c.kappa_l = 1e-9, c.kappa_v = 1e-5;
    c.dhdp_bubble = 0.01, c.dhdp_dew = 0.005, c.drhodh_pxi_l = -1e-3, c.drhodh_pxi_v = -1e-4;
    c.drhodp_hxi_l = 1e-6, c.drhodp_hxi_v = 1e-5;

    // (p, T): x from the temperature fraction, the quality from its table,
    // h and s linear in x, the volume mixed with its weight.
    VLEFluid_SplineInterpolation_compute2PProperties_pTxi(2.5, 283, nullptr, &c, &table);
    EXPECT_DOUBLE_EQ(c.q, 0.4);
    EXPECT_NEAR(c.h, 1e5 + 0.3 * 2e5, 1e-6);
    EXPECT_NEAR(c.s, 1000 + 0.3 * 800, 1e-9);
    EXPECT_NEAR(1 / c.d, 0.4 * 1e-3 + 0.6 * 0.1, 1e-12);
    EXPECT_EQ(c.T, 283);
    // (p, h): T from the fraction at x, the volume with weight 0.6 whose
    // derivative by x is 0, so the density does not change with h.
    VLEFluid_SplineInterpolation_compute2PProperties_phxi(2.5, 1.5e5, nullptr, &c, &table);
    EXPECT_DOUBLE_EQ(c.q, 0.25);
    EXPECT_NEAR(c.T, 280 + 0.25 * 10, 1e-9);
    EXPECT_NEAR(1 / c.d, 0.4 * 1e-3 + 0.6 * 0.1, 1e-12);
    EXPECT_EQ(c.drhodh_pxi, 0);
    // x = 1 stays on the grid.
    VLEFluid_SplineInterpolation_compute2PProperties_phxi(2.5, 3e5, nullptr, &c, &table);
    EXPECT_NEAR(c.T, 290, 1e-9);
    EXPECT_TRUE(std::isfinite(c.w));
}

}  // namespace

}  // namespace test_compiled_spline_medium
