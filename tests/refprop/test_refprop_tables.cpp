// Spline tables of a fixed-composition REFPROP mixture (a ".MIX" file of two
// fluids of the stand-in, with a temperature glide): the builder takes the
// file's composition, switches the solver's two settings only for its
// generation, and the glide-fix tables keep temperature and density inside
// the dome close to the source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "interpolation/SplineInterpolationSolver.h"
#include "refprop/RefpropMediaFixture.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_refprop_tables {

using namespace zelmo_test;

namespace {

// Molar masses of the two stand-in fluids (g/mol) and the file's mole
// fraction of the first.
constexpr double kMPropane = 44.096, kMIsobutane = 58.122, kMolePropane = 0.6;
const char* const kBlend = "REFPROP.GLIDEBLEND.MIX";
const char* const kOptions = "P=[1E5:2.5E6:25],H=[-6E5:4E5:60],NSTEPSAT=60,MEDIUMNAME=REFPROP.GLIDEBLEND.MIX";

class RefpropTables : public RefpropMedia {
protected:
    void SetUp() override {
        RefpropMedia::SetUp();
        std::filesystem::copy_file(std::string(ZELMO_SOURCE_DIR) + "/tests/refprop/standin/GLIDEBLEND.MIX",
                                   folder() + "/GLIDEBLEND.MIX");
    }
    struct Saturation {
        double dB, hB, pB, sB, TB, dD, hD, pD, sD, TD;
    };
    static Saturation saturation(void* object, double p) {
        Saturation x{};
        Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, object, &x.dB, &x.hB, &x.pB, &x.sB, &x.TB, &x.dD, &x.hD,
                                                &x.pD, &x.sD, &x.TD);
        return x;
    }
};

// Largest |dT| and |drho|/rho of the table's two-phase states against the
// source at 5 pressures x 20 enthalpies across the dome.
struct DomeErrors {
    double T = 0, rho = 0;
};
DomeErrors domeErrors(Vedur::SplineInterpolationSolver& table, void* source) {
    DomeErrors e;
    auto* r = table.ConstructProperties(1, 1);
    table.prepareProperties(r);
    for (double p : {2e5, 4e5, 8e5, 1.2e6, 2e6}) {
        double dB, hB, pB, sB, TB, dD, hD, pD, sD, TD;
        Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, source, &dB, &hB, &pB, &sB, &TB, &dD, &hD, &pD, &sD, &TD);
        for (int k = 1; k <= 20; ++k) {
            const double h = hB + (hD - hB) * k / 21.0;
            double d, s, T;
            Vedur_VLEFluid_properties_phxi(p, h, nullptr, source, &d, &s, &T);
            table.setState_phxi(p, h, nullptr, r);
            e.T = std::max(e.T, std::fabs(r->T - T));
            e.rho = std::max(e.rho, std::fabs(r->d - d) / d);
        }
    }
    table.DestroyProperties(r);
    return e;
}

TEST_F(RefpropTables, FixedCompositionMixtureIsTabulatedWithItsGlide) {
    // Objects of the mixture made before the build: one as a single
    // substance (its solver is the one the builder uses), one with the
    // composition as input, which computes the composition derivative.
    void* single = create(kBlend, {}, 1, 1);
    ASSERT_NE(single, nullptr);
    auto* shared = dynamic_cast<Vedur::FixedCompositionMixture*>(record(single)->vleFluidSolver());
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->hasFixedComposition());
    const double massPropane = kMolePropane * kMPropane / (kMolePropane * kMPropane + (1 - kMolePropane) * kMIsobutane);
    void* mixture = create(kBlend, {massPropane}, 2, 1);
    ASSERT_NE(mixture, nullptr);

    // Pure and pseudo-pure REFPROP media are not mixtures of a fixed composition.
    for (const char* pure : {"REFPROP.R134A", "REFPROP.R404A.PPF"}) {
        void* o = create(pure);
        ASSERT_NE(o, nullptr) << pure;
        auto* capability = dynamic_cast<Vedur::FixedCompositionMixture*>(record(o)->vleFluidSolver());
        EXPECT_TRUE(capability && !capability->hasFixedComposition()) << pure;
    }

    Vedur::SplineInterpolationSolver table("CREATESPLINE", "INTERPOLATION", kOptions, 1, nullptr);
    ASSERT_TRUE(table.hasTables());
    EXPECT_TRUE(table.twoPhaseRegionFix);
    // The composition: the file's mole fractions as mass fractions.
    EXPECT_NEAR(table.sourceXi[0], massPropane, 1e-12);
    EXPECT_NEAR(table.sourceXi[1], 1 - massPropane, 1e-12);
    // The shared solver has its settings back.
    EXPECT_TRUE(shared->calculatesMixtureDensityDerivative());
    EXPECT_FALSE(shared->usesRefpropInternalSplines());
    double q, cp, cv, beta, kappa, drhodp, drhodh, drhodxi = -1, w, gamma;
    Vedur_VLEFluid_additionalProperties_phxi(1e6, 2e5, &massPropane, mixture, &q, &cp, &cv, &beta, &kappa, &drhodp,
                                             &drhodh, &drhodxi, &w, &gamma);
    EXPECT_NE(drhodxi, -1);
    EXPECT_TRUE(std::isfinite(drhodxi));

    void* source = create(kBlend, {}, 1, 1);
    // Bubble and dew temperatures at 10 pressures: the glide of the source.
    auto* r = table.ConstructProperties(1, 1);
    table.prepareProperties(r);
    double glide = 0, eBubble = 0, eDew = 0;
    for (int k = 0; k < 10; ++k) {
        const double p = 1.5e5 * std::pow(2e6 / 1.5e5, k / 9.0);
        const Saturation x = saturation(source, p);
        table.setSaturationProperties_pxi(p, nullptr, r);
        glide = std::max(glide, x.TD - x.TB);
        eBubble = std::max(eBubble, std::fabs(r->T_bubble - x.TB));
        eDew = std::max(eDew, std::fabs(r->T_dew - x.TD));
    }
    std::printf("glide up to %.2f K; |dT| bubble %.3g K, dew %.3g K\n", glide, eBubble, eDew);
    EXPECT_GT(glide, 5);
    EXPECT_LT(eBubble, 0.02);
    EXPECT_LT(eDew, 0.02);
    // (p, T) inside the dome: the source's enthalpy.
    for (double p : {3e5, 1e6}) {
        const Saturation x = saturation(source, p);
        for (double f : {0.2, 0.5, 0.8}) {
            const double T = x.TB + f * (x.TD - x.TB);
            double d, h, s;
            Vedur_VLEFluid_properties_pTxi(p, T, nullptr, source, &d, &h, &s);
            table.setState_pTxi(p, T, nullptr, r);
            EXPECT_LE(std::fabs(r->h - h), 1e-3 * (x.hD - x.hB)) << "p=" << p << " T=" << T;
        }
    }
    table.DestroyProperties(r);

    // Two-phase temperature and density: the glide fix is what keeps them
    // close to the source.
    const DomeErrors with = domeErrors(table, source);
    Vedur::SplineInterpolationSolver plain("CREATESPLINE", "INTERPOLATION",
                                           std::string(kOptions) + ",NOTWOPHASEREGIONFIX", 1, nullptr);
    ASSERT_TRUE(plain.hasTables());
    EXPECT_FALSE(plain.twoPhaseRegionFix);
    const DomeErrors without = domeErrors(plain, source);
    std::printf("two-phase |dT| %.3g K (without the fix %.3g K), |drho|/rho %.3g (%.3g)\n", with.T, without.T,
                with.rho, without.rho);
    EXPECT_LE(10 * with.T, without.T);
    EXPECT_LE(10 * with.rho, without.rho);
}

}  // namespace

