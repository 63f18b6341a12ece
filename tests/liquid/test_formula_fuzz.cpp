// Fixed-seed fuzzing of the formula evaluator and the key-value reader:
// random, generated and mutated formulas and files. Under the sanitizers of
// the test build, any access outside a buffer, any undefined operation and
// any hang fails the test; besides, every generated well-formed formula must
// give the value computed alongside its text, and every refused formula the
// check flag 0, the result 1e30 and exactly one report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "liquid/FormulaParser.h"
#include "liquid/KeyValueFile.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_formula_fuzz {

using Vedur::CBuilderStructure;
using Vedur::CParser;
using zelmo_test::MessageCapture;

namespace {

// The report that both tests of a formula's outcome look for in the captured messages: exactly
// once for a refused formula, not at all for an accepted one.
const char* const NOT_CORRECT = "Formular is not correct.";

// A formula together with the value worked out while its text was written, so the expected result
// does not come from the parser under test.
struct Expression {
    std::string text;
    double value;
};

// Pairs a name in the formula language with its reference computation. A plain function pointer is
// enough because the lambdas in the table capture nothing.
struct Function {
    const char* name;
    double (*f)(double);
};

// The functions as their definitions give them.
const Function FUNCTIONS[] = {
    {"ABS", [](double x) { return std::fabs(x); }},
    {"ACOS", [](double x) { return std::acos(x); }},
    {"ASIN", [](double x) { return std::asin(x); }},
    {"ATAN", [](double x) { return std::atan(x); }},
    {"COSH", [](double x) { return std::cosh(x); }},
    {"COS", [](double x) { return std::cos(x); }},
    {"DELTA", [](double x) { return x > 0 ? 1.0 : 0.0; }},
    {"EXP", [](double x) { return std::exp(x); }},
    {"LOG10", [](double x) { return std::log10(x); }},
    {"LOG", [](double x) { return std::log(x); }},
    {"POW10", [](double x) { return std::pow(10.0, x); }},
    {"ROUND", [](double x) { return std::trunc(x + 0.5); }},
    {"SINH", [](double x) { return std::sinh(x); }},
    {"SIN", [](double x) { return std::sin(x); }},
    {"SQRT", [](double x) { return std::sqrt(x); }},
    {"SQR", [](double x) { return x * x; }},
    {"TANH", [](double x) { return std::tanh(x); }},
    {"TAN", [](double x) { return std::tan(x); }},
    {"TRUNC", [](double x) { return std::trunc(x); }},
};

// Spellings a number may have: no digit before the point, none after it, and an exponent in either
// case with or without a sign. None is negative, since factor() writes the minus. Results are
// compared exactly, so each value must be the very double its text stands for.
const Expression LITERALS[] = {{"2", 2},     {"3", 3},       {"0.5", 0.5}, {".25", 0.25}, {"1.5E2", 150},
                               {"10", 10},   {"0", 0},       {"4e-1", 0.4}, {"7.", 7},     {"1E+3", 1000},
                               {"0.1", 0.1}, {"123.456", 123.456}};

// Values of X1 .. X3 (slot 0 is never read).
const double VARIABLES[] = {-1e99, 1.25, -2, 7};

// Generates well-formed formulas from the grammar, with their values. The
// nesting depth is bounded so that the 40-entry stack cannot overflow.
class FormulaGenerator {
public:
    // Keeps a reference to the caller's engine, which must outlive the generator. Draws made here
    // and by the caller come from one sequence, so an added or removed draw changes everything
    // generated after it.
    FormulaGenerator(std::mt19937_64& rng, bool variables) : rng_(rng), variables_(variables) {}

