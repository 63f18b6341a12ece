// States of REFPROP media through the exported object functions, against
// the closed forms of the stand-in library (ideal gas over an ideal
// solution with ln(ps/kPa) = A - B/T through the normal boiling point and
// the critical point).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "refprop/RefpropMediaFixture.h"
#include "zelmo/vle_functions.h"

namespace test_refprop_states {

using namespace Vedur;
using zelmo_test::RefpropMedia;


namespace {

constexpr double R = 8.314462618;
constexpr double P0 = 101.325;  // kPa

// The stand-in's R134A.
struct Fluid {
    double M, Tnbp, Tc, pc, Dc, cp0;
    double B() const { return std::log(pc / P0) / (1 / Tnbp - 1 / Tc); }
    double A() const { return std::log(P0) + B() / Tnbp; }
    double psat(double T) const { return 1000 * std::exp(A() - B() / T); }  // Pa
    double Tsat(double p) const { return B() / (A() - std::log(p / 1000)); }
};
const Fluid kR134A{0.102032, 247.08, 374.21, 4059.28, 5.017, 90};

double rel(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

// States of the pairs without an exported accessor, set on the object.
double temperature_pd(double p, double d, void* object) {
    auto* r = static_cast<RefrigerantProperties*>(object);
    r->vleFluidSolver()->setState_pdxi(p, d, nullptr, r);
    return r->T;
}
double pressure_Th(double T, double h, void* object) {
    auto* r = static_cast<RefrigerantProperties*>(object);
    r->vleFluidSolver()->setState_Thxi(T, h, nullptr, r);
    return r->p;
}
double pressure_Ts(double T, double s, void* object) {
    auto* r = static_cast<RefrigerantProperties*>(object);
    r->vleFluidSolver()->setState_Tsxi(T, s, nullptr, r);
    return r->p;
}

}  // namespace

TEST_F(RefpropMedia, CriticalBlockInSIUnits) {
    void* object = create("REFPROP.R134A", {}, 1, 5);
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    EXPECT_NEAR(r->T_cct, kR134A.Tc, 1e-9);
    EXPECT_EQ(r->T_cct, r->T_ccb());
    EXPECT_EQ(r->p_cct, r->p_ccb());
    // The pressure is the equation of state's at (Tc, Dc); in the stand-in
    // that is the ideal gas.
    const double pc = kR134A.Dc * R * kR134A.Tc * 1000;
    EXPECT_LT(rel(r->p_ccb(), pc), 1e-9);
    EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_criticalPressure_xi(nullptr, object), pc), 1e-9);
    EXPECT_LT(rel(r->dc, kR134A.M * kR134A.Dc * 1000), 1e-12);
    EXPECT_LT(rel(r->M, kR134A.M), 1e-12);
    EXPECT_EQ(r->sigmac, 0.0);

    // Viscosity and conductivity at 0.999 of the critical density, in Pa s and W/(m K).
    double T = kR134A.Tc, D = 0.999 * kR134A.Dc, eta = 0, tcx = 0, x[20] = {1};
    int ierr = 0;
    char herr[256] = {};
    REFPROP_ROUTINE(lib->table, TRNPRPdll)(&T, &D, x, &eta, &tcx, &ierr, herr, 255);
    EXPECT_LT(rel(r->etac, eta / 1e6), 1e-12);
    EXPECT_LT(rel(r->lambdac, tcx), 1e-12);

    // No transport (pseudo-pure fluid): placeholders and the message when asked.
    capture.clear();
    void* ppf = create("REFPROP.R404A.PPF", {}, 1, 5);
    ASSERT_NE(ppf, nullptr);
    EXPECT_TRUE(capture.contains("Transport properties are not available for")) << capture.texts().size();
    RefrigerantProperties* q = record(ppf);
    for (double v : {q->eta_l, q->eta_v, q->lambda_l, q->lambda_v, q->lambda, q->eta, q->sigma, q->lambdac, q->etac,
                     q->sigmac})
        EXPECT_EQ(v, 1e-20);
}

TEST_F(RefpropMedia, FailedCriticalPointIsReported) {
    void* object = create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2);
    ASSERT_NE(object, nullptr);
    capture.clear();
    lib->failNext("CRITPdll", 1, 5, "critical point not found");
    const double xi[] = {0.25};
    Vedur_VLEFluidObjectFunctions_criticalPressure_xi(xi, object);
    EXPECT_TRUE(capture.contains("Refprop Error Message:\ncritical point not found"));
}

