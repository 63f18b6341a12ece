// The refrigerant-oil solvers: construction with their options, the oil's
// reference state and caloric functions, transport mixing, the refrigerant's
// bubble line, the critical point, transport properties, the information
// record and the registry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

#include "framework/Globals.h"
#include "framework/SolverMap.h"
#include "helmholtz/HelmholtzSolver.h"
#include "mixture/RefrigerantOilSolvers.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"
#include "zelmo/lists.h"
#include "zelmo/vle.h"

namespace test_refrigerant_oil_solvers {

using namespace Vedur;
using zelmo_test::MessageCapture;

namespace {

// Index 0 is the oil's mass fraction and index 1 the refrigerant's; the order is the same in
// molarMasses and in the xi of the records.
const double kXi[2] = {0.2, 0.8};
// Molar mass of R134A, kg/mol (NIST Chemistry WebBook).
constexpr double kMolarMassR134A = 0.102032;

// Builds a two-component solver with kXi as its fixed composition. An object comes back even when
// the oil cannot be built, so a test has to ask usable() before it relies on the oil.
std::unique_ptr<HelmholtzOilSolver> thome(const std::string& options, const char* refrigerant = "R134A") {
    return std::unique_ptr<HelmholtzOilSolver>(new HelmholtzOilSolver(refrigerant, "VEDUR", options, 2, kXi, nullptr));
}

// The default refrigerant is R1234YF because this solver reports any other one as not allowed.
std::unique_ptr<HelmholtzCavestriSolver> cavestri(const std::string& options, const char* refrigerant = "R1234YF") {
    return std::unique_ptr<HelmholtzCavestriSolver>(
        new HelmholtzCavestriSolver(refrigerant, "VEDUR", options, 2, kXi, nullptr));
}

// Saturated liquid of the solver's refrigerant table at p.
StatePointData bubbleAt(RefrigerantOilSolver& s, double p) {
    // The table call fills both sides of the saturation curve; the dew state is needed as a target
    // and then dropped.
    StatePointData bubble, dew;
    s.satTable->SetSaturationProperties_p(p, &bubble, &dew, s.defaultProperties);
    return bubble;
}

// True when the refrigerant table equals the built-in one that the pure-fluid
// solver links.
bool tableIsBuiltIn(const RefrigerantOilSolver& s) {
    // The reference is a pure-fluid solver built without options, so it has the linked table. The
    // lengths are compared first, because the loop reads both tables with the same index. The
    // numbers must then agree exactly, which a recomputed table is not expected to do.
    HelmholtzSolver pure(s.mediumName, "VEDUR", "", 1, nullptr);
    const auto& a = *s.satTable;
    const auto& b = *pure.saturationTable;
    if (a.DimArraySaturation != b.DimArraySaturation) return false;
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < a.DimArraySaturation; ++i)
            if (a.at(row, i) != b.at(row, i)) return false;
    return true;
}

bool spa2Available() {
    // A liquid that cannot be built reports a message. It is collected here, so the probe leaves
    // nothing behind for the capture that the calling test makes afterwards.
    MessageCapture quiet;
    OilMediumName spa2;
    spa2.name = "SPA2";
    PureLiquidCalculation* liquid = buildOilLiquid(spa2, nullptr);
    PureLiquidCalculation_Release(liquid);
    return liquid != nullptr;
}

// A record goes back to the solver that constructed it. The deleter keeps a plain pointer, so the
// solver must outlive the record; the tests get this by declaring the solver first, since locals
// are destroyed in reverse order.
struct RecordDeleter {
    FluidSolver* solver;
    void operator()(RefrigerantProperties* r) const { solver->DestroyProperties(r); }
};
using Record = std::unique_ptr<RefrigerantProperties, RecordDeleter>;
// Construction alone is not enough: prepareProperties writes the solver's values, such as the
// fixed composition, into the record, and the tests read them straight afterwards.
Record record(FluidSolver& s, int nc) {
    Record r(s.ConstructProperties(1, nc), RecordDeleter{&s});
    s.prepareProperties(r.get());
    return r;
}

}  // namespace

TEST(RefrigerantOilSolver, DefaultsOfTheThomeMedium) {
    MessageCapture capture;
    auto s = thome("");
    ASSERT_TRUE(s->usable());
    EXPECT_EQ(s->oilName.library, "VEDUR");
    EXPECT_EQ(s->oilName.name, "SIMPLEOIL");
    EXPECT_EQ(s->satCurveTransferMethod, 3);
    EXPECT_EQ(s->reductionCurveType, 3);
    EXPECT_EQ(s->xiLiqMax, 0.99);
    EXPECT_TRUE(s->useOilLiquidDensity);
    EXPECT_FALSE(s->recalculate);
    // The built-in table is linked, not computed.
    EXPECT_TRUE(tableIsBuiltIn(*s));
    // Without the option MOLARMASS the oil at index 0 takes the molar mass of the refrigerant, so
    // both entries are equal.
    EXPECT_NEAR(s->molarMasses[0], kMolarMassR134A, 1e-6);
    EXPECT_NEAR(s->molarMasses[1], kMolarMassR134A, 1e-6);
    EXPECT_EQ(s->xiFixed[0], 0.2);
    EXPECT_EQ(s->xiFixed[1], 0.8);
    // R134A's critical point (Tillner-Roth and Baehr 1994): 374.21 K, 4.05928 MPa.
    EXPECT_NEAR(s->defaultProperties->Tc, 374.21, 0.05);
    EXPECT_NEAR(s->defaultProperties->pc, 4.05928e6, 5e3);
    // The text behind << is evaluated only when the check fails, and then at least one message
    // exists, so the index 0 is valid.
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
}

