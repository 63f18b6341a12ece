// Polymorphic base class of every solver for fluids with vapour-liquid
// equilibrium. A solver is shared by all users of one medium and keeps no
// per-state data: every operation takes a property record as last argument,
// tests it against its cached inputs, computes what is stale and writes the
// results into it. Every virtual operation has a usable default body.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "framework/PropertyTable.h"
#include "numerics/Brent.h"
#include "framework/RefrigerantProperties.h"
#include "framework/VLEFluidInfoStruct.h"

namespace Vedur {

// The input pair of a two-phase state.
enum class TwoPhasePair { dT, ph, ps, pT, Th, Ts, pd };
// Operations a solver class may not offer for a medium (see FluidSolver::offers).
enum class SolverOperation {
    saturationAtTemperature,  // saturation states at given T, and the (T, h), (T, s), (T, q) states resting on them
    statesFromDensity,        // states from density and temperature
};
// How a two-phase state is mixed from its phase split.
struct TwoPhaseMixing {
    bool keepQuality = false;   // the record's q instead of the quality of the inputs
    bool storedSlopes = false;  // saturation slopes from dd_ldp_sat, dd_vdp_sat, dh_ldp_sat, dh_vdp_sat
};

class SolverCallHooks;

class FluidSolver {
public:
    // General form: one medium with its library and option text.
    FluidSolver(std::string mediumName, std::string libraryName, std::string options, int nc);
    // Multi-component form: per-component library, medium and option texts;
    // the option texts are joined with "," into options.
    FluidSolver(std::string fullMediumName, const char** libraryNames, const char** mediumNames,
                const char** optionTexts, const double* xi, int ncCaller, int nc, int fixedComposition);
    virtual ~FluidSolver();
    FluidSolver(const FluidSolver&) = delete;
    FluidSolver& operator=(const FluidSolver&) = delete;

    static void useMutex(bool flag) { _useMutex = flag; }
    static bool usingMutex() { return _useMutex; }

    // ------------------------------------------------------------ records
    virtual VLEFluidInfoStruct getVLEFluidInfoStruct();
    virtual RefrigerantProperties* ConstructProperties(int uniqueID, int nc);
    virtual void DestroyProperties(RefrigerantProperties* props);
    virtual void prepareProperties(RefrigerantProperties* props);

    // ------------------------------------------------------------ cache steps
#define VEDUR_DECLARE_SET_VLE(SUF) virtual void setVLE_##SUF(double x, double y, const double* xi, RefrigerantProperties* props);
    VEDUR_VLE_SUFFIXES(VEDUR_DECLARE_SET_VLE)
#undef VEDUR_DECLARE_SET_VLE
    virtual void setSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* props);
    virtual void setSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* props);
    virtual void setSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* props);
    virtual void setSaturationProperties_pT(double p, double T, RefrigerantProperties* props);
    virtual void setState_pqxi(double p, double q, const double* xi, RefrigerantProperties* props);
    virtual void setState_Tqxi(double T, double q, const double* xi, RefrigerantProperties* props);
    // A one-phase state just computed that is no stable state (p, cp, cv,
    // kappa or w, where the medium gives them, not above 0) is refused: one
    // message and its fields -1; true then. fromDensity: the state of
    // inputs (d, T).
    bool refuseUnstableState(bool fromDensity, RefrigerantProperties* props);
    // (T, h) or (T, s) with the two-phase region deactivated: the saturated
    // states at T into the record; true, with one message and the state
    // cleared, for a value between the saturated liquid's and vapour's.
    bool refusesInsideDeactivatedDome(double T, double value, bool enthalpy, const double* xi,
                                      RefrigerantProperties* props);
    // True, with one message and the state cleared, when the saturation
    // input S (T, or p) of a state of vapour quality q lies above the
    // two-phase region of the record's composition.
    bool refusedPhaseSplitOfQuality(RefrigerantProperties* props);
    bool refusesQualityAboveTwoPhaseRegion(bool temperatureBased, double S, double q, const double* xi,
                                           RefrigerantProperties* props, const char* functionName);

