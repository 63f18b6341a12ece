// Exported liquid functions: the two families against the models they bracket,
// sentinels, composition rules, caching, mode switches, derivatives against
// central differences, the medium check, the information record, threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LiquidHeaderText.h"
#include "ModelicaStandIn.h"
#include "framework/Globals.h"
#include "framework/ModelTable.h"
#include "libzelmo.h"
#include "liquid/LiquidModel.h"
#include "support/MessageCapture.h"

namespace test_liquid_functions {

using zelmo_test::MessageCapture;

namespace {

// A single liquid: the tests call it with nc 1 and a null fraction pointer, since it has no
// composition to give.
const char* const kPure = "ADDINOLXW15";
// The '|' separates the components. Called with nc 2 the tests pass both fractions on each call;
// with nc 1 the first fraction alone settles the mixture, so {0.4, 0.6} with nc 1 has to answer
// like {0.4, 0.6} with nc 2.
const char* const kMixture = "THERMINOL66|ADDINOLXW15";
// The same mixture under another name, so that its model is first built by a
// caller that fixes the composition (nc 1).
const char* const kFixedMixture = "THERMINOL66;ADDINOLXW15";

using NameOne = double (*)(double, const double*, const char*, int);
using NameTwo = double (*)(double, double, const double*, const char*, int);
using ObjectOne = double (*)(double, const double*, void*);
using ObjectTwo = double (*)(double, double, const double*, void*);

// One member of the families: its inputs ('T', 'h', 'P' = p and T, 'H' = p
// and h) and the object field it returns.
struct Member {
    const char* name;
    char inputs;
    // Pointer to a data member, so that ReferenceObject::state can read the result of whichever
    // state it has just set with one expression, object->*field.
    double LiquidBasePropertyCache::*field;
    // Of the four function pointers two are set and two are null: either nameOne with objectOne
    // (one input besides the fractions) or nameTwo with objectTwo (a pressure as well). nameBased
    // and onObject choose by testing the first of each pair for null.
    NameOne nameOne;
    NameTwo nameTwo;
    ObjectOne objectOne;
    ObjectTwo objectTwo;
};

// Pastes word and suffix into the test label and both exported names: ONE(density, hxi, 'h', d)
// gives "density_hxi", Vedur_LiquidFunctions_density_hxi and
// Vedur_LiquidObjectFunctions_density_hxi. The initializers follow the order of Member's fields,
// so a change there needs the same change here and in TWO.
#define ONE(word, SUF, in, f) \
    {#word "_" #SUF, in, &LiquidBasePropertyCache::f, Vedur_LiquidFunctions_##word##_##SUF, nullptr, \
     Vedur_LiquidObjectFunctions_##word##_##SUF, nullptr}
// As ONE, but fills the slots that take a pressure and leaves the one-input slots null.
#define TWO(word, SUF, in, f) \
    {#word "_" #SUF, in, &LiquidBasePropertyCache::f, nullptr, Vedur_LiquidFunctions_##word##_##SUF, nullptr, \
     Vedur_LiquidObjectFunctions_##word##_##SUF}

// Some tests pick rows by position: kMembers[2] must stay density_Txi and kMembers[3]
// specificEnthalpy_Txi. A row added above them shifts both, so add new rows further down.
const Member kMembers[] = {
    TWO(specificEntropy, phxi, 'H', s),
    TWO(specificEntropy, pTxi, 'P', s),
    ONE(density, Txi, 'T', d),
    ONE(specificEnthalpy, Txi, 'T', h),
    ONE(pressure, Txi, 'T', p),
    ONE(specificIsobaricHeatCapacity, Txi, 'T', cp),
    ONE(isobaricThermalExpansionCoefficient, Txi, 'T', beta),
    ONE(prandtlNumber, Txi, 'T', Pr),
    ONE(thermalConductivity, Txi, 'T', lambda),
    ONE(dynamicViscosity, Txi, 'T', eta),
    ONE(density, hxi, 'h', d),
    ONE(pressure, hxi, 'h', p),
    ONE(temperature, hxi, 'h', T),
    ONE(specificIsobaricHeatCapacity, hxi, 'h', cp),
    ONE(isobaricThermalExpansionCoefficient, hxi, 'h', beta),
    ONE(prandtlNumber, hxi, 'h', Pr),
    ONE(thermalConductivity, hxi, 'h', lambda),
    ONE(dynamicViscosity, hxi, 'h', eta),
};

// Relative comparison against b, the expected value. The floor of 1e-300 keeps the bound above
// zero when b is 0, and a NaN on either side makes the comparison false, so it counts as a
// mismatch. For b = -1 and rel = 1e-14 the allowed distance is 1e-14.
bool close(double a, double b, double rel = 1e-10) { return std::fabs(a - b) <= rel * std::fmax(std::fabs(b), 1e-300); }

// An object of its own model instance (flags 3), reached without the exported
// functions.
struct ReferenceObject {
    // Takes the model and its composition array from getLiquidModel and builds one object on them.
    // The array is released here with std::free, after createCache has had it; freeing a null
    // pointer does nothing. If there is no model, object stays null, so a test has to check it
    // before calling state.
    ReferenceObject(const char* name, const double* xi, int nc) {
        double* composition = nullptr;
        int fixed = 0;
        model = getLiquidModel(name, 3, xi, nc, &composition, &fixed, nullptr);
        if (model) object = model->createCache(nullptr, 1, composition, fixed, model);
        std::free(composition);
    }
    // The object is released through the destructor pointer it carries; a reference that got no
    // model has no object and nothing to release.
    ~ReferenceObject() {
        if (object) object->destructor(object);
    }
    // The destructor releases object, so a copy would release the same one a second time.
    ReferenceObject(const ReferenceObject&) = delete;
    ReferenceObject& operator=(const ReferenceObject&) = delete;
    // Sets the state from the inputs that the member's code letter names and returns the raw
    // field. Arguments the letter does not need are ignored, so callers pass 0 for them: for 'T'
    // neither p nor h is read. The default branch serves 'H'.
    double state(const Member& m, double p, double T, double h, const double* xi) {
        switch (m.inputs) {
            case 'T': model->setState_Txi(xi, object, model, T); break;
            case 'h': model->setState_hxi(xi, object, model, h); break;
            case 'P': model->setState_pTxi(xi, object, model, p, T); break;
            default: model->setState_phxi(xi, object, model, p, h); break;
        }
        return object->*m.field;
    }
    LiquidModel* model = nullptr;
    LiquidBasePropertyCache* object = nullptr;
};

// One medium as the tests call it. An empty xi is passed on as a null pointer, and nc is the count
// given to the call, not the length of xi: the pure liquid has nc 1 with no fractions.
struct Case {
    const char* name;
    int nc;
    std::vector<double> xi;
};

// Calls the name-based function of a member. The letter decides whether T or h becomes the last
// scalar, and the null test decides whether p goes along: 'H' calls nameTwo(p, h, ...), 'h' calls
// nameOne(h, ...).
double nameBased(const Member& m, double p, double T, double h, const double* xi, const Case& c) {
    const double x = m.inputs == 'T' || m.inputs == 'P' ? T : h;
    return m.nameOne ? m.nameOne(x, xi, c.name, c.nc) : m.nameTwo(p, x, xi, c.name, c.nc);
}

// The same choice for the object family. The object is handed on unchecked, which the sentinel
// test uses to pass a null one to each member.
double onObject(const Member& m, double p, double T, double h, const double* xi, void* object) {
    const double x = m.inputs == 'T' || m.inputs == 'P' ? T : h;
    return m.objectOne ? m.objectOne(x, xi, object) : m.objectTwo(p, x, xi, object);
}

}  // namespace

// Compares the header in the source tree byte for byte with the generator's text. It is read in
// binary mode so that no line-ending translation hides a difference, and a header that cannot be
// opened reads as empty text and fails the comparison.
TEST(LiquidHeader, CommittedHeaderIsUpToDate) {
    std::ifstream in(ZELMO_SOURCE_DIR "/include/zelmo/liquid.h", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), zelmo_tools::liquidHeader())
        << "regenerate with build/<dir>/tools/generate_liquid_header include/zelmo/liquid.h";
}

// Runs each row of kMembers through both families and compares it with a reference object on its
// own model instance, for a pure liquid, a mixture with fractions on every call and a mixture
// fixed at creation.
TEST(LiquidFamilies, NameBasedAndObjectMembersReturnTheirModelsField) {
    const Case cases[] = {{kPure, 1, {}}, {kMixture, 2, {0.3, 0.7}}, {kFixedMixture, 1, {0.3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double* xi = c.xi.empty() ? nullptr : c.xi.data();
        ReferenceObject reference(c.name, xi, c.nc);
        ASSERT_NE(reference.object, nullptr);
        void* object = Vedur_Liquid_createExternalObject(c.name, 1, xi, c.nc, "family");
        ASSERT_NE(object, nullptr);
        // Temperatures inside, below and above the common range 273.15..573.15 K.
        for (double T : {320.0, 251.0, 612.0, 300.0}) {
            const double p = 3e5;
            const Member hMember = kMembers[3];  // specificEnthalpy_Txi
            // The enthalpy belongs to a temperature 7 K higher: at T = 320 the h members work at
            // the state of 327 K. A member that answered from the T state instead of its own input
            // would therefore give a different number.
            const double h = reference.state(hMember, p, T + 7.0, 0, xi);
            for (const Member& m : kMembers) {
                SCOPED_TRACE(m.name);
                // A liquid has no pressure: whatever state came before.
                const double field = reference.state(m, p, T, h, xi);
                // The reference returns the bare field without the refusal of the exported
                // functions, so for the two pressure members the expected value is the sentinel
                // and the field is not used.
                const double expected = m.field == &LiquidBasePropertyCache::p ? -1.0 : field;
                // With T given, both sides evaluate the same formulas and agree almost to the last
                // bit. With h given, T has to be found first, so a wider relative distance of 1e-9
                // is allowed.
                const double rel = m.inputs == 'h' || m.inputs == 'H' ? 1e-9 : 1e-14;
                EXPECT_TRUE(close(nameBased(m, p, T, h, xi, c), expected, rel))
                    << nameBased(m, p, T, h, xi, c) << " vs " << expected;
                EXPECT_TRUE(close(onObject(m, p, T, h, xi, object), expected, rel))
                    << onObject(m, p, T, h, xi, object) << " vs " << expected;
            }
        }
        Vedur_Liquid_destroyExternalObject(object);
    }
}

// A liquid's state from T or h has no pressure: -1 with one message
// saying where a pressure enters, whatever call came before (by name the
// pressure of the last entropy call at the same temperature was returned).
TEST(LiquidFamilies, PressureOfAStateWithoutPressureIsNoneWithItsMessage) {
    const char* const text = "The liquid ADDINOLXW15 gives no pressure: its state is set by T or h alone, and a "
                             "pressure enters only its entropy (specificEntropy_pTxi, specificEntropy_phxi). No "
                             "result is computed.";
    void* object = Vedur_Liquid_createExternalObject(kPure, 1, nullptr, 1, "pressure");
    ASSERT_NE(object, nullptr);
    // The enthalpy of 300 K, so that the calls from h below address the same state as those from T
    // = 300.
    const double h = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(300, nullptr, object);
    // The first pass asks for the pressure with no entropy call made in this test; the second
    // first gives both families a state that was set with 300000 as its pressure. Both passes must
    // end in the same four refusals.
    for (bool before : {false, true}) {
        MessageCapture capture;
        if (before) {  // an entropy state at the same T and h first
            // An entropy may be zero or negative, depending on its reference point, so the check
            // is against the unset value -1e300 and not against zero.
            EXPECT_GT(Vedur_LiquidFunctions_specificEntropy_pTxi(300000, 300, nullptr, kPure, 1), -1e300);
            EXPECT_GT(Vedur_LiquidFunctions_specificEntropy_phxi(300000, h, nullptr, kPure, 1), -1e300);
            EXPECT_GT(Vedur_LiquidObjectFunctions_specificEntropy_pTxi(300000, 300, nullptr, object), -1e300);
            EXPECT_GT(Vedur_LiquidObjectFunctions_specificEntropy_phxi(300000, h, nullptr, object), -1e300);
            ASSERT_TRUE(capture.texts().empty());
        }
        EXPECT_EQ(Vedur_LiquidFunctions_pressure_Txi(300, nullptr, kPure, 1), -1.0);
        EXPECT_EQ(Vedur_LiquidFunctions_pressure_hxi(h, nullptr, kPure, 1), -1.0);
        EXPECT_EQ(Vedur_LiquidObjectFunctions_pressure_Txi(300, nullptr, object), -1.0);
        EXPECT_EQ(Vedur_LiquidObjectFunctions_pressure_hxi(h, nullptr, object), -1.0);
        // Two name-based and two object calls, one message each; the total in the next line shows
        // that nothing else was reported.
        EXPECT_EQ(capture.count(text), 4);
        EXPECT_EQ(capture.texts().size(), 4u);
    }
    Vedur_Liquid_destroyExternalObject(object);
}

// Two kinds of refusal: an unknown medium gives the sentinel and a message naming it, while a null
// object gives the sentinel with no message, which the last line of the test checks.
TEST(LiquidFamilies, SentinelsForUnknownMediaAndMissingObjects) {
    MessageCapture capture;
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(300, nullptr, "NOSUCHLIQUID", 1), -1.0);
    EXPECT_EQ(Vedur_LiquidFunctions_specificEntropy_phxi(1e5, 1e4, nullptr, "NOSUCHLIQUID", 1), -1.0);
    EXPECT_TRUE(capture.contains("NOSUCHLIQUID"));
    EXPECT_EQ(Vedur_Liquid_createExternalObject("NOSUCHLIQUID", 1, nullptr, 1, "x"), nullptr);
    EXPECT_TRUE(capture.contains("The medium \"NOSUCHLIQUID\" could not be instantiated"));

    capture.clear();
    const double xi[] = {0.5};
    // The numeric inputs are ordinary ones, so the missing object is the one reason left for the
    // -1.
    for (const Member& m : kMembers) EXPECT_EQ(onObject(m, 1e5, 300, 1e4, xi, nullptr), -1.0) << m.name;
    EXPECT_EQ(Vedur_LiquidObjectFunctions_der_specificEnthalpy_Txi(300, 1, xi, xi, nullptr), -1.0);
    EXPECT_EQ(Vedur_LiquidObjectFunctions_der_temperature_hxi(1e4, 1, xi, xi, nullptr), -1.0);
    EXPECT_EQ(Vedur_Liquid_specificEntropy_pTxi(1e5, 300, xi, nullptr), -1.0);
    EXPECT_EQ(Vedur_Liquid_minimalTemperature(nullptr), -1.0);
    EXPECT_EQ(Vedur_Liquid_maximalTemperature(nullptr), -1.0);
    EXPECT_EQ(Vedur_Liquid_molarMass_xi(xi, nullptr), -1.0);
    // Outputs start at 7 and are refilled before each block call. Without the refill the -1 left
    // by the previous block would pass for an answer of the next one.
    double o[4] = {7, 7, 7, 7};
    // Looks at the first three outputs, which the property blocks fill; the two transport blocks
    // have a fourth and check o[3] separately.
    const auto all = [&o] { return o[0] == -1 && o[1] == -1 && o[2] == -1; };
    Vedur_Liquid_properties_Txi(300, xi, nullptr, &o[0], &o[1], &o[2]);
    EXPECT_TRUE(all());
    std::fill(o, o + 4, 7.0);
    Vedur_Liquid_properties_hxi(1e4, xi, nullptr, &o[0], &o[1], &o[2]);
    EXPECT_TRUE(all());
    std::fill(o, o + 4, 7.0);
    Vedur_Liquid_transportProperties_Txi(300, xi, nullptr, &o[0], &o[1], &o[2], &o[3]);
    EXPECT_TRUE(all() && o[3] == -1);
    std::fill(o, o + 4, 7.0);
    Vedur_Liquid_der_properties_Txi(300, 1, xi, nullptr, xi, &o[0], &o[1], &o[2]);
    EXPECT_TRUE(all());
    std::fill(o, o + 4, 7.0);
    Vedur_Liquid_der_properties_hxi(1e4, 1, xi, nullptr, xi, &o[0], &o[1], &o[2]);
    EXPECT_TRUE(all());
    std::fill(o, o + 4, 7.0);
    Vedur_Liquid_der_transportProperties_Txi(300, 1, xi, nullptr, xi, &o[0], &o[1], &o[2], &o[3]);
    EXPECT_TRUE(all() && o[3] == -1);
    // Destroying a null object has to be accepted, and it must not send a message either.
    Vedur_Liquid_destroyExternalObject(nullptr);
    EXPECT_TRUE(capture.texts().empty());
}

TEST(LiquidFamilies, ObjectScalars) {
    void* pure = Vedur_Liquid_createExternalObject(kPure, 0, nullptr, 1, "pure");
    EXPECT_EQ(Vedur_Liquid_minimalTemperature(pure), 253.15);
    EXPECT_EQ(Vedur_Liquid_maximalTemperature(pure), 573.15);
    {
        // No liquid data set knows a molar mass: refused, with the reason (it
        // returned the unset value -1e300, and -1 for a mixture, silently).
        MessageCapture capture;
        EXPECT_EQ(Vedur_Liquid_molarMass_xi(nullptr, pure), -1.0);
        EXPECT_EQ(capture.count("Vedur_Liquid_molarMass_xi, mediumPointerID="), 1);
        EXPECT_EQ(capture.count("The liquid gives no molar mass: no liquid data set holds one. No result is "
                                "computed."),
                  1);
    }
    const double xi[] = {0.25, 0.75};
    // The common range is the larger of the lower ends and the smaller of the upper ends:
    // max(273.15, 253.15) = 273.15 and min(653.15, 573.15) = 573.15.
    void* mixture = Vedur_Liquid_createExternalObject(kMixture, 0, xi, 2, "mixture");
    // Where both components are within their ranges (THERMINOL66 273.15..653.15
    // K, ADDINOLXW15 253.15..573.15 K), on a fresh object and after a state alike.
    EXPECT_EQ(Vedur_Liquid_minimalTemperature(mixture), 273.15);
    EXPECT_EQ(Vedur_Liquid_maximalTemperature(mixture), 573.15);
    // Gives the object a state, so that the two range checks are repeated on a used object.
    Vedur_LiquidObjectFunctions_density_Txi(300, xi, mixture);
    EXPECT_EQ(Vedur_Liquid_minimalTemperature(mixture), 273.15);
    EXPECT_EQ(Vedur_Liquid_maximalTemperature(mixture), 573.15);
    {
        MessageCapture capture;
        EXPECT_EQ(Vedur_Liquid_molarMass_xi(xi, mixture), -1.0);
        EXPECT_EQ(capture.texts().size(), 1u);
    }
    Vedur_Liquid_destroyExternalObject(pure);
    Vedur_Liquid_destroyExternalObject(mixture);
}

TEST(LiquidComposition, VariableObjectWithoutXiIsRefused) {
    MessageCapture capture;
    const double xi[] = {0.4, 0.6};
    void* object = Vedur_Liquid_createExternalObject(kMixture, 1, xi, 2, "var");
    ASSERT_NE(object, nullptr);
    // Taken before the refused calls, to be compared with the same call after them.
    const double d = Vedur_LiquidObjectFunctions_density_Txi(300, xi, object);
    // Drops whatever creation and the first call may have reported, so that the count of one
    // belongs to the refused call alone.
    capture.clear();
    EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(310, nullptr, object), -1.0);
    ASSERT_EQ(capture.texts().size(), 1u);
    const std::string text = capture.texts()[0];
    // The message has to let a caller find the mistake without a debugger: it names the function,
    // the medium, its number of components and the nc the object was created with.
    EXPECT_NE(text.find("Vedur_LiquidObjectFunctions_density_Txi"), std::string::npos) << text;
    EXPECT_NE(text.find(kMixture), std::string::npos) << text;
    EXPECT_NE(text.find("2 components"), std::string::npos) << text;
    EXPECT_NE(text.find("nc = 2"), std::string::npos) << text;
    double o[3] = {0, 0, 0};
    Vedur_Liquid_properties_Txi(310, nullptr, object, &o[0], &o[1], &o[2]);
    EXPECT_EQ(o[0], -1.0);
    EXPECT_EQ(o[2], -1.0);
    // The object kept its state.
    EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(300, xi, object), d);
    Vedur_Liquid_destroyExternalObject(object);
}

// A call that repeats the input of the object's state answers from it only
// where the full call would: a variable composition still needs its
// fractions (refused with one message without them, recomputed with other
// ones), and a fixed one ignores them.
// T from h is the same double whatever the object computed before: after a
// T state whose enthalpy is the input (no answer from that state's T), after
// a state far away and, for a mixture, after other fractions; and a T state
// at the temperature an h state holds gives that of a fresh object (not the
// h state's input enthalpy).
TEST(LiquidInversion, TemperatureFromEnthalpyIsTheSameDoubleAfterAnyCall) {
    const double xi[] = {0.4, 0.6}, other[] = {0.75, 0.25};
    struct Case {
        const char* name;
        int nc;
    };
    for (const Case c : {Case{kPure, 1}, Case{kMixture, 2}}) {
        const double* x = c.nc == 2 ? xi : nullptr;
        // Runs one call on an object made for it alone, so no earlier state can influence the
        // result. These results are the reference for the object that is reused below.
        auto onFresh = [&](auto&& call) {
            void* o = Vedur_Liquid_createExternalObject(c.name, 0, x, c.nc, "fresh");
            const double r = call(o);
            Vedur_Liquid_destroyExternalObject(o);
            return r;
        };
        for (double T0 : {280.0, 320.0, 365.3}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(T0));
            const double h = onFresh([&](void* o) { return Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(T0, x, o); });
            const double T = onFresh([&](void* o) { return Vedur_LiquidObjectFunctions_temperature_hxi(h, x, o); });
            // The inversion need not return T0 to the last bit, only within 1e-12 of it
            // relatively, about 3e-10 K at 320 K. From here on T, not T0, is the value that must
            // be met exactly.
            EXPECT_NEAR(T, T0, 1e-12 * T0);
            void* o = Vedur_Liquid_createExternalObject(c.name, 0, x, c.nc, "used");
            ASSERT_NE(o, nullptr);
            // Leaves the object in a T state whose enthalpy is exactly h. The next call must still
            // return T from the inversion and not the stored T0, which may differ from it in the
            // last digits.
            Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(T0, x, o);
            EXPECT_EQ(Vedur_LiquidObjectFunctions_temperature_hxi(h, x, o), T);
            // Moves the object 45 K away, so that an inversion influenced by the previous state
            // would start from somewhere else.
            Vedur_LiquidObjectFunctions_density_Txi(T0 + 45, x, o);
            EXPECT_EQ(Vedur_LiquidObjectFunctions_temperature_hxi(h, x, o), T);
            if (c.nc == 2) {
                // The same h at other fractions leaves a different temperature in the object;
                // going back to the first fractions must give T again.
                Vedur_LiquidObjectFunctions_temperature_hxi(h, other, o);
                EXPECT_EQ(Vedur_LiquidObjectFunctions_temperature_hxi(h, x, o), T);
            }
            // The enthalpy evaluated at T can differ from h in its last digits. The object holds T
            // from a state set by h, so the check below fails if it hands back that h instead of
            // the enthalpy a fresh object computes at T.
            const double hOfT =
                onFresh([&](void* f) { return Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(T, x, f); });
            EXPECT_EQ(Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(T, x, o), hOfT);
            Vedur_Liquid_destroyExternalObject(o);
        }
    }
}

