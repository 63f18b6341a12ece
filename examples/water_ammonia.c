/* The absorber of an ammonia-water absorption chiller. The medium
   VEDUR.WATER|VEDUR.AMMONIA has two components; xi holds the water mass
   fraction. At the absorber pressure the program prints the saturated
   solution for a few compositions, then finds the rich solution that leaves
   the absorber saturated at 35 C and balances the absorber: weak solution
   and saturated ammonia vapour (0.2 % water) in, rich solution out, per kg
   of rich solution.

   The zero of h and s is that of the pure media VEDUR.WATER and
   VEDUR.AMMONIA (internal energy and entropy 0 for the saturated liquid at
   the triple point): the offsets between the mixture's pure ends and the
   pure media are 0 J/kg and 0 J/(kg K), which the last line shows for pure
   ammonia vapour. */
#include <stdio.h>

#include "libzelmo.h"

static const char* medium = "VEDUR.WATER|VEDUR.AMMONIA";

static double bubbleTemperature(double p, double xiWater, void* object) {
    const double xi[1] = {xiWater};
    return Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi, object);
}

int main(void) {
    const double p = 3e5;                          /* absorber pressure, Pa */
    const double TRich = 308.15, TWeak = 318.15;   /* rich solution out, weak solution in */
    const double xiWeak = 0.70;                    /* water mass fraction of the weak solution */
    const double xiVapour = 0.002;                 /* of the ammonia vapour from the rectifier */
    const double xiTable[] = {0.5, 0.6, 0.7, 0.8}; /* water mass fractions of the table */
    double lo = 0.5, hi = 0.7, xiRich, mWeak, mVapour, hRich, hWeak, hVapour;
    int i;
    const double xi0[1] = {0.6};
    void* object = Vedur_VLEFluid_createExternalObject(medium, 0, xi0, 2, "example.absorber");
    if (!object) {
        printf("the medium %s is not available\n", medium);
        return 1;
    }

    printf("%s at %.1f bar (xi: water mass fraction)\n\n", medium, p / 1e5);
    printf("%-4s %6s %12s %12s %14s %16s %14s\n", "", "xi", "T_bubble [C]", "T_dew [C]", "xi vapour [-]",
           "h_bubble [kJ/kg]", "d_bubble [kg/m3]");
    for (i = 0; i < 4; ++i) {
        const double xi[1] = {xiTable[i]};
        printf("%-4s %6.2f %12.4f %12.4f %14.6f %16.3f %14.3f\n", "row", xi[0],
               Vedur_VLEFluidObjectFunctions_bubbleTemperature_pxi(p, xi, object) - 273.15,
               Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, xi, object) - 273.15,
               Vedur_VLEFluidObjectFunctions_bubbleVapourMassFraction_pxin(p, xi, 0, object),
               Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, xi, object) / 1e3,
               Vedur_VLEFluidObjectFunctions_bubbleDensity_pxi(p, xi, object));
    }

    /* Rich solution: the composition whose bubble point is TRich (bisection;
       the bubble temperature rises with the water fraction). */
    for (i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (bubbleTemperature(p, mid, object) < TRich)
            lo = mid;
        else
            hi = mid;
    }
    xiRich = 0.5 * (lo + hi);
    {
        const double xi[1] = {xiRich};
        const double xiW[1] = {xiWeak};
        const double xiV[1] = {xiVapour};
        hRich = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, xi, object);
        hWeak = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, TWeak, xiW, object);
        /* The vapour enters saturated (at its dew point). */
        hVapour = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, xiV, object);
    }
    /* Mass balances per kg of rich solution: mWeak + mVapour = 1, water
       mWeak xiWeak + mVapour xiVapour = xiRich. */
    mWeak = (xiRich - xiVapour) / (xiWeak - xiVapour);
    mVapour = 1 - mWeak;
    printf("\nabsorber: weak solution xi %.2f at %.2f C in, rich solution out saturated at %.2f C\n", xiWeak,
           TWeak - 273.15, TRich - 273.15);
    printf("rich solution xi %.6f, vapour xi %.6f\n", xiRich, xiVapour);
    printf("per kg of rich solution: weak solution %.5f kg, vapour %.5f kg\n", mWeak, mVapour);
    printf("enthalpies: weak %.3f kJ/kg, vapour %.3f kJ/kg, rich %.3f kJ/kg\n", hWeak / 1e3, hVapour / 1e3,
           hRich / 1e3);
    printf("heat released %.3f kJ per kg of rich solution\n", (mWeak * hWeak + mVapour * hVapour - hRich) / 1e3);
    {
        /* The same zero as the pure medium: a cycle model can hand the
           rectified ammonia to VEDUR.AMMONIA. */
        const double ammonia[1] = {0};
        printf("\nsaturated pure ammonia vapour at %.1f bar: %.3f kJ/kg in the mixture, %.3f kJ/kg as VEDUR.AMMONIA\n",
               p / 1e5, Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, ammonia, object) / 1e3,
               Vedur_VLEFluidFunctions_dewSpecificEnthalpy_pxi(p, NULL, "VEDUR.AMMONIA", 1) / 1e3);
    }
    Vedur_VLEFluid_destroyExternalObject(object);
    Vedur_freeAllMemory();
    return 0;
}
