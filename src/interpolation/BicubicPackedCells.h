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
    // tables, and where the row bridges).
    const double* rowCells[2];
    // The pressure lies between the last row below the critical row and the
    // critical row, where the two sides' column 0 (origin[0] < origin[1])
    // run from the saturation lines to the critical enthalpy and leave a
    // gap that the saturation lines do not fill near the critical point: a
    // state in the gap (and a saturated state there) is interpolated across
    // it (bridgeValues) rather than extrapolated from either side's cells.
    bool bridge;
    // The pressure lies outside the table's rows, or the row bridges: the
    // (p, h) step takes its general path.
    bool offFastPath;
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
