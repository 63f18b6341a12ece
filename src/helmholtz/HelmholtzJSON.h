// JSON coefficient files "VLEFluid_<name>.json" in the data path: one
// HelmholtzCoefficients tree in file units.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <cstdio>

#include "framework/JSONReader.h"
#include "framework/Messages.h"
#include "helmholtz/HelmholtzCoefficients.h"

namespace Vedur {
namespace Helmholtz {

// Writes the record as the coefficient file of fluidName. The ideal-part
// constants of the selected set carry the current reference-state shifts; the
// record itself is not changed. Failures are reported through the callbacks
// (null: the global sinks) and leave any existing file untouched.
void writeCoefficientsFromJSONFile(const char* fluidName, const HelmholtzCoefficients& coefficients,
                                   const CallbackFunctions* callbacks);

// Builds a new tree from the coefficient file of fluidName; the caller
// releases it with freeDynamicMemoryOfHelmholtzCoefficients. The file is
// refused when it is no valid JSON, when a number literal has no finite
// double (beyond the largest double, or not zero but rounding to zero), when
// a member has the wrong kind, when a term count disagrees with its arrays or
// exceeds what the equation of state holds, and when a value makes no sense:
// molar masses, gas constants, critical and reducing values not positive,
// temperatures not ordered (triple < critical < maximum), an ideal part of
// neither form, a point count other than 0 or 11..9999. A file that cannot be
// opened, or that is refused (reported once with the file, the member, its
// value and the allowed range), gives the empty initial tree: every ancillary
// and transport slot allocated and zeroed, EOSCount 0 and no SelectedEOS.
HelmholtzCoefficients readCoefficientsFromJSONFile(const char* fluidName);

// The generic JSON array helpers and the file-name test (framework/JSONReader.h).
using Vedur::copyFloatTypeArray;
using Vedur::copyIntegerArray;
using Vedur::isSafeCoefficientFileName;
using Vedur::writeFloatTypeArray;
using Vedur::writeIntegerArray;

}  // namespace Helmholtz
}  // namespace Vedur