TEST_F(RefpropMedia, PureSaturationFollowsTheVapourPressureCurve) {
    void* object = create("REFPROP.R134A");
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    for (double T : {250.0, 180.0, 370.0, 300.0, 200.0}) {
        EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, nullptr, object), kR134A.psat(T)), 1e-9) << T;
        EXPECT_EQ(r->p_dew, r->p_bubble);
        // The saturated vapour is the ideal gas.
        EXPECT_LT(rel(r->d_dew, r->p_dew * kR134A.M / (R * T)), 1e-9) << T;
        EXPECT_GT(r->d_bubble, r->d_dew);
    }
    for (double p : {1e5, 3e6, 2e4, 1e6}) {
        EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, nullptr, object), kR134A.Tsat(p)), 1e-9)
            << p;
        EXPECT_EQ(r->T_dew, r->T_bubble);
    }
    // At and above the critical temperature: the critical state, no library call.
    const int calls = lib->callCount("SATTdll");
    for (double T : {kR134A.Tc, 400.0}) {
        Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(T, nullptr, object);
        EXPECT_EQ(r->p_bubble, r->p_cct);
        EXPECT_EQ(r->d_bubble, r->dc);
        EXPECT_EQ(r->d_dew, r->dc);
        EXPECT_EQ(r->h_dew, r->hc);
    }
    EXPECT_EQ(lib->callCount("SATTdll"), calls);
}

TEST_F(RefpropMedia, MixtureSaturationFindsItsOwnStartValues) {
    // The saturation states of one temperature are the same whatever the
    // object computed before: the library is given no start values of an
    // earlier result (the temperature positive, no pressure or densities).
    void* fresh = create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2);
    ASSERT_NE(fresh, nullptr);
    const double xi[] = {0.4};
    const double pFresh = Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(285, xi, fresh);
    const double dDewFresh = record(fresh)->d_dew;

    void* object = create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2);
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    const double p1 = Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(280, xi, object);
    const double dBubble = r->d_bubble;
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(285, xi, object), pFresh);
    EXPECT_EQ(std::string(lib->lastArguments("SATTdll")), "+");
    EXPECT_EQ(r->d_dew, dDewFresh);
    EXPECT_GT(r->p_bubble, p1);
    EXPECT_NE(r->d_bubble, dBubble);

    // Incipient phases: the vapour over the bubble-point liquid is richer in
    // the lighter propane; mass fractions agree with the mole fractions.
    const double yP = r->x_vbubble[0], yI = r->x_vbubble[1];
    EXPECT_NEAR(yP + yI, 1, 1e-12);
    EXPECT_GT(yP, r->x[0]);
    const double Mv = (yP * 44.096 + yI * 58.122) / 1000;
    EXPECT_LT(rel(r->M_vbubble, Mv), 1e-12);
    EXPECT_LT(rel(r->xi_vbubble[0], yP * 0.044096 / Mv), 1e-12);
    // The liquid in equilibrium with the dew-point vapour is richer in isobutane.
    EXPECT_LT(r->x_ldew[0], r->x[0]);
    EXPECT_GT(r->d_ldew, 10 * r->d_dew);
    // Bubble pressure from Raoult's law within the Poynting correction.
    const double T = 285;
    const Fluid propane{0.044096, 231.04, 369.89, 4251.2, 5.0, 75};
    const Fluid isobutane{0.058122, 261.4, 407.81, 3629, 3.88, 100};
    const double raoult = r->x[0] * propane.psat(T) + r->x[1] * isobutane.psat(T);
    EXPECT_LT(rel(r->p_bubble, raoult), 1e-2);
}

