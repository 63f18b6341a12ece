// Fluid-information record that every VLE solver fills on request.
#pragma once

#include "zelmo/vle.h"

namespace Vedur {

// The model blocks have the layout of the exported information record.
using VLEFluidModelBlock = VedurIdealGasModelBlock;
using VLEFluidEOSBlock = VedurEOSModelBlock;
using VLEFluidTransportBlock = VedurTransportModelBlock;

struct VLEFluidInfoStruct {
    char ShortName[256];
    char ModelName[256];
    char LiteratureReference[4096];
    char Description[256];          // description of the equation of state
    char EOSVariants[256];          // selectable equation-of-state variants, ", "-separated
    char CASnumber[256];
    char Fullname[256];
    char ChemicalFormula[256];
    char Synonym[256];
    double MolarMass;
    double TripleTemperature;
    double NormalBoilingPoint;
    double CriticalTemperatureCalc;
    double CriticalPressureCalc;
    double CriticalDensityCalc;
    double AcentricFactor;
    double DipoleMoment;
    char DefaultReferenceState[256];
    char UNNumber[256];
    char Family[256];
    double HeatingValue;
    double GWP;
    double ODP;
    double RCL;
    char SafetyGroup[256];
    double T_reference;
    double p_reference;
    double h_reference;
    double s_reference;
    VLEFluidModelBlock IdealGasHeatCapacity;
    VLEFluidEOSBlock EquationOfState;
    VLEFluidTransportBlock ThermalConductivity;
    VLEFluidTransportBlock Viscosity;
};

// The empty image: every text empty, every number -1.
VLEFluidInfoStruct emptyVLEFluidInfoStruct();
// Copies text into a fixed field, cut to the field and always terminated.
template <unsigned N>
void copyInfoText(char (&field)[N], const char* text) {
    unsigned i = 0;
    if (text)
        for (; i + 1 < N && text[i]; ++i) field[i] = text[i];
    field[i] = '\0';
}

}  // namespace Vedur
