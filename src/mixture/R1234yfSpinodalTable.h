// Liquid spinodal of R1234YF, computed once by
// tools/spinodal_table/generate_spinodal_table with the equation and the
// saturation table the library holds for R1234YF (see
// HelmholtzCavestriSolver::spinodalSplinePreparation): temperature falling
// from the critical point to 220 K, spinodal density, second derivatives of
// the natural spline of the density over the temperature, spinodal pressure.
#pragma once

#include "mixture/RefrigerantOilRecords.h"

namespace Vedur {

extern const double R1234yfSpinodalT[RefOilProperties::kSpinodalPoints];
extern const double R1234yfSpinodalRho[RefOilProperties::kSpinodalPoints];
extern const double R1234yfSpinodalRho2[RefOilProperties::kSpinodalPoints];
extern const double R1234yfSpinodalP[RefOilProperties::kSpinodalPoints];

// Copies the table into the record's four spinodal arrays.
void copyR1234yfSpinodalTable(RefOilProperties* record);

}  // namespace Vedur
