/*
 * Loads a text into memory, narrows it to a section, and looks up one key per accessor call.
 * GoToString finds the value's position and sets linkFlag; readValue then decodes the text into
 * actualString and its comment into actualComment, and the formula accessors pass actualString to
 * the parser through evaluate. These members hold the last read, so a later lookup replaces what
 * GetActualString, GetActualComment and GetFlagLink report. errorFlag collects failures across
 * calls: no method here sets it back to 0, so a caller who wants the state of one call must clear
 * it first.
 */
#include "liquid/KeyValueFile.h"

#include <climits>
#include <limits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/Messages.h"
#include "framework/OptionParser.h"

namespace Vedur {

namespace {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The array comes from new[] and passes to the caller, who releases it with delete[]. The extra
// byte carries the terminating zero.
char* copyOf(const std::string& s) {
    char* copy = new char[s.size() + 1];
    std::memcpy(copy, s.c_str(), s.size() + 1);
    return copy;
}

std::string indexedKey(const char* name, int index) { return std::string(name) + std::to_string(index); }

// Whole file, or false when it is larger than the limit.
bool readFile(FILE* file, std::string& content) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // The test comes before the append, so content never grows past the limit, and a file of
        // exactly MAX_FILE_SIZE bytes is still accepted. On false, content holds the part read so
        // far, which the constructor discards.
        if (content.size() + n > static_cast<size_t>(CBuilderStructure::MAX_FILE_SIZE)) return false;
        content.append(buffer, n);
    }
    return true;
}

}  // namespace

// A null path or a file that cannot be opened leaves errorFlag at 0 and gives an empty text, so
// every later lookup simply finds no key. Only an oversized file is reported here.
CBuilderStructure::CBuilderStructure(const char* path) {
    std::string content;
    FILE* file = path ? std::fopen(path, "r") : nullptr;
    if (file) {
        const bool complete = readFile(file, content);
        std::fclose(file);
        if (!complete) {
            terr_c("CBuilderStructure: the file %s is larger than 16 MiB and is not read\n", path);
            errorFlag = 1;
            content.clear();
        }
    }
    start(std::move(content));
}

// Without a text, GoToString returns NOT_FOUND before anything touches the parser, which is still
// null. start creates the parser together with the text, so evaluate, which runs only for a found
// key, has one to use.
CBuilderStructure::CBuilderStructure() = default;

CBuilderStructure::~CBuilderStructure() = default;

// The length is checked before copying. A null or oversized text still goes through start, so the
// previous text, section and last-read value are dropped in either case.
void CBuilderStructure::Initialize(const char* content) {
    std::string copy;
    if (content) {
        const size_t length = std::strlen(content);
        if (length > static_cast<size_t>(MAX_FILE_SIZE)) {
            terr_c("CBuilderStructure: a text larger than 16 MiB is not read\n");
            errorFlag = 1;
        } else {
            copy.assign(content, length);
        }
    }
    start(std::move(copy));
}

