// Option grammars of the table-building solvers. Both take the options text
// of a medium name (upper case outside double quotes) as the registry hands
// it over.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "base/DecimalText.h"
#include "framework/Messages.h"

// The general option words of a VLE medium name, which every medium accepts
// beside its own: the record switches below (applied by the registry to the
// shared record and by the object creation to each object),
// SPEEDOFSOUNDMODEL=... and VERBOSELEVEL=<mask>.
enum class RecordSwitch { computeTransport, interpolateTransport, computeSurfaceTension, smoothDensity,
                          deactivateTwoPhase };
// Which records a word sets: the registry's shared record, each object's.
enum class RecordsSet { both, registryRecord, objects };
struct RecordOptionWord {
    const char* item;  // the whole option item, found anywhere in the options
    RecordSwitch target;
    bool value;
    RecordsSet records;
};
constexpr int kRecordOptionWordCount = 6;
extern const RecordOptionWord recordOptionWords[kRecordOptionWordCount];
// True when key (the text before '=') is one of the general option words.
bool Gb_isGeneralOptionKey(const std::string& key);

// Grammar of the linear and bicubic table solvers: comma-separated items
// P=[low:high:steps], H=[low:high:steps], NSTEPSAT=n, FILENAME=text or
// "text", MEDIUMNAME=text, SPH, ID=any, EXPORT_CODE, and the general option
// words (read elsewhere). Each item writes its outputs at once (null outputs
// are skipped); *sph and *exportCode start at 0. Returns 1 when every item
// was understood, -1 after reporting the first refused item (unknown key,
// missing or unreadable value, range check) through the callbacks under the
// function name "ParseString"; *refusal (when given) receives its text.
int ParseString(std::string options, double* pLow, double* pHigh, int* nP, double* hLow, double* hHigh, int* nH,
                std::string* fileName, std::string* mediumName, int* nStepSat, int* sph, int* exportCode,
                const CallbackFunctions* callbacks, std::string* refusal = nullptr);

// Grammar of the spline and oil solvers: comma-separated items KEY=[a:b:...]
// (vector map), KEY=value starting with a decimal number (number map; text
// after the number is ignored), KEY=other text or KEY= (text map) and KEY
// alone (text map, empty text). A repeated key overwrites the entry of the
// same map. Always returns 1.
int ParseString2(std::string options, std::map<std::string, double>& numbers,
                 std::map<std::string, std::vector<double>>& vectors, std::map<std::string, std::string>& texts);

// The number written behind the first occurrence of key anywhere in the
// option text, read up to the next "," (text after the number is ignored);
// false, value untouched, when key does not occur or no number follows it.
bool Gb_numberBehindKey(const std::string& options, const char* key, double& value);

// Option words a medium knows: entries "WORD" (alone), "WORD=" (any text),
// "WORD=#" (a decimal number), "WORD=#low..high" (a decimal number within
// [low, high]), "WORD=%low..high" (an integer within it) and "WORD=A|B|C"
// (one of the values). A word may have several entries (alone and with a
// value).
using OptionVocabulary = std::vector<std::string>;

// The option words every VLE medium knows (the switches of its records, the
// debug mask and the two-phase speed of sound).
const OptionVocabulary& generalVleOptions();

// The one check of option words of every medium kind: the items of an option
// text (separated by commas outside parentheses and double quotes) against
// the vocabularies. Each item that no vocabulary knows, whose value is not of
// the word's kind or lies outside its range, is reported once (level 1,
// naming the item, the medium and what the word takes) and left out (an
// unknown word is kept when keepUnknown is set, for a grammar that refuses it
// itself). A number value is the whole value ("0X5" and "5X" are no
// numbers). A word given more than once is left out with every value it was
// given (one report: which value was meant is not known).
// Returns the option text the medium is built with: the items taken, a value
// in double quotes unquoted where the word takes a number or one of several
// values (upper case), or a text without blank or comma. *reported (when
// given) receives the number of reports.
// mixture (when given): the mixture whose component mediumName is; a word
// the component would take alone (in pure) is then reported as not
// supported on a component of that mixture.
std::string vetOptions(const CallbackFunctions* callbacks, const char* functionName, const std::string& mediumName,
                       const std::string& options, std::initializer_list<const OptionVocabulary*> vocabularies,
                       int* reported = nullptr, bool keepUnknown = false, const char* mixture = nullptr,
                       std::initializer_list<const OptionVocabulary*> pure = {});
// The same, for readers that take the text as it is: the number of reports.
int reportUnknownOptions(const CallbackFunctions* callbacks, const char* functionName, const std::string& mediumName,
                         const std::string& options, std::initializer_list<const OptionVocabulary*> vocabularies);
