// Exported gas objects: creation and destruction, the medium check, the
// information record and the block functions with several results.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "framework/Globals.h"
#include "framework/VLEFluidInfoStruct.h"
#include "framework/ModelTable.h"
#include "gas/GasFunctionTable.h"
#include "gas/GasInterface.h"
#include "gas/GasTransport.h"
#include "zelmo/gas.h"

using namespace Vedur;

// Gives outside callers gas objects and their properties through plain pointers, numbers and
// vectors. Creation looks up a model by medium name, builds a GasCache on it and registers it;
// destruction goes through the same registry. In between, a property call passes its object,
// inputs and outputs to a wrapper such as onGasObjectBlock, whose lambda runs a slot of the model
// and then copies the results out of the GasCache. The model's default object is shared, so code
// here uses it under lock_gas. The object's own nc decides the shape of the results: with nc = 1
// it looks like one gas, even on a model of several components.
static_assert(sizeof(GasInformation) == 3104, "GasInformation is 5 texts and 4 doubles");
// The record is returned by value across the library boundary, so callers depend on these offsets.
// They follow from the text sizes: 256 for the name, 256 for the description, 2048 for the
// literature, then twice 256, which puts the first double at 3072 and the end at 3072 + 4 * 8 =
// 3104.
static_assert(offsetof(GasInformation, description) == 256, "GasInformation layout");
static_assert(offsetof(GasInformation, literature) == 512, "GasInformation layout");
static_assert(offsetof(GasInformation, shortName) == 2560, "GasInformation layout");
static_assert(offsetof(GasInformation, reference) == 2816, "GasInformation layout");
static_assert(offsetof(GasInformation, T_min) == 3072, "GasInformation layout");
static_assert(offsetof(GasInformation, T_max) == 3080, "GasInformation layout");
static_assert(offsetof(GasInformation, T_min_data) == 3088, "GasInformation layout");
static_assert(offsetof(GasInformation, T_max_data) == 3096, "GasInformation layout");

