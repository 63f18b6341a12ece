// The FluidSolver of one pure fluid described by a Helmholtz free-energy
// equation of state: a built-in fluid or a user coefficient file
// "VLEFluid_<name>.json" in the data path (medium "USER_<NAME>").
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "framework/FluidSolver.h"
#include "framework/SolverClassTable.h"
#include "helmholtz/BroydenUserData.h"
#include "helmholtz/HelmholtzEquationOfStateVLE.h"
#include "helmholtz/HelmholtzSplineInterpolationForSaturationProperties.h"
#include "helmholtz/TransportProperties.h"
#include "numerics/Broyden.h"
#include "numerics/Newton1D.h"

// The visible fluid names (user files first, then the built-in table), their
// upper-case forms and their count; built on first use.
extern char** Globals_visibleHelmholtzVLEFluidNames;
extern char** Globals_visibleHelmholtzVLEFluidNamesCapitalLetters;
extern int Globals_visibleHelmholtzVLEFluidNamesLength;

namespace Vedur {

// The refusal of a temperature above ten times an equation's highest one
// (T, then the highest temperature): no state is sought there.
// A state found from two inputs (p and d, h or s) whose temperature lies
// below the lowest temperature of every input pair, half the equation's
// lowest (the inputs and that limit are the arguments).
inline constexpr const char* kBelowFloorFound =
    "No state at %s = %g %s, %s = %g %s: its temperature is below minimum Tmin=%g (half the lowest temperature of "
    "the equation of state).";
inline constexpr const char* kFarAboveRange =
    "Temperature T=%g is above ten times the highest temperature Tmax=%g of the equation; no state is computed.";

class HelmholtzSolver : public FluidSolver {
public:
    HelmholtzSolver(std::string mediumName, std::string libraryName, std::string options, int nc,
                    const CallbackFunctions* callbacks);
    ~HelmholtzSolver() override;

    // Registry test: one component of library "VEDUR" whose medium is a
    // visible fluid name (upper case).
    static bool ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                            std::vector<std::string>& options, int& n, int& ncOut,
                                            std::vector<double>& xi, int& fixedComposition,
                                            const CallbackFunctions* callbacks);
    static FluidSolver* construct(const SolverConstruction& request);
    static int mediumExists(const char* mediumName);
    static void InitializeNameList();
    // Appends the entry names of a folder; 0, or the system error number.
    static int getdir(const std::string& dir, std::vector<std::string>& files);
    // The file stem of a user fluid ("USER_MYFLUID" -> "MyFluid"), or "".
    static std::string userFileStem(const std::string& upperCaseName);
    // The name the equation of state is built from: a user fluid's file stem
    // behind "USER_", else the name itself.
    static std::string equationOfStateMedium(const std::string& upperCaseName);
    // The range of an equation of state as a solver's range: beyond it the
    // equation is evaluated as it stands.
    static void takeEquationRange(FluidSolver& solver, const Helmholtz::EquationOfStateCoefficients& set);

    // False when the fluid could not be set up (no usable coefficients).
    bool usable() const { return equationOfState && equationOfState->valid() && saturationTable; }

    void Initialize(RefrigerantProperties* properties);
    void InitializeBroyden();

    VLEFluidInfoStruct getVLEFluidInfoStruct() override;
    void prepareProperties(RefrigerantProperties* properties) override;
    void computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* properties) override;
    void computeSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* properties) override;
    void compute1PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* properties) override;
    void compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* properties) override;
    void compute1PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* properties) override;
    void compute1PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* properties) override;
    void compute1PProperties_pdxi(double p, double d, const double* xi, RefrigerantProperties* properties) override;
    void compute2PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* properties) override;
    void compute2PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* properties) override;
    void compute2PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* properties) override;
    void compute2PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* properties) override;
    void compute2PProperties_pdxi(double p, double d, const double* xi, RefrigerantProperties* properties) override;
    void computeTransportProperties(RefrigerantProperties* properties) override;
    void computeSurfaceTension(RefrigerantProperties* properties) override;
    // The phase-split steps of the one-phase pairs skip the saturation table
    // where it has no saturation state: for a pressure (or, for (d, T), a
    // temperature) below the table's first point, and for invalid inputs,
    // which the one-phase step then refuses.
    void setVLE_dTxi(double d, double T, const double* xi, RefrigerantProperties* properties) override;
    void setVLE_phxi(double p, double h, const double* xi, RefrigerantProperties* properties) override;
    void setVLE_psxi(double p, double s, const double* xi, RefrigerantProperties* properties) override;
    void setVLE_pTxi(double p, double T, const double* xi, RefrigerantProperties* properties) override;
    void setVLE_pdxi(double p, double d, const double* xi, RefrigerantProperties* properties) override;

    // One-phase inversions; the result pointers hold the start value on entry
    // (-1e300: none) and the result on return (-1 on failure).
    void T_pd(double p, double d, double* T, RefrigerantProperties* properties);
    void rho_pT(double p, double T, double* d, RefrigerantProperties* properties);
    void Trho_ph(double p, double h, double* T, double* d, RefrigerantProperties* properties);
    void Trho_ps(double p, double s, double* T, double* d, RefrigerantProperties* properties);
    // r: the record whose saturated states, when they are those given, lend
    // their cp and beta to the start (else they come from the equation).
    void reset_dTforph(double p, double h, double T_bubble, double T_dew, double d_bubble, double d_dew,
                       double h_bubble, double h_dew, double* x, bool retry, const RefrigerantProperties* r);
    void reset_dTforps(double p, double s, double T_bubble, double T_dew, double d_bubble, double d_dew,
                       double s_bubble, double s_dew, double* x, bool retry);

    // Residuals of the finders (data: a BroydenUserData).
    double ResidualPressure_pT(void* data, double d);
    static void ResidualPressure_pd_newton(double T, void* data, double* f, double* dfdT);
    void OAE_ph(void* data, double* x, double* f);
    void OAE_ps(void* data, double* x, double* f);
    void JacobiMatrix_ph(void* data, double* x, double* f, double** J);
    void JacobiMatrix_ps(void* data, double* x, double* f, double** J);

    bool recalculateSaturationTable = false;
    std::unique_ptr<Helmholtz::HelmholtzEquationOfStateVLE> equationOfState;
    std::unique_ptr<Helmholtz::TransportProperties::BaseTransportProperties> transportModel;
    std::unique_ptr<CBrent<HelmholtzSolver>> densityFinder_pT;
    std::unique_ptr<CBroyden<HelmholtzSolver, 2>> broyden_ps;
    std::unique_ptr<CBroyden<HelmholtzSolver, 2>> broyden_ph;
    CNewton2 temperatureFinder_pd{};
    std::unique_ptr<HelmholtzSplineInterpolationForSaturationProperties> saturationTable;
    int numberOfSatTablePoints = 150;
    std::string eosName;
    bool rebuildPrecalculatedTables = false;
    // Number of (p, h) and (p, s) states that needed the search along the
    // isobar after the three Newton-Broyden attempts (for tests and benchmarks).
    std::atomic<long> isobarSearches{0};

    // A computed saturation table against the equation of state at check
    // points (the critical point, the lowest temperature and interior
    // temperatures): an empty text when it agrees, else where it misses.
    std::string saturationTableMiss();