TEST(LiquidComposition, RepeatedInputsAreCheckedAsNewOnes) {
    MessageCapture capture;
    const double xi[] = {0.4, 0.6}, other[] = {0.7, 0.3};
    // Density at T and temperature at h from one new object. The elements of a braced list are
    // evaluated from left to right, so the density call comes first.
    auto fresh = [](const double* fractions, double T, double h) {
        void* o = Vedur_Liquid_createExternalObject(kMixture, 1, fractions, 2, "fresh");
        const double r[2] = {Vedur_LiquidObjectFunctions_density_Txi(T, fractions, o),
                             Vedur_LiquidObjectFunctions_temperature_hxi(h, fractions, o)};
        Vedur_Liquid_destroyExternalObject(o);
        return std::make_pair(r[0], r[1]);
    };
    void* object = Vedur_Liquid_createExternalObject(kMixture, 1, xi, 2, "var");
    ASSERT_NE(object, nullptr);
    const double h = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(320, xi, object);
    const double T = Vedur_LiquidObjectFunctions_temperature_hxi(h, xi, object);
    // Last of the three preparing calls on purpose: the object now holds the state of 300 K at
    // these fractions, which the following calls repeat.
    const double d = Vedur_LiquidObjectFunctions_density_Txi(300, xi, object);
    capture.clear();
    EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(300, xi, object), d);
    EXPECT_TRUE(capture.texts().empty());
    // The temperature equals the one the object holds, yet the call must not be answered from that
    // state, because the fractions it needs are missing.
    EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(300, nullptr, object), -1.0);
    EXPECT_EQ(capture.texts().size(), 1u);
    const auto [dOther, TOther] = fresh(other, 300, h);
    EXPECT_NE(dOther, d);
    EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(300, other, object), dOther);
    // Puts the object back into a state set by h with the first fractions, so that the refusal
    // below is again tested on a repeated input.
    Vedur_LiquidObjectFunctions_temperature_hxi(h, xi, object);
    capture.clear();
    EXPECT_EQ(Vedur_LiquidObjectFunctions_temperature_hxi(h, nullptr, object), -1.0);
    EXPECT_EQ(capture.texts().size(), 1u);
    // (T from h is settled on a grid: the same double from any state before.)
    EXPECT_EQ(Vedur_LiquidObjectFunctions_temperature_hxi(h, other, object), TOther);
    // The two compositions differ by more than 0.1 K at this h; without that, the exact
    // comparisons around this line could not tell one composition from the other.
    EXPECT_GT(std::fabs(TOther - T), 0.1);
    EXPECT_EQ(Vedur_LiquidObjectFunctions_temperature_hxi(h, xi, object), T);
    Vedur_Liquid_destroyExternalObject(object);

    // A fixed mixing ratio: the fractions of the call play no part.
    void* fixed = Vedur_Liquid_createExternalObject(kMixture, 1, xi, 1, "fixed");
    ASSERT_NE(fixed, nullptr);
    const double dFixed = Vedur_LiquidObjectFunctions_density_Txi(300, xi, fixed);
    capture.clear();
    EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(300, nullptr, fixed), dFixed);
    EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(300, other, fixed), dFixed);
    EXPECT_TRUE(capture.texts().empty());
    Vedur_Liquid_destroyExternalObject(fixed);
}