namespace {

// Shared by the guard and by createObject, so that both report under the same function name.
const char* const kCreateFunction = "Vedur_Gas_createExternalObject_errorInterface";

// Common path of both creation functions. The checks run from cheap to costly: the count and
// composition alone, then the model, then the count against that model. Each refusal returns null
// before an object exists, so there is nothing to undo.
void* createObject(const char* functionName, const char* mediumName, int flags, const double* xi, int nc,
                   int condensingIndex, const char* instanceName, ModelicaFormatFunction messageFunction,
                   ModelicaFormatFunction errorFunction, ErrorLevelFunction errorLevelFunction) {
    // The object copies the instance name; this one lives for the call only.
    std::string name = instanceName ? instanceName : "";
    CallbackFunctions callbacks;
    // Built before the first check, because the checks below already report through callbacks. A
    // missing instance name is passed on as null rather than as the empty text.
    CreationSinks sinks(&callbacks, instanceName ? &name[0] : nullptr, messageFunction, errorFunction,
                        errorLevelFunction);
    CallScope call(functionName, mediumName, &callbacks);

    const MessageRoute route{&callbacks, -2};
    // The model is not known yet, so only nc and the nc - 1 independent fractions can be tested:
    // nc = 3 tests xi[0] and xi[1], a null xi tests none. With nc = 1 the length is 0 as well,
    // which is why that case is tested again once model->nc is known.
    if (!componentCountPossible(route, functionName, nc, kMaxGasComponents) ||
        !compositionPossible(route, functionName, {xi, xi ? nc - 1 : 0}))
        return nullptr;
    GasModel* model = getGasModel(mediumName, flags, xi, nc, condensingIndex, &callbacks);
    if (!model) return nullptr;  // the model table said why
    // Possible only now, since the mask belongs to the model; the scope was opened without it.
    call.use(&model->mediumMask);
    if (!gasComponentCountUsable(functionName, mediumName, model, nc, &callbacks, -2)) return nullptr;
    // An object of nc = 1 keeps the given composition: the model's fractions.
    if (nc == 1 && xi && !compositionPossible(route, functionName, {xi, model->nc - 1})) return nullptr;
    // Declared outside the locked block, so that registration and the keeping of the sinks happen
    // after lock_gas has been released.
    GasCache* object = nullptr;
    {
        // Covers both the construction and the first mixture computation, so the object is
        // complete in its composition before the lock is given up.
        std::lock_guard<LibraryMutex> guard(lock_gas);
        // An object of one component keeps the composition given now (the
        // model's default without one).
        object = GasCache_Constructor(nc, model, &callbacks, nc == 1 ? xi : nullptr);
        // Only the lowest bit of flags counts here: flags = 3 gives 1, flags = 2 gives 0.
        if (object) object->computeTransport = (flags & 1) ? 1 : 0;
        // A mixture starts at the composition it was created with (later
        // calls bring their own).
        if (object && nc > 1 && xi && model->computeMixtureProperties_xi)
            model->computeMixtureProperties_xi(xi, object, model);
    }
    // Registration is what lets the destroy function accept the pointer later, and the sinks kept
    // here are given back there by releaseObjectSinks. When construction failed, neither is done
    // and null is returned.
    if (object) {
        registerGasObject(object);
        sinks.keepFor(object);
    }
    return object;
}

// The default image: every text empty, the four numbers -1.
GasInformation emptyInformation() {
    // Zeroing the whole record makes the first character of each text the terminator and leaves no
    // undefined bytes in a struct that is returned by value.
    GasInformation record;
    std::memset(&record, 0, sizeof record);
    record.T_min = record.T_max = record.T_min_data = record.T_max_data = -1;
    return record;
}

// The -1 temperatures survive only when there is no object, no model or no getInfoStruct to ask.
// Once a record has been fetched it replaces all four, so an all-zero record comes out as empty
// texts with temperatures of 0.
GasInformation informationOf(GasCache* object) {
    GasInformation record = emptyInformation();
    GasModel* model = object ? object->model : nullptr;
    if (!model || !model->getInfoStruct) return record;
    GasInfoStruct info{};
    model->getInfoStruct(&info, model);
    copyInfoText(record.name, info.name);
    copyInfoText(record.description, info.description);
    copyInfoText(record.literature, info.literature);
    copyInfoText(record.shortName, info.shortName);
    // The one text whose names differ: the model's remark is handed out as the reference.
    copyInfoText(record.reference, info.remark);
    record.T_min = info.T_min;
    record.T_max = info.T_max;
    record.T_min_data = info.T_min_data;
    record.T_max_data = info.T_max_data;
    return record;
}

}  // namespace

// Objects ----------------------------------------------------------------------------

VEDUR_EXPORT void* Vedur_Gas_createExternalObject_errorInterface(const char* mediumName, int flags, const double* xi,
                                                                 int nc, int condensingIndex,
                                                                 const char* instanceName,
                                                                 VedurFormatFunction messageFunction,
                                                                 VedurFormatFunction errorFunction,
                                                                 VedurErrorLevelFunction errorLevelFunction) {
    // The null is typed as void* to match what the lambda returns; a bare nullptr would have a
    // type of its own.
    return guardedCall(kCreateFunction, static_cast<void*>(nullptr), [&] {
        return createObject(kCreateFunction, mediumName, flags, xi, nc, condensingIndex, instanceName,
                            messageFunction, errorFunction, errorLevelFunction);
    });
}

VEDUR_EXPORT void* Vedur_Gas_createExternalObject(const char* mediumName, int flags, const double* xi, int nc,
                                                  int condensingIndex, const char* instanceName) {
    return guardedCall("Vedur_Gas_createExternalObject", static_cast<void*>(nullptr), [&] {
        // Runs inside the guard and before any model is looked up. This entry takes no message
        // functions from its caller and passes null for all three.
        Gb_initialize();
        return createObject("Vedur_Gas_createExternalObject", mediumName, flags, xi, nc, condensingIndex,
                            instanceName, nullptr, nullptr, nullptr);
    });
}