#define VEDUR_DECLARE_SET_STATE(SUF) void setState_##SUF(double x, double y, const double* xi, RefrigerantProperties* props);
    VEDUR_STATE_SUFFIXES(VEDUR_DECLARE_SET_STATE)
#undef VEDUR_DECLARE_SET_STATE
    void setCriticalPoint_T_xi(const double* xi, RefrigerantProperties* props);
    void setCriticalPoint_p_xi(const double* xi, RefrigerantProperties* props);

    // Deferred saturated states. A solver that sets defersSaturatedStates_
    // computes, in the state step of (p, h) inputs, only what the phase test
    // needs (p', p'', h', h'') through computeSaturationEnthalpies_pxi and may
    // mark the record's saturatedStatesDeferred; the saturated states and the
    // phase split copied from them are computed when something reads them.
    // Every step but that state step completes them first, and so does a
    // reader of the record after a (p, h) state step (derivative blocks); a
    // (p, h) state step completes them itself for a two-phase state and for
    // the phase-split extras. Such a solver keeps the default phase-split
    // copy (computeVLEProperties_phxi) and phase dispatch
    // (computeProperties_phxi: the (p, h) state step calls its one- and
    // two-phase steps directly) and reads saturation fields in
    // computeTransportProperties only for two-phase states.
    //
    // Deferred state fields. While the framework computes a (p, h) state for
    // a reader of T, d, s or q alone it sets the record's stateFieldsMayDefer;
    // a solver's compute1PProperties_phxi may then write only p, h, T, d, s
    // and q and mark stateFieldsDeferred, and computeDeferredStateFields
    // writes the other fields of that state later, with the numbers the
    // whole step would have given. Every step completes them first (a new
    // state's step drops them: it writes every such field anew), and so does
    // setState of a state already held: any reader of another field finds
    // them.
    void completeDeferred(RefrigerantProperties* props) {
        if (__builtin_expect(props->saturatedStatesDeferred | props->stateFieldsDeferred, false))
            completeDeferredFields(props);
    }
    void completeSaturatedStates(RefrigerantProperties* props) { completeDeferred(props); }
    // The record's stateInputs after a (p, h) state step.
    static constexpr int kStateInputs_ph = 2;
    // The fields of a (p, h) state every medium writes at once (never left
    // for later).
    static constexpr bool writtenAtOnce_ph(double RefrigerantProperties::*field) {
        return field == &RefrigerantProperties::T || field == &RefrigerantProperties::d ||
               field == &RefrigerantProperties::s || field == &RefrigerantProperties::q;
    }
    // Whether the record holds the whole state of its own p and h: the cache
    // check of the (p, h) accessors for inputs equal to the record's p and h,
    // its composition aside. (A field of such a state is then read without a
    // step: one written at once, or any while nothing is left for later.)
    static bool holdsOwnState_ph(const RefrigerantProperties* props) {
        return props->validityLevel == 4 && props->stateInputs == kStateInputs_ph &&
               std::min(props->p, props->pc) == props->p_bubble;
    }
    bool defersSaturatedStates() const { return defersSaturatedStates_; }
    // What the phase test of a (p, h) state needs at saturation pressure p
    // (by default the whole saturation step).
    virtual void computeSaturationEnthalpies_pxi(double p, const double* xi, RefrigerantProperties* props);
    // The rest of the saturation step of the record's p_bubble after
    // computeSaturationEnthalpies_pxi deferred it.
    virtual void computeDeferredSaturatedStates(RefrigerantProperties* props);
    // The fields of the record's one-phase (p, h) state that
    // compute1PProperties_phxi left (stateFieldsDeferred).
    virtual void computeDeferredStateFields(RefrigerantProperties* props);
    // Deferred two-phase states. A solver that keeps the default phase
    // split of (p, h) states (computeVLEProperties_phxi) and whose two-phase
    // mixing of them (compute2PProperties_phxi) gives q, s, T and d by the
    // operations of the default mixing may return true here: with the
    // saturated states of the record's saturation pressure complete, at once
    // (or after completing them itself); while they are deferred, after
    // writing T, d and s of both saturated states alone into T_bubble,
    // d_bubble, s_bubble, T_dew, d_dew and s_dew, bit for bit the numbers the
    // whole saturation step writes there (false: none written, the step runs
    // whole). A two-phase (p, h) state for a reader of T, d, s or q alone
    // then takes its T, d, s and q from them by the default mixing
    // (mixTwoPhaseProperties) and marks stateFieldsDeferred; the saturated
    // states, the phase split and the whole mixing follow when another field
    // is read.
    virtual bool computeSaturatedLeadingValues(RefrigerantProperties* props);

    // ------------------------------------------------------------ accessors
    // A solver that overrides a (p, h) state accessor registers call hooks
    // (SolverCallHooks): for a solver without them, a later reader of a (p, h)
    // state the record holds reads the field itself, as the accessor here
    // would (see holdsOwnState_ph; builds with assertions check it).
