// VLE-fluid solver for pure gases and gas mixtures of up to 10 components
// with a cubic equation of state (Peng-Robinson by default; option
// EOS=SRK, RK or VDW on the first component). The thermodynamic core is
// CubicEquationOfState; this class adds the records, the component data
// with its fixed corrections, the options and the one-phase states from
// (p, T) and (d, T). It derives from SplineMixtureSolver but holds no tables,
// so its table bounds are -1.
#pragma once

#include <string>
#include <vector>

#include "cubic/CubicEquationOfState.h"
#include "cubic/DenseSolve.h"
#include "framework/SolverClassTable.h"
#include "mixture/SplineMixtureSolver.h"
#include "numerics/Newton1D.h"

struct PureGasCalculation;
struct PureLiquidCalculation;

namespace Vedur {

// Slopes of the split equations of a flash (PRSolverFlash.cpp): by T, by
// p and by the feed's mole fractions (byFeed[j][i]: of equation i by z_j),
// and the slopes of the phase amounts.
struct SplitSlopes {
    double byT[kCubicMaxComponents + 1], byP[kCubicMaxComponents + 1];
    double byFeed[kCubicMaxComponents][kCubicMaxComponents + 1];
    double xK[kCubicMaxComponents], yK[kCubicMaxComponents], xB[kCubicMaxComponents], yB[kCubicMaxComponents];
    double t[kCubicMaxComponents], K[kCubicMaxComponents];
    double massL = 0, massV = 0;
};

// A two-phase state at (T, p) of a feed with its derivatives along the
// equilibrium (mass basis): vapour mass fraction, h, s, v and the slopes of
// h and v by T, by p and by each feed mass fraction but the last (whose
// fraction takes up the change).
struct SplitState {
    double Q = 0, h = 0, s = 0, v = 0;
    double dhdT_p = 0, dhdp_T = 0, dvdT_p = 0, dvdp_T = 0;
    double dhdxi_pT[kCubicMaxComponents] = {}, dvdxi_pT[kCubicMaxComponents] = {};
};

// State record of the cubic solver: the base record, the step records of the
// difference quotients (main records only) and seven equation-of-state caches.
class PRProperties : public RefrigerantProperties {
public:
    PRProperties(int uniqueID, FluidSolver* solver, int nc);

    PR_EOS_cache cache;
    PR_EOS_cache liquidCache, vapourCache;
    PR_EOS_cache bubbleLiquidCache, bubbleVapourCache;
    PR_EOS_cache dewLiquidCache, dewVapourCache;
    // The missing liquid transport data have been reported for this record.
    bool liquidTransportReported = false;
    // The bubble (dew) search of the saturation block found a point; a side
    // that was not found holds its marker temperature and -1 values.
    bool bubbleFound = true, dewFound = true;
    // The two-phase state of the last (p, h) or (p, s) search with its
    // derivatives along the equilibrium.
    SplitState split;
};

// The equations of a split and the Newton system of a two-phase state at
// given (p, h): unknowns (ln K, beta, T), last row the mixture's h.
struct SplitNewtonRows {
    double G[kCubicMaxComponents + 1];
    DenseLU J;
};

// A saturation point of a record's composition at one pressure: its
// temperature, the densities of the record's phase and of the incipient
// phase, and the incipient composition.
struct SaturationPoint {
    double T = 0, dFeed = 0, dIncipient = 0;
    double xiIncipient[kCubicMaxComponents] = {}, xIncipient[kCubicMaxComponents] = {};
};

// User data of the temperature searches at (p, h) and (p, s).
struct InversionData {
    double p;
    double T_bubble, T_dew;
    double h_target;
    double s_target;
};

// Data of one component as the gas data sets give it.
struct CubicComponentData : CubicComponent {
    std::string library;
    double TMin = 1;        // lower temperature limit of the ideal-gas model [K]
    double TMax = 1e9;      // upper limit [K]
    double TTriple = 0;     // K
    double pTriple = 0;     // Pa
    VapourPressureFunctions vapourPressure;  // empty: start values from a three-point Antoine curve
    TransportFunctions transport;
    // Information of a heat-atlas gas model (empty short name: none).
    std::string shortName;
    double normalBoilingPoint = -1;  // K
};

class PRSolver : public SplineMixtureSolver, public CubicEquationOfState {
public:
    // Builds the solver from the component data (one entry per component of
    // the medium name, in order); xi holds nc-1 mass fractions, options the
    // option text of each component.
    PRSolver(std::string fullName, const std::vector<std::string>& libraries, const std::vector<std::string>& media,
             const std::vector<std::string>& options, const double* xi,
             const std::vector<CubicComponentData>& components, const CallbackFunctions* callbacks);
    ~PRSolver() override;
    // False when the component table was empty or too long (nothing built).
    bool isValid() const { return valid_; }

