// Text of docs/functions.md: every exported function with its declaration
// and one line of meaning. The declarations of the generated headers come
// from the same table expansions that write those headers (VleHeaderText.h,
// LiquidHeaderText.h, GasHeaderText.h, MoistAirHeaderText.h), the others
// from the hand-written headers, the NTU family from its function table;
// the meanings from FunctionMeanings.h. Used by
// tools/generate_function_reference.cpp and by the test that checks the
// committed file is up to date and complete.
#pragma once

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FunctionMeanings.h"
#include "FunctionTasks.h"
#include "GasHeaderText.h"
#include "GeneratedSources.h"
#include "LiquidHeaderText.h"
#include "MoistAirHeaderText.h"
#include "VleHeaderText.h"
#include "zelmo/ntu.h"

namespace zelmo_tools {

struct Declaration {
    std::string name;
    std::string text;  // the declaration on one line, without the semicolon
    bool marked;       // declared with TIMEDELAY_EXPORT
};

// The function declarations of a C header text: comments, preprocessor lines
// and struct bodies are dropped, the rest is split at semicolons; a
// statement with a parameter list that is no typedef is a declaration.
inline std::vector<Declaration> parseDeclarations(const std::string& header) {
    std::string code;
    for (size_t i = 0; i < header.size();) {
        if (header.compare(i, 2, "/*") == 0) {
            const size_t end = header.find("*/", i + 2);
            i = end == std::string::npos ? header.size() : end + 2;
            code += ' ';
        } else if (header.compare(i, 2, "//") == 0) {
            i = header.find('\n', i);
            if (i == std::string::npos) i = header.size();
        } else if (header[i] == '#' && (i == 0 || header[i - 1] == '\n')) {
            // A preprocessor line and its continuations.
            while (i < header.size() && header[i] != '\n') {
                if (header[i] == '\\' && i + 1 < header.size() && header[i + 1] == '\n') ++i;
                ++i;
            }
        } else {
            code += header[i++];
        }
    }
    for (size_t at; (at = code.find("extern \"C\" {")) != std::string::npos;) code.erase(at, 12);
    std::vector<Declaration> out;
    std::string statement;
    int depth = 0;
    for (char c : code) {
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (depth > 0) --depth;
        } else if (depth == 0 && c == ';') {
            // One line, single blanks, no blank inside the parentheses' edges.
            std::string text;
            for (char d : statement) {
                const bool blank = d == ' ' || d == '\n' || d == '\t' || d == '\r';
                if (blank) {
                    if (!text.empty() && text.back() != ' ' && text.back() != '(') text += ' ';
                } else {
                    if (d == ')' && !text.empty() && text.back() == ' ') text.pop_back();
                    text += d;
                }
            }
            while (!text.empty() && text.back() == ' ') text.pop_back();
            const size_t open = text.find('(');
            if (open != std::string::npos && text.compare(0, 7, "typedef") != 0 &&
                text.compare(0, 6, "struct") != 0) {
                const bool marked = text.find("TIMEDELAY_EXPORT ") != std::string::npos;
                for (size_t at; (at = text.find("TIMEDELAY_EXPORT ")) != std::string::npos;) text.erase(at, 17);
                const size_t nameEnd = text.find('(');
                size_t nameBegin = nameEnd;
                while (nameBegin > 0 && (std::isalnum(static_cast<unsigned char>(text[nameBegin - 1])) ||
                                         text[nameBegin - 1] == '_'))
                    --nameBegin;
                out.push_back({text.substr(nameBegin, nameEnd - nameBegin), text, marked});
            }
            statement.clear();
        } else if (depth == 0) {
            statement += c;
        }
    }
    return out;
}

