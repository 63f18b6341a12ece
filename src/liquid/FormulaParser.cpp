/*
 * Evaluates arithmetic formulas over numbered variables with a shift-reduce parser that computes
 * values while it parses, without building a tree. A SetFormular call comes first: it stores a
 * normalised upper-case text and clears the earlier state. Each F then parses that text again from
 * its start, so variable values may change between calls. parse looks one token ahead through
 * nexttoken and moves between numbered states with shift, reduce and gotostate, each stack entry
 * pairing a state with a value. Problems travel as flags (rejected from the set-up, overflow from
 * the stack, checkFlag as the verdict), which evaluate turns into a message and FAILED.
 */
#include "liquid/FormulaParser.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/Messages.h"
#include "framework/OptionParser.h"

namespace Vedur {

namespace {

// These tests compare ASCII ranges directly, so the locale plays no part. Bytes outside ASCII
// match none of them and end as INVALID tokens in nexttoken.
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Function names in the order in which they are tried as prefixes (longer
// names before the names they begin with).
const char* const FUNCTION_NAMES[] = {"ABS",   "ACOS",  "ASIN", "ATAN", "COSH", "COS",  "DELTA",
                                      "EXP",   "LOG10", "LOG",  "POW10", "ROUND", "SINH", "SIN",
                                      "SQRT",  "SQR",   "TANH", "TAN",  "TRUNC"};
constexpr int FUNCTION_COUNT = sizeof FUNCTION_NAMES / sizeof FUNCTION_NAMES[0];

// The index is the position in FUNCTION_NAMES, as isfunc returns it, so a change of order there
// needs the same change in these cases. Angles are in radians and LOG is the natural logarithm. An
// argument outside a function's domain, such as SQRT(-1), gives NaN, which passes through as a
// value and does not fail the parse.
double applyFunction(int index, double x) {
    switch (index) {
        case 0: return std::fabs(x);
        case 1: return std::acos(x);
        case 2: return std::asin(x);
        case 3: return std::atan(x);
        case 4: return std::cosh(x);
        case 5: return std::cos(x);
        // A step that is 0 at x = 0 itself.
        case 6: return x > 0 ? 1 : 0;
        case 7: return std::exp(x);
        case 8: return std::log10(x);
        case 9: return std::log(x);
        case 10: return std::pow(10.0, x);
        case 11: return std::trunc(x + 0.5);
        case 12: return std::sinh(x);
        case 13: return std::sin(x);
        case 14: return std::sqrt(x);
        case 15: return x * x;
        case 16: return std::tanh(x);
        case 17: return std::tan(x);
        case 18: return std::trunc(x);
        default: return 0;
    }
}

// Length of the right side of each production (index = production number).
constexpr int PRODUCTION_LENGTH[17] = {0, 3, 3, 1, 3, 3, 1, 3, 1, 2, 1, 3, 1, 1, 3, 1, 4};

// Lies above the highest real state, 29, so parse reaches its default case and rejects the
// formula.
constexpr int ERROR_STATE = 30;

// States in which an operand has to begin: at the start, after an opening parenthesis, and after a
// binary operator. State 5, after a minus sign, is left out because it takes the same tokens
// except a second minus.
bool isFactorStart(int state) {
    return state == 0 || state == 9 || (state >= 12 && state <= 16) || state == 20;
}

// Decimal exponent of the leading digit of a number text "digits[.digits][E[sign]digits]"
// whose conversion is out of range: positive for an overflow.
long leadingExponent(const std::string& number) {
    long position = 0;  // exponent of the first significant digit
    bool seenPoint = false, seenDigit = false;
    long integerDigits = 0, leadingFractionZeros = 0;
    size_t i = 0;
    for (; i < number.size() && number[i] != 'E'; ++i) {
        const char c = number[i];
        if (c == '.') {
            seenPoint = true;
        } else if (!seenPoint) {
            // Leading zeros do not count as integer digits: 007 has one, so its leading exponent
            // is 0.
            if (seenDigit || c != '0') {
                seenDigit = true;
                ++integerDigits;
            }
        } else if (!seenDigit) {
            if (c == '0') ++leadingFractionZeros;
            else seenDigit = true;
        }
    }
    // 123.4 has three integer digits and gives 2; 0.05 has one zero after the point and gives -2.
    position = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
    long exponent = 0;
    if (i < number.size()) {
        int sign = 1;
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) sign = number[i++] == '-' ? -1 : 1;
        // nexttoken passes on at most three exponent digits, so this sum cannot overflow.
        for (; i < number.size(); ++i) exponent = exponent * 10 + (number[i] - '0');
        exponent *= sign;
    }
    return position + exponent;
}

}  // namespace

CParser::CParser() : stack(STACK_SIZE) {}

// Returns 0 only for a null or empty text. A bad reference or an excessive length still returns 1
// and shows up later, when evaluate finds rejected set and gives FAILED.
int CParser::SetFormular(const char* text, int dim) {
    values = nullptr;
    ownValues.clear();
    formula.clear();
    rejected = false;
    if (!text || !*text) {
        terr_c("Error in SetFormular : No Formular\n");
        return 0;
    }
    if (dim > 9) terr_c("Dim im Parser mu\357\277\275 kleiner als 10 sein\n");
    dimension = dim;

    const size_t length = std::strlen(text);
    // The text is still stored in full, because evaluate prints it in its message.
    if (length > MAX_FORMULA_LENGTH) rejected = true;
    formula.reserve(length);
    for (size_t i = 0; i < length;) {
        const char c = upper(text[i]);
        // "X" begins a variable reference only when a digit follows, so that
        // function names such as EXP stay intact.
        if (c != 'X' || i + 1 >= length || !isDigit(text[i + 1])) {
            formula += c;
            ++i;
            continue;
        }
        size_t j = i + 1;
        int number = 0;
        while (j < length && j < i + 4 && isDigit(text[j])) number = number * 10 + (text[j++] - '0');
        // Variables count from 1, so X0 is refused like a number above the dimension. The
        // reference is kept as written for the message.
        if (number < 1 || number > dimension) {
            terr_c("Fehler im Parser - Index>Dim oder Index<1\n");
            rejected = true;
            formula += 'X';
            formula.append(text + i + 1, j - i - 1);
        } else {
            // Three fixed digits let nexttoken read a reference without guessing its end: X7
            // becomes X007 and x12 becomes X012.
            char reference[16];
            std::snprintf(reference, sizeof reference, "X%03d", number);
            formula += reference;
        }
        i = j;
    }
    // Checked again because padding lengthens the text: each X1 grows from two characters to four.
    if (formula.size() > MAX_FORMULA_LENGTH) rejected = true;
    return 1;
}

// Unlike the form with a dimension, this one does not pad references, so a variable has to be
// written with three digits, as X001. Angle brackets serve as parentheses.
int CParser::SetFormular(const char* text) {
    values = nullptr;
    ownValues.clear();
    formula.clear();
    rejected = false;
    if (!text || !*text) {
        terr_c(" Error in CParser::SetFormular(char * Formular). There is no Formular.\n");
        return 0;
    }
    const size_t length = std::strlen(text);
    if (length > MAX_FORMULA_LENGTH) rejected = true;
    formula.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        // Blanks vanish before tokens are formed, so "1 2" reads as 12 here, while the other form
        // keeps the blank and the parser then refuses two numbers in a row.
        if (c == ' ') continue;
        if (c == '<') c = '(';
        if (c == '>') c = ')';
        formula += upper(c);
    }
    dimension = count;
    // One extra entry, because slots count from 1 and entry 0 is not read.
    ownValues.assign(static_cast<size_t>(count) + 1, 0.0);
    values = ownValues.data();
    return 1;
}

