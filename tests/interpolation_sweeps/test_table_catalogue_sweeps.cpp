// Table media drawn by the catalogue sampler (random sources, kinds, grids
// coarse to fine whose pressures end below, at and just above the critical
// pressure, random options), a new seed each run (ZELMO_SWEEP_SEED repeats
// one; it is printed with every failure), ZELMO_TABLE_SWEEP_TABLES tables per
// run (a few by default: each costs a generation):
// - save and load: every table generated with a file name loads again and
//   answers bit for bit as the generated one, at states of every region the
//   catalogue draws (fresh objects both);
// - placeholders: no one-phase state inside the grid answers with a mark of a
//   missing value (1e20, -1e19, 1e300, not a number) or a density,
//   temperature, heat capacity, compressibility or speed of sound not above
//   zero; a state the table refuses says so (-1 and a message);
// - export: a spline table exported as C code holds the doubles of its file
//   (every cell coefficient, knot and critical value), read by a program of
//   its own compiled from the header (skipped without a C compiler).
// The counts per kind are printed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SweepSettings.h"
#include "framework/Globals.h"
#include "interpolation/SplineTesting.h"
#include "support/Catalogue.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"
#include "zelmo/vle.h"
#include "zelmo/vle_blocks.h"
#include "zelmo/vle_functions.h"

