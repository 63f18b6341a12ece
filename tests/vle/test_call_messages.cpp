// One message per call of an exported function: it names the function the
// caller called and, for a call on an object, that object's instance (a
// name-based call names none); a refusal names the inputs; no text carries
// the library's internal names. Rows of calls that sent several texts, named
// the wrong instance or an internal function, or said nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/InputCheck.h"
#include "framework/Globals.h"
#include "libzelmo.h"
#include "support/DataFolders.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_call_messages {

using zelmo_test::MessageCapture;

namespace {

// Fragments that are the library's own names, never a caller's words.
const char* const kInternalNames[] = {"::",        "CBrent",          "CBroyden",      "computeState",
                                      "setVLE_",   "VEDUR.VEDUR.",    "VDIWA2006.VDIWA2006.", "VedurXTR",
                                      "Vedur-Error(, ", "(nc must be 1 or 1)", "Root must be bracketed"};

std::string internalNameIn(const std::string& text) {
    for (const char* name : kInternalNames)
        if (text.find(name) != std::string::npos) return name;
    return std::string();
}

// The data folder of the source tree (the water-ammonia table), restored
// afterwards.
struct SourceData : zelmo_test::DataFolders {
    SourceData() : DataFolders({zelmo_test::sourceDataFolder()}) {}
};

struct CallMessages : ::testing::Test {
    void SetUp() override { Vedur::forgetRangeWarnings(); }
    // The one text of the last calls, or a failure naming all of them.
    std::string only() {
        const std::vector<std::string> texts = capture.texts();
        capture.clear();
        EXPECT_EQ(texts.size(), 1u) << joined(texts);
        for (const std::string& t : texts) EXPECT_EQ(internalNameIn(t), "") << t;
        return texts.empty() ? std::string() : texts.front();
    }
    static std::string joined(const std::vector<std::string>& texts) {
        std::string all;
        for (const std::string& t : texts) all += "[" + t + "] ";
        return all;
    }
    MessageCapture capture;
};

bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// A name-based call's range warning names the function and no instance,
// even after an object of the medium was made with one.
TEST_F(CallMessages, NameBasedWarningNamesNoInstance) {
    void* object = Vedur_VLEFluid_createExternalObject("R134A", 7, nullptr, 1, "plant.evaporator.fluid");
    capture.clear();
    EXPECT_GT(Vedur_VLEFluidFunctions_density_pTxi(1e5, 1000, nullptr, "R134A", 1), 0);
    const std::string text = only();
    EXPECT_TRUE(startsWith(text, "Vedur-Warning: Vedur_VLEFluidFunctions_density_pTxi: T = 1000 is above")) << text;
    EXPECT_FALSE(has(text, "plant.evaporator.fluid")) << text;
    // The object's own warning names it.
    EXPECT_GT(Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, 2000, nullptr, object), 0);
    EXPECT_TRUE(startsWith(only(), "Vedur-Warning: Vedur_VLEFluidObjectFunctions_density_pTxi "
                                   "(plant.evaporator.fluid, mediumPointerID="));
    Vedur_VLEFluid_destroyExternalObject(object);
}

// An object made with an empty instance name shows it as "".
TEST_F(CallMessages, EmptyInstanceNamePrintsAsSuch) {
    void* object = Vedur_VLEFluid_createExternalObject("R134A", 7, nullptr, 1, "");
    capture.clear();
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_density_pTxi(-1, 300, nullptr, object), -1);
    EXPECT_TRUE(startsWith(only(), "Vedur-Error(\"\", Vedur_VLEFluidObjectFunctions_density_pTxi, mediumPointerID="));
    Vedur_VLEFluid_destroyExternalObject(object);
}

// A refusal from inside the computation is one message that names the
// exported function and the inputs, and the same one when the refused
// state is asked again (by another member or by name).
TEST_F(CallMessages, WaterAmmoniaBubblePressureNamesItsInputsOnce) {
    SourceData data;
    const double xi[] = {0.5};
    EXPECT_EQ(Vedur_VLEFluidFunctions_bubblePressure_Txi(250, xi, "VEDUR.WATER|VEDUR.AMMONIA", 2), -1);
    const std::string first = only();
    EXPECT_TRUE(startsWith(first, "Vedur-Error(Vedur_VLEFluidFunctions_bubblePressure_Txi): ")) << first;
    EXPECT_TRUE(has(first, "T = 250, xi = {0.5}")) << first;
    EXPECT_EQ(Vedur_VLEFluidFunctions_bubblePressure_Txi(250, xi, "VEDUR.WATER|VEDUR.AMMONIA", 2), -1);
    EXPECT_EQ(only(), first);
}