TEST_F(RefpropMedia, OnePhaseStatesOfTheVapourAreTheIdealGas) {
    void* object = create("REFPROP.R134A");
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    const double M = kR134A.M, cp = kR134A.cp0 / M, cv = (kR134A.cp0 - R) / M;
    struct Point {
        double p, T;
    };
    for (const Point pt : {Point{1e5, 300}, Point{5e4, 260}, Point{2e6, 400}, Point{1e4, 350}}) {
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(pt.p, pt.T, nullptr, object);
        const double d = pt.p * M / (R * pt.T);
        EXPECT_LT(rel(r->d, d), 1e-9) << pt.T;
        EXPECT_LT(rel(r->cp, cp), 1e-9);
        EXPECT_LT(rel(r->cv, cv), 1e-9);
        EXPECT_LT(rel(r->drhodp_hxi, d / pt.p), 1e-9);
        EXPECT_LT(rel(r->gamma, cp / cv), 1e-9);
        EXPECT_LT(rel(r->kappa, 1 / pt.p), 1e-9);
        EXPECT_EQ(r->q, 1.0);
        // Round trips through the other pairs.
        EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_temperature_phxi(pt.p, h, nullptr, object), pt.T), 1e-9);
        const double s = r->s;
        EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_density_phxi(pt.p, h, nullptr, object), d), 1e-9);
        EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_temperature_psxi(pt.p, s, nullptr, object), pt.T), 1e-9);
        EXPECT_LT(rel(temperature_pd(pt.p, d, object), pt.T), 1e-9);
        EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_pressure_dTxi(d, pt.T, nullptr, object), pt.p), 1e-9);
        EXPECT_LT(rel(pressure_Ts(pt.T, s, object), pt.p), 1e-9);
    }
}

TEST_F(RefpropMedia, OnePhaseLiquidRoundTrips) {
    void* object = create("REFPROP.R134A");
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    struct Point {
        double p, T;
    };
    for (const Point pt : {Point{1e6, 250}, Point{3e6, 300}, Point{2e5, 200}}) {
        ASSERT_LT(pt.T, kR134A.Tsat(pt.p));
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(pt.p, pt.T, nullptr, object);
        const double d = r->d, s = r->s;
        EXPECT_EQ(r->q, 0.0);
        EXPECT_GT(d, 500);
        EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_temperature_phxi(pt.p, h, nullptr, object), pt.T), 1e-9);
        EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_temperature_psxi(pt.p, s, nullptr, object), pt.T), 1e-9);
        EXPECT_LT(rel(temperature_pd(pt.p, d, object), pt.T), 1e-9);
        EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_pressure_dTxi(d, pt.T, nullptr, object), pt.p), 1e-6);
        // (T, h) of a compressed liquid is ambiguous where the liquid's h rises
        // with p: the two-phase state at T with a small quality has the same h.
        // Either state is an answer; it must hold the given T and h.
        const double pTh = pressure_Th(pt.T, h, object);
        EXPECT_TRUE(rel(pTh, pt.p) < 1e-6 || (r->q > 0 && r->q < 1)) << pTh << " q=" << r->q;
        EXPECT_LT(rel(r->h, h), 1e-9);  // THERM2's enthalpy at the flashed state
        EXPECT_EQ(r->T, pt.T);
        EXPECT_LT(rel(pressure_Ts(pt.T, s, object), pt.p), 1e-6);
    }
}

TEST_F(RefpropMedia, EnthalpyFlashFallsBackAndCostsOneFlash) {
    void* object = create("REFPROP.R134A");
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    const double p = 1e5, h0 = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, 300, nullptr, object);

    // A small step: exactly one flash and one THERM2 call.
    const int flashes = lib->callCount("PHFL1Qrndll"), therm = lib->callCount("THERM2dll");
    Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h0 + 1000, nullptr, object);
    EXPECT_EQ(lib->callCount("PHFL1Qrndll"), flashes + 1);
    EXPECT_EQ(lib->callCount("THERM2dll"), therm + 1);
    EXPECT_EQ(lib->callCount("PHFL1dll"), 0);

    // The first flash fails: the second starts from the same T and D, the third from -1.
    const std::string start = lib->lastArguments("PHFL1Qrndll");
    (void)start;
    lib->failNext("PHFL1Qrndll", 1, 3, "first");
    lib->failNext("PHFL1dll", 1, 3, "second");
    const double T1 = r->T;
    const double T = Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h0 + 2000, nullptr, object);
    EXPECT_EQ(std::string(lib->lastArguments("PHFL1dll")), "T=-1 D=-1");
    EXPECT_GT(T, T1);
    const std::string firstStart = lib->lastArguments("PHFL1Qrndll");
    // Everything fails: PHFLSH is the last resort and the message names the inputs.
    lib->failNext("PHFL1Qrndll", 1, 3, "first");
    lib->failNext("PHFL1dll", 2, 3, "second");
    lib->failNext("PHFLSHdll", 1, 4, "last resort failed");
    capture.clear();
    const int full = lib->callCount("PHFLSHdll");
    Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h0 + 3000, nullptr, object);
    EXPECT_EQ(lib->callCount("PHFLSHdll"), full + 1);
    EXPECT_TRUE(capture.contains("Could not calculate dT from ph (p=100000,h=")) << firstStart;
    EXPECT_TRUE(capture.contains("last resort failed"));
}

