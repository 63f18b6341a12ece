/* Bubble and dew points of a methane-ethane mixture described by the
   Peng-Robinson equation of state (the default cubic of the heat-atlas gas
   data set). xi holds the methane mass fraction. For each pressure and
   composition the program prints the bubble and dew temperatures and the
   compositions of the incipient phases: the vapour that forms first at the
   bubble point and the liquid that forms first at the dew point. */
#include <stdio.h>

#include "libzelmo.h"

int main(void) {
    const char* mixture = "VDIWA2006.METHANE|VDIWA2006.ETHANE";
    const char* components[] = {"VDIWA2006.METHANE", "VDIWA2006.ETHANE"};
    const double pressures[] = {1e6, 2e6};
    const double fractions[] = {0.2, 0.5, 0.8};
    int i, j;

    printf("%s, Peng-Robinson\n\n", mixture);
    for (i = 0; i < 2; ++i) {
        VLEFluidInformation info;
        Vedur_getVLEFluidInformation_name(&info, components[i]);
        printf("%-18s Tc %.2f K, pc %.0f Pa, acentric factor %.4f, molar mass %.6f kg/mol\n", components[i],
               info.CriticalTemperatureCalc, info.CriticalPressureCalc, info.AcentricFactor, info.MolarMass);
    }
    printf("\n%-4s %8s %8s %12s %12s %16s %16s\n", "", "p [bar]", "xi", "T_bubble [K]", "T_dew [K]",
           "xi vapour [-]", "xi liquid [-]");
    for (i = 0; i < 2; ++i)
        for (j = 0; j < 3; ++j) {
            const double p = pressures[i];
            const double xi[1] = {fractions[j]};
            /* One object per composition: xi is the object's feed. */
            void* object = Vedur_VLEFluid_createExternalObject(mixture, 0, xi, 2, "example.cubic");
            if (!object) {
                printf("the medium %s is not available\n", mixture);
                return 1;
            }
            printf("%-4s %8.2f %8.2f %12.4f %12.4f %16.6f %16.6f\n", "row", p / 1e5, xi[0],
                   Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi, object),
                   Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, xi, object),
                   Vedur_VLEFluidObjectFunctions_bubbleVapourMassFraction_pxin(p, xi, 0, object),
                   Vedur_VLEFluidObjectFunctions_dewLiquidMassFraction_pxin(p, xi, 0, object));
            Vedur_VLEFluid_destroyExternalObject(object);
        }
    Vedur_freeAllMemory();
    return 0;
}
