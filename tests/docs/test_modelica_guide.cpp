// docs/modelica.md declares Modelica external functions of the library. Each
// one is read from the page, its arguments are turned into the C types that
// the Modelica rules for external C functions give them, and the name,
// argument order, C types and result are compared with the prototypes of the
// public headers (and of the C helper the page itself defines). No Modelica
// tool is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/DocText.h"

namespace test_modelica_guide {

namespace fs = std::filesystem;

using zelmo_test::readFile;

namespace {

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\n");
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(" \t\n") - a + 1);
}

// "const  char *" -> "const char*": single blanks, the stars joined to the type.
std::string normalType(std::string t) {
    t = std::regex_replace(t, std::regex("\\s*\\*\\s*"), "*");
    t = std::regex_replace(t, std::regex("\\s+"), " ");
    return trim(t);
}

struct Prototype {
    std::string result;
    std::vector<std::string> parameters;
};

// The function prototypes of C text: comments, preprocessor lines and
// attributes removed; a parameter's name (its last identifier) dropped.
void addPrototypes(std::string text, std::map<std::string, Prototype>& out) {
    std::string code;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "/*") == 0) {
            const size_t close = text.find("*/", i + 2);
            i = close == std::string::npos ? text.size() : close + 1;
            code += ' ';
        } else if (text.compare(i, 2, "//") == 0 || (text[i] == '#' && (i == 0 || text[i - 1] == '\n'))) {
            i = std::min(text.find('\n', i), text.size()) - 1;
        } else {
            code += text[i];
        }
    }
    text = code;
    text = std::regex_replace(text, std::regex("__attribute__\\s*\\(\\([^;{]*?\\)\\)"), " ");
    text = std::regex_replace(text, std::regex("\\b[A-Z_]+_EXPORT\\b"), " ");
    // One statement at a time (up to each ';', '{' or '}').
    static const std::regex function("^([A-Za-z_][\\w\\s\\*]*?)\\b([A-Za-z_]\\w*)\\s*\\(([^()]*)\\)$");
    std::vector<std::string> statements(1);
    for (char ch : text) {
        if (ch == ';' || ch == '{' || ch == '}')
            statements.emplace_back();
        else
            statements.back() += ch;
    }
    for (const std::string& raw : statements) {
        const std::string statement = trim(raw);
        std::smatch m;
        if (statement.size() > 2000 || !std::regex_match(statement, m, function)) continue;
        const std::smatch& it = m;
        std::string result = normalType(it[1]);
        if (result.compare(0, 7, "static ") == 0) result = result.substr(7);
        if (result.compare(0, 7, "extern ") == 0) result = result.substr(7);
        if (result.empty() || result == "return" || result.find("typedef") != std::string::npos) continue;
        Prototype p;
        p.result = result;
        std::stringstream parameters(it[3].str());
        std::string parameter;
        while (std::getline(parameters, parameter, ',')) {
            parameter = normalType(parameter);
            if (parameter == "void" || parameter.empty()) continue;
            if (parameter == "...") {
                p.parameters.push_back("...");
                continue;
            }
            p.parameters.push_back(normalType(std::regex_replace(parameter, std::regex("\\s*\\b\\w+$"), "")));
        }
        out[it[2]] = p;
    }
}

// The fenced blocks of a markdown text with the given info string.
std::vector<std::string> blocks(const std::string& text, const std::string& info) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    bool inside = false, wanted = false;
    while (std::getline(in, line)) {
        if (line.compare(0, 3, "```") == 0) {
            if (!inside) {
                wanted = line == "```" + info;
                if (wanted) out.emplace_back();
            }
            inside = !inside;
            continue;
        }
        if (inside && wanted) out.back() += line + "\n";
    }
    return out;
}

struct Component {
    bool input;
    std::string type;
    bool array;
};

struct ExternalCall {
    std::string modelicaFunction, cFunction, resultVariable;
    std::vector<std::string> arguments;
    std::map<std::string, Component> components;
};