TEST_F(RefpropMedia, SecondEnthalpyFlashStartsFromTheFirstsStartValues) {
    void* object = create("REFPROP.R134A");
    ASSERT_NE(object, nullptr);
    const double p = 1e5, h0 = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, 300, nullptr, object);
    lib->failNext("PHFL1Qrndll", 1, 3, "first");
    Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h0 + 1000, nullptr, object);
    EXPECT_EQ(std::string(lib->lastArguments("PHFL1dll")), std::string(lib->lastArguments("PHFL1Qrndll")));
    EXPECT_EQ(lib->callCount("PHFL1dll"), 1);
}

TEST_F(RefpropMedia, DensityDerivativeWithRespectToComposition) {
    void* object = create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2);
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    const double xi[] = {0.4}, p = 1e5;
    // A (p, h) state of its own, not the cached one of the (p, T) call.
    const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, 320, xi, object) + 100;
    Vedur_VLEFluidObjectFunctions_density_phxi(p, h, xi, object);
    const double d = r->d;
    // Ideal gas at fixed (p, h): h = sum w_i cp_i (T - T0) / M_i, d = p M / (R T).
    const auto density = [&](double w) {
        const double Mp = 0.044096, Mi = 0.058122;
        const double cpMass = w * 75 / Mp + (1 - w) * 100 / Mi;
        const double T = 273.15 + h / cpMass;
        const double M = 1 / (w / Mp + (1 - w) / Mi);
        return p * M / (R * T);
    };
    EXPECT_LT(rel(d, density(0.4)), 1e-9);
    EXPECT_LT(rel(r->drhodxi_ph[0], (density(0.4 + 1e-4) - density(0.4)) / 1e-4), 1e-6);

    EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_averageMolarMass_xi(xi, object), 1 / (0.4 / 0.044096 + 0.6 / 0.058122)),
              1e-12);
    const double xi3[] = {0.3};
    const double m3 = solverOf(object)->M_xi(xi3, r);
    EXPECT_LT(rel(m3, 1 / (0.3 / 0.044096 + 0.7 / 0.058122)), 1e-12);

    void* off = create("REFPROP.PROPANE(MIXTUREDENSITYDERIVATIVE=FALSE)|REFPROP.ISOBUTAN", {0.4}, 2);
    ASSERT_NE(off, nullptr);
    Vedur_VLEFluidObjectFunctions_density_phxi(p, h, xi, off);
    EXPECT_EQ(record(off)->drhodxi_ph[0], -1.0);
}

