// The exported moist-air and humid-gas functions: the name-based and object
// moist-air families of two-component gases (expanded from the moist-air
// table), the humid-gas functions on objects, the name-based dew and wet-bulb
// functions, the properties of Mollier and humidity-ratio states and the
// freezing data of the condensing component. Each sets the state through
// operations of the object's model and reads the object's fields.
#include <cmath>
#include <vector>

#include "gas/GasInterface.h"
#include "gas/GasTransport.h"
#include "gas/MoistAirFunctionTable.h"
#include "zelmo/gas_moistair.h"

using namespace Vedur;

namespace {

// The fill value for the outputs of the humid state blocks and for refused composition vectors.
// Unlike the -1 that functions with a single result return, it cannot be mistaken for an ordinary
// enthalpy, entropy or Mollier ordinate, which may well be negative.
constexpr double kHumidNoResult = -1e30;

// Stringizing takes two steps because # does not expand its argument. The outer macro lets
// VEDUR_MOISTAIR_NAME(...) expand to the finished function name first; with the inner macro alone,
// messages would show the text of the macro call instead.
#define VEDUR_MOISTAIR_STR_(x) #x
#define VEDUR_MOISTAIR_STR(x) VEDUR_MOISTAIR_STR_(x)

// True for a model of two components; otherwise a message and false.
bool twoComponents(const char* functionName, const GasCache* o, const GasModel* m) {
    // The count comes from the model, not from a caller's argument, so this also serves the object
    // functions, where no nc is passed in.
    if (m->nc == 2) return true;
    terrInstanceClassID_c(&o->callbacks, 2, o->callbacks.instanceName, functionName, o->mediumPointerID,
                          "This function needs a gas of two components (the medium has %d).\n", m->nc);
    return false;
}

// True when the model has a condensing component whose mass fraction can be
// read; otherwise a message and false.
bool condensingEntryUsable(const char* functionName, const GasCache* o, const GasModel* m) {
    // A negative index marks a gas without condensing component. The index is later used directly
    // as a subscript, so this test has to come before a read such as o->field[m->condensingIndex].
    if (m->condensingIndex >= 0) return true;
    terrInstanceClassID_c(&o->callbacks, 2, o->callbacks.instanceName, functionName, o->mediumPointerID,
                          "No condensing component has been defined, therefore there is no water mass fraction.\n");
    return false;
}

// True for nc = 2; otherwise one message and false.
bool twoComponentCall(const char* functionName, int nc) {
    if (nc == 2) return true;
    // This runs before an object has been obtained, so there are no callbacks and no instance name
    // to pass. That is why the leading arguments differ from those in twoComponents.
    terrInstanceClassID_c(nullptr, 1, nullptr, functionName, -2,
                          "The input nc = %d is not possible: this function takes a gas of two components (nc = 2). "
                          "No result is computed.\n",
                          nc);
    return false;
}

// Runs op(object, model) on the default object of a two-component medium
// under lock_gas; -1 for nc other than 2 (no model is requested then).
template <class Op>
double onMoistAirDefaultObject(const char* functionName, const char* mediumName, int nc, int condensingIndex,
                               Inputs inputs, Op&& op) {
    // The test is skipped inside an internal call. In both cases the literal 2, not nc, goes to
    // onGasDefaultObject, so the requested model has two components whatever nc holds.
    if (!insideInternalCall() && !twoComponentCall(functionName, nc)) return kGasNoResult;
    return onGasDefaultObject(functionName, mediumName, nullptr, 2, condensingIndex, inputs, op);
}

// Runs op(object, model) on an object of a two-component model; -1 for a null
// object or another model.
template <class Op>
double onMoistAirObject(const char* functionName, void* object, Inputs inputs, Op&& op) {
    // The component test is wrapped around op inside the callback because the model is not known
    // before onGasObject supplies it. For a gas of three components, for example, op does not run
    // and the result is kGasNoResult.
    return onGasObject(functionName, object, inputs, nullptr, [&](GasCache* o, GasModel* m) {
        return twoComponents(functionName, o, m) ? op(o, m) : kGasNoResult;
    });
}

// True when the humid setter left the object at a full state of pressure p
// (it leaves it alone after a refusal, for example without a condensing
// component).
bool stateHolds(const GasCache* o, const GasModel* m, double p) {
    // The comparison of p is deliberately exact: it expects the setter to store the pressure it
    // was given, unrounded. A setter that converted or iterated p would make valid states look
    // refused here. With a NaN pressure the comparison is false, so that counts as no state.
    return m->condensingIndex >= 0 && o->cacheLevel == GAS_CACHE_STATE && o->p == p;
}

// The object's composition of humidity ratio x, with the mixture quantities
// brought in line; nothing cached stays valid, so the next state computes
// everything. False without a condensing component (reported).
bool compositionOfHumidityRatio(GasCache* o, GasModel* m, double x) {
    // The level is dropped before the composition changes, so quantities cached for the old
    // composition cannot be taken as valid for the new one, even when the next step fails and the
    // function returns early.
    Gas_setCacheLevel(o, GAS_CACHE_NOTHING);
    if (m->computeMassFraction_humRatioxidg(nullptr, o, m, x) == -1) return false;
    // A copy is handed on because the source is the object's own xi and the next call receives
    // that same object, so input and target could overlap. The copy has nc - 1 entries but at
    // least one: 2 for nc = 3, 1 for nc = 2, and still 1 for nc = 1, which keeps data() pointing
    // at a readable element.
    const std::vector<double> xi(o->xi, o->xi + (m->nc > 1 ? m->nc - 1 : 1));
    m->setMixtureProperties_xi(xi.data(), o, m);
    return true;
}

// After a saturation setter: true when it computed at pressure p.
bool saturationHolds(const GasCache* o, const GasModel* m, double p) {
    // This is weaker than stateHolds: cacheLevel is not looked at, so true means that the pressure
    // matches and a condensing component exists, not that a full state is present.
    return m->condensingIndex >= 0 && o->p == p;
}

// Dew temperature of (p, T, phi): the temperature at which the humidity ratio
// of phi saturates the gas.
double dewTemperatureOfRelativeHumidity(const double* xi_dg, GasCache* o, GasModel* m, double p, double T,
                                        double phi) {
    // Without a condensing component phi is not defined (reported there).
    if (m->condensingIndex < 0) return m->computeHumidityRatio_pTphixidg(xi_dg, o, m, p, T, phi);
    // A condensing component exists from here on. The branch above hands back the return value of
    // computeHumidityRatio_pTphixidg as it is, so a caller without such a component receives that
    // function's result in place of a temperature.
    return m->dewTemperature_pTphixidg(xi_dg, o, m, p, T, phi);
}

// Wet-bulb temperature of the (p, T, phi) state over liquid water or ice.
double wetBulbOfRelativeHumidity(const double* xi_dg, GasCache* o, GasModel* m, double p, double T, double phi,
                                 bool overIce) {
    // The order matters: the wet-bulb functions take the composition of the whole gas, while the
    // caller has only the dry-gas composition and phi. Setting the state first turns these into
    // o->xi. That is then copied, since the wet-bulb call works on the same object and could
    // overwrite its own input.
    m->setState_pTphixidg(xi_dg, o, m, p, T, phi);
    const std::vector<double> xi(o->xi, o->xi + (m->nc > 1 ? m->nc - 1 : 1));
    // Both branches take the same p, T and composition and differ only in the condensed phase
    // assumed, so overIce is the sole switch between ice and liquid water.
    return overIce ? m->wetBulbTemperatureSolid_pTxi(xi.data(), o, m, p, T)
                   : m->wetBulbTemperatureLiq_pTxi(xi.data(), o, m, p, T);
}

// Copies the object's composition (the object's nc entries) to the caller.
void copyComposition(const GasCache* o, const GasModel* m, double* xi) {
    // A null pointer means the caller does not want the composition; the state set before stays in
    // the object.
    if (!xi) return;
    // The smaller of the two counts is used so that neither the object's array nor the caller's is
    // run past when they differ: with 2 entries in the object and 3 in the model, 2 are copied.
    // The caller's array needs room for all components, not for nc - 1 of them.
    const int n = o->nc < m->nc ? o->nc : m->nc;
    for (int i = 0; i < n; ++i) xi[i] = o->xi[i];
}

// What the humid-gas functions ask of a gas without condensing component.
constexpr const char* kHumidQuantities = "humidity, saturation, dew point, wet bulb or Mollier ordinate";

// Every humid-gas function but the temperature of (p, d, xi) asks about the
// condensing component.
constexpr bool humidNeedsCondensing(const char* name) {
    // The names are compared character by character so that the test can be evaluated at compile
    // time from the stringized member name. For "temperature_pdxi" both pointers end on the
    // terminator and the result is false. For "temperature_pdx" the loop stops with 'i' left in
    // other, and for "temperature_pdxi_dg" with '_' left in name; both give true.
    const char* other = "temperature_pdxi";
    // Testing *name alone for the end is enough: as long as the characters are equal and *name is
    // not the terminator, *other is not the terminator either, so neither pointer passes the end
    // of its string.
    for (; *name && *name == *other; ++name, ++other) {
    }
    return *name != *other;
}

// A composition vector a call did not compute (refused inputs, no
// condensing component, a refused state) holds the sentinel in the object's
// nc entries, never an earlier call's composition.
void refuseComposition(void* object, const GasCache* unwritten, double* xi) {
    // A null unwritten is the sign of success: the vector functions start with the object in it
    // and clear it once the composition has been copied, so every early return in between leaves
    // it set and the sentinel is written. Without an object or a model the number of entries is
    // unknown, and xi is left as it was.
    if (!object || !unwritten || !xi || !unwritten->model) return;
    // This is the same count as in copyComposition, so a refused call overwrites exactly the
    // entries a successful one would have filled.
    const int n = unwritten->nc < unwritten->model->nc ? unwritten->nc : unwritten->model->nc;
    for (int i = 0; i < n; ++i) xi[i] = kHumidNoResult;
}

// The gate of the humid state blocks: false, with one message and the
// block's outputs refused, for a gas without condensing component.
bool humidStateAsked(const char* functionName, GasCache* o, const GasModel* m) {
    if (gasHasCondensing(functionName, routeOf(o), m, kHumidQuantities)) return true;
    // The flag is needed in addition to the return value: the caller leaves its block with a plain
    // return, which by itself does not show that the state was refused.
    o->stateRefused = true;
    return false;
}

// Writes density, enthalpy, entropy and temperature of the object's state.
void writeState(const GasCache* o, double* d, double* h, double* s, double* T) {
    putGasOutput(d, o->d);
    putGasOutput(h, o->h);
    putGasOutput(s, o->s);
    putGasOutput(T, o->T);
}

}  // namespace