// The parser has its own tests; here the parsed values are read back from the constructed solver.
// A count of 1 for the range message shows that one construction reports a bad choice once.
TEST(RefrigerantOilSolver, OptionsReachTheSolver) {
    MessageCapture capture;
    {
        auto s = thome("SATCURVE=5");
        EXPECT_EQ(s->satCurveTransferMethod, 3);
        EXPECT_EQ(capture.count("invalid oil calculation oilSatCurve"), 1);
    }
    capture.clear();
    {
        // A rejected SATCURVE does not spoil its neighbours: REDUCTIONCURVE and the two factors in
        // the same text still take effect, and a factor that was not named stays 1.
        auto s = thome("SATCURVE=-1,REDUCTIONCURVE=2,A2_FACTOR=1.5,B4_FACTOR=0.5");
        EXPECT_EQ(s->satCurveTransferMethod, 3);
        EXPECT_EQ(capture.count("invalid oil calculation oilSatCurve"), 1);
        EXPECT_EQ(s->reductionCurveType, 2);
        EXPECT_EQ(s->satCurveFactorA[2], 1.5);
        EXPECT_EQ(s->satCurveFactorB[4], 0.5);
        EXPECT_EQ(s->satCurveFactorA[0], 1);
    }
    {
        auto s = thome("SATCURVE=0,MEDIUMNAME=VEDUR.SIMPLEOIL(CONFIG=ETHANOL),XI_LIQ_MAX=0.95,MOLARMASS=0.5");
        EXPECT_EQ(s->satCurveTransferMethod, 0);
        EXPECT_EQ(s->oilName.name, "SIMPLEOIL");
        EXPECT_EQ(s->oilName.options, "CONFIG=ETHANOL");
        EXPECT_EQ(s->xiLiqMax, 0.95);
        // MOLARMASS replaces the oil's entry only. M_i_n must return the same 0.5, so the array
        // and the accessor cannot drift apart.
        EXPECT_EQ(s->molarMasses[0], 0.5);
        EXPECT_NEAR(s->molarMasses[1], kMolarMassR134A, 1e-6);
        EXPECT_EQ(s->M_i_n(0, s->defaultProperties), 0.5);
    }
    {
        // The "." lies behind the "(": the default oil stays.
        auto s = thome("MEDIUMNAME=SPA2(X=1.5)");
        EXPECT_EQ(s->oilName.name, "SIMPLEOIL");
        EXPECT_TRUE(s->usable());
    }
    {
        auto s = thome("RECALCULATE_EXACTLY=500");
        // The word with "=500" matches no option, so nothing is recalculated and the linked table
        // stays in use.
        EXPECT_FALSE(s->recalculate);
        EXPECT_EQ(s->numberOfSatTablePoints, 150);
        EXPECT_TRUE(tableIsBuiltIn(*s));
    }
    {
        // A variant of the equation computes its own table (the default
        // variant gives the built-in numbers, another one differs).
        auto s = thome("EOS=FEQ");
        EXPECT_EQ(s->eosName, "FEQ");
        EXPECT_TRUE(s->usable());
        auto other = thome("EOS=FE2");
        EXPECT_EQ(other->eosName, "FE2");
        ASSERT_TRUE(other->usable());
        EXPECT_FALSE(tableIsBuiltIn(*other));
    }
}

TEST(RefrigerantOilSolver, ExactRecalculationUsesTwoThousandFiveHundredPoints) {
    auto s = thome("RECALCULATE_EXACTLY");
    EXPECT_TRUE(s->recalculate);
    EXPECT_EQ(s->numberOfSatTablePoints, 2500);
    ASSERT_TRUE(s->usable());
    EXPECT_FALSE(tableIsBuiltIn(*s));
    // The computed table may hold more points than requested, so 2500 is checked as a lower limit.
    EXPECT_GE(s->satTable->DimArraySaturation, 2500);
}

// An oil solver may shift the reference state of its refrigerant, but the shift must not reach the
// pure fluid of the same name, neither in an object that already exists nor in one created later.
TEST(RefrigerantOilSolver, LastReferenceOptionWinsAndStaysPrivate) {
    MessageCapture capture;
    {
        void* o = Vedur_VLEFluid_createExternalObject("R134A", 7, nullptr, 1, "test");
        ASSERT_NE(o, nullptr);
        // These values are taken before the oil solver exists. Comparing them exactly afterwards
        // shows that its construction changed nothing in the object.
        const double hBefore = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, 300, nullptr, o);
        const double sBefore = Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(1e6, 300, nullptr, o);
        // Both options set the same thing. If the first one won, the enthalpy and entropy at the
        // normal boiling point below would not be 0.
        auto s = thome("REF=IIR,REF=NBP");
        // NBP: saturated liquid at 101325 Pa has h = 0 and s = 0.
        const StatePointData nbp = bubbleAt(*s, 101325);
        EXPECT_NEAR(nbp.h, 0, 1e-3);
        EXPECT_NEAR(nbp.s, 0, 1e-6);
        // The pure fluid keeps the IIR state of its data set (h = 200 kJ/kg at 0 degC).
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, 300, nullptr, o), hBefore);
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_specificEntropy_pTxi(1e6, 300, nullptr, o), sBefore);
        // A second object, created while the oil solver is alive, shows that data read afresh are
        // not shifted either.
        const double hFresh = [] {
            void* fresh = Vedur_VLEFluid_createExternalObject("R134A", 7, nullptr, 1, "test");
            const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(1e6, 300, nullptr, fresh);
            Vedur_VLEFluid_destroyExternalObject(fresh);
            return h;
        }();
        EXPECT_EQ(hFresh, hBefore);
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

// The two solvers differ here. The Thome solver writes its fixed composition into a record of
// count 1 but not into one of count 2, whose composition is left to the caller. The Cavestri
// solver fills a record of count 2 as well.
TEST(RefrigerantOilSolver, FixedCompositionReachesRecordsOfCountOne) {
    auto s = thome("");
    Record one = record(*s, 1);
    EXPECT_EQ(one->xi[0], 0.2);
    EXPECT_EQ(one->xi[1], 0.8);
    Record two = record(*s, 2);
    EXPECT_NE(two->xi[0], 0.2);
    MessageCapture capture;  // the Cavestri solver reports the oil that is not SPA2
    auto c = cavestri("");
    ASSERT_TRUE(c->usable());
    Record cTwo = record(*c, 2);
    EXPECT_EQ(cTwo->xi[0], 0.2);
    EXPECT_EQ(cTwo->xi[1], 0.8);
    // The scratch records of a Cavestri state compute no transport properties.
    EXPECT_FALSE(cTwo->auxRecord1->computeTransportProperties);
    EXPECT_FALSE(cTwo->auxRecord2->computeTransportProperties);
}