// nc 2 and nc 1 of one name are two models: the caller's fractions on every
// call, or the composition fixed at the first call with nc 1.
TEST(LiquidComposition, NameBasedCallsOfEachCountHaveTheirOwnModel) {
    MessageCapture capture;
    const double xi[] = {0.4, 0.6};
    const double other[] = {0.7, 0.3};
    const double d = Vedur_LiquidFunctions_density_Txi(300, xi, kMixture, 2);
    EXPECT_GT(d, 500);
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(300, xi, kMixture, 1), d);
    EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
    const double dOther = Vedur_LiquidFunctions_density_Txi(300, other, kMixture, 2);
    // Shows that the two compositions can be told apart by their density, which the equalities
    // below depend on.
    EXPECT_NE(dOther, d);
    // With nc 1 each mixing ratio is a model of its own: 0.7 answers as 0.7
    // (it answered as the 0.4 of the first caller).
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(300, other, kMixture, 1), dOther);
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(300, xi, kMixture, 1), d);
    EXPECT_TRUE(capture.texts().empty());
    // The nc 1 calls in between must leave the answers for nc 2 as they were.
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(300, other, kMixture, 2), dOther);
    capture.clear();
    // A variable composition needs the fractions.
    EXPECT_EQ(Vedur_LiquidFunctions_temperature_hxi(1e4, nullptr, kMixture, 2), -1.0);
    EXPECT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(300, xi, kMixture, 2), d);
}