// Moist-air families ----------------------------------------------------------------

// The step of each member's inputs (already checked at the entry): false
// when no valid state results.
#define VEDUR_MOISTAIR_SLOT_PTPHI(o, m)                                              \
    ((!checkedCall || humidStatePossible(fn, route, m, p, T, phi)) &&               \
     (m->setState_pTphixidg(nullptr, o, m, p, T, phi), stateHolds(o, m, p)))
// The comma runs the setter first and then yields the verdict of stateHolds. The names p, T and
// humRatio are taken from the parameters of the function in which the macro expands, so renaming a
// parameter breaks it. The null pointer stands for the dry-gas composition, which has nothing to
// specify when the dry part of a two-component gas is a single component.
#define VEDUR_MOISTAIR_SLOT_PTX(o, m) (m->setState_pThumRatioxidg(nullptr, o, m, p, T, humRatio), stateHolds(o, m, p))
// No pressure or temperature is set here, just the composition, so this slot suits fields that
// follow from the composition alone. A field that needs a state must use one of the slots that
// take p and T.
#define VEDUR_MOISTAIR_SLOT_HUMRATIO(o, m) compositionOfHumidityRatio(o, m, humRatio)
// The two saturation slots take the same p and T and differ in the setter, one for the water mass
// fraction and one for the humidity ratio. The slot in a table row therefore has to match the
// field which that row reads.
#define VEDUR_MOISTAIR_SLOT_SATURATION_XI(o, m) \
    (m->setSaturationWaterMassFraction_pTxidg(nullptr, o, m, p, T), saturationHolds(o, m, p))
