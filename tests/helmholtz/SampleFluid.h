// A hand-made coefficient record, built as static aggregate data the way the
// compiled-in fluid table is: water-like constants (IAPWS-95 molar mass, gas
// constant, critical point and reference point), two sets (CPP and PH0 ideal
// parts), a few ancillaries and every transport record, each member with a
// value of its own.
#pragma once

#include "helmholtz/HelmholtzCoefficients.h"

namespace sample {

// A fresh copy of the record; its sub-records are shared static data (reset
// to their initial values on every call).
Vedur::Helmholtz::HelmholtzCoefficients fluid();

// Index of the CPP set "FEQ" and of the PH0 set "FEK" in fluid().EOSArray.
constexpr int cppSet = 0;
constexpr int ph0Set = 1;

}  // namespace sample
