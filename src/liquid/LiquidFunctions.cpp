// The exported single-property liquid families (name-based and object),
// expanded from the liquid function table, and the derivative, block and
// scalar functions on objects.
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "liquid/LiquidFunctionTable.h"
#include "liquid/LiquidInterface.h"
#include "zelmo/liquid.h"

using namespace Vedur;

// Both bodies bring an object to the state with the suffix's setter and then read one field of it.
// The entry X(density, Txi, d) gives Vedur_LiquidFunctions_density_Txi(T, xi, mediumName, nc) and
// Vedur_LiquidObjectFunctions_density_Txi(T, xi, object), each calling setState_Txi and returning
// o->d. The field also goes in as a pointer to member, so the shared call code knows which
// property it hands out. For phxi and pTxi the repeat test expands to false, so those object
// functions take the full path.
#define VEDUR_LIQUID_FAMILY_MEMBERS(word, SUF, field)                                                               \
    VEDUR_EXPORT double Vedur_LiquidFunctions_##word##_##SUF(VEDUR_LIQUID_PARAMS_##SUF, const double* xi,           \
                                                             const char* mediumName, int nc) {                      \
        return onLiquidDefaultObject<&LiquidBasePropertyCache::field>(                                             \
            "Vedur_LiquidFunctions_" #word "_" #SUF, mediumName, xi, nc, VEDUR_LIQUID_INPUTS_##SUF,                   \
            [&](LiquidBasePropertyCache* o, LiquidModel* m) {                                                       \
                m->setState_##SUF(xi, o, m, VEDUR_LIQUID_ARGS_##SUF);                                                 \
                return o->field;                                                                                    \
            });                                                                                                     \
    }                                                                                                               \
    VEDUR_EXPORT double Vedur_LiquidObjectFunctions_##word##_##SUF(VEDUR_LIQUID_PARAMS_##SUF, const double* xi,     \
                                                                   void* object) {                                  \
        /* A repeated input with a finite value: the full path would return it with no message (a field that is  \
           looked at before it is returned takes the full path). */                                                \
        const auto* held = static_cast<const LiquidBasePropertyCache*>(object);                                     \
        if (!liquidFieldReviewed(&LiquidBasePropertyCache::field) && VEDUR_LIQUID_REPEATED_##SUF(held) &&           \
            std::isfinite(held->field))                                                                             \
            return held->field;                                                                                     \
        return onLiquidObject<&LiquidBasePropertyCache::field>(                                                    \
            "Vedur_LiquidObjectFunctions_" #word "_" #SUF, object, xi, VEDUR_LIQUID_INPUTS_##SUF,                     \
            [&](LiquidBasePropertyCache* o, LiquidModel* m) {                                                       \
                m->setState_##SUF(xi, o, m, VEDUR_LIQUID_ARGS_##SUF);                                                 \
                return o->field;                                                                                    \
            });                                                                                                     \
    }

VEDUR_LIQUID_MEMBERS(VEDUR_LIQUID_FAMILY_MEMBERS)

VEDUR_EXPORT double Vedur_LiquidObjectFunctions_der_specificEnthalpy_Txi(double T, double der_T, const double* xi,
                                                                       const double*, void* object) {
    // The chain rule dh = cp dT: with cp = 2000 and der_T = 0.5 the result is 1000. The unnamed
    // pointer argument is ignored, so a changing composition adds nothing to the rate.
    return onLiquidObject("Vedur_LiquidObjectFunctions_der_specificEnthalpy_Txi", object, xi,
                          {positiveInput("T", T), finiteInput("der_T", der_T)},
                          [&](LiquidBasePropertyCache* o, LiquidModel* m) {
                              // Has to come before the setter. The first time, it clears the held
                              // T, so the setter cannot take the given T for a repeat of a state
                              // computed without derivatives.
                              switchOnLiquidDerivatives(o, 'T');
                              m->setState_Txi(xi, o, m, T);
                              return o->cp * der_T;
                          });
}

// The inverse of the enthalpy derivative, dT = dh / cp: der_h = 1000 with cp = 4000 gives 0.25.
// Here too the unnamed pointer argument is ignored.
VEDUR_EXPORT double Vedur_LiquidObjectFunctions_der_temperature_hxi(double h, double der_h, const double* xi,
                                                                  const double*, void* object) {
    return onLiquidObject("Vedur_LiquidObjectFunctions_der_temperature_hxi", object, xi,
                          {finiteInput("h", h), finiteInput("der_h", der_h)},
                          [&](LiquidBasePropertyCache* o, LiquidModel* m) {
                              // The letter names the input that the next setter takes, here h, so
                              // it is the held h that gets cleared.
                              switchOnLiquidDerivatives(o, 'h');
                              m->setState_hxi(xi, o, m, h);
                              return der_h / o->cp;
                          });
}