// The glide table over ten bands of ln p from its second knot to 0.98 pc:
// bubble and dew temperatures at 200 random pressures and two-phase
// temperatures of 2000 random (p, quality) per band against the source, each
// within the guide's bound.
TEST_F(RefpropTables, GlideTableInEveryPressureBand) {
    Vedur::SplineInterpolationSolver table("CREATESPLINE", "INTERPOLATION", kOptions, 1, nullptr);
    ASSERT_TRUE(table.hasTables());
    void* source = create(kBlend, {}, 1, 1);
    ASSERT_NE(source, nullptr);
    double dc, hc, pc, sc, Tc;
    Vedur_VLEFluid_criticalDataRecord_xi(nullptr, source, &dc, &hc, &pc, &sc, &Tc);
    auto* r = table.ConstructProperties(1, 1);
    table.prepareProperties(r);
    std::mt19937_64 random(20261219);
    std::uniform_real_distribution<double> unit(0, 1);
    const double lp0 = std::log(table.Knotsp[1]), lp1 = std::log(std::min(0.98 * pc, table.Knotsp[table.Knotsp.size() - 2]));
    double worstSat = 0, worstTwoPhase = 0;
    for (int b = 0; b < 10; ++b) {
        const double a = lp0 + (lp1 - lp0) * b / 10, c = lp0 + (lp1 - lp0) * (b + 1) / 10;
        double sat = 0, twoPhase = 0, pSat = 0, pTwo = 0;
        for (int k = 0; k < 2000; ++k) {
            const double p = std::exp(a + (c - a) * unit(random)), q = unit(random);
            const Saturation x = saturation(source, p);
            if (k < 200) {
                table.setSaturationProperties_pxi(p, nullptr, r);
                const double e = std::max(std::fabs(r->T_bubble - x.TB), std::fabs(r->T_dew - x.TD));
                if (e > sat) sat = e, pSat = p;
            }
            const double h = x.hB + q * (x.hD - x.hB);
            double d, s, T;
            Vedur_VLEFluid_properties_phxi(p, h, nullptr, source, &d, &s, &T);
            table.setState_phxi(p, h, nullptr, r);
            if (std::fabs(r->T - T) > twoPhase) twoPhase = std::fabs(r->T - T), pTwo = p;
        }
        std::printf("band %.3g-%.3g MPa: bubble/dew |dT| %.3g K (%.4g MPa), two-phase |dT| %.3g K (%.4g MPa)\n",
                    std::exp(a) / 1e6, std::exp(c) / 1e6, sat, pSat / 1e6, twoPhase, pTwo / 1e6);
        worstSat = std::max(worstSat, sat);
        worstTwoPhase = std::max(worstTwoPhase, twoPhase);
    }
    table.DestroyProperties(r);
    // The guide's bounds. The temperatures of the dome's edges came from the
    // temperature surfaces there before: 0.07 K off in some bands.
    EXPECT_LE(worstSat, 2e-4);
    EXPECT_LE(worstTwoPhase, 2e-3);
}

}  // namespace test_refprop_tables
