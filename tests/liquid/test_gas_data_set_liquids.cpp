// Heat-atlas and XTR pure liquids: published check values of the two WATER
// rows, reference states against the published row constants and NASA
// entropy, a sweep of every liquid of both data sets against central
// differences and thermodynamic identities, which media are liquids, the
// information records, the exported name-based functions and the heat-atlas
// gas whose condensate is such a liquid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "LiquidTestSupport.h"
#include "ModelicaStandIn.h"
#include "base/InputCheck.h"
#include "framework/NameLists.h"
#include "gas/Gas_VDIWA.h"
#include "liquid/Liquid_VDIWA.h"
#include "liquid/Liquid_XTR.h"
#include "substances/VDIWA.h"
#include "substances/XTRData.h"
#include "support/MessageCapture.h"
#include "zelmo/gas_data.h"
#include "zelmo/liquid.h"
#include "zelmo/lists.h"

namespace test_gas_data_set_liquids {

using zelmo_test::liquidNames;
using zelmo_test::MessageCapture;
using zelmo_test::PureLiquidPtr;

namespace {

// Published values of the two WATER rows and of water in general.
constexpr double kVdiwaWaterRho293 = 1003.774;          // kg/m3 at 293.15 K
constexpr double kVdiwaWaterDhv373 = 2264604.90;        // J/kg at 373.15 K
constexpr double kXtrWaterDhv298 = 2441676.175;         // J/kg at 298.15 K, row constant
constexpr double kXtrWaterHf = -13419533.8512764;       // J/kg, row constant
constexpr double kNasaWaterS298 = 188.824;              // J/(mol K), NASA Glenn H2O at 298.15 K
constexpr double kNasaWaterM = 18.01528e-3;             // kg/mol of that row
constexpr double kXtrWaterDataMin = 274.1160579, kXtrWaterDataMax = 577.458494;  // row's block headers

// The rule of the issue, read from the tables by this test: a heat-atlas row
// is a liquid with liquid density and liquid heat capacity; an XTR row with
// its blocks and non-zero liquid density and heat-capacity blocks.
bool heatAtlasRowIsLiquid(int i) { return A_density_liq[i] != 0 && A_isobaricSpecificHeatCapacity_liq[i] != 0; }
bool xtrBlockFilled(int row, int block) {
    for (double c : SKS[row].block[block].c)
        if (c != 0) return true;
    return false;
}
bool xtrRowIsLiquid(int row) {
    return XTR_rowHasBlocks(row) && xtrBlockFilled(row, XTR_BLOCK_RHO_LIQ) && xtrBlockFilled(row, XTR_BLOCK_CP_LIQ);
}

// A pure liquid by library word and medium, as the liquid models build it.
PureLiquidPtr build(const char* library, const char* medium, const CallbackFunctions* callbacks = nullptr) {
    PureLiquidKind kind;
    if (!isValidPureLiquid(library, medium, &kind)) return PureLiquidPtr();
    return PureLiquidPtr(PureLiquidCalculation_Constructor(medium, "", &kind, callbacks));
}

template <class F>
double central(F f, double x, double d) {
    return (f(x + d) - f(x - d)) / (2 * d);
}

struct Medium {
    std::string library, name;
};

std::vector<Medium> allGasDataSetLiquids() {
    std::vector<Medium> media;
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i)
        if (heatAtlasRowIsLiquid(i)) media.push_back({"VDIWA2006", capitalVDIWAMediumNames[i]});
    for (int row = 0; row < XTR_NumberOfMediums; ++row)
        if (xtrRowIsLiquid(row)) media.push_back({"VOVODEZO", SKS[row].name});
    return media;
}

// Rows whose fitted liquid heat capacity turns negative inside the stated
// liquid range (a fault of the data set, not of these liquids): the
// temperature from which it does. OCTANOL's heat capacity was fitted up to
// 467 K, its liquid range reaches 652.5 K.
double heatCapacityFaultFrom(const Medium& m) { return m.name == "OCTANOL" ? 600.0 : 1e300; }

// Building the XTR liquids whose range ends below 298.15 K warns that they
// keep their zero point, and the heat-atlas liquids without viscosity or
// conductivity data say so; no other message may come.
void expectOnlyReferencePointWarnings(const MessageCapture& capture) {
    for (const std::string& text : capture.texts())
        EXPECT_TRUE(text.find("The reference point temperature of") != std::string::npos ||
                    text.find("XENON has no liquid viscosity data") != std::string::npos ||
                    text.find("NITROUS OXIDE has no liquid conductivity data") != std::string::npos)
            << text;
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

TEST(HeatAtlasLiquid, WaterCheckValues) {
    MessageCapture capture;
    const PureLiquidPtr water = build("VDIWA", "WATER");
    ASSERT_TRUE(water);
    EXPECT_EQ(water->index, 19);
    EXPECT_NEAR(water->rho(water.get(), 293.15), kVdiwaWaterRho293, 5e-4);
    EXPECT_NEAR(water->delta_hv(water.get(), 373.15), kVdiwaWaterDhv373, 0.01);
    // The stored offsets put the ideal gas the enthalpy of vaporization above
    // the liquid at the normal boiling point.
    EXPECT_NEAR(VDIWA_specificEnthalpy_gas_ideal(19, 373.15) - water->h(water.get(), 373.15), kVdiwaWaterDhv373, 0.01);
    // No reference state of its own.
    EXPECT_EQ(water->hOffset, 0);
    EXPECT_EQ(water->sOffset, 0);
    EXPECT_EQ(water->referenceState, 0);
    // beta uses the correlation's density only.
    EXPECT_EQ(water->beta(water.get(), 300, 1.0), water->beta(water.get(), 300, 5000.0));
    EXPECT_TRUE(capture.texts().empty());
}

TEST(XtrLiquid, WaterCheckValuesAndImplicitReferenceState) {
    MessageCapture capture;
    const PureLiquidPtr water = build("VOVODEZO", "WATER");
    ASSERT_TRUE(water);
    const double T = 298.15;
    EXPECT_NEAR(water->rho(water.get(), T), 996.723, 5e-4);
    EXPECT_NEAR(water->cp(water.get(), T), 4186.72, 5e-3);
    EXPECT_NEAR(water->lambda(water.get(), T), 0.6054, 5e-5);
    EXPECT_NEAR(water->eta(water.get(), T, 997), 8.953e-4, 5e-8);
    // Range: the liquid blocks' validity limits (header of the published
    // row), up to the highest temperature of their data.
    EXPECT_EQ(water->T_min, 64.7096);
    EXPECT_EQ(water->T_max, kXtrWaterDataMax);
    // Reference state 5 at construction: vapour zero at 298.15 K.
    EXPECT_EQ(water->referenceState, 5);
    EXPECT_NEAR(water->h(water.get(), T), -kXtrWaterDhv298, 1e-6);
    EXPECT_NEAR(water->s(water.get(), T), -kXtrWaterDhv298 / T, 1e-9);
    // beta from the density correlation alone.
    const double beta = water->beta(water.get(), 320, 1.0);
    EXPECT_EQ(beta, water->beta(water.get(), 320, 2000.0));
    EXPECT_NEAR(beta, -central([&](double x) { return water->rho(water.get(), x); }, 320, 1e-3) /
                          water->rho(water.get(), 320),
                1e-9);
    EXPECT_TRUE(capture.texts().empty());
}

TEST(XtrLiquid, FormationAndAbsoluteEntropyReferenceStates) {
    const double T = 298.15;
    const double s0 = kNasaWaterS298 / kNasaWaterM;  // J/(kg K)
    const double sTol = 0.001 / kNasaWaterM;         // the published value's last digit
    {
        const PureLiquidPtr water = build("VOVODEZO", "WATER");
        ASSERT_TRUE(water);
        MessageCapture capture;
        water->SetReferenceState(1, water.get(), nullptr);
        EXPECT_TRUE(capture.texts().empty());
        EXPECT_NEAR(water->h(water.get(), T), kXtrWaterHf - kXtrWaterDhv298, 1e-5);
        EXPECT_NEAR(water->s(water.get(), T), s0 - kXtrWaterDhv298 / T, sTol);
    }
    {
        const PureLiquidPtr water = build("VOVODEZO", "WATER");
        ASSERT_TRUE(water);
        const double h5 = water->h(water.get(), 350);
        water->SetReferenceState(6, water.get(), nullptr);
        EXPECT_NEAR(water->s(water.get(), T), s0 - kXtrWaterDhv298 / T, sTol);
        EXPECT_EQ(water->h(water.get(), 350), h5);  // state 6 keeps h
    }
    // The heat-atlas liquid reaches the same absolute entropy through NASA H2O.
    {
        const PureLiquidPtr water = build("VDIWA2006", "WATER");
        ASSERT_TRUE(water);
        water->SetReferenceState(6, water.get(), nullptr);
        EXPECT_NEAR(water->s(water.get(), T), s0 - water->delta_hv(water.get(), T) / T, sTol);
    }
    // A heat-atlas liquid whose species is not in the NASA table.
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i) {
        if (!heatAtlasRowIsLiquid(i) || NASA_mediumID(VDIWANASAMediumNames[i]) >= 0 ||
            A_enthalpyOfVaporization[i] == 0 || !(VDIWA_Tmin_liq[i] < 298 && VDIWA_Tmax_liq[i] > 299))
            continue;
        const PureLiquidPtr liquid = build("VDIWA", capitalVDIWAMediumNames[i]);
        ASSERT_TRUE(liquid);
        EXPECT_EQ(liquid->s0_ref(liquid.get(), T), -1e300);
        MessageCapture capture;
        const double before = liquid->sOffset;
        liquid->SetReferenceState(6, liquid.get(), nullptr);
        EXPECT_EQ(capture.count(std::string("The absolute specific entropy of ") + capitalVDIWAMediumNames[i] +
                                " is unknown.\n"),
                  1);
        EXPECT_EQ(liquid->sOffset, before);
        break;
    }
}

// Every liquid of both data sets over its whole range, in shuffled order on
// one record: finite positive density and heat capacity, h and s consistent
// with cp, and every derivative slot against central differences.
TEST(GasDataSetLiquids, SweepOfEveryLiquid) {
    const std::vector<Medium> media = allGasDataSetLiquids();
    ASSERT_FALSE(media.empty());
    std::mt19937 random(46);
    MessageCapture capture;
    for (const Medium& m : media) {
        SCOPED_TRACE(m.library + "." + m.name);
        const PureLiquidPtr l = build(m.library.c_str(), m.name.c_str());
        ASSERT_TRUE(l);
        PureLiquidCalculation* p = l.get();
        ASSERT_LT(p->T_min, p->T_max);
        const double span = p->T_max - p->T_min;
        std::vector<double> grid;
        // The ends exactly: the XTR densities refuse a temperature a rounding
        // step beyond their range.
        for (int k = 0; k <= 40; ++k) grid.push_back(k == 40 ? p->T_max : p->T_min + span * k / 40.0);
        std::shuffle(grid.begin(), grid.end(), random);
        for (double T : grid) {
            SCOPED_TRACE(T);
            const double rho = p->rho(p, T), cp = p->cp(p, T);
            ASSERT_TRUE(std::isfinite(rho) && rho > 0) << rho;
            ASSERT_TRUE(std::isfinite(cp));
            if (T < heatCapacityFaultFrom(m)) {
                ASSERT_GT(cp, 0);
            }
            ASSERT_TRUE(std::isfinite(p->h(p, T)));
            ASSERT_TRUE(std::isfinite(p->s(p, T)));
            // Central differences need both neighbours inside the range.
            const double d = 1e-3 * std::min(1.0, span / 100);
            if (T - d < p->T_min || T + d > p->T_max) continue;
            const auto at = [p](PureLiquidProperty_T f) { return [p, f](double x) { return f(p, x); }; };
            const double drho = p->drhodT(p, T);
            EXPECT_NEAR(central(at(p->h), T, d), cp, 1e-6 * std::fabs(cp));
            EXPECT_NEAR(central(at(p->s), T, d), cp / T, 1e-6 * std::fabs(cp) / T);
            EXPECT_NEAR(central(at(p->rho), T, d), drho, 1e-6 * std::fabs(drho) + 1e-9 * rho);
            EXPECT_NEAR(central(at(p->drhodT), T, d), p->d2rhodT2(p, T),
                        1e-5 * std::fabs(p->d2rhodT2(p, T)) + 1e-9 * rho);
            EXPECT_NEAR(central(at(p->cp), T, d), p->dcpdT(p, T), 1e-5 * std::fabs(p->dcpdT(p, T)) + 1e-9 * cp);
            EXPECT_NEAR(p->beta(p, T, rho), -drho / rho, 1e-12 * std::fabs(drho / rho) + 1e-15);
            // Transport: a value with its derivative, or -1 without data.
            const double lambda = p->lambda(p, T);
            if (lambda == -1) {
                EXPECT_EQ(p->dlambdadT(p, T), 0);
            } else {
                EXPECT_TRUE(std::isfinite(lambda));
                EXPECT_NEAR(central(at(p->lambda), T, d), p->dlambdadT(p, T),
                            1e-5 * std::fabs(p->dlambdadT(p, T)) + 1e-9 * std::fabs(lambda));
            }
            const double eta = p->eta(p, T, rho);
            if (eta == -1) {
                EXPECT_EQ(p->detadT(p, T, rho, drho, eta), 0);
            } else {
                EXPECT_TRUE(std::isfinite(eta));
                const auto etaOf = [p](double x) { return p->eta(p, x, p->rho(p, x)); };
                const double detadT = p->detadT(p, T, rho, drho, eta);
                EXPECT_NEAR(central(etaOf, T, d), detadT, 1e-5 * std::fabs(detadT) + 1e-9 * std::fabs(eta));
            }
        }
    }
    expectOnlyReferencePointWarnings(capture);
}

// Through the exported name-based functions: the temperature of the enthalpy
// of a temperature is that temperature, for every liquid over its range, the
// temperatures shuffled so that the shared default object never starts from
// its last state.
TEST(GasDataSetLiquids, TemperatureFromEnthalpyRoundTrips) {
    std::mt19937 random(4646);
    MessageCapture capture;
    for (const Medium& m : allGasDataSetLiquids()) {
        const std::string name = m.library + "." + m.name;
        SCOPED_TRACE(name);
        const PureLiquidPtr l = build(m.library.c_str(), m.name.c_str());
        ASSERT_TRUE(l);
        const double hi = std::min(l->T_max, heatCapacityFaultFrom(m));
        std::vector<double> grid;
        // Just inside the ends: at an end the inversion may land a rounding
        // step outside, which the liquid model reports.
        for (int k = 0; k <= 6; ++k) grid.push_back(l->T_min + (hi - l->T_min) * (1e-4 + (1 - 2e-4) * k / 6.0));
        std::shuffle(grid.begin(), grid.end(), random);
        for (double T : grid) {
            const double h = Vedur_LiquidFunctions_specificEnthalpy_Txi(T, nullptr, name.c_str(), 1);
            EXPECT_NEAR(Vedur_LiquidFunctions_temperature_hxi(h, nullptr, name.c_str(), 1), T, 1e-6 * T) << T;
        }
    }
    expectOnlyReferencePointWarnings(capture);
}

// Which media are liquids, by the tables' own data, under both heat-atlas
// words; the name list offers exactly those, and each listed name builds a
// liquid model.
TEST(GasDataSetLiquids, OnlyMediaWithDensityAndHeatCapacityAreLiquids) {
    const std::vector<std::string> names = liquidNames();
    int heatAtlasLiquids = 0, heatAtlasWithout = 0;
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i) {
        const char* name = capitalVDIWAMediumNames[i];
        const bool liquid = heatAtlasRowIsLiquid(i);
        heatAtlasLiquids += liquid;
        heatAtlasWithout += !liquid;
        for (const char* library : {"VDIWA", "VDIWA2006"}) {
            PureLiquidKind kind = {7, 7};
            EXPECT_EQ(isValidPureLiquid(library, name, &kind), liquid ? 1 : 0) << library << "." << name;
            EXPECT_EQ(kind.kind, liquid ? PURE_LIQUID_VDIWA : -1) << name;
        }
        EXPECT_EQ(contains(names, std::string("VDIWA2006.") + name), liquid) << name;
    }
    EXPECT_GT(heatAtlasLiquids, 0);
    EXPECT_GT(heatAtlasWithout, 0);  // NEON, HELIUM, HYDROGEN at least
    for (int row = 0; row < XTR_NumberOfMediums; ++row) {
        const bool liquid = xtrRowIsLiquid(row);
        PureLiquidKind kind = {7, 7};
        EXPECT_EQ(isValidPureLiquid("VOVODEZO", SKS[row].name, &kind), liquid ? 1 : 0) << SKS[row].name;
        EXPECT_EQ(kind.index, liquid ? row : -1);
        EXPECT_EQ(contains(names, std::string("VOVODEZO.") + SKS[row].name), liquid) << SKS[row].name;
    }
    EXPECT_TRUE(contains(names, "VOVODEZO.WATER"));
    EXPECT_TRUE(contains(names, "VDIWA2006.WATER"));
    EXPECT_FALSE(contains(names, "VDIWA2006.NEON"));
    for (const std::string& name : names) {
        if (name.rfind("VDIWA2006.", 0) != 0 && name.rfind("VOVODEZO.", 0) != 0) continue;
        EXPECT_EQ(Vedur_Liquid_isValid(name.c_str()), 1) << name;
    }
}

