// Converter of REFPROP fluid files (.FLD, .PPF) into the JSON fluid
// description: the entry records that describe every value taken from a
// fluid file and every member written, the writer of a list of entries, the
// readers that fill entries from the file's lines, and the general model
// header of a model object.
//
// Line anatomy, for both readers: the comment is the text from the first '!'
// on (used only to match markers); the value part is the text before it,
// without trailing blanks and tabs, with "\ " (backslash, blank) turned into
// a line end; tokens are the value part cut at runs of blanks, the first d
// and D of a token read as the exponent letter e. A trailing carriage return
// is removed when a line is read from a file.
#pragma once

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Vedur {

enum FLDEntryType : int32_t {
    FLDEntryString = 0,             // the whole value part of one line
    FLDEntryCode = 1,               // as FLDEntryString (short codes)
    FLDEntryInteger = 2,            // one number, may begin a line
    FLDEntryDouble = 3,             // one number, may begin a line
    FLDEntryTrailingDouble = 4,     // a further token of the line in hand, else passed over
    FLDEntryTrailingInteger = 5,    // as 4, written as an integer
    FLDEntryConditionalDouble = 6,  // one number, passed over when linkedEntry holds 0.0
    FLDEntryTable = 7,              // rowCount lines of numbers
};

// Form of a table column in the JSON text.
enum CoefficientType : int {
    CoefficientInteger = 0,  // truncated toward zero
    CoefficientDouble = 1,
};

struct FLDEntryPointer {
    static constexpr size_t MARKER_SIZE = 20;
    static constexpr size_t KEY_SIZE = 128;

    // Marker and key are cut at 19 and 127 characters (null: empty). A text
    // kind needs the capacity of its target buffer (bytes, terminator
    // included); a text target without capacity takes no text.
    FLDEntryPointer(void* target, FLDEntryType type, const char* marker, const char* jsonKey, bool readFromFile,
                    size_t textCapacity = 0);

    // Texts: a NUL-terminated buffer of textCapacity bytes. Numbers: one
    // double, pointed at the store slot that received the value. Tables: the
    // first double of the table's block (row-major). Null: no value.
    void* target;
    FLDEntryType type;
    char marker[MARKER_SIZE];  // the entry takes only a line whose comment holds it; empty: any line
    char jsonKey[KEY_SIZE];    // member name; empty: never written
    // Table rows; -1: taken from countEntry when the table is read (the count
    // read is stored back). 0 or below after reading: no values.
    int rowCount = -1;
    FLDEntryPointer* countEntry = nullptr;
    // Conditional doubles: the entry whose value 0.0 means "not in the file".
    // Tables: the group entry; tables with the same group are written as one
    // set of column arrays.
    FLDEntryPointer* linkedEntry = nullptr;
    // Group entry of a table group: 1 (or 0) the arrays begin with the first
    // value, n >= 2 n - 1 zeros come first, negative: each value is a member
    // of its own, named after its column.
    int arrayStart = 1;
    bool readFromFile;
    std::vector<std::string> columnNames;
    std::vector<CoefficientType> columnTypes;  // empty: every column as doubles
    size_t textCapacity;
};

using FLDWriter = rapidjson::PrettyWriter<rapidjson::GenericStringBuffer<rapidjson::UTF8<>>>;
using FLDLines = std::list<std::string>;

// Writes the entries (all but the last leaveOut) as members of the object open
// in the writer. Texts are cleaned (backslash -> "\n" as two characters,
// repeated blanks -> one, leading blanks removed) and converted to UTF-8;
// integers are truncated toward zero; a missing value is written as "", -1 or
// -1.0, and so is a number that is not finite. Returns 1.
int outputContentInJSONFormat(FLDWriter& writer, const std::vector<FLDEntryPointer>& entries, int leaveOut);

// Each byte taken as ISO 8859-1, written as UTF-8.
std::string iso_8859_1_to_utf8(const std::string& text);

// Comment (from the first '!') and value part of a line (see above).
void FLDSplitLine(const std::string& line, std::string& comment, std::string& value);
// The value part cut at runs of blanks.
std::vector<std::string> FLDTokens(const std::string& value);
// Reads a token as a number ("d"/"D" exponents accepted); false when it is none.
bool FLDReadNumber(std::string token, double& value);

// Fills the entries from the lines (see the readers' rules in the .cpp).
// Numbers go to store[next ...], at most up to capacity. Returns false when a
// value did not fit: reading stops there, line on the line in hand.
bool readCoefficients(std::vector<FLDEntryPointer>& entries, FLDLines::iterator& line, const FLDLines::iterator& end,
                      double* store, size_t& next, size_t capacity);
// Reads the table's rows into store[offset ...]; returns the slots used
// (rows x columns), or -1 when they do not fit below capacity (nothing read,
// target null). Rows missing at the end of the lines keep the store's content;
// tokens beyond the columns are ignored.
int Table_Read(FLDEntryPointer& table, FLDLines::iterator& line, const FLDLines::iterator& end, double* store,
               size_t offset, size_t capacity);

}  // namespace Vedur