namespace {

// Writes value to every non-null output.
void fill(std::initializer_list<double*> outputs, double value) {
    // A caller may pass null for an output it does not want; such an output is skipped here and in
    // put().
    for (double* out : outputs)
        if (out) *out = value;
}

// The single-output form of fill(), used by the block bodies for their results.
void put(double* out, double value) {
    if (out) *out = value;
}

// Runs body(object, model) on a usable object; otherwise every output is -1.
// An output left not a finite number gets -1 after one message.
// review(object), when given, looks at the outputs of a call made by the
// caller (not by the library itself) after the state.
template <class Body, class Review = std::nullptr_t>
void onLiquidObjectBlock(const char* functionName, void* object, const double* xi, Inputs inputs,
                         std::initializer_list<double*> outputs, Body&& body, Review&& review = nullptr) {
    // Done before anything can fail, so each early return below, and a body that is left early,
    // finds the outputs already at the refusal value.
    fill(outputs, kLiquidNoResult);
    if (!object) return;
    // The work runs inside the guard as a lambda; a return in it leaves only the lambda, and the
    // outputs are the sole result.
    guardedCall(functionName, [&] {
        auto* given = static_cast<LiquidBasePropertyCache*>(object);
        // Opened before the object is checked, so that messages of the check already go out under
        // this object's callbacks and medium. The model may still be null at this point, hence the
        // test.
        CallScope call(functionName, given->model ? &given->model->mediumMask : nullptr, &given->callbacks,
                       given->mediumPointerID);
        // A null return means the object or an input was refused; the outputs keep the value
        // filled in above.
        LiquidBasePropertyCache* o = usableLiquidObject(functionName, object, xi, inputs);
        if (!o) return;
        // Must be read before the internal scope opens below, otherwise it would describe this
        // block's own scope and not how the block was entered.
        const bool outermost = !insideInternalCall();
        {
            // The inner braces end this scope right after the body, so the review and the final
            // check run outside it.
            InternalCallScope internal;
            body(o, o->model);
        }
        // The test is made at compile time because a nullptr review cannot be called and the line
        // would not compile. A T that is not a number marks inputs without a possible state; the
        // review is skipped then and the refusal below reports it.
        if constexpr (!std::is_same_v<std::decay_t<Review>, std::nullptr_t>)
            if (outermost && !std::isnan(o->T)) review(o);
        // The review comes first on purpose: when it refuses a block it sets the outputs to a
        // finite -1, so this check finds nothing wrong and adds no second message.
        bool finite = true;
        for (double* out : outputs)
            if (out && !std::isfinite(*out)) finite = false, *out = kLiquidNoResult;
        // One bad output refuses the whole block: with d = 800 and beta not a number, d, cp and
        // beta all come back as -1. An impossible state does the same even if the outputs look
        // finite.
        if (!finite || std::isnan(o->T)) {
            fill(outputs, kLiquidNoResult);
            // Called for its message only. The NaN stands for the refused output, and the returned
            // value is dropped because the outputs are already filled.
            liquidResultPossible(functionName, o, std::nan(""));
        }
    });
}

// A state whose transport properties lack a component's viscosity or
// conductivity: a block that asks for one of them (or for the Prandtl
// number) is refused, every output -1, with one message saying which datum
// is missing.
void sayTransportGap(const char* functionName, LiquidBasePropertyCache* o, std::initializer_list<double*> outputs,
                     double* Pr, double* lambda, double* eta) {
    // The gap is 0 for none, 'e' for a missing viscosity, 'l' for a missing conductivity and 'b'
    // for both.
    if (!o->transportGap) return;
    // Each flag is true unless the gap names only the other datum: 'e' gives viscosity true and
    // conductivity false, 'b' gives both true.
    const bool viscosity = o->transportGap != 'l', conductivity = o->transportGap != 'e';
    // Only what was asked for counts. With gap 'e', a caller that passes null for Pr and eta keeps
    // its lambda; asking for Pr always meets the gap, since Pr needs both data.
    if (!(Pr || (viscosity && eta) || (conductivity && lambda))) return;
    fill(outputs, kLiquidNoResult);
    // Picks the one field the message is about: viscosity first, then conductivity, and Pr only if
    // neither missing datum was asked for itself.
    const LiquidField field = viscosity && eta ? &LiquidBasePropertyCache::eta
                              : conductivity && lambda ? &LiquidBasePropertyCache::lambda
                                                       : &LiquidBasePropertyCache::Pr;
    // Used for its message; the returned -1 is already in the outputs. Without a medium name the
    // review takes the one the object was registered with.
    reviewLiquidField(functionName, o, field, -1.0, nullptr);
}

// Whether a derivative field holds a value: a data set without the
// derivative leaves it unset (or not a number).
bool derivativeKnown(double value) { return std::isfinite(value) && value > LIQUID_UNSET; }

// A block of temperature derivatives that the liquid's data set does not
// give: every output -1, one message (beside what the state said of it).
void refuseDerivatives(const char* functionName, LiquidBasePropertyCache* o, std::initializer_list<double*> outputs,
                       const char* what) {
    // Overwrites what the body has already put there: products of an unset derivative can be
    // finite and would otherwise pass the check for finite outputs.
    fill(outputs, kLiquidNoResult);
    terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, functionName, o->mediumPointerID,
                          "The liquid gives no temperature derivatives of %s: its data set has none. No result is "
                          "computed.\n",
                          what);
}

