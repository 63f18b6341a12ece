// Transforms in which the interpolation tables store some properties
// (reciprocals of density, heat capacity, compressibility and thermal
// conductivity; the reciprocal of the expansion coefficient plus 0.1), and
// their inverses.
#pragma once

// Kind of a tabulated property and so of its transform; values above 10 are
// invalid.
enum PredefinedPropertyPreconditioning : int {
    PRECONDITIONING_DENSITY = 0,  // stored as 1/d
    PRECONDITIONING_NONE_1 = 1,
    PRECONDITIONING_NONE_2 = 2,
    PRECONDITIONING_SPECIFIC_ENTROPY = 3,
    PRECONDITIONING_TEMPERATURE = 4,
    PRECONDITIONING_SPECIFIC_HEAT_CAPACITY = 5,  // stored as 1/cp
    PRECONDITIONING_EXPANSION_COEFFICIENT = 6,   // stored as 1/(beta + 0.1)
    PRECONDITIONING_COMPRESSIBILITY = 7,         // stored as 1/kappa
    PRECONDITIONING_SPEED_OF_SOUND = 8,
    PRECONDITIONING_DYNAMIC_VISCOSITY = 9,
    PRECONDITIONING_THERMAL_CONDUCTIVITY = 10,  // stored as 1/lambda
};

// While set (the initial state), a reciprocal of a value above 1e20 or below
// 0 is 1e20 instead, in the capped transforms. The switch belongs to the
// calling thread: a spline fit that clears it on its own thread leaves the
// transforms of every other thread capped.
inline thread_local unsigned char limitiationInPropertyPreconditioning = 1;

// Forward transform: the stored form of the physical value x. Types 0 and 10
// give a capped 1/x, type 6 a capped 1/(x + 0.1), types 5 and 7 1/x without
// cap, the others x itself; an invalid type gives -1.
double Vedur_PropertyPreconditioning(double x, PredefinedPropertyPreconditioning type);

namespace Vedur {
// The capped transforms, with the switch read once by the caller (cap:
// limitiationInPropertyPreconditioning is set): 1/y, and 1/y - 0.1, or
// kStoredCap where the stored value is capped. The reciprocal r = 1/y may be
// computed by the caller.
constexpr double kStoredCap = 1e20;
inline bool cappedStoredValue(double y, bool cap) { return cap && (y > kStoredCap || y < 0.0); }
inline double cappedReciprocal(double y, bool cap, double r) { return cappedStoredValue(y, cap) ? kStoredCap : r; }
inline double cappedReciprocal(double y, bool cap) { return cappedReciprocal(y, cap, 1.0 / y); }
inline double cappedExpansionCoefficient(double y, bool cap, double r) {
    return cappedStoredValue(y, cap) ? kStoredCap : r - 0.1;
}
inline double cappedExpansionCoefficient(double y, bool cap) { return cappedExpansionCoefficient(y, cap, 1.0 / y); }
}  // namespace Vedur

// Inverse transform: the physical value of the stored value y. Types 0, 5, 7
// and 10 give a capped 1/y, type 6 a capped 1/y - 0.1, the others y itself;
// an invalid type gives -1.
double Vedur_PropertyPreconditioning_inversion(double y, PredefinedPropertyPreconditioning type);
