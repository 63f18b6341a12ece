// Extended corresponding states and the sound behaviour of the model choice,
// on database fluids whose transport records a test may change: the
// equation of state is pointed at copies of the records.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "TransportTesting.h"
#include "support/MessageCapture.h"

namespace test_transport_ecs {

using namespace Vedur::Helmholtz;
using namespace Vedur::Helmholtz::TransportProperties;
using transport_test::EditedFluid;
using transport_test::evaluate;
using transport_test::relative;
using zelmo_test::MessageCapture;

namespace {

double residualPartOf(const HelmholtzEquationOfState& eos, double d, double T, double* Z) {
    const EquationOfStateCoefficients& set = *eos.coefficients.SelectedEOS;
    const double delta = d / set.ReducingParameterForDensity_SI;
    const FreeEnergyPart f = eos.residualPart(delta, set.ReducingParameterForTemperature / T);
    *Z = 1 + delta * f.a_delta;
    return f.a;
}

// A fluid mapped onto itself (unit shape factors, its own Lennard-Jones
// parameters) must give the reference's residual viscosity and background
// conductivity exactly.
TEST(ExtendedCorrespondingStates, FluidMappedOntoItselfReproducesItsOwnCorrelation) {
    EditedFluid fluid("PROPANE");
    fluid.withoutOwnCorrelations();
    fluid.ecs.mediumName = "PROPANE";
    fluid.ecs.N_psi = 0;   // psi = 1
    fluid.ecs.N_chi = -1;  // chi = 1
    fluid.ecs.LJ_flag = 1;
    HelmholtzEquationOfState ownEos("PROPANE", "", false, 150, nullptr);
    TransportPropertiesCData own(&ownEos, nullptr);
    TransportPropertiesCData ecs(&fluid.eos, nullptr);
    ASSERT_EQ(ecs.etaModel, TRANSPORT_MODEL_ECS);
    ASSERT_EQ(ecs.tcxModel, TRANSPORT_MODEL_ECS);
    const double states[][2] = {{200, 600}, {300, 495}, {300, 2}, {400, 300}, {369.9, 220}, {120, 700}};
    for (const auto& s : states) {
        const double T = s[0], d = s[1];
        double eta = 0, lambda = 0;
        ecs.ExtendedCorrespondingStates(T, d, &eta, &lambda);
        const double residual = eta * 1e6 - ecs.VS0_diluteGas_HardCoded(T);
        const double ownResidual = own.eta(d, T, 0) * 1e6 - own.VS1_diluteGas_frictionTheoryAndComposite(T);
        EXPECT_NEAR(residual, ownResidual, 1e-9 * std::fabs(ownResidual) + 1e-12) << T << " K, " << d << " kg/m3";
    }
}

// A liquid-like state (Z <= 0.3) always goes through the conformal solve,
// which must find the reference state of equal residual Helmholtz energy and
// compressibility factor, from the start values of the critical ratios.
TEST(ExtendedCorrespondingStates, ConformalStateOfLiquids) {
    EditedFluid fluid("R12");
    TransportPropertiesCData model(&fluid.eos, nullptr);
    ASSERT_TRUE(model.referenceEquationOfState);
    const HelmholtzEquationOfState& reference = *model.referenceEquationOfState;
    const HelmholtzCoefficients& t = fluid.eos.coefficients;
    const HelmholtzCoefficients& r = reference.coefficients;
    const double states[][2] = {{200, 1600}, {250, 1480}, {300, 1300}, {360, 1050}};
    for (const auto& s : states) {
        const double T = s[0], d = s[1];
        double Z = 0;
        const double alphar = residualPartOf(fluid.eos, d, T, &Z);
        ASSERT_LT(Z, 0.3);
        double T0 = T * r.CriticalTemperatureCalc_SI / t.CriticalTemperatureCalc_SI;
        double rho0 = d * r.CriticalDensityCalc_SI / t.CriticalDensityCalc_SI;
        model.CONFTD(alphar, Z, T0, rho0);
        double Z0 = 0;
        const double alphar0 = residualPartOf(reference, rho0, T0, &Z0);
        EXPECT_NEAR(alphar0, alphar, 1e-9) << T << " K";
        EXPECT_NEAR(Z0, Z, 1e-9) << T << " K";
    }
}

// Dilute gases of fluids whose transport comes from corresponding states,
// against handbook values at 300 K (viscosity in micro-Pa s, conductivity
// in mW/(m K)); the extended corresponding-states model is expected to
// meet gases within a few percent.
TEST(ExtendedCorrespondingStates, DiluteGasesAgainstHandbookValues) {
    const struct {
        const char* fluid;
        double d, eta, lambda;
    } rows[] = {
        {"NEON", 0.809, 31.7, 49.1},
        {"KRYPTON", 3.36, 25.4, 9.43},
        {"XENON", 5.3, 23.1, 5.5},
        {"METHANE", 0.653, 11.1, 34.1},
    };
    for (const auto& row : rows) {
        EditedFluid fluid(row.fluid);
        fluid.withoutOwnCorrelations();  // methane has correlations of its own
        TransportPropertiesCData model(&fluid.eos, nullptr);
        ASSERT_EQ(model.etaModel, TRANSPORT_MODEL_ECS) << row.fluid;
        const transport_test::Transport t = evaluate(model, fluid.eos, row.d, 300);
        EXPECT_LT(relative(t.eta * 1e6, row.eta), 0.03) << row.fluid;
        EXPECT_LT(relative(t.lambda * 1e3, row.lambda), 0.04) << row.fluid;
    }
}

// With N_chi = 0 the reference's background conductivity is taken at zero
// density: without critical enhancement the conductivity no longer depends
// on density.
TEST(ExtendedCorrespondingStates, NoConductivityShapeFactorMeansZeroDensityReference) {
    EditedFluid fluid("R12");
    fluid.ecs.N_chi = 0;
    fluid.enhancement.BaseModel = "TK3";  // a record without enhancement
    fluid.enhancement.xi0 = 0;
    fluid.records.CriticalEnhancement = &fluid.enhancement;
    TransportPropertiesCData model(&fluid.eos, nullptr);
    double eta = 0, gas = 0, liquid = 0;
    model.ExtendedCorrespondingStates(400, 5, &eta, &gas);
    model.ExtendedCorrespondingStates(400, 1000, &eta, &liquid);
    EXPECT_NEAR(liquid, gas, 1e-12);
}

// Near the critical point the enhancement exceeds the background: it is
// capped at the background, which doubles the value without it.
TEST(ExtendedCorrespondingStates, CriticalEnhancementIsCappedAtTheBackground) {
    EditedFluid with("R12"), without("R12");
    TransportPropertiesCData capped(&with.eos, nullptr);
    without.enhancement.xi0 = 0;  // record without enhancement (the defaults would apply to a missing one)
    without.enhancement.BaseModel = "TK3";
    without.records.CriticalEnhancement = &without.enhancement;
    TransportPropertiesCData plain(&without.eos, nullptr);
    const double Tc = with.eos.coefficients.CriticalTemperatureCalc_SI,
                 dc = with.eos.coefficients.CriticalDensityCalc_SI;
    double eta = 0, lambda = 0, background = 0;
    capped.ExtendedCorrespondingStates(Tc + 0.05, dc, &eta, &lambda);
    plain.ExtendedCorrespondingStates(Tc + 0.05, dc, &eta, &background);
    EXPECT_NEAR(lambda, 2 * background, 1e-12 * background);
}

// Lennard-Jones parameters: 0 estimates them from the reference fluid's
// (once, when the model is built), 1 takes the record's, 2 keeps the
// record's with a message at every evaluation. The estimate scales the size
// with the molar volumes: for R1233ZDE (R134A reference) it lands near the
// published sigma = 0.524 nm and epsilon/k = 349.1 K (Huber et al. 2003).
TEST(ExtendedCorrespondingStates, LennardJonesParameterChoices) {
    EditedFluid estimated("R1233ZDE"), given("R12"), unsupported("R12");
    estimated.ecs.LJ_flag = 0;  // the database holds the published values
    unsupported.ecs.LJ_flag = 2;
    TransportPropertiesCData e(&estimated.eos, nullptr), g(&given.eos, nullptr), u(&unsupported.eos, nullptr);
    EXPECT_LT(relative(e.hardCodedViscosity->sigma, 0.524), 0.02);  // with mass densities: 9 % low
    EXPECT_LT(relative(e.hardCodedViscosity->epsilonKappa, 349.1), 0.01);
    EXPECT_EQ(g.hardCodedViscosity->sigma, given.ecs.LJ_sigma);
    EXPECT_EQ(g.hardCodedViscosity->epsilonKappa, given.ecs.LJ_epskappa);
    EXPECT_EQ(u.hardCodedViscosity->sigma, unsupported.ecs.LJ_sigma);
    double eta1 = 0, eta2 = 0, lambda = 0;
    e.ExtendedCorrespondingStates(300, 1250, &eta1, &lambda);
    e.ExtendedCorrespondingStates(300, 1250, &eta2, &lambda);
    EXPECT_EQ(eta1, eta2);  // evaluation changes nothing
    MessageCapture capture;
    u.ExtendedCorrespondingStates(300, 1300, &eta1, &lambda);
    EXPECT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.count("not implemented"), 1);
}

// A reference fluid that would need a reference fluid of its own (the fluid
// itself, a chain or a cycle of ECS fluids) is refused with a message, and
// the fluid has no ECS model; so is a reference missing from the database.
TEST(ExtendedCorrespondingStates, UnusableReferenceFluidsAreRefused) {
    const struct {
        const char* reference;
        const char* message;  // null: refused silently
    } cases[] = {
        {"R12", "reference fluid R12 has no viscosity"},      // the fluid itself
        {"R143A", "reference fluid R143A has no viscosity"},  // itself an ECS fluid
        {"C12", nullptr},                                     // not in the database
    };
    for (const auto& c : cases) {
        EditedFluid fluid("R12");
        fluid.ecs.mediumName = c.reference;
        MessageCapture capture;
        TransportPropertiesCData model(&fluid.eos, nullptr);
        EXPECT_EQ(model.etaModel, TRANSPORT_MODEL_NONE) << c.reference;
        EXPECT_EQ(model.tcxModel, TRANSPORT_MODEL_NONE) << c.reference;
        EXPECT_FALSE(model.referenceEquationOfState) << c.reference;
        EXPECT_FALSE(model.hardCodedViscosity) << c.reference;
        EXPECT_EQ(capture.texts().size(), c.message ? 1u : 0u) << c.reference;
        if (c.message) {
            EXPECT_EQ(capture.count(c.message), 1) << c.reference;
        }
        const transport_test::Transport t = evaluate(model, fluid.eos, 1300, 300);
        EXPECT_EQ(t.eta, 1e-20);
        EXPECT_EQ(t.lambda, 1e-20);
    }
    {
        // A fluid with its own viscosity keeps it when the ECS conductivity
        // is refused.
        EditedFluid mixed("DIMETHYLETHER");
        mixed.ecs.mediumName = "DIMETHYLETHER";
        TransportPropertiesCData model(&mixed.eos, nullptr);
        EXPECT_EQ(model.etaModel, TRANSPORT_MODEL_VS1);
        EXPECT_EQ(model.tcxModel, TRANSPORT_MODEL_NONE);
    }
}

// Evaluations only read the model: several threads evaluating one ECS model
// (with estimated Lennard-Jones parameters) get the single-thread results.
TEST(ExtendedCorrespondingStates, ConcurrentEvaluationsAgree) {
    EditedFluid fluid("R12");
    fluid.ecs.LJ_flag = 0;
    TransportPropertiesCData model(&fluid.eos, nullptr);
    const double states[][2] = {{250, 1480}, {300, 10}, {380, 600}, {450, 50}};
    std::vector<transport_test::Transport> expected;
    for (const auto& s : states) expected.push_back(evaluate(model, fluid.eos, s[1], s[0]));
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            for (int n = 0; n < 50; ++n) {
                const int i = (n + k) % 4;
                const transport_test::Transport t = evaluate(model, fluid.eos, states[i][1], states[i][0]);
                if (t.eta != expected[i].eta || t.lambda != expected[i].lambda) ++mismatches;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace

}  // namespace test_transport_ecs