// The constructors check the index again: a kind with a bad row never reads
// outside the tables.
TEST(GasDataSetLiquids, BadRowsAreNotAvailable) {
    std::vector<PureLiquidKind> broken = {{PURE_LIQUID_VDIWA, -1},
                                          {PURE_LIQUID_VDIWA, numberOfVDIWAMediumNames},
                                          {PURE_LIQUID_VDIWA, 1 << 30},
                                          {PURE_LIQUID_XTR, -1},
                                          {PURE_LIQUID_XTR, XTR_NumberOfMediums},
                                          {PURE_LIQUID_XTR, -(1 << 30)}};
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i)
        if (!heatAtlasRowIsLiquid(i)) broken.push_back({PURE_LIQUID_VDIWA, i});
    for (int row = 0; row < XTR_NumberOfMediums; ++row)
        if (!xtrRowIsLiquid(row)) broken.push_back({PURE_LIQUID_XTR, row});
    for (const PureLiquidKind& kind : broken) {
        MessageCapture capture;
        EXPECT_EQ(PureLiquidCalculation_Constructor("X", "", &kind, nullptr), nullptr) << kind.index;
        const std::vector<zelmo_test::CapturedMessage> messages = capture.messages();
        ASSERT_EQ(messages.size(), 1u) << kind.index;
        EXPECT_EQ(messages[0].text,
                  "Vedur-Error(PureLiquidCalculation_Constructor): The pure liquid X is not available.\n");
    }
    EXPECT_EQ(Liq_VDIWA_Constructor(-1), nullptr);
    EXPECT_EQ(Liq_XTR_Constructor(XTR_NumberOfMediums, nullptr, nullptr, nullptr), nullptr);
}