// Common end of construction and Initialize: normalises the text and resets the parser, the
// section and the last-read state. errorFlag is left alone, because callers may have set it just
// before for an oversized text.
void CBuilderStructure::start(std::string content) {
    const size_t zero = content.find('\0');
    if (zero != std::string::npos) content.resize(zero);
    text.clear();
    text.reserve(content.size());
    // Only a carriage return directly before a line end is dropped; a lone one stays in the text
    // and can become part of a value.
    for (size_t i = 0; i < content.size(); ++i)
        if (!(content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')) text += content[i];
    parser = std::make_unique<CParser>();
    sectionStart = 0;
    // One less than the text size loses no key, since a key needs at least an equals sign after
    // it: in a text of 10 characters a key can start at positions 0 to 8 only.
    textLength = text.size() < 2 ? 1 : text.size() - 1;
    sectionLength = textLength;
    linkFlag = 0;
    actualString.clear();
    hasString = false;
    actualComment.clear();
    hasComment = false;
}

// Text routines ---------------------------------------------------------------

size_t CBuilderStructure::SkipComment(size_t position) const {
    if (position >= text.size() || text[position] != ';') return position;
    const size_t end = text.find('\n', position);
    return end == std::string::npos ? text.size() : end;
}

// Looks at the raw text, so a semicolon written as "\;" counts too.
int CBuilderStructure::IsComment(size_t lineStart, size_t position) const {
    const size_t end = position < text.size() ? position : text.size();
    for (size_t i = lineStart; i < end; ++i)
        if (text[i] == ';') return 1;
    return 0;
}

// Stops at a line end, which keeps key and value lookups on one line: for "rho =" followed by a
// line end the value position is that line end, and the value reads as empty.
size_t CBuilderStructure::SkipSpace(size_t position) const {
    while (position < text.size() && isBlank(text[position])) ++position;
    return position;
}

// SkipComment stops on the line end, which the next pass skips as space, so runs of blank lines
// and comment lines are consumed together.
size_t CBuilderStructure::SkipSpaceComment(size_t position) const {
    for (;;) {
        while (position < text.size() && (isBlank(text[position]) || text[position] == '\n')) ++position;
        if (position >= text.size() || text[position] != ';') return position;
        position = SkipComment(position);
    }
}

std::string CBuilderStructure::SetLineComment(size_t position) const {
    position = SkipSpace(position);
    if (position >= text.size()) return std::string();
    size_t end = text.find('\n', position);
    if (end == std::string::npos) end = text.size();
    return text.substr(position, end - position);
}

// Key search --------------------------------------------------------------------

std::vector<CBuilderStructure::KeyLine> CBuilderStructure::KeyLines() const {
    std::vector<KeyLine> keys;
    int line = 1;
    for (size_t start = 0; start < text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const size_t first = SkipSpace(start);
        if (first < end && text[first] != ';' && text[first] != '[') {
            const size_t equals = text.find('=', first);
            const size_t comment = text.find(';', first);
            // A missing '=' or ';' gives npos, the largest position, so a line without '=' fails
            // the first test and a line without a comment passes the second. In "rho ; old = 3"
            // the comment starts at 4 and the sign is at 10, so the line is left out.
            if (equals < end && equals < comment) {
                size_t last = equals;
                while (last > first && isBlank(text[last - 1])) --last;
                // A line such as "= 5" has nothing before the sign and yields no key.
                if (last > first) keys.push_back({text.substr(first, last - first), line});
            }
        }
        // For a last line without a line end this gives one past the text size, which ends the
        // loop.
        start = end + 1;
    }
    return keys;
}

// Tries each occurrence of the key text in the section until one stands as a key. Looking for rho,
// "xrho = 1" fails because x precedes it, and "rho_T1 = 3" fails because '_' follows where the
// equals sign is needed. The first match in text order wins, so a duplicate key further down is
// not reached. linkFlag changes only on success; after NOT_FOUND it still describes an earlier
// key.
size_t CBuilderStructure::GoToString(const std::string& key) {
    // A key that starts with a blank or spans lines cannot stand at a line's
    // key position.
    if (key.empty() || isBlank(key[0]) || key.find('\n') != std::string::npos) return NOT_FOUND;
    if (sectionStart >= text.size()) return NOT_FOUND;

    // Comment state of the line being scanned, advanced with the search so
    // that the work stays linear in the text length.
    size_t scanned = sectionStart;
    while (scanned > 0 && text[scanned - 1] != '\n') --scanned;
    bool semicolon = false;

    size_t from = sectionStart;
    for (;;) {
        const size_t position = text.find(key, from);
        // The limit applies to where the key starts. The subtraction cannot wrap, because the
        // search begins at sectionStart.
        if (position == std::string::npos || position - sectionStart >= sectionLength) return NOT_FOUND;
        from = position + 1;
        for (; scanned < position; ++scanned) {
            if (text[scanned] == '\n') semicolon = false;
            else if (text[scanned] == ';') semicolon = true;
        }
        // At the section start itself no preceding character is checked, which lets a key open the
        // text at position 0, where there is no character before it.
        if (position != sectionStart) {
            const char before = text[position - 1];
            if (!isBlank(before) && before != '\n') continue;
            if (semicolon) continue;
        }
        const size_t equals = SkipSpace(position + key.size());
        if (equals >= text.size() || text[equals] != '=') continue;
        const size_t value = SkipSpace(equals + 1);
        // The value position may equal the text size when nothing follows the equals sign; compare
        // accepts that position and finds no match.
        linkFlag = text.compare(value, 5, "Link:") == 0 ? 1 : 0;
        return value;
    }
}

// Decodes up to a line end, an unescaped semicolon or the end of the text. For "a \; b ; c" the
// value becomes "a ; b" and the comment "c". Trailing blanks are removed after decoding, so the
// blank before the comment is not kept.
void CBuilderStructure::readValue(size_t position) {
    std::string value;
    size_t i = position;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n' || c == ';') break;
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        char out = c;
        if (c == '\\' && next == ';') {
            out = ';';
            ++i;
        } else if (c == '\\' && next == 'n') {
            out = '\n';
            ++i;
        }
        ++i;
        // Characters past the limit are dropped but still scanned, because i must end on the
        // semicolon for SetComment to find the comment.
        if (value.size() < MAX_VALUE_LENGTH) value += out;
    }
    while (!value.empty() && isBlank(value.back())) value.pop_back();
    actualString = std::move(value);
    hasString = true;
    SetComment(i);
}

// Expects the position where the value ended. Without a semicolon there the value has no comment,
// even if comment lines follow below it. Otherwise each directly following line whose first
// non-blank character is ';' is joined with a line end.
void CBuilderStructure::SetComment(size_t position) {
    actualComment.clear();
    hasComment = false;
    if (position >= text.size() || text[position] != ';') return;
    std::string comment = SetLineComment(position + 1);
    size_t line = text.find('\n', position);
    while (line != std::string::npos && comment.size() < MAX_COMMENT_LENGTH) {
        const size_t next = SkipSpace(line + 1);
        if (next >= text.size() || text[next] != ';') break;
        comment += '\n';
        comment += SetLineComment(next + 1);
        line = text.find('\n', next);
    }
    // The loop tests the length only between lines, so the last line added can overshoot the limit
    // and is cut here.
    if (comment.size() > MAX_COMMENT_LENGTH) comment.resize(MAX_COMMENT_LENGTH);
    actualComment = std::move(comment);
    hasComment = !actualComment.empty();
}

// Accessors ----------------------------------------------------------------------

int CBuilderStructure::SetString(const char* name, char*& out) {
    if (!name) return 0;
    const size_t position = GoToString(name);
    if (position == NOT_FOUND) return 0;
    readValue(position);
    // out must be null or an array from new[], since it is released here. The key has been found
    // by now, so a missing key leaves the caller's old array intact.
    delete[] out;
    out = copyOf(actualString);
    return 1;
}

int CBuilderStructure::SetString(const char* name, char* const& buffer, int capacity) {
    if (!name) return 0;
    const size_t position = GoToString(name);
    if (position == NOT_FOUND) return 0;
    readValue(position);
    // The size must be strictly below the capacity to leave room for the terminating zero: a value
    // of 4 characters needs a capacity of 5. On failure the buffer is untouched, though
    // GetActualString already returns the new value.
    if (!buffer || capacity <= 0 || actualString.size() >= static_cast<size_t>(capacity)) {
        terr_c("string parsing size check error\n");
        return 0;
    }
    std::memcpy(buffer, actualString.c_str(), actualString.size() + 1);
    return 1;
}

int CBuilderStructure::SetString(const char* name, int index, char*& out) {
    if (!name) return 0;
    return SetString(indexedKey(name, index).c_str(), out);
}

// Must follow a successful GoToString, whose linkFlag it relies on. False means only that the
// parser refused the text as empty; a formula that fails gives true and 1e30, and callers that
// care must ask GetCheckFlag. The dimension of 0 means a reference such as X1 makes the formula
// fail.
bool CBuilderStructure::evaluate(size_t position, double& value) {
    readValue(position);
    if (linkFlag) {
        value = 0;
        return true;
    }
    if (!parser->SetFormular(actualString.c_str(), 0)) return false;
    value = parser->F();
    return true;
}

// The return value tells whether the key was found, not whether its value was usable: an empty
// value returns 1 with value 0 and errorFlag set, and a failed formula returns 1 with 1e30 and
// errorFlag unchanged.
int CBuilderStructure::readFloat(const std::string& key, const char* baseName, double& value) {
    const size_t position = GoToString(key);
    if (position == NOT_FOUND) {
        value = 0;
        errorFlag = 1;
        return 0;
    }
    if (!evaluate(position, value)) {
        terr_c("CBuilderStructure::SetFloat: No Value for %s\n", baseName);
        value = 0;
        errorFlag = 1;
    }
    return 1;
}

int CBuilderStructure::SetFloat(const char* name, double& value) {
    if (!name) {
        value = 0;
        errorFlag = 1;
        return 0;
    }
    return readFloat(name, name, value);
}

int CBuilderStructure::SetFloat(const char* name, int index, double& value) {
    if (!name) {
        value = 0;
        errorFlag = 1;
        return 0;
    }
    return readFloat(indexedKey(name, index), name, value);
}

long long CBuilderStructure::integerValue(size_t position, const char* baseName, bool indexedMessage,
                                          double lowest, double highest) {
    double value = 0;
    if (!evaluate(position, value)) {
        if (indexedMessage) terr_c("CBuilderStructure::SetInter: No Value for %s\n", baseName);
        else terr_c("CBuilderStructure::SetInteger: No Value for %s\n", baseName);
        errorFlag = 1;
        return 0;
    }
    // This has to come before the check flag test: a link never reaches the parser, whose flag may
    // still be that of an earlier formula. A linked value is 0 without setting errorFlag.
    if (linkFlag) return 0;
    if (!parser->GetCheckFlag()) {  // reported by the parser
        errorFlag = 1;
        return 0;
    }
    // Halves round upwards: 2.5 gives 3 and -2.5 gives -2.
    const double rounded = std::floor(value + 0.5);
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // rejected before the cast. The upper bound is exclusive.
    if (!(rounded >= lowest && rounded < highest)) {
        terr_c("CBuilderStructure: the value of %s is not an integer in range\n", baseName);
        errorFlag = 1;
        return 0;
    }
    return static_cast<long long>(rounded);
}

// For int the bounds are -2147483648 and 2147483648, so 2147483647 still passes. The largest long
// long has no exact double, which is why the bound is the power of two above it. Returns 1 for any
// found key, even when integerValue fell back to 0.
template <class Integer>
int CBuilderStructure::readInteger(const std::string& key, const char* baseName, bool indexedMessage,
                                   Integer& value) {
    const size_t position = GoToString(key);
    if (position == NOT_FOUND) {
        value = 0;
        errorFlag = 1;
        return 0;
    }
    // Bounds as doubles: the lowest is exact, the highest is the first value
    // above the range.
    const double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
    const double highest = -lowest;
    value = static_cast<Integer>(integerValue(position, baseName, indexedMessage, lowest, highest));
    return 1;
}

int CBuilderStructure::SetInteger(const char* name, int& value) {
    if (!name) {
        value = 0;
        errorFlag = 1;
        return 0;
    }
    return readInteger(name, name, false, value);
}

int CBuilderStructure::SetInteger(const char* name, int index, int& value) {
    if (!name) {
        value = 0;
        errorFlag = 1;
        return 0;
    }
    return readInteger(indexedKey(name, index), name, true, value);
}

int CBuilderStructure::SetInteger(const char* name, int index, long long& value) {
    if (!name) {
        value = 0;
        errorFlag = 1;
        return 0;
    }
    return readInteger(indexedKey(name, index), name, true, value);
}

int CBuilderStructure::SetDouble(const char* name, double& value, double defaultValue) {
    const size_t position = name ? GoToString(name) : NOT_FOUND;
    // Assigned before any check, so both failure paths leave the default in place; number receives
    // the parsed result and is copied only on success.
    value = defaultValue;
    if (position == NOT_FOUND) {
        errorFlag = 1;
        return 0;
    }
    readValue(position);
    double number = 0;
    if (!Gb_readDecimal(actualString, number)) {
        errorFlag = 1;
        return 0;
    }
    value = number;
    return 1;
}

int CBuilderStructure::SetDouble(const char* name, int index, double& value) {
    if (!name) {
        value = 0;
        errorFlag = 1;
        return 0;
    }
    return SetDouble(indexedKey(name, index).c_str(), value, 0.0);
}

int CBuilderStructure::SetDouble(const char* name, int index, long double& value) {
    // Reads through a double, so the result has double precision despite the wider type.
    double number = 0;
    const int found = SetDouble(name, index, number);
    value = number;
    return found;
}

// A count of 3 gives four zeroed doubles, with the values in array[1] to array[3]. The array is
// allocated on every path, so the caller always gets one to delete[], even when the count is 0.
int CBuilderStructure::SetFloatList(const char* name, double*& array, double defaultValue, const char* countKey) {
    delete[] array;
    array = nullptr;
    int count = 0;
    const size_t position = countKey ? GoToString(countKey) : NOT_FOUND;
    if (position == NOT_FOUND) {
        errorFlag = 1;
    } else {
        // The wide upper bound lets a count such as 200000 through as a number, so that it is
        // reported below as too large instead of as out of range. A negative count is rejected
        // inside integerValue and arrives as 0.
        const long long n =
            integerValue(position, countKey, false, 0, 1e18);
        if (!linkFlag && n > MAX_LIST_COUNT) {
            terr_c("CBuilderStructure::SetFloatList: the count %s is too large\n", countKey);
            errorFlag = 1;
        } else if (!linkFlag) {
            count = static_cast<int>(n);
        }
    }
    array = new double[static_cast<size_t>(count) + 1]();
    if (!name) return count;
    // The default replaces missing elements only. An element whose key exists but has an empty
    // value stays 0, because SetFloat returns 1 for it.
    for (int i = 1; i <= count; ++i)
        if (!SetFloat(name, i, array[i])) array[i] = defaultValue;
    return count;
}

int CBuilderStructure::CheckString(const char* name) { return name && GoToString(name) != NOT_FOUND ? 1 : 0; }

int CBuilderStructure::CheckString(const char* name, int index) {
    return name && GoToString(indexedKey(name, index)) != NOT_FOUND ? 1 : 0;
}

int CBuilderStructure::CheckPath(const char* name) {
    if (!name) return 0;
    // Searches from the section start to the end of the text, beyond the selected section, and
    // accepts the header anywhere in a line.
    return text.find("[" + std::string(name) + "]", sectionStart) != std::string::npos ? 1 : 0;
}

// Searches the whole text, not just the current section, so sections can be selected in any order.
// Returns 0 even when the fallback to [Project] succeeds.
int CBuilderStructure::SetPathDevice(const char* name) {
    pathDevice = name;
    const auto select = [this](size_t header) {
        sectionStart = header;
        // Any '[' ends the section, also one inside a value or comment. With "[A]", "x = 1", "[B]"
        // and "y = 2" on four lines, selecting A gives start 0 and length 10, so y at position 14
        // is out of reach.
        const size_t next = text.find('[', header + 1);
        sectionLength = (next == std::string::npos ? text.size() : next) - header;
    };
    const size_t header = name ? text.find("[" + std::string(name) + "]") : std::string::npos;
    if (header != std::string::npos) {
        select(header);
        return 1;
    }
    errorFlag = 1;
    const size_t project = text.find("[Project]");
    if (project != std::string::npos) {
        select(project);
    } else {
        sectionStart = 0;
        sectionLength = textLength;
    }
    return 0;
}

// Counts a header only when '[' is the first character of its line and ']' follows on the same
// line. Names are appended to what the vector already holds, and a repeated header is listed
// again.
void CBuilderStructure::GatherPathDevices(std::vector<std::string>& names) const {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '[' || (i > 0 && text[i - 1] != '\n')) continue;
        size_t end = i + 1;
        while (end < text.size() && text[end] != ']' && text[end] != '\n') ++end;
        if (end >= text.size() || text[end] != ']') continue;
        std::string name = text.substr(i + 1, end - i - 1);
        if (name.find('.') == std::string::npos) names.push_back(std::move(name));
    }
}

