// A VLE medium whose properties come from bicubic spline tables over
// pressure and specific enthalpy: INTERPOLATION.CREATESPLINE(...) tabulates
// another medium, INTERPOLATION.LOADSPLINE(FILENAME=...) reads a spline
// interpolation data file. The tables are read-only once construction has
// ended; every per-state result lives in the caller's SplineVLEFluidCache.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/FluidSolver.h"
#include "framework/SolverMap.h"
#include "framework/SolverCapabilities.h"
#include "framework/SolverClassTable.h"
#include "interpolation/SplineOptimization.h"
#include "interpolation/PackedCells.h"
#include "interpolation/SplineTables.h"
#include "numerics/Brent.h"
#include "numerics/KnotSearch.h"

#include <memory>

namespace Vedur {

// Quantities of the last pressure of a record, kept for the states that
// follow while the usable pressure (non-finite inputs replaced) and the
// packed tables (generation) are the same: the pressure after the state
// limitation with its cell, and the pressure of the saturation lines with
// its knot interval (cells and interval as a search without hint finds them).
struct SplinePressureQuantities {
    unsigned long generation = 0;  // 0: nothing kept
    double pressure = 0, limited = 0;
    int cell = 0;
    bool beyond = false;  // the pressure lies outside the pressure knots
    // The cell of the last one-phase state of a reader of the leading fields
    // at this pressure (-1: none yet) and the pressure weight in it.
    int heldCell = -1;
    double heldWeight = 0;
    unsigned long saturationGeneration = 0;  // 0: no saturation quantities kept
    double saturationInput = 0, saturationPressure = 0;
    int interval = 0;
};

// Whether cell k of ascending knots[0..n-1] holds x as a bisection over the
// knots would find it: from its lower knot up to below its upper knot, the
// last cell (n - 2) up to its upper knot too.
inline bool holdsKnotCell(const double* knots, int n, int k, double x) {
    return k >= 0 && k < n - 1 && knots[k] <= x && (x < knots[k + 1] || (k == n - 2 && x == knots[k + 1]));
}

// A point of a cell: cell (i, j) and the (limited) pressure and enthalpy.
struct SplineCellPoint {
    int i, j;
    double p, h;
};

// Property record of a spline medium: the cells of the last evaluations as
// search hints, the pressure quantities of the last pressure, and the
// partial derivatives the evaluations leave for the derivative functions
// (-1e300 where not computed).
class SplineVLEFluidCache : public RefrigerantProperties {
public:
    SplineVLEFluidCache(int uniqueID, FluidSolver* solver, int nc) : RefrigerantProperties(uniqueID, solver, nc) {}

    SplinePressureQuantities kept;
    // A state beyond the table whose values were not physical was reported.
    bool nonPhysicalReported = false;

    int iSat = 0;
    int ip = 0, ih = 0;
    int ipDew = 0, ihDew = 0;
    int ipBubble = 0, ihBubble = 0;
    // The bubble and dew cells of a saturation step whose saturated states
    // are deferred.
    SplineCellPoint deferredCells[2] = {};
    // T, d and s of both deferred saturated states are in the record
    // (computeSaturatedLeadingValues) while those states stay deferred.
    bool deferredLeadingKnown = false;
    // The cell of a one-phase state whose fields beyond T, d, s and q are
    // not computed yet (stateFieldsDeferred).
    SplineCellPoint deferredCell = {};

    double dsdp_bubble = kUnset, dsdh_bubble = kUnset, dsdp_dew = kUnset, dsdh_dew = kUnset;
    double dTdp_bubble = kUnset, dTdh_bubble = kUnset, dTdp_dew = kUnset, dTdh_dew = kUnset;

    // Single-phase state; d2rhodpdh and d2rhodhdp both hold the mixed derivative.
    double dsdp = kUnset, dsdh = kUnset, dTdp = kUnset, dTdh = kUnset, dcpdp = kUnset, dcpdh = kUnset;
    double dbetadp = kUnset, dbetadh = kUnset, dkappadp = kUnset, dkappadh = kUnset;
    double d2rhodpdh = kUnset, d2rhodh2 = kUnset, d2rhodp2 = kUnset, d2rhodhdp = kUnset;
    double dwdp = kUnset, dwdh = kUnset, detadp = kUnset, detadh = kUnset, dlambdadp = kUnset, dlambdadh = kUnset;