namespace test_table_catalogue_sweeps {

using namespace zelmo_test;

namespace {

long sweepTables(long fallback) {
    const char* text = std::getenv("ZELMO_TABLE_SWEEP_TABLES");
    const long n = text ? std::atol(text) : 0;
    return n > 0 ? n : fallback;
}

// The generating name of a drawn table (a loaded one names it in its
// detail), without its file name.
std::string generatingName(const Medium& m) {
    std::string name = m.name;
    const std::string saved = "saved from ";
    if (name.find("INTERPOLATION.CREATE") != 0 && m.detail.find(saved) == 0) name = m.detail.substr(saved.size());
    if (name.find("INTERPOLATION.CREATE") != 0) return "";
    const size_t at = name.find("FILENAME=\"");
    if (at != std::string::npos) {
        const size_t end = name.find('"', at + 10);
        size_t from = at, to = end + 1;
        if (to < name.size() && name[to] == ',') ++to;  // "FILENAME="...","
        name.erase(from, to - from);
    }
    return name;
}

int kindOf(const std::string& name) {
    return name.find("CREATESPLINE") != std::string::npos ? 0 : name.find("CREATELINEAR") != std::string::npos ? 1 : 2;
}
const char* const kKindNames[] = {"spline", "linear", "bicubic"};
const char* const kLoadWords[] = {"LOADSPLINE", "LOADLINEAR", "LOADBICUBICSPLINE"};
const char* const kEndings[] = {".spl", ".lin", ".bcs"};

// The name with a file name (first among the options) and further options.
std::string withFile(const std::string& name, const std::string& file, const std::string& extra) {
    const size_t open = name.find('(');
    std::string n = name.substr(0, open + 1) + "FILENAME=\"" + file + "\"," + name.substr(open + 1);
    if (!extra.empty()) n.insert(n.size() - 1, "," + extra);
    return n;
}

// Every output of the state and saturation functions at (p, h), and of the
// (p, T) and (p, s) inputs of the same state.
std::vector<double> answers(void* o, double p, double h) {
    std::vector<double> v(32, 0.0);
    double* x = v.data();
    Vedur_VLEFluid_properties_phxi(p, h, nullptr, o, &x[0], &x[1], &x[2]);
    Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, o, &x[3], &x[4], &x[5], &x[6], &x[7], &x[8], &x[9],
                                             &x[10], &x[11], &x[12]);
    Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, o, &x[13], &x[14], &x[15], &x[16], &x[17], &x[18], &x[19],
                                            &x[20], &x[21], &x[22]);
    Vedur_VLEFluid_properties_pTxi(p, x[2], nullptr, o, &x[23], &x[24], &x[25]);
    Vedur_VLEFluid_properties_psxi(p, x[1], nullptr, o, &x[26], &x[27], &x[28]);
    return v;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

bool isMark(double v) { return std::isnan(v) || v == 1e20 || v == -1e19 || std::fabs(v) == 1e300; }

// The knots and critical point of a loaded spline table, as the program
// below prints them of its header ("%a"), and its cells, one line each
// keyed "k i j" (property, row, column).
std::string splineHead(const Vedur::SplineInterpolationSolver& s) {
    std::string out;
    char b[64];
    const auto add = [&](double x) {
        std::snprintf(b, sizeof b, "%a ", x);
        out += b;
    };
    for (int i = 0; i < s.nStepp; ++i) add(s.Knotsp[static_cast<size_t>(i)]);
    out += "\n";
    for (int j = 0; j < s.nSteph; ++j) add(s.Knotsh[static_cast<size_t>(j)]);
    out += "\n";
    const Vedur::CriticalPointData& c = s.critical;
    for (double x : {c.T, c.p, c.d, c.h, c.s, c.cp, c.beta, c.kappa, c.lambda, c.eta}) add(x);
    out += "\n";
    return out;
}
std::map<std::string, std::string> splineCells(const Vedur::SplineInterpolationSolver& s, bool writtenOnly) {
    std::map<std::string, std::string> cells;
    char b[64];
    for (int k = 0; k < Vedur::kSplineStoredPropertyCount; ++k) {
        const Vedur::CellGrid& g = s.*Vedur::splineStoredProperties[k].surface;
        for (int i = 0; i + 1 < s.nStepp; ++i)
            for (int j = 0; j + 1 < s.nSteph; ++j) {
                double** c4 = g.get()[i][j];
                const bool written = j <= s.iBubble[static_cast<size_t>(i)] || j >= s.iDew[static_cast<size_t>(i)];
                if ((writtenOnly && !written) || !c4) continue;
                std::string line;
                for (int a = 0; a < 4; ++a)
                    for (int e = 0; e < 4; ++e) {
                        std::snprintf(b, sizeof b, "%a ", c4[a][e]);
                        line += b;
                    }
                cells[std::to_string(k) + " " + std::to_string(i) + " " + std::to_string(j)] = line;
            }
    }
    return cells;
}

// The same read from a header by a program of its own (no library).
const char* const kReader = R"(#include <stdio.h>
#include "zelmo_spline_code.h"
#include HEADER
int main(int argc, char** argv) {
    int n, k, i, j, a, b;
    FILE* out = fopen(argv[1], "w");
    (void)argc;
    VEDUR_SMI_REGISTERMEDIUMS
    for (n = 0; n < Vedur_SMI_MediumNameCounter; n++) {
        struct SplineInterpolConfigStructure* s = Vedur_SMI_ConstructorPointers[n]();
        double**** cubes[9];
        for (i = 0; i < s->nStepp; i++) fprintf(out, "%a ", s->Knotsp[i]);
        fprintf(out, "\n");
        for (j = 0; j < s->nSteph; j++) fprintf(out, "%a ", s->Knotsh[j]);
        fprintf(out, "\n");
        for (k = 0; k < 10; k++) fprintf(out, "%a ", s->criticalPoint ? s->criticalPoint[k] : 0.0);
        fprintf(out, "\n");
        cubes[0] = s->TCMatrix; cubes[1] = s->vCMatrix; cubes[2] = s->sCMatrix; cubes[3] = s->cpinvCMatrix;
        cubes[4] = s->betainvoffsetCMatrix; cubes[5] = s->kappainvCMatrix; cubes[6] = s->wCMatrix;
        cubes[7] = s->etaCMatrix; cubes[8] = s->lambdainvCMatrix;
        for (k = 0; k < 9; k++)
            for (i = 0; i + 1 < s->nStepp; i++)
                for (j = 0; j + 1 < s->nSteph; j++) {
                    if (!cubes[k][i][j]) continue;
                    fprintf(out, "%d %d %d:", k, i, j);
                    for (a = 0; a < 4; a++)
                        for (b = 0; b < 4; b++) fprintf(out, "%a ", cubes[k][i][j][a][b]);
                    fprintf(out, "\n");
                }
    }
    fclose(out);
    return 0;
}
)";

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string headerIn(const std::string& folder, const std::string& prefix) {
    std::string found;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) found = folder + "/" + e->d_name;
        closedir(d);
    }
    return found;
}