// With nc 1 the caller's fractions fix the composition: each mixing ratio
// answers as an object of that ratio, whichever ratio a caller gave first
// (the default object kept the first caller's ratio for every later one).
TEST(LiquidComposition, EachMixingRatioOfNcOneAnswersAsItself) {
    MessageCapture capture;
    const double first[] = {0.3};
    const double other[] = {0.6};
    const double third[] = {0.8};
    // 0.3 is the first ratio this test gives by name. The loop takes it last, after 0.6 and 0.8,
    // to show that later ratios do not displace it.
    const double d = Vedur_LiquidFunctions_density_Txi(300, first, kFixedMixture, 1);
    for (const double* xi : {other, third, first}) {
        void* object = Vedur_Liquid_createExternalObject(kFixedMixture, 1, xi, 1, "own");
        ASSERT_NE(object, nullptr);
        ReferenceObject reference(kFixedMixture, xi, 1);
        for (double T : {300.0, 310.0}) {
            // Row 2 is density_Txi, whose letter 'T' makes state ignore the zeros given for p and
            // h. The reference has its own model instance, so it shares no composition with the
            // calls it checks.
            const double expected = reference.state(kMembers[2], 0, T, 0, xi);
            EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(T, xi, kFixedMixture, 1), expected) << xi[0];
            EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(T, xi, object), expected) << xi[0];
        }
        Vedur_Liquid_destroyExternalObject(object);
    }
    EXPECT_NE(Vedur_LiquidFunctions_density_Txi(300, other, kFixedMixture, 1), d);
    EXPECT_TRUE(capture.texts().empty());
}

