/*
 * Builds the model of a liquid mixture from its medium name, creates the objects that hold a
 * state, and answers state requests through function slots. LM_isValidMixture runs first and
 * leaves the component kinds in a buffer; LiquidModel_Constructor reads that buffer, intersects
 * the component ranges, fills the slots and creates the default object last. The setters compare
 * an input with the object's last one and, on a change, run the model's compute function, then the
 * transport properties, then the entropy correction. An object's fields serve both as result and
 * as cache, so changing them outside this order can make a later call return a stale state.
 */
#include "liquid/LiquidModel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "framework/InputCompare.h"
#include "framework/ModelTable.h"
#include "framework/OptionParser.h"
#include "framework/StringUtils.h"
#include "liquid/ConcentrationMixture.h"
#include "liquid/Liquid_SimpleOil.h"
#include "numerics/GridNewton.h"

namespace {

const char* instanceOf(const CallbackFunctions* callbacks) { return callbacks ? callbacks->instanceName : nullptr; }

// Allocates at least one element even for n = 0, so a null result means memory is short and not an
// empty array. The memory comes from malloc and must be released with free, not delete.
double* newArray(int n, double value) {
    auto* a = static_cast<double*>(std::malloc(sizeof(double) * static_cast<size_t>(n > 0 ? n : 1)));
    if (a)
        for (int i = 0; i < n; ++i) a[i] = value;
    return a;
}

PureLiquids componentsOf(const LiquidModel* model) { return static_cast<PureLiquids>(model->components); }

// The composition is unchanged: fixed, or equal over the object's count.
bool sameComposition(const double* xi, const LiquidBasePropertyCache* object) {
    // For a fixed composition the test ends before xi is read, so such a caller may pass any xi.
    // Otherwise object->nc fractions are compared.
    return object->fixedMixingRatio || Gb_inputsAreEqual_xi(xi, object->xi, object->nc);
}

// Pressure correction of the entropy of a state just computed.
void correctEntropy(LiquidBasePropertyCache* object, const LiquidModel* model, double p) {
    // Storing p here is what lets setState recognise the same pressure on the next call.
    object->p = p;
    // Changes s in place, so it must run exactly once after each computation, with d and beta of
    // the same state. With beta = 0.001, d = 1000 and p = 1.5e6 against p_ref = 5e5, s falls by
    // 0.001 / 1000 * 1e6 = 1.
    object->s -= object->beta / object->d * (p - model->p_ref);
}

// Runs after the state is computed, since T decides whether there is a state at all. Both the
// object's switch and the model's slot must be set; a model without the slot leaves the transport
// fields alone.
void computeTransportWhenAsked(LiquidBasePropertyCache* object, LiquidModel* model) {
    // (An object without a state, T NaN, has no transport properties either.)
    if (object->computeTransportProperties && model->computeTransportProperties && !std::isnan(object->T))
        model->computeTransportProperties(object, model);
}

}  // namespace

// ---------------------------------------------------------------------------
// Model table entry points.

