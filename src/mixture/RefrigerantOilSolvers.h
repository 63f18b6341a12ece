// Solvers of a refrigerant dissolved in a compressor oil, one two-component
// fluid: component 1 the oil (a non-volatile liquid model), component 2 the
// refrigerant (Helmholtz equation of state, transport model and spline
// saturation table, built as the pure-fluid solver builds them). xi holds
// mass fractions, xi[0] the oil's.
//
// HelmholtzOilSolver serves VEDUR.OIL_THOME|VEDUR.<refrigerant> (bubble curve
// after Thome); HelmholtzCavestriSolver serves VEDUR.OIL_CAVESTRI|VEDUR.R1234YF
// with the oil SPA2 (Cavestri's solubility correlation). What both share lives
// in RefrigerantOilSolver: construction, the refrigerant model, the oil's
// reference state and caloric functions, the transport mixing, the bubble line
// through two table points, the critical point, transport properties and the
// information record. Calls on one solver are serialised (per-solver lock).
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/FluidSolver.h"
#include "framework/SolverClassTable.h"
#include "helmholtz/BroydenUserData.h"
#include "helmholtz/HelmholtzEquationOfStateVLE.h"
#include "helmholtz/HelmholtzSplineInterpolationForSaturationProperties.h"
#include "helmholtz/TransportProperties.h"
#include "liquid/PureLiquid.h"
#include "mixture/RefrigerantOilOptions.h"
#include "mixture/RefrigerantOilRecords.h"
#include "mixture/SolverCallLock.h"
#include "numerics/GridNewton.h"
#include "numerics/Broyden.h"

namespace Vedur {

class RefrigerantOilSolver : public FluidSolver, private SolverCallHooks {
public:
    ~RefrigerantOilSolver() override;

    // False when the refrigerant or the oil could not be set up.
    bool usable() const { return eos && eos->valid() && satTable && oil; }

    VLEFluidInfoStruct getVLEFluidInfoStruct() override;
    void computeTransportProperties(RefrigerantProperties* record) override;
    void enterCall() override { callLock_.enter(); }
    void leaveCall() override { callLock_.leave(); }

    // Oil enthalpy (J/kg) and entropy (J/(kg K)); rho and drhodT are the oil
    // density and its temperature derivative at T. The offsets make
    // h_oil(273.15 K) = 200000 J/kg and the entropy at 273.15 K and the
    // reference pressure 1000 J/(kg K).
    double h_oil(double T) const;
    double _s_oil(double p, double T, double rho, double drhodT) const;
    // On entry eta and lambda hold the refrigerant's values, on return the
    // liquid mixture's with the oil mass fraction w: viscosity mixed
    // logarithmically by mole fraction, conductivity (only for r > 0) by
    // Filippov's rule.
    void oilTransportPropertiesTransformation(double T, double w, double MRefrigerant, double MOil, double r,
                                              double* eta, double* lambda) const;
    // The refrigerant's bubble line ln p = B + A / T through two table points
    // 10 kPa apart around p (kept inside the table); returns A (< 0).
    double setAB(double p, double* A, double* B, RefrigerantProperties* record) const;

    // Refrigerant density at (T, p); *rho holds the start (-1e300: none) on
    // entry and the density, or -1, on return.
    void rho_pT(double T, double p, double* rho, RefrigerantProperties* record);
    // True, after one error through record, when T lies above ten times the
    // highest temperature of the refrigerant's equation: no state is sought
    // there (as for the Helmholtz fluids); between the highest temperature
    // and ten times it the equation is extrapolated.
    bool refusesFarAboveRange(double T, const char* functionName, RefrigerantProperties* record) const;
    // T above ten times that highest temperature (no message).
    bool farAboveRange(double T) const;
    // The refrigerant's saturation at T from its table; the last result is
    // kept (the searches of one state ask for the same T several times).
    void saturationAt(double T, StatePointData* bubble, StatePointData* dew, RefrigerantProperties* record);
    // p(rho, TDensity) - pTargetDensity; stores h, s and (dp/drho)_T (data: CavestriSolverUserData).
    double ResidualPressure_Broyden(void* data, double rho);

