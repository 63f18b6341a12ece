// Cached single-value functions of the VLE interface: one cached state step
// on an external object and one record field, the phase code of a state,
// constant data of the medium, and time derivatives of the state values by
// the chain rule over the record's derivatives.
#include <string>

#include "vle/VLEFluidInterface.h"
#include "zelmo/vle_blocks.h"

using namespace Vedur;

bool Vedur::callHoldsError() {
    std::string errors;
    callErrors(errors);
    return !errors.empty();
}

namespace {

using RP = RefrigerantProperties;
using StateStep = void (FluidSolver::*)(double, double, const double*, RP*);

// Whether the state step left a state (a refused one has T or d -1): the
// rules below read its fields. (The families under the answer contract ask
// holdsState after the call, which says the reason of a held refusal.)
bool stateLeft(const RP* r) { return r->T != -1 && r->d != -1; }

// Whether the record holds a state (a refused one leaves its fields unset;
// asked of the solver families that keep the answer contract).
bool holdsState(const RP* r) {
    const FluidSolver* solver = r->vleFluidSolver();
    return (solver && !solver->failedCallsGiveNoValue) || (r->p > 0 && r->T > 0 && r->d > 0);
}

// A record that holds no state of the inputs gives nothing of it: the
// reason of the refusal that left it (the record keeps it with the inputs of
// the state, x and y), else why not. -1.
__attribute__((cold, noinline)) double refuseHeldState(const char* name, RP* r, Inputs inputs, const double* xi,
                                                       unsigned messagesBefore) {
    if (messagesSent == messagesBefore) {
        const Inputs state{inputs.begin()[0], inputs.begin()[1]};
        describeCallInputsInLine(state, xi, r->nc - 1);
        noteRefusal(r, name, false);
    }
    return messagesSent != messagesBefore ? -1 : reviewResult(r, name, -1.0, ResultKind::Any, messagesBefore);
}

// Phase code of a state: the number of the two phase limits that the input
// lies beyond (0 liquid, 1 two-phase, 2 vapour); -1 for a null object.
void phaseCode(const char* name, void* object, Inputs inputs, double x, double y, const double* xi, StateStep step,
               double value, bool aboveMeansVapour, double RP::*liquid, double RP::*vapour, int* phase) {
    int code = -1;
    const CallScope call = objectCallScope(name, object);
    const unsigned messagesBefore = messagesSent;
    double status = onObject(name, object, inputs, kWithComposition, xi, [&](FluidSolver* s, RP* r) {
        const unsigned before = messagesSent;
        (s->*step)(x, y, xi, r);
        // A refused state (an error of its step, or no T, no d) has no phase.
        if (stepsRefused(before) || (!s->failedCallsGiveNoValue && !stateLeft(r))) return -1.0;
        auto beyond = [&](double limit) { return (aboveMeansVapour ? value > limit : value < limit) ? 1 : 0; };
        code = beyond(r->*liquid) + beyond(r->*vapour);
        return 0.0;
    });
    RP* r = static_cast<RP*>(object);
    if (status >= 0 && !insideInternalCall() && !holdsState(r))
        status = refuseHeldState(name, r, inputs, xi, messagesBefore);
    if (phase) *phase = status < 0 ? -1 : code;
}

// Specific enthalpy of a state of given quality; asks the solver for its
// derivatives without lowering the cache level.
void enthalpyOfQuality(const char* name, void* object, Inputs inputs, double x, double q, const double* xi,
                       StateStep step, double* h) {
    const CallScope call = objectCallScope(name, object);
    // The result as the bracket reviewed it: a refused one is never written.
    const double value = onObject(
        name, object, inputs, kWithComposition, xi, [](RP* r) { r->derivativesRequested = true; },
        [&](FluidSolver* s, RP* r) {
            (s->*step)(x, q, xi, r);
            return r->h;
        });
    if (h) *h = value;
}

// Runs the state step with derivatives requested (cache level unchanged)
// and applies the chain rule to the new state; -1 for a null object.
template <class Rule>
double timeDerivative(const char* name, void* object, Inputs inputs, double x, double y, const double* xi,
                      StateStep step, Rule&& rule) {
    const CallScope call = objectCallScope(name, object);
    const unsigned messagesBefore = messagesSent;
    const double status = onObject(
        name, object, inputs, kWithComposition, xi, [](RP* r) { r->derivativesRequested = true; },
        [&](FluidSolver* s, RP* r) {
            const unsigned before = messagesSent;
            (s->*step)(x, y, xi, r);
            return stepsRefused(before) || (!s->failedCallsGiveNoValue && !stateLeft(r)) ? -1.0 : 0.0;
        });
    if (status < 0) return -1;
    RP* r = static_cast<RP*>(object);
    // (No state, no rate of it either.)
    if (!insideInternalCall() && !holdsState(r)) return refuseHeldState(name, r, inputs, xi, messagesBefore);
    const double rate = rule(*r);
    if (!insideInternalCall() && !resultPossible(routeOf(r), name, rate)) return -1;
    return rate;
}

}  // namespace