// Every Modelica function of the text with an external "C" clause, and the
// names of the ExternalObject classes.
std::vector<ExternalCall> externalCalls(const std::string& text, std::set<std::string>& objectClasses) {
    std::vector<ExternalCall> out;
    static const std::regex classHead("class\\s+(\\w+)[^;]*?\\n\\s*extends\\s+ExternalObject\\s*;");
    for (std::sregex_iterator it(text.begin(), text.end(), classHead), end; it != end; ++it)
        objectClasses.insert((*it)[1]);

    static const std::regex component("\\b(input|output)\\s+(\\w+)\\s+(\\w+)\\s*(\\[[^\\]]*\\])?");
    static const std::regex external("external\\s+\"C\"\\s*(?:(\\w+)\\s*=\\s*)?(\\w+)\\s*\\(([^)]*(?:\\([^)]*\\)[^)]*)*)\\)");
    // Each "function NAME" up to its "end NAME;".
    for (size_t at = text.find("function "); at != std::string::npos; at = text.find("function ", at + 1)) {
        if (at > 0 && text[at - 1] != ' ' && text[at - 1] != '\n') continue;
        const size_t nameStart = at + 9, nameEnd = text.find_first_of(" \n\"", nameStart);
        const std::string name = text.substr(nameStart, nameEnd - nameStart);
        const size_t close = text.find("end " + name + ";", nameEnd);
        if (name.empty() || close == std::string::npos) continue;
        const std::string body = text.substr(nameEnd, close - nameEnd);
        std::smatch e;
        if (!std::regex_search(body, e, external)) continue;
        ExternalCall call;
        call.modelicaFunction = name;
        call.resultVariable = e[1];
        call.cFunction = e[2];
        // Declarations end before the external clause; descriptions in
        // quotes are dropped first.
        const std::string declarations =
            std::regex_replace(body.substr(0, e.position(0)), std::regex("\"([^\"\\\\]|\\\\.)*\""), "\"\"");
        for (std::sregex_iterator c(declarations.begin(), declarations.end(), component), cend; c != cend; ++c)
            call.components[(*c)[3]] = Component{(*c)[1] == "input", (*c)[2], (*c)[4].matched};
        // Arguments, split at commas outside parentheses.
        std::string argument;
        int depth = 0;
        for (char ch : e[3].str() + ",") {
            if (ch == '(') ++depth;
            if (ch == ')') --depth;
            if (ch == ',' && depth == 0) {
                if (!trim(argument).empty()) call.arguments.push_back(trim(argument));
                argument.clear();
            } else {
                argument += ch;
            }
        }
        out.push_back(call);
    }
    return out;
}

// The C type that the Modelica rules give a component used as an argument
// (or as the result); empty for what the rules do not cover here.
std::string cType(const Component& c, bool result, const std::set<std::string>& objectClasses) {
    if (objectClasses.count(c.type)) return c.array ? std::string() : "void*";
    std::string base;
    if (c.type == "Real")
        base = "double";
    else if (c.type == "Integer" || c.type == "Boolean")
        base = "int";
    else if (c.type == "String")
        return c.input && !c.array ? "const char*" : std::string();
    else
        return std::string();
    if (result) return c.array ? std::string() : base;
    if (c.input) return c.array ? "const " + base + "*" : base;
    return base + "*";
}

}  // namespace

