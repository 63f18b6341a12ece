// VLE-fluid solver for pure gases and gas mixtures of up to 10 components
// with a cubic equation of state (Peng-Robinson by default; option
// EOS=SRK, RK or VDW on the first component). The thermodynamic core is
// CubicEquationOfState; this class adds the records, the component data
// with its fixed corrections, the options and the one-phase states from
// (p, T) and (d, T). It derives from SplineMixtureSolver but holds no tables,
// so its table bounds are -1.
#pragma once

#include <limits>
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

// A saturation point of a record's composition (the feed) at one pressure:
// its temperature, the densities of the feed and of the incipient phase, the
// incipient composition, the unknowns X = (ln K_i, ln T, ln p) of the
// saturation equations (K_i = incipient / feed mole fraction), which roots
// of the cubic the feed and the incipient phase take, its kind (bubble
// point: the feed is the denser phase) and the slope by T of the feed's
// tangent-plane distance at the incipient phase (negative: the feed splits
// above T, the point is the lower end of the two-phase range at p;
// positive: the upper end).
struct SaturationPoint {
    double T = 0, dFeed = 0, dIncipient = 0;
    double xiIncipient[kCubicMaxComponents] = {}, xIncipient[kCubicMaxComponents] = {};
    double X[kCubicMaxComponents + 2] = {};
    bool feedLiquidRoot = true, incipientLiquidRoot = false;
    bool bubble = true;
    double dtmdT = 0;
    bool lowerEnd() const { return dtmdT < 0; }
};

// The phase envelope of a composition, traced in pressure: lines of points X
// = (ln K_i, ln T, ln p) with the feed's root at each and whether the
// point's lighter phase is gas-like; the vapour-liquid part of each line
// (from its start while the lighter phase is gas-like), its largest
// pressure (cricondenbar) with its temperature, its largest temperature
// (cricondentherm) with its pressure, and the critical point where a line
// crosses K = 1 (-1 where none was traced).
struct EnvelopeTrace {
    bool traced = false;
    std::vector<double> xi;
    double p0 = 0;  // the pressure the lines start at
    struct Point {
        double X[kCubicMaxComponents + 2];
        bool feedLiquidRoot;
        bool gasLike = true;
    };
    std::vector<std::vector<Point>> lines;
    // Points of each line that belong to the vapour-liquid envelope.
    std::vector<size_t> vapourLiquidPoints;
    double pTop = -1, TAtTop = -1, THottest = -1, pAtHottest = -1, Tc = -1, pc = -1;
    // The trace ended where the envelope may go on (at a three-phase point
    // no stable range goes on from, or at a step that failed), at this
    // pressure and temperature; incomplete: the stability test finds a
    // vapour-liquid range just above its top, or the trace could not step
    // from its start at all (the incipient phase stays the feed, as of two
    // data sets of one substance): its extremes are not the envelope's.
    enum class Stop { none, threePhase, failedStep, noStep };
    Stop stop = Stop::none;
    bool incomplete = false;
    double pIncomplete = -1, TIncomplete = -1;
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
    // The ends of the two-phase range at the saturation block's pressure:
    // the lower end (the record's phase splits above its temperature) in the
    // bubble block, the upper end in the dew block; an end that was not
    // found holds its marker temperature and -1 values. Where the ends are
    // of the other kind (the lower end a dew point: the record's phase is the
    // lighter one there; the upper end a bubble point), the flags say so.
    bool bubbleFound = true, dewFound = true;
    // Whether the incipient phase of the lower (upper) end lies on the
    // liquid root of the cubic.
    bool incipientLiquidRoot[2] = {false, true};
    bool lowerIsDewPoint = false, upperIsBubblePoint = false;
    // The pressure of the saturation block lies above the phase envelope of
    // the composition (the blocks hold the critical copy).
    bool aboveEnvelope = false;
    EnvelopeTrace envelope;
    // A (p, T) state whose phase no end of the two-phase range decides, as
    // the stability test decided it (0 liquid side, 1 two-phase, 2 vapour
    // side), with the trial phase of a split; reset with the saturation block.
    double decidedP = kUnset, decidedT = kUnset;
    int decidedSide = -1;
    double decidedTrial[kCubicMaxComponents] = {};
    // The two-phase state of the last (p, h) or (p, s) search with its
    // derivatives along the equilibrium.
    SplitState split;
    // Whether the liquid and the vapour of the split the record holds lie on
    // the liquid root of the cubic (a split of two dense phases may have
    // both on it, or its labels exchanged by density).
    bool splitLiquidRoot[2] = {true, false};
    // The state of a mixture's (p, T), (p, h) or (p, s) inputs, decided from
    // the inputs alone (never from an earlier state or from the ends of the
    // two-phase range): its kind (kLiquidSide, kTwoPhase, kVapourSide, or
    // kNoState: refused or not found, reported) and temperature; a two-phase
    // state's split is held in the record's phase fields. Made by the VLE
    // block and read by the state of the same inputs (fresh until then).
    struct Decision {
        int input = -1;
        double p = 0, value = 0;
        int kind = -1;
        double T = 0;
        bool fresh = false;
    } decision;
    // The VLE block of a one-phase state, still to be filled from the ends
    // of the two-phase range at its pressure (side: kLiquidSide or
    // kVapourSide).
    bool phaseBlockPending = false;
    int pendingSide = 0;
    // The ends of the two-phase range at endsP, still to be computed.
    bool endsPending = false;
    double endsP = 0;
};

