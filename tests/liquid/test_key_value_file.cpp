// Key-value reader: key rules, value texts, comments, formula values,
// sections, lists, files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "liquid/KeyValueFile.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_key_value_file {

using Vedur::CBuilderStructure;
using zelmo_test::MessageCapture;
using zelmo_test::TempDir;

namespace {

// number() folds "not found" and the value read into one double, so this marker must differ from
// every value that a case expects from a key that exists.
constexpr double MISSING = -12345;  // the test's marker for "key not found"
// Result that SetFloat gives for a value text that is no valid formula, such as "3 +" or "X1".
// Division by zero is kept apart from it and gives 1e300.
constexpr double FAILED = 1e30;

// Number of a key, or MISSING.
double number(CBuilderStructure& reader, const char* key) {
    // Starts at a value no case uses, so the check for 0 below proves that SetFloat itself clears
    // the output when the key is missing.
    double value = 777;
    if (!reader.SetFloat(key, value)) {
        EXPECT_EQ(value, 0) << key;
        return MISSING;
    }
    return value;
}

// SetString hands out a new[] copy that the caller must delete[]. For a missing key it leaves the
// pointer as it was, here null, so the early return has nothing to release.
std::string stringOf(CBuilderStructure& reader, const char* key) {
    char* out = nullptr;
    if (!reader.SetString(key, out)) return "<missing>";
    std::string result = out;
    delete[] out;
    return result;
}

// The comment belongs to the value read last, so a read must come before this call. A null pointer
// stands for "no comment", which includes a lone ';' with nothing behind it.
std::string commentOf(const CBuilderStructure& reader) {
    char* out = nullptr;
    reader.GetActualComment(out);
    if (!out) return "<none>";
    std::string result = out;
    delete[] out;
    return result;
}

}  // namespace

TEST(KeyValueFile, KeyRulesAndNumbers) {
    struct Case {
        const char* text;
        const char* key;
        double expected;
    };
    const Case cases[] = {
        {"rho1 = 998 ; density at T1", "rho1", 998},
        {"rho = 5", "rho", 5},                             // key on the first line
        {"a = 1\nrho = 5\n", "rho", 5},
        {"rho\t=\t5", "rho", 5},
        {"rho=5", "rho", 5},
        {"; rho1 = 5\n", "rho1", MISSING},                 // commented line
        {"  ; rho1 = 5\n", "rho1", MISSING},
        {"a = 1 ; note rho1 = 5\n", "rho1", MISSING},      // inside a comment after a value
        {"; rho1 = 5\nrho1 = 6", "rho1", 6},               // the comment ends with its line
        {"rho_T1 = 300\n", "rho", MISSING},                // rho does not match rho_T1
        {"rho_T1 = 300\nrho = 7\n", "rho", 7},
        {"rho10 = 9\n", "rho1", MISSING},                  // rho1 does not match rho10
        {"rho10 = 9\nrho1 = 1\n", "rho1", 1},
        {"xrho = 5\n", "rho", MISSING},                    // a key follows a blank or a line end
        {"xrho = 5\n\trho = 4", "rho", 4},
        {"Rho = 5\n", "rho", MISSING},                     // case-sensitive
        {"rho 5\n", "rho", MISSING},                       // no '='
        {"rho\n= 5\n", "rho", MISSING},                    // '=' on the next line
        {"a = rho\nrho = 2", "rho", 2},                    // a key text inside a value is skipped
        {"n = 2*3", "n", 6},
        {"n = (1+1)^3 ; eight", "n", 8},
        {"t = 1.5e2", "t", 150},
        {"v = Link:elsewhere", "v", 0},
        {"", "rho", MISSING},
        {"rho", "rho", MISSING},
        {"rho =", "rho", 0},                               // empty value: 0 (reported)
    };
    MessageCapture capture;
    for (const Case& c : cases) {
        // A new reader for each case keeps errorFlag from carrying over, since a later successful
        // read does not clear it.
        CBuilderStructure reader;
        reader.Initialize(c.text);
        EXPECT_EQ(number(reader, c.key), c.expected) << c.text;
        // The condition groups as (missing or "rho =") ? 1 : 0. A missing key and an empty value
        // both raise the flag, while the Link: value reads as 0 without an error.
        EXPECT_EQ(reader.errorFlag, c.expected == MISSING || std::string(c.text) == "rho =" ? 1 : 0) << c.text;
    }
}

