#include "base/DecimalText.h"

#include <charconv>
#include <cmath>

namespace {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number starts with an optional sign and a digit, or a point and
// a digit. from_chars takes no "+" and would accept the words inf and nan,
// hence this check; it returns where from_chars starts (at a "-", behind a
// "+"), or npos.
size_t numberStart(const std::string& text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const bool digit = i < text.size() && isDigit(text[i]);
    const bool point = i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1]);
    if (!digit && !point) return std::string::npos;
    return text[0] == '+' ? 1 : 0;
}

template <class T, class... Format>
size_t readNumber(const std::string& text, T& value, Format... format) {
    const size_t start = numberStart(text);
    if (start == std::string::npos) return 0;
    T number{};
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), number, format...);
    if (result.ec != std::errc()) return 0;
    value = number;
    return static_cast<size_t>(result.ptr - text.data());
}

}  // namespace

size_t Gb_readDecimal(const std::string& text, double& value) {
    return readNumber(text, value, std::chars_format::general);
}

size_t Gb_readDecimal(const std::string& text, int& value) { return readNumber(text, value); }

bool Gb_readOptionNumber(const std::string& text, double& value) {
    double number = 0;
    const size_t length = Gb_readDecimal(text, number);
    if (length == 0 || length != text.size()) return false;
    value = number;
    return true;
}

size_t Gb_readOptionInteger(const std::string& text, int low, int high, int& value) {
    double number = 0;
    if (!Gb_readOptionNumber(text, number) || number != std::floor(number) || !(number >= low && number <= high))
        return 0;
    value = static_cast<int>(number);
    return text.size();
}