VEDUR_EXPORT void Vedur_Gas_destroyExternalObject(void* object) {
    if (!object) {
        twarn_c("mediumPointer = 0.\n");
        return;
    }
    guardedCall("Vedur_Gas_destroyExternalObject", [&] {
        // The cast reads nothing from the object. Its fields may be touched only after
        // unregisterGasObject has confirmed the pointer, so that test has to stay first.
        auto* o = static_cast<GasCache*>(object);
        // Only live objects of this library; a second destruction does nothing.
        if (!unregisterGasObject(o)) return;
        // The sinks go last, so they are still there while the object is being destroyed. After
        // the destructor, o may serve only as a key and must not be read through.
        GasCache_Destructor(o);
        releaseObjectSinks(o);
    });
}

VEDUR_EXPORT int Vedur_Gas_isValid(const char* mediumName, int condensingIndex, int* nc) {
    return guardedCall("Vedur_Gas_isValid", 0, [&] {
        CallScope call("Vedur_Gas_isValid", mediumName);
        CallbackFunctions callbacks;
        // No CreationSinks sets up this local structure, unlike in createObject, so it has to be
        // reset before it is passed on.
        resetCallbackFunctions(&callbacks);
        return isValidGas(mediumName, condensingIndex, nc, &callbacks);
    });
}

VEDUR_EXPORT GasInformation Vedur_getGasInformation_pointer(void* object) {
    return guardedCall("Vedur_getGasInformation_pointer", emptyInformation(),
                       [&] { return informationOf(static_cast<GasCache*>(object)); });
}

VEDUR_EXPORT GasInformation Vedur_getGasInformation_name(const char* mediumName) {
    return guardedCall("Vedur_getGasInformation_name", emptyInformation(), [&] {
        CallScope call("Vedur_getGasInformation_name", mediumName);
        CallbackFunctions callbacks;
        resetCallbackFunctions(&callbacks);
        // A null composition, one component and condensing index 0 are enough here: the index is
        // 1-based, so 0 means none, and the model does not read the caller's composition or count.
        GasModel* model = getGasModel(mediumName, kGasInformationFlags, nullptr, 1, 0, &callbacks);
        if (!model || !model->defaultCache) return emptyInformation();
        // The default object is shared by name-based calls, so it is read under the lock. The lock
        // is taken after getGasModel has returned.
        std::lock_guard<LibraryMutex> guard(lock_gas);
        return informationOf(model->defaultCache);
    });
}

// Limits and molar masses ------------------------------------------------------------

VEDUR_EXPORT double Vedur_Gas_minimalTemperature(void* object) {
    // This is the range in which every component has data: minima of 200 K and 250 K give 250 K.
    // States are also given below it, down to T_lowest, which is not what is reported here.
    return onGasObject("Vedur_Gas_minimalTemperature", object, {}, nullptr,
                       [](GasCache*, GasModel* m) { return m->T_min; });
}

VEDUR_EXPORT double Vedur_Gas_maximalTemperature(void* object) {
    // The smallest of the components' maxima, so 1000 K and 2000 K give 1000 K. The extrapolated
    // limit T_highest can lie above it.
    return onGasObject("Vedur_Gas_maximalTemperature", object, {}, nullptr,
                       [](GasCache*, GasModel* m) { return m->T_max; });
}

VEDUR_EXPORT void Vedur_Gas_molarMass(void* object, double* M) {
    onGasObjectBlock("Vedur_Gas_molarMass", object, {}, 0, {}, nullptr, [&](GasCache* o, GasModel* m) {
        if (!M) return;
        // An object with nc = 1 gets the single molar mass of its composition, even if its model
        // has several components. Otherwise M must have room for one value per component, in the
        // model's order.
        if (o->nc == 1) {
            M[0] = o->M;
        } else if (o->nc > 1) {
            for (int i = 0; i < o->nc && i < m->nc; ++i) M[i] = m->M_i[i];
        }
    });
}

