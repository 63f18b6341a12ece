// A VLE medium whose properties come from tables over pressure and specific
// enthalpy that are interpolated linearly on triangles:
// INTERPOLATION.CREATELINEAR(...) tabulates another medium,
// INTERPOLATION.LOADLINEAR(FILENAME=...) reads a linear interpolation data
// file. Every pressure row has its own enthalpy axes, starting on the
// saturation lines (left: liquid side, running down to hMin; right: vapour
// side, running up to hMax), so the grid is sheared and a point between two
// rows lies in a triangle of a strip triangulation. Two further pairs of
// tables give h over (p, s) and over (p, T).
#pragma once

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "framework/FluidSolver.h"
#include "framework/SolverClassTable.h"
#include "interpolation/SplineTables.h"
#include "interpolation/SplitTableSet.h"
#include "interpolation/SplitTableSolver.h"
#include "numerics/KnotSearch.h"

namespace Vedur {

// Everything a linear table medium holds: the shared split tables and the
// reciprocal thermal expansion coefficient of each side.
struct LinearTableSet : SplitTableSet {
    NodeGrid leftBetaInv, rightBetaInv;
    // The critical point of the critical row (viscosity at least 1e-20).
    CriticalPointData criticalRowPoint() const;
};

// The nine property tables of each side, in the order of the data file:
// temperature, specific volume, entropy, 1/cp, 1/beta, 1/kappa, speed of
// sound, viscosity and conductivity (the last three as they are).
struct LinearTablePair {
    const char* name;
    NodeGrid LinearTableSet::*left;
    NodeGrid LinearTableSet::*right;
};
constexpr int kLinearTableCount = 9;
extern const LinearTablePair linearTablePairs[kLinearTableCount];

// Table k of linearTablePairs on one side of a set.
inline double** linearTable(const LinearTableSet& set, int k, bool right) {
    const LinearTablePair& pair = linearTablePairs[k];
    return (set.*(right ? pair.right : pair.left)).get();
}

// The pressure limitation of the rows: a pressure between the first and the
// last row as it is (the outermost strips are interpolated like any other),
// beyond them the end row's (NaN: the last row's).
inline double limitLinearPressure(double p, double pMin, double pMax) {
    if (p >= pMin && p <= pMax) return p;
    return p < pMin ? pMin : pMax;
}

// The triangle of a sheared strip that holds a point: two neighbouring nodes
// of one row and one node of the other row. kL is the column in row i, kU in
// row i + 1; with lowerEdge the triangle is (i, kL), (i, kL + 1), (i + 1, kU),
// otherwise (i + 1, kU), (i + 1, kU + 1), (i, kL). u is the pressure weight
// of the strip and v the weight along the edge of the triangle's row.
struct TriangleIndexes {
    int row = 0;
    double u = 0;
    int kL = 0, kU = 0;
    bool lowerEdge = true;
    double v = 0;
};

// Triangle search of (row i, weight u, x) in a table with per-row origin and
// step and N >= 2 columns per row. Every node of the triangle lies inside
// its row: beyond the last triangle the value is extrapolated linearly. With
// limitFarEnd a point beyond the last node of row i is first drawn back
// smoothly so that it stays before that node's successor.
// apexLow and apexUp, when given, are the strip's triangulation as
// stripApexes tabulates it (the search then computes none of it).
void GetIndexes(int i, double u, double x, const double* origin, const double* step, int N, TriangleIndexes* t,
                bool limitFarEnd = true, const int* apexLow = nullptr, const int* apexUp = nullptr);
// The triangulation of the strip between rows i and i + 1: per column k
// (0 .. N - 1) the apex in row i + 1 of the lower triangle on row-i cell k,
// and the apex in row i of the upper triangle on row-(i+1) cell k.
void stripApexes(const double* origin, const double* step, int N, int i, int* apexLow, int* apexUp);
// Linear interpolation of the table M on the triangle t.
double triangleValue(double** M, const TriangleIndexes& t);
// x drawn back smoothly beyond node m of a row with origin o and step a, so
// that it stays before node m + 1 (the far-end limitation of GetIndexes).
double limitBeyondLastNode(double x, double o, double a, int m);

// The strip between rows row and row + 1 at one pressure weight u with its
// tabulated triangulation, prepared once (prepareStrip) for every point
// searched at that pressure (findStripTriangle below), and the
// last triangle found on it with the range of points that lead to it.
struct LinearStrip {
    int row = 0, N = 0, m = 0;
    bool regular = false;  // false: the degenerate strip of GetIndexes
    double u = 0;
    double oL = 0, aL = 0, oU = 0, aU = 0;  // origins and steps of both rows
    // The same mirrored so that the steps are positive (sign: that of aL).
    double sign = 1, OL = 0, AL = 0, OU = 0, AU = 0;
    const int* apexLow = nullptr;  // stripApexes of the strip
    const int* apexUp = nullptr;
    // Every mirrored point in [lastLow, lastHigh] lies in the triangle
    // (lastKL, lastKU, lastLower) whose base point in the row direction,
    // as GetIndexes computes it before the weight v, is lastBase. Empty
    // while lastLow > lastHigh.
    double lastLow = 1, lastHigh = 0, lastBase = 0;
    int lastKL = 0, lastKU = 0;
    bool lastLower = true;
};
void prepareStrip(int i, double u, const double* o, const double* a, int N, const int* apexLow, const int* apexUp,
                  LinearStrip* s);
// The search of findStripTriangle for the mirrored point X = s.sign * x.
void searchStripTriangle(LinearStrip& s, double x, double X, TriangleIndexes* t);
// The triangle of x on the prepared strip s, equal in every field to
// GetIndexes(s.row, s.u, x, o, a, N, t, true, apexLow, apexUp) on the rows
// the strip was prepared from, for every x. The triangle found and the
// range of mirrored points that take every comparison of the search the
// same way are kept in s for the next points. True where x lies in the range
// of the triangle kept before.
inline bool findStripTriangle(LinearStrip& s, double x, TriangleIndexes* t) {
    t->row = s.row;
    t->u = s.u;
    if (!s.regular || !std::isfinite(x)) {
        t->kL = t->kU = 0;
        t->lowerEdge = true;
        t->v = 0;
        return false;
    }
    if ((x - s.oL) / s.aL > s.m) x = limitBeyondLastNode(x, s.oL, s.aL, s.m);
    const double X = s.sign * x;
    if (s.lastLow <= X && X <= s.lastHigh) {
        t->kL = s.lastKL;
        t->kU = s.lastKU;
        t->lowerEdge = s.lastLower;
        t->v = (x - s.lastBase) / (s.lastLower ? s.aL : s.aU);
        return true;
    }
    searchStripTriangle(s, x, X, t);
    return false;
}

// The properties of one interpolation at (p, h).
struct LinearPointValues {
    double T, s, d, cp, cv, beta, kappa, w, eta, lambda;
};

// Row and weight of the last pressure of a record, kept for the states that
// follow while the pressure and the packed tables (generation) are the same,
// with the middle of the dome that chooses the side of a state and the
// strips of both sides once a state has searched them.
struct LinearPressureRow {
    unsigned long generation = 0;  // 0: nothing kept
    double pressure = 0;
    int row = 0;
    double weight = 0;
    bool middleKnown = false;
    double middleEnthalpy = 0;
    // Per side (left, right) the states that searched it at this pressure
    // (counted up to 2): the first searches alone, the second prepares the
    // strip, which keeps its last triangle from then on.
    int stripSearches[2] = {0, 0};
    LinearStrip strips[2];
    // The packed nodes of each strip's last triangle: base, its neighbour
    // in the base's row, apex.
    const double* triangleNodes[2][3] = {{nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
};

// Property record of a linear table medium.
class LinearTableRecord : public RefrigerantProperties {
public:
    LinearTableRecord(int uniqueID, FluidSolver* solver, int nc) : RefrigerantProperties(uniqueID, solver, nc) {}
    LinearPressureRow kept;
    // The state whose fields beyond T, d, s and q are not computed yet
    // (stateFieldsDeferred).
    double deferredPressure = 0, deferredEnthalpy = 0;
};

// Values per node of the packed tables: the nine tables of a side in the
// order of linearTablePairs and the node's cv.
constexpr int kLinearNodeValues = 10;
// Values per row of the packed saturation edges: column 0 of the nine left
// tables, of the nine right tables, and the left and right enthalpy origins.
constexpr int kLinearEdgeValues = 20;

extern template class SplitTableSolver<LinearTableSet>;

class LinearInterpolationSolver : public SplitTableSolver<LinearTableSet> {
public:
    LinearInterpolationSolver(std::string mediumWord, std::string libraryWord, std::string optionText, int nc,
                              const CallbackFunctions* callbacks);
    ~LinearInterpolationSolver() override { releaseDefaultRecord(); }

    // Registry test: one component of library "INTERPOLATION" whose medium
    // word contains CREATELINEAR, or LOADLINEAR with an existing FILENAME.
    static bool ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                            std::vector<std::string>& options, int& n, int& ncOut,
                                            std::vector<double>& xi, int& fixedComposition,
                                            const CallbackFunctions* callbacks);
    static FluidSolver* construct(const SolverConstruction& request);

    bool hasTables() const { return static_cast<bool>(leftT); }

    VLEFluidInfoStruct getVLEFluidInfoStruct() override;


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

    void computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    // On the packed path below the critical pressure h' and h'' alone; the
    // saturated states follow in computeDeferredSaturatedStates.
    void computeSaturationEnthalpies_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    void computeDeferredSaturatedStates(RefrigerantProperties* props) override;
    // Of those T, d and s alone.
    bool computeSaturatedLeadingValues(RefrigerantProperties* props) override;
    void computeSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* props) override;
    void computeSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* props) override;
    // For a reader of T, d, s or q alone (stateFieldsMayDefer) on the packed
    // nodes those, and the other fields when read (computeDeferredStateFields).
    void compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* props) override;
    void computeDeferredStateFields(RefrigerantProperties* props) override;
    // A state given by p and s or T (input) that lies beyond the table:
    // refused (see refusedInputBeyondRow); false otherwise.
    bool refusedInputBeyondTable(RefrigerantProperties* r, double p, char input, double x, const char* function);
    void compute1PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_pdxi(double p, double d, const double* xi, RefrigerantProperties* props) override;
    void computeTransportProperties(RefrigerantProperties* props) override;
    void computeSurfaceTension(RefrigerantProperties* props) override;

    RefrigerantProperties* ConstructProperties(int uniqueID, int nc) override;
    void DestroyProperties(RefrigerantProperties* props) override;

    // Packed copies of the tables for the (p, h) states and the saturation
    // steps: per node the values of all nine tables and cv side by side, per
    // row the saturation edges, per strip its triangulation. Made when
    // tables are installed; without them (or after dropPackedNodes) the
    // states are computed from the tables themselves, as the reference.
    void packNodes();
    void dropPackedNodes();
    bool hasPackedNodes() const { return packedGeneration_ != 0; }

    // Row i and weight u of p after the non-finite replacement and the
    // pressure limitation; tries cachedRow first. Tables must exist.
    void getPressureIndex(double p, int* i, double* u) const;
    // Every property at (p, h); -1 (and -1 in every field) without tables.
    int Values(double p, double h, LinearPointValues* out) const;
    // Specific enthalpy from the (p, s) or (p, T) tables, on the side of
    // the dome's middle of the rows' origins or on the given side (0 liquid,
    // 1 vapour); 0 without them.
    double enthalpyFromInverse(double p, double x, bool entropy, int side = -1) const;
    // The enthalpy of the state of p and its entropy ('s') or temperature
    // ('T') x; with the two-phase region deactivated on the side (or the
    // saturated state) that the saturated values of p give (continuedSide).
    double enthalpyOf(double p, char input, double x, RefrigerantProperties* r);

    // Table generation from the source medium (the option text is not read).
    void tabulateData(std::string sourceName, std::string optionText);
    void saveData(std::string path);
    void loadData(std::string path);

    bool numericDensityDerivatives = false;
    // Row hint of the pressure lookups, shared by every user of the solver.
    mutable std::atomic<int> cachedRow{0};