// The review of the property-derivative blocks.
void reviewPropertyDerivatives(const char* functionName, LiquidBasePropertyCache* o,
                               std::initializer_list<double*> outputs) {
    // der_d needs drhodT, der_cp needs dcpdT, and der_beta needs drhodT and d2rhodT2. One missing
    // derivative refuses the whole block, even if the output that uses it is null.
    if (!derivativeKnown(o->drhodT) || !derivativeKnown(o->dcpdT) || !derivativeKnown(o->d2rhodT2))
        refuseDerivatives(functionName, o, outputs, "its density, heat capacity and expansion coefficient");
}

// The isobaric expansion coefficient's rate of change per unit of the
// object's last temperature change: d(beta)/dT = (drho/dT)^2/rho^2 - (d2rho/dT2)/rho.
double betaSlope(const LiquidBasePropertyCache* o) {
    // Follows from beta = -(drho/dT)/rho by the quotient rule. With d = 1000, drhodT = -0.5 and
    // d2rhodT2 = -0.002 it is 2.5e-7 + 2e-6 = 2.25e-6 per K squared.
    return o->drhodT * o->drhodT / (o->d * o->d) - o->d2rhodT2 / o->d;
}

}  // namespace

// One setter call serves all three outputs, so they belong to the same state. There is no review
// here; a value that is not finite is caught by the shared block code.
VEDUR_EXPORT void Vedur_Liquid_properties_Txi(double T, const double* xi, void* object, double* d, double* cp,
                                              double* beta) {
    onLiquidObjectBlock("Vedur_Liquid_properties_Txi", object, xi, VEDUR_LIQUID_INPUTS_Txi, {d, cp, beta},
                        [&](LiquidBasePropertyCache* o, LiquidModel* m) {
                            // The setter must run before the fields are read, since they hold the
                            // object's previous state until then.
                            m->setState_Txi(xi, o, m, T);
                            put(d, o->d);
                            put(cp, o->cp);
                            put(beta, o->beta);
                        });
}

// The same block with the state set by enthalpy. The input h only has to be finite, as an enthalpy
// may be zero or negative, whereas T must be positive.
VEDUR_EXPORT void Vedur_Liquid_properties_hxi(double h, const double* xi, void* object, double* d, double* cp,
                                              double* beta) {
    onLiquidObjectBlock("Vedur_Liquid_properties_hxi", object, xi, VEDUR_LIQUID_INPUTS_hxi, {d, cp, beta},
                        [&](LiquidBasePropertyCache* o, LiquidModel* m) {
                            // An enthalpy that no temperature can give leaves T not a number, and
                            // the block is then refused as a whole.
                            m->setState_hxi(xi, o, m, h);
                            put(d, o->d);
                            put(cp, o->cp);
                            put(beta, o->beta);
                        });
}

// Uses the same setter and field as the table's specificEntropy entry for pTxi, with p and T both
// required to be positive.
VEDUR_EXPORT double Vedur_Liquid_specificEntropy_pTxi(double p, double T, const double* xi, void* object) {
    return onLiquidObject("Vedur_Liquid_specificEntropy_pTxi", object, xi, VEDUR_LIQUID_INPUTS_pTxi,
                          [&](LiquidBasePropertyCache* o, LiquidModel* m) {
                              m->setState_pTxi(xi, o, m, p, T);
                              return o->s;
                          });
}