    // Oil model, refrigerant model and the oil reference state.
    bool recalculate = false;
    std::unique_ptr<Helmholtz::HelmholtzEquationOfStateVLE> eos;
    std::unique_ptr<Helmholtz::TransportProperties::BaseTransportProperties> transport;
    std::unique_ptr<HelmholtzSplineInterpolationForSaturationProperties> satTable;
    int numberOfSatTablePoints = 150;
    std::string eosName;
    bool rebuildPrecalculatedTables = false;
    bool exposeConcentration = false;
    double oilEntropyOffset = 0;
    double oilEnthalpyOffset = 0;
    double oilReferencePressure = 0;
    PureLiquidCalculation* oil = nullptr;
    OilMediumName oilName;
    double xiFixed[2] = {0, 1};
    std::unique_ptr<CBrent<RefrigerantOilSolver>> brentPressureBroyden;
    double saturationT_ = -1;  // temperature of the kept saturation
    StatePointData saturationBubble_, saturationDew_;

protected:
    // Newton steps on a pressure residual of the density (it leaves
    // (dp/drho)_T in u.dpdrho_T) from *rho, inside (lo, hi) and on a rising
    // isotherm; true, with u holding the values at *rho, once a step falls
    // below tol (the root then settled, see settleDensity). False when a step
    // leaves the interval, the isotherm does not rise or 20 steps do not
    // settle.
    template <class Solver>
    static bool densityByNewton(Solver* solver, double (Solver::*residual)(void*, double), CavestriSolverUserData& u,
                                double lo, double hi, double tol, double* rho) {
        double x = *rho;
        for (int k = 0; k < 20 && x > lo && x < hi; ++k) {
            const double f = (solver->*residual)(&u, x);
            const double slope = u.dpdrho_T;
            if (!std::isfinite(f) || !(slope > 0)) return false;
            const double step = f / slope;
            if (std::fabs(step) <= tol) {
                *rho = x;
                settleDensity(solver, residual, u, rho);
                return true;
            }
            x -= step;
        }
        return false;
    }
    // A density found within a search's tolerance, finished so that the
    // double depends on (p, T) alone and not on where the search started (a
    // start from the record's previous state): one Newton step from the grid
    // point below the root (numerics/GridNewton.h). u then holds the values
    // at *rho; a root that does not settle is kept.
    template <class Solver>
    static void settleDensity(Solver* solver, double (Solver::*residual)(void*, double), CavestriSolverUserData& u,
                              double* rho) {
        auto eval = [&](double x, double* f, double* dfdx) {
            *f = (solver->*residual)(&u, x);
            *dfdx = u.dpdrho_T;
            return std::isfinite(*f) && *dfdx > 0;
        };
        double root = *rho;
        if (*rho > 0 && settleOnGrid(*rho, eval, &root)) *rho = root;
        (solver->*residual)(&u, *rho);
    }

    RefrigerantOilSolver(RefrigerantOilKind kind, std::string refrigerantName, std::string libraryName,
                         std::string options, int nc, const double* xi, const CallbackFunctions* callbacks);
    // Steps after the default record exists: refrigerant model, oil reference
    // state, preparation of the default record; false when unusable.
    bool completeConstruction(const CallbackFunctions* callbacks);
    // Builds the refrigerant model into the members (once, from the constructor).
    void Initialize(RefrigerantProperties* record);
    // What both prepareProperties share: molar mass, critical block of the
    // refrigerant, transport warning.
    void prepareRefrigerantBlock(RefrigerantProperties* record) const;
    // The lowest pressure of the refrigerant's saturation table.
    double lowestTablePressure() const;
    // The record's hc mixed with the oil enthalpy at T (record's oil fraction).
    void mixCriticalEnthalpy(double T, double hRefrigerant, RefrigerantProperties* record) const;

