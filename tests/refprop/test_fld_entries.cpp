// Fluid-file converter: entry records, the JSON writer of an entry list, the
// line and table readers.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "refprop/fld/FLDEntry.h"
#include "refprop/fld/FLDParser.h"
#include "support/JSONText.h"

namespace test_fld_entries {

using namespace Vedur;

namespace {

// The text that the entries write inside one object.
std::string written(const std::vector<FLDEntryPointer>& entries) {
    // The entries write only keys and values, so the braces of the enclosing object are added
    // here. Without them the keys would stand outside any object and the text would not parse as a
    // document.
    rapidjson::GenericStringBuffer<rapidjson::UTF8<>> buffer;
    FLDWriter writer(buffer);
    writer.StartObject();
    // The check is an EXPECT because gtest's ASSERT macros return without a value and so cannot
    // stand in a function that returns a string.
    EXPECT_EQ(outputContentInJSONFormat(writer, entries, 0), 1);
    writer.EndObject();
    return buffer.GetString();
}

rapidjson::Document parsed(const std::string& text) { return zelmo_test::parsedJSON(text); }

// GetDouble converts JSON integers too, so integer columns and double columns can be compared
// through the same vector type. The value must be an array.
std::vector<double> numbers(const rapidjson::Value& array) {
    std::vector<double> out;
    for (const auto& v : array.GetArray()) out.push_back(v.GetDouble());
    return out;
}

// The key "Dummy" does not turn up in the output: a table is written under its column names. The
// target holds the rows one after another, each with one value per column.
FLDEntryPointer table(double* target, int rows, std::vector<std::string> columns) {
    FLDEntryPointer t(target, FLDEntryTable, "", "Dummy", true);
    t.rowCount = rows;
    t.columnNames = std::move(columns);
    return t;
}

// ---------------------------------------------------------------------------
// Writer.

TEST(FLDWriter, EntryKindsAndMissingValues) {
    // Numeric targets are doubles even for the integer kinds. 3.9 and -2.5 show the cut towards
    // zero (3 and -2, where rounding down would give -3), and 1e12 does not fit a 32-bit int.
    double d39 = 3.9, dm25 = -2.5, one = 1.0, inf = std::numeric_limits<double>::infinity(), big = 1e12;
    char messy[] = "  two   words\\here";
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the C
    // would become part of the escape.
    char degree[] = "25 \xB0" "C";
    std::vector<FLDEntryPointer> e;
    e.emplace_back(&one, FLDEntryDouble, "", "", true);  // no key: never written
    e.emplace_back(&d39, FLDEntryInteger, "", "i1", true);
    e.emplace_back(&dm25, FLDEntryTrailingInteger, "", "i2", true);
    e.emplace_back(nullptr, FLDEntryInteger, "", "i3", true);
    e.emplace_back(&one, FLDEntryConditionalDouble, "", "d1", true);
    e.emplace_back(nullptr, FLDEntryTrailingDouble, "", "d2", true);
    e.emplace_back(&inf, FLDEntryDouble, "", "d3", true);
    e.emplace_back(&big, FLDEntryInteger, "", "i4", true);
    // The last argument is the size of the text buffer, terminator included.
    e.emplace_back(messy, FLDEntryString, "", "s1", true, sizeof messy);
    e.emplace_back(degree, FLDEntryCode, "", "s2", true, sizeof degree);
    e.emplace_back(nullptr, FLDEntryString, "", "s3", true);
    const std::string text = written(e);
    const rapidjson::Document d = parsed(text);
    // Eleven entries less the one without a key.
    EXPECT_EQ(d.MemberCount(), 10u);
    EXPECT_EQ(d["i1"].GetInt(), 3);
    EXPECT_EQ(d["i2"].GetInt(), -2);
    EXPECT_EQ(d["i3"].GetInt(), -1);
    EXPECT_TRUE(d["d1"].IsDouble());
    EXPECT_EQ(d["d1"].GetDouble(), 1.0);
    EXPECT_NE(text.find("\"d1\": 1.0"), std::string::npos) << text;  // a double keeps its point
    EXPECT_EQ(d["d2"].GetDouble(), -1.0);
    EXPECT_EQ(d["d3"].GetDouble(), -1.0);  // not finite: the missing marker
    EXPECT_EQ(d["i4"].GetInt(), -1);       // outside the int range
    // Leading blanks are dropped and each run of blanks shrinks to one. The single backslash of
    // the source comes back as two characters, a backslash and the letter n, not as a line end.
    EXPECT_STREQ(d["s1"].GetString(), "two words\\nhere");
    EXPECT_STREQ(d["s2"].GetString(), "25 \xC2\xB0" "C");
    // A text without a target is written as an empty string, whereas a missing number becomes -1.
    EXPECT_STREQ(d["s3"].GetString(), "");
}

// Two linked tables are written as one group: their rows are joined into one array per column, and
// arrayStart sets how many zeros stand in front.
TEST(FLDWriter, TableGroups) {
    struct Case {
        const char* what;
        int start;
        std::vector<int> rows;
        bool nullTarget;
        std::vector<double> a;  // expected column "a"; empty with start < 0 means members
    };
    // Rows of the columns a and n, with n ten times a, so the expected n follows from the expected
    // a.
    double first[] = {1, 10, 2, 20};
    double second[] = {3, 30};
    // A start of 3 puts 3 - 1 = 2 zeros before the rows 1, 2, 3, while 1 and 0 add none. Row
    // counts of 0 and -1 both mean no rows, and then the padding is left out as well. In the last
    // case the first table has rows but no target, and only two zeros come out.
    const std::vector<Case> cases = {
        {"padding", 3, {2, 1}, false, {0, 0, 1, 2, 3}},
        {"plain", 1, {2, 1}, false, {1, 2, 3}},
        {"zero start", 0, {2, 1}, false, {1, 2, 3}},
        {"empty", 3, {0, -1}, false, {}},
        {"null target", 3, {2, 0}, true, {0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<FLDEntryPointer> e;
        e.push_back(table(c.nullTarget ? nullptr : first, c.rows[0], {"a", "n"}));
        e.push_back(table(second, c.rows[1], {"a", "n"}));
        e.emplace_back(nullptr, FLDEntryDouble, "", "after", true);
        // Linking both tables to the first makes them a group, and the start and column types are
        // set on that first entry alone. The links point into the vector, so they are set after
        // the last insertion: growth would move the entries and leave the pointers dangling.
        e[0].linkedEntry = e[1].linkedEntry = &e[0];
        e[0].arrayStart = c.start;
        e[0].columnTypes = {CoefficientDouble, CoefficientInteger};
        const rapidjson::Document d = parsed(written(e));
        // This has to stop the test, because RapidJSON's operator[] asserts when the member is
        // absent.
        ASSERT_TRUE(d.HasMember("a") && d["a"].IsArray()) << c.what;
        EXPECT_EQ(numbers(d["a"]), c.a) << c.what;
        std::vector<double> n = c.a;
        for (double& v : n) v *= 10;
        EXPECT_EQ(numbers(d["n"]), n) << c.what;
        // The integer check is waived for cases that begin with a padding zero. For the empty case
        // the loop body does not run, so c.a[0] is not read.
        for (const auto& v : d["n"].GetArray()) EXPECT_TRUE(v.IsInt() || c.a[0] == 0) << c.what;
        EXPECT_EQ(d.MemberCount(), 3u) << c.what;  // a, n and the entry after the group
    }
    // A negative start writes the row's values as members of their own.
    double reference[] = {273.15, 1.0, 200000.0, 1000.0};
    std::vector<FLDEntryPointer> e;
    e.push_back(table(reference, 1, {"T_reference", "p_reference", "h_reference", "s_reference"}));
    // A table that stands alone is linked to itself.
    e[0].linkedEntry = &e[0];
    e[0].arrayStart = -1;
    const rapidjson::Document d = parsed(written(e));
    EXPECT_EQ(d["T_reference"].GetDouble(), 273.15);
    EXPECT_EQ(d["h_reference"].GetDouble(), 200000.0);
    EXPECT_EQ(d.MemberCount(), 4u);
}

TEST(FLDWriter, GeneralModelHeaders) {
    std::vector<FLDEntryPointer> e;
    FillVectorWithEmptyGeneralModelHeader(e, true, nullptr);
    // Nine entries give only eight members below, four texts and four limits, so one entry writes
    // nothing.
    ASSERT_EQ(e.size(), 9u);
    const rapidjson::Document d = parsed(written(e));
    const char* const texts[] = {"ModelName", "LiteratureReference", "BaseModel", "PrecisionComment"};
    const char* const limits[] = {"TemperatureMin", "TemperatureMax", "PressureMax", "DensityMax"};
    for (const char* key : texts) EXPECT_STREQ(d[key].GetString(), "") << key;
    for (const char* key : limits) EXPECT_EQ(d[key].GetDouble(), -1.0) << key;
    EXPECT_EQ(d.MemberCount(), 8u);

    std::list<PropertyModelInfo> models(1);
    PropertyModelInfo& m = models.front();
    // Zeroing first leaves the texts that are not set below empty and terminated.
    std::memset(&m, 0, sizeof m);
    std::strcpy(m.modelCode, "FEQ");
    std::strcpy(m.modelName, "An equation");
    m.temperatureMin = 100;
    m.temperatureMax = 400;
    m.pressureMax = -1;
    m.densityMax = 20;
    auto it = models.begin();
    std::vector<FLDEntryPointer> h;
    FillVectorWithGeneralModelHeader(h, it, true, nullptr);
    const rapidjson::Document w = parsed(written(h));
    EXPECT_STREQ(w["BaseModel"].GetString(), "FEQ");
    EXPECT_STREQ(w["ModelName"].GetString(), "An equation");
    EXPECT_EQ(w["TemperatureMax"].GetDouble(), 400);
    // A code passed as the last argument replaces the model's own: "PH0" is written although
    // modelCode is "FEQ".
    std::vector<FLDEntryPointer> own;
    FillVectorWithGeneralModelHeader(own, it, true, "PH0");
    EXPECT_STREQ(parsed(written(own))["BaseModel"].GetString(), "PH0");
}

TEST(FLDWriter, MarkerAndKeyAreCut) {
    const std::string longText(300, 'k');
    FLDEntryPointer e(nullptr, FLDEntryDouble, longText.c_str(), longText.c_str(), true);
    // Both texts have 300 characters and are cut to 19 and 127, which leaves each a terminator.
    EXPECT_EQ(std::strlen(e.marker), 19u);
    EXPECT_EQ(std::strlen(e.jsonKey), 127u);
    // 0xE9 splits into its top two bits, giving 0xC0 + 3 = 0xC3, and its low six bits, giving 0x80
    // + 0x29 = 0xA9.
    EXPECT_EQ(iso_8859_1_to_utf8("a\xe9"), "a\xc3\xa9");
}

// ---------------------------------------------------------------------------
// Readers.

struct Read {
    // Numbers read from the lines go into this store, and -7 shows which slots were not written.
    // The reader advances next, the index of the first free slot.
    std::vector<double> store = std::vector<double>(100, -7.0);
    size_t next = 0;
};

TEST(FLDReaders, MarkersSkipMissingLines) {
    char un[32] = "preset", family[32] = "", safety[32] = "";
    std::vector<FLDEntryPointer> e;
    e.emplace_back(un, FLDEntryString, "!UN", "UNNumber", true, sizeof un);
    e.emplace_back(family, FLDEntryString, "!fa", "Family", true, sizeof family);
    e.emplace_back(nullptr, FLDEntryDouble, "!GW", "GWP", true);
    e.emplace_back(safety, FLDEntryString, "!Sa", "SafetyGroup", true, sizeof safety);
    // No line carries !UN or !GW. Each of these entries is passed over without using up a line, so
    // !fa still finds the first line and !Sa the second.
    FLDLines lines = {"halocb   !family", "A1  !Safety group", "unread line"};
    auto line = lines.begin();
    Read r;
    EXPECT_TRUE(readCoefficients(e, line, lines.end(), r.store.data(), r.next, r.store.size()));
    EXPECT_STREQ(un, "preset");
    EXPECT_STREQ(family, "halocb");
    EXPECT_EQ(e[2].target, nullptr);
    EXPECT_STREQ(safety, "A1");
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(*line, "unread line");  // every entry is filled
}

TEST(FLDReaders, TrailingAndConditionalValues) {
    std::vector<FLDEntryPointer> e;
    e.emplace_back(nullptr, FLDEntryInteger, "", "n", true);
    e.emplace_back(nullptr, FLDEntryTrailingInteger, "", "m", true);
    e.emplace_back(nullptr, FLDEntryTrailingInteger, "", "k", true);
    e.emplace_back(nullptr, FLDEntryDouble, "", "x", true);
    e.emplace_back(nullptr, FLDEntryConditionalDouble, "", "c", true);
    e.emplace_back(nullptr, FLDEntryDouble, "", "y", true);
    // The conditional value c depends on x: it is read only if x is not zero.
    e[4].linkedEntry = &e[3];
    {
        // The first line fills n, m and k, and x takes 0.0. As c is then absent, 9.5 must go to y.
        FLDLines lines = {"4    2   1     !counts", "0.0", "9.5"};
        auto line = lines.begin();
        Read r;
        readCoefficients(e, line, lines.end(), r.store.data(), r.next, r.store.size());
        EXPECT_EQ(*static_cast<double*>(e[0].target), 4);
        EXPECT_EQ(*static_cast<double*>(e[1].target), 2);
        EXPECT_EQ(*static_cast<double*>(e[2].target), 1);
        EXPECT_EQ(*static_cast<double*>(e[3].target), 0);
        EXPECT_EQ(e[4].target, nullptr);  // linked value 0.0: not in the file
        EXPECT_EQ(*static_cast<double*>(e[5].target), 9.5);
    }
    // The targets point into the store of the block above, which no longer exists. Clearing them
    // also lets the next checks tell unread entries from filled ones.
    for (FLDEntryPointer& x : e) x.target = nullptr;
    {
        // A short line leaves the trailing values unread; the linked value 2
        // makes the conditional value present.
        FLDLines lines = {"7", "! only a comment", "   ! blanks and a comment", "2", "0.5586817d-01 3D2"};
        // Comment lines are skipped, so x takes 2. The last line then serves both c and y, with d
        // or D as the exponent letter: 3D2 is 300.
        auto line = lines.begin();
        Read r;
        readCoefficients(e, line, lines.end(), r.store.data(), r.next, r.store.size());
        EXPECT_EQ(*static_cast<double*>(e[0].target), 7);
        EXPECT_EQ(e[1].target, nullptr);
        EXPECT_EQ(e[2].target, nullptr);
        EXPECT_EQ(*static_cast<double*>(e[3].target), 2);
        EXPECT_EQ(*static_cast<double*>(e[4].target), 0.05586817);
        EXPECT_EQ(*static_cast<double*>(e[5].target), 300);
        // Slots go only to the values read, here 7, 2, 0.05586817 and 300.
        EXPECT_EQ(r.next, 4u);
    }
}

TEST(FLDReaders, TextsAreCutAndKeepTheirLineEnds) {
    char small[8];
    char text[64];
    std::vector<FLDEntryPointer> e;
    e.emplace_back(text, FLDEntryString, "", "t", true, sizeof text);
    e.emplace_back(small, FLDEntryString, "", "s", true, sizeof small);
    FLDLines lines = {"first\\ second \\   !comment", "a text far longer than eight"};
    auto line = lines.begin();
    Read r;
    readCoefficients(e, line, lines.end(), r.store.data(), r.next, r.store.size());
    // A backslash with text behind it becomes a line end and swallows the following blank. One at
    // the end of the text stays, and the comment is cut off together with the blanks before it.
    EXPECT_STREQ(text, "first\nsecond \\");
    // Eight bytes hold seven characters and the terminator.
    EXPECT_STREQ(small, "a text ");
}

TEST(FLDReaders, Tables) {
    double count = 3.0;
    FLDEntryPointer counter(&count, FLDEntryDouble, "", "", false);
    FLDEntryPointer t(nullptr, FLDEntryTable, "", "Dummy", true);
    t.columnNames = {"a", "b"};
    t.countEntry = &counter;
    FLDLines lines = {"1 2 99 98", "", "  ! comment", "3", "5 6", "after"};
    auto line = lines.begin();
    std::vector<double> store(10, -7.0);
    // The return value counts slots, 3 rows times 2 columns, although the short row "3" supplied
    // just one number.
    EXPECT_EQ(Table_Read(t, line, lines.end(), store.data(), 2, store.size()), 6);
    EXPECT_EQ(t.rowCount, 3);
    EXPECT_EQ(t.target, store.data() + 2);
    EXPECT_EQ(std::vector<double>(store.begin(), store.begin() + 9),
              (std::vector<double>{-7, -7, 1, 2, 3, -7, 5, 6, -7}));  // extra tokens ignored, short row kept
    EXPECT_EQ(*line, "after");

    // With a count of zero the reader takes no line.
    count = 0.0;
    t.rowCount = -1;
    auto stay = lines.begin();
    EXPECT_EQ(Table_Read(t, stay, lines.end(), store.data(), 0, store.size()), 0);
    EXPECT_EQ(stay, lines.begin());

    // More rows than lines: the missing rows keep the store, nothing is read
    // past the end; a count above 127 is kept whole.
    count = 200;
    t.rowCount = -1;
    std::vector<double> big(1000, 0.0);
    FLDLines two = {"1 2", "3 4"};
    auto at = two.begin();
    // 200 rows of 2 columns claim 400 slots, though the two lines fill only four.
    EXPECT_EQ(Table_Read(t, at, two.end(), big.data(), 0, big.size()), 400);
    EXPECT_EQ(t.rowCount, 200);
    EXPECT_EQ(at, two.end());
    EXPECT_EQ(big[3], 4);
    EXPECT_EQ(big[4], 0);

    // A table that does not fit into the store is not read.
    t.rowCount = -1;
    at = two.begin();
    // The 400 slots needed exceed 300. The target left by the previous read is cleared and the
    // line position stays put, so a failed read cannot be mistaken for a filled table.
    EXPECT_EQ(Table_Read(t, at, two.end(), big.data(), 0, 300), -1);
    EXPECT_EQ(t.target, nullptr);
    EXPECT_EQ(at, two.begin());
}

TEST(FLDReaders, FullStoreStopsReading) {
    std::vector<FLDEntryPointer> e;
    for (int i = 0; i < 5; ++i) e.emplace_back(nullptr, FLDEntryDouble, "", "x", true);
    FLDLines lines = {"1 2 3", "4 5"};
    auto line = lines.begin();
    std::vector<double> store(4, 0.0);
    size_t next = 0;
    // The store has room for 1 to 4. The fifth entry finds no slot, so it keeps its null target
    // and the reader returns false.
    EXPECT_FALSE(readCoefficients(e, line, lines.end(), store.data(), next, store.size()));
    EXPECT_EQ(next, 4u);
    EXPECT_EQ(e[4].target, nullptr);
}

}  // namespace

}  // namespace test_fld_entries
