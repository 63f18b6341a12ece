// The data path as a list of folders: a folder of the user's adds to the
// library's own data instead of hiding it; files the library writes under a
// bare name go into the user's first writable folder, never into the
// library's data; a missing file's message lists the folders tried; and the
// FILENAME= cases of table saving.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "interpolation/TableMediumShared.h"
#include "libzelmo.h"
#include "mixture/HelmholtzMixtureSolver.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_data_folders {

using zelmo_test::MessageCapture;
using zelmo_test::TempDir;

namespace {

// A package laid out as installed: <top>/pkg/Resources/Library/linux64/
// libzelmo.so (only its name matters) and the data folder
// <top>/pkg/Resources/Vedur/1.4.0 Borea with a copy of AmWa.dat.
struct Package {
    TempDir top;
    std::string library, data, user;
    explicit Package(bool withTable = true) {
        namespace fs = std::filesystem;
        library = top.path() + "/pkg/Resources/Library/linux64/libzelmo.so";
        data = top.path() + "/pkg/Resources/Vedur/1.4.0 Borea";
        user = top.path() + "/mine";
        fs::create_directories(data);
        fs::create_directories(user);
        if (withTable) fs::copy_file(std::string(ZELMO_SOURCE_DIR) + "/data/AmWa.dat", data + "/AmWa.dat");
    }
};

// Restores the candidates of the test process afterwards.
struct DataPathsRestored {
    std::vector<std::string> previous;
    DataPathsRestored() {
        Gb_initialize();
        previous = Gb_getDataPathCandidates();
    }
    ~DataPathsRestored() { Gb_setDataPathCandidates(previous); }
};

bool waterAmmoniaAccepted() {
    std::vector<std::string> library{"VEDUR", "VEDUR"}, medium{"WATER", "AMMONIA"}, options{"", ""};
    std::vector<double> xi{0.5, 0.5};
    int n = 2, ncOut = 0, fixed = 0;
    return Vedur::HelmholtzMixture::HelmholtzMixtureSolver::ThisSolverMightBeApplicable(library, medium, options, n, ncOut, xi, fixed,
                                                                      nullptr);
}

}  // namespace

TEST(DataFolders, AUserFolderAddsToTheLibrarysData) {
    DataPathsRestored restored;
    Package package;
    Gb_setStandardPathsFor(package.library.c_str(), nullptr);
    // The package finds its own data, and holds no folder of the user's.
    EXPECT_EQ(Gb_findDataFile("AmWa.dat"), package.data + "/AmWa.dat");
    EXPECT_EQ(Gb_userDataFolder(), "");
    const char* path = nullptr;
    ASSERT_EQ(Vedur_getDataPath(&path), 0);
    EXPECT_EQ(std::string(path), package.data);

    // The user's folder in slot 0 (where the package's data folder stood):
    // searched first, and the package's data is still found after it.
    TempDir scratch;
    const std::string ownLiquid = package.user + "/MYBRINE.json";
    scratch.writeFile("x", "");
    std::filesystem::copy_file(scratch.path() + "/x", ownLiquid);
    const char* paths[] = {package.user.c_str()};
    Vedur_setDataPaths(paths, 1);
    EXPECT_EQ(Gb_dataFolders(), (std::vector<std::string>{package.user, package.data}));
    EXPECT_EQ(Gb_findDataFile("MYBRINE.json"), ownLiquid);
    EXPECT_EQ(Gb_findDataFile("AmWa.dat"), package.data + "/AmWa.dat");
    EXPECT_TRUE(waterAmmoniaAccepted());
    EXPECT_EQ(Gb_userDataFolder(), package.user);

    // A file in both: the user's folder gives it.
    std::filesystem::copy_file(ownLiquid, package.data + "/MYBRINE.json");
    EXPECT_EQ(Gb_findDataFile("MYBRINE.json"), ownLiquid);
}

// Where the library lies and where its data lies, as laid out by a package
// and by an FMU (the library in binaries/linux64/, the data under the
// lower-case resources/ beside it): the water-ammonia table is found; a
// data folder in the wrong place is not.
TEST(DataFolders, PackageAndFmuLayoutsFindTheirData) {
    DataPathsRestored restored;
    struct Row {
        const char* library;  // below a fresh top folder
        const char* data;
        bool found;
    };
    const Row rows[] = {
        {"pkg/Resources/Library/linux64/libzelmo.so", "pkg/Resources/Vedur/1.4.0 Borea", true},
        {"fmu/binaries/linux64/libzelmo.so", "fmu/resources/Vedur/1.4.0 Borea", true},
        {"fmu/binaries/linux64/libzelmo.so", "fmu/resources", false},
        {"fmu/binaries/linux64/libzelmo.so", "fmu/binaries/linux64/resources/Vedur/1.4.0 Borea", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.library) + " with " + row.data);
        TempDir top;
        const std::string data = top.makeDir(row.data);
        std::filesystem::copy_file(std::string(ZELMO_SOURCE_DIR) + "/data/AmWa.dat", data + "/AmWa.dat");
        Gb_setStandardPathsFor((top.path() + "/" + row.library).c_str(), nullptr);
        MessageCapture capture;
        EXPECT_EQ(waterAmmoniaAccepted(), row.found);
        EXPECT_EQ(Gb_findDataFile("AmWa.dat"), row.found ? data + "/AmWa.dat" : "");
    }
}