// The NTU object functions, expanded from their table in zelmo/ntu.h.
inline std::string ntuFamilyDeclarations() {
    std::string out;
    const char* const common =
        "(const double* gasXi, const double* vleXi, void* object, double kA, double kAFraction, double pGas, "
        "double hGas, double mGas, double pVLE, double hVLE, double mVLE, double* dhGas, double* dhVLE, "
        "double* kAFractionZone1, double* kAFractionZone2, int* zone";
#define VEDUR_GEN_NTU(name, zones)                                                                              \
    out.append("double Vedur_NTUObjectFunctions_" #name).append(common);                                       \
    out.append(zones ? ", double* dhGasZone1, double* dhGasZone2, double* dhGasZone3, double* dhVLEZone1, "     \
                       "double* dhVLEZone2, double* dhVLEZone3);\n"                                            \
                     : ");\n");
    VEDUR_NTU_OBJECT_FUNCTIONS(VEDUR_GEN_NTU)
#undef VEDUR_GEN_NTU
    return out;
}

// Meaning of an exported function's name, or an empty text when the tables
// hold none.
inline std::string meaningOf(const std::string& name) {
    for (const Meaning& m : kNameMeanings)
        if (name == m.key) return m.text;
    const Meaning* group = nullptr;
    for (const Meaning& g : kGroupMeanings)
        if (name.compare(0, std::strlen(g.key), g.key) == 0 && (!group || std::strlen(g.key) > std::strlen(group->key)))
            group = &g;
    if (!group) return "";
    const std::string rest = name.substr(std::strlen(group->key));
    auto find = [](const Meaning* table, size_t n, const std::string& key) -> const char* {
        for (size_t i = 0; i < n; ++i)
            if (key == table[i].key) return table[i].text;
        return nullptr;
    };
    const size_t nWords = sizeof kWordMeanings / sizeof kWordMeanings[0];
    const size_t nInputs = sizeof kInputMeanings / sizeof kInputMeanings[0];
    // The whole rest as a word, else the word up to an underscore and the
    // input suffix after it, trying the last underscore first.
    const char* word = find(kWordMeanings, nWords, rest);
    const char* inputs = word ? "" : nullptr;
    for (size_t cut = rest.size(); !word && cut-- > 0;) {
        if (rest[cut] != '_') continue;
        const char* w = find(kWordMeanings, nWords, rest.substr(0, cut));
        const char* i = find(kInputMeanings, nInputs, rest.substr(cut + 1));
        if (w && i) {
            word = w;
            inputs = i;
        }
    }
    if (!word) return "";
    std::string text = group->text;
    const size_t w = text.find("{w}");
    text.replace(w, 3, word);
    const size_t i = text.find("{i}");
    text.replace(i, 3, inputs);
    return text;
}

struct ReferenceSection {
    std::string file;   // header path shown in the document
    std::string title;  // first sentence of the header's leading comment
    std::vector<Declaration> declarations;
};

// First sentence of the leading comment of a header text.
inline std::string leadingSentence(const std::string& header) {
    const size_t begin = header.find("/*");
    if (begin == std::string::npos) return "";
    const size_t end = header.find("*/", begin);
    std::string text;
    for (size_t i = begin + 2; i < end; ++i) {
        const char c = header[i];
        if (c == '\n' || c == ' ') {
            if (!text.empty() && text.back() != ' ') text += ' ';
        } else {
            text += c;
        }
        if (c == '.' && (i + 1 >= end || header[i + 1] == ' ' || header[i + 1] == '\n')) break;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The sections in the order of include/libzelmo.h, then the delay buffer.
// includeDir: the public include folder; delayHeader: include/timedelay.h.
inline std::vector<ReferenceSection> referenceSections(const std::string& includeDir, const std::string& delayHeader) {
    const std::map<std::string, std::string> generated = {
        {"vle_functions.h", vleFunctionsHeader()},
        {"liquid.h", liquidHeader()},
        {"gas.h", gasHeader()},
        {"gas_moistair.h", moistAirHeader()},
    };
    std::vector<ReferenceSection> out;
    const std::string umbrella = fileText(includeDir + "/libzelmo.h");
    for (size_t at = 0; (at = umbrella.find("#include \"zelmo/", at)) != std::string::npos;) {
        const size_t begin = at + 16, end = umbrella.find('"', begin);
        const std::string file = umbrella.substr(begin, end - begin);
        at = end;
        auto g = generated.find(file);
        const std::string text = g != generated.end() ? g->second : fileText(includeDir + "/zelmo/" + file);
        if (text == "\x01missing") fail("cannot read " + includeDir + "/zelmo/" + file);
        ReferenceSection section{"include/zelmo/" + file, leadingSentence(text), parseDeclarations(text)};
        if (file == "ntu.h") {
            const auto family = parseDeclarations(ntuFamilyDeclarations());
            section.declarations.insert(section.declarations.end(), family.begin(), family.end());
        }
        out.push_back(std::move(section));
    }
    const std::string delay = fileText(delayHeader);
    if (delay == "\x01missing") fail("cannot read " + delayHeader);
    ReferenceSection section{"include/timedelay.h", leadingSentence(delay), {}};
    for (const Declaration& d : parseDeclarations(delay))
        if (d.marked) section.declarations.push_back(d);  // the rest is internal
    out.push_back(std::move(section));
    return out;
}

// The anchor of a "## " heading as the common Markdown renderers make it:
// lower case, letters, digits, '_' and '-' kept, blanks turned into '-'.
inline std::string headingAnchor(const std::string& heading) {
    std::string out;
    for (char c : heading) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (c == ' ')
            out += '-';
    }
    return out;
}

// The index by task (kFunctionTasks): one row per task with its functions,
// each linked to its header's section ("(n)" after a pattern: the number of
// functions it stands for). Names and patterns that match no function are
// added to *unmatched.
inline std::string taskIndex(const std::vector<ReferenceSection>& sections, std::vector<std::string>* unmatched) {
    std::string out =
        "## Index by task\n\n"
        "What to call for a task, and the guide that explains it; a name ending in `*` stands for every\n"
        "function that begins with it (their number in parentheses).\n\n"
        "| task | functions | guide |\n|---|---|---|\n";
    for (const FunctionTask& task : kFunctionTasks) {
        std::string cell;
        std::istringstream words(task.functions);
        std::string word;
        while (words >> word) {
            const bool pattern = word.back() == '*';
            const std::string stem = pattern ? word.substr(0, word.size() - 1) : word;
            size_t count = 0;
            std::string section;
            for (const ReferenceSection& s : sections)
                for (const Declaration& d : s.declarations)
                    if (pattern ? d.name.compare(0, stem.size(), stem) == 0 : d.name == stem) {
                        if (count++ == 0) section = s.file;
                    }
            if (count == 0) {
                if (unmatched) unmatched->push_back(word);
                continue;
            }
            if (!cell.empty()) cell += ", ";
            cell += "[`" + word + "`](#" + headingAnchor(section) + ")";
            if (pattern) cell += " (" + std::to_string(count) + ")";
        }
        out += std::string("| ") + task.task + " | " + cell + " | " + task.guide + " |\n";
    }
    return out;
}

// The whole document; the names without a meaning are added to *missing, the
// names and patterns of the index by task that match no function to
// *unmatched.
inline std::string functionReference(const std::vector<ReferenceSection>& sections, std::vector<std::string>* missing,
                                     std::vector<std::string>* unmatched = nullptr) {
    size_t count = 0;
    for (const ReferenceSection& s : sections) count += s.declarations.size();
    std::string out =
        "# Exported functions\n\n"
        "Every function that `libzelmo` and the delay buffer `timedelay` export, with its declaration\n"
        "and one line of meaning, grouped by header. Units are SI unless a line says otherwise;\n"
        "`xi` holds the first nc-1 mass fractions. Generated by `tools/generate_function_reference`\n"
        "(target `regenerate_function_reference`) from the tables that generate the public headers\n"
        "and from `tools/FunctionMeanings.h` (the index by task from `tools/FunctionTasks.h`); do not\n"
        "edit by hand.\n\n" +
        std::to_string(count) + " functions.\n\n" + taskIndex(sections, unmatched);
    for (const ReferenceSection& s : sections) {
        out += "\n## " + s.file + "\n\n";
        if (!s.title.empty()) out += s.title + "\n\n";
        for (const Declaration& d : s.declarations) {
            const std::string meaning = meaningOf(d.name);
            if (meaning.empty() && missing) missing->push_back(d.name);
            out += "- `" + d.text + "`: " + meaning + "\n";
        }
    }
    return out;
}

// A C source that declares every documented function again after including
// the public headers: it compiles only while every documented declaration
// agrees with the headers.
inline std::string declarationCheck(const std::vector<ReferenceSection>& sections) {
    std::string out =
        "/* Generated by tools/generate_function_reference: every declaration of\n"
        "   docs/functions.md again, after the public headers. */\n"
        "#include \"libzelmo.h\"\n#include \"timedelay.h\"\n\n";
    for (const ReferenceSection& s : sections)
        for (const Declaration& d : s.declarations) out += d.text + ";\n";
    return out;
}

}  // namespace zelmo_tools