TEST_F(RefpropMedia, TransportPropertiesClampsAndLimits) {
    void* object = create("REFPROP.R134A", {}, 1, 5);
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    RefpropSolver* solver = solverOf(object);
    const double p = 1e5, T = 300;
    Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, object);
    double Tk = T, D = r->d / r->M / 1000, eta = 0, tcx = 0, x[20] = {1};
    int ierr = 0;
    char herr[256] = {};
    REFPROP_ROUTINE(lib->table, TRNPRPdll)(&Tk, &D, x, &eta, &tcx, &ierr, herr, 255);
    EXPECT_LT(rel(r->eta, eta / 1e6), 1e-12);
    EXPECT_LT(rel(r->nu, eta / 1e6 / r->d), 1e-12);
    EXPECT_LT(rel(r->lambda, tcx), 1e-12);
    EXPECT_LT(rel(r->Pr, r->eta * r->cp / r->lambda), 1e-12);
    EXPECT_GT(r->sigma, 1e-20);  // below the critical temperature

    // A failed call: -1 with the library's words kept as the reason (said
    // by a call that asks for a transport value, no error of the state's
    // own call); the state stays.
    lib->failNext("TRNPRPdll", 1, 7, "transport failed");
    capture.clear();
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T + 1, nullptr, object), 0);
    EXPECT_EQ(r->eta, -1);
    EXPECT_EQ(r->lambda, -1);
    EXPECT_EQ(capture.count("Vedur-Error"), 0);
    EXPECT_NE(r->transportReason.find("transport failed"), std::string::npos);

    // The model limits are honoured without changing the record's temperature.
    solver->minTemperatureViscosity = 400;
    solver->maxDensityViscosity = 0.01;
    Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, T, nullptr, object);
    Tk = 400.001;
    D = 0.01 - 0.001;
    REFPROP_ROUTINE(lib->table, TRNPRPdll)(&Tk, &D, x, &eta, &tcx, &ierr, herr, 255);
    EXPECT_LT(rel(r->eta, eta / 1e6), 1e-12);
    EXPECT_EQ(r->T, T);

    // Without a cp of the state no Prandtl number, and the state's cp is
    // not touched.
    r->computeTransportProperties = true;
    r->cp = -1;
    solver->minTemperatureViscosity = 0;
    solver->maxDensityViscosity = 999999;
    solver->computeTransportProperties(r);
    EXPECT_EQ(r->cp, -1);
    EXPECT_EQ(r->Pr, -1);

    // Interpolated two-phase transport at q = 0 is the liquid's.
    r->isTwoPhase = true;
    r->interpolateTransportProperties = true;
    r->q = 0;
    r->d = r->d_l = 1200;
    r->d_v = 5;
    r->eta_l = 2e-4;
    r->eta_v = 1e-5;
    r->lambda_l = 0.08;
    r->lambda_v = 0.01;
    const int calls = lib->callCount("TRNPRPdll");
    solver->computeTransportProperties(r);
    EXPECT_EQ(lib->callCount("TRNPRPdll"), calls);
    EXPECT_NEAR(r->nu, 2e-4 / 1200, 1e-18);
    EXPECT_NEAR(r->lambda, 0.08, 1e-15);
    r->isTwoPhase = false;

    // A pseudo-pure fluid has no transport properties.
    void* ppf = create("REFPROP.R404A.PPF");
    ASSERT_NE(ppf, nullptr);
    record(ppf)->computeTransportProperties = true;
    solverOf(ppf)->computeTransportProperties(record(ppf));
    for (double v : {record(ppf)->eta, record(ppf)->nu, record(ppf)->lambda, record(ppf)->Pr, record(ppf)->sigma})
        EXPECT_EQ(v, -1.0);
}

TEST_F(RefpropMedia, TwoMediaOnEightThreadsGiveTheOneThreadResults) {
    const std::vector<double> pressures = {1e5, 2e5, 5e5, 1e6};
    const std::vector<double> enthalpies = {300e3, 350e3, 420e3, 500e3};
    const auto run = [&](void* a, void* b, std::vector<double>& out) {
        for (double p : pressures)
            for (double h : enthalpies) {
                out.push_back(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, a));
                out.push_back(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, b));
            }
    };
    std::vector<double> reference;
    run(create("REFPROP.R134A"), create("REFPROP.PROPANE"), reference);
    std::vector<std::vector<double>> results(8);
    std::vector<std::pair<void*, void*>> pairs;
    for (int i = 0; i < 8; ++i) pairs.emplace_back(create("REFPROP.R134A"), create("REFPROP.PROPANE"));
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { run(pairs[i].first, pairs[i].second, results[i]); });
    for (std::thread& t : threads) t.join();
    for (const auto& r : results) {
        ASSERT_EQ(r.size(), reference.size());
        for (size_t k = 0; k < r.size(); ++k) EXPECT_LT(rel(r[k], reference[k]), 1e-9) << k;
    }
}