    RefrigerantOilOptions parsed;
    // Step 3 of the transport computation: the Cavestri solver evaluates the
    // refrigerant model, the Thome solver keeps what its state wrote.
    bool refrigerantTransportFromModel = false;

private:
    SolverCallLock callLock_;
    double tripleTemperature_ = 0, triplePressure_ = 0;
};

class HelmholtzOilSolver : public RefrigerantOilSolver {
public:
    bool refusesAtTheCeiling(double T, const char* functionName, RefrigerantProperties* record) const;
    HelmholtzOilSolver(std::string refrigerantName, std::string libraryName, std::string options, int nc,
                       const double* xi, const CallbackFunctions* callbacks);
    ~HelmholtzOilSolver() override;

    static bool ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                            std::vector<std::string>& options, int& n, int& ncOut,
                                            std::vector<double>& xi, int& fixedComposition,
                                            const CallbackFunctions* callbacks);
    static FluidSolver* construct(const SolverConstruction& request);

    RefrigerantProperties* ConstructProperties(int uniqueID, int nc) override;
    void DestroyProperties(RefrigerantProperties* record) override;
    void prepareProperties(RefrigerantProperties* record) override;
    void computeCriticalPoint_T_xi(const double* xi, RefrigerantProperties* record) override;
    void computeCriticalPoint_p_xi(const double* xi, RefrigerantProperties* record) override;

    // Temperature and pressure derivatives of the oil entropy; a is the
    // square of drho/dT, b the second temperature derivative of rho.
    double _dsdT_oil(double p, double T, double cp, double rho, double a, double b) const;
    double _dsdp_oil(double p, double T, double rho, double drhodT) const;

    double xiLiqMax = 0.99;
    double satCurveFactorA[5] = {1, 1, 1, 1, 1};
    double satCurveFactorB[5] = {1, 1, 1, 1, 1};
    bool useOilLiquidDensity = true;
    int satCurveTransferMethod = 3;  // 0 .. 3: transfer of the refrigerant's saturation curve
    int reductionCurveType = 3;      // 0 .. 4: reduction function of the bubble curve