TEST(DataFolders, TheVariablesFolderIsTheUsersAndAMissingFileListsTheFoldersTried) {
    DataPathsRestored restored;
    Package package(false);
    // VedurDataPath naming the data folder itself instead of the folder above
    // Vedur/1.4.0 Borea: the table is not found, and the message says where
    // it was looked for.
    Gb_setStandardPathsFor(package.library.c_str(), package.data.c_str());
    MessageCapture capture;
    EXPECT_FALSE(waterAmmoniaAccepted());
    ASSERT_EQ(capture.count("AmWa.dat not found. Folders tried: "), 1);
    EXPECT_EQ(capture.count(package.data + "/Vedur/1.4.0 Borea"), 1) << "the variable's candidate is listed";
    EXPECT_EQ(capture.count("/opt/Wendmark/Vedur/1.4.0 Borea"), 1);
    capture.clear();
    // No candidate exists at all.
    Gb_setDataPathCandidates({package.top.path() + "/none"});
    EXPECT_FALSE(waterAmmoniaAccepted());
    EXPECT_EQ(capture.count("Data path could not be found. Folders tried: \"" + package.top.path() + "/none\""), 1);

    // The variable's folder, where it exists, is the user's: files go there.
    const std::string above = package.top.path() + "/env";
    std::filesystem::create_directories(above + "/Vedur/1.4.0 Borea");
    Gb_setStandardPathsFor(package.library.c_str(), above.c_str());
    EXPECT_EQ(Gb_userDataFolder(), above + "/Vedur/1.4.0 Borea");
}

// Where a table is saved under a FILENAME= value, as rows: a bare name in the
// user's folder (refused without one, never in the library's data); a path
// with a folder, new or existing; and the reasons: no name, no folder, a
// folder not writable.
TEST(DataFolders, FileNameCasesOfSavingATable) {
    DataPathsRestored restored;
    Package package;
    Gb_setStandardPathsFor(package.library.c_str(), nullptr);
    TempDir dir;
    const std::string locked = dir.path() + "/locked";
    std::filesystem::create_directories(locked);
    const std::string old = dir.writeFile("old.spl", "x");
    const std::string lockedFile = dir.writeFile("locked/old.spl", "x");
    chmod(locked.c_str(), 0555);
    const bool root = Gb_isWritable(locked.c_str()) != 0;  // root may write anywhere

    struct Row {
        std::string value, path, problem;
    };
    const std::vector<Row> rows = {
        {"bare.spl", "", "no writable data folder of the user's is set"},
        {"\"" + old + "\"", old, ""},
        {old, old, ""},
        {dir.path() + "/new.spl", dir.path() + "/new.spl", ""},
        {dir.path() + "/absent/new.spl", "", "the folder " + dir.path() + "/absent does not exist"},
        {lockedFile, root ? lockedFile : "", root ? "" : "the folder " + locked + " is not writable"},
        {"", "", "no file name is given"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const Vedur::TableSaveTarget target = Vedur::tableSaveTarget(row.value);
        EXPECT_EQ(target.path, row.path);
        if (row.problem.empty())
            EXPECT_EQ(target.problem, "");
        else
            EXPECT_EQ(target.problem.compare(0, row.problem.size(), row.problem), 0) << target.problem;
    }
    // With a folder of the user's, a bare name goes there, never into the
    // package's data.
    const char* paths[] = {dir.path().c_str()};
    Vedur_setDataPaths(paths, 1);
    EXPECT_EQ(Vedur::tableSaveTarget("bare.spl").path, dir.path() + "/bare.spl");
    // Loading a bare name searches every folder.
    EXPECT_EQ(Vedur::tableFilePath("AmWa.dat"), package.data + "/AmWa.dat");
    chmod(locked.c_str(), 0755);
}

// A spline table saved under the path of an existing file replaces it, under
// a new path in an existing folder it makes the file, and says where; in a
// folder that does not exist it saves nothing and says so (it used to blame
// a missing data path, and a new file was not made).
TEST(DataFolders, ASplineTableSaysWhereItWasSavedOrWhatFailed) {
    TempDir dir;
    const std::string existing = dir.writeFile("old.spl", "x"), fresh = dir.path() + "/new.spl";
    const std::string nowhere = dir.path() + "/absent/new.spl";
    for (const std::string& file : {existing, fresh, nowhere}) {
        SCOPED_TRACE(file);
        MessageCapture capture;
        const std::string name = "INTERPOLATION.CREATESPLINE(P=[1E5:6E6:25],H=[1.2E5:5.2E5:40],NSTEPSAT=100,"
                                 "MEDIUMNAME=VEDUR.R134A,FILENAME=\"" + file + "\")";
        void* object = Vedur_VLEFluid_createExternalObject(name.c_str(), 0, nullptr, 1, "test.save");
        ASSERT_NE(object, nullptr) << (capture.texts().empty() ? "" : capture.texts()[0]);
        if (file != nowhere) {
            EXPECT_GT(std::filesystem::file_size(file), 1000u);
            EXPECT_EQ(capture.count("Spline interpolation table saved to " + file), 1);
            EXPECT_EQ(capture.count("Cannot save"), 0);
        } else {
            EXPECT_FALSE(Gb_FileExists(file.c_str()));
            EXPECT_EQ(capture.count("Cannot save the spline interpolation file " + file + ": the folder " +
                                    dir.path() + "/absent does not exist"),
                      1);
            EXPECT_EQ(capture.count("data path"), 0);
        }
        Vedur_VLEFluid_destroyExternalObject(object);
    }
}

}  // namespace test_data_folders
