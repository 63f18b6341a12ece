// The installed package: cmake --install lays out Resources/Library/linux64,
// Resources/Include, the data folder Resources/Vedur/<version> holding
// exactly the files of data/runtime-files.txt, and Resources/Licences with
// the README's list of data sources and the files it links. The package is
// then moved to another folder (nothing of the source or build tree is
// reachable from it: VedurDataPath is unset and the library finds its data
// beside itself), and programs are built against the installed files only
// and run: README.md's first program and two object-based examples with
// README.md's compile line; the water-ammonia example against a symbolic
// link to the library and against a copy of it in an FMU's layout; and a
// program that compiles in a spline table the installed library exported
// as C source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "libzelmo.h"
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

// The text of a "## " section of README.md, without its heading.
std::string readmeSection(const std::string& heading) {
    const std::string readme = readFile(fs::path(ZELMO_SOURCE_DIR) / "README.md");
    const size_t begin = readme.find("\n## " + heading + "\n");
    if (begin == std::string::npos) return "";
    const size_t body = readme.find('\n', begin + 1) + 1;
    const size_t end = readme.find("\n## ", body);
    return readme.substr(body, end == std::string::npos ? std::string::npos : end - body + 1);
}

// The sanitizer runtime of the test build's library must be told that a
// program built without it loads it; VedurDataPath must not lead anywhere.
const char* const kRun = "env -u VedurDataPath ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ";

// Compiles source.c in folder with the given flags, then runs it there;
// the run's output, or a failure of the test naming the step.
CommandRun buildAndRun(const fs::path& folder, const std::string& name, const std::string& flags,
                       const std::string& arguments = "") {
    const std::string line = "cc -std=c99 -Wall -Werror " + name + ".c " + flags + " -lm -o " + name;
    const CommandRun built = runCommand("cd '" + folder.string() + "' && " + line + " 2>&1");
    EXPECT_EQ(built.status, 0) << line << "\n" << built.output;
    if (built.status != 0) return built;
    return runCommand("cd '" + folder.string() + "' && " + kRun + "./" + name + " " + arguments + " 2>&1");
}

// The build tree installed once into a temporary prefix, then moved.
class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work_ = fs::path(ZELMO_BINARY_DIR) / "tests" / "install";
        fs::remove_all(work_);
        fs::create_directories(work_);
        const fs::path staged = work_ / "staged";
        package_ = work_ / "moved" / "zelmo";
        const CommandRun install = runCommand(std::string(ZELMO_CMAKE_COMMAND) + " --install '" + ZELMO_BINARY_DIR +
                                              "' --prefix '" + staged.string() + "' 2>&1");
        installOutput_ = install.output;
        installed_ = install.status == 0;
        if (!installed_) return;
        fs::create_directories(package_.parent_path());
        fs::rename(staged, package_);
    }
    static void TearDownTestSuite() { fs::remove_all(work_); }
    void SetUp() override { ASSERT_TRUE(installed_) << installOutput_; }

    static fs::path resources() { return package_ / "Resources"; }
    static std::string include() { return (resources() / "Include").string(); }
    static std::string libraryFolder() { return (resources() / "Library" / "linux64").string(); }
    // A folder of its own for the programs of one test.
    static fs::path programs(const std::string& name) {
        const fs::path folder = work_ / name;
        fs::create_directories(folder);
        return folder;
    }

    static fs::path work_, package_;
    static bool installed_;
    static std::string installOutput_;
};

fs::path Install::work_, Install::package_;
bool Install::installed_ = false;
std::string Install::installOutput_;

}  // namespace

TEST_F(Install, PackageLayoutRunsTheReadmeProgramsWithItsOwnDataOnly) {
    // The layout a simulation tool loads.
    for (const char* file : {"Library/linux64/libzelmo.so", "Library/linux64/libtimedelay.so", "Include/libzelmo.h",
                             "Include/zelmo/vle.h", "Include/timedelay.h", "Include/timedelay_messages.h",
                             "Include/zelmo_spline_code.h", "Include/SplineInterpolConfigStructure.h",
                             "Source/timedelay_messages.c", "Licences/README.md"})
        EXPECT_TRUE(fs::exists(resources() / file)) << file;
    // The data folder holds exactly the files the library reads at run time.
    const fs::path data = resources() / "Vedur" / "1.4.0 Borea";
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
    compile = replaceAll(compile, "/opt/zelmo", package_.string());

    // The programs are compiled in a folder of their own: no include/ or
    // build tree beside them.
    const fs::path folder = programs("readme");
    std::ofstream(folder / "first.c") << first[0].second;
    const std::string examples = std::string(ZELMO_SOURCE_DIR) + "/examples/";
    for (const char* name : {"example", "water_ammonia"})
        fs::copy_file(examples + name + ".c", folder / (std::string(name) + ".c"));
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
        const CommandRun built = runCommand("cd '" + folder.string() + "' && " + line + " -lm 2>&1");
        ASSERT_EQ(built.status, 0) << line << "\n" << built.output;
        const CommandRun run = runCommand("cd '" + folder.string() + "' && " + kRun + "./" + p.name + " 2>&1");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(p.expected), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Vedur-Error"), std::string::npos) << run.output;
    }
}

