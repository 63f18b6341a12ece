// Layout and evaluation of the packed cells of a bicubic table medium.
//
// A packed cell holds the 16 coefficients of the nine property grids of one
// cell interleaved: coefficient q (= 4 k + l, c_kl of the cell polynomial)
// of property m at q * kPackedStride + m, so that one pass over the block
// evaluates all properties side by side.
//
// The operations per property are those of bicubicCellValue in the same
// order, so the packed values equal the values of the grids. Both
// evaluations are compiled for wide vector registers as well (see
// numerics/VectorClones.h), with the same operations per lane.
#pragma once

#include <cstddef>

#include "interpolation/BicubicSplineInterpolationSolver.h"

namespace Vedur {

// Pressure quantities of a state, kept by a record for the next state while
// the usable pressure and the packed tables (generation) are the same. Per
// side (left, right): the enthalpy of the grid's column 0 (the spline of the
// rows' saturation enthalpies), the columns per unit of enthalpy, the
// saturation enthalpy (from the dense saturation lines) and its column
// coordinate, below which no state of the side is evaluated.
struct BicubicPressureRow {
    unsigned long generation = 0;  // 0: nothing kept
    double pressure = 0;
    int row = 0;
    double weight = 0;  // pressure weight t in the row
    double split = 0;   // enthalpy above which the right side holds the state
    double origin[2] = {0, 0};
    double columnScale[2] = {0, 0};
    double saturation[2] = {0, 0};
    double edge[2] = {0, 0};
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

// Values of the nine properties of a packed cell at (t, u) into v[0 .. 9].
void packedCellValues(const double* block, double t, double u, double* v);

}  // namespace Vedur
