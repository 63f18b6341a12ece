#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TransportTesting.h"
#include "helmholtz/HelmholtzDatabase.h"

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
// METHANE and R161 none although their ECS record names one; D4, D5 and
// MD4M take N-DODECANE as reference fluid. WATER has its own formulations.
const Selection selections[] = {
    {"1-BUTENE", EC, EC, DEFAULTS},
    {"ACETONE", EC, EC, OWN},
    {"AMMONIA", V1, T1, NONE},
    {"ARGON", V1, T1, OWN},
    {"CARBONYLSULFIDE", N0, N0, NONE},
    {"CO2", V1, T1, OWN},
    {"CYCLOPENTANE", EC, EC, OWN},
    {"D4", EC, EC, OWN},
    {"D5", EC, EC, OWN},
    {"DEUTERIUM", EC, EC, DEFAULTS},
    {"DIMETHYLCARBONATE", EC, EC, OWN},
    {"DIMETHYLETHER", V1, EC, OWN},
    {"ETHANE", EC, T1, OWN},
    {"ETHANOL", V1, T1, OWN},
    {"ETHYLBENZENE", N0, N0, NONE},
    {"ETHYLENE", EC, EC, DEFAULTS},
    {"HEAVYWATER", EC, EC, DEFAULTS},
    {"HELIUM", EC, EC, DEFAULTS},
    {"HYDROGEN", EC, T1, OWN},
    {"HYDROGENSULFIDE", EC, EC, OWN},
    {"ISOBUTANE", V1, T1, OWN},
    {"ISOPENTANE", EC, T1, OWN},
    {"KRYPTON", EC, EC, DEFAULTS},
    {"M-XYLENE", EC, EC, DEFAULTS},
    {"MD4M", EC, EC, OWN},
    {"METHANE", EC, EC, NONE},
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
    {"O-XYLENE", N0, N0, NONE},
    {"OXYGEN", V1, T1, OWN},
    {"P-XYLENE", N0, N0, NONE},
    {"PARAHYDROGEN", EC, T1, OWN},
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
    {"R125", N0, T1, OWN},
    {"R1336MZZ", N0, N0, NONE},
    {"R134A", V1, T1, OWN},
    {"R141B", EC, EC, OWN},
    {"R142B", N0, N0, NONE},
    {"R143A", EC, EC, DEFAULTS},
    {"R161", EC, EC, NONE},
    {"R218", N0, N0, NONE},
    {"R227EA", EC, EC, OWN},
    {"R23", EC, EC, DEFAULTS},
    {"R245FA", EC, T1, OWN},
    {"R32", EC, EC, OWN},
    {"R365MFC", EC, EC, OWN},
    {"R404APPF", N0, N0, NONE},
    {"R407CPPF", N0, N0, NONE},
    {"R410APPF", N0, N0, NONE},
    {"R507APPF", N0, N0, NONE},
    {"RC318", N0, N0, NONE},
    {"SES36", N0, N0, NONE},
    {"SULFURHEXAFLUORIDE", EC, T1, OWN},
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
        EXPECT_EQ(model->criticalEnhancementModel, std::strcmp(s.fluid, "AMMONIA") == 0 ? CRITICAL_ENHANCEMENT_NH3
                                                   : s.tcx == T1                        ? CRITICAL_ENHANCEMENT_TK3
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
