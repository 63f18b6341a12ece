// The state record of one use of a VLE fluid: last inputs, every property
// computed for them, the cache level, switches and the owner's callbacks.
#pragma once

#include <cstdarg>
#include <vector>

#include "base/InputCheck.h"
#include "framework/Messages.h"

namespace Vedur {

class FluidSolver;

// Marker of a property that was never computed.
constexpr double kUnset = -1e300;
constexpr double kNoCheckedInput = __builtin_nan("");
// Largest number of components a record or solver accepts.
constexpr int kMaxComponents = 128;

class RefrigerantProperties {
public:
    RefrigerantProperties(int uniqueID, FluidSolver* solver, int nc);
    ~RefrigerantProperties();
    RefrigerantProperties(const RefrigerantProperties&) = delete;
    RefrigerantProperties& operator=(const RefrigerantProperties&) = delete;

    FluidSolver* vleFluidSolver() const { return owningSolver; }
    FluidSolver* solver() const { return owningSolver; }
    int uniqueID() const { return instanceID; }

    void setInterpolateTransportProperties(bool value) { interpolateTransportProperties = value; }
    void setComputeTransportProperties(bool value) { computeTransportProperties = value; }
    void setComputeSurfaceTension(bool value) { computeSurfaceTension = value; }
    void setSmoothDensity(bool value) { smoothDensity = value; }
    void setMessageFunctions_Class(const CallbackFunctions* callbacks);

    // Reports through the record's callbacks with its instance name and id,
    // at level 1 (error_Class) or 2 (fatalError_Class).
    void error_Class(const char* functionName, const char* format, ...) const
        __attribute__((format(printf, 3, 4)));
    void fatalError_Class(const char* functionName, const char* format, ...) const
        __attribute__((format(printf, 3, 4)));
    void vreport(int level, const char* functionName, const char* format, va_list args) const
        __attribute__((format(printf, 4, 0)));

    // The critical pressure and temperature are also the cricondenbar.
    double& p_ccb() { return pc; }
    double& T_ccb() { return Tc; }
    double p_ccb() const { return pc; }
    double T_ccb() const { return Tc; }

    int validityLevel = 0;
    // Which input pair the state of the record was computed from (0: none);
    // a state is reused only for a request with the same pair.
    int stateInputs = 0;
    // The input pair and second input of the phase split the record holds
    // (a mixture's split depends on both inputs, not only on the saturation
    // input): a phase member asked with other inputs than the state's leaves
    // a split that the state must not take for its own.
    int splitInputs = 0;
    double splitZ = 0;
    int nc = 0;
    double M = 1e300;
    bool interpolateTransportProperties = false;
    bool computeTransportProperties = true;
    bool derivativesRequested = false;
    // The saturated states of the record's saturation pressure (and the
    // phase-split values copied from them, but for p and h) are not computed
    // yet: see FluidSolver::completeSaturatedStates.
    bool saturatedStatesDeferred = false;
    // The record's saturation values were computed at a given temperature
    // (else at a given pressure). A medium whose saturation at T_s(p) is not
    // exactly that at p (tables interpolated along T and along p) must not
    // answer one input with the values of the other.
    bool saturationFromTemperature = false;
    // The density of the last saturation step at a density and the
    // temperature it found (that step is reused only while the record still
    // holds the saturated states of that temperature).
    double saturationDensityInput = -1e300, saturationDensityFound = -1e300;
    // Set by the framework while it computes a (p, h) state for a reader of
    // T, d, s or q only: the medium may then leave the state's other fields
    // for later and mark stateFieldsDeferred (see
    // FluidSolver::completeDeferred).
    bool stateFieldsMayDefer = false;
    bool stateFieldsDeferred = false;
    // The inputs (p, h) of the last checked call on this record that were
    // possible and, with the state's T, within the medium's range (NaN: none).
    // A call with the same inputs while the record still holds that state
    // (p, h and T equal) needs neither test again (see onObject).
    double checkedP = kNoCheckedInput, checkedH = kNoCheckedInput, checkedT = kNoCheckedInput;

    double d = kUnset, h = kUnset, p = kUnset, s = kUnset, T = kUnset;
    double cp = kUnset, cv = kUnset, beta = kUnset, kappa = kUnset;
    double w = kUnset, gamma = kUnset;
    double mu_JT = kUnset;
    double eta = kUnset, nu = kUnset, lambda = kUnset, Pr = kUnset;
    double drhodp_hxi = kUnset, drhodh_pxi = kUnset;
    std::vector<double> drhodxi_ph;
    std::vector<double> x;
    std::vector<double> xi;
    std::vector<double> x_l, x_v;
    std::vector<double> x_vbubble, x_ldew;
    std::vector<double> xi_l, xi_v;
    std::vector<double> xi_vbubble, xi_ldew;
    double q = kUnset;
    bool isTwoPhase = false;
    double d_l = kUnset, d_v = kUnset, h_l = kUnset, h_v = kUnset, p_l = kUnset, p_v = kUnset;
    double s_l = kUnset, s_v = kUnset, T_l = kUnset, T_v = kUnset;
    double cp_l = kUnset, cp_v = kUnset, cv_l = kUnset, cv_v = kUnset;
    double beta_l = kUnset, beta_v = kUnset, kappa_l = kUnset, kappa_v = kUnset;
    double eta_l = kUnset, eta_v = kUnset, nu_l = kUnset, nu_v = kUnset;
    double Pr_l = kUnset, Pr_v = kUnset, lambda_l = kUnset, lambda_v = kUnset;
    double drhodh_pxi_l = kUnset, drhodh_pxi_v = kUnset, drhodp_hxi_l = kUnset, drhodp_hxi_v = kUnset;
    std::vector<double> dxi_aux1, dxi_aux2;
    double M_l = kUnset, M_v = kUnset;
    double M_vbubble = kUnset, M_ldew = kUnset;
    double d_vbubble = kUnset;
    double d_bubble = kUnset, h_bubble = kUnset, p_bubble = kUnset, s_bubble = kUnset, T_bubble = kUnset;
    double cp_bubble = kUnset, cv_bubble = kUnset, beta_bubble = kUnset, kappa_bubble = kUnset,
           w_bubble = kUnset;
    double d_ldew = kUnset;
    double d_dew = kUnset, h_dew = kUnset, p_dew = kUnset, s_dew = kUnset, T_dew = kUnset;
    double cp_dew = kUnset, cv_dew = kUnset, beta_dew = kUnset, kappa_dew = kUnset, w_dew = kUnset;
    double sigma = kUnset;

