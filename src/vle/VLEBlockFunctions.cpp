// Block property functions of the VLE interface: one state computation on an
// external object, then a group of record fields copied to the caller's
// output pointers. Members of one shape are expanded from the lists below.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "framework/SolverCapabilities.h"
#include "vle/VLEFluidInterface.h"
#include "zelmo/vle_blocks.h"

namespace Vedur {
namespace {

using RP = RefrigerantProperties;
using Scalar = double RP::*;
using Vector = std::vector<double> RP::*;
using StateStep = void (FluidSolver::*)(double, double, const double*, RP*);

RP* recordOf(void* object) { return static_cast<RP*>(object); }

// One output pointer of a block and the record field it receives: a scalar,
// the first nc-1 entries of a per-component field, or only its first entry
// (which counts as a scalar output).
struct Output {
    enum Kind { Field, Components, FirstComponent };
    double* target;
    Kind kind;
    Scalar scalar = nullptr;
    Vector vector = nullptr;
    Output(double* t, Scalar f) : target(t), kind(Field), scalar(f) {}
    Output(double* t, Vector v, Kind k = Components) : target(t), kind(k), vector(v) {}
};
using Outputs = std::initializer_list<Output>;

Output firstComponent(double* target, Vector v) { return Output(target, v, Output::FirstComponent); }

VEDUR_BRACKET_INLINE void copyOutputs(const RP* r, Outputs outputs) {
#pragma GCC unroll 16
    for (const Output& o : outputs) {
        if (!o.target) continue;
        const std::vector<double>* v = o.vector ? &(r->*o.vector) : nullptr;
        switch (o.kind) {
        case Output::Field: *o.target = r->*o.scalar; break;
        case Output::Components:
            if (r->nc > 1) std::copy_n(v->begin(), std::min<size_t>(static_cast<size_t>(r->nc - 1), v->size()), o.target);
            break;
        case Output::FirstComponent:
            if (!v->empty()) *o.target = v->front();
            break;
        }
    }
}

// The sentinel of a failed block: -1 in every scalar output; the nc-1
// entries of vector outputs too when the object is known (without an object
// they stay untouched).
VEDUR_BRACKET_INLINE void failOutputs(Outputs outputs, const RP* r = nullptr) {
#pragma GCC unroll 16
    for (const Output& o : outputs) {
        if (!o.target) continue;
        if (o.kind != Output::Components)
            *o.target = -1;
        else if (r && r->nc > 1)
            std::fill_n(o.target, r->nc - 1, -1.0);
    }
}

// A scalar output that is not a finite number gets the block's -1, with
// one message for the call.
void refuseNonFiniteOutputs(const char* name, const RP* r, Outputs outputs) {
    const Output* first = nullptr;
    for (const Output& o : outputs) {
        if (!o.target || o.kind == Output::Components || std::isfinite(*o.target)) continue;
        if (!first) first = &o;
        *o.target = -1;
    }
    if (first) resultPossible(routeOf(r), name, std::nan(""));
}

// Whether a scalar output needs a closer look: not a finite number, -1 or
// -1e300 (not provided), or a model's mark of a value it has not got.
inline bool unusualOutput(double v) {
    return !std::isfinite(v) || v == -1.0 || v == -1e300 || markerResult(v);
}

// The closer look at a block whose call said something or gave an unusual
// output (see reviewBlock).
__attribute__((cold, noinline)) bool reviewBlockOutputs(const char* name, RP* r, Inputs inputs, const double* xi,
                                                        Outputs outputs, bool said) {
    const bool failed = said && callSentError();
    bool finite = true, anyValue = false;
    for (const Output& o : outputs) {
        if (!o.target || o.kind == Output::Components) continue;
        finite &= std::isfinite(*o.target) != 0;
        // A model's mark of a value it has not got: that output is not
        // provided.
        if (std::isfinite(*o.target) && markerResult(*o.target)) *o.target = -1;
        anyValue |= !unusualOutput(*o.target);
    }
    describeCallInputsInLine(inputs, xi, r->nc - 1);
    if (failed) noteRefusal(r, name, true);
    if (failed || !finite) {
        // A block that failed (its call sent an error) or computed what is
        // not a number: refused as a whole, -1 in every output.
        if (!failed) resultPossible(routeOf(r), name, std::nan(""));
        failOutputs(outputs, r);
        return false;
    }
    if (!anyValue && !failed) {
        // Nothing to give and no reason said (a range warning is none): a
        // state refused before and held by the record says its reason
        // again, any other why it has none.
        const unsigned before = messagesSent;
        noteRefusal(r, name, false);
        if (messagesSent != before) {
            failOutputs(outputs, r);
            return false;
        }
        const FluidSolver* solver = r->vleFluidSolver();
        const std::string medium = solver ? solver->displayName() : "?";
        const std::string& reason =
            std::strstr(name, "ransport") ? r->transportReason : r->unavailableReason;
        if (!reason.empty())
            r->error_Class(name, "The medium %s gives no value here: %s\n", medium.c_str(),
                           asSentence(reason).c_str());
        else
            r->error_Class(name, "The medium %s gives no value here: the result is -1 (the medium cannot provide "
                                 "this value).\n",
                           medium.c_str());
        failOutputs(outputs, r);
        return false;
    }
    return true;
}

// The answer of a block as of a single function: a call that sent an error
// or computed what is not a number writes -1 to every output; a model's
// marks (1e20, 1e-20, 1e300) are outputs not provided (-1); a block with no
// output to give says why. False when the outputs were refused.
VEDUR_BRACKET_INLINE bool reviewBlock(const char* name, RP* r, Inputs inputs, const double* xi, Outputs outputs,
                                      unsigned messagesBefore) {
    bool unusual = messagesSent != messagesBefore;
#pragma GCC unroll 16
    for (const Output& o : outputs)
        if (o.target && o.kind != Output::Components) unusual |= unusualOutput(*o.target);
    if (__builtin_expect(!unusual, true)) return true;
    const FluidSolver* solver = r->vleFluidSolver();
    if (!solver || !solver->failedCallsGiveNoValue) {
        refuseNonFiniteOutputs(name, r, outputs);
        return true;
    }
    return reviewBlockOutputs(name, r, inputs, xi, outputs, messagesSent != messagesBefore);
}

void setAll(std::initializer_list<double*> targets, double value) {
    for (double* t : targets)
        if (t) *t = value;
}

// values[i] to the i-th target (null targets skipped).
void writeValues(std::initializer_list<double*> targets, const double* values) {
    for (double* t : targets) {
        if (t) *t = *values;
        ++values;
    }
}

// A computation switch that a block turns on, and the cache level the
// record drops to at that moment (only when the switch was still off).
struct Switch {
    bool RP::*flag;
    int level;
};
const Switch kTransport{&RP::computeTransportProperties, 3};
const Switch kTransportWithVLE{&RP::computeTransportProperties, 1};
const Switch kVLETransport{&RP::computeVLETransportProperties, 1};
const Switch kVLEAdditional{&RP::computeVLEAdditionalProperties, 1};
const Switch kDerivatives{&RP::derivativesRequested, 1};

void switchOn(RP* r, std::initializer_list<Switch> switches) {
    for (const Switch& s : switches) {
        if (r->*s.flag) continue;
        r->*s.flag = true;
        r->validityLevel = std::min(r->validityLevel, s.level);
    }
}

// Runs a block: switches, op(solver, record) between the hooks, then the
// copy of the outputs. op returns false when the outputs get the sentinel.
// True when the outputs were copied.
template <class Op>
VEDUR_BRACKET_INLINE bool runBlock(const char* name, void* object, Inputs inputs, const double* xi,
                                   bool needsComposition, std::initializer_list<Switch> switches, Op&& op,
                                   Outputs outputs) {
    const CallScope call = objectCallScope(name, object);
    const unsigned messagesBefore = messagesSent;
    const double status = onObject(
        name, object, inputs, {needsComposition, nullptr}, xi, [&](RP* r) { switchOn(r, switches); },
        [&](FluidSolver* solver, RP* r) { return op(solver, r) ? 0.0 : -1.0; });
    if (status < 0) {
        failOutputs(outputs, recordOf(object));
        return false;
    }
    copyOutputs(recordOf(object), outputs);
    return insideInternalCall() || reviewBlock(name, recordOf(object), inputs, xi, outputs, messagesBefore);
}

// The state step of one exported block, as a lambda of that block's own
// type: runBlock, and the bracket in it, is expanded for each block with its
// inputs and outputs as constants (a step shared between blocks would share
// one generic copy of the bracket that walks its lists at run time).
// STEP is a statement on the solver s and the record r.
#define VEDUR_BLOCK_STEP(...)      \
    [=](FluidSolver* s, RP* r) {   \
        __VA_ARGS__;               \
        return true;               \
    }
// The same for a state step: a state the medium refused (with its message,
// T or d -1) gives -1 in every output, not the fields the record keeps
// beside it (its saturated states, a Prandtl number of -1s); under the
// answer contract the record must hold a whole state (a refused state
// leaves its fields unset; one refused before and held by the record says
// its reason again).
#define VEDUR_STATE_BLOCK_STEP(...)                                                                        \
    [=](FluidSolver* s, RP* r) {                                                                           \
        __VA_ARGS__;                                                                                       \
        return r->T != -1 && r->d != -1 && (!s->failedCallsGiveNoValue || (r->p > 0 && r->T > 0 && r->d > 0)); \
    }

// The bubble-point searches use the record's own phase-split pressure (or
// temperature) as start value and result store. That field then holds the
// search result while the cache level may still claim a valid phase split,
// and the saturation fields hold the last evaluation of the search; dropping
// the level to 1 makes the next state request recompute both.
void afterSaturationSearch(RP* r) { r->validityLevel = std::min(r->validityLevel, 1); }

// Whether the object's medium has two components, as a block of a binary
// mixture needs; otherwise the call says so.
bool binaryMedium(const char* name, const RP* r) {
    if (r->nc == 2) return true;
    const FluidSolver* solver = r->vleFluidSolver();
    r->error_Class(name, "This function needs a mixture of two components; the medium %s has %d. No result is computed.\n",
                   solver ? solver->displayName().c_str() : "?", r->nc);
    return false;
}

}  // namespace
}  // namespace Vedur