    // Bubble state (note the order of the density derivatives: mixed first).
    double dcpdp_bubble = kUnset, dcpdh_bubble = kUnset, dbetadp_bubble = kUnset, dbetadh_bubble = kUnset;
    double dkappadp_bubble = kUnset, dkappadh_bubble = kUnset;
    double d2rhodhdp_bubble = kUnset, d2rhodh2_bubble = kUnset, d2rhodp2_bubble = kUnset, d2rhodpdh_bubble = kUnset;
    double dwdp_bubble = kUnset, dwdh_bubble = kUnset, detadp_bubble = kUnset, detadh_bubble = kUnset;
    double dlambdadp_bubble = kUnset, dlambdadh_bubble = kUnset;

    // Dew state, same order.
    double dcpdp_dew = kUnset, dcpdh_dew = kUnset, dbetadp_dew = kUnset, dbetadh_dew = kUnset;
    double dkappadp_dew = kUnset, dkappadh_dew = kUnset;
    double d2rhodhdp_dew = kUnset, d2rhodh2_dew = kUnset, d2rhodp2_dew = kUnset, d2rhodpdh_dew = kUnset;
    double dwdp_dew = kUnset, dwdh_dew = kUnset, detadp_dew = kUnset, detadh_dew = kUnset;
    double dlambdadp_dew = kUnset, dlambdadh_dew = kUnset;
};

// The outputs of one evaluation of all surfaces at (p, h) (see Values).
struct SplinePointValues {
    double T, s, d, cp, beta, kappa, w, eta, lambda, drhodp, drhodh;
    double dsdp, dsdh, dTdp, dTdh, dcpdp, dcpdh, dbetadp, dbetadh, dkappadp, dkappadh;
    double d2rhodpdh, d2rhodh2, d2rhodp2, d2rhodhdp, dwdp, dwdh, detadp, detadh, dlambdadp, dlambdadh;
};

// Data block of the saturation-enthalpy residuals: composition and target.
struct EnthalpyResidualData {
    int nc;
    const double* xi;
    double target;
};

// Runs f with lock_solvermap released when this thread holds it.
template <class F>
void outsideRegistryLock(F f) {
    if (lock_solvermap.heldByCurrentThread()) {
        UnlockGuard<LibraryMutex> unlocked(lock_solvermap);
        f();
    } else {
        f();
    }
}

// Reports the text of format and args as a fatal error of function through
// record's message functions, with lock_solvermap released; the text.
std::string fatalErrorOutsideRegistryLock(const RefrigerantProperties* record, const char* function, const char* format,
                                   va_list args);

class SplineTableBuilder;
struct TableFileTail;
struct SplineTwoPhaseSplit;
struct SplineTwoPhaseMixing;

class SplineInterpolationSolver : public FluidSolver, public SplineTableSet, public SplineDerivativeSource {
public:
    using Residual = double (SplineInterpolationSolver::*)(void* data, double p);

    SplineInterpolationSolver(std::string mediumWord, std::string libraryWord, std::string optionText, int nc,
                              const CallbackFunctions* callbacks);
    ~SplineInterpolationSolver() override;

    // Registry test: one component of library "INTERPOLATION" whose medium
    // word contains CREATESPLINE, or LOADSPLINE with an existing FILENAME.
    static bool ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                            std::vector<std::string>& options, int& n, int& ncOut,
                                            std::vector<double>& xi, int& fixedComposition,
                                            const CallbackFunctions* callbacks);
    static FluidSolver* construct(const SolverConstruction& request);