// The library is found through a symbolic link (the data path follows the
// link to the file), and a copy of it in an FMU's binaries/linux64/ finds
// the data in the FMU's resources/: the water-ammonia example, which needs
// the data file, runs in both. A copy with the data left out fails, so the
// data is not found by any other way.
TEST_F(Install, PackageMovedLinkedAndInAnFmuFindsItsData) {
    const fs::path folder = programs("layouts");
    fs::copy_file(std::string(ZELMO_SOURCE_DIR) + "/examples/water_ammonia.c", folder / "water_ammonia.c");
    const fs::path link = folder / "linkdir", fmu = folder / "MyModel", bare = folder / "bare";
    fs::create_directories(link);
    fs::create_symlink(fs::path(libraryFolder()) / "libzelmo.so", link / "libzelmo.so");
    for (const fs::path& top : {fmu, bare}) {
        fs::create_directories(top / "binaries" / "linux64");
        fs::copy_file(fs::path(libraryFolder()) / "libzelmo.so", top / "binaries" / "linux64" / "libzelmo.so");
    }
    fs::create_directories(fmu / "resources" / "Vedur" / "1.4.0 Borea");
    fs::copy_file(resources() / "Vedur" / "1.4.0 Borea" / "AmWa.dat",
                  fmu / "resources" / "Vedur" / "1.4.0 Borea" / "AmWa.dat");
    struct Row {
        fs::path libraries;
        bool found;
    };
    const Row rows[] = {{link, true}, {fmu / "binaries" / "linux64", true}, {bare / "binaries" / "linux64", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.libraries.string());
        const std::string lib = row.libraries.string();
        fs::remove(folder / "water_ammonia");
        const CommandRun run = buildAndRun(folder, "water_ammonia",
                                           "-I '" + include() + "' -L '" + lib + "' -Wl,-rpath,'" + lib + "' -lzelmo");
        if (row.found) {
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_NE(run.output.find("at 3.0 bar (xi: water mass fraction)"), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("Vedur-Error"), std::string::npos) << run.output;
        } else {
            EXPECT_NE(run.status, 0) << run.output;
            EXPECT_NE(run.output.find("VEDUR.WATER|VEDUR.AMMONIA is not available"), std::string::npos) << run.output;
        }
    }
}

