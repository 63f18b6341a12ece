/*
 * Stores tables of doubles as binary blocks and prints coefficient arrays as C source text. A
 * block is a 32-bit row count followed, for each row, by its own 32-bit column count and that many
 * doubles, in the byte order of the machine. The matrix readers share readMatrixBlock, which fits
 * the stored block to the requested size and, on success, leaves the file just behind it, so
 * consecutive blocks can be read in turn. The text writers use 17 significant digits, enough to
 * read a double back unchanged.
 */
#include "framework/MatrixFile.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/Messages.h"

namespace {

static_assert(sizeof(double) == 8, "table files store IEEE 754 binary64 values");

bool readCount(FILE* file, std::int32_t* count) { return std::fread(count, sizeof *count, 1, file) == 1; }

// Reads and drops `count` values; false when the file ends first.
bool skipValues(FILE* file, std::int64_t count) {
    // Reads the values instead of seeking, because a seek past the end of a file can succeed and
    // would hide a truncated table. A count of 600 is read as 256, 256 and 88; zero or less reads
    // nothing.
    double scratch[256];
    while (count > 0) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::int64_t>(count, 256));
        if (std::fread(scratch, sizeof(double), chunk, file) != chunk) return false;
        count -= static_cast<std::int64_t>(chunk);
    }
    return true;
}

// Reads one matrix block into the rows x columns matrix (allocated when
// null): stored rows and values outside the matrix are dropped. With
// covering, a block smaller than the matrix in either direction is refused.
bool readMatrixBlock(FILE* file, double**& matrix, int rows, int columns, const char* function,
                     bool covering = false) {
    if (!file) return false;
    if (rows < 0 || columns < 0) {
        twarn_c("%s: negative matrix size %d x %d requested.\n", function, rows, columns);
        return false;
    }
    // A matrix allocated here stays with the caller even when a later read fails, possibly filled
    // in part. With zero rows or columns it stays null and the block is merely skipped.
    if (!matrix && rows > 0 && columns > 0) {
        matrix = NR_NewMatrix2D(rows, columns);
        if (!matrix) {
            twarn_c("%s: no memory for a matrix of %d x %d values.\n", function, rows, columns);
            return false;
        }
    }
    const auto truncated = [function] {
        twarn_c("%s: the table file ends inside a matrix block.\n", function);
        return false;
    };
    const auto negative = [function](std::int32_t count) {
        twarn_c("%s: negative count %d in a matrix block of the table file.\n", function, static_cast<int>(count));
        return false;
    };
    std::int32_t storedRows;
    if (!readCount(file, &storedRows)) return truncated();
    if (storedRows < 0) return negative(storedRows);
    const auto tooSmall = [function] {
        twarn_c("%s: a matrix block of the table file is smaller than its table.\n", function);
        return false;
    };
    if (covering && storedRows < rows) return tooSmall();
    for (std::int32_t r = 0; r < storedRows; ++r) {
        std::int32_t storedColumns;
        if (!readCount(file, &storedColumns)) return truncated();
        if (storedColumns < 0) return negative(storedColumns);
        // Each row has its own column count, so the width is tested row by row. Rows beyond the
        // table are dropped anyway and may be shorter.
        if (covering && r < rows && storedColumns < columns) return tooSmall();
        // For a table of 3 x 4, a stored row of 6 values keeps 4 and skips 2, and a fourth row
        // keeps none. A shorter row leaves the rest of its matrix row untouched.
        const int kept = (matrix && r < rows) ? std::min<int>(storedColumns, columns) : 0;
        if (kept > 0 && std::fread(matrix[r], sizeof(double), static_cast<std::size_t>(kept), file) !=
                            static_cast<std::size_t>(kept))
            return truncated();
        // The dropped values must still be consumed, or the next column count would be read from
        // the middle of this row.
        if (!skipValues(file, static_cast<std::int64_t>(storedColumns) - kept)) return truncated();
    }
    return true;
}

// Passing null to a %s conversion is undefined, so missing names are printed as empty text.
const char* orEmpty(const char* text) { return text ? text : ""; }

// "static const <type> <prefix>_<name>[n]={v,v,...,v};\n"
void writeValue(FILE* file, double value) { std::fprintf(file, "%.17g", value); }
void writeValue(FILE* file, int value) { std::fprintf(file, "%d", value); }

template <class T>
void writeArray(FILE* file, const char* function, const char* typeName, const char* arrayName, const char* prefix,
                const T* values, int n) {
    if (!file) return;
    if (n < 1 || !values) {
        twarn_c("%s: array %s_%s has no values and is not written.\n", function, orEmpty(prefix), orEmpty(arrayName));
        return;
    }
    std::fprintf(file, "static const %s %s_%s[%d]={", typeName, orEmpty(prefix), orEmpty(arrayName), n);
    for (int k = 0; k < n; ++k) {
        writeValue(file, values[k]);
        std::fputs(k + 1 < n ? "," : "};\n", file);
    }
}

}  // namespace

// Any mode other than 1 opens for reading; 1 creates the file or empties an existing one. Binary
// mode keeps Windows from translating bytes that look like line ends. The result is null when
// opening fails.
FILE* openFile(std::string path, int mode) { return std::fopen(path.c_str(), mode == 1 ? "wb" : "rb"); }

void closeFile(FILE* file) {
    if (file) std::fclose(file);
}

