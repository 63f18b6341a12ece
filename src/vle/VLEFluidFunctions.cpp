// The name-based and object-based single-property VLE functions, expanded
// from the property table: each is a thin bracket around one operation of
// FluidSolver.
#include "framework/PropertyTable.h"
#include "vle/VLEFluidInterface.h"

using namespace Vedur;

// Parameter lists of the two generated shapes. The member macros below use x, y and xi literally,
// so these names must stay. x and y follow the order of the letters in the suffix: for phxi x is p
// and y is h, for dTxi x is d and y is T.
#define VEDUR_ARGS_TWO double x, double y, const double* xi
#define VEDUR_ARGS_ONE double x, const double* xi
#define VEDUR_INDEX_S
// The kind of a table row, S or N, selects one macro of each pair by token pasting. N brings its
// own leading comma, because S expands to nothing: a comma written in the member macro instead
// would leave an empty parameter in every S function.
#define VEDUR_INDEX_N , int n
#define VEDUR_PASS_INDEX_S
// The same rule at the call of the solver: the index goes between the composition and the record,
// as in (x, y, xi, n, r), and S leaves (x, y, xi, r).
#define VEDUR_PASS_INDEX_N , n
// Both kinds take a composition. The null index of S makes indexFitsMedium pass at once, while N
// is tested against the solver's component count.
#define VEDUR_ARGUMENTS_S kWithComposition
// withIndex keeps the address of n, not its value. That holds here because n is a parameter of the
// generated function, which outlives the bracket it calls.
#define VEDUR_ARGUMENTS_N withIndex(n)
// Template argument of onObjectPair, hence a constant: with false the index tests fold away.
#define VEDUR_INDEXED_S false
#define VEDUR_INDEXED_N true
// onObjectPair takes an int in either case. The 0 of S is a filler that is neither tested nor
// handed to the solver, since Indexed is false and the operation passes no index.
#define VEDUR_INDEX_VALUE_S 0
#define VEDUR_INDEX_VALUE_N n
// Example: phxi stays phxi for S and becomes phxin for N, both in the exported name and in the
// name of the solver method.
#define VEDUR_SUFFIX_S(SUF) SUF
#define VEDUR_SUFFIX_N(SUF) SUF##n
// Builds the exported symbol, so a change here renames functions that callers link to. The suffix
// macro has to be expanded before it is joined, which is why the last join goes through
// VEDUR_PP_CAT and not through a plain ##.
#define VEDUR_NAME(prefix, word, kind, SUF) VEDUR_PP_CAT(prefix##word##_, VEDUR_SUFFIX_##kind(SUF))
// Names the FluidSolver method of a row: stem d with phxi gives d_phxi for S and d_phxin for N. A
// row whose method does not exist fails to compile.
#define VEDUR_OP(stem, kind, SUF) VEDUR_PP_CAT(stem##_, VEDUR_SUFFIX_##kind(SUF))
// Two steps are needed because # does not expand its argument. With one step, messages would name
// the text VEDUR_NAME(...) instead of the function.
#define VEDUR_STR_(x) #x
#define VEDUR_STR(x) VEDUR_STR_(x)