// State blocks ------------------------------------------------------------------------

VEDUR_EXPORT void Vedur_Gas_pureComponentProperties_T(double T, void* object, double* p_s, double* dh_v,
                                                      double* dh_d, double* h_i) {
    // (One enthalpy per component; one, of the composition, for nc = 1.)
    auto enthalpies = [&](GasCache* o, GasModel* m, double value) {
        // Writes one value into as many entries as a successful call fills, so a refusal leaves no
        // entry of h_i unset. It is passed on separately because a vector's length depends on the
        // object and cannot stand in the list of single outputs.
        if (h_i)
            for (int i = 0; i < (o->nc > 1 ? std::min(o->nc, m->nc) : 1); ++i) h_i[i] = value;
    };
    onGasObjectBlockWithVectors("Vedur_Gas_pureComponentProperties_T", object, {p_s, dh_v, dh_d}, enthalpies, -1,
                                {positiveInput("T", T)}, nullptr, [&](GasCache* o, GasModel* m) {
                         // The slot returns nothing; it leaves its results in the object, and the
                         // lines below only copy them out.
                         m->setPureComponentProperties_T(o, m, T);
                         if (o->nc > 1) {
                             // (No saturation pressure above the condensing
                             // component's critical temperature: -1, not provided.)
                             putGasOutput(p_s, std::isfinite(o->p_s) ? o->p_s : -1);
                             putGasOutput(dh_v, o->dh_vap);
                             putGasOutput(dh_d, o->dh_subl);
                             if (h_i)
                                 for (int i = 0; i < o->nc && i < m->nc; ++i) h_i[i] = o->h_i[i];
                             return;
                         }
                         // One component seen from outside: the enthalpy of the
                         // object's composition, without condensation (no
                         // pressure is given).
                         if (h_i) {
                             // Mass-weighted sum over the model's components. The loop must run to
                             // m->nc, because o->nc is 1 here. With fractions 0.01 and 0.99 and
                             // enthalpies 2500000 and 20000 it gives 25000 + 19800 = 44800.
                             double h = 0;
                             for (int i = 0; i < m->nc; ++i) h += o->xi[i] * o->h_i[i];
                             h_i[0] = h;
                         }
                         // These three belong to a condensing component, which a caller of a
                         // one-component object does not see, so they are reported as not
                         // provided.
                         putGasOutput(p_s, -1);
                         putGasOutput(dh_v, -1);
                         putGasOutput(dh_d, -1);
                     });
}

VEDUR_EXPORT double Vedur_Gas_liquidDensity_T(double T, void* object) {
    static const char* const fn = "Vedur_Gas_liquidDensity_T";
    const double refused = -1e30;  // the sentinel of this function
    return onGasObject(
        fn, object, {positiveInput("T", T)}, nullptr,
        [&](GasCache* o, GasModel* m) {
            if (!gasHasCondensing(fn, routeOf(o), m, "condensate")) return refused;
            // An empty slot is treated like a failed computation. The test d > 0 that follows is
            // also false for NaN, so zero, negative and undefined densities all end in the message
            // below.
            const double d = m->liquidDensity_T ? m->liquidDensity_T(o, m, T) : refused;
            if (d > 0) return d;
            // The index can be used without a test only because gasHasCondensing has already
            // turned away models without a condensing component.
            const PureGasCalculation* c = m->pureGases[m->condensingIndex];
            // The note on the critical temperature appears only if that temperature is known
            // (above 0) and T has reached it; T equal to T_crit counts as above.
            terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, fn, o->mediumPointerID,
                                  "The data of the condensing component %s give no liquid density at T = %.17g K%s. "
                                  "No result is computed.\n",
                                  c->name ? c->name : "", T,
                                  c->T_crit > 0 && T >= c->T_crit ? " (above its critical temperature)" : "");
            return refused;
        },
        refused);
}

