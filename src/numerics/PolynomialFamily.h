// The polynomial correlation family Vedur_Math_Equation_*: plain named
// functions over the kernels of PolynomialForms.h, generated from the name
// list PolynomialFamily.def. They are internal to the library (hidden) and
// defined inline so that the property code of the gas and liquid models can
// inline them.
//
// Argument lists (c: coefficients lowest power first, n: their count, k: the
// derivative order, K: the integration constant; the fixed-count members
// _2 .. _8 take the same arguments without n):
//   value, der1, der2   (c, n, x, x0)
//   der                 (c, n, k, x, x0)
//   int, intDivXBase    (c, n, x, x0, K); so is the relative intDivX
//   polynomial_intDivX  (c, n, x, K)
//   getCoefficients     (c, out, n[, k][, x0]); x0 is required where the
//                       prepared vector depends on it and may be passed but
//                       is not read elsewhere
//   precalc             as the operation served, with the prepared vector in
//                       place of c
//   flexible forms      (c, e, n, x, x0) with real exponents e
#pragma once

#include "numerics/PolynomialForms.h"

#define VEDUR_POLY_RET_VALUE double
#define VEDUR_POLY_GPARAMS_VALUE (const double* c, int n, double x, double x0)
#define VEDUR_POLY_GARGS_VALUE (c, n, x, x0)
#define VEDUR_POLY_NPARAMS_VALUE (const double* c, double x, double x0)
#define VEDUR_POLY_NARGS_VALUE(N) (c, ::Vedur::poly::Fixed<N>{}, x, x0)

#define VEDUR_POLY_RET_INT double
#define VEDUR_POLY_GPARAMS_INT (const double* c, int n, double x, double x0, double K)
#define VEDUR_POLY_GARGS_INT (c, n, x, x0, K)
#define VEDUR_POLY_NPARAMS_INT (const double* c, double x, double x0, double K)
#define VEDUR_POLY_NARGS_INT(N) (c, ::Vedur::poly::Fixed<N>{}, x, x0, K)

#define VEDUR_POLY_RET_INT_NO_X0 double
#define VEDUR_POLY_GPARAMS_INT_NO_X0 (const double* c, int n, double x, double K)
#define VEDUR_POLY_GARGS_INT_NO_X0 (c, n, x, K)
#define VEDUR_POLY_NPARAMS_INT_NO_X0 (const double* c, double x, double K)
#define VEDUR_POLY_NARGS_INT_NO_X0(N) (c, ::Vedur::poly::Fixed<N>{}, x, K)

#define VEDUR_POLY_RET_DER double
#define VEDUR_POLY_GPARAMS_DER (const double* c, int n, int k, double x, double x0)
#define VEDUR_POLY_GARGS_DER (c, n, k, x, x0)

#define VEDUR_POLY_RET_DER1 double
#define VEDUR_POLY_NPARAMS_DER1 (const double* c, double x, double x0)
#define VEDUR_POLY_NARGS_DER1(N) (c, ::Vedur::poly::Fixed<N>{}, ::Vedur::poly::Fixed<1>{}, x, x0)

#define VEDUR_POLY_RET_DER2 double
#define VEDUR_POLY_NPARAMS_DER2 (const double* c, double x, double x0)
#define VEDUR_POLY_NARGS_DER2(N) (c, ::Vedur::poly::Fixed<N>{}, ::Vedur::poly::Fixed<2>{}, x, x0)

#define VEDUR_POLY_RET_COEF void
#define VEDUR_POLY_GPARAMS_COEF (const double* c, double* out, int n, [[maybe_unused]] double x0 = 0.0)
#define VEDUR_POLY_GARGS_COEF (c, out, n)

#define VEDUR_POLY_RET_COEF_X0 void
#define VEDUR_POLY_GPARAMS_COEF_X0 (const double* c, double* out, int n, double x0)
#define VEDUR_POLY_GARGS_COEF_X0 (c, out, n, x0)

#define VEDUR_POLY_RET_COEF_K void
#define VEDUR_POLY_GPARAMS_COEF_K (const double* c, double* out, int n, int k, [[maybe_unused]] double x0 = 0.0)
#define VEDUR_POLY_GARGS_COEF_K (c, out, n, k)

