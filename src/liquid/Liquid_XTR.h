// XTR pure liquids (library word VOVODEZO): the liquid correlations of the
// XTR table behind the slots of a pure-liquid record. The record's index is
// the row of the table.
#pragma once

#include "liquid/LiquidInfoStruct.h"
#include "substances/PureLiquidCalculation.h"

// Whether a row of the XTR table is a liquid: its coefficient blocks are in
// the table and its liquid density and liquid heat capacity blocks have
// coefficients. False outside the table.
bool Liq_XTR_hasLiquidData(int row);

// The liquid of an XTR row, already at reference state 5 (vapour zero at
// 298.15 K; a failure of that implicit state is reported at level 1 and leaves
// the offsets at 0). Null for a row that is not a liquid (the caller reports
// it). medium and options are not used.
PureLiquidCalculation* Liq_XTR_Constructor(int index, const char* medium, const char* options,
                                           const CallbackFunctions* callbacks);
// The same liquid at the data set's own zero point (no reference state, no
// message): for owners that read only its density and transport properties.
PureLiquidCalculation* Liq_XTR_ConstructorAtDataZero(int index);

// Slots of their own; the others are the row's liquid functions of
// substances/XTR.h. A row without liquid conductivity or viscosity blocks gets slots
// that give -1 (derivatives 0).
double Liq_XTR_density_L(const PureLiquidCalculation* liquid, double T);
double Liq_XTR_beta(const PureLiquidCalculation* liquid, double T, double rho);  // rho not used
double Liq_XTR_der_density_L(const PureLiquidCalculation* liquid, double T);
double Liq_XTR_der2_density_L(const PureLiquidCalculation* liquid, double T);
// Absolute entropy of the ideal gas of the row's NASA species, -1e300 when
// the species is not in the NASA table.
double Liq_XTR_s0_ref(const PureLiquidCalculation* liquid, double T);

void Liq_XTR_getInfoStruct(LiquidInfoStruct* info, const PureLiquidCalculation* liquid);