    // Tables were built or loaded (a loaded SPH table holds the entropy surface alone).
    bool hasTables() const { return nStepp > 0 && static_cast<bool>(sphFundamental ? sCMatrix : TCMatrix); }
    // The pressures and enthalpies of the grid (its first and last knots):
    // the table's states; none beyond them.
    // (The requested range, of which the end knots are powers to rounding.)
    TableBounds tableBounds() const {
        return {pressureLow(), pressureHigh(), std::min(hMin, Knotsh.front()),
                std::max(hMax, Knotsh[static_cast<size_t>(nSteph) - 1])};
    }
    // The same, kept with the packed surfaces (the path of every state).
    TableBounds currentBounds() const { return packedGeneration_ ? packedBounds_ : tableBounds(); }
    // The pressures of the grid's first and last knot (0 and infinity
    // without tables).
    double pressureLow() const { return nStepp >= 3 ? std::min(pMin, Knotsp.front()) : 0; }
    double pressureHigh() const { return nStepp >= 3 ? std::max(pMax, Knotsp.back()) : HUGE_VAL; }
    // A state beyond the grid refused (see refusedStateBeyondTable); false
    // for a state inside it and for a solver without tables.
    bool refusedBeyondTable(RefrigerantProperties* r, double p, double h, const char* function) const;
    // The check of a generated (and fitted) table: true, after the refusal,
    // when a cell does not represent the source (the solver then holds no
    // tables).
    bool refusesGeneratedGrid();

    // The same for a state given by p and another input (given, named
    // input) whose enthalpy h the table found, NaN when no state of its row
    // at p has it; the record's h -1 too.
    bool refusedInversion(RefrigerantProperties* r, double p, double h, char input, double given,
                          const char* function) const;

    // ------------------------------------------------------------ records
    VLEFluidInfoStruct getVLEFluidInfoStruct() override;
    RefrigerantProperties* ConstructProperties(int uniqueID, int nc) override;
    void DestroyProperties(RefrigerantProperties* props) override;
    void prepareProperties(RefrigerantProperties* props) override;

    double dc_xi(const double* xi, RefrigerantProperties* props) override;
    double hc_xi(const double* xi, RefrigerantProperties* props) override;
    double pc_xi(const double* xi, RefrigerantProperties* props) override;
    double sc_xi(const double* xi, RefrigerantProperties* props) override;
    double Tc_xi(const double* xi, RefrigerantProperties* props) override;
    double cpc_xi(const double* xi, RefrigerantProperties* props) override;
    double betac_xi(const double* xi, RefrigerantProperties* props) override;
    double kappac_xi(const double* xi, RefrigerantProperties* props) override;
    double lambdac_xi(const double* xi, RefrigerantProperties* props) override;
    double etac_xi(const double* xi, RefrigerantProperties* props) override;
    double sigmac_xi(const double* xi, RefrigerantProperties* props) override;

