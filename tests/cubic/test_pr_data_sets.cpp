// The cubic solver from the heat-atlas gas data through the registry: the
// fixed corrections, the options of the first component, the default
// composition, the component limit, the data-complete flag and one-phase
// states against the gas model's own ideal gas at low pressure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cubic/PRSolver.h"
#include "framework/Globals.h"
#include "framework/MediumServices.h"
#include "framework/NameLists.h"
#include "support/MessageCapture.h"
#include "zelmo/vle.h"
#include "zelmo/vle_functions.h"

namespace test_pr_data_sets {

using namespace Vedur;
using zelmo_test::MessageCapture;

namespace {

struct Object {
    void* o;
    explicit Object(const std::string& name, const double* xi = nullptr, int nc = 1)
        : o(Vedur_VLEFluid_createExternalObject(name.c_str(), 1, xi, nc, "cubic")) {}
    ~Object() { Vedur_VLEFluid_destroyExternalObject(o); }
    PRSolver* solver() const {
        return o ? dynamic_cast<PRSolver*>(static_cast<RefrigerantProperties*>(o)->vleFluidSolver()) : nullptr;
    }
};

TEST(CubicDataSets, HeatAtlasComponentsWithTheirCorrections) {
    Gb_initialize();
    struct Case {
        const char* name;
        double omega;
    } cases[] = {{"VDIWA.NITROGEN", 0.0372}, {"VDIWA.OXYGEN", 0.0222}, {"VDIWA.ARGON", -0.00219},
                 {"VDIWA2006.CARBON DIOXIDE", 0.22394}};
    for (const Case& c : cases) {
        Object m(c.name);
        PRSolver* s = m.solver();
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->omega[0], c.omega) << c.name;
        EXPECT_EQ(s->eosType, EOS_PR);
        // The critical point of the pure component is the data set's.
        EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, m.o), s->componentData[0].Tc, 1e-9);
    }
}

// VOVODEZO nitrogen takes the fixed acentric factor like the heat atlas;
// VOVODEZO carbon dioxide has neither a heat-atlas row nor a NASA species
// name and keeps the gas data (critical pressure 7377298.373 Pa, triple
// point 216.59 K, not the corrections 7377300 Pa and 216.592 K).
TEST(CubicDataSets, VovodezoComponents) {
    Gb_initialize();
    {
        Object m("VOVODEZO.NITROGEN");
        ASSERT_NE(m.solver(), nullptr);
        EXPECT_EQ(m.solver()->omega[0], 0.0372);
    }
    Object m("VOVODEZO.CARBON_DIOXIDE");
    PRSolver* s = m.solver();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pc_c[0], 7377298.373);
    EXPECT_EQ(s->TT[0], std::max(216.59, s->TMin));
    EXPECT_EQ(s->componentId[0], -1);
}

TEST(CubicDataSets, OptionsOfTheFirstComponentOnly) {
    Gb_initialize();
    {
        Object m("VDIWA.NITROGEN(EOS=SRK)");
        ASSERT_NE(m.solver(), nullptr);
        EXPECT_EQ(m.solver()->eosType, EOS_SRK);
    }
    {
        Object m("VDIWA.NITROGEN(EOS=XYZ)");
        ASSERT_NE(m.solver(), nullptr);
        EXPECT_EQ(m.solver()->eosType, EOS_PR);
    }
    const double xi[1] = {0.3};
    Object m("VDIWA.NITROGEN|VDIWA.OXYGEN(EOS=SRK)", xi, 2);
    PRSolver* s = m.solver();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->eosType, EOS_PR);
    ASSERT_EQ(s->xiDefault.size(), 2u);
    EXPECT_DOUBLE_EQ(s->xiDefault[0], 0.3);
    EXPECT_DOUBLE_EQ(s->xiDefault[1], 0.7);
    const RefrigerantProperties* d = s->defaultProperties;
    EXPECT_NEAR(d->T_cct, 0.3 * s->Tc_c[0] + 0.7 * s->Tc_c[1], 1e-9);
    // No tables: all six outer bounds -1.
    double b[6];
    s->getOuterBounds(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    for (double v : b) EXPECT_EQ(v, -1);
}

