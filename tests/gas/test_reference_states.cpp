/*
 * Checks how gases get the zero points of their enthalpy and entropy, along two routes: option
 * texts handed to an array of components, and direct calls of PGI_SetReferenceState on one gas.
 * Table-driven tests build fresh gases for each row, apply a state, then read back the state
 * number, the offsets or property values, and the captured messages. The capture must exist before
 * the call under test, because the checks read the reported text from it. A state number can be
 * recorded although its offsets were not applied, so number and offsets are checked separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "ModelicaStandIn.h"
#include "support/MessageCapture.h"

namespace test_reference_states {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

constexpr const char* kInvalidForAll = "An invalid reference state was given\n";
// Expected when more than one but not all components name a state, as with two of three: no
// request is then used, not even the valid ones.
constexpr const char* kMixedModes =
    "You either have to give the reference state for each component, or you have to "
    "give one for all. The given settings were ignored\n";

// Callbacks that send level-tagged errors to the stand-in's error-level
// function, with an instance name.
struct LevelCallbacks {
    CallbackFunctions callbacks{};
    LevelCallbacks() {
        callbacks.errorLevelFunction = ModelicaStandIn_errorLevel;
        // The cast is needed because the field is a non-const pointer; the literal must never be
        // written through it. The name comes back in the message prefix that
        // UnknownDataAreReportedAtLevelTwo compares.
        callbacks.instanceName = const_cast<char*>("plant.gas");
    }
};

// The members are function pointers that take their own record as an argument, hence r appears
// twice.
double enthalpy(const PureGasCalculation* r, double T) { return r->specificEnthalpy(r, T); }
double entropy(const PureGasCalculation* r, double p, double T) { return r->specificEntropy(r, p, T); }

}  // namespace

// Selection of the reference state from the option texts of the components.
TEST(ReferenceStates, ModesOfTheOptionTexts) {
    // The number of requests picks the mode: one request among several components counts for all,
    // a request from each counts singly, anything between is dropped. An invalid number for all
    // leaves {0, 0}, but an invalid number in the each-its-own mode costs only its own component,
    // as in {0, 5}.
    struct Case {
        const char* what;
        // The third text holds the options; both an empty text and null mean that the component
        // makes no request.
        std::vector<Component> components;
        // One entry per component, since the check loop runs over this vector and not over the
        // components.
        std::vector<int> states;
        const char* message;  // expected text, or null for none
    } cases[] = {
        {"one of two names a state for all",
         {{"VEDUR", "SIMPLEWATER", "REFERENCESTATE=3"}, {"VEDUR", "DRYAIR", ""}},
         {3, 3},
         nullptr},
        {"the second names it",
         {{"VEDUR", "SIMPLEWATER", nullptr}, {"VEDUR", "DRYAIR", "REFERENCESTATE=3"}},
         {3, 3},
         nullptr},
        {"invalid state for all",
         {{"VEDUR", "SIMPLEWATER", "REFERENCESTATE=7"}, {"VEDUR", "DRYAIR", ""}},
         {0, 0},
         kInvalidForAll},
        {"each its own",
         {{"VEDUR", "SIMPLEWATER", "REFERENCESTATE=2"}, {"VEDUR", "DRYAIR", "FOO,REFERENCESTATE=5"}},
         {2, 5},
         nullptr},
        {"truncated toward zero", {{"VEDUR", "SIMPLEWATER", "REFERENCESTATE=2.9"}}, {2}, nullptr},
        {"a decimal exponent", {{"VEDUR", "SIMPLEWATER", "REFERENCESTATE=0.5E1"}}, {5}, nullptr},
        {"no digit after the keyword is no request, reported",
         {{"VEDUR", "SIMPLEWATER", "REFERENCESTATE=-1"}, {"VEDUR", "DRYAIR", ""}},
         {0, 0},
         "The option REFERENCESTATE= of SIMPLEWATER takes a number from 0 to 6"},
        {"an empty value is no request, reported",
         {{"VEDUR", "SIMPLEWATER", "REFERENCESTATE="}},
         {0},
         "The option REFERENCESTATE= of SIMPLEWATER takes a number from 0 to 6"},
        {"two of three",
         {{"VEDUR", "SIMPLEWATER", "REFERENCESTATE=3"},
          {"VEDUR", "DRYAIR", "REFERENCESTATE=5"},
          {"VEDUR", "SIMPLEDRYAIR", ""}},
         {0, 0, 0},
         kMixedModes},
        {"each, one invalid",
         {{"VEDUR", "SIMPLEWATER", "REFERENCESTATE=9"}, {"VEDUR", "DRYAIR", "REFERENCESTATE=5"}},
         {0, 5},
         "An invalid reference state was given for SIMPLEWATER. Settings were ignored.\n"},
        {"a later digit counts", {{"VEDUR", "SIMPLEWATER", "REFERENCESTATE=X,REFERENCESTATE=4"}}, {4}, nullptr},
        {"own state of simple water 2 kept without request", {{"VEDUR", "SIMPLEWATER2", ""}}, {2}, nullptr},
        {"and replaced by a request", {{"VEDUR", "SIMPLEWATER2", "REFERENCESTATE=3"}}, {3}, nullptr},
        {"state 0 is a valid request", {{"VEDUR", "SIMPLEWATER2", "REFERENCESTATE=0"}}, {0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created inside the loop and ahead of the gases, so it holds the messages of this row's
        // construction alone.
        MessageCapture capture;
        GasArray gases(c.components);
        // Also required of the rows with bad options: a rejected request is reported but does not
        // make the construction fail.
        ASSERT_TRUE(gases.ok());
        for (size_t i = 0; i < c.states.size(); ++i) EXPECT_EQ(gases[static_cast<int>(i)]->referenceState, c.states[i]);
        if (c.message) {
            // Must be an ASSERT, because the next lines index the first text.
            ASSERT_EQ(capture.texts().size(), 1u);
            // A substring search, as the reported text also carries the name of the reporting
            // function.
            EXPECT_NE(capture.texts()[0].find(c.message), std::string::npos) << capture.texts()[0];
            EXPECT_NE(capture.texts()[0].find("PureGases_Constructor"), std::string::npos);
        } else {
            // The streamed text is evaluated only when the expectation fails, that is when a first
            // text exists, so indexing is valid here.
            EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
        }
    }
}

TEST(ReferenceStates, AppliedStateMovesTheReferenceOfEveryComponent) {
    MessageCapture capture;
    // Only the first component names a state, so the zero values of the second show that the
    // request for all really moves its offsets and not just its state number.
    GasArray gases({{"VEDUR", "SIMPLEWATER", "REFERENCESTATE=5"}, {"VEDUR", "DRYAIR", nullptr}});
    ASSERT_TRUE(gases.ok());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(enthalpy(gases[i], 298.15), 0);
        EXPECT_NEAR(entropy(gases[i], 101300, 298.15), 0, 1e-9);
    }
}

// States 2 to 5 on simple water: enthalpy exactly at the target, entropy to
// rounding. Targets from the published enthalpy of vaporization
// 2500000 - 2262 (T - 273.15) J/kg.
TEST(ReferenceStates, SimpleWaterHitsTheTargets) {
    // The entropy target is h / T, the entropy of vaporization at the reference point. State 4: h
    // = 2500000 - 2262 * 25 = 2443450 J/kg and s = 2443450 / 298.15, about 8195.37 J/(kg K).
    struct Case {
        int state;
        double T, p, h, s;
    } cases[] = {
        {2, 273.15, 100000, 2500000, 2500000 / 273.15},
        {3, 273.15, 100000, 0, 0},
        {4, 298.15, 101300, 2500000 - 2262 * 25.0, (2500000 - 2262 * 25.0) / 298.15},
        {5, 298.15, 101300, 0, 0},
    };
    MessageCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // A new gas for each row, so no offset is carried over from the state before.
        GasPtr water = vedurGas("SIMPLEWATER");
        ASSERT_TRUE(water);
        PGI_SetReferenceState(c.state, water.get(), nullptr);
        EXPECT_EQ(water->referenceState, c.state);
        EXPECT_EQ(enthalpy(water.get(), c.T), c.h);
        EXPECT_NEAR(entropy(water.get(), c.p, c.T), c.s, 1e-9);
        double h = 0, cp = 0;
        water->temperatureDependentProperties_T(&h, &cp, water.get(), c.T);
        EXPECT_EQ(h, c.h);
        // Applying the same state again changes nothing.
        const double offset = water->h_offset;
        PGI_SetReferenceState(c.state, water.get(), nullptr);
        // Compared exactly: a repeated call must not add to the offset already there, not even by
        // rounding.
        EXPECT_EQ(water->h_offset, offset);
    }
    EXPECT_TRUE(capture.texts().empty());
}

TEST(ReferenceStates, UnknownDataAreReportedAtLevelTwo) {
    LevelCallbacks level;
    struct Case {
        const char* medium;
        int state;
        const char* message;
        // True only where the enthalpy part of the state is still carried out although the entropy
        // is unknown; state 6 on the same gas leaves both offsets alone.
        bool enthalpyMoves;  // to the enthalpy of formation at 298.15 K
    } cases[] = {
        // Simple water 2 has no absolute entropy.
        {"SIMPLEWATER2", 1, "The absolute specific entropy of SimpleWater2 is unknown.\n", true},
        {"SIMPLEWATER2", 6, "The absolute specific entropy of SimpleWater2 is unknown.\n", false},
        {"EXHAUSTGAS_LAMBDA_1", 1, "The specific enthalpy of formation of EXHAUSTGAS_LAMBDA_1 is unknown.\n", false},
        {"DRYAIR", 2, "The specific enthalpy of evaporation of DRYAIR is unknown.\n", false},
        {"ASH", 4, "The specific enthalpy of evaporation of ASH is unknown.\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.medium) + " " + std::to_string(c.state));
        GasPtr gas = vedurGas(c.medium);
        ASSERT_TRUE(gas);
        // Taken before the call, so the checks need not assume that a gas starts with zero
        // offsets.
        const double h_offset = gas->h_offset, s_offset = gas->s_offset;
        // Started after the gas is built, so only messages of PGI_SetReferenceState count towards
        // the single one expected.
        MessageCapture capture;
        PGI_SetReferenceState(c.state, gas.get(), &level.callbacks);
        ASSERT_EQ(capture.messages().size(), 1u);
        const zelmo_test::CapturedMessage m = capture.messages()[0];
        EXPECT_EQ(m.kind, MODELICA_STANDIN_ERROR_LEVEL);
        EXPECT_EQ(m.level, 2);
        EXPECT_EQ(m.text, std::string("Vedur-Error(plant.gas, PGI_SetReferenceState): ") + c.message);
        // The requested number is stored even though the state could not be applied in full.
        EXPECT_EQ(gas->referenceState, c.state);
        EXPECT_EQ(gas->s_offset, s_offset);
        if (c.enthalpyMoves)
            EXPECT_EQ(enthalpy(gas.get(), 298.15), gas->h_formation);
        else
            EXPECT_EQ(gas->h_offset, h_offset);
    }
}

// The reference temperature must lie within the range widened by 1 K.
TEST(ReferenceStates, RangeOfValidity) {
    LevelCallbacks level;
    // Both ends are probed closely. For 273.15 K, T_max = 272.1 reaches only 273.1 and fails,
    // while 272.5 reaches 273.5 and passes; T_min = 274 reaches down to 273 and passes, 274.2 only
    // to 273.2 and fails.
    struct Case {
        double T_min, T_max;
        int state;
        bool applied;
    } cases[] = {
        {200, 272, 2, false},  {200, 272, 3, false},   {200, 272.5, 3, true}, {200, 272.1, 2, false},
        {200, 297.5, 5, true}, {200, 297.1, 4, false}, {299, 700, 5, true},   {299.5, 700, 5, false},
        {274, 700, 3, true},   {274.2, 700, 2, false}, {200, 272, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.T_min) + ".." + std::to_string(c.T_max) + " state " + std::to_string(c.state));
        GasPtr water = vedurGas("SIMPLEWATER");
        ASSERT_TRUE(water);
        // The limits are overwritten in the finished record, so the call has to read them from
        // there.
        water->T_min = c.T_min;
        water->T_max = c.T_max;
        MessageCapture capture;
        PGI_SetReferenceState(c.state, water.get(), &level.callbacks);
        EXPECT_EQ(water->referenceState, c.state);
        // A nonzero offset serves as the sign of an applied state, which works because simple
        // water starts with an offset of zero.
        EXPECT_EQ(water->h_offset != 0, c.applied);
        if (c.applied) {
            EXPECT_TRUE(capture.texts().empty());
        } else {
            ASSERT_EQ(capture.texts().size(), 1u);
            // The limits print with six decimals, as in [200.000000, 272.000000], and the whole
            // text stays well below 200 characters.
            char expected[200];
            std::snprintf(expected, sizeof expected,
                          "The reference point temperature of SIMPLEWATER is not within the range of validity "
                          "[%f, %f].\n",
                          c.T_min, c.T_max);
            EXPECT_NE(capture.texts()[0].find(expected), std::string::npos) << capture.texts()[0];
            // A refused state must leave the entropy alone too, not just the enthalpy.
            EXPECT_EQ(water->s_offset, 0);
        }
    }
}

// Gases whose entropy does not take the offset keep their entropy; every
// enthalpy reaches the target, through both enthalpy members.
TEST(ReferenceStates, EntropiesWithoutOffsetDoNotMove) {
    MessageCapture capture;
    for (const std::string& medium : builtInNames()) {
        // Both states have zero as their target for enthalpy and entropy, so one check fits
        // either; only the reference point differs.
        for (int state : {3, 5}) {
            SCOPED_TRACE(medium + " " + std::to_string(state));
            GasPtr gas = vedurGas(medium.c_str());
            ASSERT_TRUE(gas);
            const double T = state == 3 ? 273.15 : 298.15, p = state == 3 ? 100000 : 101300;
            // Must be read before the state is set, as it is the value the gases without an
            // entropy offset have to keep.
            const double before = entropy(gas.get(), p, T);
            PGI_SetReferenceState(state, gas.get(), nullptr);
            // Starts at 1 so that a call which never writes h fails the check against zero.
            double h = 1, cp = 0;
            gas->temperatureDependentProperties_T(&h, &cp, gas.get(), T);
            EXPECT_NEAR(h, 0, 1e-9);
            EXPECT_EQ(h, enthalpy(gas.get(), T));
            // These are the only built-in gases expected to take the entropy offset; another one
            // that does must be added here, or the exact comparison below fails.
            const bool offsetApplied = medium == "DRYAIR" || medium == "SIMPLEWATER";
            if (offsetApplied)
                EXPECT_NEAR(entropy(gas.get(), p, T), 0, 1e-9);
            else
                EXPECT_EQ(entropy(gas.get(), p, T), before);
        }
    }
    // An entropy that stays where it was is not reported as an error.
    EXPECT_TRUE(capture.texts().empty());
}

TEST(ReferenceStates, StatesOutsideTheTableChangeNothing) {
    MessageCapture capture;
    for (int state : {0, 7, -1}) {
        GasPtr water = vedurGas("SIMPLEWATER");
        PGI_SetReferenceState(state, water.get(), nullptr);
        EXPECT_EQ(water->h_offset, 0);
        EXPECT_EQ(water->s_offset, 0);
        // The direct call stores even 7 or -1 as given, whereas an invalid option text for all
        // ends in state 0.
        EXPECT_EQ(water->referenceState, state);
    }
    PGI_SetReferenceState(3, nullptr, nullptr);  // no record: nothing happens
    EXPECT_TRUE(capture.texts().empty());
}

}  // namespace test_reference_states
