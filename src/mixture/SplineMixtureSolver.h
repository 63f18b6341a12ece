// Base class of the binary-mixture solvers whose vapour-liquid equilibrium is
// read from tables: the saturation curves T(p) of the two pure components,
// a grid of pressures with one row of equilibrium points per pressure
// (liquid and vapour composition, normalised temperature, phase densities,
// enthalpies and entropies), the table file that stores them, and the
// bubble, dew and flash operations that interpolate in them.
//
// Compositions are mass fractions of component 0; a composition vector has
// two entries, the second 1 minus the first. The normalised temperature of a
// point at pressure p is tau = (T - TSatMin_p(p)) / (TSatMax_p(p) - TSatMin_p(p)).
//
// A derived class that wants tables calls InitializeSplines in its
// constructor; to generate them it overrides bubblePoint_pxi and Tsat_pn (and
// optionally xiBubbleMinMax_p) and fills componentPressures. Without tables
// the bounds are -1 and the interpolating operations answer -1 with a message.
//
// Calls on one solver are serialised (its call hooks take a
// per-solver lock), since the interpolation keeps scratch buffers in the
// solver.
#pragma once

#include <string>
#include <vector>

#include "framework/FluidSolver.h"
#include "framework/SolverCapabilities.h"
#include "mixture/GridSplineWeights.h"
#include "mixture/SolverCallLock.h"
#include "numerics/Brent.h"

namespace Vedur {

// Bounds of the table files this class reads; files outside are refused
// before anything is allocated.
constexpr int kMixtureTableMaxCount = 4096;

// What the table file holds. The ten row tables are nP x nXi, row after row;
// only the first rowCount[i] entries of row i carry points, the rest is 0.
struct MixtureTableData {
    int nXi = 0;
    int nP = 0;
    int nSat = 0;
    std::vector<int> rowCount;
    std::vector<double> pGrid;
    std::vector<double> satMaxP, satMaxT;
    std::vector<double> satMinP, satMinT;
    int satMinComponent = 1;
    int satMaxComponent = 0;
    std::vector<double> xiL, xiV, dL, dV, hL, hV, sL, sV, tauL, tauV;

    // The row tables in the order of the file.
    static constexpr int kTableCount = 10;
    enum Table { XI_L, XI_V, D_L, D_V, H_L, H_V, S_L, S_V, TAU_L, TAU_V };
    std::vector<double>& table(int k);
    const std::vector<double>& table(int k) const;
    // The axis a row table is splined over.
    static int axisOf(int k);

    bool empty() const { return pGrid.empty(); }
};

// How InitializeSplines obtains its tables.
enum class MixtureTableSource {
    optionWord,  // generate when the option text of component 0 is exactly "TABULATE", else load
    generate,    // generate and write the file (table builders), then load it back
    load,        // only load
};

class SplineMixtureSolver : public FluidSolver, public MixtureBounds, public MixtureTableData, private SolverCallHooks {
public:
    SplineMixtureSolver(std::string fullMediumName, const char** libraryNames, const char** mediumNames,
                        const char** optionTexts, const double* xi, int ncCaller, int nc, int fixedComposition);
    ~SplineMixtureSolver() override;

    void enterCall() override { callLock_.enter(); }
    void leaveCall() override { callLock_.leave(); }

    // ---------------------------------------------------------------- operations a derived class may supply
    // Outer bounds of the tables; all six -1 without tables.
    void getOuterBounds(double* pMin, double* pMax, double* TMin, double* TMax, double* xiMin,
                        double* xiMax) override;
    // Bubble point of the liquid xi (nc entries) at p: incipient vapour
    // composition, the densities, enthalpies and entropies of both phases
    // and the temperature. The base version supplies nothing.
    virtual void bubblePoint_pxi(double p, const double* xi, double* xiVapour, double* dLiquid, double* hLiquid,
                                 double* sLiquid, double* dVapour, double* hVapour, double* sVapour, double* T,
                                 RefrigerantProperties* record);
    // Range of liquid compositions tabulated at p (0 and 1 in the base).
    virtual void xiBubbleMinMax_p(double p, double* xiMin, double* xiMax, RefrigerantProperties* record);
    // Saturation temperature of pure component n at p. The base version
    // supplies nothing.
    virtual void Tsat_pn(double p, int n, double* T);