// The implicit reference state of an XTR liquid: every liquid row whose range
// reaches 298.15 K (within 1 K) and that has an enthalpy of evaporation is at
// h = -dh_vap(298.15 K) from the row's constants; every other one (the
// cryogenic liquids) keeps zero offsets with one warning. A fixture of the
// WATER row with NITROGEN's range shows what the reference state itself
// reports when it is asked for out of range.
TEST(XtrLiquid, ImplicitReferenceStateOfEveryRow) {
    for (int row = 0; row < XTR_NumberOfMediums; ++row) {
        if (!xtrRowIsLiquid(row)) continue;
        SCOPED_TRACE(SKS[row].name);
        MessageCapture capture;
        const PureLiquidPtr l = build("VOVODEZO", SKS[row].name);
        ASSERT_TRUE(l);
        const bool reaches = l->T_min - 1 <= 298.15 && 298.15 <= l->T_max + 1;
        if (reaches && SKS[row].dh_vap_273 != 0) {
            EXPECT_TRUE(capture.texts().empty());
            EXPECT_NEAR(l->h(l.get(), 298.15), -SKS[row].dh_vap_298, 1e-6 * SKS[row].dh_vap_298);
        } else {
            // Once, as a warning, with the range in the text.
            const std::vector<zelmo_test::CapturedMessage> messages = capture.messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].level, 1);
            EXPECT_EQ(messages[0].kind, MODELICA_STANDIN_MESSAGE);
            char text[200];
            std::snprintf(text, sizeof text,
                          "Vedur-Warning: PLI_SetReferenceState: The reference point temperature of %s is not within "
                          "the range of validity [%f, %f]; the liquid keeps the zero point of its data.\n",
                          SKS[row].displayName, l->T_min, l->T_max);
            EXPECT_NE(messages[0].text.find(text), std::string::npos) << messages[0].text;
            EXPECT_EQ(l->hOffset, 0);
            EXPECT_EQ(l->sOffset, 0);
        }
    }
    // Through the exported functions: one warning for the model, none for
    // its later calls.
    {
        Vedur_freeAllMemory();
        MessageCapture capture;
        for (double T : {80.0, 90.0, 100.0})
            EXPECT_GT(Vedur_LiquidFunctions_density_Txi(T, nullptr, "VOVODEZO.NITROGEN", 1), 600);
        EXPECT_EQ(capture.count("The reference point temperature of Nitrogen is not within the range of validity"), 1);
        EXPECT_EQ(capture.texts().size(), 1u);
    }
    // Fixture: NITROGEN's range (T_max 126.19 K) on the WATER liquid.
    const PureLiquidPtr water = build("VOVODEZO", "WATER");
    ASSERT_TRUE(water);
    PureLiquidPtr fixture(createPureLiquid());
    ASSERT_TRUE(fixture);
    const double coefficientsBefore = fixture->coefficients[0];
    *fixture = *water;
    fixture->coefficients[0] = coefficientsBefore;
    fixture->hOffset = fixture->sOffset = 0;
    fixture->T_min = 63.151;
    fixture->T_max = 126.19;
    fixture->name = "Nitrogen";
    CallbackFunctions callbacks;
    resetCallbackFunctions(&callbacks);
    {
        MessageCapture capture;
        PLI_SetReferenceStateAtLevel(5, fixture.get(), &callbacks, 1);
        const std::vector<zelmo_test::CapturedMessage> messages = capture.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].level, 1);
        EXPECT_EQ(messages[0].kind, MODELICA_STANDIN_MESSAGE);
        EXPECT_NE(messages[0].text.find("The reference point temperature of Nitrogen is not within the range of "
                                        "validity [63.151000, 126.190000].\n"),
                  std::string::npos);
        EXPECT_EQ(fixture->hOffset, 0);
        EXPECT_EQ(fixture->sOffset, 0);
    }
    // A state the user gives still reports at level 2.
    {
        MessageCapture capture;
        fixture->SetReferenceState(5, fixture.get(), &callbacks);
        const std::vector<zelmo_test::CapturedMessage> messages = capture.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].level, 2);
        EXPECT_EQ(messages[0].kind, MODELICA_STANDIN_ERROR);
    }
}

