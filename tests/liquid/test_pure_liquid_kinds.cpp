// Library words and medium names to pure-liquid kinds, construction by kind,
// and built-in rows that have no data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelicaStandIn.h"
#include "base/InputCheck.h"
#include "framework/MediumServices.h"
#include "framework/NameLists.h"
#include "liquid/LiquidTestSupport.h"
#include "liquid/PureLiquid.h"
#include "liquid/VedurLiquid.h"
#include "substances/VDIWAData.h"
#include "support/MessageCapture.h"
#include "zelmo/lists.h"

namespace test_pure_liquid_kinds {

using zelmo_test::liquidNames;

using zelmo_test::MessageCapture;

namespace {

// The first heat-atlas medium without liquid-density data, or "" when every
// medium of the table has some.
std::string heatAtlasMediumWithoutLiquid() {
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i)
        if (A_density_liq[i] == 0) return capitalVDIWAMediumNames[i];
    return "";
}

// A heat-atlas medium with liquid density and heat capacity data.
std::string heatAtlasMediumWithLiquid() {
    for (int i = 0; i < numberOfVDIWAMediumNames; ++i)
        if (A_density_liq[i] != 0 && A_isobaricSpecificHeatCapacity_liq[i] != 0) return capitalVDIWAMediumNames[i];
    return "";
}

// The first XTR row without liquid data ("" when all have some).
std::string xtrRowWithoutLiquid() {
    for (int row = 0; row < XTR_NumberOfMediums; ++row)
        if (!XTR_rowHasBlocks(row)) return XTR_mediumName(row);
    return "";
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    for (const std::string& item : list)
        if (item == name) return true;
    return false;
}

}  // namespace

TEST(PureLiquidKinds, LibraryAndMediumPairs) {
    const std::string vdiwaLiquid = heatAtlasMediumWithLiquid();
    ASSERT_FALSE(vdiwaLiquid.empty());
    const int vdiwaIndex = Gb_peldVDIWAMediumExists(vdiwaLiquid.c_str());
    struct Case {
        std::string library, medium;
        int valid, kind, index;
    };
    const std::vector<Case> cases = {
        {"VDIWA2006", vdiwaLiquid, 1, PURE_LIQUID_VDIWA, vdiwaIndex},
        {"VDIWA", vdiwaLiquid, 1, PURE_LIQUID_VDIWA, vdiwaIndex},
        {"VDIWA", "NO_SUCH_MEDIUM", 0, -1, -1},
        {"VOVODEZO", "WATER", 1, PURE_LIQUID_XTR, Gb_XTRExixts("WATER")},
        {"VOVODEZO", "ADDINOLXW15", 0, -1, -1},
        {"RERUDEDER", "ANY_FILE_NAME", 1, PURE_LIQUID_USER, -1},
        {"VEDUR", "ADDINOLXW15", 1, PURE_LIQUID_TABLE, 0},
        {"VEDUR", "NOVEC7500", 1, PURE_LIQUID_TABLE, 16},
        {"VEDUR", "SPA2", 1, PURE_LIQUID_TABLE, 15},
        {"VEDUR", "SIMPLEOIL", 1, PURE_LIQUID_SIMPLEOIL, -1},
        {"VEDUR", "addinolxw15", 0, -1, -1},
        {"VEDUR", "DOWTHERM_J", 0, -1, -1},
        {"IIR_SWF", "DOWTHERM_J", 1, PURE_LIQUID_IIR, 0},
        {"IIR_SWF", "D_LIMONENE", 1, PURE_LIQUID_IIR, 7},
        {"IIR_SWF", "3M_NOVEC_HFE7100", 1, PURE_LIQUID_IIR, 3},
        {"IIR_SWF", "ADDINOLXW15", 0, -1, -1},
        // Names shorter than two characters are in no table.
        {"VEDUR", "W", 0, -1, -1},
        {"VEDUR", "", 0, -1, -1},
        {"IIR_SWF", "D", 0, -1, -1},
        {"RERUDEDER", "", 1, PURE_LIQUID_USER, -1},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        PureLiquidKind kind = {77, 77};
        EXPECT_EQ(isValidPureLiquid(c.library.c_str(), c.medium.c_str(), &kind), c.valid)
            << c.library << "." << c.medium;
        EXPECT_EQ(kind.kind, c.kind) << c.library << "." << c.medium;
        EXPECT_EQ(kind.index, c.index) << c.library << "." << c.medium;
        EXPECT_TRUE(capture.texts().empty()) << c.library << "." << c.medium;
    }
}

