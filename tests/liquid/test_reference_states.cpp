// Reference states of pure liquids: the six targets on a record with known
// evaporation enthalpy and absolute entropy, and the option REFERENCESTATE=
// when the liquids of a mixture are built.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/NameLists.h"
#include "liquid/LiquidTestSupport.h"
#include "liquid/PureLiquid.h"
#include "support/MessageCapture.h"

namespace test_reference_states {

using zelmo_test::MessageCapture;
using zelmo_test::PureLiquidPtr;

namespace {

// Fixture liquid: cp = 2000 + 3 T, h and s its integrals from 0 K and 1 K;
// dhv = 3e5 - 400 T, s0 = 1500 + 2 T; hf = -1.2e6.
double fixtureCp(const PureLiquidCalculation*, double T) { return 2000 + 3 * T; }
double fixtureH(const PureLiquidCalculation* l, double T) { return l->hOffset + 2000 * T + 1.5 * T * T; }
// 2000 ln T + 3 T is the integral of cp/T; its constant does not matter because every target is
// reached through sOffset.
double fixtureS(const PureLiquidCalculation* l, double T) { return l->sOffset + 2000 * std::log(T) + 3 * T; }
double fixtureDhv(const PureLiquidCalculation*, double T) { return 3e5 - 400 * T; }
double fixtureS0(const PureLiquidCalculation*, double T) { return 1500 + 2 * T; }
// -1e300 is the marker for "no value", the same number a new record carries in hf. With this
// function the slot is filled but the datum is still unknown.
double unknownValue(const PureLiquidCalculation*, double) { return -1e300; }

// The default range holds both reference temperatures, 273.15 K and 298.15 K, so only tests that
// pass their own limits meet the range check. SetReferenceState is not set here: createPureLiquid
// has already done it.
PureLiquidPtr fixture(double T_min = 200, double T_max = 400) {
    PureLiquidPtr l(createPureLiquid());
    l->name = "FIXTURE";
    l->T_min = T_min;
    l->T_max = T_max;
    l->cp = fixtureCp;
    l->h = fixtureH;
    l->s = fixtureS;
    l->delta_hv = fixtureDhv;
    l->s0_ref = fixtureS0;
    l->hf = -1.2e6;
    // Both offsets start away from zero, so a test can tell "left alone" (still 11 and -7) from
    // "reset to 0", and a shift that overwrites the offset instead of adding to it misses its
    // target.
    l->hOffset = 11;
    l->sOffset = -7;
    return l;
}

// The record's functions are plain pointers without a this, so the record must be passed again as
// the first argument; these two helpers hide that.
double h(const PureLiquidPtr& l, double T) { return l->h(l.get(), T); }
double s(const PureLiquidPtr& l, double T) { return l->s(l.get(), T); }

}  // namespace

// A new record marks what is absent in three ways: null for functions and pointers, -1 for numbers
// such as T_min or M, and -1e300 for hf. Code that reads a record before it is filled depends on
// these marks.
TEST(ReferenceStates, CreatedRecordDefaults) {
    PureLiquidPtr l(createPureLiquid());
    ASSERT_TRUE(l);
    EXPECT_EQ(l->rho, nullptr);
    EXPECT_EQ(l->delta_hv, nullptr);
    EXPECT_EQ(l->s0_ref, nullptr);
    EXPECT_EQ(l->T_min, -1);
    EXPECT_EQ(l->T_max, -1);
    EXPECT_EQ(l->index, -1);
    EXPECT_EQ(l->M, -1);
    EXPECT_EQ(l->reserved1, -1);
    EXPECT_EQ(l->reserved2, -1);
    EXPECT_EQ(l->hOffset, 0);
    EXPECT_EQ(l->sOffset, 0);
    EXPECT_EQ(l->hf, -1e300);
    EXPECT_EQ(l->referenceState, 0);
    // The function is in place from the start, so a record can be shifted as soon as its h and s
    // are set.
    EXPECT_EQ(l->SetReferenceState, &PLI_SetReferenceState);
    EXPECT_EQ(l->destructor, nullptr);
    EXPECT_EQ(l->getInfoStruct, nullptr);
    EXPECT_EQ(l->data, nullptr);
    EXPECT_EQ(l->name, nullptr);
}

// Each state reaches its target at its reference temperature on a fresh record.
TEST(ReferenceStates, StatesReachTheirTargets) {
    // hf, dhv and s0 repeat the fixture's formulas so that the targets are computed independently
    // of the record; a change to the fixture has to be made here too.
    const double hf = -1.2e6;
    struct Case {
        int state;
        double T;
        // False only for state 6, which moves the entropy alone; the h of that row is then not
        // used.
        bool shiftsH;
        double h, s;
    };
    const auto dhv = [](double T) { return 3e5 - 400 * T; };
    const auto s0 = [](double T) { return 1500 + 2 * T; };
    // With dhv(298.15) = 300000 - 119260 = 180740 and s0(298.15) = 2096.3, state 1 aims at h =
    // -1380740 and s = 2096.3 - 606.205 = 1490.095. State 5 aims at -180740 and -606.205, which
    // puts the zero on the vapour side; state 3 does the same at 273.15 K, where dhv is 190740.
    const Case cases[] = {
        {1, 298.15, true, hf - dhv(298.15), s0(298.15) - dhv(298.15) / 298.15},
        {2, 273.15, true, 0, 0},
        {3, 273.15, true, -dhv(273.15), -dhv(273.15) / 273.15},
        {4, 298.15, true, 0, 0},
        {5, 298.15, true, -dhv(298.15), -dhv(298.15) / 298.15},
        {6, 298.15, false, 0, s0(298.15) - dhv(298.15) / 298.15},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        PureLiquidPtr l = fixture();
        // Read before the shift, because state 6 is checked against the old enthalpy.
        const double hBefore = h(l, c.T);
        l->SetReferenceState(c.state, l.get(), nullptr);
        EXPECT_EQ(l->referenceState, c.state);
        // The values are near 1e6, so 1e-7 leaves room for rounding in the sum but for no real
        // error.
        EXPECT_NEAR(h(l, c.T), c.shiftsH ? c.h : hBefore, 1e-7) << c.state;
        EXPECT_NEAR(s(l, c.T), c.s, 1e-9) << c.state;
        // The shift is a constant: cp and the differences stay.
        EXPECT_NEAR(h(l, 350) - h(l, 250), (2000 * 350 + 1.5 * 350 * 350) - (2000 * 250 + 1.5 * 250 * 250), 1e-6);
        EXPECT_TRUE(capture.texts().empty()) << c.state;
    }
}

TEST(ReferenceStates, OffsetsAccumulate) {
    PureLiquidPtr l = fixture();
    l->SetReferenceState(2, l.get(), nullptr);
    EXPECT_NEAR(h(l, 273.15), 0, 1e-8);
    // The second state works on a record that is already shifted. After state 2, h(298.15) is
    // 50000 + 21423.75 = 71423.75, and state 4 has to take just that off the current hOffset.
    l->SetReferenceState(4, l.get(), nullptr);
    EXPECT_NEAR(h(l, 298.15), 0, 1e-8);
    EXPECT_NEAR(s(l, 298.15), 0, 1e-10);
    EXPECT_EQ(l->referenceState, 4);
    // Applying the same state again changes nothing.
    const double hOffset = l->hOffset, sOffset = l->sOffset;
    // Compared within a tolerance, since h at the reference point may be a rounding residue
    // instead of an exact zero and is then subtracted once more.
    l->SetReferenceState(4, l.get(), nullptr);
    EXPECT_NEAR(l->hOffset, hOffset, 1e-9);
    EXPECT_NEAR(l->sOffset, sOffset, 1e-12);
}

TEST(ReferenceStates, StatesOutsideOneToSixShiftNothing) {
    for (int state : {0, 7, -1, 100}) {
        MessageCapture capture;
        PureLiquidPtr l = fixture();
        l->SetReferenceState(state, l.get(), nullptr);
        // The number is stored although nothing was shifted, so referenceState alone does not
        // prove that a target was applied.
        EXPECT_EQ(l->referenceState, state);
        EXPECT_EQ(l->hOffset, 11);
        EXPECT_EQ(l->sOffset, -7);
        EXPECT_TRUE(capture.texts().empty());
    }
}

// The reference temperature may lie up to 1 K outside the range.
TEST(ReferenceStates, RangeWindowOfOneKelvin) {
    struct Case {
        double T_min, T_max;
        int state;
        bool shifts;
    };
    // State 2 needs 273.15 K: a T_max of 272.5 is 0.65 K short and still shifts, 272.0 is 1.15 K
    // short and does not. For state 4 at 298.15 K, a T_min of 299.0 is 0.85 K too high and passes,
    // 299.5 is 1.35 K too high and fails. The exact distance of 1 K is left untested.
    const Case cases[] = {
        {200, 272.5, 2, true},   {200, 272.0, 2, false}, {274.0, 400, 2, true},  {274.5, 400, 2, false},
        {200, 297.5, 4, true},   {200, 297.0, 4, false}, {299.0, 400, 4, true},  {299.5, 400, 4, false},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        PureLiquidPtr l = fixture(c.T_min, c.T_max);
        l->SetReferenceState(c.state, l.get(), nullptr);
        const double T = c.state == 2 ? 273.15 : 298.15;
        if (c.shifts) {
            EXPECT_NEAR(h(l, T), 0, 1e-8) << c.T_min << " " << c.T_max;
            EXPECT_TRUE(capture.texts().empty());
        } else {
            EXPECT_EQ(l->hOffset, 11);
            EXPECT_EQ(l->sOffset, -7);
            char expected[200];
            // %f prints six decimals, so the limits must appear as [200.000000, 272.000000] for
            // the text to match.
            std::snprintf(expected, sizeof expected,
                          "The reference point temperature of FIXTURE is not within the range of validity "
                          "[%f, %f].\n",
                          c.T_min, c.T_max);
            EXPECT_EQ(capture.count(expected), 1) << expected;
        }
    }
}

TEST(ReferenceStates, MissingDataAreReportedAndNothingShifts) {
    struct Case {
        int state;
        bool noHf, noDhv, noS0;
        const char* message;
    };
    // The data are looked at in the order hf, evaporation enthalpy, absolute entropy, and only the
    // first gap is reported: the first row lacks all three but expects the hf message alone.
    const Case cases[] = {
        {1, true, true, true, "The specific enthalpy of formation of FIXTURE is unknown.\n"},
        {1, false, true, true, "The specific enthalpy of evaporation of FIXTURE is unknown.\n"},
        {1, false, false, true, "The absolute specific entropy of FIXTURE is unknown.\n"},
        {3, false, true, false, "The specific enthalpy of evaporation of FIXTURE is unknown.\n"},
        {5, false, true, false, "The specific enthalpy of evaporation of FIXTURE is unknown.\n"},
        {6, false, true, true, "The specific enthalpy of evaporation of FIXTURE is unknown.\n"},
        {6, false, false, true, "The absolute specific entropy of FIXTURE is unknown.\n"},
    };
    // A datum can be missing in two ways, as a null slot or as a function that returns the marker,
    // and both must give the same message. hf is a plain number, so it has only the marker.
    for (bool emptySlots : {false, true}) {
        for (const Case& c : cases) {
            MessageCapture capture;
            PureLiquidPtr l = fixture();
            if (c.noHf) l->hf = -1e300;
            if (c.noDhv) l->delta_hv = emptySlots ? nullptr : unknownValue;
            if (c.noS0) l->s0_ref = emptySlots ? nullptr : unknownValue;
            l->SetReferenceState(c.state, l.get(), nullptr);
            // All data are checked before anything moves. In state 1 without s0 the enthalpy
            // target could be computed, yet h must stay, so that h and s never refer to different
            // states.
            EXPECT_EQ(l->hOffset, 11) << c.state << " " << c.message;
            EXPECT_EQ(l->sOffset, -7) << c.state << " " << c.message;
            const std::vector<zelmo_test::CapturedMessage> messages = capture.messages();
            // An assertion that stops the test, because messages[0] is read next.
            ASSERT_EQ(messages.size(), 1u) << c.message;
            EXPECT_EQ(messages[0].text, std::string("Vedur-Error(PLI_SetReferenceState): ") + c.message);
        }
    }
    // States 2 and 4 need none of these data.
    PureLiquidPtr l = fixture();
    l->hf = -1e300;
    l->delta_hv = nullptr;
    l->s0_ref = nullptr;
    l->SetReferenceState(4, l.get(), nullptr);
    EXPECT_NEAR(h(l, 298.15), 0, 1e-8);
}

// A built-in table liquid has no evaporation enthalpy.
TEST(ReferenceStates, TableLiquidWithoutEvaporationEnthalpy) {
    MessageCapture capture;
    const PureLiquidKind kind = {PURE_LIQUID_TABLE, Gb_VedurLiquidExists("ADDINOLXW15")};
    PureLiquidPtr l(PureLiquidCalculation_Constructor("ADDINOLXW15", "", &kind, nullptr));
    ASSERT_TRUE(l);
    // The row may bring offsets of its own, so they are saved and compared instead of being taken
    // as zero.
    const double hOffset = l->hOffset, sOffset = l->sOffset;
    l->SetReferenceState(3, l.get(), nullptr);
    EXPECT_EQ(l->hOffset, hOffset);
    EXPECT_EQ(l->sOffset, sOffset);
    EXPECT_TRUE(capture.contains("The specific enthalpy of evaporation of ADDINOLXW15 is unknown.\n"));
}

// Building the liquids of a mixture with the option REFERENCESTATE=.
class ReferenceStateOption : public ::testing::Test {
protected:
    // Builds the components (medium names of VEDUR or IIR_SWF) with their
    // option texts; the array is kept for the checks.
    PureLiquids build(const std::vector<std::pair<std::string, std::string>>& components) {
        // Clearing lets one test build several times. The previous array is not released here: the
        // test must do that before it calls build again, or the old liquids leak.
        media_.clear();
        libraries_.clear();
        options_.clear();
        kinds_.clear();
        for (const auto& [medium, options] : components) {
            media_.push_back(medium);
            options_.push_back(options);
            // A name that is not in the VEDUR table is taken for an IIR_SWF one; the validity
            // check below catches a name that is in neither.
            const bool table = Gb_VedurLiquidExists(medium.c_str()) >= 0;
            libraries_.push_back(table ? "VEDUR" : "IIR_SWF");
            PureLiquidKind kind;
            EXPECT_EQ(isValidPureLiquid(libraries_.back().c_str(), medium.c_str(), &kind), 1) << medium;
            kinds_.push_back(kind);
        }
        // The pointers are collected in a second loop, once the vectors are full. Taken during the
        // push_back calls they could dangle, since a growing vector moves its strings, and short
        // ones usually keep their characters inside the object.
        std::vector<char*> m, l, o;
        for (size_t i = 0; i < media_.size(); ++i) {
            m.push_back(&media_[i][0]);
            l.push_back(&libraries_[i][0]);
            o.push_back(&options_[i][0]);
        }
        n_ = static_cast<int>(media_.size());
        liquids_ = PureLiquids_Constructor(m.data(), l.data(), o.data(), nullptr, n_, n_, nullptr, nullptr, nullptr,
                                           nullptr, kinds_.data(), nullptr);
        return liquids_;
    }
    void TearDown() override {
        // Gets a null array when a test never built one or has already released it and cleared the
        // pointer.
        PureLiquids_Release(liquids_, n_);
        // The level is global to the process, so it is set again after each test to keep one test
        // from affecting the next.
        Gb_set_debug_level(11);
    }
    // Hides the namespace's h(l, T) inside the fixture: in these tests the first argument is a
    // component index.
    double h(int j, double T) const { return liquids_[j]->h(liquids_[j], T); }

