/*
 * Parses JSON text into a RapidJSON document while taking number conversion away from the parser.
 * The reader passes each number on as its raw literal; the handler converts it, sends the document
 * an integer or double event, and keeps a stack of frames from which the member path for messages
 * is built. parseJSONFile only loads the bytes and ends in parseJSONText, which drives the
 * generator through Document::Populate. Generator and handler write into one shared JSONReadError,
 * and its content, not a return value, decides whether the document is kept. The remaining
 * functions copy between JSON arrays and plain C arrays and check names used in file names.
 */
#include "framework/JSONReader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

namespace Vedur {

namespace {

// These phrases complete "holds the number X, ..." in refuse(). They are string literals, so
// JSONNumber::reason can point at them without owning anything.
const char* const kBeyondLargest = "which lies beyond the largest double";
const char* const kRoundsToZero = "which is not zero but rounds to zero";
const char* const kNoLiteral = "which is not a JSON number";
const char* const kTooLong = "which has more digits or a larger exponent than the reader takes";

// Plain ASCII comparison: independent of the locale and well defined for negative char values,
// unlike std::isdigit.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal exponent of the leading non-zero digit of a literal already known
// to be a number (the exponent saturates far beyond any double); false when
// every digit is zero.
bool leadingMagnitude(std::string_view s, long long& magnitude) {
    size_t i = s.empty() || s[0] != '-' ? 0 : 1;
    long long integerDigits = 0, position = 0;
    bool found = false;
    for (; i < s.size() && isDigit(s[i]); ++i, ++integerDigits)
        if (!found && s[i] != '0') {
            found = true;
            position = integerDigits;
        }
    long long lead = 0;
    // For "250" the first non-zero digit has position 0 of 3, so lead is 2 (10^2); for "0.004" the
    // loop below finds it at k = 3 and lead is -3.
    if (found) lead = integerDigits - 1 - position;
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (long long k = 1; i < s.size() && isDigit(s[i]); ++i, ++k)
            if (!found && s[i] != '0') {
                found = true;
                lead = -k;
            }
    }
    if (!found) return false;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        const bool negative = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        // No digit is added once the exponent has reached 1000000000, so it stays below 10^10 and
        // cannot overflow, however many digits the literal has.
        for (; i < s.size() && isDigit(s[i]); ++i)
            if (exponent < 1000000000) exponent = exponent * 10 + (s[i] - '0');
        if (negative) exponent = -exponent;
    }
    magnitude = lead + exponent;
    return true;
}

// The literal as it appears in a message: long ones shortened, with their
// length.
std::string shownLiteral(std::string_view literal) {
    if (literal.size() <= 40) return std::string(literal);
    return std::string(literal.substr(0, 24)) + "..." + std::string(literal.substr(literal.size() - 12)) + " (" +
           std::to_string(literal.size()) + " characters)";
}

// Forwards every parse event to the target handler (the document), turning
// each raw number into an integer or a double event, and keeps the member
// path of the value being read for messages.
template <class Target>
class NumberConvertingHandler {
public:
    // Both references are kept, so the document and the error must outlive the handler.
    NumberConvertingHandler(Target& target, JSONReadError& error) : target_(target), error_(error) {}

    bool Null() { return value(target_.Null()); }
    bool Bool(bool b) { return value(target_.Bool(b)); }
    bool Int(int i) { return value(target_.Int(i)); }
    bool Uint(unsigned u) { return value(target_.Uint(u)); }
    bool Int64(int64_t i) { return value(target_.Int64(i)); }
    bool Uint64(uint64_t u) { return value(target_.Uint64(u)); }
    bool Double(double d) { return value(target_.Double(d)); }
    // A refused literal leaves the switch without passing through value(), so the array index
    // still names the offending element when refuse() builds the path. Returning false makes the
    // reader stop.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view literal(text, length);
        const JSONNumber n = convertJSONNumber(literal);
        switch (n.kind) {
            case JSONNumber::Integer:
                return value(target_.Int64(n.integer));
            case JSONNumber::Unsigned:
                return value(target_.Uint64(n.uinteger));
            case JSONNumber::Double:
                return value(target_.Double(n.value));
            case JSONNumber::Refused:
                break;
        }
        refuse(literal, n.reason);
        return false;
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return value(target_.String(text, length, copy));
    }
    bool StartObject() {
        // The object is not yet counted in an enclosing array; that happens in EndObject. Until
        // then, paths of members inside it carry the object's own index.
        frames_.push_back(Frame{false, 0, std::string()});
        return target_.StartObject();
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        frames_.back().key.assign(text, length);
        return target_.Key(text, length, copy);
    }
    bool EndObject(rapidjson::SizeType members) {
        // The frame goes first, so that value() counts the finished object in the array around it,
        // if there is one.
        frames_.pop_back();
        return value(target_.EndObject(members));
    }
    bool StartArray() {
        frames_.push_back(Frame{true, 0, std::string()});
        return target_.StartArray();
    }
    bool EndArray(rapidjson::SizeType elements) {
        frames_.pop_back();
        return value(target_.EndArray(elements));
    }

    // The member whose value is read next (or now).
    std::string path() const {
        // While the third element of {"EOS":{"a":[1,2,1e999]}} is read, the frames hold the key
        // EOS, the key a and the index 2, which gives "EOS.a[2]".
        std::string p;
        for (const Frame& f : frames_) {
            if (f.array) {
                p += "[" + std::to_string(f.index) + "]";
            } else {
                if (!p.empty()) p += '.';
                p += f.key;
            }
        }
        return p;
    }

    void refuse(std::string_view literal, const char* reason) {
        error_.numberRefused = true;
        error_.member = path();
        error_.reason = "holds the number " + shownLiteral(literal) + ", " + reason;
    }