// Changes the object for good: once transport properties are switched on here, later calls on the
// same object compute them too.
VEDUR_EXPORT void Vedur_Liquid_transportProperties_Txi(double T, const double* xi, void* object, double* Pr,
                                                       double* lambda, double* eta, double* sigma) {
    const char* const function = "Vedur_Liquid_transportProperties_Txi";
    onLiquidObjectBlock(function, object, xi, VEDUR_LIQUID_INPUTS_Txi, {Pr, lambda, eta, sigma},
                        [&](LiquidBasePropertyCache* o, LiquidModel* m) {
                            // Before the setter, because the switch clears the held T; in the
                            // other order the fields read below would belong to a state set
                            // without transport properties.
                            switchOnLiquidTransport(o);
                            m->setState_Txi(xi, o, m, T);
                            put(Pr, o->Pr);
                            put(lambda, o->lambda);
                            put(eta, o->eta);
                            // A fixed 0 that is not read from the object. It becomes -1 like the
                            // others when the block is refused.
                            put(sigma, 0.0);
                        },
                        [&](LiquidBasePropertyCache* o) {
                            // The output pointers are passed twice: the list is what gets
                            // overwritten, the three single ones tell which properties were asked
                            // for.
                            sayTransportGap(function, o, {Pr, lambda, eta, sigma}, Pr, lambda, eta);
                        });
}

// Each output is a temperature derivative times der_T, so der_T = 0 gives zero rates. The unnamed
// pointer argument is not used.
VEDUR_EXPORT void Vedur_Liquid_der_properties_Txi(double T, double der_T, const double* xi, void* object,
                                                  const double*, double* der_d, double* der_cp, double* der_beta) {
    onLiquidObjectBlock("Vedur_Liquid_der_properties_Txi", object, xi,
                        {positiveInput("T", T), finiteInput("der_T", der_T)}, {der_d, der_cp, der_beta},
                        [&](LiquidBasePropertyCache* o, LiquidModel* m) {
                            // Needed before the setter, which otherwise could keep a state whose
                            // derivative fields were never computed.
                            switchOnLiquidDerivatives(o, 'T');
                            m->setState_Txi(xi, o, m, T);
                            // Chain rule: drhodT = -0.5 and der_T = 2 give a density rate of -1.
                            put(der_d, o->drhodT * der_T);
                            put(der_cp, o->dcpdT * der_T);
                            put(der_beta, betaSlope(o) * der_T);
                        },
                        [&](LiquidBasePropertyCache* o) {
                            // Runs after the products are stored and replaces them with -1 if a
                            // derivative behind them is unset.
                            reviewPropertyDerivatives("Vedur_Liquid_der_properties_Txi", o, {der_d, der_cp, der_beta});
                        });
}

// The enthalpy form first turns der_h into a temperature rate and then uses the same three
// products as the temperature form.
VEDUR_EXPORT void Vedur_Liquid_der_properties_hxi(double h, double der_h, const double* xi, void* object,
                                                  const double*, double* der_d, double* der_cp, double* der_beta) {
    onLiquidObjectBlock("Vedur_Liquid_der_properties_hxi", object, xi,
                        {finiteInput("h", h), finiteInput("der_h", der_h)}, {der_d, der_cp, der_beta},
                        [&](LiquidBasePropertyCache* o, LiquidModel* m) {
                            switchOnLiquidDerivatives(o, 'h');
                            m->setState_hxi(xi, o, m, h);
                            // cp must be that of the new state, so this comes after the setter.
                            // For example der_h = 4000 with cp = 2000 gives der_T = 2.
                            const double der_T = der_h / o->cp;  // dT = dh / cp
                            put(der_d, o->drhodT * der_T);
                            put(der_cp, o->dcpdT * der_T);
                            put(der_beta, betaSlope(o) * der_T);
                        },
                        [&](LiquidBasePropertyCache* o) {
                            reviewPropertyDerivatives("Vedur_Liquid_der_properties_hxi", o, {der_d, der_cp, der_beta});
                        });
}

