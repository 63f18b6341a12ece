// The speed column of README.md's family table is the last output of
// bench/readme_figures.sh, committed as bench/readme_figures.out: each row of
// the table quotes the output's line of its family word for word, and the
// README names the date and the machine of that output. (No timing here: the
// figures are measured by the script, on a Release build.)
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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

}  // namespace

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

}  // namespace test_speed_figures