    // ---------------------------------------------------------------- states (RefrigerantOilThome*.cpp)
    void computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* record) override;
    void computeSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* record) override;
    void compute1PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* record) override;
    void compute1PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    void compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void compute1PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;
    void compute2PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* record) override;
    void compute2PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void compute2PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;
    void compute2PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    void computeVLEProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* record) override;
    void computeVLEProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void computeVLEProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;
    void computeVLEProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;

    // Brent residual over p: bubble temperature of the liquid of data.q at p
    // minus data.T (writes data.reductionFactor, satLineA, satLineB).
    double temperatureResiduum(void* data, double p);
    // One-phase mixture at (mixture density rho, T, oil fraction xi): the
    // refrigerant at its partial density, the oil from its liquid model. Null
    // outputs are not written; the six derivatives are those of the mixture at
    // constant mixture density. False (nothing written) when rho leaves no
    // positive refrigerant density beside the oil.
    bool getOilState(double rho, double T, double xi, double* p, double* h, double* s, double* cp, double* beta,
                     double* kappa, double* jouleThomson, double* drhodh_p, double* drhodp_h, double* cv,
                     double* cp0R, double* dhdT_d, double* dhdd_T, double* dsdT_d, double* dsdd_T, double* dpdT_d,
                     double* dpdd_T, double* eta, double* lambda) const;
    // Short form: h, s, cp, beta, kappa and cv only.
    bool getOilState(double rho, double T, double xi, double* h, double* s, double* cp, double* beta,
                     double* kappa, double* cv) const;
    // The mixing step: refrigerant values at its partial density (p, its six
    // derivatives, h, s, cp) and oil values (h, s, cp, density, its slope).
    void oilTransformation(double rho, double T, double xi, double p, double hT, double hRho, double sT,
                           double sRho, double pT, double pRho, double hR, double sR, double cpR, double hO,
                           double sO, double cpO, double rhoO, double drhoO, double* h, double* s, double* cp,
                           double* beta, double* kappa, double* drhodh_p, double* drhodp_h, double* HT, double* HRho,
                           double* ST, double* SRho, double* PT, double* PRho) const;
    // Refrigerant density at (T, p) on the branch the mixture's bubble
    // temperature TBubble selects; *rhoR is the start (-1e300: none) and the
    // result, -1 (after a message through record) for p <= 0, a temperature
    // far above the equation's range or a failed search.
    double rho(double T, double p, double TBubble, double* rhoR, RefrigerantProperties* record);
    // p(rho, data.T) - data.p (data: OilSolverUserData).
    double ResidualPressure(void* data, double rho);
    // The four refrigerant densities of a saturation interval: vapour at
    // (p, TDew), saturated vapour and liquid at p, liquid at (p, TBubble).
    void matchOnePhaseDensities(double p, double TBubble, double TDew, double xi, double r, double* m3, double* m2,
                                double* m1, double* m0, RefrigerantProperties* record);
    void matchOnePhaseDensities_T(double T, double pBubble, double pDew, double xi, double r, double* m3,
                                  double* m2, double* m1, double* m0, RefrigerantProperties* record);
    // Residuals over the vapour fraction q of a two-phase state.
    double temperatureOffset(void* data, double q);
    double specificEnthalpyOffset(void* data, double q);
    double specificEntropyOffset(void* data, double q);
    // (T, rho) searches from (p, h) and (p, s): residuals and Jacobians.
    void OAE_ph(void* data, double* x, double* f);
    void OAE_ps(void* data, double* x, double* f);
    void JacobiMatrix_ph(void* data, double* x, double* f, double** J);
    void JacobiMatrix_ps(void* data, double* x, double* f, double** J);
    // Replace unusable start values x = (T, rho) of the searches.
    int reset_dTforph(double p, double h, double TBubble, double TDew, double dBubble, double dDew, double hBubble,
                      double hDew, double* x, bool reset);
    int reset_dTforps(double p, double s, double TBubble, double TDew, double dBubble, double dDew, double sBubble,
                      double sDew, double* x, bool reset);
    // The searches alone from the caller's (T, rho); true when found.
    bool Trho_ph(double p, double h, double* T, double* rho, RefrigerantProperties* record);
    bool Trho_ps(double p, double s, double* T, double* rho, RefrigerantProperties* record);
    void InitializeBroyden();

    std::unique_ptr<CBrent<HelmholtzOilSolver>> brentPressure, brentTemperatureOffset, brentEnthalpyOffset,
        brentEntropyOffset, brentTemperature;
    std::unique_ptr<CBroyden<HelmholtzOilSolver, 2>> broydenPs, broydenPh;

private:
    struct SaturationInterval;
    void createRootFinders();
    void readTableEnds();
    double oilFractionOf(const RefrigerantProperties* record) const;
    double reductionAt(double p) const;
    void saturationInterval(double p, double xi, RefrigerantProperties* record, SaturationInterval& out,
                            bool withTransport);
    void refrigerantTransport(double d, double T, double* eta, double* lambda) const;
    bool evaluateSearchState(double T, double rho, BroydenUserData& u, double* derivatives) const;
    int searchAttempt(bool entropy, double p, double target, double* x, double TBefore, RefrigerantProperties* r,
                      BroydenUserData& u);
    bool searchTrho(bool entropy, double p, double target, double* x, double TBefore, int attempts,
                    RefrigerantProperties* r, BroydenUserData& u);
    void fillSearchCache(const RefrigerantProperties* r, double p, double target, bool entropy, double xi,
                         BroydenUserData& u) const;
    void failedSearch(bool entropy, double p, double target, RefrigerantProperties* r) const;
    void copySearchCache(const BroydenUserData& u, RefrigerantProperties* r) const;
    double twoPhaseTemperature(const OilSolverUserData& u, double q) const;
    double findVapourFraction(int kind, double p, double target, RefrigerantProperties* record, double* TFound);
    void vapourLiquidSplit(int kind, double p, double value, RefrigerantProperties* record);
    void twoPhaseMixture(int kind, double p, double value, RefrigerantProperties* record);
    void twoPhaseDensityDerivatives(double p, double h, double xi, double q, RefrigerantOilProperties* record);
    void copySaturationBlocksToPhases(RefrigerantProperties* record) const;

    // Entries of the refrigerant's saturation table the states read.
    double pTop_ = 0, pTriple_ = 0;              // highest and lowest table pressure
    StatePointData lastEntryBubble_, lastEntryDew_;  // critical entry
    StatePointData firstEntryBubble_, firstEntryDew_, middleEntryBubble_, middleEntryDew_;
};