// Needs transport properties and derivatives together, so two switches precede the setter; both
// stay on for the object afterwards.
VEDUR_EXPORT void Vedur_Liquid_der_transportProperties_Txi(double T, double der_T, const double* xi, void* object,
                                                           const double*, double* der_Pr, double* der_lambda,
                                                           double* der_eta, double* der_sigma) {
    onLiquidObjectBlock("Vedur_Liquid_der_transportProperties_Txi", object, xi,
                        {positiveInput("T", T), finiteInput("der_T", der_T)}, {der_Pr, der_lambda, der_eta, der_sigma},
                        [&](LiquidBasePropertyCache* o, LiquidModel* m) {
                            switchOnLiquidTransport(o);
                            // Each switch does nothing if its own flag is already set, so both are
                            // called; whichever is new clears the held T.
                            switchOnLiquidDerivatives(o, 'T');
                            m->setState_Txi(xi, o, m, T);
                            // Pr = eta cp / lambda.
                            const double dPr = o->eta * o->dcpdT / o->lambda + o->cp * o->detadT / o->lambda -
                                               o->eta * o->cp * o->dlambdadT / (o->lambda * o->lambda);
                            // dPr is the product and quotient rule on Pr. With eta = 0.001, cp =
                            // 4000, lambda = 0.5, detadT = -0.00002, dcpdT = 0 and dlambdadT =
                            // 0.001 it is 0 - 0.16 - 0.016 = -0.176 per K.
                            put(der_Pr, dPr * der_T);
                            put(der_lambda, o->dlambdadT * der_T);
                            put(der_eta, o->detadT * der_T);
                            put(der_sigma, 0.0);
                        },
                        [&](LiquidBasePropertyCache* o) {
                            const char* const function = "Vedur_Liquid_der_transportProperties_Txi";
                            // Missing derivatives are looked at first and a transport gap only
                            // otherwise, so a refused block gets one message from this review and
                            // not two.
                            if (!derivativeKnown(o->dcpdT) || !derivativeKnown(o->detadT) ||
                                !derivativeKnown(o->dlambdadT))
                                refuseDerivatives(function, o, {der_Pr, der_lambda, der_eta, der_sigma},
                                                  "its viscosity, conductivity and Prandtl number");
                            else
                                sayTransportGap(function, o, {der_Pr, der_lambda, der_eta, der_sigma}, der_Pr,
                                                der_lambda, der_eta);
                        });
}

// Needs no state to have been set. If the concentration varies, the limit is the model's,
// otherwise the object's own; a null object gives the refusal value without a message.
VEDUR_EXPORT double Vedur_Liquid_minimalTemperature(void* object) {
    const auto* o = static_cast<LiquidBasePropertyCache*>(object);
    return o ? (liquidConcentrationVaries(o) ? o->model->T_min : o->T_min) : kLiquidNoResult;
}

// Must choose between model and object by the same test as the minimum, so that the two limits
// form one range.
VEDUR_EXPORT double Vedur_Liquid_maximalTemperature(void* object) {
    const auto* o = static_cast<LiquidBasePropertyCache*>(object);
    return o ? (liquidConcentrationVaries(o) ? o->model->T_max : o->T_max) : kLiquidNoResult;
}

// The molar mass of the object's composition; given fractions are checked
// but not used. No liquid data set knows a molar mass (the field stays -1 or
// unset): the call says so.
VEDUR_EXPORT double Vedur_Liquid_molarMass_xi(const double* xi, void* object) {
    auto* o = static_cast<LiquidBasePropertyCache*>(object);
    // Without an object or model there are no callbacks to report through, so this refusal is
    // silent.
    if (!o || !o->model) return kLiquidNoResult;
    const char* const function = "Vedur_Liquid_molarMass_xi";
    return guardedCall(function, kLiquidNoResult, [&] {
        // A call from inside the library gets the raw field, which may be -1 or unset, and no
        // message.
        if (insideInternalCall()) return o->M;
        CallScope call(function, &o->model->mediumMask, &o->callbacks, o->mediumPointerID);
        // Fractions matter only for an object with at least two components and a free mixing
        // ratio; otherwise xi is not looked at.
        const bool given = xi && !o->fixedMixingRatio && o->model->nc >= 2;
        // The empty list means there is no p, T or h to check, only the composition.
        if (given && !liquidObjectInputsUsable(function, o, xi, {})) return kLiquidNoResult;
        // The test above zero drops -1 and NaN, the second one infinity.
        if (o->M > 0 && std::isfinite(o->M)) return o->M;
        terrInstanceClassID_c(&o->callbacks, 1, o->callbacks.instanceName, function, o->mediumPointerID,
                              "The liquid gives no molar mass: no liquid data set holds one. No result is "
                              "computed.\n");
        return kLiquidNoResult;
    });
}