VEDUR_EXPORT double Vedur_VLEFluid_Cached_triplePressure_n(int n, void* object) {
    return onObject("Vedur_VLEFluid_Cached_triplePressure_n", object, {}, withIndex(n, false), nullptr,
                    [&](FluidSolver* s, RP* r) { return s->pT_n(n, r); });
}

VEDUR_EXPORT double Vedur_VLEFluid_Cached_tripleTemperature_n(int n, void* object) {
    return onObject("Vedur_VLEFluid_Cached_tripleTemperature_n", object, {}, withIndex(n, false), nullptr,
                    [&](FluidSolver* s, RP* r) { return s->TT_n(n, r); });
}

VEDUR_EXPORT double Vedur_VLEFluid_Cached_molarMass_xi(const double* xi, void* object) {
    return onObject("Vedur_VLEFluid_Cached_molarMass_xi", object, {}, kWithComposition, xi,
                    [&](FluidSolver* s, RP* r) { return s->M_xi(xi, r); });
}

VEDUR_EXPORT void Vedur_VLEFluid_Cached_molarMass(void* object, double* M) {
    if (!M) return;
    onObject("Vedur_VLEFluid_Cached_molarMass", object, {}, kWithoutComposition, nullptr, [&](FluidSolver* s, RP* r) {
        for (int n = 0; n < r->nc; ++n) M[n] = s->M_i_n(n, r);
        return 0.0;
    });
}

VEDUR_EXPORT void Vedur_VLEFluid_Cached_phase_dTxi(double d, double T, const double* xi, void* object, int* phase) {
    phaseCode("Vedur_VLEFluid_Cached_phase_dTxi", object, VEDUR_VLE_INPUTS_dTxi(d, T), d, T, xi,
              &FluidSolver::setState_dTxi, d, false, &RP::d_l, &RP::d_v, phase);
}

VEDUR_EXPORT void Vedur_VLEFluid_Cached_phase_phxi(double p, double h, const double* xi, void* object, int* phase) {
    phaseCode("Vedur_VLEFluid_Cached_phase_phxi", object, VEDUR_VLE_INPUTS_phxi(p, h), p, h, xi,
              &FluidSolver::setState_phxi, h, true, &RP::h_l, &RP::h_v, phase);
}

// X(property word, inputs, record field)
#define VEDUR_CACHED_VALUES(X)                                                                               \
    X(specificEnthalpy, pTxi, h) X(density, pTxi, d) X(specificEntropy, pTxi, s) X(density, phxi, d)         \
    X(specificEntropy, phxi, s) X(temperature, phxi, T) X(specificEnthalpy, psxi, h) X(density, psxi, d)     \
    X(temperature, psxi, T) X(pressure, dTxi, p) X(specificEnthalpy, dTxi, h) X(specificEntropy, dTxi, s)

#define VEDUR_CACHED_VALUE(WORD, SUF, FIELD)                                                                       \
    VEDUR_EXPORT double Vedur_VLEFluid_Cached_##WORD##_##SUF(double x, double y, const double* xi, void* object) { \
        return onObjectPair<VEDUR_VLE_PAIR_##SUF>("Vedur_VLEFluid_Cached_" #WORD "_" #SUF, object, x, y, xi, 0,    \
                                                  [](FluidSolver* s, RP* r, double a, double b, const double* c) { \
                                                      s->setState_##SUF(a, b, c, r);                               \
                                                      return r->FIELD;                                             \
                                                  });                                                              \
    }