private:
    // getPressureIndex through the quantities the record keeps.
    void pressureRow(RefrigerantProperties* r, double p, int* i, double* u) const;
    // The packed nodes of the triangle of (p, h) (base, its neighbour in
    // the base's row, apex) with the triangle in t, through the quantities
    // the record keeps for its pressure.
    const double* const* packedTriangle(RefrigerantProperties* r, double p, double h, TriangleIndexes* t) const;
    // Values on the packed tables (the fast path of Values).
    void packedValues(RefrigerantProperties* r, double p, double h, LinearPointValues* o) const;
    // The (p, h) state without deferring fields.
    void computeWholeState(double p, double h, RefrigerantProperties* r);
    // The fields of a one-phase state but p, h, T, d, s and q from its values
    // (without tables: those of no tables).
    void storeOtherFields(const LinearPointValues& x, RefrigerantProperties* r, bool tables) const;
    // The message of a state without transport values when they are asked for.
    void reportTransport(const RefrigerantProperties* r) const;
    // The saturation blocks at p from the packed edges; false (nothing
    // written) where the getters do not interpolate between rows.
    // With defer only h' and h'', and the record's saturatedStatesDeferred.
    bool packedSaturation(double p, RefrigerantProperties* r, bool defer = false) const;
    // The row and weight of the packed saturation edges at p; false where
    // the getters do not interpolate between rows.
    bool packedSaturationRow(double p, RefrigerantProperties* r, int* i, double* u) const;
    double saturationValue(const NodeGrid& M, double p) const;
    double saturationRowValue(const std::vector<double>& A, double p) const;
    // h' and h'' at p below the critical pressure from the saturation lines
    // over pressure (dense samples of the source), where they cover p (both
    // from one interval search); elsewhere *hBubble and *hDew are left as
    // they are (the rows' values, linear in p between them, which missed h'
    // by up to 56 J/kg in the middle of water's first pressure cell, and a
    // mixed density next to the line there by 24 %).
    void lineEnthalpies(double p, double* hBubble, double* hDew) const;
    double tripleData_[2] = {0, 0};  // pT and TT of the base class point here
    std::vector<double> packedNodes_[2];  // left, right: rowCount x columns nodes of kLinearNodeValues
    std::vector<int> packedApexes_[2];    // left, right: per strip the apexes of stripApexes
    std::vector<double> packedEdges_;     // rowCount rows of kLinearEdgeValues
    unsigned long packedGeneration_ = 0;  // 0: no packed copies
    // With the packed copies: start rows of the row search (getPressureIndex).
    KnotBuckets rowBuckets_;
    // With the packed copies: start intervals of the saturation lines'
    // search (lineEnthalpies).
    KnotBuckets saturationBuckets_;
};

}  // namespace Vedur
