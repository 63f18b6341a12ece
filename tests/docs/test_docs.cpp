// The documents: docs/functions.md is the generator's text and lists every
// exported function; the charts of docs/images are what tools/charts draws; README.md and docs/ keep every heading and option word
// of the README's list (tests/docs/readme-terms.txt); every link between the
// documents reaches an existing file and heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FunctionReferenceText.h"
#include "charts/ChartText.h"

namespace test_docs {

namespace fs = std::filesystem;

namespace {

const std::string kSource = ZELMO_SOURCE_DIR;

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// Names of an export list: one a line, '#' starts a comment.
std::set<std::string> exportList(const fs::path& path) {
    std::set<std::string> out;
    for (std::string line : lines(read(path))) {
        line = line.substr(0, line.find('#'));
        line.erase(std::remove_if(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); }),
                   line.end());
        if (!line.empty()) out.insert(line);
    }
    return out;
}

// README.md and the markdown files of docs/.
std::vector<fs::path> documents() {
    std::vector<fs::path> out{fs::path(kSource) / "README.md"};
    for (const auto& e : fs::recursive_directory_iterator(fs::path(kSource) / "docs"))
        if (e.path().extension() == ".md") out.push_back(e.path());
    std::sort(out.begin() + 1, out.end());
    return out;
}

// Lines of a markdown text outside fenced code blocks.
std::vector<std::string> proseLines(const std::string& text) {
    std::vector<std::string> out;
    bool fenced = false;
    for (const std::string& line : lines(text)) {
        if (line.compare(0, 3, "```") == 0) {
            fenced = !fenced;
            continue;
        }
        if (!fenced) out.push_back(line);
    }
    return out;
}

std::string headingText(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && line[i] == '#') ++i;
    if (i == 0 || i > 6 || i >= line.size() || line[i] != ' ') return "";
    std::string text = line.substr(i + 1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
    return text;
}

// The anchor a heading gets: lower case, punctuation other than '-' and '_'
// dropped, blanks as '-'; repeated anchors of one file get -1, -2, ...
std::string slug(const std::string& heading) {
    std::string out;
    for (unsigned char c : heading) {
        if (std::isalnum(c) || c == '-' || c == '_')
            out += static_cast<char>(std::tolower(c));
        else if (c == ' ')
            out += '-';
        else if (c >= 0x80)
            out += static_cast<char>(c);
    }
    return out;
}

std::set<std::string> anchors(const std::string& text) {
    std::set<std::string> out;
    std::map<std::string, int> seen;
    for (const std::string& line : proseLines(text)) {
        const std::string h = headingText(line);
        if (h.empty()) continue;
        const std::string base = slug(h);
        const int n = seen[base]++;
        out.insert(n == 0 ? base : base + "-" + std::to_string(n));
    }
    return out;
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether word occurs in text with no word character right before or after.
bool containsWord(const std::string& text, const std::string& word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at > 0 && isWordChar(text[at - 1]);
        const size_t end = at + word.size();
        const bool after = word.back() != '=' && end < text.size() && isWordChar(text[end]);
        if (!before && !after) return true;
    }
    return false;
}

}  // namespace

TEST(FunctionReference, CommittedFileIsTheGeneratorsText) {
    std::vector<std::string> missing, unmatched;
    const auto sections = zelmo_tools::referenceSections(kSource + "/include", kSource + "/include/timedelay.h");
    const std::string text = zelmo_tools::functionReference(sections, &missing, &unmatched);
    EXPECT_TRUE(missing.empty()) << "exported functions without a meaning in tools/FunctionMeanings.h: "
                                 << testing::PrintToString(missing);
    EXPECT_TRUE(unmatched.empty()) << "names of the index by task (tools/FunctionTasks.h) that match no function: "
                                   << testing::PrintToString(unmatched);
    EXPECT_TRUE(read(kSource + "/docs/functions.md") == text)
        << "docs/functions.md is out of date: cmake --build <dir> --target regenerate_function_reference";
}

TEST(FunctionReference, ListsExactlyTheExportedFunctions) {
    std::set<std::string> expected;
    for (const auto& e : fs::directory_iterator(kSource + "/tests/exports"))
        if (e.path().extension() == ".txt") {
            const auto names = exportList(e.path());
            expected.insert(names.begin(), names.end());
        }
    const auto delay = exportList(kSource + "/tests/delay/timedelay-exports.txt");
    expected.insert(delay.begin(), delay.end());
    // The names of the documented declarations, read back from the file.
    std::set<std::string> documented;
    for (const std::string& line : lines(read(kSource + "/docs/functions.md"))) {
        if (line.compare(0, 3, "- `") != 0) continue;
        const size_t open = line.find('(');
        size_t begin = open;
        while (begin > 0 && isWordChar(line[begin - 1])) --begin;
        EXPECT_TRUE(documented.insert(line.substr(begin, open - begin)).second) << "listed twice: " << line;
    }
    std::vector<std::string> undocumented, unexported;
    std::set_difference(expected.begin(), expected.end(), documented.begin(), documented.end(),
                        std::back_inserter(undocumented));
    std::set_difference(documented.begin(), documented.end(), expected.begin(), expected.end(),
                        std::back_inserter(unexported));
    EXPECT_TRUE(undocumented.empty()) << "exported, not in docs/functions.md: " << testing::PrintToString(undocumented);
    EXPECT_TRUE(unexported.empty()) << "in docs/functions.md, not exported: " << testing::PrintToString(unexported);
}

