// A VLE medium whose properties come from tables over pressure and specific
// enthalpy, each carried by a grid of bicubic cells:
// INTERPOLATION.CREATEBICUBICSPLINE(...) tabulates another medium,
// INTERPOLATION.LOADBICUBICSPLINE(FILENAME=...) reads a bicubic spline table
// file. As in the linear media the tables are split at the two-phase dome:
// every row has a liquid-side table from the bubble line down to hMin and a
// vapour-side table from the dew line up to hMax, and the column coordinate
// of every table is the column index. Two further pairs of tables give h over
// (p, s) (with cells) and over (p, T) (interpolated on triangles).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/FluidSolver.h"
#include "framework/SolverClassTable.h"
#include "interpolation/SplineTables.h"
#include "interpolation/SplitTableSet.h"
#include "interpolation/SplitTableSolver.h"
#include "numerics/KnotSearch.h"

namespace Vedur {

struct BicubicPressureRow;

// Everything a bicubic table medium holds: the shared split tables (beta is
// kept as it is, not as its reciprocal), the column coordinates, the
// coefficient grids and the origin and end-entropy splines. Generation and
// file reading fill a staging set that is installed only when it is
// complete.
struct BicubicTableSet : SplitTableSet {
    std::vector<double> rightColumnIndex, leftColumnIndex;
    std::vector<double> leftEnthalpyOrigin_2, rightEnthalpyOrigin_2;
    CellGrid rightTCMatrix, leftTCMatrix, rightVCMatrix, leftVCMatrix, rightSCMatrix, leftSCMatrix;
    CellGrid rightCpInvCMatrix, leftCpInvCMatrix, rightBetaCMatrix, leftBetaCMatrix, rightKappaInvCMatrix,
        leftKappaInvCMatrix;
    CellGrid rightWCMatrix, leftWCMatrix, rightEtaCMatrix, leftEtaCMatrix, rightLambdaCMatrix, leftLambdaCMatrix;
    CellGrid rightHofSCMatrix, leftHofSCMatrix;
    NodeGrid leftBeta, rightBeta;
    std::vector<double> rightEntropyEnd, leftEntropyEnd;
    std::vector<double> rightEntropyEnd_2, leftEntropyEnd_2;
    // (The saturation lines over pressure of the set give h' and h'' and the
    // column-0 enthalpy of the tables between the rows.)

    // The coefficient grids, the origin and end-entropy splines, from the
    // value tables and row arrays, and the splines of the saturation lines.
    void buildGrids();
    // The critical point of the critical row.
    CriticalPointData criticalRowPoint() const;
};

// One of the nine property tables of each side with its grids, in the order
// of the table file: temperature, specific volume, entropy, 1/cp, beta,
// 1/kappa, speed of sound, viscosity, conductivity.
struct BicubicTablePair {
    const char* name;
    NodeGrid BicubicTableSet::*left;
    NodeGrid BicubicTableSet::*right;
    CellGrid BicubicTableSet::*leftGrid;
    CellGrid BicubicTableSet::*rightGrid;
};
constexpr int kBicubicTableCount = 9;
extern const BicubicTablePair bicubicTablePairs[kBicubicTableCount];

extern template class SplitTableSolver<BicubicTableSet>;

class BicubicSplineInterpolationSolver : public SplitTableSolver<BicubicTableSet> {
public:
    BicubicSplineInterpolationSolver(std::string mediumWord, std::string libraryWord, std::string optionText, int nc,
                                     const CallbackFunctions* callbacks);
    ~BicubicSplineInterpolationSolver() override { releaseDefaultRecord(); }

    // Registry test: one component of library "INTERPOLATION" whose medium
    // word contains CREATEBICUBICSPLINE, or LOADBICUBICSPLINE with a file in
    // the data path named after the ninth character of the option text.
    static bool ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                            std::vector<std::string>& options, int& n, int& ncOut,
                                            std::vector<double>& xi, int& fixedComposition,
                                            const CallbackFunctions* callbacks);
    static FluidSolver* construct(const SolverConstruction& request);

    bool hasTables() const { return static_cast<bool>(leftT) && static_cast<bool>(rightTCMatrix); }

    // Records that keep the pressure quantities of their last state.
    RefrigerantProperties* ConstructProperties(int uniqueID, int nc) override;
    void DestroyProperties(RefrigerantProperties* props) override;


