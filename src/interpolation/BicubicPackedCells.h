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
// The quantities are set whenever the generation is (a scratch copy on the
// stack costs no initialisation of them).
struct BicubicPressureRow {
    unsigned long generation = 0;  // 0: nothing kept
    double pressure;
    int row;
    double weight;  // pressure weight t in the row
    double split;   // enthalpy above which the right side holds the state
    // Bounds of split known before it (from the knots of the saturation
    // lines): splitLow <= split <= splitHigh (infinite when not known).
    double splitLow, splitHigh;
    double origin[2];
    double columnScale[2];
    double saturation[2];
    double edge[2];
    // Per side the packed block of the row's first cell (null without packed
    // tables).
    const double* rowCells[2];
    // The pressure lies outside the table's rows.
    bool beyond;
};

// The cell of a one-phase state whose fields beyond T, d, s and q are not
// computed yet (stateFieldsDeferred): side, row, pressure weight and column
// coordinate.
struct BicubicDeferredCell {
    bool right;
    int row;
    double weight;
    double column;
};

// Property record of a bicubic table medium.
class BicubicTableRecord : public RefrigerantProperties {
public:
    BicubicTableRecord(int uniqueID, FluidSolver* solver, int nc) : RefrigerantProperties(uniqueID, solver, nc) {}
    BicubicPressureRow kept;
    BicubicDeferredCell deferredCell{};
    // The leading values (T, d, s) of both saturated states of the deferred
    // saturation step are in the record: computed for the first two-phase
    // state of the pressure, kept for the others (cleared at every deferral).
    bool saturatedLeadingKnown = false;
    // A state beyond the table whose values were not physical was reported.
    bool nonPhysicalReported = false;
};

}  // namespace Vedur