    // Starts a new formula at nesting level 0. The text is returned as a copy, so a later call may
    // clear out_ without touching earlier results.
    Expression expression() {
        out_.clear();
        const double value = expression(0);
        return {out_, value};
    }

private:
    // Each step appends its text to out_ and returns its value.
    double expression(int level) {
        // At most three terms at the outermost level and two inside brackets, which keeps the text
        // from growing too fast. The value is accumulated from left to right, as 10-3-2 = 5,
        // because the comparison is exact and another grouping could round differently.
        double e = term(level);
        for (int n = pick(level ? 2 : 3); n > 0; --n) {
            const bool plus = pick(2) == 0;
            blank();
            out_ += plus ? '+' : '-';
            blank();
            const double t = term(level);
            e = plus ? e + t : e - t;
        }
        return e;
    }

    // Same scheme as expression(), one precedence step higher, again grouped from the left: 10/2*3
    // is 15.
    double term(int level) {
        double t = power(level);
        for (int n = pick(level ? 2 : 3); n > 0; --n) {
            const bool times = pick(2) == 0;
            blank();
            out_ += times ? '*' : '/';
            blank();
            const double p = power(level);
            // Division by zero is defined as 1e300 instead of infinity, whatever the dividend: 0/0
            // also gives 1e300, and 3/0*10 goes on to 1e301. A negative zero divisor, as in 3/-0,
            // compares equal to 0 and takes the same branch; a NaN divisor does not and yields
            // NaN.
            t = times ? t * p : p == 0 ? 1e300 : t / p;
        }
        return t;
    }

    // F ^ F ^ F at most, evaluated from the right.
    double power(int level) {
        // The text has to be written from left to right while the powers are evaluated from the
        // right, so the factor values are held until all are known. The count is 1 in three of
        // four cases, otherwise 2 or 3, which the array size must cover.
        double factors[3];
        const int count = pick(4) == 0 ? 2 + pick(2) : 1;
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                blank();
                out_ += '^';
                blank();
            }
            factors[i] = factor(level);
        }
        double p = factors[count - 1];
        // For 2^3^2 this starts with p = 2, then takes 3^2 = 9 and 2^9 = 512; grouping from the
        // left would give 64. A single factor skips the loop.
        for (int i = count - 1; i-- > 0;) p = std::pow(factors[i], p);
        return p;
    }

    // One factor in five gets a minus, which binds tighter than ^: -2^2 is (-2)^2 = 4, not -4. It
    // also puts a sign directly after an operator, as in 2^-3 or 2--3, where the second gives 5.
    double factor(int level) {
        if (pick(5) != 0) return primary(level);
        out_ += '-';
        blank();
        return -primary(level);
    }

    double primary(int level) {
        // Brackets and functions are kinds 7 to 9, which can only be drawn below level 2.
        // Recursion therefore ends after two nested pairs, where only literals and variables
        // remain. Raising this limit needs a look at the parser's stack size.
        const int kind = level < 2 ? pick(10) : pick(7);
        if (kind < 5 || (kind < 7 && !variables_)) {
            const Expression& literal = LITERALS[pick(sizeof LITERALS / sizeof LITERALS[0])];
            out_ += literal.text;
            return literal.value;
        }
        if (kind < 7) {
            // Slots run from 1 to 3, matching the dimension 3 the test passes to SetFormular.
            // Either case of the letter must name the same variable.
            const int slot = 1 + pick(3);
            out_ += pick(2) ? 'X' : 'x';
            out_ += static_cast<char>('0' + slot);
            return VARIABLES[slot];
        }
        if (kind == 7) {
            out_ += '(';
            blank();
            const double inner = expression(level + 1);
            blank();
            out_ += ')';
            return inner;
        }
        const Function& f = FUNCTIONS[pick(sizeof FUNCTIONS / sizeof FUNCTIONS[0])];
        // The name and opening bracket must be in out_ before the recursion, which appends the
        // argument's text behind them.
        out_ += f.name;
        blank();
        out_ += '(';
        const double inner = expression(level + 1);
        out_ += ')';
        return f.f(inner);
    }

    void blank() {
        if (pick(6) == 0) out_ += ' ';
    }
    // Uniform enough for choosing cases; n must not be 0. Every call advances the engine, also
    // when the result leads to no text.
    int pick(size_t n) { return static_cast<int>(rng_() % n); }

    // Shared by all levels of the recursion: each appends at the end, so the order of calls is the
    // order of the text.
    std::string out_;
    std::mt19937_64& rng_;
    bool variables_;
};

