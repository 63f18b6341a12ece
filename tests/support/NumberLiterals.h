// JSON number literals with what the reader must make of them: accepted ones
// with their exact doubles, refused ones with the reason the message gives.
#pragma once

#include <string>
#include <vector>

namespace zelmo_test {

struct AcceptedLiteral {
    std::string literal;
    double value;  // the double nearest to the literal's decimal value
};

struct RefusedLiteral {
    std::string literal;
    std::string reason;
};

inline const std::vector<AcceptedLiteral>& acceptedNumberLiterals() {
    static const std::vector<AcceptedLiteral> cases = {
        {"0e47", 0.0},
        {"-0e47", -0.0},
        {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
        {"-1.7976931348623157e308", -0x1.fffffffffffffp+1023},
        {"4.9406564584124654e-324", 0x0.0000000000001p-1022},
        {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
        {"2.2250738585072014e-308", 0x1p-1022},
        {"9007199254740993", 0x1p53},  // an integer: its double rounds to even
        {"9007199254740993.0", 0x1p53},
        {"0.1", 0x1.999999999999ap-4},
        {"18446744073709551616", 0x1p64},  // beyond 64 bits: a double
        {"1e-323", 0x0.0000000000002p-1022},
        {"2.4703282292062328e-324", 0x0.0000000000001p-1022},  // just above half the smallest subnormal
        {"0." + std::string(300, '0') + "1e300", 0.1},
    };
    return cases;
}

inline const std::vector<RefusedLiteral>& refusedNumberLiterals() {
    static const std::vector<RefusedLiteral> cases = {
        {"0." + std::string(330, '0') + "1234567890123456789", "which is not zero but rounds to zero"},
        {"2" + std::string(300, '9') + "e86", "which lies beyond the largest double"},
        {"11111111111111111111e290", "which lies beyond the largest double"},
        {"1.7976931348623159e308", "which lies beyond the largest double"},
        {"-1.7976931348623159e308", "which lies beyond the largest double"},
        {"1e-400", "which is not zero but rounds to zero"},
        {"-2.4703282292062327e-324", "which is not zero but rounds to zero"},
        {"1e400", "which lies beyond the largest double"},  // stopped by the parser's own scan
        {"1" + std::string(400, '0'), "which lies beyond the largest double"},
    };
    return cases;
}

// The literal as messages show it: long ones cut, with their length.
inline std::string shownLiteral(const std::string& literal) {
    if (literal.size() <= 40) return literal;
    return literal.substr(0, 24) + "..." + literal.substr(literal.size() - 12) + " (" +
           std::to_string(literal.size()) + " characters)";
}

}  // namespace zelmo_test
