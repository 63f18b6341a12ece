// Tables of the VDI 4670 ideal gases (functions in zelmo/gas_data.h).
#pragma once

#include <array>

constexpr int VDI4670_MEDIA = 9;
constexpr int VDI4670_TERMS = 11;  // place 0, then the ten terms of the series

// Temperature range of the guideline's series (that of the VDI 4670 gases), K.
constexpr double VDI4670_T_MIN = 200;
constexpr double VDI4670_T_MAX = 3000;
// Critical temperature of water, where its saturation line ends, K.
constexpr double VDI4670_WATER_T_CRIT = 647.096;

using VDI4670Row = std::array<double, VDI4670_TERMS>;
using VDI4670Table = std::array<VDI4670Row, VDI4670_MEDIA>;

extern const int _vdi4670_n_mediumNames;
extern const char* const _vdi4670_mediumNames[];
extern const char* const _vdi4670NASA_mediumNames[VDI4670_MEDIA];
extern const double _vdi4670_molarMass[VDI4670_MEDIA];            // kg/mol
extern const double _vdi4670_specificGasConstant[VDI4670_MEDIA];  // J/(kg K)
extern const double _vdi4670_gasConstant;                         // J/(mol K)
extern const double _vdi4670_MA_molarMass;                        // dry air, kg/mol
extern const double _vdi4670_b[VDI4670_TERMS];                    // exponents of theta in cp
extern const VDI4670Table _vdi4670_a;                             // cp, J/(mol K)
extern const VDI4670Table _vdi4670_c;                             // h, J/mol (place 0: constant)
extern const VDI4670Table _vdi4670_d;                             // s, J/(mol K) (place 0: constant)
extern const VDI4670Row _vdi4670_MA_a;                            // dry air per kg
extern const VDI4670Row _vdi4670_MA_c;
extern const VDI4670Row _vdi4670_MA_d;
extern const double _vdi4670_mass_dryAir[3];  // nitrogen, oxygen, argon
extern const double _vdi4670_molar_dryAir[3];

// Molar enthalpy and heat capacity of medium index (0..8, not checked) from
// theta = T / 273.16 and its powers 0.25 and -0.25, in one pass.
void vdi4670_molarEnthalpyAndHeatCapacity_Tr25(int index, double theta, double theta25, double thetaMinus25,
                                               double* h, double* cp);

// The series and the water saturation data for the library's own calls (the
// VDI 4670 and NASA gas records, the NASA moist-air functions): no entry
// check, no range note and no test of the result; the medium index (0..8) is
// one a look-up returned. Units as the exported functions (zelmo/gas_data.h).
namespace VDI4670Gas {
double molarHeatCapacity(int index, double T);
double specificEnthalpy(int index, double T);
double molarEntropy(int index, double p, double T);
// Water saturation pressure over ice (T <= 273.16 K) and liquid water, its
// derivative and its logarithmic derivative.
double waterSaturationPressure(double T);
void waterSaturationPressureAndSlope(double T, double* p_sat, double* dp_satdT);
double waterSaturationPressureLogSlope(double T);
// Specific enthalpies of evaporation and sublimation of water and their
// (constant) temperature derivatives.
double evaporationEnthalpy(double T);
double sublimationEnthalpy(double T);
extern const double evaporationEnthalpySlope;
extern const double sublimationEnthalpySlope;
}  // namespace VDI4670Gas
