/*
 * Checks how the string helpers split, strip, upper-case and tokenize text, edge cases included.
 * Tables of inputs with their expected results run through the helpers in a loop and name the
 * input on failure, so a new case is one more row. The splitters treat empty pieces differently:
 * split drops an empty last piece, splitStr keeps it. Helpers that work in place get a fresh
 * writable copy for each row.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/StringUtils.h"

namespace test_string_utils {

using Pieces = std::vector<std::string>;

// A separator ends a piece, as a line break ends a line: "a,b," gives two pieces and the empty
// text none, while empty pieces at the front or in the middle stay.
TEST(StringUtils, SplitReadsLikeLines) {
    EXPECT_EQ(split("a,,b", ','), (Pieces{"a", "", "b"}));
    EXPECT_EQ(split("a,b,", ','), (Pieces{"a", "b"}));
    EXPECT_EQ(split(",a", ','), (Pieces{"", "a"}));
    EXPECT_EQ(split("", ','), Pieces{});
    Pieces appended{"x"};
    // This form appends to the caller's vector and must keep the "x" already in it.
    split("y;z", ';', appended);
    EXPECT_EQ(appended, (Pieces{"x", "y", "z"}));
}

// maxParts limits the cuts, not the pieces: with 2, "a,b,c,d" gives three pieces, the last one
// holding the uncut rest, and with 0 the text comes back whole. Square brackets do not shield a
// separator, so "T=[1:(2:3):4]" is cut at its outer colons.
TEST(StringUtils, SplitStrCountsSeparatorsOutsideParentheses) {
    struct Case {
        const char* text;
        char separator;
        int maxParts;
        Pieces expected;
    } cases[] = {
        {"A=1,B=(2,3),Z", ',', SPLITSTR_NO_LIMIT, {"A=1", "B=(2,3)", "Z"}},
        {"A(B,(C,D),E),F", ',', 999, {"A(B,(C,D),E)", "F"}},
        {"", ',', 999, {""}},
        {"a,", ',', 999, {"a", ""}},
        {",a", ',', 999, {"", "a"}},
        {"a,b,c,d", ',', 2, {"a", "b", "c,d"}},
        {"a,b", ',', 0, {"a,b"}},
        // Key and value at the first "=" outside parentheses.
        {"K=V=W", '=', 1, {"K", "V=W"}},
        {"F(A=B)=C", '=', 1, {"F(A=B)", "C"}},
        {"(A=B)", '=', 1, {"(A=B)"}},
        {"T=[1:(2:3):4]", ':', 999, {"T=[1", "(2:3)", "4]"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitStr(c.text, c.separator, c.maxParts), c.expected) << c.text;
}

TEST(StringUtils, RemoveWhiteSpaceKeepsQuotedBlanks) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"A = 1 , F=\"a b\" , C", "A=1,F=\"a b\",C"},
        {"a  b   c", "abc"},  // the character after a removed blank is examined too
        {"\"x y\" z \"u v", "\"x y\"z\"u v"},
        {"a\tb\n", "a\tb\n"},  // only the blank character is removed
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        removeWhiteSpace(text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

// The end index is exclusive: from -4 to 2 changes indexes 0 and 1 and gives "HEllo". A negative
// start counts as 0, an end beyond the text stops at its end, and a range that is empty or starts
// behind the text changes nothing.
TEST(StringUtils, UpperCaseRanges) {
    struct Case {
        int from, to;
        const char* expected;
    } cases[] = {
        {0, -1, "HELLO WORLD"},  // -1: to the end of the text
        {0, 5, "HELLO world"},
        {6, 100, "hello WORLD"},
        {3, 2, "hello world"},
        {20, -1, "hello world"},
        {-4, 2, "HEllo world"},
    };
    for (const Case& c : cases) {
        char buffer[] = "hello world";
        Gb_toUpcase(buffer, c.from, c.to);
        EXPECT_STREQ(buffer, c.expected) << c.from << " " << c.to;
        std::string text = "hello world";
        Gb_toUpcase(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.from << " " << c.to;
    }
    // A null buffer must be accepted; the cast selects the char* overload.
    Gb_toUpcase(static_cast<char*>(nullptr), 0, -1);

    std::string text = "r134a-Mix_1";
    UpcaseString(&text);
    EXPECT_EQ(text, "R134A-MIX_1");
}

TEST(StringUtils, LocalStrTokGivesEmptyTokensForLeadingSeparators) {
    struct Case {
        const char* text;
        const char* separators;
        Pieces tokens;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b"}},
        {",x", ",", {"", "x"}},
        {"k=v;w", ",;", {"k=v", "w"}},
        {"abc", ",", {"abc"}},
        {"abc", nullptr, {"abc"}},
        {"", ",", {}},
    };
    for (const Case& c : cases) {
        // The copy includes the terminating zero, so even the empty text gives a buffer with one
        // character to point at.
        std::vector<char> buffer(c.text, c.text + strlen(c.text) + 1);
        char* state = reinterpret_cast<char*>(1);  // overwritten by the first call
        Pieces tokens;
        for (char* t = Gb_localStrTok(buffer.data(), c.separators, &state); t;
             t = Gb_localStrTok(nullptr, c.separators, &state))
            tokens.push_back(t);
        EXPECT_EQ(tokens, c.tokens) << c.text;
        EXPECT_EQ(Gb_localStrTok(nullptr, c.separators, &state), nullptr) << c.text;
    }
    // Null also comes back when there is neither a text nor a saved position, or no place to save
    // one.
    char* state = nullptr;
    EXPECT_EQ(Gb_localStrTok(nullptr, ",", &state), nullptr);
    char text[] = "a";
    EXPECT_EQ(Gb_localStrTok(text, ",", nullptr), nullptr);
}

TEST(StringUtils, SeparateStringIntoKeysAndValues) {
    struct Case {
        const char* text;
        const char* separators;
        std::vector<std::pair<std::string, std::string>> records;
    } cases[] = {
        {"VERBOSELEVEL=3,MIX=NASA", ",", {{"VERBOSELEVEL", "3"}, {"MIX", "NASA"}}},
        // A second "=" ends the value; an empty element is kept, a trailing
        // separator gives none.
        {"A=1,B,C=2=3,,=v,", ",", {{"A", "1"}, {"B", ""}, {"C", "2"}, {"", ""}, {"", "v"}}},
        {"A=,B=x", ",", {{"A", ""}, {"B", "x"}}},
        {"a=1;b=2,c", ",;", {{"a", "1"}, {"b", "2"}, {"c", ""}}},
        {"", ",", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> records;
        for (const Vedur::KeyValueRecord& r : Gb_separateString(c.text, c.separators))
            records.emplace_back(r.key, r.value);
        EXPECT_EQ(records, c.records) << c.text;
    }
}

}  // namespace test_string_utils
