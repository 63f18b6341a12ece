// Decimal numbers in texts (option values, table files), read the same in
// every locale: the one number reader of the library.
#pragma once

#include <cstddef>
#include <string>

// Reads a decimal number (optional sign, digits with an optional point and
// exponent; no hexadecimal, infinity or NaN words) at the start of text,
// independent of the process locale. Returns the number of characters read,
// 0 when the text does not begin with a number or the number is out of range.
size_t Gb_readDecimal(const std::string& text, double& value);
// Same for a decimal integer in the range of int.
size_t Gb_readDecimal(const std::string& text, int& value);
// An option value is a number only as a whole: a decimal number in any of
// its forms (3, +3, 3.0, 3e0, .5) and nothing after it ("0x5", "5X" and
// "2 5" are no numbers). Returns true and the number, or false with value
// kept.
bool Gb_readOptionNumber(const std::string& text, double& value);
// An integer option value: a whole option number (above) within [low,
// high]. Returns the characters read (the whole text), 0 when the text is
// no such number (value kept).
size_t Gb_readOptionInteger(const std::string& text, int low, int high, int& value);
