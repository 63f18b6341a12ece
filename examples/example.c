/* Calls libzelmo the way a compiled simulation model does: install the
   tool's message functions, then use the exported C functions. The example
   computes a simple vapour-compression refrigeration cycle with R134A. */
#include <stdio.h>

#include "ModelicaStandIn.h"
#include "libzelmo.h"

struct State {
    const char* name;
    double p, T, h, s, d, q;
};

static void fill(struct State* st, void* fluid) {
    /* Every property of one state from one object: the state is computed
       once, the further calls read the object's cache. */
    st->T = Vedur_VLEFluidObjectFunctions_temperature_phxi(st->p, st->h, NULL, fluid);
    st->s = Vedur_VLEFluidObjectFunctions_specificEntropy_phxi(st->p, st->h, NULL, fluid);
    st->d = Vedur_VLEFluidObjectFunctions_density_phxi(st->p, st->h, NULL, fluid);
    st->q = Vedur_VLEFluidObjectFunctions_steamMassFraction_phxi(st->p, st->h, NULL, fluid);
}

int main(void) {
    const char* medium = "R134A";
    const double T_evaporation = 263.15, superheating = 5.0, T_condensation = 313.15, efficiency = 0.7;
    struct State st[4] = {{"1 evaporator outlet", 0, 0, 0, 0, 0, 0},
                          {"2 compressor outlet", 0, 0, 0, 0, 0, 0},
                          {"3 condenser outlet", 0, 0, 0, 0, 0, 0},
                          {"4 throttle outlet", 0, 0, 0, 0, 0, 0}};
    void* fluid;
    double p_low, p_high, h2s, cop;
    int i;
    const char* path = NULL;

    Vedur_redirectModelicaFormatMessage(&ModelicaFormatMessage);
    Vedur_redirectModelicaFormatError(&ModelicaFormatError);
    printf("libzelmo %s\n", Vedur_version());
    if (Vedur_getDataPath(&path) == 0)
        printf("data path: %s\n", path);
    else
        printf("data path: none found (set VedurDataPath)\n");

    fluid = Vedur_VLEFluid_createExternalObject(medium, 7, NULL, 1, "example.cycle");
    if (!fluid) {
        printf("the medium %s is not available\n", medium);
        return 1;
    }
    /* Saturation pressures by name, the states on the object. */
    p_low = Vedur_VLEFluidFunctions_dewPressure_Txi(T_evaporation, NULL, medium, 1);
    p_high = Vedur_VLEFluidFunctions_dewPressure_Txi(T_condensation, NULL, medium, 1);

    st[0].p = p_low;
    st[0].h = Vedur_VLEFluidObjectFunctions_specificEnthalpy_pTxi(p_low, T_evaporation + superheating, NULL, fluid);
    fill(&st[0], fluid);

    st[1].p = p_high;
    h2s = Vedur_VLEFluidObjectFunctions_specificEnthalpy_psxi(p_high, st[0].s, NULL, fluid);
    st[1].h = st[0].h + (h2s - st[0].h) / efficiency;
    fill(&st[1], fluid);

    st[2].p = p_high;
    st[2].h = Vedur_VLEFluidObjectFunctions_bubbleSpecificEnthalpy_pxi(p_high, NULL, fluid);
    fill(&st[2], fluid);

    st[3].p = p_low;
    st[3].h = st[2].h;
    fill(&st[3], fluid);

    printf("\n%s cycle: evaporation %.1f C, condensation %.1f C, superheating %.1f K, "
           "isentropic efficiency %.2f\n\n",
           medium, T_evaporation - 273.15, T_condensation - 273.15, superheating, efficiency);
    printf("%-22s %9s %9s %11s %12s %11s %7s\n", "state", "p [bar]", "T [C]", "h [kJ/kg]", "s [kJ/kg/K]",
           "d [kg/m3]", "q [-]");
    for (i = 0; i < 4; ++i)
        printf("%-22s %9.4f %9.3f %11.3f %12.5f %11.4f %7.4f\n", st[i].name, st[i].p / 1e5, st[i].T - 273.15,
               st[i].h / 1e3, st[i].s / 1e3, st[i].d, st[i].q);
    cop = (st[0].h - st[3].h) / (st[1].h - st[0].h);
    printf("\ncooling capacity %.2f kJ/kg, compressor work %.2f kJ/kg, COP %.3f\n", (st[0].h - st[3].h) / 1e3,
           (st[1].h - st[0].h) / 1e3, cop);

    Vedur_VLEFluid_destroyExternalObject(fluid);
    Vedur_freeAllMemory();
    return 0;
}