double CParser::F() { return evaluate(); }

// The table is indexed from 1, so X001 reads table[1]. Only the pointer is kept: a later F()
// without an argument reads the same table, which must still exist then.
double CParser::F(const double* table) {
    values = table;
    return evaluate();
}

double CParser::evaluate() {
    if (rejected) checkFlag = 0;
    else parse();
    // On success the result lies on top of the stack, just above the bottom entry of state 0.
    if (checkFlag == 1) return stack[static_cast<size_t>(top)].value;
    terr_c("CParser::F(void). Formular is not correct. %s\n", formula.c_str());
    return FAILED;
}

void CParser::SetConstVariable(const char* /*name*/, double value) {
    if (constants.empty()) constants.assign(static_cast<size_t>(capacity) + 1, 0.0);
    if (count + 1 <= capacity) constants[static_cast<size_t>(count) + 1] = value;
}

void CParser::SetVariable(const char* /*name*/, double& /*value*/) {}

void CParser::Integrate() {}

// Needs the exact whole name, unlike the prefix search in nexttoken, and gives the index that
// applyFunction expects.
int CParser::isfunc(const char* name) {
    for (int i = 0; i < FUNCTION_COUNT; ++i)
        if (std::strcmp(name, FUNCTION_NAMES[i]) == 0) return i;
    return -1;
}

