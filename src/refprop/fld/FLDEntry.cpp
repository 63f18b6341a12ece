/*
 * Moves values between the lines of a fluid file and lists of entry records, and writes those
 * lists as JSON members. readCoefficients walks lines and entries side by side: texts are copied
 * into the entry's own buffer, while numbers go into the caller's store and the entry is pointed
 * at the slot used. Table_Read takes over for tables and moves the same line iterator.
 * outputContentInJSONFormat later reads through the same pointers, so the store and text buffers
 * must outlive the entries and stay where they are. countEntry and linkedEntry also point at
 * entries, so a vector that holds them must not reallocate once they are set.
 */
#include "refprop/fld/FLDEntry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "framework/VLEFluidInfoStruct.h"

namespace Vedur {

namespace {

// The target is dereferenced by the callers without another test, so each of them checks it for
// null first.
const double* numberOf(const FLDEntryPointer& e) { return static_cast<const double*>(e.target); }

// The text of a text entry, read no further than its capacity.
std::string textOf(const FLDEntryPointer& e) {
    if (!e.target || e.textCapacity == 0) return std::string();
    const char* text = static_cast<const char*>(e.target);
    return std::string(text, strnlen(text, e.textCapacity));
}

// Backslash -> backslash and n; runs of blanks -> one blank; no leading blanks.
std::string cleaned(const std::string& text) {
    // A blank is dropped when the output is empty or already ends in one, so "  a  b" becomes "a
    // b". Only the blank itself is treated this way; tabs and line ends pass through. The JSON
    // writer escapes the added backslash again, so a reader of the document gets the two
    // characters, not a line end.
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\n";
        } else if (c == ' ' && (out.empty() || out.back() == ' ')) {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

void writeInteger(FLDWriter& writer, double value) {
    const double t = std::trunc(value);
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined. 2.9 gives 2, -2.9 gives -2, and 3e9 or NaN gives -1.
    writer.Int(std::isfinite(t) && t >= INT_MIN && t <= INT_MAX ? static_cast<int>(t) : -1);
}

// JSON has no form for NaN or infinity, and rapidjson by default refuses them, which would leave a
// key without a value.
void writeDouble(FLDWriter& writer, double value) { writer.Double(std::isfinite(value) ? value : -1.0); }

bool isNumberKind(FLDEntryType type) {
    return type == FLDEntryInteger || type == FLDEntryDouble || type == FLDEntryTrailingDouble ||
           type == FLDEntryTrailingInteger || type == FLDEntryConditionalDouble;
}

// Writes one member per column name of the first table, with the rows of all tables of the group
// joined in list order. The caller passes at least one table. Columns that only a later table has
// are not written.
void writeGroup(FLDWriter& writer, const std::vector<const FLDEntryPointer*>& tables) {
    const FLDEntryPointer& first = *tables.front();
    // arrayStart counts only on the group entry; the value set on another table of the group is
    // ignored. A table without a link is its own group.
    const FLDEntryPointer& group = first.linkedEntry ? *first.linkedEntry : first;
    const int start = group.arrayStart;
    long rows = 0;
    for (const FLDEntryPointer* t : tables)
        if (t->rowCount > 0) rows += t->rowCount;
    for (size_t j = 0; j < first.columnNames.size(); ++j) {
        const std::string& name = first.columnNames[j];
        // Without rows each column still becomes an empty array, even when arrayStart is negative,
        // so the member names stay present.
        if (rows == 0) {
            writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
            writer.StartArray();
            writer.EndArray();
            continue;
        }
        // The column's form: 0 integers, 1 doubles, -1 nothing.
        int form = 1;
        if (!first.columnTypes.empty())
            form = j < first.columnTypes.size() && (first.columnTypes[j] == CoefficientInteger ||
                                                    first.columnTypes[j] == CoefficientDouble)
                       ? first.columnTypes[j]
                       : -1;
        if (start >= 0) {
            writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
            writer.StartArray();
            // With arrayStart 3 the loop runs for z = 1 and 2, so two zeros precede the first
            // value, which then has index 2. With 0 or 1 it does not run.
            for (int z = 1; z < start; ++z) writer.Double(0.0);
        }
        for (const FLDEntryPointer* t : tables) {
            if (t->rowCount <= 0 || !t->target || j >= t->columnNames.size() || form < 0) continue;
            const size_t k = t->columnNames.size();
            for (int r = 0; r < t->rowCount; ++r) {
                // Blocks are row-major and use the table's own column count k. With k = 3, column
                // 1 of rows 0 and 1 is at slots 1 and 4.
                const double value = numberOf(*t)[static_cast<size_t>(r) * k + j];
                if (start < 0) {
                    // Here a key is written for every row, so member names stay distinct only if
                    // the group has a single row.
                    const std::string& own = t->columnNames[j];
                    writer.Key(own.c_str(), static_cast<rapidjson::SizeType>(own.size()));
                }
                if (form == CoefficientInteger)
                    writeInteger(writer, value);
                else
                    writeDouble(writer, value);
            }
        }
        if (start >= 0) writer.EndArray();
    }
}

}  // namespace

FLDEntryPointer::FLDEntryPointer(void* target_, FLDEntryType type_, const char* marker_, const char* jsonKey_,
                                 bool readFromFile_, size_t textCapacity_)
    : target(target_), type(type_), readFromFile(readFromFile_), textCapacity(textCapacity_) {
    copyInfoText(marker, marker_);
    copyInfoText(jsonKey, jsonKey_);
}

// Bytes from 0x80 on need two UTF-8 bytes, the first with the upper two bits and the second with
// the lower six: 0xE9 becomes 0xC3 0xA9. JSON text must be UTF-8, so texts pass through here
// before they reach the writer.
std::string iso_8859_1_to_utf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char b : text) {
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

// Works in two passes: the first collects the tables of each group, the second writes the members
// in list order. A group appears as a whole at the place of its first table, even if other entries
// stand between its tables.
int outputContentInJSONFormat(FLDWriter& writer, const std::vector<FLDEntryPointer>& entries, int leaveOut) {
    // Both limits guard the unsigned subtraction: a negative leaveOut counts as 0, and one larger
    // than the list leaves no entries instead of wrapping round.
    const size_t count = entries.size() - std::min(entries.size(), static_cast<size_t>(std::max(leaveOut, 0)));
    // Table groups, keyed by their group entry, in list order.
    std::map<const FLDEntryPointer*, std::vector<const FLDEntryPointer*>> groups;
    for (size_t i = 0; i < count; ++i) {
        const FLDEntryPointer& e = entries[i];
        if (e.type == FLDEntryTable && e.jsonKey[0]) groups[e.linkedEntry ? e.linkedEntry : &e].push_back(&e);
    }
    std::map<const FLDEntryPointer*, bool> written;
    for (size_t i = 0; i < count; ++i) {
        const FLDEntryPointer& e = entries[i];
        if (!e.jsonKey[0]) continue;
        if (e.type == FLDEntryTable) {
            const FLDEntryPointer* key = e.linkedEntry ? e.linkedEntry : &e;
            // The lookup adds the key with false when it is new, so the first table of a group
            // gets through and the later ones are skipped.
            if (written[key]) continue;
            written[key] = true;
            writeGroup(writer, groups[key]);
            continue;
        }
        if (e.type == FLDEntryString || e.type == FLDEntryCode) {
            const std::string text = iso_8859_1_to_utf8(cleaned(textOf(e)));
            writer.Key(e.jsonKey);
            writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
        } else if (e.type == FLDEntryInteger || e.type == FLDEntryTrailingInteger) {
            writer.Key(e.jsonKey);
            writeInteger(writer, e.target ? *numberOf(e) : -1.0);
        } else if (isNumberKind(e.type)) {
            writer.Key(e.jsonKey);
            writeDouble(writer, e.target ? *numberOf(e) : -1.0);
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Readers.

void FLDSplitLine(const std::string& line, std::string& comment, std::string& value) {
    const size_t bang = line.find('!');
    comment = bang == std::string::npos ? std::string() : line.substr(bang);
    std::string part = line.substr(0, bang);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.pop_back();
    value.clear();
    for (size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '\\' && i + 1 < part.size() && part[i + 1] == ' ') {
            value += '\n';
            ++i;
        } else {
            value += part[i];
        }
    }
}

std::vector<std::string> FLDTokens(const std::string& value) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && value[i] == ' ') ++i;
        const size_t start = i;
        while (i < value.size() && value[i] != ' ') ++i;
        if (i > start) tokens.push_back(value.substr(start, i - start));
    }
    return tokens;
}

// The token is a copy because its exponent letter is changed: "1.5d-3" is read as "1.5e-3",
// 0.0015. A leading number is enough, so "12abc" reads as 12. On failure value is left as it was,
// and the readers rely on this to keep a slot's content.
bool FLDReadNumber(std::string token, double& value) {
    const size_t d = token.find('d');
    if (d != std::string::npos) token[d] = 'e';
    const size_t D = token.find('D');
    if (D != std::string::npos) token[D] = 'e';
    double read = 0;
    if (std::sscanf(token.c_str(), "%lf", &read) != 1) return false;
    value = read;
    return true;
}

namespace {

bool blank(const std::string& value) { return value.find_first_not_of(" \t") == std::string::npos; }

// A conditional value is looked for only when its linked value is not 0.0;
// an unread linked value counts as 0.0.
bool linkedIsZero(const FLDEntryPointer& e) {
    return !e.linkedEntry || !e.linkedEntry->target || *static_cast<const double*>(e.linkedEntry->target) == 0.0;
}

// Tells which entries are given up once a line of numbers is used up. Trailing kinds can only be
// filled by further tokens of that line, so they keep their null target and are written as -1. A
// conditional value with a nonzero linked value is not passed over and waits for the next line.
bool passedOverAfterNumbers(const FLDEntryPointer& e) {
    return !e.readFromFile || e.type == FLDEntryTrailingDouble || e.type == FLDEntryTrailingInteger ||
           (e.type == FLDEntryConditionalDouble && linkedIsZero(e));
}

void copyText(FLDEntryPointer& e, const std::string& value) {
    if (!e.target || e.textCapacity == 0) return;
    // One byte is kept for the terminator, so a buffer of 8 takes at most 7 characters and longer
    // text is cut.
    const size_t n = std::min(value.size(), e.textCapacity - 1);
    std::memcpy(e.target, value.data(), n);
    static_cast<char*>(e.target)[n] = '\0';
}

}  // namespace

// Moves line past every line it uses, blank ones included, so the caller must not step on by
// itself afterwards.
int Table_Read(FLDEntryPointer& table, FLDLines::iterator& line, const FLDLines::iterator& end, double* store,
               size_t offset, size_t capacity) {
    int rows = table.rowCount;
    if (rows == -1) {
        double count = 0;
        // The count entry must have been read before the table; otherwise its target is null and
        // the table has no rows. The sign is dropped: -5 means five rows.
        if (table.countEntry && table.countEntry->target)
            count = std::fabs(*static_cast<const double*>(table.countEntry->target));
        rows = count < 1e6 ? static_cast<int>(count) : 1000000;  // too many for any store, NaN included
    }
    table.rowCount = rows;
    table.target = store + offset;
    if (rows <= 0) return 0;
    const size_t k = table.columnNames.size();
    // The offset is tested first so that the unsigned difference cannot wrap. With capacity 1000
    // and offset 990, three rows of four columns need 12 slots where 10 are left, and the result
    // is -1.
    if (offset > capacity || static_cast<size_t>(rows) * k > capacity - offset) {
        table.target = nullptr;
        return -1;
    }
    int r = 0;
    std::string comment, value;
    while (r < rows && line != end) {
        FLDSplitLine(*line, comment, value);
        ++line;
        if (blank(value)) continue;
        const std::vector<std::string> tokens = FLDTokens(value);
        // A short row or an unreadable token leaves its slot unchanged, and the following columns
        // keep their places.
        for (size_t c = 0; c < tokens.size() && c < k; ++c)
            FLDReadNumber(tokens[c], store[offset + k * static_cast<size_t>(r) + c]);
        ++r;
    }
    // The full block is counted even if the lines ended early, because rowCount still names all
    // rows and later values must not land among them.
    return static_cast<int>(static_cast<size_t>(rows) * k);
}

bool readCoefficients(std::vector<FLDEntryPointer>& entries, FLDLines::iterator& line, const FLDLines::iterator& end,
                      double* store, size_t& next, size_t capacity) {
    const size_t n = entries.size();
    size_t i = 0;
    std::string comment, value;
    while (line != end) {
        while (i < n && !entries[i].readFromFile) ++i;
        // Finished once no entry is left to read; the remaining lines stay unread, with line on
        // the first of them.
        if (i >= n) return true;
        FLDSplitLine(*line, comment, value);
        if (blank(value)) {
            ++line;
            continue;
        }
        // Marker matching: the first entry that may take this line.
        if (entries[i].marker[0] && comment.find(entries[i].marker) == std::string::npos) {
            // Looks ahead for an entry without a marker or with one found in the comment. The
            // entries stepped over are given up for good, since i never goes back, so marked
            // entries must be listed in the order of their lines.
            size_t j = i + 1;
            while (j < n && entries[j].marker[0] && comment.find(entries[j].marker) == std::string::npos) ++j;
            // No entry can take this line. That is a normal end, not a failure, and line stays on
            // it for the caller.
            if (j >= n) return true;
            i = j;
        }
        FLDEntryPointer& e = entries[i];
        if (e.type == FLDEntryString || e.type == FLDEntryCode) {
            copyText(e, value);
            ++i;
            ++line;
            continue;
        }
        if (e.type == FLDEntryTable) {
            const int used = Table_Read(e, line, end, store, next, capacity);
            if (used < 0) return false;
            next += static_cast<size_t>(used);
            ++i;
            continue;
        }
        // A line of numbers: one token per entry, from the current one on.
        const std::vector<std::string> tokens = FLDTokens(value);
        for (size_t t = 0; t < tokens.size() && i < n; ++t) {
            if (next >= capacity) return false;
            // An unreadable token still uses up a slot and an entry, so the tokens after it stay
            // matched with their entries.
            FLDReadNumber(tokens[t], store[next]);
            entries[i].target = store + next;
            ++next;
            ++i;
            while (t + 1 < tokens.size() && i < n && !entries[i].readFromFile) ++i;
        }
        ++line;
        while (i < n && passedOverAfterNumbers(entries[i])) ++i;
    }
    return true;
}

}  // namespace Vedur