// The equations of a split and the Newton system of a two-phase state at
// given (p, h): unknowns (ln K, beta, T), last row the mixture's h.
struct SplitNewtonRows {
    double G[kCubicMaxComponents + 1];
    DenseLU J;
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
    // A split the flash found, its phases labelled by density (the denser
    // is the liquid; beta follows), accepted when it is stable; lower (when
    // given) receives the phase of least tangent-plane distance found.
    bool stableSplit(double T, double p, double& beta, PRProperties* record, const char** reason,
                     double* lower = nullptr);
    // The split equations at (ln K, beta) of feed z (mole fractions); the
    // Jacobian by (ln K, beta) and the slopes when asked for. The roots: see
    // splitRootsByGibbsEnergy_.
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
    bool splitDerivativesOnRoots(double T, double p, const double* z, const double* lnK, double beta,
                                 PRProperties* record, SplitState& out, SplitNewtonRows* rows);
    // h(p, T) and s(p, T) of the composition held in the enthalpy (entropy)
    // scratch record, one-phase or through the flash.
    double specificEnthalpy_pTxi(double p, double T, const double* xi, double T_bubble, double T_dew);
    double specificEntropy_pTxi(double p, double T, const double* xi, double T_bubble, double T_dew);
    double specificEnthalpyResiduum(void* data, double T);
    double specificEntropyResiduum(void* data, double T);

    void compute1PProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void compute1PProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;
    void computeVLEProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    // Where an end of the two-phase range is missing at p the stability test
    // decides each (p, T) state: the phase split is computed for every T.
    void setVLE_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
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
    // The saturation block at p; a mixture's missing bubble or dew point is
    // reported (on every call).
    void setSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* record) override;
    // The bubble and dew members at p: of a mixture the end of the two-phase
    // range that is a point of this kind, else the marker (bubble
    // temperature TMin, dew temperature 1 K, other values -1) with a message
    // on every call.
#define VEDUR_CUBIC_SATURATION_MEMBER_S(stem) \
    double stem##_pxi(double p, const double* xi, RefrigerantProperties* record) override;
