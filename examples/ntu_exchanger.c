/* An air-cooled R134A evaporator and condenser by the effectiveness-NTU
   method: air (constant heat capacity) crosses the refrigerant in counter
   flow. computeGasVLE splits the exchanger into up to three zones along the
   refrigerant (liquid, two-phase, vapour), finds the split and returns the
   enthalpy changes of both streams and the zone code. The refrigerant's mass
   flow is negative: it runs against the air (counter flow). */
#include <stdio.h>

#include "libzelmo.h"

struct Case {
    const char* name;
    double TAir, mAir, pRefrigerant, qIn, TIn, mRefrigerant, kA;
};

int main(void) {
    const char* gas = "VEDUR.SIMPLEDRYAIR";
    const char* refrigerant = "VEDUR.R134A";
    /* Refrigerant inlet: two-phase at quality qIn, or superheated at TIn
       when qIn is negative. */
    const struct Case cases[] = {
        {"evaporator, two-phase", 300.15, 0.5, 3e5, 0.25, 0, -0.05, 150},
        {"evaporator, superheat", 300.15, 0.3, 3e5, 0.25, 0, -0.025, 250},
        {"condenser", 300.15, 0.6, 12e5, -1, 350.15, -0.03, 600},
    };
    const double pAir = 1e5;
    int i;
    void* hx = Vedur_NTU_createExternalObject(gas, 0, NULL, 1, 0, refrigerant, 0, NULL, 1, 0, "example.ntu");
    void* air = Vedur_Gas_createExternalObject(gas, 0, NULL, 1, 0, "example.air");
    void* r134a = Vedur_VLEFluid_createExternalObject(refrigerant, 0, NULL, 1, "example.r134a");
    if (!hx || !air || !r134a) {
        printf("the media are not available\n");
        return 1;
    }
    printf("air %s, refrigerant %s, counter flow\n\n", gas, refrigerant);
    printf("%-4s %-22s %8s %8s %8s %10s %10s %10s %10s %5s %10s\n", "", "case", "kA [W/K]", "T_sat[K]", "Q [W]",
           "Tair in", "Tair out", "Tref in", "Tref out", "zone", "kA zone 1");
    for (i = 0; i < 3; ++i) {
        const struct Case* c = &cases[i];
        const double p = c->pRefrigerant;
        const double hl = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p, NULL, r134a);
        const double hv = Vedur_VLEFluidObjectFunctions_dewSpecificEnthalpy_pxi(p, NULL, r134a);
        const double TSat = Vedur_VLEFluidObjectFunctions_dewTemperature_pxi(p, NULL, r134a);
        const double hRef = c->qIn >= 0 ? hl + c->qIn * (hv - hl)
                                        : Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p, c->TIn, NULL, r134a);
        const double hAir = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(pAir, c->TAir, NULL, air);
        double dhAir, dhRef, f1, f2, zones[6];
        int zone = 0;
        const double residual = Vedur_NTUObjectFunctions_computeGasVLE(
            NULL, NULL, hx, c->kA, 0.5, pAir, hAir, c->mAir, p, hRef, c->mRefrigerant, &dhAir, &dhRef, &f1, &f2,
            &zone, &zones[0], &zones[1], &zones[2], &zones[3], &zones[4], &zones[5]);
        if (residual == -1e300) {
            printf("no zone split found for %s\n", c->name);
            return 1;
        }
        printf("%-4s %-22s %8.1f %8.3f %8.2f %10.4f %10.4f %10.4f %10.4f %5d %10.5f\n", "row", c->name, c->kA,
               TSat, -c->mAir * dhAir, c->TAir,
               Vedur_GasObjectFunctions_temperature_phxi(pAir, hAir + dhAir, NULL, air),
               Vedur_VLEFluidObjectFunctions_temperature_phxi(p, hRef, NULL, r134a),
               Vedur_VLEFluidObjectFunctions_temperature_phxi(p, hRef + dhRef, NULL, r134a), zone, f1);
    }
    Vedur_VLEFluid_destroyExternalObject(r134a);
    Vedur_Gas_destroyExternalObject(air);
    Vedur_NTU_destroyExternalObject(hx);
    Vedur_freeAllMemory();
    return 0;
}