    // ---------------------------------------------------------------- pure-component curves and bounds
    // Temperature of the upper (lower) pure-component curve at p; above the
    // component's critical pressure the curve continues linearly in ln p.
    // -1 without tables or for a pressure that is not a positive number.
    double TSatMax_p(double p) override;
    double TSatMin_p(double p) override;
    bool tablePressureRange(double* first, double* last) const override;
    bool hasTables() const { return !empty(); }

    // ---------------------------------------------------------------- tables
    // Generates the tables and writes them to data path + "/" + fileName, or
    // loads them from there (see MixtureTableSource), then builds the splines.
    // pMin, pMax, nP, nSat and nXi are used only when generating; record
    // carries the compositions handed to bubblePoint_pxi (the default record
    // when null). endSlopes clamps the pure-component curves at both ends
    // with slopes from three-knot fits of ln p = A - K / (T + B).
    void InitializeSplines(std::string fileName, double pMin, double pMax, int nP, int nSat, int nXi,
                           RefrigerantProperties* record, bool endSlopes,
                           MixtureTableSource source = MixtureTableSource::optionWord);
    // Reads and checks a table file without keeping it (registry tests):
    // true when it can be loaded; otherwise an error naming the file.
    static bool checkTableFile(const std::string& fileName, const CallbackFunctions* callbacks);
    // Reads and checks a table file at a full path into data; false and a
    // message through the callbacks (or the record) when it cannot be used.
    static bool readTableFile(const std::string& path, MixtureTableData& data, const CallbackFunctions* callbacks,
                              const RefrigerantProperties* record);
    // Writes the tables to a full path (through a temporary file renamed at
    // the end); false when any write fails.
    static bool writeTableFile(const std::string& path, const MixtureTableData& data);
    // The checks every table file and every generated set must pass; an
    // empty text when it passes, else what is wrong.
    static std::string tableProblem(const MixtureTableData& data);

    // ---------------------------------------------------------------- two-phase operations from the tables
    double VellingscherTBubble_pxi(double p, const double* xi, double* dLiquid, double* dVapour, double* xiVapour,
                                   RefrigerantProperties* record);
    double VellingscherTDew_pxi(double p, const double* xi, double* dLiquid, double* dVapour, double* xiLiquid,
                                RefrigerantProperties* record);
    // Bubble (dew) pressure at T within the pressure grid; -1 and outputs -1
    // when none is found there.
    double VellingscherpBubble_Txi(double T, const double* xi, double* dLiquid, double* dVapour, double* xiVapour,
                                   RefrigerantProperties* record);
    double VellingscherpDew_Txi(double T, const double* xi, double* dLiquid, double* dVapour, double* xiLiquid,
                                RefrigerantProperties* record);
    // Isothermal flash at (p, T, xi), with the density derivatives and the
    // temperature derivatives (dT/dh)_p and (dT/dp)_h of the two-phase state.
    // The last five outputs are not written.
    void VellingscherFlash(double p, double T, const double* xi, double* q, double* xiLiquid, double* xiVapour,
                           double* dLiquid, double* dVapour, double* hLiquid, double* hVapour, double* sLiquid,
                           double* sVapour, double* drhodp_hxi, double* drhodh_pxi, double* drhodxi_ph,
                           double* dTdh_p, double* dTdp_h, double* unused3, double* unused4, double* unused5,
                           double* unused6, double* unused7);

    // Residuals of the bubble- and dew-pressure searches (data is a
    // PressureSearchData): wanted minus interpolated temperature.
    double ResidualBubbleTemperature(void* data, double p);
    double ResidualDewTemperature(void* data, double p);
    double ResidualBubbleOrDew(bool dewSide, void* data, double p);

    // Second derivatives of the curve splines.
    std::vector<double> satMaxT2, satMinT2;