TEST(KeyValueFile, ValueTextsAndComments) {
    struct Case {
        const char* text;
        const char* value;
        const char* comment;
    };
    // A value ends at the first ';' without a backslash or at the line end, and blanks at its end
    // are dropped. Only "\;" and "\n" are turned into other characters; "\b" keeps its backslash.
    // Comment lines directly below are joined with line feeds, but only if the value line has a
    // comment of its own, and the run stops at the next key.
    const Case cases[] = {
        {"x = 998 ; density at T1", "998", "density at T1"},
        {"x = a\\;b", "a;b", "<none>"},
        {"x = a\\;b ; c", "a;b", "c"},
        {"x = a\\nb", "a\nb", "<none>"},
        {"x = a\\b", "a\\b", "<none>"},
        {"x = left  \t \nnext", "left", "<none>"},
        {"x = 1 ;first\n  ;  second\n;third\ny = 2 ; not this", "1", "first\nsecond\nthird"},
        {"x = 1\n; below, not on the value line", "1", "<none>"},
        {"x = 1 ;", "1", "<none>"},
        {"x = ", "", "<none>"},
        {"x = Link:abc ; linked", "Link:abc", "linked"},
    };
    for (const Case& c : cases) {
        CBuilderStructure reader;
        reader.Initialize(c.text);
        // The read must come first: GetActualComment and GetActualString both report on the latest
        // value, not on a key passed to them.
        EXPECT_EQ(stringOf(reader, "x"), c.value) << c.text;
        EXPECT_EQ(commentOf(reader), c.comment) << c.text;
        char* actual = nullptr;
        reader.GetActualString(actual);
        // An empty value still yields a string, "", and not null, so this holds for "x = " too.
        ASSERT_NE(actual, nullptr);
        EXPECT_STREQ(actual, c.value);
        delete[] actual;
    }

    // Value texts are cut at 3999 characters, comments at 511.
    const std::string longText = "x = " + std::string(5000, 'v') + " ;" + std::string(600, 'c') + "\n;" +
                                 std::string(100, 'd');
    CBuilderStructure reader;
    reader.Initialize(longText.c_str());
    EXPECT_EQ(stringOf(reader, "x"), std::string(3999, 'v'));
    // The first comment line alone has 600 characters, more than the 511 kept, so neither the line
    // feed nor any 'd' of the second line gets in.
    EXPECT_EQ(commentOf(reader), std::string(511, 'c'));

    // The buffer form copies only what fits, with its terminator.
    char buffer[4] = {'#', '#', '#', '#'};
    MessageCapture capture;
    reader.Initialize("a = abc\nb = abcd");
    // "abc" needs 3 characters and the terminator, exactly the 4 available. "abcd" needs 5, so it
    // is refused and the buffer keeps its former text.
    EXPECT_EQ(reader.SetString("a", buffer, 4), 1);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(reader.SetString("b", buffer, 4), 0);
    EXPECT_TRUE(capture.contains("string parsing size check error"));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(reader.SetString("c", buffer, 4), 0);

    // SetString replaces the caller's old text; a missing key leaves it.
    char* out = new char[2]{'z', 0};
    EXPECT_EQ(reader.SetString("missing", out), 0);
    EXPECT_STREQ(out, "z");
    EXPECT_EQ(reader.SetString("a", out), 1);
    EXPECT_STREQ(out, "abc");
    // The index is appended to the key, even when it is 0: this looks for "b0", which does not
    // exist, although "b" does. In the same way "b" with 7 finds "b7" below.
    EXPECT_EQ(reader.SetString("b", 0, out), 0);
    reader.Initialize("b7 = seven");
    EXPECT_EQ(reader.SetString("b", 7, out), 1);
    EXPECT_STREQ(out, "seven");
    delete[] out;
}