// A heat-atlas liquid whose range ends at 0.8 Tc below a reference
// temperature takes the reference state all the same: its zero point is set
// on the row's correlations, which hold there (PROPANE: the liquid ends at
// 295.8 K, its correlations at 323.6 K).
TEST(GasDataSetLiquids, ReferenceStateBeyondTheNarrowedRange) {
    MessageCapture capture;
    const PureLiquidPtr propane = build("VDIWA2006", "PROPANE");
    ASSERT_TRUE(propane);
    EXPECT_LT(propane->T_max, 297.15);
    CallbackFunctions callbacks;
    resetCallbackFunctions(&callbacks);
    propane->SetReferenceState(4, propane.get(), &callbacks);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
    EXPECT_NEAR(propane->h(propane.get(), 298.15), 0, 1e-9);
    EXPECT_NEAR(propane->s(propane.get(), 298.15), 0, 1e-12);
    EXPECT_LT(propane->T_max, 297.15);  // the liquid's range stays
}

TEST(GasDataSetLiquids, InformationRecords) {
    {
        const PureLiquidPtr water = build("VDIWA2006", "WATER");
        ASSERT_TRUE(water);
        LiquidInfoStruct info;
        water->getInfoStruct(&info, water.get());
        EXPECT_STREQ(info.name, "WATER");
        EXPECT_STREQ(info.code, "");
        EXPECT_STREQ(info.description, "H2O");
        EXPECT_STREQ(info.note, "");
        EXPECT_NE(std::strstr(info.library, "heat-atlas"), nullptr);
        EXPECT_NE(std::strstr(info.reference, "2006"), nullptr);
        // The liquid's range, up to 0.8 Tc; the row's liquid range as data
        // range.
        EXPECT_EQ(info.T_min, 273.16);
        EXPECT_DOUBLE_EQ(info.T_max, 0.8 * 647.1);  // the row's critical temperature
        EXPECT_EQ(info.T_data_min, info.T_min);
        EXPECT_EQ(info.T_data_max, 617.156226);
        EXPECT_EQ(info.xi_min, 0.0);
        EXPECT_EQ(info.xi_max, 1.0);
    }
    {
        const PureLiquidPtr water = build("VOVODEZO", "WATER");
        ASSERT_TRUE(water);
        LiquidInfoStruct info;
        water->getInfoStruct(&info, water.get());
        EXPECT_STREQ(info.name, "WATER");
        EXPECT_STREQ(info.code, "");
        EXPECT_STREQ(info.library, "VedurXTR for properties with eXtended Temperature Range (XTR)");
        EXPECT_STREQ(info.reference, "unpublished");
        EXPECT_STREQ(info.description, "Water");
        const std::string note = info.note;
        EXPECT_NE(note.find("bubble-line"), std::string::npos);
        EXPECT_EQ(note.substr(note.size() - std::strlen(SKS[7].reference)), SKS[7].reference);
        EXPECT_EQ(info.T_min, 64.7096);
        EXPECT_EQ(info.T_max, kXtrWaterDataMax);
        EXPECT_EQ(info.T_data_min, kXtrWaterDataMin);
        EXPECT_EQ(info.T_data_max, kXtrWaterDataMax);
    }
    // Through the exported function, by name.
    LiquidInfoRecord record;
    ASSERT_NE(Vedur_getLiquidInformation_name(&record, "VDIWA.WATER"), nullptr);
    EXPECT_STREQ(record.name, "WATER");
    EXPECT_EQ(record.T_data_max, 617.156226);
    EXPECT_DOUBLE_EQ(record.T_max, 0.8 * 647.1);
}

