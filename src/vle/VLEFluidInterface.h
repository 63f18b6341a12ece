// Common steps of the exported VLE-fluid functions: the name-based bracket
// (entry check, registry request, VLE lock, enter and leave hooks) and the
// object bracket.
#pragma once

#include <cassert>
#include <cmath>
#include <initializer_list>
#include <mutex>
#include <type_traits>
#include <utility>

#include "base/InputCheck.h"
#include "framework/Export.h"
#include "framework/FluidSolver.h"
#include "framework/SolverMap.h"

// The object brackets below are expanded in every exported function of an
// optimised build (its inputs and outputs are constants there, so their
// tests and lists fold to compares on registers); a debug build keeps them
// as ordinary inline functions, which compile many times faster.
#ifdef __OPTIMIZE__
#define VEDUR_BRACKET_INLINE __attribute__((always_inline)) inline
#else
#define VEDUR_BRACKET_INLINE inline
#endif

namespace Vedur {

// Flags of the name-based members with state inputs, and of those whose only
// inputs are the composition or a component index.
constexpr int kNameBasedFlags = 7;
constexpr int kCompositionFlags = 1;

// Composition handed to the registry by members that take none: 1, 2, 3, ...
// with an entry for every component a request may name.
const double* constantComposition();

// True when the caller's composition can be used with the record; reports
// and returns false when a multi-component record gets no composition.
// (Tested in line: an object call keeps its inputs in registers; the report
// is out of line.)
VEDUR_CHECK_COLD bool refuseMissingComposition(const RefrigerantProperties* record, const char* functionName);
VEDUR_CHECK_INLINE bool compositionGiven(const double* xi, const RefrigerantProperties* record,
                                         const char* functionName) {
    return xi || record->nc < 2 || refuseMissingComposition(record, functionName);
}

// The kinds of the state inputs of the VLE functions, by input letter, and
// of the input pairs and single inputs as the suffixes name them.
#define VEDUR_VLE_INPUT_d(v) positiveInput("d", v)
#define VEDUR_VLE_INPUT_T(v) positiveInput("T", v)
#define VEDUR_VLE_INPUT_p(v) positiveInput("p", v)
#define VEDUR_VLE_INPUT_h(v) finiteInput("h", v)
#define VEDUR_VLE_INPUT_s(v) finiteInput("s", v)
#define VEDUR_VLE_INPUT_q(v) unitRangeInput("q", v)
#define VEDUR_VLE_INPUT_(L, v) VEDUR_VLE_INPUT_##L(v)
// The time derivative of an input: any finite number.
#define VEDUR_VLE_RATE_(L, v) finiteInput("der_" #L, v)
// The letters of each pair: M(letter, value) for both inputs.
#define VEDUR_VLE_LETTERS_dTxi(M, x, y) M(d, x), M(T, y)
#define VEDUR_VLE_LETTERS_phxi(M, x, y) M(p, x), M(h, y)
#define VEDUR_VLE_LETTERS_psxi(M, x, y) M(p, x), M(s, y)
#define VEDUR_VLE_LETTERS_pTxi(M, x, y) M(p, x), M(T, y)
#define VEDUR_VLE_LETTERS_pdxi(M, x, y) M(p, x), M(d, y)
#define VEDUR_VLE_LETTERS_Thxi(M, x, y) M(T, x), M(h, y)
#define VEDUR_VLE_LETTERS_Tsxi(M, x, y) M(T, x), M(s, y)
#define VEDUR_VLE_LETTERS_pqxi(M, x, y) M(p, x), M(q, y)
#define VEDUR_VLE_LETTERS_Tqxi(M, x, y) M(T, x), M(q, y)
#define VEDUR_VLE_INPUTS_dTxi(x, y) {VEDUR_VLE_LETTERS_dTxi(VEDUR_VLE_INPUT_, x, y)}
#define VEDUR_VLE_INPUTS_phxi(x, y) {VEDUR_VLE_LETTERS_phxi(VEDUR_VLE_INPUT_, x, y)}
#define VEDUR_VLE_INPUTS_psxi(x, y) {VEDUR_VLE_LETTERS_psxi(VEDUR_VLE_INPUT_, x, y)}
#define VEDUR_VLE_INPUTS_pTxi(x, y) {VEDUR_VLE_LETTERS_pTxi(VEDUR_VLE_INPUT_, x, y)}
#define VEDUR_VLE_INPUTS_pdxi(x, y) {VEDUR_VLE_LETTERS_pdxi(VEDUR_VLE_INPUT_, x, y)}
#define VEDUR_VLE_INPUTS_Thxi(x, y) {VEDUR_VLE_LETTERS_Thxi(VEDUR_VLE_INPUT_, x, y)}
#define VEDUR_VLE_INPUTS_Tsxi(x, y) {VEDUR_VLE_LETTERS_Tsxi(VEDUR_VLE_INPUT_, x, y)}
#define VEDUR_VLE_INPUTS_pqxi(x, y) {VEDUR_VLE_LETTERS_pqxi(VEDUR_VLE_INPUT_, x, y)}
#define VEDUR_VLE_INPUTS_Tqxi(x, y) {VEDUR_VLE_LETTERS_Tqxi(VEDUR_VLE_INPUT_, x, y)}
// A pair with the time derivatives of both inputs.
#define VEDUR_VLE_INPUTS_WITH_RATES(SUF, x, y, a, b) \
    {VEDUR_VLE_LETTERS_##SUF(VEDUR_VLE_INPUT_, x, y), VEDUR_VLE_LETTERS_##SUF(VEDUR_VLE_RATE_, a, b)}
#define VEDUR_VLE_INPUTS_Txi(x) {VEDUR_VLE_INPUT_T(x)}
#define VEDUR_VLE_INPUTS_pxi(x) {VEDUR_VLE_INPUT_p(x)}
#define VEDUR_VLE_INPUTS_dxi(x) {VEDUR_VLE_INPUT_d(x)}

// What a member takes besides its doubles: whether it has a composition
// argument, and its component index (null for none).
struct VleArguments {
    bool composition;
    const int* index;
};
constexpr VleArguments kWithComposition{true, nullptr};
constexpr VleArguments kWithoutComposition{false, nullptr};
inline VleArguments withIndex(const int& n, bool composition = true) { return {composition, &n}; }

inline MessageRoute routeOf(const RefrigerantProperties* record) {
    return {&record->functions, record->instanceID};
}

// The call scope of an exported function on an object (see CallScope): its
// messages take the medium's debug mask and name the object. For the
// exports whose steps run several brackets (blocks, derivatives, cached
// values), so that the whole call says one thing.
inline CallScope objectCallScope(const char* functionName, const void* object) {
    const auto* record = static_cast<const RefrigerantProperties*>(object);
    const FluidSolver* solver = record ? record->vleFluidSolver() : nullptr;
    return CallScope(functionName, solver ? &solver->mediumMask : static_cast<const int*>(nullptr),
                     record ? &record->functions : nullptr, record ? record->instanceID : -2);
}

// What a result may be, as an input of its quantity: any finite number, a
// number above 0 (temperatures, pressures, densities) or a fraction from 0
// to 1 (mass and mole fractions, the vapour quality).
enum class ResultKind : unsigned char { Any, Positive, Fraction };
namespace detail {
constexpr bool sameText(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}
constexpr bool oneOf(const char* stem, std::initializer_list<const char*> stems) {
    for (const char* s : stems)
        if (sameText(stem, s)) return true;
    return false;
}
}  // namespace detail
// The kind of the result of an accessor, by its operation stem.
constexpr ResultKind resultKindOfStem(const char* stem) {
    return detail::oneOf(stem, {"T", "p", "d", "T_dew", "T_bubble", "p_dew", "p_bubble", "d_dew", "d_bubble", "d_l",
                                "d_v", "T_l", "T_v", "p_l", "p_v", "dc_xi", "pc_xi", "Tc_xi", "p_ccb_xi", "T_ccb_xi",
                                "p_cct_xi", "T_cct_xi", "M_xi", "M_i_n"})
               ? ResultKind::Positive
           : detail::oneOf(stem, {"x", "q", "xi_l", "xi_v", "xi_ldew", "xi_vbubble"}) ? ResultKind::Fraction
                                                                                    : ResultKind::Any;
}
// The state accessors of a transport value. Asking for one is asking the
// record to compute transport with its states, as the transport blocks do:
// the answer is the same whatever the record was asked before (a record
// made with COMPUTETRANSPORTPROPERTIES=FALSE included).
constexpr bool isTransportStem(const char* stem) { return detail::oneOf(stem, {"eta", "lambda", "Pr"}); }
inline void askForTransport(RefrigerantProperties* r) {
    if (r->computeTransportProperties) return;
    r->computeTransportProperties = true;
    // (The held state has no transport values yet: they come with the next
    // state step.)
    r->validityLevel = r->validityLevel < 3 ? r->validityLevel : 3;
}
// An operation whose result is of kind K (a plain operation: Any).
template <ResultKind K, class Op>
struct KindedOp : Op {
    static constexpr ResultKind resultKind = K;
};
template <ResultKind K, class Op>
KindedOp<K, std::decay_t<Op>> ofKind(Op&& op) {
    return {std::forward<Op>(op)};
}
template <class Op, class = void>
struct ResultKindOf {
    static constexpr ResultKind value = ResultKind::Any;
};
template <class Op>
struct ResultKindOf<Op, std::void_t<decltype(std::decay_t<Op>::resultKind)>> {
    static constexpr ResultKind value = std::decay_t<Op>::resultKind;
};

// Whether a result needs a closer look: not a finite number, outside its
// kind's values, or one of the markers -1 (a value the computation cannot
// provide) and -1e300 (never computed).
// The markers a model writes for a value it has not got (never a value).
VEDUR_CHECK_INLINE bool markerResult(double result) {
    return (std::fabs(result) == 1e300) | (std::fabs(result) == 1e20) | (result == 1e-20);
}
template <ResultKind K>
VEDUR_CHECK_INLINE bool unusualResult(double result) {
    bool usual = std::isfinite(result) & (result != -1.0) & (result != -1e300) & !markerResult(result);
    if (K == ResultKind::Positive) usual &= result > 0;
    if (K == ResultKind::Fraction) usual &= (result >= 0) & (result <= 1);
    return !usual;
}
// The closer look, out of line: a result that is not a finite number, or a
// positive quantity or fraction outside its values, is refused with one
// message (-1); a marker that the call gave without saying why is reported
// once per record and function, and returned (a range warning is not why);
// a model's mark (1e300, 1e20, 1e-20) is refused with its reason (-1).
// messagesBefore: the thread's message count when the call began.
// rangeNote: the text of the call's range warning that a refusal of the
// result carries (see rangeNoteOfResult).
VEDUR_CHECK_COLD double reviewResult(RefrigerantProperties* record, const char* functionName, double result,
                                     ResultKind kind, unsigned messagesBefore,
                                     const std::string& rangeNote = std::string());
// Whether the current call has sent an error so far.
VEDUR_CHECK_COLD bool callSentError();
// The marker of a transport or surface-tension function on a record that
// has them switched off: one message that names the flag bit or the option
// that would give the value, and true; false for any other function or
// record.
VEDUR_CHECK_COLD bool reportSwitchedOff(RefrigerantProperties* record, const FluidSolver* solver,
                                        const char* functionName, const std::string& medium);
// A call whose result is unusual: one that said why (op said something) is
// remembered with its inputs; one that said nothing and has the inputs of
// the record's last refusal (the refused state is cached) gives that
// refusal's reason.
VEDUR_CHECK_COLD void noteRefusal(RefrigerantProperties* record, const char* functionName, bool said);
// The range warnings of a call, kept by note: for a result that is refused,
// the text of the first (the rest go to the log), which the refusal carries;
// otherwise they are sent and the text is empty.
VEDUR_CHECK_COLD std::string rangeNoteOfResult(MessageCollector& note, double result, ResultKind kind);
// The result of a checked call on a record (see reviewResult).
template <ResultKind K = ResultKind::Any>
VEDUR_CHECK_INLINE double checkedResult(RefrigerantProperties* record, const char* functionName, double result,
                                        unsigned messagesBefore) {
    return __builtin_expect(!unusualResult<K>(result), true)
               ? result
               : reviewResult(record, functionName, result, K, messagesBefore);
}

// Entry check of a name-based call before the registry is asked: the doubles,
// nc within the registry's limit, and the nc-1 fractions of nc > 1 (the
// registry checks those of a mixing ratio fixed by nc = 1).
// (The doubles are tested in line, the rest out of line.)
bool nameBasedArgumentsPossible(const char* functionName, const VleArguments& arguments, const double* xi, int nc,
                                MessageRoute route);
VEDUR_CHECK_INLINE bool nameBasedCallPossible(const char* functionName, Inputs inputs,
                                              const VleArguments& arguments, const double* xi, int nc,
                                              MessageRoute route = globalRoute()) {
    return inputsPossible(route, functionName, inputs) &&
           nameBasedArgumentsPossible(functionName, arguments, xi, nc, route);
}
// The check that needs the medium: the index below the solver's count (the
// registry refuses an nc that does not fit the medium).
inline bool indexFitsMedium(const char* functionName, const MessageRoute& route, const FluidSolver* solver,
                            const VleArguments& arguments) {
    return !arguments.index || componentIndexPossible(route, functionName, *arguments.index, solver->nc);
}
// Entry check of a call on an object (its nc-1 fractions when the member
// takes a composition).
VEDUR_CHECK_INLINE bool objectArgumentsPossible(const char* functionName, const RefrigerantProperties* record,
                                                const VleArguments& arguments, const double* xi) {
    const MessageRoute route = routeOf(record);
    return (!arguments.composition || compositionPossible(route, functionName, {xi, record->nc - 1})) &&
           indexFitsMedium(functionName, route, record->vleFluidSolver(), arguments);
}
VEDUR_CHECK_INLINE bool objectCallPossible(const char* functionName, const RefrigerantProperties* record,
                                           Inputs inputs, const VleArguments& arguments, const double* xi) {
    return inputsPossible(routeOf(record), functionName, inputs) &&
           objectArgumentsPossible(functionName, record, arguments, xi);
}

// Whether an input is the single quantity q ('T', 'p', 'h', 's', 'd'); the
// names are constants, so the test folds away.
VEDUR_CHECK_INLINE bool isQuantity(const Input& in, char q) { return in.name[0] == q && in.name[1] == 0; }
VEDUR_CHECK_INLINE bool isTableQuantity(const Input& in) {
    return isQuantity(in, 'h') || isQuantity(in, 's') || isQuantity(in, 'd');
}

// The range test of a checked call: its temperature, pressure, enthalpy,
// entropy and density inputs and the temperature, pressure and enthalpy of
// the record's state (a few compares; the warning itself out of line). True
// when all lie within the range.
VEDUR_CHECK_INLINE bool noteRange(const char* functionName, const FluidSolver* solver, RefrigerantProperties* record,
                                  Inputs inputs) {
    // (An unset enthalpy lies below every table and is passed over in the
    // warning.)
    bool beyond = solver->beyondRange(record->T, record->p) | (record->h < solver->range.hmin) |
                  (record->h > solver->range.hmax);
    // Saturation of a pure fluid from a pressure: the saturation
    // temperatures found are held to the temperature range as a given
    // temperature is. (A mixture's bubble and dew temperatures can lie
    // beyond its components' ranges, or be placeholders, as the dew side of
    // a refrigerant-oil solution.)
    const bool saturationFromPressure =
        record->nc < 2 && inputs.size() == 1 && isQuantity(inputs.begin()[0], 'p');
    if (saturationFromPressure)
        beyond |= solver->beyondRange(record->T_bubble, 0) | solver->beyondRange(record->T_dew, 0);
#pragma GCC unroll 8
    for (const Input& in : inputs) {
        if (isQuantity(in, 'T')) beyond |= solver->beyondRange(in.value, 0);
        if (isQuantity(in, 'p')) beyond |= solver->beyondRange(0, in.value);
        if (isTableQuantity(in)) beyond |= solver->inputBeyondRange(in.name[0], in.value, record);
    }
    if (__builtin_expect(!beyond, true)) return true;
    solver->warnBeyondRange(functionName, record, record->T, record->p);
    if (saturationFromPressure) {
        solver->warnBeyondRange(functionName, record, record->T_bubble, 0);
        solver->warnBeyondRange(functionName, record, record->T_dew, 0);
    }
    if (record->h > -1e300) solver->warnInputBeyondRange(functionName, record, 'h', record->h);
#pragma GCC unroll 8
    for (const Input& in : inputs) {
        if (isQuantity(in, 'T')) solver->warnBeyondRange(functionName, record, in.value, 0);
        if (isQuantity(in, 'p')) solver->warnBeyondRange(functionName, record, 0, in.value);
        if (isTableQuantity(in)) solver->warnInputBeyondRange(functionName, record, in.name[0], in.value);
    }
    return false;
}

// The (p, h) state inputs of the object functions (decided in line: the
// names are constants there).
VEDUR_CHECK_INLINE bool areStateInputsPH(Inputs inputs) {
    return inputs.size() == 2 && isQuantity(inputs.begin()[0], 'p') && isQuantity(inputs.begin()[1], 'h');
}
// True when a call with the inputs (p, h) finds the record holding the state
// its last checked call with these inputs left after passing the input and
// range tests: the tests would pass again (the range test reads only the
// inputs and the state's T, p and h, and the state is held, so the call
// leaves it as it is).
// (In two parts: the enthalpy, the input that changes from state to state,
// is tested first, and in line by the (p, h) object functions. Its equality
// means that the checked values were written, all together and as numbers:
// the rest compares bits, one integer compare each, which never finds a
// number equal to NaN.)
VEDUR_CHECK_INLINE bool sameBits(double a, double b) { return doubleBits(a) == doubleBits(b); }
VEDUR_CHECK_INLINE bool holdsCheckedStateOfEnthalpy(const RefrigerantProperties* record, double p, double h) {
    return sameBits(p, record->checkedP) && sameBits(record->h, h) && sameBits(record->p, p) &&
           sameBits(record->T, record->checkedT);
}
VEDUR_CHECK_INLINE bool holdsCheckedState(const RefrigerantProperties* record, double p, double h) {
    return h == record->checkedH && holdsCheckedStateOfEnthalpy(record, p, h);
}
VEDUR_CHECK_INLINE bool passedBefore(const RefrigerantProperties* record, Inputs inputs) {
    return areStateInputsPH(inputs) && holdsCheckedState(record, inputs.begin()[0].value, inputs.begin()[1].value);
}

// Whether the record holds a (p, h) state whose temperature, pressure and
// enthalpy lie within the medium's range, for a checked call that left the
// state at its inputs (p > 0): the range test of such a call, whose inputs
// are the state's p and h (a few compares).
VEDUR_CHECK_INLINE bool stateWithinRangePH(const FluidSolver* solver, const RefrigerantProperties* record) {
    const FluidSolver::Range& range = solver->range;
    const double T = record->T, p = record->p, h = record->h;
    if (h < range.hmin || h > range.hmax || p < range.pmin || p > range.pmax) return false;
    // (A state whose T or d is not above 0 is no possible state: the result
    // test of the call refuses what it reads of it.)
    return T > 0 && record->d > 0 && T >= range.Tmin && T <= range.Tmax;
}

// The range test of a checked call after its op, and the record of inputs
// (p, h) that passed it (see passedBefore). A state refused with -1 was
// reported by the solver, unless it refuses silently beyond its range, and
// gets no warning; nothing is extrapolated. (Inputs of a refused state within
// the range are kept as passed: their later calls are refused as this one.)
VEDUR_CHECK_INLINE void noteRangeAfterCall(const char* functionName, FluidSolver* solver,
                                           RefrigerantProperties* record, Inputs inputs, double result) {
    // (Bits compared: a p or h of -0 takes the general test.)
    if (areStateInputsPH(inputs) && sameBits(record->p, inputs.begin()[0].value) &&
        sameBits(record->h, inputs.begin()[1].value) && __builtin_expect(stateWithinRangePH(solver, record), true)) {
        // The inputs are the state's p and h: the test of the state covered
        // theirs.
        record->checkedP = record->p;
        record->checkedH = record->h;
        record->checkedT = record->T;
        return;
    }
    if (result != -1.0 || solver->range.refusesSilently) noteRange(functionName, solver, record, inputs);
}

// op(solver, record) between the enter and leave hooks, its own calls into
// the interface internal; -1 for a result that is not a finite number (when
// checked). A checked call beyond the medium's range that gave a value is
// reported.
// rangeKnown: the range test passed before for these inputs and state (see
// passedBefore). Inputs (p, h) that pass it are kept in the record.
template <class Op>
VEDUR_BRACKET_INLINE double computeOnRecord(const char* functionName, FluidSolver* solver,
                                            RefrigerantProperties* record, bool checked, Inputs inputs,
                                            const double* xi, Op&& op, bool rangeKnown = false) {
    double result;
    unsigned messagesBefore;
    {
        SolverCallScope scope(solver);
        if (!checked) return op(solver, record);
        messagesBefore = messagesSent;
        result = asOutermostInternalCall([&] { return op(solver, record); });
    }
    constexpr ResultKind kind = ResultKindOf<Op>::value;
    // A call that failed (its op sent an error) gives no value beside it.
    if (__builtin_expect(messagesSent != messagesBefore, false) && solver->failedCallsGiveNoValue && callSentError())
        result = -1.0;
    // A state beyond the range says so first, also when its result is then
    // refused (the reason an extrapolated result can be impossible).
    if (__builtin_expect(unusualResult<kind>(result), false)) {
        // A state beyond the range that gives an impossible result (an
        // extrapolation) is one refusal that names the range; a marker is
        // explained unless the op itself said why (a range warning is no
        // reason).
        describeCallInputsInLine(inputs, xi, record->nc - 1);
        noteRefusal(record, functionName, messagesSent != messagesBefore);
        const unsigned messagesOfOp = messagesSent - messagesBefore;
        std::string rangeNote;
        if (!rangeKnown) {
            MessageCollector note;  // (keeps nothing, and allocates nothing, within the range)
            noteRangeAfterCall(functionName, solver, record, inputs, result);
            rangeNote = rangeNoteOfResult(note, result, kind);
        }
        return reviewResult(record, functionName, result, kind, messagesSent - messagesOfOp, rangeNote);
    }
    if (!rangeKnown) noteRangeAfterCall(functionName, solver, record, inputs, result);
    return result;
}

// Runs op(solver, record) on the solver's default record of the medium,
// under the medium's lock (calls by name of other media go on meanwhile),
// bracketed by the enter and leave hooks. 0 for a null
// name (after a message), -1 for refused inputs, a medium without solver or a
// result that is not a finite number.
template <class Op>
double onDefaultRecord(const char* functionName, const char* mediumName, int flags, const double* xi, int nc,
                       Inputs inputs, const VleArguments& arguments, Op&& op) {
    if (!mediumName) {
        reportMissingMediumName(globalRoute(), functionName);
        return 0.0;
    }
    // Messages take the medium's debug mask; those of the registry name this
    // function.
    CallScope call(functionName, mediumName);
    return guardedCall(functionName, -1.0, [&]() -> double {
        const bool checked = !insideInternalCall();
        if (checked && !nameBasedCallPossible(functionName, inputs, arguments, xi, nc)) return -1.0;
        int ncOut = 0;
        SolverRef ref = [&] {
            // A member without composition hands the registry placeholder fractions.
            if (arguments.composition) return SolverMap::getFluidSolver(mediumName, flags, xi, nc, ncOut, nullptr);
            InternalCallScope placeholder;
            return SolverMap::getFluidSolver(mediumName, flags, xi, nc, ncOut, nullptr);
        }();
        if (!ref) return -1.0;
        call.use(&ref->mediumMask);
        std::lock_guard<LibraryMutex> guard(ref.callLock());
        return guardedCall(functionName, -1.0, [&]() -> double {
            ref.applyFlags();
            FluidSolver* solver = ref.get();
            RefrigerantProperties* record = solver->defaultProperties;
            if (!record) return -1.0;
            if (checked && !indexFitsMedium(functionName, routeOf(record), solver, arguments)) return -1.0;
            // (The inputs were tested above; the range test is skipped for
            // inputs that passed it before with the state still held.)
            return computeOnRecord(functionName, solver, record, checked, inputs, xi, op,
                                   checked && passedBefore(record, inputs));
        });
    });
}

// Runs prepare(record), then op(solver, record) bracketed by the hooks, on an
// external object; -1 for a null object, refused inputs, an object without a
// solver or a result that is not a finite number. prepare turns on the
// switches a call needs before the solver sees the record. mayHavePassed:
// false when the caller knows that the inputs did not pass before (see
// passedBefore).
template <class Prepare, class Op>
VEDUR_BRACKET_INLINE double onObjectWith(const char* functionName, void* object, Inputs inputs,
                                         const VleArguments& arguments, const double* xi, bool mayHavePassed,
                                         Prepare&& prepare, Op&& op) {
    if (!object) return -1.0;
    RefrigerantProperties* record = static_cast<RefrigerantProperties*>(object);
    FluidSolver* solver = record->vleFluidSolver();
    if (!solver) return -1.0;
    // Its messages take the medium's debug mask and name the object.
    CallScope call(functionName, &solver->mediumMask, &record->functions, record->instanceID);
    const bool checked = !insideInternalCall();
    // (Inputs that passed before with the state still held are not tested
    // again; the composition and index are.)
    const bool passed = checked && mayHavePassed && passedBefore(record, inputs);
    if (checked ? !(passed ? objectArgumentsPossible(functionName, record, arguments, xi)
                           : objectCallPossible(functionName, record, inputs, arguments, xi))
                : arguments.composition && !compositionGiven(xi, record, functionName))
        return -1.0;
    return guardedCall(functionName, -1.0, [&]() -> double {
        prepare(record);
        return computeOnRecord(functionName, solver, record, checked, inputs, xi, op, passed);
    });
}

template <class Prepare, class Op>
VEDUR_BRACKET_INLINE double onObject(const char* functionName, void* object, Inputs inputs,
                                     const VleArguments& arguments, const double* xi, Prepare&& prepare,
                                     Op&& op) {
    return onObjectWith(functionName, object, inputs, arguments, xi, true, std::forward<Prepare>(prepare),
                        std::forward<Op>(op));
}

// Runs op(solver, record) on an external object, bracketed by the hooks.
template <class Op>
VEDUR_BRACKET_INLINE double onObject(const char* functionName, void* object, Inputs inputs,
                                     const VleArguments& arguments, const double* xi, Op&& op) {
    return onObjectWith(functionName, object, inputs, arguments, xi, true, [](RefrigerantProperties*) {},
                        std::forward<Op>(op));
}

// The input pairs of the two-input object functions, by suffix, and their
// inputs.
enum class VlePair { dT, ph, ps, pT };
#define VEDUR_VLE_PAIR_dTxi Vedur::VlePair::dT
#define VEDUR_VLE_PAIR_phxi Vedur::VlePair::ph
#define VEDUR_VLE_PAIR_psxi Vedur::VlePair::ps
#define VEDUR_VLE_PAIR_pTxi Vedur::VlePair::pT
template <VlePair P>
VEDUR_CHECK_INLINE Input firstInputOf(double x) {
    return P == VlePair::dT ? VEDUR_VLE_INPUT_d(x) : VEDUR_VLE_INPUT_p(x);
}
template <VlePair P>
VEDUR_CHECK_INLINE Input secondInputOf(double y) {
    return P == VlePair::dT || P == VlePair::pT ? VEDUR_VLE_INPUT_T(y)
           : P == VlePair::ph                    ? VEDUR_VLE_INPUT_h(y)
                                                 : VEDUR_VLE_INPUT_s(y);
}

// The two out-of-line parts of a (p, h) object function (see onObjectPair),
// one pair of instances per function. Both take their arguments in the
// registers the exported function got them in (xi, object, x, y), so that it
// hands the call on with a jump. n: the component index of a member that
// takes one (Indexed).

// The whole bracket of a two-input object function. Its inputs are built
// here from the pair, so that their names and kinds stay constants.
template <VlePair P, bool Indexed, bool MayHavePassed, class Op>
VEDUR_BRACKET_INLINE double pairBracket(const double* xi, void* object, double x, double y, int n,
                                        const char* functionName, Op& op) {
    const VleArguments arguments{true, Indexed ? &n : nullptr};
    return onObjectWith(functionName, object, {firstInputOf<P>(x), secondInputOf<P>(y)}, arguments, xi,
                        MayHavePassed, [](RefrigerantProperties*) {},
                        ofKind<ResultKindOf<Op>::value>(
                            [&](FluidSolver* s, RefrigerantProperties* r) { return op(s, r, x, y, xi); }));
}

// The whole bracket out of line: the call that does not find its inputs
// passed before (MayHavePassed: or that the later readers' path did not
// take, as one with more than one fraction).
template <VlePair P, bool Indexed, bool MayHavePassed = false, class Op>
__attribute__((noinline)) double objectPairCall(const double* xi, void* object, double x, double y, int n,
                                                const char* functionName, Op op) {
    return pairBracket<P, Indexed, MayHavePassed>(xi, object, x, y, n, functionName, op);
}

// The later readers of a state: a call on an object of a solver without
// call hooks whose record holds the enthalpy y as checked input (so far
// tested by the caller) that finds its inputs passed before with the state
// still held (passedBefore), and its composition and index possible, runs op
// and tests the result; any other call takes the whole bracket (which
// reports what the tests here only find, and runs the hooks of a solver that
// has them).
template <VlePair P, bool Indexed, class Op>
__attribute__((noinline)) double laterPairCall(const double* xi, void* object, double x, double y, int n,
                                               const char* functionName, Op op) {
    RefrigerantProperties* record = static_cast<RefrigerantProperties*>(object);
    FluidSolver* solver = record->vleFluidSolver();
    if (__builtin_expect(solver && !solver->callHooks() && !insideInternalCall() &&
                             holdsCheckedStateOfEnthalpy(record, x, y) && (!Indexed || (n >= 0 && n < solver->nc)) &&
                             (record->nc < 2 || (record->nc == 2 && xi && xi[0] >= 0 && xi[0] <= 1)),
                         true)) {
        CallScope call(functionName, &solver->mediumMask, &record->functions, record->instanceID);
        return guardedCall(functionName, -1.0, [&]() -> double {
            const unsigned messagesBefore = messagesSent;
            const double result =
                asOutermostInternalCall([&] { return op(solver, record, record->p, record->h, xi); });
            return checkedResult<ResultKindOf<Op>::value>(record, functionName, result, messagesBefore);
        });
    }
    return objectPairCall<P, Indexed, true>(xi, object, x, y, n, functionName, op);
}

// A later reader of field of a (p, h) state, read without a call: true with
// the field's value when the record of a pure fluid's solver without call
// hooks holds the enthalpy h as checked input (so far tested by the caller),
// holds the state of these inputs as it was when they passed the input and
// range tests (holdsCheckedStateOfEnthalpy), holds it whole for the
// accessors (FluidSolver::holdsOwnState_ph) with the field written, and the
// field is a finite number and no marker (-1, -1e300, a model's marks). Every other call takes laterPairCall or the whole
// bracket. (The state accessor of a solver without hooks is the framework's,
// which would return this field with no step for such a record; the value
// checked, the call needs no frame. Whether the call is the library's own
// does not matter: for such a record its unchecked bracket returns the same
// field.)
template <double RefrigerantProperties::*Field>
VEDUR_CHECK_INLINE bool heldStateField(const RefrigerantProperties* record, double p, double h, double& value) {
    const FluidSolver* solver = record->vleFluidSolver();
    if (!(solver && !solver->callHooks() && record->nc < 2 && holdsCheckedStateOfEnthalpy(record, p, h) &&
          FluidSolver::holdsOwnState_ph(record) &&
          (FluidSolver::writtenAtOnce_ph(Field) || !(record->saturatedStatesDeferred | record->stateFieldsDeferred))))
        return false;
    value = record->*Field;
    // (A marker, -1, -1e300 or a model's mark, takes the bracket, which
    // says why.)
    return __builtin_expect(!unusualResult<ResultKind::Any>(value), true);
}

// A two-input object function: op(solver, record, x, y, xi) on the object.
// (p, h): a call whose enthalpy is the record's checked one, as for the
// second and later readers of a state, reads Field of a held state at once
// (heldStateField; Field: the record field a state accessor returns, null
// for other members) or goes on to laterPairCall, any other to the whole
// bracket, each out of line (the first tests need no frame); the other
// pairs run the whole bracket in line.
template <VlePair P, bool Indexed = false, double RefrigerantProperties::*Field = nullptr, class Op>
VEDUR_BRACKET_INLINE double onObjectPair(const char* functionName, void* object, double x, double y,
                                         const double* xi, int n, Op op) {
    if constexpr (P != VlePair::ph) {
        return pairBracket<P, Indexed, false>(xi, object, x, y, n, functionName, op);
    } else {
        const RefrigerantProperties* record = static_cast<const RefrigerantProperties*>(object);
        if (record && y == record->checkedH) {
            if constexpr (Field != nullptr) {
                static_assert(!Indexed, "a field read at once is one number");
                double value;
                if (heldStateField<Field>(record, x, y, value)) {
                    // (The accessor would have answered the same: see FluidSolver.)
                    assert(doubleBits(op(record->vleFluidSolver(), const_cast<RefrigerantProperties*>(record), x,
                                         y, xi)) == doubleBits(value));
                    return value;
                }
            }
            return laterPairCall<P, Indexed>(xi, object, x, y, n, functionName, op);
        }
        return objectPairCall<P, Indexed>(xi, object, x, y, n, functionName, op);
    }
}

// Whether the steps of the current call refused it: something was said
// since messagesBefore (the thread's message count when they began) and the
// call holds an error. A value derived from the record after such a step
// (a time derivative, a phase code) is refused too, never computed from the
// values the refusal left.
VEDUR_CHECK_COLD bool callHoldsError();
inline bool stepsRefused(unsigned messagesBefore) { return messagesSent != messagesBefore && callHoldsError(); }

}  // namespace Vedur
