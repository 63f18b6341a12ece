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
// An integer option value: the decimal number at the start of text in any
// of its forms (3, +3, 3.0, 3e0), which must be a whole number within
// [low, high]. Returns the characters read (any text after them is the
// caller's to report), 0 when no such number begins the text (value kept).
size_t Gb_readOptionInteger(const std::string& text, int low, int high, int& value);
