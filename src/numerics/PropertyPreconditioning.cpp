/*
 * Converts property values to and from the form the interpolation tables store, and derives two
 * transport numbers from given properties. The two transforms pick a formula by property type and
 * must stay paired: a type changed in one needs the matching change in the other. The transport
 * functions check their inputs first, then pass the quotient through a result check.
 */
#include "numerics/PropertyPreconditioning.h"

#include "base/Export.h"
#include "base/InputCheck.h"

namespace {

using Vedur::cappedExpansionCoefficient;
using Vedur::cappedReciprocal;

// Read anew on each call, so a change of the calling thread's switch takes effect at the next
// transform.
bool cap() { return limitiationInPropertyPreconditioning != 0; }

}  // namespace

double Vedur_PropertyPreconditioning(double x, PredefinedPropertyPreconditioning type) {
    switch (type) {
        case PRECONDITIONING_DENSITY:
        case PRECONDITIONING_THERMAL_CONDUCTIVITY: return cappedReciprocal(x, cap());
        // The cap tests the shifted sum: x = -0.05 gives 1/0.05 = 20, while x = -0.2 gives 1e20 if
        // the switch is set.
        case PRECONDITIONING_EXPANSION_COEFFICIENT: return cappedReciprocal(x + 0.1, cap());
        case PRECONDITIONING_SPECIFIC_HEAT_CAPACITY:
        // A negative value keeps its sign here: x = -2 gives -0.5.
        case PRECONDITIONING_COMPRESSIBILITY: return 1.0 / x;
        case PRECONDITIONING_NONE_1:
        case PRECONDITIONING_NONE_2:
        case PRECONDITIONING_SPECIFIC_ENTROPY:
        case PRECONDITIONING_TEMPERATURE:
        case PRECONDITIONING_SPEED_OF_SOUND:
        case PRECONDITIONING_DYNAMIC_VISCOSITY: return x;
    }
    // Reached only by a value outside the enumerators; -1 can also be a regular result, such as x
    // = -1 for a temperature.
    return -1.0;
}

double Vedur_PropertyPreconditioning_inversion(double y, PredefinedPropertyPreconditioning type) {
    switch (type) {
        case PRECONDITIONING_DENSITY:
        case PRECONDITIONING_SPECIFIC_HEAT_CAPACITY:
        case PRECONDITIONING_COMPRESSIBILITY:
        case PRECONDITIONING_THERMAL_CONDUCTIVITY: return cappedReciprocal(y, cap());
        // The cap tests y before 0.1 is subtracted: y = 4 gives 0.25 - 0.1 = 0.15, a capped y
        // exactly 1e20.
        case PRECONDITIONING_EXPANSION_COEFFICIENT: return cappedExpansionCoefficient(y, cap());
        case PRECONDITIONING_NONE_1:
        case PRECONDITIONING_NONE_2:
        case PRECONDITIONING_SPECIFIC_ENTROPY:
        case PRECONDITIONING_TEMPERATURE:
        case PRECONDITIONING_SPEED_OF_SOUND:
        case PRECONDITIONING_DYNAMIC_VISCOSITY: return y;
    }
    return -1.0;
}

// Derived transport properties of the gas models.
// Both refuse a caller's inputs that are not positive finite numbers (-1
// after a message); a result beyond the range of doubles is refused the same
// way. The library's own calls keep the value 0 for d or lambda of 0.
VEDUR_EXPORT double kinematicViscosity(double eta, double d) {
    static const char* const name = "kinematicViscosity";
    using Vedur::positiveInput;
    if (!Vedur::dataCallPossible(name, {positiveInput("eta", eta), positiveInput("d", d)})) return -1;
    return Vedur::dataResult(name, d == 0.0 ? 0.0 : eta / d, -1);
}

VEDUR_EXPORT double prandtl(double eta, double cp, double lambda) {
    static const char* const name = "prandtl";
    using Vedur::positiveInput;
    if (!Vedur::dataCallPossible(name, {positiveInput("eta", eta), positiveInput("cp", cp),
                                        positiveInput("lambda", lambda)}))
        return -1;
    // The product comes first, so it can overflow even where the full quotient would fit a double.
    return Vedur::dataResult(name, lambda == 0.0 ? 0.0 : eta * cp / lambda, -1);
}
