/*
 * Decides from a fluid's coefficient records which viscosity and thermal-conductivity models its
 * transport object uses, and prepares the data those models need. Both constructors run the same
 * choice, in which the fluid's own correlations come first and the extended corresponding-states
 * (ECS) model fills the gaps. The public constructor then builds a reference fluid if ECS was
 * chosen, while the constructor for a reference gives ECS up. A model that cannot be supported is
 * set back to TRANSPORT_MODEL_NONE, and the fluid's other choices stay.
 */
#include "helmholtz/TransportPropertiesCData.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

namespace Vedur {
namespace Helmholtz {
namespace TransportProperties {

namespace {

// The match is exact and case-sensitive. A null text matches no code, so optional record fields
// can be passed unchecked.
bool isCode(const char* text, const char* code) { return text && std::strcmp(text, code) == 0; }
bool hasText(const char* text) { return text && *text; }

// Yields an empty string instead of null, because the result goes straight into a %s conversion.
const char* fluidNameOf(const HelmholtzEquationOfState* eos) {
    const char* name = eos ? eos->coefficients.fluidName : nullptr;
    return name ? name : "";
}

// The format attribute lets the compiler check the arguments of each call against its format
// string.
void report(const CallbackFunctions* callbacks, const char* format, ...) __attribute__((format(printf, 2, 3)));
void report(const CallbackFunctions* callbacks, const char* format, ...) {
    if (!Gb_error_wanted()) return;
    const char* instanceName = callbacks ? callbacks->instanceName : nullptr;
    va_list args;
    va_start(args, format);
    vterrInstanceClassID_c(callbacks ? callbacks->messageFunction : nullptr,
                           callbacks ? callbacks->errorFunction : nullptr,
                           callbacks ? callbacks->errorLevelFunction : nullptr, 1, instanceName,
                           "TransportPropertiesCData::TransportPropertiesCData", -2, format, args);
    va_end(args);
}

// Saturation-table point count of a reference fluid's equation of state.
constexpr int REFERENCE_SATURATION_POINTS = 300;

}  // namespace

TransportPropertiesCData::TransportPropertiesCData(HelmholtzEquationOfState* eos, const CallbackFunctions* callbacks)
    : BaseTransportProperties(eos) {
    chooseModels(callbacks);
    if (needsReferenceFluid_) buildReferenceFluid(callbacks);
}

// The AsReference tag stops a recursion: a fluid that names itself as its reference would
// otherwise build one reference after another without end.
TransportPropertiesCData::TransportPropertiesCData(HelmholtzEquationOfState* eos, const CallbackFunctions* callbacks,
                                                   AsReference)
    : BaseTransportProperties(eos) {
    chooseModels(callbacks);
    // A reference fluid has to bring correlations of its own; its ECS models
    // stay off (the fluid that asked for it gives its own up).
    if (needsReferenceFluid_) dropExtendedCorrespondingStates();
}

TransportPropertiesCData::~TransportPropertiesCData() = default;

// Works in a fixed order: own correlations, ECS for what is still without a model, removal of VS0
// and TC0, then the critical-enhancement parameters. Without a valid equation of state or
// transport records it returns early, so the models keep their initial values and
// needsReferenceFluid_ stays false.
void TransportPropertiesCData::chooseModels(const CallbackFunctions* callbacks) {
    if (!equationOfState || !equationOfState->valid()) return;
    const TransportPropertiesCoefficients* tp = records();
    if (!tp) return;
    const ExtendedCorrespondingStatesCoefficients* ecs = tp->ExtendedCorrespondingStates;
    const bool ecsRecord = ecs && isCode(ecs->BaseModel, "ECS");
    // Stays null without an ECS record, and isCode then matches nothing.
    const char* ecsEnhancement = ecsRecord ? ecs->CriticalEnhancement : nullptr;

    // A record whose BaseModel is TRANSPORT_MODEL_NONE still leaves the way open for ECS. NH3 is
    // not among the codes accepted here, so an ECS record with that code can provide the
    // conductivity but not the viscosity.
    if (const ViscosityCoefficients* v = tp->Viscosity) etaModel = v->BaseModel;
    if (etaModel == TRANSPORT_MODEL_NONE && ecsRecord &&
        (isCode(ecsEnhancement, "TK3") || isCode(ecsEnhancement, "NUL")))
        etaModel = TRANSPORT_MODEL_ECS;

    if (const ThermalConductivityCoefficients* k = tp->ThermalConductivity) {
        // A conductivity record without a model name counts as absent: its enhancement code is
        // ignored and ECS can take its place.
        if (hasText(k->ModelName)) {
            tcxModel = k->BaseModel;
            if (isCode(k->CriticalEnhancement, "TK3")) criticalEnhancementModel = CRITICAL_ENHANCEMENT_TK3;
            if (isCode(k->CriticalEnhancement, "NH3")) criticalEnhancementModel = CRITICAL_ENHANCEMENT_NH3;
        }
    }
    if (tcxModel == TRANSPORT_MODEL_NONE && ecsRecord &&
        (isCode(ecsEnhancement, "TK3") || isCode(ecsEnhancement, "NH3") || isCode(ecsEnhancement, "NUL")))
        tcxModel = TRANSPORT_MODEL_ECS;

    // The "VS0" and "TC0" forms have coefficient blocks of fixed layout that
    // a coefficient record cannot supply.
    if (etaModel == TRANSPORT_MODEL_VS0) {
        report(callbacks, "The viscosity model \"VS0\" of %s needs built-in coefficients; no viscosity is computed.\n",
               fluidNameOf(equationOfState));
        // This comes after the ECS choice, so a fluid with a VS0 record ends without a viscosity
        // model even if it also has an ECS record.
        etaModel = TRANSPORT_MODEL_NONE;
    }
    if (tcxModel == TRANSPORT_MODEL_TC0) {
        report(callbacks,
               "The thermal-conductivity model \"TC0\" of %s needs built-in coefficients; no thermal conductivity "
               "is computed.\n",
               fluidNameOf(equationOfState));
        tcxModel = TRANSPORT_MODEL_NONE;
    }

    const bool usesECS = etaModel == TRANSPORT_MODEL_ECS || tcxModel == TRANSPORT_MODEL_ECS;
    const TK3_Coefficients* fluidRecord = tp->CriticalEnhancement;
    // This pointer may be null. It is replaced below only for an ECS fluid with the code NUL whose
    // own record names no base model.
    useCriticalEnhancement(fluidRecord);
    if (usesECS && isCode(ecsEnhancement, "NUL") && !(fluidRecord && hasText(fluidRecord->BaseModel))) {
        // Default parameters of the simplified crossover model, kept by this
        // object (the fluid's coefficient tree is shared and not written).
        TK3_Coefficients& d = ownCriticalEnhancement();
        // Starting from the fluid's record keeps its values in the fields that are not set below.
        d = fluidRecord ? *fluidRecord : TK3_Coefficients{};
        d.ModelName = "Critical enhancement of the thermal conductivity, default parameters";
        d.LiteratureReference = "";
        d.BaseModel = "TK3";
        d.PrecisionComment = "";
        d.gnu = 0.63;
        d.gamma = 1.239;
        d.r0 = 1.03;
        d.z = 0.063;
        d.c = 1;
        d.xi0 = 1.94e-10;
        d.gam0 = 0.0496;
        d.qdinvers = 5e-10;
        // One and a half times the reducing temperature, so 400 K gives 600 K.
        d.crit_T_ref = 1.5 * equationOfState->coefficients.SelectedEOS->ReducingParameterForTemperature;
        d.cutoff = 0;
        useCriticalEnhancement(&d);
    }
    needsReferenceFluid_ = usesECS;
}

// Leaves needsReferenceFluid_ set, because buildReferenceFluid reads that flag on a finished
// reference to learn that it wanted ECS. The transport object is released before the equation of
// state, to which it holds a plain pointer.
void TransportPropertiesCData::dropExtendedCorrespondingStates() {
    if (etaModel == TRANSPORT_MODEL_ECS) etaModel = TRANSPORT_MODEL_NONE;
    if (tcxModel == TRANSPORT_MODEL_ECS) tcxModel = TRANSPORT_MODEL_NONE;
    referenceTransportProperties.reset();
    referenceEquationOfState.reset();
    hardCodedViscosity.reset();
}

// Call only after chooseModels has selected ECS, since the ECS record is dereferenced directly. On
// failure the ECS models are dropped, and correlations of the fluid's own stay selected.
void TransportPropertiesCData::buildReferenceFluid(const CallbackFunctions* callbacks) {
    const ExtendedCorrespondingStatesCoefficients& ecs = *records()->ExtendedCorrespondingStates;
    const char* referenceName = ecs.mediumName ? ecs.mediumName : "";
    referenceEquationOfState = std::make_unique<HelmholtzEquationOfState>(
        referenceName, ecs.eosModel ? ecs.eosModel : "", false, REFERENCE_SATURATION_POINTS, callbacks);
    if (!referenceEquationOfState->valid()) {
        dropExtendedCorrespondingStates();
        return;
    }
    // The constructor is private, so make_unique cannot call it. The equation of state must exist
    // first and outlive this object.
    referenceTransportProperties = std::unique_ptr<TransportPropertiesCData>(
        new TransportPropertiesCData(referenceEquationOfState.get(), callbacks, AsReference{}));
    // One ECS property is enough for a refusal: a reference with its own viscosity but an ECS
    // conductivity also ends here.
    if (referenceTransportProperties->needsReferenceFluid()) {
        // The reference would need a reference of its own: the fluid itself
        // (a self-reference), a cycle or a chain of ECS fluids.
        report(callbacks,
               "The extended corresponding-states model of %s is not used: its reference fluid %s has no viscosity "
               "and thermal-conductivity correlations of its own.\n",
               fluidNameOf(equationOfState), referenceName);
        dropExtendedCorrespondingStates();
        return;
    }

    // The Lennard-Jones values of the ECS record stay in force when LJ_flag is not 0 or the
    // reference has no viscosity record.
    auto block = std::make_unique<HardCodedViscosityCoefficients>();
    block->kind = 1;
    block->sigma = ecs.LJ_sigma;
    block->epsilonKappa = ecs.LJ_epskappa;
    block->spare = ecs.LJ_epskappa;
    block->chapmanEnskog = 0.026692;
    block->exponent = 0.5;
    block->divisor = 1;
    if (ecs.LJ_flag == 0) {
        // Lennard-Jones parameters estimated from the reference fluid's,
        // scaled with the reducing parameters (the size with the molar
        // volumes); computed once here.
        const TransportPropertiesCoefficients* referenceRecords =
            referenceEquationOfState->coefficients.TransportProperties;
        const ViscosityCoefficients* rv = referenceRecords ? referenceRecords->Viscosity : nullptr;
        if (rv) {
            const EquationOfStateCoefficients& ts = *equationOfState->coefficients.SelectedEOS;
            const EquationOfStateCoefficients& rs = *referenceEquationOfState->coefficients.SelectedEOS;
            // With reducing temperatures of 400 K here and 300 K for the reference, a reference
            // value of 240 becomes 320. The spare field is not updated and keeps the value of the
            // ECS record.
            block->epsilonKappa =
                ts.ReducingParameterForTemperature / rs.ReducingParameterForTemperature * rv->LJ_epskappa;
            // The cube root turns a ratio of volumes into a ratio of lengths: a reference with 8
            // times this fluid's reducing density gives twice its own sigma.
            block->sigma = std::cbrt(rs.ReducingParameterForDensity / ts.ReducingParameterForDensity) * rv->LJ_sigma;
        }
    }
    hardCodedViscosity = std::move(block);
}

}  // namespace TransportProperties
}  // namespace Helmholtz
}  // namespace Vedur