// The header of table tableName in folder, read by a program of its own
// (compiled at path reader): its knots and critical point are those of the
// table file, every cell it holds is the file's, and every cell the file
// holds outside the dome is in it (which may hold cells of the first row
// beyond).
void expectHeaderHoldsTheFile(const std::string& folder, const std::string& tableName, const std::string& file,
                              const std::string& reader) {
    const std::string header = headerIn(folder, "VedurSpline_" + tableName + "_");
    ASSERT_FALSE(header.empty()) << "no header of " << tableName << " in " << folder;
    {
        std::ofstream out(reader + ".c");
        out << kReader;
    }
    const std::string compile = "cc -std=c99 -w -DHEADER='\"" + header + "\"' -I" ZELMO_SOURCE_DIR
                                "/include -I" ZELMO_SOURCE_DIR "/src/interpolation -o " + reader + " " + reader +
                                ".c 2> " + reader + ".log";
    ASSERT_EQ(std::system(compile.c_str()), 0) << readText(reader + ".log");
    ASSERT_EQ(std::system((reader + " " + reader + ".txt").c_str()), 0);
    auto fromFile = loadSpline(file);
    ASSERT_TRUE(fromFile && fromFile->hasTables());
    std::istringstream text(readText(reader + ".txt"));
    std::string head, line;
    for (int k = 0; k < 3 && std::getline(text, line); ++k) head += line + "\n";
    EXPECT_EQ(head, splineHead(*fromFile)) << header;
    const std::map<std::string, std::string> all = splineCells(*fromFile, false), written = splineCells(*fromFile, true);
    size_t inHeader = 0, differing = 0;
    std::map<std::string, bool> seen;
    while (std::getline(text, line)) {
        const size_t colon = line.find(':');
        const std::string key = line.substr(0, colon), cell = line.substr(colon + 1);
        seen[key] = true;
        ++inHeader;
        const auto at = all.find(key);
        if (at != all.end() && at->second != cell && ++differing <= 3)
            ADD_FAILURE() << header << ": cell " << key << " differs from the file's:\n" << cell << "\n" << at->second;
    }
    for (const auto& [key, cell] : written)
        EXPECT_TRUE(seen.count(key)) << header << ": the file's cell " << key << " is missing";
    EXPECT_GE(inHeader, written.size());
}

struct Counts {
    int drawn = 0, refusedByGridCheck = 0, refusedRange = 0, saved = 0, compared = 0, states = 0, differing = 0, exported = 0,
        placeholderStates = 0, refusedStates = 0;
};

}  // namespace

