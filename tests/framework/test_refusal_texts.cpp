// What a refused VLE call says: a surface tension that an object was created
// without names the flag (or the option) that gives
// it, and following that advice gives the value; a call by name without a
// medium name says so; a call that warns of its range and then gives no
// value sends one error that carries the warning.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/InputCheck.h"
#include "libzelmo.h"
#include "support/DataFolders.h"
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
        {"VEDUR.R134A", 0, "surfaceTension_pTxi",
         [](void* o) { return Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(1e6, 300, nullptr, o); },
         "flags | 4", 4},
        {"VEDUR.CO2", 8, "surfaceTension_pTxi",
         [](void* o) { return Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(4e6, 270, nullptr, o); },
         "flags | 4", 12},
        {"VEDUR.R134A(COMPUTESURFACETENSION=FALSE)", 0, "surfaceTension_pTxi",
         [](void* o) { return Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(1e6, 300, nullptr, o); },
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
    const char* name = "VEDUR.R134A(COMPUTETRANSPORTPROPERTIES=FALSE,COMPUTESURFACETENSION=FALSE)";
    const double value = Vedur_VLEFluidFunctions_surfaceTension_pTxi(1e6, 300, nullptr, name, 1);
    EXPECT_TRUE(value == -1.0 || value == -1e300) << value;
    const std::string text = oneMessage(capture);
    EXPECT_EQ(text.rfind("Vedur-Error(Vedur_VLEFluidFunctions_surfaceTension_pTxi):", 0), 0u) << text;
    EXPECT_NE(text.find("COMPUTESURFACETENSION=FALSE"), std::string::npos) << text;
    // Without the options the same call by name gives the value.
    capture.clear();
    EXPECT_GT(Vedur_VLEFluidFunctions_surfaceTension_pTxi(1e6, 300, nullptr, "VEDUR.R134A", 1), 0);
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

// In every family a call that warns of its range and then gives no value
// (the sentinel, or a marker: -1, -1e300, +-1e20, 1e300, 1e-20) sends one error,
// which carries the warning: the states the catalogue sweep found, each on a
// fresh object of a medium drawn by it (and the same call by name where the
// family has one).
TEST(RefusalTexts, ACallThatWarnsAndGivesNoValueSendsOneErrorInEveryFamily) {
    const zelmo_test::DataFolders data({zelmo_test::sourceDataFolder()});
    enum class Kind { Vle, Gas, Liquid };
    struct Row {
        const char* what;
        Kind kind;
        const char* medium;
        int nc;
        std::vector<double> xi;
        int flags;
        std::function<double(void*, const double*)> call;
    };
    const char* const cubic = "VDIWA2006.BUTANE(EOS=VDW)|VDIWA2006.ISOPROPYL ALCOHOL|VDIWA.CARBON DIOXIDE";
    const std::vector<Row> rows = {
        {"cubic, liquid phase beyond the range", Kind::Vle, cubic, 3, {0.5579759658700767, 0.42890796045204621}, 7,
         [](void* o, const double* xi) {
             return Vedur_VLEFluidObjectFunctions_vapourSpecificHeatCapacity_dTxi(0.0088807364415488324,
                                                                                 795.06957816528143, xi, o);
         }},
        {"Helmholtz, saturated fraction far below the range", Kind::Vle, "VEDUR.MM", 1, {}, 7,
         [](void* o, const double* xi) {
             return Vedur_VLEFluidObjectFunctions_liquidMassFraction_pTxin(2538788.8063331293, 1e-300, xi, 0, o);
         }},
        {"Helmholtz, Prandtl number far above the pressure range", Kind::Vle, "VEDUR.R134A(EOS=FE2,REF=NBP)", 1, {}, 7,
         [](void* o, const double* xi) {
             return Vedur_VLEFluidObjectFunctions_prandtlNumber_phxi(700000000, 554611.77627324488, xi, o);
         }},
        {"real-time, saturated fraction above T_c", Kind::Vle, "RUVEZOV.WATER", 1, {}, 7,
         [](void* o, const double* xi) {
             return Vedur_VLEFluidObjectFunctions_vapourMassFraction_dTxin(93.193728429195545, 1066.702825816923, xi,
                                                                          0, o);
         }},
        {"water-ammonia, dew speed of sound far above the range", Kind::Vle, "VEDUR.WATER|VEDUR.AMMONIA", 2,
         {0.67666231136894606}, 7,
         [](void* o, const double* xi) {
             return Vedur_VLEFluidObjectFunctions_dewSpeedOfSound_Txi(3983.1689936243456, xi, o);
         }},
        {"sorbent, block far above the range", Kind::Vle, "VEDUR.WATER|VEDUR.SILIKAGELWS", 2, {0.24586029292113656}, 7,
         [](void* o, const double* xi) {
             double out[6];
             Vedur_VLEFluid_VLEAdditionalProperties_pTxi(693.86373010522368, 1e300, xi, o, out, out + 1, out + 2,
                                                         out + 3, out + 4, out + 5);
             return out[0];
         }},
        {"refrigerant-oil, mole fraction far below the range", Kind::Vle, "VEDUR.OIL_THOME|VEDUR.AMMONIA", 2,
         {0.25778309493130436}, 7,
         [](void* o, const double* xi) {
             return Vedur_VLEFluidObjectFunctions_moleFraction_dTxin(75.195368605169435, 19.549500000000002, xi, 0, o);
         }},
        {"liquid, pressure far below the range", Kind::Liquid, "IIR_SWF.METHYLALCOHOL-WATER_6.7", 1, {}, 1,
         [](void* o, const double* xi) { return Vedur_LiquidObjectFunctions_pressure_Txi(1e-300, xi, o); }},
        {"liquid, viscosity far above the range", Kind::Liquid, "VEDUR.SIMPLEOIL(CONFIG=CO2)", 1, {}, 1,
         [](void* o, const double* xi) { return Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(9600, xi, o); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Vedur::forgetRangeWarnings();
        const double* xi = row.xi.empty() ? nullptr : row.xi.data();
        void* object = row.kind == Kind::Vle ? Vedur_VLEFluid_createExternalObject(row.medium, row.flags, xi, row.nc,
                                                                                   "sweep")
                       : row.kind == Kind::Gas
                           ? Vedur_Gas_createExternalObject(row.medium, row.flags, xi, row.nc, 0, "sweep")
                           : Vedur_Liquid_createExternalObject(row.medium, row.flags, xi, row.nc, "sweep");
        ASSERT_NE(object, nullptr);
        MessageCapture capture;
        const double result = row.call(object, xi);
        EXPECT_TRUE(result == -1 || result == -1e300 || result == 1e300 || result == 1e20 || result == 1e-20)
            << result;
        const std::string text = oneMessage(capture);
        EXPECT_EQ(text.rfind("Vedur-Error(sweep, ", 0), 0u) << text;
        // The message says why: it carries the range warning, or (a
        // Helmholtz transport value beyond the range) names the model that
        // gives no value there.
        const bool why = text.find(" the range ") != std::string::npos ||
                         text.find(" model gives no value at this state") != std::string::npos;
        EXPECT_TRUE(why) << "the warning is carried: " << text;
        if (row.kind == Kind::Vle) Vedur_VLEFluid_destroyExternalObject(object);
        if (row.kind == Kind::Gas) Vedur_Gas_destroyExternalObject(object);
        if (row.kind == Kind::Liquid) Vedur_Liquid_destroyExternalObject(object);
    }
}

// A transport value the model does not give far above the critical
// temperature is refused with the transport model's reason, not with that of
// the surface tension (which has none there either); the surface tension
// itself below the critical temperature keeps its own reason.
TEST(RefusalTexts, AMissingTransportValueGivesItsOwnReason) {
    void* object = Vedur_VLEFluid_createExternalObject("VEDUR.METHYLLINOLEATE", 1, nullptr, 1, "plant.fluid");
    ASSERT_NE(object, nullptr);
    for (double T : {5000.0, 10000.0}) {
        MessageCapture capture;
        EXPECT_EQ(Vedur_VLEFluidObjectFunctions_thermalConductivity_pTxi(1e5, T, nullptr, object), -1) << T;
        const std::string text = oneMessage(capture);
        EXPECT_NE(text.find("model gives no value at this state"), std::string::npos) << text;
        EXPECT_EQ(text.find("surface tension"), std::string::npos) << text;
    }
    Vedur_VLEFluid_destroyExternalObject(object);
}

// The saturation humidity ratio of a humid gas whose pressure is not above
// its water's saturation pressure is 1e20: a value (saturation does not
// bound the humidity there), not a lack of one. It comes without an error,
// within the range silently and beyond it with the range warning only, on an
// object and by name.
TEST(RefusalTexts, AnUnboundedSaturationHumidityRatioIsAValueWithoutAnError) {
    const double xi[] = {0.032947052037930233};
    const double p = 120975.88721719725;
    for (double T : {2500.0, 3500.0}) {
        SCOPED_TRACE(T);
        Vedur::forgetRangeWarnings();
        void* object = Vedur_Gas_createExternalObject("VOVODEZO.WATER|NASA.GA", 5, xi, 2, 1, "humid");
        ASSERT_NE(object, nullptr);
        MessageCapture capture;
        EXPECT_EQ(Vedur_GasObjectFunctions_saturationHumidityRatio_pTxi(p, T, xi, object), 1e20);
        EXPECT_EQ(Vedur_GasFunctions_saturationHumidityRatio_pTxi(p, T, xi, "VOVODEZO.WATER|NASA.GA", 2, 1), 1e20);
        for (const std::string& text : capture.texts()) {
            EXPECT_EQ(text.find("Error"), std::string::npos) << text;
            EXPECT_NE(text.find("is above the range"), std::string::npos) << text;
        }
        EXPECT_EQ(capture.texts().size(), T > 3000 ? 2u : 0u);
        Vedur_Gas_destroyExternalObject(object);
    }
}

}  // namespace test_refusal_texts
