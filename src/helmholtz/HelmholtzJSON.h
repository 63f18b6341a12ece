// JSON coefficient files "VLEFluid_<name>.json" in the data path: one
// HelmholtzCoefficients tree in file units.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <cstdio>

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

// Array copies from a JSON array into a new allocation of its length. An
// element of the wrong kind becomes NaN (numbers) or 0 (integers) and the
// result is false.
bool copyFloatTypeArray(double*& destination, rapidjson::Value::Array source);
bool copyFloatTypeArray(double*& destination, rapidjson::Value::ConstArray source);
bool copyIntegerArray(int32_t*& destination, rapidjson::Value::Array source);
bool copyIntegerArray(int32_t*& destination, rapidjson::Value::ConstArray source);

// Turns out into a JSON array of the first n entries of source (n <= 0 or a
// null source gives []).
rapidjson::Value& writeFloatTypeArray(const double* source, int n, rapidjson::Document::AllocatorType& allocator,
                                      rapidjson::Value& out);
rapidjson::Value& writeIntegerArray(const int32_t* source, int n, rapidjson::Document::AllocatorType& allocator,
                                    rapidjson::Value& out);

// True when a fluid name may be part of a file name in the data path: not
// null and without "/", "\" or "..".
bool isSafeCoefficientFileName(const char* fluidName);

}  // namespace Helmholtz
}  // namespace Vedur