TEST_F(RefpropMedia, StartValuesAreResetOnlyWhenTheInputsJump) {
    void* object = create("REFPROP.R134A");
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    const auto text = [](double v) {
        char b[40];
        std::snprintf(b, sizeof b, "%.17g", v);
        return std::string(b);
    };
    const double p = 1e5, h0 = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, 300, nullptr, object);
    struct Step {
        double pFactor, dh;
        bool reset;
    };
    // Just inside and just outside the pressure and enthalpy thresholds.
    for (const Step step : {Step{1.029, 0, false}, Step{1.031, 0, true}, Step{1, 49000, false},
                            Step{1, 51000, true}, Step{1, -51000, true}}) {
        Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h0, nullptr, object);
        const double T = r->T;
        const double pNew = p * step.pFactor, h = h0 + step.dh;
        Vedur_VLEFluidObjectFunctions_temperature_phxi(pNew, h, nullptr, object);
        const std::string start = lib->lastArguments("PHFL1Qrndll");
        // A reset starts from the dew point (these states are vapour).
        const double expected = step.reset ? r->T_dew : T;
        EXPECT_EQ(start.substr(0, start.find(' ')), "T=" + text(expected)) << step.pFactor << " " << step.dh;
    }

    // Density pairs: 3 % in pressure, 1 % in density, against 1e-5 kg/m3 for tiny densities.
    struct DensityStep {
        double p0, d0, p1, d1;
        bool reset;
    };
    for (const DensityStep step : {DensityStep{1e5, 4.0, 1.02e5, 4.0 * 1.009, false},
                                   DensityStep{1e5, 4.0, 1.02e5, 4.0 * 1.011, true},
                                   DensityStep{1e5, 4.0, 1.031e5, 4.0, true},
                                   DensityStep{1, 4e-8, 1, 1.2e-7, false},  // 0.8 % of 1e-5
                                   DensityStep{1, 4e-8, 1, 1.5e-7, true}}) {
        temperature_pd(step.p0, step.d0, object);
        const double T = r->T;
        temperature_pd(step.p1, step.d1, object);
        const double expected = step.reset ? (step.d1 > r->d_bubble ? r->T_bubble : r->T_dew) : T;
        EXPECT_EQ(std::string(lib->lastArguments("PDFL1dll")), "T=" + text(expected)) << step.d1;
    }
}

TEST_F(RefpropMedia, RetriesOfTheOtherFlashes) {
    void* object = create("REFPROP.R134A");
    ASSERT_NE(object, nullptr);
    Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e5, 300, nullptr, object);
    lib->failNext("TPRHOdll", 1, 2, "density");
    const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e5, 310, nullptr, object);
    EXPECT_EQ(std::string(lib->lastArguments("TPRHOdll")), "kguess=1 D=-1");
    EXPECT_LT(rel(record(object)->d, 1e5 * kR134A.M / (R * 310)), 1e-9);
    (void)h;

    lib->failNext("PDFL1dll", 1, 2, "pd");
    temperature_pd(1e5, 3.9, object);
    EXPECT_EQ(std::string(lib->lastArguments("PDFL1dll")), "T=-1");

    capture.clear();
    lib->failNext("PSFL1dll", 1, 2, "ps one-phase");
    lib->failNext("PSFLSHdll", 1, 2, "ps flash failed");
    Vedur_VLEFluidObjectFunctions_temperature_psxi(1e5, record(object)->s + 1, nullptr, object);
    EXPECT_TRUE(capture.contains("Refprop Error Message (p=100000, s="));
    EXPECT_TRUE(capture.contains("ps flash failed"));
    EXPECT_FALSE(capture.contains("ps one-phase"));
}

TEST_F(RefpropMedia, AMixtureRecordKeepsItsCompositionAcrossASwitch) {
    void* mixture = create("REFPROP.PROPANE|REFPROP.ISOBUTAN", {0.4}, 2);
    void* pure = create("REFPROP.R134A");
    ASSERT_NE(mixture, nullptr);
    ASSERT_NE(pure, nullptr);
    const double xi[] = {0.25};
    const double d1 = Vedur_VLEFluidObjectFunctions_density_phxi(1e5, 4e5, xi, mixture);
    const double M1 = record(mixture)->M;
    Vedur_VLEFluidObjectFunctions_density_phxi(1e5, 4e5, nullptr, pure);
    const double d2 = Vedur_VLEFluidObjectFunctions_density_phxi(1e5, 4.1e5, xi, mixture);
    EXPECT_EQ(record(mixture)->M, M1);
    EXPECT_LT(rel(M1, 1 / (0.25 / 0.044096 + 0.75 / 0.058122)), 1e-12);
    EXPECT_NE(d1, d2);
    EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_density_phxi(1e5, 4e5, xi, mixture), d1), 1e-9);
}

// A conductivity the library gives outside 1e-20 to 1e10 W/(m K) is no
// value: -1, the value named in the reason (it was passed on beside an
// error, or clamped to a marker).
TEST_F(RefpropMedia, TinyConductivityIsReportedNotClamped) {
    void* object = create("REFPROP.R134A", {}, 1, 1);
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e5, 300, nullptr, object);
    r->isTwoPhase = true;
    r->interpolateTransportProperties = true;
    r->q = 0;
    r->d = r->d_l = 1200;
    r->eta_l = 2e-4;
    r->lambda_l = 5e-21;
    capture.clear();
    solverOf(object)->computeTransportProperties(r);
    EXPECT_EQ(r->lambda, -1);
    EXPECT_NE(r->transportReason.find("lambda = 5e-21"), std::string::npos) << r->transportReason;
    EXPECT_EQ(capture.count("Vedur-Error"), 0);
    r->isTwoPhase = false;
}