    double d_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double d_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double h_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double h_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double s_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double s_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double T_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double T_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double cp_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double cp_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double beta_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double beta_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double kappa_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double kappa_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double w_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double w_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double eta_dew_pxi(double p, const double* xi, RefrigerantProperties* props);
    double eta_bubble_pxi(double p, const double* xi, RefrigerantProperties* props);
    double lambda_dew_pxi(double p, const double* xi, RefrigerantProperties* props);
    double lambda_bubble_pxi(double p, const double* xi, RefrigerantProperties* props);
    double sigma_dew_pxi(double p, const double* xi, RefrigerantProperties* props);
    double sigma_bubble_pxi(double p, const double* xi, RefrigerantProperties* props);
    // End entropy of the left and right (p, s) rows at p; -1 without tables.
    double s_LEnd_p(double p) const;
    double s_REnd_p(double p) const;

    void computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    // On the packed path below the critical pressure h' and h'' alone; the
    // saturated states follow in computeDeferredSaturatedStates.
    void computeSaturationEnthalpies_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    void computeDeferredSaturatedStates(RefrigerantProperties* props) override;
    // Of those T, d and s alone (both cells' leading values in one pass).
    bool computeSaturatedLeadingValues(RefrigerantProperties* props) override;
    void computeSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* props) override;
    void computeSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* props) override;
    // For a reader of T, d, s or q alone (stateFieldsMayDefer) on the packed
    // path those, and the other fields when read (computeDeferredStateFields).
    void compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* props) override;
    void computeDeferredStateFields(RefrigerantProperties* props) override;
    // A state given by p and s or T (input) that lies beyond the table:
    // refused (see refusedInputBeyondRow); false otherwise.
    bool refusedInputBeyondTable(RefrigerantProperties* r, double p, char input, double x, const double* xi,
                                 const char* function);
    void compute1PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_pdxi(double p, double d, const double* xi, RefrigerantProperties* props) override;
    void computeTransportProperties(RefrigerantProperties* props) override;
    void computeSurfaceTension(RefrigerantProperties* props) override;

    // Table generation from the source medium (the option text and the
    // record are not read), the coefficient grids, and the table file.
    void tabulateData(std::string sourceName, std::string optionText, RefrigerantProperties* props);
    void tabulateSpline();
    void saveData(std::string path);
    void loadData(std::string path);

    // Packed copies of the cell grids for the evaluation, built by
    // tabulateSpline after the grids: per side and cell the 16 coefficients
    // of the nine property grids interleaved (one block per cell, so that
    // one cell search serves all properties). With them a record keeps the
    // pressure quantities of its last pressure. Without them (dropped, or
    // memory ran out) the evaluation reads the grids and finds the row on
    // every call, with the same numbers.
    void packCells();

    void dropPackedCells();
    bool hasPackedCells() const { return !packedRight_.empty(); }