TEST(ModelicaGuide, DeclarationsMatchThePublicHeaders) {
    const std::string guide = readFile(fs::path(ZELMO_SOURCE_DIR) / "docs" / "modelica.md");
    ASSERT_FALSE(guide.empty());
    std::map<std::string, Prototype> prototypes;
    const fs::path include = fs::path(ZELMO_SOURCE_DIR) / "include";
    for (const auto& entry : fs::recursive_directory_iterator(include))
        if (entry.path().extension() == ".h") addPrototypes(readFile(entry.path()), prototypes);
    ASSERT_GT(prototypes.size(), 900u) << "the public headers declare the library's exports";
    // The C helper the page defines for its Include annotation (a fragment:
    // no program of its own).
    for (const std::string& c : blocks(guide, "c fragment")) addPrototypes(c, prototypes);

    std::set<std::string> objectClasses;
    std::string modelica;
    for (const std::string& b : blocks(guide, "modelica")) modelica += b + "\n";
    const std::vector<ExternalCall> calls = externalCalls(modelica, objectClasses);
    EXPECT_EQ(objectClasses, (std::set<std::string>{"VLEFluidObject", "RoutedVLEFluidObject", "DelayBuffer"}));
    std::set<std::string> declared;
    for (const ExternalCall& call : calls) {
        SCOPED_TRACE(call.modelicaFunction + " -> " + call.cFunction);
        declared.insert(call.cFunction);
        const auto found = prototypes.find(call.cFunction);
        ASSERT_NE(found, prototypes.end()) << "no such function in the public headers";
        const Prototype& p = found->second;
        // The result.
        if (call.resultVariable.empty()) {
            EXPECT_EQ(p.result, "void");
        } else {
            const auto r = call.components.find(call.resultVariable);
            ASSERT_NE(r, call.components.end()) << call.resultVariable << " is not declared";
            EXPECT_FALSE(r->second.input) << "the result is an output";
            EXPECT_EQ(cType(r->second, true, objectClasses), p.result);
        }
        // The arguments, in order.
        ASSERT_EQ(call.arguments.size(), p.parameters.size());
        for (size_t i = 0; i < call.arguments.size(); ++i) {
            const std::string& a = call.arguments[i];
            SCOPED_TRACE(a);
            if (a.compare(0, 5, "size(") == 0) {
                EXPECT_EQ(p.parameters[i], "int");
                continue;
            }
            const auto c = call.components.find(a);
            ASSERT_NE(c, call.components.end()) << a << " is not a component of the function";
            EXPECT_EQ(cType(c->second, false, objectClasses), p.parameters[i]) << "argument " << i + 1;
        }
        // Every output of the function is handed over.
        for (const auto& [name, component] : call.components) {
            if (component.input || name == call.resultVariable) continue;
            EXPECT_NE(std::find(call.arguments.begin(), call.arguments.end(), name), call.arguments.end())
                << "output " << name << " is not passed";
        }
    }
    // The kinds of call the guide shows.
    for (const char* f : {"Vedur_VLEFluidFunctions_dewTemperature_pxi", "Vedur_VLEFluid_createExternalObject",
                          "Vedur_VLEFluid_destroyExternalObject", "Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi",
                          "Vedur_VLEFluid_VLEProperties_phxi", "initVornDelay", "deleteVornDelay",
                          "getVornDelayValuesAtTime"})
        EXPECT_TRUE(declared.count(f)) << f << " is not declared in the guide";
}

// The checker itself: a declaration with two arguments swapped, or a Real
// where the header has an int, is caught.
TEST(ModelicaGuide, CheckerCatchesSwappedAndMistypedArguments) {
    std::set<std::string> objectClasses;
    const std::string swapped = R"(function f
  input Real p;
  input String mediumName;
  input Real xi[:];
  input Integer nc;
  output Real T;
external "C" T = g(p, mediumName, xi, nc);
end f;
)";
    const auto calls = externalCalls(swapped, objectClasses);
    ASSERT_EQ(calls.size(), 1u);
    std::map<std::string, Prototype> prototypes;
    addPrototypes("double g(double p, const double* xi, const char* mediumName, int nc);", prototypes);
    const Prototype& p = prototypes.at("g");
    std::vector<std::string> types;
    for (const std::string& a : calls[0].arguments) types.push_back(cType(calls[0].components.at(a), false, objectClasses));
    EXPECT_NE(types, p.parameters);
    EXPECT_EQ(types, (std::vector<std::string>{"double", "const char*", "const double*", "int"}));
    EXPECT_EQ(cType(Component{true, "Real", false}, false, objectClasses) == "int", false);
}

}  // namespace test_modelica_guide
