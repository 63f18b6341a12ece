// The installed package: cmake --install lays out Resources/Library/linux64,
// Resources/Include and the data folder Resources/Vedur/<version> holding
// exactly the files of data/runtime-files.txt. The package is then moved to
// another folder (nothing of the source or build tree is reachable from it:
// VedurDataPath is unset and the library finds its data beside itself), and
// README.md's first program and two object-based examples are built with
// README.md's compile line for an installed package and run against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/Command.h"
#include "support/DocText.h"

namespace test_install {

namespace fs = std::filesystem;

using zelmo_test::blocksOfSection;
using zelmo_test::readFile;

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The files below a folder, relative to it, sorted.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) out.push_back(fs::relative(entry.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// The lines of data/runtime-files.txt that name a file.
std::vector<std::string> manifest() {
    std::vector<std::string> out;
    std::istringstream in(readFile(fs::path(ZELMO_SOURCE_DIR) / "data" / "runtime-files.txt"));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out.push_back(line);
    std::sort(out.begin(), out.end());
    return out;
}

// The sanitizer runtime of the test build's library must be told that a
// program built without it loads it; VedurDataPath must not lead anywhere.
const char* const kRun = "env -u VedurDataPath ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ";

}  // namespace

TEST(Install, PackageLayoutRunsTheReadmeProgramsWithItsOwnDataOnly) {
    const fs::path work = fs::path(ZELMO_BINARY_DIR) / "tests" / "install";
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path staged = work / "staged", package = work / "moved" / "zelmo";
    const CommandRun install = runCommand(std::string(ZELMO_CMAKE_COMMAND) + " --install '" + ZELMO_BINARY_DIR +
                                          "' --prefix '" + staged.string() + "' 2>&1");
    ASSERT_EQ(install.status, 0) << install.output;
    fs::create_directories(package.parent_path());
    fs::rename(staged, package);

    // The layout a simulation tool loads.
    const fs::path resources = package / "Resources";
    for (const char* file : {"Library/linux64/libzelmo.so", "Library/linux64/libtimedelay.so", "Include/libzelmo.h",
                             "Include/zelmo/vle.h", "Include/timedelay.h", "Include/timedelay_messages.h",
                             "Source/timedelay_messages.c"})
        EXPECT_TRUE(fs::exists(resources / file)) << file;
    // The data folder holds exactly the files the library reads at run time.
    const fs::path data = resources / "Vedur" / "1.4.0 Borea";
    ASSERT_TRUE(fs::is_directory(data));
    EXPECT_EQ(filesBelow(data), manifest());
    for (const std::string& file : manifest())
        EXPECT_EQ(fs::file_size(data / file), fs::file_size(fs::path(ZELMO_SOURCE_DIR) / "data" / file)) << file;

    // README.md's commands for an installed package, with its prefix.
    const std::string readme = readFile(fs::path(ZELMO_SOURCE_DIR) / "README.md");
    const auto first = blocksOfSection(readme, "A first program");
    ASSERT_EQ(first.size(), 3u);
    const auto installBlocks = blocksOfSection(readme, "Installing");
    ASSERT_GE(installBlocks.size(), 1u) << "README.md: \"Installing\" shows the commands";
    std::string compile;
    {
        std::istringstream in(installBlocks[0].second);
        std::string line;
        while (std::getline(in, line))
            if (line.compare(0, 3, "cc ") == 0) compile = line;
    }
    ASSERT_NE(compile.find("first.c"), std::string::npos) << "the compile line builds first.c";
    ASSERT_NE(compile.find("/opt/zelmo"), std::string::npos) << "the compile line names the prefix /opt/zelmo";
    compile = replaceAll(compile, "/opt/zelmo", package.string());

    // The programs are compiled in a folder of their own: no include/ or
    // build tree beside them.
    const fs::path programs = work / "programs";
    fs::create_directories(programs);
    std::ofstream(programs / "first.c") << first[0].second;
    const std::string examples = std::string(ZELMO_SOURCE_DIR) + "/examples/";
    for (const char* name : {"example", "water_ammonia"})
        fs::copy_file(examples + name + ".c", programs / (std::string(name) + ".c"));
    struct Program {
        const char* name;
        std::string expected;  // a line of its output
    };
    const Program runs[] = {{"first", first[2].second.substr(0, first[2].second.find('\n'))},
                            {"example", "data path: " + data.string()},
                            {"water_ammonia", "at 3.0 bar (xi: water mass fraction)"}};
    for (const Program& p : runs) {
        SCOPED_TRACE(p.name);
        const std::string line = replaceAll(compile, "first", p.name);
        const CommandRun built = runCommand("cd '" + programs.string() + "' && " + line + " -lm 2>&1");
        ASSERT_EQ(built.status, 0) << line << "\n" << built.output;
        const CommandRun run = runCommand("cd '" + programs.string() + "' && " + kRun + "./" + p.name + " 2>&1");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(p.expected), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Vedur-Error"), std::string::npos) << run.output;
    }
    fs::remove_all(work);
}

}  // namespace test_install
