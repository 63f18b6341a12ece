// The spline tables as a C header: names, banner, arrays and their cell
// counts, refused names and tables, and a compiled program that completes
// and registers two headers and hands back the cells of a file load.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <sstream>

#include "framework/Globals.h"
#include "interpolation/SplineTesting.h"
#include "support/MessageCapture.h"

namespace test_spline_export {

using namespace zelmo_test;

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// A fixture with a dome: rows below the critical row have a gap, one row has
// iBubble == iDew (all its cells), the rows above have no vapour side.
SplineFixture domeFixture(int P, int H) {
    SplineFixture f = polynomialFixture();
    f.P = P;
    f.H = H;
    f.setCriticalKnot(P - 4);
    f.iHcrit = H / 2;
    f.iBubble.assign(static_cast<size_t>(P), H - 1);
    f.iDew.assign(static_cast<size_t>(P), H - 1);
    for (int i = 0; i < P - 3; ++i) {
        f.iBubble[static_cast<size_t>(i)] = 1 + i % 2;
        f.iDew[static_cast<size_t>(i)] = H - 3;
    }
    f.iBubble[static_cast<size_t>(P - 3)] = f.iDew[static_cast<size_t>(P - 3)] = H / 2;
    return f;
}

// Cells for which the completion test of the header holds, counted here
// from the row indices alone.
int completedCells(const std::vector<int>& iBubble, const std::vector<int>& iDew, int P, int H) {
    int n = 0;
    for (int i = 0; i < P - 1; ++i)
        for (int j = 0; j < H - 1; ++j)
            if (j <= iBubble[static_cast<size_t>(i)] || j >= iDew[static_cast<size_t>(i)]) ++n;
    return n;
}

std::tm march5of2017() {
    std::tm t{};
    t.tm_year = 117;
    t.tm_mon = 2;
    t.tm_mday = 5;
    return t;
}

// The body of "static const double <prefix>_<name>[...]={...};".
std::string arrayBody(const std::string& text, const std::string& prefix, const std::string& name) {
    const std::string head = prefix + "_" + name + "[";
    const size_t at = text.find(head);
    if (at == std::string::npos) return "";
    const size_t open = text.find("={", at) + 2;
    return text.substr(open, text.find("};", open) - open);
}
int valueCount(const std::string& body) {
    int n = 0;
    std::stringstream s(body);
    std::string item;
    while (std::getline(s, item, ','))
        if (item.find_first_not_of(" \n") != std::string::npos) ++n;
    return n;
}

TEST(SplineExport, NamesBannerArraysAndCellCounts) {
    TempDir dir;
    const SplineFixture f = domeFixture(40, 60);
    f.write(dir.path() + "/r134a.spl");
    auto solver = loadSpline(dir.path() + "/r134a.spl");
    ASSERT_TRUE(solver->hasTables());
    solver->loadFileName.clear();
    solver->pKnotFirst = 1e5;
    const std::tm date = march5of2017();
    MessageCapture capture;
    solver->export_code_C(dir.path(), "R134a", 5, &date);
    EXPECT_TRUE(capture.texts().empty());
    EXPECT_EQ(filesIn(dir.path()).size(), 2u);
    const std::string prefix = "VedurSpline_R134a_40x60";
    const std::string text = readText(dir.path() + "/" + prefix + "_SIDM.h");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.rfind("/**\n *\n * @package Vedur Spline Interpolation\n *\n * This is a Spline Interpolation Data File. "
                         "It was created on 3/5/17\n * The source was the file \n * p = [",
                         0),
              0u);
    EXPECT_NE(text.find("\n * nStepSat = 5\n"), std::string::npos);
    EXPECT_NE(text.find(" */\n\n\n//Bubble and dew line information\n"), std::string::npos);
    EXPECT_NE(text.find("Vedur_SMI_MediumNames[Vedur_SMI_MediumNameCounter] = \"R134a_40X60\";"), std::string::npos);
    // Every definition is named with the prefix.
    for (size_t at = text.find("static "); at != std::string::npos; at = text.find("static ", at + 1)) {
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_NE(line.find(prefix), std::string::npos) << line;
    }
    // pKnotFirst = 1e5: ln(1e5) / ln(1.5) in 17 digits.
    const size_t row4 = text.find("\n\t100000,");
    ASSERT_NE(row4, std::string::npos);
    EXPECT_NE(text.substr(row4, text.find('\n', row4 + 1) - row4).find(",28.394367936337865,"), std::string::npos);
    // Sixteen arrays of their lengths; 16 values per completed cell in each
    // coefficient array, and a comma behind the last cell, as the last row
    // has no vapour side.
    const std::pair<const char*, int> arrays[] = {
        {"bubbleEnthalpy", 5}, {"dewEnthalpy", 5},  {"iBubble", 40},         {"iDew", 40},
        {"bubblePressure", 5}, {"dewPressure", 5},  {"sigmaBubble", 5},      {"Knotsp", 40},
        {"Knotsh", 60},        {"KnotspSat", 5},    {"bubbleEnthalpy_2", 5}, {"dewEnthalpy_2", 5},
        {"KnotsTSat", 5},      {"sigmaBubble_2", 5}, {"bubblePressure_2", 5}, {"dewPressure_2", 5}};
    for (const auto& [name, n] : arrays) {
        EXPECT_NE(text.find(prefix + "_" + name + "[" + std::to_string(n) + "]={"), std::string::npos) << name;
        EXPECT_EQ(valueCount(arrayBody(text, prefix, name)), n) << name;
    }
    // The row indices as exported: the table's, except that the first row
    // is widened to the cells of the saturated states below its first knot
    // (where the state limitation reaches); the cells follow them.
    const auto indices = [&](const char* name) {
        std::vector<int> v;
        std::stringstream in(arrayBody(text, prefix, name));
        for (std::string item; std::getline(in, item, ',');) v.push_back(std::stoi(item));
        return v;
    };
    const std::vector<int> iBubble = indices("iBubble"), iDew = indices("iDew");
    ASSERT_EQ(iBubble.size(), 40u);
    ASSERT_EQ(iDew.size(), 40u);
    EXPECT_GE(iBubble[0], f.iBubble[0]);
    EXPECT_LE(iDew[0], f.iDew[0]);
    for (size_t i = 1; i < 40; ++i) {
        EXPECT_EQ(iBubble[i], f.iBubble[i]) << i;
        EXPECT_EQ(iDew[i], f.iDew[i]) << i;
    }
    const int cells = completedCells(iBubble, iDew, 40, 60);
    for (const char* cube : {"TCMatrix", "vCMatrix", "sCMatrix", "cpinvCMatrix", "betainvoffsetCMatrix",
                             "kappainvCMatrix", "wCMatrix", "etaCMatrix", "lambdainvCMatrix"}) {
        const std::string body = arrayBody(text, prefix, cube);
        EXPECT_EQ(valueCount(body), 16 * cells) << cube;
        EXPECT_EQ(body.back(), ',') << cube;
    }
    // A FILENAME or NEWFILENAME text comes before the loaded file's name.
    solver->loadFileName = "LOADED.SPL";
    solver->export_code_C(dir.path(), "R134a", 5, &date);
    EXPECT_NE(readText(dir.path() + "/" + prefix + "_SIDM.h").find("= \"LOADED.SPL\";"), std::string::npos);
    solver->saveFileName = "NEW.SPL";
    solver->export_code_C(dir.path(), "R134a", 5, &date);
    EXPECT_NE(readText(dir.path() + "/" + prefix + "_SIDM.h").find("= \"NEW.SPL\";"), std::string::npos);
}

