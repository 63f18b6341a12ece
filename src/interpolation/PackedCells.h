// Packed cells of the bicubic and spline table media: the 16 coefficients of
// the nine property surfaces of one cell in one block, so that one pass over
// it evaluates all properties side by side. The block has two parts: first
// the leading properties (temperature, specific volume, entropy) and a mark,
// coefficient q (= 4 k + l, c_kl of the cell polynomial) of each at
// q * kPackedLeadingPart + slot; then the six others at kPackedRestOffset +
// q * kPackedRestPart + slot. A reader of the leading values alone touches
// the first part only (8 of the block's 20 cache lines).
//
// The operations per property are those of bicubicCellValue in the same
// order, so the packed values equal the values of the cell grids; the
// slopes of one property are those of NR_bcu_evaluate2. The evaluations are
// compiled for wide vector registers as well (see numerics/VectorClones.h),
// with the same operations per lane, so the numbers are the same on every
// processor.
#pragma once

#include <cstddef>

namespace Vedur {

// Nine properties (in the order of the media's tables) and the mark; the
// values of a whole pass are v[0 .. kPackedStride - 1] in this order (the
// mark's value last).
constexpr int kPackedStride = 10;
constexpr int kPackedMark = kPackedStride - 1;
// The leading properties (T, v, s).
constexpr int kPackedLeading = 3;
// Slots per coefficient of the two parts: the leading properties and the
// mark; the others.
constexpr int kPackedLeadingPart = kPackedLeading + 1;
constexpr int kPackedRestPart = kPackedStride - kPackedLeadingPart;
constexpr std::size_t kPackedRestOffset = 16 * kPackedLeadingPart;
constexpr std::size_t kPackedCell = 16 * kPackedStride;
// Place of coefficient q of property m (kPackedMark: the mark) in a block.
constexpr std::size_t packedIndex(int q, int m) {
    return m < kPackedLeading   ? static_cast<std::size_t>(q * kPackedLeadingPart + m)
           : m == kPackedMark   ? static_cast<std::size_t>(q * kPackedLeadingPart + kPackedLeading)
                                : kPackedRestOffset + static_cast<std::size_t>(q * kPackedRestPart + m - kPackedLeading);
}
// The mark of a cell whose nine surfaces all exist (1; 0 where the media
// that may lack some, the spline media, lack one), in the first part.
constexpr std::size_t kPackedMarkIndex = packedIndex(0, kPackedMark);

// Values of the nine properties of a packed cell at (t, u) into v[0 .. 9].
void packedCellValues(const double* block, double t, double u, double* v);
// Those of the leading properties alone into v[0 .. kPackedLeading - 1],
// bit for bit the values packedCellValues gives them.
void packedCellLeadingValues(const double* block, double t, double u, double* v);

// The same, and for property `lane` (a leading one) its first derivatives
// with respect to t and u into *ft and *fu; v[lane] is that property's value
// in the form that gives the derivatives (NR_bcu_evaluate2).
void packedCellValuesAndSlopes(const double* block, double t, double u, int lane, double* v, double* ft, double* fu);

// The leading properties (lane among them) with v[lane] as
// packedCellValuesAndSlopes gives it, without the slopes.
void packedCellLeadingValuesNestedLane(const double* block, double t, double u, int lane, double* v);

// Linear interpolation of count values side by side on a triangle with the
// node values base, next (base's neighbour in its row) and apex (in the
// other row): base + (next - base) v + (apex - base) w, as triangleValue
// interpolates one table.
void packedTriangleValues(const double* base, const double* next, const double* apex, double v, double w, int count,
                          double* out);

// low + (high - low) u for count values side by side.
void packedRowValues(const double* low, const double* high, double u, int count, double* out);

// Two packed cells in one pass (the two saturated states of a pressure):
// the values of packedCellValues, and with slopes those of
// packedCellValuesAndSlopes for property `lane` (a leading one; ft[0],
// fu[0] of the first cell, ft[1], fu[1] of the second).
void packedCellPairValues(const double* a, double ta, double ua, const double* b, double tb, double ub, double* va,
                          double* vb);
// Of two packed cells the leading properties alone, bit for bit the values
// packedCellPairValues gives them.
void packedCellPairLeadingValues(const double* a, double ta, double ua, const double* b, double tb, double ub,
                                 double* va, double* vb);
void packedCellPairValuesAndSlopes(const double* a, double ta, double ua, const double* b, double tb, double ub,
                                   int lane, double* va, double* vb, double* ft, double* fu);

// Four cubic splines at one point x side by side: lanes 0 and 1 the two
// splines of block `first`, lanes 2 and 3 those of block `second`, each block
// one knot interval of two splines on the same knots:
// {x_k, x_k+1, y_k, z_k, y_k+1, z_k+1, y2_k, z2_k, y2_k+1, z2_k+1}
// (values y, z and second derivatives y2, z2 at both knots). Each lane
// performs the operations of NR_splint_index in its order, so the values
// are those of four separate evaluations.
constexpr int kSplinePairBlock = 10;
void splinePairPairValues(const double* first, const double* second, double x, double* out);

// A number for packed tables just made, unique in the process (never 0), so
// that a record can tell whether the quantities it kept belong to them.
unsigned long nextPackedGeneration();

}  // namespace Vedur