#define VEDUR_DECLARE_ACCESSOR_S(stem, word, kind, exp, SUF) \
    virtual double stem##_##SUF(double x, double y, const double* xi, RefrigerantProperties* props);
#define VEDUR_DECLARE_ACCESSOR_N(stem, word, kind, exp, SUF) \
    virtual double stem##_##SUF##n(double x, double y, const double* xi, int n, RefrigerantProperties* props);
#define VEDUR_DECLARE_ACCESSOR(stem, word, kind, exp, SUF) VEDUR_DECLARE_ACCESSOR_##kind(stem, word, kind, exp, SUF)
#define VEDUR_DECLARE_PAIR(SUF) \
    VEDUR_STATE_ACCESSORS(VEDUR_DECLARE_ACCESSOR, SUF) VEDUR_PHASE_ACCESSORS(VEDUR_DECLARE_ACCESSOR, SUF)
    VEDUR_TWO_INPUT_SUFFIXES(VEDUR_DECLARE_PAIR)
#undef VEDUR_DECLARE_PAIR
#undef VEDUR_DECLARE_ACCESSOR
#undef VEDUR_DECLARE_ACCESSOR_N
#undef VEDUR_DECLARE_ACCESSOR_S

#define VEDUR_DECLARE_SAT_S(stem, word, kind, exp, SUF) \
    virtual double stem##_##SUF(double x, const double* xi, RefrigerantProperties* props);
#define VEDUR_DECLARE_SAT_N(stem, word, kind, exp, SUF) \
    virtual double stem##_##SUF##n(double x, const double* xi, int n, RefrigerantProperties* props);
#define VEDUR_DECLARE_SAT(stem, word, kind, exp, SUF) VEDUR_DECLARE_SAT_##kind(stem, word, kind, exp, SUF)
#define VEDUR_DECLARE_SAT_INPUT(SUF) VEDUR_SATURATION_ACCESSORS(VEDUR_DECLARE_SAT, SUF)
    VEDUR_SATURATION_SUFFIXES(VEDUR_DECLARE_SAT_INPUT)
#undef VEDUR_DECLARE_SAT_INPUT
#undef VEDUR_DECLARE_SAT
#undef VEDUR_DECLARE_SAT_N
#undef VEDUR_DECLARE_SAT_S

    virtual double M_xi(const double* xi, RefrigerantProperties* props);
#define VEDUR_DECLARE_CRITICAL(op, word, field, setter) virtual double op(const double* xi, RefrigerantProperties* props);
    VEDUR_CRITICAL_ACCESSORS(VEDUR_DECLARE_CRITICAL)