TEST(LiquidComposition, ObjectWithAnotherCountThanTheSharedModelNeedsFractions) {
    MessageCapture capture;
    const double xi[] = {0.4, 0.6};
    // Makes sure that a model with a variable composition is in use under this name before objects
    // with nc 1 are asked for.
    EXPECT_GT(Vedur_LiquidFunctions_density_Txi(300, xi, kMixture, 2), 0);
    // The flags-1 model is variable; an object with nc 1 fixes its own
    // composition from its fractions, and without them there is none.
    EXPECT_EQ(Vedur_Liquid_createExternalObject(kMixture, 1, nullptr, 1, "none"), nullptr);
    EXPECT_TRUE(capture.contains("Vedur_Liquid_createExternalObject): "));
    // The first letter is left out so that the text matches whether it begins with a capital or
    // not, and the second form allows for the medium's name inside the sentence.
    EXPECT_TRUE(capture.contains("oncentration was not provided") ||
                capture.contains("oncentration of " + std::string(kMixture) + " was not provided"));
    void* object = Vedur_Liquid_createExternalObject(kMixture, 1, xi, 1, "own");
    ASSERT_NE(object, nullptr);
    // No fractions are needed here: creation fixed them from xi, so the answer must equal that of
    // the variable model at 0.4 and 0.6.
    EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(300, nullptr, object),
              Vedur_LiquidFunctions_density_Txi(300, xi, kMixture, 2));
    Vedur_Liquid_destroyExternalObject(object);
}

// A name-based call takes the component count of a name it met before from
// its thread's memory of recent names: every check answers as on a thread
// that has not met the name (same sentinel, same messages).
TEST(LiquidInputs, RememberedNamesAreCheckedAsFreshOnes) {
    const double good[] = {0.4, 0.6};
    // These add up to 1, so it is the range of the single fractions that makes them impossible,
    // not their sum.
    const double beyond[] = {1.5, -0.5};
    const double notANumber[] = {std::nan(""), 0.5};
    struct Call {
        const double* xi;
        int nc;
    };
    // Eight calls with bad fractions, missing fractions or a bad count, followed by two good ones.
    // The good ones come last, so they also show that the refusals before them leave no trace in
    // the answers.
    const Call calls[] = {{beyond, 2}, {notANumber, 2}, {good, 3},   {nullptr, 2}, {beyond, 1},
                          {good, 0},   {good, -1},      {good, 129}, {good, 2},    {good, 1}};
    struct Answer {
        double value;
        std::vector<std::string> texts;
    };
    // Makes the calls in table order and gives each its own capture, so that messages are compared
    // call by call and not as one total.
    const auto answers = [&] {
        std::vector<Answer> out;
        for (const Call& c : calls) {
            MessageCapture capture;
            const double d = Vedur_LiquidFunctions_density_Txi(300, c.xi, kMixture, c.nc);
            out.push_back({d, capture.texts()});
        }
        return out;
    };
    // The models of both counts exist before either side asks.
    for (int nc : {1, 2}) EXPECT_GT(Vedur_LiquidFunctions_density_Txi(300, good, kMixture, nc), 500);
    const std::vector<Answer> remembered = answers();
    // The launch policy forces another thread, whose thread-local memory of names starts empty;
    // with the default policy the calls could run on this thread and the comparison would show
    // nothing.
    const std::vector<Answer> fresh = std::async(std::launch::async, answers).get();
    ASSERT_EQ(remembered.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(remembered[i].value, fresh[i].value) << i;
        EXPECT_EQ(remembered[i].texts, fresh[i].texts) << i;
        // A sentinel goes with at least one message, and a value goes with none.
        EXPECT_EQ(fresh[i].value == -1, !fresh[i].texts.empty()) << i;
    }
}

TEST(LiquidInputs, NonFiniteInputsLeaveTheStateAlone) {
    MessageCapture capture;
    const double nan = std::nan(""), inf = HUGE_VAL;
    void* object = Vedur_Liquid_createExternalObject(kPure, 1, nullptr, 1, "finite");
    const double d = Vedur_LiquidObjectFunctions_density_Txi(300, nullptr, object);
    const double s = Vedur_LiquidFunctions_specificEntropy_pTxi(2e5, 300, nullptr, kPure, 1);
    // The lambdas capture nothing, so they convert to one plain function pointer type; the
    // name-based ones simply ignore the object argument.
    struct Call {
        const char* what;
        double (*call)(double, void*);
    };
    const Call calls[] = {
        {"object T", [](double x, void* o) { return Vedur_LiquidObjectFunctions_density_Txi(x, nullptr, o); }},
        {"object h", [](double x, void* o) { return Vedur_LiquidObjectFunctions_temperature_hxi(x, nullptr, o); }},
        {"object p", [](double x, void* o) { return Vedur_LiquidObjectFunctions_specificEntropy_pTxi(x, 300, nullptr, o); }},
        {"object p,h", [](double x, void* o) { return Vedur_LiquidObjectFunctions_specificEntropy_phxi(1e5, x, nullptr, o); }},
        {"block", [](double x, void* o) { return Vedur_Liquid_specificEntropy_pTxi(x, 300, nullptr, o); }},
        {"der", [](double x, void* o) { return Vedur_LiquidObjectFunctions_der_specificEnthalpy_Txi(x, 1, nullptr, nullptr, o); }},
        {"name T", [](double x, void*) { return Vedur_LiquidFunctions_density_Txi(x, nullptr, kPure, 1); }},
        {"name h", [](double x, void*) { return Vedur_LiquidFunctions_temperature_hxi(x, nullptr, kPure, 1); }},
        {"name p", [](double x, void*) { return Vedur_LiquidFunctions_specificEntropy_pTxi(x, 300, nullptr, kPure, 1); }},
    };
    // Nine calls with three bad values each: all 27 must be refused with exactly one message,
    // including when the same bad input follows shortly after.
    for (const Call& c : calls)
        for (double bad : {nan, inf, -inf}) {
            capture.clear();
            EXPECT_EQ(c.call(bad, object), -1.0) << c.what << " " << bad;
            EXPECT_EQ(capture.texts().size(), 1u) << c.what << " " << bad;
        }
    double o[3] = {0, 0, 0};
    Vedur_Liquid_properties_hxi(nan, nullptr, object, &o[0], &o[1], &o[2]);
    EXPECT_TRUE(o[0] == -1 && o[1] == -1 && o[2] == -1);
    // The fields are read directly because another density call at 300 K could compute the state
    // anew and so hide that a refused call had changed it.
    const auto* cache = static_cast<LiquidBasePropertyCache*>(object);
    EXPECT_EQ(cache->d, d);
    EXPECT_EQ(cache->T, 300.0);
    EXPECT_EQ(Vedur_LiquidFunctions_specificEntropy_pTxi(2e5, 300, nullptr, kPure, 1), s);
    // Zero and negative pressures are no error: they are not taken as a new pressure.
    EXPECT_EQ(Vedur_LiquidObjectFunctions_specificEntropy_pTxi(0, 300, nullptr, object),
              Vedur_LiquidObjectFunctions_specificEntropy_pTxi(0, 300, nullptr, object));
    Vedur_Liquid_destroyExternalObject(object);
}

// ---------------------------------------------------------------------------
// A model kind that counts its computations.