TEST(TableCatalogueSweeps, SavedLoadedExportedTablesKeepTheirDoublesAndNoStateIsAPlaceholder) {
    const std::uint64_t seed = sweepSeed();
    SCOPED_TRACE(seedText(seed));
    Catalogue::Options options;
    options.maxTables = static_cast<int>(sweepTables(4));
    Catalogue cat(seed, options);
    TempDir dir;
    MessageCapture capture;
    const bool compiler = std::system("cc --version > /dev/null 2>&1") == 0;
    const long statesPerTable = std::max(20L, sweepStates(200) / 5);
    std::map<int, Counts> counts;
    for (int t = 0; t < options.maxTables; ++t) {
        const Medium drawn = cat.draw(Family::Table);
        const std::string create = generatingName(drawn);
        if (create.empty()) continue;
        if (!drawn.valid) {
            // A grid the library refuses (the catalogue's own attempt): the
            // grid check names the cell and a finer grid; the other refusals
            // name the range that does not fit the source.
            const std::string why = drawn.buildMessages.empty() ? "" : drawn.buildMessages.back();
            EXPECT_NE(why.find("Failed to calculate the data field because"), std::string::npos) << why;
            if (why.find("the grid does not represent the source medium in the cell from") != std::string::npos)
                ++counts[kindOf(create)].refusedByGridCheck;
            else
                ++counts[kindOf(create)].refusedRange;
            continue;
        }
        SCOPED_TRACE(create);
        const int kind = kindOf(create);
        Counts& c = counts[kind];
        ++c.drawn;
        const std::string file = dir.path() + "/t" + std::to_string(t) + kEndings[kind];
        const std::string tableName = "SWEEP" + std::to_string(t);
        const bool exporting = kind == 0 && compiler && create.find(",SPH") == std::string::npos;
        const std::string named = withFile(create, file, exporting ? "EXPORT_CODE,TABLENAME=" + tableName : "");
        capture.clear();
        void* generated = Vedur_VLEFluid_createExternalObject(named.c_str(), drawn.flags, nullptr, 1, "generated");
        ASSERT_NE(generated, nullptr) << (capture.texts().empty() ? "" : capture.texts().back());
        const std::string load = std::string("INTERPOLATION.") + kLoadWords[kind] + "(FILENAME=\"" + file + "\")";
        void* loaded = Vedur_VLEFluid_createExternalObject(load.c_str(), drawn.flags, nullptr, 1, "loaded");
        ASSERT_NE(loaded, nullptr) << (capture.texts().empty() ? "" : capture.texts().back());
        ++c.saved;
        // Save and load: the same doubles at states of every region, each
        // pair of objects fresh.
        Medium m = drawn;
        m.name = named;
        int differing = 0;
        for (long n = 0; n < statesPerTable; ++n) {
            const State s = cat.state(m);
            if (!(s.p > 0 && std::isfinite(s.h))) continue;
            void* a = Vedur_VLEFluid_createExternalObject(named.c_str(), drawn.flags, nullptr, 1, "generated");
            void* b = Vedur_VLEFluid_createExternalObject(load.c_str(), drawn.flags, nullptr, 1, "loaded");
            const std::vector<double> x = answers(a, s.p, s.h), y = answers(b, s.p, s.h);
            Vedur_VLEFluid_destroyExternalObject(a);
            Vedur_VLEFluid_destroyExternalObject(b);
            ++c.states;
            if (!sameBits(x, y) && ++differing <= 3) {
                std::string which;
                for (size_t k = 0; k < x.size(); ++k)
                    if (std::memcmp(&x[k], &y[k], sizeof(double)) != 0)
                        which += " [" + std::to_string(k) + "] " + std::to_string(x[k]) + " vs " + std::to_string(y[k]);
                ADD_FAILURE() << s.description() << " differs:" << which;
            }
        }
        c.differing += differing;
        ++c.compared;
        // Placeholders: one-phase states inside the grid. (A table's grid
        // begins at the source's triple-point pressure: rows asked for below
        // it are not made, and their states lie beyond the table.)
        std::uniform_real_distribution<double> u(0, 1);
        const double pTriple = Vedur_VLEFluid_Cached_triplePressure_n(0, generated);
        const double pLow = std::max(drawn.pMin, pTriple > 0 && pTriple < drawn.pMax ? pTriple : 0.0);
        for (long n = 0; n < statesPerTable; ++n) {
            const double p = pLow * std::pow(drawn.pMax / pLow, u(cat.random()));
            const double h = drawn.hMin + (drawn.hMax - drawn.hMin) * u(cat.random());
            capture.clear();
            double d, s, T;
            Vedur_VLEFluid_properties_phxi(p, h, nullptr, generated, &d, &s, &T);
            const double q = Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(p, h, nullptr, generated);
            if (q > 0 && q < 1) continue;
            const double cp = Vedur_VLEFluidObjectFunctions_specificIsobaricHeatCapacity_phxi(p, h, nullptr, generated);
            const double kappa = Vedur_VLEFluidObjectFunctions_isothermalCompressibility_phxi(p, h, nullptr, generated);
            const double w = Vedur_VLEFluidObjectFunctions_speedOfSound_phxi(p, h, nullptr, generated);
            ++c.placeholderStates;
            if (d == -1 && T == -1) {
                // A refusal says so.
                EXPECT_FALSE(capture.texts().empty()) << "p " << p << " h " << h << " refused silently";
                ++c.refusedStates;
                continue;
            }
            for (double v : {d, T, cp, kappa, w})
                EXPECT_TRUE(!isMark(v) && v > 0 && v < 1e20)
                    << "p " << p << " h " << h << ": d " << d << " T " << T << " cp " << cp << " kappa " << kappa
                    << " w " << w;
        }
        Vedur_VLEFluid_destroyExternalObject(loaded);
        Vedur_VLEFluid_destroyExternalObject(generated);
        // Export: the header's doubles are those of the file.
        if (exporting) {
            expectHeaderHoldsTheFile(cat.folder(), tableName, file, dir.path() + "/reader" + std::to_string(t));
            ++c.exported;
        }
    }
    for (const auto& [kind, c] : counts)
        std::printf("%s tables: %d drawn, %d refused by the grid check, %d refused for their range, %d saved and "
                    "loaded (%d states compared, %d differing), %d exported; %d one-phase states inside the grid "
                    "checked for placeholders (%d refused with a message)\n",
                    kKindNames[kind], c.drawn + c.refusedByGridCheck + c.refusedRange, c.refusedByGridCheck,
                    c.refusedRange, c.saved, c.states, c.differing, c.exported, c.placeholderStates, c.refusedStates);
}

// A table whose first row's liquid and vapour cells meet once the cells of
// the saturated states next to the first knot are added: the header still
// holds every later row's cells where its completion reads them (before, the
// row's cells were written twice where the runs overlapped, and the cells of
// every later row were shifted: a compiled NITROGEN table answered from
// other cells).
TEST(TableCatalogueSweeps, ExportedTablesWhoseFirstRowRunsMeetHoldTheirFile) {
    if (std::system("cc --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
    TempDir dir;
    Gb_initialize();
    Gb_setDataPathCandidates({dir.path()});
    MessageCapture capture;
    const std::string file = dir.path() + "/n2.spl";
    const std::string name = "INTERPOLATION.CREATESPLINE(FILENAME=\"" + file +
                             "\",P=[307294:1.01874e+07:8],H=[-170289:220166:40],NSTEPSAT=234,"
                             "MEDIUMNAME=VEDUR.NITROGEN,EXPORT_CODE,TABLENAME=N2ROW)";
    int nc = 0;
    ASSERT_EQ(Vedur_VLEFluid_isValid(name.c_str(), &nc), 1);
    expectHeaderHoldsTheFile(dir.path(), "N2ROW", file, dir.path() + "/reader");
    Gb_setDataPathCandidates({});
}

}  // namespace test_table_catalogue_sweeps