int LM_isValidMixture(char** medium, char** library, char**, const double* xi, int n, int nc, int* a, int* fixedOut,
                      double** xiOut, int*, char** buffer, const CallbackFunctions* callbacks) {
    // The kinds array is owned here until success: each refusal below frees it, and an accepted
    // mixture hands it over through *buffer for LiquidModel_Constructor.
    if (n < 1 || !medium || !library) return 0;
    auto* kinds = static_cast<PureLiquidKind*>(std::malloc(sizeof(PureLiquidKind) * static_cast<size_t>(n)));
    if (!kinds) return 0;
    // One component that is not a pure liquid refuses the whole mixture. The second loop only
    // looks for a reason to report and stops at the first one, so a refusal gives at most one
    // message.
    for (int i = 0; i < n; ++i)
        if (!isValidPureLiquid(library[i], medium[i], &kinds[i])) {
            std::free(kinds);
            // A heat-atlas substance among the components (wherever it
            // stands) that has no liquid: the reason. Other kinds of liquid
            // (nanofluids) are tested after this one and refuse it quietly.
            for (int j = 0; j < n; ++j) {
                if (const char* missing = pureLiquidMissingData(library[j], medium[j])) {
                    terrInstanceClassID_c(callbacks, 2, instanceOf(callbacks), "LM_isValidMixture", -2,
                                          "%s.%s is no liquid: the heat-atlas data have no %s for it.\n", library[j],
                                          medium[j], missing);
                    break;
                }
                const std::string owners = pureLiquidFormulaOwners(library[j], medium[j]);
                if (!owners.empty()) {
                    terrInstanceClassID_c(callbacks, 2, instanceOf(callbacks), "LM_isValidMixture", -2,
                                          "%s.%s is the formula of several heat-atlas substances (%s): name the "
                                          "substance.\n",
                                          library[j], medium[j], owners.c_str());
                    break;
                }
            }
            return 0;
        }
    // A component count different from nc means the composition is fixed with the model, and then
    // the fractions must be known now. With n equal to nc they come later with each state, so a
    // null xi is accepted.
    if (n != nc && !xi) {
        terrInstanceClassID_c(callbacks, 1, instanceOf(callbacks), "LM_isValidMixture", -2,
                              "Concentration was not provided.\n");
        std::free(kinds);
        return 0;
    }
    if (a) *a = n;
    const bool fixed = n != nc;
    if (fixedOut) *fixedOut = fixed ? 1 : 0;
    if (buffer) {
        // The previous buffer is freed before it is replaced, so *buffer must be null or come from
        // malloc. The caller owns the new one.
        std::free(*buffer);
        *buffer = reinterpret_cast<char*>(kinds);
    } else {
        std::free(kinds);
    }
    if (fixed && xiOut) {
        double* completed = newArray(n, 0.0);
        if (completed) {
            // Only the first n - 1 fractions are read from xi; the last is the remainder to 1. For
            // n = 3 and xi = {0.2, 0.3} the result is {0.2, 0.3, 0.5}.
            double sum = 0.0;
            for (int i = 0; i < n - 1; ++i) sum += completed[i] = xi[i];
            completed[n - 1] = 1.0 - sum;
        }
        // Freed only after the fractions were copied, so xi may point to the same array as *xiOut.
        std::free(*xiOut);
        *xiOut = completed;
    }
    return 1;
}