namespace {

// Shared by the (p, h) and (p, T) variants, so both hand out the same four fields. It must run
// after the slot, since it only reads what the object holds.
void simpleCondensingOutputs(const GasCache* o, double* cp, double* cv, double* beta, double* w) {
    putGasOutput(cp, o->cp);
    putGasOutput(cv, o->cv);
    putGasOutput(beta, o->beta);
    putGasOutput(w, o->w);
}

}  // namespace

VEDUR_EXPORT void Vedur_Gas_simpleCondensingProperties_phxi(double p, double h, const double* xi, void* object,
                                                            double* cp, double* cv, double* beta, double* w) {
    onGasObjectBlock("Vedur_Gas_simpleCondensingProperties_phxi", object, {cp, cv, beta, w}, -1, VEDUR_GAS_INPUTS_phxi,
                     xi, [&](GasCache* o, GasModel* m) {
                         // Slots take the composition first, then object and model, then the
                         // numbers, which is not the order of the exported function. Swapping p
                         // and h would compile unnoticed, as both are doubles.
                         m->setSimpleCondensingProperties_phxi(xi, o, m, p, h);
                         simpleCondensingOutputs(o, cp, cv, beta, w);
                     });
}

VEDUR_EXPORT void Vedur_Gas_simpleCondensingProperties_pTxi(double p, double T, const double* xi, void* object,
                                                            double* cp, double* cv, double* beta, double* w) {
    onGasObjectBlock("Vedur_Gas_simpleCondensingProperties_pTxi", object, {cp, cv, beta, w}, -1, VEDUR_GAS_INPUTS_pTxi,
                     xi, [&](GasCache* o, GasModel* m) {
                         m->setSimpleCondensingProperties_pTxi(xi, o, m, p, T);
                         simpleCondensingOutputs(o, cp, cv, beta, w);
                     });
}

VEDUR_EXPORT void Vedur_Gas_additionalProperties_pTxi(double p, double T, const double* xi, void* object, double* d,
                                                      double* kappa, double* drhodp, double* drhodh,
                                                      double* drhodxi, double* p_i, double* xi_gas) {
    // (nc-1 mass-fraction derivatives and nc partial pressures; the one
    // pressure for nc = 1.)
    auto vectors = [&](GasCache* o, GasModel* m, double value) {
        // Limits the writes to what both the object and the model have. For nc = 3 that means two
        // derivatives and three partial pressures; for nc = 1, one pressure and no derivative.
        const int nc = o->nc < m->nc ? o->nc : m->nc;
        if (drhodxi && o->nc > 1)
            for (int i = 0; i < nc - 1; ++i) drhodxi[i] = value;
        if (p_i)
            for (int i = 0; i < (o->nc == 1 ? 1 : nc); ++i) p_i[i] = value;
    };
    onGasObjectBlockWithVectors("Vedur_Gas_additionalProperties_pTxi", object, {d, kappa, drhodp, drhodh, xi_gas},
                                vectors, -1, VEDUR_GAS_INPUTS_pTxi, xi, [&](GasCache* o, GasModel* m) {
                         // One state computation supplies all seven results, so they belong to the
                         // same p, T and composition.
                         m->setState_pTxi(xi, o, m, p, T);
                         putGasOutput(d, o->d);
                         putGasOutput(kappa, o->kappa);
                         putGasOutput(drhodp, o->drhodp_hxi);
                         putGasOutput(drhodh, o->drhodh_pxi);
                         // The test keeps -1 from being used as an index; without a condensing
                         // component the result is 0, not the refusal value.
                         putGasOutput(xi_gas, m->condensingIndex >= 0 ? o->xi_gas_i[m->condensingIndex] : 0.0);
                         if (o->nc == 1) {
                             // Seen as one gas, the object has its whole pressure as its only
                             // partial pressure. drhodxi is left untouched, because with nc - 1 =
                             // 0 entries the caller need not provide room for any.
                             putGasOutput(p_i, o->p);
                             return;
                         }
                         const int nc = o->nc < m->nc ? o->nc : m->nc;
                         if (drhodxi)
                             for (int i = 0; i < nc - 1; ++i) drhodxi[i] = o->drhodxi_phxi[i];
                         if (p_i)
                             for (int i = 0; i < nc; ++i) p_i[i] = o->p_i[i];
                     });
}