TEST(RefrigerantOilSolver, OilReferenceState) {
    // The oil's reference values must not depend on the oil's configuration or on the
    // refrigerant's own reference option, so the same numbers are expected for all three texts.
    for (const char* options : {"", "MEDIUMNAME=VEDUR.SIMPLEOIL(CONFIG=ETHANOL)", "REF=NBP"}) {
        auto s = thome(options);
        ASSERT_TRUE(s->usable()) << options;
        EXPECT_NEAR(s->h_oil(273.15), 200000, 1e-8) << options;
        // The reference pressure is the refrigerant's bubble pressure at 0 degC:
        // 292.8 kPa for R134A (Tillner-Roth and Baehr 1994).
        EXPECT_NEAR(s->oilReferencePressure, 292.8e3, 0.5e3) << options;
        // At the reference pressure and temperature nothing is left to integrate, so the entropy
        // must be 1000 J/(kg K) whatever density and density slope are passed in.
        for (double rho : {800.0, 1000.0})
            for (double drhodT : {-0.5, -1.0})
                EXPECT_NEAR(s->_s_oil(s->oilReferencePressure, 273.15, rho, drhodT), 1000, 1e-9) << options;
        // Entropy over pressure: the finite difference of _s_oil matches _dsdp_oil.
        const double p = 1e6, T = 300, rho = 900, drhodT = -0.7;
        // This is a central difference over 2e3 Pa. Thermodynamics gives the slope as drhodT /
        // rho^2 = -0.7 / 900^2, about -8.6e-7, so the tolerance of 1e-12 is roughly a millionth of
        // it.
        const double fd = (s->_s_oil(p + 1e3, T, rho, drhodT) - s->_s_oil(p - 1e3, T, rho, drhodT)) / 2e3;
        EXPECT_NEAR(s->_dsdp_oil(p, T, rho, drhodT), fd, 1e-12);
    }
}

TEST(RefrigerantOilSolver, EntropyTemperatureDerivativeMatchesDifferenceQuotient) {
    auto s = thome("");
    const PureLiquidCalculation* oil = s->oil;
    const double p = 2e6;
    for (double T : {260.0, 300.0, 350.0}) {
        const double dT = 1e-3;
        // Density and its slope are evaluated anew at each shifted temperature. With fixed values
        // the difference quotient would leave out their change with T and would not match the full
        // derivative.
        auto sAt = [&](double t) { return s->_s_oil(p, t, oil->rho(oil, t), oil->drhodT(oil, t)); };
        const double fd = (sAt(T + dT) - sAt(T - dT)) / (2 * dT);
        const double rho = oil->rho(oil, T), drhodT = oil->drhodT(oil, T);
        // The fifth argument is the square of drhodT, not drhodT itself; the second derivative
        // follows it.
        const double exact = s->_dsdT_oil(p, T, oil->cp(oil, T), rho, drhodT * drhodT, oil->d2rhodT2(oil, T));
        EXPECT_NEAR(exact, fd, 1e-6 * std::fabs(fd)) << T;
    }
}

// The function changes eta and lambda in place: they enter with the refrigerant's values and leave
// with those of the mixture. That is why both are set again before each call.
TEST(RefrigerantOilSolver, TransportMixing) {
    auto s = thome("");
    const PureLiquidCalculation* oil = s->oil;
    const double T = 300, M = kMolarMassR134A, MOil = 0.6;
    const double etaOil = oil->eta(oil, T, oil->rho(oil, T)), lambdaOil = oil->lambda(oil, T);
    ASSERT_GT(etaOil, 0);
    ASSERT_GT(lambdaOil, 0);
    const double etaR = 2e-4, lambdaR = 0.08;
    double eta = etaR, lambda = lambdaR;
    // With no oil the refrigerant's values must come back bit for bit, hence the exact comparison
    // and no tolerance.
    s->oilTransportPropertiesTransformation(T, 0, M, MOil, 1, &eta, &lambda);
    EXPECT_EQ(eta, etaR);
    EXPECT_EQ(lambda, lambdaR);
    eta = etaR, lambda = lambdaR;
    // With pure oil the result must be the oil's own viscosity and conductivity, whatever the
    // refrigerant's values were.
    s->oilTransportPropertiesTransformation(T, 1, M, MOil, 1, &eta, &lambda);
    EXPECT_NEAR(eta, etaOil, 1e-12 * etaOil);
    EXPECT_NEAR(lambda, lambdaOil, 1e-12);
    eta = etaR, lambda = lambdaR;
    // With 0 in place of 1 in front of the two pointers, the conductivity stays the refrigerant's
    // although 40 % oil is present.
    s->oilTransportPropertiesTransformation(T, 0.4, M, MOil, 0, &eta, &lambda);
    EXPECT_EQ(lambda, lambdaR);
    // Equal molar masses: the mole fraction is the mass fraction.
    eta = etaR, lambda = lambdaR;
    s->oilTransportPropertiesTransformation(T, 0.3, M, M, 1, &eta, &lambda);
    EXPECT_NEAR(std::log(eta), 0.7 * std::log(etaR) + 0.3 * std::log(etaOil), 1e-12);
    // Viscosity mixes linearly in its logarithm. Conductivity mixes linearly less a correction, in
    // which 0.21 is 0.3 * 0.7, the product of the two fractions; that product is zero for either
    // pure substance.
    EXPECT_NEAR(lambda, 0.3 * lambdaOil + 0.7 * lambdaR - 0.72 * 0.21 * (lambdaOil - lambdaR), 1e-14);
}

