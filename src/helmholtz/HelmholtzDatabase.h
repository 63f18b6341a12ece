// The compiled-in table of Helmholtz fluids: 75 rows of coefficient records
// in ASCII order of their upper-case names, generated from the coefficient
// files data/helmholtz/VLEFluid_<FLUID>.json (see
// tools/helmholtz_database). Every sub-record and array of a row is a static
// object Vedur_HelmholtzData_<FLUID>_<path> (declared in
// helmholtz/database/HelmholtzDatabaseObjects.h). The rows are read-only; only
// the SI companions of the transport records are filled in place by the unit
// conversion.
#pragma once

#include "helmholtz/HelmholtzCoefficients.h"

namespace Vedur {
namespace Helmholtz {

extern const HelmholtzCoefficients helmholtzDatabase[];
extern const int helmholtzDatabase_size;

// The row whose fluidName equals name exactly (case-sensitive; the first
// such row), or null.
const HelmholtzCoefficients* findHelmholtzDatabaseRow(const char* name);

}  // namespace Helmholtz
}  // namespace Vedur
