/*
 * Turns the text of medium names and option lists into parts that other code can compare directly.
 * A mixture name is cut at its separators, each piece goes through the single-component parser,
 * and that one separates the options first, so that only the text before them is searched for the
 * library dot. Case conversion goes through one ASCII helper, which gives the same key for the
 * same name in every locale. Nothing is kept between calls: the tokenizer's position lives in the
 * caller's pointer, and results go to the caller's strings and vectors.
 */
#include "framework/StringUtils.h"

#include <cstring>
#include <sstream>

namespace {

// ASCII only: a medium name must not change with the locale of the process.
inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upcased(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperAscii(c);
    return out;
}

// Options are upper-cased outside double quotes: every quoted stretch (a
// file name, a table name) keeps its case, quotes included; an unpaired
// quote keeps everything from it on.
std::string upcasedOptions(std::string_view text) {
    std::string out(text);
    bool quoted = false;
    for (char& c : out) {
        if (c == '"') quoted = !quoted;
        else if (!quoted) c = upperAscii(c);
    }
    return out;
}

// The library words of medium names.
constexpr std::string_view kLibraryWords[] = {"VEDUR",     "VDIWA",   "VDIWA2006", "NASA",
                                              "VDI4670",   "VOVODEZO", "RERUDEDER", "IIR_SWF",
                                              "REFPROP",   "INTERPOLATION", "RUVEZOV"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The dot that ends the library word, or npos. The first dot does, unless it
// stands between "_<digits>" and a digit and the text before it is no library
// word: then it is the decimal point of a concentration ("GLYSANTIN_45.5"
// is VEDUR.GLYSANTIN_45.5), and the name has no library word.
size_t libraryDot(std::string_view namePart) {
    const size_t dot = namePart.find('.');
    // Without a dot this hands npos through, which the caller reads as "no library word". A dot at
    // the very end, or one followed by something other than a digit, cannot be a decimal point.
    if (dot == std::string_view::npos || dot + 1 >= namePart.size() || !isDigit(namePart[dot + 1])) return dot;
    size_t digits = dot;
    while (digits > 0 && isDigit(namePart[digits - 1])) --digits;
    // For "GLYSANTIN_45.5" the dot is at 12 and the walk back stops at 10, just behind the
    // underscore. The test for 0 must come before the index digits - 1, which would otherwise wrap
    // around.
    if (digits == dot || digits == 0 || namePart[digits - 1] != '_') return dot;
    const std::string before = upcased(namePart.substr(0, dot));
    for (std::string_view word : kLibraryWords)
        if (before == word) return dot;
    return std::string_view::npos;
}

// Upper-cases [from, min(to, length)); a negative to means the end.
void upcaseRange(char* text, size_t length, int from, int to) {
    // Both bounds are clamped here, so callers may pass any int: a negative from starts at 0, and
    // a from at or beyond the end changes nothing.
    const size_t end = (to < 0 || static_cast<size_t>(to) > length) ? length : static_cast<size_t>(to);
    for (size_t i = from < 0 ? 0 : static_cast<size_t>(from); i < end; ++i) text[i] = upperAscii(text[i]);
}

}  // namespace

int Gb_parseCompleteMediumName(std::string_view name, std::string& medium, std::string& library,
                               std::string& options) {
    // The outputs are emptied before the name is read, so that every failing return leaves them
    // empty. The name must therefore not be a view into one of these three strings.
    medium.clear();
    library.clear();
    options.clear();
    if (name.size() < 2) return 0;

    std::string_view namePart = name;
    std::string_view optionPart;
    const size_t close = name.rfind(')');
    if (close != std::string_view::npos) {
        // Walk back from the last ")" to the "(" that opens it.
        size_t depth = 1;
        size_t open = std::string_view::npos;
        // The index is tested before it is lowered, so position 0 is still examined and the
        // unsigned counter ends the loop properly. In "X(A(1)B(2))" the depth goes 1, 2, 1, 2, 1,
        // 0 and the walk stops at the outer "(", which keeps nested parentheses inside the
        // options.
        for (size_t i = close; i-- > 0;) {
            if (name[i] == ')') {
                ++depth;
            } else if (name[i] == '(' && --depth == 0) {
                open = i;
                break;
            }
        }
        if (open == std::string_view::npos) return 0;
        optionPart = name.substr(open + 1, close - open - 1);
        namePart = name.substr(0, open);
    }

    const size_t dot = libraryDot(namePart);
    if (dot == std::string_view::npos) {
        library = "VEDUR";
        medium = upcased(namePart);
    } else {
        library = upcased(namePart.substr(0, dot));
        // Only the first dot separates; later ones stay in the medium. "VEDUR.GLYSANTIN_45.5"
        // gives library VEDUR and medium GLYSANTIN_45.5, the same pair as the name without its
        // library word.
        medium = upcased(namePart.substr(dot + 1));
    }
    options = upcasedOptions(optionPart);
    return 1;
}

int Gb_parseCompleteMediumName(const char* name, std::string& medium, std::string& library,
                               std::string& options) {
    // A string_view must not be built from a null pointer, so null is answered here with the same
    // empty outputs as an invalid name.
    if (!name) {
        medium.clear();
        library.clear();
        options.clear();
        return 0;
    }
    return Gb_parseCompleteMediumName(std::string_view(name), medium, library, options);
}

int Gb_parseCompleteMediumNameArray(std::string_view name, std::vector<std::string>& medium,
                                    std::vector<std::string>& library, std::vector<std::string>& options,
                                    int& n, const char* separators) {
    Gb_freeMediumArray(medium, library, options);
    n = 0;
    if (name.empty()) return 0;
    // With no separators the search finds no cut, and the whole name is parsed as one component.
    const std::string_view cuts = separators ? separators : "";

    // The pieces are collected in local arrays and handed over only after the last one has parsed;
    // a bad piece in the middle thus leaves the caller's arrays empty instead of half filled.
    std::vector<std::string> m, l, o;
    size_t start = 0;
    for (;;) {
        const size_t end = name.find_first_of(cuts, start);
        const std::string_view piece =
            name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::string pm, pl, po;
        if (!Gb_parseCompleteMediumName(piece, pm, pl, po)) return 0;
        m.push_back(std::move(pm));
        l.push_back(std::move(pl));
        o.push_back(std::move(po));
        if (end == std::string_view::npos) break;
        // After a separator at the end, start equals the length. That is still a valid position
        // for substr, which gives an empty piece, and the parser then refuses the whole name.
        start = end + 1;
    }
    if (m.size() > static_cast<size_t>(INT_MAX)) return 0;
    medium.swap(m);
    library.swap(l);
    options.swap(o);
    n = static_cast<int>(medium.size());
    return 1;
}

int Gb_parseCompleteMediumNameArray(const char* name, std::vector<std::string>& medium,
                                    std::vector<std::string>& library, std::vector<std::string>& options,
                                    int& n, const char* separators) {
    if (!name) {
        Gb_freeMediumArray(medium, library, options);
        n = 0;
        return 0;
    }
    return Gb_parseCompleteMediumNameArray(std::string_view(name), medium, library, options, n, separators);
}

void Gb_freeMediumArray(std::vector<std::string>& medium, std::vector<std::string>& library,
                        std::vector<std::string>& options) {
    // Swapping with a temporary gives the memory back, whereas clear() would keep the capacity.
    std::vector<std::string>().swap(medium);
    std::vector<std::string>().swap(library);
    std::vector<std::string>().swap(options);
}

void split(const std::string& text, char separator, std::vector<std::string>& pieces) {
    std::istringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, separator)) pieces.push_back(piece);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    split(text, separator, pieces);
    return pieces;
}