    CBrent<SplineMixtureSolver> brentBubble{this, &SplineMixtureSolver::ResidualBubbleTemperature, 1e-10};
    CBrent<SplineMixtureSolver> brentDew{this, &SplineMixtureSolver::ResidualDewTemperature, 1e-10};

    // Error message (level 1) through the record, else through the
    // callbacks, else through the global sinks.
    static void reportTo(const RefrigerantProperties* record, const CallbackFunctions* callbacks,
                         const char* function, const char* format, ...) __attribute__((format(printf, 4, 5)));

protected:
    // Option text of component 0 as the medium name gave it.
    const std::string& firstComponentOptions() const { return firstComponentOptions_; }
    // The four per-component arrays a derived solver owns (critical pressures
    // and temperatures, triple-point pressures and temperatures): n entries
    // of -1 each; released (and set to null) by releaseComponentArrays.
    void allocateComponentArrays(int n);
    void releaseComponentArrays();

private:
    // Tables of the generation run; false (with a message) when they cannot
    // be generated.
    bool generateTables(MixtureTableData& out, double pMin, double pMax, int nP, int nSat, int nXi,
                        RefrigerantProperties* record);
    // Fills one row of the generated tables.
    void generateRow(MixtureTableData& out, int i, RefrigerantProperties* record, std::vector<double>& rowT,
                     int& failedPoints);
    // Takes the tables over and builds every spline.
    void installTables(MixtureTableData&& data, bool endSlopes);
    void buildCurveSplines(bool endSlopes);
    void clearTables();

    // Value of curve (P, T, T2) at p with the extrapolation above pcn, and
    // its slope dT/dp when slope is given.
    double curveTemperature(const std::vector<double>& P, const std::vector<double>& T, const std::vector<double>& T2,
                            int component, double p, double* slope = nullptr) const;
    // dT/dp of the upper (upper true) or lower pure-component curve at p.
    double curveSlope(bool upper, double p) const;
    // Across the grid at the pressure of the current weights: the splines of
    // the rows' values of count tables ks[] splined over one axis at t, their
    // d/dp at constant t and the interpolated d/dt (the last two optional;
    // arrays of count entries). The interval of t in a row is searched once
    // for all of them.
    void acrossGrid(const int* ks, int count, double t, double* values, double* dp, double* dt) const;
    // Across the grid, the value of table k at a fixed t (the normalised
    // temperature of a bubble or dew point over a row's composition axis):
    // each row's value at t is kept once computed, so that the pressures
    // that follow need only the weighted sum. The rows of a few such
    // arguments are kept, the oldest replaced first.
    double acrossGridAtFixedArgument(int k, double t);
    void forgetFixedArgumentRows();

    // The record that receives messages of an operation.
    const RefrigerantProperties* messageRecord(const RefrigerantProperties* record) const;
    // False (and one message) when the solver holds no tables, the given
    // pressure or temperature is not a positive number (a value of 0 for the
    // input an operation does not take is passed as 1) or the composition is
    // missing or not a number.
    bool usableInputs(const char* function, double p, double T, const double* xi,
                      const RefrigerantProperties* record) const;
    // Bubble (dewSide false) or dew pressure search shared by the two operations.
    double pressureSearch(bool dewSide, double T, const double* xi, double* dLiquid, double* dVapour,
                          double* xiOther, RefrigerantProperties* record);
    double temperatureAt(bool dewSide, double p, const double* xi, double* dLiquid, double* dVapour,
                         double* xiOther, RefrigerantProperties* record);

    std::vector<double> second_[kTableCount];  // row-spline second derivatives, like the tables
    GridSplineWeights weights_;
    struct FixedArgumentRows {
        int k = -1;  // the table (-1: unused)
        double t = 0;
        std::vector<double> values;  // per row, valid where known
        std::vector<char> known;
    };
    std::vector<FixedArgumentRows> fixedRows_ = std::vector<FixedArgumentRows>(4);
    int nextFixedRows_ = 0;
    std::string firstComponentOptions_;
    SolverCallLock callLock_;
    bool baseOperationCalled_ = false;
};

}  // namespace Vedur