TEST(SplineExport, BadNamesAndUnfitTablesAreRefusedWithoutAFile) {
    TempDir dir;
    const SplineFixture f = domeFixture(8, 9);
    f.write(dir.path() + "/t.spl");
    auto solver = loadSpline(dir.path() + "/t.spl");
    ASSERT_TRUE(solver->hasTables());
    const auto refused = [&](SplineInterpolationSolver& s, const std::string& name) {
        MessageCapture capture;
        s.export_code_C(dir.path(), name, 5);
        EXPECT_EQ(capture.count("No C source was written for table"), 1) << name;
        EXPECT_EQ(filesIn(dir.path()).size(), 1u) << name;
    };
    for (const char* name : {"../x", "\"a b\"", "x*/", "", "\"\"", "a.b", "x\ny"}) refused(*solver, name);
    {
        auto broken = loadSpline(dir.path() + "/t.spl");
        broken->iBubble[2] = broken->iDew[2] + 1;
        refused(*broken, "T");
    }
    {
        auto broken = loadSpline(dir.path() + "/t.spl");
        broken->bubbleEnthalpy_2[1] = std::nan("");
        refused(*broken, "T");
    }
    {
        SplineFixture s = sphFixture();
        s.write(dir.path() + "/sph.spl");
        auto sph = loadSpline(dir.path() + "/sph.spl");
        std::remove((dir.path() + "/sph.spl").c_str());
        refused(*sph, "T");
    }
    // A quoted name keeps its case; a directory that cannot take the file
    // is reported at level 1.
    MessageCapture capture;
    solver->export_code_C(dir.path() + "/missing", "T", 5);
    EXPECT_EQ(capture.count("Cannot write the C source file"), 1);
    solver->export_code_C(dir.path(), "\"Mixed_Case\"", 5);
    EXPECT_EQ(readText(dir.path() + "/VedurSpline_Mixed_Case_8x9_SIDM.h").empty(), false);
}