// Puts the next token's kind in tokenCode and, for numbers and functions, its content in token. A
// variable is replaced by its current value here, so the parser sees it as a plain NUMBER.
void CParser::nexttoken() {
    const size_t size = formula.size();
    while (cursor < size && isBlank(formula[cursor])) ++cursor;
    if (cursor >= size) {
        tokenCode = END;
        return;
    }
    const char c = formula[cursor];

    if (c == 'X' && cursor + 3 < size && isDigit(formula[cursor + 1]) && isDigit(formula[cursor + 2]) &&
        isDigit(formula[cursor + 3])) {
        const int slot = 100 * (formula[cursor + 1] - '0') + 10 * (formula[cursor + 2] - '0') +
                         (formula[cursor + 3] - '0');
        // This check also covers formulas whose references were not tested during set-up, and a
        // formula with variables evaluated before a table was given.
        if (!values || slot < 1 || slot > dimension) {
            tokenCode = INVALID;
            return;
        }
        token.value = values[slot];
        tokenCode = NUMBER;
        cursor += 4;
        return;
    }

    if (isDigit(c) || c == '.') {
        size_t j = cursor;
        bool digits = false, point = false;
        // A second point ends the number: 1.2.3 splits into 1.2 and .3, which the parser refuses
        // as two adjacent operands.
        for (; j < size; ++j) {
            if (isDigit(formula[j])) digits = true;
            else if (formula[j] == '.' && !point) point = true;
            else break;
        }
        if (!digits) {
            tokenCode = INVALID;
            return;
        }
        // The E belongs to the number only if a digit follows, after an optional sign. Otherwise j
        // stays put and the E begins the next token.
        if (j < size && formula[j] == 'E') {
            size_t k = j + 1;
            if (k < size && (formula[k] == '+' || formula[k] == '-')) ++k;
            size_t end = k;
            while (end < size && end < k + 3 && isDigit(formula[end])) ++end;
            if (end > k) j = end;
        }
        const std::string number = formula.substr(cursor, j - cursor);
        double value = 0;
        if (Gb_readDecimal(number, value) != number.size()) {
            // Out of the range of double: underflows read as 0, overflows
            // are refused.
            if (leadingExponent(number) > 0) {
                tokenCode = INVALID;
                return;
            }
            value = 0;
        }
        token.value = value;
        tokenCode = NUMBER;
        cursor = j;
        return;
    }

    if (isLetter(c)) {
        for (int i = 0; i < FUNCTION_COUNT; ++i) {
            const size_t n = std::strlen(FUNCTION_NAMES[i]);
            if (formula.compare(cursor, n, FUNCTION_NAMES[i]) == 0) {
                // Zeroing supplies the terminator that the strcmp in isfunc needs, since memcpy
                // copies the letters alone.
                std::memset(token.name, 0, sizeof token.name);
                std::memcpy(token.name, FUNCTION_NAMES[i], n);
                tokenCode = FUNCTION;
                cursor += n;
                return;
            }
        }
        tokenCode = INVALID;
        return;
    }

    ++cursor;
    switch (c) {
        case '+': tokenCode = PLUS; break;
        case '-': tokenCode = MINUS; break;
        case '*': tokenCode = TIMES; break;
        case '/': tokenCode = DIVIDE; break;
        case '^': tokenCode = POWER; break;
        case ':': tokenCode = COLON; break;
        case '(': tokenCode = OPEN; break;
        case ')': tokenCode = CLOSE; break;
        default: tokenCode = INVALID; break;
    }
}

