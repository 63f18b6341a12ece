// The first program of README.md: the C program, the compile and link line
// and the output shown there are taken from README.md itself, the commands
// run as written in a folder laid out like the top of the source tree (the
// include folder, and build/release standing for this build tree), and the
// program prints what README.md shows, which agrees with published values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Command.h"
#include "support/DocText.h"

namespace test_first_program {

namespace fs = std::filesystem;

using zelmo_test::blocksOfSection;
using zelmo_test::readFile;

namespace {

// The number after a label in a text, NaN when the label is missing.
double after(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    return at == std::string::npos ? std::nan("") : std::strtod(text.c_str() + at + label.size(), nullptr);
}

}  // namespace

TEST(FirstProgram, CompilesLinksAndRunsAsTheReadmeSays) {
    const auto blocks = blocksOfSection(readFile(fs::path(ZELMO_SOURCE_DIR) / "README.md"), "A first program");
    ASSERT_EQ(blocks.size(), 3u) << "README.md: \"A first program\" holds the program, the commands and the output";
    ASSERT_EQ(blocks[0].first, "c");
    ASSERT_EQ(blocks[1].first, "sh");
    ASSERT_EQ(blocks[2].first, "text");
    const std::string& commands = blocks[1].second;
    ASSERT_NE(commands.find("first.c"), std::string::npos) << "the commands compile first.c, the name README.md gives";

    // The top of the source tree as a user has it after ./build.sh example:
    // include/ and build/release/ (here this build tree, which holds the
    // library in lib/linux64 as the Release build does).
    const fs::path library = ZELMO_LIBRARY_DIR;
    ASSERT_EQ(library.parent_path().filename(), "lib");
    const fs::path top = fs::path(ZELMO_BINARY_DIR) / "tests" / "first-program";
    fs::remove_all(top);
    fs::create_directories(top / "build");
    fs::create_directory_symlink(fs::path(ZELMO_SOURCE_DIR) / "include", top / "include");
    fs::create_directory_symlink(library.parent_path().parent_path(), top / "build" / "release");
    std::ofstream(top / "first.c") << blocks[0].second;

    // The commands as written, one shell, stopping at the first failure. The
    // test build's library carries the address sanitizer, which must be told
    // that a program built without it loads it.
    const std::string script = (top / "commands.sh").string();
    std::ofstream(script) << "set -e\n" << commands;
    const CommandRun run = runCommand("cd '" + top.string() +
                          "' && ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 sh commands.sh 2>/dev/null");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, blocks[2].second) << "the output README.md shows";

    // Published values: IAPWS-95 (Wagner and Pruss 2002): normal boiling point
    // 373.124 K, enthalpy of vaporization 2256.4 kJ/kg at 100 C (419.17 and
    // 2675.57 kJ/kg; 0.026 K lower it is 0.08 kJ/kg more); R134A (Tillner-Roth
    // and Baehr 1994): 292.80 kPa at 0 C.
    EXPECT_NEAR(after(run.output, "boils at "), 373.124, 0.002);
    EXPECT_NEAR(after(run.output, "enthalpy of vaporization "), 2256.4 + 0.08, 0.1);
    EXPECT_NEAR(after(run.output, "vapour pressure "), 292.80, 0.02);
    fs::remove_all(top);
}

}  // namespace test_first_program