#undef VEDUR_DECLARE_CRITICAL
    virtual double M_i_n(int n, RefrigerantProperties* props);
    virtual double pT_n(int n, RefrigerantProperties* props);
    virtual double TT_n(int n, RefrigerantProperties* props);

    // ------------------------------------------------------------ computation steps
    virtual void computeDerivatives(RefrigerantProperties* props);
    virtual void computeCriticalPoint_T_xi(const double* xi, RefrigerantProperties* props);
    virtual void computeCriticalPoint_p_xi(const double* xi, RefrigerantProperties* props);
    virtual void computeSaturationProperties_pxi(double p, const double* xi, RefrigerantProperties* props);
    virtual void computeSaturationProperties_Txi(double T, const double* xi, RefrigerantProperties* props);
    virtual void computeSaturationProperties_dxi(double d, const double* xi, RefrigerantProperties* props);
    virtual void computeSaturationProperties_pT(double p, double T, RefrigerantProperties* props);
#define VEDUR_DECLARE_COMPUTE(SUF)                                                                             \
    virtual void computeProperties_##SUF(double x, double y, const double* xi, RefrigerantProperties* props);   \
    virtual void compute1PProperties_##SUF(double x, double y, const double* xi, RefrigerantProperties* props); \
    virtual void compute2PProperties_##SUF(double x, double y, const double* xi, RefrigerantProperties* props);
    VEDUR_STATE_SUFFIXES(VEDUR_DECLARE_COMPUTE)
#undef VEDUR_DECLARE_COMPUTE
    virtual void computeTransportProperties(RefrigerantProperties* props);
    // The surface tension of the record's state alone, for records that ask
    // for it without the transport properties (the default computes those
    // and sets viscosity, conductivity and Prandtl number back to -1). A
    // medium that leaves a state's other fields for later (stateFieldsMayDefer)
    // computes it from the state's temperature alone.
    virtual void computeSurfaceTension(RefrigerantProperties* props);
#define VEDUR_DECLARE_COMPUTE_VLE(SUF)                                                                                  \
    virtual void computeVLEProperties_##SUF(double x, double y, const double* xi, RefrigerantProperties* props);           \
    virtual void computeVLEAdditionalProperties_##SUF(double x, double y, const double* xi, RefrigerantProperties* props); \
    virtual void computeVLETransportProperties_##SUF(double x, double y, const double* xi, RefrigerantProperties* props);
    VEDUR_STATE_SUFFIXES(VEDUR_DECLARE_COMPUTE_VLE)