// A full stack drops the entry and sets overflow; parse tests the flag before its next step, so
// the incomplete stack is not used for a result.
void CParser::push(const TOKENREC& entry) {
    if (top + 1 >= stackSize) {
        overflow = 1;
        return;
    }
    stack[static_cast<size_t>(++top)] = entry;
}

TOKENREC CParser::pop() { return top >= 0 ? stack[static_cast<size_t>(top--)] : TOKENREC{}; }

// The order matters: push copies the token with its state before nexttoken overwrites it with the
// following one.
void CParser::shift(int state) {
    token.state = static_cast<unsigned char>(state);
    push(token);
    nexttoken();
}

// Gives the state that follows a reduction, from the state now on top. Productions are grouped by
// what they yield: 1 to 3 a sum, 4 to 6 a product, 7 and 8 a power, 9 and 10 a signed operand, and
// the rest an unsigned one.
int CParser::gotostate(int production) const {
    const int s = stack[static_cast<size_t>(top)].state;
    const bool start = s == 0 || s == 9 || s == 20;
    if (production <= 3) {
        if (s == 0) return 1;
        if (s == 9) return 19;
        if (s == 20) return 28;
        return ERROR_STATE;
    }
    if (production <= 6) {
        if (start) return 2;
        if (s == 12) return 21;
        if (s == 13) return 22;
        return ERROR_STATE;
    }
    if (production <= 8) {
        if (start || s == 12 || s == 13) return 3;
        if (s == 14) return 23;
        if (s == 15) return 24;
        if (s == 16) return 25;
        return ERROR_STATE;
    }
    if (production <= 10) return start || (s >= 12 && s <= 16) ? 4 : ERROR_STATE;
    if (production <= 12) {
        if (start || (s >= 12 && s <= 16)) return 6;
        if (s == 5) return 17;
        return ERROR_STATE;
    }
    return start || s == 5 || (s >= 12 && s <= 16) ? 8 : ERROR_STATE;
}

// Replaces the entries of a production's right side by one entry with the computed value. at(0) is
// the rightmost of them, so at(2) is the left operand of a binary operator.
void CParser::reduce(int production) {
    const int length = PRODUCTION_LENGTH[production];
    if (top < length) {  // the tables never let this happen
        overflow = 1;
        return;
    }
    const auto at = [this](int below) -> const TOKENREC& { return stack[static_cast<size_t>(top - below)]; };
    double value = 0;
    switch (production) {
        case 1: value = at(2).value + at(0).value; break;
        case 2: value = at(2).value - at(0).value; break;
        case 4: value = at(2).value * at(0).value; break;
        // A zero divisor gives the fixed DIVISION_BY_ZERO, and the calculation goes on with it:
        // 1/0+1 yields that constant plus 1.
        case 5: value = at(0).value == 0 ? DIVISION_BY_ZERO : at(2).value / at(0).value; break;
        case 7: value = std::pow(at(2).value, at(0).value); break;
        case 9: value = -at(0).value; break;
        case 11: value = 0; break;
        case 14: value = at(1).value; break;
        // The four entries are name, opening parenthesis, argument and closing parenthesis, hence
        // the name at 3 and the argument at 1.
        case 16: value = applyFunction(isfunc(at(3).name), at(1).value); break;
        default: value = at(0).value; break;
    }
    // The value has to be computed before these pops, and gotostate called after them, because it
    // reads the state they uncover.
    for (int i = 0; i < length; ++i) pop();
    TOKENREC result;
    result.value = value;
    result.state = static_cast<unsigned char>(gotostate(production));
    push(result);
}