TEST(RefrigerantOilSolver, OilWithoutTransportDataIsNotMixedIn) {
    // An oil whose model has placeholder transport coefficients (as SPA2):
    // viscosity and conductivity that are not positive.
    auto s = thome("");
    // The oil's model functions are replaced on the solver's own liquid. One returns a negative
    // value and the other exactly zero, so both ways of not being positive are covered.
    s->oil->eta = [](const PureLiquidCalculation*, double, double) { return -1.0; };
    s->oil->lambda = [](const PureLiquidCalculation*, double) { return 0.0; };
    double eta = 2e-4, lambda = 0.08;
    s->oilTransportPropertiesTransformation(300, 0.3, kMolarMassR134A, 0.6, 1, &eta, &lambda);
    // The marker 1e20 must be written to both outputs. Mixing would need the logarithm of a
    // viscosity of -1, which does not exist.
    EXPECT_EQ(eta, 1e20);
    EXPECT_EQ(lambda, 1e20);
    // Without oil the refrigerant's values stay.
    eta = 2e-4, lambda = 0.08;
    s->oilTransportPropertiesTransformation(300, 0, kMolarMassR134A, 0.6, 1, &eta, &lambda);
    EXPECT_EQ(eta, 2e-4);
    EXPECT_EQ(lambda, 0.08);
}

// setAB fits ln p = B + A / T through two points of the bubble curve that lie 1e4 Pa apart. Each
// case names the lower pressure the fit has to use, and the loop checks that the line meets the
// curve at both points.
TEST(RefrigerantOilSolver, BubbleLineThroughTwoTablePoints) {
    MessageCapture capture;
    auto s = thome("");
    const double pc = s->defaultProperties->pc;
    StatePointData first, firstDew;
    // The first point of the saturation table gives its lowest pressure, the lower limit for the
    // fit.
    s->satTable->SetSaturationProperties(0, &first, &firstDew);
    const double pLowest = first.p;
    ASSERT_GT(pLowest, 0);
    struct Case {
        // The pair must stay between the table's lowest pressure and pc. For p = pc - 5e3 the
        // upper point would lie 5e3 above pc, so the pair moves down to pc - 1e4 and pc. Pressures
        // below the table, negative ones included, use its lowest pressure.
        double p, pLow;
    } cases[] = {{1e6, 1e6}, {pc, pc - 1e4}, {pc - 5e3, pc - 1e4}, {2 * pc, pc - 1e4}, {0.5 * pLowest, pLowest},
                 {pLowest, pLowest}, {-1e5, pLowest}};
    for (const Case& c : cases) {
        double A = 0, B = 0;
        const double returned = s->setAB(c.p, &A, &B, s->defaultProperties);
        EXPECT_EQ(returned, A);
        // A is negative because the saturation pressure rises with temperature: as 1 / T falls, ln
        // p has to grow.
        EXPECT_LT(A, 0) << c.p;
        for (double p : {c.pLow, c.pLow + 1e4}) {
            const double T = bubbleAt(*s, p).T;
            EXPECT_NEAR(B + A / T, std::log(p), 1e-9) << c.p;
        }
    }
    // Near 1 MPa the line follows the bubble curve: R134A boils at 312.5 K
    // (Tillner-Roth and Baehr 1994).
    double A = 0, B = 0;
    s->setAB(1e6, &A, &B, s->defaultProperties);
    // This is the fitted line solved for the temperature, T = A / (ln p - B).
    EXPECT_NEAR(A / (std::log(1e6) - B), 312.5, 0.1);
    EXPECT_TRUE(capture.texts().empty());
    // NaN fails every ordered comparison, so limiting the pressure to the table's range cannot
    // catch it. It needs its own message and must show in the result.
    s->setAB(std::nan(""), &A, &B, s->defaultProperties);
    EXPECT_TRUE(std::isnan(A));
    EXPECT_EQ(capture.count("is not a number"), 1);
}

TEST(RefrigerantOilSolver, CriticalEnthalpyMixesTheOil) {
    auto s = thome("");
    Record r = record(*s, 2);
    r->xi[0] = 0.3;
    r->xi[1] = 0.7;
    const double Tc = r->Tc, pc = r->pc, dc = r->dc;
    // The Thome solver mixes with the composition in the record, 0.3 oil, and not with the 0.9
    // passed here. The Cavestri solver, tested further below, does take over its argument.
    const double other[2] = {0.9, 0.1};  // the argument is not read
    s->computeCriticalPoint_p_xi(other, r.get());
    // The critical enthalpy is the mass-weighted sum of the oil's enthalpy at Tc and the
    // refrigerant's at its cricondenbar. Temperature, pressure and density stay those of the
    // refrigerant.
    EXPECT_NEAR(r->hc, 0.3 * s->h_oil(Tc) + 0.7 * s->satTable->CricondenbarState.h, 1e-6);
    EXPECT_EQ(r->Tc, Tc);
    EXPECT_EQ(r->pc, pc);
    EXPECT_EQ(r->dc, dc);
    // The second call overwrites the same hc, now from the cricondentherm: the oil is taken at
    // T_cct and the refrigerant from CricondenthermState.
    s->computeCriticalPoint_T_xi(other, r.get());
    EXPECT_NEAR(r->hc, 0.3 * s->h_oil(r->T_cct) + 0.7 * s->satTable->CricondenthermState.h, 1e-6);
}

