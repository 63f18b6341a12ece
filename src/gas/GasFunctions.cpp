// The exported single-result gas functions, expanded from the gas function
// table: the name-based and object families, the derivative members and the
// single-result block functions. Each member sets the state through one
// operation of the object's model and reads one result.
#include "gas/GasFunctionTable.h"
#include "gas/GasInterface.h"
#include "gas/GasTransport.h"
#include "zelmo/gas.h"

using namespace Vedur;

namespace {

// The state steps of the input suffixes (the doubles and xi in scope).
#define VEDUR_GAS_SET_phxi(o, m) m->setState_phxi(xi, o, m, p, h)
// These macros take p, h, s, T and xi from the function they are expanded in, so they work only
// where its parameters carry exactly these names. The setter's results land in the object and are
// read in a separate step afterwards.
#define VEDUR_GAS_SET_psxi(o, m) m->setState_psxi(xi, o, m, p, s)
#define VEDUR_GAS_SET_pTxi(o, m) m->setState_pTxi(xi, o, m, p, T)
// Block members with an SC_ suffix use this slot instead of setState_. The table reads only o->T
// after the (p, h) form and only o->h after the (p, T) form; check what the slot fills before
// reading another field behind it.
#define VEDUR_GAS_SET_SC_phxi(o, m) m->setSimpleCondensingProperties_phxi(xi, o, m, p, h)
#define VEDUR_GAS_SET_SC_pTxi(o, m) m->setSimpleCondensingProperties_pTxi(xi, o, m, p, T)
// No composition is passed on: the members using this slot depend on temperature alone, and their
// families hand nullptr to the object request.
#define VEDUR_GAS_SLOT_PURE_T(o, m) m->setPureComponentProperties_T(o, m, T)
#define VEDUR_GAS_SLOT_PURE_pT(o, m) m->setPureComponentProperties_pT(o, m, p, T)
// Needs no pressure or temperature, so just composition results such as o->M and o->humRatio are
// read after it.
#define VEDUR_GAS_SLOT_MIXTURE(o, m) m->setMixtureProperties_xi(xi, o, m)
// Expands to an empty expression, so the semicolon in the family macro still ends a valid
// statement. Members with this slot read constants of the model and leave the object's state
// alone.
#define VEDUR_GAS_SLOT_NOSLOT(o, m) (void)0
#define VEDUR_GAS_SLOT_STATE_phxi(o, m) VEDUR_GAS_SET_phxi(o, m)

// Index checks: none for scalar results; 0 .. nc-1 for a component, 0 .. nc-2
// for an independent mass fraction.
#define VEDUR_GAS_CHECK_S(fn, o, m) true
// The check has to come before the state step and the read, because the result is taken by plain
// subscript.
#define VEDUR_GAS_CHECK_N(fn, o, m) gasIndexUsable(fn, o, n, m->nc)
// With nc = 3 the limit is 2, so n may be 0 or 1. A pure gas has the limit 0 and therefore no
// valid index.
#define VEDUR_GAS_CHECK_F(fn, o, m) gasIndexUsable(fn, o, n, m->nc - 1)
// The family macro pastes the suffix onto this name, so every suffix used in the table of other
// members needs its own definition here, even if there is nothing to check.
#define VEDUR_GAS_OTHER_CHECK_T(fn, o, m) true
#define VEDUR_GAS_OTHER_CHECK_Tn(fn, o, m) VEDUR_GAS_CHECK_N(fn, o, m)
#define VEDUR_GAS_OTHER_CHECK_pT(fn, o, m) true
#define VEDUR_GAS_OTHER_CHECK_xi(fn, o, m) true
// Still needed although no state is computed, since M_i[n] is subscripted directly.
#define VEDUR_GAS_OTHER_CHECK_n(fn, o, m) VEDUR_GAS_CHECK_N(fn, o, m)
#define VEDUR_GAS_OTHER_CHECK_NONE(fn, o, m) true
#define VEDUR_GAS_OTHER_CHECK_phxi(fn, o, m) true

// Two steps are needed because # does not expand its argument. Going through the outer macro first
// turns density, S and phxi into "Vedur_GasFunctions_density_phxi"; a direct # would yield the
// text of the macro call itself.
#define VEDUR_GAS_STR_(x) #x
#define VEDUR_GAS_STR(x) VEDUR_GAS_STR_(x)

// Rate of the density from the rates of the independent mass fractions.
double compositionRate(const GasCache* o, const GasModel* m, const double* der_xi) {
    // A null der_xi means a constant composition and gives a rate of 0.
    double rate = 0;
    // Only the nc-1 independent fractions count; the last entry of drhodxi_phxi is not read. With
    // nc = 3, rates 0.1 and 0.2 and derivatives 2 and 5 give 0.2 + 1.0 = 1.2. For a pure gas the
    // loop does not run.
    if (der_xi)
        for (int i = 0; i < m->nc - 1; ++i) rate += der_xi[i] * o->drhodxi_phxi[i];
    return rate;
}

}  // namespace

