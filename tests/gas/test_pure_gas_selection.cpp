/*
 * Checks how library, medium and option texts are turned into an array of pure-gas records, and
 * what is reported when that is refused. A test opens a message capture before it builds, then
 * compares both the outcome and the captured texts, so a wrong, missing or extra message fails as
 * well as a wrong record. Most builds go through the GasArray helper; the tests of null inputs and
 * of release call the constructor and destructor functions directly. The last test feeds generated
 * texts through the same path and checks what every built array must satisfy.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "GasTesting.h"
#include "support/MessageCapture.h"

namespace test_pure_gas_selection {

using namespace gas_test;
using zelmo_test::MessageCapture;

namespace {

// Gives the whole text including the final newline, since callers compare it with EXPECT_EQ. An
// empty library leaves the dot in place: "" and "DRYAIR" give the name ".DRYAIR".
std::string invalidName(const std::string& library, const std::string& medium) {
    return "Vedur-Error(PureGasCalculation_Constructor): Gas name \"" + library + "." + medium + "\" is not valid\n";
}

}  // namespace

TEST(PureGasSelection, EveryBuiltInByItsName) {
    MessageCapture capture;
    // The last argument is the zero-based index of the condensing component. Index 3 is
    // SIMPLEWATER, which can condense; pointing it at DRYAIR, for example, would refuse the array.
    GasArray gases({{"VEDUR", "ASH", nullptr},
                    {"VEDUR", "DRYAIR", nullptr},
                    {"VEDUR", "SIMPLEDRYAIR", ""},
                    {"VEDUR", "SIMPLEWATER", ""},
                    {"VEDUR", "SIMPLEWATER2", ""},
                    {"VEDUR", "EXHAUSTGAS_LAMBDA_1", ""},
                    {"VEDUR", "DIESELEXHAUSTGAS_1.4", ""}},
                   3);
    ASSERT_TRUE(gases.ok());
    // The record's name need not equal the medium text: SIMPLEWATER2 reports mixed case, and the
    // diesel gas drops its suffix, whose number goes to parameters[0].
    const char* names[] = {
        "ASH", "DRYAIR", "SIMPLEDRYAIR", "SIMPLEWATER", "SimpleWater2", "EXHAUSTGAS_LAMBDA_1", "DIESELEXHAUSTGAS"};
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(gases[i]->name, names[i]);
    EXPECT_EQ(gases[6]->parameters[0], 1.4);
    EXPECT_TRUE(capture.texts().empty());
}

TEST(PureGasSelection, DieselAirRatioInTheName) {
    // An air ratio of 0 marks a refusal, so an accepted ratio of zero cannot be written as a row.
    // The refused suffixes include forms that strtod alone would take, such as a leading blank,
    // NAN, INF and hexadecimal 0X10.
    struct Case {
        const char* medium;
        double airRatio;      // 0: refused
        const char* message;  // null: the invalid-name message
    } cases[] = {
        {"DIESELEXHAUSTGAS_1.4", 1.4, nullptr},
        {"DIESELEXHAUSTGAS_2", 2, nullptr},
        {"DIESELEXHAUSTGAS_.5", 0.5, nullptr},
        {"DIESELEXHAUSTGAS_1E0", 1, nullptr},
        {"DIESELEXHAUSTGAS_-3", -3, nullptr},  // not range-checked: the fits extrapolate
        {"DIESELEXHAUSTGAS1.4", 0,
         "Vedur-Error(PureGasCalculation_Constructor): DieselExhaustGas has to end with a _Lambda\n"},
        {"DIESELEXHAUSTGAS", 0,
         "Vedur-Error(PureGasCalculation_Constructor): DieselExhaustGas has to end with a _Lambda\n"},
        {"DIESELEXHAUSTGAS_1.4X", 0, nullptr},
        {"DIESELEXHAUSTGAS_", 0, nullptr},
        {"DIESELEXHAUSTGAS_ 1", 0, nullptr},
        {"DIESELEXHAUSTGAS_1.4.2", 0, nullptr},
        {"DIESELEXHAUSTGAS_NAN", 0, nullptr},
        {"DIESELEXHAUSTGAS_INF", 0, nullptr},
        {"DIESELEXHAUSTGAS_1E999", 0, nullptr},  // not a finite number
        {"DIESELEXHAUSTGAS_0X10", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.medium);
        MessageCapture capture;
        GasArray gases({{"VEDUR", c.medium, nullptr}});
        if (c.airRatio != 0) {
            ASSERT_TRUE(gases.ok());
            EXPECT_EQ(gases[0]->parameters[0], c.airRatio);
            EXPECT_TRUE(capture.texts().empty());
        } else {
            EXPECT_FALSE(gases.ok());
            // Exactly one text is expected, so the message about the missing _Lambda replaces the
            // invalid-name message and does not come on top of it.
            ASSERT_EQ(capture.texts().size(), 1u);
            EXPECT_EQ(capture.texts()[0], c.message ? c.message : invalidName("VEDUR", c.medium));
        }
    }
}

TEST(PureGasSelection, UnknownNamesAndLibraries) {
    struct Case {
        const char* library;
        const char* medium;
    } cases[] = {
        {"VEDUR", "WATER"},
        {"VEDUR", "dryair"},  // names are compared exactly
        {"VEDUR", "DRYAIR "},
        {"VEDUR", ""},
        {"vedur", "DRYAIR"},  // library words too
        {"REFPROP", "DRYAIR"},
        {"", "DRYAIR"},
        {"NASA", "h2o"},
        {"NASA", "NOSUCHSPECIES"},
        // Names the data sets do not have.
        {"VOVODEZO", "Water"},
        {"VDI4670", "HELIUM"},
        {"VDIWA", "water"},
        {"VDIWA2006", "NO SUCH GAS"},
    };
    // The message is the same whether the library or the medium is wrong, and it repeats both as
    // given, down to the trailing blank of "DRYAIR ".
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.library) + "." + c.medium);
        MessageCapture capture;
        GasArray gases({{c.library, c.medium, nullptr}});
        EXPECT_FALSE(gases.ok());
        ASSERT_EQ(capture.texts().size(), 1u);
        EXPECT_EQ(capture.texts()[0], invalidName(c.library, c.medium));
    }
}

TEST(PureGasSelection, TextsAreNeverFormats) {
    MessageCapture capture;
    // Used as a printf format, %n would write through an argument that was never passed and
    // %99999999s would pad to a huge width. The texts must therefore come back character for
    // character.
    GasArray gases({{"%s%n%s", "%n%n%99999999s", "REFERENCESTATE=%n"}});
    EXPECT_FALSE(gases.ok());
    ASSERT_EQ(capture.texts().size(), 2u);  // the unreadable reference state, the name
    EXPECT_NE(capture.texts()[0].find("of %n%n%99999999s takes a number"), std::string::npos) << capture.texts()[0];
    EXPECT_EQ(capture.texts()[1], invalidName("%s%n%s", "%n%n%99999999s"));
}

TEST(PureGasSelection, CondensingComponentMustCondense) {
    const std::string refusal =
        "Vedur-Error(PureGasCalculation_Constructor): There is no suitable property model implemented to describe "
        "the condensation of \"VEDUR.DRYAIR\"\n";
    {
        MessageCapture capture;
        // Index 1 selects DRYAIR. That component 0 could condense does not help, because only the
        // indexed component is judged.
        GasArray gases({{"VEDUR", "SIMPLEWATER2", nullptr}, {"VEDUR", "DRYAIR", nullptr}}, 1);
        EXPECT_FALSE(gases.ok());
        ASSERT_EQ(capture.texts().size(), 1u);
        EXPECT_EQ(capture.texts()[0], refusal);
    }
    for (const char* medium : {"ASH", "SIMPLEDRYAIR", "EXHAUSTGAS_LAMBDA_1", "DIESELEXHAUSTGAS_1"}) {
        MessageCapture capture;
        GasArray gases({{"VEDUR", medium, nullptr}}, 0);
        EXPECT_FALSE(gases.ok()) << medium;
        EXPECT_EQ(capture.count("describe the condensation of"), 1) << medium;
    }
    // Both waters condense; index -1 and an index beyond the array never refuse.
    MessageCapture capture;
    for (const char* medium : {"SIMPLEWATER", "SIMPLEWATER2"})
        EXPECT_TRUE(GasArray({{"VEDUR", medium, nullptr}}, 0).ok());
    EXPECT_TRUE(GasArray({{"VEDUR", "SIMPLEWATER", nullptr}, {"VEDUR", "DRYAIR", nullptr}}, 0).ok());
    EXPECT_TRUE(GasArray({{"VEDUR", "DRYAIR", nullptr}, {"VEDUR", "ASH", nullptr}}, -1).ok());
    EXPECT_TRUE(GasArray({{"VEDUR", "DRYAIR", nullptr}}, 5).ok());
    EXPECT_TRUE(capture.texts().empty());
}

// A failure at any component returns no array and releases what was built
// (the leak checker of the sanitizer build sees the rest).
TEST(PureGasSelection, FailureReleasesEverything) {
    MessageCapture capture;
    const std::vector<Component> good = {{"VEDUR", "SIMPLEWATER2", "REFERENCESTATE=3"},
                                         {"VEDUR", "DRYAIR", "REFERENCESTATE=3"},
                                         {"VEDUR", "DIESELEXHAUSTGAS_1.2", "REFERENCESTATE=3"}};
    // Component 0 is a water and would be accepted as condensing, so the second check uses index 1
    // when bad is 0. The indices tried are thus 1, 1 and 2, each a gas that cannot condense.
    for (size_t bad = 0; bad < good.size(); ++bad) {
        std::vector<Component> components = good;
        components[bad].medium = "NOSUCHGAS";
        EXPECT_FALSE(GasArray(components).ok());
        // The same position as a condensing component that cannot condense.
        EXPECT_FALSE(GasArray(good, static_cast<int>(bad) == 0 ? 1 : static_cast<int>(bad)).ok());
    }
    // Shows that the unchanged list builds, so the failures above come from the replaced name or
    // the index alone.
    EXPECT_TRUE(GasArray(good).ok());
}

TEST(PureGasSelection, EmptyAndAbsentInputs) {
    MessageCapture capture;
    for (int nc : {0, -3}) {
        // With a count of zero or less the null arrays must not be read. The result is still
        // non-null, because null means failure.
        PureGases gases = PureGases_Constructor(nullptr, nullptr, nullptr, nc, -1, nullptr);
        EXPECT_NE(gases, nullptr);  // the empty array
        PureGases_Destructor(gases, nc);
    }
    EXPECT_TRUE(capture.texts().empty());

    // Null texts count as empty, a null option array as no options.
    const char* libraries[] = {"VEDUR", nullptr};
    const char* media[] = {"DRYAIR", "DRYAIR"};
    EXPECT_EQ(PureGases_Constructor(libraries, media, nullptr, 2, -1, nullptr), nullptr);
    EXPECT_EQ(capture.count("Gas name \".DRYAIR\" is not valid"), 1);
    // The same arrays with a count of 1 stop before the null library and so succeed.
    PureGases gases = PureGases_Constructor(libraries, media, nullptr, 1, -1, nullptr);
    ASSERT_NE(gases, nullptr);
    PureGases_Destructor(gases, 1);

    // Nothing is compared here: both calls just have to return, and the count of 4 must not lead
    // to reading the null array.
    PureGases_Destructor(nullptr, 4);
    PureGasCalculation_Release(nullptr);
}

namespace {
// A plain function has nowhere to keep state, so the count lives here and the test resets it
// before use.
int gDestructorCalls = 0;
void countingDestructor(PureGasCalculation*) { ++gDestructorCalls; }
}  // namespace

TEST(PureGasSelection, ReleaseCallsTheRecordsDestructor) {
    gDestructorCalls = 0;
    PureGasCalculation* record = PureGasCalculation_BaseConstructor();
    ASSERT_NE(record, nullptr);
    record->Destructor = countingDestructor;
    PureGasCalculation_Release(record);
    EXPECT_EQ(gDestructorCalls, 1);

    // The trailing parentheses set the entries to null, which leaves gases[1] as the gap to be
    // skipped. PureGases_Destructor takes over the array, so the test does not delete it.
    auto** gases = new PureGasCalculation*[3]();
    gases[0] = PureGasCalculation_BaseConstructor();
    gases[2] = PureGasCalculation_BaseConstructor();
    gases[0]->Destructor = countingDestructor;
    gases[2]->Destructor = countingDestructor;
    PureGases_Destructor(gases, 3);  // null entries skipped
    // One call from the single release plus two from the array; the counter is not reset in
    // between.
    EXPECT_EQ(gDestructorCalls, 3);
}

// Random library words, medium names and option texts built from the
// fragments the selection looks for: no crash, no leak, and either no array
// or a full one.
TEST(PureGasSelection, FuzzedNames) {
    const std::vector<std::string> libraries = {"VEDUR", "NASA", "VEDU", "", "VEDURX"};
    const std::vector<std::string> fragments = {
        "DIESELEXHAUSTGAS", "_", "1",  ".",    "E", "-", "X", "9", "DRYAIR", "WATER", "SIMPLE", "2",
        "REFERENCESTATE=",  ",", "%s", "\xff", " ", "+"};
    // The fixed seed and plain remainders, without library distributions, repeat the same sequence
    // on every run, so a failing round can be reproduced.
    std::mt19937 random(2026);
    auto text = [&](int maxPieces) {
        std::string t;
        const int pieces = static_cast<int>(random() % (maxPieces + 1));
        for (int i = 0; i < pieces; ++i) t += fragments[random() % fragments.size()];
        return t;
    };
    MessageCapture capture;
    int built = 0;
    for (int round = 0; round < 3000; ++round) {
        const int nc = 1 + static_cast<int>(random() % 3);
        std::vector<Component> components;
        // Sized before the loop because components keep c_str() pointers into these strings;
        // growing the vector or changing a string before the build could leave them dangling.
        std::vector<std::string> options(nc);
        for (int i = 0; i < nc; ++i) {
            options[i] = text(4);
            // Mostly well-formed names, so that whole arrays get built too.
            const bool wellFormed = random() % 4 != 0;
            const std::string library = wellFormed ? "VEDUR" : libraries[random() % libraries.size()];
            const std::string medium = wellFormed ? builtInNames()[random() % 6] : text(4);
            components.push_back({library, medium, options[i].c_str()});
        }
        // The index runs from -1 to 2, so it may mean no condensing component, a valid one, or one
        // beyond a shorter array.
        GasArray gases(components, static_cast<int>(random() % 4) - 1);
        if (!gases.ok()) continue;
        ++built;
        for (int i = 0; i < nc; ++i) {
            ASSERT_NE(gases[i], nullptr);
            // Must hold whatever the option text asked for, for instance the fragments
            // "REFERENCESTATE=" and "9" joined.
            EXPECT_GE(gases[i]->referenceState, 0);
            EXPECT_LE(gases[i]->referenceState, 6);
        }
    }
    // Refused rounds skip the checks, so without this the test would pass even if nothing was ever
    // built.
    EXPECT_GT(built, 0);
}

}  // namespace test_pure_gas_selection