TEST(KeyValueFile, IntegersRoundAndRefuseWhatTheyCannotHold) {
    MessageCapture capture;
    CBuilderStructure reader;
    reader.Initialize(
        "n = 2.6\nm = 2*3\nk = -2.5\nh = 2.5\nbig = 1E20\nnan = SQRT(-1)\nbad = 2+\nempty =\nlink = Link:x\n"
        "idx3 = 4.4\nidxe4 =\nll5 = 3E15\n");
    int value = -1;
    // Values are evaluated as formulas and then rounded by floor(x + 0.5): 2.6 becomes floor(3.1)
    // = 3, and 2.5 becomes 3.
    EXPECT_EQ(reader.SetInteger("n", value), 1);
    EXPECT_EQ(value, 3);
    reader.SetInteger("m", value);
    EXPECT_EQ(value, 6);
    reader.SetInteger("k", value);
    EXPECT_EQ(value, -2);  // floor(-2.5 + 0.5)
    reader.SetInteger("h", value);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(reader.errorFlag, 0);

    // The return value only says that the key was found. A number that cannot be held shows up as
    // 0 together with errorFlag, so callers have to look at the flag. Both are reset in each round
    // to prove that this very call sets them.
    for (const char* key : {"big", "nan", "bad"}) {
        reader.errorFlag = 0;
        value = -1;
        EXPECT_EQ(reader.SetInteger(key, value), 1) << key;
        EXPECT_EQ(value, 0) << key;
        EXPECT_EQ(reader.errorFlag, 1) << key;
    }
    EXPECT_TRUE(capture.contains("the value of big is not an integer in range"));
    EXPECT_TRUE(capture.contains("Formular is not correct. 2+"));

    capture.clear();
    reader.errorFlag = 0;
    EXPECT_EQ(reader.SetInteger("empty", value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(reader.errorFlag, 1);
    EXPECT_TRUE(capture.contains("CBuilderStructure::SetInteger: No Value for empty"));

    reader.errorFlag = 0;
    value = -1;
    // A link counts as found and gives 0 without an error. Only the link flag tells it from a real
    // 0.
    EXPECT_EQ(reader.SetInteger("link", value), 1);
    EXPECT_EQ(value, 0);
    short link = 0;
    reader.GetFlagLink(link);
    EXPECT_EQ(link, 1);
    EXPECT_EQ(reader.errorFlag, 0);

    EXPECT_EQ(reader.SetInteger("idx", 3, value), 1);
    EXPECT_EQ(value, 4);
    // The link flag describes the latest read, so reading the plain value idx3 has cleared it.
    reader.GetFlagLink(link);
    EXPECT_EQ(link, 0);
    capture.clear();
    EXPECT_EQ(reader.SetInteger("idxe", 4, value), 1);
    EXPECT_TRUE(capture.contains("CBuilderStructure::SetInter: No Value for idxe"));
    // 3E15 is beyond a 32-bit int but below 2^53, so it passes through a double without loss and
    // can be compared exactly.
    long long wide = 0;
    EXPECT_EQ(reader.SetInteger("ll", 5, wide), 1);
    EXPECT_EQ(wide, 3000000000000000LL);
    EXPECT_EQ(reader.SetInteger("ll", 6, wide), 0);
    EXPECT_EQ(wide, 0);
    EXPECT_EQ(reader.SetInteger("missing", value), 0);
    EXPECT_EQ(value, 0);
}

TEST(KeyValueFile, FormulaValuesAndTheirFailures) {
    MessageCapture capture;
    CBuilderStructure reader;
    reader.Initialize("a = 1/0\nb = 3 +\nc = EXP(0)\nd = X1\ne =\nf2 = 2^-1\nf3 =\n");
    EXPECT_EQ(number(reader, "a"), 1e300);
    EXPECT_EQ(number(reader, "b"), FAILED);
    EXPECT_TRUE(capture.contains("CParser::F(void). Formular is not correct. 3 +"));
    EXPECT_EQ(number(reader, "c"), 1);
    EXPECT_EQ(number(reader, "d"), FAILED);  // no variables in value texts
    // The failed formulas above did not raise errorFlag, unlike in SetInteger. After SetFloat a
    // failure has to be recognised by the value; an empty text, next, does raise the flag.
    EXPECT_EQ(reader.errorFlag, 0);
    EXPECT_EQ(number(reader, "e"), 0);
    EXPECT_TRUE(capture.contains("CBuilderStructure::SetFloat: No Value for e"));
    EXPECT_EQ(reader.errorFlag, 1);

    double value = 0;
    EXPECT_EQ(reader.SetFloat("f", 2, value), 1);
    EXPECT_EQ(value, 0.5);
    capture.clear();
    // f3 exists but is empty, so the result is 1 with a message; f4 does not exist and gives 0.
    EXPECT_EQ(reader.SetFloat("f", 3, value), 1);
    EXPECT_TRUE(capture.contains("CBuilderStructure::SetFloat: No Value for f"));
    EXPECT_EQ(reader.SetFloat("f", 4, value), 0);
}

TEST(KeyValueFile, PlainDoublesAreNotFormulas) {
    CBuilderStructure reader;
    reader.Initialize("a = 1.5e3 kg\nb = 2*3\nc = abc\nd7 = -0.25\n");
    double value = 0;
    // The last argument is the default, written when no number can be read. Text behind the
    // number, here "kg", is ignored.
    EXPECT_EQ(reader.SetDouble("a", value, 9), 1);
    EXPECT_EQ(value, 1500);
    EXPECT_EQ(reader.SetDouble("b", value, 9), 1);
    EXPECT_EQ(value, 2);  // the number at the start only
    EXPECT_EQ(reader.errorFlag, 0);
    // Unlike SetFloat, a key whose text does not start with a number returns 0, just like a
    // missing key.
    EXPECT_EQ(reader.SetDouble("c", value, 9), 0);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(reader.errorFlag, 1);
    reader.errorFlag = 0;
    EXPECT_EQ(reader.SetDouble("missing", value, 4), 0);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(reader.errorFlag, 1);
    long double wide = 0;
    // The indexed form takes no default, so a missing key such as d8 leaves 0 in the output.
    EXPECT_EQ(reader.SetDouble("d", 7, wide), 1);
    EXPECT_EQ(wide, -0.25L);
    EXPECT_EQ(reader.SetDouble("d", 8, value), 0);
    EXPECT_EQ(value, 0);
}

TEST(KeyValueFile, FloatListWithAndWithoutItsCountKey) {
    MessageCapture capture;
    CBuilderStructure reader;
    reader.Initialize("n = 1+2\nrho1 = 10\nrho3 = 2*15\nrho4 = 40\nlinked = Link:n\nnegative = -1\nhuge = 1E9\n");
    double* array = nullptr;
    // The count key holds 1+2 = 3, and the elements are rho1 to rho3. The array is indexed from 1,
    // so it has a slot 0 that is set to 0, and rho4 is not read.
    EXPECT_EQ(reader.SetFloatList("rho", array, -1, "n"), 3);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array[0], 0);
    EXPECT_EQ(array[1], 10);
    EXPECT_EQ(array[2], -1);  // missing element: the default
    EXPECT_EQ(array[3], 30);
    EXPECT_EQ(reader.errorFlag, 1);  // set by the missing element

    struct Case {
        const char* countKey;
        int errorFlag;
    };
    // Each of these counts yields an empty list but still an allocated array, which the caller
    // must delete[]. A linked count is no error. 1E9 would fit into an int and is refused all the
    // same.
    for (const Case& c : {Case{"count", 1}, Case{"linked", 0}, Case{"negative", 1}, Case{"huge", 1}}) {
        reader.errorFlag = 0;
        EXPECT_EQ(reader.SetFloatList("rho", array, -1, c.countKey), 0) << c.countKey;
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array[0], 0);  // one element, nothing read
        EXPECT_EQ(reader.errorFlag, c.errorFlag) << c.countKey;
    }
    delete[] array;
}

