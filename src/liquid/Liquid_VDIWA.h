// Heat-atlas pure liquids (library words VDIWA and VDIWA2006): the liquid
// correlations of the heat-atlas tables behind the slots of a pure-liquid
// record. The record's index is the heat-atlas row.
#pragma once

#include "liquid/LiquidInfoStruct.h"
#include "substances/PureLiquidCalculation.h"

// The liquid of a heat-atlas row; null for a row that is not a liquid (the
// caller reports it). No reference state is applied.
PureLiquidCalculation* Liq_VDIWA_Constructor(int index);

// Slots. Missing viscosity or conductivity data give -1 (derivatives 0).
double Liq_VDIWA_rho(const PureLiquidCalculation* liquid, double T);
double Liq_VDIWA_cp(const PureLiquidCalculation* liquid, double T);
double Liq_VDIWA_h(const PureLiquidCalculation* liquid, double T);  // hOffset included
double Liq_VDIWA_s(const PureLiquidCalculation* liquid, double T);  // sOffset included
double Liq_VDIWA_eta(const PureLiquidCalculation* liquid, double T, double rho);
double Liq_VDIWA_detadT(const PureLiquidCalculation* liquid, double T, double rho, double drhodT, double eta);
double Liq_VDIWA_lambda(const PureLiquidCalculation* liquid, double T);
double Liq_VDIWA_dlambdadT(const PureLiquidCalculation* liquid, double T);
double Liq_VDIWA_dcpdT(const PureLiquidCalculation* liquid, double T);
double Liq_VDIWA_beta(const PureLiquidCalculation* liquid, double T, double rho);  // rho not used
double Liq_VDIWA_drhodT(const PureLiquidCalculation* liquid, double T);
double Liq_VDIWA_d2rhodT2(const PureLiquidCalculation* liquid, double T);
double Liq_VDIWA_delta_hv(const PureLiquidCalculation* liquid, double T);  // -1e300 without data
// Absolute entropy of the ideal gas of the row's NASA species, -1e300 when
// the species is not in the NASA table.
double Liq_VDIWA_s0_ref(const PureLiquidCalculation* liquid, double T);

void Liq_VDIWA_getInfoStruct(LiquidInfoStruct* info, const PureLiquidCalculation* liquid);
