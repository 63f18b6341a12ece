// Reading JSON text into a RapidJSON document: strict grammar, read
// iteratively, and every number literal converted by one correctly rounded
// conversion of our own. A literal that no finite double represents (beyond
// the largest double, or not zero but rounding to zero) refuses the text with
// the member it stands in and the literal itself.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/error/error.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace Vedur {

// One converted number literal.
struct JSONNumber {
    enum Kind { Integer, Unsigned, Double, Refused };
    Kind kind = Refused;
    int64_t integer = 0;           // Integer: a negative literal within 64 bits
    uint64_t uinteger = 0;         // Unsigned: a non-negative literal within 64 bits
    double value = 0;              // Double
    const char* reason = nullptr;  // Refused: why, as "which ..."
};

// Converts a JSON number literal. Written as an integer (no fraction, no
// exponent) and within 64 bits it stays an integer; anything else becomes the
// double nearest to its exact decimal value (ties to even; subnormals are
// kept). Refused: a value beyond the largest double, a literal that is not
// zero but rounds to zero, and text that is no number literal.
JSONNumber convertJSONNumber(std::string_view literal);

// Why a text was not read.
struct JSONReadError {
    // Grammar errors: the parser's code and byte offset (kParseErrorNone for
    // a refused number or a file that could not be read).
    rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
    size_t offset = 0;
    bool numberRefused = false;
    std::string member;  // refused number: its member, e.g. "EOS.FEQ.RealPart.a[3]" (empty: the document itself)
    std::string reason;  // refused number: "holds the number ..., which ..."; else what failed

    // One phrase for messages, without the file:
    //   member "rho[1]" holds the number 1e-400, which is not zero but rounds to zero
    //   not valid JSON (Invalid value. at offset 12)
    std::string describe() const;
};

// Largest file parseJSONFile reads.
constexpr long kMaxJSONFileSize = 64L * 1024 * 1024;

// Parses the whole text into the document. False with the error filled in
// when the text is no JSON or holds a refused number; the document is then
// left null.
bool parseJSONText(std::string_view text, rapidjson::Document& document, JSONReadError& error);

// Reads the whole file (at most kMaxJSONFileSize bytes), closes it and parses
// it like parseJSONText.
bool parseJSONFile(FILE* file, rapidjson::Document& document, JSONReadError& error);

// Array copies from a JSON array into a new allocation of its length. An
// element of the wrong kind becomes NaN (numbers) or 0 (integers) and the
// result is false.
bool copyFloatTypeArray(double*& destination, rapidjson::Value::Array source);
bool copyFloatTypeArray(double*& destination, rapidjson::Value::ConstArray source);
bool copyIntegerArray(int32_t*& destination, rapidjson::Value::Array source);
bool copyIntegerArray(int32_t*& destination, rapidjson::Value::ConstArray source);

// Turns out into a JSON array of the first n entries of source (n <= 0 or a
// null source gives []).
rapidjson::Value& writeFloatTypeArray(const double* source, int n, rapidjson::Document::AllocatorType& allocator,
                                      rapidjson::Value& out);
rapidjson::Value& writeIntegerArray(const int32_t* source, int n, rapidjson::Document::AllocatorType& allocator,
                                    rapidjson::Value& out);

// True when a medium or fluid name may be part of a file name in the data
// path: not null and without "/", "\" or "..".
bool isSafeCoefficientFileName(const char* name);

}  // namespace Vedur