// Bytes are either any value from 1 to 255, never a terminating zero, or drawn from an alphabet
// that can spell the function names. The alphabet has no lowercase q or z, on which the known keys
// of the file test rely.
std::string randomBytes(std::mt19937_64& rng, size_t length, bool anyByte) {
    static const char alphabet[] = "0123456789.+-*/^():EeXx ABCDGHILNOPQRSTUW\t%<>;=\\";
    std::string s(length, ' ');
    for (char& c : s) {
        // The remainder 0 to 254 plus 1 leaves out zero; below, the minus 1 leaves out the
        // terminator of the alphabet.
        if (anyByte) c = static_cast<char>(1 + rng() % 255);
        else c = alphabet[rng() % (sizeof alphabet - 1)];
    }
    return s;
}

// Insertions, deletions, replacements, repeated and cut pieces.
std::string mutate(std::mt19937_64& rng, std::string s) {
    for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) {
        // An empty string gives position 0, where insert and substr are still valid; erasing and
        // replacing need an existing character and are guarded.
        const size_t at = s.empty() ? 0 : rng() % s.size();
        switch (rng() % 5) {
            case 0: s.insert(at, 1, static_cast<char>(1 + rng() % 255)); break;
            case 1:
                if (!s.empty()) s.erase(at, 1);
                break;
            case 2:
                // The set has exactly 20 characters, so the modulus must change with it.
                if (!s.empty()) s[at] = "()+-*/^.EX0123456789"[rng() % 20];
                break;
            // Repeats up to 63 characters right in front of themselves. The last case cuts
            // everything from the position on and may leave an empty string.
            case 3: s.insert(at, s.substr(at, rng() % 64)); break;
            default: s.resize(at); break;
        }
    }
    return s;
}

// Mostly short texts: six in ten stay below 60 characters, three in ten below 1200, and one in ten
// may reach the full length, so that length limits are met without slowing every iteration.
size_t randomLength(std::mt19937_64& rng, size_t longest) {
    switch (rng() % 10) {
        case 0: return rng() % (longest + 1);
        case 1:
        case 2:
        case 3: return rng() % 1200;
        default: return rng() % 60;
    }
}

// Exact equality without tolerance, which also accepts equal infinities and zeros of either sign.
// NaN needs its own case because it never equals itself.
bool sameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

