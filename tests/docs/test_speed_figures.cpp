// The speed column of README.md's family table is the last output of
// bench/readme_figures.sh, committed as bench/readme_figures.out: each row of
// the table quotes the output's line of its family word for word, and the
// README names the date and the machine of that output. (No timing here: the
// figures are measured by the script, on a Release build.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/DocText.h"

namespace test_speed_figures {

namespace fs = std::filesystem;

namespace {

// The cells of a markdown table row "| a | b \| c |": split at '|' not
// escaped by a backslash, trimmed; empty when the line is no row.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    if (line.size() < 2 || line[0] != '|') return out;
    std::string cell;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '|' && line[i - 1] != '\\') {
            const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
            out.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return out;
}

// The lines of a "## " section of a text.
std::vector<std::string> sectionLines(const std::string& text, const std::string& heading) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (line.compare(0, 3, "## ") == 0) {
            inSection = line == "## " + heading;
            continue;
        }
        if (inSection) out.push_back(line);
    }
    return out;
}

// The value after "label: " on a line of the output's header.
std::string headerValue(const std::string& text, const std::string& label) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, label.size() + 2, label + ": ") == 0) return line.substr(label.size() + 2);
    return "";
}

// The medians of the output's "## Medians" block, in ns, by
// "program/benchmark".
std::map<std::string, double> medians(const std::string& output) {
    std::map<std::string, double> out;
    for (const auto& line : sectionLines(output, "Medians")) {
        std::istringstream in(line);
        std::string name;
        double ns;
        if (in >> name >> ns) out[name] = ns;
    }
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number that ends just before text[end] ("2.5", "161"), or "" when the
// characters there are no number standing alone.
std::string numberBefore(const std::string& text, size_t end) {
    size_t begin = end;
    while (begin > 0 && (isDigit(text[begin - 1]) || text[begin - 1] == '.')) --begin;
    if (begin == end || !isDigit(text[begin]) || !isDigit(text[end - 1])) return "";
    if (begin > 0 && (text[begin - 1] == '-' || std::isalpha(static_cast<unsigned char>(text[begin - 1]))))
        return "";
    return text.substr(begin, end - begin);
}

// A quoted time per call: its text, its unit in ns, and where it stands.
struct QuotedTime {
    std::string number;
    double unit;
    size_t at;
};

// Every "<number> ns|µs|ms" of a text, and the first number of "<a> to <b>
// unit" as well; a time step ("every 10 ms") is none.
std::vector<QuotedTime> quotedTimes(const std::string& text) {
    std::vector<QuotedTime> out;
    const struct {
        const char* word;
        double ns;
    } units[] = {{" ns", 1.0}, {" \u00b5s", 1e3}, {" ms", 1e6}};
    for (const auto& unit : units) {
        const std::string word = unit.word;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            const size_t after = at + word.size();
            if (after < text.size() && std::isalnum(static_cast<unsigned char>(text[after]))) continue;
            const std::string last = numberBefore(text, at);
            if (last.empty()) continue;
            const size_t lastAt = at - last.size();
            if (lastAt >= 6 && text.compare(lastAt - 6, 6, "every ") == 0) continue;
            out.push_back({last, unit.ns, lastAt});
            if (lastAt >= 4 && text.compare(lastAt - 4, 4, " to ") == 0) {
                const std::string first = numberBefore(text, lastAt - 4);
                if (!first.empty()) out.push_back({first, unit.ns, lastAt - 4 - first.size()});
            }
        }
    }
    return out;
}

int significantDigits(const std::string& number) {
    int n = 0;
    bool leading = true;
    for (char c : number) {
        if (!isDigit(c)) continue;
        if (leading && c == '0') continue;
        leading = false;
        ++n;
    }
    return n;
}

