// Layout and evaluation of the packed cells of a bicubic table medium.
//
// A packed cell holds the 16 coefficients of the nine property grids of one
// cell interleaved: coefficient q (= 4 k + l, c_kl of the cell polynomial)
// of property m at q * kPackedStride + m, so that one pass over the block
// evaluates all properties side by side. A packed edge row holds, for the
// column-0 cells of one row of all 18 grids (the nine left, then the nine
// right ones), the coefficients c_k0 at k * kPackedEdgeCount + m: the cubic
// in the pressure weight t of the cell's edge u = 0.
//
// The operations per property are those of bicubicCellValue in the same
// order, so the packed values equal the values of the grids. Both
// evaluations are compiled for wide vector registers as well (see
// numerics/VectorClones.h), with the same operations per lane.
#pragma once

#include <cstddef>

#include "interpolation/BicubicSplineInterpolationSolver.h"

namespace Vedur {

// Pressure quantities of a single-phase state, kept by a record for the
// next state while the usable pressure and the packed tables (generation)
// are the same.
struct BicubicPressureRow {
    unsigned long generation = 0;  // 0: nothing kept
    double pressure = 0;
    int row = 0;
    double weight = 0;  // pressure weight t in the row
    double split = 0;   // enthalpy above which the right side holds the state
    double origin[2] = {0, 0};       // column-0 enthalpy of the left and the right side
    double columnScale[2] = {0, 0};  // columns per unit of enthalpy of each side
    bool originKnown[2] = {false, false};
};

// Property record of a bicubic table medium.
class BicubicTableRecord : public RefrigerantProperties {
public:
    BicubicTableRecord(int uniqueID, FluidSolver* solver, int nc) : RefrigerantProperties(uniqueID, solver, nc) {}
    BicubicPressureRow kept;
};

// Nine property grids and one slot of padding (five pairs of doubles).
constexpr int kPackedStride = 10;
constexpr std::size_t kPackedCell = 16 * kPackedStride;
constexpr int kPackedEdgeCount = 2 * kBicubicTableCount;
constexpr std::size_t kPackedEdgeRow = 4 * kPackedEdgeCount;

// Values of the nine properties of a packed cell at (t, u) into v[0 .. 9].
void packedCellValues(const double* block, double t, double u, double* v);

// Values of the 18 column-0 edges of a packed edge row at t into e[0 .. 17].
void packedEdgeValues(const double* edgeRow, double t, double* e);

}  // namespace Vedur