    PureLiquids liquids_ = nullptr;
    int n_ = 0;
    std::vector<std::string> media_, libraries_, options_;
    std::vector<PureLiquidKind> kinds_;
};

TEST_F(ReferenceStateOption, EachComponentItsOwn) {
    MessageCapture capture;
    // The options are a comma-separated list, and the key is also found behind another one.
    ASSERT_TRUE(build({{"ADDINOLXW15", "REFERENCESTATE=4"}, {"DOWTHERM_J", "VERBOSELEVEL=11,REFERENCESTATE=2.9"}}));
    EXPECT_EQ(liquids_[0]->referenceState, 4);
    EXPECT_NEAR(h(0, 298.15), 0, 1e-6);
    EXPECT_EQ(liquids_[1]->referenceState, 2);  // 2.9 is truncated
    EXPECT_NEAR(h(1, 273.15), 0, 1e-6);
    EXPECT_TRUE(capture.texts().empty());
}

TEST_F(ReferenceStateOption, OneGivenForAll) {
    MessageCapture capture;
    // The state stands in the second component's text and still reaches the first, so its position
    // does not matter.
    ASSERT_TRUE(build({{"ADDINOLXW15", ""}, {"DOWTHERM_J", "REFERENCESTATE=4"}}));
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(liquids_[j]->referenceState, 4);
        EXPECT_NEAR(h(j, 298.15), 0, 1e-6);
    }
    EXPECT_TRUE(capture.texts().empty());
}