TEST(RefrigerantOilSolver, TransportProperties) {
    MessageCapture capture;
    {
        // SES36 has neither a viscosity nor a conductivity model.
        auto s = thome("", "SES36");
        ASSERT_TRUE(s->usable());
        Record r = record(*s, 2);
        EXPECT_EQ(capture.count("SES36: Transport properties are not available."), 1);
        // The flag stays set even though the fluid has no models. The call below therefore runs
        // and must fill every output with 1e-20 instead of leaving old values.
        EXPECT_TRUE(r->computeTransportProperties);
        s->computeTransportProperties(r.get());
        for (double v : {r->eta, r->nu, r->lambda, r->sigma, r->Pr}) EXPECT_EQ(v, 1e-20);
    }
    auto s = thome("");
    Record r = record(*s, 2);
    const double etaL = 2e-4, etaV = 1e-5, lambdaL = 0.09, lambdaV = 0.012;
    struct Case {
        // q is the vapour fraction, so 0 and 1 must return the pure phases. At 0.5 the viscosity
        // is sqrt(2e-4 * 1e-5), about 4.47e-5, and the conductivity is 0.051 - 0.01404 = 0.03696.
        // The factor 0.18 is 0.72 * 0.5 * 0.5, the same correction as in the oil mixing.
        double q, eta, lambda;
    } cases[] = {{0, etaL, lambdaL},
                 {1, etaV, lambdaV},
                 {0.5, std::sqrt(etaL * etaV), 0.5 * (lambdaL + lambdaV) - 0.18 * (lambdaL - lambdaV)}};
    for (const Case& c : cases) {
        r->isTwoPhase = true;
        r->interpolateTransportProperties = true;
        r->q = c.q;
        // The inputs are written again in every pass because one record serves all cases and the
        // call overwrites its eta and lambda.
        r->d = 50, r->T = 280, r->cp = 1500;
        r->eta_l = etaL, r->eta_v = etaV, r->lambda_l = lambdaL, r->lambda_v = lambdaV;
        s->computeTransportProperties(r.get());
        EXPECT_NEAR(r->eta, c.eta, 1e-12 * c.eta) << c.q;
        EXPECT_NEAR(r->lambda, c.lambda, 1e-15) << c.q;
        // nu and Pr are derived from the mixed values: nu is eta divided by the density 50, and Pr
        // is eta * cp / lambda with cp = 1500.
        EXPECT_NEAR(r->nu, c.eta / 50, 1e-12 * c.eta) << c.q;
        EXPECT_NEAR(r->Pr, c.eta * 1500 / c.lambda, 1e-9 * r->Pr) << c.q;
        // R134A's surface tension at 280 K, about 10 mN/m (Mulero et al. 2012).
        EXPECT_NEAR(r->sigma, 0.0100, 0.0008) << c.q;
    }
    // Two phases without interpolation: the same mixing of the phases (no
    // marker, no refrigerant model at the mean density).
    r->isTwoPhase = true;
    r->interpolateTransportProperties = false;
    r->q = 0.5;
    r->eta_l = etaL, r->eta_v = etaV, r->lambda_l = lambdaL, r->lambda_v = lambdaV;
    r->eta = 1e-20, r->lambda = 1e20;  // what a two-phase state step leaves
    s->computeTransportProperties(r.get());
    EXPECT_NEAR(r->eta, std::sqrt(etaL * etaV), 1e-12 * etaL);
    EXPECT_NEAR(r->lambda, 0.5 * (lambdaL + lambdaV) - 0.18 * (lambdaL - lambdaV), 1e-15);
    // One phase: the Thome solver keeps what its state wrote; a value its
    // data do not give is -1 (never the markers 1e-20, 1e20), with the
    // reason kept for the call.
    r->isTwoPhase = false;
    // Both values count as not available: the viscosity is positive but vanishingly small, and the
    // conductivity is negative. nu and Pr depend on them and must become -1 too, not a quotient of
    // markers.
    r->eta = 1e-30, r->lambda = -1;
    s->computeTransportProperties(r.get());
    EXPECT_EQ(r->eta, -1);
    EXPECT_EQ(r->nu, -1);
    EXPECT_EQ(r->lambda, -1);
    EXPECT_EQ(r->Pr, -1);
    EXPECT_NE(r->transportReason.find("transport properties of this state are not available"), std::string::npos);
    r->eta = 1e-4, r->lambda = 0.1;
    s->computeTransportProperties(r.get());
    EXPECT_EQ(r->eta, 1e-4);
    EXPECT_EQ(r->lambda, 0.1);
    // cp is still 1500 from the loop above, so the expected Prandtl number is 1.5.
    EXPECT_NEAR(r->Pr, 1e-4 * 1500 / 0.1, 1e-12);
}

// The information record describes the refrigerant alone. Neither the oil nor the transfer method
// may show in it, so it is compared with the record of a pure-fluid solver.
TEST(RefrigerantOilSolver, InformationRecordIsTheRefrigerants) {
    MessageCapture capture;
    HelmholtzSolver pure("R134A", "VEDUR", "", 1, nullptr);
    const VLEFluidInfoStruct expected = pure.getVLEFluidInfoStruct();
    for (const char* options : {"", "SATCURVE=1,MEDIUMNAME=VEDUR.SIMPLEOIL(CONFIG=CO2)"}) {
        auto s = thome(options);
        const VLEFluidInfoStruct info = s->getVLEFluidInfoStruct();
        EXPECT_STREQ(info.ShortName, "R134A");
        EXPECT_STREQ(info.ModelName, expected.ModelName);
        EXPECT_STREQ(info.EOSVariants, expected.EOSVariants);
        EXPECT_STREQ(info.Viscosity.ModelName, expected.Viscosity.ModelName);
        EXPECT_STREQ(info.ThermalConductivity.ModelName, expected.ThermalConductivity.ModelName);
        EXPECT_EQ(info.MolarMass, expected.MolarMass);
        // The byte comparison is stricter than the checks above, since it includes padding and any
        // pointers. The single fields are checked first because they tell where a difference lies.
        EXPECT_EQ(0, std::memcmp(&info, &expected, sizeof info)) << options;
    }
}