using namespace Vedur;

// ---------------------------------------------------------------- basic state

// X(suffix, the three outputs in order)
#define VEDUR_PROPERTIES_BLOCKS(X) \
    X(dTxi, h, p, s) X(phxi, d, s, T) X(psxi, d, h, T) X(pTxi, d, h, s) X(pdxi, h, s, T) X(Thxi, d, p, s) X(Tsxi, d, h, p)

#define VEDUR_PROPERTIES_BLOCK(SUF, A, B, C)                                                                      \
    VEDUR_EXPORT void Vedur_VLEFluid_properties_##SUF(double x, double y, const double* xi, void* object,        \
                                                       double* o1, double* o2, double* o3) {                      \
        runBlock("Vedur_VLEFluid_properties_" #SUF, object, VEDUR_VLE_INPUTS_##SUF(x, y), xi, true, {},         \
                 VEDUR_STATE_BLOCK_STEP(s->setState_##SUF(x, y, xi, r)),                                              \
                 {{o1, &RP::A}, {o2, &RP::B}, {o3, &RP::C}});                                                     \
    }
VEDUR_PROPERTIES_BLOCKS(VEDUR_PROPERTIES_BLOCK)

// X(suffix, target of the composition derivative: only phxi writes it)
#define VEDUR_ADDITIONAL_BLOCKS(X) X(dTxi, nullptr) X(phxi, drhodxi) X(psxi, nullptr) X(pTxi, nullptr)

#define VEDUR_ADDITIONAL_BLOCK(SUF, DRHODXI)                                                                        \
    VEDUR_EXPORT void Vedur_VLEFluid_additionalProperties_##SUF(                                                     \
        double x, double y, const double* xi, void* object, double* q, double* cp, double* cv, double* beta,        \
        double* kappa, double* drhodp, double* drhodh, double* drhodxi, double* w, double* gamma) {                 \
        (void)drhodxi;                                                                                              \
        runBlock("Vedur_VLEFluid_additionalProperties_" #SUF, object, VEDUR_VLE_INPUTS_##SUF(x, y), xi, true, {}, \
                 VEDUR_STATE_BLOCK_STEP(s->setState_##SUF(x, y, xi, r)),                                                \
                 {{q, &RP::q}, {cp, &RP::cp}, {cv, &RP::cv}, {beta, &RP::beta}, {kappa, &RP::kappa},               \
                  {drhodp, &RP::drhodp_hxi}, {drhodh, &RP::drhodh_pxi}, {DRHODXI, &RP::drhodxi_ph}, {w, &RP::w}, \
                  {gamma, &RP::gamma}});                                                                            \
    }
VEDUR_ADDITIONAL_BLOCKS(VEDUR_ADDITIONAL_BLOCK)

// X(suffix)
#define VEDUR_STATE_BLOCK_SUFFIXES(X) X(dTxi) X(phxi) X(psxi) X(pTxi)

#define VEDUR_TRANSPORT_BLOCK(SUF)                                                                                \
    VEDUR_EXPORT void Vedur_VLEFluid_transportProperties_##SUF(double x, double y, const double* xi, void* object, \
                                                                double* Pr, double* lambda, double* eta,          \
                                                                double* sigma) {                                  \
        runBlock("Vedur_VLEFluid_transportProperties_" #SUF, object, VEDUR_VLE_INPUTS_##SUF(x, y), xi, true,    \
                 {kTransport},                                                                                    \
                 VEDUR_STATE_BLOCK_STEP(s->setState_##SUF(x, y, xi, r)),                                                \
                 {{Pr, &RP::Pr}, {lambda, &RP::lambda}, {eta, &RP::eta}, {sigma, &RP::sigma}});                   \
    }
VEDUR_STATE_BLOCK_SUFFIXES(VEDUR_TRANSPORT_BLOCK)

// ---------------------------------------------------------------- bubble and dew points

#define VEDUR_BUBBLE_DEW_OUTPUTS                                                                                \
    {d_bubble, &RP::d_bubble}, {h_bubble, &RP::h_bubble}, {p_bubble, &RP::p_bubble}, {s_bubble, &RP::s_bubble}, \
        {T_bubble, &RP::T_bubble}
#define VEDUR_DEW_OUTPUTS \
    {d_dew, &RP::d_dew}, {h_dew, &RP::h_dew}, {p_dew, &RP::p_dew}, {s_dew, &RP::s_dew}, {T_dew, &RP::T_dew}
#define VEDUR_BUBBLE_DEW_ARGS                                                                                    \
    double *d_bubble, double *h_bubble, double *p_bubble, double *s_bubble, double *T_bubble
#define VEDUR_DEW_ARGS double *d_dew, double *h_dew, double *p_dew, double *s_dew, double *T_dew

// X(suffix): one saturation input.
#define VEDUR_SATURATION_BLOCKS(X) X(pxi) X(Txi) X(dxi)

#define VEDUR_SATURATION_BLOCK(SUF)                                                                           \
    VEDUR_EXPORT void Vedur_VLEFluid_saturationProperties_##SUF(double x, const double* xi, void* object,     \
                                                                 VEDUR_BUBBLE_DEW_ARGS, VEDUR_DEW_ARGS) {     \
        runBlock("Vedur_VLEFluid_saturationProperties_" #SUF, object, VEDUR_VLE_INPUTS_##SUF(x), xi, true, {}, \
                 VEDUR_BLOCK_STEP(s->setSaturationProperties_##SUF(x, xi, r)),                                 \
                 {VEDUR_BUBBLE_DEW_OUTPUTS, VEDUR_DEW_OUTPUTS});                                              \
    }
VEDUR_SATURATION_BLOCKS(VEDUR_SATURATION_BLOCK)

// X(suffix, search, start value and result store): a target value and the
// two ends of the search interval.
// The inputs: the target (h or s) and the two ends (p or T).
#define VEDUR_SATURATION_SEARCH_BLOCKS(X)                                         \
    X(hpxi, computeSaturationValues_hp, p_l, h, p) X(spxi, computeSaturationValues_sp, p_l, s, p) \
    X(sTxi, computeSaturationValues_sT, T_l, s, T)

#define VEDUR_SATURATION_SEARCH_BLOCK(SUF, SEARCH, STORE, TARGET, END)                                            \
    VEDUR_EXPORT void Vedur_VLEFluid_saturationProperties_##SUF(                                                   \
        double target, double a, double b, const double* xi, void* object, VEDUR_BUBBLE_DEW_ARGS, double* xi_l,   \
        VEDUR_DEW_ARGS, double* xi_v) {                                                                            \
        runBlock("Vedur_VLEFluid_saturationProperties_" #SUF, object,                                              \
                 {VEDUR_VLE_INPUT_##TARGET(target), VEDUR_VLE_INPUT_##END(a), VEDUR_VLE_INPUT_##END(b)}, xi, true, \
                 {},                                                                                               \
                 VEDUR_BLOCK_STEP(s->SEARCH(target, a, b, xi, r, &r->STORE), afterSaturationSearch(r)),            \
                 {VEDUR_BUBBLE_DEW_OUTPUTS, {xi_l, &RP::xi_l}, VEDUR_DEW_OUTPUTS, {xi_v, &RP::xi_v}});             \
    }
VEDUR_SATURATION_SEARCH_BLOCKS(VEDUR_SATURATION_SEARCH_BLOCK)

// Bubble and dew points of a binary at given pressure and temperature.
VEDUR_EXPORT void Vedur_VLEFluid_saturationProperties_pT(double p, double T, void* object, VEDUR_BUBBLE_DEW_ARGS,
                                                          double* xi_vbubble, VEDUR_DEW_ARGS, double* xi_ldew) {
    const Outputs outputs{VEDUR_BUBBLE_DEW_OUTPUTS, firstComponent(xi_vbubble, &RP::xi_vbubble), VEDUR_DEW_OUTPUTS,
                          firstComponent(xi_ldew, &RP::xi_ldew)};
    static const char* const name = "Vedur_VLEFluid_saturationProperties_pT";
    const CallScope call = objectCallScope(name, object);
    if (object && ((!insideInternalCall() && !objectCallPossible(name, recordOf(object), VEDUR_VLE_INPUTS_pTxi(p, T),
                                                                 kWithoutComposition, nullptr)) ||
                   !binaryMedium(name, recordOf(object)))) {
        failOutputs(outputs);
        return;
    }
    runBlock(name, object, VEDUR_VLE_INPUTS_pTxi(p, T), nullptr, false, {},
             VEDUR_BLOCK_STEP(s->setSaturationProperties_pT(p, T, r)), outputs);
}

// ---------------------------------------------------------------- phase split

#define VEDUR_VLE_BLOCK(SUF)                                                                                      \
    VEDUR_EXPORT void Vedur_VLEFluid_VLEProperties_##SUF(                                                         \
        double x, double y, const double* xi, void* object, double* d_l, double* h_l, double* p_l, double* s_l,   \
        double* T_l, double* xi_l, double* d_v, double* h_v, double* p_v, double* s_v, double* T_v,               \
        double* xi_v) {                                                                                           \
        runBlock("Vedur_VLEFluid_VLEProperties_" #SUF, object, VEDUR_VLE_INPUTS_##SUF(x, y), xi, true, {},      \
                 VEDUR_BLOCK_STEP(s->setVLE_##SUF(x, y, xi, r)),                                                \
                 {{d_l, &RP::d_l}, {h_l, &RP::h_l}, {p_l, &RP::p_l}, {s_l, &RP::s_l}, {T_l, &RP::T_l},            \
                  {xi_l, &RP::xi_l}, {d_v, &RP::d_v}, {h_v, &RP::h_v}, {p_v, &RP::p_v}, {s_v, &RP::s_v},          \
                  {T_v, &RP::T_v}, {xi_v, &RP::xi_v}});                                                           \
    }
VEDUR_STATE_BLOCK_SUFFIXES(VEDUR_VLE_BLOCK)

#define VEDUR_VLE_ADDITIONAL_BLOCK(SUF)                                                                          \
    VEDUR_EXPORT void Vedur_VLEFluid_VLEAdditionalProperties_##SUF(                                              \
        double x, double y, const double* xi, void* object, double* cp_l, double* beta_l, double* kappa_l,       \
        double* cp_v, double* beta_v, double* kappa_v) {                                                         \
        runBlock("Vedur_VLEFluid_VLEAdditionalProperties_" #SUF, object, VEDUR_VLE_INPUTS_##SUF(x, y), xi, true, \
                 {kVLEAdditional},                                                                               \
                 VEDUR_BLOCK_STEP(s->setVLE_##SUF(x, y, xi, r)),                                                 \
                 {{cp_l, &RP::cp_l}, {beta_l, &RP::beta_l}, {kappa_l, &RP::kappa_l}, {cp_v, &RP::cp_v},          \
                  {beta_v, &RP::beta_v}, {kappa_v, &RP::kappa_v}});                                              \
    }
VEDUR_STATE_BLOCK_SUFFIXES(VEDUR_VLE_ADDITIONAL_BLOCK)

namespace {

// Transport values of both phases: the state step computes them with the
// phase split (a phase split alone need not). The Prandtl numbers take the
// phases' heat capacities: the phase-split extras are switched on with the
// transport.
template <class Step>
VEDUR_BRACKET_INLINE void vleTransportBlock(const char* name, void* object, Inputs inputs, const double* xi,
                                            Step&& step, double* Pr_l, double* Pr_v, double* lambda_l,
                                            double* lambda_v, double* eta_l, double* eta_v) {
    const bool copied = runBlock(
        name, object, inputs, xi, true, {kTransportWithVLE, kVLETransport, kVLEAdditional}, step,
        {{lambda_l, &RP::lambda_l}, {lambda_v, &RP::lambda_v}, {eta_l, &RP::eta_l}, {eta_v, &RP::eta_v}});
    if (!copied) {
        setAll({Pr_l, Pr_v}, -1);
        return;
    }
    const RP* r = recordOf(object);
    // (A phase without a viscosity, conductivity or heat capacity has no
    // Prandtl number: -1, as any output not provided.)
    auto prandtl = [](double eta, double cp, double lambda) {
        auto given = [](double v) { return v > 0 && !markerResult(v); };
        return given(eta) && given(cp) && given(lambda) ? eta * cp / lambda : -1;
    };
    if (Pr_l) *Pr_l = prandtl(r->eta_l, r->cp_l, r->lambda_l);
    if (Pr_v) *Pr_v = prandtl(r->eta_v, r->cp_v, r->lambda_v);
}

}  // namespace

// X(suffix)
#define VEDUR_VLE_TRANSPORT_BLOCKS(X) X(dTxi) X(phxi) X(psxi)

#define VEDUR_VLE_TRANSPORT_BLOCK(SUF)                                                                   \
    VEDUR_EXPORT void Vedur_VLEFluid_VLETransportProperties_##SUF(                                              \
        double x, double y, const double* xi, void* object, double* Pr_l, double* Pr_v, double* lambda_l,       \
        double* lambda_v, double* eta_l, double* eta_v) {                                                       \
        vleTransportBlock("Vedur_VLEFluid_VLETransportProperties_" #SUF, object, VEDUR_VLE_INPUTS_##SUF(x, y),  \
                          xi, VEDUR_STATE_BLOCK_STEP(s->setState_##SUF(x, y, xi, r)), Pr_l, Pr_v, lambda_l,    \
                          lambda_v, eta_l, eta_v);                                                              \
    }
VEDUR_VLE_TRANSPORT_BLOCKS(VEDUR_VLE_TRANSPORT_BLOCK)

// ---------------------------------------------------------------- critical point

// X(name, critical step, pressure field, temperature field)
#define VEDUR_CRITICAL_BLOCKS(X)                                                                      \
    X(criticalDataRecord_xi, p, pc, Tc) X(cricondenbar_xi, p, pc, Tc) X(cricondentherm_xi, T, p_cct, T_cct)

#define VEDUR_CRITICAL_BLOCK(NAME, STEP, P, T)                                                                    \
    VEDUR_EXPORT void Vedur_VLEFluid_##NAME(const double* xi, void* object, double* dc, double* hc, double* pc,   \
                                            double* sc, double* Tc) {                                             \
        runBlock("Vedur_VLEFluid_" #NAME, object, {}, xi, true, {},                                               \
                 VEDUR_BLOCK_STEP(s->setCriticalPoint_##STEP##_xi(xi, r)),                                        \
                 {{dc, &RP::dc}, {hc, &RP::hc}, {pc, &RP::P}, {sc, &RP::sc}, {Tc, &RP::T}});                      \
    }
VEDUR_CRITICAL_BLOCKS(VEDUR_CRITICAL_BLOCK)

// ---------------------------------------------------------------- bounds of mixture solvers

namespace {

// Whether the object's medium is a mixture of saturation tables (bounds);
// otherwise the call says that it has none.
MixtureBounds* mixtureBoundsOf(const char* name, RP* r) {
    FluidSolver* solver = r->solver();
    MixtureBounds* bounds = solver ? dynamic_cast<MixtureBounds*>(solver) : nullptr;
    if (!bounds && solver)
        r->error_Class(name, "The medium %s is no mixture of saturation tables: it has no such bounds (-1).\n",
                       solver->displayName().c_str());
    return bounds;
}

// Runs op(solver, bounds, record) between the hooks when the object's solver
// offers mixture bounds; false (outputs to be set to -1) otherwise.
template <class Op>
bool onMixtureSolver(const char* name, void* object, Inputs inputs, bool composition, const double* xi, Op&& op) {
    if (!object) return false;
    const CallScope call = objectCallScope(name, object);
    RP* r = recordOf(object);
    if (!r->solver()) return false;
    if (!insideInternalCall() && !objectCallPossible(name, r, inputs, {composition, nullptr}, xi)) return false;
    FluidSolver* solver = r->solver();
    MixtureBounds* bounds = mixtureBoundsOf(name, r);
    if (!bounds) return false;
    return guardedCall(name, false, [&] {
        bool done;
        {
            SolverCallScope scope(solver);
            done = op(solver, bounds, r);
        }
        if (!insideInternalCall()) noteRange(name, solver, r, inputs);
        return done;
    });
}

AdsorptionQueries* adsorptionOf(FluidSolver* solver) { return dynamic_cast<AdsorptionQueries*>(solver); }

// The pressure range of the mixture's saturation tables; a mixture without
// tables says that it has no such bounds.
bool tablesOf(const char* name, MixtureBounds* bounds, RP* r, double* first, double* last) {
    if (bounds->tablePressureRange(first, last)) return true;
    r->error_Class(name, "The medium %s holds no saturation tables: it has no such bounds (-1).\n",
                   r->solver()->displayName().c_str());
    return false;
}

}  // namespace

VEDUR_EXPORT void Vedur_VLEFluid_outerSaturationPropertyBounds(void* object, double* xiMin, double* xiMax,
                                                                double* pMin, double* pMax, double* TMin,
                                                                double* TMax) {
    double v[6] = {-1, -1, -1, -1, -1, -1};  // pMin, pMax, TMin, TMax, xiMin, xiMax
    if (!onMixtureSolver("Vedur_VLEFluid_outerSaturationPropertyBounds", object, {}, false, nullptr,
                         [&](FluidSolver*, MixtureBounds* bounds, RP* r) {
                             bounds->getOuterBounds(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
                             if (std::any_of(v, v + 6, [](double x) { return x != -1.0; })) return true;
                             // No bounds at all: a medium without tables says so.
                             double first, last;
                             return tablesOf("Vedur_VLEFluid_outerSaturationPropertyBounds", bounds, r, &first,
                                             &last);
                         }))
        std::fill(v, v + 6, -1.0);
    double* targets[6] = {pMin, pMax, TMin, TMax, xiMin, xiMax};
    for (int i = 0; i < 6; ++i)
        if (targets[i]) *targets[i] = v[i];
}

VEDUR_EXPORT void Vedur_VLEFluid_saturationPropertyBounds_xi(const double* xi, void* object, double* pMin,
                                                              double* pMax, double* TMin, double* TMax) {
    const char* name = "Vedur_VLEFluid_saturationPropertyBounds_xi";
    double v[4] = {-1, -1, -1, -1};  // pMin, pMax, TMin, TMax
    const bool ok = onMixtureSolver(name, object, {}, true, xi, [&](FluidSolver* solver, MixtureBounds* bounds, RP* r) {
        if (AdsorptionQueries* adsorption = adsorptionOf(solver)) {
            if (!xi) {
                r->error_Class(name, "the loading xi is missing\n");
                return false;
            }
            adsorption->pT_minmax_xi(xi[0], &v[0], &v[1], &v[2], &v[3], r);
            return true;
        }
        double first, last;
        if (!tablesOf(name, bounds, r, &first, &last)) return false;
        v[0] = first;
        v[1] = last;
        v[2] = std::max(bounds->TSatMin_p(first), bounds->TSatMax_p(first));
        v[3] = std::min(bounds->TSatMin_p(last), bounds->TSatMax_p(last));
        return true;
    });
    if (!ok) std::fill(v, v + 4, -1.0);
    double* targets[4] = {pMin, pMax, TMin, TMax};
    for (int i = 0; i < 4; ++i)
        if (targets[i]) *targets[i] = v[i];
}

VEDUR_EXPORT void Vedur_VLEFluid_saturationPropertyBounds_p(double p, void* object, double* TMin, double* TMax) {
    double a = -1, b = -1;
    const bool ok = onMixtureSolver("Vedur_VLEFluid_saturationPropertyBounds_p", object, VEDUR_VLE_INPUTS_pxi(p),
                                    false, nullptr, [&](FluidSolver* solver, MixtureBounds* bounds, RP* r) {
                                        if (AdsorptionQueries* adsorption = adsorptionOf(solver)) {
                                            a = adsorption->T_Amaxline_p(p);
                                            b = adsorption->T_Aminline_p(p);
                                            return true;
                                        }
                                        double first, last;
                                        if (!tablesOf("Vedur_VLEFluid_saturationPropertyBounds_p", bounds, r,
                                                      &first, &last))
                                            return false;
                                        a = bounds->TSatMin_p(p);
                                        b = bounds->TSatMax_p(p);
                                        return true;
                                    });
    if (TMin) *TMin = ok ? std::min(a, b) : -1;
    if (TMax) *TMax = ok ? std::max(a, b) : -1;
}

VEDUR_EXPORT int Vedur_VLEFluid_isValidAdsorptionMedium(void* object) {
    if (!object) return 0;
    FluidSolver* solver = recordOf(object)->solver();
    return solver && adsorptionOf(solver) ? 1 : 0;
}

// ---------------------------------------------------------------- time derivatives

namespace {

// Marks a time derivative that cannot be provided.
constexpr double kNoValue = 1e300;

// How a time-derivative block treats its object.
struct DerivativeRules {
    std::initializer_list<Switch> switches;  // besides derivativesRequested
    StateStep step;                           // the state step at (p, h)
    bool pureOnly;                            // mixtures get a report and -1
    bool zeroOutsideTwoPhase;                 // one-phase (p, h) give zeros (step runs first)
    bool alongSaturationLine = false;         // -1 at and above the critical pressure (no such line)
};

double chain(const PartialDerivatives& d, double der_p, double der_h) {
    return d.byPressure * der_p + d.byEnthalpy * der_h;
}

// Change of a saturated-phase property with pressure along the saturation line.
double alongSaturation(const PartialDerivatives& d, double dhdp_sat, double der_p) {
    return (d.byEnthalpy * dhdp_sat + d.byPressure) * der_p;
}

// The steps of every time-derivative block: a null object or a missing
// composition gives -1 in the scalar outputs; the switches go on; a solver
// without partial derivatives gets an error-level report and no output is
// written; otherwise the state step runs and values(record, derivatives)
// gives the scalar outputs in order.
template <class Values>
void derivativeBlock(const char* name, void* object, const double* xi, double p, double h, double der_p,
                     double der_h, const DerivativeRules& rules, std::initializer_list<double*> scalars,
                     Values&& values) {
    const CallScope call = objectCallScope(name, object);
    guardedCall(name, [&] {
        if (!object || !recordOf(object)->vleFluidSolver() ||
            (!insideInternalCall() &&
             !objectCallPossible(name, recordOf(object),
                                 VEDUR_VLE_INPUTS_WITH_RATES(phxi, p, h, der_p, der_h),
                                 kWithComposition, xi))) {
            setAll(scalars, -1);
            return;
        }
        RP* r = recordOf(object);
        switchOn(r, {kDerivatives});
        switchOn(r, rules.switches);
        FluidSolver* solver = r->vleFluidSolver();
        if (rules.pureOnly && solver && solver->nc >= 2) {
            r->fatalError_Class(name, "The derivative function %s is only implemented for pure substances.", name);
            setAll(scalars, -1);
            return;
        }
        const SplineDerivativeSource* source = solver ? dynamic_cast<const SplineDerivativeSource*>(solver) : nullptr;
        if (source && !source->derivativesAvailable()) source = nullptr;
        // Without derivatives every output gets the value of a derivative
        // that cannot be provided.
        auto reportMissing = [&] {
            r->fatalError_Class(name, "Derivatives are not supported for this medium!\n");
            setAll(scalars, kNoValue);
        };
        if (!source && !rules.zeroOutsideTwoPhase) return reportMissing();
        const double status = onObject(name, r, VEDUR_VLE_INPUTS_phxi(p, h), kWithoutComposition, xi,
                                       [&](FluidSolver* s, RP* record) {
            const unsigned before = messagesSent;
            (s->*rules.step)(p, h, xi, record);
            s->completeSaturatedStates(record);  // the derivatives read the saturated states
            return stepsRefused(before) ? -1.0 : 0.0;
        });
        if (status < 0) {
            setAll(scalars, -1);
            return;
        }
        // A pure fluid's phase split is reused for a new h at the same p,
        // which leaves isTwoPhase as the last state set it: the two-phase
        // test is made here on the given h.
        if (rules.zeroOutsideTwoPhase &&
            (r->deactivateTwoPhaseRegion || !(r->h_bubble < h && h < r->h_dew))) {
            setAll(scalars, 0);
            return;
        }
        if (rules.alongSaturationLine && !(p < r->pc)) {
            r->error_Class(name, "no saturation line at p = %g Pa, at or above the critical pressure %g Pa\n", p,
                           r->pc);
            setAll(scalars, -1);
            return;
        }
        if (!source) return reportMissing();
        std::vector<double> v = values(*r, source->stateDerivatives(r));
        // A rate that is not a finite number is refused like any result.
        bool finite = true;
        for (double& x : v)
            if (!std::isfinite(x)) finite = false, x = -1;
        if (!finite && !insideInternalCall()) resultPossible(routeOf(r), name, std::nan(""));
        writeValues(scalars, v.data());
    });
}

}  // namespace

VEDUR_EXPORT void Vedur_VLEFluid_der_additionalProperties_phxi(double p, double h, const double* xi, void* object,
                                                               double der_p, double der_h, const double* der_xi,
                                                               double* der_q, double* der_cp, double* der_cv,
                                                               double* der_beta, double* der_kappa,
                                                               double* der_drhodp, double* der_drhodh,
                                                               double* der_drhodxi, double* der_w,
                                                               double* der_gamma) {
    (void)der_xi;
    (void)der_drhodxi;
    derivativeBlock("Vedur_VLEFluid_der_additionalProperties_phxi", object, xi, p, h, der_p, der_h,
                    {{}, &FluidSolver::setState_phxi, false, false},
                    {der_q, der_cp, der_cv, der_beta, der_kappa, der_drhodp, der_drhodh, der_w, der_gamma},
                    [&](const RP& r, const StateDerivativeSet& ds) -> std::vector<double> {
                        return {r.isTwoPhase ? r.dqdp_hxi * der_p + r.dqdh_pxi * der_h : 0,
                                chain(ds.cp, der_p, der_h),
                                kNoValue,
                                chain(ds.beta, der_p, der_h),
                                chain(ds.kappa, der_p, der_h),
                                chain(ds.drhodp_hxi, der_p, der_h),
                                chain(ds.drhodh_pxi, der_p, der_h),
                                chain(ds.w, der_p, der_h),
                                kNoValue};
                    });
}

VEDUR_EXPORT void Vedur_VLEFluid_der_VLEProperties_phxi(double p, double h, const double* xi, void* object,
                                                        double der_p, double der_h, const double* der_xi,
                                                        double* der_d_l, double* der_h_l, double* der_p_l,
                                                        double* der_s_l, double* der_T_l, double* der_xi_l,
                                                        double* der_d_v, double* der_h_v, double* der_p_v,
                                                        double* der_s_v, double* der_T_v) {
    (void)der_h;  // the saturated states of a pure substance depend on pressure only
    (void)der_xi;
    (void)der_xi_l;
    derivativeBlock("Vedur_VLEFluid_der_VLEProperties_phxi", object, xi, p, h, der_p, der_h,
                    {{}, &FluidSolver::setVLE_phxi, true, false, true},
                    {der_d_l, der_h_l, der_p_l, der_s_l, der_T_l, der_d_v, der_h_v, der_p_v, der_s_v, der_T_v},
                    [&](const RP& r, const StateDerivativeSet& ds) -> std::vector<double> {
                        const double dhl = r.dh_ldp_sat, dhv = r.dh_vdp_sat;
                        // Clausius-Clapeyron
                        const double dT = r.T_l * (1 / r.d_v - 1 / r.d_l) / (r.h_v - r.h_l) * der_p;
                        return {(r.drhodh_pxi_l * dhl + r.drhodp_hxi_l) * der_p,
                                dhl * der_p,
                                der_p,
                                alongSaturation(ds.s_l, dhl, der_p),
                                dT,
                                (r.drhodh_pxi_v * dhv + r.drhodp_hxi_v) * der_p,
                                dhv * der_p,
                                der_p,
                                alongSaturation(ds.s_v, dhv, der_p),
                                dT};
                    });
}

VEDUR_EXPORT void Vedur_VLEFluid_der_VLEAdditionalProperties_phxi(
    double p, double h, const double* xi, void* object, double der_p, double der_h, const double* der_xi,
    double* der_cp_l, double* der_beta_l, double* der_kappa_l, double* der_cp_v, double* der_beta_v,
    double* der_kappa_v) {
    (void)der_h;
    (void)der_xi;
    derivativeBlock("Vedur_VLEFluid_der_VLEAdditionalProperties_phxi", object, xi, p, h, der_p, der_h,
                    {{kVLEAdditional}, &FluidSolver::setVLE_phxi, false, true},
                    {der_cp_l, der_beta_l, der_kappa_l, der_cp_v, der_beta_v, der_kappa_v},
                    [&](const RP& r, const StateDerivativeSet& ds) -> std::vector<double> {
                        const double dhl = r.dh_ldp_sat, dhv = r.dh_vdp_sat;
                        return {alongSaturation(ds.cp_l, dhl, der_p),    alongSaturation(ds.beta_l, dhl, der_p),
                                alongSaturation(ds.kappa_l, dhl, der_p), alongSaturation(ds.cp_v, dhv, der_p),
                                alongSaturation(ds.beta_v, dhv, der_p),  alongSaturation(ds.kappa_v, dhv, der_p)};
                    });
}

VEDUR_EXPORT void Vedur_VLEFluid_der_transportProperties_phxi(double p, double h, const double* xi, void* object,
                                                              double der_p, double der_h, const double* der_xi,
                                                              double* der_Pr, double* der_lambda, double* der_eta,
                                                              double* der_sigma) {
    (void)der_xi;
    derivativeBlock("Vedur_VLEFluid_der_transportProperties_phxi", object, xi, p, h, der_p, der_h,
                    {{kTransport}, &FluidSolver::setState_phxi, false, false}, {der_Pr, der_lambda, der_eta, der_sigma},
                    [&](const RP& r, const StateDerivativeSet& ds) -> std::vector<double> {
                        // A state without viscosity or conductivity (marked -1)
                        // has no rates of them either.
                        if (!(r.eta > 0) || !(r.lambda > 0)) return {-1, -1, -1, kNoValue};
                        // Pr = eta cp / lambda
                        auto prandtl = [&r](const PartialDerivatives& cp, const PartialDerivatives& eta,
                                            const PartialDerivatives& lambda, bool byPressure) {
                            auto of = [byPressure](const PartialDerivatives& x) {
                                return byPressure ? x.byPressure : x.byEnthalpy;
                            };
                            return (r.eta * of(cp) + r.cp * of(eta)) / r.lambda -
                                   r.cp * r.eta * of(lambda) / (r.lambda * r.lambda);
                        };
                        return {prandtl(ds.cp, ds.eta, ds.lambda, true) * der_p +
                                    prandtl(ds.cp, ds.eta, ds.lambda, false) * der_h,
                                chain(ds.lambda, der_p, der_h), chain(ds.eta, der_p, der_h), kNoValue};
                    });
}