TEST(SplineExport, GeneratedTableExportedFromTheConstructor) {
    TempDir dir;
    Gb_initialize();
    Gb_setDataPathCandidates({dir.path()});
    {
        MessageCapture capture;
        SplineInterpolationSolver solver(
            "CREATESPLINE", "INTERPOLATION",
            "P=[1E5:3E7:11],H=[5E4:3.4E6:24],NSTEPSAT=20,MEDIUMNAME=VEDUR.WATER,EXPORT_CODE,TABLENAME=WATER8", 1,
            nullptr);
        EXPECT_TRUE(solver.hasTables());
        EXPECT_EQ(capture.count("C source"), 0);
    }
    const std::string text = readText(dir.path() + "/VedurSpline_WATER8_11x24_SIDM.h");
    EXPECT_NE(text.find(" * The source was the medium VEDUR.WATER\n"), std::string::npos);
    EXPECT_NE(text.find("= \"WATER8_11X24\";"), std::string::npos);
    Gb_setDataPathCandidates({});
}

// The cells as 16 exact values per completed cell; "0" for a null cell.
std::string cellsOf(SplineInterpolationSolver& s) {
    std::string out;
    char buffer[64];
    for (int k = 0; k < Vedur::kSplineStoredPropertyCount; ++k) {
        const auto& surface = s.*Vedur::splineStoredProperties[k].surface;
        for (int i = 0; i < s.nStepp; ++i)
            for (int j = 0; j < s.nSteph; ++j) {
                const bool kept = i < s.nStepp - 1 && j < s.nSteph - 1 &&
                                  (j <= s.iBubble[static_cast<size_t>(i)] || j >= s.iDew[static_cast<size_t>(i)]);
                if (!kept) {
                    out += "0\n";
                    continue;
                }
                double** c = surface.get()[i][j];
                for (int a = 0; a < 4; ++a)
                    for (int b = 0; b < 4; ++b) {
                        std::snprintf(buffer, sizeof buffer, "%a ", c[a][b]);
                        out += buffer;
                    }
                out += "\n";
            }
    }
    return out;
}