TEST(PureLiquidKinds, XtrRowWithoutBlocksIsNoLiquid) {
    const std::string medium = xtrRowWithoutLiquid();
    if (medium.empty()) GTEST_SKIP() << "every XTR row has its blocks";
    MessageCapture capture;
    PureLiquidKind kind = {5, 5};
    EXPECT_EQ(isValidPureLiquid("VOVODEZO", medium.c_str(), &kind), 0);
    EXPECT_EQ(kind.kind, -1);
    EXPECT_EQ(kind.index, -1);
}

TEST(PureLiquidKinds, HeatAtlasMediumWithoutLiquidDensityIsNoLiquid) {
    const std::string medium = heatAtlasMediumWithoutLiquid();
    if (medium.empty()) GTEST_SKIP() << "every heat-atlas medium has liquid data";
    for (const char* library : {"VDIWA", "VDIWA2006"}) {
        // Quietly: the cubic solver asks for the liquid of each of its
        // components and does without it; a liquid model says why instead.
        MessageCapture capture;
        PureLiquidKind kind = {5, 5};
        EXPECT_EQ(isValidPureLiquid(library, medium.c_str(), &kind), 0) << library;
        EXPECT_EQ(kind.kind, -1);
        EXPECT_EQ(kind.index, -1);
        EXPECT_TRUE(capture.texts().empty());
        EXPECT_STREQ(pureLiquidMissingData(library, medium.c_str()), "liquid density and no liquid heat capacity");
    }
    EXPECT_EQ(pureLiquidMissingData("VOVODEZO", medium.c_str()), nullptr);
    EXPECT_EQ(pureLiquidMissingData("VDIWA", "WATER"), nullptr);
}

TEST(PureLiquidKinds, UnknownLibraryIsReported) {
    for (const char* library : {"NASA", "VEDURX", "vedur", ""}) {
        MessageCapture capture;
        PureLiquidKind kind = {5, 5};
        EXPECT_EQ(isValidPureLiquid(library, "ADDINOLXW15", &kind), 0);
        EXPECT_EQ(kind.kind, -1);
        EXPECT_EQ(capture.count(std::string("Vedur-Error(isValidPureLiquid): The library ") + library +
                               " is unknown.\n"),
                  1)
            << library;
    }
    // Null texts and a null kind record are refused quietly.
    MessageCapture capture;
    EXPECT_EQ(isValidPureLiquid(nullptr, "WATER", nullptr), 0);
    EXPECT_EQ(isValidPureLiquid("VEDUR", nullptr, nullptr), 0);
    EXPECT_EQ(isValidPureLiquid("VEDUR", "ADDINOLXW15", nullptr), 1);
    EXPECT_TRUE(capture.texts().empty());
}

