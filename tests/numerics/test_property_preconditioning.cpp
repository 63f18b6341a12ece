#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "base/InputCheck.h"
#include "libzelmo.h"
#include "numerics/PropertyPreconditioning.h"
#include "support/MessageCapture.h"

namespace test_property_preconditioning {

namespace {

const double inf = std::numeric_limits<double>::infinity();

struct Case {
    int type;
    double in;
    bool capped;
    double expected;
};

// Sets the calling thread's cap switch for one scope.
class CapSwitch {
public:
    explicit CapSwitch(bool on) { limitiationInPropertyPreconditioning = on ? 1 : 0; }
    ~CapSwitch() { limitiationInPropertyPreconditioning = 1; }
};

void expectCase(double (*transform)(double, PredefinedPropertyPreconditioning), const Case& c) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " of " << c.in << (c.capped ? " capped" : " uncapped"));
    CapSwitch cap(c.capped);
    const double actual = transform(c.in, static_cast<PredefinedPropertyPreconditioning>(c.type));
    if (c.expected == 0.0 || std::isinf(c.expected)) {
        EXPECT_EQ(actual, c.expected);
    } else {
        EXPECT_NEAR(actual, c.expected, 1e-14 * std::fabs(c.expected));
    }
}

}  // namespace

TEST(PropertyPreconditioning, ForwardTransforms) {
    const Case cases[] = {
        // density and thermal conductivity: capped 1/x; 0 is not below 0
        {0, 0.0, true, inf},       {0, -1.0, true, 1e20},    {0, 2.0, true, 0.5},
        {0, 2e20, true, 1e20},     {0, -1.0, false, -1.0},   {0, 2e20, false, 5e-21},
        {10, 4.0, true, 0.25},     {10, -4.0, true, 1e20},   {10, -4.0, false, -0.25},
        // heat capacity and compressibility are never capped forward
        {5, -4.0, true, -0.25},    {7, -4.0, true, -0.25},   {5, 2e20, true, 5e-21},
        // expansion coefficient: the cap applies to x + 0.1
        {6, -0.05, true, 20.0},    {6, -0.2, true, 1e20},    {6, -0.2, false, -10.0},
        {6, 0.4, true, 2.0},
        // stored unchanged
        {1, -3.5, true, -3.5},     {2, -3.5, true, -3.5},    {3, -3.5, true, -3.5},
        {4, 3e25, true, 3e25},     {8, -3.5, true, -3.5},    {9, -3.5, true, -3.5},
        // invalid
        {11, 5.0, true, -1.0},     {11, 5.0, false, -1.0},   {42, 0.5, true, -1.0},
    };
    for (const Case& c : cases) expectCase(&Vedur_PropertyPreconditioning, c);
}

TEST(PropertyPreconditioning, InverseTransforms) {
    const Case cases[] = {
        {0, 0.5, true, 2.0},      {0, 2e20, true, 1e20},   {0, -0.5, false, -2.0},
        {5, -0.25, true, 1e20},   {5, -0.25, false, -4.0}, {7, 4.0, true, 0.25},
        {7, -4.0, true, 1e20},    {10, 4.0, true, 0.25},   {10, 0.0, true, inf},
        {6, 2.0, true, 0.4},      {6, -1.0, true, 1e20},   {6, -1.0, false, -1.1},
        {6, 2e20, true, 1e20},    {3, -7.0, true, -7.0},   {9, 1e-5, true, 1e-5},
        {11, 5.0, true, -1.0},    {11, 5.0, false, -1.0},
    };
    for (const Case& c : cases) expectCase(&Vedur_PropertyPreconditioning_inversion, c);
}

TEST(PropertyPreconditioning, InverseUndoesForward) {
    for (int type = 0; type <= 10; ++type) {
        for (double x : {1e-6, 0.37, 998.2, 4.2e5}) {
            const auto kind = static_cast<PredefinedPropertyPreconditioning>(type);
            const double back = Vedur_PropertyPreconditioning_inversion(Vedur_PropertyPreconditioning(x, kind), kind);
            EXPECT_NEAR(back, x, 1e-12 * std::max(x, 0.1)) << "type " << type << " x " << x;
        }
    }
}

// The switch belongs to the thread: clearing it for a fit on one thread
// leaves the transforms of another thread capped.
TEST(PropertyPreconditioning, CapSwitchIsPerThread) {
    CapSwitch cap(false);
    EXPECT_EQ(Vedur_PropertyPreconditioning(-1.0, PRECONDITIONING_DENSITY), -1.0);
    double other = 0.0;
    int otherSwitch = -1;
    std::thread([&] {
        otherSwitch = limitiationInPropertyPreconditioning;
        other = Vedur_PropertyPreconditioning(-1.0, PRECONDITIONING_DENSITY);
    }).join();
    EXPECT_EQ(otherSwitch, 1);
    EXPECT_EQ(other, 1e20);
    EXPECT_EQ(Vedur_PropertyPreconditioning(-1.0, PRECONDITIONING_DENSITY), -1.0);
}

TEST(PropertyHelpers, KinematicViscosityAndPrandtlNumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Water near 20 degC: eta 1.0016e-3 Pa s, d 998.21 kg/m3, cp 4184 J/(kg K), lambda 0.598 W/(m K).
    EXPECT_NEAR(kinematicViscosity(1.0016e-3, 998.21), 1.00340e-6, 1e-10);
    EXPECT_NEAR(prandtl(1.0016e-3, 4184.0, 0.598), 7.0078, 1e-4);
    // A caller's density or conductivity of 0, or an input that is not a
    // number, is refused: -1 and one message each.
    zelmo_test::MessageCapture capture;
    EXPECT_EQ(kinematicViscosity(1e-3, 0.0), -1.0);
    EXPECT_EQ(kinematicViscosity(1e-3, -0.0), -1.0);
    EXPECT_EQ(prandtl(1e-3, 4184.0, 0.0), -1.0);
    EXPECT_EQ(kinematicViscosity(1e-3, nan), -1.0);
    EXPECT_EQ(prandtl(1e-3, 4184.0, nan), -1.0);
    EXPECT_EQ(capture.count("is not possible"), 5);
    EXPECT_EQ(capture.texts().size(), 5u);
    // The library's own calls keep 0 for a density or conductivity of 0.
    Vedur::InternalCallScope internal;
    EXPECT_EQ(kinematicViscosity(1e-3, 0.0), 0.0);
    EXPECT_EQ(prandtl(1e-3, 4184.0, 0.0), 0.0);
}

}  // namespace test_property_preconditioning
