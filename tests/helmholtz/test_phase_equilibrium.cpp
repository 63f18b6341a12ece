#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FluidTesting.h"
#include "helmholtz/BroydenUserData.h"
#include "helmholtz/HelmholtzEquationOfStateVLE.h"

namespace test_phase_equilibrium {

using namespace Vedur;
using namespace Vedur::Helmholtz;

using sample::noCallbacks;
using sample::relative;

namespace {

// Saturation at T from the given start densities (0: none).
struct Saturation {
    bool ok;
    StatePointData bubble, dew;
};
Saturation saturate(HelmholtzEquationOfStateVLE& eos, double T, double liquidStart = 0, double vapourStart = 0) {
    Saturation s{};
    s.bubble.d = liquidStart;
    s.dew.d = vapourStart;
    s.ok = eos.CalculateSaturationProperties(T, &s.bubble, &s.dew);
    return s;
}

double stateValue(const HelmholtzEquationOfStateVLE& eos, double d, double T, int which) {
    double v[4] = {};
    eos.getState(d, T, &v[0], &v[1], &v[2], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return v[which];
}

}  // namespace

TEST(PhaseEquilibrium, WaterSaturationOfTheIAPWS95Release) {
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfStateVLE water("WATER", "", false, 150, &cb);
    ASSERT_TRUE(water.valid());
    // The release's reference state: internal energy and entropy of the
    // saturated liquid at the triple point are zero.
    const Saturation triple = saturate(water, 273.16);
    ASSERT_TRUE(triple.ok);
    water.h_resetCoefficient(273.16, triple.bubble.d, triple.bubble.p / triple.bubble.d);
    water.s_resetCoefficient(273.16, triple.bubble.d, 0);

    // IAPWS R6-95(2018), Table 8: T, p (MPa), rho', rho'', h', h'' (kJ/kg),
    // s', s'' (kJ/(kg K)), nine significant digits.
    const double rows[][9] = {
        {275, 0.698451167e-3, 0.999887406e3, 0.550664919e-2, 0.775972202e1, 0.250428995e4, 0.283094670e-1,
         0.910660121e1},
        {450, 0.932203564, 0.890341250e3, 0.481200360e1, 0.749161585e3, 0.277441078e4, 0.210865845e1, 0.660921221e1},
        {625, 0.169082693e2, 0.567090385e3, 0.118290280e3, 0.168626976e4, 0.255071625e4, 0.380194683e1,
         0.518506121e1},
    };
    for (const auto& r : rows) {
        const Saturation s = saturate(water, r[0]);
        ASSERT_TRUE(s.ok) << r[0];
        // Half a unit of the ninth digit.
        auto printed = [](double computed, double published) {
            const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(published))) - 8);
            return std::fabs(computed - published) <= 0.5 * unit;
        };
        EXPECT_TRUE(printed(s.bubble.p / 1e6, r[1])) << r[0] << " " << s.bubble.p;
        EXPECT_EQ(s.dew.p, s.bubble.p);
        EXPECT_TRUE(printed(s.bubble.d, r[2])) << r[0] << " " << s.bubble.d;
        EXPECT_TRUE(printed(s.dew.d, r[3])) << r[0] << " " << s.dew.d;
        EXPECT_TRUE(printed(s.bubble.h / 1e3, r[4])) << r[0] << " " << s.bubble.h;
        EXPECT_TRUE(printed(s.dew.h / 1e3, r[5])) << r[0] << " " << s.dew.h;
        EXPECT_TRUE(printed(s.bubble.s / 1e3, r[6])) << r[0] << " " << s.bubble.s;
        EXPECT_TRUE(printed(s.dew.s / 1e3, r[7])) << r[0] << " " << s.dew.s;
        EXPECT_EQ(s.bubble.T, r[0]);
        EXPECT_EQ(s.dew.T, r[0]);
        // Clausius-Clapeyron slope against a difference of the solved pressure.
        const double dT = 1e-3;
        const double slope = (saturate(water, r[0] + dT).dew.p - saturate(water, r[0] - dT).dew.p) / (2 * dT);
        EXPECT_LT(relative(s.bubble.dpdT, slope), 1e-6) << r[0];
        EXPECT_EQ(s.dew.dpdT, s.bubble.dpdT);
        EXPECT_GT(s.bubble.cp0R, 3);
        EXPECT_EQ(s.bubble.cp0R, s.dew.cp0R);
    }
}