#undef VEDUR_DECLARE_COMPUTE_VLE
    virtual void computeVLEProperties_pqxi(double p, double q, const double* xi, RefrigerantProperties* props);
    virtual void computeVLEProperties_Tqxi(double T, double q, const double* xi, RefrigerantProperties* props);

    // Bracket of every property request of the interface: the hooks of a
    // solver that derives from SolverCallHooks, nothing for any other (one
    // test of a pointer). Callers hold it through SolverCallScope, so an
    // exception leaves it too.
    void enterSolver();
    void leaveSolver();
    SolverCallHooks* callHooks() const { return callHooks_; }
    // True for solvers that are removed from the registry and deleted when
    // their last external object is destroyed.
    virtual bool deletedWithLastObject() const { return false; }
    // Whether the medium offers an operation (true unless a solver class says
    // otherwise). A request for an operation not offered gets one message and
    // -1 in every value, and leaves no state in the record.
    virtual bool offers(SolverOperation, const RefrigerantProperties*) const { return true; }
    bool unsetsDerivedValues() const { return derivedValuesUnsetBeforeState; }
    // A call whose computation sent an error gives no value beside it, a
    // block no output, and a record that holds a refused state no value of
    // it (the answer contract; set by the solver families that keep it).
    bool failedCallsGiveNoValue = false;
    // That answer: false when the operation is offered, else the message and
    // the cleared record, and true.
    bool refusesOperation(SolverOperation operation, const char* functionName, RefrigerantProperties* props) const;

    // A solver whose construction failed stays registered under its key, so
    // that it is not built again on every request, but the registry serves
    // nobody with it: every request gets a message with the reason.
    bool constructionFailed() const { return constructionFailed_; }
    const std::string& constructionFailure() const { return constructionProblem_; }

    // ------------------------------------------------------------ helpers for solver classes
    void copyMassFaction_xi(const double* xi, RefrigerantProperties* props) const;
    double xOnePhase_dTxi(const RefrigerantProperties* props) const;
    // (Inline: every one-phase (p, h) state takes it.)
    double xOnePhase_phxi(const RefrigerantProperties* props) const {
        return onePhaseByPressure(props, props->h, props->h_l);
    }
    double xOnePhase_psxi(const RefrigerantProperties* props) const;
    double xOnePhase_pTxi(const RefrigerantProperties* props) const;
    double xOnePhase_Thxi(const RefrigerantProperties* props) const;
    double xOnePhase_Tsxi(const RefrigerantProperties* props) const;
    void copyCriticalProperties(const RefrigerantProperties* from, RefrigerantProperties* to) const;
    void copyDewAndBubbleProperties(const RefrigerantProperties* from, RefrigerantProperties* to) const;
    void copyVLEProperties(const RefrigerantProperties* from, RefrigerantProperties* to) const;
    void copyAllProperties(const RefrigerantProperties* from, RefrigerantProperties* to) const;

    // Two-phase speed of sound by the solver's model; writes the record's w.
    void computeTwoPhaseSpeedOfSound(RefrigerantProperties* props);

    // Mixes the state from the phase split by the vapour quality: stores the
    // inputs, mixes the other values and derives the density derivatives,
    // cv, kappa, beta, w and gamma (Clausius-Clapeyron slopes unless stored).
    void mixTwoPhaseProperties(TwoPhasePair given, double a, double b, RefrigerantProperties* props,
                               TwoPhaseMixing how = TwoPhaseMixing());
    // Of that mixing for given (p, h), the inputs, q, s, T and d alone, from
    // the saturated states' h, T, d and s (the phase split's values).
    static void mixTwoPhaseLeadingFields_ph(double p, double h, RefrigerantProperties* props);

    // ------------------------------------------------------------ searches
    // The last argument is the start value on entry and the result on return.
    void T(double d, double p, const double* xi, RefrigerantProperties* props, double* T);
    void p_h(double T, double h, const double* xi, RefrigerantProperties* props, double* p);
    void p_s(double T, double s, const double* xi, RefrigerantProperties* props, double* p);
    void computeSaturationValues_hp(double h, double pA, double pB, const double* xi, RefrigerantProperties* props,
                                    double* p);
    void computeSaturationValues_sp(double s, double pA, double pB, const double* xi, RefrigerantProperties* props,
                                    double* p);
    void computeSaturationValues_sT(double s, double TA, double TB, const double* xi, RefrigerantProperties* props,
                                    double* T);

    // Residuals of the searches (data is a ResidualContext): wanted minus computed value.
    double ResidualDensity(void* data, double T);
    double ResidualEntropy(void* data, double p);
    double ResidualEnthalpy(void* data, double p);
    double ResidualDewDensity(void* data, double T);
    double ResidualBubbleDensity(void* data, double T);
    double ResidualSaturationEnthalpy_p(void* data, double p);
    double ResidualSaturationEntropy_p(void* data, double p);
    double ResidualSaturationEntropy_T(void* data, double T);

    // Mark the saturation fields or the single-phase fields of a record as
    // not available (-1).
    static void clearSaturationFields(RefrigerantProperties* props);
    // The phase compositions of a refused phase split.
    static void clearPhaseCompositions(RefrigerantProperties* props);
    static void clearSinglePhaseFields(RefrigerantProperties* props);
    // cp, cv, beta, kappa, w, gamma, the Joule-Thomson coefficient and the
    // density derivatives of a record -1.
    static void clearDerivedFields(RefrigerantProperties* props);

    // Value of component n of a per-component record field; -1 and a message
    // for an index outside the record.
    static double componentValue(const std::vector<double>& field, int n, const RefrigerantProperties* props,
                                 const char* functionName);

    // ------------------------------------------------------------ range
    // The range of the medium's equations or data. A state beyond it is
    // computed as the solver class does there (extrapolation, clamping) and
    // reported once per record and range end: warnBeyondRange with the state's
    // temperature T and pressure p (either not positive: not known).
    // Tabulated media bound the state's enthalpy too, and the entropy and
    // density inputs.
    struct Range {
        double Tmin = 0, Tmax = HUGE_VAL, pmin = 0, pmax = HUGE_VAL;
        double hmin = -HUGE_VAL, hmax = HUGE_VAL, smin = -HUGE_VAL, smax = HUGE_VAL, dmin = 0, dmax = HUGE_VAL;
        // Densities up to dmaxEveryComposition lie within the range of every
        // composition; above it (and up to dmax) densityLimit of the
        // record's composition decides.
        double dmaxEveryComposition = HUGE_VAL;
        const char* consequence = "the equations are extrapolated";
        // The solver answers a state beyond its range with -1 without a
        // message of its own (a model defined within its range only): the
        // warning is given for such a -1 too.
        bool refusesSilently = false;
    };
    Range range;
    bool beyondRange(double T, double p) const {
        return (T > 0 && (T < range.Tmin || T > range.Tmax)) || (p > 0 && (p < range.pmin || p > range.pmax));
    }
    // Whether an input named h, s or d lies beyond the range of its quantity
    // (the density's at the composition the record holds).
    bool inputBeyondRange(char quantity, double value, const RefrigerantProperties* record) const {
        if (quantity == 'h') return value < range.hmin || value > range.hmax;
        if (quantity == 's') return value < range.smin || value > range.smax;
        return value < range.dmin || value > range.dmax ||
               (value > range.dmaxEveryComposition && value > densityLimit(record));
    }
    // The largest density of the range at the composition the record holds.
    virtual double densityLimit(const RefrigerantProperties*) const { return range.dmax; }
    void warnBeyondRange(const char* functionName, RefrigerantProperties* record, double T, double p) const;
    // The warning of an input named h, s or d (the record's state h as 'h').
    void warnInputBeyondRange(const char* functionName, RefrigerantProperties* record, char quantity,
                              double value) const;

    // ------------------------------------------------------------ members
    bool transportPropertiesAvailable = true;
    int useCount = 0;
    // The debug mask of the medium's messages (VERBOSELEVEL= of its name),
    // kept as the mask + 1; 0: the process-wide mask (see CallScope).
    int mediumMask = 0;
    int speedOfSoundModel = 0;
    std::vector<std::vector<std::string>> componentOptions;
    std::vector<std::string> componentNames;
    std::vector<double> molarMasses;  // at least 20 entries, at least nc
    double* componentPressures = nullptr;     // owned by the solver class that allocates it
    double* componentTemperatures = nullptr;  // owned by the solver class that allocates it
    double* pT = nullptr;                     // triple-point pressures, owned by the solver class
    double* TT = nullptr;                     // triple-point temperatures, owned by the solver class
    int nc = 0;
    RefrigerantProperties* defaultProperties = nullptr;
    std::string libraryName;
    std::string mediumName;
    std::string options;
    // The medium's name as messages show it: every component with its
    // library ("VEDUR.WATER|VEDUR.AMMONIA", "VDIWA2006.NITROGEN(EOS=SRK)").
    // Made once, on first use (a message said at every step allocates
    // nothing for it).
    const std::string& displayName() const;