TEST(KeyValueFile, Sections) {
    const char* text =
        "top = 0\n"
        "[Fluid]\nk = 1\nonly = 5\n"
        "[Other]\nk = 2\n"
        "[Project]\nk = 3\n"
        "[lib.v2]\nk = 4\n";
    CBuilderStructure reader;
    reader.Initialize(text);
    EXPECT_EQ(number(reader, "k"), 1);  // whole text: the first k
    EXPECT_EQ(reader.CheckPath("Other"), 1);

    EXPECT_EQ(reader.SetPathDevice("Other"), 1);
    EXPECT_EQ(number(reader, "k"), 2);
    EXPECT_EQ(number(reader, "only"), MISSING);  // belongs to [Fluid]
    EXPECT_EQ(reader.CheckString("k"), 1);
    EXPECT_EQ(reader.CheckString("only"), 0);
    EXPECT_EQ(reader.CheckPath("Fluid"), 0);  // before the section start
    // CheckPath looks from the start of the chosen section to later ones, so [Project] is found
    // from within [Other].
    EXPECT_EQ(reader.CheckPath("Project"), 1);

    reader.errorFlag = 0;
    // An unknown section returns 0 and sets the flag, yet it changes the selection: reading goes
    // on in [Project], not in [Other].
    EXPECT_EQ(reader.SetPathDevice("Absent"), 0);
    EXPECT_EQ(reader.errorFlag, 1);
    EXPECT_EQ(number(reader, "k"), 3);  // [Project]

    EXPECT_EQ(reader.SetPathDevice("lib.v2"), 1);
    EXPECT_EQ(number(reader, "k"), 4);

    std::vector<std::string> names{"kept"};
    // Names are appended, so "kept" stays in front. The whole text is scanned although lib.v2 is
    // selected, and the name with a dot is left out.
    reader.GatherPathDevices(names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "Fluid", "Other", "Project"}));

    // Without [Project] the fallback is the whole text.
    reader.Initialize("[A]\nk = 1\n[B]\nk = 2\n");
    EXPECT_EQ(reader.SetPathDevice("B"), 1);
    EXPECT_EQ(number(reader, "k"), 2);
    EXPECT_EQ(reader.SetPathDevice("C"), 0);
    EXPECT_EQ(number(reader, "k"), 1);

    // CheckString with an index and the link flag.
    reader.Initialize("c4 = Link:other\n");
    EXPECT_EQ(reader.CheckString("c", 4), 1);
    short link = 0;
    reader.GetFlagLink(link);
    EXPECT_EQ(link, 1);
    EXPECT_EQ(reader.CheckString("c", 5), 0);
}