// Whatever the test answered, the constructor either builds a liquid or
// reports that it is not available; it never builds one from an unset kind
// or from a row without data.
TEST(PureLiquidKinds, KindsWithoutLiquidAreNotAvailable) {
    struct Case {
        const char* library;
        const char* medium;
    };
    const std::string vdiwa = heatAtlasMediumWithoutLiquid(), xtr = xtrRowWithoutLiquid();
    std::vector<Case> cases = {
        {"VDIWA2006", vdiwa.c_str()}, {"VEDUR", "NO_SUCH_LIQUID"}, {"VEDUR", "NOVEC7500"},
        {"VEDUR", "SPA2"},            {"VEDUR", "OIL_15W40"},
    };
    if (!xtr.empty()) cases.push_back({"VOVODEZO", xtr.c_str()});
    for (const Case& c : cases) {
        MessageCapture capture;
        PureLiquidKind kind;
        isValidPureLiquid(c.library, c.medium, &kind);
        EXPECT_EQ(PureLiquidCalculation_Constructor(c.medium, "", &kind, nullptr), nullptr) << c.medium;
        const std::vector<zelmo_test::CapturedMessage> messages = capture.messages();
        ASSERT_EQ(messages.size(), 1u) << c.medium;
        EXPECT_EQ(messages[0].text, std::string("Vedur-Error(PureLiquidCalculation_Constructor): The pure liquid ") +
                                        c.medium + " is not available.\n");
        EXPECT_EQ(messages[0].kind, MODELICA_STANDIN_ERROR);
    }
    // Kinds the tests never give, rows outside the tables, no kind at all.
    const PureLiquidKind broken[] = {{20, -1}, {20, 17}, {23, 8}, {23, -3}, {0, 0}, {24, 0}};
    for (const PureLiquidKind& kind : broken) {
        MessageCapture capture;
        EXPECT_EQ(PureLiquidCalculation_Constructor("X", nullptr, &kind, nullptr), nullptr);
        EXPECT_TRUE(capture.contains("The pure liquid X is not available.\n"));
    }
    MessageCapture capture;
    EXPECT_EQ(PureLiquidCalculation_Constructor(nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(capture.contains("The pure liquid  is not available.\n"));
}

TEST(PureLiquidKinds, RowsWithoutDataAreFoundButNotListed) {
    const std::vector<std::string> names = liquidNames();
    int withData = 0;
    for (int row = 0; row < VedurLiquid_NumberOfMediums; ++row) {
        const std::string name = LD[row].name;
        EXPECT_EQ(Gb_VedurLiquidExists(name.c_str()), row) << name;
        EXPECT_EQ(VedurLiquid_hasData(row), LD[row].hasData ? 1 : 0);
        EXPECT_EQ(contains(names, "Vedur." + name), LD[row].hasData && name != "SPA2") << name;
        if (!LD[row].hasData) {
            MessageCapture capture;
            const PureLiquidKind kind = {PURE_LIQUID_TABLE, row};
            EXPECT_EQ(PureLiquidCalculation_Constructor(name.c_str(), "", &kind, nullptr), nullptr) << name;
            EXPECT_EQ(capture.count("The pure liquid " + name + " is not available.\n"), 1) << name;
        } else {
            ++withData;
        }
    }
    EXPECT_GE(withData, 1);  // ADDINOLXW15 at least
    EXPECT_TRUE(contains(names, "Vedur.ADDINOLXW15"));
    for (int row = 0; row < IIRSWF_NumberOfPureLiquids; ++row)
        EXPECT_TRUE(contains(names, std::string("IIR_SWF.") + IIRSWF_pureCoeffs[row].name));
    EXPECT_EQ(VedurLiquid_hasData(-1), 0);
    EXPECT_EQ(VedurLiquid_hasData(VedurLiquid_NumberOfMediums), 0);
}

// The tables keep the row names, order and forms the media are known by.
TEST(PureLiquidKinds, TableRowsNamesAndForms) {
    struct Form {
        const char* name;
        double T_min, T_max, T0;
        int Ncp, Nrho, model, Neta, Nlambda;
    };
    const Form ld[] = {
        {"ADDINOLXW15", 240, 600, 0, 6, 5, 1, 6, 5},      {"OIL_15W40", 150, 600, 0, 6, 5, 3, 6, 5},
        {"OIL_ARAL0W30", 200, 550, 0, 6, 5, 3, 6, 5},     {"SHC_XMP320", 200, 750, 0, 6, 5, 3, 6, 3},
        {"SHC_XMP320_B", 200, 750, 0, 4, 4, 3, 4, 3},     {"THERMINOL59", 200, 750, 0, 6, 5, 1, 6, 5},
        {"THERMINOL66", 260, 750, 0, 6, 5, 1, 6, 5},      {"THERMINOL72", 200, 750, 0, 6, 5, 1, 6, 5},
        {"THERMINOLD12", 150, 750, 0, 6, 5, 1, 6, 5},     {"TYFOCOR30", 230, 430, 0, 6, 5, 1, 6, 5},
        {"TYFOCOR45", 230, 430, 0, 6, 5, 1, 6, 5},        {"TYFOCORL33", 230, 430, 0, 6, 5, 1, 6, 5},
        {"WATER", 250, 550, 0, 5, 6, 2, 6, 6},            {"ZITRECM10", 250, 400, 0, 6, 5, 1, 6, 5},
        {"ZITRECM20", 240, 400, 0, 6, 5, 1, 6, 5},        {"SPA2", 220, 600, 273.15, 3, 3, 0, 2, 2},
        {"NOVEC7500", 203.15, 403.15, 273.15, 6, 6, 1, 4, 6},
    };
    ASSERT_EQ(VedurLiquid_NumberOfMediums, 17);
    for (int i = 0; i < 17; ++i) {
        const VedurLiquidRow& r = LD[i];
        EXPECT_STREQ(r.name, ld[i].name);
        // Rows fitted to data may have a narrower range (where the fit holds).
        if (r.hasData) {
            EXPECT_GE(r.T_min, ld[i].T_min) << r.name;
            EXPECT_LE(r.T_max, ld[i].T_max) << r.name;
        } else {
            EXPECT_EQ(r.T_min, ld[i].T_min) << r.name;
            EXPECT_EQ(r.T_max, ld[i].T_max) << r.name;
        }
        EXPECT_EQ(r.T0, ld[i].T0) << r.name;
        EXPECT_EQ(r.Ncp, ld[i].Ncp) << r.name;
        EXPECT_EQ(r.Nrho, ld[i].Nrho) << r.name;
        EXPECT_EQ(r.viscosityModel, ld[i].model) << r.name;
        EXPECT_EQ(r.Neta, ld[i].Neta) << r.name;
        EXPECT_EQ(r.Nlambda, ld[i].Nlambda) << r.name;
        EXPECT_EQ(r.dynamicViscosity, 0) << r.name;
        EXPECT_STREQ(r.code, "") << r.name;
    }
    const char* const iir[][2] = {{"DOWTHERM_J", "DEB"},       {"DYNALENE_MV", "HCB"},   {"GILOTHERM_D12", "HCM"},
                                  {"3M_NOVEC_HFE7100", "HFE"}, {"BAYSILONE_KT3", "PMS1"}, {"SYLTHERM_XLT", "PMS2"},
                                  {"MARLOTHERM_X", "SAB"},     {"D_LIMONENE", "TCO"}};
    ASSERT_EQ(IIRSWF_NumberOfPureLiquids, 8);
    for (int i = 0; i < 8; ++i) {
        const VedurLiquidRow& r = IIRSWF_pureCoeffs[i];
        EXPECT_STREQ(r.name, iir[i][0]);
        EXPECT_STREQ(r.code, iir[i][1]);
        EXPECT_EQ(r.hasData, 1);
        EXPECT_EQ(r.T_min, 193.15);
        EXPECT_EQ(r.T_max, 373.15);
        EXPECT_EQ(r.T_data_min, -1);
        EXPECT_EQ(r.T_data_max, -1);
        EXPECT_EQ(r.T0, 0);
        EXPECT_EQ(r.Ncp, 2);
        EXPECT_EQ(r.Nrho, 2);
        EXPECT_EQ(r.Neta, 3);
        EXPECT_EQ(r.Nlambda, 2);
        EXPECT_EQ(r.viscosityModel, 3);
        EXPECT_NE(r.dynamicViscosity, 0);
        EXPECT_EQ(r.hOffset, 0);
        EXPECT_EQ(r.sOffset, 0);
    }
}

// The liquid of a gas's condensate: a name that is no pure liquid gives none
// (only an unknown library is reported); the component options REFERENCESTATE= apply only when
// asked for, otherwise the liquid keeps its data set's reference state (5 for
// the XTR liquids: vapour zero at 298.15 K).
TEST(PureLiquidKinds, CondensateOfAGas) {
    MessageCapture capture;
    EXPECT_EQ(PureLiquid_condensate("VDIWA2006", "NO SUCH LIQUID", "", true, nullptr), nullptr);
    EXPECT_EQ(PureLiquid_condensate("VDIWA2006", heatAtlasMediumWithoutLiquid().c_str(), "", true, nullptr), nullptr);
    EXPECT_EQ(PureLiquid_condensate("NO SUCH LIBRARY", "WATER", "", false, nullptr), nullptr);
    EXPECT_EQ(capture.count("The library NO SUCH LIBRARY is unknown."), 1);
    capture.clear();

    // The records are the library's own, used inside the exported functions'
    // brackets: their calls of the row functions are internal (no range
    // warnings at 273.15 K, 0.01 K below water's liquid data).
    Vedur::InternalCallScope internal;
    struct Case {
        const char* library;
        bool componentOptions;
        int state;  // reference state of the liquid built with REFERENCESTATE=2
    };
    for (const Case& c : {Case{"VOVODEZO", false, 5}, Case{"VOVODEZO", true, 2}, Case{"VDIWA2006", false, 0},
                          Case{"VDIWA2006", true, 2}}) {
        PureLiquidCalculation* l = PureLiquid_condensate(c.library, "WATER", "REFERENCESTATE=2", c.componentOptions,
                                                         nullptr);
        ASSERT_NE(l, nullptr) << c.library;
        EXPECT_EQ(l->referenceState, c.state) << c.library << c.componentOptions;
        if (c.state == 2) {
            EXPECT_NEAR(l->h(l, 273.15), 0, 1e-6) << c.library;
            EXPECT_NEAR(l->s(l, 273.15), 0, 1e-9) << c.library;
        } else if (c.state == 5) {
            EXPECT_NEAR(l->h(l, 298.15), -l->delta_hv(l, 298.15), 1e-6);
        }
        PureLiquidCalculation_Release(l);
    }
    EXPECT_TRUE(capture.texts().empty());
}

}  // namespace test_pure_liquid_kinds