TEST(PhaseEquilibrium, SaturationOfFourFluidsAgainstPublishedStates) {
    CallbackFunctions cb = noCallbacks();
    const std::vector<sample::ReferenceRow> rows = sample::referenceRows();
    int compared = 0;
    for (const char* fluid : {"CO2", "R134A", "PROPANE", "NITROGEN"}) {
        HelmholtzEquationOfStateVLE eos(fluid, "", false, 150, &cb);
        ASSERT_TRUE(eos.valid()) << fluid;
        for (const sample::ReferenceRow& liquid : rows) {
            if (liquid.fluid != fluid || liquid.kind != "satL") continue;
            const sample::ReferenceRow* vapour = nullptr;
            for (const sample::ReferenceRow& r : rows)
                if (r.fluid == fluid && r.kind == "satV" && r.T == liquid.T) vapour = &r;
            ASSERT_NE(vapour, nullptr);
            const Saturation s = saturate(eos, liquid.T);
            ASSERT_TRUE(s.ok) << fluid << " " << liquid.T;
            EXPECT_LT(relative(s.bubble.p, liquid.p), 1e-8) << fluid << " " << liquid.T;
            EXPECT_LT(relative(s.dew.p, liquid.p), 1e-8) << fluid << " " << liquid.T;
            EXPECT_LT(relative(s.bubble.d, liquid.rho), 1e-7) << fluid << " " << liquid.T;
            EXPECT_LT(relative(s.dew.d, vapour->rho), 1e-7) << fluid << " " << liquid.T;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 12);
}

TEST(PhaseEquilibrium, StartValuesComeFromTheDensityAncillaries) {
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfStateVLE eos("PROPANE", "", false, 150, &cb);
    const double T = 300;
    const Saturation fromAncillaries = saturate(eos, T);
    ASSERT_TRUE(fromAncillaries.ok);
    EXPECT_GT(fromAncillaries.bubble.d, 400);
    EXPECT_LT(fromAncillaries.dew.d, 30);
    // The ancillaries are fits of the equation's own saturation line.
    EXPECT_LT(relative(eos.BubbleDensity(T), fromAncillaries.bubble.d), 0.01);
    EXPECT_LT(relative(eos.DewDensity(T), fromAncillaries.dew.d), 0.01);
    EXPECT_LT(relative(eos.VaporPressure(T), fromAncillaries.bubble.p), 0.01);

    // Without a liquid-density ancillary a zero start stays zero: no state.
    AncillaryCoefficients* saved = eos.coefficients.Ancillaries->BubbleDensity;
    eos.coefficients.Ancillaries->BubbleDensity = nullptr;
    Saturation none = saturate(eos, T);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.bubble.p, -1);  // nothing computed at a density of 0
    // An explicit start still works.
    const Saturation explicitStart = saturate(eos, T, 480, 20);
    EXPECT_TRUE(explicitStart.ok);
    EXPECT_LT(relative(explicitStart.dew.d, fromAncillaries.dew.d), 1e-9);
    eos.coefficients.Ancillaries->BubbleDensity = saved;
}

TEST(PhaseEquilibrium, TrivialSolutionNearTheCriticalPointIsRejected) {
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfStateVLE eos("CO2", "", false, 150, &cb);
    const double Tc = eos.coefficients.CriticalTemperatureCalc_SI, dc = eos.coefficients.CriticalDensityCalc_SI;
    const double T = Tc - 0.05;
    // From equal start densities the solve ends at once on the trivial
    // solution; from nearly equal ones on two close densities inside the
    // unstable region, which are no coexisting phases either.
    const Saturation trivial = saturate(eos, T, dc, dc);
    EXPECT_FALSE(trivial.ok);
    EXPECT_LE(std::fabs(trivial.bubble.d - trivial.dew.d), 1e-6);
    const Saturation nearlyTrivial = saturate(eos, T, dc * 1.002, dc * 0.998);
    EXPECT_FALSE(nearlyTrivial.ok);
    EXPECT_LT(std::fabs(nearlyTrivial.bubble.d - nearlyTrivial.dew.d), 1);
    // The two phases exist there and are found from the ancillary start.
    const Saturation twoPhases = saturate(eos, T);
    EXPECT_TRUE(twoPhases.ok);
    EXPECT_GT(twoPhases.bubble.d - twoPhases.dew.d, 10);
}

