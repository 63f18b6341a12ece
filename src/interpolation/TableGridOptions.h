// The grid options of a table medium that creates its tables: the ranges
// P=[low:high:steps] and H=[low:high:steps] and the saturation sample count
// NSTEPSAT=n, read strictly (finite decimal numbers, whole step counts) and
// checked against a limit of the memory the tables would take, before
// anything is allocated.
#pragma once

#include <string>

namespace Vedur {

enum class TableKind { spline, linear, bicubic };

// Largest memory a table medium may take, in bytes (estimated from its
// counts by tableMemoryEstimate).
constexpr double kTableMemoryLimit = 1024.0 * 1024 * 1024;

// Memory a table medium of kind takes with the given step counts of P and H
// and saturation samples (spline: knots; linear and bicubic: steps): tables,
// coefficients and packed copies, in bytes.
double tableMemoryEstimate(TableKind kind, double pressureCount, double enthalpyCount, double saturationCount);

// The refusal of a creating option text's P, H and NSTEPSAT items (empty
// when they are fine or absent), the one reader of them for every table
// medium: a value that is not a finite decimal number ("NAN", "-INF", "abc";
// "1E2" is 100), a step count that is not a whole number, a vector without
// exactly three values, pressures outside 0 to 1e10 Pa, enthalpies outside
// -1e7 to 1e7 J/kg, step counts or saturation points outside 5 to 10000, or
// tables beyond kTableMemoryLimit; each refusal names the value and its
// option.
std::string gridOptionRefusal(const std::string& optionText, TableKind kind);

}  // namespace Vedur