// A spline table exported by the installed library (EXPORT_CODE into the
// user's folder) compiles into a program with the installed headers and the
// exported header alone, without linking libzelmo, registers under its name
// and gives the temperature of the table's source at states inside its cells.
TEST_F(Install, ExportedSplineCodeBuildsAgainstTheInstalledHeadersOnly) {
    const fs::path folder = programs("spline"), exported = folder / "exported";
    fs::create_directories(exported);
    const char* const medium =
        "INTERPOLATION.CREATESPLINE(P=[1E5:6E6:30],H=[1.5E5:5.2E5:60],NSTEPSAT=60,MEDIUMNAME=VEDUR.R134A,"
        "EXPORT_CODE,TABLENAME=R134A)";
    std::ofstream(folder / "export.c") << "#include <stdio.h>\n#include \"libzelmo.h\"\n"
                                          "int main(int argc, char** argv) {\n"
                                          "    const char* folders[1];\n    int nc = 0;\n"
                                          "    if (argc < 2) return 2;\n    folders[0] = argv[1];\n"
                                          "    Vedur_setDataPaths(folders, 1);\n"
                                          "    return Vedur_VLEFluid_isValid(\""
                                       << medium << "\", &nc) ? 0 : 1;\n}\n";
    const std::string lib = libraryFolder();
    const CommandRun exporting = buildAndRun(
        folder, "export", "-I '" + include() + "' -L '" + lib + "' -Wl,-rpath,'" + lib + "' -lzelmo", exported.string());
    ASSERT_EQ(exporting.status, 0) << exporting.output;
    const std::string header = "VedurSpline_R134A_30x60_SIDM.h";
    ASSERT_TRUE(fs::exists(exported / header)) << exporting.output;

    // The program: T of the table at (p, h), from the cell's 16 coefficients.
    std::ofstream(folder / "tables.c")
        << "#include <stdio.h>\n#include \"zelmo_spline_code.h\"\n#include \"" << header << "\"\n"
        << R"(static double temperature(const struct SplineInterpolConfigStructure* r, double p, double h) {
    int i = 0, j = 0, k, l;
    double t, u, T = 0, power = 1;
    while (i + 2 < r->nStepp && r->Knotsp[i + 1] <= p) ++i;
    while (j + 2 < r->nSteph && r->Knotsh[j + 1] <= h) ++j;
    t = (p - r->Knotsp[i]) / (r->Knotsp[i + 1] - r->Knotsp[i]);
    u = (h - r->Knotsh[j]) / (r->Knotsh[j + 1] - r->Knotsh[j]);
    if (!r->TCMatrix[i][j]) return -1;
    for (k = 0; k < 4; ++k, power *= t) {
        double row = 0, uPower = 1;
        for (l = 0; l < 4; ++l, uPower *= u) row += r->TCMatrix[i][j][k][l] * uPower;
        T += power * row;
    }
    return T;
}
int main(void) {
    const double states[][2] = {{3e5, 4.2e5}, {1e6, 4.4e5}, {2e6, 2.5e5}, {5e6, 4.9e5}};
    int n;
    VEDUR_SMI_REGISTERMEDIUMS
    if (Vedur_SMI_MediumNameCounter != 1) return 1;
    printf("%s\n", Vedur_SMI_MediumNames[0]);
    for (n = 0; n < 4; ++n)
        printf("%.17g %.17g %.17g\n", states[n][0], states[n][1],
               temperature(Vedur_SMI_ConstructorPointers[0](), states[n][0], states[n][1]));
    return 0;
}
)";
    const CommandRun run = buildAndRun(folder, "tables", "-I '" + include() + "' -I '" + exported.string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream out(run.output);
    std::string name;
    std::getline(out, name);
    EXPECT_EQ(name, "R134A_30X60");
    int states = 0;
    double p, h, T;
    while (out >> p >> h >> T) {
        ++states;
        const double source = Vedur_VLEFluidFunctions_temperature_phxi(p, h, nullptr, "VEDUR.R134A", 1);
        EXPECT_NEAR(T, source, 0.02) << "p = " << p << ", h = " << h;
    }
    EXPECT_EQ(states, 4) << run.output;
}

namespace {

// The newest version of each of GLIBC, GLIBCXX and CXXABI named in a text
// ("GLIBC_2.34"), as numbers.
std::map<std::string, std::vector<int>> newestVersions(const std::string& text) {
    std::map<std::string, std::vector<int>> out;
    const std::regex token(R"(\b(GLIBC|GLIBCXX|CXXABI)_([0-9]+(\.[0-9]+)*))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it) {
        std::vector<int> version;
        std::istringstream in((*it)[2].str());
        std::string part;
        while (std::getline(in, part, '.')) version.push_back(std::stoi(part));
        auto& newest = out[(*it)[1].str()];
        newest = std::max(newest, version);
    }
    return out;
}

}  // namespace

// The runtime requirements the README states are the newest symbol versions
// the libraries ask for (the test build's, which asks for what the Release
// build does).
TEST_F(Install, RuntimeRequirementsAreThoseTheReadmeStates) {
    if (runCommand("objdump --version > /dev/null 2>&1").status != 0) GTEST_SKIP() << "no objdump";
    const std::string section = readmeSection("Installing");
    const size_t begin = section.find("Runtime requirements:");
    ASSERT_NE(begin, std::string::npos) << "README.md's \"Installing\" states the runtime requirements";
    const std::string paragraph = section.substr(begin, section.find("\n\n", begin) - begin);
    const size_t split = paragraph.find("`libtimedelay.so`");
    ASSERT_NE(split, std::string::npos);
    struct Row {
        const char* library;
        std::string stated;
    };
    const Row rows[] = {{"libzelmo.so", paragraph.substr(0, split)}, {"libtimedelay.so", paragraph.substr(split)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.library);
        const CommandRun symbols = runCommand("objdump -T '" + libraryFolder() + "/" + row.library + "'");
        ASSERT_EQ(symbols.status, 0);
        const auto asked = newestVersions(symbols.output), stated = newestVersions(row.stated);
        ASSERT_FALSE(asked.empty());
        for (const auto& a : asked) {
            ASSERT_EQ(stated.count(a.first), 1u) << a.first << " is not stated";
            EXPECT_LE(a.second, stated.at(a.first)) << a.first << ": the library asks for a newer version than stated";
        }
    }
}