std::vector<std::string> splitStr(const std::string& text, char separator, int maxParts) {
    std::vector<std::string> pieces;
    // A limit of 0 or less allows no cut, so the whole text comes back as one piece. With a limit
    // of 1, "A=B=C" gives "A" and "B=C".
    const size_t cutsAllowed = maxParts > 0 ? static_cast<size_t>(maxParts) : 0;
    long level = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') {
            ++level;
        } else if (c == ')') {
            // A ")" without its "(" makes the level negative, and separators are then ignored
            // until a later "(" brings it back to 0.
            --level;
        } else if (c == separator && level == 0 && pieces.size() < cutsAllowed) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

void removeWhiteSpace(std::string& text) {
    bool quoted = false;
    size_t out = 0;
    // Compacts in place: out never runs ahead of i, so no character is overwritten before it has
    // been read.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') quoted = !quoted;
        if (c == ' ' && !quoted) continue;
        text[out++] = c;
    }
    text.resize(out);
}

void UpcaseString(std::string* text) {
    if (!text) return;
    for (char& c : *text) c = upperAscii(c);
}

void Gb_toUpcase(char* text, int from, int to) {
    if (text) upcaseRange(text, strlen(text), from, to);
}

void Gb_toUpcase(std::string& text, int from, int to) { upcaseRange(text.data(), text.size(), from, to); }

char* Gb_localStrTok(char* text, const char* separators, char** state) {
    if (!state) return nullptr;
    if (text) *state = text;
    char* token = *state;
    if (!token || !*token) return nullptr;
    if (!separators) separators = "";
    // The text is modified, so it must be writable. A separator at the very start gives length 0
    // and hence an empty token. After the last token the state becomes null, which ends the
    // following calls.
    char* end = token + strcspn(token, separators);
    if (*end) {
        *end = '\0';
        *state = end + 1;
    } else {
        *state = nullptr;
    }
    return token;
}

std::vector<Vedur::KeyValueRecord> Gb_separateString(const std::string& text, const char* separators) {
    std::vector<Vedur::KeyValueRecord> records;
    const char* cuts = separators ? separators : "";
    size_t start = 0;
    // With "," as separator, "A=1=2,,B" gives A with value 1, then an element with empty key and
    // value, then B with an empty value.
    while (start < text.size()) {
        size_t end = text.find_first_of(cuts, start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        Vedur::KeyValueRecord record;
        const size_t equals = piece.find('=');
        if (equals == std::string::npos) {
            record.key = piece;
        } else {
            record.key = piece.substr(0, equals);
            const size_t second = piece.find('=', equals + 1);
            record.value = piece.substr(equals + 1, second == std::string::npos ? std::string::npos
                                                                                 : second - equals - 1);
        }
        records.push_back(std::move(record));
        start = end + 1;
    }
    return records;
}