// A function a medium cannot answer says so at every call: a binary block on
// a pure fluid, and the surface tension of a cubic medium (the cubic model
// carries none), whose name appears once.
TEST_F(CallMessages, UnansweredCallsSaySoEachTime) {
    void* pure = Vedur_VLEFluid_createExternalObject("R134A", 7, nullptr, 1, "pure");
    double o[12];
    for (int call = 0; call < 2; ++call) {
        capture.clear();
        Vedur_VLEFluid_saturationProperties_pT(1e5, 300, pure, o, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6, o + 7,
                                               o + 8, o + 9, o + 10, o + 11);
        EXPECT_EQ(o[0], -1);
        EXPECT_TRUE(has(only(), "needs a mixture of two components; the medium VEDUR.R134A has 1"));
    }
    Vedur_VLEFluid_destroyExternalObject(pure);
    void* cubic = Vedur_VLEFluid_createExternalObject("VDIWA2006.NITROGEN", 7, nullptr, 1, "n2");
    for (double T : {70.0, 100.0}) {
        capture.clear();
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(1e5, T, nullptr, cubic), -1);
        const std::string text = only();
        EXPECT_TRUE(has(text, "The medium VDIWA2006.NITROGEN gives no value")) << text;
        EXPECT_TRUE(has(text, "T = " + std::to_string(static_cast<int>(T)))) << text;
    }
    Vedur_VLEFluid_destroyExternalObject(cubic);
}

// After a refused cubic (p, h) state the other members at the same inputs
// give its reason, with the medium named once.
TEST_F(CallMessages, RefusedStateKeepsItsReasonForOtherMembers) {
    const double xi[] = {0.5449};
    void* cubic =
        Vedur_VLEFluid_createExternalObject("VDIWA2006.NITROGEN(EOS=SRK)|VDIWA2006.ETHANE", 7, xi, 2, "cubic");
    capture.clear();
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_temperature_phxi(1e5, -1e7, xi, cubic), -1);
    const std::string reason = only();
    const std::string body = reason.substr(reason.find("): ") + 3);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_density_phxi(1e5, -1e7, xi, cubic), -1);
    EXPECT_EQ(Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(1e5, -1e7, xi, cubic), -1);
    for (const std::string& text : capture.texts()) {
        EXPECT_EQ(text.substr(text.find("): ") + 3), body) << text;
        EXPECT_FALSE(has(text, "cannot provide")) << text;
    }
    EXPECT_EQ(capture.texts().size(), 2u);
    Vedur_VLEFluid_destroyExternalObject(cubic);
}

// Gas rows: a refused exhaust gas is one message; the component count of a
// pure gas reads as such.
TEST_F(CallMessages, GasRefusalsAreOneSentence) {
    int nc = -1;
    EXPECT_EQ(Vedur_Gas_isValid("VOVODEZO.EXHAUSTGAS(LAMBDA=0.5)", 0, &nc), 0);
    EXPECT_TRUE(has(only(), "LAMBDA=0.5 is refused"));
    const double xi[] = {0.5};
    EXPECT_EQ(Vedur_GasFunctions_density_pTxi(1e5, 300, xi, "NASA.N2", 2, 0), -1);
    EXPECT_TRUE(has(only(), "it has 1 component (nc must be 1)"));
}

// Warnings of liquids and moist air name the exported function (and the
// object), not the library's own.
TEST_F(CallMessages, LiquidAndMoistAirWarningsNameTheExportedFunction) {
    void* liquid = Vedur_Liquid_createExternalObject("ADDINOLXW15", 0, nullptr, 1, "oil loop");
    capture.clear();
    EXPECT_GT(Vedur_LiquidObjectFunctions_density_Txi(700, nullptr, liquid), 0);
    EXPECT_TRUE(startsWith(only(), "Vedur-Warning: Vedur_LiquidObjectFunctions_density_Txi (oil loop, mediumPointerID="));
    Vedur_Liquid_destroyExternalObject(liquid);
    EXPECT_GT(Vedur_LiquidFunctions_density_Txi(700, nullptr, "ADDINOLXW15", 1), 0);
    EXPECT_TRUE(startsWith(only(), "Vedur-Warning: Vedur_LiquidFunctions_density_Txi: T = 700 is above"));
    const double xi[] = {0.01};
    // The entropy of 4000 K: above the series' 3000 K, within the stable
    // extrapolation of the gas.
    void* air = Vedur_Gas_createExternalObject("VDI4670.MOISTAIR", 0, xi, 2, 1, "air");
    const double sHigh = Vedur_GasObjectFunctions_specificEntropy_pTxi(1e5, 4000, xi, air);
    Vedur_Gas_destroyExternalObject(air);
    capture.clear();
    EXPECT_NEAR(Vedur_GasFunctions_temperature_psxi(1e5, sHigh, xi, "VDI4670.MOISTAIR", 2, 1), 4000, 1e-6);
    const std::string text = only();
    EXPECT_TRUE(startsWith(text, "Vedur-Warning: Vedur_GasFunctions_temperature_psxi: s = ")) << text;
    EXPECT_TRUE(has(text, "is above")) << text;
}