// The benchmarks a reference names: a backticked list of
// "program/benchmark" names, separated by ", ", each of which may hold "*"
// for any text ("`bench_solver_ph/stepping/*_object`").
bool globMatches(const std::string& pattern, const std::string& name) {
    size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

struct Reference {
    size_t at;
    std::string text;  // without the backticks
};

// Every "`bench_.../...`" of a text, in order.
std::vector<Reference> benchmarkReferences(const std::string& text) {
    std::vector<Reference> out;
    for (size_t at = text.find("`bench_"); at != std::string::npos; at = text.find("`bench_", at + 1)) {
        const size_t end = text.find('`', at + 1);
        if (end == std::string::npos) break;
        const std::string inner = text.substr(at + 1, end - at - 1);
        if (inner.find('/') != std::string::npos) out.push_back({at, inner});
    }
    return out;
}

std::vector<std::string> alternatives(const std::string& reference) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t comma; (comma = reference.find(", ", start)) != std::string::npos; start = comma + 2)
        out.push_back(reference.substr(start, comma - start));
    out.push_back(reference.substr(start));
    return out;
}

}  // namespace

// Every time per call that README.md or a guide quotes (a figure in ns, µs or
// ms, alone or as "a to b") names the benchmarks it was measured by: the
// first benchmark reference after it ("`bench_<program>/<benchmark>`", a
// list or a pattern, within the sentence that follows), and it is the
// median of that benchmark in the committed output, as written with the
// figure's own decimals and with at least two significant digits (for a
// reference to several benchmarks, the smallest or the largest of their
// medians: the ends of a range). No figure is left from an older run, and
// none is held to the median of another benchmark.
TEST(SpeedFigures, EveryTimeTheGuidesQuoteIsTheMedianOfTheBenchmarkItNames) {
    const fs::path source = ZELMO_SOURCE_DIR;
    const auto measured = medians(zelmo_test::readFile((source / "bench" / "readme_figures.out").string()));
    ASSERT_GE(measured.size(), 100u);
    std::vector<fs::path> files = {source / "README.md"};
    for (const auto& entry : fs::directory_iterator(source / "docs"))
        if (entry.path().extension() == ".md") files.push_back(entry.path());
    int figures = 0;
    for (const fs::path& file : files) {
        std::string text = zelmo_test::readFile(file.string());
        for (char& c : text)
            if (c == '\n') c = ' ';
        const std::vector<Reference> references = benchmarkReferences(text);
        for (const QuotedTime& q : quotedTimes(text)) {
            ++figures;
            const std::string where = fs::relative(file, source).string() + ": \"" + text.substr(q.at, 50) + "\"";
            EXPECT_GE(significantDigits(q.number), 2) << where << ": give two significant digits";
            const auto reference = std::find_if(references.begin(), references.end(),
                                                [&](const Reference& r) { return r.at > q.at; });
            if (reference == references.end() || reference->at - q.at > 500) {
                ADD_FAILURE() << where << " names no benchmark (\"`bench_<program>/<benchmark>`\" after it)";
                continue;
            }
            double low = 0, high = 0;
            int matched = 0;
            for (const auto& m : measured)
                for (const std::string& pattern : alternatives(reference->text))
                    if (globMatches(pattern, m.first)) {
                        low = matched ? std::min(low, m.second) : m.second;
                        high = matched ? std::max(high, m.second) : m.second;
                        ++matched;
                        break;
                    }
            if (matched == 0) {
                ADD_FAILURE() << where << ": `" << reference->text << "` names no benchmark of bench/readme_figures.out";
                continue;
            }
            const size_t point = q.number.find('.');
            const int decimals = point == std::string::npos ? 0 : static_cast<int>(q.number.size() - point - 1);
            char lowText[64], highText[64];
            std::snprintf(lowText, sizeof lowText, "%.*f", decimals, low / q.unit);
            std::snprintf(highText, sizeof highText, "%.*f", decimals, high / q.unit);
            EXPECT_TRUE(q.number == lowText || q.number == highText)
                << where << " is not the median of `" << reference->text << "` (" << lowText
                << (matched > 1 ? std::string(" to ") + highText : std::string()) << ")";
        }
    }
    EXPECT_GE(figures, 40) << "the figures found";
}