#define VEDUR_CUBIC_SATURATION_MEMBER_N(stem) \
    double stem##_pxin(double p, const double* xi, int n, RefrigerantProperties* record) override;
    VEDUR_CUBIC_SATURATION_MEMBER_S(T_bubble) VEDUR_CUBIC_SATURATION_MEMBER_S(T_dew)
    VEDUR_CUBIC_SATURATION_MEMBER_S(d_bubble) VEDUR_CUBIC_SATURATION_MEMBER_S(d_dew)
    VEDUR_CUBIC_SATURATION_MEMBER_S(h_bubble) VEDUR_CUBIC_SATURATION_MEMBER_S(h_dew)
    VEDUR_CUBIC_SATURATION_MEMBER_S(s_bubble) VEDUR_CUBIC_SATURATION_MEMBER_S(s_dew)
    VEDUR_CUBIC_SATURATION_MEMBER_S(p_bubble) VEDUR_CUBIC_SATURATION_MEMBER_S(p_dew)
    VEDUR_CUBIC_SATURATION_MEMBER_S(cp_bubble) VEDUR_CUBIC_SATURATION_MEMBER_S(cp_dew)
    VEDUR_CUBIC_SATURATION_MEMBER_S(beta_bubble) VEDUR_CUBIC_SATURATION_MEMBER_S(beta_dew)
    VEDUR_CUBIC_SATURATION_MEMBER_S(kappa_bubble) VEDUR_CUBIC_SATURATION_MEMBER_S(kappa_dew)
    VEDUR_CUBIC_SATURATION_MEMBER_S(w_bubble) VEDUR_CUBIC_SATURATION_MEMBER_S(w_dew)
    VEDUR_CUBIC_SATURATION_MEMBER_N(xi_vbubble) VEDUR_CUBIC_SATURATION_MEMBER_N(xi_ldew)
#undef VEDUR_CUBIC_SATURATION_MEMBER_S
#undef VEDUR_CUBIC_SATURATION_MEMBER_N
    // The cricondenbar and cricondentherm members of a mixture: the largest
    // pressure and the largest temperature of the traced phase envelope of
    // the composition (the critical members keep the mass-mean critical
    // point).
    double p_ccb_xi(const double* xi, RefrigerantProperties* record) override;
    // An extreme of the traced envelope; of one that ends at a three-phase
    // point it could not pass, the marker and a message.
    double envelopeExtreme(PRProperties* record, double EnvelopeTrace::*field, const char* where);
    double T_ccb_xi(const double* xi, RefrigerantProperties* record) override;
    double p_cct_xi(const double* xi, RefrigerantProperties* record) override;
    double T_cct_xi(const double* xi, RefrigerantProperties* record) override;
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

    // The state accessors of (p, T), (p, h) and (p, s): a mixture's state
    // is computed without the ends of the two-phase range at its pressure;
    // the phase values of a one-phase state (which are those ends) follow
    // when something reads them. The answers are the same either way.
#define VEDUR_CUBIC_STATE_ACCESSOR_S(stem, word, kind, exp, SUF) \
    double stem##_##SUF(double x, double y, const double* xi, RefrigerantProperties* props) override;
#define VEDUR_CUBIC_STATE_ACCESSOR_N(stem, word, kind, exp, SUF) \
    double stem##_##SUF##n(double x, double y, const double* xi, int n, RefrigerantProperties* props) override;
#define VEDUR_CUBIC_STATE_ACCESSOR(stem, word, kind, exp, SUF) VEDUR_CUBIC_STATE_ACCESSOR_##kind(stem, word, kind, exp, SUF)
    VEDUR_STATE_ACCESSORS(VEDUR_CUBIC_STATE_ACCESSOR, pTxi)
    VEDUR_STATE_ACCESSORS(VEDUR_CUBIC_STATE_ACCESSOR, phxi)
    VEDUR_STATE_ACCESSORS(VEDUR_CUBIC_STATE_ACCESSOR, psxi)
#undef VEDUR_CUBIC_STATE_ACCESSOR
#undef VEDUR_CUBIC_STATE_ACCESSOR_N
#undef VEDUR_CUBIC_STATE_ACCESSOR_S
    // A pure fluid's (T, q) state at or above its critical temperature is
    // refused with a message (no two phases coexist there).
    void setState_Tqxi(double T, double q, const double* xi, RefrigerantProperties* record) override;
    // A mixture offers no state at given (p, q) and no saturation at a given
    // density: refused with a message, no value of an earlier state.
    void setState_pqxi(double p, double q, const double* xi, RefrigerantProperties* record) override;
    void setSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* record) override;
    // The incipient phases at a given temperature, which a mixture does not
    // offer: the refusal's marker, never a composition an earlier state left.
    double xi_ldew_Txin(double T, const double* xi, int n, RefrigerantProperties* record) override;
    double xi_vbubble_Txin(double T, const double* xi, int n, RefrigerantProperties* record) override;
    void setVLE_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void setVLE_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;
    void computeVLEAdditionalProperties_pTxi(double p, double T, const double* xi, RefrigerantProperties* record) override;
    void computeVLEAdditionalProperties_phxi(double p, double h, const double* xi, RefrigerantProperties* record) override;
    void computeVLEAdditionalProperties_psxi(double p, double s, const double* xi, RefrigerantProperties* record) override;