private:
    std::vector<double> packedLeft_, packedRight_;
    // Start intervals on the saturation knots (with the packed tables).
    KnotBuckets saturationBuckets_;
    // With the packed tables: the row of a pressure from the pressures at
    // which it changes (rowThresholds_, searched from rowBuckets_) instead of
    // its logarithm; the enthalpy origins of both sides per row interval
    // below the critical row and the saturation lines per knot interval as
    // blocks of splinePairPairValues, and the pressures between which they
    // serve the pressure quantities (above fastRowLow_, below fastRowHigh_).
    std::vector<double> rowThresholds_, originBlocks_, saturationBlocks_;
    // Per knot interval of the saturation lines, bounds of the split
    // enthalpy of the pressures in it: {low, high}.
    std::vector<double> splitBounds_;
    KnotBuckets rowBuckets_;
    double fastRowLow_ = 0, fastRowHigh_ = 0;
    // The pressures strictly between which the saturation step of a (p, h)
    // state takes the record's row (computeSaturationEnthalpies_pxi): inside
    // the inner pressures, from pMin on, between fastRowLow_ and fastRowHigh_,
    // below bridgeLow_, with packed tables (none: an empty range).
    double fastSaturationLow_ = HUGE_VAL, fastSaturationHigh_ = -HUGE_VAL;
    // In that range, per bucket of the pressure's bit pattern (from
    // fastBucketFirst_, fastBucketShift_ bits each) the row and the
    // saturation-knot interval of its lowest pressure, from which both
    // searches step up (empty: newPressureRow alone).
    struct FastBucket {
        int row, interval;
    };
    std::vector<FastBucket> fastBuckets_;
    std::uint64_t fastBucketFirst_ = 0;
    unsigned fastBucketShift_ = 0;
    void packFastBuckets();
    void packPressureRows();
    int rowOfPressure(double pe) const;
    // The packed block of the cell of column coordinate c in row (null
    // without packed tables).
    const double* packedBlock(bool right, int row, double c) const;
    // Per side (left, right) with the packed tables: the block of the first
    // cell, the doubles per row of cells, the largest column coordinate
    // 2 (n - 1) and the last cell n - 2 of the side's n columns (null and 0
    // without them).
    struct PackedSide {
        const double* cells = nullptr;
        size_t rowStride = 0;
        double columnEnd = 0;
        int lastCell = 0;
    };
    PackedSide packedSides_[2];
    // The pressure from which a pressure row bridges the gap between the two
    // sides' column 0 (BicubicPressureRow::bridge): the last row below the
    // critical row when the sides' column 0 meet on the critical row (infinite
    // when not).
    double bridgeLow_ = HUGE_VAL;
    // Number of the installed packed tables (unique in the process), 0
    // without them; the records' pressure quantities carry it.
    unsigned long packedGeneration_ = 0;

    // Value of grid G (side right; property: its place among the nine
    // tables) on the saturation line at p below pCrit, the critical-row value
    // of M at or above; -1 without the table.
    double edgeValue(const NodeGrid& M, const CellGrid& G, bool right, int property, double p) const;
    // Value of grid G on its column 0 at a usable pressure p below pCrit,
    // the critical-row value of M at or above.
    double columnZeroValue(const NodeGrid& M, const CellGrid& G, double p) const;
    double rowArrayValue(const std::vector<double>& A, double p) const;
    // h of (p, T) on the side of the dome's middle of the rows' origins, or
    // on the given side (0 liquid, 1 vapour).
    double enthalpyFromTemperature(double p, double T, int side = -1) const;
    // Grid column 0 (the spline of the rows' origins) at a usable pressure p
    // below pCrit whose row is known.
    double originValueInRow(const std::vector<double>& origin, const std::vector<double>& second, double p,
                            int row) const;
    // The pressure quantities of a usable pressure pe in row (weight t).
    void fillPressureRow(BicubicPressureRow& kept, double pe, int row, double t) const;
    // The saturation step at p; with defer the packed path leaves the
    // saturated states for later.
    void saturationAtPressure(double p, const double* xi, RefrigerantProperties* r, bool defer);
    // Both saturated states (and h', h'') from the quantities of a pressure row.
    void saturatedStatesOfRow(const BicubicPressureRow& row, RefrigerantProperties* r) const;
    // The packed blocks of both saturated states' cells of a pressure row
    // and their column weights (false without packed tables).
    bool saturatedCells(const BicubicPressureRow& row, const double* block[2], double u[2]) const;
    // Those of a usable pressure: the ones the record kept when they belong
    // to pe and the installed packed tables, else found anew (and kept by
    // the record when there are packed tables, in scratch when not).
    BicubicPressureRow& pressureRow(RefrigerantProperties* r, double pe, BicubicPressureRow& scratch) const;
    void newPressureRow(BicubicPressureRow& kept, double pe) const;
    // newPressureRow of a pressure in the fast saturation range from its
    // bucket (false, nothing written, where the row's interval of the origin
    // splines is not the one their search would find).
    bool fastPressureRow(BicubicPressureRow& kept, double p) const;
    // The four splines of fillPressureRow's common case (origin interval k,
    // saturation-knot interval), and the quantities that follow from them.
    void rowSplines(BicubicPressureRow& kept, double pe, int k, size_t interval, double h0[2],
                    double saturation[2]) const;
    // (mayBridge: false where the pressure lies below bridgeLow_.)
    void finishPressureRow(BicubicPressureRow& kept, int row, const double h0[2], const double saturation[2],
                           bool mayBridge) const;
    // The nine properties of a side at column coordinate c (not below the
    // saturation line's) in row, pressure weight t.
    void sideValues(bool right, int row, double t, double c, double* v) const;
    // The nine properties of enthalpy he in the gap between the two sides'
    // column 0 of a pressure row next to the critical point (see
    // BicubicPressureRow::bridge): per property the cubic in h that meets
    // both sides' column-0 edges with their values and slopes in h; inside
    // the saturation lines those of the nearer line.
    void bridgeValues(const BicubicPressureRow& kept, double he, double* v) const;
    // The nine properties of a side's saturated state of a pressure row:
    // bridged where the saturation line lies in the gap, else its cell's.
    void bridgedOrEdgeValues(const BicubicPressureRow& kept, bool right, double* v) const;
    // The one-phase (p, h) step beyond its common case (see
    // compute1PProperties_phxi).
    __attribute__((noinline)) void onePhaseState(double p, double h, const double* xi, RefrigerantProperties* r);
    void onePhaseValues(double p, double h, const double* xi, RefrigerantProperties* r);
    const double* packedCellOf(const BicubicPressureRow& kept, bool right, double he, double& c, double& u) const;
    // The fields of a one-phase state from the nine values of its cell: T,
    // q, d, s, and the others (T and d stored before).
    void storeLeadingFields(const double* v, RefrigerantProperties* r) const;
    void storeOtherFields(const double* v, RefrigerantProperties* r) const;
};

}  // namespace Vedur