// The exported name-based functions on both WATER liquids and on a mixture
// with a built-in liquid (ideal mixing of volumes on a mass basis).
TEST(GasDataSetLiquids, ExportedNameBasedFunctions) {
    MessageCapture capture;
    EXPECT_NEAR(Vedur_LiquidFunctions_density_Txi(293.15, nullptr, "VDIWA.WATER", 1), kVdiwaWaterRho293, 5e-4);
    EXPECT_NEAR(Vedur_LiquidFunctions_density_Txi(298.15, nullptr, "VOVODEZO.WATER", 1), 996.723, 5e-4);
    EXPECT_NEAR(Vedur_LiquidFunctions_specificEnthalpy_Txi(298.15, nullptr, "VOVODEZO.WATER", 1), -kXtrWaterDhv298,
                1e-3);
    // T from h inverts h(T).
    const double h = Vedur_LiquidFunctions_specificEnthalpy_Txi(330, nullptr, "VDIWA2006.WATER", 1);
    EXPECT_NEAR(Vedur_LiquidFunctions_temperature_hxi(h, nullptr, "VDIWA2006.WATER", 1), 330, 1e-8);

    const double T = 320;
    const double rhoWater = Vedur_LiquidFunctions_density_Txi(T, nullptr, "VDIWA.WATER", 1);
    const double rhoOil = Vedur_LiquidFunctions_density_Txi(T, nullptr, "VEDUR.ADDINOLXW15", 1);
    ASSERT_GT(rhoWater, 0);
    ASSERT_GT(rhoOil, 0);
    const double xi[] = {0.3};
    const double rhoMix = Vedur_LiquidFunctions_density_Txi(T, xi, "VDIWA.WATER|VEDUR.ADDINOLXW15", 2);
    EXPECT_NEAR(rhoMix, 1 / (0.3 / rhoWater + 0.7 / rhoOil), 1e-9 * rhoMix);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts().front();
}