    // ------------------------------------------------------------ single phase
    // For a reader of T, d, s or q alone (stateFieldsMayDefer) on the fast
    // path those, and the other fields when read (computeDeferredStateFields).
    void compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* props) override;
    void computeDeferredStateFields(RefrigerantProperties* props) override;
    void compute1PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_pdxi(double p, double d, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* props) override;
    // (T, h) and (T, s): the pressure among the table's own (see
    // tableStateAtTemperature).
    void compute1PProperties_Thxi(double T, double h, const double* xi, RefrigerantProperties* props) override;
    void compute1PProperties_Tsxi(double T, double s, const double* xi, RefrigerantProperties* props) override;
    // The saturation step of a (T, h) or (T, s) state decides its phase
    // only: a temperature beyond the table's saturation lines leaves them -1
    // (the state is then one of the one-phase states, refused with a message
    // where the table has none), its probe reports to a log line.
    // A saturation state at a density the table refused keeps -1 in both
    // saturated densities too (the step writes the density given into the
    // saturated state it found).
    void setSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* props) override;
    void setVLE_Thxi(double T, double h, const double* xi, RefrigerantProperties* props) override;
    void setVLE_Tsxi(double T, double s, const double* xi, RefrigerantProperties* props) override;
    void computeTransportProperties(RefrigerantProperties* props) override;
    void computeSurfaceTension(RefrigerantProperties* props) override;

    // ------------------------------------------------------------ saturation
    void computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    // On the packed path below the critical pressure h' and h'' alone; the
    // saturated states follow in computeDeferredSaturatedStates.
    void computeSaturationEnthalpies_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    void computeDeferredSaturatedStates(RefrigerantProperties* props) override;
    void computeSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* props) override;
    void computeSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* props) override;
    // Saturation enthalpies from their splines (slope and curvature into the record).
    double h_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double h_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    // One property of the bubble or dew state at p, from its surface at the
    // saturation enthalpy; the critical value at and above the critical pressure.
    double T_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double T_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double d_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double d_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double s_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double s_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double cp_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double cp_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double beta_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double beta_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double kappa_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double kappa_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double w_bubble_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double w_dew_pxi(double p, const double* xi, RefrigerantProperties* props) override;
    double eta_bubble_pxi(double p, const double* xi, RefrigerantProperties* props);
    double eta_dew_pxi(double p, const double* xi, RefrigerantProperties* props);
    double lambda_bubble_pxi(double p, const double* xi, RefrigerantProperties* props);
    double lambda_dew_pxi(double p, const double* xi, RefrigerantProperties* props);
    // Surface tension at T (-1 without its spline).
    double sigma_T(double T, RefrigerantProperties* props) const;

    // Residuals of the saturation-pressure searches (data: target enthalpy):
    // of the source medium and of the solver's own splines.
    double residualBubbleSpecificEnthalpy(void* data, double p);
    double residualDewSpecificEnthalpy(void* data, double p);
    double residualSplineBubbleSpecificEnthalpy(void* data, double p);
    double residualSplineDewSpecificEnthalpy(void* data, double p);
    // Makes the four root finders (table generation does).
    void createRootFinders();
    // Pressure between p1 and p2 at which the dew (bubble) enthalpy spline
    // takes h: the root finder's status, *p the root when one was found; -1
    // without root finders.
    int pressure_hDew(double h, double p1, double p2, double* p);
    int pressure_hBubble(double h, double p1, double p2, double* p);

    // ------------------------------------------------------------ two phase
    // The saturated states of the record's saturation pressure completed
    // whole (a two-phase (p, h) state for a reader of T, d, s or q alone then
    // takes those from them by the framework's leading mix, the rest of the
    // mixing when read); false with the glide-fix tables, whose temperature
    // and volume follow their own qualities.
    bool computeSaturatedLeadingValues(RefrigerantProperties* props) override;
    void compute2PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* props) override;
    void compute2PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* props) override;
    void compute2PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* props) override;
    void compute2PProperties_pdxi(double p, double d, const double* xi, RefrigerantProperties* props) override;
    void compute2PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* props) override;

    // ------------------------------------------------------------ derivatives
    StateDerivativeSet stateDerivatives(const RefrigerantProperties* record) const override;
    bool derivativesAvailable() const override { return !sphFundamental; }

#define VEDUR_SPLINE_NO_VLE_EXTRAS(SUF) \
    void computeVLEAdditionalProperties_##SUF(double, double, const double*, RefrigerantProperties*) override {}
    VEDUR_STATE_SUFFIXES(VEDUR_SPLINE_NO_VLE_EXTRAS)
