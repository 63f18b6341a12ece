// The parts of the linear and the bicubic table files that share their
// layout: after each file's own header (and, in the bicubic file, the row
// pressures and column coordinates) come the four enthalpy axes of the rows,
// the nine property blocks of each side, the surface tension of the
// saturated rows and the two inverse tables h(p, s) and h(p, T). The readers
// check every count against its range and against what the rest of the
// file holds before anything is allocated.
#pragma once

#include <cstdint>
#include <cstdio>

#include "interpolation/SplitTableSet.h"
#include "interpolation/TableFileReader.h"

namespace Vedur {

// Checks the counts of a file's header and stores them in s: 2 to 10000
// pressure steps P, rows = P + 1, 2 to 20001 columns a side, the critical
// row among the rows; the pressure range already read into s must be
// finite with 0 < pMin < pMax.
bool takeSplitTableCounts(SplitTableSet& s, std::int32_t P, std::int32_t H, std::int32_t rows, std::int32_t left,
                          std::int32_t right, std::int32_t criticalRow);

// Bytes that the property blocks, the surface tension and the two inverse
// tables (with their smallest column counts) take at least.
std::int64_t splitTableLeastBodyBytes(const SplitTableSet& s);

// A matrix block of rows x columns: with exact it must hold exactly that
// many values, otherwise at least that many (a surplus is skipped).
bool readTableBlock(TableFileReader& in, NodeGrid& m, int rows, int columns, bool exact);

// The four enthalpy axes: left and right step, left and right origin.
bool readEnthalpyAxes(TableFileReader& in, SplitTableSet& s);
bool writeEnthalpyAxes(FILE* f, const SplitTableSet& s);

// The surface tension rows and both inverse tables, then the check that
// every axis is finite.
bool readSplitTableTail(TableFileReader& in, SplitTableSet& s, bool exact);
bool writeSplitTableTail(FILE* f, SplitTableSet& s);

// The header values that follow from the arrays, against them (to
// rounding): the row pressures against the axis of pMin, pMax and the step
// count, pCrit against the critical row's pressure, the enthalpy steps
// against the origins and range ends, a positive molar mass, and the dome
// open (bubble below dew enthalpy) on every row below the critical row.
bool splitTableConsistent(const SplitTableSet& s);

// The block at the end of a linear or bicubic file against the tables read
// into s: its critical point belongs to them (criticalPointConsistent with
// the critical row's point rowPoint; the dome's top is the last row), and
// its curves over temperature start at the first row's saturated state,
// end at the source's critical temperature (TSplit) or at the last row's
// saturated state, and rise (pressure) or fall (surface tension, never
// below 0). Then they are taken into s, with the reported critical point.
// A file without the block keeps the critical row's point.
bool takeSplitTableFileTail(SplitTableSet& s, TableFileTail& tail, const CriticalPointData& rowPoint);
// The saturation lines over pressure of a bicubic file's block against its
// tables: from the first row's saturated states (to rounding) up to the
// critical row's pressure, where they meet (or end at the last row's
// saturated states, when the range ends below the critical pressure); the
// bubble enthalpy never falls, the dew enthalpy stays above it and their
// difference never grows.
bool splitTableSaturationLinesConsistent(const SplitTableSet& s, const TableFileTail& tail);

// The property blocks of every pair (left, then right) and the tail.
template <class Set, class Pair, size_t K>
bool readSplitTableBody(TableFileReader& in, Set& s, const Pair (&pairs)[K], bool exact) {
    for (const Pair& pair : pairs)
        if (!(readTableBlock(in, s.*pair.left, s.rowCount, s.leftColumnCount, exact) &&
              readTableBlock(in, s.*pair.right, s.rowCount, s.rightColumnCount, exact)))
            return false;
    return readSplitTableTail(in, s, exact);
}
template <class Set, class Pair, size_t K>
bool writeSplitTableBody(FILE* f, Set& s, const Pair (&pairs)[K]) {
    for (const Pair& pair : pairs)
        if (!(writeDoubleMatrix(f, (s.*pair.left).ref(), s.rowCount, s.leftColumnCount) &&
              writeDoubleMatrix(f, (s.*pair.right).ref(), s.rowCount, s.rightColumnCount)))
            return false;
    return writeSplitTableTail(f, s);
}

}  // namespace Vedur