TEST(KeyValueFile, TextRoutines) {
    CBuilderStructure reader;
    reader.Initialize("a = 1 ; note\n  \n ; more\nb = 2");
    // Positions count characters from 0: the first ';' is at 6 and its line feed at 12, where the
    // skip stops without passing it.
    EXPECT_EQ(reader.SkipComment(6), 12u);  // from ';' to the line end
    EXPECT_EQ(reader.SkipComment(0), 0u);   // not at a comment
    // Position 8 lies behind the ';' at 6 and so is inside the comment; the ';' itself does not
    // count as inside.
    EXPECT_EQ(reader.IsComment(0, 8), 1);
    EXPECT_EQ(reader.IsComment(0, 6), 0);
    EXPECT_EQ(reader.SkipSpace(5), 6u);
    // Passes the line feed at 12, the blank line and the comment from 17 to 22, then the line feed
    // at 23.
    EXPECT_EQ(reader.SkipSpaceComment(12), 24u);  // at "b = 2"
    EXPECT_EQ(reader.SetLineComment(7), "note");
    EXPECT_EQ(reader.SkipSpaceComment(1000), 1000u);  // positions past the text are left alone
    EXPECT_EQ(reader.SetLineComment(1000), "");

    double* list = new double[3];
    int n = 3;
    // This overload empties the list although key "a" exists: the pointer becomes null and the
    // count 0, so no delete[] follows.
    reader.SetFloatList("a", list, n);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(n, 0);
}

TEST(KeyValueFile, FilesFromDisk) {
    TempDir dir;
    MessageCapture capture;
    // Line ends of either kind; a zero byte ends the text.
    const std::string path =
        dir.writeFile("liquid.cfg", std::string("rho1 = 998 ; density\r\nname = water\r\nn = 2\r\nafter") +
                                        std::string(1, '\0') + "\nhidden = 1\n");
    // The zero byte is added as a string of its own, because inside the literal it would end the
    // conversion to std::string and "hidden" would never reach the file.
    CBuilderStructure reader(path.c_str());
    EXPECT_EQ(number(reader, "rho1"), 998);
    EXPECT_EQ(commentOf(reader), "density");
    // No carriage return may be left at the end of the value.
    EXPECT_EQ(stringOf(reader, "name"), "water");
    EXPECT_EQ(number(reader, "n"), 2);
    EXPECT_EQ(number(reader, "hidden"), MISSING);

    // A file that does not exist, a null path and a folder all act like an empty text, and without
    // any message.
    CBuilderStructure missing((dir.path() + "/none.cfg").c_str());
    EXPECT_EQ(number(missing, "rho1"), MISSING);
    CBuilderStructure nullPath(nullptr);
    EXPECT_EQ(number(nullPath, "rho1"), MISSING);
    CBuilderStructure folder(dir.path().c_str());
    EXPECT_EQ(number(folder, "rho1"), MISSING);
    EXPECT_TRUE(capture.texts().empty());

    // Files over 16 MiB are not read.
    const std::string large = dir.writeFile("large.cfg", "rho1 = 1\n" + std::string(16 * 1024 * 1024, ' '));
    // The 9 characters of the first line push the file just over the limit. That rho1 is missing
    // below shows that not even the beginning is kept.
    CBuilderStructure tooLarge(large.c_str());
    EXPECT_EQ(tooLarge.errorFlag, 1);
    EXPECT_EQ(capture.count("is larger than 16 MiB and is not read"), 1);
    tooLarge.errorFlag = 0;
    EXPECT_EQ(number(tooLarge, "rho1"), MISSING);
}

}  // namespace test_key_value_file