#define VEDUR_MOISTAIR_SLOT_SATURATION_X(o, m) \
    (m->setSaturationHumRatio_pTxidg(nullptr, o, m, p, T), saturationHolds(o, m, p))

// The check must match the way its kind reads the field. S reads a single value and needs no
// check. N and F use n unchanged as a subscript but pass different limits: for a two-component gas
// N passes 2 and F passes 1, for arrays that hold nc and nc - 1 entries. W takes its subscript
// from the model instead of the caller.
#define VEDUR_MOISTAIR_CHECK_S(fn, o, m) true
#define VEDUR_MOISTAIR_CHECK_N(fn, o, m) gasIndexUsable(fn, o, n, m->nc)
#define VEDUR_MOISTAIR_CHECK_F(fn, o, m) gasIndexUsable(fn, o, n, m->nc - 1)
#define VEDUR_MOISTAIR_CHECK_W(fn, o, m) condensingEntryUsable(fn, o, m)
// The field is passed as a pointer to member in a template argument, so this kind goes through
// gasStateField, while the array kinds below read the object directly and rely on the check made
// before.
#define VEDUR_MOISTAIR_RESULT_S(fn, o, m, field) gasStateField<&GasCache::field>(fn, o, m)
#define VEDUR_MOISTAIR_RESULT_N(fn, o, m, field) o->field[n]
#define VEDUR_MOISTAIR_RESULT_F(fn, o, m, field) o->field[n]
#define VEDUR_MOISTAIR_RESULT_W(fn, o, m, field) o->field[m->condensingIndex]

