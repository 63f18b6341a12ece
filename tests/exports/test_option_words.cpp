// Option words of medium names: an unknown word or an unreadable value is
// reported once when the medium is built and ignored (the medium then
// behaves as without it); a value that leaves no sound medium refuses the
// medium, which stays invalid (isValid 0, no object, -1 and a message per
// call).
#include <gtest/gtest.h>

#include <string>

#include "framework/Messages.h"
#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace {

using zelmo_test::MessageCapture;

struct OptionCase {
    const char* what;
    const char* name;     // with the option
    const char* plain;    // the same medium without it (null: refused)
    const char* message;  // expected once, at the first use
    int condensingIndex = 0;  // the moist-air names: 1, with nc 2
};

// The reported-and-ignored cases, with a value that must equal the plain
// medium's.
const OptionCase kVle[] = {
    {"unknown word", "R134A(NOSUCHWORD)", "R134A", "The option \"NOSUCHWORD\" of VEDUR.R134A is not known"},
    {"value of no reference state", "R134A(REF=NOSUCH)", "R134A",
     "The option \"REF=NOSUCH\" of VEDUR.R134A takes one of IIR|NBP|TRP|ASHRAE|OT0|OTH"},
    {"unreadable general value", "R134A(SMOOTHDENSITY=MAYBE)", "R134A",
     "The option \"SMOOTHDENSITY=MAYBE\" of VEDUR.R134A takes one of TRUE|FALSE"},
    {"real-time medium", "RUVEZOV.R134A(FAST)", "RUVEZOV.R134A", "The option \"FAST\" of RUVEZOV.R134A is not known"},
};

const OptionCase kGas[] = {
    {"exhaust-gas word", "VOVODEZO.EXHAUSTGAS(LAMBDA=1.5,NOSUCH=3)", "VOVODEZO.EXHAUSTGAS(LAMBDA=1.5)",
     "The option \"NOSUCH=3\" of VOVODEZO.EXHAUSTGAS is not known"},
    {"unreadable reference state", "VEDUR.DRYAIR(REFERENCESTATE=ABC)", "VEDUR.DRYAIR",
     "The option REFERENCESTATE= of DRYAIR takes a number from 0 to 6"},
    {"options of the moist-air name", "VOVODEZO.MOISTAIR(FAST)", "VOVODEZO.MOISTAIR",
     "The options \"FAST\" of VOVODEZO.MOISTAIR are not known", 1},
};

}  // namespace

TEST(OptionWords, VleWordsAreReportedOnceAndIgnored) {
    for (const OptionCase& c : kVle) {
        SCOPED_TRACE(c.what);
        MessageCapture capture;
        const double h = Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1e6, 320, nullptr, c.name, 1);
        EXPECT_EQ(capture.count(c.message), 1) << (capture.texts().empty() ? "" : capture.texts()[0]);
        EXPECT_EQ(capture.texts().size(), 1u);
        EXPECT_EQ(h, Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1e6, 320, nullptr, c.plain, 1));
        capture.clear();
        Vedur_VLEFluidFunctions_specificEnthalpy_pTxi(1e6, 330, nullptr, c.name, 1);
        EXPECT_TRUE(capture.texts().empty());  // once, when the medium was built
    }
}

// The general words are known to every medium kind that checks its words.
TEST(OptionWords, GeneralWordsAreKnown) {
    MessageCapture capture;
    for (const char* name : {"R134A(COMPUTETRANSPORTPROPERTIES=FALSE,SMOOTHDENSITY=TRUE,VERBOSELEVEL=11)",
                             "RUVEZOV.R134A(DEACTIVATETWOPHASEREGION=TRUE,SPEEDOFSOUNDMODEL=WOOD)"}) {
        EXPECT_GT(Vedur_VLEFluidFunctions_density_pTxi(1e6, 320, nullptr, name, 1), 0) << name;
    }
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
}

TEST(OptionWords, DebugMaskOutsideItsRangeLeavesTheLevel) {
    MessageCapture capture;
    for (const char* name : {"R134A(VERBOSELEVEL=ABC)", "PROPANE(VERBOSELEVEL=99)"}) {
        capture.clear();
        EXPECT_GT(Vedur_VLEFluidFunctions_density_pTxi(1e6, 300, nullptr, name, 1), 0) << name;
        EXPECT_EQ(capture.count("takes a mask from 0 to 15; the debug level stays 11"), 1) << name;
    }
}

TEST(OptionWords, GasWordsAreReportedAndIgnored) {
    for (const OptionCase& c : kGas) {
        SCOPED_TRACE(c.what);
        MessageCapture capture;
        const double moist[1] = {0.01};
        const int nc = c.condensingIndex ? 2 : 1;
        const double* xi = c.condensingIndex ? moist : nullptr;
        const double d = Vedur_GasFunctions_density_pTxi(1e5, 600, xi, c.name, nc, c.condensingIndex);
        EXPECT_GE(capture.count(c.message), 1) << (capture.texts().empty() ? "" : capture.texts()[0]);
        EXPECT_GT(d, 0);
        EXPECT_EQ(d, Vedur_GasFunctions_density_pTxi(1e5, 600, xi, c.plain, nc, c.condensingIndex));
    }
}

// Options that leave no sound exhaust gas refuse the medium: no object, an
// invalid medium, and -1 with a message at every call.
TEST(OptionWords, ExhaustGasWithoutACompositionIsRefused) {
    for (const char* name : {"VOVODEZO.EXHAUSTGAS(LAMBDA=1e308)", "VOVODEZO.EXHAUSTGAS(LAMBDA=ABC)",
                             "VOVODEZO.EXHAUSTGAS(LAMBDA=0.5)"}) {
        SCOPED_TRACE(name);
        MessageCapture capture;
        int nc = 7;
        EXPECT_EQ(Vedur_Gas_isValid(name, 0, &nc), 0);
        EXPECT_EQ(Vedur_Gas_createExternalObject(name, 0, nullptr, 1, 0, "refused"), nullptr);
        for (int k = 0; k < 3; ++k) {
            capture.clear();
            EXPECT_EQ(Vedur_GasFunctions_density_pTxi(1e5, 600, nullptr, name, 1, 0), -1);
            EXPECT_GE(capture.texts().size(), 1u);
        }
    }
}