private:
    struct Frame {
        bool array;
        size_t index;     // arrays: elements read so far
        std::string key;  // objects: the last key
    };

    // A complete value: the next one in an array has the next index.
    bool value(bool ok) {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        return ok;
    }

    Target& target_;
    JSONReadError& error_;
    std::vector<Frame> frames_;
};

// The number literal that starts at offset (for the parser's own refusals).
std::string_view literalAt(std::string_view text, size_t offset) {
    // Collects number characters in any order without checking the grammar; convertJSONNumber does
    // that. An offset at or past the end gives an empty view, which is refused there as well.
    size_t end = offset;
    while (end < text.size() && (isDigit(text[end]) || text[end] == '-' || text[end] == '+' || text[end] == '.' ||
                                 text[end] == 'e' || text[end] == 'E'))
        ++end;
    return offset < text.size() ? text.substr(offset, end - offset) : std::string_view();
}

// Iterative parsing keeps the nesting on a heap stack, so deeply nested text cannot exhaust the
// call stack. Numbers as strings makes the reader call RawNumber with the literal instead of
// converting it.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

// Populate calls this with the document itself as the event target and takes over the parsed root
// only when the result is true.
struct Generator {
    std::string_view text;
    JSONReadError& error;

    bool operator()(rapidjson::Document& document) {
        NumberConvertingHandler<rapidjson::Document> handler(document, error);
        rapidjson::MemoryStream stream(text.data(), text.size());
        rapidjson::Reader reader;
        const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, handler);
        // Tested before the parser's result: a handler that returns false also makes the reader
        // report a termination error, which would hide the member and the reason.
        if (error.numberRefused) return false;
        if (result.IsError()) {
            if (result.Code() == rapidjson::kParseErrorNumberTooBig) {
                // The parser's scan stops at an integer part of more than
                // 308 digits and at large exponents before the literal
                // reaches the conversion.
                const std::string_view literal = literalAt(text, result.Offset());
                // The conversion is run again only to find the reason. A literal that it accepts
                // although the parser gave up on it is reported as kTooLong. No event was sent for
                // this value, so the handler's path still points at it.
                const JSONNumber n = convertJSONNumber(literal);
                handler.refuse(literal, n.kind == JSONNumber::Refused ? n.reason : kTooLong);
                return false;
            }
            error.code = result.Code();
            error.offset = result.Offset();
            return false;
        }
        // The parser takes a zero byte for the end of the text.
        if (stream.Tell() != text.size()) {
            // Text after a zero byte is reported like a second root value. Even "{}" with a single
            // zero byte behind it is refused, as the stream stops at 2 of 3 bytes.
            error.code = rapidjson::kParseErrorDocumentRootNotSingular;
            error.offset = stream.Tell();
            return false;
        }
        return true;
    }
};

}  // namespace

JSONNumber convertJSONNumber(std::string_view literal) {
    JSONNumber n;
    const char* first = literal.data();
    const char* last = first + literal.size();
    // from_chars would also read "inf" and "nan", so the first character has to be a digit or a
    // minus sign.
    if (literal.empty() || !(isDigit(literal[0]) || literal[0] == '-')) {
        n.reason = kNoLiteral;
        return n;
    }
    // An integer literal too large for 64 bits falls through to the double conversion:
    // 18446744073709551615 stays Unsigned, while 18446744073709551616 becomes the double 2^64.
    if (literal.find_first_of(".eE") == std::string_view::npos) {
        if (literal[0] == '-') {
            const auto r = std::from_chars(first, last, n.integer);
            if (r.ec == std::errc() && r.ptr == last) {
                n.kind = JSONNumber::Integer;
                return n;
            }
        } else {
            const auto r = std::from_chars(first, last, n.uinteger);
            if (r.ec == std::errc() && r.ptr == last) {
                n.kind = JSONNumber::Unsigned;
                return n;
            }
        }
    }
    const auto r = std::from_chars(first, last, n.value);
    if (r.ptr != last || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)) {
        n.reason = kNoLiteral;
        return n;
    }
    // from_chars gives the same error for too large and too small, so the decimal exponent of the
    // leading digit decides: 1e-400 has -400 and rounds to zero, 1e400 has 400 and lies beyond the
    // largest double.
    if (r.ec == std::errc::result_out_of_range) {
        long long magnitude = 0;
        n.reason = leadingMagnitude(literal, magnitude) && magnitude < 0 ? kRoundsToZero : kBeyondLargest;
        return n;
    }
    if (!std::isfinite(n.value)) {
        n.reason = kBeyondLargest;
        return n;
    }
    n.kind = JSONNumber::Double;
    return n;
}

