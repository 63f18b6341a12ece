// The polynomial family is defined inline in its header; this unit checks the
// generated list once for the whole library.
#include "numerics/PolynomialFamily.h"

#include <iterator>

static_assert(std::size(Vedur::polynomialFamilyNames) == 230,
              "the polynomial family has 230 named members");