// The record field a later reader of a held (p, h) state reads at once
// (see onObjectPair): that of a state accessor of one number, none else.
#define VEDUR_HELD_FIELD_S(stem) &RefrigerantProperties::stem
// A value per component is not one record field, and onObjectPair rejects a field together with an
// index by static_assert.
#define VEDUR_HELD_FIELD_N(stem) nullptr
// For kind S the stem must also be the name of a double field of the record. The field matters for
// phxi alone: the other pairs run the whole bracket and ignore it.
#define VEDUR_STATE_MEMBERS(stem, word, kind, exp, SUF) \
    VEDUR_TWO_INPUT_MEMBERS(stem, word, kind, exp, SUF, VEDUR_HELD_FIELD_##kind(stem))
// No field even for kind S, so a later reader of a held (p, h) state still runs the solver's
// operation through laterPairCall.
#define VEDUR_PHASE_MEMBERS(stem, word, kind, exp, SUF) VEDUR_TWO_INPUT_MEMBERS(stem, word, kind, exp, SUF, nullptr)

// Two state inputs (dTxi, phxi, psxi, pTxi).
#define VEDUR_TWO_INPUT_MEMBERS(stem, word, kind, exp, SUF, field)                                               \
    VEDUR_WHEN_EXPORTED(                                                                                         \
        exp, SUF,                                                                                                \
        VEDUR_EXPORT double VEDUR_NAME(Vedur_VLEFluidFunctions_, word, kind, SUF)(                               \
            VEDUR_ARGS_TWO VEDUR_INDEX_##kind, const char* mediumName, int nc) {                                 \
            return onDefaultRecord(                                                                              \
                VEDUR_STR(VEDUR_NAME(Vedur_VLEFluidFunctions_, word, kind, SUF)), mediumName, kNameBasedFlags, xi, nc, \
                VEDUR_VLE_INPUTS_##SUF(x, y), VEDUR_ARGUMENTS_##kind,                                            \
                ofKind<resultKindOfStem(#stem)>([&](FluidSolver* s, RefrigerantProperties* r) {                  \
                    if constexpr (isTransportStem(#stem)) askForTransport(r);                                    \
                    return s->VEDUR_OP(stem, kind, SUF)(x, y, xi VEDUR_PASS_INDEX_##kind, r);                    \
                }));                                                                                             \
        }                                                                                                        \
        VEDUR_EXPORT double VEDUR_NAME(Vedur_VLEFluidObjectFunctions_, word, kind, SUF)(                         \
            VEDUR_ARGS_TWO VEDUR_INDEX_##kind, void* object) {                                                   \
            return onObjectPair<VEDUR_VLE_PAIR_##SUF, VEDUR_INDEXED_##kind, field>(                              \
                VEDUR_STR(VEDUR_NAME(Vedur_VLEFluidObjectFunctions_, word, kind, SUF)), object, x, y, xi,        \
                VEDUR_INDEX_VALUE_##kind,                                                                        \
                ofKind<resultKindOfStem(#stem)>(                                                                 \
                    [&](FluidSolver* s, RefrigerantProperties* r, double a, double b, const double* c) {         \
                        if constexpr (isTransportStem(#stem)) askForTransport(r);                                \
                        return s->VEDUR_OP(stem, kind, SUF)(a, b, c VEDUR_PASS_INDEX_##kind, r);                 \
                    }));                                                                                         \
        })

// One saturation input (Txi, pxi).
#define VEDUR_SATURATION_MEMBERS(stem, word, kind, exp, SUF)                                                     \
    VEDUR_WHEN_EXPORTED(                                                                                         \
        exp, SUF,                                                                                                \
        VEDUR_EXPORT double VEDUR_NAME(Vedur_VLEFluidFunctions_, word, kind, SUF)(                               \
            VEDUR_ARGS_ONE VEDUR_INDEX_##kind, const char* mediumName, int nc) {                                 \
            return onDefaultRecord(                                                                              \
                VEDUR_STR(VEDUR_NAME(Vedur_VLEFluidFunctions_, word, kind, SUF)), mediumName, kNameBasedFlags, xi, nc, \
                VEDUR_VLE_INPUTS_##SUF(x), VEDUR_ARGUMENTS_##kind,                                               \
                ofKind<resultKindOfStem(#stem)>([&](FluidSolver* s, RefrigerantProperties* r) {                  \
                    return s->VEDUR_OP(stem, kind, SUF)(x, xi VEDUR_PASS_INDEX_##kind, r);                       \
                }));                                                                                             \
        }                                                                                                        \
        VEDUR_EXPORT double VEDUR_NAME(Vedur_VLEFluidObjectFunctions_, word, kind, SUF)(                         \
            VEDUR_ARGS_ONE VEDUR_INDEX_##kind, void* object) {                                                   \
            return onObject(VEDUR_STR(VEDUR_NAME(Vedur_VLEFluidObjectFunctions_, word, kind, SUF)), object,       \
                            VEDUR_VLE_INPUTS_##SUF(x), VEDUR_ARGUMENTS_##kind, xi,                               \
                            ofKind<resultKindOfStem(#stem)>([&](FluidSolver* s, RefrigerantProperties* r) {      \
                                return s->VEDUR_OP(stem, kind, SUF)(x, xi VEDUR_PASS_INDEX_##kind, r);           \
                            }));                                                                                 \
        })

// Composition only (xi).
#define VEDUR_COMPOSITION_MEMBER(op, word, ...)                                                                   \
    VEDUR_EXPORT double Vedur_VLEFluidFunctions_##word##_xi(const double* xi, const char* mediumName, int nc) {    \
        return onDefaultRecord("Vedur_VLEFluidFunctions_" #word "_xi", mediumName, kCompositionFlags, xi, nc, {}, \
                               kWithComposition,                                                                 \
                               ofKind<resultKindOfStem(#op)>(                                                    \
                                   [&](FluidSolver* s, RefrigerantProperties* r) { return s->op(xi, r); }));     \
    }                                                                                                             \
    VEDUR_EXPORT double Vedur_VLEFluidObjectFunctions_##word##_xi(const double* xi, void* object) {              \
        return onObject("Vedur_VLEFluidObjectFunctions_" #word "_xi", object, {}, kWithComposition, xi,          \
                        ofKind<resultKindOfStem(#op)>(                                                           \
                            [&](FluidSolver* s, RefrigerantProperties* r) { return s->op(xi, r); }));            \
    }

// Component index only (n).
#define VEDUR_COMPONENT_MEMBER(op, word)                                                                          \
    VEDUR_EXPORT double Vedur_VLEFluidFunctions_##word##_n(int n, const char* mediumName, int nc) {               \
        return onDefaultRecord("Vedur_VLEFluidFunctions_" #word "_n", mediumName, kCompositionFlags,             \
                               constantComposition(), nc, {}, withIndex(n, false),                               \
                               [&](FluidSolver* s, RefrigerantProperties* r) { return s->op(n, r); });           \
    }                                                                                                             \
    VEDUR_EXPORT double Vedur_VLEFluidObjectFunctions_##word##_n(int n, void* object) {                          \
        return onObject("Vedur_VLEFluidObjectFunctions_" #word "_n", object, {}, withIndex(n, false), nullptr,   \
                        [&](FluidSolver* s, RefrigerantProperties* r) { return s->op(n, r); });                  \
    }

// Expands both accessor lists for one suffix; the two differ only in whether a record field is
// passed on.
#define VEDUR_PAIR_MEMBERS(SUF) \
    VEDUR_STATE_ACCESSORS(VEDUR_STATE_MEMBERS, SUF) VEDUR_PHASE_ACCESSORS(VEDUR_PHASE_MEMBERS, SUF)
// The object functions made here use onObject, not onObjectPair. passedBefore needs the two inputs
// p and h, so a checked call with a single saturation input has its input tested every time.
#define VEDUR_SAT_MEMBERS(SUF) VEDUR_SATURATION_ACCESSORS(VEDUR_SATURATION_MEMBERS, SUF)

// From here on the functions are generated. One member expansion gives two exports around the same
// solver operation: one by medium name, on the solver's default record under the medium's lock,
// and one on the caller's object.
VEDUR_TWO_INPUT_SUFFIXES(VEDUR_PAIR_MEMBERS)
VEDUR_SATURATION_SUFFIXES(VEDUR_SAT_MEMBERS)
VEDUR_COMPOSITION_MEMBERS(VEDUR_COMPOSITION_MEMBER)
VEDUR_COMPONENT_MEMBERS(VEDUR_COMPONENT_MEMBER)

// The medium check of the name-based family: 1 known, -1 unknown, 0 no name
// (after a message).
VEDUR_EXPORT int Vedur_VLEFluidFunctions_isValid_nc(const char* mediumName, int nc) {
    // Tested first, as in onDefaultRecord, because the call scope and the registry below both take
    // the name.
    if (!mediumName) {
        reportMissingMediumName(globalRoute(), "Vedur_VLEFluidFunctions_isValid_nc");
        return 0;
    }
    return guardedCall("Vedur_VLEFluidFunctions_isValid_nc", -1, [&] {
        CallScope call("Vedur_VLEFluidFunctions_isValid_nc", mediumName);
        // With no doubles, no composition and no index, nc is what is left to test. Unlike in
        // onDefaultRecord, the test also runs for internal calls.
        if (!nameBasedCallPossible("Vedur_VLEFluidFunctions_isValid_nc", {}, kWithoutComposition, nullptr, nc))
            return -1;
        int ncOut = 0;
        // The placeholders 1, 2, 3, ... are no real fractions: for nc = 3 the two passed on would
        // be 1 and 2, together more than the whole. Marking the call as internal keeps them from
        // being judged as a caller's input, so this has to stand before the request.
        InternalCallScope placeholder;  // the registry gets placeholder fractions
        // Asks with the flags of the functions that take state inputs, not with kCompositionFlags.
        SolverRef ref = SolverMap::getFluidSolver(mediumName, kNameBasedFlags, constantComposition(), nc, ncOut,
                                                  nullptr);
        // Has to come before the reference is used. No message is sent here for an unknown medium.
        if (!ref) return -1;
        // onDefaultRecord calls applyFlags while holding callLock(); no such lock is held at this
        // point, hence the other variant.
        ref.applyFlagsLocked();
        // Says only that the registry gave a solver for this name and nc. No state is computed and
        // the default record is not looked at.
        return 1;
    });
}
