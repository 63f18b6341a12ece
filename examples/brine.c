/* A brine cooler with a secondary working fluid of the IIR_SWF data set
   (Melinder's correlations): 30 % ethylene glycol in water. The medium name
   fixes the concentration (the suffix _30 is the mass percentage), so the
   composition argument is NULL and nc is 1. The program prints the
   properties over the brine's range and then the outlet temperature of a
   cooler that takes a given heat flow from the brine. */
#include <stdio.h>

#include "libzelmo.h"

int main(void) {
    const char* brine = "IIR_SWF.ETHYLENEGLYCOL-WATER_30";
    const double t[] = {-10, 0, 10, 20};
    const double m = 0.6, Tin = 285.15, Q = 15e3; /* kg/s, K, W */
    double hIn, hOut, Tout;
    int i;
    void* object = Vedur_Liquid_createExternalObject(brine, 1, NULL, 1, "example.brine");
    if (!object) {
        printf("the brine %s is not available\n", brine);
        return 1;
    }
    printf("%s: freezing point %.2f C\n\n", brine, Vedur_Liquid_minimalTemperature(object) - 273.15);
    printf("%-4s %6s %10s %12s %12s %12s %8s\n", "", "T [C]", "d [kg/m3]", "cp [J/kg/K]", "lambda [W/m/K]",
           "eta [mPa s]", "Pr [-]");
    for (i = 0; i < 4; ++i) {
        const double T = t[i] + 273.15;
        printf("%-4s %6.1f %10.2f %12.1f %14.4f %12.4f %8.3f\n", "row", t[i],
               Vedur_LiquidObjectFunctions_density_Txi(T, NULL, object),
               Vedur_LiquidObjectFunctions_specificIsobaricHeatCapacity_Txi(T, NULL, object),
               Vedur_LiquidObjectFunctions_thermalConductivity_Txi(T, NULL, object),
               Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(T, NULL, object) * 1e3,
               Vedur_LiquidObjectFunctions_prandtlNumber_Txi(T, NULL, object));
    }

    /* The cooler: the enthalpy falls by Q/m, the temperature follows from it. */
    hIn = Vedur_LiquidObjectFunctions_specificEnthalpy_Txi(Tin, NULL, object);
    hOut = hIn - Q / m;
    Tout = Vedur_LiquidObjectFunctions_temperature_hxi(hOut, NULL, object);
    printf("\ncooler: %.2f kg/s enter at %.2f C, %.1f kW removed\n", m, Tin - 273.15, Q / 1e3);
    printf("outlet %.4f C, mean cp %.2f J/(kg K), outlet viscosity %.4f mPa s\n", Tout - 273.15,
           (hIn - hOut) / (Tin - Tout), Vedur_LiquidObjectFunctions_dynamicViscosity_Txi(Tout, NULL, object) * 1e3);
    Vedur_Liquid_destroyExternalObject(object);
    Vedur_freeAllMemory();
    return 0;
}