// Three iterations in ten use a generated formula with a known value, three a mutated one, three
// random text from the alphabet and one arbitrary bytes. Only the first kind has a value to
// compare; for the others, the flag, result and reports must agree with each other.
TEST(FormulaFuzz, GeneratedRandomAndMutatedFormulas) {
    std::mt19937_64 rng(20261214);
    FormulaGenerator generator(rng, true);
    MessageCapture capture;
    // Reused on odd iterations, so anything a refused or overlong formula leaves behind would show
    // in a later result; even iterations get a new parser.
    CParser shared;  // one object for everything, and fresh ones besides
    int generated = 0, refused = 0;
    for (int iteration = 0; iteration < 100000; ++iteration) {
        // Reports are counted per formula, so those of the previous iteration have to go first.
        capture.clear();
        const int kind = static_cast<int>(rng() % 10);
        if (kind < 3) {
            const Expression e = generator.expression();
            std::unique_ptr<CParser> fresh(iteration % 2 ? nullptr : new CParser);
            CParser& parser = fresh ? *fresh : shared;
            ASSERT_EQ(parser.SetFormular(e.text.c_str(), 3), 1);
            const double value = parser.F(VARIABLES);
            // A well-formed formula can still be too long. The limit applies to the parser's
            // canonical text, not to the text handed in, and beyond it the formula must be refused
            // although SetFormular returned 1.
            if (parser.canonicalText().size() <= CParser::MAX_FORMULA_LENGTH) {
                ++generated;
                ASSERT_EQ(parser.GetCheckFlag(), 1) << e.text;
                ASSERT_TRUE(sameValue(value, e.value)) << e.text << " gives " << value << ", expected " << e.value;
                ASSERT_FALSE(capture.contains(NOT_CORRECT)) << e.text;
            } else {
                ASSERT_EQ(parser.GetCheckFlag(), 0);
                ASSERT_EQ(value, CParser::FAILED);
            }
            continue;
        }
        std::string formula;
        if (kind < 6) formula = mutate(rng, generator.expression().text);
        else formula = randomBytes(rng, randomLength(rng, 5000), kind == 9);
        formula = formula.substr(0, std::strlen(formula.c_str()));  // a C string ends at its first zero byte

        // The numbered form with a dimension from -1 to 12, or the named form.
        const int dimension = static_cast<int>(rng() % 14) - 1;
        // The largest dimension is 12 and variables count from slot 1, hence 13 entries.
        double values[13];
        for (int i = 0; i < 13; ++i) values[i] = i;
        const bool named = rng() % 8 == 0;
        std::unique_ptr<CParser> fresh(iteration % 2 ? nullptr : new CParser);
        CParser& parser = fresh ? *fresh : shared;
        const int taken = named ? parser.SetFormular(formula.c_str()) : parser.SetFormular(formula.c_str(), dimension);
        // Only an empty text is turned down at this point; a malformed one is taken, and its
        // refusal is read from the check flag after evaluation.
        ASSERT_EQ(taken, formula.empty() ? 0 : 1);
        const double value = named ? parser.F() : parser.F(values);
        if (parser.GetCheckFlag() == 0) {
            ++refused;
            ASSERT_EQ(value, CParser::FAILED) << formula;
            ASSERT_EQ(capture.count(NOT_CORRECT), 1) << formula;
        } else {
            ASSERT_EQ(parser.GetCheckFlag(), 1);
            ASSERT_FALSE(capture.contains(NOT_CORRECT)) << formula;
        }
    }
    // Both kinds of outcome were exercised in earnest.
    EXPECT_GT(generated, 20000);
    // About 30000 generated and 70000 other formulas are expected, so these bounds leave room for
    // overlong texts and for mutations that stay valid.
    EXPECT_GT(refused, 30000);
}