namespace {

// Count the computations by temperature, by enthalpy and of transport properties. CountedKind sets
// them to zero for each test that uses it.
std::atomic<int> gStatesT{0}, gStatesH{0}, gTransports{0};

// Simple formulas with known answers: at T = 300 the density is 1000 and h is 4000 * 26.85 =
// 107400. The expansion coefficient is -drhodT / d, here 0.5 / 1000 = 5e-4.
void countedStateT(const double*, LiquidBasePropertyCache* o, LiquidModel*, double T) {
    ++gStatesT;
    o->T = T;
    o->d = 1000 - 0.5 * (T - 300);
    o->drhodT = -0.5;
    o->cp = 4000;
    o->h = 4000 * (T - 273.15);
    o->s = 4000 * std::log(T / 273.15);
    o->beta = 0.5 / o->d;
}

// Inverts the linear h of countedStateT: 5e4 gives 273.15 + 12.5 = 285.65 K. The T function does
// the work and counts itself, so that count is taken back and one computation from h shows up in
// gStatesH alone.
void countedStateH(const double* xi, LiquidBasePropertyCache* o, LiquidModel* m, double h) {
    ++gStatesH;
    countedStateT(xi, o, m, 273.15 + h / 4000);
    --gStatesT;
}

// Needs d and cp, so it must run after a state has been computed. With cp = 4000, Pr is 1e-3 *
// 4000 / 0.6, about 6.67.
void countedTransport(LiquidBasePropertyCache* o, LiquidModel*) {
    ++gTransports;
    o->eta = 1e-3;
    o->lambda = 0.6;
    o->nu = o->eta / o->d;
    o->Pr = o->eta * o->cp / o->lambda;
}

// Allocates with calloc, so that fields nobody sets are zero, and stores the destructor through
// which countedDestructor releases the model's default object.
LiquidBasePropertyCache* countedCache(const CallbackFunctions* callbacks, int id, const double*, int fixed,
                                      LiquidModel* model) {
    auto* o = static_cast<LiquidBasePropertyCache*>(std::calloc(1, sizeof(LiquidBasePropertyCache)));
    LiquidBasePropertyCache_Initialization(o, callbacks, id, fixed, model);
    o->destructor = LiquidBasePropertyCache_Destructor;
    return o;
}

// The default object goes first, because the pointer to it is read from the model's own memory.
// The model comes from calloc and is therefore released with free.
void countedDestructor(LiquidModel* model) {
    model->defaultObject->destructor(model->defaultObject);
    std::free(model);
}

// Claims a medium, by returning 1, when it is exactly one component named COUNTED; for everything
// else it returns 0. fixedOut may be null and is checked before it is written.
int countedTest(char** medium, char**, char**, const double*, int n, int, int* a, int* fixedOut, double**, int*,
                char**, const CallbackFunctions*) {
    if (n != 1 || std::strcmp(medium[0], "COUNTED") != 0) return 0;
    *a = 1;
    if (fixedOut) *fixedOut = 0;
    return 1;
}

LiquidModel* countedConstructor(char**, char**, char**, int, int, int*, int*, double**, int*, char**,
                                const CallbackFunctions* callbacks) {
    auto* m = static_cast<LiquidModel*>(std::calloc(1, sizeof(LiquidModel)));
    m->T_min = 250;
    m->T_max = 400;
    m->p_ref = 1e5;
    m->nc = 1;
    // The setState functions are the library's own, while the computeState functions below are the
    // counting ones. The test thus measures when the library decides to compute, not how.
    m->setState_pTxi = LiquidBase_setState_pTxi;
    m->setState_phxi = LiquidBase_setState_phxi;
    m->setState_hxi = LiquidBase_setState_hxi;
    m->setState_Txi = LiquidBase_setState_Txi;
    m->computeState_Txi = countedStateT;
    m->computeState_hxi = countedStateH;
    m->computeTransportProperties = countedTransport;
    m->createCache = countedCache;
    m->destructor = countedDestructor;
    m->fixedXi[0] = m->fixedXi[1] = -1e300;
    // Created last, since countedCache hands the half-built model to the library's initialization,
    // which should find the fields above already set.
    m->defaultObject = countedCache(callbacks, Gb_takeMediumPointerID(), nullptr, 0, m);
    return m;
}

// Installs the counting kind for as long as it lives: it copies the built-in services, replaces
// one entry of liquidKinds and keeps what was active before, which the destructor puts back even
// if an assertion leaves the test early.
struct CountedKind {
    CountedKind() {
        Vedur::ModelServices s = Vedur::builtInModelServices();
        s.liquidKinds[2] = {countedTest, countedConstructor};
        previous = Vedur::replaceModelServices(s);
        gStatesT = gStatesH = gTransports = 0;
    }
    ~CountedKind() { Vedur::replaceModelServices(previous); }
    Vedur::ModelServices previous;
};

}  // namespace

TEST(LiquidCaching, EqualInputsComputeOnce) {
    // Declared before the object is made, since the name COUNTED is known only while it lives; the
    // object is destroyed before it goes out of scope.
    CountedKind counted;
    void* object = Vedur_Liquid_createExternalObject("COUNTED", 0, nullptr, 1, "counted");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Vedur_LiquidObjectFunctions_density_Txi(300, nullptr, object), 1000.0);
    EXPECT_NEAR(Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(300, nullptr, object), 4000 * 26.85, 1e-6);
    // Density and enthalpy at 300 K come from one computed state. The same holds for the two calls
    // from h = 5e4 and for the two entropy calls below, of which one belongs to the object family
    // and the other is the block.
    EXPECT_EQ(gStatesT, 1);
    Vedur_LiquidObjectFunctions_temperature_hxi(5e4, nullptr, object);
    Vedur_LiquidObjectFunctions_density_hxi(5e4, nullptr, object);
    EXPECT_EQ(gStatesH, 1);
    Vedur_LiquidObjectFunctions_specificEntropy_pTxi(2e5, 310, nullptr, object);
    Vedur_Liquid_specificEntropy_pTxi(2e5, 310, nullptr, object);
    EXPECT_EQ(gStatesT, 2);
    EXPECT_EQ(gTransports, 0);  // flags 0

    // Name-based calls do not use this object's state, so 320 K is computed for them: the third
    // state from T and the first with transport.
    Vedur_LiquidFunctions_density_Txi(320, nullptr, "COUNTED", 1);
    Vedur_LiquidFunctions_dynamicViscosity_Txi(320, nullptr, "COUNTED", 1);
    EXPECT_EQ(gStatesT, 3);
    EXPECT_EQ(gTransports, 1);  // name-based calls compute transport

    // The transport block switches the object over: its state is computed anew
    // once, with transport, and from then on every new state has transport.
    double Pr = 0, lambda = 0, eta = 0, sigma = 1;
    Vedur_Liquid_transportProperties_Txi(310, nullptr, object, &Pr, &lambda, &eta, &sigma);
    // The object already held 310 K, but without transport, so that state is computed once more;
    // the repeated block call below adds nothing to either count.
    EXPECT_EQ(gStatesT, 4);
    EXPECT_EQ(gTransports, 2);
    EXPECT_EQ(eta, 1e-3);
    EXPECT_EQ(sigma, 0.0);
    Vedur_Liquid_transportProperties_Txi(310, nullptr, object, &Pr, &lambda, &eta, &sigma);
    EXPECT_EQ(gStatesT, 4);
    // A new temperature, so this is the fifth state, and transport comes with it although no block
    // asked for it.
    Vedur_LiquidObjectFunctions_thermalConductivity_Txi(330, nullptr, object);
    EXPECT_EQ(gTransports, 3);

    // The derivative switch recomputes the state once.
    Vedur_LiquidObjectFunctions_der_specificEnthalpy_Txi(330, 1, nullptr, nullptr, object);
    // Five states up to 330 K, plus one more computation of 330 K when derivatives are first asked
    // for. The second call differs only in its rate, which scales the result and needs no new
    // state.
    EXPECT_EQ(gStatesT, 6);
    Vedur_LiquidObjectFunctions_der_specificEnthalpy_Txi(330, 2, nullptr, nullptr, object);
    EXPECT_EQ(gStatesT, 6);
    Vedur_Liquid_destroyExternalObject(object);
}

