/*
 * Reads option texts such as "KEY=VALUE,KEY" in three ways that differ in what they do with an
 * item they cannot use. ParseString knows a fixed set of keys and stops at the first item it
 * refuses. ParseString2 takes any key and sorts the items into maps by the form of their values.
 * vetOptions compares each item with vocabularies, which parseEntry decodes and judge applies,
 * reports what does not fit and returns the remaining items as a new text. Apart from tables that
 * stay constant, nothing is kept between calls.
 */
#include "framework/OptionParser.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>

#include "framework/StringUtils.h"

namespace {

// Output pointers may be null, so a caller passes only those it wants.
template <class T>
void put(T* target, const T& value) {
    if (target) *target = value;
}

// Where ParseString reports a refused item, and keeps its text.
struct Refusals {
    // May be null; the message then goes out without callback functions and instance name.
    const CallbackFunctions* callbacks;
    // May be null; otherwise it receives the formatted refusal.
    std::string* text;
};

// Reports one refused item of ParseString and gives its result.
int refuse(const Refusals& to, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The result is the constant -1, so a check can report and leave in one statement: return
// refuse(...).
int refuse(const Refusals& to, const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (to.text) {
        // vsnprintf uses up the list it is given. The kept text is therefore formatted from a
        // copy, and args is still unread when the message call below takes it.
        va_list copy;
        va_copy(copy, args);
        // Only the kept text is cut, at 511 characters; the message call gets the format and the
        // arguments themselves.
        char buffer[512];
        std::vsnprintf(buffer, sizeof buffer, format, copy);
        va_end(copy);
        *to.text = buffer;
    }
    const CallbackFunctions* callbacks = to.callbacks;
    if (callbacks)
        vterrInstanceClassID_c(callbacks->messageFunction, callbacks->errorFunction, callbacks->errorLevelFunction, 1,
                               callbacks->instanceName, "ParseString", -2, format, args);
    else
        vterrInstanceClassID_c(nullptr, nullptr, nullptr, 1, nullptr, "ParseString", -2, format, args);
    va_end(args);
    return -1;
}

// One "[low:high:steps" value of P or H (the first character is skipped, a
// closing bracket behind the step count is ignored), with the texts of the
// three numbers for the messages.
struct Range {
    // Defaults only: readRange fills all fields or returns false, and after false the contents
    // must not be used, since low and high may already be written.
    double low = 0, high = 0;
    int steps = 0;
    std::string lowText, highText, stepsText;
};

// For "[1E5:2E6:50]" the pieces are "1E5", "2E6" and "50]". The step count is read as 50 because
// reading ends at the bracket, and stepsText becomes "50". Pieces behind the third are not looked
// at.
bool readRange(const std::string& value, Range& range) {
    // substr(1) on an empty string would throw, so an item without a value has to leave here.
    if (value.empty()) return false;
    const std::vector<std::string> pieces = splitStr(value.substr(1), ':', 999);
    if (pieces.size() < 3) return false;
    // The returned length is 0 when a piece has no number; otherwise it tells how much of the
    // piece belongs to the number.
    const size_t lowLength = Gb_readDecimal(pieces[0], range.low);
    const size_t highLength = Gb_readDecimal(pieces[1], range.high);
    // The step count as a decimal number ("1E2" is 100), whole and within
    // an int.
    double steps = 0;
    const size_t stepsLength = Gb_readDecimal(pieces[2], steps);
    if (!lowLength || !highLength || !stepsLength) return false;
    // The test states what is accepted and negates it, so a NaN fails too. The limit of 2e9 lies
    // below the largest 32-bit int, which keeps the cast below defined.
    if (!(steps == std::floor(steps) && std::fabs(steps) <= 2e9)) return false;
    range.steps = static_cast<int>(steps);
    // The numbers are kept as the user wrote them, so a message quotes "1E5" and not a reformatted
    // value.
    range.lowText = pieces[0].substr(0, lowLength);
    range.highText = pieces[1].substr(0, highLength);
    range.stepsText = pieces[2].substr(0, stepsLength);
    return true;
}

// Range checks of a P (pressure) or H item in their order; returns the
// refusal or 1.
int checkRange(const Range& r, bool pressure, const Refusals& to) {
    // Both ends of the interval are accepted: 0 to 1e10 for a pressure, -1e7 to 1e7 for an
    // enthalpy. The first failing check decides the message, so with several bad numbers the order
    // of the checks below is visible to the user.
    const double lowest = pressure ? 0 : -1e7;
    const double highest = pressure ? 1e10 : 1e7;
    if (r.low < lowest)
        return refuse(to, pressure ? "low pressure = %s < 0\n" : "low enthalpy = %s < -1e7\n",
                      r.lowText.c_str());
    if (r.high < lowest)
        return refuse(to, pressure ? "high pressure = %s < 0\n" : "high enthalpy = %s < -1e7\n",
                      r.highText.c_str());
    // Together with the last check this admits 5 to 10000 steps, both included.
    if (r.steps < 5) return refuse(to, "number of steps = %s < 5\n", r.stepsText.c_str());
    if (r.low > highest)
        return refuse(to, pressure ? "low pressure = %s > 1e10\n" : "low enthalpy = %s > 1e7\n",
                      r.lowText.c_str());
    if (r.high > highest)
        return refuse(to, pressure ? "high pressure = %s > 1e10\n" : "high enthalpy = %s > 1e7\n",
                      r.highText.c_str());
    if (r.steps > 10000) return refuse(to, "number of steps = %s > 10000\n", r.stepsText.c_str());
    return 1;
}

}  // namespace

// Every item must contain "=", because Gb_isGeneralOptionKey measures the key by the position of
// that sign without testing for its absence. The number of rows has to agree with
// kRecordOptionWordCount, or the loops over the table would meet rows without an item.
const RecordOptionWord recordOptionWords[kRecordOptionWordCount] = {
    {"COMPUTETRANSPORTPROPERTIES=FALSE", RecordSwitch::computeTransport, false, RecordsSet::both},
    {"INTERPOLATETRANSPORTPROPERTIES=TRUE", RecordSwitch::interpolateTransport, true, RecordsSet::both},
    {"INTERPOLATETRANSPORTPROPERTIES=FALSE", RecordSwitch::interpolateTransport, false, RecordsSet::registryRecord},
    {"COMPUTESURFACETENSION=FALSE", RecordSwitch::computeSurfaceTension, false, RecordsSet::both},
    {"SMOOTHDENSITY=TRUE", RecordSwitch::smoothDensity, true, RecordsSet::both},
    {"DEACTIVATETWOPHASEREGION=TRUE", RecordSwitch::deactivateTwoPhase, true, RecordsSet::both},
};

// Takes the key alone, without "=" and value. The two words tested first have no row in
// recordOptionWords, so they are named here.
bool Gb_isGeneralOptionKey(const std::string& key) {
    if (key == "VERBOSELEVEL" || key == "SPEEDOFSOUNDMODEL") return true;
    for (const RecordOptionWord& w : recordOptionWords) {
        const char* equals = std::strchr(w.item, '=');
        // Equal length is required as well as equal characters: "SMOOTHDENSITY" has the 13
        // characters that stand before "=" in its row, while "SMOOTH" would match only as a
        // beginning and is rejected.
        if (key.size() == static_cast<size_t>(equals - w.item) && key.compare(0, key.size(), w.item, key.size()) == 0)
            return true;
    }
    return false;
}

// Reads what stands directly behind the key text, so a key followed by "=" must be passed with
// that sign. In "A=1,B=2.5,C=3" the key "B=" is found at 4, the value starts at 6 and the comma at
// 9 ends it, giving 2.5. A null or absent key gives false.
bool Gb_numberBehindKey(const std::string& options, const char* key, double& value) {
    const size_t at = key ? options.find(key) : std::string::npos;
    if (at == std::string::npos) return false;
    const size_t start = at + std::strlen(key);
    const size_t end = options.find(',', start);
    // Read into a local first, so that the caller's value changes only on success.
    double read = 0.0;
    if (Gb_readDecimal(options.substr(start, end == std::string::npos ? std::string::npos : end - start), read) == 0)
        return false;  // no number there: the caller keeps its value
    value = read;
    return true;
}

// Works through the items from left to right and stores each result at once. After a refusal (-1)
// the outputs of earlier items are therefore already set. Outputs without an item keep the
// caller's value, except sph and exportCode, which start at 0. A later item with the same key
// overwrites an earlier one.
int ParseString(std::string options, double* pLow, double* pHigh, int* nP, double* hLow, double* hHigh, int* nH,
                std::string* fileName, std::string* mediumName, int* nStepSat, int* sph, int* exportCode,
                const CallbackFunctions* callbacks, std::string* refusal) {
    const Refusals refused{callbacks, refusal};
    removeWhiteSpace(options);
    const std::vector<std::string> items = splitStr(options, ',', 999);
    put(sph, 0);
    put(exportCode, 0);

    for (const std::string& item : items) {
        const std::vector<std::string> keyValue = splitStr(item, '=', 1);
        const std::string& key = keyValue[0];
        // "KEY" and "KEY=" count alike as having no value.
        const bool hasValue = keyValue.size() > 1 && !keyValue[1].empty();
        const std::string value = hasValue ? keyValue[1] : std::string();

        if (key == "P" || key == "H") {
            Range range;
            if (!readRange(value, range)) return refuse(refused, "could not parse %s\n", item.c_str());
            const bool pressure = key == "P";
            // Stored before the range check: when checkRange refuses the item, the caller's
            // variables already hold the refused numbers.
            put(pressure ? pLow : hLow, range.low);
            put(pressure ? pHigh : hHigh, range.high);
            put(pressure ? nP : nH, range.steps);
            const int result = checkRange(range, pressure, refused);
            if (result != 1) return result;
        } else if (key == "NSTEPSAT") {
            // Read like the step count of a range: "1E2" gives 100, and a fraction or a size
            // beyond 2e9 is refused as not parsable. The lower limit of 5 is tested only after the
            // number is stored.
            double count = 0;
            const size_t length = Gb_readDecimal(value, count);
            if (!length || !(count == std::floor(count) && std::fabs(count) <= 2e9))
                return refuse(refused, "could not parse %s\n", item.c_str());
            const int steps = static_cast<int>(count);
            put(nStepSat, steps);
            if (steps < 5) return refuse(refused, "nStepSat = %s < 5\n", value.substr(0, length).c_str());
        } else if (key == "FILENAME") {
            if (!hasValue) return refuse(refused, "could not parse %s\n", item.c_str());
            // A name that begins with a quote loses its first and last character; a lone quote
            // gives an empty name.
            if (value[0] == '"')
                put(fileName, value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string());
            else
                put(fileName, value);
        } else if (key == "MEDIUMNAME") {
            if (!hasValue) return refuse(refused, "could not parse %s\n", item.c_str());
            put(mediumName, value);
        } else if (key == "SPH") {
            // Only the presence of the word counts here and for EXPORT_CODE; a value behind it is
            // not looked at.
            put(sph, 1);
        } else if (key == "ID") {
            // accepted, no effect
        } else if (key == "EXPORT_CODE") {
            put(exportCode, 1);
        } else if (Gb_isGeneralOptionKey(key)) {
            // read by the registry and the object creation
        } else {
            // An unknown key ends the parse, whereas vetOptions reports it and goes on.
            return refuse(refused, "could not parse %s\n", item.c_str());
        }
    }
    return 1;
}

// Each item lands in one of the three maps. "A=[1:2:X],B=3,C,D=ABC" gives the vector A = {1, 2,
// 0}, the number B = 3 and the texts C (empty) and D = "ABC". The maps are not cleared, so entries
// from before the call remain unless the same key is written again in the same map. Nothing is
// refused and the result is 1 in every case.
int ParseString2(std::string options, std::map<std::string, double>& numbers,
                 std::map<std::string, std::vector<double>>& vectors, std::map<std::string, std::string>& texts) {
    removeWhiteSpace(options);
    for (const std::string& item : splitStr(options, ',', 999)) {
        const std::vector<std::string> keyValue = splitStr(item, '=', 1);
        const std::string& key = keyValue[0];
        if (keyValue.size() < 2) {
            // A word without "=" is kept as an empty text, so its presence can still be found in
            // the map.
            texts[key] = std::string();
            continue;
        }
        const std::string& value = keyValue[1];
        double number = 0;
        if (!value.empty() && value[0] == '[') {
            // Takes off the brackets; a value of only "[" has nothing inside.
            const std::string inner = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
            std::vector<double> list;
            for (const std::string& piece : splitStr(inner, ':', 999)) {
                double element = 0;  // a piece that is no number reads as 0
                Gb_readDecimal(piece, element);
                list.push_back(element);
            }
            vectors[key] = std::move(list);
        } else if (Gb_readDecimal(value, number)) {
            // A text that merely begins with a number counts as that number, because only a read
            // length of 0 sends the value on to the texts.
            numbers[key] = number;
        } else {
            texts[key] = value;
        }
    }
    return 1;
}

// The entries use the notation that parseEntry decodes. The table is built on the first call and
// lives until the program ends, so its address can be handed to vetOptions. Its seven words are
// the ones Gb_isGeneralOptionKey accepts; a word added only here would still be refused by
// ParseString.
const OptionVocabulary& generalVleOptions() {
    static const OptionVocabulary words = {
        "COMPUTETRANSPORTPROPERTIES=TRUE|FALSE", "INTERPOLATETRANSPORTPROPERTIES=TRUE|FALSE",
        "COMPUTESURFACETENSION=TRUE|FALSE",      "SMOOTHDENSITY=TRUE|FALSE",
        "DEACTIVATETWOPHASEREGION=TRUE|FALSE",   "VERBOSELEVEL=%0..15",
        "SPEEDOFSOUNDMODEL=WOOD|HENRY|RAUCHANDWOOD|TANGREN",
    };
    return words;
}

namespace {

// The items of an option text: separated by commas outside parentheses and
// double quotes.
std::vector<std::string> optionItems(const std::string& text) {
    // A=(1,2),B="X,Y",C gives three items, since the inner commas are protected. Empty items are
    // kept ("A,,B" gives three, the second empty) and an empty text gives one empty item, so the
    // caller has to skip them. An unclosed parenthesis or quote makes the rest of the text one
    // item.
    std::vector<std::string> items;
    std::string item;
    int depth = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (!quoted && c == '(') ++depth;
        // A stray ")" is not counted. Otherwise the depth would fall below 0 and the commas behind
        // it would no longer separate items.
        if (!quoted && c == ')' && depth > 0) --depth;
        if (c == ',' && !quoted && depth == 0) {
            items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    // The last item has no comma behind it to push it.
    items.push_back(item);
    return items;
}

// A value in double quotes (the whole value): its text without them.
bool unquoted(const std::string& value, std::string& inner) {
    // The length test matters for a single quote character, which is front and back at once.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return false;
    inner = value.substr(1, value.size() - 2);
    // A further quote inside means that the outer two are not one pair around the whole value.
    // inner is already changed then, so callers may use it only after true.
    return inner.find('"') == std::string::npos;
}

// Changes only the ASCII letters a to z, whatever the locale.
std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// One word of a vocabulary, read from its entry.
struct WordEntry {
    enum Kind { Flag, Text, Number, Integer, Choice } kind = Flag;
    std::string word;
    // Without a range the bounds are infinite; judge narrows them before it converts them to int.
    double low = -HUGE_VAL, high = HUGE_VAL;  // Number, Integer
    // When false, the bounds are left out of the message.
    bool ranged = false;
    std::vector<std::string> choices;
};

// The notation is "W" for a flag, "W=" for any text, "W=#" for a decimal number, "W=%" for an
// integer and "W=A|B" for a choice; a number may carry a range "low..high". "VERBOSELEVEL=%0..15"
// gives an integer with low 0 and high 15.
WordEntry parseEntry(const std::string& entry) {
    WordEntry e;
    const size_t equals = entry.find('=');
    // Without "=" the position is npos, and substr then takes the whole entry as the word.
    e.word = entry.substr(0, equals);
    if (equals == std::string::npos) return e;
    const std::string values = entry.substr(equals + 1);
    if (values.empty()) {
        e.kind = WordEntry::Text;
    } else if (values[0] == '#' || values[0] == '%') {
        e.kind = values[0] == '#' ? WordEntry::Number : WordEntry::Integer;
        const size_t dots = values.find("..");
        if (dots != std::string::npos) {
            // The lower bound is cut off before the two dots, so that neither of them can be read
            // as its decimal point.
            Gb_readDecimal(values.substr(1, dots - 1), e.low);
            Gb_readDecimal(values.substr(dots + 2), e.high);
            e.ranged = true;
        }
    } else {
        e.kind = WordEntry::Choice;
        e.choices = split(values, '|');
    }
    return e;
}

// What a number word takes, for the messages.
std::string numberRequirement(const WordEntry& e) {
    // For the range 0..15 of an integer this gives "an integer from 0 to 15".
    const char* what = e.kind == WordEntry::Integer ? "an integer" : "a decimal number";
    if (!e.ranged) return what;
    char text[128];
    std::snprintf(text, sizeof text, "%s from %.10g to %.10g", what, e.low, e.high);
    return text;
}

// The verdict on one item.
struct Verdict {
    // Unknown is the default on purpose: vetOptions uses an untouched Verdict for a word that no
    // vocabulary lists.
    enum Kind { Taken, Unknown, Refused } kind = Unknown;
    std::string item;      // the item as the medium gets it (Taken)
    std::string accepted;  // what the word takes (Refused)
};

// How the entries of one word take a value (given: whether the item has
// "="); the value is unquoted where the word takes a number or one of
// several values, and where a text has no blank or comma.
Verdict judge(const std::vector<WordEntry>& entries, const std::string& key, bool given, const std::string& raw) {
    // The first entry that takes the value decides; a refusal only moves on to the next entry, so
    // one word can be listed both as a flag and with values. With the entries "X" and
    // "X=TRUE|FALSE", the item X is taken by the flag, and X=ABC is refused with "one of
    // TRUE|FALSE". If several entries with values refuse, the last one supplies the text.
    Verdict v;
    std::string inner;
    const bool quoted = unquoted(raw, inner);
    const std::string value = quoted ? inner : raw;
    std::string flagRefusal;
    for (const WordEntry& e : entries) {
        switch (e.kind) {
        case WordEntry::Flag:
            if (!given) return {Verdict::Taken, key, ""};
            // Kept apart from v so that the refusal of an entry with values wins over "no value",
            // whichever of them comes first.
            flagRefusal = "no value";
            continue;
        case WordEntry::Text: {
            if (!given) {
                v = {Verdict::Refused, "", "a value"};
                continue;
            }
            // The quotes stay where the value has a blank or comma, since a bare comma would split
            // the item when the vetted text is taken apart again. An empty quoted value keeps them
            // too. NAME="AB" becomes NAME=AB, while NAME="A,B" is passed on unchanged.
            const bool plain = quoted && value.find_first_of(" ,") == std::string::npos && !value.empty();
            return {Verdict::Taken, key + "=" + (plain ? value : raw), ""};
        }
        case WordEntry::Choice: {
            // Only a quoted value is raised to upper case: X="true" is taken as X=TRUE, while an
            // unquoted value must equal a choice exactly as it stands.
            const std::string choice = quoted ? upperCase(value) : value;
            for (const std::string& c : e.choices)
                if (given && c == choice) return {Verdict::Taken, key + "=" + choice, ""};
            std::string list;
            for (const std::string& c : e.choices) list += (list.empty() ? "" : "|") + c;
            v = {Verdict::Refused, "", "one of " + list};
            continue;
        }
        case WordEntry::Number:
        case WordEntry::Integer: {
            // The whole value is the number ("0X5", "5X" are none).
            double number = 0;
            bool read = false;
            if (given) {
                // Converting an infinite bound to int would be undefined, so the bounds are
                // limited to -2e9 and 2e9 first. An integer word without a range is held to these
                // limits as well.
                if (e.kind == WordEntry::Integer) {
                    int n = 0;
                    read = Gb_readOptionInteger(value, static_cast<int>(std::max(e.low, -2e9)),
                                                static_cast<int>(std::min(e.high, 2e9)), n) > 0;
                    number = n;
                } else {
                    read = Gb_readOptionNumber(value, number);
                }
            }
            // Stated as "not inside" so that a NaN is refused for a word with a range.
            if (!read || (e.ranged && !(number >= e.low && number <= e.high))) {
                v = {Verdict::Refused, "", numberRequirement(e)};
                continue;
            }
            return {Verdict::Taken, key + "=" + value, ""};
        }
        }
    }
    // This order gives the refusal of an entry with values precedence over that of a flag. With no
    // entries at all, v is still Unknown.
    if (v.kind == Verdict::Refused) return v;
    if (!flagRefusal.empty()) return {Verdict::Refused, "", flagRefusal};
    return v;
}

}  // namespace

// Returns the accepted items in their given order, joined by commas, and sends one message for
// each problem. reported, when given, receives the number of these messages. Null vocabulary
// pointers are skipped. mixture and pure affect only the wording for an unknown word, not whether
// it is kept.
std::string vetOptions(const CallbackFunctions* callbacks, const char* functionName, const std::string& mediumName,
                       const std::string& options, std::initializer_list<const OptionVocabulary*> vocabularies,
                       int* reported, bool keepUnknown, const char* mixture,
                       std::initializer_list<const OptionVocabulary*> pure) {
    // Tells whether a word that is unknown here appears in one of the pure vocabularies; asked
    // only when a mixture is named.
    auto knownAlone = [&](const std::string& key) {
        for (const OptionVocabulary* words : pure)
            if (words)
                for (const std::string& entry : *words)
                    if (parseEntry(entry).word == key) return true;
        return false;
    };
    int count = 0;
    std::string text = options;
    removeWhiteSpace(text);
    std::string vetted;
    auto keep = [&](const std::string& item) { vetted += (vetted.empty() ? "" : ",") + item; };
    const char* instance = callbacks ? callbacks->instanceName : nullptr;
    const std::vector<std::string> items = optionItems(text);
    // A word given more than once: which value was meant is not known, so
    // none is taken (one message, at its first item).
    auto keyOf = [](const std::string& item) { return item.substr(0, item.find('=')); };
    // Filled before the main loop, so that the first item of a word already shows whether the word
    // comes again later. Items are grouped by key, so "A=1" and "A=2" belong together, and so do
    // two identical items.
    std::map<std::string, std::vector<std::string>> givenItems;
    for (const std::string& item : items)
        if (!item.empty()) givenItems[keyOf(item)].push_back(item);
    for (const std::string& item : items) {
        if (item.empty()) continue;
        const size_t equals = item.find('=');
        const std::string key = item.substr(0, equals);
        const std::vector<std::string>& same = givenItems[key];
        // An item such as "=5" has an empty key and is not treated as a repeated word; each one is
        // judged separately.
        if (same.size() > 1 && !key.empty()) {
            // Compares addresses, not texts, so item must be a reference into items. In
            // "A=1,B,A=2,A=1" the search finds the first element; the third and fourth are
            // skipped, although the fourth has the same text as the first.
            if (&item != &*std::find(items.begin(), items.end(), same.front())) continue;
            ++count;
            std::string list;
            for (const std::string& each : same) list += (list.empty() ? "\"" : ", \"") + each + "\"";
            // What is said about VERBOSELEVEL= is not hidden by a level it
            // might have set.
            std::optional<Vedur::ProcessMaskScope> processMask;
            // An optional, because the scope is needed for this one word only but must still be
            // alive during the message call that follows.
            if (key == "VERBOSELEVEL") processMask.emplace();
            terrInstanceClassID_c(callbacks, 1, instance, functionName, -2,
                                  "The option word %s of %s is given %zu times (%s); it is ignored and the default "
                                  "is used.\n",
                                  key.c_str(), mediumName.c_str(), same.size(), list.c_str());
            continue;
        }
        const bool given = equals != std::string::npos;
        const std::string value = given ? item.substr(equals + 1) : std::string();
        // The entries of all vocabularies are collected before judging, so a value is accepted if
        // any list that has the word takes it.
        std::vector<WordEntry> entries;
        for (const OptionVocabulary* words : vocabularies) {
            if (!words) continue;
            for (const std::string& entry : *words) {
                WordEntry e = parseEntry(entry);
                if (e.word == key) entries.push_back(std::move(e));
            }
        }
        const Verdict verdict = entries.empty() ? Verdict{} : judge(entries, key, given, value);
        if (verdict.kind == Verdict::Taken) {
            keep(verdict.item);
            continue;
        }
        // Counts an unknown item even when keepUnknown leaves it in the result.
        ++count;
        if (verdict.kind == Verdict::Unknown) {
            if (keepUnknown) keep(item);
            if (mixture && knownAlone(key))
                terrInstanceClassID_c(callbacks, 1, instance, functionName, -2,
                                      "The option \"%s\" of %s is not supported on a component of the mixture %s "
                                      "(%s takes it alone); it is ignored.\n",
                                      item.c_str(), mediumName.c_str(), mixture, mediumName.c_str());
            else
                terrInstanceClassID_c(callbacks, 1, instance, functionName, -2,
                                      "The option \"%s\" of %s is not known; it is ignored.\n", item.c_str(),
                                      mediumName.c_str());
        } else {
            // A known word with a wrong value is dropped whatever keepUnknown says.
            terrInstanceClassID_c(callbacks, 1, instance, functionName, -2,
                                  "The option \"%s\" of %s takes %s; it is ignored and the default is used.\n",
                                  item.c_str(), mediumName.c_str(), verdict.accepted.c_str());
        }
    }
    if (reported) *reported = count;
    return vetted;
}

// Runs vetOptions for its messages and count and discards the vetted text. The count therefore
// also includes known words with refused values and words given more than once.
int reportUnknownOptions(const CallbackFunctions* callbacks, const char* functionName, const std::string& mediumName,
                         const std::string& options, std::initializer_list<const OptionVocabulary*> vocabularies) {
    int reported = 0;
    vetOptions(callbacks, functionName, mediumName, options, vocabularies, &reported);
    return reported;
}