namespace {

// One random line of a key-value file.
std::string randomLine(std::mt19937_64& rng, FormulaGenerator& generator) {
    // Several keys are prefixes of others, such as rho, rho1 and rho10, so a lookup that compares
    // only the beginning would confuse them. The separators and line ends include malformed ones,
    // and an empty end joins the line to the next.
    static const char* const keys[] = {"rho", "rho1", "rho10", "rho_T1", "n", "cp", "T1", "Link:", "x", ""};
    static const char* const equals[] = {" = ", "=", "\t=\t", " ", "==", " =\t"};
    static const char* const values[] = {"Link:x", "", "\\;", "\\n", "a\\;b", "2*3", ";", "\\"};
    static const char* const tails[] = {"", " ; comment", ";", " ;; x = 1", "\\"};
    static const char* const ends[] = {"\n", "\r\n", "\r", "", "\n;more\n", "\n[Project]\n", "\n[Fluid]\n", "\n[a.b]\n"};
    std::string line;
    switch (rng() % 6) {
        case 0: line = randomBytes(rng, rng() % 200, rng() % 2 == 0); break;
        case 1: line = std::string(rng() % 3 ? "" : "; ") + keys[rng() % 10] + equals[rng() % 6] + values[rng() % 8]; break;
        // Four lines in six carry a mutated formula as value, usually cut to 200 characters but
        // sometimes allowed up to 5000.
        default:
            line = std::string(rng() % 8 ? "" : " ") + keys[rng() % 10] + equals[rng() % 6] +
                   mutate(rng, generator.expression().text).substr(0, rng() % 3 ? 200 : 5000);
            break;
    }
    line = line.substr(0, std::strlen(line.c_str()));
    return line + tails[rng() % 5] + ends[rng() % 8];
}

// Keys whose lines the test places itself, with decoys that must not match.
struct KnownKey {
    std::string key;
    Expression expected;
};

// Makes twelve random calls on one reader and checks only bounds, as the content is arbitrary.
// State set by one call, such as the path device, carries over to the next. It returns void
// because the ASSERT macros require that; a failure leaves this function only.
void exercise(CBuilderStructure& reader, std::mt19937_64& rng) {
    static const char* const keys[] = {"rho", "rho1", "rho10", "rho_T1", "n", "cp", "T1", "x", "Link:", "=", ";"};
    for (int call = 0; call < 12; ++call) {
        const char* key = keys[rng() % (sizeof keys / sizeof keys[0])];
        const int index = static_cast<int>(rng() % 12) - 1;
        double number = 0;
        int integer = 0;
        long long wide = 0;
        long double extended = 0;
        // Null at first, so the delete[] after a call that leaves the pointer untouched does
        // nothing. What the reader hands out through it belongs to the caller.
        char* text = nullptr;
        double* list = nullptr;
        char buffer[16];
        switch (rng() % 14) {
            case 0: reader.SetFloat(key, number); break;
            case 1: reader.SetFloat(key, index, number); break;
            case 2: reader.SetInteger(key, integer); break;
            case 3: reader.SetInteger(key, index, integer); break;
            case 4: reader.SetInteger(key, index, wide); break;
            case 5: reader.SetDouble(key, number, 1); break;
            case 6: reader.SetDouble(key, index, extended); break;
            case 7:
                if (reader.SetString(key, text)) {
                    ASSERT_LE(std::strlen(text), CBuilderStructure::MAX_VALUE_LENGTH);
                }
                delete[] text;
                break;
            case 8:
                // At most 15 characters fit, since the terminator needs the last place.
                if (reader.SetString(key, buffer, sizeof buffer)) {
                    ASSERT_LT(std::strlen(buffer), sizeof buffer);
                }
                break;
            case 9: {
                const int n = reader.SetFloatList(key, list, -1, keys[rng() % 7]);
                ASSERT_GE(n, 0);
                ASSERT_LE(n, CBuilderStructure::MAX_LIST_COUNT);
                // The upper bound is inclusive: a list of n values has n + 1 elements, so even n =
                // 0 requires an allocated list. Summing makes the sanitizers see each read.
                for (int i = 0; i <= n; ++i) number += list[i];  // every element is readable
                delete[] list;
                break;
            }
            case 10: reader.SetPathDevice(rng() % 2 ? "Fluid" : "Project"); break;
            case 11: reader.CheckString(key, index); break;
            case 12: reader.CheckPath(key); break;
            default: {
                std::vector<std::string> names;
                reader.GatherPathDevices(names);
                break;
            }
        }
        // Whatever the call above did, the current value and comment are fetched as well; either
        // may be null, otherwise its length limit holds.
        reader.GetActualString(text);
        if (text) {
            ASSERT_LE(std::strlen(text), CBuilderStructure::MAX_VALUE_LENGTH);
        }
        delete[] text;
        reader.GetActualComment(text);
        if (text) {
            ASSERT_LE(std::strlen(text), CBuilderStructure::MAX_COMMENT_LENGTH);
        }
        delete[] text;
    }
}

}  // namespace