TEST_F(ReferenceStateOption, SingleComponent) {
    ASSERT_TRUE(build({{"DOWTHERM_J", "REFERENCESTATE=4"}}));
    EXPECT_NEAR(h(0, 298.15), 0, 1e-6);
}

TEST_F(ReferenceStateOption, SomeButNotAllIsRefused) {
    MessageCapture capture;
    // Two of three is neither one for all nor one for each, even though the two agree; the
    // settings are dropped for every component.
    ASSERT_TRUE(build({{"ADDINOLXW15", "REFERENCESTATE=4"}, {"DOWTHERM_J", ""}, {"D_LIMONENE", "REFERENCESTATE=4"}}));
    EXPECT_EQ(capture.count("Vedur-Error(PureLiquids_Constructor): You either have to give the reference state for "
                            "each component, or you have to give one for all. The given settings were ignored\n"),
              1);
    EXPECT_NEAR(h(0, 273.15), 0, 1e-6);  // the row's own zero
    EXPECT_NEAR(h(1, 0.0), 0, 1e-9);     // the IIR rows' integral from 0 K
    for (int j = 0; j < 3; ++j) EXPECT_EQ(liquids_[j]->referenceState, 0);
}

TEST_F(ReferenceStateOption, InvalidStates) {
    {
        MessageCapture capture;
        // With several liquids the message names no medium; the single liquid below is named in
        // its message.
        ASSERT_TRUE(build({{"ADDINOLXW15", ""}, {"DOWTHERM_J", "REFERENCESTATE=7"}}));
        EXPECT_EQ(capture.count("Vedur-Error(PureLiquids_Constructor): An invalid reference state was given\n"), 1);
        for (int j = 0; j < 2; ++j) EXPECT_EQ(liquids_[j]->referenceState, 0);
        // Released by hand because build would overwrite the pointer; it is then set to null so
        // that TearDown cannot release the same array twice if a later step stops the test.
        PureLiquids_Release(liquids_, n_);
        liquids_ = nullptr;
    }
    {
        MessageCapture capture;
        ASSERT_TRUE(build({{"DOWTHERM_J", "REFERENCESTATE=7"}}));
        EXPECT_EQ(capture.count("Vedur-Error(PureLiquids_Constructor): An invalid reference state was given for "
                                "DOWTHERM_J. Settings were ignored.\n"),
                  1);
        EXPECT_EQ(liquids_[0]->referenceState, 0);
        PureLiquids_Release(liquids_, n_);
        liquids_ = nullptr;
    }
    // No digit after the key: not asked for at all (-1, a word, a blank).
    for (const char* options : {"REFERENCESTATE=-1", "REFERENCESTATE=X", "REFERENCESTATE= 2", "REFERENCESTATE"}) {
        MessageCapture capture;
        ASSERT_TRUE(build({{"DOWTHERM_J", options}}));
        EXPECT_EQ(liquids_[0]->referenceState, 0) << options;
        EXPECT_TRUE(capture.texts().empty()) << options;
        PureLiquids_Release(liquids_, n_);
        liquids_ = nullptr;
    }
    // A number too large for an int is invalid, not undefined.
    MessageCapture capture;
    ASSERT_TRUE(build({{"DOWTHERM_J", "REFERENCESTATE=1e30"}}));
    EXPECT_TRUE(capture.contains("An invalid reference state was given for DOWTHERM_J"));
}