// The licence of libzelmo and timedelay and the licence and notice files of
// the data compiled into the library and shipped with it: the README's list
// links the libraries' LICENSE (MIT) and every licence file of data/, and the
// package holds the list and every file it links (the guides among them).
TEST_F(Install, LicencesOfTheDataLieBesideTheReadmesList) {
    const std::string section = readmeSection("Data sources and licences");
    ASSERT_FALSE(section.empty());
    std::set<std::string> linked;
    // Every link to a file of the tree, without an anchor.
    const std::regex link(R"(\]\(([^)#:]+)(#[^)]*)?\))");
    for (auto it = std::sregex_iterator(section.begin(), section.end(), link); it != std::sregex_iterator(); ++it)
        linked.insert((*it)[1].str());
    ASSERT_EQ(linked.count("LICENSE"), 1u) << "the list links the libraries' own licence";
    const std::string own = readFile((fs::path(ZELMO_SOURCE_DIR) / "LICENSE").string());
    EXPECT_NE(own.find("MIT License"), std::string::npos);
    EXPECT_NE(own.find("libzelmo"), std::string::npos);
    EXPECT_NE(own.find("timedelay"), std::string::npos);
    EXPECT_GE(std::count_if(linked.begin(), linked.end(), [](const std::string& f) { return f.rfind("docs/", 0) == 0; }),
              1)
        << "the guides the list links";
    const std::regex licence("(LICEN[CS]E|NOTICE)", std::regex::icase);
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(ZELMO_SOURCE_DIR) / "data")) {
        const std::string relative = fs::relative(entry.path(), ZELMO_SOURCE_DIR).string();
        if (entry.is_regular_file() && std::regex_search(entry.path().filename().string(), licence)) {
            EXPECT_EQ(linked.count(relative), 1u) << relative << " is not in README.md's \"Data sources and licences\"";
        }
    }
    const fs::path licences = resources() / "Licences";
    const std::string list = readFile((licences / "README.md").string());
    EXPECT_NE(list.find(section), std::string::npos) << "Resources/Licences/README.md holds the README's section";
    for (const std::string& file : linked) {
        ASSERT_TRUE(fs::exists(licences / file)) << file;
        EXPECT_EQ(readFile((licences / file).string()), readFile((fs::path(ZELMO_SOURCE_DIR) / file).string())) << file;
    }
}

// The sizes README.md's "Installing" quotes are those of this package, when
// it is a Release build (a test build carries the sanitizers, whose library
// is many times larger): the library, the data file, the headers and the
// whole package, in MB of 10^6 bytes with one decimal.
TEST_F(Install, PackageSizesAreThoseTheReadmeStates) {
    if (std::string(ZELMO_BUILD_TYPE) != "Release" || ZELMO_SANITIZED)
        GTEST_SKIP() << "sizes are those of a Release build without sanitizers";
    const auto bytes = [](const fs::path& path) {
        const CommandRun du = runCommand("du -sb '" + path.string() + "'");
        return std::stod(du.output);
    };
    const auto mb = [](double b) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", b / 1e6);
        return std::string(text);
    };
    const std::string installing = readmeSection("Installing");
    const std::map<std::string, double> sizes = {
        {"`libzelmo.so` ", static_cast<double>(fs::file_size(fs::path(libraryFolder()) / "libzelmo.so"))},
        {"`AmWa.dat` ", static_cast<double>(fs::file_size(resources() / "Vedur" / "1.4.0 Borea" / "AmWa.dat"))},
        {"headers ", bytes(resources() / "Include")},
        {"it, ", bytes(package_)}};
    std::string flat = installing;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    for (const auto& s : sizes) {
        const std::string text = s.first + mb(s.second) + " MB";
        EXPECT_NE(flat.find(text), std::string::npos) << "README.md: \"" << text << "\"";
    }
}

}  // namespace test_install