int writeData(FILE* file, const char* data, int byteCount) {
    if (!file || !data || byteCount <= 0) return 0;
    return static_cast<int>(std::fwrite(data, 1, static_cast<std::size_t>(byteCount), file));
}

int readData(FILE* file, char* buffer, int byteCount) {
    if (!file || !buffer || byteCount <= 0) return 0;
    // May be less than byteCount at the end of the file or on an error; no terminating zero is
    // added.
    return static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(byteCount), file));
}

bool writeDoubleMatrix(FILE* file, double**& matrix, int rows, int columns) {
    if (!file || rows < 0 || columns < 0 || (!matrix && rows > 0)) return false;
    // A block of 2 x 3 takes 4 + 2 * (4 + 24) = 60 bytes.
    const std::int32_t storedRows = rows, storedColumns = columns;
    bool ok = std::fwrite(&storedRows, sizeof storedRows, 1, file) == 1;
    for (int r = 0; r < rows; ++r) {
        // The write stands before "&& ok", so later rows are still attempted after a failure while
        // the result stays false.
        ok = std::fwrite(&storedColumns, sizeof storedColumns, 1, file) == 1 && ok;
        ok = std::fwrite(matrix[r], sizeof(double), static_cast<std::size_t>(columns), file) ==
                 static_cast<std::size_t>(columns) &&
             ok;
    }
    return ok;
}

bool readDoubleMatrix(FILE* file, double**& matrix, int rows, int columns) {
    return readMatrixBlock(file, matrix, rows, columns, "readDoubleMatrix");
}

bool readDoubleMatrixOldFormat(FILE* file, double**& matrix, int rows, int columns) {
    return readMatrixBlock(file, matrix, rows, columns, "readDoubleMatrixOldFormat");
}

bool readDoubleMatrixCovering(FILE* file, double**& matrix, int rows, int columns) {
    return readMatrixBlock(file, matrix, rows, columns, "readDoubleMatrixCovering", true);
}

void writeDArray2File(FILE* file, const char* arrayName, const char* prefix, const double* values, int n) {
    writeArray(file, "writeDArray2File", "double", arrayName, prefix, values, n);
}

void writeIArray2File(FILE* file, const char* arrayName, const char* prefix, const int* values, int n) {
    writeArray(file, "writeIArray2File", "int", arrayName, prefix, values, n);
}

void writeD_2DCoeff_2File(FILE* file, const double* const* patch, int patchRows, int patchColumns) {
    if (!file) return;
    for (int r = 0; r < patchRows; ++r)
        for (int c = 0; c < patchColumns; ++c) {
            // A missing patch is written with its full number of values, so the cells behind it
            // keep their place: a 2 x 2 patch gives MISSING_CELL_VALUE,0,0,0.
            const double value = patch ? patch[r][c] : (r == 0 && c == 0 ? MISSING_CELL_VALUE : 0.0);
            std::fprintf(file, (r == 0 && c == 0) ? "%.17g" : ",%.17g", value);
        }
    std::fputc('\n', file);
}

void writeDMatrixCoeff_2File(FILE* file, const char* arrayName, const char* prefix, ConstCMatrix cells,
                             const int* lastLow, const int* firstHigh, int knotRows, int knotColumns, int patchRows,
                             int patchColumns, bool commaAfterLowEnd) {
    if (!file) return;
    // Cells in the order they are written: the low run of every row, then
    // its high run; cells between the runs are left out.
    std::vector<std::pair<int, int>> written;
    // n knots border n - 1 cells, so with 7 knot columns the cells run from 0 to 5.
    const int lastCell = knotColumns - 2;
    bool endsLow = false;
    for (int i = 0; i <= knotRows - 2; ++i) {
        const size_t before = written.size();
        for (int j = 0; j <= std::min(lastLow[i], lastCell); ++j) written.emplace_back(i, j);
        const size_t lowEnd = written.size();
        // When both runs name the same cell, the high run starts one later so that the cell is not
        // written twice. With cells 0 to 5, lastLow 2 and firstHigh 2 give 0-2 and 3-5; lastLow 1
        // and firstHigh 4 give 0, 1, 4, 5.
        const int start = firstHigh[i] == lastLow[i] ? firstHigh[i] + 1 : firstHigh[i];
        for (int j = std::max(start, 0); j <= lastCell; ++j) written.emplace_back(i, j);
        // Overwritten for each row, so the last row decides: true when it has low cells but no
        // high ones.
        endsLow = lowEnd > before && written.size() == lowEnd;
    }
    if (written.empty()) {
        twarn_c("writeDMatrixCoeff_2File: array %s_%s has no cells and is not written.\n", orEmpty(prefix),
                orEmpty(arrayName));
        return;
    }
    std::fprintf(file, "static const double %s_%s[]={", orEmpty(prefix), orEmpty(arrayName));
    for (std::size_t k = 0; k < written.size(); ++k) {
        if (k > 0) std::fputc(',', file);
        const auto [i, j] = written[k];
        writeD_2DCoeff_2File(file, (cells && cells[i]) ? cells[i][j] : nullptr, patchRows, patchColumns);
    }
    // C accepts a trailing comma in an initializer, so the array keeps the same number of values.
    if (commaAfterLowEnd && endsLow) std::fputc(',', file);
    std::fputs("};\n", file);
}