VEDUR_EXPORT void Vedur_Gas_transportProperties_pTxi(double p, double T, const double* xi, void* object, double* Pr,
                                                     double* lambda, double* eta, double* sigma) {
    onGasObjectBlock(
        "Vedur_Gas_transportProperties_pTxi", object, {Pr, lambda, eta, sigma}, -1, VEDUR_GAS_INPUTS_pTxi, xi,
        [&](GasCache* o, GasModel* m) {
            // Has to come before setState_pTxi, so that the state is computed with transport
            // properties. An object created without the transport flag starts with them switched
            // off.
            switchOnGasTransport(o);
            m->setState_pTxi(xi, o, m, p, T);
            static const char* const fn = "Vedur_Gas_transportProperties_pTxi";
            // A gas without transport data refuses all three, saying so once.
            const bool refused = gasTransportResult(fn, o, m, o->Pr) == -1;
            // The verdict on Pr decides for all four outputs, so a caller never gets a mix of
            // values and refusals.
            putGasOutput(Pr, refused ? -1 : o->Pr);
            putGasOutput(lambda, refused ? -1 : o->lambda);
            putGasOutput(eta, refused ? -1 : o->eta);
            // Not read from the object: an accepted state gives 0, a refused one -1.
            putGasOutput(sigma, refused ? -1 : 0.0);
        },
        false);
}

// Humidity -------------------------------------------------------------------------

VEDUR_EXPORT double Vedur_Gas_saturationMassFraction_pTxidg(double p, double T, const double* xi_dg, void* object) {
    static const char* const fn = "Vedur_Gas_saturationMassFraction_pTxidg";
    return onGasObject(
        fn, object, VEDUR_GAS_INPUTS_pTxi, xi_dg,
        [&](GasCache* o, GasModel* m) {
            // Tested before the slot is called, so a model without a condensing component answers
            // with kGasNoResult and the object's state is not changed.
            if (!gasHasCondensing(fn, routeOf(o), m, "saturation mass fraction")) return kGasNoResult;
            m->setSaturationWaterMassFraction_pTxidg(xi_dg, o, m, p, T);
            return o->xi_s;
        },
        kGasNoResult, GasVector::DryGas);
}

// Takes the composition of the dry gas alone, as GasVector::DryGas tells the wrapper, and not that
// of the whole mixture.
VEDUR_EXPORT double Vedur_Gas_saturationHumidityRatio_pTxidg(double p, double T, const double* xi_dg,
                                                            void* object) {
    static const char* const fn = "Vedur_Gas_saturationHumidityRatio_pTxidg";
    return onGasObject(
        fn, object, VEDUR_GAS_INPUTS_pTxi, xi_dg,
        [&](GasCache* o, GasModel* m) {
            if (!gasHasCondensing(fn, routeOf(o), m, "saturation humidity ratio")) return kGasNoResult;
            // Fills humRatio_s, whereas the mass fraction function above uses its own slot and
            // reads xi_s; the two fields are not interchangeable.
            m->setSaturationHumRatio_pTxidg(xi_dg, o, m, p, T);
            return o->humRatio_s;
        },
        kGasNoResult, GasVector::DryGas);
}

