/*
 * Checks how a complete medium name is split into medium, library and options, both for one
 * component and for a list of them. Most cases are tables run through a shared loop: the parser's
 * result and all its outputs are compared, with the outputs preset to stale text so that a value
 * left behind is noticed. Parsed text is upper case outside quotes, and a name without a library
 * word gets VEDUR. One test goes past the parser and compares property values, showing that the
 * split names reach the intended media.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/StringUtils.h"
#include "libzelmo.h"

namespace test_medium_names {

namespace {

// valid is the expected return value. The cases with 0 expect three empty strings, since a refused
// name must not leave partial results.
struct NameCase {
    const char* name;
    int valid;
    const char* medium;
    const char* library;
    const char* options;
};

// The outputs start as "old", so a parser that returned 0 without clearing them would fail. The
// name is printed with each mismatch to identify the table row.
void expectParts(const NameCase& c) {
    std::string medium = "old", library = "old", options = "old";
    EXPECT_EQ(Gb_parseCompleteMediumName(c.name, medium, library, options), c.valid) << c.name;
    EXPECT_EQ(medium, c.medium) << c.name;
    EXPECT_EQ(library, c.library) << c.name;
    EXPECT_EQ(options, c.options) << c.name;
}

}  // namespace

TEST(MediumName, ComponentGrammar) {
    // A missing dot gives the library VEDUR, but a leading dot, as in ".x", gives an empty one.
    // The options bracket is found from the last ")" backwards: in "A((B)" it pairs with the
    // second "(", so the medium is "A(". An unopened ")" refuses the name, while an unclosed "("
    // simply stays in the medium. A single character is refused.
    const NameCase cases[] = {
        {"water", 1, "WATER", "VEDUR", ""},
        {"Vedur.water", 1, "WATER", "VEDUR", ""},
        // Only the first dot separates the library; the options keep theirs.
        {"refprop.r134a.fld", 1, "R134A.FLD", "REFPROP", ""},
        {"lib.med(o.p=1)", 1, "MED", "LIB", "O.P=1"},
        {".x", 1, "X", "", ""},
        // A quoted stretch keeps its case, quotes included.
        {"Interpolation.LoadSpline(FileName=\"My Dir/Tab.spl\",p=[1:2:3])", 1, "LOADSPLINE", "INTERPOLATION",
         "FILENAME=\"My Dir/Tab.spl\",P=[1:2:3]"},
        // A single quote protects everything behind it.
        {"x(a=\"bC,d)", 1, "X", "VEDUR", "A=\"bC,d"},
        // Every quoted stretch keeps its case (a table name before a file
        // name, a second file name).
        {"x(a=\"b\",c=\"d\")", 1, "X", "VEDUR", "A=\"b\",C=\"d\""},
        {"i.LoadSpline(FileName=\"o.spl\",TableName=\"R134a\",NewFileName=\"r134a_tab.spl\")", 1, "LOADSPLINE", "I",
         "FILENAME=\"o.spl\",TABLENAME=\"R134a\",NEWFILENAME=\"r134a_tab.spl\""},
        // Nesting: the last ")" and the "(" that opens it.
        {"A(B(X)Y)", 1, "A", "VEDUR", "B(X)Y"},
        {"A((B)", 1, "A(", "VEDUR", "B"},
        {"AB(x)tail", 1, "AB", "VEDUR", "X"},
        {"A(", 1, "A(", "VEDUR", ""},
        {"(x)", 1, "", "VEDUR", "X"},
        {"A)", 0, "", "", ""},
        {"A(B))", 0, "", "", ""},
        {"a", 0, "", "", ""},
        {"", 0, "", "", ""},
        // Upper case is ASCII only; other bytes pass unchanged.
        {"w\xc3\xa4ter", 1, "W\xc3\xa4TER", "VEDUR", ""},
    };
    for (const NameCase& c : cases) expectParts(c);
    std::string medium = "old", library = "old", options = "old";
    // The cast gives the null the type of a C string, because the parser is called with
    // std::string as well. A null name is refused and clears all three outputs.
    EXPECT_EQ(Gb_parseCompleteMediumName(static_cast<const char*>(nullptr), medium, library, options), 0);
    EXPECT_EQ(medium + library + options, "");
}

// A dot between "_<digits>" and a digit is a decimal point, not the end of a
// library word; library words with digits keep their dot.
TEST(MediumName, DecimalPointsAndLibraryWordsWithDigits) {
    // In "GLYSANTIN_45.5" digits lead from the dot back to an underscore and a digit follows, so
    // nothing is split. "X_12.A" lacks the digit behind, "X_1A.5" has a letter in between and
    // "A1.5" has no underscore, so those are split. Only the first dot is decisive:
    // "GLYSANTIN_45.5.X" stays whole although its second dot is no decimal point.
    const NameCase cases[] = {
        {"GLYSANTIN_45.5", 1, "GLYSANTIN_45.5", "VEDUR", ""},
        {"glysantin_45.5(referencestate=2)", 1, "GLYSANTIN_45.5", "VEDUR", "REFERENCESTATE=2"},
        {"VEDUR.GLYSANTIN_45.5", 1, "GLYSANTIN_45.5", "VEDUR", ""},
        {"PROPYLENGLYKOL_45.5", 1, "PROPYLENGLYKOL_45.5", "VEDUR", ""},
        {"DIESELEXHAUSTGAS_1.5", 1, "DIESELEXHAUSTGAS_1.5", "VEDUR", ""},
        {"IIR_SWF.ETHYLENEGLYCOL-WATER_30.5", 1, "ETHYLENEGLYCOL-WATER_30.5", "IIR_SWF", ""},
        {"GLYSANTIN_45.5.X", 1, "GLYSANTIN_45.5.X", "VEDUR", ""},
        {"_5.5", 1, "_5.5", "VEDUR", ""},
        // Library words with digits, and dots that are no decimal point.
        {"VDIWA2006.1-BUTENE", 1, "1-BUTENE", "VDIWA2006", ""},
        {"vdiwa2006.1.5", 1, "1.5", "VDIWA2006", ""},
        {"VDI4670.WATER", 1, "WATER", "VDI4670", ""},
        {"A1.5", 1, "5", "A1", ""},
        {"X_.5", 1, "5", "X_", ""},
        {"X_12.A", 1, "A", "X_12", ""},
        {"X_12.", 1, "", "X_12", ""},
        {"X_1A.5", 1, "5", "X_1A", ""},
    };
    for (const NameCase& c : cases) expectParts(c);
}

// The decimal names give the media of their library-word forms, liquids and
// gases alike.
TEST(MediumName, DecimalNamesEqualTheirLibraryWordForms) {
    for (const char* name : {"GLYSANTIN_45.5", "PROPYLENGLYKOL_45.5"}) {
        const double d = Vedur_LiquidFunctions_density_Txi(300, nullptr, name, 1);
        // The lower bound comes first because two equal error values would also satisfy the
        // comparison that follows.
        EXPECT_GT(d, 1000) << name;
        EXPECT_EQ(d, Vedur_LiquidFunctions_density_Txi(300, nullptr, (std::string("VEDUR.") + name).c_str(), 1))
            << name;
        // Dropping the last two characters removes ".5". A different density shows that the
        // decimals take part in choosing the medium and are not silently lost.
        const std::string whole(name, std::strlen(name) - 2);  // GLYSANTIN_45
        EXPECT_NE(d, Vedur_LiquidFunctions_density_Txi(300, nullptr, whole.c_str(), 1)) << name;
    }
    const double h = Vedur_GasFunctions_specificEnthalpy_pTxi(1e5, 500, nullptr, "DIESELEXHAUSTGAS_1.5", 1, 0);
    // -1 is ruled out before comparing, so that two failed calls cannot pass as agreement.
    EXPECT_NE(h, -1.0);
    EXPECT_EQ(h, Vedur_GasFunctions_specificEnthalpy_pTxi(1e5, 500, nullptr, "VEDUR.DIESELEXHAUSTGAS_1.5", 1, 0));
    EXPECT_NE(h, Vedur_GasFunctions_specificEnthalpy_pTxi(1e5, 500, nullptr, "DIESELEXHAUSTGAS_1", 1, 0));
}

TEST(MediumName, ArraysOfComponents) {
    // There is no field for the expected count: it is the size of the medium list, so a refused
    // name with empty lists also requires a count of 0.
    struct Case {
        const char* name;
        const char* separators;
        int valid;
        std::vector<std::string> medium;
        std::vector<std::string> library;
        std::vector<std::string> options;
    };
    // Every character of the separator string cuts, so "|;" splits "N2;O2|CO2" into three. One bad
    // component refuses the whole name and discards the good ones before it, as in "ab|c", where
    // "c" is too short. "A(x=1|2)" fails because the cut leaves "2)" with an unopened bracket.
    const Case cases[] = {
        {"water", "|", 1, {"WATER"}, {"VEDUR"}, {""}},
        {"vdiwa.methane(eos=srk)|Vedur.ethane", "|", 1, {"METHANE", "ETHANE"}, {"VDIWA", "VEDUR"}, {"EOS=SRK", ""}},
        {"N2;O2|CO2", "|;", 1, {"N2", "O2", "CO2"}, {"VEDUR", "VEDUR", "VEDUR"}, {"", "", ""}},
        // ";" is not a separator of VLE media.
        {"N2;O2", "|", 1, {"N2;O2"}, {"VEDUR"}, {""}},
        {"N2;O2", nullptr, 1, {"N2;O2"}, {"VEDUR"}, {""}},
        {"a|", "|", 0, {}, {}, {}},
        {"ab|", "|", 0, {}, {}, {}},
        {"ab||cd", "|", 0, {}, {}, {}},
        {"|ab", "|", 0, {}, {}, {}},
        {"ab|c", "|", 0, {}, {}, {}},
        {"ab|A)", "|", 0, {}, {}, {}},
        // Separators cut regardless of parentheses.
        {"A(x=1|2)", "|", 0, {}, {}, {}},
        {"", "|", 0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Stale entries and a count of -7 prove that the parser replaces its outputs rather than
        // appending to them, on success as well as on refusal.
        std::vector<std::string> medium{"stale"}, library{"stale"}, options{"stale"};
        int n = -7;
        EXPECT_EQ(Gb_parseCompleteMediumNameArray(c.name, medium, library, options, n, c.separators), c.valid)
            << c.name;
        EXPECT_EQ(n, static_cast<int>(c.medium.size())) << c.name;
        EXPECT_EQ(medium, c.medium) << c.name;
        EXPECT_EQ(library, c.library) << c.name;
        EXPECT_EQ(options, c.options) << c.name;
    }
    // A null name behaves like an empty one: result 0, count 0 and the stale medium removed.
    std::vector<std::string> medium{"stale"}, library, options;
    int n = 3;
    EXPECT_EQ(Gb_parseCompleteMediumNameArray(static_cast<const char*>(nullptr), medium, library, options, n, "|"),
              0);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(medium.empty());
}

TEST(MediumName, LongAndDeeplyNestedNames) {
    // No fixed buffers: a long option text and a deep nesting parse whole.
    const std::string path(100000, 'p');
    std::string medium, library, options;
    ASSERT_EQ(Gb_parseCompleteMediumName("lib.m(FILENAME=\"" + path + "\")", medium, library, options), 1);
    EXPECT_EQ(options, "FILENAME=\"" + path + "\"");

    // The last ")" pairs with the first "(", which removes one bracket on each side: 50000 become
    // 49999 in the options, and the x turns into X.
    const std::string nested = "M" + std::string(50000, '(') + "x" + std::string(50000, ')');
    ASSERT_EQ(Gb_parseCompleteMediumName(nested, medium, library, options), 1);
    EXPECT_EQ(medium, "M");
    EXPECT_EQ(options, std::string(49999, '(') + "X" + std::string(49999, ')'));

    // With no "(" at all, the search for the opening bracket runs through the whole name and must
    // end in a refusal.
    const std::string unbalanced = "M" + std::string(50000, ')');
    EXPECT_EQ(Gb_parseCompleteMediumName(unbalanced, medium, library, options), 0);

    std::string many;
    // The separator is left out before the first name, since an empty component would refuse the
    // list. Even "c0" has the two characters a component needs.
    for (int i = 0; i < 10000; ++i) many += (i ? "|" : "") + std::string("c") + std::to_string(i);
    std::vector<std::string> ms, ls, os;
    int n = 0;
    ASSERT_EQ(Gb_parseCompleteMediumNameArray(many, ms, ls, os, n, "|"), 1);
    EXPECT_EQ(n, 10000);
    EXPECT_EQ(ms.back(), "C9999");
    // Freeing empties all three vectors, so they hold no entries of the 10000 components
    // afterwards.
    Gb_freeMediumArray(ms, ls, os);
    EXPECT_TRUE(ms.empty() && ls.empty() && os.empty());
}

}  // namespace test_medium_names