// The debug mask of a component is its medium's (kept by the model): the
// process-wide level stays as it was.
TEST_F(ReferenceStateOption, VerboseLevelLeavesTheProcessLevel) {
    const int before = Gb_get_debug_level(~0);
    ASSERT_TRUE(build({{"DOWTHERM_J", "VERBOSELEVEL=3"}}));
    EXPECT_EQ(Gb_get_debug_level(~0), before);
    // The first array has to go before the second build replaces liquids_; the second is left to
    // TearDown.
    PureLiquids_Release(liquids_, n_);
    ASSERT_TRUE(build({{"DOWTHERM_J", "VERBOSELEVEL=X"}}));
    EXPECT_EQ(Gb_get_debug_level(~0), before);
}

// One component that cannot be built fails the whole array, with nothing kept.
TEST_F(ReferenceStateOption, FailingComponentFailsTheArray) {
    MessageCapture capture;
    // The failing medium stands in the middle, so one liquid has already been built when the
    // failure occurs.
    std::vector<std::string> names = {"ADDINOLXW15", "NOVEC7500", "DOWTHERM_J"};
    std::vector<char*> m, o;
    std::string empty;
    for (std::string& name : names) {
        m.push_back(&name[0]);
        o.push_back(&empty[0]);
    }
    // The kinds are written by hand, without isValidPureLiquid. Row 16 is a real row of the table,
    // so the failure comes from building the liquid and not from an index out of range.
    const PureLiquidKind kinds[] = {{PURE_LIQUID_TABLE, 0}, {PURE_LIQUID_TABLE, 16}, {PURE_LIQUID_IIR, 0}};
    // No library names are passed: the kinds alone decide what is built. The result is not stored
    // in liquids_, so TearDown has nothing to release.
    EXPECT_EQ(PureLiquids_Constructor(m.data(), nullptr, o.data(), nullptr, 3, 3, nullptr, nullptr, nullptr, nullptr,
                                      kinds, nullptr),
              nullptr);
    EXPECT_EQ(capture.count("The pure liquid NOVEC7500 is not available.\n"), 1);
    // A count of zero gives null as well, even with filled arrays, so a null result does not by
    // itself mean that a component failed.
    EXPECT_EQ(PureLiquids_Constructor(m.data(), nullptr, o.data(), nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr,
                                      kinds, nullptr),
              nullptr);
}

}  // namespace test_reference_states
