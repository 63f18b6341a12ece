// Saturation line of one fluid as a table of saturated-liquid (bubble) and
// saturated-vapour (dew) states at N temperatures, with cubic splines over
// temperature and over the bubble and dew pressures. Queries at a given
// temperature or pressure are answered from the splines instead of solving
// the phase equilibrium each time.
//
// The table has 21 rows of N values (row k of column i at k*N + i): row 0 the
// temperature; odd rows the bubble state and even rows the dew state of
// 1/2 pressure, 3/4 slope dp/dT, 5/6 density, 7/8 enthalpy, 9/10 entropy,
// 11/12 1/cp, 13/14 1/kappa, 15/16 1/(beta + 0.01), 17/18 1/lambda,
// 19/20 viscosity. The reciprocals are stored as 1e-20 where the value is
// above 1e20 or its reciprocal below 1e-20 (every negative value included).
//
// A subclass supplies the fluid: one-phase state and transport properties at
// (d, T), the phase equilibrium at T and the reference-state shift.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "helmholtz/HelmholtzCoefficients.h"

namespace Vedur {

class RefrigerantProperties;

// One saturation state; SI units, -1 where a value is not set.
struct StatePointData {
    double T = -1;      // K
    double d = -1;      // kg/m3
    double h = -1;      // J/kg
    double s = -1;      // J/(kg K)
    double cp = -1;     // J/(kg K)
    double p = -1;      // Pa
    double dpdT = -1;   // slope of the saturation line, Pa/K
    double kappa = -1;  // isothermal compressibility, 1/Pa
    double beta = -1;   // isobaric expansion coefficient, 1/K
    double cp0R = -1;   // ideal-gas cp0 / R
    double lambda = -1; // W/(m K)
    double eta = -1;    // Pa s
    double dddp = -1;   // slope dd/dp along the saturation line
    double dhdp = -1;   // slope dh/dp along the saturation line
};

class SplineInterpolationForSaturationProperties {
public:
    static constexpr int NumberOfRows = 21;
    // Rows allocated per column for the table and the spline arrays.
    static constexpr int AllocatedRows = 22;

    SplineInterpolationForSaturationProperties(double upperTemperature, double lowestTemperature,
                                               double criticalPointDensity, double criticalPointPressure);
    virtual ~SplineInterpolationForSaturationProperties();
    SplineInterpolationForSaturationProperties(const SplineInterpolationForSaturationProperties&) = delete;
    SplineInterpolationForSaturationProperties& operator=(const SplineInterpolationForSaturationProperties&) = delete;

    // The fluid, supplied by the subclass.
    virtual void getOnePhaseState_dT(double d, double T, double* p, double* h, double* s, double* cp, double* beta,
                                     double* kappa) = 0;
    // Sets state's d and T and its lambda and eta (1e-20 without a transport
    // model), from the state's cp, beta, kappa and cp0R.
    virtual void getOnePhaseTransportProperties_dT(double d, double T, StatePointData* state) = 0;
    // Phase equilibrium at T; the d fields on entry are the start densities.
    virtual bool CalculateSaturationProperties(double T, StatePointData* bubble, StatePointData* dew) = 0;
    virtual void ReferenceState(ReferenceStates state, double T, double d, double h, double s,
                                RefrigerantProperties* properties) = 0;

    // Reads column i into the two states (cp0R, dddp and dhdp untouched).
    void SetSaturationProperties(int column, StatePointData* bubble, StatePointData* dew) const;
    // Writes both states into column *column and advances *column.
    void CopySaturationDataToArray(int* column, const StatePointData* bubble, const StatePointData* dew);

    // Interval searches on row 0 over [0, IndexOfCricondentherm], row 1 over
    // [0, IndexOfCricondenbar] and row 2 over [0, IndexOfLastEntry]; *index
    // is used as a hint and receives the interval.
    void SearchSaturationIndex(double T, int* index) const;
    void SearchBubblePressureIndex(double p, int* index) const;
    void SearchDewPressureIndex(double p, int* index) const;

    // Fits every spline; after the table was filled, linked or shifted.
    void PrepareSaturationSplines();

    // Saturation states at T or at p from the splines; the record only
    // receives error messages (may be null).
    void SetSaturationProperties_T(double T, StatePointData* bubble, StatePointData* dew,
                                   RefrigerantProperties* properties);
    void SetSaturationProperties_p(double p, StatePointData* bubble, StatePointData* dew,
                                   RefrigerantProperties* properties);