std::string JSONReadError::describe() const {
    if (numberRefused)
        return (member.empty() ? std::string("the document") : "member \"" + member + "\"") + " " + reason;
    if (code != rapidjson::kParseErrorNone)
        return std::string("not valid JSON (") + rapidjson::GetParseError_En(code) + " at offset " +
               std::to_string(offset) + ")";
    return reason;
}

bool parseJSONText(std::string_view text, rapidjson::Document& document, JSONReadError& error) {
    // Clears what an earlier call left, so one error object can serve several reads.
    error = JSONReadError();
    document.SetNull();
    Generator generator{text, error};
    document.Populate(generator);
    // Populate returns the document and not the outcome, so success is read from the error fields
    // the generator filled in.
    if (error.numberRefused || error.code != rapidjson::kParseErrorNone) {
        document.SetNull();
        return false;
    }
    return true;
}

bool parseJSONFile(FILE* file, rapidjson::Document& document, JSONReadError& error) {
    error = JSONReadError();
    document.SetNull();
    if (!file) {
        error.reason = "the file cannot be read";
        return false;
    }
    std::string text;
    char buffer[4096];
    bool tooLarge = false;
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Tested before appending, so the text never grows past the limit; a file of exactly
        // kMaxJSONFileSize bytes is still read.
        if (text.size() + got > static_cast<size_t>(kMaxJSONFileSize)) {
            tooLarge = true;
            break;
        }
        text.append(buffer, got);
    }
    // The error flag belongs to the stream and has to be read before fclose ends it.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge) {
        error.reason = "the file is larger than " + std::to_string(kMaxJSONFileSize / (1024 * 1024)) +
                       " MiB and is not read";
        return false;
    }
    if (failed) {
        error.reason = "the file cannot be read";
        return false;
    }
    return parseJSONText(text, document, error);
}

namespace {

template <class Array>
bool copyNumbers(double*& destination, Array source) {
    // The caller owns the new array and releases it with delete[]; the pointer held in destination
    // before is overwritten, not freed. The array is filled to its full length even when the
    // result is false: [1,"x",3] gives 1, NaN, 3.
    double* out = new double[source.Size()];
    destination = out;
    bool ok = true;
    for (const rapidjson::Value& v : source) {
        if (v.IsNumber()) {
            *out++ = v.GetDouble();
        } else {
            *out++ = std::numeric_limits<double>::quiet_NaN();
            ok = false;
        }
    }
    return ok;
}

template <class Array>
bool copyIntegers(int32_t*& destination, Array source) {
    int32_t* out = new int32_t[source.Size()];
    destination = out;
    bool ok = true;
    for (const rapidjson::Value& v : source) {
        // IsInt holds only for values stored as integers that fit 32 bits, so both 3.0 and
        // 3000000000 become 0 and make the result false.
        ok = ok && v.IsInt();
        *out++ = v.IsInt() ? v.GetInt() : 0;
    }
    return ok;
}

}  // namespace

bool copyFloatTypeArray(double*& destination, rapidjson::Value::Array source) {
    return copyNumbers(destination, source);
}
bool copyFloatTypeArray(double*& destination, rapidjson::Value::ConstArray source) {
    return copyNumbers(destination, source);
}
bool copyIntegerArray(int32_t*& destination, rapidjson::Value::Array source) {
    return copyIntegers(destination, source);
}
bool copyIntegerArray(int32_t*& destination, rapidjson::Value::ConstArray source) {
    return copyIntegers(destination, source);
}

rapidjson::Value& writeFloatTypeArray(const double* source, int n, rapidjson::Document::AllocatorType& allocator,
                                      rapidjson::Value& out) {
    // Drops whatever out held before. The elements take their memory from the allocator, which
    // must live as long as out.
    out.SetArray();
    for (int i = 0; source && i < n; ++i) out.PushBack(source[i], allocator);
    return out;
}

rapidjson::Value& writeIntegerArray(const int32_t* source, int n, rapidjson::Document::AllocatorType& allocator,
                                    rapidjson::Value& out) {
    out.SetArray();
    for (int i = 0; source && i < n; ++i) out.PushBack(source[i], allocator);
    return out;
}

bool isSafeCoefficientFileName(const char* name) {
    // The dots are searched as a substring, so "a..b" is refused too, while a single dot as in
    // "a.b" passes.
    return name && !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

}  // namespace Vedur