private:
    mutable std::once_flag displayNameMade_;
    mutable std::string displayName_;

public:

    // Root finders of the searches (no state between calls).
    CBrent<FluidSolver> brentDensity{this, &FluidSolver::ResidualDensity, 1e-3};
    CBrent<FluidSolver> brentEntropy{this, &FluidSolver::ResidualEntropy, 1e-5};
    CBrent<FluidSolver> brentEnthalpy{this, &FluidSolver::ResidualEnthalpy, 1e-5};
    CBrent<FluidSolver> brentDewDensity{this, &FluidSolver::ResidualDewDensity, 1e-6};
    CBrent<FluidSolver> brentBubbleDensity{this, &FluidSolver::ResidualBubbleDensity, 1e-4};
    CBrent<FluidSolver> brentSaturationEnthalpy_p{this, &FluidSolver::ResidualSaturationEnthalpy_p, 0.1};
    CBrent<FluidSolver> brentSaturationEntropy_p{this, &FluidSolver::ResidualSaturationEntropy_p, 0.1};
    CBrent<FluidSolver> brentSaturationEntropy_T{this, &FluidSolver::ResidualSaturationEntropy_T, 0.1};

protected:
    // Set by solver classes whose computation steps leave some derived values
    // of a state unwritten: the state steps then mark them -1 before each
    // state, so that no value of an earlier state is read as one of this one.
    bool derivedValuesUnsetBeforeState = false;
    // Set by solver classes that may defer the saturated states of a (p, h)
    // state (see completeSaturatedStates).
    bool defersSaturatedStates_ = false;
    // True when the triple-point data the searches start from exist; else
    // reports once per solver and false.
    bool tripleDataAvailable(const double* data, RefrigerantProperties* props, const char* functionName);
    // Puts molar mass M and the solver's critical data (its *c_xi accessors)
    // into record r.
    void takeCriticalData(RefrigerantProperties* r, double M);
    // Notes why a step of the construction failed (the last note counts; a
    // trailing line end is dropped).
    void noteConstructionProblem(std::string reason);
    // Ends a construction: without a usable result the solver is failed, with
    // the last note as reason, or fallback when nothing was noted.
    void finishConstruction(bool usable, const char* fallback);

