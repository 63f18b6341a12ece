/* Calls libzelmo the way a compiled simulation model does: install the
   tool's message functions, then use the exported C functions. The example
   computes a simple vapour-compression refrigeration cycle with R134A. */
#include <stdarg.h>
#include <stdio.h>

#include "libzelmo.h"

/* The simulation tool's message and error functions (printf-like); here
   messages go to standard output and errors to standard error. */
static void toolMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

static void toolError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
}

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

/* Gases: dry air compressed from 1 to 3 bar through an object, and moist air
   heated at 1 bar through the name-based functions. */
static int gasExample(void) {
    const double p1 = 1e5, p2 = 3e5, T1 = 293.15, efficiency = 0.8;
    const double xi[1] = {0.005}; /* water mass fraction of the moist air */
    const double Ta = 283.15, Tb = 313.15;
    double h1, s1, h2s, h2, T2, ha, hb, phia, phib;
    void* air = Vedur_Gas_createExternalObject("DRYAIR", 1, NULL, 1, 0, "example.compressor");
    if (!air) {
        printf("dry air is not available\n");
        return 1;
    }
    h1 = Vedur_GasObjectFunctions_specificEnthalpy_pTxi(p1, T1, NULL, air);
    s1 = Vedur_GasObjectFunctions_specificEntropy_pTxi(p1, T1, NULL, air);
    h2s = Vedur_GasObjectFunctions_specificEnthalpy_psxi(p2, s1, NULL, air);
    h2 = h1 + (h2s - h1) / efficiency;
    T2 = Vedur_GasObjectFunctions_temperature_phxi(p2, h2, NULL, air);
    printf("\nDRYAIR compression %.1f to %.1f bar from %.2f C, isentropic efficiency %.2f:\n", p1 / 1e5, p2 / 1e5,
           T1 - 273.15, efficiency);
    printf("  outlet %.2f C, density %.4f kg/m3, work %.2f kJ/kg, cp %.2f J/(kg K), viscosity %.3e Pa s\n",
           T2 - 273.15, Vedur_GasObjectFunctions_density_phxi(p2, h2, NULL, air), (h2 - h1) / 1e3,
           Vedur_GasObjectFunctions_specificIsobaricHeatCapacity_phxi(p2, h2, NULL, air),
           Vedur_GasObjectFunctions_dynamicViscosity_phxi(p2, h2, NULL, air));
    Vedur_Gas_destroyExternalObject(air);

    ha = Vedur_GasFunctions_specificEnthalpy_pTxi(p1, Ta, xi, "MOISTAIR", 2, 1);
    hb = Vedur_GasFunctions_specificEnthalpy_pTxi(p1, Tb, xi, "MOISTAIR", 2, 1);
    phia = Vedur_GasFunctions_relativeHumidity_pTxi(p1, Ta, xi, "MOISTAIR", 2, 1);
    phib = Vedur_GasFunctions_relativeHumidity_pTxi(p1, Tb, xi, "MOISTAIR", 2, 1);
    printf("\nMOISTAIR (water mass fraction %.3f) heated at %.1f bar from %.1f C to %.1f C:\n", xi[0], p1 / 1e5,
           Ta - 273.15, Tb - 273.15);
    printf("  relative humidity %.1f %% -> %.1f %%, density %.4f -> %.4f kg/m3, heat %.3f kJ/kg\n", phia, phib,
           Vedur_GasFunctions_density_pTxi(p1, Ta, xi, "MOISTAIR", 2, 1),
           Vedur_GasFunctions_density_pTxi(p1, Tb, xi, "MOISTAIR", 2, 1), (hb - ha) / 1e3);
    return 0;
}

/* A psychrometric table of MOISTAIR at 1 atm through the moist-air functions:
   humidity ratio and enthalpy per kg of dry air of (T, phi), the dew point
   and the wet bulb over liquid water (over ice below 0 C). */
static int psychrometricTable(void) {
    const double p = 101325;
    const double T[] = {263.15, 283.15, 298.15, 313.15};
    const double phi[] = {30, 60, 90};
    int i, j;
    printf("\nMOISTAIR psychrometric table at %.3f kPa:\n", p / 1e3);
    printf("%7s %7s %12s %16s %9s %9s\n", "T [C]", "phi [%]", "x [g/kg]", "h [kJ/kg dry]", "dew [C]",
           "wet [C]");
    for (i = 0; i < 4; ++i) {
        for (j = 0; j < 3; ++j) {
            const double x = Vedur_MoistAirFunctions_humidityRatio_pTphi(p, T[i], phi[j], "MOISTAIR", 2, 1);
            const double h = Vedur_MoistAirFunctions_specificEnthalpy1px_pTphi(p, T[i], phi[j], "MOISTAIR", 2, 1);
            const double dew = Vedur_GasFunctions_dewTemperature_pTphixidg(p, T[i], phi[j], NULL, "MOISTAIR", 2, 1);
            const double wet =
                T[i] < 273.15
                    ? Vedur_GasFunctions_wetBulbTemperatureSolid_pTphixidg(p, T[i], phi[j], NULL, "MOISTAIR", 2, 1)
                    : Vedur_GasFunctions_wetBulbTemperatureLiquid_pTphixidg(p, T[i], phi[j], NULL, "MOISTAIR", 2, 1);
            if (x < 0 || dew < 0 || wet < 0) {
                printf("the psychrometric functions failed\n");
                return 1;
            }
            printf("%7.1f %7.0f %12.3f %16.3f %9.2f %9.2f\n", T[i] - 273.15, phi[j], x * 1e3, h / 1e3, dew - 273.15,
                   wet - 273.15);
        }
    }
    return 0;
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

    Vedur_redirectModelicaFormatMessage(&toolMessage);
    Vedur_redirectModelicaFormatError(&toolError);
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
    if (gasExample() != 0) return 1;
    if (psychrometricTable() != 0) return 1;
    Vedur_freeAllMemory();
    return 0;
}
