// The data of a spline table medium: the pressure-enthalpy grid, the
// saturation curves, the nine bicubic property surfaces and the optional
// glide-fix tables. The set owns everything it holds and can be moved as a
// whole, so that a file is read into a staging set and installed only when
// it was read completely.
#pragma once

#include <string>
#include <vector>

#include "numerics/Bicubic.h"
#include "numerics/PropertyPreconditioning.h"

namespace Vedur {

// A grid of bicubic cells (NR_NewMatrix4D layout) that frees itself.
class CellGrid {
public:
    CellGrid() = default;
    CellGrid(CMatrix cells, int rows, int cols) : cells_(cells), rows_(rows), cols_(cols) {}
    ~CellGrid() { reset(); }
    CellGrid(const CellGrid&) = delete;
    CellGrid& operator=(const CellGrid&) = delete;
    CellGrid(CellGrid&& other) noexcept { swap(other); }
    CellGrid& operator=(CellGrid&& other) noexcept {
        if (this != &other) {
            reset();
            swap(other);
        }
        return *this;
    }
    void reset() {
        NR_FreeMatrix4D(cells_, rows_, cols_);
        cells_ = nullptr;
        rows_ = cols_ = 0;
    }
    void swap(CellGrid& other) noexcept {
        std::swap(cells_, other.cells_);
        std::swap(rows_, other.rows_);
        std::swap(cols_, other.cols_);
    }
    CMatrix get() const { return cells_; }
    explicit operator bool() const { return cells_ != nullptr; }
    // Block of cell (i, j); the grid must exist.
    const double* cell(int i, int j) const { return cells_[i][j][0]; }

private:
    CMatrix cells_ = nullptr;
    int rows_ = 0, cols_ = 0;
};

// A rows x cols matrix of NR_NewMatrix2D that frees itself.
class NodeGrid {
public:
    NodeGrid() = default;
    ~NodeGrid() { NR_FreeMatrix2D(&values_); }
    NodeGrid(const NodeGrid&) = delete;
    NodeGrid& operator=(const NodeGrid&) = delete;
    NodeGrid(NodeGrid&& other) noexcept { std::swap(values_, other.values_); }
    NodeGrid& operator=(NodeGrid&& other) noexcept {
        if (this != &other) {
            NR_FreeMatrix2D(&values_);
            std::swap(values_, other.values_);
        }
        return *this;
    }
    // The matrix variable itself, for the allocating readers.
    double**& ref() { return values_; }
    double** get() const { return values_; }
    explicit operator bool() const { return values_ != nullptr; }

private:
    double** values_ = nullptr;
};

// The critical point a table medium reports (its critical getters and the
// critical block of its records): the table's own where its range reaches
// the source's critical pressure, the source's own where the range ends
// below it. Table files keep it after their last table.
struct CriticalPointData {
    double T = 0, p = 0, d = 0, h = 0, s = 0, cp = 0, beta = 0, kappa = 0, lambda = 0, eta = 0;
};

class SplineTableSet;

// The pressures and enthalpies a table covers (its states).
struct TableBounds {
    double pLow, pHigh, hLow, hHigh;
};

// One of the nine stored property surfaces: where it lives, how its values
// are stored, and the words under which options, files and logs name it.
struct SplineStoredProperty {
    CellGrid SplineTableSet::*surface;
    PredefinedPropertyPreconditioning kind;
    const char* rebuildKey;   // keeps the surface out of a file load
    const char* optimizeKey;  // selects the surface for the fit
    const char* logWord;      // name in the fit's log lines
    // Property function of the source medium on an external object.
    double (*source)(double p, double h, const double* xi, void* object);
};

// The nine surfaces in file order: T, v, s, 1/cp, 1/(beta + 0.1), 1/kappa,
// w, eta, 1/lambda.
constexpr int kSplineStoredPropertyCount = 9;
extern const SplineStoredProperty splineStoredProperties[kSplineStoredPropertyCount];
// Position of the entropy surface in that list (the only one stored in SPH mode).
constexpr int kSplineEntropyProperty = 2;

// The knot data a surface's cells are built from: the stored quantity and
// its derivatives d/dp, d/dh and d2/dpdh at every knot (nStepp x nSteph).
// Table files store exactly these.
struct SurfaceKnots {
    NodeGrid y, y1, y2, y12;
    explicit operator bool() const { return y && y1 && y2 && y12; }
};

// The bubble and dew temperatures at the n saturation pressure knots
// pressureKnots, from the inverse of the rising saturation pressure splines
// over temperatureKnots (values and second derivatives per side), and the
// second derivatives of their natural splines over the pressure knots:
// out[0..n) bubble T, out[n..2n) its second derivatives, out[2n..3n) dew T,
// out[3n..4n) its second derivatives. False when the curves have no inverse
// (fewer than two knots; knots or pressures that do not rise), and for a
// table with glide tables (glideTables) when the curves have no glide
// (bubble and dew pressure the same curve): its surfaces then give the
// temperatures, whose glide the glide tables hold.
bool saturationTemperaturesFromPressureCurves(int n, const double* temperatureKnots, const double* pressureKnots,
                                              const double* bubblePressure, const double* bubblePressure_2,
                                              const double* dewPressure, const double* dewPressure_2, bool glideTables,
                                              double* out);

class SplineTableSet {
public:
    SplineTableSet() = default;
    SplineTableSet(SplineTableSet&&) = default;
    SplineTableSet& operator=(SplineTableSet&&) = default;
    SplineTableSet(const SplineTableSet&) = delete;
    SplineTableSet& operator=(const SplineTableSet&) = delete;