    // Saturation-derivative block, positions 1 to 18: slopes along the
    // saturation lines and derivatives of the vapour quality.
    double dTdp_sat = kUnset;       // 1: dT/dp along the saturation line
    double dd_ldp_sat = kUnset;     // 2: d(d_l)/dp
    double dd_vdp_sat = kUnset;     // 3: d(d_v)/dp
    double dh_ldp_sat = kUnset;     // 4: d(h_l)/dp
    double d2hdp2_bubble = kUnset;  // 5: d2(h_l)/dp2
    double dh_vdp_sat = kUnset;     // 6: d(h_v)/dp
    double d2hdp2_dew = kUnset;     // 7: d2(h_v)/dp2
    double dqdp_hxi = kUnset;       // 8: dq/dp at constant h
    double dqdh_pxi = kUnset;       // 9: dq/dh at constant p
    double satDerivSlot10 = kUnset, satDerivSlot11 = kUnset, satDerivSlot12 = kUnset;
    double satDerivSlot13 = kUnset, satDerivSlot14 = kUnset;
    double satDerivAux_l = kUnset;  // 15: liquid-side value of the density smoothing
    double satDerivSlot16 = kUnset;
    double satDerivAux_v = kUnset;  // 17: vapour-side value of the density smoothing
    double satDerivSlot18 = kUnset;

    double cp0_R = kUnset;
    int messageReported = 0;
    // The inputs of the last call that the record's solver refused, and the
    // reason it gave: a later call with the same inputs that finds the
    // refused state cached and says nothing gives that reason again.
    std::string refusedInputs, refusalReason;
    // Why the saturated states the record holds lack a value (-1) that the
    // medium gives elsewhere, in the user's terms ("p = 10 is below ..."):
    // written by the solver with the saturated states, cleared with each
    // new saturation step, and said by a call that returns such a -1
    // without a message of its own.
    std::string unavailableReason;
    // The same for the transport values of the state (viscosity, thermal
    // conductivity, Prandtl number, surface tension): written, or cleared,
    // with each transport computation.
    std::string transportReason;
    // Range warnings given for this record (an external object, or the
    // name-based calls of a medium): temperature, pressure, and dew and
    // bubble values asked beyond the critical point; enthalpy, entropy and
    // density of the tabulated media.
    RangeFlag temperatureRangeWarned{0}, pressureRangeWarned{0}, criticalValuesWarned{0};
    RangeFlag enthalpyRangeWarned{0}, entropyRangeWarned{0}, densityRangeWarned{0};
    double dhdT_d = kUnset, dhdd_T = kUnset, dsdT_d = kUnset, dsdd_T = kUnset, dpdT_d = kUnset,
           dpdd_T = kUnset;
    // The state a warm (p, h) or (p, s) inversion of this record started
    // from: T, d and the Jacobian of (h or s, p) in (T, d) there. With the
    // record's state it gives the next inversion's estimate a second-order
    // term (only the cost of the inversion depends on it, not its result).
    struct InversionStart {
        double x[2] = {kUnset, kUnset};  // (T, d)
        double J[2][2] = {{0, 0}, {0, 0}};
        bool enthalpy = false;
    } inversionStart;
    double dc = kUnset, hc = kUnset, sc = kUnset, cpc = kUnset, cvc = kUnset, betac = kUnset;
    double kappac = kUnset, lambdac = kUnset, etac = kUnset, sigmac = kUnset;
    double T_cct = kUnset;
    double Tc = kUnset;
    double p_cct = kUnset;
    double pc = kUnset;
    // The largest pressure with saturation states of the record's
    // composition where a solver sets one apart from the critical pressure
    // (a mixture whose phase envelope reaches above it); unset: pc.
    double pSaturationTop = kUnset;
    double saturationPressureLimit() const { return pSaturationTop > 0 ? pSaturationTop : pc; }
    double fluidLimit1 = -1.0, fluidLimit2 = -1.0;
    bool computeSurfaceTension = true;
    bool computeVLEAdditionalProperties = false;
    bool computeVLETransportProperties = false;
    bool smoothDensity = false;
    bool deactivateTwoPhaseRegion = false;
    // Auxiliary records a solver may use for difference quotients (solver-owned).
    RefrigerantProperties** derivativeRecords = nullptr;
    RefrigerantProperties* auxRecord1 = nullptr;
    RefrigerantProperties* auxRecord2 = nullptr;
    CallbackFunctions functions{};
    FluidSolver* owningSolver = nullptr;
    int instanceID = 0;
};

// Sets the single-phase values and the cached inputs to -1 (level unchanged),
// so that the next state request recomputes.
void invalidateCache_properties(RefrigerantProperties* props);

}  // namespace Vedur