// A program of one's own: the headers after the one the package ships for it.
const char* const kStub = R"(#include <stdio.h>
#include "zelmo_spline_code.h"
#include "VedurSpline_FIRST_8x9_SIDM.h"
#include "VedurSpline_SECOND_8x9_SIDM.h"
int main(int argc, char** argv) {
    int n, k, i, j, a, b;
    FILE* out = fopen(argv[1], "w");
    (void)argc;
    VEDUR_SMI_REGISTERMEDIUMS
    fprintf(out, "%d\n", Vedur_SMI_MediumNameCounter);
    for (n = 0; n < Vedur_SMI_MediumNameCounter; n++) {
        struct SplineInterpolConfigStructure* s = Vedur_SMI_ConstructorPointers[n]();
        double**** cubes[9];
        fprintf(out, "%s\n%d %d\n", Vedur_SMI_MediumNames[n], s == Vedur_SMI_ConstructorPointers[n](),
                s->_flagInitialized);
        cubes[0] = s->TCMatrix; cubes[1] = s->vCMatrix; cubes[2] = s->sCMatrix; cubes[3] = s->cpinvCMatrix;
        cubes[4] = s->betainvoffsetCMatrix; cubes[5] = s->kappainvCMatrix; cubes[6] = s->wCMatrix;
        cubes[7] = s->etaCMatrix; cubes[8] = s->lambdainvCMatrix;
        for (k = 0; k < 9; k++)
            for (i = 0; i < s->nStepp; i++)
                for (j = 0; j < s->nSteph; j++) {
                    if (!cubes[k][i][j]) { fprintf(out, "0\n"); continue; }
                    for (a = 0; a < 4; a++)
                        for (b = 0; b < 4; b++) fprintf(out, "%a ", cubes[k][i][j][a][b]);
                    fprintf(out, "\n");
                }
    }
    fclose(out);
    return 0;
}
)";

TEST(SplineExport, HeadersCompileCompleteTheLoadedCellsAndRegisterInIncludeOrder) {
    if (std::system("cc --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
    TempDir dir;
    SplineFixture f = domeFixture(8, 9);
    f.write(dir.path() + "/first.spl");
    f.stored[qT].c[0][0] += 7;  // a second, different table
    f.write(dir.path() + "/second.spl");
    auto first = loadSpline(dir.path() + "/first.spl");
    auto second = loadSpline(dir.path() + "/second.spl");
    ASSERT_TRUE(first->hasTables() && second->hasTables());
    // The tables of a load of each solver's version-7 file.
    first->saveData(dir.path() + "/first7.spl");
    second->saveData(dir.path() + "/second7.spl");
    auto firstLoaded = loadSpline(dir.path() + "/first7.spl");
    auto secondLoaded = loadSpline(dir.path() + "/second7.spl");
    // Registered names that need escaping, and a comment end in the banner.
    first->loadFileName = "a\"b\\c*/d?\?/e";
    first->export_code_C(dir.path(), "FIRST", 5);
    second->export_code_C(dir.path(), "SECOND", 5);
    {
        std::ofstream stub(dir.path() + "/stub.c");
        stub << kStub;
    }
    const std::string program = dir.path() + "/stub";
    const std::string compile = "cc -std=c99 -Wall -Werror -I" + dir.path() + " -I" ZELMO_SOURCE_DIR "/include -I" ZELMO_SOURCE_DIR
                                "/src/interpolation -o " + program + " " + dir.path() + "/stub.c 2> " + dir.path() +
                                "/cc.log";
    ASSERT_EQ(std::system(compile.c_str()), 0) << readText(dir.path() + "/cc.log");
    ASSERT_EQ(std::system((program + " " + dir.path() + "/out.txt").c_str()), 0);
    std::istringstream out(readText(dir.path() + "/out.txt"));
    std::string line;
    std::getline(out, line);
    EXPECT_EQ(line, "2");
    // Include order; each constructor returns its record again, completed.
    struct Expected {
        std::string name;
        SplineInterpolationSolver* solver;
    } expected[] = {{"a\"b\\c*/d?\?/e", firstLoaded.get()}, {dir.path() + "/second.spl", secondLoaded.get()}};
    for (const Expected& e : expected) {
        std::getline(out, line);
        EXPECT_EQ(line, e.name);
        std::getline(out, line);
        EXPECT_EQ(line, "1 1");
        // Every cell equals the loaded table's bit for bit (the "%a" text is
        // exact); the last row, last column and dome cells are null.
        std::string cells;
        for (int n = 0; n < 9 * 8 * 9; ++n) {
            std::getline(out, line);
            cells += line + "\n";
        }
        EXPECT_EQ(cells, cellsOf(*e.solver));
        EXPECT_NE(cells.find("0\n"), std::string::npos);
    }
}

}  // namespace

}  // namespace test_spline_export

// The file's macros end with it (the test programs compile files in batches).
#undef VEDUR_SMI_REGISTERMEDIUMS
