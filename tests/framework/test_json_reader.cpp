// The JSON reader: number literals to integers or correctly rounded doubles,
// refusals naming the member and the literal, and bit-exact round trips of
// the doubles the library's JSON writers write.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "framework/JSONReader.h"
#include "helmholtz/HelmholtzJSON.h"
#include "refprop/fld/FLDEntry.h"
#include "support/NumberLiterals.h"

namespace test_json_reader {

using Vedur::convertJSONNumber;
using Vedur::JSONNumber;
using Vedur::JSONReadError;
using Vedur::parseJSONText;

namespace {

// Comparing bits tells 0.0 from -0.0, which == treats as equal.
uint64_t bitsOf(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

double fromBits(uint64_t b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// Parses [literal] and gives the document.
bool parseArrayOf(const std::string& literal, rapidjson::Document& d, JSONReadError& error) {
    // The brackets make the literal the first element, so callers read it as d[0].
    return parseJSONText("[" + literal + "]", d, error);
}

TEST(JSONReader, AcceptedLiteralsGiveTheirExactDoubles) {
    for (const zelmo_test::AcceptedLiteral& c : zelmo_test::acceptedNumberLiterals()) {
        // A new document for each literal, so nothing from the previous one can hide a failure.
        rapidjson::Document d;
        JSONReadError error;
        ASSERT_TRUE(parseArrayOf(c.literal, d, error)) << c.literal << ": " << error.describe();
        ASSERT_TRUE(d[0].IsNumber()) << c.literal;
        EXPECT_EQ(bitsOf(d[0].GetDouble()), bitsOf(c.value)) << c.literal << " read as " << d[0].GetDouble();
    }
}

TEST(JSONReader, IntegersStayIntegersWithin64Bits) {
    rapidjson::Document d;
    JSONReadError error;
    // The literals sit at the edges of the integer types: 2147483648 is one above the 32-bit
    // signed limit, and 18446744073709551616 is 2^64, the first value that no longer fits 64 bits
    // and so becomes a double.
    ASSERT_TRUE(parseJSONText("[7, -8, 2147483647, 2147483648, -9223372036854775808, 18446744073709551615, "
                              "18446744073709551616, 3.0, 1e2, -0]",
                              d, error))
        << error.describe();
    EXPECT_TRUE(d[0].IsInt() && d[0].GetInt() == 7);
    EXPECT_TRUE(d[1].IsInt() && d[1].GetInt() == -8);
    EXPECT_TRUE(d[2].IsInt() && d[2].GetInt() == 2147483647);
    EXPECT_FALSE(d[3].IsInt());  // the 32-bit check of integer members still refuses it
    EXPECT_TRUE(d[3].IsInt64() && d[3].GetInt64() == 2147483648LL);
    EXPECT_TRUE(d[4].IsInt64() && d[4].GetInt64() == std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(d[5].IsUint64() && d[5].GetUint64() == std::numeric_limits<uint64_t>::max());
    EXPECT_TRUE(d[6].IsDouble() && d[6].GetDouble() == 0x1p64);
    EXPECT_TRUE(d[7].IsDouble() && !d[7].IsInt());  // written with a fraction: a double
    // An exponent makes the literal a double even though its value is whole.
    EXPECT_TRUE(d[8].IsDouble() && d[8].GetDouble() == 100.0);
    // Without a fraction or an exponent, -0 is read as the integer 0 and its sign is lost.
    EXPECT_TRUE(d[9].IsInt() && d[9].GetInt() == 0);
}

TEST(JSONReader, RefusedLiteralsNameTheMemberAndTheLiteral) {
    for (const zelmo_test::RefusedLiteral& c : zelmo_test::refusedNumberLiterals()) {
        rapidjson::Document d;
        JSONReadError error;
        // The literal is the fourth entry of "a", hence index 3 in the expected path. Members
        // before and after it make sure that the path names the right place and that reading stops
        // there.
        const std::string text = "{\"EOS\": {\"FEQ\": {\"RealPart\": {\"n\": 2, \"a\": [1, 2.5, -3, " + c.literal +
                                 ", 4]}}}, \"after\": 1}";
        EXPECT_FALSE(parseJSONText(text, d, error)) << c.literal;
        // A refused text leaves a null document, so a caller cannot go on with half-read data.
        EXPECT_TRUE(d.IsNull()) << c.literal;
        // Separates a number that cannot be taken from broken JSON grammar, which the flag leaves
        // false.
        EXPECT_TRUE(error.numberRefused) << c.literal;
        EXPECT_EQ(error.member, "EOS.FEQ.RealPart.a[3]") << c.literal;
        EXPECT_EQ(error.describe(), "member \"EOS.FEQ.RealPart.a[3]\" holds the number " +
                                        zelmo_test::shownLiteral(c.literal) + ", " + c.reason)
            << c.literal;
    }
}

TEST(JSONReader, MemberPathsThroughNestedArraysAndObjects) {
    // Indices count from 0, and values already finished leave no trace in the path: after the
    // empty object a and the empty array b[0], the refused number is found at b[1].c. A number
    // that is the whole document has no path.
    const std::pair<const char*, const char*> cases[] = {
        {"1e-400", ""},
        {"[[1, 2], [3, 1e-400]]", "[1][1]"},
        {"{\"rows\": [{\"rho\": [1000]}, {\"rho\": [999, 1e999]}]}", "rows[1].rho[1]"},
        {"{\"a\": {}, \"b\": [[], {\"c\": 1e-999}]}", "b[1].c"},
    };
    for (const auto& c : cases) {
        rapidjson::Document d;
        JSONReadError error;
        EXPECT_FALSE(parseJSONText(c.first, d, error)) << c.first;
        EXPECT_EQ(error.member, c.second) << c.first;
    }
    rapidjson::Document d;
    JSONReadError error;
    EXPECT_FALSE(parseJSONText("1e-400", d, error));
    // With an empty member path the description speaks of the document instead of a member.
    EXPECT_EQ(error.describe(), "the document holds the number 1e-400, which is not zero but rounds to zero");
}

TEST(JSONReader, QuotedNumbersStayStringsAndGrammarErrorsKeepTheirCode) {
    rapidjson::Document d;
    JSONReadError error;
    // In quotes even 1e-400 is accepted, because the range check applies to number literals and
    // not to strings.
    ASSERT_TRUE(parseJSONText("{\"x\": \"1.5\", \"y\": \"1e-400\"}", d, error));
    EXPECT_TRUE(d["x"].IsString());
    EXPECT_FALSE(d["x"].IsNumber());
    EXPECT_TRUE(d["y"].IsString());

    // The length 5 carries the zero byte and the text after it into the string, so the reader has
    // to notice what follows the first object. The 100000 open brackets must end in an ordinary
    // error.
    const std::pair<std::string, rapidjson::ParseErrorCode> broken[] = {
        {"[1, 2", rapidjson::kParseErrorArrayMissCommaOrSquareBracket},
        {"", rapidjson::kParseErrorDocumentEmpty},
        {"[1.]", rapidjson::kParseErrorNumberMissFraction},
        {"[NaN]", rapidjson::kParseErrorValueInvalid},
        {"[Infinity]", rapidjson::kParseErrorValueInvalid},
        {"[+1]", rapidjson::kParseErrorValueInvalid},
        {"{} {}", rapidjson::kParseErrorDocumentRootNotSingular},
        {std::string("{}\0 {", 5), rapidjson::kParseErrorDocumentRootNotSingular},
        {std::string(100000, '['), rapidjson::kParseErrorValueInvalid},
    };
    for (const auto& c : broken) {
        // The same document and error object serve every row, so a failed parse has to overwrite
        // what the previous one left. The shortened text keeps the long bracket row out of the
        // failure output.
        EXPECT_FALSE(parseJSONText(c.first, d, error)) << c.first.substr(0, 20);
        EXPECT_FALSE(error.numberRefused);
        EXPECT_EQ(error.code, c.second) << c.first.substr(0, 20);
        // rfind with position 0 matches only at the beginning, so this tests the prefix and leaves
        // the rest of the wording open.
        EXPECT_EQ(error.describe().rfind("not valid JSON (", 0), 0u) << error.describe();
    }
}

TEST(JSONReader, ConversionRefusesTextThatIsNoLiteral) {
    // The converter is called without the parser in front of it, so it must itself refuse an
    // incomplete exponent, a missing leading digit or trailing characters.
    for (const char* text : {"", "x", "1x", "--1", "+1", "1e", ".5"})
        EXPECT_EQ(convertJSONNumber(text).kind, JSONNumber::Refused) << text;
    // Whole numbers are sorted by sign: -12 gives Integer and 12 gives Unsigned.
    EXPECT_EQ(convertJSONNumber("-12").kind, JSONNumber::Integer);
    EXPECT_EQ(convertJSONNumber("12").kind, JSONNumber::Unsigned);
    EXPECT_EQ(convertJSONNumber("1.2").kind, JSONNumber::Double);
}

// Random doubles, subnormals, the largest magnitudes and both zeros.
std::vector<double> roundTripValues() {
    // A fixed seed keeps the values the same from run to run.
    std::mt19937_64 rng(20240817);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(),
                                  0x0.fffffffffffffp-1022,
                                  0x1p53 + 2,
                                  1e23,
                                  5e-324};
    // Random bit patterns cover the whole exponent range; NaN and infinity are left out because
    // JSON has no literal for them.
    while (values.size() < 90000) {
        const double x = fromBits(rng());
        if (std::isfinite(x)) values.push_back(x);
    }
    while (values.size() < 100000) {  // subnormals of every size
        // The shift lies between 12 and 63 and leaves 52 bits down to a single one, so short
        // mantissas occur as often as long ones.
        const uint64_t mantissa = rng() >> (12 + rng() % 52);
        // The exponent bits stay zero, which makes the value subnormal, and the top bit gives a
        // random sign. A mantissa of 0 would be plain zero, so 1 takes its place.
        values.push_back(fromBits((rng() & (1ULL << 63)) | (mantissa ? mantissa : 1)));
    }
    return values;
}

void expectBitIdentical(const std::string& text, const std::vector<double>& values, const char* writer) {
    rapidjson::Document d;
    JSONReadError error;
    // A failed ASSERT leaves only this helper; the caller goes on and still tests the other
    // writer.
    ASSERT_TRUE(parseJSONText(text, d, error)) << writer << ": " << error.describe();
    // Checked before the loop, which uses one index for both sequences.
    ASSERT_EQ(d.Size(), values.size());
    int wrong = 0;
    // Stops after ten wrong values, so a faulty writer does not flood the output with up to 100000
    // failures.
    for (rapidjson::SizeType i = 0; i < d.Size() && wrong < 10; ++i)
        if (bitsOf(d[i].GetDouble()) != bitsOf(values[i])) {
            ++wrong;
            // Hexadecimal output shows the doubles exactly, so a difference in the last bit can be
            // seen.
            ADD_FAILURE() << writer << ": " << std::hexfloat << values[i] << " read back as " << d[i].GetDouble();
        }
}

TEST(JSONReader, DoublesOfBothWritersReadBackBitIdentical) {
    const std::vector<double> values = roundTripValues();
    {
        // The coefficient-file writer: number arrays of a document, pretty printed.
        rapidjson::Document d;
        // Its memory comes from the allocator of d, so d has to outlive it.
        rapidjson::Value array;
        Vedur::Helmholtz::writeFloatTypeArray(values.data(), static_cast<int>(values.size()), d.GetAllocator(), array);
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        array.Accept(writer);
        expectBitIdentical(buffer.GetString(), values, "coefficient writer");
    }
    {
        // The fluid-file converter's writer.
        rapidjson::GenericStringBuffer<rapidjson::UTF8<>> buffer;
        Vedur::FLDWriter writer(buffer);
        writer.StartArray();
        // Goes through Double for each value, the call whose output has to keep every bit.
        for (double x : values) writer.Double(x);
        writer.EndArray();
        expectBitIdentical(buffer.GetString(), values, "converter writer");
    }
}

}  // namespace

}  // namespace test_json_reader
