// Coefficient records of a Helmholtz fluid: identification, characteristic
// constants, equation-of-state sets, ancillary equations and transport
// correlations. The same plain aggregates serve the compiled-in fluid table
// (static data), the trees built from JSON coefficient files and the working
// copy of an equation of state.
//
// Stored ("file") units: temperature K, pressure kPa, density mol/L, molar
// mass g/mol, molar enthalpy J/mol, molar entropy J/(mol K), gas constant
// J/(mol K), heating value kJ/mol, dipole moment debye. A value of -1 marks
// "not given"; an empty text marks an absent text. The *_SI members are
// filled by convertHelmholtzCoefficientsToSIUnits.
#pragma once

#include <cstdint>

namespace Vedur {

// Reference state of enthalpy and entropy.
enum ReferenceStates : int32_t {
    NoReferenceState = 0,
    IIR = 1,
    NBP = 2,
    TRP = 3,
    ASHRAE = 4,
    OTH = 5,
    OT0 = 6,
};

namespace Helmholtz {

// Capacity of the equation of state's fixed work arrays: ideal-part entries
// (with the two reference-state terms) and residual terms of a set.
constexpr int HELMHOLTZ_IDEAL_PART_ENTRIES = 20;
constexpr int HELMHOLTZ_RESIDUAL_TERMS = 60;

// The eight leading members of every model record. BaseModel is the model's
// code text ("FEQ", "DL1", "ST1" ...), or a model number in the ideal part
// (1 PH0, 2 CPP), the viscosity (1 VS0, 2 VS1) and the thermal conductivity
// (1 TC0, 2 TC1) records; 0 or null means "no model".
template <class BaseModelType>
struct ModelHeader {
    const char* ModelName;
    const char* LiteratureReference;
    BaseModelType BaseModel;
    const char* PrecisionComment;
    double TemperatureMin;  // K
    double TemperatureMax;  // K
    double PressureMax;     // kPa, -1 = none
    double DensityMax;      // mol/L, -1 = none
};
using GeneralModelHeader = ModelHeader<const char*>;
using NumberedModelHeader = ModelHeader<int32_t>;

// Model numbers of the numbered headers.
enum : int32_t {
    IDEAL_PART_PH0 = 1,  // ideal part in Helmholtz form
    IDEAL_PART_CPP = 2,  // ideal part as an integrated ideal-gas heat capacity
    VISCOSITY_VS0 = 1,
    VISCOSITY_VS1 = 2,
    CONDUCTIVITY_TC0 = 1,
    CONDUCTIVITY_TC1 = 2,
};

// Ideal part of an equation-of-state set. Term counts of 0 or below mean the
// group is absent. a and n hold (2 for CPP, else 0) + the positive counts
// entries: for CPP entries 0 and 1 are the integration constants (constant,
// tau coefficient); for PH0 entry 0 is the logarithmic term and entries 1 and
// 2 the constant and the tau coefficient.
struct IdealPartCoefficients : NumberedModelHeader {
    double CPP_ReducingParameterForTemperature;  // K
    double CPP_ReducingParameterForCP0;          // J/(mol K)
    int32_t NPOLY;
    int32_t NLOG;
    int32_t NTAU;
    int32_t NEXP;
    int32_t NCOSH;
    int32_t NSINH;
    double* a;
    double* n;
    double PressureMax_SI = 0;  // Pa
    double DensityMax_SI = 0;   // kg/m3
};

// Polynomial and exponential residual terms: a delta^d tau^t exp(-delta^e),
// e = 0 for the polynomial terms. N2 entries per array; N1 is the number of
// leading polynomial terms.
struct RealPartCoefficients {
    int32_t N1;
    int32_t N2;
    double* a;
    double* t;
    int32_t* d;
    int32_t* e;
};

// Gaussian (entries 0..N1-1) and non-analytic (N1..N2-1) residual terms;
// N2 entries per array.
struct CriticalPartCoefficients {
    int32_t N1;
    int32_t N2;
    double* n;
    double* t;
    int32_t* d;
    double* XA;
    double* XB;
    double* Alpha;
    double* Beta;
    double* Gamma;
    double* Epsilon;
    int32_t* D;
    double* B;
    double* a;
    double* Eta;
};

// One equation-of-state set; its header's BaseModel is the set's code.
struct EquationOfStateCoefficients : GeneralModelHeader {
    IdealPartCoefficients IdealPart;
    double MolarMass;           // g/mol
    double TripleTemperature;   // K
    double TriplePressure;      // kPa
    double TripleDensity;       // mol/L
    double NormalBoilingPoint;  // K
    double AcentricFactor;
    double CriticalTemperature;                  // K
    double CriticalTemperatureCalcBugfixOffset;  // K, added to the fluid's CriticalTemperatureCalc
    const char* CriticalTemperatureCalcComment;  // may be null
    double CriticalPressure;                     // kPa
    double CriticalDensity;                      // mol/L
    double ReducingParameterForTemperature;      // K
    double ReducingParameterForDensity;          // mol/L
    double GasConstant;                          // J/(mol K)
    RealPartCoefficients RealPart;
    CriticalPartCoefficients CriticalPart;
    // Filled for the selected set only.
    double PressureMax_SI = 0;                   // Pa
    double DensityMax_SI = 0;                    // kg/m3
    double MolarMass_SI = 0;                     // kg/mol
    double TriplePressure_SI = 0;                // Pa
    double TripleDensity_SI = 0;                 // kg/m3
    double CriticalPressure_SI = 0;              // Pa
    double CriticalDensity_SI = 0;               // kg/m3
    double ReducingParameterForDensity_SI = 0;   // kg/m3
};

// Ancillary, melting and sublimation equation (BaseModel = form code). a and
// p hold N1 (if >= 0) + the positive N2 and N3 entries.
struct AncillaryCoefficients : GeneralModelHeader {
    double ReducingParameterForTemperature;  // K, -1 = not given
    double ReducingParameterForPressure;     // kPa, -1 = not given
    double ReducingParameterForDensity;      // mol/L, -1 = not given
    int32_t N1;
    int32_t N2;
    int32_t N3;
    double* a;
    double* p;
    double PressureMax_SI = 0;                  // Pa
    double DensityMax_SI = 0;                   // kg/m3
    double ReducingParameterForPressure_SI = 0;  // Pa
    double ReducingParameterForDensity_SI = 0;   // kg/m3
};

// Null where the fluid has no such equation.
struct AncillaryEquations {
    AncillaryCoefficients* BubbleDensity;        // DL1..DL6
    AncillaryCoefficients* DewDensity;           // DV1..DV6
    AncillaryCoefficients* VaporPressure;        // PS1..PS6
    AncillaryCoefficients* MeltingPressure;      // ML1, ML2, MLP, MLW
    AncillaryCoefficients* SublimationPressure;  // SB2, SB3
    AncillaryCoefficients* LiquidPressure;       // PL5
};

// The six ancillary slots in their fixed order, with their file names.
struct AncillarySlot {
    const char* name;
    AncillaryCoefficients* AncillaryEquations::*slot;
};
inline constexpr AncillarySlot ancillarySlots[6] = {
    {"BubbleDensity", &AncillaryEquations::BubbleDensity},
    {"DewDensity", &AncillaryEquations::DewDensity},
    {"VaporPressure", &AncillaryEquations::VaporPressure},
    {"MeltingPressure", &AncillaryEquations::MeltingPressure},
    {"SublimationPressure", &AncillaryEquations::SublimationPressure},
    {"LiquidPressure", &AncillaryEquations::LiquidPressure},
};

// Viscosity correlation (model number 1 VS0, 2 VS1).
struct ViscosityCoefficients : NumberedModelHeader {
    int32_t N_dilute;
    const char* ECM;  // collision-integral model of the dilute-gas term ("CI1")
    double LJ_sigma;     // nm
    double LJ_epskappa;  // K
    double DiluteReducingParameterForTemperature;
    double DiluteReducingParameterForViscosity;
    double* c_d;
    double* e_d;
    int32_t N_initialDensityDependence;
    double InitialDensityReducingParameterForTemperature;
    double InitialDensityReducingParameterForViscosity;
    double* c_dd;
    double* e_dd;
    int32_t N_res_closepacked;  // its sign selects a variant; the arrays hold |N| entries
    int32_t N_res_simplepoly;
    int32_t N_res_numRationalPoly;
    int32_t N_res_denomRationalPoly;
    int32_t N_res_numRationalExp;
    int32_t N_res_denomRationalExp;
    double BackgroundReducingParameterForTemperature;
    double BackgroundReducingParameterForDensity;  // mol/L
    double BackgroundReducingParameterForViscosity;
    double* c_cp;
    double* et_cp;
    double* ed_cp;
    double* ed0_cp;
    double* c_sp;
    double* et_sp;
    double* ed_sp;
    double* ed0_sp;
    double* eexp_sp;
    double* c_rpn;
    double* et_rpn;
    double* ed_rpn;
    double* ed0_rpn;
    double* eexp_rpn;
    double* c_rpd;
    double* et_rpd;
    double* ed_rpd;
    double* ed0_rpd;
    double* eexp_rpd;
    const char* CriticalEnhancement;  // viscosity critical enhancement, "NUL" = none
    double PressureMax_SI = 0;
    double DensityMax_SI = 0;
    double BackgroundReducingParameterForDensity_SI = 0;
};

// Thermal-conductivity correlation (model number 1 TC0, 2 TC1).
struct ThermalConductivityCoefficients : NumberedModelHeader {
    int32_t N_diluteNumerator;
    int32_t N_diluteDenominator;
    double DiluteReducingParameterForTemperature;
    double DiluteReducingParameterForThermalConductivity;
    double* c_dn;
    double* e_dn;
    double* c_dd;
    double* e_dd;
    int32_t N_backgroundNumerator;
    int32_t N_backgroundDenominator;
    double BackgroundReducingParameterForTemperature;
    double BackgroundReducingParameterForDensity;  // mol/L
    double BackgroundReducingParameterForThermalConductivity;
    double* c_bn;
    double* et_bn;
    double* ed_bn;
    double* eexp_bn;
    double* c_bd;
    double* et_bd;
    double* ed_bd;
    double* eexp_bd;
    const char* CriticalEnhancement;  // conductivity critical enhancement ("TK3")
    double PressureMax_SI = 0;
    double DensityMax_SI = 0;
    double BackgroundReducingParameterForDensity_SI = 0;
};

// Reduced collision integral of the dilute-gas viscosity ("CI1").
struct CollisionIntegralCoefficients : GeneralModelHeader {
    int32_t N;
    double* c;
    double* p;
    double reserved1 = 0;
    double reserved2 = 0;
};

// Simplified crossover critical enhancement of the conductivity ("TK3").
struct TK3_Coefficients : GeneralModelHeader {
    int32_t N;
    double ReducingParameterForTemperature;  // K
    double ReducingParameterForDensity;      // mol/L
    double ReducingParameterForThermalConductivity;
    double gnu;
    double gamma;
    double r0;
    double z;
    double c;
    double xi0;  // m
    double gam0;
    double qdinvers;    // m
    double crit_T_ref;  // K
    int32_t cutoff;     // 0 when not given
    double PressureMax_SI = 0;
    double DensityMax_SI = 0;
    double ReducingParameterForDensity_SI = 0;
};

// Extended corresponding-states model ("ECS").
struct ExtendedCorrespondingStatesCoefficients : GeneralModelHeader {
    const char* eosModel;    // EOS code of the reference fluid ("FEQ")
    const char* mediumName;  // reference fluid ("R134A")
    int32_t etaModel;        // 1 VS0, 2 VS1
    int32_t tcxModel;        // 1 TC0, 2 TC1
    int32_t LJ_flag;
    double LJ_sigma;     // nm
    double LJ_epskappa;  // K
    int32_t N_fint;
    double* c_fint;
    double* e_fint;
    int32_t N_psi;
    double* c_psi;
    double* e_Tr_psi;
    double* e_dr_psi;
    int32_t N_chi;
    double* c_chi;
    double* e_Tr_chi;
    double* e_dr_chi;
    const char* CriticalEnhancement;  // "NUL" = none
    double PressureMax_SI = 0;
    double DensityMax_SI = 0;
};

// Surface tension ("ST1"): sigma = sum a_i (1 - T/Tr)^p_i.
struct SurfaceTensionCoefficients : GeneralModelHeader {
    int32_t N1;
    double ReducingParameterForTemperature;  // K
    double* a;
    double* p;
    double PressureMax_SI = 0;
    double DensityMax_SI = 0;
};

// A pointer is null, or its record has BaseModel 0 or null, where the fluid
// lacks that model.
struct TransportPropertiesCoefficients {
    ViscosityCoefficients* Viscosity;
    ThermalConductivityCoefficients* ThermalConductivity;
    CollisionIntegralCoefficients* ViscosityReducedCrossSection;
    TK3_Coefficients* CriticalEnhancement;
    ExtendedCorrespondingStatesCoefficients* ExtendedCorrespondingStates;
    SurfaceTensionCoefficients* SurfaceTension;
};

struct HelmholtzCoefficients {
    const char* fluidName;  // upper-case medium name, key of the fluid table
    const char* RefpropName;
    const char* ShortName;
    const char* CASnumber;
    const char* Fullname;
    const char* ChemicalFormula;
    const char* Synonym;
    double MolarMass;                // g/mol
    double TripleTemperature;        // K
    double NormalBoilingPoint;       // K
    double CriticalTemperatureCalc;  // K, the critical temperature the solver uses
    double CriticalPressureCalc;     // kPa
    double CriticalDensityCalc;      // mol/L
    double AcentricFactor;
    double DipoleMoment;  // debye
    ReferenceStates DefaultReferenceState;
    double T_reference;  // K
    double p_reference;  // kPa
    double h_reference;  // J/mol
    double s_reference;  // J/(mol K)
    const char* UNNumber;
    const char* Family;
    double HeatingValue;  // kJ/mol; -1 or 0 when none
    double GWP;
    double ODP;
    double RCL;
    const char* SafetyGroup;
    const char* DefaultEOS;  // code of the default set; null in a file-built record
    uint64_t EOSCount;
    EquationOfStateCoefficients** EOSArray;
    AncillaryEquations* Ancillaries;
    TransportPropertiesCoefficients* TransportProperties;  // null = no transport data
    int32_t NumberOfSatTablePoints;                        // 0 = solver default
    bool PseudoPureFluid;
    // Run-time members.
    double liquidDensityStart = 0;  // kg/m3
    double vaporDensityStart = 0;   // kg/m3
    double IdealPartConstantShift = 0;
    double IdealPartTauShift = 0;
    EquationOfStateCoefficients* SelectedEOS = nullptr;
    double SpecificGasConstant = 0;  // J/(kg K)
    bool recalculate = false;
    double MolarMass_SI = 0;                // kg/mol
    double CriticalTemperatureCalc_SI = 0;  // K
    double CriticalPressureCalc_SI = 0;     // Pa
    double CriticalDensityCalc_SI = 0;      // kg/m3
    double p_reference_SI = 0;              // Pa
    double h_reference_SI = 0;              // J/kg
    double s_reference_SI = 0;              // J/(kg K)
    double HeatingValue_SI = 0;             // J/kg
};

// Fills the SI companions of the fluid, of its selected set, its ancillaries
// and its transport records. Refuses (message, nothing converted, false) a
// record without a selected set or with a molar mass that is not positive.
bool convertHelmholtzCoefficientsToSIUnits(HelmholtzCoefficients& coefficients);
// Turns the SI companions back into file units in place.
void convertHelmholtzCoefficientsFromSIUnits(HelmholtzCoefficients& coefficients);

// Releases a tree built by the JSON reader (every text, array and sub-record
// it allocated) and clears the pointers; the record itself stays with its
// holder. Never call it on a row of the compiled-in table.
void freeDynamicMemoryOfHelmholtzCoefficients(HelmholtzCoefficients* coefficients);

// Stores a newly allocated copy of source (an empty text for null) in
// destination; released with delete[].
void copyString(const char*& destination, const char* source);
void constCopyString(const char** destination, const char* source);

}  // namespace Helmholtz
}  // namespace Vedur
