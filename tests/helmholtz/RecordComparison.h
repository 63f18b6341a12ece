// Member-by-member comparison of two coefficient trees in file units (the
// members a coefficient file carries), written out per record type.
#pragma once

#include "helmholtz/HelmholtzCoefficients.h"

namespace sample {

// Adds a test failure for every file-unit member in which the trees differ;
// texts compare null as "". The ideal-part arrays of the set at index
// shiftedSet (-1: none) are expected to carry the given shifts in their
// integration constants.
void expectSameFileValues(const Vedur::Helmholtz::HelmholtzCoefficients& expected,
                          const Vedur::Helmholtz::HelmholtzCoefficients& actual, int shiftedSet = -1,
                          double constantShift = 0, double tauShift = 0);

}  // namespace sample
