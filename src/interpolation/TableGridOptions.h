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
// when they are fine or absent): a value that is not a finite decimal number
// ("NAN", "-INF", "abc"), a step count that is not a whole number, a vector
// without exactly three values, or tables beyond kTableMemoryLimit. Ranges
// and counts within their numbers are checked by each medium afterwards.
std::string gridOptionRefusal(const std::string& optionText, TableKind kind);

}  // namespace Vedur
