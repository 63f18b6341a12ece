/*
 * Exercises binary matrix blocks and the export of arrays as C source. A block is a row count
 * followed, for each row, by a column count and its doubles; the tests build such bytes by hand,
 * so that the readers and the writer are judged against a layout neither of them produced.
 * In-memory streams carry most cases, and real files are used where opening, closing or compiling
 * matters. Consecutive reads share one stream position, so a reader must consume a whole stored
 * block before the next read can succeed. The export tests capture the generated text and compare
 * it, and the last one compiles and runs it to compare bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "framework/MatrixFile.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_matrix_file {

using zelmo_test::MessageCapture;
using zelmo_test::TempDir;

namespace {

using Bytes = std::vector<unsigned char>;

// Comparing bit patterns tells -0.0 from 0.0 and lets a NaN equal itself, neither of which == on
// doubles does.
std::uint64_t bitsOf(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A path that cannot be opened gives an empty vector, so a missing file shows up as a size
// mismatch in the caller.
Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Appends the four bytes in the host's byte order, so expected data and files agree only on the
// same kind of machine.
void appendInt(Bytes& b, std::int32_t v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    b.insert(b.end(), p, p + 4);
}
// Doubles follow the preceding int directly, without padding to an eight-byte boundary.
void appendDouble(Bytes& b, double v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    b.insert(b.end(), p, p + 8);
}

// A matrix block built byte by byte, independent of the writer; value
// (r, c) is base + 10 r + c.
Bytes block(int rows, int cols, double base) {
    // The result has 4 + rows * (4 + 8 * cols) bytes: block(2, 3, 0.0) gives 4 + 2 * 28 = 60, the
    // block boundary used by the truncation test.
    Bytes b;
    appendInt(b, rows);
    for (int r = 0; r < rows; ++r) {
        appendInt(b, cols);
        for (int c = 0; c < cols; ++c) appendDouble(b, base + 10 * r + c);
    }
    return b;
}

// A read-only stream over bytes (the buffer must outlive it).
FILE* memoryStream(Bytes& bytes) { return fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "rb"); }

// Owns one NR matrix for the length of a scope. The fill value acts as a marker: an element that
// still holds it after a read was not written by the reader.
struct Matrix {
    double** m;
    int rows, cols;
    Matrix(int r, int c, double fill = 0.0) : m(NR_NewMatrix2D(r, c)), rows(r), cols(c) {
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j) m[i][j] = fill;
    }
    ~Matrix() { NR_FreeMatrix2D(&m); }
};

// Runs an export function against a stream in memory and returns exactly what it wrote, so
// expected output can be compared as a string.
std::string writtenText(const std::function<void(FILE*)>& write) {
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    write(f);
    // Closing must come before buffer and size are used, because open_memstream sets them only on
    // a flush or close. The buffer then belongs to the caller and is released with free.
    std::fclose(f);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

}  // namespace

TEST(MatrixFile, BlockLayoutAndBitExactRoundTrip) {
    TempDir tmp;
    const std::string path = tmp.path() + "/block.bin";
    // Values whose bits a careless round trip would change.
    const double values[2][3] = {
        {-0.0, std::numeric_limits<double>::denorm_min(), 1.0 / 3.0},
        {std::numeric_limits<double>::infinity(), -1e20, std::numeric_limits<double>::quiet_NaN()}};
    Matrix in(2, 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) in.m[r][c] = values[r][c];
    // Mode 1 opens for writing here and mode 2 for reading; the raw byte test reads back with mode
    // 0.
    FILE* f = openFile(path, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(writeDoubleMatrix(f, in.m, 2, 3));
    closeFile(f);

    Bytes expected;
    appendInt(expected, 2);
    for (int r = 0; r < 2; ++r) {
        appendInt(expected, 3);
        for (int c = 0; c < 3; ++c) appendDouble(expected, values[r][c]);
    }
    const Bytes written = readAll(path);
    // Row count 4, plus two rows of 4 + 3 * 8 = 28 bytes each, makes 60. Padding or an extra
    // header would change this number.
    EXPECT_EQ(written.size(), 60u);
    EXPECT_EQ(written, expected);

    f = openFile(path, 2);
    ASSERT_NE(f, nullptr);
    // The null pointer asks the reader to allocate the 2 x 3 matrix. Ownership passes to the
    // caller, hence the NR_FreeMatrix2D at the end.
    double** out = nullptr;
    EXPECT_TRUE(readDoubleMatrix(f, out, 2, 3));  // allocates
    ASSERT_NE(out, nullptr);
    // One of the values is a NaN, so a plain comparison of the doubles would fail even after a
    // perfect round trip.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(bitsOf(out[r][c]), bitsOf(values[r][c]));
    EXPECT_EQ(std::fgetc(f), EOF);  // just behind the block
    closeFile(f);
    NR_FreeMatrix2D(&out);

    EXPECT_EQ(openFile(tmp.path() + "/missing/none.bin", 2), nullptr);
    // Closing null must be harmless, so a caller may close the result of a failed open without
    // testing it.
    closeFile(nullptr);
}

TEST(MatrixFile, ReadersKeepTheOverlapAndStayAligned) {
    // A stored 4 x 5 block, then a 1 x 2 block. Both readers keep the
    // top-left 2 x 3 part and leave the stream at the second block; a
    // smaller stored block fills only its part.
    for (auto reader : {readDoubleMatrixOldFormat, readDoubleMatrix}) {
        // Element (1, 2) is 112 and is kept; 113 and 114 behind it must be skipped, or the reader
        // would take their bytes for the next row's column count. Rows 2 and 3 have to be consumed
        // as well.
        Bytes bytes = block(4, 5, 100.0);
        const Bytes second = block(1, 2, 500.0);
        bytes.insert(bytes.end(), second.begin(), second.end());
        FILE* f = memoryStream(bytes);
        Matrix part(2, 3, -1.0);
        EXPECT_TRUE(reader(f, part.m, 2, 3));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(part.m[r][c], 100.0 + 10 * r + c);
        // The second read starts where the first stopped. Getting 500 and 501 therefore also
        // proves that the first call skipped exactly the surplus of its block.
        Matrix larger(2, 3, 7.0);
        EXPECT_TRUE(reader(f, larger.m, 2, 3));
        EXPECT_EQ(larger.m[0][0], 500.0);
        EXPECT_EQ(larger.m[0][1], 501.0);
        EXPECT_EQ(larger.m[0][2], 7.0);  // not in the block: unchanged
        EXPECT_EQ(larger.m[1][0], 7.0);
        EXPECT_EQ(std::fgetc(f), EOF);
        std::fclose(f);
    }
}

TEST(MatrixFile, NegativeCountsAndTruncatedFilesAreReportedAndBounded) {
    MessageCapture capture;
    // One file has a bad row count at its very start; the other passes the row count and fails at
    // the column count of its first row, so both checks are reached.
    Bytes negativeRows;
    appendInt(negativeRows, -2);
    Bytes negativeColumns;
    appendInt(negativeColumns, 1);
    appendInt(negativeColumns, -5);
    for (Bytes* bytes : {&negativeRows, &negativeColumns}) {
        FILE* f = memoryStream(*bytes);
        Matrix m(2, 2, 3.0);
        EXPECT_FALSE(readDoubleMatrix(f, m.m, 2, 2));
        // The fill value is still there, so a refused count is detected before any element is
        // stored.
        EXPECT_EQ(m.m[0][0], 3.0);
        std::fclose(f);
    }
    // Two files, two messages: each refused read reports once.
    EXPECT_EQ(capture.count("negative count"), 2);

    // Every cut of a two-block file: reading both blocks fails exactly when
    // the cut lies inside them, and never writes outside the matrix.
    Bytes full = block(2, 3, 0.0);
    const Bytes second = block(3, 2, 50.0);
    full.insert(full.end(), second.begin(), second.end());
    // The blocks take 60 and 4 + 3 * 20 = 64 bytes, so cut runs from 0 to 124. The upper end is
    // included because only the uncut file may succeed twice.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        // Without clearing, messages of earlier cuts would add up and the expected count of one
        // would fail.
        capture.clear();
        Bytes bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        FILE* f = memoryStream(bytes);
        if (!f) continue;  // an empty buffer cannot be opened as a stream
        Matrix a(2, 3, -1.0), b(3, 2, -1.0);
        const bool first = readDoubleMatrixOldFormat(f, a.m, 2, 3);
        // The && skips the second read after a failed first one, which is why each failing cut
        // yields exactly one message.
        const bool both = first && readDoubleMatrixOldFormat(f, b.m, 3, 2);
        EXPECT_EQ(first, cut >= 60u) << "cut " << cut;
        EXPECT_EQ(both, cut == full.size()) << "cut " << cut;
        if (!both) {
            EXPECT_EQ(capture.count("the table file ends inside a matrix block"), 1) << "cut " << cut;
        }
        std::fclose(f);
    }
    // Nothing to read from, negative requested sizes.
    Matrix m(1, 1);
    EXPECT_FALSE(readDoubleMatrix(nullptr, m.m, 1, 1));
    Bytes one = block(1, 1, 0.0);
    FILE* f = memoryStream(one);
    // A negative requested size must be refused before allocation, so the pointer stays null and
    // there is nothing to free.
    double** none = nullptr;
    EXPECT_FALSE(readDoubleMatrix(f, none, -1, 3));
    EXPECT_EQ(none, nullptr);
    std::fclose(f);
    EXPECT_FALSE(writeDoubleMatrix(nullptr, m.m, 1, 1));
    double** null = nullptr;
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* w = open_memstream(&buffer, &size);
    EXPECT_FALSE(writeDoubleMatrix(w, null, 2, 2));
    EXPECT_FALSE(writeDoubleMatrix(w, m.m, -1, 1));
    std::fclose(w);
    // A refused write leaves no partial block behind, not even the row count. The size is valid
    // only because the stream was closed first.
    EXPECT_EQ(size, 0u);
    std::free(buffer);
}

TEST(MatrixFile, CorruptedFilesNeverCorruptMemory) {
    // Random byte changes and cuts of a file of three blocks, read back with
    // both readers into fixed matrices and into allocated ones; the
    // sanitizer build turns any write outside them into a failure.
    Bytes clean = block(3, 4, 0.0);
    for (const Bytes& more : {block(2, 2, 100.0), block(4, 1, 200.0)})
        clean.insert(clean.end(), more.begin(), more.end());
    MessageCapture capture;  // keeps the warnings off the console
    // The fixed seed makes the same 3000 trials come up on every run, so a failure can be
    // reproduced.
    std::mt19937 gen(1234);
    for (int trial = 0; trial < 3000; ++trial) {
        Bytes bytes = clean;
        const int changes = 1 + static_cast<int>(gen() % 4);
        for (int k = 0; k < changes; ++k) bytes[gen() % bytes.size()] = static_cast<unsigned char>(gen());
        // About a third of the trials are also cut. The new length may be zero, and the null check
        // on the stream covers that case.
        if (gen() % 3 == 0) bytes.resize(gen() % bytes.size());
        FILE* f = memoryStream(bytes);
        if (!f) continue;
        Matrix a(3, 4), b(2, 2);
        double** c = nullptr;
        // The two readers alternate by trial number, odd trials using readDoubleMatrix.
        const auto reader = (trial % 2) ? readDoubleMatrix : readDoubleMatrixOldFormat;
        // The results are deliberately not checked: a changed byte inside a double still leaves a
        // valid block. The third read allocates its matrix, and c stays null when an earlier read
        // fails, so the free below must accept both.
        if (reader(f, a.m, 3, 4) && reader(f, b.m, 2, 2)) reader(f, c, 4, 1);
        NR_FreeMatrix2D(&c);
        std::fclose(f);
        capture.clear();
    }
}

TEST(MatrixFile, RawBytes) {
    TempDir tmp;
    const std::string path = tmp.path() + "/raw.bin";
    FILE* f = openFile(path, 1);
    EXPECT_EQ(writeData(f, "abcdef", 6), 6);
    // Zero and negative counts write nothing and return 0, so the file still holds just the six
    // letters.
    EXPECT_EQ(writeData(f, "x", 0), 0);
    EXPECT_EQ(writeData(f, "x", -3), 0);
    closeFile(f);
    f = openFile(path, 0);
    // The nine marks show which bytes readData touched: six are replaced and three stay, with no
    // terminator added after the data.
    char buffer[10] = "#########";
    EXPECT_EQ(readData(f, buffer, 9), 6);  // short read
    EXPECT_EQ(std::string(buffer, 9), "abcdef###");
    EXPECT_EQ(readData(f, buffer, -1), 0);
    EXPECT_EQ(readData(nullptr, buffer, 3), 0);
    closeFile(f);
}

TEST(CArrayExport, ArrayDefinitions) {
    // Values are expected with up to 17 significant digits, enough to recover a double exactly:
    // 0.1 becomes 0.10000000000000001, while -2.5 stays short.
    const double d[3] = {0.1, -2.5, 6.02214076e23};
    const int ints[2] = {7, -3};
    EXPECT_EQ(writtenText([&](FILE* f) { writeDArray2File(f, "knots", "R134a", d, 1); }),
              "static const double R134a_knots[1]={0.10000000000000001};\n");
    EXPECT_EQ(writtenText([&](FILE* f) { writeDArray2File(f, "knots", "R134a", d, 3); }),
              "static const double R134a_knots[3]={0.10000000000000001,-2.5,6.0221407599999999e+23};\n");
    EXPECT_EQ(writtenText([&](FILE* f) { writeIArray2File(f, "iBubble", "R134a", ints, 2); }),
              "static const int R134a_iBubble[2]={7,-3};\n");
    MessageCapture capture;
    // An empty array yields no text at all instead of a definition of length zero, and each
    // attempt leaves one message.
    EXPECT_EQ(writtenText([&](FILE* f) { writeDArray2File(f, "knots", "R134a", d, 0); }), "");
    EXPECT_EQ(writtenText([&](FILE* f) { writeIArray2File(f, "idx", "R134a", ints, 0); }), "");
    EXPECT_EQ(capture.count("has no values and is not written"), 2);

    // The patch is written row after row as a bare list, without a definition around it.
    double rows[2][2] = {{1.0, 2.0}, {3.0, 0.5}};
    const double* patch[2] = {rows[0], rows[1]};
    EXPECT_EQ(writtenText([&](FILE* f) { writeD_2DCoeff_2File(f, patch, 2, 2); }), "1,2,3,0.5\n");
}

TEST(CArrayExport, CoefficientGridLeavesOutTheGapCells) {
    // 3 x 5 knots: 2 x 4 cells; cell (i, j) holds c_00 = 10 i + j.
    CMatrix G = NR_NewMatrix4D(3, 5);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j) G[i][j][0][0] = 10 * i + j;
    // Row 0 has a gap (cell 2 left out); in row 1 firstHigh equals lastLow,
    // so every cell is written.
    const int lastLow[2] = {1, 2}, firstHigh[2] = {3, 2};
    const std::string text = writtenText(
        [&](FILE* f) { writeDMatrixCoeff_2File(f, "TCMatrix", "water", G, lastLow, firstHigh, 3, 5, 4, 4); });
    const std::string head = "static const double water_TCMatrix[]={";
    ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
    ASSERT_EQ(text.substr(text.size() - 3), "};\n");
    std::vector<double> numbers;
    // Cutting off the head and the three closing characters leaves only numbers and commas. Line
    // breaks between them do no harm, since stod skips leading white space.
    std::stringstream body(text.substr(head.size(), text.size() - head.size() - 3));
    for (std::string item; std::getline(body, item, ',');) numbers.push_back(std::stod(item));
    const std::vector<double> cells = {0, 1, 3, 10, 11, 12, 13};
    ASSERT_EQ(numbers.size(), 16 * cells.size());
    // Each cell contributes sixteen coefficients, so every sixteenth number is a c_00 and
    // identifies its cell; seven cells make 112 numbers.
    for (std::size_t k = 0; k < cells.size(); ++k) EXPECT_EQ(numbers[16 * k], cells[k]);
    // With commaAfterLowEnd a comma follows the final cell only when the
    // last row has no high run.
    const int lowOnly[2] = {1, 3}, noHigh[2] = {3, 4};
    // Four characters are enough to see whether a comma or a line break stands before the closing
    // brace.
    const auto ending = [&](const int* low, const int* high) {
        const std::string t =
            writtenText([&](FILE* f) { writeDMatrixCoeff_2File(f, "T", "w", G, low, high, 3, 5, 4, 4, true); });
        return t.substr(t.size() - 4);
    };
    EXPECT_EQ(ending(lastLow, firstHigh), "\n};\n");
    EXPECT_EQ(ending(lowOnly, noHigh), ",};\n");
    NR_FreeMatrix4D(G, 3, 5);
}

TEST(CArrayExport, GeneratedDefinitionsCompileAndKeepEveryBit) {
    const std::vector<double> doubles = {0.1,
                                         1.0 / 3.0,
                                         -1e20,
                                         std::numeric_limits<double>::denorm_min(),
                                         std::numeric_limits<double>::max(),
                                         -std::numeric_limits<double>::min(),
                                         123456.789e-7};
    const int ints[3] = {0, -2147483647, 42};
    CMatrix G = NR_NewMatrix4D(2, 3);
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> dist(-1e5, 1e5);
    // The index q runs through all sixteen coefficients from the first row of the cell, which
    // relies on them lying contiguously in memory.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            for (int q = 0; q < 16; ++q) G[i][j][0][q] = dist(gen);
    // 2 x 3 knots make one row of two cells. firstHigh is lastLow + 1, so no gap lies between the
    // runs and 32 coefficients are written.
    const int lastLow[1] = {0}, firstHigh[1] = {1};  // cells 0 and 1 of row 0

    TempDir tmp;
    const std::string source = tmp.path() + "/table.c";
    FILE* f = std::fopen(source.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("#include <stdio.h>\n#include <string.h>\n", f);
    // The exporter joins prefix and name to fluid_values, fluid_index and fluid_cells. The program
    // text below uses these identifiers, so they must change together.
    writeDArray2File(f, "values", "fluid", doubles.data(), static_cast<int>(doubles.size()));
    writeIArray2File(f, "index", "fluid", ints, 3);
    writeDMatrixCoeff_2File(f, "cells", "fluid", G, lastLow, firstHigh, 2, 3, 4, 4);
    // The program prints bit patterns, so its own number formatting cannot hide a lost digit.
    // Taking the lengths of the double arrays from sizeof also exposes missing or surplus
    // elements.
    std::fputs(
        "static void bits(const double* v, size_t n) {\n"
        "  for (size_t k = 0; k < n; ++k) { unsigned long long b; memcpy(&b, &v[k], 8); printf(\"%llx\\n\", b); }\n"
        "}\n"
        "int main(void) {\n"
        "  bits(fluid_values, sizeof fluid_values / sizeof fluid_values[0]);\n"
        "  for (int k = 0; k < 3; ++k) printf(\"%d\\n\", fluid_index[k]);\n"
        "  bits(fluid_cells, sizeof fluid_cells / sizeof fluid_cells[0]);\n"
        "  return 0;\n"
        "}\n",
        f);
    // The file must be closed before compiling, or part of the source could still sit in the
    // stream's buffer.
    std::fclose(f);

    const std::string program = tmp.path() + "/table";
    const std::string output = tmp.path() + "/table.out";
    // With -Werror a mere warning about the generated text fails the test. The quotes keep paths
    // with spaces whole, and diagnostics go to a log file in the temporary directory.
    const std::string compile =
        "cc -std=c99 -Wall -Werror -o '" + program + "' '" + source + "' 2>'" + tmp.path() + "/cc.log'";
    ASSERT_EQ(std::system(compile.c_str()), 0) << "the generated source does not compile";
    ASSERT_EQ(std::system(("'" + program + "' >'" + output + "'").c_str()), 0);

    std::ifstream in(output);
    std::vector<std::uint64_t> expected;
    for (double v : doubles) expected.push_back(bitsOf(v));
    // The output is read in the order main prints it: 7 doubles, 3 ints, then 32 coefficients.
    for (std::uint64_t bits : expected) {
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(std::stoull(line, nullptr, 16), bits);
    }
    for (int v : ints) {
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(std::stoi(line), v);
    }
    for (int j = 0; j < 2; ++j)
        for (int q = 0; q < 16; ++q) {
            std::string line;
            ASSERT_TRUE(std::getline(in, line));
            EXPECT_EQ(std::stoull(line, nullptr, 16), bitsOf(G[0][j][0][q])) << "cell " << j << " coefficient " << q;
        }
    // Nothing may follow those 42 lines; a cell written twice would show up here.
    std::string rest;
    EXPECT_FALSE(std::getline(in, rest));
    NR_FreeMatrix4D(G, 2, 3);
}

}  // namespace test_matrix_file
