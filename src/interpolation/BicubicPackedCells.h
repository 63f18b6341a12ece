// Records of a bicubic table medium, which keep the pressure quantities of
// their last state for the packed cells (PackedCells.h).
#pragma once

#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/PackedCells.h"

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

}  // namespace Vedur