#undef VEDUR_SPLINE_NO_VLE_EXTRAS

    // Stored (preconditioned) value of the surface of a property kind at
    // (p, h); -1e20 when that surface does not exist. n is not read.
    double Value(double p, double h, int n, PredefinedPropertyPreconditioning kind) const;
    // All surfaces at (p, h) as compute1PProperties_phxi evaluates them,
    // without a record; ip and ih are the search hints and receive the cell.
    // The derivative outputs are written only with withDerivatives.
    void Values(double p, double h, SplinePointValues* out, int* ip, int* ih, bool withDerivatives) const;

    // Packed copy of the nine surfaces for the (p, h) states and saturation
    // steps without derivatives: per cell their 9 x 16 coefficients
    // interleaved (PackedCells.h), so one lookup and one pass serve all of
    // them, with the cell and saturation-knot searches from buckets and the
    // pressure quantities kept by the record. Made once after the tables
    // were generated or loaded. Without it (dropped, memory ran out, SPH
    // tables) the surfaces themselves are evaluated, cells found by
    // bisection: the reference of the fast path, with the same numbers.
    void packSurfaces();
    void dropPackedSurfaces();
    bool hasPackedSurfaces() const { return !packedCells_.empty(); }

    // ------------------------------------------------------------ grid
    static double pressureCurve(double p);
    static double inversePressureCurve(double x);
    static double enthalpyCurve(double h) { return h; }
    static double inverseEnthalpyCurve(double h) { return h; }
    // Smooth map of x beyond the knot c towards d (slope 1 at c, never
    // reaching d).
    static double limitState(double x, double c, double d);
    // The state limitation of an axis of n knots k: x inside the axis as it
    // is, beyond an end knot drawn smoothly towards half a cell beyond it
    // (pressures: at most half the first knot below it), bounded for any x.
    static double limitToAxis(double x, double first, double below, double last, double above) {
        if (x < first) return limitState(x, first, below);
        if (x > last) return limitState(x, last, above);
        return x;
    }
    static double limitToPressureAxis(double p, const double* k, int n) {
        return limitToAxis(p, k[0], std::max(k[0] - 0.5 * (k[1] - k[0]), 0.5 * k[0]), k[n - 1],
                           k[n - 1] + 0.5 * (k[n - 1] - k[n - 2]));
    }
    static double limitToEnthalpyAxis(double h, const double* k, int n) {
        return limitToAxis(h, k[0], k[0] - 0.5 * (k[1] - k[0]), k[n - 1], k[n - 1] + 0.5 * (k[n - 1] - k[n - 2]));
    }
    // The saturation lines' inputs: a pressure below the first pressure knot
    // k[0] as the surfaces' (above it as it is: the lines end at the
    // critical pressure), a temperature below the first saturation knot t[0]
    // drawn towards half the first knot interval below it.
    static double limitToSaturationPressure(double p, const double* k, int n) {
        return p < k[0] ? limitToPressureAxis(p, k, n) : p;
    }
    static double limitToSaturationTemperature(double T, const double* t) {
        return T < t[0] ? limitState(T, t[0], t[0] - 0.5 * (t[1] - t[0])) : T;
    }
    // These static limits are the whole state limitation: the compiled-in
    // spline media (src/realtime/SplineMedium.cpp) call them on the arrays
    // of their record, so that an exported table answers as its file does.
    void setupPressureCurve();
    void setupEnthalpyCurve();
    double getPressurefromIndex(int i, double* p) const;
    double getEnthalpyfromIndex(int j, double* h) const;
    // State limitation of *p (in place) and its cell; *i is the hint.
    void getPressureIndex(double* p, int* i) const;
    void getEnthalpyIndex(double* h, int* j) const;
    // The cell of an enthalpy h after the state limitation; j is the hint.
    int enthalpyCell(double h, int j) const;
    // finiteValue and getEnthalpyIndex of *h in one: an enthalpy between
    // the inner knots, which both leave as it is, goes to its cell at once.
    void usableEnthalpyIndex(double* h, int* j) const;
    void getSatPressureIndex(double* p, int* k) const;
    void getSatTemperatureIndex(double* T, int* k) const;
    double adaptPressureCurveGrid(double pc);
    void adaptEnthalpyCurveGrid(double hc);

    // ------------------------------------------------------------ generation
    // Builds every table from the source medium sourceName; false (and an
    // empty grid) on every failure. optionText is not read.
    bool tabulateData(const std::string& sourceName, const std::string& optionText,
                      RefrigerantProperties* messageRecord);

    // ------------------------------------------------------------ data file
    void saveData(const std::string& fileName);
    // Writes version 5 for older readers (option SAVEFORMAT=V4).
    void saveData_v4(const std::string& fileName);
    // Reads a data file. Right after a successful regeneration (LOADSPLINE
    // with REBUILD_ or OPTIMIZE_ options) the surfaces named by REBUILD_
    // keys stay the generated ones, provided their grid is the file's.
    void loadData(std::string fileName);

    // ------------------------------------------------------------ C export
    // Writes the tables as the C header "VedurSpline_<table>_<P>x<H>_SIDM.h"
    // into directory. The table name must be letters, digits and
    // underscores (one pair of enclosing quotes is removed); a bad name,
    // SPH tables, rows with the liquid side beyond the vapour side and values
    // that are not finite are refused with a report and nothing written.
    // date: the banner's date (null: today, local time).
    void export_code_C(const std::string& directory, const std::string& tableName, int kind,
                       const std::tm* date = nullptr);

    // ------------------------------------------------------------ fit
    // Least-squares refinement of the surfaces that OPTIMIZE_ options select
    // against the source medium (MEDIUMNAME), one surface after the other.
    void OptimizeSplines();
    // One fit of a surface: knot values y, derivative grids y_x1 (d/dp), y_x2
    // (d/dh), y_x1x2, its coefficient table, the source's property function
    // and the surface's transform. The grids and the table hold the fitted
    // surface on return.
    void OptimizeSplineSurface(double** y, double** y_x1, double** y_x2, double** y_x1x2, CMatrix* cMatrix,
                               SplineSourceFunction fn, PredefinedPropertyPreconditioning preconditioning);
    // Model values and their parameter derivatives for the minimiser.
    int myResidualFunction(double* x1, double* x2, int nData, double* a, int* tag, int* pointTypes, double** model,
                           double*** dModel, int nParam, int level);
    // Places a check point of the running fit (storeOnly: p and h stored as
    // they are, nothing evaluated); the number of check points.
    int Optimization_addCheckPoint(int storeOnly, double p, double h, double weight, int pointType);
    // Coefficients of the running fit's table from its knot values and end
    // derivatives (rewrites the derivative grids).
    void computeFitCoefficients();
    // Model value of check point k of the running fit (not divided by its norm).
    double fitModelValue(int k) const;
    // The five tables of OUTPUTDEBUGTABLES, in the current directory.
    void writeFitDebugTables() const;
    // One level of the iteration; the table ends with the last accepted parameters.
    void runFitLevel(int level, std::vector<double>& a, std::vector<int>& fitTags, double** covar, double** alpha,
                     const std::function<void(bool)>& recomputeSigmas);
    // Working state of the last fit (its check points stay until the next fit).
    std::shared_ptr<SplineFitState> fitState;
    int fitCheckpointCapacity = 40000, fitParameterCapacity = 9999;

    // ------------------------------------------------------------ options
    std::string sourceMediumName;  // option MEDIUMNAME
    std::string loadFileName, saveFileName;
    bool stateLimitation = true;
    std::map<std::string, double> numericOptions;
    std::map<std::string, std::string> textOptions;

    // External object of the source medium (table generation and fit only).
    void* sourceObject = nullptr;
    // Composition handed to every call on the source object.
    double sourceXi[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::unique_ptr<CBrent<SplineInterpolationSolver>> brentDew, brentSplineDew, brentBubble, brentSplineBubble;

private:
    friend class SplineTableBuilder;
    double saturationEnthalpy(bool dew, double p, SplineVLEFluidCache* r) const;
    double criticalKnotValue(const CellGrid& surface) const;
    double saturatedProperty(bool dew, int property, double p, const double* xi, RefrigerantProperties* props);
    void saturatedState(bool dew, double p, double h, SplineVLEFluidCache* r) const;
    void criticalSaturationState(double p, double T, RefrigerantProperties* r) const;
    double splineEnthalpyResidual(bool dew, void* data, double p) const;
    void mixTwoPhaseState(const SplineTwoPhaseMixing& m, const SplineTwoPhaseSplit& s, RefrigerantProperties* r,
                          bool ownSpeedOfSound);
    void twoPhaseDerivatives(double p, double q, double dqhdp, double Dq, double Hq, double Qv,
                             const SplineTwoPhaseSplit& s, SplineVLEFluidCache* r) const;
    bool glideFixActive() const;
    void glideRow(double p, double* pl, int* i) const;
    int glideColumn(double qh) const;
    double invertGlideTable(const CellGrid& table, double pl, int i, double target, int* j,
                            RefrigerantProperties* r) const;
    double glideValue(const CellGrid& table, int i, int j, double pl, double qh) const;

    // The pressure after the state limitation (of the cell searches), and
    // after the low-side limitation (of the saturation lines).
    double limitedPressure(double p) const;
    double saturationLinePressure(double p) const;
    // Replaces non-finite inputs: the pressure by 2 pMax (+inf, NaN) or
    // 0.5 pMin (-inf), another input by +-1e200.
    double finitePressure(double p) const {
        if (std::isnan(p) || p == HUGE_VAL) return 2 * pMax;
        if (p == -HUGE_VAL) return 0.5 * pMin;
        return p;
    }
    static double finiteValue(double x) {
        if (std::isnan(x) || x == HUGE_VAL) return 1e200;
        if (x == -HUGE_VAL) return -1e200;
        return x;
    }
    // Evaluates every surface in cell (i, j) at (p, h) (already limited).
    void evaluateCell(int i, int j, double p, double h, SplinePointValues* out, bool withDerivatives,
                      double* vpp, double* vhh, double* vph) const;
    // SPH state from the entropy surface; false without that surface.
    void evaluateSPH(int i, int j, double p, double h, SplinePointValues* out) const;
    // Enthalpy at which the surface of the given kind takes the target value
    // on the pressure row of p; the record gets the hints.
    // Tables of the fundamental form s(p, h): the enthalpy at which the
    // temperature (input 'T') or the density ('d') that the entropy
    // surface's derivatives give reaches target along the isobar p, on the
    // given side of the dome (as invertAlongEnthalpy).
    double invertFundamentalAlongEnthalpy(double p, double target, char input, int side, SplineVLEFluidCache* r,
                                          const char* functionName, double givenP, double givenY) const;
    double invertAlongEnthalpy(const CellGrid& surface, double p, double target, int side,
                               SplineVLEFluidCache* record, const char* functionName, char input, double givenP,
                               double givenY);
    void reportConstructionError(const CallbackFunctions* callbacks, const char* format, ...) const
        __attribute__((format(printf, 3, 4)));
    // The critical values of the evaluation (all but pCrit) and the reported
    // critical point from c.
    void useCriticalPoint(const CriticalPointData& c);
    // tail: the block after the last table, when the file held one.
    void deriveAfterLoad(int fileVersion, const TableFileTail& tail);
    void saveDataVersion(const std::string& fileName, int version);
    void completeTemperatureKnots(bool allKnots);
    // True when other has this set's pressure and enthalpy knots.
    bool sameGridAs(const SplineTableSet& other) const;
    // Knots and bicubic coefficients of the three glide-fix tables.
    void buildGlideCoefficients();
    void copyCriticalDataToDefaultRecord();

    double tripleData_[2] = {0, 0};   // pT and TT of the base class point here
    bool generatedForRebuild_ = false;  // the current surfaces come from a regeneration
    // The fast path of (p, h) states and saturation steps: packed cells,
    // cells and intervals found from buckets, the record's kept pressure
    // quantities. Not for SPH tables or with derivatives.
    bool fastPath(const RefrigerantProperties* r) const {
        return packedGeneration_ != 0 && !r->derivativesRequested;
    }
    // Limited pressure of the usable pressure p and its cell: the hint *i
    // when it holds that pressure (ends included), else the kept cell.
    double pressureCell(double p, int* i, SplinePressureQuantities& kept) const;
    // The cell of the kept limited pressure pl for hint i, as bisectKnots
    // takes a hint: i when it holds pl as the search would, else the kept
    // cell.
    int hintedPressureCell(double pl, int i, const SplinePressureQuantities& kept) const {
        return holdsKnotCell(Knotsp.data(), nStepp, i, pl) ? i : kept.cell;
    }
    // Saturation-line pressure of p and its interval (hint *k as above).
    double saturationInterval(double p, int* k, SplinePressureQuantities& kept) const;
    // evaluateCell without derivatives on the packed cells (the surfaces
    // where a cell is incomplete); two points in one pass.
    void evaluatePacked(int i, int j, double p, double h, SplinePointValues* out) const;
    void evaluatePacked(const SplineCellPoint* points, SplinePointValues* out, int count) const;
    // T, d and s of evaluatePacked into the record; false (nothing written)
    // for a cell some surface lacks.
    bool evaluatePackedLeading(int i, int j, double p, double h, RefrigerantProperties* r) const;
    // The one-phase step of a reader of T, d, s or q alone at the pressure
    // the record kept, for an enthalpy between the inner knots (which the
    // replacement of non-finite inputs and the state limitation leave as it
    // is): T, d, s and q, the hints and the deferred cell as the whole step
    // sets them; false (nothing written) where the whole step must run.
    bool heldPressureLeading(double p, double h, SplineVLEFluidCache* r) const;
    // compute1PProperties_phxi but for that step.
    void onePhaseStep(double p, double h, SplineVLEFluidCache* r);
    void onePhaseValues(double p, double h, SplineVLEFluidCache* r);
    // T, d and s of evaluatePacked at x; false (nothing written) for a cell
    // some surface lacks.
    bool packedLeadingValues(const SplineCellPoint& x, double* T, double* d, double* s) const;
    // T, d and s of the saturated states of the cells at[0] (bubble) and
    // at[1] (dew) into the record's saturation fields, as evaluatePacked
    // gives them; false (nothing written) for a cell some surface lacks.
    bool saturatedLeadingValues(const SplineCellPoint* at, RefrigerantProperties* r) const;
    // computeSaturatedLeadingValues of a record whose deferred saturated
    // states have none of their values yet.
    bool deferredLeadingValues(SplineVLEFluidCache* r);
    // The fields of a one-phase state but T, d, s and q from its values.
    void storeOtherFields(const SplinePointValues& v, RefrigerantProperties* r) const;
    // The temperatures of the saturated states at p from the curves over
    // pressure (interval hint *k), into the record (nothing without them).
    void saturationTemperaturesAt(double p, int* k, double* TB, double* TD) const;
    void saturationTemperatures(double p, SplineVLEFluidCache* r) const;
    // Both saturation enthalpies at p with slopes and curvatures (fast path).
    void saturationEnthalpies(double p, SplineVLEFluidCache* r) const;
    // Both saturated states at p (the record holds h' and h'') into the
    // record's fields (fast path).
    void saturatedStatesPacked(double p, SplineVLEFluidCache* r) const;
    // The cells of both saturated states at p (the record holds h' and h''),
    // their hints updated.
    void saturatedCells(double p, SplineVLEFluidCache* r, SplineCellPoint* at) const;
    // Both saturated states from their cells, in one pass.
    void saturatedStatesAt(const SplineCellPoint* at, SplineVLEFluidCache* r) const;
    // The saturation step at p; with defer the packed path leaves the
    // saturated states for later.
    void saturationAtPressure(double p, RefrigerantProperties* props, bool defer);

    // (nStepp - 1) x (nSteph - 1) blocks (PackedCells.h), marked where all
    // nine surfaces have the cell.
    std::vector<double> packedCells_;
    const double* packedCell(int i, int j) const {
        return packedCells_.data() +
               (static_cast<size_t>(i) * static_cast<size_t>(nSteph - 1) + static_cast<size_t>(j)) * kPackedCell;
    }
    unsigned long packedGeneration_ = 0;  // 0: no packed cells
    TableBounds packedBounds_{0, HUGE_VAL, -HUGE_VAL, HUGE_VAL};  // tableBounds() when packed
    KnotBuckets pressureBuckets_, saturationBuckets_;
};