TEST(LiquidTransport, TransportBlockSwitchesAFlagsZeroObjectOn) {
    void* object = Vedur_Liquid_createExternalObject(kPure, 0, nullptr, 1, "transport");
    EXPECT_EQ(Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(300, nullptr, object), -1.0);  // refused: no transport without the flag
    double Pr = 0, lambda = 0, eta = 0, sigma = 1;
    Vedur_Liquid_transportProperties_Txi(300, nullptr, object, &Pr, &lambda, &eta, &sigma);
    EXPECT_EQ(eta, Vedur_LiquidFunctions_dynamicViscosity_Txi(300, nullptr, kPure, 1));
    EXPECT_EQ(lambda, Vedur_LiquidFunctions_thermalConductivity_Txi(300, nullptr, kPure, 1));
    EXPECT_EQ(Pr, Vedur_LiquidFunctions_prandtlNumber_Txi(300, nullptr, kPure, 1));
    EXPECT_NEAR(Pr, eta * Vedur_LiquidFunctions_specificIsobaricHeatCapacity_Txi(300, nullptr, kPure, 1) / lambda,
                1e-12 * Pr);
    EXPECT_EQ(sigma, 0.0);
    // New temperatures after the block: single calls on the object now give the viscosity of the
    // name-based calls, bit for bit.
    for (double T : {350.0, 420.0})
        EXPECT_EQ(Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(T, nullptr, object),
                  Vedur_LiquidFunctions_dynamicViscosity_Txi(T, nullptr, kPure, 1));
    Vedur_Liquid_destroyExternalObject(object);
}

TEST(LiquidDerivatives, BlockAndObjectDerivativesMatchCentralDifferences) {
    const Case cases[] = {{kPure, 1, {}}, {kMixture, 2, {0.35, 0.65}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double* xi = c.xi.empty() ? nullptr : c.xi.data();
        const auto byName = [&](NameOne f, double x) { return f(x, xi, c.name, c.nc); };
        // Created with flags 0, so the derivative calls have to turn on by themselves what they
        // need, transport included.
        void* object = Vedur_Liquid_createExternalObject(c.name, 0, xi, c.nc, "der");
        // All inside the mixture's range of 273.15 to 573.15 K, with room for the step: 275 -
        // 0.001 is still above the lower end, so no difference mixes an extrapolated value with
        // one inside the range.
        for (double T : {275.0, 330.0, 410.0, 530.0}) {
            SCOPED_TRACE(T);
            const double dT = 1e-3, rate = 0.7;
            // Central difference times the rate, as the exported derivatives are rates of change
            // for a given rate of T: (f(T + 0.001) - f(T - 0.001)) / 0.002 * 0.7.
            const auto diffT = [&](NameOne f) { return (byName(f, T + dT) - byName(f, T - dT)) / (2 * dT) * rate; };
            double dd = 0, dcp = 0, dbeta = 0;
            Vedur_Liquid_der_properties_Txi(T, rate, xi, object, nullptr, &dd, &dcp, &dbeta);
            // The relative part follows the size of the derivative; the small absolute part leaves
            // room for the rounding of the difference where the derivative is close to zero.
            EXPECT_NEAR(dd, diffT(Vedur_LiquidFunctions_density_Txi), 1e-6 * std::fabs(dd) + 1e-9);
            EXPECT_NEAR(dcp, diffT(Vedur_LiquidFunctions_specificIsobaricHeatCapacity_Txi), 1e-5 * std::fabs(dcp) + 1e-6);
            EXPECT_NEAR(dbeta, diffT(Vedur_LiquidFunctions_isobaricThermalExpansionCoefficient_Txi),
                        1e-5 * std::fabs(dbeta) + 1e-12);
            double dPr = 0, dlambda = 0, deta = 0, dsigma = 1;
            Vedur_Liquid_der_transportProperties_Txi(T, rate, xi, object, nullptr, &dPr, &dlambda, &deta, &dsigma);
            EXPECT_NEAR(dPr, diffT(Vedur_LiquidFunctions_prandtlNumber_Txi), 1e-5 * std::fabs(dPr));
            EXPECT_NEAR(dlambda, diffT(Vedur_LiquidFunctions_thermalConductivity_Txi), 1e-5 * std::fabs(dlambda) + 1e-12);
            EXPECT_NEAR(deta, diffT(Vedur_LiquidFunctions_dynamicViscosity_Txi), 1e-5 * std::fabs(deta));
            EXPECT_EQ(dsigma, 0.0);
            EXPECT_NEAR(Vedur_LiquidObjectFunctions_der_specificEnthalpy_Txi(T, rate, xi, nullptr, object),
                        diffT(Vedur_LiquidFunctions_specificEnthalpy_Txi), 1e-6 * diffT(Vedur_LiquidFunctions_specificEnthalpy_Txi));

            // In enthalpy: around the enthalpy of T.
            const double h = byName(Vedur_LiquidFunctions_specificEnthalpy_Txi, T), dh = 1.0;
            const auto diffH = [&](NameOne f) { return (byName(f, h + dh) - byName(f, h - dh)) / (2 * dh) * rate; };
            Vedur_Liquid_der_properties_hxi(h, rate, xi, object, nullptr, &dd, &dcp, &dbeta);
            EXPECT_NEAR(dd, diffH(Vedur_LiquidFunctions_density_hxi), 1e-5 * std::fabs(dd));
            EXPECT_NEAR(dcp, diffH(Vedur_LiquidFunctions_specificIsobaricHeatCapacity_hxi), 1e-4 * std::fabs(dcp) + 1e-9);
            EXPECT_NEAR(dbeta, diffH(Vedur_LiquidFunctions_isobaricThermalExpansionCoefficient_hxi),
                        1e-4 * std::fabs(dbeta) + 1e-15);
            // The result already contains the rate of h, so it is compared with diffH, which
            // multiplies by the same 0.7.
            const double dTdh = Vedur_LiquidObjectFunctions_der_temperature_hxi(h, rate, xi, nullptr, object);
            EXPECT_NEAR(dTdh, diffH(Vedur_LiquidFunctions_temperature_hxi), 1e-6 * dTdh);
        }
        // A rate of zero gives zeros.
        double o[4] = {1, 1, 1, 1};
        Vedur_Liquid_der_properties_Txi(333, 0, xi, object, nullptr, &o[0], &o[1], &o[2]);
        EXPECT_TRUE(o[0] == 0 && o[1] == 0 && o[2] == 0);
        Vedur_Liquid_der_transportProperties_Txi(333, 0, xi, object, nullptr, &o[0], &o[1], &o[2], &o[3]);
        EXPECT_TRUE(o[0] == 0 && o[1] == 0 && o[2] == 0 && o[3] == 0);
        EXPECT_EQ(Vedur_LiquidObjectFunctions_der_specificEnthalpy_Txi(333, 0, xi, nullptr, object), 0.0);
        Vedur_Liquid_destroyExternalObject(object);
    }
}

TEST(LiquidValidity, SingleLiquidsAreValidMixturesWithoutConcentrationAreNot) {
    MessageCapture capture;
    EXPECT_EQ(Vedur_Liquid_isValid(kPure), 1);
    EXPECT_EQ(Vedur_Liquid_isValid("IIR_SWF.DOWTHERM_J"), 1);
    EXPECT_FALSE(capture.contains("Concentration was not provided."));
    // The check takes a name and no fractions, so a mixture without a concentration of its own
    // cannot be built from it and counts as not valid, although both components are known.
    EXPECT_EQ(Vedur_Liquid_isValid(kMixture), 0);
    EXPECT_TRUE(capture.contains("could not be instantiated: Concentration was not provided."));
    EXPECT_EQ(Vedur_Liquid_isValid("NOSUCHLIQUID"), 0);
    EXPECT_EQ(Vedur_Liquid_isValid(nullptr), 0);
}

TEST(LiquidInformation, RecordOfABuiltInLiquidAndOfAMixture) {
    LiquidInfoRecord record;
    // A fill pattern that is neither zero nor a sensible number, so that a field the call leaves
    // out shows up in the checks.
    std::memset(&record, 0x5a, sizeof record);
    ASSERT_EQ(Vedur_getLiquidInformation_name(&record, kPure), &record);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    // Reads a text field by its byte offset. The terminator must lie within the field's size;
    // otherwise the text would run on into the next field.
    const auto text = [bytes](std::size_t offset, std::size_t size) {
        const char* t = reinterpret_cast<const char*>(bytes + offset);
        EXPECT_NE(std::memchr(t, 0, size), nullptr) << "unterminated at " << offset;
        return std::string(t);
    };
    // Copies the bytes instead of casting the pointer, which avoids reading a double through a
    // pointer to another type.
    const auto number = [bytes](std::size_t offset) {
        double v;
        std::memcpy(&v, bytes + offset, sizeof v);
        return v;
    };
    // The offsets pin the record's memory layout for callers that know it by bytes: the third text
    // is 2048 long, so the next starts at 512 + 2048 = 2560, then 2816, and the numbers start at
    // 3072, 8 bytes apart.
    EXPECT_EQ(text(0, 256), "ADDINOLXW15");
    EXPECT_EQ(text(256, 256), "Vedur");
    EXPECT_EQ(text(512, 2048), "unpublished");
    EXPECT_NE(text(2560, 256).find("ADDINOL"), std::string::npos);
    EXPECT_FALSE(text(2816, 256).empty());
    EXPECT_EQ(number(3072), 253.15);  // the range of the row's data
    EXPECT_EQ(number(3080), 573.15);
    EXPECT_EQ(number(3088), 253.15);
    EXPECT_EQ(number(3096), 573.15);

    // The object variant gives the same record.
    void* object = Vedur_Liquid_createExternalObject(kPure, 1, nullptr, 1, "info");
    LiquidInfoRecord fromObject;
    Vedur_getLiquidInformation_pointer(&fromObject, object);
    // Compares whole records, including the bytes behind each text's terminator. One record was
    // filled with a pattern and the other not at all, so both calls have to write every byte the
    // same way.
    EXPECT_EQ(std::memcmp(&fromObject, &record, sizeof record), 0);
    Vedur_Liquid_destroyExternalObject(object);

    // A mixture, an unknown name and no object: the default image.
    const double xi[] = {0.5, 0.5};
    void* mixture = Vedur_Liquid_createExternalObject(kMixture, 1, xi, 2, "info");
    for (int k = 0; k < 3; ++k) {
        std::memset(&record, 0x5a, sizeof record);
        if (k == 0) Vedur_getLiquidInformation_name(&record, kMixture);
        if (k == 1) Vedur_getLiquidInformation_name(&record, "NOSUCHLIQUID");
        if (k == 2) Vedur_getLiquidInformation_pointer(&record, mixture);
        // A size of 1 asks for the terminator in the first byte, that is, an empty text.
        for (std::size_t offset : {0u, 256u, 512u, 2560u, 2816u}) EXPECT_EQ(text(offset, 1), "") << k << offset;
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(number(3072 + 8 * i), -1.0) << k;
    }
    Vedur_getLiquidInformation_pointer(&record, nullptr);
    EXPECT_EQ(record.T_min, -1.0);
    // With no record to fill, the call returns null instead of writing.
    EXPECT_EQ(Vedur_getLiquidInformation_pointer(nullptr, mixture), nullptr);
    Vedur_Liquid_destroyExternalObject(mixture);
}

TEST(LiquidThreads, ConcurrentNameBasedCallsAndObjectsEqualSingleThreadResults) {
    const double xi[] = {0.45, 0.55};
    std::vector<double> T, d, eta, Th;
    // Sixteen temperatures from 255 to 255 + 21 * 15 = 570 K. The first lies below the mixture's
    // lower end of 273.15 K, so the threads also meet an extrapolated state.
    for (int k = 0; k < 16; ++k) T.push_back(255.0 + 21.0 * k);
    for (double t : T) {
        d.push_back(Vedur_LiquidFunctions_density_Txi(t, xi, kMixture, 2));
        eta.push_back(Vedur_LiquidFunctions_dynamicViscosity_Txi(t, xi, kMixture, 2));
        Th.push_back(Vedur_LiquidFunctions_specificEnthalpy_Txi(t, xi, kMixture, 2));
    }
    // The threads count their mismatches here and the test makes one check after joining them,
    // instead of running an assertion in each of the many iterations.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Each thread has an object of its own, while the name-based calls of all eight meet
            // in the shared model.
            void* object = Vedur_Liquid_createExternalObject(kMixture, 1, xi, 2, "thread");
            for (int i = 0; i < 100000; ++i) {
                // 7 and 16 have no common factor, so each thread walks through all sixteen
                // temperatures, shifted by its number; threads thus ask the shared model for
                // different states at the same time.
                const size_t k = static_cast<size_t>((i * 7 + t) % 16);
                if (i % 2 == 0) {
                    // Exact comparison: a state mixed from two threads' calls would differ from
                    // the value computed beforehand on one thread.
                    if (Vedur_LiquidFunctions_density_Txi(T[k], xi, kMixture, 2) != d[k]) ++wrong;
                } else if (Vedur_LiquidFunctions_dynamicViscosity_Txi(T[k], xi, kMixture, 2) != eta[k]) {
                    ++wrong;
                }
                if (i % 4 == 0) {
                    if (Vedur_LiquidObjectFunctions_density_Txi(T[k], xi, object) != d[k]) ++wrong;
                    // The temperature is found from h and need not equal T[k] to the last bit, so
                    // a relative distance of 1e-9 is allowed.
                    if (std::fabs(Vedur_LiquidObjectFunctions_temperature_hxi(Th[k], xi, object) - T[k]) > 1e-9 * T[k])
                        ++wrong;
                }
            }
            Vedur_Liquid_destroyExternalObject(object);
        });
    // The threads use the test's vectors and fractions by reference, so all must have ended before
    // the counter is read and the test returns.
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong, 0);
}

