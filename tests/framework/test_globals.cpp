/*
 * Checks the process-wide state of the library: the list of data path candidates and its cached
 * result, the medium pointer counter, and the helpers that count and rename medium names.
 * Gb_initialize builds the candidate list once per process, so most tests call it first and then
 * put their own list in place. The two tests that depend on the first set-up skip themselves when
 * it has already happened. Real temporary folders are used because the search looks at the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/Globals.h"
#include "libzelmo.h"
#include "support/TempDir.h"

namespace test_globals {

using zelmo_test::TempDir;

// The same text closes the standard paths expected below, so a new version has to be carried into
// those expectations too.
TEST(Globals, Version) { EXPECT_STREQ(Vedur_version(), "1.4.0 Borea"); }

TEST(Globals, StandardCandidatesInOrder) {
    // Library file known, environment variable set without trailing slash.
    auto c = Gb_buildStandardPaths("/home/u/pkg/Resources/lib/libzelmo.so", "/data/x");
    // Three candidates come from the library file, two are fixed folders, and the environment
    // variable comes last. Cutting the file name, lib and Resources leaves /home/u/pkg, to which
    // Resources/Vedur, Vedur and resources/Vedur are added, each followed by the version.
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0], "/home/u/pkg/Resources/Vedur/1.4.0 Borea");
    EXPECT_EQ(c[1], "/home/u/pkg/Vedur/1.4.0 Borea");
    EXPECT_EQ(c[2], "/home/u/pkg/resources/Vedur/1.4.0 Borea");  // an FMU's resources/
    EXPECT_EQ(c[3], "/opt/Wendmark/Vedur/1.4.0 Borea");
    EXPECT_EQ(c[4], "/usr/local/lib/Wendmark/Vedur/1.4.0 Borea");
    EXPECT_EQ(c[5], "/data/x/Vedur/1.4.0 Borea");
}

// The loader may name the library by a link, or relative to the folder the
// program started in: the data path is made from the file itself.
TEST(Globals, LibraryFileResolvedThroughLinksAndRelativeNames) {
    namespace fs = std::filesystem;
    TempDir tmp;
    const std::string real = tmp.makeDir("pkg/Resources/Library/linux64") + "/libzelmo.so";
    // The file has to exist, because fs::canonical below throws for a missing path.
    tmp.writeFile("pkg/Resources/Library/linux64/libzelmo.so", "");
    const std::string linkDir = tmp.makeDir("elsewhere/lib");
    fs::create_symlink(real, linkDir + "/libzelmo.so");
    fs::create_directory_symlink(tmp.path() + "/pkg/Resources/Library", tmp.path() + "/libs");
    // The expected text is resolved as well, since the temporary folder may itself lie behind a
    // link.
    const std::string resolvedReal = fs::canonical(real).string();
    struct Row {
        std::string given, expected;
    };
    const Row rows[] = {
        {real, resolvedReal},
        {linkDir + "/libzelmo.so", resolvedReal},           // a link to the file
        {tmp.path() + "/libs/linux64/libzelmo.so", resolvedReal},  // through a linked folder
        {fs::relative(linkDir + "/libzelmo.so").string(), resolvedReal},  // relative to the start folder
        {tmp.path() + "/missing/libzelmo.so", tmp.path() + "/missing/libzelmo.so"},  // kept as given
        {"", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(Gb_resolveLibraryFile(r.given.c_str()), r.expected) << r.given;
    // A null name gives an empty text, the same as an empty name.
    EXPECT_EQ(Gb_resolveLibraryFile(nullptr), "");
    // The package's data folder comes from the file, not from the link.
    const auto c = Gb_buildStandardPaths(Gb_resolveLibraryFile((linkDir + "/libzelmo.so").c_str()).c_str(), nullptr);
    // Cutting the file name, linux64 and Library leaves pkg/Resources, so here the second
    // candidate, which adds only Vedur, is the one that hits the package's data folder.
    EXPECT_EQ(c[1], fs::canonical(tmp.path() + "/pkg").string() + "/Resources/Vedur/1.4.0 Borea");
}

TEST(Globals, EnvironmentCandidateWithAndWithoutTrailingSeparator) {
    // A closing slash or backslash is kept and not doubled; without one a slash is inserted. A
    // variable that is set but empty still yields a candidate, which then starts at the root.
    struct Case {
        const char* env;
        const char* expected;
    } cases[] = {
        {"/data/x/", "/data/x/Vedur/1.4.0 Borea"},
        {"/data/x", "/data/x/Vedur/1.4.0 Borea"},
        {"C:\\data\\", "C:\\data\\Vedur/1.4.0 Borea"},
        {"", "/Vedur/1.4.0 Borea"},
    };
    for (const Case& k : cases) {
        auto c = Gb_buildStandardPaths(nullptr, k.env);
        // Without a library file only the two fixed folders precede the environment candidate,
        // which puts it at index 2.
        ASSERT_EQ(c.size(), 3u) << k.env;
        EXPECT_EQ(c[2], k.expected) << k.env;
    }
}

TEST(Globals, WithoutLibraryFileAndEnvironmentTwoVendorFolders) {
    // A null environment text adds no candidate, unlike the empty text in the test above.
    auto c = Gb_buildStandardPaths(nullptr, nullptr);
    EXPECT_EQ(c, (std::vector<std::string>{"/opt/Wendmark/Vedur/1.4.0 Borea",
                                           "/usr/local/lib/Wendmark/Vedur/1.4.0 Borea"}));
    // A library text without any slash gives no library candidates.
    EXPECT_EQ(Gb_buildStandardPaths("libzelmo.so", nullptr).size(), 2u);
    // Few folders: each cut only while a slash remains.
    auto shallow = Gb_buildStandardPaths("/libzelmo.so", nullptr);
    // Cutting /libzelmo.so once leaves an empty text, and adding the standard folders to it gives
    // a path at the root.
    EXPECT_EQ(shallow[0], "/Resources/Vedur/1.4.0 Borea");
}

TEST(Globals, SetUpReadsTheEnvironmentVariable) {
    // The variable is read during the first set-up, so once another test has initialized the
    // process this check can no longer be made.
    if (Gb_isInitialized()) GTEST_SKIP() << "needs a fresh process (ctest runs this test in a process of its own)";
    TempDir tmp;
    setenv("VedurDataPath", tmp.path().c_str(), 1);
    Gb_initialize();
    // Removed right after the set-up has read it, so that it does not leak into later tests.
    unsetenv("VedurDataPath");
    auto c = Gb_getDataPathCandidates();
    // Two fixed folders and the environment candidate make three; the library file can add more in
    // front, which is why only the last entry is compared.
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c.back(), tmp.path() + "/Vedur/1.4.0 Borea");
}

TEST(Globals, GetDataPathFindsTheFirstExistingCandidate) {
    TempDir tmp;
    std::string a = tmp.path() + "/missing";
    std::string b = tmp.makeDir("b");
    std::string c = tmp.makeDir("c");
    Gb_initialize();
    Gb_setDataPathCandidates({a, b, c});
    const char* path = nullptr;
    EXPECT_EQ(Vedur_getDataPath(&path), 0);
    // Both b and c exist, so the result shows that list order decides and that the missing folder
    // is passed over.
    EXPECT_EQ(std::string(path), b);
    EXPECT_EQ(Vedur_getDataPath(nullptr), -1);

    Gb_setDataPathCandidates({a});
    path = "untouched";
    EXPECT_EQ(Vedur_getDataPath(&path), -1);
    // On failure the caller's pointer is left alone, so a caller must look at the return value and
    // not at the pointer.
    EXPECT_STREQ(path, "untouched");
}

TEST(Globals, DataPathExistsCachesTheFirstCandidate) {
    TempDir tmp;
    std::string b = tmp.makeDir("b");
    tmp.writeFile("b/table.dat", "x");
    Gb_initialize();
    Gb_setDataPathCandidates({tmp.path() + "/none", b});
    EXPECT_EQ(Gb_dataPathexists("table.dat"), 1);
    EXPECT_EQ(Gb_dataPathexists("other.dat"), 0);
    // The failed search for other.dat just before has not disturbed the cached folder.
    EXPECT_EQ(std::string(Gb_cachedDataPath()), b);
    Gb_setDataPathCandidates({tmp.path() + "/none"});
    EXPECT_EQ(Gb_dataPathexists("table.dat"), 0);
    // A new candidate list drops the cached folder, and the failed search above leaves the cache
    // empty.
    EXPECT_EQ(Gb_cachedDataPath(), nullptr);
    // A folder counts as existing too, not only a regular file.
    EXPECT_EQ(Gb_FileExists(b.c_str()), 1);
    EXPECT_EQ(Gb_FileExists((b + "/nope").c_str()), 0);
}

TEST(Globals, SetDataPathsAfterSetUp) {
    TempDir tmp;
    std::string x = tmp.makeDir("x"), y = tmp.makeDir("y");
    Gb_initialize();
    Gb_setDataPathCandidates({tmp.path() + "/none1", tmp.path() + "/none2"});
    const char* path = nullptr;
    EXPECT_EQ(Vedur_getDataPath(&path), -1);
    // Replacing a slot makes it searched; the cached path is dropped.
    const char* paths[] = {x.c_str()};
    // Overwrites slot 0 only; the second candidate stays, as the list compared at the end shows.
    Vedur_setDataPaths(paths, 1);
    EXPECT_EQ(Vedur_getDataPath(&path), 0);
    EXPECT_EQ(std::string(path), x);
    // The name "." stands for the candidate folder itself, so the search succeeds without a data
    // file and fills the cache.
    EXPECT_EQ(Gb_dataPathexists("."), 1);
    EXPECT_EQ(std::string(Gb_cachedDataPath()), x);
    // A pointer handed out earlier stays valid after replacement.
    const char* earlier = path;
    const char* more[] = {nullptr, nullptr, nullptr, y.c_str()};
    Vedur_setDataPaths(more, 4);  // null entries skipped, count raised to 4
    // The cache is emptied by the call even though slot 0, where the cached path came from, has
    // not changed.
    EXPECT_EQ(Gb_cachedDataPath(), nullptr);
    EXPECT_EQ(std::string(earlier), x);
    auto c = Gb_getDataPathCandidates();
    // Slots 0 and 1 keep their values because their new entries are null, slot 2 did not exist and
    // becomes empty, and slot 3 takes y.
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0], x);
    EXPECT_EQ(c[1], tmp.path() + "/none2");
    EXPECT_EQ(c[2], "");
    EXPECT_EQ(c[3], y);
}

TEST(Globals, SetDataPathsBoundsItsArguments) {
    Gb_initialize();
    Gb_setDataPathCandidates({"/a"});
    // A null array or a negative count leaves the list as it was, which the comparison with the
    // single entry /a confirms.
    Vedur_setDataPaths(nullptr, 3);
    const char* negative[] = {"/b"};
    Vedur_setDataPaths(negative, -1);
    EXPECT_EQ(Gb_getDataPathCandidates(), std::vector<std::string>{"/a"});
    std::vector<std::string> texts;
    for (int i = 0; i < 25; ++i) texts.push_back("/p" + std::to_string(i));
    std::vector<const char*> many;
    // Pointers are taken only after texts has stopped growing, since growth could move the strings
    // and leave them dangling.
    for (auto& t : texts) many.push_back(t.c_str());
    Vedur_setDataPaths(many.data(), 25);
    auto c = Gb_getDataPathCandidates();
    // Of 25 paths the first 20 are kept, /p0 to /p19, and the rest are dropped without an error.
    ASSERT_EQ(c.size(), 20u);
    EXPECT_EQ(c[19], "/p19");
}

TEST(Globals, SetDataPathsBeforeSetUpSurvivesIt) {
    if (Gb_isInitialized()) GTEST_SKIP() << "needs a fresh process (ctest runs this test in a process of its own)";
    TempDir tmp;
    std::string x = tmp.makeDir("x");
    const char* paths[] = {x.c_str()};
    Vedur_setDataPaths(paths, 1);
    // Setting paths first runs the set-up itself; a later set-up therefore cannot overwrite the
    // caller's path.
    EXPECT_TRUE(Gb_isInitialized());
    const char* path = nullptr;
    EXPECT_EQ(Vedur_getDataPath(&path), 0);
    EXPECT_EQ(std::string(path), x);
    // More than one candidate shows that x replaced a slot of the standard list and not the whole
    // list.
    EXPECT_GE(Gb_getDataPathCandidates().size(), 2u);
}

TEST(Globals, FreeDataPathsLeavesNoCandidate) {
    Gb_initialize();
    // The root folder exists, so the failure below can only come from the list being empty.
    Gb_setDataPathCandidates({"/"});
    Gb_freeDataPaths();
    const char* path = nullptr;
    EXPECT_EQ(Vedur_getDataPath(&path), -1);
    EXPECT_TRUE(Gb_getDataPathCandidates().empty());
    Gb_initialize();  // not built again
    EXPECT_TRUE(Gb_getDataPathCandidates().empty());
}

TEST(Globals, NumMediumsInArray) {
    // The count is the number of separators plus one, with | and ; treated alike, so "a|b;c" gives
    // 3 and a lone "|" gives 2 empty names. Empty and null texts give 0.
    EXPECT_EQ(Vedur_numMediumsInArray("a|b;c"), 3);
    EXPECT_EQ(Vedur_numMediumsInArray("R134A"), 1);
    EXPECT_EQ(Vedur_numMediumsInArray(""), 0);
    EXPECT_EQ(Vedur_numMediumsInArray(nullptr), 0);
    EXPECT_EQ(Vedur_numMediumsInArray("|"), 2);
}

TEST(Globals, MediumPointerCounterIsAtomic) {
    // The counter is shared by the whole process, so it is reset to make the exact values below
    // hold.
    reset_mediumPointer_ID();
    EXPECT_EQ(get_mediumPointer_ID(), 0);
    inc_mediumPointer_ID();
    EXPECT_EQ(get_mediumPointer_ID(), 1);
    std::vector<std::vector<int>> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&seen, t] {
            // Each thread writes only to its own inner vector, and the outer one is sized
            // beforehand, so the test needs no lock.
            for (int i = 0; i < 10000; ++i) seen[t].push_back(Gb_takeMediumPointerID());
        });
    for (auto& th : threads) th.join();
    std::set<int> all;
    for (auto& v : seen) all.insert(v.begin(), v.end());
    // 4 threads taking 10000 numbers each must give 40000 different ones; a number handed out
    // twice would shrink the set. Starting from 1, the counter ends at 40001.
    EXPECT_EQ(all.size(), 40000u);
    EXPECT_EQ(get_mediumPointer_ID(), 40001);
}

TEST(Globals, LegacyNameRenaming) {
    // Some old names also select an equation: GERGCO2 becomes CO2 with EOS=FEK, and for SPANCO2
    // the given X=1 is replaced, not extended. Plain synonyms such as N-PROPANE keep their
    // options. Other libraries and lower-case names pass unchanged.
    struct Case {
        const char* lib;
        const char* medium;
        const char* options;
        const char* newMedium;
        const char* newOptions;
    } cases[] = {
        {"VEDUR", "GERGCO2", "", "CO2", "EOS=FEK"},
        {"VEDUR", "SPANCO2", "X=1", "CO2", "EOS=FES"},
        {"VEDUR", "ASTINASATOR134A", "", "R134A", "EOS=FE2"},
        {"VEDUR", "N-PROPANE", "REF=NBP", "PROPANE", "REF=NBP"},
        {"VEDUR", "R1234ZE", "", "R1234ZEE", ""},
        {"VEDUR", "CARBONDIOXIDE", "A", "CO2", "A"},
        {"VEDUR", "WATER", "B", "WATER", "B"},
        {"REFPROP", "GERGCO2", "", "GERGCO2", ""},
        {"VEDUR", "gergco2", "", "gergco2", ""},
    };
    for (const Case& k : cases) {
        std::vector<std::string> m{k.medium}, l{k.lib}, o{k.options};
        // The vectors are changed in place, and the return value is 1 whether or not a name was
        // changed, so it cannot serve as a sign of renaming.
        EXPECT_EQ(Gb_vleFluidShortNameRenaming(m, l, o), 1);
        EXPECT_EQ(m[0], k.newMedium) << k.medium;
        EXPECT_EQ(o[0], k.newOptions) << k.medium;
    }
    // Only single-component names are renamed.
    std::vector<std::string> m{"GERGCO2", "WATER"}, l{"VEDUR", "VEDUR"}, o{"", ""};
    Gb_vleFluidShortNameRenaming(m, l, o);
    EXPECT_EQ(m[0], "GERGCO2");
}

}  // namespace test_globals