private:
    // The quality of a one-phase state of inputs with pressure: above the
    // pressure limit by the critical temperature, else by the liquid value of
    // the pair's other variable (a NaN there gives 1).
    static double onePhaseByPressure(const RefrigerantProperties* props, double value, double liquidValue) {
        if (props->p >= props->pc) return props->T >= props->Tc - 1e-6 ? 1 : 0;
        return value <= liquidValue ? 0 : 1;
    }
    void completeDeferredFields(RefrigerantProperties* props);
    friend class SolverCallHooks;
    SolverCallHooks* callHooks_ = nullptr;  // set by SolverCallHooks
    bool constructionFailed_ = false;
    std::string constructionProblem_;
    std::atomic<bool> tripleDataMissingReported_{false};
    void initialiseCommon();
    static bool _useMutex;
};

// The enter and leave hooks of a solver whose calls need a bracket (a lock,
// the state of a library it drives). Such a solver derives from this class
// besides FluidSolver and constructs it with itself, which registers the
// hooks; a solver without them costs the bracket one pointer test per call.
// (The hooks are no virtuals of FluidSolver, so no solver can override them
// without registering them.)
class SolverCallHooks {
public:
    virtual void enterCall() = 0;
    virtual void leaveCall() = 0;

protected:
    explicit SolverCallHooks(FluidSolver* solver) { solver->callHooks_ = this; }
    ~SolverCallHooks() = default;
    SolverCallHooks(const SolverCallHooks&) = delete;
    SolverCallHooks& operator=(const SolverCallHooks&) = delete;
};

inline void FluidSolver::enterSolver() {
    if (callHooks_) callHooks_->enterCall();
}
inline void FluidSolver::leaveSolver() {
    if (callHooks_) callHooks_->leaveCall();
}

// Holds a solver's enter/leave bracket for the lifetime of the scope.
class SolverCallScope {
public:
    explicit SolverCallScope(FluidSolver* solver) : hooks_(solver->callHooks()) {
        if (hooks_) hooks_->enterCall();
    }
    ~SolverCallScope() {
        if (hooks_) hooks_->leaveCall();
    }
    SolverCallScope(const SolverCallScope&) = delete;
    SolverCallScope& operator=(const SolverCallScope&) = delete;

private:
    SolverCallHooks* hooks_;
};

}  // namespace Vedur