// A data-set function beyond its row's range whose result is not a number:
// one refusal that carries the range.
TEST_F(CallMessages, DataSetRefusalCarriesTheRange) {
    EXPECT_EQ(NASA_specificEnthalpy(NASA_mediumID("N2"), 1e300), -1e300);
    const std::string text = only();
    EXPECT_TRUE(startsWith(text, "Vedur-Error(NASA_specificEnthalpy): The result")) << text;
    EXPECT_TRUE(has(text, "is above the range")) << text;
}

// An option a pure fluid takes, given to a component of a mixture, is named
// as not supported there.
TEST_F(CallMessages, MixtureComponentOptionIsUnsupportedThere) {
    SourceData data;
    const double xi[] = {0.5};
    void* object = Vedur_VLEFluid_createExternalObject("VEDUR.WATER|VEDUR.AMMONIA(REF=NBP)", 7, xi, 2, "wa");
    EXPECT_TRUE(has(only(), "The option \"REF=NBP\" of VEDUR.AMMONIA is not supported on a component of the mixture"));
    Vedur_VLEFluid_destroyExternalObject(object);
}

// The information record names the reference state the medium uses: the one
// an option chose, else the fluid's own. Checked against the enthalpy of the
// saturated liquid: 200 kJ/kg at 0 C (IIR), 0 at the normal boiling point
// (NBP).
TEST_F(CallMessages, InformationRecordGivesTheActiveReferenceState) {
    struct Row {
        const char* name;
        const char* state;
    };
    for (const Row& row : {Row{"R134A", "IIR"}, Row{"R134A(REF=NBP)", "NBP"}, Row{"PROPANE(REF=IIR)", "IIR"},
                           Row{"PROPANE(REF=NBP)", "NBP"}}) {
        VLEFluidInformation info;
        ASSERT_NE(Vedur_getVLEFluidInformation_name(&info, row.name), nullptr) << row.name;
        EXPECT_STREQ(info.DefaultReferenceState, row.state) << row.name;
        const double h = std::string(row.state) == "IIR"
                             ? Vedur_VLEFluidFunctions_bubbleSpecificEnthalpy_Txi(273.15, nullptr, row.name, 1) - 200000
                             : Vedur_VLEFluidFunctions_bubbleSpecificEnthalpy_pxi(101325, nullptr, row.name, 1);
        EXPECT_NEAR(h, 0, 1) << row.name;
    }
    for (const char* name : {"WATER", "AMMONIA", "ARGON", "NITROGEN", "OXYGEN"}) {
        VLEFluidInformation info;
        ASSERT_NE(Vedur_getVLEFluidInformation_name(&info, name), nullptr) << name;
        EXPECT_STRNE(info.DefaultReferenceState, "Undefined") << name;
    }
    capture.clear();
}

// Files: a coefficient export says where it wrote; a missing liquid names
// the folders searched.
TEST_F(CallMessages, FilesSayWhereTheyWereLookedForAndWritten) {
    zelmo_test::TempDir dir;
    const zelmo_test::DataFolders folders({dir.path()});
    void* liquid = Vedur_Liquid_createExternalObject("VEDUR.MYLIQUID", 0, nullptr, 1, "mine");
    EXPECT_EQ(liquid, nullptr);
    EXPECT_TRUE(has(only(), "folders tried: \"" + dir.path() + "\""));
    void* user = Vedur_Liquid_createExternalObject("RERUDEDER.MYLIQUID", 0, nullptr, 1, "mine");
    EXPECT_EQ(user, nullptr);
    EXPECT_TRUE(has(only(), "No file Liquid_MYLIQUID.json or Liquid_MYLIQUID.cfg is in the data folders; folders "
                            "tried: \"" + dir.path() + "\""));
    void* fluid = Vedur_VLEFluid_createExternalObject("PROPANE(EXPORTJSONFORMAT)", 7, nullptr, 1, "json");
    const std::string path = dir.path() + "/VLEFluid_PROPANE.json";
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(capture.contains("Coefficient file of PROPANE written to " + path)) << joined(capture.texts());
    Vedur_VLEFluid_destroyExternalObject(fluid);
}

}  // namespace test_call_messages
