// What a refused VLE call says: a transport property or surface tension that
// an object was created without names the flag (or the option) that gives
// it, and following that advice gives the value; a call by name without a
// medium name says so; a call that warns of its range and then gives no
// value sends one error that carries the warning.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/InputCheck.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_refusal_texts {

using zelmo_test::MessageCapture;

namespace {

using ObjectCall = std::function<double(void*)>;

struct SwitchedOff {
    const char* medium;
    int flags;          // the flags the object is created with
    const char* what;   // the function called
    ObjectCall call;
    const char* hint;   // what the message must advise
    int flagsThatGive;  // flags with which the same call gives a value
};

const std::vector<SwitchedOff>& switchedOffCases() {
    static const std::vector<SwitchedOff> cases = {
        {"VEDUR.R134A", 0, "dynamicViscosity_pTxi",
         [](void* o) { return Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(1e6, 300, nullptr, o); },
         "flags | 1", 1},
        {"VEDUR.R134A", 4, "thermalConductivity_phxi",
         [](void* o) { return Vedur_VLEFluidObjectFunctions_thermalConductivity_phxi(1e6, 2.5e5, nullptr, o); },
         "flags | 1", 5},
        {"VEDUR.ISOBUTANE", 0, "prandtlNumber_pTxi",
         [](void* o) { return Vedur_VLEFluidObjectFunctions_prandtlNumber_pTxi(1e5, 300, nullptr, o); }, "flags | 1",
         1},
        {"VEDUR.R134A", 0, "surfaceTension_pTxi",
         [](void* o) { return Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(1e6, 300, nullptr, o); },
         "flags | 4", 4},
        {"VEDUR.CO2", 8, "surfaceTension_pTxi",
         [](void* o) { return Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(4e6, 270, nullptr, o); },
         "flags | 4", 12},
        {"VEDUR.R134A(COMPUTETRANSPORTPROPERTIES=FALSE)", 7, "dynamicViscosity_pTxi",
         [](void* o) { return Vedur_VLEFluidObjectFunctions_dynamicViscosity_pTxi(1e6, 300, nullptr, o); },
         "without that option", -1},
    };
    return cases;
}

// The one message a call sent, or a failure.
std::string oneMessage(const MessageCapture& capture) {
    const std::vector<std::string> texts = capture.texts();
    EXPECT_EQ(texts.size(), 1u);
    std::string all;
    for (const std::string& t : texts) all += t;
    return all;
}

}  // namespace

TEST(RefusalTexts, ASwitchedOffPropertyNamesTheFlagThatGivesIt) {
    for (const SwitchedOff& c : switchedOffCases()) {
        SCOPED_TRACE(std::string(c.medium) + " flags " + std::to_string(c.flags) + " " + c.what);
        void* object = Vedur_VLEFluid_createExternalObject(c.medium, c.flags, nullptr, 1, "plant.fluid");
        ASSERT_NE(object, nullptr);
        {
            MessageCapture capture;
            const double value = c.call(object);
            EXPECT_TRUE(value == -1.0 || value == -1e300) << value;
            const std::string text = oneMessage(capture);
            EXPECT_EQ(text.rfind("Vedur-Error(plant.fluid, Vedur_VLEFluidObjectFunctions_", 0), 0u) << text;
            EXPECT_NE(text.find(c.hint), std::string::npos) << text;
            EXPECT_EQ(text.find("cannot provide this value"), std::string::npos) << text;
            EXPECT_EQ(text.find("not computed"), std::string::npos) << text;
        }
        Vedur_VLEFluid_destroyExternalObject(object);
        if (c.flagsThatGive < 0) continue;
        // The advice holds: created with the flag named, the same call gives
        // a value and says nothing.
        void* advised = Vedur_VLEFluid_createExternalObject(c.medium, c.flagsThatGive, nullptr, 1, "plant.fluid");
        ASSERT_NE(advised, nullptr);
        MessageCapture capture;
        EXPECT_GT(c.call(advised), 0);
        EXPECT_TRUE(capture.texts().empty()) << capture.texts().front();
        Vedur_VLEFluid_destroyExternalObject(advised);
    }
}