    // The registry's constructor: the components' gas models from their data
    // sets (none made: a message and no solver) and their liquid models
    // where the liquid data have the medium (else dataComplete is cleared).
    static FluidSolver* construct(const SolverConstruction& request);
    // Every component has a gas and a liquid model.
    bool dataComplete = true;

    // Registry test: every component from "VOVODEZO" (a row of the XTR gas
    // table) or "VDIWA"/"VDIWA2006" (a heat-atlas row); at most 10
    // components (more are refused with a message).
    static bool ThisSolverMightBeApplicable(std::vector<std::string>& library, std::vector<std::string>& medium,
                                            std::vector<std::string>& options, int& n, int& ncOut,
                                            std::vector<double>& xi, int& fixedComposition,
                                            const CallbackFunctions* callbacks);

    RefrigerantProperties* ConstructProperties(int uniqueID, int nc) override;
    void DestroyProperties(RefrigerantProperties* record) override;
    void prepareProperties(RefrigerantProperties* record) override;
    double M_xi(const double* xi, RefrigerantProperties* record) override;
    // The largest density below the co-volume density M / b of the record's
    // composition.
    double densityLimit(const RefrigerantProperties* record) const override;

    void compute1PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    void compute1PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* record) override;

    // Sets hRefOffset and sRefOffset from the first of "REF=IIR", "REF=NBP",
    // "REF=SATP", "REF=STP" found in options; false (offsets 0) when none is
    // found or the state cannot be established.
    bool setRefPoint(const std::string& options);
    VLEFluidInfoStruct getVLEFluidInfoStruct() override;

    // ------------------------------------------------------------ fugacities
    // ln phi_i of one phase whose cache holds calc_values and the root with
    // derivatives; the derivative arrays are written only when asked for
    // (dlnPhidxi[k][i] = d ln phi_i / d xi_k). x is not read.
    void lnFugacity(double p, double T, const double* x, bool withDp, bool withDT, bool withDxi, double* lnPhi,
                    double* dlnPhidp, double* dlnPhidT, double (*dlnPhidxi)[kCubicMaxComponents],
                    const PR_EOS_cache* cache) const;
    void Fugacity(double p, double T, const double* x, double* phi, const PR_EOS_cache* cache) const;
    // K_j = exp(lnPhiL_j - lnPhiV_j) from the work arrays.
    void equilibriumRatios(double* K) const;
    // Peng-Robinson coefficients from explicit inputs (kij 1-based) and the
    // component a_i of the last parameter evaluation.
    void Fugacity2(double p, double T, double Z, const double* x, double* lnPhi, double aMix, double bMix,
                   const double* const* kij) const;

    // ------------------------------------------------------------ saturation searches
    bool TBubble_xi(double p, double& d_l, double& d_v, double* xi_v, double& T, bool singleRootGuard, bool quiet,
                    PRProperties* record);
    bool TDew_xi(double p, double& d_l, double& d_v, double* xi_l, double& T, bool singleRootGuard, bool quiet,
                 PRProperties* record);
    bool pBubble_xi(double T, double& d_l, double& d_v, double* xi_v, double& p, bool singleRootGuard, bool quiet,
                    PRProperties* record);
    void Tsat_pn(double p, int n, double* T) override;
    // Newton callback of a component's saturation temperature (data: its
    // CubicComponentData).
    static void saturationPressureResiduum(double T, void* gas, double* f, double* dfdT);
    // Start estimates of component i: saturation temperature at p, pressure at T.
    double startTemperature(int i, double p);
    double startPressure(int i, double T) const;
    // Wilson's equilibrium ratio of component i, and the temperature where
    // the feed z (mole fractions) has its bubble (sum z K = 1) or dew point
    // (sum z / K = 1) at p by these ratios: restarts of the searches whose
    // component estimates lie far from the point.
    double wilsonRatio(int i, double T, double p) const;
    double wilsonTemperature(bool bubble, double p, const double* z) const;