private:
    // State of the equation of state at (d, T) into a scratch record's cache.
    void evaluate(BroydenUserData& u, double d, double T) const;
    void fillScratch(BroydenUserData& u, const RefrigerantProperties* r) const;
    void copyScratchToRecord(const BroydenUserData& u, RefrigerantProperties* r) const;
    void onePhaseTail(RefrigerantProperties* r, double q) const;
    void invalidateStateValues(RefrigerantProperties* r) const;
    void mixTwoPhase(int pair, double a, double b, RefrigerantProperties* r);
    void residualsAt(void* data, double* x, double* f, double BroydenUserData::*value,
                     double BroydenUserData::*target) const;
    void jacobianAt(void* data, double* x, double** J, double BroydenUserData::*byT,
                    double BroydenUserData::*byD) const;
    // One-phase state from (p, h) (enthalpy true) or (p, s).
    void onePhaseFromPressureAnd(bool enthalpy, double p, double value, RefrigerantProperties* r);
    // For a record whose two-phase region is deactivated: true, with a
    // message, when (p, h) or (p, s) lies between the saturated liquid and
    // vapour of a subcritical pressure (no one-phase state there).
    bool insideDeactivatedDome(bool enthalpy, double p, double value, RefrigerantProperties* r);
    // The Broyden solve of (p, h) (enthalpy true) or (p, s) with its retries.
    void solveTemperatureAndDensity(bool enthalpy, double p, double value, double* T, double* d,
                                    RefrigerantProperties* r);
    // Last resort of the (p, h) and (p, s) solves: along the isobar h (s) is
    // monotone in T; brackets T and searches it, with the density from
    // rho_pT. True when found; u then holds the state.
    bool isobarSearch(bool enthalpy, double p, double value, BroydenUserData& u, RefrigerantProperties* r);
    // Density at (p, T) as rho_pT; messages only when report is set.
    void densityAt(double p, double T, double* d, RefrigerantProperties* r, bool report);
    // Newton steps on (T, d) until the residuals of the (p, h) or (p, s)
    // solve are at rounding level (the finder's pressure scale is absolute);
    // false when they do not get there.
    bool polish(bool enthalpy, double* x, BroydenUserData& u);
    // The (p, h) or (p, s) result x = (T, d) as the Newton step from the
    // grid point below the root, from an estimate approx (found by any
    // start): the same double from every estimate. True when found; u then
    // holds the state at x. False leaves x as it was and u anywhere.
    bool settle(bool enthalpy, const double* approx, double* x, BroydenUserData& u);
    // The lowest pressure of the table's saturation line.
    double lowestSaturationPressure() const { return lowestSaturationPressure_; }
    // The saturation line below the table's first point, extended by the
    // Clausius-Clapeyron form through the first column.
    double saturationPressureBelowTable(double T) const;
    double saturationTemperatureBelowTable(double p) const;
    // True when (T, d) lies well inside the saturation dome of T (a coarse
    // test on the table's saturated densities).
    bool insideSaturationDome(double T, double d) const;
    // Upper density limit of the equation (kg/m3).
    double densityLimit() const;
    // The saturated states at a low pressure p from the table's splines over
    // temperature (replaces those of the splines over pressure).
    void saturationAtLowPressure(double p, StatePointData* bubble, StatePointData* dew, RefrigerantProperties* r);
    // Marks the record as holding no saturation state (all values -1).
    // A pair whose saturation input lies below the saturation table: no
    // saturated states in the record, the state one phase, and the reason
    // kept for its phase members.
    void noSaturationBelowTable(const char* quantity, double value, double first, RefrigerantProperties* r) const;
    void clearSaturationState(RefrigerantProperties* r) const;
    // The coefficient record of the equation of state.
    const Helmholtz::HelmholtzCoefficients& coefficients() const { return equationOfState->coefficients; }

    // Writes the built-in saturation tables (test.cpp, test.h in the data path).
    void writePrecalculatedTables(const CallbackFunctions* callbacks);

    double tripleTemperature_ = 0, triplePressure_ = 0, lowestSaturationPressure_ = 0;
    bool exportJSON_ = false;
};

}  // namespace Vedur