// (Inline: it runs for every state and both saturated states.)
inline void SplineInterpolationSolver::getEnthalpyIndex(double* h, int* j) const {
    const double* k = Knotsh.data();
    if (stateLimitation) *h = limitToEnthalpyAxis(*h, k, nSteph);
    *j = enthalpyCell(*h, *j);
}

inline void SplineInterpolationSolver::usableEnthalpyIndex(double* h, int* j) const {
    const double* k = Knotsh.data();
    if (*h >= k[0] && *h <= k[nSteph - 1]) {
        *j = enthalpyCell(*h, *j);
        return;
    }
    *h = finiteValue(*h);
    getEnthalpyIndex(h, j);
}

inline int SplineInterpolationSolver::enthalpyCell(double h, int j) const {
    const double* k = Knotsh.data();
    if (j >= 0 && j < nSteph - 2 && k[j] <= h && h < k[j + 1]) return j;
    // The floor of the cell number, clamped while it is a double, so that no
    // value (huge, infinite or NaN) reaches the conversion to int; between 1
    // and nSteph - 2 the conversion is the floor. Then the cell whose knots
    // hold h from below (an enthalpy on a knot lies in the cell above it,
    // whatever the rounding of the quotient), so that a hint gives the same
    // cell as the search.
    const double x = (h - hKnotFirst) / dh;
    int cell = !(x >= 1) ? 0 : x >= nSteph - 2 ? nSteph - 2 : static_cast<int>(x);
    if (cell > 0 && h < k[cell])
        --cell;
    else if (cell < nSteph - 2 && h >= k[cell + 1])
        ++cell;
    return cell;
}

}  // namespace Vedur