// Each table row becomes a name-based and an object function with the same steps, differing in
// where the object comes from and in the message route. The index is checked before the slot runs,
// so a bad n returns without changing the object's state. checkedCall is read before the wrapper
// is entered and captured by the lambda. The void casts are there because not all slots use
// checkedCall and route.
#define VEDUR_MOISTAIR_FAMILIES(word, field, kind, SUF, slot)                                                      \
    VEDUR_EXPORT double VEDUR_MOISTAIR_NAME(Vedur_MoistAirFunctions_, word, kind, SUF)(                             \
        VEDUR_MOISTAIR_PARAMS_##SUF VEDUR_MOISTAIR_INDEX_##kind const char* mediumName, int nc,                     \
        int condensingIndex) {                                                                                      \
        static const char* const fn = VEDUR_MOISTAIR_STR(VEDUR_MOISTAIR_NAME(Vedur_MoistAirFunctions_, word, kind, SUF)); \
        const bool checkedCall = !insideInternalCall();                                                             \
        (void)checkedCall;                                                                                          \
        return onMoistAirDefaultObject(fn, mediumName, nc, condensingIndex, VEDUR_MOISTAIR_INPUTS_##SUF,           \
                                       [&](GasCache* o, GasModel* m) -> double {                                    \
            const MessageRoute route = globalRoute();                                                                \
            (void)route;                                                                                             \
            if (!(VEDUR_MOISTAIR_CHECK_##kind(fn, o, m))) return kGasNoResult;                                       \
            if (!(VEDUR_MOISTAIR_SLOT_##slot(o, m))) return kGasNoResult;                                            \
            return VEDUR_MOISTAIR_RESULT_##kind(fn, o, m, field);                                                    \
        });                                                                                                         \
    }                                                                                                               \
    VEDUR_EXPORT double VEDUR_MOISTAIR_NAME(Vedur_MoistAirObjectFunctions_, word, kind, SUF)(                       \
        VEDUR_MOISTAIR_PARAMS_##SUF VEDUR_MOISTAIR_INDEX_##kind void* object) {                                     \
        static const char* const fn =                                                                               \
            VEDUR_MOISTAIR_STR(VEDUR_MOISTAIR_NAME(Vedur_MoistAirObjectFunctions_, word, kind, SUF));               \
        const bool checkedCall = !insideInternalCall();                                                             \
        (void)checkedCall;                                                                                          \
        return onMoistAirObject(fn, object, VEDUR_MOISTAIR_INPUTS_##SUF, [&](GasCache* o, GasModel* m) -> double {  \
            const MessageRoute route = routeOf(o);                                                                   \
            (void)route;                                                                                             \
            if (!(VEDUR_MOISTAIR_CHECK_##kind(fn, o, m))) return kGasNoResult;                                       \
            if (!(VEDUR_MOISTAIR_SLOT_##slot(o, m))) return kGasNoResult;                                            \
            return VEDUR_MOISTAIR_RESULT_##kind(fn, o, m, field);                                                    \
        });                                                                                                         \
    }

// A new row needs PARAMS_ and INPUTS_ macros for its suffix, an INDEX_, CHECK_ and RESULT_ macro
// for its kind and a SLOT_ macro for its slot; the names are pasted together, so a missing one
// shows up when this line is compiled.
VEDUR_MOISTAIR_MEMBERS(VEDUR_MOISTAIR_FAMILIES)

// Humid-gas functions with one result ----------------------------------------------------

#define VEDUR_HUMID_OBJECT_FUNCTIONS(prefix, name, inputs, null, family, result)                                  \
    VEDUR_HUMID_IN_OBJECT_##family(                                                                               \
        VEDUR_EXPORT double Vedur_##prefix##_##name(VEDUR_HUMID_PARAMS_##inputs void* object) {                   \
            static const char* const fn = "Vedur_" #prefix "_" #name;                                             \
            const bool checkedCall = !insideInternalCall();                                                       \
            (void)checkedCall;                                                                                    \
            return onGasObject(                                                                                   \
                fn, object, VEDUR_HUMID_INPUTS_##inputs, VEDUR_HUMID_VECTOR_##inputs,                             \
                [&](GasCache* o, GasModel* m) -> double {                                                         \
                    if (humidNeedsCondensing(#name) && !gasHasCondensing(fn, routeOf(o), m, kHumidQuantities))   \
                        return null;                                                                              \
                    if (checkedCall && !VEDUR_HUMID_STATE_POSSIBLE_##inputs(fn, routeOf(o), m))                   \
                        return null;                                                                              \
                    return result;                                                                                \
                },                                                                                                \
                null, VEDUR_HUMID_VECTOR_KIND_##inputs);                                                          \
        })                                                                                                        \
    VEDUR_HUMID_IN_NAME_##family(                                                                                 \
        VEDUR_EXPORT double Vedur_GasFunctions_##name(VEDUR_HUMID_PARAMS_##inputs const char* mediumName, int nc, \
                                                      int condensingIndex) {                                      \
            static const char* const fn = "Vedur_GasFunctions_" #name;                                            \
            const bool checkedCall = !insideInternalCall();                                                       \
            (void)checkedCall;                                                                                    \
            if (VEDUR_HUMID_ONLY_TWO_##family && !insideInternalCall() && !twoComponentCall(fn, nc))              \
                return kGasNoResult;                                                                              \
            if (!insideInternalCall() &&                                                                          \
                !gasNameCallPossible(fn, VEDUR_HUMID_INPUTS_##inputs, VEDUR_HUMID_NAME_XI_##inputs, nc))          \
                return kGasNoResult;                                                                              \
            return onGasDefaultObject(fn, mediumName, VEDUR_HUMID_LOOKUP_XI_##family, nc, condensingIndex,        \
                                      VEDUR_HUMID_INPUTS_##inputs,                                                \
                                      [&](GasCache* o, GasModel* m) -> double {                                   \
                                          if (humidNeedsCondensing(#name) &&                                      \
                                              !gasHasCondensing(fn, globalRoute(), m, kHumidQuantities))          \
                                              return null;                                                        \
                                          if (checkedCall &&                                                      \
                                              !VEDUR_HUMID_STATE_POSSIBLE_##inputs(fn, globalRoute(), m))         \
                                              return kGasNoResult;                                                \
                                          return result;                                                          \
                                      });                                                                         \
        })

VEDUR_HUMID_GAS_MEMBERS(VEDUR_HUMID_OBJECT_FUNCTIONS)

#define VEDUR_HUMID_VECTOR_FUNCTIONS(name, inputs, slot)                                                       \
    VEDUR_EXPORT void Vedur_MoistAir_##name(VEDUR_HUMID_PARAMS_##inputs void* object, double* xi) {             \
        static const char* const fn = "Vedur_MoistAir_" #name;                                                  \
        const bool checkedCall = !insideInternalCall();                                                         \
        GasCache* written = static_cast<GasCache*>(object);                                                     \
        onGasObjectBlock(                                                                                       \
            fn, object, {}, 0, VEDUR_HUMID_INPUTS_##inputs, xi_dg,                                              \
            [&](GasCache* o, GasModel* m) {                                                                     \
                written = o;                                                                                    \
                if (!gasHasCondensing(fn, routeOf(o), m, kHumidQuantities)) return;                             \
                if (checkedCall && !VEDUR_HUMID_STATE_POSSIBLE_##inputs(fn, routeOf(o), m)) return;             \
                m->setState_##slot(xi_dg, o, m, VEDUR_HUMID_ARGS_##inputs);                                     \
                if (o->stateRefused) return;                                                                    \
                copyComposition(o, m, xi);                                                                      \
                written = nullptr;                                                                              \
            },                                                                                                  \
            true, GasVector::DryGas);                                                                           \
        refuseComposition(object, written, xi);                                                                 \
    }

VEDUR_HUMID_GAS_VECTOR_MEMBERS(VEDUR_HUMID_VECTOR_FUNCTIONS)

// Other humid-gas functions ---------------------------------------------------------------

VEDUR_EXPORT int Vedur_MoistAir_numberOfComponents(void* object) {
    // A null object is answered before the guarded call and without a message here, so callers can
    // use -1 as a quiet test. The same value stands for an object without a model and is the
    // fallback given to guardedCall.
    if (!object) return -1;
    return guardedCall("Vedur_MoistAir_numberOfComponents", -1, [&] {
        const GasModel* m = static_cast<GasCache*>(object)->model;
        return m ? static_cast<int>(m->nc) : -1;
    });
}

// The output list is empty because the effect stays in the object and model; there is nothing to
// fill when T is refused.
VEDUR_EXPORT void Vedur_MoistAir_setYReference_T(double T, void* object) {
    onGasObjectBlock("Vedur_MoistAir_setYReference_T", object, {}, 0, {positiveInput("T", T)}, nullptr,
                     [&](GasCache* o, GasModel* m) { m->setYReference(o, m, T); });
}

// No state is set here: the vector receives whatever composition the last setter left in the
// object. xi is not in the output list, so if the block does not run, the caller's array keeps its
// old content instead of getting the sentinel.
VEDUR_EXPORT void Vedur_MoistAir_getMassFractionVector(void* object, double* xi) {
    onGasObjectBlock("Vedur_MoistAir_getMassFractionVector", object, {}, 0, {}, nullptr,
                     [&](GasCache* o, GasModel* m) { copyComposition(o, m, xi); });
}

VEDUR_EXPORT void Vedur_MoistAir_properties_pYhumRatioxidg(double p, double Y, double humRatio, const double* xi_dg,
                                                           void* object, double* d, double* h, double* s,
                                                           double* T) {
    // The outputs are listed up front together with the sentinel so that the block can refuse them
    // as a group. GasVector::DryGas marks xi_dg as the composition of the dry part, not of the
    // whole gas.
    onGasObjectBlock(
        "Vedur_MoistAir_properties_pYhumRatioxidg", object, {d, h, s, T}, kHumidNoResult, VEDUR_HUMID_INPUTS_pYx_dg,
        xi_dg,
        [&](GasCache* o, GasModel* m) {
            // The gate comes before the setter, so without a condensing component no humid state
            // is attempted and the object's state fields are not read.
            if (!humidStateAsked("Vedur_MoistAir_properties_pYhumRatioxidg", o, m)) return;
            m->setState_pYhumRatioxidg(xi_dg, o, m, p, Y, humRatio);
            writeState(o, d, h, s, T);
        },
        true, GasVector::DryGas);
}

VEDUR_EXPORT void Vedur_MoistAir_properties_phumRatiophixidg(double p, double humRatio, double phi,
                                                             const double* xi_dg, void* object, double* d, double* h,
                                                             double* s, double* T, double* Y) {
    // phi is checked as a percentage, so half saturation is passed as 50, not 0.5. A humidity
    // ratio of zero passes the input check, whereas the pressure must be greater than zero.
    onGasObjectBlock(
        "Vedur_MoistAir_properties_phumRatiophixidg", object, {d, h, s, T, Y}, kHumidNoResult,
        {positiveInput("p", p), nonNegativeInput("humRatio", humRatio), percentInput("phi", phi)}, xi_dg,
        [&](GasCache* o, GasModel* m) {
            if (!humidStateAsked("Vedur_MoistAir_properties_phumRatiophixidg", o, m)) return;
            m->setState_phumRatiophixidg(xi_dg, o, m, p, humRatio, phi);
            writeState(o, d, h, s, T);
            // With humRatio and phi given, the ordinate is a result here. It is read from the
            // object after the setter, like the four values before it, so all five belong to the
            // same state.
            putGasOutput(Y, o->Y);
        },
        true, GasVector::DryGas);
}

VEDUR_EXPORT void Vedur_MoistAir_properties_pYphixidg(double p, double Y, double phi, const double* xi_dg,
                                                      void* object, double* d, double* h, double* s, double* T,
                                                      double* humRatio) {
    // Y need only be finite, since an ordinate may be zero or negative, while p must be positive.
    // The humidity ratio is the unknown in this combination and so appears among the outputs.
    onGasObjectBlock(
        "Vedur_MoistAir_properties_pYphixidg", object, {d, h, s, T, humRatio}, kHumidNoResult,
        {positiveInput("p", p), finiteInput("Y", Y), percentInput("phi", phi)}, xi_dg,
        [&](GasCache* o, GasModel* m) {
            if (!humidStateAsked("Vedur_MoistAir_properties_pYphixidg", o, m)) return;
            m->setState_pYphixidg(xi_dg, o, m, p, Y, phi);
            writeState(o, d, h, s, T);
            // This must follow setState_pYphixidg: before that call the field still holds the
            // ratio of an earlier state.
            putGasOutput(humRatio, o->humRatio);
        },
        true, GasVector::DryGas);
}

// The freezing data of the condensing component; -1 for a null object (and
// for the enthalpy, without a condensing component).
VEDUR_EXPORT double Vedur_MoistAir_hFreeze_CondensingComponent(void* object) {
    // The name is static so that the lambda can use it without a capture.
    static const char* const fn = "Vedur_MoistAir_hFreeze_CondensingComponent";
    return onGasObject(fn, object, {}, nullptr, [](GasCache* o, GasModel* m) {
        // The gate has to come first because the index is negative without a condensing component,
        // and the next line would then read in front of the array.
        if (!gasHasCondensing(fn, routeOf(o), m, "freezing point")) return kGasNoResult;
        // The value is model data, so no state has to be set before the call and the object's
        // current state stays untouched.
        return m->h_freeze_i[m->condensingIndex];
    });
}

VEDUR_EXPORT double Vedur_MoistAir_TFreeze_CondensingComponent(void* object) {
    static const char* const fn = "Vedur_MoistAir_TFreeze_CondensingComponent";
    return onGasObject(fn, object, {}, nullptr, [](GasCache* o, GasModel* m) {
        // m->T_freeze is read before condensingResult can test for a condensing component. That
        // works because it is a single value; the enthalpy above is an array entry and needs its
        // test before the read. What is returned without such a component is up to
        // condensingResult.
        return condensingResult(fn, o, m, m->T_freeze, "freezing point");
    });
}
