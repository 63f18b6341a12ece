// What the table media take from their source: a generation whose source
// gives no state at some of the table's nodes is not served (one message
// with the count, the first state and a hint at the range; nothing saved),
// and the surface tension, which depends neither on the transport switches
// nor, for one-phase states, on anything but the state's temperature.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "framework/Globals.h"
#include "interpolation/GeneratedTables.h"
#include "support/MessageCapture.h"
#include "support/ReleasedLibrary.h"
#include "support/TempDir.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_table_media_sources {

using namespace zelmo_test;

namespace {

struct Kind {
    const char* word;
    const char* extra;  // options beside the ranges and the source
};
const Kind kKinds[] = {{"CREATESPLINE", ",NSTEPSAT=100"}, {"CREATELINEAR", ""}, {"CREATEBICUBICSPLINE", ""}};

class TableMediaSources : public ::testing::Test {
protected:
    void SetUp() override {
        Gb_initialize();
        Gb_setDataPathCandidates({dir.path()});
    }
    ReleasedLibrary released;
    TempDir dir;
};

// The WATER range of a user who asked for enthalpies down to -200 kJ/kg:
// the liquid there lies below the triple point, where the source has no
// state. Before, the spline medium was served with densities wrong across
// the whole table (at 10 kPa and 100 kJ/kg 4.8e-13 kg/m3) and saved its
// file; the linear and bicubic media were served with -1 at those nodes.
TEST_F(TableMediaSources, GenerationWhoseSourceFailsIsNotServed) {
    for (const Kind& k : kKinds) {
        const std::string name = std::string("INTERPOLATION.") + k.word +
                                 "(P=[1:5E7:30],H=[-2E5:4E6:200]" + k.extra +
                                 ",MEDIUMNAME=VEDUR.WATER,FILENAME=FAILED.TAB)";
        SCOPED_TRACE(name);
        MessageCapture capture;
        int nc = 0;
        EXPECT_EQ(Vedur_VLEFluid_isValid(name.c_str(), &nc), 0);
        // One message, the refusal of the function called, whose reason is
        // the generation's report; none of the source's own messages.
        EXPECT_EQ(capture.texts().size(), 1u);
        EXPECT_EQ(capture.count("Vedur-Error(Vedur_VLEFluid_isValid)"), 1);
        EXPECT_EQ(capture.count("Failed to calculate the data field because the source medium gave no state at "), 1);
        EXPECT_EQ(capture.count("Could not find T and rho"), 0);
        EXPECT_EQ(capture.count("the first is p="), 1);
        EXPECT_EQ(capture.count("a liquid below the triple point"), 1);
        EXPECT_FALSE(Gb_FileExists((dir.path() + "/FAILED.TAB").c_str()));
    }
}

// Surface tension of one object of the medium at (p, T) states.
double sigmaAt(void* object, double p, double T) {
    return Vedur_VLEFluidObjectFunctions_surfaceTension_pTxi(p, T, nullptr, object);
}

// Surface tension with the transport properties switched off (flag 4
// without flag 1, or the option COMPUTETRANSPORTPROPERTIES=FALSE) is that of
// an object that computes both (before: -1e300 from every VLE medium); for
// the linear and bicubic media at every one-phase state the source's
// surface tension at the state's temperature (before: that of the
// saturation temperature of its pressure, water at 1 bar and 300 K 0.059
// N/m instead of 0.0718), 0 at and above the critical temperature.
TEST_F(TableMediaSources, SurfaceTensionWithoutTransportProperties) {
    const std::string ranges = "P=[2E4:2E7:25],H=[5E4:3.4E6:50]";
    const std::string media[] = {
        "VEDUR.WATER",
        "INTERPOLATION.CREATESPLINE(" + ranges + ",NSTEPSAT=100,MEDIUMNAME=VEDUR.WATER)",
        "INTERPOLATION.CREATELINEAR(" + ranges + ",MEDIUMNAME=VEDUR.WATER)",
        "INTERPOLATION.CREATEBICUBICSPLINE(" + ranges + ",MEDIUMNAME=VEDUR.WATER)",
    };
    void* source = Vedur_VLEFluid_createExternalObject("VEDUR.WATER", 5, nullptr, 1, "source");
    ASSERT_NE(source, nullptr);
    const double Tc = Vedur_VLEFluidObjectFunctions_criticalTemperature_xi(nullptr, source);
    std::mt19937_64 random(118);
    std::uniform_real_distribution<double> lnp(std::log(2e4), std::log(1.5e7)), temperature(280, 700);
    for (const std::string& medium : media) {
        SCOPED_TRACE(medium);
        void* both = Vedur_VLEFluid_createExternalObject(medium.c_str(), 5, nullptr, 1, "both");
        void* sigmaOnly = Vedur_VLEFluid_createExternalObject(medium.c_str(), 4, nullptr, 1, "sigma only");
        const std::string switched = medium.find('(') == std::string::npos
                                         ? medium + "(COMPUTETRANSPORTPROPERTIES=FALSE)"
                                         : medium.substr(0, medium.size() - 1) + ",COMPUTETRANSPORTPROPERTIES=FALSE)";
        void* optionOff = Vedur_VLEFluid_createExternalObject(switched.c_str(), 5, nullptr, 1, "option off");
        ASSERT_TRUE(both && sigmaOnly && optionOff);
        // (The spline media draw temperatures below their lowest saturation
        // temperature into their first interval: their curve is compared
        // with the source in the switch-independent part alone.)
        const bool table = medium.find("CREATELINEAR") != std::string::npos ||
                           medium.find("CREATEBICUBICSPLINE") != std::string::npos;
        for (int k = 0; k < 400; ++k) {
            const double p = std::exp(lnp(random)), T = temperature(random);
            const double reference = sigmaAt(both, p, T);
            EXPECT_EQ(sigmaAt(sigmaOnly, p, T), reference) << "p=" << p << " T=" << T;
            EXPECT_EQ(sigmaAt(optionOff, p, T), reference) << "p=" << p << " T=" << T;
            if (!table) continue;
            // A state beyond the table has none (the call says so).
            if (reference == -1 && Vedur_VLEFluidObjectFunctions_density_pTxi(p, T, nullptr, both) == -1) continue;
            const double expected = sigmaAt(source, p, T);
            if (T >= Tc) {
                EXPECT_EQ(reference, 0) << "p=" << p << " T=" << T;
            } else {
                EXPECT_NEAR(reference, expected, 2e-4 * expected + 1e-7) << "p=" << p << " T=" << T;
            }
        }
        if (table) {
            EXPECT_NEAR(sigmaAt(both, 1e5, 300), 0.0717693, 2e-5);
        }
        for (void* o : {both, sigmaOnly, optionOff}) Vedur_VLEFluid_destroyExternalObject(o);
    }
    Vedur_VLEFluid_destroyExternalObject(source);
}

}  // namespace

}  // namespace test_table_media_sources