// Unlike SetString, this overwrites out without deleting it, so the caller must release an earlier
// array first.
void CBuilderStructure::GetActualComment(char*& out) const { out = hasComment ? copyOf(actualComment) : nullptr; }

void CBuilderStructure::GetActualString(char*& out) const { out = hasString ? copyOf(actualString) : nullptr; }

// Stubs ----------------------------------------------------------------------------

void CBuilderStructure::SetTable(const char*, double**& table, int& rows, int& columns, char**& columnNames) {
    if (table)
        for (int i = 0; i < rows; ++i) delete[] table[i];
    delete[] table;
    table = nullptr;
    if (columnNames)
        for (int i = 0; i < columns; ++i) delete[] columnNames[i];
    delete[] columnNames;
    columnNames = nullptr;
    rows = columns = 0;
}

void CBuilderStructure::SetFloatList(const char*, double*& list, int& n) {
    delete[] list;
    list = nullptr;
    n = 0;
}

void CBuilderStructure::SetIntegerList(const char*, int*& list, int& n) {
    delete[] list;
    list = nullptr;
    n = 0;
}

// Unlike the numeric lists, this leaves the caller's pointer and count exactly as they were.
void CBuilderStructure::SetStringList(const char*, char**&, int&) {}

void CBuilderStructure::SetStringList(const char*, char**&, char*, char*) {}

void CBuilderStructure::SetTable(const char*, char***&, int&, int&, char**&) {}

}  // namespace Vedur