class HelmholtzCavestriSolver : public RefrigerantOilSolver {
public:
    // Every phase value of the record -1 (a split not found).
    static void noPhaseSplit(RefrigerantProperties* record);
    HelmholtzCavestriSolver(std::string refrigerantName, std::string libraryName, std::string options, int nc,
                            const double* xi, const CallbackFunctions* callbacks);
    ~HelmholtzCavestriSolver() override;

    static bool ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                            std::vector<std::string>& options, int& n, int& ncOut,
                                            std::vector<double>& xi, int& fixedComposition,
                                            const CallbackFunctions* callbacks);
    static FluidSolver* construct(const SolverConstruction& request);

    RefrigerantProperties* ConstructProperties(int uniqueID, int nc) override;
    void DestroyProperties(RefrigerantProperties* record) override;
    void prepareProperties(RefrigerantProperties* record) override;
    void computeCriticalPoint_T_xi(const double* xi, RefrigerantProperties* record) override;
    void computeCriticalPoint_p_xi(const double* xi, RefrigerantProperties* record) override;
    // Owns no Broyden solvers: nothing to build.
    void InitializeBroyden() {}

    bool mirrorExtrapolation = false;
    bool spinodalReduction = true;
    bool criticalTransition = true;
    // False when the refrigerant is another than R1234YF (no solver is made).
    bool refrigerantSupported = true;

    // States (RefrigerantOilCavestri*.cpp). z = xi[0] is the oil mass
    // fraction of the whole mixture, w the oil mass fraction of the liquid.
    void computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* record) override;
    void computeSaturationProperties_Txi(double, const double*, RefrigerantProperties*) override {}
    // Neither saturation at a given temperature nor states from (d, T).
    bool offers(SolverOperation, const RefrigerantProperties*) const override { return false; }
    void computeVLEProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    void computeVLEProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void computeVLEProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;
    void computeVLEProperties_dTxi(double, double, const double*, RefrigerantProperties*) override {}
    void compute2PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    void compute2PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void compute2PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;
    void compute2PProperties_dTxi(double, double, const double*, RefrigerantProperties*) override {}
    void compute1PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    void compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void compute1PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;
    void compute1PProperties_dTxi(double, double, const double*, RefrigerantProperties*) override {}

    // Density derivatives of a two-phase state whose VLE values are in the
    // record: analytic (returning the state's (dh/dT)_p), and two
    // difference-quotient variants on the step records.
    double compute2PAnalyticalDerivatives_pTxi(double p, double T, const double* xi, RefrigerantProperties* record,
                                               double* dhdp_T = nullptr);
    void compute2PDerivatives_pTxi(double p, double T, const double* xi, RefrigerantProperties* record);
    void compute2PDerivatives_phxi(double p, double h, const double* xi, RefrigerantProperties* record);

    // K(T, w) of the solubility correlation and the bubble pressure
    // p_s(T) (1 - w) (1 + w K) of a liquid of oil fraction w.
    static double cavestriK(double T, double w);
    double pCavestri(double T, double w, const CavestriSolverUserData& data);
    // Refrigerant's bubble pressure: the table up to data.TLimit, exp(satA / T + satB) above.
    double refrigerantSaturationPressure(double T, const CavestriSolverUserData& data);

    // Residuals (data: CavestriSolverUserData).
    double ResidualPressure(void* data, double rho);
    double Residual_dp_dd_T(void* data, double rho);
    double CavestriResidualPressure_T(void* data, double T);
    double CavestriResidualPressure_xi(void* data, double w);
    double CavestriResidualEnthalpy_T(void* data, double T);

    // Refrigerant liquid at (p, T) below its saturation pressure into
    // rho_Ref, h_Ref, s_Ref, cp_Ref and the five derivative fields.
    void extrapolateLiquidProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record);
    // Liquid spinodal table of the refrigerant between its critical point
    // and 220 K into the record's spinodal arrays.
    void spinodalSplinePreparation(RefrigerantProperties* record);
    // Spinodal on a linear grid with the temperatures where the spinodal
    // appears and turns negative, and a quadratic fit of its density.
    void spinodalCaclulation(RefrigerantProperties* record);
    // Lower temperature of the spinodal table and of the temperature searches.
    static constexpr double kLowestTemperature = 220.0;
    static constexpr double kHighestTemperature = 550.0;

    std::unique_ptr<CBrent<HelmholtzCavestriSolver>> brentPressure, brentDpDd, brentCavestriPressureT,
        brentCavestriPressureXi, brentCavestriEnthalpyT;
    // Evaluations of the composition residual and steps of the temperature
    // searches (serialised by the solver lock); for tests and benchmarks.
    long compositionResidualCount = 0, enthalpyResidualCount = 0;

