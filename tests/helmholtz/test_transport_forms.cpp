// Special codes and odd records of the correlation forms, on database fluids
// whose records a test changes (the equation of state is pointed at copies).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TransportTesting.h"
#include "support/MessageCapture.h"

namespace test_transport_forms {

using namespace Vedur::Helmholtz;
using namespace Vedur::Helmholtz::TransportProperties;
using transport_test::EditedFluid;
using transport_test::evaluate;
using zelmo_test::MessageCapture;

namespace {

// A "TC1" conductivity whose record names no critical enhancement still gets
// the "TK3" term of the fluid's record.
TEST(TransportForms, ConductivityWithoutNamedEnhancementGetsTheTK3Term) {
    EditedFluid named("PROPANE"), unnamed("PROPANE");
    unnamed.conductivity.CriticalEnhancement = "NUL";
    TransportPropertiesCData a(&named.eos, nullptr), b(&unnamed.eos, nullptr);
    EXPECT_EQ(a.criticalEnhancementModel, CRITICAL_ENHANCEMENT_TK3);
    EXPECT_EQ(b.criticalEnhancementModel, CRITICAL_ENHANCEMENT_NONE);
    const double T = 375, d = 220;  // near the critical point
    const transport_test::Transport ta = evaluate(a, named.eos, d, T), tb = evaluate(b, unnamed.eos, d, T);
    EXPECT_EQ(ta.lambda, tb.lambda);
    double cp0R = 0;
    unnamed.eos.getState(d, T, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &cp0R, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const double withoutEnhancement =
        b.TCX1_diluteGasContribution(d, T, cp0R) + b.TCX1_backgroundContribution(d, T, 0, 0);
    EXPECT_GT(tb.lambda, 1.1 * withoutEnhancement);
}

// Exponent codes of the dilute numerator: -99 multiplies what was summed
// before it by the Eucken factor, -97 adds the dilute-gas viscosity. A
// negative denominator count counts as no denominator.
TEST(TransportForms, DiluteNumeratorCodes) {
    EditedFluid fluid("NITROGEN");
    double c[3] = {2.0e-3, 0.05, 3.0e-3}, e[3] = {0.5, -99, 1.5};
    fluid.conductivity.N_diluteNumerator = 3;
    fluid.conductivity.c_dn = c;
    fluid.conductivity.e_dn = e;
    fluid.conductivity.N_diluteDenominator = -2;
    TransportPropertiesCData model(&fluid.eos, nullptr);
    const double T = 300, cp0R = 3.5, Td = fluid.conductivity.DiluteReducingParameterForTemperature;
    const double R = fluid.eos.coefficients.SelectedEOS->GasConstant;
    const double expected = c[0] * std::pow(T / Td, 0.5) * (1 + c[1] * R * (cp0R - 2.5)) + c[2] * std::pow(T / Td, 1.5);
    EXPECT_NEAR(model.TCX1_diluteGasContribution_numerator(0, T, cp0R), expected, 1e-15);
    EXPECT_EQ(model.TCX1_diluteGasContribution_denominator(T), 1.0);
    e[1] = -97;
    EXPECT_NEAR(model.TCX1_diluteGasContribution_numerator(0, T, cp0R),
                c[0] * std::pow(T / Td, 0.5) + c[1] * model.VS1_diluteGas_frictionTheoryAndComposite(T) +
                    c[2] * std::pow(T / Td, 1.5),
                1e-15);
}

// "VS0" and "TC0" need coefficient blocks that no record supplies.
TEST(TransportForms, HardCodedFormsNamedInARecord) {
    EditedFluid fluid("PROPANE");
    fluid.viscosity.BaseModel = VISCOSITY_VS0;
    fluid.conductivity.BaseModel = CONDUCTIVITY_TC0;
    MessageCapture capture;
    TransportPropertiesCData model(&fluid.eos, nullptr);
    EXPECT_EQ(model.etaModel, TRANSPORT_MODEL_NONE);
    EXPECT_EQ(model.tcxModel, TRANSPORT_MODEL_NONE);
    EXPECT_EQ(capture.count("\"VS0\" of PROPANE"), 1);
    EXPECT_EQ(capture.count("\"TC0\" of PROPANE"), 1);
    const transport_test::Transport t = evaluate(model, fluid.eos, 500, 300);
    EXPECT_EQ(t.eta, 1e-20);
    EXPECT_EQ(t.lambda, 1e-20);
}

// A critical-enhancement record without model or parameters (as a
// coefficient file without one gives) adds nothing instead of dividing by
// zero.
TEST(TransportForms, EmptyCriticalEnhancementRecordAddsNothing) {
    EditedFluid fluid("CO2");
    fluid.enhancement = TK3_Coefficients{};
    TransportPropertiesCData model(&fluid.eos, nullptr);
    const double T = 305, d = 470;
    const transport_test::Transport t = evaluate(model, fluid.eos, d, T);
    double cp0R = 0;
    fluid.eos.getState(d, T, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       &cp0R, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(std::isfinite(t.lambda));
    EXPECT_NEAR(t.lambda, model.TCX1_diluteGasContribution(d, T, cp0R) + model.TCX1_backgroundContribution(d, T, 0, 0),
                1e-15);
}

// The cut-off variant of the correlation length continues it from its value
// at T_ref - 5 K and lets it fade out above.
TEST(TransportForms, CorrelationLengthCutOff) {
    EditedFluid fluid("PROPANE");
    fluid.enhancement.crit_T_ref = 400;
    fluid.enhancement.cutoff = 1;
    TransportPropertiesCData model(&fluid.eos, nullptr);
    const TK3_Coefficients* r = model.criticalEnhancementRecord();
    auto xi = [&](double T) {
        double kappa = 0;
        fluid.eos.getState(220, T, nullptr, nullptr, nullptr, nullptr, nullptr, &kappa, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return model.TK3_CorrelationLength(r, 220, T, kappa);
    };
    const double below = xi(395 - 1e-7), above = xi(395 + 1e-7);
    ASSERT_GT(below, 0);
    EXPECT_NEAR(above, below, 1e-6 * below);
    EXPECT_NEAR(xi(405), below * std::exp(-1.0), 1e-12);
}

TEST(TransportForms, SurfaceTensionRecords) {
    EditedFluid fluid("PROPANE");
    TransportPropertiesCData model(&fluid.eos, nullptr);
    const double Tr = fluid.surface.ReducingParameterForTemperature;
    EXPECT_GT(model.SurfaceTension(250), 0);
    EXPECT_EQ(model.SurfaceTension(Tr), 0.0);
    fluid.surface.N1 = -1;
    EXPECT_EQ(model.SurfaceTension(250), 0.0);
    fluid.surface.N1 = 0;
    EXPECT_EQ(model.SurfaceTension(250), -1.0);
    fluid.records.SurfaceTension = nullptr;
    EXPECT_EQ(model.SurfaceTension(250), -1.0);
    // A fluid without any transport record.
    HelmholtzEquationOfState none("SES36", "", false, 150, nullptr);
    TransportPropertiesCData noModel(&none, nullptr);
    EXPECT_EQ(noModel.SurfaceTension(300), -1.0);
    EXPECT_EQ(evaluate(noModel, none, 1000, 300).eta, 1e-20);
}

// The ammonia enhancement peaks at the critical point and decays away from
// it; the conductivity stays finite there.
TEST(TransportForms, AmmoniaCriticalEnhancement) {
    HelmholtzEquationOfState eos("AMMONIA", "", false, 150, nullptr);
    TransportPropertiesCData model(&eos, nullptr);
    ASSERT_EQ(model.criticalEnhancementModel, CRITICAL_ENHANCEMENT_NH3);
    const double near = model.NH3_CriticalEnhancementConductivity(nullptr, 225, 407, 0, 0, 0, 0);
    const double far = model.NH3_CriticalEnhancementConductivity(nullptr, 225, 500, 0, 0, 0, 0);
    const double dilute = model.NH3_CriticalEnhancementConductivity(nullptr, 50, 407, 0, 0, 0, 0);
    EXPECT_GT(near, far);
    EXPECT_GT(near, dilute);
    EXPECT_GT(far, 0);
    const transport_test::Transport t = evaluate(model, eos, 225, 406);
    EXPECT_TRUE(std::isfinite(t.lambda));
    EXPECT_GT(t.lambda, evaluate(model, eos, 225, 450).lambda);
}

}  // namespace

}  // namespace test_transport_forms
