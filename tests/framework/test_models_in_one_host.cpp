// The library shared by several models of one process, as a simulation tool
// loads them: two models (shared objects built here, each linking the
// library and bringing its own message functions) are loaded into one host
// and one of them is unloaded while the other goes on; and the library
// loaded by a relative name, with the process changing its folder before
// the first call, still finds its data beside itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Command.h"
#include "support/TempDir.h"

namespace test_models_in_one_host {

namespace fs = std::filesystem;

namespace {

// The sanitizer runtime of the test build's library must be told that a
// program built without it loads it; VedurDataPath must not lead anywhere.
const char* const kRun = "env -u VedurDataPath ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ";

std::string standin(const char* file) { return std::string(ZELMO_SOURCE_DIR) + "/tests/framework/standin/" + file; }

// Runs a compile line in folder; false (with the output as a failure) when
// it fails.
bool compile(const fs::path& folder, const std::string& line) {
    const CommandRun run = runCommand("cd '" + folder.string() + "' && " + line + " 2>&1");
    EXPECT_EQ(run.status, 0) << line << "\n" << run.output;
    return run.status == 0;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Number of lines of text that hold both fragments.
int lines(const std::string& text, const std::string& a, const std::string& b = "") {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += line.find(a) != std::string::npos && line.find(b) != std::string::npos;
    return n;
}

}  // namespace

// Model A routes the process's messages to itself (the guide's redirect
// functions) and keeps a routed and a plain object; model B creates its
// routed object later (its functions become the process's) and A makes a
// plain object while B's are the process's. B destroys its objects and is
// unloaded; A's refused calls then go on to A's own functions (by name and
// on every object), and nothing of A's objects ever went to B.
TEST(ModelsInOneHost, AModelUnloadedLeavesTheOthersMessagesWorking) {
    zelmo_test::TempDir dir;
    const fs::path folder = dir.path();
    const std::string library = std::string(" -I ") + ZELMO_SOURCE_DIR + "/include -L " + ZELMO_LIBRARY_DIR +
                                " -Wl,-rpath," + ZELMO_LIBRARY_DIR + " -lzelmo";
    for (const char* model : {"A", "B"})
        ASSERT_TRUE(compile(folder, std::string("cc -std=c99 -Wall -Werror -shared -fPIC -DMODEL='\"") + model + "\"' " +
                                        standin("model.c") + library + " -o model" + model + ".so"));
    ASSERT_TRUE(compile(folder, "cc -std=c99 -Wall -Werror " + standin("two_models.c") + " -ldl -o two_models"));

    const CommandRun run = runCommand("cd '" + folder.string() + "' && " + kRun +
                                      "./two_models ./modelA.so ./modelB.so a.log b.log 2>&1");
    // (A host that crashes does not exit normally: status -1.)
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("refused with both: 4"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("B unloaded: yes"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("refused after B: 4"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("done"), std::string::npos) << run.output;

    const std::string a = readAll(folder / "a.log"), b = readAll(folder / "b.log");
    const std::string byName = "Vedur-Error(Vedur_VLEFluidFunctions_density_pTxi)";
    // A's own objects: their messages through A's functions, both times.
    EXPECT_EQ(lines(a, "Vedur-Error(A.routed, Vedur_VLEFluidObjectFunctions_density_pTxi"), 2) << a;
    EXPECT_EQ(lines(a, "Vedur-Error(A.plain, Vedur_VLEFluidObjectFunctions_density_pTxi"), 2) << a;
    // While B's functions were the process's, calls by name and the plain
    // object made then went to B; after B, to the process's sinks B found:
    // A's.
    EXPECT_EQ(lines(b, byName), 1) << b;
    EXPECT_EQ(lines(b, "Vedur-Error(A.extra,"), 1) << b;
    EXPECT_EQ(lines(a, byName), 1) << a;
    EXPECT_EQ(lines(a, "Vedur-Error(A.extra,"), 1) << a;
    // Nothing of A's own objects went to B.
    EXPECT_EQ(lines(b, "A.routed"), 0) << b;
    EXPECT_EQ(lines(b, "A.plain"), 0) << b;
    // Every text is one line of a log, sent once.
    EXPECT_EQ(lines(a, "Vedur-") + lines(b, "Vedur-"), 8) << a << "\n" << b;
}

// Loaded as "./linux64/libzelmo.so" from the folder the host starts in,
// then the host changes to "/" before its first call: the data folder is
// still the one beside the library (the library resolved its own file when
// it was loaded), and the water-ammonia medium, whose table lies there, is
// computed.
TEST(ModelsInOneHost, ALibraryLoadedByARelativeNameFindsItsDataAfterAChangeOfFolder) {
    zelmo_test::TempDir dir;
    const fs::path folder = dir.path();
    fs::create_directories(folder / "linux64");
    fs::create_symlink(fs::path(ZELMO_LIBRARY_DIR) / "libzelmo.so", folder / "linux64" / "libzelmo.so");
    ASSERT_TRUE(compile(folder, "cc -std=c99 -Wall -Werror " + standin("relative_load.c") + " -ldl -o relative_load"));

    const CommandRun run =
        runCommand("cd '" + folder.string() + "' && " + kRun + "./relative_load ./linux64/libzelmo.so / 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    const fs::path expected = fs::path(ZELMO_LIBRARY_DIR).parent_path().parent_path() / "Vedur" / "1.4.0 Borea";
    EXPECT_NE(run.output.find("data path: 0 " + expected.string() + "\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Vedur-Error"), std::string::npos) << run.output;
    // Liquid water-ammonia (half of each) at 10 bar and 300 K: between the
    // densities of liquid ammonia and water.
    double density = 0;
    const size_t at = run.output.find("density: ");
    ASSERT_NE(at, std::string::npos) << run.output;
    density = std::stod(run.output.substr(at + 9));
    EXPECT_GT(density, 700) << run.output;
    EXPECT_LT(density, 1000) << run.output;
}

}  // namespace test_models_in_one_host
