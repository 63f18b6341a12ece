#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "TransportTesting.h"
#include "helmholtz/HelmholtzDatabase.h"

namespace test_transport_models {

using namespace Vedur::Helmholtz;
using namespace Vedur::Helmholtz::TransportProperties;
using transport_test::evaluate;

namespace {

// Which critical-enhancement record a model uses.
enum Enhancement { OWN, DEFAULTS, NONE };

struct Selection {
    const char* fluid;
    int eta, tcx;
    Enhancement enhancement;
};

constexpr int N0 = TRANSPORT_MODEL_NONE, V1 = TRANSPORT_MODEL_VS1, T1 = TRANSPORT_MODEL_TC1, EC = TRANSPORT_MODEL_ECS;

// The models of every fluid of the database, as the selection rules give
// them for the published data the database holds. Where a correlation was
// not available the next rule applies: DEUTERIUM, HYDROGENSULFIDE and R32
// have no conductivity correlation and R113 and R116 no viscosity
// correlation of their own (extended corresponding states instead);
// DEUTERIUM and ETHYLENE have no critical-enhancement record (defaults),
// R161 none although its ECS record names one; the refrigerant blends'
// correlations have no critical term, R23's and HELIUM's one the record cannot hold; ETHYLBENZENE takes its viscosity from corresponding states
// and has a conductivity correlation. WATER has its own formulations.
const Selection selections[] = {
    {"1-BUTENE", EC, EC, DEFAULTS},
    {"ACETONE", EC, EC, OWN},
    {"AMMONIA", V1, T1, NONE},
    {"ARGON", V1, T1, OWN},
    {"CARBONYLSULFIDE", N0, N0, NONE},
    {"CO2", V1, T1, OWN},
    {"CYCLOPENTANE", V1, T1, OWN},
    {"D4", EC, EC, OWN},
    {"D5", EC, EC, OWN},
    {"DEUTERIUM", EC, EC, DEFAULTS},
    {"DIMETHYLCARBONATE", EC, EC, OWN},
    {"DIMETHYLETHER", V1, EC, OWN},
    {"ETHANE", V1, T1, OWN},
    {"ETHANOL", V1, T1, OWN},
    {"ETHYLBENZENE", EC, T1, OWN},
    {"ETHYLENE", EC, EC, DEFAULTS},
    {"HEAVYWATER", V1, T1, OWN},
    {"HELIUM", V1, T1, NONE},
    {"HYDROGEN", V1, T1, OWN},
    {"HYDROGENSULFIDE", V1, EC, OWN},
    {"ISOBUTANE", V1, T1, OWN},
    {"ISOPENTANE", EC, T1, OWN},
    {"KRYPTON", EC, EC, DEFAULTS},
    {"M-XYLENE", V1, T1, OWN},
    {"MD4M", EC, EC, OWN},
    {"METHANE", V1, T1, OWN},
    {"METHYLLINOLEATE", EC, T1, OWN},
    {"METHYLOLEATE", EC, T1, OWN},
    {"METHYLPALMITATE", EC, T1, OWN},
    {"METHYLSTEARATE", EC, T1, OWN},
    {"MM", EC, EC, OWN},
    {"N-BUTANE", V1, T1, OWN},
    {"N-DODECANE", V1, T1, OWN},
    {"N-NONANE", V1, T1, OWN},
    {"NEON", EC, EC, DEFAULTS},
    {"NEOPENTANE", EC, EC, DEFAULTS},
    {"NITROGEN", V1, T1, OWN},
    {"NITROUSOXIDE", EC, EC, DEFAULTS},
    {"O-XYLENE", V1, T1, OWN},
    {"OXYGEN", V1, T1, OWN},
    {"P-XYLENE", V1, T1, OWN},
    {"PARAHYDROGEN", V1, T1, OWN},
    {"PROPANE", V1, T1, OWN},
    {"PROPYLENE", EC, EC, OWN},
    {"R113", EC, T1, OWN},
    {"R116", EC, EC, OWN},
    {"R12", EC, EC, DEFAULTS},
    {"R1233ZDE", EC, T1, OWN},
    {"R1234YF", EC, T1, OWN},
    {"R1234ZEE", EC, T1, OWN},
    {"R1234ZEZ", EC, EC, OWN},
    {"R124", EC, EC, OWN},
    {"R125", V1, T1, OWN},
    {"R1336MZZ", EC, EC, OWN},
    {"R134A", V1, T1, OWN},
    {"R141B", EC, EC, OWN},
    {"R142B", EC, EC, OWN},
    {"R143A", EC, EC, DEFAULTS},
    {"R161", EC, EC, NONE},
    {"R218", EC, EC, OWN},
    {"R227EA", EC, EC, OWN},
    {"R23", V1, T1, NONE},
    {"R245FA", EC, T1, OWN},
    {"R32", EC, EC, OWN},
    {"R365MFC", EC, EC, OWN},
    {"R404APPF", V1, T1, NONE},
    {"R407CPPF", V1, T1, NONE},
    {"R410APPF", V1, T1, NONE},
    {"R507APPF", V1, T1, NONE},
    {"RC318", EC, EC, OWN},
    {"SES36", N0, N0, NONE},
    {"SULFURHEXAFLUORIDE", V1, T1, OWN},
    {"TOLUENE", V1, T1, OWN},
    {"WATER", TRANSPORT_MODEL_VS0, TRANSPORT_MODEL_TC0, OWN},
    {"XENON", EC, EC, DEFAULTS},
};

TEST(TransportModelChoice, EveryFluidOfTheDatabase) {
    ASSERT_EQ(sizeof selections / sizeof selections[0], static_cast<size_t>(helmholtzDatabase_size));
    for (const Selection& s : selections) {
        SCOPED_TRACE(s.fluid);
        HelmholtzEquationOfState eos(s.fluid, "", false, 150, nullptr);
        ASSERT_TRUE(eos.valid());
        std::unique_ptr<BaseTransportProperties> model;
        if (std::strcmp(s.fluid, "WATER") == 0)
            model = std::make_unique<TransportPropertiesWater>(&eos);
        else
            model = std::make_unique<TransportPropertiesCData>(&eos, nullptr);
        EXPECT_EQ(model->etaModel, s.eta);
        EXPECT_EQ(model->tcxModel, s.tcx);
        const bool ecs = s.eta == EC || s.tcx == EC;
        EXPECT_EQ(model->referenceEquationOfState != nullptr, ecs);
        EXPECT_EQ(model->referenceTransportProperties != nullptr, ecs);
        if (ecs) {
            const char* reference = eos.coefficients.TransportProperties->ExtendedCorrespondingStates->mediumName;
            EXPECT_STREQ(model->referenceEquationOfState->coefficients.fluidName, reference);
            EXPECT_TRUE(model->hardCodedViscosity != nullptr);
        }
        // A conductivity record that names no critical term ("NUL") gives 0;
        // the dispatcher then adds the TK3 term of the record the fluid has.
        const bool named = s.tcx == T1 && std::string(s.fluid).find("PPF") == std::string::npos &&
                           std::strcmp(s.fluid, "R23") != 0 && std::strcmp(s.fluid, "HELIUM") != 0;
        EXPECT_EQ(model->criticalEnhancementModel, std::strcmp(s.fluid, "AMMONIA") == 0 ? CRITICAL_ENHANCEMENT_NH3
                                                   : named                              ? CRITICAL_ENHANCEMENT_TK3
                                                                                        : CRITICAL_ENHANCEMENT_NONE);
        const TK3_Coefficients* used = model->criticalEnhancementRecord();
        const TransportPropertiesCoefficients* records = eos.coefficients.TransportProperties;
        const TK3_Coefficients* own = records ? records->CriticalEnhancement : nullptr;
        switch (s.enhancement) {
            case OWN:
                if (!used || !own) {
                    ADD_FAILURE() << "no critical-enhancement record";
                    break;
                }
                EXPECT_NE(used, own);  // a copy: the shared fluid table stays untouched
                if (std::strcmp(s.fluid, "WATER") != 0) {
                    EXPECT_EQ(used->gam0, own->gam0);
                    EXPECT_EQ(used->crit_T_ref, own->crit_T_ref);
                }
                break;
            case DEFAULTS:
                if (!used) {
                    ADD_FAILURE() << "no default critical-enhancement record";
                    break;
                }
                EXPECT_EQ(own, nullptr);
                EXPECT_EQ(used->gam0, 0.0496);
                EXPECT_EQ(used->xi0, 1.94e-10);
                EXPECT_EQ(used->qdinvers, 5e-10);
                EXPECT_EQ(used->r0, 1.03);
                EXPECT_DOUBLE_EQ(used->crit_T_ref, 1.5 * eos.coefficients.SelectedEOS->ReducingParameterForTemperature);
                break;
            case NONE:
                EXPECT_EQ(used, nullptr);
                break;
        }
    }
}

}  // namespace

namespace {

// Viscosity and conductivity come from their own models: without a
// viscosity model the conductivity is still computed (without its critical
// term, which needs the viscosity), and without a conductivity model the
// viscosity is unchanged.
TEST(TransportModelChoice, EachPropertyFromItsOwnModel) {
    const double T = 300, d = 1250;  // liquid R125
    transport_test::EditedFluid full("R125"), noViscosity("R125"), noConductivity("R125");
    noViscosity.records.Viscosity = nullptr;
    noViscosity.records.ExtendedCorrespondingStates = nullptr;
    noConductivity.records.ThermalConductivity = nullptr;
    noConductivity.records.ExtendedCorrespondingStates = nullptr;
    TransportPropertiesCData a(&full.eos, nullptr), b(&noViscosity.eos, nullptr), c(&noConductivity.eos, nullptr);
    ASSERT_EQ(b.etaModel, TRANSPORT_MODEL_NONE);
    ASSERT_EQ(b.tcxModel, TRANSPORT_MODEL_TC1);
    ASSERT_EQ(c.tcxModel, TRANSPORT_MODEL_NONE);
    const transport_test::Transport ta = evaluate(a, full.eos, d, T), tb = evaluate(b, noViscosity.eos, d, T),
                                    tc = evaluate(c, noConductivity.eos, d, T);
    double cp0R = 0;
    full.eos.getState(d, T, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      &cp0R, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(tb.eta, TRANSPORT_NOT_AVAILABLE);
    EXPECT_DOUBLE_EQ(tb.lambda, b.TCX1_diluteGasContribution(d, T, cp0R) + b.TCX1_backgroundContribution(d, T, 0, 0));
    EXPECT_GT(tb.lambda, 0.05);
    EXPECT_EQ(tc.lambda, TRANSPORT_NOT_AVAILABLE);
    EXPECT_EQ(tc.eta, ta.eta);
    // Near the critical point the enhancement is what is missing.
    const double Tc = full.eos.coefficients.CriticalTemperatureCalc_SI, dc = full.eos.coefficients.CriticalDensityCalc_SI;
    EXPECT_GT(evaluate(a, full.eos, dc, Tc + 1).lambda, 1.2 * evaluate(b, noViscosity.eos, dc, Tc + 1).lambda);
}

// Every fluid of the database whose published data hold a viscosity or
// conductivity model gives a value for it, in gas and liquid; only
// CARBONYLSULFIDE and SES36 have neither. The values lie in the range of
// real fluids.
TEST(TransportModelChoice, EveryFluidWithAModelGivesValues) {
    for (int i = 0; i < helmholtzDatabase_size; ++i) {
        const char* name = helmholtzDatabase[i].fluidName;
        SCOPED_TRACE(name);
        HelmholtzEquationOfState eos(name, "", false, 150, nullptr);
        ASSERT_TRUE(eos.valid());
        std::unique_ptr<BaseTransportProperties> model;
        if (std::strcmp(name, "WATER") == 0)
            model = std::make_unique<TransportPropertiesWater>(&eos);
        else
            model = std::make_unique<TransportPropertiesCData>(&eos, nullptr);
        const bool none = std::strcmp(name, "CARBONYLSULFIDE") == 0 || std::strcmp(name, "SES36") == 0;
        const double Tc = eos.coefficients.CriticalTemperatureCalc_SI, dc = eos.coefficients.CriticalDensityCalc_SI;
        // supercritical gas, and liquid-like density at 0.8 Tc
        for (const auto& state : {std::array<double, 2>{1.3 * Tc, 0.05 * dc}, std::array<double, 2>{0.8 * Tc, 2.4 * dc}}) {
            const transport_test::Transport t = evaluate(*model, eos, state[1], state[0]);
            if (none) {
                EXPECT_EQ(t.eta, TRANSPORT_NOT_AVAILABLE);
                EXPECT_EQ(t.lambda, TRANSPORT_NOT_AVAILABLE);
                continue;
            }
            EXPECT_GT(t.eta, 1e-6) << state[0] << " K, " << state[1] << " kg/m3";
            EXPECT_LT(t.eta, 1e-1) << state[0] << " K, " << state[1] << " kg/m3";
            EXPECT_GT(t.lambda, 5e-3) << state[0] << " K, " << state[1] << " kg/m3";
            EXPECT_LT(t.lambda, 1.5) << state[0] << " K, " << state[1] << " kg/m3";
        }
    }
}

}  // namespace

}  // namespace test_transport_models