TEST(CubicDataSets, CarbonDioxideNitrogenInteractionInBothOrders) {
    Gb_initialize();
    const double xi[1] = {0.5};
    for (const char* name : {"VDIWA.CARBON DIOXIDE|VDIWA.NITROGEN", "VDIWA.NITROGEN|VDIWA.CARBON DIOXIDE"}) {
        Object m(name, xi, 2);
        ASSERT_NE(m.solver(), nullptr) << name;
        Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, 300, xi, m.o);
        const PRProperties* r = static_cast<PRProperties*>(static_cast<RefrigerantProperties*>(m.o));
        EXPECT_DOUBLE_EQ(r->cache.kij[0][1], -0.012) << name;
        EXPECT_DOUBLE_EQ(r->cache.kij[1][0], -0.012) << name;
    }
}

// A pure fluid made with default options says nothing: its reference state
// falls back from the ice point to the normal boiling point (or 298.15 K)
// quietly, and its liquid model, kept for the liquid's density and transport
// only, takes no reference state of its own (the XTR liquid's default one
// reports a row whose range ends below 298.15 K, as nitrogen's does at
// 126.192 K). Every XTR medium and the heat atlas's light gases; each answers
// at 300 K, 1e5 Pa.
TEST(CubicDataSets, DefaultPureFluidsAreMadeWithoutAMessage) {
    Gb_initialize();
    std::vector<std::string> names;
    for (int row = 0; row < XTR_NumberOfMediums; ++row)
        if (Gb_XTRExixts(XTR_mediumName(row)) == row) names.push_back(std::string("VOVODEZO.") + XTR_mediumName(row));
    ASSERT_GE(names.size(), 10u);
    for (const char* atlas : {"NITROGEN", "ARGON", "METHANE", "OXYGEN", "HYDROGEN", "HELIUM", "NEON", "ETHANE",
                              "CARBON DIOXIDE"})
        if (Gb_peldVDIWAMediumExists(atlas) >= 0) names.push_back(std::string("VDIWA2006.") + atlas);
    ASSERT_GE(names.size(), 16u);
    for (const std::string& name : names) {
        {
            MessageCapture capture;
            Object m(name);
            ASSERT_NE(m.solver(), nullptr) << name;
            EXPECT_GT(Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, 300, nullptr, m.o), 0.0) << name;
            EXPECT_TRUE(capture.texts().empty()) << name << ": " << capture.texts().front();
        }
        MessageCapture capture;
        EXPECT_GT(Vedur_VLEFluidFunctions_density_pTxi(1e5, 300, nullptr, name.c_str(), 1), 0.0) << name;
        EXPECT_TRUE(capture.texts().empty()) << name << " by name: " << capture.texts().front();
    }
    // Asked for explicitly, a reference point the fluid cannot reach is said
    // once, by the cubic solver (not again by its liquid model).
    MessageCapture capture;
    Object m("VOVODEZO.NITROGEN(REF=IIR)");
    ASSERT_NE(m.solver(), nullptr);
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_TRUE(capture.contains("cannot be reached for this medium")) << capture.texts().front();
}

TEST(CubicDataSets, ElevenComponentsAreRefused) {
    Gb_initialize();
    std::string name = "VDIWA.NITROGEN";
    for (int i = 1; i < 11; ++i) name += "|VDIWA.NITROGEN";
    double xi[10];
    for (double& v : xi) v = 1.0 / 11;
    MessageCapture capture;
    EXPECT_EQ(Vedur_VLEFluid_createExternalObject(name.c_str(), 1, xi, 11, "eleven"), nullptr);
    EXPECT_EQ(capture.count("at most 10 components"), 1);
}

// At low pressure the state approaches the gas model's ideal gas, shifted by
// the solver's offsets: h(p, T2) - h(p, T1) equals the gas model's.
TEST(CubicDataSets, DiluteGasFollowsTheGasModel) {
    Gb_initialize();
    Object m("VDIWA.NITROGEN(REF=NONE)");
    PRSolver* s = m.solver();
    ASSERT_NE(s, nullptr);
    const CubicComponentData& c = s->componentData[0];
    for (double T : {200.0, 300.0, 500.0}) {
        const double h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(10, T, nullptr, m.o);
        const double ideal = c.idealGas.h(c.idealGas.model, T) - c.idealGas.h(c.idealGas.model, 273.15);
        EXPECT_NEAR(h, ideal, 2) << T;  // departure at 10 Pa below 2 J/kg
        const double d = Vedur_VLEFluidObjectFunctions_density_pTxi(1e3, T, nullptr, m.o);
        EXPECT_NEAR(d, 1e3 * c.M / (8.314 * T), 1e-4 * d);
    }
    EXPECT_NEAR(Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(10, 273.15, nullptr, m.o), 0, 1);
}

}  // namespace

}  // namespace test_pr_data_sets