// The two conversions compute on the model's default object under lock_gas;
// the given object only selects the model and keeps its state.
VEDUR_EXPORT void Vedur_Gas_humRatioxidg_xi(const double* xi, void* object, double* humRatioxidg) {
    // The model's nc-1 entries, or -1 in each after a refusal.
    const GasModel* refusedModel = object ? static_cast<GasCache*>(object)->model : nullptr;
    // The result vector is not in the wrapper's output list, so refusals are handled by
    // refusedModel: it stays set if the wrapper turns the call away before the lambda runs, and
    // the loop after the call then fills the vector.
    onGasObjectBlock(
        "Vedur_Gas_humRatioxidg_xi", object, {}, 0, {}, xi,
        [&](GasCache*, GasModel* m) {
            // Reaching this point means that the wrapper's checks have passed, so the fill after
            // the call is switched off.
            refusedModel = nullptr;
            if (!humRatioxidg || !m->defaultCache) return;
            // Held until the last field of the default object has been read; otherwise another
            // call could change its composition between the computation and the copy.
            std::lock_guard<LibraryMutex> guard(lock_gas);
            GasCache* d = m->defaultCache;
            m->setMixtureProperties_xi(xi, d, m);
            humRatioxidg[0] = d->humRatio;
            const int c = m->condensingIndex;
            // Without a condensing component the share is 0, and the division below leaves the
            // fractions as they are.
            const double xi_c = c >= 0 ? d->xi[c] : 0;
            // Entry 0 holds the humidity ratio, so the dry fractions start at 1. They are rescaled
            // to the dry mass, and the last one is left out because it follows from the sum of 1.
            // With c = 0 and xi = {0.02, 0.735, 0.245}, entry 1 becomes 0.735 / 0.98 = 0.75, and
            // the 0.25 of the last component is not written.
            int k = 1;
            for (int i = 0; i < m->nc && k < m->nc - 1; ++i)
                if (i != c) humRatioxidg[k++] = d->xi[i] / (1 - xi_c);
        },
        true, GasVector::ModelMixture);
    if (refusedModel && humRatioxidg)
        for (int i = 0; i < refusedModel->nc - 1; ++i) humRatioxidg[i] = kGasNoResult;
}

VEDUR_EXPORT void Vedur_Gas_xi_humRatioxidg(const double* humRatioxidg, void* object, double* xi) {
    static const char* const fn = "Vedur_Gas_xi_humRatioxidg";
    // The model's nc-1 fractions, or -1 in each after a refusal.
    const GasModel* refusedModel = object ? static_cast<GasCache*>(object)->model : nullptr;
    onGasObjectBlock(
        fn, object, {}, 0, {}, humRatioxidg,
        [&](GasCache* o, GasModel* m) {
            if (!gasHasCondensing(fn, routeOf(o), m, "humidity ratio")) return;
            if (!humRatioxidg || !xi || !m->defaultCache) return;
            std::lock_guard<LibraryMutex> guard(lock_gas);
            GasCache* d = m->defaultCache;
            // The compute slot puts a new composition into the shared default object, so what was
            // cached there for the previous one must not count as valid any longer.
            Gas_setCacheLevel(d, GAS_CACHE_NOTHING);
            // The input is one vector in two parts: the humidity ratio at 0, and the dry gas
            // fractions from 1 on. The return value serves only to detect failure; the fractions
            // themselves are taken from d->xi.
            if (m->computeMassFraction_humRatioxidg(humRatioxidg + 1, d, m, humRatioxidg[0]) == -1) return;
            for (int i = 0; i < m->nc - 1; ++i) xi[i] = d->xi[i];
            // Cleared only once all fractions are written, unlike in the opposite conversion. Each
            // earlier return therefore leaves it set, and the loop below fills xi with
            // kGasNoResult.
            refusedModel = nullptr;
        },
        true, GasVector::HumidityRatioDryGas);
    if (refusedModel && xi)
        for (int i = 0; i < refusedModel->nc - 1; ++i) xi[i] = kGasNoResult;
}