// Builds a model from a medium that LM_isValidMixture accepted, and returns null on failure after
// releasing what was built so far. The caller owns the result and releases it through
// removeLiquidSolver or the model's destructor slot.
LiquidModel* LiquidModel_Constructor(char** medium, char** library, char** options, int n, int nc, int* a,
                                     int* fixedOut, double** xiOut, int* b, char** buffer,
                                     const CallbackFunctions* callbacks) {
    // The buffer must hold n entries of PureLiquidKind as the validity test wrote them; it is read
    // here and not freed.
    if (n < 1 || !buffer || !*buffer) return nullptr;
    const auto* kinds = reinterpret_cast<const PureLiquidKind*>(*buffer);
    // Zeroed memory is relied on: fields not assigned below, such as mediumMask and
    // concentrationAdmissible, must start as 0 or null, which their users read as "not set".
    auto* model = static_cast<LiquidModel*>(std::calloc(1, sizeof(LiquidModel)));
    if (!model) return nullptr;
    model->nc = n;
    // Deliberately wide start values, which the component ranges narrow further down.
    model->T_min = 1e-20;
    model->T_max = 1e30;
    model->fixedXi[0] = model->fixedXi[1] = LIQUID_UNSET;
    model->fixedConcentration = 0;
    model->createCache = LiquidPropertyCache_Constructor;
    // The option words of each component: the reference state, the debug
    // mask, a user liquid's file and SIMPLEOIL's parameters; each other item
    // is reported once and left out.
    std::vector<std::string> vetted(static_cast<size_t>(n));
    // These pointers lead into the strings of vetted, so vetted has its full size from the start
    // and must neither grow nor go away before PureLiquids_Constructor returns. A component
    // without options gets a pointer to an empty string, not null.
    std::vector<char*> vettedOptions(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        static const OptionVocabulary words = {"REFERENCESTATE=%0..6", "VERBOSELEVEL=%0..15"};
        static const OptionVocabulary userWords = {"FILENAME="};
        const std::string name = std::string(library && library[i] ? library[i] : "") + "." + medium[i];
        const int kind = kinds[i].kind;
        if (options && options[i] && *options[i])
            vetted[i] = kind == PURE_LIQUID_SIMPLEOIL
                            ? vetOptions(callbacks, Vedur::reportingFunction("LiquidModel_Constructor"), name, options[i],
                                         {&SimpleOil_optionWords()})
                            : vetOptions(callbacks, Vedur::reportingFunction("LiquidModel_Constructor"), name, options[i],
                                         {&words, kind == PURE_LIQUID_USER ? &userWords : nullptr});
        vettedOptions[static_cast<size_t>(i)] = &vetted[static_cast<size_t>(i)][0];
    }
    PureLiquids liquids = PureLiquids_Constructor(medium, library, vettedOptions.data(), xiOut ? *xiOut : nullptr, n,
                                                  nc, a, fixedOut, xiOut, b, kinds, callbacks);
    // Nothing but the bare record exists at this point, so a plain free is enough. Once components
    // is set, the model owns the liquids and they must be released too.
    if (!liquids) {
        std::free(model);
        return nullptr;
    }
    model->components = liquids;
    // The range of the mixture: where every component is within its own
    // range (outside its range a component's correlations may give no liquid
    // at all, as a gas's liquid far above its critical point).
    int lowest = 0, highest = 0;
    // Intersects the ranges and remembers which component sets each end, for the message below.
    // Components with 250 to 400 K and 280 to 350 K give 280 to 350 K, and both ends come from the
    // second.
    for (int i = 0; i < n; ++i) {
        if (liquids[i]->T_min > model->T_min) model->T_min = liquids[i]->T_min, lowest = i;
        if (liquids[i]->T_max < model->T_max) model->T_max = liquids[i]->T_max, highest = i;
    }
    // Equal limits are refused as well: a range must have some width, because the temperature
    // search needs an interval.
    if (!(model->T_min < model->T_max)) {
        const auto nameOf = [&](int i) { return liquids[i]->name ? liquids[i]->name : medium[i]; };
        terrInstanceClassID_c(callbacks, 2, instanceOf(callbacks), "LiquidModel_Constructor", -2,
                              "The temperature ranges of its components do not overlap: %s is a liquid from %g K, "
                              "%s up to %g K only; no temperature lies within the range of every component.\n",
                              nameOf(lowest), model->T_min, nameOf(highest), model->T_max);
        model->components = nullptr;
        PureLiquids_Release(liquids, n);
        std::free(model);
        return nullptr;
    }
    // Only a single liquid with a record of its own offers the slot; for a mixture it stays null,
    // so callers must test it before use.
    model->getInfoStruct = n == 1 && liquids[0]->getInfoStruct ? LiquidModel_getInfoStruct : nullptr;
    model->destructor = LiquidModel_Destructor;
    model->p_ref = LIQUID_MIXTURE_P_REF;
    model->setState_pTxi = LiquidBase_setState_pTxi;
    model->setState_phxi = LiquidBase_setState_phxi;
    model->setState_hxi = LiquidBase_setState_hxi;
    model->setState_Txi = LiquidBase_setState_Txi;
    model->computeSpecificEnthalpyResiduum_T = LM_computeSpecificEnthalpyResiduum_T;
    model->computeState_hxi = LM_computeState_hxi;
    model->computeState_Txi = LM_computeState_Txi;
    model->computeTransportProperties = LM_computeTransportProperties;
    const int fixed = n != nc ? 1 : 0;
    // Must come after the limits, nc and the function slots are set, because the object copies the
    // limits and sizes its arrays from the model. With a fixed composition it receives the
    // completed fractions written to xiOut.
    model->defaultObject =
        model->createCache(callbacks, Gb_takeMediumPointerID(), xiOut ? *xiOut : nullptr, fixed, model);
    // From here the full destructor can be used: it releases the components and skips the default
    // object that is still null.
    if (!model->defaultObject) {
        LiquidModel_Destructor(model);
        return nullptr;
    }
    LiquidBase_markSharedByName(model->defaultObject);
    return model;
}

// Releases through the model's own slot rather than calling LiquidModel_Destructor directly, so a
// model of another kind is freed by the function that knows its layout. Null is accepted.
void removeLiquidSolver(void* model) {
    auto* m = static_cast<LiquidModel*>(model);
    if (m && m->destructor) m->destructor(m);
}

// Returns the composition by value, so the caller keeps nothing that points into the model. A null
// model is answered as one component without a fixed concentration.
LiquidModelComposition LiquidModel_composition(const LiquidModel* model) {
    if (!model) return {1, 0, {LIQUID_UNSET, LIQUID_UNSET}};
    return {model->nc, model->fixedConcentration, {model->fixedXi[0], model->fixedXi[1]}};
}