TEST(PhaseEquilibrium, IteratesWithoutPhysicalMeaningAreNeverSolutions) {
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfStateVLE eos("R134A", "", false, 150, &cb);
    BroydenUserData data;
    data.T = 280;
    double f[3] = {0, 0, 0};
    for (const auto& x : std::vector<std::vector<double>>{{0, -1, 10}, {0, 1200, 0}, {0, -1200, -10}}) {
        std::vector<double> xs = x;
        eos.OAE(&data, xs.data(), f);
        EXPECT_TRUE(std::isnan(f[1]) && std::isnan(f[2])) << x[1] << " " << x[2];
    }
    data.T = -5;
    double valid[3] = {0, 1200, 10};
    eos.OAE(&data, valid, f);
    EXPECT_TRUE(std::isnan(f[1]));

    // Whatever the start, a success is a pair of positive, distinct densities
    // that satisfy the equilibrium.
    const double starts[][2] = {{1e-9, 1e3}, {2000, 1e-12}, {-5, 3}, {1300, -1}, {5000, 50}, {1e-3, 1e-3}};
    for (const auto& st : starts) {
        const Saturation s = saturate(eos, 280, st[0], st[1]);
        if (!s.ok) continue;
        EXPECT_GT(s.bubble.d, 0);
        EXPECT_GT(s.dew.d, 0);
        EXPECT_GT(std::fabs(s.bubble.d - s.dew.d), 1e-6);
        EXPECT_LT(relative(s.bubble.p, s.dew.p), 1e-8) << st[0] << " " << st[1];
    }

    // The density search rejects a start or a temperature that is not positive.
    double d = 0;
    EXPECT_EQ(eos.rho(280, 1e5, d), 0);
    d = 1200;
    EXPECT_EQ(eos.rho(-1, 1e5, d), 0);
    double p = 0, slope = 0;
    HelmholtzEquationOfStateVLE::DensitySearch search{280, &eos};
    HelmholtzEquationOfStateVLE::newtonResidualFunction(-3, &search, &p, &slope);
    EXPECT_TRUE(std::isnan(p));
    EXPECT_TRUE(std::isnan(slope));
}

TEST(PhaseEquilibrium, DensityAtTemperatureAndPressure) {
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfStateVLE eos("NITROGEN", "", false, 150, &cb);
    for (const sample::ReferenceRow& r : sample::referenceRows()) {
        if (r.fluid != "NITROGEN" || r.kind == "satL" || r.kind == "satV") continue;
        // Start 2 % off; the supercritical rows lie up to 63 K above the
        // critical temperature, where the bounds of the search change places.
        double d = r.rho * 0.98;
        ASSERT_EQ(eos.rho(r.T, r.p, d), 1) << r.kind << " " << r.T;
        EXPECT_LT(relative(d, r.rho), 1e-7) << r.kind << " " << r.T;
    }
    // A pressure out of reach of the bracket around the start is no success.
    double d = 0.001;
    EXPECT_EQ(eos.rho(100, 1e5, d), 0);
}