// The first table goes through the registry with complete medium names. The second calls the name
// tests of both solver classes directly, where a medium may match by name although its
// construction is refused later, as OIL_CAVESTRI with R134A is.
TEST(RefrigerantOilSolver, RegistryFindsTheOilMediaByExactNames) {
    MessageCapture capture;
    struct Case {
        const char* medium;
        bool thome, cavestri;
    } cases[] = {
        {"VEDUR.OIL_THOME|VEDUR.R134A", true, false},
        {"VEDUR.OIL_THOME(SATCURVE=2)|VEDUR.R1234YF", true, false},
        {"VEDUR.OIL_CAVESTRI|VEDUR.R1234YF", false, true},
        {"VEDUR.OIL_THOME|VEDUR.R134A|VEDUR.R1234YF", false, false},
        {"VEDUR.OIL_THOME|VEDUR.NOSUCHFLUID", false, false},
        {"VEDUR.OIL_CAVESTRI|VEDUR.R134A", false, false},  // refused: R1234YF only
    };
    for (const Case& c : cases) {
        const double xi[2] = {0.1, 0.9};
        int ncOut = 0;
        SolverRef ref = SolverMap::getFluidSolver(c.medium, 0, xi, 2, ncOut, nullptr);
        // The plain pointer is used only while ref holds the solver. For a refused medium no
        // solver of the wanted class is found, and dynamic_cast of a null pointer gives null, so
        // both checks read false.
        FluidSolver* solver = ref.get();
        EXPECT_EQ(dynamic_cast<HelmholtzOilSolver*>(solver) != nullptr, c.thome) << c.medium;
        EXPECT_EQ(dynamic_cast<HelmholtzCavestriSolver*>(solver) != nullptr, c.cavestri) << c.medium;
    }
    // The tests themselves match whole names, case-sensitively.
    struct Names {
        const char *library0, *medium0, *library1, *medium1;
        int n;
        bool thome, cavestri;
    } names[] = {{"VEDUR", "OIL_THOME", "VEDUR", "R134A", 2, true, false},
                 {"VEDUR", "OIL_CAVESTRI", "VEDUR", "R134A", 2, false, true},
                 {"Vedur", "OIL_THOME", "VEDUR", "R134A", 2, false, false},
                 {"VEDUR", "oil_thome", "VEDUR", "R134A", 2, false, false},
                 {"VEDUR", "OIL_THOMES", "VEDUR", "R134A", 2, false, false},
                 {"VEDUR", "OIL_THOME", "REFPROP", "R134A", 2, false, false},
                 {"VEDUR", "OIL_THOME", "VEDUR", "r134a", 2, false, false},
                 {"VEDUR", "OIL_THOME", "VEDUR", "R134A", 1, false, false}};
    for (const Names& c : names) {
        std::vector<std::string> library{c.library0, c.library1}, medium{c.medium0, c.medium1}, options{"", ""};
        std::vector<double> xi{0.1, 0.9};
        // The outputs start at -1, so the values 2 and 0 expected below prove that a match really
        // wrote them. They are not checked when neither class matches.
        int n = c.n, ncOut = -1, fixed = -1;
        EXPECT_EQ(HelmholtzOilSolver::ThisSolverMightBeApplicable(library, medium, options, n, ncOut, xi, fixed,
                                                                  nullptr),
                  c.thome)
            << c.library0 << "." << c.medium0;
        EXPECT_EQ(HelmholtzCavestriSolver::ThisSolverMightBeApplicable(library, medium, options, n, ncOut, xi,
                                                                       fixed, nullptr),
                  c.cavestri)
            << c.library0 << "." << c.medium0;
        if (c.thome || c.cavestri) {
            EXPECT_EQ(ncOut, 2);
            EXPECT_EQ(fixed, 0);
        }
    }
}

TEST(RefrigerantOilSolver, CavestriAcceptsOnlyR1234yfWithSPA2) {
    // The probe runs before the capture is made. SPA2 may be absent from the liquid library, and
    // then the block that needs it is left out.
    const bool spa2 = spa2Available();
    MessageCapture capture;
    if (spa2) {
        auto s = cavestri("MEDIUMNAME=VEDUR.SPA2,XI_LIQ_MAX=0.95");
        EXPECT_TRUE(s->usable());
        EXPECT_TRUE(s->refrigerantSupported);
        EXPECT_EQ(s->oilName.name, "SPA2");
        EXPECT_EQ(capture.count("Currently, only"), 0);
    }
    {
        auto s = cavestri("", "R134A");
        EXPECT_FALSE(s->refrigerantSupported);
        // The refusal has to be seen in the flag and in one message. Whether the solver is usable
        // is not asked here.
        EXPECT_EQ(capture.count("Currently, only the R1234yf as refrigerant (VLEFluid-medium) is allowed!"), 1);
    }
    capture.clear();
    {
        // Another oil is reported and the solver goes on.
        auto s = cavestri("");
        EXPECT_TRUE(s->usable());
        EXPECT_EQ(capture.count("Currently, only the SPA2 as oil (Liquid-medium) is allowed!"), 1);
    }
    {
        // An oil the liquid library does not have: no usable solver.
        capture.clear();
        auto s = thome("MEDIUMNAME=VEDUR.NOSUCHOIL");
        EXPECT_FALSE(s->usable());
        EXPECT_FALSE(capture.texts().empty());
    }
}

// Without oil in play, the density from rho_pT must match the pure-fluid solver. After that come
// inputs it cannot solve: pressures that are not positive and a temperature below the equation's
// range.
TEST(RefrigerantOilSolver, CavestriDensityFromPressureAndTemperature) {
    MessageCapture capture;
    auto s = cavestri("");
    ASSERT_TRUE(s->usable());
    void* o = Vedur_VLEFluid_createExternalObject("R1234YF", 7, nullptr, 1, "test");
    ASSERT_NE(o, nullptr);
    // Vapour, liquid and supercritical states against the pure-fluid solver.
    const double states[][2] = {{250, 5e4}, {250, 2e6}, {300, 3e5}, {300, 5e6}, {360, 3.5e6}, {400, 5e6}, {500, 1e7}};
    for (const auto& st : states) {
        double rho = kUnset;
        // Mind the order of the arguments: rho_pT takes the temperature first, despite its name,
        // while density_pTxi below takes the pressure first. Each pair in states is T in K, then p
        // in Pa.
        s->rho_pT(st[0], st[1], &rho, s->defaultProperties);
        const double expected = Vedur_VLEFluidObjectFunctions_density_pTxi(st[1], st[0], nullptr, o);
        EXPECT_NEAR(rho, expected, 1e-7 * expected) << st[0] << " " << st[1];
    }
    Vedur_VLEFluid_destroyExternalObject(o);
    capture.clear();
    for (double p : {0.0, -1e5}) {
        // The start value 500 makes sure that the -1 was written by the call. Each of the two
        // pressures reports its own message, which gives the count of 2.
        double rho = 500;
        s->rho_pT(300, p, &rho, s->defaultProperties);
        EXPECT_EQ(rho, -1);
    }
    EXPECT_EQ(capture.count("<= 0"), 2);
    capture.clear();
    double rho = kUnset;
    // At 10 K only the report is checked, not the density that comes back.
    s->rho_pT(10, 1e6, &rho, s->defaultProperties);
    EXPECT_EQ(capture.count("below minimum Tmin"), 1);
}