TEST_F(RefpropMedia, TwoPhaseStatesOfAPureFluidMixTheSaturatedPhases) {
    void* object = create("REFPROP.R134A");
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    for (double p : {2e5, 1e6}) {
        const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, nullptr, object);
        const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, nullptr, object);
        const double dl = r->d_bubble, dv = r->d_dew;
        const double h = 0.7 * hl + 0.3 * hv;
        EXPECT_LT(rel(Vedur_VLEFluidObjectFunctions_temperature_phxi(p, h, nullptr, object), kR134A.Tsat(p)), 1e-9);
        EXPECT_NEAR(r->q, 0.3, 1e-9);
        EXPECT_LT(rel(r->d, 1 / (0.7 / dl + 0.3 / dv)), 1e-9);
    }
}

TEST_F(RefpropMedia, SaturationSplinesGiveCricondenthermAndCricondenbar) {
    void* object = create("REFPROP.R134A(REFPROPSATSPLINE=TRUE)", {}, 1, 1);
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    EXPECT_EQ(lib->callCount("SATSPLNdll"), 2);  // the default record and the object
    EXPECT_EQ(lib->callCount("CRITPdll"), 0);
    // The stand-in puts the cricondentherm 0.1 % above the critical temperature.
    EXPECT_NEAR(r->T_cct, 1.001 * kR134A.Tc, 1e-9);
    EXPECT_NEAR(r->T_ccb(), kR134A.Tc, 1e-9);

    // A failed MAXT is reported right after the call.
    capture.clear();
    lib->failNext("MAXTdll", 1, 9, "no cricondentherm");
    void* second = create("REFPROP.R134A(REFPROPSATSPLINE=TRUE)");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(capture.contains("Refprop Error Message:\nno cricondentherm"));
}

TEST_F(RefpropMedia, TransportIsEvaluatedInsideTheModelRange) {
    void* object = create("REFPROP.R134A", {}, 1, 1);
    ASSERT_NE(object, nullptr);
    RefrigerantProperties* r = record(object);
    RefpropSolver* solver = solverOf(object);
    Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e5, 300, nullptr, object);
    // A state colder than the models' lower limits (the stand-in's
    // conductivity model starts 10 K above the triple point): the call is
    // made 0.001 K above the highest limit; without model limits, above the
    // triple point.
    const double D = r->d / r->M / 1000;
    for (double limit : {169.85 + 10, 169.85}) {
        if (limit == 169.85) solver->minTemperatureViscosity = solver->minTemperatureThermalConductivity = 0;
        r->T = 150;
        solver->computeTransportProperties(r);
        EXPECT_EQ(r->T, 150);
        double T = limit + 0.001, Dk = D, eta = 0, tcx = 0, x[20] = {1};
        int ierr = 0;
        char herr[256] = {};
        REFPROP_ROUTINE(lib->table, TRNPRPdll)(&T, &Dk, x, &eta, &tcx, &ierr, herr, 255);
        EXPECT_LT(rel(r->eta, eta / 1e6), 1e-12) << limit;
        EXPECT_LT(rel(r->lambda, tcx), 1e-12) << limit;
    }
}

// Above the critical temperature there is no surface tension: -1 with a
// message, whatever state the object held before (never the previous
// state's value, never a marker).
TEST_F(RefpropMedia, SurfaceTensionAboveTheCriticalPointKeepsNothingOfThePreviousState) {
    void* used = create("REFPROP.R134A", {}, 1, 7);
    void* fresh = create("REFPROP.R134A", {}, 1, 7);
    ASSERT_NE(used, nullptr);
    ASSERT_NE(fresh, nullptr);
    const double below = Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(1e6, 300, nullptr, used);
    EXPECT_GT(below, 1e-20);
    const double T = kR134A.Tc + 8, p = 908154;
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(p, T, nullptr, used), -1);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(p, T, nullptr, fresh), -1);
}

}  // namespace test_refprop_states
