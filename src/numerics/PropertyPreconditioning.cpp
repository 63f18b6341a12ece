#include "numerics/PropertyPreconditioning.h"

#include "base/Export.h"

thread_local unsigned char limitiationInPropertyPreconditioning = 1;

namespace {

constexpr double kCap = 1e20;

bool capped(double v) { return limitiationInPropertyPreconditioning && (v > kCap || v < 0.0); }

double cappedReciprocal(double v) { return capped(v) ? kCap : 1.0 / v; }

}  // namespace

double Vedur_PropertyPreconditioning(double x, PredefinedPropertyPreconditioning type) {
    switch (type) {
        case PRECONDITIONING_DENSITY:
        case PRECONDITIONING_THERMAL_CONDUCTIVITY: return cappedReciprocal(x);
        case PRECONDITIONING_EXPANSION_COEFFICIENT: return cappedReciprocal(x + 0.1);
        case PRECONDITIONING_SPECIFIC_HEAT_CAPACITY:
        case PRECONDITIONING_COMPRESSIBILITY: return 1.0 / x;
        case PRECONDITIONING_NONE_1:
        case PRECONDITIONING_NONE_2:
        case PRECONDITIONING_SPECIFIC_ENTROPY:
        case PRECONDITIONING_TEMPERATURE:
        case PRECONDITIONING_SPEED_OF_SOUND:
        case PRECONDITIONING_DYNAMIC_VISCOSITY: return x;
    }
    return -1.0;
}

double Vedur_PropertyPreconditioning_inversion(double y, PredefinedPropertyPreconditioning type) {
    switch (type) {
        case PRECONDITIONING_DENSITY:
        case PRECONDITIONING_SPECIFIC_HEAT_CAPACITY:
        case PRECONDITIONING_COMPRESSIBILITY:
        case PRECONDITIONING_THERMAL_CONDUCTIVITY: return cappedReciprocal(y);
        case PRECONDITIONING_EXPANSION_COEFFICIENT: return capped(y) ? kCap : 1.0 / y - 0.1;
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
VEDUR_EXPORT double kinematicViscosity(double eta, double d) { return d == 0.0 ? 0.0 : eta / d; }

VEDUR_EXPORT double prandtl(double eta, double cp, double lambda) {
    return lambda == 0.0 ? 0.0 : eta * cp / lambda;
}
