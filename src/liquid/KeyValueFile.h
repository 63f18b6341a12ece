// Reader of plain-text configuration files made of "name = value" lines.
//
// File syntax:
// - One name = value per line; blanks around the equals sign are free; a key
//   starts the text or follows a blank, a tab or a line end, and keys are
//   matched exactly (case-sensitive): rho does not match rho_T1, rho1 does
//   not match rho10.
// - ';' starts a comment to the end of the line; a key inside a comment is
//   not found. A comment on a value's line, with the comment lines directly
//   below it, belongs to that value.
// - In a value, "\;" stands for ';' and "\n" (backslash, letter n) for a
//   line end. Values are cut at 3999 characters, comments at 511.
// - Indexed keys are the base name followed by the decimal index (rho1, rho2).
// - Lines "[name]" start sections, selected with SetPathDevice.
// - Number values are formulas (see CParser); a value beginning with "Link:"
//   is not evaluated and reads as 0 with the link flag set.
//
// The text is read whole (files over 16 MiB are refused); everything stops at
// a zero byte, and "\r\n" line ends read as "\n". A missing key never stops
// reading: the accessor leaves its documented default and sets errorFlag.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "liquid/FormulaParser.h"

namespace Vedur {

class CBuilderStructure {
public:
    // Largest file that is read.
    static constexpr long MAX_FILE_SIZE = 16L * 1024 * 1024;
    // Longest value text and comment kept.
    static constexpr size_t MAX_VALUE_LENGTH = 3999;
    static constexpr size_t MAX_COMMENT_LENGTH = 511;
    // Largest count of SetFloatList.
    static constexpr int MAX_LIST_COUNT = 100000;

    // Reads the whole file; a file that cannot be opened gives an empty text.
    explicit CBuilderStructure(const char* path);
    // No text until Initialize.
    CBuilderStructure();
    ~CBuilderStructure();
    CBuilderStructure(const CBuilderStructure&) = delete;
    CBuilderStructure& operator=(const CBuilderStructure&) = delete;

    // Takes a copy of a text from memory (null: empty) and starts over.
    void Initialize(const char* text);

    // Value text of a key: a new array owned by the caller (delete[]; an old
    // out is deleted first). 0 when the key is missing (out untouched).
    int SetString(const char* name, char*& out);
    // Value text copied into buffer when shorter than capacity; else
    // reported and 0.
    int SetString(const char* name, char* const& buffer, int capacity);
    int SetString(const char* name, int index, char*& out);

    // Formula values. A missing key gives 0 and sets errorFlag; an empty
    // value gives 0 with a report and sets errorFlag; a formula that cannot
    // be evaluated gives 1e30 (integers: 0 and errorFlag). Integers are
    // rounded as floor(value + 0.5). Returns 1 when the key was found.
    int SetFloat(const char* name, double& value);
    int SetInteger(const char* name, int& value);
    int SetFloat(const char* name, int index, double& value);
    int SetInteger(const char* name, int index, int& value);
    int SetInteger(const char* name, int index, long long& value);

    // Plain decimal numbers, no formula. Missing or unreadable: default
    // (indexed forms: 0) and errorFlag.
    int SetDouble(const char* name, double& value, double defaultValue);
    int SetDouble(const char* name, int index, double& value);
    int SetDouble(const char* name, int index, long double& value);

    // Reads the element count from countKey, then name1 .. nameN into a new
    // array of count + 1 doubles (element 0 is 0), default for missing
    // elements. A missing or linked count key, a count below 0 or above
    // MAX_LIST_COUNT gives a one-element array. An old array is deleted.
    // Returns the number of elements.
    int SetFloatList(const char* name, double*& array, double defaultValue, const char* countKey);

    // 1 when the key exists in the current section (sets the link flag).
    int CheckString(const char* name);
    int CheckString(const char* name, int index);
    // 1 when the header [name] occurs at or after the section start.
    int CheckPath(const char* name);

    // Selects the section [name] up to the next '['. When it is missing:
    // errorFlag, the section [Project] (or the whole text) and 0.
    int SetPathDevice(const char* name);
    // Appends the name of every section header without a '.' in it.
    void GatherPathDevices(std::vector<std::string>& names) const;

    // The key of every "name = value" line of the text (comment lines,
    // section headers and lines without '=' left out), with its line number
    // from 1, in text order.
    struct KeyLine {
        std::string key;
        int line;
    };
    std::vector<KeyLine> KeyLines() const;

    void GetFlagLink(short& flag) const { flag = static_cast<short>(linkFlag); }
    // The formula parser's check flag: 1 when the last formula read was
    // evaluated, 0 after a failed one (or before any).
    int GetCheckFlag() const { return parser ? parser->GetCheckFlag() : 0; }
    // New copies (delete[]) of the comment and value text last read; null
    // when there is none.
    void GetActualComment(char*& out) const;
    void GetActualString(char*& out) const;

    int errorFlag = 0;

    // Text routines on positions in the text.
    size_t SkipComment(size_t position) const;  // past a ';' comment to the line end
    int IsComment(size_t lineStart, size_t position) const;  // a ';' in [lineStart, position)
    size_t SkipSpace(size_t position) const;                  // past blanks and tabs
    size_t SkipSpaceComment(size_t position) const;  // past blanks, line ends and comments
    // The rest of the line from position, without leading blanks.
    std::string SetLineComment(size_t position) const;

    // Stubs that read nothing: list outputs are freed and cleared, counts 0.
    void SetTable(const char* name, double**& table, int& rows, int& columns, char**& columnNames);
    void SetFloatList(const char* name, double*& list, int& n);
    void SetIntegerList(const char* name, int*& list, int& n);
    void SetStringList(const char* name, char**& list, int& n);
    void SetStringList(const char* name, char**& list, char* first, char* last);
    void SetTable(const char* name, char***& table, int& rows, int& columns, char**& columnNames);

private:
    static constexpr size_t NOT_FOUND = static_cast<size_t>(-1);

    void start(std::string content);
    // Position of the value of key in the current section, or NOT_FOUND.
    size_t GoToString(const std::string& key);
    // Reads the value text at position into actualString and its comment
    // into actualComment.
    void readValue(size_t position);
    void SetComment(size_t position);
    // Formula value of a found key; false when the value text was empty.
    bool evaluate(size_t position, double& value);
    // Formula value of a key (see SetFloat); baseName names it in reports.
    int readFloat(const std::string& key, const char* baseName, double& value);
    // Rounded formula value of a found key within [lowest, highest]; 0 and
    // errorFlag for an empty value (reported with the SetInteger text, or the
    // SetInter text of the indexed forms), a failed
    // formula or a value out of the range (reported).
    long long integerValue(size_t position, const char* baseName, bool indexedMessage, double lowest,
                           double highest);
    template <class Integer>
    int readInteger(const std::string& key, const char* baseName, bool indexedMessage, Integer& value);

    std::unique_ptr<CParser> parser;
    size_t sectionStart = 0;
    size_t textLength = 1;     // length of the text minus 1 (at least 1)
    size_t sectionLength = 1;  // keys start less than this after sectionStart
    const char* pathDevice = nullptr;
    std::string actualComment;
    bool hasComment = false;
    std::string actualString;
    bool hasString = false;
    int linkFlag = 0;
    std::string text;
};

}  // namespace Vedur