TEST(Documents, KeepEveryHeadingAndOptionWordOfTheReadme) {
    std::set<std::string> headings;
    std::string prose;
    for (const fs::path& path : documents())
        for (const std::string& line : proseLines(read(path))) {
            const std::string h = headingText(line);
            if (!h.empty()) headings.insert(h);
            prose += line + "\n";
        }
    int terms = 0;
    for (const std::string& line : lines(read(kSource + "/tests/docs/readme-terms.txt"))) {
        if (line.empty() || line[0] == '#') continue;
        ++terms;
        if (line.compare(0, 8, "heading ") == 0) {
            EXPECT_TRUE(headings.count(line.substr(8))) << "no heading \"" << line.substr(8) << "\"";
        } else {
            ASSERT_EQ(line.compare(0, 5, "word "), 0) << line;
            const std::string word = line.substr(5);
            EXPECT_TRUE(containsWord(prose, word) || containsWord(read(kSource + "/README.md"), word))
                << "the option word " << word << " is in no document";
        }
    }
    EXPECT_GT(terms, 300);
}

// The README as it stood before its split: each of its headings, option
// words and quoted message texts is still in README.md or a guide of docs/
// (code blocks included: an option word shown in an example counts).
TEST(Documents, KeepEveryFactOfTheReadmeBeforeItsSplit) {
    std::set<std::string> headings;
    std::string all;
    for (const fs::path& path : documents()) {
        const std::string text = read(path);
        for (const std::string& line : proseLines(text)) {
            const std::string h = headingText(line);
            if (!h.empty()) headings.insert(h);
        }
        all += text + "\n";
    }
    // Blanks and line breaks as one blank, for texts that a guide wraps
    // differently.
    auto squeeze = [](const std::string& s) {
        std::string out;
        for (char c : s) {
            const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
            if (blank && (out.empty() || out.back() == ' ')) continue;
            out += blank ? ' ' : c;
        }
        return out;
    };
    const std::string squeezed = squeeze(all);
    std::map<std::string, int> count;
    for (const std::string& line : lines(read(kSource + "/tests/docs/readme-facts.txt"))) {
        if (line.empty() || line[0] == '#') continue;
        const size_t blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << line;
        const std::string kind = line.substr(0, blank), fact = line.substr(blank + 1);
        ++count[kind];
        if (kind == "heading")
            EXPECT_TRUE(headings.count(fact)) << "no heading \"" << fact << "\"";
        else if (kind == "word")
            EXPECT_TRUE(containsWord(all, fact)) << "the word " << fact << " is in no document";
        else if (kind == "text")
            EXPECT_NE(squeezed.find(squeeze(fact)), std::string::npos) << "the text \"" << fact << "\" is in no document";
        else
            ADD_FAILURE() << "unknown kind: " << line;
    }
    // The list as taken: 37 headings, 398 words, 23 texts.
    EXPECT_EQ(count["heading"], 37);
    EXPECT_GE(count["word"], 390);
    EXPECT_GE(count["text"], 20);
}

TEST(Documents, EveryLinkReachesAFileAndHeading) {
    int links = 0;
    for (const fs::path& path : documents()) {
        const std::string text = read(path);
        for (const std::string& line : proseLines(text)) {
            // [text](target) outside code spans.
            std::string plain;
            bool code = false;
            for (char c : line) {
                if (c == '`') code = !code;
                plain += code ? ' ' : c;
            }
            for (size_t at = plain.find("]("); at != std::string::npos; at = plain.find("](", at + 2)) {
                const size_t end = plain.find(')', at + 2);
                if (end == std::string::npos) continue;
                const std::string target = plain.substr(at + 2, end - at - 2);
                if (target.find("://") != std::string::npos || target.compare(0, 7, "mailto:") == 0) continue;
                ++links;
                const size_t hash = target.find('#');
                const std::string file = target.substr(0, hash);
                const fs::path resolved = file.empty() ? path : path.parent_path() / file;
                SCOPED_TRACE(path.string() + ": " + target);
                ASSERT_TRUE(fs::exists(resolved)) << "no file " << resolved;
                if (hash != std::string::npos) {
                    ASSERT_EQ(resolved.extension(), ".md");
                    EXPECT_TRUE(anchors(read(resolved)).count(target.substr(hash + 1))) << "no heading of that anchor";
                }
            }
        }
    }
    EXPECT_GT(links, 0);
}

// The charts are drawn from the library's numbers with fixed formats: the
// committed files are what the program draws now.
TEST(Charts, CommittedChartsAreWhatTheProgramDraws) {
    EXPECT_TRUE(read(kSource + "/docs/images/r134a-ph-chart.svg") == zelmo_tools::phChartSvg())
        << "docs/images/r134a-ph-chart.svg is out of date: cmake --build <dir> --target regenerate_charts";
    const zelmo_tools::ErrorMap map = zelmo_tools::errorMap(60, 80);
    // Sanity of the numbers the map is drawn from: the table follows its
    // source closely in most of its range.
    int close = 0;
    for (double e : map.error) close += e < 1e-3;
    EXPECT_GT(close, static_cast<int>(0.8 * static_cast<double>(map.error.size())));
    EXPECT_TRUE(read(kSource + "/docs/images/spline-table-error-map.svg") == zelmo_tools::errorMapSvg(map))
        << "docs/images/spline-table-error-map.svg is out of date: cmake --build <dir> --target regenerate_charts";
}

}  // namespace test_docs
