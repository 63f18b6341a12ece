// Table files of the table-building solvers and C-source export of tables.
//
// Table files are binary streams in the machine's byte order: int32 counts
// and IEEE 754 binary64 values. A matrix block holds an int32 row count and,
// for every row, an int32 column count followed by that many values, so a
// block of R rows and K columns takes 4 + R * (4 + 8 * K) bytes.
//
// The matrix readers never write outside the rows x columns matrix they are
// given: stored rows and values beyond it are read and dropped, so the stream
// stays just behind the block; entries the block does not supply keep their
// values. A negative count or a file that ends inside the block is reported
// and the reader returns false.
#pragma once

#include <cstdio>
#include <string>

#include "numerics/Bicubic.h"

// Opens a table file: mode 1 for writing ("wb"), any other mode for reading
// ("rb"). Null when the file cannot be opened.
FILE* openFile(std::string path, int mode);
// Closes a stream of openFile; null is left alone.
void closeFile(FILE* file);

// Raw bytes; the number of bytes written or read is returned (0 for a null
// stream or a negative count). A short read leaves the rest of the buffer.
int writeData(FILE* file, const char* data, int byteCount);
int readData(FILE* file, char* buffer, int byteCount);

// Writes a matrix block of rows x columns. False (and nothing written) for
// negative sizes or a null matrix with rows; false when a write fails.
bool writeDoubleMatrix(FILE* file, double**& matrix, int rows, int columns);
// Allocates a rows x columns matrix (NR_NewMatrix2D) when matrix is null,
// then reads one block, filling the matrix as far as the block and the
// matrix overlap. True when the whole block was read.
bool readDoubleMatrix(FILE* file, double**& matrix, int rows, int columns);
// The same reading, for files of the older solvers that store blocks of any
// size: the top-left rows x columns part is kept.
bool readDoubleMatrixOldFormat(FILE* file, double**& matrix, int rows, int columns);
// The same, but false for a block with fewer rows, or a row with fewer
// values, than the matrix (a table of a damaged file).
bool readDoubleMatrixCovering(FILE* file, double**& matrix, int rows, int columns);

// One C definition "static const double <prefix>_<arrayName>[n]={...};" with
// every value in 17 significant digits. With n < 1 nothing is written (and a
// warning says so), since C has no empty array.
void writeDArray2File(FILE* file, const char* arrayName, const char* prefix, const double* values, int n);
// The same for int values.
void writeIArray2File(FILE* file, const char* arrayName, const char* prefix, const int* values, int n);

// The patchRows x patchColumns values of one patch, row after row, separated
// by commas, then a line end. A null patch is written as a missing cell:
// MISSING_CELL_VALUE followed by zeros.
void writeD_2DCoeff_2File(FILE* file, const double* const* patch, int patchRows, int patchColumns);
// The coefficient grid of a table with a gap in every row as one flat C
// array "static const double <prefix>_<arrayName>[]={...};": for every cell
// row i (0 .. knotRows-2) the patches of cells 0 .. lastLow[i], then those of
// firstHigh[i] .. knotColumns-2 (firstHigh[i] + 1 when it equals lastLow[i]).
// When no cell qualifies nothing is written (and a warning says so). With
// commaAfterLowEnd a comma also follows the final patch when the last row
// has no high run (the layout of the spline C header).
void writeDMatrixCoeff_2File(FILE* file, const char* arrayName, const char* prefix, ConstCMatrix cells,
                             const int* lastLow, const int* firstHigh, int knotRows, int knotColumns, int patchRows,
                             int patchColumns, bool commaAfterLowEnd = false);
