// The liquid of a condensate (option USELIQUIDMODEL): the gas data sets get
// it from the model services of the framework, never from the liquid media
// directly, and build no gas when none is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GasTesting.h"
#include "framework/ModelTable.h"
#include "substances/PureLiquidCalculation.h"
#include "support/MessageCapture.h"

namespace test_condensate_liquid {

namespace {

using namespace gas_test;
using zelmo_test::MessageCapture;

struct Request {
    std::string library, medium, options;
    bool componentOptions;
};
std::vector<Request> gRequests;
bool gRefuse = false;

PureLiquidCalculation* recordingCondensate(const char* library, const char* medium, const char* options,
                                           bool componentOptions, const CallbackFunctions* callbacks) {
    gRequests.push_back({library, medium, options ? options : "(none)", componentOptions});
    return gRefuse ? nullptr : PureLiquid_condensate(library, medium, options, componentOptions, callbacks);
}

// While alive, condensate liquids come from the given builder (none: no
// builder at all).
struct CondensateBuilder {
    explicit CondensateBuilder(PureLiquidCondensate builder, bool refuse = false) {
        Vedur::ModelServices s = Vedur::builtInModelServices();
        s.condensateLiquid = builder;
        previous = Vedur::replaceModelServices(s);
        gRequests.clear();
        gRefuse = refuse;
    }
    ~CondensateBuilder() {
        Vedur::replaceModelServices(previous);
        gRefuse = false;
    }
    Vedur::ModelServices previous;
};

// The XTR water asks for the XTR liquid as its data set builds it; the
// heat-atlas gases ask for their liquid with the component options applied.
TEST(CondensateLiquid, GasesAskTheModelServices) {
    CondensateBuilder builder(recordingCondensate);
    GasPtr xtr = pureGas("VOVODEZO", "WATER", "USELIQUIDMODEL");
    ASSERT_TRUE(xtr);
    ASSERT_TRUE(xtr->liquidModel);
    GasPtr atlas = pureGas("VDIWA", "ETHANOL", "USELIQUIDMODEL,REFERENCESTATE=2");
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->liquidModel);
    // Gases without the option, and other media, ask for nothing.
    EXPECT_TRUE(pureGas("VOVODEZO", "WATER"));
    EXPECT_TRUE(pureGas("VDIWA", "WATER", "REFERENCESTATE=3"));
    ASSERT_EQ(gRequests.size(), 2u);
    EXPECT_EQ(gRequests[0].library, "VOVODEZO");
    EXPECT_EQ(gRequests[0].medium, "WATER");
    EXPECT_EQ(gRequests[0].options, "USELIQUIDMODEL");
    EXPECT_FALSE(gRequests[0].componentOptions);
    EXPECT_EQ(gRequests[1].library, "VDIWA2006");
    EXPECT_EQ(gRequests[1].medium, "ETHANOL");
    EXPECT_EQ(gRequests[1].options, "USELIQUIDMODEL,REFERENCESTATE=2");
    EXPECT_TRUE(gRequests[1].componentOptions);
    // The liquid is the one the gas works with: its enthalpy of vaporization
    // is the difference of the gas and liquid enthalpies (no offsets).
    const PureLiquidCalculation* l = atlas->liquidModel;
    const double T = 320;
    EXPECT_NEAR(atlas->enthalpyOfVaporization(atlas.get(), T),
                (atlas->specificEnthalpy(atlas.get(), T) - atlas->h_offset) - (l->h(l, T) - l->hOffset) +
                    atlas->parameters[4],
                1e-6);
}

// No liquid, or no builder at all: no gas, with the data set's message.
TEST(CondensateLiquid, WithoutTheLiquidNoGasIsBuilt) {
    for (bool withBuilder : {true, false}) {
        CondensateBuilder builder(withBuilder ? recordingCondensate : nullptr, true);
        MessageCapture capture;
        EXPECT_FALSE(pureGas("VOVODEZO", "WATER", "USELIQUIDMODEL"));
        EXPECT_TRUE(capture.contains("USELIQUIDMODEL: the liquid model of VOVODEZO.WATER cannot be built"))
            << withBuilder;
        EXPECT_FALSE(pureGas("VDIWA", "WATER", "USELIQUIDMODEL"));
        EXPECT_TRUE(capture.contains("USELIQUIDMODEL: the liquid model of WATER could not be built")) << withBuilder;
        EXPECT_EQ(gRequests.size(), withBuilder ? 2u : 0u);
    }
}

}  // namespace

}  // namespace test_condensate_liquid