private:
    // Oil at (p, T) into rho_Oil, cp_Oil, drhodT_Oil, h_Oil, s_Oil.
    void oilState(double p, double T, RefOilProperties* record) const;
    // Refrigerant at (p, T) from its equation (density search from start,
    // -1e300: none) into rho_Ref, h_Ref, s_Ref, cp_Ref and the derivatives.
    void refrigerantState(double p, double T, double start, RefOilProperties* record);
    // Refrigerant liquid at (p, T) near its saturation line.
    void saturatedLiquidState(double p, double T, RefOilProperties* record);
    // Oil fraction w of the liquid with p_Cav(T, w) = p (0.5 when not found).
    double liquidOilFraction(double p, double T, const RefOilProperties* record, bool* found);
    // The liquid's oil fraction drawn towards 1 within 20 K below Tc.
    double transitionBlend(double T, double w, double z, double Tc) const;
    double blendedVapourFraction(double p, double T, double z, const RefOilProperties* record, bool* found);
    // Density, h, s, cp of the two-phase state from the phase values.
    void mixTwoPhase(double z, RefrigerantProperties* record) const;
    // Temperature of the state at p with the given enthalpy (enthalpy true)
    // or entropy: the liquid at and below the bubble temperature (twoPhase
    // false) or the phase split above it, within 220 .. 550 K. Newton steps
    // with the state's own (dh/dT)_p from the record's temperature, kept in
    // the bracket the residuals narrow (bisection where a step leaves it);
    // each step computes the (p, T) values into the record, which holds
    // those of the returned temperature. Ends when the step is below 1e-8 K;
    // -1 with a message when the range holds no such state.
    double temperatureSearch(bool enthalpy, bool twoPhase, double p, double target, const double* xi,
                             RefrigerantProperties* record);
    // The (p, T) values of the liquid (twoPhase false) or the phase split into
    // the record; returns h or s, its (d/dT)_p in slope (T ds = dh taken for
    // s) and (dh/dp)_T in slopeP (0 for s).
    double stateAtTemperature(bool enthalpy, bool twoPhase, double p, double T, const double* xi,
                              RefrigerantProperties* record, double* slope, double* slopeP);
    bool searchFailed(RefrigerantProperties* record);
    // The five refrigerant derivative fields of a liquid extended by the
    // spinodal reduction: derivatives of that extension at (p, T), from the
    // refrigerant's saturation at T and the density search's values u.
    void reducedLiquidDerivatives(double p, double T, const StatePointData& bubble, const CavestriSolverUserData& u,
                                  RefOilProperties* record);
    // Heat capacity (dh/dT)_p of the refrigerant part from its derivative fields.
    static double refrigerantHeatCapacity(const RefOilProperties& record);
    // (drho/dp)_h and (drho/dh)_p of the ideal liquid mixture.
    void onePhaseDerivatives(double z, RefOilProperties* record) const;
    // The mixture's critical point at the refrigerant's critical temperature
    // for the oil fraction w (mirror extrapolation).
    void mirrorCriticalPoint(double w, RefrigerantProperties* record);
};

}  // namespace Vedur