TEST(FormulaFuzz, RandomKeyValueFiles) {
    std::mt19937_64 rng(1412);
    FormulaGenerator generator(rng, false);  // value texts have no variables
    zelmo_test::TempDir dir;
    MessageCapture capture;
    for (int file = 0; file < 1000; ++file) {
        capture.clear();
        // One file in four may reach 65535 bytes, the others stay below 4096.
        const size_t size = rng() % 4 == 0 ? rng() % 65536 : rng() % 4096;
        std::string content;
        std::vector<KnownKey> known;
        while (content.size() < size) {
            content += randomLine(rng, generator);
            if (rng() % 16 == 0) {
                // A known key "q<k>zz" behind decoys; the random lines hold
                // neither q nor z unless they are made of any bytes, and
                // those files are not checked.
                const std::string key = "q" + std::to_string(known.size()) + "zz";
                Expression e = generator.expression();
                // Leaves before anything is written, so the key's number is used again and the
                // counts of q and z still fit the list.
                if (e.text.size() > CParser::MAX_FORMULA_LENGTH) continue;
                // The leading line break ends a random line that has none. The decoys are a
                // commented-out line, a longer key in front or behind, and the key inside a
                // comment. They hold 1, 2, 3, 4 and 6, so a wrong match would normally show in the
                // value.
                content += "\n; " + key + " = 1\n" + "x" + key + " = 2\n" + key + "0 = 3\n" + key + "_T = 4\n" +
                           "a = 5 ; " + key + " = 6\n" + key + "\t=\t" + e.text + " ; known\n";
                known.push_back({key, e});
            }
        }
        // The last line or known block can overshoot the chosen size.
        if (content.size() > 65536) content.resize(65536);

        const bool fromDisk = file % 5 == 0;
        std::unique_ptr<CBuilderStructure> reader;
        if (fromDisk) {
            std::string bytes = content;
            // A zero byte inside the content is only possible from disk, because Initialize takes
            // a C string that would end there.
            if (!bytes.empty() && rng() % 2) bytes[rng() % bytes.size()] = '\0';
            const std::string path = dir.writeFile("fuzz.cfg", bytes);
            reader = std::make_unique<CBuilderStructure>(path.c_str());
        } else {
            reader = std::make_unique<CBuilderStructure>();
            reader->Initialize(content.c_str());
        }

        // Checked when no random byte added a q or z (six of each per known key).
        const auto occurrences = [&content](char c) { return std::count(content.begin(), content.end(), c); };
        const auto knownCount = static_cast<long>(known.size());
        // Any foreign q or z could form another matching key, and a cut that removes one lowers
        // the count; in both cases the file is only used for the random calls. A cut behind the
        // last z passes this test and is caught below.
        const bool clean = !fromDisk && occurrences('q') == 6 * knownCount && occurrences('z') == 12 * knownCount;
        if (clean) {
            for (const KnownKey& k : known) {
                // Only the real line has the key followed by tab, equals sign, tab; the decoys use
                // blanks.
                const size_t line = content.find(k.key + "\t=\t");
                if (line == std::string::npos ||
                    line + k.key.size() + 2 + k.expected.text.size() + 8 > content.size())
                    continue;  // cut by the size limit
                double value = 0;
                // The key must be found under whatever section heading the random lines put before
                // it, as no path device has been set yet.
                ASSERT_EQ(reader->SetFloat(k.key.c_str(), value), 1) << k.key;
                ASSERT_TRUE(sameValue(value, k.expected.value)) << k.expected.text;
                // The comment, with the comment lines directly below it.
                char* comment = nullptr;
                // Refers to the line SetFloat has just read, so no other lookup may come between.
                reader->GetActualComment(comment);
                ASSERT_NE(comment, nullptr);
                const std::string text = comment;
                delete[] comment;
                // A random line that follows may itself be a comment and is then appended after a
                // line break; rfind with position 0 tests only the beginning.
                ASSERT_TRUE(text == "known" || text.rfind("known\n", 0) == 0) << text;
            }
        }
        // Runs for every file, and after the known keys because it may change the path device.
        exercise(*reader, rng);
    }
}

}  // namespace test_formula_fuzz