// The pointer leads into the model itself: a write through it changes the model, and it is valid
// only as long as the model lives.
int* LiquidModel_mediumMask(LiquidModel* model) { return model ? &model->mediumMask : nullptr; }

// Counts the fractions a caller has to supply for a name, from the parsed name alone and without
// building a model. A name that cannot be parsed gives 0.
int LiquidModel_fractionsOfName(const char* mediumName) {
    std::vector<std::string> media, libraries, options;
    int n = 0;
    if (!mediumName || !Gb_parseCompleteMediumNameArray(mediumName, media, libraries, options, n, "|;")) return 0;
    // A single name needs a fraction only when it is a concentration mixture whose name leaves the
    // concentration open.
    if (n == 1) return LCM_nameWithoutConcentration(libraries[0].c_str(), media[0].c_str(), nullptr) ? 1 : 0;
    // A nanofluid reads the ratio of its base liquids only (its particles'
    // fraction comes with their options).
    int particles = 0;
    for (int i = 0; i < n; ++i) particles += libraries[i] == "VEDUR" && media[i] == "NANO";
    // With one base liquid (n = 2) there is no ratio to give, hence 0; with two base liquids (n =
    // 3) the result is 2.
    if (particles > 0) return n > 2 ? n - 1 : 0;
    // The last fraction follows from the others, so three components need two.
    return n - 1;
}

// Frees the components, the default object and the record. Objects created separately are not
// tracked here, and they keep a pointer to the model, so they must not be used for states
// afterwards.
void LiquidModel_Destructor(LiquidModel* model) {
    if (!model) return;
    PureLiquids_Release(componentsOf(model), model->nc);
    // The object's own slot is used because its real type, and so what it has to free, is known
    // only to the function that created it.
    if (model->defaultObject && model->defaultObject->destructor) model->defaultObject->destructor(model->defaultObject);
    std::free(model);
}

void LiquidModel_getInfoStruct(LiquidInfoStruct* info, LiquidModel* model, LiquidBasePropertyCache*) {
    if (!info) return;
    *info = LiquidInfoStruct_default();
    // The default record is already written at this point, so the caller gets defined contents
    // even for a null model or a mixture.
    if (!model || model->nc != 1 || !model->components) return;
    PureLiquidCalculation* liquid = componentsOf(model)[0];
    if (liquid && liquid->getInfoStruct) liquid->getInfoStruct(info, liquid);
}