namespace {
std::atomic<int> gNestedCalls{0};
// One depth for each thread: the nested call may itself report something and enter the callback
// again, and this stops the recursion at the first level without affecting callbacks on other
// threads.
thread_local int gDepth = 0;
double gNestedDensity = 0;

// Calls a liquid function from inside the message callback and keeps the result for the test. The
// test reads it after waiting for the calling thread, which is why a plain double is enough.
void reentrantErrorLevel(const char*, int) {
    if (gDepth > 0) return;
    ++gDepth;
    gNestedDensity = Vedur_LiquidFunctions_density_Txi(300, nullptr, kPure, 1);
    ++gNestedCalls;
    --gDepth;
}
}  // namespace

TEST(LiquidThreads, ErrorCallbackMayCallLiquidFunctions) {
    Gb_set_debug_level(11);
    Gb_setDymosimErrorLevWrapper(reentrantErrorLevel);
    // Far below T_min: the model reports under lock_liq on every call.
    auto done = std::async(std::launch::async, [] { return Vedur_LiquidFunctions_density_Txi(100, nullptr, kPure, 1); });
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "deadlock";
        // Returning is no way out: the future of std::async waits in its destructor for the call
        // to finish, which a deadlocked call does not do.
        std::abort();
    }
    EXPECT_GT(done.get(), 0);
    // Removes the callback before the comparison below, so that neither that call nor later tests
    // run into it.
    Gb_setDymosimErrorLevWrapper(nullptr);
    EXPECT_GE(gNestedCalls, 1);
    EXPECT_EQ(gNestedDensity, Vedur_LiquidFunctions_density_Txi(300, nullptr, kPure, 1));
}

}  // namespace test_liquid_functions

// The file's macros end with it (the test programs compile files in batches).
#undef ONE
#undef TWO