    // ------------------------------------------------------------ flash and two-phase states
    // Isothermal flash of the feed xi (nc mass fractions) at (T, p); q, the
    // phase compositions and densities are start values in and results out
    // (q out: vapour mass fraction). The record's liquid and vapour caches
    // and phase mole fractions hold the split. False (a message, -1 in q,
    // the densities and compositions) when no split with equal fugacities,
    // distinct phases and a vapour fraction in [0, 1] is found.
    bool flash(double T, double p, const double* xi, double& q, double* xi_l, double* xi_v, double& d_l, double& d_v,
               bool flag, PRProperties* record);
    // The split equations at (ln K, beta) of feed z (mole fractions); the
    // Jacobian by (ln K, beta) and the slopes when asked for.
    bool splitEquations(double T, double p, const double* z, const double* lnK, double beta, PRProperties* record,
                        double* G, DenseLU* J, SplitSlopes* slopes);
    // The split from a start (ln K, beta); what failed into *reason.
    bool splitAt(double T, double p, const double* z, double* lnK, double& beta, PRProperties* record,
                 const char** reason);
    // The two-phase state and its derivatives at the split the record holds,
    // or at (ln K, beta) of feed z; rows, when given, receive the split
    // equations and the Newton system of (ln K, beta, T) with the mixture's h
    // as last row.
    bool splitDerivatives(double T, double p, const double* z, PRProperties* record, SplitState& out);
    bool splitDerivatives(double T, double p, const double* z, const double* lnK, double beta, PRProperties* record,
                          SplitState& out, SplitNewtonRows* rows);
    // h(p, T) and s(p, T) of the composition held in the enthalpy (entropy)
    // scratch record, one-phase or through the flash.
    double specificEnthalpy_pTxi(double p, double T, const double* xi, double T_bubble, double T_dew);
    double specificEntropy_pTxi(double p, double T, const double* xi, double T_bubble, double T_dew);
    double specificEnthalpyResiduum(void* data, double T);
    double specificEntropyResiduum(void* data, double T);

    void compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void compute1PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;
    void computeVLEProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    void computeVLEProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void computeVLEProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;
    void compute2PProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* record) override;
    void compute2PProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    void compute2PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;
    void compute2PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void computeVLETransportProperties_dTxi(double d, double T, const double* xi, RefrigerantProperties* record) override;
    void computeVLETransportProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void computeVLETransportProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;
    void computeVLETransportProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;

    // Passes of the last flash (for benchmarks and tests).
    int lastFlashPasses = 0;

    void computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* record) override;
    // A mixture has no saturation states at a given temperature; its (d, T)
    // states are one-phase states of the equation.
    bool offers(SolverOperation operation, const RefrigerantProperties*) const override {
        return nc == 1 || operation == SolverOperation::statesFromDensity;
    }
    void computeSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* record) override;
    // Not offered: clears the block and says so.
    void computeSaturationProperties_pT(double p, double T, RefrigerantProperties* record) override;
    void computeCriticalPoint_p_xi(const double* xi, RefrigerantProperties* record) override;

    // Molar-mass helpers over complete mass-fraction vectors.
    double M_withCachedValues_xi(const double* xi, RefrigerantProperties* record);
    double _M_xi(const double* xi) const;
    double _M_x(const double* x) const;
    void Mole(const double* xi, double* x) const;
    void Mass(const double* x, double* xi) const;

    double TMax = 1e9;  // smallest upper limit of the ideal-gas models [K]
    double TMin = 1;    // largest lower limit [K]
    bool useSpinodals = false;
    std::vector<double> xiDefault;
    // Per component: its heat-atlas row, or (componentIdIsNASA 1) its NASA
    // species index; -1 when neither.
    std::vector<int> componentId;
    int componentIdIsNASA[kCubicMaxComponents] = {};
    PRProperties* enthalpyScratchProperties = nullptr;
    PRProperties* entropyScratchProperties = nullptr;
    // Component data as the gas data give them (before the fixed corrections).
    std::vector<CubicComponentData> componentData;
    std::vector<CNewton2> saturationPressureNewton;
    CBrent<PRSolver> enthalpyBrent{this, &PRSolver::specificEnthalpyResiduum, 1e-9};
    CBrent<PRSolver> entropyBrent{this, &PRSolver::specificEntropyResiduum, 1e-9};

    // Work arrays of the phase-equilibrium computations (aligned for
    // vectorised loops over their rows).
    alignas(16) double kValues[kCubicMaxComponents] = {};
    alignas(16) double lnPhiL[kCubicMaxComponents] = {};
    alignas(16) double lnPhiV[kCubicMaxComponents] = {};
    alignas(16) double dlnPhiLdT[kCubicMaxComponents] = {};
    alignas(16) double dlnPhiVdT[kCubicMaxComponents] = {};
    alignas(16) double dlnPhiLdxi[kCubicMaxComponents][kCubicMaxComponents] = {};
    alignas(16) double dlnPhiVdxi[kCubicMaxComponents][kCubicMaxComponents] = {};

    void computeProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    void computeProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void computeProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;