#define VEDUR_POLY_RET_COEF_K_X0 void
#define VEDUR_POLY_GPARAMS_COEF_K_X0 (const double* c, double* out, int n, int k, double x0)
#define VEDUR_POLY_GARGS_COEF_K_X0 (c, out, n, k, x0)

#define VEDUR_POLY_RET_FLEX double
#define VEDUR_POLY_GPARAMS_FLEX (const double* c, const double* e, int n, double x, double x0)
#define VEDUR_POLY_GARGS_FLEX (c, e, n, x, x0)

#define VEDUR_POLY_DEFINE_G(name, shape, kernel)                                              \
    inline VEDUR_POLY_RET_##shape Vedur_Math_Equation_##name VEDUR_POLY_GPARAMS_##shape { \
        return ::Vedur::poly::kernel VEDUR_POLY_GARGS_##shape;                               \
    }
#define VEDUR_POLY_DEFINE_ONE_N(name, shape, kernel, N)                                           \
    inline VEDUR_POLY_RET_##shape Vedur_Math_Equation_##name##_##N VEDUR_POLY_NPARAMS_##shape { \
        return ::Vedur::poly::kernel VEDUR_POLY_NARGS_##shape(N);                                  \
    }
#define VEDUR_POLY_DEFINE_N(name, shape, kernel)    \
    VEDUR_POLY_DEFINE_ONE_N(name, shape, kernel, 2) \
    VEDUR_POLY_DEFINE_ONE_N(name, shape, kernel, 3) \
    VEDUR_POLY_DEFINE_ONE_N(name, shape, kernel, 4) \
    VEDUR_POLY_DEFINE_ONE_N(name, shape, kernel, 5) \
    VEDUR_POLY_DEFINE_ONE_N(name, shape, kernel, 6) \
    VEDUR_POLY_DEFINE_ONE_N(name, shape, kernel, 7) \
    VEDUR_POLY_DEFINE_ONE_N(name, shape, kernel, 8)

extern "C" {

// x^n by repeated squaring (the same as Vedur_pow).
inline double Vedur_Math_powd(double x, int n) { return Vedur_pow(x, n); }

#define VEDUR_POLY_G(name, shape, kernel) VEDUR_POLY_DEFINE_G(name, shape, kernel)
#define VEDUR_POLY_N(name, shape, kernel) VEDUR_POLY_DEFINE_N(name, shape, kernel)
#define VEDUR_POLY_GN(name, shape, kernel) \
    VEDUR_POLY_DEFINE_G(name, shape, kernel) VEDUR_POLY_DEFINE_N(name, shape, kernel)
#include "numerics/PolynomialFamily.def"
#undef VEDUR_POLY_G
#undef VEDUR_POLY_N
#undef VEDUR_POLY_GN

}  // extern "C"

namespace Vedur {

// The names of all members, in the order of the list.
#define VEDUR_POLY_NAME_N(name)                                                                  \
    "Vedur_Math_Equation_" #name "_2", "Vedur_Math_Equation_" #name "_3",                        \
        "Vedur_Math_Equation_" #name "_4", "Vedur_Math_Equation_" #name "_5",                    \
        "Vedur_Math_Equation_" #name "_6", "Vedur_Math_Equation_" #name "_7",                    \
        "Vedur_Math_Equation_" #name "_8",
#define VEDUR_POLY_G(name, shape, kernel) "Vedur_Math_Equation_" #name,
#define VEDUR_POLY_N(name, shape, kernel) VEDUR_POLY_NAME_N(name)
#define VEDUR_POLY_GN(name, shape, kernel) "Vedur_Math_Equation_" #name, VEDUR_POLY_NAME_N(name)
inline constexpr const char* polynomialFamilyNames[] = {
#include "numerics/PolynomialFamily.def"
};
#undef VEDUR_POLY_G
#undef VEDUR_POLY_N
#undef VEDUR_POLY_GN
#undef VEDUR_POLY_NAME_N

}  // namespace Vedur
