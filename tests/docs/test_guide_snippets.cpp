// Every C program shown in README.md and docs/*.md compiles against include/
// alone, links with this build tree's library and runs to exit status 0, so
// a call sequence a user copies from a guide works as written; where the
// guide shows the output right after the program (a ```text output block;
// ```text alone is the quote of a guide's example program), the program
// prints exactly that. A block fenced as ```c is a whole program; a
// piece of code that is no program on its own is fenced as ```c fragment and
// skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/Command.h"
#include "support/DocText.h"

namespace test_guide_snippets {

namespace fs = std::filesystem;

namespace {

struct Snippet {
    std::string where;  // file and number of the block, "docs/gases.md, C program 1"
    std::string code;
    std::string output;  // the ```text output block right after it, if any
};

std::vector<Snippet> programsOfTheDocuments() {
    const fs::path source = ZELMO_SOURCE_DIR;
    std::vector<fs::path> files = {source / "README.md"};
    for (const auto& entry : fs::directory_iterator(source / "docs"))
        if (entry.path().extension() == ".md") files.push_back(entry.path());
    std::vector<Snippet> out;
    for (const auto& file : files) {
        int n = 0;
        const auto blocks = zelmo_test::blocksOf(zelmo_test::readFile(file));
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (blocks[i].first != "c") continue;
            const bool shown = i + 1 < blocks.size() && blocks[i + 1].first == "text output";
            out.push_back({fs::relative(file, source).string() + ", C program " + std::to_string(++n),
                           blocks[i].second, shown ? blocks[i + 1].second : ""});
        }
    }
    return out;
}

// The guides that README.md's family table links, relative to the source
// tree ("docs/cubic.md").
std::set<std::string> familyGuides() {
    const std::string readme = zelmo_test::readFile(std::string(ZELMO_SOURCE_DIR) + "/README.md");
    const size_t begin = readme.find("\n## Medium families\n");
    const size_t end = readme.find("\n## ", begin + 1);
    const std::string section = readme.substr(begin, end - begin);
    std::set<std::string> out;
    std::istringstream in(section);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 2, "| ") != 0) continue;
        const size_t link = line.rfind("](docs/");
        if (link == std::string::npos) continue;
        out.insert(line.substr(link + 2, line.find(')', link) - link - 2));
    }
    return out;
}

}  // namespace

// Every family guide shows a program of its own with the output the snippet
// test compares (a ```text output block right after it).
TEST(GuideSnippets, EveryFamilyGuideShowsAProgramWithItsOutput) {
    const auto guides = familyGuides();
    EXPECT_GE(guides.size(), 11u) << "the guides of README.md's family table";
    std::set<std::string> shown;
    for (const auto& snippet : programsOfTheDocuments())
        if (!snippet.output.empty()) shown.insert(snippet.where.substr(0, snippet.where.find(',')));
    for (const std::string& guide : guides)
        EXPECT_EQ(shown.count(guide), 1u) << guide << " shows no program with its output";
}

TEST(GuideSnippets, EveryCProgramCompilesLinksAndRuns) {
    const auto snippets = programsOfTheDocuments();
    // The first program of the README, the VLE object and the moist-air
    // sequence at least.
    ASSERT_GE(snippets.size(), 3u);
    const fs::path library = ZELMO_LIBRARY_DIR;
    const fs::path source = ZELMO_SOURCE_DIR;
    const fs::path dir = fs::path(ZELMO_BINARY_DIR) / "tests" / "guide-snippets";
    fs::remove_all(dir);
    fs::create_directories(dir);
    int i = 0;
    for (const auto& snippet : snippets) {
        SCOPED_TRACE(snippet.where);
        const std::string name = "snippet" + std::to_string(++i);
        std::ofstream(dir / (name + ".c")) << snippet.code;
        // The delay buffer's programs supply the message functions it calls
        // (the file the package ships for that).
        const bool delay = snippet.code.find("timedelay.h") != std::string::npos;
        const std::string compile = "cd '" + dir.string() + "' && cc -std=c99 -Wall -Wextra -Werror " + name + ".c " +
                                    (delay ? "'" + (source / "examples" / "timedelay_messages.c").string() + "' " : "") +
                                    "-I '" + (source / "include").string() + "' -L '" + library.string() +
                                    "' -Wl,-rpath,'" + library.string() + "' " +
                                    (delay ? "-ltimedelay" : "-lzelmo") + " -lm -o " + name + " 2>&1";
        const CommandRun built = runCommand(compile);
        ASSERT_EQ(built.status, 0) << built.output << "\n" << snippet.code;
        // The test build's library carries the address sanitizer, which a
        // program built without it must be told about.
        const CommandRun ran = runCommand("cd '" + dir.string() +
                                          "' && ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ./" + name);
        EXPECT_EQ(ran.status, 0) << ran.output << "\n" << snippet.code;
        if (!snippet.output.empty()) {
            EXPECT_EQ(ran.output, snippet.output) << "the output the guide shows";
        }
    }
    fs::remove_all(dir);
}

}  // namespace test_guide_snippets