TEST(RefrigerantOilSolver, CavestriMirrorCriticalPoint) {
    MessageCapture capture;
    auto plain = cavestri("");
    ASSERT_TRUE(plain->usable());
    {
        // Without mirror extrapolation only hc and the composition change.
        Record r = record(*plain, 2);
        const double pc = r->pc, dc = r->dc, sc = r->sc, Tc = r->Tc;
        // This differs from the solver's fixed 0.2 and 0.8, so the check of xi[0] shows that the
        // argument was copied into the record.
        const double xi[2] = {0.4, 0.6};
        plain->computeCriticalPoint_p_xi(xi, r.get());
        EXPECT_EQ(r->xi[0], 0.4);
        EXPECT_EQ(r->pc, pc);
        EXPECT_EQ(r->dc, dc);
        EXPECT_EQ(r->sc, sc);
        EXPECT_NEAR(r->hc, 0.4 * plain->h_oil(Tc) + 0.6 * plain->satTable->CricondenbarState.h, 1e-6);
    }
    auto s = cavestri("MIRROREXTRAPOLATION=TRUE");
    ASSERT_TRUE(s->mirrorExtrapolation);
    void* o = Vedur_VLEFluid_createExternalObject("R1234YF", 7, nullptr, 1, "test");
    const PureLiquidCalculation* oil = s->oil;
    for (double w : {0.05, 0.2, 0.5}) {
        Record r = record(*s, 2);
        const double xi[2] = {w, 1 - w};
        s->computeCriticalPoint_p_xi(xi, r.get());
        const double Tc = s->satTable->CricondenbarState.T;
        // The pressure is taken 1e-9 K below the critical temperature, where the pure fluid still
        // has a bubble point.
        const double pSat = Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(Tc - 1e-9, nullptr, o);
        const double v = 1 - w;
        // The refrigerant's saturation pressure is scaled by its mass fraction v and a correction
        // in w. Without oil, w = 0 and v = 1, the expression falls back to pSat.
        const double pc = pSat * v *
                          (1 + w * (1.1192 + 0.0156 * Tc - 2.5509e-5 * Tc * Tc - 4.4112 * v - 0.0008 * Tc * v +
                                    1.915 * v * v));
        EXPECT_NEAR(r->pc, pc, 1e-4 * pc) << w;
        // The refrigerant's density is taken at the critical pressure of the mixture, r->pc, and
        // not at its own.
        const double rhoRef = Vedur_VLEFluidObjectFunctions_density_pTxi(r->pc, Tc, nullptr, o);
        const double rhoOil = oil->rho(oil, Tc);
        // The specific volumes add up by mass fraction, so the density is the inverse of that sum;
        // averaging the densities would give another number.
        EXPECT_NEAR(r->dc, 1 / (v / rhoRef + w / rhoOil), 1e-6 * r->dc) << w;
        EXPECT_NEAR(r->cpc, w * oil->cp(oil, Tc) + v * s->satTable->CricondenbarState.cp, 1e-6 * r->cpc) << w;
        EXPECT_NEAR(r->hc, w * s->h_oil(Tc) + v * s->satTable->CricondenbarState.h, 1e-6) << w;
        // The oil's entropy depends on pressure and is evaluated at the new r->pc. The solver
        // therefore has to settle the pressure before it computes sc.
        EXPECT_NEAR(r->sc,
                    w * s->_s_oil(r->pc, Tc, rhoOil, oil->drhodT(oil, Tc)) + v * s->satTable->CricondenbarState.s,
                    1e-9)
            << w;
        EXPECT_EQ(r->Tc, Tc);
    }
    // The default composition is applied by the preparation of every record.
    Record r = record(*s, 2);
    EXPECT_EQ(r->xi[0], 0.2);
    const RefOilProperties* cavestriRecord = static_cast<const RefOilProperties*>(r.get());
    // The record keeps the refrigerant's own critical point in Tc_Ref and pc_Ref, next to pc,
    // which the mirror extrapolation replaces with a value for the mixture.
    EXPECT_EQ(cavestriRecord->Tc_Ref, s->satTable->CricondenbarState.T);
    EXPECT_EQ(cavestriRecord->pc_Ref, s->satTable->CricondenbarState.p);
    Vedur_VLEFluid_destroyExternalObject(o);
}

TEST(RefrigerantOilSolver, DamagedMediumNamesNeverCrash) {
    MessageCapture capture;
    const std::string base =
        "VEDUR.OIL_THOME(SATCURVE=2,MEDIUMNAME=VEDUR.SIMPLEOIL(CONFIG=ETHANOL),MOLARMASS=0.5,XI_LIQ_MAX=0.9)|VEDUR.R134A";
    const char alphabet[] = "(),.=|_-0123456789eEAZ \t";
    // The fixed seed makes every run produce the same names, so a failure can be repeated.
    unsigned seed = 12345;
    // A linear congruential generator. Unsigned arithmetic wraps around by definition, and the
    // shift and mask give numbers from 0 to 32767.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int trial = 0; trial < 60; ++trial) {
        std::string name = base;
        const int edits = 1 + static_cast<int>(next() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = next() % name.size();
            switch (next() % 3) {
            // One is taken off the size to leave out the terminating zero of the character array.
            case 0: name[at] = alphabet[next() % (sizeof alphabet - 1)]; break;
            // erase stops at the end of the string, so asking for up to 6 characters near the end
            // is allowed.
            case 1: name.erase(at, 1 + next() % 6); break;
            default: name.insert(at, 1, alphabet[next() % (sizeof alphabet - 1)]); break;
            }
            // The next edit takes a position modulo the length, so the name must not become empty.
            if (name.empty()) name = "|";
        }
        const double xi[2] = {0.3, 0.7};
        int ncOut = 0;
        SolverRef ref = SolverMap::getFluidSolver(name.c_str(), 0, xi, 2, ncOut, nullptr);
        // A damaged name may lead to another solver or to none, and both are accepted. If a Thome
        // solver does come back, it must be usable, with a transfer method in range and the oil's
        // reference enthalpy intact.
        if (auto* s = dynamic_cast<HelmholtzOilSolver*>(ref.get())) {
            EXPECT_TRUE(s->usable()) << name;
            EXPECT_GE(s->satCurveTransferMethod, 0) << name;
            EXPECT_LE(s->satCurveTransferMethod, 3) << name;
            EXPECT_NEAR(s->h_oil(273.15), 200000, 1e-6) << name;
        }
    }
}