    // Grid sizes; nStepp 0 means that there are no tables.
    int nStepp = 0, nSteph = 0, nStepSat = 0, nSteph2p = 0;
    int iPcrit = 0, iHcrit = 0;
    int sphFundamental = 0;
    bool twoPhaseRegionFix = false;
    int gapRowLimit = 0;

    double pMin = 0, hMin = 0, pMax = 0, hMax = 0;
    double hcSource = 0;
    double dh = 0;
    double hKnotFirst = 0, hKnotLast = 0, pKnotFirst = 0, pKnotLast = 0;
    double TSatLow = 0;
    double pressureCurveStep = 0, pressureCurveFirst = 0, pressureCurveLast = 0;
    double betaOffset = 0.1;
    double molarMass = 0;
    // Critical values of the evaluation: pCrit is the knot from which on the
    // saturation states are critical, the others their values there.
    double pCrit = 0, hCrit = 0, TCrit = 0, sCrit = 0, dCrit = 0, cpCrit = 0, betaCrit = 0, kappaCrit = 0,
           lambdaCrit = 0, etaCrit = 0;
    // The critical point the medium reports: the evaluation's values with
    // pCrit, or the source's point when the range ends below its critical
    // pressure.
    CriticalPointData critical;
    // The name of the medium the tables were generated from (empty when
    // unknown: a file of another writer or of an older version).
    std::string tableSource;

    std::vector<double> Knotsp, Knotsh;  // Knotsh has room for nSteph + 1
    std::vector<double> KnotspSat, KnotsTSat;
    std::vector<double> dewEnthalpy, bubbleEnthalpy, dewEnthalpy_2, bubbleEnthalpy_2;
    std::vector<double> dewEnthalpy_2DSpline, bubbleEnthalpy_2DSpline;
    std::vector<double> dewPressure, bubblePressure, dewPressure_2, bubblePressure_2;
    std::vector<double> sigmaBubble, sigmaBubble_2;
    // Bubble and dew temperature over the saturation pressure knots
    // KnotspSat, the inverses of the pressure lines over KnotsTSat, with the
    // second derivatives of their natural splines: the temperatures of the
    // saturated states (not the temperature surface at the saturation
    // enthalpies, which lies off the pressure lines between the rows).
    std::vector<double> bubbleTemperature, dewTemperature, bubbleTemperature_2, dewTemperature_2;
    // Makes them from the pressure lines.
    void buildSaturationTemperatures();
    std::vector<double> rowBubbleTemperature, rowDewTemperature;
    std::vector<double> columnBubblePressure, columnDewPressure;
    std::vector<double> knotsTwoPhase;
    std::vector<int> iBubble, iDew;
    std::vector<int> ihighp, iOuterlowp, iOuterhighp, ilowp, iOuterBubble, iOuterDew;

    CellGrid TCMatrix, vCMatrix, sCMatrix, cpinvCMatrix, betainvoffsetCMatrix, kappainvCMatrix, wCMatrix, etaCMatrix,
        lambdainvCMatrix;
    // The knot data of the nine surfaces, in the order of the stored
    // properties (absent where a surface is).
    SurfaceKnots knots[kSplineStoredPropertyCount];
    // Builds the cells of stored surface k from its knot data: the one way
    // cells come about, after a generation, a file load or a fit, so that
    // all three give the same surface for the same knot data.
    void buildSurfaceCells(int k);
    // Glide-fix tables ((iPcrit + 2) x nSteph2p) and their coefficients.
    NodeGrid twoPhaseQuality, twoPhaseTemperature, twoPhaseVolume;
    CellGrid twoPhaseQualityCMatrix, twoPhaseTemperatureCMatrix, twoPhaseVolumeCMatrix;
};

}  // namespace Vedur