TEST(PhaseEquilibrium, PseudoPureBlendsFollowTheirBubbleAndDewLines) {
    CallbackFunctions cb = noCallbacks();
    // Lemmon (2003), bubble- and dew-point pressure equations:
    // ln(p/p_r) = (T_r/T) sum N_k theta^t_k, theta = 1 - T/T_r.
    struct Line {
        double N[4], t[4];
    };
    struct Blend {
        const char* name;
        double Tr, pr;  // K, kPa
        Line bubble, dew;
    } blends[] = {
        {"R404APPF", 345.27, 3734.8, {{0.061067, -6.5646, -3.6162, -3.9771}, {0.54, 0.965, 3.7, 9.0}},
         {{-0.00026863, -6.5757, -4.1802, -7.9102}, {0.1, 0.972, 3.8, 9.0}}},
        {"R407CPPF", 359.345, 4631.7, {{0.48722, -6.6959, -1.4165, -2.5109}, {0.54, 0.925, 2.7, 4.7}},
         {{-0.086077, -6.6364, -2.4648, -3.4776}, {0.4, 0.965, 3.1, 5.0}}},
    };
    auto published = [](const Blend& b, const Line& l, double T) {
        const double theta = 1 - T / b.Tr;
        double sum = 0;
        for (int k = 0; k < 4; ++k) sum += l.N[k] * std::pow(theta, l.t[k]);
        return 1000 * b.pr * std::exp(b.Tr / T * sum);
    };
    for (const Blend& b : blends) {
        HelmholtzEquationOfStateVLE eos(b.name, "", false, 150, &cb);
        ASSERT_TRUE(eos.valid()) << b.name;
        ASSERT_TRUE(eos.coefficients.PseudoPureFluid);
        // Along the line from the lowest temperature in steps of 1 K, each
        // solve started from the densities of the one before (liquid at the
        // triple point, ideal gas at the start).
        const double R = eos.coefficients.SpecificGasConstant;
        double liquid = eos.coefficients.SelectedEOS->TripleDensity_SI, vapour = eos.VaporPressure(200) / (R * 200);
        for (double T = 200; T <= 320; T += 1) {
            Saturation s = saturate(eos, T, liquid, vapour);
            ASSERT_TRUE(s.ok) << b.name << " " << T;
            liquid = s.bubble.d;
            vapour = s.dew.d;
            if (std::fmod(T, 30) != 20) continue;  // compared at 230, 260, 290, 320 K
            const double pBubble = published(b, b.bubble, T), pDew = published(b, b.dew, T);
            EXPECT_LT(relative(eos.LiquidPressure(T), pBubble), 1e-12) << b.name << " " << T;
            EXPECT_LT(relative(eos.VaporPressure(T), pDew), 1e-12) << b.name << " " << T;
            // p is the equation of state's pressure at the solved density.
            EXPECT_LT(relative(s.bubble.p, pBubble), 2e-8) << b.name << " " << T;
            EXPECT_LT(relative(s.dew.p, pDew), 2e-8) << b.name << " " << T;
            EXPECT_EQ(s.bubble.p, stateValue(eos, s.bubble.d, T, 0));
            EXPECT_GT(s.bubble.p, s.dew.p) << b.name;  // temperature glide
            EXPECT_GT(s.bubble.d, 5 * s.dew.d);
            EXPECT_EQ(s.bubble.dpdT, (s.dew.s - s.bubble.s) / (1 / s.dew.d - 1 / s.bubble.d));
        }
    }
    // Without density ancillaries the callers' start densities are the fixed
    // 1700 and 0.001 kg/m3, out of reach of the density search: the solve
    // starts again from the liquid at the triple point and the ideal gas.
    HelmholtzEquationOfStateVLE r404a("R404APPF", "", false, 150, &cb);
    const Saturation fallback = saturate(r404a, 200, r404a.BubbleDensity(200), r404a.DewDensity(200));
    ASSERT_TRUE(fallback.ok);
    EXPECT_EQ(r404a.BubbleDensity(200), 1700);
    EXPECT_LT(relative(fallback.bubble.p, published(blends[0], blends[0].bubble, 200)), 2e-8);
    EXPECT_LT(relative(fallback.dew.p, published(blends[0], blends[0].dew, 200)), 2e-8);
    // The lines reach 15 K below the range of their equations (200 K).
    EXPECT_TRUE(saturate(r404a, 185.1, fallback.bubble.d, fallback.dew.d).ok);
    EXPECT_FALSE(saturate(r404a, 184.9, fallback.bubble.d, fallback.dew.d).ok);

    // R-407C boils at about -43.8 C and condenses at about -36.7 C at 1 atm.
    HelmholtzEquationOfStateVLE r407c("R407CPPF", "", false, 150, &cb);
    EXPECT_LT(relative(r407c.LiquidPressure(229.35), 101325), 0.02);
    EXPECT_LT(relative(r407c.VaporPressure(236.45), 101325), 0.02);
}