// A heat-atlas liquid without viscosity or conductivity data: the slot gives
// -1 and the liquid model gives -1 for the Prandtl number.
TEST(HeatAtlasLiquid, MissingTransportGivesMinusOne) {
    int found = 0;
    for (int i = 0; i < numberOfVDIWAMediumNames && found < 2; ++i) {
        if (!heatAtlasRowIsLiquid(i) || (A_dynViscosity_liq[i] != 0 && A_thermalConductivity_liq[i] != 0)) continue;
        ++found;
        const std::string name = std::string("VDIWA2006.") + capitalVDIWAMediumNames[i];
        SCOPED_TRACE(name);
        const double T = 0.5 * (VDIWA_Tmin_liq[i] + VDIWA_Tmax_liq[i]);
        EXPECT_EQ(Vedur_LiquidFunctions_prandtlNumber_Txi(T, nullptr, name.c_str(), 1), -1);
        if (A_dynViscosity_liq[i] == 0)
            EXPECT_EQ(Vedur_LiquidFunctions_dynamicViscosity_Txi(T, nullptr, name.c_str(), 1), -1);
        else
            EXPECT_EQ(Vedur_LiquidFunctions_thermalConductivity_Txi(T, nullptr, name.c_str(), 1), -1);
    }
    if (found == 0) GTEST_SKIP() << "every heat-atlas liquid has transport data";
}

