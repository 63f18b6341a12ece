// Formula evaluator: operator rules, functions, numbers, variables, limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "liquid/FormulaParser.h"
#include "support/MessageCapture.h"

namespace test_formula_parser {

using Vedur::CParser;
using zelmo_test::MessageCapture;

namespace {

constexpr double FAILED = 1e30;
const char* const NOT_CORRECT = "CParser::F(void). Formular is not correct.";

struct Case {
    const char* formula;
    bool valid;
    double expected;
};

// Evaluates without variables; the check flag must agree with the result.
double evaluate(const std::string& formula, int& checkFlag) {
    CParser parser;
    EXPECT_EQ(parser.SetFormular(formula.c_str(), 0), 1) << formula;
    const double value = parser.F();
    checkFlag = parser.GetCheckFlag();
    return value;
}

}  // namespace

TEST(FormulaParser, OperatorsFunctionsAndNumbers) {
    const double e = std::exp(1.0);
    const Case cases[] = {
        // precedence and associativity
        {"2+3*4", true, 14},
        {"2^3^2", true, 512},
        {"-2^2", true, 4},
        {"2^-1", true, 0.5},
        {"3*-2", true, -6},
        {"10-4-3", true, 3},
        {"8/4/2", true, 1},
        {"2*(3+4)", true, 14},
        {"-(2+3)", true, -5},
        {"2*-(-3)", true, 6},
        {"1-2^2*3", true, -11},
        {"  2 +\t3 ", true, 5},
        // no unary plus, no double minus, no juxtaposition
        {"+2", false, 0},
        {"--2", false, 0},
        {"2--2", true, 4},  // binary minus, then unary minus
        {"(2)(3)", false, 0},
        {"2 3", false, 0},
        {"(2", false, 0},
        {"2)", false, 0},
        {"()", false, 0},
        {"2+", false, 0},
        {"2:3", false, 0},
        {"2#3", false, 0},
        // division by zero is a marker, not an error
        {"1/0", true, 1e300},
        {"0/0", true, 1e300},
        // functions; prefixes are told apart (COSH/COS, SQRT/SQR, LOG10/LOG, SINH/SIN, TANH/TAN)
        {"ROUND(-2.7)", true, -2},
        {"ROUND(2.5)", true, 3},
        {"TRUNC(-2.7)", true, -2},
        {"DELTA(0)", true, 0},
        {"DELTA(0.1)", true, 1},
        {"ABS(-3)", true, 3},
        {"sqrt(16)", true, 4},
        {"SQR(16)", true, 256},
        {"LOG10(1000)", true, 3},
        {"LOG(1000)", true, std::log(1000.0)},
        {"POW10(2)", true, 100},
        {"EXP(1)", true, e},
        {"exp(-1)", true, 1 / e},
        {"COSH(1)", true, (e + 1 / e) / 2},
        {"COS(0)", true, 1},
        {"SINH(1)", true, (e - 1 / e) / 2},
        {"SIN(0)", true, 0},
        {"TANH(1)", true, (e - 1 / e) / (e + 1 / e)},
        {"TAN(0)", true, 0},
        {"ACOS(1)", true, 0},
        {"ASIN(1)", true, std::asin(1.0)},
        {"4*ATAN(1)", true, 4 * std::atan(1.0)},
        {"-SQRT(4)", true, -2},
        {"SQRT(2+2)^3", true, 8},
        {"SIN", false, 0},
        {"SIN 1", false, 0},
        {"FOO(1)", false, 0},
        {"X", false, 0},
        // numbers
        {"1.5E2", true, 150},
        {"1.5e-2", true, 0.015},
        {"2E+3", true, 2000},
        {".5", true, 0.5},
        {"5.", true, 5},
        {".", false, 0},
        {"1.2.3", false, 0},
        {"2E", false, 0},
        {"1E1234", false, 0},  // three exponent digits, then a second number
        {"1E400", false, 0},   // beyond the range of double
        {"1E-400", true, 0},   // underflows to zero
        {"0.000001E-320", true, 0},
    };
    MessageCapture capture;
    for (const Case& c : cases) {
        capture.clear();
        int checkFlag = -1;
        const double value = evaluate(c.formula, checkFlag);
        if (c.valid) {
            EXPECT_EQ(checkFlag, 1) << c.formula;
            EXPECT_NEAR(value, c.expected, 1e-14 * std::fabs(c.expected)) << c.formula;
            EXPECT_FALSE(capture.contains(NOT_CORRECT)) << c.formula;
        } else {
            EXPECT_EQ(checkFlag, 0) << c.formula;
            EXPECT_EQ(value, FAILED) << c.formula;
            EXPECT_EQ(capture.count(NOT_CORRECT), 1) << c.formula;
        }
    }
}

TEST(FormulaParser, FunctionsOutsideTheirDomainFollowTheFloatingPointLibrary) {
    int checkFlag = 0;
    EXPECT_TRUE(std::isnan(evaluate("SQRT(-1)", checkFlag)));
    EXPECT_EQ(checkFlag, 1);
    EXPECT_TRUE(std::isinf(evaluate("LOG(0)", checkFlag)));
    EXPECT_EQ(checkFlag, 1);
    EXPECT_TRUE(std::isnan(evaluate("(-8)^(1/3)", checkFlag)));
}

TEST(FormulaParser, NumberedVariables) {
    MessageCapture capture;
    CParser parser;
    const double values[] = {-99, 3, 4};  // slot 0 is never read

    ASSERT_EQ(parser.SetFormular("x1+X2*2", 2), 1);
    EXPECT_EQ(parser.canonicalText(), "X001+X002*2");
    EXPECT_EQ(parser.F(values), 11);
    EXPECT_EQ(parser.GetCheckFlag(), 1);

    // EXP and ABS keep their X when it is not followed by a digit.
    ASSERT_EQ(parser.SetFormular("EXP(X1)-ABS(-X1)", 1), 1);
    EXPECT_NEAR(parser.F(values), std::exp(3.0) - 3, 1e-12);
    EXPECT_EQ(parser.GetCheckFlag(), 1);
    ASSERT_EQ(parser.SetFormular("exp(1)", 1), 1);
    EXPECT_NEAR(parser.F(values), std::exp(1.0), 1e-15);

    // References outside 1 .. dimension make the formula invalid.
    for (const char* formula : {"X3", "X0", "X2+X3", "X000"}) {
        capture.clear();
        ASSERT_EQ(parser.SetFormular(formula, 2), 1) << formula;
        EXPECT_TRUE(capture.contains("Fehler im Parser - Index>Dim oder Index<1")) << formula;
        EXPECT_EQ(parser.F(values), FAILED) << formula;
        EXPECT_EQ(parser.GetCheckFlag(), 0) << formula;
    }

    // A canonical reference typed by the user is checked against the
    // dimension too; without a values table no reference can be read.
    ASSERT_EQ(parser.SetFormular("X0021", 2), 1);  // X002 followed by 1
    EXPECT_EQ(parser.F(values), FAILED);
    ASSERT_EQ(parser.SetFormular("X1", 1), 1);
    EXPECT_EQ(parser.F(), FAILED);
    EXPECT_EQ(parser.F(values), 3);
    EXPECT_EQ(parser.F(), 3);  // the table stays until the next formula
}

TEST(FormulaParser, DimensionAboveNineIsReportedAndKept) {
    MessageCapture capture;
    CParser parser;
    double values[13] = {};
    values[12] = 7;
    ASSERT_EQ(parser.SetFormular("X12", 12), 1);
    EXPECT_TRUE(capture.contains("Dim im Parser mu\xef\xbf\xbd kleiner als 10 sein"));
    EXPECT_EQ(parser.canonicalText(), "X012");
    EXPECT_EQ(parser.F(values), 7);
}

TEST(FormulaParser, EmptyFormulasAreRefused) {
    MessageCapture capture;
    CParser parser;
    EXPECT_EQ(parser.SetFormular("", 0), 0);
    EXPECT_EQ(parser.SetFormular(nullptr, 0), 0);
    EXPECT_EQ(capture.count("Error in SetFormular : No Formular"), 2);
    EXPECT_EQ(parser.SetFormular(""), 0);
    EXPECT_TRUE(capture.contains("Error in CParser::SetFormular(char * Formular). There is no Formular."));
    EXPECT_EQ(parser.F(), FAILED);
    EXPECT_EQ(parser.GetCheckFlag(), 0);
}

TEST(FormulaParser, NamedFormRemovesBlanksAndReadsAngleBrackets) {
    CParser parser;
    ASSERT_EQ(parser.SetFormular("2 * <3 + 4> - sq rt(4)"), 1);
    EXPECT_EQ(parser.canonicalText(), "2*(3+4)-SQRT(4)");
    EXPECT_EQ(parser.F(), 12);
    ASSERT_EQ(parser.SetFormular("X001"), 1);  // no variable can be registered
    MessageCapture capture;
    EXPECT_EQ(parser.F(), FAILED);
}

// Stack entries at the deepest point of "(((...(1)...)))" with depth open
// parentheses: the bottom entry, the parentheses, the inner expression and
// the closing parenthesis. The stack holds 40.
TEST(FormulaParser, NestingBeyondTheStackIsAnError) {
    MessageCapture capture;
    const auto nested = [](int depth) {
        return std::string(static_cast<size_t>(depth), '(') + "1" + std::string(static_cast<size_t>(depth), ')');
    };
    int checkFlag = 0;
    EXPECT_EQ(evaluate(nested(37), checkFlag), 1);
    EXPECT_EQ(checkFlag, 1);
    EXPECT_EQ(evaluate(nested(38), checkFlag), FAILED);
    EXPECT_EQ(checkFlag, 0);
    EXPECT_EQ(evaluate(nested(500), checkFlag), FAILED);
    // Right-associative powers also grow the stack: two entries per "^".
    std::string powers = "1";
    for (int i = 0; i < 30; ++i) powers += "^1";
    EXPECT_EQ(evaluate(powers, checkFlag), FAILED);
    // Left-associative sums reduce as they go and never fill it.
    std::string sum = "1";
    for (int i = 0; i < 400; ++i) sum += "+1";
    EXPECT_EQ(evaluate(sum, checkFlag), 401);
}

TEST(FormulaParser, FormulasOver999CharactersAreRejected) {
    MessageCapture capture;
    std::string sum = "1";
    while (sum.size() < 999) sum += "+1";
    ASSERT_EQ(sum.size(), 999u);
    int checkFlag = 0;
    EXPECT_EQ(evaluate(sum, checkFlag), 500);
    EXPECT_EQ(checkFlag, 1);
    EXPECT_EQ(evaluate(sum + " ", checkFlag), FAILED);
    EXPECT_EQ(checkFlag, 0);
    EXPECT_EQ(evaluate(std::string(5000, '1'), checkFlag), FAILED);

    // The canonical text counts too: every "X1" grows to "X001".
    std::string references = "X1";
    while (references.size() < 700) references += "+X1";
    CParser parser;
    const double values[] = {0, 1};
    ASSERT_EQ(parser.SetFormular(references.c_str(), 1), 1);
    EXPECT_GT(parser.canonicalText().size(), 999u);
    EXPECT_EQ(parser.F(values), FAILED);
    EXPECT_EQ(parser.GetCheckFlag(), 0);
}

TEST(FormulaParser, FormulaTextIsNeverAFormat) {
    MessageCapture capture;
    int checkFlag = 0;
    EXPECT_EQ(evaluate("%s%n%s%n(", checkFlag), FAILED);
    EXPECT_TRUE(capture.contains("%S%N%S%N("));
}

}  // namespace test_formula_parser
