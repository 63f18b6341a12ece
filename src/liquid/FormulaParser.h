// Evaluator of one-line arithmetic formulas: numbers, + - * / ^, unary minus,
// parentheses, nineteen named functions and numbered variables X1 .. Xn.
//
// The formula is first brought into a canonical text (upper case, every
// variable reference written as "X" and three digits), then tokenised and
// parsed in one pass by a table-driven shift-reduce parser with an explicit
// stack of 40 entries, the value being computed during the reductions.
//
// Grammar, with the numbers of the productions:
//   1 E -> E + T      2 E -> E - T      3 E -> T
//   4 T -> T * P      5 T -> T / P      6 T -> P
//   7 P -> F ^ P      8 P -> F                      (^ is right-associative)
//   9 F -> - G       10 F -> G                      (-2^2 is 4)
//  11 G -> cell : cell 12 G -> H
//  13 H -> cell      14 H -> ( E )     15 H -> number  16 H -> function ( E )
// Cell references are never produced by the tokeniser. A division by zero
// gives 1e300; the functions follow the floating-point library outside their
// domains.
//
// Whatever the input, nothing is read or written outside the object's own
// storage or the caller's values table (slots 1 .. dimension). A formula or
// canonical text longer than 999 characters, a reference outside 1 ..
// dimension, an unknown character, a syntax error or a stack overflow makes
// the evaluation fail: the check flag is 0 and F reports and returns 1e30.
#pragma once

#include <string>
#include <vector>

namespace Vedur {

// One stack entry: the value of a number or of a reduced expression, or the
// name of a function token, and the parser state in which it was pushed.
struct TOKENREC {
    double value = 0;
    char name[8] = {};
    unsigned char state = 0;
};

class CParser {
public:
    // Result of a failed evaluation.
    static constexpr double FAILED = 1e30;
    // Result of a division by zero.
    static constexpr double DIVISION_BY_ZERO = 1e300;
    // Longest formula (and canonical text) that is evaluated.
    static constexpr size_t MAX_FORMULA_LENGTH = 999;
    // Entries of the parser stack.
    static constexpr int STACK_SIZE = 40;

    CParser();
    CParser(const CParser&) = delete;
    CParser& operator=(const CParser&) = delete;

    // Canonicalises a formula with the numbered variables X1 .. X<dimension>.
    // 0 for a null or empty formula (reported), else 1; an unusable formula
    // (see above) is taken and fails at evaluation. The values table is
    // cleared: evaluate with F(values).
    int SetFormular(const char* formula, int dimension);
    // The form for named variables: blanks are removed, "<" and ">" become
    // parentheses, the text is upper-cased. No name can be registered
    // (SetVariable keeps nothing), so the formula has no variables.
    int SetFormular(const char* formula);

    // Evaluates the canonical text; F(values) first makes values (slots 1 ..
    // dimension, slot 0 unused) the values table, which must stay valid
    // until the next SetFormular or F(values). The result, or FAILED after a
    // report when the check flag is 0.
    double F();
    double F(const double* values);

    // 1 after a successful evaluation, 0 after a failed one.
    int GetCheckFlag() const { return checkFlag; }

    // Stores value in slot count + 1 of the constants table; the name is not
    // kept.
    void SetConstVariable(const char* name, double value);
    // Kept for callers; both do nothing.
    void SetVariable(const char* name, double& value);
    void Integrate();

    const std::string& canonicalText() const { return formula; }

private:
    // Token codes.
    enum : int {
        PLUS = 0,
        MINUS = 1,
        TIMES = 2,
        DIVIDE = 3,
        POWER = 4,
        COLON = 5,
        OPEN = 6,
        CLOSE = 7,
        NUMBER = 8,
        CELL = 9,
        FUNCTION = 10,
        END = 11,
        INVALID = 12,
    };

    void nexttoken();
    static int isfunc(const char* name);
    void push(const TOKENREC& entry);
    TOKENREC pop();
    void shift(int state);
    void reduce(int production);
    int gotostate(int production) const;
    void parse();
    double evaluate();

    std::vector<double> constants;  // SetConstVariable table, capacity + 1 slots once used
    int capacity = 100;
    int count = 0;  // named variables
    int checkFlag = 0;
    int dimension = 0;
    std::vector<double> ownValues;   // values table of the named form
    const double* values = nullptr;  // slots 1 .. dimension, or null
    std::vector<TOKENREC> stack;
    TOKENREC token;
    int top = -1;
    int tokenCode = END;
    int overflow = 0;
    size_t cursor = 0;
    std::string formula;    // canonical text
    bool rejected = false;  // canonical text unusable (too long, bad reference)
    int stackSize = STACK_SIZE;
};

}  // namespace Vedur