int isLiquidBaseModelValid(const char* name) {
    CallbackFunctions callbacks;
    resetCallbackFunctions(&callbacks);
    return getLiquidModel(name, 5, nullptr, 1, nullptr, nullptr, &callbacks) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Objects.

bool LiquidBasePropertyCache_Initialization(LiquidBasePropertyCache* o, const CallbackFunctions* callbacks,
                                            int mediumPointerID, int fixedMixingRatio, LiquidModel* model) {
    // Sets up the head that the object kinds share. It does not set each field: the flags
    // stateInput, quietRange and sharedByName, for instance, are left as they are, so the record
    // must come zeroed.
    o->state = -1;
    o->computeTransportProperties = 1;
    o->computeDerivatives = 0;
    for (double* v : {&o->d, &o->h, &o->p, &o->s, &o->T, &o->cp, &o->beta, &o->eta, &o->nu, &o->lambda, &o->Pr,
                      &o->M, &o->h_Tmin, &o->h_Tmax, &o->T_min, &o->T_max, &o->dcpdT, &o->drhodT, &o->d2rhodT2,
                      &o->detadT, &o->dlambdadT})
        *v = LIQUID_UNSET;
    o->mediumPointerID = mediumPointerID;
    o->fixedMixingRatio = fixedMixingRatio ? 1 : 0;
    // This is the number of fractions compared between calls, not the length of xi, which has the
    // model's nc entries even when the composition is fixed.
    o->nc = fixedMixingRatio ? 1 : model->nc;
    o->model = model;
    // Stays null until the constructor of the concrete kind sets it, because the head alone does
    // not know how the whole record is freed.
    o->destructor = nullptr;
    resetCallbackFunctions(&o->callbacks);
    copyCallbackFunctions(&o->callbacks, callbacks);
    o->xi = newArray(model->nc, LIQUID_UNSET);
    o->newton = new (std::nothrow) Vedur::CNewton2{};
    // On failure nothing is released here; the caller must do it. ReleaseHead copes with either
    // pointer being null.
    return o->xi && o->newton;
}

void LiquidBasePropertyCache_ReleaseHead(LiquidBasePropertyCache* o) {
    destroyCallbackFunctions(&o->callbacks);
    // newton was made with new and xi with malloc, so each needs its own way of release. Both
    // pointers are cleared afterwards, so they do not dangle while the record still exists.
    delete o->newton;
    o->newton = nullptr;
    std::free(o->xi);
    o->xi = nullptr;
}

// For objects that own nothing beyond the head. A LiquidPropertyCache needs its own destructor, or
// its component arrays would leak.
void LiquidBasePropertyCache_Destructor(LiquidBasePropertyCache* object) {
    if (!object) return;
    LiquidBasePropertyCache_ReleaseHead(object);
    std::free(object);
}

namespace {

// Adapts the model's slot to the signature the Newton solver expects, with the object passed as
// data. It returns the enthalpy itself; the target value goes to GetRoot2 separately.
void enthalpyResidual(double T, void* data, double* h, double* dhdT) {
    auto* object = static_cast<LiquidBasePropertyCache*>(data);
    object->model->computeSpecificEnthalpyResiduum_T(object, h, dhdT, T);
}

}  // namespace

LiquidBasePropertyCache* LiquidPropertyCache_Constructor(const CallbackFunctions* callbacks, int mediumPointerID,
                                                         const double* xi, int fixedMixingRatio, LiquidModel* model) {
    if (!model) return nullptr;
    // Zeroed memory matters twice: the head's flags start at 0, and the array pointers are null,
    // so the destructor can run on a partly built object.
    auto* o = static_cast<LiquidPropertyCache*>(std::calloc(1, sizeof(LiquidPropertyCache)));
    if (!o) return nullptr;
    const int n = model->nc;
    bool ok = LiquidBasePropertyCache_Initialization(o, callbacks, mediumPointerID, fixedMixingRatio, model);
    for (double** a : {&o->x_i, &o->M_i, &o->rho_i, &o->drhodT_i, &o->eta_i, &o->phi_i, &o->v_i}) {
        *a = newArray(n, LIQUID_UNSET);
        // The loop goes on after a failure, which leaves each pointer either allocated or null for
        // the common clean-up below.
        ok = ok && *a;
    }
    o->destructor = LiquidPropertyCache_Destructor;
    if (!ok) {
        LiquidPropertyCache_Destructor(o);
        return nullptr;
    }
    o->rangeState = 0;
    // The range is the model's, whatever the composition.
    o->T_min = model->T_min;
    o->T_max = model->T_max;
    // The composition is taken over now only where it cannot change later: when it is fixed, or
    // when there is a single component. A variable mixture starts with unset fractions.
    if ((fixedMixingRatio && xi) || n == 1) LM_copyXiVector(xi, n, o, model);
    Vedur::setupCNewton2Solver(o->newton, enthalpyResidual, 1e-13, 1e-13);
    return o;
}

// The derived record's arrays go first, then the head, then the record. Must be given an object
// made by LiquidPropertyCache_Constructor, since the cast is not checked.
void LiquidPropertyCache_Destructor(LiquidBasePropertyCache* object) {
    if (!object) return;
    auto* o = static_cast<LiquidPropertyCache*>(object);
    for (double* a : {o->x_i, o->M_i, o->rho_i, o->drhodT_i, o->eta_i, o->phi_i, o->v_i}) std::free(a);
    LiquidBasePropertyCache_ReleaseHead(o);
    std::free(o);
}

namespace {

// The warning of a state at T beyond the end state (-1 below, 1 above).
// (Named as every message of the object: within an exported call by that
// function and the object's instance.)
void warnBeyondRange(const LiquidBasePropertyCache* o, int state, const char* function, const char* subject,
                     double T) {
    // T is printed with 17 digits so that a value barely outside the range does not look equal to
    // its end. For a range of 280 to 350, the "far" wording starts below 140 and above 700.
    const double low = o->T_min, high = o->T_max;
    twarnInstance_c(&o->callbacks, function, o->mediumPointerID,
                    "T = %.17g is %s the range %g to %g of %s; the properties are extrapolated from the range "
                    "end%s.\n",
                    T, state < 0 ? "below" : "above", low, high, subject,
                    T < 0.5 * low ? ", far below it (under half the lower end)"
                    : T > 2 * high ? ", far above it (over twice the upper end)"
                                   : "");
}

}  // namespace

// Decides whether a change of range state is worth a message and updates *rangeState. The inline
// caller gets here only when the new or the stored state is not 0, so state 0 means a return into
// the range or a temperature that is not a number.
int LiquidBase_noteTemperatureRangeChange(const LiquidBasePropertyCache* o, int* rangeState, int state,
                                          const char* function, const char* subject, double T) {
    if (o->quietRange) return state;
    const bool far = T < 0.5 * o->T_min || T > 2 * o->T_max;
    if (o->sharedByName) {
        // The state of every name-based caller: bit 1 once the lower end was
        // reported, bit 2 the upper one; a return into the range is not news
        // to the caller who left it (it may be another caller).
        const int bit = state < 0 ? 1 : state > 0 ? 2 : 0;
        // The bits are added and not cleared. For temperatures above, below and again above the
        // range the stored value goes 2, 3, 3, and the third call is silent unless T is far
        // outside.
        if (bit && (!(*rangeState & bit) || far)) {
            warnBeyondRange(o, state, function, subject, T);
            *rangeState |= bit;
        }
        return state;
    }
    // Any change to a nonzero state is reported, including a jump from above the range straight to
    // below it. Staying on the same side is silent unless T is far outside.
    if (state != 0 && (*rangeState != state || far)) {
        warnBeyondRange(o, state, function, subject, T);
    } else if (state == 0 && !std::isnan(T)) {
        twarnInstance_c(&o->callbacks, function, o->mediumPointerID,
                        "T = %.17g is within the range %g to %g of %s again.\n", T, o->T_min, o->T_max, subject);
    }
    // A NaN arrives as state 0 but is no return into the range. Keeping the stored state means the
    // next real temperature is judged against the last real one.
    if (!std::isnan(T)) *rangeState = state;
    return state;
}

double LiquidBase_temperatureFromEnthalpy(LiquidBasePropertyCache* o, double h) {
    const auto heatCapacity = [o](double T) {
        double H = 0, cp = 0;
        o->model->computeSpecificEnthalpyResiduum_T(o, &H, &cp, T);
        return cp;
    };
    if (std::isnan(h)) return h;  // no temperature: the state is not a number either
    // The limits h_Tmin and h_Tmax must belong to the object's present composition, otherwise the
    // choice between line and search is wrong.
    if (h < o->h_Tmin || h > o->h_Tmax) {
        const bool below = h < o->h_Tmin;
        // With T_min = 280, h_Tmin = 20000 and a heat capacity of 2000, h = 10000 gives 280 -
        // 10000 / 2000 = 275.
        const double T = below ? o->T_min - (o->h_Tmin - h) / heatCapacity(o->T_min)
                               : o->T_max + (h - o->h_Tmax) / heatCapacity(o->T_max);
        // In the same example h = -600000 would give 280 - 310 = -30, which becomes NaN. A zero
        // heat capacity leads to an infinite quotient and ends the same way.
        return T > 0 && std::isfinite(T) ? T : std::nan("");
    }
    double start = o->T;
    // A fresh object's -1e300 lies below T_min and so starts from the midpoint. The two
    // comparisons alone would let a NaN pass, as each is false for it.
    if (Vedur_isInvalid(start) || start < o->T_min || start > o->T_max) start = 0.5 * (o->T_min + o->T_max);
    // The slope of the residual is the heat capacity, since h is constant. A value that is not
    // finite or a slope that is not positive is reported as unusable, because the step divides by
    // it and enthalpy has to rise with T.
    const auto residual = [o, h](double T, double* f, double* dfdT) {
        double H = 0;
        o->model->computeSpecificEnthalpyResiduum_T(o, &H, dfdT, T);
        *f = H - h;
        return std::isfinite(*f) && *dfdT > 0;
    };
    // Newton steps from grid points find the root from a start nearby; from
    // a far one, the bracketed search first.
    double T = start;
    if (Vedur::settleOnGrid(start, residual, &T)) return T;
    // Goes back to the original start, because the failed attempt may have changed T.
    T = start;
    // The last iterate is used whatever the status; settled where it can be.
    Vedur::GetRoot2(o->newton, o, &T, h, o->T_min, o->T_max, start);
    Vedur::settleOnGrid(T, residual, &T);
    return T;
}

namespace {
// Covers the values that belong to one state. Pressure, molar mass, composition and limits are
// left out, since they are not results of the computation.
void setStateValues(LiquidBasePropertyCache* o, double value) {
    for (double* v : {&o->d, &o->h, &o->s, &o->T, &o->cp, &o->beta, &o->eta, &o->nu, &o->lambda, &o->Pr, &o->dcpdT,
                      &o->drhodT, &o->d2rhodT2, &o->detadT, &o->dlambdadT})
        *v = value;
}
}  // namespace

// The NaN in T also makes computeTransportWhenAsked skip the transport properties of such a state.
void LiquidBase_noState(LiquidBasePropertyCache* o) { setStateValues(o, std::nan("")); }

void LiquidBase_markSharedByName(LiquidBasePropertyCache* o) {
    if (o) o->sharedByName = 1;
}

void LiquidBase_forgetState(LiquidBasePropertyCache* o) {
    setStateValues(o, LIQUID_UNSET);
    o->p = LIQUID_UNSET;
    o->state = -1;
    // 0 matches neither 'T' nor 'h', so the next setter call computes whatever its input is.
    // Composition, limits and range state are kept.
    o->stateInput = 0;
}

// ---------------------------------------------------------------------------
// Setters.

namespace {

// Computes the state from value (T or h) with compute, then the transport
// properties when asked, unless value, composition and (when a pressure is
// given) the pressure are unchanged; a pressure that is not positive counts
// as unchanged. After a state without pressure p is unset, with one it is
// stored and the entropy corrected.
// (Out of line, so that a repeated input returns without a stack frame.)
__attribute__((noinline)) void computeState(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model,
                                            double value, unsigned char input, LiquidComputeState compute,
                                            const double* p) {
    // The order matters: the transport step tests the new T, and the entropy correction needs the
    // new d, beta and s.
    compute(xi, object, model, value);
    object->stateInput = input;
    computeTransportWhenAsked(object, model);
    // Without a pressure p goes back to unset, so a later call at the same temperature with a
    // pressure of 1e6 counts as new and gets its entropy corrected.
    if (p)
        correctEntropy(object, model, *p);
    else
        object->p = LIQUID_UNSET;
}

// Returns at once for a repeated input, else hands over to computeState. The cheap comparisons
// come first and the composition, which may need several, last. A NaN value fails the comparison
// with LIQUID_UNSET and is therefore computed each time.
inline void setState(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double value,
                     unsigned char input, double cached, LiquidComputeState compute, const double* p) {
    if (!object || !model) return;
    const bool newPressure = p && !Gb_inputIsEqual(*p, object->p) && *p > 0;
    // (The marker of a value not computed is never a cached input, though a
    // caller may give its number: values at or below it are always computed.)
    if (__builtin_expect(!newPressure && Gb_inputIsEqual(value, cached) && value > LIQUID_UNSET, true) &&
        object->stateInput == input && sameComposition(xi, object))
        return;
    computeState(xi, object, model, value, input, compute, p);
}

}  // namespace

// The null test is needed here although setState has one too: object->T and the model's slot are
// read while the arguments are formed, before setState runs.
void LiquidBase_setState_Txi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double T) {
    if (object && model) setState(xi, object, model, T, 'T', object->T, model->computeState_Txi, nullptr);
}

void LiquidBase_setState_hxi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double h) {
    if (object && model) setState(xi, object, model, h, 'h', object->h, model->computeState_hxi, nullptr);
}

// The compute function is not given the pressure; p enters only through the entropy correction. So
// T follows from h alone, and a new pressure at the same h still repeats the whole computation.
void LiquidBase_setState_phxi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double p,
                              double h) {
    if (object && model) setState(xi, object, model, h, 'h', object->h, model->computeState_hxi, &p);
}

// p is passed by address, where null stands for "no pressure given"; the pointer is used only
// during this call.
void LiquidBase_setState_pTxi(const double* xi, LiquidBasePropertyCache* object, LiquidModel* model, double p,
                              double T) {
    if (object && model) setState(xi, object, model, T, 'T', object->T, model->computeState_Txi, &p);
}