TEST(RefusalTexts, AnOptionThatSwitchesOffByNameIsNamed) {
    MessageCapture capture;
    EXPECT_EQ(Vedur_VLEFluidFunctions_dynamicViscosity_pTxi(1e6, 300, nullptr,
                                                            "VEDUR.R134A(COMPUTETRANSPORTPROPERTIES=FALSE)", 1),
              -1);
    const std::string text = oneMessage(capture);
    EXPECT_EQ(text.rfind("Vedur-Error(Vedur_VLEFluidFunctions_dynamicViscosity_pTxi):", 0), 0u) << text;
    EXPECT_NE(text.find("COMPUTETRANSPORTPROPERTIES=FALSE"), std::string::npos) << text;
    // Without the option the same call by name gives the value.
    capture.clear();
    EXPECT_GT(Vedur_VLEFluidFunctions_dynamicViscosity_pTxi(1e6, 300, nullptr, "VEDUR.R134A", 1), 0);
    EXPECT_TRUE(capture.texts().empty());
}

// Every member family of the VLE calls by name: 0 and one message.
TEST(RefusalTexts, ACallByNameWithoutANameSaysSo) {
    const std::vector<std::pair<const char*, std::function<double()>>> calls = {
        {"Vedur_VLEFluidFunctions_density_pTxi",
         [] { return Vedur_VLEFluidFunctions_density_pTxi(1e5, 300, nullptr, nullptr, 1); }},
        {"Vedur_VLEFluidFunctions_dewTemperature_pxi",
         [] { return Vedur_VLEFluidFunctions_dewTemperature_pxi(1e5, nullptr, nullptr, 1); }},
        {"Vedur_VLEFluidFunctions_criticalTemperature_xi",
         [] { return Vedur_VLEFluidFunctions_criticalTemperature_xi(nullptr, nullptr, 1); }},
        {"Vedur_VLEFluidFunctions_molarMass_n", [] { return Vedur_VLEFluidFunctions_molarMass_n(0, nullptr, 1); }},
        {"Vedur_VLEFluidFunctions_isValid_nc",
         [] { return static_cast<double>(Vedur_VLEFluidFunctions_isValid_nc(nullptr, 1)); }},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.first);
        MessageCapture capture;
        EXPECT_EQ(call.second(), 0.0);
        const std::string text = oneMessage(capture);
        EXPECT_EQ(text, std::string("Vedur-Error(") + call.first +
                            "): No medium name is given (the name is null). No result is computed.\n");
    }
}

// Just above the critical pressure the saturated liquid's fraction is no
// value: the first call, which is also the first beyond the range, sends
// the error with the range warning in it, and every later call the error.
TEST(RefusalTexts, ACallThatWarnsAndFailsSendsTheError) {
    const double pc = Vedur_VLEFluidFunctions_criticalPressure_xi(nullptr, "VEDUR.R1233ZDE", 1);
    const double Tc = Vedur_VLEFluidFunctions_criticalTemperature_xi(nullptr, "VEDUR.R1233ZDE", 1);
    ASSERT_GT(pc, 0);
    Vedur::forgetRangeWarnings();
    void* object = Vedur_VLEFluid_createExternalObject("VEDUR.R1233ZDE", 7, nullptr, 1, "chiller.fluid");
    ASSERT_NE(object, nullptr);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "first call" : "second call");
        {
            MessageCapture capture;
            EXPECT_EQ(Vedur_VLEFluidFunctions_liquidMassFraction_pTxin(pc * 1.01, Tc, nullptr, 0, "VEDUR.R1233ZDE", 1),
                      -1e300);
            const std::string text = oneMessage(capture);
            EXPECT_EQ(text.rfind("Vedur-Error(Vedur_VLEFluidFunctions_liquidMassFraction_pTxin):", 0), 0u) << text;
            EXPECT_EQ(text.find("above the range") != std::string::npos, k == 0) << text;
        }
        {
            MessageCapture capture;
            EXPECT_EQ(Vedur_VLEFluidObjectFunctions_liquidMassFraction_pTxin(pc * 1.01, Tc, nullptr, 0, object), -1e300);
            const std::string text = oneMessage(capture);
            EXPECT_EQ(text.rfind("Vedur-Error(chiller.fluid, Vedur_VLEFluidObjectFunctions_liquidMassFraction_pTxin", 0),
                      0u)
                << text;
            EXPECT_EQ(text.find("above the range") != std::string::npos, k == 0) << text;
        }
    }
    Vedur_VLEFluid_destroyExternalObject(object);
}

}  // namespace test_refusal_texts