VEDUR_CACHED_VALUES(VEDUR_CACHED_VALUE)

VEDUR_EXPORT void Vedur_VLEFluid_Cached_specificEnthalpy_pqxi(double p, double q, const double* xi, void* object,
                                                              double* h) {
    enthalpyOfQuality("Vedur_VLEFluid_Cached_specificEnthalpy_pqxi", object, VEDUR_VLE_INPUTS_pqxi(p, q), p, q, xi,
                      &FluidSolver::setState_pqxi, h);
}

VEDUR_EXPORT void Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi(double T, double q, const double* xi, void* object,
                                                              double* h) {
    enthalpyOfQuality("Vedur_VLEFluid_Cached_specificEnthalpy_Tqxi", object, VEDUR_VLE_INPUTS_Tqxi(T, q), T, q, xi,
                      &FluidSolver::setState_Tqxi, h);
}

// Chain rules: a and b are the time derivatives of the two inputs, r the
// record holding the state. Inside the two-phase region the temperature of
// a pure substance follows the pressure alone (Clausius-Clapeyron).
// X(property word, inputs, result)
#define VEDUR_CACHED_DERIVATIVES(X)                                                                                \
    X(specificEnthalpy, pTxi, r.cp * b + (1 - r.beta * r.T) / r.d * a)                                             \
    X(density, pTxi, r.d * r.kappa * a - r.d * r.beta * b)                                                         \
    X(specificEntropy, pTxi, r.cp / r.T * b - r.beta / r.d * a)                                                    \
    X(density, phxi, r.drhodp_hxi * a + r.drhodh_pxi * b)                                                          \
    X(specificEntropy, phxi, b / r.T - a / (r.d * r.T))                                                            \
    X(temperature, phxi,                                                                                           \
      r.isTwoPhase ? -r.T * r.drhodh_pxi / (r.d * r.d) * a : b / r.cp - (1 - r.beta * r.T) / (r.d * r.cp) * a)     \
    X(specificEnthalpy, psxi, a / r.d + r.T * b)                                                                   \
    X(density, psxi, r.drhodh_pxi * (a / r.d + r.T * b) + r.drhodp_hxi * a)                                        \
    X(temperature, psxi,                                                                                           \
      r.isTwoPhase ? -r.T * r.drhodh_pxi / (r.d * r.d) * a : r.T / r.cp * b + r.beta * r.T / (r.d * r.cp) * a)     \
    X(pressure, dTxi, a / (r.d * r.kappa) + r.beta / r.kappa * b)                                                  \
    X(specificEnthalpy, dTxi,                                                                                      \
      (1 - r.beta * r.T) / (r.d * r.d * r.kappa) * a + (r.cp + r.beta / (r.d * r.kappa) - r.T * r.beta * r.beta / (r.d * r.kappa)) * b) \
    X(specificEntropy, dTxi, -r.beta / (r.kappa * r.d * r.d) * a + (r.cp / r.T - r.beta * r.beta / (r.d * r.kappa)) * b)

#define VEDUR_CACHED_DERIVATIVE(WORD, SUF, RESULT)                                                                  \
    VEDUR_EXPORT double Vedur_VLEFluid_Cached_der_##WORD##_##SUF(                                                   \
        double x, double y, double a, double b, const double* xi, const double* der_xi, void* object) {             \
        (void)der_xi;                                                                                               \
        return timeDerivative("Vedur_VLEFluid_Cached_der_" #WORD "_" #SUF, object,                                  \
                              VEDUR_VLE_INPUTS_WITH_RATES(SUF, x, y, a, b), x, y, xi, &FluidSolver::setState_##SUF, \
                              [&](const RP& r) { return RESULT; });                                                 \
    }
VEDUR_CACHED_DERIVATIVES(VEDUR_CACHED_DERIVATIVE)
