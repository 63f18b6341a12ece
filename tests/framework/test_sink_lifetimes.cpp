// How long the message functions handed to create functions are used: the
// process's sink is the function of the latest create whose objects live
// (else the tool's); a plain object keeps the sinks current at its creation
// until their last object is gone; a function no object uses any more is
// never called again.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "libzelmo.h"
#include "support/MessageCapture.h"

namespace test_sink_lifetimes {

namespace {

std::vector<std::string> toA, toB;

std::string textOf(const char* format, va_list args) {
    char text[8192];
    vsnprintf(text, sizeof text, format, args);
    return text;
}
void sinkA(const char* format, ...) {
    va_list args;
    va_start(args, format);
    toA.push_back(textOf(format, args));
    va_end(args);
}
void sinkB(const char* format, ...) {
    va_list args;
    va_start(args, format);
    toB.push_back(textOf(format, args));
    va_end(args);
}

void* routed(const char* instance, VedurFormatFunction sink) {
    return Vedur_VLEFluid_createExternalObject_errorInterface("VEDUR.R134A", 7, nullptr, 1, instance, sink, sink,
                                                              nullptr);
}
void refusedByName() { Vedur_VLEFluidFunctions_density_pTxi(1e5, -5, nullptr, "VEDUR.R134A", 1); }
void refusedOn(void* object) { Vedur_VLEFluidObjectFunctions_density_pTxi(1e5, -5, nullptr, object); }

}  // namespace

// Each row: the step, then where a refused call by name goes ("A", "B" or
// "tool": the capture's functions).
TEST(SinkLifetimes, TheProcessSinkIsTheLatestOneStillInUse) {
    zelmo_test::MessageCapture capture;
    toA.clear();
    toB.clear();
    auto byNameGoesTo = [&]() -> std::string {
        const size_t a = toA.size(), b = toB.size();
        const int tool = capture.count("Vedur_VLEFluidFunctions_density_pTxi");
        refusedByName();
        if (toA.size() > a) return "A";
        if (toB.size() > b) return "B";
        return capture.count("Vedur_VLEFluidFunctions_density_pTxi") > tool ? "tool" : "none";
    };
    EXPECT_EQ(byNameGoesTo(), "tool");
    void* x = routed("x", &sinkA);
    EXPECT_EQ(byNameGoesTo(), "A");
    void* y = routed("y", &sinkB);
    EXPECT_EQ(byNameGoesTo(), "B");
    // A plain object made now keeps B.
    void* plain = Vedur_VLEFluid_createExternalObject("VEDUR.R134A", 7, nullptr, 1, "plain");
    Vedur_VLEFluid_destroyExternalObject(x);  // A no longer in use; B stays the process's
    EXPECT_EQ(byNameGoesTo(), "B");
    void* z = routed("z", &sinkA);  // A in use again, installed last
    EXPECT_EQ(byNameGoesTo(), "A");
    toB.clear();
    refusedOn(plain);
    EXPECT_EQ(toB.size(), 1u) << "a plain object keeps the sinks current at its creation";
    Vedur_VLEFluid_destroyExternalObject(y);  // B no longer in use
    EXPECT_EQ(byNameGoesTo(), "A");
    toA.clear();
    toB.clear();
    refusedOn(plain);  // B is never called again: the process's sink instead
    EXPECT_TRUE(toB.empty());
    ASSERT_EQ(toA.size(), 1u);
    EXPECT_NE(toA[0].find("Vedur-Error(plain, "), std::string::npos) << toA[0];
    Vedur_VLEFluid_destroyExternalObject(z);
    EXPECT_EQ(byNameGoesTo(), "tool");
    capture.clear();
    refusedOn(plain);  // neither A nor B: the tool's
    EXPECT_EQ(capture.count("Vedur-Error(plain, "), 1);
    Vedur_VLEFluid_destroyExternalObject(plain);
}

// A creation that makes no object leaves the process's sinks as they were,
// and its function is not called afterwards.
TEST(SinkLifetimes, ACreationWithoutObjectPutsNothingInPlace) {
    zelmo_test::MessageCapture capture;
    toA.clear();
    EXPECT_EQ(Vedur_VLEFluid_createExternalObject_errorInterface("NOTAMEDIUM", 7, nullptr, 1, "x", &sinkA, &sinkA,
                                                                 nullptr),
              nullptr);
    ASSERT_EQ(toA.size(), 1u) << "the refusal goes to the functions given";
    refusedByName();
    EXPECT_EQ(toA.size(), 1u);
    EXPECT_EQ(capture.count("Vedur_VLEFluidFunctions_density_pTxi"), 1);
}

}  // namespace test_sink_lifetimes
