// Text helpers shared by the registry, the model table and the solvers: the
// medium-name grammar LIBRARY.MEDIUM(OPTIONS), joined by separators for
// mixtures, and splitters of option texts.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <vector>

// Medium names ---------------------------------------------------------------

// Cuts one component "LIBRARY.MEDIUM(OPTIONS)" into its parts. Returns 1 for
// a valid component, 0 otherwise (then all three outputs are empty).
// Library and medium are upper case (library "VEDUR" when none is named; the
// first dot ends the library word, except a decimal point between "_<digits>"
// and a digit after a text that is no library word, as in "GLYSANTIN_45.5");
// the options are the text inside the last ")" and its matching "(", upper
// case except the stretch between the first two double quotes.
int Gb_parseCompleteMediumName(std::string_view name, std::string& medium, std::string& library,
                               std::string& options);
// Same; a null name is invalid.
int Gb_parseCompleteMediumName(const char* name, std::string& medium, std::string& library,
                               std::string& options);

// Cuts a medium name at every character of separators (parentheses do not
// protect them) and parses each piece as one component. Returns 1 and n
// components in the three parallel arrays, or 0 with n = 0 and empty arrays
// when the name is null or empty or any piece is invalid (empty pieces and a
// separator at the end included).
int Gb_parseCompleteMediumNameArray(std::string_view name, std::vector<std::string>& medium,
                                    std::vector<std::string>& library, std::vector<std::string>& options,
                                    int& n, const char* separators);
int Gb_parseCompleteMediumNameArray(const char* name, std::vector<std::string>& medium,
                                    std::vector<std::string>& library, std::vector<std::string>& options,
                                    int& n, const char* separators);

// Releases the three arrays of Gb_parseCompleteMediumNameArray.
void Gb_freeMediumArray(std::vector<std::string>& medium, std::vector<std::string>& library,
                        std::vector<std::string>& options);

// Splitters ------------------------------------------------------------------

// Pieces between separators, read like lines: consecutive separators give
// empty pieces, a separator at the end gives no empty last piece, an empty
// text gives no piece.
std::vector<std::string> split(const std::string& text, char separator);
// Same, appending to pieces.
void split(const std::string& text, char separator, std::vector<std::string>& pieces);

constexpr int SPLITSTR_NO_LIMIT = INT_MAX;

// Cuts the text at separators outside parentheses ("(" raises the nesting
// level, ")" lowers it, a separator counts only at level 0). After maxParts
// pieces the rest forms one last piece, so splitStr(item, '=', 1) gives key
// and value. An empty text gives one empty piece; a separator at the end
// gives an empty last piece.
std::vector<std::string> splitStr(const std::string& text, char separator, int maxParts = SPLITSTR_NO_LIMIT);

// Removes every blank (character 32) that is not between double quotes; each
// double quote toggles the quoted state.
void removeWhiteSpace(std::string& text);

// ASCII upper case of the whole text (independent of the process locale).
void UpcaseString(std::string* text);

// Upper-cases the characters with index from up to, not including, the
// smaller of to and the text's length; a negative to means the end of the
// text. A null text is left alone.
void Gb_toUpcase(char* text, int from, int to);
void Gb_toUpcase(std::string& text, int from, int to);

// Re-entrant tokenizer. With a text, starts on it; with null, continues from
// *state. Returns the next token (the separator behind it is overwritten by
// the terminator) or null when the remaining text is empty or *state is null.
// Leading separators are not skipped: they give empty tokens.
char* Gb_localStrTok(char* text, const char* separators, char** state);

namespace Vedur {

// One "KEY=VALUE" element of an option text.
struct KeyValueRecord {
    std::string key;
    std::string value;
};

}  // namespace Vedur

// Cuts the text at every separator character (an empty rest after the last
// separator gives no element, an empty element between two separators is
// kept) and each element at its first "=": the key is the text before it, the
// value the text after it up to a second "=" (the rest is dropped). Without
// "=" the whole element is the key and the value is empty.
std::vector<Vedur::KeyValueRecord> Gb_separateString(const std::string& text, const char* separators);