// The heat-atlas gas whose condensate is the heat-atlas liquid
// (USELIQUIDMODEL): the enthalpy of vaporization is the correlation's value
// at the melting point and elsewhere the difference of the gas and liquid
// enthalpies, so its slope is cp_gas - cp_liquid.
TEST(HeatAtlasLiquid, GasCondensateUsesTheLiquid) {
    MessageCapture capture;
    // The record is the library's own, used inside the exported functions'
    // brackets: its calls of the row functions are internal (no range warnings).
    Vedur::InternalCallScope internal;
    PureGasCalculation* gas = PGI_VDIWA_Constructor("WATER", "USELIQUIDMODEL", nullptr);
    ASSERT_NE(gas, nullptr);
    ASSERT_NE(gas->liquidModel, nullptr);
    const PureLiquidCalculation* liquid = gas->liquidModel;
    EXPECT_EQ(gas->condensationKind, PGI_CAN_CONDENSE);
    // The anchor, the melting point 273.15 K, lies 0.01 K below the liquid's
    // range, where the value is held: one step of the slope back from 273.16 K
    // gives the correlation's value.
    ASSERT_EQ(liquid->T_min, 273.16);
    const double slopeAtMin = gas->specificIsobaricHeatCapacity(gas, 273.155) - liquid->cp(liquid, 273.155);
    EXPECT_NEAR(gas->enthalpyOfVaporization(gas, 273.16) - 0.01 * slopeAtMin, VDIWA_enthalpyOfVaporization(19, 273.15),
                1e-3);
    EXPECT_EQ(gas->enthalpyOfVaporization(gas, 273.15), gas->enthalpyOfVaporization(gas, 273.16));
    for (double T : {290.0, 330.0, 373.15, 450.0}) {
        const double dhv = gas->enthalpyOfVaporization(gas, T);
        EXPECT_NEAR(dhv, gas->specificEnthalpy(gas, T) - liquid->h(liquid, T), 1e-6) << T;
        // Ideal gas over liquid stays near the correlation, within the real
        // gas's departure (2 % at 450 K).
        EXPECT_NEAR(dhv / VDIWA_enthalpyOfVaporization(19, T), 1, 0.03) << T;
        const double slope = central([&](double x) { return gas->enthalpyOfVaporization(gas, x); }, T, 1e-3);
        EXPECT_NEAR(gas->dEnthalpyOfVaporizationdT(gas, T), slope, 1e-6 * std::fabs(slope) + 1e-6) << T;
        EXPECT_NEAR(slope, gas->specificIsobaricHeatCapacity(gas, T) - liquid->cp(liquid, T), 1e-4) << T;
    }
    double p = 0, dp = 0, dh = 0, dhs = 0, ddh = 0, ddhs = 0;
    gas->condensationProperties_T(&p, &dp, &dh, &dhs, &ddh, &ddhs, 373.15, gas);
    EXPECT_NEAR(p, 101327.48, 0.01);
    EXPECT_EQ(dh, gas->enthalpyOfVaporization(gas, 373.15));
    EXPECT_EQ(dhs, dh);
    EXPECT_EQ(ddhs, ddh);
    // Outside the common range the slope is 0 and the value is held.
    EXPECT_EQ(gas->dEnthalpyOfVaporizationdT(gas, liquid->T_max + 10), 0);
    EXPECT_EQ(gas->enthalpyOfVaporization(gas, liquid->T_max + 10), gas->enthalpyOfVaporization(gas, liquid->T_max));
    // A reference state moves both records and leaves the enthalpy of
    // vaporization as it was: vapour at 273.15 K lies dh_vap above the liquid
    // at 0.
    const double dhv300 = gas->enthalpyOfVaporization(gas, 300);
    gas->SetReferenceState(2, gas, nullptr);
    EXPECT_NEAR(liquid->h(liquid, 273.15), 0, 1e-6);
    EXPECT_NEAR(gas->specificEnthalpy(gas, 273.15), gas->enthalpyOfVaporization(gas, 273.15), 1e-6);
    EXPECT_NEAR(gas->enthalpyOfVaporization(gas, 300), dhv300, 1e-6);
    PureGasCalculation_Release(gas);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts().front();

    // A substance without liquid data cannot have a liquid condensate.
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i) {
        if (heatAtlasRowIsLiquid(i) || A_isobaricSpecificHeatCapacity_gas[i] == 0) continue;
        MessageCapture refused;
        EXPECT_EQ(PGI_VDIWA_Constructor(capitalVDIWAMediumNames[i], "USELIQUIDMODEL", nullptr), nullptr);
        EXPECT_TRUE(refused.contains("USELIQUIDMODEL")) << capitalVDIWAMediumNames[i];
    }
}

}  // namespace test_gas_data_set_liquids