void CParser::parse() {
    overflow = 0;
    cursor = 0;
    top = -1;
    // The bottom entry has state 0 and stays in place until the end, so gotostate always finds a
    // state below a reduced production.
    push(TOKENREC{});
    nexttoken();
    for (;;) {
        if (overflow) {
            checkFlag = 0;
            return;
        }
        const int state = stack[static_cast<size_t>(top)].state;
        if (isFactorStart(state)) {
            switch (tokenCode) {
                case NUMBER: shift(10); continue;
                case CELL: shift(7); continue;
                case FUNCTION: shift(11); continue;
                case MINUS: shift(5); continue;
                case OPEN: shift(9); continue;
                default: checkFlag = 0; return;
            }
        }
        switch (state) {
            case 1:
                if (tokenCode == END) {
                    checkFlag = 1;
                    return;
                }
                if (tokenCode == PLUS) shift(12);
                else if (tokenCode == MINUS) shift(13);
                else {
                    checkFlag = 0;
                    return;
                }
                break;
            // A following * or / is taken before the pending sum is reduced, so 1+2*3 forms 6
            // first and gives 7. A following minus reduces at once, so 8-3-2 is 5-2 = 3.
            case 2:
            case 21:
            case 22:
                if (tokenCode == TIMES) shift(14);
                else if (tokenCode == DIVIDE) shift(15);
                else reduce(state == 2 ? 3 : state == 21 ? 1 : 2);
                break;
            case 3: reduce(6); break;
            case 4:
                // Shifting here makes powers group from the right: 2^3^2 is 2^9 = 512.
                if (tokenCode == POWER) shift(16);
                else reduce(8);
                break;
            // The sign binds tighter than the power, so -2^2 gives 4. A second sign directly after
            // the first is refused: --2 fails, while -(-2) works.
            case 5:
                switch (tokenCode) {
                    case NUMBER: shift(10); break;
                    case CELL: shift(7); break;
                    case FUNCTION: shift(11); break;
                    case OPEN: shift(9); break;
                    default: checkFlag = 0; return;
                }
                break;
            case 6: reduce(10); break;
            case 7:
                if (tokenCode == COLON) shift(18);
                else reduce(13);
                break;
            case 8: reduce(12); break;
            case 10: reduce(15); break;
            case 11:
                // A function name needs its parenthesis: SIN(2) is accepted, SIN 2 is not.
                if (tokenCode != OPEN) {
                    checkFlag = 0;
                    return;
                }
                shift(20);
                break;
            case 17: reduce(9); break;
            case 18:
                if (tokenCode != CELL) {
                    checkFlag = 0;
                    return;
                }
                shift(26);
                break;
            // Both hold a sum inside parentheses. State 19 closes a plain pair and leads to
            // production 14; state 28 closes a function's argument and leads to 16, which applies
            // the function.
            case 19:
            case 28:
                if (tokenCode == PLUS) shift(12);
                else if (tokenCode == MINUS) shift(13);
                else if (tokenCode == CLOSE) shift(state == 19 ? 27 : 29);
                else {
                    checkFlag = 0;
                    return;
                }
                break;
            case 23: reduce(4); break;
            case 24: reduce(5); break;
            case 25: reduce(7); break;
            case 26: reduce(11); break;
            case 27: reduce(14); break;
            case 29: reduce(16); break;
            default: checkFlag = 0; return;
        }
    }
}

}  // namespace Vedur
