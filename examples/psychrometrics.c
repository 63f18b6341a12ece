/* Moist-air psychrometrics at standard pressure with the library's moist air
   (MOISTAIR: water vapour that can condense, in dry air). For each dry-bulb
   temperature: the saturation pressure and humidity ratio, then the state at
   50 % relative humidity with its enthalpy per kg of dry air, dew point, wet
   bulb and density. Finally the way back: the relative humidity of a known
   humidity ratio. */
#include <stdio.h>

#include "libzelmo.h"

int main(void) {
    const char* air = "MOISTAIR"; /* two components, water first: nc 2, condensing index 1 */
    const double p = 101325, phi = 50;
    const double t[] = {10, 20, 25, 30, 40};
    int i;

    printf("MOISTAIR at %.3f kPa, relative humidity %.0f %%\n\n", p / 1e3, phi);
    printf("%-4s %6s %10s %10s %10s %14s %8s %8s %10s\n", "", "T [C]", "p_s [Pa]", "x_s [g/kg]", "x [g/kg]",
           "h [kJ/kg dry]", "dew [C]", "wet [C]", "d [kg/m3]");
    for (i = 0; i < 5; ++i) {
        const double T = t[i] + 273.15;
        const double ps = Vedur_GasFunctions_saturationPartialPressure_T(T, air, 2, 1);
        const double xs = Vedur_MoistAirFunctions_saturationHumidityRatio_pT(p, T, air, 2, 1);
        const double x = Vedur_MoistAirFunctions_humidityRatio_pTphi(p, T, phi, air, 2, 1);
        const double h = Vedur_MoistAirFunctions_specificEnthalpy1px_pTphi(p, T, phi, air, 2, 1);
        const double dew = Vedur_GasFunctions_dewTemperature_pTphixidg(p, T, phi, NULL, air, 2, 1);
        const double wet = Vedur_GasFunctions_wetBulbTemperatureLiquid_pTphixidg(p, T, phi, NULL, air, 2, 1);
        const double d = Vedur_MoistAirFunctions_density_pTphi(p, T, phi, air, 2, 1);
        if (ps <= 0 || xs <= 0 || x <= 0 || dew <= 0 || wet <= 0 || d <= 0) {
            printf("the moist-air functions failed at %.1f C\n", t[i]);
            return 1;
        }
        printf("%-4s %6.1f %10.2f %10.4f %10.4f %14.3f %8.3f %8.3f %10.5f\n", "row", t[i], ps, xs * 1e3, x * 1e3,
               h / 1e3, dew - 273.15, wet - 273.15, d);
    }

    {
        const double T = 303.15, x = 0.010;
        const double back = Vedur_MoistAirFunctions_relativeHumidity_pThumRatio(p, T, x, air, 2, 1);
        printf("\nrelative humidity of x = %.1f g/kg at %.1f C: %.3f %%\n", x * 1e3, T - 273.15, back);
    }
    Vedur_freeAllMemory();
    return 0;
}