private:
    enum class Input { pT, ph, ps, dT };
    // Where a value of the input (T, h or s) lies against the saturation
    // block at p: a side not found decides nothing beyond its own point.
    enum class Side { liquid, twoPhase, vapour, undecided, noEnvelope };
    Side sideOf(double value, double bubble, double dew, const PRProperties* record, double p) const;
    static void boundsOf(Input input, const PRProperties* record, double& bubble, double& dew);
    // The temperatures between which a one-phase state is two-phase for its
    // root choice (a side not found: its found neighbour; no envelope: Tc).
    void onePhaseLimits(const PRProperties* record, double p, double& TBubble, double& TDew) const;
    // The state of an input after the decision by sideOf: -1 and a message
    // where it rests on a failed search.
    void decideAndCompute(Input input, double p, double value, const double* xi, PRProperties* record);
    void compute(Input input, bool twoPhase, double p, double value, const double* xi, PRProperties* record);
    // The temperature of the two-phase state at (p, h) or (p, s): Newton on
    // T with the flash's slope dh/dT, kept inside the bubble and dew
    // temperatures; the record holds the split and its derivatives.
    bool twoPhaseTemperature(bool enthalpy, double p, double target, PRProperties* record, double& T);
    static void noPhaseSplit(PRProperties* record);
    // Substitution passes of the flash before its Newton steps.
    int passesBeforeNewton_ = 12;
    // The last bubble or dew search ended on |S - 1| <= 1e-12.
    bool lastSearchExact_ = false;
    // h and s of the scratch record at (p, T).
    void scratchState(PRProperties* scratch, double p, double T, double T_bubble, double T_dew);
    void onePhaseInversion(bool enthalpy, double p, double value, PRProperties* record);
    void vleBlock(Input input, double p, double second, const double* xi, PRProperties* record);
    void twoPhaseState(Input input, double first, double second, PRProperties* record);
    // ------------------------------------------------------------ saturation points
    // Equal phases: the trivial solution of the bubble and dew equations.
    bool phasesCoincide(const double* xFeed, const double* xIncipient, double dFeed, double dIncipient) const;
    // One side of the saturation block at p (bubble or dew): the damped-Newton
    // search (warm, then from its cold start), then the traced branch (only
    // that with SideSearch::traced); the record's side holds the point, or
    // the marker and -1 values.
    enum class SideSearch { all, traced };
    bool saturationSide(bool bubble, double p, PRProperties* record, SideSearch how);
    void failedSaturationSide(bool bubble, double p, PRProperties* record) const;
    // The branch of the envelope traced up to p (PRSolverSaturation.cpp).
    bool saturationByContinuation(bool bubble, double p, PRProperties* record, SaturationPoint* point);
    // Residuals (and Jacobian) of the saturation equations at X = (ln K_i,
    // ln T, ln p), variable spec held; Newton on them.
    bool saturationEquations(bool bubble, const double* z, const double* X, double* F, DenseLU* J, int spec,
                             PRProperties* record, SaturationPoint* point);
    bool saturationNewton(bool bubble, const double* z, double* X, int spec, PRProperties* record,
                          SaturationPoint* point);
    // d ln phi_i / d n_j of a phase (n_j its unnormalised mole amounts, sum
    // of M_j n_j massSum) from the derivatives by its mass fractions.
    void moleFractionSlopes(const double (*D)[kCubicMaxComponents], const double* xiPhase, double massSum,
                            double (*A)[kCubicMaxComponents]) const;
    // Spinodal states of a pure fluid in place of the saturation states.
    bool spinodalTemperature(bool liquidSide, double p, double X0, double& d_l, double& d_v, double& T,
                             PRProperties* record);
    bool spinodalPressure(double T, double X0, double& d_l, double& d_v, double& p, PRProperties* record);
    // The composition list of the messages ("%g, " per mass fraction).
    void compositionText(const PRProperties* record, char* buffer, size_t size) const;
    // The failure messages of the three searches ("too many resets" when
    // only manyResets holds).
    void reportSearch(const PRProperties* record, const char* tag, bool failed, bool manyResets, const char* what,
                      const char* input, double value, const char* slopeName, double D, double S, double slope,
                      int counter) const;
    bool valid_ = false;
    // Models of the data-set constructor, owned (null and empty otherwise).
    PureGasCalculation** gasModels_ = nullptr;
    std::vector<PureLiquidCalculation*> liquidModels_;
    // Steps 5 to 7 of both one-phase states at (p, T) with the cache set.
    void finishOnePhase(double p, double T, PRProperties* record);
    static PRProperties* asCubicRecord(RefrigerantProperties* record);
};

}  // namespace Vedur