TEST(SpeedFigures, ReadmeSpeedColumnIsTheFiguresScriptsLastOutput) {
    const fs::path source = ZELMO_SOURCE_DIR;
    const std::string output = zelmo_test::readFile((source / "bench" / "readme_figures.out").string());
    const std::string readme = zelmo_test::readFile((source / "README.md").string());
    ASSERT_FALSE(output.empty()) << "bench/readme_figures.out is missing";

    std::map<std::string, std::string> measured;  // family -> speed text
    for (const auto& line : sectionLines(output, "README speed column")) {
        const auto row = cells(line);
        if (row.empty()) continue;
        ASSERT_EQ(row.size(), 2u) << line;
        measured[row[0]] = row[1];
    }
    ASSERT_GE(measured.size(), 10u) << "the output's \"## README speed column\" block";

    // The family table: family, example name, good for, speed, accuracy, guide.
    std::map<std::string, std::string> quoted;
    bool inTable = false;
    for (const auto& line : sectionLines(readme, "Medium families")) {
        const auto row = cells(line);
        if (!inTable) {
            inTable = row.size() == 6 && row[0] == "family" && row[3] == "speed (measured)";
            continue;
        }
        if (row.empty()) break;  // the end of the table
        if (row[0].compare(0, 3, "---") == 0) continue;
        ASSERT_EQ(row.size(), 6u) << line;
        quoted[row[0]] = row[3];
    }
    EXPECT_EQ(quoted, measured) << "README.md's speed column differs from bench/readme_figures.out: paste the "
                                   "output's \"## README speed column\" block into it";

    // The README says when and where the figures were taken.
    const std::string date = headerValue(output, "date"), cpu = headerValue(output, "cpu");
    ASSERT_FALSE(date.empty());
    ASSERT_FALSE(cpu.empty());
    const auto families = sectionLines(readme, "Medium families");
    std::string text;
    for (const auto& line : families) text += line + " ";
    EXPECT_NE(text.find(date.substr(0, 10)), std::string::npos) << "the output's date " << date;
    EXPECT_NE(text.find("bench/readme_figures.sh"), std::string::npos) << "how to rerun the figures";
    EXPECT_NE(text.find("bench/readme_figures.out"), std::string::npos);
}

// README.md's "Installing" quotes the sizes of the figures script's last
// output: the library, the data file, the headers and the whole package
// (the script measures them on the Release build it ran on; test_install
// measures them itself in a Release build).
TEST(SpeedFigures, ReadmeSizesAreTheFiguresScriptsSizes) {
    const fs::path source = ZELMO_SOURCE_DIR;
    const std::string output = zelmo_test::readFile((source / "bench" / "readme_figures.out").string());
    std::map<std::string, std::string> measured;
    for (const auto& line : sectionLines(output, "Sizes")) {
        std::istringstream in(line);
        std::string file, mb;
        if (in >> file >> mb && file != "file") measured[file] = mb;
    }
    ASSERT_EQ(measured.size(), 4u) << "the output's \"## Sizes\" block";
    std::string installing;
    for (const auto& line : sectionLines(zelmo_test::readFile((source / "README.md").string()), "Installing"))
        installing += line + " ";
    const std::map<std::string, std::string> quoted = {
        {"libzelmo.so", "`libzelmo.so` "}, {"AmWa.dat", "`AmWa.dat` "}, {"headers", "headers "}, {"package", "it, "}};
    for (const auto& q : quoted) {
        const std::string text = q.second + measured[q.first] + " MB";
        EXPECT_NE(installing.find(text), std::string::npos)
            << "README.md's \"Installing\" does not quote \"" << text << "\" (" << q.first << ")";
    }
}

}  // namespace test_speed_figures
