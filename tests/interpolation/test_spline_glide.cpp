// Spline tables generated from a fixed-composition mixture source with a
// temperature glide: composition and settings handed to the source, widened
// row enthalpies, the glide-fix tables against the source's dome, two-phase
// states that use them, and the refusal of unsuitable mixture sources; a
// pseudo-pure blend as a source of one component.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/SolverClassTable.h"
#include "framework/SolverMap.h"
#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/SplineTesting.h"
#include "support/GlideToySolver.h"
#include "support/MessageCapture.h"
#include "vle/VleTestMedia.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"

namespace test_spline_glide {

using namespace zelmo_test;

namespace {

using C = GlideToyConstants;
using M = GlideToyModel;

// "TEST.GLIDETOY" (binary), "TEST.GLIDETOY11" (eleven components) and
// "TEST.PLAINBINARY" (a binary without a fixed composition).
bool toyTest(std::vector<std::string>& library, std::vector<std::string>& medium, std::vector<std::string>&, int& n,
             int& ncOut, std::vector<double>&, int&, const CallbackFunctions*) {
    if (n != 1 || library[0] != "TEST") return false;
    if (medium[0] == "GLIDETOY")
        ncOut = 2;
    else if (medium[0] == "GLIDETOY11")
        ncOut = 11;
    else if (medium[0] == "PLAINBINARY")
        ncOut = 2;
    else
        return false;
    return true;
}

struct ElevenComponentGlideToy : GlideToySolver {
    ElevenComponentGlideToy() : GlideToySolver(11) {}
};

Vedur::FluidSolver* toyFactory(const Vedur::SolverConstruction& c) {
    if (c.medium[0] == "PLAINBINARY") return new Registered<ToyBinarySolver>(c);
    if (c.ncOut == 11) return new Registered<ElevenComponentGlideToy>(c);
    return new Registered<GlideToySolver>(c);
}

struct GlideSourceTable {
    std::vector<Vedur::SolverClassEntry> previous;
    GlideSourceTable() { previous = Vedur::replaceSolverClassTable({{"glide", &toyTest, &toyFactory, false, false}}); }
    ~GlideSourceTable() {
        Vedur::freeSolverMap();
        Vedur::replaceSolverClassTable(previous);
    }
};

std::unique_ptr<SplineInterpolationSolver> create(const std::string& options) {
    return std::make_unique<SplineInterpolationSolver>("CREATESPLINE", "INTERPOLATION", options, 1, nullptr);
}

const char* const kGlide = "P=[2E4:2E7:30],H=[0:1.3E6:60],NSTEPSAT=60,MEDIUMNAME=TEST.GLIDETOY";

// The registered source solver (the registry keeps it after generation).
GlideToySolver* registeredSource() {
    void* object = Vedur_VLEFluid_createExternalObject("TEST.GLIDETOY", 0, nullptr, 1, "probe");
    if (!object) return nullptr;
    auto* solver = dynamic_cast<GlideToySolver*>(static_cast<RefrigerantProperties*>(object)->vleFluidSolver());
    Vedur_VLEFluid_destroyExternalObject(object);
    return solver;
}

TEST(SplineGlide, MixtureSourceBuildsGlideTablesFromItsDome) {
    GlideSourceTable table;
    auto solver = create(kGlide);
    ASSERT_TRUE(solver->hasTables());
    EXPECT_EQ(solver->sourceObject, nullptr);
    // Composition of the source: its fixed fractions, the last one completing them.
    EXPECT_EQ(solver->sourceXi[0], C::massFraction0);
    EXPECT_DOUBLE_EQ(solver->sourceXi[1], 1 - C::massFraction0);
    // The lowest pressure is raised to the smallest triple pressure of the components.
    EXPECT_EQ(solver->pMin, C::tripleP0);
    // The second object's solver got the two settings for the generation,
    // and has its own back afterwards (it is shared with every other user).
    GlideToySolver* source = registeredSource();
    ASSERT_NE(source, nullptr);
    ASSERT_GE(source->settingLog.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(source->settingLog.end() - 4, source->settingLog.end()),
              (std::vector<std::string>{"density derivative off", "internal splines on", "density derivative on",
                                        "internal splines off"}));
    EXPECT_TRUE(source->densityDerivative);
    EXPECT_FALSE(source->internalSplines);

    ASSERT_TRUE(solver->twoPhaseRegionFix);
    ASSERT_EQ(solver->nSteph2p, 20);
    const int n = solver->nSteph2p;
    // Below the critical row the row enthalpies are the source's, widened by 1 J/kg.
    for (int i = 0; i < solver->iPcrit; ++i) {
        const double p = solver->Knotsp[i];
        EXPECT_NEAR(solver->bubbleEnthalpy_2DSpline[i], M::hBubble(p) - 1, 1e-6) << i;
        EXPECT_NEAR(solver->dewEnthalpy_2DSpline[i], M::hDew(p) + 1, 1e-6) << i;
    }
    // Glide rows run from 0 to 1 and hold the source's dome: q = qh^1.2,
    // (T - T')/(T'' - T') = qh^0.7, and the volume fraction equals q (the
    // row above the critical one copies the critical row).
    for (int i = 0; i <= solver->iPcrit + 1; ++i) {
        SCOPED_TRACE(i);
        const double* Q = solver->twoPhaseQuality.get()[i];
        const double* T = solver->twoPhaseTemperature.get()[i];
        const double* V = solver->twoPhaseVolume.get()[i];
        for (const double* row : {Q, T, V}) {
            EXPECT_EQ(row[0], 0);
            EXPECT_EQ(row[n - 1], 1);
        }
        for (int k = 1; k < n - 1; ++k) {
            const double qh = k / double(n - 1);
            EXPECT_NEAR(Q[k], std::pow(qh, C::qExponent), 1e-12) << k;
            EXPECT_NEAR(T[k], std::pow(qh, C::qTExponent), 1e-9) << k;
            EXPECT_NEAR(V[k], std::pow(qh, C::qExponent), 1e-9) << k;
        }
    }
    EXPECT_TRUE(solver->twoPhaseTemperatureCMatrix);
    EXPECT_EQ(solver->knotsTwoPhase.size(), static_cast<size_t>(n));
}

// Largest deviation, over dome states, of the temperature fraction
// (T - T_l)/(T_v - T_l) and the volume fraction (v - v_l)/(v_v - v_l) of a
// table state from the source's glide (qh^0.7 and qh^1.2 at the table's
// enthalpy fraction qh; the saturated phases are the table's own).
void domeErrors(SplineInterpolationSolver& solver, double* dT, double* dV) {
    *dT = *dV = 0;
    for (double p : {1e5, 4e5, 1.5e6, 3e6}) {
        for (double fraction : {0.2, 0.35, 0.5, 0.8}) {
            const double h = M::hBubble(p) + fraction * (M::hDew(p) - M::hBubble(p));
            auto r = newRecord(solver);
            solver.setState_phxi(p, h, nullptr, r.get());
            ASSERT_TRUE(r->h_l < h && h < r->h_v);
            const double qh = (h - r->h_l) / (r->h_v - r->h_l);
            const double qT = (r->T - r->T_l) / (r->T_v - r->T_l);
            const double qv = (1 / r->d - 1 / r->d_l) / (1 / r->d_v - 1 / r->d_l);
            *dT = std::max(*dT, std::fabs(qT - std::pow(qh, C::qTExponent)));
            *dV = std::max(*dV, std::fabs(qv - std::pow(qh, C::qExponent)));
        }
    }
}

TEST(SplineGlide, TwoPhaseStatesFollowTheGlideOnlyWithTheFix) {
    GlideSourceTable table;
    auto fixed = create(kGlide);
    auto plain = create(std::string(kGlide) + ",NOTWOPHASEREGIONFIX");
    ASSERT_TRUE(fixed->hasTables());
    ASSERT_TRUE(plain->hasTables());
    EXPECT_FALSE(plain->twoPhaseRegionFix);
    EXPECT_EQ(plain->nSteph2p, 0);
    EXPECT_FALSE(plain->twoPhaseQuality);
    EXPECT_FALSE(plain->twoPhaseTemperatureCMatrix);
    double dTFixed, dVFixed, dTPlain, dVPlain;
    domeErrors(*fixed, &dTFixed, &dVFixed);
    domeErrors(*plain, &dTPlain, &dVPlain);
    // With the fix the fractions follow the source's curves; without it
    // both are the enthalpy fraction itself (off by up to 0.13 and 0.07).
    EXPECT_LT(dTFixed, 2e-3);
    EXPECT_LT(dVFixed, 2e-3);
    EXPECT_GT(dTPlain, 0.1);
    EXPECT_GT(dVPlain, 0.05);
}

TEST(SplineGlide, UnsuitableMixtureSourcesAreRefused) {
    GlideSourceTable table;
    struct Case {
        const char* medium;
        const char* message;
    } cases[] = {
        {"TEST.GLIDETOY11", "the source medium has 11 components; at most 10 are supported"},
        {"TEST.PLAINBINARY", "mixture of 2 components without a fixed composition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.medium);
        MessageCapture capture;
        auto solver = create(std::string("P=[2E4:2E7:30],H=[0:1.3E6:60],NSTEPSAT=60,MEDIUMNAME=") + c.medium);
        EXPECT_FALSE(solver->hasTables());
        EXPECT_EQ(solver->nStepp, 0);
        EXPECT_EQ(solver->sourceObject, nullptr);
        EXPECT_EQ(capture.count(c.message), 1);
    }
}

// The linear and bicubic media, whose rows start on one bubble and one dew
// line, refuse a mixture source with a message (before, they were built and
// ignored its glide: two-phase temperatures 0.4 K off).
TEST(SplineGlide, LinearAndBicubicTablesRefuseMixtureSources) {
    GlideSourceTable table;
    const std::string options = "P=[2E4:2E7:30],H=[0:1.3E6:60],MEDIUMNAME=TEST.GLIDETOY";
    for (const char* word : {"CREATELINEAR", "CREATEBICUBICSPLINE"}) {
        SCOPED_TRACE(word);
        MessageCapture capture;
        std::unique_ptr<Vedur::FluidSolver> solver;
        if (std::string(word) == "CREATELINEAR")
            solver.reset(new Vedur::LinearInterpolationSolver(word, "INTERPOLATION", options, 1, nullptr));
        else
            solver.reset(new Vedur::BicubicSplineInterpolationSolver(word, "INTERPOLATION", options, 1, nullptr));
        EXPECT_TRUE(solver->constructionFailed());
        EXPECT_EQ(capture.count("the source medium is a mixture of 2 components; linear and bicubic tables take "
                                "sources of one component"),
                  1);
    }
}

// A pseudo-pure blend of the Helmholtz library is one component whose
// two-phase temperature is linear in the enthalpy quality: a table of one
// component follows its glide without the glide-fix tables.
TEST(SplineGlide, PseudoPureBlendFollowsItsGlide) {
    auto solver = create("P=[1E5:4E6:60],H=[1E5:5E5:120],NSTEPSAT=300,MEDIUMNAME=VEDUR.R407CPPF");
    ASSERT_TRUE(solver->hasTables());
    EXPECT_FALSE(solver->twoPhaseRegionFix);
    void* source = Vedur_VLEFluid_createExternalObject("VEDUR.R407CPPF", 0, nullptr, 1, "reference");
    ASSERT_NE(source, nullptr);
    auto* r = solver->ConstructProperties(1, 1);
    solver->prepareProperties(r);
    double worst = 0, glide = 0;
    for (double p : {2e5, 5e5, 1e6, 2e6, 3.5e6}) {
        double dB, hB, pB, sB, TB, dD, hD, pD, sD, TD;
        Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, source, &dB, &hB, &pB, &sB, &TB, &dD, &hD, &pD, &sD, &TD);
        glide = std::max(glide, TD - TB);
        for (int k = 1; k <= 20; ++k) {
            const double h = hB + (hD - hB) * k / 21.0;
            double d, sEnt, T;
            Vedur_VLEFluid_properties_phxi(p, h, nullptr, source, &d, &sEnt, &T);
            solver->setState_phxi(p, h, nullptr, r);
            worst = std::max(worst, std::fabs(r->T - T));
        }
    }
    solver->DestroyProperties(r);
    Vedur_VLEFluid_destroyExternalObject(source);
    std::printf("R407CPPF: glide up to %.2f K, two-phase |dT| up to %.3g K\n", glide, worst);
    EXPECT_GT(glide, 3);
    EXPECT_LT(worst, 0.01);
}

}  // namespace

}  // namespace test_spline_glide