TEST(RefrigerantOilSolver, RefrigerantsOfEveryKind) {
    // Built-in and computed tables, the water transport model, fluids whose
    // table ends below 273.15 K.
    for (const char* fluid : {"WATER", "CO2", "PROPANE", "AMMONIA", "R32", "NITROGEN", "HELIUM"}) {
        MessageCapture capture;
        auto s = thome("", fluid);
        ASSERT_TRUE(s->usable()) << fluid;
        void* o = Vedur_VLEFluid_createExternalObject(fluid, 7, nullptr, 1, "test");
        ASSERT_NE(o, nullptr) << fluid;
        const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, o);
        EXPECT_NEAR(s->defaultProperties->Tc, Tc, 1e-9 * Tc) << fluid;
        EXPECT_EQ(s->molarMasses[1], s->defaultProperties->M) << fluid;
        const double pRef = Vedur_VLEFluidObjectFunctions_bubblePressure_Txi(273.15, nullptr, o);
        // Some fluids have no bubble pressure at 273.15 K, for instance nitrogen, whose critical
        // point is far colder. The comparison is then left out, but the oil's reference values
        // below must hold all the same.
        if (pRef > 0) {
            EXPECT_NEAR(s->oilReferencePressure, pRef, 1e-6 * pRef) << fluid;
        }
        EXPECT_NEAR(s->h_oil(273.15), 200000, 1e-6) << fluid;
        EXPECT_NEAR(s->_s_oil(s->oilReferencePressure, 273.15, 900, -0.6), 1000, 1e-9) << fluid;
        // The refrigerant's reference state is the pure fluid's.
        for (double T : {0.5 * Tc, 0.8 * Tc, 0.95 * Tc}) {
            const double hPure = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_Txi(T, nullptr, o);
            const double sPure = Vedur_VLEFluidObjectFunctions_bubbleSpecificEntropy_Txi(T, nullptr, o);
            // The negated comparisons also catch NaN, which a plain test for small values would
            // let through. States for which the pure fluid gives no usable value are passed over.
            if (!(hPure > -1e300) || !(sPure > -1e300) || hPure == -1) continue;
            StatePointData bubble, dew;
            s->satTable->SetSaturationProperties_T(T, &bubble, &dew, s->defaultProperties);
            // The tolerance is relative, but max with 1.0 keeps it from shrinking to nothing where
            // the enthalpy passes through zero.
            EXPECT_NEAR(bubble.h, hPure, 1e-6 * std::max(1.0, std::fabs(hPure))) << fluid << " " << T;
            EXPECT_NEAR(bubble.s, sPure, 1e-6 * std::max(1.0, std::fabs(sPure))) << fluid << " " << T;
        }
        // Only the warnings of the states below the equation's range (273.15 K
        // for water, half the critical temperature for others).
        EXPECT_EQ(capture.count("is below the range"), static_cast<int>(capture.texts().size()))
            << fluid << ": " << capture.texts()[0];
        Vedur_VLEFluid_destroyExternalObject(o);
    }
}

TEST(RefrigerantOilSolver, CoefficientExportWritesTheRefrigerantsFile) {
    // The data paths are global, so they are saved here and put back at the end; other tests would
    // otherwise search a folder that no longer exists.
    const std::vector<std::string> previous = Gb_getDataPathCandidates();
    // Both texts are declared outside the block because they are compared after the temporary
    // folder is gone.
    std::string oilExport, pureExport;
    {
        zelmo_test::TempDir dir;
        const char* paths[] = {dir.path().c_str()};
        Vedur_setDataPaths(paths, 1);
        const std::string file = dir.path() + "/VLEFluid_R134A.json";
        // A file that cannot be opened gives an empty text and no error.
        auto readFile = [&file] {
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        };
        {
            auto s = thome("EXPORTJSONFORMAT");
            ASSERT_TRUE(s->usable());
        }
        oilExport = readFile();
        // The first file is removed, so the second text can only come from the export of the
        // pure-fluid solver.
        std::remove(file.c_str());
        { HelmholtzSolver pure("R134A", "VEDUR", "EXPORTJSONFORMAT", 1, nullptr); }
        pureExport = readFile();
        // The file is now a user fluid, which an oil medium takes as refrigerant.
        Vedur_freeAllMemory();
        // The paths are set again after the memory was freed, before the exported file is looked
        // up under the name USER_R134A.
        Vedur_setDataPaths(paths, 1);
        {
            MessageCapture capture;
            auto user = thome("", "USER_R134A");
            ASSERT_TRUE(user->usable());
            auto builtIn = thome("");
            EXPECT_NEAR(user->defaultProperties->Tc, builtIn->defaultProperties->Tc, 1e-6);
            EXPECT_NEAR(user->oilReferencePressure, builtIn->oilReferencePressure, 1e-6 * builtIn->oilReferencePressure);
            EXPECT_TRUE(capture.texts().empty());
        }
        // The data loaded from the temporary folder are released before the folder goes out of
        // scope.
        Vedur_freeAllMemory();
    }
    Gb_setDataPathCandidates(previous);
    // Two exports that both wrote nothing would compare equal, so the text must be shown to have
    // content first.
    EXPECT_FALSE(oilExport.empty());
    EXPECT_EQ(oilExport, pureExport);
}

}  // namespace test_refrigerant_oil_solvers