private:
    enum class Input { pT, ph, ps, dT };
    // Kinds of a mixture's state (PRProperties::Decision).
    static constexpr int kNoState = -1, kLiquidSide = 0, kTwoPhase = 1, kVapourSide = 2;
    // The temperatures a state may lie at: the range continued down to a
    // quarter of its lower end (a pure fluid: to half its triple-point
    // temperature, where that is higher) and up to ten times its upper end.
    double lowestTemperature() const { return nc == 1 ? std::max(0.25 * TMin, 0.5 * TT[0]) : 0.25 * TMin; }
    double highestTemperature() const { return 10 * TMax; }
    // The state of a mixture's inputs into the record's decision (and, for
    // two phases, its split into the record's phase fields).
    void decide(Input input, double p, double value, PRProperties* record);
    void decideTemperature(double p, double T, PRProperties* record);
    void decideInversion(bool enthalpy, double p, double target, PRProperties* record);
    // The side of a one-phase mixture state (kLiquidSide: denser than the
    // critical density of the cubic at its composition, x mole fractions,
    // d density; else kVapourSide).
    int sideOfPhase(const double* x, double d) const;
    // The VLE block of a one-phase mixture state from the ends of the
    // two-phase range at its pressure, and those ends where still pending.
    void fillPhaseBlock(PRProperties* record);
    void ensureEnds(PRProperties* record);
    // The saturation block at p (the ends of a mixture's two-phase range).
    void saturationBlock(double p, PRProperties* record);
    void completePending(PRProperties* record);
    // cp, h, s, beta and kappa of the incipient phase of an end (side 0
    // lower, 1 upper) at p, its cache evaluated anew.
    void incipientValues(int side, double p, PRProperties* record, double& cp, double& h, double& s, double& beta,
                         double& kappa);
    // The state accessor being served may leave the VLE block of a
    // one-phase mixture state pending.
    bool deferPhaseBlock_ = false;
    struct DeferScope {
        PRSolver& solver;
        bool saved;
        DeferScope(PRSolver& s, const RefrigerantProperties* r);
        ~DeferScope() { solver.deferPhaseBlock_ = saved; }
    };
    // Lowers the record's validity below its VLE block when that block was
    // made for other inputs (a mixture's VLE block belongs to one state).
    void newInputs(Input input, double p, double value, RefrigerantProperties* record) const;
    // Beyond the temperature range: a one-phase state that the extrapolated
    // equation gives as a stable state (cp, cv, kappa, w positive and
    // finite), else a refusal with a message (false).
    bool stableBeyondRange(const char* where, PRProperties* record);
    void refuseState(PRProperties* record);
    // The pressures a state may lie at: up to 10000 times the largest
    // critical pressure of the components (where h, which tends to p b / M,
    // still depends on T far beyond rounding).
    double highestPressure() const { return 1e4 * largestCriticalPressure_; }
    double largestCriticalPressure_ = 0;
    // A state at p (and T, NaN: not known yet) within the continuation of
    // the range; else false with a message naming it.
    bool withinContinuation(PRProperties* record, const char* where, const char* quantity, double value, double p,
                            double T) const;
    void criticalPhaseBlock(double p, PRProperties* record);
    // The temperature of the split the record holds at T brought to h (or
    // s) = target at p, between lo and hi (scale: of h or s, for the
    // residual): Newton on the split's equations and h, or on T with the
    // slope ds/dT of the split; the record holds the split and its
    // derivatives.
    bool splitTemperature(bool enthalpy, double p, double target, PRProperties* record, double lo, double hi,
                          double scale, double& T);
    // The least negative tangent-plane distance within the stability test's
    // margin at a trial phase away from the feed, of the last test (0:
    // none), with that phase.
    double marginalDistance_ = 0;
    double marginalTrial_[kCubicMaxComponents] = {};
    // The stability test of the feed z at (T, p) on its root of lower Gibbs
    // energy (density d out): kStable, kUnstable or kMarginal (stable within
    // the margin; the record's decidedTrial holds the phase to try a split
    // from).
    enum class Stability { stable, unstable, marginal };
    Stability feedStability(double T, double p, const double* z, PRProperties* record, double* d);
    // The flash and the split searches test every split they accept for
    // stability (off while a split only starts a search whose answer is
    // tested).
    bool verifySplits_ = true;
    // The test of a split's phase also starts from phases purer in each
    // component (a hundredth of the others): from a tenth the substitution
    // may slide to the split's other phase (water with hydrocarbons: from a
    // water-rich start to the water-rich gas, past the water liquid that
    // undercuts both phases).
    bool purerTrials_ = false;
    // The flash starts from the split passed in first (a search moving along
    // one state's splits).
    bool flashFromPassedSplit_ = false;
    // Where a value of the input (T, h or s) lies against the saturation
    // block at p: a side not found decides nothing beyond its own point.
    enum class Side { liquid, twoPhase, vapour, undecided, noEnvelope };
    Side sideOf(double value, double bubble, double dew, const PRProperties* record, double p) const;
    // sideOf for an input of a pure fluid.
    Side sideAt(Input input, double p, double value, PRProperties* record);
    static void boundsOf(Input input, const PRProperties* record, double& bubble, double& dew);
    // The temperatures between which a one-phase state is two-phase for its
    // root choice (a side not found: its found neighbour; no envelope: Tc).
    void onePhaseLimits(const PRProperties* record, double p, double& TBubble, double& TDew) const;
    // Limits of onePhaseLimits that ask for the root of lower Gibbs energy
    // (above the phase envelope, where no end of a two-phase range decides).
    static constexpr double kRootByGibbsEnergy = -1;
    // Whether a one-phase state at T takes the liquid root: below the mean
    // of the limits, or by Gibbs energy (c holds the parameters at T of the
    // composition x, mole fractions).
    bool liquidRootAt(double T, double p, double TBubble, double TDew, const double* x, PR_EOS_cache& c) const;
    // The vapour fraction of a pure fluid's one-phase state (0 on the
    // liquid side, 1 on the vapour side; above the critical pressure by the
    // critical temperature).
    double onePhaseQuality(const PRProperties* record) const;
    // The state of an input: a mixture's by its decision, a pure fluid's by
    // its saturation block; -1 and a message where none is found.
    void decideAndCompute(Input input, double p, double value, const double* xi, PRProperties* record);
    void compute(Input input, bool twoPhase, double p, double value, const double* xi, PRProperties* record);
    // h (or s) of the equilibrium state at (p, T) of the composition held in
    // the scratch record: one phase where the stability test says so (on
    // the root of lower Gibbs energy), else the stable split (NaN: none).
    double equilibriumValue(bool enthalpy, double p, double T, PRProperties* scratch, bool& twoPhase);
    // The temperature of the equilibrium state at (p, h) or (p, s), wherever
    // its phases lie: a bracketed search on equilibriumValue; a two-phase
    // answer leaves its split in the record, solved on the split itself.
    // Where the search fails because h or s steps at one temperature (a
    // third phase appears there), the step: its temperatures within 1 K
    // and the values on either side (Tlow 0: no step found).
    struct Jump {
        double Tlow = 0, low = 0, Thigh = 0, high = 0;
        // The target lies beyond the values low and high of the search's
        // lowest and highest temperatures.
        bool beyond = false;
    };
    bool equilibriumTemperature(bool enthalpy, double p, double target, PRProperties* record, double& T,
                                bool& twoPhase, Jump& jump);
    // The two-phase part of the VLE block at (p, T) from the split the
    // record holds.
    void vleFromSplit(Input input, double p, double T, PRProperties* record);
    static void noPhaseSplit(PRProperties* record);
    // Substitution passes of the flash before its Newton steps.
    int passesBeforeNewton_ = 12;
    // The split equations put each phase on the root of lower Gibbs energy
    // (a liquid-liquid split) instead of the liquid on the liquid root and
    // the vapour on the vapour root.
    bool splitRootsByGibbsEnergy_ = false;
    // The split equations keep the roots the record's split lies on.
    bool splitRootsOfRecord_ = false;
    // A failed flash reports nothing (the search that called it moves on).
    bool quietFlash_ = false;
    // The last bubble or dew search ended on |S - 1| <= 1e-12 (and the
    // slope by T of the feed's tangent-plane distance at its incipient phase).
    bool lastSearchExact_ = false;
    double lastSearchSlope_ = 0;
    // h and s of the scratch record at (p, T).
    void scratchState(PRProperties* scratch, double p, double T, double T_bubble, double T_dew);
    void onePhaseInversion(bool enthalpy, double p, double value, PRProperties* record);
    void vleBlock(Input input, double p, double second, const double* xi, PRProperties* record);
    void twoPhaseState(Input input, double first, double second, PRProperties* record);
    // ------------------------------------------------------------ saturation points
    // Equal phases: the trivial solution of the bubble and dew equations.
    bool phasesCoincide(const double* xFeed, const double* xIncipient, double dFeed, double dIncipient) const;
    // The two ends of the two-phase range of a mixture's composition at p
    // (PRSolverSaturation.cpp) into the record's bubble block (lower end)
    // and dew block (upper end); above the vapour-liquid envelope the blocks
    // take the critical copy.
    void saturationEnds(double p, PRProperties* record);
    // An end of this side from the cold bubble (lower) or dew (upper) search.
    bool searchedEnd(int side, double p, const double* z, PRProperties* record, SaturationPoint& s);
    // Whether a point is an end of this side (1), none (0), or whether the
    // feed is unstable there (-1, trial receives the phase that splits off).
    int endTest(int side, double p, const double* z, const SaturationPoint& s, bool ownKindOnly, double* trial);
    // The end of this side from a point: itself when it passes endTest,
    // else, where the feed splits there already, the end of the range
    // beyond it (rangeEnd).
    bool endFrom(int side, double p, const double* z, const SaturationPoint& s, bool ownKindOnly,
                 PRProperties* record, SaturationPoint& out);
    // The end of this side of the two-phase range that holds T (where the
    // feed splits off the trial phase): Newton from the trial, else the
    // stability test stepped away from T, bisected and brought to the
    // saturation equations.
    bool rangeEnd(int side, double p, const double* z, double T, const double* trial, PRProperties* record,
                  SaturationPoint& out);
    // The end of the range on the other side of the end found at Tend (side:
    // the side sought): from a temperature just inside the range where the
    // stability test sees the split (the incipient phase w as its trial).
    bool otherEnd(int side, double p, const double* z, double Tend, const double* w, PRProperties* record,
                  SaturationPoint& out);
    // The saturation point at p from the incipient phase w at T (each phase
    // on its root of lower Gibbs energy there).
    bool pointFrom(int side, double p, const double* z, double T, const double* w, PRProperties* record,
                   SaturationPoint& s);
    // A range is vapour-liquid when the lighter phase at its upper end is
    // gas-like: its molar volume at least twice the co-volume b of its
    // composition.
    bool vapourLiquidEnd(const double* z, const SaturationPoint& s) const;
    // The molar volume of a point's lighter phase over its co-volume b.
    double lighterVolumeRatio(const double* z, const SaturationPoint& s) const;
    // ... or, with dense phases, a crossing of the vapour-liquid part of the
    // traced envelope.
    bool vapourLiquidRangeEnd(double p, const double* z, const SaturationPoint& s, PRProperties* record);
    // The segment of a traced line across its critical point (the line's
    // size: none).
    size_t criticalSegment(const std::vector<EnvelopeTrace::Point>& line) const;
    // v_c / b at the critical point of the cubic (Z_c / Omega_b), and
    // whether a phase of composition x (mole fractions) and density d is
    // lighter than the critical density of the cubic at that composition.
    double criticalVolumeRatio() const {
        return (eosType == EOS_PR ? 0.30740130869870 : eosType == EOS_VDW ? 0.375 : 1.0 / 3) / OmegaB();
    }
    bool vapourLike(const double* x, double d) const;
    // The upper end of the vapour-liquid range at p by the stability test
    // stepped down from above every component's critical temperature (where
    // no whole envelope was traced).
    bool scannedUpperEnd(double p, const double* z, PRProperties* record, SaturationPoint& out);
    void storeEnd(int side, const SaturationPoint& s, bool evaluate, PRProperties* record);
    void missingEnd(int side, PRProperties* record) const;
    // Which end of the record's saturation block holds the bubble (dew)
    // point at its pressure, -1 for none; the message of a missing one.
    int endOfKind(bool bubble, const PRProperties* record) const;
    void reportMissingPoint(bool bubble, double p, const PRProperties* record) const;
    using SaturationField = double RefrigerantProperties::*;
    // The end a bubble (dew) member reads at p (-1: none, reported), with
    // the range warning of a point below the lower temperature limit.
    int saturationEnd(bool bubble, double p, const double* xi, RefrigerantProperties* record,
                      const char* functionName);
    double saturationMember(bool bubble, SaturationField own, SaturationField other, double p, const double* xi,
                            RefrigerantProperties* record, const char* functionName);
    // The warning of a pressure above the envelope (once per record).
    void warnAboveEnvelope(double p, RefrigerantProperties* record, const char* functionName) const;
    // The envelope of the record's composition, traced once per composition
    // (again for a pressure p below its start).
    const EnvelopeTrace& tracedEnvelope(PRProperties* record, double p);
    // The refined extremes, the vapour-liquid part and its top and hottest
    // point of a traced envelope.
    void summariseEnvelope(EnvelopeTrace& e, const double* z, PRProperties* record);
    // A vapour-liquid phase is gas-like with at least this multiple of the
    // co-volume b of its composition as molar volume.
    static constexpr double kGasLikeVolume = 2;
    // A trace whose top reaches this share of the mass-mean critical
    // pressure is whole.
    static constexpr double kWholeEnvelope = 0.05;
    void traceLine(bool bubbleStart, const double* z, double p0, PRProperties* record, EnvelopeTrace& e,
                   bool* closed);
    bool lineStart(bool bubble, const double* z, double p0, PRProperties* record, SaturationPoint& s);
    // A traced line ends where it turns metastable (another phase undercuts
    // the feed at the point: a three-phase point), at most this many times
    // per line, and goes on from the end of the stable range there.
    static constexpr int kMaxLineSwitches = 8;
    static constexpr size_t kCheckEvery = 4;
    // Whether the feed is stable at a traced point (other than by its
    // incipient phase).
    bool stableOnLine(const EnvelopeTrace::Point& point, const double* z);
    // The critical point of a line (the first traced), and the line put into e.
    void finishLine(std::vector<EnvelopeTrace::Point>& points, EnvelopeTrace& e) const;
    // The three-phase point between the stable traced point a and the
    // unstable b: the last stable point joins points, next receives the end
    // of the stable range at the first unstable point's pressure.
    bool threePhasePoint(const double* a, const double* b, bool feedLiquid, const double* z,
                         PRProperties* record, std::vector<EnvelopeTrace::Point>& points, SaturationPoint& next);
    // The extreme of X[of] (the largest for sign 1, the smallest for -1)
    // between the neighbours of point at of a line, when it lies beyond
    // that point.
    bool refinedExtreme(const std::vector<EnvelopeTrace::Point>& line, size_t at, int of, double sign,
                        const double* z, PRProperties* record, EnvelopeTrace::Point& out);
    std::vector<SaturationPoint> envelopeCrossings(double p, const double* z, PRProperties* record);
    // The point at ln p = lnP between two traced points a and b.
    bool segmentCrossing(const double* a, const double* b, bool feedLiquid, double lnP, const double* z,
                         PRProperties* record, SaturationPoint& s);
    // Residuals (and Jacobian) of the saturation equations at X = (ln K_i,
    // ln T, ln p), variable spec held, with the caches of a side (0 bubble
    // block, 1 dew block) and the feed on the liquid or the vapour root;
    // Newton on them (last: the factorised Jacobian at the last step).
    // (incipientLiquid: the incipient phase's root, -1 the other one than
    // the feed's.)
    bool saturationEquations(int side, bool feedLiquid, const double* z, const double* X, double* F, DenseLU* J,
                             int spec, PRProperties* record, SaturationPoint* point, int incipientLiquid = -1);
    bool saturationNewton(int side, bool feedLiquid, const double* z, double* X, int spec, PRProperties* record,
                          SaturationPoint* point, DenseLU* last = nullptr, int incipientLiquid = -1);
    // dX / d ln p along the envelope at X.
    bool envelopeSlope(int side, bool feedLiquid, const double* z, const double* X, PRProperties* record,
                       double* slope);
    // ------------------------------------------------------------ stability (PRSolverStability.cpp)
    // ln phi of composition x (mole fractions) at (T, p) on the root of
    // lower Gibbs energy (c receives its state); returns sum x ln phi.
    double stableRootLnPhi(double T, double p, const double* x, double* lnPhi, PR_EOS_cache& c, bool* liquidRoot);
    void lnPhiOnRoot(double T, double p, const double* x, bool liquidRoot, double* xi, double* lnPhi,
                     double (*D)[kCubicMaxComponents], PR_EOS_cache& c);
    // The least tangent-plane distance of phase z (its ln phi lnPhiZ) over
    // the stationary points reached from Wilson's vapour- and liquid-like
    // estimates, the given trial compositions and a phase rich in each
    // component (it stops at the first negative one; a distance within the
    // rounding of ln phi counts as 0); trialOut receives the trial
    // composition of the least. known: a stationary point with tm = 0 (the
    // other phase of a split of z), where a trial that reaches it stops.
    double tangentPlaneMinimum(double T, double p, const double* z, const double* lnPhiZ,
                               const double* const* trials, int trialCount, double* trialOut,
                               const double* known = nullptr);
    // tm of the unnormalised trial amounts W against d_i = ln z_i + ln phi_i(z);
    // h_i = ln W_i + ln phi_i(w) - d_i (its slope by W_i); A (when given) the
    // slopes d ln phi_i / d n_j of the trial phase (A[j][i], amounts summing to 1).
    double tangentPlaneDistance(double T, double p, const double* W, const double* d, double* h,
                                double (*A)[kCubicMaxComponents], PR_EOS_cache& c);
    // Newton on alpha_i = 2 sqrt(W_i) from W (Michelsen's second-order
    // minimisation of tm, with halved steps while tm does not fall); returns
    // tm at the end, W the trial reached.
    double tangentPlaneNewton(double T, double p, const double* z, const double* d, double* W,
                              bool stopWhenNegative, PR_EOS_cache& c);
    // The stationary point of tm reached from W (substitution, then Newton);
    // stopWhenNegative: stop as soon as tm < -1e-8; known (or null): a
    // stationary point with tm = 0, where the trial stops too. Returns tm, W
    // the trial.
    double stationaryPoint(double T, double p, const double* z, const double* d, double* W, bool stopWhenNegative,
                           PR_EOS_cache& c, const double* known = nullptr);
    // Wilson's vapour-like (z K) or liquid-like (z / K) trial amounts.
    void wilsonTrial(double T, double p, const double* z, bool vapourLike, double* W) const;
    // Both stationary points of tm with tm < 0 (from Wilson's vapour- and
    // liquid-like trials) as a start of a flash: ln K_i = ln(y_i / x_i), the
    // vapour-like over the liquid-like one. False without two distinct ones.
    bool stationaryPair(double T, double p, const double* z, double* lnK);
    // Phase z on the given root is stable at (T, p); trial: a further start;
    // trialOut: the composition of the least tangent-plane distance found;
    // known: the other phase of a split of z (a stationary point, tm = 0).
    bool isStablePhase(double T, double p, const double* z, bool liquidRoot, const double* trial,
                       double* trialOut = nullptr, const double* known = nullptr);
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