TEST(PhaseEquilibrium, AncillaryFormsAndFallbacks) {
    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfStateVLE eos("PROPANE", "", false, 150, &cb);
    AncillaryEquations& anc = *eos.coefficients.Ancillaries;
    const AncillaryEquations saved = anc;
    double a[2] = {0.3, -0.2}, p[2] = {1.2, 2.0};
    AncillaryCoefficients r{};
    r.ReducingParameterForTemperature = 400;
    r.ReducingParameterForDensity_SI = 500;
    r.ReducingParameterForPressure_SI = 4e6;
    r.N1 = 2;
    r.a = a;
    r.p = p;
    const double T = 300, theta = 0.25;
    auto sum = [&](double f) { return a[0] * std::pow(theta, f * p[0]) + a[1] * std::pow(theta, f * p[1]); };
    struct Case {
        const char* code;
        double density, pressure;  // expected / reducing value
    } cases[] = {
        {"DL1", 1 + sum(1), 1 + sum(1)},
        {"DL2", 1 + sum(1.0 / 3), 1 + sum(0.5)},
        {"DL3", std::exp(sum(1)), std::exp(sum(1))},
        {"DL4", std::exp(sum(1.0 / 3)), std::exp(sum(0.5))},
        {"DL5", std::exp(400 * sum(1) / T), std::exp(400 * sum(1) / T)},
        {"DL6", std::exp(400 * sum(1.0 / 3) / T), std::exp(400 * sum(0.5) / T)},
        {"DL7", sum(1), sum(1)},
        {"DL8", sum(1.0 / 3), sum(0.5)},
        {"DL0", sum(1.0 / 3), sum(0.5)},
        {"DL", sum(1.0 / 3), sum(0.5)},
        {"DL9", sum(1), sum(1)},
        {"DLX", sum(1), sum(1)},
    };
    for (const Case& c : cases) {
        r.BaseModel = c.code;
        anc.BubbleDensity = anc.DewDensity = anc.VaporPressure = anc.LiquidPressure = &r;
        EXPECT_NEAR(eos.BubbleDensity(T), 500 * c.density, 1e-12 * 500 * std::fabs(c.density)) << c.code;
        EXPECT_EQ(eos.DewDensity(T), eos.BubbleDensity(T)) << c.code;
        EXPECT_NEAR(eos.VaporPressure(T), 4e6 * c.pressure, 1e-12 * 4e6 * std::fabs(c.pressure)) << c.code;
        EXPECT_EQ(eos.LiquidPressure(T), eos.VaporPressure(T)) << c.code;
    }
    // A record without terms, and no record: the fixed values.
    r.BaseModel = "DL1";
    r.N1 = 0;
    EXPECT_EQ(eos.BubbleDensity(T), 1700);
    EXPECT_EQ(eos.DewDensity(T), 0.001);
    EXPECT_EQ(eos.VaporPressure(T), 0.001);
    anc.BubbleDensity = anc.DewDensity = anc.VaporPressure = anc.LiquidPressure = nullptr;
    EXPECT_EQ(eos.BubbleDensity(T), 1700);
    EXPECT_EQ(eos.LiquidPressure(T), 0.001);
    anc = saved;
}

