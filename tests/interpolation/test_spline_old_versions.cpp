// Table files of versions 3 to 6 and the version-5 writer. The older files
// are made here from the fixture's version-7 bytes by a converter written
// from the layout alone (not by the library's writer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "framework/Globals.h"
#include "interpolation/SplineTesting.h"
#include "interpolation/TableFileTailTesting.h"
#include "support/FileBytes.h"
#include "support/MessageCapture.h"

namespace test_spline_old_versions {

using namespace zelmo_test;

namespace {

const char* const kInvalid = "does not contain valid Spline data! File was not loaded!";

template <class T>
void append(std::vector<unsigned char>& out, T value) {
    unsigned char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    out.insert(out.end(), raw, raw + sizeof value);
}
void appendRange(std::vector<unsigned char>& out, const std::vector<unsigned char>& in, std::size_t at,
                 std::size_t n) {
    out.insert(out.end(), in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + n));
}

// A version-7 file of the given sizes rewritten in the layout of version 3
// to 6: iPcrit + 1 at offset 60, byte-shifted saturation knots (versions 4
// to 6; none in version 3), sphFundamental only from version 5, one-based
// row indices and glide blocks of iPcrit + 1 rows in versions 4 and 5.
std::vector<unsigned char> olderFile(const std::vector<unsigned char>& file, int version, int P, int N) {
    // A tail (which a spline file holds without saturation points) stays at
    // the end, with the checksum of the rewritten file.
    std::vector<unsigned char> v7 = file, tail;
    const std::size_t tailStart = fileTailStart(v7);
    tail.assign(v7.begin() + static_cast<long>(tailStart), v7.end());
    v7.resize(tailStart);
    std::vector<unsigned char> out;
    append(out, std::int32_t(version));
    appendRange(out, v7, 4, 56);
    const std::int32_t iPc = peek<std::int32_t>(v7, 60);
    append(out, iPc + 1);
    appendRange(out, v7, 64, 48);
    const std::int32_t fix = peek<std::int32_t>(v7, 112);
    std::size_t at = 116;
    if (version >= 4) {
        append(out, fix);
        for (int a = 0; a < 2; ++a) {
            out.insert(out.end(), 7, 0);
            appendRange(out, v7, at + 8 * static_cast<std::size_t>(a) * N, 8 * static_cast<std::size_t>(N - 1));
            out.push_back(v7[at + 8 * static_cast<std::size_t>(a) * N + 8 * static_cast<std::size_t>(N - 1)]);
        }
    }
    at += 16 * static_cast<std::size_t>(N);
    std::int32_t n2p = 0;
    if (fix) {
        n2p = peek<std::int32_t>(v7, at);
        if (version >= 4) appendRange(out, v7, at, 4);
        at += 4;
    }
    if (version >= 5) appendRange(out, v7, at, 4);
    at += 4;
    appendRange(out, v7, at, 16 * static_cast<std::size_t>(N));
    at += 16 * static_cast<std::size_t>(N);
    for (int a = 0; a < 2; ++a) {
        append(out, std::int32_t(0));
        for (int r = 0; r + 1 < P; ++r) append(out, peek<std::int32_t>(v7, at + 4 * static_cast<std::size_t>(r)) + 1);
        at += 4 * static_cast<std::size_t>(P);
    }
    const std::size_t rowBytes = 4 + 8 * static_cast<std::size_t>(n2p);
    const std::size_t glideBytes = fix ? 3 * (4 + (iPc + 2) * rowBytes) : 0;
    appendRange(out, v7, at, v7.size() - glideBytes - at);
    if (fix && version >= 4) {
        for (int m = 0; m < 3; ++m) {
            const std::size_t block = v7.size() - glideBytes + m * (4 + (iPc + 2) * rowBytes);
            const int rows = version >= 6 ? iPc + 2 : iPc + 1;
            append(out, std::int32_t(rows));
            appendRange(out, v7, block + 4, rows * rowBytes);
        }
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return tail.empty() ? out : rechecksummed(out);
}

// The fixture with saturation temperatures that end at the critical
// temperature of its temperature polynomial (what generated tables give).
SplineFixture consistentFixture(bool glide) {
    SplineFixture f = polynomialFixture();
    f.glideFix = glide;
    f.iPcrit = 4;
    const double pc = f.pressureKnots()[5], hc = f.bubbleEnthalpy.back();
    const double Tc = f.stored[qT].f(pc, hc);
    for (int k = 0; k < f.N; ++k) {
        f.KnotsTSat[static_cast<std::size_t>(k)] = 250 + (Tc - 250) * k / double(f.N - 1);
        f.KnotspSat[static_cast<std::size_t>(k)] = 1e5 + (pc - 1e5) * k / double(f.N - 1);
    }
    return f;
}

void expectSameTables(SplineInterpolationSolver& a, SplineInterpolationSolver& b) {
    for (double p : {1.3e5, 8e5, 3e6, 9e6})
        for (double h : {1.2e5, 2.2e5, 3.7e5, 4.9e5})
            for (auto kind : {PRECONDITIONING_TEMPERATURE, PRECONDITIONING_DENSITY, PRECONDITIONING_SPECIFIC_ENTROPY,
                              PRECONDITIONING_DYNAMIC_VISCOSITY})
                EXPECT_EQ(a.Value(p, h, 0, kind), b.Value(p, h, 0, kind)) << p << " " << h;
}

TEST(SplineOldVersions, HandBuiltOlderFilesLoadLikeTheirVersion7File) {
    TempDir dir;
    Gb_initialize();
    for (bool glide : {false, true}) {
        const SplineFixture f = consistentFixture(glide);
        const auto v7 = f.bytes();
        writeFileBytes(dir.path() + "/v7.spl", v7);
        auto reference = loadSpline(dir.path() + "/v7.spl");
        ASSERT_TRUE(reference->hasTables());
        const double Tc = f.stored[qT].f(reference->pCrit, reference->hCrit);
        for (int version : {3, 4, 5, 6}) {
            SCOPED_TRACE("version " + std::to_string(version) + (glide ? " with glide fix" : ""));
            const std::string path = dir.path() + "/v" + std::to_string(version) + ".spl";
            writeFileBytes(path, olderFile(v7, version, f.P, f.N));
            MessageCapture capture;
            auto old = loadSpline(path);
            EXPECT_TRUE(capture.texts().empty());
            ASSERT_TRUE(old->hasTables());
            EXPECT_EQ(old->iPcrit, 4);
            EXPECT_EQ(old->iBubble, reference->iBubble);
            EXPECT_EQ(old->iDew, reference->iDew);
            EXPECT_EQ(old->pCrit, reference->pCrit);
            EXPECT_EQ(old->TCrit, reference->TCrit);
            EXPECT_EQ(old->twoPhaseRegionFix, glide && version >= 4);
            EXPECT_EQ(static_cast<bool>(old->twoPhaseQualityCMatrix), glide && version >= 4);
            expectSameTables(*old, *reference);
            const std::size_t N = static_cast<std::size_t>(f.N);
            // The knots the file lacks end at the critical point: pCrit
            // exactly, TCrit of the tables (the polynomial to round-off).
            EXPECT_EQ(old->KnotspSat.back(), f.pressureKnots()[5]);
            EXPECT_NEAR(old->KnotsTSat.back(), Tc, 1e-9 * Tc);
            EXPECT_EQ(old->KnotsTSat.back(), old->TCrit);
            if (version == 3) {
                // Cosine spacing: the middle knot is the mean of the ends,
                // the first quarter knot lies at (1 - cos(pi/4))/2.
                const double pc = f.pressureKnots()[5], p0 = f.pressureKnots()[0];
                EXPECT_EQ(old->KnotspSat.front(), p0);
                EXPECT_NEAR(old->KnotspSat[2], (p0 + pc) / 2, 1e-9 * pc);
                EXPECT_NEAR(old->KnotspSat[1], p0 + (pc - p0) * (1 - std::sqrt(0.5)) / 2, 1e-9 * pc);
                EXPECT_EQ(old->KnotsTSat.front(), 250.0);
                EXPECT_NEAR(old->KnotsTSat[2], (250 + Tc) / 2, 1e-9 * Tc);
            } else {
                for (std::size_t k = 0; k + 1 < N; ++k) {
                    EXPECT_EQ(old->KnotspSat[k], reference->KnotspSat[k]);
                    EXPECT_EQ(old->KnotsTSat[k], reference->KnotsTSat[k]);
                }
            }
            if (glide && version >= 4) {
                // Rows 0 .. iPcrit are the file's; in versions 4 and 5 the
                // missing critical row repeats the one below it.
                for (int r = 0; r <= 5; ++r)
                    for (int c = 0; c < f.nSteph2p; ++c) {
                        const int from = version >= 6 ? r : std::min(r, 4);
                        EXPECT_EQ(old->twoPhaseTemperature.get()[r][c], reference->twoPhaseTemperature.get()[from][c]);
                    }
                auto record = newRecord(*old);
                old->setState_phxi(5e6, 3e5, nullptr, record.get());
                EXPECT_TRUE(std::isfinite(record->T));
            }
        }
    }
}

TEST(SplineOldVersions, Version5WriterMatchesTheLayoutAndReadsBack) {
    TempDir dir;
    Gb_initialize();
    Gb_setDataPathCandidates({dir.path()});
    const SplineFixture f = consistentFixture(true);
    f.write(dir.path() + "/v7.spl");
    auto solver = loadSpline(dir.path() + "/v7.spl");
    ASSERT_TRUE(solver->hasTables());
    solver->saveData(dir.path() + "/saved7.spl");
    solver->saveData_v4(dir.path() + "/saved5.spl");
    const auto saved7 = readFileBytes(dir.path() + "/saved7.spl");
    const auto saved5 = readFileBytes(dir.path() + "/saved5.spl");
    // The whole file is the version-7 file in the older layout; the
    // value-less bytes before the saturation pressures announce the block
    // at the end of the file (those before the temperatures are zeros).
    const char announced[] = "ZTABEND";
    auto expected5 = olderFile(saved7, 5, f.P, f.N);
    std::copy(announced, announced + 7, expected5.begin() + 116);
    expected5 = rechecksummed(expected5);
    EXPECT_EQ(saved5, expected5);
    EXPECT_EQ(peek<std::int32_t>(saved5, 0), 5);
    EXPECT_EQ(peek<std::int32_t>(saved5, 60), 5);
    for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(saved5[116 + k], announced[k]);
    for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(saved5[116 + 8 * static_cast<std::size_t>(f.N) + k], 0);

    // The option SAVEFORMAT=V4 with NEWFILENAME writes the same file.
    auto copy = loadSpline(dir.path() + "/v7.spl", ",NEWFILENAME=COPY5.SPL,SAVEFORMAT=V4");
    EXPECT_EQ(readFileBytes(dir.path() + "/COPY5.SPL"), saved5);
    auto other = loadSpline(dir.path() + "/v7.spl", ",NEWFILENAME=COPY7.SPL,SAVEFORMAT=V5");
    EXPECT_EQ(readFileBytes(dir.path() + "/COPY7.SPL"), saved7);

    auto back = loadSpline(dir.path() + "/saved5.spl");
    ASSERT_TRUE(back->hasTables());
    EXPECT_EQ(back->iPcrit, solver->iPcrit);
    EXPECT_EQ(back->iBubble, solver->iBubble);
    EXPECT_EQ(back->iDew, solver->iDew);
    for (std::size_t k = 0; k + 1 < static_cast<std::size_t>(f.N); ++k) {
        EXPECT_EQ(back->KnotspSat[k], solver->KnotspSat[k]);
        EXPECT_EQ(back->KnotsTSat[k], solver->KnotsTSat[k]);
    }
    // Both files hold the same knot matrices, so the tables are the same.
    auto back7 = loadSpline(dir.path() + "/saved7.spl");
    expectSameTables(*back, *back7);
}

TEST(SplineOldVersions, CriticalTemperatureBelowTheKnotsIsReportedAndTheKnotsStayAscending) {
    TempDir dir;
    SplineFixture f = polynomialFixture();  // its temperature knots pass the critical temperature
    writeFileBytes(dir.path() + "/v4.spl", olderFile(f.bytes(), 4, f.P, f.N));
    MessageCapture capture;
    auto solver = loadSpline(dir.path() + "/v4.spl");
    ASSERT_TRUE(solver->hasTables());
    EXPECT_EQ(capture.count("does not lie above the saturation temperature"), 1);
    for (std::size_t k = 1; k < solver->KnotsTSat.size(); ++k)
        EXPECT_GT(solver->KnotsTSat[k], solver->KnotsTSat[k - 1]);
}

TEST(SplineOldVersions, DamagedOlderFilesAreRefused) {
    TempDir dir;
    const SplineFixture f = consistentFixture(true);
    const auto v7 = f.bytes();
    writeFileBytes(dir.path() + "/good.spl", v7);
    auto solver = loadSpline(dir.path() + "/good.spl");
    ASSERT_TRUE(solver->hasTables());
    const double before = solver->Value(2e6, 3e5, 0, PRECONDITIONING_TEMPERATURE);
    const auto refused = [&](const std::vector<unsigned char>& bytes, const std::string& what) {
        writeFileBytes(dir.path() + "/bad.spl", bytes);
        MessageCapture capture;
        solver->loadData(dir.path() + "/bad.spl");
        EXPECT_EQ(capture.count(kInvalid), 1) << what;
        EXPECT_EQ(solver->Value(2e6, 3e5, 0, PRECONDITIONING_TEMPERATURE), before) << what;
    };
    std::mt19937 random(51);
    for (int version : {3, 4, 5, 6}) {
        const auto file = olderFile(v7, version, f.P, f.N);
        // Truncated at every 4 bytes of the head and at random places.
        for (std::size_t cut = 0; cut < 400; cut += 12)
            refused({file.begin(), file.begin() + static_cast<long>(cut)}, "v" + std::to_string(version) + " cut " +
                                                                               std::to_string(cut));
        for (int k = 0; k < 10; ++k) {
            const std::size_t cut = random() % file.size();
            refused({file.begin(), file.begin() + static_cast<long>(cut)}, "random cut " + std::to_string(cut));
        }
        // iPcrit + 1 of 0 (no interval), one-based index 0 (index -1),
        // a pressure knot below the last kept saturation knot.
        auto bytes = file;
        const std::int32_t zero = 0;
        std::memcpy(bytes.data() + 60, &zero, 4);
        refused(bytes, "iPcrit + 1 = 0");
        const std::size_t indexAt = version == 3 ? 112 + 16 * static_cast<std::size_t>(f.N)
                                                 : 116 + 32 * static_cast<std::size_t>(f.N) + 4 + (version >= 5 ? 4 : 0);
        bytes = file;
        std::memcpy(bytes.data() + indexAt + 4, &zero, 4);
        refused(bytes, "one-based index 0");
        if (version >= 4) {
            bytes = file;
            const double high = 2e7;  // second-to-last kept pressure knot above the critical knot
            std::memcpy(bytes.data() + 116 + 7 + 8 * static_cast<std::size_t>(f.N - 2), &high, 8);
            refused(bytes, "saturation knot above pCrit");
        }
    }
    // Random bytes in the older files never break the reader.
    for (int version : {3, 5}) {
        const auto file = olderFile(v7, version, f.P, f.N);
        for (int k = 0; k < 60; ++k) {
            auto bytes = file;
            for (int n = 0; n < 4; ++n) bytes[random() % 500] = static_cast<unsigned char>(random());
            writeFileBytes(dir.path() + "/fuzz.spl", bytes);
            MessageCapture capture;
            auto fresh = loadSpline(dir.path() + "/fuzz.spl");
            if (fresh->hasTables()) {
                auto record = newRecord(*fresh);
                fresh->setState_phxi(2e6, 3e5, nullptr, record.get());
            }
        }
    }
}

}  // namespace

}  // namespace test_spline_old_versions
