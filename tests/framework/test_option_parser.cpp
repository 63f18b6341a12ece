/*
 * Tests the reading of comma-separated option texts: ParseString with its fixed keys and range
 * checks, ParseString2 with free keys sorted into maps, the lookup of one number behind a key, and
 * the report of words that a vocabulary does not take. Outputs are preset to marker values, so a
 * test can tell a written value from one left alone. Messages are collected by a MessageCapture
 * that has to exist before the call under test. The functions differ in strictness: a number
 * followed by letters is read by some and reported by another.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ModelicaStandIn.h"
#include "framework/Messages.h"
#include "framework/OptionParser.h"
#include "support/MessageCapture.h"

namespace test_option_parser {

using zelmo_test::MessageCapture;

namespace {

// Outputs of one ParseString call, preset to values no item produces.
struct TableOptions {
    // A field still at -99 after a parse was not written by any item of the text.
    double pLow = -99, pHigh = -99, hLow = -99, hHigh = -99;
    int nP = -99, nH = -99, nStepSat = -99, sph = -99, exportCode = -99;
    // Not empty, because an empty string is a valid result of FILENAME="".
    std::string fileName = "unset", mediumName = "unset";

    // The output pointers follow the order of the ranges: low, high and steps of P, then the same
    // of H. Without callbacks, messages carry no instance name.
    int parse(const std::string& text, const CallbackFunctions* callbacks = nullptr) {
        return ParseString(text, &pLow, &pHigh, &nP, &hLow, &hHigh, &nH, &fileName, &mediumName, &nStepSat, &sph,
                           &exportCode, callbacks);
    }
};

}  // namespace

TEST(ParseString, ReadsEveryKey) {
    MessageCapture capture;
    TableOptions o;
    // Also covers loose forms: blanks around "=", and text after the closing bracket ("]x"), which
    // is ignored.
    ASSERT_EQ(o.parse("P = [1e5:2e6:100],H=[-1.5e5:3e6:200]x,NSTEPSAT=50,FILENAME=\"My Dir/t.dat\","
                      "MEDIUMNAME=VEDUR.WATER,SPH,ID=7,EXPORT_CODE"),
              1);
    EXPECT_EQ(o.pLow, 1e5);
    EXPECT_EQ(o.pHigh, 2e6);
    EXPECT_EQ(o.nP, 100);
    EXPECT_EQ(o.hLow, -1.5e5);
    EXPECT_EQ(o.hHigh, 3e6);
    EXPECT_EQ(o.nH, 200);
    EXPECT_EQ(o.nStepSat, 50);
    EXPECT_EQ(o.fileName, "My Dir/t.dat");  // quotes dropped, the blank inside kept
    EXPECT_EQ(o.mediumName, "VEDUR.WATER");
    EXPECT_EQ(o.sph, 1);
    EXPECT_EQ(o.exportCode, 1);
    EXPECT_TRUE(capture.texts().empty());
}

// The limits themselves are allowed: pressures 0 and 1e10, enthalpies -1e7 and 1e7, and step
// counts 5 and 10000. The closing bracket may be missing, and a fourth part of a range is ignored.
TEST(ParseString, AcceptedBoundariesAndForms) {
    MessageCapture capture;
    struct Case {
        const char* text;
        double low, high;
        int steps;
    } cases[] = {
        {"P=[0:1e10:5]", 0, 1e10, 5},
        {"P=[+1E5:2.5E6:10000]", 1e5, 2.5e6, 10000},
        {"P=(1e5:2e6:100", 1e5, 2e6, 100},  // the first character is skipped, whatever it is
        {"P=[1e5:2e6:100:7]", 1e5, 2e6, 100},
        {"P=[.5e5:2e6:50]", 0.5e5, 2e6, 50},
        {"P=[1e5:2e6:1E2]", 1e5, 2e6, 100},  // a step count is a decimal number like the others
    };
    for (const Case& c : cases) {
        // New for each case, so that a value left over from the case before cannot pass for a
        // result.
        TableOptions o;
        EXPECT_EQ(o.parse(c.text), 1) << c.text;
        EXPECT_EQ(o.pLow, c.low) << c.text;
        EXPECT_EQ(o.pHigh, c.high) << c.text;
        EXPECT_EQ(o.nP, c.steps) << c.text;
    }
    TableOptions o;
    // A repeated key overwrites the earlier value, so the empty quotes replace plain.dat with an
    // empty name.
    EXPECT_EQ(o.parse("H=[-1e7:1e7:5],FILENAME=plain.dat,FILENAME=\"\""), 1);
    EXPECT_EQ(o.hLow, -1e7);
    EXPECT_EQ(o.hHigh, 1e7);
    EXPECT_EQ(o.fileName, "");
    EXPECT_TRUE(capture.texts().empty());
}

// Two kinds of refusal: a readable number outside its range names the value and the limit, and
// anything unreadable repeats the whole item. NSTEPSAT=-3x is of the first kind, since -3 is read
// and the x dropped, whereas 300.5 is of the second because a step count has to be whole.
TEST(ParseString, RefusesWithTheReasonAsMessage) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"P=[-1:2e6:100]", "low pressure = -1 < 0\n"},
        {"P=[1e5:-2:100]", "high pressure = -2 < 0\n"},
        {"P=[1e5:2e6:4]", "number of steps = 4 < 5\n"},
        {"P=[2e10:3e10:100]", "low pressure = 2e10 > 1e10\n"},
        {"P=[1e5:3e10:100]", "high pressure = 3e10 > 1e10\n"},
        {"P=[1e5:2e6:10001]", "number of steps = 10001 > 10000\n"},
        {"P=[-1:2e6:4]", "low pressure = -1 < 0\n"},  // first failing check wins
        {"H=[-2e7:1e5:100]", "low enthalpy = -2e7 < -1e7\n"},
        {"H=[0:-2e7:100]", "high enthalpy = -2e7 < -1e7\n"},
        {"H=[0:1e6:3]", "number of steps = 3 < 5\n"},
        {"H=[2e7:3e7:100]", "low enthalpy = 2e7 > 1e7\n"},
        {"H=[0:2e7:100]", "high enthalpy = 2e7 > 1e7\n"},
        {"H=[0:1e6:20000]", "number of steps = 20000 > 10000\n"},
        {"NSTEPSAT=4", "nStepSat = 4 < 5\n"},
        {"NSTEPSAT=-3x", "nStepSat = -3 < 5\n"},
        {"FOO=1", "could not parse FOO=1\n"},
        {"P=[1e5:2e6]", "could not parse P=[1e5:2e6]\n"},
        {"P", "could not parse P\n"},
        {"H=", "could not parse H=\n"},
        {"P=[abc:2e6:100]", "could not parse P=[abc:2e6:100]\n"},
        {"P=[nan:2e6:100]", "could not parse P=[nan:2e6:100]\n"},
        {"P=[1e5:inf:100]", "could not parse P=[1e5:inf:100]\n"},
        {"P=[1e400:2e6:100]", "could not parse P=[1e400:2e6:100]\n"},
        {"P=[1e5:2e6:99999999999]", "could not parse P=[1e5:2e6:99999999999]\n"},
        {"P=[.5e5:2e6:50.9]", "could not parse P=[.5e5:2e6:50.9]\n"},  // it was cut to 50
        {"NSTEPSAT=300.5", "could not parse NSTEPSAT=300.5\n"},
        {"NSTEPSAT=abc", "could not parse NSTEPSAT=abc\n"},
        {"FILENAME", "could not parse FILENAME\n"},
        {"MEDIUMNAME=", "could not parse MEDIUMNAME=\n"},
        {"p=[1e5:2e6:100]", "could not parse p=[1e5:2e6:100]\n"},  // keys are matched exactly
    };
    for (const Case& c : cases) {
        // One capture per case, so the count below covers this parse alone.
        MessageCapture capture;
        TableOptions o;
        EXPECT_EQ(o.parse(c.text), -1) << c.text;
        auto m = capture.messages();
        // Exactly one message, even where an item breaks two rules, as P=[-1:2e6:4] does; it also
        // guards the access to m[0].
        ASSERT_EQ(m.size(), 1u) << c.text;
        EXPECT_EQ(m[0].text, std::string("Vedur-Error(ParseString): ") + c.message);
        // The refusal is sent as a plain message; the failure itself reaches the caller as the
        // return value -1.
        EXPECT_EQ(m[0].kind, MODELICA_STANDIN_MESSAGE) << c.text;
    }
}

TEST(ParseString, ReportsThroughTheCallersCallbacks) {
    MessageCapture capture;
    char name[] = "tableSolver";
    CallbackFunctions callbacks;
    // The reset comes before the name is set, so the name is the one thing that differs from the
    // reset state.
    resetCallbackFunctions(&callbacks);
    callbacks.instanceName = name;
    TableOptions o;
    EXPECT_EQ(o.parse("P=[1e5:2e6:4]", &callbacks), -1);
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.texts()[0], "Vedur-Error(tableSolver, ParseString): number of steps = 4 < 5\n");
}

TEST(ParseString, StopsAtTheFirstRefusedItemKeepingEarlierOutputs) {
    MessageCapture capture;
    TableOptions o;
    // The refused value has already been stored: nStepSat is 3 although 3 is below the minimum.
    // After -1 the outputs are a mixture of read, refused and untouched values.
    EXPECT_EQ(o.parse("P=[1e5:2e6:100],NSTEPSAT=3,H=[0:1e6:100]"), -1);
    EXPECT_EQ(o.pLow, 1e5);
    EXPECT_EQ(o.nStepSat, 3);
    EXPECT_EQ(o.hLow, -99);  // never reached
    EXPECT_EQ(capture.count("nStepSat = 3 < 5"), 1);
}

// The flags are set to 0 before the first item is read, and items then write in their order.
// "ID=1" turns -1 into 0 although ID itself writes nothing, as "EXPORT_CODE,ID" keeping its 1
// shows; "SPH,NSTEPSAT=50" writes 1 and then 50.
TEST(ParseString, OneIntForStepsAndFlagsTakesTheLastWrite) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"NSTEPSAT=50,SPH", 1},
        {"SPH,NSTEPSAT=50", 50},
        {"NSTEPSAT=50", 50},
        {"ID=1", 0},
        {"EXPORT_CODE,ID", 1},
    };
    for (const Case& c : cases) {
        int shared = -1;
        // A null output is allowed and means that the value is not wanted.
        EXPECT_EQ(ParseString(c.text, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &shared,
                              &shared, &shared, nullptr),
                  1);
        EXPECT_EQ(shared, c.expected) << c.text;
    }
}

// The form of the value picks the map: a leading decimal number goes to numbers, a value that
// opens with "[" to vectors, and the rest to texts, where a key without a value gets an empty
// text.
TEST(ParseString2, FillsTheThreeMaps) {
    // Commas, colons and "=" inside parentheses do not split: [1:(2:3):4] has three elements. An
    // unreadable element becomes 0 and keeps its place, so [1:A:3] gives 1, 0, 3, while [] and the
    // unclosed [7 each give a single 0. A key can end up in two maps: after X=1,X=2,X=ABC the
    // number is 2 and the text ABC.
    struct Case {
        const char* text;
        std::map<std::string, double> numbers;
        std::map<std::string, std::vector<double>> vectors;
        std::map<std::string, std::string> texts;
    } cases[] = {
        {"T=[1:2:3],X=5,NAME=R134A,FLAG", {{"X", 5}}, {{"T", {1, 2, 3}}}, {{"NAME", "R134A"}, {"FLAG", ""}}},
        // An empty value is a text, never an undefined number.
        {"KEY=", {}, {}, {{"KEY", ""}}},
        {"X=5ABC,Y=-.5,Z=+2E3", {{"X", 5}, {"Y", -0.5}, {"Z", 2000}}, {}, {}},
        // Only decimal numbers: words that begin like inf or nan stay texts.
        {"N=INFO,M=NANO,H=0X1F", {{"H", 0}}, {}, {{"N", "INFO"}, {"M", "NANO"}}},
        {"T=[1:A:3],U=[],V=[7", {}, {{"T", {1, 0, 3}}, {"U", {0}}, {"V", {0}}}, {}},
        {"T=[1:(2:3):4]", {}, {{"T", {1, 0, 4}}}, {}},
        {"X=1,X=2,X=ABC", {{"X", 2}}, {}, {{"X", "ABC"}}},
        {"F(A=B),G=(1,2)", {}, {}, {{"F(A=B)", ""}, {"G", "(1,2)"}}},
        {"A = 1 , B=\"x y\"", {{"A", 1}}, {}, {{"B", "\"x y\""}}},
        {"", {}, {}, {{"", ""}}},
    };
    for (const Case& c : cases) {
        std::map<std::string, double> numbers;
        std::map<std::string, std::vector<double>> vectors;
        std::map<std::string, std::string> texts;
        EXPECT_EQ(ParseString2(c.text, numbers, vectors, texts), 1);
        EXPECT_EQ(numbers, c.numbers) << c.text;
        EXPECT_EQ(vectors, c.vectors) << c.text;
        EXPECT_EQ(texts, c.texts) << c.text;
    }
}

// A number behind a key: read up to the next ","; no number there leaves
// the caller's value (it was set to 0).
TEST(NumberBehindKey, ReadsOrLeavesTheValue) {
    // The key is passed with its "=". Leading digits are enough (2ABC gives 2), but a number too
    // large for a double, such as 1E400, counts as none. In "SATCURVE=,X=4" the search must not
    // run past the comma and pick up the 4.
    struct Case {
        const char* options;
        bool found;
        double value;
    } cases[] = {
        {"A=1,SATCURVE=2,B=3", true, 2}, {"SATCURVE=2.5E1", true, 25}, {"SATCURVE=2ABC", true, 2},
        {"SATCURVE=ABC", false, -7},     {"SATCURVE=NAN", false, -7},  {"SATCURVE=", false, -7},
        {"SATCURVE=,X=4", false, -7},    {"SATCURVE=1E400", false, -7}, {"OTHER=1", false, -7},
    };
    for (const Case& c : cases) {
        // Preset to -7, so a value left alone can be told from one set to 0.
        double value = -7;
        EXPECT_EQ(Gb_numberBehindKey(c.options, "SATCURVE=", value), c.found) << c.options;
        EXPECT_EQ(value, c.value) << c.options;
    }
}

// The report of option words: each item a vocabulary does not take, once,
// saying what happens to it.
TEST(ReportUnknownOptions, OneMessagePerItemNotTaken) {
    // The four forms of a vocabulary entry: a bare word takes no value, "=" takes any text, "=#" a
    // decimal number and "=A|B" one of the listed words.
    const OptionVocabulary words = {"FLAG", "ANY=", "N=#", "MODE=A|B"};
    // A case gives the number of reports, but the text of the first one only. In
    // "F(A=1,B),NOSUCH=2,FLAG" the comma in parentheses does not split, which makes three items
    // and two reports.
    struct Case {
        const char* options;
        int reported;
        const char* message;  // of the first report
    } cases[] = {
        {"FLAG,ANY=X Y,N=-2.5E3,MODE=B", 0, ""},
        {"NOSUCH", 1, "The option \"NOSUCH\" of LIB.MEDIUM is not known; it is ignored."},
        {"N=ABC", 1, "The option \"N=ABC\" of LIB.MEDIUM takes a decimal number; it is ignored and the default"},
        // A number is the whole value: "5X" and "0X2" are none.
        {"N=5X", 1, "The option \"N=5X\" of LIB.MEDIUM takes a decimal number; it is ignored and the default is used."},
        {"N=0X2", 1, "The option \"N=0X2\" of LIB.MEDIUM takes a decimal number; it is ignored and the default"},
        {"VERBOSELEVEL=0X5", 1, "The option \"VERBOSELEVEL=0X5\" of LIB.MEDIUM takes an integer from 0 to 15; it is"},
        {"VERBOSELEVEL=1E1,N=+2.5E-1", 0, ""},
        // A word given twice: neither value is taken (one report).
        {"N=1,FLAG,N=2", 1, "The option word N of LIB.MEDIUM is given 2 times (\"N=1\", \"N=2\"); it is ignored and the "
                            "default is used."},
        {"FLAG,FLAG,FLAG", 1, "The option word FLAG of LIB.MEDIUM is given 3 times"},
        {"N=", 1, "takes a decimal number"},
        {"MODE=C", 1, "The option \"MODE=C\" of LIB.MEDIUM takes one of A|B; it is ignored and the default is used."},
        {"FLAG=1", 1, "takes no value"},
        {"F(A=1,B),NOSUCH=2,FLAG", 2, "The option \"F(A=1,B)\" of LIB.MEDIUM is not known"},
        // A quoted value of a word that takes any text is not checked; a
        // quoted item is no word; empty items are skipped.
        {"ANY=\"a b\",,\"X=1\"", 1, "The option \"\"X=1\"\" of LIB.MEDIUM is not known"},
        {"SMOOTHDENSITY=TRUE,VERBOSELEVEL=3", 0, ""},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        // An item is accepted if either vocabulary takes it: VERBOSELEVEL and SMOOTHDENSITY come
        // from the general one, as words does not hold them.
        EXPECT_EQ(reportUnknownOptions(nullptr, "test", "LIB.MEDIUM", c.options, {&generalVleOptions(), &words}),
                  c.reported)
            << c.options;
        // The return value and the number of messages sent have to agree; the check also guards
        // the access to the first text below.
        ASSERT_EQ(capture.texts().size(), static_cast<size_t>(c.reported)) << c.options;
        if (c.reported) {
            EXPECT_NE(capture.texts()[0].find(c.message), std::string::npos) << capture.texts()[0];
        }
    }
}

}  // namespace test_option_parser