TEST(PhaseEquilibrium, WaterMeltingCurvesOfTheIAPWSRelease) {
    double high = -1, ih = -1;
    MeltingPressure_Water(355, high, ih);
    EXPECT_DOUBLE_EQ(high, 2216000);
    EXPECT_EQ(ih, 0);
    MeltingPressure_Water(273.16, high, ih);
    EXPECT_DOUBLE_EQ(ih, 0.611657);
    // IAPWS R14-08(2011), Table 3 (MPa, six significant digits).
    const double checks[][3] = {
        {260, 138.268, 0},  // ice Ih (third column: 0 = read p_Ih)
        {254, 268.685, 1},  // III
        {265, 479.640, 1},  // V
        {320, 1356.76, 1},  // VI
        {550, 6308.71, 1},  // VII
    };
    for (const auto& c : checks) {
        MeltingPressure_Water(c[0], high, ih);
        const double p = (c[2] == 0 ? ih : high) / 1000;
        EXPECT_LT(relative(p, c[1]), 5e-6) << c[0];
    }
    MeltingPressure_Water(200, high, ih);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(ih, 0);

    CallbackFunctions cb = noCallbacks();
    HelmholtzEquationOfStateVLE water("WATER", "", false, 150, &cb);
    EXPECT_DOUBLE_EQ(water.MeltingPressure(355), 2216000e3);
}

TEST(PhaseEquilibrium, MeltingAndSublimationForms) {
    CallbackFunctions cb = noCallbacks();
    // CO2, Span and Wagner (1996): p_m = p_t (1 + 1955.5390 (T/T_t - 1) +
    // 2055.4593 (T/T_t - 1)^2), T_t = 216.592 K, p_t = 0.51795 MPa.
    HelmholtzEquationOfStateVLE co2("CO2", "", false, 150, &cb);
    const double x = 250 / 216.592 - 1;
    EXPECT_LT(relative(co2.MeltingPressure(250), 517950 * (1 + 1955.539 * x + 2055.4593 * x * x)), 1e-12);

    // Parahydrogen: two branches that meet near 22 K, positive at the triple point.
    HelmholtzEquationOfStateVLE para("PARAHYDROGEN", "", false, 150, &cb);
    const double below = para.MeltingPressure(22.0), above = para.MeltingPressure(22.0 + 1e-9);
    EXPECT_LT(relative(above, below), 0.01);
    EXPECT_GT(para.MeltingPressure(13.8033), 0);
    EXPECT_LT(para.MeltingPressure(13.8033), 1e5);
    EXPECT_GT(para.MeltingPressure(30), above);
    // A record too short for the form is refused, never read past its end.
    AncillaryCoefficients* melting = para.coefficients.Ancillaries->MeltingPressure;
    const int32_t savedN1 = melting->N1;
    melting->N1 = 2;
    EXPECT_EQ(para.MeltingPressure(15), -1);
    melting->N1 = savedN1;

    // No such equation: the "not given" marker.
    HelmholtzEquationOfStateVLE xenonLike("R134A", "", false, 150, &cb);
    EXPECT_EQ(xenonLike.MeltingPressure(200), -1);
    EXPECT_EQ(xenonLike.SublimationPressure(150), -1);

    // Sublimation forms on a hand-made record: S = a0 theta^p0 + a1 (1 - theta)^p1.
    double a[2] = {-10, 2}, p[2] = {1, 1};
    AncillaryCoefficients r{};
    r.ReducingParameterForTemperature = 100;
    r.ReducingParameterForPressure_SI = 1e5;
    r.N1 = 1;
    r.N2 = 2;
    r.a = a;
    r.p = p;
    xenonLike.coefficients.Ancillaries->SublimationPressure = &r;
    const double T = 80, theta = 0.8, S = -10 * theta + 2 * (1 - theta);
    r.BaseModel = "SB1";
    EXPECT_DOUBLE_EQ(xenonLike.SublimationPressure(T), 1e5 * S);
    r.BaseModel = "SB2";
    EXPECT_DOUBLE_EQ(xenonLike.SublimationPressure(T), 1e5 * std::exp(S));
    r.BaseModel = "SB3";
    EXPECT_DOUBLE_EQ(xenonLike.SublimationPressure(T), 1e5 * std::exp(S / theta));
    // A sum of 200 or more gives 0.
    a[0] = 300;
    EXPECT_EQ(xenonLike.SublimationPressure(T), 0);
    xenonLike.coefficients.Ancillaries->SublimationPressure = nullptr;
}

}  // namespace test_phase_equilibrium