// State members ----------------------------------------------------------------

#define VEDUR_GAS_STATE_FAMILIES(word, field, kind, SUF)                                                           \
    VEDUR_EXPORT double VEDUR_GAS_STATE_NAME(Vedur_GasFunctions_, word, kind, SUF)(                                 \
        VEDUR_GAS_PARAMS_##SUF VEDUR_GAS_STATE_INDEX_##kind const char* mediumName, int nc, int condensingIndex) {  \
        static const char* const fn = VEDUR_GAS_STR(VEDUR_GAS_STATE_NAME(Vedur_GasFunctions_, word, kind, SUF));    \
        return onGasDefaultObject(fn, mediumName, xi, nc, condensingIndex, VEDUR_GAS_INPUTS_##SUF,                \
                                  [&](GasCache* o, GasModel* m) {                                                  \
            if (!(VEDUR_GAS_CHECK_##kind(fn, o, m))) return kGasNoResult;                                          \
            VEDUR_GAS_SET_##SUF(o, m);                                                                             \
            return VEDUR_GAS_RESULT_##kind(fn, o, m, field);                                                       \
        });                                                                                                        \
    }                                                                                                              \
    VEDUR_EXPORT double VEDUR_GAS_STATE_NAME(Vedur_GasObjectFunctions_, word, kind, SUF)(                           \
        VEDUR_GAS_PARAMS_##SUF VEDUR_GAS_STATE_INDEX_##kind void* object) {                                        \
        static const char* const fn =                                                                              \
            VEDUR_GAS_STR(VEDUR_GAS_STATE_NAME(Vedur_GasObjectFunctions_, word, kind, SUF));                       \
        VEDUR_GAS_REPEAT_##kind(fn, object, VEDUR_GAS_PAIR_##SUF, xi);                                             \
        return [](VEDUR_GAS_PARAMS_##SUF VEDUR_GAS_STATE_INDEX_##kind void* object) VEDUR_GAS_OUTLINE_##kind {     \
            return VEDUR_GAS_OBJECT_##kind(fn, object, VEDUR_GAS_INPUTS_##SUF, xi, [&](GasCache* o, GasModel* m) { \
                if (!(VEDUR_GAS_CHECK_##kind(fn, o, m))) return kGasNoResult;                                      \
                VEDUR_GAS_SET_##SUF(o, m);                                                                         \
                return VEDUR_GAS_RESULT_##kind(fn, o, m, field);                                                   \
            });                                                                                                    \
        }(VEDUR_GAS_PAIR_##SUF, xi, VEDUR_GAS_INDEX_ARG_##kind object);                                            \
    }
// The field becomes a pointer to member given as a template argument, so each scalar member gets
// its own reader, which also receives the function name, object and model.
#define VEDUR_GAS_RESULT_S(fn, o, m, field) gasStateField<&GasCache::field>(fn, o, m)
#define VEDUR_GAS_RESULT_N(fn, o, m, field) o->field[n]
#define VEDUR_GAS_RESULT_F(fn, o, m, field) o->field[n]
// A scalar state member answers a repeated call from the object's last one.
#define VEDUR_GAS_REPEAT_S(fn, object, ...)                                           \
    {                                                                                  \
        double answered;                                                               \
        if (gasAnsweredBefore(fn, object, __VA_ARGS__, &answered)) return answered;    \
    }
// Indexed members must not use the repeated-call test: the remembered call holds the function, two
// doubles, the composition pointer and the stamp, but no index. Entries 0 and 1 of partialPressure
// at the same p and h would look like the same call.
#define VEDUR_GAS_REPEAT_N(fn, object, ...)
#define VEDUR_GAS_REPEAT_F(fn, object, ...)
// Each pair must keep the order of the matching VEDUR_GAS_PARAMS_ list, as it feeds both the
// repeated-call test and the call of the inner lambda. Both values are doubles, so a swap would
// compile without complaint.
#define VEDUR_GAS_PAIR_phxi p, h
#define VEDUR_GAS_PAIR_psxi p, s
#define VEDUR_GAS_PAIR_pTxi p, T
// Takes the same arguments as onGasObject, which lets one family macro serve scalar and indexed
// members. The lambda around it captures nothing; it can still use fn because that is a static
// variable.
#define VEDUR_GAS_OBJECT_S onGasObjectState
// The checked call of a scalar state member runs out of line, behind the
// repeated-call test (its inputs handed on as arguments, not through memory).
#define VEDUR_GAS_OUTLINE_S __attribute__((noinline))
#define VEDUR_GAS_OUTLINE_N
#define VEDUR_GAS_OUTLINE_F
#define VEDUR_GAS_OBJECT_N onGasObject
#define VEDUR_GAS_OBJECT_F onGasObject
#define VEDUR_GAS_INDEX_ARG_S
// The comma belongs to the macro, so for scalar members the argument list closes up to p, h, xi,
// object, while indexed members pass p, h, xi, n, object.
#define VEDUR_GAS_INDEX_ARG_N n,
#define VEDUR_GAS_INDEX_ARG_F n,

// Each table row becomes two exported functions here: density with phxi gives one taking the
// medium name, nc and condensingIndex and one taking an object. Both check the index, set the
// state and then read the result, in that order; only the object form first tries the repeated
// call. The helper macros may stand below the family macro because they are expanded only on this
// line.
VEDUR_GAS_STATE_MEMBERS(VEDUR_GAS_STATE_FAMILIES)

// Temperature, composition and constant members ----------------------------------

#define VEDUR_GAS_OTHER_FAMILIES(word, SUF, slot, result, family)                                                 \
    VEDUR_GAS_IN_NAME_##family(                                                                                   \
        VEDUR_EXPORT double VEDUR_GAS_OTHER_NAME(Vedur_GasFunctions_, word, SUF)(                                 \
            VEDUR_GAS_PARAMS_##SUF const char* mediumName, int nc, int condensingIndex) {                         \
            static const char* const fn = VEDUR_GAS_STR(VEDUR_GAS_OTHER_NAME(Vedur_GasFunctions_, word, SUF));    \
            const double* composition = VEDUR_GAS_XI_##SUF;                                                       \
            return onGasDefaultObject(fn, mediumName, composition, nc, condensingIndex, VEDUR_GAS_INPUTS_##SUF,   \
                                      [&](GasCache* o, GasModel* m) {                                             \
                (void)o;                                                                                          \
                if (!(VEDUR_GAS_OTHER_CHECK_##SUF(fn, o, m))) return kGasNoResult;                                \
                VEDUR_GAS_SLOT_##slot(o, m);                                                                      \
                return static_cast<double>(result);                                                               \
            });                                                                                                   \
        })                                                                                                        \
    VEDUR_GAS_IN_OBJECT_##family(                                                                                 \
        VEDUR_EXPORT double VEDUR_GAS_OTHER_NAME(Vedur_GasObjectFunctions_, word, SUF)(                           \
            VEDUR_GAS_PARAMS_##SUF void* object) {                                                                \
            static const char* const fn =                                                                         \
                VEDUR_GAS_STR(VEDUR_GAS_OTHER_NAME(Vedur_GasObjectFunctions_, word, SUF));                        \
            return onGasObject(fn, object, VEDUR_GAS_INPUTS_##SUF, VEDUR_GAS_XI_##SUF,                            \
                               [&](GasCache* o, GasModel* m) {                                                    \
                (void)o;                                                                                          \
                if (!(VEDUR_GAS_OTHER_CHECK_##SUF(fn, o, m))) return kGasNoResult;                                \
                VEDUR_GAS_SLOT_##slot(o, m);                                                                      \
                return static_cast<double>(result);                                                               \
            });                                                                                                   \
        })

VEDUR_GAS_OTHER_MEMBERS(VEDUR_GAS_OTHER_FAMILIES)

// Derivative members -------------------------------------------------------------

#define VEDUR_GAS_DERIVATIVES(word, result)                                                                       \
    VEDUR_EXPORT double Vedur_GasObjectFunctions_der_##word##_phxi(double p, double h, double der_p, double der_h, \
                                                                   const double* xi, const double* der_xi,       \
                                                                   void* object) {                                \
        static const char* const fn = "Vedur_GasObjectFunctions_der_" #word "_phxi";                              \
        return onGasObject(fn, object,                                                                            \
                           {positiveInput("p", p), finiteInput("h", h), finiteInput("der_p", der_p),              \
                            finiteInput("der_h", der_h)},                                                         \
                           xi, [&](GasCache* o, GasModel* m) {                                                    \
            if (!derivativesAvailable(fn, o, m)) return kGasNoResult;                                             \
            m->setState_phxi(xi, o, m, p, h);                                                                     \
            (void)der_xi;                                                                                         \
            return result;                                                                                        \
        });                                                                                                       \
    }

namespace {

// Turns the object's derivatives on; false after an error for a mixture.
bool derivativesAvailable(const char* functionName, GasCache* o, const GasModel* m) {
    // Must happen before setState_phxi, so that the state is set with derivatives on. Nothing here
    // turns them off again, and they are switched on even for a mixture that is then rejected.
    switchOnGasDerivatives(o);
    if (m->nc <= 1) return true;
    // The message goes out through the object's own callbacks, with its instance name and medium
    // number.
    terrInstanceClassID_c(&o->callbacks, 2, o->callbacks.instanceName, functionName, o->mediumPointerID,
                          "Derivatives of gas mixtures are not supported\n");
    // The calling member then returns kGasNoResult without setting a state.
    return false;
}

}  // namespace

// The expressions apply the chain rule to the rates of p and h. For the heat capacity, the
// temperature rate der_p * dTdp_hxi + der_h / cp is multiplied by dcpdT: with der_p = 0, der_h =
// 1000, cp = 1000 and dcpdT = 0.1 the result is 0.1. Of these members, density alone uses der_xi,
// hence the cast to void in the macro. derivativesAvailable must be defined above this line, where
// the functions come into being.
VEDUR_GAS_DERIVATIVE_MEMBERS(VEDUR_GAS_DERIVATIVES)

// Single-result block functions ----------------------------------------------------

#define VEDUR_GAS_BLOCKS(name, SUF, result, kind)                                                                 \
    VEDUR_EXPORT double Vedur_Gas_##name(VEDUR_GAS_PARAMS_##SUF VEDUR_GAS_STATE_INDEX_##kind void* object) {       \
        static const char* const fn = "Vedur_Gas_" #name;                                                         \
        return onGasObject(fn, object, VEDUR_GAS_INPUTS_##SUF, xi, [&](GasCache* o, GasModel* m) {               \
            if (!(VEDUR_GAS_CHECK_##kind(fn, o, m))) return kGasNoResult;                                         \
            VEDUR_GAS_SET_##SUF(o, m);                                                                            \
            return static_cast<double>(result);                                                                   \
        });                                                                                                       \
    }

VEDUR_GAS_BLOCK_MEMBERS(VEDUR_GAS_BLOCKS)