    // Computes the table from the subclass: the phase equilibrium on a
    // cosine distribution of N points between the lowest and the upper
    // temperature, each solve started from `refinement` finer steps, an
    // extension of up to 31 columns below the lowest temperature and the
    // critical point as the last column. Fluids whose bubble pressure peaks
    // before the last column get the dew branch continued up to it. Only
    // mode 2 exists. Failures are reported through the record (may be null).
    void TableSaturationProperties(double liquidStartDensity, double vaporStartDensity, int mode, int N,
                                   int refinement, RefrigerantProperties* properties);
    // Appends the table as compilable source: the array definition to
    // source, its declaration and a macro that links it to header. Numbers
    // are written in the streams' format.
    void WriteSaturationTable(const std::string& name, std::ostream& source, std::ostream& header) const;
    // Fits the splines and prints (TM_printf) every deviation of the table
    // from the subclass at 10001 temperatures and 10001 pressures.
    void TestTable(RefrigerantProperties* properties);

    // Value of row k at column i.
    double at(int row, int column) const { return ArraySaturation[row * DimArraySaturation + column]; }
    // Stored form of a reciprocal row.
    static double reciprocal(double x) { return (x > 1e20 || 1 / x < 1e-20) ? 1e-20 : 1 / x; }
    // True when the splines are fitted and queries can be answered.
    bool splinesReady() const { return !SecondDerivativesT.empty(); }

    // The temperature at which TableSaturationProperties gave up before the
    // critical point (the table then ends there); 0 when it did not.
    double FailedAtTemperature = 0;

    double* ArraySaturation = nullptr;
    std::vector<double> SecondDerivativesT;
    std::vector<double> SecondDerivativesBubblePressure;
    std::vector<double> SecondDerivativesDewPressure;
    int DimArraySaturation = 0;
    int IndexOfCricondenbar = 0;
    int IndexOfCricondentherm = 0;
    int IndexOfLastEntry = 0;
    int IndexOfTriplePoint = 0;
    bool OwnsArraySaturation = true;
    StatePointData CricondenthermState;
    StatePointData CricondenbarState;
    double CriticalPointDensity;
    double LowestTemperature;
    double CriticalPointPressure;
    double TriplePointPressure = -1;
    double MaximumDensity = -1;

protected:
    // Replaces the table by an owned array of N columns (21 rows used).
    double* allocateTable(int N);
    // Replaces the table by an owned copy of N columns of data.
    void copyTable(const double* data, int N);

private:
    // Step 8 of the table computation: true when the candidate must not be
    // stored after the column before it; *endLoop when the computation must
    // stop there.
    bool rejectCandidate(int storedColumns, const StatePointData& bubble, const StatePointData& dew,
                         bool* endLoop) const;
    // Rebuild of a table that is not full or whose bubble pressure peaks
    // before the last column (I stored columns, highest bubble pressure at
    // position J).
    void rebuildTable(int I, int J);
    // Deviation message of TestTable when |x - y| > tolerance (|x| + 1).
    static void reportDeviation(const char* place, const char* quantity, double x, double y, double tolerance,
                                const char* variable, double at);

    // Spline of row `row` over the knot row `knots` (second derivatives y2),
    // evaluated in interval k.
    void splineAt(int knots, int row, const std::vector<double>& y2, int k, double x, double* f,
                  double* fx = nullptr) const;
    void reportBadInterval(RefrigerantProperties* properties) const;
    // s, cp, kappa, beta (resp. lambda, eta) of one side from the splines
    // over the knot row, interval k.
    void splinedCaloricValues(int knots, int side, const std::vector<double>& y2, int k, double x,
                              StatePointData& st) const;
    void splinedTransportValues(int knots, int side, const std::vector<double>& y2, int k, double x,
                                StatePointData& st) const;
    // One side (0 bubble, 1 dew) of a pressure query in interval k of its
    // pressure row; the power law near the end column `last` runs towards
    // the state (pTop, dTop).
    void pressureQuerySide(int side, int k, int last, int nc, double ps, double pTop, double dTop,
                           StatePointData& st);
    // Interval of x on row `row` over columns [0, last] by bisection.
    int bisect(int row, int last, double x) const;
    void fitAll(int knots, int last, std::vector<double>& y2, bool naturalFallback);

    std::vector<double> ownedArray_;
};

}  // namespace Vedur
